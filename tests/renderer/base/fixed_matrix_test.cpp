// Console 16.16 matrices read from emulated memory, and patching one half of an element.
#include "tessera/base/fixed_matrix.hpp"
#include "tessera/platform/timing.hpp"

#include "librecomp/memory.hpp"
#include "support/emulated_memory.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Tessera::FixedMatrix;
using Tessera::float4x4;

// Lays out a 16.16 matrix in emulated memory, converts it to float and compares exactly, then
// replaces one 16-bit half of a float element and checks that the other half survives. The fixture
// supplies rdram, which only the first test needs; the rest work on plain values. toFloat, element
// and combine turn fixed point into float, while the two setters start from a float element and
// put one new half into it. A last test checks a timer's units and its reset.
class FixedMatrixMemory : public support::EmulatedMemoryTest {};

TEST_F(FixedMatrixMemory, ConsoleMatrixConvertsBackExactly) {
    // 16.16 values whose float form is exact, both halves exercised, signs mixed.
    const uint32_t words[16] = {
        0x00010000, 0xFFFF8000, 0x00028000, 0x7FFF8000, //
        0x80000000, 0x00000001, 0xFFFFFFFF, 0x12345600, //
        0x0000C000, 0xFFFE4000, 0x00640000, 0xF0000000, //
        0x00000000, 0x7FFFFF00, 0xABCD0000, 0x00001234,
    };
    constexpr uint32_t address = 0x80200000;
    // All sixteen integer halves come first, taking 32 bytes, and the fraction halves follow in
    // the same order. Word 1, 0xFFFF8000, puts 0xFFFF at offset 2 and 0x8000 at offset 34, which
    // together mean -0.5.
    for (uint32_t i = 0; i < 16; i++) {
        recomp::store_u16(rdram, address + 2 * i, static_cast<uint16_t>(words[i] >> 16));
        recomp::store_u16(rdram, address + 32 + 2 * i, static_cast<uint16_t>(words[i]));
    }
    FixedMatrix matrix;
    // The bytes are copied untouched, so toFloat and element have to find each half in the order
    // that store_u16 left it.
    std::memcpy(&matrix, rdram + recomp::host_offset(address), sizeof matrix);

    float4x4 converted = FixedMatrix::toFloat(matrix);
    for (uint32_t row = 0; row < 4; row++) {
        for (uint32_t column = 0; column < 4; column++) {
            // Dividing by a power of two is exact in double, so the cast to float is the only
            // place where rounding could occur.
            float want = static_cast<float>(static_cast<int32_t>(words[row * 4 + column]) / 65536.0);
            EXPECT_EQ(converted[row][column], want) << row << ", " << column;
            EXPECT_EQ(FixedMatrix::element(matrix, row, column), want) << row << ", " << column;
        }
    }
}

TEST(FixedMatrix, CombineJoinsTheHalves) {
    EXPECT_EQ(FixedMatrix::combine(1, 0x8000), 1.5f);
    // The fraction is unsigned and is added to the signed integer half: -1 + 0.5 = -0.5, not -1.5.
    EXPECT_EQ(FixedMatrix::combine(-1, 0x8000), -0.5f);
    EXPECT_EQ(FixedMatrix::combine(-32768, 0), -32768.0f);
}

TEST(FixedMatrix, PatchingOneHalfKeepsTheOther) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float element;
        bool integerPart;
        uint16_t value;
        // For -0.25 the word is 0xFFFFC000; a new integer half of 2 makes it 0x0002C000, or 2.75.
        // For 40000 the word 0x9C400000 becomes 0x9C408000, which is negative as a signed 32-bit
        // value and reads as -25535.5.
        float want;
    } cases[] = {
        {0.5f, true, 0x0001, 1.5f},
        {2.0f, false, 0x8000, 2.5f},
        {-0.25f, true, 0x0002, 2.75f},   // fraction 0xC000 kept
        {-1.5f, false, 0x0000, -2.0f},   // integer half 0xFFFE kept
        {3.75f, true, 0xFFFF, -0.25f},   // a negative integer half
        // Beyond the 16.16 range the word wraps through 64 bits, as the console's would.
        {40000.0f, false, 0x8000, -25535.5f},
        {70000.25f, true, 0x0001, 1.25f},
        {1e10f, true, 0x0003, 3.0f},
        {1e30f, true, 0x0001, static_cast<float>(0x1FFFF / 65536.0)}, // saturates to all ones below
        {-1e30f, false, 0x4000, 0.25f},
        {nan, true, 0x0005, 5.0f},
    };
    for (const auto& c : cases) {
        float4x4 m = float4x4::identity();
        m[2][1] = c.element;
        if (c.integerPart) {
            FixedMatrix::setIntegerPart(m, 2, 1, c.value);
        } else {
            FixedMatrix::setFractionPart(m, 2, 1, c.value);
        }
        EXPECT_EQ(m[2][1], c.want) << c.element << (c.integerPart ? " integer " : " fraction ") << c.value;
        // The neighbour on the diagonal must still hold its identity value, so a write to the
        // wrong column shows.
        EXPECT_EQ(m[2][2], 1.0f);
    }
}

TEST(Timer, MeasuresFromConstructionOrReset) {
    Tessera::Timer timer;
    // sleep_for waits at least the time given, so lower bounds hold on a busy machine where upper
    // bounds would not.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_GE(timer.elapsedMicroseconds(), 3000);
    EXPECT_GE(timer.elapsedMilliseconds(), 3.0);
    EXPECT_GE(timer.elapsedSeconds(), 0.003);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    timer.reset();
    EXPECT_GE(timer.elapsedMicroseconds(), 0);
}

} // namespace
