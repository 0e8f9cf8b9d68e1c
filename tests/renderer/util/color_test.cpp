/*
 * Pins down small conversion helpers by exact value: colour words to floats and back, the 16-bit
 * depth word, warning text, attribute sets with their names, and the hash of a 32-byte key. For
 * the 16-bit colour and depth words the tests run through all 65536 values, so a result that is
 * off for a single input shows up. Each test builds its own values, and no state passes between
 * them.
 */
#include "tessera/util/color.hpp"
#include "tessera/util/draw_attributes.hpp"
#include "tessera/util/key_hash.hpp"
#include "tessera/util/warning.hpp"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <bit>
#include <string>

namespace {

using namespace Tessera;

// Each channel is scaled by 255 and packed with x in the top byte. A half goes down, so 0.5 gives
// 127.5 and then 0x7F, while 0.51 gives 130.05 and then 0x82. Values outside 0 to 1 clamp, and NaN
// becomes 0.
TEST(ColorPacking, RGBA32RoundsHalvesDownAndClamps) {
    struct Case { float4 c; uint32_t packed; };
    const Case cases[] = {
        {float4(0.5f), 0x7F7F7F7Fu},
        {float4(0.51f), 0x82828282u},
        {{-1.0f, 2.0f, 0.0f, 1.0f}, 0x00FF00FFu},
        {{std::nanf(""), 1.0f, 1.0f, 1.0f}, 0x00FFFFFFu},
        {{1.0f / 255, 2.0f / 255, 254.5f / 255, 254.51f / 255}, 0x0102FEFFu},
    };
    for (const Case& c : cases) EXPECT_EQ(packRGBA32(c.c), c.packed) << std::hex << c.packed;
    for (uint32_t p : {0u, 0x12345678u, 0xFFFFFFFFu, 0x80FF0001u}) EXPECT_EQ(packRGBA32(unpackRGBA32(p)), p);
    EXPECT_EQ(unpackRGBA32(0xFF000080u), float4(1.0f, 0.0f, 0.0f, 128.0f / 255));
}

TEST(ColorPacking, RGBA16RoundTripsEveryWord) {
    for (uint32_t p = 0; p < 0x10000; ++p) {
        const float4 c = unpackRGBA16(p);
        ASSERT_EQ(packRGBA16(c), p) << p;
        const float4 coverage = unpackRGBA16Coverage(p, false);
        ASSERT_EQ(coverage.xyz(), c.xyz());
        // Only the low bit decides coverage. The two patterns are the floats nearest 7/255 and
        // 7/65535, compared as bits so that not even the last digit may drift.
        ASSERT_EQ(std::bit_cast<uint32_t>(coverage.w), (p & 1) ? 0x3CE0E0E1u : 0u);
        ASSERT_EQ(std::bit_cast<uint32_t>(unpackRGBA16Coverage(p, true).w), (p & 1) ? 0x38E000E0u : 0u);
    }
    EXPECT_EQ(unpackRGBA16(0xFFFF), float4(1.0f));
    EXPECT_EQ(unpackRGBA16(0xFFFE), float4(1.0f, 1.0f, 1.0f, 0.0f));
    // Five-bit fields widen by repeating their top bits: 0b10000 → 0b10000100.
    EXPECT_EQ(unpackRGBA16(0x8000).x, 132.0f / 255);
}

TEST(DepthDecoding, AllWordsFollowTheExponentOffsetTable) {
    const uint32_t offsets[8] = {0, 0x20000, 0x30000, 0x38000, 0x3C000, 0x3E000, 0x3F000, 0x3F800};
    for (uint32_t d = 0; d < 0x10000; ++d) {
        const uint32_t e = d >> 13, m = (d >> 2) & 0x7FF;
        // The top three bits pick a step size and an offset, the next eleven count steps, and the
        // two lowest are ignored. For d = 0x2004, e is 1 and m is 1, so z = (1 << 5) + 0x20000 =
        // 0x20020.
        const uint32_t z = (m << (e <= 6 ? 6 - e : 0)) + offsets[e];
        ASSERT_LE(z, 262143u);
        ASSERT_EQ(decodeDepth16(d), float(z) / 262143.0f) << d;
    }
    EXPECT_EQ(decodeDepth16(0), 0.0f);
    EXPECT_EQ(decodeDepth16(0xFFFC), 1.0f);
    EXPECT_EQ(decodeDepth16(0xFFFF), 1.0f);
    EXPECT_EQ(decodeDepth16(0x1FFFFC), 1.0f);  // only the 16-bit word counts
}

TEST(WarningText, FormatsWholeTextOfAnyLength) {
    RenderWarning warning{7, "old"};
    formatWarningText(warning,
                      "Load Operation #%u: RDP::loadBlock called with texture image siz %u and tile descriptor #%u "
                      "with siz %u. Pixel size mismatch might not work correctly.",
                      3u, 2u, 7u, 1u);
    EXPECT_EQ(warning.text,
              "Load Operation #3: RDP::loadBlock called with texture image siz 2 and tile descriptor #7 with siz 1. "
              "Pixel size mismatch might not work correctly.");
    EXPECT_EQ(warning.kind, 7);
    const std::string big(5000, 'x');
    // The old text is replaced, not appended to, and all 5001 characters must survive.
    formatWarningText(warning, "%s!", big.c_str());
    EXPECT_EQ(warning.text, big + "!");
    formatWarningText(warning, "%s", "");
    EXPECT_TRUE(warning.text.empty());
}

TEST(DrawAttributes, SetOperationsAndNames) {
    DrawAttributeSet set;
    EXPECT_FALSE(set.any());
    set.set(7);
    set.set(33);  // modulo 32
    EXPECT_TRUE(set.test(7));
    EXPECT_TRUE(set.test(1));
    set.reset(39);
    EXPECT_FALSE(set.test(7));
    set.assign(0x80000000u);
    EXPECT_TRUE(set.test(31));
    set.clear();
    EXPECT_FALSE(set.any());

    const std::pair<uint32_t, const char*> names[] = {
        {0, "Zero"}, {1, "UID"}, {2, "Tris"}, {3, "Unknown"}, {5, "Scissor"}, {7, "Combine"}, {8, "Texture"},
        {9, "OtherMode"}, {11, "GeometryMode"}, {12, "PrimColor"}, {13, "EnvColor"}, {14, "FogColor"},
        {15, "FillColor"}, {16, "BlendColor"}, {18, "Lights"}, {26, "Extended"}, {27, "Unknown"}};
    for (const auto& [n, name] : names) EXPECT_STREQ(drawAttributeName(n), name);
}

TEST(DrawRecordTests, UnitTexelStepsAndFaceIndices) {
    // 0xFC00 is -0x0400 as a signed 16-bit number: either sign passes, but the size must be
    // exactly 0x0400 in both steps.
    EXPECT_TRUE(hasUnitTexelSteps(0x0400, 0xFC00));
    EXPECT_TRUE(hasUnitTexelSteps(0xFC00, 0x0400));
    EXPECT_FALSE(hasUnitTexelSteps(0x0400, 0x0800));
    EXPECT_FALSE(hasUnitTexelSteps(0x0401, 0x0400));
    EXPECT_FALSE(projectionKindHasFaceIndices(0));
    EXPECT_TRUE(projectionKindHasFaceIndices(1));
    EXPECT_TRUE(projectionKindHasFaceIndices(2));
    EXPECT_FALSE(projectionKindHasFaceIndices(3));
    noopHook();
}

TEST(KeyHash, IsXXH3OfTheKeyBytes) {
    Key32 key;
    for (size_t i = 0; i < key.size(); ++i) key[i] = uint8_t(i * 7 + 1);
    EXPECT_EQ(hashKey32(key), XXH3_64bits(key.data(), 32));
    EXPECT_EQ(Key32Hasher{}(key), size_t(hashKey32(key)));
}

} // namespace
