// The goalkeeper's reaction planner on match states with ball paths written to the path table:
// the gates, the goal-mouth test, the own team's lofted ball, the slow ball, the player in
// possession with the narrowing position, and the near and far save choosers.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <functional>

#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t path_table = us::ram::ball_path_table.addr;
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
        put_u32(::us::match::ram::ball_marker.addr, prop);
        match.write_floats(prop, {0.0f, 0.0f, 300.0f});
        flat_path(0.0f, -300.0f, 0.0f, -5.0f);
        // Reach lines that put a crossing point within 100 near, beyond it far.
        match.write_floats(us::match::ram::keeper_reach_low_base.addr, {100.0f, 100.0f});
        match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {100.0f, 100.0f});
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
        put_u32(::us::match::ram::keeper_plan_jump_reach.addr, 0xDEAD);
        EXPECT_EQ(plan(), 0u);
        EXPECT_EQ(team().keeper_pending_command(), 14);
        EXPECT_EQ(team().keeper_command(), 5);
        EXPECT_EQ(f.flags_c0(), 0u);
        EXPECT_EQ(u32(::us::match::ram::keeper_plan_level_a.addr), 7u);
        EXPECT_EQ(u32(0x802B9E40), 9u);
        EXPECT_EQ(u32(::us::match::ram::keeper_plan_jump_reach.addr), 0xDEADu) << "stopped before the jump reach";
        EXPECT_EQ(jump_velocity.call_count(), 0u);
    }
    put_u8(f.player() + 0x33, 0);
    match.phase(4);
    plan();
    EXPECT_EQ(u32(::us::match::ram::keeper_plan_level_a.addr), 0u);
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
        EXPECT_EQ(u32(::us::match::ram::keeper_plan_goal_mouth.addr), c.mouth);
        EXPECT_EQ(u32(::us::match::ram::keeper_plan_goal_record.addr), path_table + 12 * 20);
        EXPECT_FLOAT_EQ(f32(::us::match::ram::keeper_plan_jump_reach.addr), 2.0f * 3.2f + 1.0f);
    }
    support::FatalThrowScope fatal;
    ball().path_step() = 60;
    EXPECT_FATAL(plan(), 1, "plan_keeper_reaction");
}

TEST_F(KeeperPlanning, OwnTeamLobIntoTheMouth) {
    put_u8(::us::match::ram::kick_type_flags.addr + 5, 0x1);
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
    put_f64(::us::match::ram::keeper_slow_ball_speed.addr, 2.0);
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
        match.write_floats(::us::match::ram::penalty_area_minus_z, {-400.0f, -520.0f, 100.0f, -100.0f});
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
    put_u32(us::match::ram::keeper_narrowing_aim_step.addr, 5);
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
    put_u32(us::match::ram::keeper_narrowing_aim_step.addr, 75);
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
    put_f32(::us::match::ram::keeper_step_length_limits.addr, 100.0f);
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

TEST_F(SaveChoice, NearChooserHighBallWonByATeamMate) {
    // A high ball (h = 24.5) with short steps, 39 in front of the goal line: the header test at
    // the crossing step decides between the team-mate's header (24) and the keeper's own jump
    // (2), each within its reach (7.4 plus the double at 0x802B8A80, or 7.5), else TAIL, whose
    // result is the new target x (the ball's, 0: unsettled).
    put_f32(::us::match::ram::keeper_step_length_limits.addr, 100.0f);
    f.random_bits() = 100; // the keeper's own w of 80 never beats it
    const us::match_figure mate = match.fig(0, 5);
    struct Case {
        const char* name;
        float mate_jump, mate_offset, listed_distance;
        uint16_t mate_active;
        int32_t crossing;
        double header_reach;
        uint16_t command, pending;
        uint8_t behaviour;
    } cases[] = {
        {"the team-mate wins", 25.0f, 0.0f, 30.0f, 1, 6, 0.0, 24, 24, 42},
        {"the team-mate wins out of reach", 25.0f, 0.0f, 30.0f, 1, 6, -2.0, 0, 24, 25},
        {"a team-mate jumping no higher", 20.0f, 0.0f, 30.0f, 1, 6, 0.0, 2, 2, 37},
        {"a team-mate 30 from the step", 25.0f, 30.0f, 30.0f, 1, 6, 0.0, 2, 2, 37},
        {"a team-mate 50 from the ball", 25.0f, 0.0f, 50.0f, 1, 6, 0.0, 2, 2, 37},
        {"an inactive team-mate", 25.0f, 0.0f, 30.0f, 0, 6, 0.0, 2, 2, 37},
        {"the keeper's jump out of reach", 20.0f, 0.0f, 30.0f, 1, 15, 0.0, 0, 2, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crossing = c.crossing;
        flat_path(0.0f, -470.0f, 1.0f, 0.0f, 14.0f);
        match.place(0, 5, static_cast<float>(c.crossing) + c.mate_offset, -470.0f);
        mate.jump_target() = c.mate_jump;
        mate.active() = c.mate_active;
        put_u16(MatchState::team(0) + 0x6F4, 5);
        put_f32(MatchState::team(0) + 0x6F8, c.listed_distance);
        put_f64(::us::match::ram::keeper_near_reach_24.addr, c.header_reach);
        put_u16(us::match::ram::keeper_side_leap_step.addr, 0xFFFF);
        put_u16(us::match::ram::jump_commit_frame.addr, 0);
        put_u32(MatchState::team(0) + 0xD74, 0);
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), c.behaviour == 25 ? 0u : 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), c.pending);
        EXPECT_EQ(f.behaviour(), c.behaviour);
        EXPECT_EQ(u32(0x802B9E48), c.pending == 24 ? 1u : 0u);
        EXPECT_EQ(u32(MatchState::team(0) + 0xD74), f.addr()) << "the slot is reserved either way";
        EXPECT_EQ(u16(us::match::ram::keeper_side_leap_step.addr), c.command == 24 ? c.crossing : 0xFFFF)
            << "the leap step";
        EXPECT_EQ(f.request_mark(), c.command == 2 ? c.crossing : 0xFFFF);
        EXPECT_EQ(u16(us::match::ram::jump_commit_frame.addr),
                  c.command != 0 ? u16(us::ram::match_frame_counter.addr) : 0)
            << "the commit frame";
        if (c.behaviour == 25) {
            EXPECT_EQ(f.target_z(), -300) << "TAIL: to the ball";
        }
    }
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

