#pragma once
// A league of match mode 6 from the title on the synthetic image of release A: when the league
// item's resume menu finds nothing to resume, the navigation's load step of scene group P enters
// the league's set-up, whose progress routine continues through the league's continuation table
// by the stage it was entered at: after the new league's records are cleared, the competition
// set-up screen (scene group T), which chooses 16 or 32 teams, and then the draw choice screen
// (scene group Q); after the teams are drawn and the first round's fixtures made, the
// standings table (scene group Q, loaded again after group P). And the least data those screens
// and the draw read: the handlers by menu code, the frame graphics, the file lists their entries
// queue, the pots the league's teams are drawn from and the fixtures of both sizes. Values the cartridge holds and
// nothing else fixes are the synthetic image's choice, named so where they are written.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::league_season {

using synthetic_image::in_section;
using synthetic_image::title::library_section; // the front end's shared library (section 22)
inline constexpr uint32_t progress_section = 19;  // the competition logic's overlay
inline constexpr uint32_t draw_choice_section = us::screens::s38::section;
inline constexpr uint32_t standings_section = us::screens::s39::section;

// The go-tos the routes name (the navigation's steps): the load step of group P whose enter step
// sets up match mode 6 and enters the league's progress routine; the draw choice screen's (group
// Q, successor table 0x803F0D38); a standings table's that loads group Q (successor table
// 0x803F0FD8).
inline constexpr uint32_t set_up_league = 0x803AC440;
inline constexpr uint32_t load_draw_choice = 0x803AC888, draw_choice_exits = 0x803F0D38;
inline constexpr uint32_t load_standings = 0x803AFCFC, standings_exits = 0x803F0FD8;
// The league's continuation table (16 teams, one leg), by the stage the progress routine was
// entered at.
inline constexpr uint32_t league_continuation = 0x803F0C94;
// The continuation table of a league of two legs (the competition header's legs byte set on the
// competition set-up), which the league's set-up enters in place of the first; its first half
// leads on as the one leg's does.
inline constexpr uint32_t two_legs_league_continuation = 0x803F0CB0;
inline constexpr uint32_t stage_new = 0, stage_set_up = 1, stage_first_half = 2;
// The round's fixtures (group Q, successor table 0x803D34C0, whose back exit its go-to writes);
// the league match's result screen (group P, successor table 0x803F0D58).
inline constexpr uint32_t load_fixtures = 0x803ACAC4, fixtures_exits = 0x803D34C0;
inline constexpr uint32_t load_league_result = 0x803AD104, league_result_exits = 0x803F0D58;
// The store variant of the competition save menu (group Q, successor table 0x803F0D80).
inline constexpr uint32_t load_league_store_menu = 0x803AD370, league_store_menu_exits = 0x803F0D80;
// The control choice screen's go-to that enters it with its own successor table 0x803F0C40.
inline constexpr uint32_t enter_league_control_choice = 0x803AC000, league_control_choice_exits = 0x803F0C40;
// The league match's full time hands over with the entry code the main segment's table gives
// match mode 6 (the synthetic image's choice, a code no other exit writes).
inline constexpr uint8_t league_mode = 6;
inline constexpr uint16_t league_full_time_entry_code = 2;

// The competition set-up screen (scene group T) that chooses the league's size and legs, entered
// by its load step with successor table 0x803F0D30.
inline constexpr uint32_t load_competition_setup = 0x803AC7F8, competition_setup_exits = 0x803F0D30;
inline constexpr uint32_t competition_setup_section = us::screens::s44::section;

// Routes (the shared library's data, the synthetic image's choice), alike for one leg and two: a
// new league once its records are cleared has its size chosen on the competition set-up screen, whose confirm (exit 1) goes on
// to the draw choice and whose back (exit 0) to the title; the draw choice (A, exit 1) sets the
// league up with it, whose teams and first round are then shown in the standings; the choice's B
// (exit 0) goes back to the title.
inline void put_league_routes(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t table, uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(library_section, table + 4 * exit), step);
    };
    for (const uint32_t continuation : {league_continuation, two_legs_league_continuation}) {
        put(continuation, stage_new, load_competition_setup);
        put(continuation, stage_set_up, load_standings);
    }
    put(competition_setup_exits, 1, load_draw_choice);
    put(competition_setup_exits, 0, us::frontend::fn::restart_front_end.addr.vram);
    put(draw_choice_exits, 1, set_up_league);
    put(draw_choice_exits, 0, us::frontend::fn::restart_front_end.addr.vram);
}

