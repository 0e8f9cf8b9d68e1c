// The goalkeeper's command table and command run, the guard position against a computation of
// the test's own, the restart places and the human rush out of goal.
#include <gtest/gtest.h>

#include <cmath>

#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

// Drives three keeper routines on side 0's figure: the executor that turns a command number into
// an action, the run that fetches a pending command first, and the positioning step that writes a
// target point. Handlers these would call are replaced by recorders, so a test reads the order of
// calls from the log and the effects from the figure and team records. The fixtures build on each
// other: the base one supplies the recorders, one derived from it prepares guard positions and
// another the rush. State in emulated memory outlives each loop pass, so the loops rewrite the
// fields they check before each run.
constexpr uint32_t controller_list = 0x80710000;

class KeeperCommands : public us_test::HandlerFrames {
protected:
    KeeperCommands() : HandlerFrames(0, 0) {}
    us::team_record team() { return match.side(0); }
    us::match_ball ball() { return match.the_ball(); }
    // The recorder logs the handler's argument, which CommandTable compares with the keeper's
    // address; a handler run for another figure would fail there.
    RoutineStub stance = recorder(fn::step_keeper_stance_action, "stance %u", 0);
    RoutineStub jump = recorder(fn::step_keeper_jump_action, "jump %u", 0);
    RoutineStub guard = recorder(fn::step_keeper_guard_action, "guard %u", 0);
    RoutineStub jumping = recorder(fn::step_jumping_ball_action, "jumping %u", 0);
};

TEST_F(KeeperCommands, CommandTable) {
    // The opponents' nearest player 120 from the ball: command 6 takes stance phase 1.
    put_f32(MatchState::team(1) + 0x6F8, 120.0f);
    // One row per command number. A log with two entries means that the action is set and its
    // handler also runs in the same call; commands 9 and 11, for instance, set the action alone.
    struct Row {
        uint16_t command;
        Log log;       // the action set, then the handler run at once
        int16_t phase; // -1: +0xCC untouched
    } rows[] = {
        {0, {}, -1},
        {1, {"action 31", "stance 0"}, 0},
        {2, {"action 32", "jump 0"}, 0},
        {3, {"action 31", "stance 0"}, 2},
        {4, {"action 38", "guard 0"}, -1},
        {5, {"action 38", "guard 0"}, -1},
        {6, {"action 31", "stance 0"}, 1},
        {7, {"action 32", "jump 0"}, 1},
        {8, {"action 32", "jump 0"}, 2},
        {9, {"action 39"}, -1},
        {10, {"action 31", "stance 0"}, 3},
        {11, {"action 31"}, 4},
        {12, {"action 40"}, -1},
        {13, {"action 41"}, -1},
        {14, {"action 42"}, -1},
        {15, {"action 43"}, -1},
        {16, {"action 31", "stance 0"}, 6},
        {17, {"action 31", "stance 0"}, 8},
        {18, {}, -1},
        {19, {"action 12", "jumping 0"}, -1},
        {20, {"action 31", "stance 0"}, 9},
        {21, {"action 31", "stance 0"}, 10},
        {22, {"action 31", "stance 0"}, 11},
        {23, {"action 31", "stance 0"}, 12},
        {24, {"action 87"}, -1},
        {25, {"action 8"}, -1},
        {26, {"action 72", "jumping 0"}, -1},
        {27, {"action 117"}, -1},
        {28, {}, -1},
        {30, {}, -1},
    };
    // The executor writes a field only for some commands, so each pass first puts known values in
    // all the fields checked below. Without that, a value left by the row before could pass for
    // one written now.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        team().keeper_command() = row.command;
        // No row expects phase -5, so a -5 after the run proves that the command left the phase
        // alone.
        f.action_half(0) = -5;
        f.control_flags() = 0;
        f.flags_c4() = 0;
        f.button_events() = 0;
        f.action_half(5) = 0;
        f.pos_z() = -480.0f;
        f.direction() = 2.0f;
        run(fn::func_802B2B1C_ovl_379BE0, f.addr());
        std::vector<std::string> want = row.log;
        // The table writes 0 where the log holds the keeper's address, which is known only at run
        // time. "stance 0" becomes "stance " and the address in decimal, while "action 31" stays,
        // since its number is the action id.
        for (std::string& line : want) {
            if (line.rfind("action", 0) != 0)
                line = line.substr(0, line.find(' ')) + " " + std::to_string(f.addr());
        }
        EXPECT_EQ(take(), want);
        EXPECT_EQ(f.action_half(0), row.phase >= 0 ? row.phase : -5);
        // Commands 19 and 26 run the same handler but leave different button events, 8 and 1. Both
        // also set half 5 to 1 and overwrite the preset direction of 2.0.
        const bool jumping = row.command == 19 || row.command == 26;
        EXPECT_EQ(f.button_events(), jumping ? (row.command == 19 ? 8 : 1) : 0);
        EXPECT_EQ(f.action_half(5), jumping ? 1 : 0);
        EXPECT_EQ(f.direction(), jumping ? 0.0f : 2.0f); // the keeper's z is not above 0
        // Any command but 0 holds the planner and marks the keeper.
        EXPECT_EQ((f.control_flags() & 0x2) != 0, row.command != 0);
        EXPECT_EQ((f.flags_c4() & 0x1) != 0, row.command != 0);
    }
    // Phase 7 with the opponents' nearest player within 100; +0x84 = pi above z = 0.
    put_f32(MatchState::team(1) + 0x6F8, 100.0f);
    // Command 6 again, now with the distance at 100 instead of 120: phase 7 replaces phase 1, so
    // the limit lies from 100 up to below 120 and 100 itself counts as near.
    team().keeper_command() = 6;
    run(fn::func_802B2B1C_ovl_379BE0, f.addr());
    EXPECT_EQ(f.action_half(0), 7);
    f.pos_z() = 1.0f;
    team().keeper_command() = 26;
    run(fn::func_802B2B1C_ovl_379BE0, f.addr());
    EXPECT_FLOAT_EQ(f.direction(), 3.1415927f);
}

