#pragma once
// Static geometry of the 3D engine: the 28-byte `draw_record` that registers one static display
// list with its draw mode and bounding sphere, and the 20-byte `dl_entry` of a model file's
// table of display lists (a box before preparation, a centre and radius after).
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct draw_record : record_view<draw_record> {
    static constexpr uint32_t size = 28;
    using record_view::record_view;

    // Mode word bits beside the kind (bits 0-7) and the pre-draw routine index (bits 8-19).
    static constexpr uint32_t outside_view = 0x20000000;
    static constexpr uint32_t always_drawn = 0x40000000;
    static constexpr uint32_t queued = 0x80000000;

    mem_ref<uint32_t> mode() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> display_list() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint32_t> base() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> vertex_low() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> vertex_high() const { return field<uint32_t, 0x10>(); }
    mem_ref<uint32_t> entry() const { return field<uint32_t, 0x14>(); }
    mem_ref<uint32_t> next() const { return field<uint32_t, 0x18>(); }
};

struct dl_entry : record_view<dl_entry> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    mem_ref<uint32_t> list_offset() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> mode() const { return field<uint32_t, 0x04>(); }
    // Box per axis (0 x, 1 y, 2 z): low at +0x08 + 4 axis, high at +0x0A + 4 axis.
    mem_ref<int16_t> low(uint32_t axis) const { return element<int16_t, 0x08, 6>(2 * axis); }
    mem_ref<int16_t> high(uint32_t axis) const { return element<int16_t, 0x08, 6>(2 * axis + 1); }
    // After preparation: the centre per axis and the radius (in the high x place).
    mem_ref<int16_t> centre(uint32_t axis) const { return low(axis); }
    mem_ref<int16_t> radius() const { return field<int16_t, 0x0A>(); }
};

} // namespace us
