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
#include <utility>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/control_choice_screen.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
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

namespace synthetic_image::small_league {

using synthetic_image::in_section;
using synthetic_image::title::library_section; // the front end's shared library (section 22)
inline constexpr uint32_t competition_logic_section = 19, helper_overlay_section = 26;
inline constexpr uint8_t small_league_mode = 8;

// The title's fifth item (item 4, whose item code is match mode 2, so the exit code is 4,
// synthetic_image/title_and_team_selection.hpp) goes to the competition logic's go-to that enters
// the three-way match mode choice with its continuation table 0x801FFA40. The choice opens on its
// first item, the friendly, whose exit 1 goes on along the friendly's way, the settings screen
// first; its second item, the small league of match mode 8, leaves with exit 2, which enters the
// helper overlay's progress step of that league through the entry that clears the league's stage
// first, so the choice starts a new league however far the last one went (the mode choice is
// also where the saved-data check falls back to, from a new league's set-up, the league's stage
// already past its start); B (exit 0) restarts the front end, which returns
// to the title (the synthetic image's choice). The friendly's own item keeps its way without the
// choice: the choice's accept sets both sides' teams and the match options.
inline constexpr uint8_t mode_choice_item = 4;
inline constexpr uint32_t mode_choice_go_to = us::frontend::fn::goto_803bf984.addr.vram;
inline constexpr uint32_t mode_choice_exits = 0x801FFA40;
inline constexpr uint32_t choice_back_exit = 0, friendly_or_third_exit = 1, small_league_exit = 2;
inline constexpr uint8_t friendly_choice = 0, small_league_choice = 1;
inline constexpr uint32_t enter_small_league_progress = us::frontend::fn::enter_competition_progress.addr.vram;
inline constexpr uint32_t start_new_small_league = us::frontend::fn::enter_competition_progress_kind0.addr.vram;
inline void put_mode_choice_routes(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel,
                           synthetic_image::title::title_screen_exits + 4 * mode_choice_item),
                mode_choice_go_to);
    const auto put = [&rom](uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(competition_logic_section, mode_choice_exits + 4 * exit), step);
    };
    put(choice_back_exit, us::frontend::fn::restart_front_end.addr.vram);
    put(friendly_or_third_exit, synthetic_image::title::load_settings_screen);
    put(small_league_exit, start_new_small_league);
}

// The mode choice's own data (the shared library's): its handlers by the seven-code menu input as
// the screen names them, its three items in one column, and its sprites: the root makes one panel
// and ends; the panel shows the screen layers' empty image, takes the screen's panel set-up and
// runs the panel step, whose fade takes the screen out after an accepted item (the cursor and the
// labels only show the choice and are left out: the synthetic image's choice). The file list its
// entry queues (the kernel's 0x801BE4A8) loads nothing.
inline constexpr uint32_t mode_choice_entry_file_list = 0x801BE4A8;
inline void put_mode_choice_screen(support::RomBuilder& rom) {
    namespace sfn = us::frontend::shared::fn;
    namespace sram = us::frontend::shared::ram;
    using synthetic_image::prematch::op_call_routine, synthetic_image::prematch::op_goto_task_step;
    using synthetic_image::prematch::SpriteScript;
    synthetic_image::title::put_library_input_handlers(
        rom, sram::mode_choice_input_handlers.addr,
        {&sfn::mode_choice_accept, &sfn::mode_choice_back, &sfn::mode_choice_up, &sfn::mode_choice_down,
         &sfn::mode_choice_ignore_left, &sfn::mode_choice_ignore_right, &sfn::mode_choice_ignore_none});
    synthetic_image::prematch::put_menu_line(rom, library_section, sram::mode_choice_grid, sram::mode_choice_items, true);
    const uint32_t root_at = sram::mode_choice_graphic, panel_at = root_at + 0x10;
    SpriteScript root(root_at);
    root.spawn_child(friendly_choice, panel_at).with_bytes(synthetic_image::op_kill_task, {0, 0, 0});
    namespace cc = synthetic_image::control_choice;
    SpriteScript panel(panel_at);
    panel.with_bytes(cc::op_show_entry, {cc::box_image_list, cc::box_image_entry, 0})
        .word(op_call_routine, sfn::init_mode_choice_panel_a.addr.vram)
        .word(op_goto_task_step, sfn::mode_choice_panel_step.addr.vram);
    if (root.here() > panel_at) {
        throw std::logic_error("the mode choice's scripts overlap");
    }
    for (const SpriteScript* script : {&root, &panel}) {
        rom.put(in_section(library_section, script->start()), script->bytes());
    }
    synthetic_image::put_empty_file_list(rom, synthetic_image::front_end_kernel, mode_choice_entry_file_list);
}

