#pragma once
// Practice from the title on the synthetic image of release A: the title's practice item (match
// mode 4) leads through the navigation's go-to of scene group R into the four-option menu, whose
// confirm goes on the friendly's way to the pre-match menu and the match; and the least data the
// four-option menu reads: its handlers by the fifteen-code menu input, its sprite graphic, the
// descriptions' row limits and the file list its entry queues. Values the cartridge holds and
// nothing else fixes are the synthetic image's choice, named so where they are written.
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/team_play.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::practice {

using synthetic_image::in_section;
using synthetic_image::title::library_section; // the front end's shared library (section 22)
inline constexpr uint32_t option_menu_section = 28;

// The title's exit for its practice item (item 6, whose item code is match mode 4, so the exit
// code is 6, synthetic_image/title_and_team_selection.hpp) goes to the navigation's load step of
// scene group R, whose enter step enters the four-option menu with the route table 0x803F1340.
inline constexpr uint8_t practice_item = 6;
inline constexpr uint32_t practice_exit = practice_item, load_option_menu = 0x803B37BC;
inline void put_practice_title_exit(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel, synthetic_image::title::title_screen_exits + 4 * practice_exit),
                load_option_menu);
}

// The four-option menu's route table (the shared library's data): the confirm (exit 1) goes on as
// the team selection's does, to the helper overlay's load step of scene group P that enters the
// pre-match menu, from which the match starts; the back (exit 0) restarts the front end, which
// returns to the title (the synthetic image's choice).
inline constexpr uint32_t option_menu_routes = 0x803F1340;
inline constexpr uint32_t option_confirm_exit = 1, option_back_exit = 0;
inline void put_option_menu_routes(support::RomBuilder& rom) {
    rom.put_u32(in_section(library_section, option_menu_routes + 4 * option_confirm_exit),
                synthetic_image::title::load_prematch_menu);
    rom.put_u32(in_section(library_section, option_menu_routes + 4 * option_back_exit),
                us::frontend::fn::restart_front_end.addr.vram);
}

// The menu's handlers by the fifteen-code menu input (A, B, the D-pad, L, Z, R, the C buttons,
// START, none): A confirms, B backs out, up and down move to the previous and the next option,
// C-up and C-down scroll the description (as the held buttons do), every other code runs one of
// the screen's empty handlers (which code runs which handler is the cartridge's data: the
// synthetic image's choice, the one the handlers' roles suggest).
inline void put_option_menu_handlers(support::RomBuilder& rom) {
    namespace s28 = us::screens::s28;
    static const us::routine_id* const handlers[] = {
        &s28::fn::option_menu_confirm,        &s28::fn::option_menu_back,           &s28::fn::option_menu_prev,
        &s28::fn::option_menu_next,           &s28::fn::option_menu_ignore_input_802b9b54, &s28::fn::option_menu_ignore_input_802b9b5c,
        &s28::fn::option_menu_ignore_input_802b9b64, &s28::fn::option_menu_ignore_input_802b9b54, &s28::fn::option_menu_ignore_input_802b9b5c,
        &s28::fn::set_text_scroll_up,         &s28::fn::set_text_scroll_down,       &s28::fn::option_menu_ignore_input_802b9b64,
        &s28::fn::option_menu_ignore_input_802b9b94, &s28::fn::option_menu_ignore_input_802b9b94, &s28::fn::option_menu_ignore_input_802b9b9c};
    static_assert(std::size(handlers) == s28::ram::option_handlers.count);
    for (uint32_t code = 0; code < std::size(handlers); code++) {
        rom.put_u32(in_section(option_menu_section, s28::ram::option_handlers.addr + 4 * code), handlers[code]->addr.vram);
    }
}

// Its sprite graphic ends its task at once (no option, description or emblem sprite is drawn:
// the synthetic image's choice); each description scrolls by two 16-pixel rows at most.
inline constexpr int8_t description_rows = 2;
inline void put_option_menu_screen(support::RomBuilder& rom) {
    namespace s28 = us::screens::s28;
    rom.put(in_section(option_menu_section, s28::ram::option_sprite_graphic), {synthetic_image::op_kill_task, 0, 0, 0});
    for (uint32_t option = 0; option < s28::ram::menu_options; option++) {
        rom.put(in_section(option_menu_section, s28::ram::option_row_limits + option),
                {static_cast<uint8_t>(description_rows)});
    }
}

