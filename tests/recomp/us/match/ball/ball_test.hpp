#pragma once
// Fixture for the ball-flight routines: the match state of MatchTest with a default set of the
// overlay's ROM data that matches the pitch constants (the ball-state table naming the flight,
// rolling and goal-roof handlers, a ball dropping in the net flying and landing like any other;
// restitution and friction by pitch condition, the goal roofs, the push profile, the elevation
// scales), the ball at rest with its resting gravity and drag,
// and the neighbours the flight reaches replaced by stubs that answer as their callers expect.
#include <cmath>
#include <cstdint>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace ball_test {

namespace fn = us_test::fn;
using support::MatchState;

constexpr float pi_f = 3.1415927f;
constexpr double pi = 3.14159265358979323846;
constexpr float rest_gravity = 0.11111111f;
constexpr float rest_drag = 0.01666666f;
constexpr uint32_t ball = MatchState::ball;
constexpr uint32_t sim_ball = us::ram::simulated_ball_addr;
constexpr uint32_t path = us::ram::ball_path_table.addr;
constexpr uint32_t state_table = 0x802D1740;
constexpr uint32_t restitution_table = 0x802D177C;
constexpr uint32_t friction_table = 0x802D178C;
constexpr uint32_t goal_plus_z = 0x802D19D0;
constexpr uint32_t goal_minus_z = 0x802D19F4;
constexpr uint32_t profile = ::us::match::ram::profile_table;
constexpr uint32_t bounce_counter = 0x802DBD7A;
constexpr uint32_t play_flags = us::match::ram::play_state.addr;
constexpr uint32_t pitch_condition = us::kernel::ram::match_condition.addr;
constexpr uint32_t marker = 0x80702000;
constexpr uint32_t shown_ball = 0x80702020;
constexpr uint32_t scratch = 0x80702040;

constexpr float restitution[4] = {0.6f, 0.5f, 0.4f, 0.7f};
constexpr float friction[4] = {0.9f, 0.8f, 0.7f, 0.95f};
constexpr double elevation_scale = pi / 180.0; // packed elevations in degrees
constexpr double profile_turn_limit = 0.5;

// The push profile: 0.4 n - 0.0055 n^2 units after n steps, in 1/4096.
inline int16_t profile_entry(uint32_t n) {
    const double v = 0.4 * n - 0.0055 * n * n;
    return static_cast<int16_t>(std::lround(v * 4096.0));
}

// Ball-type record offsets the tests read and write.
namespace off {
constexpr uint32_t x = 0x00, y = 0x04, z = 0x08, total = 0x0C, speed = 0x10, vx = 0x14, vy = 0x18, vz = 0x1C,
                   dir = 0x20, elevation = 0x24, curve_rate = 0x28, gravity = 0x2C, drag = 0x30, pan = 0x34,
                   pan_y = 0x38, flags_a = 0x60, flags_b = 0x64, steer_control = 0x6C, kicker_control = 0x70,
                   holder = 0x80, possessor = 0x84, last_toucher = 0x88, kick_type = 0xB0, kick_flags = 0xB2,
                   state = 0xB4, rest_countdown = 0xB8, exit_flags = 0xC6, last_in_play = 0xC8, dip = 0xDA,
                   curve = 0xDC, since_kick = 0xDE, spin_axis = 0x58, spin_rate = 0x10C;
} // namespace off

