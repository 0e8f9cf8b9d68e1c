// The formation editor's A dispatcher and its slot items: the main menu opening each item, the
// state machines of the slot, line, mark and option items as tables of (state, button) ->
// (state, cursor, neighbours called in order), and the edits themselves against the rules: the
// D-pad steps and their clamps, the line move that never moves the goalkeeper, the mark grid
// that skips the goalkeeper and the last line, the option index kept within its count, and B
// undoing a move.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "formation_test.hpp"
#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"

namespace {

namespace s32 = us::screens::s32;
namespace fe = us::frontend::fn;

// The fixture stores this address in the work copy's pointer. A formation there is 11 slots of 6
// bytes, 66 bytes together, so the 1122 bytes compared further down are 17 formations, numbered 0
// to 16. A shown formation of 17 therefore lies past the last one.
constexpr uint32_t work_copy = 0x80720000;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   menu_active = us::frontend::shared::ram::sprite_fade_in_flag.addr,
                   list_open = us::screens::prematch::ram::small_page_open.addr;
constexpr uint32_t cursor_byte = us::screens::prematch::ram::top_choice.addr;
constexpr uint32_t slot_cursor = ::us::screens::s32::ram::slot_cursor.addr, line_cursor = ::us::screens::s32::ram::line_cursor.addr, option_index = ::us::screens::s32::ram::option_index.addr, option_count = ::us::screens::s32::ram::option_count.addr;
constexpr uint32_t shown = ::us::screens::s32::ram::shown_formation.addr, mirror = ::us::screens::s32::ram::pitch_mirror.addr;
constexpr uint32_t slot_x = ::us::screens::s32::ram::slot_x.addr, slot_y = ::us::screens::s32::ram::slot_y.addr, slot_role = ::us::screens::s32::ram::slot_role.addr;
constexpr uint32_t buttons = us::frontend::ram::pressed_buttons + 28; // side 1's input-repeat record, +0x04
constexpr uint32_t slot_grid = ::us::screens::s32::ram::slot_grid, line_grid = ::us::screens::s32::ram::line_grid, global_grid = us::ram::menu_grid.addr;

using us_test::hex;

// Installs the front end's kernel section and the editor's own section, then puts logging stubs in
// place of chosen neighbours. A test sets up RAM, runs a handler and compares both RAM and the
// log, so the order of the calls counts as much as the result. A neighbour that a test leaves
// unstubbed runs for real.
class FormationItems : public us_test::GameTest {
protected:
    FormationItems() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(s32::section));
        put_u32(::us::screens::s32::ram::formation_work_copy.addr, work_copy);
        put_u8(us::frontend::ram::current_side.addr, 1);
        // The editor reaches the side's buttons through this pointer, so a test presses a button
        // by writing a halfword at `buttons`.
        put_u32(us::ram::setup_repeat_record.addr, buttons);
        us_test::log_editor_sounds(log_);
        log_.add_with_args(fe::set_input_repeat, "repeat", 3);
    }
    // The flag words and the cursor moves logged too, the moves answering `next`.
    void log_flags_and_moves() {
        // These stubs stay out of the constructor because the mark grid test needs the real grid
        // and cursor routines.
        log_.add_with_args(fe::load_menu_grid, "grid", 2);
        us_test::log_flag_words(log_);
        // The stub reads the cursor from r4, the grid's address from r5 and the direction from r6,
        // where 0 is up and 1 is down. Its answer in r2 is the new cursor, so a case picks the
        // neighbour through `next` without filling a grid. Capturing `this` lets a later change of
        // `next` reach the stub that is already installed.
        log_.add_with_args(fe::move_menu_cursor, "", 0, 0, [this](recomp_context* c) {
            log_.note("move " + std::to_string(int32_t(c->r4)) + " " + hex("grid", uint32_t(c->r5)) + " " + std::to_string(int32_t(c->r6)));
            c->r2 = next;
        });
    }
    std::vector<std::string> taken() { return us_test::take_lines(log_); }
    // Formation f and slot s lie at 6 * (11 * f + s): formation 9, slot 6 is 6 * 105 = 630 bytes
    // into the work copy.
    uint32_t entry(uint32_t f, uint32_t slot) const { return work_copy + 6 * (11 * f + slot); }
    // Coordinates are signed halfwords. Read unsigned, an x of -60 would come back as 65476 and
    // fail the comparison.
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }
    // A slot's entry is x at +0, y at +2, the role byte at +4 and the option at +5. The low two
    // bits of the role are the slot's line and bit 7 is its mark, which is why the tests mix roles
    // such as 0x01 and 0x81.
    void set_entry(uint32_t f, uint32_t slot, int16_t x, int16_t y, uint8_t role, uint8_t option) {
        put_u16(entry(f, slot), static_cast<uint16_t>(x));
        put_u16(entry(f, slot) + 2, static_cast<uint16_t>(y));
        put_u8(entry(f, slot) + 4, role);
        put_u8(entry(f, slot) + 5, option);
    }
    // Places the editor inside an item at the given level. The active flag of the main menu has to
    // be 0 here, since the dispatcher takes a 1 to mean that the cursor is still on the main menu.
    void open(uint8_t item, uint8_t state) {
        put_u8(item_byte, item);
        put_u8(state_byte, state);
        put_u8(menu_active, 0);
    }

    support::CallLog log_;
    uint32_t next = 0;
    support::FatalThrowScope fatal_throws;
};

