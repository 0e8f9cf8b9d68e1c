// Commentary of the match's course: the clock marks, the score and period-end sentences, the
// pre-match introduction, and the period and match-time remarks with their watchers. The queue's
// own routines are replaced by a log, so each case reads the cue ids and sets in the order asked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using Lines = std::vector<std::string>;

// The clock marks pass through two halfwords. update_clock_cue_windows raises and drops bits in
// clock_due; arm_clock_cues carries them into clock_armed, and a bit already armed does not speak
// again. Setting clock_armed back to 0 is what lets a test hear a mark a second time.
constexpr uint32_t clock_due = ram::pair_range_clear_a.addr, clock_armed = ram::pair_range_clear_b.addr;
constexpr uint32_t elapsed = ram::clock_seconds_elapsed.addr, remaining = ram::clock_seconds_left.addr,
                   seconds_6 = ram::play_seconds_left.addr;
constexpr uint32_t length_setting = us::engine::ram::match_length_setting.addr, variant = ram::match_variant.addr,
                   intro_done = ram::shift_random_flag.addr;
constexpr uint32_t layout = ram::control_layout.addr, stage = ram::competition_stage.addr,
                   draw_rule = ram::match_options_byte16.addr;
constexpr uint32_t period = ram::match_period.addr, scene_mode = ram::match_scene_mode.addr,
                   latched = ram::restart_phase.addr;
constexpr uint32_t match_mode = ram::match_mode.addr, flags_b = ram::match_state_flags_b.addr,
                   step_random = ram::step_random.addr;
// In remark_flags, 0x10 marks the mid-period remark as made and 0x80 the trailing-team notice. A
// nonzero remark_pause makes the mid-period watcher wait without ending.
constexpr uint32_t remark_flags = ram::remark_flags.addr, remark_pause = 0x801DD194;
constexpr uint32_t frames_a = ram::play_frames.addr, frames_b = ram::clock_half.addr, stored_team = 0x8026E3DC;
constexpr uint32_t lead_cues = us::match::s49::ram::leader_goal_cues.addr, trail_cues = us::match::s49::ram::trailer_goal_cues.addr,
                   level_cues = us::match::s49::ram::level_goal_cues.addr;
// period_cues holds one halfword for each period. start_choices holds bytes indexed by
// grid_choice, and a byte of 0 means no remark at the match start.
constexpr uint32_t period_cues = us::match::s49::ram::period_cues.addr, start_choices = us::match::s49::ram::start_remark_choices, grid_choice = ram::grid_choice.addr;
constexpr uint32_t node = 0x80700F00; // a watcher node of the test's own

