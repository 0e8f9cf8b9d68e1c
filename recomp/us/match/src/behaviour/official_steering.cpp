// A player walking past the first match official during scripted play: the bearing turns away
// by an eighth of a half-turn while the official lies within a quarter turn of it.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"

namespace us::match {
namespace {

using namespace behaviour;

constexpr float quarter_turn = 1.5707964f;
constexpr float steer_step = 0.3926991f;

void steer_bearing_past_official(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_bearing_past_official);
    const match_figure f = r.arg<match_figure>();
    const match_figure official = r.view<match_figure>(r.call(fn::get_match_object_by_index, 0u));
    const recomp::StackFrame local(ctx, 8);
    r.call(fn::get_angle_and_distance_from_position, f.addr(), official.pos_z().get(), official.pos_x().get(),
           local.addr());
    const float a = r.span<float>(local.addr(), 2)[0];
    const float d = motion::wrapped_difference(r, f.target_angle(), a);
    if (std::fabs(d) < quarter_turn) {
        f.target_angle() = f.target_angle() + (d > 0.0f ? -steer_step : steer_step);
    }
}

} // namespace

routine_table official_steering_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(steer_bearing_past_official),
    };
    return {match_player_section, table};
}

} // namespace us::match
