#pragma once
// What the three boot overlays share: the scene levels they step and watch, START on any port,
// and the jump-table end of a step value outside its cases.
#include <cstdint>

#include "librecomp/mips.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"

namespace us::kernel::boot_overlay {

constexpr uint32_t scene_level = 0;
constexpr uint32_t phase_level = 1;
constexpr uint32_t step_level = 3;
constexpr uint16_t start_button = 0x1000;
constexpr uint32_t newly_pressed = 4;
constexpr uint32_t controller_record = 10;

inline game_state state(const routine& r) { return game_state::current(r); }

inline bool start_pressed(const routine& r) {
    const game_state gs = state(r);
    for (uint32_t port = 0; port < 4; port++) {
        const uint32_t at = gs.addr() + game_state::controllers_offset + controller_record * port + newly_pressed;
        if ((load<uint16_t>(r.rdram(), at) & start_button) != 0) {
            return true;
        }
    }
    return false;
}

inline void next_phase(const routine& r) {
    const mem_ref<uint8_t>& phase = state(r).scene_index(phase_level);
    phase = static_cast<uint8_t>(phase + 1);
}

// The game's step switch has no default: a value outside its cases leaves through the runtime's
// jump-table error, which names the routine.
[[noreturn]] inline void bad_case(const routine& r) { recomp::switch_error(r.name(), r.addr().vram, 0); }

} // namespace us::kernel::boot_overlay
