// The player-data routines every area's squad code shares; the engine registers them in the
// main segment.
#include "us_common/player_items.hpp"

namespace us {

void get_player_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, engine::fn::get_player_item);
    const auto [record, item] = r.args<uint32_t, uint8_t>();
    r.ret(player_item_of(r, record, item));
}

void get_player_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, engine::fn::get_player_data);
    const auto [team, index] = r.args<uint8_t, uint8_t>();
    r.ret(player_data_of(r, team, index));
}

void get_squad_member_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, engine::fn::get_squad_member_data);
    const auto [team, member] = r.args<uint8_t, uint8_t>();
    r.ret(squad_member_data_of(r, team, member));
}

} // namespace us
