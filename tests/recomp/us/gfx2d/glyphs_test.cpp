// Glyph drawing: texture and palette loads only on change, rectangles, clipping, scale, copy
// and high-resolution modes, and blanks.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "glyph_test.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us_test {
namespace {

using GlyphDrawing = GlyphTest;

// Digits 1 and 7 sit on one sheet, so the second draw adds just its rectangle: three commands,
// against fourteen for the palette and sheet loads.
TEST_F(GlyphDrawing, OneSheetLoadsOnceAndAPaletteChangeReloads) {
    set_type(5); // palette digit sheet 48 x 32, five digits a row
    draw(1, 10, 20, 2);
    draw(7, 18, 20, 2);
    const commands first = emitted();
    // Colour 2 starts 2 * 32 = 64 bytes into entry 5 of the palette table, since a palette is
    // sixteen 16-bit colours.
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
    // The sheet's address has not changed, but the new colour alone brings back all the load
    // commands before the rectangle: 14 + 3 = 17.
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
    // A tinted glyph loads no palette: 0xE3001001 with 0 switches the lookup table off. The colour
    // goes out as 0x10203080, three bytes from the tint table and the alpha 0x80 that the fixture
    // keeps in the element colour.
    const commands loads = {
        {0xFA000000, 0x10203080}, {0xE3001001, 0},          {0xFD900000, us::gfx2d::ram::one_byte_font + 96 * 0x20},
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
    // The pair FF 11 closes the text, so A and B are the two glyphs, 6 pixels apart.
    put_bytes(0x80300000, "AB\xFF\x11");
    run(fn::draw_text, 0x80300000u, int16_t{100}, int16_t{50}, uint8_t{1}, int16_t{-1});
    ASSERT_EQ(rectangle.call_count(), 2u);
    EXPECT_EQ((rectangle.calls()[1].args<int16_t, int16_t>()), std::make_tuple(int16_t{106}, int16_t{50}));
    EXPECT_TRUE(emitted().empty());
}

// A text or number whose glyph neighbours are all this build's own runs their bodies in one pass;
// with one of them replaced (here by a routine that passes the call on to the same body) every
// neighbour is called through the lookup, routine by routine. Both leave the same list and the
// same drawing state, whatever the scale, mode, clip, tint and mirror.
class GlyphRuns : public GlyphTest {
protected:
    static constexpr uint32_t text_at = 0x80300000;
    static constexpr uint32_t state_bytes = 0x94;

    // Type 0 draws the text; any other value is the draw type for the number.
    struct setting {
        const char* what; // "text" or a number's draw type
        int32_t type;
        float sx, sy;
        uint32_t copy;
        uint8_t high_resolution;
        uint16_t placement, parent_flags;
        uint32_t tinted;
        int16_t x, y;
    };
    struct outcome {
        commands list;
        std::vector<uint8_t> state;
        int16_t result;
        size_t through_calls;
    };

    outcome draw_with(const setting& k, bool routine_by_routine) {
        put_u32(state + 0x8C, static_cast<uint32_t>(k.type));
        set_scale(k.sx, k.sy);
        put_u32(state + 0x28, k.copy);
        put_u8(us::game_state_addr + 0x12, k.high_resolution);
        put_u16(state + 0x2C, k.placement);
        put_u16(state + 0x88, k.parent_flags);
        put_u32(tinted, k.tinted);
        // Forgets the last colour, the last texture and the glyph counter. Without this the second
        // of two equal draws would find its sheet loaded and emit a shorter list.
        put_u8(state + 0x01, 0xFF);
        put_u32(state + 0x04, 0);
        put_u16(state + 0x2E, 0);
        // These bytes are part of the compared state, so values from an earlier draw must not
        // carry over into one of the two ways.
        for (uint32_t a = state + 0x10; a < state + 0x28; a++) {
            put_u8(a, 0);
        }
        restart_list();
        // Fetched before the stub goes in: a lookup made afterwards would find the stub, and
        // passing the call on would never end.
        recomp_func_t* const own = recomp::get_function(static_cast<int32_t>(fn::glyph_texture_steps.addr.vram));
        std::optional<support::RoutineStub> through;
        if (routine_by_routine) {
            through.emplace(fn::glyph_texture_steps, [own](uint8_t* m, recomp_context* c) { own(m, c); });
        }
        outcome out{};
        if (k.type == 0) {
            // The literal is split because a hex escape runs on as long as hex digits follow: the
            // 05 directly before CD would be read as one number.
            put_bytes(text_at, "AB\xF6\x05" "CD\xFF\x03" "E\xFF\x10" "FG\xFF\x11");
            out.result = static_cast<int16_t>(run(fn::draw_text, text_at, k.x, k.y, uint8_t{2}, int16_t{-1}));
        } else {
            out.result = static_cast<int16_t>(
                run(fn::draw_number, int32_t{-40719}, k.x, k.y, uint8_t{3}, int16_t{-1}, uint8_t{6}, uint16_t{0x06}));
        }
        out.through_calls = through ? through->call_count() : 0;
        out.list = emitted();
        for (uint32_t a = state; a < state + state_bytes; a++) {
            out.state.push_back(u8(a));
        }
        return out;
    }

    // The two checks on the routine-by-routine draw give the comparison its worth: two empty lists
    // would match, and so would two one-pass draws if the stub were never reached.
    void expect_same(const setting& k, const std::string& name) {
        const outcome routines = draw_with(k, true);
        const outcome pass = draw_with(k, false);
        ASSERT_FALSE(routines.list.empty()) << name;
        EXPECT_GT(routines.through_calls, 0u) << name;
        EXPECT_EQ(pass.list, routines.list) << name;
        EXPECT_EQ(pass.state, routines.state) << name;
        EXPECT_EQ(pass.result, routines.result) << name;
    }

    GlyphRuns() {
        put_u8(us::gfx2d::ram::two_byte_blank_lead.addr, 0xF6);
        put_u8(us::gfx2d::ram::two_byte_blank_trail.addr, 0x21);
        put_u8(us::gfx2d::ram::one_byte_blank.addr, 0x20);
        for (uint32_t c = 0; c < 256; c++) {
            // Because 7 is odd, the 256 codes still get 256 different bytes after the cut to eight
            // bits, so a wrong lookup shows. Code 0x30 gives 0x150, kept as 0x50.
            put_u8(ram::half_width_map.addr + c, static_cast<uint8_t>(c * 7));
        }
        put_bytes(ram::element_colour_table.addr, std::string_view("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xA0\xB0\xC0", 12));
        // Placement 0x0420 asks for this window: 0x0400 turns clipping on and the 2 sits in bits 4
        // to 7. The top edge at 27 cuts into glyphs drawn at y 20.
        const uint32_t window2 = ram::clip_windows.addr + 2 * 16;
        put_u16(window2 + 8, 13);
        put_u16(window2 + 10, 27);
        put_u16(window2 + 12, 100);
        put_u16(window2 + 14, 60);
    }
};

TEST_F(GlyphRuns, OnePassLeavesWhatTheRoutinesLeave) {
    // After the name come draw type, two scales, copy, high resolution, placement, parent flags,
    // tint, x and y. Placement 0x0800 scales from the corner instead of the centre, and parent
    // flags 0x60 mirror both axes.
    const setting cases[] = {
        {"text", 0, 1.0f, 1.0f, 0, 0, 0, 0, 0, 10, 20},
        {"text tinted", 0, 1.0f, 1.0f, 0, 0, 0, 0, 1, 10, 20},
        {"text scaled down", 0, 0.5f, 0.75f, 0, 0, 0, 0, 1, 10, 20},
        {"text scaled up, uneven", 0, 1.3f, 1.7f, 0, 0, 0, 0, 0, 10, 20},
        {"text from the corner", 0, 0.7f, 0.7f, 0, 0, 0x0800, 0, 0, 10, 20},
        {"text in copy mode", 0, 1.0f, 1.0f, 1, 0, 0, 0, 0, 10, 20},
        {"text on the high-resolution screen", 0, 1.0f, 1.0f, 0, 1, 0, 0, 1, 10, 20},
        {"text cut by clip window 2", 0, 0.9f, 1.1f, 0, 0, 0x0420, 0, 0, 5, 20},
        {"text mirrored", 0, 1.0f, 1.0f, 0, 0, 0, 0x60, 0, 10, 20},
        {"text off the left", 0, 1.0f, 1.0f, 0, 0, 0, 0, 0, -30, 20},
        {"text across the right edge", 0, 1.0f, 1.0f, 0, 0, 0, 0, 0, 290, 20},
        {"font number", 3, 1.0f, 1.0f, 0, 0, 0, 0x60, 1, 10, 20},
        {"half-width number", 4, 0.6f, 1.0f, 0, 0, 0, 0, 0, 10, 20},
        {"digit sheet number", 5, 1.0f, 1.0f, 0, 0, 0, 0, 0, 10, 20},
        {"large digit sheet number, scaled", 9, 1.5f, 0.5f, 0, 1, 0, 0, 1, 10, 20},
        {"wide digit sheet number, clipped", 13, 1.0f, 1.0f, 0, 0, 0x0420, 0, 0, 8, 20},
    };
    for (const setting& k : cases) {
        expect_same(k, k.what);
    }
}

// Every draw type's sheet, tinted and through its palette: the one pass loads each texture size
// with the words the routines work out from the size they leave in the drawing state.
TEST_F(GlyphRuns, EveryDrawTypeLoadsItsSheetAsTheRoutinesDo) {
    for (int32_t type = 3; type <= 15; type++) {
        for (const uint32_t tinted : {0u, 1u}) {
            const setting k{"number", type, 1.0f, 1.0f, 0, 0, 0, 0, tinted, 10, 20};
            expect_same(k, "draw type " + std::to_string(type) + (tinted != 0 ? ", tinted" : ""));
        }
    }
}

TEST_F(GlyphRuns, RandomSettings) {
    // The fixed seed gives the same 150 settings in each run, and because a braced list is
    // evaluated from left to right the fields take their numbers in a fixed order. A failing round
    // can be found again by its number.
    std::mt19937 rng(1212);
    const int32_t types[] = {0, 3, 4, 5, 8, 9, 13, 15};
    const uint16_t placements[] = {0, 0x0800, 0x0420, 0x0C20};
    for (int round = 0; round < 150; round++) {
        // From 1/16 to 40/16 in steps of a sixteenth, exact in a float and never zero.
        const auto scale = [&] { return static_cast<float>(rng() % 40 + 1) / 16.0f; };
        const setting k{"random",
                        types[rng() % std::size(types)],
                        scale(),
                        scale(),
                        static_cast<uint32_t>(rng() % 3 == 0),
                        static_cast<uint8_t>(rng() & 1),
                        placements[rng() % std::size(placements)],
                        static_cast<uint16_t>((rng() & 3) << 5),
                        static_cast<uint32_t>(rng() & 1),
                        static_cast<int16_t>(static_cast<int>(rng() % 360) - 30),
                        static_cast<int16_t>(static_cast<int>(rng() % 260) - 20)};
        // Compared directly instead of through expect_same, whose check for a non-empty list could
        // fail here: x reaches 329, past the right edge at 320.
        const outcome routines = draw_with(k, true);
        const outcome pass = draw_with(k, false);
        ASSERT_EQ(pass.list, routines.list) << round;
        ASSERT_EQ(pass.state, routines.state) << round;
        ASSERT_EQ(pass.result, routines.result) << round;
    }
}

// A 12 x 12 glyph at (10, 20) covers quarter pixels 40 to 88 and 80 to 128. Copy mode includes the
// last pixel, so right and bottom are 4 less, and its x step is 4 texels. At half scale the
// centred glyph is 6 wide and moves in by 3: (10 + 3) * 4 = 52. High resolution doubles the
// coordinates and halves the steps.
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
    // The right edge 100 belongs to the window: a glyph at x 95 ends at (100 + 1) * 4 = 404
    // instead of 428. The y range 0 to 200 leaves the rows uncut.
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

// The positions are the closest that draw nothing: a glyph 12 wide at x -12 ends at 0, and one at
// 320 starts just past the frame.
TEST_F(GlyphDrawing, NothingOutsideTheFrameAndNothingForBlanks) {
    put_u8(us::gfx2d::ram::two_byte_blank_lead.addr, 0xF6);
    put_u8(us::gfx2d::ram::two_byte_blank_trail.addr, 0x21);
    put_u8(us::gfx2d::ram::one_byte_blank.addr, 0x20);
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
        // Each glyph drawn has to load its palette and texture again, or the count would fall
        // short of 14 + 3 = 17.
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
    // In s10.5 this is 32384 / 32 = 1012, twelve texels short of 1024, so the 12-texel glyph ends
    // exactly at 1024; t does the same.
    EXPECT_EQ(glyphs()[0].s, 0x7E80);
    EXPECT_EQ(glyphs()[0].t, 0x7E80);
}

// Font addresses move by 96 bytes a glyph. For code 300 variant 0 indexes the main font, while
// variant 1 answers the page's start; variants 3 and 7 share one buffer. Type 2 halves the code,
// as two glyphs share 96 bytes: 0x41 / 2 = 0x20. Type 4 maps the code first, then halves the
// result.
TEST_F(GlyphDrawing, ImageAddressesByTypeAndVariant) {
    put_u8(us::gfx2d::ram::half_width_map.addr + 0x30, 0x0B); // pair 5, right-hand glyph
    const struct {
        int32_t type;
        uint8_t variant;
        uint16_t code;
        uint32_t address;
    } cases[] = {
        {1, 0, 300, us::gfx2d::ram::two_byte_font + 96 * 300},
        {1, 1, 300, ::us::gfx2d::ram::two_byte_font_page},
        {1, 2, 300, ::us::gfx2d::ram::two_byte_font_page + 96 * 300},
        {1, 3, 300, us::frontend::shared::ram::squad_plate_scratch + 96 * 300},
        {1, 7, 2, us::frontend::shared::ram::squad_plate_scratch + 96 * 2},
        {2, 0, 0x41, us::gfx2d::ram::one_byte_font + 96 * 0x20},
        {3, 0, 300, us::gfx2d::ram::two_byte_font},
        {4, 0, 0x30, us::gfx2d::ram::one_byte_font + 96 * 5},
        {9, 0, 3, sheet},
    };
    for (const auto& k : cases) {
        set_type(k.type);
        put_u8(state, k.variant);
        EXPECT_EQ(run(fn::glyph_image_address, k.code), k.address) << k.type << " " << int{k.variant};
    }
}

} // namespace
} // namespace us_test
