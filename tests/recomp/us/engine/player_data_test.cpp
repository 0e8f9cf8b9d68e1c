/*
 * Checks the routines that turn a team and an index into the address of a player record, and the
 * accessors, setters and code lookups around them. Each test writes bytes into emulated memory and
 * compares what the routine returns or leaves behind. The lookups build on one another: a two-byte
 * squad entry names a team and an index, a line-up slot names a stored player, and a set byte
 * selects which of two sets of edit teams is read.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t database = 0x801C2200;
constexpr uint32_t edit_set0 = ram::edit_teams_image0.addr;
constexpr uint32_t edit_set1 = ram::edit_teams_image1.addr;

class PlayerData : public TeamTest {};

TEST_F(PlayerData, RecordOfEveryTeamClass) {
    // Edit team 110 (e = 1): slot 4 is empty in both sets, slot 5 occupied.
    for (uint32_t set : {edit_set0, edit_set1}) {
        // An edit team takes 1300 bytes and its slot bytes come first; 0xFF marks an empty slot,
        // for which the lookup answers 0.
        put_u8(set + 1300 + 4, 0xFF);
        put_u8(set + 1300 + 5, 0x00);
    }
    struct Case {
        uint8_t set_byte;
        uint32_t team, index, expected;
    };
    // Database records are 56 bytes, 22 to a team: team 5, index 3 lies 56 * 113 = 6328 bytes in.
    // Teams 109 to 113 are edit teams, counted from 109, with records from + 0x44. A set byte of 1
    // picks the second set; 0, 2 and 7 pick the first. Teams 115 and 200 get the database's first
    // record, although the index is not 0.
    const Case cases[] = {
        {0, 0, 0, database},
        {0, 5, 3, database + 56 * (5 * 22 + 3)},
        {0, 105, 21, database + 56 * (105 * 22 + 21)},
        {0, 106, 0, ram::default_player_data},
        {0, 107, 5, ram::default_player_data},
        {0, 108, 21, ram::default_player_data},
        {0, 114, 7, ram::team114_player_data},
        {0, 115, 7, database},
        {0, 200, 3, database},
        {0, 110, 4, 0},
        {0, 110, 5, edit_set0 + 1300 + 0x44 + 56 * 5},
        {1, 110, 5, edit_set1 + 1300 + 0x44 + 56 * 5},
        {1, 110, 4, 0},
        {2, 110, 5, edit_set0 + 1300 + 0x44 + 56 * 5},
        {7, 110, 5, edit_set0 + 1300 + 0x44 + 56 * 5},
        {1, 113, 0, edit_set1 + 4 * 1300 + 0x44},
        {1, 109, 21, edit_set1 + 0x44 + 56 * 21},
    };
    for (const Case& c : cases) {
        put_u8(ram::squad_source_byte.addr, c.set_byte);
        EXPECT_EQ(run(fn::get_player_data, c.team, c.index), c.expected) << "team " << c.team << " index " << c.index << " set " << int(c.set_byte);
    }
    EXPECT_FATAL(run(fn::get_player_data, 3, 22), 1, "get_player_data");
}

TEST_F(PlayerData, SquadAndItemAccessors) {
    put_u8(squad(40) + 2 * 7, 12);
    put_u8(squad(40) + 2 * 7 + 1, 9);
    // The entry's two bytes are team 12 and index 9, so the record is number 12 * 22 + 9 = 273.
    const uint32_t record = database + 56 * (12 * 22 + 9);
    put_u8(record + 0x0B, 0xFF);
    EXPECT_EQ(run(fn::get_squad_entry_address, 40, 7), squad(40) + 14);
    EXPECT_EQ(run(fn::get_squad_member_data, 40, 7), record);
    // The byte holds 0xFF yet the item reads 0x3F, since the item is six bits wide.
    EXPECT_EQ(run(fn::get_squad_member_item, 40, 7, 31), 0x3Fu);
    EXPECT_EQ(run(fn::get_player_data_item, 12, 9, 31), 0x3Fu);

    // Record 3 belongs to team 40; any other answers -1, which the routine must refuse.
    support::RoutineStub comp(fn::get_434_record_byte0, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4 == 3 ? 40 : -1; });
    EXPECT_EQ(run(fn::get_comp_team_squad_entry, 3, 7), squad(40) + 14);
    EXPECT_EQ(run(fn::get_comp_team_member_item, 3, 7, 31), 0x3Fu);
    EXPECT_FATAL(run(fn::get_comp_team_squad_entry, 2, 7), 1, "get_comp_team_squad_entry");

    put_u8(member(1, 20) + 0x2E, 77);
    EXPECT_EQ(run(fn::get_team_player_item, 1, 20, 15), 77u) << "storage index, not line-up slot";

    EXPECT_FATAL(run(fn::get_squad_entry_address, 114, 0), 1, "get_squad_entry_address");
    EXPECT_FATAL(run(fn::get_squad_entry_address, 0, -1), 1, "get_squad_entry_address");
    EXPECT_FATAL(run(fn::get_squad_member_data, 0, 22), 1, "get_squad_member_data");
    EXPECT_FATAL(run(fn::get_team_player_item, 2, 0, 0), 1, "get_team_player_item");
}

TEST_F(PlayerData, SquadMemberDataAsksTheRoutineTheLookupGives) {
    put_u8(squad(40) + 2 * 7, 12);
    put_u8(squad(40) + 2 * 7 + 1, 9);
    // The made-up address carries both arguments: 12 and 9 give 0x80300C09. The cast to int32_t
    // sign-extends it, as a 32-bit value is kept in a 64-bit MIPS register.
    support::RoutineStub data(fn::get_player_data, [](uint8_t*, recomp_context* ctx) {
        ctx->r2 = static_cast<int32_t>(0x80300000 + 0x100 * (ctx->r4 & 0xFF) + (ctx->r5 & 0xFF));
    });
    EXPECT_EQ(run(fn::get_squad_member_data, 40, 7), 0x80300000u + 0x100 * 12 + 9);
    EXPECT_EQ(data.call_count(), 1u);
}

TEST_F(PlayerData, DispatchChoosesTheEditSetThenANibbleOrAnItem) {
    for (uint32_t c = 0; c < 12; c++) {
        put_u8(ram::nibble_byte_offsets + c, static_cast<uint8_t>(c % 5));
        put_u8(ram::nibble_high_flags + c, static_cast<uint8_t>(c & 1));
    }
    put_bytes(team(1) + 0xF84 + 5 * 3, "\x12\x34\x56\x78\x9A");
    put_u8(member(1, 3) + 0x10, 0x5D);
    struct Case {
        uint8_t mode, selector1, code;
        uint32_t value, set_byte;
    };
    // Bit 0x80 makes the rest of the code a nibble number: 9 gives byte 9 % 5 = 4, which is 0x9A,
    // and the odd number takes its high half, 9. Without the bit the code is an item. For side 1
    // the set byte becomes 1 in modes 0 and 2 with a selector of 1, and 2 in the other cases here.
    const Case cases[] = {
        {0, 1, 0x80 | 0, 0x2, 1},  // byte 0 low nibble
        {2, 1, 0x80 | 1, 0x3, 1},  // byte 1 high nibble
        {0, 0, 0x80 | 9, 0x9, 2},  // byte 4 high nibble
        {3, 1, 0x80 | 4, 0xA, 2},  // byte 4 low nibble
        {0, 1, 24, 0x5D, 1},       // item 24 of the stored player
    };
    for (const Case& c : cases) {
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(ram::special_team_selectors.addr + 1, c.selector1);
        put_u8(ram::squad_source_byte.addr, 9);
        EXPECT_EQ(run(fn::dispatch_player_code, 1, 3, c.code), c.value) << int(c.code);
        EXPECT_EQ(u8(ram::squad_source_byte.addr), c.set_byte) << int(c.code);
    }
    put_u8(ram::match_mode.addr, 0);
    put_u8(ram::special_team_selectors.addr, 1);
    run(fn::select_edit_team_set, 0);
    EXPECT_EQ(u8(ram::squad_source_byte.addr), 0);
    EXPECT_FATAL(run(fn::select_edit_team_set, 2), 1, "select_edit_team_set");
    EXPECT_FATAL(run(fn::get_team_player_nibble, 0, 0, 12), 1, "get_team_player_nibble");
}

TEST_F(PlayerData, ClearingARecordKeepsItsLastTwoBytesAndTakesTheDefaultName) {
    constexpr uint32_t p = 0x80300000;
    fill_rdram(p, 0xA5, 56);
    put_bytes(ram::player_default_bytes, "DEFAULTS");
    run(fn::clear_player_data, p);
    std::vector<uint8_t> expected(56, 0);
    for (uint32_t i = 0; i < 8; i++) {
        expected[0x18 + i] = "DEFAULTS"[i];
    }
    expected[0x36] = expected[0x37] = 0xA5;
    EXPECT_EQ(bytes(p, 56), expected);

    identity_lineups();
    // Slot 2 holds stored player 15, so the record to clear is found through the line-up.
    put_u8(lineup(0) + 2, 15);
    fill_rdram(member(0, 15), 0xA5, 76);
    run(fn::clear_lineup_player, 0, 2);
    std::vector<uint8_t> cleared(76, 0xA5);
    // Here the whole 56 bytes go to zero, with no default name and without sparing bytes 0x36 and
    // 0x37; the 20 bytes after them keep their pattern.
    std::fill(cleared.begin(), cleared.begin() + 56, 0);
    cleared[0x38 + 6] = 0xA5; // attribute 14 ORs 1 into byte +6
    EXPECT_EQ(bytes(member(0, 15), 76), cleared);
}

TEST_F(PlayerData, SmallSetters) {
    constexpr uint32_t p = 0x80300000;
    put_u16(p + 2, 0x0003);
    run(fn::set_special_player_pointer, p);
    EXPECT_EQ(u8(us::frontend::shared::ram::keep_hidden_status.addr), 1);
    EXPECT_EQ(u32(p + 8), ram::default_player_data);
    EXPECT_EQ(u16(p + 2), 0x0103);
    run(fn::set_indexed_flag_byte, 200, 0x42);
    EXPECT_EQ(u8(us::frontend::shared::ram::special_member_counts_found + 200), 0x42);

    put_u8(squad(3) + 4, 17);
    put_u8(squad(3) + 5, 11);
    support::RoutineStub zero(fn::return_zero_c);
    EXPECT_EQ(run(fn::get_squad_member_stub, 3, 2), 0u);
    ASSERT_EQ(zero.call_count(), 1u);
    EXPECT_EQ(zero.calls()[0].arg(0), 17u);
    EXPECT_EQ(zero.calls()[0].arg(1), 11u);
}

TEST_F(PlayerData, AppearanceCodes) {
    // Entry bytes say where they lie: row r, entry hi gives {0x10 r + hi, 0x80 + 0x10 r + hi}.
    for (uint32_t row = 0; row < 5; row++) {
        for (uint32_t hi = 0; hi < 12; hi++) {
            const uint32_t at = ram::appearance_rows + 24 * row + 2 * hi;
            // Entries that would reach 0x8007A0A4 are left out.
            if (at + 1 < 0x8007A0A4) {
                put_u8(at, static_cast<uint8_t>(0x10 * row + hi));
                put_u8(at + 1, static_cast<uint8_t>(0x80 + 0x10 * row + hi));
            }
        }
    }
    struct Case {
        uint8_t code, nibbles, a, b;
    };
    // Codes from 0xB0 give one fixed pair and 0x58 to 0xAF four bands; below 0x58 the nibbles
    // decide. A low nibble D, E or F comes before a high F, so 0xFF gives 0xE0. Otherwise the low
    // nibble leads to the row and the high one to the entry: 0x74 is row 1, entry 7, hence 0x17
    // and 0x97. 0xB0 and 0xE8 reach the tall entries 0 and 3, counted from B.
    const Case cases[] = {
        {0xB0, 0x00, 0x94, 0xB0}, {0xFF, 0x35, 0x94, 0xB0},
        {0x58, 0x00, 0x97, 0x00}, {0x6E, 0x00, 0x97, 0x00}, {0x6F, 0x00, 0x97, 0x10}, {0x84, 0x00, 0x97, 0x10},
        {0x85, 0x00, 0x97, 0x20}, {0x9B, 0x00, 0x97, 0x20}, {0x9C, 0x00, 0x97, 0x30}, {0xAF, 0x00, 0x97, 0x30},
        {0x57, 0x0D, 0x94, 0xC0}, {0x00, 0x3E, 0x94, 0xD0}, {0x10, 0xFF, 0x94, 0xE0},
        {0x00, 0xF0, 0x94, 0xF0}, {0x00, 0xFC, 0x94, 0xF0},
        {0x00, 0xB0, 0x40, 0xC0}, {0x00, 0xE8, 0x43, 0xC3}, // the tall entries after row 3
        {0x00, 0x00, 0x00, 0x80}, {0x00, 0xA1, 0x0A, 0x8A},
        {0x00, 0x32, 0x13, 0x93}, {0x00, 0x74, 0x17, 0x97},
        {0x00, 0x55, 0x25, 0xA5}, {0x00, 0x06, 0x20, 0xA0},
        {0x00, 0x27, 0x32, 0xB2}, {0x00, 0x98, 0x39, 0xB9},
        {0x00, 0x09, 0x00, 0x00}, {0x00, 0x5C, 0x00, 0x00},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(fn::get_appearance_code_a, c.code, c.nibbles), c.a) << std::hex << int(c.code) << " " << int(c.nibbles);
        EXPECT_EQ(run(fn::get_appearance_code_b, c.code, c.nibbles), c.b) << std::hex << int(c.code) << " " << int(c.nibbles);
    }
}

} // namespace
