// Scripted menu input of computer-managed sides: the frame-by-frame button script, the cursor
// direction rules, the move limits and the choice of the next swap pair.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <map>

#include "navigation_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Tests the steps that play menu input for side 1, all working on one manager task. A step leaves
// its counters, target pair and return step in that task's fields and names the next or saved
// step, while run_input_script turns a script in memory into bits of the side's pressed-buttons
// halfword. Most tests run one step by hand with the cursor getters replaced; the swap-chain test
// lets the live kernel run the chain against a modelled screen. Task fields outlive a run, so
// tests reset those that matter. A swap pair holds its first slot in the upper halfword and its
// second in the lower.
constexpr uint32_t pair(uint32_t a, uint32_t b) { return a << 16 | b; }
// Both halves are 0xFFFF, which is no line-up slot, and the whole word is -1, the answer for "no
// pair".
constexpr uint32_t none = 0xFFFFFFFF;
constexpr uint32_t script = 0x80500000;

class ScriptedInput : public us_test::NavigationTest {
protected:
    ScriptedInput() {
        // Without prepared line-ups run_input_script sends the task back instead of playing
        // anything, so the default is prepared.
        prepared.returns(1);
        manager = run(fn::create_child_task, root_task, fn::step_idle);
        // The side number; it matches the "+ 1" and single strides used for the per-side addresses
        // in these tests.
        put_u16(manager + 0x26, 1);
        // Same value as the side's start phase on the next line, so a script begins without the
        // ten-frame wait for a phase change.
        put_u8(ram::input_context.addr, 1);
        put_u8(ram::script_start_phases.addr + 1, 1);
        // The steps change the step of the current task, so that must be the manager for step()
        // and saved_step() to show the result.
        put_u32(ram::current_task.addr, manager);
    }
    uint16_t pressed() { return u16(ram::pressed_buttons + ram::input_record_stride); }
    uint32_t step() { return task(manager).step().get().vram; }
    // The step that is held back during a wait and takes over when the wait is finished.
    uint32_t saved_step() { return task(manager).saved_step().get().vram; }
    // Writes consecutive halfwords. A script is a row of pairs, button code then length in frames,
    // closed by a code of 0.
    void put_script(uint32_t at, std::initializer_list<uint16_t> halves) {
        for (uint16_t h : halves) {
            put_u16(at, h);
            at += 2;
        }
    }
    // One call stands for one frame, and the result is what the side's button halfword holds after
    // it.
    uint16_t frame_of_script() {
        run(fn::run_input_script, manager, script);
        return pressed();
    }

    uint32_t manager = 0;
    support::RoutineStub prepared{fn::get_lineups_prepared};
};

TEST_F(ScriptedInput, EachCodeIsWrittenForOneFrameAndTheNextEntryFollowsItsFrames) {
    put_script(script, {0x0010, 3, 0x0020, 1, 0});
    // The task's return step, which run_input_script installs when it reaches the end code.
    put_u32(manager + 0x30, fn::wait_for_phase3.addr.vram);
    std::vector<uint16_t> written;
    for (int i = 0; i < 4; i++) written.push_back(frame_of_script());
    // The first entry lasts three frames but presses only in the first of them, giving 0x10, 0, 0;
    // the next entry then follows at once with 0x20.
    EXPECT_EQ(written, (std::vector<uint16_t>{0x10, 0, 0, 0x20}));
    EXPECT_EQ(step(), fn::step_idle.addr.vram);
    EXPECT_EQ(frame_of_script(), 0) << "the end code";
    EXPECT_EQ(step(), fn::wait_for_phase3.addr.vram) << "the return step follows";
    // The progress field is back at 0, so the next call starts a script from its beginning.
    EXPECT_EQ(u16(manager + 0x2E), 0);

    // A new script starts at once; the side's input lock holds it without writing anything.
    put_u16(ram::pressed_buttons + ram::input_record_stride, 0xFFFF);
    put_u8(ram::input_lock_bytes + 1, 1);
    // The locked calls clear the 0xFFFF put there before and leave the progress at 0, so the first
    // call after unlocking still yields the first code.
    for (int i = 0; i < 3; i++) EXPECT_EQ(frame_of_script(), 0);
    EXPECT_EQ(u16(manager + 0x2E), 0);
    put_u8(ram::input_lock_bytes + 1, 0);
    EXPECT_EQ(frame_of_script(), 0x10);

    // A phase change waits 10 frames before the next entry.
    put_u16(manager + 0x2E, 0);
    // Together with the line above this rewinds the script by hand, since it was left in the
    // middle of its first entry.
    put_u16(manager + 0x2C, 0);
    put_u8(ram::input_context.addr, 2);
    // Nine calls give nothing and the tenth already presses the first button, so the wait includes
    // the frame of the press.
    for (int i = 1; i < 10; i++) EXPECT_EQ(frame_of_script(), 0) << i;
    EXPECT_EQ(frame_of_script(), 0x10);
    // The new phase has been stored as the start phase, so the wait is not repeated while the
    // phase stays the same.
    EXPECT_EQ(static_cast<int8_t>(u8(ram::script_start_phases.addr + 1)), 2);
}

