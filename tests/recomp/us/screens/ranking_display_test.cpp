// The player ranking screen's row sprites: an entry's movement against the other table, the
// value and comparison digits, the user's highlight across a scroll, the movement marks before
// and after the first round, the arrows, and the round header's caption places, suffixes and
// knockout captions.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s38 = us_test::s38;

constexpr uint32_t table_a = ram::search_team_b.addr;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t entries = ram::competition_team_records.addr, entry_size = 434;
constexpr uint32_t first_row = us::screens::ram::first_row.addr,
                   latest_round = us::screens::ram::latest_round_index.addr;
// Scratch places for one hand-made sprite, its motion record and its task. They only need to stay
// clear of each other and of the image tables below.
constexpr uint32_t sprite = 0x80360000, motion = 0x80360100, task = 0x80360200;
constexpr uint32_t group51 = 0x80338000;
constexpr uint32_t captions = 0x80339000;

// The base of the row and header tests. It links one sprite to its motion record and task by hand,
// since the step routines get just the task and the sprite and have to reach the slot number in
// the motion record through those pointers. The drawing, positioning and script routines are
// stubs, so a test checks the bytes left in the sprite and the arguments passed on, not anything
// drawn.
class RankingDisplay : public us_test::ScreensTest {
protected:
    RankingDisplay() {
        put_u32(us::engine::ram::image_group_table + 4 * 51, group51);
        put_u32(s38::ram::ranking_caption_images.addr, captions);
        put_u32(sprite + 0x38, motion);
        put_u32(motion + 0x04, task);
        // List A shown: the current table and its other ten entries 30 bytes on.
        put_u8(s38::ram::ranking_table_kind.addr, 1);
        put_u32(s38::ram::ranking_table_current.addr, table_a);
        // An entry is three bytes, so ten entries fill 30 and the other table begins right behind
        // the current one. Writing an eleventh entry to the first table would change entry 0 of
        // the second.
        put_u32(s38::ram::ranking_table_other.addr, table_a + 30);
        // The category is looked up at each call, so a test can change it from case to case
        // without setting the stub again.
        category_.does([this](uint8_t*, recomp_context* c) { c->r2 = static_cast<int32_t>(category); });
    }
    // The slot is the sprite's place among the rows on screen; first_row plus the slot gives the
    // row of the table it shows.
    void slot(uint16_t s) { put_u16(motion + 0x20, s); }
    void entry(uint32_t table, uint32_t e, int8_t a, int8_t b, int8_t c) {
        put_u8(table + 3 * e, static_cast<uint8_t>(a));
        put_u8(table + 3 * e + 1, static_cast<uint8_t>(b));
        put_u8(table + 3 * e + 2, static_cast<uint8_t>(c));
    }
    uint8_t visible() const { return u8(sprite + 4); }
    void visible(uint8_t v) { put_u8(sprite + 4, v); }
    // Turns the image pointer back into an index, with 12 bytes to an image: group51 + 408 gives
    // 34. The division drops a remainder, and a pointer below the group wraps to a huge number, so
    // a wrong group fails the comparison.
    uint32_t digit() const { return (u32(sprite + 0x14) - group51) / 12; }
    int16_t x() const { return static_cast<int16_t>(u16(sprite + 0x20)); }

    uint32_t category = 0;
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub update_no_motion_{fn::update_sprite_no_motion};
    support::RoutineStub position_{fn::set_fe_sprite_position};
    support::RoutineStub script_{fn::start_sprite_script};
};

