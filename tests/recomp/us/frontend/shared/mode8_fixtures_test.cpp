// The league of match mode 8: fixtures from synthetic circle-method tables, the round's decided
// and status bytes, and the records' identity reset with the slot map.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "mode8_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Each test pokes the competition block and its tables into emulated memory, runs one or more
// routines by address and compares the bytes they leave or return. The block at header drives most
// of them: the team count is at offset 0x0A, the round at 0x01, and further counts and flags lie
// nearby, so these must be written before the routine runs. Most buffers are first filled with
// values that differ from the expected result, so both a missing write and a write past the end
// show up. Counts or indexes out of range are expected to end in a fatal error naming the routine.
constexpr uint32_t header = us::ram::competition_block;

// GoogleTest builds a new fixture for each test, so the section's routines are installed before
// every body runs, and the fatal scope lasts as long as the test for EXPECT_FATAL to rely on.
class Mode8League : public us_test::GameTest {
protected:
    Mode8League() { us::install_routines(us::section_routines(22)); }
    // The count is a raw byte, so out-of-range values such as 0xFC can be stored as well as real
    // league sizes.
    void teams(uint8_t n) { put_u8(header + 0x0A, n); }
    support::FatalThrowScope fatal_;
};

using us_test::circle_rows;

TEST_F(Mode8League, FixturesMeetEachPairOncePerHalfWithTheSecondHalfSwapped) {
    const std::pair<uint32_t, uint32_t> tables[] = {{4, ram::fixtures_4}, {6, ram::fixtures_6}, {8, ram::fixtures_8}};
    for (const auto& [n, table] : tables) {
        SCOPED_TRACE(n);
        const auto rows = circle_rows(n);
        for (uint32_t h = 0; h < rows.size(); h++) {
            // Rows are packed without padding: row 2 of the six-team table starts at byte 12. The
            // iterator-range string keeps the zero byte of team 0.
            put_bytes(table + h * n, std::string(rows[h].begin(), rows[h].end()));
        }
        teams(static_cast<uint8_t>(n));
        std::set<std::pair<uint8_t, uint8_t>> met;
        // Two halves of n - 1 rounds each, so six rounds for four teams.
        for (uint32_t round = 0; round < 2 * n - 2; round++) {
            // Even rounds name their destination, odd rounds use the routine with a fixed one. As
            // n - 1 is odd, a row and its repeat in the second half fall on different parities, so
            // both routines build every row: with four teams, row 0 serves rounds 0 and 3.
            const uint32_t dest = round % 2 == 0 ? us::ram::round_pairs : ram::screen_round_pairs;
            if (dest == us::ram::round_pairs) {
                run(fn::build_round_fixtures, dest, static_cast<int8_t>(round));
            } else {
                run(fn::build_round_pairings, static_cast<int8_t>(round));
            }
            const std::vector<uint8_t> got = bytes(dest, n);
            const std::vector<uint8_t>& row = rows[round % (n - 1)];
            std::set<uint8_t> playing(got.begin(), got.end());
            // Teams are gathered in a set, so a team drawn twice in one round makes it smaller
            // than n.
            EXPECT_EQ(playing.size(), n) << "round " << round;
            for (uint32_t w = 0; w < n; w += 2) {
                // With four teams the second half starts at round 3: round 4 takes row 1 again,
                // and a row 0 2 1 3 comes out as 2 0 3 1.
                const bool second = round >= n - 1;
                EXPECT_EQ(got[w], second ? row[w + 1] : row[w]);
                EXPECT_EQ(got[w + 1], second ? row[w] : row[w + 1]);
                // The pair is ordered, home first, so the return match counts as a new entry and
                // only a repeat at the same ground fails.
                EXPECT_TRUE(met.insert({got[w], got[w + 1]}).second) << "pair met twice at home";
            }
        }
        // Four teams give 4 * 3 = 12 ordered pairs, which is six rounds of two matches.
        EXPECT_EQ(met.size(), n * (n - 1)) << "every team meets every other once at home and once away";
    }
    for (uint8_t bad : {0, 1, 9, 0xFC}) {
        teams(bad);
        EXPECT_FATAL(run(fn::build_round_fixtures, us::ram::round_pairs, int8_t{0}), 1, "build_round_fixtures");
    }
}