// The round's way (the synthetic image's choice): the standings' A (exit 1) shows the round's
// fixtures, their B (exit 0) offers to store the league; the fixtures' forward (exit 1) asks who
// plays on the control choice screen, whose accepted choice (exit 1) goes on the friendly's way to
// the pre-match menu, the match start and the match, and whose B (exit 0) goes back to the
// fixtures. The match's full time
// shows the league match's result, whose exit 1 settles the round (the league's set-up step
// again, at the stage of the season), after which the standings show again.
inline void put_league_round_routes(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t table, uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(library_section, table + 4 * exit), step);
    };
    put(standings_exits, 1, load_fixtures);
    put(standings_exits, 0, load_league_store_menu);
    put(fixtures_exits, 1, enter_league_control_choice);
    put(league_control_choice_exits, 1, synthetic_image::title::load_prematch_menu);
    put(league_control_choice_exits, 0, load_fixtures);
    put(league_result_exits, 1, set_up_league);
    put(league_continuation, stage_first_half, load_standings);
    put(two_legs_league_continuation, stage_first_half, load_standings);
}

// A handler table: a word per menu input code, the routine that code runs.
template <size_t N>
inline void put_handlers(support::RomBuilder& rom, uint32_t section, uint32_t table, const us::routine_id* const (&by_code)[N]) {
    for (uint32_t code = 0; code < N; code++) {
        rom.put_u32(in_section(section, table + 4 * code), by_code[code]->addr.vram);
    }
}

// The last round's results, which the fixtures' back (exit 0) shows while route word a is clear
// (go-to 0x803AD1E4, successor table 0x803F0D60): its handlers by the ten-code menu input (A goes
// forward, up and down scroll, the others nothing: the synthetic image's choice), its display
// script, which ends its task at once (no rows are drawn), its own file list (loading nothing),
// and its one exit, forward, back to the standings.
inline constexpr uint32_t league_results_exits = 0x803F0D60, results_file_list = 0x803D6438;
// The fixtures' back as the fixtures' go-to writes it (the load step of the results' go-to), and the
// fixtures entered again from there (go-to 0x803AD408, while the results are not shown) with the
// successor table route word b chooses: both tables lead as the first one does, forward to the
// control choice and back to the results' go-to (the synthetic image's choice).
inline constexpr uint32_t load_last_round_results = 0x803AD194;
inline constexpr uint32_t fixtures_again_exits[] = {0x803D3548, 0x803D3550};
inline void put_results_screen(support::RomBuilder& rom) {
    namespace s38 = us::screens::s38;
    const us::routine_id* const by_code[] = {
        &s38::fn::results_go_forward,  &s38::fn::results_no_action_1, &s38::fn::results_scroll_up,
        &s38::fn::results_scroll_down, &s38::fn::results_no_action_2, &s38::fn::results_no_action_3,
        &s38::fn::results_no_action_4, &s38::fn::results_no_action_1, &s38::fn::results_no_action_2,
        &s38::fn::results_no_action_3};
    static_assert(std::size(by_code) == s38::ram::results_handlers.count);
    put_handlers(rom, draw_choice_section, s38::ram::results_handlers.addr, by_code);
    rom.put(in_section(draw_choice_section, s38::ram::results_script), {synthetic_image::op_kill_task, 0, 0, 0});
    synthetic_image::put_empty_file_list(rom, library_section, results_file_list);
    rom.put_u32(in_section(library_section, league_results_exits + 4 * 1), load_standings);
    for (const uint32_t table : fixtures_again_exits) {
        rom.put_u32(in_section(library_section, table + 4 * 1), enter_league_control_choice);
        rom.put_u32(in_section(library_section, table + 4 * 0), load_last_round_results);
    }
}

