#pragma once
// The team logic's tuning as synthetic matches have it: each pitch slot's position flag and its
// default behaviour (formation zone and holding the line in turn), one marking phase over ten
// marking slots, the followers' level masks, the presser's cooldown and the runner count.
#include <cstdint>

#include "librecomp/memory.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/teams.hpp"

namespace support {

inline void write_team_logic_tuning(uint8_t* rdram) {
    namespace mram = us::match::ram;
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        recomp::store_u16(rdram, mram::position_flags_by_index.addr + 2 * k, static_cast<uint16_t>(1u << k));
        recomp::store_u16(rdram, mram::position_default_behaviour.addr + 2 * k, k % 2 == 0 ? 9 : 17);
    }
    recomp::store_u8(rdram, mram::marking_phases.addr, 1);
    for (uint32_t i = 0; i < 10; i++) {
        recomp::store_u32(rdram, mram::marking_slots.addr + 4 * i, i + 1);
        recomp::store_u16(rdram, mram::follower_level_masks.addr + 2 * (i % 8), 0xFFFF);
    }
    recomp::store_u32(rdram, mram::press_cooldown.addr, 12);
    recomp::store_u8(rdram, mram::runner_counts.addr, 4);
}

} // namespace support
