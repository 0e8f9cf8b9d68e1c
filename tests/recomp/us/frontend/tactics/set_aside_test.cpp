// Role slots that follow their players, and the set-aside players of a side that fields fewer
// than eleven: chosen by line, collected and reapplied.
#include <gtest/gtest.h>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// These tests cover two kinds of bookkeeping that must survive line-up changes: the slots that
// hold special roles, and the players left out when a side fields fewer than eleven. A set-aside
// player is marked by bit 0x04 at +0x3D of the member record and listed by slot in a table of four
// bytes per side, where 0 means empty. Choosing fills that table and sets the flags, collecting
// rebuilds the table from the flags, and reapplying rebuilds the flags from the table. The
// identity line-ups make slot and member numbers equal until a test reorders them.
class SetAside : public TacticsTest {
protected:
    SetAside() { identity_lineups(); }

    static constexpr uint32_t entries(uint32_t side) { return ram::set_aside_slots + 4 * side; }
    static constexpr uint32_t marks(uint32_t side) { return ram::mark_copies + 22 * side; }
    bool flagged(uint32_t side, uint32_t member) { return (u8(this->member(side, member) + 0x3D) & 0x04) != 0; }
    // Returns members in ascending order, whatever order the table lists them in, so entries 3, 8,
    // 7 come back as 3, 7, 8.
    std::vector<uint32_t> flagged_members(uint32_t side) {
        std::vector<uint32_t> out;
        for (uint32_t m = 0; m < 22; m++) {
            if (flagged(side, m)) {
                out.push_back(m);
            }
        }
        return out;
    }
    // Formation 0 of the side with the given lines for slots 1-10.
    void put_lines(uint32_t side, std::initializer_list<uint8_t> lines) {
        put_u8(team(side) + 0x01, 0);
        uint32_t slot = 1;
        for (const uint8_t line : lines) {
            put_position(entry(layout_of(side, 0), slot), {0, 0, line, static_cast<uint8_t>(slot)});
            slot++;
        }
    }
};

TEST_F(SetAside, RolesFollowTheirPlayersOrFallToTheirChoosers) {
    put_u8(ram::current_side.addr, 1);
    // Roles +0xE48, +0xE46, +0xE43, +0xE44, +0xE45 in slots 5, 2, 3, 4, 6.
    put_u8(team(1) + 0xE48, 5);
    // Under the identity line-up these slot numbers are also the player numbers that get saved.
    // The saved order is that of the five writes here, not that of the addresses.
    put_u8(team(1) + 0xE46, 2);
    put_u8(team(1) + 0xE43, 3);
    put_u8(team(1) + 0xE44, 4);
    put_u8(team(1) + 0xE45, 6);
    run(fn::save_role_players);
    EXPECT_EQ(bytes(ram::saved_role_players.addr, 5), (std::vector<uint8_t>{5, 2, 3, 4, 6}));

    // Player 2 moves to slot 9, player 3 to the bench, slot 6 is no longer available.
    put_u8(lineup(1) + 2, 9);
    put_u8(lineup(1) + 9, 2);
    put_u8(lineup(1) + 3, 15);
    put_u8(lineup(1) + 15, 3);
    // The second argument is the slot. Player 6 has not moved, so it is this refusal alone that
    // sends role +0xE45 to its chooser.
    support::RoutineStub available(fn::is_slot_player_eligible, answer([](const uint32_t* a) { return a[1] == 6 ? 0 : 1; }));
    support::CallLog log;
    log.add(fn::copy_squad_bytes_a, "swap in");
    // This chooser is logged although no call is expected, so that an unwanted one would show up
    // in the log.
    log.add(fn::refresh_slot_by_attr0, "refresh_slot_by_attr0");
    log.add(fn::refresh_slot_by_attr1_2, "refresh_slot_by_attr1_2");
    const support::RoutineStub& refresh_slot_by_attr9_2 = log.add(fn::refresh_slot_by_attr9_2, "refresh_slot_by_attr9_2");
    log.add(fn::copy_squad_bytes_b, "swap back");
    run(fn::restore_role_slots);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"swap in", "refresh_slot_by_attr1_2", "refresh_slot_by_attr9_2", "swap back"}));
    EXPECT_EQ(log.stub(0).calls()[0].arg(0), 1u);
    EXPECT_EQ(log.stub(2).calls()[0].arg(0), 1u);
    EXPECT_EQ(refresh_slot_by_attr9_2.calls()[0].arg(0), 1u);
    EXPECT_EQ(refresh_slot_by_attr9_2.calls()[0].arg(1), 1u) << "the second argument picks +0xE45";
    EXPECT_EQ(u8(team(1) + 0xE46), 9);
    // Player 4 is still in slot 4 and eligible, so the role stays without a chooser being asked.
    EXPECT_EQ(u8(team(1) + 0xE44), 4);
    EXPECT_EQ(u8(team(1) + 0xE48), 5) << "not restored here";
}

