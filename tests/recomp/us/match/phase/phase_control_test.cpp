// The play-phase control: what follows the end of each period by score, draw rule and match
// mode; the allowance while the ball is near a goal; the delay before the check is armed; the
// confirmation wait and its skips; the fade and closing action frames; the closing actions of
// the phases and the drill restart, as call-order logs.
#include "phase_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

namespace fn = us::match::fn;
namespace pa = us_test::phase_addr;
using Log = std::vector<std::string>;

// The log prints addresses as signed 32-bit decimals, so this constant is cast to int32_t before
// it is put into an expected "append(...)" line. Without the cast a 0x80... address would print as
// a positive number and never match.
constexpr uint32_t watch_period_end_sound = fn::watch_period_end_sound.addr.vram;

// Drives the period-end control one frame per call. The tests share the fixture's starting state,
// in which play is open and nothing holds the period end back, so an unprepared first frame()
// already ends the period. A test that needs a second period end has to put at least scene_mode
// and counter back to 0.
class PhaseControl : public us_test::PhaseTest {
protected:
    // The return value tells frames apart: it is 0 on the frame that ends the period and is read
    // as 1 on the frame whose closing action ran.
    uint32_t frame() { return run(fn::run_period_end_control); }
    // Runs frames until the closing action; the frame number it ran in (1 = the next frame).
    uint32_t frames_to_action(uint32_t limit) {
        // Counting starts at 1 so that 0 stays free to mean that the limit passed without an
        // action.
        for (uint32_t n = 1; n <= limit; n++) {
            if (frame() == 1) {
                return n;
            }
        }
        return 0;
    }
};

// Each row gives the state at the end of a period and the phase that must follow. Periods 0 and 2
// lead to phase 11 whatever the score. After periods 1 and 3 a lead gives phase 13 with the wait
// taken from end_wait_word, while a level score is settled by draw rule and mode: phase 12 with
// 150 frames or phase 13 with 420.
TEST_F(PhaseControl, WhatFollowsThePeriodEnd) {
    struct period_case {
        uint8_t period, mode, rule;
        uint16_t g0, g1;
        uint8_t phase;
        int16_t wait;
        bool match_ends_bit;
    };
    // Rule 3 shows why the period matters as well as the rule: at 1-1 it gives phase 12 after
    // period 1 but phase 13 after period 3. Rule 0 at 1-1 gives phase 12 after both, yet sets the
    // match-ends bit only after period 3, or after period 1 in mode 5.
    const period_case cases[] = {
        {0, 0, 0, 0, 0, 11, 150, false}, {2, 0, 0, 1, 0, 11, 150, false}, {1, 0, 0, 2, 1, 13, 600, false},
        {1, 0, 0, 1, 1, 12, 150, false}, {1, 0, 1, 1, 1, 12, 150, false}, {1, 0, 2, 1, 1, 13, 420, false},
        {1, 0, 3, 1, 1, 12, 150, false}, {3, 0, 3, 1, 1, 13, 420, false}, {3, 0, 0, 1, 1, 12, 150, true},
        {1, 5, 0, 1, 1, 12, 150, true},  {3, 3, 0, 0, 0, 13, 420, false}, {3, 0, 0, 0, 2, 13, 600, false},
    };
    for (const period_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "period " << int{c.period} << " mode " << int{c.mode} << " rule "
                                        << int{c.rule} << " goals " << c.g0 << "-" << c.g1);
        // All rows run on the same memory, so what the previous period end left behind is put back
        // first. With scene_mode still at 11, 12 or 13 the control would not see open play.
        put_u16(pa::counter, 0);
        put_u32(pa::state_flags, 0);
        put_u32(pa::state_flags_b, 0);
        put_u8(pa::scene_mode, 0);
        put_u8(pa::period, c.period);
        put_u8(pa::match_mode, c.mode);
        put_u8(pa::draw_rule, c.rule);
        put_u32(pa::end_wait_word, 600);
        goals(c.g0, c.g1);
        // Drops whatever the log still holds, so that the comparison at the end of the row covers
        // this one frame.
        take();
        EXPECT_EQ(frame(), 0u);
        EXPECT_EQ(u8(pa::scene_mode), c.phase);
        EXPECT_EQ(u8(pa::latched), c.phase);
        EXPECT_EQ(static_cast<int16_t>(u16(pa::period_end_wait)), c.wait);
        EXPECT_EQ(u16(pa::counter), 1u);
        // Compared as a whole word, unlike the masked checks below it: starting from 0, the frame
        // must set 0x2000 and 0x20 and nothing else.
        EXPECT_EQ(u32(pa::state_flags), 0x2020u);
        EXPECT_EQ(u32(pa::state_flags_b) & 0x20, c.match_ends_bit ? 0x20u : 0u);
        EXPECT_EQ(u32(support::MatchState::team(0) + pa::team_state) & 0x4, 0x4u);
        EXPECT_EQ(u32(support::MatchState::team(1) + pa::team_state) & 0x4, 0x4u);
        // The expected log is assembled in call order, because the order is part of what is
        // tested. The cue tasks and cue state are cleared before the closing sound is requested,
        // and the overlays are loaded before a camera is chosen.
        Log expected = {"clear_cue_tasks", "clear_cue_state"};
        const bool half_time = c.phase == 11;
        expected.push_back(half_time ? "sound(542)" : "sound(540)");
        if (c.phase == 13) {
            expected.push_back("append(" + std::to_string(static_cast<int32_t>(watch_period_end_sound)) + ")");
            expected.push_back("load_overlays");
            // Only a decided match rumbles and gets the end camera. A level score that still ends
            // in phase 13, such as 1-1 under rule 2, keeps the ordinary scene camera.
            if (c.g0 != c.g1) {
                expected.insert(expected.end(), {"rumble(30,30,30)", "end_camera"});
            } else {
                expected.push_back("scene_camera");
            }
        } else {
            expected.insert(expected.end(), {"load_overlays", "scene_camera"});
        }
        EXPECT_EQ(take(), expected);
    }
}