// The planner stub plays the part of the real one by leaving a pending command. It checks that the
// field is already 0 when it is called, so a command left from an earlier frame cannot be taken
// for a new one.
TEST_F(KeeperCommands, RunTeamCommandCopiesThePendingCommand) {
    uint16_t pending = 0;
    RoutineStub plan{fn::plan_keeper_reaction, [&](uint8_t*, recomp_context* ctx) {
                         EXPECT_EQ(team().keeper_pending_command(), 0) << "cleared before planning";
                         team().keeper_pending_command() = pending;
                         recomp::write_result(ctx, 0u);
                     }};
    RoutineStub execute = recorder(fn::func_802B2B1C_ovl_379BE0, "execute %u", 0);
    // A pending command is taken over only when no command is set: {0, 14} ends as 14, while {7,
    // 14} keeps 7. Either way a command other than 0 is executed, and {0, 0} executes nothing.
    struct Case {
        uint16_t command, pending, after;
        bool executed;
    } cases[] = {{0, 0, 0, false}, {0, 14, 14, true}, {7, 14, 7, true}, {5, 0, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.command << " " << c.pending);
        team().keeper_command() = c.command;
        pending = c.pending;
        // The stub's call count runs on through all the cases, so each case compares it with the
        // count just before its own run.
        const size_t before = execute.call_count();
        run(fn::run_team_command, f.addr());
        EXPECT_EQ(team().keeper_command(), c.after);
        EXPECT_EQ(execute.call_count() > before, c.executed);
        take();
    }
}

