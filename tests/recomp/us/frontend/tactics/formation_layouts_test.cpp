// Formation layouts on synthetic per-team tables: the default layout of kind 2 and the layouts
// composed line by line from a formation number, kinds stepped and applied.
#include <gtest/gtest.h>

#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint8_t team_id = 5;
constexpr uint32_t scratch = ram::scratch_layout;
// Position sets of the test, one per line: four of line 1, four of line 2, two of line 3.
constexpr uint32_t defence_sets = 0x80300000;
constexpr uint32_t midfield_sets = 0x80300100;
constexpr uint32_t attack_sets = 0x80300200;
constexpr uint32_t patterns_of_4 = 0x80300300;
constexpr uint32_t patterns_of_2 = 0x80300340;
constexpr uint32_t empty_block = 0x80300400;

class FormationLayouts : public TacticsTest {
protected:
    FormationLayouts() {
        put_u8(team(0), team_id);
        // Every set and pattern table exists (zeroed); the cases below fill the ones they read.
        for (uint32_t i = 0; i < 15; i++) {
            put_u32(ram::position_set_table + 4 * i, empty_block);
        }
        for (uint32_t n = 0; n <= 10; n++) {
            put_u32(ram::line_pattern_table + 4 * n, empty_block);
        }
        put_u32(ram::position_set_table + 4 * 3, defence_sets);   // line 1, 4 players
        put_u32(ram::position_set_table + 4 * 7, midfield_sets);  // line 2, 4 players
        put_u32(ram::position_set_table + 4 * 11, attack_sets);   // line 3, 2 players
        put_u32(ram::line_pattern_table + 4 * 4, patterns_of_4);
        put_u32(ram::line_pattern_table + 4 * 2, patterns_of_2);
        // Three variants of each set; every entry says where it came from.
        for (uint32_t v = 0; v < 3; v++) {
            for (uint32_t i = 0; i < 4; i++) {
                put_position(defence_sets + 24 * v + 6 * i, {int16_t(100 + 10 * v + i), int16_t(-7), 0xC1, uint8_t(1 + i)});
                put_position(midfield_sets + 24 * v + 6 * i, {int16_t(200 + 10 * v + i), int16_t(i), 0x02, uint8_t(5 + i % 3)});
            }
            for (uint32_t i = 0; i < 2; i++) {
                put_position(attack_sets + 12 * v + 6 * i, {int16_t(300 + 10 * v + i), int16_t(i), 0x43, uint8_t(8 + i)});
            }
        }
        // Pattern 1 of four marks the second and fourth; pattern 2 of two marks the first.
        put_bytes(patterns_of_4, std::string("\x00\x00\x00\x00\x00\x40\x00\x40", 8));
        put_bytes(patterns_of_2, std::string("\x00\x00\x00\x00\x40\x00", 6));
    }
    // Kind record c of the team: formation index and the three line variants; line patterns.
    void put_kind(uint32_t c, uint8_t index, uint8_t v1, uint8_t v2, uint8_t v3, int8_t p1, int8_t p2, int8_t p3) {
        const uint32_t at = ram::formation_kind_records + 16 * team_id + 4 * c;
        put_u8(at, index);
        put_u8(at + 1, v1);
        put_u8(at + 2, v2);
        put_u8(at + 3, v3);
        const uint32_t patterns = ram::line_pattern_numbers + 12 * team_id + 3 * c;
        put_u8(patterns, static_cast<uint8_t>(p1));
        put_u8(patterns + 1, static_cast<uint8_t>(p2));
        put_u8(patterns + 2, static_cast<uint8_t>(p3));
    }
    void put_formation_number(uint32_t index, int16_t number) {
        put_u16(ram::formation_numbers + 2 * index, static_cast<uint16_t>(number));
    }
    // The team's default layout (kind 2) and its formation index.
    void put_default_layout(uint8_t index) {
        put_u8(ram::team_setup_entries + 6 * team_id + 5, index);
        for (uint32_t slot = 0; slot < 11; slot++) {
            put_position(entry(ram::team_formations + 66 * team_id, slot),
                         {int16_t(50 * slot), int16_t(slot % 2 ? 30 : -40), uint8_t(0x80 | slot % 4), uint8_t(slot)});
        }
    }
    uint16_t entry_half(uint32_t layout, uint32_t slot, uint32_t offset) { return u16(entry(layout, slot) + offset); }
};

