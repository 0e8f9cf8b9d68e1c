// The tactics driver as a path table (which neighbours it reaches for each state of the plan
// block, the ball and the play phase, the request word it answers and what it leaves), and the
// plan block's upkeep: saving the plan, the target a plan gives and the move notes.
#include <gtest/gtest.h>

#include <functional>

#include "tactics_test.hpp"
#include "us_common/match.hpp"

namespace {

using namespace tactics_test;

// Runs the routines on emulated memory that each test prepares, then compares the returned word,
// the logged neighbour calls and the fields left behind. TacticsDriver swaps the driver's
// neighbours for logged answers, so a field that changes during a drive was written by the driver
// itself. The rows of its path table share one fixture: each sets up its state, drives once,
// checks, and is then undone. TeamPlanBlock does without those answers and calls the plan routines
// directly. Figures and plans are views onto memory, so assigning through f() or plan(0) changes
// what the routine reads.
constexpr float turn_back_limit = 2.1598449f;

class TacticsDriver : public TacticsTest {
protected:
    TacticsDriver() {
        calls.add(fn::func_8024ED6C_ovl_4A9360, "decision");
        // The off-ball and holder answers carry bits above the low 16, so the rows also show that
        // the driver cuts its answer to a halfword: 0x10021 comes back as 0x0021 and 0x30008 as
        // 0x0008.
        calls.add(fn::position_off_ball_figure, "off ball", 0x10021);
        calls.add(fn::set_speed_from_turn_angle, "speed");
        calls.add(fn::run_ball_holder_step, "holder", 0x30008);
        calls.add(fn::update_holder_buttons, "buttons", 0x40);
        // These four are bound by reference to the members below and read at each call, so a row
        // changes a neighbour's answer by assigning the member.
        answering(fn::decide_open_play_request, "open play", open_play);
        answering(fn::run_player_behaviour_step, "behaviour", behaviour);
        answering(fn::update_support_run, "support", support_run);
        answering(fn::step_kick_run_up, "run-up", run_up);
        // A figure with a plan in hand, no support run and no award pending.
        plan(0).current().count() = 3;
    }
    us::match_figure f() const { return fig(0, 9); }
    uint32_t drive() { return run(fn::run_tactics_for_figure, f().addr()); }