// The league's store and resume (the synthetic image's choice): the store menu leaves for the
// front end's restart by each of its exits (0 nothing done, 1 the closing question's first
// option, 2 just stored). After a store the restart takes the save path, whose save screen
// writes the store to the pak and, as the store's screen return is set, leaves by exit 2 of the
// front-end kernel's save-screen table: the kernel's step that continues at the go-to the store
// menu's load step recorded, so back to the store menu (the league's, or any other competition's
// that stored), which opens at its closing question; the league's first option (exit 1) restarts
// the front end again, now with nothing waiting, for the title. (The resume's way back to the
// league is written with the resume menu's exits.)
inline constexpr uint32_t save_screen_exits = 0x801E5364, save_screen_after_store_exit = 2;
inline void put_league_store_routes(support::RomBuilder& rom) {
    for (uint32_t exit = 0; exit <= 2; exit++) {
        rom.put_u32(in_section(library_section, league_store_menu_exits + 4 * exit), us::frontend::fn::restart_front_end.addr.vram);
    }
    rom.put_u32(in_section(synthetic_image::front_end_kernel, save_screen_exits + 4 * save_screen_after_store_exit),
                us::frontend::fn::step_continue_stored_or_save.addr.vram);
    rom.put(synthetic_image::in_main(synthetic_image::prematch::entry_codes_by_mode + league_mode),
            {static_cast<uint8_t>(league_full_time_entry_code)});
    rom.put_u32(in_section(synthetic_image::front_end_kernel,
                           us::frontend::ram::fe_entry_table.addr + 4 * league_full_time_entry_code),
                load_league_result);
}

// The round fixtures screen's handlers by the ten-code menu input (A, B, up, down, left, right,
// L, Z, R, none): A goes forward, B back, up and down scroll, left and right step through the
// rounds, L the previous round too, the others nothing (which code runs which handler is the
// cartridge's data: the synthetic image's choice, the one the handlers' roles suggest); and its
// two display scripts. Of the screen's sprites they start only the two arrows of hidden rows,
// which the scroll handlers show and hide through the words the arrows register: each script is
// the arrow of rows above (it registers itself, starts the arrow of rows below and turns its task
// over to its visibility step), and the arrow of rows below, whose program lies after the first
// script, registers itself and turns its task over to its own step. No rows, plates or flags are
// drawn (the synthetic image's choice).
inline constexpr uint32_t fixtures_below_arrow_program = us::screens::s38::ram::fixtures_script + 0x20;
inline void put_fixtures_screen(support::RomBuilder& rom) {
    namespace s38 = us::screens::s38;
    const us::routine_id* const by_code[] = {
        &s38::fn::fixtures_go_forward,     &s38::fn::fixtures_go_back,        &s38::fn::fixtures_scroll_up,
        &s38::fn::fixtures_scroll_down,    &s38::fn::fixtures_previous_round, &s38::fn::fixtures_next_round,
        &s38::fn::fixtures_previous_round_b, &s38::fn::fixtures_no_action_1,  &s38::fn::fixtures_no_action_2,
        &s38::fn::fixtures_no_action_3};
    static_assert(std::size(by_code) == s38::ram::fixtures_handlers.count);
    put_handlers(rom, draw_choice_section, s38::ram::fixtures_handlers.addr, by_code);
    for (const uint32_t at : {s38::ram::fixtures_script, s38::ram::fixtures_script_two_legs}) {
        prematch::TaskScript above(at);
        above.call(s38::fn::register_more_above_arrow)
            .spawn_child(fixtures_below_arrow_program)
            .goto_step(s38::fn::fixtures_more_above_step);
        rom.put(in_section(draw_choice_section, at), above.bytes());
    }
    prematch::TaskScript below(fixtures_below_arrow_program);
    below.call(s38::fn::register_more_below_arrow).goto_step(s38::fn::fixtures_more_below_step);
    static_assert(us::screens::s38::ram::fixtures_script + 0x18 <= fixtures_below_arrow_program);
    static_assert(fixtures_below_arrow_program + 0x10 <= us::screens::s38::ram::fixtures_script_two_legs);
    rom.put(in_section(draw_choice_section, below.start()), below.bytes());
}


