// The tactics module's kick geometry: the positive wrap, the orientation of an integer, the
// fractional turn, the packed points, the flight steps a distance needs against a closed-form
// flight in the test, the kick's extra turn and the shot decision of a free kick.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace tactics_test {
namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Base for the ball fields that are written by raw offset below.
constexpr uint32_t ball = us::ram::ball_addr;
constexpr double degree = 3.14159265358979 / 180.0;

// Calls the geometry routines one at a time, with their constants written into memory first and
// the random and rating sources stubbed where a routine needs them, so that each expected number
// can be worked out by hand.
class KickGeometry : public us_test::MatchTest {
protected:
    KickGeometry() {
        // Both scales hold radians per degree, which makes the routines convert table elevations
        // the same way as reach() does.
        put_f64(us::match::ram::ground_elevation_scale.addr, degree);
        put_f64(us::match::ram::flight_elevation_scale.addr, degree);
    }
    support::FatalThrowScope fatal_throws;
};

TEST_F(KickGeometry, WrapsOrientsAndTurns) {
    // The result lies above 0 and up to a full turn inclusive: 0 becomes 6.2831855, a full turn
    // stays as it is, and -12.4 needs two turns added to reach 0.166.
    for (const auto& [a, wrapped] : {std::pair{0.0f, 6.2831855f}, {1.0f, 1.0f}, {-1.0f, 5.2831855f}, {12.566371f, 6.2831855f},
                                    {-12.4f, 0.16637135f}, {6.2831855f, 6.2831855f}}) {
        EXPECT_NEAR(run<float>(fn::wrap_angle_positive, a), wrapped, 2e-6) << a;
    }
    const uint32_t f = MatchState::figure(0, 4);
    EXPECT_FLOAT_EQ(run<float>(fn::orient_int_for_team, f, -37), -37.0f) << "side 0 attacks +z";
    // Clearing bit 0 of the match word swaps the ends, so the same figure's value changes sign.
    match.side(0).match_word() &= ~1u;
    EXPECT_FLOAT_EQ(run<float>(fn::orient_int_for_team, f, -37), 37.0f);
    // Turn from a towards b by one n-th of the way. From 0.2 to 6.0 the direct difference of 5.8
    // exceeds half a turn, so the path runs down through 0: 0.483 / 2 = 0.242 gives -0.042, which
    // is left unwrapped. From 7.0 with n = 1 the result is the target 1.0 itself, not 7.283.
    struct turn_case {
        float a, b;
        uint16_t n;
        float result;
    };
    // The short way round, one n-th of the difference; n = 0 gives the target.
    for (const turn_case c : {turn_case{0.5f, 1.5f, 4, 0.75f}, {1.5f, 0.5f, 4, 1.25f}, {0.2f, 6.0f, 2, 0.2f - (6.2831855f - 5.8f) / 2},
                              {6.0f, 0.2f, 2, 6.0f + (6.2831855f - 5.8f) / 2}, {7.0f, 1.0f, 1, 1.0f}, {0.5f, 2.0f, 0, 2.0f}}) {
        EXPECT_NEAR(run<float>(fn::turn_angle_by_fraction, c.a, c.b, c.n), c.result, 2e-6) << c.a << " " << c.b;
    }
}

TEST_F(KickGeometry, PackedPointsByTheSpotsEndAndSide) {
    // The first byte is the depth from the goal line at 509, so 100 gives 409, and the end picks
    // the sign of z. The second byte is the size of x. Its sign depends on bit 0x80 together with
    // the spot's x: with the bit set, a spot at 0 gives -20 and a spot at 5 gives +35; with it
    // clear, a spot at 5 gives -35.
    struct point_case {
        uint8_t bytes[3];
        uint16_t end;
        int16_t spot_x;
        float z, x;
    };
    const point_case cases[] = {
        {{0, 20, 0x80}, 0, 0, -509.0f, -20.0f}, {{0, 20, 0x80}, 1, 0, 509.0f, -20.0f},
        {{100, 35, 0x00}, 1, 5, 409.0f, -35.0f}, {{100, 35, 0x80}, 0, 5, -409.0f, 35.0f},
    };
    constexpr uint32_t record = 0x80708000;
    constexpr uint32_t out = 0x80708010;
    for (const point_case& c : cases) {
        put_u8(record, c.bytes[0]);
        put_u8(record + 1, c.bytes[1]);
        put_u8(record + 2, c.bytes[2]);
        put_u16(ball + 0xC4, c.end);
        put_u16(ball + 0xCC, static_cast<uint16_t>(c.spot_x));
        run(fn::decode_packed_point, record, out);
        // The routine stores z first and x four bytes later.
        EXPECT_FLOAT_EQ(f32(out), c.z);
        EXPECT_FLOAT_EQ(f32(out + 4), c.x);
    }
}

