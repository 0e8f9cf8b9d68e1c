// Landing and flight-time predictions against the closed forms in double, the launch set-up,
// and where figures meet the ball and how a dribbler's touches place it.
#include <gtest/gtest.h>

#include <cmath>

#include "ball_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace ball_test;

// Fixture for calling one routine at a time on the ball and figures that BallTest sets up. Many
// tests point a routine's output at the scratch pair and read it back through out(), while raw
// offsets of the figure are written first so that its speed, heading and animation are known.
class BallPrediction : public BallTest {
protected:
    // The same scratch bytes take a routine's two-float output and, in the kick tests, hold the
    // packed {elevation, speed} halfwords as input, so a test has to rewrite them when it changes
    // from one use to the other.
    static constexpr uint32_t pair = scratch;
    uint32_t figure = MatchState::figure(0, 7);

    float out(uint32_t i) const { return f32(pair + 4 * i); }
    // An entry is three floats, 12 bytes, in the order x, height, z, so step 7 starts 84 bytes
    // into the table.
    void path_entry(uint32_t i, float x, float y, float z) {
        put_f32(path + 12 * i, x);
        put_f32(path + 12 * i + 4, y);
        put_f32(path + 12 * i + 8, z);
    }
    // The profile is fixed point with 12 fraction bits: an entry of 8192 reads as 2.0.
    float profile_at(uint32_t n) const { return static_cast<float>(profile_entry(n)) / 4096.0f; }
};

TEST_F(BallPrediction, QuadraticRoots) {
    struct Case {
        float a, b, c, first, second;
    };
    // Roots come back in ascending order whatever the sign of a. In the second row (-b - 2) / 2a
    // is 3 and (-b + 2) / 2a is -1, yet -1 is expected first. A negative discriminant (0 - 4 in
    // the third row) puts 33333 in both outputs, and a double root is written twice.
    const Case cases[] = {
        {1.0f, -3.0f, 2.0f, 1.0f, 2.0f},
        {-0.5f, 1.0f, 1.5f, -1.0f, 3.0f}, // a < 0: the larger is the later time
        {1.0f, 0.0f, 1.0f, 33333.0f, 33333.0f},
        {1.0f, 2.0f, 1.0f, -1.0f, -1.0f},
    };
    for (const Case& c : cases) {
        // No row expects -7, so an output the routine failed to write cannot pass on a value left
        // over from the row before.
        put_f32(pair, -7.0f);
        put_f32(pair + 4, -7.0f);
        run(fn::solve_quadratic, c.a, c.b, c.c, pair);
        EXPECT_EQ(out(0), c.first) << c.a << " " << c.b << " " << c.c;
        EXPECT_EQ(out(1), c.second);
    }
    // a = 0 divides as floating point: no trap; 0/0 and 4/0 stay in their order.
    run(fn::solve_quadratic, 0.0f, -2.0f, 4.0f, pair);
    // With b = -2 and c = 4 the square root is 2: the minus root is (2 - 2) / 0, a NaN, and the
    // plus root is 4 / 0, infinity. A comparison with a NaN is false, so no exchange of the two
    // takes place.
    EXPECT_TRUE(std::isnan(out(0)));
    EXPECT_EQ(out(1), INFINITY);
}

