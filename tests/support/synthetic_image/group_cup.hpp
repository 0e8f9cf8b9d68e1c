#pragma once
// The cup of match mode 13 and the tournament of match mode 7 from the title on the synthetic image
// of release A: the title's cup (tournament) item starts the competition, whose progress routine (section 19's tournament stages) continues
// through the cup's continuation table by the stage it was entered at: the new cup's records are
// cleared and the progress runs again to set it up (the groups drawn from the cup's pots and the
// first round's group fixtures made), and then the group standings show (scene group Q, by a go-to
// of their own). From them the round's way is the league's from its control choice on (who plays,
// the pre-match screens, the match; the league's round fixtures are not shown, their screen is
// match mode 6's); the match's full time shows the cup match's result, whose exit 1 settles the
// round through the progress again, after which the group standings show again. The two share
// their group phase's ways and data, each with its own draw and continuation table. And the least
// data the set-up reads: the pots and place lists of the group draws, the group fixtures,
// the group category's teams per group, groups and team count. Values the cartridge holds and
// nothing else fixes are the synthetic image's choice, named so where they are written.
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"

#include "synthetic_image/layout.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::group_cup {

using synthetic_image::in_section;
using synthetic_image::league_season::progress_section;
using synthetic_image::title::library_section;

// The title's cup item (exit 3), the library's go-to that loads group Q and enters the competition
// save menu in its resume variant with the successor table 0x803F0F34, and the library's start of
// match mode 13, whose load step of group P enters the tournament stages with the cup's
// continuation table.
inline constexpr uint32_t cup_item_exit = 3, cup_mode = 13;
inline constexpr uint32_t load_cup_resume_menu = 0x803AF3D4, cup_resume_menu_exits = 0x803F0F34;
inline constexpr uint32_t start_cup = us::frontend::fn::start_mode13_competition.addr.vram;
inline constexpr uint32_t cup_progress = 0x803AF250, cup_continuation = 0x803F0ECC;
inline constexpr uint32_t stage_new = 0, stage_set_up = 1;
inline constexpr uint32_t group_rounds = 6, first_group_stage = 2;
// The cup match's full time hands over with the entry code the main segment's table gives match
// mode 13 (the synthetic image's choice, a code no other exit writes), whose result screen is the
// helper overlay's go-to with successor table 0x802A369C.
inline constexpr uint16_t cup_full_time_entry_code = 3;
inline constexpr uint32_t load_cup_result = 0x8029C53C, cup_result_exits = 0x802A369C;
// The group standings' go-to that loads group Q, with its successor table 0x803F1000.
inline constexpr uint32_t load_cup_standings = 0x803AFFB0, cup_standings_exits = 0x803F1000;
// The title's tournament item (exit 2) and the library's start of match mode 7, whose progress
// continues through the tournament's own table; its match's full time hands over with the cup's
// code.
inline constexpr uint32_t tournament_item_exit = 2, tournament_mode = 7;
inline constexpr uint32_t start_tournament = us::frontend::fn::start_mode7_competition.addr.vram;
inline constexpr uint32_t tournament_continuation = 0x803F0E7C;
// The tournament's way in (the library's go-tos of the saved-data selector 1, the competition
// records of kinds 4 and 8): the go-to that enters the main segment's two-way choice with the
// successor table 0x803F0F1C, and the load step of group Q whose enter step, when a record of
// those kinds is stored, sets match mode 7 and enters the competition save menu in its resume
// variant with the successor table 0x803F0F48 (with none stored it restarts the front end).
inline constexpr uint32_t tournament_choice = 0x803AF308, tournament_choice_exits = 0x803F0F1C;
inline constexpr uint32_t load_tournament_resume_menu = 0x803AF45C, tournament_resume_menu_exits = 0x803F0F48;
inline constexpr uint32_t choice_cancel_exit = 0, choice_second_exit = 1, choice_first_exit = 2;

