// Standings and player rankings against a model of their keys, sorted with the standard
// library: random results for the leagues, the groups of four and the bracket groups, the
// points rules, shared ranks, and the top-ten lists built through the 44-entry window.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;

constexpr uint32_t settings_per_category = ram::category_settings;
constexpr uint32_t groups_per_category = ram::category_bytes_b;
constexpr uint32_t bracket_slots = ram::bracket_slots.addr;
constexpr uint32_t standings_order = ram::standings_order.addr;
constexpr uint32_t work_table = ram::sort_work_table;
constexpr uint32_t top_lists = ram::top_player_lists.addr;
constexpr uint32_t skip_flag = us::ram::competition_skip_flag.addr;
constexpr uint32_t points_setting = ram::points_rule_setting.addr;

// In the model b is a part of w, and under one points rule d is as well, so test data for that
// rule must keep w at least b + d.
struct TeamResults {
    uint8_t w, b, l, d;
    uint16_t gf, ga;
};

class Standings : public CompetitionTest {
protected:
    // Sets the current category along with its group size and group count, which the rebuild reads
    // from tables indexed by category.
    void groups(int32_t c, int8_t teams_per_group, int8_t count) {
        category = c;
        put_u8(settings_per_category + static_cast<uint32_t>(c), static_cast<uint8_t>(teams_per_group));
        put_u8(groups_per_category + static_cast<uint32_t>(c), static_cast<uint8_t>(count));
    }
    // The list goes both into memory and into the model's copy, so tie_break sees the same records
    // as the routines. Each record's first byte is its team.
    void participants(const std::vector<uint8_t>& teams) {
        put_u8(header(0x0B), static_cast<uint8_t>(teams.size()));
        for (uint32_t i = 0; i < teams.size(); i++) {
            put_u8(participant(i), teams[i]);
        }
        participants_ = teams;
    }
    void put_results(uint32_t t, const TeamResults& x) {
        put_u8(team(t) + 0x19A, x.w);
        put_u8(team(t) + 0x19B, x.b);
        put_u8(team(t) + 0x19C, x.l);
        put_u8(team(t) + 0x19D, x.d);
        put_u16(team(t) + 0x19E, x.gf);
        put_u16(team(t) + 0x1A0, x.ga);
        results_[t] = x;
    }
    // 1 + the participant record's index, 0 without one.
    uint32_t tie_break(uint32_t t) const {
        for (uint32_t i = 0; i < participants_.size(); i++) {
            if (participants_[i] == t) {
                return i + 1;
            }
        }
        return 0;
    }
    // The standings key of the model, written from the rules of the points and the tie-breaks.
    uint64_t team_key(uint32_t t, uint32_t group, uint8_t mode, bool two_point_setting) const {
        const TeamResults& x = results_.at(t);
        uint32_t points;
        // With w = 3, b = 1 and d = 1 the three rules give 10, 9 and 6 points: 3*3 + 1, then 3*2 +
        // 2 + 1, then 3*1 + 2 + 1, where d is taken off w as well.
        if (mode == 7 || mode == 10 || mode == 13) {
            points = 3u * x.w + x.d;
        } else if (mode == 6 || two_point_setting) {
            points = 3u * (x.w - x.b) + 2u * x.b + x.d;
        } else {
            points = 3u * (x.w - x.b - x.d) + 2u * x.b + x.d;
        }
        // The offset 0x3FFF keeps the difference from going negative, which would spill into the
        // points: 0 goals for and 9 against give 0x3FFF - 9.
        const uint64_t goal_value = static_cast<uint64_t>(int64_t{x.gf} - x.ga + 0x3FFF);
        // The group number is the same for the whole group, so it does not change the order inside
        // it. The byte wraps after four groups: group 5 adds 320, which leaves 64.
        const uint64_t x_byte = (tie_break(t) + 64 * group) & 0xFF;
        return (uint64_t{points} << 54) | (goal_value << 39) | (uint64_t{x.gf} << 24) | (x_byte << 16) | (t << 8);
    }

