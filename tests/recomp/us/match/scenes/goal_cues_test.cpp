// The goal-scene module's cues at a goal: the shout and the decisive-goal call, own goals, the
// finish's call by kick type and distance, the hat-trick, the first goal, a lead of one taken
// again, two goals running in one period, and the notes left in the match and game state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "goal_scene_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using Lines = std::vector<std::string>;

// pick_goal_cues fills both copies: the 16-bit 0x0106 at ball + 0xB0 becomes 6 and the byte at
// ball + 0xB3 is kept whole. The finish test writes kick_copy itself.
constexpr uint32_t decisive = us::engine::ram::shift_random_flag.addr, kick_copy = 0x8013082A,
                   kick_byte_copy = 0x8013082B;
constexpr uint32_t clock_copy = us::match::ram::goal_clock.addr, elapsed = us::match::ram::clock_seconds_elapsed.addr,
                   previous_side = us::match::ram::previous_goal_side.addr;
// flag_word is packed: the two count helpers read bits 24 to 26 and 27 to 28, and the low 24 bits
// must survive an update. goal_log holds 8-byte records, side in byte 0 and player in byte 1.
constexpr uint32_t flag_word = 0x8013DF08, goal_log = us::ram::goal_records.addr,
                   distance = us::match::ram::goal_distance.addr;
constexpr uint32_t own_goal = us::match::ram::own_goal_flag.addr, focus = us::match::ram::scene_focus_figure.addr,
                   draw_rule = us::frontend::ram::match_options_byte16.addr;
constexpr uint32_t period = us::ram::match_period.addr, state_flags = us::match::ram::match_state_flags.addr;

// The log prints arguments as signed decimals, so an address with its top bit set reads negative:
// 0x8013082A gives -2146236374. Without the cast the expected text would not match.
std::string set(uint32_t a) { return "set(" + std::to_string(static_cast<int32_t>(a)) + ")"; }

// The cue routines are replaced by logging stubs, so a test compares the exact requests, their
// order and their arguments. Tests write the match state into game memory, run one routine through
// take() and read back what it left.
class GoalCues : public us_test::GoalSceneTest {
protected:
    GoalCues() {
        log.add_all({{fn::submit_cue_id_if_allowed, "cue", 1},
                     {fn::submit_team_cue, "team_cue", 1},
                     {fn::request_cue_if_allowed, "set", 1},
                     {fn::queue_cue_pause, "pause", 1},
                     {fn::request_kernel_cue_set, "own_goal_set", 0},
                     {fn::submit_score_situation_cue, "situation", 0}});
        // A baseline in which no goal is decisive: rule 1, period 0, no own goal. The distance of
        // 300 lies beyond close range.
        put_u8(draw_rule, 1);
        put_u8(period, 0);
        put_u8(own_goal, 0);
        put_u32(flag_word, 0);
        scorer(0, 9);
        put_f32(distance, 300.0f);
    }
    // The player number is 20 + slot, so the default scorer in slot 9 is player 29, which the
    // hat-trick test logs to match him.
    void scorer(uint32_t side, uint32_t slot) {
        put_u32(focus, MatchState::figure(side, slot));
        put_u8(MatchState::team(side) + 0x6DC + slot, static_cast<uint8_t>(20 + slot));
    }
    void score(uint16_t g0, uint16_t g1) {
        put_u16(MatchState::team(0) + 0x0C, g0);
        put_u16(MatchState::team(1) + 0x0C, g1);
    }
    void log_goal(uint32_t i, uint8_t side, uint8_t player) {
        put_u8(goal_log + 8 * i, side);
        put_u8(goal_log + 8 * i + 1, player);
    }
    Lines take(recomp::fn_addr f) {
        log.take();
        run(f);
        return log.take();
    }
    // Example: 0x01C0FFEE gives 1 here and 0 from count_side, while 1u << 27 gives 0 here and 1
    // there.
    uint32_t count_period() const { return (u32(flag_word) >> 24) & 0x7; }
    uint32_t count_side() const { return (u32(flag_word) >> 27) & 0x3; }