TEST_F(SaveChoice, DrawScriptOfSuccessivePasses) {
    // The planner and its choosers draw only in the near chooser's fast reaction, one draw below
    // 2 before anything else of that pass is decided; every other pass draws nothing (online
    // peers replay the same draws). Passes: fast reaction, the flight older than 2 steps, a far
    // crossing, a possession, and the fast reaction again.
    std::vector<uint32_t> bounds;
    std::deque<uint32_t> script{1, 0};
    RoutineStub below{us::scene3d::fn::get_random_below, [&](uint8_t*, recomp_context* ctx) {
                          bounds.push_back(static_cast<uint32_t>(ctx->r4));
                          uint32_t v = 0;
                          if (script.empty()) {
                              ADD_FAILURE() << "a draw past the script";
                          } else {
                              v = script.front();
                              script.pop_front();
                          }
                          recomp::write_result(ctx, v);
                      }};
    RoutineStub any_random{us::scene3d::fn::get_random, [](uint8_t*, recomp_context*) { ADD_FAILURE(); }};
    for (uint32_t k = 1; k < 11; k++)
        match.active(0, k, false);
    f.speed() = 1.0f;
    f.ball_bearing() = 3.0f;
    f.facing() = 3.0f + 3.1415927f - 6.2831855f;
    const auto fast = [&] {
        crossing = 6;
        ball().steps_since_kick() = 1;
        match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {100.0f, 100.0f});
    };
    struct Pass {
        const char* name;
        std::function<void()> set_up;
        size_t draws_after;
        uint16_t command;
    } passes[] = {
        {"fast reaction", fast, 1, 15},
        {"an older flight (TAIL)", [&] { ball().steps_since_kick() = 3; }, 1, 0},
        {"a far crossing",
         [&] {
             match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {1.0f, 1.0f});
         },
         1, 5},
        {"a possession", [&] { match.give_ball(1, 9); }, 1, 0},
        {"fast reaction again",
         [&] {
             match.give_ball(1, 9);
             ball().holder() = 0;
             ball().possessor() = 0;
             fast();
         },
         2, 27},
    };
    for (const Pass& p : passes) {
        SCOPED_TRACE(p.name);
        p.set_up();
        team().keeper_command() = 0;
        plan();
        EXPECT_EQ(bounds.size(), p.draws_after);
        EXPECT_EQ(team().keeper_command(), p.command);
    }
    EXPECT_EQ(bounds, (std::vector<uint32_t>{2, 2}));
    EXPECT_TRUE(script.empty());
    EXPECT_EQ(contest.call_count(), 0u) << "the fast reaction ends the chooser before the shot contest";
}