TEST_F(RankingDisplay, MovementComparesWithTheSameEntryOfTheOtherTable) {
    for (uint32_t j = 0; j < 10; j++) {
        entry(table_a + 30, j, static_cast<int8_t>(50 + j), 3, 0);
    }
    // Overwrites the filler 57, 3, 0 at index 7. The entry under test sits at index 4 of its own
    // table, so a routine that compared equal indexes instead of searching would miss it.
    entry(table_a + 30, 7, 12, -2, -5); // the entry searched for, at the other table's 8th place
    struct Case {
        const char* what;
        int8_t a, b, c;
        uint32_t movement;
    };
    // An entry matches when its first two bytes both agree; byte 2 then decides. 1 against -5 is
    // the case that shows the sign matters: as unsigned bytes it would be 1 against 251 and give 1
    // instead of 2. An entry without a match gives 1, the same answer as a smaller byte 2.
    const Case cases[] = {
        {"not in the other table", 12, 2, 9, 1},
        {"members compared signed", 12, -2, -5, 0},
        {"byte 2 larger (signed)", 12, -2, 1, 2},
        {"byte 2 smaller (signed)", 12, -2, -6, 1},
        {"competitor differs", 13, -2, -5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        entry(table_a, 4, c.a, c.b, c.c);
        EXPECT_EQ(run(s38::fn::ranking_entry_movement, 4u), c.movement);
    }
}

// Makes row 5 the user's. The participant record holds a competition entry number, 3, and that
// entry's first byte holds the team, 70, so the row's team has to be compared with the result of
// both lookups.
class RankingRowSprites : public RankingDisplay {
protected:
    RankingRowSprites() {
        // The first user team plays as team 70 (competition entry 3).
        put_u8(ram::participant_records.addr, 3);
        put_u8(entries + entry_size * 3, 70);
        for (uint32_t row = 0; row < 10; row++) {
            // The other rows get teams 40 to 49, none of them 70, so a highlight or tint on one of
            // them shows a wrong row index.
            put_u8(s38::ram::ranking_row_team.addr + row, static_cast<uint8_t>(row == 5 ? 70 : 40 + row));
        }
    }
};

TEST_F(RankingRowSprites, ValueDigitsShowOnlyThePlacesTheValueHas) {
    struct Case {
        uint8_t value;
        bool tens, hundreds;
        uint32_t units_digit, tens_digit, hundreds_digit;
    };
    // 205 is the case with a zero inside: its tens digit is 0 but must still show, because the
    // size of the value decides whether a place is shown, not the digit in it. For 7 and 42 the
    // digit of a hidden place is left unchecked.
    for (const Case& c : {Case{7, false, false, 7, 0, 0}, Case{42, true, false, 2, 4, 0}, Case{205, true, true, 5, 0, 2}}) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        put_u8(s38::ram::ranking_row_value.addr + 2, c.value);
        // First row 1 and slot 1 give row 2, the row whose value was just written.
        put_u16(first_row, 1);
        slot(1);
        run(s38::fn::ranking_value_units_step, task, sprite);
        EXPECT_EQ(digit(), 32 + c.units_digit);
        EXPECT_EQ(u8(sprite + 0x10), 255) << "a computer team's row is white";
        // Shown again before each step, so a 0 afterwards can only come from the step itself and
        // not from the one before it.
        visible(1);
        run(s38::fn::ranking_value_tens_step, task, sprite);
        EXPECT_EQ(visible(), c.tens ? 1 : 0);
        if (c.tens) {
            EXPECT_EQ(digit(), 32 + c.tens_digit);
        }
        visible(1);
        run(s38::fn::ranking_value_hundreds_step, task, sprite);
        EXPECT_EQ(visible(), c.hundreds ? 1 : 0);
        if (c.hundreds) {
            EXPECT_EQ(digit(), 32 + c.hundreds_digit);
        }
    }
    // The user's row is tinted yellow.
    put_u16(first_row, 3);
    // First row 3 and slot 2 give row 5. Full red and green without blue make the yellow.
    slot(2);
    run(s38::fn::ranking_value_units_step, task, sprite);
    EXPECT_EQ(u8(sprite + 0x0E), 255);
    EXPECT_EQ(u8(sprite + 0x0F), 255);
    EXPECT_EQ(u8(sprite + 0x10), 0);
}

