// Simulated results: the rating model against a reference that repeats its single- and
// double-precision steps in order with the shift-register draws of the engine's state word,
// the goals written per result class over many seeds, the away side's loss of ground, the
// low-scoring test and the level-score rules of match mode 8.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "competition_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using us_test::CompetitionTest;
using Lfsr = us_test::RandomModel;

constexpr uint32_t state_word = ram::random_state_word.addr;
constexpr uint32_t period = ram::match_period.addr;
constexpr uint32_t neutral = ram::neutral_ground.addr;
constexpr uint32_t conditions = ram::match_condition.addr;
constexpr uint32_t rule_setting = ram::points_rule_setting.addr;
constexpr uint32_t items = ram::result_items;
constexpr uint32_t weights = ram::result_item_weights;
constexpr uint32_t home_bytes = ram::home_bytes;
constexpr uint32_t venues = ram::venue_rows;
constexpr uint32_t venue_row = ram::venue_row.addr;
constexpr uint32_t k1 = ram::venue_factor.addr;
constexpr uint32_t k2 = ram::clear_result_margin.addr;
constexpr uint32_t shootout_pairs = ram::shootout_pairs;

class SimulatedResults : public CompetitionTest {
protected:
    static constexpr uint32_t side(uint32_t s) { return us::ram::team_records.address_of(s); }
    // The halfword is reread as signed, so a score below zero would show as negative instead of as
    // a number near 65535.
    int16_t goals(uint32_t s) const { return static_cast<int16_t>(u16(side(s) + 0x0C)); }
    int16_t shootout(uint32_t s) const { return static_cast<int16_t>(u16(side(s) + 0x0E)); }
};

// Ratings the stubs answer, by side and item.
struct Ratings {
    // Indexed by side first and then by the item code as an unsigned byte, hence 256 entries a
    // side.
    std::array<std::array<int16_t, 256>, 2> starters{}, bench{};
    std::array<int16_t, 2> percent{};
};

// One trial's input to the reference model. The same values are written to game memory or answered
// by the stubs, so the two sides of the comparison cannot drift apart. The ratings are held by
// reference: what a trial puts in them is seen by the model and by the stubs at once.
struct ModelInput {
    const Ratings& ratings;
    std::array<int8_t, 13> codes, weights;
    std::array<uint8_t, 2> home_bytes, venue_bytes;
    bool neutral, side0_home, damped, cup;
    double k1, k2;
};

// Weighted mean of the thirteen items' ratings, divided by a further 26: if every rating is 52 the
// result is 2, whatever the weights. The weights must not add up to zero, since their sum is the
// divisor.
float weighted(const ModelInput& in, const std::function<int32_t(uint8_t)>& rating) {
    float sum = 0;
    int32_t weight_sum = 0;
    for (int i = 0; i < 13; i++) {
        // The product is formed in integers and rounded to float before it is added, one item at a
        // time. Summing in integers or in double could change the last bits.
        sum += static_cast<float>(in.weights[i] * rating(static_cast<uint8_t>(in.codes[i])));
        weight_sum += in.weights[i];
    }
    return sum / static_cast<float>(26 * weight_sum);
}

