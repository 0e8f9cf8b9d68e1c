/*
 * Checks the routines that look up a player's attribute by its id, whichever record holds the
 * player. Some ids are bit fields found through a table of id and width pairs, some are plain
 * bytes with an offset or a mask, and id 64 comes from a nibble table or the kit flags. The tests
 * plant known bytes in each kind of record and compare every lookup with a value worked out
 * separately. The packed ids depend on the field table being in memory, so the tests that read
 * them through it write it first.
 */
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Teams follow each other every 1232 bytes and players every 56, which makes 22 players to a team.
constexpr uint32_t database = us::ram::player_database.addr;
constexpr uint32_t record_addr = 0x80300000;
constexpr uint32_t table_addr = 0x80300100;

// The game's field table as these tests lay it out: ids 25, 27, 28, 29, 30, 36, 99 with
// widths 4, 5, 3, 4, 4, 8, 4 (32 bits in all).
const uint8_t field_table[7][2] = {{25, 4}, {27, 5}, {28, 3}, {29, 4}, {30, 4}, {36, 8}, {99, 4}};

class AttributeLookups : public TeamTest {
protected:
    // Lays the table out as the routines read it: an id byte, then a width byte, with no end mark.
    void put_field_table() {
        for (uint32_t e = 0; e < 7; e++) {
            put_u8(ram::packed_field_table + 2 * e, field_table[e][0]);
            put_u8(ram::packed_field_table + 2 * e + 1, field_table[e][1]);
        }
    }
    // Value of `id` in the 32-bit word w under the table above.
    static uint32_t field_of(uint32_t w, uint8_t id) {
        // Fields are packed from the top bit down, so a field's offset is the sum of the widths
        // before it. Id 28 starts at 4 + 5 = 9 and is 3 wide, so 0x12345678 gives (w >> 20) & 7 =
        // 3.
        uint32_t offset = 0;
        for (const auto& e : field_table) {
            if (e[0] == id) {
                return (w >> (32 - offset - e[1])) & ((1u << e[1]) - 1);
            }
            offset += e[1];
        }
        return 0;
    }
    // Stores the highest byte first, so that the first field of the table begins at the top bit of
    // the first byte.
    void put_word_bytes(uint32_t at, uint32_t w) {
        for (uint32_t b = 0; b < 4; b++) {
            put_u8(at + b, static_cast<uint8_t>(w >> (24 - 8 * b)));
        }
    }
};

// Compares the field reader with a string of 32 binary digits, where a field is simply a
// substring.
TEST_F(AttributeLookups, PackedFieldsMatchABitStringOverRandomTables) {
    std::mt19937 rng(2107);
    for (int n = 0; n < 300; n++) {
        const uint32_t count = rng() % 8;
        std::vector<std::pair<uint8_t, uint8_t>> entries;
        uint32_t total = 0;
        for (uint32_t e = 0; e < count; e++) {
            // Widths up to 12 so some fields cross bytes and some pass the byte's width.
            const uint8_t width = static_cast<uint8_t>(rng() % 13);
            // A record is four bytes, so the table ends before a field that would pass bit 32.
            if (total + width > 32) {
                break;
            }
            // Ids repeat often with only six to choose from, and the first entry with the id must
            // win. Id 6 is never in a table and must read as 0.
            entries.emplace_back(static_cast<uint8_t>(rng() % 6), width);
            total += width;
        }
        for (size_t e = 0; e < entries.size(); e++) {
            put_u8(table_addr + 2 * e, entries[e].first);
            put_u8(table_addr + 2 * e + 1, entries[e].second);
        }
        std::string bits;
        for (uint32_t b = 0; b < 4; b++) {
            const uint8_t byte = static_cast<uint8_t>(rng());
            put_u8(record_addr + b, byte);
            for (int k = 7; k >= 0; k--) {
                bits += ((byte >> k) & 1) ? '1' : '0';
            }
        }
        for (uint8_t id = 0; id < 7; id++) {
            uint32_t expected = 0;
            size_t offset = 0;
            for (const auto& [eid, width] : entries) {
                if (eid == id) {
                    const std::string field = bits.substr(offset, width);
                    // Only the low 8 bits come back: a 12-bit field of 0xABC reads as 0xBC. An
                    // empty field is caught first, because stoul throws on an empty string.
                    expected = field.empty() ? 0 : static_cast<uint32_t>(std::stoul(field, nullptr, 2)) & 0xFF;
                    break;
                }
                offset += width;
            }
            // The count is passed in because the memory after this round's entries still holds
            // those of earlier rounds.
            EXPECT_EQ(run(fn::read_packed_field, record_addr, id, table_addr, static_cast<uint32_t>(entries.size())), expected)
                << "case " << n << " id " << int(id) << " bits " << bits;
        }
        // The reader also leaves a copy of the four record bytes in the scratch area, even when
        // the table is empty.
        EXPECT_EQ(bytes(ram::packed_scratch, 4), bytes(record_addr, 4));
    }
    EXPECT_EQ(run(fn::read_packed_field, record_addr, 0, table_addr, 0), 0u);
}

