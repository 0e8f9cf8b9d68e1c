#pragma once
// The 2D records: `sprite_record`s and their pool, the `screen_rect` clip windows, image
// descriptors, the per-layer draw lists `gfx2d_layer` and the `gfx2d_element` records.
#include <cstdint>

#include "us_common/game_state.hpp"
#include "us_common/record.hpp"

namespace us {

// Draw states shared by sprites and elements.
constexpr uint8_t draw_state_hidden = 0;
constexpr uint8_t draw_state_sprite = 1;
constexpr uint8_t draw_state_element = 2;

// Ends a chain of sprites in +0x00 and marks "no motion record" in +0x38.
constexpr uint32_t no_record = 0xFFFFFFFFu;

struct sprite_record : record_view<sprite_record> {
    static constexpr uint32_t size = 60;
    using record_view::record_view;

    mem_ref<uint32_t> next() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint8_t> draw_state() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> layer() const { return field<uint8_t, 0x05>(); }
    mem_ref<uint16_t> sort_key() const { return field<uint16_t, 0x06>(); }
    mem_ref<uint32_t> render_options() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint8_t> byte_0c() const { return field<uint8_t, 0x0C>(); }
    mem_ref<uint8_t> prim_colour_low() const { return field<uint8_t, 0x0D>(); }
    mem_ref<uint8_t> red() const { return field<uint8_t, 0x0E>(); }
    mem_ref<uint8_t> green() const { return field<uint8_t, 0x0F>(); }
    mem_ref<uint8_t> blue() const { return field<uint8_t, 0x10>(); }
    mem_ref<uint8_t> alpha() const { return field<uint8_t, 0x11>(); }
    mem_ref<uint32_t> image() const { return field<uint32_t, 0x14>(); }
    mem_ref<uint32_t> word_18() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint16_t> draw_options() const { return field<uint16_t, 0x1C>(); }
    // x and y are the upper halves of the words +0x20 and +0x24, which resets clear whole.
    mem_ref<int16_t> x() const { return field<int16_t, 0x20>(); }
    mem_ref<uint32_t> x_word() const { return field<uint32_t, 0x20>(); }
    mem_ref<int16_t> y() const { return field<int16_t, 0x24>(); }
    mem_ref<uint32_t> y_word() const { return field<uint32_t, 0x24>(); }
    mem_ref<float> scale_x() const { return field<float, 0x28>(); }
    mem_ref<float> scale_y() const { return field<float, 0x2C>(); }
    mem_ref<uint32_t> image_word() const { return field<uint32_t, 0x30>(); }
    mem_ref<uint32_t> word_34() const { return field<uint32_t, 0x34>(); }
    mem_ref<uint32_t> motion_record() const { return field<uint32_t, 0x38>(); }

    // Front-end sprites: the fractions of the 16.16 positions, and the draw-word bits that can
    // follow a parent sprite.
    mem_ref<uint16_t> x_fraction() const { return field<uint16_t, 0x22>(); }
    mem_ref<uint16_t> y_fraction() const { return field<uint16_t, 0x26>(); }
    static constexpr uint32_t parent_draw_bits = 0x30;
};

struct screen_rect : record_view<screen_rect> {
    static constexpr uint32_t size = 16;
    using record_view::record_view;

    mem_ref<uint32_t> word_00() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> word_04() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint16_t> x() const { return field<uint16_t, 0x08>(); }
    mem_ref<uint16_t> y() const { return field<uint16_t, 0x0A>(); }
    mem_ref<uint16_t> width() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint16_t> height() const { return field<uint16_t, 0x0E>(); }
};

// How a screen chooses a sprite's image: entry `index` of image group `group`, and
// optionally a layer and sort key for the sprite.
struct image_descriptor : record_view<image_descriptor> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<uint16_t> group() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> index() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint8_t> layer_byte() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> sort_key() const { return field<uint8_t, 0x05>(); }
    mem_ref<uint32_t> image_word() const { return field<uint32_t, 0x08>(); }
};

// The 12-byte image entries that `draw_sprite` reads; word +8 is the extra image word.
constexpr uint32_t image_entry_size = 12;
constexpr uint32_t image_entry_word8 = 8;

struct gfx2d_element : record_view<gfx2d_element> {
    static constexpr uint32_t size = 40;
    using record_view::record_view;

    mem_ref<uint8_t> draw_state() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> layer() const { return field<uint8_t, 0x06>(); }
};

// One draw list: the records of a layer in draw order.
struct gfx2d_layer : record_view<gfx2d_layer> {
    static constexpr uint32_t size = 0x488;
    static constexpr uint32_t slots = 289;
    using record_view::record_view;

    mem_ref<uint32_t> entry(uint32_t i) const { return element<uint32_t, 0x000, slots>(i); }
    mem_ref<uint8_t> count() const { return field<uint8_t, 0x484>(); }
    mem_ref<uint8_t> sort_request() const { return field<uint8_t, 0x485>(); }
};

constexpr uint32_t layer_count = 12;

namespace ram {

constexpr record_pool<screen_rect, 16> clip_windows{game_state_addr + game_state::clip_windows_offset};
constexpr record_pool<sprite_record, 273> sprite_pool{game_state_addr + game_state::sprite_pool_offset};
constexpr record_pool<gfx2d_layer, layer_count> layer_lists{game_state_addr + game_state::layer_lists_offset};
constexpr record_pool<gfx2d_element, 80> element_pool{game_state_addr + game_state::elements_offset};

// Colour factors (red, green, blue, alpha) applied to sprites while bit 0x200000 of the flag
// word is set.
constexpr global_array<uint16_t, 4> layer_fade_factors{0x801465BA};
constexpr global<uint32_t> layer_fade_flags{0x801465C4};

} // namespace ram

static_assert(ram::clip_windows.addr == 0x8013EE5C && ram::clip_windows.end() == ram::sprite_pool.addr);
static_assert(ram::sprite_pool.addr == 0x8013EF5C && ram::sprite_pool.end() == ram::layer_lists.addr);
static_assert(ram::layer_lists.end() == game_state_addr + 0x86C0);
static_assert(ram::element_pool.addr == 0x80167BBC && ram::element_pool.end() == 0x8016883C);

} // namespace us
