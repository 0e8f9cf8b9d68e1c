/*
 * Runs the match statistics routines on hand-filled RDRAM and reads the bytes back. A goal goes
 * from a lineup slot through the order table to a stored player number, and from there to the
 * goals list, the team record and, in competition mode, the competition team and entry records. A
 * forfeit walks the goals list to take those counts back, so both paths rely on the same offsets.
 * Several tests build on memory left by their earlier steps, so the order of the goal calls
 * matters.
 */
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "team_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace {

using us_test::TeamTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t goals_list = ram::goal_records.addr;
// Entry records are 1240 bytes apart. The first byte names a competition team, and a side finds
// its entry by that number.
constexpr uint32_t entry(uint32_t i) { return ram::participant_records.addr + 1240 * i; }
constexpr uint32_t comp_team(uint32_t k) { return ram::competition_team_records.addr + 434 * k; }
// Takes a stored number, not a lineup slot. A player's 10 bytes hold goals as a halfword at 0,
// assists at 6 and the appearance bits as a byte at 8.
constexpr uint32_t comp_player(uint32_t k, uint32_t stored) { return comp_team(k) + 4 + 10 * stored; }
// Three bytes per stored player: which is 0 for goals, 1 for the counter that inc_player_counter
// raises and 2 for assists. Assists of stored player 4 sit at 0xDBE + 12 + 2 = 0xDCC.
constexpr uint32_t stat(uint32_t side_team, uint32_t stored, uint32_t which) { return side_team + 0xDBE + 3 * stored + which; }

// Side 0 plays as competition team 12 (entry record 1), side 1 as team 30 (no entry record).
class MatchStatistics : public TeamTest {
protected:
    MatchStatistics() {
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t k = 0; k < 22; k++) {
                // Slot and stored number differ in every slot, so a routine that mixes them up
                // fails: slot 3 holds stored 4 on side 0 and stored 7 on side 1.
                put_u8(order(side) + k, static_cast<uint8_t>((k + 3 * side + 1) % 22));
            }
        }
        // These team numbers differ from the competition numbers 12 and 30 below, which shows
        // which kind a routine has stored.
        put_u8(team(0), 50);
        put_u8(team(1), 60);
        put_u8(ram::side_competition_records.addr + 0, 12);
        put_u8(ram::side_competition_records.addr + 1, 30);
        put_u8(ram::entry_record_count.addr, 3);
        put_u8(entry(0), 5);
        put_u8(entry(1), 12);
        put_u8(entry(2), 8);
        // Marks to beat: quickest goal at 5000, largest measure 40. With the clock set below, a
        // goal falls at 2700 + 300 = 3000.
        put_u16(entry(1) + 0x54, 5000);
        put_u16(entry(1) + 0x5A, 40);
        put_u8(ram::match_period.addr, 1);
        put_u16(ram::clock_seconds_elapsed.addr, 300);
        // Length setting 4: row 1 of the period starts {0, 2700, 5400, 8100}.
        put_u8(ram::match_length_setting.addr, 4);
        const uint16_t starts[4] = {0, 2700, 5400, 8100};
        for (uint32_t p = 0; p < 4; p++) {
            put_u16(ram::period_starts + 8 + 2 * p, starts[p]);
        }
        competition_mode();
    }
    // Mode 7 lets goals reach the competition and entry records. Tests that switch to mode 0 call
    // this to switch back.
    void competition_mode() {
        put_u8(ram::match_mode.addr, 7);
        put_u16(ram::plain_mode_half.addr, 0);
    }
    uint32_t stored(uint32_t side, uint32_t slot) const { return u8(order(side) + slot); }
    // Scorer and assist are lineup slots, with -1 for no assist; index picks the 8-byte list
    // record.
    void goal(int32_t side, int32_t scorer, int32_t assist, int32_t own, int32_t measure, int32_t index) {
        run(fn::record_goal_at, side, scorer, assist, own, measure, index);
    }
};

