#pragma once
// The synthetic image's match play data (the team logic's tables, the roles, the behaviour
// routines, the plan makers' and the tactics module's tables), stored straight into memory for
// the fixtures that run the match without loading its sections from a ROM.
#include <cstdint>

#include "librecomp/memory.hpp"
#include "synthetic_image/contest.hpp"

namespace support {

inline void write_match_play_data(uint8_t* rdram) {
    for (const auto& block : synthetic_image::match_contest::match_data_blocks()) {
        for (uint32_t i = 0; i < block.bytes.size(); i++) {
            recomp::store_u8(rdram, block.vram + i, block.bytes[i]);
        }
    }
}

} // namespace support