// The league's progress continues through the helper overlay's table 0x802A35BC by the stage it was
// entered at: a new league, once its records are cleared (stage 0), has its size chosen on the
// competition set-up screen (the helper overlay's go-to of scene group T, with the successor table
// the helper's flag a picks, 0x802A3628 while it is 1, 0x802A3620 otherwise); the set-up's confirm
// (exit 1) goes on to the team choice screen (the helper overlay's go-to of scene group T,
// successor table 0x802A3638), which picks the team of each of the league's slots. The back (exit
// 0) of the set-up entered with the flag clear (a new league from the mode choice) offers a stored
// league instead: it goes to the helper's saved-data check (below); the back of the set-up entered
// with the flag 1 (a new league asked for on the check's choice, or the check's fall-back to the
// mode choice when nothing is stored) restarts the front end, which returns to the title, so the
// check is not entered twice in a row. The synthetic image's choice.
inline constexpr uint32_t progress_continuation = 0x802A35BC;
inline constexpr uint32_t stage_new = 0;
inline constexpr uint32_t load_setup_screen = 0x8029BD4C, setup_screen_exits[] = {0x802A3620, 0x802A3628};
inline constexpr uint32_t check_saved_league = us::frontend::fn::check_saved_data_then_enter.addr.vram;
// (The go-to's load step goes on to its enter step, 0x8029BEDC, once group T is in.)
inline constexpr uint32_t load_team_choice = 0x8029BE8C, enter_team_choice = 0x8029BEDC, team_choice_exits = 0x802A3638;
inline void put_progress_routes(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t table, uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(helper_overlay_section, table + 4 * exit), step);
    };
    put(progress_continuation, stage_new, load_setup_screen);
    for (const uint32_t exits : setup_screen_exits) {
        put(exits, 1, load_team_choice);
    }
    put(setup_screen_exits[0], 0, check_saved_league);
    put(setup_screen_exits[1], 0, us::frontend::fn::restart_front_end.addr.vram);
}

// The stored league's resume (the helper overlay's tables, the synthetic image's choice). The
// saved-data check 0x8029BAF4 finds a stored small league (the competition record of kind 5) and
// enters the main segment's two-way choice with the successor table 0x802A35E8, or finds none and
// falls back to the mode choice. The choice's first item (exit 2, a new league: the choice has
// cleared the league's records) enters the league's progress, which starts it on the set-up; its
// second (exit 1) loads scene group Q and enters the competition save menu in its resume variant
// (go-to 0x8029BC00, successor table 0x802A35FC); its cancel (exit 0) restarts the front end. The
// resume menu's exit 1 (a small league restored, the code its kind gives) enters the league's
// progress at the stored stage, which shows the stored round's fixtures; its exit 0 (the resume
// declined, or nothing to resume) starts a new league through the progress entry that clears
// the stage first.
inline constexpr uint32_t league_choice_exits = 0x802A35E8, load_resume_menu = 0x8029BC00, resume_menu_exits = 0x802A35FC;
inline constexpr uint32_t choice_cancel_exit = 0, choice_second_exit = 1, choice_first_exit = 2;
inline constexpr uint32_t resume_declined_exit = 0, resumed_exit = 1;
inline void put_resume_routes(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t table, uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(helper_overlay_section, table + 4 * exit), step);
    };
    put(league_choice_exits, choice_cancel_exit, us::frontend::fn::restart_front_end.addr.vram);
    put(league_choice_exits, choice_second_exit, load_resume_menu);
    put(league_choice_exits, choice_first_exit, enter_small_league_progress);
    put(resume_menu_exits, resume_declined_exit, start_new_small_league);
    put(resume_menu_exits, resumed_exit, enter_small_league_progress);
}

