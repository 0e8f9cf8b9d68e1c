#pragma once
// A side's team changes in a break of a match on the synthetic image of release A: the way from
// the front end's entry codes of a match closed for team changes through the pre-match menu's
// second entry into the team set-up screen of scene group P and back into the match, and the least
// data the team set-up screen reads there: its handlers by menu code, its menu grid, the list rows'
// heights, the cursors' idle scripts, and a small sprite tree whose directors carry out the
// exchange of two rows, the page turns and the start of a pick where the cartridge's animation
// scripts call back into the screen. Values the cartridge holds and nothing else fixes are the
// synthetic image's choice, named so where they are written.
#include <cstdint>
#include <iterator>
#include <utility>
#include <stdexcept>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/control_choice_screen.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::team_changes {

using synthetic_image::in_section;
using synthetic_image::title::library_section; // the front end's shared library (section 22)
inline constexpr uint32_t team_setup_section = 36;

// The routes (the front-end kernel's entry table and the shared library's exit tables, the image's
// choice): a match closed for a side's team changes (entry codes 1 and 14) goes to the go-to that
// loads scene group P, clears the sides' stored menu choices and enters the pre-match menu's first
// entry with the exit table 0x803D35B8 (so that no side is confirmed from its last visit, and the
// computer's side can move its cursor); the team screens come back through the go-to of the
// menu's second entry. There side 0's item 0 (exit 1; side 1's pending code on the menu's next entry is 1
// too) takes the front end's exit of kind 0 back into the match, as the half time's result screen
// does; item 1 (exit 2) enters the team set-up screen with the exit table 0x803D360C, whose only
// exit (0) goes back to the menu's go-to.
// Item 2 (exit 3) enters the team tactics screen with the same exit table, whose exit 1 (the only
// one that screen takes) goes back to the menu's go-to as well.
inline constexpr uint32_t open_break_menu = 0x803B0DCC;
inline constexpr uint32_t load_break_menu = 0x803B0F08, enter_team_setup = 0x803B0F90, enter_team_tactics = 0x803B1088;
inline constexpr uint32_t break_menu_exits = 0x803D35B8, team_screen_exits = 0x803D360C;
inline constexpr uint32_t back_to_match_exit = 1, team_setup_exit = 2, team_tactics_exit = 3;
inline constexpr uint32_t team_setup_done_exit = 0, team_tactics_done_exit = 1;
inline void put_team_change_entries(support::RomBuilder& rom) {
    const uint32_t entry_table = us::frontend::ram::fe_entry_table.addr;
    for (const uint16_t code : prematch::team_change_entry_codes) {
        rom.put_u32(in_section(front_end_kernel, entry_table + 4 * code), open_break_menu);
    }
}
inline void put_break_menu_exits(support::RomBuilder& rom) {
    rom.put_u32(in_section(library_section, break_menu_exits + 4 * back_to_match_exit),
                us::engine::fn::begin_front_end_exit_kind_0.addr.vram);
    rom.put_u32(in_section(library_section, break_menu_exits + 4 * team_setup_exit), enter_team_setup);
    rom.put_u32(in_section(library_section, break_menu_exits + 4 * team_tactics_exit), enter_team_tactics);
}
inline void put_team_screen_exits(support::RomBuilder& rom) {
    rom.put_u32(in_section(library_section, team_screen_exits + 4 * team_setup_done_exit), load_break_menu);
    rom.put_u32(in_section(library_section, team_screen_exits + 4 * team_tactics_done_exit), load_break_menu);
}

