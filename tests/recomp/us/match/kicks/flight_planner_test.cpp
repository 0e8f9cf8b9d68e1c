// The ball-flight planner: packed entries from polar steps, the bend towards the team-mate
// nearest the landing point, the box window's bounds by the kicker's quarter of the pitch, the
// scaled and default plans, and the packed shot.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// Guest address of the entry table. An entry is 4 bytes, so entry i starts at entries + 4 * i, and
// twenty of them take 80 bytes.
constexpr uint32_t entries = 0x80703400;
constexpr double degrees_per_radian = 57.29577951308232;
// pi/16, the most that a plan may turn the kick towards a team-mate whose bearing lies further off
// than that.
constexpr float mate_turn = 0.19634955f;

// Runs the planners against guest memory with flight time, ground distance and landing prediction
// stubbed, so each expected direction follows from the positions and bearings a test sets. The
// stubs keep their calls for the whole test: counts add up across runs, and calls()[0] is the
// first run's.
class PlannerTest : public KickTest {
protected:
    PlannerTest() {
        // The polar packing reads its constants from guest memory. An angle above pi has 2 pi
        // taken off before the change to degrees, which is how a downward kick gets a negative
        // code.
        put_f64(us::match::ram::polar_angle_wrap, 2.0 * pi);
        put_f64(us::match::ram::polar_angle_scale, degrees_per_radian);
        put_f64(us::match::ram::polar_wrap_limit, pi);
        put_f64(us::match::ram::packed_shot_scale, 0.25);
        // Side 0 away from the play but for the kicker.
        for (uint32_t i = 0; i < 11; i++) {
            // The kicker's own slot is skipped so that the position it already has stays in force.
            if (i != slot) {
                // The others stand 10 apart at x = -300, z from -400 up, hundreds of units from
                // the landing points used below. Only a figure that a test moves can be the
                // nearest mate.
                match.place(side, i, -300.0f, -400.0f + 10.0f * static_cast<float>(i));
            }
        }
        // Entry 2: 20 degrees up at speed 6.
        put_u16(entries + 8, 20 * 256);
        // Codes are fixed point with 8 fraction bits: elevation in degrees first, then speed, so 6
        // is stored as 1536.
        put_u16(entries + 10, 6 * 256);
    }
    // Half 0 is the elevation and half 1 the speed. The signed cast matters, since a downward
    // elevation would otherwise read as a large positive number.
    int16_t code(uint32_t i, uint32_t half) const { return static_cast<int16_t>(u16(entries + 4 * i + 2 * half)); }

    // Read by the stub at call time, so a test can change the distance between runs.
    float ground = 100.0f;
    std::vector<float> predicted;
    support::RoutineStub flight_time{fn::get_kick_flight_time, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 30.0f); }};
    support::RoutineStub ground_distance{fn::get_kick_ground_distance,
                                         [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, ground); }};
    // Logs the gravity held by the ball at the moment of the call, which shows that the launch
    // stores gravity before it predicts the landing.
    support::RoutineStub predict{fn::predict_ball_landing,
                                 [this](uint8_t*, recomp_context*) { predicted.push_back(f32(ball + off::gravity)); }};
};