// The competition set-up screen's handlers by the seven-code menu input (A confirms, B goes back,
// up and down move between the size row and the legs row, left and right change the row's value,
// none does nothing: the synthetic image's choice, the one the handlers' roles suggest), its two
// rows as menu items (each enabled, up leads to row 0 and down to row 1), its sprite script (ends
// its task at once: no rows, values or cursor are drawn), and the file lists its entry queues (the
// kernel's 0x801BE4B0 and the shared library's 0x803F0670, loading nothing; 0x801BE488 is written
// with the pre-match screens').
inline constexpr uint32_t competition_setup_kernel_file_list = 0x801BE4B0;
inline void put_competition_setup_screen(support::RomBuilder& rom) {
    namespace s44 = us::screens::s44;
    const us::routine_id* const by_code[] = {&s44::fn::comp_setup_confirm,     &s44::fn::comp_setup_back,
                                             &s44::fn::comp_setup_cursor_up,   &s44::fn::comp_setup_cursor_down,
                                             &s44::fn::comp_setup_decrease,    &s44::fn::comp_setup_increase,
                                             &s44::fn::comp_setup_no_input};
    static_assert(std::size(by_code) == s44::ram::comp_setup_handlers.count);
    put_handlers(rom, competition_setup_section, s44::ram::comp_setup_handlers.addr, by_code);
    // Items of five bytes: enabled, then the neighbours up, down, left, right.
    rom.put(in_section(competition_setup_section, s44::ram::comp_setup_menu_items), {1, 0, 1, 0, 0, 1, 0, 1, 1, 1});
    rom.put(in_section(competition_setup_section, s44::ram::comp_setup_script), {synthetic_image::op_kill_task, 0, 0, 0});
    synthetic_image::put_empty_file_list(rom, synthetic_image::front_end_kernel, competition_setup_kernel_file_list);
    synthetic_image::put_empty_file_list(rom, library_section, us::frontend::shared::ram::grid_file_list);
}

// The draw choice screen's handlers by the seven-code menu input (A, B, up, down, left, right,
// none), its frame graphic (ends its task at once: the image draws no items or cursor), and the
// file list its entry queues (loads nothing).
inline constexpr uint32_t draw_choice_file_list = 0x803D6478;
inline void put_draw_choice_screen(support::RomBuilder& rom) {
    namespace s38 = us::screens::s38;
    const us::routine_id* const by_code[] = {&s38::fn::draw_choice_confirm,         &s38::fn::draw_choice_back,
                                             &s38::fn::draw_choice_up,              &s38::fn::draw_choice_down,
                                             &s38::fn::draw_choice_no_action_left,  &s38::fn::draw_choice_no_action_right,
                                             &s38::fn::draw_choice_no_action_none};
    static_assert(std::size(by_code) == s38::ram::draw_choice_handlers.count);
    put_handlers(rom, draw_choice_section, s38::ram::draw_choice_handlers.addr, by_code);
    rom.put(in_section(draw_choice_section, s38::ram::draw_choice_graphic), {synthetic_image::op_kill_task, 0, 0, 0});
    synthetic_image::put_empty_file_list(rom, library_section, draw_choice_file_list);
}

// The standings table's handlers by the same seven codes, its three frame graphics (each ends its
// task at once: no rows or cells are drawn) and its own file list (the common one beside it is
// written with the practice menu's).
inline constexpr uint32_t standings_file_list = 0x803D6450;
inline void put_standings_screen(support::RomBuilder& rom) {
    namespace s39 = us::screens::s39;
    const us::routine_id* const by_code[] = {&s39::fn::standings_input_confirm, &s39::fn::standings_input_back,
                                             &s39::fn::standings_input_up,      &s39::fn::standings_input_down,
                                             &s39::fn::standings_input_left,    &s39::fn::standings_input_right,
                                             &s39::fn::standings_input_none};
    static_assert(std::size(by_code) == s39::ram::standings_handlers.count);
    put_handlers(rom, standings_section, s39::ram::standings_handlers.addr, by_code);
    for (const uint32_t frame : {s39::ram::standings_frame, s39::ram::standings_frame_two_legs, s39::ram::standings_frame_groups}) {
        rom.put(in_section(standings_section, frame), {synthetic_image::op_kill_task, 0, 0, 0});
    }
    synthetic_image::put_empty_file_list(rom, library_section, standings_file_list);
}

// The league's pots (the competition logic's data): the pots in their order hold the team ids 0,
// 1, 2, ... one after the other, each pot's halfword entries naming a team in their low byte (the
// synthetic image's choice: every team of a pot is a team of the image, no team in two pots).
inline void put_league_pots(support::RomBuilder& rom) {
    uint32_t id = 0;
    for (const us::frontend::ram::league_pot& pot : us::frontend::ram::league_pots) {
        for (uint32_t k = 0; k < pot.pot.entries; k++) {
            rom.put(in_section(progress_section, pot.pot.addr + 2 * k), {0, static_cast<uint8_t>(id++)});
        }
    }
}

