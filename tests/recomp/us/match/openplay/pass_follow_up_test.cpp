// The follow-up of a planned pass as a state machine over frames: the plan made, the pass played
// with control switched to the receiver (or the switch failing), the receiver's first-time
// decision by its place and the plan code the holder decision leaves; the reception codes.
#include <gtest/gtest.h>

#include <map>

#include "openplay_test.hpp"

namespace {

using namespace openplay_test;

// Runs the pass follow-up one frame at a time and checks what it answers, which plan flag bits it
// leaves and which neighbours it asked, in order. The fixture replaces those neighbours with stubs
// that log a line and answer from its members, so a test sets a member and then runs a frame.
// Passer and receiver share side 0's plan: the passer's frame trades the 0x10000 bit for awaiting,
// and the receiver's frame takes in_progress off. A follow-up that fails gains given_up.
constexpr uint32_t in_progress = 0x80000, awaiting = 0x800000, given_up = 0x400000;

class PassFollowUp : public OpenPlayTest {
protected:
    PassFollowUp() {
        // This has to stay the first stub registered, because a test reads the switch's arguments
        // through stubs.front(). The answer is bound by reference, so changing the member later
        // changes what the next call returns.
        on(fn::assign_to_ball_receiver, "switch", switched);
        on(fn::classify_point_against_other_side_rect, "other rect", [](recomp_context*) { return 1u; });
        // The roll is looked up by the setting number in a1. A number no test has set reads as 0
        // from the map, so an unset roll fails.
        on(fn::roll_team_setting_chance, [](recomp_context* ctx) { return "roll " + a1_of(ctx); },
           [this](recomp_context* ctx) { return rolls[static_cast<uint32_t>(ctx->r5)]; });
        on(fn::next_lcg_random, "lcg", lcg);
        on(fn::is_clear_of_figures_within, "clear", clear);
        // The stub writes the plan code before it answers, as the routine under test reads the
        // code back afterwards. Whatever a test put in the code earlier is overwritten by
        // plan_code here.
        on(fn::func_801EF3D8_ovl_29F940, "holder decision", [this](recomp_context*) {
            plan(0).current().code() = static_cast<uint16_t>(plan_code);
            return decided;
        });
        on(fn::func_80250888_ovl_4A9360, [](recomp_context* ctx) { return "move " + a1_of(ctx); },
           [](recomp_context*) { return 0x21u; });
        on(fn::plan_turn_to_goal_point, "angled kick", [](recomp_context*) { return 1u; });
        on(fn::plan_turn_towards_space, "into area", [](recomp_context*) { return 1u; });
        on(fn::try_pass_to_planned_receiver, "pass to target", pass_answer);
        // Side 0's passer at 9 plays to 7, who stands wide in the attacking third.
        match.place(0, 9, 0.0f, 0.0f);
        match.place(0, 7, 151.0f, 305.0f);
        // The passer gets a control record of its own so that the first argument of the switch can
        // be told apart.
        fig(0, 9).control() = MatchState::control(5);
        ball().named_figure(0) = receiver().addr();
        ball().kick_type() = 1;
        plan(0).plan_flags() = in_progress | 0x10000;
        rolls[15] = 1;
    }
    us::match_figure passer() const { return fig(0, 9); }
    us::match_figure receiver() const { return fig(0, 7); }
    uint32_t flags() const { return plan(0).plan_flags(); }
    uint32_t follow(const us::match_figure& f) {
        // Emptying the log first leaves just this frame's calls for the next take().
        calls.take();
        return run(fn::run_pass_plan_request, f.addr());
    }
    // The receiver's first frame after the pass has been played.
    uint32_t receive() {
        // The flags are written whole, not or-ed in, so a given_up left by the previous row can't
        // leak into this one.
        plan(0).plan_flags() = in_progress | awaiting;
        return follow(receiver());
    }