// Fixture that replaces the queue, hold and task-list routines with a log. Nothing is really
// queued, held or linked: a test sets scores, clocks and flags, runs one routine and reads its
// requests as text, in order. Watchers are called directly with a node of the test's own, so no
// list walk ages it or frees it.
class MatchCourseCues : public us_test::MatchTest {
protected:
    MatchCourseCues() {
        // The number is how many arguments go into the line: 1 gives "cue(782)", 0 gives plain
        // "hold", 2 gives "sound(267,333)".
        log.add_all({{fn::submit_cue_id_if_allowed, "cue", 1},
                     {fn::submit_team_cue_b, "team", 1},
                     {fn::submit_team_cue, "team_cue", 1},
                     {fn::request_cue_if_allowed, "set", 1},
                     {fn::queue_cue_pause, "pause", 1},
                     {fn::append_to_cue_list, "watch", 1},
                     {fn::add_possession_watcher, "possession_watch", 1},
                     {fn::take_cue_hold, "hold", 0},
                     {fn::release_current_list_node, "release", 0},
                     {fn::unlink_list_node, "end", 0},
                     {fn::compose_cue_group_unchecked, "sentence", 1},
                     {fn::request_mode_dependent_sound, "sound", 2}});
        // Here the last argument is the value the routine returns, not an argument count: the
        // queue reports itself empty unless a test adds the routine again with another total.
        log.add(fn::get_queued_cue_total, "total", 0);
        // The three tables get values that show both table and goals: 104 is the leader's line for
        // 4 goals, 202 the trailer's for 2, 303 the level line for 3 each. There are six entries,
        // so 5 goals is the highest score with a line of its own.
        for (uint32_t i = 0; i < 6; i++) {
            put_u16(lead_cues + 2 * i, static_cast<uint16_t>(100 + i));
            put_u16(trail_cues + 2 * i, static_cast<uint16_t>(200 + i));
            put_u16(level_cues + 2 * i, static_cast<uint16_t>(300 + i));
        }
        put_u8(scene_mode, 0);
        put_u8(layout, 4);
        // Watchers keep their state in the node: the spell's side and count at 0x10 and 0x12, a
        // figure at 0x18, the age at 0x1C. Each test must start from zeros there.
        for (uint32_t i = 0; i < 32; i += 4) {
            put_u32(node + i, 0);
        }
    }
    // Goals go to 0x0C and shoot-out goals to 0x0E of each team. Leaving out the last two
    // arguments resets the shoot-out to 0-0.
    void score(uint16_t g0, uint16_t g1, uint16_t s0 = 0, uint16_t s1 = 0) {
        put_u16(MatchState::team(0) + 0x0C, g0);
        put_u16(MatchState::team(1) + 0x0C, g1);
        put_u16(MatchState::team(0) + 0x0E, s0);
        put_u16(MatchState::team(1) + 0x0E, s1);
    }
    // Writes the whole word, so each call replaces all bits set before. The tests use 0x1 for
    // attacking towards +z, 0x2 for the flagged side and 0x1000 for the side an abandonment goes
    // against.
    void side_word(uint32_t s, uint32_t w) { put_u32(MatchState::team(s) + 0xEA8, w); }
    Lines take(recomp::fn_addr f, uint32_t a0 = 0) {
        // Lines left by earlier plain run() calls are thrown away first, so the result holds only
        // what this call asked for.
        log.take();
        run(f, a0);
        Lines out;
        for (const std::string& l : log.take()) {
            // How often a routine asks for the queue's length is not part of what the tests
            // promise, so those lines are dropped. ctx.r2 still holds the routine's result after
            // take(), and several tests read it there.
            if (l != "total") {
                out.push_back(l);
            }
        }
        return out;
    }

    support::CallLog log;
    // Answers the competition question. Only the competition test gives it a value.
    support::RoutineStub category{fn::get_mode_category};
};

// ---- clock marks

TEST_F(MatchCourseCues, ClockMarksFallDueByLengthSetting) {
    // The last mark, 0x20, moves with the length setting: 120 seconds at setting 0, 240 at 1 and
    // 360 at 2. The earlier marks have bits of their own for each setting, so 120 seconds means
    // 0x20 at setting 0 but 0x2 at setting 1. The rows with 0 show that a time belonging to a
    // longer setting raises nothing in a shorter one.
    struct Case {
        int8_t length;
        uint16_t e;
        uint16_t due;
    } const cases[] = {
        {0, 60, 0x1},  {0, 120, 0x20}, {0, 180, 0},     {1, 120, 0x2},  {1, 180, 0x4},  {1, 240, 0x20},
        {2, 240, 0x8}, {2, 300, 0x10}, {2, 360, 0x20}, {0, 300, 0},
    };
    for (const Case& c : cases) {
        put_u8(period, 0);
        put_u8(length_setting, static_cast<uint8_t>(c.length));
        // Cleared for each row, since a bit raised by the row before could otherwise still be in
        // its window.
        put_u16(clock_due, 0);
        put_u16(elapsed, c.e);
        // Far from the end, so that the marks for the last seconds stay out of these rows.
        put_u16(remaining, 500);
        run(fn::update_clock_cue_windows);
        EXPECT_EQ(u16(clock_due), c.due) << int{c.length} << " at " << c.e;
    }
    // Extra periods have only the first mark, and only with a length setting.
    put_u8(period, 2);
    put_u16(clock_due, 0);
    put_u16(elapsed, 60);
    put_u8(length_setting, 0);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0u);
    put_u8(length_setting, 1);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0x1u);
}

TEST_F(MatchCourseCues, ClockWindowsCloseAndTheLastSecondsMark) {
    put_u8(period, 1);
    put_u8(length_setting, 0);
    // The bits are set by hand, so the test covers only how windows close. At 70 elapsed and 50
    // left both are still open; one second later, at 71 and 49, both are gone.
    put_u16(clock_due, 0x20 | 0x1);
    put_u16(elapsed, 70);
    put_u16(remaining, 50);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0x21u);
    put_u16(elapsed, 71);
    put_u16(remaining, 49);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0u);
    // Below 30 left in the second half the closing bit is raised, below 10 it goes again.
    put_u16(remaining, 29);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0x100u);
    put_u16(remaining, 9);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0u);
    // At 0 the final mark needs 6 or more on the other clock halfword.
    put_u16(remaining, 0);
    put_u16(seconds_6, 5);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0u);
    put_u16(seconds_6, 6);
    run(fn::update_clock_cue_windows);
    EXPECT_EQ(u16(clock_due), 0x40u);
}

