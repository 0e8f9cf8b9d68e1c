// Render targets on the device: growth, copies between colour and depth through the console's
// depth word, resolves, downsampling and the framebuffers of target pairs.
#include "../framebuffers/rdram_fixture.hpp"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace tessera_test;
using namespace Tessera;

using RenderTargetGpuTest = RdramGpuTest;

// A resize takes the larger of the old and new size on each axis and remakes the texture only when
// one of them grows. That keeps raw texture pointers valid across equal or smaller requests, and
// textureRevision tells holders when a pointer has gone stale.
TEST_F(RenderTargetGpuTest, TargetsOnlyGrow) {
    const struct {
        uint32_t usage;
        RenderFormat format;
    } usages[] = {{0, RenderFormat::R8G8B8A8_UNORM}, {1, RenderFormat::R8G8B8A8_UNORM}, {2, RenderFormat::D32_FLOAT}};
    for (const auto& u : usages) {
        RenderTarget t(0x00123456, u.usage, multisampling, false);
        EXPECT_TRUE(t.isEmpty());
        EXPECT_TRUE(t.resize(worker.get(), 100, 50));
        EXPECT_EQ(t.format, u.format) << "usage " << u.usage;
        EXPECT_EQ(t.textureRevision, 1u);
        const RenderTexture* texture = t.texture.get();
        ASSERT_NE(texture, nullptr);
        // Neither an equal nor a smaller request may replace the texture, so both return false and
        // the pointer taken above must still match.
        EXPECT_FALSE(t.resize(worker.get(), 100, 50));
        EXPECT_FALSE(t.resize(worker.get(), 80, 20));
        EXPECT_EQ(t.texture.get(), texture);
        // Only the width grows here: 100 × 50 asked for 120 × 10 becomes 120 × 50, so the height
        // already reached is not lost. The new texture raises the revision from 1 to 2.
        EXPECT_TRUE(t.resize(worker.get(), 120, 10));
        EXPECT_EQ(t.width, 120u);
        EXPECT_EQ(t.height, 50u);
        EXPECT_EQ(t.textureRevision, 2u);
        // A single-sample colour target is its own resolved image.
        EXPECT_FALSE(t.hasResolvedTexture());
        EXPECT_EQ(t.getResolvedTexture(), t.texture.get());
    }
    // The last constructor argument selects HDR, which gives a colour target 16 bits per channel
    // instead of 8.
    RenderTarget hdr(0, 1, multisampling, true);
    hdr.resize(worker.get(), 8, 8);
    EXPECT_EQ(hdr.format, RenderFormat::R16G16B16A16_UNORM);
}

class TargetSamplesTest : public RdramGpuTest, public ::testing::WithParamInterface<uint32_t> {};

// Sends random depth words from RAM to a depth target, on to a colour target, back to a second
// depth target and out to RAM again. Colour holds the 16-bit depth word read as a 5551 colour, so
// the trip must lose nothing beyond the first conversion to depth.
TEST_P(TargetSamplesTest, ColourAndDepthCopiesCarryTheConsoleDepthWord) {
    useSamples(GetParam());
    constexpr uint32_t W = 64, H = 40, base = 0x1000;
    std::mt19937 rng(3);
    ConsoleRam ram(base + W * H * 2);
    std::vector<uint16_t> expected(W * H);
    for (uint32_t i = 0; i < W * H; ++i) {
        const uint16_t word = uint16_t(rng());
        ram.put16(base + 2 * i, word);
        // The expected value is the word after one trip through depth, not the raw random word, so
        // the comparisons do not demand that the conversion keep every bit pattern.
        expected[i] = uint16_t(wordOfDepth(depthOfWord(word)));
    }
    Framebuffer* fb = framebuffer(base, 2, W);
    RenderTarget* depth = target(2, W, H);
    drawImage(fb, depth, ram, H, 5);

    RenderTarget* colour = target(1, W, H);
    begin();
    colour->copyFromTarget(worker.get(), depth, 0, 0, W, H, library.get());
    // The copy leaves the resolved image out of date and flags it. Without the resolveTarget call
    // below, a four-sample target would be read back without the copied pixels.
    EXPECT_TRUE(colour->resolveNeeded);
    colour->resolveTarget(worker.get(), library.get());
    finish();
    // With one sample the target's own texture serves as the resolved image; only the four-sample
    // run has a separate one.
    EXPECT_EQ(colour->hasResolvedTexture(), GetParam() > 1);
    const std::vector<float> texels = readTexture(colour->getResolvedTexture(), W, H);
    for (uint32_t i = 0; i < W * H; ++i) {
        const std::array<uint8_t, 4> want = colourOf5551(expected[i]);
        for (int c = 0; c < 4; ++c) ASSERT_EQ(toByte(texels[i * 4 + size_t(c)]), want[size_t(c)]) << "pixel " << i;
    }

    RenderTarget* back = target(2, W, H);
    Framebuffer* out = framebuffer(base, 2, W);
    begin();
    back->copyFromTarget(worker.get(), colour, 0, 0, W, H, library.get());
    out->copyTargetToStorage(worker.get(), back, 0, H, 5, 0, library.get());
    finish();
    // The result goes into a second RAM image, so the input words still lying in ram cannot
    // satisfy the comparison. The write-back follows finish() because it needs the storage that
    // the recorded copy fills.
    ConsoleRam result(ram.bytes.size());
    ASSERT_TRUE(out->writeBackToRdram({result.bytes.data(), uint32_t(result.bytes.size())}, W, 0, H));
    for (uint32_t i = 0; i < W * H; ++i) ASSERT_EQ(result.get16(base + 2 * i), expected[i]) << "pixel " << i;
}

