// Marking and pressing: goal-side spots, the marking distance, pressing, tracking and cutting.
#include <cmath>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"

namespace behaviour_test {
namespace {

class MarkingAndPressing : public BehaviourTest {
protected:
    void SetUp() override {
        // The two width factors differ on purpose of the goal-side test: with equal values, a
        // routine that mixed up the sides would still give the expected numbers.
        put_f64(ram::marking_width_factor_right.addr, 0.5);
        put_f64(ram::marking_width_factor_left.addr, 0.25);
        put_f64(ram::marking_distance_factor.addr, 0.004);
        // With the ball at 300 the aim spot lies 50 inside the goal line, at z -459. Tests that
        // need another spot overwrite this value.
        team(0).reference_ball_distance() = 300.0f;
    }
    // Slot 4 of side 0 (own goal at z -509) marking slot 9 of side 1.
    us::match_figure me() const { return fig(0, 4); }
    us::match_figure opponent() const { return fig(1, 9); }
};

// The aim spot is read off from points level with it: moving 100 sideways from x 100 must end at x
// 0 with z unchanged. That puts the spot at -479 for a ball distance of 60 and at -459 for 300. A
// tolerance of 1 allows for rounding to whole units.
TEST_F(MarkingAndPressing, BetweenPointAndGoalAimsAtASpotInsideTheGoalLine) {
    const struct {
        float ball_distance;
        float z, x, r;
        target expected;
    } cases[] = {
        // Straight in front of the goal: r towards the aim spot.
        {300.0f, -300.0f, 0.0f, 20.0f, {-320, 0}},
        // The aim spot 30 inside the goal line when the ball is 60 from goal: a point level with
        // it at 100 to the side ends on the goal line's side of the spot.
        {60.0f, -479.0f, 100.0f, 100.0f, {-479, 0}},
        {300.0f, -459.0f, 100.0f, 100.0f, {-459, 0}},
    };
    for (const auto& c : cases) {
        team(0).reference_ball_distance() = c.ball_distance;
        run(fn::set_target_between_point_and_goal, me().addr(), c.z, c.x, c.r);
        EXPECT_NEAR(me().target_z(), c.expected.z, 1) << c.z;
        EXPECT_NEAR(me().target_x(), c.expected.x, 1) << c.z;
    }
}

// The expected values follow 20 - 10 x factor x (250 - d), where d is the depth from the goal line
// at -509, and stay at 20 from d 250 on. For z -400, d is 109 and the result 20 - 0.04 x 141 =
// 14.36.
TEST_F(MarkingAndPressing, MarkingDistanceIs20FromTheFormulaAt250AndNeverBelow10) {
    const struct {
        float z;
        float expected;
    } cases[] = {{-259.0f, 20.0f}, {-258.0f, 20.0f}, {-309.0f, 18.0f}, {-509.0f, 10.0f}, {-400.0f, 14.36f}};
    for (const auto& c : cases) {
        EXPECT_NEAR(run<float>(fn::get_marking_distance, me().addr(), c.z, 0.0f), c.expected, 1e-4) << c.z;
    }
    put_f64(ram::marking_distance_factor.addr, 0.001);
    EXPECT_NEAR(run<float>(fn::get_marking_distance, me().addr(), -509.0f, 0.0f), 17.5f, 1e-4);
}

TEST_F(MarkingAndPressing, GoalSideMarkKeepsTheWidthOfClass2NearTheBall) {
    // The opponent straight in front of the goal: the target lies 150 to the side of the ball.
    me().marked_slot() = 9;
    // With the opponent at the origin, a plain goal-side mark at distance 10 ends at z -10 and x
    // 0. Any other x in the cases therefore comes from the width rule alone.
    match.place(1, 9, 0.0f, 0.0f).place(0, 4, 0.0f, -100.0f);
    put_f32(team(0).position_list() + 16 + 4, 0.0f);
    const struct {
        float ball_x;
        uint8_t position_class;
        uint8_t code;
        int32_t x;
    } cases[] = {{-150.0f, 2, 0, -25}, {150.0f, 2, 0, 37}, {-150.0f, 1, 0, 0}, {-150.0f, 2, 26, 0}, {-90.0f, 2, 0, 0}};
    // Mirrored ball positions give -25 and 37 because the left and right factors differ. Class 1,
    // behaviour code 26 or a ball only 90 to the side each bring x back to 0, and z is -10
    // throughout.
    for (const auto& c : cases) {
        ball().pos_x() = c.ball_x;
        position(0, 4).flags() = c.position_class;
        me().behaviour() = c.code;
        run(fn::mark_opponent_goal_side, me().addr(), 10.0f);
        EXPECT_EQ(me().target_x(), c.x) << c.ball_x << " " << int{c.position_class} << " " << int{c.code};
        EXPECT_EQ(me().target_z(), -10);
    }
}

// The opponent stands at 330 to the side, and a step of 10 alone would leave the target at 320 or
// more. The bounds of 200 and 310 are thus met only when the width is held in. The last case has
// ball and opponent on opposite wings.
TEST_F(MarkingAndPressing, GoalSideMarkNeverGoesWiderThanTheBallAllows) {
    me().marked_slot() = 9;
    for (const auto& [bx, ox, limit] : {std::tuple{0.0f, 330.0f, 200}, {-260.0f, -330.0f, 310}, {260.0f, -330.0f, 310}}) {
        ball().pos_x() = bx;
        match.place(1, 9, ox, 100.0f);
        run(fn::mark_opponent_goal_side, me().addr(), 10.0f);
        EXPECT_LE(std::abs(int32_t{me().target_x()}), limit) << bx << " " << ox;
    }
}

// Bearing 0 points along plus z, so the step of 10 changes z from 40 to 50 and leaves x at -6. In
// the other two cases the spot is measured from the carrier at z -200: 0.6 x 100 = 60 towards the
// goal gives -260.
TEST_F(MarkingAndPressing, PressesACarrierInFullControlOnlyAlongTheBearing) {
    const us::match_figure carrier = opponent();
    ball().possessor() = carrier.addr();
    match.place(1, 9, 0.0f, -200.0f).phase(0);
    me().ball_distance() = 100.0f;
    me().target_angle() = 0.0f;
    me().last_target_z() = 40;
    me().last_target_x() = -6;
    const struct {
        uint32_t flags;
        uint16_t action;
        target expected;
    } cases[] = {
        {0x400, 3, {50, -6}},      // full control: the last target moved on by 10
        {0x400, 13, {-260, 0}},    // action 13: pressed from the goal side at 0.6 x 100
        {0x000, 3, {-260, 0}},
    };
    for (const auto& c : cases) {
        carrier.flags_c0() = c.flags;
        carrier.action_id() = c.action;
        // Set again for each case, since the routine stores its answer in the last target, as the
        // checks below show, and a case in full control starts from that value.
        me().last_target_z() = 40;
        me().last_target_x() = -6;
        EXPECT_EQ(on(fn::press_ball_carrier, me()), c.expected) << c.flags << " " << c.action;
        EXPECT_EQ(me().last_target_z(), c.expected.z);
        EXPECT_EQ(me().last_target_x(), c.expected.x);
    }
}

TEST_F(MarkingAndPressing, TrackingAndCutting) {
    set_target(me(), 77, 7);
    me().reference_slot() = 11;
    // Bit 0x4 is the one the tracking routine changes: it is cleared when there is nothing to
    // track and set again when there is. Bit 0x1 is there to show that other flags survive.
    me().flags_c8() = 0x5;
    ball().flags_b() = 0;
    EXPECT_EQ(on(fn::track_assigned_opponent, me()), (target{77, 7}));
    EXPECT_EQ(me().flags_c8(), 0x1u);
    ball().flags_b() = 0x10;
    me().reference_slot() = 9;
    match.place(1, 9, 0.0f, -300.0f).place(0, 4, 0.0f, -200.0f);
    EXPECT_EQ(on(fn::track_assigned_opponent, me()), (target{-309, 0})) << "goal-side of the figure";
    EXPECT_EQ(me().flags_c8(), 0x5u);

    // With marked slot 0 the target stays as the tracking call left it, so this check depends on
    // the one before.
    me().marked_slot() = 0;
    EXPECT_EQ(on(fn::cut_line_to_goal, me()), (target{-309, 0}));
    me().marked_slot() = 9;
    // The opponent is 100 from the figure. From (x 100, z -409) to the goal centre at (0, -509)
    // the line runs at 45 degrees, so 100 along it takes 70.7 off x and leaves 29.3, cut to 29.
    match.place(1, 9, 100.0f, -409.0f).place(0, 4, 100.0f, -309.0f);
    EXPECT_EQ(on(fn::cut_line_to_goal, me()), (target{-309, 29})) << "z kept, x on the line at the figure's distance";
}

TEST_F(MarkingAndPressing, InterceptingAStandingFigureAimsWhereItStands) {
    set_target(me(), 1, 1);
    put_u32(ram::intercepted_runner.addr, 0);
    EXPECT_EQ(on(fn::intercept_figure_run, me()), (target{1, 1}));
    put_u32(ram::intercepted_runner.addr, opponent().addr());
    // The halves show that coordinates are cut towards zero: 120.5 becomes 120 and -30.5 becomes
    // -30, not -31.
    match.place(1, 9, -30.5f, 120.5f);
    opponent().speed() = 0.0f;
    opponent().heading() = 1.0f;
    EXPECT_EQ(on(fn::intercept_figure_run, me()), (target{120, -30}));
    // Now the aim lies ahead of the runner: heading 0 is plus z, and 120.5 moves on by 20 to
    // 140.5. While the figure stood still, its heading of 1.0 had no effect.
    opponent().speed() = 2.0f;
    opponent().heading() = 0.0f;
    EXPECT_EQ(on(fn::intercept_figure_run, me()), (target{140, -30}));
}

TEST_F(MarkingAndPressing, ReceivingPointIsHeldAtTheTeamsDepthLimit) {
    const us::match_figure o = fig(1, 6);
    me().watched_slot() = 6;
    // A pass to z -100 is in front of this limit and is taken as it is, with x 80. One to z -300
    // lies behind it, so z is held at -200 and x comes from the opponent's own 55.5 and not from
    // the pass.
    team(0).last_line() = -200;
    o.pass_record() = pass_arena;
    match.place(1, 6, 55.5f, 0.0f).place(0, 4, 1.5f, 2.5f);
    put_u16(pass_arena + 0x60, 80);
    for (const auto& [z, expected] : {std::pair{int16_t{-100}, target{-100, 80}}, {int16_t{-300}, target{-200, 55}}}) {
        put_u16(pass_arena + 0x5E, static_cast<uint16_t>(z));
        EXPECT_EQ(on(fn::mark_receiving_point, me()), expected) << z;
    }
    // Without a pass record the figure's own position becomes the target, (z 2.5, x 1.5) cut to
    // (2, 1).
    o.pass_record() = 0;
    EXPECT_EQ(on(fn::mark_receiving_point, me()), (target{2, 1}));
}

TEST_F(MarkingAndPressing, CloseDownStandsBetweenTheFocusAndThePositionsOwnSpot) {
    position(0, 4).position_index() = 3;
    // The default codes are 2 bytes each, so offset 6 is the entry of position index 3. The
    // routine goes from there to code 100 and through the behaviour table to the entered routine.
    put_u16(ram::position_default_behaviour.addr + 6, 100);
    enter(100, fn::walk_onto_pitch);
    match.place(0, 4, 0.0f, 200.0f);
    ball().pos_x() = 0.0f;
    ball().pos_z() = 0.0f;
    EXPECT_EQ(on(fn::close_down_from_position, me()), (target{30, 0}));
    ball().possessor() = opponent().addr();
    // A moving carrier widens the gap: 30 from the ball without a possessor becomes 35 at speed
    // 2.3.
    opponent().speed() = 2.3f;
    EXPECT_EQ(on(fn::close_down_from_position, me()), (target{35, 0}));
}

TEST_F(MarkingAndPressing, CloseDownEndsOnACycleThroughTheTable) {
    position(0, 4).position_index() = 1;
    // The default code of position index 1 leads back to the routine under test, which would call
    // itself without end if it did not stop with a fatal error.
    put_u16(ram::position_default_behaviour.addr + 2, 101);
    enter(101, fn::close_down_from_position);
    EXPECT_FATAL(run(fn::close_down_from_position, me().addr()), 1, "close_down_from_position (0x801BCAE0): behaviour code 101");
    // An entry that names no routine, and a code past the table.
    enter(101, recomp::fn_addr{0x80001234});
    EXPECT_FATAL(run(fn::close_down_from_position, me().addr()), 1, "close_down_from_position");
    put_u16(ram::position_default_behaviour.addr + 2, 400);
    EXPECT_FATAL(run(fn::close_down_from_position, me().addr()), 1, "close_down_from_position (0x801BCAE0): behaviour code 400");
    // After a fatal end the routine runs again normally.
    put_u16(ram::position_default_behaviour.addr + 2, 101);
    // Uses the same code 101 that failed before, now with a harmless routine behind it. A mark of
    // the running call left over from the thrown error would make this look like a cycle again.
    enter(101, fn::do_nothing_behaviour);
    EXPECT_NO_THROW(run(fn::close_down_from_position, me().addr()));
}

TEST_F(MarkingAndPressing, SlotsPastTheTeamEndTheRoutine) {
    // The slot bytes can hold values far beyond a team, here 14 and 200. Each routine must end
    // with an error that carries its own name and not read a record outside the team.
    me().marked_slot() = 14;
    EXPECT_FATAL(run(fn::mark_opponent_goal_side, me().addr(), 10.0f), 1, "mark_opponent_goal_side");
    EXPECT_FATAL(run(fn::cut_line_to_goal, me().addr()), 1, "cut_line_to_goal");
    me().watched_slot() = 200;
    EXPECT_FATAL(run(fn::mark_receiving_point, me().addr()), 1, "mark_receiving_point");
}

} // namespace
} // namespace behaviour_test