TEST_F(AttributeLookups, DatabasePlayersAndPlayer23) {
    put_field_table();
    // Player 3 of team 5, the one the database lookups below ask for.
    const uint32_t p = database + 1232 * 5 + 56 * 3;
    put_u8(p + 0x2D, 80);
    put_u8(p + 0x2E, 61);
    // The top two bits are set on purpose: id 31 must return the low six, so 0xEA reads as 0x2A.
    put_u8(p + 0x0B, 0xEA);
    const uint32_t packed = 0xDEADBEEF;
    put_word_bytes(p + 0x11, packed);
    put_u8(ram::player23_data + 0x2D, 77);
    put_u8(ram::player23_data + 0x2E, 33);
    for (const uint8_t id : {25, 27, 28, 29, 30, 36}) {
        EXPECT_EQ(run(fn::get_database_player_attribute, 5, 3, id), field_of(packed, id)) << int(id);
        EXPECT_EQ(run(fn::get_attribute_or_standard, 5, 3, id), field_of(packed, id)) << int(id);
        // This routine gets three bytes, so the fourth counts as zero. It matters for id 36, which
        // covers bits 20 to 27: it reads 0xE0 here and 0xEE from the full word.
        EXPECT_EQ(run(fn::read_packed_bytes, 0xDE, 0xAD, 0xBE, id), field_of(0xDEADBE00, id)) << int(id);
    }
    // Id 14 is stored less 100, so the byte 80 reads as 180.
    EXPECT_EQ(run(fn::get_database_player_attribute, 5, 3, 14), 180u);
    EXPECT_EQ(run(fn::get_database_player_attribute, 5, 3, 15), 61u);
    EXPECT_EQ(run(fn::get_database_player_attribute, 5, 3, 31), 0x2Au);
    // Ids that are neither in the field table nor handled separately give 0, not an error.
    for (const uint8_t id : {0, 13, 16, 26, 37, 63, 65, 255}) {
        EXPECT_EQ(run(fn::get_database_player_attribute, 5, 3, id), 0u) << int(id);
    }
    // For an ordinary database team this routine returns fixed values for ids 14, 15 and 31 and
    // leaves the record's own bytes unread, though the packed ids above did come from the record.
    EXPECT_EQ(run(fn::get_attribute_or_standard, 5, 3, 14), 175u);
    EXPECT_EQ(run(fn::get_attribute_or_standard, 5, 3, 15), 50u);
    EXPECT_EQ(run(fn::get_attribute_or_standard, 5, 3, 31), 11u);
    // Index 23 has a record of its own, and there the real values are returned instead of the
    // fixed ones.
    EXPECT_EQ(run(fn::get_attribute_or_standard, 5, 23, 14), 177u);
    EXPECT_EQ(run(fn::get_attribute_or_standard, 5, 23, 15), 33u);
    // The index is looked at before the team, so a team number that has no record does no harm
    // here.
    EXPECT_EQ(run(fn::get_database_player_attribute, 200, 23, 14), 177u);

    // Teams 106 to 108 (the special players) read their one record, whatever the index; a team
    // past them that is no database team still has no record here.
    put_u8(us::ram::default_player_data + 0x2D, 66);
    put_u8(us::ram::default_player_data + 0x2E, 44);
    for (const uint8_t special : {106, 107, 108}) {
        EXPECT_EQ(run(fn::get_database_player_attribute, special, 3, 14), 166u) << int(special);
        EXPECT_EQ(run(fn::get_database_player_attribute, special, 0, 15), 44u) << int(special);
        // The fixed value again, although the special record holds 44.
        EXPECT_EQ(run(fn::get_attribute_or_standard, special, 0, 15), 50u) << int(special);
    }
    EXPECT_FATAL(run(fn::get_database_player_attribute, 109, 3, 14), 1, "get_database_player_attribute");
    // A team's indexes end at 21; 22 is refused, while 23 is the separate player above.
    EXPECT_FATAL(run(fn::get_database_player_attribute, 5, 22, 14), 1, "get_database_player_attribute");
}

