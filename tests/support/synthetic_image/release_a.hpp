/*
 * Builds the whole synthetic image by running one ordered table of named builders over a single
 * RomBuilder. The same table feeds both functions at the end: one makes a fresh image from it on
 * each call, the other makes a map from it once and keeps that map for the rest of the program. An
 * entry added to, moved in or taken out of the table therefore changes the image and the map's
 * input together, with no second list to keep in step. A table entry is called with the image
 * alone, so a builder that needs further arguments, such as the palette blocks, gets them inside
 * its own lambda. The position in the table is the order of writing, and some builders fill in
 * different words of the same rows, so an entry should be moved only after checking which other
 * entries touch its data.
 */
#pragma once
// The synthetic image of release A: the one entry every whole-game run, the soak, the title demo's,
// the start-up's and the online tests, the benches and the fixtures build the image from.
// `release_a()` writes every table of the image through the builders of this folder, in the order
// below: a run boots it and reads nothing else. A test that needs other data takes this image and
// changes what it needs through named builders (see the README).
#include <cstdint>
#include <vector>

#include "librecomp/memory.hpp"
#include "support/rom_builder.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/boot_pak_manager.hpp"
#include "synthetic_image/eight_item_menu.hpp"
#include "synthetic_image/player_creation.hpp"
#include "synthetic_image/boot_pictures.hpp"
#include "synthetic_image/career_entry.hpp"
#include "synthetic_image/career_match_day.hpp"
#include "synthetic_image/career_week_menu.hpp"
#include "synthetic_image/creation_flow.hpp"
#include "synthetic_image/competition_save_menu.hpp"
#include "synthetic_image/cup_knockout.hpp"
#include "synthetic_image/group_cup.hpp"
#include "synthetic_image/league_season.hpp"
#include "synthetic_image/celebration_and_end_scene_records.hpp"
#include "synthetic_image/contact_records.hpp"
#include "synthetic_image/control_camera_commentary_ball.hpp"
#include "synthetic_image/control_choice_screen.hpp"
#include "synthetic_image/formation_setup_screen.hpp"
#include "synthetic_image/front_end_menus.hpp"
#include "synthetic_image/goal_celebration.hpp"
#include "synthetic_image/keeper_penalty_and_trait_constants.hpp"
#include "synthetic_image/kick_and_restart_constants.hpp"
#include "synthetic_image/kick_off_and_walk_out_records.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/map.hpp"
#include "synthetic_image/match_camera_tables.hpp"
#include "synthetic_image/match_screen_and_figure_animations.hpp"
#include "synthetic_image/music.hpp"
#include "synthetic_image/plan_tactics_and_set_piece_constants.hpp"
#include "synthetic_image/play_tuning_words.hpp"
#include "synthetic_image/player_traits.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"
#include "synthetic_image/practice_and_small_league.hpp"
#include "synthetic_image/presentation_tables.hpp"
#include "synthetic_image/reception_rows.hpp"
#include "synthetic_image/restart_cameras_and_period_tables.hpp"
#include "synthetic_image/scene_figures.hpp"
#include "synthetic_image/scene_hud_and_zone_data.hpp"
#include "synthetic_image/set_piece_and_open_play_constants.hpp"
#include "synthetic_image/shootout.hpp"
#include "synthetic_image/sine_sound_bank.hpp"
#include "synthetic_image/sound.hpp"
#include "synthetic_image/team_changes_break.hpp"
#include "synthetic_image/team_choice.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image {

