// Ball-path targets: the meeting step, height searches, the limit rectangle, waiting for a
// pass and the bent run onto the meeting step.
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"

namespace behaviour_test {
namespace {

// The path is a simple formula, so an expected target follows from a step number alone: step 10 is
// x = 10, z = 120 at height 20. The height search is replaced by a table, and tests script other
// helpers with returns().
class BallPath : public BehaviourTest {
protected:
    void SetUp() override {
        // Step n at x = n, z = 100 + 2n, falling from height 30 by 1 a step.
        fill_path(0.0f, 100.0f, 1.0f, 2.0f, 30.0f, -1.0f);
        // The order is greatest z, least z, greatest x, least x, as the limit rectangle test below
        // relies on.
        match.write_floats(ram::target_limit_rect, {400.0f, -400.0f, 300.0f, -300.0f});
        put_u32(ram::ball_marker.addr, marker_object);
        ball().angle_record() = angle_object;
    }
    us::match_figure me() const { return fig(0, 7); }
    // A target is written z first and x second, so step 5 is {110, 5}.
    static target step_target(int32_t n) { return {100 + 2 * n, n}; }
    // The height search answers `found` for the height h and -1 for any other.
    void drop_through(float h, int32_t found) {
        // Older answers are dropped, so a routine that asks for a height other than h gets -1. A
        // matching target therefore also proves which height was asked.
        found_.clear();
        found_[h] = found;
    }

