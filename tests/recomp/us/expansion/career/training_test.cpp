// Training against a model of its rules over random records and gain tables, the adjusters
// at their bands, and the weekly review on the last date and on other dates. The attribute
// levels come from a stand-in (value / 4) so the model does not restate the level curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "expansion/career/career_draws.hpp"
#include "expansion/career_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::CareerTest;
namespace xfn = us_test::xfn;

constexpr uint32_t base = us::created_player_record_addr;
// Nine rows of 19 signed bytes, one row for each training from 10 to 18. In a row, bytes 0 to 13
// are attribute gains and 14 to 17 statistic gains.
constexpr uint32_t gains = us::expansion::ram::training_gains;
// The order matters: column i of a gain row belongs to `trained[i]`, so attribute 12 is in column
// 11 and attribute 16 in column 13.
constexpr std::array<int, 14> trained{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 16};
constexpr std::array<int, 4> statistics{0, 3, 7, 9};

// Returns an empty string when nothing is thrown, so a search for a routine's name in the result
// fails in that case too.
std::string fatal_message(const std::function<void()>& f) {
    try {
        f();
    } catch (const support::FatalError& e) {
        return e.what();
    }
    return "";
}

// The level curve and the relevance table are replaced by simple formulas, and the two index lists
// are written here, so the expected values follow from this file alone.
class Training : public CareerTest {
protected:
    Training() {
        load_career();
        // After the sections are loaded, so that the stand-ins replace the section's own.
        levels_ = std::make_unique<support::RoutineStub>(
            xfn::func_804153C8_ovl_519050, [this](uint8_t*, recomp_context* ctx) {
                ctx->r2 = static_cast<int16_t>(value(static_cast<int16_t>(ctx->r4)) / 4);
            });
        relevance_ = std::make_unique<support::RoutineStub>(
            xfn::get_career_table_byte, [](uint8_t*, recomp_context* ctx) {
                // The sense is inverted: 0 means that the attribute counts for the position and 1
                // that it does not.
                ctx->r2 = relevant(static_cast<int>(ctx->r4), static_cast<int>(ctx->r5)) ? 0 : 1;
            });
        for (uint32_t i = 0; i < trained.size(); i++) {
            put_u32(us::expansion::ram::training_attributes.addr + 4 * i, static_cast<uint32_t>(trained[i]));
        }
        for (uint32_t j = 0; j < statistics.size(); j++) {
            put_u32(us::expansion::ram::training_statistics.addr + 4 * j, static_cast<uint32_t>(statistics[j]));
        }
    }
    void h(uint32_t off, int v) { put_u16(base + off, static_cast<uint16_t>(v)); }
    int16_t g(uint32_t off) const { return s16(base + off); }
    int16_t value(int a) const { return g(0x1D0 + 2 * a); }
    // The relevance table's stand-in: attribute a counts for position p when (a + p) % 3 is 0.
    static bool relevant(int p, int a) { return (a + p) % 3 == 0; }

    // Feeds the random draws in the order given and keeps the range asked for with each, so a test
    // can also check how many were made.
    us_test::ScriptedDraws draws;
    std::unique_ptr<support::RoutineStub> levels_;
    std::unique_ptr<support::RoutineStub> relevance_;
};

// The inputs of one round that decide a gain. `shift` is the stored level of attribute 6, and `s0`
// is statistic 0, which together with `draw` decides the extra point.
struct training_state {
    int s0, draw, group, condition, special, up, down, flag_290, shift;
};

