// The goalkeeper's reaction planner on match states with ball paths written to the path table:
// the gates, the goal-mouth test, the own team's lofted ball, the slow ball, the player in
// possession with the narrowing position, and the near and far save choosers.
#include <gtest/gtest.h>

#include <cmath>

#include "../handler_frames.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t path_table = 0x802DB810;
constexpr uint32_t prop = 0x80710000;

class KeeperPlanning : public us_test::HandlerFrames {
protected:
    KeeperPlanning() : HandlerFrames(0, 0) {
        match.phase(0);
        ball().pos_z() = -300.0f;
        ball().pos_x() = 0.0f;
        ball().speed() = 3.0f;
        ball().last_touch() = MatchState::figure(1, 9);
        team().reference_ball_distance() = 300.0f;
        f.pos_z() = -480.0f;
        f.pos_x() = 0.0f;
        f.jump_base() = 10.0f;
        f.jump_target() = 20.0f;
        put_u32(0x802B9EB4, prop);
        match.write_floats(prop, {0.0f, 0.0f, 300.0f});
        flat_path(0.0f, -300.0f, 0.0f, -5.0f);
        // Reach lines that put a crossing point within 100 near, beyond it far.
        match.write_floats(0x8007CEA4, {100.0f, 100.0f});
        match.write_floats(0x8007CF28, {100.0f, 100.0f});
    }
    us::team_record team() { return match.side(0); }
    us::match_ball ball() { return match.the_ball(); }
    void step(uint32_t i, float x, float y, float z) {
        put_f32(path_table + 12 * i, x);
        put_f32(path_table + 12 * i + 4, y);
        put_f32(path_table + 12 * i + 8, z);
    }
    void flat_path(float x0, float z0, float dx, float dz, float y = 1.4f) {
        for (uint32_t i = 0; i < 60; i++)
            step(i, x0 + dx * static_cast<float>(i), y, z0 + dz * static_cast<float>(i));
    }
    uint32_t plan() { return run<uint32_t>(fn::plan_keeper_reaction, f.addr()); }
    int32_t crossing = -1;
    RoutineStub jump_velocity{fn::compute_jump_velocity,
                              [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 2.0f); }};
    RoutineStub across{fn::find_ball_step_across_keeper_line,
                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, crossing); }};
    RoutineStub meet = recorder(fn::set_ball_meeting_step, "meet %u", 1);
    RoutineStub fetch = recorder(fn::target_ball_at_height_1_4, "fetch %u", 1);
    uint32_t keeper_wins = 1;
    RoutineStub contest{fn::keeper_wins_shot_contest,
                        [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, keeper_wins); }};
};

