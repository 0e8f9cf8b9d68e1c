#pragma once
// The formation set-up screen on the synthetic image of release A (scene group P2's overlay,
// section 37), where a side's player puts one of the team's formations into a slot of its
// strategy set before the match: its handlers by menu code and by page, the top menu's and the
// slots page's grids, the slot value list, the custom values, the buffer the team's formations
// are copied into, and its sprites; and the way to it from the friendly's pre-match menu (the
// menu's fourth item). Values the cartridge holds and nothing else fixes are the synthetic
// image's choice, named so where they are written.
#include <cstdint>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/prematch_screens.hpp"

#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/team_changes_break.hpp"

namespace synthetic_image::formation_setup {

using synthetic_image::in_section;
inline constexpr uint32_t formation_setup_section = 37;

// The handlers by menu code: A, B and the D-pad (codes 0-5) as the overlay fixes them, L and R
// (codes 6 and 8) the previous and next handlers, C-left and C-right (codes 11 and 12) the two
// slot option toggles, every other code one of the empty handlers (the synthetic image's choice).
inline constexpr uint32_t l_code = 6, r_code = 8, c_left_code = 11, c_right_code = 12;
inline void put_formation_setup_handlers(support::RomBuilder& rom) {
    namespace s37 = us::screens::s37;
    const us::routine_id* const fixed[] = {&s37::fn::func_802C0A00_ovl_41E3E0, &s37::fn::formation_setup_on_b,
                                           &s37::fn::formation_setup_on_up,     &s37::fn::formation_setup_on_down,
                                           &s37::fn::formation_setup_on_left,   &s37::fn::formation_setup_on_right};
    for (uint32_t code = 0; code < s37::ram::formation_setup_input_handlers.count; code++) {
        const us::routine_id& handler = code < std::size(fixed)   ? *fixed[code]
                                        : code == l_code          ? s37::fn::formation_setup_on_prev
                                        : code == r_code          ? s37::fn::formation_setup_on_next
                                        : code == c_left_code     ? s37::fn::toggle_slot_option_a
                                        : code == c_right_code    ? s37::fn::toggle_slot_option_b
                                                                  : s37::fn::formation_setup_no_input;
        rom.put_u32(in_section(formation_setup_section, s37::ram::formation_setup_input_handlers.addr + 4 * code),
                    handler.addr.vram);
    }
    // Pages 1-5 (entry 0 of each table is no page's).
    const us::routine_id* const pages[5][6] = {
        {&s37::fn::func_802C0B98_ovl_41E3E0, &s37::fn::func_802C1234_ovl_41E3E0, &s37::fn::func_802C1470_ovl_41E3E0,
         &s37::fn::func_802C18D8_ovl_41E3E0, &s37::fn::func_802C1D24_ovl_41E3E0, &s37::fn::func_802C1ECC_ovl_41E3E0},
        {&s37::fn::options_page_on_a, &s37::fn::options_page_on_b, &s37::fn::options_page_on_up,
         &s37::fn::options_page_on_down, &s37::fn::options_page_no_left, &s37::fn::options_page_no_right},
        {&s37::fn::value_page_on_a, &s37::fn::value_page_on_b, &s37::fn::value_page_on_up, &s37::fn::value_page_on_down,
         &s37::fn::value_page_no_left, &s37::fn::value_page_no_right},
        {&s37::fn::viewer_page_on_a, &s37::fn::viewer_page_on_b, &s37::fn::viewer_page_on_up,
         &s37::fn::viewer_page_on_down, &s37::fn::viewer_page_no_left, &s37::fn::viewer_page_no_right},
        {&s37::fn::reset_page_on_a, &s37::fn::reset_page_on_b, &s37::fn::reset_page_on_up, &s37::fn::reset_page_on_down,
         &s37::fn::reset_page_on_left, &s37::fn::reset_page_on_right}};
    const uint32_t tables[6] = {s37::ram::page_a_handlers.addr,    s37::ram::page_b_handlers.addr,
                                s37::ram::page_up_handlers.addr,   s37::ram::page_down_handlers.addr,
                                s37::ram::page_left_handlers.addr, s37::ram::page_right_handlers.addr};
    for (uint32_t page = 1; page <= 5; page++) {
        for (uint32_t t = 0; t < 6; t++) {
            rom.put_u32(in_section(formation_setup_section, tables[t] + 4 * page), pages[page - 1][t]->addr.vram);
        }
    }
}

// The top menu's six items and the slots page's seven (slots 0-5, the done item 6), each in one
// column; the slot value list shows value i at list index i (the team's formations 0-16, the
// custom formations 17-20, the empty slot 21); the custom values 17-20 (the synthetic image's
// choice). The team's formations are copied into a buffer in memory the boot clears.
inline constexpr uint32_t top_menu_items = 6, slot_grid_items = 7;
inline constexpr uint32_t formation_buffer_at = 0x8071D100;
inline void put_formation_setup_tables(support::RomBuilder& rom) {
    namespace s37 = us::screens::s37;
    using synthetic_image::prematch::put_menu_line;
    put_menu_line(rom, formation_setup_section, s37::ram::top_menu_grid, top_menu_items, true);
    put_menu_line(rom, formation_setup_section, s37::ram::slot_grid, slot_grid_items, true);
    std::vector<uint8_t> values(s37::ram::list_values);
    for (uint32_t i = 0; i < values.size(); i++) {
        values[i] = static_cast<uint8_t>(i);
    }
    rom.put(in_section(formation_setup_section, s37::ram::slot_value_list.addr), values);
    rom.put(in_section(formation_setup_section, s37::ram::custom_values.addr), {17, 18, 19, 20});
    rom.put_u32(in_section(formation_setup_section, s37::ram::formation_buffer.addr), formation_buffer_at);
}

// Its sprites end at once: the root, the unavailable notice (which a side no controller plays
// sees) and the notice of the last empty slot filled (the screen's pictures only show the choices:
// the synthetic image's choice). The file list the entry queues loads nothing.
inline constexpr uint32_t entry_file_list = 0x801BE4F0;
inline void put_formation_setup_sprites(support::RomBuilder& rom) {
    namespace s37 = us::screens::s37;
    using synthetic_image::prematch::op_end_sprite;
    for (const uint32_t graphic : {s37::ram::formation_sprite_root, s37::ram::unavailable_notice_graphic,
                                   s37::ram::full_notice_graphic}) {
        rom.put(in_section(formation_setup_section, graphic), {op_end_sprite, 0, 0, 0});
    }
    synthetic_image::put_empty_file_list(rom, synthetic_image::front_end_kernel, entry_file_list);
}

// The friendly's pre-match menu's fourth item (item 3) leaves with exit 4, which the helper
// overlay's route table sends to the go-to step that loads scene group P2 and enters the
// formation set-up with the route table of the menu's other screens, whose exits 0 (the notice)
// and 1 (left through the top menu) go back into the menu's second entry.
// In a break of the match the same item leaves the menu's break exit table with exit 4, which
// goes to the library's go-to that loads scene group P2 and enters the formation set-up with the
// team screens' exit table, whose exits 0 and 1 go back to the break's menu. A side the computer
// manages takes it on its own: its team manager moves that side's cursor to the item to change
// its strategy, and the set-up, refusing a side no controller works, carries out the decided
// change before its notice. (Before, exit 4 went straight back to the break's menu, and the
// computer's decided change was never carried out.)
inline constexpr uint8_t formation_setup_item = 3;
inline constexpr uint32_t load_formation_setup = 0x8029C39C, to_formation_setup_exit = 4;
inline constexpr uint32_t load_break_formation_setup = 0x803B1000;
inline void put_formation_setup_route(support::RomBuilder& rom) {
    using synthetic_image::title::helper_overlay_section;
    rom.put_u32(in_section(helper_overlay_section, synthetic_image::prematch::prematch_routes + 4 * to_formation_setup_exit),
                load_formation_setup);
    rom.put_u32(in_section(synthetic_image::title::library_section,
                           synthetic_image::team_changes::break_menu_exits + 4 * to_formation_setup_exit),
                load_break_formation_setup);
}

inline void put_formation_setup_screen(support::RomBuilder& rom) {
    put_formation_setup_handlers(rom);
    put_formation_setup_tables(rom);
    put_formation_setup_sprites(rom);
    put_formation_setup_route(rom);
}

} // namespace synthetic_image::formation_setup
