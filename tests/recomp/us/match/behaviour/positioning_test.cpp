// Target helpers, zone positioning, the goal-line guard, wide players and set-piece spots.
#include <cmath>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"

namespace behaviour_test {
namespace {

// The cases centre on slot 5 of side 0, because its team frame equals the pitch frame and the
// expected numbers need no turning. A test writes team, position and ball fields into the emulated
// memory, runs one routine on the figure and compares the target it leaves behind. Targets are
// written z first, then x; z runs from goal to goal, and side 0 defends the goal line at -509.
class Positioning : public BehaviourTest {
protected:
    // Slot 5 of side 0 (attacks +z: its team frame is the pitch frame).
    us::match_figure me() const { return fig(0, 5); }
    // The accessor comes back by value, but assigning through it writes the record in emulated
    // memory. That is why a const helper can still set up a case.
    us::team_record mine() const { return team(0); }
    us::position_record my_position() const { return position(0, 5); }

    // The team lines of the zone family: L, R, B, C and E.
    void lines(int32_t l, int32_t rear, int32_t base, float c, int32_t e) {
        // The arguments follow the letters L, R, B, C, E used in the case comments. The four
        // depths are stored as signed 16-bit values and must fit that range; the factor C stays a
        // float. With B at 0 a compressed zone comes out as R + C x (depth - E).
        mine().ball_forward_z() = static_cast<int16_t>(l);
        mine().rear_line() = static_cast<int16_t>(rear);
        mine().base_line() = static_cast<int16_t>(base);
        mine().depth_factor() = c;
        mine().reference_depth() = static_cast<int16_t>(e);
    }
};

// The limits are 499 along the pitch and 341 across it, and a target exactly on a limit stays put.
// The pair 32000 and -32000 lies near the ends of the 16-bit range, so a clamp that wrapped during
// its comparison would show up here.
TEST_F(Positioning, ClampKeepsTheEdgesAndPullsInWhatLiesBeyond) {
    const struct {
        target in, out;
    } cases[] = {
        {{500, 342}, {499, 341}},   {{499, 341}, {499, 341}},   {{-500, -342}, {-499, -341}},
        {{-499, -341}, {-499, -341}}, {{32000, -32000}, {499, -341}}, {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases) {
        set_target(me(), c.in.z, c.in.x);
        EXPECT_EQ(on(fn::clamp_target_to_pitch, me()), c.out) << c.in;
    }
}

// The limit is d in front of the goal line at -509: d = 80 gives -429 and d = 40 gives -469. The
// last case passes 0x10028, whose low 16 bits are 40, and expects -469 again, so the upper half of
// the argument must not count.
TEST_F(Positioning, KeepFromOwnGoalLineRaisesOnlyWhatLiesBelowTheLimit) {
    for (const auto& [z, d, expected] : {std::tuple{-430, 80u, -429}, {-429, 80u, -429}, {-300, 80u, -300},
                                         {-470, 40u, -469}, {-509, 0x10028u, -469}}) {
        set_target(me(), z, 0);
        run(fn::keep_target_z_from_own_goal_line, me().addr(), d);
        EXPECT_EQ(me().target_z(), expected) << z << " with " << d;
    }
}

// From -300 upwards x is multiplied by the team factor, here 0.5. Below that a ramp takes over and
// falls to 0.3 at -509. The two ranges do not join with this factor: at -301 the result 5786 of
// 10000 is a share of about 0.58, more than the 0.5 used one unit further up.
TEST_F(Positioning, WidthFollowsTheTeamFactorUpToMinus300ThenRampsToThreeTenths) {
    mine().width_factor() = 0.5f;
    const struct {
        int32_t z;
        int32_t x;
        int32_t expected;
    } cases[] = {{-300, 1000, 500}, {-299, -1000, -500}, {-301, 10000, 5786}, {-509, 10000, 3000}, {-509, -10000, -3000}};
    for (const auto& c : cases) {
        set_target(me(), c.z, c.x);
        run(fn::scale_target_x_by_depth, me().addr());
        EXPECT_NEAR(me().target_x(), c.expected, 1) << c.z;
    }
}

// Below a rear line of -350 the shift is scaled by (rear + 509) / 159. At -430 that is 79 / 159,
// so -50 becomes -24.8 and counts as -24; rounding down would give -25. The target starts at x =
// 10 to show that the shift is added and does not replace the old value.
TEST_F(Positioning, LateralShiftFadesOverTheLast159UnitsTruncatedTowardsZero) {
    const struct {
        int32_t rear;
        int16_t shift;
        int32_t added;
    } cases[] = {{-350, 100, 100}, {-351, 100, 99}, {-351, -100, -99}, {-351, 159, 158}, {-509, 100, 0}, {-430, -50, -24}};
    for (const auto& c : cases) {
        mine().rear_line() = static_cast<int16_t>(c.rear);
        ball().lateral_shift() = c.shift;
        set_target(me(), 0, 10);
        run(fn::add_lateral_shift_to_target_x, me().addr());
        EXPECT_EQ(me().target_x(), 10 + c.added) << c.rear << " " << c.shift;
    }
}

// The sign of the mirrored formation x picks the wing, and 0 counts as positive. The target is
// then moved out to at least 271 on that wing. For side 1 a stored -40 reads as 40, so x = -100
// crosses over to 271, while 330 already lies beyond and is kept.
TEST_F(Positioning, FormationXIsMirroredBySideAndDecidesTheWing) {
    const struct {
        uint32_t side;
        int16_t formation_x;
        int32_t x_in, x_out;
    } cases[] = {{0, 0, 0, 271}, {0, 40, 300, 300}, {0, -40, 0, -271}, {1, 40, 0, -271}, {1, -40, -100, 271}, {1, -40, 330, 330}};
    for (const auto& c : cases) {
        position(c.side, 5).formation_x() = c.formation_x;
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_formation_x_for_side, fig(c.side, 5).addr())),
                  c.side == 0 ? c.formation_x : -c.formation_x);
        set_target(fig(c.side, 5), 0, c.x_in);
        run(fn::push_target_x_to_wing, fig(c.side, 5).addr());
        EXPECT_EQ(fig(c.side, 5).target_x(), c.x_out) << c.side << " " << c.formation_x;
    }
}

