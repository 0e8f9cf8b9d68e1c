// The two text-entry stages: the editing operations over the front-end kernel's own eight-cell
// services (section 17 installed), the button row and focus handling, and random edit sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;
using bytes_t = std::vector<uint8_t>;

// The kernel reads its two blank bytes from memory, and the fixture stores these there. They are
// the characters ' ' and '!', which is why a text of " ! ! !" counts as blank further down.
constexpr uint8_t blank = 0x20, second_blank = 0x21;
// The grid is reached through a chain: the stage's set table points to the descriptor, its first
// word points to the holder, and the holder's first word points to the characters.
constexpr uint32_t descriptor = 0x80590000, holder = 0x80590100, grid_text = 0x80590200;

// What differs between the stages, as the tests see it.
struct stage {
    const char* name;
    // bytes is the whole field and is two more than cells. Editing moves only the cells, and the
    // two bytes after them must come through unchanged.
    uint32_t field, bytes, cells, work, backup, button, grid_cursor, text_cursor, mask, set_table, page_bytes;
    uint32_t code_table, focus_tables;
    // The second stage keeps its selected button in a 32-bit word, the first in a signed byte.
    // set_button and button hide the difference from the tests.
    bool button_word;
    recomp::fn_addr type, insert, backspace, left, right, restore, accept, up, down, buttons_left, buttons_right,
        grid_up, jump, frame, enter, place, init;
};

// Eight cells, the size the kernel's text services work on, so this stage can step over two-byte
// characters as wholes.
const stage t1{"T1", 0x04, 10, 8, 0x8057FA98, 0x8057FAA4, 0x8057FA90, 0x8057FA92, 0x8057FA94, 0x8057FA96, 0x8057FAB0,
               0x80582680, 0x80580DB0, 0x80580DEC, false,
               xfn::type_grid_character_t1, xfn::text_insert_blank_t1, xfn::text_backspace_t1, xfn::text_cursor_left_t1,
               xfn::text_cursor_right_t1, xfn::restore_text_field_t1, xfn::text_button_accept_t1, xfn::text_buttons_up_t1,
               xfn::text_buttons_down_t1, xfn::text_buttons_left_t1, xfn::text_buttons_right_t1, xfn::text_grid_up_t1,
               xfn::text_jump_to_accept_t1, xfn::text_stage_frame_step_t1, xfn::enter_text_grid_t1,
               xfn::place_grid_cursor_t1, xfn::init_text_stage_t1};
// Twelve cells, four more than the kernel's services and the one-byte mask cover. Several expected
// results therefore differ from those of the first stage.
const stage t2{"T2", 0x0E, 14, 12, 0x8057FAFC, 0x8057FB0C, 0x8057FAF0, 0x8057FAF4, 0x8057FAF6, 0x8057FAF8, 0x8057FB1C,
               0x80582690, 0x80581128, 0x80581164, true,
               xfn::type_grid_character_t2, xfn::text_insert_blank_t2, xfn::text_backspace_t2, xfn::text_cursor_left_t2,
               xfn::text_cursor_right_t2, xfn::restore_text_field_t2, xfn::text_button_accept_t2, xfn::text_buttons_up_t2,
               xfn::text_buttons_down_t2, xfn::text_buttons_left_t2, xfn::text_buttons_right_t2, xfn::text_grid_up_t2,
               xfn::text_jump_to_accept_t2, xfn::text_stage_frame_step_t2, xfn::enter_text_grid_t2,
               xfn::place_grid_cursor_t2, xfn::init_text_stage_t2};

// Builds the bytes of a field from a literal. The literal ends at its first zero byte, so no test
// text may contain one. Literals are split after an escape, as in "\x01""CDEF", because a hex
// escape would otherwise take in the following letters that are hex digits.
bytes_t b(std::string s) { return bytes_t(s.begin(), s.end()); }