TEST_F(PhaseControl, ThePeriodEndStopsTheFeaturedWatchesAndCountsStamina) {
    // Both words are seeded with nonzero values, since a check for 0 afterwards would prove
    // nothing on memory that was already clear.
    put_u32(0x80135FD4, us::ram::match_figures.addr);
    put_u32(0x80135FD8, 0x5);
    frame();
    EXPECT_EQ(u32(0x80135FD4), 0u);
    EXPECT_EQ(u32(0x80135FD8), 0u);
    // One frame makes 22 stamina calls, so a period end that ran twice or missed a side would show
    // up in the count.
    EXPECT_EQ(stamina.call_count(), 22u);
    EXPECT_EQ(match.the_ball().stoppage_pending() & 0x40, 0x40);
    EXPECT_EQ(match.the_ball().flags_a() & 0x80, 0x80u);
}

// Distance from the centre decides whether the period may end: 250 lets it end at once, while -350
// holds it off for as long as the allowance lasts. The allowance is a running count in overtime,
// not a timer that restarts for each period.
TEST_F(PhaseControl, TheBallNearAGoalPutsThePeriodEndOff) {
    match.the_ball().pos_z() = 250.0f;
    frame();
    EXPECT_EQ(u8(pa::scene_mode), 11u) << "at 250 the period ends at once";

    put_u8(pa::scene_mode, 0);
    put_u16(pa::counter, 0);
    match.the_ball().pos_z() = -350.0f;
    // Frames 1 to 299 must leave the phase alone while overtime climbs to 299. The 300th frame
    // brings the count to 300 and ends the period, although the ball has not moved from -350.
    for (int i = 1; i < 300; i++) {
        frame();
        ASSERT_EQ(u8(pa::scene_mode), 0u) << i;
    }
    frame();
    EXPECT_EQ(u8(pa::scene_mode), 11u);
    EXPECT_EQ(u16(pa::overtime), 300u);

    // Spent: the next period end is not put off again, and nothing resets the count.
    put_u8(pa::scene_mode, 0);
    put_u16(pa::counter, 0);
    frame();
    EXPECT_EQ(u8(pa::scene_mode), 11u);
    EXPECT_EQ(u16(pa::overtime), 301u);
}

