// Angle stepping: every change of a figure's heading or facing turns by at most a step. The
// routines differ in how they pick the sense of the turn, whether they reduce the target first
// and whether they wrap what they return; online peers rely on each one's exact choice.
#include "us_match/routines.hpp"

#include <cmath>

#include "motion_access.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace motion;

constexpr float inward_cone = 1.3962634f;        // 80 degrees
constexpr float ball_bearing_step = 0.31415927f; // pi / 10

using keep_outside = flag_bit<1>;
using raise_low_angles = flag_bit<0>;

void step_angle_towards(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_angle_towards);
    const auto [a, target, step] = r.args<float, float, float>();
    const float t = reduce_once(target);
    const float d = wrapped_difference(r, a, t);
    float result = t;
    if (std::fabs(d) >= step) {
        result = d >= 0.0f ? a + step : a - step;
    }
    r.ret(wrap_once(result));
}

void step_angle_towards_unwrapped(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_angle_towards_unwrapped);
    const auto [a, t, step] = r.args<float, float, float>();
    const float d = wrapped_difference(r, a, t);
    // Strictly beyond the step: a difference of exactly one step snaps to the target.
    if (std::fabs(d) > step) {
        r.ret(d > 0.0f ? a + step : a - step);
        return;
    }
    r.ret(t);
}

void limit_heading_to_inward_cone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::limit_heading_to_inward_cone);
    const auto [f, heading] = r.args<match_figure, float>();
    const float inward = f.pos_x() > 0.0f ? three_half_pi_f : half_pi_f;
    r.ret(r.call<float>(fn::step_angle_towards_unwrapped, inward, heading, inward_cone));
}

// A stored angle stepped by `delta` and wrapped.
void step_stored(const mem_ref<float>& angle, float delta) { angle = wrap_once(angle + delta); }

void turn_angle_in_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_angle_in_direction);
    const auto [target, step, address, negative] = r.args<float, float, uint32_t, uint16_t>();
    const mem_ref<float> angle = r.span<float>(address, 1)[0];
    const float t = reduce_once(target);
    if (abs_difference(r, angle, t) >= step) {
        // The caller's sense, not the shorter way.
        step_stored(angle, negative == 0 ? step : -step);
        r.ret(0);
        return;
    }
    angle = t;
    r.ret(1);
}

void turn_angle_towards(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_angle_towards);
    const auto [target, step, address] = r.args<float, float, uint32_t>();
    const mem_ref<float> angle = r.span<float>(address, 1)[0];
    const float t = wrap_once(target);
    const float d = wrapped_difference(r, angle, t);
    if (std::fabs(d) >= step) {
        step_stored(angle, d >= 0.0f ? step : -step);
        r.ret(0);
        return;
    }
    angle = t;
    r.ret(1);
}

void turn_facing_with_side_rule(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_facing_with_side_rule);
    const auto [f, t, step] = r.args<match_figure, float, float>();
    const float facing = f.facing();
    const float c = wrapped_difference(r, facing, t);
    if (std::fabs(c) < step) {
        f.facing() = t;
        return;
    }
    // A target within a quarter turn of the outward direction is always reached from the side
    // away from it, even the long way round; the facing is left unwrapped.
    const float outward = f.pos_x() > 0.0f ? half_pi_f : three_half_pi_f;
    const float o = wrapped_difference(r, outward, t);
    float delta;
    if (std::fabs(o) < half_pi_f) {
        delta = o >= 0.0f ? -step : step;
    } else {
        delta = c < 0.0f ? -step : step;
    }
    f.facing() = facing + delta;
}

void turn_facing_towards_ball_bearing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_facing_towards_ball_bearing);
    const match_figure f = r.arg<match_figure>();
    r.ret(r.call(fn::turn_angle_towards, f.ball_bearing() + pi_f, ball_bearing_step, f.facing().addr()));
}

void clamp_angle_to_interval(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_angle_to_interval);
    auto [a, lo, hi, flags, middle] = r.args<float, float, float, uint32_t, float>();
    if (raise_low_angles::get(flags)) {
        for (float* v : {&a, &lo, &hi}) {
            if (*v < pi_f) {
                *v += two_pi_f;
            }
        }
    }
    if (middle < 0.0f) {
        middle = (lo + hi) * 0.5f;
    }
    const float dlo = lo - middle;
    const float dhi = hi - middle;
    float opposite = middle - pi_f;
    if (opposite < 0.0f) {
        opposite += two_pi_f;
    }
    if (opposite < pi_f && opposite > a) {
        a += two_pi_f;
    }
    const float d = wrapped_difference(r, middle, a);
    float chosen = a;
    if (!keep_outside::get(flags)) {
        if (d < dlo) {
            chosen = lo;
        } else if (d > dhi) {
            chosen = hi;
        }
    } else if (dlo < d && d < 0.0f) {
        chosen = lo;
    } else if (0.0f <= d && d < dhi) {
        chosen = hi;
    }
    r.ret(reduce_once(chosen));
}

} // namespace

routine_table turning_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_angle_towards),
        US_ROUTINE(step_angle_towards_unwrapped),
        US_ROUTINE(limit_heading_to_inward_cone),
        US_ROUTINE(turn_angle_in_direction),
        US_ROUTINE(turn_angle_towards),
        US_ROUTINE(turn_facing_with_side_rule),
        US_ROUTINE(turn_facing_towards_ball_bearing),
        US_ROUTINE(clamp_angle_to_interval),
    };
    return {match_motion_section, table};
}

} // namespace us::match