// Runs the stage routines over emulated memory with the kernel's real text services, while sounds
// and focus changes go to the event log. Its helpers set a field, mask, cursors and button to a
// consistent state.
class TextTest : public StageTest {
protected:
    TextTest() {
        // The kernel's own eight-cell text services (section 17).
        for (const us::routine_entry& e : us::section_routines(17)) {
            // Only the routines listed here are taken from section 17, matched by address. An edit
            // that calls another kernel routine needs it added to this list.
            for (const recomp::fn_addr k : {fn::build_wide_char_mask, fn::is_narrow_name_position, fn::step_name_cursor,
                                            fn::delete_name_byte, fn::delete_name_char, fn::is_name_field_empty,
                                            fn::char_grid_table_index, fn::delete_wide_before_wide,
                                            fn::delete_wide_before_narrow, fn::delete_narrow_before_wide,
                                            fn::delete_narrow_before_narrow}) {
                if (e.vram == k.vram) recomp::add_function(static_cast<int32_t>(e.vram), e.func);
            }
        }
        events.add(fn::request_sound_309, "sound 309");
        // The focus change has to be stored as well as logged, because routines that run later
        // choose their handler by the byte at menu_level_1. A handler given through does writes
        // its own log entry.
        events.add(fn::set_menu_focus, "focus", 1).does([this](uint8_t*, recomp_context* ctx) {
            put_u8(us::frontend::ram::menu_level_1.addr, static_cast<uint8_t>(ctx->r4));
            events.log.push_back("focus(" + std::to_string(ctx->r4) + ")");
        });
        put_u8(us::frontend::ram::name_blank_byte.addr, blank);
        put_u8(us::gfx2d::ram::one_byte_blank.addr, second_blank);
        put_u32(descriptor, holder);
        put_u32(holder, grid_text);
        // Four columns make grid cell 5 column 1, row 1, and the three rows make 11 the last cell.
        put_u8(descriptor + 9, 4);  // columns
        put_u8(descriptor + 10, 3); // rows
        put_bytes(grid_text, "X\x02..ab..cd..ef..");
        for (const stage* s : {&t1, &t2}) {
            // Entry 5 is the character set that button 3 uses in these tests. Both stages share
            // the one descriptor, so a change to it affects both.
            put_u32(s->set_table + 4 * 5, descriptor);
        }
    }
    // The characters and the descriptor's two-byte flag at +4 must change together. Cell 0 then
    // gives 'X' in the one-byte grid, or the pair 0xF7 0x02 in the two-byte grid.
    void two_byte_grid(bool on) { put_bytes(grid_text, on ? "\xF7\x02..ab..cd..ef.." : "X\x02..ab..cd..ef.."), put_u8(descriptor + 4, on); }
    void set_button(const stage& s, int16_t v) {
        if (s.button_word) put_u32(s.button, static_cast<uint32_t>(int32_t{v}));
        else put_u8(s.button, static_cast<uint8_t>(v));
    }
    // Memory is big-endian, so the low half of the second stage's word is at +2. Both forms are
    // read as signed, matching how set_button stores them.
    int16_t button(const stage& s) { return s.button_word ? s16(s.button + 2) : static_cast<int8_t>(u8(s.button)); }
    // The edit routines rely on the mask describing the text, so it is built here from the bytes
    // just written. This also sets button 3 and grid cell 0, so a test that wants other values
    // must set them after this call.
    void text(const stage& s, const bytes_t& t, int16_t cursor) {
        put_bytes(s.work, std::string(t.begin(), t.end()));
        put_u8(s.mask, run<uint8_t>(fn::build_wide_char_mask, s.work));
        put_u16(s.text_cursor, static_cast<uint16_t>(cursor));
        set_button(s, 3); // character set 5: the test's grid
        put_u16(s.grid_cursor, 0);
    }
    bytes_t work(const stage& s) { return bytes(s.work, s.bytes); }
};