// Traced with a delay of 2: a frame in phase 3 leaves it at 2, then two frames of open play take
// it to 1 and 0. The frame that reaches 0 does not yet test for the period end, so the phase
// changes one frame later, on the third frame in phase 0.
TEST_F(PhaseControl, TheDelayCountsOnlyInOpenPlayAndHoldsTheCheckOff) {
    put_u16(pa::delay, 2);
    match.phase(3);
    frame();
    EXPECT_EQ(u16(pa::delay), 2u);
    match.phase(0);
    frame();
    EXPECT_EQ(u16(pa::delay), 1u);
    EXPECT_EQ(u8(pa::scene_mode), 0u);
    frame();
    EXPECT_EQ(u16(pa::delay), 0u);
    EXPECT_EQ(u8(pa::scene_mode), 0u);
    frame();
    EXPECT_EQ(u8(pa::scene_mode), 11u);
}

TEST_F(PhaseControl, NothingEndsWhileTimeIsLeftOrInTheIdlePhasesAndModes) {
    struct idle_case {
        uint8_t phase, mode;
        uint16_t clock_a, clock_b, hold;
    };
    // Each row differs from the plain all-zero state, which would end the period, in exactly one
    // field. A failure therefore points at the one condition that was ignored.
    const idle_case cases[] = {{0, 0, 1, 0, 0}, {0, 0, 0, 1, 0}, {0, 0, 0, 0, 1}, {0, 4, 0, 0, 0},
                               {0, 9, 0, 0, 0}, {1, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, {16, 0, 0, 0, 0}};
    for (const idle_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int{c.phase} << " mode " << int{c.mode});
        put_u8(pa::scene_mode, c.phase);
        put_u8(pa::match_mode, c.mode);
        put_u16(pa::clock_a, c.clock_a);
        put_u16(pa::clock_b, c.clock_b);
        match.the_ball().foul_flags() = c.hold;
        EXPECT_EQ(frame(), 0u);
        EXPECT_EQ(u8(pa::scene_mode), c.phase);
        // A counter still at 0 shows that no closing sequence was started, which the unchanged
        // phase alone would not prove.
        EXPECT_EQ(u16(pa::counter), 0u);
    }
}

// Fixes the timeline from confirmation to action. The confirming frame n plays its sound, the fade
// is requested one frame later, and the action follows 17 frames after the fade request.
TEST_F(PhaseControl, ConfirmedInFrameNTheFadeStartsAtNPlus1AndTheActionAtNPlus18) {
    stub_outcome();
    frame(); // the period end: half-time
    press_start(0);
    // The period end has logged its own sound, overlay and camera calls. They are discarded so
    // that the next comparison sees frame n by itself.
    take();
    frame(); // frame n: START
    EXPECT_EQ(u16(pa::confirm_count), 1u);
    EXPECT_EQ(take(), (Log{"sound(10)"}));
    frame();
    EXPECT_EQ(take(), (Log{"fade_up(1,16)"}));
    // The count starts after frame n+1, so 17 more frames land on n + 1 + 17 = n + 18.
    EXPECT_EQ(frames_to_action(40), 17u) << "n + 18";
    EXPECT_EQ(u8(pa::acted), 1u);
    EXPECT_EQ(take(), (Log{"reset_objects", "reset_table", "sound(1)", "release_nodes", "reset_rumble",
                           "front_end_12"}));
}

// Calls the closing step directly instead of the whole control. The usual action comes at counter
// 18; in mode 9 with practice flag 0x2 it comes at 18 + 8 = 26.
TEST_F(PhaseControl, PracticeAttemptsActEightFramesLater) {
    stub_outcome();
    put_u8(pa::match_mode, 9);
    put_u16(pa::practice_flags, 0x2);
    put_u8(pa::scene_mode, 8);
    put_u16(pa::counter, 1);
    uint32_t n = 0;
    for (n = 1; n <= 40; n++) {
        run(fn::func_80254DE8_ovl_4A9360, 1u);
        // The break comes before the increment, so the counter keeps the value the acting call
        // saw. If the action never came, the loop would run out with the counter at 41 and the
        // check below would fail.
        if (u8(pa::acted) == 1) {
            break;
        }
        put_u16(pa::counter, static_cast<uint16_t>(u16(pa::counter) + 1));
    }
    EXPECT_EQ(u16(pa::counter), 26u);
}

