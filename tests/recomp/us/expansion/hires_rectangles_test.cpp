// Section 61: double-size sprite pieces, the render set-up twin and the frame-buffer plane, read
// back through the display-list decoder.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "expansion_test.hpp"
#include "support/display_list.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us_test {
namespace {

// Word that holds the address of the next free display-list command. The routines advance it by 8
// bytes a command, so its final value also marks the end of what was emitted.
constexpr uint32_t head_word = us::kernel::ram::dl_head.addr;
constexpr uint32_t list_start = 0x80300000;
constexpr uint32_t piece_at = 0x80310000;
constexpr uint32_t sprite_at = 0x80310100;

struct words {
    uint32_t w0, w1;
    bool operator==(const words&) const = default;
};

// Fixture that starts each test with an empty list at list_start. A test that calls a routine
// several times has to put the head back itself, or emitted() would return the earlier commands
// too.
class HiresTest : public ExpansionTest {
protected:
    HiresTest() { put_u32(head_word, list_start); }
    // Decodes from list_start up to the current head and keeps just the two raw words of each
    // command, so a whole list compares with one EXPECT_EQ.
    std::vector<words> emitted() {
        std::vector<words> out;
        for (const recomp::gfx::command& c : support::read_display_list(rdram, list_start, u32(head_word))) {
            out.push_back({c.w0, c.w1});
        }
        return out;
    }
};

struct piece_case {
    const char* what;
    // The top seven bits (word >> 25) choose the form: 19 gives one rectangle, while 0 and 51 give
    // three. The lower 25 bits must not affect the choice.
    uint32_t render_word; // sprite record +0x08
    // xl and yl end up in the second command word (upper left corner), xh and yh in the first
    // (lower right). Each is doubled and cut to 12 bits: xh 80 and yh 60 become 0x0A0 and 0x078.
    int32_t xl, xh, yl, yh, s, t, dsdx, dtdy;
    // Size in texels, needed by the three-rectangle form to find the last column and row. With s
    // 64 and width 16 the right column starts at 64 + 16 * 32 - 40 = 536 (0x218); with t 0 and
    // height 8 the bottom row starts at 216 (0xD8).
    uint8_t width, height;
    std::vector<words> expected;
};

TEST_F(HiresTest, SpritePiecesBecomeDoubleSizeRectangles) {
    // In the three-rectangle form the body stops one unit short (0x09F, not 0x0A0), and a strip 4
    // units thick follows on the right and another below. Each strip halves the step along its
    // length but keeps the full 0x0400 across its thickness. In the masking case xl -8 doubles to
    // -16 and is stored as 0xFF0, and xh 0x900 doubles to 0x1200 and is stored as 0x200.
    const piece_case cases[] = {
        {"mode 19: one rectangle, steps halved, -1024 becomes 0xFE00", 19u << 25, 40, 80, 20, 60, 0, 32, 1024, -1024, 16, 8,
         {{0xE40A0078, 0x00050028}, {0xE1000000, 0x00000020}, {0xF1000000, 0x0200FE00}}},
        {"mode 19 with every lower bit set", (19u << 25) | 0x01FFFFFF, 40, 80, 20, 60, 0, 32, 1024, -1024, 16, 8,
         {{0xE40A0078, 0x00050028}, {0xE1000000, 0x00000020}, {0xF1000000, 0x0200FE00}}},
        {"mode 0: body, right column, bottom row", 0, 40, 80, 20, 60, 64, 0, 1024, 1024, 16, 8,
         {{0xE409F078, 0x00050028}, {0xE1000000, 0x00400000}, {0xF1000000, 0x02000200},
          {0xE40A4078, 0x000A0028}, {0xE1000000, 0x02180000}, {0xF1000000, 0x04000200},
          {0xE40A007C, 0x00050078}, {0xE1000000, 0x004000D8}, {0xF1000000, 0x02000400}}},
        {"mode 51 (bit 30 besides 19's bits) is not the single form", 51u << 25, 40, 80, 20, 60, 64, 0, 1024, 1024, 16, 8,
         {{0xE409F078, 0x00050028}, {0xE1000000, 0x00400000}, {0xF1000000, 0x02000200},
          {0xE40A4078, 0x000A0028}, {0xE1000000, 0x02180000}, {0xF1000000, 0x04000200},
          {0xE40A007C, 0x00050078}, {0xE1000000, 0x004000D8}, {0xF1000000, 0x02000400}}},
        {"doubled coordinates masked to 12 bits, negatives included", 19u << 25, -8, 0x900, 0x7FF, -2, -64, -32, -2048, 3, 1, 1,
         {{0xE4200FFC, 0x00FF0FFE}, {0xE1000000, 0xFFC0FFE0}, {0xF1000000, 0xFC000001}}},
    };
    for (const piece_case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes over the same list, so the head goes back to the start first.
        put_u32(head_word, list_start);
        put_u8(piece_at + 1, c.width);
        put_u8(piece_at + 2, c.height);
        put_u32(sprite_at + 8, c.render_word);
        run(xfn::emit_hires_texture_rectangle, head_word, c.xl, c.xh, c.yl, c.yh, c.s, c.t, c.dsdx, c.dtdy, piece_at, sprite_at);
        // Three commands move the head by 24 bytes, nine by 72.
        EXPECT_EQ(u32(head_word), list_start + 8 * c.expected.size());
        EXPECT_EQ(emitted(), c.expected);
    }
}

TEST_F(HiresTest, PieceOutsideMemoryEndsNamingTheRoutine) {
    support::FatalThrowScope fatal;
    // 0x10 is no valid emulated address for the piece, while the sprite record and the list head
    // are good, so the piece alone causes the error.
    EXPECT_FATAL(run(xfn::emit_hires_texture_rectangle, head_word, 0, 0, 0, 0, 0, 0, 0, 0, 0x10u, sprite_at), 1,
                 "emit_hires_texture_rectangle");
}

// Both forms store their commands through one host pointer once the list's room is checked: a
// list that ends on the last byte of emulated memory takes every word, one a command further on
// ends with the display list's message, nothing written and the head kept.
TEST_F(HiresTest, ListAtTheEndOfMemoryTakesEveryWordAndOnePastItEnds) {
    // Exclusive end: a list that fits exactly leaves the head equal to this address, which must
    // not count as an overrun.
    constexpr uint32_t memory_end = recomp::rdram_rw_end_vaddr;
    const struct {
        const char* what;
        uint32_t render_word;
        std::vector<words> expected;
    } forms[] = {
        {"single form", 19u << 25, {{0xE40A0078, 0x00050028}, {0xE1000000, 0x00400000}, {0xF1000000, 0x02000200}}},
        {"three-rectangle form", 0,
         {{0xE409F078, 0x00050028}, {0xE1000000, 0x00400000}, {0xF1000000, 0x02000200},
          {0xE40A4078, 0x000A0028}, {0xE1000000, 0x02180000}, {0xF1000000, 0x04000200},
          {0xE40A007C, 0x00050078}, {0xE1000000, 0x004000D8}, {0xF1000000, 0x02000400}}},
    };
    put_u8(piece_at + 1, 16);
    put_u8(piece_at + 2, 8);
    for (const auto& f : forms) {
        SCOPED_TRACE(f.what);
        put_u32(sprite_at + 8, f.render_word);
        const auto bytes = static_cast<uint32_t>(8 * f.expected.size());
        // The start from which the form's commands, 24 or 72 bytes, just fill the memory up to its
        // end.
        const uint32_t last_list = memory_end - bytes;
        put_u32(head_word, last_list);
        run(xfn::emit_hires_texture_rectangle, head_word, 40, 80, 20, 60, 64, 0, 1024, 1024, piece_at, sprite_at);
        EXPECT_EQ(u32(head_word), memory_end);
        std::vector<words> stored;
        // emitted() reads from list_start, so this list near the end of memory is read back word
        // by word.
        for (uint32_t a = last_list; a < memory_end; a += 8) {
            stored.push_back({u32(a), u32(a + 4)});
        }
        EXPECT_EQ(stored, f.expected);

        support::FatalThrowScope fatal;
        // The first address leaves room for all commands but the last; the second is too low to be
        // a list at all. Both must fail before the first store.
        for (const uint32_t list : {last_list + 8, 0x10u}) {
            SCOPED_TRACE(list);
            put_u32(head_word, list);
            EXPECT_FATAL(run(xfn::emit_hires_texture_rectangle, head_word, 40, 80, 20, 60, 64, 0, 1024, 1024, piece_at,
                             sprite_at),
                         1, "emit_hires_texture_rectangle (0x80796008): the display list at");
            EXPECT_EQ(u32(head_word), list);
        }
        // This slot still holds the last command of the good run. A routine that stored until it
        // ran out of room would have put the command before it here, 0xE1000000 in place of
        // 0xF1000000.
        EXPECT_EQ(u32(memory_end - 8), f.expected.back().w0) << "the last command kept";
    }
}

// The render-mode words from the bit list, written independently of the routine. The words are
// bit sets: the opaque base already holds alpha-coverage select (0x2000), which 0x1 adds again.
uint32_t first_cycle(uint32_t f) {
    const bool xlu = f & 0x40;
    // Flag 0x40 chooses between two base words, and the later flags only OR bits into the low
    // half. For f = 0x41 the result is 0x004049C0 | 0x200 | 0x3000 = 0x00407BC0.
    uint32_t m = xlu ? 0x004049C0 : 0x00442000;
    if (f & 0x2) {
        m |= 0x8;
        if (xlu) m |= 0x100;
    } else {
        m |= 0x200;
    }
    // On the 0x00442000 base this adds only 0x1000. OR keeps the 0x2000 that is already there from
    // carrying into the next bit, as a plain addition would.
    if (f & 0x1) m |= 0x3000;
    if (f & 0x10) {
        m |= 0x10;
        if (!xlu) m |= 0x20;
    }
    return m;
}

TEST_F(HiresTest, RenderModeWordsForEveryFlagCombination) {
    constexpr uint32_t m1_at = 0x80320000, m2_at = 0x80320004, lookat_index = us::scene3d::ram::frame_buffer_index.addr;
    // The index picks a 32-byte record, so 3 gives the offset 96 in the addresses expected for
    // flag 0x4. A nonzero index shows that the routine really scales it.
    put_u32(lookat_index, 3);
    // Covers all combinations of seven bits. Neither first_cycle nor the expected list looks at
    // 0x20, so the loop also proves that this bit changes nothing.
    for (uint32_t f = 0; f < 128; f++) {
        SCOPED_TRACE(f);
        put_u32(head_word, list_start);
        run(xfn::emit_hires_render_mode_setup, f, m1_at, m2_at);
        // The second word differs from the first only in its upper half, where the blender bits
        // sit two places lower: 0x0044 becomes 0x0011 and 0x0040 becomes 0x0010. The flags touch
        // only the low half, so one subtraction per base holds for every combination.
        const uint32_t base_delta = (f & 0x40) ? 0x004049C0 - 0x001049C0 : 0x00442000 - 0x00112000;
        EXPECT_EQ(u32(m1_at), first_cycle(f));
        EXPECT_EQ(u32(m2_at), first_cycle(f) - base_delta);
        // These two commands come first whatever the flags. A 0xD9 command keeps the mode bits set
        // in its first word and then sets those in the second, so 0xF3FFFF clears 0x000C0000, the
        // bits that flag 0x4 turns on again further down.
        std::vector<words> expected = {{0xD9F3FFFF, 0}, {0xD9FFFFFF, 0x00200004}};
        if (f & 0x8) {
            expected.insert(expected.end(), {{0xD9FFFFFF, 0x00020000},
                                             {0xDB020000, 0x18},
                                             {0xDC08060A, us::scene3d::ram::directional_light},
                                             {0xDC08090A, us::scene3d::ram::light_record}});
        }
        // The two records are 16 bytes each and lie next to each other. With both flags set, this
        // group has to follow the one for 0x8, since the lists are compared in order.
        if (f & 0x4) {
            expected.insert(expected.end(), {{0xD9FFFFFF, 0x000C0000}, {0xDC08000A, 0x001A2E70 + 96},
                                             {0xDC08030A, 0x001A2E70 + 96 + 16}});
        }
        EXPECT_EQ(emitted(), expected);
    }
}

TEST_F(HiresTest, FrameBufferPlaneIsBuiltBlockByBlock) {
    constexpr uint32_t template_vertex = us::expansion::ram::template_vertex;
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The routine copies 0xFF9C, 0x0007 and the last four bytes into each vertex and replaces the
    // position's first two halfwords and the texture coordinates.
    put_bytes(template_vertex, std::string("\x00\x00\x00\x00\xFF\x9C\x00\x07\x00\x00\x00\x00\x11\x22\x33\xFF", 16));
    // The fraction makes rounding visible: row 120 starts at 1499.7 - 1500 = -0.3, which truncates
    // to 0 where rounding down would give -1.
    constexpr double top = 1500.0 - 0.3;
    put_f64(us::expansion::ram::plane_top_edge.addr, top);
    only_sections();
    run(xfn::build_framebuffer_plane_list);

    const std::vector<recomp::gfx::command> list =
        support::read_display_list(rdram, us::expansion::ram::plane_list, 0x8079AED8);
    // 240 blocks of nine commands and one end command. ASSERT stops the test here on a wrong size,
    // because the loop below indexes the list without checks.
    ASSERT_EQ(list.size(), 240u * 9 + 1);
    for (uint32_t r = 0; r < 240; r++) {
        SCOPED_TRACE(r);
        // Each block loads 2560 bytes, two lines of 640 16-bit texels, and draws them as one strip
        // of four vertices and two triangles. The 240 blocks therefore cover 480 lines.
        const std::vector<words> expected = {{0xFD100000, us::expansion::ram::hires_frame_buffer_3 + 2560 * r},
                                             {0xF5100000, 0x07080200},
                                             {0xE6000000, 0},
                                             {0xF3000000, 0x074FF00D},
                                             {0xE7000000, 0},
                                             {0xF5114000, 0x00080200},
                                             {0xF2000000, 0x009FC004},
                                             {0x01004008, us::expansion::ram::plane_strip + 64 * r},
                                             {0x06000204, 0x00020604}};
        for (uint32_t k = 0; k < 9; k++) {
            EXPECT_EQ((words{list[9 * r + k].w0, list[9 * r + k].w1}), expected[k]) << k;
        }
        for (uint32_t k = 0; k < 4; k++) {
            // A strip is four 16-byte vertices: odd k is the right edge, k of 2 or more the lower
            // edge.
            const uint32_t v = us::expansion::ram::plane_strip + 64 * r + 16 * k;
            const double y = top - 12.5 * r - (k >= 2 ? 12.5 : 0.0);
            EXPECT_EQ(static_cast<int16_t>(u16(v)), (k & 1) ? 2000 : -2000);
            EXPECT_EQ(static_cast<int16_t>(u16(v + 2)), static_cast<int16_t>(std::trunc(y))) << k;
            EXPECT_EQ(u16(v + 4), 0xFF9Cu);
            EXPECT_EQ(u16(v + 6), 0x0007u);
            // Texture coordinates have five fraction bits: 0x5000 is 640 texels across, and 0x40
            // below is 2 texels down, the size of one loaded block.
            EXPECT_EQ(u16(v + 8), (k & 1) ? 0x5000u : 0u);
            EXPECT_EQ(u16(v + 10), k >= 2 ? 0x40u : 0u);
            EXPECT_EQ(u32(v + 12), 0x112233FFu);
        }
    }
    EXPECT_EQ((words{list.back().w0, list.back().w1}), (words{0xDF000000, 0}));
    // Rows past y = 0 give negative vertex heights, truncated toward zero.
    EXPECT_EQ(static_cast<int16_t>(u16(us::expansion::ram::plane_strip + 64 * 239 + 2)),
              static_cast<int16_t>(std::trunc(top - 12.5 * 239)));
    EXPECT_EQ(static_cast<int16_t>(u16(us::expansion::ram::plane_strip + 64 * 120 + 2)), 0);            // -0.3
    EXPECT_EQ(static_cast<int16_t>(u16(us::expansion::ram::plane_strip + 64 * 120 + 16 * 2 + 2)), -12); // -12.8
}

} // namespace
} // namespace us_test
