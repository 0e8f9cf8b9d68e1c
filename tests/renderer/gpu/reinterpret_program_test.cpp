/*
 * Runs the framebuffer reinterpretation program on a random image and palette and compares each
 * output channel with a CPU model of the same rules. One ReinterpretParams value feeds both sides:
 * it is passed to the dispatch and then handed to model, so a difference points to the arithmetic
 * or the memory layout rather than to the inputs. The table of cases picks which branch of the
 * model is reached, and a new branch needs a row of its own there.
 */
#include "program_fixture.hpp"

#include "tessera/math/vector.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace tessera_test;
using namespace Tessera;

struct ReinterpretParams {
    uint32_t resolution[2];
    float sampleScale;
    uint32_t srcSiz, srcFmt, dstSiz, dstFmt, tlutFormat, ditherPattern, ditherRandomSeed;
    uint32_t ditherOffset[2];
    uint32_t usesHDR;
};
// The program reads these bytes directly, so the layout must stay packed: 8 + 4 + 28 + 8 + 4 = 52
// bytes.
static_assert(sizeof(ReinterpretParams) == 52);

// Sixteen rounds of the TEA mixing step, relying on unsigned wraparound. The second half of a
// round uses the v0 just updated, so the two lines cannot be swapped. The dither noise must match
// the program bit for bit.
uint32_t teaNoise(uint32_t v0, uint32_t v1) {
    const uint32_t key[4] = {0x56E3D1A7u, 0x1B9F4C62u, 0xC07A2E95u, 0x8D3146FBu};
    uint32_t sum = 0;
    for (int i = 0; i < 16; ++i) {
        sum += 0x9E3779B9u;
        v0 += ((v1 << 4) + key[0]) ^ (v1 + sum) ^ ((v1 >> 5) + key[1]);
        v1 += ((v0 << 4) + key[2]) ^ (v0 + sum) ^ ((v0 >> 5) + key[3]);
    }
    return v0;
}

// Spreads 5 bits over 8 by repeating the top bits, so 31 gives 255 and exactly 1.0, and 16 gives
// 132.
float widen(uint32_t f) { return float((f << 3) | (f >> 2)) / 255.0f; }

// The reinterpretation of texel (x, y), written from the program's description.
float4 model(const ReinterpretParams& k, const std::vector<std::array<uint8_t, 4>>& image, uint32_t width,
             const std::vector<uint8_t>& tlut, uint32_t x, uint32_t y) {
    // Maps an output column back to its source column; at a scale of 0.5, columns 46 and 47 both
    // read column 23. Rows are not scaled.
    const uint32_t sx = uint32_t(std::floor(float(x) * k.sampleScale)), sy = y;
    const std::array<uint8_t, 4>& b = image[sy * width + sx];
    const float4 c(b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f);
    // tlutFormat holds the format plus one so that 0 can mean no palette; the switch below
    // subtracts it again, turning 0x8001 into 0x8000.
    if (k.srcFmt == 0 && k.srcSiz == 2 && k.dstSiz == 1 && k.tlutFormat > 0) {
        static const uint32_t magic[16] = {0, 6, 1, 7, 4, 2, 5, 3, 3, 5, 2, 4, 7, 1, 6, 0};
        static const uint32_t bayer[16] = {0, 4, 1, 5, 4, 0, 5, 1, 3, 7, 2, 6, 7, 3, 6, 2};
        const uint32_t px = sx + k.ditherOffset[0], py = sy + k.ditherOffset[1];
        // The pattern repeats every 4 texels: px 5 and py 6 give cell 2 * 4 + 1 = 9, which adds 5
        // from the first table or 7 from the second.
        const uint32_t cell = (py & 3) * 4 + (px & 3);
        const uint32_t dv = k.ditherPattern == 0   ? magic[cell]
                            : k.ditherPattern == 1 ? bayer[cell]
                            : k.ditherPattern == 2 ? (teaNoise(k.ditherRandomSeed, py * k.resolution[0] + px) & 7)
                                                   : 0;
        const uint32_t a1 = ((b[3] % 8) & 4) ? 1 : 0;
        // The clamp comes before the shift: 252 + 7 becomes 255 and then 31. Unclamped, 259 >> 3
        // would be 32 and spill into the neighbouring field.
        auto channel = [&](int i) { return std::min<uint32_t>(b[size_t(i)] + dv, 255) >> 3; };
        const uint32_t v = channel(0) << 11 | channel(1) << 6 | channel(2) << 1 | a1;
        // The output column, not the source column, picks the byte, so even columns take the high
        // half of the 16-bit value and odd ones the low half.
        const uint32_t i = (x & 1) == 0 ? (v >> 8) & 255 : v & 255;
        // Entries start at byte 2048, lie 8 bytes apart and are stored high byte first, so index 1
        // reads bytes 2056 and 2057.
        const uint32_t t = uint32_t(tlut[(2048 + 8 * i) & 4095]) << 8 | tlut[(2049 + 8 * i) & 4095];
        switch (k.tlutFormat - 1) {
        case 0x8000: return {widen((t >> 11) & 31), widen((t >> 6) & 31), widen((t >> 1) & 31), float(t & 1)};
        case 0xC000: return float4(float(t >> 8), float(t >> 8), float(t >> 8), float(t & 255)) / 255.0f;
        default: return {0, 0, 0, 1};
        }
    }
    const uint8_t w = (sx & 1) ? b[1] : b[0];
    if (k.srcSiz == 1 && (k.dstFmt == 2 || k.dstFmt == 4) && k.dstSiz == 1) return float4(w / 255.0f);
    // Each 4-bit half is repeated to fill 8 bits: 0xA7 gives intensity 0xAA and alpha 0x77.
    if (k.srcSiz == 1 && k.dstFmt == 3 && k.dstSiz == 1) {
        const uint32_t intensity = w >> 4, alpha = w & 15;
        const float i8 = float(intensity << 4 | intensity) / 255.0f;
        return {i8, i8, i8, float(alpha << 4 | alpha) / 255.0f};
    }
    if (k.srcFmt == 0 && k.srcSiz == 2 && k.dstFmt == 3 && k.dstSiz == 2) {
        auto q = [&](int i) { return uint32_t(std::nearbyint(c[i] * 1023.0f)); };
        // Packs 10 bits per colour and 2 of alpha, then splits the word in two. Green straddles
        // the split: its upper six bits land in the intensity and its lower four in the alpha.
        const uint32_t v = q(0) << 22 | q(1) << 12 | q(2) << 2 | (q(3) > 0 ? 3u : 0u);
        const float I = float((v >> 16) & 0xFFFF) / 65535.0f, A = float(v & 0xFFFF) / 65535.0f;
        return {I, I, I, A};
    }
    return c;
}

