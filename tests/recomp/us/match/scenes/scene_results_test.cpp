// The goal scene's shared tests: a team's result (two-leg tie, shoot-out, mode 5 without a
// scenario, the lose-anyway bit on either side, the score), behind late by period, clock and
// deficit, the conceding side's reaction class, the figure by scene role, and the n-th team-mate
// of an ordering with and without the filter.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "goal_scene_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t scene_mode = us::kernel::ram::match_scene_mode.addr, period = us::ram::match_period.addr,
                   clock = us::match::ram::play_seconds_elapsed.addr;
constexpr uint32_t length_setting = us::engine::ram::match_length_setting.addr,
                   draw_rule = us::frontend::ram::match_options_byte16.addr;
constexpr uint32_t behind_late = ::us::match::ram::behind_late_clock.addr, far_behind_late = ::us::match::ram::far_behind_late_clock.addr, conceding_late = ::us::match::ram::conceding_late_clock.addr;
// A free address where the tests build their own ordering lists.
constexpr uint32_t ordering = 0x80710000;

class SceneResults : public us_test::GoalSceneTest {
protected:
    SceneResults() {
        // The stubs read the members at the time of the call, so a row changes the answer by
        // assigning to them. r2 is the register that carries the return value.
        aggregate_ = std::make_unique<support::RoutineStub>(fn::is_aggregate_level,
                                                            [this](uint8_t*, recomp_context* c) { c->r2 = aggregate; });
        mode5_ = std::make_unique<support::RoutineStub>(fn::check_match_mode_5_unassigned,
                                                        [this](uint8_t*, recomp_context* c) { c->r2 = mode5; });
        for (uint32_t s = 0; s < 2; s++) {
            // The routines get one team and find the other through this pointer.
            put_u32(MatchState::team(s) + 0x24, MatchState::team(1 - s));
        }
        // One threshold for each match length setting, different in every table, so the result
        // tells which table was read. Setting 1 gives 200, 150 and 170.
        const uint16_t t1[4] = {100, 200, 300, 400}, t2[4] = {50, 150, 250, 350}, t3[4] = {70, 170, 270, 370};
        for (uint32_t i = 0; i < 4; i++) {
            put_u16(behind_late + 2 * i, t1[i]);
            put_u16(far_behind_late + 2 * i, t2[i]);
            put_u16(conceding_late + 2 * i, t3[i]);
        }
    }
    // Goals are kept at +0x0C; the shoot-out's count next to them, at +0x0E, is left to the rows
    // that need it.
    void score(uint16_t g0, uint16_t g1) {
        put_u16(MatchState::team(0) + 0x0C, g0);
        put_u16(MatchState::team(1) + 0x0C, g1);
    }
    // Seen from team 0: 0 is lost, 1 is won, 2 is level.
    uint32_t result() { return run(fn::get_team_match_result, MatchState::team(0)); }

    // Declared ahead of the stubs that read them, so they outlive those stubs when the fixture is
    // destroyed.
    uint32_t aggregate = 0, mode5 = 0;

private:
    std::unique_ptr<support::RoutineStub> aggregate_, mode5_;
};