// One entry of the builders' list: the builder by its name, called on the image.
#define SYNTHETIC_IMAGE_BUILDER(put) \
    synthetic_image::builder { #put, [](support::RomBuilder& rom) { put(rom); } }

// Every builder of the image, in the order they write it: the boot's data (with the boot's pictures
// and the sound bank of a sine), what the opening scenes and the match world's start read, the
// front end's menus, the title and the team selection, the pre-match screens' data and the
// match's, and the friendly's way through the control choice screen.
inline const builder release_a_builders[] = {
    SYNTHETIC_IMAGE_BUILDER(put_boot_data),
    SYNTHETIC_IMAGE_BUILDER(boot_pictures::put_picture_data),
    SYNTHETIC_IMAGE_BUILDER(sine_sound_bank::put_sine_sound_bank),
    SYNTHETIC_IMAGE_BUILDER(put_models),
    SYNTHETIC_IMAGE_BUILDER(put_animation),
    SYNTHETIC_IMAGE_BUILDER(put_instance_setup_script),
    SYNTHETIC_IMAGE_BUILDER(put_palette_bank),
    SYNTHETIC_IMAGE_BUILDER(put_front_end_data),
    SYNTHETIC_IMAGE_BUILDER(put_intro_script),
    SYNTHETIC_IMAGE_BUILDER(put_match_world_handlers),
    SYNTHETIC_IMAGE_BUILDER(put_match_prop_lists),
    SYNTHETIC_IMAGE_BUILDER(put_grid_setup_lists),
    SYNTHETIC_IMAGE_BUILDER(put_team_setup_entries),
    {"front_end_menus::put_front_end_menus",
     [](support::RomBuilder& rom) { front_end_menus::put_front_end_menus(rom, palette_blocks); }},
    SYNTHETIC_IMAGE_BUILDER(title::put_title_data),
    SYNTHETIC_IMAGE_BUILDER(team_choice::put_team_choice),
    SYNTHETIC_IMAGE_BUILDER(formation_setup::put_formation_setup_screen),
    SYNTHETIC_IMAGE_BUILDER(boot_pak_manager::put_manager_graphics),
    SYNTHETIC_IMAGE_BUILDER(boot_pak_manager::put_manager_file_list),
    SYNTHETIC_IMAGE_BUILDER(boot_pak_manager::put_pak_menu_handlers),
    SYNTHETIC_IMAGE_BUILDER(boot_pak_manager::put_pak_menu_texts),

    SYNTHETIC_IMAGE_BUILDER(prematch::put_screen_file_lists),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_prematch_script_commands),
    SYNTHETIC_IMAGE_BUILDER(boot_pak_manager::put_pak_menu_scripts),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_prematch_menu),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_match_options),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_match_start),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_pak_notice),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_prematch_routes),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_match_world_scenes),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_match_loader_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_friendly_stadium),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_variant_stadium_piece),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_prematch_script_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_friendly_control_set_up),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_computer_only_control_set_up),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_control_option_masks),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_formations),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_player_positions),
    SYNTHETIC_IMAGE_BUILDER(player_traits::put_player_traits),
    SYNTHETIC_IMAGE_BUILDER(player_traits::put_rating_tables),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_score_display_steps),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_score_display_kinds),
    // The title sequence's demo: its attract phases and the sixteen demos' team pairs. The demo
    // plays in the "no venue" stadium practice plays in (practice::put_no_venue_stadium_files and
    // two of the friendly's files) with the computer-only control set-up the friendly may choose
    // (prematch::put_computer_only_control_set_up), on the match's data below.
    SYNTHETIC_IMAGE_BUILDER(demo::put_attract_phases),
    SYNTHETIC_IMAGE_BUILDER(demo::put_demo_pairs),
    // What the friendly's match reads past its loader, as the title demo's match reads it (the
    // demo's builders): the cloth objects' file the loader's mesh stage loads, the heads' graphics
    // files, the players' skeleton, kits and faces, the figures' animations and their script, the
    // match's handler tables, sounds, file lists and other data, the panorama choice, the stadium
    // displays' patched pick lists and the match world's scenes 3 and 4.
    SYNTHETIC_IMAGE_BUILDER(put_cloth_file),
    SYNTHETIC_IMAGE_BUILDER(put_head_files),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_match_overlay_lists),
    SYNTHETIC_IMAGE_BUILDER(demo::put_skeleton),
    SYNTHETIC_IMAGE_BUILDER(demo::put_body_models),
    SYNTHETIC_IMAGE_BUILDER(demo::put_kit_images),
    SYNTHETIC_IMAGE_BUILDER(demo::put_face_files),
    {"demo::put_engine_animations",
     [](support::RomBuilder& rom) { demo::put_engine_animations(rom, anim_offset, pose_bytes); }},
    SYNTHETIC_IMAGE_BUILDER(demo::put_animation_table),
    SYNTHETIC_IMAGE_BUILDER(demo::put_animation_state_masks),
    {"demo::put_animation_scripts", [](support::RomBuilder& rom) { demo::put_animation_scripts(rom); }},
    SYNTHETIC_IMAGE_BUILDER(demo::put_period_break_records),
    SYNTHETIC_IMAGE_BUILDER(demo::put_keeper_divisors),
    SYNTHETIC_IMAGE_BUILDER(demo::put_match_tables),
    {"demo::put_match_data", [](support::RomBuilder& rom) { demo::put_match_data(rom, palette_blocks, palette_block); }},
    {"demo::put_match_sound_blocks",
     [](support::RomBuilder& rom) { demo::put_match_sound_blocks(rom, match_effect_block); }},
    SYNTHETIC_IMAGE_BUILDER(demo::put_match_file_lists),
    SYNTHETIC_IMAGE_BUILDER(demo::put_panorama_choice),
    SYNTHETIC_IMAGE_BUILDER(demo::put_pick_lists),
    SYNTHETIC_IMAGE_BUILDER(demo::put_match_world_scenes),
    SYNTHETIC_IMAGE_BUILDER(demo::put_period_lengths),
    SYNTHETIC_IMAGE_BUILDER(demo::put_end_scene_wait),
    SYNTHETIC_IMAGE_BUILDER(demo::put_plane_test_limit),
    SYNTHETIC_IMAGE_BUILDER(demo::put_substitution_windows),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_angle_lookup),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_sine_table),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_chants),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_team_sounds),
    SYNTHETIC_IMAGE_BUILDER(music::put_music_data),
    SYNTHETIC_IMAGE_BUILDER(put_effect_records),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_free_kick_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_card_thresholds),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_restart_taker_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_corner_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_penalty_spots),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_goal_run_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_half_time_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_full_time_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_match_left_data),
    SYNTHETIC_IMAGE_BUILDER(prematch::put_pause_permission),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_team_change_entries),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_break_menu_exits),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_team_screen_exits),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_team_setup_handlers),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_setup_menu_grid),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_row_y_table),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_team_setup_sprite_root),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_cursor_idle_script),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_team_setup_file_list),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_tactics_handler_table),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_tactics_item_handlers),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_tactics_main_grid),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_tactics_row_grid),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_tactics_opponent_grid),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_tactics_screen_root),
    SYNTHETIC_IMAGE_BUILDER(team_changes::put_tactics_file_list),
    SYNTHETIC_IMAGE_BUILDER(practice::put_practice_title_exit),
    SYNTHETIC_IMAGE_BUILDER(practice::put_option_menu_routes),
    SYNTHETIC_IMAGE_BUILDER(practice::put_option_menu_handlers),
    SYNTHETIC_IMAGE_BUILDER(practice::put_option_menu_screen),
    SYNTHETIC_IMAGE_BUILDER(practice::put_common_screen_file_list),
    SYNTHETIC_IMAGE_BUILDER(practice::put_no_venue_stadium_files),
    SYNTHETIC_IMAGE_BUILDER(practice::put_practice_tables),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_mode_choice_routes),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_mode_choice_screen),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_progress_routes),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_fixture_rows),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_setup_screen_script),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_team_choice_screen),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_fixture_screen),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_round_routes),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_resume_routes),
    SYNTHETIC_IMAGE_BUILDER(small_league::put_league_choice_screen),
    SYNTHETIC_IMAGE_BUILDER(shootout::put_shootout_data),
    SYNTHETIC_IMAGE_BUILDER(competition_save_menu::put_league_item_exit),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_menu_title_exit),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_menu_routes),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_option_menu_routes),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_option_menu_handlers),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_message_prompt_handlers),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_menu_handlers),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_path_menu_routes),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_path_menu_handlers),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_browse_routes),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_edit_player_handlers),
    SYNTHETIC_IMAGE_BUILDER(eight_item_menu::put_menu_screens),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_routes),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_screens),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_pick_and_password_screens),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_editor_screens),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_body_model),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_attribute_graphic),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_editor_digits),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_side_and_ability_screens),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_ability_tables),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_attribute_ranges),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_build_curves),
    SYNTHETIC_IMAGE_BUILDER(player_creation::put_codec_tables),
    SYNTHETIC_IMAGE_BUILDER(career::put_career_texts),
    SYNTHETIC_IMAGE_BUILDER(career::put_career_title_exit),
    SYNTHETIC_IMAGE_BUILDER(career::put_start_and_slot_screen_exits),
    SYNTHETIC_IMAGE_BUILDER(career::put_slot_screen_tables),
    SYNTHETIC_IMAGE_BUILDER(career::put_random_player_data),
    SYNTHETIC_IMAGE_BUILDER(career::put_listed_attributes),
    SYNTHETIC_IMAGE_BUILDER(career::put_career_file_lists),
    SYNTHETIC_IMAGE_BUILDER(career::put_script_variables),
    SYNTHETIC_IMAGE_BUILDER(career::put_level_curve),
    SYNTHETIC_IMAGE_BUILDER(career::put_career_packing_table),
    SYNTHETIC_IMAGE_BUILDER(career::put_blank_program_command),
    SYNTHETIC_IMAGE_BUILDER(career::put_opening_script),
    SYNTHETIC_IMAGE_BUILDER(career::put_week_end_scripts),
    SYNTHETIC_IMAGE_BUILDER(career::put_week_scripts),
    SYNTHETIC_IMAGE_BUILDER(career::put_ending_c_scene),
    SYNTHETIC_IMAGE_BUILDER(career::put_career_screen_exits),
    SYNTHETIC_IMAGE_BUILDER(career_week_menu::put_menu_lists),
    SYNTHETIC_IMAGE_BUILDER(career_week_menu::put_menu_texts),
    SYNTHETIC_IMAGE_BUILDER(career_week_menu::put_menu_sprites),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_stage_question),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_match_day_texts),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_match_menu_panels),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_match_day_routes),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_stage_squad_names),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_stage_match_record),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_stage_conditions),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_venue_stadium),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_decided_match_scenes),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_decided_match_control_set_up),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_event_tables),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_closing_captions),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_closing_frame),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_scene_snapshots),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_weighting_lists),
    SYNTHETIC_IMAGE_BUILDER(career_match_day::put_gain_list),
    SYNTHETIC_IMAGE_BUILDER(creation::put_creation_exits),
    SYNTHETIC_IMAGE_BUILDER(creation::put_stage_table),
    SYNTHETIC_IMAGE_BUILDER(creation::put_stage0_tables),
    SYNTHETIC_IMAGE_BUILDER(creation::put_stage_handlers),
    SYNTHETIC_IMAGE_BUILDER(creation::put_text_stages),
    SYNTHETIC_IMAGE_BUILDER(creation::put_creation_sprites),
    SYNTHETIC_IMAGE_BUILDER(competition_save_menu::put_league_resume_menu_exits),
    SYNTHETIC_IMAGE_BUILDER(competition_save_menu::put_save_menu_handlers),
    SYNTHETIC_IMAGE_BUILDER(competition_save_menu::put_save_menu_display_scripts),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_league_routes),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_draw_choice_screen),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_standings_screen),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_league_pots),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_league_16_fixtures),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_league_32_fixtures),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_competition_setup_screen),
    SYNTHETIC_IMAGE_BUILDER(group_cup::put_cup_routes),
    SYNTHETIC_IMAGE_BUILDER(group_cup::put_cup_pots),
    SYNTHETIC_IMAGE_BUILDER(group_cup::put_cup_after_groups),
    SYNTHETIC_IMAGE_BUILDER(group_cup::put_cup_second_stage),
    SYNTHETIC_IMAGE_BUILDER(group_cup::put_tournament_pots),
    SYNTHETIC_IMAGE_BUILDER(group_cup::put_group_fixtures),
    SYNTHETIC_IMAGE_BUILDER(group_cup::put_group_category),
    SYNTHETIC_IMAGE_BUILDER(cup_knockout::put_cup_knockout_routes),
    SYNTHETIC_IMAGE_BUILDER(cup_knockout::put_cup_knockout_category),
    SYNTHETIC_IMAGE_BUILDER(cup_knockout::put_tournament_knockout_category),
    SYNTHETIC_IMAGE_BUILDER(cup_knockout::put_knockout_round_screen),
    SYNTHETIC_IMAGE_BUILDER(cup_knockout::put_model_screen),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_league_round_routes),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_fixtures_screen),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_league_store_routes),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_debug_message_routine),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_results_screen),
    SYNTHETIC_IMAGE_BUILDER(league_season::put_league_group_settings),

    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_reception_steps),
    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_rumble_strengths),
    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_keeper_interception_steps),
    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_away_plans),
    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_receiver_waits),
    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_kicked_touch_speeds),
    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_kick_speeds),
    SYNTHETIC_IMAGE_BUILDER(play_tuning::put_strong_taker_place),

    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_free_kick_walls),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_corner_reaction_delays),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_challenger_reaction_delays),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_deep_timer_limits),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_restart_taker_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_pursuit_thresholds),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_width_flags),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_behaviour_script_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_gathering_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_kick_animation_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_kick_animation_tables),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_run_animations_by_class),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_locomotion_animations),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_heading_sector_facing_limit),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_step_curve),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_curve_kick_curve),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_special_moves),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_short_handler_turns),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_cycle_lengths),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_breath_animations),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_ball_handler_scales),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_standing_turn_limits),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_facing_away_threshold),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_ball_action_animations),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_juggle_animations),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_turn_with_ball_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_run_slow_speed_drop),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_sideways_jump_curves),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_team_setting_values),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_contact_angle_unit),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_first_time_goal_turn),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_chaser_timer_thresholds),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_flagged_ball_height),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_chance_references),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_meeting_run_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_lunge_and_sidestep_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_reaction_angles),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_knock_spreads),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_push_turns),
    SYNTHETIC_IMAGE_BUILDER(open_play_constants::put_flick_on_speed),

    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_wing_turns),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_forward_pass_turn),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_drift_limit),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_support_bearing_bounds),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_tactic_weight_scale),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_tight_turn_limit),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_reception_back_angle_limit),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_contact_damping),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_kicker_bearing_window),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_leader_angle_limit),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_keeper_guard_near_scale),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_contender_steer_window),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_receiver_choice_keys),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_facing_angle_offset),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_tactics_constants),
    SYNTHETIC_IMAGE_BUILDER(plan_and_tactics::put_set_piece_constants),

    SYNTHETIC_IMAGE_BUILDER(match_screen::put_restart_control_slots),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_goal_call),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_radar_palette_choices),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_figure_animations),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_corner_run_up_lines),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_time_marks),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_position_colours),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_team_panel_pictures),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_substitution_plates),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_replay_speed_icons),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_rating_bonuses),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_centre_line_turn),
    SYNTHETIC_IMAGE_BUILDER(match_screen::put_marker_turn_scale),

    SYNTHETIC_IMAGE_BUILDER(presentation::put_wall_action_record),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_banner_images),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_angle_scales),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_radar_colour_columns),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_position_code_masks),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_prematch_animations),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_celebration_choices),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_shootout_panel_data),
    SYNTHETIC_IMAGE_BUILDER(presentation::put_shootout_markers),

    SYNTHETIC_IMAGE_BUILDER(walk_records::put_kick_off_and_walk_out_records),

    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_follow_run_side_turn),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_run_turn),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_penalty_shot_choice_thresholds),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_rotation_bars),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_leap_distance_factor),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_curves),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_stand_values),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_guard_delays),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_jump_times),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_keeper_save_margins),
    SYNTHETIC_IMAGE_BUILDER(keeper_and_penalty::put_team_trait_bytes),

    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_pair_scene_constants),
    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_frame_effect_colours),
    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_hud_places),
    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_zone_values),
    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_empty_display_lists),
    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_restart_figure_records),
    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_goal_scene_records),
    SYNTHETIC_IMAGE_BUILDER(scenes_and_hud::put_winners_scene_records),

    SYNTHETIC_IMAGE_BUILDER(control_camera_ball::put_control_constants),
    SYNTHETIC_IMAGE_BUILDER(control_camera_ball::put_button_configurations),
    SYNTHETIC_IMAGE_BUILDER(control_camera_ball::put_camera_constants),
    SYNTHETIC_IMAGE_BUILDER(control_camera_ball::put_commentary_constants),
    SYNTHETIC_IMAGE_BUILDER(control_camera_ball::put_ball_constants),
    SYNTHETIC_IMAGE_BUILDER(control_camera_ball::put_penalty_quick_record),

    SYNTHETIC_IMAGE_BUILDER(kicks_and_restarts::put_dead_ball_data),
    SYNTHETIC_IMAGE_BUILDER(kicks_and_restarts::put_kick_constants),
    SYNTHETIC_IMAGE_BUILDER(kicks_and_restarts::put_side_kick_steps),
    SYNTHETIC_IMAGE_BUILDER(kicks_and_restarts::put_back_heel_steps),
    SYNTHETIC_IMAGE_BUILDER(kicks_and_restarts::put_restart_constants),
    SYNTHETIC_IMAGE_BUILDER(kicks_and_restarts::put_aim_marker_data),

    SYNTHETIC_IMAGE_BUILDER(celebration::put_celebration_data),
    SYNTHETIC_IMAGE_BUILDER(scene_records::put_scene_records),
    SYNTHETIC_IMAGE_BUILDER(scene_records::put_conceding_reactions_and_waves),

    SYNTHETIC_IMAGE_BUILDER(restart_cameras::put_restart_camera_data),
    SYNTHETIC_IMAGE_BUILDER(restart_cameras::put_goal_history_period_lengths),
    SYNTHETIC_IMAGE_BUILDER(restart_cameras::put_condition_factors),

    SYNTHETIC_IMAGE_BUILDER(scene_figures::put_scene_figure_data),
    SYNTHETIC_IMAGE_BUILDER(scene_figures::put_move_sequence_values),
    SYNTHETIC_IMAGE_BUILDER(scene_figures::put_held_move_and_pivot_values),

    SYNTHETIC_IMAGE_BUILDER(match_camera::put_camera_elevations),
    SYNTHETIC_IMAGE_BUILDER(match_camera::put_camera_distances),
    SYNTHETIC_IMAGE_BUILDER(match_camera::put_camera_degree_factor),
    SYNTHETIC_IMAGE_BUILDER(match_camera::put_corner_camera_look_points),

    SYNTHETIC_IMAGE_BUILDER(contact_records::put_contact_records),
    SYNTHETIC_IMAGE_BUILDER(reception_rows::put_reception_rows),

    SYNTHETIC_IMAGE_BUILDER(control_choice::put_front_end_way),
    {"prematch::put_plate_badges",
     [](support::RomBuilder& rom) { prematch::put_plate_badges(rom, front_end_menus::blank_images); }},
};

