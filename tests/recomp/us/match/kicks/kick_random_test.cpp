// Kick randomness: scaled and signed draws (the sign from the frame counter, shared by every
// signed draw of a frame), the pressure disturbance by opponents within the radius in the same
// air state, and the speed curve's window, scale and speed.
#include <gtest/gtest.h>

#include "kick_test.hpp"

namespace {

using namespace kick_test;

// Entries are 4 bytes: a 16-bit speed in 4096ths, then a 16-bit distance in 16ths.
constexpr uint32_t curve = 0x8027FB04;

class RandomTest : public KickTest {
protected:
    std::unique_ptr<support::RoutineStub> speed_curve_live = translated(fn::apply_ball_speed_curve);

    RandomTest() {
        // A decelerating curve: distance i (404 - 2 i) / 16 after i steps, speed 4096 - 20 i.
        for (uint32_t i = 0; i <= 101; i++) {
            put_u16(curve + 4 * i, static_cast<uint16_t>(4096 - 20 * i));
            put_u16(curve + 4 * i + 2, static_cast<uint16_t>(i * (404 - 2 * i)));
        }
        for (uint32_t i = 0; i < 11; i++) {
            // Parked far beyond the pressure radius of 12, so only the opponent a test moves close
            // can disturb the kick.
            match.place(1, i, 300.0f, -450.0f + 10.0f * static_cast<float>(i));
        }
    }
};

TEST_F(RandomTest, SignedDrawsOfAFrameShareTheirSign) {
    for (uint16_t counter : {0, 1, 2, 7}) {
        put_u16(frame_counter, counter);
        const float sign = (counter & 1) != 0 ? -1.0f : 1.0f;
        draws({45, 12345, 3});
        // A scaled draw is in hundredths, so 45 gives 0.45. The fraction below is in
        // ten-thousandths with its bound multiplied to match: 2 asks for a draw below 20000, and
        // 12345 gives 1.2345.
        EXPECT_FLOAT_EQ(run<float>(fn::get_random_signed_scaled, 90), sign * 0.45f);
        EXPECT_FLOAT_EQ(run<float>(fn::get_random_signed_fraction, 2), sign * 1.2345f);
        EXPECT_FLOAT_EQ(run<float>(fn::get_random_scaled, 5), 0.03f) << "the plain draw has no sign";
    }
    EXPECT_EQ(bounds, (std::vector<uint32_t>{90, 20000, 5, 90, 20000, 5, 90, 20000, 5, 90, 20000, 5}));
    // Bounds below 1 count as 1; a fraction of 0 counts as one of 1.
    bounds.clear();
    draws({0, 0, 0, 9999, 9999});
    run<float>(fn::get_random_scaled, 0);
    run<float>(fn::get_random_signed_scaled, -4);
    // The loop above left the counter at 7, which would make the signed results negative.
    put_u16(frame_counter, 0);
    run<float>(fn::get_random_signed_fraction, 1);
    EXPECT_FLOAT_EQ(run<float>(fn::get_random_signed_fraction, 0), 0.9999f);
    EXPECT_FLOAT_EQ(run<float>(fn::get_random_signed_fraction, 1), 0.9999f);
    EXPECT_EQ(bounds, (std::vector<uint32_t>{1, 1, 10000, 10000, 10000}));
}

TEST_F(RandomTest, PressureFromOpponentsInTheSameAirState) {
    const uint32_t p1 = kick_scratch, p2 = kick_scratch + 4, p3 = kick_scratch + 8;
    struct row {
        const char* name;
        float distance;
        float kicker_y;
        float opponent_y;
        uint16_t active;
        uint32_t c4;
        uint32_t skill;
        uint16_t bits;
        bool perturbed;
    };
    const row rows[] = {
        {"on the ground exactly at the radius", 12.0f, 0.0f, 0.0f, 1, 0, 0, 0, true},
        {"just outside", 12.01f, 0.0f, 0.0f, 1, 0, 0, 0, false},
        {"an opponent in the air", 5.0f, 0.0f, 0.5f, 1, 0, 0, 0, false},
        {"both in the air", 5.0f, 1.0f, 0.5f, 1, 0, 0, 0, true},
        {"the kicker in the air", 5.0f, 1.0f, 0.0f, 1, 0, 0, 0, false},
        {"an inactive opponent", 5.0f, 0.0f, 0.0f, 0, 0, 0, 0, false},
        {"an ignored opponent", 5.0f, 0.0f, 0.0f, 1, 0x8000, 0, 0, false},
        {"a calm kicker", 5.0f, 0.0f, 0.0f, 1, 0, 0x400000, 0, false},
        {"the release value's low bits", 5.0f, 0.0f, 0.0f, 1, 0, 0, 2, false},
        {"the release value's other bits", 5.0f, 0.0f, 0.0f, 1, 0, 0, 4, true},
    };
    // An odd counter makes the signed draws negative, which the expected values below rely on.
    put_u16(frame_counter, 1);
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        const us::match_figure o = match.fig(1, 6);
        // Sharing the kicker's x makes the z offset the whole distance, so 12 is met exactly and
        // counts as inside.
        match.place(1, 6, 10.0f, 200.0f + c.distance);
        o.pos_y() = c.opponent_y;
        o.active() = c.active;
        o.flags_c4() = c.c4;
        kicker().pos_y() = c.kicker_y;
        kicker().random_bits() = c.bits;
        kicker_player().skill_flags() = c.skill;
        put_f32(p1, 5.0f);
        put_f32(p2, 1.0f);
        put_f32(p3, 0.5f);
        bounds.clear();
        // Draws are queued only where a disturbance is expected; in the other rows the empty
        // bounds show that nothing was drawn.
        if (c.perturbed) {
            draws({20, 2500, 5000});
        }
        EXPECT_EQ(run(fn::perturb_kick_under_pressure, kicker_addr(), p1, p2, p3), c.perturbed ? 1u : 0u);
        if (c.perturbed) {
            EXPECT_EQ(bounds, (std::vector<uint32_t>{90, 10000, 20000})) << "direction, then vertical, then horizontal";
            // The pointers are filled in the reverse of the draw order. Draw 20 takes the
            // direction p3 from 0.5 to 0.3, 2500 takes the vertical p2 from 1.0 to -0.25, and 5000
            // takes the horizontal p1 from 5.0 to 2.5.
            EXPECT_FLOAT_EQ(f32(p3), 0.5f - 0.2f);
            EXPECT_FLOAT_EQ(f32(p2), 1.0f + (-0.25f - 1.0f));
            EXPECT_FLOAT_EQ(f32(p1), 5.0f + (-0.5f - 2.0f));
        } else {
            EXPECT_TRUE(bounds.empty());
            EXPECT_EQ(f32(p1), 5.0f);
            EXPECT_EQ(f32(p2), 1.0f);
            EXPECT_EQ(f32(p3), 0.5f);
        }
    }
}

