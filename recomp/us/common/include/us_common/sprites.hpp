#pragma once
// The 2D records: `sprite_record`s and their pool, the `screen_rect` clip windows, image
// descriptors, the per-layer draw lists `gfx2d_layer` and the `gfx2d_element` records.
#include <cstdint>

#include "us_common/game_state.hpp"
#include "us_common/gfx2d.hpp"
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
    mem_ref<uint8_t> palette_slot() const { return field<uint8_t, 0x0C>(); }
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
    mem_ref<uint32_t> palette_address() const { return field<uint32_t, 0x34>(); }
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

    // The origins are the upper halves of the words +0x00 and +0x04, which resets clear whole.
    mem_ref<uint32_t> word_00() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> word_04() const { return field<uint32_t, 0x04>(); }
    mem_ref<int16_t> origin_x() const { return field<int16_t, 0x00>(); }
    mem_ref<int16_t> origin_y() const { return field<int16_t, 0x04>(); }
    mem_ref<uint16_t> left() const { return field<uint16_t, 0x08>(); }
    mem_ref<uint16_t> top() const { return field<uint16_t, 0x0A>(); }
    mem_ref<uint16_t> right() const { return field<uint16_t, 0x0C>(); }
    mem_ref<uint16_t> bottom() const { return field<uint16_t, 0x0E>(); }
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

// One texture image: size, format byte (format code in bits 0-2, texel size in bits 3-4), the
// palette used when a sprite names none of the sixteen, and the texels' address.
struct image_entry : record_view<image_entry> {
    static constexpr uint32_t size = image_entry_size;
    using record_view::record_view;

    mem_ref<uint16_t> width() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> height() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint8_t> format() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> default_palette() const { return field<uint8_t, 0x05>(); }
    mem_ref<uint32_t> texels() const { return field<uint32_t, 0x08>(); }

    static constexpr uint8_t format_code_bits = 0x07;
    static constexpr uint8_t texel_size_bits = 0x18;
    static constexpr uint8_t texels_4bit = 0x00;
    static constexpr uint8_t texels_8bit = 0x08;
    static constexpr uint8_t texels_16bit = 0x10;
    static constexpr uint8_t texels_32bit = 0x18;
};
static_assert(image_entry::size == 12);

// One piece of a sprite's rectangle list; bit 7 of the code ends the list, bit 4 loads the
// next texture first.
struct sprite_rect : record_view<sprite_rect> {
    static constexpr uint32_t size = 12;
    using record_view::record_view;

    mem_ref<uint8_t> code() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> width() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> height() const { return field<uint8_t, 0x02>(); }
    mem_ref<int16_t> x_offset() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> y_offset() const { return field<int16_t, 0x06>(); }
    mem_ref<uint16_t> s() const { return field<uint16_t, 0x08>(); }
    mem_ref<uint16_t> t() const { return field<uint16_t, 0x0A>(); }

    static constexpr uint8_t load_texture = 0x10;
    static constexpr uint8_t last = 0x80;
};
static_assert(sprite_rect::size == 12);

// A piece of text or a number on the screen, drawn from fonts and digit sheets; it may follow
// a parent sprite's position, scale, colour and visibility.
struct gfx2d_element : record_view<gfx2d_element> {
    static constexpr uint32_t size = 40;
    using record_view::record_view;

    mem_ref<uint8_t> draw_state() const { return field<uint8_t, 0x04>(); }
    // 0 = text, 1 and above = number styles.
    mem_ref<uint8_t> style() const { return field<uint8_t, 0x05>(); }
    mem_ref<uint8_t> layer() const { return field<uint8_t, 0x06>(); }
    mem_ref<uint16_t> word_08() const { return field<uint16_t, 0x08>(); }
    mem_ref<uint16_t> placement() const { return field<uint16_t, 0x0A>(); }
    mem_ref<uint16_t> parent_flags() const { return field<uint16_t, 0x0C>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x0E>(); }
    mem_ref<int16_t> y() const { return field<int16_t, 0x10>(); }
    mem_ref<uint8_t> colour() const { return field<uint8_t, 0x12>(); }
    mem_ref<uint32_t> text() const { return field<uint32_t, 0x14>(); }
    mem_ref<int32_t> value() const { return field<int32_t, 0x18>(); }
    mem_ref<uint32_t> parent() const { return field<uint32_t, 0x1C>(); }
    mem_ref<int8_t> letter_spacing() const { return field<int8_t, 0x20>(); }
    mem_ref<int8_t> line_spacing() const { return field<int8_t, 0x21>(); }
    mem_ref<int16_t> glyph_limit() const { return field<int16_t, 0x22>(); }
    mem_ref<uint8_t> digits() const { return field<uint8_t, 0x24>(); }
    mem_ref<uint16_t> number_format() const { return field<uint16_t, 0x26>(); }

    static constexpr int16_t no_glyph_limit = -1;
    // Placement flags: bits 0-3 the origin window, 4-7 the clip window.
    static constexpr uint16_t origin_window_bits = 0x000F;
    static constexpr uint16_t relative_x = 0x0100;
    static constexpr uint16_t relative_y = 0x0200;
    static constexpr uint16_t proportional = 0x1000;
    static constexpr uint16_t ignore_global_colour = 0x2000;
    // Parent flags.
    static constexpr uint16_t parent_x = 0x01;
    static constexpr uint16_t parent_y = 0x02;
    static constexpr uint16_t parent_colour = 0x04;
    static constexpr uint16_t parent_scale = 0x08;
    static constexpr uint16_t parent_visibility = 0x10;
};
static_assert(gfx2d_element::size == 40);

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

} // namespace ram

static_assert(ram::clip_windows.addr == 0x8013EE5C && ram::clip_windows.end() == ram::sprite_pool.addr);
static_assert(ram::sprite_pool.addr == 0x8013EF5C && ram::sprite_pool.end() == ram::layer_lists.addr);
static_assert(ram::layer_lists.end() == game_state_addr + 0x86C0);
static_assert(ram::element_pool.addr == 0x80167BBC && ram::element_pool.end() == 0x8016883C);

} // namespace us
