// The standings table's cells: the row a cell belongs to, value columns by column page, the
// signed column's digits, position digits, movement arrows, the scroll arrows, the group labels
// and numbers of the group view and the round's ordinal suffix.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "screen_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s39 = us_test::s39;
namespace scr = us::screens;

// Runs the table's cell routines one at a time on a sprite, motion record and task laid out by
// hand in guest memory, then reads back the image pointer, position and visibility byte they
// leave. Each test first writes the state a cell depends on, such as the match mode, the stubbed
// mode category, header bytes, first row or column page, because a cell draws from whatever is in
// memory when it runs. The row lookup runs for real in its own test and is stubbed for the value
// cells, so those can be checked without building the whole task chain. One sprite serves all
// cases of a test, so the visibility byte is cleared beforehand where a cell has to set it itself.
constexpr uint32_t header = ram::competition_block;
// The records lie 0x100 bytes apart, and the largest offset the tests write in them is 0x5C, so a
// field of one never lands in another.
constexpr uint32_t sprite = 0x80320000, motion = 0x80320100, task = 0x80320200;
// The tests store nothing at these two addresses; they only need to be distinct. An image is
// checked as its group's base plus 12 bytes per entry: entry 45 of group 51 is 0x80338000 + 540 =
// 0x8033821C.
constexpr uint32_t group51 = 0x80338000, group56 = 0x80339000;

// Holds the smallest chain a cell can follow, sprite to motion to task, plus stubs for the shared
// sprite routines, so the results come from the cell under test.
class StandingsCells : public us_test::ScreensTest {
protected:
    StandingsCells() {
        // The table holds one four-byte pointer per image group, so the group number times 4 gives
        // the slot.
        put_u32(us::engine::ram::image_group_table + 4 * 51, group51);
        put_u32(us::engine::ram::image_group_table + 4 * 56, group56);
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
    }
    void mode(uint8_t m) { put_u8(ram::match_mode.addr, m); }
    // The parameter is a halfword of the motion record, not of the sprite; the row lookup takes
    // its result from this field on another sprite.
    void parameter(uint16_t p) { put_u16(motion + 0x20, p); }
    // The halfword is cast to signed so that a position left of or above the origin would compare
    // as negative.
    int16_t x() const { return static_cast<int16_t>(u16(sprite + 0x20)); }
    int16_t y() const { return static_cast<int16_t>(u16(sprite + 0x24)); }
    uint32_t image() const { return u32(sprite + 0x14); }
    uint8_t visible() const { return u8(sprite + 0x04); }
    // Used to clear the byte before a run, so that a 1 read afterwards was written by the cell and
    // not left by the case before.
    void visible(uint8_t v) { put_u8(sprite + 0x04, v); }

    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub update_no_motion_{fn::update_sprite_no_motion};
    // The cells place their sprite through this routine, so the stub has to store its second and
    // third arguments in the halfwords x() and y() read. A stub that did nothing would leave the
    // old position there and the position checks would fail.
    support::RoutineStub position_{fn::set_fe_sprite_position, [](uint8_t* rdram, recomp_context* c) {
                                       recomp::store_u16(rdram, static_cast<uint32_t>(c->r4) + 0x20, static_cast<uint16_t>(c->r5));
                                       recomp::store_u16(rdram, static_cast<uint32_t>(c->r4) + 0x24, static_cast<uint16_t>(c->r6));
                                   }};
};

TEST_F(StandingsCells, RowOfCellIsTheParameterOfTheSpriteTwoTaskLevelsUp) {
    // cell sprite -> its task -> parent task -> middle sprite -> its task -> parent task -> row sprite.
    constexpr uint32_t parent = 0x80321000, middle = 0x80322000, middle_motion = 0x80322100, middle_task = 0x80322200,
                       middle_parent = 0x80323000, row_sprite = 0x80324000, row_motion = 0x80324100;
    // The fixture supplies the first two links, sprite + 0x38 and motion + 0x04. From there each
    // level goes through task + 0x08 to the parent and parent + 0x14 to that parent's sprite, and
    // the same four offsets repeat for the second level.
    put_u32(task + 0x08, parent);
    put_u32(parent + 0x14, middle);
    put_u32(middle + 0x38, middle_motion);
    put_u32(middle_motion + 0x04, middle_task);
    put_u32(middle_task + 0x08, middle_parent);
    put_u32(middle_parent + 0x14, row_sprite);
    put_u32(row_sprite + 0x38, row_motion);
    // The high byte is set on purpose: 0x0305 has to come back as 5, so only the low byte counts
    // as the row.
    put_u16(row_motion + 0x20, 0x0305);
    // The cell's own parameter is a decoy: a lookup that stopped at the starting sprite would
    // return 9.
    parameter(9);
    EXPECT_EQ(run(s39::fn::row_of_cell, sprite), 5u);
}

