#pragma once
// The title screen and its menu on the synthetic image of release A: the least data the title's
// steps read after the front end has entered it, and of the team selection the friendly goes on
// to: the player curves' periods of the new session's team set-up, the title's sound, scripts,
// menu and exits, the team selection's rating tables, the routes on to
// the pre-match menu and the squad plates' name banks. Values the cartridge holds and nothing
// else fixes are the synthetic image's choice, named so where they are written.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "librecomp/memory.hpp"
#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/title_decoration.hpp"

namespace synthetic_image::title {

using synthetic_image::in_main;
inline constexpr uint32_t library_section = 22; // the front end's shared library

// The title's looping sound, ambient id 2306 (entry 2 of the ambient table): a silent ambient
// sound of the image's sound tables.
inline constexpr uint32_t title_sound = 2306;
using synthetic_image::first_ambient;
inline void put_title_sound(support::RomBuilder& rom) { synthetic_image::put_silent_ambient(rom, title_sound); }

// The sprite scripts of the title (the shared library's data): the first arrival's graphic
// releases both input locks with a command number of the title's own in the front-end kernel's
// command table (value, then two pad bytes), then goes on as the title's decoration, which ends
// its task tree (synthetic_image/title_decoration.hpp).
inline constexpr uint8_t op_set_input_locks = 0x90;
inline void put_title_scripts(support::RomBuilder& rom) {
    using synthetic_image::in_section;
    rom.put_u32(in_section(synthetic_image::front_end_kernel,
                           us::frontend::ram::sprite_command_table + 4 * op_set_input_locks),
                us::frontend::fn::cmd_set_signals.addr.vram);
    std::vector<uint8_t> graphic{op_set_input_locks, 0, 0, 0};
    const std::vector<uint8_t> decoration = synthetic_image::title_decoration::title_graphic_continuation();
    graphic.insert(graphic.end(), decoration.begin(), decoration.end());
    rom.put(in_section(library_section, us::frontend::shared::ram::title_graphic_first), graphic);
}

// A menu screen's input handlers by menu input code (A, B, up, down, left, right, none), in the
// shared library's data.
inline constexpr size_t menu_input_codes = 7;
inline void put_library_input_handlers(support::RomBuilder& rom, uint32_t table,
                                       const us::routine_id* const (&handlers)[menu_input_codes]) {
    for (uint32_t code = 0; code < menu_input_codes; code++) {
        rom.put_u32(synthetic_image::in_section(library_section, table + 4 * code), handlers[code]->addr.vram);
    }
}

// The title menu (the shared library's data). Its input handlers, as the title menu names them.
inline void put_title_input_handlers(support::RomBuilder& rom) {
    namespace sfn = us::frontend::shared::fn;
    put_library_input_handlers(rom, us::frontend::shared::ram::title_input_handlers.addr,
                               {&sfn::title_menu_accept, &sfn::title_menu_back, &sfn::title_menu_up,
                                &sfn::title_menu_down, &sfn::title_menu_ignore_left, &sfn::title_menu_ignore_right,
                                &sfn::title_menu_ignore_none});
}

// The item code of each menu item, which the mode-to-item table turns into the exit code. The
// synthetic image's choice: each item's code is the match mode the item chooses, so the exit code
// is the item itself.
inline constexpr uint8_t item_modes[us::frontend::shared::ram::title_items] = {0, 6, 7, 13, 2, 3, 4, 1};
// The menu grid: the eight items enabled in one column, up and down moving to the neighbour (the
// ends stay), left and right staying (the synthetic image's choice).
inline void put_title_menu(support::RomBuilder& rom) {
    namespace sram = us::frontend::shared::ram;
    using synthetic_image::in_section;
    for (uint8_t item = 0; item < sram::title_items; item++) {
        rom.put(in_section(library_section, sram::title_item_codes.addr + item), {item_modes[item]});
        const auto up = static_cast<uint8_t>(item == 0 ? 0 : item - 1);
        const auto down = static_cast<uint8_t>(item + 1 == sram::title_items ? item : item + 1);
        rom.put(in_section(library_section, sram::title_menu_grid + 5 * item), {1, up, down, item, item});
    }
}

// The title screen's exit table (the front-end kernel's data): exit 0, the friendly match's item,
// goes to the navigation's load step of scene group R whose enter step enters the settings screen
// with the library's table 0x803D34B8; that table's confirm (exit 1) goes on to the navigation's
// go-to 0x803AC798, which enters the control choice screen with the table its route word a
// chooses (0 on the friendly's way, as the front end's load of the library left it: the table
// 0x803D34A0; the choice's exits, to the team selection, are written with the screen's data in
// synthetic_image/control_choice_screen.hpp), its back (exit 0) restarts the front end, which returns to the
// title (the synthetic image's choice of the friendly's way: the settings first, then who plays,
// then the teams, as a cartridge asks before a match).
inline constexpr uint32_t title_screen_exits = 0x801E5340;
inline constexpr uint32_t friendly_exit = 0, load_settings_screen = 0x803AC9A0;
inline constexpr uint32_t settings_screen_exits = 0x803D34B8, load_team_selection = 0x803AC038;
inline constexpr uint32_t settings_confirm_exit = 1, settings_back_exit = 0;
inline constexpr uint32_t enter_control_choice = 0x803AC798;
inline void put_title_exits(support::RomBuilder& rom) {
    using synthetic_image::in_section;
    rom.put_u32(in_section(synthetic_image::front_end_kernel, title_screen_exits + 4 * friendly_exit), load_settings_screen);
    rom.put_u32(in_section(library_section, settings_screen_exits + 4 * settings_confirm_exit), enter_control_choice);
    rom.put_u32(in_section(library_section, settings_screen_exits + 4 * settings_back_exit),
                us::frontend::fn::restart_front_end.addr.vram);
}

// The team selection (section 41's data, scene group S). The rating table each side's pak squads
// are rated into, at their known addresses.
inline constexpr uint32_t team_selection_section = 41;
inline constexpr uint32_t side_rating_tables[] = {::us::screens::s41::ram::side0_team_ratings.addr, ::us::screens::s41::ram::side1_team_ratings.addr};
// Its handlers, sprites and team list are written with the teams they choose among
// (synthetic_image/team_choice.hpp).
inline void put_team_selection(support::RomBuilder& rom) {
    namespace s41 = us::screens::s41;
    using synthetic_image::in_section;
    for (uint32_t side = 0; side < std::size(side_rating_tables); side++) {
        rom.put_u32(in_section(team_selection_section, s41::ram::side_rating_tables.addr + 4 * side), side_rating_tables[side]);
    }
}

// The team both sides start on, the first category's first item, which names the team list's
// first entry (the synthetic image's choice: team 61; the list is synthetic_image/team_choice.hpp's).
// Its five strategy sets each name six entries of value 0 in memory the boot clears (the
// synthetic image's choice), which the helper overlay's set table names for it.
inline constexpr uint8_t chosen_team = 61;
inline constexpr uint32_t helper_overlay_section = 26, strategy_sets = 5, zero_strategy_set = 0x8071D000;

// The team selection's route table (the shared library's data): exit 1, both sides confirmed,
// goes to the helper overlay's load step of scene group P whose enter step enters the pre-match
// menu with its route table (the synthetic image's choice of the friendly's way).
inline constexpr uint32_t load_prematch_menu = 0x8029C174, prematch_routes = 0x802A3664;
inline constexpr uint32_t team_selection_routes = 0x803F0C48, to_match_exit = 1;
inline void put_team_selection_routes(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_section(library_section, team_selection_routes + 4 * to_match_exit), load_prematch_menu);
}

