// Kick aim steering: the stick read as direction bits with its squared step, the human turn by
// phase (goal kick reversed by the camera eye, corner by the ball's side, free kick 5), both turn
// buttons pressed, the elevation snapping to its limits, the goal-kick and corner sectors, and
// the computer's turn with its arrival, and both turns after a full scene pool left parts of the
// marker out.
#include <cmath>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "../scene_pool.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_camera.hpp"

namespace deadball_test {
namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

constexpr uint32_t aim_direction = us::match::ram::aim_direction.addr;
constexpr uint32_t aim_elevation = us::match::ram::aim_elevation.addr;
constexpr uint32_t elevation_word = us::match::ram::aim_elevation_object.addr;
constexpr uint32_t base_word = us::match::ram::aim_marker_base.addr;
constexpr uint32_t elevation_object = 0x80708000;
constexpr uint32_t base_object = 0x80708100;
constexpr uint32_t camera_eye_z = 0x800CAA04;
constexpr uint32_t setting = us::ram::camera_view_setting.addr;
constexpr double stick_factor = 0.001;
constexpr double human_factor = 57.29577951308232;
constexpr double human_offset = 180.0;
constexpr double computer_factor = 2.0;
constexpr double computer_offset = 10.0;
constexpr float two_degrees = 0.034906585f;

class AimSteering : public us_test::MatchTest {
protected:
    AimSteering() {
        put_f64(0x801F8FE8, computer_factor);
        put_f64(0x801F8FF0, computer_offset);
        put_f64(0x801F8FF8, stick_factor);
        put_f64(0x801F9000, 6.283185307179586);
        put_f64(0x801F9008, 0.0);
        put_f64(0x801F9010, human_factor);
        put_f64(0x801F9018, human_offset);
        put_f64(0x801F9020, 0.4363323);
        put_u32(elevation_word, elevation_object);
        put_u32(base_word, base_object);
        // The kicker is side 0's figure 9, driven through control record 0.
        match.human(0, 9, 0);
        match.side(0).opponent_team() = MatchState::team(1);
        match.side(1).reference_ball_angle() = 0.5f;
        put_f32(aim_elevation, 0.2f);
    }
    support::FatalThrowScope fatal_throws;

    uint32_t kicker() const { return MatchState::figure(0, 9); }
    uint32_t control() const { return MatchState::control(0); }
    void stick(float angle, float deflection) {
        put_f32(control() + 0x0C, angle);
        put_f32(control() + 0x14, deflection);
    }
    void buttons(uint16_t held) { put_u16(control() + 0x68, held); }
    void ball_at(float z, float x) {
        match.the_ball().pos_z() = z;
        match.the_ball().pos_x() = x;
    }
    // One frame of button steering from the direction d; the new direction.
    float steer(float d, uint16_t held) {
        put_f32(aim_direction, d);
        buttons(held);
        run(fn::steer_aim_by_player, kicker(), 1);
        return f32(aim_direction);
    }
};

TEST_F(AimSteering, TheStickReadsAsOneDirectionBitWithASquaredStep) {
    struct stick_case {
        float angle;
        uint32_t bit;
    };
    const stick_case cases[] = {
        {0.0f, 0x200},        {0.7853981f, 0x200},  {0.7853982f, 0x400}, {2.356194f, 0x400}, {2.3561945f, 0x100},
        {3.9269907f, 0x800}, {5.497786f, 0x800}, {5.497787f, 0x200},  {6.2f, 0x200},
    };
    constexpr uint32_t step_out = 0x80708400;
    for (const stick_case& c : cases) {
        stick(c.angle, 10.5f);
        EXPECT_EQ(run(fn::read_stick_as_aim_buttons, kicker(), step_out), c.bit) << c.angle;
        const bool sideways = c.bit == 0x100 || c.bit == 0x200;
        EXPECT_FLOAT_EQ(f32(step_out), float(stick_factor * 0.25 * (sideways ? 3.0 : 1.0))) << c.angle;
    }
    stick(0.0f, 30.0f);
    run(fn::read_stick_as_aim_buttons, kicker(), step_out);
    EXPECT_FLOAT_EQ(f32(step_out), float(stick_factor * 400.0 * 3.0));
}

TEST_F(AimSteering, ButtonsTurnByPhaseAndTheElevationSnapsToItsLimits) {
    // Free kick 5 with the first camera style: 0x200 adds, 0x100 subtracts, 0x200 wins over both.
    match.phase(5);
    put_u8(setting, 0);
    EXPECT_FLOAT_EQ(steer(1.0f, 0x200), 1.0f + two_degrees);
    EXPECT_FLOAT_EQ(steer(1.0f, 0x100), 1.0f - two_degrees);
    EXPECT_FLOAT_EQ(steer(1.0f, 0x300), 1.0f + two_degrees);
    EXPECT_FLOAT_EQ(steer(0.01f, 0x100), 0.01f - two_degrees + 6.2831855f) << "wrapped into 0..2 pi";
    EXPECT_NEAR(f32(base_object + 0x64), human_offset + human_factor * f32(aim_direction), 1e-3);
    // Both elevation buttons leave it; the limits snap exactly.
    put_f32(aim_elevation, 0.2f);
    steer(1.0f, 0xC00);
    EXPECT_FLOAT_EQ(f32(aim_elevation), 0.2f);
    put_f32(aim_elevation, 0.43f);
    steer(1.0f, 0x800);
    EXPECT_EQ(f32(aim_elevation), 0.4363323f);
    EXPECT_NEAR(f32(elevation_object + 0x60), 0.4363323 * human_factor, 1e-3);
    put_f32(aim_elevation, 0.01f);
    steer(1.0f, 0x400);
    EXPECT_EQ(f32(aim_elevation), 0.0f);
    // Corners turn by the ball's side of the pitch (the sector clamp stubbed to pass through).
    RoutineStub clamp{fn::clamp_angle_to_interval, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = ctx->f12.fl; }};
    match.phase(4);
    ball_at(500.0f, 340.0f);
    EXPECT_FLOAT_EQ(steer(4.0f, 0x200), 4.0f + two_degrees);
    ball_at(500.0f, -340.0f);
    EXPECT_FLOAT_EQ(steer(2.0f, 0x200), 2.0f - two_degrees);
    // Goal kicks turn the other way while the camera eye stands behind the kicker's goal line.
    match.phase(3);
    struct eye_case {
        float ball_z, eye_z;
        bool reversed;
    };
    for (const eye_case c : {eye_case{-450.0f, -520.0f, true}, {-450.0f, -500.0f, false}, {450.0f, 520.0f, true},
                             {450.0f, -520.0f, false}}) {
        ball_at(c.ball_z, 0.0f);
        put_f32(camera_eye_z, c.eye_z);
        EXPECT_FLOAT_EQ(steer(3.0f, 0x200), c.reversed ? 3.0f + two_degrees : 3.0f - two_degrees) << c.ball_z << " " << c.eye_z;
    }
}

