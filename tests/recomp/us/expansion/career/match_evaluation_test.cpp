// The record and rating of a career match as the front end comes back from it: the score from
// the team records or the decided result, the match flags' extra goal, win, draw and loss with
// the stage's bookkeeping, the rating by result or by goals, the two after-match values and the
// level. Tables are the test's own; every expected value follows from the rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "expansion/career_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;

constexpr uint32_t base = us::created_player_record_addr;
// Fields of the created player's record that the evaluation reads or writes, as absolute
// addresses.
constexpr uint32_t position = base + 0x36, season = base + 0x1BC;
constexpr uint32_t answer = base + 0x37C, answer_copy = base + 0x37E, played = base + 0x380, won_count = base + 0x382;
constexpr uint32_t early_marks = base + 0x384, fixed_bonus = base + 0x3A0, stage = base + 0x448;
constexpr uint32_t last_result = base + 0x44A, flag_a_seen = base + 0x44C, flag_b_seen = base + 0x44E;
constexpr uint32_t rating = base + 0x466, value_a = base + 0x468, value_b = base + 0x46A, level = base + 0x46C;
constexpr uint32_t match_kind = us::engine::ram::sub_mode.addr, preset_0 = us::expansion::ram::preset_goals_side0.addr,
                   preset_1 = us::expansion::ram::preset_goals_side1.addr;
constexpr uint32_t flag_a = us::match::ram::featured_rating_result.addr,
                   flag_b = us::match::ram::featured_foul_result.addr;
// Each side has its own record with the same layout, so goals and shootout are offsets to add to
// side0 or side1.
constexpr uint32_t side0 = us::ram::team_records.addr, side1 = 0x801A92B4, goals = 0x0C, shootout = 0x0E;
// item_lists holds one pointer per position, and list is the free memory where the test builds the
// list for its one position.
constexpr uint32_t item_lists = us::expansion::ram::weighted_item_lists, items = us::expansion::ram::item_values,
                   list = 0x80640000;
constexpr uint32_t grade_offsets = us::expansion::ram::grade_offsets.addr;
// The tables lie 12 bytes apart, which is six halfwords, one for each stage from 0 to 5. A larger
// stage therefore runs into the next season's table.
constexpr uint32_t bonus_tables[3] = {0x8042DA74, 0x8042DA80, 0x8042DA8C};
// Added to value A of a normally played match, indexed by the grade 0 to 4 of the weighted sum.
constexpr int16_t offsets[5] = {-3, -1, 0, 2, 4};

// Fixture that replaces the weight list, grade offsets and bonus tables with numbers that can be
// told apart, so an expected sum shows which entries went into it.
class MatchEvaluation : public CareerTest {
protected:
    MatchEvaluation() {
        load_career();
        // Position 3 weighs item 2 by +1 and item 3 by -1.
        put_u32(item_lists + 4 * 3, list);
        // The list is pairs of item number and weight, closed by -1 in place of an item number.
        h(list, 2);
        h(list + 2, 1);
        h(list + 4, 3);
        h(list + 6, -1);
        h(list + 8, -1);
        h(position, 3);
        for (uint32_t g = 0; g < 5; g++) {
            h(grade_offsets + 2 * g, offsets[g]);
        }
        // Season s's bonus at stage k: 100 (s + 1) + k.
        for (uint32_t s = 0; s < 3; s++) {
            for (uint32_t k = 0; k < 6; k++) {
                // The hundreds name the season and the units the stage: 204 is season 1, stage 4.
                h(bonus_tables[s] + 2 * k, static_cast<int>(100 * (s + 1) + k));
            }
        }
    }
    void h(uint32_t at, int v) { put_u16(at, static_cast<uint16_t>(v)); }
    // Makes the weighted sum equal s with unsigned item values: a positive s goes to item 2,
    // weight +1, and a negative one goes as its size to item 3, weight -1. For -21, item 2 is 0
    // and item 3 is 21. The size must fit a byte.
    void weighted_sum(int s) {
        put_u8(items + 2, static_cast<uint8_t>(s > 0 ? s : 0));
        put_u8(items + 3, static_cast<uint8_t>(s < 0 ? -s : 0));
    }
    void score(int g0, int g1, int h0, int h1) {
        h(side0 + goals, g0);
        h(side1 + goals, g1);
        h(side0 + shootout, h0);
        h(side1 + shootout, h1);
    }
};