TEST_F(SaveChoice, FarChooserTakesTwoStepsOffButForKickType3) {
    match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {1.0f, 1.0f}); // every crossing beyond reach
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
    put_u32(us::match::ram::keeper_restart_divisor.addr, 1000);
    match.fig(1, 9).random_bits() = 50;
    ball().flags_b() = 0x800000;
    ball().kick_flags() = 0x4;
    match.phase(6);
    match.phase(0);
    put_u8(us::ram::restart_phase.addr, 6);
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(f.behaviour(), 0);
    EXPECT_EQ(f.target_z(), -480);
}

class FarChoice : public SaveChoice {
protected:
    FarChoice() {
        match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {1.0f, 1.0f}); // every crossing beyond reach
        f.full_speed() = 2.0f;
    }
    RoutineStub rating{fn::compute_player_rating_biased,
                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, keeper_rating); }};
    float keeper_rating = 0.0f;
    // Both rows (by the keeper's skill flag) of the stand test's byte divisors.
    void stand_divisors(uint8_t d) {
        for (uint32_t i = 0; i < 32; i++)
            put_u8(::us::match::ram::keeper_stand_divisors.addr + i, d);
    }
    void flight_limits(uint16_t v) {
        for (uint32_t b = 0; b < 13; b++)
            put_u16(::us::match::ram::keeper_far_flight_limits.addr + 2 * b, v);
    }
};