// Returns the result class: 0 and 2 are clear wins for side 0 and side 1, 1 and 3 their narrow
// wins, 4 a level result and -1 a result too close to call. The draws are taken from lfsr in the
// same number and order as the routine takes them, because the caller compares the state
// afterwards as well.
int32_t model_outcome(const ModelInput& in, Lfsr& lfsr) {
    // Brings a byte to a scale of about 0 to 10: 255 * c is 10 and 96 * c about 3.76.
    const float c = 0.039215688f;
    float l[2], a[2], x[2], h[2], g[2];
    for (int s = 0; s < 2; s++) {
        l[s] = weighted(in, [&](uint8_t k) { return in.ratings.starters[s][k]; });
    }
    for (int s = 0; s < 2; s++) {
        a[s] = 0.1f * static_cast<float>(in.ratings.percent[s]);
        // The side's percent figure raises this term: 50 gives a = 5 and a factor of 1.5, so 96
        // yields about 5.65, and 48 on neutral ground half of that.
        x[s] = static_cast<float>(in.neutral ? 48 : 96) * c * (1.0f + 0.1f * a[s]);
    }
    for (int s = 0; s < 2; s++) {
        const bool home_side = (s == 0) == in.side0_home;
        // The side at home uses its byte as it is and the other side the complement to 256: a byte
        // of 200 counts 200 at home and 56 away. On neutral ground both get 127.
        const uint32_t value = in.neutral ? 127 : home_side ? in.home_bytes[s] : 256 - in.home_bytes[s];
        h[s] = static_cast<float>(value) * c * (1.0f + 0.1f * a[s]);
        // Worked out in double and rounded to float once at the end. A venue byte of 128 with k1 =
        // 1 leaves h unchanged, as 128 * 0.0078125 is 1.
        g[s] = static_cast<float>(in.venue_bytes[s] * 0.0078125 * in.k1 * h[s]);
    }
    // The terms are added in this order in single precision; another grouping may round
    // differently and tip a comparison below.
    float d = (g[0] + x[0] + a[0] + l[0]) - (g[1] + x[1] + a[1] + l[1]);
    if (in.damped) {
        // Cuts the difference to two thirds, so 3 becomes about 2 and fewer matches pass the clear
        // margin.
        d = 2 * d * 0.33333334f;
    }
    // A clear margin decides the match without any draw, so the state word stays at the seed. A
    // difference exactly equal to k2 is not clear and goes on to the draws.
    if (std::fabs(d) > in.k2) {
        return d > 0 ? 0 : 2;
    }
    uint32_t r = lfsr.lfsr() & 3;
    // Draw 1 selects the comparison that uses the home term h, which neutral ground replaces by
    // the one for 0 and 2.
    if (in.neutral && r == 1) {
        r = 0;
    }
    if (r == 3) {
        const float e = weighted(in, [&](uint8_t k) { return in.ratings.bench[0][k] - in.ratings.bench[1][k]; });
        // A cup match is never called level here, however small e is. An e of exactly 0 then falls
        // to side 1, because only e > 0 gives class 1.
        if (std::fabs(e) <= 0.5f && !in.cup) {
            return 4;
        }
        return e > 0 ? 1 : 3;
    }
    // Side 0 draws first, then side 1, each for a bonus of 0 to 7. They are separate statements
    // because the order of two calls within one expression would not be fixed.
    const float q0 = static_cast<float>(lfsr.lfsr() & 7);
    const float q1 = static_cast<float>(lfsr.lfsr() & 7);
    const float e = r == 1 ? (l[0] + h[0] + q0) - (l[1] + h[1] + q1) : (x[0] + l[0] + q0) - (l[1] + x[1] + q1);
    const float small = r == 1 ? 0.98f : 0.88f;
    const float large = r == 1 ? 8.5f : 12.0f;
    const float level = r == 1 ? 2.4f : 4.5f;
    // Tested before the cup rule, so a cup match can still end as -1 and leave the decision to the
    // score writer.
    if (std::fabs(e) <= small) {
        return -1;
    }
    if (std::fabs(e) > large) {
        return e > 0 ? 0 : 2;
    }
    // With e = 3 and no cup, draw 1 gives class 1, since 3 is over 2.4, while draw 0 or 2 gives
    // class 4, since 3 is within 4.5. In a cup both give class 1.
    if (std::fabs(e) <= level && !in.cup) {
        return 4;
    }
    return e > 0 ? 1 : 3;
}