TEST_F(ScriptedInput, APlayerSideOrUnpreparedLineUpsSendTheTaskBack) {
    put_script(script, {0x0010, 3, 0});
    // Each pass has one cause only: first unprepared line-ups on a computer-managed side, then
    // prepared line-ups on a side a player uses.
    for (int c = 0; c < 2; c++) {
        // Nonzero on purpose, to show that turning back also clears the buttons.
        put_u16(ram::pressed_buttons + ram::input_record_stride, 0xFFFF);
        task(manager).step() = fn::step_idle;
        prepared.returns(c == 0 ? 0 : 1);
        put_u8(ram::controller_use_bytes + ram::controller_use_stride, c == 0 ? 0 : 1);
        EXPECT_EQ(frame_of_script(), 0);
        EXPECT_EQ(step(), fn::front_end_delayed_step.addr.vram);
    }
}

TEST_F(ScriptedInput, AScriptWithoutItsEndRunsOutOfMemoryWithAFatalMessage) {
    support::FatalThrowScope fatal;
    // Room for exactly two entries of four bytes. Each lasts one frame, so the third call would
    // have to read at 0xA0000000, past the end.
    constexpr uint32_t near_end = 0xA0000000u - 8;
    put_script(near_end, {0x0010, 1, 0x0020, 1});
    EXPECT_FATAL(
        {
            for (int i = 0; i < 4; i++) run(fn::run_input_script, manager, near_end);
        },
        1, "run_input_script");
}

// Reference rule for the first cursor: d1 is the number of moves straight to the target, d2 the
// number by the way round, and 1 means go round. For cursor 0 and target 10 this is 10 against 2,
// so round; for 5 and 6 it is 1 against 6, so straight.
int model_list(uint8_t c, int8_t t) {
    int d1, d2;
    // Cursor 23 counts as the place just before slot 11: slot 21 is 11 moves away straight on and
    // 1 move the other way.
    if (c == 23) {
        d1 = t - 10, d2 = 22 - t;
    } else if (c == 22) {
        d1 = t + 1, d2 = 11 - t;
    } else {
        // The distance takes the cursor as a signed byte, but the group tests below take it
        // unsigned. Cursor 255 with target 5 has d1 = |-1 - 5| = 6, then falls in the last branch
        // with d2 = 5 - 20 = -15, so round wins.
        d1 = std::abs(static_cast<int8_t>(c) - t);
        if (c <= 10) d2 = c < t ? 12 - t : t + 2;
        else if (c <= 21) d2 = c < t ? 23 - t : t - 9;
        else d2 = c < static_cast<uint8_t>(t) ? 23 - t : t - 20;
    }
    // Equal distances go straight: cursor 22 with target 5 has 6 both ways and gives 0.
    return static_cast<int8_t>(d2) < static_cast<int8_t>(d1) ? 1 : 0;
}

// Takes an unsigned byte, so a negative cursor lands in the last group with 22 and up.
int group(uint8_t v) { return v <= 10 ? 0 : v <= 21 ? 1 : 2; }

// Reference rule for the second cursor, which passes over the slot c1 already chosen. When c1 is
// in the target's group, the way it lies on becomes one move shorter. From 2 to 8 the ways are 6
// and 5, so round; with c1 = 5 in between they are 5 and 5, so straight; with c1 = 9 they are 6
// and 4, so round.
int model_second(int8_t c1, int8_t c, int8_t t) {
    int d1 = std::abs(c - t);
    // Past 21 the way round gets a negative length, so it wins for every target other than the
    // cursor itself.
    int d2 = static_cast<uint8_t>(c) <= 21 ? 11 - d1 : -d1;
    if (group(static_cast<uint8_t>(c1)) == group(static_cast<uint8_t>(t))) {
        if (std::min(c, t) < c1 && c1 < std::max(c, t)) d1--;
        else d2--;
    }
    return static_cast<int8_t>(d2) < static_cast<int8_t>(d1) ? 1 : 0;
}

