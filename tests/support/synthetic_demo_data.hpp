#pragma once
// The title demo's data in the synthetic image of release A: what the title sequence's attract
// phases and the demo match they set up read from the cartridge. The synthetic image's builder
// includes it and calls `put_demo_data` once. Which routine a table entry names is image data; the
// synthetic image names, for each id the demo reaches, the routine whose description fits.
#include <cstdint>
#include <iterator>

#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/sections.hpp"

namespace synthetic_release_a {
// The image's own placement helpers (synthetic_release_a.hpp defines them).
constexpr uint32_t in_main(uint32_t vram);
inline uint32_t in_section(uint32_t section, uint32_t vram);
} // namespace synthetic_release_a

namespace synthetic_release_a::demo {

// The sections the match world's start loads, whose initialised data the ROM carries.
inline constexpr uint32_t match_sections[] = {1, 2, 23, 24, 49, 50, 51, 55};

// A word of the game's initialised data, where its loader copies it from: a match section's image
// or the main segment's.
inline void put_data_u32(support::RomBuilder& rom, uint32_t vram, uint32_t value) {
    for (const uint32_t n : match_sections) {
        const us::section_row& s = us::section(n);
        if (vram >= s.vram && vram < s.bss) {
            rom.put_u32(in_section(n, vram), value);
            return;
        }
    }
    rom.put_u32(in_main(vram), value);
}

struct table_row {
    uint16_t id;
    us::routine_id routine;
};
template <size_t N>
void put_table(support::RomBuilder& rom, uint32_t table, const table_row (&rows)[N]) {
    for (const table_row& row : rows) {
        put_data_u32(rom, table + 4 * row.id, row.routine.addr.vram);
    }
}

// The attract phases' handler table, in the order the title sequence walks them.
inline void put_attract_phases(support::RomBuilder& rom) {
    namespace efn = us::engine::fn;
    const table_row phases[] = {{0, efn::attract_state_reset},      {1, efn::attract_state_start_demo},
                                {2, efn::attract_state_demo_intro}, {3, efn::attract_state_demo_play},
                                {4, efn::attract_state_demo_fade_out}, {5, efn::attract_state_finish}};
    static_assert(std::size(phases) == us::engine::ram::attract_phases.count);
    put_table(rom, us::engine::ram::attract_phases.addr, phases);
}

// The sixteen demos' team pairs (side 0, side 1), in the low bytes of each entry's two words; each
// demo's set-up byte stays 0.
inline constexpr uint8_t demo_teams[16][2] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}, {9, 10}, {11, 12}, {13, 14}, {15, 16},
                                              {17, 18}, {19, 20}, {21, 22}, {23, 24}, {25, 26}, {27, 28}, {29, 30}, {31, 32}};
inline void put_demo_pairs(support::RomBuilder& rom) {
    for (uint32_t d = 0; d < std::size(demo_teams); d++) {
        rom.put_u32(in_main(us::engine::ram::demo_team_pairs + 8 * d), demo_teams[d][0]);
        rom.put_u32(in_main(us::engine::ram::demo_team_pairs + 8 * d + 4), demo_teams[d][1]);
    }
}

// The three player curves' periods (days): the set-up's level computation divides by them.
inline constexpr uint8_t player_curve_periods[] = {61, 47, 41};
inline void put_level_data(support::RomBuilder& rom) {
    rom.put(in_main(us::engine::ram::player_curve_periods),
            {player_curve_periods[0], player_curve_periods[1], player_curve_periods[2]});
}

// The match world's scene handlers the demo match runs: the match start, then the match frame.
inline constexpr uint8_t scene_match_start = 3, scene_match_frame = 4;
inline void put_match_world_scenes(support::RomBuilder& rom) {
    namespace kfn = us::kernel::fn;
    const table_row scenes[] = {{scene_match_start, kfn::run_scene_match_start},
                                {scene_match_frame, kfn::run_scene_match_frame}};
    put_table(rom, us::kernel::ram::match_world_handlers.addr, scenes);
}