// With no step all twenty entries are alike: 3 and 4 give speed 5, so 5 * 256 = 1280.
TEST_F(PlannerTest, PolarStepsPackSpeedAndElevation) {
    run(fn::fill_polar_steps_20, 3.0f, 4.0f, 0.0f, 0.0f, entries);
    // The expected code narrows to float and truncates in this order because the comparison is
    // exact; another order could differ in the last bit.
    const int16_t up = static_cast<int16_t>(
        static_cast<int32_t>(static_cast<float>(static_cast<double>(atan2_table(4.0f, 3.0f)) * degrees_per_radian) * 256.0f));
    for (uint32_t i = 0; i < 20; i++) {
        EXPECT_EQ(code(i, 1), 1280) << i;
        EXPECT_EQ(code(i, 0), up) << i;
    }
    // Steps carried from entry to entry; a downward kick wraps below 0; codes past 16 bits wrap.
    run(fn::fill_polar_steps_20, 1.0f, -0.5f, 1.0f, 0.5f, entries);
    EXPECT_EQ(code(0, 1), static_cast<int16_t>(std::sqrt(1.25f) * 256.0f));
    EXPECT_LT(code(0, 0), 0);
    // The table angle for this kick is near 333.4 degrees; less a full turn it is about -26.6.
    EXPECT_EQ(code(0, 0), static_cast<int16_t>(static_cast<int32_t>(
                              static_cast<float>((static_cast<double>(atan2_table(-0.5f, 1.0f)) - 2.0 * pi) * degrees_per_radian) * 256.0f)));
    // One step on, the components are 2 and 0: level, at speed 2 * 256 = 512. Entry 3 has reached
    // 4 and 1.
    EXPECT_EQ(code(1, 0), 0);
    EXPECT_EQ(code(1, 1), 512);
    EXPECT_EQ(code(3, 1), static_cast<int16_t>(std::sqrt(4.0f * 4.0f + 1.0f) * 256.0f));
    run(fn::fill_polar_steps_20, 200.0f, 0.0f, 0.0f, 0.0f, entries);
    EXPECT_EQ(code(0, 1), static_cast<int16_t>(51200 - 65536));
}

TEST_F(PlannerTest, BendsTowardsTheNearestMate) {
    struct row {
        const char* name;
        float ground;
        float mate_x;
        float mate_z;
        float mate_bearing;
        float direction;
    };
    // Offsets in x and z from the ball to a mate at 40, 300, about 0.29 radians.
    const float to_mate = atan2_table(30.0f, 100.0f);
    // The planted bearing decides between turning and aiming straight; it need not agree with the
    // position. 0.1 is within pi/16 of direction 0, so the kick goes to the mate's real angle of
    // 0.29, more than pi/16 itself. 5.2831855 is 2 pi - 1, a bearing of -1, so the turn is
    // negative. In the last row the landing point is 2 from the kicker, who must be passed over
    // for the mate.
    const row rows[] = {
        {"turned by pi/16 towards a far bearing", 100.0f, 40.0f, 300.0f, 1.0f, mate_turn},
        {"turned the other way", 100.0f, 40.0f, 300.0f, 5.2831855f, -mate_turn},
        {"straight at a mate within pi/16", 100.0f, 40.0f, 300.0f, 0.1f, to_mate},
        {"100 away: kept, but named", 100.0f, 110.0f, 300.0f, 1.0f, 0.0f},
        {"the kicker nearest: the second entry", 2.0f, 40.0f, 210.0f, 1.0f, mate_turn},
    };
    const uint32_t mate = MatchState::figure(side, 7);
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        // The previous row's run launched the ball, so the kicker gets it back first.
        match.give_ball(side, slot);
        match.place(side, 7, c.mate_x, c.mate_z);
        match.fig(side, 7).ball_bearing() = c.mate_bearing;
        ground = c.ground;
        predicted.clear();
        run(fn::plan_ball_flight, kicker_addr(), 0.0f, 2, entries, 0.2f, 0.03f);
        EXPECT_NEAR(get_f(ball, off::dir), c.direction, 1e-6f);
        // Holds in every row, including the one where the mate is too far off to change the
        // direction.
        EXPECT_EQ(u32(ball + koff::planned_mate), mate);
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_FLOAT_EQ(get_f(ball, off::gravity), 0.2f);
        EXPECT_FLOAT_EQ(f32(gravity_copy), 0.2f);
        EXPECT_FLOAT_EQ(get_f(ball, off::drag), 0.03f);
        EXPECT_FLOAT_EQ(get_f(ball, koff::total), 6.0f);
        EXPECT_FLOAT_EQ(get_f(ball, off::elevation), 20.0f * static_cast<float>(pi / 180.0));
        EXPECT_EQ(predicted, (std::vector<float>{0.2f}));
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::dip)), -1000);
    }
    const auto [entry, g] = flight_time.calls()[0].args<uint32_t, float>();
    EXPECT_EQ(entry, entries + 8);
    EXPECT_FLOAT_EQ(g, 0.2f);
    EXPECT_EQ(cue_player.calls()[0].arg(1), us::match::fn::watch_featured_kick_b.addr.vram);
    EXPECT_EQ(cue_pass.call_count(), std::size(rows));
}