TEST_F(ScriptedInput, DirectionChoicesFollowTheirDistanceRules) {
    // Hand-checked: the way round wins only when it is shorter.
    struct List {
        int8_t c, t;
        uint32_t round;
    };
    // These expected values are worked out by hand, so a mistake shared by the model and the
    // routine would still show here.
    for (const List& l : {List{0, 10, 1}, List{5, 6, 0}, List{23, 21, 1}, List{22, 0, 0}, List{12, 20, 1}, List{15, 17, 0}}) {
        EXPECT_EQ(run(fn::choose_list_direction, l.c, l.t), l.round) << int(l.c) << " " << int(l.t);
    }
    struct Second {
        int8_t c1, c, t;
        uint32_t round;
    };
    for (const Second& s : {Second{15, 2, 8, 1}, Second{5, 2, 8, 0}, Second{9, 2, 8, 1}, Second{5, 3, 8, 0}}) {
        EXPECT_EQ(run(fn::choose_second_direction, s.c1, s.c, s.t), s.round) << int(s.c1) << " " << int(s.c) << " " << int(s.t);
    }
    // Every cursor, including the unsigned-byte rule past 23, against the model.
    for (int c : {0, 1, 5, 10, 11, 15, 21, 22, 23, 24, 30, 100, 255}) {
        for (int8_t t = 0; t < 24; t++) {
            EXPECT_EQ(run(fn::choose_list_direction, static_cast<int8_t>(c), t), static_cast<uint32_t>(model_list(static_cast<uint8_t>(c), t)))
                << c << " " << int(t);
            // Chosen slots from all three groups, so the targets meet c1 both inside and outside
            // their own group.
            for (int8_t c1 : {int8_t{0}, int8_t{4}, int8_t{9}, int8_t{12}, int8_t{20}, int8_t{22}, int8_t{23}}) {
                EXPECT_EQ(run(fn::choose_second_direction, c1, static_cast<int8_t>(c), t),
                          static_cast<uint32_t>(model_second(c1, static_cast<int8_t>(c), t)))
                    << int(c1) << " " << c << " " << int(t);
            }
        }
    }
}

TEST_F(ScriptedInput, CursorMovesGiveUpAtTheirLimits) {
    support::RoutineStub first(fn::get_first_lineup_cursor);
    support::RoutineStub second(fn::get_second_lineup_cursor);
    // The target pair equals what both cursor getters report, so the only questions left are the
    // limits and the selection.
    put_u32(manager + 0x28, pair(3, 14));
    first.returns(3);
    second.returns(14);
    struct Limit {
        const us::routine_id& step;
        int16_t moves;
        int16_t selected;
        bool gives_up;
    };
    // The rows stand on both sides of the limits. The first-slot step gives up at 22 moves or 16
    // selections and goes on at 21 and 15; the second-slot step gives up at 21 moves and goes on
    // at 20, even with 40 selections.
    const Limit limits[] = {
        {fn::move_to_first_swap_slot, 22, 0, true},   {fn::move_to_first_swap_slot, 0, 16, true},
        {fn::move_to_second_swap_slot, 21, 0, true},  {fn::move_to_first_swap_slot, 21, 15, false},
        {fn::move_to_second_swap_slot, 20, 40, false},
    };
    for (const Limit& l : limits) {
        // Giving up sets this byte to 1, so it has to be cleared before each row.
        put_u8(ram::substitution_screen_bytes.addr + 1, 0);
        put_u16(manager + 0x34, static_cast<uint16_t>(l.moves));
        put_u16(manager + 0x38, static_cast<uint16_t>(l.selected));
        task(manager).step() = fn::step_idle;
        run(l.step, manager, 0u);
        EXPECT_EQ(u8(ram::substitution_screen_bytes.addr + 1), l.gives_up ? 1 : 0) << l.step.name << " " << l.moves;
        if (l.gives_up) {
            EXPECT_EQ(step(), fn::finish_side_input.addr.vram);
        } else {
            EXPECT_EQ(u16(manager + 0x34), 0) << "the cursor is on its slot: selected without a move";
        }
    }
    // The first slot is selected with the select script; the second, taking a pitch player to
    // the bench, with the confirm script, and the run goes on with the next pair.
    EXPECT_EQ(u16(manager + 0x24), 6);
    // The last row started with 40 selections, and completing the second slot counts one more; the
    // first slot alone does not complete a pair.
    EXPECT_EQ(u16(manager + 0x38), 41);
    EXPECT_EQ(saved_step(), fn::play_confirm_swap_script.addr.vram);
    EXPECT_EQ(u32(manager + 0x30), fn::choose_next_swap.addr.vram);
    put_u16(manager + 0x38, 0);
    run(fn::move_to_first_swap_slot, manager, 0u);
    EXPECT_EQ(u16(manager + 0x24), 5);
    EXPECT_EQ(saved_step(), fn::play_select_slot_script.addr.vram);
    EXPECT_EQ(u32(manager + 0x30), fn::move_to_second_swap_slot.addr.vram);
}

