#pragma once
// The engine library's translated routines, one table per source file.
#include "us_common/routine_table.hpp"

namespace us::engine {

routine_table game_state_routines();
routine_table sprite_routines();
routine_table math_routines();
routine_table random_routines();
routine_table sorting_routines();
routine_table draw_list_routines();
routine_table byte_block_routines();
routine_table screen_object_routines();
routine_table task_call_routines();
routine_table compressed_file_routines();
// Team records, squads, player records, line-ups and player data.
routine_table team_record_routines();
routine_table player_record_routines();
routine_table lineup_routines();
routine_table player_data_routines();
// Screen fades.
routine_table fade_routines();

// Mode bytes, competition lookups, player levels, the match set-up routines, state and sequences.
routine_table mode_routines();
routine_table competition_lookup_routines();
routine_table player_level_routines();
routine_table setup_routine_routines();
routine_table setup_state_routines();
routine_table setup_sequence_routines();
// Player ratings, button configurations and match conditions.
routine_table rating_routines();
routine_table control_config_routines();
routine_table match_condition_routines();
routine_table competition_table_routines();
routine_table availability_routines();
routine_table match_statistic_routines();
// The save image and its items.
routine_table save_image_routines();
routine_table save_squad_routines();
routine_table save_item_routines();
routine_table competition_save_routines();
routine_table name_store_routines();
routine_table pak_save_file_routines();

// Section 25, the decompressor overlay: not part of the main segment.
routine_table decompressor_routines();

// Starting the front end's task world and the screen reset.
routine_table front_end_start_routines();
// Screen exit and entry transitions and the duration bit.
routine_table screen_transition_routines();
// The title prompt and the attract sequence of demo matches.
routine_table attract_sequence_routines();
// The finishing routines of a match and the front-end exit towards one.
routine_table match_handover_routines();

} // namespace us::engine

// 2D graphics routines kept in the engine library: stadium colours, the screen flash,
// button-sequence codes, the display-list file loader, the held scene objects, the lighting cycle, the confetti and the intro cut-scene.
namespace us::gfx2d {
routine_table stadium_colour_routines();
routine_table screen_flash_routines();
routine_table button_code_routines();
routine_table display_list_file_routines();
routine_table held_object_routines();
routine_table scene_lighting_routines();
routine_table confetti_routines();
routine_table intro_routines();
} // namespace us::gfx2d
