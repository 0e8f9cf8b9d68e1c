#pragma once
// The cup of match mode 13 and the tournament of match mode 7 after their group phase on the
// synthetic image of release A: their second stage's three rounds shown in the group standings as
// the first stage's are, the knockout's title card after the last of them (the library's go-to
// checks that a user's team is among the first two of its group and sets the knockout's set-up
// stage), the knockout's set-up by the progress (its bracket slots seeded from the second stage's
// group tables: the cup's eight, the tournament's sixteen), the knockout round screen before each
// round (scene group Q), whose A plays the user's match by the league's way and whose B settles it
// unplayed as the library's skip step does, and after the final the champion's title card, which
// leaves for the front end's restart and so for the title. And the least data these read: the
// knockout categories' (6, 4) team count, matches per round, seeding table, bracket rows and the
// rounds' slot ranges, the shoot-out scores of a level settled match; the knockout round screen's
// handlers, display scripts and file list. Values the cartridge holds and nothing else fixes are
// the synthetic image's choice, named so where they are written.
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"

#include "synthetic_image/group_cup.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::cup_knockout {

using synthetic_image::in_section;
using synthetic_image::league_season::progress_section;
using synthetic_image::title::library_section;
namespace cup = synthetic_image::group_cup;

// The stages after the second stage's set-up: its three rounds, the knockout's set-up and the
// knockout's rounds: the cup's three (quarter-finals, semi-finals, final), the tournament's four
// (from the last sixteen).
inline constexpr uint32_t first_second_stage_round = 9, last_second_stage_round = 11;
inline constexpr uint32_t knockout_set_up = 12, first_knockout_round = 13, final_stage = 15, tournament_final_stage = 16;
// The library's go-tos: the knockout's title card (scene group S, successor table 0x803F107C), the
// knockout round screen (scene group Q, successor table 0x803F1090 before the first round and
// 0x803F1098 after it; in a competition just resumed 0x803F10A0 and 0x803F10A8), the champion's
// title card (scene group S, successor table 0x803F1140).
inline constexpr uint32_t load_knockout_card = 0x803B09D8, knockout_card_exits = 0x803F107C;
inline constexpr uint32_t load_knockout_round = 0x803B0B64;
inline constexpr uint32_t knockout_round_exits[] = {0x803F1090, 0x803F1098, 0x803F10A0, 0x803F10A8};
// The resume menus' exit of a cup or a tournament resumed in its knockout (the code the resume
// gives kinds 6 and 4).
inline constexpr uint32_t resumed_knockout_exit = 3;
inline constexpr uint32_t load_champion_card = 0x803B2358, champion_card_exits = 0x803F1140;
inline constexpr uint32_t knockout_file_list = 0x803D6458;

// The library's checked go-to after a knockout round (it records itself as the step to come back
// to after a store): with a user's team still in the round it enters the store menu with the
// successor table 0x803F10E8, with none it goes on to the model screen below.
inline constexpr uint32_t load_checked_store_menu = 0x803B157C, checked_store_menu_exits = 0x803F10E8;
// The store menu's exits: 1 its closing question's first option, 2 a store just made (the front
// end's restart then writes it to the pak) or the closing question's second option.
inline constexpr uint32_t store_menu_go_on_exit = 1, store_menu_stored_exit = 2;

// Routes (the synthetic image's choice): the second stage's rounds go on to the group standings as
// the first stage's do, its last to the knockout's title card, whose A (exit 1) goes on to the
// progress that sets the knockout up; after the set-up the knockout round screen shows, whose A
// (exit 1) asks who plays the user's match and whose B (exit 0) settles it unplayed; after each
// knockout round but the final the checked go-to, whose store menu goes on to the next round's
// knockout round screen (exits 0 and 1) or restarts the front end (exit 2: to the pak after a
// store, else to the title); after the final the champion's title card, whose both exits restart
// the front end. A cup or a tournament resumed in its knockout shows its knockout round screen.
inline void put_cup_knockout_routes(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t table, uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(library_section, table + 4 * exit), step);
    };
    const struct {
        uint32_t continuation, final_stage;
    } competitions[] = {{cup::cup_continuation, final_stage}, {cup::tournament_continuation, tournament_final_stage}};
    for (const auto& c : competitions) {
        for (uint32_t stage = first_second_stage_round; stage < last_second_stage_round; stage++) {
            put(c.continuation, stage, cup::load_cup_standings);
        }
        put(c.continuation, last_second_stage_round, load_knockout_card);
        put(c.continuation, knockout_set_up, load_knockout_round);
        for (uint32_t stage = first_knockout_round; stage < c.final_stage; stage++) {
            put(c.continuation, stage, load_checked_store_menu);
        }
        put(c.continuation, c.final_stage, load_champion_card);
    }
    // Both cards' B (exit 0) goes on as their A does.
    for (const uint32_t card : {cup::second_stage_card_exits, knockout_card_exits}) {
        for (uint32_t exit = 0; exit <= 1; exit++) {
            put(card, exit, cup::cup_progress);
        }
    }
    for (const uint32_t table : knockout_round_exits) {
        put(table, 1, league_season::enter_league_control_choice);
        put(table, 0, us::frontend::fn::skip_match_step_c.addr.vram);
    }
    for (uint32_t exit = 0; exit <= 1; exit++) {
        put(champion_card_exits, exit, us::frontend::fn::restart_front_end.addr.vram);
    }
    put(cup::cup_resume_menu_exits, resumed_knockout_exit, load_knockout_round);
    put(cup::tournament_resume_menu_exits, resumed_knockout_exit, load_knockout_round);
    put(checked_store_menu_exits, 0, load_knockout_round);
    put(checked_store_menu_exits, store_menu_go_on_exit, load_knockout_round);
    put(checked_store_menu_exits, store_menu_stored_exit, us::frontend::fn::restart_front_end.addr.vram);
}