TEST_F(Mode8League, RoundBookkeepingOverTheRoundsMatches) {
    struct Case {
        uint8_t n;
        int8_t round;
        std::vector<uint8_t> decided; // all four flags
        uint32_t count;
        int32_t played;
    };
    // The played count is round * m plus the nonzero flags among the first m, with m = n / 2.
    // Eight teams in round 3 give 3 * 4 + 3 = 15, the flag value 2 counting once; six teams in
    // round 5 give 5 * 3 + 0 = 15, the 9 lying past m = 3.
    const Case cases[] = {
        {4, 0, {1, 0, 1, 1}, 1, 1},  // flags past m = 2 are not the round's
        {4, 2, {1, 1, 0, 0}, 2, 6},
        {8, 3, {1, 0, 2, 1}, 3, 15},
        {6, 5, {0, 0, 0, 9}, 0, 15},
    };
    for (const Case& c : cases) {
        teams(c.n);
        put_u8(header + 0x01, static_cast<uint8_t>(c.round));
        put_bytes(ram::league_match_decided.addr, std::string(c.decided.begin(), c.decided.end()));
        fill_rdram(ram::league_match_status.addr, 0, 4);
        // Both counts have to be taken before clear_decided_flags wipes the flags they read.
        EXPECT_EQ(run(fn::count_set_bytes_8017bebe), c.count);
        EXPECT_EQ(run<int32_t>(fn::count_played_matches), c.played);
        run(fn::clear_decided_flags);
        run(fn::set_match_status_flags);
        const uint32_t m = c.n / 2;
        for (uint32_t j = 0; j < 4; j++) {
            // Only the first m flags are cleared and only the first m status bytes set; the rest
            // keep what the case put there.
            EXPECT_EQ(u8(ram::league_match_decided.addr + j), j < m ? 0 : c.decided[j]) << j;
            EXPECT_EQ(u8(ram::league_match_status.addr + j), j < m ? 1 : 0) << j;
        }
    }
    // Ten teams would mean five matches, one more than the four status bytes.
    teams(10);
    EXPECT_FATAL(run(fn::set_match_status_flags), 1, "set_match_status_flags");
}

TEST_F(Mode8League, CurrentMatchStatusOnlyInModeEight) {
    put_bytes(ram::league_match_status.addr, std::string("\x00\x01\x00\x01", 4));
    const struct {
        uint8_t mode;
        int8_t match;
        // The mode 6 case points at a status byte that is 1, so its 0 can only come from the mode
        // check.
        uint32_t status;
    } cases[] = {{8, 1, 1}, {8, 2, 0}, {8, 3, 1}, {6, 1, 0}};
    for (const auto& c : cases) {
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        put_u8(ram::mode8_user_match.addr, static_cast<uint8_t>(c.match));
        EXPECT_EQ(run(fn::get_current_match_status), c.status);
    }
    // The last case left mode 6, where the routine returns 0, so mode 8 is restored before trying
    // index 4, one past the last status byte.
    put_u8(us::kernel::ram::match_mode.addr, 8);
    put_u8(ram::mode8_user_match.addr, 4);
    EXPECT_FATAL(run(fn::get_current_match_status), 1, "get_current_match_status");
}