TEST_F(PhaseControl, TheWaitEndsByStartOrByItsLength) {
    struct wait_case {
        const char* what;
        uint8_t mode;
        uint32_t end_word;
        uint32_t frames; // frames of the wait until the confirmation
    };
    // The wait counts from 0 and confirms once the count before the increment exceeds the wait.
    const wait_case cases[] = {{"half-time, 150 frames", 0, 0, 152},
                               {"match end, the kernel's frame count", 0, 500, 502},
                               {"match mode 3 caps the wait at 150", 3, 500, 152}};
    for (const wait_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(pa::counter, 0);
        put_u8(pa::scene_mode, 0);
        put_u8(pa::match_mode, c.mode);
        // A nonzero end word also selects period 1 with a 1-0 score, which leads to the match end
        // and makes the control read the end word. With 0 the row stays in period 0 and tests
        // half-time.
        put_u8(pa::period, c.end_word != 0 ? 1 : 0);
        put_u32(pa::end_wait_word, c.end_word);
        goals(c.end_word != 0 ? 1 : 0, 0);
        frame();
        uint32_t n = 1;
        // The row does not reset confirm_count itself, so the loop relies on the period-end frame
        // above having put it back to 0. Otherwise the second row would stop at once with 0
        // frames. The limit of 1000 keeps a wait that never ends from hanging the test.
        for (; n < 1000 && u16(pa::confirm_count) == 0; n++) {
            frame();
        }
        EXPECT_EQ(n - 1, c.frames);
    }
}

// A running score display and pending commentary each freeze the wait. Each is held for 200
// frames, longer than the 152 a half-time wait needs, so a hold that failed would be seen as a
// confirmation.
TEST_F(PhaseControl, TheScoreDisplayAndTheCommentaryHoldTheWait) {
    frame();
    put_u8(pa::display_idle, 0);
    for (int i = 0; i < 200; i++) {
        frame();
    }
    // The display is released as the commentary takes over, so that the second 200 frames test the
    // commentary alone.
    put_u8(pa::display_idle, 1);
    cue_total = 2;
    for (int i = 0; i < 200; i++) {
        frame();
    }
    EXPECT_EQ(u16(pa::confirm_count), 0u);
    EXPECT_EQ(u32(pa::wait_counter), 0u);
    // 1 frame for the period end plus 2 x 200 held frames gives 401. The sequence counter and the
    // wait counter are therefore separate, and only the latter stands still.
    EXPECT_EQ(u16(pa::counter), 401u) << "the waiting frames are still counted";
}

// START is pressed in every row, and the rows add one obstacle at a time. Layout 8 is the
// exception to the in-use rule: it accepts pad 0 although the record is marked unused.
TEST_F(PhaseControl, StartIsTakenFromTheFirstPadThatMayConfirm) {
    struct pad_case {
        const char* what;
        uint8_t layout;
        bool unused, no_figure, locked, z_held;
        uint32_t expected;
    };
    const pad_case cases[] = {
        {"a pad with START", 0, false, false, false, false, 1},
        {"an unused record", 0, true, false, false, false, 0},
        {"no figure", 0, false, true, false, false, 0},
        {"locked record", 0, false, false, true, false, 0},
        {"Z held", 0, false, false, false, true, 0},
        {"layout 8 takes pad 0's START alone", 8, true, false, false, false, 1},
    };
    for (const pad_case& c : cases) {
        SCOPED_TRACE(c.what);
        press_start(0);
        const us::control_record rec{rdram, support::MatchState::control(0), "test"};
        put_u8(pa::layout, c.layout);
        if (c.unused) {
            rec.in_use() = 0;
        }
        if (c.no_figure) {
            rec.figure() = 0;
        }
        // Flags and held buttons are written in every row, with 0 where they do not apply, so a
        // lock or a held Z does not carry over into the next row.
        rec.flags() = c.locked ? 0x4 : 0;
        rec.held() = c.z_held ? 0x2000 : 0;
        EXPECT_EQ(run(fn::check_continue_request, 0u), c.expected);
    }
}