// The polar steps of the test: elevation 10 + 1.5 i degrees, speed 3.0 + 0.25 i (per 256).
class StepCount : public KickGeometry {
protected:
    static constexpr uint32_t table = 0x80708000;
    StepCount() {
        for (uint32_t i = 0; i < 20; i++) {
            // Entries are four bytes, elevation then speed, both signed with eight fraction bits:
            // 10 degrees is stored as 2560.
            put_u16(table + 4 * i, static_cast<uint16_t>(int16_t((10.0 + 1.5 * i) * 256)));
            put_u16(table + 4 * i + 2, static_cast<uint16_t>(int16_t((3.0 + 0.25 * i) * 256)));
        }
        // The start height must match the closed form in reach(), which assumes that the ball
        // lands at the height it left.
        match.the_ball().pos_y() = 1.4f;
    }
    // Flight from 1.4 back to 1.4 under gravity 1/9, ground distance h t - t^2 / 120.
    static double reach(uint32_t i) {
        const double e = (10.0 + 1.5 * i) * degree;
        const double speed = 3.0 + 0.25 * i;
        // Time until the ball is back at its start height, 2 v sin(e) / g. Entry 0 flies about 9.4
        // steps and reaches about 27; entry 19, at 38.5 degrees and speed 7.75, reaches about 464.
        const double t = 2.0 * speed * std::sin(e) / (1.0 / 9.0);
        return speed * std::cos(e) * t - t * t / 120.0;
    }
    static uint32_t expected(double d, uint32_t max) {
        const double d1 = reach(0);
        const double d2 = reach(19);
        // A distance short of the weakest kick gives 0, which also keeps a negative quotient away
        // from the unsigned conversion.
        if (d < d1) {
            return 0;
        }
        // Linear between the two end reaches, with 1 added so that the first reach itself counts
        // as step 1. For d = 200 and max 19: 19 * 173 / 437 + 1 = 8.5, cut to 8. The minimum holds
        // distances at or past the last reach to max.
        return std::min<uint32_t>(max, static_cast<uint32_t>(max * (d - d1) / (d2 - d1) + 1.0));
    }
};

TEST_F(StepCount, StepsByDistanceAgainstTheClosedFormFlight) {
    for (const float d : {50.0f, 100.0f, 150.0f, 200.0f, 260.0f, 400.0f}) {
        for (const uint32_t max : {19u, 12u}) {
            // The last argument points at the final entry, not past it: 0x4C is 4 * 19.
            const uint32_t steps = run(fn::compute_kick_step_count, d, max, table, table + 0x4C);
            const uint32_t ref = expected(d, max);
            // Keeps the comparison meaningful, since 0 is also the routine's answer for a distance
            // it refuses.
            ASSERT_GT(ref, 0u);
            EXPECT_EQ(steps, ref) << d << " " << max << " (reach " << reach(0) << ".." << reach(19) << ")";
        }
    }
    EXPECT_EQ(run(fn::compute_kick_step_count, 10.0f, 19u, table, table + 0x4C), 0u) << "short of the first";
    EXPECT_EQ(run(fn::compute_kick_step_count, float(reach(0)) - 0.5f, 19u, table, table + 0x4C), 0u);
    // A table whose first and last entries reach as far gives 0.
    EXPECT_EQ(run(fn::compute_kick_step_count, 300.0f, 19u, table, table), 0u);
}

TEST_F(KickGeometry, TheExtraTurnGrowsWithSkillAndPower) {
    // Stands in for the constants of the formula: 0.1 is the flat factor, 0.02 the factor per
    // skill step and 0.5 the fixed amount added at the end.
    put_f64(0x801F3338, 0.1);
    put_f64(0x801F3330, 0.02);
    put_f64(0x801F3340, 0.5);
    RoutineStub rating{fn::compute_player_rating};
    RoutineStub random{fn::get_random_float, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.01f; }};
    struct power_case {
        uint32_t rating;
        int16_t power;
        double result;
    };
    // v = (rating - 50) / 5, w = (power - 5) / 5, both truncated; f = 0.1 below v 1, else 0.02 (v + 3).
    for (const power_case c : {power_case{54, 3, 0.1 + 0.01 + 0.5}, {55, 9, 0.02 * 4 + 0.01 + 0.5}, {80, 15, 0.02 * 9 * 2 + 0.01 + 0.5},
                               {45, 20, 0.1 * 3 + 0.01 + 0.5}}) {
        rating.returns(c.rating);
        const us::match_figure f = match.fig(0, 4);
        // The power is read from the plan's turn count.
        match.side(0).plan().turn_count() = static_cast<uint16_t>(c.power);
        EXPECT_NEAR(run<float>(fn::compute_kick_power, f.addr()), c.result, 1e-6) << c.rating << " " << c.power;
        EXPECT_EQ(rating.calls().back().arg(2), 4u);
        // The random part is asked for with a range of 3 degrees in radians.
        EXPECT_FLOAT_EQ(random.calls().back().arg_f12(), 0.05235988f);
    }
}