TEST_F(BallPrediction, DistancesUnderAcceleration) {
    const float s0 = 1.0f, v = 2.0f, a = -0.3f, t = 7.0f;
    // The comparison is exact, so the mix of precisions matters: both products are formed in
    // float, only the halving and the sum are in double, and the result is rounded once. Here that
    // is 15 - 14.7 / 2, about 7.65.
    const float uniform = static_cast<float>(static_cast<double>(s0 + v * t) + static_cast<double>(a * t * t) * 0.5);
    EXPECT_EQ(run<float>(fn::get_uniform_accel_distance, s0, v, a, t), uniform);
    // Before the stop time the same; after it the stopped distance plus a linear term in v.
    EXPECT_EQ(run<float>(fn::get_decelerated_distance, 0.0f, 2.0f, -0.5f, 3.0f),
              run<float>(fn::get_uniform_accel_distance, 0.0f, 2.0f, -0.5f, 3.0f));
    // Speed 2 falling by 0.5 a frame is used up after 4 frames, having covered 8 - 4 = 4. The
    // remaining 6 frames add 6 x 2 = 12, so the expected distance at frame 10 is 16.
    const float stop = 2.0f / 0.5f;
    EXPECT_EQ(run<float>(fn::get_decelerated_distance, 0.0f, 2.0f, -0.5f, 10.0f),
              run<float>(fn::get_uniform_accel_distance, 0.0f, 2.0f, -0.5f, stop) + (10.0f - stop) * 2.0f);
    // Packed kicks {elevation x 256 in degrees here, speed x 256}.
    put_u16(pair, static_cast<uint16_t>(30 * 256));
    put_u16(pair + 2, static_cast<uint16_t>(3 * 256));
    const double e = 30.0 * pi / 180.0;
    // Only the horizontal part of the speed counts: 3 cos 30 degrees over 20 frames is about
    // 51.96, less half of 0.01 x 400, which is 2.
    EXPECT_NEAR(run<float>(fn::get_kick_ground_distance, pair, -0.01f, 20.0f), 3.0 * std::cos(e) * 20.0 - 0.005 * 400.0,
                1e-4);
    // The height of 3.4 is 2.0 above the resting height of 1.4, and that drop is the 2.0 inside
    // the square root below. The positive root is taken because the other one lies before the
    // kick.
    free_ball_at(0.0f, 0.0f, 3.4f);
    const double vy = 3.0 * std::sin(e);
    const double g = rest_gravity;
    const double later = (vy + std::sqrt(vy * vy + 2.0 * g * 2.0)) / g;
    EXPECT_NEAR(run<float>(fn::get_kick_flight_time, pair, rest_gravity), later, 1e-3);
}

TEST_F(BallPrediction, LandingIsPredictedForHighBallsWithinLimits) {
    struct Case {
        float vy;
        uint32_t keep;
        bool tracked;
    };
    // Two limits are bracketed from both sides. The apex is 1.4 + vy² / 2g and must lie above a
    // bound between 20.87 and 21.6 unless the flag is set; the time down is 2 vy / g and must stay
    // under a bound between 117 and 120.6 frames, which the flag does not lift.
    const Case cases[] = {
        {2.08f, 0, false}, // apex 20.87: a low ball
        {2.08f, 1, true},  // kept by the flag
        {2.12f, 0, true},  // apex 21.6
        {6.7f, 1, false},  // 120.6 frames to come down
        {6.5f, 1, true},   // 117
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.vy << " keep " << c.keep);
        free_ball_at(20.0f, -40.0f, 1.4f);
        run(fn::launch_ball_horizontal_vertical, 2.0f, c.vy, 0.4f);
        // Bit 0 is cleared after the launch so that finding it set can only be the work of the
        // prediction.
        put_u32(ball + off::flags_a, 0);
        // A non-zero start shows that both teams' words are zeroed even when the prediction is
        // refused, whereas the marker must then keep its -1.
        put_u32(MatchState::team(0) + 0xEC4, 5);
        put_u32(MatchState::team(1) + 0xEC4, 5);
        put_f32(marker, -1.0f);
        run(fn::predict_ball_landing_with_flag, c.keep);
        EXPECT_EQ(u32(ball + off::flags_a) & 1, c.tracked ? 1u : 0u);
        EXPECT_EQ(u32(MatchState::team(0) + 0xEC4), 0u);
        EXPECT_EQ(u32(MatchState::team(1) + 0xEC4), 0u);
        if (!c.tracked) {
            EXPECT_EQ(f32(marker), -1.0f);
            continue;
        }
        // The closed form in double: time to come down, distance under drag, the point.
        const double g = rest_gravity, vy = c.vy, v = 2.0, drag = rest_drag;
        // The ball starts at the height it lands at, so there is no drop to add under the root and
        // the time is simply 2 vy / g.
        const double t = (vy + std::sqrt(vy * vy)) / g;
        const double stop = v / drag;
        // When drag would stop the ball before it lands, the expected distance follows the same
        // rule as get_decelerated_distance: the stopped distance plus v for each frame left over.
        const double d = stop > t ? v * t - drag * t * t / 2.0 : v * stop - drag * stop * stop / 2.0 + (t - stop) * v;
        EXPECT_NEAR(f32(0x802DBD54), t, 1e-3);
        // Headings are measured from the z axis towards x, so the cosine goes with z at marker + 8
        // and the sine with x at marker + 0.
        EXPECT_NEAR(f32(marker + 8), -40.0 + d * std::cos(0.4), 2e-3);
        EXPECT_NEAR(f32(marker), 20.0 + d * std::sin(0.4), 2e-3);
    }
    // The plain and high entries pass 0 and 1.
    support::RoutineStub with_flag{fn::predict_ball_landing_with_flag};
    run(fn::predict_ball_landing);
    run(fn::predict_ball_landing_high);
    ASSERT_EQ(with_flag.call_count(), 2u);
    EXPECT_EQ(with_flag.calls()[0].arg(0), 0u);
    EXPECT_EQ(with_flag.calls()[1].arg(0), 1u);
}