TEST_F(MatchCourseCues, OnlyTheFinalMarkSpeaksAndOnlyOnce) {
    // Three marks are due, but only 0x40 has a sentence. The other two are armed in silence, which
    // is why 0x43 and not 0x40 is expected below.
    put_u16(clock_due, 0x40 | 0x3);
    put_u16(clock_armed, 0);
    // With these kick types nothing is armed at all. The marks are not used up: the same due bits
    // speak as soon as the kick type is 0.
    for (uint16_t kick : {3, 21}) {
        put_u16(MatchState::ball + 0xB0, kick);
        EXPECT_EQ(take(fn::arm_clock_cues), Lines{}) << kick;
        EXPECT_EQ(u16(clock_armed), 0u);
    }
    put_u16(MatchState::ball + 0xB0, 0);
    EXPECT_EQ(take(fn::arm_clock_cues), Lines{"cue(782)"});
    EXPECT_EQ(u16(clock_armed), 0x43u);
    // clock_due has not changed, so it is the armed bits alone that keep the sentence from coming
    // twice.
    EXPECT_EQ(take(fn::arm_clock_cues), Lines{});
    // The frame routine arms only while no restart is latched and the ball is near halfway.
    put_u16(clock_armed, 0);
    // With 0 on the other clock the final mark would not be raised anew, as it needs 6. The 0x40
    // that speaks at the end is the one set at the top of the test.
    put_u16(elapsed, 500);
    put_u16(remaining, 0);
    put_u16(seconds_6, 0);
    put_u8(latched, 2);
    EXPECT_EQ(take(fn::run_clock_cues), Lines{});
    put_u8(latched, 0);
    // 200 is already too far and -199 is near enough, so the distance counts on both sides of
    // halfway. The refused calls must leave clock_armed at 0, or the last one would be silent.
    match.the_ball().pos_z() = 200.0f;
    EXPECT_EQ(take(fn::run_clock_cues), Lines{});
    match.the_ball().pos_z() = -199.0f;
    EXPECT_EQ(take(fn::run_clock_cues), Lines{"cue(782)"});
}

// ---- score cues

TEST_F(MatchCourseCues, ScoreReadOut) {
    // The leader's goals come first whichever side leads: at 2-4 the 4 is read from the leader's
    // table as 104, then the 2 from the trailer's as 202.
    score(2, 4);
    EXPECT_EQ(take(fn::submit_score_cues), (Lines{"cue(104)", "cue(202)"}));
    EXPECT_EQ(ctx.r2, 1u);
    score(3, 3);
    EXPECT_EQ(take(fn::submit_score_cues), Lines{"cue(303)"});
    // Six goals lie beyond the tables, so nothing is submitted, not even the 5, and the result 0
    // tells the caller to say something else. At a period end that is cue 858.
    score(6, 5);
    EXPECT_EQ(take(fn::submit_score_cues), Lines{});
    EXPECT_EQ(ctx.r2, 0u);
}

