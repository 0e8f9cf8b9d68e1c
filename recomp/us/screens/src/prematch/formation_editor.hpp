#pragma once
// What the formation editor's files share: the shape of the work copy, the editor's state and
// open item, the flag words, the way back to the main menu and the side being edited.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s32::ram {
// The front end's pak message and dialog bytes as the save and load items use them: the status
// shown, the side spoken of, the dialog's wording set, the pak service's result, and the pak
// error met when the save item opened.
constexpr global<uint8_t> pak_message_code{frontend::shared::ram::option_image_value.addr};
constexpr global<uint8_t> pak_message_side{frontend::shared::ram::option_two_way.addr};
constexpr global<uint8_t> pak_dialog_variant{frontend::shared::ram::option_value_45.addr};
constexpr global<uint8_t> pak_service_result{frontend::shared::ram::notice_byte.addr};
constexpr global<uint8_t> pak_error_shown{frontend::ram::pak_status_shown.addr};
} // namespace us::screens::s32::ram

namespace us::screens::s32 {

constexpr uint32_t slots = pitch_slots;
constexpr uint32_t entries = formation_count * slots;
constexpr uint32_t work_bytes = entries * formation_position::size;
constexpr uint32_t formation_bytes = slots * formation_position::size;
// Shown while an empty record is previewed: no formation of the copy.
constexpr uint8_t empty_formation = formation_count;
constexpr uint8_t no_slot = 11;
constexpr uint8_t no_line = 3;
constexpr uint32_t line_mask = 0x3;

// The editor's states: the main menu, an item's list, the first level of the slot items, a
// selection (or a confirmation) and the work of an item.
constexpr uint8_t main_menu_level = 0;
constexpr uint8_t list_level = 1;
constexpr uint8_t first_level = 2;
constexpr uint8_t selected_level = 3;
constexpr uint8_t editing = 4;

constexpr uint32_t flag_a_reloaded = 0x04;
constexpr uint32_t flag_b_main_menu = 0x01;

inline uint8_t screen_state(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
inline uint8_t screen_item(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
inline void set_screen_state(const routine& r, uint8_t v) { frontend::ram::menu_level_1(r.rdram()) = v; }
inline void set_flag_a(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_a, bits); }
inline void set_flag_b(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_b, bits); }

inline uint32_t edited_side(const routine& r) {
    const uint32_t side = static_cast<uint32_t>(frontend::ram::current_side(r.rdram()));
    r.require_index(side, sides, "current side");
    return side;
}

// Entry `slot` of formation `f` in the work copy.
inline formation_position work_entry(const routine& r, uint32_t f, uint32_t slot) {
    r.require_index(f, formation_count, "formation of the work copy");
    r.require_index(slot, slots, "formation slot");
    const uint32_t copy = ram::formation_work_copy(r.rdram());
    r.require(copy, work_bytes);
    return r.view<formation_position>(copy + formation_position::size * (slots * f + slot));
}

// The address of formation f's eleven entries in the work copy.
inline uint32_t work_formation(const routine& r, uint32_t f) { return work_entry(r, f, 0).addr(); }

inline void back_to_main_menu(const routine& r) {
    r.call(fn::load_formation_main_grid);
    ram::team_screen_list_open(r.rdram()) = 0;
    frontend::shared::ram::sprite_fade_in_flag(r.rdram()) = 1;
    set_screen_state(r, main_menu_level);
    set_flag_b(r, flag_b_main_menu);
}

// A list's cursor: a row within a window of rows, and the window's scroll. A step moves the row
// first and the scroll at the window's edge, each move with sound 257 and its flag-word A bits
// (none when 0); returns whether it moved.
struct list_cursor {
    global<uint8_t> scroll, row;
    uint8_t first_scroll, last_scroll, last_row;
    uint32_t row_flag, scroll_up_flag, scroll_down_flag;
};

inline bool step_list(const routine& r, const list_cursor& l, bool down) {
    const mem_ref<uint8_t> row = l.row(r.rdram());
    const mem_ref<uint8_t> scroll = l.scroll(r.rdram());
    const bool row_moves = down ? row < l.last_row : row > 0;
    const bool scroll_moves = down ? scroll < l.last_scroll : scroll > l.first_scroll;
    if (!row_moves && !scroll_moves) {
        return false;
    }
    r.call(frontend::fn::request_sound_257);
    const mem_ref<uint8_t>& moved = row_moves ? row : scroll;
    moved = static_cast<uint8_t>(down ? moved + 1 : moved - 1);
    const uint32_t flag = row_moves ? l.row_flag : down ? l.scroll_down_flag : l.scroll_up_flag;
    if (flag != 0) {
        set_flag_a(r, flag);
    }
    return true;
}

// The open item's handler for a button; an item outside 1..9 has none, which the tables' data
// must not ask for.
inline void call_item_handler(const routine& r, const global_array<uint32_t, 9>& table, uint32_t task, uint32_t object) {
    const uint8_t item = screen_item(r);
    if (item < 1 || item > table.count) {
        r.fatal("no item handler for item %u\n", item);
    }
    r.call(fn_addr{r.at(table, item - 1u).get()}, task, object);
}

} // namespace us::screens::s32