    std::vector<uint8_t> participants_;
    std::map<uint32_t, TeamResults> results_;
};

struct StandingsCase {
    const char* name;
    int32_t category;
    uint8_t mode;
    bool two_point_setting;
    int8_t teams_per_group;
    int8_t group_count;
};

TEST_F(Standings, OrderAndRanksOfEveryGroupMatchTheModel) {
    const StandingsCase cases[] = {
        {"16-team league, two points after the regular periods", 0, 6, false, 16, 1},
        {"32-team league, wins all worth three", 1, 10, false, 32, 1},
        {"32-team league, the setting's rule", 1, 9, true, 32, 1},
        {"twelve groups of four", 2, 7, false, 4, 12},
        {"bracket groups, draws taken off the wins", 3, 9, false, 4, 8},
        {"bracket groups of mode 13", 3, 13, false, 4, 8},
    };
    std::mt19937 rng(1707);
    for (const StandingsCase& c : cases) {
        for (int season = 0; season < 4; season++) {
            SCOPED_TRACE(std::string(c.name) + ", season " + std::to_string(season));
            fill_rdram(block, 0, block_bytes);
            results_.clear();
            groups(c.category, c.teams_per_group, c.group_count);
            match_mode(c.mode);
            put_u8(points_setting, c.two_point_setting ? 2 : 1);
            const uint32_t teams = static_cast<uint32_t>(c.teams_per_group) * static_cast<uint32_t>(c.group_count);
            // Few distinct values, so that equal points, goal values and goals are common.
            for (uint32_t t = 0; t < teams; t++) {
                TeamResults x{};
                x.d = static_cast<uint8_t>(rng() % 4);
                x.b = static_cast<uint8_t>(rng() % 3);
                // Built as a sum, w never falls below b + d, and the subtractions in the points
                // rules stay at zero or above.
                x.w = static_cast<uint8_t>(x.b + x.d + rng() % 4);
                x.l = static_cast<uint8_t>(rng() % 5);
                // An occasional 300 goes beyond one byte, so goals read or stored as 8 bits would
                // give a different order.
                x.gf = static_cast<uint16_t>(rng() % 4 + (rng() % 8 == 0 ? 300 : 0));
                x.ga = static_cast<uint16_t>(rng() % 4);
                put_results(t, x);
            }
            // The three draws may repeat a team, which also tries the rule for duplicate records.
            participants({static_cast<uint8_t>(rng() % teams), static_cast<uint8_t>(rng() % teams), static_cast<uint8_t>(rng() % teams)});
            // Category 3's groups are bracket slots 4g..4g+3 holding a shuffled team list.
            std::vector<uint8_t> slots(teams);
            // Outside category 3 the groups are consecutive team numbers: with four teams each,
            // group 2 holds teams 8 to 11.
            for (uint32_t i = 0; i < teams; i++) {
                slots[i] = static_cast<uint8_t>(i);
            }
            if (c.category == 3) {
                std::shuffle(slots.begin(), slots.end(), rng);
                fill_rdram(bracket_slots, 0xFF, 64);
                for (uint32_t i = 0; i < teams; i++) {
                    put_u8(bracket_slots + i, slots[i]);
                }
            }
            // Rounds 0 to 61 cover the three-byte round entries from 0xE0 on. The entry of round
            // 61 starts at 0x197 and ends right before the results at 0x19A.
            const int8_t round = static_cast<int8_t>(rng() % 62);
            run(fn::rebuild_result_entries, round);

            const uint32_t n = static_cast<uint32_t>(c.teams_per_group);
            for (uint32_t g = 0; g < static_cast<uint32_t>(c.group_count); g++) {
                std::vector<std::pair<uint64_t, uint32_t>> keys;
                for (uint32_t k = 0; k < n; k++) {
                    const uint32_t t = slots[g * n + k];
                    keys.emplace_back(team_key(t, c.category == 3 ? g : 0, c.mode, c.two_point_setting), t);
                }
                std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
                for (uint32_t p = 0; p < n; p++) {
                    const uint32_t t = keys[p].second;
                    uint32_t rank = 1;
                    for (const auto& other : keys) {
                        // Dropping the low 24 bits removes the tie-break and the team number. A
                        // rank is one plus the teams strictly better on points, goal value and
                        // goals, so level teams share it though their places differ.
                        rank += (other.first >> 24) > (keys[p].first >> 24) ? 1 : 0;
                    }
                    EXPECT_EQ(u8(standings_order + g * n + p), t) << "group " << g << " place " << p;
                    EXPECT_EQ(u8(team(t) + 0xE0 + 3 * static_cast<uint32_t>(round)), rank) << "team " << t;
                }
            }
        }
    }
}