TEST_F(SceneResults, TeamMatchResult) {
    struct Row {
        const char* what;
        uint32_t aggregate, mode5;
        uint8_t phase;
        uint16_t g0, g1, s0, s1;
        uint32_t bits0, bits1;
        uint32_t expected;
    };
    // The first four rows show what overrides the goals: a tie level over two legs is 2 despite
    // 3-1, and phase 16 looks at the shoot-out, where 4-4 is not a draw but a 0. Bit 0x1000 at
    // +0xEA8 comes before the score as well: with it a side three goals or more in front still
    // loses.
    const Row rows[] = {
        {"two-leg tie", 1, 0, 13, 3, 1, 0, 0, 0, 0, 2},
        {"shoot-out won", 0, 0, 16, 1, 1, 5, 4, 0, 0, 1},
        {"shoot-out level counts as lost", 0, 0, 16, 1, 1, 4, 4, 0, 0, 0},
        {"mode 5 without a scenario", 0, 1, 13, 3, 1, 0, 0, 0, 0, 2},
        {"loses anyway though ahead", 0, 0, 13, 3, 1, 0, 0, 0x1000, 0, 0},
        {"opponent loses anyway", 0, 0, 13, 0, 4, 0, 0, 0, 0x1000, 1},
        {"both: own bit first", 0, 0, 13, 0, 4, 0, 0, 0x1000, 0x1000, 0},
        {"fewer", 0, 0, 13, 1, 2, 0, 0, 0, 0, 0},
        {"level", 0, 0, 13, 2, 2, 0, 0, 0, 0, 2},
        {"more", 0, 0, 15, 3, 2, 0, 0, 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        aggregate = row.aggregate;
        mode5 = row.mode5;
        put_u8(scene_mode, row.phase);
        score(row.g0, row.g1);
        put_u16(MatchState::team(0) + 0x0E, row.s0);
        put_u16(MatchState::team(1) + 0x0E, row.s1);
        // Both words are written in every row, so a bit from the row before cannot decide the next
        // one.
        put_u32(MatchState::team(0) + 0xEA8, row.bits0);
        put_u32(MatchState::team(1) + 0xEA8, row.bits1);
        EXPECT_EQ(result(), row.expected);
    }
}

TEST_F(SceneResults, BehindLateByPeriodClockAndDeficit) {
    struct Row {
        uint8_t period;
        int8_t setting;
        uint16_t clock;
        uint16_t g0, g1;
        uint32_t expected;
    };
    // The clock must be past the threshold, not on it: with setting 1, 201 counts for one goal
    // down and 200 does not. At 151 a deficit of 2 is still measured against 200, while 3 is
    // measured against 150. In periods 0 and 2 even five goals down at 999 give 0.
    const Row rows[] = {
        {3, 0, 0, 0, 1, 1},   {3, 0, 999, 1, 1, 0}, // second half of extra time: any deficit
        {1, 1, 201, 0, 1, 1}, {1, 1, 200, 0, 1, 0}, // T1 for a deficit of 1 or 2
        {1, 1, 151, 0, 2, 0}, {1, 1, 151, 0, 3, 1}, // T2 for 3 or more
        {1, 1, 150, 0, 3, 0}, {1, 3, 351, 1, 4, 1}, {1, 3, 999, 2, 2, 0}, {0, 0, 999, 0, 5, 0},
        {2, 0, 999, 0, 5, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.period) << " " << row.clock << " " << row.g0 << "-" << row.g1);
        put_u8(period, row.period);
        put_u8(length_setting, static_cast<uint8_t>(row.setting));
        put_u16(clock, row.clock);
        score(row.g0, row.g1);
        EXPECT_EQ(run(fn::is_team_behind_late, MatchState::team(0)), row.expected);
    }
    // A setting past the four thresholds is bad data.
    support::FatalThrowScope fatal;
    put_u8(period, 1);
    // One goal down in period 1 is a case that reads a threshold, as the rows above show; the
    // settings that have one are 0 to 3.
    score(0, 1);
    put_u8(length_setting, 4);
    EXPECT_FATAL(run(fn::is_team_behind_late, MatchState::team(0)), 1, "is_team_behind_late");
}

TEST_F(SceneResults, ConcedingReaction) {
    struct Row {
        uint8_t phase, period, rule;
        uint16_t clock;
        uint16_t g0, g1;
        uint32_t expected;
    };
    // Phases 13 and 16 give their class whatever the score. In phase 10 a lead of two gives 0 and
    // a lead of one gives 1. One goal down, the period and the rule byte decide: period 2 gives 3
    // with rule 0 but 1 with rule 1, and period 3 gives 3 with rule 3 but 2 with rule 1.
    const Row rows[] = {
        {13, 0, 1, 0, 5, 0, 1},   {16, 0, 1, 0, 5, 0, 3},    {10, 0, 1, 0, 2, 0, 0},   {10, 0, 1, 0, 1, 0, 1},
        {10, 0, 1, 0, 1, 1, 1},   {10, 0, 1, 0, 0, 2, 1},    {10, 2, 0, 0, 0, 1, 3},   {10, 3, 3, 0, 0, 1, 3},
        {10, 1, 0, 171, 0, 1, 2}, {10, 1, 0, 170, 0, 1, 1},  {10, 2, 1, 0, 0, 1, 1},   {10, 3, 1, 0, 0, 1, 2},
        {10, 0, 0, 999, 0, 1, 0},
    };
    // Fixes the late threshold at 170, which the rows with clocks 171 and 170 stand on either side
    // of.
    put_u8(length_setting, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.phase) << " " << int(row.period) << " " << row.g0 << "-" << row.g1);
        put_u8(scene_mode, row.phase);
        put_u8(period, row.period);
        put_u8(draw_rule, row.rule);
        put_u16(clock, row.clock);
        score(row.g0, row.g1);
        // Takes a figure, not a team; g0 is the score of that figure's own side.
        EXPECT_EQ(run(fn::get_conceding_reaction, MatchState::figure(0, 5)), row.expected);
    }
}

TEST_F(SceneResults, FigureBySceneRole) {
    // No role may be left over among the eleven, or the search for role 4 could find one.
    for (uint32_t i = 0; i < 11; i++) {
        put_u8(MatchState::figure(1, i) + 0x132, 0);
    }
    put_u8(MatchState::figure(1, 3) + 0x132, 9);
    // Two figures share the role, which shows that the lower slot wins and that the next one is
    // found once the first is inactive.
    put_u8(MatchState::figure(1, 7) + 0x132, 9);
    EXPECT_EQ(run(fn::find_team_figure_by_scene_role, MatchState::team(1), 9u), MatchState::figure(1, 3));
    match.active(1, 3, false);
    EXPECT_EQ(run(fn::find_team_figure_by_scene_role, MatchState::team(1), 9u), MatchState::figure(1, 7));
    EXPECT_EQ(run(fn::find_team_figure_by_scene_role, MatchState::team(1), 4u), 0u);
    // A substitute on the bench still holds the role an earlier scene gave it: only the eleven
    // on the pitch are looked at.
    match.active(1, 11, true);
    put_u8(MatchState::figure(1, 11) + 0x132, 4);
    EXPECT_EQ(run(fn::find_team_figure_by_scene_role, MatchState::team(1), 4u), 0u);
}