INSTANTIATE_TEST_SUITE_P(Samples, TargetSamplesTest, ::testing::Values(1u, 4u));

// Draws one image twice into four-sample targets, resolves it once by shader and once by hardware,
// and compares the two. It then checks that samples were really mixed, since two resolves that
// each picked a single sample could also agree.
TEST_F(RenderTargetGpuTest, HardwareAndShaderResolvesAgree) {
    useSamples(4);
    constexpr uint32_t W = 13, H = 11, base = 0x100;
    std::mt19937 rng(8);
    ConsoleRam ram(base + W * H * 2);
    // Setting the lowest bit gives every 5551 texel full alpha, so only the colour channels vary.
    for (uint32_t i = 0; i < W * H; ++i) ram.put16(base + 2 * i, uint16_t(rng() | 1));
    Framebuffer* fb = framebuffer(base, 2, W);
    std::vector<float> resolved[2];
    for (int hardware = 0; hardware < 2; ++hardware) {
        library->usesHardwareResolve = hardware != 0;
        RenderTarget* t = target(1, 20, 16);
        // A fractional scale leaves the image's last row partly covered.
        t->resolutionScale = {1.25f, 1.25f, 0, 0};
        // At scale 1.25 the 13 × 11 image covers 16.25 × 13.75 pixels of the 20 × 16 target, which
        // leaves partly covered pixels along its right and bottom edges.
        drawImage(fb, t, ram, H, 0);
        begin();
        t->resolveTarget(worker.get(), library.get());
        EXPECT_FALSE(t->resolveNeeded);
        finish();
        resolved[hardware] = readTexture(t->getResolvedTexture(), 20, 16);
    }
    // One step of an 8-bit channel is allowed because the two paths may round an average
    // differently.
    for (size_t i = 0; i < resolved[0].size(); ++i)
        ASSERT_NEAR(resolved[0][i], resolved[1][i], 1.0f / 255.0f) << "component " << i;
    // Row 13 is three quarters inside the viewport: some of its samples keep the clear colour,
    // so its pixels are darker than the ones above, which show the same texels.
    for (int hardware = 0; hardware < 2; ++hardware) {
        int mixed = 0;
        // Columns 0 to 15 lie wholly within the 16.25 pixels of width, so only the bottom edge can
        // darken them. The red channel counts as mixed when it is clearly above zero and clearly
        // below the pixel above. Texels with little red cannot show this, hence more than 4 of 16
        // rather than all.
        for (uint32_t x = 0; x < 16; ++x) {
            const float above = resolved[hardware][(12 * 20 + x) * 4], edge = resolved[hardware][(13 * 20 + x) * 4];
            if (edge > 2.0f / 255 && edge < above - 2.0f / 255) ++mixed;
        }
        EXPECT_GT(mixed, 4) << (hardware ? "hardware" : "shader") << " resolve mixed no samples";
    }

    // A single-sample target takes a multisampled one's image (hardware or shader path).
    RenderTarget* source = target(1, 20, 16);
    drawImage(fb, source, ram, H, 0);
    RenderMultisampling one;
    RenderTarget single(0, 1, one, false);
    single.resize(worker.get(), 20, 16);
    // These fields are set after the drawing, so they do not change the image; they are there to
    // show that resolveFromTarget carries them over to the destination.
    source->resolutionScale = {2, 2, 0, 0};
    source->downsampleMultiplier = 2;
    source->invMisalignX = 1;
    begin();
    single.resolveFromTarget(worker.get(), source, library.get());
    source->resolveTarget(worker.get(), library.get());
    finish();
    EXPECT_EQ(single.resolutionScale.x, 2.0f);
    EXPECT_EQ(single.downsampleMultiplier, 2u);
    EXPECT_EQ(single.invMisalignX, 1u);
    const std::vector<float> got = readTexture(single.texture.get(), 20, 16);
    const std::vector<float> want = readTexture(source->getResolvedTexture(), 20, 16);
    for (size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1.0f / 255.0f) << i;
}

