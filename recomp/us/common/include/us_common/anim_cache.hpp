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
