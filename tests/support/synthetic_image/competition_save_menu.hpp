#pragma once
// The league's way in from the title on the synthetic image of release A: the title's league item
// leads to the go-to that loads scene group Q and enters the competition save menu in its resume
// variant, and the least data that menu reads there: its handlers by menu code and its display's
// scripts. The file lists its entry queues are the pre-match screens' (they load nothing). Values
// the cartridge holds and nothing else fixes are the synthetic image's choice, named so where they
// are written.
#include <cstdint>
#include <iterator>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/layout.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::competition_save_menu {

using synthetic_image::in_section;
using synthetic_image::title::library_section; // the front end's shared library (section 22)
inline constexpr uint32_t save_menu_section = us::screens::s40::section;

// The routes (the front-end kernel's title exits and the shared library's exit table, the image's
// choice): the league item (exit 1, the code its item gives) goes to the load step of group Q
// whose enter step opens the save menu to resume a competition, with the exit table 0x803F0CF8.
// Its exit 0, "no competition resumed", starts a new league (synthetic_image/league_season.hpp).
inline constexpr uint32_t league_item_exit = 1;
inline constexpr uint32_t load_league_resume_menu = 0x803AC644, league_resume_menu_exits = 0x803F0CF8;
inline constexpr uint32_t nothing_resumed_exit = 0;
inline void put_league_item_exit(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel, title::title_screen_exits + 4 * league_item_exit),
                load_league_resume_menu);
}
// Its exit 1, a 16-team league restored in its first half (the code the resume gives a stored
// league below its round 15), shows the league's standings.
inline constexpr uint32_t resumed_first_half_exit = 1;
inline void put_league_resume_menu_exits(support::RomBuilder& rom) {
    rom.put_u32(in_section(library_section, league_resume_menu_exits + 4 * nothing_resumed_exit),
                league_season::set_up_league);
    rom.put_u32(in_section(library_section, league_resume_menu_exits + 4 * resumed_first_half_exit),
                league_season::load_standings);
}

// The menu's handlers, one per code of the seven-code menu input, in the order those codes require.
inline void put_save_menu_handlers(support::RomBuilder& rom) {
    namespace s40 = us::screens::s40;
    const us::routine_id* const by_code[] = {&s40::fn::save_menu_press_a,    &s40::fn::save_menu_press_b,
                                             &s40::fn::save_menu_press_up,   &s40::fn::save_menu_press_down,
                                             &s40::fn::save_menu_press_left, &s40::fn::save_menu_press_right,
                                             &s40::fn::save_menu_no_press};
    static_assert(std::size(by_code) == s40::ram::save_menu_handlers.count);
    for (uint32_t code = 0; code < std::size(by_code); code++) {
        rom.put_u32(in_section(save_menu_section, s40::ram::save_menu_handlers.addr + 4 * code), by_code[code]->addr.vram);
    }
}

// The display's root scripts (the menu's four, by variant and match mode 3) end their sprite's task
// at once: the image draws no plates, cursor or message, and the menu reads its input without them.
inline void put_save_menu_display_scripts(support::RomBuilder& rom) {
    namespace s40 = us::screens::s40;
    for (const uint32_t script : {s40::ram::save_menu_script, s40::ram::load_menu_script, s40::ram::save_menu_script_mode3,
                                  s40::ram::load_menu_script_mode3}) {
        rom.put(in_section(save_menu_section, script), {prematch::op_end_sprite});
    }
}

} // namespace synthetic_image::competition_save_menu
