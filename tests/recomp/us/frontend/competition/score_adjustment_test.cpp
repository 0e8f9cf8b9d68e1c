// Score adjustment of settled matches: the order in which scores are tried while the check
// rejects them, which check each situation chooses, and the what-if table and the three checks
// against a model of the standings with the match added.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "competition_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;
using Scores = std::vector<std::pair<int, int>>;

constexpr uint32_t settings_per_category = ram::category_settings;
constexpr uint32_t bracket_slots = ram::bracket_slots.addr;
constexpr uint32_t what_if_order = ram::what_if_order.addr;
constexpr uint32_t what_if_rank = ram::what_if_rank.addr;
// A nonzero value here rules out the check at the league's end, but not the one for the groups of
// four.
constexpr uint32_t replay_gate = ram::neutral_ground.addr;

class ScoreAdjustment : public CompetitionTest {
protected:
    static constexpr uint32_t side(uint32_t s) { return us::ram::team_records.address_of(s); }
    // Goals are the halfword at 0x0C of each side and shoot-out goals the one at 0x0E. Leaving out
    // the last two arguments clears any earlier shoot-out.
    void score(int g0, int g1, int s0 = 0, int s1 = 0) {
        put_u16(side(0) + 0x0C, static_cast<uint16_t>(g0));
        put_u16(side(1) + 0x0C, static_cast<uint16_t>(g1));
        put_u16(side(0) + 0x0E, static_cast<uint16_t>(s0));
        put_u16(side(1) + 0x0E, static_cast<uint16_t>(s1));
    }
    std::pair<int, int> current() const {
        return {static_cast<int16_t>(u16(side(0) + 0x0C)), static_cast<int16_t>(u16(side(1) + 0x0C))};
    }
    // A check that records the score it sees and accepts only `wanted`.
    void recording_check(support::RoutineStub& check, std::pair<int, int> wanted, Scores& seen) {
        // The list is captured by reference and must outlive the stub's use, while the wanted
        // score is a copy. Register r2 carries the result: 0 rejects the score and makes the
        // routine try the next. A wanted score of -1, -1 never occurs, so it draws out the whole
        // sequence.
        check.does([this, wanted, &seen](uint8_t*, recomp_context* c) {
            seen.push_back(current());
            c->r2 = current() == wanted ? 1 : 0;
        });
    }
};

// The list of tried scores starts with the match's own score and ends with the one that stays: the
// accepted one, or the last tried if none was.
struct SequenceCase {
    std::pair<int, int> start;
    std::pair<int, int> wanted;
    Scores tried;
};

// Steps both goals at a constant rate: from 1-0 with steps 1 and 0, three scores are 1-0, 2-0,
// 3-0.
Scores run_of(std::pair<int, int> from, int step0, int step1, int n) {
    Scores out;
    for (int i = 0; i < n; i++) {
        out.emplace_back(from.first + i * step0, from.second + i * step1);
    }
    return out;
}

