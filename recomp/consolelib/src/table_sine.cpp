/*
 * Folds a 16-bit angle onto a 1024-entry quarter-wave table in emulated memory.
 */
#include "consolelib/table_sine.hpp"

namespace consolelib {

int16_t table_sine(const uint8_t* rdram, uint32_t table, uint32_t angle) {
    uint32_t index = (angle >> 4) & 0x3FF;
    if (angle & 0x4000) {
        // Odd quarters read backwards: 0x4000 gives entry 0x3FF, 0x7FFF entry 0.
        index = 0x3FF - index;
    }
    const int16_t v = recomp::load_s16(rdram, table + 2 * index);
    return (angle & 0x8000) ? static_cast<int16_t>(-v) : v;
}

} // namespace consolelib
