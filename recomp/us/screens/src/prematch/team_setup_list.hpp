#pragma once
// What the team set-up screen's handlers and its line-up rules share: both sides' input locks
// and the grid items of the list cursor's row and of the two page items.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {

inline void lock_both_sides(const routine& r, uint8_t v) {
    for (uint32_t s = 0; s < 2; s++) {
        r.span<uint8_t>(frontend::ram::input_lock_bytes + s, 1)[0] = v;
    }
}

// The enabled bytes of the list cursor's row and of the page items 22 and 23.
inline void set_list_items(const routine& r, uint8_t enabled) {
    constexpr uint8_t page_item_0 = 22, page_item_1 = 23, item_bytes = 5;
    for (const uint8_t item : {ram::list_cursor(r.rdram()).get(), page_item_0, page_item_1}) {
        r.require_index(item, page_item_1 + 1u, "menu grid item");
        r.span<uint8_t>(ram::setup_menu_grid + item_bytes * item, 1)[0] = enabled;
    }
}

} // namespace us::screens::s36