TEST_F(FormationLayouts, LineCountsComeFromTheFormationNumberDigits) {
    const std::pair<int16_t, std::array<int32_t, 5>> cases[] = {
        {442, {0, 4, 4, 2, 0}}, {352, {0, 3, 5, 2, 0}}, {-442, {0, -4, -4, -2, 0}}, {1000, {0, 10, 0, 0, 0}}};
    for (const auto& [number, digits] : cases) {
        put_formation_number(3, number);
        for (int8_t line = 0; line < 5; line++) {
            EXPECT_EQ(static_cast<int32_t>(run(fn::get_formation_line_count, int8_t{3}, line)), digits[line]) << number;
        }
    }
    // Line 2's sets start one count later: four players of line 2 are word 5 + (4 - 2).
    EXPECT_EQ(run(fn::get_line_position_set, int8_t{2}, int8_t{4}, int8_t{0}), midfield_sets);
    EXPECT_EQ(run(fn::get_line_position_set, int8_t{1}, int8_t{4}, int8_t{2}), defence_sets + 48);
    EXPECT_EQ(run(fn::get_line_pattern, int8_t{4}, int8_t{1}), patterns_of_4 + 4);
}

TEST_F(FormationLayouts, Formation442FillsTheLinesInOrderAndMarksThePatterns) {
    support::RoutineStub clock(fn::sum_setting_halfwords);
    put_formation_number(7, 442);
    put_kind(0, 7, 1, 0, 2, 1, 0, 2);
    fill_rdram(scratch, 0xAA, 66);

    ASSERT_EQ(run(fn::build_formation_layout, int8_t{0}, uint8_t{0}, scratch), 7u);
    EXPECT_EQ(bytes(scratch, 6), std::vector<uint8_t>(6, 0xAA)) << "the goalkeeper's entry stays";
    for (uint32_t i = 0; i < 4; i++) {
        // Defence variant 1, pattern 1: bit 6 where the pattern byte is 64, bit 7 kept.
        EXPECT_EQ(entry_half(scratch, 1 + i, 0), 110 + i);
        EXPECT_EQ(u8(entry(scratch, 1 + i) + 4), i % 2 ? 0xC1 : 0x81) << i;
        EXPECT_EQ(u8(entry(scratch, 1 + i) + 5), 1 + i);
        // Midfield variant 0, pattern 0: no marks.
        EXPECT_EQ(entry_half(scratch, 5 + i, 0), 200 + i);
        EXPECT_EQ(u8(entry(scratch, 5 + i) + 4), 0x02);
    }
    for (uint32_t i = 0; i < 2; i++) {
        EXPECT_EQ(entry_half(scratch, 9 + i, 0), 320 + i);
        EXPECT_EQ(u8(entry(scratch, 9 + i) + 4), i == 0 ? 0x43 : 0x03) << i;
    }

    // Applied to the team record: index first, then the layout into it, then the time.
    clock.returns(777);
    put_u8(team(0) + 0x11DC, 3);
    ASSERT_EQ(run(fn::apply_formation_kind, int8_t{0}, uint8_t{0}), 7u);
    EXPECT_EQ(u8(team(0) + 0x01), 7);
    EXPECT_EQ(u8(team(0) + 0x11DC), 0);
    EXPECT_EQ(u16(team(0) + 0x11D8), 777);
    EXPECT_EQ(bytes(entry(layout_of(0, 7), 1), 60), bytes(entry(scratch, 1), 60));
}

TEST_F(FormationLayouts, KindsReadTheirOwnRecords) {
    // Kinds 0, 1, 3 and 4 read records 0-3; empty formations copy and mark nothing.
    const std::pair<uint8_t, uint8_t> kinds[] = {{0, 11}, {1, 12}, {3, 13}, {4, 14}};
    for (uint32_t c = 0; c < 4; c++) {
        put_kind(c, static_cast<uint8_t>(11 + c), 0, 0, 0, 0, 0, 0);
    }
    fill_rdram(scratch, 0x5A, 66);
    for (const auto& [kind, index] : kinds) {
        EXPECT_EQ(run(fn::build_formation_layout, int8_t{0}, kind, scratch), index) << int(kind);
    }
    EXPECT_EQ(bytes(scratch, 66), std::vector<uint8_t>(66, 0x5A));
}

TEST_F(FormationLayouts, DefaultKindIsCopiedNegatedAndComparesEqualOnceApplied) {
    support::RoutineStub clock(fn::sum_setting_halfwords);
    put_default_layout(9);
    ASSERT_EQ(run(fn::build_formation_layout, int8_t{0}, uint8_t{2}, scratch), 9u);
    for (uint32_t slot = 0; slot < 11; slot++) {
        EXPECT_EQ(entry_half(scratch, slot, 0), 50 * slot);
        EXPECT_EQ(static_cast<int16_t>(entry_half(scratch, slot, 2)), slot % 2 ? -30 : 40) << slot;
        EXPECT_EQ(entry_half(scratch, slot, 4), ((0x80 | slot % 4) << 8) | slot);
    }
    // Stepping from kind 1 up by one applies kind 2 into the team record the same way.
    put_u8(team(0) + 0x11DC, 1);
    ASSERT_EQ(run(fn::shift_formation_kind, int8_t{0}, uint8_t{0}, int8_t{1}), 9u);
    EXPECT_EQ(u8(team(0) + 0x11DC), 2);
    EXPECT_EQ(u8(team(0) + 0x01), 9);
    EXPECT_EQ(run(fn::formation_entries_equal, scratch, layout_of(0, 9)), 1u);
    put_u16(entry(scratch, 0), 0xBEEF);
    EXPECT_EQ(run(fn::formation_entries_equal, scratch, layout_of(0, 9)), 1u) << "entry 0 is not compared";
    for (const uint32_t offset : {0u, 2u, 4u, 5u}) {
        const uint32_t a = entry(scratch, 10) + offset;
        put_u8(a, static_cast<uint8_t>(u8(a) ^ 1));
        EXPECT_EQ(run(fn::formation_entries_equal, scratch, layout_of(0, 9)), 0u) << offset;
        put_u8(a, static_cast<uint8_t>(u8(a) ^ 1));
    }

    // A settings record names the kind per side at +0x1A.
    put_u8(team(0) + 0x11DC, 0);
    put_u8(0x80310000 + 0x1A, 2);
    EXPECT_EQ(run(fn::apply_formation_kind_from_table, int8_t{0}, 0x80310000u), 9u);
    EXPECT_EQ(u8(team(0) + 0x11DC), 2);
}

