#pragma once
// The control choice screen's state as its steps and its sprites read it: the level (3 for the
// three first-level choices, 4 for the four options under choice 0 or 1), the cursor of each
// level, the controller count and the displays in which the screen takes no choice.
#include <cstdint>

#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::shared::control {

constexpr uint8_t first_level = 3;
constexpr uint8_t second_level = 4;
// The first-level choice whose options need a second controller.
constexpr uint8_t two_controller_choice = 1;

inline mem_ref<uint8_t> cursor_of(uint8_t* rdram, uint8_t level) { return {rdram, ram::control_cursors + level}; }
inline mem_ref<uint8_t> first_cursor(uint8_t* rdram) { return cursor_of(rdram, first_level); }
inline mem_ref<uint8_t> second_cursor(uint8_t* rdram) { return cursor_of(rdram, second_level); }
inline uint8_t level(uint8_t* rdram) { return ram::control_level(rdram); }
inline uint8_t count(uint8_t* rdram) { return ram::control_count(rdram); }

// Match mode 8 while the flag byte is clear: its first level needs two controllers.
inline bool mode8_flag_clear(uint8_t* rdram) {
    return kernel::ram::match_mode(rdram) == 8 && ::us::ram::single_side_control(rdram) == 0;
}

// The displays in which nothing can be chosen: no controller, or one controller where the
// current level needs two.
inline bool locked_display(uint8_t* rdram) {
    const uint8_t n = count(rdram);
    const uint8_t l = level(rdram);
    return n == 0 || (n == 1 && l == second_level && first_cursor(rdram) == two_controller_choice) ||
           (n == 1 && l == first_level && mode8_flag_clear(rdram));
}

// The availability of the item a sprite of this index shows at the current level.
inline int8_t item_availability(const routine& r, uint8_t index) {
    const int8_t item = r.call<int8_t>(fn::current_choice_item, index, index);
    return r.call<int8_t>(fn::choice_item_available, item);
}

} // namespace us::frontend::shared::control