TEST_F(AimSteering, TheSectorsOfGoalKicksAndCorners) {
    RoutineStub clamp{fn::clamp_angle_to_interval, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = ctx->f12.fl; }};
    const float r = 0.5f + 3.1415927f; // the opposing reference turned round
    struct corner_case {
        float z, x;
        float lo, hi;
        uint32_t flags;
        float reference;
    };
    match.phase(4);
    for (const corner_case c : {corner_case{-500.0f, 340.0f, 4.712389f, 0.0f, 1, r}, {-500.0f, -340.0f, 0.0f, 1.5707964f, 1, r + 6.2831855f},
                                {500.0f, 340.0f, 3.1415927f, 4.712389f, 0, r}, {500.0f, -340.0f, 1.5707964f, 3.1415927f, 0, r}}) {
        ball_at(c.z, c.x);
        steer(1.0f, 0);
        const auto [a, lo, hi, flags, reference] = clamp.calls().back().args<float, float, float, uint32_t, float>();
        EXPECT_FLOAT_EQ(lo, c.lo) << c.z << " " << c.x;
        EXPECT_FLOAT_EQ(hi, c.hi) << c.z << " " << c.x;
        EXPECT_EQ(flags, c.flags);
        EXPECT_FLOAT_EQ(reference, c.reference);
        EXPECT_FLOAT_EQ(a, 1.0f);
    }
    // Goal kicks: between the angles to the two touch-line points level with the halfway line.
    match.phase(3);
    put_f32(camera_eye_z, 0.0f);
    ball_at(-450.0f, 30.0f);
    match.side(1).reference_ball_angle() = 6.0f - 3.1415927f;
    steer(1.0f, 0);
    {
        const auto [a, lo, hi, flags, reference] = clamp.calls().back().args<float, float, float, uint32_t, float>();
        EXPECT_NEAR(lo, std::atan2(-351.0 - 30.0, 450.0) + 2 * 3.14159265, 2e-3);
        EXPECT_NEAR(hi, std::atan2(351.0 - 30.0, 450.0), 2e-3);
        EXPECT_EQ(flags, 1u);
        EXPECT_FLOAT_EQ(reference, 6.0f) << "r lies above the sector's start";
    }
    match.side(1).reference_ball_angle() = 4.0f; // r = 4 - pi, below the left angle
    steer(1.0f, 0);
    {
        const auto [a, lo, hi, flags, reference] = clamp.calls().back().args<float, float, float, uint32_t, float>();
        EXPECT_NEAR(reference, 4.0f + 3.1415927f - 6.2831855f + 6.283185307179586, 1e-5) << "a full turn added";
    }
    ball_at(450.0f, 30.0f);
    steer(1.0f, 0);
    {
        const auto [a, lo, hi, flags, reference] = clamp.calls().back().args<float, float, float, uint32_t, float>();
        EXPECT_NEAR(lo, std::atan2(351.0 - 30.0, -450.0), 2e-3);
        EXPECT_NEAR(hi, std::atan2(-351.0 - 30.0, -450.0) + 2 * 3.14159265, 2e-3);
        EXPECT_EQ(flags, 0u);
    }
}