// The a and b steps draw the same byte with different images and words: a takes digits from image
// 45 and words 0 and 1, b takes digits from image 60 and words 2 and 3. For 10 the units image is
// 45 in a and 60 in b, and the tens image in a is 46.
TEST_F(RankingRowSprites, ComparisonNumberTakesTheTwoDigitWordFromTen) {
    for (uint32_t i = 0; i < 4; i++) {
        put_u32(s38::ram::ranking_digit_words.addr + 4 * i, 0x80420000 + i);
    }
    put_u16(first_row, 0);
    slot(3);
    // 9 and 10 lie on the two sides of the limit where the number gains its second digit and the
    // step changes to the other word.
    for (const int8_t v : {int8_t{9}, int8_t{10}}) {
        SCOPED_TRACE("byte 2 = " + std::to_string(v));
        entry(table_a, 3, 1, 1, v);
        run(s38::fn::ranking_byte2_units_a_step, task, sprite);
        EXPECT_EQ(digit(), 45u + static_cast<uint32_t>(v % 10));
        EXPECT_EQ(u32(sprite + 0x30), v >= 10 ? 0x80420001u : 0x80420000u);
        run(s38::fn::ranking_byte2_units_b_step, task, sprite);
        EXPECT_EQ(digit(), 60u + static_cast<uint32_t>(v % 10));
        EXPECT_EQ(u32(sprite + 0x30), v >= 10 ? 0x80420003u : 0x80420002u);
        visible(1);
        run(s38::fn::ranking_byte2_tens_a_step, task, sprite);
        EXPECT_EQ(visible(), v > 9 ? 1 : 0);
        // The image is checked for 9 as well: the tens step sets the image of digit 0, 45, even
        // though it leaves the sprite hidden.
        EXPECT_EQ(digit(), 45u + static_cast<uint32_t>(v / 10));
    }
}

TEST_F(RankingRowSprites, TheHighlightScriptsRunOnceAsTheUsersRowScrollsInAndOut) {
    // Slot 1 shows row 5 (the user's) at first row 4, another team's row after scrolling.
    slot(1);
    std::vector<uint32_t> scripts;
    // With slot 1, first row 4 shows row 5 and first row 5 shows row 6. Each position is run
    // twice, and the second run must start no script, which leaves on, off, on from six runs.
    for (const int16_t first : {4, 4, 5, 5, 4, 4}) {
        put_u16(first_row, static_cast<uint16_t>(first));
        run(s38::fn::ranking_row_highlight_step, task, sprite);
    }
    for (const auto& call : script_.calls()) {
        scripts.push_back(call.arg(1));
    }
    EXPECT_EQ(scripts, (std::vector<uint32_t>{s38::ram::ranking_highlight_on_script, s38::ram::ranking_highlight_off_script,
                                              s38::ram::ranking_highlight_on_script}));
    // The mark byte of slot 1 remembers that the highlight is on. It is what lets a later frame
    // tell a change from a row that simply stays, so it must follow each script started.
    EXPECT_EQ(u8(s38::ram::ranking_row_marks.addr + 1), 1);
    EXPECT_EQ(update_no_motion_.call_count(), 6u);
}

TEST_F(RankingRowSprites, MovementMarksBeforeAndAfterTheFirstRound) {
    // Entry 2: not in the other table (down); entry 3: byte 2 up; entry 4 unchanged.
    entry(table_a, 2, 1, 1, 5);
    entry(table_a, 3, 2, 2, 9);
    entry(table_a, 4, 3, 3, 4);
    entry(table_a + 30, 0, 2, 2, 1);
    entry(table_a + 30, 1, 3, 3, 4);
    put_u16(first_row, 2);
    // Ordered by the movement number each mark stands for: 0 same, 1 down, 2 up. The index m can
    // therefore be compared directly with the expected movement.
    const us::routine_id* marks[3] = {&s38::fn::ranking_movement_same_step, &s38::fn::ranking_movement_down_step,
                                      &s38::fn::ranking_movement_up_step};
    for (const int16_t round : {0, 3}) {
        put_u16(latest_round, static_cast<uint16_t>(round));
        for (uint16_t s = 0; s < 3; s++) {
            slot(s);
            // Slots 0, 1 and 2 show entries 2, 3 and 4. Entry 2 has no match and gives 1, entry 3
            // rises from 1 to 9 and gives 2, and entry 4 keeps its 4 and gives 0.
            const uint32_t movement = s == 0 ? 1 : s == 1 ? 2 : 0;
            for (uint32_t m = 0; m < 3; m++) {
                SCOPED_TRACE("round " + std::to_string(round) + " slot " + std::to_string(s) + " mark " + std::to_string(m));
                visible(1);
                run(*marks[m], task, sprite);
                // In round 0 the "same" mark stays for each row whatever the tables say, as there
                // is no earlier round to compare with. From then on just the mark of the row's own
                // movement stays.
                EXPECT_EQ(visible(), round == 0 ? (m == 0 ? 1 : 0) : (movement == m ? 1 : 0));
                // The steps may hide a mark but must not show one, so something else that has
                // hidden the sprite keeps its effect.
                visible(0);
                run(*marks[m], task, sprite);
                EXPECT_EQ(visible(), 0) << "a hidden mark stays hidden";
            }
        }
    }
}

