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

namespace ram {
constexpr uint32_t palette_cache_addr = 0x801465C8;
constexpr uint32_t gfx2d_global_addr = 0x801465B8;
constexpr uint32_t gfx2d_draw_state_addr = 0x800C0406;
} // namespace ram

} // namespace us
