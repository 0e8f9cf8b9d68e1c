/*
 * Checks how formations and squad slots are filled into each side's team record from the game's
 * tables. A side first receives all 17 standard formations of 11 six-byte positions at 0x7F4; then
 * the formation of the team numbered in the record's byte 0 replaces one slot, so
 * copy_default_formation has to run before apply_team_formation. Table entries are computed from
 * their index, which makes a misplaced one visible. Team numbers, slots and sides out of range
 * must stop the game.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "team_test.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

class Formations : public TeamTest {
protected:
    // Position entry i of a table: depth i, lateral i - 90 (zero for entry 90), bytes i and ~i.
    void put_entry(uint32_t at, uint32_t i) {
        put_u16(at, static_cast<uint16_t>(i));
        put_u16(at + 2, static_cast<uint16_t>(static_cast<int32_t>(i) - 90));
        put_u8(at + 4, static_cast<uint8_t>(i));
        put_u8(at + 5, static_cast<uint8_t>(~i));
    }
    void put_standard_formations() {
        for (uint32_t i = 0; i < 187; i++) {
            put_entry(ram::standard_formations + 6 * i, i);
        }
    }
    static uint32_t area(uint32_t side) { return team(side) + 0x7F4; }
};

TEST_F(Formations, StandardFormationsAreCopiedWithTheLateralSignFlipped) {
    put_standard_formations();
    run(fn::copy_default_formations_both_sides);
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t i = 0; i < 187; i++) {
            const uint32_t at = area(side) + 6 * i;
            EXPECT_EQ(static_cast<int16_t>(u16(at)), static_cast<int16_t>(i));
            EXPECT_EQ(static_cast<int16_t>(u16(at + 2)), static_cast<int16_t>(90 - static_cast<int32_t>(i))) << "a zero stays zero at 90";
            EXPECT_EQ(u8(at + 4), static_cast<uint8_t>(i));
            EXPECT_EQ(u8(at + 5), static_cast<uint8_t>(~i));
        }
    }
    EXPECT_EQ(u8(area(0) + 6 * 187), 0) << "nothing past the 17 formations";
}

TEST_F(Formations, TeamFormationOverwritesOnlyTheSlotItsSetUpEntryNames) {
    put_standard_formations();
    for (uint32_t i = 0; i < 11; i++) {
        put_entry(ram::team_formations + 66 * 42 + 6 * i, 200 + i);
    }
    put_u8(ram::team_setup_entries + 6 * 42 + 5, 9);
    put_u8(team(1), 42);
    run(fn::copy_default_formation, 1);
    run(fn::apply_team_formation, 1);
    EXPECT_EQ(u8(team(1) + 1), 9);
    for (uint32_t i = 0; i < 187; i++) {
        const uint32_t at = area(1) + 6 * i;
        // Slot 9 covers entries 99 to 109, so entry 99 must hold depth 200 and lateral 90 - 200 =
        // -110: the team's own formation has its lateral sign flipped too.
        const uint32_t source = i / 11 == 9 ? 200 + i % 11 : i;
        EXPECT_EQ(static_cast<int16_t>(u16(at)), static_cast<int16_t>(source)) << i;
        EXPECT_EQ(static_cast<int16_t>(u16(at + 2)), static_cast<int16_t>(90 - static_cast<int32_t>(source))) << i;
    }
}

TEST_F(Formations, EditTeamsKeepTheStandardFormationInTheirSlot) {
    put_standard_formations();
    put_u8(ram::team_setup_entries + 6 * 111 + 5, 3);
    put_u8(team(0), 111);
    run(fn::copy_default_formation, 0);
    const auto before = bytes(area(0), 17 * 66);
    run(fn::apply_team_formation, 0);
    // The slot number is still recorded for team 111; only the overwriting of the slot is left
    // out.
    EXPECT_EQ(u8(team(0) + 1), 3);
    EXPECT_EQ(bytes(area(0), 17 * 66), before);

    put_u8(team(0), 114);
    EXPECT_FATAL(run(fn::apply_team_formation, 0), 1, "apply_team_formation");
    put_u8(team(0), 5);
    // Slots run from 0 to 16, so 17 would land behind the last formation.
    put_u8(ram::team_setup_entries + 6 * 5 + 5, 17);
    EXPECT_FATAL(run(fn::apply_team_formation, 0), 1, "apply_team_formation");
    EXPECT_FATAL(run(fn::copy_default_formation, 2), 1, "copy_default_formation");
}

TEST_F(Formations, DefaultSquadSlotsAndDesignatedPlayers) {
    // Team 7's default order holds player index 21 - i at member i; player 30 is not in it.
    for (uint32_t i = 0; i < 22; i++) {
        put_u8(ram::default_squad_order + 22 * 7 + i, static_cast<uint8_t>(21 - i));
    }
    // Member 21 already holds 21 - 21 = 0, so the search must stop at 15. A player who is not in
    // the order gives 22, one past the last member.
    put_u8(ram::default_squad_order + 22 * 7 + 15, 0); // 0 occurs twice: the first counts
    EXPECT_EQ(run(fn::find_default_squad_slot, 7, 21), 0u);
    EXPECT_EQ(run(fn::find_default_squad_slot, 7, 0), 15u);
    EXPECT_EQ(run(fn::find_default_squad_slot, 7, 30), 22u);

    // The length is passed because the zero in second place would end a plain C string.
    put_bytes(ram::team_setup_entries + 6 * 7, std::string("\x15\x00\x1E\x0A\x02\x05", 6));
    put_u8(team(1), 7);
    fill_rdram(team(1) + 0xE43, 0xEE, 6);
    run(fn::set_team_slot_bytes, 1);
    // The first four setup bytes become squad slots in the same places, with 22 for the missing
    // player 30. The fifth, 2, goes to the sixth place as 21 - 2 = 19, and the fifth place keeps
    // its 0xEE.
    EXPECT_EQ(bytes(team(1) + 0xE43, 6), (std::vector<uint8_t>{0, 15, 22, 11, 0xEE, 19}));

    run(fn::build_squad_byte_pairs, 0x80300000, 7);
    for (uint32_t i = 0; i < 22; i++) {
        EXPECT_EQ(u8(0x80300000 + 2 * i), 7);
        EXPECT_EQ(u8(0x80300000 + 2 * i + 1), u8(ram::default_squad_order + 22 * 7 + i));
    }
    EXPECT_FATAL(run(fn::find_default_squad_slot, 114, 0), 1, "find_default_squad_slot");
    put_u8(team(0), 200);
    EXPECT_FATAL(run(fn::set_team_slot_bytes, 0), 1, "set_team_slot_bytes");
}

} // namespace