TEST_F(ProgramTest, ReinterpretationFollowsItsCases) {
    constexpr uint32_t W = 24, H = 10;
    // A fixed seed gives the same image and palette on each run, so a reported texel can be looked
    // up again.
    std::mt19937 rng(21);
    std::vector<std::array<uint8_t, 4>> image(W * H);
    for (auto& t : image) t = {uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
    std::vector<uint8_t> tlut(4096);
    for (uint8_t& b : tlut) b = uint8_t(rng());
    auto source = makeTexture(W, H, RenderFormat::R8G8B8A8_UNORM, 0, image.data());
    auto palette = makeTexture(4096, 1, RenderFormat::R8_UINT, 0, tlut.data(), 1, 1, RenderTextureDimension::TEXTURE_1D);

    // (srcSiz, srcFmt, dstSiz, dstFmt, tlutFormat, ditherPattern, sampleScale)
    const std::vector<std::array<float, 7>> cases = {
        {2, 0, 1, 2, 0x8001, 0, 1.0f}, {2, 0, 1, 2, 0x8001, 1, 1.0f}, {2, 0, 1, 2, 0xC001, 2, 1.0f},
        {2, 0, 1, 2, 0x0001, 3, 1.0f}, {1, 0, 1, 4, 0, 0, 1.0f},      {1, 0, 1, 2, 0, 0, 0.5f},
        {1, 0, 1, 3, 0, 0, 1.0f},      {2, 0, 2, 3, 0, 0, 1.0f},      {3, 0, 2, 0, 0, 0, 1.0f}};
    for (const auto& c : cases) {
        // Handles scales of 1 and 0.5 alone. Another scale needs its own width, or the model could
        // index past the source row.
        const uint32_t outW = c[6] == 1.0f ? W : W * 2;
        auto output = makeTexture(outW, H, RenderFormat::R32G32B32A32_FLOAT, RenderTextureFlag::UNORDERED_ACCESS);
        ReinterpretDescriptorSet set(device.get());
        set.descriptorSet->setTexture(set.sourceTexture, source.get(), RenderTextureLayout::SHADER_READ);
        set.descriptorSet->setTexture(set.paletteTexture, palette.get(), RenderTextureLayout::SHADER_READ);
        set.descriptorSet->setTexture(set.destinationTexture, output.get(), RenderTextureLayout::GENERAL);
        const ReinterpretParams k{{outW, H}, c[6], uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]),
                                  uint32_t(c[4]), uint32_t(c[5]), 0x1234567u, {1, 2}, 0};
        // Group counts round up to cover partial groups of 8: widths 24 and 48 need 3 and 6
        // groups, and the 10 rows need 2.
        dispatch(library->fbReinterpret, {set.descriptorSet.get()}, &k, sizeof(k), (outW + 7) / 8, (H + 7) / 8,
                 {{source.get(), RenderTextureLayout::SHADER_READ},
                  {palette.get(), RenderTextureLayout::SHADER_READ},
                  {output.get(), RenderTextureLayout::GENERAL}});
        const std::vector<float> result = readTexture(output.get(), outW, H);
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < outW; ++x) {
                const float4 expected = model(k, image, W, tlut, x, y);
                for (int ch = 0; ch < 4; ++ch)
                    ASSERT_NEAR(result[(y * outW + x) * 4 + size_t(ch)], expected[ch], 1e-6)
                        << "case " << c[0] << "/" << c[3] << "/" << c[4] << "/" << c[5] << " at " << x << "," << y;
            }
    }
}

} // namespace
