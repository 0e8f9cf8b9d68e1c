#pragma once
// What the screens of this area share: the D-pad repeat every set-up asks for, the menu buttons
// of the controller that drives the menus, and the call of the screen's handler for the menu
// code of a frame.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens {

inline void set_dpad_repeat(const routine& r) {
    constexpr uint16_t buttons = 0x0F00, first_delay = 18, interval = 4;
    r.call(frontend::fn::set_input_repeat, buttons, first_delay, interval);
}

// The repeat-filtered new buttons of the menu controller, at the address the side set-up keeps.
inline uint16_t menu_buttons(const routine& r) { return r.span<uint16_t>(::us::ram::setup_repeat_record(r.rdram()), 1)[0]; }

// The same with the second controller's merged in, unless the set-up turned that off.
inline uint16_t merged_menu_buttons(const routine& r) {
    uint16_t buttons = menu_buttons(r);
    if (::us::ram::single_side_control(r.rdram()) != 1) {
        buttons |= r.at(::us::ram::input_repeat_records, 1).pressed();
    }
    return buttons;
}

// The handler the screen's table names for the frame's menu code, called through the lookup
// with the step's task and object: a word naming no routine ends there.
inline void dispatch_menu_input(const routine& r, uint32_t task, uint32_t object, const global_array<uint32_t, 7>& handlers,
                                uint16_t buttons) {
    const uint8_t code = r.call<uint8_t>(frontend::fn::read_menu_input6, buttons);
    r.call(fn_addr{r.at(handlers, code).get()}, task, object);
}

} // namespace us::screens