// Checks the bytes, cursor, mask, sounds and focus after typing one grid character. The trailing
// 0x01 0x02 in each text show that an edit shifts only the cells.
TEST_F(TextTest, TypingOverCellsAndTwoByteCharacters) {
    struct type_case {
        const char* what;
        const stage& s;
        bool two_byte;
        bytes_t before;
        int16_t cursor;
        bytes_t after;
        int16_t new_cursor;
        bool to_accept;
    };
    // In the first case 'X' replaces the pair in cells 2 and 3, so CDEF moves one cell left and a
    // blank fills cell 7. In the second, the typed pair covers 'C' and the lead byte 0xF6; the
    // 0x01 left over is deleted, DEF moves left and the cursor goes to 4.
    const type_case cases[] = {
        {"one-byte over the first half of a two-byte character", t1, false, b("AB\xF6\x01""CDEF\x01\x02"), 2,
         b("ABXCDEF \x01\x02"), 3, false},
        {"two-byte before a two-byte character in the next cells", t1, true, b("ABC\xF6\x01""DEF\x01\x02"), 2,
         b("AB\xF7\x02""DEF \x01\x02"), 4, false},
        {"two-byte grid on cell 7 writes nothing", t1, true, b("ABCDEFGH\x01\x02"), 7, b("ABCDEFGH\x01\x02"), 7, false},
        {"two-byte grid on cell 6 fills 6-7 and goes to accept", t1, true, b("ABCDEFGH\x01\x02"), 6,
         b("ABCDEF\xF7\x02\x01\x02"), 6, true},
        {"one-byte on cell 7 stays there and goes to accept", t1, false, b("ABCDEFGH\x01\x02"), 7,
         b("ABCDEFGX\x01\x02"), 7, true},
        // As the game does: the cell after the cursor is taken for the stray half, and the lead
        // byte left in cell 1 pairs with the typed one.
        {"one-byte on the second half", t1, false, b("A\xF6\x01""CDEFG\x01\x02"), 2, b("A\xF6X""DEFG \x01\x02"), 4, false},
        {"T2: one-byte on cell 11 goes to accept", t2, false, b("ABCDEFGHIJKL\x01\x02"), 11, b("ABCDEFGHIJKX\x01\x02"), 11, true},
        {"T2: after a two-byte character the cursor moves one cell", t2, true, b("ABCDEFGHIJKL\x01\x02"), 4,
         b("ABCD\xF7\x02GHIJKL\x01\x02"), 5, false},
        {"T2: a stray half goes with the eight-cell deletion", t2, false, b("ABCDE\xF6\x01HIJKL\x01\x02"), 5,
         b("ABCDEXH IJKL\x01\x02"), 6, false},
        {"T2: cells 8..11 are never two-byte cells", t2, false, b("ABCDEFGHI\xF6KL\x01\x02"), 9,
         b("ABCDEFGHIXKL\x01\x02"), 10, false},
        {"T2: two-byte grid on cell 10 fills 10-11 and goes to accept", t2, true, b("ABCDEFGHIJKL\x01\x02"), 10,
         b("ABCDEFGHIJ\xF7\x02\x01\x02"), 11, true},
        {"T2: two-byte grid on cell 11 writes nothing", t2, true, b("ABCDEFGHIJKL\x01\x02"), 11,
         b("ABCDEFGHIJKL\x01\x02"), 11, false},
    };
    for (const type_case& c : cases) {
        SCOPED_TRACE(c.what);
        two_byte_grid(c.two_byte);
        text(c.s, c.before, c.cursor);
        put_u16(c.s.grid_cursor, 0);
        run(c.s.type, task, sprite);
        EXPECT_EQ(work(c.s), c.after);
        EXPECT_EQ(s16(c.s.text_cursor), c.new_cursor);
        // The stored mask must equal a fresh scan of the result, or the next edit would treat the
        // wrong cells as halves of a character.
        EXPECT_EQ(u8(c.s.mask), run<uint8_t>(fn::build_wide_char_mask, c.s.work));
        // The sound plays in every case here, even where a two-byte character does not fit in the
        // last cell and nothing is written.
        strings expected = {"sound 310"};
        // Filling the last cell moves focus to the button row and selects accept, button 1.
        // Otherwise the selection stays on button 3, the grid.
        if (c.to_accept) {
            expected.push_back("focus(0)");
        }
        EXPECT_EQ(events.take(), expected);
        EXPECT_EQ(button(c.s), c.to_accept ? 1 : 3);
    }
}