// Each end starts with a pause, then the period, the draw rule and the score choose the rest.
// After period 1 a level score depends on the rule: 0 and 3 give 788 and 784, 1 gives 788 and 878,
// and 2 goes to the situation sentence, as does a decided score. After period 0 the score is
// simply read out.
TEST_F(MatchCourseCues, PeriodEndRows) {
    struct Case {
        uint8_t period, rule;
        uint16_t g0, g1;
        Lines want;
    } const cases[] = {
        {0, 0, 1, 0, {"pause(20)", "cue(872)", "cue(101)", "cue(200)"}},
        {0, 0, 6, 5, {"pause(20)", "cue(858)"}},
        {1, 0, 1, 1, {"pause(20)", "cue(788)", "cue(784)"}},
        {1, 3, 1, 1, {"pause(20)", "cue(788)", "cue(784)"}},
        {1, 1, 0, 0, {"pause(20)", "cue(788)", "cue(878)"}},
        {1, 2, 0, 0, {"pause(20)", "situation"}},
        {1, 0, 2, 1, {"pause(20)", "situation"}},
        {2, 0, 1, 1, {"pause(20)", "cue(788)"}},
        {3, 1, 2, 2, {"pause(20)", "cue(786)"}},
        {3, 2, 2, 2, {"pause(20)", "situation"}},
        {4, 0, 2, 2, {"pause(20)"}},
    };
    // Replaced in this test only, so a row shows that the sentence is reached without repeating
    // its cues. ScoreSituationSentence runs the real routine.
    log.add(fn::submit_score_situation_cue, "situation");
    for (const Case& c : cases) {
        put_u8(period, c.period);
        put_u8(draw_rule, c.rule);
        score(c.g0, c.g1);
        EXPECT_EQ(take(fn::submit_period_end_cues), c.want) << int{c.period} << " rule " << int{c.rule};
    }
    // The pause fills the queue up to 20; a queue of more than 18 gets none.
    put_u8(period, 4);
    // Adding the routine again changes its answer. With 18 queued the pause is 20 - 18 = 2; with
    // 19 there is none, although 1 would still fit.
    log.add(fn::get_queued_cue_total, "total", 18);
    EXPECT_EQ(take(fn::submit_period_end_cues), Lines{"pause(2)"});
    log.add(fn::get_queued_cue_total, "total", 19);
    EXPECT_EQ(take(fn::submit_period_end_cues), Lines{});
}

// For layout 0 the result is 1 when side 0 has won, 0 when it has lost and 2 when level, with the
// shoot-out deciding equal goals. In the layout 4 rows either side's win gives 1, so there the
// result only tells decided from level. Bit 0x1000 overrules the score: with it on side 0 the rows
// log team(1), and with it on both sides team(0), even at 0-3.
TEST_F(MatchCourseCues, Side0ResultByLayout) {
    struct Case {
        uint8_t layout;
        uint16_t g0, g1, s0, s1;
        uint32_t w0, w1;
        uint32_t result;
        Lines calls;
    } const cases[] = {
        {0, 2, 1, 0, 0, 0, 0, 1, {}},
        {0, 1, 2, 0, 0, 0, 0, 0, {}},
        {0, 1, 1, 3, 3, 0, 0, 2, {}},
        {0, 1, 1, 4, 3, 0, 0, 1, {}},
        {0, 1, 1, 3, 4, 0, 0, 0, {}},
        {0, 3, 0, 0, 0, 0x1000, 0, 1, {"team(1)"}},
        {0, 0, 3, 0, 0, 0x1000, 0x1000, 1, {"team(0)"}},
        {4, 0, 3, 0, 0, 0, 0, 1, {}},
        {4, 1, 1, 2, 2, 0, 0, 2, {}},
        {4, 1, 1, 2, 3, 0, 0, 1, {}},
        {4, 1, 1, 2, 2, 0, 0x1000, 1, {}},
    };
    for (const Case& c : cases) {
        put_u8(layout, c.layout);
        score(c.g0, c.g1, c.s0, c.s1);
        // Both words are written for every row, because a 0x1000 left by an earlier row would
        // overrule the score of the next.
        side_word(0, c.w0);
        side_word(1, c.w1);
        EXPECT_EQ(take(fn::get_side0_result), c.calls);
        EXPECT_EQ(ctx.r2, c.result) << int{c.layout} << " " << c.g0 << "-" << c.g1;
    }
}

