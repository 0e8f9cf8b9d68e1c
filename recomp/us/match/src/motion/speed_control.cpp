// A figure's running speed along its heading: setting, braking and stopping it, predicting
// where a run ends, and the trial search for the number of steps a run to a moving target
// should take.
#include "us_match/routines.hpp"

#include "librecomp/functions.hpp"
#include "motion_access.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace motion;

using braking = flag_bit<1>;
// The braking amount is (20 - speed) * 0.006, so it grows as the figure slows: 0.108 at speed 2,
// 0.114 at speed 1. Below about 0.119 the amount is at least the speed itself, and the figure
// stops dead.
constexpr float braking_base = 20.0f;
constexpr float braking_rate = 0.006f;
constexpr float look_ahead = 6.0f;
// Sizes the record buffer, the trial loop and the sort range in find_best_run_step_count alike.
constexpr uint32_t trial_count = 14;

// A trial's result: {u16 step count, u16 not used, f32 remaining distance}; sorted as keyed pairs.
using trial_record = keyed_pair;

// Angles are measured from +z towards +x: heading 0 gives pure z velocity, half pi pure x. Heading
// and speed are stored along with the components, so the four fields agree afterwards.
void set_velocity_from_heading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_velocity_from_heading);
    const auto [f, speed, heading] = r.args<match_figure, float, float>();
    f.heading() = heading;
    f.speed() = speed;
    f.vel_z() = speed * console_cos(r, heading);
    f.vel_x() = speed * console_sin(r, heading);
}

void stop_horizontal_motion(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::stop_horizontal_motion);
    const match_figure f = r.arg<match_figure>();
    f.speed() = 0.0f;
    f.vel_z() = 0.0f;
    f.vel_x() = 0.0f;
}

// The return value is 1 only when the subtraction would go below zero. Speed 0.5 less 0.5 leaves 0
// and returns 0; the next positive amount returns 1. The velocity components keep their old
// values, so they no longer match the speed until something rebuilds them.
void reduce_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reduce_speed);
    const auto [f, amount] = r.args<match_figure, float>();
    const float speed = f.speed() - amount;
    if (speed < 0.0f) {
        f.speed() = 0.0f;
        r.ret(1);
        return;
    }
    f.speed() = speed;
    r.ret(0);
}

void predict_position_along_heading(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::predict_position_along_heading);
    const auto [f, steps, pair] = r.args<match_figure, float, uint32_t>();
    // The result pair is stored z first, then x; simulate_run_to_last_toucher reads it back in
    // that order.
    const mem_span<float> out = r.span<float>(pair, 2);
    const float d = steps * f.speed();
    const float heading = f.heading();
    out[0] = f.pos_z() + d * console_cos(r, heading);
    out[1] = f.pos_x() + d * console_sin(r, heading);
}

void accelerate_then_brake(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::accelerate_then_brake);
    const auto [f, top, acc] = r.args<match_figure, float, float>();
    float speed = f.speed();
    // The braking flag is a latch: once set, the figure slows on each call, even far below the top
    // speed, until the flag is cleared elsewhere.
    if (!braking::get(f.flags_c4())) {
        speed += acc;
        // The test is strict, so landing exactly on the top speed does not start the braking. With
        // top 2 and step 0.2, speed 1.9 is cut to 2 and sets the flag; the next call brakes to
        // 1.892.
        if (speed > top) {
            speed = top;
            f.flags_c4() |= braking::mask;
        }
    } else {
        const float b = (braking_base - speed) * braking_rate;
        if (speed > b) {
            speed -= b;
        } else {
            speed = 0.0f;
            f.vel_z() = 0.0f;
            f.vel_x() = 0.0f;
        }
    }
    f.speed() = speed;
    r.call(fn::set_velocity_from_heading, f.addr(), speed, f.heading().get());
}

// The steps of a trial run: accelerate or brake, then move.
void run_steps(const routine& r, uint32_t figure, float top, float acc, int32_t steps) {
    for (int32_t i = 0; i < steps; i++) {
        r.call(fn::accelerate_then_brake, figure, top, acc);
        r.call(fn::apply_horizontal_velocity, figure);
    }
}