// The pot teams' strategy sets are every team's, written with the teams the sides choose among
// (synthetic_image/team_choice.hpp).

// The 16-team league's fixtures (the front-end helper overlay's data, one 16-byte row of eight
// pairs of competition team indexes per round of the first half): a single round robin by the
// circle, team 15 at its centre: in round f team 15 meets team f, and team (f + k) mod 15 meets
// team (f - k) mod 15 for k = 1 to 7 (the synthetic image's choice; every team meets every other
// once in the fifteen rows, and once a row).
inline constexpr uint32_t league_16_fixtures = us::frontend::ram::fixtures_league_16, league_16_rows = 15, league_16_pairs = 8;
inline void put_league_16_fixtures(support::RomBuilder& rom) {
    for (uint32_t f = 0; f < league_16_rows; f++) {
        std::vector<uint8_t> row{static_cast<uint8_t>(f % 2 == 0 ? 15 : f), static_cast<uint8_t>(f % 2 == 0 ? f : 15)};
        for (uint32_t k = 1; k < league_16_pairs; k++) {
            row.push_back(static_cast<uint8_t>((f + k) % league_16_rows));
            row.push_back(static_cast<uint8_t>((f + league_16_rows - k) % league_16_rows));
        }
        rom.put(in_section(synthetic_image::title::helper_overlay_section, league_16_fixtures + 2 * league_16_pairs * f), row);
    }
}

// The 32-team league's fixtures (the helper overlay's data, one 32-byte row of sixteen pairs per
// round of the first half): the single round robin by the circle as for 16 teams, team 31 at its
// centre and the other thirty-one teams round it (the synthetic image's choice; every team meets
// every other once in the thirty-one rows, and once a row).
inline constexpr uint32_t league_32_fixtures = us::frontend::ram::fixtures_league_32, league_32_rows = 31, league_32_pairs = 16;
inline void put_league_32_fixtures(support::RomBuilder& rom) {
    for (uint32_t f = 0; f < league_32_rows; f++) {
        std::vector<uint8_t> row{static_cast<uint8_t>(f % 2 == 0 ? 31 : f), static_cast<uint8_t>(f % 2 == 0 ? f : 31)};
        for (uint32_t k = 1; k < league_32_pairs; k++) {
            row.push_back(static_cast<uint8_t>((f + k) % league_32_rows));
            row.push_back(static_cast<uint8_t>((f + league_32_rows - k) % league_32_rows));
        }
        rom.put(in_section(synthetic_image::title::helper_overlay_section, league_32_fixtures + 2 * league_32_pairs * f), row);
    }
}

// The main segment's word that names the debug message routine, which the competition's top-player
// lists call for each entry: the game's formatted debug print, whose output goes to a development
// cartridge's buffer that is not there (the synthetic image's choice).
inline void put_debug_message_routine(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_main(us::kernel::ram::debug_message_routine.addr), us::kernel::fn::print_formatted.addr.vram);
}

// The main segment's teams per group and groups of the two league categories (byte tables indexed
// by the mode category: 0 the 16-team league, 1 the 32-team league): each league is one group of
// all its teams, so the standings are rebuilt over every team after each round. And the
// competition logic's team count by category, which the team set-up gives the 32-team league (the
// 16-team league's set-up takes no count from it): 16 and 32. The other categories' bytes are left
// to their modes.
inline constexpr int8_t league_teams_per_group[] = {16, 32}, league_groups[] = {1, 1};
inline void put_league_group_settings(support::RomBuilder& rom) {
    for (uint32_t category = 0; category < std::size(league_groups); category++) {
        put_data_u8s(rom, us::engine::ram::category_settings + category, {static_cast<uint8_t>(league_teams_per_group[category])});
        put_data_u8s(rom, us::engine::ram::category_bytes_b + category, {static_cast<uint8_t>(league_groups[category])});
        rom.put(in_section(progress_section, us::frontend::ram::category_team_counts.addr + category),
                {static_cast<uint8_t>(league_teams_per_group[category])});
    }
}

} // namespace synthetic_image::league_season
