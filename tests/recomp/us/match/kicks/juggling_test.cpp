// Juggling touches: the trick choice, the landing spot and fall time of a touch, the stick and
// button touches and the record-driven touch, and twenty touches in a row with the ball's frame
// step live keeping the ball up near the figure.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// Records are 12 bytes and indexed by the trick number itself, so trick 2 is read at +24. The
// choice yields tricks 1 to 8; record 0 only fills the front of the table.
constexpr uint32_t tricks = ::us::match::ram::trick_records;
constexpr uint32_t forward_factors = ::us::match::ram::trick_forward_factors;
constexpr uint32_t frame_random = us::match::ram::step_random.addr;
constexpr uint32_t trick_index = us::match::ram::juggle_trick.addr;
constexpr uint32_t mirror = us::match::ram::juggle_mirror.addr;
constexpr uint32_t touches = us::match::ram::kicker_timer.addr;

class JuggleTest : public KickTest {
protected:
    JuggleTest() {
        match.human(side, slot, 0);
        control().pad() = input_record;
        kicker().body_size() = 17.5f; // touch height = height factor
        for (uint32_t k = 0; k < 9; k++) {
            // Even tricks lean 1.5 to one side and odd ones 1.0 to the other, so the landing spot
            // shows which record was used.
            put_f32(tricks + 12 * k, k % 2 == 0 ? 1.5f : -1.0f);
            put_f32(tricks + 12 * k + 4, 2.0f);
            put_f32(tricks + 12 * k + 8, 1.0f);
            put_f32(forward_factors + 4 * k, 2.0f);
        }
        put_f64(us::match::ram::trick_touch_scale, 0.6);
        // The opponents stand in a row at x 300, z -450 to -350, more than 600 units from the
        // kicker at x 10, z 200.
        for (uint32_t i = 0; i < 11; i++) {
            match.place(1, i, 300.0f, -450.0f + 10.0f * static_cast<float>(i));
        }
    }
    // The index 0 must match the controller number given to match.human in the constructor, so
    // that stick and button values reach the record tied to the kicker.
    us::control_record control() const { return {rdram, MatchState::control(0), "test"}; }
    // Peak height of a launch, v squared over 2g, with gravity read back from the ball. Squaring
    // loses the sign of vy, so this tells nothing about direction.
    float rise() const { return get_f(ball, off::vy) * get_f(ball, off::vy) / (2.0f * get_f(ball, off::gravity)); }
};

TEST_F(JuggleTest, TrickChoice) {
    struct row {
        int32_t kind;
        uint16_t frame;
        uint32_t draw;
        uint16_t trick;
        uint16_t mirrored;
        uint32_t bound;
    };
    // Kind 1 draws below 6 and adds 1, giving tricks 1 to 6; kind 0 draws below 2 and adds 7,
    // giving 7 or 8. Odd frames mirror the trick: frame 3 with draw 1 gives trick 8, mirrored.
    for (const row& c : {row{1, 0, 0, 1, 0, 6}, row{1, 1, 5, 6, 1, 6}, row{0, 2, 0, 7, 0, 2}, row{0, 3, 1, 8, 1, 2}}) {
        put_u16(frame_random, c.frame);
        bounds.clear();
        draws({c.draw});
        run(fn::choose_juggle_trick, c.kind);
        EXPECT_EQ(bounds, (std::vector<uint32_t>{c.bound}));
        EXPECT_EQ(u16(trick_index), c.trick);
        EXPECT_EQ(u16(mirror), c.mirrored);
    }
}