// Feeds the routine and the model the same random input and asks for the same class and the same
// generator state. The trial input comes from a fixed seed, so a failing trial number can be
// reproduced.
TEST_F(SimulatedResults, TheRatingModelMatchesTheReferenceBitForBit) {
    std::mt19937 rng(1113);
    Ratings ratings;
    support::RoutineStub starters(fn::sum_starter_ratings, [&ratings](uint8_t*, recomp_context* c) {
        // Sign-extended through int32_t, as a routine returning a signed halfword would leave it
        // in the register.
        c->r2 = static_cast<uint32_t>(static_cast<int32_t>(ratings.starters[c->r4 & 1][c->r5 & 0xFF]));
    });
    support::RoutineStub bench(fn::sum_substitute_ratings, [&ratings](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint32_t>(static_cast<int32_t>(ratings.bench[c->r4 & 1][c->r5 & 0xFF]));
    });
    support::RoutineStub percent(fn::side_curve_sum, [&ratings](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint32_t>(static_cast<int32_t>(ratings.percent[c->r4 & 1]));
    });
    support::RoutineStub home(fn::side1_flag_bit3);
    // Counts per class, shifted by one so that class -1 lands at index 0.
    std::array<int, 6> seen{};
    for (int trial = 0; trial < 2000; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        ModelInput in{ratings, {}, {}, {}, {}, rng() % 3 == 0, rng() % 2 == 0, rng() % 3 == 0, false, 0, 0};
        category = static_cast<int32_t>(rng() % 8);
        // The model is told of a cup by a flag, the routine by the category alone, so this list
        // must agree with the categories the routine treats as cups.
        in.cup = category == 4 || category == 6 || category == 7;
        for (int i = 0; i < 13; i++) {
            // Codes above 127 wrap to negative here, 150 to -106 for example; weighted() turns
            // them back into 150 before the lookup.
            in.codes[i] = static_cast<int8_t>(rng() % 200);
            // Weights of 1 to 9 keep their sum at 13 or more, so the division in weighted() is
            // always defined.
            in.weights[i] = static_cast<int8_t>(1 + rng() % 9);
            put_u8(items + i, static_cast<uint8_t>(in.codes[i]));
            put_u8(weights + i, static_cast<uint8_t>(in.weights[i]));
        }
        for (int s = 0; s < 2; s++) {
            for (auto& v : ratings.starters[s]) {
                v = static_cast<int16_t>(rng() % 120);
            }
            for (auto& v : ratings.bench[s]) {
                v = static_cast<int16_t>(rng() % 120);
            }
            ratings.percent[s] = static_cast<int16_t>(rng() % 100);
        }
        const uint8_t row = static_cast<uint8_t>(rng() % 3);
        put_u8(venue_row, row);
        for (int s = 0; s < 2; s++) {
            const uint8_t id = static_cast<uint8_t>(rng() % 100);
            put_u8(side(s), id);
            in.home_bytes[s] = static_cast<uint8_t>(rng());
            in.venue_bytes[s] = static_cast<uint8_t>(rng());
            put_u8(home_bytes + id, in.home_bytes[s]);
            // Each venue row holds 100 bytes, one per team id: row 2 and id 37 read offset 237.
            // Ids are therefore drawn below 100.
            put_u8(venues + 100 * row + id, in.venue_bytes[s]);
        }
        // Equal ids share one home byte and one venue byte, so side 1's values would have
        // overwritten side 0's in memory while the model still held both. Such a trial is dropped.
        if (u8(side(0)) == u8(side(1))) {
            continue;
        }
        in.k1 = 0.5 + (rng() % 100) / 100.0;
        in.k2 = 1.0 + (rng() % 60) / 10.0;
        put_f64(k1, in.k1);
        put_f64(k2, in.k2);
        put_u8(neutral, in.neutral);
        put_u8(conditions, in.damped ? 2 + rng() % 2 : rng() % 2);
        // Bit 3 set means that side 0 is at home, as home_side in the model assumes.
        home.returns(in.side0_home ? 8 : 0);
        const uint32_t seed = rng();
        put_u32(state_word, seed);
        Lfsr lfsr{seed};
        const int32_t want = model_outcome(in, lfsr);
        // Only the low byte is read, as signed, so that class -1 compares equal.
        ASSERT_EQ(static_cast<int8_t>(run<uint32_t>(fn::rate_match_outcome, int16_t{7})), want);
        // Equal states show that both took the same number of draws: none for a clear margin, one
        // when the substitutes decide, three otherwise.
        ASSERT_EQ(u32(state_word), lfsr.state);
        EXPECT_EQ(starters.calls().back().arg(2), 7u);
        seen[static_cast<size_t>(want + 1)]++;
    }
    // Every class came up.
    for (int c = 0; c < 6; c++) {
        EXPECT_GT(seen[static_cast<size_t>(c)], 0) << "class " << c - 1;
    }
}

