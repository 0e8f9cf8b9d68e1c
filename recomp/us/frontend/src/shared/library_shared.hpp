#pragma once
// What several shared screen helpers reach the same way: the block chain a screen's sprite task
// holds in its word +0x5C, found through a sprite's motion record, both sides' input locks, and
// the special teams (106-108), whose players and presentation come from records of their own.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"

namespace us::frontend::shared {

// The task local word +0x5C.
constexpr uint32_t held_chain_local = 14;

inline mem_ref<uint32_t> held_chain(const routine& r, uint32_t motion) {
    return r.view<fe_task>(r.view<sprite_motion>(motion).owner_task()).local(held_chain_local);
}

inline void set_both_input_locks(uint8_t* rdram, uint8_t value) {
    mem_ref<uint8_t>(rdram, frontend::ram::input_lock_bytes) = value;
    mem_ref<uint8_t>(rdram, frontend::ram::input_lock_bytes + 1) = value;
}

constexpr uint8_t first_special_team = 106;
constexpr uint8_t last_special_team = 108;
constexpr bool is_special_team(uint8_t team) { return team >= first_special_team && team <= last_special_team; }

} // namespace us::frontend::shared
