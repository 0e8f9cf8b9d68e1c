/*
 * Runs the library's full-screen graphics programs on the test device and compares the pixels with
 * a CPU model of the same arithmetic. A test uploads its inputs with makeTexture, binds them in a
 * descriptor set, calls draw with push constants and reads the target back with readTexture. The
 * depth and colour tests share one model: depthWord packs a depth into a 16-bit word and
 * colourOfWord spreads that word over RGBA. Since draw moves only its targets to writing layouts,
 * a target that a later pass samples needs a barrier to SHADER_READ in between.
 */
#include "program_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace tessera_test;
using namespace Tessera;

// The console's depth word of an 18-bit depth, as the model of the depth-to-colour copy.
uint32_t depthWord(float depth) {
    // The tie at 0.5 matters: 0.5 * 262143 is 131071.5, and the default rounding mode picks the
    // even neighbour 131072, whose top bit is set. Rounding down would give another exponent and
    // another word.
    const uint32_t z = uint32_t(std::nearbyint(double(depth * 262143.0f)));
    // e counts the leading one bits from bit 17 down and stops at 7, so it fits the word's top
    // three bits.
    uint32_t e = 0;
    while (e < 7 && ((z >> (17 - e)) & 1) != 0) ++e;
    // The zero that ends the run is implied by e, so the 11 mantissa bits start just below it:
    // shift 6 for e = 0, down to 0 for e = 6. For e = 7 the min keeps the unsigned subtraction
    // from wrapping. Depth 0.9 gives z = 235929, e = 3, m = 819.
    const uint32_t m = (z >> (6 - std::min(e, 6u))) & 0x7FF;
    // The two lowest bits stay zero, so alpha is 0 and the blue field is even. Depth 1.0 packs to
    // 0xFFFC, whose blue field 30 widens to 247, not 255.
    return e << 13 | m << 2;
}

// Repeating the top three bits at the bottom stretches 0..31 over the whole of 0..255: 31 gives
// 248 | 7 = 255, and 4 gives 32 | 1 = 33.
uint8_t widen5(uint32_t f) { return uint8_t((f << 3) | (f >> 2)); }

// Splits the word 5-5-5-1 with red on top. 0x6CCC, the word of depth 0.9, has the fields 13, 19, 6
// and 0, which become (107, 156, 49, 0).
std::array<uint8_t, 4> colourOfWord(uint32_t v) {
    return {widen5((v >> 11) & 31), widen5((v >> 6) & 31), widen5((v >> 1) & 31), uint8_t((v & 1) ? 255 : 0)};
}

// Rounds to nearest instead of truncating, so a channel stored as n / 255 comes back as n even if
// the float lies slightly below it.
uint8_t toByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Pins the CPU model to fixed colours without a device, because the GPU tests take their expected
// values from it.
TEST(DepthColourModel, PartExamples) {
    const std::pair<float, std::array<uint8_t, 4>> cases[] = {
        {0.0f, {0, 0, 0, 0}}, {0.25f, {16, 0, 0, 0}}, {0.5f, {33, 0, 0, 0}}, {0.9f, {107, 156, 49, 0}},
        {1.0f, {255, 255, 247, 0}}};
    for (const auto& [depth, colour] : cases) EXPECT_EQ(colourOfWord(depthWord(depth)), colour) << depth;
}

