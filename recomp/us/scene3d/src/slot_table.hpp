#pragma once
// The texture slot table's clearing, shared by the slot routines and the file-cache reset.
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d {

// Last slot first, as the game clears them.
inline void clear_slot_table(const routine& r) {
    const mem_span<uint32_t> slots = r.span<uint32_t>(ram::texture_slot_table, ram::texture_slot_count);
    for (uint32_t s = ram::texture_slot_count; s-- > 0;) {
        slots[s] = 0;
    }
}

} // namespace us::scene3d