TEST_F(MatchStatistics, GoalsGoToTheListTheTeamAndTheCompetition) {
    EXPECT_EQ(run<int32_t>(fn::get_match_time), 2700 + 300);
    goal(0, 3, 7, 0, 55, 0);
    const uint32_t sc = stored(0, 3);
    const uint32_t as = stored(0, 7);
    // The list keeps the clock within the period (0x012C = 300), while the entry record below gets
    // the full match time of 3000.
    EXPECT_EQ(bytes(goals_list, 8), (std::vector<uint8_t>{0x10, static_cast<uint8_t>(sc), static_cast<uint8_t>(as), 0, 0x01, 0x2C, 0, 55}));
    EXPECT_EQ(u8(ram::assist_slot_byte.addr), 7);
    EXPECT_EQ(u8(stat(team(0), sc, 0)), 1);
    EXPECT_EQ(u8(stat(team(0), as, 2)), 1);
    EXPECT_EQ(u16(team(0) + 0xDB8), 55);
    EXPECT_EQ(u16(comp_player(12, sc)), 1);
    EXPECT_EQ(u16(comp_player(12, as) + 6), 1);
    // Quickest (3000 < 5000) and largest (55 > 40), conceded by side 1's team.
    EXPECT_EQ(u16(entry(1) + 0x54), 3000);
    EXPECT_EQ(u8(entry(1) + 0x53), sc);
    EXPECT_EQ(u8(entry(1) + 0x56), 60);
    EXPECT_EQ(u16(entry(1) + 0x5A), 55);
    EXPECT_EQ(u8(entry(1) + 0x58), sc);
    EXPECT_EQ(u8(entry(1) + 0x5C), 60);

    // A slower, smaller goal changes neither record; side 1 has no entry record.
    put_u16(ram::clock_seconds_elapsed.addr, 2400);
    goal(0, 3, -1, 0, 20, 1);
    EXPECT_EQ(u16(entry(1) + 0x54), 3000);
    EXPECT_EQ(u16(entry(1) + 0x5A), 55);
    EXPECT_EQ(u8(goals_list + 8 + 2), 0xFF);
    // A measure of 90 would beat 55, but no entry names team 30, so entry 1 must keep its value.
    goal(1, 0, -1, 0, 90, 2);
    EXPECT_EQ(u16(comp_player(30, stored(1, 0))), 1);
    EXPECT_EQ(u16(entry(1) + 0x5A), 55);
}

TEST_F(MatchStatistics, OwnGoalsLateGoalsAndPlainModes) {
    // The 0xAB filler exposes bytes that are not written: an own goal leaves byte 3 and the
    // measure alone and stores 0xFF for both players.
    fill_rdram(goals_list, 0xAB, 99 * 8);
    // This byte counts own goals and wraps, unlike the saturating counters: 255 + 1 becomes 0.
    put_u8(team(1) + 0xDB2, 255);
    goal(1, 2, 4, 1, 77, 5);
    EXPECT_EQ(bytes(goals_list + 40, 8), (std::vector<uint8_t>{0x11, 0xFF, 0xFF, 0xAB, 0x01, 0x2C, 0xAB, 0xAB}));
    EXPECT_EQ(u8(team(1) + 0xDB2), 0);
    EXPECT_EQ(u16(comp_player(30, stored(1, 2))), 0);

    // Indexes past the end share the last record, 98. The measure equals the index, so the
    // halfword tells which call wrote last.
    for (const int32_t index : {98, 99, 250}) {
        goal(0, 1, -1, 0, index, index);
        EXPECT_EQ(u16(goals_list + 98 * 8 + 6), index);
    }
    EXPECT_FATAL(goal(0, 1, -1, 0, 1, -1), 1, "record_goal_at");

    // A plain mode: the team record and the list only.
    put_u8(ram::match_mode.addr, 0);
    const auto competition = bytes(comp_team(12), 434);
    const auto entries = bytes(entry(1), 1240);
    // A measure of 500 would be a new largest in competition mode, so unchanged entry bytes prove
    // that the mode decides.
    goal(0, 5, 6, 0, 500, 3);
    EXPECT_EQ(bytes(comp_team(12), 434), competition);
    EXPECT_EQ(bytes(entry(1), 1240), entries);
    EXPECT_EQ(u8(goals_list + 3 * 8 + 1), stored(0, 5));

    // Saturation of the per-player byte and the measure sum.
    competition_mode();
    put_u8(stat(team(0), stored(0, 5), 0), 255);
    // 65500 + 100 = 65600 does not fit a halfword and must stop at 65535.
    put_u16(team(0) + 0xDB8, 65500);
    put_u16(comp_player(12, stored(0, 5)), 65535);
    goal(0, 5, -1, 0, 100, 4);
    EXPECT_EQ(u8(stat(team(0), stored(0, 5), 0)), 255);
    EXPECT_EQ(u16(team(0) + 0xDB8), 65535);
    EXPECT_EQ(u16(comp_player(12, stored(0, 5))), 65535);

    // record_goal numbers the goal from both sides' goals.
    put_u16(team(0) + 0x0C, 2);
    put_u16(team(1) + 0x0C, 5);
    goal(0, 0, -1, 0, 0, 0);
    // 2 + 5 = 7 goals lead to record 6, so the goal halfwords must already include the new goal
    // when record_goal runs.
    run(fn::record_goal, 1, 3, -1, 0, 31);
    EXPECT_EQ(u8(goals_list + 6 * 8 + 1), stored(1, 3));
    EXPECT_EQ(u16(goals_list + 6 * 8 + 6), 31);
}