TEST_F(SimulatedResults, EachClassWritesItsKindOfScoreOverManySeeds) {
    support::RoutineStub low(fn::test_low_scoring_pairing);
    support::RoutineStub reseed(fn::seed_random_from_time);
    std::mt19937 rng(1114);
    for (uint32_t i = 0; i < 16; i++) {
        // The margin tables include 0, so the margins of at least 2 expected for class 0 cannot
        // come from the table byte alone. In the shoot-out table no two neighbouring bytes are
        // equal.
        put_u8(ram::clear_win_loser_goals + i, static_cast<uint8_t>(i % 4));
        put_u8(ram::clear_win_margins + i, static_cast<uint8_t>(i % 3));
        put_u8(ram::low_scoring_margins + i, static_cast<uint8_t>(i % 2));
        put_u8(ram::draw_goals + i, static_cast<uint8_t>(i % 5));
        put_u8(ram::narrow_win_loser_goals + i, static_cast<uint8_t>(i % 3));
        put_u8(shootout_pairs + i, static_cast<uint8_t>(3 + i % 3));
    }
    for (int trial = 0; trial < 600; trial++) {
        // Runs from -1 to 5. Class 5 is one the rating model never returns; it is expected to be
        // written like -1 and 4.
        const int16_t c = static_cast<int16_t>(static_cast<int>(rng() % 7) - 1);
        category = static_cast<int32_t>(rng() % 8);
        const bool cup = category == 4 || category == 6 || category == 7;
        low.returns(rng() % 2);
        put_u32(state_word, rng());
        put_u8(period, 1);
        // A leftover of 9-9 makes the later checks mean something: a won match must clear it to
        // 0-0, and a level cup match must replace it by an unequal pair.
        put_u16(side(0) + 0x0E, 9);
        put_u16(side(1) + 0x0E, 9);
        SCOPED_TRACE("class " + std::to_string(c) + " category " + std::to_string(category));
        run(fn::write_simulated_score, c, int16_t{3});
        const int margin = goals(0) - goals(1);
        switch (c) {
        case 0:
            EXPECT_GE(margin, 2);
            break;
        case 1:
            EXPECT_TRUE(margin == 1 || margin == 2) << margin;
            break;
        case 2:
            EXPECT_LE(margin, -2);
            break;
        case 3:
            EXPECT_TRUE(margin == -1 || margin == -2) << margin;
            break;
        default:
            if (cup) {
                EXPECT_EQ(margin, 0);
                EXPECT_NE(shootout(0), shootout(1));
                EXPECT_EQ(u8(period), 1);
            } else {
                // Outside the cups a level class may still end in a one-goal win, but only with
                // the period moved from 1 to 2.
                EXPECT_TRUE(margin == 0 || (std::abs(margin) == 1 && u8(period) == 2)) << margin;
            }
            break;
        }
        if (c >= 0 && c <= 3) {
            EXPECT_EQ(shootout(0), 0);
            EXPECT_EQ(shootout(1), 0);
        }
    }
    // A table of level pairs could never decide a shoot-out.
    for (uint32_t i = 0; i < 16; i++) {
        put_u8(shootout_pairs + i, 2);
    }
    category = 4;
    // Category 4 is a cup, so class -1 needs a shoot-out winner. With each pair 2-2 there is none,
    // and the call must end in the fatal error instead of writing a level shoot-out.
    EXPECT_FATAL(run(fn::write_simulated_score, int16_t{-1}, int16_t{3}), 1, "write_simulated_score");
}