TEST_F(ScriptedInput, CursorsCrossGroupsThenMoveTheShorterWay) {
    support::RoutineStub first(fn::get_first_lineup_cursor);
    support::RoutineStub list(fn::choose_list_direction);
    std::map<uint32_t, int> pressed_steps;
    std::vector<std::unique_ptr<support::RoutineStub>> presses;
    for (const us::routine_id* p : {&fn::play_next_group_script, &fn::play_previous_group_script, &fn::play_cursor_up_script,
                                    &fn::play_cursor_down_script, &fn::play_cursor_wrap_script}) {
        presses.push_back(std::make_unique<support::RoutineStub>(*p));
    }
    struct Case {
        int8_t cursor;
        uint16_t target;
        uint32_t direction;
        uint32_t press;
        bool at_once;
    };
    // A target in another group needs a group change first, and its script is only left as the
    // saved step. Inside the group the script runs at once: direction 0 steps up or down towards
    // the target and direction 1 wraps. Cursors 22 and 23 sit before the first slot of their
    // group, so for them going round is a step up, not a wrap.
    const Case cases[] = {
        {2, 15, 0, fn::play_next_group_script.addr.vram, false},
        {2, 30, 0, fn::play_previous_group_script.addr.vram, false},
        {15, 2, 0, fn::play_previous_group_script.addr.vram, false},
        {23, 30, 0, fn::play_next_group_script.addr.vram, false},
        {2, 5, 0, fn::play_cursor_down_script.addr.vram, true},
        {7, 5, 0, fn::play_cursor_up_script.addr.vram, true},
        {2, 5, 1, fn::play_cursor_wrap_script.addr.vram, true},
        {22, 5, 1, fn::play_cursor_up_script.addr.vram, true},
        {22, 5, 0, fn::play_cursor_down_script.addr.vram, true},
        {23, 12, 1, fn::play_cursor_up_script.addr.vram, true},
    };
    for (const Case& c : cases) {
        for (auto& p : presses) p->returns(0);
        // Calls add up over the rows, so the script that ran is the one whose count has grown
        // since this point.
        const std::vector<size_t> before = [&] {
            std::vector<size_t> v;
            for (auto& p : presses) v.push_back(p->call_count());
            return v;
        }();
        // Starts each row with no moves made, which keeps the move limit out of this test.
        put_u16(manager + 0x34, 0);
        put_u16(manager + 0x28, c.target);
        first.returns(static_cast<uint32_t>(c.cursor));
        list.returns(c.direction);
        task(manager).step() = fn::step_idle;
        run(fn::move_to_first_swap_slot, manager, 0u);
        // The step names itself as the return step, so after every press the cursor is read again
        // and the next move is chosen anew.
        EXPECT_EQ(u32(manager + 0x30), fn::move_to_first_swap_slot.addr.vram);
        uint32_t ran = 0;
        for (size_t i = 0; i < presses.size(); i++) {
            if (presses[i]->call_count() != before[i]) ran = presses[i]->routine().vram;
        }
        if (c.at_once) {
            EXPECT_EQ(ran, c.press) << int(c.cursor) << " " << c.target;
        } else {
            EXPECT_EQ(ran, 0u);
            EXPECT_EQ(saved_step(), c.press) << int(c.cursor) << " " << c.target;
        }
    }
}