Scores join(std::initializer_list<Scores> parts) {
    Scores out;
    for (const Scores& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

TEST_F(ScoreAdjustment, RejectedScoresAreTriedInTheFixedOrder) {
    // After the real score come six with the same outcome, then the other outcomes in the order
    // draw, side 0 wins, side 1 wins. A decided match keeps the loser's goals and starts from a
    // lead of one: 1-3 goes on with 1-2, 1-3 and so on up to 1-7. Draws run from 0-0 to 5-5 and
    // the other wins from 1-0 to 6-0 or 0-1 to 0-6.
    const SequenceCase cases[] = {
        {{2, 2}, {-1, -1}, join({{{2, 2}}, run_of({0, 0}, 1, 1, 6), run_of({1, 0}, 1, 0, 6), run_of({0, 1}, 0, 1, 6)})},
        {{1, 3}, {-1, -1}, join({{{1, 3}}, run_of({1, 2}, 0, 1, 6), run_of({0, 0}, 1, 1, 6), run_of({1, 0}, 1, 0, 6)})},
        {{4, 0}, {-1, -1}, join({{{4, 0}}, run_of({1, 0}, 1, 0, 6), run_of({0, 0}, 1, 1, 6), run_of({0, 1}, 0, 1, 6)})},
        {{4, 0}, {3, 0}, {{4, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {{2, 2}, {2, 0}, join({{{2, 2}}, run_of({0, 0}, 1, 1, 6), run_of({1, 0}, 1, 0, 2)})},
        {{0, 1}, {0, 1}, {{0, 1}}},
    };
    // Category 2 in round 5 leads to the check for group teams 1 and 2, the one stubbed here.
    category = 2;
    put_u8(header(0x01), 5);
    support::RoutineStub check(fn::check_group_teams_1_2_not_level);
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.start.first) + "-" + std::to_string(c.start.second));
        Scores seen;
        recording_check(check, c.wanted, seen);
        score(c.start.first, c.start.second);
        run(fn::adjust_settled_score);
        EXPECT_EQ(seen, c.tried);
        EXPECT_EQ(current(), c.tried.back());
    }
    // Level goals decided by the shoot-out keep the shoot-out goals.
    Scores seen;
    recording_check(check, {-1, -1}, seen);
    // The 4-2 shoot-out makes side 0 the winner, so its six same-outcome tries all stay at 1-1 and
    // its wins are left out later.
    score(1, 1, 4, 2);
    run(fn::adjust_settled_score);
    // Side 0 won on the shoot-out: level goals leave nothing to narrow or widen.
    EXPECT_EQ(seen, join({run_of({1, 1}, 0, 0, 7), run_of({0, 0}, 1, 1, 6), run_of({0, 1}, 0, 1, 6)}));
    // Only the goals are rewritten. They end at 0-6 while the shoot-out still reads 4-2.
    EXPECT_EQ(u16(side(0) + 0x0E), 4);
    EXPECT_EQ(u16(side(1) + 0x0E), 2);
}

// The gate, the stage (header byte 0x00), the round (0x01), the category and the team count (0x0A)
// together select at most one of the three checks.
struct SituationCase {
    const char* name;
    uint8_t gate, stage;
    int8_t round;
    int32_t category;
    int8_t team_count;
    int which;  // 0, 1, 2 or -1 for none
};

TEST_F(ScoreAdjustment, EachSituationChoosesItsCheckAndOthersNone) {
    const SituationCase cases[] = {
        {"league end", 0, 6, 60, 1, 32, 0},
        {"league end, last round", 0, 6, 61, 0, 16, 0},
        {"league end, but a replay", 1, 6, 61, 1, 32, -1},
        {"league before round 60", 0, 6, 59, 1, 32, -1},
        {"another stage", 0, 5, 60, 1, 32, -1},
        {"last round of the groups of four", 1, 3, 5, 2, 48, 1},
        {"another round of them", 0, 3, 4, 2, 48, -1},
        {"last round of the slot groups", 0, 9, 2, 3, 32, 2},
        {"slot groups without a team count", 0, 9, 2, 3, 0, -1},
        {"the league end comes first", 0, 6, 60, 2, 48, 0},
        {"a cup", 0, 6, 5, 4, 16, -1},
    };
    support::RoutineStub checks[] = {support::RoutineStub(fn::check_user_top_two_not_level),
                                     support::RoutineStub(fn::check_group_teams_1_2_not_level),
                                     support::RoutineStub(fn::check_group_teams_1_2_3_not_level)};
    for (const SituationCase& c : cases) {
        SCOPED_TRACE(c.name);
        put_u8(replay_gate, c.gate);
        put_u8(header(0x00), c.stage);
        put_u8(header(0x01), static_cast<uint8_t>(c.round));
        put_u8(header(0x0A), static_cast<uint8_t>(c.team_count));
        category = c.category;
        // The stubs live through all cases and their counts keep growing, so each case compares
        // against the count before it.
        size_t before[3];
        for (int i = 0; i < 3; i++) {
            before[i] = checks[i].call_count();
        }
        score(3, 1);
        run(fn::adjust_settled_score);
        for (int i = 0; i < 3; i++) {
            // A check that always rejects is called 19 times: once for the real score and for
            // three runs of six.
            EXPECT_EQ(checks[i].call_count() - before[i], i == c.which ? 19u : 0u) << "check " << i;
        }
        // Side 0 won 3-1, so the last run is side 1's wins and ends at 0-6. With no check chosen
        // the score is not touched.
        EXPECT_EQ(current(), c.which < 0 ? std::make_pair(3, 1) : std::make_pair(0, 6));
        if (c.which >= 0) {
            EXPECT_EQ(checks[c.which].calls().back().arg(0), what_if_order);
            EXPECT_EQ(checks[c.which].calls().back().arg(1), what_if_rank);
        }
    }
}

// A group's results: wins, later wins, losses, draws, goals for and against.
struct Results {
    // The model below takes points from w and d alone, and the trials leave b and l at 0.
    uint8_t w, b, l, d;
    uint16_t gf, ga;
};

class WhatIf : public ScoreAdjustment {
protected:
    void put_results(uint32_t t, const Results& x) {
        // Building the string from a list of characters keeps zero counts, which would end a C
        // string early.
        put_bytes(team(t) + 0x19A, std::string{static_cast<char>(x.w), static_cast<char>(x.b), static_cast<char>(x.l),
                                                static_cast<char>(x.d)});
        put_u16(team(t) + 0x19E, x.gf);
        put_u16(team(t) + 0x1A0, x.ga);
    }
    // The model's what-if ranks (match mode 7: three points a win, one a draw) of the listed
    // teams with the match of teams a and b added.
    static std::vector<uint32_t> ranks(const std::vector<Results>& group, uint32_t a, uint32_t b, int ga_goals, int gb_goals) {
        std::vector<uint64_t> shortened;
        for (uint32_t i = 0; i < group.size(); i++) {
            const Results& x = group[i];
            int pts = 0, gf = 0, gagainst = 0;
            // Only the two teams of the match get points and goals added; the others rank on their
            // stored results.
            if (i == a || i == b) {
                const int own = i == a ? ga_goals : gb_goals;
                const int other = i == a ? gb_goals : ga_goals;
                pts = own > other ? 3 : own == other ? 1 : 0;
                gf = own;
                gagainst = other;
            }
            const uint64_t p = 3u * x.w + x.d + static_cast<uint32_t>(pts);
            const uint64_t f = x.gf + static_cast<uint32_t>(gf);
            // The bias 0x3FFF keeps a negative goal difference from borrowing from the points
            // above it: 1 for and 4 against gives 16380. The key then orders by points, goal
            // difference and goals scored.
            const uint64_t g = f - (x.ga + static_cast<uint32_t>(gagainst)) + 0x3FFF;
            shortened.push_back((p << 30) | (g << 15) | f);
        }
        std::vector<uint32_t> out;
        for (const uint64_t k : shortened) {
            // A rank is one more than the number of strictly better keys, so level teams share it
            // and the next rank is skipped: 1, 2, 2, 4.
            out.push_back(1 + static_cast<uint32_t>(std::count_if(shortened.begin(), shortened.end(), [k](uint64_t o) { return o > k; })));
        }
        return out;
    }
};

TEST_F(WhatIf, TheChecksJudgeTheWhatIfRanksOfTheModel) {
    // The constant seed gives the same 300 trials on each run, so a failing trial number can be
    // reproduced.
    std::mt19937 rng(1111);
    match_mode(7);
    put_u8(settings_per_category + 2, 4);
    put_u8(settings_per_category + 3, 4);
    for (int trial = 0; trial < 300; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        fill_rdram(block, 0, block_bytes);
        const bool slots = trial % 2 == 1;
        category = slots ? 3 : 2;
        const uint32_t g = rng() % 8;
        // The group's four teams: indexes 4g..4g+3, or the teams in slots 4g..4g+3.
        std::vector<uint32_t> members(4);
        fill_rdram(bracket_slots, 0xFF, 64);
        for (uint32_t j = 0; j < 4; j++) {
            // The four slot teams are always distinct, because 0, 3, 6 and 9 differ modulo 8, and
            // they are neither adjacent nor in order. For g = 7 they are 43, 18, 33 and 8. This
            // catches code that takes slot numbers for team indexes.
            members[j] = slots ? 8 + ((g + 3 * j) % 8) * 5 : 4 * g + j;
            if (slots) {
                put_u8(bracket_slots + 4 * g + j, static_cast<uint8_t>(members[j]));
            }
        }
        std::vector<Results> group(4);
        for (uint32_t j = 0; j < 4; j++) {
            // The narrow ranges make level teams frequent, so the checks have to reject as well as
            // accept.
            group[j] = {static_cast<uint8_t>(rng() % 3), 0, 0, static_cast<uint8_t>(rng() % 2), static_cast<uint16_t>(rng() % 4),
                        static_cast<uint16_t>(rng() % 4)};
            put_results(members[j], group[j]);
        }
        const uint32_t a = rng() % 4;
        // Adding 1 to 3 modulo 4 makes b a different member from a: with a = 2 and a draw of 2, b
        // is 1.
        const uint32_t b = (a + 1 + rng() % 3) % 4;
        put_u8(header(0x14), static_cast<uint8_t>(members[a]));
        put_u8(header(0x15), static_cast<uint8_t>(members[b]));
        const int g0 = static_cast<int>(rng() % 4);
        const int g1 = static_cast<int>(rng() % 4);
        score(g0, g1);
        const std::vector<uint32_t> want = ranks(group, a, b, g0, g1);

        const bool accept12 = run<uint32_t>(fn::check_group_teams_1_2_not_level, what_if_order, what_if_rank) != 0;
        for (uint32_t j = 0; j < 4; j++) {
            ASSERT_EQ(u8(what_if_rank + members[j]), want[j]) << "member " << j;
        }
        // The check compares group members 1 and 2, counted from 0 in group order, whatever ranks
        // they hold.
        EXPECT_EQ(accept12, want[1] != want[2]);
        if (slots) {
            const bool accept123 = run<uint32_t>(fn::check_group_teams_1_2_3_not_level, what_if_order, what_if_rank) != 0;
            EXPECT_EQ(accept123, want[1] != want[2] && want[2] != want[3]);
        }
        // The user's team is member u of the group.
        const uint32_t u = rng() % 4;
        put_u8(participant(0), static_cast<uint8_t>(members[u]));
        const bool accept_user = run<uint32_t>(fn::check_user_top_two_not_level, what_if_order, what_if_rank) != 0;
        // The score is rejected exactly when the user's team ranks first and at least one team of
        // the match does too. That includes the user's own team playing the match and coming out
        // first.
        const bool expected = want[u] > 1 || (want[a] > 1 && want[b] > 1) || (want[u] != want[a] && want[u] != want[b]);
        EXPECT_EQ(accept_user, expected);
        // The order lists the group from the best what-if rank down.
        for (uint32_t p = 1; p < 4; p++) {
            // Neighbours in the order may have equal ranks, so the test asks only that ranks never
            // fall along the list.
            EXPECT_LE(u8(what_if_rank + u8(what_if_order + p - 1)), u8(what_if_rank + u8(what_if_order + p)));
        }
    }
}

TEST_F(WhatIf, ARankIndexPastTheTableEndsTheBuild) {
    category = 3;
    match_mode(7);
    put_u8(settings_per_category + 3, 4);
    for (uint32_t j = 0; j < 4; j++) {
        // The rank table is indexed by team, and these slots name teams 46 to 49, beyond the
        // highest index of 43 in the trials above. The build has to stop rather than write past
        // the table.
        put_u8(bracket_slots + j, static_cast<uint8_t>(46 + j));
    }
    put_u8(header(0x14), 46);
    put_u8(header(0x15), 47);
    EXPECT_FATAL(run(fn::build_what_if_table, what_if_order, what_if_rank), 1, "build_what_if_table");
}

} // namespace
