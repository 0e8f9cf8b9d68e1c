#pragma once
// The 2D drawers' shared state: the render-mode word of a sprite or element, the game-wide 2D
// record that fades and screens write, and the drawers' memory of what they last sent.
#include <cstdint>

#include "byte_io/bit_field.hpp"
#include "us_common/record.hpp"

namespace us {

// How a 2D image is drawn. Bits 20 and 22 mean something only in a sprite's word, 21 and 23
// only in the game-wide word.
struct gfx2d_mode_word {
    using mode_index = vlm::BitField<25, 7>;
    // Parts of the index: the mode list's entry, a second texture, a half-texel offset.
    using list_entry = vlm::BitField<25, 5>;
    using second_texture = vlm::BitField<30, 1, bool>;
    using half_texel = vlm::BitField<31, 1, bool>;
    using dither_alpha = vlm::BitField<24, 1, bool>;
    using scaled_colour = vlm::BitField<23, 1, bool>;
    using scaled = vlm::BitField<22, 1, bool>;
    using shared_mode = vlm::BitField<21, 1, bool>;
    using own_mode = vlm::BitField<20, 1, bool>;
    using wrap_s = vlm::BitField<17, 2>;
    using wrap_t = vlm::BitField<14, 2>;
    using mask_s = vlm::BitField<10, 4>;
    using mask_t = vlm::BitField<6, 4>;
};

// The game-wide 2D record. Each scale's low byte is also that channel of the shared colour.
struct gfx2d_global : record_view<gfx2d_global> {
    static constexpr uint32_t size = 16;
    static constexpr uint32_t channels = 4;
    using record_view::record_view;

    mem_ref<uint8_t> layers_off() const { return field<uint8_t, 0x00>(); }
    // Red, green, blue, alpha.
    mem_ref<int16_t> scale(uint32_t channel) const { return element<int16_t, 0x02, channels>(channel); }
    mem_ref<uint8_t> colour(uint32_t channel) const {
        require_index(channel, channels, "colour channel", who());
        return {rdram(), addr() + 0x03 + 2 * channel};
    }
    mem_ref<uint32_t> mode_word() const { return field<uint32_t, 0x0C>(); }
};
static_assert(gfx2d_global::size == 16);

// What the 2D drawers last sent to the RDP.
struct gfx2d_draw_state : record_view<gfx2d_draw_state> {
    static constexpr uint32_t size = 8;
    static constexpr uint16_t unknown = 0xFFFF;
    static constexpr uint16_t half_texel_offset = 16;
    using record_view::record_view;

    mem_ref<uint16_t> mode_index() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> palette_stale() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> global_mode_applied() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> texel_offset() const { return field<uint16_t, 0x06>(); }
};
static_assert(gfx2d_draw_state::size == 8);

// Sixteen slots of sixteen colours, loaded into texture memory as one 256-colour table, each
// with a reference count, the palette last copied into it and a pin that keeps it reserved.
struct palette_cache : record_view<palette_cache> {
    static constexpr uint32_t size = 0x280;
    static constexpr uint32_t slots = 16;
    static constexpr uint32_t slot_colours = 16;
    static constexpr uint32_t slot_bytes = 2 * slot_colours;
    using record_view::record_view;

    uint32_t colours_of(uint32_t slot) const {
        require_index(slot, slots, "palette slot", who());
        return addr() + slot_bytes * slot;
    }
    mem_ref<uint16_t> count(uint32_t slot) const { return element<uint16_t, 0x200, slots>(slot); }
    mem_ref<uint32_t> owner(uint32_t slot) const { return element<uint32_t, 0x220, slots>(slot); }
    mem_ref<uint16_t> pin(uint32_t slot) const { return element<uint16_t, 0x260, slots>(slot); }
};
static_assert(palette_cache::size == 0x280);

// The game-wide element colour: four channels of which only the low bytes count, then the
// mode word. Fades elsewhere write the alpha and the mode word directly.
struct gfx2d_element_colour : record_view<gfx2d_element_colour> {
    static constexpr uint32_t size = 12;
    static constexpr uint32_t channels = 4;
    using record_view::record_view;