// For side 1 the call negates z in place, so it is not repeatable: the second call turns -123 back
// into 123. A caller must run it exactly once per target. x is left alone.
TEST_F(Positioning, OrientationTurnsOnlyForATeamAttackingMinusZ) {
    set_target(fig(1, 5), 123, 45);
    EXPECT_EQ(on(fn::orient_target_z_for_side, fig(1, 5)), (target{-123, 45}));
    EXPECT_EQ(on(fn::orient_target_z_for_side, fig(1, 5)), (target{123, 45}));
    set_target(me(), 123, 45);
    EXPECT_EQ(on(fn::orient_target_z_for_side, me()), (target{123, 45}));
}

// Without possession the target lies between formation x 200 and ball x 100, at 150 for a share of
// 0.5.
TEST_F(Positioning, TowardsBallKeepsTheShareOfTheSpreadOrAddsTheShift) {
    my_position().formation_x() = 200;
    ball().pos_x() = 100.0f;
    ball().lateral_shift() = 30;
    mine().possession() = 0;
    run(fn::set_target_x_towards_ball, me().addr(), 0.5f);
    EXPECT_EQ(me().target_x(), 150);
    // The second possession field is enough to change the rule, although the first is still 0. The
    // share no longer counts, and the lateral shift is added to the formation: 200 + 30 = 230.
    // With 330 the sum of 360 is then cut to the pitch limit of 341.
    mine().second_possession() = 1;
    run(fn::set_target_x_towards_ball, me().addr(), 0.5f);
    EXPECT_EQ(me().target_x(), 230);
    my_position().formation_x() = 330;
    run(fn::set_target_x_towards_ball, me().addr(), 0.5f);
    EXPECT_EQ(me().target_x(), 341) << "clamped";
}