// Routes (the synthetic image's choice), the same for the tournament's table and mode: the title's
// cup item opens the resume menu, whose exit 0 (nothing resumed) starts the cup and whose exits 1
// and 2 (its group phase or second stage resumed) show the group standings; the tournament's item
// opens the two-way choice, whose first item (exit 2) starts a new tournament, whose second (exit
// 1) goes on to the tournament's resume menu (or, with nothing stored, back to the title) and
// whose cancel (exit 0) restarts the front end; that resume menu's exit 0 (the resume declined)
// starts a new tournament and its exits 1 and 2 show the group standings as the cup's do; a new
// cup once its
// records are cleared goes through the progress again to be set up; after its set-up and after
// each group round the group standings show, whose A (exit 1) asks who plays the user's match and
// whose B (exit 0) settles the user's match unplayed, as the library's skip step does, going on to
// the progress; the cup match's result (exit 1) settles the round.
inline void put_cup_routes(support::RomBuilder& rom) {
    const auto put = [&rom](uint32_t table, uint32_t exit, uint32_t step) {
        rom.put_u32(in_section(library_section, table + 4 * exit), step);
    };
    const struct {
        uint32_t item_exit, start, continuation, mode;
    } competitions[] = {{cup_item_exit, start_cup, cup_continuation, cup_mode},
                        {tournament_item_exit, start_tournament, tournament_continuation, tournament_mode}};
    for (const auto& c : competitions) {
        rom.put_u32(in_section(synthetic_image::front_end_kernel, synthetic_image::title::title_screen_exits + 4 * c.item_exit),
                    c.start == start_cup ? load_cup_resume_menu : tournament_choice);
        put(c.continuation, stage_new, cup_progress);
        put(c.continuation, stage_set_up, load_cup_standings);
        // (The last group round goes on to the second stage's title card.)
        for (uint32_t stage = first_group_stage; stage < first_group_stage + group_rounds - 1; stage++) {
            put(c.continuation, stage, load_cup_standings);
        }
        rom.put(synthetic_image::in_main(synthetic_image::prematch::entry_codes_by_mode + c.mode),
                {static_cast<uint8_t>(cup_full_time_entry_code)});
    }
    put(tournament_choice_exits, choice_cancel_exit, us::frontend::fn::restart_front_end.addr.vram);
    put(tournament_choice_exits, choice_second_exit, load_tournament_resume_menu);
    put(tournament_choice_exits, choice_first_exit, start_tournament);
    for (const auto& [menu, start] : {std::pair{cup_resume_menu_exits, start_cup}, std::pair{tournament_resume_menu_exits, start_tournament}}) {
        put(menu, 0, start);
        for (uint32_t exit = 1; exit <= 2; exit++) {
            put(menu, exit, load_cup_standings);
        }
    }
    put(cup_standings_exits, 1, league_season::enter_league_control_choice);
    put(cup_standings_exits, 0, us::frontend::fn::skip_match_step_c.addr.vram);
    rom.put_u32(in_section(synthetic_image::front_end_kernel,
                           us::frontend::ram::fe_entry_table.addr + 4 * cup_full_time_entry_code),
                load_cup_result);
    rom.put_u32(in_section(synthetic_image::title::helper_overlay_section, cup_result_exits + 4), cup_progress);
}

// The cup and the tournament after their group phase (the synthetic image's choice): after the last group round the
// title card of the second stage, whose go-to checks that a user's team qualified and sets the
// second stage's set-up stage; the card's A (exit 1) goes on to the progress, whose set-up of the
// second stage (its sixteen bracket slots seeded from the group tables, its first round's pairs
// made) is followed by the group standings. The card's handlers by menu code (A and B leave by its
// two exits, the others do nothing: the synthetic image's choice, the one the handlers' roles
// suggest) and its two sprite graphics, which end their tasks at once.
inline constexpr uint32_t load_second_stage_card = 0x803B01D0, second_stage_card_exits = 0x803F1008;
inline constexpr uint32_t last_group_stage = first_group_stage + group_rounds - 1, second_stage_set_up = 8;
inline void put_cup_after_groups(support::RomBuilder& rom) {
    namespace s43 = us::screens::s43;
    for (const uint32_t continuation : {cup_continuation, tournament_continuation}) {
        rom.put_u32(in_section(library_section, continuation + 4 * last_group_stage), load_second_stage_card);
        rom.put_u32(in_section(library_section, continuation + 4 * second_stage_set_up), load_cup_standings);
    }
    rom.put_u32(in_section(library_section, second_stage_card_exits + 4), cup_progress);
    const us::routine_id* const by_code[] = {&s43::fn::title_card_exit_a,   &s43::fn::title_card_exit_b,
                                             &s43::fn::do_nothing_802bb21c, &s43::fn::do_nothing_802bb224,
                                             &s43::fn::do_nothing_802bb22c, &s43::fn::do_nothing_802bb234,
                                             &s43::fn::do_nothing_802bb23c};
    static_assert(std::size(by_code) == s43::ram::title_card_handlers.count);
    for (uint32_t code = 0; code < std::size(by_code); code++) {
        rom.put_u32(in_section(s43::section, s43::ram::title_card_handlers.addr + 4 * code), by_code[code]->addr.vram);
    }
    for (const uint32_t graphic : {s43::ram::title_card_sprites, s43::ram::title_card_second_sprites}) {
        rom.put(in_section(s43::section, graphic), {synthetic_image::op_kill_task, 0, 0, 0});
    }
}

