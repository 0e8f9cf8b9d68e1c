// Shot execution: the chip and its gravity stored after the landing prediction, the driven
// shot's power clamp, elevation error and under-the-bar search (checked against a scan of the
// flight in the test), the power-shot roll and the team countdown.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// Written to the game's memory and also used by the test's scan, so both lower the elevation by
// the same step.
constexpr double bar_step = 0.005;

class ShotTest : public KickTest {
protected:
    ShotTest() {
        put_f32(us::match::ram::shot_base_elevation_units.addr, 2.0f);
        put_f64(us::match::ram::shot_elevation_unit.addr, elevation_unit);
        put_f64(us::match::ram::shot_elevation_step.addr, bar_step);
        put_f64(us::match::ram::power_shot_window.addr, 0.5);
        put_f64(us::match::ram::shot_control_scale.addr, 0.1);
        put_f64(us::match::ram::shot_control_offset.addr, 0.2);
    }
    support::RoutineStub heading{fn::check_heading_towards_attack};
};

// Stubs the routines around execute_shot, so that its own sums, call order and arguments can be
// checked. The tests of the bar search, the power roll and the countdown use ShotTest directly,
// where those are not stubbed.
class ExecuteTest : public ShotTest {
protected:
    std::vector<float> predicted;
    // Copies the gravity at the moment of the call, because after the shot the field already holds
    // the chip's own value.
    support::RoutineStub predict{fn::predict_ball_landing, [this](uint8_t*, recomp_context*) {
                                     calls.push_back("predict");
                                     predicted.push_back(f32(ball + off::gravity));
                                 }};
    // Writes a distance of 300 through the pointer in the second argument and returns a bearing of
    // 0.1; the tests look for them in the bar search's arguments and the ball's direction.
    support::RoutineStub aim{fn::compute_shot_aim, [this](uint8_t* mem, recomp_context* ctx) {
                                 calls.push_back("aim");
                                 recomp::store_f32(mem, static_cast<uint32_t>(ctx->r5), 300.0f);
                                 recomp::write_result(ctx, 0.1f);
                             }};
    // No row's own sum comes to 0.123, so this value marks an elevation that came from the search.
    support::RoutineStub bar{fn::find_elevation_below_bar, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.123f); }};
    support::RoutineStub power_roll{fn::check_power_shot};
    support::RoutineStub countdown{fn::add_distance_countdown};
    support::RoutineStub control_state{fn::check_player_control_state};
};

TEST_F(ExecuteTest, ChipStoresItsGravityAfterTheLandingPrediction) {
    heading.returns(1);
    kicker_player().skill_flags() = 0x20;
    kicker().flags_c8() = 0x3;
    run(fn::execute_shot, kicker_addr(), 0u, 9);
    EXPECT_FLOAT_EQ(std::get<2>(aim.calls()[0].args<uint32_t, uint32_t, float, uint32_t>()), 1.0f) << "power 9 shoots as 6";
    EXPECT_EQ(aim.calls()[0].arg(3), 0u) << "aimed from the ball";
    EXPECT_EQ(kicker().flags_c8(), 0x2u);
    EXPECT_EQ(kicker().flags_c4() & 0x8, 0x8u);
    // Skill bit 0x20 multiplies both speeds by 1.15: 5 becomes 5.75 and 3.83333 becomes about
    // 4.408.
    EXPECT_NEAR(get_f(ball, off::speed), 5.75f, 1e-5f);
    EXPECT_NEAR(get_f(ball, off::vy), (0.83333f + 3.0f) * 1.15f, 1e-5f);
    EXPECT_FLOAT_EQ(get_f(ball, off::dir), 0.1f);
    EXPECT_EQ(predicted, (std::vector<float>{rest_gravity})) << "predicted with the release's gravity";
    EXPECT_FLOAT_EQ(get_f(ball, off::gravity), 0.2204158f);
    EXPECT_FLOAT_EQ(f32(gravity_copy), 0.2204158f);
    EXPECT_EQ(u16(ball + off::kick_type), 11);
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), -1000);
    EXPECT_EQ(u16(ball + off::state), 2);
    ASSERT_EQ(cue_player.call_count(), 1u);
    EXPECT_EQ(cue_player.calls()[0].arg(1), us::match::fn::watch_featured_kick_f.addr.vram);
    EXPECT_EQ(cue_featured_shot.call_count(), 1u);
    EXPECT_EQ(cue_opponent_shot.call_count(), 1u);
    EXPECT_EQ(power_roll.call_count(), 0u);
    // Without the strong-chipper flag the gravity is 0.166666 and the flight plain.
    match.give_ball(side, slot);
    kicker_player().skill_flags() = 0;
    run(fn::execute_shot, kicker_addr(), 0u, 0);
    EXPECT_NEAR(get_f(ball, off::speed), 3.33333f, 1e-5f);
    EXPECT_FLOAT_EQ(get_f(ball, off::gravity), 0.166666f);
}

