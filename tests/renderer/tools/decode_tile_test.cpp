/*
 * Pins down how decodeTile turns a 4096-byte TMEM image into 32-bit pixels. The table cases go
 * through firstTexel, which sets a few bytes in a zeroed image and decodes one texel, so each row
 * isolates one format, size or palette rule. The other tests call decodeTile directly for what a
 * single texel cannot show: odd rows, empty rectangles and addresses past the image.
 */
#include "tessera/tools/decode_tile.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using Tessera::decodeTile;
using Tessera::LoadTile;

// Red sits in the lowest byte and alpha in the highest: rgba(1, 2, 3, 4) is 0x04030201.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return r | (g << 8) | (b << 16) | (a << 24); }

LoadTile tile(uint8_t fmt, uint8_t siz, uint16_t line = 1, uint16_t tmem = 0, uint8_t palette = 0) {
    LoadTile t;
    t.fmt = fmt;
    t.siz = siz;
    t.line = line;
    t.tmem = tmem;
    t.palette = palette;
    return t;
}

// One texel at (0, 0) of a tile from a TMEM image with the given bytes at the given places.
uint32_t firstTexel(const LoadTile& t, uint32_t tlut, std::initializer_list<std::pair<uint32_t, uint8_t>> bytes) {
    std::array<uint8_t, 4096> tmem{};
    for (const auto& [position, value] : bytes) tmem[position] = value;
    std::vector<uint32_t> pixels;
    decodeTile(tmem.data(), t, 1, 1, tlut, pixels);
    // at() throws on an empty result, so a decode without output fails the test.
    return pixels.at(0);
}

TEST(DecodeTile, TexelRulesByFormatAndSize) {
    struct Case {
        const char* name;
        LoadTile tile;
        uint32_t tlut;
        std::initializer_list<std::pair<uint32_t, uint8_t>> bytes;
        uint32_t expected;
    };
    // Texel 0 of a 4-bit tile is the high half of byte 0, and 4-bit values widen by 17, so 7 gives
    // 119. Without a TLUT, CI shows palette * 16 + index: 3 * 16 + 5 = 53, while 20 * 16 + 3 = 323
    // stops at 255. With one, entries lie 8 bytes apart from 0x800, 128 bytes to a 4-bit palette:
    // palette 17 starts at 0x1080, which wraps to 0x080.
    const Case cases[] = {
        {"4-bit IA 0xF", tile(3, 0), 0, {{0, 0xF0}}, rgba(255, 255, 255, 255)},
        {"4-bit IA 0xE", tile(3, 0), 0, {{0, 0xE0}}, rgba(255, 255, 255, 0)},
        {"4-bit I", tile(4, 0), 0, {{0, 0x70}}, rgba(119, 119, 119, 119)},
        {"4-bit CI saturates past 255", tile(2, 0, 1, 0, 20), 0, {{0, 0x30}}, rgba(255, 255, 255, 255)},
        {"4-bit CI", tile(2, 0, 1, 0, 3), 0, {{0, 0x50}}, rgba(53, 53, 53, 53)},
        {"8-bit IA", tile(3, 1), 0, {{0, 0x3C}}, rgba(51, 51, 51, 204)},
        {"8-bit I", tile(4, 1), 0, {{0, 0x9A}}, rgba(0x9A, 0x9A, 0x9A, 0x9A)},
        {"16-bit RGBA 0xF801", tile(0, 2), 0, {{0, 0xF8}, {1, 0x01}}, rgba(255, 0, 0, 255)},
        {"16-bit IA", tile(3, 2), 0, {{0, 0x40}, {1, 0x80}}, rgba(0x40, 0x40, 0x40, 0x80)},
        {"16-bit I", tile(4, 2), 0, {{0, 0x40}, {1, 0x80}}, rgba(0x40, 0x80, 0x40, 0x80)},
        {"32-bit RGBA takes blue and alpha from the upper half", tile(0, 3), 0,
         {{0, 1}, {1, 2}, {0x800, 3}, {0x801, 4}}, rgba(1, 2, 3, 4)},
        {"32-bit I, even texel reads the second pair", tile(4, 3), 0, {{0, 1}, {1, 2}, {2, 5}, {3, 6}},
         rgba(5, 6, 5, 6)},
        {"YUV is opaque black", tile(1, 2), 0, {{0, 0xFF}, {1, 0xFF}}, rgba(0, 0, 0, 255)},
        {"a format above 4 is opaque black", tile(6, 1), 0, {{0, 0xFF}}, rgba(0, 0, 0, 255)},
        {"a size above 32 bits is opaque black", tile(0, 4), 0, {{0, 0xFF}}, rgba(0, 0, 0, 255)},
        {"8-bit TLUT index 255 reads entry 0xFF8", tile(2, 1), 0x8000, {{0, 0xFF}, {0xFF8, 0xF8}, {0xFF9, 0x01}},
         rgba(255, 0, 0, 255)},
        {"IA16 palette", tile(2, 0, 1, 0, 2), 0xC000, {{0, 0x10}, {0x800 + 256 + 8, 0x33}, {0x800 + 256 + 9, 0x44}},
         rgba(0x33, 0x33, 0x33, 0x44)},
        {"palette numbers above 15 wrap inside TMEM", tile(2, 0, 1, 0, 17), 0xC000,
         {{0, 0x00}, {(0x800 + 17 * 128) & 0xFF8, 0x21}, {((0x800 + 17 * 128) & 0xFF8) + 1, 0x22}},
         rgba(0x21, 0x21, 0x21, 0x22)},
        {"TLUT mode 0x4000 is opaque black", tile(2, 1), 0x4000, {{0, 0}, {0x800, 0xFF}, {0x801, 0xFF}},
         rgba(0, 0, 0, 255)},
    };
    for (const Case& c : cases) EXPECT_EQ(firstTexel(c.tile, c.tlut, c.bytes), c.expected) << c.name;
}