class Teammates : public SceneResults {
protected:
    Teammates() {
        // The ordering: the reference (slot 0) first, then slots 1, 2, 3, 4, ended.
        const uint16_t slots[] = {0, 1, 2, 3, 4, 0xFFFF};
        for (uint32_t k = 0; k < 6; k++) {
            // An entry takes 8 bytes and starts with the slot number; the rest of it is left unset
            // here.
            put_u16(ordering + 8 * k, slots[k]);
        }
        for (uint32_t slot = 0; slot < 5; slot++) {
            // Slot k stands 100 * k from the reference, so distance and slot number go together.
            match.place(0, slot, 0.0f, 100.0f * static_cast<float>(slot));
            put_u8(match.fig(0, slot).player() + 0x2D, 50);
        }
    }
    // n counts from 1, over the entries that pass.
    uint32_t nth(int32_t n, int32_t filter) {
        return run(fn::find_nth_teammate_in_order, MatchState::figure(0, 0), MatchState::team(0), ordering, n, filter);
    }
};

TEST_F(Teammates, TheNthEntryPastTheFilter) {
    // Slots 1-4 stand 100-400 units away: 400 itself passes.
    EXPECT_EQ(nth(1, 1), MatchState::figure(0, 1));
    EXPECT_EQ(nth(2, 1), MatchState::figure(0, 2));
    EXPECT_EQ(nth(4, 1), MatchState::figure(0, 4));
    // Four team-mates are listed, so a fifth gives 0 instead of a figure.
    EXPECT_EQ(nth(5, 1), 0u);
    // A build 6 apart fails the filter, 5 apart passes; beyond 400 fails.
    put_u8(match.fig(0, 2).player() + 0x2D, 56);
    EXPECT_EQ(nth(2, 1), MatchState::figure(0, 3));
    put_u8(match.fig(0, 2).player() + 0x2D, 45);
    EXPECT_EQ(nth(2, 1), MatchState::figure(0, 2));
    // The difference counts in both directions: 44 is 6 below the reference. Slot 1 is out and the
    // matches are now 2, 3 and 4.
    put_u8(match.fig(0, 1).player() + 0x2D, 44);
    EXPECT_EQ(nth(2, 1), MatchState::figure(0, 3));
    // Half a unit over the limit takes out slot 4 too, which leaves two matches and no third.
    match.place(0, 4, 0.0f, 400.5f);
    EXPECT_EQ(nth(3, 1), 0u);
    // Without the filter every team-mate counts.
    EXPECT_EQ(nth(2, 0), MatchState::figure(0, 2));
    EXPECT_EQ(nth(4, 0), MatchState::figure(0, 4));
}

TEST_F(Teammates, TheWalkEndsAfterElevenEntries) {
    // Twelve entries overwrite the end mark, so nothing in the list itself stops the walk.
    for (uint32_t k = 0; k < 12; k++) {
        put_u16(ordering + 8 * k, static_cast<uint16_t>(k % 5));
    }
    // Eleven entries (slots 0-4, 0-4, 0) hold eight team-mates: the twelfth entry is never read.
    EXPECT_EQ(nth(8, 0), MatchState::figure(0, 4));
    // The twelfth entry is slot 1 and would be the ninth team-mate, so a walk one entry too long
    // would return a figure here.
    EXPECT_EQ(nth(9, 0), 0u);
    // An entry that names no figure is bad data.
    support::FatalThrowScope fatal;
    // The second entry, the first one after the reference, so a search for n = 1 is sure to reach
    // it.
    put_u16(ordering + 8, 14);
    EXPECT_FATAL(nth(1, 0), 1, "find_nth_teammate_in_order");
}


TEST_F(Teammates, AnOwnGoalsCreditedSideSendsItsThreeFirstRanked) {
    support::RoutineStub records(fn::set_player_action_record);
    // The team's own ranking, laid out like the ordering above with 8 bytes an entry.
    const uint32_t list = MatchState::team(1) + 0x6F4;
    // Out of slot order, so the calls must follow the list; the fourth, slot 4, must not be sent.
    const uint16_t slots[] = {7, 2, 9, 4};
    for (uint32_t k = 0; k < 4; k++) {
        put_u16(list + 8 * k, slots[k]);
    }
    run(fn::set_team_top_three_records, MatchState::team(1));
    // Asserted because the loop below indexes the three calls.
    ASSERT_EQ(records.call_count(), 3u);
    for (uint32_t k = 0; k < 3; k++) {
        EXPECT_EQ(records.calls()[k].arg(0), MatchState::figure(1, slots[k])) << k;
        EXPECT_EQ(records.calls()[k].arg(1), 0x80276E70u) << k;
    }
}

} // namespace
