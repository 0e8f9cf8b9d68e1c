// Controller gestures from scripted timelines (taps, holds, the stick's turn, flicks with a
// press, combinations, double presses, repeated presses, charges, the press window) and the
// hand-over of a set piece in both of its forms.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

// Detectors read the game's frame counter from memory, so a test has to move it itself; step()
// does that once per call.
constexpr uint32_t frame_counter = ram::match_frame_counter.addr;
constexpr uint32_t pad0 = ram::pad_records;

// Fixture for figure 9 of side 0, driven by control record 0 in phase 0. A test writes the logical
// buttons into the record and runs one detector per frame. What a detector remembers stays in the
// record between calls, so the later parts of a test start from whatever the earlier parts left
// there.
class Gestures : public us_test::MatchTest {
protected:
    Gestures() {
        match.human(0, 9, 0).phase(0);
        rec().in_use() = 1;
        rec().pad() = pad0;
        rec().flags() = 0u;
        // Starting at 100 makes a stamp of 0 at least 100 frames old, which
        // FlickAndPressWithinThreeFramesEitherWay relies on when it clears its stamps.
        put_u16(frame_counter, 100);
    }
    us::control_record rec() const { return {rdram, MatchState::control(0), "test"}; }
    // One frame of a detector with these logical buttons.
    void step(recomp::fn_addr detector, uint16_t pressed, uint16_t held = 0) {
        rec().pressed() = pressed;
        rec().held() = held;
        run(detector, rec().addr());
        // Advanced after the run, so the detector sees one value for the whole frame and the next
        // step sees one more. The cast keeps the sum inside the 16-bit counter.
        put_u16(frame_counter, static_cast<uint16_t>(u16(frame_counter) + 1));
    }
    // The frames (from 0) in which the flag was set after a timeline of presses of `button`.
    std::vector<int> flagged(recomp::fn_addr detector, std::set<int> presses, int frames, uint32_t flag, uint16_t button) {
        std::vector<int> out;
        for (int i = 0; i < frames; i++) {
            step(detector, presses.count(i) ? button : 0);
            // Read after the detector has run, so the frame of the press itself can be in the
            // list. The flag is not cleared here, and the list therefore shows how long the
            // detector keeps it up.
            if ((rec().flags() & flag) != 0) {
                out.push_back(i);
            }
        }
        return out;
    }
};

TEST_F(Gestures, TapsWithinSevenFramesMakeADoubleTap) {
    // The second press comes seven frames after the first and sets the flag in its own frame. It
    // stands for seven frames, 7 to 13, and is down again in frames 14 and 15.
    EXPECT_EQ(flagged(fn::count_button_taps, {0, 7}, 16, 0x20, 0x2), (std::vector<int>{7, 8, 9, 10, 11, 12, 13}));
    // The next timeline uses the same record, so a count left over from this one would turn its
    // first press into a second tap.
    EXPECT_EQ(rec().tap_count(), 0u);
    EXPECT_EQ(flagged(fn::count_button_taps, {0, 8}, 16, 0x20, 0x2), (std::vector<int>{}));
    // The energy: 5 a press, 1 less each frame without; the count and energy clear with the window.
    step(fn::count_button_taps, 0x2);
    step(fn::count_button_taps, 0);
    EXPECT_EQ(rec().tap_energy(), 4u);
    // With the empty frame above this makes seven frames without a press.
    for (int i = 0; i < 6; i++) {
        step(fn::count_button_taps, 0);
    }
    EXPECT_EQ(rec().tap_count(), 0u);
    EXPECT_EQ(rec().tap_energy(), 0u);
    // A tap with the stick near the centre.
    rec().stick_magnitude() = 5.0f;
    step(fn::count_button_taps, 0x2);
    EXPECT_EQ(rec().flags() & 0x2000u, 0x2000u);
}

