// Where a figure meets the ball (its straight run against the predicted path), and the ball at
// a dribbler's feet: scripted touches at four animation moments, the decaying push ahead of a
// running dribbler, and two readings of the push profile.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "ball_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

constexpr float push_base = 5.0f;
// Bends the push into an arc over the count n: 5 + n - 0.05 n² starts at 5, peaks at 10 for n = 10
// and is back at 5 for n = 20.
constexpr float push_decay = 0.05f;
constexpr float push_turn_limit = 0.19634955f; // pi/16
constexpr int32_t touch_spin = 3200;
constexpr int32_t touch_spin_per_frame = 50;
constexpr uint32_t profile_estimate_step = 18;
// Six floats, read by index in place_ball_in_touch_arc.
constexpr uint32_t touch_record_size = 24;

// A scripted touch applies only when the figure's animation halfword and the model's base
// animation both match.
struct scripted_touch {
    uint16_t animation;
    uint32_t motion;
    uint32_t record;
};
// The records do not follow the row order: the second row uses the fourth record, 72 bytes in.
constexpr scripted_touch scripted_touches[] = {
    {44, 335, ball_ram::touch_records},
    {637, 443, ball_ram::touch_records + 3 * touch_record_size},
    {635, 442, ball_ram::touch_records + 2 * touch_record_size},
    {636, 441, ball_ram::touch_records + 1 * touch_record_size},
};

uint16_t animation_id(const routine& r, const match_figure& f) { return r.span<uint16_t>(f.addr() + 0x118, 1)[0]; }

// Returns the first path step at which the ball is within reach, or -1. The two floats at out get
// the horizontal distance and the ball's height at that step, and height plays no part in the test
// itself.
void find_ball_meeting_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_meeting_step);
    const auto [f, reach, last, out] = r.args<match_figure, float, uint16_t, uint32_t>();
    // The loop includes last, so last must itself be a valid index into the path table.
    if (last >= ball_path_steps) {
        r.fatal("last step %u lies past the ball path table\n", last);
    }
    float fx = f.pos_x();
    float fz = f.pos_z();
    const float vx = f.vel_x();
    const float vz = f.vel_z();
    const float reach2 = reach * reach;
    const mem_span<float> o = r.span<float>(out, 2);
    float d2 = 0.0f;
    for (uint32_t i = 0; i <= last; i++) {
        // The figure moves before the test, so path entry 0 is compared with its position after
        // one frame, not with where it stands now.
        fx += vx;
        fz += vz;
        const ball_path_step e = r.at(::us::ram::ball_path_table, i);
        const float dx = e.x() - fx;
        const float dz = e.z() - fz;
        d2 = dx * dx + dz * dz;
        // Comparing squares keeps the square root out of the loop. A distance exactly equal to the
        // reach does not count as a meeting.
        if (d2 < reach2) {
            o[0] = std::sqrt(d2);
            o[1] = e.height().get();
            r.ret(static_cast<int32_t>(i));
            return;
        }
    }
    // Without a meeting the outputs still describe the last step, so the caller can tell how far
    // off the ball was. The loop runs at least once, so d2 always holds a real value here.
    o[0] = std::sqrt(d2);
    o[1] = r.at(::us::ram::ball_path_table, last).height().get();
    r.ret(int32_t{-1});
}

// Runs the same search for a figure that stays put, by zeroing its velocity in ram for the length
// of the call. Both components must be put back before returning, or the figure would really stop.
void find_ball_meeting_step_standing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_meeting_step_standing);
    const auto [f, reach, last, out] = r.args<match_figure, float, uint16_t, uint32_t>();
    const float vx = f.vel_x();
    const float vz = f.vel_z();
    f.vel_x() = 0.0f;
    f.vel_z() = 0.0f;
    const int32_t step = static_cast<int32_t>(r.call(fn::find_ball_meeting_step, f.addr(), reach, last, out));
    f.vel_x() = vx;
    f.vel_z() = vz;
    r.ret(step);
}

// Places the ball from a touch record: start frame, start distance, speed, acceleration, sideways
// offset, and the frames to add when the animation is before the start frame. The ball's height is
// not touched.
void place_ball_in_touch_arc(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ball_in_touch_arc);
    const auto [f, record] = r.args<match_figure, uint32_t>();
    const mem_span<float> touch = r.span<float>(record, touch_record_size / 4);
    const match_model m = motion::model_of(r, f);
    const float t = std::max(m.current_frame().get(), 0.0f);
    float e = t - touch[0];
    // The animation has wrapped round since the touch began, so the elapsed time is the present
    // frame plus the frames left after the start. With a start of 20 and touch[5] of 6, frame 4
    // gives 10 elapsed frames.
    if (e < 0.0f) {
        e = t + touch[5];
    }
    const float forward = touch[1] + touch[2] * e + touch[3] * e * e * 0.5f;
    const float lateral = touch[4];
    const float facing = f.facing();
    // A mirrored model has the ball at its other side, so the sideways offset turns the opposite
    // way from the facing.
    const float turned = model_bits::mirrored::get(m.flags()) ? facing + motion::half_pi_f : facing - motion::half_pi_f;
    const ball_record b = match_ball_record(r);
    b.z() = f.pos_z() + forward * console_cos(r, facing) + lateral * console_cos(r, turned);
    b.x() = f.pos_x() + forward * console_sin(r, facing) + lateral * console_sin(r, turned);
    b.direction() = facing;
    b.curve_spin() = 0;
    // Falls from 3200 by 50 for each elapsed frame: 2700 after 10 frames.
    b.dip() = static_cast<int16_t>(trunc_w(static_cast<float>(touch_spin) - static_cast<float>(touch_spin_per_frame) * e));
}