// The neighbours that edit or store are logged instead of run, so this test sees just the
// transitions and the calls. The edits themselves are checked with the real routines in the tests
// that follow.
TEST_F(FormationItems, TheSlotItemsWalkTheirStatesAsTheTablesSay) {
    log_flags_and_moves();
    log_.add(s32::fn::store_formation_slots, "store");
    log_.add_with_args(s32::fn::load_formation_slots, "load", 1);
    log_.add(s32::fn::load_option_count, "count");
    log_.add(s32::fn::store_slot_option, "store option");
    log_.add_with_args(s32::fn::move_slot_by_dpad, "dpad slot", 1);
    log_.add(s32::fn::move_line_by_dpad, "dpad line");
    put_u8(shown, 5);
    // `item`, `state` and `cursor` are set before the handler runs, and `next` is what the stubbed
    // cursor move answers. The remaining fields are expected afterwards, with `log` compared in
    // order.
    struct step_case {
        const char* what;
        us::routine_id handler;
        uint8_t item, state, cursor, next;
        uint8_t new_state, new_cursor;
        std::vector<std::string> log;
    };
    using V = std::vector<std::string>;
    const std::string sg = hex("grid", slot_grid), lg = hex("grid", line_grid), gg = hex("grid", global_grid);
    // State 2 means nothing is selected, 3 that a slot or line is selected, and 4 that it is being
    // moved or, for the options, that the list is open. The cursor value for none is 11 in the
    // slot, mark and option items and 3 in the line item. In the first row the cursor is 11 and
    // the grid answers 3, so the state goes from 2 to 3; in the second the grid answers 11 and the
    // state falls back to 2.
    const std::vector<step_case> cases = {
        {"slot: up from none selects", s32::fn::slot_move_up_handler, 2, 2, 11, 3, 3, 3,
         V{"A 0x2000000", "move 11 " + sg + " 0", "A 0x8000", "B 0x10000", "A 0x8"}},
        {"slot: down onto none", s32::fn::slot_move_down_handler, 2, 3, 10, 11, 2, 11,
         V{"A 0x2000000", "move 10 " + sg + " 1", "A 0x8000", "B 0x10000", "A 0x8"}},
        {"slot: up between slots", s32::fn::slot_move_up_handler, 2, 3, 5, 4, 3, 4, V{"A 0x2000000", "move 5 " + sg + " 0"}},
        {"slot: up while moving", s32::fn::slot_move_up_handler, 2, 4, 5, 0, 4, 5, V{"dpad slot(5)"}},
        {"slot: left while selecting", s32::fn::slot_move_side_handler, 2, 3, 5, 0, 3, 5, V{}},
        {"slot: right while moving", s32::fn::slot_move_side_handler_1, 2, 4, 5, 0, 4, 5, V{"dpad slot(5)"}},
        {"slot: A starts the move", s32::fn::slot_move_a_handler, 2, 3, 4, 0, 4, 4, V{"sound 256", "repeat(3840,1,1)", "A 0x8000"}},
        {"slot: A on none", s32::fn::slot_move_a_handler, 2, 3, 11, 0, 3, 11, V{"sound 256"}},
        {"slot: A ends the move", s32::fn::slot_move_a_handler, 2, 4, 4, 0, 3, 4,
         V{"sound 256", "repeat(3840,18,4)", "store", "A 0x8000"}},
        {"slot: B leaves the selection", s32::fn::slot_move_b_handler, 2, 3, 4, 0, 2, 11, V{"A 0x8000", "B 0x10000", "A 0x8"}},
        {"slot: B drops the move", s32::fn::slot_move_b_handler, 2, 4, 4, 0, 3, 4,
         V{"load(5)", "repeat(3840,18,4)", "A 0x8000"}},
        {"slot: B on none", s32::fn::slot_move_b_handler, 2, 2, 11, 0, 2, 11, V{}},
        {"line: up from none", s32::fn::line_move_up_handler, 3, 2, 3, 0, 3, 0, V{"move 3 " + lg + " 0", "A 0x8000", "A 0x8"}},
        {"line: down onto none", s32::fn::line_move_down_handler, 3, 3, 2, 3, 2, 3, V{"move 2 " + lg + " 1", "A 0x8000", "A 0x8"}},
        {"line: down while moving", s32::fn::line_move_down_handler, 3, 4, 1, 0, 4, 1, V{"dpad line"}},
        {"line: left while moving", s32::fn::line_move_side_handler, 3, 4, 1, 0, 4, 1, V{"dpad line"}},
        {"line: A on none", s32::fn::line_move_a_handler, 3, 3, 3, 0, 3, 3, V{"sound 256"}},
        {"line: A starts the move", s32::fn::line_move_a_handler, 3, 3, 1, 0, 4, 1, V{"sound 256", "repeat(3840,1,1)", "A 0x8000"}},
        {"line: B leaves the selection", s32::fn::line_move_b_handler, 3, 3, 1, 0, 2, 3, V{"A 0x8000", "A 0x8"}},
        {"line: B drops the move", s32::fn::line_move_b_handler, 3, 4, 1, 0, 3, 1, V{"load(5)", "repeat(3840,18,4)", "A 0x8000"}},
        {"mark: up from none", s32::fn::mark_up_handler, 4, 2, 11, 1, 3, 1, V{"A 0x2000000", "move 11 " + gg + " 0", "B 0x10000", "A 0x8"}},
        {"mark: down onto none", s32::fn::mark_down_handler, 4, 3, 9, 11, 2, 11, V{"A 0x2000000", "move 9 " + gg + " 1", "B 0x10000", "A 0x8"}},
        {"mark: B on a slot", s32::fn::mark_b_handler, 4, 3, 6, 0, 2, 11, V{"B 0x10000", "A 0x8"}},
        {"mark: B on none", s32::fn::mark_b_handler, 4, 2, 11, 0, 2, 11, V{}},
        {"option: up from none", s32::fn::option_up_handler, 5, 2, 11, 0, 3, 0,
         V{"A 0x2000000", "move 11 " + sg + " 0", "B 0x10000", "A 0x2000", "A 0x8"}},
        {"option: down onto none", s32::fn::option_down_handler, 5, 3, 10, 11, 2, 11,
         V{"A 0x2000000", "move 10 " + sg + " 1", "B 0x10000", "A 0x8", "A 0x2000"}},
        {"option: down between slots", s32::fn::option_down_handler, 5, 3, 2, 3, 3, 3, V{"A 0x2000000", "move 2 " + sg + " 1", "A 0x2000"}},
        {"option: A opens the list", s32::fn::option_a_handler, 5, 3, 2, 0, 4, 2, V{"sound 256", "count", "A 0x2000000", "A 0x40"}},
        {"option: A stores the option", s32::fn::option_a_handler, 5, 4, 2, 0, 3, 2,
         V{"sound 256", "A 0x3000000", "store option", "A 0x40"}},
        {"option: B leaves the selection", s32::fn::option_b_handler, 5, 3, 2, 0, 2, 11, V{"B 0x10000", "A 0x40", "A 0x8"}},
        {"option: B closes the list", s32::fn::option_b_handler, 5, 4, 2, 0, 3, 2, V{"A 0x40", "A 0x2000000"}},
    };
    for (const step_case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.item, c.state);
        // The line item has its own cursor byte, while the slot, mark and option items share the
        // slot cursor. Both the setup and the check have to choose by item.
        put_u8(c.item == 3 ? line_cursor : slot_cursor, c.cursor);
        put_u8(0x802AC1BA, 0);
        put_u8(us::frontend::shared::ram::badge_pair_choices + 1, 0);
        // The input record's flag byte starts at 0x01, so the check below can tell a move that
        // adds bit 1, giving 0x03, from a handler that leaves the byte alone.
        put_u8(0x801480AA + 28, 0x01);
        // An index of 3 is a marker: opening the option list has to reset it to 0, and the other
        // steps have to leave it at 3.
        put_u8(option_index, 3);
        next = c.next;
        // Drops what an earlier case may have left, so that the comparison covers a single handler
        // run.
        log_.take();
        run(c.handler, 0x80390000u, 0u);
        EXPECT_EQ(taken(), c.log);
        EXPECT_EQ(u8(state_byte), c.new_state);
        EXPECT_EQ(u8(c.item == 3 ? line_cursor : slot_cursor), c.new_cursor);
        // The option item also goes from 3 to 4, but there it opens a list and nothing is moved,
        // so the flag byte has to stay 0x01.
        const bool starts_move = c.state == 3 && c.new_state == 4 && c.item != 5;
        // A move turns the stick's D-pad emulation off on the side's input record.
        EXPECT_EQ(u8(0x801480AA + 28), starts_move ? 0x03 : 0x01);
        // Both A and B take the option item from 4 back to 3. The state alone cannot tell storing
        // from closing, so the handler's address decides which result is expected.
        const bool stored = c.item == 5 && c.state == 4 && c.new_state == 3 && c.handler.addr.vram == s32::fn::option_a_handler.addr.vram;
        EXPECT_EQ(u8(0x802AC1BA), stored ? 1 : 0);
        EXPECT_EQ(u8(us::frontend::shared::ram::badge_pair_choices + 1), stored ? 1 : 0);
        EXPECT_EQ(u8(option_index), c.item == 5 && c.state == 3 && c.new_state == 4 ? 0 : 3);
    }
}