// The second stage (the synthetic image's choice): the cup's four groups of four bracket slots,
// group d the winners of groups d, d + 4 and d + 8 and the runner-up of group d (the seeding
// table names places 4g + p of the group tables); the tournament's eight groups of four, group d
// the winner of group d, the runner-up of group d + 3 (mod 8), the winner of group 8 + d for d
// below 4 and else the runner-up of group 4 + d, and the third of group d + 4 (mod 8); its fixtures each slot meeting each other of its group once; the second-stage
// category's (3) teams per group and groups (the tournament's eight: the cup's second stage fills
// four of them), and its team count (which match mode 13 makes 16).
inline constexpr int8_t second_stage_seeds[16] = {0, 16, 32, 1, 4, 20, 36, 5, 8, 24, 40, 9, 12, 28, 44, 13};
inline constexpr uint8_t second_stage_fixture_rows[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
inline constexpr uint32_t second_stage_category = 3;
inline constexpr uint8_t second_stage_groups = 8;
inline constexpr int8_t tournament_second_stage_seed(uint32_t slot) {
    const uint32_t d = slot / 4, k = slot % 4;
    const uint32_t group = k == 0 ? d : k == 1 ? (d + 3) % 8 : k == 2 ? (d < 4 ? 8 + d : 4 + d) : (d + 4) % 8;
    const uint32_t place = k == 0 ? 0 : k == 1 ? 1 : k == 2 ? (d < 4 ? 0 : 1) : 2;
    return static_cast<int8_t>(4 * group + place);
}
inline void put_cup_second_stage(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    const uint32_t helper = synthetic_image::title::helper_overlay_section;
    for (uint32_t i = 0; i < std::size(second_stage_seeds); i++) {
        rom.put(in_section(helper, fram::seeds_from_groups_16.addr + i), {static_cast<uint8_t>(second_stage_seeds[i])});
    }
    for (uint32_t r = 0; r < std::size(second_stage_fixture_rows); r++) {
        rom.put(in_section(helper, fram::fixtures_slot_groups + 4 * r),
                std::vector<uint8_t>(std::begin(second_stage_fixture_rows[r]), std::end(second_stage_fixture_rows[r])));
    }
    put_data_u8s(rom, us::engine::ram::category_settings + second_stage_category, {4});
    for (uint32_t i = 0; i < fram::seeds_from_groups_32.count; i++) {
        rom.put(in_section(helper, fram::seeds_from_groups_32.addr + i), {static_cast<uint8_t>(tournament_second_stage_seed(i))});
    }
    put_data_u8s(rom, us::engine::ram::category_bytes_b + second_stage_category, {second_stage_groups});
    rom.put(in_section(progress_section, fram::category_team_counts.addr + second_stage_category), {32});
}

// The cup's pots (the competition logic's data): the synthetic image's choice, 51 different teams
// from the team both sides start on: pot 1 teams 61 to 72, pot 2 teams 73 to 84, pot 3 teams 85 to
// 105 and then 0 to 5. The place lists name each group's second place for pot 2 and its third
// and fourth places for pot 3, group by group.
inline constexpr uint8_t pot_first_team[] = {synthetic_image::title::chosen_team, 73, 85};
inline uint8_t pot_team(uint32_t pot, uint32_t k) { return static_cast<uint8_t>((pot_first_team[pot] + k) % 106); }
inline void put_cup_pots(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    const fram::pot_table pots[] = {fram::group_b_pot_1, fram::group_b_pot_2, fram::group_b_pot_3};
    for (uint32_t p = 0; p < std::size(pots); p++) {
        for (uint32_t k = 0; k < pots[p].entries; k++) {
            rom.put(in_section(progress_section, pots[p].addr + 2 * k), {0, pot_team(p, k)});
        }
    }
    for (uint32_t g = 0; g < fram::group_b_pot_2_places.entries; g++) {
        rom.put(in_section(progress_section, fram::group_b_pot_2_places.addr + 2 * g), {0, static_cast<uint8_t>(4 * g + 1)});
    }
    for (uint32_t k = 0; k < fram::group_b_pot_3_places.entries; k++) {
        rom.put(in_section(progress_section, fram::group_b_pot_3_places.addr + 2 * k),
                {0, static_cast<uint8_t>(4 * (k / 2) + 2 + k % 2)});
    }
}

// The tournament's pots (the competition logic's data), the synthetic image's choice: 52 different
// teams from the team both sides start on, in the order of the draw: pot 1 (5 teams) from 61, pot 2
// (12) from 66, pot 3 (7) from 78, pot 4 (8) from 85, pot 5 (4) from 93, pot 6 (8) from 97 and pot 7
// (8) from 105 on round to 6. The place lists give pot 2 the places of groups 0 to 4 that pot 1 does
// not take, but the last three, which pot 3's first three take. The lists of teams that take a
// fixed place when the user plays one of them name teams the pots leave out: 7 to 33 (place 19),
// 34 and 35 (27), 36 to 39 (31), 40 and 41 (39), 42 to 54 (47).
inline constexpr uint8_t tournament_pot_first[] = {synthetic_image::title::chosen_team, 66, 78, 85, 93, 97, 105};
inline constexpr uint32_t tournament_pot_entries[] = {5, 12, 7, 8, 4, 8, 8};
inline uint8_t tournament_pot_team(uint32_t pot, uint32_t k) { return static_cast<uint8_t>((tournament_pot_first[pot] + k) % 106); }
inline void put_tournament_pots(support::RomBuilder& rom) {
    namespace fram = us::frontend::ram;
    const fram::pot_table pots[] = {fram::group_pot_1, fram::group_pot_2, fram::group_pot_3, fram::group_pot_4,
                                    fram::group_pot_5, fram::group_pot_6, fram::group_pot_7};
    static_assert(std::size(pots) == std::size(tournament_pot_entries));
    const auto put_halfwords = [&rom](uint32_t addr, const std::vector<uint8_t>& values) {
        for (uint32_t k = 0; k < values.size(); k++) {
            rom.put(in_section(progress_section, addr + 2 * k), {0, values[k]});
        }
    };
    for (uint32_t p = 0; p < std::size(pots); p++) {
        std::vector<uint8_t> teams;
        for (uint32_t k = 0; k < pots[p].entries; k++) {
            teams.push_back(tournament_pot_team(p, k));
        }
        put_halfwords(pots[p].addr, teams);
    }
    std::vector<uint8_t> pot_2_places, pot_3_places;
    for (uint32_t t = 0; t < 20; t++) {
        if (t % 4 != 0) {
            (t >= 17 ? pot_3_places : pot_2_places).push_back(static_cast<uint8_t>(t));
        }
    }
    put_halfwords(fram::group_pot_2_places.addr, pot_2_places);
    put_halfwords(fram::group_pot_3_places.addr, pot_3_places);
    const std::pair<fram::pot_table, uint8_t> user_lists[] = {{fram::group_pot_3_users, 7},  {fram::group_pot_4_users, 34},
                                                             {fram::group_pot_5_users, 36}, {fram::group_pot_6_users, 40},
                                                             {fram::group_pot_7_users, 42}};
    for (const auto& [list, first] : user_lists) {
        std::vector<uint8_t> teams;
        for (uint32_t k = 0; k < list.entries; k++) {
            teams.push_back(static_cast<uint8_t>(first + k));
        }
        put_halfwords(list.addr, teams);
    }
}

// The group fixtures (the helper overlay's data, a 4-byte row of two pairs of places within a group
// per round): each place meets each other once in the first three rounds, and again with home and
// away exchanged in the last three (the synthetic image's choice).
inline constexpr uint8_t group_fixture_rows[group_rounds][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2},
                                                                {1, 0, 3, 2}, {2, 0, 3, 1}, {3, 0, 2, 1}};
inline void put_group_fixtures(support::RomBuilder& rom) {
    for (uint32_t r = 0; r < group_rounds; r++) {
        rom.put(in_section(synthetic_image::title::helper_overlay_section, us::frontend::ram::fixtures_groups + 4 * r),
                std::vector<uint8_t>(std::begin(group_fixture_rows[r]), std::end(group_fixture_rows[r])));
    }
}

// The group category's (2) teams per group, groups and team count: twelve groups of four, 48 teams.
inline constexpr uint32_t group_category = 2;
inline constexpr uint8_t teams_per_group = 4, groups = 12, group_teams = 48;
inline void put_group_category(support::RomBuilder& rom) {
    put_data_u8s(rom, us::engine::ram::category_settings + group_category, {teams_per_group});
    put_data_u8s(rom, us::engine::ram::category_bytes_b + group_category, {groups});
    rom.put(in_section(progress_section, us::frontend::ram::category_team_counts.addr + group_category), {group_teams});
}

} // namespace synthetic_image::group_cup