    support::CallLog log;
};

TEST_F(GoalCues, ShoutDecisiveGoalAndOwnGoals) {
    struct Case {
        const char* name;
        uint8_t rule, period, own;
        Lines want;
        uint8_t decisive;
    } const cases[] = {
        {"normal time", 0, 1, 0, {"pause(18)", set(us::match::ram::goal_call_cue)}, 0},
        {"golden goal, rule 0", 0, 2, 0, {"pause(18)", set(us::match::ram::goal_call_cue), "cue(832)"}, 1},
        {"golden goal, rule 3", 3, 3, 0, {"pause(18)", set(us::match::ram::goal_call_cue), "cue(832)"}, 1},
        {"extra time, rule 1", 1, 2, 0, {"pause(18)", set(us::match::ram::goal_call_cue)}, 0},
        {"own goal", 1, 0, 1, {"pause(18)", "own_goal_set"}, 0},
        {"own golden goal", 0, 2, 1, {"pause(18)", "own_goal_set"}, 1},
    };
    for (const Case& c : cases) {
        put_u8(draw_rule, c.rule);
        put_u8(period, c.period);
        put_u8(own_goal, c.own);
        // An earlier golden goal leaves this at 1, which would hide whether the present case set
        // it.
        put_u8(decisive, 0);
        EXPECT_EQ(take(fn::submit_goal_shout), c.want) << c.name;
        EXPECT_EQ(u8(decisive), c.decisive) << c.name;
    }
}

TEST_F(GoalCues, PickNotesTheGoalAndRoutesOwnGoals) {
    log.add(fn::submit_scorer_cue, "scorer");
    log.add(fn::submit_team_goal_cue, "team_goal");
    put_u8(MatchState::team(0) + 0x08, 0);
    put_u8(MatchState::team(1) + 0x08, 1);
    put_u16(MatchState::ball + 0xB0, 0x0106);
    put_u8(MatchState::ball + 0xB3, 0x44);
    put_u16(elapsed, 1234);
    // Starts at 1 so that the 0 read below shows an ordinary goal clearing a leftover value.
    put_u8(decisive, 1);
    EXPECT_EQ(take(fn::pick_goal_cues),
              (Lines{"pause(18)", set(us::match::ram::goal_call_cue), "scorer", "team_goal"}));
    EXPECT_EQ(u8(decisive), 0u);
    EXPECT_EQ(u8(kick_copy), 6u);
    EXPECT_EQ(u8(kick_byte_copy), 0x44u);
    EXPECT_EQ(u16(clock_copy), 1234u);
    EXPECT_EQ(u8(previous_side), 0u);
    // An own goal of side 0 is credited to side 1; in extra time it is the decisive goal.
    put_u8(own_goal, 1);
    EXPECT_EQ(take(fn::pick_goal_cues), (Lines{"pause(18)", "own_goal_set"}));
    EXPECT_EQ(u8(previous_side), 1u);
    // Rule 0 in period 2 is decisive, so the situation cue takes the place of the scorer and team
    // calls. An own goal still gets no cue(832).
    put_u8(draw_rule, 0);
    put_u8(period, 2);
    EXPECT_EQ(take(fn::pick_goal_cues), (Lines{"pause(18)", "own_goal_set", "situation"}));
    put_u8(own_goal, 0);
    EXPECT_EQ(take(fn::pick_goal_cues),
              (Lines{"pause(18)", set(us::match::ram::goal_call_cue), "cue(832)", "situation"}));
}

