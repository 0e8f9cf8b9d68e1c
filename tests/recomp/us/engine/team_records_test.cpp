/*
 * Checks the routines that fill and read the per-team squad table and the records of the two sides
 * in a match. Squad entries are 22 pairs of source team and player index; a side's first byte
 * picks the entry that is copied into its record, and later routines work from that copy or from
 * the side's team number. The tests plant bytes at fixed offsets, run a routine and compare the
 * bytes it leaves, often over a 0xEE fill that exposes untouched memory. Slot lists, player
 * summaries and formation entries are checked the same way.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

class TeamRecords : public TeamTest {
protected:
    // Default squad order of team t: player index (i * 3 + t) % 22 for member i.
    void put_default_orders() {
        for (uint32_t t = 0; t < 114; t++) {
            for (uint32_t i = 0; i < 22; i++) {
                // 3 and 22 share no factor, so each team's order is a full permutation of 0 to 21:
                // team 1 starts 1, 4, 7 and reaches 0 at member 7.
                put_u8(ram::default_squad_order + 22 * t + i, static_cast<uint8_t>((i * 3 + t) % 22));
            }
        }
    }
};

TEST_F(TeamRecords, DefaultSquadsOfEveryTeamClass) {
    put_default_orders();
    // 0xEE is neither a team number below 114 nor a player index below 22, so a pair that none of
    // the three routines writes fails the check.
    fill_rdram(squad(0), 0xEE, 114 * 44);
    run(fn::build_default_squads_0_to_99);
    run(fn::build_default_squads_100_to_105);
    run(fn::reset_special_team_squads);
    for (uint32_t t = 0; t < 114; t++) {
        for (uint32_t i = 0; i < 22; i++) {
            // Teams 0 to 105 follow the planted order, while 106 to 113 get plain 0 to 21: member
            // 6 of team 5 is (18 + 5) % 22 = 1, but member 6 of team 110 is 6.
            const uint8_t index = t < 106 ? (i * 3 + t) % 22 : i;
            EXPECT_EQ(u8(squad(t) + 2 * i), t) << "team " << t << " member " << i;
            EXPECT_EQ(u8(squad(t) + 2 * i + 1), index) << "team " << t << " member " << i;
        }
    }
}

TEST_F(TeamRecords, LoadingASquadCopiesItsTeamsEntry) {
    for (uint32_t i = 0; i < 44; i++) {
        put_u8(squad(109) + i, static_cast<uint8_t>(i + 1));
        put_u8(squad(3) + i, static_cast<uint8_t>(100 + i));
    }
    // The first byte of a side's record is its team number, which selects the 44-byte squad entry
    // to load.
    put_u8(team(0), 109);
    put_u8(team(1), 3);
    run(fn::load_team_squads);
    EXPECT_EQ(bytes(team(0) + 0x6B0, 44), bytes(squad(109), 44));
    EXPECT_EQ(bytes(team(1) + 0x6B0, 44), bytes(squad(3), 44));
    // Member 21 is the pair at bytes 42 and 43 of the copy, hence 100 + 42 and 100 + 43.
    EXPECT_EQ(run(fn::get_squad_source_team, 1, 21), 142u);
    EXPECT_EQ(run(fn::get_squad_player_index, 1, 21), 143u);

    // The first values out of range are rejected: team 114, side 2 and member 22.
    put_u8(team(1), 114);
    EXPECT_FATAL(run(fn::load_team_squad, 1), 1, "load_team_squad");
    EXPECT_FATAL(run(fn::load_team_squad, 2), 1, "load_team_squad");
    EXPECT_FATAL(run(fn::get_squad_source_team, 0, 22), 1, "get_squad_source_team");
}

TEST_F(TeamRecords, SquadByteTableHoldsItemThirtyOneOfEachPlayerButTeams112And113) {
    // Every squad names its own players; get_player_data_item answers a value from the pair.
    for (uint32_t t = 0; t < 114; t++) {
        for (uint32_t i = 0; i < 22; i++) {
            put_u8(squad(t) + 2 * i, static_cast<uint8_t>(t));
            // Squads list their players in reverse, so a table filled by member position instead
            // of player index would not match.
            put_u8(squad(t) + 2 * i + 1, static_cast<uint8_t>(21 - i));
        }
    }
    // The stub takes team, player index and item number from r4 to r6 and answers in r2. Masking
    // to 6 bits keeps answers below the 0xEE fill; team 10, player 5 gives 75 & 0x3F = 11.
    support::RoutineStub item(fn::get_player_data_item, [](uint8_t*, recomp_context* ctx) {
        EXPECT_EQ(ctx->r6, 31u);
        ctx->r2 = (ctx->r4 * 7 + ctx->r5) & 0x3F;
    });
    fill_rdram(ram::squad_byte_table, 0xEE, 114 * 22);
    run(fn::build_squad_byte_table);
    for (uint32_t t = 0; t < 114; t++) {
        for (uint32_t p = 0; p < 22; p++) {
            const uint8_t expected = t >= 112 ? 0xEE : (t * 7 + p) & 0x3F;
            ASSERT_EQ(u8(ram::squad_byte_table + 22 * t + p), expected) << "team " << t << " player " << p;
        }
    }
}

TEST_F(TeamRecords, SquadBytesGoToMembersByTheSidesOwnTeam) {
    put_u8(team(1), 7);
    for (uint32_t i = 0; i < 22; i++) {
        put_u8(ram::squad_byte_table + 22 * 7 + i, static_cast<uint8_t>(i + 1));
        put_u8(ram::squad_byte_table + 22 * 40 + i, 0x3F);
        // The members name team 40, whose row holds 0x3F, so reading the row by a member's source
        // team would leave 0xFFFF instead of the values expected from team 7.
        put_u8(team(1) + 0x6B0 + 2 * i, 40); // members from another team
        put_u16(member(1, i) + 0x0A, 0xFFFF);
    }
    run(fn::set_squad_half10_low_bits, 1);
    for (uint32_t i = 0; i < 22; i++) {
        // The low six bits are replaced and the upper ten kept: member 21 ends as 0xFFC0 + 22 =
        // 0xFFD6.
        EXPECT_EQ(u16(member(1, i) + 0x0A), 0xFFC0 + i + 1) << i;
    }
    put_u8(team(0), 200);
    EXPECT_FATAL(run(fn::set_squad_half10_low_bits, 0), 1, "set_squad_half10_low_bits");
}

TEST_F(TeamRecords, OrdersResetWholeAndPairsBytesAreEmptied) {
    fill_rdram(order(0), 0xEE, 22);
    fill_rdram(order(1), 0xEE, 22);
    run(fn::reset_team_orders);
    for (uint32_t n = 0; n < 22; n++) {
        EXPECT_EQ(u8(order(0) + n), n);
        EXPECT_EQ(u8(order(1) + n), n);
    }
    run(fn::reset_team_byte_pairs_11c0);
    // The seventh byte is read to show that the 0xFF fill stops after six.
    EXPECT_EQ(bytes(team(0) + 0x11C0, 7), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0}));
    EXPECT_EQ(bytes(team(1) + 0x11C0, 6), std::vector<uint8_t>(6, 0xFF));

    // The source holds four bytes for side 0, four for side 1, then one byte for each side. In the
    // record the single byte lands at offset 5, and the byte between stays 0.
    put_bytes(ram::side_setup_bytes, "ABCDEFGHij");
    run(fn::copy_side_setup_bytes_to_teams);
    run(fn::copy_side_byte_to_teams);
    EXPECT_EQ(bytes(team(0) + 0xE43, 6), (std::vector<uint8_t>{'A', 'B', 'C', 'D', 0, 'i'}));
    EXPECT_EQ(bytes(team(1) + 0xE43, 6), (std::vector<uint8_t>{'E', 'F', 'G', 'H', 0, 'j'}));
}

class SlotLists : public TeamRecords {
protected:
    SlotLists() { identity_lineups(); }
    // Slots whose player fails the full chain (attribute 7 bit 0x01).
    void fail_slots(uint32_t side, std::initializer_list<uint32_t> slots) {
        for (uint32_t s : slots) {
            put_attr(side, s, 5, 0x01);
        }
    }
    std::vector<uint8_t> list(uint32_t side) const { return bytes(ram::side_slot_lists + 11 * side, 11); }
};

TEST_F(SlotLists, ListPassingSlotsFromTenDown) {
    fail_slots(0, {10, 7, 0});
    fail_slots(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    run(fn::run_side_setup_both);
    // Slots 10, 7 and 0 are skipped without leaving gaps; the passing ones close up and 0xFF pads
    // the list to 11 bytes.
    EXPECT_EQ(list(0), (std::vector<uint8_t>{9, 8, 6, 5, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(list(1), std::vector<uint8_t>(11, 0xFF));
}

TEST_F(SlotLists, PickMovesTheLastOccurrenceToTheFront) {
    fail_slots(0, {10, 7, 0});
    fail_slots(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    put_u8(ram::slot_list_front_value.addr, 4);
    run(fn::pick_team_index_from_table);
    // The wanted value trades places with the front: 4 stood at index 4, which now holds the old
    // front 9.
    EXPECT_EQ(list(0), (std::vector<uint8_t>{4, 8, 6, 5, 9, 3, 2, 1, 0xFF, 0xFF, 0xFF}));
    // 0xFF fills the tail three times: the last one takes the old front.
    put_u8(ram::slot_list_front_value.addr, 0xFF);
    run(fn::pick_team_index_from_table);
    // The pick starts from a freshly built list and not from the last result: 4 is back at index
    // 4, and the displaced front is 9 again.
    EXPECT_EQ(list(0), (std::vector<uint8_t>{0xFF, 8, 6, 5, 4, 3, 2, 1, 0xFF, 0xFF, 9}));
    // A value not in the list overwrites the front.
    put_u8(ram::slot_list_front_value.addr, 10);
    run(fn::pick_team_index_from_table);
    EXPECT_EQ(list(0), (std::vector<uint8_t>{10, 8, 6, 5, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF}));
}

TEST_F(SlotLists, UnusableSlotBytesAreCleared) {
    for (uint32_t i = 0; i < 11; i++) {
        put_u8(team(0) + 0xE13 + i, static_cast<uint8_t>(i + 11));
        put_u8(team(1) + 0xE13 + i, static_cast<uint8_t>(20 - i));
    }
    // A byte is cleared when the slot it names on the other side fails, or when its own slot i
    // fails. Side 0 loses byte 2, which names slot 13 of side 1, and byte 4 for its own slot 4;
    // side 1 loses byte 0, which names slot 20 of side 0.
    put_attr(1, 13, 7, 0x02); // side 1 slot 13 fails attribute 15
    put_attr(0, 4, 6, 0x01);  // side 0 slot 4 fails attribute 14
    put_attr(0, 20, 5, 0x04); // side 0 slot 20 fails attribute 7
    run(fn::clear_unusable_slot_bytes_both);
    for (uint32_t i = 0; i < 11; i++) {
        EXPECT_EQ(u8(team(0) + 0xE13 + i), (i == 2 || i == 4) ? 0 : i + 11) << i;
        EXPECT_EQ(u8(team(1) + 0xE13 + i), i == 0 ? 0 : 20 - i) << i;
    }
}

TEST_F(TeamRecords, SummariesScaleWrapBeforeTheClampAndStandInForMissingPlayers) {
    support::RoutineStub data(fn::get_player_data, [](uint8_t*, recomp_context* ctx) {
        // Player index 0 is an empty edit-team slot; the others have records.
        ctx->r2 = ctx->r5 == 0 ? 0 : 0x80300000 + 56 * ctx->r5;
    });
    for (uint32_t i = 0; i < 22; i++) {
        put_u8(team(0) + 0x6B1 + 2 * i, static_cast<uint8_t>(i));
    }
    // K = 1.28: 200 x 1.28 = 256 wraps to 0 before the clamp; 10 x 1.28 = 12.8 gives 12.
    put_f64(ram::summary_scale.addr, 1.28);
    const uint32_t p1 = 0x80300000 + 56;
    put_bytes(p1 + 0x15, "xyz");
    put_u8(p1 + 0x28, 10);
    put_u8(p1 + 0x25, 0);
    put_u8(p1 + 0x29, 200);
    put_u8(p1 + 0x32, 14); // 17.92 -> 17 -> 15
    const uint32_t p2 = 0x80300000 + 112;
    put_u8(p2 + 0x28, 20); // 25.6 -> 25 -> 15
    put_u8(p2 + 0x25, 201); // 257.28 -> 257 -> 1
    put_u8(p2 + 0x29, 0);
    put_u8(p2 + 0x32, 1);   // 1.28 -> 1
    put_bytes(ram::default_player_data + 0x15, "DEF");
    put_u8(ram::default_player_data + 0x28, 5); // 6.4 -> 6
    fill_rdram(team(0) + 0xF84, 0xEE, 110);
    run(fn::build_team_summary, 0);
    EXPECT_EQ(bytes(team(0) + 0xF84, 5), (std::vector<uint8_t>{'D', 'E', 'F', 0x60, 0x00}));
    // An entry is three name bytes and four nibbles, taken in order from record bytes 0x28, 0x25,
    // 0x29 and 0x32. Here 10, 0, 200 and 14 become 12, 0, 0 and 15, packed as 0xC0 0x0F.
    EXPECT_EQ(bytes(team(0) + 0xF84 + 5, 5), (std::vector<uint8_t>{'x', 'y', 'z', 0xC0, 0x0F}));
    EXPECT_EQ(bytes(team(0) + 0xF84 + 10, 5), (std::vector<uint8_t>{0, 0, 0, 0xF1, 0x01}));
    EXPECT_EQ(data.call_count(), 22u);
}

TEST_F(TeamRecords, FormationEntryAccessors) {
    put_u8(team(1) + 1, 16);
    // Entries are 6 bytes, 11 to a block, and the side's second byte selects the block. Entry 10
    // of block 16 is the last one accepted, at index 10 + 11 * 16 = 186.
    const uint32_t entry = team(1) + 0x7F4 + 6 * (10 + 11 * 16);
    put_u8(entry + 4, 0x80);
    put_u8(entry + 5, 0x3C);
    EXPECT_EQ(run(fn::get_team_formation_index, 1), 16u);
    EXPECT_EQ(run(fn::get_formation_entry, 1, 10), entry);
    EXPECT_EQ(run(fn::get_formation_entry_of_block, 1, 10, 16), entry);
    EXPECT_EQ(run(fn::get_formation_entry_of_block, 0, 3, 2), team(0) + 0x7F4 + 6 * 25);
    EXPECT_EQ(run(fn::get_formation_entry_byte5, 1, 10), 0x3Cu);
    EXPECT_EQ(run(fn::get_formation_entry_bit7_of_byte4, 1, 10), 1u);
    // 0x7F sets all the other bits of byte 4, so the accessor must isolate bit 7 to answer 0.
    put_u8(entry + 4, 0x7F);
    EXPECT_EQ(run(fn::get_formation_entry_bit7_of_byte4, 1, 10), 0u);

    EXPECT_FATAL(run(fn::get_formation_entry, 1, 11), 1, "get_formation_entry");
    EXPECT_FATAL(run(fn::get_formation_entry_of_block, 0, 0, 17), 1, "get_formation_entry_of_block");
    put_u8(team(1) + 1, 0x80); // a negative block
    EXPECT_FATAL(run(fn::get_formation_entry_byte5, 1, 0), 1, "get_formation_entry_byte5");
}

} // namespace