// The main segment's two-way choice as the check enters it: its handlers by the ten-code menu
// input (A takes the highlighted item, B cancels, up and left highlight the first item, down and
// right the second, L, Z and R nothing, no press the other empty handler: the synthetic image's
// choice, the one the handlers' roles suggest), and its sprite layout, which ends its task at once
// (no label, marker or motion sprite is drawn: the synthetic image's choice).
inline void put_league_choice_screen(support::RomBuilder& rom) {
    namespace gfn = us::gfx2d::fn;
    const us::routine_id* const by_code[] = {&gfn::choice_confirm,     &gfn::choice_cancel,      &gfn::choose_first,
                                             &gfn::choose_second,      &gfn::choose_first,       &gfn::choose_second,
                                             &gfn::choice_no_action_a, &gfn::choice_no_action_a, &gfn::choice_no_action_a,
                                             &gfn::choice_no_action_b};
    static_assert(std::size(by_code) == us::gfx2d::ram::choice_screen_handlers.count);
    for (uint32_t code = 0; code < std::size(by_code); code++) {
        rom.put_u32(synthetic_image::in_main(us::gfx2d::ram::choice_screen_handlers.addr + 4 * code), by_code[code]->addr.vram);
    }
    rom.put(synthetic_image::in_main(us::gfx2d::ram::choice_screen_layout), {synthetic_image::op_kill_task, 0, 0, 0});
}

// The fixture rows of the league's four teams (the shared library's data): in each of the three
// rounds of a half every slot plays once, and over the three every pair meets once (slot 0 meets
// 1, 2 and 3 in turn; the synthetic image's choice of the circle). The rows of six and eight
// teams are a single round robin by the circle, the last slot at its centre: in round f it meets
// slot f, and slot (f + k) mod (n - 1) meets slot (f - k) mod (n - 1) for k = 1 to n / 2 - 1 (the
// synthetic image's choice; every slot meets every other once in the n - 1 rows, and once a row).
inline constexpr uint32_t small_league_teams = 4, small_league_rounds = small_league_teams - 1;
inline constexpr uint8_t four_team_fixtures[small_league_rounds][small_league_teams] = {
    {0, 1, 2, 3}, {2, 0, 1, 3}, {0, 3, 1, 2}};
inline std::vector<uint8_t> circle_fixture_row(uint32_t teams, uint32_t round) {
    const uint32_t others = teams - 1;
    std::vector<uint8_t> row = {static_cast<uint8_t>(others), static_cast<uint8_t>(round)};
    for (uint32_t k = 1; k < teams / 2; k++) {
        row.push_back(static_cast<uint8_t>((round + k) % others));
        row.push_back(static_cast<uint8_t>((round + others - k) % others));
    }
    return row;
}
inline void put_fixture_rows(support::RomBuilder& rom) {
    for (uint32_t round = 0; round < small_league_rounds; round++) {
        const uint8_t* row = four_team_fixtures[round];
        rom.put(in_section(library_section, us::frontend::ram::fixtures_4 + small_league_teams * round),
                std::vector<uint8_t>(row, row + small_league_teams));
    }
    for (const auto& [teams, rows] : {std::pair{6u, us::frontend::ram::fixtures_6}, std::pair{8u, us::frontend::ram::fixtures_8}}) {
        for (uint32_t round = 0; round + 1 < teams; round++) {
            rom.put(in_section(library_section, rows + teams * round), circle_fixture_row(teams, round));
        }
    }
}

// The competition set-up screen in match mode 8 draws from its own sprite script, which ends its
// task at once (no rows, values or cursor are drawn, as for the league of match mode 6: the
// synthetic image's choice); its handlers, items and file lists are the league's
// (synthetic_image/league_season.hpp).
inline void put_setup_screen_script(support::RomBuilder& rom) {
    namespace s44 = us::screens::s44;
    rom.put(in_section(s44::section, s44::ram::comp_setup_script_mode8), {synthetic_image::op_kill_task, 0, 0, 0});
}


