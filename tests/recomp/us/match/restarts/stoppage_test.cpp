// Stoppage flags with the out point against an independent line intersection, the foul's
// pending out point, the corner rule, goals in the mouth, the restart spot and the containment
// of a ball that struck the frame in a dead-ball phase.
#include <gtest/gtest.h>

#include <cmath>

#include "restarts_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace restarts_test;

class Stoppage : public us_test::MatchTest {
protected:
    Stoppage() {
        match.phase(0);
        put_f64(us::match::ram::stoppage_still_across.addr, 0.01);
        put_u32(ball + 0xA4, MatchState::figure(0, 9)); // a kicked ball
    }
    void step(float px, float pz, float x, float z, float y = 1.4f) {
        put_f32(ball + 0x44, px);
        put_f32(ball + 0x48, y);
        put_f32(ball + 0x4C, pz);
        put_f32(ball + 0x00, x);
        put_f32(ball + 0x04, y);
        put_f32(ball + 0x08, z);
    }
    uint16_t detect() { return static_cast<uint16_t>(run(fn::detect_play_stoppage)); }
    int16_t out_z() const { return static_cast<int16_t>(u16(ball + 0xCA)); }
    int16_t out_x() const { return static_cast<int16_t>(u16(ball + 0xCC)); }
};

TEST_F(Stoppage, FlagsAndOutPoint) {
    struct Case {
        float px, pz, x, z;
        uint16_t flags;
    };
    const Case cases[] = {
        {100.0f, 500.0f, 100.0f, 509.0f, 0},    {100.0f, 500.0f, 100.0f, 509.01f, 1}, {100.0f, -500.0f, 110.0f, -515.0f, 2},
        {340.0f, 0.0f, 355.0f, 12.0f, 8},       {-340.0f, 0.0f, -352.0f, -7.0f, 4},
        {340.0f, 500.0f, 360.0f, 512.0f, 1},    // a corner exit crossing x = 351 at z 506.6: the goal line
        {345.0f, 490.0f, 357.0f, 515.0f, 1},    // crossing at z 502.5
        {345.0f, 500.0f, 351.5f, 510.0f, 8},    // crossing at z 509.2, beyond 508: the touch line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        step(c.px, c.pz, c.x, c.z);
        const uint16_t got = detect();
        // The out point from the line through the two positions, in double.
        const double f = (double{c.x} - c.px) / (double{c.z} - c.pz);
        const double g = c.x - f * c.z;
        const bool goal_line = std::fabs(c.z) > 509, touch = std::fabs(c.x) > 351;
        uint16_t want = 0;
        if (goal_line || touch) {
            const double zl = touch ? ((c.x > 0 ? 351.0 : -351.0) - g) / f : (c.z > 0 ? 509 : -509);
            want = goal_line && touch ? (std::fabs(std::trunc(zl)) > 508 ? 8 : 1)
                   : goal_line        ? (c.z > 0 ? 1 : 2)
                                      : (c.x > 0 ? 8 : 4);
            EXPECT_EQ(out_z(), static_cast<int16_t>(std::trunc(zl)));
            if (goal_line) {
                EXPECT_EQ(out_x(), static_cast<int16_t>(std::trunc((c.z > 0 ? 509.0 : -509.0) * f + g)));
            }
        }
        EXPECT_EQ(got, want);
        EXPECT_EQ(got, c.flags);
    }
}

TEST_F(Stoppage, FoulGoalsAndSuspendedTests) {
    // A pending foul's out point is brought onto the pitch.
    put_u16(ball + 0xCE, 1);
    put_u16(ball + 0xCA, static_cast<uint16_t>(-600));
    put_u16(ball + 0xCC, 400);
    EXPECT_EQ(detect(), 0x2 | 0x8 | 0x10);
    EXPECT_EQ(out_z(), -509);
    EXPECT_EQ(out_x(), 351);
    put_u16(ball + 0xCE, 0);
    // In the mouth: a goal, or the goal line when a bit of 0x1000600 is set.
    for (uint32_t flags : {0u, 0x400u}) {
        put_u32(ball + 0x60, 0);
        put_u32(us::match::ram::match_state_flags.addr, flags);
        step(0.0f, 505.0f, 0.0f, 512.0f, 10.0f);
        const uint16_t got = detect();
        EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x1000, 0x1000);
        EXPECT_EQ(got, flags == 0 ? 0x21 : 0x1) << flags;
        EXPECT_EQ(u32(ball + 0x60) & 0x8, flags == 0 ? 0x8u : 0u);
    }
    put_u32(us::match::ram::match_state_flags.addr, 0);
    // Frame mode 2 turns the next stoppage into a goal, inside the mouth.
    put_u32(ball + 0x60, 0);
    put_u8(us::match::ram::frame_mode.addr, 2);
    step(40.0f, 505.0f, 42.0f, 512.0f, 30.0f);
    EXPECT_EQ(detect(), 0x21);
    EXPECT_EQ(f32(ball + 0x00), 36.5f);
    EXPECT_EQ(f32(ball + 0x04), 25.0f);
    EXPECT_EQ(u8(us::match::ram::frame_mode.addr), 0);
    // Suspended frame tests report nothing, even far off the pitch.
    put_u32(ball + 0x64, 0x40);
    step(0.0f, 505.0f, 0.0f, 900.0f, 10.0f);
    EXPECT_EQ(detect(), 0);
    EXPECT_EQ(u32(ball + 0x60) & 0x8, 0u);
    EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x1000, 0);
    put_u32(ball + 0x64, 0);
    // Not in open play, or paused: nothing.
    match.phase(2);
    EXPECT_EQ(detect(), 0);
    match.phase(0);
    put_u16(us::match::ram::frame_pause.addr, 1);
    EXPECT_EQ(detect(), 0);
    put_u16(us::match::ram::frame_pause.addr, 0);
    // Outside the pitch while play is stopped.
    step(0.0f, 0.0f, 351.0f, 509.0f);
    EXPECT_EQ(run(fn::is_ball_outside_pitch), 0u);
    step(0.0f, 0.0f, -351.01f, 0.0f);
    EXPECT_EQ(run(fn::is_ball_outside_pitch), 1u);
}