TEST_F(GoalCues, FinishByKickTypeAndDistance) {
    struct Case {
        uint8_t kick;
        float d;
        Lines want;
    } const cases[] = {
        {5, 10.0f, {"cue(820)"}},       {6, 500.0f, {"cue(820)"}}, {7, 0.0f, {"cue(820)"}},
        {4, 200.9f, {set(us::match::ram::close_range_call)}}, {8, 201.0f, {"cue(816)"}}, {0, 200.0f, {set(us::match::ram::close_range_call)}},
    };
    // Kicks 5 to 7 give cue(820) whether the distance is 0 or 500. For the others 200.9 is still
    // close range and 201.0 is not, so the limit works in whole units.
    for (const Case& c : cases) {
        put_u8(kick_copy, c.kick);
        put_f32(distance, c.d);
        EXPECT_EQ(take(fn::submit_scorer_cue), c.want) << int{c.kick} << " " << c.d;
    }
}

TEST_F(GoalCues, HatTrickFirstGoalAndLead) {
    // The third goal of one scorer: the hat-trick call alone.
    score(3, 1);
    // Entry 1 belongs to the other side: the scorer's three goals need not follow each other in
    // the log.
    log_goal(0, 0, 29);
    log_goal(1, 1, 25);
    log_goal(2, 0, 29);
    log_goal(3, 0, 29);
    EXPECT_EQ(take(fn::submit_team_goal_cue), Lines{"cue(830)"});
    EXPECT_EQ(count_side(), 0u);
    // The same count from another player of that side is no hat-trick.
    log_goal(3, 0, 28);
    put_u8(previous_side, 1);
    // Side 1 in this field keeps side 0's goal from counting as two running. It is written again
    // before the next call because the routine stores the scoring side there.
    put_u32(flag_word, 1u << 27);
    EXPECT_EQ(take(fn::submit_team_goal_cue), Lines{set(us::match::ram::goal_count_call)});
    put_u32(flag_word, 1u << 27);
    put_u32(state_flags, 0x800);
    EXPECT_EQ(take(fn::submit_team_goal_cue), Lines{"cue(822)"});

    // The first goal of the match, in period 1.
    score(1, 0);
    put_u8(period, 1);
    log_goal(0, 0, 29);
    put_u32(flag_word, 0x00C0FFEE);
    EXPECT_EQ(take(fn::submit_team_goal_cue), (Lines{set(us::match::ram::first_goal_call), "team_cue(0)"}));
    EXPECT_EQ(count_period(), 1u);
    EXPECT_EQ(count_side(), 0u);
    EXPECT_EQ(u32(flag_word) & 0xFFFFFF, 0xC0FFEEu);

    // Side 1 scores to lead 2-1 after its own previous goal.
    scorer(1, 4);
    score(1, 2);
    // The scorer is player 24 but the log names 7, so no hat-trick arises. The flag word still
    // holds side 0 from the last goal, so this is not two running either.
    log_goal(1, 1, 7);
    log_goal(2, 1, 7);
    put_u8(previous_side, 1);
    EXPECT_EQ(take(fn::submit_team_goal_cue), Lines{set(us::match::ram::lead_again_call)});
    EXPECT_EQ(count_side(), 1u);
}

TEST_F(GoalCues, TwoRunningInOnePeriodOnce) {
    put_u8(MatchState::team(0) + 0x08, 0);
    put_u32(state_flags, 0x800);
    put_u8(period, 1);
    score(1, 0);
    log_goal(0, 0, 5);
    run(fn::submit_team_goal_cue);
    score(2, 0);
    log_goal(1, 0, 6);
    EXPECT_EQ(take(fn::submit_team_goal_cue), Lines{"cue(824)"});
    // 3 is neither side, so the run is not called twice: the third goal gets cue(822) instead of
    // another cue(824) and puts side 0 back.
    EXPECT_EQ(count_side(), 3u);
    EXPECT_EQ(count_period(), 2u);
    score(3, 0);
    log_goal(2, 0, 7);
    EXPECT_EQ(take(fn::submit_team_goal_cue), Lines{"cue(822)"});
    EXPECT_EQ(count_side(), 0u);
    EXPECT_EQ(count_period(), 2u);
}

} // namespace