TEST_F(Mode8League, IdentityResetThenTeamsNamedThroughTheSlotMap) {
    const auto team = [](uint32_t t) { return us::ram::competition_team_records.address_of(t); };
    // All hundred records get an id and a flag that the reset never writes, so untouched bytes can
    // be told from reset ones.
    for (uint32_t t = 0; t < 100; t++) {
        put_u8(team(t), 50);
        put_u8(team(t) + 1, 7);
    }
    for (uint32_t i = 0; i < 8; i++) {
        put_u8(us::ram::participant_records.address_of(i), 3);
        put_u16(ram::mode8_slot_map.addr + 2 * i, 9);
    }
    teams(6);
    // This byte is 2, yet six participant records are expected to get their index: that loop
    // follows the team count at 0x0A.
    put_u8(header + 0x0B, 2);
    run(fn::reset_records_identity);
    for (uint32_t i = 0; i < 8; i++) {
        EXPECT_EQ(u8(us::ram::participant_records.address_of(i)), i < 6 ? i : 0xFF) << i;
        // The flag is written in the first eight team records whatever the team count, 0 for
        // record 0 and 1 for the others.
        EXPECT_EQ(u8(team(i) + 1), i == 0 ? 0 : 1) << i;
        EXPECT_EQ(u16(ram::mode8_slot_map.addr + 2 * i), i);
    }
    for (uint32_t t = 0; t < 100; t++) {
        EXPECT_EQ(u8(team(t)), 0xFF) << t;
    }
    // The id is cleared in all hundred records but the flag in only eight, so record 8 keeps its
    // 7.
    EXPECT_EQ(u8(team(8) + 1), 7);
    // Slot 3 now maps to record 5, so the id must land in record 5 and leave record 3 at 0xFF.
    put_u16(ram::mode8_slot_map.addr + 2 * 3, 5);
    run(fn::set_mapped_team_id, uint16_t{3}, uint32_t{42});
    EXPECT_EQ(u8(team(5)), 42);
    EXPECT_EQ(u8(team(3)), 0xFF);
    teams(0);
    EXPECT_FATAL(run(fn::reset_records_identity), 1, "reset_records_identity");
}

// The competition set-up screen's confirm rebuilds the records for the leagues of match mode 6 too,
// whose 16 or 32 teams outnumber the eight participant records: those eight take their identity
// and nothing past them is written (record 8 would lie on the round's pairs, records 9 on in the
// team records).
TEST_F(Mode8League, AnIdentityResetForMoreTeamsThanParticipantRecordsNamesTheEightAndWritesNothingPastThem) {
    const auto team = [](uint32_t t) { return us::ram::competition_team_records.address_of(t); };
    // The checked span runs from the first byte after the eighth participant record to the end of
    // the hundredth team record.
    const uint32_t after_records = us::ram::participant_records.address_of(8);
    const uint32_t area_end = team(100);
    for (const uint8_t n : {9, 16, 32}) {
        SCOPED_TRACE(int(n));
        for (uint32_t a = after_records; a < area_end; a++) {
            // The pattern changes with the address, so a constant fill or a block shifted from
            // elsewhere does not pass for untouched memory.
            put_u8(a, static_cast<uint8_t>(0x5A ^ a));
        }
        for (uint32_t i = 0; i < 8; i++) {
            put_u8(us::ram::participant_records.address_of(i), 0x33);
        }
        teams(n);
        put_u8(header + 0x0B, 1);
        run(fn::reset_records_identity);
        for (uint32_t i = 0; i < 8; i++) {
            EXPECT_EQ(u8(us::ram::participant_records.address_of(i)), i) << "participant record " << i;
            EXPECT_EQ(u16(ram::mode8_slot_map.addr + 2 * i), i);
        }
        for (uint32_t a = after_records; a < area_end; a++) {
            // Team records are 434 bytes long. Bytes before the first one get 434, an offset no
            // record has, so they fall to the must-be-untouched branch; address team(0) + 435
            // gives offset 1 of record 1.
            const uint32_t in_record = a >= team(0) ? (a - team(0)) % 434 : 434;
            // ASSERT stops at the first wrong byte, as a stray fill over this span would otherwise
            // print thousands of failures.
            if (in_record == 0) {
                ASSERT_EQ(u8(a), 0xFF) << "team record " << (a - team(0)) / 434 << " keeps a team id";
            } else if (in_record == 1) {
                const uint32_t t = (a - team(0)) / 434;
                ASSERT_EQ(u8(a), t == 0 ? 0 : t < 8 ? 1 : static_cast<uint8_t>(0x5A ^ a)) << "team record " << t << "'s flag";
            } else {
                ASSERT_EQ(u8(a), static_cast<uint8_t>(0x5A ^ a)) << "byte 0x" << std::hex << a << " written";
            }
        }
    }
}

} // namespace