TEST_F(AttributeLookups, Team114RecordsAndMembers) {
    put_field_table();
    // These records are 7 bytes each: four packed bytes, then one byte each for ids 14, 15 and 31.
    // This is the record of player 4.
    const uint32_t t114 = ram::team114_records + 7 * 4;
    put_word_bytes(t114, 0x12345678);
    put_bytes(t114 + 4, "\x50\x2A\x0B");
    for (const auto& [id, value] : {std::pair<uint8_t, uint32_t>{14, 180}, {15, 0x2A}, {31, 0x0B}, {13, 0}, {37, 0}, {64, 0}}) {
        EXPECT_EQ(run(fn::get_team114_player_attribute, 4, id), value) << int(id);
        EXPECT_EQ(run(fn::get_database_player_attribute, 114, 4, id), value) << int(id);
        // Team 114 gets its real values even from the routine that gives other teams the fixed
        // ones.
        EXPECT_EQ(run(fn::get_attribute_or_standard, 114, 4, id), value) << int(id);
    }
    EXPECT_EQ(run(fn::get_team114_player_attribute, 4, 28), field_of(0x12345678, 28));

    // A match member's record keeps these bytes at the same offsets as a database record.
    put_u8(member(1, 9) + 0x2D, 90);
    put_u8(member(1, 9) + 0x0B, 0x3F);
    put_word_bytes(member(1, 9) + 0x11, 0xCAFEF00D);
    EXPECT_EQ(run(fn::get_match_member_attribute, 1, 9, 14), 190u);
    EXPECT_EQ(run(fn::get_match_member_attribute, 1, 9, 31), 0x3Fu);
    EXPECT_EQ(run(fn::get_match_member_attribute, 1, 9, 27), field_of(0xCAFEF00D, 27));
    EXPECT_EQ(run(fn::get_match_member_attribute, 1, 9, 65), 0u);
    // Sides are 0 and 1 and members 0 to 21, so both calls are just past the end.
    EXPECT_FATAL(run(fn::get_match_member_attribute, 2, 0, 14), 1, "get_match_member_attribute");
    EXPECT_FATAL(run(fn::get_match_member_attribute, 0, 22, 14), 1, "get_match_member_attribute");
}