// The knockout category (6), the synthetic image's choice: eight teams, the winners and runners-up
// of the second stage's four groups; the quarter-finals pair group g's winner with group g ^ 1's
// runner-up (slots 0-7 by the seeding table, a slot per group and place), the semi-finals the
// quarter-finals' winners in slots 8-11, the final slots 12 and 13, whose winner goes to the
// champion's slot 62; the rounds' matches 4, 2, 1 (no match after the final); the rounds' slot
// ranges as the bracket rows name them; the shoot-out scores of a level settled match.
inline constexpr uint32_t knockout_category = 6;
inline constexpr uint8_t knockout_teams = 8;
inline constexpr int8_t knockout_seeds[8] = {0, 3, 2, 1, 4, 7, 6, 5};
inline constexpr int8_t knockout_rows[4][8] = {
    {0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, -1, -1, -1, -1}, {12, 13, -1, -1, -1, -1, -1, -1}, {62, -1, -1, -1, -1, -1, -1, -1}};
inline constexpr uint8_t knockout_round_matches[4] = {4, 2, 1, 0};
inline constexpr uint8_t knockout_round_first_slot[4] = {0, 8, 12, 62};
inline constexpr uint8_t knockout_round_slots[4] = {8, 4, 2, 1};
inline constexpr uint32_t knockout_row_bytes = 32;
// The shoot-out scores a level settled knockout match takes (the synthetic image's choice): each
// pair two different counts a five-kick shoot-out can end with.
inline constexpr uint8_t shootout_scores[8][2] = {{4, 5}, {3, 4}, {2, 4}, {3, 5}, {4, 3}, {5, 3}, {1, 3}, {5, 4}};
inline void put_cup_knockout_category(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    const uint32_t helper = synthetic_image::title::helper_overlay_section;
    for (uint32_t i = 0; i < std::size(knockout_seeds); i++) {
        rom.put(in_section(helper, fram::final_stage_seeds_8.addr + i), {static_cast<uint8_t>(knockout_seeds[i])});
    }
    for (uint32_t r = 0; r < std::size(knockout_rows); r++) {
        std::vector<uint8_t> row;
        for (const int8_t slot : knockout_rows[r]) {
            row.push_back(static_cast<uint8_t>(slot));
        }
        rom.put(in_section(helper, fram::fixtures_knockout_mode13 + knockout_row_bytes * r), row);
    }
    for (uint32_t r = 0; r < std::size(knockout_round_matches); r++) {
        put_data_u8s(rom, us::engine::ram::stage_pairings_cat6 + r, {knockout_round_matches[r]});
    }
    rom.put(in_section(progress_section, fram::category_team_counts.addr + knockout_category), {knockout_teams});
    static_assert(std::size(shootout_scores) == fram::shootout_pair_count);
    for (uint32_t a = 0; a < std::size(shootout_scores); a++) {
        rom.put(in_section(progress_section, fram::shootout_pairs + 2 * a), {shootout_scores[a][0], shootout_scores[a][1]});
    }
    for (uint32_t r = 0; r < std::size(knockout_round_slots); r++) {
        rom.put(in_section(progress_section, fram::round_first_slot_c6.addr + r), {knockout_round_first_slot[r]});
        rom.put(in_section(progress_section, fram::round_slot_count_c6.addr + r), {knockout_round_slots[r]});
    }
}