TEST_F(BallPrediction, LaunchSetUp) {
    // A start below the resting height shows that the launch lifts the ball to 1.4; the packed
    // launch is given 0.5 further down for the same reason.
    free_ball_at(0.0f, 0.0f, 1.2f);
    run(fn::launch_ball_horizontal_vertical, 3.0f, 0.0f, 0.0f);
    EXPECT_EQ(get_f(ball, off::y), 1.4f);
    EXPECT_EQ(get_f(ball, off::total), 3.0f);
    EXPECT_EQ(get_f(ball, off::elevation), 0.0f);
    EXPECT_EQ(get_f(ball, off::vz), 3.0f);
    EXPECT_EQ(get_f(ball, off::vx), 0.0f);
    run(fn::launch_ball_horizontal_vertical, 3.0f, 4.0f, 1.0f);
    EXPECT_EQ(get_f(ball, off::total), 5.0f);
    EXPECT_EQ(get_f(ball, off::elevation), atan2_table(4.0f, 3.0f));
    EXPECT_EQ(get_f(ball, off::vx), 3.0f * console_sin(1.0f));
    EXPECT_EQ(get_f(ball, off::vy), 4.0f);
    // Packed: speed / 256 and elevation / 256 x the overlay's double.
    set_f(ball, off::y, 0.5f);
    // The halfword 896 is a speed of 3.5, and -2560 is an elevation of -10 before scaling. The
    // elevation is signed, so this kick starts downwards with a negative vy.
    run(fn::launch_ball_packed, int16_t{3 * 256 + 128}, 0.7f, int16_t{-10 * 256});
    const float e = static_cast<float>(-10.0 * elevation_scale);
    EXPECT_EQ(get_f(ball, off::y), 1.4f);
    EXPECT_EQ(get_f(ball, off::total), 3.5f);
    EXPECT_EQ(get_f(ball, off::elevation), e);
    EXPECT_EQ(get_f(ball, off::vy), 3.5f * console_sin(e));
    EXPECT_EQ(get_f(ball, off::speed), 3.5f * console_cos(e));
    // vz is built from the horizontal speed already stored, not from the total, and the rounding
    // of that intermediate float is part of the exact comparison.
    EXPECT_EQ(get_f(ball, off::vz), get_f(ball, off::speed) * console_cos(0.7f));
    // A figure predicted beyond x = 341 is aimed at 341.
    const uint32_t b = MatchState::figure(1, 4);
    match.place(0, 7, 0.0f, 0.0f).place(1, 4, 300.0f, 100.0f);
    put_f32(b + 0x38, pi_f / 2);
    // Thirty frames at speed 2 along +x would take the figure from 300 to 360, which is past the
    // limit, so x becomes 341 while z stays near 100. The distance is then about 355.4.
    put_f32(b + 0x0C, 2.0f);
    const float d = run<float>(fn::get_bearing_to_moved_figure, figure, b, uint16_t{30}, pair);
    // The cosine term is kept because the console's table need not give exactly zero for pi/2, and
    // the distance is compared exactly.
    const float z = 100.0f + console_cos(pi_f / 2) * 2.0f * 30.0f;
    EXPECT_EQ(d, std::sqrt(341.0f * 341.0f + z * z));
    EXPECT_EQ(out(0), atan2_table(341.0f, z));
}