// The sentence is built from parts: an opening while the introduction is not done, the winner, the
// goals, and a last cue for the margin. At 4-1 with the introduction done that is 842, team(0),
// 104 and 201 from the tables, 876, and 852 for a margin of three. Margins of one and two end in
// 850 and 848, or 854 when the user's side lost by two. With six goals the read-out gives way to
// 1768, and a shoot-out goes straight to the margin.
TEST_F(MatchCourseCues, ScoreSituationSentence) {
    struct Case {
        const char* name;
        uint8_t phase, layout, intro;
        uint16_t g0, g1, s0, s1;
        uint32_t w0;
        Lines want;
    } const cases[] = {
        {"side 0 wins by one", 0, 4, 0, 2, 1, 0, 0, 0,
         {"cue(834)", "cue(842)", "team(0)", "cue(102)", "cue(201)", "cue(876)", "cue(850)"}},
        {"level", 0, 4, 0, 1, 1, 0, 0, 0, {"cue(844)"}},
        {"intro done, margin of three", 0, 4, 1, 4, 1, 0, 0, 0,
         {"cue(842)", "team(0)", "cue(104)", "cue(201)", "cue(876)", "cue(852)"}},
        {"margin of two", 0, 4, 1, 0, 2, 0, 0, 0,
         {"cue(842)", "team(1)", "cue(102)", "cue(200)", "cue(876)", "cue(848)"}},
        {"the user's side lost by two", 0, 0, 1, 0, 2, 0, 0, 0,
         {"cue(874)", "team(0)", "cue(102)", "cue(200)", "cue(876)", "cue(854)"}},
        {"six goals", 0, 4, 1, 6, 2, 0, 0, 0, {"team(0)", "cue(1768)", "cue(852)"}},
        {"the user lost with six against", 0, 0, 1, 0, 6, 0, 0, 0, {"cue(874)", "team(0)", "cue(852)"}},
        {"abandoned: opening only", 15, 4, 0, 3, 0, 0, 0, 0x1000, {"cue(846)"}},
        // The abandonment names side 1 the winner though side 0 has more goals than the tables.
        {"abandoned with 7 against", 15, 4, 1, 7, 0, 0, 0, 0x1000, {"team(1)", "cue(1768)", "cue(848)"}},
        {"shoot-out", 16, 4, 1, 2, 2, 5, 4, 0, {"cue(850)"}},
        {"shoot-out by two", 16, 0, 1, 2, 2, 3, 5, 0, {"cue(854)"}},
    };
    for (const Case& c : cases) {
        // Despite the field's name, this goes into the scene mode: 15 is the abandoned match and
        // 16 the shoot-out, where the margin comes from the second pair of goals, so 5-4 ends in
        // 850.
        put_u8(scene_mode, c.phase);
        put_u8(layout, c.layout);
        put_u8(intro_done, c.intro);
        score(c.g0, c.g1, c.s0, c.s1);
        // Only side 0's word changes between rows, so an abandonment here goes against side 0 and
        // side 1 is named.
        side_word(0, c.w0);
        EXPECT_EQ(take(fn::submit_score_situation_cue), c.want) << c.name;
    }
}

// Category and stage must match as a pair. Category 4 at stage 3 gives 840 and category 6 at stage
// 2 gives 838, both without a read-out of goals. With the stages swapped, both fall back to the
// ordinary sentence. The score stays 3-1, so each row ends in 848, the cue for a margin of two.
TEST_F(MatchCourseCues, CompetitionFormsOfTheSentence) {
    put_u8(intro_done, 1);
    score(3, 1);
    struct Case {
        uint32_t category;
        int8_t stage;
        Lines want;
    } const cases[] = {
        {4, 3, {"cue(836)", "team(0)", "cue(840)", "cue(848)"}},
        {6, 2, {"cue(836)", "team(0)", "cue(838)", "cue(848)"}},
        {4, 2, {"cue(842)", "team(0)", "cue(103)", "cue(201)", "cue(876)", "cue(848)"}},
        {6, 3, {"cue(842)", "team(0)", "cue(103)", "cue(201)", "cue(876)", "cue(848)"}},
    };
    for (const Case& c : cases) {
        // Set before the routine runs, since the stub answers with whatever was given last.
        category.returns(c.category);
        put_u8(stage, static_cast<uint8_t>(c.stage));
        EXPECT_EQ(take(fn::submit_score_situation_cue), c.want) << c.category;
    }
}

TEST_F(MatchCourseCues, PreMatchAndSmallRoutines) {
    // The side whose byte is 0 is named first, here side 1. The variant changes the cues around
    // the names, 800 to 802 and 806 to 808, but not the order.
    put_u8(MatchState::team(0) + 0x08, 1);
    put_u8(MatchState::team(1) + 0x08, 0);
    put_u8(variant, 0);
    EXPECT_EQ(take(fn::submit_pre_match_cues), (Lines{"cue(800)", "team(1)", "cue(804)", "team(0)", "cue(806)"}));
    put_u8(variant, 1);
    EXPECT_EQ(take(fn::submit_pre_match_cues), (Lines{"cue(802)", "team(1)", "cue(804)", "team(0)", "cue(808)"}));
    // The log prints arguments as signed decimals, and these addresses have their top bit set, so
    // they appear as negative numbers. The expected text needs the same cast to match.
    EXPECT_EQ(take(fn::request_kernel_cue_set), Lines{"set(" + std::to_string(static_cast<int32_t>(us::match::ram::kernel_cue_set)) + ")"});
    EXPECT_EQ(take(fn::request_match_cue_set), Lines{"set(" + std::to_string(static_cast<int32_t>(us::match::s49::ram::match_cue_set)) + ")"});
    score(2, 1);
    // Side 0 leads 2-1 in both calls. Taking the bit away changes the answer to 0, so a lead
    // without the flag does not count.
    side_word(0, 0x2);
    run(fn::is_flagged_side_leading);
    EXPECT_EQ(ctx.r2, 1u);
    side_word(0, 0);
    run(fn::is_flagged_side_leading);
    EXPECT_EQ(ctx.r2, 0u);
}