// Two passes: the first writes a float ramp into a depth target, the second samples that target
// and writes colour. Each of the 262144 depths has its own pixel.
TEST_F(ProgramTest, DepthToColourForEveryDepthValue) {
    constexpr uint32_t S = 512;  // 2^18 depths
    std::vector<float> depths(S * S), ones(S * S, 1.0f);
    // The last index becomes exactly 1.0, and the rounding in depthWord recovers i from the
    // quotient.
    for (uint32_t i = 0; i < S * S; ++i) depths[i] = float(i) / 262143.0f;
    auto depthSource = makeTexture(S, S, RenderFormat::R32_FLOAT, 0, depths.data());
    auto mask = makeTexture(S, S, RenderFormat::R32_FLOAT, 0, ones.data());
    auto depth = makeTexture(S, S, RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET);
    auto dummy = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET);
    FramebufferChangeDrawSet changes(device.get());
    changes.descriptorSet->setTexture(changes.booleanTexture, mask.get(), RenderTextureLayout::SHADER_READ);
    // The colour slot only needs an image bound; its contents play no part in the expected depths.
    changes.descriptorSet->setTexture(changes.colorTexture, mask.get(), RenderTextureLayout::SHADER_READ);
    changes.descriptorSet->setTexture(changes.depthTexture, depthSource.get(), RenderTextureLayout::SHADER_READ);
    const uint32_t resolution[2] = {S, S};
    // draw always binds and clears a colour target, so this depth pass gets a dummy one that is
    // not read afterwards.
    draw(library->fbChangesDrawDepth, changes.descriptorSet.get(), resolution, 8, dummy.get(), depth.get(), S, S);

    auto colour = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET);
    DeviceSet copy(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1}});
    copy.descriptorSet->setTexture(0, depth.get(), RenderTextureLayout::SHADER_READ);
    list->begin();
    // The first draw left the depth image in DEPTH_WRITE, and the next one will not move it, so it
    // has to become readable here.
    RenderTextureBarrier toRead{depth.get(), RenderTextureLayout::SHADER_READ};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    list->end();
    submitAndWait(list.get());
    const uint32_t usesHDR = 0;
    draw(library->renderTargetCopyColor, copy.descriptorSet.get(), &usesHDR, 4, colour.get(), nullptr, S, S);

    const std::vector<float> result = readTexture(colour.get(), S, S);
    for (uint32_t i = 0; i < S * S; ++i) {
        const std::array<uint8_t, 4> expected = colourOfWord(depthWord(depths[i]));
        const std::array<uint8_t, 4> actual = {toByte(result[i * 4]), toByte(result[i * 4 + 1]),
                                               toByte(result[i * 4 + 2]), toByte(result[i * 4 + 3])};
        // ASSERT stops at the first mismatch; with EXPECT a systematic error could print 262144
        // failures.
        ASSERT_EQ(actual, expected) << "depth value " << i;
    }
}

// The opposite direction: texel v holds the colour of word v, and the pass must turn it into that
// word's depth. The two lowest bits do not enter the depth, so four consecutive words share each
// result.
TEST_F(ProgramTest, ColourToDepthForEveryWord) {
    constexpr uint32_t S = 256;  // 2^16 words
    std::vector<std::array<uint8_t, 4>> texels(S * S);
    for (uint32_t v = 0; v < S * S; ++v) texels[v] = colourOfWord(v);
    auto source = makeTexture(S, S, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
    auto depth = makeTexture(S, S, RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET);
    auto dummy = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET);
    DeviceSet copy(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1}});
    copy.descriptorSet->setTexture(0, source.get(), RenderTextureLayout::SHADER_READ);
    const uint32_t usesHDR = 0;
    draw(library->renderTargetCopyDepth, copy.descriptorSet.get(), &usesHDR, 4, dummy.get(), depth.get(), S, S);

    const std::vector<float> result = readTexture(depth.get(), S, S);
    for (uint32_t v = 0; v < S * S; ++v) {
        const uint32_t e = (v & 0xE000) >> 13, m = (v & 0x1FFC) >> 2;
        // Each exponent starts a segment at 262144 - (262144 >> e), and the mantissa is shifted
        // back by what depthWord took off. For 0x6CCC, e = 3 and m = 819 give 229376 + 6552 =
        // 235928, one below the 235929 that packs to this word, as its three lowest bits are lost.
        const uint32_t z = (m << (6 - std::min(6u, e))) + (262144 - (262144 >> e));
        // The comparison is exact, so the factor has to stay this single-precision 1 / 262143.
        ASSERT_EQ(result[v * 4], float(z) * 3.814711817540228e-06f) << "word " << v;
    }
    EXPECT_EQ(result[0], 0.0f);
    // e = 7 and m = 2047 give 260096 + 2047 = 262143, the largest depth value.
    EXPECT_EQ(result[4 * 0xFFFF], 1.0f);                                   // (1, 1, 1, 1)
    EXPECT_EQ(result[4 * 0x2000], 131072 * 3.814711817540228e-06f);       // (33 / 255, 0, 0, 0)
}

TEST_F(ProgramTest, TextureCopyShiftsByTheScroll) {
    constexpr uint32_t S = 16, D = 8;
    std::vector<uint32_t> texels(S * S);
    std::mt19937 rng(4);
    for (uint32_t& t : texels) t = uint32_t(rng());
    auto source = makeTexture(S, S, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
    auto target = makeTexture(D, D, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET);
    DeviceSet set(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1}});
    set.descriptorSet->setTexture(0, source.get(), RenderTextureLayout::SHADER_READ);
    // The scroll comes first, then the size of the target. Its two components differ, so swapped
    // axes would fail.
    const float push[4] = {3.0f, 5.0f, float(D), float(D)};
    draw(library->textureCopy, set.descriptorSet.get(), push, sizeof(push), target.get(), nullptr, D, D);
    const std::vector<float> result = readTexture(target.get(), D, D);
    for (uint32_t y = 0; y < D; ++y)
        for (uint32_t x = 0; x < D; ++x) {
            // The farthest texel read is (10, 12), inside the 16 by 16 source, so the result does
            // not depend on how the sampler treats the edges.
            const uint32_t t = texels[(y + 5) * S + x + 3];
            // Red is the lowest byte of the packed texel on a little-endian host, so channel c
            // starts at bit 8 * c.
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(toByte(result[(y * D + x) * 4 + size_t(c)]), uint8_t(t >> (8 * c))) << x << "," << y;
        }
}