TEST_F(FarChoice, TheKickersDataMakeTheKeeperStand) {
    // With ball flag 0x8000000 the keeper stands when the crossing step c = 6 lies beyond
    // X = trunc(trunc(480 * 0.01) + 1 + (5 - 1.4) * wh + v mod 7 + 20.59 * wd).
    flat_path(0.0f, -470.0f, 3.0f, 0.0f, 5.0f);
    flight_limits(20);
    stand_divisors(7);
    put_f32(us::match::ram::keeper_stand_release_weight.addr, 0.01f);
    put_u32(us::match::ram::keeper_stand_base.addr, 1);
    const us::match_figure toucher = match.fig(1, 9);
    struct Case {
        const char* name;
        uint32_t flags;
        uint16_t v;
        float height_weight, distance_weight;
        bool stands;
    } cases[] = {
        {"X = 5", 0x8000000, 0, 0.0f, 0.0f, true},
        {"the variation adds 1", 0x8000000, 1, 0.0f, 0.0f, false},
        {"the variation modulo 7", 0x8000000, 8, 0.0f, 0.0f, false},
        {"the variation 7 adds nothing", 0x8000000, 7, 0.0f, 0.0f, true},
        {"the height adds 1.8", 0x8000000, 0, 0.5f, 0.0f, false},
        {"the height's 0.9 is truncated", 0x8000000, 0, 0.25f, 0.0f, true},
        {"the distance adds 1.03", 0x8000000, 0, 0.0f, 0.05f, false},
        {"without the flag", 0, 0, 0.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball().flags_a() = c.flags;
        toucher.random_bits() = c.v;
        put_f32(us::match::ram::keeper_stand_height_weight.addr, c.height_weight);
        put_f32(us::match::ram::keeper_stand_distance_weight.addr, c.distance_weight);
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(f.behaviour(), c.stands ? 0 : 29);
        EXPECT_EQ(team().keeper_pending_command(), c.stands ? 14 : 4);
        EXPECT_EQ(f.target_x(), c.stands ? 0 : 12);
        EXPECT_EQ(f.target_z(), c.stands ? -480 : -470);
    }
    // A zero divisor in the byte table is the console's break.
    support::FatalThrowScope fatal;
    ball().flags_a() = 0x8000000;
    put_u8(::us::match::ram::keeper_stand_divisors.addr, 0);
    EXPECT_FATAL(plan(), 1, "Encountered break at original vram 0x802B5F6C");
}

TEST_F(FarChoice, BeforeAnyoneTouchedTheBallTheChoiceReadsNoKicker) {
    // Nobody has touched the ball (the last toucher 0): outside a restart's shot, without the
    // kicker's-data flag and with a flight of 5 steps, no test asks for the kicker's variation,
    // and the keeper goes to the crossing two steps early as with a kicker.
    support::FatalThrowScope fatal;
    flat_path(0.0f, -470.0f, 3.0f, 0.0f, 5.0f);
    ball().kick_type() = 7;
    ball().flags_a() = 0;
    ball().steps_since_kick() = 5;
    ball().last_touch() = 0;
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(f.behaviour(), 29);
    EXPECT_EQ(team().keeper_pending_command(), 4);
    EXPECT_EQ(f.target_x(), 12);
    EXPECT_EQ(f.target_z(), -470);
}

TEST_F(FarChoice, EarlyCommandsOfAFarSave) {
    // The keeper 69 from his goal line, so that step 10 leaves the command of steps 4 to 6 as it
    // is; the path 10 in front of him, dx across per step. Step 4: a close low ball early in its
    // flight gives 11 when X2 = trunc(rating + 5 B - v mod 130) (+10 without flag 0x8000000, +30
    // with it for a skilled keeper) is positive; step 5: a shot within 5 steps more than 50 away
    // gives 16; step 6: a flight older than the level's limit gives 5 before step 12.
    f.pos_z() = -440.0f;
    stand_divisors(7);
    put_u32(us::match::ram::keeper_stand_base.addr, 100); // the stand test of the kicker's data never passes
    put_u8(f.player() + 0x33, 0x1);
    const us::match_figure toucher = match.fig(1, 9);
    struct Case {
        const char* name;
        uint16_t flight;
        float y, dx;
        int32_t c;
        uint32_t flags;
        bool skilled;
        uint8_t level;
        float rating;
        uint16_t v, kick_flags, limit;
        uint16_t command;
    } cases[] = {
        {"a close low ball", 4, 5.0f, 1.0f, 2, 0, false, 0, 20.0f, 0, 0, 20, 11},
        {"the kicker's variation", 4, 5.0f, 1.0f, 2, 0, false, 0, 0.0f, 15, 0, 20, 0},
        {"a skilled keeper against the kicker's data", 4, 5.0f, 1.0f, 2, 0x8000000, true, 0, 0.0f, 15, 0, 20, 11},
        {"an unskilled keeper against it", 4, 5.0f, 1.0f, 2, 0x8000000, false, 0, 0.0f, 15, 0, 20, 0},
        {"level B adds 5 a level", 4, 5.0f, 1.0f, 2, 0, false, 2, 0.0f, 15, 0, 20, 11},
        {"X2 exactly 0", 4, 5.0f, 1.0f, 2, 0, false, 0, 0.0f, 140, 0, 20, 0},
        {"the variation modulo 130", 4, 5.0f, 1.0f, 2, 0, false, 0, 0.0f, 139, 0, 20, 11},
        {"crossing at step 8", 4, 5.0f, 1.0f, 8, 0, false, 0, 20.0f, 0, 0, 20, 0},
        {"a ball at height 10", 4, 10.0f, 1.0f, 2, 0, false, 0, 20.0f, 0, 0, 20, 0},
        {"a flight of 5 steps", 5, 5.0f, 1.0f, 2, 0, false, 0, 20.0f, 0, 0, 20, 0},
        {"a shot within 5 steps, 100 away", 7, 5.0f, 20.0f, 5, 0, false, 0, 0.0f, 0, 0x4, 20, 16},
        {"a shot at step 6", 7, 5.0f, 20.0f, 6, 0, false, 0, 0.0f, 0, 0x4, 20, 0},
        {"a shot 10 steps old", 10, 5.0f, 20.0f, 5, 0, false, 0, 0.0f, 0, 0x4, 20, 0},
        {"a shot 46 away", 7, 5.0f, 9.0f, 5, 0, false, 0, 0.0f, 0, 0x4, 20, 0},
        {"a pass 100 away", 7, 5.0f, 20.0f, 5, 0, false, 0, 0.0f, 0, 0, 20, 0},
        {"a flight past the level's limit", 10, 5.0f, 1.0f, 6, 0, false, 0, 0.0f, 0, 0, 9, 5},
        {"a flight at the limit", 10, 5.0f, 1.0f, 6, 0, false, 0, 0.0f, 0, 0, 10, 0},
        {"past the limit at step 12", 10, 5.0f, 1.0f, 12, 0, false, 0, 0.0f, 0, 0, 9, 0},
        {"step 6 after step 5", 7, 5.0f, 20.0f, 5, 0, false, 0, 0.0f, 0, 0x4, 6, 5},
        {"step 6 after step 4", 4, 5.0f, 1.0f, 2, 0, false, 0, 20.0f, 0, 0, 3, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        crossing = c.c;
        flat_path(0.0f, -430.0f, c.dx, 0.0f, c.y);
        ball().steps_since_kick() = c.flight;
        ball().flags_a() = c.flags;
        ball().kick_flags() = c.kick_flags;
        put_u32(f.player(), c.skilled ? 0x40000 : 0);
        team().keeper_level_b() = c.level;
        keeper_rating = c.rating;
        toucher.random_bits() = c.v;
        flight_limits(c.limit);
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), 4);
        EXPECT_EQ(f.behaviour(), 29);
    }
}

