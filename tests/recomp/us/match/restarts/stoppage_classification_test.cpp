// What a stoppage becomes: phase, team at fault, taker, statistics, sounds and modules for each
// kind of stoppage, the goals with their scorer, count, distance and record, and the cases that
// leave the phase alone.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../../call_events.hpp"
#include "restarts_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace restarts_test;
using namespace restarts_test::dead_ball;
using Log = std::vector<std::string>;

constexpr uint32_t scorer = us::match::ram::scene_focus_figure.addr;
constexpr uint32_t distance = us::match::ram::goal_distance.addr;
constexpr uint32_t assist = us::match::ram::assist_candidate.addr;

// Guest address of side s's team block, with s being 0 or 1. The tests write and compare addresses
// rather than host pointers, so a result such as the team at fault can be checked with plain
// equality.
uint32_t team(uint32_t s) { return MatchState::team(s); }
// Formats an address as it appears in the recorded call text, eight upper-case digits after 0x, so
// that expected entries can be built for addresses known only at run time. The ten characters and
// the terminator fit in the 16-byte buffer.
std::string hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}
// Address of a team's flag word. Bit 0x1 of side 0's word decides which end each team holds, 0x8
// lets a side whistle in some stoppages, and the classifier itself sets 0x2 on conceding, 0x800 on
// a penalty and 0x4000 at the goal limit.
uint32_t side_word(uint32_t s) { return team(s) + 0xEA8; }

// Fixture that lays out the pitch data the classifier reads and replaces the routines it calls
// with recorders. Tests then compare the entire call sequence as text, so a missing, extra or
// reordered call fails, as does a changed argument that is recorded.
class StoppageClassification : public us_test::MatchTest {
protected:
    StoppageClassification() {
        // Penalty areas {u above, u below, v above, v below}: 130 deep, 150 either side.
        match.write_floats(::us::match::ram::penalty_area_plus_z, {509.0f, 379.0f, 150.0f, -150.0f});
        // The bound nearer the centre comes first here because the order is above, then below, and
        // u is negative at this end: -379 is the greater value.
        match.write_floats(::us::match::ram::penalty_area_minus_z, {-379.0f, -509.0f, 150.0f, -150.0f});
        match.write_words(us::match::ram::free_kick_distance.addr, {100}); // free-kick line for a taker rated below 90
        put_u32(us::ram::ball_pointer.addr, ball);
        // Throw-ins: team 0's nearest player is its first figure, so the second-ranked one goes.
        put_u16(team(0) + 0x6F4, 0);
        // Index 5 is what the throw-in case expects back as figure(0, 5).
        put_u16(team(0) + 0x6FC, 5);
        // Team 0's corner taker, expected as figure(0, 9) in the corner case.
        put_u8(team(0) + 0xE44, 9);
        // Index of the player whose rating sets the free-kick line. The last test relies on this 2
        // when it writes the rating of member(1, 2).
        put_u8(team(1) + 0xE43, 2);
        put_u8(team(0) + 0xE43, 2);
        // The optional number after a label is how many arguments go into the text: 1 gives
        // "sound(543)", 2 gives "sound(269,332)", and none leaves the bare label. Both sound
        // routines share one label and are told apart by their argument count.
        events.add(fn::release_current_list_node, "release");
        events.add(fn::clear_match_event_word, "clear");
        events.add(fn::load_overlay_6, "dead-ball module");
        events.add(fn::load_overlays_9_with_11_or_12, "goal modules");
        events.add(fn::request_sound_if_nonzero, "sound", 1);
        events.add(fn::request_mode_dependent_sound, "sound", 2);
        events.add(fn::inc_team_counter_dac, "penalties", 1);
        events.add(fn::inc_team_counter_dae, "free kicks", 1);
        events.add(fn::inc_team_counter_db0, "corners", 1);
        events.add(fn::inc_team_counter_dbc, "offsides", 1);
        events.add(fn::inc_team_counter_db6, "goal stat", 1);
        events.add(fn::append_to_cue_list, "cue list", 1);
        events.add(fn::copy_view_pair_to_event_record_b, "offside view");
        events.add(fn::copy_view_pair_to_event_record, "throw-in view");
        events.add(fn::set_camera_for_spot, "corner camera");
        events.add(fn::start_goal_kick_camera, "goal-kick module");
        events.add(fn::mark_event_10_for_penalty, "penalty event");
        events.add(fn::tally_foul_won, "taker cue");
        events.add(fn::start_delayed_team_rumble, "team rumble", 5);
        events.add(fn::tally_stoppage_by_featured, "own-goal cue");
        events.add(fn::tally_stoppage_other_side, "goal cue");
        events.add(fn::tally_stoppage_on_pass_target, "assist cue");
        events.add(fn::pick_goal_cues, "goal scene");
        events.add(fn::record_goal, "goal record", 5);
        events.add(fn::record_goal_in_history, "history", 1);
        events.add(fn::get_mode_category, "category");
        events.add(fn::goal_scene_bonus_event, "bonus");
        events.add(fn::judge_practice_shot, "practice score");
        events.add(fn::dispatch_action_setup, "action", 2);
        events.add(fn::launch_ball_random_elevation, "launch", 1);
        match.phase(0);
    }
    // Runs the classifier and returns the calls it made, without the release and clear that must
    // open every run. A log shorter than two entries is returned whole, so the caller's comparison
    // shows what was recorded. The size test comes first because begin() + 2 would be invalid on a
    // shorter log.
    Log classify() {
        run(fn::classify_play_stoppage);
        Log log = events.take();
        const Log head = {"release", "clear"};
        EXPECT_TRUE(log.size() >= 2 && Log(log.begin(), log.begin() + 2) == head);
        return log.size() >= 2 ? Log(log.begin() + 2, log.end()) : log;
    }