// The whole image.
inline support::RomBuilder release_a() {
    // The image is a local of this call, and nothing is cached between calls. Two calls run the
    // full table twice and give two separate objects, so a test may alter its own image without
    // touching the one another test holds. The price is that each call repeats the work of every
    // builder; code that needs the same unchanged image many times does better to keep the result
    // than to call again.
    support::RomBuilder rom;
    // The size is set once, before the first builder runs, so that all the entries work on an
    // image whose size has already been declared. No entry of the table is handed the size, and
    // the loop below does not set it again. Keep this line ahead of the loop: after it, the
    // builders would be writing to an image that had not yet been given its size.
    rom.size(image_size);
    // The loop runs from the first entry of the array to the last, with no sorting and no
    // skipping. For example, contact_records::put_contact_records comes just before
    // reception_rows::put_reception_rows, and the two share the jump types' rows. For type 38 the
    // row starts 28 * 38 = 1064 bytes (0x428) into the reception table, and the reception builder
    // writes only the words at 0x438 and 0x43C there, leaving the row's record word at 0x428 to
    // the contact records' builder. Widening either builder to whole rows would make their order
    // matter.
    for (const builder& b : release_a_builders) {
        // Each entry gets the same object by reference, so a builder works on top of what the
        // earlier ones have put there. The entry's name plays no part in this call. No result is
        // looked at: a builder has no way here to report a failure by a return value, and an
        // exception thrown by one passes straight out of the function, so the caller gets no
        // half-built image.
        b.put(rom);
    }
    // The result is the builder object, not a finished block of bytes, which is what lets a caller
    // go on changing the image through further builders. It is returned by value, as a plain local
    // name, so the language moves it out or builds it in the caller's place; wrapping it in
    // std::move would only rule out the second. The caller owns it, and nothing in this header
    // keeps a pointer to it.
    return rom;
}

// The image's map: which builder writes each byte (made once, on its first use).
inline const ImageMap& release_a_map() {
    // The map is made on the first call and reused by every later one. The language makes threads
    // that arrive during that first call wait until the map is complete, and if its construction
    // throws, the next call tries again. As the function is inline, all the source files that
    // include this header share one map. It is made from the table of builders, not from an image
    // that release_a() returned, so what a test changes in its own image afterwards does not show
    // in it.
    static const ImageMap map(release_a_builders);
    // This hands out a reference to the shared static, so no call copies the map, and the const
    // keeps one caller from changing what the others read. The reference stays valid until the
    // program's statics are destroyed at exit, so it may be held for a whole test run, but the
    // destructor of another static object should not count on it.
    return map;
}

} // namespace synthetic_image