// The squad plates' name banks (the shared library's data): every bank names one file list that
// loads file 0, which holds nothing, so no plate piece is copied (the synthetic image's choice).
// The list lies in the library's data too, which the overlay's loader copies in with the table:
// at the end of the unused stretch the title's decoration takes its scripts from
// (title_decoration.hpp), clear of them.
inline constexpr uint32_t name_file_list = 0x803DA600;
static_assert(name_file_list > title_decoration::decor_tables + 0x100 &&
              name_file_list + 8 <= us::frontend::shared::ram::name_patterns);
inline void put_name_banks(support::RomBuilder& rom) {
    namespace sram = us::frontend::shared::ram;
    for (uint32_t bank = 0; bank < sram::name_banks; bank++) {
        rom.put_u32(synthetic_image::in_section(library_section, sram::bank_file_lists.addr + 4 * bank), name_file_list);
    }
    synthetic_image::put_empty_file_list(rom, library_section, name_file_list);
}

inline void put_title_data(support::RomBuilder& rom) {
    // The player curves' periods, as the demo's set-up reads them too.
    synthetic_image::demo::put_level_data(rom);
    put_title_sound(rom);
    put_title_scripts(rom);
    synthetic_image::title_decoration::put_sprite_scripts(rom);
    put_title_input_handlers(rom);
    put_title_menu(rom);
    put_title_exits(rom);
    put_team_selection(rom);
    put_team_selection_routes(rom);
    put_name_banks(rom);
}

} // namespace synthetic_image::title