TEST_F(Standings, EqualShortenedKeysShareARankAndTheTieBreaksOrderThem) {
    groups(0, 4, 1);
    match_mode(6);
    // Teams 1 and 2 are level on points, goal value and goals; 2 has a participant record,
    // which puts it first.
    put_results(0, {3, 0, 0, 0, 5, 1});
    put_results(1, {1, 0, 1, 1, 4, 4});
    put_results(2, {1, 0, 1, 1, 4, 4});
    put_results(3, {0, 0, 3, 0, 0, 9});
    // The first record names no team and the second names team 2, whose tie-break is therefore 2
    // against 0 for team 1.
    participants({0xFF, 2});
    run(fn::rebuild_result_entries, int8_t{3});
    EXPECT_EQ(bytes(standings_order, 4), (std::vector<uint8_t>{0, 2, 1, 3}));
    std::vector<uint8_t> ranks;
    for (uint32_t t : {0u, 2u, 1u, 3u}) {
        // Round 3's entry lies 9 bytes after 0xE0. The teams are read in their final order, so the
        // shared rank 2 is followed by 4.
        ranks.push_back(u8(team(t) + 0xE0 + 9));
    }
    EXPECT_EQ(ranks, (std::vector<uint8_t>{1, 2, 2, 4}));
    // What stays in the work table is the shortened key: points, goal value, goals.
    EXPECT_EQ(u32(work_table + 8), 1u);
    // This is the second eight-byte entry, team 2's. Its 4 points sit at bit 30 of the shortened
    // key, and 4 << 30 is exactly 1 in the high word. The low word has the goal value of a level
    // difference and 4 goals.
    EXPECT_EQ(u32(work_table + 12), (0x3FFFu << 15) | 4u);
}

// A league resumed before its first round rebuilds its standings for round -1: the order is made
// from the records, and no team's record changes, as no round entry is there to take a rank (the
// three bytes before the first entry are the last squad member's).
TEST_F(Standings, BeforeTheFirstRoundTheOrderIsMadeAndNoRecordChanges) {
    groups(0, 4, 1);
    match_mode(6);
    put_results(0, {0, 0, 1, 0, 0, 2});
    put_results(1, {1, 0, 0, 0, 2, 0});
    put_results(2, {0, 0, 0, 1, 1, 1});
    put_results(3, {0, 0, 0, 1, 1, 1});
    for (uint32_t t = 0; t < 4; t++) {
        for (uint32_t b = 0; b < 3; b++) {
            // An entry for round -1 would start at 0xDD, so those three bytes get values that
            // differ between teams and offsets; a rank written there would show in the comparison
            // of whole records.
            put_u8(team(t) + 0xE0 - 3 + b, static_cast<uint8_t>(0xA0 + 4 * t + b));
        }
    }
    std::vector<std::vector<uint8_t>> before;
    for (uint32_t t = 0; t < 4; t++) {
        before.push_back(bytes(team(t), 434));
    }
    run(fn::rebuild_result_entries, int8_t{-1});
    // Teams 2 and 3 are level on everything and neither is a participant, so the higher number
    // comes first.
    EXPECT_EQ(bytes(standings_order, 4), (std::vector<uint8_t>{1, 3, 2, 0}));
    for (uint32_t t = 0; t < 4; t++) {
        EXPECT_EQ(bytes(team(t), 434), before[t]) << "team record " << t;
    }
}