// The gain of attribute a for row training t by the rules, before the extra point.
int model_gain(int t, int a, int g, const training_state& st) {
    // These replace the table's gain instead of adding to it, and the later steps still apply to
    // the result.
    if (st.group == 0 && t == 17) {
        g = a == 8 ? 0 : a == 12 ? 3 : g;
    }
    if (t == 17) {
        g += (st.group == 1 && a == 9) || (st.group == 2 && a == 8) ? 2 : st.group == 3 && a == 2 ? 1 : 0;
    }
    if (t == 13) {
        g += (st.group == 1 && a == 9) || ((st.group == 2 || st.group == 3) && a == 1) ? 1 : 0;
    }
    // Only a loss is shifted, and it can turn into a gain: -2 at level 65 becomes 3, and the steps
    // below then treat it as positive.
    if (a == 0 && g < 0) {
        const int v = st.shift;
        g += v < 40 ? -10 : v < 50 ? -5 : v < 60 ? 0 : v < 70 ? 5 : v < 90 ? 10 : 15;
    }
    // Condition 2 is neutral. The result keeps its sign: a gain of 1 at condition 0 would be -1
    // and is held at 1, a loss of 1 at condition 4 would be 1 and is held at -1. Zero stays zero.
    const int c = g + st.condition - 2;
    g = g > 0 ? std::max(c, 1) : g == 0 ? 0 : (c < 0 ? c : -1);
    // Starting at 2 keeps a gain of 1 from being reduced to nothing.
    if (st.flag_290 && g >= 2) {
        g -= 1;
    }
    // The up mark hides the down mark: with both set, a loss of 2 stays at 2. Attribute 0 ignores
    // both.
    if (a != 0 && st.up) {
        g += g > 0 ? 1 : 0;
    } else if (a != 0 && st.down) {
        g -= g < 0 ? 1 : 0;
    }
    // Comes after every other step, so the flag and mark rules above see the gain without these
    // two points.
    return g + (st.special == 1 && g > 0 ? 2 : 0);
}

// The draw is out of 100, so the chance is 20, 15, 10, 5 or 1 in 100 as the statistic falls
// through the bands, and none below 80.
bool model_extra(int s, int d) {
    return (s >= 230 && d < 20) || (s >= 200 && s < 230 && d <= 14) || (s >= 150 && s < 200 && d < 10) ||
           (s >= 100 && s < 150 && d < 5) || (s >= 80 && s < 100 && d == 0);
}

TEST_F(Training, MatchesTheRulesOverRandomRecordsAndTables) {
    // The fixed seed repeats the same rounds, so a failing round can be run again.
    std::mt19937 rng(1196);
    const auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 120; round++) {
        // Goes through trainings 10 to 20, each at least ten times in the 120 rounds.
        const int t = 10 + round % 11;
        SCOPED_TRACE("round " + std::to_string(round) + " training " + std::to_string(t));
        std::vector<int8_t> table(9 * 19);
        for (int8_t& b : table) {
            b = static_cast<int8_t>(pick(-4, 6));
        }
        for (uint32_t i = 0; i < table.size(); i++) {
            put_u8(gains + i, static_cast<uint8_t>(table[i]));
        }
        // A braced list is evaluated from left to right, so the picks are made in the order of the
        // fields. The ranges reach past both ends of the bands.
        const training_state st{pick(60, 260), pick(0, 25), pick(0, 3), pick(0, 4), pick(0, 2), pick(0, 1),
                                pick(0, 1),    pick(0, 1),  pick(30, 95)};
        std::array<int, 25> values{};
        for (int a = 0; a < 25; a++) {
            values[a] = pick(0, 400);
            h(0x1D0 + 2 * a, values[a]);
            // 7777 marks a field as not written, which shows below that untrained attributes are
            // left alone.
            h(0x512 + 2 * a, 7777);
            h(0x544 + 2 * a, 7777);
        }
        std::array<int, 11> stats{};
        for (int s = 0; s < 11; s++) {
            stats[s] = s == 0 ? st.s0 : pick(0, 300);
            h(0x338 + 2 * s, stats[s]);
        }
        // Set apart from the attribute's value, so the model holds only if the shift reads the
        // level stored before training recomputes it.
        h(0x4AE + 2 * 6, st.shift);
        h(0x1C4, st.group);
        h(0x1CC, st.condition);
        h(0x1CA, st.special);
        h(0x28A, st.up);
        h(0x28C, st.down);
        // All eight halfwords are cleared and one picked at random takes the flag, since any one
        // of them is enough.
        for (uint32_t off = 0x290; off <= 0x29E; off += 2) {
            h(off, 0);
        }
        h(0x290 + 2 * pick(0, 7), st.flag_290);
        // Neither 0 nor 1, so the field must be written whether the extra point is given or not.
        h(0x5A8, 9);
        draws.script({static_cast<uint16_t>(st.draw)});

        run(xfn::run_training, t);

        // Trainings 19 and 20 borrow the rows of 13 and 11. The model gets the row, so the
        // position bonuses of 13 apply to 19 as well.
        const int row = t == 19 ? 13 : t == 20 ? 11 : t;
        const bool extra = model_extra(st.s0, st.draw);
        EXPECT_EQ(u16(base + 0x5A8), extra ? 1 : 0);
        EXPECT_EQ(draws.ranges, std::vector<uint16_t>{100});
        std::array<int, 25> last = {}, change = {};
        std::array<bool, 25> moved = {};
        for (uint32_t i = 0; i < trained.size(); i++) {
            const int a = trained[i];
            int gain = model_gain(row, a, table[(row - 10) * 19 + i], st);
            // The extra point is added last and only to a gain: losses and zeros stay as they are.
            gain += gain > 0 && extra ? 1 : 0;
            const int old = values[a] / 4;
            values[a] += gain;
            last[a] = gain;
            // The change is in levels, not points: a value going from 7 to 8 moves the level from
            // 1 to 2, while 8 to 11 gives 0.
            change[a] = values[a] / 4 - old;
            moved[a] = true;
        }
        for (int a = 0; a < 25; a++) {
            SCOPED_TRACE("attribute " + std::to_string(a));
            EXPECT_EQ(g(0x1D0 + 2 * a), values[a]);
            EXPECT_EQ(g(0x512 + 2 * a), moved[a] ? last[a] : 7777);
            EXPECT_EQ(g(0x544 + 2 * a), moved[a] ? change[a] : 7777);
            EXPECT_EQ(g(0x4AE + 2 * a), static_cast<int16_t>(values[a]) / 4) << "levels recomputed";
        }
        // Statistics take the table's number as it is: condition, flags, marks and the extra point
        // do not touch it.
        for (uint32_t j = 0; j < statistics.size(); j++) {
            const int d = table[(row - 10) * 19 + 14 + j];
            EXPECT_EQ(g(0x338 + 2 * statistics[j]), stats[statistics[j]] + d) << j;
            EXPECT_EQ(g(0x7C4 + 2 * statistics[j]), d) << j;
        }
    }
}