TEST_F(BallPrediction, MeetingSearchComparesTheFigureOneFrameAhead) {
    // The ball still at z = 10; the figure runs up from z = 0 at 1 a frame.
    for (uint32_t i = 0; i < 60; i++) {
        // The height rises by 0.1 an entry, so the height returned tells which entry the search
        // stopped at.
        path_entry(i, 0.0f, 1.4f + 0.1f * static_cast<float>(i), 10.0f);
    }
    match.place(0, 7, 0.0f, 0.0f);
    put_f32(figure + 0x2C, 0.0f);
    put_f32(figure + 0x34, 1.0f);
    struct Case {
        float reach;
        uint16_t last;
        int32_t step;
        float distance;
        uint32_t height_entry;
    };
    // At entry i the figure counts as being at z = i + 1. With reach 3 the distance at entry 6 is
    // exactly 3 and is not accepted, so the meeting must be inside the reach; entry 7 gives 2.
    const Case cases[] = {
        {3.0f, 59, 7, 2.0f, 7},   // one frame ahead: 10 - 8 at entry 7 (8 with the figure a frame behind)
        {9.5f, 59, 0, 9.0f, 0},   // already within next frame
        {3.0f, 0, -1, 9.0f, 0},   // N = 0: only entry 0
        {3.0f, 5, -1, 4.0f, 5},   // not yet: the distance and height at step N
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.reach << " " << c.last);
        // No meeting is returned as -1, hence the signed reading. The outputs are filled in that
        // case too, with the last step examined.
        EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_meeting_step, figure, c.reach, c.last, pair)), c.step);
        EXPECT_EQ(out(0), c.distance);
        EXPECT_EQ(out(1), 1.4f + 0.1f * static_cast<float>(c.height_entry));
        EXPECT_EQ(f32(figure + 0x08), 0.0f) << "the figure itself does not move";
    }
    // Standing: velocities zeroed for the search and restored.
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_meeting_step_standing, figure, 3.0f, uint16_t{59}, pair)), -1);
    // With its velocity set to zero the figure stays at z = 0, so the distance is 10 at each entry
    // and reach 3 is not met, while 10.5 is met at entry 0.
    EXPECT_EQ(out(0), 10.0f);
    EXPECT_EQ(f32(figure + 0x34), 1.0f);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_meeting_step_standing, figure, 10.5f, uint16_t{59}, pair)), 0);
    // A last step past the table is bad data.
    EXPECT_FATAL(run(fn::find_ball_meeting_step, figure, 3.0f, uint16_t{60}, pair), 1,
                 "find_ball_meeting_step (0x802BBFA0): last step 60");
}

TEST_F(BallPrediction, DribblePushRestartsAsItDecays) {
    match.place(0, 7, 10.0f, 20.0f);
    put_f32(figure + 0x48, 0.5f);
    put_u16(figure + 0x118, 3);
    // Zero here selects the push ahead of the figure; the 2.0 written near the end selects the
    // carried ball. Animation 3 keeps the scripted touches out of this test.
    put_f32(ball + 0x3C, 0.0f);
    struct Step {
        uint16_t n_before;
        float turn;
        float distance;
        uint16_t n_after;
    };
    // The distance is 5 + n - n² / 20 for the count n before the call: 10 gives 5 + 10 - 5 = 10,
    // and 21 gives 3.95. A distance under 5 or a turn above pi/16 yields 5 and leaves the count at
    // 0; otherwise the count goes up by one. A turn of exactly pi/16 does not restart the push.
    const Step steps[] = {
        {0, 0.0f, 5.0f, 1},       {10, 0.1f, 10.0f, 11},    {20, 0.0f, 5.0f, 21}, // 5 + 20 - 20
        {21, 0.0f, 5.0f, 0},      // 3.95 becomes 5 and the push restarts
        {10, 0.19634955f, 10.0f, 11}, {10, 0.2f, 5.0f, 0}, // more than pi/16 in a frame
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << s.n_before << " turn " << s.turn);
        put_u16(us::match::ram::action_6_halfword.addr, s.n_before);
        put_u16(ball + off::curve, 9);
        run(us::match::fn::place_ball_in_dribble_stride, figure, s.turn);
        EXPECT_EQ(u16(us::match::ram::action_6_halfword.addr), s.n_after);
        EXPECT_EQ(get_f(ball, off::z), 20.0f + s.distance * console_cos(0.5f));
        EXPECT_EQ(get_f(ball, off::x), 10.0f + s.distance * console_sin(0.5f));
        EXPECT_EQ(get_f(ball, off::dir), 0.5f);
        EXPECT_EQ(u16(ball + off::curve), 0);
        // The dip uses the count after the call, so a restarted push gives 3200 and a count of 11
        // gives 2650.
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), 3200 - 50 * s.n_after);
    }
    // A carried ball goes ahead of the holder instead.
    support::RoutineStub ahead{fn::place_ball_ahead_of_holder};
    put_f32(ball + 0x3C, 2.0f);
    run(us::match::fn::place_ball_in_dribble_stride, figure, 0.0f);
    ASSERT_EQ(ahead.call_count(), 1u);
    EXPECT_EQ(ahead.calls()[0].arg(0), figure);
    // The angle passed on is the figure's own heading at +0x48, not the turn of 0 given to the
    // call.
    EXPECT_EQ(std::get<1>(ahead.calls()[0].args<uint32_t, float>()), 0.5f);
}