// Runs the figure for real: heading, speed and position change, and the caller has to put them
// back. It takes the same arguments as simulate_run_to_ball_path_step, so find_best_run_step_count
// can call either by address.
void simulate_run_to_last_toucher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::simulate_run_to_last_toucher);
    const auto [f, top, acc, rec, n] = r.args<match_figure, float, float, trial_record, int32_t>();
    // Bytes 0 to 7 take the predicted z and x; the slot at 8 is handed to the angle routine and is
    // not read here.
    const recomp::StackFrame frame(ctx, 4 * sizeof(float));
    const uint32_t target = frame.addr(0);
    const uint32_t bearing = frame.addr(8);
    r.call(fn::predict_position_along_heading, ball(r).last_touch().get(), static_cast<float>(n), target);
    const mem_span<float> p = r.span<float>(target, 2);
    const float pz = p[0];
    const float px = p[1];
    f.heading() = r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), pz, px, bearing);
    // One step more than the count: a trial of no steps still moves the figure once.
    run_steps(r, f.addr(), top, acc, static_cast<int32_t>(static_cast<uint32_t>(n) + 1));
    // The record holds n, not the n + 1 steps that were run; the distance left becomes the sort
    // key.
    rec.index() = static_cast<uint16_t>(n);
    rec.key() = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), pz, px);
}

// Aims at entry n of the ball path table and runs exactly n steps, so each trial count has its own
// target point.
void simulate_run_to_ball_path_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::simulate_run_to_ball_path_step);
    const auto [f, top, acc, rec, n] = r.args<match_figure, float, float, trial_record, int32_t>();
    const ball_path_step q = r.at(ram::ball_path_table, static_cast<uint32_t>(n));
    const float qz = q.z();
    const float qx = q.x();
    const float a = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), qz, qx);
    // The turn is measured from the facing, and the speed is scaled before the run because the
    // steps build on it.
    r.call(fn::scale_speed_by_turn_cosine, f.addr(), wrapped_difference(r, f.facing(), a));
    f.heading() = a;
    run_steps(r, f.addr(), top, acc, n);
    rec.index() = static_cast<uint16_t>(n);
    const float heading = f.heading();
    // Distance is taken from a point 6 units in front of the figure, so a run that ends 6 units
    // short of the target, heading straight at it, scores 0.
    const float ahead_z = f.pos_z() + look_ahead * console_cos(r, heading);
    const float ahead_x = f.pos_x() + look_ahead * console_sin(r, heading);
    rec.key() = r.call<float>(fn::get_distance_2d, ahead_z, ahead_x, qz, qx);
}

void find_best_run_step_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_best_run_step_count);
    const auto [f, top, acc, trial] = r.args<match_figure, float, float, uint32_t>();
    const fn_addr trial_routine{trial};
    // A structured binding is copied into the lambda: clang before 16 cannot capture one.
    r.entry_function(trial, [&r, address = trial] {
        r.fatal("no routine is loaded at the trial address 0x%08X\n", address);
    });
    const recomp::StackFrame frame(ctx, trial_count * trial_record::size);
    const float heading = f.heading();
    float speed = f.speed();
    for (uint32_t n = 1; n <= trial_count; n++) {
        speed = f.speed();
        const float z = f.pos_z();
        const float x = f.pos_x();
        // Trial n writes slot n - 1, so counts 1 to 14 fill the buffer without a gap.
        r.call(trial_routine, f.addr(), top, acc, frame.addr((n - 1) * trial_record::size), n);
        // Only speed, place and the braking flag come back: the trial's velocity and heading
        // stay until the final reset below.
        f.speed() = speed;
        f.pos_z() = z;
        f.pos_x() = x;
        // The flag is cleared, not restored: each later trial starts by accelerating, and the
        // search ends with the flag off whatever it was on entry.
        f.flags_c4() &= ~braking::mask;
    }
    f.heading() = heading;
    // Velocity was not saved. It is rebuilt from the starting speed and heading, which clears away
    // what the last trial left.
    r.call(fn::set_velocity_from_heading, f.addr(), speed, heading);
    // The range is given by its first and last index, 0 and 13. The answer is the step count of
    // whichever record the sort puts first.
    r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(trial_count - 1), frame.addr());
    r.ret(r.view<trial_record>(frame.addr()).index().get());
}

} // namespace

routine_table speed_control_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_velocity_from_heading),
        US_ROUTINE(stop_horizontal_motion),
        US_ROUTINE(reduce_speed),
        US_ROUTINE(predict_position_along_heading),
        US_ROUTINE(accelerate_then_brake),
        US_ROUTINE(simulate_run_to_last_toucher),
        US_ROUTINE(simulate_run_to_ball_path_step),
        US_ROUTINE(find_best_run_step_count),
    };
    return {match_motion_section, table};
}

} // namespace us::match
