#pragma once
// The eight-item menu of scene group R from the title on the synthetic image of release A. The
// title's sixth item (item 5, whose item code is match mode 3, so the exit code is 5,
// synthetic_image/title_and_team_selection.hpp) goes to the navigation's load step of scene group
// R whose go-to enters section 27's eight-item menu with the library's route table 0x803F1158.
// The menu has no back handler: each of its eight items leaves with its own number as the exit
// code. Its first item goes to the navigation's go-to that enters section 27's path menu with the
// library's route table 0x803F11D8, its second to the go-to that enters section 29's edit-team
// player screen in browse mode with the route table 0x803F124C, its third and fourth to the go-tos
// that enter section 27's sound option menu (route table 0x803F1288) and data variant menu (route
// table 0x803F1290), its fifth to the go-to that enters section 27's settings screen on its exit
// items (route table 0x803F1178; the screen's data is the friendly's way's), its sixth to the go-to
// that enters section 28's second path menu (route table 0x803F11C8), its seventh to the go-to
// that enters section 28's message prompt (route table 0x803F1244), and its eighth, the menu's way
// out, to the go-to that enters the same prompt with the route table 0x803F12AC, whose confirm
// restarts the front end, which returns to the title, and whose back returns to the menu (the
// synthetic image's choice).
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::eight_item_menu {

using synthetic_image::in_section;
using synthetic_image::title::library_section; // the front end's shared library (section 22)
inline constexpr uint32_t menu_section = 27, edit_player_section = 29;
inline constexpr uint8_t menu_title_item = 5;
inline constexpr uint32_t menu_title_exit = menu_title_item, load_eight_item_menu = 0x803B2880;
inline constexpr uint32_t menu_routes = 0x803F1158, menu_items = 8;
inline constexpr uint32_t path_menu_item = 0, enter_path_menu = 0x803B29E4, enter_eight_item_menu = 0x803B28A4;
inline constexpr uint32_t browse_item = 1, enter_edit_player_browse = 0x803B2C90;
inline constexpr uint32_t sound_option_item = 2, enter_sound_option_menu = 0x803B2F24;
inline constexpr uint32_t variant_menu_item = 3, enter_variant_menu = 0x803B2F5C;
inline constexpr uint32_t settings_item = 4, enter_settings_with_exit_items = 0x803B28DC;
inline constexpr uint32_t second_path_item = 5, enter_second_path_menu = 0x803B29AC;
inline constexpr uint32_t message_prompt_item = 6, enter_message_prompt = 0x803B2C58;
inline constexpr uint32_t leave_item = 7, enter_leave_prompt = 0x803B3020;
inline constexpr uint32_t option_menu_section = 28;

// Writes a screen's handler table: one handler address for each menu input code.
template <size_t N>
inline void put_handler_table(support::RomBuilder& rom, uint32_t section, uint32_t table,
                              const us::routine_id* const (&handlers)[N]) {
    for (uint32_t code = 0; code < N; code++) {
        rom.put_u32(in_section(section, table + 4 * code), handlers[code]->addr.vram);
    }
}

inline void put_menu_title_exit(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel, synthetic_image::title::title_screen_exits + 4 * menu_title_exit),
                load_eight_item_menu);
}
inline void put_menu_routes(support::RomBuilder& rom) {
    for (uint32_t item = 0; item < menu_items; item++) {
        rom.put_u32(in_section(library_section, menu_routes + 4 * item),
                    item == path_menu_item       ? enter_path_menu
                    : item == browse_item        ? enter_edit_player_browse
                    : item == sound_option_item  ? enter_sound_option_menu
                    : item == variant_menu_item  ? enter_variant_menu
                    : item == settings_item      ? enter_settings_with_exit_items
                    : item == second_path_item   ? enter_second_path_menu
                    : item == message_prompt_item ? enter_message_prompt
                                                 : enter_leave_prompt);
    }
}