TEST_F(SetAside, ReapplyFlagsTheCollectedSlotsWithinTheFieldedCount) {
    struct Case {
        uint8_t fielded;
        std::vector<uint32_t> flagged;
    };
    // Entries {3, 0, 8, 7}; side 1's entries {9, 9, 9, 9} follow them in memory.
    const Case cases[] = {{11, {}}, {10, {3}}, {9, {3}}, {8, {3, 8}}, {7, {3, 7, 8}}, {5, {3, 7, 8}}};
    for (const Case& c : cases) {
        // The explicit length is needed because the text contains a zero byte, which would
        // otherwise end the string early.
        put_bytes(entries(0), std::string("\x03\x00\x08\x07\x09\x09\x09\x09", 8));
        for (uint32_t m = 0; m < 22; m++) {
            // Members start with the flag already set, together with an unrelated bit 0x01. This
            // proves that old flags are dropped before the new ones are applied.
            put_u8(member(0, m) + 0x3D, 0x05);
            put_u8(marks(0) + m, 1);
        }
        put_u8(team(0) + 0xE3F, c.fielded);
        run(fn::reapply_set_aside, uint8_t{0});
        EXPECT_EQ(flagged_members(0), c.flagged) << int(c.fielded);
        for (uint32_t m = 0; m < 22; m++) {
            EXPECT_EQ(u8(member(0, m) + 0x3D) & 0x01, 0x01) << "other bits stay";
            const bool set = std::find(c.flagged.begin(), c.flagged.end(), m) != c.flagged.end();
            // The copied mark of a member without the flag must fall from 1 to 0, so both places
            // agree afterwards.
            EXPECT_EQ(u8(marks(0) + m), set ? 1 : 0) << int(c.fielded) << " " << m;
        }
    }
}

TEST_F(SetAside, CollectChecksTheLimitAfterEachAppend) {
    struct Case {
        uint8_t fielded0, fielded1;
        std::vector<uint32_t> flagged0, flagged1;
        std::string entries; // both sides
    };
    const Case cases[] = {
        // Fielding eleven still collects one flagged player.
        {11, 8, {4}, {2, 5, 7, 9}, std::string("\x04\x00\x00\x00\x02\x05\x07\x00", 8)},
        {9, 10, {}, {10}, std::string("\x00\x00\x00\x00\x0A\x00\x00\x00", 8)},
        // Below seven: never more than the four entries.
        {5, 3, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, 7, 8}, std::string("\x01\x02\x03\x04\x01\x02\x03\x04", 8)},
    };
    for (const Case& c : cases) {
        // The filler 0x0E is not an expected entry, so the zeros in the results show that unused
        // places are cleared.
        put_bytes(entries(0), std::string(8, '\x0E'));
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t m = 0; m < 22; m++) {
                put_u8(member(side, m) + 0x3D, 0);
            }
            for (const uint32_t m : side ? c.flagged1 : c.flagged0) {
                put_u8(member(side, m) + 0x3D, 0x04);
            }
        }
        put_u8(team(0) + 0xE3F, c.fielded0);
        put_u8(team(1) + 0xE3F, c.fielded1);
        run(fn::collect_set_aside);
        EXPECT_EQ(bytes(entries(0), 8), std::vector<uint8_t>(c.entries.begin(), c.entries.end())) << int(c.fielded0);
        EXPECT_EQ(bytes(lineup(0), 2), (std::vector<uint8_t>{0, 1})) << "the working line-ups follow the entries";
    }
}