// Each row runs the two routines in the order they depend on: recording settles the score and the
// result, then evaluating derives the rating, both values and the level from them.
TEST_F(MatchEvaluation, RecordedResultRatingValuesAndLevel) {
    struct row {
        const char* what;
        int kind, p0, p1;              // match kind and the decided score
        int g0, g1, h0, h1;            // the team records after the match
        int a, b, st, seas, sum, fixed; // match flags, stage, season, weighted sum, fixed bonus
        // A result of 0 is a draw, 1 a win and 2 a loss, seen from side 0. The other columns are
        // side 1's final goals, the rating, values A and B, and the level.
        int result, side1_goals, rated, va, vb, lvl;
    };
    // Kind 0 is rated by result and loses 5 for value A: a win of 15 with grade 3 gives 15 - 5 + 2
    // = 12. The other kinds are rated by goals and lose 2: 6 gives 4. A win with grade 3 or 4 adds
    // a bonus to value B, either a fixed 20 or the table entry. With flag B the rating is 0 and
    // value A is -10 whatever the grade.
    const std::vector<row> rows{
        // Decided in advance: the decided score replaces the played one and its shoot-out.
        {"decided 2:1", 1, 2, 1, 0, 0, 3, 2, 0, 0, 3, 0, 0, 0, 1, 1, 6, 4, 6, 1},
        {"decided 1:3", 1, 1, 3, 5, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 3, 1, -1, 1, 1},
        {"decided 0:1", 1, 0, 1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 1, 3, 1, 3, 1},
        {"decided 0:4, value B 0 becomes 1", 1, 0, 4, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 2, 4, 0, -2, 1, 1},
        {"decided 4:2", 1, 4, 2, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 2, 8, 6, 8, 1},
        {"decided 3:0", 1, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 10, 8, 10, 1},
        {"decided 5:1", 1, 5, 1, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 1, 12, 10, 12, 2},
        {"another kind, level", 2, 0, 0, 1, 1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 5, 3, 5, 1},
        // Flag A in stage 3 makes 2:2 a 2:3 that the won shoot-out still wins: by goals, a wide win.
        {"another kind, flag A after a won shoot-out", 2, 0, 0, 2, 2, 4, 3, 1, 0, 3, 0, 0, 0, 1, 3, 12, 10, 12, 2},
        // Played normally: the rating by result, value A from the grade, value B with the bonus.
        {"stage 3, flag A, shoot-out 4:3", 0, 0, 0, 2, 2, 4, 3, 1, 0, 3, 0, 5, 0, 1, 3, 12, 9, 12 + 103, 1},
        {"1:1 after 5:4", 0, 0, 0, 1, 1, 5, 4, 0, 0, 1, 0, 20, 0, 1, 1, 12, 11, 12 + 101, 2},
        {"stage 4 0:0 with flag A", 0, 0, 0, 0, 0, 0, 0, 1, 0, 4, 0, -5, 0, 2, 1, 2, 2 - 5, 2, 1},
        {"flag A outside stages 3-6 leaves a draw", 0, 0, 0, 1, 1, 0, 0, 1, 0, 2, 0, 0, 0, 0, 1, 10, 5, 10, 1},
        {"flag B after a win", 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 0, 5, 0, 1, 0, 0, -10, 101, 0},
        {"flag B breaks a draw in stage 5", 0, 0, 0, 1, 1, 0, 0, 0, 1, 5, 0, 0, 0, 2, 2, 0, -10, 1, 0},
        {"flags A and B break a draw once", 0, 0, 0, 1, 1, 0, 0, 1, 1, 5, 0, 0, 0, 2, 2, 0, -10, 1, 0},
        {"loss", 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, -21, 0, 2, 2, 2, -3 + 2 - 5, 2, 0},
        {"draw", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, -20, 0, 0, 0, 10, -1 + 10 - 5, 10, 1},
        {"loss on the shoot-out", 0, 0, 0, 2, 2, 3, 4, 0, 0, 1, 0, 0, 0, 2, 2, 5, 0, 5, 1},
        {"win with grade 2 earns no bonus", 0, 0, 0, 1, 0, 0, 0, 0, 0, 2, 0, 4, 0, 1, 0, 15, 10, 15, 2},
        {"fixed bonus", 0, 0, 0, 3, 1, 0, 0, 0, 0, 5, 0, 19, 1, 1, 1, 15, 12, 15 + 20, 2},
        {"season 1 bonus", 0, 0, 0, 3, 1, 0, 0, 0, 0, 4, 1, 5, 0, 1, 1, 15, 12, 15 + 204, 2},
        {"later seasons' bonus", 0, 0, 0, 3, 1, 0, 0, 0, 0, 2, 3, 5, 0, 1, 1, 15, 12, 15 + 302, 2},
        // Stage 9 reads on past season 0's six entries: season 1's entry 3.
        {"stage past the bonus table", 0, 0, 0, 3, 1, 0, 0, 0, 0, 9, 0, 5, 0, 1, 1, 15, 12, 15 + 203, 2},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        h(match_kind, c.kind);
        h(preset_0, c.p0);
        h(preset_1, c.p1);
        score(c.g0, c.g1, c.h0, c.h1);
        put_u8(flag_a, static_cast<uint8_t>(c.a));
        put_u8(flag_b, static_cast<uint8_t>(c.b));
        h(stage, c.st);
        h(season, c.seas);
        h(fixed_bonus, c.fixed);
        weighted_sum(c.sum);
        // Nonzero starting counts show that the routine adds to them and does not set them.
        h(played, 7);
        h(won_count, 3);
        // Cleared for each row, since a flag seen in an earlier row would otherwise remain.
        h(flag_a_seen, 0);
        h(flag_b_seen, 0);
        // Must come first: evaluation uses the result and the corrected score that this leaves
        // behind.
        run(xfn::record_match_result);
        run(xfn::evaluate_match);
        EXPECT_EQ(s16(last_result), c.result);
        EXPECT_EQ(u16(played), 8);
        EXPECT_EQ(u16(won_count), c.result == 1 ? 4 : 3);
        // The flag is noted even where it adds no goal, as in the stage 2 draw.
        EXPECT_EQ(u16(flag_a_seen), c.a);
        EXPECT_EQ(u16(flag_b_seen), c.b);
        // The extra goal of the flags goes to side 1, so side 0's goals change only when a decided
        // score replaces them.
        EXPECT_EQ(u16(side0 + goals), c.kind == 1 ? c.p0 : c.g0);
        EXPECT_EQ(u16(side1 + goals), c.side1_goals);
        // A decided score also drops the shoot-out. The first row starts with 3:2 there, which
        // must not survive.
        if (c.kind == 1) {
            EXPECT_EQ(u16(side0 + shootout), 0);
            EXPECT_EQ(u16(side1 + shootout), 0);
        }
        EXPECT_EQ(s16(rating), c.rated);
        EXPECT_EQ(s16(value_a), c.va);
        EXPECT_EQ(s16(value_b), c.vb);
        EXPECT_EQ(u16(level), c.lvl);
    }
}