TEST_F(MatchStatistics, ForfeitsTakeTheGoalsBack) {
    struct Case {
        uint32_t flags0, flags1;
        uint16_t goals0, goals1;
        int32_t want;
        uint16_t after0, after1;
    };
    // Flag 0x1000 forfeits a side: its goals drop to 0 and the other side gets at least 3, keeping
    // more if it has them. The result is the forfeiting side, -1 for none, and side 0 when both
    // are flagged.
    const Case cases[] = {
        {0, 0, 2, 1, -1, 2, 1},          {0x1000, 0, 2, 5, 0, 0, 5},     {0x1000, 0x1000, 2, 1, 0, 0, 3},
        {0, 0x1000, 1, 2, 1, 3, 0},      {0, 0x1000, 4, 2, 1, 4, 0},
    };
    for (const Case& c : cases) {
        put_u32(team(0) + 0xEA8, c.flags0);
        put_u32(team(1) + 0xEA8, c.flags1);
        put_u16(team(0) + 0x0C, c.goals0);
        put_u16(team(1) + 0x0C, c.goals1);
        EXPECT_EQ(run<int32_t>(fn::apply_match_forfeit), c.want);
        EXPECT_EQ(u16(team(0) + 0x0C), c.after0);
        EXPECT_EQ(u16(team(1) + 0x0C), c.after1);
    }
}

TEST_F(MatchStatistics, ForfeitUndoesStatisticsAndRestoresSide0Backup) {
    // Side 0 scores twice (one assisted), side 1 once, then an own goal by side 0.
    goal(0, 3, 7, 0, 55, 0);
    goal(1, 2, -1, 0, 10, 1);
    goal(0, 4, -1, 0, 60, 2);
    goal(0, 9, -1, 1, 0, 3);
    put_u16(team(0) + 0x0C, 3);
    put_u16(team(1) + 0x0C, 1);
    // The explicit length is needed because the text holds a zero byte. It reads as time 0x1388 =
    // 5000, team 0x21, scorer 5, measure 0x0028 = 40, team 0x22, scorer 6.
    put_bytes(ram::entry_backup, std::string("\x13\x88\x21\x05\x00\x28\x22\x06", 8));
    put_u32(team(0) + 0xEA8, 0x1000);
    EXPECT_EQ(run<int32_t>(fn::apply_match_forfeit), 0);
    // Slot 7 gave the assist, so its counts are at which 2 and offset 6; slots 3 and 4 scored.
    for (const uint32_t slot : {3u, 7u, 4u}) {
        EXPECT_EQ(u8(stat(team(0), stored(0, slot), slot == 7 ? 2 : 0)), 0) << slot;
        EXPECT_EQ(u16(comp_player(12, stored(0, slot)) + (slot == 7 ? 6 : 0)), 0) << slot;
    }
    EXPECT_EQ(u8(stat(team(1), stored(1, 2), 0)), 1);
    EXPECT_EQ(u16(comp_player(30, stored(1, 2))), 1);
    EXPECT_EQ(u16(entry(1) + 0x54), 5000);
    EXPECT_EQ(u8(entry(1) + 0x56), 0x21);
    EXPECT_EQ(u8(entry(1) + 0x53), 5);
    EXPECT_EQ(u16(entry(1) + 0x5A), 40);
    EXPECT_EQ(u8(entry(1) + 0x5C), 0x22);
    EXPECT_EQ(u8(entry(1) + 0x58), 6);
    // The backup is taken the same way.
    fill_rdram(ram::entry_backup, 0, 8);
    run(fn::copy_1240_record_fields_slot0);
    EXPECT_EQ(bytes(ram::entry_backup, 8), (std::vector<uint8_t>{0x13, 0x88, 0x21, 0x05, 0x00, 0x28, 0x22, 0x06}));
}

TEST_F(MatchStatistics, Side0WithoutEntryRecordTakesAndRestoresNoBackup) {
    // The entries now name 5, 13 and 8, so the search for team 12 finds nothing.
    put_u8(entry(1), 13);
    put_bytes(ram::entry_backup, std::string("\x11\x11\x11\x11\x11\x11\x11\x11", 8));
    const auto before = bytes(ram::participant_records.addr - 0x100, 0x100 + 3 * 1240);
    run(fn::copy_1240_record_fields_slot0);
    EXPECT_EQ(bytes(ram::entry_backup, 8), std::vector<uint8_t>(8, 0x11));
    put_u32(team(0) + 0xEA8, 0x1000);
    EXPECT_EQ(run<int32_t>(fn::apply_match_forfeit), 0);
    EXPECT_EQ(bytes(ram::participant_records.addr - 0x100, 0x100 + 3 * 1240), before);
}