TEST_F(Gestures, LongHoldAfterFourFramesOrFiveForTheHolder) {
    for (bool holder : {false, true}) {
        rec().flags() = 0u;
        rec().hold_frames() = 0;
        // Set beforehand so that the check below can see the hold clear it.
        match.fig(0, 9).flags_c4() = 0x100u;
        match.the_ball().holder() = holder ? MatchState::figure(0, 9) : 0u;
        std::vector<int> set;
        // Counts from 1, so that i is the number of frames the button has been down. Six frames
        // take in both thresholds, 4 and 5.
        for (int i = 1; i <= 6; i++) {
            step(fn::track_button_hold, 0, 0x2);
            if ((rec().flags() & 0x400) != 0) {
                set.push_back(i);
            }
        }
        EXPECT_EQ(set.front(), holder ? 5 : 4);
        EXPECT_EQ(match.fig(0, 9).flags_c4() & 0x100u, 0u);
    }
    // The count stops at 100: one more held frame leaves it there instead of making it 101.
    rec().hold_frames() = 100;
    step(fn::track_button_hold, 0, 0x2);
    EXPECT_EQ(rec().hold_frames(), 100u);
    // Let go after one tap: tap-and-release when the window is at 2 (no recent kick named).
    step(fn::track_button_hold, 0, 0);
    EXPECT_EQ(rec().hold_frames(), 0u);
    rec().flags() = 0u;
    rec().tap_count() = 1;
    rec().tap_window() = 2;
    step(fn::track_button_hold, 0, 0);
    EXPECT_EQ(rec().flags() & 0x40u, 0x40u);
}

TEST_F(Gestures, StickTurnSumsOneSenseUpToTheThreshold) {
    // A threshold just under a real turn of 6.2831855, written by the test so that the comparison
    // with 6.0 below does not depend on the game's own data.
    put_f64(::us::match::ram::full_turn.addr, 6.0);
    struct Row {
        float from, to;
        float sum_after;
        uint32_t flag;
    };
    rec().rotation_sum() = 0.0f;
    rec().camera_direction() = 1.0f;
    // The previous direction comes in as the argument and the present one from the record, here a
    // turn from 0.5 to 1.0. Which sign this gives is not fixed by the test; it is kept in first
    // and decides which flag is expected.
    run(fn::accumulate_stick_rotation, rec().addr(), 0.5f);
    const float first = rec().rotation_sum();
    EXPECT_NE(first, 0.0f);
    // The same sense adds up until the sum passes the threshold; the other sense restarts it.
    float previous = 1.0f;
    int turns = 0;
    // The limit of 100 turns ends the loop if neither flag is ever set, and the check after it
    // then fails instead of hanging.
    while ((rec().flags() & 0x1800u) == 0 && turns < 100) {
        // Wraps at a full circle. From 6.0 the next direction is 6.5 - 6.2831855, about 0.217, and
        // that drop must still count as half a radian in the same sense.
        rec().camera_direction() = previous + 0.5f > 6.2831855f ? previous + 0.5f - 6.2831855f : previous + 0.5f;
        run(fn::accumulate_stick_rotation, rec().addr(), previous);
        previous = rec().camera_direction();
        turns++;
    }
    EXPECT_NE(rec().flags() & 0x1800u, 0u);
    EXPECT_EQ(rec().flags() & 0x1800u, first > 0 ? 0x1000u : 0x800u);
    EXPECT_GT(std::fabs(rec().rotation_sum()), 6.0f);
    // Half a radian back. The sum has to be exactly 0 afterwards, so the reversing step is not
    // itself counted into the new sense.
    rec().camera_direction() = previous - 0.5f;
    run(fn::accumulate_stick_rotation, rec().addr(), previous);
    EXPECT_EQ(rec().rotation_sum(), 0.0f);
}

TEST_F(Gestures, FlickAndPressWithinThreeFramesEitherWay) {
    struct Row {
        int press, flick;
        bool switched;
    };
    // Both orders are tried at a gap of three frames, which is accepted, and at four, which is
    // not.
    const Row rows[] = {{0, 0, true}, {0, 3, true}, {3, 0, true}, {0, 4, false}, {4, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.press * 10 + row.flick);
        rec().flags() = 0u;
        rec().gestures() = 0;
        rec().flick_frames() = 0;
        // Stamps of 0 lie far behind the frame counter, so neither can pair with a press or a
        // flick of this row.
        rec().press_stamp() = 0;
        rec().flick_stamp() = 0;
        rec().magnitude() = 0.0f;
        // The rows with flick 0 have the stick out from the first frame of the loop, so the
        // centred frame before the push has to come from here.
        step(fn::detect_flick_switch, 0); // centred
        bool seen = false;
        for (int i = 0; i <= 5; i++) {
            // The stick stays out once pushed. The flick is the move out of the centre, not the
            // time spent there.
            rec().magnitude() = i >= row.flick ? 50.0f : 0.0f;
            rec().input_direction() = 2.5f;
            step(fn::detect_flick_switch, i == row.press ? 0x2 : 0);
            // Gathered over the frames, so a flag that lasts a single frame still counts.
            seen = seen || (rec().flags() & 0x80000) != 0;
        }
        EXPECT_EQ(seen, row.switched);
        if (row.switched) {
            EXPECT_EQ(rec().flick_direction(), 2.5f);
            EXPECT_EQ(rec().gestures() & 0x80u, 0x80u);
        }
    }
}