TEST_F(Standings, AWhatIfKeyAddsTheMatchAndTheThirdPlacedAreRanked) {
    category = 2;
    match_mode(7);
    put_results(5, {2, 0, 1, 1, 6, 3});
    run(fn::build_result_key, uint16_t{7}, uint16_t{5}, 3u, int16_t{2}, int16_t{-1});
    // The supposed match adds 3 points, 2 goals for and -1 against to the record: 7 + 3 = 10
    // points, 6 + 2 = 8 goals, 3 - 1 = 2 against.
    const uint64_t key = (uint64_t{3 * 2 + 1 + 3} << 54) | (uint64_t{8 - 2 + 0x3FFF} << 39) | (uint64_t{8} << 24) | (5u << 8);
    // Index 7 selects the entry at byte 56. The key is stored negated, which turns the best result
    // into the smallest number.
    EXPECT_EQ((uint64_t{u32(work_table + 56)} << 32 | u32(work_table + 60)), 0 - key);

    // The third of each group of four: the better results first.
    for (uint32_t g = 0; g < 8; g++) {
        put_u8(standings_order + 4 * g + 2, static_cast<uint8_t>(40 + g));
        // Multiplying by 5 modulo 8 gives the eight teams different win counts (0, 5, 2, 7, 4, 1,
        // 6, 3), so the expected order depends on wins alone.
        put_results(40 + g, {static_cast<uint8_t>((g * 5) % 8), 0, 0, 0, 0, 0});
    }
    run(fn::rank_third_placed_teams, 0x80200000u);
    EXPECT_EQ(bytes(0x80200000, 8), (std::vector<uint8_t>{43, 46, 41, 44, 47, 42, 45, 40}));
}

TEST_F(Standings, BadGroupsEndWithTheRoutinesName) {
    // A group may have at most 44 teams, the size of the sort window, so 45 is the first size
    // refused.
    groups(0, 45, 1);
    EXPECT_FATAL(run(fn::rebuild_result_entries, int8_t{0}), 1, "rebuild_result_entries (0x801FC95C): a group of 45 teams");
    // Twelve groups of ten name teams past the 100 records.
    groups(2, 10, 12);
    // The sizes pass the group check here; the failure comes later, when a key is built for a team
    // number of 100 or more.
    EXPECT_FATAL(run(fn::rebuild_result_entries, int8_t{0}), 1, "build_result_key");
    // A bracket slot without a team in a group that has teams names no record.
    groups(3, 4, 1);
    fill_rdram(bracket_slots, 0xFF, 4);
    put_u8(bracket_slots + 0, 5);
    put_u8(bracket_slots + 1, 6);
    put_u8(bracket_slots + 2, 7);
    // One empty slot among filled ones is fatal, whereas a group with no team at all is skipped,
    // as the next test shows.
    EXPECT_FATAL(run(fn::rebuild_result_entries, int8_t{0}), 1, "build_result_key");
}

