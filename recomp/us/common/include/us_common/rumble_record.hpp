#pragma once
// A controller's rumble request: four records, one per controller, at 0x800D1358. The scheduler
// counts both timers down at every retrace; the 2D library's per-frame step drives the motor.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct rumble_record : record_view<rumble_record> {
    static constexpr uint32_t size = 10;
    using record_view::record_view;

    // Flag bits.
    static constexpr uint8_t pak_ready = 0x01, active = 0x02, continuous = 0x04;

    mem_ref<int16_t> run_timer() const { return field<int16_t, 0x00>(); }
    mem_ref<int16_t> pause_timer() const { return field<int16_t, 0x02>(); }
    mem_ref<uint16_t> run_length() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> pause_length() const { return field<uint16_t, 0x06>(); }
    mem_ref<uint8_t> flags() const { return field<uint8_t, 0x08>(); }
    mem_ref<uint8_t> state() const { return field<uint8_t, 0x09>(); }
};

namespace ram {
constexpr record_pool<rumble_record, 4> rumble_records{0x800D1358};
} // namespace ram

} // namespace us