TEST_F(Gestures, CombinationsAndThePossessorsHold) {
    struct Row {
        std::vector<uint16_t> presses;
        bool made;
    };
    // The accepted pairs are 0x2 with 0x20 and 0x2 with 0x2000, in one frame or a few frames apart
    // and with either button first. A long gap breaks the pair, and so does pressing the three
    // buttons at once.
    const Row rows[] = {{{0x2 | 0x20}, true}, {{0x2000, 0, 0, 0x2}, true}, {{0x2, 0, 0, 0, 0, 0, 0, 0, 0, 0x20}, false},
                        {{0x2, 0x2000}, true}, {{0x2 | 0x20 | 0x2000}, false}};
    for (const Row& row : rows) {
        rec().gestures() = 0;
        bool made = false;
        for (uint16_t p : row.presses) {
            step(fn::detect_button_combo, p);
            // 0x4 marks a finished combination. The checks further down mask 0x7, so they also
            // demand that 0x1 and 0x2 are clear.
            made = made || (rec().gestures() & 0x4) != 0;
        }
        EXPECT_EQ(made, row.made) << row.presses.size();
    }
    // Made by the possessor: kept while it keeps the ball, then 8 frames.
    match.give_ball(0, 9);
    rec().gestures() = 0;
    step(fn::detect_button_combo, 0x2 | 0x2000);
    // Thirty frames are far more than the eight allowed without the ball, so the gesture can only
    // have lasted through possession.
    for (int i = 0; i < 30; i++) {
        step(fn::detect_button_combo, 0);
    }
    EXPECT_EQ(rec().gestures() & 0x7u, 0x4u);
    match.the_ball().possessor() = 0u;
    // After the loss the eighth frame still has the gesture; the ninth, stepped separately below,
    // clears it.
    for (int i = 0; i < 8; i++) {
        step(fn::detect_button_combo, 0);
    }
    EXPECT_EQ(rec().gestures() & 0x7u, 0x4u);
    step(fn::detect_button_combo, 0);
    EXPECT_EQ(rec().gestures() & 0x7u, 0u);
}

TEST_F(Gestures, DoublePressStagesPossessionAndSuppression) {
    put_u32(us::match::ram::double_press_frames.addr, 6);
    step(fn::detect_double_press, 0x20);
    // The mask covers both stages: 0x08000000 after the first press and 0x10000000 after the
    // second. The stages replace each other, and the second press may be another button, here
    // 0x2000 after 0x20.
    EXPECT_EQ(rec().flags() & 0x18000000u, 0x08000000u);
    step(fn::detect_double_press, 0);
    step(fn::detect_double_press, 0x2000);
    EXPECT_EQ(rec().flags() & 0x18000000u, 0x10000000u);
    // A change of possession clears the stages.
    match.give_ball(0, 9);
    step(fn::detect_double_press, 0);
    EXPECT_EQ(rec().flags() & 0x18000000u, 0u);
    // Begun while holding: cleared when the ball is lost.
    step(fn::detect_double_press, 0x20);
    // 0x40000000 records that the first press was made in possession, which is why losing the ball
    // cancels it.
    EXPECT_EQ(rec().flags() & 0x40000000u, 0x40000000u);
    match.the_ball().possessor() = 0u;
    step(fn::detect_double_press, 0);
    EXPECT_EQ(rec().flags() & 0x18000000u, 0u);
    // Too slow: the first stage runs out after its frames.
    step(fn::detect_double_press, 0x20);
    // Seven empty frames against the six set at the top of the test.
    for (int i = 0; i < 7; i++) {
        step(fn::detect_double_press, 0);
    }
    EXPECT_EQ(rec().flags() & 0x18000000u, 0u);
    // Suppressed for 30 frames; on the 31st a press is taken again.
    run(fn::suppress_double_press, MatchState::figure(0, 9));
    for (int i = 1; i <= 30; i++) {
        // The button is pressed in each of the 30 frames, so a suppression that ended early would
        // show the first stage at once.
        step(fn::detect_double_press, 0x20);
        ASSERT_EQ(rec().flags() & 0x08000000u, 0u) << i;
    }
    step(fn::detect_double_press, 0x20);
    // The mask adds 0x20000000, which has to be clear again by the time the press is accepted.
    EXPECT_EQ(rec().flags() & 0x28000000u, 0x08000000u);
}