// A win clears the two answers in stages 2, 4 and 6 and keeps them in 1, 3 and 5. A draw or loss
// keeps them in stage 1 and clears them in stages 3 and 16. Only the wins in stages 1 and 2 set
// the early marks.
TEST_F(MatchEvaluation, StageAnswersAndEarlyWinMarksByStage) {
    struct row {
        int st, g0, g1;
        bool answers_kept, marked;
    };
    for (const row c : {row{1, 0, 1, true, false}, row{1, 1, 1, true, false}, row{3, 0, 1, false, false},
                        row{3, 1, 1, false, false}, row{2, 1, 0, false, true}, row{1, 1, 0, true, true},
                        row{3, 2, 0, true, false}, row{4, 1, 0, false, false}, row{6, 1, 0, false, false},
                        row{5, 1, 0, true, false}, row{16, 0, 3, false, false}}) {
        SCOPED_TRACE(std::to_string(c.st) + " " + std::to_string(c.g0) + ":" + std::to_string(c.g1));
        // An ordinary match with no flags and no shoot-out, so the goals alone decide the result.
        h(match_kind, 0);
        put_u8(flag_a, 0);
        put_u8(flag_b, 0);
        score(c.g0, c.g1, 0, 0);
        h(stage, c.st);
        // Different nonzero values show that both answers are cleared, or that each is kept and
        // not copied from the other.
        h(answer, 7);
        h(answer_copy, 9);
        h(early_marks, 0);
        h(early_marks + 2, 0);
        run(xfn::record_match_result);
        EXPECT_EQ(u16(answer), c.answers_kept ? 7 : 0);
        EXPECT_EQ(u16(answer_copy), c.answers_kept ? 9 : 0);
        // Both marks are set together or not at all.
        EXPECT_EQ(u16(early_marks), c.marked ? 1 : 0);
        EXPECT_EQ(u16(early_marks + 2), c.marked ? 1 : 0);
    }
}

