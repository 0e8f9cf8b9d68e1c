// Whole rounds settled by the overlay's own chain after a user's match: set-up, player events,
// simulated and adjusted score, goal events, records and squads all live on synthetic game
// data; only the computer teams' line-up choice (which needs a real squad database) and the
// console clock are replaced. The round's bookkeeping must balance whatever the draws were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <vector>

#include "competition_test.hpp"
#include "round_game_data.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
using us_test::CompetitionTest;
using us_test::FrontEndSections;
using us_test::Spy;

constexpr uint32_t pairs = us::ram::round_pairs;
constexpr uint32_t group_fixtures = us_test::ram::fixtures_groups;

struct RoundCase {
    const char* name;
    uint8_t mode;
    int32_t category;
    uint32_t teams;
    uint8_t round;
    uint32_t groups;
    uint8_t second_user;        // the second participant's team; the first one's is team 0
    uint32_t second_user_match; // where the pairing puts the second participant's match
};

class SettledRound : public FrontEndSections {
protected:

    void lay_out(const RoundCase& c) {
        match_mode(c.mode);
        category = c.category;
        us_test::round_data::write(rdram, c.teams);
        put_u8(us::engine::ram::category_settings + static_cast<uint32_t>(c.category),
               static_cast<uint8_t>(c.teams / c.groups));
        put_u8(us::engine::ram::category_bytes_b + static_cast<uint32_t>(c.category), static_cast<uint8_t>(c.groups));
        const us::competition_header h(rdram, us::ram::competition_block, "test");
        h.stage() = 3;
        h.round() = static_cast<int8_t>(c.round);
        h.team_count() = static_cast<int8_t>(c.teams);
        h.participant_count() = 2;
        for (uint32_t t = 0; t < c.teams; t++) {
            put_u8(team(t), static_cast<uint8_t>(t));
            put_u8(pairs + t, static_cast<uint8_t>(t));
        }
        put_u8(participant(0), 0);
        put_u8(participant(1), c.second_user);
        // The group rounds pair each group's teams by a row of the fixture table, the users'
        // pairs first, as the progress routine did before the users' first match.
        if (c.category == 2) {
            put_bytes(group_fixtures + 4 * c.round, std::string_view("\x00\x03\x01\x02", 4));
            run(fn::write_round_pairs, pairs, c.round, uint8_t{1});
        }
    }

    // Match m as the users played it: its sides and a score in the two team records.
    void played(uint32_t m, int16_t goals0, int16_t goals1) {
        const us::competition_header h(rdram, us::ram::competition_block, "test");
        for (uint32_t s = 0; s < 2; s++) {
            h.side_team(s) = u8(pairs + 2 * m + s);
            put_u8(us::ram::team_records.address_of(s), u8(pairs + 2 * m + s));
            put_u16(us::ram::team_records.address_of(s) + 0x0C, static_cast<uint16_t>(s == 0 ? goals0 : goals1));
            put_u16(us::ram::team_records.address_of(s) + 0x0E, 0);
        }
    }

    // The matches recorded, the teams whose result was written, and per recorded match the
    // goal indexes handed to the goal list.
    std::vector<uint32_t> recorded;
    std::vector<uint32_t> results_of;
    std::map<uint32_t, std::vector<int32_t>> goals_of;
    std::map<uint32_t, uint32_t> score_of;

private:
    std::vector<int32_t> goals_;
    Spy record_{fn::record_match_outcome, [this](uint8_t*, recomp_context* ctx) {
                    const uint32_t m = ctx->r5 & 0xFF;
                    recorded.push_back(m);
                    goals_of[m] = goals_;
                    goals_.clear();
                    score_of[m] = u16(us::ram::team_records.address_of(0) + 0x0C) + u16(us::ram::team_records.address_of(1) + 0x0C);
                }};
    Spy result_{fn::record_team_result, [this](uint8_t*, recomp_context* ctx) {
                    results_of.push_back(u8(header(0x14 + (ctx->r6 & 1))));
                }};
    // The goal index is the sixth argument, the second word on the caller's stack.
    Spy goal_{fn::record_goal_at, [this](uint8_t*, recomp_context* ctx) {
                  goals_.push_back(static_cast<int16_t>(u32(static_cast<uint32_t>(ctx->r29) + 20)));
              }};
    support::RoutineStub line_up_{fn::sort_cpu_squad};
    support::RoutineStub fix_line_up_{fn::fix_cpu_lineup};
    support::RoutineStub clock_{fn::osGetCount};
};

