#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gfx2d_test.hpp"

namespace {

using us_test::commands;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

class RenderModes : public us_test::Gfx2dTest {
protected:
    uint32_t set_mode(uint32_t word, uint8_t lod, uint32_t rgba) {
        return run(fn::set_2d_render_mode, word, lod, static_cast<uint8_t>(rgba >> 24), static_cast<uint8_t>(rgba >> 16),
                   static_cast<uint8_t>(rgba >> 8), static_cast<uint8_t>(rgba));
    }
};

struct ModeCall {
    uint32_t word;
    uint8_t lod;
    uint32_t rgba;
    uint32_t result;
    commands expected;
    uint16_t texel_offset;
};

// One run of calls after `begin_2d_drawing` state (index unknown); each call's own commands.
TEST_F(RenderModes, ModeListOnlyOnIndexChangeColourAlways) {
    put_u16(ram::gfx2d_draw_state_addr, 0xFFFF);
    const ModeCall calls[] = {
        // Index 5, threshold alpha compare.
        {0x0A000000, 0, 0xFFFFFFFF, 0,
         {{0xDE000000, mode_list(5)}, {0xFA000000, 0xFFFFFFFF}, {0xE2001E01, 1}}, 0},
        // Same index again, dither and an LOD fraction: no mode list, colour and compare again.
        {0x0B000000, 0x7F, 0x10203040, 0, {{0xFA00007F, 0x10203040}, {0xE2001E01, 3}}, 0},
        // Copy mode: the list of index 0 and nothing else.
        {0x00C00000, 9, 0x01020304, 1, {{0xDE000000, mode_list(0)}}, 0},
        {0x01000000, 9, 0x01020304, 1, {}, 0},
        // Index 64 calls list 0 too, but is not the copy mode and sets the half-texel offset.
        {0x80000000, 0, 0xAABBCCDD, 0, {{0xDE000000, mode_list(0)}, {0xFA000000, 0xAABBCCDD}, {0xE2001E01, 1}}, 16},
        // Index 0x7F: entry 31, offset 16; then index 33 (second texture): entry 1, offset 0.
        {0xFE000000, 0, 0, 0, {{0xDE000000, mode_list(31)}, {0xFA000000, 0}, {0xE2001E01, 1}}, 16},
        {0x42000000, 0, 0, 0, {{0xDE000000, mode_list(1)}, {0xFA000000, 0}, {0xE2001E01, 1}}, 0},
    };
    for (const ModeCall& c : calls) {
        SCOPED_TRACE(testing::Message() << std::hex << "mode word 0x" << c.word);
        restart_list();
        EXPECT_EQ(set_mode(c.word, c.lod, c.rgba), c.result);
        EXPECT_EQ(emitted(), c.expected);
        EXPECT_EQ(mode_index(), c.word >> 25);
        EXPECT_EQ(texel_offset(), c.texel_offset);
    }
}

TEST_F(RenderModes, BeginOpensTheRunAndAppliesTheGlobalMode) {
    set_global(0x0B000000, 0x11223344);
    // Whatever was current before (here the global mode's own index) is forgotten.
    put_u16(ram::gfx2d_draw_state_addr + 0, 5);
    put_u16(ram::gfx2d_draw_state_addr + 2, 0);
    put_u16(ram::gfx2d_draw_state_addr + 6, 16);
    put_u16(ram::gfx2d_draw_state_addr + 4, 0);
    only_live({fn::begin_2d_drawing, fn::apply_global_2d_mode, fn::set_2d_render_mode});
    run(fn::begin_2d_drawing);
    EXPECT_EQ(emitted(), (commands{{0xDE000000, ram::start_2d_list},
                                   {0xDE000000, mode_list(5)},
                                   {0xFA000000, 0x11223344},
                                   {0xE2001E01, 3}}));
    EXPECT_EQ(mode_index(), 5);
    EXPECT_EQ(palette_stale(), 0xFFFF);
    EXPECT_EQ(texel_offset(), 0);
    EXPECT_EQ(global_mode_applied(), 0xFFFF);
}

TEST_F(RenderModes, GlobalModeUsesTheScalesLowBytesAsColour) {
    put_u16(ram::gfx2d_draw_state_addr, 0xFFFF);
    put_u32(ram::gfx2d_global_addr + 0x0C, 0x0A000000);
    // Scales of 256 and above: only the low byte is the colour.
    put_u16(ram::gfx2d_global_addr + 2, 0x0180);
    put_u16(ram::gfx2d_global_addr + 4, 0x0100);
    put_u16(ram::gfx2d_global_addr + 6, 0x00FF);
    put_u16(ram::gfx2d_global_addr + 8, 0xFF01);
    run(fn::apply_global_2d_mode);
    EXPECT_EQ(emitted(), (commands{{0xDE000000, mode_list(5)}, {0xFA000000, 0x8000FF01}, {0xE2001E01, 1}}));
    EXPECT_EQ(global_mode_applied(), 0xFFFF);
}

} // namespace