// ---- period and match-time remarks

TEST_F(MatchCourseCues, PeriodStartNamesTheTeams) {
    // Each period gets an id of its own, so an entry read from the wrong place shows up as a wrong
    // number.
    for (uint32_t p = 0; p < 4; p++) {
        put_u16(period_cues + 2 * p, static_cast<uint16_t>(1700 + p));
    }
    const std::string names = std::to_string(static_cast<int32_t>(fn::watch_period_start_names.addr.vram));
    for (uint8_t p = 0; p < 4; p++) {
        put_u8(period, p);
        // Only periods 0 and 1 start the names watcher and take the hold; the later ones have the
        // opening cue alone.
        const Lines want = p < 2 ? Lines{"cue(" + std::to_string(1700 + p) + ")", "watch(" + names + ")", "hold"}
                                 : Lines{"cue(" + std::to_string(1700 + p) + ")"};
        EXPECT_EQ(take(fn::announce_period_start), want) << int{p};
    }
    const std::string sentence = std::to_string(static_cast<int32_t>(fn::sentence_both_team_names.addr.vram));
    // The order matters. The names go out through submit_cue_id_if_allowed, which refuses while
    // the hold is on, so the release has to come before the sentence. The watcher ends itself
    // last.
    EXPECT_EQ(take(fn::watch_period_start_names, node), (Lines{"release", "sentence(" + sentence + ")", "end"}));
    // The names in the order side 0's attack bit gives.
    put_u8(MatchState::team(0) + 0x08, 0);
    put_u8(MatchState::team(1) + 0x08, 1);
    side_word(0, 0);
    EXPECT_EQ(take(fn::sentence_both_team_names), (Lines{"cue(1792)", "team(1)", "cue(1794)", "team(0)"}));
    side_word(0, 1);
    EXPECT_EQ(take(fn::sentence_both_team_names), (Lines{"cue(1792)", "team(0)", "cue(1794)", "team(1)"}));
}

TEST_F(MatchCourseCues, MatchStartRemark) {
    // This bit is a one-time request. It is used up even when the choice byte is 0 and nothing
    // starts, so it has to be set again before the second attempt.
    put_u32(flags_b, 0x2000);
    put_u8(grid_choice, 2);
    // The offset matches the grid choice of 2 set above; changing one without the other would test
    // a different entry.
    put_u8(start_choices + 2, 0);
    EXPECT_EQ(take(fn::start_match_start_remark), Lines{});
    EXPECT_EQ(u32(flags_b), 0u);
    put_u32(flags_b, 0x2000);
    put_u8(start_choices + 2, 1);
    const std::string w = std::to_string(static_cast<int32_t>(fn::watch_match_start_remark.addr.vram));
    EXPECT_EQ(take(fn::start_match_start_remark), (Lines{"watch(" + w + ")", "hold"}));
    // The choice byte still allows the remark. The used-up bit is what stops a second watcher and
    // a second hold.
    EXPECT_EQ(take(fn::start_match_start_remark), Lines{});
    // The watcher releases the hold at age 31 with the set of the scene mode.
    put_u16(node + 0x1C, 30);
    EXPECT_EQ(take(fn::watch_match_start_remark, node), Lines{});
    put_u16(node + 0x1C, 31);
    EXPECT_EQ(take(fn::watch_match_start_remark, node),
              (Lines{"release", "set(" + std::to_string(static_cast<int32_t>(ram::two_teams_remark)) + ")", "end"}));
    // The age is still 31, because a direct call does not go through the walk that ages nodes.
    // Only the choice of set differs from the call before.
    put_u8(scene_mode, 3);
    EXPECT_EQ(take(fn::watch_match_start_remark, node),
              (Lines{"release", "set(" + std::to_string(static_cast<int32_t>(us::match::s49::ram::start_remark_scene_3)) + ")", "end"}));
}