// In possession the depth is counted from the base line. 150 + 60 = 210 is cut to 200, while 150 +
// 40 = 190 passes unchanged. The last three rows give the same sum of 230 to different routines,
// so that the cap is seen to belong to the routine and not to the inputs.
TEST_F(Positioning, FormationDepthIsCappedAt200OnlyByTheCappedMembers) {
    mine().possession() = 1;
    const struct {
        int32_t base, depth;
        recomp::fn_addr routine;
        int32_t z;
    } cases[] = {
        {150, 60, fn::set_target_z_from_formation, 200}, {150, 40, fn::set_target_z_from_formation, 190},
        {150, 80, fn::take_formation_zone, 200},         {150, 80, fn::take_formation_zone_uncapped, 230},
        {150, 80, fn::take_formation_zone_narrow, 230},
    };
    for (const auto& c : cases) {
        mine().base_line() = static_cast<int16_t>(c.base);
        my_position().depth() = static_cast<int16_t>(c.depth);
        EXPECT_EQ(on(c.routine, me()).z, c.z) << c.routine.vram;
    }
}

// Holding means 40 behind L, but not deeper than -469: L = -261 gives -301, and L = -500 would
// give -540 and is raised. The zone takes over once L reaches R + 40 = -260, so the first two rows
// sit on either side of that switch. The start x of 7 shows which routine keeps the old x and
// which takes formation x 100.
TEST_F(Positioning, HoldingBehindTheBallLineGivesWayToTheZoneFromR40) {
    my_position().depth() = -300;
    my_position().formation_x() = 100;
    mine().possession() = 1;
    const struct {
        int32_t l;
        recomp::fn_addr routine;
        target expected;
    } cases[] = {
        // R = -300, C = 0.5, E = -400: the compressed zone is -300 + 0.5 x 100 = -250.
        {-261, fn::hold_behind_ball_line_or_zone, {-301, 100}},
        {-260, fn::hold_behind_ball_line_or_zone, {-250, 100}},
        {-500, fn::hold_behind_ball_line, {-469, 7}},
        {-500, fn::hold_behind_ball_line_in_lane, {-469, 100}},
    };
    for (const auto& c : cases) {
        lines(c.l, -300, 0, 0.5f, -400);
        set_target(me(), 0, 7);
        EXPECT_EQ(on(c.routine, me()), c.expected) << c.l;
    }
}

// The formation depth of 100 is first lowered to L - 60, which gives 40 and -260 in the first two
// cases. In the third, L lies behind R: the upper limit would be -290, but the lower one, 38 in
// front of R, gives -162. Applying the limits in the other order would return -290.
TEST_F(Positioning, BetweenLinesTheRaiseWinsWhenTheLimitsCross) {
    mine().possession() = 1;
    my_position().formation_x() = 0;
    ball().pos_x() = 0.0f;
    my_position().depth() = 0;
    const struct {
        int32_t l, rear;
        int32_t z;
    } cases[] = {{100, -300, 40}, {-200, -300, -260}, {-230, -200, -162}};
    for (const auto& c : cases) {
        lines(c.l, c.rear, 100, 0.5f, 0);
        EXPECT_EQ(on(fn::take_formation_zone_between_lines, me()).z, c.z) << c.l;
    }
}

// The spot lies 80 to one side of the ball. Up to a ball x of 231 the formation x decides: beyond
// the ball gives 231 + 80 = 311, inside it gives 151. Further out the spot is on the inner side
// whatever the formation says, which keeps it away from the touchline; fractions are dropped.
TEST_F(Positioning, SupportSpotUsesTheFormationTestUpToBallX231) {
    const struct {
        float ball_x;
        int16_t formation_x;
        int32_t x;
    } cases[] = {{231.0f, 300, 311}, {231.0f, 0, 151}, {231.5f, 300, 151}, {-231.5f, -300, -151}, {-100.0f, -300, -180}};
    for (const auto& c : cases) {
        ball().pos_x() = c.ball_x;
        my_position().formation_x() = c.formation_x;
        EXPECT_EQ(on(fn::take_support_spot_beside_ball, me()).x, c.x) << c.ball_x;
    }
}