TEST_F(Training, ExtraPointBandsOfStatisticZero) {
    struct row {
        int s, draw;
        bool extra;
    };
    // The rows sit on both sides of each limit: at 200 a draw of 14 still gives the point, at 229
    // a draw of 15 does not.
    const std::vector<row> rows{
        {79, 0, false},   {80, 0, true},    {80, 1, false},   {99, 0, true},    {100, 4, true},   {149, 5, false},
        {150, 9, true},   {199, 10, false}, {200, 14, true},  {229, 15, false}, {230, 19, true},  {999, 20, false},
    };
    for (const row& c : rows) {
        h(0x338, c.s);
        draws.script({static_cast<uint16_t>(c.draw)});
        run(xfn::apply_training, 10);
        EXPECT_EQ(u16(base + 0x5A8), c.extra ? 1 : 0) << c.s << " draw " << c.draw;
    }
}

TEST_F(Training, AdjustersKeepTheirSignAndBands) {
    struct row {
        int condition, gain, out;
    };
    // The rows {4, -1} and {0, 1} would cross zero and are held at -1 and 1.
    for (const row& c : std::vector<row>{{4, -1, -1}, {0, 1, 1}, {4, 1, 3}, {0, -1, -3}, {2, 0, 0}, {4, 0, 0},
                                         {0, 3, 1}, {3, -4, -3}, {4, -3, -1}}) {
        h(0x1CC, c.condition);
        EXPECT_EQ(run<int16_t>(xfn::adjust_gain_by_condition, 5, c.gain), c.out) << c.condition << "/" << c.gain;
    }
    struct shift_row {
        int level, gain, out;
    };
    // Both ends of the bands are tried: 89 still adds 10 and 90 adds 15. The last two rows show
    // that a gain or a zero is not shifted even at a low level.
    for (const shift_row& c : std::vector<shift_row>{{39, -2, -12}, {40, -2, -7}, {50, -2, -2}, {60, -2, 3},
                                                     {70, -2, 8}, {89, -2, 8}, {90, -2, 13}, {10, 3, 3}, {10, 0, 0}}) {
        h(0x4AE + 12, c.level);
        EXPECT_EQ(run<int16_t>(xfn::adjust_attribute0_gain, c.gain), c.out) << c.level << "/" << c.gain;
    }
    struct mark_row {
        int up, down, attribute, gain, out;
    };
    // The third row has both marks set on a loss: the up mark wins and leaves it at -2.
    for (const mark_row& c : std::vector<mark_row>{{1, 0, 3, 2, 3}, {1, 0, 3, -2, -2}, {1, 1, 3, -2, -2},
                                                   {0, 1, 3, -2, -3}, {0, 1, 3, 2, 2}, {1, 0, 0, 2, 2},
                                                   {0, 1, 0, -2, -2}, {0, 0, 3, 2, 2}}) {
        h(0x28A, c.up);
        h(0x28C, c.down);
        EXPECT_EQ(run<int16_t>(xfn::adjust_gain_by_marks, c.attribute, c.gain), c.out)
            << c.up << c.down << " attribute " << c.attribute << " gain " << c.gain;
    }
    for (const int flag : {0, 1}) {
        // This is the last of the eight halfwords, which alone is enough to take the point off.
        h(0x29E, flag);
        for (const int gain : {-3, 1, 2, 5}) {
            EXPECT_EQ(run<int16_t>(xfn::adjust_gain_by_flags_290, 0, gain), flag && gain >= 2 ? gain - 1 : gain);
        }
    }
}