TEST_F(FormationLayouts, KindsFiveAndAboveChangeNothing) {
    support::RoutineStub clock(fn::sum_setting_halfwords);
    put_default_layout(9);
    fill_rdram(scratch, 0x33, 66);
    const auto record = bytes(team(0), us::team_record::size);
    for (const uint8_t kind : {uint8_t{5}, uint8_t{6}, uint8_t{255}}) {
        EXPECT_EQ(static_cast<int32_t>(run(fn::build_formation_layout, int8_t{0}, kind, scratch)), -1) << int(kind);
        EXPECT_EQ(static_cast<int32_t>(run(fn::apply_formation_kind, int8_t{0}, kind)), -1) << int(kind);
    }
    EXPECT_EQ(bytes(scratch, 66), std::vector<uint8_t>(66, 0x33));
    EXPECT_EQ(bytes(team(0), us::team_record::size), record);
    EXPECT_EQ(clock.call_count(), 0u);
}

TEST_F(FormationLayouts, NextKindClampsAndReportsNoChange) {
    struct Case {
        int8_t kind;
        uint8_t direction;
        int8_t step;
        int32_t next;
    };
    const Case cases[] = {
        {4, 0, 1, -1}, {3, 0, 2, 4}, {1, 0, 1, 2}, {0, 1, 1, -1}, {2, 1, 1, 1},
        {4, 1, 9, 0},  {2, 2, 1, -1}, {0, 2, 3, -1}, {2, 0xFF, 1, -1},
    };
    for (const Case& c : cases) {
        put_u8(team(1) + 0x11DC, static_cast<uint8_t>(c.kind));
        EXPECT_EQ(static_cast<int32_t>(run(fn::next_formation_kind, int8_t{1}, c.direction, c.step)), c.next)
            << int(c.kind) << " " << int(c.direction) << " " << int(c.step);
    }
    // No change: shifting applies nothing.
    support::RoutineStub clock(fn::sum_setting_halfwords);
    put_u8(team(1) + 0x11DC, 4);
    EXPECT_EQ(static_cast<int32_t>(run(fn::shift_formation_kind, int8_t{1}, uint8_t{0}, int8_t{1})), -1);
    EXPECT_EQ(clock.call_count(), 0u);
}

TEST_F(FormationLayouts, BadTablesEndTheProgramBeforeWritingPastTheLayouts) {
    support::RoutineStub clock(fn::sum_setting_halfwords);
    // A formation index past the 17 layouts, from a kind record or the default table.
    put_kind(0, 17, 0, 0, 0, 0, 0, 0);
    EXPECT_FATAL(run(fn::apply_formation_kind, int8_t{0}, uint8_t{0}), 1, "apply_formation_kind (0x803B60E8): formation index 17");
    put_u8(team(0) + 0x11DC, 1);
    EXPECT_FATAL(run(fn::shift_formation_kind, int8_t{0}, uint8_t{1}, int8_t{1}), 1, "shift_formation_kind (0x803B7A94): formation index 17");
    put_default_layout(200);
    EXPECT_FATAL(run(fn::apply_formation_kind, int8_t{0}, uint8_t{2}), 1, "apply_formation_kind (0x803B60E8): formation index 200");
    EXPECT_EQ(u8(team(0) + 0x01), 0) << "nothing written past the kind";
    // Eleven outfield players: 4-6-1 would write a twelfth entry.
    put_formation_number(3, 461);
    put_kind(1, 3, 0, 0, 0, 0, 0, 0);
    EXPECT_FATAL(run(fn::build_formation_layout, int8_t{0}, uint8_t{1}, scratch), 1,
                 "build_formation_layout (0x803B3C20): formation 3 puts 1 players in line 3 after 10 others");
    put_formation_number(3, -100);
    EXPECT_FATAL(run(fn::build_formation_layout, int8_t{0}, uint8_t{1}, scratch), 1, "puts -1 players in line 1");
}

} // namespace