// List entries are 8 bytes apart, with a slot number first and a float at +4. The writes therefore
// reach the third entry's value and the second entry's slot. When slot 6 is listed, slot 5 gets
// the plain rear line zone: -300 + 10 + 20 = -270.
TEST_F(Positioning, RearLineZoneReadsTheThirdListEntryOnlyForTheSecond) {
    lines(0, -300, 0, 1.0f, 0);
    mine().rear_line_offset() = 10;
    my_position().depth() = 20;
    put_f32(mine().position_list() + 16 + 4, 100.0f);
    for (const auto& [listed, z] : {std::pair{uint16_t{5}, 20}, {uint16_t{6}, -270}}) {
        put_u16(mine().position_list() + 8, listed);
        EXPECT_EQ(on(fn::take_rear_line_zone, me()).z, z) << listed;
    }
}

TEST_F(Positioning, TeamMateZoneFollowsSlot10AndStandsStillFrom11) {
    lines(0, -300, 0, 1.0f, 0);
    mine().possession() = 1;
    position(0, 10).depth() = 50;
    me().flags_f2() = 0x10;
    // Here x comes before z, the reverse of a target. The two figures are about 27 apart, inside
    // the 40 at which flag 0x10 is dropped.
    match.place(0, 5, 12.7f, -33.9f);
    match.place(0, 10, 0.0f, -10.0f);
    me().reference_slot() = 10;
    EXPECT_EQ(on(fn::take_compressed_zone_of_team_mate, me()).z, -250);
    EXPECT_EQ(me().flags_f2(), 0) << "closer than 40 to the team-mate";
    // A side has slots 0 to 10, so 11 names no team-mate. The figure's own position, with
    // fractions cut off, becomes the target, and flag 0x10 is cleared while its neighbour 0x1
    // survives.
    me().reference_slot() = 11;
    me().flags_f2() = 0x11;
    EXPECT_EQ(on(fn::take_compressed_zone_of_team_mate, me()), (target{-33, 12}));
    EXPECT_EQ(me().flags_f2(), 1);
}

// With L at -338 or -300 the guard stays at -379, 130 in front of the goal line. One unit lower he
// follows the ball: -389 is 50 behind L = -339, and -464 is about halfway between -420 and -509.
TEST_F(Positioning, GoalLineGuardOnTheBallLine) {
    mine().reference_ball_angle() = 0.0f;
    const struct {
        int32_t l;
        int32_t z;
    } cases[] = {{-338, -379}, {-339, -389}, {-420, -464}, {-300, -379}};
    for (const auto& c : cases) {
        mine().ball_forward_z() = static_cast<int16_t>(c.l);
        EXPECT_EQ(on(fn::guard_goal_on_ball_line, me()), (target{c.z, 0})) << c.l;
    }
    // A quarter of a turn to the side is held at 3/8 of a turn: x = (z + 509) x tan(3/8 pi).
    mine().ball_forward_z() = -420;
    // The guard stands 45 in front of the goal line here, so the held angle gives x of about 109.
    // Without the limit the tangent of 1.5 would put him some 630 to the side, well off the pitch.
    mine().reference_ball_angle() = 1.5f;
    EXPECT_NEAR(on(fn::guard_goal_on_ball_line, me()).x, 45.0 * std::tan(3.0 * M_PI / 8.0), 1.0);
    team(1).ball_forward_z() = -420;
    // The ball line of side 1 is given in its own frame, hence -420 again, but the angle is in the
    // pitch frame, where pi points along its attack. The resulting target is in the pitch frame
    // too: +464.
    team(1).reference_ball_angle() = pi_f;
    EXPECT_EQ(on(fn::guard_goal_on_ball_line, fig(1, 5)), (target{464, 0}));
}