TEST_F(ExecuteTest, DrivenShotErrorAndBarSearch) {
    struct row {
        const char* name;
        int32_t power;
        int32_t accuracy;
        uint32_t c4;
        uint32_t animation;
        uint16_t shot_flags;
        std::vector<uint32_t> draws;
        std::vector<uint32_t> bounds;
        float elevation;
    };
    const float deg = elevation_unit;
    // The first bound is (205 - accuracy) * power * 10000, and the draw over 200000 is the error
    // in units: 100000 gives 0.5, while 12000000 gives 60, cut to 18. The elevation adds 2 base
    // units and the power. The second draw, below 105, starts the bar search only when it is less
    // than the accuracy: 59 against 60 does, 60 against 60 does not. Animation 448 puts 6 into the
    // elevation while the bound keeps power 2.
    const row rows[] = {
        {"power 9 shoots as 6", 9, 60, 0, 0, 0, {100000, 70}, {145 * 6 * 10000, 105}, (0.5f + 2.0f + 6.0f) * deg},
        {"the search below the bar", 3, 60, 0, 0, 0, {2000000, 59}, {145 * 3 * 10000, 105}, 0.123f},
        {"accuracy 105 draws below 100 n", 2, 105, 0, 0, 0, {1999999, 104}, {100 * 2 * 10000, 105}, 0.123f},
        {"accuracy bonus capped at 105", 2, 100, 0x80000000, 0, 0, {29, 0, 104}, {30, 100 * 2 * 10000, 105}, 0.123f},
        {"error at most 18", 6, 0, 0, 0, 0, {12000000, 0}, {205 * 6 * 10000, 105}, (18.0f + 2.0f + 6.0f) * deg},
        {"the animation state counts 6", 2, 60, 0, 448, 0, {0, 60}, {145 * 2 * 10000, 105}, (0.0f + 2.0f + 6.0f) * deg},
        {"no search with shot flag 1", 1, 60, 0, 0, 1, {40000}, {145 * 10000}, (0.2f + 2.0f + 1.0f) * deg},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.give_ball(side, slot);
        rating = c.accuracy;
        kicker().flags_c4() = c.c4;
        put_u32(MatchState::model(side, slot) + 0x80, c.animation);
        put_u16(shot_flags, c.shot_flags);
        bounds.clear();
        draws(c.draws);
        run(fn::execute_shot, kicker_addr(), 0u, c.power);
        EXPECT_TRUE(script.empty());
        EXPECT_EQ(bounds, c.bounds);
        EXPECT_NEAR(get_f(ball, off::elevation), c.elevation, 1e-6f);
        EXPECT_FLOAT_EQ(get_f(ball, off::dir), 0.1f);
        // The cap is about 9.08, so power 3 still gets its own 8.79 while power 6 is held at the
        // cap. The row with accuracy 0 expects the same cap.
        EXPECT_FLOAT_EQ(get_f(ball, koff::total), std::min(60.0f * 0.038885716f + 6.75f,
                                                          std::min(c.power, 6) * 0.68050003f + 6.75f));
    }
    // The first search belongs to the second row, since the first row's draw of 70 misses it. That
    // row has power 3 and a draw of 2000000, thus 10 units of error.
    const auto [bar_speed, bar_elevation, bar_distance] = bar.calls()[0].args<float, float, float>();
    EXPECT_FLOAT_EQ(bar_speed, 3 * 0.68050003f + 6.75f);
    EXPECT_NEAR(bar_elevation, (10.0f + 2.0f + 3.0f) * deg, 1e-6f);
    EXPECT_FLOAT_EQ(bar_distance, 300.0f) << "the aim's distance";
    EXPECT_EQ(power_roll.call_count(), std::size(rows));
    EXPECT_EQ(countdown.calls()[0].arg(0), MatchState::team(side));
    // A chipping figure keeps its elevation from the control value or the team's word.
    match.give_ball(side, slot);
    kicker().flags_c4() = 0x8;
    kicker().kick_strength() = 2.0f;
    // Result 1 takes the elevation from the figure's kick strength, 2 * 0.1 + 0.2 = 0.4; result 0
    // takes the float at the team's +0xF3C. No draws are scripted for either.
    control_state.returns(1);
    run(fn::execute_shot, kicker_addr(), 0u, 4);
    EXPECT_FLOAT_EQ(get_f(ball, off::elevation), static_cast<float>(2.0 * 0.1 + 0.2));
    match.give_ball(side, slot);
    control_state.returns(0);
    put_f32(MatchState::team(side) + 0xF3C, 0.37f);
    run(fn::execute_shot, kicker_addr(), 0u, 4);
    EXPECT_FLOAT_EQ(get_f(ball, off::elevation), 0.37f);
}