TEST_F(Training, GoalkeeperRowSeventeenAndPositionBonuses) {
    // With 1 in every cell and condition 2, any gain other than 1 comes from the group's own
    // rules.
    for (uint32_t i = 0; i < 9 * 19; i++) {
        put_u8(gains + i, 1);
    }
    h(0x1CC, 2);
    struct row {
        int group, t, attribute, gain;
    };
    const std::vector<row> rows{
        {0, 17, 8, 0}, {0, 17, 12, 3}, {0, 17, 9, 1}, {1, 17, 9, 3}, {2, 17, 8, 3}, {3, 17, 2, 2},  {3, 17, 8, 1},
        {1, 13, 9, 2}, {2, 13, 1, 2},  {3, 13, 1, 2}, {1, 13, 1, 1}, {0, 13, 1, 1}, {1, 19, 9, 2}, {2, 18, 8, 1},
    };
    for (const row& c : rows) {
        h(0x1C4, c.group);
        // A draw of 99 is outside every band, so no extra point can blur the gain.
        draws.script({99});
        run(xfn::apply_training, c.t);
        EXPECT_EQ(g(0x512 + 2 * c.attribute), c.gain) << "group " << c.group << " training " << c.t << " attribute "
                                                      << c.attribute;
    }
}

TEST_F(Training, RowsOfTrainingsNineteenAndTwentyAndUnknownIds) {
    for (uint32_t i = 0; i < 9 * 19; i++) {
        put_u8(gains + i, static_cast<uint8_t>(i / 19 + 1)); // row n holds n + 1
    }
    // Neutral condition and group 0, read at attribute 3, which no group rule touches: the stored
    // gain is then the row's number itself.
    h(0x1CC, 2);
    h(0x1C4, 0);
    for (const auto& [t, row] : std::vector<std::pair<int, int>>{{19, 3}, {20, 1}, {10, 0}, {18, 8}}) {
        draws.script({99});
        run(xfn::apply_training, t);
        EXPECT_EQ(g(0x512 + 2 * 3), row + 1) << t;
        // Cleared so that the sum after the bonus equals the amount added.
        h(0x338 + 2 * 7, 0);
        run(xfn::apply_training_bonus, t);
        EXPECT_EQ(g(0x338 + 2 * 7), row + 1) << t;
        EXPECT_EQ(g(0x7C4 + 2 * 7), row + 1) << t;
    }
    // The ids just outside 10 to 20, and a negative one, stop with an error naming the routine
    // before any number is drawn.
    for (const int t : {9, 21, -1}) {
        draws.script({});
        EXPECT_NE(fatal_message([this, t] { run(xfn::apply_training, t); }).find("apply_training"), std::string::npos)
            << t;
        EXPECT_TRUE(draws.ranges.empty());
    }
}

