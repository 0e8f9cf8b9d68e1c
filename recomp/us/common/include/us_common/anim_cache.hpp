#pragma once
// The 3D engine's animation data cache as other areas see it: 20-byte entries kept in
// recency order, and the 8-byte nodes of its hash buckets.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct anim_cache_entry : record_view<anim_cache_entry> {
    static constexpr uint32_t size = 20;
    using record_view::record_view;

    // Kinds: 0 unused (not hashed), 4 a key-frame index, otherwise the animation's mode byte.
    static constexpr uint16_t unused = 0;
    static constexpr uint16_t key_index = 4;

    mem_ref<uint16_t> kind() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint16_t> buffer_size() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> anim_id() const { return field<uint16_t, 0x04>(); }
    // -1 for a key-frame index, the key frame number for a decoded pose.
    mem_ref<int16_t> variant() const { return field<int16_t, 0x06>(); }
    // Towards the most recently used entry, and towards the least recently used one.
    mem_ref<uint32_t> next() const { return field<uint32_t, 0x08>(); }
    mem_ref<uint32_t> previous() const { return field<uint32_t, 0x0C>(); }
    mem_ref<uint32_t> buffer() const { return field<uint32_t, 0x10>(); }
};

struct anim_cache_node : record_view<anim_cache_node> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<uint32_t> next() const { return field<uint32_t, 0x00>(); }
    mem_ref<uint32_t> entry() const { return field<uint32_t, 0x04>(); }
};

} // namespace us

namespace us {

// One model's animation playback: the chosen animation, its keys around the frame last
// evaluated, the decoded key poses and the interpolated pose.
struct anim_state : record_view<anim_state> {
    static constexpr uint32_t size = 56;
    using record_view::record_view;

    static constexpr uint32_t mode_bits = 0x3;
    static constexpr uint32_t linear = 0x1;
    static constexpr uint32_t mirrored = 0x8;

    mem_ref<int16_t> anim_id() const { return field<int16_t, 0x00>(); }
    mem_ref<int16_t> previous_key() const { return field<int16_t, 0x02>(); }
    mem_ref<int16_t> current_key() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> next_key() const { return field<int16_t, 0x06>(); }
    mem_ref<int16_t> after_key() const { return field<int16_t, 0x08>(); }
    mem_ref<int16_t> buffer_size() const { return field<int16_t, 0x0A>(); }
    mem_ref<uint32_t> pose() const { return field<uint32_t, 0x0C>(); }
    mem_ref<float> frame() const { return field<float, 0x10>(); }
    // Decoded poses of the previous, current, next and after-next keys.
    mem_ref<uint32_t> previous_pose() const { return field<uint32_t, 0x14>(); }
    mem_ref<uint32_t> current_pose() const { return field<uint32_t, 0x18>(); }
    mem_ref<uint32_t> next_pose() const { return field<uint32_t, 0x1C>(); }
    mem_ref<uint32_t> after_pose() const { return field<uint32_t, 0x20>(); }
    // The blend's source and target copies.
    mem_ref<uint32_t> blend_from() const { return field<uint32_t, 0x24>(); }
    mem_ref<uint32_t> blend_to() const { return field<uint32_t, 0x28>(); }
    mem_ref<int16_t> previous_anim() const { return field<int16_t, 0x2C>(); }
    mem_ref<float> previous_anim_frame() const { return field<float, 0x30>(); }
    mem_ref<uint32_t> flags() const { return field<uint32_t, 0x34>(); }
};

} // namespace us