    us_test::Events events;
};

TEST_F(StoppageClassification, EachKindOfStoppageGetsItsPhaseTeamTakerAndCalls) {
    struct Case {
        const char* what;
        // Stoppage bits: 0x1 is the goal line at positive z, 0x8 the touch line at positive x,
        // 0x10 a foul and 0x20 a goal. So 0x11 is a foul at the positive end. In the foul word,
        // 0x8 is offside and 0x20 marks an indirect kick.
        uint16_t stoppage, foul;
        uint32_t culprit;       // side of the last touch, or of the team at fault for fouls
        uint32_t culprit_extra; // added to the culprit's side word
        // out_z and out_x are the out point or foul spot. line is compared with the free-kick
        // threshold of 100 set by the fixture: 50 gives phase 5, while -101 and -150 give phase 6.
        int16_t out_z, out_x, line;
        uint8_t phase;
        // Zero where the classifier names no taker; only the throw-in and corner rows expect one.
        uint32_t taker;
        uint8_t counter;
        uint16_t countdown;
        Log calls;
    };
    // Side 0's word has bit 0x1, so team 1 holds the positive end. A ball over z = 509 last
    // touched by team 1 is thus a corner, and by team 0 a goal kick. The spot (450, 0) lies in the
    // 379 to 509 by 150 area, so a direct foul there is a penalty, while (300, 0) is outside. An
    // indirect foul at (400, 130) is inside the area yet stays a free kick.
    const Case cases[] = {
        {"throw-in, second-ranked taker",
         0x8,
         0,
         1,
         0,
         100,
         351,
         0,
         2,
         MatchState::figure(0, 5),
         1,
         60,
         {"dead-ball module", "sound(543)", "cue list(0x80245060)", "throw-in view"}},
        {"goal kick",
         0x1,
         0,
         0,
         0,
         509,
         40,
         0,
         3,
         0,
         2,
         60,
         {"dead-ball module", "sound(546)", "cue list(0x80244B84)", "goal-kick module"}},
        {"corner, defender's side whistles",
         0x1,
         0,
         1,
         0x8,
         509,
         -40,
         0,
         4,
         MatchState::figure(0, 9),
         2,
         60,
         {"dead-ball module", "sound(546)", "sound(2304)", "cue list(0x80244C7C)", "corners(0)", "corner camera"}},
        {"penalty", 0x11, 0x1, 1, 0, 450, 0, 0, 9, 0, 0, 48, {"dead-ball module", "penalty event", "penalties(0)"}},
        {"direct free kick, no whistle of its own",
         0x11,
         0x1,
         1,
         0x8,
         300,
         0,
         50,
         5,
         0,
         2,
         48,
         {"dead-ball module", "free kicks(0)"}},
        {"direct free kick deep, side whistles",
         0x11,
         0x1,
         1,
         0x8,
         300,
         0,
         -150,
         6,
         0,
         2,
         48,
         {"dead-ball module", "free kicks(0)", "sound(2304)"}},
        {"direct free kick deep, whistled at once",
         0x11,
         0x3,
         1,
         0x8,
         300,
         0,
         -150,
         6,
         0,
         2,
         48,
         {"dead-ball module", "sound(2304)", "free kicks(0)"}},
        {"indirect near goal", 0x11, 0x21, 1, 0x8, 480, 10, 50, 7, 0, 2, 48, {"dead-ball module", "sound(2304)"}},
        {"indirect in the area, far from goal",
         0x11,
         0x21,
         1,
         0,
         400,
         130,
         50,
         5,
         0,
         2,
         48,
         {"dead-ball module", "free kicks(0)"}},
        {"indirect deep, side quiet",
         0x11,
         0x21,
         1,
         0,
         300,
         0,
         -101,
         6,
         0,
         2,
         48,
         {"dead-ball module", "free kicks(0)"}},
        {"offside",
         0x11,
         0x8,
         1,
         0,
         200,
         0,
         0,
         8,
         0,
         2,
         60,
         {"dead-ball module", "free kicks(0)", "offsides(1)", "offside view"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t s = 0; s < 2; s++) {
            // Both words are rewritten for each row because the previous one may have left 0x8 or
            // 0x800 behind.
            put_u32(side_word(s), s == 0 ? 1 : 0);
        }
        // Added with OR so that side 0 keeps the 0x1 that fixes the ends.
        put_u32(side_word(c.culprit), u32(side_word(c.culprit)) | c.culprit_extra);
        put_u16(team(c.culprit) + 0xE8A, static_cast<uint16_t>(c.line));
        put_u16(stoppage, c.stoppage);
        put_u16(foul, c.foul);
        put_u16(ball + 0xCA, static_cast<uint16_t>(c.out_z));
        put_u16(ball + 0xCC, static_cast<uint16_t>(c.out_x));
        // For a ball out of play, the side at fault has to be worked out from this last touch.
        put_u32(ball + 0x88, MatchState::figure(c.culprit, 4));
        // A foul arrives with the team at fault already named. Otherwise the field starts at zero,
        // so the later check proves that the classifier filled it in.
        put_u32(at_fault, (c.stoppage & 0x10) != 0 ? team(c.culprit) : 0);
        put_u32(taker, 0);
        // Starts at 1 so that three outcomes can be told apart: the throw-in leaves 1, the penalty
        // gives 0 and the other rows give 2.
        put_u8(counter, 1);
        put_u32(match_a, 0);
        // Set beforehand because a whistle clears this bit; starting from zero would hide that.
        put_u32(match_b, 0x20000);
        match.phase(0);
        EXPECT_EQ(classify(), c.calls);
        EXPECT_EQ(u8(phase), c.phase);
        EXPECT_EQ(u8(phase_copy), c.phase);
        EXPECT_EQ(u32(at_fault), team(c.culprit));
        EXPECT_EQ(u32(taker), c.taker);
        EXPECT_EQ(u8(counter), c.counter);
        EXPECT_EQ(u16(countdown), c.countdown);
        // Taken from the expected calls, so that a row cannot disagree with itself about whether
        // sound 2304 was played.
        const bool whistled = std::find(c.calls.begin(), c.calls.end(), "sound(2304)") != c.calls.end();
        EXPECT_EQ(u32(match_b) & 0x20000, whistled ? 0u : 0x20000u);
        EXPECT_EQ((u32(match_b) & 0x200) != 0, c.phase == 8);
        // Offside counts as indirect here even though its foul word, 0x8, lacks the 0x20 bit.
        EXPECT_EQ((u32(match_a) & 0x40000) != 0, c.phase == 8 || (c.foul & 0x20) != 0);
        EXPECT_EQ((u32(side_word(c.culprit)) & 0x800) != 0, c.phase == 9);
    }
}

TEST_F(StoppageClassification, ClassificationOffOrPracticeKeepsThePhase) {
    struct Case {
        const char* what;
        uint32_t match_a, match_b;
        uint8_t mode;
        // Only the disabled row stays in phase 0; both practice rows move to phase 14.
        uint8_t phase;
        uint16_t countdown;
        Log calls;
    };
    const Case cases[] = {
        {"classification disabled", 0, 0x20, 0, 0, 60, {}},
        {"practice restart", 0x400, 0, 4, 14, 0xFFFF, {}},
        {"practice drill scored", 0x1000000, 0, 9, 14, 0xFFFF, {"practice score"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u32(match_a, c.match_a);
        put_u32(match_b, c.match_b);
        put_u8(us::match::ram::score_display_idle.addr, 0);
        // A touch-line exit that would normally become throw-in phase 2, so any other result comes
        // from the flags and mode of the row.
        put_u16(stoppage, 0x8);
        // A value no row expects, which shows that the countdown is written even when
        // classification is disabled.
        put_u16(countdown, 5);
        match.mode(c.mode).phase(0);
        EXPECT_EQ(classify(), c.calls);
        EXPECT_EQ(u8(phase), c.phase);
        EXPECT_EQ(u8(phase_copy), c.phase);
        EXPECT_EQ(u16(countdown), c.countdown);
        EXPECT_EQ(u8(us::match::ram::score_display_idle.addr), c.phase == 14 ? 1 : 0);
    }
}

TEST_F(StoppageClassification, PossessorIsReleasedWithTheGoalFrameEventsKept) {
    // Takes the place of the fixture's launch recorder, which is why no launch entry appears in
    // the expected log. The stub fills play_state with ones to imitate a launch that disturbs it;
    // the classifier must still end with exactly 0x1000.
    support::RoutineStub launch{fn::launch_ball_random_elevation, [this](uint8_t*, recomp_context*) {
                                    put_u16(us::match::ram::play_state.addr, 0xFFFF);
                                }};
    put_u16(us::match::ram::play_state.addr, 0x1000);
    put_u16(stoppage, 0x8);
    match.give_ball(0, 6);
    put_f32(MatchState::figure(0, 6) + 0x48, 1.25f);
    // The possessor's action 3 must come before any call belonging to the throw-in.
    EXPECT_EQ(classify(), (Log{"action(" + hex(MatchState::figure(0, 6)) + ",3)", "dead-ball module", "sound(543)",
                               "cue list(0x80245060)", "throw-in view"}));
    ASSERT_EQ(launch.call_count(), 1u);
    // r4 carries the first argument under the MIPS calling convention. Guest addresses here have
    // the top bit set, so the cast gives the sign-extended value the register holds.
    EXPECT_EQ(launch.calls()[0].ctx.r4, static_cast<int32_t>(MatchState::figure(0, 6)));
    EXPECT_EQ(u16(us::match::ram::play_state.addr), 0x1000);
    EXPECT_EQ(f32(distance), 0.0f);
    EXPECT_EQ(u8(0x801A6DB4), 128);
}

TEST_F(StoppageClassification, GoalsAreCreditedCountedMeasuredAndRecorded) {
    const uint32_t striker = MatchState::figure(0, 9);
    const uint32_t defender = MatchState::figure(1, 3);
    const uint32_t deflected_kicker = MatchState::figure(0, 10);
    struct Case {
        const char* what;
        uint16_t goals;
        uint32_t last_touch;
        // Type 16 marks a deflection: the goal goes to the figure stored in kick_4_figure_b
        // instead of the last one to touch the ball, and no goal statistic is counted.
        uint16_t kick_type;
        float shot_z, shot_x;
        uint8_t frame_mode;
        // Possible assist. It survives only if it is a teammate other than the scorer; the rows
        // with the striker himself and with an opponent expect it cleared to 0 and recorded as -1.
        uint32_t candidate;
        uint16_t goals_after;
        // Whether 0x4000 is set. Going from 98 to 99 does not set it; scoring on 99 does, and the
        // count stays at 99.
        bool capped;
        uint32_t scorer;
        bool own_goal;
        // Between the posts only depth counts: 509 - 400 = 109. From x = 100 the nearer post at
        // 37.5 is 62.5 away, and the root of 109² + 62.5² is 125.647. A shot from z = 515, past
        // the line, gives 0. The own-goal row expects 110, not the 209 that subtraction would
        // give.
        float distance;
        // Arguments are the scorer's side, his index, the assist index or -1, the own-goal flag
        // and the distance with its fraction dropped, so 125.6473 is recorded as 125.
        std::string record;
        uint32_t candidate_after;
    };
    const Case cases[] = {
        {"shot between the posts", 0, striker, 5, 400.0f, 10.0f, 0, MatchState::figure(0, 7), 1, false, striker, false,
         109.0f, "goal record(0,9,7,0,109)", MatchState::figure(0, 7)},
        {"from wide of the post", 98, striker, 5, 400.0f, 100.0f, 0, striker, 99, false, striker, false, 125.6473f,
         "goal record(0,9,-1,0,125)", 0},
        {"on 99 goals", 99, striker, 5, 515.0f, 0.0f, 0, defender, 99, true, striker, false, 0.0f,
         "goal record(0,9,-1,0,0)", 0},
        {"own goal", 0, defender, 5, 300.0f, 0.0f, 2, 0, 1, false, defender, true, 110.0f, "goal record(1,3,-1,1,110)",
         0},
        {"deflected shot", 0, defender, 16, 300.0f, 0.0f, 0, 0, 1, false, deflected_kicker, false, 59.0f,
         "goal record(0,10,-1,0,59)", 0},
    };
    put_u32(us::match::ram::kick_4_figure_b.addr, deflected_kicker);
    // Earlier release point, used for the deflected row: 509 - 450 = 59, with x = 20 between the
    // posts, rather than the 209 from that row's own shot position.
    match.write_floats(us::match::ram::release_z_before.addr, {450.0f, 20.0f});
    put_u16(us::match::ram::play_flags_before.addr, 0x800);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u32(side_word(0), 1);
        // Starts with 0x8000 set so that its toggling is visible as a cleared bit.
        put_u32(side_word(1), 0x8000);
        put_u16(team(0) + 0x0C, c.goals);
        put_u16(team(1) + 0x0C, 0);
        put_u32(ball + 0x88, c.last_touch);
        put_u16(ball + 0xB0, c.kick_type);
        match.write_floats(us::match::ram::release_z.addr, {c.shot_z, c.shot_x});
        put_u8(us::match::ram::frame_mode.addr, c.frame_mode);
        put_u32(assist, c.candidate);
        put_u16(us::match::ram::play_state.addr, 0);
        put_u16(stoppage, 0x21);
        // Just past the positive goal line. With side 0's bit 0x1 set, this end belongs to team 1,
        // which makes team 1 the conceding side in every row, own goal included.
        put_f32(ball + 0x08, 511.0f);
        // The high bit must be cleared by the goal while the low bit survives.
        put_u32(MatchState::member(1, 0), 0x40000001);
        const Log log = classify();
        const bool stat = !c.own_goal && c.kick_type != 16;
        // Expected calls are built in order, since the vectors are compared element by element.
        // The rumble is requested once for each side, and the goal statistic falls between the cue
        // and the record.
        Log expected = {"sound(269,332)", "goal modules", "team rumble(30,20,10,15,0)", "team rumble(30,20,10,15,1)",
                        c.own_goal ? "own-goal cue" : "goal cue"};
        if (stat) {
            expected.push_back("goal stat(0)");
        }
        expected.insert(expected.end(),
                        {c.record, "goal scene", "assist cue", "history(" + hex(team(0)) + ")", "category"});
        EXPECT_EQ(log, expected);
        EXPECT_EQ(u8(phase), 10);
        EXPECT_EQ(u8(phase_copy), 10);
        EXPECT_EQ(u16(countdown), 0xFFFF);
        EXPECT_EQ(u16(team(0) + 0x0C), c.goals_after);
        EXPECT_EQ((u32(side_word(0)) & 0x4000) != 0, c.capped);
        EXPECT_EQ(u32(side_word(1)), 0x2u); // conceding: 0x2 set, 0x8000 toggled off
        EXPECT_EQ(u32(side_word(0)) & 0x2, 0u);
        EXPECT_EQ(u32(MatchState::member(1, 0)), 0x1u);
        EXPECT_EQ(u32(at_fault), team(1));
        EXPECT_EQ(u32(ball + 0xAC), team(1));
        EXPECT_EQ(u32(scorer), c.scorer);
        EXPECT_EQ(u8(us::match::ram::own_goal_flag.addr), c.own_goal ? 1 : 0);
        EXPECT_NEAR(f32(distance), c.distance, 1e-2);
        EXPECT_EQ(u32(assist), c.candidate_after);
    }
}

TEST_F(StoppageClassification, CountedGoalRaisesTheFormOfAPlayerWithTwoTalliedEvents) {
    const uint32_t player = MatchState::member(0, 9);
    put_u32(player + 0x04, 0x1);
    // Maps figure 9 to entry 12. The tally is then found at 12 times the three-byte entry size, so
    // this index and the offset on the next line must change together.
    put_u8(team(0) + 0x6DC + 9, 12);
    put_u8(team(0) + 0xDBE + 3 * 12, 2);
    put_u8(player + 0x38, 3);
    put_u8(player + 0x48, 4);
    put_u32(ball + 0x88, MatchState::figure(0, 9));
    put_u16(stoppage, 0x21);
    put_f32(ball + 0x08, 511.0f);
    classify();
    // The goal lifts this value from 3 to 4, while the one at 0x48 keeps its 4.
    EXPECT_EQ(u8(player + 0x38), 4);
    EXPECT_EQ(u8(player + 0x48), 4);
}

TEST_F(StoppageClassification, GoalAgainstTeamOneInTheDecidingRoundStartsTheBonusScene) {
    struct Case {
        uint8_t mode;
        int8_t stage;
        uint32_t category;
        bool bonus;
    };
    // Mode 7 needs stage 4. Mode 6 needs stage 29 and a suitable category: 0x10000, whose low 16
    // bits are zero, starts the scene and 1 does not. Stage 28 fails even with category 0.
    const Case cases[] = {
        {7, 4, 3, true}, {7, 3, 0, false}, {6, 29, 0x10000, true}, {6, 29, 1, false}, {6, 28, 0, false}};
    for (const Case& c : cases) {
        // The braces widen the byte-sized fields to int, which would otherwise print as
        // characters.
        SCOPED_TRACE(testing::Message() << int{c.mode} << " stage " << int{c.stage});
        // Declared inside the loop so that each row counts its calls from zero and sees only its
        // own category.
        support::RoutineStub category{fn::get_mode_category};
        category.returns(c.category);
        support::RoutineStub bonus{fn::goal_scene_bonus_event};
        match.mode(c.mode).phase(0);
        put_u8(us::engine::ram::competition_stage.addr, static_cast<uint8_t>(c.stage));
        put_u32(ball + 0x88, MatchState::figure(0, 9));
        put_u16(stoppage, 0x21);
        put_f32(ball + 0x08, 511.0f);
        classify();
        EXPECT_EQ(bonus.call_count(), c.bonus ? 1u : 0u);
    }
}

TEST_F(StoppageClassification, TeamAtTheBallsEndAndFreeKickLine) {
    struct Case {
        float ball_z;
        uint32_t first_side_word;
        uint32_t team;
    };
    // Flipping either the sign of z or bit 0x1 swaps the team. A ball at exactly 0 belongs with
    // the negative end: with the bit set it gives team 0, where 1.0 gives team 1.
    const Case cases[] = {{1.0f, 1, team(1)}, {1.0f, 0, team(0)}, {0.0f, 1, team(0)}, {-5.0f, 0, team(1)}};
    for (const Case& c : cases) {
        put_f32(ball + 0x08, c.ball_z);
        put_u32(side_word(0), c.first_side_word);
        EXPECT_EQ(run(fn::get_team_by_ball_end), c.team);
    }
    // Ratings 89 and 90 both give the base line of 100 from the fixture, and 95 brings it down to
    // 50. The first pair is spelled out so that the type of the list can be deduced.
    for (auto [rating, line] : {std::pair{89, 100}, {90, 100}, {95, 50}}) {
        SCOPED_TRACE(rating);
        put_u8(MatchState::member(1, 2) + 0x21, static_cast<uint8_t>(rating));
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_free_kick_line_threshold, team(1))), line);
    }
    support::FatalThrowScope fatal_throws;
    // Index 14 must be rejected as fatal, which the scope above turns into an exception the test
    // can catch. This comes last because it overwrites the index the rating loop depends on.
    put_u8(team(1) + 0xE43, 14);
    EXPECT_FATAL(run(fn::get_free_kick_line_threshold, team(1)), 1, "get_free_kick_line_threshold");
}

} // namespace