TEST_F(SetAside, ChoiceTakesFromTheLargestLinesAboveTheirMinimum) {
    // Two attackers, four midfielders, four defenders: sorted midfield, defence, attack.
    put_lines(1, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3});
    support::RoutineStub pick(fn::pick_set_aside_candidate, answer([](const uint32_t* a) { return a[1] == 2 ? 6 : a[1] == 1 ? 2 : 9; }));
    struct Case {
        int8_t wanted;
        int8_t minimum_of_4, minimum_of_2;
        std::vector<uint32_t> lines_asked;
        std::string entries;
    };
    const Case cases[] = {
        {2, 3, 1, {2, 1}, std::string("\x02\x06\x00\x00", 4)},
        {3, 3, 1, {2, 1, 3}, std::string("\x09\x02\x06\x00", 4)},
        // A line at its minimum gives nobody; ten rounds leave the rest unfilled.
        {3, 3, 2, {2, 1}, std::string("\x00\x02\x06\x00", 4)},
        {4, 2, 2, {2, 1, 2, 1}, std::string("\x02\x06\x02\x06", 4)},
        {4, 4, 2, {}, std::string("\x00\x00\x00\x00", 4)},
        {0, 0, 0, {}, std::string("\x00\x00\x00\x00", 4)},
    };
    for (const Case& c : cases) {
        put_u8(ram::line_minimums + 4, static_cast<uint8_t>(c.minimum_of_4));
        put_u8(ram::line_minimums + 2, static_cast<uint8_t>(c.minimum_of_2));
        put_bytes(entries(1), std::string(4, '\x0B'));
        // The stub keeps its calls across cases, so each case looks just at those made after this
        // count.
        const size_t before = pick.call_count();
        run(fn::choose_set_aside, int8_t{1}, c.wanted);
        std::vector<uint32_t> asked;
        for (size_t i = before; i < pick.call_count(); i++) {
            EXPECT_EQ(pick.calls()[i].arg(0), 1u);
            asked.push_back(pick.calls()[i].arg(1));
        }
        EXPECT_EQ(asked, c.lines_asked) << int(c.wanted);
        EXPECT_EQ(bytes(entries(1), 4), std::vector<uint8_t>(c.entries.begin(), c.entries.end())) << int(c.wanted);
        // Equal lines keep their order 3, 2, 1; the counts of the sorted copy stay.
        EXPECT_EQ(bytes(ram::sorted_set_aside_line_table, 6), (std::vector<uint8_t>{2, 4, 1, 4, 3, 2}));
    }
    // The flags are not reset between cases, so this is the union of the picks. The closing cases
    // that choose nobody did not remove them.
    EXPECT_EQ(flagged_members(1), (std::vector<uint32_t>{2, 6, 9}));
}

TEST_F(SetAside, CandidateIsTheWeakestOfTheLineOrOneWhoDoesNotFit) {
    put_lines(0, {1, 1, 1, 1, 2, 2, 2, 2, 3, 3});
    put_u8(team(0) + 0xE48, 6);
    for (uint32_t s = 0; s < 22; s++) {
        // The reversed order makes slot and member numbers differ, so using one in place of the
        // other gives a wrong answer.
        put_u8(order(0) + s, static_cast<uint8_t>(21 - s));
    }
    // Values by player record; slot s holds member 21 - s.
    std::array<int16_t, 11> value{};
    // The stub receives a record address, so it turns that back into a slot. Records are 76 bytes
    // apart: member 13 gives 21 - 13 = slot 8. Slots past the eleven rate 0x7FFF and so could not
    // win as the weakest.
    support::RoutineStub rating(fn::get_position_rating, answer([&](const uint32_t* a) {
        const uint32_t slot = 21 - (a[0] - member(0, 0)) / 76;
        return slot < 11 ? value[slot] : 0x7FFF;
    }));
    // Zero stands for no exception, which works because slot 0 is not a candidate in these cases.
    uint32_t unavailable = 0, unsuited = 0;
    support::RoutineStub available(fn::is_slot_player_eligible, answer([&](const uint32_t* a) { return a[1] == unavailable ? 0 : 1; }));
    support::RoutineStub misfit(fn::test_player_out_of_position, answer([&](const uint32_t* a) { return a[1] == unsuited ? 1 : 0; }));
    struct Case {
        uint8_t line;
        std::array<int16_t, 11> values;
        uint32_t unavailable, unsuited;
        int32_t slot;
    };
    const Case cases[] = {
        {2, {0, 0, 0, 0, 0, 40, 1, 50, 30, 0, 0}, 0, 0, 8},
        {2, {0, 0, 0, 0, 0, 40, 1, 50, 40, 0, 0}, 0, 0, 5},   // the first of equal values
        {2, {0, 0, 0, 0, 0, 40, 1, 50, 30, 0, 0}, 8, 0, 5},   // slot 8 unavailable
        {2, {0, 0, 0, 0, 0, 40, 1, 50, 30, 0, 0}, 0, 7, 7},   // slot 7 does not fit
        {2, {0, 0, 0, 0, 0, 40, 1, 50, 30, 0, 0}, 0, 6, 8},   // never role +0xE48's slot
        {1, {0, 20, 10, 10, 30, 0, 0, 0, 0, 0, 0}, 0, 0, 2},
        {3, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x7FFF, 0x7FFF}, 0, 0, -1},
        {0, {}, 0, 0, -1},                                    // never the goalkeeper
        {3, {}, 9, 10, 10},
    };
    for (const Case& c : cases) {
        value = c.values;
        unavailable = c.unavailable;
        unsuited = c.unsuited;
        EXPECT_EQ(static_cast<int32_t>(run(fn::pick_set_aside_candidate, int8_t{0}, c.line)), c.slot)
            << int(c.line) << " " << c.unavailable << " " << c.unsuited;
    }
    // The value is asked for the position's role code (slot 10's in the last case that rates).
    EXPECT_EQ(rating.calls().back().arg(1), 10u);
}

} // namespace