// The team choice screen (scene group T, section 44's data) as the small league uses it: its
// handlers by the fifteen-code menu input (A confirms the team under the cursor for the entry
// being chosen, B goes back, up and down move the page's cursor, left and right turn the page,
// L and Z the two undos, R the entry's kit toggle, C-up and C-down the two arrows, Start the
// random pick, the other codes nothing: which code runs which handler is the cartridge's data, the
// synthetic image's choice, the one the handlers' roles suggest), and its sprites: the root makes
// the badge of the entry being chosen and ends; the badge shows the screen layers' empty image,
// takes its set-up and runs its step, which after each pick of the league pulses the badge and
// clears the confirmed flag once the pulse is over, so the next entry may be chosen; the root's
// second child is the kit preview of the team under the cursor (parameter 0: kit 0 of the pair
// the section's byte 0x802B3E98 names, 0 there, the cursor itself), whose kit, shown at its start
// and again after every move of the cursor or the page, publishes the team the confirm takes; the
// third the arrows, whose motion scripts (started by the arrow handlers) each turn the list by a
// page the way its arrow points, arrow a back and arrow b forward, so that the kit is shown again
// and the arrow's input lock released; the fourth the entry's kit block mark, which shows the
// picture of the block the entry's kit toggle chose (descriptors 44 and 46 of the screen's image
// table in the list form of match mode 8, 21 and 23 in the others: the blank images' entries 5 to
// 8, one apart from the other and from those the screen's other sprites show).
// Each page's cursor grid is one run of the page's teams whose links of directions 2 and 3 (the
// ones the cursor handlers for up and down walk) lead to the run's neighbours, the ends staying;
// the grids lie in a stretch of the section's data that no routine reads otherwise. The kits' image group (145) and palette bank (1) are the image's blank images
// and palette blocks. The page pictures, titles and models' sprites are left out (the synthetic
// image's choice). The random pick's data: its phases' moves and frames between two moves, more
// frames phase after phase so that the pick slows down, and the ten item tables whose enabled
// bytes the pick tests at a drawn position: each holds the fourteen positions the largest page
// has, all enabled (only their enabled bytes are written: the tables lie closer together than
// fourteen items, and no cursor walks them), so that the pick may land on any team of the page.
inline constexpr uint32_t team_page_grids_at = 0x802B2800;
inline constexpr uint32_t team_pages_with_grids = 11; // pages 0-10; page 11's word is the screen record's
inline constexpr uint8_t team_page_sizes[team_pages_with_grids] = {14, 10, 13, 14, 10, 8, 10, 7, 10, 4, 6};
inline constexpr uint32_t team_kit_group = 145, team_kit_palette_bank = 1;
inline constexpr int16_t switch_moves[8] = {0, 3, 2, 2, 1, 1, 0, 0};
inline constexpr int16_t switch_frames[8] = {0, 1, 2, 3, 5, 7, 9, 0};
inline constexpr uint32_t most_page_teams = 14;
inline constexpr uint16_t block_image_ids[] = {21, 23, 44, 46};
inline constexpr uint32_t first_block_image = 5;
inline void put_team_choice_screen(support::RomBuilder& rom) {
    namespace s44 = us::screens::s44;
    using synthetic_image::prematch::op_call_routine, synthetic_image::prematch::op_goto_task_step;
    using synthetic_image::prematch::SpriteScript;
    const us::routine_id* const by_code[] = {
        &s44::fn::confirm_team_screen,        &s44::fn::cancel_team_screen,       &s44::fn::team_screen_cursor_up,
        &s44::fn::team_screen_cursor_down,    &s44::fn::team_screen_page_back,    &s44::fn::team_screen_page_next,
        &s44::fn::team_screen_undo_pick_a,    &s44::fn::team_screen_undo_pick_b,  &s44::fn::team_screen_toggle_entry,
        &s44::fn::team_screen_arrow_a,        &s44::fn::team_screen_arrow_b,      &s44::fn::team_screen_null_handler_1,
        &s44::fn::team_screen_null_handler_2, &s44::fn::team_screen_start_switch, &s44::fn::team_screen_null_handler_3};
    static_assert(std::size(by_code) == s44::ram::team_screen_handlers.count);
    synthetic_image::league_season::put_handlers(rom, s44::section, s44::ram::team_screen_handlers.addr, by_code);
    const uint32_t root_at = s44::ram::team_screen_script, badge_at = root_at + 0x28, kit_at = badge_at + 0x18;
    const uint32_t arrows_at = kit_at + 0x18, block_at = arrows_at + 0x10;
    SpriteScript root(root_at);
    root.spawn_child(0, badge_at)
        .spawn_child(0, kit_at)
        .spawn_child(0, arrows_at)
        .spawn_child(0, block_at)
        .with_bytes(synthetic_image::op_kill_task, {0, 0, 0});
    namespace cc = synthetic_image::control_choice;
    SpriteScript badge(badge_at);
    badge.with_bytes(cc::op_show_entry, {cc::box_image_list, cc::box_image_entry, 0})
        .word(op_call_routine, s44::fn::init_team_screen_player_badge.addr.vram)
        .word(op_goto_task_step, s44::fn::step_team_screen_player_badge.addr.vram);
    SpriteScript kit(kit_at);
    kit.with_bytes(cc::op_show_entry, {cc::box_image_list, cc::box_image_entry, 0})
        .word(op_call_routine, s44::fn::init_team_screen_kit.addr.vram)
        .word(op_goto_task_step, s44::fn::step_team_screen_kit_preview.addr.vram);
    SpriteScript arrows(arrows_at);
    arrows.with_bytes(cc::op_show_entry, {cc::box_image_list, cc::box_image_entry, 0})
        .word(op_goto_task_step, s44::fn::step_team_screen_arrows.addr.vram);
    SpriteScript block(block_at);
    block.with_bytes(cc::op_show_entry, {cc::box_image_list, cc::box_image_entry, 0})
        .word(op_call_routine, s44::fn::team_screen_sprite_block_image.addr.vram)
        .word(op_goto_task_step, s44::fn::team_screen_sprite_block_image_update.addr.vram);
    if (root.here() > badge_at || badge.here() > kit_at || kit.here() > arrows_at || arrows.here() > block_at ||
        block.here() > s44::ram::team_object_x) {
        throw std::logic_error("the team choice's scripts overlap its data");
    }
    SpriteScript arrow_a(s44::ram::team_arrow_a_script), arrow_b(s44::ram::team_arrow_b_script);
    arrow_a.word(op_call_routine, s44::fn::team_screen_page_back.addr.vram).with_bytes(synthetic_image::prematch::op_end_motion_script, {});
    arrow_b.word(op_call_routine, s44::fn::team_screen_page_next.addr.vram).with_bytes(synthetic_image::prematch::op_end_motion_script, {});
    if (arrow_a.here() > s44::ram::team_arrow_b_script || arrow_b.here() > s44::ram::team_view_other_script_b) {
        throw std::logic_error("the team choice's arrow scripts overlap its data");
    }
    for (const SpriteScript* script : {&root, &badge, &kit, &arrows, &block, &arrow_a, &arrow_b}) {
        rom.put(in_section(s44::section, script->start()), script->bytes());
    }
    for (uint32_t k = 0; k < std::size(block_image_ids); k++) {
        // A descriptor: image group 0 (the blank images), its entry; no layer or key of its own.
        rom.put(in_section(s44::section, s44::ram::team_screen_data + 12 * block_image_ids[k]),
                {0, 0, 0, static_cast<uint8_t>(first_block_image + k), 0, 0, 0, 0, 0, 0, 0, 0});
    }
    for (uint32_t phase = 0; phase < std::size(switch_moves); phase++) {
        const auto half = [](int16_t v) { return std::vector<uint8_t>{static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8), static_cast<uint8_t>(v)}; };
        rom.put(in_section(s44::section, s44::ram::switch_phase_moves.addr + 2 * phase), half(switch_moves[phase]));
        rom.put(in_section(s44::section, s44::ram::switch_phase_frames.addr + 2 * phase), half(switch_frames[phase]));
    }
    for (const uint32_t table : s44::ram::team_page_item_tables) {
        for (uint32_t position = 0; position < most_page_teams; position++) {
            rom.put(in_section(s44::section, table + 5 * position), {1});
        }
    }
    uint32_t grid = team_page_grids_at;
    for (uint32_t page = 0; page < team_pages_with_grids; page++) {
        rom.put_u32(in_section(s44::section, s44::ram::team_page_grids.addr + 4 * page), grid);
        synthetic_image::prematch::put_menu_line(rom, s44::section, grid, team_page_sizes[page], false);
        grid += 5 * team_page_sizes[page];
    }
    if (grid > s44::ram::team_label_alpha.addr) {
        throw std::logic_error("the team pages' grids overlap the screen's data");
    }
    rom.put_u32(synthetic_image::in_main(us::engine::ram::image_group_table + 4 * team_kit_group),
                synthetic_image::demo::blank_images);
    rom.put_u32(synthetic_image::in_main(us::gfx2d::ram::palette_bank_table + 4 * team_kit_palette_bank),
                synthetic_image::palette_blocks);
}