struct GroundCase {
    int8_t rated;
    bool home;
    uint32_t mod8, mod4;
    int32_t category;
    int16_t written;
};

TEST_F(SimulatedResults, TheAwaySideSometimesLosesGround) {
    // An away winner loses ground only when the first draw is 0 and the category is no cup. A
    // clear win then drops to level if the second draw is not 0 (0 to 4) and to a narrow win if it
    // is (0 to 1); a narrow win drops to level (1 to 4). Classes 2 and 3 mirror this when side 0
    // is at home. Class -1 becomes 4 in category 0 and stays -1 in category 6.
    const GroundCase cases[] = {
        {0, false, 0, 1, 0, 4},  {0, false, 0, 0, 0, 1}, {0, true, 0, 0, 0, 0},  {0, false, 1, 0, 0, 0},
        {1, false, 0, 0, 1, 4},  {1, true, 0, 0, 1, 1},  {2, true, 0, 2, 2, 4},  {2, true, 0, 0, 2, 3},
        {2, false, 0, 0, 2, 2},  {3, true, 0, 0, 3, 4},  {3, false, 0, 0, 3, 3}, {0, false, 0, 0, 4, 0},
        {-1, false, 3, 0, 0, 4}, {-1, false, 3, 0, 6, -1},
    };
    support::RoutineStub rate(fn::rate_match_outcome);
    support::RoutineStub mod8(fn::next_lfsr16_mod8);
    support::RoutineStub mod4(fn::next_lfsr16_mod4);
    support::RoutineStub home(fn::side1_flag_bit3);
    support::RoutineStub write(fn::write_simulated_score);
    support::RoutineStub entry(fn::get_mode_entry, [](uint8_t*, recomp_context* c) { c->r2 = 0x80300000; });
    // The halfword at offset 2 of the entry is -10. It must reach both the rating and the score
    // routine with its sign kept.
    put_u16(0x80300002, 0xFFF6);
    for (const GroundCase& c : cases) {
        SCOPED_TRACE("class " + std::to_string(c.rated) + (c.home ? " home" : " away"));
        rate.returns(static_cast<uint32_t>(static_cast<int32_t>(c.rated)));
        mod8.returns(c.mod8);
        mod4.returns(c.mod4);
        home.returns(c.home ? 8 : 0);
        category = c.category;
        run(fn::simulate_match_result);
        EXPECT_EQ(rate.calls().back().arg(0), 0xFFFFFFF6u);
        EXPECT_EQ(static_cast<int16_t>(write.calls().back().arg(0)), c.written);
        EXPECT_EQ(static_cast<int16_t>(write.calls().back().arg(1)), -10);
    }
}

struct LowCase {
    uint32_t pick, coin;
    std::array<int16_t, 2> forward_rating, back_rating;
    uint8_t want;
};

TEST_F(SimulatedResults, ALowScoringPairingByTheDrawnTest) {
    // Team values: nibble 0 (forward) 2 for both, nibble 1 (back) 3 for both.
    support::RoutineStub value(fn::get_team_id_value, [](uint8_t*, recomp_context* c) { c->r2 = c->r5 == 0 ? 2 : 3; });
    std::array<int16_t, 2> forward{}, back{};
    support::RoutineStub rating(fn::rate_eligible_lineup_player, [&](uint8_t*, recomp_context* c) {
        c->r2 = static_cast<uint32_t>(static_cast<int32_t>((c->r6 & 0xFF) == 0x81 ? forward[c->r4 & 1] : back[c->r4 & 1]));
    });
    support::RoutineStub mod4(fn::next_lfsr16_mod4);
    support::RoutineStub mod2(fn::next_lfsr16_mod2);
    // F = 10 + 5 × forward rating, B = 12 + 6 × back rating.
    const LowCase cases[] = {
        {0, 0, {10, 10}, {9, 9}, 1},   {0, 0, {10, 4}, {10, 5}, 0},   {0, 0, {4, 30}, {20, 2}, 1},
        {1, 0, {98, 0}, {0, 0}, 1},    {1, 0, {100, 0}, {0, 0}, 0},   {2, 0, {0, 0}, {81, 0}, 0},
        {2, 0, {0, 0}, {83, 0}, 1},    {3, 1, {0, 0}, {0, 0}, 1},     {3, 0, {0, 0}, {0, 0}, 0},
    };
    for (const LowCase& c : cases) {
        SCOPED_TRACE("pick " + std::to_string(c.pick));
        forward = c.forward_rating;
        back = c.back_rating;
        mod4.returns(c.pick);
        mod2.returns(c.coin);
        EXPECT_EQ(run<uint32_t>(fn::test_low_scoring_pairing, 0u, 1u, int16_t{4}) & 0xFF, c.want);
    }
    EXPECT_EQ(rating.calls().back().arg(3), 4u);
}

