// Whether a match decides its competition: the table's points and goal differences, the lead
// that keeps team A clear, and the round each competition mode decides in.
#include <gtest/gtest.h>

#include <vector>

#include "../../match_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The table is a run of 434-byte records with the team id in the first byte. The number of teams
// is not stored by these tests but passed to the routines as a count.
constexpr uint32_t table = ram::competition_team_records.addr;
constexpr uint32_t record_bytes = 434;
constexpr uint32_t mode_byte = ram::match_mode.addr;
constexpr uint32_t round_byte = ram::competition_stage.addr;
constexpr uint32_t out = 0x80400000;

// The second count is a part of the first: those results are worth 2 points instead of 3. Counts
// of 5, 2 and 3 give 3 * 3 + 2 * 2 + 3 = 16 points.
struct Team {
    uint8_t id;
    uint8_t first, second, third; // weights 3, 2 (of the first) and 1
    uint16_t goals_for, goals_against;
};

class CompetitionDecider : public us_test::MatchTest {
protected:
    // Writes records from the start of the table and leaves later ones as they were, so the count
    // given to a routine has to match the list.
    void teams(const std::vector<Team>& list) {
        for (uint32_t i = 0; i < list.size(); i++) {
            const uint32_t rec = table + record_bytes * i;
            put_u8(rec, list[i].id);
            put_u8(rec + 0x19A, list[i].first);
            put_u8(rec + 0x19B, list[i].second);
            put_u8(rec + 0x19D, list[i].third);
            put_u16(rec + 0x19E, list[i].goals_for);
            put_u16(rec + 0x1A0, list[i].goals_against);
        }
    }
    // Checks team 1 (A) against team 2 (B) over the first n records. pa and pb are points, ga and
    // gb goal differences, ea and eb the adjustments added to those differences, and w the points
    // A still gains. B's points are taken from pb, not from its record.
    uint32_t leads(int32_t n, int32_t pa, int32_t pb, int32_t ga, int32_t gb, int32_t ea, int32_t eb, int32_t w) {
        return run(fn::check_team_leads_table, uint32_t{1}, uint32_t{2}, n, pa, pb, ga, gb, ea, eb, w);
    }
    support::RoutineStub category{fn::get_mode_category};
};

TEST_F(CompetitionDecider, PointsAndGoalDifferenceOfAListedTeam) {
    teams({{4, 1, 0, 0, 1, 0}, {7, 5, 2, 3, 10, 14}, {0x80, 9, 0, 0, 9, 0}});
    struct Case {
        uint32_t id;
        int32_t n;
        int32_t points, difference; // -99: nothing written
    };
    const Case cases[] = {
        {7, 3, 3 * 3 + 2 * 2 + 3, -4}, {4, 3, 3, 1}, {7, 1, -99, -99}, // past the count
        {0x80, 3, -99, -99},                                           // 128 never matches
        {9, 3, -99, -99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.n);
        // Both results are filled with -99 first, so a team that is not found shows up as
        // untouched words and not as a score of 0.
        put_u32(out, static_cast<uint32_t>(-99));
        put_u32(out + 4, static_cast<uint32_t>(-99));
        run(fn::get_team_points_and_goal_difference, c.id, c.n, out, out + 4);
        EXPECT_EQ(static_cast<int32_t>(u32(out)), c.points);
        EXPECT_EQ(static_cast<int32_t>(u32(out + 4)), c.difference);
    }
}

