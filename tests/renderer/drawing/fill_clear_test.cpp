/*
 * Checks the two conversions behind a fill draw's clear, from raw 32-bit fill values to a clear
 * colour and to a clear depth, on values worked out by hand.
 */
#include "tessera/drawing/fill_clear.hpp"

#include <gtest/gtest.h>

namespace {

using namespace Tessera;

// The lowest bit of a 16-bit pixel sets alpha: 0xFFFF gives 7 of 255, or 7 of 65535 on a
// high-precision target, and 0xF800 gives 0.
TEST(FillClear, ColoursComeFromTheHighlightOrTheFillColourAtThePixelSize) {
    struct Case {
        const char* name;
        uint32_t highlight, fill;
        uint8_t pixelSize;
        bool highPrecision;
        float4 expected;
    };
    const Case cases[] = {
        {"16-bit white with coverage", 0, 0xFFFF, 2, false, {1, 1, 1, 7.0f / 255.0f}},
        {"high-precision target coverage", 0, 0xFFFF, 2, true, {1, 1, 1, 7.0f / 65535.0f}},
        {"16-bit without coverage", 0, 0xF800F800, 2, false, {1, 0, 0, 0}},
        // The fill colour repeats its 16-bit pixel; only the low one counts.
        {"high half ignored", 0, 0x0001FFFE, 2, false, {1, 1, 1, 0}},
        {"32-bit", 0, 0x336699FF, 3, false, {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
        {"highlight wins", 0xFF0000FF, 0xFFFF, 2, false, {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float4 got = fillClearColor(c.highlight, c.fill, c.pixelSize, c.highPrecision);
        for (int i = 0; i < 4; i++) EXPECT_FLOAT_EQ(got[i], c.expected[i]) << i;
    }
}

TEST(FillClear, DepthFillsDecodeTheConsoleDepth) {
    EXPECT_EQ(fillClearDepth(0xFFFC), 1.0f);
    EXPECT_EQ(fillClearDepth(0xFFFCFFFC), 1.0f);
    EXPECT_EQ(fillClearDepth(0), 0.0f);
    // Exponent 0, mantissa 0x400: halfway through the first segment.
    EXPECT_FLOAT_EQ(fillClearDepth(0x400 << 2), float(0x400 << 6) / 262143.0f);
}

} // namespace