// The D-pad steps against their rule: up and down 18 along y, right and left 9 along x, the
// mirror reversing both, the slot stopping exactly at the edge.
TEST_F(FormationItems, TheDpadStepsMoveAndStopAtTheEdges) {
    // A row gives the pad and the position before the step, then the position after it. The pad
    // bits are 0x0800 up, 0x0400 down, 0x0200 left and 0x0100 right.
    struct dpad_case {
        uint8_t mirror;
        uint16_t pad;
        int16_t x, y, new_x, new_y;
    };
    // The limits are 60 either way along x and 300 along y. Up from y 290 would reach 308 and
    // stops at 300; left from x -55 would reach -64 and stops at -60. Up with right takes 10,10 to
    // 19,28, and with the mirror on to 1,-8. Up and down held together leave the slot where it is.
    const dpad_case cases[] = {
        {0, 0x0800, 0, 290, 0, 300},     {0, 0x0400, 0, -290, 0, -300}, {0, 0x0200, -55, 0, -60, 0},
        {0, 0x0100, 55, 0, 60, 0},       {0, 0x0900, 10, 10, 19, 28},   {1, 0x0900, 10, 10, 1, -8},
        {1, 0x0800, 0, -290, 0, -300},   {1, 0x0200, 55, 0, 60, 0},     {0, 0x0600, 0, 0, -9, -18},
        {0, 0x0C00, 7, 7, 7, 7},         {0, 0x0000, 7, 7, 7, 7},       {0, 0x0100, 60, 300, 60, 300},
    };
    for (const dpad_case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mirror) << " pad 0x" << std::hex << c.pad << std::dec << " " << c.x << "," << c.y);
        put_u8(mirror, c.mirror);
        put_u16(buttons, c.pad);
        // The live positions are two separate arrays of halfwords, so slot 6 lies 12 bytes into
        // both. It is the same slot number that is passed to the routine.
        put_u16(slot_x + 2 * 6, static_cast<uint16_t>(c.x));
        put_u16(slot_y + 2 * 6, static_cast<uint16_t>(c.y));
        run(s32::fn::move_slot_by_dpad, 6u);
        EXPECT_EQ(s16(slot_x + 2 * 6), c.new_x);
        EXPECT_EQ(s16(slot_y + 2 * 6), c.new_y);
    }
}

