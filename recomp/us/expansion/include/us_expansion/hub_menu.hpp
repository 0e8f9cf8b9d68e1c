#pragma once
// The career main screen's action menu: up to three levels of item lists, the list on show,
// their layouts and the handshake bytes through which the menu hands one choice to the screen.
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::expansion {

// A list is 20 entries of {u16 item, u16 action}: at most 19 entries, then the terminator
// (item 99, action = layout index), then (99, 99).
namespace menu {
constexpr uint32_t entries = 20;
constexpr uint32_t entry_bytes = 4;
constexpr uint32_t list_bytes = entries * entry_bytes;
constexpr uint16_t end_item = 99;
constexpr uint16_t no_action = 99;
constexpr uint16_t back = 46;
// Lists of the record: 0..2 the three levels, 3 the list on show.
constexpr uint32_t on_show = 3;
} // namespace menu

struct hub_menu : record_view<hub_menu> {
    static constexpr uint32_t size = 348;
    static constexpr uint32_t lists_offset = 0x0A;
    using record_view::record_view;

    mem_ref<uint8_t> cursor() const { return field<uint8_t, 0x00>(); }
    // The cursor kept for level 1..3 while another is on show.
    mem_ref<uint8_t> saved_cursor(uint32_t level) const { return element<uint8_t, 0x01, 3>(level - 1); }
    mem_ref<uint16_t> choice() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint8_t> done() const { return field<uint8_t, 0x06>(); }
    mem_ref<uint8_t> resume() const { return field<uint8_t, 0x07>(); }
    mem_ref<uint8_t> level() const { return field<uint8_t, 0x08>(); }
    mem_ref<uint8_t> level_copy() const { return field<uint8_t, 0x09>(); }
    uint32_t list_addr(uint32_t list) const {
        require_index(list, 4, "menu list", who());
        return addr() + lists_offset + menu::list_bytes * list;
    }
    mem_ref<uint16_t> item(uint32_t list, uint32_t row) const {
        require_index(row, menu::entries, "menu row", who());
        return element<uint16_t, lists_offset, 4 * menu::entries * 2>(list * menu::entries * 2 + 2 * row);
    }
    mem_ref<uint16_t> action(uint32_t list, uint32_t row) const {
        require_index(row, menu::entries, "menu row", who());
        return element<uint16_t, lists_offset, 4 * menu::entries * 2>(list * menu::entries * 2 + 2 * row + 1);
    }
    // Layout record of each list; 0 on show = no list loaded.
    mem_ref<uint32_t> layout(uint32_t list) const { return element<uint32_t, 0x14C, 4>(list); }
};
static_assert(hub_menu::lists_offset + 4 * menu::list_bytes + 2 == 0x14C);

inline hub_menu current_hub_menu(const routine& r) {
    return r.view<hub_menu>(ram::hub_menu_pointer(r.rdram()));
}

} // namespace us::expansion