// The two option menus' route tables (the shared library's data): each leaves with exit 0 on its
// confirm and 1 on its back, and both go back to the eight-item menu, scene group R staying loaded
// (the synthetic image's choice).
// The settings screen entered on its exit items (route table 0x803F1178) leaves only by its confirm
// (exit 1), which goes back to the eight-item menu as well; its back never leaves.
inline constexpr uint32_t sound_option_routes = 0x803F1288, variant_menu_routes = 0x803F1290, option_menu_exits = 2;
// The message prompt (route table 0x803F1244) leaves with exit 1 on its confirm and 0 on its
// back, both back to the eight-item menu too.
inline constexpr uint32_t settings_routes = 0x803F1178, message_prompt_routes = 0x803F1244;
// The way-out prompt (route table 0x803F12AC): its back (exit 0) returns to the eight-item menu,
// its confirm (exit 1) restarts the front end, which returns to the title.
inline constexpr uint32_t leave_prompt_routes = 0x803F12AC;
inline void put_option_menu_routes(support::RomBuilder& rom) {
    for (const uint32_t table : {sound_option_routes, variant_menu_routes, settings_routes, message_prompt_routes}) {
        for (uint32_t exit = 0; exit < option_menu_exits; exit++) {
            rom.put_u32(in_section(library_section, table + 4 * exit), enter_eight_item_menu);
        }
    }
    rom.put_u32(in_section(library_section, leave_prompt_routes + 4 * 0), enter_eight_item_menu);
    rom.put_u32(in_section(library_section, leave_prompt_routes + 4 * 1), us::frontend::fn::restart_front_end.addr.vram);
}

// Their handlers by the fifteen codes: A confirms, B backs out, up and down toggle the choice (the
// two copies of the toggle), every other code runs one of the screen's empty handlers (the
// synthetic image's choice, as for the path menu).
inline void put_option_menu_handlers(support::RomBuilder& rom) {
    namespace s27 = us::screens::s27;
    static const us::routine_id* const sound[] = {
        &s27::fn::sound_option_confirm,               &s27::fn::sound_option_back,
        &s27::fn::sound_option_toggle_802aa9ec,       &s27::fn::sound_option_toggle_802aaa48,
        &s27::fn::sound_option_ignore_input_802aaaa4, &s27::fn::sound_option_ignore_input_802aaaac,
        &s27::fn::sound_option_ignore_input_802aaab4, &s27::fn::sound_option_ignore_input_802aaabc,
        &s27::fn::sound_option_ignore_input_802aaac4, &s27::fn::sound_option_ignore_input_802aaaa4,
        &s27::fn::sound_option_ignore_input_802aaaac, &s27::fn::sound_option_ignore_input_802aaab4,
        &s27::fn::sound_option_ignore_input_802aaabc, &s27::fn::sound_option_ignore_input_802aaac4,
        &s27::fn::sound_option_ignore_input_802aaaa4};
    static const us::routine_id* const variant[] = {
        &s27::fn::variant_menu_confirm,               &s27::fn::variant_menu_back,
        &s27::fn::variant_menu_toggle_802aafe0,       &s27::fn::variant_menu_toggle_802ab030,
        &s27::fn::variant_menu_ignore_input_802ab080, &s27::fn::variant_menu_ignore_input_802ab088,
        &s27::fn::variant_menu_ignore_input_802ab090, &s27::fn::variant_menu_ignore_input_802ab098,
        &s27::fn::variant_menu_ignore_input_802ab0a0, &s27::fn::variant_menu_ignore_input_802ab080,
        &s27::fn::variant_menu_ignore_input_802ab088, &s27::fn::variant_menu_ignore_input_802ab090,
        &s27::fn::variant_menu_ignore_input_802ab098, &s27::fn::variant_menu_ignore_input_802ab0a0,
        &s27::fn::variant_menu_ignore_input_802ab080};
    static_assert(std::size(sound) == s27::ram::sound_option_handlers.count);
    static_assert(std::size(variant) == s27::ram::variant_menu_handlers.count);
    put_handler_table(rom, menu_section, s27::ram::sound_option_handlers.addr, sound);
    put_handler_table(rom, menu_section, s27::ram::variant_menu_handlers.addr, variant);
}

// The edit-team player screen's route table in browse mode (the shared library's data): its three
// exits restart the front end, which returns to the title (the synthetic image's choice).
inline constexpr uint32_t browse_routes = 0x803F124C, browse_exits = 3;
inline void put_browse_routes(support::RomBuilder& rom) {
    for (uint32_t exit = 0; exit < browse_exits; exit++) {
        rom.put_u32(in_section(library_section, browse_routes + 4 * exit), us::frontend::fn::restart_front_end.addr.vram);
    }
}