TEST_F(AimSteering, TheRealClampKeepsACornerInsideItsQuadrant) {
    match.phase(4);
    ball_at(500.0f, 340.0f);
    for (const float d : {4.0f, 4.70f, 3.2f}) {
        for (uint16_t held : {uint16_t{0x200}, uint16_t{0x100}}) {
            float a = d;
            for (int k = 0; k < 40; k++) {
                a = steer(a, held);
                EXPECT_GE(a, 3.1415925f) << d << " " << held;
                EXPECT_LE(a, 4.7123895f) << d << " " << held;
            }
        }
    }
}

TEST_F(AimSteering, TheComputerTurnsAtMostAFifthOfPiAndArrives) {
    match.phase(6);
    put_f32(aim_direction, 1.0f);
    EXPECT_EQ(run(fn::steer_aim_towards_angle, kicker(), 2.0f, 0.3f), 0u);
    EXPECT_FLOAT_EQ(f32(aim_direction), 1.0f + 0.62831855f);
    EXPECT_FLOAT_EQ(f32(aim_elevation), 0.3f);
    EXPECT_NEAR(f32(base_object + 0x64), computer_offset + computer_factor * (1.0f + 0.62831855f), 1e-4);
    EXPECT_NEAR(f32(elevation_object + 0x60), 0.3 * computer_factor, 1e-6);
    EXPECT_EQ(run(fn::steer_aim_towards_angle, kicker(), 2.0f, 0.3f), 1u);
    EXPECT_FLOAT_EQ(f32(aim_direction), 2.0f);
    // In a corner the target is the sector's clamp of it.
    RoutineStub clamp{fn::clamp_angle_to_interval, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 3.5f; }};
    match.phase(4);
    ball_at(500.0f, 340.0f);
    put_f32(aim_direction, 3.4f);
    EXPECT_EQ(run(fn::steer_aim_towards_angle, kicker(), 1.0f, 0.0f), 1u);
    EXPECT_FLOAT_EQ(f32(aim_direction), 3.5f);
    EXPECT_FLOAT_EQ(clamp.calls().back().arg_f12(), 1.0f);
}

// The scene's object pool filled until only `free` objects are left: what the marker's
// creations then find.
TEST_F(AimSteering, AFullPoolLeavesBothTurnsRunningOnThePartsThatWereMade) {
    constexpr float unset = -7.0f; // what no turn writes
    for (const us_test::MarkerPoolCase& c : us_test::marker_pool_cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(us_test::fill_scene_pool(rdram, &ctx, c.free));
        put_u32(elevation_word, 0);
        put_u32(base_word, 0);
        match.phase(3);
        ball_at(300.0f, 0.0f);
        run(fn::func_801F77C8_ovl_2AD1E0, kicker());
        const uint32_t elevation = u32(elevation_word), base = u32(base_word);
        ASSERT_EQ(elevation != 0, c.elevation);
        ASSERT_EQ(base != 0, c.base);
        EXPECT_EQ(run(fn::create_scene_object), 0u) << "the pool is full after the marker";
        for (const uint32_t o : {elevation, base}) {
            if (o != 0) {
                put_f32(o + 0x60, unset);
                put_f32(o + 0x64, unset);
            }
        }
        // The human taker's frame of the set-piece wait.
        match.phase(5);
        put_u8(setting, 0);
        put_f32(aim_elevation, 0.2f);
        EXPECT_FLOAT_EQ(steer(1.0f, 0xA00), 1.0f + two_degrees);
        EXPECT_FLOAT_EQ(f32(aim_elevation), 0.2f + two_degrees);
        const float human_yaw = float(human_offset + human_factor * (1.0f + two_degrees));
        const float human_pitch = float((0.2f + two_degrees) * human_factor);
        if (base != 0) {
            EXPECT_NEAR(f32(base + 0x64), human_yaw, 1e-3);
        }
        if (elevation != 0) {
            EXPECT_NEAR(f32(elevation + 0x60), human_pitch, 1e-3);
        }
        // The computer taker's frame.
        match.phase(6);
        put_f32(aim_direction, 1.0f);
        EXPECT_EQ(run(fn::steer_aim_towards_angle, kicker(), 1.5f, 0.3f), 1u);
        EXPECT_FLOAT_EQ(f32(aim_direction), 1.5f);
        EXPECT_FLOAT_EQ(f32(aim_elevation), 0.3f);
        if (base != 0) {
            EXPECT_NEAR(f32(base + 0x64), float(computer_offset + computer_factor * 1.5), 1e-4);
        }
        if (elevation != 0) {
            EXPECT_NEAR(f32(elevation + 0x60), float(0.3 * computer_factor), 1e-6);
        }
    }
}

} // namespace
} // namespace deadball_test