TEST_F(KeeperPlanning, OnlyOpenPlayWithin500PlansMoreThanThePendingCommand) {
    put_u8(f.player() + 0x33, 0x1);
    team().keeper_level_a() = 7;
    team().keeper_level_b() = 9;
    struct Case {
        const char* name;
        uint8_t phase;
        float distance;
        uint16_t e6;
    } cases[] = {{"a restart", 4, 100.0f, 0}, {"far from goal", 0, 500.5f, 0}, {"held by a command", 0, 100.0f, 0x2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        match.phase(c.phase);
        team().reference_ball_distance() = c.distance;
        f.control_flags() = c.e6;
        f.flags_c0() = 0x1000;
        team().keeper_command() = 5;
        team().keeper_pending_command() = 0;
        put_u32(0x802B9E34, 0xDEAD);
        EXPECT_EQ(plan(), 0u);
        EXPECT_EQ(team().keeper_pending_command(), 14);
        EXPECT_EQ(team().keeper_command(), 5);
        EXPECT_EQ(f.flags_c0(), 0u);
        EXPECT_EQ(u32(0x802B9E3C), 7u);
        EXPECT_EQ(u32(0x802B9E40), 9u);
        EXPECT_EQ(u32(0x802B9E34), 0xDEADu) << "stopped before the jump reach";
        EXPECT_EQ(jump_velocity.call_count(), 0u);
    }
    put_u8(f.player() + 0x33, 0);
    match.phase(4);
    plan();
    EXPECT_EQ(u32(0x802B9E3C), 0u);
}

TEST_F(KeeperPlanning, GoalMouthAtTheGoalStep) {
    ball().path_exit_flags() = 0x2;
    ball().path_step() = 20;
    struct Case {
        float x, y;
        uint32_t mouth;
    } cases[] = {{47.4f, 35.9f, 1}, {47.5f, 10.0f, 0}, {-47.5f, 10.0f, 0}, {-47.4f, 10.0f, 1}, {0.0f, 36.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y);
        step(20, c.x, c.y, -509.0f);
        plan();
        EXPECT_EQ(u32(0x802B9E38), c.mouth);
        EXPECT_EQ(u32(0x802B9E30), path_table + 12 * 20);
        EXPECT_FLOAT_EQ(f32(0x802B9E34), 2.0f * 3.2f + 1.0f);
    }
    support::FatalThrowScope fatal;
    ball().path_step() = 60;
    EXPECT_FATAL(plan(), 1, "plan_keeper_reaction");
}

TEST_F(KeeperPlanning, OwnTeamLobIntoTheMouth) {
    put_u8(0x802D1758 + 5, 0x1);
    ball().kick_type() = 5;
    ball().last_touch() = MatchState::figure(0, 4);
    ball().flags_a() = 0x1;
    ball().path_exit_flags() = 0x2;
    ball().path_step() = 10;
    struct Case {
        float y; // at the goal step less 3
        uint16_t command;
    } cases[] = {{11.0f, 26}, {13.0f, 19}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        flat_path(0.0f, -450.0f, 0.0f, -5.0f, 20.0f);
        step(7, 0.0f, c.y, -480.0f);
        team().keeper_command() = 0;
        f.request_mark() = 0;
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(f.request_mark(), 9);
    }
    // Below the keeper's reach less 2: the nearest keeper fetches the ball, his target kept in.
    step(7, 0.0f, 7.0f, -480.0f);
    team().keeper_command() = 0;
    put_u16(MatchState::team(0) + 0x6F4, 0);
    fetch.does([this](uint8_t*, recomp_context*) { f.target_z() = -508; });
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(team().keeper_command(), 0);
    EXPECT_EQ(f.behaviour(), 24);
    EXPECT_EQ(f.target_z(), -504);
}

TEST_F(KeeperPlanning, SlowLowBallNearTheKeeper) {
    put_f64(0x802B8A88, 2.0);
    ball().speed() = 1.0f;
    flat_path(0.0f, -450.0f, 0.0f, -4.0f); // reaches the keeper at step 7
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(team().keeper_command(), 13);
    team().keeper_command() = 0;
    flat_path(0.0f, -350.0f, 0.0f, -4.0f); // at step 32: too late
    EXPECT_EQ(plan(), 0u);
    EXPECT_EQ(team().keeper_command(), 0);
}

class KeeperAgainstPossession : public KeeperPlanning {
protected:
    KeeperAgainstPossession() {
        match.give_ball(1, 9);
        // The keeper's area rectangle at the -z end {z max, z min, x max, x min}.
        match.write_floats(0x802D1B70, {-400.0f, -520.0f, 100.0f, -100.0f});
        match.place(1, 9, 0.0f, -445.0f);
        ball().pos_z() = -445.0f;
        f.ball_distance() = 35.0f;
        // The path passes 15 from the keeper at step 2.
        flat_path(15.0f, -476.0f, 0.0f, -2.0f);
    }
};

TEST_F(KeeperAgainstPossession, CommandByTheRadiiOfTheVariation) {
    struct Case {
        const char* name;
        bool holder;
        uint16_t variation;
        uint32_t control_flags;
        uint16_t command;
    } cases[] = {
        {"no holder: 40 and 20", false, 0, 0, 14},
        {"variation 0: 30 and 10", true, 0, 0, 0},
        {"variation 164: 40 and 20", true, 164, 0, 14},
        {"a charging carrier", true, 164, 0x08000000, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball().holder() = c.holder ? MatchState::figure(1, 9) : 0;
        f.random_bits() = c.variation;
        match.human(1, 9, 3);
        put_u32(MatchState::control(3), c.control_flags);
        team().keeper_command() = 0;
        plan();
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), 14);
    }
    // The possessor of the keeper's own team: nothing.
    match.give_ball(0, 5);
    team().keeper_command() = 0;
    EXPECT_EQ(plan(), 0u);
    EXPECT_EQ(team().keeper_command(), 0);
}