    // With open_play and support_run at 0 the driver goes on to the steps behind them; a nonzero
    // answer from either ends the path there.
    uint32_t open_play = 0, behaviour = 0, support_run = 0, run_up = 0;
};

TEST_F(TacticsDriver, PathsByPlanBallAndPhase) {
    // The whole table is built before any setup runs. The lambdas capture by reference, so each
    // sees the memory as it stands when its own row is reached.
    struct Row {
        const char* name;
        std::function<void()> setup;
        uint32_t answer;
        std::vector<std::string> path;
        std::function<void()> check;
    };
    const auto flags = [&] { return plan(0).plan_flags().get(); };
    const Row rows[] = {
        {"off the ball in open play", [] {}, 0x0021, {"open play", "support", "off ball", "speed"}, [] {}},
        {"a restart phase runs the off-ball step alone", [&] { match.phase(2); }, 0x0021, {"off ball", "speed"}, [] {}},
        {"a planless possessor asks the match logic first, then steps with the ball",
         [&] {
             match.give_ball(0, 9);
             plan(0).current().count() = 0;
         },
         0x0008, {"decision", "open play", "support", "holder"}, [] {}},
        {"the kick taker holding the kick button waits",
         [&] {
             put_u32(kick_taker, f().addr());
             match.human(0, 9, 1);
             // Held bit 0x1 on the record that match.human attached stops the driver before the
             // run-up step, so the expected path is empty, without even the open-play request.
             us::control_record(rdram, MatchState::control(1), "test").held() = 0x1;
         },
         0, {}, [] {}},
        {"the kick taker's run-up goes first",
         [&] {
             put_u32(kick_taker, f().addr());
             match.human(0, 9, 1);
             run_up = 1;
         },
         0, {"run-up"}, [] {}},
        {"an open-play answer without 0x800 marks the team as answered",
         [&] {
             // 0x10041 has bit 0x800 clear. The plan flags are replaced rather than added to: 0x2
             // goes and 0x1000 remains. The receiver is cleared because the last touch came from
             // the figure's own side.
             open_play = 0x10041;
             plan(0).plan_flags() = 0x2u;
             put_u32(last_ball_receiver, us::ram::match_figures.addr);
             ball().last_touch() = fig(0, 3).addr();
         },
         0x0041, {"open play"},
         [&] {
             EXPECT_EQ(flags(), 0x1000u);
             EXPECT_EQ(u32(last_ball_receiver), 0u);
         }},
        {"an open-play answer with 0x800 keeps the flags; an opponent's touch keeps the receiver",
         [&] {
             // 0x0841 is the previous low halfword with 0x800 added, so this bit alone accounts
             // for the flags staying at 0x2.
             open_play = 0x0841;
             plan(0).plan_flags() = 0x2u;
             put_u32(last_ball_receiver, us::ram::match_figures.addr);
             ball().last_touch() = fig(1, 3).addr();
         },
         0x0841, {"open play"},
         [&] {
             EXPECT_EQ(flags(), 0x2u);
             EXPECT_EQ(u32(last_ball_receiver), us::ram::match_figures.addr);
         }},
        {"the awaited return pass: the figure reacts",
         [&] {
             // The wait is held in bits 0x800000 and 0x80000. A teammate's kick of type 1 keeps
             // both set and hands the figure to the behaviour step, whose answer 1 becomes a
             // driver answer of 0.
             plan(0).plan_flags() = 0x880000u;
             ball().last_touch() = fig(0, 3).addr();
             ball().kick_type() = 1;
             behaviour = 1;
         },
         0, {"open play", "behaviour"},
         [&] {
             // The behaviour step is just a logged answer here, so 7, 0x108 and 0x200 are values
             // the driver writes.
             EXPECT_EQ(f().behaviour(), 7);
             EXPECT_EQ(f().control_flags(), 0x108);
             EXPECT_EQ(f().flags_f2(), 0x200);
             EXPECT_EQ(flags(), 0x880000u);
         }},
        {"the awaited return pass as a lofted kick: the wait ends",
         [&] {
             // Bit 0x1 is set beside the two wait bits to show that ending the wait clears those
             // two and leaves the rest: 0x880001 becomes 0x1. The driver then carries on along the
             // ordinary off-ball path.
             plan(0).plan_flags() = 0x880001u;
             ball().last_touch() = fig(0, 3).addr();
             ball().kick_type() = 2;
         },
         0x0021, {"open play", "support", "off ball", "speed"}, [&] { EXPECT_EQ(flags(), 0x1u); }},
        {"the awaited return pass that the figure itself played: the wait ends",
         [&] {
             // The kick type is the one that was accepted above, so the figure's own touch is what
             // ends the wait.
             plan(0).plan_flags() = 0x800000u;
             ball().last_touch() = f().addr();
             ball().kick_type() = 1;
         },
         0x0021, {"open play", "support", "off ball", "speed"}, [&] { EXPECT_EQ(flags(), 0u); }},
        {"a support run in progress answers 0",
         [&] { support_run = 1; }, 0, {"open play", "support"}, [] {}},
        {"button mode: the full speed and the holder's buttons",
         [&] {
             // Flag 0x4 replaces the support and off-ball steps with the button step, and the
             // speed limit is taken from full_speed.
             plan(0).plan_flags() = 0x4u;
             f().full_speed() = 3.5f;
         },
         0x0040, {"open play", "speed", "buttons"}, [&] { EXPECT_EQ(f().speed_limit(), 3.5f); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the log first, so that the path compared below holds the calls of this drive
        // alone.
        calls.take();
        row.setup();
        EXPECT_EQ(drive(), row.answer);
        EXPECT_EQ(calls.take(), row.path);
        row.check();
        // Back to the fixture's state for the next row.
        match.phase(0);
        // Whatever a setup or the driver writes has to be undone here or it reaches the next row.
        // The speeds and last_ball_receiver are not restored, so a row that depends on them must
        // set them itself.
        put_u32(kick_taker, 0);
        us::control_record(rdram, MatchState::control(1), "test").held() = 0;
        f().control() = 0u;
        f().control_flags() = 0;
        f().flags_f2() = 0;
        f().behaviour() = 0;
        plan(0).plan_flags() = 0u;
        plan(0).current().count() = 3;
        ball().holder() = 0u;
        ball().possessor() = 0u;
        ball().last_touch() = 0u;
        open_play = 0;
        behaviour = 0;
        support_run = 0;
        run_up = 0;
    }
}

TEST_F(TacticsDriver, ANewFigureResetsTheKickCountAndAnEmptySavedPlanIsDropped) {
    // A driven figure other than f() is what triggers the reset: the count of 4 falls to 0 and f()
    // is recorded in its place. The saved plan has a code, but neither frames nor a point, so its
    // code and flags are cleared.
    plan(0).driven_figure() = fig(0, 3).addr();
    plan(0).kicks_done() = 4;
    plan(0).saved_plan().code() = 30;
    plan(0).saved_plan().flags() = 0x1u;
    drive();
    EXPECT_EQ(plan(0).driven_figure(), f().addr());
    EXPECT_EQ(plan(0).kicks_done(), 0);
    EXPECT_EQ(plan(0).saved_plan().code(), 0);
    EXPECT_EQ(plan(0).saved_plan().flags(), 0u);

    // The same figure again keeps its count; a saved plan with frames left or a point stays.
    plan(0).kicks_done() = 2;
    // Either value is enough to keep the plan: z 0 with 5 frames, then z 12 with 0 frames. Both
    // fields are written on each pass, so the 5 does not carry over into the second case.
    for (const auto& [z, frames] : {std::pair<int16_t, uint16_t>{0, 5}, {12, 0}}) {
        plan(0).saved_plan().code() = 30;
        plan(0).saved_plan().point_z() = z;
        plan(0).saved_plan().count() = frames;
        drive();
        EXPECT_EQ(plan(0).saved_plan().code(), 30);
    }
    EXPECT_EQ(plan(0).kicks_done(), 2);
}

TEST_F(TacticsDriver, ThePossessorOffTheBallTurnsBackOnlyPastTheLimit) {
    struct Row {
        float target;
        bool holder;
        uint16_t marks;
        bool turned;
    };
    // The comparison is strict: the limit itself does not turn the figure, 0.001 more does. Being
    // the holder, or mark bit 0x2, prevents the turn even past the limit.
    const Row rows[] = {
        {turn_back_limit + 0.001f, false, 0, true},
        {turn_back_limit, false, 0, false},
        {turn_back_limit + 0.001f, true, 0, false},
        {turn_back_limit + 0.001f, false, 0x2, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.target);
        match.give_ball(0, 9);
        if (!row.holder) {
            // Clearing the holder alone leaves the figure as possessor, so the driver still
            // answers with the holder step's 0x0008 in this case.
            ball().holder() = 0u;
        }
        put_u16(plan_mark_halfword, row.marks);
        f().control_flags() = 0;
        f().heading() = 0.0f;
        f().target_angle() = row.target;
        EXPECT_EQ(drive(), 0x0008u);
        EXPECT_EQ(f().control_flags() == 0x8, row.turned);
        // A turn sets control flag 0x8 and brings the target angle to 0, which is also the
        // heading; otherwise the target is left as it was.
        EXPECT_EQ(f().target_angle(), row.turned ? 0.0f : row.target);
    }
}

TEST_F(TacticsDriver, TheKickTakerWithoutAControlRecordIsBadData) {
    // Unlike the kick-taker rows of the path table, match.human is not called, so the figure has
    // no record from which held buttons could be read.
    put_u32(kick_taker, f().addr());
    support::FatalThrowScope fatal;
    EXPECT_FATAL(drive(), 1, "run_tactics_for_figure");
}

class TeamPlanBlock : public TacticsTest {};

TEST_F(TeamPlanBlock, SavingCopiesTheCurrentPlan) {
    const us::plan_record c = plan(1).current();
    c.flags() = 1u;
    c.speed_factor() = 2.28f;
    c.angle() = 1.5f;
    c.code() = 17;
    c.count() = 5;
    c.point_z() = -120;
    c.point_x() = 44;
    run(fn::save_pass_plan, fig(1, 4).addr());
    // The saved plan lies directly behind the current one and both are 20 bytes long. Figure (1,
    // 4) has to lead to side 1's block, since that is the one filled here.
    EXPECT_EQ(bytes(c.addr() + 20, 20), bytes(c.addr(), 20));
}

TEST_F(TeamPlanBlock, TheTargetComesFromTheSavedPlanFirst) {
    support::RoutineStub bearing{fn::update_player_target_bearing};
    const us::match_figure g = fig(0, 5);
    match.place(0, 5, 12.75f, -40.5f);
    const us::ball_holder_plan p = plan(0);
    p.current().code() = 1;
    p.current().point_z() = 100;
    p.current().point_x() = -20;
    p.current().speed_factor() = 2.28f;
    p.saved_plan().code() = 30;
    p.saved_plan().point_z() = 7;
    p.saved_plan().point_x() = 8;
    p.saved_plan().speed_factor() = 0.5f;
    // The routine returns the address of the plan it used. A nonzero saved code gives that plan
    // priority over the current one.
    EXPECT_EQ(run(fn::set_target_from_pass_plan, g.addr()), p.saved_plan().addr());
    EXPECT_EQ(g.target_z(), 7);
    EXPECT_EQ(g.target_x(), 8);
    EXPECT_EQ(g.speed_limit(), 0.5f);

    // The rest of the saved plan stays filled in, so the code alone decides whether it is used.
    p.saved_plan().code() = 0;
    EXPECT_EQ(run(fn::set_target_from_pass_plan, g.addr()), p.current().addr());
    EXPECT_EQ(g.target_z(), 100);
    EXPECT_EQ(g.speed_limit(), 2.28f);

    // No plan: the figure stays where it stands (truncated) at speed 0.
    p.current().code() = 0;
    run(fn::set_target_from_pass_plan, g.addr());
    // Truncation goes towards zero: z -40.5 becomes -40, where rounding down would give -41, and x
    // 12.75 becomes 12.
    EXPECT_EQ(g.target_z(), -40);
    EXPECT_EQ(g.target_x(), 12);
    EXPECT_EQ(g.speed_limit(), 0.0f);
    // The bearing is refreshed once in each of the three runs, including the one without a plan.
    EXPECT_EQ(bearing.call_count(), 3u);
}

TEST_F(TeamPlanBlock, MoveNotesOfBothTeamsAreCleared) {
    for (uint32_t s = 0; s < 2; s++) {
        // The filler differs from both 0xFF and 0, so each byte of the four 8-byte notes has to be
        // written to pass. The notes end at 0x68; a clear that ran one note too far would leave
        // 0xFF there, which the last check would catch.
        fill_rdram(plan(s).addr() + 0x48, 0x5A, 32);
    }
    run(fn::clear_both_team_mark_slots);
    for (uint32_t s = 0; s < 2; s++) {
        EXPECT_EQ(bytes(plan(s).addr() + 0x48, 8), (std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 0, 0}));
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(plan(s).note_code(i), 0xFF);
            EXPECT_EQ(plan(s).note_figure(i), 0xFF);
            EXPECT_EQ(plan(s).note_stamp(i), 0);
            EXPECT_EQ(plan(s).note_angle(i), 0u);
        }
    }
    // The words after the notes are the driver's own.
    EXPECT_EQ(u8(plan(0).addr() + 0x68), 0);
}

} // namespace