TEST_F(RandomTest, SpeedCurveWindowScaleAndSpeed) {
    struct row {
        int32_t steps;
        float a;
        float b;
        uint16_t start;
        float scale;
    };
    // Over 10 steps from d - 10 the curve covers 265 - 2.5 d: the last window above 50 ends at 85.
    const row rows[] = {
        {10, 30.0f, 20.0f, 75, 50.0f / 52.5f},
        {10, 5.0f, 5.0f, 91, 10.0f / 12.5f},
        {200, 300.0f, 0.0f, 0, 300.0f / (101.0f * 202.0f / 16.0f)}, // more steps than the curve: from 0
        {200, 2000.0f, 0.0f, 0, 1.2f},                             // the scale at most 1.2
        {10, 300.0f, 0.0f, 0, 1.2f},                               // no window long enough: from 0
    };
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << c.steps << " " << c.a + c.b);
        // Fills the start at +0xE4 and the halfword at +0xE6 with ones, so the zeros expected
        // below must really have been written.
        put_u32(ball + 0xE4, 0xFFFFFFFF);
        run(fn::fit_ball_speed_curve, c.steps, c.a, c.b);
        EXPECT_EQ(u16(ball + 0xE4), c.start);
        EXPECT_EQ(u16(ball + 0xE6), 0);
        EXPECT_FLOAT_EQ(get_f(ball, koff::profile_scale), c.scale);
    }
    // Entry 75 holds 4096 - 20 x 75 = 2596, so with a scale of 0.5 the speed is about 0.317.
    put_u16(ball + 0xE4, 75);
    put_f32(ball + koff::profile_scale, 0.5f);
    run(fn::apply_ball_speed_curve, ball);
    EXPECT_FLOAT_EQ(get_f(ball, off::speed), 0.5f * (2596.0f / 4096.0f));
    // One past the last entry, 101, so the routine must stop instead of reading outside the curve.
    put_u16(ball + 0xE4, 102);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::apply_ball_speed_curve, ball), 1, "apply_ball_speed_curve");
}

} // namespace
