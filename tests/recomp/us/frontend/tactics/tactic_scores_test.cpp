// Computer tactic scores on synthetic weight tables, against models of the formulas: the
// interpolation helper, team factors, the spacing of changes and the formation and strategy
// scores before and during a match.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "tactics_test.hpp"
#include "us_common/competition.hpp"
#include "us_common/match.hpp"

namespace {

using us_test::TacticsTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Each score is a halfword, so the second address follows directly on the first.
constexpr uint32_t out_a = 0x80310000, out_b = 0x80310002;

class TacticScores : public TacticsTest {
protected:
    // Every weight table the scores read, filled with a pattern of its own: entry i of table t
    // is (7 t + 3 i) mod 23 - 11.
    static constexpr uint32_t first_table = 0x803D3750, last_table = 0x803D3830;
    // Values run from -11 to 11. Neighbouring entries differ by 3 or 10 modulo 23, never by 0, so
    // a routine that reads one entry too far gets a different weight. Both signs occur, which also
    // exercises sign extension and division of negative sums.
    static int8_t pattern(uint32_t address) { return static_cast<int8_t>((7 * (address >> 3) + 3 * address) % 23) - 11; }
    void put_weights() {
        for (uint32_t a = first_table; a < last_table; a++) {
            put_u8(a, static_cast<uint8_t>(pattern(a)));
        }
    }
    // Takes the weight from the pattern and not from guest memory, so the models share no reads
    // with the routine under test.
    int32_t w(uint32_t table, int32_t i) { return pattern(table + static_cast<uint32_t>(i)); }
    // Sign-extends the halfword; a negative score would otherwise compare as a large positive
    // number.
    int16_t score(uint32_t a) { return static_cast<int16_t>(u16(a)); }
    // The three inputs that place a moment in the match. The length byte picks the entry of
    // period_lengths, and periods 2 and up use entries four further on.
    void put_period(uint8_t period, uint8_t length, int16_t clock) {
        put_u8(ram::match_period.addr, period);
        put_u8(ram::match_length_setting.addr, length);
        put_u16(ram::play_seconds_elapsed.addr, static_cast<uint16_t>(clock));
    }
};

TEST_F(TacticScores, LerpClampsAndInterpolates) {
    // Order is x0, x1, x, y0, y1, expected. Outside values take the nearer end, and an empty range
    // (5 to 5) gives y0 instead of dividing by zero. {0, 3, 1, 10, -10} gives (30 - 20) / 3 = 3,
    // which shows that the division is done once at the end; 10 + (-20 / 3) would give 4.
    const std::array<int16_t, 6> cases[] = {
        {0, 10, 15, 0, 4, 4},  {5, 5, 7, 3, 9, 3},   {0, 10, 5, 0, 4, 2},   {0, 10, -3, 0, 4, 0},
        {0, 3, 2, 0, 10, 6},   {0, 3, 1, 10, -10, 3}, {-10, 10, 0, -4, 4, 0}, {0, 12, 6, 0, 200, 100},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(static_cast<int16_t>(run(fn::lerp_clamped_s16, c[0], c[1], c[2], c[3], c[4])), c[5])
            << c[0] << " " << c[1] << " " << c[2] << " " << c[3] << " " << c[4];
    }
}

TEST_F(TacticScores, TeamFactorsComeFromTheTeamsNibbles) {
    // The team number 9 selects its row of four bytes, 9 × 4 = 36.
    put_u8(team(1), 9);
    // Two nibbles per byte, high one first: 1, 2, 3, 4, 5, 6, 7, 15. The explicit length keeps the
    // string at four bytes.
    put_bytes(ram::team_factor_nibbles + 36, std::string("\x12\x34\x56\x7F", 4));
    for (uint32_t v = 0; v < 16; v++) {
        // The two tables are filled with ranges that cannot meet, so a result also tells which one
        // was read.
        put_f32(ram::team_factors + 4 * v, 0.5f + static_cast<float>(v));
        put_f32(ram::marking_team_factors + 4 * v, 100.0f + static_cast<float>(v));
    }
    // Factors 0-5 come from the first table, for example nibble 1 gives 1.5; factors 6 and 7 come
    // from the marking table, where nibbles 7 and 15 give 107 and 115.
    const float expected[8] = {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 107.0f, 115.0f};
    for (uint8_t n = 0; n < 8; n++) {
        EXPECT_EQ(run<float>(fn::get_team_tactic_factor, int8_t{1}, n), expected[n]) << int(n);
    }
}

TEST_F(TacticScores, ChangesAreSpacedWithinTheirWindow) {
    support::RoutineStub in_match(fn::is_match_scene_mode_set);
    support::RoutineStub setting(fn::test_scene_mode_11_period);
    support::RoutineStub breaks(fn::test_scene_mode_12_period);
    support::RoutineStub clock(fn::sum_setting_halfwords);
    support::RoutineStub random(fn::get_random_below);
    // Period 1 of length 900 (length byte 2); the reference length 450 doubles every gap.
    put_u16(ram::period_lengths + 4, 900);
    put_u16(ram::reference_period_length.addr, 450);
    // A window is two fractions of the period, numerator before denominator: 900 × 1 / 10 = 90 and
    // 900 × 9 / 10 = 810.
    put_bytes(ram::formation_change_windows + 4, std::string("\x01\x0A\x09\x0A", 4)); // 90-810
    put_bytes(ram::strategy_change_windows + 4, std::string("\x01\x05\x04\x05", 4));  // 180-720
    put_bytes(ram::marking_change_windows + 4, std::string("\x01\x03\x02\x03", 4));   // 300-600
    put_bytes(ram::other_change_windows + 4, std::string("\x00\x01\x01\x01", 4));     // 0-900
    struct Case {
        uint8_t kind;
        uint32_t running, setting, breaks;
        uint8_t period;
        int16_t started, clock, now, last, draw;
        uint32_t too_soon;
    };
    // The first four cases show that without a running match, or with either scene test at 0,
    // nothing is too soon; three of them have now equal to last, which a gap would refuse. Window
    // ends are excluded: 90 and 810 fail, 91 passes. After a change at 100 kinds 0 and 1 wait
    // until 190 and kind 2 until 220, gaps of 90 and 120 after doubling. A last of -1 applies no
    // gap, and kind 7 has none at all. Before the start, a draw of 3 refuses and 0 allows.
    const Case cases[] = {
        {0, 0, 1, 1, 1, 1, 400, 0, -1, 0, 0},     {1, 0, 1, 1, 1, 1, 400, 0, 0, 0, 0},
        {2, 1, 0, 1, 1, 1, 400, 0, 0, 0, 0},      {0, 1, 1, 0, 1, 1, 400, 0, 0, 0, 0},
        {0, 1, 1, 1, 0, 0, 400, 0, -1, 0, 1},     {0, 1, 1, 1, 1, 1, 90, 0, -1, 0, 1},
        {0, 1, 1, 1, 1, 1, 91, 0, -1, 0, 0},      {0, 1, 1, 1, 1, 1, 810, 0, -1, 0, 1},
        {0, 1, 1, 1, 1, 0, 400, 0, -1, 3, 1},     {0, 1, 1, 1, 1, 0, 400, 0, -1, 0, 0},
        {0, 1, 1, 1, 1, 1, 400, 189, 100, 0, 1},  {0, 1, 1, 1, 1, 1, 400, 190, 100, 0, 0},
        {1, 1, 1, 1, 1, 1, 180, 990, 100, 0, 1},  {1, 1, 1, 1, 1, 1, 181, 189, 100, 0, 1},
        {1, 1, 1, 1, 1, 1, 181, 190, 100, 0, 0},  {2, 1, 1, 1, 1, 1, 400, 219, 100, 0, 1},
        {2, 1, 1, 1, 1, 1, 400, 220, 100, 0, 0},  {2, 1, 1, 1, 1, 1, 650, 990, 100, 0, 1},
        {7, 1, 1, 1, 1, 1, 400, 5, 100, 0, 0},
    };
    for (const Case& c : cases) {
        in_match.returns(c.running);
        setting.returns(c.setting);
        breaks.returns(c.breaks);
        clock.returns(static_cast<uint32_t>(c.now));
        random.returns(static_cast<uint32_t>(c.draw));
        put_period(c.period, 2, c.clock);
        put_u16(ram::match_started.addr, static_cast<uint16_t>(c.started));
        // The last-change times of all three kinds get the same value, so a case does not depend
        // on which one its kind reads.
        for (const uint32_t offset : {0x11D8u, 0x11DEu, 0x11E4u}) {
            put_u16(team(0) + offset, static_cast<uint16_t>(c.last));
        }
        EXPECT_EQ(run(fn::tactic_change_too_soon, int8_t{0}, c.kind), c.too_soon)
            << int(c.kind) << " clock " << c.clock << " now " << c.now << " last " << c.last;
    }
    // A window's zero divisor is the console's division break.
    put_bytes(ram::formation_change_windows + 4, std::string("\x01\x00\x09\x0A", 4));
    EXPECT_FATAL(run(fn::tactic_change_too_soon, int8_t{0}, uint8_t{0}), 1, "Encountered break at original vram 0x803B524C");
}

TEST_F(TacticScores, PrematchFormationScoresFromTheSeasonStanding) {
    put_weights();
    support::RoutineStub category(fn::get_mode_category);
    support::RoutineStub group_size(fn::get_mode_setting_byte);
    // With groups of four, 5 / 4 = 1 leads to the standing places 4-7.
    support::RoutineStub group_of(fn::divide_by_mode_setting, answer([](const uint32_t* a) { return int32_t(a[0]) / 4; }));
    // The random weight becomes 123 × 0.0001 + 0.97 = 0.9823; every other bound draws 0.
    support::RoutineStub random(fn::get_random_below, answer([](const uint32_t* a) { return a[0] == 800 ? 123 : 0; }));
    group_size.returns(4);
    // Side 1 plays record 5 against record 2; places 4-7 of the standing hold group 1.
    put_u8(ram::side_competition_records.addr, 2);
    put_u8(ram::side_competition_records.addr + 1, 5);
    // The order within the group matters: record 6 comes first and is taken as the top, record 7
    // comes last as the bottom.
    put_bytes(ram::pairing_record_a.addr + 4, std::string("\x06\x05\x02\x07", 4));
    // Records are 434 bytes apart. Losses are filled in as the remainder, so that wins, draws and
    // losses add up to the games played.
    auto points = [&](uint32_t record, uint8_t wins, uint8_t draws, uint8_t played) {
        put_u8(ram::competition_team_records.addr + 434 * record + 410, wins);
        put_u8(ram::competition_team_records.addr + 434 * record + 413, draws);
        put_u8(ram::competition_team_records.addr + 434 * record + 412, static_cast<uint8_t>(played - wins - draws));
    };
    // The model: the scoring formula with integer lerp.
    auto lerp = [](int32_t x0, int32_t x1, int32_t x, int32_t y0, int32_t y1) {
        // Mirrors the guest routine, with the clamp first, y0 for an empty range and a single
        // truncating division. Floating point here would round differently and break the
        // comparison.
        x = std::clamp(x, x0, x1);
        return x1 == x0 ? y0 : (x1 * y0 - x0 * y1 + x * (y1 - y0)) / (x1 - x0);
    };
    const double draw = 123 * 0.0001 + 0.97;
    struct Case {
        uint8_t own_wins, own_draws, opp_wins, played;
    };
    // Covers a side ahead of its opponent, behind it and level with it. For {3, 1, 1, 5} the
    // points are 10 against 3, the progress index is 5 × 4 / 8 = 2, the leader index 8 × 4 / 17 =
    // 1 and the opponent index 7 × 9 / 17 = 3.
    const Case cases[] = {{3, 1, 1, 5}, {0, 0, 4, 6}, {5, 0, 5, 5}, {1, 3, 2, 8}, {2, 2, 0, 4}};
    // Both categories take the route through the standing and must give the same scores.
    for (const uint16_t c : {uint16_t{0}, uint16_t{1}}) {
        category.returns(c);
        for (const Case& k : cases) {
            points(5, k.own_wins, k.own_draws, k.played);
            points(2, k.opp_wins, 0, k.played);
            points(6, 6, 0, k.played); // the group's top
            points(7, 0, 1, k.played); // and its bottom
            // The top has 6 wins, 18 points, and the bottom one draw, 1 point, so the range is 17.
            const int32_t own = 3 * k.own_wins + k.own_draws, opp = 3 * k.opp_wins, top = 18, range = 18 - 1;
            const int32_t weight = w(ram::season_progress_weights, lerp(0, 8, k.played, 0, 4));
            int32_t a = w(ram::leader_closeness_weights, lerp(0, range, std::abs(top - own), 0, 4)) * weight;
            int32_t b = a;
            const int32_t near = lerp(0, range, std::abs(own - opp), 0, 9);
            // The table has two halves of ten. A side ahead on points reads the second half for A
            // and the first for B; level or behind it is the reverse. With 10 against 3, A uses
            // entry 13 and B entry 3.
            a += w(ram::opponent_closeness_weights, near + (own > opp ? 10 : 0)) * weight;
            b += w(ram::opponent_closeness_weights, near + (own > opp ? 0 : 10)) * weight;
            run(fn::score_formation_prematch, int8_t{1}, out_a, out_b);
            // The product is truncated to an integer before the division by 30. For B the factor
            // of 100 and the 3000 come to the same divisor.
            EXPECT_EQ(score(out_a), static_cast<int32_t>(a * draw) / 30) << int(k.own_wins) << " " << int(k.played);
            EXPECT_EQ(score(out_b), static_cast<int32_t>(b * draw) * 100 / 3000) << int(k.own_wins) << " " << int(k.played);
        }
    }
    EXPECT_EQ(group_of.calls().back().arg(0), 5u);
}

TEST_F(TacticScores, PrematchRandomFormDrawsInItsOrder) {
    put_weights();
    support::RoutineStub category(fn::get_mode_category);
    std::vector<uint32_t> bounds;
    // One value for each draw, in call order. Most differ, so a swapped pair of draws would select
    // other weights.
    const int32_t draws[] = {3, 1, 4, 1, 7, 2, 0, 9, 456, 789};
    support::RoutineStub random(fn::get_random_below, answer([&](const uint32_t* a) {
        bounds.push_back(a[0]);
        // The number of recorded bounds is also the position in the list, so clearing bounds
        // restarts the sequence for the next run.
        return draws[(bounds.size() - 1) % 10];
    }));
    // Draws 1 and 2, values 3 and 1, give the shared part of both scores.
    int32_t a = w(ram::season_progress_weights, 3) * w(ram::leader_closeness_weights, 1);
    int32_t b = a;
    // Draws 3 to 5 belong to A: progress entry 4, then 1 for the second half of the table and 7
    // within it, which makes entry 17. Draws 6 to 8 do the same for B with 2, 0 and 9.
    a += w(ram::opponent_closeness_weights, 10 * 1 + 7) * w(ram::season_progress_weights, 4);
    b += w(ram::opponent_closeness_weights, 10 * 0 + 9) * w(ram::season_progress_weights, 2);
    // Each score has its own random weight, 1.0156 for A and 1.0489 for B, unlike the standing
    // test, where both get the same draw.
    const int32_t expected_a = static_cast<int32_t>(a * (456 * 0.0001 + 0.97)) / 30;
    const int32_t expected_b = static_cast<int32_t>(b * (789 * 0.0001 + 0.97)) * 100 / 3000;
    for (const uint16_t c : {uint16_t{2}, uint16_t{3}, uint16_t{9}}) {
        category.returns(c);
        bounds.clear();
        run(fn::score_formation_prematch, int8_t{0}, out_a, out_b);
        // The bounds fix the order of the draws as well as their number; any additional draw would
        // shift all later random results.
        EXPECT_EQ(bounds, (std::vector<uint32_t>{5, 5, 5, 2, 10, 5, 2, 10, 800, 800}));
        EXPECT_EQ(score(out_a), expected_a);
        EXPECT_EQ(score(out_b), expected_b);
    }
    // Exactly 94 games played draws the form too, after reading the standing.
    support::RoutineStub played(fn::count_games_played);
    played.returns(94);
    support::RoutineStub group_size(fn::get_mode_setting_byte);
    support::RoutineStub group_of(fn::divide_by_mode_setting);
    // A category that normally uses the standing, so the count of 94 alone causes the random form.
    category.returns(1);
    bounds.clear();
    run(fn::score_formation_prematch, int8_t{0}, out_a, out_b);
    // Ten draws again: the standing was read without drawing anything.
    EXPECT_EQ(bounds.size(), 10u);
    EXPECT_EQ(score(out_a), expected_a);
}

TEST_F(TacticScores, InMatchScoresByTimeAndMargin) {
    put_weights();
    // Entry 1 is the length byte itself; entry 5 is the same setting four places on, for the later
    // periods.
    put_u16(ram::period_lengths + 2 * 1, 1000); // length byte 1, periods 0 and 1
    put_u16(ram::period_lengths + 2 * 5, 400);  // periods 2 and up
    struct Case {
        uint8_t period;
        int16_t clock;
        int16_t own, opp;
    };
    // The clocks lie on both sides of the half (499, 500) and of the end (999, 1000). The scores
    // cover level, ahead and behind, and a margin of 5 that has to be cut to 4.
    const Case cases[] = {
        {0, 0, 0, 0},   {0, 499, 1, 0}, {0, 500, 0, 0}, {0, 999, 0, 2},  {0, 1000, 0, 0}, {1, 250, 2, 1},
        {1, 750, 0, 0}, {1, 999, 5, 0}, {1, 1000, 1, 1}, {2, 100, 0, 1}, {2, 399, 3, 3},
    };
    // The formation model: half-period segments, a seg-3 margin of at least 1.
    auto formation = [&](const Case& c, int32_t& a, int32_t& b) {
        const int32_t length = c.period < 2 ? 1000 : 400;
        int32_t base, seg;
        // At the full length the moment already counts as the start of the next period: first
        // quarter, next period's weight, next even segment. Without this case 4 × 1000 / 1000
        // would read quarter entry 4.
        if (c.clock == length) {
            base = w(ram::formation_quarter_weights, 0) + w(ram::formation_period_weights, c.period + 1);
            seg = 2 * c.period + 2;
        } else {
            base = w(ram::formation_period_weights, c.period) + w(ram::formation_quarter_weights, 4 * c.clock / length);
            // Two segments per period: period 1 at 750 gives 1 + 2 = 3.
            seg = 2 * c.clock / length + 2 * c.period;
        }
        const int32_t gd = c.own - c.opp;
        int32_t m = std::min(std::abs(gd), 4);
        if (seg == 3 && m == 0) m = 1;
        // From segment 4 on the margin counts two more but stays within the table: one goal in
        // period 2 reads entry 3.
        if (seg > 3) m = std::min(m + 2, 4);
        // A level score counts as behind from segment 2 on, that is once period 0 is over.
        const bool behind = gd < 0 || (gd == 0 && seg >= 2);
        const int32_t mw = w(ram::formation_margin_weights, m);
        a = (base + w(behind ? ram::formation_first_behind : ram::formation_first_ahead, seg)) * mw / 110;
        // Equivalent to dividing by 110, with the factor of 100 kept as in the formula for B.
        b = (base + w(behind ? ram::formation_second_behind : ram::formation_second_ahead, seg)) * mw * 100 / 11000;
    };
    // The strategy model: periods, halves of a period, a level score behind after period 0.
    auto strategy = [&](const Case& c, int32_t& a, int32_t& b) {
        const int32_t length = c.period < 2 ? 1000 : 400;
        int32_t base, i;
        // As in the formation model the final tick belongs to the next period, but the index here
        // moves by whole periods.
        if (c.clock == length) {
            base = w(ram::strategy_half_weights, 0) + w(ram::strategy_period_weights, c.period + 1);
            i = c.period + 1;
        } else {
            base = w(ram::strategy_period_weights, c.period) + w(ram::strategy_half_weights, 2 * c.clock / length);
            i = c.period;
        }
        const int32_t gd = c.own - c.opp;
        int32_t m = std::min(std::abs(gd), 4);
        if (i > 1) m = std::min(m + 2, 4);
        // Uses the period itself and not i. At the end of period 0 with a level score i is already
        // 1 but the side still counts as ahead, while the formation model at segment 2 calls it
        // behind.
        const bool behind = gd < 0 || (gd == 0 && c.period != 0);
        const int32_t mw = w(ram::strategy_margin_weights, m);
        a = (base + w(behind ? ram::strategy_first_behind : ram::strategy_first_ahead, i)) * mw / 115;
        b = (base + w(behind ? ram::strategy_second_behind : ram::strategy_second_ahead, i)) * mw * 100 / 11500;
    };
    for (const Case& c : cases) {
        put_period(c.period, 1, c.clock);
        // Side 1 is scored, so its own goals go to team 1 and the opponent's to team 0.
        put_u16(team(1) + 0x0C, static_cast<uint16_t>(c.own));
        put_u16(team(0) + 0x0C, static_cast<uint16_t>(c.opp));
        int32_t a = 0, b = 0;
        formation(c, a, b);
        run(fn::score_formation_in_match, int8_t{1}, out_a, out_b);
        EXPECT_EQ(score(out_a), a) << "formation " << int(c.period) << " " << c.clock;
        EXPECT_EQ(score(out_b), b) << "formation " << int(c.period) << " " << c.clock;
        strategy(c, a, b);
        run(fn::score_strategy_in_match, int8_t{1}, out_a, out_b);
        EXPECT_EQ(score(out_a), a) << "strategy " << int(c.period) << " " << c.clock;
        EXPECT_EQ(score(out_b), b) << "strategy " << int(c.period) << " " << c.clock;
    }
    // The last tick of period 0: segment 2 and the base of period 1.
    put_period(0, 1, 1000);
    put_u16(team(1) + 0x0C, 1);
    put_u16(team(0) + 0x0C, 0);
    run(fn::score_formation_in_match, int8_t{1}, out_a, out_b);
    // Written out without the model, so a mistake in the model's end-of-period case would show up
    // here.
    const int32_t base = w(ram::formation_quarter_weights, 0) + w(ram::formation_period_weights, 1);
    EXPECT_EQ(score(out_a), (base + w(ram::formation_first_ahead, 2)) * w(ram::formation_margin_weights, 1) / 110);
    put_u16(ram::period_lengths + 2 * 1, 0);
    // Clock 5 differs from the length of 0, so the end-of-period case is not taken and the
    // division by the length is reached.
    put_period(0, 1, 5);
    EXPECT_FATAL(run(fn::score_formation_in_match, int8_t{1}, out_a, out_b), 1, "Encountered break at original vram 0x803B6DA0");
}

TEST_F(TacticScores, MatchupSetsTheLinesOfBothSidesAgainstEachOther) {
    put_weights();
    // Side 1's fit lines: 3 attack, 4 midfield, 3 defence; side 0's: 1, 5, 4.
    support::RoutineStub profiles(fn::profile_fit_positions, [&](uint8_t*, recomp_context* c) {
        // One stub serves both calls and tells the sides apart by the first argument.
        const bool own = c->r4 == 1;
        const uint32_t at = static_cast<uint32_t>(c->r5);
        // Clears the whole 16-byte profile, so positions that are not set below count as empty.
        fill_rdram(at, 0, 16);
        put_u8(at + 0, own ? 3 : 1);
        put_u8(at + 4, own ? 4 : 5);
        put_u8(at + 9, own ? 3 : 4);
    });
    run(fn::score_formation_matchup, int8_t{1}, out_a, out_b);
    ASSERT_EQ(profiles.call_count(), 2u);
    // Side 1 is profiled first, into its own 16 bytes behind those of side 0. The order is checked
    // because the expected calls are indexed by it.
    EXPECT_EQ(profiles.calls()[0].arg(1), ram::matchup_profiles + 16);
    EXPECT_EQ(profiles.calls()[1].arg(1), ram::matchup_profiles);
    // d = -1: A from 3 - 4 - 1 + 5 = 3, B from -1 + 3 - 1 + 5 = 6.
    EXPECT_EQ(score(out_a), w(ram::matchup_first_weights, 3));
    EXPECT_EQ(score(out_b), w(ram::matchup_second_weights, 6));
}

} // namespace
