#pragma once
// The 3D engine's `scene_object` as the other areas use it.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct scene_object : record_view<scene_object> {
    static constexpr uint32_t size = 152;
    using record_view::record_view;

    mem_ref<float> x() const { return field<float, 0x00>(); }
    mem_ref<float> y() const { return field<float, 0x04>(); }
    mem_ref<float> z() const { return field<float, 0x08>(); }
    mem_ref<uint32_t> scale_x_bits() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> scale_y_bits() const { return field<uint32_t, 0x10>(); }
    mem_ref<uint32_t> scale_z_bits() const { return field<uint32_t, 0x14>(); }
    mem_ref<float> scale_x() const { return field<float, 0x0C>(); }
    mem_ref<float> scale_y() const { return field<float, 0x10>(); }
    mem_ref<float> scale_z() const { return field<float, 0x14>(); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x28>(); }
    mem_ref<uint32_t> word_60() const { return field<uint32_t, 0x60>(); }
    mem_ref<uint32_t> word_64() const { return field<uint32_t, 0x64>(); }
    mem_ref<uint32_t> word_68() const { return field<uint32_t, 0x68>(); }
    mem_ref<uint16_t> alpha() const { return field<uint16_t, 0x94>(); }
};

} // namespace us