TEST_F(MatchStatistics, ForfeitWalksAtMostTheListsRecords) {
    // 200 goals claimed: only the list's 99 records are read (all side 0's, scored by stored 4).
    for (uint32_t i = 0; i < 99; i++) {
        put_u8(goals_list + 8 * i, 0);
        put_u8(goals_list + 8 * i + 1, 4);
        put_u8(goals_list + 8 * i + 2, 0xFF);
    }
    // A decoy just past the list: reading a hundredth record would lower the count of stored
    // player 5.
    put_u8(goals_list + 99 * 8, 0);
    put_u8(goals_list + 99 * 8 + 1, 5);
    put_u16(comp_player(12, 4), 150);
    put_u16(comp_player(12, 5), 150);
    put_u16(team(0) + 0x0C, 200);
    put_u32(team(0) + 0xEA8, 0x1000);
    run(fn::apply_match_forfeit);
    // 150 less one for each of the 99 records.
    EXPECT_EQ(u16(comp_player(12, 4)), 51);
    EXPECT_EQ(u16(comp_player(12, 5)), 150);
}

TEST_F(MatchStatistics, CountersAppearanceBitsAndCompetitionGoals) {
    const std::tuple<us::routine_id, uint32_t, bool> counters[] = {
        {fn::inc_team_counter_dac, 0xDAC, false}, {fn::inc_team_counter_dae, 0xDAE, true}, {fn::inc_team_counter_db0, 0xDB0, true},
        {fn::inc_team_counter_db6, 0xDB6, true},  {fn::inc_team_counter_dba, 0xDBA, true}, {fn::inc_team_counter_dbc, 0xDBC, true},
    };
    for (const auto& [routine, offset, halfword] : counters) {
        // Two steps below the top: the new values as signed halfwords, then saturation.
        if (halfword) {
            put_u16(team(1) + offset, 65533);
        } else {
            put_u8(team(1) + offset, 253);
        }
        // 65533 + 1 = 65534 reads as -2 in a signed halfword, while the byte counter comes back
        // unsigned as 254.
        const std::vector<int32_t> want = halfword ? std::vector<int32_t>{-2, -1, -1} : std::vector<int32_t>{254, 255, 255};
        for (const int32_t v : want) {
            EXPECT_EQ(run<int32_t>(routine, 1), v) << routine;
        }
    }
    put_u8(stat(team(0), stored(0, 8), 1), 254);
    EXPECT_EQ(run<int32_t>(fn::inc_player_counter, 0, 8), 255);
    EXPECT_EQ(run<int32_t>(fn::inc_player_counter, 0, 8), 255);
    // The team total counts both calls, even though the player's byte was already full at the
    // second.
    EXPECT_EQ(u16(team(0) + 0xDB4), 2);

    put_u16(comp_player(12, stored(0, 6)), 0xFFFE);
    EXPECT_EQ(run<int32_t>(fn::get_comp_player_goals, 0, 6), -2);
    put_u8(ram::match_mode.addr, 0);
    EXPECT_EQ(run<int32_t>(fn::get_comp_player_goals, 0, 6), 0);

    // Entry 1 names team 12: starters shift in 1, substitutes 11-15 their mark bit 0, the rest 0.
    for (uint32_t s = 0; s < 22; s++) {
        // Shifting 0x81 left drops the top bit and moves the low one to 0x02; the new appearance
        // goes into bit 0.
        put_u8(comp_player(12, s) + 8, 0x81);
        put_u8(member(0, s) + 0x3D, static_cast<uint8_t>(s & 1));
    }
    EXPECT_EQ(run<int32_t>(fn::update_appearance_bits, 1, 0), 22);
    for (uint32_t i = 0; i < 22; i++) {
        const uint32_t o = stored(0, i);
        const uint32_t f = i < 11 ? 1 : i < 16 ? (o & 1) : 0;
        EXPECT_EQ(u8(comp_player(12, o) + 8), static_cast<uint8_t>(0x02 | f)) << i;
    }
    // With the real routine stubbed, the wrapper is checked for its arguments, 0 and 0, and for
    // passing the result through.
    support::RoutineStub bits(fn::update_appearance_bits);
    bits.returns(22);
    EXPECT_EQ(run<int32_t>(fn::update_appearance_bits_slot0), 22);
    EXPECT_EQ(bits.calls()[0].arg(0), 0u);
    EXPECT_EQ(bits.calls()[0].arg(1), 0u);
}

} // namespace