TEST_F(MatchCourseCues, MidPeriodRemark) {
    const std::string set = "set(" + std::to_string(static_cast<int32_t>(us::match::s49::ram::mid_period_remark)) + ")";
    // The rows place the frame count inside or outside the window and then add one obstacle at a
    // time. A count of 1500 is too early and 2401 too late, which ends the watcher. A ball beyond
    // 150 comes before both: at 2500 frames and z 151 the watcher does not even end. A made remark
    // ends it, while a pause, a missing possessor or z at 120 only lets it wait for another run.
    struct Case {
        const char* name;
        uint16_t h;
        float z;
        bool possessor;
        uint8_t period, layout;
        uint16_t random, flags, pause;
        Lines want;
        uint16_t flags_after;
    } const cases[] = {
        {"1500 waits", 1500, 0.0f, true, 0, 4, 0, 0, 0, {}, 0},
        {"2401 ends", 2401, 0.0f, true, 0, 4, 0, 0, 0, {"end"}, 0},
        {"z 120 neither", 2000, 120.0f, true, 0, 4, 0, 0, 0, {}, 0},
        {"z above 150 nothing", 2500, 151.0f, true, 0, 4, 0, 0, 0, {}, 0},
        {"no possessor waits", 2000, 0.0f, false, 0, 4, 0, 0, 0, {}, 0},
        {"made ends", 2000, 0.0f, true, 0, 4, 0, 0x10, 0, {"end"}, 0x10},
        {"pause", 2000, 0.0f, true, 0, 4, 0, 0, 5, {}, 0},
        {"team remark", 2000, -99.0f, true, 0, 4, 0, 0, 0, {set, "end"}, 0x10},
        {"plain remark", 2000, 0.0f, true, 0, 4, 1, 0, 0, {set, "end"}, 0x10},
        {"second half 0-0", 2000, 0.0f, true, 1, 4, 0, 0, 0, {"cue(1916)", "end"}, 0x10},
    };
    for (const Case& c : cases) {
        put_u16(frames_a, c.h);
        match.the_ball().pos_z() = c.z;
        put_u32(MatchState::ball + 0x84, c.possessor ? MatchState::figure(0, 5) : 0);
        put_u8(period, c.period);
        put_u8(layout, c.layout);
        put_u16(step_random, c.random);
        put_u16(remark_flags, c.flags);
        put_u16(remark_pause, c.pause);
        // 0xFFFF is no side number, so a 0 found later must have been stored by the routine.
        put_u16(stored_team, 0xFFFF);
        EXPECT_EQ(take(fn::watch_mid_period_remark, node), c.want) << c.name;
        EXPECT_EQ(u16(remark_flags), c.flags_after) << c.name;
    }
    // The team remark names side 0's team; the plain one leaves the stored team.
    EXPECT_EQ(u16(stored_team), 0xFFFFu);
    // The mark left by the last row would end the watcher before it spoke. Frame count and ball
    // position are still those of that row, inside the window.
    put_u16(remark_flags, 0);
    put_u16(step_random, 0);
    put_u8(period, 0);
    run(fn::watch_mid_period_remark, node);
    EXPECT_EQ(u16(stored_team), 0u);
    // In free play nothing is looked at.
    put_u16(remark_flags, 0x10);
    put_u8(match_mode, 3);
    EXPECT_EQ(take(fn::watch_mid_period_remark, node), Lines{});
    // After the second half's first goal only the mark is set.
    put_u8(match_mode, 0);
    // Cleared first, so the 0x10 checked below comes from this call. With it set, the watcher will
    // end on its next run without speaking.
    put_u16(remark_flags, 0);
    score(1, 0);
    EXPECT_EQ(take(fn::request_second_half_remark), Lines{});
    EXPECT_EQ(u16(remark_flags), 0x10u);
}