TEST_F(RankingRowSprites, ArrowsAtTheEndsOfTheRows) {
    // Stands in for the shared helper: 2 if the first argument equals the second, 1 if it equals
    // the third, otherwise 0. The second is tested first, so it wins if both are equal.
    support::RoutineStub which(us::frontend::shared::fn::match_one_of_two, [](uint8_t*, recomp_context* c) {
        c->r2 = c->r4 == c->r5 ? 2 : c->r4 == c->r6 ? 1 : 0;
    });
    put_u8(s38::ram::ranking_row_count.addr, 10);
    struct Case {
        int16_t first;
        bool up, down, arrow1, arrow2;
    };
    // With ten rows and four on screen the last first row is 6. At 0 there is nothing above, at 6
    // nothing below, and 3 has both. Visibility carries over from one step to the next here, so at
    // first row 0 the down arrow has to be shown again after the up step hid the sprite.
    for (const Case& c : {Case{0, false, true, false, true}, Case{3, true, true, true, true}, Case{6, true, false, true, false}}) {
        SCOPED_TRACE("first row " + std::to_string(c.first));
        put_u16(first_row, static_cast<uint16_t>(c.first));
        run(s38::fn::ranking_up_arrow_step, task, sprite);
        EXPECT_EQ(visible(), c.up ? 1 : 0);
        run(s38::fn::ranking_down_arrow_step, task, sprite);
        EXPECT_EQ(visible(), c.down ? 1 : 0);
        slot(1);
        run(s38::fn::ranking_scroll_arrow_step, task, sprite);
        EXPECT_EQ(visible(), c.arrow1 ? 1 : 0);
        slot(2);
        run(s38::fn::ranking_scroll_arrow_step, task, sprite);
        EXPECT_EQ(visible(), c.arrow2 ? 1 : 0);
    }
}

TEST_F(RankingDisplay, RowTintOutsideAndInMatchModeEight) {
    put_u8(ram::participant_records.addr, 3);
    put_u8(entries + entry_size * 3, 70);
    put_u8(s38::ram::ranking_row_computer_flag.addr + 4, 1);
    struct Case {
        uint8_t mode, team, row;
        uint8_t blue;
    };
    // In mode 6 the team decides: 70 is yellow although row 4 has its computer flag set. In mode 8
    // the flag of the row decides: the same team and row turn white, and team 12 on row 2, where
    // no flag is set, is yellow.
    for (const Case& c : {Case{6, 70, 4, 0}, Case{6, 71, 2, 255}, Case{8, 70, 4, 255}, Case{8, 12, 2, 0}}) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " team " + std::to_string(c.team));
        put_u8(ram::match_mode.addr, c.mode);
        run(s38::fn::tint_sprite_by_row_team, sprite, uint32_t{c.team}, uint32_t{c.row});
        EXPECT_EQ(u8(sprite + 0x0E), 255);
        EXPECT_EQ(u8(sprite + 0x0F), 255);
        EXPECT_EQ(u8(sprite + 0x10), c.blue);
    }
}

