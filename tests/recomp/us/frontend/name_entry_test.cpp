/*
 * Runs the recompiled name-entry routines on bytes placed in emulated memory and checks the
 * returned value, the memory left behind or the calls made. The fixture writes the two blank bytes
 * first, because the grid search and the field routines compare against them. A test then lays out
 * a character grid or an eight-byte name, runs a routine by its id and reads the result back. The
 * name and its wide-character mask belong together: a bit of the mask marks a place held by a
 * two-byte character, so both are set up as a pair before a deletion. Routines that call the
 * engine run against stubs that record their arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint8_t blank = 0x20;
constexpr uint8_t pad = 0x00;
constexpr uint8_t lead = 0xF6;
// The four areas must not overlap: the name takes 8 bytes, the grid header is written up to offset
// 10, and the table's last cell, 11, sits at entry 15 and so ends 64 bytes in.
constexpr uint32_t field = 0x80300000;
constexpr uint32_t mask_byte = 0x80300010;
constexpr uint32_t grid = 0x80300020;
constexpr uint32_t table = 0x80300100;

// Gives grids and names different blanks: a grid cell is blank when it holds 0x00, while deleting
// from a name fills the freed places with 0x20.
class NameEntry : public us_test::FrontEndTest {
protected:
    NameEntry() {
        put_u8(ram::name_blank_byte.addr, blank);
        put_u8(ram::one_byte_blank.addr, pad);
    }
    // Needs at least eight bytes, since it indexes 0 to 7 unchecked. The mask is built last, from
    // the bytes just stored, so that it matches the name when a deletion starts.
    void set_field(const std::vector<uint8_t>& bytes) {
        for (uint32_t i = 0; i < 8; i++) {
            put_u8(field + i, bytes[i]);
        }
        put_u8(mask_byte, static_cast<uint8_t>(run(fn::build_wide_char_mask, field)));
    }
    std::vector<uint8_t> field_bytes() { return bytes(field, 8); }

    // A one-byte grid of 4 columns and 3 rows; `used` lists the non-blank cells.
    void set_grid(const std::vector<int>& used, uint8_t columns = 4) {
        put_u32(grid, table);
        put_u8(grid + 4, 0);
        put_u8(grid + 9, columns);
        put_u8(grid + 10, 3);
        for (int c = 0; c < 12; c++) {
            // A table row is six entries of four bytes although the grid shows four columns, so
            // two entries are skipped per row. Cell 9 is in row 2 and lands at entry 9 + 2 * 2 =
            // 13. The 4 is fixed here and does not follow the columns argument.
            put_u16(table + 4 * (c + 2 * (c / 4)), pad);
        }
        for (int c : used) {
            put_u16(table + 4 * (c + 2 * (c / 4)), 'A');
        }
    }
    // Directions are numbers: 1 is up, 3 left, 5 down and 7 right. The result is the cell reached,
    // or -1 when there is none.
    int16_t move(int8_t direction, int16_t cell) { return run<int16_t>(fn::move_char_grid_cursor, direction, cell, grid); }
};

TEST_F(NameEntry, GridMoves) {
    struct Case {
        std::vector<int> used;
        int8_t direction;
        int16_t cell;
        int16_t expected;
    };
    // Up and down treat the grid's edge differently from its middle. Up from 5 finds 1 blank and
    // goes on to 9, but up from 1 gives -1 at once, although 5 in the same column is used.
    const Case cases[] = {
        {{4, 5, 6, 7}, 7, 7, 4},        // right from the row's last cell wraps to its first
        {{4, 6, 7}, 7, 4, 6},           // right skips blanks
        {{4, 5, 7}, 3, 4, 7},           // left from the row start wraps to its end
        {{5}, 3, 5, -1},                // only the start cell: -1 both ways
        {{5}, 7, 5, -1},
        {{1, 2, 3, 5}, 1, 1, -1},       // up from the first row without searching
        {{1, 5, 9}, 1, 9, 5},
        {{1, 9}, 1, 9, 1},              // up passes a blank cell
        {{9}, 1, 5, 9},                 // up wraps from the first row to the last
        {{1, 9}, 5, 9, -1},             // down from the last row
        {{1}, 5, 5, 1},                 // down wraps from the last row to the first
    };
    for (const Case& k : cases) {
        set_grid(k.used);
        EXPECT_EQ(move(k.direction, k.cell), k.expected)
            << "direction " << int{k.direction} << " from " << k.cell;
    }
}

// The search as the creation screens' text stages and the player edit's keyboard call it: the
// grid, the start cell, the stop cell (looked at last), the step, and the upper and lower bound on
// the stack, a step past one bound going on from the other.
TEST_F(NameEntry, GridSearchTakesItsStartStopStepAndBounds) {
    struct Case {
        std::vector<int> used;
        int16_t start, stop, step;
        int32_t upper, lower;
        int16_t expected;
    };
    // Trace of the fourth row: 6 and 7 are blank, 8 is past the upper bound 7, so the search goes
    // on from 4, which is used. In the last row 5 and 1 are blank, -3 is below the lower bound 1,
    // and 9, the stop cell, is blank too, so the answer is -1.
    const Case cases[] = {
        {{6}, 4, 7, 1, 7, 4, 6},   // along a row
        {{7}, 4, 7, 1, 7, 4, 7},   // the stop cell is looked at too
        {{}, 4, 7, 1, 7, 4, -1},   // nothing but blanks up to the stop cell
        {{4}, 6, 5, 1, 7, 4, 4},   // past the upper bound the search goes on from the lower
        {{7}, 5, 6, -1, 7, 4, 7},  // and below the lower from the upper
        {{9}, 1, 9, 4, 9, 1, 9},   // down a column
        {{1}, 5, 9, -4, 9, 1, 1},  // up a column, on from its top
        {{10}, 5, 9, -4, 9, 1, -1}, // a used cell of another column is not met
    };
    for (const Case& k : cases) {
        set_grid(k.used);
        EXPECT_EQ(run<int16_t>(fn::find_char_grid_cell, grid, k.start, k.stop, k.step, k.upper, k.lower), k.expected)
            << "from " << k.start << " to " << k.stop << " by " << k.step;
    }
}

TEST_F(NameEntry, TwoByteGridStepsByTwoAndComparesBothHalves) {
    set_grid({});
    put_u8(grid + 4, 1);
    put_u8(ram::two_byte_blank_lead.addr, 0x81);
    put_u8(ram::two_byte_blank_trail.addr, 0x40);
    // Fills every cell with the two-byte blank 0x81 0x40, replacing the one-byte blanks that
    // set_grid stored. Cell 2 then shares the lead byte and differs only in the trail, so
    // comparing the first half alone would miss it.
    for (int c = 0; c < 12; c++) {
        put_u16(table + 4 * (c + 2 * (c / 4)), 0x81);
        put_u16(table + 4 * (c + 2 * (c / 4)) + 2, 0x40);
    }
    put_u16(table + 4 * 2 + 2, 0x41); // cell 2: only its second half differs
    EXPECT_EQ(move(7, 0), 2);
    EXPECT_EQ(move(3, 0), 2) << "row end is columns - 2";
    EXPECT_EQ(run<int16_t>(fn::char_grid_table_index, int16_t{9}, grid), 9 + 4);
}

TEST_F(NameEntry, ZeroColumnGridBreaksOnTheDivision) {
    // The table index divides the cell by the column count to find its row, so zero columns end in
    // the break on division.
    set_grid({1}, 0);
    EXPECT_FATAL(run(fn::char_grid_table_index, int16_t{1}, grid), 1, "Encountered break at original vram 0x801BAD4C");
}

TEST_F(NameEntry, NarrowPositionsAndCursorSteps) {
    struct Case {
        int8_t direction, position;
        uint8_t mask;
        int8_t expected;
    };
    // The highest mask bit stands for position 0 and the lowest for position 7. So 0x0C marks
    // places 4 and 5, and a step right from 4 lands on 6; 0x30 marks 2 and 3, and a step left from
    // 3 lands on 1.
    const Case cases[] = {
        {7, 6, 0x03, 6},  // right on a two-byte character in 6-7 stays
        {7, 4, 0x0C, 6},  // right over a two-byte character
        {7, 5, 0x06, 7},
        {7, 7, 0x00, 7},  // right from the last one-byte place stays
        {7, 3, 0x00, 4},
        {3, 0, 0xC0, 0},  // left from 0 stays
        {3, 3, 0x30, 1},  // left from 3 onto a two-byte character in 2-3 skips it
        {3, 4, 0x00, 3},
        {3, 11, 0xFF, 10}, // positions 8-11 are one-byte places
        {7, 8, 0xFF, 8},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(run<int8_t>(fn::step_name_cursor, k.direction, k.position, k.mask), k.expected)
            << int{k.direction} << " from " << int{k.position} << " mask " << int{k.mask};
    }
    // The mask covers eight places only, so 8 to 11 count as narrow even when all its bits are
    // set.
    for (int8_t position = 8; position <= 11; position++) {
        EXPECT_EQ(run(fn::is_narrow_name_position, position, uint8_t{0xFF}), 1u) << int{position};
    }
    EXPECT_EQ(run(fn::is_narrow_name_position, int8_t{2}, uint8_t{0x20}), 0u);
    EXPECT_EQ(run(fn::is_narrow_name_position, int8_t{3}, uint8_t{0x20}), 1u);
}

TEST_F(NameEntry, WideCharMask) {
    struct Case {
        std::vector<uint8_t> bytes;
        uint8_t mask;
    };
    // In the second row the lead at 0 claims 0 and 1, the one at 3 claims 3 and 4, and the one at
    // 7 has room for a single bit: 0x80 + 0x40 + 0x10 + 0x08 + 0x01 = 0xD9. The byte 245 is one
    // below the lead and marks nothing.
    const Case cases[] = {
        {{'A', 'B', lead, 1, 'C', blank, blank, blank}, 0x30},
        {{lead, 245, 'A', lead, lead, 'B', 'C', lead}, 0xD9}, // a lead's second place is not tested
        {{'A', 'B', 'C', 'D', 'E', 'F', 'G', 245}, 0x00},
    };
    for (const Case& k : cases) {
        put_bytes(field, std::string(k.bytes.begin(), k.bytes.end()));
        EXPECT_EQ(run(fn::build_wide_char_mask, field), k.mask);
    }
}

TEST_F(NameEntry, DeleteByte) {
    // The three deletions build on each other. Position 8 lies past the field and must leave it as
    // it was.
    set_field({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});
    run(fn::delete_name_byte, int8_t{7}, field);
    EXPECT_EQ(field_bytes(), (std::vector<uint8_t>{'A', 'B', 'C', 'D', 'E', 'F', 'G', blank}));
    run(fn::delete_name_byte, int8_t{2}, field);
    EXPECT_EQ(field_bytes(), (std::vector<uint8_t>{'A', 'B', 'D', 'E', 'F', 'G', blank, blank}));
    run(fn::delete_name_byte, int8_t{8}, field);
    EXPECT_EQ(field_bytes(), (std::vector<uint8_t>{'A', 'B', 'D', 'E', 'F', 'G', blank, blank}));
}

TEST_F(NameEntry, DeleteCharCases) {
    const uint8_t W = lead;
    struct Case {
        const char* name;
        std::vector<uint8_t> before;
        int8_t cursor;
        std::vector<uint8_t> after;
        int8_t result;
    };
    // Normally the character before the cursor goes and the cursor moves back by its width: with
    // A, a wide character and B, cursor 3 becomes 1. At cursor 0, or on a used character at the
    // field's end, the one under the cursor goes instead. A cursor on the second half of a wide
    // character changes nothing.
    const Case cases[] = {
        {"wide at the start, cursor 0", {W, 1, 'A', 'B', blank, blank, blank, blank}, 0,
         {'A', 'B', blank, blank, blank, blank, blank, blank}, 0},
        {"cursor inside a wide char", {W, 1, 'A', 'B', blank, blank, blank, blank}, 1,
         {W, 1, 'A', 'B', blank, blank, blank, blank}, 1},
        {"narrow before narrow, last place used", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 7,
         {'A', 'B', 'C', 'D', 'E', 'F', 'G', blank}, 7},
        {"narrow before narrow", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}, 3,
         {'A', 'B', 'D', 'E', 'F', 'G', 'H', blank}, 2},
        {"narrow before narrow at 0", {'A', 'B', blank, blank, blank, blank, blank, blank}, 0,
         {'B', blank, blank, blank, blank, blank, blank, blank}, 0},
        {"narrow before narrow, 7 blank", {'A', 'B', 'C', 'D', 'E', 'F', 'G', blank}, 7,
         {'A', 'B', 'C', 'D', 'E', 'F', blank, blank}, 6},
        {"narrow before wide", {'A', 'B', W, 1, blank, blank, blank, blank}, 2,
         {'A', W, 1, blank, blank, blank, blank, blank}, 1},
        {"narrow before wide at 6", {'A', 'B', 'C', 'D', 'E', 'F', W, 1}, 6,
         {'A', 'B', 'C', 'D', 'E', 'F', blank, blank}, 5},
        {"wide before narrow", {'A', W, 1, 'B', blank, blank, blank, blank}, 3,
         {'A', 'B', blank, blank, blank, blank, blank, blank}, 1},
        {"wide before narrow, last place used", {'A', 'B', 'C', 'D', 'E', W, 1, 'H'}, 7,
         {'A', 'B', 'C', 'D', 'E', W, 1, blank}, 7},
        {"wide before wide", {W, 1, W, 2, 'A', blank, blank, blank}, 2,
         {W, 2, 'A', blank, blank, blank, blank, blank}, 0},
        {"wide before wide at 6", {'A', 'B', 'C', 'D', W, 1, W, 2}, 6,
         {'A', 'B', 'C', 'D', W, 1, blank, blank}, 6},
    };
    for (const Case& k : cases) {
        set_field(k.before);
        EXPECT_EQ(run<int16_t>(fn::delete_name_char, k.cursor, mask_byte, field), k.result) << k.name;
        EXPECT_EQ(field_bytes(), k.after) << k.name;
        // The routine must also renew the mask at mask_byte, since the bytes after the deleted
        // character have moved.
        EXPECT_EQ(u8(mask_byte), run(fn::build_wide_char_mask, field)) << k.name;
    }
}

TEST_F(NameEntry, EmptyFieldAndPadding) {
    // Blank and pad both count as empty, but a set mask bit makes the field non-empty whatever its
    // bytes are.
    set_field({blank, pad, blank, pad, blank, blank, blank, blank});
    EXPECT_EQ(run(fn::is_name_field_empty, uint8_t{0}, field), 1u);
    EXPECT_EQ(run(fn::is_name_field_empty, uint8_t{0x01}, field), 0u) << "a two-byte place";
    put_u8(field + 5, 'A');
    EXPECT_EQ(run(fn::is_name_field_empty, uint8_t{0}, field), 0u);

    // Only the tail is padded, so the blank between A and B stays. An all-blank name keeps its
    // first blank and is padded from place 1.
    set_field({'A', blank, 'B', blank, blank, blank, blank, blank});
    run(fn::pad_name_after_last_char, field);
    EXPECT_EQ(field_bytes(), (std::vector<uint8_t>{'A', blank, 'B', pad, pad, pad, pad, pad}));
    set_field({blank, blank, blank, blank, blank, blank, blank, blank});
    run(fn::pad_name_after_last_char, field);
    EXPECT_EQ(field_bytes(), (std::vector<uint8_t>{blank, pad, pad, pad, pad, pad, pad, pad}));
    set_field({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'});
    run(fn::pad_name_after_last_char, field);
    EXPECT_EQ(field_bytes(), (std::vector<uint8_t>{'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
}

TEST_F(NameEntry, SmallHelpers) {
    const uint32_t groups[] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0};
    for (uint32_t s = 0; s < std::size(groups); s++) {
        // The last entry of the list is tried with 255 instead of 12.
        EXPECT_EQ(run(fn::get_position_group, uint8_t(s == 12 ? 255 : s)), groups[s]) << s;
    }
    put_u32(ram::entry_list_addresses + 8, 0x80310000);
    // List 2 is the third address word, at offset 8, and entry 3 lies 36 bytes in, so an entry
    // takes 12 bytes.
    EXPECT_EQ(run(fn::get_list_entry_address, 2u, 3u), 0x80310000u + 36);
    put_u32(ram::screen_words + 12, 0x11);
    put_u32(ram::kernel_table_words + 4 * 200, 0x22);
    EXPECT_EQ(run(fn::get_screen_word, 3u), 0x11u);
    // Only the low byte of 0x1C8 counts: 0xC8 is 200, the word filled above.
    EXPECT_EQ(run(fn::get_kernel_table_word, 0x1C8u), 0x22u) << "the index is a byte";
}

TEST_F(NameEntry, SpriteHelpersCallTheEngine) {
    support::RoutineStub entry(fn::set_sprite_by_group_entry);
    support::RoutineStub palette(fn::set_sprite_palette);
    support::RoutineStub word30(fn::set_sprite_word30);
    support::RoutineStub show(fn::show_sprite);
    // Offset 8 is the word of item 2. Item -1 reads no image and passes 0, yet the sprite is still
    // shown.
    put_u32(ram::item_image_words + 8, 0x1234);
    run(fn::set_sprite_item_image, 0x80320000u, int8_t{2});
    run(fn::set_sprite_item_image, 0x80320000u, int8_t{-1});
    ASSERT_EQ(word30.calls().size(), 2u);
    EXPECT_EQ(word30.calls()[0].arg(1), 0x1234u);
    EXPECT_EQ(word30.calls()[1].arg(1), 0u);
    EXPECT_EQ(entry.calls()[0].arg(1), 8u);
    EXPECT_EQ(entry.calls()[0].arg(2), 0u);
    EXPECT_EQ(palette.calls()[0].arg(1), 8u);
    EXPECT_EQ(show.calls().size(), 2u);
    run(fn::set_sprite_highlight_palette, 0x80320000u, 1u);
    run(fn::set_sprite_highlight_palette, 0x80320000u, 0u);
    // The stubs keep counting through the test: palette calls 0 and 1 came from the two item
    // images, so the highlight calls are 2 and 3.
    EXPECT_EQ(palette.calls()[2].arg(1), 10u);
    EXPECT_EQ(palette.calls()[2].arg(2), 0x11u);
    EXPECT_EQ(palette.calls()[3].arg(2), 0x10u);
}

TEST_F(NameEntry, PairRangesAndOptionCounter) {
    support::RoutineStub seed(fn::clear_flag_and_seed_shift_random);
    support::RoutineStub store(fn::store_options_to_save);
    put_u8(ram::pair_range_base.addr, 4);
    put_u16(ram::pair_range_clear_a.addr, 9);
    put_u16(ram::pair_range_clear_b.addr, 9);
    // Filled with a non-zero byte so that the zeros expected below must have been written by the
    // routine. The second byte becomes the base plus one, 4 + 1 = 5.
    fill_rdram(ram::pair_range_bytes, 0xEE, 4);
    run(fn::setup_pair_ranges, int16_t{100}, int16_t{40});
    std::vector<uint16_t> halves;
    for (uint32_t i = 0; i < 6; i++) {
        halves.push_back(u16(ram::pair_range_halfwords + 2 * i));
    }
    EXPECT_EQ(halves, (std::vector<uint16_t>{100, 30, 40, 30, 200, 260}));
    EXPECT_EQ(bytes(ram::pair_range_bytes, 4), (std::vector<uint8_t>{0, 5, 0, 0}));
    EXPECT_EQ(u16(ram::pair_range_clear_a.addr), 0u);
    EXPECT_EQ(u16(ram::pair_range_clear_b.addr), 0u);
    EXPECT_EQ(seed.calls().size(), 1u);

    // The step from 109 to 110 is saved and the one at the limit is not, which leaves one store
    // call. 0xFFFF counts as -1, so it is below 110 and goes up to 0 with a save; the reset makes
    // the third.
    put_u16(ram::option_counter.addr, 109);
    run(fn::increment_option_counter);
    run(fn::increment_option_counter);
    EXPECT_EQ(u16(ram::option_counter.addr), 110u) << "stops at 110";
    EXPECT_EQ(store.calls().size(), 1u);
    put_u16(ram::option_counter.addr, 0xFFFF);
    run(fn::increment_option_counter);
    EXPECT_EQ(u16(ram::option_counter.addr), 0u) << "the compare is signed";
    run(fn::reset_option_counter);
    EXPECT_EQ(u16(ram::option_counter.addr), 0u);
    EXPECT_EQ(store.calls().size(), 3u);
}

} // namespace