TEST_F(FarChoice, NearTheGoalLineByTheBallsDirection) {
    // The keeper 29 from his goal line; crossing at 6, 20.6 away, the target two steps back at
    // (z -470, x 12). Step 6's command 5 stays where nothing clears it. An opponent 2 steps
    // from his target runs to the target step.
    flight_limits(0);
    const us::match_figure o = match.fig(1, 8);
    constexpr float across = 1.5707964f + 0.3f; // |cos| < 0.5, not away from the goal
    struct Case {
        const char* name;
        float direction, dx, y;
        bool opponent;
        int8_t keeper_step;
        float apex;
        uint16_t exit_flags, wait;
        uint32_t settled;
        uint16_t command;
        uint8_t behaviour;
        bool own_target;
    } cases[] = {
        {"away, nobody first", 0.0f, 3.0f, 5.0f, false, 1, 0.0f, 0, 0, 1, 5, 29, false},
        {"away, 37 from the crossing", 0.0f, 6.0f, 5.0f, false, 1, 0.0f, 0, 0, 1, 0, 29, true},
        {"away, above 1.4857 reach", 0.0f, 3.0f, 15.0f, false, 1, 0.0f, 0, 0, 1, 0, 29, true},
        {"away, the opponent first", 0.0f, 3.0f, 5.0f, true, 1, 0.0f, 0, 0, 1, 0, 25, false},
        {"away, the opponent first, the keeper later", 0.0f, 3.0f, 5.0f, true, 3, 0.0f, 0, 0, 1, 0, 25, true},
        {"away, the opponent first, a high flight", 0.0f, 3.0f, 5.0f, true, 1, 200.0f, 0, 0, 1, 0, 25, true},
        {"towards goal, into the mouth", 3.1415927f, 7.0f, 5.0f, false, 1, 0.0f, 0x2, 0, 1, 5, 29, false},
        {"towards goal, 43 from the crossing", 3.1415927f, 7.0f, 5.0f, false, 1, 0.0f, 0, 0, 0, 0, 42, false},
        {"towards goal, high", 3.1415927f, 3.0f, 15.0f, false, 1, 0.0f, 0, 0, 0, 0, 42, false},
        {"across, the opponent first", across, 3.0f, 5.0f, true, 1, 0.0f, 0, 0, 1, 5, 0, true},
        {"across, nobody first", across, 3.0f, 5.0f, false, 1, 0.0f, 0, 0, 1, 5, 29, false},
        {"waiting longer than the flight", 0.0f, 3.0f, 5.0f, false, 1, 0.0f, 0, 11, 1, 5, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flat_path(0.0f, -470.0f, c.dx, 0.0f, c.y);
        ball().direction() = c.direction;
        ball().path_exit_flags() = c.exit_flags;
        ball().path_step() = 6;
        match.side(1).designated_figure() = c.opponent ? o.addr() : 0;
        o.full_speed() = 2.0f;
        o.target_distance() = 4.0f;
        o.target_z() = -470;
        o.target_x() = static_cast<int16_t>(4.0f * c.dx);
        f.path_step() = c.keeper_step;
        put_f32(0x802DBD1C, c.apex);
        put_f64(::us::match::ram::keeper_far_peak_scale.addr, 1.0);
        put_u16(::us::match::ram::keeper_wait_limits.addr, c.wait);
        team().keeper_command() = 0;
        take();
        EXPECT_EQ(plan(), c.settled);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(f.behaviour(), c.behaviour);
        if (c.settled != 0) {
            EXPECT_EQ(f.target_z(), c.own_target ? -480 : -470);
            EXPECT_EQ(f.target_x(), c.own_target ? 0 : static_cast<int16_t>(4.0f * c.dx));
        }
        EXPECT_EQ(take().size(), c.behaviour == 25 ? 1u : 0u) << "the meeting step set";
    }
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
        EXPECT_EQ(u16(us::match::ram::jump_commit_frame.addr), u16(us::ram::match_frame_counter.addr));
        EXPECT_EQ(u32(MatchState::team(0) + 0xD74), f.addr()) << "the meeting slot";
    }
    // The keeper himself within 50 of the ball and 30 of the step: w = 80 beats a variation of 0.
    f.random_bits() = 0;
    put_u16(us::match::ram::keeper_side_leap_step.addr, 0);
    EXPECT_EQ(plan(), 1u);
    EXPECT_EQ(team().keeper_command(), 24);
    EXPECT_EQ(u16(us::match::ram::keeper_side_leap_step.addr), 4);
    EXPECT_EQ(u8(f.addr() + 0x126), 42);
    EXPECT_EQ(u32(0x802B9E48), 1u);
}

