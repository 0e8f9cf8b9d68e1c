// The competition screens' queries on synthetic records, the rewards over difficulty, kind and
// controller-pak status, the team-record backup and the small services.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The helpers write straight into the emulated memory the routines read, and query runs one
// routine and reads its result. Tests set the header bytes, standings, slots and participants
// first, since the routines take nearly all their input from there.
class CompetitionQueries : public us_test::CompetitionTest {
protected:
    static constexpr uint32_t standings = us::engine::ram::standings_order.addr;
    static constexpr uint32_t slots = us::engine::ram::bracket_slots.addr;

    // Writes the count to header byte 0x0B and each team to the first byte of its record. Records
    // past the new count keep their old team, so a shorter list shows whether a routine respects
    // the count.
    void participants(const std::vector<uint8_t>& teams) {
        put_u8(header(0x0B), static_cast<uint8_t>(teams.size()));
        for (uint32_t i = 0; i < teams.size(); i++) {
            put_u8(participant(i), teams[i]);
        }
    }
    // A team's history has three bytes per round from 0xE0, and the rank is the first of them.
    // Ranks count from 1 while the place queries answer from 0, so a rank of 3 is read back as
    // place 2.
    void rank(uint32_t t, uint32_t entry, uint8_t rank) { put_u8(team(t) + 0xE0 + 3 * entry, rank); }
    // The signed cast lets a result of 0xFFFFFFFF compare as -1, the answer for "no team placed".
    int32_t query(recomp::fn_addr f) { return static_cast<int32_t>(run(f)); }
};

TEST_F(CompetitionQueries, TeamOutOfRoundReadsTheRoundsSlotRangeOfItsCategory) {
    // Round 1: slots 8..11 (category 6: slots 40..41); round 2 has no slots.
    put_u8(ram::round_first_slot.addr + 1, 8);
    put_u8(ram::round_slot_count.addr + 1, 4);
    put_u8(ram::round_first_slot_c6.addr + 1, 40);
    put_u8(ram::round_slot_count_c6.addr + 1, 2);
    // Round 2 starts at slot 63, which holds team 7, but has no slots. The case for team 7 expects
    // 1, so a routine that reads one slot before testing the count would fail.
    put_u8(ram::round_first_slot.addr + 2, 63);
    // Team 5 sits in the last slot of the range 8 to 11, so a range ending one slot early would
    // miss it.
    put_u8(slots + 11, 5);
    // The byte 0xFE has to match team -2, which holds only if slots are read as signed bytes.
    put_u8(slots + 41, 0xFE);
    put_u8(slots + 63, 7);
    struct Case {
        int32_t category;
        int16_t team;
        uint16_t round;
        uint32_t out;
    };
    const Case cases[] = {
        {0, 5, 1, 0}, {0, 6, 1, 1}, {6, 5, 1, 1}, {6, -2, 1, 0}, {0, -2, 1, 1},
        {0, 7, 2, 1}, // a round of 0 slots reads no slot
    };
    for (const Case& c : cases) {
        category = c.category;
        EXPECT_EQ(run(fn::is_team_out_of_round, c.team, c.round), c.out) << c.category << " " << c.team << " " << c.round;
    }
    // A range past the bracket's end is bad data.
    put_u8(ram::round_first_slot.addr + 3, 62);
    // The range would be slots 62 to 65, two past the 64 slots of the bracket.
    put_u8(ram::round_slot_count.addr + 3, 4);
    category = 0;
    EXPECT_FATAL(run(fn::is_team_out_of_round, int16_t{9}, uint16_t{3}), 1, "is_team_out_of_round");
}