TEST_F(FormationItems, ALineMovesOnlyItsOutfieldSlots) {
    put_u8(shown, 2);
    put_u8(::us::screens::s32::ram::line_of_cursor.addr + 2, 1);
    put_u8(line_cursor, 2);
    put_u8(mirror, 0);
    put_u16(buttons, 0x0100);
    // Lines by slot: the goalkeeper is on line 1 too, and bit 7 (the mark) does not change a line.
    const uint8_t roles[11] = {0x01, 0x00, 0x81, 0x01, 0x02, 0x03, 0x01, 0x02, 0x00, 0x81, 0x03};
    // The lines come from the work copy's role bytes, while the move changes the live x array, so
    // both have to be set up.
    for (uint32_t i = 0; i < 11; i++) {
        set_entry(2, i, 0, 0, roles[i], 0);
        put_u16(slot_x + 2 * i, 0);
    }
    run(s32::fn::move_line_by_dpad);
    for (uint32_t i = 0; i < 11; i++) {
        EXPECT_EQ(s16(slot_x + 2 * i), i != 0 && (roles[i] & 3) == 1 ? 9 : 0) << i;
    }
    // No slot on the cursor's line: nothing moves.
    put_u8(::us::screens::s32::ram::line_of_cursor.addr + 2, 2);
    for (uint32_t i = 0; i < 11; i++) {
        set_entry(2, i, 0, 0, 0x01, 0);
    }
    // The first move left some slots at 9, so the check compares with a snapshot instead of with
    // zero.
    const std::vector<uint8_t> before = bytes(slot_x, 22);
    run(s32::fn::move_line_by_dpad);
    EXPECT_TRUE(bytes(slot_x, 22) == before);
}