    uint32_t switched = 1, lcg = 0, clear = 0, decided = 0, plan_code = 0, pass_answer = 0;
    std::map<uint32_t, uint32_t> rolls;
};

TEST_F(PassFollowUp, ThePassLeavesAndControlGoesToTheReceiver) {
    EXPECT_EQ(follow(passer()), 0x0800u);
    EXPECT_EQ(calls.take(), (Log{"switch"}));
    // Success drops 0x10000 and adds awaiting, while in_progress stays for the receiver's frame.
    EXPECT_EQ(flags(), in_progress | awaiting);
    const auto [record, figure] = stubs.front().calls().back().args<uint32_t, uint32_t>();
    EXPECT_EQ(record, MatchState::control(5));
    // The switch is handed the passer and the passer's control record; the receiver isn't among
    // these two arguments.
    EXPECT_EQ(figure, passer().addr());
    // The switch failing gives the follow-up up.
    switched = 0;
    // The first frame used up the 0x10000 bit, so it's set again for the failing switch.
    plan(0).plan_flags() = in_progress | 0x10000;
    EXPECT_EQ(follow(passer()), 0x0800u);
    // On failure given_up takes the place of in_progress and 0x10000 stays, yet the answer is the
    // same 0x0800. The flags alone tell the two outcomes apart.
    EXPECT_EQ(flags(), given_up | 0x10000);
}

TEST_F(PassFollowUp, NothingToFollowDecidesNothing) {
    plan(0).plan_flags() = 0x10000;
    EXPECT_EQ(follow(passer()), 0xFFFFu);
    plan(0).plan_flags() = in_progress;
    ball().kick_type() = 2;
    EXPECT_EQ(follow(passer()), 0xFFFFu);
    ball().kick_type() = 1;
    ball().named_figure(0) = 0;
    EXPECT_EQ(follow(passer()), 0xFFFFu);
    // Having nothing to follow isn't a failure, so given_up must not appear.
    EXPECT_EQ(flags(), in_progress);
    EXPECT_EQ(calls.take(), Log{});
}

TEST_F(PassFollowUp, FramesFromThePlanToTheFirstTimeFinish) {
    EXPECT_EQ(follow(passer()), 0x0800u);
    // Next frame the receiver finishes first time: wide at 151, past the line of 304.
    plan(0).current().code() = 18;
    EXPECT_EQ(follow(receiver()), 0x21u);
    EXPECT_EQ(calls.take(), (Log{"other rect", "roll 9", "roll 15", "move 14"}));
    EXPECT_EQ(ball().named_figure(0), receiver().addr());
    // No setup is repeated between the two frames, so this also shows that the flags left by the
    // passer's frame are enough for the receiver's.
    EXPECT_EQ(flags(), awaiting);
    EXPECT_EQ(plan(0).current().code(), 0);
    // It was its first frame: the flags no longer ask for a follow-up.
    EXPECT_EQ(follow(receiver()), 0xFFFFu);
}

TEST_F(PassFollowUp, TheReceiversPlaceChoosesTheBranch) {
    struct Row {
        const char* name;
        float x, z;
        uint32_t roll_9, lcg, clear;
        uint32_t answer;
        Log path;
    };
    // Roll 9 comes first, and the lcg draw is made only when it succeeds. At z 245 with roll 1, a
    // draw of 1 is odd, the line drops to 244 and 245 is past it; a draw of 2 keeps 304. Both
    // limits are exclusive: |x| 150 isn't wide and z 304 isn't past the line.
    const Row rows[] = {
        {"at |x| 150 the holder decision", -150.0f, 305.0f, 0, 0, 0, 0xFFFF, {"other rect", "roll 9", "holder decision"}},
        {"at |x| 151 past 304 the reception code", -151.0f, 305.0f, 0, 0, 0, 0x21, {"other rect", "roll 9", "roll 15", "move 14"}},
        {"at 304 not past it", 151.0f, 304.0f, 0, 0, 0, 0xFFFF, {"other rect", "roll 9", "holder decision"}},
        {"the roll and an odd draw bring the line to 244", 151.0f, 245.0f, 1, 1, 0, 0x21,
         {"other rect", "roll 9", "lcg", "roll 15", "move 14"}},
        {"an even draw keeps 304", 151.0f, 245.0f, 1, 2, 0, 0xFFFF, {"other rect", "roll 9", "lcg", "holder decision"}},
        {"far out and free it gives up", 200.0f, 200.0f, 0, 0, 1, 0xFFFF, {"other rect", "roll 9", "clear"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        match.place(0, 7, row.x, row.z);
        rolls[9] = row.roll_9;
        rolls[15] = 1;
        lcg = row.lcg;
        clear = row.clear;
        EXPECT_EQ(receive(), row.answer);
        EXPECT_EQ(calls.take(), row.path);
        // The holder decision answers 0 throughout this test, so the rows that reach it give up as
        // well.
        EXPECT_EQ(flags() & given_up, row.answer == 0xFFFF ? given_up : 0u);
    }
}

TEST_F(PassFollowUp, PlanCodesOfTheHolderDecision) {
    // At |x| 100 the receiver isn't wide, which sends every row through the holder decision.
    match.place(0, 7, 100.0f, 200.0f);
    decided = 1;
    struct Row {
        const char* name;
        uint32_t code;
        uint16_t bits;
        uint32_t pass_answer;
        uint32_t answer;
        uint32_t flags;
        uint16_t e6;
    };
    // For code 18 the receiver's random bits decide. 0x40 has a zero low nibble and no bit of
    // 0x30, so it runs and gains 0x20000000; 0x10 runs without that bit; 0x1 has a nonzero nibble
    // and passes. Code 19 answers 0x8000 although the move stub returned 0x21.
    const Row rows[] = {
        {"19: the match logic's move", 19, 0, 0, 0x8000, awaiting, 0x4},
        {"18 with nibble 0 and bits 0x30 clear: the run with the reception bit", 18, 0x40, 4, 0x4000, awaiting | 0x20000000, 0x4},
        {"18 with nibble 0 and a bit of 0x30", 18, 0x10, 4, 0x4000, awaiting, 0x4},
        {"18 with another nibble: the pass", 18, 0x1, 4, 0x0004, awaiting, 0x4},
        {"1: the pass", 1, 0x0, 4, 0x0004, awaiting, 0x4},
        {"the pass not made", 1, 0x0, 0, 0, awaiting | given_up, 0},
        {"any other code", 6, 0x0, 4, 0, awaiting | given_up, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        plan_code = row.code;
        pass_answer = row.pass_answer;
        // The fields are seeded with nonzero values on every pass, so a clear by the routine shows
        // and no row inherits the last one's result.
        receiver().random_bits() = row.bits;
        receiver().control_flags() = 0x4;
        plan(0).plan_flags_2() = 0x1;
        plan(0).current().flags() = 1;
        plan(0).current().speed_factor() = 2.0f;
        EXPECT_EQ(receive(), row.answer);
        EXPECT_EQ(flags(), row.flags);
        EXPECT_EQ(receiver().control_flags(), row.e6);
        const bool cleared = row.code != 19;
        EXPECT_EQ(plan(0).current().code() == 0 && plan(0).current().flags() == 0 && plan(0).current().speed_factor() == 0.0f, cleared);
        EXPECT_EQ(plan(0).plan_flags_2(), row.answer == 0x4000 ? 0u : 1u);
    }
    // The move of code 19 is asked with its code.
    plan_code = 19;
    receive();
    EXPECT_EQ(calls.take(), (Log{"other rect", "roll 9", "holder decision", "move 19"}));
}

TEST_F(PassFollowUp, TheReceptionIsGivenUpOutsideItsConditions) {
    // A receiver who already has the ball ends the reception before a single neighbour is asked.
    ball().possessor() = receiver().addr();
    EXPECT_EQ(receive(), 0xFFFFu);
    EXPECT_EQ(flags(), awaiting | given_up);
    EXPECT_EQ(calls.take(), Log{});
}

TEST_F(PassFollowUp, ReceptionCodes) {
    struct Row {
        uint32_t roll;
        uint16_t frame_bits;
        float forward;
        uint32_t code;
    };
    // A failed roll gives 6. With the roll made, 14 needs a place short of 429 and bit 0x80 clear,
    // otherwise it's 27. Bit 0x100 turns 449 and beyond into 6, while 448.9 is still 27.
    const Row rows[] = {{0, 0, 100.0f, 6},   {1, 0, 428.9f, 14},    {1, 0, 429.0f, 27},  {1, 0x80, 100.0f, 27},
                        {1, 0x100, 448.9f, 27}, {1, 0x100, 449.0f, 6}, {0, 0x100, 449.0f, 6}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.roll << " " << row.frame_bits << " " << row.forward);
        rolls[15] = row.roll;
        put_u16(frame_random, row.frame_bits);
        EXPECT_EQ(run(fn::pick_reception_code, receiver().addr(), row.forward), row.code);
    }
}

TEST_F(PassFollowUp, TheReceptionCodeRunsOnlyOnEvent45) {
    rolls[15] = 1;
    put_u16(frame_random, 0x100);
    // 9 is just a nonzero mark: it must survive the other events and be cleared by 45.
    plan(0).current().code() = 9;
    for (uint16_t event : {44, 46, 0}) {
        put_u16(ball_event, event);
        calls.take();
        EXPECT_EQ(run(fn::run_reception_code, receiver().addr()), 0u);
        EXPECT_EQ(calls.take(), Log{});
        EXPECT_EQ(plan(0).current().code(), 9);
    }
    put_u16(ball_event, 45);
    // With bit 0x100 set, z 449 is where the picked code is 6, and the turn goes into the area;
    // 305 stays short of both limits and takes the angled kick.
    const std::pair<float, const char*> runs[] = {{305.0f, "angled kick"}, {449.0f, "into area"}};
    for (const auto& [z, name] : runs) {
        match.place(0, 7, 151.0f, z);
        plan(0).current().code() = 9;
        calls.take();
        EXPECT_EQ(run(fn::run_reception_code, receiver().addr()), 1u);
        EXPECT_EQ(calls.take(), (Log{"roll 15", name}));
        EXPECT_EQ(plan(0).current().code(), 0);
    }
}

} // namespace