TEST_F(CompetitionQueries, ParticipantsInTheRoundAreCountedThroughTheSlotTest) {
    put_u8(header(0x01), 1);
    put_u8(ram::round_first_slot.addr + 1, 0);
    put_u8(ram::round_slot_count.addr + 1, 4);
    put_bytes(slots, std::string("\x03\x09\x0C\x01", 4));
    participants({9, 2, 1});
    // Of teams 9, 2 and 1, slots 0 to 3 hold 9 and 1, so two are counted.
    EXPECT_EQ(query(fn::count_participants_in_round), 2);
    // The team bytes 9, 2 and 1 are still in the records, so only the zero count keeps the answer
    // at 0.
    participants({});
    EXPECT_EQ(query(fn::count_participants_in_round), 0);
}

// Groups of four (category 2); the user's teams 0, 21 and 29 stand third in group 0, third in
// group 5 and first in group 7.
TEST_F(CompetitionQueries, GroupPlacesCountedByTheModesQualifyingPlaces) {
    category = 2;
    // The settings byte of category 2 is the group size: with 4, places 0 to 3 are group 0, 20 to
    // 23 group 5 and 28 to 31 group 7.
    put_u8(us::engine::ram::category_settings + 2, 4);
    // Team 40 belongs to no participant, so only the three places set below can be counted.
    for (uint32_t p = 0; p < 48; p++) {
        put_u8(standings + p, 40);
    }
    put_u8(standings + 2, 0);
    put_u8(standings + 22, 21);
    put_u8(standings + 28, 29);
    participants({0, 21, 29});
    struct Case {
        uint8_t mode;
        recomp::fn_addr query;
        int32_t count;
    };
    const Case cases[] = {
        {7, fn::count_participants_qualified, 2}, // three places from 0 and 28, two from 20
        {13, fn::count_participants_qualified, 1},
        {7, fn::count_participants_top_two, 1},
        {13, fn::count_participants_top_two, 1},
    };
    for (const Case& c : cases) {
        match_mode(c.mode);
        EXPECT_EQ(query(c.query), c.count) << int{c.mode};
    }
    // Team 21 now stands at both place 21 and place 22 but has to count once: 0, 21 and 29
    // qualify, and 21 and 29 are in the top two.
    put_u8(standings + 21, 21); // second in group 5: within two places
    match_mode(7);
    EXPECT_EQ(query(fn::count_participants_qualified), 3);
    EXPECT_EQ(query(fn::count_participants_top_two), 2);
}

// The queries find a participant's team in the standings, then answer from that team's rank
// history less one. The entry is the last round's for the final place and that of the round before
// the header's round number for the current place, so round 4 reads entry 3.
TEST_F(CompetitionQueries, BestPlaceOfTheUsersTeamsInTheLeague) {
    struct Case {
        uint8_t league_size;
        uint8_t round;
        std::vector<uint8_t> table; // standings from place 0
        std::vector<uint8_t> users;
        int32_t final_place, current_place;
    };
    // Team 4 ranks 3rd after the final round (entry 29 or 61) and 6th after round 4 (entry 3).
    const Case cases[] = {
        {0, 4, {1, 2, 4, 3}, {4}, 2, 5},
        {1, 4, {1, 2, 4, 3}, {3, 4}, 2, 5},
        {0, 4, {4, 2, 1, 3}, {4}, 2, 5}, // the history byte decides, not the place searched
        {0, 4, {1, 2, 3}, {7}, -1, -1},  // no participant team placed
    };
    for (const Case& c : cases) {
        // Team 0x50 is no participant's, so places beyond the case's short table cannot match and
        // nothing remains from the case before.
        fill_rdram(standings, 0x50, 32);
        put_bytes(standings, std::string(c.table.begin(), c.table.end()));
        put_u8(header(0x16), c.league_size);
        put_u8(header(0x01), c.round);
        participants(c.users);
        // The league size byte selects the last round's entry: 29 for a league of 30 rounds, 61
        // for one of 62.
        rank(4, c.league_size != 0 ? 61 : 29, 3);
        rank(4, 3, 6);
        // Team 3 gets rank 9 in both entries, so the case with users 3 and 4 would give 8 instead
        // of 2 and 5 if the team lower in the table were taken.
        rank(3, 61, 9);
        rank(3, 3, 9);
        EXPECT_EQ(query(fn::best_participant_final_place), c.final_place);
        EXPECT_EQ(query(fn::best_participant_current_place), c.current_place);
        // With this byte 0 the progress value is the final place and winning means final place 0.
        // A final place of -1 therefore counts as not won.
        put_u8(us::frontend::ram::neutral_ground.addr, 0);
        EXPECT_EQ(query(fn::get_user_progress_value), c.final_place);
        EXPECT_EQ(query(fn::user_did_not_win), c.final_place == 0 ? 0 : 1);
    }
    // Place 0 holds the user's champion.
    put_u8(standings, 4);
    // Rank 1 in entry 29 is what makes the final place 0; standing at place 0 of the table is not
    // enough, as the third case above shows.
    rank(4, 29, 1);
    put_u8(header(0x16), 0);
    participants({4});
    EXPECT_EQ(query(fn::best_participant_final_place), 0);
    EXPECT_EQ(query(fn::user_did_not_win), 0);
}