class BallTest : public us_test::MatchTest {
protected:
    BallTest() {
        const uint32_t handlers[6] = {fn::ball_state_idle.addr.vram,   fn::ball_state_idle.addr.vram,
                                      fn::ball_state_flight.addr.vram, fn::ball_state_rolling.addr.vram,
                                      fn::ball_state_flight.addr.vram, fn::ball_state_on_goal_net.addr.vram};
        for (uint32_t i = 0; i < 6; i++) {
            put_u32(state_table + 4 * i, handlers[i]);
        }
        for (uint32_t i = 0; i < 4; i++) {
            put_f32(restitution_table + 4 * i, restitution[i]);
            put_f32(friction_table + 4 * i, friction[i]);
        }
        put_f32(goal_plus_z + 0x1C, 530.0f);
        put_f32(goal_plus_z + 0x20, 509.0f);
        put_f32(goal_minus_z + 0x1C, -509.0f);
        put_f32(goal_minus_z + 0x20, -530.0f);
        for (uint32_t n = 0; n <= 36; n++) {
            put_u16(profile + 6 * n, static_cast<uint16_t>(profile_entry(n)));
        }
        put_f64(us::match::s24::ram::profile_turn_limit.addr, profile_turn_limit);
        put_f64(us::match::ram::ground_elevation_scale.addr, elevation_scale);
        put_f64(us::match::ram::launch_elevation_scale.addr, elevation_scale);
        put_f64(us::match::ram::flight_elevation_scale.addr, elevation_scale);
        put_f32(us::match::ram::curve_push.addr, 0.01f);
        put_f32(us::match::ram::landed_strength_scale.addr, 0.5f);
        put_u32(us::match::ram::landing_effect_id.addr, 7);
        put_f32(0x802DBD70, rest_gravity);
        put_u32(::us::match::ram::ball_marker.addr, marker);
        put_u32(0x802B9EB0, shown_ball);
        put_u32(us::ram::ball_pointer.addr, ball);
        set_f(ball, off::gravity, rest_gravity);
        set_f(ball, off::drag, rest_drag);
        put_u16(ball + off::state, 1);
        put_f32(ball + off::pan, 2.0f); // off screen: no bounce sounds unless a test wants them
    }

    void set_f(uint32_t rec, uint32_t o, float v) { put_f32(rec + o, v); }
    float get_f(uint32_t rec, uint32_t o) const { return f32(rec + o); }
    float path_x(uint32_t n) const { return f32(path + 12 * n); }
    float path_y(uint32_t n) const { return f32(path + 12 * n + 4); }
    float path_z(uint32_t n) const { return f32(path + 12 * n + 8); }
    float console_sin(float a) { return run<float>(fn::sinf, a); }
    float console_cos(float a) { return run<float>(fn::cosf, a); }
    float atan2_table(float a, float b) { return run<float>(fn::atan2_by_table, a, b); }

    // Open play with the ball free at (x, z).
    void free_ball_at(float x, float z, float y = 1.4f) {
        match.phase(0);
        put_u32(ball + off::holder, 0);
        put_u32(ball + off::possessor, 0);
        set_f(ball, off::x, x);
        set_f(ball, off::y, y);
        set_f(ball, off::z, z);
    }

    // Neighbours outside the flight code.
    support::RoutineStub random_below{fn::get_random_below};
    support::RoutineStub effect{fn::spawn_pooled_effect};
    support::SoundRequestLog sounds{fn::request_sound_with_pan};
    support::RoutineStub outside{fn::is_ball_outside_pitch};
    support::RoutineStub classify{fn::classify_play_stoppage};
    support::RoutineStub watch{fn::check_last_touch_turnover};
    support::RoutineStub mark_offside{fn::mark_offside_players};
    support::RoutineStub offside_involvement{fn::check_offside_involvement};
    support::RoutineStub barriers{fn::bounce_ball_off_barriers};
    support::RoutineStub assist{fn::update_assist_candidate};
    support::RoutineStub speed_curve{fn::apply_ball_speed_curve};
    support::RoutineStub ball_speed{fn::get_ball_speed, [](uint8_t* rdram, recomp_context* ctx) {
                                        const float h = recomp::load_f32(rdram, ball + off::speed);
                                        const float v = recomp::load_f32(rdram, ball + off::vy);
                                        recomp::write_result(ctx, std::sqrt(h * h + v * v));
                                    }};
};

} // namespace ball_test