// Match mode 13's second stage holds four groups of slots of the category's eight: the groups
// without a team are passed over, their places left as they were, and the four are ranked.
TEST_F(Standings, BracketGroupsWhoseSlotsHoldNoTeamAreLeftUnranked) {
    groups(3, 4, 8);
    match_mode(13);
    fill_rdram(bracket_slots, 0xFF, 64);
    // The marker 0xEE is no team number of this test, so places that the rebuild leaves alone can
    // be told from places it filled.
    fill_rdram(standings_order, 0xEE, 32);
    for (uint32_t i = 0; i < 16; i++) {
        put_u8(bracket_slots + i, static_cast<uint8_t>(15 - i)); // slot i holds team 15 - i
        put_results(15 - i, {static_cast<uint8_t>(i % 4), 0, 0, 0, 0, 0});
    }
    run(fn::rebuild_result_entries, int8_t{2});
    for (uint32_t g = 0; g < 4; g++) {
        for (uint32_t p = 0; p < 4; p++) {
            // Slot 4g + k holds team 15 - 4g - k with k wins: the last slot's team leads.
            EXPECT_EQ(u8(standings_order + 4 * g + p), 15 - 4 * g - (3 - p)) << "group " << g << " place " << p;
        }
    }
    for (uint32_t i = 16; i < 32; i++) {
        EXPECT_EQ(u8(standings_order + i), 0xEEu) << "place " << i << " of a group without teams";
    }
}

// A player's key: statistic, participant tie-break, line-up place, entry, team.
struct PlayerKey {
    uint64_t key;
    uint8_t team, entry;
    uint16_t statistic;
};

class PlayerLists : public Standings {
protected:
    // Builds a key for each of the 22 entries of each team and sorts them in one go, which is the
    // result the windowed routine must reproduce. The two statistics lie at offsets 0 and 6 of the
    // ten-byte entry.
    std::vector<PlayerKey> all_players(bool statistic_b, uint32_t teams) const {
        std::vector<PlayerKey> all;
        for (uint32_t t = 0; t < teams; t++) {
            for (uint32_t k = 0; k < 22; k++) {
                const uint16_t s = u16(team(t) + 4 + 10 * k + (statistic_b ? 6 : 0));
                // With equal statistics, participants' players lead, later records first. Entries
                // from 11 on get 0 in the place field, as entry 0 does, so within a team the order
                // is 10 down to 1, then 21 down to 11, then 0.
                const uint64_t key = (uint64_t{s} << 32) | (tie_break(t) << 24) | (k < 11 ? k << 16 : 0) | (k << 8) | t;
                all.push_back({key, static_cast<uint8_t>(t), static_cast<uint8_t>(k), s});
            }
        }
        std::stable_sort(all.begin(), all.end(), [](const PlayerKey& a, const PlayerKey& b) { return a.key > b.key; });
        return all;
    }
    void random_statistics(std::mt19937& rng, uint32_t teams) {
        for (uint32_t t = 0; t < teams; t++) {
            for (uint32_t k = 0; k < 22; k++) {
                // About five in six of these are zero, so the tie-breaks decide many places. The
                // second statistic reaches 199, beyond the seven bits that the debug message
                // shows.
                put_u16(team(t) + 4 + 10 * k, static_cast<uint16_t>(rng() % 6 == 0 ? rng() % 9 : 0));
                put_u16(team(t) + 10 + 10 * k, static_cast<uint16_t>(rng() % 200));
            }
        }
    }
    void expect_list(uint32_t list, const std::vector<PlayerKey>& want) {
        for (uint32_t i = 0; i < 10; i++) {
            uint8_t rank = 1;
            // Counting within the ten is enough: a player with a higher statistic than a listed
            // one sorts before him and is therefore listed too.
            for (uint32_t j = 0; j < 10; j++) {
                rank += want[j].statistic > want[i].statistic ? 1 : 0;
            }
            EXPECT_EQ(bytes(top_lists + 30 * list + 3 * i, 3), (std::vector<uint8_t>{want[i].team, want[i].entry, rank}))
                << "list " << list << " entry " << i;
        }
    }
};