TEST_F(HighBall, GoalMouthPunchAtFacingBall) {
    // Under the ball 39 in front of the goal line: a ball that will cross the goal mouth, met
    // facing its flight within 45 degrees, is punched (12); otherwise the jump is committed.
    f.random_bits() = 100;
    ball().steps_since_kick() = 5;
    struct Case {
        uint16_t exit_flags; // 0x2: the path leaves by the goal at step 10, inside the mouth
        float facing;
        uint16_t command, pending;
    } cases[] = {{0x2, 0.0f, 12, 14}, {0x2, -0.78f, 12, 14}, {0x2, 0.8f, 2, 2}, {0x0, 0.0f, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exit_flags << " " << c.facing);
        ball().path_exit_flags() = c.exit_flags;
        ball().path_step() = 10;
        f.facing() = c.facing;
        team().keeper_command() = 0;
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), c.pending);
    }
}

TEST_F(HighBall, LineSaveOnTheGoalLine) {
    // The ball comes down 14 in front of the goal line (x = step number), the keeper under it:
    // a line save (7) when the ball was released within 250 of the goal, has not bounced and the
    // last toucher's variation is a multiple of 4, within the jump reach. A failed side test
    // commits the jump instead (2 at step 4); a failed reach test alone falls to the generic
    // prepared jump, which no step up to 6 passes beyond the reach of 7.4: the keeper, 2 from
    // where the ball falls through his raised reach at step 6, catches it there (3).
    for (uint32_t i = 0; i < 60; i++) {
        const float d = static_cast<float>(i) - 4.0f;
        step(i, static_cast<float>(i), std::max(20.0f - 1.5f * d * d, 0.0f), -495.0f);
    }
    f.pos_z() = -495.0f;
    f.pos_x() = 4.0f;
    f.random_bits() = 100;
    ball().steps_since_kick() = 5;
    const us::match_figure toucher = match.fig(1, 9);
    struct Case {
        const char* name;
        float release_z;
        uint16_t bounces, toucher_bits;
        double reach_extra;
        uint16_t command, pending;
        int16_t slot_x; // the reserved meeting slot's x (the step it was reserved at), -1: none
    } cases[] = {
        {"all tests pass", -400.0f, 0, 4, 0.0, 7, 14, 4},
        {"released far from goal", -100.0f, 0, 4, 0.0, 2, 2, 4},
        {"bounced", -400.0f, 1, 4, 0.0, 2, 2, 4},
        {"odd variation", -400.0f, 0, 5, 0.0, 2, 2, 4},
        {"out of reach", -400.0f, 0, 4, -5.0, 3, 14, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_f32(us::match::ram::release_z.addr, c.release_z);
        put_u16(0x802DBD7A, c.bounces);
        toucher.random_bits() = c.toucher_bits;
        put_f64(::us::match::ram::keeper_line_save_reach.addr, c.reach_extra);
        team().keeper_command() = 0;
        put_u32(MatchState::team(0) + 0xD74, 0);
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), c.pending);
        EXPECT_EQ(f.behaviour(), 42);
        EXPECT_EQ(u32(MatchState::team(0) + 0xD74), c.slot_x < 0 ? 0u : f.addr());
        if (c.slot_x >= 0) {
            EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xD7A)), c.slot_x);
        }
    }
}