// Prepares positioning outside a restart and holds a second computation of the guard point to
// compare the routine with.
class GuardPosition : public KeeperCommands {
protected:
    GuardPosition() {
        // The near scale is game data that the test has to supply. It is the 1/150 of the near
        // rule in expected(), where 30 shrinks in proportion to the distance.
        put_f64(::us::match::ram::keeper_guard_near_scale.addr, 1.0 / 150.0);
        ram_restart(0);
        ball().flags_a() = 0;
    }
    void ram_restart(uint8_t mode) { put_u8(us::ram::restart_phase.addr, mode); }
    // The guard point by the rule, in double precision: D along the angle from (goal z, x0) to
    // the ball, then pulled towards the goal centre.
    std::pair<double, double> expected(double ball_z, double ball_x, double ball_angle, double goal_dist,
                                       bool far_mode) {
        // The guard distance straight ahead of goal. It is 30, or 70 in far mode with the ball
        // more than 700 away; below 150 it shrinks with the distance but not under 10, so 100 away
        // gives 20 and 45 away gives 10, not 9.
        double g = 30.0;
        if (far_mode && goal_dist > 700.0)
            g = 70.0;
        if (goal_dist < 150.0)
            g = std::max(goal_dist * 30.0 / 150.0, 10.0);
        // Blends by the ball's angle: straight ahead the cosine is 1 and d is g, while at a right
        // angle it is 0 and d is 37.5 whatever g is.
        const double d = 37.5 + (g - 37.5) * std::fabs(std::cos(ball_angle));
        // The starting point moves sideways with the ball, by a quarter of its x and at most
        // 18.75. The next line fades that out towards x = 351, as 0.0028490028 is 1/351: a ball at
        // x 100 gives 18.75 x 251/351, about 13.4.
        const double lateral = std::clamp(ball_x * 0.25, -18.75, 18.75);
        const double x0 = lateral * 0.0028490028 * (351.0 - std::fabs(ball_x));
        const double goal_z = -509.0;
        // The angle is 0 along +z, so the cosine goes with z and the sine with x. The results are
        // truncated because the target is held in whole units.
        const double theta = std::atan2(ball_x - x0, ball_z - goal_z);
        double tz = std::trunc(goal_z + d * std::cos(theta)), tx = std::trunc(x0 + d * std::sin(theta));
        tz = std::clamp(tz, -504.0, 504.0);
        // The pull towards (-499, 0) needs a ball both near the goal line and wide. k is full
        // within 150 of the line and gone at 200; m grows from 0 at |x| 150 to 1 at 300. For a
        // ball at (-450, 320) both are 1 and the target is the centre itself; at (-420, 250) m is
        // 2/3, so the point goes two thirds of the way.
        const double kd = 200.0 - std::fabs(ball_z - goal_z);
        const double k = kd > 50.0 ? 1.0 : kd > 0.0 ? kd * 0.02 : 0.0;
        const double md = std::fabs(ball_x) - 150.0;
        const double m = md > 150.0 ? 1.0 : md > 0.0 ? md * 0.0066666668 : 0.0;
        const double cz = -499.0 - tz, cx = 0.0 - tx;
        return {std::trunc(tz + m * k * cz), std::trunc(tx + m * k * cx)};
    }
};

TEST_F(GuardPosition, MatchesTheRule) {
    struct Case {
        float ball_z, ball_x;
        bool far_mode;
    } cases[] = {
        {-300.0f, 0.0f, false},    {-300.0f, 100.0f, false},  {-420.0f, 250.0f, false},
        {-450.0f, 320.0f, false},  {-480.0f, -340.0f, false}, {0.0f, 50.0f, false},
        {300.0f, -30.0f, true},    {300.0f, -30.0f, false},   {-359.0f, 0.0f, false}, // exactly 150 from the goal: 30
        {-400.0f, -200.0f, false},
    };
    const us::team_record t = team();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ball_z << ", " << c.ball_x);
        ball().pos_z() = c.ball_z;
        ball().pos_x() = c.ball_x;
        // The routine reads the ball's distance and angle from the team record, so the test stores
        // them as measured from the goal centre at (-509, 0). They have to agree with the position
        // set above.
        const double dz = c.ball_z + 509.0, dx = c.ball_x;
        t.reference_ball_distance() = static_cast<float>(std::hypot(dz, dx));
        t.reference_ball_angle() = static_cast<float>(std::atan2(dx, dz));
        t.possession() = c.far_mode ? 1 : 0;
        run(fn::step_keeper_positioning, f.addr()); // not in open play: the planner leaves it
        const auto [z, x] =
            expected(c.ball_z, c.ball_x, t.reference_ball_angle(), t.reference_ball_distance(), c.far_mode);
        // The routine and expected() may truncate to neighbouring whole numbers when a value lies
        // close to one, hence the tolerance of 1.
        EXPECT_NEAR(f.target_z(), z, 1.0);
        EXPECT_NEAR(f.target_x(), x, 1.0);
    }
}