// The flight of the test's own model: whether the ball is above height w where it has covered
// the distance D (horizontal speed slowed by the drag, height under gravity 1/9).
bool above_at(float s, float e, float d, float w, float drag) {
    const double h = s * std::cos(static_cast<double>(e));
    const double v = s * std::sin(static_cast<double>(e));
    const double disc = h * h - 2.0 * drag * d;
    // A negative value means that the drag stops the ball before it has covered d, so it is never
    // above the bar there.
    if (disc < 0.0) {
        return false;
    }
    // The earlier root of h * t - drag * t * t / 2 = d, the first moment the ball covers the
    // distance. The height starts at 1.4, and t * t / 18 is half the gravity times the time
    // squared.
    const double t = (h - std::sqrt(disc)) / drag;
    return 1.4 + v * t - t * t / 18.0 > w;
}

TEST_F(ShotTest, ElevationBelowTheBarMatchesAScan) {
    struct row {
        float speed;
        float elevation;
        float distance;
        uint32_t draw;
    };
    const row rows[] = {{9.0f, 0.30f, 150.0f, 0}, {9.0f, 0.45f, 120.0f, 4}, {7.5f, 0.25f, 90.0f, 2},
                        {10.5f, 0.20f, 200.0f, 1}, {8.0f, 0.60f, 60.0f, 3}, {9.0f, 0.02f, 150.0f, 0}};
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.elevation << " " << c.distance);
        // The draw, below 5, lowers the height the ball must stay under from 26 to as little as
        // 22.
        const float w = 26.0f - static_cast<float>(c.draw);
        float expected = c.elevation;
        // The limit of 1000 steps only keeps the scan finite; together they would lower the
        // elevation by 5 radians.
        for (int k = 0; k < 1000 && above_at(c.speed, expected, c.distance, w, rest_drag); k++) {
            // Subtracts in double and rounds to float at each step, since rounding just once at
            // the end could drift from the routine's result.
            expected = static_cast<float>(static_cast<double>(expected) - bar_step);
        }
        draws({c.draw});
        const float e = run<float>(fn::find_elevation_below_bar, c.speed, c.elevation, c.distance);
        EXPECT_EQ(bounds.back(), 5u);
        EXPECT_FLOAT_EQ(e, expected);
    }
    // The flat shot never reaches the bar height: returned unchanged.
    draws({0});
    EXPECT_EQ(run<float>(fn::find_elevation_below_bar, 9.0f, 0.02f, 150.0f), 0.02f);
}

// A search step from the ROM that does not lower the elevation (0, or one below a float's
// resolution at the start) would search for ever: the routine ends the program instead.
TEST_F(ShotTest, ElevationSearchThatCannotLowerEnds) {
    support::FatalThrowScope fatal;
    // Near 0.30 neighbouring floats lie about 3e-8 apart, so taking off 1e-12 rounds back to the
    // same value.
    for (const double step : {0.0, 1e-12}) {
        SCOPED_TRACE(step);
        put_f64(us::match::ram::shot_elevation_step.addr, step);
        draws({0});
        EXPECT_FATAL(run<float>(fn::find_elevation_below_bar, 9.0f, 0.30f, 150.0f), 1, "find_elevation_below_bar (0x802BF7C8): no elevation below the bar");
    }
}