// The team set-up screen's handlers by the fifteen-code menu input (the image's choice): A (code 0)
// confirms, B (1) goes back, the D-pad (2-5) moves, L (6) and R (8) turn the list's page, codes 9
// and 10 toggle the columns' modes, 13 cycles the view setting, every other code does nothing.
inline void put_team_setup_handlers(support::RomBuilder& rom) {
    namespace s36 = us::screens::s36;
    const us::routine_id& none = s36::fn::team_setup_no_input_1;
    const us::routine_id* const by_code[] = {&s36::fn::func_802CEFF8_ovl_40F7D0,
                                             &s36::fn::team_setup_on_back,
                                             &s36::fn::team_setup_on_up,
                                             &s36::fn::team_setup_on_down,
                                             &s36::fn::team_setup_on_left,
                                             &s36::fn::team_setup_on_right,
                                             &s36::fn::team_setup_on_page_a,
                                             &none,
                                             &s36::fn::team_setup_on_page_b,
                                             &s36::fn::toggle_column_mode_a,
                                             &s36::fn::toggle_column_mode_b,
                                             &s36::fn::team_setup_no_input_2,
                                             &s36::fn::team_setup_no_input_3,
                                             &s36::fn::cycle_view_setting,
                                             &none};
    static_assert(std::size(by_code) == s36::ram::team_setup_handlers.count);
    for (uint32_t code = 0; code < std::size(by_code); code++) {
        rom.put_u32(in_section(team_setup_section, s36::ram::team_setup_handlers.addr + 4 * code),
                    by_code[code]->addr.vram);
    }
}

// The list's grid (the image's choice): the rows run down each page, rows 0-10 on page 0 and
// 11-21 on page 1; item 22 parks page 0's cursor and item 23 page 1's, above the first row and
// below the last; left and right stay. The rows' heights: 40 and then 12 apart.
inline constexpr uint8_t list_items = 24, page_rows = 11, park_0 = 22, park_1 = 23;
inline constexpr int16_t first_row_y = 40, row_spacing = 12;
inline void put_setup_menu_grid(support::RomBuilder& rom) {
    std::vector<uint8_t> grid;
    for (uint8_t k = 0; k < list_items; k++) {
        const bool page1 = k >= page_rows && k != park_0;
        const uint8_t first = page1 ? page_rows : 0, last = page1 ? 2 * page_rows - 1 : page_rows - 1;
        const uint8_t park = page1 ? park_1 : park_0;
        uint8_t up = k == first ? park : static_cast<uint8_t>(k - 1);
        uint8_t down = k == last ? park : static_cast<uint8_t>(k + 1);
        if (k >= park_0) {
            up = last;
            down = first;
        }
        grid.insert(grid.end(), {1, up, down, k, k});
    }
    rom.put(in_section(team_setup_section, us::screens::s36::ram::setup_menu_grid), grid);
}
inline void put_row_y_table(support::RomBuilder& rom) {
    namespace s36 = us::screens::s36;
    for (uint32_t k = 0; k < s36::ram::row_y_table.count; k++) {
        const auto y = static_cast<uint16_t>(first_row_y + row_spacing * static_cast<int16_t>(k));
        rom.put(in_section(team_setup_section, s36::ram::row_y_table.addr + 2 * k),
                {static_cast<uint8_t>(y >> 8), static_cast<uint8_t>(y)});
    }
}