TEST_F(KickGeometry, AFreeKickIsShotBySectorDistanceAndFoot) {
    RoutineStub side{fn::get_preferred_side};
    RoutineStub sector{fn::get_spot_sector};
    RoutineStub mask{fn::test_player_data_mask};
    constexpr uint32_t out = 0x80708000;
    const uint32_t f = MatchState::figure(0, 4);
    // One situation and its two results. out reports whether the foot suits the side of the spot
    // and is independent of the decision: the eighth row stores 1 and still does not shoot. In
    // sector 3 at 299 a draw of 0 shoots without the mask, while a draw of 2 needs it.
    struct shot_case {
        uint32_t foot;
        int16_t z, x;
        uint32_t sector;
        float distance;
        uint32_t draw; // 99: none drawn
        uint32_t mask;
        uint32_t shoot, out;
    };
    const shot_case cases[] = {
        {0, -300, 40, 0, 500.0f, 99, 0, 1, 1},  {1, -300, 40, 1, 250.0f, 99, 0, 0, 0},
        {0, -300, 40, 1, 250.0f, 99, 0, 1, 1},  {0, -300, -40, 1, 199.0f, 99, 0, 1, 0},
        {0, -300, -40, 3, 100.0f, 99, 1, 0, 0}, {0, -300, 40, 3, 299.0f, 0, 0, 1, 1},
        {0, -300, 40, 3, 299.0f, 2, 1, 1, 1},   {0, -300, 40, 3, 299.0f, 2, 0, 0, 1},
        {1, 300, 40, 4, 350.0f, 99, 1, 1, 1},   {1, 300, 40, 4, 200.0f, 1, 1, 0, 1},
    };
    for (const shot_case& c : cases) {
        side.returns(c.foot);
        sector.returns(c.sector);
        mask.returns(c.mask);
        match.the_ball().restart_z() = c.z;
        match.the_ball().restart_x() = c.x;
        match.side(1).reference_ball_distance() = c.distance;
        if (c.draw != 99) {
            match.script_draws({c.draw});
        }
        // A value the routine does not produce here, so an output left unwritten would fail the
        // check.
        put_u32(out, 7);
        EXPECT_EQ(run(fn::decide_shot_attempt, f, out), c.shoot) << c.sector << " " << c.distance << " " << c.draw;
        EXPECT_EQ(u32(out), c.out);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

// Walks the drift through its states: 0 chooses a decoy, 1 steers to it, 2 steers to the planned
// aim and 3 does nothing more. The steering stub decides when a stage is finished.
TEST_F(KickGeometry, TheAimDriftsThroughADecoyToThePlan) {
    constexpr uint32_t aim = us::match::ram::planned_kick_aim.addr;
    constexpr uint32_t elevation = 0x801F3490;
    constexpr uint32_t state = us::match::ram::aim_drift_state.addr;
    put_f64(0x801F3220, 0.3);  // aim decoy above
    put_f64(0x801F3228, 0.2);  // aim decoy below
    put_f64(0x801F3230, 0.05); // elevation decoy above
    put_f64(0x801F3238, 0.04); // elevation decoy below
    RoutineStub random{fn::get_random_float, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 0.1f; }};
    RoutineStub steer{fn::steer_aim_towards_angle};
    const uint32_t f = MatchState::figure(1, 6);
    put_u16(state, 0);
    put_f32(aim, 7.0f);
    put_f32(elevation, 0.5f);
    // The first draw puts the aim decoy below the plan, the second puts the elevation decoy above
    // it.
    match.script_draws({0, 1});
    run(fn::update_drift_angles, f);
    EXPECT_NEAR(f32(aim), 7.0f - 6.2831855f, 1e-5);
    EXPECT_EQ(f32(elevation), 0.4363323f) << "clamped";
    // The aim is wrapped to 0.717 first; the random 0.1 and the constant 0.2 are then taken off,
    // which leaves 0.417.
    EXPECT_NEAR(f32(0x801F3488), 7.0f - 6.2831855f - 0.1f - 0.2f, 1e-5);
    EXPECT_EQ(f32(0x801F348C), 0.4363323f) << "the decoy above, clamped";
    EXPECT_FLOAT_EQ(random.calls()[0].arg_f12(), 0.5235988f);
    EXPECT_EQ(u16(state), 1);
    // The steering runs to the decoy, then to the plan; arrival advances.
    run(fn::update_drift_angles, f);
    EXPECT_EQ(u16(state), 1);
    // The answer stays at 1 from here on, so the next two updates each finish a stage.
    steer.returns(1);
    run(fn::update_drift_angles, f);
    EXPECT_EQ(u16(state), 2);
    EXPECT_EQ(steer.calls()[1].arg(0), f);
    // The figure takes the first integer register, so the MIPS calling convention passes the two
    // floats after it in integer registers as raw bits.
    EXPECT_FLOAT_EQ(std::bit_cast<float>(steer.calls()[1].arg(1)), f32(0x801F3488));
    EXPECT_FLOAT_EQ(std::bit_cast<float>(steer.calls()[1].arg(2)), 0.4363323f);
    run(fn::update_drift_angles, f);
    EXPECT_EQ(u16(state), 3);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(steer.calls()[2].arg(1)), f32(aim));
    run(fn::update_drift_angles, f);
    // Updates two, three and four steered; the one choosing the decoy and the one in state 3 did
    // not.
    EXPECT_EQ(steer.call_count(), 3u) << "done";
    EXPECT_EQ(match.draws_left(), 0u);
}

} // namespace
} // namespace tactics_test