TEST_F(GuardPosition, RestartPlaces) {
    ball().pos_z() = -300.0f;
    team().reference_ball_distance() = 209.0f;
    // The restart places apply to the team in this field; the end of the test names the other team
    // and expects no placing.
    ball().conceding_team() = MatchState::team(0);
    struct Case {
        uint8_t mode;
        uint16_t steps;
        int16_t restart_x;
        int16_t z, x;
        bool placed;
    } cases[] = {
        {4, 0, 5, -499, -12, true}, {4, 19, -5, -499, 12, true}, {6, 3, 5, -499, -10, true}, {6, 20, 5, 0, 0, false},
        {7, 9, 0, -512, 3, true},   {7, 10, 0, 0, 0, false},     {9, 100, 0, -502, 0, true}, {5, 0, 0, 0, 0, false},
    };
    // Each case runs twice: in mode 0 for the ordinary target, then in its own mode. Rows that are
    // not placed must give the ordinary target again, as mode 6 does at step 20 and mode 7 at step
    // 10. In mode 4 the x lies on the side away from the restart: 5 gives -12 and -5 gives 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.mode} << " " << c.steps);
        ram_restart(c.mode);
        put_u16(us::match::ram::tracking_counter.addr, c.steps);
        ball().restart_x() = c.restart_x;
        ram_restart(0);
        run(fn::step_keeper_positioning, f.addr());
        const int16_t plain_z = f.target_z(), plain_x = f.target_x();
        ram_restart(c.mode);
        run(fn::step_keeper_positioning, f.addr());
        EXPECT_EQ(f.target_z(), c.placed ? c.z : plain_z);
        EXPECT_EQ(f.target_x(), c.placed ? c.x : plain_x);
    }
    // Mode 9 is set for the run below; the behaviour read next is what the loop's last run left.
    ram_restart(9);
    EXPECT_EQ(f.behaviour(), 107);
    // Another team's restart: nothing.
    ball().conceding_team() = MatchState::team(1);
    run(fn::step_keeper_positioning, f.addr());
    EXPECT_NE(f.target_z(), -502);
}

// Sets up what the rush needs: a controller list holding entry 2 and the end mark 0xFFFF, and the
// button word 0xC000 in control record 2. The planner is stubbed to answer 1.
class Rush : public KeeperCommands {
protected:
    Rush() {
        match.phase(0);
        team().match_word() |= 0x80u;
        team().keeper_control() = 0;
        team().control_list() = controller_list;
        put_u16(controller_list, 2);
        put_u16(controller_list + 2, 0xFFFF);
        put_u16(MatchState::control(2) + 0x68, 0xC000);
    }
    RoutineStub plan{fn::plan_keeper_reaction, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1u); }};
    RoutineStub meet = recorder(fn::set_ball_meeting_step, "meet %u", 0);
};

TEST_F(Rush, TowardsTheBallCarrierAndCommand25Within9) {
    match.give_ball(1, 9);
    ball().pos_z() = -380.0f;
    ball().pos_x() = 20.0f;
    team().reference_ball_angle() = 0.3f;
    team().keeper_command() = 0;
    struct Case {
        float distance;
        float radius;
        bool command;
    } cases[] = {{30.0f, 15.0f, false}, {12.0f, 5.0f, false}, {8.9f, 5.0f, true}};
    // The target lies short of the ball along the reference angle, by 15 at distance 30 and by 5
    // at 12 and 8.9. With 15 it is -380 - 14.33 and 20 - 4.43, truncated to (-394, 15).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        f.ball_distance() = c.distance;
        // Cleared for each case, because the 0x40000 bit checked below would otherwise stay set
        // from an earlier run.
        f.flags_c4() = 0;
        team().keeper_command() = 0;
        run(fn::step_keeper_positioning, f.addr());
        EXPECT_EQ(f.behaviour(), 100);
        EXPECT_EQ(f.target_z(), static_cast<int16_t>(-380.0f - c.radius * std::cos(0.3f)));
        EXPECT_EQ(f.target_x(), static_cast<int16_t>(20.0f - c.radius * std::sin(0.3f)));
        // Within 9 of a carrier outside the keeper's area (the rectangles of this test hold no
        // point): command 25.
        EXPECT_EQ(team().keeper_command(), c.command ? 25 : 0);
        EXPECT_EQ((f.flags_c4() & 0x40000u) != 0, c.command);
    }
    // Back to the goal line with Z or the 0x20 button as well.
    put_u16(MatchState::control(2) + 0x68, 0xC020);
    team().keeper_command() = 0;
    run(fn::step_keeper_positioning, f.addr());
    EXPECT_EQ(f.behaviour(), 131);
    EXPECT_EQ(f.target_z(), -509);
    EXPECT_EQ(f.target_x(), 0);
}

TEST_F(Rush, ControllerListRules) {
    // A list that starts with its end: no rush; after a settled plan nothing else.
    put_u16(controller_list, 0xFFFF);
    // An arbitrary value that must survive the run, which shows that no behaviour was chosen.
    f.behaviour() = 7;
    run(fn::step_keeper_positioning, f.addr());
    EXPECT_EQ(f.behaviour(), 7);
    // Without the end within 16 entries: bad data.
    for (uint32_t i = 0; i < 16; i++)
        put_u16(controller_list + 2 * i, 3);
    // The loop above overwrote the end mark at the head of the list as well as the fixture's own,
    // so all 16 entries read 3.
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run(fn::step_keeper_positioning, f.addr()), 1, "step_keeper_positioning");
}

} // namespace