// Covers the edits that take no character from the grid, then the test for a blank twelve-cell
// field.
TEST_F(TextTest, CursorDeletionAndBlankTests) {
    struct edit_case {
        const char* what;
        const stage& s;
        // Picks the routine from the stage given in the same row, so one name such as back serves
        // both stages.
        recomp::fn_addr (*routine)(const stage&);
        bytes_t before;
        int16_t cursor;
        bytes_t after;
        int16_t new_cursor;
    };
    auto right = [](const stage& s) { return s.right; };
    auto left = [](const stage& s) { return s.left; };
    auto back = [](const stage& s) { return s.backspace; };
    auto insert = [](const stage& s) { return s.insert; };
    const bytes_t plain1 = b("ABCDEFGH\x01\x02"), plain2 = b("ABCDEFGHIJKL\x01\x02");
    // From cell 1 of a text with a pair in cells 1 and 2, right goes to 3 in T1 but to 2 in T2.
    // Backspace in T1 from cell 3 removes 'C' and goes to 2. In T2, backspace on a used last cell
    // removes that cell's own character and the cursor stays at 11; on cell 0 it removes the first
    // character and stays at 0.
    const edit_case cases[] = {
        {"right on the last cell", t1, right, plain1, 7, plain1, 7},
        {"right on a two-byte character in 6-7", t1, right, b("ABCDEF\xF6\x01\x01\x02"), 6, b("ABCDEF\xF6\x01\x01\x02"), 6},
        {"right over a two-byte character", t1, right, b("A\xF6\x01""DEFGH\x01\x02"), 1, b("A\xF6\x01""DEFGH\x01\x02"), 3},
        {"left on cell 0", t1, left, plain1, 0, plain1, 0},
        {"left over a two-byte character", t1, left, b("A\xF6\x01""DEFGH\x01\x02"), 3, b("A\xF6\x01""DEFGH\x01\x02"), 1},
        {"T2 right on the last cell", t2, right, plain2, 11, plain2, 11},
        {"T2 right one cell at a time", t2, right, b("A\xF6\x01""DEFGHIJKL\x01\x02"), 1, b("A\xF6\x01""DEFGHIJKL\x01\x02"), 2},
        {"T2 left on cell 0", t2, left, plain2, 0, plain2, 0},
        {"T1 backspace", t1, back, plain1, 3, b("ABDEFGH \x01\x02"), 2},
        {"T2 backspace on a used last cell deletes it", t2, back, plain2, 11, b("ABCDEFGHIJK \x01\x02"), 11},
        {"T2 backspace before the cursor", t2, back, plain2, 5, b("ABCDFGHIJKL \x01\x02"), 4},
        {"T2 backspace on cell 0", t2, back, plain2, 0, b("BCDEFGHIJKL \x01\x02"), 0},
        {"insert a blank over a two-byte character", t1, insert, b("AB\xF6\x01""CDEF\x01\x02"), 2, b("AB CDEF \x01\x02"), 3},
        {"T2 insert a blank", t2, insert, plain2, 11, b("ABCDEFGHIJK \x01\x02"), 11},
    };
    for (const edit_case& c : cases) {
        SCOPED_TRACE(c.what);
        text(c.s, c.before, c.cursor);
        run(c.routine(c.s), task, sprite);
        EXPECT_EQ(work(c.s), c.after);
        EXPECT_EQ(s16(c.s.text_cursor), c.new_cursor);
        EXPECT_EQ(u8(c.s.mask), run<uint8_t>(fn::build_wide_char_mask, c.s.work));
        // Discards the sounds of this edit, which are not checked here, so that they do not pile
        // up in the log.
        events.take();
    }

    struct blank_case {
        bytes_t text;
        uint32_t blank12;
    };
    // Both blank bytes count, alone or mixed. A two-byte character makes the field non-blank, and
    // so does a single letter in cell 7 or in cell 11, one on each side of the point where the
    // mask's eight cells end.
    const blank_case blanks[] = {
        {b("            \x01\x02"), 1}, {b(" ! ! ! ! ! !\x01\x02"), 1}, {b("\xF6\x01          \x01\x02"), 0},
        {b("           A\x01\x02"), 0}, {b("       A    \x01\x02"), 0},
    };
    for (const blank_case& c : blanks) {
        put_bytes(t2.work, std::string(c.text.begin(), c.text.end()));
        const uint8_t mask = run<uint8_t>(fn::build_wide_char_mask, t2.work);
        EXPECT_EQ(run<uint32_t>(xfn::text_field_is_blank_12, mask, t2.work), c.blank12);
    }
}

// Random edits keep the mask equal to the scan of the text, the cursor on a cell and the bytes
// past the edited cells as they were.
TEST_F(TextTest, RandomEditSequencesKeepTheirInvariants) {
    events.add(fn::request_sound_310, "");
    events.add(fn::request_sound_311, "");
    for (const stage* s : {&t1, &t2}) {
        SCOPED_TRACE(s->name);
        // The fixed seed gives the same sequence on every run, so the step number printed with a
        // failure is enough to find it again.
        std::mt19937 rng(82);
        // The cells start as plain letters, and the two bytes after them hold markers that the
        // loop checks after every edit.
        bytes_t start(s->bytes, 'a');
        start[s->bytes - 2] = 0x01;
        start[s->bytes - 1] = 0x02;
        text(*s, start, 0);
        // The text is not reset between steps, so each edit starts from whatever the earlier ones
        // left, including halves of pairs that the fixed cases do not list.
        for (int i = 0; i < 400; i++) {
            const uint32_t op = rng() % 6;
            two_byte_grid(rng() % 2);
            // Typing into the last cell moves the selection to accept, so the grid button is
            // selected again before each step. Without this the next typing step would not use the
            // test's character set.
            set_button(*s, 3);
            put_u16(s->grid_cursor, static_cast<uint16_t>((rng() % 2) * 4));
            // Typing appears twice among the six entries, so about a third of the steps type a
            // character and the field keeps filling up.
            const recomp::fn_addr routines[] = {s->type, s->insert, s->backspace, s->left, s->right, s->type};
            run(routines[op], task, sprite);
            const bytes_t w = work(*s);
            EXPECT_EQ(u8(s->mask), run<uint8_t>(fn::build_wide_char_mask, s->work)) << i;
            const int16_t cursor = s16(s->text_cursor);
            // This stops the test at once, since further edits from a cursor outside the cells
            // would only produce more failures with the same cause.
            ASSERT_TRUE(cursor >= 0 && cursor < static_cast<int16_t>(s->cells)) << i << " cursor " << cursor;
            ASSERT_EQ(w[s->bytes - 2], 0x01) << i;
            ASSERT_EQ(w[s->bytes - 1], 0x02) << i;
        }
        events.take();
    }
}

