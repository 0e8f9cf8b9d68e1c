/*
 * Runs the mode, lookup and result routines on emulated memory and compares their return values,
 * and the bytes they leave behind, with tables worked out by hand. The fixtures write the input
 * bytes straight into RAM, since most of these routines read their state from fixed addresses as
 * well as from arguments. That state persists between calls within a test, so a loop has to set
 * the mode, header and half-word its case depends on before calling. Stored bytes are mostly
 * treated as signed, which is why negative ids, counts and modes appear among the cases.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Both tables are plain arrays with a fixed stride: entry record 2 starts 2480 bytes past its
// base, and team record 7 starts 3038 bytes past its own.
constexpr uint32_t entry_record(uint32_t i) { return ram::participant_records.addr + 1240 * i; }
constexpr uint32_t team_record_434(uint32_t k) { return ram::competition_team_records.addr + 434 * k; }

class Modes : public TeamTest {
protected:
    // The mode is kept as one signed byte, so -1 is stored as 0xFF.
    void set_mode(int8_t mode) { put_u8(ram::match_mode.addr, static_cast<uint8_t>(mode)); }
    void set_header(int8_t a) { put_u8(ram::mode_header_byte.addr, static_cast<uint8_t>(a)); }
};

// The category by the mode table, written out independently of the routine.
int32_t expected_category(int32_t mode, int32_t header, uint8_t sub_kind) {
    // Modes 7 and 13 share this split. Negative headers fall in the first band because the
    // comparison is signed: -128 gives 2, 8 gives 3, and from 12 up the mode's own category (4 or
    // 6) applies.
    const int32_t band = header < 8 ? 2 : header < 12 ? 3 : -1;
    switch (mode) {
    case 6: return sub_kind == 0 ? 0 : sub_kind == 1 ? 1 : 9;
    case 7: return band < 0 ? 4 : band;
    case 8: return 5;
    case 10: return 7;
    case 11: return 8;
    case 13: return band < 0 ? 6 : band;
    default: return 9;
    }
}

TEST_F(Modes, CategoryOverEveryModeAndHeaderByte) {
    // The sub kind changes the answer for mode 6 alone; value 2 makes that mode return 9 although
    // it does not count as plain.
    for (const uint8_t sub_kind : {0, 1, 2}) {
        put_u8(ram::mode6_sub_kind.addr, sub_kind);
        for (int32_t mode = -1; mode <= 15; mode++) {
            const bool plain = !(mode == 6 || mode == 7 || mode == 8 || mode == 10 || mode == 11 || mode == 13);
            set_mode(static_cast<int8_t>(mode));
            // A nonzero half-word makes any mode plain, so each mode is tried with it clear and
            // then set.
            put_u16(ram::plain_mode_half.addr, 0);
            EXPECT_EQ(run(fn::is_plain_mode), plain ? 1u : 0u) << mode;
            put_u16(ram::plain_mode_half.addr, 3);
            EXPECT_EQ(run(fn::is_plain_mode), 1u) << mode;
            for (int32_t header = -128; header <= 127; header++) {
                const int32_t want = expected_category(mode, header, sub_kind);
                // The direct routine gets the mode as an unsigned byte (-1 arrives as 255) and the
                // header with its sign. It ignores the plain half-word, whereas get_mode_category
                // reads all its inputs from RAM and answers 9 whenever the mode is plain.
                ASSERT_EQ(run<int32_t>(fn::compute_mode_category, mode & 0xFF, header), want)
                    << "mode " << mode << " header " << header;
                set_header(static_cast<int8_t>(header));
                put_u16(ram::plain_mode_half.addr, 0);
                ASSERT_EQ(run<int32_t>(fn::get_mode_category), plain ? 9 : want) << mode << " " << header;
                put_u16(ram::plain_mode_half.addr, 1);
                ASSERT_EQ(run<int32_t>(fn::get_mode_category), 9);
            }
        }
    }
}

TEST_F(Modes, IndexBands) {
    // The pairs sit on both sides of each boundary: up to 5 is band 0, 6 to 10 is band 1, 11 and
    // above is band 2. The extremes show that the value is signed.
    const std::pair<int32_t, int32_t> cases[] = {{-128, 0}, {-1, 0}, {5, 0}, {6, 1}, {10, 1}, {11, 2}, {127, 2}};
    for (const auto& [v, band] : cases) {
        EXPECT_EQ(run<int32_t>(fn::classify_index_band, v), band) << v;
    }
}

TEST_F(Modes, SideChoiceBytes) {
    // The 0x33 filler differs from both reset values, so a byte the reset skipped would show.
    fill_rdram(ram::side_choice_bytes, 0x33, 6);
    run(fn::reset_bytes_8013087a);
    EXPECT_EQ(bytes(ram::side_choice_bytes, 6), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF}));
    EXPECT_EQ(run(fn::test_bytes_8013087e_clear), 1u);

    struct Case {
        uint8_t a, b;
        uint32_t clear;
        uint8_t b_after_equal_check;
    };
    // The test returns 1 when neither byte is positive as a signed value: 0xFF with 0x90 passes,
    // while 0x80 with 2 fails because of the 2. The last column is b after the equality step,
    // which turns it into 0xFF when it matches a, even for 0 and 0, and otherwise leaves it alone.
    const Case cases[] = {{0, 0, 1, 0xFF}, {1, 0, 0, 0}, {0x80, 2, 0, 2}, {3, 3, 0, 0xFF}, {0xFF, 0x90, 1, 0x90}};
    for (const Case& c : cases) {
        put_u8(ram::side_choice_a.addr, c.a);
        put_u8(ram::side_choice_b.addr, c.b);
        EXPECT_EQ(run(fn::test_bytes_8013087e_clear), c.clear) << int(c.a) << " " << int(c.b);
        run(fn::clear_byte_8013087f_if_equal);
        EXPECT_EQ(u8(ram::side_choice_b.addr), c.b_after_equal_check);
        EXPECT_EQ(u8(ram::side_choice_a.addr), c.a);
    }
}

TEST_F(Modes, EntryCountersCountUntilTheirBitIsSet) {
    // Everything the reset must change starts with another value; the 7 is expected to be copied
    // into resume_time_mode.
    put_u8(ram::difficulty_setting.addr, 7);
    fill_rdram(ram::grid_round_counts, 9, 16);
    put_u16(ram::grid_completed_mask.addr, 0xFFFF);
    run(fn::reset_entry_counters);
    EXPECT_EQ(u8(ram::grid_choice.addr), 0xFF);
    EXPECT_EQ(u8(ram::grid_round_void.addr), 0xFF);
    EXPECT_EQ(u8(ram::resume_time_mode.addr), 7);
    EXPECT_EQ(bytes(ram::grid_round_counts, 16), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(u16(ram::grid_completed_mask.addr), 0);

    // No entry chosen yet: nothing counted.
    EXPECT_EQ(run(fn::count_current_entry), 0u);
    EXPECT_EQ(bytes(ram::grid_round_counts, 16), std::vector<uint8_t>(16, 0));

    // 15 is the last of the sixteen counters and the top bit of the mask, so an off-by-one in
    // either would show here.
    put_u8(ram::grid_choice.addr, 15);
    EXPECT_EQ(run(fn::count_current_entry), 1u);
    EXPECT_EQ(run(fn::count_current_entry), 2u);
    // Once the entry's bit is set, count_current_entry returns 1 without counting, so the counter
    // stays at 2. test_entry_bit returns the masked bit itself, 0x8000, not 1.
    put_u16(ram::grid_completed_mask.addr, 0x8000);
    EXPECT_EQ(run(fn::test_entry_bit, 15), 0x8000u);
    EXPECT_EQ(run(fn::test_entry_bit, 14), 0u);
    EXPECT_EQ(run(fn::count_current_entry), 1u);
    EXPECT_EQ(u8(ram::grid_round_counts + 15), 2);
}

TEST_F(Modes, StateBlockResets) {
    // The reset also calls this routine; the stub stands in for it so the call can be counted.
    support::RoutineStub empty_step(fn::nop_routine_a);
    fill_rdram(ram::follow_up_markers.addr, 0x5A, 0x50);
    put_u8(ram::input_context.addr, 0x5A);
    fill_rdram(ram::substitution_counts, 0x5A, 2);
    run(fn::reset_bytes_80130881_pair);
    // The first 6 of the 80 bytes are cleared and the other 74 become 0xFF.
    std::vector<uint8_t> want(0x50, 0xFF);
    std::fill(want.begin(), want.begin() + 6, 0);
    EXPECT_EQ(bytes(ram::follow_up_markers.addr, 0x50), want);
    EXPECT_EQ(u8(ram::input_context.addr), 0xFF);
    EXPECT_EQ(bytes(ram::substitution_counts, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(empty_step.call_count(), 1u);
}

class CompetitionLookups : public Modes {
protected:
    void entry(uint32_t i, int8_t id) { put_u8(entry_record(i), static_cast<uint8_t>(id)); }
    // Byte 1 matters in mode 8: a nonzero value makes the id lookup answer -1 for that team.
    void team434(uint32_t k, int8_t id, uint8_t left_out = 0) {
        put_u8(team_record_434(k), static_cast<uint8_t>(id));
        put_u8(team_record_434(k) + 1, left_out);
    }
};

TEST_F(CompetitionLookups, TeamRecordsByTeamId) {
    // Filling all 100 records with one id leaves no stray matches. The search returns the first
    // hit: 33 is in records 7 and 40 and gives 7, and 120 gives 1 because record 0 is overwritten
    // below.
    for (uint32_t k = 0; k < 100; k++) {
        team434(k, 120);
    }
    team434(7, 33);
    team434(40, 33);
    team434(99, -5);
    put_u8(team_record_434(0), 1);
    const std::pair<int32_t, int32_t> cases[] = {{33, 7}, {-5, 99}, {120, 1}, {1, 0}, {12, -1}};
    for (const auto& [id, want] : cases) {
        EXPECT_EQ(run<int32_t>(fn::find_434_record_by_byte0, id), want) << id;
    }
    EXPECT_EQ(run<int32_t>(fn::get_434_record_byte0, 99), -5);
    // Valid indexes are 0 to 99; one past either end stops with a fatal error.
    EXPECT_FATAL(run(fn::get_434_record_byte0, 100), 1, "get_434_record_byte0");
    EXPECT_FATAL(run(fn::get_434_record_byte0, -1), 1, "get_434_record_byte0");
}

TEST_F(CompetitionLookups, EntryRecordsByIdInEveryMode) {
    entry(0, 10);
    entry(1, -3);
    entry(2, 10);
    entry(3, 44);
    team434(10, 0);
    team434(44, 0, 1);
    put_u8(ram::entry_record_count.addr, 3);
    put_u8(ram::competition_team_count.addr, 3);
    struct Case {
        int8_t mode, count;
        int32_t id, want;
    };
    // Outside mode 8 a miss gives -1, and a zero or negative count finds nothing. In mode 8 a miss
    // gives the count instead, so id 7 with count 3 returns 3, while id 44 returns -1 even with
    // its entry in range because its team record is marked left out.
    const Case cases[] = {
        {0, 3, 10, 0},  {0, 3, -3, 1}, {0, 3, 44, -1}, {0, 0, 10, -1}, {0, -2, 10, -1}, {7, 4, 44, 3},
        {8, 3, 10, 0},  {8, 3, 7, 3},  {8, 4, 44, -1}, {8, 0, 7, 0},   {8, 2, 44, -1},
    };
    for (const Case& c : cases) {
        set_mode(c.mode);
        put_u8(c.mode == 8 ? ram::competition_team_count.addr : ram::entry_record_count.addr,
               static_cast<uint8_t>(c.count));
        EXPECT_EQ(run<int32_t>(fn::lookup_1240_record_by_id, c.id), c.want) << int(c.mode) << " " << c.id;
    }
    // In mode 8 the id also indexes the team records: a negative one is bad data. A count past
    // the eight records that fit reads on as the game does.
    EXPECT_FATAL(run(fn::lookup_1240_record_by_id, -3), 1, "lookup_1240_record_alt");
    set_mode(0);
    put_u8(ram::entry_record_count.addr, 10);
    entry(9, 12);
    EXPECT_EQ(run<int32_t>(fn::lookup_1240_record_by_id, 12), 9);
}

TEST_F(CompetitionLookups, SlotsAndFoundFlags) {
    set_mode(0);
    entry(0, 5);
    entry(1, 6);
    put_u8(ram::entry_record_count.addr, 2);
    // Byte 0 of this block is the id for slot 0 and byte 1 the id for slot 1; id 6 is in entry 1,
    // and id 9 is in no entry.
    put_u8(ram::side_competition_records.addr + 0, 6);
    put_u8(ram::side_competition_records.addr + 1, 9);
    EXPECT_EQ(run<int32_t>(fn::find_1240_record_for_slot, 0), 1);
    EXPECT_EQ(run<int32_t>(fn::find_1240_record_for_slot, 1), -1);
    // Bit 0 says the first id was found and bit 4 the second, so 9 and 6 give 0x10.
    const std::tuple<int32_t, int32_t, uint32_t> pairs[] = {{5, 6, 0x11}, {9, 6, 0x10}, {5, 9, 0x01}, {8, 9, 0}};
    for (const auto& [a, b, flags] : pairs) {
        EXPECT_EQ(run(fn::compare_1240_record_lookups, a, b), flags) << a << " " << b;
    }
    // In mode 8 the left-out team 3 counts as not found while team 5 is found, so swapping the
    // arguments moves the flag.
    set_mode(8);
    put_u8(ram::competition_team_count.addr, 2);
    team434(3, 0, 1);
    EXPECT_EQ(run(fn::test_1240_record_alt_pair, 3, 5), 0x10u);
    EXPECT_EQ(run(fn::test_1240_record_alt_pair, 5, 3), 0x01u);
}

TEST_F(CompetitionLookups, ResultPairOutcomes) {
    // The pair (a, b) is compared with (c, d), signed. If a and c differ, x of 0 or 1 gives 0;
    // with a larger x, categories 4 and 6 give 2 and the others 1. Losing adds 4, so -1 against 1
    // with x 2 in category 6 gives 6. If a equals c, b against d decides between 3 and 7, and full
    // equality is 8.
    struct Case {
        int8_t a, b, c, d;
        uint8_t x;
        int8_t mode, header;
        int32_t want;
    };
    // Mode 7 with header 12 is category 4; mode 13 with 12 is 6; mode 0 is plain (9).
    const Case cases[] = {
        {3, 0, 1, 0, 0, 0, 0, 0},    {3, 0, 1, 0, 1, 7, 12, 0},   {3, 0, 1, 0, 2, 7, 12, 2},
        {3, 0, 1, 0, 2, 13, 12, 2},  {3, 0, 1, 0, 2, 0, 0, 1},    {3, 0, 1, 0, 5, 7, 3, 1},
        {-1, 0, 1, 0, 0, 7, 12, 4},  {-1, 0, 1, 0, 2, 7, 12, 6},  {-1, 0, 1, 0, 2, 13, 12, 6},
        {-1, 0, 1, 0, 2, 0, 0, 5},   {2, 5, 2, 1, 2, 0, 0, 3},    {2, -5, 2, 1, 0, 7, 12, 7},
        {2, 4, 2, 4, 0, 0, 0, 8},    {2, 4, 2, 4, 2, 7, 12, 8},   {-7, -7, -7, -7, 9, 13, 12, 8},
    };
    // Left nonzero, this would make every mode plain and hide the category 4 and 6 outcomes.
    put_u16(ram::plain_mode_half.addr, 0);
    for (const Case& c : cases) {
        put_u8(ram::match_period.addr, c.x);
        set_mode(c.mode);
        set_header(c.header);
        EXPECT_EQ(run<int32_t>(fn::classify_result_pair, c.a, c.b, c.c, c.d), c.want)
            << int(c.a) << "," << int(c.b) << " vs " << int(c.c) << "," << int(c.d) << " x " << int(c.x) << " mode "
            << int(c.mode);
    }
    // Entry j of two records: values at +225 + 3j and +226 + 3j.
    put_u8(team_record_434(4) + 225 + 3 * 5, 2);
    put_u8(team_record_434(4) + 226 + 3 * 5, 1);
    put_u8(team_record_434(9) + 225 + 3 * 5, 2);
    put_u8(team_record_434(9) + 226 + 3 * 5, 0xFF);
    put_u8(ram::match_period.addr, 0);
    // Record 4 holds (2, 1) and record 9 holds (2, -1), so the first values tie and the second
    // decide: 3 one way round and 7 the other.
    EXPECT_EQ(run<int32_t>(fn::compare_434_result_entries, 5, 4, 9), 3);
    EXPECT_EQ(run<int32_t>(fn::compare_434_result_entries, 5, 9, 4), 7);
    EXPECT_FATAL(run(fn::compare_434_result_entries, 5, 4, 100), 1, "compare_434_result_entries");
}

} // namespace