TEST_F(Positioning, GoalLineStandsFiveInsideWithinTwentyOfTheCentre) {
    ball().last_touch() = fig(1, 3).addr();
    // The x offset is the last toucher's random bits modulo 41, minus 20. 0 and 41 both give -20,
    // 40 gives 20, and 65535 leaves 17 and gives -3.
    for (uint16_t cycle : {0, 40, 41, 65535}) {
        fig(1, 3).random_bits() = cycle;
        const target t0 = on(fn::guard_goal_line, me());
        EXPECT_EQ(t0.z, -504);
        EXPECT_EQ(t0.x, static_cast<int32_t>(cycle % 41) - 20);
        EXPECT_EQ(on(fn::guard_goal_line, fig(1, 5)).z, 504);
    }
}

// The spot is 50 from the ball towards the goal the side attacks, so the sign of z differs between
// the sides while x stays 0.
TEST_F(Positioning, BallCircleSpotOnTheCentreSpotLiesInLineWithTheBall) {
    EXPECT_EQ(on(fn::take_spot_on_ball_circle, me()), (target{50, 0}));
    EXPECT_EQ(on(fn::take_spot_on_ball_circle, fig(1, 5)), (target{-50, 0}));
}

TEST_F(Positioning, WideSpot) {
    const us::match_figure w = me();
    mine().wide_player() = w.addr();
    team(1).rear_line() = -300;
    const struct {
        bool is_wide;
        int32_t l;
        float x;
        float forward;
        uint32_t flags;
        target expected;
    } cases[] = {
        {true, 401, 10.0f, 0.0f, 0, {350, 271}},
        {true, 400, -10.0f, 0.0f, 0, {499, -271}},
        {false, 420, -10.0f, 0.0f, 0, {350, -291}},
        {false, 100, 280.0f, 0.0f, 0, {60, 320}},
        {false, 100, 100.0f, 0.0f, 0, {60, 311}},
        {false, 100, -100.0f, 0.0f, 0, {60, -311}},
        {false, 100, 100.0f, 60.0f, 0, {200, 291}},
        {false, 250, 100.0f, 200.0f, 0, {300, 291}},
        {false, 250, 100.0f, 200.0f, 0x80, {200, 291}},
    };
    // The other rear line at -300 is 300 in this team's frame. A figure 100 behind L gets L - 40 =
    // 60; one 40 behind gets L + 100 = 200. With L = 250 that sum would be 350 and stops at 300.
    // Fields are written afresh in each pass so that no case inherits from the one before.
    for (const auto& c : cases) {
        mine().wide_player() = c.is_wide ? w.addr() : 0;
        mine().designated_figure() = 0;
        mine().ball_forward_z() = static_cast<int16_t>(c.l);
        mine().flags_ea4() = c.flags;
        ball().pos_x() = c.x;
        match.place(0, 5, c.x, c.forward);
        EXPECT_EQ(on(fn::take_wide_spot, w), c.expected) << c.l << " " << c.x;
    }
}

// A lane bit moves the target 300 back towards the own goal, which is -200 for side 0 and 400 for
// side 1. Bit 0x20 places x 125 outside the formation, 101 + 125 = 226, mirrored for side 1. When
// both bits are set, the result is that of 0x10.
TEST_F(Positioning, PullWideChangesNothingWithoutALaneBit) {
    my_position().formation_x() = 101;
    mine().tactic_age() = 0;
    const struct {
        uint32_t flags;
        uint32_t side;
        target expected;
    } cases[] = {
        {0x00, 0, {100, 7}}, {0x20, 0, {-200, 226}}, {0x10, 0, {-200, -125}}, {0x30, 0, {-200, -125}}, {0x20, 1, {400, -226}},
    };
    for (const auto& c : cases) {
        const us::match_figure f = fig(c.side, 5);
        position(c.side, 5).formation_x() = 101;
        team(c.side).tactic_age() = 0;
        f.flags_c0() = c.flags;
        match.place(c.side, 5, 0.0f, 0.0f);
        set_target(f, 100, 7);
        EXPECT_EQ(on(fn::pull_target_wide_by_flags, f), c.expected) << c.flags;
    }
}

