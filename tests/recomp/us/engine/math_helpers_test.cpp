/*
 * Checks the engine's small numeric routines: two arc tangents, a floating remainder, clamps,
 * wraps, saturating counters and a weighted sum. The angle fixtures write the constants the
 * routines read from RDRAM, often as marker values, so that a result reveals the branch taken.
 * Most tests pass arguments through run, but a few set the registers in ctx directly, where a
 * routine takes or returns values that run does not expose. Expected values come from the standard
 * library or from arithmetic worked by hand.
 */
#include <bit>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/match_state.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/numbers.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr double pi = 3.14159265358979323846;

class AngleTable : public GameTest {
protected:
    // The game's table and constants as the ROM holds them: atan(i / 512), pi/2, pi, pi, 2 pi.
    void put_game_angle_data() { support::write_game_angle_data(rdram); }
    // With t the table entry, the results are K0 - t when y is the larger and both are positive,
    // K1 - t for x < 0, K2 + t for both negative and K3 - t for y < 0.
    void put_quadrants(double k0, double k1, double k2, double k3) {
        put_f64(ram::quadrant_k0.addr, k0);
        put_f64(ram::quadrant_k1.addr, k1);
        put_f64(ram::quadrant_k2.addr, k2);
        put_f64(ram::quadrant_k3.addr, k3);
    }
};

TEST_F(AngleTable, MatchesTheVectorAngleWithTheGameTable) {
    put_game_angle_data();
    // Pairs are {x, y}, while the routine takes y first.
    const float vectors[][2] = {{1, 0}, {1, 1}, {0.3f, 2}, {-5, 1}, {-1, -1}, {-2, -7}, {3, -0.5f}, {0.001f, -4}};
    for (const auto& v : vectors) {
        const float x = v[0];
        const float y = v[1];
        double expected = std::atan2(y, x);
        // The routine answers in 0 to 2 pi, but std::atan2 goes negative below the x axis.
        if (expected < 0) {
            expected += 2 * pi;
        }
        // The index is truncated, so the ratio can be off by almost 1/512, about 0.00195. The arc
        // tangent never grows faster than its argument, which keeps the error under 0.0025.
        EXPECT_NEAR(run<float>(fn::atan2_by_table, y, x), expected, 0.0025) << "x " << x << " y " << y;
    }
}

TEST_F(AngleTable, EqualMagnitudesGiveQuarterPiWhateverTheConstants) {
    put_quadrants(100, 200, 300, 400);
    // Two zeros count as equal magnitudes and give pi/4, whose float bits are 0x3F490FDB. This
    // test writes no table, so the value cannot come from an entry.
    EXPECT_EQ(std::bit_cast<uint32_t>(run<float>(fn::atan2_by_table, 0.0f, 0.0f)), 0x3F490FDBu);
    // Equal magnitudes still take the quadrant step: (-1, -1) is K2 + pi/4.
    EXPECT_FLOAT_EQ(run<float>(fn::atan2_by_table, -1.0f, -1.0f), static_cast<float>(300 + pi / 4));
}

TEST_F(AngleTable, IndexAndQuadrantFollowTheTableAndConstants) {
    // Entry i holds i, so the result shows which entry and which quadrant formula were used.
    for (uint32_t i = 0; i <= 512; i++) {
        put_f32(ram::angle_table.addr + 4 * i, static_cast<float>(i));
    }
    put_quadrants(1000, 2000, 3000, 4000);
    struct Case {
        float y, x, expected;
    };
    const Case cases[] = {
        {1, 2, 256},          // |x| > |y|: entry trunc(512 * 1 / 2)
        {1, 3, 170},          // 170.67 truncates
        {-1, 2, 4000 - 256},  // x >= 0, y < 0: K3 - t
        {1, -2, 2000 - 256},  // x < 0, y >= 0: K1 - t
        {-1, -2, 3000 + 256}, // both negative: K2 + t
        {2, 1, 1000 - 256},   // |y| > |x|: K0 - entry
        {5, 0, 1000},         // y > 0 on the axis: K0 - entry 0
        {0, -3, 2000},        // y = 0 on the negative axis: K1 - entry 0
        {-0.0f, 1, 0},        // -0.0 passes y >= 0
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(run<float>(fn::atan2_by_table, c.y, c.x), c.expected) << "y " << c.y << " x " << c.x;
    }
}