TEST_F(RankingDisplay, HeaderCaptionPlaces) {
    for (uint32_t e = 0; e < 7; e++) {
        // Places 100, 110 and so on to 160. Expected results such as 119 or 147 fall between them,
        // so the routine has to adjust the table's value and not just copy it.
        put_u16(s38::ram::ranking_caption_x + 2 * e, static_cast<uint16_t>(100 + 10 * e));
    }
    put_u16(s38::ram::ranking_caption_y.addr, 33);
    struct Case {
        uint8_t mode;
        uint16_t slot;
        uint8_t m1;
        int32_t n;
        int32_t x; // 0: not moved
    };
    // Slot 3 moves with m1: 9, 10 and 11 give 126, 128 and 130. Slot 5 moves with n and the mode:
    // 10 gives 147 in mode 6 but 146 in mode 8, while 9 in mode 6 also gives 146. Slots 1 and 6
    // must not be moved.
    const Case cases[] = {
        {6, 2, 5, 3, 119},   {6, 3, 9, 3, 126},   {6, 3, 10, 3, 128},  {6, 3, 11, 3, 130},  {6, 4, 5, 3, 136},
        {8, 4, 5, 3, 137},   {6, 5, 5, 11, 147},  {6, 5, 5, 10, 147},  {8, 5, 5, 10, 146},  {6, 5, 5, 9, 146},
        {6, 1, 5, 3, 0},     {6, 6, 5, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " slot " + std::to_string(c.slot) + " m1 " + std::to_string(c.m1) + " n " +
                     std::to_string(c.n));
        put_u8(ram::match_mode.addr, c.mode);
        slot(c.slot);
        const size_t before = position_.call_count();
        run(s38::fn::place_ranking_header_caption, sprite, 0u, uint32_t{c.m1}, c.n);
        // Stops the test if the call is missing, since back() would otherwise return the call of
        // an earlier case.
        ASSERT_EQ(position_.call_count(), before + (c.x != 0 ? 1 : 0));
        if (c.x != 0) {
            EXPECT_EQ(static_cast<int32_t>(position_.calls().back().arg(1)), c.x);
            EXPECT_EQ(position_.calls().back().arg(2), 33u);
        }
    }
}

TEST_F(RankingDisplay, RoundSuffixIsTheOrdinalOfTheNextRound) {
    put_u8(ram::match_mode.addr, 6);
    put_u8(header + 0x16, 1); // 32 teams: 31 rounds a half
    struct Case {
        int16_t latest;
        uint32_t entry; // 92 "st", 93 "nd", 94 "rd", 95 "th"
    };
    // The ordinal is that of latest + 1, counted within the half. 10 to 12 give rounds 11 to 13,
    // which take "th" in spite of their last digit. 31 gives round 32, the 1st of the second half,
    // so "st" and not "nd"; 42 gives 43 - 31 = 12, so "th" and not "rd".
    for (const Case& c : {Case{0, 92}, Case{1, 93}, Case{2, 94}, Case{3, 95}, Case{10, 95}, Case{11, 95}, Case{12, 95},
                          Case{20, 92}, Case{21, 93}, Case{22, 94}, Case{30, 92}, Case{31, 92}, Case{42, 95}}) {
        SCOPED_TRACE("latest round " + std::to_string(c.latest));
        put_u16(latest_round, static_cast<uint16_t>(c.latest));
        run(s38::fn::ranking_round_suffix, sprite, motion);
        EXPECT_EQ(u32(sprite + 0x14), captions + 12 * c.entry);
        EXPECT_EQ(static_cast<int32_t>(position_.calls().back().arg(1)), 63);
    }
}

// The league size (header +0x16) decides the half for the suffix and the leg caption alike; the
// byte before it is side 1's team of the coming match and changes nothing.
TEST_F(RankingDisplay, SuffixAndLegCaptionCountTheHalfByTheLeagueSize) {
    put_u8(ram::match_mode.addr, 6);
    struct Case {
        uint8_t size;
        int16_t latest;
        uint32_t suffix, leg; // caption entries: the ordinal of the round in its half, the half
    };
    // A half has 15 rounds at size 0 and 31 at size 1. Latest round 15 is round 16: with 16 teams
    // that is the 1st of the second half, with 32 teams still the 16th of the first. Latest round
    // 61 with 32 teams is round 62, the 31st of the second half. The leg caption uses the same
    // "st" and "nd" images for the half itself.
    const Case cases[] = {
        {0, 0, 92, 92},  {0, 14, 95, 92}, {0, 15, 92, 93}, {0, 16, 93, 93}, {0, 25, 95, 93}, {0, 29, 95, 93},
        {1, 14, 95, 92}, {1, 15, 95, 92}, {1, 30, 92, 92}, {1, 31, 92, 93}, {1, 32, 93, 93}, {1, 61, 92, 93},
    };
    for (const uint8_t side1_team : {0, 1, 23}) {
        put_u8(header + 0x15, side1_team);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.size ? 32 : 16) + " teams, latest round " + std::to_string(c.latest) +
                         ", side 1's team " + std::to_string(side1_team));
            put_u8(header + 0x16, c.size);
            put_u16(latest_round, static_cast<uint16_t>(c.latest));
            run(s38::fn::ranking_round_suffix, sprite, motion);
            EXPECT_EQ(u32(sprite + 0x14), captions + 12 * c.suffix);
            run(s38::fn::ranking_leg_caption, sprite, motion);
            EXPECT_EQ(u32(sprite + 0x14), captions + 12 * c.leg);
        }
    }
}