TEST_F(KeeperAgainstPossession, NarrowingOnTheLineToTheAimStepCountsDown) {
    f.pos_z() = -380.0f; // outside the area rectangle
    ball().pos_z() = -492.0f;
    ball().pos_x() = 30.0f;
    ball().holder() = 0;
    team().reference_ball_distance() = 120.0f;
    put_u32(0x8007CD58, 5);
    step(5, 40.0f, 1.4f, -470.0f);
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(team().keeper_narrowing_countdown(), 8);
    EXPECT_EQ(f.behaviour(), 53);
    // R = 120 becomes 90; x0 = 30 / 4 = 7.5; the direction from (-509, 7.5) to step 5.
    const double theta = std::atan2(40.0 - 7.5, -470.0 + 509.0);
    EXPECT_NEAR(f.target_z(), std::trunc(-509.0 + 90.0 * std::cos(theta)), 1.0);
    EXPECT_NEAR(f.target_x(), std::trunc(7.5 + 90.0 * std::sin(theta)), 1.0);
    // The ball away from the mouth and the goal: seven more passes narrow, the eighth gives up.
    ball().pos_z() = -300.0f;
    team().reference_ball_distance() = 200.0f;
    for (int pass = 7; pass >= 1; pass--) {
        EXPECT_EQ(plan(), 1u) << pass;
        EXPECT_EQ(team().keeper_narrowing_countdown(), pass);
    }
    EXPECT_EQ(plan(), 0u);
    EXPECT_EQ(team().keeper_narrowing_countdown(), 0);
    // An aim step outside the path table is bad data.
    support::FatalThrowScope fatal;
    ball().pos_z() = -492.0f;
    put_u32(0x8007CD58, 75);
    EXPECT_FATAL(plan(), 1, "plan_keeper_reaction");
}

class SaveChoice : public KeeperPlanning {
protected:
    SaveChoice() {
        crossing = 6;
        ball().steps_since_kick() = 10;
        flat_path(0.0f, -470.0f, 1.0f, 0.0f, 5.0f); // low, across the keeper's line
    }
};

TEST_F(SaveChoice, NearChooserRules) {
    // A keeper guarding already: command 28 (within his guarding reach of 9).
    f.action_id() = 38;
    f.pos_z() = -472.0f;
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(team().keeper_command(), 28);
    f.action_id() = 3;
    f.pos_z() = -480.0f;
    // A ball above 35 without a goal step: pending 8, unsettled (the planner goes on to its end).
    // Fast enough not to be left to the prop.
    flat_path(0.0f, -470.0f, 1.0f, 0.0f, 40.0f);
    ball().speed() = 5.0f;
    team().keeper_command() = 0;
    EXPECT_EQ(plan(), 0u);
    EXPECT_EQ(team().keeper_pending_command(), 8);
    EXPECT_EQ(f.behaviour(), 37);
    // A low ball (h <= 7) at step 3: command 1 at once.
    flat_path(0.0f, -470.0f, 1.0f, 0.0f, 2.0f);
    ball().speed() = 3.0f;
    crossing = 3;
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(team().keeper_command(), 1);
    EXPECT_EQ(team().keeper_pending_command(), 1);
}

TEST_F(SaveChoice, NearChooserCommandsByTheHeightAtTheCrossing) {
    // Crossing at step 2, 28 from the keeper, short steps (L = 1 within the level's threshold of
    // 100), 9 in front of the goal line: the command by h = 17.5 y / 10.
    put_f32(0x802B7A94, 100.0f);
    crossing = 2;
    struct Case {
        float y;
        uint16_t command;
    } cases[] = {{12.0f, 7}, {10.0f, 3}, {6.0f, 6}, {2.0f, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        flat_path(20.0f, -500.0f, 1.0f, 0.0f, c.y);
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), c.command);
    }
    // From step 4 on a young flight goes to the crossing point or the ball (TAIL): kick type 3
    // with long steps takes the crossing point.
    crossing = 6;
    ball().steps_since_kick() = 4;
    ball().kick_type() = 3;
    flat_path(20.0f, -500.0f, 6.0f, 0.0f, 2.0f);
    team().keeper_command() = 0;
    EXPECT_EQ(plan(), 1u); // the chooser's non-zero target x settles the pass
    EXPECT_EQ(f.behaviour(), 99);
    EXPECT_EQ(f.target_x(), 56);
    EXPECT_EQ(f.target_z(), -500);
    EXPECT_EQ(team().keeper_command(), 0);
}

