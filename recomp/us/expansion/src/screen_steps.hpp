#pragma once
// What the screens of sections 64 and 65 share: the menu pad word, sounds and flag-A events,
// and the input repeat every screen sets for the D-pad.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

// A table line for a routine made from a template on its address: one body the game has at
// several addresses keeps one native entry per address, which mods patch one by one.
#define US_TEMPLATE_ROUTINE(routine_name, ...) \
    ::us::routine_entry { fn::routine_name.addr.vram, &__VA_ARGS__, fn::routine_name.name }

namespace us::expansion {

constexpr uint16_t repeat_buttons = 0x0F00;
constexpr uint16_t repeat_first_delay = 18;
constexpr uint16_t repeat_interval = 4;

// Controller 1's menu buttons with auto-repeat.
inline uint16_t menu_pad(const routine& r) { return r.at(us::ram::input_repeat_records, 0).pressed(); }

inline void raise_flag_a(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_a, bits); }

inline void set_dpad_repeat(const routine& r) {
    r.call(frontend::fn::set_input_repeat, repeat_buttons, repeat_first_delay, repeat_interval);
}

} // namespace us::expansion