// Fixes the row a value cell works on: the stubbed lookup says row 1 of those shown and the table
// starts at row 2, so cells have to read table row 1 + 2 = 3, which is k.
class StandingsRowCells : public StandingsCells {
protected:
    StandingsRowCells() {
        row_.returns(1);
        put_u16(scr::ram::first_row.addr, 2);
    }
    static constexpr uint32_t k = 3;
    support::RoutineStub row_{s39::fn::row_of_cell};
};

// Cell j on page p shows column p + j, so five cells over pages 0 to 4 reach columns 0 to 8, which
// is why nine columns are filled.
TEST_F(StandingsRowCells, ValueCellsShowTheColumnsOfThePage) {
    constexpr uint32_t element = 0x80325000;
    put_u32(task + 0x5C, element);
    for (uint32_t c = 0; c < 9; c++) {
        // Columns are 0x60 bytes apart, room for 48 halfword rows, and the cells find them through
        // the pointer list rather than by this spacing.
        const uint32_t column = s39::ram::column_team.addr + 0x60 * c;
        put_u32(s39::ram::standings_column_list.addr + 4 * c, column);
        // Only row k is filled, each column with its own value, so a wrong row or column shows up
        // as a wrong number. Column 4 gets a negative value because it is the signed one.
        put_u16(column + 2 * k, static_cast<uint16_t>(c == 4 ? -12 : 100 + static_cast<int>(c)));
    }
    support::RoutineStub style_a(fn::init_element_style10a);
    support::RoutineStub style_b(fn::init_element_style10b);
    const us::routine_id* cells[] = {&s39::fn::standings_value_cell_0, &s39::fn::standings_value_cell_1, &s39::fn::standings_value_cell_2,
                                     &s39::fn::standings_value_cell_3, &s39::fn::standings_value_cell_4};
    for (uint8_t m : {6, 7}) {
        mode(m);
        for (int16_t page = 0; page <= 4; page++) {
            put_u16(s39::ram::column_page.addr, static_cast<uint16_t>(page));
            for (uint32_t j = 0; j < 5; j++) {
                SCOPED_TRACE("mode " + std::to_string(m) + " page " + std::to_string(page) + " cell " + std::to_string(j));
                const uint32_t c = static_cast<uint32_t>(page) + j;
                // The signed column goes through the other style routine wherever it appears: on
                // page 0 it is cell 4, on page 4 it is cell 0.
                support::RoutineStub& style = c == 4 ? style_b : style_a;
                const size_t before = style.call_count();
                run(*cells[j], task, sprite);
                // Asserted before the arguments are read, since back() on a stub that was not
                // called would have no call to return.
                ASSERT_EQ(style.call_count(), before + 1);
                const auto [el, cx, cy, kind, digits, value] = style.calls().back().args<uint32_t, int32_t, int32_t, uint32_t, uint32_t, int32_t>();
                EXPECT_EQ(el, element);
                // Cells stand 29 apart, and the signed column starts 2 further left. On page 0
                // cell 4 it is at 143 + 116 = 259, where an ordinary column would be at 261.
                EXPECT_EQ(cx, static_cast<int32_t>((c == 4 ? 143 : 145) + 29 * j));
                EXPECT_EQ(cy, m == 7 ? 97 : 82);
                EXPECT_EQ(kind, 10u);
                EXPECT_EQ(digits, 3u);
                EXPECT_EQ(value, c == 4 ? -12 : static_cast<int32_t>(100 + c));
            }
        }
    }
}

