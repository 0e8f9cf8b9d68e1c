// Output sizes of render targets and the manager's lookup by key.
#include "tessera/targets/render_target.hpp"

#include <gtest/gtest.h>

namespace {

using Tessera::float2;
using Tessera::RenderTarget;
using Tessera::RenderTargetKey;
using Tessera::RenderTargetManager;

// Sizes are rounded and then held between 1 and 16384 on each axis: 320 × 0.001 gives 1 and 320 ×
// 100 gives 16384. In the widescreen row, 160 leaves remainder 1 when divided by 3, and 2 more
// reach the next multiple, 162, hence the misalignment of 2.
TEST(RenderTargetSize, ScaledSize) {
    const struct {
        uint32_t width, height;
        float2 scale;
        uint32_t outWidth, outHeight, misalign;
    } cases[] = {
        {320, 240, {2, 2}, 640, 480, 0},
        {320, 240, {0.001f, 0.001f}, 1, 1, 0},
        {320, 240, {100, 100}, 16384, 16384, 0},
        {320, 240, {1, 1}, 320, 240, 0},
        // Widescreen: 427 wide at scale 3 against 320 × 3: d = (1281 − 960) / 2 = 160, q = 3.
        {320, 240, {4.0f, 3.0f}, 1280, 720, 2},
        {320, 240, {1.3333334f, 1.0f}, 427, 240, 0},
        {0, 0, {2, 2}, 1, 1, 0},
    };
    for (const auto& c : cases) {
        // The odd starting value 99 shows that the misalignment is written even when the result is
        // zero.
        uint32_t w = 0, h = 0, m = 99;
        RenderTarget::computeScaledSize(c.width, c.height, c.scale, w, h, m);
        EXPECT_EQ(w, c.outWidth) << c.width << " x " << c.scale.x;
        EXPECT_EQ(h, c.outHeight) << c.height << " x " << c.scale.y;
        EXPECT_EQ(m, c.misalign) << c.width << " x " << c.scale.x << "," << c.scale.y;
    }
}

// The horizontal scale is adjusted until the scaled width is an even whole number of at least 2,
// so 321 at scale 1 becomes 322 / 321. The vertical scale passes through unchanged, which is why
// it is compared exactly.
TEST(RenderTargetSize, EvenResolutionScale) {
    const struct {
        uint32_t width;
        float2 scale, expected;
    } cases[] = {
        {320, {2, 2}, {2, 2}},
        {321, {1, 3}, {322.0f / 321.0f, 3}},
        {320, {1.0015625f, 1}, {322.0f / 320.0f, 1}},  // 320.5 rounds to 321, made even
        {320, {0.0001f, 1}, {2.0f / 320.0f, 1}},
    };
    for (const auto& c : cases) {
        const float2 got = RenderTarget::computeEvenResolutionScale(c.width, c.scale);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.width << " at " << c.scale.x;
        EXPECT_EQ(got.y, c.expected.y);
    }
}

TEST(RenderTargetManager, KeysOverridesAndNewTargets) {
    RenderTargetManager manager;
    strata::RenderMultisampling four;
    four.sampleCount = 4;
    // Sample count and HDR are set before the first get(), because a target takes them over when
    // it is created.
    manager.setMultisampling(four);
    manager.setUsesHDR(true);
    // A key is null when its second or its last field is zero.
    const RenderTargetKey colour{0x00123456, 320, 2, 1}, depth{0x00200000, 320, 2, 2}, unused{0x300000, 320, 2, 0};
    EXPECT_FALSE(colour.isNull());
    EXPECT_TRUE(unused.isNull());
    EXPECT_TRUE((RenderTargetKey{0x100, 0, 2, 1}.isNull()));

    RenderTarget* a = manager.get(colour);
    // The first lookup creates the target without a texture; a later resize has to give it one.
    EXPECT_TRUE(a->isEmpty());
    EXPECT_EQ(a->addressForName, 0x00123456u);
    EXPECT_EQ(a->usage, 1u);
    EXPECT_EQ(a->multisampling.sampleCount, 4u);
    EXPECT_TRUE(a->usesHDR);
    EXPECT_EQ(a->width, 0u);
    EXPECT_EQ(a->resolutionScale.x, 1.0f);
    EXPECT_EQ(a->downsampleMultiplier, 1u);
    EXPECT_EQ(manager.get(colour), a);
    RenderTarget* b = manager.get(depth);
    EXPECT_NE(a, b);

    // An override redirects a key to another target without touching the key's own one, which a
    // true second argument still reaches.
    manager.setOverride(colour, b);
    EXPECT_EQ(manager.get(colour), b);
    EXPECT_EQ(manager.get(colour, true), a);
    manager.removeOverride(colour);
    EXPECT_EQ(manager.get(colour), a);

    manager.setOverride(depth, a);
    manager.destroyAll();
    EXPECT_TRUE(manager.targets.empty());
    // Overrides outlive destroyAll() and have to be removed separately. The pointers a and b must
    // not be followed after it.
    EXPECT_EQ(manager.overrides.size(), 1u);
}

} // namespace