// The fixture screen (scene group T, section 44's data) of the small league: its handlers by the
// fifteen-code menu input (A confirms the chosen fixture, B goes back, up and down move between
// the round's fixtures, left and right step through the rounds, L and R hand the fixture's home
// and away team between player and computer, the other codes nothing: the synthetic image's
// choice), and its display: the root starts the list of rows by the league's size and ends; the
// list of the round's two, three or four fixtures makes each fixture's row mark, which shows the
// fixture as one between two computer teams or one a player plays, and clears the fixture's
// computer-only flag where a player's team plays in it (the emblems, pictures, labels and cursor
// are left out: the synthetic image's choice).
inline void put_fixture_screen(support::RomBuilder& rom) {
    namespace s44 = us::screens::s44;
    const us::routine_id* const by_code[] = {
        &s44::fn::fixture_screen_confirm,     &s44::fn::fixture_screen_back,       &s44::fn::fixture_screen_up,
        &s44::fn::fixture_screen_down,        &s44::fn::fixture_screen_prev_round, &s44::fn::fixture_screen_next_round,
        &s44::fn::fixture_screen_toggle_home, &s44::fn::fixture_screen_no_input,   &s44::fn::fixture_screen_toggle_away,
        &s44::fn::fixture_screen_no_input,    &s44::fn::fixture_screen_no_input,   &s44::fn::fixture_screen_no_input,
        &s44::fn::fixture_screen_no_input,    &s44::fn::fixture_screen_no_input,   &s44::fn::fixture_screen_no_input_b};
    static_assert(std::size(by_code) == s44::ram::fixture_handlers.count);
    synthetic_image::league_season::put_handlers(rom, s44::section, s44::ram::fixture_handlers.addr, by_code);
    using synthetic_image::prematch::op_call_routine, synthetic_image::prematch::op_goto_task_step;
    using synthetic_image::prematch::SpriteScript;
    namespace cc = synthetic_image::control_choice;
    const uint32_t row_mark_at = s44::ram::fixture_script + 0x20;
    SpriteScript root(s44::ram::fixture_script);
    root.word(op_call_routine, s44::fn::create_fixture_list_sprites.addr.vram).with_bytes(synthetic_image::op_kill_task, {0, 0, 0});
    // Each list by the league's size (4, 6 or 8 teams) goes on to its rows' program, after the
    // row mark's: a row mark for each of its fixtures.
    std::vector<SpriteScript> lists;
    uint32_t rows_at = row_mark_at + 0x20;
    for (uint32_t size_class = 0; size_class < std::size(s44::ram::fixture_list_scripts); size_class++) {
        lists.emplace_back(s44::ram::fixture_list_scripts[size_class]).word(synthetic_image::prematch::op_jump, rows_at);
        SpriteScript& rows = lists.emplace_back(rows_at);
        for (uint16_t fixture = 0; fixture < 2 + size_class; fixture++) {
            rows.spawn_child(fixture, row_mark_at);
        }
        rows.with_bytes(synthetic_image::op_kill_task, {0, 0, 0});
        rows_at = rows.here();
    }
    if (rows_at > s44::ram::fixture_script_scrolling) {
        throw std::logic_error("the fixture screen's rows overlap its data");
    }
    SpriteScript row_mark(row_mark_at);
    row_mark.with_bytes(cc::op_show_entry, {cc::box_image_list, cc::box_image_entry, 0})
        .word(op_call_routine, s44::fn::init_fixture_row_mark.addr.vram)
        .word(op_goto_task_step, s44::fn::step_fixture_row_mark.addr.vram);
    if (root.here() > row_mark_at || row_mark.here() > row_mark_at + 0x20) {
        throw std::logic_error("the fixture screen's scripts overlap");
    }
    lists.push_back(root);
    lists.push_back(row_mark);
    for (const SpriteScript& script : lists) {
        rom.put(in_section(s44::section, script.start()), script.bytes());
    }
}

