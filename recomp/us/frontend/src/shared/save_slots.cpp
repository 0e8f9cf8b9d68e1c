// The match and team set-up code reloads the squads and edit-team items of a save-slot image into
// their working copies, and rebuilds a side's player records from the player database.
#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// Each load checks its item and rebuilds the defaults on a mismatch, so the working copies
// always end up holding checked data.
void load_items(const routine& r, uint8_t slot, bool with_hook) {
    r.call(engine::fn::load_squads_from_save, slot);
    r.call(engine::fn::load_edit_team_lists_from_save, slot);
    r.call(engine::fn::load_save_item11, slot);
    if (with_hook) {
        r.call(engine::fn::return_zero, slot);
    }
    r.call(engine::fn::load_save_item9, slot);
}

void load_save_slot_items(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_slot_items);
    load_items(r, r.arg<uint8_t>(), true);
}
void load_save_slot0_items(uint8_t* rdram, recomp_context* ctx) {
    load_items(routine(rdram, ctx, fn::load_save_slot0_items), 0, false);
}

void refresh_side_team_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_side_team_players);
    const uint8_t side = r.arg<uint8_t>();
    r.call(scene3d::fn::load_team_player_data, ::us::ram::team_records.address_of(side));
    r.call(engine::fn::build_team_summary, side);
}

void empty_hook(uint8_t*, recomp_context*) {}

} // namespace

routine_table save_slot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(empty_hook),
        US_ROUTINE(refresh_side_team_players),
        US_ROUTINE(load_save_slot_items),
        US_ROUTINE(load_save_slot0_items),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