// The screen's sprite tree (its graphic, the screen's data from the root on, the image's choice):
// the root makes the two cursors and two directors and then directs the exchanges itself. The
// directors stand in for the cartridge's animation scripts at the points where those call back
// into the screen. The root waits for an accepted exchange (flag word B 0x100), lets it show for
// three frames, carries it out and a frame later ends it, then frees the input. The page director
// waits for a page slide (0x800 or 0x1000), lets it show for a frame, turns the moving cursor's
// page, starts the other page's slide where a page change is pending (the cursors' settling after
// an exchange across the pages leaves one) and frees the input; the flag that start raises stands
// for the other page's own slide, so it is taken down at once. The pick director frees the input
// once a pick has started (0x20). The cursors' idle script (the shared library's data) ends at
// once, as do the side scripts the cursors start (title_decoration.hpp writes those tables).
inline constexpr uint32_t exchange_accepted = 0x100, page_slides = 0x800 | 0x1000, pick_started = 0x20;
inline constexpr uint32_t tree_end = us::screens::s36::ram::ctl_arrow_x.addr; // the controller set-up screen's arrow table follows
inline void put_team_setup_sprite_root(support::RomBuilder& rom) {
    namespace s36 = us::screens::s36;
    namespace sp = prematch;
    using sp::op_call_routine, sp::op_goto_task_step, sp::op_jump, sp::op_yield;
    using control_choice::op_mask_flag_b, control_choice::op_wait_flag_b;
    const uint32_t root_at = s36::ram::team_setup_sprite_root;
    const uint32_t cursor_at = root_at + 0x60, page_at = cursor_at + 0x10, pick_at = page_at + 0x3C;
    const auto call = [](sp::SpriteScript& s, const us::routine_id& id) -> sp::SpriteScript& {
        return s.word(op_call_routine, id.addr.vram);
    };
    const auto wait_b = [](sp::SpriteScript& s, uint32_t bits) -> sp::SpriteScript& {
        return s.word(op_wait_flag_b, bits).word(op_mask_flag_b, ~bits);
    };
    sp::SpriteScript root(root_at);
    for (uint16_t p = 0; p < 2; p++) {
        root.spawn_child(p, cursor_at);
    }
    root.spawn_child(0, page_at).spawn_child(0, pick_at);
    const uint32_t exchange = root.here();
    wait_b(root, exchange_accepted).pad3(op_yield).pad3(op_yield).pad3(op_yield);
    call(root, s36::fn::perform_row_swap).pad3(op_yield);
    call(call(root, s36::fn::end_row_swap), s36::fn::release_input_locks).word(op_jump, exchange);
    sp::SpriteScript cursor(cursor_at);
    call(cursor, s36::fn::setup_cursor_init).word(op_goto_task_step, s36::fn::setup_cursor_update.addr.vram);
    sp::SpriteScript page(page_at);
    wait_b(page, page_slides).pad3(op_yield);
    call(call(page, s36::fn::turn_page_for_cursor), s36::fn::page_anim_step_b).word(op_mask_flag_b, ~page_slides);
    call(page, s36::fn::release_input_locks).word(op_jump, page_at);
    sp::SpriteScript pick(pick_at);
    call(wait_b(pick, pick_started), s36::fn::release_input_locks).word(op_jump, pick_at);
    const sp::SpriteScript* const scripts[] = {&root, &cursor, &page, &pick};
    for (size_t i = 0; i < std::size(scripts); i++) {
        const uint32_t limit = i + 1 < std::size(scripts) ? scripts[i + 1]->start() : tree_end;
        if (scripts[i]->here() > limit) {
            throw std::logic_error("a script of the team set-up screen's tree runs into the next");
        }
        rom.put(in_section(team_setup_section, scripts[i]->start()), scripts[i]->bytes());
    }
}
inline void put_cursor_idle_script(support::RomBuilder& rom) {
    rom.put(in_section(library_section, us::screens::s36::ram::cursor_idle_script), {prematch::op_end_command_script});
}

// The file list the screen queues first (the front-end kernel's list 0x801BE4E0) loads nothing;
// the other two are the pre-match menu's.
inline constexpr uint32_t team_setup_file_list = 0x801BE4E0;
inline void put_team_setup_file_list(support::RomBuilder& rom) {
    put_empty_file_list(rom, front_end_kernel, team_setup_file_list);
}