// The match's handler tables: the figures' actions, the ball's states, the line officials' steps
// and the players' behaviours (every code the player's formation zone unless a row names another).
inline void put_match_tables(support::RomBuilder& rom) {
    namespace mfn = us::match::fn;
    const table_row actions[] = {
        {0, mfn::empty_figure_handler_a},
        {1, mfn::step_kickoff_taker_action},
        {2, mfn::step_stand_until_play_resumes},
        {3, mfn::step_standing_figure},
        {4, mfn::run_move_handler},
        {5, mfn::run_shield_ball_handler},
        {6, mfn::run_dribble_handler},
        {7, mfn::run_requested_kick_action},
        {8, mfn::step_turn_with_ball_action},
        {12, mfn::step_jumping_ball_action},
        {13, mfn::step_lunge_action},
        {14, mfn::step_challenge_holder_action},
        {15, mfn::func_80272198_ovl_4E23D0},
        {16, mfn::func_80272C80_ovl_4E23D0},
        {17, mfn::run_turn_with_ball_handler},
        {22, mfn::run_sharp_turn_kick_handler},
        {23, mfn::run_feint_handler},
        {25, mfn::start_back_heel_move},
        {31, mfn::step_keeper_stance_action},
        {32, mfn::step_keeper_jump_action},
        {38, mfn::step_keeper_guard_action},
        {47, mfn::run_brake_handler},
        {51, mfn::run_side_flick_move},
        {53, mfn::step_spin_celebration},
        {72, mfn::step_jumping_ball_action},
        {84, mfn::run_shot_handler},
        {88, mfn::step_held_button_ball_action},
        {90, mfn::referee_standing_step},
        {91, mfn::referee_running_step},
        {92, mfn::referee_gesture_step},
        {93, mfn::referee_running_signal_step},
        {104, mfn::step_focus_finale},
        {114, mfn::step_keeper_turnaround_action},
        {115, mfn::step_keeper_block_action},
        {116, mfn::step_keeper_dive_action},
        {119, mfn::step_keeper_recover_action},
        {126, mfn::step_paired_animation_action},
        {127, mfn::step_skill_move},
        {129, mfn::step_line_up_figure},
    };
    put_table(rom, us::match::ram::action_handler_table.addr, actions);
    constexpr uint32_t ball_states = 0x802D1740, line_officials = 0x8026822C;
    const table_row ball[] = {
        {0, mfn::ball_state_idle},           {1, mfn::ball_state_idle},         {2, mfn::ball_state_flight},
        {3, mfn::ball_state_rolling},        {4, mfn::ball_state_flight_to_next}, {5, mfn::ball_state_on_goal_net},
    };
    put_table(rom, ball_states, ball);
    const table_row officials[] = {
        {0, mfn::line_official_standing_step}, {1, mfn::line_official_sidestep_step}, {2, mfn::line_official_stop_step},
        {6, mfn::line_official_turn_step},     {7, mfn::line_official_raise_step},
    };
    put_table(rom, line_officials, officials);
    for (uint32_t code = 0; code < us::match::ram::behaviour_code_count; code++) {
        put_data_u32(rom, us::match::ram::behaviour_table.addr + 4 * code, mfn::take_formation_zone.addr.vram);
    }
    const table_row behaviours[] = {
        {8, mfn::take_compressed_zone},          {14, mfn::take_support_spot_beside_ball},
        {17, mfn::hold_behind_ball_line_or_zone}, {26, mfn::mark_assigned_opponent},
        {47, mfn::take_zone_ahead_of_rear_line},
    };
    put_table(rom, us::match::ram::behaviour_table.addr, behaviours);
}

// The match's other data: the word naming the ball record; the commentary's cue ids by period and
// by team, each no cue (the image has no speech); every palette bank and marker palette drawing
// from the image's one palette bank block.
inline void put_match_data(support::RomBuilder& rom, uint32_t palette_blocks, uint32_t palette_block) {
    put_data_u32(rom, us::ram::ball_pointer.addr, us::ram::ball_addr);
    constexpr uint32_t no_cues = uint32_t{4095} << 16 | 4095;
    constexpr uint32_t period_cues = 0x80269690, period_cue_words = 3, team_cues = 0x802692C4, team_cue_words = 53;
    for (uint32_t i = 0; i < period_cue_words; i++) {
        put_data_u32(rom, period_cues + 4 * i, no_cues);
    }
    for (uint32_t i = 0; i < team_cue_words; i++) {
        put_data_u32(rom, team_cues + 4 * i, no_cues);
    }
    constexpr uint32_t palette_banks = 17;
    for (uint32_t b = 0; b < palette_banks; b++) {
        put_data_u32(rom, us::gfx2d::ram::palette_bank_table + 4 * b, palette_blocks);
    }
    for (uint32_t p = 0; p < us::gfx2d::ram::marker_palette_count; p++) {
        put_data_u32(rom, us::gfx2d::ram::marker_palette_sources + 4 * p, palette_block);
    }
}

// The panorama choice: every variant's lists for the wet and snowy conditions are the table of
// panorama numbers itself, all panorama 0.
inline void put_panorama_choice(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    constexpr uint32_t conditions = 4, entry_bytes = 8;
    for (const uint32_t table : s3::panorama_variant_tables) {
        for (uint32_t k = 0; k < conditions; k++) {
            put_data_u32(rom, table + entry_bytes * k, s3::panorama_number_bytes);
        }
    }
}

// The stadium's fixed images: none, the list's end mark first.
inline void put_stadium_images(support::RomBuilder& rom) {
    rom.put(in_main(us::scene3d::ram::stadium_fixed_image_ids), {0xFF, 0xFF});
}

inline void put_demo_data(support::RomBuilder& rom, uint32_t palette_blocks, uint32_t palette_block) {
    put_panorama_choice(rom);
    put_stadium_images(rom);
    put_attract_phases(rom);
    put_demo_pairs(rom);
    put_level_data(rom);
    put_match_world_scenes(rom);
    put_match_tables(rom);
    put_match_data(rom, palette_blocks, palette_block);
}

} // namespace synthetic_release_a::demo