TEST_F(BallPrediction, ScriptedTouchArcsWithMirroring) {
    struct Touch {
        uint16_t animation;
        uint32_t motion;
        uint32_t record;
    };
    // The records lie 24 bytes apart, the size of six floats, so writing one does not touch the
    // next.
    const Touch touches[] = {
        {44, 335, 0x802D179C}, {636, 441, 0x802D17B4}, {635, 442, 0x802D17CC}, {637, 443, 0x802D17E4}};
    const uint32_t model = MatchState::model(0, 7);
    match.place(0, 7, 10.0f, 20.0f);
    put_f32(figure + 0x48, 1.0f);
    uint32_t k = 0;
    for (const Touch& t : touches) {
        // T0, offset, speed, acceleration, lateral, period: each record its own.
        const float rec[6] = {2.0f, 3.0f + k, 0.5f, 0.1f, 1.5f, 20.0f};
        for (uint32_t i = 0; i < 6; i++) {
            put_f32(t.record + 4 * i, rec[i]);
        }
        for (bool mirrored : {false, true}) {
            // The three frames cover a time past T0, a time before it, and a negative one that is
            // first raised to zero.
            for (float frame : {5.0f, 1.0f, -3.0f}) {
                SCOPED_TRACE(testing::Message() << t.animation << " mirrored " << mirrored << " frame " << frame);
                put_u16(figure + 0x118, t.animation);
                put_u32(model + 0x80, t.motion);
                put_u32(model + 0x74, mirrored ? 0x10u : 0u);
                put_f32(model + 0x84, frame);
                run(us::match::fn::place_ball_in_dribble_stride, figure, 0.0f);
                const float time = std::max(frame, 0.0f);
                // A time before T0 has the whole period added and T0 is not subtracted: frame 5
                // gives 3, frame 1 gives 21 and frame -3 gives 20.
                const float e = time - 2.0f < 0.0f ? time + 20.0f : time - 2.0f;
                const float f = rec[1] + 0.5f * e + 0.1f * e * e * 0.5f;
                // The lateral offset lies a quarter turn to one side of the heading, and mirroring
                // moves it to the other side.
                const float turned = mirrored ? 1.0f + 1.5707964f : 1.0f - 1.5707964f;
                EXPECT_EQ(get_f(ball, off::z), 20.0f + f * console_cos(1.0f) + 1.5f * console_cos(turned));
                EXPECT_EQ(get_f(ball, off::x), 10.0f + f * console_sin(1.0f) + 1.5f * console_sin(turned));
                EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), static_cast<int16_t>(std::trunc(3200.0f - 50.0f * e)));
            }
        }
        k++;
    }
}