// The team tactics screen (section 33's data), the image's choice: its handlers by the
// fifteen-code menu input (A, B and the D-pad; L and R switch item 1's view, C-up clears a row's
// marking, C-down cycles the plates' display, the rest do nothing); its main menu's grid, of which
// only items 0 (leave) and 1 (marking) are enabled, so that the items' tables name item 1's
// handlers alone; the rows' grid and the opponent rows' (rows 1-10 in a column: slot 0, the
// keeper's, neither marks nor is marked, its entries left disabled); and a sprite root whose one
// director frees the side's input when a marking's pause ends (flag word B 0x800), where the
// cartridge's display scripts do.
inline constexpr uint32_t tactics_section = 33;
inline void put_tactics_handler_table(support::RomBuilder& rom) {
    namespace t = us::screens::s33::fn;
    const us::routine_id* const by_code[] = {
        &t::func_802B1E2C_ovl_3F6670, &t::tactics_b_handler,       &t::tactics_up_handler,
        &t::tactics_down_handler,     &t::tactics_left_handler,    &t::tactics_right_handler,
        &t::tactics_prev_handler,     &t::do_nothing_802b34f4,     &t::tactics_next_handler,
        &t::marking_clear_handler,    &t::tactics_display_mode_handler, &t::do_nothing_802b34f4,
        &t::do_nothing_802b34f4,      &t::do_nothing_802b36f0,     &t::do_nothing_802b36f0};
    static_assert(std::size(by_code) == us::screens::s33::ram::tactics_handler_table.count);
    for (uint32_t code = 0; code < std::size(by_code); code++) {
        rom.put_u32(in_section(tactics_section, us::screens::s33::ram::tactics_handler_table.addr + 4 * code),
                    by_code[code]->addr.vram);
    }
}
inline void put_tactics_item_handlers(support::RomBuilder& rom) {
    namespace t = us::screens::s33::fn;
    namespace r = us::screens::s33::ram;
    constexpr uint32_t marking_item = 0; // item 1's entry
    const std::pair<uint32_t, const us::routine_id*> tables[] = {
        {r::item_a_handlers.addr, &t::marking_a_handler},       {r::item_b_handlers.addr, &t::marking_b_handler},
        {r::item_up_handlers.addr, &t::marking_up_handler},     {r::item_down_handlers.addr, &t::marking_down_handler},
        {r::item_left_handlers.addr, &t::do_nothing_802b2d48},  {r::item_right_handlers.addr, &t::do_nothing_802b3080}};
    for (const auto& [table, handler] : tables) {
        rom.put_u32(in_section(tactics_section, table + 4 * marking_item), handler->addr.vram);
    }
}
inline constexpr uint32_t tactics_main_items = 2, tactics_rows = 12, opponent_rows = 11;
inline void put_tactics_main_grid(support::RomBuilder& rom) {
    prematch::put_menu_line(rom, tactics_section, us::screens::s33::ram::main_grid, tactics_main_items, true);
}
// Rows 1 to `rows` - 1 in a column, the last one's down link going to `last_down`.
inline void put_tactics_slot_column(support::RomBuilder& rom, uint32_t grid, uint8_t rows, uint8_t last_down) {
    for (uint8_t k = 1; k < rows; k++) {
        const uint8_t up = k == 1 ? k : static_cast<uint8_t>(k - 1);
        const uint8_t down = k + 1u == rows ? last_down : static_cast<uint8_t>(k + 1);
        rom.put(in_section(tactics_section, grid + 5 * k), {1, up, down, k, k});
    }
}
// The rows' back row (11) lies below row 10, and its down link goes round to row 1: either way off
// the back row the cursor lands on a slot, as the screen takes it to (a move off the back row
// always chooses a slot; a cursor left on the back row would be taken for slot 11, a substitute).
inline void put_tactics_row_grid(support::RomBuilder& rom) {
    put_tactics_slot_column(rom, us::screens::s33::ram::row_grid, tactics_rows, 1);
}
inline void put_tactics_opponent_grid(support::RomBuilder& rom) {
    put_tactics_slot_column(rom, us::screens::s33::ram::opponent_grid, opponent_rows, opponent_rows - 1);
}
inline constexpr uint32_t marking_resumed = 0x800;
inline void put_tactics_screen_root(support::RomBuilder& rom) {
    using control_choice::op_mask_flag_b, control_choice::op_wait_flag_b, control_choice::op_set_input_locks;
    const uint32_t root_at = us::screens::s33::ram::team_screen_root;
    prematch::SpriteScript root(root_at);
    root.word(op_wait_flag_b, marking_resumed)
        .word(op_mask_flag_b, ~marking_resumed)
        .with_bytes(op_set_input_locks, {0, 0, 0})
        .word(prematch::op_jump, root_at);
    rom.put(in_section(tactics_section, root_at), root.bytes());
}
// The file list the screen queues before its set-up (the front-end kernel's) loads nothing.
inline constexpr uint32_t tactics_file_list = us::screens::s33::ram::tactics_file_list;
inline void put_tactics_file_list(support::RomBuilder& rom) {
    put_empty_file_list(rom, front_end_kernel, tactics_file_list);
}

} // namespace synthetic_image::team_changes