TEST_F(ProgramTest, VideoInterfaceSamplesTheVideoAreaClampedWithGamma) {
    constexpr uint32_t TW = 8, TH = 6, OW = 12, OH = 8, SW = OW, SH = OH;
    const float videoW = 6, videoH = 4;
    std::vector<std::array<uint8_t, 4>> texels(TW * TH);
    std::mt19937 rng(9);
    for (auto& t : texels) t = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), 255};
    auto source = makeTexture(TW, TH, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
    auto screen = makeTexture(SW, SH, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
    VideoInterfaceDescriptorSet set(device.get(), library->nearestSamplers.samplers[SamplerSet::border].get());
    set.descriptorSet->setTexture(set.input, source.get(), RenderTextureLayout::SHADER_READ);
    const float gamma = 0.45454544f;
    // Video size, texture size, gamma: the video fills only 6 by 4 texels of the 8 by 6 texture.
    const float push[5] = {videoW, videoH, float(TW), float(TH), gamma};
    draw(library->videoInterfaceNearest, set.descriptorSet.get(), push, sizeof(push), screen.get(), nullptr, OW, OH);
    const std::vector<float> result = readTexture(screen.get(), SW, SH);
    for (uint32_t y = 0; y < SH; ++y)
        for (uint32_t x = 0; x < SW; ++x) {
            // Sampling happens at pixel centres, hence the half.
            const float tx = (float(x) + 0.5f) / OW, ty = (float(y) + 0.5f) / OH;
            const float u = tx * videoW / TW, v = ty * videoH / TH;
            const float maxU = videoW / TW, maxV = videoH / TH;
            // The clamp keeps samples half a texel inside the video area, so texels beyond it
            // cannot leak in. At x = 11, u * TW is 5.75 and is clamped to 5.5, which truncates to
            // texel 5, the last video column.
            const float cu = std::clamp(u, 0.5f / TW, maxU - 0.5f / TW), cv = std::clamp(v, 0.5f / TH, maxV - 0.5f / TH);
            const auto& t = texels[uint32_t(cv * TH) * TW + uint32_t(cu * TW)];
            // Drops to 0 where u or v reaches the end of the video area; the max stops it at 0
            // when both do.
            const float inside = std::max(1.0f - (u >= maxU ? 1.0f : 0.0f) - (v >= maxV ? 1.0f : 0.0f), 0.0f);
            for (int c = 0; c < 3; ++c) {
                const float expected = std::pow(t[size_t(c)] / 255.0f, gamma) * inside;
                ASSERT_NEAR(result[(y * SW + x) * 4 + size_t(c)], expected, 1.5f / 255) << x << "," << y;
            }
            // draw clears alpha to 0, so 1 also shows that the pixel was covered.
            ASSERT_EQ(result[(y * SW + x) * 4 + 3], 1.0f) << x << "," << y;
        }
}

} // namespace