// For a nonzero kind the winner comes from bracket slot 62, for kind 0 from place 0 of the
// standings. Both hold a team index that is turned into an id: slot 62 holds 2, giving 12, and
// place 0 holds 3, giving 13.
TEST_F(CompetitionQueries, WinnerByCompetitionKind) {
    support::RoutineStub user_team(fn::get_1240_record_434_byte);
    put_team_ids({10, 11, 12, 13});
    put_u8(slots + 62, 2);
    put_u8(standings, 3);
    put_u8(header(0x01), 5);
    struct Case {
        uint8_t kind;
        uint32_t user;
        int32_t winner, did_not_win, progress;
    };
    // For kind 1 the progress value is the round number, 5, whoever won. The -1 entries of the
    // kind 0 case are never compared.
    const Case cases[] = {{1, 12, 12, 0, 5}, {1, 13, 12, 1, 5}, {0, 13, 13, -1, -1}};
    for (const Case& c : cases) {
        put_u8(us::frontend::ram::neutral_ground.addr, c.kind);
        user_team.returns(c.user);
        EXPECT_EQ(query(fn::get_competition_winner_team), c.winner);
        if (c.kind != 0) {
            EXPECT_EQ(query(fn::user_did_not_win), c.did_not_win);
            EXPECT_EQ(query(fn::get_user_progress_value), c.progress);
        }
    }
}

// The routine answers 0 when the user's team is one of the pair at standings bytes 100 and 101. It
// asks for the id of participant 0's team, index 6 here, and compares that id with the two bytes.
TEST_F(CompetitionQueries, FinalPairHoldsTheUsersTeam) {
    support::RoutineStub id(fn::get_434_record_byte0);
    participants({6});
    put_u8(standings + 100, 20);
    put_u8(standings + 101, 0xF0);
    const std::pair<uint32_t, uint32_t> cases[] = {{20, 0}, {21, 1}, {0xF0, 1} /* negative never matches */};
    for (const auto& [team_id, out] : cases) {
        id.returns(team_id);
        EXPECT_EQ(run(fn::user_not_in_final_pair), out) << team_id;
        EXPECT_EQ(id.calls().back().arg(0), 6u);
    }
    // A positive byte in the second place does match, so the miss on 0xF0 comes from its sign and
    // not from the second place being skipped.
    put_u8(standings + 101, 0x70);
    id.returns(0x70);
    EXPECT_EQ(run(fn::user_not_in_final_pair), 0u);
}

TEST_F(CompetitionQueries, CategoryClassSetsTheLeagueOfModeSixApart) {
    for (int32_t c = 0; c <= 9; c++) {
        category = c;
        // Categories 0 and 1 give class 1 and the other eight give class 2.
        EXPECT_EQ(run(fn::get_mode_category_class), c <= 1 ? 1u : 2u) << c;
    }
}

