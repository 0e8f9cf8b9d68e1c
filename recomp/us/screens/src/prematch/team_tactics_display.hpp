#pragma once
// What the tactics screen's sprite routines share with the formation editor's: a sprite step's
// sprite and motion record, the one-frame flag word A, the script register, the overlay's tables
// read by index, the element chain of a sprite's task; and what is the tactics screen's own: the
// side of the screen, the line of item 3's line cursor and the sizes of the own formation's lines.
#include <cstdint>

#include "formation_display.hpp"
#include "team_tactics.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s33 {

using s32::data_byte;
using s32::data_half;
using s32::data_word;
using s32::element_chain;
using s32::element_chain_of;
using s32::fade_in;
using s32::flag_a;
using s32::release_blocks_if;
using s32::set_block_release_flag;
using s32::show_on_list_switch;
using s32::row_byte;
using s32::script_register;
using s32::set_choice_icon;
using s32::colour_choice_cursor;
using s32::start_menu_label_script;
using s32::set_menu_plate_palette;
using s32::show_if;
using s32::sprite_step;
using s32::step_of;
using s32::update;

// Item 1's busy bit of the opponent view.
constexpr uint8_t marking_busy_opponent_view = 0x02;

inline uint32_t screen_side(const routine& r) {
    const uint32_t side = static_cast<uint32_t>(tactics_side(r));
    r.require_index(side, sides, "current side");
    return side;
}

inline team_record own_team_record(const routine& r) { return r.view<team_record>(::us::ram::setup_team_record(r.rdram())); }

// The line (1-3) that item 3's line cursor stands on in the sprites' table.
inline uint8_t sprite_line_code(const routine& r) { return data_byte(r, ram::sprite_line_codes + ram::line_cursor(r.rdram())); }

inline int32_t own_line_size(const routine& r, int8_t line) {
    const auto formation = static_cast<int8_t>(own_team_record(r).formation_index().get());
    return r.call<int32_t>(frontend::shared::fn::count_formation_line_slots, formation, line);
}

} // namespace us::screens::s33
