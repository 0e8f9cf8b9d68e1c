#pragma once
// Fixture for the rating, stamina and rumble routines: one figure of side 0 with its squad
// member, a neutral form (form level 0 with a bonus of 0, no form drop) and the neighbours from
// other areas replaced.
#include <cstdint>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace rating_test {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

class RatingTest : public us_test::MatchTest {
protected:
    static constexpr uint32_t side = 0, slot = 4;

    RatingTest() {
        match.phase(0);
        player().byte(0x3C) = 0;
        player().byte(0x38) = 0;
        player().match_flags() = 0;
    }
    us::match_figure fig() const { return match.fig(side, slot); }
    uint32_t figure() const { return MatchState::figure(side, slot); }
    us::team_player player() const { return {rdram, MatchState::member(side, slot), "test"}; }
    us::team_record team() const { return match.side(side); }
    // Form bonus table entry n (s16 at 0x802D1B50 + 2n).
    void form_bonus(uint32_t level, int16_t bonus) { put_u16(0x802D1B50 + 2 * level, static_cast<uint16_t>(bonus)); }
    // The kick random value kept by the ball's last toucher.
    void last_touch_random(uint16_t v) {
        put_u32(match.the_ball().last_touch().addr(), MatchState::figure(1, 2));
        put_u16(match.fig(1, 2).random_bits().addr(), v);
    }
};

} // namespace rating_test
