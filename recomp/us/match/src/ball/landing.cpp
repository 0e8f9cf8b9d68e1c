// Closed-form predictions of a kicked ball: its apex, when it comes back down to the ground
// height, where it lands (the landing marker), and how far and how long a packed kick flies.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "ball_access.hpp"
#include "librecomp/calling_convention.hpp"

namespace us::match {

namespace ball_flight {

// Returns the roots with the earlier first. a must not be 0, since it divides. For a = -0.05, b =
// 1, c = 0 the formulas give 20 and 0, which are swapped to 0 and 20.
roots quadratic_roots(float a, float b, float c) {
    constexpr float no_root = 33333.0f;
    const float disc = b * b - 4.0f * a * c;
    // A height that is never reached gives both roots as 33333, far beyond untracked_frames, so
    // update_ball_landing_point drops the landing without a separate test.
    if (disc < 0.0f) {
        return {no_root, no_root};
    }
    const float root = std::sqrt(disc);
    const float r1 = (-b - root) / (2.0f * a);
    const float r2 = (-b + root) / (2.0f * a);
    // Swapped only when the second is plainly smaller (a < 0 makes r2 the earlier time).
    if (r2 < r1) {
        return {r2, r1};
    }
    return {r1, r2};
}

float uniform_accel_distance(float s0, float v, float a, float t) {
    // The product is formed in float, and only the halving and the final sum use double; moving a
    // cast can change the last bits of the result.
    const double half = static_cast<double>(a * t * t) * 0.5;
    return static_cast<float>(static_cast<double>(s0 + v * t) + half);
}

float decelerated_distance(float s0, float v, float a, float t) {
    // The time at which the speed reaches zero. With v = 2 and a = -0.1 it is 20, so for t = 10
    // the plain formula applies and gives 20 - 5 = 15.
    const float stop = v / std::fabs(a);
    if (stop > t) {
        return uniform_accel_distance(s0, v, a, t);
    }
    return uniform_accel_distance(s0, v, a, stop) + (t - stop) * v;
}

} // namespace ball_flight

namespace {

using namespace ball_flight;

constexpr float tracked_apex = 21.0f;
constexpr float untracked_frames = 120.0f;
constexpr uint32_t team_ball_word = 0xEC4;

// A packed elevation (256 times the value) in radians by the overlay's scale.
float packed_elevation(int16_t packed, double scale) {
    return static_cast<float>(static_cast<double>(static_cast<float>(packed) / 256.0f) * scale);
}

// Decides whether the match ball's landing is worth tracking, then has the marker updated. A
// nonzero argument keeps the tracking however low the ball flies.
void predict_ball_landing_with_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::predict_ball_landing_with_flag);
    const uint32_t keep = r.arg<uint32_t>();
    const ball_record b = match_ball_record(r);
    const float g = b.gravity();
    const float vy = b.vel_y();
    // Frames to the top of the flight. From height 2 with vertical speed 2 and gravity 0.1 this is
    // 20, and the apex is 2 + 40 - 20 = 22, which is tracked; speed 1.9 reaches about 20.05 and is
    // not. For a falling ball the time is negative and the apex is the one already passed. Gravity
    // must not be 0.
    const float e = vy / g;
    const float apex = b.y() + vy * e - g * e * e / 2.0f;
    // Set first and then taken back for a low ball; update_ball_landing_point returns at once when
    // the flag is clear.
    b.flags_a() |= flight_a::landing_tracked;
    if (keep == 0 && apex < tracked_apex) {
        b.flags_a() &= ~flight_a::landing_tracked;
    }
    for (uint32_t s = 0; s < 2; s++) {
        r.span<uint32_t>(::us::ram::team_records.address_of(s) + team_ball_word, 1)[0] = 0;
    }
    r.call(fn::update_ball_landing_point);
}

void predict_ball_landing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::predict_ball_landing);
    r.call(fn::predict_ball_landing_with_flag, 0u);
}

void predict_ball_landing_high(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::predict_ball_landing_high);
    r.call(fn::predict_ball_landing_with_flag, 1u);
}