TEST_F(Stoppage, RestartSpotKeptLegal) {
    struct Case {
        int16_t z, x, end_z, end_x;
    };
    const Case cases[] = {{460, 50, 449, 50},   {460, 92, 460, 92},     {-460, -91, -449, -91}, {600, 400, 508, 350},
                          {-520, 0, -449, 0},   {449, 0, 449, 0},       {0, -352, 0, -350}};
    for (const Case& c : cases) {
        put_u16(ball + 0xD6, static_cast<uint16_t>(c.z));
        put_u16(ball + 0xD8, static_cast<uint16_t>(c.x));
        run(fn::clamp_restart_spot);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xD6)), c.end_z) << c.z << ", " << c.x;
        EXPECT_EQ(static_cast<int16_t>(u16(ball + 0xD8)), c.end_x);
    }
}

TEST_F(Stoppage, StruckBallKeptInsideOrOutsideTheGoal) {
    struct Case {
        uint8_t phase, parts;
        float x, y, vx, vy, vz;
        float end_x, end_y, end_vx, end_vy, end_vz;
    };
    const Case cases[] = {
        {10, 2, 38.0f, 10.0f, 1.0f, 0.0f, -2.0f, 37.5f, 10.0f, -1.0f, 0.0f, 2.0f},  // inside after a goal
        {10, 1, -38.0f, 10.0f, -1.0f, 0.0f, 2.0f, -37.5f, 10.0f, 1.0f, 0.0f, 2.0f},
        {10, 4, 0.0f, 27.0f, 0.0f, 1.0f, 2.0f, 0.0f, 25.0f, 0.0f, 0.0f, 2.0f}, // lowered under the bar first
        {3, 2, 36.0f, 10.0f, -1.0f, 0.0f, 2.0f, 37.5f, 10.0f, 1.0f, 0.0f, 2.0f},    // outside for a goal kick
        {4, 4, 0.0f, 25.0f, 0.0f, -1.0f, 2.0f, 0.0f, 26.0f, 0.0f, 1.0f, 2.0f},
        {2, 2, 36.0f, 10.0f, -1.0f, 0.0f, -2.0f, 36.0f, 10.0f, -1.0f, 0.0f, 2.0f},  // other phases: z only
        {10, 0, 36.0f, 10.0f, 1.0f, 0.0f, -2.0f, 36.0f, 10.0f, 1.0f, 0.0f, -2.0f},  // nothing struck
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.phase} << " parts " << int{c.parts});
        match.phase(c.phase);
        put_u8(us::match::ram::struck_parts.addr, c.parts);
        step(c.x, 510.0f, c.x, 512.0f, c.y);
        put_f32(ball + 0x14, c.vx);
        put_f32(ball + 0x18, c.vy);
        put_f32(ball + 0x1C, c.vz);
        run(fn::contain_ball_at_goal_frame);
        EXPECT_EQ(f32(ball + 0x00), c.end_x);
        EXPECT_EQ(f32(ball + 0x44), c.end_x) << "the previous position moves with it";
        if (c.parts != 0 && c.phase != 2) {
            EXPECT_EQ(f32(ball + 0x04), c.end_y);
        }
        EXPECT_EQ(f32(ball + 0x14), c.end_vx);
        EXPECT_EQ(f32(ball + 0x18), c.end_vy);
        EXPECT_EQ(f32(ball + 0x1C), c.end_vz);
        if (c.parts != 0 && c.phase != 2) {
            EXPECT_EQ(f32(ball + 0x10), std::sqrt(c.end_vx * c.end_vx + c.end_vz * c.end_vz));
        }
    }
    // In the goal phase a high ball beyond the line is lowered.
    match.phase(10);
    put_u8(us::match::ram::struck_parts.addr, 0);
    step(0.0f, 512.0f, 0.0f, 515.0f, 30.0f);
    put_f32(ball + 0x18, 1.0f);
    run(fn::contain_ball_at_goal_frame);
    EXPECT_EQ(f32(ball + 0x04), 25.0f);
    EXPECT_EQ(f32(ball + 0x48), 25.0f);
    EXPECT_EQ(f32(ball + 0x18), 0.0f);
}

} // namespace