namespace {

// Four-sample images whose samples are cleared alike: the software driver offers no way here to give
// one pixel's samples different values, so these check the four-sample programs end to end (shader
// resolve, minimum-depth copies) on uniform samples.
TEST_F(ProgramTest, FourSampleCopiesAndResolveRoundTripTheDepthWord) {
    constexpr uint32_t S = 8, N = 4;
    // In depth the word is 1695 * 4 + 245760 = 252540, which packs back to e = 4 and m = 1695. The
    // trip loses nothing, so the resolved colour must equal the starting one, (156, 74, 247, 0).
    const uint32_t word = 0x9A7C;  // exponent 4, a mantissa with both neighbours' bits
    auto colourMS = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET, nullptr, 4, N);
    {
        const std::array<uint8_t, 4> c = colourOfWord(word);
        const RenderTexture* colours[] = {colourMS.get()};
        RenderFramebufferDesc fbDesc;
        fbDesc.colorAttachments = colours;
        fbDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(fbDesc);
        list->begin();
        RenderTextureBarrier toWrite{colourMS.get(), RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toWrite, 1);
        list->setFramebuffer(framebuffer.get());
        // makeTexture gets no texels for the four-sample images; the clear gives all samples of a
        // pixel the word's colour.
        list->clearColor(0, {c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f});
        RenderTextureBarrier toRead{colourMS.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        list->end();
        // The wait must come before the brace, where the framebuffer used by the list is
        // destroyed.
        submitAndWait(list.get());
    }
    // Colour (4 samples) → depth (4 samples) → colour (4 samples) → resolved colour (1 sample).
    auto depthMS = makeTexture(S, S, RenderFormat::D32_FLOAT, RenderTextureFlag::DEPTH_TARGET, nullptr, 4, N);
    // The attachments of one framebuffer have matching sample counts here, so the dummy colour
    // target has four samples like the depth.
    auto dummyMS = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET, nullptr, 4, N);
    auto backMS = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET, nullptr, 4, N);
    auto resolved = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET);
    DeviceSet fromColour(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1}});
    fromColour.descriptorSet->setTexture(0, colourMS.get(), RenderTextureLayout::SHADER_READ);
    const uint32_t usesHDR = 0;
    draw(library->renderTargetCopyDepthMS, fromColour.descriptorSet.get(), &usesHDR, 4, dummyMS.get(), depthMS.get(), S,
         S);
    DeviceSet fromDepth(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1}});
    fromDepth.descriptorSet->setTexture(0, depthMS.get(), RenderTextureLayout::SHADER_READ);
    list->begin();
    RenderTextureBarrier toRead{depthMS.get(), RenderTextureLayout::SHADER_READ};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
    list->end();
    submitAndWait(list.get());
    draw(library->renderTargetCopyColorMS, fromDepth.descriptorSet.get(), &usesHDR, 4, backMS.get(), nullptr, S, S);
    DeviceSet fromBack(device.get(), {{RenderDescriptorRangeType::TEXTURE, 1}});
    fromBack.descriptorSet->setTexture(0, backMS.get(), RenderTextureLayout::SHADER_READ);
    list->begin();
    RenderTextureBarrier backToRead{backMS.get(), RenderTextureLayout::SHADER_READ};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &backToRead, 1);
    list->end();
    submitAndWait(list.get());
    // Zero scroll and the full size: this last pass serves only to bring four samples down to one.
    const float copyAll[4] = {0.0f, 0.0f, float(S), float(S)};
    draw(library->textureCopyMS, fromBack.descriptorSet.get(), copyAll, sizeof(copyAll), resolved.get(), nullptr, S, S);

    const std::vector<float> result = readTexture(resolved.get(), S, S);
    const std::array<uint8_t, 4> expected = colourOfWord(word & ~1u);  // the copy writes alpha 0
    for (uint32_t i = 0; i < S * S; ++i) {
        const std::array<uint8_t, 4> actual = {toByte(result[i * 4]), toByte(result[i * 4 + 1]),
                                               toByte(result[i * 4 + 2]), toByte(result[i * 4 + 3])};
        ASSERT_EQ(actual, expected) << i;
    }
}

} // namespace

