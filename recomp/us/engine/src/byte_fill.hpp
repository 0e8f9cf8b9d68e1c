#pragma once
// Runs of fixed bytes the set-up routines write in place (no call to the game's block helpers,
// as the routines themselves store byte by byte).
#include <cstdint>

#include "us_common/record.hpp"

namespace us::engine {

inline void fill_bytes(uint8_t* rdram, uint32_t at, uint32_t n, uint8_t v) {
    for (uint32_t i = 0; i < n; i++) {
        store<uint8_t>(rdram, at + i, v);
    }
}

} // namespace us::engine