// Each output pixel must be the mean of a 2 × 2 block. Output pixel (3, 1), for example, averages
// texels 134, 135, 198 and 199 of the 64-wide source.
TEST_F(RenderTargetGpuTest, DownsampleAveragesBlocks) {
    constexpr uint32_t W = 64, H = 48, base = 0x100;
    std::mt19937 rng(4);
    ConsoleRam ram(base + W * H * 2);
    const std::vector<uint32_t> words = randomImage(ram, base, 2, W * H, rng);
    Framebuffer* fb = framebuffer(base, 2, W);
    RenderTarget* t = target(1, W, H);
    drawImage(fb, t, ram, H, 0);
    t->downsampleMultiplier = 2;
    begin();
    t->downsampleTarget(worker.get(), library.get());
    finish();
    EXPECT_EQ(t->downsampledTextureMultiplier, 2u);
    const std::vector<float> small = readTexture(t->downsampledTexture.get(), W / 2, H / 2);
    for (uint32_t y = 0; y < H / 2; ++y)
        for (uint32_t x = 0; x < W / 2; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (uint32_t j = 0; j < 2; ++j)
                    for (uint32_t i = 0; i < 2; ++i)
                        sum += colourOf5551(words[(2 * y + j) * W + 2 * x + i])[size_t(c)] / 255.0f;
                ASSERT_NEAR(small[(y * (W / 2) + x) * 4 + size_t(c)], sum / 4, 1.0f / 255.0f) << x << "," << y;
            }

    // A multiplier beyond the target's size gives one pixel.
    t->downsampleMultiplier = 100;
    begin();
    t->downsampleTarget(worker.get(), library.get());
    finish();
    // The multiplier is stored as requested, not clamped. 64 / 100 and 48 / 100 are both zero in
    // whole pixels, so the size has to be held at one; a 1 × 1 image reads back as four
    // components.
    EXPECT_EQ(t->downsampledTextureMultiplier, 100u);
    EXPECT_EQ(readTexture(t->downsampledTexture.get(), 1, 1).size(), 4u);
}

// An entry belongs to its key: the targets passed to get() matter only when the key is new. A
// caller whose targets change therefore needs another key or must remove the old entry first.
TEST_F(RenderTargetGpuTest, FramebufferStorageKeepsTheFirstPair) {
    RenderTarget* colour = target(1, 16, 16);
    RenderTarget* depth = target(2, 16, 16);
    RenderTarget* other = target(1, 16, 16);
    FramebufferStorage storage(device.get());
    std::array<uint8_t, 36> pairKey{}, colourOnlyKey{};
    pairKey[0] = 1;
    colourOnlyKey[0] = 2;
    FramebufferStorageEntry& pair = storage.get(pairKey, colour, depth);
    EXPECT_NE(pair.framebuffer, nullptr);
    EXPECT_NE(pair.depthReadFramebuffer, nullptr);
    EXPECT_EQ(pair.colorRevision, colour->textureRevision);
    EXPECT_EQ(pair.depthRevision, depth->textureRevision);
    const RenderFramebuffer* made = pair.framebuffer.get();
    // The key is known, so the different colour target and the missing depth target are ignored
    // and the first entry comes back untouched.
    FramebufferStorageEntry& again = storage.get(pairKey, other, nullptr);
    EXPECT_EQ(&again, &pair);
    EXPECT_EQ(again.framebuffer.get(), made);
    EXPECT_EQ(again.colorTarget, colour);

    FramebufferStorageEntry& single = storage.get(colourOnlyKey, other, nullptr);
    // With no depth target there is nothing to bind for reading, so that framebuffer stays null
    // and the depth revision stays zero.
    EXPECT_EQ(single.depthReadFramebuffer, nullptr);
    EXPECT_EQ(single.depthRevision, 0u);
    // Removing a target erases the entries that use it. The references pair and again are dead
    // from here on, while the colour-only entry survives.
    storage.removeTarget(depth);
    EXPECT_EQ(storage.entries.size(), 1u);
    storage.destroyAll();
    EXPECT_TRUE(storage.entries.empty());
}

} // namespace