TEST_F(Training, WeeklyReviewOnTheLastDateAndOthers) {
    constexpr uint32_t list = us::expansion::ram::review_attributes;
    // 0xFF ends the list of attributes.
    const std::vector<uint8_t> attributes{1, 2, 3, 4, 5, 6, 0xFF};
    for (uint32_t i = 0; i < attributes.size(); i++) {
        put_u8(list + i, attributes[i]);
    }
    h(0x30, 7);
    // The record's halfword 0x30 picks the entry of the required levels, so 7 there means a
    // required level of 50.
    put_u8(us::expansion::ram::required_levels + 7, 50);
    // The date code and the calendar it stands for (season, month, week from 0).
    const auto date = [this](int code) {
        // 3124 splits into season 3, month 12 and week 4, stored from zero as 2, 11 and 3.
        h(0x422, code);
        h(0x1BC, code / 1000 - 1);
        h(0x1BE, code / 10 % 100 - 1);
        h(0x1C0, code % 10 - 1);
    };
    struct row {
        const char* what;
        int position, second;
        std::vector<int> levels; // of attributes 1..6
        int statistic, value;
        int evaluation, outcome;
    };
    // Position 2 counts attributes 1 and 4; position 9 (required 45) counts 3 and 6.
    const std::vector<row> rows{
        {"all at the level", 2, 2, {50, 0, 0, 50, 0, 0}, 200, 1, 0, 1},
        {"statistic 199", 2, 2, {50, 0, 0, 50, 0, 0}, 199, 1, 0, 2},
        {"value 0", 2, 2, {50, 0, 0, 50, 0, 0}, 200, 0, 0, 2},
        {"one short, mean at w - 1", 2, 2, {49, 0, 0, 49, 0, 0}, 250, 5, 1, 2},
        {"short, mean below w - 1", 2, 2, {48, 0, 0, 49, 0, 0}, 250, 5, 2, 2},
        {"short, a high level lifts the mean", 2, 2, {10, 0, 0, 90, 0, 0}, 250, 5, 1, 2},
        {"second position: its lower requirement", 2, 9, {60, 0, 44, 60, 0, 44}, 250, 5, 1, 2},
        {"second position met", 2, 9, {60, 0, 45, 60, 0, 45}, 250, 5, 0, 1},
        {"both short, the second's w decides", 2, 9, {40, 0, 40, 40, 0, 40}, 250, 5, 2, 2},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.what);
        h(0x36, c.position);
        h(0x1C2, c.second);
        for (int a = 1; a <= 6; a++) {
            h(0x4AE + 2 * a, c.levels[a - 1]);
        }
        // Offset 0x346 is statistic 7. Outcome 1 needs it at 200 or more, the value at 0x380 above
        // zero, and an evaluation of 0.
        h(0x346, c.statistic);
        h(0x380, c.value);
        date(3124);
        EXPECT_EQ(run<int8_t>(xfn::weekly_review), c.outcome);
        // The evaluation is 0 when the levels are met, 1 when the mean is at least one below the
        // requirement and 2 when it is lower: 49 and 49 against 50 give 1, 48 and 49 give 2.
        EXPECT_EQ(u16(base + 0x478), c.evaluation);
    }
    struct other {
        int date, fatigue, flags, outcome;
    };
    // Zero fatigue gives 3 even with bit 0x0010 set. With fatigue, that bit alone gives 5, and
    // 0xFFEF, all bits but that one, gives 0. The final row has the last month and week but a
    // later season, so it is not the last date.
    for (const other& c : std::vector<other>{{3123, 0, 0, 3}, {1011, 5, 0x0010, 5}, {2043, 0, 0x0010, 3},
                                             {2043, 5, 0xFFEF, 0}, {3124 + 1000, 7, 0, 0}}) {
        date(c.date);
        h(0x1CE, c.fatigue);
        h(0x3BC, c.flags);
        // A value that no evaluation gives, so a write on these dates would show.
        h(0x478, 77);
        EXPECT_EQ(run<int8_t>(xfn::weekly_review), c.outcome) << c.date;
        EXPECT_EQ(u16(base + 0x478), 77) << "evaluated on the last date only";
    }
    // An absence text leaves the date code weeks ahead of the calendar until the week ends: the
    // last date is the calendar's.
    h(0x1CE, 7);
    h(0x3BC, 0);
    date(3123);
    // Only the code is moved on to the last date: the calendar still says week 3, and the review
    // follows it.
    h(0x422, 3124);
    EXPECT_EQ(run<int8_t>(xfn::weekly_review), 0) << "a week before the last";
    date(3124);
    // Here the calendar is at the last week while the code has run past it, and the final review
    // still takes place.
    h(0x422, 3132);
    EXPECT_EQ(run<int8_t>(xfn::weekly_review), 2) << "on the last week (the last levels fall short)";
    // The lower requirement begins between positions 7 and 8, which is why position 9 above needs
    // only 45.
    EXPECT_EQ(run<int16_t>(xfn::get_required_level, 8), 45);
    EXPECT_EQ(run<int16_t>(xfn::get_required_level, 7), 50);
}

} // namespace
