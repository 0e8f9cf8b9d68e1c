#pragma once
// `model_instance`: one animated figure of the 3D engine, a root object and eighteen body nodes
// driven by one 256-byte record (the match figures, the front end's 3D squad scenes).
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct model_instance : record_view<model_instance> {
    static constexpr uint32_t size = 256;
    using record_view::record_view;

    static constexpr uint32_t node_count = 19;

    // State flags (+0x74) this engine reads itself.
    static constexpr uint32_t script_running = 0x1;
    static constexpr uint32_t built = 0x4;

    // Node j of the skeleton: 0 the root object, 1..18 the body nodes.
    mem_ref<uint32_t> node(uint32_t j) const { return element<uint32_t, 0x00, node_count>(j); }
    mem_ref<uint32_t> companion() const { return field<uint32_t, 0x4C>(); }
    mem_ref<float> position(uint32_t axis) const { return element<float, 0x50, 3>(axis); }
    mem_ref<float> forward(uint32_t axis) const { return element<float, 0x5C, 3>(axis); }
    mem_ref<float> up(uint32_t axis) const { return element<float, 0x68, 3>(axis); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x74>(); }
    mem_ref<uint32_t> last_flags() const { return field<uint32_t, 0x78>(); }
    mem_ref<int32_t> event_value() const { return field<int32_t, 0x7C>(); }
    mem_ref<int32_t> anim_id() const { return field<int32_t, 0x80>(); }
    mem_ref<uint32_t> anim_id_bits() const { return field<uint32_t, 0x80>(); }
    mem_ref<float> frame() const { return field<float, 0x84>(); }
    mem_ref<uint32_t> frame_bits() const { return field<uint32_t, 0x84>(); }
    mem_ref<float> look(uint32_t axis) const { return element<float, 0x88, 3>(axis); }
    mem_ref<int16_t> variant() const { return field<int16_t, 0xB8>(); }
    mem_ref<int32_t> detail_level() const { return field<int32_t, 0xBC>(); }
    mem_ref<int16_t> head_id() const { return field<int16_t, 0xC0>(); }
    mem_ref<int16_t> height() const { return field<int16_t, 0xC2>(); }
    mem_ref<int16_t> build() const { return field<int16_t, 0xC4>(); }
    mem_ref<uint32_t> anim_state() const { return field<uint32_t, 0xC8>(); }
    mem_ref<uint32_t> script_loop() const { return field<uint32_t, 0xCC>(); }
    mem_ref<uint32_t> script() const { return field<uint32_t, 0xD0>(); }
    mem_ref<float> window_start() const { return field<float, 0xD4>(); }
    mem_ref<float> window_end() const { return field<float, 0xD8>(); }
    mem_ref<float> frame_step() const { return field<float, 0xDC>(); }
    mem_ref<int32_t> blend_frames() const { return field<int32_t, 0xE0>(); }
    mem_ref<uint32_t> appearance(uint32_t i) const { return element<uint32_t, 0xE4, 6>(i); }
    mem_ref<uint32_t> saved_mirror() const { return field<uint32_t, 0xFC>(); }
};

} // namespace us