TEST_F(AttributeLookups, Id64ComesFromTheNibbleTableOrTheKitFlags) {
    for (uint32_t b = 0; b < 106; b++) {
        // Two values to a byte, the even one in the high half, so that entry n holds n % 16 and a
        // result shows which entry was read.
        put_u8(ram::attribute_nibble_table + b, static_cast<uint8_t>(((2 * b) % 16) << 4 | ((2 * b + 1) % 16)));
    }
    // The two sides get flags on either side of the test: 0x10 has a bit of 0x30 and 0x0F has
    // none. The call count shows when the nibble table was used instead.
    support::RoutineStub kit(fn::get_team_kit_flags, [](uint8_t*, recomp_context* ctx) { ctx->r2 = ctx->r4 == 0 ? 0x10 : 0x0F; });
    // Side 0 plays team 50 in its first kit, side 1 team 50 in its second kit.
    put_u8(team(0), 50);
    put_u8(team(1), 50);
    // This bit marks the second kit, whose entries start 106 after those of the first.
    put_u32(team(1) + 0xEA8, 0x200);
    // For id 64 the second argument is a side of the match, not a player index. Team 7 reads entry
    // 7 in the first kit and entry 113, which holds 1, in the second.
    EXPECT_EQ(run(fn::get_database_player_attribute, 7, 0, 64), 7u);
    EXPECT_EQ(run(fn::get_database_player_attribute, 7, 1, 64), (7u + 106) % 16);
    // The member lookup takes the team from the side itself, so it reads entry 50 here and 156 for
    // the other side.
    EXPECT_EQ(run(fn::get_match_member_attribute, 0, 5, 64), 50u % 16);
    EXPECT_EQ(run(fn::get_match_member_attribute, 1, 5, 64), (50u + 106) % 16);
    EXPECT_EQ(kit.call_count(), 0u);
    // Team ids of 106 and above take the kit flags' bits 0x30: 3 when any is set, else 5.
    put_u8(team(0), 106);
    put_u8(team(1), 113);
    // The team on the side decides the way, not the team asked for: 7 is a table team, yet the
    // answer comes from the kit flags.
    EXPECT_EQ(run(fn::get_database_player_attribute, 7, 0, 64), 3u);
    EXPECT_EQ(run(fn::get_database_player_attribute, 7, 1, 64), 5u);
    EXPECT_EQ(run(fn::get_match_member_attribute, 1, 0, 64), 5u);
    EXPECT_EQ(kit.call_count(), 3u);

    // Puts side 0 back on the table way, where team 212 is the first past its 2 * 106 entries.
    // With 106 left there the kit flags would answer.
    put_u8(team(0), 10);
    EXPECT_FATAL(run(fn::get_database_player_attribute, 212, 0, 64), 1, "get_database_player_attribute");
    EXPECT_FATAL(run(fn::get_database_player_attribute, 7, 2, 64), 1, "get_database_player_attribute");
}

TEST_F(AttributeLookups, SmallHelpers) {
    for (uint32_t id = 0; id < 256; id++) {
        // Only ids 14, 15 and 31 have a standard value; 255 says there is none.
        const uint32_t standard = id == 14 ? 175 : id == 15 ? 50 : id == 31 ? 11 : 255;
        EXPECT_EQ(run(fn::standard_attribute_value, 0xFF, id), standard) << id;
    }
    // The letters show which byte each id reads: 29 takes the first and 25 the second, so the
    // order is not that of the ids. An id without a byte gives 255, where the database lookups
    // give 0.
    put_bytes(record_addr, "ABCDEF");
    for (const auto& [id, value] : {std::pair<uint32_t, uint32_t>{25, 'B'}, {27, 'C'}, {28, 'D'}, {29, 'A'}, {30, 'E'}, {36, 'F'}, {26, 255}, {14, 255}}) {
        EXPECT_EQ(run(fn::get_record_attribute, id, record_addr), value) << id;
    }
    run(fn::set_byte_8007a14a);
    EXPECT_EQ(u8(ram::attribute_lookup_flag.addr), 1);
    run(fn::clear_byte_8007a14a);
    EXPECT_EQ(u8(ram::attribute_lookup_flag.addr), 0);
}

} // namespace
