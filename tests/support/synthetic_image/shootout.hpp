#pragma once
// The penalty shoot-out on the synthetic image of release A: the least data of the shoot-out
// set's controls overlay (section 53) and of the match logic's penalty scene (section 49) that a
// friendly's shoot-out reads, loaded with the sections and used as loaded. Values the cartridge
// holds and nothing else fixes are the synthetic image's choice, named so where they are written.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/shootout.hpp"

#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_image/boot_and_start.hpp"

namespace synthetic_image::shootout {

using synthetic_image::in_section;

inline constexpr uint32_t controls_section = 53;

// The controller rotas (section 53's data). Each of the four tables, picked by the two sides'
// team control bytes, has a row of two rota addresses (side 0, side 1) for each control layout. The image's choice, for the friendly's layout (0: side 0 is the user's,
// against the computer) in every table: side 0's rota names controller 0, side 1's the computer,
// each ended. The two rotas lie in the six bytes between the sides' colour triples and the
// goalkeeper's marker vertices. In the computer-only layout (8) both sides' rotas are the
// computer's, the one side 1 has in the friendly's layout.
inline constexpr uint32_t friendly_rota_row = 0, computer_only_rota_row = 8;
inline constexpr uint32_t side_colour_bytes = 2 * 3;
inline constexpr uint32_t rota_bytes = us::match::ram::side_marker_colours + side_colour_bytes;
inline constexpr uint8_t friendly_rotas[2][2] = {{0, us::shootout_side::rota_end},
                                                 {us::shootout_side::computer_port, us::shootout_side::rota_end}};
inline void put_controller_rotas(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    static_assert(rota_bytes + sizeof(friendly_rotas) <= mram::keeper_marker_vertices);
    for (uint32_t side = 0; side < 2; side++) {
        const uint32_t rota = rota_bytes + sizeof(friendly_rotas[0]) * side;
        rom.put(in_section(controls_section, rota), {friendly_rotas[side][0], friendly_rotas[side][1]});
        for (const uint32_t table : {mram::controller_rotas_none, mram::controller_rotas_second, mram::controller_rotas_first,
                                     mram::controller_rotas_both}) {
            rom.put_u32(in_section(controls_section, table + 8 * friendly_rota_row + 4 * side), rota);
            rom.put_u32(in_section(controls_section, table + 8 * computer_only_rota_row + 4 * side),
                        rota_bytes + sizeof(friendly_rotas[0]));
        }
    }
}

// The panel's descriptors (section 53's data, 20 bytes each, from the first banner piece's to the
// pause menu's side piece): the image's choice, every one image 0 of group 0 with attribute,
// order and image word 0 and palette bank 0, its palette codes the no-palette code (0xFF) for
// every selector, in the eight bytes before the first descriptor.
inline constexpr uint32_t panel_descriptors = us::match::ram::panel_descriptors, panel_descriptor_bytes = 20;
inline constexpr uint32_t panel_palette_codes = panel_descriptors - 8;
inline constexpr uint8_t no_palette = 0xFF;
inline void put_panel_descriptors(support::RomBuilder& rom) {
    rom.put(in_section(controls_section, panel_palette_codes), std::vector<uint8_t>(8, no_palette));
    for (uint32_t d = panel_descriptors; d <= us::match::ram::pause_side_descriptor; d += panel_descriptor_bytes) {
        rom.put_u32(in_section(controls_section, d + 0x10), panel_palette_codes);
    }
}

// The penalty scene's animation scripts (the match logic's data, section 49), which its figures
// play by address and through tables of script addresses. The image's choice, three scripts:
// - the kicks (both the kick and the strong kick): animation 0 from frame 0, event 1 (the strike)
//   after 8 frames and event 2 (the kick animation's end) after 16, then a halt;
// - the goalkeeper's idle scripts (all seven of the table): event 3 (the idle script's end)
//   after 8 frames, then a halt; the script lies in the room the stand script leaves;
// - every other script a halt alone: the figure keeps the pose the scene gives it.
// Every table of scripts names the halt or, for the idle table, the idle script.
inline constexpr uint32_t one_frame = 0x10000; // 1.0 in the scripts' 16.16 fixed point
inline constexpr uint32_t op_play_from = 0x00000000, op_play_to = 0x00020000, op_event = 0x00050000, op_halt = 0x00060000;
inline constexpr uint32_t kick_script_words[] = {op_play_from, 0, op_play_to | 8,  one_frame, op_event, 1,
                                                 op_play_to | 16, one_frame, op_event, 2, op_halt, 0};
inline constexpr uint32_t idle_script_words[] = {op_play_from, 0, op_play_to | 8, one_frame, op_event, 3, op_halt, 0};
inline constexpr uint32_t halt_script_words[] = {op_halt, 0};
inline constexpr uint32_t keeper_idle_script = us::match::ram::kicker_stand_script + sizeof(halt_script_words);
template <size_t N>
inline void put_script(support::RomBuilder& rom, uint32_t at, const uint32_t (&words)[N]) {
    for (uint32_t i = 0; i < N; i++) {
        synthetic_image::put_data_u32(rom, at + 4 * i, words[i]);
    }
}
template <typename T, uint32_t N>
inline void put_script_table(support::RomBuilder& rom, us::global_array<T, N> table, uint32_t script) {
    for (uint32_t i = 0; i < N; i++) {
        synthetic_image::put_data_u32(rom, table.addr + 4 * i, script);
    }
}
inline void put_penalty_scripts(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    static_assert(keeper_idle_script + sizeof(idle_script_words) <= mram::kicker_side_change_script);
    static_assert(mram::kicker_strong_kick_script + sizeof(kick_script_words) <= mram::kicker_kick_script);
    for (const uint32_t kick : {mram::kicker_strong_kick_script, mram::kicker_kick_script}) {
        put_script(rom, kick, kick_script_words);
    }
    put_script(rom, keeper_idle_script, idle_script_words);
    const uint32_t halted = mram::kicker_stand_script;
    for (const uint32_t script :
         {mram::kicker_stand_script, mram::kicker_side_change_script, mram::kicker_run_up_script,
          mram::kicker_signature_script, mram::first_figure_waiting_animation, mram::keeper_strong_save_script,
          mram::keeper_save_script, mram::keeper_beaten_script, mram::keeper_recovery_script,
          mram::keeper_caught_299_script, mram::keeper_caught_293_script, mram::keeper_caught_script,
          mram::keeper_parried_98_script, mram::keeper_parried_102_script, mram::keeper_beaten_98_script,
          mram::keeper_conceded_102_script, mram::keeper_missed_102_script, mram::keeper_won_102_script,
          mram::keeper_won_98_script, mram::keeper_won_script, mram::keeper_lost_102_script,
          mram::keeper_lost_98_script, mram::keeper_lost_script}) {
        put_script(rom, script, halt_script_words);
    }
    put_script_table(rom, mram::kicker_scored_reactions, halted);
    put_script_table(rom, mram::kicker_won_reactions, halted);
    put_script_table(rom, mram::kicker_missed_reactions, halted);
    put_script_table(rom, mram::kicker_lost_reactions, halted);
    put_script_table(rom, mram::waiting_animations, halted);
    put_script_table(rom, mram::keeper_spared_scripts, halted);
    // The conceded goal's table begins inside the idle table: its first four scripts are the
    // idle table's last four.
    put_script_table(rom, mram::keeper_conceded_scripts, halted);
    put_script_table(rom, mram::keeper_idle_scripts, keeper_idle_script);
    put_script_table(rom, us::global_array<uint32_t, 12>{mram::winner_reactions}, halted);
    put_script_table(rom, us::global_array<uint32_t, 12>{mram::loser_reactions}, halted);
}

// The goalkeeper's reach factors (section 53's data), one per rating step from -5 to 4. The dive's
// zones and body targets and the save's reach are multiples of it, so it must be positive: with
// zeros every dive was a far one whose body target the zone's offsets never moved. The image's
// choice: 0.9 for a keeper of step 0, 0.05 more for each step up, so a better keeper reaches
// further (0.65 to 1.1).
inline constexpr float reach_factor_at_step_0 = 0.9f, reach_factor_per_step = 0.05f;
inline void put_keeper_reach_factors(support::RomBuilder& rom) {
    constexpr auto table = us::match::s53::ram::keeper_reach_factor_table;
    static_assert(table.addr + 4 * 5 == us::match::ram::keeper_reach_factors);
    for (uint32_t i = 0; i < table.count; i++) {
        const float step = static_cast<float>(static_cast<int32_t>(i) - 5);
        rom.put_u32(in_section(controls_section, table.addr + 4 * i),
                    std::bit_cast<uint32_t>(reach_factor_at_step_0 + reach_factor_per_step * step));
    }
}

// The panel's file list (the main segment's data), which the panel queues as it starts: the
// image's choice, one entry, the list's end, naming file 0, which loads nothing. Without it the
// list read on into the match's file lists after it.
inline void put_panel_file_list(support::RomBuilder& rom) {
    put_empty_file_list(rom, us::main_segment, us::match::ram::panel_file_list);
}

// The penalty scene's reaction index list (the match logic's data), which the pose after the
// decision copies and shuffles over entries 1 to 11: the image's choice, each entry its own
// index, so that the shuffled list names each of the eleven positions once.
inline void put_reaction_index_list(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    std::vector<uint8_t> list(mram::reaction_index_list.count);
    for (uint32_t i = 0; i < list.size(); i++) {
        list[i] = static_cast<uint8_t>(i);
    }
    rom.put(data_rom(mram::reaction_index_list.addr), list);
}

// The penalty scene's line-up places by position of a kicking order (the match logic's data), the
// image's choice: the waiting players stand on the centre circle (radius 90) round the half of
// it on the kicking side's own side of the long axis, position k at 10 + 15k degrees from the
// goal's direction (the other side mirrors x), each turned towards the goal by the line-up.
inline void put_line_up_places(support::RomBuilder& rom) {
    namespace mram = us::match::ram;
    put_data_s16s(rom, mram::line_up_x.addr, {16, 38, 58, 74, 85, 90, 89, 82, 69, 52, 31});
    put_data_s16s(rom, mram::line_up_z.addr, {89, 82, 69, 52, 31, 8, -16, -38, -58, -74, -85});
    static_assert(mram::line_up_x.count == 11 && mram::line_up_z.count == 11);
}

inline void put_shootout_data(support::RomBuilder& rom) {
    put_reaction_index_list(rom);
    put_line_up_places(rom);
    put_controller_rotas(rom);
    put_panel_file_list(rom);
    put_keeper_reach_factors(rom);
    put_panel_descriptors(rom);
    put_penalty_scripts(rom);
}

} // namespace synthetic_image::shootout
