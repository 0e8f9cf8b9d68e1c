/*
 * Fills text slots with strings or hexadecimal values, runs draw_text_slots and compares the
 * display list it wrote with the expected commands. The fixture gives each entry of the two glyph
 * tables its own texture position, so a rectangle shows which character was drawn. drawn() checks
 * and strips the fixed font set-up and hands back the rest, three commands for each character.
 * Drawing appends at dl_head, so a test that draws twice has to call rezero_list() in between.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/expansion.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t list_at = 0x80400000;
constexpr uint32_t string_at = us::expansion::fn::queue_mode_files_a.addr.vram;
constexpr uint32_t slots_at = us::game_state_addr + 0x64;

using Listing = std::vector<std::string>;

const Listing font_setup = {
    "call 0x8006C6E0",
    "set_texture_image format=0x0 texel_size=0x2 width=0x0 address=0x8006C8F8",
    "tile_sync",
    "set_tile 0x000100 0x07000000",
    "load_sync",
    "load_tlut 0x000000 0x0703C000",
    "pipe_sync",
    "set_texture_image format=0x2 texel_size=0x2 width=0x0 address=0x80355800",
    "set_tile 0x500000 0x07040100",
    "load_sync",
    "load_block 0x000000 0x073FF100",
    "pipe_sync",
    "set_tile 0x401000 0x00040100",
    "set_tile_size 0x000000 0x001FC07C",
};

class TextSlots : public GameTest {
protected:
    TextSlots() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(ram::dl_head.addr, list_at);
        // String glyph i at (s, t) = (0x100 + i, 0x200 + i); hexadecimal digit d at (0x300 + d, 0x400 + d).
        for (uint32_t i = 0; i < 75; i++) {
            // The 75 entries run from '0' to 'z', so an index is the character code less 48: 'A'
            // gives 65 - 48 = 17.
            put_u16(ram::string_glyphs + 4 * i, static_cast<uint16_t>(0x100 + i));
            put_u16(ram::string_glyphs + 4 * i + 2, static_cast<uint16_t>(0x200 + i));
        }
        for (uint32_t d = 0; d < 16; d++) {
            put_u16(ram::hex_glyphs + 4 * d, static_cast<uint16_t>(0x300 + d));
            put_u16(ram::hex_glyphs + 4 * d + 2, static_cast<uint16_t>(0x400 + d));
        }
    }

    void rezero_list() { put_u32(ram::dl_head.addr, list_at); }

    // What was drawn after the font set-up, which every call starts with.
    Listing drawn() {
        run(fn::draw_text_slots);
        Listing all = support::describe_display_list(rdram, list_at, u32(ram::dl_head.addr), 0, 0);
        EXPECT_GE(all.size(), font_setup.size());
        EXPECT_EQ(Listing(all.begin(), all.begin() + 14), font_setup);
        return Listing(all.begin() + 14, all.end());
    }

    // One character: rectangle corners in 10.2 as the command holds them, then its texture start.
    static Listing glyph(uint32_t xl, uint32_t yl, uint32_t xh, uint32_t yh, uint32_t s, uint32_t t) {
        char rect[64], tex[64];
        // The command holds the lower right corner in its first word and the upper left in its
        // second; 10 pixels are 40 in 10.2.
        std::snprintf(rect, sizeof rect, "texture_rectangle 0x%06X 0x%08X", xh << 12 | yh, xl << 12 | yl);
        std::snprintf(tex, sizeof tex, "rdp_half_1 0x000000 0x%08X", s << 16 | t);
        return {rect, tex, "rdp_half_2 0x000000 0x10000400"};
    }
    static Listing join(std::initializer_list<Listing> parts) {
        Listing out;
        for (const Listing& p : parts) {
            out.insert(out.end(), p.begin(), p.end());
        }
        return out;
    }
};

TEST_F(TextSlots, StringsSkipSpacesAndBorrowTheColonForThePeriod) {
    // The length of 5 takes in the closing zero byte, which ends the string for the drawing
    // routine.
    put_bytes(string_at, std::string("A B.", 5));
    // Cells are 8 pixels wide and glyphs 7: from x = 10 the 'A' spans 40 to 68, and 'B' starts at
    // (10 + 16) * 4 = 104.
    run(fn::set_text_slot, 5, string_at, 10, 20);
    // 'A' is entry 17, 'B' entry 18 two cells on, '.' entry 10 ( ':' ) one more on.
    EXPECT_EQ(drawn(), join({glyph(40, 80, 68, 108, 0x111, 0x211), glyph(104, 80, 132, 108, 0x112, 0x212),
                             glyph(136, 80, 164, 108, 0x10A, 0x20A)}));
}

TEST_F(TextSlots, OnlySpacesOrCharactersWithoutAGlyphDrawNothingButAdvance) {
    put_bytes(string_at, std::string("   ", 4));
    run(fn::set_text_slot, 0, string_at, 0, 0);
    EXPECT_TRUE(drawn().empty());

    rezero_list();
    // '!' lies below '0' and '{' above 'z': both advance like a space.
    put_bytes(string_at, std::string("!{0", 4));
    run(fn::set_text_slot, 0, string_at, 0, 0);
    EXPECT_EQ(drawn(), glyph(64, 0, 92, 28, 0x100, 0x200));
}

TEST_F(TextSlots, HexValuesDrawEightDigitsMostSignificantFirst) {
    // Slot 47 is the last one. Leading zeros are drawn too, and each digit starts 8 pixels, or 32
    // in 10.2, after the one before.
    run(fn::set_text_slot_hex, 47, 0x0000ABCDu, 0, 8);
    Listing expected;
    const uint32_t digits[] = {0, 0, 0, 0, 0xA, 0xB, 0xC, 0xD};
    for (uint32_t i = 0; i < 8; i++) {
        expected = join({expected, glyph(32 * i, 32, 32 * i + 28, 60, 0x300 + digits[i], 0x400 + digits[i])});
    }
    EXPECT_EQ(drawn(), expected);
}

TEST_F(TextSlots, TheKindByteDecidesWhichWordIsShown) {
    put_bytes(string_at, std::string("0", 2));
    run(fn::set_text_slot, 3, string_at, 0, 0);
    run(fn::set_text_slot_hex, 3, 0x11111111u, 0, 0);
    EXPECT_EQ(u32(slots_at + 16 * 3 + 8), string_at); // the string word is kept
    // Eight digits of three commands each: the value is drawn and the kept string is not.
    EXPECT_EQ(drawn().size(), 8u * 3u);

    rezero_list();
    run(fn::clear_text_slot, 3);
    EXPECT_TRUE(drawn().empty());

    run(fn::set_text_slot_hex, 1, 0u, 0, 0);
    run(fn::set_text_slot_hex, 2, 0u, 0, 0);
    rezero_list();
    run(fn::clear_text_slots);
    EXPECT_TRUE(drawn().empty());
}

// Cutting a glyph moves its texture start as well, so the part still visible keeps its own texels
// instead of showing the glyph's beginning.
TEST_F(TextSlots, LeftOrAboveTheScreenTheGlyphIsCutAndItsTextureShifted) {
    put_bytes(string_at, std::string("0", 2));
    run(fn::set_text_slot, 0, string_at, -4, 10);
    // Left edge clamped to 0, right edge at 3; s grows by 128 per pixel cut.
    EXPECT_EQ(drawn(), glyph(0, 40, 12, 68, 0x100 + 4 * 128, 0x200));

    rezero_list();
    run(fn::set_text_slot, 0, string_at, 16, -3);
    // At y = -3 the bottom edge is (-3 + 7) * 4 = 16, and t grows by 32 for each of the three rows
    // cut.
    EXPECT_EQ(drawn(), glyph(64, 0, 92, 16, 0x100, 0x200 + 3 * 32));

    rezero_list();
    // A glyph entirely off the top: both of its y corners become 0.
    run(fn::set_text_slot, 0, string_at, 16, -9);
    EXPECT_EQ(drawn(), glyph(64, 0, 92, 0, 0x100, 0x200 + 9 * 32));
}

TEST_F(TextSlots, ASlotNumberOutsideTheTableEndsTheProgramNamingTheRoutine) {
    EXPECT_FATAL(run(fn::set_text_slot, 48, string_at, 0, 0), 1, "set_text_slot (0x800039F4): text slot 48");
    EXPECT_FATAL(run(fn::set_text_slot_hex, -1, 0, 0, 0), 1, "set_text_slot_hex (0x80003A24): text slot -1");
    // Only the low 16 bits of the number count: 0x10030 becomes 0x30, which is 48 and one past the
    // last slot.
    EXPECT_FATAL(run(fn::clear_text_slot, 0x10030), 1, "clear_text_slot (0x800039D8): text slot 48");
}

} // namespace