TEST_F(RankingDisplay, KnockoutCaptionByCategoryAndRound) {
    support::RoutineStub group_entry(fn::set_sprite_by_group_entry);
    support::RoutineStub hide(fn::hide_sprite);
    struct Case {
        uint32_t category;
        int8_t rounds;
        uint32_t entry; // 0: none set
        uint32_t result;
    };
    // Category 4 has four captions and category 6 three; 69 belongs to category 4 alone, so round
    // 2 differs between them. A round outside the range sets no caption but still returns 0 and
    // hides nothing. Categories 0 and 7 hide the sprite and return 1, which is why result also
    // serves as the number of hide calls.
    const Case cases[] = {
        {4, 1, 65, 0}, {4, 2, 69, 0}, {4, 3, 67, 0}, {4, 4, 68, 0}, {4, 5, 0, 0}, {4, 0, 0, 0},
        {6, 1, 65, 0}, {6, 2, 67, 0}, {6, 3, 68, 0}, {6, 4, 0, 0}, {0, 1, 0, 1}, {7, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category) + " rounds " + std::to_string(c.rounds));
        category = c.category;
        put_u8(header + 1, static_cast<uint8_t>(c.rounds));
        const size_t entries_before = group_entry.call_count(), hides = hide.call_count();
        EXPECT_EQ(run(s38::fn::ranking_knockout_caption, sprite, motion), c.result);
        EXPECT_EQ(hide.call_count(), hides + c.result);
        ASSERT_EQ(group_entry.call_count(), entries_before + (c.entry != 0 ? 1 : 0));
        if (c.entry != 0) {
            EXPECT_EQ(group_entry.calls().back().arg(1), 53u);
            EXPECT_EQ(group_entry.calls().back().arg(2), c.entry);
        }
    }
}

TEST_F(RankingDisplay, RoundHeaderCaptionByModeAndSlot) {
    support::RoutineStub entry_of_round(fn::get_mode_entry, [](uint8_t* rdram, recomp_context* c) {
        recomp::store_u8(rdram, 0x80361000, 4);
        recomp::store_u8(rdram, 0x80361001, 12);
        // The cast to a signed 32-bit value extends the sign into the wider register, the form in
        // which the recompiled code holds an address.
        c->r2 = static_cast<int32_t>(0x80361000);
    });
    support::RoutineStub digits(us::frontend::shared::fn::set_calendar_digit_sprite);
    support::RoutineStub placement(s38::fn::place_ranking_header_caption);
    support::RoutineStub played(fn::count_set_bytes_8017bebe);
    played.returns(2);
    put_u8(header + 1, 3);
    // Eight teams make four matches a round. With three rounds before and two matches played, the
    // match number in mode 8 is 3 * 4 + 2 = 14.
    put_u8(header + 0x0A, 8);
    put_u16(latest_round, 16);
    struct Case {
        uint8_t mode;
        uint32_t category;
        uint16_t slot;
        int32_t n; // -1: hidden
    };
    const Case cases[] = {
        {6, 0, 2, 2},  // 17 wrapped into 1..15
        {6, 1, 2, 17}, // 17 within 1..31
        {6, 7, 2, -1}, // category 7 shows no round
        {7, 0, 3, 17}, // modes 7 and 13 keep the round number
        {8, 3, 4, 14}, // 3 rounds of 4 matches and 2 played this round
        {8, 3, 3, -1}, {5, 3, 4, -1}, {5, 3, 1, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " category " + std::to_string(c.category) + " slot " + std::to_string(c.slot));
        put_u8(ram::match_mode.addr, c.mode);
        category = c.category;
        slot(c.slot);
        visible(1);
        const size_t before = digits.call_count();
        EXPECT_EQ(run(s38::fn::ranking_round_header, sprite, motion), 0u);
        if (c.n < 0) {
            EXPECT_EQ(visible(), 0);
            EXPECT_EQ(digits.call_count(), before);
            // A hidden header makes no digit call, so the checks on the last call must be skipped.
            continue;
        }
        ASSERT_EQ(digits.call_count(), before + 1);
        EXPECT_EQ(digits.calls().back().arg(1), 4u);
        EXPECT_EQ(digits.calls().back().arg(2), 12u);
        EXPECT_EQ(static_cast<int32_t>(digits.calls().back().arg(3)), c.n);
        EXPECT_EQ(static_cast<int32_t>(placement.calls().back().arg(3)), c.n);
    }
}