TEST_F(HighBall, OverTheBarTippedWhenTheAreaLimitMovedTheTarget) {
    // The area limit moved the target: the tests switch to the goal step, where the ball passes
    // 9 in front of the line at height 40. A tip over (9) needs the goal step within the mouth's
    // 32.5, an odd last-toucher variation, at least 11 flight steps and a goal step before 29;
    // otherwise the generic prepared jump at the goal step (pending 2).
    area.does([](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1u); });
    f.random_bits() = 100;
    ball().path_exit_flags() = 0x2;
    const us::match_figure toucher = match.fig(1, 9);
    struct Case {
        const char* name;
        int16_t goal_step;
        float goal_x;
        uint16_t flight, toucher_bits;
        uint16_t command, pending;
    } cases[] = {
        {"a tip over", 10, 10.0f, 11, 1, 9, 14},
        {"a young flight", 10, 10.0f, 10, 1, 0, 2},
        {"an even variation", 10, 10.0f, 11, 2, 0, 2},
        {"wide of the mouth", 10, 32.5f, 11, 1, 0, 2},
        {"a late goal step", 29, 10.0f, 11, 1, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 8; i < 60; i++)
            step(i, 0.0f, 0.0f, -470.0f);
        step(static_cast<uint32_t>(c.goal_step), c.goal_x, 40.0f, -500.0f);
        ball().path_step() = c.goal_step;
        ball().steps_since_kick() = c.flight;
        toucher.random_bits() = c.toucher_bits;
        team().keeper_command() = 0;
        put_u32(MatchState::team(0) + 0xD74, 0);
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), c.command);
        EXPECT_EQ(team().keeper_pending_command(), c.pending);
        EXPECT_EQ(f.behaviour(), 42);
        EXPECT_EQ(u32(MatchState::team(0) + 0xD74), c.command == 9 ? 0u : f.addr()) << "slot at the goal step";
    }
}

TEST_F(HighBall, BeforeAnyGoalBoundPathTheTipOverReadsNoRecordItsTestsStopAt) {
    // No path has left by the goal yet, so the goal-line step record is still 0; the area limit
    // moved the target and the ball passes under the height of a tip over (or the goal step lies
    // wide of the mouth, before the toucher's variation is read with nobody having touched the
    // ball): the tests stop before the record (or the toucher) and the keeper prepares the
    // generic jump at the goal step. A ball over the bar with no record yet (a corner drill's
    // first cross) has no goal step in the mouth: no tip over, the same generic jump.
    area.does([](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1u); });
    f.random_bits() = 100;
    ball().path_exit_flags() = 0;
    ball().steps_since_kick() = 11;
    struct Case {
        const char* name;
        float height;
        uint32_t goal_record, last_touch;
    } cases[] = {
        {"under the bar, no goal record", 30.0f, 0, MatchState::figure(1, 9)},
        {"over the bar, no goal record", 40.0f, 0, MatchState::figure(1, 9)},
        {"wide goal step, nobody touched", 40.0f, path_table + 12 * 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (uint32_t i = 8; i < 60; i++)
            step(i, 40.0f, 0.0f, -470.0f);
        step(10, 0.0f, c.height, -500.0f);
        put_u32(::us::match::ram::keeper_plan_goal_record.addr, c.goal_record);
        ball().path_step() = 10;
        ball().last_touch() = c.last_touch;
        team().keeper_command() = 0;
        put_u32(MatchState::team(0) + 0xD74, 0);
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_command(), 0);
        EXPECT_EQ(team().keeper_pending_command(), 2);
        EXPECT_EQ(f.behaviour(), 42);
        EXPECT_EQ(u32(MatchState::team(0) + 0xD74), f.addr()) << "slot at the goal step";
    }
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
        put_u16(us::match::ram::jump_commit_frame.addr,
                static_cast<uint16_t>(u16(us::ram::match_frame_counter.addr) - c.since_commit));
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

// The jump-time tables: a pair of floats per level A, the second for a keeper whose player word
// has bit 0x4000, in one of four tables by the ball's +0x64 bits 0x10000000 and 0x400. Every
// entry is 0.1 but the one a case names.
class JumpTimes : public HighBall {
protected:
    JumpTimes() {
        put_u8(f.player() + 0x33, 0x1); // the team's levels are copied into the planning state
        team().keeper_level_a() = level;
        for (const uint32_t table : tables) {
            for (uint32_t i = 0; i < 2 * us::match::ram::keeper_level_count; i++) {
                put_f32(table + 4 * i, 0.1f);
            }
        }
    }
    static constexpr uint8_t level = 5;
    static constexpr uint32_t tables[4] = {
        us::match::ram::keeper_jump_times.addr, us::match::ram::keeper_jump_times_spinning.addr,
        us::match::ram::keeper_jump_times_set_piece.addr, us::match::ram::keeper_jump_times_spinning_set_piece.addr};
    struct Entry {
        uint32_t table, level;
        bool second;
        float value;
    };
    void put_entry(const Entry& e) { put_f32(e.table + 8 * e.level + (e.second ? 4 : 0), e.value); }
};