// The edit-team player screen's handlers by the fifteen codes: A confirms, B backs out, the D-pad
// moves over the slot grid, L and R change the edit team shown, Z changes the view, C-up touches
// the slot, C-left and C-right slide the panels, and C-down, START and no press do nothing (the
// synthetic image's choice, the one the screen's own tests use).
inline void put_edit_player_handlers(support::RomBuilder& rom) {
    namespace s29 = us::screens::s29;
    static const us::routine_id* const handlers[] = {
        &s29::fn::func_802C0F08_ovl_3D3800, &s29::fn::func_802C11B4_ovl_3D3800, &s29::fn::edit_slot_up,
        &s29::fn::edit_slot_down,           &s29::fn::edit_slot_left,           &s29::fn::edit_slot_right,
        &s29::fn::edit_prev,                &s29::fn::edit_cycle_view,          &s29::fn::edit_next,
        &s29::fn::edit_touch_slot,          &s29::fn::edit_no_effect,           &s29::fn::edit_slide_left,
        &s29::fn::edit_slide_right,         &s29::fn::edit_no_effect,           &s29::fn::edit_no_effect};
    static_assert(std::size(handlers) == s29::ram::edit_handlers.count);
    put_handler_table(rom, edit_player_section, s29::ram::edit_handlers.addr, handlers);
}

// The path menu's route table (the shared library's data): its first item (path 0, a new player)
// enters the code grid of player creation, its second (path 1, a player made from one of the
// database) the player pick screen, its third (path 2, a player given by his password) the
// password entry screen (synthetic_image/player_creation.hpp), and its back (exit 3) enters the
// eight-item menu again, scene group R staying loaded (the synthetic image's choice).
// The second path menu's route table (0x803F11C8) leads back the same way, but each of its items
// restarts the front end, which returns to the title.
inline constexpr uint32_t path_menu_routes = 0x803F11D8, second_path_menu_routes = 0x803F11C8, path_items = 3, path_back_exit = 3;
inline constexpr uint32_t code_grid_path = 0, enter_code_grid = 0x803B2A8C;
inline constexpr uint32_t player_pick_path = 1, enter_player_pick = 0x803B2A1C;
inline constexpr uint32_t password_path = 2, enter_password_entry = 0x803B2A54;
inline void put_path_menu_routes(support::RomBuilder& rom) {
    static constexpr uint32_t path_menu_screens[path_items] = {enter_code_grid, enter_player_pick, enter_password_entry};
    for (const uint32_t table : {path_menu_routes, second_path_menu_routes}) {
        for (uint32_t item = 0; item < path_items; item++) {
            rom.put_u32(in_section(library_section, table + 4 * item),
                        table == path_menu_routes ? path_menu_screens[item] : us::frontend::fn::restart_front_end.addr.vram);
        }
        rom.put_u32(in_section(library_section, table + 4 * path_back_exit), enter_eight_item_menu);
    }
}

// The menu's handlers by the fifteen-code menu input (A, B, the D-pad, L, Z, R, the C buttons,
// START, none): A confirms, B puts the cursor on the first item, up and down move to the previous
// and the next item, every other code runs one of the screen's empty handlers (the synthetic
// image's choice, the one the handlers' roles suggest).
inline void put_menu_handlers(support::RomBuilder& rom) {
    namespace s27 = us::screens::s27;
    static const us::routine_id* const handlers[] = {
        &s27::fn::select_eight_item_menu,  &s27::fn::eight_item_menu_first, &s27::fn::eight_item_menu_previous,
        &s27::fn::eight_item_menu_next,    &s27::fn::do_nothing_802a3da4,   &s27::fn::do_nothing_802a3dac,
        &s27::fn::do_nothing_802a3db4,     &s27::fn::do_nothing_802a3dbc,   &s27::fn::do_nothing_802a3dc4,
        &s27::fn::do_nothing_802a3da4,     &s27::fn::do_nothing_802a3dac,   &s27::fn::do_nothing_802a3db4,
        &s27::fn::do_nothing_802a3dbc,     &s27::fn::do_nothing_802a3dc4,   &s27::fn::do_nothing_802a3da4};
    static_assert(std::size(handlers) == s27::ram::menu8_handlers.count);
    put_handler_table(rom, menu_section, s27::ram::menu8_handlers.addr, handlers);
}

