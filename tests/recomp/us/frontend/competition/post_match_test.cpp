// The post-match sequence as tables of walks: which matches are set up, settled and recorded
// after a user's match in the league and group categories and in the knockout ones, where the
// walk stops, the chain that settles one match, and the small league's open matches.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;
using Names = std::vector<std::string>;

constexpr uint32_t period = ram::match_period.addr;

// Records the walk as lines of text, so that one comparison checks both which routines ran and in
// what order.
class PostMatch : public CompetitionTest {
protected:
    // The walk's neighbours: set-ups and records by match index, the user matches answered by
    // the settling routine.
    void stub_walk() {
        // The stubs are held by pointer, so the vector can grow without moving one that is already
        // installed, and they last as long as the fixture.
        stubs_.emplace_back(std::make_unique<support::RoutineStub>(fn::setup_match_from_competition_records,
                                                                   [this](uint8_t*, recomp_context* c) {
                                                                       // The set-up is the only call that names the match.
                                                                       // Its index, read as a signed byte, is kept for the
                                                                       // settling stub, which therefore answers correctly
                                                                       // only if the set-up came first.
                                                                       current_ = static_cast<int32_t>(static_cast<int8_t>(c->r5));
                                                                       walk.push_back("set up " + std::to_string(current_));
                                                                   }));
        stubs_.emplace_back(std::make_unique<support::RoutineStub>(fn::simulate_competition_match, [this](uint8_t*, recomp_context* c) {
            const bool user = users.count(current_) != 0;
            walk.push_back(user ? "user" : "settled");
            // An answer of 1 says that the match is a user's and was not settled; 0 says that it
            // was.
            c->r2 = user ? 1 : 0;
        }));
        stubs_.emplace_back(std::make_unique<support::RoutineStub>(
            fn::record_match_outcome, [this](uint8_t*, recomp_context* c) { walk.push_back("record " + std::to_string(c->r5 & 0xFF)); }));
        stubs_.emplace_back(std::make_unique<support::RoutineStub>(fn::update_squads_after_match,
                                                                   [this](uint8_t*, recomp_context*) { walk.push_back("squads"); }));
        stubs_.emplace_back(std::make_unique<support::RoutineStub>(
            fn::get_round_match_count, [this](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint32_t>(matches); }));
    }
    Names walk;
    std::set<int32_t> users;
    int32_t matches = 0;

private:
    int32_t current_ = -1;
    std::vector<std::unique_ptr<support::RoutineStub>> stubs_;
};

// One row of the walk table: m is the match just played, next the index the routine must return,
// and walk the lines expected after the played match's own record and squad update.
struct WalkCase {
    const char* name;
    int32_t category;
    int32_t matches;
    uint8_t m;
    std::set<int32_t> users;
    int32_t next;
    Names walk;
};

// In the league and group rows (categories 0 to 2) the walk goes on from the match after m: with m
// = 1 and a user in match 4, matches 2 and 3 are settled and 4 is returned. The knockout rows
// start again at match 0, except that a round of one match has no walk. There the result is not
// simply the user's match: a user in match 1 of 2 gives 2, while users in 0 and 1 of 4 give 1.
TEST_F(PostMatch, TheWalkSettlesUntilTheNextUserMatchOrTheRoundsEnd) {
    const WalkCase cases[] = {
        {"a league round with no further user match", 0, 4, 0, {}, 4,
         {"set up 1", "settled", "record 1", "squads", "set up 2", "settled", "record 2", "squads", "set up 3", "settled", "record 3",
          "squads"}},
        {"the user's match last of the round", 1, 8, 7, {}, 8, {}},
        {"a user match further on", 2, 24, 1, {4}, 4,
         {"set up 2", "settled", "record 2", "squads", "set up 3", "settled", "record 3", "squads", "set up 4", "user"}},
        {"a round of one match", 4, 1, 0, {}, 1, {}},
        {"the knockout walk starts again from the first match", 4, 3, 0, {0}, 3,
         {"set up 0", "user", "set up 1", "settled", "record 1", "squads", "set up 2", "settled", "record 2", "squads"}},
        {"a user match last in the knockout round", 7, 2, 0, {1}, 2,
         {"set up 0", "settled", "record 0", "squads", "set up 1", "user"}},
        {"two user matches in a row are left to be played", 6, 4, 0, {0, 1}, 1, {"set up 0", "user", "set up 1", "user"}},
    };
    // Installed once for all rows; the stubs read users and matches when called, so each row only
    // assigns new values.
    stub_walk();
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        category = c.category;
        matches = c.matches;
        users = c.users;
        walk.clear();
        EXPECT_EQ(run<int32_t>(fn::settle_round_after_match, uint8_t{5}, c.m), c.next);
        // The played match is recorded first in every row, which is why the table leaves these two
        // lines out.
        Names want = {"record " + std::to_string(c.m), "squads"};
        want.insert(want.end(), c.walk.begin(), c.walk.end());
        EXPECT_EQ(walk, want);
    }
}

