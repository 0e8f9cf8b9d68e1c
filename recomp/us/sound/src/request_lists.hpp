#pragma once
// The driver's request lists that scripts fill and the sound step empties: the secondary queue,
// the requests with random variations and the stored requests.
#include <cstdint>

#include "us_common/addresses/sound.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::sound {

// A request with random variations of pitch, volume and pan (the random-trigger command's).
struct variant_request : record_view<variant_request> {
    static constexpr uint32_t size = 0x0C;
    using record_view::record_view;

    mem_ref<uint16_t> random() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint32_t> descriptor() const { return field<uint32_t, 0x04>(); }
    mem_ref<uint16_t> high_half() const { return field<uint16_t, 0x08>(); }
};

// {u16 sound id, limits of pitch (signed), volume and pan}, in the ROM data.
struct variant_descriptor : record_view<variant_descriptor> {
    static constexpr uint32_t size = 0x06;
    using record_view::record_view;

    mem_ref<uint16_t> sound_id() const { return field<uint16_t, 0x00>(); }
    mem_ref<int8_t> pitch_limit() const { return field<int8_t, 0x02>(); }
    mem_ref<uint8_t> volume_limit() const { return field<uint8_t, 0x03>(); }
    mem_ref<uint8_t> pan_limit() const { return field<uint8_t, 0x04>(); }
};

struct stored_request : record_view<stored_request> {
    static constexpr uint32_t size = 0x06;
    using record_view::record_view;

    mem_ref<uint16_t> sound_id() const { return field<uint16_t, 0x00>(); }
    mem_ref<uint8_t> type() const { return field<uint8_t, 0x02>(); }
    mem_ref<uint8_t> time() const { return field<uint8_t, 0x03>(); }
    mem_ref<int16_t> target() const { return field<int16_t, 0x04>(); }
};

constexpr record_pool<variant_request, 16> variants{ram::variant_requests};
constexpr record_pool<stored_request, 16> stored{ram::stored_requests};

// Appends a request word to the secondary queue, which the next step sends. The queue holds 13
// words before the 3D engine's root list; a word beyond is dropped.
inline void append_secondary_request(const routine& r, uint32_t word) {
    const mem_ref<uint8_t> count = ram::secondary_count(r.rdram());
    if (count >= ram::secondary_capacity) {
        return;
    }
    r.span<uint32_t>(ram::secondary_queue, ram::secondary_capacity)[count] = word;
    count += 1;
}

} // namespace us::sound