TEST_F(JuggleTest, TargetSpotAndFallTime) {
    kicker().facing() = 0.0f;
    set_f(ball, off::gravity, 0.3f);
    struct row {
        uint16_t trick;
        uint16_t mirrored;
        float ball_y;
        float v;
        float lateral;
    };
    // Trick 2: lateral 1.5, forward 2 + 1 along the facing; the spot is 3 ahead, 1.5 across.
    for (const row& c : {row{2, 0, 2.0f, 0.0f, 1.5f}, row{2, 1, 2.0f, 0.0f, -1.5f}, row{3, 0, 2.0f, 3.0f, -1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.trick << " " << c.mirrored << " " << c.v);
        put_u16(trick_index, c.trick);
        // Mirroring negates the lateral offset only, so the second row lands at -1.5 across while
        // the forward distance stays 3.
        put_u16(mirror, c.mirrored);
        set_f(ball, off::y, c.ball_y);
        set_f(ball, off::x, 10.0f);
        set_f(ball, off::z, 195.0f);
        run(fn::get_juggle_target, kicker_addr(), 0.0f, c.v, kick_scratch);
        // The spot is at z 203, the kicker's 200 plus 3 ahead. With the ball 5 behind him, dz is 8
        // in all rows and only dx changes.
        const float dz = 203.0f - 195.0f, dx = 10.0f + c.lateral - 10.0f;
        const float distance = std::hypot(dz, dx);
        // Falling from the touch height with no lift takes no time: 1 frame is used instead.
        const double t = c.v == 0.0f ? 1.0 : (c.v + std::sqrt(c.v * c.v)) / 0.3;
        EXPECT_NEAR(f32(kick_scratch + 4), distance / t, 0.02);
        EXPECT_NEAR(f32(kick_scratch), atan2_table(dx, dz), 0.01);
    }
    // Trick 9 is the first number past the nine records and has to stop the routine instead of
    // reading beyond the table.
    put_u16(trick_index, 9);
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::get_juggle_target, kicker_addr(), 0.0f, 1.0f, kick_scratch), 1, "get_juggle_target");
}

TEST_F(JuggleTest, StickAndButtonTouches) {
    struct row {
        const char* name;
        uint16_t held;
        int32_t options;
        float aim;
        float ball_y;
        float heading;
        float rise;
        std::vector<uint32_t> draws;
        uint16_t trick;
    };
    // With facing 0, an aim of 2.0 lies beyond a quarter turn and counts as behind. The button
    // then limits the heading to pi/2 unless option 0x8 is set; the stick keeps it unless option
    // 0x4 is set. The limit keeps the side of the aim, so -2.0 becomes -pi/2.
    const row rows[] = {
        {"button: about 6.8 up, along a near aim", 0x4, 0, 1.0f, 1.4f, 1.0f, 6.8f, {0}, 7},
        {"button, aim behind: a quarter turn", 0x4, 0, 2.0f, 1.4f, 1.5707964f, 6.8f, {1}, 8},
        {"button, aim behind, along the aim", 0x4, 0x8, 2.0f, 1.4f, 2.0f, 6.8f, {1}, 8},
        {"stick: up to the touch height + 6", 0, 0, 2.0f, 1.4f, 2.0f, (2.0f + 6.0f - 1.4f), {3}, 4},
        {"stick, aim behind, sideways option", 0, 0x4, -2.0f, 1.4f, -1.5707964f, (2.0f + 6.0f - 1.4f), {5}, 6},
        {"stick, ball already higher: no lift", 0, 0, 0.5f, 9.0f, 0.5f, 0.0f, {0}, 1},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.give_ball(side, slot);
        set_f(ball, off::y, c.ball_y);
        kicker().body_size() = 2.0f;
        kicker().facing() = 0.0f;
        control().held() = c.held;
        control().input_direction() = c.aim;
        // A start value other than 0 shows that the touch adds one to the counter rather than
        // setting it.
        put_u16(touches, 3);
        draws(c.draws);
        run(fn::juggle_ball_touch, kicker_addr(), c.options);
        // An empty script proves that the queued draw was used.
        EXPECT_TRUE(script.empty());
        EXPECT_NEAR(rise(), c.rise, 1e-3f);
        EXPECT_FALSE(std::isnan(get_f(ball, off::speed)));
        EXPECT_FLOAT_EQ(f32(us::match::ram::aerial_heading.addr), c.heading);
        EXPECT_EQ(u16(trick_index), c.trick);
        EXPECT_EQ(u16(ball + off::kick_type), 25);
        EXPECT_FLOAT_EQ(get_f(ball, off::gravity), 0.3f);
        EXPECT_NE(u32(ball + off::flags_a) & 0x800, 0u);
        EXPECT_NE(u32(ball + off::flags_b) & 0x80000, 0u);
        EXPECT_EQ(u16(touches), 4);
        EXPECT_EQ(u32(us::match::ram::recorded_kicker.addr), kicker_addr());
        // The sound recorder is not cleared between rows, so back() picks the call made by the
        // latest touch.
        EXPECT_EQ(plain_sound.calls().back().arg(0), 557u);
    }
}