TEST_F(Gestures, RepeatChargeAndWindowStateMachines) {
    put_u32(us::match::ram::repeat_window.addr, 3);
    put_u32(us::match::ram::repeat_pause.addr, 2);
    std::vector<int> states;
    const std::set<int> presses = {0, 2, 7};
    for (int i = 0; i < 10; i++) {
        step(fn::detect_repeat_press, presses.count(i) ? 0x8000 : 0);
        states.push_back(rec().repeat_state());
    }
    // The press in frame 2 restarts the window of 3, so state 1 lasts through frame 3 and the
    // pause starts in frame 4. The press in frame 7 coincides with the end of the pause and does
    // not start a new series: the state stays 0.
    EXPECT_EQ(states, (std::vector<int>{1, 1, 1, 1, 2, 2, 2, 0, 0, 0}));
    EXPECT_EQ(rec().gestures() & 0x8u, 0x8u);

    put_u16(us::match::ram::charge_start.addr, 5);
    put_u32(us::match::ram::charge_grace.addr, 2);
    put_u32(us::match::ram::charge_release.addr, 4);
    struct Frame {
        uint16_t pressed, held;
        int state;
        uint16_t gestures;
    };
    // Starting takes the figure's address, while the steps below take the control record.
    run(fn::start_charge_detector, MatchState::figure(0, 9));
    const Frame frames[] = {
        {0x4000, 0x4000, 1, 0}, {0, 0x4000, 1, 0}, {0, 0, 2, 0},         // let go with time left
        {0x4000, 0x4000, 1, 0x20},                                          // pressed again
        {0, 0x4000, 1, 0x20}, {0, 0, 3, 0x30},                             // held out: late
        {0x4000, 0x4000, 3, 0x10}, {0, 0, 3, 0x10}, {0, 0, 3, 0x10}, {0, 0, 3, 0x10}, {0, 0, 0, 0x10},
    };
    // The late release comes in frame 5, after the five frames of charge_start. State 3 then lasts
    // four more frames, 6 to 9, and frame 10 returns to 0. The press in frame 6 does not restart
    // the charge, 0x20 goes after one frame, and 0x10 outlives the state.
    for (size_t i = 0; i < std::size(frames); i++) {
        step(fn::step_charge_detector, frames[i].pressed, frames[i].held);
        EXPECT_EQ(rec().charge_state(), frames[i].state) << i;
        EXPECT_EQ(rec().gestures() & 0x30u, frames[i].gestures) << i;
    }

    rec().timer(4) = 2;
    step(fn::watch_press_window, 0x1);
    EXPECT_EQ(rec().gestures() & 0x40u, 0x40u);
    // One frame takes one from the timer, 2 to 1, and the press inside the window does not end it.
    EXPECT_EQ(rec().timer(4), 1);
}