    // Keys are compared exactly, so a test must give the very float the routine passes. The map is
    // declared ahead of the stub that reads it and so outlives it.
    std::map<float, int32_t> found_;
    support::RoutineStub search{fn::find_ball_step_at_height, [this](uint8_t* rdram, recomp_context* ctx) {
                                    const float h = std::get<0>(recomp::read_args<float>(rdram, ctx));
                                    const auto it = found_.find(h);
                                    recomp::write_result(ctx, it == found_.end() ? -1 : it->second);
                                }};
};

// The path has steps 0 to 59. An answer of -1 selects 59, where the height is 30 - 59 = -29, while
// 60 is one past the end and must stop with a fatal error.
TEST_F(BallPath, MeetingStepWithoutAReachableStepIsTheLast) {
    interception.returns(static_cast<uint32_t>(-1));
    EXPECT_EQ(on(fn::set_ball_meeting_step, me()), step_target(59));
    EXPECT_EQ(me().path_step(), 59);
    EXPECT_FLOAT_EQ(f32(ram::meeting_step_height.addr), 30.0f - 59.0f);
    interception.returns(12);
    EXPECT_EQ(on(fn::run_to_ball_meeting_step, me()), step_target(12));
    EXPECT_EQ(me().path_step(), 12);
    const auto [f, flag_a, flag_b] = interception.calls().back().args<uint32_t, uint32_t, uint32_t>();
    EXPECT_EQ(f, me().addr());
    EXPECT_EQ(flag_a, 1u);
    EXPECT_EQ(flag_b, 0u);
    interception.returns(60);
    EXPECT_FATAL(run(fn::set_ball_meeting_step, me().addr()), 1, "set_ball_meeting_step");
}

// The returned mask names the side crossed: 1 for z above 400, 2 for z below -400, 4 for x below
// -300, 8 for x above 300. The limits themselves count as inside. The ball's step 5 gives the
// replacement z = 100 + 2 x 5 = 110, x = 5.
TEST_F(BallPath, LimitRectangleKeepsAnInsideTargetAndSendsTheRestToTheCurrentStep) {
    ball().path_step() = 5;
    const struct {
        target in;
        uint32_t mask;
        target out;
    } cases[] = {
        {{400, 300}, 0, {400, 300}},   {{-400, -300}, 0, {-400, -300}}, {{401, 0}, 1, {110, 5}},
        {{-401, 0}, 2, {110, 5}},      {{0, 301}, 8, {110, 5}},         {{0, -301}, 4, {110, 5}},
    };
    for (const auto& c : cases) {
        set_target(me(), c.in.z, c.in.x);
        EXPECT_EQ(run(fn::limit_player_target_to_area, me().addr()), c.mask) << c.in;
        EXPECT_EQ(target_of(me()), c.out);
    }
}

TEST_F(BallPath, HeightSearchesAtStepZero) {
    // Marker coordinates are cut towards zero: 7.9 becomes x = 7 and -8.9 becomes z = -8, not -9.
    // That is the {-8, 7} in the table.
    put_f32(marker_object, 7.9f);
    put_f32(marker_object + 8, -8.9f);
    // The search before height 25 aims two steps earlier than the step found: 9 gives 7, and 1
    // gives 0 because the step may not go below zero.
    const struct {
        recomp::fn_addr routine;
        float h;
        int32_t found;
        target expected;
    } cases[] = {
        {fn::target_ball_at_height_1_4, 1.4f, 0, step_target(0)},
        {fn::target_ball_at_height_1_4, 1.4f, 3, step_target(3)},
        // At step 0 the reach height falls back to the 1.4 search, which finds nothing here.
        {fn::target_ball_at_reach_height, 14.5f, 0, {-8, 7}},
        {fn::target_ball_at_reach_height, 14.5f, 4, step_target(4)},
        {fn::target_ball_before_height_25, 25.0f, 9, step_target(7)},
        {fn::target_ball_before_height_25, 25.0f, 1, step_target(0)},
    };
    for (const auto& c : cases) {
        me().body_size() = 17.5f;
        drop_through(c.h, c.found);
        EXPECT_EQ(on(c.routine, me()), c.expected) << c.routine.vram << " " << c.found;
    }
}

TEST_F(BallPath, RandomHeightAndReceiverHeight) {
    drop_step.returns(6);
    EXPECT_EQ(on(fn::target_ball_at_random_height, me()), step_target(6));
    drop_step.returns(0);
    drop_through(1.4f, 2);
    EXPECT_EQ(on(fn::target_ball_at_random_height, me()), step_target(2)) << "step 0 falls back to the 1.4 search";

    // The receiver's height is 8 + (cycle >> 5) & 15, or & 7 for a receiver with skill 0x4.
    me().random_bits() = 0x1E0; // (cycle >> 5) = 15
    // The record holds the receiver's figure at 0x40. Cycle bits of 15 give height 8 + 15 = 23;
    // with skill 0x4 they give 8 + 7 = 15.
    me().pass_record() = pass_arena;
    put_u32(pass_arena + 0x40, fig(0, 8).addr());
    drop_through(23.0f, 5);
    EXPECT_EQ(on(fn::target_ball_for_receiver, me()), step_target(5));
    put_u32(fig(0, 8).player(), 0x4);
    drop_through(15.0f, 4);
    EXPECT_EQ(on(fn::target_ball_for_receiver, me()), step_target(4));
    // With this flag the target comes from the record instead of the height search: z at 0x5E and
    // x at 0x60, both signed 16-bit values.
    me().flags_c0() = 0x200000;
    put_u16(pass_arena + 0x5E, 33);
    put_u16(pass_arena + 0x60, static_cast<uint16_t>(-44));
    EXPECT_EQ(on(fn::target_ball_for_receiver, me()), (target{33, -44}));
}

// Found step 9 becomes step 7, so z starts at 100 + 2 x 7 = 114. Side 0 subtracts 15, side 1 adds
// 15, and x stays 7.
TEST_F(BallPath, DroppingBackCodeMovesTheTarget15TowardsTheOwnGoal) {
    drop_through(25.0f, 9);
    me().behaviour() = 54;
    EXPECT_EQ(on(fn::target_ball_before_height_25, me()), (target{114 - 15, 7}));
    fig(1, 7).behaviour() = 54;
    EXPECT_EQ(on(fn::target_ball_before_height_25, fig(1, 7)), (target{114 + 15, 7}));
}

TEST_F(BallPath, TeamPassKeepsItsStepCountingDownToZero) {
    team(0).pass_point_z() = 300;
    team(0).pass_point_x() = 20;
    ball().speed() = 2.0f;
    ball().flags_b() = 0x1000;
    put_u32(ram::waiting_counter_limit.addr, 100);
    match.place(0, 7, 0.0f, 0.0f);
    // The path ends nearest the pass point: the kept step is 59.
    ball().steps_since_kick() = 1;
    EXPECT_EQ(on(fn::receive_team_pass, me()), step_target(59));
    EXPECT_EQ(u16(ram::kept_pass_step.addr), 59);
    EXPECT_EQ(me().flags_c0(), 0x400000u);
    ball().steps_since_kick() = 2;
    // Writing 1 over the kept 59 jumps to the end of the countdown. The first call uses step 0,
    // and the second must stay there instead of wrapping the 16-bit value.
    put_u16(ram::kept_pass_step.addr, 1);
    EXPECT_EQ(on(fn::receive_team_pass, me()), step_target(0));
    EXPECT_EQ(on(fn::receive_team_pass, me()), step_target(0));
    EXPECT_EQ(u16(ram::kept_pass_step.addr), 0);
    ball().flags_b() = 0;
    EXPECT_EQ(on(fn::receive_team_pass, me()), (target{300, 20}));
    // Slow ball: the figure goes to meet it.
    ball().speed() = 1.4f;
    interception.returns(3);
    EXPECT_EQ(on(fn::receive_team_pass, me()), step_target(3));
    EXPECT_EQ(me().flags_c0() & 0x4000, 0x4000u);
}

TEST_F(BallPath, WaitsAt151MeetsAt15) {
    interception.returns(10);
    ball().possessor() = 0;
    ball().pos_x() = 0.0f;
    ball().pos_z() = 0.0f;
    ball().direction() = 0.0f; // towards +z, the waiting point lies ahead
    match.place(0, 7, 50.0f, 50.0f);
    // The flags outrank the speed: 0x8000 meets the ball even at 3.0, and 0x200000 waits even at
    // 1.0.
    const struct {
        float speed;
        uint32_t flags;
        bool meets;
    } cases[] = {{1.5f, 0, true}, {1.51f, 0, false}, {3.0f, 0x8000, true}, {1.0f, 0x200000, false}};
    for (const auto& c : cases) {
        ball().speed() = c.speed;
        me().flags_c0() = c.flags;
        // A 25 left by an earlier row would look like a new decision to meet the ball.
        me().behaviour() = 7;
        run(fn::wait_for_ball_or_meet_it, me().addr(), 200.0f, 0.0f);
        EXPECT_EQ(me().behaviour() == 25, c.meets) << c.speed;
        EXPECT_EQ(target_of(me()), (c.meets ? step_target(10) : target{200, 0})) << c.speed;
    }
    // A ball travelling away from the point is met.
    ball().speed() = 3.0f;
    ball().direction() = pi_f;
    me().flags_c0() = 0;
    run(fn::wait_for_ball_or_meet_it, me().addr(), 200.0f, 0.0f);
    // This is the flag that makes the fast row with 0x8000 above meet the ball, so the decision
    // carries over to later calls.
    EXPECT_EQ(me().flags_c0(), 0x8000u);
}

TEST_F(BallPath, BendShrinksAfterTheResetAndNeverGoesNegative) {
    interception.returns(10);
    put_f64(ram::meeting_bend_threshold.addr, 0.1);
    put_f32(ram::meeting_bend_decrease.addr, 0.5f);
    ball().flags_b() = 0x1000;
    put_f32(angle_object + 4, 1.0f);
    match.place(0, 7, 0.0f, 0.0f);
    run(fn::reset_meeting_deflection);
    // The reset starts the bend at pi/4. Each later run takes off 0.5, giving 0.285 and then 0
    // where -0.215 would follow. The x values are about 70, 28, 0 and 0.
    const float expected_bends[] = {0.7853982f, 0.2853982f, 0.0f, 0.0f};
    for (float bend : expected_bends) {
        me().target_angle() = 0.0f;
        run(fn::run_to_meeting_step_bent, me().addr());
        EXPECT_NEAR(me().target_x(), std::trunc(100.0 * std::sin(bend)), 1.0) << bend;
        EXPECT_GE(f32(ram::meeting_bend.addr), 0.0f);
    }
    EXPECT_EQ(bearing.call_count(), 4u);
}

TEST_F(BallPath, MarkerInTheAttackArea) {
    // For side 0, z = 345 is inside and 344 is not. Side 1 uses the mirrored area, so its -345 is
    // inside and 345 outside.
    const struct {
        uint32_t side;
        float x, z;
        uint32_t inside;
    } cases[] = {{0, 0.0f, 345.0f, 1}, {0, 0.0f, 344.0f, 0}, {0, 200.0f, 400.0f, 0}, {1, -199.0f, -345.0f, 1}, {1, 0.0f, 345.0f, 0}};
    for (const auto& c : cases) {
        put_f32(marker_object, c.x);
        put_f32(marker_object + 8, c.z);
        EXPECT_EQ(run(fn::is_ball_marker_in_attack_area, fig(c.side, 7).addr()), c.inside) << c.side << " " << c.z;
    }
}

TEST_F(BallPath, SlowBallGuardsTheGoalSideOfAWideTarget) {
    ball().speed() = 1.0f;
    team(0).reference_ball_distance() = 300.0f;
    me().ball_distance() = 50.0f;
    // The target moves only when it is both on side 0's own half and wide: x = 150 is too central,
    // and z = 100 is on the other half.
    const struct {
        target in;
        bool moved;
    } cases[] = {{{-100, 250}, true}, {{-100, 150}, false}, {{100, 250}, false}};
    for (const auto& c : cases) {
        set_target(me(), c.in.z, c.in.x);
        EXPECT_EQ(on(fn::guard_goal_side_when_ball_slow, me()) != c.in, c.moved) << c.in;
    }
    me().ball_distance() = 34.0f;
    set_target(me(), -100, 250);
    EXPECT_EQ(on(fn::guard_goal_side_when_ball_slow, me()), (target{-100, 250})) << "put back close to the ball";
}

} // namespace
} // namespace behaviour_test