// Covers the four buttons, the moves between them and the grid, and the search for a grid cell
// that can be entered.
TEST_F(TextTest, ButtonRowAndFocus) {
    events.add(fn::request_sound_309, "sound 309");
    // The grid move returns -1, meaning the move left the grid. That is what lets the case for up
    // out of the grid reach focus 0 while the grid cursor stays at 6.
    events.add(fn::move_char_grid_cursor, "grid move", 3, static_cast<uint32_t>(-1));
    // The kernel's column search as its interface gives it, over the test's refused cells.
    std::vector<int> refused;
    // Logs nothing, so the expected events in the table below show only the focus change and not
    // the search.
    events.add(fn::find_char_grid_cell, "find").does([&](uint8_t* rdram, recomp_context* ctx) {
        const int32_t start = static_cast<int16_t>(ctx->r5), stop = static_cast<int16_t>(ctx->r6);
        const int32_t step = static_cast<int16_t>(ctx->r7);
        // The first four arguments arrive in registers. The fifth and sixth are on the stack at
        // +16 and +20, as the MIPS calling convention places them.
        const int32_t upper = static_cast<int32_t>(recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 16));
        const int32_t lower = static_cast<int32_t>(recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 20));
        int32_t cell = start;
        // The count ends the search even if the steps never land on the stop cell.
        for (int n = 0; n < 64; n++) {
            if (std::find(refused.begin(), refused.end(), cell) == refused.end()) {
                ctx->r2 = cell;
                return;
            }
            // The stop cell is compared after it has been tried, so it can still be the result.
            // Past either bound the search wraps to the other one.
            if (cell == stop) break;
            cell += step;
            if (cell > upper) cell = lower;
            if (cell < lower) cell = upper;
        }
        // The result is -1 sign-extended to the full 64-bit register, which is how the recompiled
        // code holds a negative 32-bit value.
        ctx->r2 = static_cast<uint64_t>(-1);
    });
    for (const stage* s : {&t1, &t2}) {
        SCOPED_TRACE(s->name);
        const bytes_t blank_text(s->bytes, blank), typed = [&] { bytes_t t(s->bytes, blank); t[0] = 'Q'; return t; }();
        put_bytes(s->backup, "RESTORED......");
        struct row_case {
            const char* what;
            recomp::fn_addr routine;
            int16_t button;
            bytes_t text;
            int16_t grid_cursor;
            strings events;
            int16_t new_button, new_grid_cursor;
        };
        // Accept acts by the selected button: 0 goes back, 1 accepts, 2 restores and 3 enters the
        // grid. A blank text is refused with sound 309 and the stage stays. Left and right wrap
        // round the four buttons and set the grid cursor to 0; the logged flag 256 is the 0x100
        // that the button sprites react to.
        const row_case cases[] = {
            {"accept refused on a blank text", s->accept, 1, blank_text, 0, {"sound 309"}, 1, 0},
            {"accept stores and moves on", s->accept, 1, typed, 0, {"next stage", "sound 310"}, 1, 0},
            {"back", s->accept, 0, typed, 0, {"sound 310", "previous stage"}, 0, 0},
            {"grid button focuses the grid", s->accept, 3, typed, 5, {"sound 310", "focus(3)"}, 3, 5},
            {"up on buttons 0..2 does nothing", s->up, 2, typed, 5, {}, 2, 5},
            {"down on buttons 0..2 does nothing", s->down, 0, typed, 5, {}, 0, 5},
            {"up from button 3 enters at the bottom of the column", s->up, 3, typed, 5, {"focus(3)"}, 3, 5},
            {"down from button 3 enters at the top of the column", s->down, 3, typed, 6, {"focus(3)"}, 3, 6},
            {"left from 0 wraps to 3", s->buttons_left, 0, typed, 5, {"flag(256)"}, 3, 0},
            {"right from 3 wraps to 0", s->buttons_right, 3, typed, 5, {"flag(256)"}, 0, 0},
            {"up out of the grid keeps the grid cursor", s->grid_up, 3, typed, 6, {"grid move(1,6,0x80590000)", "focus(0)"}, 3, 6},
            {"jump to accept", s->jump, 3, typed, 6, {"focus(0)"}, 1, 0},
        };
        // Refusing 9 makes the upward entry into column 1 (cells 1, 5, 9) pass over its bottom
        // cell to 5. Refusing 2 makes the downward entry into column 2 (cells 2, 6, 10) pass over
        // its top cell to 6.
        refused = {9, 2};
        for (const row_case& c : cases) {
            SCOPED_TRACE(c.what);
            text(*s, c.text, 4);
            // Must come after text, which selects button 3 and clears the grid cursor.
            set_button(*s, c.button);
            put_u16(s->grid_cursor, static_cast<uint16_t>(c.grid_cursor));
            run(c.routine, task, sprite);
            EXPECT_EQ(events.take(), c.events);
            EXPECT_EQ(button(*s), c.new_button);
            if (c.routine.vram == s->up.vram && c.button == 3) {
                EXPECT_EQ(s16(s->grid_cursor), 5); // column 1: 9 refused, 5 accepted
            } else if (c.routine.vram == s->down.vram && c.button == 3) {
                EXPECT_EQ(s16(s->grid_cursor), 6); // column 2: 2 refused, 6 accepted
            } else {
                EXPECT_EQ(s16(s->grid_cursor), c.new_grid_cursor);
            }
        }
        // Restore brings back the text of the stage's start and the cursor to cell 0.
        text(*s, typed, 5);
        // Button 2 restores, and needs its own check because it changes the text. Eight bytes are
        // compared, the cells that both stages have.
        set_button(*s, 2);
        run(s->accept, task, sprite);
        EXPECT_EQ(events.take(), (strings{"sound 310"}));
        EXPECT_EQ(bytes(s->work, 8), b("RESTORED"));
        EXPECT_EQ(s16(s->text_cursor), 0);
        // A column without an accepted cell gives -1.
        refused = {1, 5, 9};
        EXPECT_EQ(run<int16_t>(s->enter, int8_t{5}, int16_t{1}, descriptor), -1);
        // With 3 as the first argument, cell 7 comes back unchanged. A search from either end of
        // column 3 would have given 3 or 11, as neither is refused.
        EXPECT_EQ(run<int16_t>(s->enter, int8_t{3}, int16_t{7}, descriptor), 7);
    }
}

