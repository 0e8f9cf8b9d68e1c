// The decode program and the tools' decoder are two descriptions of how the RDP reads TMEM: on
// random TMEM they must agree texel for texel for every format, size and palette mode.
#include "tessera/textures/texture_decode.hpp"
#include "tessera/tools/decode_tile.hpp"

#include "../gpu/program_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using namespace tessera_test;
using namespace Tessera;

// Runs the GPU program and decodeTile on the same bytes with the same tile and compares every
// channel. The seed is fixed, so a failure repeats, and the message names the tile that caused it.
TEST_F(ProgramTest, TextureDecodeAgreesWithTheToolsDecoder) {
    std::mt19937 random(61);
    std::vector<uint8_t> tmem(4096);
    for (uint8_t& b : tmem) b = uint8_t(random());
    auto tmemTexture = makeTexture(4096, 1, RenderFormat::R8_UINT, 0, tmem.data(), 1, 1,
                                   RenderTextureDimension::TEXTURE_1D);
    // Odd sizes: odd rows and a partial group in each direction.
    constexpr uint32_t W = 9, H = 6;
    // These lists mix ordinary values with extremes. Address 511 is the last 8-byte word of TMEM,
    // so later rows run past the end, and 0xFFFF lies far outside; both decoders must treat such
    // reads alike.
    const uint16_t lines[] = {0, 1, 3, 2, 64, 0xFFFF};
    const uint16_t addresses[] = {0, 5, 300, 511, 0xFFFF};
    const uint8_t palettes[] = {0, 7, 15, 200};
    const uint32_t tluts[] = {0, 0x8000, 0xC000, 0x4000};
    uint32_t variant = 0;
    // Format 5 and size 4 lie just beyond what the RDP defines, so the two decoders must also
    // agree on invalid tiles.
    for (uint8_t fmt = 0; fmt <= 5; ++fmt)
        for (uint8_t siz = 0; siz <= 4; ++siz)
            for (uint32_t tlut : tluts) {
                ++variant;
                LoadTile tile;
                tile.fmt = fmt;
                tile.siz = siz;
                tile.line = lines[variant % std::size(lines)];
                tile.tmem = addresses[variant % std::size(addresses)];
                tile.palette = palettes[variant % std::size(palettes)];
                // A new output texture for each variant keeps texels of the previous one from
                // hiding a missed write.
                auto output = makeTexture(W, H, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::UNORDERED_ACCESS);
                TextureDecodeDescriptorSet set(device.get());
                set.descriptorSet->setTexture(set.tmemTexture, tmemTexture.get(), RenderTextureLayout::SHADER_READ);
                set.descriptorSet->setTexture(set.rgbaTexture, output.get(), RenderTextureLayout::GENERAL);
                const TextureDecodeConstants constants = TextureDecodeConstants::make(tile, W, H, tlut);
                // Two groups across and one down have to cover all 9 × 6 texels, so a change to W
                // or H may need other counts here.
                dispatch(library->textureDecode, {set.descriptorSet.get()}, &constants, sizeof(constants), 2, 1,
                         {{output.get(), RenderTextureLayout::GENERAL}});
                const std::vector<float> decoded = readTexture(output.get(), W, H);
                std::vector<uint32_t> expected;
                decodeTile(tmem.data(), tile, W, H, tlut, expected);
                for (uint32_t i = 0; i < W * H; ++i)
                    for (uint32_t c = 0; c < 4; ++c)
                        ASSERT_EQ(uint32_t(std::lround(decoded[i * 4 + c] * 255.0f)), (expected[i] >> (8 * c)) & 255)
                            << "fmt " << int(fmt) << " siz " << int(siz) << " tlut " << tlut << " line " << tile.line
                            << " tmem " << tile.tmem << " palette " << int(tile.palette) << " texel " << i % W
                            << "," << i / W << " channel " << c;
            }
}

} // namespace