TEST_F(PlannerTest, FlaggedKickerIsNotCorrectedAndDefaultsRestTheBall) {
    kicker().flags_c4() = 0x8;
    kicker().flags_c8() = 0x1;
    // The same spot that bent the kick in the test above, so an unchanged direction comes from the
    // flags.
    match.place(side, 7, 40.0f, 300.0f);
    set_f(ball, off::drag, 0.05f);
    support::RoutineStub list{fn::fill_team_distance_list};
    run(fn::plan_ball_flight_default, kicker_addr(), 0.7f, 2, entries);
    EXPECT_EQ(list.call_count(), 0u);
    EXPECT_FLOAT_EQ(get_f(ball, off::dir), 0.7f);
    EXPECT_EQ(u32(ball + koff::planned_mate), 0u) << "names no team-mate";
    // The distance is worked out with the old drag of 0.05, negated, although the launch then
    // leaves the resting drag in the ball.
    EXPECT_FLOAT_EQ(std::get<1>(ground_distance.calls()[0].args<uint32_t, float, float>()), -0.05f)
        << "the deceleration held before the launch";
    EXPECT_FLOAT_EQ(get_f(ball, off::gravity), rest_gravity);
    EXPECT_FLOAT_EQ(get_f(ball, off::drag), rest_drag);
}

TEST_F(PlannerTest, ScaledPlanUsesAScaledCopy) {
    put_f32(us::match::ram::plan_elevation_code_scale, 0.5f);
    put_f32(us::match::ram::plan_speed_code_scale, 1.5f);
    put_f32(us::match::ram::scaled_plan_gravity, 0.125f);
    put_f32(us::match::ram::scaled_plan_deceleration, 0.02f);
    kicker().flags_c4() = 0x8;
    const uint32_t table = 0x80703500;
    for (uint32_t k = 0; k < 7; k++) {
        // The low bits carry the index, so the elevation shows which entry was used.
        put_u16(table + 4 * k, static_cast<uint16_t>(41 * 256 + k));
        put_u16(table + 4 * k + 2, static_cast<uint16_t>(4 * 256 + 1));
    }
    run(fn::plan_ball_flight_scaled, kicker_addr(), 0.7f, 3, table);
    // 1025 * 1.5 = 1537.5 is cut to 1537 before the division, giving about 6.0039. The elevation
    // code 10499 is likewise halved to 5249.
    EXPECT_FLOAT_EQ(get_f(ball, koff::total), static_cast<float>(static_cast<int32_t>(1025 * 1.5f)) / 256.0f);
    EXPECT_NEAR(get_f(ball, off::elevation),
                static_cast<float>(static_cast<int32_t>((41 * 256 + 3) * 0.5f)) / 256.0f * static_cast<float>(pi / 180.0), 1e-6f);
    EXPECT_FLOAT_EQ(get_f(ball, off::gravity), 0.125f);
    EXPECT_FLOAT_EQ(get_f(ball, off::drag), 0.02f);
    EXPECT_NE(u32(ball + off::flags_a) & 0x1000000, 0u);
    support::FatalThrowScope fatal;
    // Index 7 is one past the seven entries and must end in the fatal path.
    EXPECT_FATAL(run(fn::plan_ball_flight_scaled, kicker_addr(), 0.7f, 7, table), 1, "plan_ball_flight_scaled");
}

