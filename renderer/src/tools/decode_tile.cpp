/*
 * Turns a tile held in TMEM into 32-bit pixels, with red in the low byte and alpha in the high
 * byte. decodeTile walks rows and columns, works out a byte offset for each texel, reads through a
 * wrapped TMEM address and passes the raw bytes to small helpers that widen them to 8-bit
 * channels. A non-zero tlut sends texels through the palette in the upper half of TMEM; otherwise
 * format and size choose the conversion. Combinations with no conversion stay opaque black.
 */
#include "tessera/tools/decode_tile.hpp"

#include <algorithm>

namespace Tessera {

namespace {

uint32_t pack(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    // Channels are fractions of 255 clamped to 1: a colour-index value past 255 saturates.
    auto c = [](uint32_t v) { return std::min(v, 255u); };
    return c(r) | (c(g) << 8) | (c(b) << 16) | (c(a) << 24);
}

uint32_t grey(uint32_t i, uint32_t a) { return pack(i, i, i, a); }

constexpr uint32_t opaqueBlack = 0xFF000000u;

// Repeats the top bits in the low ones so both ends stay exact: 31 gives 248 | 7 = 255, 16 gives
// 128 | 4 = 132 and 0 stays 0.
uint32_t widen5(uint32_t c) { return (c << 3) | (c >> 2); }

// Five bits per colour and one of alpha: bytes 0xF8 and 0x01 give v = 0xF801, which is full red,
// no green or blue, and alpha 255.
uint32_t rgba16(uint32_t high, uint32_t low) {
    const uint32_t v = (high << 8) | low;
    return pack(widen5((v >> 11) & 31), widen5((v >> 6) & 31), widen5((v >> 1) & 31), (v & 1) ? 255 : 0);
}

// Spreads three bits over eight: 7 gives 224 + 28 + 3 = 255 and 4 gives 128 + 16 + 2 = 146.
uint32_t expand3(uint32_t i) { return i * 32 + i * 4 + (i >> 1); }

enum Format : uint32_t { RGBA = 0, YUV = 1, CI = 2, IA = 3, I = 4 };

} // namespace

void decodeTile(const uint8_t* tmem, const LoadTile& tile, uint32_t width, uint32_t height, uint32_t tlut,
                std::vector<uint32_t>& pixels) {
    pixels.resize(size_t(width) * height);
    if (width == 0 || height == 0) return;
    const uint32_t fmt = tile.fmt, siz = tile.siz;
    // These texels are split: red and green lie in the lower half of TMEM, blue and alpha at the
    // same offset in the upper half. Each half therefore steps 2 bytes per texel, like a 16-bit
    // tile.
    const bool rgba32 = fmt == RGBA && siz == 3;
    // Shift counts keep to 5 bits so a wild size field stays defined; real sizes are 0 to 3.
    const uint32_t size = (rgba32 ? 2u : siz) & 31u;
    // When the upper half holds a palette or blue and alpha, texel addresses wrap within the lower
    // 2 KiB instead of the full 4 KiB.
    const uint32_t mask = (tlut != 0 || rgba32) ? 0x7FFu : 0xFFFu;
    const uint32_t base = uint32_t(tile.tmem) * 8;
    const uint32_t stride = uint32_t(tile.line) * 8;

    for (uint32_t y = 0; y < height; ++y) {
        // Odd rows hold the two 32-bit halves of every 64-bit word swapped.
        const uint32_t swizzle = (y & 1) ? 4u : 0u;
        auto at = [&](uint32_t k) { return tmem[((base + k) ^ swizzle) & mask]; };
        auto upper = [&](uint32_t k) { return tmem[(((base + k) ^ swizzle) & 0x7FFu) | 0x800u]; };
        for (uint32_t x = 0; x < width; ++x) {
            // x << size counts half bytes: for x = 5, a 4-bit tile reads byte 2 and a 16-bit tile
            // byte 10.
            const uint32_t o = y * stride + ((x << size) >> 1);
            const uint32_t b0 = at(o), b1 = at(o + 1);
            const uint32_t n = (x & 1) ? (b0 & 0xF) : (b0 >> 4);
            uint32_t pixel = opaqueBlack;
            if (tlut != 0) {
                // Entries are 8 bytes apart in the upper half and are not swizzled; a palette
                // number above 15 wraps inside TMEM.
                const uint32_t entry = (siz == 0 ? 0x800u + uint32_t(tile.palette) * 128 + n * 8 : 0x800u + b0 * 8) & 0xFF8u;
                // With 4-bit texels, palette 2 and index 3 select entry 0x800 + 256 + 24 = 0x918.
                const uint32_t e0 = tmem[entry], e1 = tmem[entry + 1];
                if (tlut == 0x8000) pixel = rgba16(e0, e1);
                else if (tlut == 0xC000) pixel = pack(e0, e0, e0, e1);
            } else if (fmt != YUV && fmt <= I) {
                switch (siz) {
                case 0:
                    // Without a table the palette number serves as the high nibble: palette 2 and
                    // index 3 give 35 for colour and alpha alike.
                    if (fmt == CI) pixel = grey(uint32_t(tile.palette) * 16 + n, uint32_t(tile.palette) * 16 + n);
                    else if (fmt == IA) pixel = grey(expand3(n >> 1), (n & 1) ? 255 : 0);
                    else pixel = grey(n * 17, n * 17);
                    break;
                case 1:
                    pixel = fmt == IA ? grey((b0 >> 4) * 17, (b0 & 15) * 17) : grey(b0, b0);
                    break;
                case 2:
                    if (fmt == RGBA) pixel = rgba16(b0, b1);
                    else if (fmt == IA) pixel = grey(b0, b1);
                    else pixel = pack(b0, b1, b0, b1);
                    break;
                case 3:
                    if (fmt == RGBA) pixel = pack(b0, b1, upper(o), upper(o + 1));
                    else if (x & 1) pixel = pack(b0, b1, b0, b1);
                    else pixel = pack(at(o + 2), at(o + 3), at(o + 2), at(o + 3));
                    break;
                default:
                    break;
                }
            }
            pixels[size_t(y) * width + x] = pixel;
        }
    }
}

} // namespace Tessera