class SetPieces : public Positioning {
protected:
    void SetUp() override {
        mine().opponent_team() = MatchState::team(1);
        mine().set_piece_side() = 1;
        mine().set_piece_lane(5) = 2;
        mine().set_piece_line_lane(5) = 3;
        mine().lane_depth_limit(3) = 480;
        me().set_piece_slot() = 5;
        // Lane entries are 16 bits wide, so +4 is lane 2 and +6 is lane 3, matching the lanes
        // given to slot 5 above. The stored -120 and -40 appear in the run spot cases as 120 and
        // 40, so the sign is turned on the way.
        put_u16(ram::set_piece_lane_x_350.addr + 4, static_cast<uint16_t>(-120));
        put_u16(ram::set_piece_lane_x_489.addr + 6, static_cast<uint16_t>(-40));
        my_position().formation_x() = 60;
        my_position().depth() = 0;
        team(1).rear_line_offset() = 0;
    }
};

// One unit past 350 the x comes from the second line: 120 - 80 / 139 is 119.4 and is cut to 119.
TEST_F(SetPieces, RunSpotInterpolatesUpTo350AndFollowsTheLaneBeyond) {
    // v = -(other rear line) - 10; u = 150.
    const struct {
        int32_t other_rear;
        target expected;
    } cases[] = {
        // v = 350: the line from (150, 60) to (350, 120) at 350.
        {-360, {350, 120}},
        // v = 351: the lane line from (350, 120) to (489, 40), z kept.
        {-361, {351, 119}},
        // v = 150: no further than u, the attack spot (team not in possession: depth from R).
        {-160, {-130, 60}},
    };
    mine().rear_line() = -430;
    mine().depth_factor() = 1.0f;
    for (const auto& c : cases) {
        team(1).rear_line() = static_cast<int16_t>(c.other_rear);
        EXPECT_EQ(on(fn::take_set_piece_run_spot, me()), c.expected) << c.other_rear;
    }
}

// Phases 4 and 5 get the same depth of -100 but end at 330 and 150, so the phase alone makes that
// difference. In phase 6 the depth of 200 is what leads to 330.
TEST_F(SetPieces, AttackSpotIs330InPossessionAtRestartPhase4) {
    mine().possession() = 1;
    for (const auto& [phase, depth, z] : {std::tuple{uint8_t{4}, -100, 330}, {uint8_t{6}, 200, 330}, {uint8_t{5}, -100, 150}}) {
        put_u8(ram::restart_phase.addr, phase);
        my_position().depth() = static_cast<int16_t>(depth);
        team(1).rear_line() = -260;
        EXPECT_EQ(on(fn::take_set_piece_attack_spot, me()).z, z) << int{phase};
    }
}

TEST_F(SetPieces, DesignatedRunnerGoesToTheGoalLineUntilHeIsPast) {
    team(1).rear_line() = -300;
    mine().designated_runner() = me().addr();
    // The flag is set once for both calls. At z = 400 the figure has passed the other rear line at
    // 300, so he is sent back to the usual depth, 300 - 10 = 290, and the flag is used up.
    mine().flags_ea4() = 0x2000;
    match.place(0, 5, 0.0f, 100.0f);
    EXPECT_EQ(on(fn::take_set_piece_run_spot, me()).z, 499);
    match.place(0, 5, 0.0f, 400.0f);
    EXPECT_EQ(on(fn::take_set_piece_run_spot, me()).z, 290);
    EXPECT_EQ(mine().flags_ea4(), 0u);
}

