/*
 * Exercises the routines that keep team orders, line-ups and the flag bits of players in step.
 * Each test writes team memory directly, runs one or more routines and reads the bytes back; where
 * the callees matter, they are replaced by stubs that record arguments. A line-up slot holds the
 * index of a squad member, so a flag change named by slot lands on whichever member that slot
 * points to. The constructor first calls identity_lineups(), and a test that needs another mapping
 * overwrites single slots.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/save_image.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

class Lineups : public TeamTest {
protected:
    Lineups() { identity_lineups(); }
};

TEST_F(Lineups, CopiesBetweenOrdersAndLineupsRoundTrip) {
    for (uint32_t side = 0; side < 2; side++) {
        for (uint32_t k = 0; k < 22; k++) {
            // 5 and 22 share no factor, so each side gets a full permutation: side 0 starts 0, 5,
            // 10, 15, 20, 3. Adding the side keeps the two lists apart, and a swap of sides would
            // show.
            put_u8(order(side) + k, static_cast<uint8_t>((k * 5 + side) % 22));
        }
    }
    const auto before0 = bytes(order(0), 22);
    const auto before1 = bytes(order(1), 22);
    // The two line-ups lie back to back, 22 bytes each. 0xEE is no valid slot number, so a byte
    // that was not copied stands out.
    fill_rdram(lineup(0), 0xEE, 44);
    run(fn::copy_team_orders_to_lineups);
    EXPECT_EQ(bytes(lineup(0), 22), before0);
    EXPECT_EQ(bytes(lineup(1), 22), before1);
    fill_rdram(order(0), 0, 22);
    fill_rdram(order(1), 0, 22);
    run(fn::store_lineups_to_teams);
    EXPECT_EQ(bytes(order(0), 22), before0);
    EXPECT_EQ(bytes(order(1), 22), before1);

    put_bytes(ram::saved_lineups.addr, std::string(44, '\x07'));
    run(fn::restore_lineups_from_copy);
    EXPECT_EQ(bytes(lineup(0), 44), std::vector<uint8_t>(44, 7));
}

TEST_F(Lineups, AttributeTestsAndChains) {
    struct Case {
        uint8_t attr7, attr11_byte2, attr5_byte4, attr14, attr15;
        uint32_t short_chain, full_chain;
    };
    // Attribute 11 lives in byte 2 (bits 0x88), attribute 5 in byte 4 (bits 5-7).
    const Case cases[] = {
        {0, 0, 0, 0, 0, 1, 1},
        {0x04, 0, 0, 0, 0, 0, 0},
        {0x01, 0, 0, 0, 0, 1, 0},
        {0x02, 0, 0, 0, 0, 1, 0},
        {0, 0x08, 0, 0, 0, 0, 0},
        {0, 0, 3 << 5, 0, 0, 0, 0},
        {0, 0, 2 << 5, 0, 0, 1, 1},
        {0, 0, 0, 1, 0, 0, 0},
        {0, 0, 0, 0, 2, 0, 0},
        {0, 0, 0, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        put_attr(1, 6, 5, c.attr7);
        put_attr(1, 6, 2, c.attr11_byte2);
        put_attr(1, 6, 4, c.attr5_byte4);
        put_attr(1, 6, 6, c.attr14);
        put_attr(1, 6, 7, c.attr15);
        EXPECT_EQ(run(fn::test_player_attr_chain_short, 1, 6), c.short_chain) << int(c.attr7) << " " << int(c.attr5_byte4);
        EXPECT_EQ(run(fn::test_player_attr7_chain, 1, 6), c.full_chain) << int(c.attr7) << " " << int(c.attr5_byte4);
        EXPECT_EQ(run(fn::test_player_attr7_bits_3, 1, 6), (c.attr7 & 3) ? 1u : 0u);
        EXPECT_EQ(run(fn::test_player_attr7_bit_4, 1, 6), (c.attr7 & 4) ? 1u : 0u);
        EXPECT_EQ(run(fn::test_player_attr7_bit_1, 1, 6), (c.attr7 & 1) ? 1u : 0u);
        EXPECT_EQ(run(fn::test_player_attr11_set, 1, 6), c.attr11_byte2 ? 1u : 0u);
        EXPECT_EQ(run(fn::test_player_attr5_below_3, 1, 6), (c.attr5_byte4 >> 5) < 3 ? 1u : 0u);
        EXPECT_EQ(run(fn::test_player_attr14_bit_1_clear, 1, 6), (c.attr14 & 1) ? 0u : 1u);
        EXPECT_EQ(run(fn::test_player_attr15_bit_2_clear, 1, 6), (c.attr15 & 2) ? 0u : 1u);
    }
}

TEST_F(Lineups, ChainStopsAtAttributeFive) {
    put_attr(0, 2, 4, 3 << 5);
    // Only the listed routines may run. Attribute 5 is 3 here, so its test fails and the chain has
    // to return 0 without calling the later ones.
    only_live({fn::test_player_attr7_chain, fn::test_player_attr7_bit_4, fn::test_player_attr11_set, fn::test_player_attr5_below_3,
               fn::get_lineup_player_attribute, fn::get_player_by_lineup_slot, fn::get_player_attribute_level,
               fn::get_player_attribute, fn::get_block_attribute});
    // Reaching the attribute-14 or -15 test would fail on the lookup.
    EXPECT_EQ(run(fn::test_player_attr7_chain, 0, 2), 0u);
}

TEST_F(Lineups, SubstitutionCountLosesOneForEachFlaggedSubstituteDownToZero) {
    // The result is 3 minus the flagged substitutes, held at zero: two flagged leave 1, while
    // three, five or eleven leave 0.
    for (const auto& [flagged, count] : {std::pair<uint32_t, uint32_t>{0, 3}, {2, 1}, {3, 0}, {5, 0}, {11, 0}}) {
        for (uint32_t slot = 0; slot < 22; slot++) {
            put_attr(1, slot, 5, slot >= 11 && slot < 11 + flagged ? 0x02 : 0x00);
        }
        put_attr(1, 0, 5, 0x03); // slots on the pitch do not count
        EXPECT_EQ(run(fn::clamp_team_value_by_attr7, 1), count) << flagged;
        EXPECT_EQ(u8(0x80130882), count);
        // This variant takes the side from flag_side. The 0 it is passed must not matter, because
        // the flagged slots are on side 1.
        put_u8(ram::flag_side.addr, 1);
        EXPECT_EQ(run(fn::clamp_team_value_by_attr7_current_side, 0), count);
    }
    // Sides are 0 and 1; side 2 has to end in the fatal handler under the routine's own name.
    EXPECT_FATAL(run(fn::clamp_team_value_by_attr7, 2), 1, "clamp_team_value_by_attr7");
}

TEST_F(Lineups, MarkBits) {
    // Slot 3 of side 0 now points to member 9, so the calls further down that name slot 3 must
    // change member 9.
    put_u8(lineup(0) + 3, 9);
    put_attr(0, 9, 5, 0x02);
    put_attr(1, 21, 5, 0x06);
    put_attr(1, 20, 5, 0x01);
    // A member with bit 0x02 gains bit 0x01 and keeps the rest: 0x02 becomes 0x03 and 0x06 becomes
    // 0x07. Member 20 has only 0x01 and stays as it is.
    run(fn::mark_players_attr7_bit_2);
    EXPECT_EQ(u8(member(0, 9) + 0x3D), 0x03);
    EXPECT_EQ(u8(member(1, 21) + 0x3D), 0x07);
    EXPECT_EQ(u8(member(1, 20) + 0x3D), 0x01);

    put_u8(ram::flag_side.addr, 1);
    run(fn::set_player_flag61_bit1, 4);
    EXPECT_EQ(u8(member(1, 4) + 0x3D), 0x02);
    run(fn::clear_player_flag61_bit1, 4);
    EXPECT_EQ(u8(member(1, 4) + 0x3D), 0x00);
    put_attr(1, 7, 5, 0xFF);
    run(fn::clear_side_flag61_bit1);
    EXPECT_EQ(u8(member(1, 7) + 0x3D), 0xFD);

    run(fn::set_player_flag61_bit2, 0, 3);
    EXPECT_EQ(u8(member(0, 9) + 0x3D), 0x07);
    run(fn::clear_player_flag61_bit2, 0, 3);
    EXPECT_EQ(u8(member(0, 9) + 0x3D), 0x03);

    // Bit 0x04 comes back exactly where the mark copy holds 1.
    for (uint32_t slot = 0; slot < 22; slot++) {
        // The starting bit and the mark copy follow different cycles, 2 and 3, so the old bit
        // cannot decide the result. Slot 1 starts with the bit and has mark 2, so it loses it;
        // slot 6 starts without it and has mark 1, so it gains it.
        put_attr(0, slot, 5, slot % 2 ? 0x04 : 0x00);
        put_u8(ram::mark_copies + slot, slot % 3 == 0 ? 1 : slot % 3 == 1 ? 2 : 0);
    }
    run(fn::restore_player_flag61_bit2, 0);
    for (uint32_t slot = 0; slot < 22; slot++) {
        EXPECT_EQ(u8(member(0, slot) + 0x3D), slot % 3 == 0 ? 0x04 : 0x00) << slot;
    }
}

TEST_F(Lineups, ResetSideMarksRebuildsTheSelection) {
    support::RoutineStub rebuild(fn::choose_set_aside);
    for (uint32_t slot = 0; slot < 22; slot++) {
        put_attr(1, slot, 5, 0xFF);
    }
    // The routine passes 11 minus this byte. With 14 that is -3, which reaches the callee cut to a
    // byte.
    put_u8(team(1) + 0xE3F, 14);
    run(fn::reset_side_flag61_bit2, 1);
    for (uint32_t slot = 0; slot < 22; slot++) {
        EXPECT_EQ(u8(member(1, slot) + 0x3D), 0xFB);
    }
    ASSERT_EQ(rebuild.call_count(), 1u);
    const auto [side, count] = rebuild.calls()[0].args<uint32_t, uint32_t>();
    EXPECT_EQ(side, 1u);
    EXPECT_EQ(count, 0xFDu) << "11 - 14 as a byte";
}

TEST_F(Lineups, TeamPlayerListsCopyEditedNamesOfListedTeams) {
    // Answers 3 as the list position of team 40 and 255, meaning not listed, for every other team.
    support::RoutineStub find(fn::find_byte_in_list_800d1380, [](uint8_t*, recomp_context* ctx) {
        ctx->r2 = ctx->r4 == 40 ? 3 : 255;
    });
    for (uint32_t i = 0; i < 22; i++) {
        put_u8(team(0) + 0x6B0 + 2 * i, i < 2 ? 40 : 41);
        // Each entry is a pair of source team and player number. The numbers run backwards, so
        // entry 0 must take the name of player 21 and not the name at its own index.
        put_u8(team(0) + 0x6B1 + 2 * i, static_cast<uint8_t>(21 - i));
        fill_rdram(member(0, i) + 0x18, 0xAA, 8);
    }
    // A listed team has 22 names of 8 bytes, hence 176 bytes per list position; position 3 and
    // player 21 give this address.
    put_bytes(ram::edited_name_table + 176 * 3 + 8 * 21, "NAME0001");
    put_bytes(ram::edited_name_table + 176 * 3 + 8 * 20, "NAME0002");
    run(fn::fill_both_team_player_lists);
    EXPECT_EQ(bytes(member(0, 0) + 0x18, 8), bytes(ram::edited_name_table + 176 * 3 + 8 * 21, 8));
    EXPECT_EQ(bytes(member(0, 1) + 0x18, 8), bytes(ram::edited_name_table + 176 * 3 + 8 * 20, 8));
    EXPECT_EQ(bytes(member(0, 2) + 0x18, 8), std::vector<uint8_t>(8, 0xAA)) << "unlisted source teams keep their bytes";
    EXPECT_EQ(find.call_count(), 44u);
}

TEST_F(Lineups, DefaultSquadSetUpRunsItsStepsInOrder) {
    support::CallLog log;
    support::RoutineStub& pairs = log.add(fn::build_squad_byte_pairs, "pairs");
    log.add(fn::build_default_squads_100_to_105, "100-105");
    log.add(fn::reset_edit_team_squads, "edit");
    log.add(fn::reset_special_team_squads, "special");
    run(fn::run_team_setup_steps);
    // 106 calls build one squad each, and the three special steps follow: 106 + 3 = 109.
    ASSERT_EQ(log.log().size(), 109u);
    EXPECT_EQ(std::vector<std::string>(log.log().end() - 4, log.log().end()),
              (std::vector<std::string>{"pairs", "100-105", "edit", "special"}));
    for (uint32_t t = 0; t < 106; t++) {
        const auto [dest, id] = pairs.calls()[t].args<uint32_t, uint32_t>();
        EXPECT_EQ(dest, squad(t));
        EXPECT_EQ(id, t);
    }
}

TEST_F(Lineups, TeamIdTests) {
    // A squad in this range counts as a team's own when its first byte repeats the team number.
    // Squad 101 holds 7 and therefore answers 0.
    put_u8(squad(100), 100);
    put_u8(squad(101), 7);
    put_u8(squad(102), 102);
    const uint32_t own[][2] = {{99, 0}, {100, 1}, {101, 0}, {102, 1}, {103, 0}, {255, 0}};
    for (const auto& c : own) {
        EXPECT_EQ(run(fn::is_own_squad_team_100_to_102, c[0]), c[1]) << c[0];
    }
    for (uint32_t t = 0; t < 256; t++) {
        // Clearing bit 0 keeps pairs together: 105 gives 4 and passes, 106 gives 6 and fails.
        // Below 100 the subtraction wraps, so 99 gives 0xFE and fails too.
        const uint32_t in = ((t - 100) & 0xFE) < 6 ? 1 : 0;
        EXPECT_EQ(run(fn::test_byte_100_to_105, t), in) << t;
        EXPECT_EQ(run(fn::is_not_team_100_to_105, t), 1 - in) << t;
        EXPECT_EQ(run(fn::is_not_byte_102, t), t == 102 ? 0u : 1u);
    }
    EXPECT_EQ(run(fn::test_byte_100_to_105, 106), 0u);
    EXPECT_EQ(run(fn::is_not_team_100_to_105, 99), 1u);
}

} // namespace
