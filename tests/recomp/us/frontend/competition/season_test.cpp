// Whole competitions from stage 0, every competition routine live and the other areas' routines
// live where they have landed, on synthetic game data (circle-method fixture rows, pots, the
// round tables of the settled rounds). Between two calls of the progress routine the test plays
// the screens' part: the user's scores in the team records and the header bytes the screens
// write. Only the computer teams' line-up choice and pre-match tactics (which need a real squad
// and formation database), the console clock, the sound request, the debug message and the continuation table are
// replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "tournament_season.hpp"

namespace {

using namespace us_test::season;

// Points as the mode-6 league counts them: 3 for a win in the regular periods, 2 for a later
// win, 1 for a draw.
uint32_t points(const us::competition_team_record& rec) {
    return 3u * (rec.result_count(0) - rec.result_count(1)) + 2u * rec.result_count(1) + rec.result_count(3);
}

TEST_F(Season, SixteenTeamLeagueToTheEndOfItsPlayoff) {
    match_mode(6);
    write_league_fixtures();
    write_pots();
    // The mode table of category 0: one group of sixteen.
    put_u8(us::engine::ram::category_settings + 0, teams);
    put_u8(us::engine::ram::category_bytes_b + 0, 1);
    put_u8(us::ram::team_records.address_of(0), user_team_id);

    run(fn::run_league_stage);
    ASSERT_EQ(stage(), 1);
    // Stage 0 cleared the team count and the category-0 set-up sets none: the screens do.
    put_u8(header(0x0A), teams);
    run(fn::run_league_stage);
    ASSERT_EQ(stage(), 2);
    std::vector<uint8_t> ids;
    for (uint32_t t = 0; t < teams; t++) {
        ids.push_back(team_id(t));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "sixteen different teams drawn";
    EXPECT_TRUE(std::binary_search(ids.begin(), ids.end(), user_team_id));
    const uint8_t user = u8(participant(0));
    EXPECT_EQ(team_id(user), user_team_id);

    // The season: one user match a round; stage 4 is the break between the halves.
    std::vector<uint8_t> stages;
    for (uint32_t call = 0; call < 40 && stage() < 7; call++) {
        stages.push_back(stage());
        const auto r = static_cast<uint32_t>(round());
        play_users_match(static_cast<uint16_t>(r % 3), static_cast<uint16_t>((r * 7) % 4));
        run(fn::run_league_stage);
    }
    ASSERT_EQ(stage(), 7);
    EXPECT_EQ(round(), 30);
    std::vector<uint8_t> want_stages(14, 2);
    want_stages.push_back(3);
    want_stages.push_back(4);
    want_stages.insert(want_stages.end(), 14, 5);
    want_stages.push_back(6);
    EXPECT_EQ(stages, want_stages);

    ASSERT_EQ(played.size(), 30u * 8u);
    std::map<uint8_t, uint32_t> matches, home;
    std::map<std::pair<uint8_t, uint8_t>, uint32_t> fixtures;
    uint32_t expected_points = 0;
    for (const Played& p : played) {
        matches[p.home]++;
        matches[p.away]++;
        home[p.home]++;
        fixtures[{p.home, p.away}]++;
        const uint32_t win = p.period < 2 ? 3 : 2;
        expected_points += p.home_goals == p.away_goals ? 2 : win;
    }
    for (uint8_t t = 0; t < teams; t++) {
        EXPECT_EQ(matches[t], 30u) << "team " << int{t};
        EXPECT_EQ(home[t], 15u) << "team " << int{t};
    }
    EXPECT_EQ(fixtures.size(), 240u) << "each pair once at each end";
    uint32_t counted_points = 0;
    for (uint32_t t = 0; t < teams; t++) {
        const us::competition_team_record rec(rdram, team(t), "test");
        EXPECT_EQ(rec.result_count(0) + rec.result_count(2) + rec.result_count(3), 30) << "team " << t;
        counted_points += points(rec);
    }
    EXPECT_EQ(counted_points, expected_points);

    // The screens name the play-off pair; stage 7 sets the final standings and the first match.
    const auto other = static_cast<uint8_t>((user + 1) % teams);
    put_u8(header(0x22), team_id(user));
    put_u8(header(0x23), team_id(other));
    run(fn::run_league_stage);
    ASSERT_EQ(stage(), 8);
    // Final standings: points, goal difference, goals, the participant's team first, then the
    // higher index.
    std::vector<std::tuple<uint32_t, int32_t, uint32_t, uint32_t, uint32_t>> model;
    for (uint32_t t = 0; t < teams; t++) {
        const us::competition_team_record rec(rdram, team(t), "test");
        model.emplace_back(points(rec), rec.goals_for() - rec.goals_against(), rec.goals_for(), t == user ? 1 : 0, t);
    }
    std::sort(model.rbegin(), model.rend());
    for (uint32_t p = 0; p < teams; p++) {
        EXPECT_EQ(u8(ram::standings_order.addr + p), std::get<4>(model[p])) << "place " << p;
    }
    EXPECT_EQ(bytes(pairs, 2), (std::vector<uint8_t>{user, other}));
    EXPECT_EQ(u8(header(0x14)), user);

    play_users_match(2, 2);
    run(fn::run_league_stage);
    ASSERT_EQ(stage(), 9);
    EXPECT_EQ(bytes(ram::standings_order.addr + 104, 4), (std::vector<uint8_t>{2, 2, 1, 1}));
    EXPECT_EQ(bytes(pairs, 2), (std::vector<uint8_t>{other, user})) << "the second play-off match at the other ground";
    EXPECT_EQ(u8(header(0x14)), user) << "the user's team stays side 0";
    EXPECT_EQ(round(), 31);

    run(fn::run_league_stage);
    run(fn::run_league_stage);
    EXPECT_EQ(stage(), 10);
    EXPECT_EQ(u8(us::ram::team_records.address_of(0)), user_team_id);
    const std::vector<uint32_t> want_continued = [&] {
        std::vector<uint32_t> v = {0, 1};
        v.insert(v.end(), want_stages.begin(), want_stages.end());
        v.insert(v.end(), {7, 8, 9, 10});
        return v;
    }();
    EXPECT_EQ(continued, want_continued);
}

TEST_F(Tournament, ModeSevenTournamentToItsChampion) {
    const uint8_t user = play_to_knockout();
    run(fn::run_tournament_stage);
    ASSERT_EQ(stage(), 13);
    std::set<uint8_t> field = slot_teams(0, knockout_teams);
    EXPECT_EQ(field.size(), knockout_teams);
    EXPECT_TRUE(field.count(user));
    uint32_t first = 0;
    for (uint32_t n = knockout_teams; n > 1; n /= 2) {
        SCOPED_TRACE(std::to_string(n) + " teams");
        const uint8_t s = stage();
        for (uint32_t call = 0; call < 4 && stage() == s; call++) {
            win_users_match();
            run(fn::run_tournament_stage);
        }
        ASSERT_EQ(stage(), s + 1);
        // Each winner goes on from its pair, with at least the loser's score.
        const uint32_t next = first + n;
        const uint32_t winners_first = n == 2 ? 62 : next;
        const std::set<uint8_t> winners = slot_teams(winners_first, n / 2);
        EXPECT_EQ(winners.size(), n / 2);
        for (uint32_t k = 0; k < n / 2; k++) {
            const uint32_t a = first + 2 * k, b = a + 1;
            const uint8_t w = u8(ram::bracket_slots.addr + winners_first + k);
            ASSERT_TRUE(w == u8(ram::bracket_slots.addr + a) || w == u8(ram::bracket_slots.addr + b)) << "pair " << k;
            const uint32_t won = w == u8(ram::bracket_slots.addr + a) ? a : b, lost = won == a ? b : a;
            const auto score = [this](uint32_t slot) {
                return std::pair{u8(ram::slot_scores.addr + 2 * slot), u8(ram::slot_scores.addr + 2 * slot + 1)};
            };
            EXPECT_GE(score(won), score(lost)) << "pair " << k;
        }
        for (uint8_t t : winners) {
            EXPECT_TRUE(field.count(t));
        }
        field = winners;
        first = next;
    }
    EXPECT_EQ(stage(), 17);
    EXPECT_EQ(u8(ram::bracket_slots.addr + 62), user) << "the user's team won every match";
    for (uint8_t s = 17; s < 20; s++) {
        run(fn::run_tournament_stage);
    }
    EXPECT_EQ(stage(), 20);
    EXPECT_EQ(u8(us::kernel::ram::match_mode.addr), 11);
}

// Knocked out in the first round, the user has no match in the next one: the call settles the
// round and pairs the next, and leaves the match set-up alone instead of reading a pair from
// before the pair table.
TEST_F(Tournament, UserKnockedOutLeavesNoMatchToPrepare) {
    const uint8_t user = play_to_knockout();
    run(fn::run_tournament_stage);
    ASSERT_EQ(stage(), 13);
    std::vector<int32_t> set_up_rounds;
    const Spy setups{fn::setup_match_from_competition_records, [&set_up_rounds](uint8_t*, recomp_context* ctx) {
                         set_up_rounds.push_back(static_cast<int8_t>(ctx->r4));
                     }};
    play_users_match(0, 3);
    run(fn::run_tournament_stage);
    EXPECT_EQ(stage(), 14);
    EXPECT_EQ(round(), 1);
    EXPECT_EQ(u8(header(0x09)), 0xFF) << "no pair of the round has the user's team";
    EXPECT_EQ(slot_teams(16, 8).size(), 8u);
    EXPECT_FALSE(slot_teams(16, 8).count(user));
    EXPECT_FALSE(set_up_rounds.empty());
    EXPECT_EQ(std::count(set_up_rounds.begin(), set_up_rounds.end(), 0), static_cast<int32_t>(set_up_rounds.size()))
        << "the round's matches were set up to be settled, none of the next round";
}

} // namespace