TEST_F(StandingsCells, SignedDigitsDrawSignAndThreeDigits) {
    // The last argument of the call, 3, picks this halfword as the x of the number's first digit.
    put_u16(s39::ram::signed_number_x.addr + 2 * 3, 200);
    struct Case {
        int16_t value;
        uint32_t hundreds, tens, units, sign;
    };
    mode(6);
    // The cases cover zero, which takes the non-negative sign, a short negative number, and three
    // full digits on both sides of zero.
    for (const Case& c : {Case{0, 0, 0, 0, 25}, Case{-7, 0, 0, 7, 26}, Case{123, 1, 2, 3, 25}, Case{-999, 9, 9, 9, 26}}) {
        // Digits are entries 15 to 24 and the signs follow at 25 and 26. For -7 the four kinds
        // give 15, 15, 22 and 26: the digits come from the absolute value and leading zeros are
        // drawn.
        const uint32_t want[] = {15 + c.hundreds, 15 + c.tens, 15 + c.units, c.sign};
        // Digits advance by 8 from the table's 200, and the sign, kind 3, stands 6 to the left of
        // the first digit.
        const int16_t want_x[] = {200, 208, 216, 194};
        for (uint32_t kind = 0; kind < 4; kind++) {
            SCOPED_TRACE("value " + std::to_string(c.value) + " kind " + std::to_string(kind));
            visible(0);
            run(s39::fn::draw_signed_digit, sprite, static_cast<int32_t>(c.value), kind, 3u);
            EXPECT_EQ(image(), group56 + 12 * want[kind]);
            EXPECT_EQ(x(), want_x[kind]);
            EXPECT_EQ(y(), 82);
            EXPECT_EQ(visible(), 1);
        }
    }
}

TEST_F(StandingsCells, PositionDigitsHideTheTensBelowTen) {
    put_u8(s39::ram::position_digit_x.addr, 30);
    put_u8(s39::ram::position_digit_x.addr + 1, 38);
    struct Case {
        uint8_t mode, value;
        uint32_t kind;
        uint32_t entry;
        uint8_t shown;
        int16_t x, y;
    };
    // Digit d is entry 45 + d, with kind 0 the tens and kind 1 the units. A hidden tens digit
    // still gets its image and position: value 9 gives entry 45 at x 30 with visibility 0. Against
    // mode 6, mode 7 moves the digit 4 left and 15 down, while mode 8 moves it 4 left only.
    const Case cases[] = {{6, 9, 0, 45, 0, 30, 78},  {6, 9, 1, 54, 1, 38, 78},  {6, 10, 0, 46, 1, 30, 78},
                          {6, 10, 1, 45, 1, 38, 78}, {7, 10, 0, 46, 1, 26, 93}, {8, 9, 1, 54, 1, 34, 78}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " value " + std::to_string(c.value) + " kind " + std::to_string(c.kind));
        mode(c.mode);
        run(s39::fn::draw_position_digit, sprite, uint32_t{c.value}, c.kind);
        EXPECT_EQ(image(), group51 + 12 * c.entry);
        EXPECT_EQ(visible(), c.shown);
        EXPECT_EQ(x(), c.x);
        EXPECT_EQ(y(), c.y);
    }
}

TEST_F(StandingsCells, MovementArrowByLatestAndPreviousPosition) {
    support::RoutineStub palette(fn::set_sprite_palette);
    struct Case {
        uint8_t mode;
        int16_t category;
        uint8_t rounds, latest, previous;
        uint32_t record, entry, code;
        int16_t x, y;
    };
    // A lower position number is better, so 2 after 5 has risen and 5 after 2 has fallen; a
    // previous position of 0 counts as unchanged. The last two cases both go from 5 to 2 in
    // category 0, yet mode 13 with 16 rounds gives the unchanged record and mode 6 with 15 rounds
    // the risen one.
    const Case cases[] = {
        {6, 1, 3, 4, 4, s39::ram::movement_unchanged, 55, 0x24, 19, 84}, {6, 1, 3, 2, 5, s39::ram::movement_risen, 56, 0x26, 17, 81},
        {7, 1, 3, 5, 2, s39::ram::movement_fallen, 57, 0x26, 17, 96},    {6, 1, 3, 4, 0, s39::ram::movement_unchanged, 55, 0x24, 19, 84},
        {13, 0, 16, 2, 5, s39::ram::movement_unchanged, 55, 0x24, 19, 99}, {6, 0, 15, 2, 5, s39::ram::movement_risen, 56, 0x26, 17, 81},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("latest " + std::to_string(c.latest) + " previous " + std::to_string(c.previous) + " rounds " + std::to_string(c.rounds));
        mode(c.mode);
        category_.returns(static_cast<uint32_t>(c.category));
        put_u8(header + 1, c.rounds);
        run(s39::fn::draw_movement_arrow, sprite, uint32_t{c.latest}, uint32_t{c.previous});
        EXPECT_EQ(u32(sprite + 0x30), c.record);
        EXPECT_EQ(image(), group51 + 12 * c.entry);
        // The arrow's position is read from the motion record, unlike that of the digits, which is
        // on the sprite. In modes 7 and 13 it lies 15 lower: a fallen arrow at 81 + 15 = 96.
        EXPECT_EQ(static_cast<int16_t>(u16(motion + 0x14)), c.x);
        EXPECT_EQ(static_cast<int16_t>(u16(motion + 0x18)), c.y);
        EXPECT_EQ(palette.calls().back().arg(1), 49u);
        EXPECT_EQ(palette.calls().back().arg(2), c.code);
    }
}

