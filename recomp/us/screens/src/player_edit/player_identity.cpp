// Two player-record helpers of the group-R data overlay: the low role bits of a record, and
// whether two records stand for the same player (the group-R model screen's comparison).
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s48 {
namespace {

void player_role_low_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_role_low_bits);
    r.ret(uint32_t{static_cast<uint8_t>(r.arg<player_data>().byte(0x13) & 7)});
}

// The same player: the byte +0x33, the name, the bytes +0x11 and +0x14, and the side class of
// the byte +0x2A, compared in that order.
void same_player_identity(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::same_player_identity);
    const auto [first, second] = r.args<player_data, player_data>();
    const player_data a = first, b = second; // named copies: lambdas may not capture structured bindings
    const auto same = [&a, &b](uint32_t offset) { return a.byte(offset) == b.byte(offset); };
    bool equal = same(0x33);
    for (uint32_t i = 0x18; equal && i < 0x20; i++) {
        equal = same(i);
    }
    equal = equal && same(0x11) && same(0x14);
    if (equal) {
        const auto side_class = [&r](const player_data& p) { return r.call(fn::rating_band, p.byte(0x2A).get()) & 0xFF; };
        equal = side_class(a) == side_class(b);
    }
    r.ret(equal ? 1u : 0u);
}

} // namespace

routine_table player_identity_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(player_role_low_bits),
        US_ROUTINE(same_player_identity),
    };
    return {section, table};
}

} // namespace us::screens::s48