TEST_F(ScriptedInput, RunsCloseOrGoOnByThePhaseOfTheScreens) {
    support::RoutineStub played(fn::run_input_script);
    // The markers 1 and 2 cannot be confused with the real step addresses, which start at
    // 0x80000000.
    constexpr uint32_t manager_step = ::us::frontend::fn::front_end_delayed_step.addr.vram, wait = 0x1, none_step = 0x2;
    struct Case {
        const us::routine_id& step;
        int8_t phase;
        uint32_t next;   // the task's step after it, or `wait` for a 32-frame wait on 0x8029F04C
        uint32_t script; // played with the return step below
        uint32_t return_step;
    };
    // On the tested phases outside 1 to 3 the first two steps wait 32 frames and leave the
    // decision to end_side_input_by_phase, which itself never waits in these rows. Rows with a
    // script check the script address and the return step instead of a next step.
    const Case cases[] = {
        {fn::finish_side_input, 1, manager_step, 0, 0},
        {fn::finish_side_input, 2, fn::continue_after_role_slot.addr.vram, 0, 0},
        {fn::finish_side_input, 3, none_step, 0x802A3804, fn::return_to_role_slot_choice.addr.vram},
        {fn::finish_side_input, -1, wait, 0, 0},
        {fn::finish_side_input, 5, wait, 0, 0},
        {fn::continue_after_role_slot, 1, manager_step, 0, 0},
        {fn::continue_after_role_slot, 2, none_step, 0x802A381C, fn::return_to_manager_after_swap.addr.vram},
        {fn::continue_after_role_slot, 3, fn::finish_side_input.addr.vram, 0, 0},
        {fn::continue_after_role_slot, 0, wait, 0, 0},
        {fn::end_side_input_by_phase, -1, manager_step, 0, 0},
        {fn::end_side_input_by_phase, 1, manager_step, 0, 0},
        {fn::end_side_input_by_phase, 2, fn::continue_after_role_slot.addr.vram, 0, 0},
        {fn::end_side_input_by_phase, 3, fn::finish_side_input.addr.vram, 0, 0},
        {fn::end_side_input_by_phase, 0, manager_step, 0, 0},
        {fn::end_side_input_by_phase, 4, manager_step, 0, 0},
    };
    put_u8(ram::current_side.addr, 1);
    for (const Case& c : cases) {
        put_u8(ram::input_context.addr, static_cast<uint8_t>(c.phase));
        put_u8(ram::substitution_screen_bytes.addr + 1, 0);
        put_u32(manager + 0x30, 0);
        task(manager).step() = fn::step_idle;
        const size_t before = played.call_count();
        run(c.step, manager, 0u);
        const std::string what = std::string(c.step.name) + " phase " + std::to_string(c.phase);
        if (c.next == wait) {
            EXPECT_EQ(saved_step(), fn::end_side_input_by_phase.addr.vram) << what;
            EXPECT_EQ(task(manager).wait(), 32) << what;
        } else if (c.next != none_step) {
            EXPECT_EQ(step(), c.next) << what;
        }
        EXPECT_EQ(played.call_count() - before, c.script != 0 ? 1u : 0u) << what;
        if (c.script != 0) {
            EXPECT_EQ(std::get<1>(played.calls().back().args<uint32_t, uint32_t>()), c.script) << what;
            EXPECT_EQ(u32(manager + 0x30), c.return_step) << what;
        }
        // Phase -1 also leads back to the manager but closes nothing, so the condition is 0 or
        // above 3, not simply "outside 1 to 3".
        const bool closes = c.step.addr.vram == fn::end_side_input_by_phase.addr.vram && (c.phase == 0 || c.phase > 3);
        EXPECT_EQ(u8(ram::substitution_screen_bytes.addr + 1), closes ? 1 : 0) << what;
        // Closing also resets the phase itself: a run that ends in phase 4 leaves 0 behind.
        if (closes) {
            EXPECT_EQ(u8(ram::input_context.addr), 0) << what;
        }
    }
    // Only the side the screens show moves on.
    put_u8(ram::current_side.addr, 0);
    put_u8(ram::input_context.addr, 1);
    task(manager).step() = fn::step_idle;
    run(fn::finish_side_input, manager, 0u);
    // The manager plays side 1 while the screens show side 0, so the idle step set above must
    // still be in place.
    EXPECT_EQ(step(), fn::step_idle.addr.vram);
}

