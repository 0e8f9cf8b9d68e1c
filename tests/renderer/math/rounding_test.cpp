// The inline rounding and remainder against the library's, to the bit: random bit patterns over
// every exponent, and the half-way, signed-zero and range-edge values.
#include "tessera/math/rounding.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Tessera;

// Values where simple rounding goes wrong. 0.49999997f is the largest float below one half, and
// adding 0.5 to it in float already gives 1. 8388607.5f is the last float with a half, as from
// 2^23 on all floats are whole. 0x1.fffffep61f is the largest below 2^62.
std::vector<float> edgeValues() {
    std::vector<float> v = {0.0f, -0.0f, 0.5f, -0.5f, 1.5f, -1.5f, 2.5f, -2.5f, 0.49999997f, -0.49999997f,
                            0.50000006f, 1.0f, -1.0f, 3.0f, -3.0f, 8388607.5f, -8388607.5f, 0x1p23f, 0x1p24f,
                            -0x1p24f, 0x1p62f, -0x1p62f, 0x1.fffffep61f, 0x1p63f, 1e30f, -1e30f,
                            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    return v;
}

// Finite floats below 2^70 in magnitude: every exponent the quick forms take and some past them.
std::vector<float> randomValues(uint32_t seed, size_t count) {
    std::mt19937 rng(seed);
    std::vector<float> v;
    while (v.size() < count) {
        // Random bits spread the values evenly over the exponents; a uniform range would almost
        // never give small magnitudes.
        const float f = std::bit_cast<float>(uint32_t(rng()));
        if (std::isfinite(f) && std::fabs(f) < 0x1p70f) v.push_back(f);
        // Whole and half-way values, where the rounding rules differ.
        const float whole = float(int32_t(rng() % 200001) - 100000);
        // Each turn adds two or three values, so the result can be up to two longer than count.
        v.push_back(whole);
        v.push_back(whole + 0.5f);
    }
    return v;
}

// Tells -0 from 0, which == on floats does not.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

TEST(Rounding, MatchesTheLibraryToTheBit) {
    std::vector<float> values = edgeValues();
    const std::vector<float> random = randomValues(230, 200000);
    values.insert(values.end(), random.begin(), random.end());
    for (float x : values) {
        // lroundf has no defined result for a value that does not fit in long, nor for infinity or
        // not-a-number, so there is nothing to compare outside this range.
        if (std::isfinite(x) && std::fabs(x) < 0x1p62f) {
            EXPECT_EQ(roundToLong(x), std::lroundf(x)) << x;
        }
        const float r = roundFloat(x), expected = std::round(x);
        // Any not-a-number will do, since its sign and payload are not part of the comparison.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(r)) << x;
        } else {
            EXPECT_EQ(bits(r), bits(expected)) << x;
        }
        // Stops after the first bad value, as one mistake could otherwise print many thousands of
        // failures.
        if (HasFailure()) return;
    }
}

// The remainder takes the sign of x, even when it is zero: -3 % 3 is -0, which only the bit
// comparison notices.
TEST(Rounding, RemainderMatchesTheLibraryToTheBit) {
    std::mt19937 rng(7);
    // Zero and not-a-number divisors must give not-a-number, while an infinite one returns a
    // finite x unchanged. 16777215 has all 24 significand bits set.
    const std::vector<float> divisors = {3.0f, -3.0f, 1.0f, 4.0f, 2.5f, 0.75f, 0x1p24f, 16777215.0f, 0.0f, -0.0f,
                                         std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN()};
    std::vector<float> values = edgeValues();
    const std::vector<float> random = randomValues(11, 50000);
    values.insert(values.end(), random.begin(), random.end());
    for (float x : values) {
        for (float y : divisors) {
            const float r = remainderOf(x, y), expected = std::fmod(x, y);
            if (std::isnan(expected)) {
                EXPECT_TRUE(std::isnan(r)) << x << " % " << y;
            } else {
                EXPECT_EQ(bits(r), bits(expected)) << x << " % " << y;
            }
        }
        if (HasFailure()) return;
    }
}

} // namespace
