/*
 * Drives the element drawer through emulated memory: a test writes an element record, the sprite
 * it may hang from, the element colour and the drawing state, then runs draw_element. The results
 * are read from the emitted commands, from the arguments that reached the stubbed text and number
 * renderers, and from the state left for the glyph routines. That state outlives a draw, so tests
 * that draw repeatedly put back whatever their next case depends on. The last tests cover the
 * resets, the small setters and the fatal exits.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gfx2d_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/gfx2d.hpp"

namespace {

using us_test::commands;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t state_at = ram::element_draw_state_addr;
constexpr uint32_t colour_at = ram::element_colour_addr;

class Elements : public us_test::Gfx2dTest {
protected:
    const uint32_t e = ram::element_pool.address_of(3);
    const uint32_t parent = ram::sprite_pool.address_of(7);
    support::RoutineStub text{fn::draw_text};
    support::RoutineStub number{fn::draw_number};

    Elements() {
        // 0xFFFF matches no mode list, so the first draw has to emit its mode instead of taking it
        // as already set.
        put_u16(ram::gfx2d_draw_state_addr, 0xFFFF);
        run(fn::reset_element_colour);
        put_u16(e + 0x22, 0xFFFF);
    }
    // Links the sprite and fills the fields read from it. The element's flags at 0x0C are left
    // alone, so the caller has to set the matching bits.
    void set_parent(uint8_t kind, float scale, int16_t x, int16_t y) {
        put_u32(e + 0x1C, parent);
        put_u8(parent + 4, kind);
        put_f32(parent + 0x28, scale);
        put_f32(parent + 0x2C, scale);
        put_u16(parent + 0x20, static_cast<uint16_t>(x));
        put_u16(parent + 0x24, static_cast<uint16_t>(y));
    }
    void draw() {
        restart_list();
        run(fn::draw_element, e);
    }
};

// Tinted glyphs always open with the sync, the tint list, white and the alpha compare.
const commands tinted_opening = {
    {0xE7000000, 0}, {0xDE000000, ram::tinted_element_list}, {0xFA000000, 0xFFFFFFFF}, {0xE2001E01, 1}};

struct StyleCase {
    uint8_t style;
    int32_t draw_type; // -1: text
    uint32_t tinted;
};

// Style 0 is text and leaves the draw type alone; the others go to the number renderer. Styles 8,
// 9, 16 and 0xFF share draw type 3 with style 1, but without its tint.
TEST_F(Elements, StylesChooseTheRendererDrawTypeAndTint) {
    // The mode word picks the list by its upper bits: 0x0A000000 >> 25 is 5, just as 0x0C000000
    // gives 6 further down.
    put_u32(colour_at + 8, 0x0A000000); // index 5
    const StyleCase cases[] = {{0, -1, 1}, {1, 3, 1},   {2, 4, 1},   {3, 5, 0},   {7, 9, 0},   {8, 3, 0},  {9, 3, 0},
                               {10, 10, 1}, {11, 11, 0}, {12, 12, 1}, {14, 14, 1}, {15, 15, 0}, {16, 3, 0}, {0xFF, 3, 0}};
    size_t texts = 0;
    size_t numbers = 0;
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << int{c.style});
        put_u8(e + 5, c.style);
        put_u32(state_at + 0x8C, 0x77);
        put_u16(ram::gfx2d_draw_state_addr, 0xFFFF);
        draw();
        EXPECT_EQ(u32(ram::element_tinted.addr), c.tinted);
        EXPECT_EQ(emitted(), c.tinted ? tinted_opening
                                      : (commands{{0xE7000000, 0}, {0xDE000000, mode_list(5)},
                                                  {0xFA000000, 0xFFFFFFFF}, {0xE2001E01, 1}}));
        (c.draw_type < 0 ? texts : numbers)++;
        EXPECT_EQ(text.call_count(), texts);
        EXPECT_EQ(number.call_count(), numbers);
        EXPECT_EQ(static_cast<int32_t>(u32(state_at + 0x8C)), c.draw_type < 0 ? 0x77 : c.draw_type);
    }
}

TEST_F(Elements, RenderersGetTheFieldsAndTheAdjustedPosition) {
    // Placement 0x0305: x and y relative to clip window 5, then the parent's position added.
    put_u16(ram::clip_windows.address_of(5) + 0, 30);
    // The window's origin is subtracted and the parent's position added: x is 50 - 30 + 100 = 120
    // and y is 60 - (-20) + 7 = 87.
    put_u16(ram::clip_windows.address_of(5) + 4, static_cast<uint16_t>(-20));
    set_parent(1, 1.0f, 100, 7);
    put_u16(e + 0x0A, 0x1305);
    put_u16(e + 0x0C, 0x03);
    put_u16(e + 0x0E, 50);
    put_u16(e + 0x10, 60);
    put_u8(e + 0x12, 9);
    put_u32(e + 0x14, 0x80300000);
    put_u32(e + 0x18, static_cast<uint32_t>(-1234));
    put_u8(e + 0x20, 0xFE);
    put_u8(e + 0x21, 3);
    put_u16(e + 0x22, 17);
    put_u8(e + 0x24, 5);
    put_u16(e + 0x26, 0x12);
    // Leftovers of an earlier draw in the last colour, last texture and glyph counter. The drawer
    // has to reset them to 0xFF, 0 and 0, or the first glyph could take its palette or texture for
    // loaded and skip it.
    put_u8(state_at + 0x01, 4);
    put_u32(state_at + 0x04, 0x80123456);
    put_u16(state_at + 0x2E, 8);
    draw();
    ASSERT_EQ(text.call_count(), 1u);
    EXPECT_EQ((text.calls()[0].args<uint32_t, int16_t, int16_t, uint8_t, int16_t>()),
              std::make_tuple(0x80300000u, int16_t{120}, int16_t{87}, uint8_t{9}, int16_t{17}));
    EXPECT_EQ(u8(state_at + 0x01), 0xFF);
    EXPECT_EQ(u32(state_at + 0x04), 0u);
    EXPECT_EQ(u16(state_at + 0x2C), 0x1305);
    EXPECT_EQ(u16(state_at + 0x2E), 0);
    EXPECT_EQ(u8(ram::proportional_text.addr), 1);
    EXPECT_EQ(u8(state_at + 0x38), 0xFE);
    EXPECT_EQ(u8(state_at + 0x39), 3);
    EXPECT_EQ(u32(state_at + 0x84), parent);
    EXPECT_EQ(u16(state_at + 0x88), 0x03);
    EXPECT_EQ(bytes(state_at + 0x90, 3), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF}));

    // A number, no relative flags, parent position ignored without parent flags 1 and 2; each
    // coordinate wraps as s16.
    put_u8(e + 5, 4);
    put_u16(e + 0x0A, 0x0005);
    put_u16(e + 0x0C, 0x01);
    // x is 32767 + 100 = 32867, which wraps to -32669. Parent flag 2 is clear, so y stays 60
    // without the parent's 7.
    put_u16(e + 0x0E, 0x7FFF);
    draw();
    ASSERT_EQ(number.call_count(), 1u);
    EXPECT_EQ((number.calls()[0].args<int32_t, int16_t, int16_t, uint8_t, int16_t, uint8_t, uint16_t>()),
              std::make_tuple(-1234, int16_t{-32669}, int16_t{60}, uint8_t{9}, int16_t{17}, uint8_t{5},
                              uint16_t{0x12}));
    EXPECT_EQ(u8(ram::proportional_text.addr), 0);
}

struct ScaleCase {
    const char* what;
    uint8_t global_on;
    uint16_t placement;
    uint16_t parent_flags;
    bool with_parent;
    float parent_scale;
    uint32_t mode_word;
    float scale;
    bool drawn;
};

// A global byte of exactly 1 beats the parent's scale, and placement bit 0x2000 then forces 1.0.
// Otherwise the parent's scale counts if flag 0x08 is set and the mode is not copy (mode word 0).
// A scale of zero or below is still stored in the state, but the renderer is not called.
TEST_F(Elements, ScaleFromGlobalParentOrOne) {
    put_f32(ram::global_element_scale.addr, 0.5f);
    const ScaleCase cases[] = {
        {"plain", 0, 0, 0, false, 0, 0x0A000000, 1.0f, true},
        {"parent scale", 0, 0, 0x08, true, 2.5f, 0x0A000000, 2.5f, true},
        {"parent scale needs the flag", 0, 0, 0, true, 2.5f, 0x0A000000, 1.0f, true},
        {"copy mode keeps 1.0", 0, 0, 0x08, true, 2.5f, 0, 1.0f, true},
        {"zero parent scale", 0, 0, 0x08, true, 0.0f, 0x0A000000, 0.0f, false},
        {"negative parent scale", 0, 0, 0x08, true, -1.0f, 0x0A000000, -1.0f, false},
        {"global scale", 1, 0, 0x08, true, 2.5f, 0x0A000000, 0.5f, true},
        {"global scale, flag 0x2000", 1, 0x2000, 0x08, true, 2.5f, 0x0A000000, 1.0f, true},
        {"global byte other than 1", 2, 0, 0x08, true, 2.5f, 0x0A000000, 2.5f, true},
    };
    put_u8(e + 5, 3);
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(ram::global_element_scale_on.addr, c.global_on);
        put_u16(e + 0x0A, c.placement);
        put_u16(e + 0x0C, c.parent_flags);
        put_u32(e + 0x1C, 0);
        if (c.with_parent) {
            set_parent(1, c.parent_scale, 0, 0);
        }
        put_u32(colour_at + 8, c.mode_word);
        put_u16(ram::gfx2d_draw_state_addr, 0xFFFF);
        const size_t before = number.call_count();
        draw();
        EXPECT_EQ(f32(state_at + 0x3C), c.scale);
        EXPECT_EQ(f32(state_at + 0x40), c.scale);
        EXPECT_EQ(number.call_count() - before, c.drawn ? 1u : 0u);
        EXPECT_EQ(u32(state_at + 0x28), c.mode_word == 0 ? 1u : 0u);
    }
    // A palette-style element at scale 0 stops after its mode commands.
    put_u8(ram::global_element_scale_on.addr, 0);
    put_u16(e + 0x0C, 0x08);
    set_parent(1, 0.0f, 0, 0);
    put_u32(colour_at + 8, 0x0A000000);
    put_u16(ram::gfx2d_draw_state_addr, 0xFFFF);
    draw();
    EXPECT_EQ(emitted(), (commands{{0xE7000000, 0}, {0xDE000000, mode_list(5)}, {0xFA000000, 0xFFFFFFFF},
                                   {0xE2001E01, 1}}));
}

struct ColourCase {
    const char* what;
    uint32_t mode_word;
    uint16_t placement;
    uint16_t parent_flags;
    bool with_parent;
    commands expected;
};

// Parent flag 0x04 takes mode and colour from the parent, but just while the element's own mode
// word is 0; this wins over placement bit 0x2000, which otherwise turns the colour white. After
// mode list 0 neither a colour nor an alpha compare command follows.
TEST_F(Elements, PaletteStylesTakeColourFromParentWhiteOrTheElementColour) {
    // The high byte 0x12 is there to be dropped: the four halfwords must pack to 0x11223344.
    put_u16(colour_at + 0, 0x1211);
    put_u16(colour_at + 2, 0x1222);
    put_u16(colour_at + 4, 0x1233);
    put_u16(colour_at + 6, 0x1244);
    put_u32(ram::sprite_pool.address_of(7) + 0x08, 0x0C000000);
    put_u8(ram::sprite_pool.address_of(7) + 0x0D, 0x40);
    put_bytes(ram::sprite_pool.address_of(7) + 0x0E, "\x55\x66\x77\x88");
    const ColourCase cases[] = {
        {"parent's mode and colour", 0, 0x2000, 0x04, true,
         {{0xE7000000, 0}, {0xDE000000, mode_list(6)}, {0xFA000040, 0x55667788}, {0xE2001E01, 1}}},
        {"only while the element colour is the copy mode", 0x0A000000, 0, 0x04, true,
         {{0xE7000000, 0}, {0xDE000000, mode_list(5)}, {0xFA000000, 0x11223344}, {0xE2001E01, 1}}},
        {"no parent", 0x0A000000, 0x2000, 0x04, false,
         {{0xE7000000, 0}, {0xDE000000, mode_list(5)}, {0xFA000000, 0xFFFFFFFF}, {0xE2001E01, 1}}},
        {"element colour's copy mode", 0x01000000, 0, 0, true, {{0xE7000000, 0}, {0xDE000000, mode_list(0)}}},
    };
    put_u8(e + 5, 5);
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        put_u32(colour_at + 8, c.mode_word);
        put_u16(e + 0x0A, c.placement);
        put_u16(e + 0x0C, c.parent_flags);
        put_u32(e + 0x1C, 0);
        if (c.with_parent) {
            set_parent(1, 1.0f, 0, 0);
        }
        put_u16(ram::gfx2d_draw_state_addr, 0xFFFF);
        draw();
        EXPECT_EQ(emitted(), c.expected);
    }
}

// Flag 0x10 ties the element's visibility to its parent: with kind 0 the drawer returns before any
// output. It has stored the parent and flags by then, but not yet reset the last colour, which is
// why the marker 4 survives.
TEST_F(Elements, HiddenParentDrawsNothing) {
    put_u16(e + 0x0C, 0x10);
    set_parent(0, 1.0f, 0, 0);
    put_u8(state_at + 0x01, 4);
    draw();
    EXPECT_TRUE(emitted().empty());
    EXPECT_EQ(text.call_count(), 0u);
    EXPECT_EQ(u32(state_at + 0x84), parent);
    EXPECT_EQ(u16(state_at + 0x88), 0x10);
    EXPECT_EQ(u8(state_at + 0x01), 4);
    // Kind 1 shows it; so does having no parent at all.
    put_u8(parent + 4, 1);
    draw();
    EXPECT_EQ(text.call_count(), 1u);
    // Kind 0 would hide it again, so this third draw shows that the flag has no effect without a
    // parent pointer.
    put_u8(parent + 4, 0);
    put_u32(e + 0x1C, 0);
    draw();
    EXPECT_EQ(text.call_count(), 2u);
}

TEST_F(Elements, PoolColourAndSettings) {
    // The filler shows which bytes the reset writes: 0 to 3, 7, 0x13 and 0x25 keep 0xAB, the
    // halfword at 0x22 becomes -1 and the rest turns to zero.
    fill_rdram(ram::element_pool.addr, 0xAB, ram::element_pool.bytes);
    run(fn::reset_element_pool_b);
    for (uint32_t i : {0u, 79u}) {
        const std::vector<uint8_t> cleared = {0xAB, 0xAB, 0xAB, 0xAB, 0, 0, 0, 0xAB, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xAB,
                                              0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0xAB, 0, 0};
        EXPECT_EQ(bytes(ram::element_pool.address_of(i), 40), cleared) << "record " << i;
    }
    EXPECT_EQ(u16(ram::element_pool.end()), 0xFF); // the element colour after the pool is untouched
    put_u8(e + 4, 2);
    run(fn::clear_element_by_index, 3);
    EXPECT_EQ(u8(e + 4), 0);

    put_u32(colour_at + 8, 0x12345678);
    put_u16(colour_at + 6, 3);
    run(fn::reset_element_colour);
    EXPECT_EQ(bytes(colour_at, 12), (std::vector<uint8_t>{0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0}));

    for (uint32_t i = 0; i < 16; i++) {
        put_u32(ram::default_element_palette_table.addr + 4 * i, 0x80200000 + 0x200 * i);
    }
    run(fn::load_element_palette_table);
    EXPECT_EQ(bytes(state_at + 0x44, 64), bytes(ram::default_element_palette_table.addr, 64));
    run(fn::set_element_draw_variant, 0x1FE);
    EXPECT_EQ(u8(state_at), 0xFE);
    run(fn::clear_element_draw_variant);
    EXPECT_EQ(u8(state_at), 0);
    run(fn::set_element_draw_type, -2);
    EXPECT_EQ(u32(state_at + 0x8C), 0xFFFFFFFEu);
}

TEST_F(Elements, BadAddressesAndIndicesEndTheProgram) {
    EXPECT_FATAL(run(fn::draw_element, 0x9FFFFFF8u), 1, "draw_element");
    EXPECT_FATAL(run(fn::clear_element, 0x9FFFFFF0u), 1, "clear_element");
    // The pool has 80 records, so 80 is one past the last and -1 one before the first.
    EXPECT_FATAL(run(fn::clear_element_by_index, 80), 1, "clear_element_by_index");
    EXPECT_FATAL(run(fn::clear_element_by_index, -1), 1, "clear_element_by_index");
    put_u32(e + 0x1C, 0x9FFFFFF8u);
    // Flag 0x10 makes the drawer itself read the parent's kind, so the message names draw_element.
    // With flag 0x08 the bad pointer is first met in compute_element_scale, which takes a mode
    // other than copy, since copy mode keeps 1.0.
    put_u16(e + 0x0C, 0x10);
    EXPECT_FATAL(run(fn::draw_element, e), 1, "draw_element");
    put_u16(e + 0x0C, 0x08);
    put_u32(colour_at + 8, 0x0A000000);
    EXPECT_FATAL(run(fn::draw_element, e), 1, "compute_element_scale");
}

} // namespace