class ContinuedFraction : public GameTest {
protected:
    ContinuedFraction() {
        // Distinct markers show which case and which constants each vector takes.
        const uint32_t addrs[] = {ram::cf_upper_pos.addr,   ram::cf_lower_pos.addr,  ram::cf_upper_neg_a.addr,
                                  ram::cf_upper_neg_b.addr, ram::cf_middle_neg.addr, ram::cf_lower_neg_a.addr,
                                  ram::cf_lower_neg_b.addr};
        // In address order the markers are 10 and 20 for x > 0, then 30 and 40 for upper, 50 for
        // middle, and 60 and 70 for lower with x <= 0.
        for (int i = 0; i < 7; i++) {
            put_f64(addrs[i], 10.0 * (i + 1));
        }
    }
};

TEST_F(ContinuedFraction, PicksTheCaseAndConstantsOfEachQuadrant) {
    struct Case {
        float y, x;
        double expected;
    };
    // The case follows t = y / x: upper above 1, lower below -1, middle between, with both ends in
    // the middle. Outside the middle the series gets 1 / t. For (y 2, x -1), t = -2 gives 70 + 60
    // + atan(0.5), about 130.46.
    const Case cases[] = {
        {1, 1, std::atan(1.0)},                        // t = 1 exactly: middle case, x > 0
        {0.5f, 2, std::atan(0.25)},                    // middle, x > 0
        {2, 1, 10 - std::atan(0.5)},                   // upper, x > 0
        {-2, 1, 20 - std::atan(-0.5)},                 // lower, x > 0
        {-2, -1, 40 + (30 - std::atan(0.5))},          // upper, x <= 0
        {2, -1, 70 + (60 - std::atan(-0.5))},          // lower, x <= 0
        {1, -2, 50 + std::atan(-0.5)},                 // middle, x <= 0
        {-1, -1, 50 + std::atan(1.0)},                 // t = 1 exactly, x <= 0
        {0, 0, 50 + std::atan(1.0)},                   // both clamped to 0.001: t = 1, x <= 0
        {1, -0.0f, 40 + (30 - std::atan(0.001f * 1.0))}, // -0.0 is x <= 0; |x| clamps to 0.001
    };
    for (const Case& c : cases) {
        // Near 130 a float is rounded by up to about 0.0000076, so 1e-5 leaves little room beyond
        // rounding.
        EXPECT_NEAR(run<float>(fn::atan2_continued_fraction, c.y, c.x), c.expected, 1e-5) << "y " << c.y << " x " << c.x;
    }
}

TEST_F(ContinuedFraction, ConvergesToTheArcTangentAcrossTheMiddleRange) {
    // Steps of 1/16 are exact in binary, so the loop really reaches 0 and 1. With x = 1 no
    // quadrant constant is added.
    for (float t = -1.0f; t <= 1.0f; t += 0.0625f) {
        const float y = t == 0.0f ? 0.0f : t;
        // At y = 0 the routine raises the magnitude to 0.001, so the expected value is atan(0.001)
        // and not 0.
        EXPECT_NEAR(run<float>(fn::atan2_continued_fraction, y, 1.0f), std::atan(std::fmax(std::fabs(y), 0.001f)) * (y < 0 ? -1 : 1), 1e-6)
            << "t " << t;
    }
}

class MathHelpers : public GameTest {
protected:
    // Sets the registers by hand because callers also need ctx.r2 after the call. Doubles go in
    // through f12 and f14 and the remainder comes back in f0.
    double run_fmod(double a, double b) {
        ctx.f12.d = a;
        ctx.f14.d = b;
        recomp::call(rdram, &ctx, fn::fmod_double);
        return ctx.f0.d;
    }
};