TEST_F(PlayerLists, TheWindowGivesTheFirstTenOfOneFullSortAndKeepsThePreviousLists) {
    std::mt19937 rng(1056);
    support::RoutineStub debug_message(recomp::fn_addr{0x80250000});
    // The list routine finds its message routine through this word, so the stub's address must be
    // stored there before list B is updated.
    put_u32(ram::debug_message_routine.addr, 0x80250000);
    for (const uint8_t mode : {7, 13, 6}) {
        for (const bool skip : {false, true}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (skip ? ", skipping" : ""));
            fill_rdram(block, 0, block_bytes);
            match_mode(mode);
            // At 22 players each, 20 teams give 440 and 48 give 1056, many times the 44 entries of
            // the window, so it has to be refilled repeatedly.
            const uint32_t teams = mode == 6 ? 20 : 48;
            put_u8(header(0x0A), static_cast<uint8_t>(teams));
            participants({static_cast<uint8_t>(rng() % teams), static_cast<uint8_t>(rng() % teams)});
            put_u8(skip_flag, skip);
            random_statistics(rng, teams);
            fill_rdram(top_lists, 0x5A, 120);
            for (uint32_t i = 0; i < 30; i++) {
                // List 2 starts with the recognisable bytes 0 to 29, so its copy in list 3 can be
                // told from the 0x5A filling.
                put_u8(top_lists + 60 + i, static_cast<uint8_t>(i));
            }
            const size_t messages = debug_message.call_count();
            run(fn::update_top_player_list_a);
            run(fn::update_top_player_list_b);

            expect_list(0, all_players(false, teams));
            const std::vector<PlayerKey> b = all_players(true, teams);
            expect_list(2, b);
            std::vector<uint8_t> previous_b(30);
            for (uint32_t i = 0; i < 30; i++) {
                previous_b[i] = static_cast<uint8_t>(i);
            }
            EXPECT_EQ(bytes(top_lists + 30, 30), std::vector<uint8_t>(30, 0x5A));
            // Before the new list B is written, the old one moves to list 3. With the skip flag
            // set that copy is left out and the filling stays.
            EXPECT_EQ(bytes(top_lists + 90, 30), skip ? std::vector<uint8_t>(30, 0x5A) : previous_b);
            // The work table ends with the statistics alone.
            EXPECT_EQ(u32(work_table + 8 * 3 + 4), b[3].statistic);
            ASSERT_EQ(debug_message.call_count() - messages, 10u);
            for (uint32_t i = 0; i < 10; i++) {
                // The stub keeps its calls across the loop, so this pass's ten messages start at
                // the count taken before the updates.
                const auto& call = debug_message.calls()[messages + i];
                EXPECT_EQ(call.arg(0), ram::top_list_debug_text);
                EXPECT_EQ(call.arg(2), 0u);
                // The message carries the low seven bits of the statistic: 150 is passed as 22.
                EXPECT_EQ(call.arg(3), b[i].statistic & 127u);
            }
        }
    }
}

TEST_F(PlayerLists, EarlyInACompetitionTheLastParticipantsEntriesTenToOneShareRankOne) {
    match_mode(6);
    put_u8(header(0x0A), 16);
    participants({3, 9, 5});
    run(fn::update_top_player_list_a);
    // Statistics are not filled in here, so the tie-breaks decide. Team 5 is in the last of the
    // three records and has the largest tie-break; its entries 10 down to 1 lead through the place
    // field, and equal statistics give them all rank 1.
    for (uint32_t i = 0; i < 10; i++) {
        EXPECT_EQ(bytes(top_lists + 3 * i, 3), (std::vector<uint8_t>{5, static_cast<uint8_t>(10 - i), 1}));
    }
}

TEST_F(PlayerLists, TheListBMessageNeedsARoutineInItsWord) {
    match_mode(6);
    // Unlike the window test, this one stores no routine address, so the list B update ends at its
    // first message with an error that names the word.
    put_u8(header(0x0A), 2);
    EXPECT_FATAL(run(fn::update_top_player_list_b), 1, "build_top_player_list_b (0x801FD754): no routine is set in the word 0x8006C6D4");
}

} // namespace