// The score, shoot-out and period before the call, then the same values expected after it,
// prefixed with w. The draw is what the stubbed random routine answers.
struct RuleCase {
    uint8_t rule;
    int16_t g0, g1, s0, s1;
    uint8_t period;
    uint32_t draw;
    int16_t w0, w1, ws0, ws1;
    uint8_t wperiod;
};

TEST_F(SimulatedResults, TheLevelScoreRulesOfTheSmallLeague) {
    // Rules 0 and 1 give a level match without a shoot-out one more goal, to side 0 on a draw of
    // 40 and to side 1 on 50 or 51, and set period 2 or 3. Rule 2 takes a match that went past
    // period 1 back to the lower score, 3-1 to 1-1, and clears the shoot-out. Rule 3 clears only
    // the shoot-out, and rule 4 changes nothing.
    const RuleCase cases[] = {
        {0, 1, 1, 0, 0, 1, 40, 2, 1, 0, 0, 2}, {0, 1, 1, 0, 0, 1, 51, 1, 2, 0, 0, 2}, {0, 2, 1, 0, 0, 1, 0, 2, 1, 0, 0, 1},
        {0, 1, 1, 4, 3, 1, 0, 1, 1, 4, 3, 1},  {1, 0, 0, 0, 0, 1, 50, 0, 1, 0, 0, 3}, {2, 3, 1, 0, 0, 2, 0, 1, 1, 0, 0, 1},
        {2, 3, 1, 5, 4, 3, 0, 1, 1, 0, 0, 1},  {2, 3, 1, 5, 4, 1, 0, 3, 1, 5, 4, 1}, {3, 1, 1, 5, 4, 1, 0, 1, 1, 0, 0, 1},
        {4, 1, 1, 5, 4, 1, 0, 1, 1, 5, 4, 1},
    };
    support::RoutineStub below(fn::get_random_below_u16);
    match_mode(8);
    for (const RuleCase& c : cases) {
        SCOPED_TRACE("rule " + std::to_string(c.rule) + " score " + std::to_string(c.g0) + "-" + std::to_string(c.g1));
        put_u8(rule_setting, c.rule);
        put_u16(side(0) + 0x0C, static_cast<uint16_t>(c.g0));
        put_u16(side(1) + 0x0C, static_cast<uint16_t>(c.g1));
        put_u16(side(0) + 0x0E, static_cast<uint16_t>(c.s0));
        put_u16(side(1) + 0x0E, static_cast<uint16_t>(c.s1));
        put_u8(period, c.period);
        below.returns(c.draw);
        run(fn::apply_level_score_rule);
        EXPECT_EQ((std::vector<int16_t>{goals(0), goals(1), shootout(0), shootout(1)}), (std::vector<int16_t>{c.w0, c.w1, c.ws0, c.ws1}));
        EXPECT_EQ(u8(period), c.wperiod);
    }
    // Outside match mode 8 nothing changes.
    match_mode(6);
    put_u8(rule_setting, 0);
    put_u16(side(0) + 0x0C, 1);
    put_u16(side(1) + 0x0C, 1);
    run(fn::apply_level_score_rule);
    EXPECT_EQ(goals(0) + goals(1), 2);
}

} // namespace