TEST_F(SetPieces, RestartEntriesResetTheFigureAndMarkThePlay) {
    me().flags_c4() = 0x401;
    me().action_record() = 0x80123456;
    me().control_flags() = 0x301;
    put_u16(ram::restart_line_depth.addr, static_cast<uint16_t>(-222));
    match.place(0, 5, -37.9f, 12.0f).phase(0);
    EXPECT_EQ(on(fn::take_restart_line_spot, me()), (target{-222, -37}));
    EXPECT_EQ(me().flags_c4(), 0x1u);
    EXPECT_EQ(me().action_record(), 0u);
    // This entry clears 0x200 and leaves 0x100. The routine tested next clears both, so the same
    // start value 0x301 ends at 0x1 there.
    EXPECT_EQ(me().control_flags(), 0x101);
    me().control_flags() = 0x301;
    me().flags_c4() = 0x400;
    match.phase(6);
    run(fn::drop_action_record_unless_free_kick, me().addr());
    EXPECT_EQ(me().control_flags(), 0x301) << "a free kick keeps its record";
    match.phase(5);
    run(fn::drop_action_record_unless_free_kick, me().addr());
    EXPECT_EQ(me().control_flags(), 0x1);
    EXPECT_EQ(me().flags_c4(), 0u);
    ball().pos_x() = -3.5f;
    ball().pos_z() = 7.9f;
    EXPECT_EQ(on(fn::target_ball_and_mark_restart, me()), (target{7, -3}));
    EXPECT_EQ(u16(ram::play_state.addr) & 0x8000, 0x8000);
    // The speed is 0.5 plus a tenth for each step of the bits modulo 15: 14 gives 1.9 and 15 wraps
    // back to 0.5.
    for (const auto& [cycle, speed] : {std::pair{uint16_t{0}, 0.5f}, {uint16_t{14}, 1.9f}, {uint16_t{15}, 0.5f}}) {
        me().random_bits() = cycle;
        run(fn::set_run_speed_by_cycle, me().addr());
        EXPECT_FLOAT_EQ(me().speed_limit(), speed);
    }
}

TEST_F(SetPieces, ThrowInSpotsAndTheWalkOn) {
    const us::restart_state rs(rdram, us::ram::restart_state_addr, "test");
    rs.throw_receiver(0) = me().addr();
    for (uint32_t i = 0; i < 4; i++) {
        rs.throw_target(i) = static_cast<int16_t>(10 * (i + 1));
    }
    // The four values form two pairs of z and x. The named receiver takes the first pair, another
    // figure the second.
    EXPECT_EQ(on(fn::take_throw_in_spot, me()), (target{10, 20}));
    EXPECT_EQ(on(fn::take_throw_in_spot, fig(0, 6)), (target{30, 40}));
    for (const auto& [x, cleared] : {std::pair{340.9f, true}, {-341.0f, false}}) {
        // Set again in each pass because the call clears it once the figure is within 341 of the
        // centre line. At exactly 341 he still counts as outside.
        rs.special_receiver() = 1;
        match.place(0, 5, x, -20.5f);
        EXPECT_EQ(on(fn::walk_onto_pitch, me()), (target{-20, 0}));
        EXPECT_EQ(rs.special_receiver() == 0, cleared) << x;
    }
}

} // namespace
} // namespace behaviour_test

namespace behaviour_test {
namespace {

// A rear line of -400 gives v = 390, past 350, so that both lane tables are needed. Lane 10 is
// rejected in each of them. The first lane must be put back to a valid 0 before the second check,
// or the routine would stop at the first table again; the routine named in the message tells the
// two apart.
TEST_F(SetPieces, ALanePastTheLaneTablesEndsTheRoutine) {
    team(1).rear_line() = -400;
    mine().set_piece_lane(5) = 10;
    EXPECT_FATAL(run(fn::take_set_piece_run_spot, me().addr()), 1, "take_set_piece_run_spot");
    mine().set_piece_lane(5) = 0;
    mine().set_piece_line_lane(5) = 10;
    EXPECT_FATAL(run(fn::take_set_piece_run_spot, me().addr()), 1, "set_target_x_on_set_piece_line");
}

} // namespace
} // namespace behaviour_test