TEST_F(StandingsCells, ScrollAndPageArrowsShowWhatIsHidden) {
    struct Case {
        uint8_t mode;
        int16_t category;
        int8_t teams;
        uint8_t large;
        int16_t first;
        uint8_t down;
    };
    // Each pair brackets the last first row that still has something below it. Mode 6 stops at 32
    // - 6 = 26 with the large flag and at 16 - 6 = 10 without, mode 8 at 8 - 6 = 2 for eight
    // teams, and the group modes four rows before their end, at 44, 28 or 12.
    const Case cases[] = {{7, 2, 48, 0, 40, 1}, {7, 2, 48, 0, 44, 0}, {7, 1, 48, 0, 28, 0}, {13, 1, 48, 0, 8, 1}, {13, 1, 48, 0, 12, 0},
                          {8, 1, 8, 0, 1, 1},   {8, 1, 8, 0, 2, 0},   {8, 1, 4, 0, 0, 0},   {6, 1, 32, 1, 10, 1}, {6, 1, 32, 1, 26, 0},
                          {6, 1, 16, 0, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " first " + std::to_string(c.first));
        mode(c.mode);
        category_.returns(static_cast<uint32_t>(c.category));
        put_u8(header + 0x0A, static_cast<uint8_t>(c.teams));
        put_u8(header + 0x16, c.large);
        put_u16(scr::ram::first_row.addr, static_cast<uint16_t>(c.first));
        run(s39::fn::scroll_down_arrow_cell, task, sprite);
        EXPECT_EQ(visible(), c.down);
        run(s39::fn::scroll_up_arrow_cell, task, sprite);
        EXPECT_EQ(visible(), c.first != 0 ? 1 : 0);
    }
    mode(6);
    // With a setting of 2 in mode 6 the last page is 3, so the right arrow disappears there.
    put_u8(ram::points_rule_setting.addr, 2);
    for (int16_t page : {0, 1, 3}) {
        put_u16(s39::ram::column_page.addr, static_cast<uint16_t>(page));
        run(s39::fn::page_left_arrow_cell, task, sprite);
        EXPECT_EQ(visible(), page != 0 ? 1 : 0) << page;
        run(s39::fn::page_right_arrow_cell, task, sprite);
        EXPECT_EQ(visible(), page != 3 ? 1 : 0) << page;
    }
}