// The load routine is not stubbed here, so the handler has to bring back real entries. The live
// arrays start with 0x3333, 0x4444 and 0x55, values that none of the entries hold, so a slot that
// was skipped would show.
TEST_F(FormationItems, BOnAMoveRestoresEverySlotFromTheWorkCopy) {
    put_u8(shown, 7);
    for (uint32_t i = 0; i < 11; i++) {
        // The values differ from slot to slot and cross zero: x runs from -20 to 30 and y from 100
        // down to -70. A wrong stride or a lost sign would therefore fail.
        set_entry(7, i, static_cast<int16_t>(i * 5 - 20), static_cast<int16_t>(100 - i * 17), static_cast<uint8_t>(i & 3), 0);
        put_u16(slot_x + 2 * i, 0x3333);
        put_u16(slot_y + 2 * i, 0x4444);
        put_u8(slot_role + i, 0x55);
    }
    // State 4 is the move in progress; from state 3 the same button would leave the selection
    // instead of restoring the slots.
    open(2, 4);
    put_u8(slot_cursor, 3);
    run(s32::fn::slot_move_b_handler);
    for (uint32_t i = 0; i < 11; i++) {
        EXPECT_EQ(s16(slot_x + 2 * i), static_cast<int16_t>(i * 5 - 20)) << i;
        EXPECT_EQ(s16(slot_y + 2 * i), static_cast<int16_t>(100 - i * 17)) << i;
        EXPECT_EQ(u8(slot_role + i), i & 3) << i;
    }
    EXPECT_EQ(u8(state_byte), 3u);
}