    // Red, green, blue, alpha.
    mem_ref<uint16_t> channel(uint32_t c) const { return element<uint16_t, 0x00, channels>(c); }
    mem_ref<uint32_t> mode_word() const { return field<uint32_t, 0x08>(); }
};
static_assert(gfx2d_element_colour::size == 12);

// What the element drawer sets up for the glyph drawers, with the drawing settings that other
// subsystems keep in the same block (the draw variant and the palette table).
struct element_draw_state : record_view<element_draw_state> {
    static constexpr uint32_t size = 0x94;
    static constexpr uint32_t draw_types = 16;
    static constexpr uint8_t no_colour = 0xFF;
    using record_view::record_view;

    mem_ref<uint8_t> draw_variant() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> last_colour() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint32_t> last_texture() const { return field<uint32_t, 0x04>(); }
    mem_ref<int16_t> glyph_left() const { return field<int16_t, 0x10>(); }
    mem_ref<int16_t> glyph_top() const { return field<int16_t, 0x12>(); }
    mem_ref<int16_t> glyph_right() const { return field<int16_t, 0x14>(); }
    mem_ref<int16_t> glyph_bottom() const { return field<int16_t, 0x16>(); }
    mem_ref<int32_t> s() const { return field<int32_t, 0x18>(); }
    mem_ref<int32_t> t() const { return field<int32_t, 0x1C>(); }
    mem_ref<int32_t> dsdx() const { return field<int32_t, 0x20>(); }
    mem_ref<int32_t> dtdy() const { return field<int32_t, 0x24>(); }
    mem_ref<int32_t> copy_mode() const { return field<int32_t, 0x28>(); }
    mem_ref<uint16_t> placement() const { return field<uint16_t, 0x2C>(); }
    mem_ref<uint16_t> glyph_count() const { return field<uint16_t, 0x2E>(); }
    mem_ref<int32_t> texture_width() const { return field<int32_t, 0x30>(); }
    mem_ref<int32_t> texture_height() const { return field<int32_t, 0x34>(); }
    mem_ref<int8_t> letter_spacing() const { return field<int8_t, 0x38>(); }
    mem_ref<int8_t> line_spacing() const { return field<int8_t, 0x39>(); }
    mem_ref<float> scale_x() const { return field<float, 0x3C>(); }
    mem_ref<float> scale_y() const { return field<float, 0x40>(); }
    // Per draw type, its block of 16-colour palettes.
    mem_ref<uint32_t> palette_table(uint32_t type) const { return element<uint32_t, 0x44, draw_types>(type); }
    mem_ref<uint32_t> parent() const { return field<uint32_t, 0x84>(); }
    mem_ref<uint16_t> parent_flags() const { return field<uint16_t, 0x88>(); }
    mem_ref<int32_t> draw_type() const { return field<int32_t, 0x8C>(); }
    // Red, green, blue.
    mem_ref<uint8_t> colour(uint32_t c) const { return element<uint8_t, 0x90, 3>(c); }
};
static_assert(element_draw_state::size == 0x94);

// Classes of a byte of the game's text encoding.
namespace text_class {
constexpr uint32_t escape = 0;
constexpr uint32_t two_byte_lead = 1;
constexpr uint32_t one_byte = 2;
constexpr uint32_t skipped = 17;
} // namespace text_class

namespace ram {
constexpr uint32_t element_colour_addr = 0x8016883C;
constexpr uint32_t element_draw_state_addr = 0x800C12B0;
constexpr uint32_t palette_cache_addr = 0x801465C8;
constexpr uint32_t gfx2d_global_addr = 0x801465B8;
constexpr uint32_t gfx2d_draw_state_addr = 0x800C0406;
} // namespace ram

} // namespace us