TEST_F(BallPrediction, PushProfileReadings) {
    struct Factors {
        float f, g;
    };
    Factors factors{1.0f, 1.0f};
    // The second argument is the address of two output floats. The factors are captured by
    // reference, so assigning them later changes what the stub answers.
    support::RoutineStub touch{fn::get_kick_strength_factors, [&factors](uint8_t* rdram, recomp_context* ctx) {
                                   const uint32_t out = static_cast<uint32_t>(ctx->r5);
                                   recomp::store_f32(rdram, out, factors.f);
                                   recomp::store_f32(rdram, out + 4, factors.g);
                               }};
    put_f32(figure + 0x0C, 0.75f);
    put_f32(figure + 0x38, 0.3f);
    struct Case {
        Factors k;
        int32_t n;
        uint32_t m;
    };
    const float touched = 0.8f - 0.06f * 2.0f;
    // The profile index is n x g cut to a whole number and held at 36: 10 x 1.25 = 12.5 reads
    // entry 12, and 29 x 1.25 = 36.25 reads entry 36.
    const Case cases[] = {{{1.0f, 1.0f}, 10, 10}, {{touched, 1.25f}, 10, 12}, {{1.0f, 1.0f}, 40, 36}, {{touched, 1.25f}, 29, 36}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        factors = c.k;
        run(fn::get_profile_point_ahead, figure, c.n, 5.0f, -3.0f, pair);
        const float steps = c.k.g * static_cast<float>(c.n);
        // Only the profile index is held at 36; the figure's own run uses the unlimited step
        // count, so n = 40 adds 40 x 0.75 = 30.
        const float d = profile_at(c.m) * c.k.f + steps * 0.75f;
        EXPECT_EQ(out(0), 5.0f + d * console_cos(0.3f));
        EXPECT_EQ(out(1), -3.0f + d * console_sin(0.3f));
    }
    for (const Factors& k : {Factors{1.0f, 1.0f}, Factors{touched, 1.25f}}) {
        factors = k;
        run(fn::estimate_profile_steps, figure, pair, pair + 4);
        const float steps = 18.0f / k.g;
        // The distance uses the fractional step count and only the integer output is cut: with g =
        // 1.25, 18 / g is 14.4, the run adds 10.8 and 14 is returned.
        EXPECT_EQ(out(0), profile_at(18) * k.f + 0.75f * steps);
        EXPECT_EQ(static_cast<int32_t>(u32(pair + 4)), static_cast<int32_t>(steps));
    }
}

TEST_F(BallPrediction, ProfileMotionPlacesThePushedBall) {
    free_ball_at(0.0f, 0.0f);
    const uint32_t pusher = MatchState::figure(0, 7);
    put_f32(pusher + 0x0C, 1.0f);
    put_u32(ball + off::last_toucher, pusher);
    put_u32(ball + off::flags_a, 0x10000);
    put_u16(ball + off::state, 3);
    set_f(ball, off::dir, 0.0f);
    put_f32(ball + 0xEC, 2.0f);      // scale
    put_u32(ball + 0xE8, 0x8000);    // half a step a frame
    put_u32(ball + 0xE4, 0x00030000); // step 3
    put_f32(ball + 0xF0, 0.0f);
    put_f32(ball + 0xF4, 0.0f);
    // Starting the ball at z = 2, off the base at 0, lets the speed check see that it is measured
    // as the distance from the old position to the new one.
    set_f(ball, off::z, 2.0f);
    run(fn::step_ball_rolling, ball);
    // Step 3.5: halfway between entries 3 and 4, scaled by 2, from the base.
    const float v = profile_at(3) + (profile_at(4) - profile_at(3)) * 32768.0f / 65536.0f;
    const float l = v * 2.0f * 1.0f;
    EXPECT_EQ(get_f(ball, off::z), l * console_cos(0.0f));
    EXPECT_EQ(get_f(ball, off::speed), std::fabs(l * console_cos(0.0f) - 2.0f));
    // The ball is placed from the base as it was before the frame, and the base then moves on by
    // the pusher's speed of 1; the other order would put the ball 1 further along z.
    EXPECT_EQ(f32(ball + 0xF0), console_cos(0.0f) * 1.0f) << "the base follows the pusher";
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), static_cast<int16_t>(std::trunc(get_f(ball, off::speed) * 500.0f)));
    // Past step 36 the ball runs on plainly and leaves profile motion.
    put_u32(ball + 0xE4, 0x00250000);
    run(fn::step_ball_rolling, ball);
    EXPECT_EQ(u32(ball + off::flags_a) & 0x10000, 0u);
}

} // namespace