TEST_F(JuggleTest, RecordTouchRisesAtLeastFive) {
    const uint32_t rec = 0x80703700;
    struct row {
        float angle;
        int16_t distance;
        int16_t height;
        uint16_t mirrored;
        float rise_term;
        float toward;
    };
    // Height 0 is below the ball's 1.4, so the difference counts as 0 and only the fixed 5
    // remains. Height 8 gives 8 - 1.4 + 5 = 11.6. The mirror flag turns the angle 0.5 into -0.5.
    for (const row& c : {row{0.5f, 4, 0, 0, 5.0f, 0.5f}, row{0.5f, 4, 8, 1, 8.0f - 1.4f + 5.0f, -0.5f}}) {
        match.give_ball(side, slot);
        kicker().facing() = 0.0f;
        put_f32(rec, c.angle);
        put_u16(rec + 4, static_cast<uint16_t>(c.distance));
        put_u16(rec + 8, static_cast<uint16_t>(c.height));
        put_u16(mirror, c.mirrored);
        put_u16(touches, 0);
        run(fn::juggle_ball_by_record, kicker_addr(), rec);
        // For a term of 5, vy is the root of 3, about 1.73. Under the gravity of 0.24 checked
        // below, that lifts the ball 3 / 0.48 = 6.25.
        EXPECT_FLOAT_EQ(get_f(ball, off::vy), std::sqrt(static_cast<float>(0.6 * c.rise_term)));
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_FLOAT_EQ(get_f(ball, off::gravity), 0.24f);
        EXPECT_NEAR(get_f(ball, off::dir), atan2_table(4.0f * console_sin(c.toward), 4.0f * console_cos(c.toward)), 0.01f);
        EXPECT_EQ(u16(touches), 1);
    }
}

TEST_F(JuggleTest, TwentyTouchesKeepTheBallUpNearTheFigure) {
    // This test queues no draws, so the strict setting is turned off before the touches ask for
    // random numbers.
    strict = false;
    kicker().body_size() = 17.5f; // touch height 2
    kicker().facing() = 0.0f;
    control().input_direction() = 0.0f;
    control().held() = 0;
    match.give_ball(side, slot);
    put_u16(ball + off::state, 2);
    set_f(ball, off::y, 3.0f);
    int touched = 0;
    // The frame limit ends the loop if touches stop coming; the count after the loop then fails.
    for (int frame = 0; frame < 2000 && touched < 20; frame++) {
        // The figure plays the ball on the frame before it would drop past its touch height.
        const float vy = get_f(ball, off::vy);
        // Looks one frame ahead: at y 3.0 and vy -0.6 the next height is 2.4, so the touch comes
        // now. It must run before the ball's step, or the ball would already have fallen past that
        // height.
        if (vy <= 0.0f && get_f(ball, off::y) + vy <= 2.5f) {
            run(fn::juggle_ball_touch, kicker_addr(), 0);
            touched++;
        }
        run(fn::step_match_ball_frame);
        match.next_frame();
        ASSERT_GT(get_f(ball, off::y), 1.4f) << "the ball never drops to the ground, frame " << frame;
        const float dz = get_f(ball, off::z) - 200.0f, dx = get_f(ball, off::x) - 10.0f;
        ASSERT_LT(std::hypot(dz, dx), 8.0f) << "the ball stays near the figure, frame " << frame;
    }
    EXPECT_EQ(touched, 20);
    // The counter is not set in this test, so 20 also shows that it started at 0 and that each
    // touch counted once.
    EXPECT_EQ(u16(touches), 20);
}

} // namespace