// With a line of zero both rows start at byte 0. The odd row flips bit 2 of the address, so it
// reads bytes 4 and 5, which hold 5 and 6.
TEST(DecodeTile, OddRowsReadTheSwappedWordEvenWithALineOfZero) {
    std::array<uint8_t, 4096> tmem{};
    for (uint32_t i = 0; i < 8; ++i) tmem[i] = uint8_t(i + 1);
    std::vector<uint32_t> pixels;
    decodeTile(tmem.data(), tile(4, 1, 0), 2, 2, 0, pixels);
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], rgba(1, 1, 1, 1));
    EXPECT_EQ(pixels[1], rgba(2, 2, 2, 2));
    EXPECT_EQ(pixels[2], rgba(5, 5, 5, 5));
    EXPECT_EQ(pixels[3], rgba(6, 6, 6, 6));
}

TEST(DecodeTile, EmptyRectanglesAndWildAddressesStayInsideTMEM) {
    std::array<uint8_t, 4096> tmem{};
    // Starts with seven pixels, so an empty result proves that decodeTile drops the caller's old
    // contents.
    std::vector<uint32_t> pixels(7);
    decodeTile(tmem.data(), tile(0, 2), 0, 5, 0, pixels);
    EXPECT_TRUE(pixels.empty());
    decodeTile(tmem.data(), tile(0, 2), 5, 0, 0, pixels);
    EXPECT_TRUE(pixels.empty());
    // Strides and addresses far past TMEM, palettes past 15, sizes past 3: every read is masked.
    for (uint8_t siz : {0, 1, 2, 3, 200})
        for (uint32_t tlut : {0u, 0x8000u}) {
            decodeTile(tmem.data(), tile(2, siz, 0xFFFF, 0xFFFF, 255), 300, 9, tlut, pixels);
            EXPECT_EQ(pixels.size(), 2700u);
        }
}

} // namespace