TEST_F(StandingsCells, GroupLabelsAndNumbersOfTheGroupView) {
    support::RoutineStub label(fn::set_sprite_by_group_entry);
    struct Expect {
        uint32_t label;
        int32_t h, x;
    };
    // Mode 7 in mode category 2: the region label and the group's number within its region.
    const Expect regional[] = {{81, 1, 92}, {81, 2, 92}, {81, 3, 92}, {81, 4, 92}, {81, 5, 92}, {83, 1, 88},
                               {83, 2, 88}, {85, -1, 0}, {86, 1, 94}, {86, 2, 94}, {88, 1, 98}, {88, 2, 98}};
    for (uint8_t m : {7, 13}) {
        for (int16_t category : {2, 1}) {
            mode(m);
            category_.returns(static_cast<uint32_t>(category));
            const bool by_region = m == 7 && category == 2;
            // Rows between group starts are run too, because in the regional view the label cell
            // draws nothing there, while in the other views it draws label 78 on every row.
            for (int16_t p = 0; p <= 44; p++) {
                SCOPED_TRACE("mode " + std::to_string(m) + " category " + std::to_string(category) + " P " + std::to_string(p));
                put_u16(scr::ram::first_row.addr, static_cast<uint16_t>(p));
                const size_t before = label.call_count();
                run(s39::fn::func_802B449C_ovl_4399A0, task, sprite);
                const bool group_row = p % 4 == 0;
                if (!by_region) {
                    ASSERT_EQ(label.call_count(), before + 1);
                    EXPECT_EQ(label.calls().back().arg(2), 78u);
                } else if (group_row) {
                    ASSERT_EQ(label.call_count(), before + 1);
                    EXPECT_EQ(label.calls().back().arg(1), 52u);
                    EXPECT_EQ(label.calls().back().arg(2), regional[p / 4].label);
                } else {
                    EXPECT_EQ(label.call_count(), before);
                }
                if (!group_row) {
                    continue;
                }
                visible(0);
                run(s39::fn::func_802B4574_ovl_4399A0, task, sprite);
                const Expect& e = regional[p / 4];
                if (by_region && e.h < 0) {
                    EXPECT_EQ(visible(), 0);
                } else if (by_region) {
                    EXPECT_EQ(visible(), 1);
                    EXPECT_EQ(image(), group51 + 12 * static_cast<uint32_t>(80 + e.h));
                    EXPECT_EQ(x(), e.x);
                    EXPECT_EQ(y(), 78);
                } else {
                    EXPECT_EQ(visible(), 1);
                    // Groups are numbered from 1 and this cell draws the units digit: first row 36
                    // is group 10, so it shows 80 + 10 % 10 = 80, the zero.
                    EXPECT_EQ(image(), group51 + 12 * static_cast<uint32_t>(80 + (p / 4 + 1) % 10));
                    EXPECT_EQ(x(), 90);
                }
                run(s39::fn::group_tens_digit_cell, task, sprite);
                // The tens digit appears from group 10, first row 36, and only in mode 13; mode 7
                // hides it in both categories.
                EXPECT_EQ(visible(), m != 7 && p > 32 ? 1 : 0);
            }
        }
    }
}

TEST_F(StandingsCells, RoundSuffixIsTheOrdinalOfTheRound) {
    support::RoutineStub large(us::frontend::shared::fn::get_competition_byte_beb6);
    const auto ordinal = [](int32_t n) -> uint32_t {
        // 1st, 2nd, 3rd, then th, the teens all th: n is the round less one.
        const int32_t round = n + 1;
        if (round % 100 >= 11 && round % 100 <= 13) {
            return 95;
        }
        return round % 10 == 1 ? 92 : round % 10 == 2 ? 93 : round % 10 == 3 ? 94 : 95;
    };
    mode(8);
    for (int16_t n = 0; n <= 40; n++) {
        // In mode 8 the total itself is the round: a total of 1 gives n = 0 and entry 92, a total
        // of 12 gives n = 11 and entry 95.
        put_u16(s39::ram::matches_played_total.addr, static_cast<uint16_t>(n + 1));
        run(s39::fn::round_suffix_cell, sprite, motion);
        EXPECT_EQ(image(), group51 + 12 * ordinal(n)) << n;
        EXPECT_EQ(x(), 55);
        EXPECT_EQ(y(), 59);
    }
    mode(6);
    struct Case {
        uint8_t large;
        int16_t latest;
        int32_t n;
    };
    // Outside mode 8 the count starts again after 15 rounds, or after 31 with the large flag.
    // Index 26 becomes 26 - 15 = 11, the 12th round; index 33 becomes 33 - 31 = 2, the 3rd.
    for (const Case& c : {Case{0, 14, 14}, Case{0, 15, 0}, Case{0, 26, 11}, Case{1, 30, 30}, Case{1, 31, 0}, Case{1, 33, 2}}) {
        large.returns(c.large);
        put_u16(scr::ram::latest_round_index.addr, static_cast<uint16_t>(c.latest));
        run(s39::fn::round_suffix_cell, sprite, motion);
        EXPECT_EQ(image(), group51 + 12 * ordinal(c.n)) << c.latest;
        EXPECT_EQ(x(), 124);
        EXPECT_EQ(y(), 51);
    }
}

} // namespace