// The draft must hold the edited text after one frame, whatever the input handler does next. The
// field starts as 'z' and the work buffer as 'k', so the copy can be seen.
TEST_F(TextTest, FrameStepStoresTheWorkBufferThenDispatchesByFocus) {
    for (const stage* s : {&t1, &t2}) {
        SCOPED_TRACE(s->name);
        put_u32(xram::draft_pointer.addr, us::expansion::ram::draft_record);
        fill_rdram(us::expansion::ram::draft_record + s->field, 'z', s->bytes);
        text(*s, bytes_t(s->bytes, 'k'), 0);
        // Code 2 goes to dispatcher 2, which plays 311 and runs focus 3's handler: jump to accept.
        const recomp::fn_addr dispatch_2 = s == &t1 ? xfn::dispatch_text_input_2_t1 : xfn::dispatch_text_input_2_t2;
        put_u32(s->code_table + 4 * 2, dispatch_2.vram);
        // The focus tables have rows of 24 bytes, six handler addresses each. This is row 2 for
        // dispatcher 2, entry 3 for focus 3.
        put_u32(s->focus_tables + 24 * 2 + 4 * 3, s->jump.vram);
        put_u8(us::frontend::ram::menu_level_1.addr, 3);
        // The button mapper returns 2 for any input here, and this value picks the code table
        // entry set above. The log shows the pressed buttons 0x0800 as 2048.
        events.add(fn::map_pad_to_menu_code15, "menu", 1, 2);
        put_u16(us::frontend::ram::pressed_buttons, 0x0800);
        run(s->frame, task, sprite);
        EXPECT_EQ(events.take(), (strings{"menu(2048)", "sound 311", "focus(0)"}));
        EXPECT_EQ(bytes(us::expansion::ram::draft_record + s->field, s->bytes), bytes_t(s->bytes, 'k'));
        // Button 1 shows that the jump handler was reached through both tables.
        EXPECT_EQ(button(*s), 1);
    }
}