TEST_F(JumpTimes, TheGenericJumpWaitsForTheStepItsTableEntryGives) {
    // The ball comes down one a step from 40 while it moves one a step across the goal (x = -i):
    // through the jump height 24.5 at step 15, through the raised reach 13.7 at step 26. The
    // keeper stands at x = 30, 30 + i from step i, so every step goes to the generic jump: the
    // first step i past (30 + i) x entry + the jump reach of 7.4 (and at least 5) is prepared
    // (pending 2, its meeting slot reserved at step i's x): with an entry of 0.1, i > 11.6 (so
    // the first step tried, 15); 0.2, i > 16.75; 0.3, i > 23.4.
    for (uint32_t i = 0; i < 60; i++) {
        step(i, -static_cast<float>(i), std::max(40.0f - static_cast<float>(i), 0.0f), -470.0f);
    }
    put_f32(0x802DBD1C, 40.0f);
    f.pos_x() = 30.0f;
    f.random_bits() = 100; // no team-mate wins the header
    constexpr uint32_t plain = tables[0], spinning = tables[1], set_piece = tables[2], both = tables[3];
    struct Case {
        const char* name;
        uint32_t ball_bits, player_bits;
        Entry entry;
        int16_t step;
    } cases[] = {
        {"plain ball, every entry 0.1", 0, 0, {plain, level, false, 0.1f}, 15},
        {"plain ball", 0, 0, {plain, level, false, 0.2f}, 17},
        {"plain ball, a later entry", 0, 0, {plain, level, false, 0.3f}, 24},
        {"another level's entry", 0, 0, {plain, level - 1, false, 0.3f}, 15},
        {"the second float of the pair", 0, 0x4000, {plain, level, true, 0.2f}, 17},
        {"the first float for a keeper without the bit", 0, 0, {plain, level, true, 0.2f}, 15},
        {"a spinning ball", 0x400, 0, {spinning, level, false, 0.2f}, 17},
        {"a set piece of a taker with the trait", 0x10000000, 0, {set_piece, level, false, 0.2f}, 17},
        {"both bits", 0x10000400, 0, {both, level, false, 0.2f}, 17},
        {"both bits read neither one-bit table", 0x10000400, 0, {spinning, level, false, 0.2f}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_entry(c.entry);
        ball().flags_b() = c.ball_bits;
        put_u32(f.player(), c.player_bits);
        team().keeper_command() = 0;
        put_u32(MatchState::team(0) + 0xD74, 0);
        EXPECT_EQ(plan(), 1u);
        EXPECT_EQ(team().keeper_pending_command(), 2);
        EXPECT_EQ(f.behaviour(), 42);
        EXPECT_EQ(u32(MatchState::team(0) + 0xD74), f.addr()) << "the meeting slot";
        EXPECT_EQ(static_cast<int16_t>(u16(MatchState::team(0) + 0xD7A)), -c.step) << "the slot's x";
        put_entry({c.entry.table, c.entry.level, c.entry.second, 0.1f});
    }
}

TEST_F(JumpTimes, AtTheRaisedReachOnlyThePlainTableCounts) {
    // 30 from where the ball falls through his raised reach at step 6 (as above): he goes up
    // there (a jump within five frames of a committed one) while 6 exceeds 30 x the entry of the
    // plain table, whatever the ball's bits; otherwise no high-ball plan holds him.
    f.pos_x() = 30.0f;
    put_u16(us::match::ram::jump_commit_frame.addr, static_cast<uint16_t>(u16(us::ram::match_frame_counter.addr) - 4));
    struct Case {
        const char* name;
        uint32_t ball_bits, player_bits;
        Entry entry;
        bool jumps;
    } cases[] = {
        {"an entry of 0.19", 0, 0, {tables[0], level, false, 0.19f}, true},
        {"an entry of 0.21", 0, 0, {tables[0], level, false, 0.21f}, false},
        {"the second float", 0, 0x4000, {tables[0], level, true, 0.21f}, false},
        {"a spinning ball reads the plain table", 0x400, 0, {tables[0], level, false, 0.21f}, false},
        {"the other tables are not read", 0x10000400, 0, {tables[3], level, false, 0.21f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_entry(c.entry);
        ball().flags_b() = c.ball_bits;
        put_u32(f.player(), c.player_bits);
        team().keeper_command() = 0;
        f.request_mark() = 0;
        f.behaviour() = 0;
        plan();
        EXPECT_EQ(team().keeper_command(), c.jumps ? 2 : 0);
        EXPECT_EQ(f.request_mark(), c.jumps ? 6 : 0xFFFF);
        put_entry({c.entry.table, c.entry.level, c.entry.second, 0.1f});
    }
}

} // namespace
