#pragma once
// What the tactics screen's files share: the front-end bytes the screen keeps its state in, the
// two teams it edits, and the way an item hands control back to the main menu.
#include <cstdint>
#include <initializer_list>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s33 {

// 0 the main menu, 1 an item's list, 2 an item's back row, 3 an item's entry, 4 item 1's
// opponent view.
constexpr global<uint8_t> team_screen_state{frontend::ram::menu_level_1.addr};
constexpr global<uint8_t> team_screen_item{frontend::ram::menu_level2.addr};
constexpr global<uint8_t> team_screen_cursor{prematch::ram::top_choice.addr};
constexpr global<uint8_t> team_screen_menu_active{frontend::shared::ram::sprite_fade_in_flag.addr};
constexpr global<uint8_t> team_screen_list_open{prematch::ram::small_page_open.addr};

// The side whose plates the screen shows.
constexpr global<uint8_t> plate_display_side{frontend::shared::ram::presentation_selector.addr};
// Item 5's choice (0 the back row, 1-3 the resets) and its confirmation (0 yes, 1 no).
constexpr global<uint8_t> reset_choice{s32::ram::defaults_choice.addr};
inline constexpr const global<uint8_t>& confirm_cursor = frontend::shared::ram::menu_cursor;

constexpr uint8_t state_menu = 0, state_list = 1, state_back_row = 2, state_entry = 3, state_opponent = 4;
constexpr uint8_t back_row = 11, line_back_row = 3;
constexpr uint32_t role_byte = 4;

inline int8_t tactics_side(const routine& r) { return frontend::ram::current_side(r.rdram()); }

inline void set_flags_b(const routine& r, std::initializer_list<uint32_t> bits) {
    for (const uint32_t b : bits) {
        r.call(frontend::fn::set_fe_flag_b, b);
    }
}

// Back to the main menu from the back row of items 1-3.
inline void rows_back_to_main_menu(const routine& r) {
    r.call(frontend::fn::request_sound_256);
    r.call(fn::load_tactics_main_grid);
    team_screen_menu_active(r.rdram()) = 1;
    team_screen_state(r.rdram()) = state_menu;
    set_flags_b(r, {0x0001, 0x4000, 0x40000, 0x80000, 0x0004});
}

// A cursor moved over one of the overlay's grids; a link past `rows` ends the routine, since the
// cursor indexes the screen's per-slot arrays.
inline uint8_t move_row_cursor(const routine& r, uint8_t at, uint32_t grid, uint8_t direction, uint32_t rows,
                               const char* what) {
    const uint8_t to = r.call<uint8_t>(frontend::fn::move_menu_cursor, uint32_t{at}, grid, uint32_t{direction});
    r.require_index(to, rows, what);
    return to;
}

} // namespace us::screens::s33
