#pragma once
// Fixture for the ball holder's half of the open-play module: the open-play fixture with side 0's
// slot 9 holding the ball at the centre spot, every figure a control record of its own, and the
// linear generator scripted (0 past the script).
#include <deque>

#include "openplay_test.hpp"

namespace openplay_test {

class HolderTest : public OpenPlayTest {
protected:
    HolderTest() {
        on(fn::next_lcg_random, "lcg", [this](recomp_context*) {
            const uint32_t v = lcgs.empty() ? 0 : lcgs.front();
            if (!lcgs.empty()) {
                lcgs.pop_front();
            }
            return v;
        });
        match.give_ball(0, 9);
        match.place(0, 9, 0.0f, 0.0f);
        for (uint32_t s = 0; s < 2; s++) {
            for (uint32_t slot = 0; slot < 11; slot++) {
                fig(s, slot).control() = MatchState::control(slot + 11 * s);
            }
        }
    }
    us::match_figure f() const { return fig(0, 9); }

    std::deque<uint32_t> lcgs;
};

} // namespace openplay_test