// The argument chooses who may answer: with 1, pads of the team stored in the ball record are
// passed over; with 0 they count. START stays pressed on side 0's pad throughout, so once side 1
// has its 0x200 bit, a result of 1 for argument 1 comes from that bit and not from the pad.
TEST_F(PhaseControl, ARequestForTheBallTeamSkipsItsOwnPadsAndHonoursTheSideThatProceeds) {
    const uint32_t ball_team = support::MatchState::ball + 0xAC;
    put_u32(ball_team, support::MatchState::team(0));
    put_u8(pa::layout, 5);
    press_start(0, 0, 9);
    EXPECT_EQ(run(fn::check_continue_request, 1u), 0u) << "side 0's own pad";
    EXPECT_EQ(run(fn::check_continue_request, 0u), 1u);
    set_team_word(1, pa::team_state, 0x200);
    EXPECT_EQ(run(fn::check_continue_request, 1u), 1u) << "the opponent proceeds by itself";
    // While the goal sequence fades, the side is consulted only after 300 frames.
    put_u32(pa::state_flags, 0x800);
    // The count is set by hand at both ends instead of being run up. At 0 the opponent's bit is
    // ignored, at 300 it is honoured, and that call still advances the count to 301.
    put_u16(pa::continue_frames, 0);
    EXPECT_EQ(run(fn::check_continue_request, 1u), 0u);
    put_u16(pa::continue_frames, 300);
    EXPECT_EQ(run(fn::check_continue_request, 1u), 1u);
    EXPECT_EQ(u16(pa::continue_frames), 301u);
}

// Runs the closing step once at the acting count for each phase. An empty log does not mean that
// nothing happened: phases 7, 9 and 17 make no logged call here, yet acted must still become 1.
TEST_F(PhaseControl, ClosingActionsByPhase) {
    stub_outcome();
    struct action_case {
        uint8_t phase, mode, period;
        uint16_t g0, g1;
        uint32_t state_flags, side0_flags, aggregate;
        Log log;
    };
    const Log close = {"reset_objects", "reset_table", "settle", "reset_rumble"};
    // Phases 13 and 15 judge side 0 differently. Phase 13 goes by the goals, so 0-1 is a defeat.
    // Phase 15 goes by side flag 0x1000: with it set, 2-1 still counts as a defeat, and without it
    // 0-1 does not. A win logs no result call, and a draw with an aggregate level of 1 leads to a
    // deciding period instead of the close.
    const action_case cases[] = {
        {1, 0, 0, 0, 0, 0, 0, 0, close},
        {4, 0, 0, 0, 0, 0, 0, 0, close},
        {8, 0, 0, 0, 0, 0, 0, 0, close},
        {7, 0, 0, 0, 0, 0, 0, 0, {}},
        {9, 0, 0, 0, 0, 0, 0, 0, {}},
        {10, 0, 0, 0, 0, 0, 0, 0, {"tear_down", "reset_objects", "reset_table", "settle", "reset_rumble"}},
        {10, 0, 0, 0, 0, 0x800, 0, 0, close},
        {11, 0, 2, 0, 0, 0, 0, 0, {"reset_objects", "reset_table", "sound(1)", "release_nodes", "reset_rumble", "front_end_12"}},
        {12, 0, 3, 0, 0, 0, 0, 0, {"reset_objects", "reset_table", "sound(1)", "release_nodes", "reset_rumble", "front_end_16"}},
        {12, 3, 1, 0, 0, 0, 0, 0, {"reset_objects", "reset_table", "sound(1)", "release_nodes", "reset_rumble", "front_end"}},
        {11, 5, 0, 0, 0, 0, 0, 0, {"reset_objects", "reset_table", "sound(1)", "release_nodes", "reset_rumble", "request_scene(13)", "pick_team"}},
        {13, 0, 1, 0, 1, 0, 0, 0, {"defeat", "aggregate", "close"}},
        {13, 0, 1, 1, 1, 0, 0, 1, {"draw", "aggregate", "deciding_period"}},
        {13, 0, 1, 2, 1, 0, 0, 0, {"aggregate", "close"}},
        {15, 0, 1, 2, 1, 0, 0x1000, 0, {"defeat", "aggregate", "close"}},
        {15, 0, 1, 0, 1, 0, 0, 0, {"aggregate", "close"}},
        {17, 0, 0, 0, 0, 0, 0, 0, {}},
    };
    for (const action_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int{c.phase} << " mode " << int{c.mode});
        put_u8(pa::scene_mode, c.phase);
        put_u8(pa::match_mode, c.mode);
        put_u8(pa::period, c.period);
        put_u8(pa::global_flags, 0xFF);
        put_u32(pa::state_flags, c.state_flags);
        // Bit 0x1 is seeded on side 0 so that the change of ends can be seen: phases 11 and 12
        // must turn 0x1 into 0x10, and the other phases must leave it as it is.
        set_team_word(0, pa::side_flags, c.side0_flags | 0x1);
        set_team_word(1, pa::side_flags, 0);
        goals(c.g0, c.g1);
        aggregate_level = c.aggregate;
        // 18 is the count at which the step acts, and acted must be 0 beforehand because the check
        // looks for its change to 1.
        put_u16(pa::counter, 18);
        put_u8(pa::acted, 0);
        take();
        run(fn::func_80254DE8_ovl_4A9360, 1u);
        EXPECT_EQ(u8(pa::acted), 1u);
        EXPECT_EQ(take(), c.log);
        // Taken from the table and not from memory, because the mode 5 action has by now moved
        // scene_mode from 11 to 9.
        const bool swaps = c.phase == 11 || c.phase == 12;
        EXPECT_EQ(u32(support::MatchState::team(0) + pa::side_flags) & 0x11, swaps ? 0x10u : 0x1u);
        if (c.mode == 5) {
            EXPECT_EQ(u8(pa::scene_mode), 9u);
            EXPECT_EQ(u8(us::scene3d::ram::fog_colour_table), 1u);
        }
        const bool clears = !c.log.empty() && c.log[0] == "reset_objects";
        if (clears || c.phase == 10) {
            // From 0xFF, a value of 0xDC means that the bits 0x23 were cleared and the rest kept.
            // Phase 10 is named separately in the condition because one of its logs starts with
            // tear_down.
            EXPECT_EQ(u8(pa::global_flags), 0xDCu);
        }
    }
}