// The real grid routines on a slot grid whose up and down walk 0..11 round: the mark grid skips
// the goalkeeper and the slots of line 3, and setting a mark sounds only when it changes.
TEST_F(FormationItems, TheMarkGridSkipsTheGoalkeeperAndTheLastLine) {
    // A grid item is five bytes, with the up neighbour at index 1 and the down neighbour at index
    // 2. Item 4 is {1, 3, 5, 4, 4}, and item 0 goes up to 11, which closes the ring. The two
    // sideways neighbours are the item itself.
    for (uint8_t k = 0; k < 12; k++) {
        const uint8_t item[5] = {1, static_cast<uint8_t>((k + 11) % 12), static_cast<uint8_t>((k + 1) % 12), k, k};
        for (uint32_t b = 0; b < 5; b++) {
            put_u8(slot_grid + 5 * k + b, item[b]);
        }
    }
    put_u8(shown, 3);
    for (uint32_t i = 0; i < 11; i++) {
        set_entry(3, i, 0, 0, i == 4 || i == 8 ? 0x83 : 0x02, 0);
    }
    // This has to come after the slot grid and the roles are in place, since the mark grid depends
    // on both.
    run(s32::fn::load_mark_grid);
    open(4, 2);
    put_u8(slot_cursor, 11);
    std::vector<int> visited;
    // Twelve steps go once round and start again. From 11 the next item would be 0, which is
    // skipped, so the first stop is 1; 3 goes on to 5 and 7 to 9. The last stop is slot 3, which
    // the mark presses below then work on.
    for (int n = 0; n < 12; n++) {
        run(s32::fn::mark_down_handler);
        visited.push_back(u8(slot_cursor));
    }
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 3, 5, 6, 7, 9, 10, 11, 1, 2, 3}));
    EXPECT_EQ(u8(state_byte), 3u);
    put_u8(slot_role + 3, 0x02);
    log_.take();
    // Each handler runs twice, and the second press finds the mark already as wanted. Four presses
    // therefore give two sounds, and the role ends at 0x02 as it began.
    for (const auto& h : {s32::fn::mark_set_handler, s32::fn::mark_set_handler, s32::fn::mark_clear_handler, s32::fn::mark_clear_handler}) {
        run(h);
    }
    EXPECT_EQ(u8(slot_role + 3), 0x02u);
    EXPECT_EQ(log_.take(), (std::vector<std::string>{"sound 257", "sound 257"}));
    // On none, neither marks anything.
    put_u8(slot_cursor, 11);
    run(s32::fn::mark_set_handler);
    EXPECT_TRUE(log_.take().empty());
}

// The option list of a slot's line: the index stays within 0 .. count - 1 and A stores the
// line's option value of that index into the work copy.
TEST_F(FormationItems, TheOptionIndexStaysWithinItsLinesCount) {
    // The counts differ from line to line and include 1, where neither down nor up can move the
    // index.
    const uint8_t counts[4] = {1, 3, 4, 2};
    for (uint32_t line = 0; line < 4; line++) {
        put_u8(::us::screens::s32::ram::line_option_counts.addr + line, counts[line]);
        for (uint32_t k = 0; k < 4; k++) {
            put_u8(::us::screens::s32::ram::line_option_values.addr + 4 * line + k, static_cast<uint8_t>(0x10 * (line + 1) + k));
        }
    }
    put_u8(shown, 9);
    for (uint32_t line = 0; line < 4; line++) {
        SCOPED_TRACE(line);
        // The mark bit is set so that the line lookup has to mask it off, and 0xEE is an option
        // value that the table does not hold.
        set_entry(9, 6, 0, 0, static_cast<uint8_t>(0x80 | line), 0xEE);
        put_u8(slot_cursor, 6);
        open(5, 3);
        // The first A opens the list, loading the line's count and setting the index to 0. The
        // second A, after the walk, stores.
        run(s32::fn::option_a_handler);
        ASSERT_EQ(u8(state_byte), 4u);
        EXPECT_EQ(u8(option_count), counts[line]);
        std::vector<int> indexes;
        for (const auto& h : {s32::fn::option_down_handler, s32::fn::option_down_handler, s32::fn::option_down_handler,
                              s32::fn::option_down_handler, s32::fn::option_up_handler}) {
            run(h);
            indexes.push_back(u8(option_index));
        }
        const int last = counts[line] - 1;
        EXPECT_EQ(indexes, (std::vector<int>{std::min(1, last), std::min(2, last), std::min(3, last), std::min(3, last),
                                             std::max(0, std::min(3, last) - 1)}));
        run(s32::fn::option_a_handler);
        EXPECT_EQ(u8(entry(9, 6) + 5), 0x10 * (line + 1) + std::max(0, std::min(3, last) - 1));
        // The option is the byte right after the role, so this shows that the store left the line
        // and the mark alone.
        EXPECT_EQ(u8(entry(9, 6) + 4), 0x80 | line);
    }
    // While an empty record is previewed there is no formation to store into.
    put_u8(shown, 17);
    put_u8(option_index, 0);
    const std::vector<uint8_t> before = bytes(work_copy, 1122);
    run(s32::fn::store_slot_option);
    EXPECT_TRUE(bytes(work_copy, 1122) == before);
    // With formation 17 shown the line lookup answers 0 instead of reading a role.
    EXPECT_EQ(run<int32_t>(s32::fn::get_slot_line, 6u), 0);
}