TEST_F(CompetitionDecider, TeamAClearOfBAndEveryOtherTeam) {
    // A (id 1) on 20 points, B (id 2), a third team (id 3) with third-kind results only.
    struct Case {
        const char* what;
        uint8_t third_points;
        int32_t pb, ga, gb, ea, eb, w;
        uint32_t want;
    };
    // A third team must be more than 3 points behind: 17 against 20 blocks A, 16 does not. B is
    // compared with A after the gain, 20 + 3 = 23. If B is level at 23, the adjusted differences
    // decide: 5 + 0 against 4 + 2 fails, while 5 + 1 against 4 + 2 passes, so a tie goes to A.
    const Case cases[] = {
        {"third 3 behind", 17, 10, 0, 0, 0, 0, 0, 0},
        {"third 4 behind", 16, 10, 0, 0, 0, 0, 0, 1},
        {"B ahead after the gain", 0, 24, 0, 0, 0, 0, 3, 0},
        {"B level, A's adjusted difference smaller", 0, 23, 5, 4, 0, 2, 3, 0},
        {"B level, adjusted differences equal", 0, 23, 5, 4, 1, 2, 3, 1},
        {"B behind", 0, 22, -9, 9, 0, 0, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        teams({{1, 0, 0, 20, 0, 0}, {2, 0, 0, 0, 0, 0}, {3, 0, 0, c.third_points, 0, 0}});
        EXPECT_EQ(leads(3, 20, c.pb, c.ga, c.gb, c.ea, c.eb, c.w), c.want);
    }
    // With no records to walk, A counts as clear even though B is passed in with 99 points.
    EXPECT_EQ(leads(0, 0, 99, 0, 0, 0, 0, 0), 1u);
}

TEST_F(CompetitionDecider, DecidingRoundByModeAndLeagueSize) {
    // A (id 1) 6 points clear of the rest, B (id 2) absent from the table.
    teams({{5, 0, 0, 1, 0, 0}, {1, 2, 0, 1, 3, 1}});
    struct Case {
        uint8_t mode;
        uint32_t category;
        uint8_t double_round;
        uint8_t round;
        uint32_t want;
    };
    // In mode 6 the deciding round is 14 for category 0 and 30 for category 1, and a double round
    // moves it to 29 and 61. Only the exact round counts, so a single league at 29 gives 0. Mode 7
    // decides in round 3, modes 10 and 13 in round 2.
    const Case cases[] = {
        {6, 0, 0, 14, 1}, {6, 0, 0, 13, 0}, {6, 0, 0, 29, 0}, {6, 0, 1, 29, 1}, {6, 0, 1, 14, 0},
        {6, 1, 0, 30, 1}, {6, 1, 1, 61, 1}, {6, 1, 0, 61, 0}, {6, 2, 0, 14, 0}, {7, 0, 0, 3, 1},
        {7, 0, 0, 2, 0},  {10, 0, 0, 2, 1}, {13, 0, 0, 2, 1}, {13, 0, 0, 3, 0}, {8, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.category << " " << int(c.double_round) << " "
                                        << int(c.round));
        put_u8(mode_byte, c.mode);
        put_u8(ram::double_round.addr, c.double_round);
        put_u8(round_byte, c.round);
        category.returns(c.category);
        // Stale words where the result words go: B is absent, so his must read as 0.
        for (uint32_t w = 4; w <= 0x40; w += 4) {
            // Covers the 16 words just below the stack pointer, where the routine's frame will
            // lie. It is done before each run because the run before has used the same stack.
            put_u32(static_cast<uint32_t>(ctx.r29) - w, 0x7FFF);
        }
        EXPECT_EQ(run(fn::is_competition_decider, uint32_t{1}, uint32_t{2}, int32_t{0}, int32_t{0}, int32_t{0}), c.want);
    }
    // A third team within three points of A blocks the decider.
    teams({{5, 2, 0, 1, 0, 0}, {1, 2, 0, 1, 3, 1}});
    // Mode 6, round 14 and category 0 gave 1 in the first row above, so the 0 here comes from the
    // table alone: the other team now has 7 points, level with A.
    put_u8(mode_byte, 6);
    put_u8(ram::double_round.addr, 0);
    put_u8(round_byte, 14);
    category.returns(0);
    EXPECT_EQ(run(fn::is_competition_decider, uint32_t{1}, uint32_t{2}, int32_t{0}, int32_t{0}, int32_t{0}), 0u);
}

} // namespace