namespace {

// The linear records sample through the anisotropic linear sampler set. The software driver widens
// even a level-0 fetch along an anisotropic footprint, so the picture is a ramp (which any symmetric
// footprint leaves unchanged) and only pixels well inside it are compared: what is checked is where
// each pixel samples, with and without pixel scaling.
TEST_F(ProgramTest, VideoInterfaceLinearAndPixelScalingSampleWhereTheModelSays) {
    constexpr uint32_t TW = 32, TH = 32, VW = 24, VH = 20, OW = 72, OH = 60;  // three output pixels per texel
    constexpr float margin = 6.0f;
    // Eight levels per texel, 248 at most, so a channel divided by 8 tells the texel position that
    // was sampled.
    std::vector<std::array<uint8_t, 4>> texels(TW * TH);
    for (uint32_t y = 0; y < TH; ++y)
        for (uint32_t x = 0; x < TW; ++x) texels[y * TW + x] = {uint8_t(x * 8), uint8_t(y * 8), 128, 255};
    auto source = makeTexture(TW, TH, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
    // Gamma 1 leaves the ramp straight; a curve would break the conversion from colour to
    // position.
    const float push[5] = {float(VW), float(VH), float(TW), float(TH), 1.0f};
    for (bool pixelScaling : {false, true}) {
        auto screen = makeTexture(OW, OH, RenderFormat::B8G8R8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
        VideoInterfaceDescriptorSet set(device.get(), library->linearSamplers.samplers[SamplerSet::border].get());
        set.descriptorSet->setTexture(set.input, source.get(), RenderTextureLayout::SHADER_READ);
        draw(pixelScaling ? library->videoInterfacePixelScaling : library->videoInterfaceLinear,
             set.descriptorSet.get(), push, sizeof(push), screen.get(), nullptr, OW, OH);
        const std::vector<float> result = readTexture(screen.get(), OW, OH);
        int compared = 0;
        for (uint32_t y = 0; y < OH; ++y)
            for (uint32_t x = 0; x < OW; ++x) {
                const float t[2] = {(float(x) + 0.5f) / OW, (float(y) + 0.5f) / OH};
                const float video[2] = {float(VW), float(VH)}, texture[2] = {float(TW), float(TH)};
                const float out[2] = {float(OW), float(OH)};
                float texel[2];
                for (int a = 0; a < 2; ++a) {
                    float uv;
                    if (pixelScaling) {
                        // c0 is the texel edge nearest to p, and w is the width of an output pixel
                        // in texels, here 1/3. Only a pixel-wide zone around the edge blends;
                        // elsewhere the clamp holds the texel's centre. For x = 30, 31 and 32 the
                        // result is texel 10 each time, where plain linear sampling gives 9.67, 10
                        // and 10.33.
                        const float p = t[a] * video[a], c0 = std::floor(p + 0.5f), w = video[a] / out[a];
                        uv = std::clamp(c0 + (p - c0) / w, c0 - 0.5f, c0 + 0.5f) / texture[a];
                    } else {
                        uv = t[a] * video[a] / texture[a];
                    }
                    const float maxUV = video[a] / texture[a], half = 0.5f / texture[a];
                    // The final half moves from texel edges to texel indices, so that index n has
                    // the colour n * 8.
                    texel[a] = std::clamp(uv, half, maxUV - half) * texture[a] - 0.5f;
                }
                if (texel[0] < margin || texel[0] > VW - margin || texel[1] < margin || texel[1] > VH - margin)
                    continue;
                ++compared;
                for (int a = 0; a < 2; ++a)
                    ASSERT_NEAR(result[(y * OW + x) * 4 + size_t(a)], texel[a] * 8.0f / 255.0f, 2.0f / 255)
                        << (pixelScaling ? "pixel scaling" : "linear") << " at " << x << "," << y;
            }
        // Guards against an empty pass: if the margin skipped too many pixels, the loop would
        // succeed without checking much.
        EXPECT_GT(compared, 500);
    }
}

TEST_F(ProgramTest, ChangeDrawWritesOnlyMaskedPixels) {
    constexpr uint32_t S = 8;
    std::vector<float> mask(S * S);
    std::vector<std::array<uint8_t, 4>> colours(S * S);
    std::mt19937 rng(17);
    for (uint32_t i = 0; i < S * S; ++i) {
        // The width is not a multiple of 3, so the written columns shift from row to row instead
        // of forming stripes.
        mask[i] = (i % 3 == 0) ? 1.0f : 0.0f;
        colours[i] = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    }
    auto maskTexture = makeTexture(S, S, RenderFormat::R32_FLOAT, 0, mask.data());
    auto colourTexture = makeTexture(S, S, RenderFormat::R8G8B8A8_UNORM, 0, colours.data());
    auto target = makeTexture(S, S, library->targetColorFormat(), RenderTextureFlag::RENDER_TARGET);
    FramebufferChangeDrawSet set(device.get());
    set.descriptorSet->setTexture(set.booleanTexture, maskTexture.get(), RenderTextureLayout::SHADER_READ);
    set.descriptorSet->setTexture(set.colorTexture, colourTexture.get(), RenderTextureLayout::SHADER_READ);
    // The depth slot gets the mask as a filler; the expected colours come from the mask and the
    // colour image alone.
    set.descriptorSet->setTexture(set.depthTexture, maskTexture.get(), RenderTextureLayout::SHADER_READ);
    const uint32_t resolution[2] = {S, S};
    draw(library->fbChangesDrawColor, set.descriptorSet.get(), resolution, 8, target.get(), nullptr, S, S);
    const std::vector<float> result = readTexture(target.get(), S, S);
    // Pixels outside the mask must still hold the zero that draw cleared them to.
    for (uint32_t i = 0; i < S * S; ++i)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(toByte(result[i * 4 + size_t(c)]), mask[i] != 0.0f ? colours[i][size_t(c)] : 0) << i;
}

} // namespace