TEST_F(SettledRound, EveryMatchWithoutAUserIsSettledOnceAndTheRoundBalances) {
    const RoundCase cases[] = {
        {"a 16-team league round", 6, 1, 16, 3, 1, 10, 5},
        {"a 48-team group round, the round of the group checks", 7, 2, 48, 5, 12, 17, 1},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        fill_rdram(us::ram::competition_block, 0, us::ram::competition_block_bytes);
        recorded.clear();
        results_of.clear();
        goals_of.clear();
        score_of.clear();
        lay_out(c);
        const uint32_t matches = c.teams / 2;
        played(0, 2, 1);
        ASSERT_EQ(run<int32_t>(fn::settle_round_after_match, c.round, uint8_t{0}), static_cast<int32_t>(c.second_user_match));
        std::vector<uint32_t> want;
        for (uint32_t m = 0; m < c.second_user_match; m++) {
            want.push_back(m);
        }
        EXPECT_EQ(recorded, want);
        // The next user match is still to be played: neither of its teams has a result.
        for (uint32_t s = 0; s < 2; s++) {
            const us::competition_team_record rec(rdram, team(u8(pairs + 2 * c.second_user_match + s)), "test");
            EXPECT_EQ(rec.result_count(0) + rec.result_count(2) + rec.result_count(3), 0);
        }
        played(c.second_user_match, 0, 3);
        ASSERT_EQ(run<int32_t>(fn::settle_round_after_match, c.round, static_cast<uint8_t>(c.second_user_match)),
                  static_cast<int32_t>(matches));
        for (uint32_t m = c.second_user_match; m < matches; m++) {
            want.push_back(m);
        }
        EXPECT_EQ(recorded, want);

        std::vector<uint32_t> every_team(c.teams);
        for (uint32_t t = 0; t < c.teams; t++) {
            every_team[t] = t;
        }
        std::vector<uint32_t> written = results_of;
        std::sort(written.begin(), written.end());
        EXPECT_EQ(written, every_team);

        uint32_t wins = 0, losses = 0, draws = 0, goals_for = 0, goals_against = 0, entry_goals = 0;
        for (uint32_t t = 0; t < c.teams; t++) {
            const us::competition_team_record rec(rdram, team(t), "test");
            wins += rec.result_count(0);
            losses += rec.result_count(2);
            draws += rec.result_count(3);
            goals_for += rec.goals_for();
            goals_against += rec.goals_against();
            entry_goals += rec.round_byte(c.round, 1);
            EXPECT_EQ(rec.result_count(0) + rec.result_count(2) + rec.result_count(3), 1) << "team " << t;
            EXPECT_EQ(rec.round_byte(c.round, 1), rec.goals_for()) << "team " << t;
        }
        EXPECT_EQ(wins, losses);
        EXPECT_EQ(draws % 2, 0u);
        EXPECT_EQ(goals_for, goals_against);
        EXPECT_EQ(entry_goals, goals_for);
        EXPECT_GT(goals_for, matches) << "the synthetic tables should give a round with goals";

        // Settled matches hand each of their goals to the goal list once, numbered from 0; the
        // users' matches were played, so their goals came from the match itself.
        for (uint32_t m = 0; m < matches; m++) {
            std::vector<int32_t> indexes = goals_of[m];
            std::sort(indexes.begin(), indexes.end());
            std::vector<int32_t> expected;
            if (m != 0 && m != c.second_user_match) {
                for (uint32_t k = 0; k < score_of[m]; k++) {
                    expected.push_back(static_cast<int32_t>(k));
                }
            }
            EXPECT_EQ(indexes, expected) << "match " << m;
        }
    }
}

} // namespace