// The descriptor's position and spacings are signed bytes. The expected x is the grid's x plus
// column * (column spacing / 2 + 6), and y is the grid's y plus row * (row spacing + 12).
TEST_F(TextTest, GridCursorPlacementWithSignedSpacings) {
    events.add(fn::set_fe_sprite_position, "place", 3);
    struct place_case {
        int8_t x, y, column_spacing, row_spacing;
        int16_t cursor;
        std::string placed;
    };
    // The last case has no valid cell: cursor -1 is placed at (20,20), the same spot as cell 1
    // would have with these spacings.
    const place_case cases[] = {
        {10, 20, 8, 4, 5, "place(0x80150000,20,36)"},   // column 1, row 1: 10 + (4 + 6), 20 + 16
        {10, 20, -3, -20, 6, "place(0x80150000,20,12)"}, // -3 / 2 truncates to -1: 10 + 2 * 5, 20 - 8
        {-5, 0, 0, 0, 0, "place(0x80150000,-5,0)"},
        {10, 20, 8, 4, -1, "place(0x80150000,20,20)"},
    };
    for (const stage* s : {&t1, &t2}) {
        for (const place_case& c : cases) {
            put_u8(descriptor + 5, static_cast<uint8_t>(c.x));
            put_u8(descriptor + 6, static_cast<uint8_t>(c.y));
            put_u8(descriptor + 7, static_cast<uint8_t>(c.column_spacing));
            put_u8(descriptor + 8, static_cast<uint8_t>(c.row_spacing));
            set_button(*s, 3);
            put_u16(s->grid_cursor, static_cast<uint16_t>(c.cursor));
            run(s->place, sprite, motion);
            EXPECT_EQ(events.take(), (strings{c.placed})) << s->name << " cursor " << c.cursor;
        }
    }
}

// Focus, both cursors and the page byte start with values other than those expected, so each reset
// is seen. The field begins with a two-byte character so that the mask is not zero.
TEST_F(TextTest, EntryLoadsTheFieldAndItsBackup) {
    events.add(fn::create_sprite_task, "sprites", 1);
    events.add(xfn::enter_stage, "enter", 1);
    for (const stage* s : {&t1, &t2}) {
        put_u32(xram::draft_pointer.addr, us::expansion::ram::draft_record);
        put_bytes(us::expansion::ram::draft_record + s->field,
                  std::string("\xF6\x01") + std::string(s->bytes - 2, 'm'));
        put_u8(us::frontend::ram::menu_level_1.addr, 3);
        put_u16(s->text_cursor, 5);
        put_u16(s->grid_cursor, 7);
        put_u8(s->page_bytes + 2, 9);
        run(s->init, task, sprite);
        EXPECT_EQ(u8(us::frontend::ram::menu_level_1.addr), 0);
        EXPECT_EQ(button(*s), 3);
        EXPECT_EQ(s16(s->grid_cursor), 0);
        EXPECT_EQ(s16(s->text_cursor), 0);
        EXPECT_EQ(u8(s->page_bytes + 2), 0);
        // The mask's top bit stands for cell 0. The pair in cells 0 and 1 sets the top two bits,
        // 0xC0.
        EXPECT_EQ(u8(s->mask), 0xC0);
        // The work buffer and the backup must both match the draft in full, including the two
        // bytes past the cells, because restore later copies from the backup.
        EXPECT_EQ(bytes(s->work, s->bytes), bytes(us::expansion::ram::draft_record + s->field, s->bytes));
        EXPECT_EQ(bytes(s->backup, s->bytes), bytes(us::expansion::ram::draft_record + s->field, s->bytes));
    }
}