TEST_F(MatchCourseCues, TrailingTeamNoticeOnce) {
    // Side 0 trails, so only a figure of side 0 starts the watch. The refusals below change one
    // thing at a time: the figure's side, the coin, then the time, where 1799 is one frame too
    // early.
    score(0, 1);
    put_u16(frames_b, 1800);
    put_u16(step_random, 0);
    const std::string w = std::to_string(static_cast<int32_t>(fn::watch_trailing_team_regain.addr.vram));
    const uint32_t f0 = MatchState::figure(0, 4);
    EXPECT_EQ(take(fn::start_trailing_team_watch, f0), Lines{"possession_watch(" + w + ")"});
    EXPECT_EQ(take(fn::start_trailing_team_watch, MatchState::figure(1, 4)), Lines{});
    put_u16(step_random, 2);
    EXPECT_EQ(take(fn::start_trailing_team_watch, f0), Lines{});
    put_u16(step_random, 0);
    put_u16(frames_b, 1799);
    EXPECT_EQ(take(fn::start_trailing_team_watch, f0), Lines{});
    // The watcher: the opponent wins the ball near halfway.
    put_u32(node + 0x18, MatchState::figure(1, 2));
    put_u32(MatchState::ball + 0x84, MatchState::figure(1, 3));
    match.the_ball().pos_z() = 0.0f;
    EXPECT_EQ(take(fn::watch_trailing_team_regain, node), Lines{});
    put_u32(MatchState::ball + 0x84, MatchState::figure(0, 3));
    // The limit is strict: 250 still waits and 249 ends the watch. The regain asks for no cue
    // here, it only leaves bit 0x80.
    match.the_ball().pos_z() = 250.0f;
    EXPECT_EQ(take(fn::watch_trailing_team_regain, node), Lines{});
    match.the_ball().pos_z() = 249.0f;
    EXPECT_EQ(take(fn::watch_trailing_team_regain, node), Lines{"end"});
    EXPECT_EQ(u16(remark_flags) & 0x80u, 0x80u);
    // Time and coin are right again, so the refusal below comes from the 0x80 bit.
    put_u16(frames_b, 1800);
    EXPECT_EQ(take(fn::start_trailing_team_watch, f0), Lines{});
}

// The node counts how long one side keeps the ball in the opposing half. Side 0 attacks towards
// +z, so a positive z is that half and a negative one its own. The side is at 0x10 and the count
// at 0x12.
TEST_F(MatchCourseCues, SecondHalfSpell) {
    put_u16(frames_a, 1801);
    side_word(0, 1); // side 0 attacks towards +z
    put_u32(MatchState::ball + 0x88, MatchState::figure(0, 7));
    put_u32(MatchState::ball + 0x84, MatchState::figure(0, 7));
    put_u16(node + 0x10, 1); // another side's spell
    put_u16(node + 0x12, 40);
    match.the_ball().pos_z() = 100.0f;
    // A possessor from another side takes over the spell: the side becomes 0 and the old count of
    // 40 is dropped, so time is not carried from one side to the other.
    EXPECT_EQ(take(fn::watch_second_half_spell, node), Lines{});
    EXPECT_EQ(u16(node + 0x10), 0u);
    EXPECT_EQ(u16(node + 0x12), 0u);
    // In the opposing half the count runs; deep in it, it starts again.
    for (int i = 0; i < 130; i++) {
        run(fn::watch_second_half_spell, node);
    }
    // The count ends one below the number of runs, which matters when choosing loop lengths here.
    EXPECT_EQ(u16(node + 0x12), 129u);
    // Just above 250 the count drops to 0 but the watch goes on, so the 121 runs below start a
    // fresh spell.
    match.the_ball().pos_z() = 251.0f;
    run(fn::watch_second_half_spell, node);
    EXPECT_EQ(u16(node + 0x12), 0u);
    match.the_ball().pos_z() = 10.0f;
    for (int i = 0; i < 121; i++) {
        run(fn::watch_second_half_spell, node);
    }
    // Back in its own half after 121 frames: the side is stored and the watch ends.
    put_u16(stored_team, 0xFFFF);
    match.the_ball().pos_z() = -1.0f;
    // No cue is asked for; the result of a long spell is the stored side alone.
    EXPECT_EQ(take(fn::watch_second_half_spell, node), Lines{"end"});
    EXPECT_EQ(u16(stored_team), 0u);
    // Not before the time.
    put_u16(frames_a, 1800);
    EXPECT_EQ(take(fn::watch_second_half_spell, node), Lines{});
}

TEST_F(MatchCourseCues, PeriodEndSoundOnThe36thRun) {
    // Each direct call is one run, and the count starts from the zeroed node. The first 35 are
    // silent; the 36th asks for the sound and ends the watcher in the same run.
    for (int i = 1; i < 36; i++) {
        EXPECT_EQ(take(fn::watch_period_end_sound, node), Lines{}) << i;
    }
    EXPECT_EQ(take(fn::watch_period_end_sound, node), (Lines{"sound(267,333)", "end"}));
}

} // namespace