// Tries three placements in order: a scripted touch, then the holder placement while the ball's
// carry is set, then the decaying push. Only the last one reads or advances the push count.
void place_ball_in_dribble_stride(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ball_in_dribble_stride);
    const auto [f, turn] = r.args<match_figure, float>();
    const uint16_t anim = animation_id(r, f);
    const uint32_t current_motion = motion::model_of(r, f).base_animation();
    for (const scripted_touch& s : scripted_touches) {
        if (anim == s.animation && current_motion == s.motion) {
            r.call(fn::place_ball_in_touch_arc, f.addr(), s.record);
            return;
        }
    }
    const ball_record b = match_ball_record(r);
    // Tests the raw bits of the float, so a negative zero also counts as set.
    if (r.span<uint32_t>(b.carry().addr(), 1)[0] != 0) {
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
        return;
    }
    // The push count lives in ram between calls and advances by one per call, which is what moves
    // the ball along the arc.
    uint32_t n = ram::action_6_halfword(rdram);
    const float nf = static_cast<float>(n);
    float distance = push_base + nf - push_decay * nf * nf;
    // A sharp turn starts a new push with the ball back at the base distance.
    if (turn > push_turn_limit) {
        distance = push_base;
        n = 0;
    } else {
        n++;
        // The arc has ended. At n = 21 the formula gives 3.95, so the distance goes back to 5 and
        // the count to 0.
        if (distance < push_base) {
            distance = push_base;
            n = 0;
        }
    }
    ram::action_6_halfword(rdram) = static_cast<uint16_t>(n);
    const float facing = f.facing();
    b.direction() = facing;
    b.z() = f.pos_z() + distance * console_cos(r, facing);
    b.x() = f.pos_x() + distance * console_sin(r, facing);
    b.curve_spin() = 0;
    // Uses the count after its update: the first call of a push places the ball at 5, stores 1 and
    // sets 3150, while a restart sets 3200.
    b.dip() = static_cast<int16_t>(touch_spin - touch_spin_per_frame * static_cast<int32_t>(n));
}

// Per-player scaling of the push profile: distance multiplies the profile value, and steps
// converts between frames and profile steps.
struct touch_factors {
    float distance;
    float steps;
};

// The callee writes its two floats to guest memory, so a temporary stack frame holds them. They
// are copied out by value before the frame is released.
touch_factors player_touch_factors(const routine& r, const match_figure& f) {
    const recomp::StackFrame local(r.ctx(), 8);
    r.call(fn::get_kick_strength_factors, f.addr(), local.addr());
    const mem_span<float> v = r.span<float>(local.addr(), 2);
    return {v[0], v[1]};
}

// Finds the point ahead of (z0, x0) along the figure's heading after n frames, adding the scaled
// profile value to the distance run at the figure's speed.
void get_profile_point_ahead(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_profile_point_ahead);
    const auto [f, n, z0, x0, out] = r.args<match_figure, int32_t, float, float, uint32_t>();
    const touch_factors k = player_touch_factors(r, f);
    const float steps = k.steps * static_cast<float>(n);
    // Only the profile lookup is capped at its last entry; the running term below uses the
    // uncapped steps and keeps growing.
    const int32_t m = std::min(static_cast<int32_t>(profile_last), trunc_w(steps));
    const float distance = profile_value(r, static_cast<uint32_t>(m)) * k.distance + steps * f.speed();
    const float heading = f.heading();
    const mem_span<float> o = r.span<float>(out, 2);
    o[0] = z0 + distance * console_cos(r, heading);
    o[1] = x0 + distance * console_sin(r, heading);
}

// Works from a fixed profile step back to time: with a steps factor of 0.5, step 18 is reached
// after 36 frames, and a figure at speed 2 adds 72 to the distance. The frame count is truncated
// only when stored.
void estimate_profile_steps(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::estimate_profile_steps);
    const auto [f, out_distance, out_steps] = r.args<match_figure, uint32_t, uint32_t>();
    const touch_factors k = player_touch_factors(r, f);
    const float steps = static_cast<float>(profile_estimate_step) / k.steps;
    r.span<float>(out_distance, 1)[0] = profile_value(r, profile_estimate_step) * k.distance + f.speed() * steps;
    r.span<int32_t>(out_steps, 1)[0] = trunc_w(steps);
}

} // namespace

routine_table ball_meeting_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_ball_in_touch_arc),
        US_ROUTINE(place_ball_in_dribble_stride),
        US_ROUTINE(find_ball_meeting_step),
        US_ROUTINE(find_ball_meeting_step_standing),
        US_ROUTINE(estimate_profile_steps),
        US_ROUTINE(get_profile_point_ahead),
    };
    return {match_motion_section, table};
}

} // namespace us::match