TEST_F(ShotTest, PowerShotRoll) {
    struct row {
        const char* name;
        uint32_t skill;
        uint16_t countdown;
        float launch_speed;
        float facing;
        float pressure;
        std::vector<uint32_t> draws;
        bool accepted;
    };
    // The amount is the pressure less 15, here 25, and a draw up to it is accepted: 25 passes, 26
    // fails. The launch speed must exceed 9.6. Facing 6.0 is 0.28 short of a full turn and so
    // inside the window of 0.5. Rows with no draws are refused before the roll.
    const row rows[] = {
        {"accepted", 0x8, 0, 9.6081f, 0.0f, 40.0f, {25}, true},
        {"draw above the amount", 0x10, 0, 9.6081f, 0.0f, 40.0f, {26}, false},
        {"9.6 never qualifies", 0x18, 0, 9.6f, 0.0f, 40.0f, {}, false},
        {"no shooting style", 0x0, 0, 12.0f, 0.0f, 40.0f, {}, false},
        {"countdown running", 0x8, 5, 12.0f, 0.0f, 40.0f, {}, false},
        {"facing outside the window", 0x8, 0, 12.0f, 0.6f, 40.0f, {}, false},
        {"facing inside the window", 0x8, 0, 12.0f, 6.0f, 40.0f, {25}, true},
        {"pressure below 15", 0x8, 0, 12.0f, 0.0f, 14.0f, {}, false},
    };
    match.side(1).reference_ball_angle() = pi_f; // the attacked goal lies at angle 0
    set_f(ball, off::z, 100.0f);                  // far from goal: no excess
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        // Both results are cleared for each row; otherwise an accepted shot would leave its 2 and
        // 25.0 behind for a refused one.
        put_u16(shot_flags, 0);
        put_f32(0x802DBD68, 0.0f);
        kicker_player().skill_flags() = c.skill;
        put_u16(MatchState::team(side) + 0x14, c.countdown);
        set_f(ball, koff::total, c.launch_speed);
        kicker().facing() = c.facing;
        pressure = c.pressure;
        bounds.clear();
        draws(c.draws);
        run(fn::check_power_shot, kicker_addr());
        EXPECT_TRUE(script.empty());
        EXPECT_EQ(u16(shot_flags), c.accepted ? 2 : 0);
        EXPECT_FLOAT_EQ(f32(0x802DBD68), c.accepted ? 25.0f : 0.0f);
    }
    // Near goal the excess comes off the amount.
    set_f(ball, off::z, 409.0f);
    kicker_player().skill_flags() = 0x8;
    set_f(ball, koff::total, 12.0f);
    kicker().facing() = 0.0f;
    pressure = 200.0f;
    // At z = 409 the excess is 175, so the amount is 10 and a draw of 10 just passes.
    draws({10});
    run(fn::check_power_shot, kicker_addr());
    EXPECT_FLOAT_EQ(f32(0x802DBD68), 200.0f - 15.0f - 175.0f);
}

TEST_F(ShotTest, TeamCountdownAndSkillChance) {
    const uint32_t team = MatchState::team(side);
    struct row {
        float distance;
        uint16_t before;
        std::vector<uint32_t> draws;
        uint16_t after;
    };
    // The integer part of the distance must exceed 100. Above that the countdown grows by twice
    // the surplus plus a draw: 101 gives 40 + 2 + 1 = 43. At 250 the sum 0xFFF0 + 599 wraps in 16
    // bits to 583.
    for (const row& c : {row{100.0f, 40, {}, 40}, row{100.9f, 40, {}, 40}, row{101.0f, 40, {1}, 43},
                         row{250.0f, 0xFFF0, {299}, static_cast<uint16_t>(0xFFF0 + 300 + 299)}}) {
        match.side(1).reference_ball_distance() = c.distance;
        put_u16(team + 0x14, c.before);
        draws(c.draws);
        run(fn::add_distance_countdown, team);
        EXPECT_TRUE(script.empty());
        EXPECT_EQ(u16(team + 0x14), c.after) << c.distance;
    }
    // This draw replaces the countdown instead of adding to it, so the value left by the rows
    // above does not matter.
    draws({5399});
    run(fn::set_random_team_countdown, team);
    EXPECT_EQ(bounds.back(), 5400u);
    EXPECT_EQ(u16(team + 0x14), 5399);

    set_f(ball, off::z, 284.5f); // excess 275 - 224.5, integer part 50
    set_f(ball, off::x, 0.0f);
    kicker_player().skill_flags() = 0;
    // Without a shooting style bit the result is 0, and no draw is scripted for it.
    EXPECT_EQ(run(fn::roll_shot_skill_chance, kicker_addr()), 0u);
    kicker_player().skill_flags() = 0x8;
    // The draw must lie strictly above the excess of 50, whereas check_power_shot accepts draws up
    // to and including its amount.
    for (const auto& [draw, result] : {std::pair{51u, 1u}, std::pair{50u, 0u}}) {
        draws({draw});
        EXPECT_EQ(run(fn::roll_shot_skill_chance, kicker_addr()), result) << draw;
    }
}

} // namespace