// Runs one step of each sprite routine in both stages. The two mostly differ in script and text
// addresses, and in the field length of 10 or 14.
TEST_F(TextTest, SpritesFollowFocusButtonAndCursor) {
    events.add(fn::start_sprite_script, "script", 2);
    events.add(fn::set_sprite_rgb, "rgb", 4);
    events.add(fn::init_element_with_image_ext, "element", 8);
    events.add(fn::set_element_byte12, "colour", 2);
    events.add(fn::set_sprite_by_group_entry, "image", 3);
    events.add(fn::set_fe_sprite_position, "place", 3);
    events.add(fn::show_sprite, "show", 1);
    events.add(fn::hide_sprite, "hide", 1);
    events.add(fn::free_task_block_chain, "free", 1);
    put_u32(task + 0x5C, 0x80160000);
    put_u8(descriptor + 5, 12);
    // A negative y must reach the text element as -4 and not as 252.
    put_u8(descriptor + 6, static_cast<uint8_t>(-4));
    put_u8(descriptor + 7, 3);
    put_u8(descriptor + 8, 9);
    struct sprite_case {
        const char* what;
        recomp::fn_addr t1_routine, t2_routine;
        uint16_t slot;
        uint8_t focus;
        uint32_t flags;
        strings t1_events, t2_events;
    };
    const std::string update = "update(0x80150000,0x80151000)";
    // A button's script depends on whether its slot is the selected button and, if so, on whether
    // focus is on the row or in the grid. Flags 0x100 and 0x10000000 both restart it, while 0x1
    // only updates the sprite. The grid cursor in cell 5 is placed at 12 + (3 / 2 + 6) = 19 and -4
    // + (9 + 12) = 17. The text cursor on cell 3 is at 177, which is 21 to the right of the field
    // text.
    const sprite_case cases[] = {
        {"selected button, grid focus", xfn::step_text_button_t1, xfn::step_text_button_t2, 3, 3, 0x100,
         {"script(0x80150000,0x8057FADC)", update}, {"script(0x80150000,0x8057FB48)", update}},
        {"selected button, row focus", xfn::step_text_button_t1, xfn::step_text_button_t2, 3, 0, 0x10000000,
         {"script(0x80150000,0x8057FAC8)", update}, {"script(0x80150000,0x8057FB34)", update}},
        {"another button", xfn::step_text_button_t1, xfn::step_text_button_t2, 1, 0, 0x100,
         {"script(0x80150000,0x8057FAE4)", update}, {"script(0x80150000,0x8057FB50)", update}},
        {"no event", xfn::step_text_button_t1, xfn::step_text_button_t2, 1, 0, 0x1, {update}, {update}},
        {"grid text", xfn::step_text_grid_element_t1, xfn::step_text_grid_element_t2, 0, 0, 0,
         {"element(0x80160000,12,-4,7,0x80590200,-1,3,9)", update}, {"element(0x80160000,12,-4,7,0x80590200,-1,3,9)", update}},
        {"grid text ends with the stage", xfn::step_text_grid_element_t1, xfn::step_text_grid_element_t2, 0, 0, 1,
         {"free(0x80151000)", "end"}, {"free(0x80151000)", "end"}},
        {"field text", xfn::step_text_field_element_t1, xfn::step_text_field_element_t2, 0, 0, 0,
         {"element(0x80160000,156,26,11,0x8058263C,10,2,0)", "colour(0x80160000,4)", update},
         {"element(0x80160000,156,26,11,0x80582646,14,2,0)", "colour(0x80160000,4)", update}},
        {"text cursor", xfn::step_text_cursor_t1, xfn::step_text_cursor_t2, 0, 0, 0,
         {"image(0x80150000,120,20)", "place(0x80150000,177,25)", update},
         {"image(0x80150000,120,20)", "place(0x80150000,177,25)", update}},
        {"grid cursor hidden on the button row", xfn::step_grid_cursor_t1, xfn::step_grid_cursor_t2, 0, 0, 0,
         {"hide(0x80150000)"}, {"hide(0x80150000)"}},
        {"grid cursor in the grid", xfn::step_grid_cursor_t1, xfn::step_grid_cursor_t2, 0, 3, 0,
         {"show(0x80150000)", "image(0x80150000,112,29)", "place(0x80150000,19,17)", update},
         {"show(0x80150000)", "image(0x80150000,112,29)", "place(0x80150000,19,17)", update}},
    };
    for (const sprite_case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const stage* s : {&t1, &t2}) {
            set_button(*s, 3);
            put_u16(s->text_cursor, 3);
            put_u16(s->grid_cursor, 5); // column 1, row 1
            put_u8(us::frontend::ram::menu_level_1.addr, c.focus);
            // The slot number at +0x20 tells a button sprite which button it is, and is compared
            // with the selected button, 3.
            put_u16(motion + 0x20, c.slot);
            EXPECT_EQ(step(s == &t1 ? c.t1_routine : c.t2_routine, c.flags), s == &t1 ? c.t1_events : c.t2_events) << s->name;
        }
    }
    // The colours are stored as three bytes per button, so slot 1 reads bytes 3 to 5 and gets
    // 4,5,6.
    put_bytes(0x80580C1C, "\x01\x02\x03\x04\x05\x06");
    put_u16(motion + 0x20, 1);
    run(xfn::set_text_button_colour_t1, sprite, motion);
    EXPECT_EQ(events.take(), (strings{"rgb(0x80150000,4,5,6)"}));
}

// Bad descriptor data must end the program with a message that tells where, not read or divide by
// whatever is there.
TEST_F(TextTest, BadGridDataEnds) {
    support::FatalThrowScope fatal;
    put_u8(descriptor + 9, 0); // no columns: the console's division trap
    EXPECT_FATAL(run(t1.enter, int8_t{5}, int16_t{1}, descriptor), 1, "0x80577DD0");
    // Put back so that the next failure comes from the grid text address and not from the column
    // count.
    put_u8(descriptor + 9, 4);
    text(t2, bytes_t(14, 'a'), 0);
    put_u32(holder, 0x10); // a grid text outside emulated memory
    EXPECT_FATAL(run(t2.type, task, sprite), 1, "type_grid_character_t2");
    put_u32(t1.set_table + 4 * 5, 0); // a character set whose descriptor is nowhere: the first
    text(t1, bytes_t(10, 'a'), 0);   // routine that reads it ends the program
    EXPECT_FATAL(run(t1.type, task, sprite), 1, "lies outside emulated memory");
}

} // namespace
} // namespace us_test