TEST_F(CompetitionQueries, RewardsOverDifficultyKindAndPakStatus) {
    for (uint8_t difficulty = 0; difficulty <= 5; difficulty++) {
        for (uint8_t kind : {0, 3, 7}) {
            // The value 0x10000 has its low 16 bits clear and must count as success like 0, so
            // only the low halfword of the check's result decides.
            for (uint32_t pak : {0u, 1u, 0x10000u}) {
                support::CallLog log;
                log.add(fn::store_options_to_save, "options");
                log.add(fn::store_settings_to_save, "settings");
                log.add_with_args(fn::check_save_pak, "check", 1, pak);
                log.add_with_args(fn::write_save_file_to_pak, "write", 1);
                put_u8(header(0x02), difficulty);
                put_u8(us::frontend::ram::neutral_ground.addr, kind);
                // Both reward bytes are cleared for each combination, so a reward granted in an
                // earlier one cannot satisfy this one.
                put_u8(ram::cup_reward_option.addr, 0);
                put_u8(ram::league_reward_team.addr, 0);
                run(fn::grant_cup_reward_option);
                run(fn::grant_league_reward_team);
                // Both routines run every time, yet at most one grants: the cup routine for kind
                // 7, the league routine for kind 0. Kind 3 earns nothing at any difficulty.
                const bool earned = difficulty >= 3 && kind != 3;
                std::vector<std::string> expected;
                if (earned) {
                    expected = {kind == 7 ? "options" : "settings", "check(0)"};
                    // The reward is stored before the pak is checked and the file is written only
                    // if the check returns 0. A failed check leaves the reward bytes set all the
                    // same.
                    if ((pak & 0xFFFF) == 0) {
                        expected.push_back("write(0)");
                    }
                }
                SCOPED_TRACE(testing::Message() << int{difficulty} << " " << int{kind} << " " << pak);
                EXPECT_EQ(log.take(), expected);
                EXPECT_EQ(u8(ram::cup_reward_option.addr), earned && kind == 7 ? 1 : 0);
                EXPECT_EQ(u8(ram::league_reward_team.addr), earned && kind == 0 ? 106 : 0);
            }
        }
    }
}

TEST_F(CompetitionQueries, BackupCopiesBothTeamRecordsWhole) {
    for (uint32_t i = 0; i < 2 * us::team_record::size; i++) {
        put_u8(side0 + i, static_cast<uint8_t>(i * 7 + 3));
    }
    // Four guard bytes of 0xEE on each side of the backup show a copy that starts early or runs
    // long.
    fill_rdram(us::frontend::shared::ram::team_backup - 4, 0xEE, 2 * us::team_record::size + 8);
    run(fn::backup_team_records);
    EXPECT_EQ(bytes(us::frontend::shared::ram::team_backup, 2 * us::team_record::size),
              bytes(side0, 2 * us::team_record::size));
    EXPECT_EQ(u32(us::frontend::shared::ram::team_backup - 4), 0xEEEEEEEEu);
    EXPECT_EQ(u32(us::frontend::shared::ram::team_backup + 2 * us::team_record::size), 0xEEEEEEEEu);
}

TEST_F(CompetitionQueries, SmallServicesCallTheirNeighboursInOrder) {
    support::CallLog log;
    log.add(fn::reset_bytes_8013087a, "reset_8013087a");
    log.add(fn::reset_bytes_80130881_pair, "reset_80130881");
    run(fn::reset_bytes_8013087a_and_80130881);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"reset_8013087a", "reset_80130881"}));
    log.add_with_args(fn::do_nothing_801ff634, "visit", 1);
    put_u8(header(0x0A), 3);
    run(fn::visit_each_team);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"visit(0)", "visit(1)", "visit(2)"}));
    // The team count is read as a signed byte, so 0x80 is -128 and no team is visited.
    put_u8(header(0x0A), 0x80);
    run(fn::visit_each_team);
    EXPECT_TRUE(log.take().empty());
}

} // namespace