TEST_F(PlannerTest, BoxWindowBoundsByQuarter) {
    support::RoutineStub clamp{fn::clamp_angle_to_interval, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 9.0f); }};
    struct row {
        float x;
        float z;
        float lower;
        float upper;
    };
    // Bounds are angles from the kicker to two points: the middle at x = 0, z = 344 and a corner
    // at x = 37.5, z = 454, mirrored by the signs of the kicker's x and z. From 20, 400 the
    // offsets are -20, -56 and 17.5, 54. At z = 480 the kicker is beyond the corner, and a
    // sideways angle, pi/2 or 3 pi/2, replaces that bound.
    const row rows[] = {
        {0.0f, 400.0f, atan2_table(-37.5f, 54.0f), atan2_table(0.0f, -56.0f)}, // x = 0 takes the negative side
        {20.0f, 400.0f, atan2_table(-20.0f, -56.0f), atan2_table(17.5f, 54.0f)},
        {20.0f, 480.0f, atan2_table(-20.0f, -136.0f), 4.712389f},
        {-20.0f, 480.0f, 1.5707964f, atan2_table(20.0f, -136.0f)},
        {-20.0f, -400.0f, atan2_table(20.0f, 56.0f), atan2_table(-17.5f, -54.0f)},
    };
    kicker().flags_c8() = 0x1;
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        match.place(side, slot, c.x, c.z);
        // The stub's 9 comes back unchanged, so the clamp's result is the routine's result.
        EXPECT_EQ(run<float>(fn::clamp_aim_into_box_window, kicker_addr(), 0.3f), 9.0f);
        const auto [d, lower, upper, flags, middle] = clamp.calls().back().args<float, float, float, uint32_t, float>();
        EXPECT_FLOAT_EQ(d, 0.3f);
        EXPECT_FLOAT_EQ(lower, c.lower);
        EXPECT_FLOAT_EQ(upper, c.upper);
        EXPECT_EQ(flags, 0u);
        EXPECT_FLOAT_EQ(middle, -1.0f);
    }
    const size_t made = clamp.call_count();
    // The kicker still stands where the last row clamped, so the flags alone make the difference:
    // c8 bit 0 clear, c4 bit 3 set, or request bit 0x2000 set each return the aim untouched.
    for (const auto& [c8, c4, ea] : {std::tuple{0x0u, 0x0u, uint16_t{0}}, std::tuple{0x1u, 0x8u, uint16_t{0}},
                                     std::tuple{0x1u, 0x0u, uint16_t{0x2000}}}) {
        kicker().flags_c8() = c8;
        kicker().flags_c4() = c4;
        kicker().request_flags() = ea;
        EXPECT_EQ(run<float>(fn::clamp_aim_into_box_window, kicker_addr(), 0.3f), 0.3f);
    }
    EXPECT_EQ(clamp.call_count(), made);
}

TEST_F(PlannerTest, PackedShotAimsByIndex) {
    support::RoutineStub aim{fn::compute_shot_aim, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.4f); }};
    run(fn::launch_ball_from_packed_entry, kicker_addr(), 1.0f, 2u, entries);
    // The aim argument is the entry index times the packed shot scale: 2 * 0.25 = 0.5.
    EXPECT_FLOAT_EQ(std::get<2>(aim.calls()[0].args<uint32_t, uint32_t, float, uint32_t>()), 0.5f);
    // The computed aim replaces the direction of 1 that was passed in.
    EXPECT_FLOAT_EQ(get_f(ball, off::dir), 0.4f);
    EXPECT_FLOAT_EQ(get_f(ball, koff::total), 6.0f);
    EXPECT_EQ(u16(ball + off::state), 2);
    EXPECT_EQ(u16(ball + off::dip), 0) << "no after-touch value";
    EXPECT_TRUE(predicted.empty()) << "no landing prediction";
    EXPECT_EQ(cue_player.calls()[0].arg(1), us::match::fn::watch_featured_kick_f.addr.vram);
    EXPECT_EQ(cue_featured_shot.call_count(), 1u);
    EXPECT_EQ(cue_opponent_shot.call_count(), 1u);
    match.give_ball(side, slot);
    kicker().flags_c4() = 0x8;
    run(fn::launch_ball_from_packed_entry, kicker_addr(), 1.0f, 2u, entries);
    // Still the first run's call: with this flag set no aim is computed, and the passed direction
    // is used as it is.
    EXPECT_EQ(aim.call_count(), 1u);
    EXPECT_FLOAT_EQ(get_f(ball, off::dir), 1.0f);
}

} // namespace