TEST_F(MathHelpers, FmodDoubleLeavesTheTruncatedQuotientInV0) {
    struct Case {
        double a, b, remainder;
        int32_t quotient;
    };
    // The remainder takes the sign of a and the quotient truncates toward zero: 7.5 / -2 = -3.75
    // gives -3, leaving 7.5 - 6 = 1.5.
    const Case cases[] = {{7.5, 2.0, 1.5, 3}, {-7.5, 2.0, -1.5, -3}, {7.5, -2.0, 1.5, -3}, {9.0, 3.0, 0.0, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(run_fmod(c.a, c.b), c.remainder) << c.a << " % " << c.b;
        EXPECT_EQ(static_cast<int64_t>(ctx.r2), c.quotient) << c.a << " / " << c.b;
    }
}

TEST_F(MathHelpers, FmodDoubleOfZeroLeavesV0Alone) {
    // A zero on either side takes the early way out, even 0 / 5, whose quotient would be a plain
    // 0. The presets 0x1234 and 99.0 show that v0 is untouched and f0 is written.
    for (auto [a, b] : {std::pair{5.0, 0.0}, std::pair{0.0, 5.0}}) {
        ctx.r2 = 0x1234;
        ctx.f0.d = 99.0;
        EXPECT_EQ(run_fmod(a, b), 0.0);
        EXPECT_EQ(ctx.r2, 0x1234u);
    }
}

TEST_F(MathHelpers, ClampIntLetsTheMinimumWinWhenBoundsCross) {
    struct Case {
        int32_t v, lo, hi, expected;
    };
    // The extreme values would catch a clamp that compares by subtracting, since INT32_MAX -
    // INT32_MIN overflows.
    const Case cases[] = {{5, 10, 0, 10},  {-3, 0, 7, 0},  {9, 0, 7, 7},
                          {4, 0, 7, 4},    {7, 0, 7, 7},   {INT32_MIN, -1, 1, -1},
                          {INT32_MAX, INT32_MIN, INT32_MAX, INT32_MAX}};
    for (const Case& c : cases) {
        EXPECT_EQ(run<int32_t>(fn::clamp_int, uint32_t(c.v), uint32_t(c.lo), uint32_t(c.hi)), c.expected)
            << c.v << " in " << c.lo << ".." << c.hi;
    }
}

TEST_F(MathHelpers, ClampFloatTakesTheMaximumAsABitPattern) {
    struct Case {
        float v, lo, hi, expected;
    };
    const Case cases[] = {{5, 10, 0, 10}, {-3, 0, 7, 0}, {9.5f, 0, 7.25f, 7.25f}, {1.5f, 0, 7, 1.5f}};
    for (const Case& c : cases) {
        ctx.f12.fl = c.v;
        ctx.f14.fl = c.lo;
        // The third float argument travels in an integer register, a2, so its raw bits are passed
        // without conversion.
        ctx.r6 = std::bit_cast<uint32_t>(c.hi);
        recomp::call_ctx(rdram, &ctx, fn::clamp_float);
        EXPECT_EQ(ctx.f0.fl, c.expected) << c.v;
    }
}

TEST_F(MathHelpers, FabsFloatKeepsNegativeZero) {
    EXPECT_EQ(run<float>(fn::fabs_float, -2.5f), 2.5f);
    EXPECT_EQ(run<float>(fn::fabs_float, 3.0f), 3.0f);
    // Compared as bits because -0.0f == 0.0f is true and would hide the sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(run<float>(fn::fabs_float, -0.0f)), 0x80000000u);
}

TEST_F(MathHelpers, WrapIntToRangeMatchesTheModuloOfTheRange) {
    struct Case {
        int32_t v, lo, hi, expected;
    };
    // Both bounds belong to the range, so its size is hi - lo + 1. For 25 in 3..7 that is 5: (25 -
    // 3) % 5 = 2, and 3 + 2 = 5.
    const Case cases[] = {{10, 0, 9, 0}, {-1, 0, 9, 9}, {-10, 0, 9, 0}, {5, 0, 9, 5}, {25, 3, 7, 5}, {-7, 3, 7, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(run<int32_t>(fn::wrap_int_to_range, uint32_t(c.v), uint32_t(c.lo), uint32_t(c.hi)), c.expected)
            << c.v << " in " << c.lo << ".." << c.hi;
    }
    for (int32_t v = -40; v <= 40; v++) {
        const int32_t lo = -3;
        const int32_t hi = 4;
        // C++ % keeps the sign of the dividend, hence the extra + 8. For v = -4, -1 % 8 = -1
        // becomes 7, and -3 + 7 = 4.
        const int32_t expected = lo + (((v - lo) % 8) + 8) % 8;
        EXPECT_EQ(run<int32_t>(fn::wrap_int_to_range, uint32_t(v), uint32_t(lo), uint32_t(hi)), expected) << v;
    }
}

TEST_F(MathHelpers, WrapIntToCountCases) {
    struct Case {
        int32_t v, n, expected;
    };
    // Values wrap over 0..n inclusive, so the period is n + 1: with n = 4, 7 becomes 2, -1 becomes
    // 4 and 4 stays. With n = 0 the result is 0.
    const Case cases[] = {{-1, 4, 4}, {-5, 4, 0}, {7, 4, 2}, {3, 1, 1}, {-2, 1, 0}, {2, 4, 2}, {4, 4, 4}, {0, 0, 0}, {12, 4, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(run<int32_t>(fn::wrap_int_to_count, uint32_t(c.v), uint32_t(c.n)), c.expected) << c.v << " count " << c.n;
    }
}

TEST_F(MathHelpers, ClampedCountersStoreAndReturnTheClampedValue) {
    constexpr uint32_t at = 0x80200001; // odd address: a byte counter anywhere
    struct Case {
        us::routine_id routine;
        bool halfword;
        uint32_t start, delta, expected;
    };
    // Sums are clamped before they are stored: 250 - 300 = -50 becomes 0, and subtracting -1 from
    // 65535 gives 65536, held at 65535.
    const Case cases[] = {
        {fn::add_clamped_u8, false, 250, 10, 255},
        {fn::add_clamped_u8, false, 250, uint32_t(-300), 0},
        {fn::add_clamped_u8_b, false, 250, 0x10005, 255}, // a1 is taken as a signed halfword
        {fn::add_clamped_u8_b, false, 20, uint32_t(-5), 15},
        {fn::add_clamped_u16, true, 65530, 10, 65535},
        {fn::add_clamped_u16, true, 100, uint32_t(-101), 0},
        {fn::subtract_clamped_u16, true, 5, 10, 0},
        {fn::subtract_clamped_u16, true, 65535, uint32_t(-1), 65535},
        {fn::subtract_clamped_u16, true, 300, 45, 255},
    };
    for (const Case& c : cases) {
        // A halfword needs an even address, so it cannot share the odd one used for bytes.
        const uint32_t addr = c.halfword ? 0x80200002 : at;
        c.halfword ? put_u16(addr, uint16_t(c.start)) : put_u8(addr, uint8_t(c.start));
        EXPECT_EQ(run(c.routine, addr, c.delta), c.expected) << std::hex << c.routine;
        EXPECT_EQ(c.halfword ? u16(addr) : u8(addr), c.expected) << std::hex << c.routine;
    }
}

TEST_F(MathHelpers, ClampedCountersClampThroughTheLookup) {
    support::RoutineStub clamp(fn::clamp_int);
    // Clamping 101 to a byte would give 101, so a 7 in both the result and memory proves that the
    // counter uses whatever clamp_int returns.
    clamp.returns(7);
    put_u8(0x80200000, 100);
    EXPECT_EQ(run(fn::add_clamped_u8, 0x80200000, 1), 7u);
    EXPECT_EQ(u8(0x80200000), 7);
    ASSERT_EQ(clamp.call_count(), 1u);
    EXPECT_EQ(clamp.calls()[0].arg(0), 101u);
    EXPECT_EQ(clamp.calls()[0].arg(2), 255u);
}

TEST_F(MathHelpers, ClampToWidths) {
    EXPECT_EQ(run<int32_t>(fn::clamp_to_u8, 0x1FF), 255);
    EXPECT_EQ(run<int32_t>(fn::clamp_to_u8, 0xFFFF), 0);   // -1 as a halfword
    EXPECT_EQ(run<int32_t>(fn::clamp_to_u8, 0x10080), 128); // only the low halfword counts
    // This one takes the whole word: the low halfword of 70000 alone is 4464 and would pass
    // unclamped.
    EXPECT_EQ(run<int32_t>(fn::clamp_to_u16, 70000), 65535);
    EXPECT_EQ(run<int32_t>(fn::clamp_to_u16, uint32_t(-5)), 0);
}

TEST_F(MathHelpers, WeightedSumTakesUnsignedBytes) {
    EXPECT_EQ(run(fn::weighted_sum_3_2_1, 1, 2, 3), 10u);
    // The arguments are cut to 255, 0 and 255 first, giving 3 * 255 + 2 * 0 + 255 = 1020.
    EXPECT_EQ(run(fn::weighted_sum_3_2_1, 0x1FF, 0x100, 0xFF), 3u * 255 + 255);
}

} // namespace