// Checks the order of the settling chain and the arguments taken from the header, then the early
// return when a user's team takes part.
TEST_F(PostMatch, OneMatchIsSettledByTheChainAndKeepsThePeriodByte) {
    support::CallLog log;
    const support::RoutineStub& compare = log.add(fn::compare_1240_record_lookups, "compare");
    log.add(fn::reroll_lineup_attribute1, "condition");
    log.add(fn::draw_side_events_with_players, "cautions");
    log.add(fn::apply_random_player_changes, "injuries");
    log.add(fn::simulate_match_result, "score");
    log.add(fn::adjust_settled_score, "adjust");
    // Overwrites the period byte on purpose, so that the later check for 1 passes only if the
    // chain puts the old value back. This stub is not part of the log, so the expected list has no
    // line for it.
    support::RoutineStub goals(fn::pick_ranked_players_random, [this](uint8_t*, recomp_context*) { put_u8(period, 3); });
    // Three different values, so that the argument checks below show which header byte went where.
    put_u8(header(0x01), 9);
    put_u8(header(0x14), 12);
    put_u8(header(0x15), 13);
    put_u8(period, 1);
    EXPECT_EQ(run<uint32_t>(fn::simulate_competition_match), 0u);
    EXPECT_EQ(log.log(), (Names{"compare", "condition", "cautions", "injuries", "score", "adjust"}));
    EXPECT_EQ(goals.calls().back().arg(0), 9u);
    EXPECT_EQ(u8(period), 1);
    EXPECT_EQ(compare.calls().back().arg(0), 12u);
    EXPECT_EQ(compare.calls().back().arg(1), 13u);

    // A user team on side 1: nothing is settled.
    support::RoutineStub user(fn::compare_1240_record_lookups);
    // Any non-zero answer means a user's team: 0x10 comes in and the routine still returns exactly
    // 1.
    user.returns(0x10);
    const size_t before = log.log().size();
    EXPECT_EQ(run<uint32_t>(fn::simulate_competition_match), 1u);
    // The new stub answers in place of the logged comparison, so the log must not grow by a single
    // line.
    EXPECT_EQ(log.log().size(), before);
}

// Unlike the other table, walk here is the complete list, beginning with the record of the match
// just played. The vectors hold one entry for each of the four matches.
struct LeagueCase {
    const char* name;
    int8_t teams;
    std::vector<uint8_t> status, decided;
    std::set<int32_t> users;
    Names walk;
    std::vector<uint8_t> decided_after;
};