// The main menu's A opens the item under the cursor; on a slot item's first level it returns.
TEST_F(FormationItems, TheMenuAOpensEachItem) {
    log_flags_and_moves();
    log_.add(s32::fn::store_formations_to_team, "store team");
    log_.add(s32::fn::hold_formation_team_object, "hold");
    log_.add_with_args(us::engine::fn::begin_screen_exit, "exit", 1);
    log_.add(s32::fn::init_formation_list_cursor, "init list");
    log_.add(s32::fn::save_formation_list_cursor, "save list");
    log_.add(s32::fn::load_mark_grid, "mark grid");
    log_.add(s32::fn::read_pak_formation_ids, "ids");
    log_.add(s32::fn::show_pak_record_formation, "show record");
    log_.add(s32::fn::load_pak_record_slots, "record slots");
    log_.add(s32::fn::store_formation_slots, "store");
    int32_t status = 0;
    // The stub answers from a local captured by reference, so a case changes the pak's status by
    // assigning `status`.
    log_.add_with_args(us::frontend::shared::fn::get_pak_status_for_menu, "status", 1, 0,
                       [&status](recomp_context* c) { c->r2 = static_cast<uint64_t>(status); });
    // Made-up handler addresses, 0x10 apart. The table is indexed by item number less one, so item
    // 8 uses entry 7, and that entry alone gets a stub that can be called.
    const uint32_t item_a = 0x80380000;
    for (uint32_t i = 0; i < 9; i++) {
        put_u32(::us::screens::s32::ram::item_a_handlers.addr + 4 * i, item_a + 0x10 * i);
    }
    log_.add(recomp::fn_addr{item_a + 0x10 * 7}, "item 8 A");
    // `cursor` is the main menu's row and `item` the item byte before the press. `own_pak` and
    // `status` matter just where the save item is opened.
    struct menu_case {
        const char* what;
        uint8_t state, active, cursor, item, own_pak;
        int32_t status;
        std::vector<std::string> log;
        uint8_t new_state, new_item, new_active, new_open;
    };
    using V = std::vector<std::string>;
    // The log prints arguments as signed decimal numbers, so the grid's address is converted in
    // the same way to match.
    const std::string main_grid = "grid(" + std::to_string(int32_t(::us::screens::s32::ram::formation_main_grid)) + ",10)";
    // From the main menu, rows 2 to 5 open at level 2, while the pages of rows 1 and 6 to 9 open
    // at level 1 and set the page flag. The save item goes to 9 instead when the own pak's status
    // is not 0. With block 0 the status is not asked for, so a status of 3 still gives 1, and the
    // load item does not ask either. Going back from the marks stores the slots first; going back
    // from the slot item does not.
    const std::vector<menu_case> cases = {
        {"leave", 0, 1, 0, 0, 0, 0, V{"sound 256", "store team", "hold", "exit(1)"}, 0, 0, 1, 0},
        {"formation list", 0, 1, 1, 0, 0, 0, V{"sound 256", "init list", "save list", "B 0x40", "B 0x2"}, 1, 1, 0, 1},
        {"slot", 0, 1, 2, 0, 0, 0, V{"sound 256", "B 0x80", "B 0x4", "B 0x20000"}, 2, 2, 0, 0},
        {"line", 0, 1, 3, 0, 0, 0, V{"sound 256", "B 0x100", "B 0x4", "A 0x10000", "B 0x20000"}, 2, 3, 0, 0},
        {"marks", 0, 1, 4, 0, 0, 0, V{"sound 256", "mark grid", "B 0x200", "B 0x4", "B 0x20000"}, 2, 4, 0, 0},
        {"options", 0, 1, 5, 0, 0, 0, V{"sound 256", "B 0x400", "B 0x4", "B 0x20000"}, 2, 5, 0, 0},
        {"information", 0, 1, 6, 0, 0, 0, V{"sound 256", "B 0x800", "B 0x2"}, 1, 6, 0, 1},
        {"save, block 0", 0, 1, 7, 0, 0, 3, V{"sound 256", "ids", "show record", "record slots", "A 0x4", "B 0x1000", "B 0x2"}, 1, 7, 0, 1},
        {"save, own pak ready", 0, 1, 7, 0, 1, 0,
         V{"sound 256", "ids", "show record", "record slots", "A 0x4", "status(1)", "B 0x1000", "B 0x2"}, 1, 7, 0, 1},
        {"save, own pak not ready", 0, 1, 7, 0, 1, 3,
         V{"sound 256", "ids", "show record", "record slots", "A 0x4", "status(1)", "B 0x1000", "B 0x2"}, 9, 7, 0, 1},
        {"load", 0, 1, 8, 0, 1, 3, V{"sound 256", "ids", "show record", "record slots", "A 0x4", "B 0x2000", "B 0x2"}, 1, 8, 0, 1},
        {"defaults", 0, 1, 9, 0, 0, 0, V{"sound 256", "B 0x4000", "B 0x2"}, 1, 9, 0, 1},
        {"past the items", 0, 1, 10, 0, 0, 0, V{}, 0, 0, 1, 0},
        {"first level of the marks", 2, 0, 4, 4, 0, 0, V{"sound 256", main_grid, "B 0x1", "store", "B 0x20000"}, 0, 4, 1, 0},
        {"first level of the slot item", 2, 0, 2, 2, 0, 0, V{"sound 256", main_grid, "B 0x1", "B 0x20000"}, 0, 2, 1, 0},
        {"first level of the list", 2, 0, 1, 1, 0, 0, V{}, 2, 1, 0, 0},
        {"inside the load item", 1, 0, 8, 8, 0, 0, V{"item 8 A"}, 1, 8, 0, 0},
    };
    for (const menu_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(state_byte, c.state);
        put_u8(menu_active, c.active);
        put_u8(cursor_byte, c.cursor);
        put_u8(item_byte, c.item);
        put_u8(list_open, 0);
        put_u8(us::engine::ram::special_team_selectors.addr + 1, c.own_pak);
        put_u8(us::frontend::ram::pak_status_shown.addr, 0);
        put_u8(us::frontend::shared::ram::badge_pair_choices + 1, 0);
        status = c.status;
        log_.take();
        // This is the dispatcher that the editor's A goes through. It opens an item when the menu
        // is active and otherwise hands over to the open item or returns to the menu.
        run(s32::fn::func_802A78C8_ovl_3EB550, 0x80390000u, 0u);
        EXPECT_EQ(taken(), c.log);
        EXPECT_EQ(u8(state_byte), c.new_state);
        EXPECT_EQ(u8(item_byte), c.new_item);
        EXPECT_EQ(u8(menu_active), c.new_active);
        EXPECT_EQ(u8(list_open), c.new_open);
        EXPECT_EQ(u8(us::frontend::ram::pak_status_shown.addr), c.new_state == 9 ? 1 : 0);
        // Opening the options from the main menu sets this byte, the same one that storing an
        // option sets in the slot item test.
        EXPECT_EQ(u8(us::frontend::shared::ram::badge_pair_choices + 1), c.cursor == 5 && c.state == 0 ? 1 : 0);
    }
}

} // namespace
