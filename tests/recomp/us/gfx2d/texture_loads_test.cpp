/*
 * Checks the display-list commands that load a sprite's texture, word for word, along with the
 * flag that says the palette table in texture memory is stale. Each case lays out a sprite and an
 * image entry in memory, runs one loader and compares the emitted list with a literal one. The
 * first-texture loader sets the TLUT mode, loads a palette when one is needed and then the texels,
 * while the second-texture loader emits the texel part alone. The flag links one draw to the next,
 * so every case sets it beforehand and checks it afterwards.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx2d_test.hpp"
#include "support/fatal.hpp"
#include "us_common/gfx2d.hpp"

namespace {

using us_test::commands;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The loaders take the addresses of the sprite and the entry as arguments; they reach the texels
// and the sprite's own palette through pointers stored in those two.
constexpr uint32_t sprite = 0x80300000;
constexpr uint32_t entry = 0x80300100;
constexpr uint32_t texels = 0x80310000;
constexpr uint32_t own_palette = 0x80320000;
constexpr uint32_t cache = ram::palette_cache_addr;

// The test's ROM tables: format code c has TLUT word 0x4000 * c + 1 and image format 2 (CI)
// for codes 0-2, 0 (RGBA) for 3 and 4.
constexpr uint32_t tlut_word(uint32_t c) { return 0x4000 * c + 1; }

// Loads all 256 colours from the shared cache to texture memory word 0x100. The count field holds
// one less than the number of colours: 0x3FC000 >> 14 is 255.
const commands full_table_load = {{0xFD100000, cache},      {0xE8000000, 0},          {0xF5000100, 0x07000000},
                                  {0xE6000000, 0},          {0xF0000000, 0x073FC000}, {0xE7000000, 0}};
// Loads 16 colours only, as 0x3C000 >> 14 is 15, and puts them at 0x100 + 15 * 16 = 0x1F0, the
// last sixteenth of the table.
const commands slot_15_load = {{0xFD100000, own_palette},  {0xE8000000, 0},          {0xF50001F0, 0x07000000},
                               {0xE6000000, 0},            {0xF0000000, 0x0703C000}, {0xE7000000, 0}};
// The same load as the full table, but from the sprite's own palette, so it replaces the cached
// colours.
const commands own_table_load = {{0xFD100000, own_palette}, {0xE8000000, 0},          {0xF5000100, 0x07000000},
                                 {0xE6000000, 0},           {0xF0000000, 0x073FC000}, {0xE7000000, 0}};

// Joins command lists in the order they are emitted. The left one is taken by value, so the
// constants above stay as they are.
commands operator+(commands a, const commands& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class TextureLoads : public us_test::Gfx2dTest {
protected:
    TextureLoads() {
        for (uint32_t c = 0; c < 5; c++) {
            put_u32(ram::tlut_mode_table.addr + 4 * c, tlut_word(c));
            // Codes 3 and 4 store 0xF8, whose low three bits are 0. The expected commands carry
            // image format 0 for them, so the loader must keep the higher bits out of the command
            // word.
            put_u32(ram::image_format_table.addr + 4 * c, c < 3 ? 2 : 0xF8);
        }
        put_u32(sprite + 0x34, own_palette);
    }
    // Writes the image entry. In the format byte the low three bits are the format code and the
    // next two the texel size, from 0 for 4-bit to 3 for 32-bit: 0x13 is code 3 at 16 bits.
    void image(uint16_t w, uint16_t h, uint8_t format, uint8_t default_palette = 0) {
        put_u16(entry, w);
        put_u16(entry + 2, h);
        put_u8(entry + 4, format);
        put_u8(entry + 5, default_palette);
        put_u32(entry + 8, texels);
    }
};

struct LoadCase {
    const char* name;
    uint16_t w, h;
    uint8_t format;
    // Below 15 it picks 16 colours of the cached table, 15 means the sprite's own colours, and
    // from 16 up the entry's default palette is used.
    uint8_t slot;
    uint16_t stale_before;
    // Written to the sprite by the first-texture test only.
    uint32_t mode_word;
    commands expected;
    uint16_t stale_after;
};

TEST_F(TextureLoads, FirstTextureCommands) {
    // Texels are loaded as a block of 16-bit units. A 4-bit 32x16 image has 512 / 4 = 128 units,
    // so its last index is 0x7F, and each row is two 64-bit words, which gives the step 2048 / 2 =
    // 0x400. For 64x64 at 16 bits the last index 4095 is held at 0x7FF.
    const LoadCase cases[] = {
        {"4-bit 32x16 slot 3, table stale", 32, 16, 0x01, 3, 0xFFFF, 0,
         commands{{0xE3001001, tlut_word(1)}} + full_table_load +
             commands{{0xFD500000, texels},     {0xF5500000, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x0707F400},
                      {0xE7000000, 0},          {0xF5400400, 0x00300000}, {0xF2000000, 0x0007C03C}},
         0},
        {"4-bit, table fresh: no palette", 32, 16, 0x01, 3, 0, 0,
         commands{{0xE3001001, tlut_word(1)}, {0xFD500000, texels}, {0xF5500000, 0x07000000}, {0xE6000000, 0},
                  {0xF3000000, 0x0707F400}, {0xE7000000, 0}, {0xF5400400, 0x00300000}, {0xF2000000, 0x0007C03C}},
         0},
        {"4-bit slot 15 loads its own 16 colours on a fresh table", 16, 16, 0x02, 15, 0, 0,
         commands{{0xE3001001, tlut_word(2)}} + slot_15_load +
             commands{{0xFD500000, texels},     {0xF5500000, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x0703F800},
                      {0xE7000000, 0},          {0xF5400200, 0x00F00000}, {0xF2000000, 0x0003C03C}},
         0},
        {"4-bit slot byte 16+: the image's default palette, 4 wide", 4, 4, 0x00, 0x20, 0, 0,
         commands{{0xE3001001, tlut_word(0)}, {0xFD500000, texels}, {0xF5500000, 0x07000000}, {0xE6000000, 0},
                  {0xF3000000, 0x07003800}, {0xE7000000, 0}, {0xF5400200, 0x00700000}, {0xF2000000, 0x000C00C}},
         0},
        {"8-bit: own table, then stale", 8, 2, 0x0A, 0, 0, 0,
         commands{{0xE3001001, tlut_word(2)}} + own_table_load +
             commands{{0xFD500000, texels},     {0xF5500000, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x07007800},
                      {0xE7000000, 0},          {0xF5480200, 0x00000000}, {0xF2000000, 0x01C004}},
         0xFFFF},
        {"32-bit loads as 8-bit, 4 wide", 4, 4, 0x18, 0, 0, 0,
         commands{{0xE3001001, tlut_word(0)}} + own_table_load +
             commands{{0xFD500000, texels},     {0xF5500000, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x07007800},
                      {0xE7000000, 0},          {0xF5480200, 0x00000000}, {0xF2000000, 0x000C00C}},
         0xFFFF},
        {"16-bit 64x64: count limited, wrap fields", 64, 64, 0x13, 0, 0xFFFF, 0x00064F40,
         commands{{0xE3001001, tlut_word(3)}, {0xFD100000, texels}, {0xF5100000, 0x07000000}, {0xE6000000, 0},
                  {0xF3000000, 0x077FF080}, {0xE7000000, 0}, {0xF5102000, 0x00074330}, {0xF2000000, 0x000FC0FC}},
         0xFFFF},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart_list();
        image(c.w, c.h, c.format);
        // Has to follow image(), which sets this byte to 0. The case with slot 0x20 expects this 7
        // as the palette in its tile command.
        put_u8(entry + 5, 7);
        put_u8(sprite + 0x0C, c.slot);
        put_u32(sprite + 0x08, c.mode_word);
        put_u16(ram::gfx2d_draw_state_addr + 2, c.stale_before);
        run(fn::load_sprite_texture, sprite, entry);
        EXPECT_EQ(emitted(), c.expected);
        // Loading the cached table clears the flag, and a sprite's own full table sets it, because
        // the cached colours are then gone from texture memory.
        EXPECT_EQ(palette_stale(), c.stale_after);
    }
}

// The second texture goes to word 0x80 when it is 4-bit or 8-bit, below the palette at 0x100, and
// to 0x100 when it is 16-bit. It is drawn through tile 1, and a stale table stays marked stale.
TEST_F(TextureLoads, SecondTextureLoadsNoPaletteAndKeepsTheFlag) {
    const LoadCase cases[] = {
        {"4-bit at 0x80 with the palette", 32, 16, 0x01, 3, 0xFFFF, 0,
         {{0xFD500000, texels}, {0xF5500080, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x0707F400}, {0xE7000000, 0},
          {0xF5400480, 0x01300000}, {0xF2000000, 0x0107C03C}},
         0xFFFF},
        {"16-bit at 0x100", 4, 2, 0x10, 3, 0, 0,
         {{0xFD500000, texels}, {0xF5500100, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x07007800}, {0xE7000000, 0},
          {0xF5500300, 0x01000000}, {0xF2000000, 0x0100C004}},
         0},
        {"8-bit at 0x80", 16, 2, 0x08, 3, 0, 0,
         {{0xFD500000, texels}, {0xF5500080, 0x07000000}, {0xE6000000, 0}, {0xF3000000, 0x0700F400}, {0xE7000000, 0},
          {0xF5480480, 0x01000000}, {0xF2000000, 0x0103C004}},
         0},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        restart_list();
        image(c.w, c.h, c.format);
        put_u8(sprite + 0x0C, c.slot);
        put_u16(ram::gfx2d_draw_state_addr + 2, c.stale_before);
        run(fn::load_sprite_second_texture, sprite, entry);
        EXPECT_EQ(emitted(), c.expected);
        EXPECT_EQ(palette_stale(), c.stale_after);
    }
}

TEST_F(TextureLoads, BadAddressesEndTheProgram) {
    // An 8-bit image, because its loader has to follow the sprite's own palette pointer, which is
    // the last address made bad below.
    image(8, 8, 0x08);
    EXPECT_FATAL(run(fn::load_sprite_texture, sprite, 0x9FFFFFF8u), 1, "load_sprite_texture");
    EXPECT_FATAL(run(fn::load_sprite_second_texture, 0x9FFFFFF0u, entry), 1, "load_sprite_second_texture");
    put_u32(sprite + 0x34, 0x9FFFFF00u);
    EXPECT_FATAL(run(fn::load_sprite_texture, sprite, entry), 1, "load_sprite_texture");
    // A format code past the five table entries.
    image(8, 8, 0x05);
    // The palette pointer is still bad here, but this loader reads no palette, so the format code
    // is what ends the run.
    EXPECT_FATAL(run(fn::load_sprite_second_texture, sprite, entry), 1, "load_sprite_second_texture");
}

} // namespace
