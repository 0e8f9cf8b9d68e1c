#pragma once
// The goalkeeper (figure 0 of side 0) on his line at z -480, an opponent (side 1's figure 9) the
// last to touch the ball, for the keeper actions' frame-by-frame tests.
#include <cstdint>

#include "../handler_frames.hpp"
#include "us_common/match.hpp"

namespace us_test {

class KeeperFrames : public HandlerFrames {
protected:
    static constexpr uint32_t path_table = us::ram::ball_path_table.addr;

    KeeperFrames() : HandlerFrames(0, 0) {
        f.pos_z() = -480.0f;
        f.pos_x() = 0.0f;
        ball().last_touch() = support::MatchState::figure(1, 9);
    }
    us::team_record team() { return match.side(0); }
    us::match_ball ball() { return match.the_ball(); }
    // Step i of the ball's predicted path.
    void step(uint32_t i, float x, float y, float z) { match.write_floats(path_table + 12 * i, {x, y, z}); }
};

} // namespace us_test