namespace {

TEST_F(Mode8League, LevelBytesAndSideBytes) {
    const uint32_t level0 = us::ram::team_records.address_of(0) + 0xE40;
    const uint32_t level1 = us::ram::team_records.address_of(1) + 0xE40;
    // The difficulty is 5 so that a side taking it can be told from a side given the fixed 2.
    put_u8(us::engine::ram::difficulty_setting.addr, 5);
    const struct {
        uint8_t setting, side0, side1;
    } cases[] = {{8, 5, 5}, {0, 2, 5}, {3, 2, 5}, {4, 2, 2}, {7, 2, 2}, {0xFF, 2, 5}};
    // Setting 8 gives both sides the difficulty, 4 and 7 give both the fixed 2, and 0, 3 and 0xFF
    // give it to side 1 alone.
    for (const auto& c : cases) {
        put_u8(us::ram::settings_block, c.setting);
        run(fn::set_team_level_bytes);
        EXPECT_EQ(u8(level0), c.side0) << int{c.setting};
        EXPECT_EQ(u8(level1), c.side1) << int{c.setting};
    }
    // With the third byte clear, the first and third bytes flip; with it set, the second and
    // fourth do. Outside mode 8 nothing changes and the mode itself comes back in v0.
    const struct {
        uint8_t mode;
        std::string before, after;
    } sides[] = {
        {8, std::string("\x01\x01\x00\x00", 4), std::string("\x00\x01\x01\x00", 4)},
        {8, std::string("\x01\x01\x01\x00", 4), std::string("\x01\x00\x01\x01", 4)},
        {6, std::string("\x01\x01\x01\x00", 4), std::string("\x01\x01\x01\x00", 4)},
    };
    for (const auto& c : sides) {
        put_u8(us::kernel::ram::match_mode.addr, c.mode);
        put_bytes(ram::mode8_side_bytes.addr, c.before);
        const uint32_t v0 = run(fn::update_mode8_side_bytes);
        EXPECT_EQ(bytes(ram::mode8_side_bytes.addr, 4), std::vector<uint8_t>(c.after.begin(), c.after.end()));
        if (c.mode != 8) {
            EXPECT_EQ(v0, c.mode);
        }
    }
    // The last case leaves three bytes set, so the clear has something to do.
    run(fn::clear_mode8_side_bytes);
    EXPECT_EQ(bytes(ram::mode8_side_bytes.addr, 4), std::vector<uint8_t>(4, 0));
}

} // namespace

