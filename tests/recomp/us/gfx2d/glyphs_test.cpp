// Glyph drawing: texture and palette loads only on change, rectangles, clipping, scale, copy
// and high-resolution modes, and blanks.
#include <gtest/gtest.h>

#include <tuple>

#include "glyph_test.hpp"

namespace us_test {
namespace {

using GlyphDrawing = GlyphTest;

TEST_F(GlyphDrawing, OneSheetLoadsOnceAndAPaletteChangeReloads) {
    set_type(5); // palette digit sheet 48 x 32, five digits a row
    draw(1, 10, 20, 2);
    draw(7, 18, 20, 2);
    const commands first = emitted();
    const commands loads = {{0xE3001001, 0x00008000}, {0xFD100000, palettes + 0x200 * 5 + 64},
                            {0xE8000000, 0},          {0xF50001F0, 0x07000000},
                            {0xE6000000, 0},          {0xF0000000, 0x0703C000},
                            {0xE7000000, 0},          {0xFD500000, sheet},
                            {0xF5500000, 0x070681A0}, {0xE6000000, 0},
                            {0xF3000000, 0x0717F2AB}, {0xE7000000, 0},
                            {0xF5400600, 0x00F681A0}, {0xF2000000, 0x000BC07C}};
    ASSERT_EQ(first.size(), 14u + 3 + 3);
    EXPECT_EQ(commands(first.begin(), first.begin() + 14), loads);
    // Digit 7: row 1, column 2 of the sheet.
    EXPECT_EQ(glyphs()[1], (glyph{72, 80, 104, 144, 16 * 32, 16 * 32, 0x400, 0x400}));

    // A new palette on the same sheet loads both again.
    restart_list();
    draw(3, 26, 20, 4);
    EXPECT_EQ(emitted().size(), 17u);
    EXPECT_EQ(emitted()[1].w1, palettes + 0x200 * 5 + 128);
}

TEST_F(GlyphDrawing, TintChangeReloadsTheSameTexture) {
    set_type(2);
    put_u32(tinted, 1);
    put_bytes(ram::element_colour_table.addr + 3 * 4, std::string_view("\x10\x20\x30", 3));
    // Codes 0x40 and 0x41 share one 96-byte pair.
    draw(0x40, 10, 20, 4);
    draw(0x41, 16, 20, 4);
    const commands list = emitted();
    const commands loads = {{0xFA000000, 0x10203080}, {0xE3001001, 0},          {0xFD900000, 0x80352800 + 96 * 0x20},
                            {0xF5900000, 0x07064190}, {0xE6000000, 0},          {0xF3000000, 0x0702F800},
                            {0xE7000000, 0},          {0xF5800200, 0x00F64190}, {0xF2000000, 0x0003C02C}};
    ASSERT_EQ(list.size(), 9u + 3 + 3);
    EXPECT_EQ(commands(list.begin(), list.begin() + 9), loads);
    EXPECT_EQ(glyphs()[1].s, 8 * 32); // odd code: right-hand glyph of the pair
    restart_list();
    draw(0x41, 22, 20, 5);
    EXPECT_EQ(emitted().size(), 12u);
}

// A text finds the glyph drawer's neighbours through the lookup: one replaced for the test is
// called for every glyph, and its answer (nothing to draw) holds.
TEST_F(GlyphDrawing, TextReachesAReplacedNeighbourForEveryGlyph) {
    support::RoutineStub rectangle(fn::glyph_rectangle);
    put_bytes(0x80300000, "AB\xFF\x11");
    run(fn::draw_text, 0x80300000u, int16_t{100}, int16_t{50}, uint8_t{1}, int16_t{-1});
    ASSERT_EQ(rectangle.call_count(), 2u);
    EXPECT_EQ((rectangle.calls()[1].args<int16_t, int16_t>()), std::make_tuple(int16_t{106}, int16_t{50}));
    EXPECT_TRUE(emitted().empty());
}

TEST_F(GlyphDrawing, RectanglesByModeScaleAndClip) {
    const struct {
        const char* name;
        uint32_t copy;
        float scale;
        uint8_t high_resolution;
        uint16_t placement;
        int16_t x;
        glyph expected;
    } cases[] = {
        {"filled", 0, 1.0f, 0, 0, 10, {40, 80, 88, 128, 0, 0, 0x400, 0x400}},
        {"copy", 1, 1.0f, 0, 0, 10, {40, 80, 84, 124, 0, 0, 0x1000, 0x400}},
        {"half scale centred", 0, 0.5f, 0, 0, 10, {52, 92, 76, 116, 0, 0, 0x800, 0x800}},
        {"half scale from corner", 0, 0.5f, 0, 0x0800, 10, {40, 80, 64, 104, 0, 0, 0x800, 0x800}},
        {"high resolution", 0, 1.0f, 1, 0, 10, {80, 160, 176, 256, 0, 0, 0x200, 0x200}},
        // Clip window 2 starts at x 13: three pixels cut, three texels on.
        {"cut left", 0, 1.0f, 0, 0x0420, 10, {52, 80, 88, 128, 96, 0, 0x400, 0x400}},
        {"cut right", 0, 1.0f, 0, 0x0420, 95, {380, 80, 404, 128, 0, 0, 0x400, 0x400}},
    };
    const uint32_t window2 = ram::clip_windows.addr + 2 * 16;
    put_u16(window2 + 8, 13);
    put_u16(window2 + 10, 0);
    put_u16(window2 + 12, 100);
    put_u16(window2 + 14, 200);
    set_type(1);
    for (const auto& k : cases) {
        put_u32(state + 0x28, k.copy);
        set_scale(k.scale, k.scale);
        put_u8(us::game_state_addr + 0x12, k.high_resolution);
        put_u16(state + 0x2C, k.placement);
        put_u32(state + 0x04, 0);
        restart_list();
        draw(5, k.x, 20, 1);
        ASSERT_EQ(glyphs().size(), 1u) << k.name;
        EXPECT_EQ(glyphs()[0], k.expected) << k.name;
    }
}

TEST_F(GlyphDrawing, NothingOutsideTheFrameAndNothingForBlanks) {
    put_u8(0x8007C720, 0xF6);
    put_u8(0x8007C721, 0x21);
    put_u8(0x8007C728, 0x20);
    const struct {
        const char* name;
        int32_t type;
        uint8_t variant;
        uint16_t code;
        int16_t x;
        size_t commands;
    } cases[] = {
        {"off the right", 1, 0, 5, 320, 0},
        {"off the left", 1, 0, 5, -12, 0},
        {"one-byte blank", 2, 0, 0x20, 10, 0},
        {"two-byte blank", 1, 0, 0x21, 10, 0},
        {"two-byte blank of variant 1 is a glyph", 1, 1, 0x21, 10, 17},
        {"a one-byte glyph", 2, 0, 0x21, 10, 17},
    };
    for (const auto& k : cases) {
        set_type(k.type);
        put_u8(state, k.variant);
        put_u8(state + 0x01, 0xFF);
        put_u32(state + 0x04, 0);
        restart_list();
        draw(k.code, k.x, 20, 1);
        EXPECT_EQ(emitted().size(), k.commands) << k.name;
    }
}

TEST_F(GlyphDrawing, MirroredFontGlyphsReadFromTheMirrorHalf) {
    set_type(1);
    put_u16(state + 0x88, 0x60);
    draw(5, 10, 20, 1);
    EXPECT_EQ(glyphs()[0].s, 0x7E80);
    EXPECT_EQ(glyphs()[0].t, 0x7E80);
}

TEST_F(GlyphDrawing, ImageAddressesByTypeAndVariant) {
    put_u8(0x8007C758 + 0x30, 0x0B); // pair 5, right-hand glyph
    const struct {
        int32_t type;
        uint8_t variant;
        uint16_t code;
        uint32_t address;
    } cases[] = {
        {1, 0, 300, 0x803A9000 + 96 * 300}, {1, 1, 300, 0x80281D40},          {1, 2, 300, 0x80281D40 + 96 * 300},
        {1, 3, 300, 0x8023DC00 + 96 * 300}, {1, 7, 2, 0x8023DC00 + 96 * 2},   {2, 0, 0x41, 0x80352800 + 96 * 0x20},
        {3, 0, 300, 0x803A9000},            {4, 0, 0x30, 0x80352800 + 96 * 5}, {9, 0, 3, sheet},
    };
    for (const auto& k : cases) {
        set_type(k.type);
        put_u8(state, k.variant);
        EXPECT_EQ(run(fn::glyph_image_address, k.code), k.address) << k.type << " " << int{k.variant};
    }
}

} // namespace
} // namespace us_test
