/*
 * Checks the lookups that turn the current mode into a competition category and then into match
 * counts, stage offsets, table entries and divisors. The fixture writes the mode bytes for a
 * category and has the game confirm it before a test goes on. Tests plant known values in the
 * game's tables and trace the index each routine forms. Where a routine depends on another lookup,
 * a stub fixes that lookup's answer.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// A mode and header byte that give each category (plain halfword clear).
struct CategoryMode {
    int32_t category;
    int8_t mode, header;
    uint8_t mode6_kind;
};
// The position in the table is the category, which lets category(int32_t) index it directly.
// Categories 0 and 1 differ in the mode 6 kind alone, and 2, 3 and 4 share mode 7 and differ in
// the header byte.
constexpr CategoryMode category_modes[] = {
    {0, 6, 0, 0}, {1, 6, 0, 1}, {2, 7, 0, 0}, {3, 7, 9, 0}, {4, 7, 12, 0},
    {5, 8, 0, 0}, {6, 13, 12, 0}, {7, 10, 0, 0}, {8, 11, 0, 0}, {9, 0, 0, 0},
};

class CompetitionTables : public TeamTest {
protected:
    void category(const CategoryMode& c) {
        put_u8(ram::match_mode.addr, static_cast<uint8_t>(c.mode));
        put_u8(ram::mode_header_byte.addr, static_cast<uint8_t>(c.header));
        put_u8(ram::mode6_sub_kind.addr, c.mode6_kind);
        // A non-zero halfword here changes what the lookups return, so it is cleared each time a
        // category is set.
        put_u16(ram::plain_mode_half.addr, 0);
        ASSERT_EQ(run<int32_t>(fn::get_mode_category), c.category);
    }
    void category(int32_t c) { category(category_modes[c]); }
    void stage(int8_t s) { put_u8(ram::competition_stage.addr, static_cast<uint8_t>(s)); }
    void team_count(int8_t n) { put_u8(ram::competition_team_count.addr, static_cast<uint8_t>(n)); }
};

TEST_F(CompetitionTables, PairingsAndOffsetsByCategory) {
    // Stage 2 reads byte 2 of this table, 7, for category 4. Category 6 gets 0x0F, which is byte
    // 10, eight further on.
    put_bytes(ram::stage_pairings_cat4, std::string("\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F\x10", 12));
    stage(2);
    team_count(7);
    // {category, pairings, offset of 10}
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {0, 3, 10}, {1, 3, 10}, {2, 24, 10}, {3, 16, 10}, {4, 7, 13}, {5, 3, 10},
        {6, 0x0F, 13}, {7, 9, 13}, {8, 9, 13}, {9, 3, 10},
    };
    // With 7 teams the plain categories have 7 / 2 = 3 matches. Categories 4, 6, 7 and 8 add 3 to
    // the offset, so 10 becomes 13.
    for (const auto& [c, pairings, offset] : cases) {
        category(c);
        EXPECT_EQ(run<int32_t>(fn::get_round_match_count), pairings) << c;
        EXPECT_EQ(run<int32_t>(fn::adjust_stage_for_category, 10), offset) << c;
    }
    // Category 3 outside mode 7 has 8; a negative team count halves toward zero.
    put_u8(ram::match_mode.addr, 13);
    put_u8(ram::mode_header_byte.addr, 9);
    EXPECT_EQ(run<int32_t>(fn::get_round_match_count), 8);
    category(9);
    team_count(-3);
    // -3 / 2 has to give -1, whereas a plain arithmetic shift would give -2.
    EXPECT_EQ(run<int32_t>(fn::get_round_match_count), -1);
}

TEST_F(CompetitionTables, EntryTablesAndSpans) {
    const std::pair<int32_t, uint32_t> tables[] = {
        {0, 0x802A0000}, {9, 0x802A0000}, {12, 0x802A0000}, {1, 0x802A0084}, {2, 0x802A0194}, {10, 0x802A0194},
        {3, 0x802A01C8}, {11, 0x802A01C8}, {4, 0x802A0368}, {7, 0x802A0368}, {8, 0x802A0368}, {6, 0x802A0380},
        {5, 0x803F09C4},
    };
    for (const auto& [c, table] : tables) {
        // Entries are four bytes and the index is signed, so 3 lands at +12 and -1 at -4. Several
        // categories share one table.
        EXPECT_EQ(run(fn::get_category_table_entry, c, 3), table + 12) << c;
        EXPECT_EQ(run(fn::get_category_table_entry, c, -1), table - 4) << c;
    }
    // Category 4's running totals: 0, 10, 25, 45.
    const uint16_t totals[] = {0, 10, 25, 45};
    for (uint32_t s = 0; s < 4; s++) {
        put_u16(0x802A0368 + 4 * s + 2, totals[s]);
    }
    category(4);
    // A span is the next total minus the one at the stage: 25 - 10 = 15 for stage 1 and 45 - 25 =
    // 20 for stage 2.
    EXPECT_EQ(run<int32_t>(fn::get_mode_entry_span, 0, 1), 15);
    EXPECT_EQ(run<int32_t>(fn::get_mode_entry_span, 1, 2), 20);
    stage(2);
    EXPECT_EQ(run<int32_t>(fn::get_special_mode_entry_half2), 25);
    put_u16(ram::plain_mode_half.addr, 1);
    support::RoutineStub entry(fn::get_mode_entry);
    // The plain halfword is tested first and gives 0 at once. The stub shows that the entry is not
    // even looked up.
    EXPECT_EQ(run<int32_t>(fn::get_special_mode_entry_half2), 0);
    EXPECT_EQ(entry.call_count(), 0u);
}

TEST_F(CompetitionTables, Category2SpanSwapsSidesOnOddStages) {
    category(2);
    for (uint32_t i = 0; i < 8; i++) {
        // There are two bytes a stage, one for each side, so side s of stage n is byte 2 * n + s,
        // with the value 0x10 plus that index.
        put_u8(ram::category2_stage_bytes + i, static_cast<uint8_t>(0x10 + i));
    }
    support::RoutineStub lookups(fn::compare_1240_record_lookups);
    // {found flags, side, stage, byte}
    const std::tuple<uint32_t, int32_t, int32_t, uint32_t> cases[] = {
        {0x01, 0, 1, 0x13}, {0x01, 1, 1, 0x12}, {0x01, 0, 2, 0x14}, {0x11, 0, 1, 0x12}, {0x10, 1, 3, 0x17}, {0, 1, 1, 0x13},
    };
    // The sides swap when the stage is odd and the flags are exactly 0x01. Side 0 of stage 1 then
    // reads byte 3, 0x13, but with 0x11 it reads byte 2, 0x12.
    for (const auto& [found, side, s, want] : cases) {
        lookups.returns(found);
        EXPECT_EQ(run(fn::get_mode_entry_span, side, s), want) << found << " " << side << " " << s;
    }
    EXPECT_FATAL(run(fn::get_mode_entry_span, 2, 0), 1, "get_mode_entry_span");
}

TEST_F(CompetitionTables, SettingBytesAndDivisions) {
    // The setting table's bytes 8 and 9 are the second table's bytes 0 and 1.
    for (uint32_t c = 0; c < 10; c++) {
        put_u8(ram::category_bytes + c, static_cast<uint8_t>(0x70 + c));
        put_u8(ram::category_bytes_b + c, static_cast<uint8_t>(0x90 + c));
    }
    for (uint32_t c = 0; c < 10; c++) {
        // This loop has to follow the one above: its values for categories 8 and 9, -3 and 10,
        // replace the second table's first two bytes. That is why categories 0 and 1 expect them
        // below.
        put_u8(ram::category_settings + c, static_cast<uint8_t>(c == 7 ? 0 : c == 8 ? 0xFD : c + 1));
    }
    team_count(6);
    // Slots are signed and the first match counts: 9 stands at positions 1 and 3 and is found at
    // 1. A value that is not in the list gives position 0.
    put_bytes(ram::bracket_slots.addr, std::string("\x05\x09\xFE\x09\x21\x22\x23\x24\x25\x0E", 10));
    for (int32_t c = 0; c < 10; c++) {
        category(c);
        EXPECT_EQ(run<int32_t>(fn::get_mode_table_byte), 0x70 + c);
        EXPECT_EQ(run<int32_t>(fn::get_mode_table_byte_b), c == 0 ? -3 : c == 1 ? 10 : static_cast<int8_t>(0x90 + c));
        EXPECT_EQ(run<int32_t>(fn::get_mode_setting_byte), c == 5 ? 6 : c == 7 ? 0 : c == 8 ? -3 : c + 1) << c;
    }
    // {category, value, quotient, remainder}: category 3 divides the list position by 4.
    const std::tuple<int32_t, int32_t, int32_t, int32_t> cases[] = {
        {0, 7, 7, 0}, {1, -7, -3, -1}, {5, 20, 3, 2}, {8, 7, -2, 1}, {8, -7, 2, -1}, {3, 0x0E, 2, 1}, {3, 9, 0, 1}, {3, 99, 0, 0},
    };
    // Division truncates toward zero and the remainder takes the sign of the value: -7 by 2 is -3
    // and -1, and 7 by -3 is -2 and 1. In category 3 the value 0x0E is at position 9, giving 2 and
    // 1.
    for (const auto& [c, v, q, rem] : cases) {
        category(c);
        EXPECT_EQ(run<int32_t>(fn::divide_by_mode_setting, v), q) << c << " " << v;
        EXPECT_EQ(run<int32_t>(fn::mod_by_mode_setting, v), rem) << c << " " << v;
    }
    EXPECT_EQ(run<int32_t>(fn::find_team_list_position, 5), 0);
    EXPECT_EQ(run<int32_t>(fn::find_team_list_position, -2), 2);
    EXPECT_EQ(run<int32_t>(fn::find_team_list_position, 0x0E), 9);
    EXPECT_EQ(run<int32_t>(fn::find_team_list_position, 0x7E), 0);
    category(7);
    // Category 7 has the setting 0, so the division must end the program.
    EXPECT_FATAL(run(fn::divide_by_mode_setting, 5), 1, "");
    EXPECT_EQ(run(fn::return_one), 1u);
    EXPECT_EQ(run(fn::return_zero_a), 0u);
    EXPECT_EQ(run(fn::return_zero_b), 0u);
}

TEST_F(CompetitionTables, RecordsAndSides) {
    // Entry 2 names team 40, and that team's first byte, 0xF3, is read as signed: -13. A negative
    // entry and the team number 0xFF both end the program.
    put_u8(ram::participant_records.addr + 1240 * 2, 40);
    put_u8(ram::competition_team_records.addr + 434 * 40, 0xF3);
    EXPECT_EQ(run<int32_t>(fn::get_1240_record_434_byte, 2), -13);
    EXPECT_FATAL(run(fn::get_1240_record_434_byte, -1), 1, "get_1240_record_434_byte");
    put_u8(ram::participant_records.addr + 1240 * 3, 0xFF);
    EXPECT_FATAL(run(fn::get_1240_record_434_byte, 3), 1, "get_1240_record_434_byte");
    put_u8(team(0), 17);
    put_u8(team(1), 23);
    const std::pair<uint8_t, int32_t> sides[] = {{17, 0}, {23, 1}, {5, -1}};
    for (const auto& [id, want] : sides) {
        put_u8(ram::competition_team_records.addr + 434 * 7, id);
        // The id in the competition record is compared with those of the two sides, 17 and 23. An
        // id that neither side has gives -1.
        EXPECT_EQ(run<int32_t>(fn::get_comp_team_side, 7), want);
    }

    support::RoutineStub pairings(fn::get_round_match_count);
    support::RoutineStub lookups(fn::compare_1240_record_lookups, [](uint8_t* rd, recomp_context* c) {
        const auto [a, b] = recomp::read_args<int8_t, int8_t>(rd, c);
        recomp::write_result(c, a == 4 || b == -4 ? 1u : 0u);
    });
    // The pairs are (1, 2), (3, 5), (6, -4) and (4, 0). The length is given because the text ends
    // in a zero byte that would otherwise be dropped.
    put_bytes(0x80200000, std::string("\x01\x02\x03\x05\x06\xFC\x04\x00", 8));
    // The count is taken as a signed halfword: 0xFFFF is -1 and searches nothing, and 0x10003 is 3
    // and reaches pair 2. With 4, pair 3 would match too, but the first match is returned.
    const std::pair<uint32_t, int32_t> counts[] = {{4, 2}, {2, -1}, {0, -1}, {0xFFFF, -1}, {0x10003, 2}};
    for (const auto& [count, want] : counts) {
        pairings.returns(count);
        EXPECT_EQ(run<int32_t>(fn::find_pair_with_comp_entry, 0x80200000), want) << count;
    }
}

} // namespace