namespace {

uint32_t team_at(uint32_t t) { return us::ram::competition_team_records.address_of(t); }
// Player entries are 10 bytes from offset 4; 22 of them end at 4 + 220 = 0xE0, where the
// three-byte result entries begin.
uint32_t player_at(uint32_t t, uint32_t k) { return team_at(t) + 4 + 10 * k; }

TEST_F(Mode8League, AppearancesOfSideOneOnlyWhenItHasAParticipant) {
    put_u8(us::frontend::ram::side_participant_indexes.addr, 5);
    put_u8(0x80131012, 6);
    for (uint8_t no_side1 : {0, 1}) {
        // A stub made anew in each pass starts with an empty call list, so calls of the first pass
        // cannot leak into the second.
        support::RoutineStub shift{fn::update_appearance_bits};
        put_u8(us::ram::single_side_control.addr, no_side1);
        run(fn::record_match_appearances);
        std::vector<std::pair<uint8_t, uint8_t>> got;
        for (const auto& call : shift.calls()) {
            const auto [index, side] = call.args<uint8_t, uint8_t>();
            got.emplace_back(index, side);
        }
        // A nonzero single-side flag drops the call for side 1 and leaves that for side 0.
        const std::vector<std::pair<uint8_t, uint8_t>> want =
            no_side1 ? std::vector<std::pair<uint8_t, uint8_t>>{{5, 0}} : std::vector<std::pair<uint8_t, uint8_t>>{{5, 0}, {6, 1}};
        EXPECT_EQ(got, want);
    }
}

TEST_F(Mode8League, ResetsTouchOnlyTheLeaguesRecordsAndEntries) {
    for (uint8_t both_halves : {0, 1}) {
        SCOPED_TRACE(int{both_halves});
        // Each area has its own fill value and is longer than the part to be reset: the ninth team
        // record and the fourth participant record must stay as filled.
        fill_rdram(us::ram::round_pairs, 0x11, 48);
        fill_rdram(team_at(0), 0x22, 9 * 434);
        fill_rdram(us::ram::participant_records.address_of(0), 0x33, 4 * 1240);
        put_u8(header + 0x16, both_halves);
        put_u8(header + 0x0B, 3);
        run(fn::reset_team_record_result_entries);
        run(fn::reset_participant_blocks);
        run(fn::clear_player_entry_halfwords);
        run(fn::clear_player_entry_bytes);
        // The flag at 0x16 decides how far the reset reaches: 16 pair bytes and 30 entries without
        // it, 32 and 62 with it.
        const uint32_t pair_bytes = both_halves ? 32 : 16, entries = both_halves ? 62 : 30;
        for (uint32_t w = 0; w < 48; w++) {
            EXPECT_EQ(u8(us::ram::round_pairs + w), w < pair_bytes ? 0xFF : 0x11) << w;
        }
        for (uint32_t t = 0; t < 9; t++) {
            for (uint32_t j = 0; j < 62; j++) {
                const uint8_t want = t < 8 && j < entries ? 0xFF : 0x22;
                // The first byte of a result entry is kept; only the two after it become 0xFF.
                EXPECT_EQ(u8(team_at(t) + 0xE0 + 3 * j), 0x22);
                EXPECT_EQ(u8(team_at(t) + 0xE1 + 3 * j), want) << t << " " << j;
                EXPECT_EQ(u8(team_at(t) + 0xE2 + 3 * j), want);
            }
            for (uint32_t k = 0; k < 22; k++) {
                // Between them the two clear routines zero bytes 0 to 3 and 6 to 7 of a player
                // entry and keep 4, 5, 8 and 9.
                const std::vector<uint8_t> cleared{0, 0, 0, 0, 0x22, 0x22, 0, 0, 0x22, 0x22};
                EXPECT_EQ(bytes(player_at(t, k), 10), t < 8 ? cleared : std::vector<uint8_t>(10, 0x22)) << t << " " << k;
            }
        }
        for (uint32_t i = 0; i < 4; i++) {
            const std::vector<uint8_t> block = bytes(us::ram::participant_records.address_of(i) + 0x34, 0x3A);
            std::vector<uint8_t> want(0x3A, 0x33);
            if (i < 3) {
                std::fill(want.begin(), want.end(), 0);
                for (uint32_t offset : {0x53u, 0x54u, 0x55u, 0x56u, 0x58u, 0x5Cu, 0x62u, 0x67u, 0x6Au}) {
                    // The listed offsets count from the start of the record while the vector
                    // starts at 0x34, so 0x53 is element 31.
                    want[offset - 0x34] = 0xFF;
                }
            }
            EXPECT_EQ(block, want) << i;
        }
    }
}

TEST_F(Mode8League, ScreenTestsOfTheLeaguesLeaders) {
    const uint32_t list_a = us::ram::top_player_lists.addr, list_b = us::frontend::ram::search_team_b.addr;
    // Team 3 a participant's, ranked first after round 1 with a scorer and an assist maker;
    // team 4 without a participant.
    put_u8(team_at(3) + 1, 0);
    put_u8(team_at(4) + 1, 1);
    // Entry k holds the rank after round k, so the test in round 2 reads entry 1. In round 1 it
    // reads entry 0, where team 3 is ranked 2, and in round 0 there is no earlier entry; both
    // return 1.
    put_u8(team_at(3) + 0xE0 + 3, 1);
    put_u8(team_at(4) + 0xE0 + 3, 1);
    put_u8(team_at(3) + 0xE0, 2);
    put_u16(player_at(3, 7), 4);
    put_u16(player_at(3, 8) + 6, 2);
    // Read as a signed halfword this is negative, so a plain nonzero test would wrongly take
    // player 9 for a scorer.
    put_u16(player_at(3, 9), 0x8000);
    const struct {
        int8_t round;
        uint16_t team;
        uint32_t v0;
    } rounds[] = {{2, 3, 0}, {2, 4, 1}, {1, 3, 1}, {0, 3, 1}};
    for (const auto& c : rounds) {
        put_u8(header + 0x01, static_cast<uint8_t>(c.round));
        EXPECT_EQ(run(fn::test_round_entry_flag, c.team), c.v0) << int{c.round} << " " << c.team;
    }
    const struct {
        uint8_t team, player, rank;
        uint32_t a, b;
    } entries[] = {
        {3, 7, 1, 0, 1},  // a scorer only
        {3, 8, 1, 1, 0},  // an assist maker only
        {3, 7, 2, 1, 1},  // not first
        {4, 7, 1, 1, 1},  // no participant
        {3, 9, 1, 1, 1},  // a negative statistic
    };
    for (uint32_t k = 0; k < std::size(entries); k++) {
        const auto& e = entries[k];
        for (uint32_t list : {list_a, list_b}) {
            // Both lists get the same entry, so a and b differ only through the statistic each
            // looks at; 0 means the condition holds.
            put_bytes(list + 3 * k, std::string{static_cast<char>(e.team), static_cast<char>(e.player), static_cast<char>(e.rank)});
        }
        EXPECT_EQ(run(fn::test_top_player_a, static_cast<uint16_t>(k)), e.a) << k;
        EXPECT_EQ(run(fn::test_top_player_b, static_cast<uint16_t>(k)), e.b) << k;
    }
    // Index 100 is one past the hundred team records, and player 22 below is one past the 22
    // entries.
    EXPECT_FATAL(run(fn::test_round_entry_flag, uint16_t{100}), 1, "test_round_entry_flag");
    put_bytes(list_a, std::string{3, 22, 1});
    EXPECT_FATAL(run(fn::test_top_player_a, uint16_t{0}), 1, "test_top_player_a");
}

} // namespace

namespace {

TEST_F(Mode8League, CurrentRoundFixturesThenBothSidesPrepared) {
    put_bytes(ram::fixtures_4, std::string("\x00\x01\x02\x03\x00\x02\x01\x03\x00\x03\x01\x02", 12));
    teams(4);
    // Round 1 takes row 1 as it stands. Round 5 takes row 5 % 3 = 2, which is 0 3 1 2, and swaps
    // each pair as it belongs to the second half.
    const struct {
        int8_t round;
        std::string pairs;
    } cases[] = {{1, std::string("\x00\x02\x01\x03", 4)}, {5, std::string("\x03\x00\x02\x01", 4)}};
    for (const auto& c : cases) {
        support::RoutineStub prepare{fn::clear_member_byte_3f_both};
        put_u8(header + 0x01, static_cast<uint8_t>(c.round));
        run(fn::make_round_fixtures);
        EXPECT_EQ(bytes(us::ram::round_pairs, 4), std::vector<uint8_t>(c.pairs.begin(), c.pairs.end()));
        EXPECT_EQ(prepare.calls().size(), 1u);
    }
}

} // namespace