// Walks both sides of each band edge. The grades change at -20, -5, 5 and 20, and the level
// changes where value A passes from -5 to -4 and from 9 to 10.
TEST_F(MatchEvaluation, GradeBandsAndLevelBounds) {
    for (const auto& [sum, grade] : std::vector<std::pair<int, int>>{
             {-21, 0}, {-20, 1}, {-6, 1}, {-5, 2}, {0, 2}, {4, 2}, {5, 3}, {19, 3}, {20, 4}, {200, 4}}) {
        weighted_sum(sum);
        // Checked on its own first, so a wrong sum is not mistaken for a wrong band.
        EXPECT_EQ(run<int32_t>(xfn::weighted_item_sum), sum);
        EXPECT_EQ(run<int32_t>(xfn::grade_weighted_sum), grade) << sum;
    }
    // Puts the end mark where the first item number was. Item 2 still holds 200 from the last
    // pass, so a routine that read on could not give the grade of 0.
    h(list, -1);
    EXPECT_EQ(run<int32_t>(xfn::grade_weighted_sum), 2) << "an empty list sums to 0";
    for (const auto& [a, lvl] : std::vector<std::pair<int, int>>{{-30, 0}, {-5, 0}, {-4, 1}, {9, 1}, {10, 2}, {40, 2}}) {
        h(value_a, a);
        run(xfn::update_after_match_level);
        EXPECT_EQ(u16(level), lvl) << a;
    }
    // A negative rating of a played match gives no points, which then count as 1.
    h(match_kind, 0);
    // A win, but the list is still empty and its grade of 2 earns no bonus, so only the rating
    // counts.
    h(last_result, 1);
    run(xfn::update_after_match_value_b, -3);
    EXPECT_EQ(s16(value_b), 1);
}

// A stage slightly too large reads a neighbouring table, as the stage 9 row above shows. This one
// is so large that the read must end the run with a message naming the routine.
TEST_F(MatchEvaluation, BonusReadOutsideTheSectionEnds) {
    // With the fixed bonus set, the 20 points would stand in for the table entry, and the read
    // under test would not be reached.
    h(fixed_bonus, 0);
    h(season, 0);
    h(stage, 0xFFFF);
    EXPECT_FATAL(run(xfn::bonus_points), 1, "bonus_points");
}

} // namespace