TEST_F(ScriptedInput, TheRoleSlotIsTheSavedPlayersElseTheHighestRoleCode) {
    support::RoutineStub copy_a(fn::copy_squad_bytes_a), copy_b(fn::copy_squad_bytes_b);
    std::array<int8_t, 11> code{};
    // No slot has number 99, so by default every player is eligible.
    uint32_t ineligible = 99;
    // This check is asked with a slot number from 0 to 10, while the code lookup below is asked
    // with a player number, which is why only that one subtracts 30.
    support::RoutineStub eligible(fn::is_slot_player_eligible, [&](uint8_t*, recomp_context* c) { c->r2 = c->r5 == ineligible ? 0 : 1; });
    support::RoutineStub codes(fn::dispatch_player_code, [&](uint8_t*, recomp_context* c) {
        // A negative code is returned as an unsigned byte, so -3 arrives as 253. The step must
        // read it as signed: otherwise slot 4 would win the third row, which expects slot 2.
        c->r2 = static_cast<uint8_t>(code[static_cast<uint32_t>(c->r5) - 30]);
    });
    constexpr uint32_t team = 0x801A92B4;
    // Slots 0 to 10 hold players 30 to 40, so the saved player 34 is found in slot 4.
    for (uint32_t i = 0; i < 11; i++) put_u8(team + 0x6DC + i, static_cast<uint8_t>(30 + i));
    put_u8(ram::current_side.addr, 1);
    put_u8(ram::input_context.addr, 2);
    struct Case {
        int8_t saved;
        std::array<int8_t, 11> codes;
        uint32_t ineligible;
        uint8_t held; // team byte +0xE48
        int8_t pick;
        bool moves;
    };
    // A saved player wins over higher codes, and if his slot already holds the role there is
    // nothing to move. Without one the highest code above 0 wins; the tie of 7 goes to slot 2, or
    // to slot 3 once slot 2 is ineligible. With no code above 0, or a saved player who is
    // ineligible, the pick is -1.
    const Case cases[] = {
        {34, {9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0}, 99, 0, 4, true},
        {34, {9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0}, 99, 4, 4, false},
        {-1, {1, 5, 7, 7, -3, 0, 0, 0, 0, 0, 0}, 99, 0, 2, true},
        {-1, {1, 5, 7, 7, -3, 0, 0, 0, 0, 0, 0}, 2, 0, 3, true},
        {-1, {0, -5, 0, -100, 0, 0, 0, 0, 0, 0, 0}, 99, 0, -1, false},
        {34, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 4, 0, -1, false},
    };
    for (const Case& c : cases) {
        put_u8(ram::saved_role_players.addr, static_cast<uint8_t>(c.saved));
        code = c.codes;
        ineligible = c.ineligible;
        put_u8(team + 0xE48, c.held);
        task(manager).step() = fn::step_idle;
        run(fn::start_role_slot_choice, manager, 0u);
        EXPECT_EQ(static_cast<int8_t>(u8(ram::chosen_role_slot.addr)), c.pick) << int(c.saved) << " " << c.ineligible;
        if (c.moves) {
            EXPECT_EQ(saved_step(), fn::move_to_role_menu.addr.vram);
        } else {
            EXPECT_EQ(step(), fn::continue_after_role_slot.addr.vram);
        }
    }
    // The two copies must stay in pairs on every path, including those that pick no slot.
    EXPECT_EQ(copy_a.call_count(), copy_b.call_count());
}

TEST_F(ScriptedInput, ThePhaseOneChainWaitsThenPagesTheTeamMenuToItsFirstPage) {
    int32_t page = 0;
    // The page is captured by reference, so the loops below change the answer by assigning to it.
    support::RoutineStub page_getter(fn::get_team_menu_page, [&page](uint8_t*, recomp_context* c) { c->r2 = page; });
    support::RoutineStub port(fn::test_port_table_entry);
    struct Start {
        int8_t phase;
        int32_t page;
        uint32_t slow;
        uint32_t next;
        int16_t wait;
    };
    // Outside phase 1 the chain goes straight back to the manager. In phase 1 a page other than 0
    // is paged first, after 2 frames; on page 0 the script waits 13 frames, or 64 when the port
    // test answers 1.
    const Start starts[] = {
        {2, 0, 0, ::us::frontend::fn::front_end_delayed_step.addr.vram, 0},
        {1, 3, 0, fn::play_phase1_page_script.addr.vram, 2},
        {1, 0, 0, fn::run_phase1_script.addr.vram, 13},
        {1, 0, 1, fn::run_phase1_script.addr.vram, 64},
    };
    for (const Start& c : starts) {
        put_u8(ram::input_context.addr, static_cast<uint8_t>(c.phase));
        page = c.page;
        port.returns(c.slow);
        task(manager).step() = fn::step_idle;
        run(fn::start_phase1_input, manager, 0u);
        if (c.wait == 0) {
            EXPECT_EQ(step(), c.next);
        } else {
            EXPECT_EQ(saved_step(), c.next) << c.page << c.slow;
            EXPECT_EQ(task(manager).wait(), c.wait) << c.page << c.slow;
        }
    }
    struct Page {
        int32_t page;
        uint32_t next;
        int16_t stage;
    };
    // Page 1 is the goal: it sets the stage to 1 and needs no return step. Pages below it press
    // down, 2 and 4 press up and 5 wraps; each of these returns to this same step to look at the
    // page again.
    for (const Page& c :
         {Page{1, fn::run_phase2_confirm_script.addr.vram, 1}, Page{0, fn::play_choice_down_script.addr.vram, 0},
          Page{-2, fn::play_choice_down_script.addr.vram, 0}, Page{2, fn::play_choice_up_script.addr.vram, 0},
          Page{4, fn::play_choice_up_script.addr.vram, 0}, Page{5, fn::play_choice_wrap_script.addr.vram, 0}}) {
        page = c.page;
        put_u16(manager + 0x24, 0);
        put_u32(manager + 0x30, 0);
        run(fn::move_to_first_choice, manager, 0u);
        EXPECT_EQ(saved_step(), c.next) << c.page;
        EXPECT_EQ(u16(manager + 0x24), static_cast<uint16_t>(c.stage)) << c.page;
        EXPECT_EQ(u32(manager + 0x30), c.stage == 1 ? 0u : fn::move_to_first_choice.addr.vram) << c.page;
    }
}

