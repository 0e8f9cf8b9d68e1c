// The ball-speed service of the control-switching and goalkeeping overlay (section 23): the
// goalkeeper's catch tests and the ball code of the other overlays read how fast the ball
// travels as one number.
#include "us_match/routines.hpp"

#include <cmath>

#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

// The ball's speed through space: its horizontal speed and its vertical velocity taken as the
// two sides of a right angle, in single precision as the console computes it.
void get_ball_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_ball_speed);
    const auto ball = r.view<match_ball>(::us::ram::ball_addr);
    const float horizontal = ball.speed();
    const float vertical = ball.vel_y();
    r.ret(std::sqrt(horizontal * horizontal + vertical * vertical));
}

} // namespace

routine_table ball_speed_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_ball_speed),
    };
    return {match_control_section, table};
}

} // namespace us::match