// The shared library's common screen list, which the menu's entry queues: it loads nothing.
inline void put_common_screen_file_list(support::RomBuilder& rom) {
    synthetic_image::put_empty_file_list(rom, library_section, us::frontend::shared::ram::common_file_list);
}

// Practice is played without a venue (the match setting byte keeps its 255), in the "no venue"
// stadium whose set-up steps are 132, 4, 16, 121 and 9. The friendly's image holds the files of
// pieces 132 and 4 (its own stadium's, synthetic_image/prematch_screens_and_match_rules.hpp); the
// other three are the title demo's files of the same pieces, laid out as the demo's image lays
// them out, at the ROM places the demo's image gives them. Each is written as a stadium's first
// file, so each table first names the scoreboard's slot images (the image's choice: whichever
// piece is built last leaves the slots the scene's colours are read from).
inline constexpr uint32_t no_venue_first_own_file = 2; // the demo's files 503, 506 and 497
inline void put_no_venue_stadium_files(support::RomBuilder& rom) {
    namespace demo = synthetic_image::demo;
    for (uint32_t k = no_venue_first_own_file; k < std::size(demo::stadium_files); k++) {
        demo::put_stadium_files(rom, std::span(demo::stadium_files + k, 1),
                                demo::stadium_files_rom + demo::stadium_file_spacing * k);
    }
}

// The match initialisation's practice tables (section 55's data), which the starts of match mode
// 4 read: the formation both practice sides take (the image's line-up, as every formation of the
// image is), the role masks side 1's eleven practice players take (the line-up's position bits, as
// the player database gives them), the corner drill's four spots (the four corners, each a unit
// inside both lines), and the free-kick drill's four rows {x base, z spread, x spread}: the spot z
// runs 304 to 304 + the spread short of the goal line the drill shoots at, x from the base over
// the spread (the image's choice: the width of the penalty area, each row further out than the
// last).
inline constexpr uint32_t match_init_section = 55;
inline constexpr int16_t corner_spots[4][2] = {{-508, -350}, {-508, 350}, {508, -350}, {508, 350}};
inline constexpr int16_t free_kick_rows[4][3] = {{-200, 40, 400}, {-200, 60, 400}, {-150, 80, 300}, {-100, 100, 200}};
// The own-spot offsets by role (line & 3) of the drill of defending a kick-off (drill 3): side 0,
// defending the goal at +z, keeps its keeper and defenders on their formation spots (the first
// table, roles 0 and 1: 0); side 1, attacking that goal, takes the second table: its midfielders
// (role 2) 450 and its forwards (role 3) 300 on from their formation depth, which puts the
// midfielder who holds the ball at z 221 and the forwards at 241, inside side 0's half past the
// z 200 the attempt lasts beyond (the image's choice).
inline constexpr int16_t attackers_own_spot_offsets[4] = {0, 0, 450, 300};
inline void put_halfword(support::RomBuilder& rom, uint32_t vram, int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    rom.put(in_section(match_init_section, vram), {static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u)});
}
inline void put_practice_tables(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    namespace play = synthetic_image::match_play;
    std::vector<uint8_t> formation;
    for (const play::line_up_slot& f : play::line_up) {
        formation.insert(formation.end(), {static_cast<uint8_t>(f.depth >> 8), static_cast<uint8_t>(f.depth),
                                           static_cast<uint8_t>(f.lateral >> 8), static_cast<uint8_t>(f.lateral), f.line,
                                           f.role});
    }
    rom.put(in_section(match_init_section, mram::formation_template), formation);
    for (uint32_t k = 0; k < us::pitch_slots; k++) {
        rom.put(in_section(match_init_section, mram::role_mask_bytes + k), {play::member_position_bits(k)});
    }
    for (uint32_t row = 0; row < std::size(corner_spots); row++) {
        for (uint32_t i = 0; i < 2; i++) {
            put_halfword(rom, mram::corner_spots + 4 * row + 2 * i, corner_spots[row][i]);
        }
    }
    for (uint32_t role = 0; role < std::size(attackers_own_spot_offsets); role++) {
        put_halfword(rom, mram::own_spot_offsets_1 + 2 * role, attackers_own_spot_offsets[role]);
    }
    for (uint32_t row = 0; row < std::size(free_kick_rows); row++) {
        for (uint32_t i = 0; i < 3; i++) {
            put_halfword(rom, mram::free_kick_spots + 6 * row + 2 * i, free_kick_rows[row][i]);
        }
    }
}

} // namespace synthetic_image::practice