TEST_F(Gestures, SetPieceHandOverInBothForms) {
    support::CallLog calls;
    // The order of these calls matters: stub(0) and stub(2) below mean the action set-up and the
    // action record by their position here.
    calls.add(fn::dispatch_action_setup, "action");
    calls.add(fn::set_animation, "animation");
    calls.add(fn::set_player_action_record, "action record");
    calls.add(fn::find_next_ranked_active_player, "ranked");
    calls.add(fn::assign_control_ignoring_lock, "assign");
    calls.add(fn::clear_figure_request_state, "clear request");
    calls.add(fn::roll_team_random_choice, "random");
    // Figure 9 is the taker who gives the ball away and figure 7 the one who receives it.
    const us::match_figure p = match.fig(0, 9), f = match.fig(0, 7);
    put_u32(ram::restart_state_addr, p.addr());
    put_u32(ram::second_free_kick_taker.addr, f.addr());
    // Gives the receiver control record 1, whose flag 0x100 is checked after the hand-over.
    match.human(0, 7, 1);
    struct Row {
        float distance;
        uint16_t coin;
        uint32_t action, record, flags_b;
        std::vector<std::string> calls;
    };
    // At distance 10 with the coin at 1 the short form runs: action 71, and 0x1000 in the flags
    // word gives way to 0x800 and 0x10. At distance 20 the direct form runs action 7 and adds 0x10
    // to the 0x1000 already there. The second list has no "random", so at that distance no coin is
    // rolled.
    const Row rows[] = {
        {10.0f, 1, 71, ::us::match::ram::hand_over_short_record, 0x810, {"random", "action", "animation", "action record", "ranked", "assign", "clear request"}},
        {20.0f, 0, 7, ::us::match::ram::hand_over_direct_record, 0x1010, {"action", "action record", "ranked", "assign", "clear request"}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        const size_t before = calls.log().size();
        // Bit 0x10 is the mark the hand-over leaves on its receiver. Left from the row before, it
        // would make this run do nothing, as the end of the test shows.
        f.flags_e8() = 0;
        p.ball_distance() = row.distance;
        p.heading() = 0.0f;
        // Power, direction and the 0x4000 bit are set on the taker and looked for on the receiver
        // afterwards.
        p.kick_power() = 6;
        p.direction_2() = 1.25f;
        p.control_flags() = 0x4000;
        p.request_timer() = 9;
        put_u16(ram::step_random.addr, row.coin);
        put_u32(ram::match_state_flags_b.addr, 0x1000);
        rec().held_before() = 0x55;
        run(fn::hand_over_set_piece, rec().addr());
        // The log runs on over the rows, so a row compares what was added after its own start.
        EXPECT_EQ(std::vector<std::string>(calls.log().begin() + static_cast<ptrdiff_t>(before), calls.log().end()), row.calls);
        const auto& action = calls.stub(0).calls().back();
        EXPECT_EQ(action.arg(0), f.addr());
        EXPECT_EQ(action.arg(1), row.action);
        EXPECT_EQ(calls.stub(2).calls().back().arg(1), row.record);
        EXPECT_EQ(u32(ram::match_state_flags_b.addr), row.flags_b);
        EXPECT_EQ(f.kick_power(), 6u);
        EXPECT_EQ(f.direction_2(), 1.25f);
        EXPECT_EQ(f.control_flags() & 0x4000, 0x4000);
        EXPECT_EQ(f.flags_e8() & 0x10, 0x10);
        EXPECT_EQ(f.speed(), 1.0f);
        EXPECT_EQ(p.request_timer(), 0);
        EXPECT_EQ(match.the_ball().possessor(), f.addr());
        EXPECT_EQ(rec().held_before(), 0x55u);
        EXPECT_EQ(us::control_record(rdram, MatchState::control(1), "test").flags() & 0x100u, 0x100u);
        if (row.action == 71) {
            // Heading 0 points along +z, so 50 ahead of the taker changes z alone. The cast cuts
            // the fraction as the halfword field does.
            EXPECT_EQ(p.target_z(), static_cast<int16_t>(p.pos_z() + 50.0f));
        }
    }
    // A receiver already marked takes nothing.
    const size_t before = calls.log().size();
    run(fn::hand_over_set_piece, rec().addr());
    EXPECT_EQ(calls.log().size(), before);
}

// A free kick whose set-up chose no second taker (the word left 0) hands over to no one: the
// taker keeps the ball and his record, and nothing is called.
TEST_F(Gestures, SetPieceHandOverWithoutASecondTakerLeavesTheTakerAsHeIs) {
    support::CallLog calls;
    calls.add(fn::dispatch_action_setup, "action");
    calls.add(fn::set_player_action_record, "action record");
    calls.add(fn::assign_control_ignoring_lock, "assign");
    const us::match_figure p = match.fig(0, 9);
    put_u32(ram::restart_state_addr, p.addr());
    put_u32(ram::second_free_kick_taker.addr, 0);
    // The distance of the short form above, so the empty second-taker word is what stops the
    // hand-over.
    p.ball_distance() = 10.0f;
    p.request_timer() = 9;
    put_u32(ram::match_state_flags_b.addr, 0x1000);
    run(fn::hand_over_set_piece, rec().addr());
    EXPECT_TRUE(calls.log().empty());
    EXPECT_EQ(u32(ram::match_state_flags_b.addr), 0x1000u);
    EXPECT_EQ(p.request_timer(), 9);
}

} // namespace
