#pragma once
// The element drawing state as the element drawer leaves it before the first glyph, and the
// glyphs of an emitted list read back from their rectangles.
#include <cstdint>
#include <vector>

#include "gfx2d_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/gfx2d.hpp"

namespace us_test {

class GlyphTest : public Gfx2dTest {
protected:
    static constexpr uint32_t state = us::ram::element_draw_state_addr;
    static constexpr uint32_t tinted = us::gfx2d::ram::element_tinted.addr,
                              proportional = us::gfx2d::ram::proportional_text.addr;
    // Every digit sheet of the image table, as the test's lookup answers.
    static constexpr uint32_t sheet = 0x80600000;
    static constexpr uint32_t palettes = 0x80610000;

    GlyphTest() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u8(state + 0x00, 0);       // draw variant
        put_u8(state + 0x01, 0xFF);    // last colour
        put_u32(state + 0x04, 0);      // last texture
        put_u32(state + 0x28, 0);      // copy mode
        put_u16(state + 0x2C, 0);      // placement
        put_u16(state + 0x2E, 0);      // glyph counter
        put_u8(state + 0x38, 0);
        put_u8(state + 0x39, 0);
        put_f32(state + 0x3C, 1.0f);
        put_f32(state + 0x40, 1.0f);
        for (uint32_t t = 0; t < 16; t++) {
            put_u32(state + 0x44 + 4 * t, palettes + 0x200 * t);
        }
        put_u32(state + 0x84, 0);
        put_u16(state + 0x88, 0);
        put_u32(tinted, 0);
        put_u8(proportional, 0);
        put_u32(ram::element_colour_addr + 8, 0);
        put_u16(ram::element_colour_addr + 6, 0x80);
    }

    void draw(uint16_t code, int16_t x, int16_t y, uint8_t colour) { run(fn::draw_glyph, code, x, y, colour); }
    void set_type(int32_t type) { put_u32(state + 0x8C, static_cast<uint32_t>(type)); }
    void set_scale(float sx, float sy) {
        put_f32(state + 0x3C, sx);
        put_f32(state + 0x40, sy);
    }

    // One drawn glyph: its rectangle in quarter pixels and its texture corner in s10.5.
    struct glyph {
        uint32_t left, top, right, bottom;
        int32_t s, t;
        uint32_t dsdx, dtdy;
        bool operator==(const glyph&) const = default;
    };
    std::vector<glyph> glyphs() const {
        std::vector<glyph> out;
        const commands list = emitted();
        for (size_t i = 0; i + 2 < list.size(); i++) {
            if ((list[i].w0 >> 24) != 0xE4) {
                continue;
            }
            const uint32_t st = list[i + 1].w1, steps = list[i + 2].w1;
            out.push_back({(list[i].w1 >> 12) & 0xFFF, list[i].w1 & 0xFFF, (list[i].w0 >> 12) & 0xFFF,
                           list[i].w0 & 0xFFF, static_cast<int16_t>(st >> 16), static_cast<int16_t>(st & 0xFFFF),
                           steps >> 16, steps & 0xFFFF});
        }
        return out;
    }

    // The image table's lookup: every digit sheet at `sheet`.
    support::RoutineStub images{fn::get_image_word8, [](uint8_t*, recomp_context* c) { c->r2 = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(sheet))); }};
};

} // namespace us_test