// The counterpart of the phase 9 row in the table above, which logs nothing. With side 1's 0x40
// bit set the phase does close, and here reset_table comes before reset_objects, the reverse of
// the other closings.
TEST_F(PhaseControl, APenaltyPhaseClosesOnlyWhenASideAborts) {
    stub_outcome();
    put_u8(pa::scene_mode, 9);
    put_u16(pa::counter, 18);
    set_team_word(1, pa::team_state, 0x40);
    run(fn::func_80254DE8_ovl_4A9360, 1u);
    EXPECT_EQ(take(), (Log{"reset_table", "reset_objects", "settle", "reset_rumble"}));
    EXPECT_EQ(u32(pa::state_flags) & 0x100, 0x100u);
}

// The first six rows restart the drill in place; the last two leave it, for the front end in a
// mode 9 practice or with side 0's 0x800000 bit set. All rows load the overlays first, so the
// exits share the start of the log with the restarts.
TEST_F(PhaseControl, DrillRestarts) {
    stub_outcome();
    const Log common_tail = {"init_teams",   "reset_figures",  "mode_half",        "init_figures", "setup_a",
                             "setup_b",      "control(1)"};
    struct drill_case {
        uint8_t mode, drill;
        uint16_t practice;
        uint32_t side0_state;
        Log log;
    };
    // The arguments are taken by value, so extending head changes a copy and the shared tails can
    // be reused from row to row. Nested calls join more than three pieces.
    const auto build = [&](Log head, Log middle, Log tail) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const Log finish4 = {"finish_drill_4", "pending_object", "request_scene(4)", "fade_down(1,32)", "point_table"};
    const Log finish9 = {"finish_drill", "pending_object", "request_scene(4)", "fade_down(1,32)", "point_table"};
    const Log set_piece = {"place_set_piece", "set_piece_b"};
    Log kick_off_tail = common_tail;
    kick_off_tail.push_back("place_kick_off");
    Log order_1 = common_tail;
    Log order_14 = {"init_teams", "reset_figures", "mode_half", "init_figures", "setup_a", "setup_b", "control(14)"};
    // Mode and drill together pick the path, and the same drill number means different things by
    // mode. Drill 1 is a set piece with control(14) in mode 4 but a plain restart with control(1)
    // in mode 0, while drill 0 is a kick-off in mode 4 and a set piece in mode 0.
    const drill_case cases[] = {
        {4, 0, 0, 0, build({"overlay_55", "overlay_5", "reset_ball"}, kick_off_tail, finish4)},
        {4, 1, 0, 0, build({"overlay_55", "overlay_6", "reset_ball", "drill_1"}, build(order_14, set_piece, {}), finish4)},
        {4, 2, 0, 0, build({"overlay_55", "overlay_6", "reset_ball", "drill_2"}, build(order_14, set_piece, {}), finish4)},
        {4, 3, 0, 0, build({"overlay_55", "overlay_5", "reset_ball"}, order_1, finish4)},
        {0, 0, 0, 0, build({"overlay_55", "overlay_6", "reset_ball", "reset_practice", "drill_0"}, build(order_14, set_piece, {}), finish9)},
        {0, 1, 0, 0, build({"overlay_55", "overlay_6", "reset_ball", "reset_practice"}, order_1, finish9)},
        {9, 1, 0x2, 0, {"overlay_55", "overlay_6", "reset_objects", "reset_table", "front_end", "release_nodes", "reset_rumble"}},
        {0, 1, 0, 0x800000, {"overlay_55", "overlay_6", "reset_objects", "reset_table", "mode_byte", "settle", "reset_rumble"}},
    };
    for (const drill_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int{c.mode} << " drill " << int{c.drill});
        put_u8(pa::scene_mode, 14);
        put_u8(pa::match_mode, c.mode);
        put_u8(pa::drill, c.drill);
        put_u16(pa::practice_flags, c.practice);
        // The practice view and the current setting start out different, 2 against 0, so that the
        // copy made on leaving a practice can be seen.
        put_u8(us::match::ram::practice_camera_view.addr, 2);
        put_u8(us::ram::camera_view_setting.addr, 0);
        set_team_word(0, pa::team_state, c.side0_state);
        put_u32(pa::state_flags, 0x41);
        put_u32(0x8013DF1C, 0x4021);
        // The restart hands the ball to the figure stored here, which is why the possessor is
        // compared with the same figure afterwards.
        put_u32(us::ram::restart_state_addr, support::MatchState::figure(0, 4));
        // Mode 9 with a practice flag acts eight frames later than the rest, so its single call
        // has to be made at 26 instead of 18.
        put_u16(pa::counter, c.practice != 0 && c.mode == 9 ? 26 : 18);
        take();
        run(fn::func_80254DE8_ovl_4A9360, 1u);
        EXPECT_EQ(take(), c.log);
        // Checked for restarts and exits alike: bit 0x4000 of the seeded 0x4021 is cleared and
        // 0x21 survives.
        EXPECT_EQ(u32(0x8013DF1C), 0x21u);
        if (c.practice != 0) {
            EXPECT_EQ(u8(us::ram::camera_view_setting.addr), 2u);
        } else if (c.side0_state == 0) {
            EXPECT_EQ(u32(pa::state_flags), 0u);
            EXPECT_EQ(match.the_ball().possessor(), support::MatchState::figure(0, 4));
            EXPECT_EQ(u16(pa::counter), 0u);
            // States which restarts go straight to phase 1: in mode 4 the drills other than 1 and
            // 2, in other modes drill 1. The remaining rows do not check the phase.
            const bool kick_off = (c.mode == 4 && c.drill != 1 && c.drill != 2) || (c.mode != 4 && c.drill == 1);
            if (kick_off) {
                EXPECT_EQ(u8(pa::scene_mode), 1u);
            }
        }
    }
}

} // namespace