// The tournament's knockout category (4), the synthetic image's choice: sixteen teams, the winners
// and runners-up of the second stage's eight groups; the last sixteen pair group g's winner with
// group g + 1's runner-up (mod 8; slots 0-15 by the seeding table), the quarter-finals slots 16-23,
// the semi-finals 24-27, the final 28 and 29, whose winner goes to the champion's slot 62; the
// rounds' matches 8, 4, 2, 1; the rounds' slot ranges as the bracket rows name them.
inline constexpr uint32_t tournament_knockout_category = 4;
inline constexpr uint8_t tournament_knockout_teams = 16;
inline constexpr int8_t tournament_knockout_seed(uint32_t i) {
    const uint32_t g = i / 2, p = i % 2;
    return static_cast<int8_t>(p == 0 ? 2 * g : 2 * ((g + 7) % 8) + 1);
}
inline constexpr int8_t tournament_knockout_rows[5][16] = {
    {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
    {16, 17, 18, 19, 20, 21, 22, 23, -1, -1, -1, -1, -1, -1, -1, -1},
    {24, 25, 26, 27, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {28, 29, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
    {62, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}};
inline constexpr uint8_t tournament_round_matches[5] = {8, 4, 2, 1, 0};
inline constexpr uint8_t tournament_round_first_slot[5] = {0, 16, 24, 28, 62};
inline constexpr uint8_t tournament_round_slots[5] = {16, 8, 4, 2, 1};
inline void put_tournament_knockout_category(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    const uint32_t helper = synthetic_image::title::helper_overlay_section;
    for (uint32_t i = 0; i < fram::final_stage_seeds_16.count; i++) {
        rom.put(in_section(helper, fram::final_stage_seeds_16.addr + i), {static_cast<uint8_t>(tournament_knockout_seed(i))});
    }
    for (uint32_t r = 0; r < std::size(tournament_knockout_rows); r++) {
        std::vector<uint8_t> row;
        for (const int8_t slot : tournament_knockout_rows[r]) {
            row.push_back(static_cast<uint8_t>(slot));
        }
        rom.put(in_section(helper, fram::fixtures_knockout_8 + knockout_row_bytes * r), row);
    }
    for (uint32_t r = 0; r + 1 < std::size(tournament_round_matches); r++) {
        put_data_u8s(rom, us::engine::ram::stage_pairings_cat4 + r, {tournament_round_matches[r]});
    }
    rom.put(in_section(progress_section, fram::category_team_counts.addr + tournament_knockout_category), {tournament_knockout_teams});
    for (uint32_t r = 0; r < std::size(tournament_round_slots); r++) {
        rom.put(in_section(progress_section, fram::round_first_slot.addr + r), {tournament_round_first_slot[r]});
        rom.put(in_section(progress_section, fram::round_slot_count.addr + r), {tournament_round_slots[r]});
    }
}

// The knockout round screen's handlers by the ten-code menu input (A, B, up, down, left, right, L,
// Z, R, none, the order its handlers' roles give), its four display scripts, which end their tasks
// at once (no plates, lines or trophy are drawn: the synthetic image's choice), and its file list,
// which loads nothing.
inline void put_knockout_round_screen(support::RomBuilder& rom) {
    namespace s40 = us::screens::s40;
    const us::routine_id* const by_code[] = {&s40::fn::knockout_press_a,     &s40::fn::knockout_press_b,
                                             &s40::fn::knockout_press_up,    &s40::fn::knockout_press_down,
                                             &s40::fn::knockout_press_left,  &s40::fn::knockout_press_right,
                                             &s40::fn::knockout_press_l,     &s40::fn::knockout_press_z,
                                             &s40::fn::knockout_press_r,     &s40::fn::knockout_no_press};
    static_assert(std::size(by_code) == s40::ram::knockout_handlers.count);
    league_season::put_handlers(rom, s40::section, s40::ram::knockout_handlers.addr, by_code);
    for (uint32_t script = 0; script < 4; script++) {
        rom.put(in_section(s40::section, s40::ram::knockout_scripts + 32 * script), {synthetic_image::op_kill_task, 0, 0, 0});
    }
    synthetic_image::put_empty_file_list(rom, library_section, knockout_file_list);
}

// The screen the library's go-to 0x803B2688 enters when no user's team goes on (the knockout's
// card finds none among the first two of its second-stage group, or the checked go-to after a
// knockout round none among the next round's slots): model 23 plays its motion, then
// A (exit 0) or B (exit 1) leaves, and both exits restart the front end, so back to the title (the
// synthetic image's choice: the competition is over for the user). Its handlers by the seven-code
// menu input (A, B, up, down, left, right, none): A the exit that clears the jingle byte, B the
// other, the rest do nothing (the binding the handlers' roles suggest); its sprite motion record
// ends its task at once and its file list loads nothing.
inline constexpr uint32_t load_model_screen = 0x803B2688, model_screen_exits = 0x803F1150;
inline constexpr uint32_t model_screen_file_list = 0x803D6488;
inline void put_model_screen(support::RomBuilder& rom) {
    namespace s43 = us::screens::s43;
    const us::routine_id* const by_code[] = {&s43::fn::model_screen_exit_0,  &s43::fn::model_screen_exit_1a,
                                             &s43::fn::do_nothing_802bc50c, &s43::fn::do_nothing_802bc514,
                                             &s43::fn::do_nothing_802bc51c, &s43::fn::do_nothing_802bc524,
                                             &s43::fn::do_nothing_802bc52c};
    static_assert(std::size(by_code) == s43::ram::model_screen_handlers.count);
    league_season::put_handlers(rom, s43::section, s43::ram::model_screen_handlers.addr, by_code);
    rom.put(in_section(s43::section, s43::ram::model_screen_sprites), {synthetic_image::op_kill_task, 0, 0, 0});
    for (uint32_t exit = 0; exit <= 1; exit++) {
        rom.put_u32(in_section(library_section, model_screen_exits + 4 * exit), us::frontend::fn::restart_front_end.addr.vram);
    }
    synthetic_image::put_empty_file_list(rom, library_section, model_screen_file_list);
}

} // namespace synthetic_image::cup_knockout