// Does nothing for an untracked ball, so the marker and the frame count then keep their earlier
// values.
void update_ball_landing_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_ball_landing_point);
    const ball_record b = match_ball_record(r);
    if ((b.flags_a() & flight_a::landing_tracked) == 0) {
        return;
    }
    const recomp::StackFrame local(ctx, 8);
    // Solves for the height falling back to rest_height, not to 0. The first root is the moment
    // the path rose through that height, which can lie in the past, so the second is taken as the
    // landing time.
    r.call(fn::solve_quadratic, -b.gravity() / 2.0f, b.vel_y().get(), b.y() - rest_height, local.addr());
    const float t = r.span<float>(local.addr(), 2)[1];
    // Also catches the 33333 returned when there is no solution.
    if (t >= untracked_frames) {
        b.flags_a() &= ~flight_a::landing_tracked;
        return;
    }
    ball_ram::landing_frames(rdram) = t;
    // The drag is negated because the distance routine expects a slowdown as a negative
    // acceleration.
    const float d = r.call<float>(fn::get_decelerated_distance, 0.0f, std::fabs(b.speed()), -b.drag(), t);
    const float dir = b.direction();
    const mem_span<float> marker = r.span<float>(ball_ram::ball_marker(rdram), 3);
    // Index 2 of the marker is z and index 0 is x; index 1 is left untouched.
    marker[2] = b.z() + d * console_cos(r, dir);
    marker[0] = b.x() + d * console_sin(r, dir);
}

void solve_quadratic(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::solve_quadratic);
    const auto [a, b, c, out] = r.args<float, float, float, uint32_t>();
    const roots t = quadratic_roots(a, b, c);
    const mem_span<float> o = r.span<float>(out, 2);
    o[0] = t.first;
    o[1] = t.second;
}

void get_uniform_accel_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_uniform_accel_distance);
    const auto [s0, v, a, t] = r.args<float, float, float, float>();
    r.ret(uniform_accel_distance(s0, v, a, t));
}

void get_decelerated_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_decelerated_distance);
    const auto [s0, v, a, t] = r.args<float, float, float, float>();
    r.ret(decelerated_distance(s0, v, a, t));
}

// Distance covered along the ground in time t by a packed kick of two 16-bit values, elevation
// then speed. Both are stored as 256 times their value, so a speed of 512 means 2.0.
void get_kick_ground_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_kick_ground_distance);
    const auto [kick, a, t] = r.args<uint32_t, float, float>();
    const mem_span<int16_t> k = r.span<int16_t>(kick, 2);
    const float e = packed_elevation(k[0], ball_ram::ground_elevation_scale(rdram));
    const float h = console_cos(r, e) / 256.0f * static_cast<float>(k[1]);
    r.ret(std::fabs(uniform_accel_distance(0.0f, h, a, t)));
}

// The vertical counterpart of get_kick_ground_distance: the sine part of the same packed kick
// gives the rising speed, and the later root is the time until the ball is down.
void get_kick_flight_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_kick_flight_time);
    const auto [kick, g] = r.args<uint32_t, float>();
    const mem_span<int16_t> k = r.span<int16_t>(kick, 2);
    const float e = packed_elevation(k[0], ball_ram::flight_elevation_scale(rdram));
    const float v = console_sin(r, e) / 256.0f * static_cast<float>(k[1]);
    // The flight starts from the match ball's present height, so the same kick lasts longer from a
    // raised ball. At rest height, a rising speed of 2 with g = 0.1 takes 40 frames.
    const float y = match_ball_record(r).y();
    const recomp::StackFrame local(ctx, 8);
    r.call(fn::solve_quadratic, -g / 2.0f, v, y - rest_height, local.addr());
    r.ret(r.span<float>(local.addr(), 2)[1].get());
}

} // namespace

// These routines belong to the same section as those of ball_physics_routines. The array has
// static storage, so a view of it stays valid after the return.
routine_table landing_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(predict_ball_landing_with_flag),
        US_ROUTINE(predict_ball_landing),
        US_ROUTINE(predict_ball_landing_high),
        US_ROUTINE(update_ball_landing_point),
        US_ROUTINE(solve_quadratic),
        US_ROUTINE(get_uniform_accel_distance),
        US_ROUTINE(get_decelerated_distance),
        US_ROUTINE(get_kick_ground_distance),
        US_ROUTINE(get_kick_flight_time),
    };
    return {match_motion_section, table};
}

} // namespace us::match