// The swap chain on the live task kernel against a model of the line-up screen: each script
// presses one button the screen applies in the same frame to the cursor in use.
TEST_F(ScriptedInput, TheSwapChainWalksBothCursorsOntoThePairAndSelectsIt) {
    constexpr uint32_t screen_step = 0x80370200;
    constexpr uint16_t cross_a = 0x01, cross_b = 0x02, back = 0x08, forward = 0x10, round = 0x20, select = 0x40, confirm = 0x80;
    const std::pair<uint32_t, uint16_t> scripts[] = {
        {0x802A379C, cross_a}, {0x802A37A4, cross_b}, {0x802A37B4, back}, {0x802A37BC, forward},
        {0x802A37C4, round},   {0x802A37CC, select},  {0x802A37D4, confirm},
    };
    // Puts a one-frame script with its own button bit at each address, so the recorded presses
    // tell which script was played.
    for (auto [at, code] : scripts) put_script(at, {code, 1, 0});
    int8_t cursor[2] = {0, 0};
    int active_cursor = 0;
    std::vector<uint16_t> presses;
    support::RoutineStub screen(recomp::fn_addr{screen_step}, [&](uint8_t*, recomp_context*) {
        const uint16_t code = pressed();
        // Frames between presses leave 0 in the halfword and must not be recorded.
        if (code == 0) return;
        presses.push_back(code);
        int8_t& c = cursor[active_cursor];
        // Worked out before the cursor changes, so the whole press is judged by the group the
        // cursor was in.
        const bool pitch = c <= 10 || c == 22;
        if (code == forward) c++;
        if (code == back) c--;
        if (code == round) c = pitch ? 0 : 11;
        if (code == cross_a || code == cross_b) c = pitch ? 11 : 0;
        if ((code == select || code == confirm) && active_cursor == 0) {
            // The second cursor starts where the first one stands, so from slot 3 it has to cross
            // to the other group before it can reach 14.
            cursor[1] = cursor[0];
            active_cursor = 1;
        }
    });
    support::RoutineStub first(fn::get_first_lineup_cursor, [&](uint8_t*, recomp_context* c) { c->r2 = cursor[0]; });
    support::RoutineStub second(fn::get_second_lineup_cursor, [&](uint8_t*, recomp_context* c) { c->r2 = cursor[1]; });
    support::RoutineStub in_match(fn::is_match_scene_mode_set);
    // Answers "no pair" to every strategy, so the run has to close after the pair that was set up
    // by hand.
    support::RoutineStub strategies(fn::run_swap_strategy, [](uint8_t*, recomp_context* c) { c->r2 = -1; });
    // Hands the pair back unchanged, so the filter has no influence here.
    support::RoutineStub filter(fn::filter_swap_pair, [](uint8_t*, recomp_context* c) { c->r2 = c->r5; });
    support::RoutineStub copy_a(fn::copy_squad_bytes_a), copy_b(fn::copy_squad_bytes_b);
    support::RoutineStub finish(fn::finish_side_input);

    // The screen task is older, so it runs after the manager in each frame.
    run(fn::init_fe_task_pool, fn::step_idle);
    run(fn::create_child_task, root_task, screen_step);
    manager = run(fn::create_child_task, root_task, fn::move_to_first_swap_slot);
    put_u16(manager + 0x26, 1);
    put_u32(manager + 0x28, pair(3, 14));
    put_u8(ram::current_side.addr, 1);
    put_u8(ram::input_context.addr, 3);
    // Equal to the phase on the line above, which avoids the wait for a phase change at the first
    // script.
    put_u8(ram::script_start_phases.addr + 1, 3);
    frames_run(120);
    // Three steps take the first cursor from 0 to 3, select starts the second cursor there, the
    // group change puts it on 11 and three more steps on 14, where confirm ends the pair.
    EXPECT_EQ(presses, (std::vector<uint16_t>{forward, forward, forward, select, cross_a, forward, forward, forward, confirm}));
    EXPECT_EQ(cursor[0], 3);
    EXPECT_EQ(cursor[1], 14);
    EXPECT_EQ(u16(manager + 0x38), 1) << "one pair selected";
    EXPECT_EQ(u8(ram::substitution_screen_bytes.addr + 1), 1) << "no further pair closes the run";
    // At least one, because the recorder installs no other step and the finishing step can run
    // again in the remaining frames.
    EXPECT_GE(finish.call_count(), 1u);
}

