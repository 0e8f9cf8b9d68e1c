#pragma once
// The front-end kernel's translated routines (section 17), one table per source file.
#include "us_common/routine_table.hpp"

namespace us::frontend {

routine_table task_routines();
routine_table work_block_routines();
routine_table flag_word_routines();
routine_table menu_input_routines();
routine_table menu_grid_routines();
routine_table sound_cue_routines();
routine_table palette_animation_routines();
routine_table sprite_routines();
routine_table sprite_motion_routines();
routine_table sprite_wait_routines();
routine_table team_emblem_routines();
routine_table name_entry_routines();
routine_table team_model_routines();
// The sprite script interpreter and its commands.
routine_table script_interpreter_routines();
routine_table script_control_routines();
routine_table script_appearance_routines();
routine_table script_motion_routines();
routine_table script_element_routines();
// Overlay loaders, scene-group loaders and file-load list helpers.
routine_table scene_loader_routines();
// The data-code codec (section 20).
routine_table data_code_routines();
// The variant patch overlays (sections 18 and 59).
routine_table variant_patch_routines_s18();
routine_table variant_patch_routines_s59();
// Team tactics of the front-end library (section 22).
routine_table tactics_state_routines();
routine_table formation_layout_routines();
routine_table strategy_set_routines();
routine_table team_rating_routines();
routine_table set_aside_routines();
routine_table formation_repair_routines();
routine_table tactic_score_routines();
routine_table prematch_check_routines();
routine_table man_marking_routines();
routine_table swap_pair_routines();
routine_table suitability_routines();
// The intro sequence and the boot controller-pak menu (section 21).
routine_table intro_routines();
routine_table boot_pak_menu_routines();
// The competition overlay (section 19) and the mode-8 league's lookups (section 22).
routine_table competition_reset_routines();
routine_table competition_team_setup_routines();
routine_table competition_draw_routines();
routine_table competition_pairing_routines();
routine_table mode8_league_routines();
// Navigation: the go-to steps of the library (section 22) and of its helper overlay (section 26).
routine_table deferred_group_routines();
routine_table library_go_to_routines();
routine_table grid_choice_routines();
routine_table helper_go_to_routines();
routine_table helper_step_routines();
routine_table route_word_routines();
routine_table competition_step_routines();
// The expansion-memory entry and exit steps (section 17).
routine_table expansion_step_routines();
// Entering the front end: the entry chain, the dispatcher, the restart and the save path.
routine_table entry_chain_routines();
// The library's shared screen helpers (section 22): the line-up callback and file-list queues,
// the screen layers, screen and control helpers, save-slot loads and the title screen.
namespace shared {
routine_table library_callback_routines();
routine_table screen_layer_routines();
routine_table screen_helper_routines();
routine_table screen_control_routines();
routine_table save_slot_routines();
routine_table title_screen_routines();
routine_table title_sprite_routines();
routine_table plate_loader_routines();
routine_table name_plate_routines();
routine_table badge_sprite_routines();
routine_table player_panel_routines();
routine_table object_entrance_routines();
routine_table team_presentation_routines();
routine_table special_member_routines();
routine_table strength_rating_routines();
routine_table team_sprite_routines();
routine_table grid_object_routines();
routine_table preset_match_routines();
// sprite appearance callbacks, the mode choice and control choice screens
routine_table appearance_callback_routines();
routine_table mode_choice_routines();
routine_table control_choice_routines();
routine_table control_choice_sprite_routines();
// script flag, parameter and block callbacks, and the option indicator steps
routine_table script_callback_routines();
routine_table option_indicator_routines();
// formation tables, pitch placement and the formation slot markers
routine_table formation_table_routines();
routine_table formation_marker_routines();
// squad slot sprite refresh and the line-up player info callbacks
routine_table slot_refresh_routines();
routine_table lineup_info_routines();
// player condition markers and team badges
routine_table condition_marker_routines();
} // namespace shared
// Computer-managed sides: squad-change strategies and decisions (section 22), the scripted menu
// input (section 26), the kernel's team manager and match-state helpers (section 17).
routine_table swap_strategy_routines();
routine_table tactic_decision_routines();
routine_table scripted_input_routines();
routine_table team_manager_routines();
// The competition overlay (section 19): standings, match set-up, outcome records, squad status.
routine_table competition_standings_routines();
routine_table competition_outcome_routines();
routine_table competition_squad_status_routines();
routine_table competition_match_setup_routines();
routine_table competition_score_adjustment_routines();
routine_table competition_simulated_result_routines();
routine_table competition_post_match_routines();
routine_table competition_goal_event_routines();
routine_table competition_player_event_routines();
// the competition screens' queries, rewards and small services (section 19)
routine_table competition_query_routines();
// the competition overlay's go-to steps (section 19)
routine_table competition_go_to_routines();
routine_table competition_go_to_extra_routines();
// the competition progress routines and match preparation (section 19; one routine of section 22)
routine_table competition_progress_routines();
routine_table competition_match_preparation_routines();
routine_table competition_library_match_routines();

} // namespace us::frontend