TEST_F(RankingDisplay, RowsReadyWaitsAndTheLastSlotClearsIt) {
    put_u8(s38::ram::ranking_rows_ready.addr, 0);
    EXPECT_EQ(run(s38::fn::wait_rows_ready_routine, sprite, motion), 1u);
    EXPECT_EQ(run(s38::fn::wait_rows_ready_routine_b, sprite, motion), 1u);
    // While the rows are not ready, both wait routines answer 1 and still update the sprite once
    // each, so waiting does not stop its drawing.
    EXPECT_EQ(update_.call_count(), 2u);
    run(s38::fn::ranking_rows_done_step, task, sprite);
    EXPECT_EQ(update_.call_count(), 2u) << "frozen while the rows are not ready";
    put_u8(s38::ram::ranking_rows_ready.addr, 1);
    EXPECT_EQ(run(s38::fn::wait_rows_ready_routine, sprite, motion), 0u);
    slot(3);
    run(s38::fn::ranking_rows_done_step, task, sprite);
    EXPECT_EQ(u8(s38::ram::ranking_rows_ready.addr), 1) << "the script of slot 3 has not ended";
    EXPECT_EQ(update_.call_count(), 3u);
    // Sets the bit in the motion record that tells the step the script has ended. With it the step
    // clears the ready byte and makes no further update, so the count stays at 3.
    put_u32(motion + 0x1C, 0x800);
    run(s38::fn::ranking_rows_done_step, task, sprite);
    EXPECT_EQ(u8(s38::ram::ranking_rows_ready.addr), 0);
    EXPECT_EQ(update_.call_count(), 3u);
}

TEST_F(RankingDisplay, FlagsStartAtScaleZeroBesideEachSlot) {
    support::RoutineStub meshes(fn::setup_grid_meshes);
    uint32_t next = 0x80370000;
    // Hands out a new object address for each flag, 0x100 apart, so that the four objects can be
    // checked separately afterwards.
    support::RoutineStub flag(fn::create_grid_object_a1, [&next](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<int32_t>(next);
        next += 0x100;
    });
    for (uint32_t e = 0; e < 8; e++) {
        // Byte 0 of a table entry is the number of a competition entry, whose record begins with
        // the team. First row 2 and slot 0 lead to entry 2 and so to team 22; slot 3 leads to team
        // 25.
        entry(table_a, e, static_cast<int8_t>(e), 0, 0);
        put_u8(entries + entry_size * e, static_cast<uint8_t>(20 + e));
    }
    for (uint32_t s = 0; s < 4; s++) {
        put_f32(s38::ram::ranking_flag_heights.addr + 4 * s, 1.5f * static_cast<float>(s));
    }
    put_u16(first_row, 2);
    run(s38::fn::create_ranking_row_flags);
    EXPECT_EQ(meshes.call_count(), 1u);
    ASSERT_EQ(flag.call_count(), 4u);
    for (uint32_t s = 0; s < 4; s++) {
        EXPECT_EQ(flag.calls()[s].arg(0), 22 + s) << "the team of entry first row + slot";
        const uint32_t o = 0x80370000 + 0x100 * s;
        EXPECT_EQ(u32(s38::ram::ranking_flag_objects.addr + 4 * s), o);
        EXPECT_EQ(f32(o), -8.0f);
        EXPECT_EQ(f32(o + 4), 1.5f * static_cast<float>(s));
        EXPECT_EQ(f32(o + 0x0C), 0.0f);
        EXPECT_EQ(f32(o + 0x14), 0.0f);
    }
}

TEST_F(RankingDisplay, ARowOutsideTheTenEndsNamingTheStep) {
    support::FatalThrowScope fatal;
    // 7 + 3 = 10 is the first row past the valid 0 to 9. The step has to end with an error there,
    // not read the byte behind the row values.
    put_u16(first_row, 7);
    slot(3);
    EXPECT_FATAL(run(s38::fn::ranking_value_units_step, task, sprite), 1, "ranking_value_units_step");
}

} // namespace