TEST_F(ScriptedInput, IsValidSwapPairNeedsTwoLineUpSlots) {
    // Both halves must be at most 21 (0x15); 22 in either half is refused. Two equal slots pass,
    // as 0x00000000 shows, so this check does not ask whether the slots differ.
    for (auto [p, valid] : {std::pair{0x00140015u, 1u}, {0x00000000u, 1u}, {0x000A0015u, 1u}, {0x00160000u, 0u}, {none, 0u},
                            {0x000B0000u, 1u}, {0x00000016u, 0u}}) {
        EXPECT_EQ(run(fn::is_valid_swap_pair, p), valid) << std::hex << p;
    }
}

// Setting for choose_next_swap in which every source of a pair is replaced. A test lists in
// answers which strategy proposes which pair, keyed by the strategy's address; a strategy that is
// not listed proposes nothing.
class NextSwap : public ScriptedInput {
protected:
    NextSwap() {
        strategies.does([this](uint8_t*, recomp_context* c) {
            const auto it = answers.find(static_cast<uint32_t>(c->r5));
            // Registers are 64 bits wide and hold 32-bit results sign-extended, so the pair goes
            // through int32_t first; in the same way the key above is cut to 32 bits.
            c->r2 = static_cast<int64_t>(static_cast<int32_t>(it == answers.end() ? none : it->second));
        });
        filter.does([](uint8_t*, recomp_context* c) { c->r2 = c->r5; });
        in_match.returns(1);
        repair.returns(none);
        wings.returns(none);
    }
    std::map<uint32_t, uint32_t> answers;
    support::RoutineStub strategies{fn::run_swap_strategy};
    support::RoutineStub filter{fn::filter_swap_pair};
    support::RoutineStub copy_a{fn::copy_squad_bytes_a};
    support::RoutineStub copy_b{fn::copy_squad_bytes_b};
    support::RoutineStub in_match{fn::is_match_scene_mode_set};
    support::RoutineStub repair{fn::find_formation_repair};
    support::RoutineStub wings{fn::find_wing_swap};
    support::RoutineStub left{fn::clamp_team_value_by_attr7};
    support::RoutineStub push{fn::push_recent_swap};
};

TEST_F(NextSwap, WithNoSubstitutionsLeftATiredPlayersPairIsDroppedButARepairIsKept) {
    // Slot 15 lies beyond the first eleven, so this pair uses up a substitution, while the pair
    // (0, 3) on the next line only exchanges two of the first eleven.
    answers[fn::substitute_tired_player.addr.vram] = pair(4, 15);
    answers[us::frontend::shared::fn::pick_order0_replacement.addr.vram] = pair(0, 3);
    struct Case {
        uint32_t left;
        uint32_t repair;
        uint32_t pushed;
    };
    // With none left, (4, 15) is dropped and (0, 3) follows; with one left, (4, 15) comes first.
    // The repair (2, 5) is taken even with none left.
    for (const Case& c : {Case{0, none, pair(0, 3)}, Case{1, none, pair(4, 15)}, Case{0, pair(2, 5), pair(2, 5)}}) {
        left.returns(c.left);
        repair.returns(c.repair);
        run(fn::choose_next_swap, manager, 0u);
        // Stops here if nothing was pushed, since the next line reads the last call.
        ASSERT_FALSE(push.calls().empty());
        EXPECT_EQ(std::get<1>(push.calls().back().args<uint8_t, uint32_t>()), c.pushed) << c.left << " " << std::hex << c.repair;
        EXPECT_EQ(u32(manager + 0x28), c.pushed);
        EXPECT_EQ(saved_step(), fn::move_to_first_swap_slot.addr.vram);
    }
    // Nothing valid at all closes the run; so does the team's skip bit, asking nothing.
    answers.clear();
    left.returns(3);
    repair.returns(none);
    run(fn::choose_next_swap, manager, 0u);
    EXPECT_EQ(u8(ram::substitution_screen_bytes.addr + 1), 1);
    EXPECT_EQ(saved_step(), fn::finish_side_input.addr.vram);
    const size_t asked = strategies.call_count();
    put_u32(0x801A92B4u + 0xEA4, 0x2000000);
    run(fn::choose_next_swap, manager, 0u);
    // With the skip bit set the count must not move: the run ends before any strategy is asked.
    EXPECT_EQ(strategies.call_count(), asked);
    // The step clears the bit, so it skips one choice and the next call asks the strategies again.
    EXPECT_EQ(u32(0x801A92B4u + 0xEA4), 0u);
}

} // namespace