// A match is settled only if its status is 1 and it is not yet decided. In the second row match 0
// is already decided and matches 1 and 3 have status 0 and 2, so nothing is settled beyond the
// played match 2. A user's match ends the walk and stays undecided.
TEST_F(PostMatch, TheSmallLeagueSettlesItsOpenMatches) {
    const LeagueCase cases[] = {
        {"all open", 8, {1, 1, 1, 1}, {0, 0, 0, 0}, {}, {"record 2", "squads", "set up 0", "settled", "record 0", "squads",
                                                                 "set up 1", "settled", "record 1", "squads", "set up 3", "settled",
                                                                 "record 3", "squads"},
         {1, 1, 1, 1}},
        {"decided or not the logic's", 8, {1, 0, 1, 2}, {1, 0, 0, 0}, {}, {"record 2", "squads"}, {1, 0, 1, 0}},
        {"a user's match stays open", 6, {1, 1, 1, 1}, {0, 0, 0, 0}, {1},
         {"record 2", "squads", "set up 0", "settled", "record 0", "squads", "set up 1", "user"}, {1, 0, 1, 0}},
        {"fewer than two teams", 1, {1, 1, 1, 1}, {0, 0, 0, 0}, {}, {"record 2", "squads"}, {0, 0, 1, 0}},
    };
    stub_walk();
    support::RoutineStub league(fn::simulate_league_match);
    for (const LeagueCase& c : cases) {
        SCOPED_TRACE(c.name);
        walk.clear();
        users = c.users;
        put_u8(header(0x0A), static_cast<uint8_t>(c.teams));
        for (uint32_t j = 0; j < 4; j++) {
            put_u8(header(0x1A + j), c.status[j]);
            put_u8(header(0x1E + j), c.decided[j]);
        }
        league.does([this](uint8_t*, recomp_context* ctx) {
            const std::string& last = walk.back();
            // The fixture's own match index is private, so it is read back from the last line:
            // "set up " is seven characters long, and "set up 3" gives 3. This relies on the
            // set-up coming directly before the settlement.
            const int32_t j = std::stoi(last.substr(7));
            const bool user = users.count(j) != 0;
            walk.push_back(user ? "user" : "settled");
            ctx->r2 = user ? 1 : 0;
        });
        run(fn::settle_league_round_after_match, uint8_t{3}, uint8_t{2});
        EXPECT_EQ(walk, c.walk);
        // The played match must be marked as decided too, even with fewer than two teams, where no
        // other match is touched.
        EXPECT_EQ(bytes(header(0x1E), 4), c.decided_after);
    }
}

// Runs the chain with the setting off and then on; the cautions step is the only difference
// between the two lists.
TEST_F(PostMatch, TheLeaguesChainLeavesOutCautionsByItsSetting) {
    support::CallLog log;
    const support::RoutineStub& compare = log.add(fn::test_1240_record_alt_pair, "compare");
    log.add(fn::reroll_lineup_attribute1, "condition");
    log.add(fn::draw_side_events_with_players, "cautions");
    log.add(fn::apply_random_player_changes, "injuries");
    log.add(fn::simulate_match_result, "score");
    log.add(fn::adjust_settled_score, "adjust");
    log.add(fn::pick_ranked_players_random, "goals");
    for (const bool no_cautions : {false, true}) {
        put_u8(ram::no_league_cautions.addr, no_cautions);
        // The log keeps growing over both runs, so each one is compared only from its own starting
        // point.
        const size_t from = log.log().size();
        EXPECT_EQ(run<uint32_t>(fn::simulate_league_match), 0u);
        Names want = {"compare", "condition", "cautions", "injuries", "score", "adjust", "goals"};
        if (no_cautions) {
            // Index 2 is the cautions line, so this has to follow any change to the order of the
            // list above.
            want.erase(want.begin() + 2);
        }
        EXPECT_EQ(Names(log.log().begin() + static_cast<long>(from), log.log().end()), want);
    }
    // One comparison for each of the two runs.
    EXPECT_EQ(compare.calls().size(), 2u);
    support::RoutineStub user(fn::test_1240_record_alt_pair);
    user.returns(1);
    const size_t before = log.log().size();
    EXPECT_EQ(run<uint32_t>(fn::simulate_league_match), 1u);
    EXPECT_EQ(log.log().size(), before);
}

} // namespace