// The league's rounds (the helper overlay's tables, the synthetic image's choice): the team
// choice's last pick (exit 1) goes back to the league's progress, which sets the teams up and
// makes the first round's fixtures; its back (exit 0) restarts the front end for the title. The
// progress entered with the teams set up, or after a round's match in either half, shows the
// round's fixtures (go-to 0x8029D110, successor table 0x802A3720), whose confirm (exit 1) goes on
// the friendly's way to the pre-match menu, the match start and the match (a fixture between two
// computer teams is settled unplayed from the match start), and whose back (exit 0) opens the
// competition save menu to store the league (the helper overlay's go-to 0x8029C86C, successor
// table 0x802A36CC, whose exits restart the front end; the store's pak write comes back to the
// league's store menu, as the league's store does). The match's full time hands over with the entry code the main segment's
// table gives match mode 8 (a code no other exit writes), which enters the league's progress again
// to settle the round (straight, without the result screen: each of its go-tos' successor tables
// leads another mode's way). The progress entered in the last round shows the final standings
// (go-to 0x8029D2A8, successor table 0x802A3738), whose exits restart the front end, as does the
// progress of a finished league.
inline constexpr uint32_t stage_teams = 1, stage_first_half = 2, stage_last_round = 6, stage_finished = 7;
inline constexpr uint32_t load_fixture_screen = 0x8029D110, fixture_screen_exits = 0x802A3720;
inline constexpr uint32_t load_final_standings = 0x8029D2A8, final_standings_exits = 0x802A3738;
inline constexpr uint32_t load_store_menu = 0x8029C86C, store_menu_exits = 0x802A36CC;
inline constexpr uint16_t small_league_full_time_entry_code = 17;
inline void put_round_routes(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t table, uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(helper_overlay_section, table + 4 * exit), step);
    };
    const uint32_t restart = us::frontend::fn::restart_front_end.addr.vram;
    put(team_choice_exits, 1, enter_small_league_progress);
    put(team_choice_exits, 0, restart);
    for (uint32_t stage = stage_teams; stage < stage_last_round; stage++) {
        put(progress_continuation, stage, load_fixture_screen);
    }
    put(progress_continuation, stage_last_round, load_final_standings);
    put(progress_continuation, stage_finished, restart);
    put(fixture_screen_exits, 1, synthetic_image::title::load_prematch_menu);
    // The match start of a fixture between two computer teams leaves by exit 1, which settles the
    // match unplayed and goes on to the league's progress.
    put(synthetic_image::prematch::match_start_routes, 1, us::frontend::fn::skip_match_step.addr.vram);
    put(fixture_screen_exits, 0, load_store_menu);
    for (uint32_t exit = 0; exit <= 2; exit++) {
        put(store_menu_exits, exit, restart);
    }
    for (uint32_t exit = 0; exit <= 1; exit++) {
        put(final_standings_exits, exit, restart);
    }
    rom.put(synthetic_image::in_main(synthetic_image::prematch::entry_codes_by_mode + small_league_mode),
            {static_cast<uint8_t>(small_league_full_time_entry_code)});
    rom.put_u32(in_section(synthetic_image::front_end_kernel,
                           us::frontend::ram::fe_entry_table.addr + 4 * small_league_full_time_entry_code),
                enter_small_league_progress);
}

} // namespace synthetic_image::small_league