// The path menu's handlers by the same fifteen codes, and the second path menu's alike: A
// confirms, B backs out, up and down move to the previous and the next item, every other code runs
// one of its empty handlers (the synthetic image's choice, as for the eight-item menu).
inline void put_path_menu_handlers(support::RomBuilder& rom) {
    namespace s27 = us::screens::s27;
    static const us::routine_id* const handlers[] = {
        &s27::fn::path_menu_confirm,               &s27::fn::path_menu_back,
        &s27::fn::path_menu_prev,                  &s27::fn::path_menu_next,
        &s27::fn::path_menu_ignore_input_802a8820, &s27::fn::path_menu_ignore_input_802a8828,
        &s27::fn::path_menu_ignore_input_802a8830, &s27::fn::path_menu_ignore_input_802a8838,
        &s27::fn::path_menu_ignore_input_802a8840, &s27::fn::path_menu_ignore_input_802a8820,
        &s27::fn::path_menu_ignore_input_802a8828, &s27::fn::path_menu_ignore_input_802a8830,
        &s27::fn::path_menu_ignore_input_802a8838, &s27::fn::path_menu_ignore_input_802a8840,
        &s27::fn::path_menu_ignore_input_802a8820};
    static_assert(std::size(handlers) == s27::ram::path_menu_handlers.count);
    put_handler_table(rom, menu_section, s27::ram::path_menu_handlers.addr, handlers);
    namespace s28 = us::screens::s28;
    static const us::routine_id* const second[] = {
        &s28::fn::second_path_menu_confirm,               &s28::fn::second_path_menu_back,
        &s28::fn::second_path_menu_prev,                  &s28::fn::second_path_menu_next,
        &s28::fn::second_path_menu_ignore_input_802b5c00, &s28::fn::second_path_menu_ignore_input_802b5c08,
        &s28::fn::second_path_menu_ignore_input_802b5c10, &s28::fn::second_path_menu_ignore_input_802b5c18,
        &s28::fn::second_path_menu_ignore_input_802b5c20, &s28::fn::second_path_menu_ignore_input_802b5c00,
        &s28::fn::second_path_menu_ignore_input_802b5c08, &s28::fn::second_path_menu_ignore_input_802b5c10,
        &s28::fn::second_path_menu_ignore_input_802b5c18, &s28::fn::second_path_menu_ignore_input_802b5c20,
        &s28::fn::second_path_menu_ignore_input_802b5c00};
    static_assert(std::size(second) == s28::ram::second_path_handlers.count);
    put_handler_table(rom, option_menu_section, s28::ram::second_path_handlers.addr, second);
}

// The message prompt's handlers by the fifteen codes: A confirms, B backs out, every other code
// runs one of its empty handlers (the synthetic image's choice).
inline void put_message_prompt_handlers(support::RomBuilder& rom) {
    namespace s28 = us::screens::s28;
    static const us::routine_id* const handlers[] = {
        &s28::fn::message_prompt_confirm,              &s28::fn::message_prompt_back,
        &s28::fn::message_prompt_ignore_input_802b9534, &s28::fn::message_prompt_ignore_input_802b953c,
        &s28::fn::message_prompt_ignore_input_802b9544, &s28::fn::message_prompt_ignore_input_802b954c,
        &s28::fn::message_prompt_ignore_input_802b9554, &s28::fn::message_prompt_ignore_input_802b955c,
        &s28::fn::message_prompt_ignore_input_802b9564, &s28::fn::message_prompt_ignore_input_802b9534,
        &s28::fn::message_prompt_ignore_input_802b953c, &s28::fn::message_prompt_ignore_input_802b9544,
        &s28::fn::message_prompt_ignore_input_802b954c, &s28::fn::message_prompt_ignore_input_802b9554,
        &s28::fn::message_prompt_ignore_input_802b955c};
    static_assert(std::size(handlers) == s28::ram::message_prompt_handlers.count);
    put_handler_table(rom, option_menu_section, s28::ram::message_prompt_handlers.addr, handlers);
}

// The menus' sprite graphics and the edit-team player screen's two sprite trees end their task at
// once (no label, pointer, highlight, card or panel sprite is drawn: the synthetic image's choice).
inline void put_menu_screens(support::RomBuilder& rom) {
    namespace sram = us::screens::s27::ram;
    namespace eram = us::screens::s29::ram;
    for (const uint32_t graphic : {sram::menu8_sprite_graphic, sram::path_menu_sprite_graphic, sram::sound_option_sprite_graphic,
                                   sram::variant_menu_sprite_graphic}) {
        rom.put(in_section(menu_section, graphic), {synthetic_image::op_kill_task, 0, 0, 0});
    }
    for (const uint32_t graphic : {us::screens::s28::ram::second_path_sprite_graphic, us::screens::s28::ram::message_prompt_sprite_graphic}) {
        rom.put(in_section(option_menu_section, graphic), {synthetic_image::op_kill_task, 0, 0, 0});
    }
    for (const uint32_t tree : {eram::edit_sprite_tree, eram::browse_sprite_tree}) {
        rom.put(in_section(edit_player_section, tree), {synthetic_image::op_kill_task, 0, 0, 0});
    }
}

} // namespace synthetic_image::eight_item_menu