TEST_F(SaveChoice, TheRandomDrawOfAFastReaction) {
    // No team-mate between ball and goal, the ball just kicked, the keeper running at it.
    for (uint32_t k = 1; k < 11; k++)
        match.active(0, k, false);
    ball().steps_since_kick() = 1;
    f.speed() = 1.0f;
    f.ball_bearing() = 3.0f;
    f.facing() = 3.0f + 3.1415927f - 6.2831855f;
    struct Case {
        uint32_t draw;
        uint16_t command;
        uint32_t settled;
    } cases[] = {{0, 27, 0}, {1, 15, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        match.script_draws({c.draw});
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), c.settled);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(SaveChoice, FarChooserTakesTwoStepsOffButForKickType3) {
    match.write_floats(0x8007CF28, {1.0f, 1.0f}); // every crossing beyond reach
    flat_path(0.0f, -470.0f, 3.0f, 0.0f, 5.0f);
    f.full_speed() = 2.0f;
    for (const uint16_t kick : {uint16_t{3}, uint16_t{7}}) {
        SCOPED_TRACE(kick);
        ball().kick_type() = kick;
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(f.behaviour(), 29);
        EXPECT_EQ(team().keeper_pending_command(), 4);
        EXPECT_EQ(f.target_x(), kick == 3 ? 18 : 12);
        EXPECT_EQ(f.target_z(), -470);
    }
    // A restart's shot that the keeper waits for: he stands.
    put_u32(0x8007CD68, 1000);
    match.fig(1, 9).random_bits() = 50;
    ball().flags_b() = 0x800000;
    ball().kick_flags() = 0x4;
    match.phase(6);
    match.phase(0);
    put_u8(0x800A0614, 6);
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(f.behaviour(), 0);
    EXPECT_EQ(f.target_z(), -480);
}

} // namespace

namespace {

class HighBall : public KeeperPlanning {
protected:
    HighBall() {
        ball().flags_a() = 0x1;
        put_f32(0x802DBD1C, 20.0f); // the path's peak, above the keeper's reach x 1.257
        // Up to 20 at step 4 and down past the raised reach (12.57) after step 6, in front of goal.
        for (uint32_t i = 0; i < 60; i++) {
            const float d = static_cast<float>(i) - 4.0f;
            step(i, 0.0f, std::max(20.0f - 1.5f * d * d, 0.0f), -470.0f);
        }
        f.pos_z() = -470.0f;
    }
    RoutineStub area{fn::limit_player_target_to_area,
                     [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0u); }};
};

TEST_F(HighBall, JumpCommittedAtTheFirstStepBelowTheJumpHeight) {
    // Under the ball where it comes down through 24.5 (step 4), no team-mate (the keeper's own
    // variation 100 against his w of 80) winning the header: a jump, left uncommanded while the
    // flight is younger than 5 steps.
    f.random_bits() = 100;
    for (const uint16_t flight : {uint16_t{4}, uint16_t{5}}) {
        SCOPED_TRACE(flight);
        ball().steps_since_kick() = flight;
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), flight < 5 ? 0 : 2);
        EXPECT_EQ(team().keeper_pending_command(), 2);
        EXPECT_EQ(f.request_mark(), 4);
        EXPECT_EQ(u16(0x802DBDD0), u16(0x8013DF22));
        EXPECT_EQ(u32(MatchState::team(0) + 0xD74), f.addr()) << "the meeting slot";
    }
    // The keeper himself within 50 of the ball and 30 of the step: w = 80 beats a variation of 0.
    f.random_bits() = 0;
    put_u16(0x802DBDC6, 0);
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(team().keeper_command(), 24);
    EXPECT_EQ(u16(0x802DBDC6), 4);
    EXPECT_EQ(u8(f.addr() + 0x126), 42);
    EXPECT_EQ(u32(0x802B9E48), 1u);
}

TEST_F(HighBall, CatchOrJumpAtTheRaisedReach) {
    // Further off: a jump within five frames of a committed one, else pending 3.
    f.pos_x() = 30.0f;
    struct Case {
        uint16_t since_commit;
        uint16_t command, pending;
    } cases[] = {{4, 2, 14}, {5, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.since_commit);
        team().keeper_command() = 0;
        f.request_mark() = 0;
        put_u16(0x802DBDD0, static_cast<uint16_t>(u16(0x8013DF22) - c.since_commit));
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), c.pending);
        EXPECT_EQ(f.request_mark(), c.command == 2 ? 6 : 0xFFFF);
    }
    // An opponent reaching the point first: no high-ball plan.
    const us::match_figure o = match.fig(1, 8);
    match.side(1).designated_figure() = o.addr();
    o.full_speed() = 2.0f;
    o.target_distance() = 4.0f;
    team().keeper_command() = 0;
    plan();
    EXPECT_EQ(team().keeper_command(), 0);
}

} // namespace
