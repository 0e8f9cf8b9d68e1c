#include "recomp_us/main_segment.hpp"

#include <algorithm>

#include "consolelib/buffer_print.hpp"
#include "consolelib/format.hpp"
#include "consolelib/matrix.hpp"
#include "consolelib/memory.hpp"
#include "consolelib/pak_file_system.hpp"
#include "consolelib/random.hpp"
#include "consolelib/table_sine.hpp"
#include "consolelib/synth.hpp"
#include "consolelib/trig.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_engine/routines.hpp"
#include "us_expansion/routines.hpp"
#include "us_frontend/routines.hpp"
#include "us_gfx2d/routines.hpp"
#include "us_kernel/routines.hpp"
#include "us_match/routines.hpp"
#include "us_scene3d/routines.hpp"
#include "us_screens/routines.hpp"
#include "us_sound/routines.hpp"

namespace us {
namespace {

// The console library's stand-ins at their addresses in this release.
routine_table console_library_routines() {
    static constexpr routine_entry table[] = {
        {os::fn::bzero.addr.vram, &consolelib::bzero, os::fn::bzero.name},
        {os::fn::sdk_random.addr.vram, &consolelib::sdk_random<os::ram::sdk_random_state>, os::fn::sdk_random.name},
        // trigonometry and the fixed-point matrix routines the 3D engine calls
        {os::fn::sinf.addr.vram, &consolelib::sinf, os::fn::sinf.name},
        {os::fn::cosf.addr.vram, &consolelib::cosf, os::fn::cosf.name},
        {os::fn::coss.addr.vram, &consolelib::coss<os::fn::sins.addr.vram>, os::fn::coss.name},
        {os::fn::fixed_matrix_to_float.addr.vram, &consolelib::fixed_matrix_to_float, os::fn::fixed_matrix_to_float.name},
        {os::fn::perspective.addr.vram, &consolelib::perspective, os::fn::perspective.name},
        {os::fn::reflection_lookat.addr.vram, &consolelib::reflection_lookat, os::fn::reflection_lookat.name},
        // the fixed-point matrix routines of the match camera's geometry
        {os::fn::build_lookat_matrix.addr.vram, &consolelib::build_lookat_matrix, os::fn::build_lookat_matrix.name},
        {os::fn::multiply_fixed_matrices.addr.vram, &consolelib::multiply_fixed_matrices, os::fn::multiply_fixed_matrices.name},
        {os::fn::transform_point_by_fixed_matrix.addr.vram, &consolelib::transform_point_by_fixed_matrix,
         os::fn::transform_point_by_fixed_matrix.name},
        {os::fn::build_rotation_matrix.addr.vram, &consolelib::build_rotation_matrix, os::fn::build_rotation_matrix.name},
        // the formatted-output core under the debug print
        {os::fn::format_output.addr.vram, &consolelib::format_output, os::fn::format_output.name},
        // the 16-bit table sine and the print into a memory buffer
        {os::fn::sins.addr.vram, &consolelib::sins<os::ram::sine_quarter_table>, os::fn::sins.name},
        {os::fn::buffer_print_sink.addr.vram, &consolelib::buffer_print_sink, os::fn::buffer_print_sink.name},
        // the console library's overlap-safe block copy
        {sdk::fn::copy_bytes.addr.vram, &consolelib::copy_bytes, sdk::fn::copy_bytes.name},
        // the audio synthesis library under the sound driver
        {os::fn::synth_heap_init.addr.vram, &consolelib::synth_heap_init, os::fn::synth_heap_init.name},
        {os::fn::synth_heap_alloc.addr.vram, &consolelib::synth_heap_alloc, os::fn::synth_heap_alloc.name},
        {os::fn::synth_link.addr.vram, &consolelib::synth_link, os::fn::synth_link.name},
        {os::fn::synth_unlink.addr.vram, &consolelib::synth_unlink, os::fn::synth_unlink.name},
        {os::fn::synth_bank_file_new.addr.vram, &consolelib::synth_bank_file_new, os::fn::synth_bank_file_new.name},
        {os::fn::synth_init.addr.vram, &consolelib::synth_init<os::ram::synth_handle>, os::fn::synth_init.name},
        {os::fn::synth_close.addr.vram, &consolelib::synth_close, os::fn::synth_close.name},
        {os::fn::synth_audio_frame.addr.vram, &consolelib::synth_audio_frame<os::ram::synth_handle>, os::fn::synth_audio_frame.name},
        {os::fn::synth_add_player.addr.vram, &consolelib::synth_add_player, os::fn::synth_add_player.name},
        {os::fn::synth_alloc_voice.addr.vram, &consolelib::synth_alloc_voice, os::fn::synth_alloc_voice.name},
        {os::fn::synth_start_voice.addr.vram, &consolelib::synth_start_voice, os::fn::synth_start_voice.name},
        {os::fn::synth_start_voice_params.addr.vram, &consolelib::synth_start_voice_params, os::fn::synth_start_voice_params.name},
        {os::fn::synth_stop_voice.addr.vram, &consolelib::synth_stop_voice, os::fn::synth_stop_voice.name},
        {os::fn::synth_set_pitch.addr.vram, &consolelib::synth_set_pitch, os::fn::synth_set_pitch.name},
        {os::fn::synth_set_volume.addr.vram, &consolelib::synth_set_volume, os::fn::synth_set_volume.name},
        {os::fn::synth_set_pan.addr.vram, &consolelib::synth_set_pan, os::fn::synth_set_pan.name},
        {os::fn::synth_set_fx_mix.addr.vram, &consolelib::synth_set_fx_mix, os::fn::synth_set_fx_mix.name},
        {os::fn::synth_get_fx_ref.addr.vram, &consolelib::synth_get_fx_ref, os::fn::synth_get_fx_ref.name},
        {os::fn::synth_set_fx_param.addr.vram, &consolelib::synth_set_fx_param, os::fn::synth_set_fx_param.name},
        // the controller-pak file system on the shell's pak images
        {os::fn::osPfsInitPak.addr.vram, &consolelib::osPfsInitPak, os::fn::osPfsInitPak.name},
        {os::fn::osPfsNumFiles.addr.vram, &consolelib::osPfsNumFiles, os::fn::osPfsNumFiles.name},
        {os::fn::osPfsFileState.addr.vram, &consolelib::osPfsFileState, os::fn::osPfsFileState.name},
        {os::fn::osPfsFreeBlocks.addr.vram, &consolelib::osPfsFreeBlocks, os::fn::osPfsFreeBlocks.name},
        {os::fn::osPfsFindFile.addr.vram, &consolelib::osPfsFindFile, os::fn::osPfsFindFile.name},
        {os::fn::osPfsAllocateFile.addr.vram, &consolelib::osPfsAllocateFile, os::fn::osPfsAllocateFile.name},
        {os::fn::osPfsDeleteFile.addr.vram, &consolelib::osPfsDeleteFile, os::fn::osPfsDeleteFile.name},
        {os::fn::osPfsReadWriteFile.addr.vram, &consolelib::osPfsReadWriteFile, os::fn::osPfsReadWriteFile.name},
        {os::fn::pfs_check_identity.addr.vram, &consolelib::pfs_check_identity<os::fn::pfs_repair_identity.addr.vram>,
         os::fn::pfs_check_identity.name},
        {os::fn::pfs_repair_identity.addr.vram, &consolelib::pfs_repair_identity, os::fn::pfs_repair_identity.name},
        {os::fn::probe_other_accessory.addr.vram, &consolelib::probe_other_accessory, os::fn::probe_other_accessory.name},
    };
    return {main_segment, table};
}

} // namespace

std::span<const routine_table> routine_tables() {
    static const routine_table tables[] = {
        // kernel
        kernel::sequence_step_routines(),
        kernel::cart_rom_routines(),
        kernel::rom_file_routines(),
        kernel::overlay_loader_routines(),
        kernel::expansion_loader_routines(),
        // kernel: graphics frames, scheduler, frame lists, text slots
        kernel::gfx_frame_routines(),
        kernel::scheduler_routines(),
        kernel::frame_list_routines(),
        kernel::text_slot_routines(),
        // engine library
        engine::game_state_routines(),
        engine::sprite_routines(),
        engine::math_routines(),
        engine::random_routines(),
        engine::sorting_routines(),
        engine::draw_list_routines(),
        engine::byte_block_routines(),
        engine::screen_object_routines(),
        engine::task_call_routines(),
        engine::compressed_file_routines(),
        // engine: screen fades
        engine::fade_routines(),
        engine::decompressor_routines(),
        // engine: mode bytes, competition lookups, player levels and the match set-up
        engine::mode_routines(),
        engine::competition_lookup_routines(),
        engine::player_level_routines(),
        engine::setup_routine_routines(),
        engine::setup_state_routines(),
        engine::setup_sequence_routines(),
        // engine: player ratings, button configurations and match conditions
        engine::rating_routines(),
        engine::control_config_routines(),
        engine::match_condition_routines(),
        engine::competition_table_routines(),
        engine::availability_routines(),
        engine::match_statistic_routines(),
        // The save image and its items.
        engine::save_image_routines(),
        engine::save_squad_routines(),
        engine::save_item_routines(),
        engine::competition_save_routines(),
        engine::name_store_routines(),
        engine::pak_save_file_routines(),
        // kernel: marking assignment and team role bookkeeping
        kernel::marking_routines(),
        // 3D engine
        scene3d::engine_memory_routines(),
        scene3d::scene_object_routines(),
        scene3d::random_routines(),
        scene3d::file_cache_routines(),
        scene3d::image_routines(),
        scene3d::model_routines(),
        scene3d::texture_slot_routines(),
        scene3d::anim_cache_routines(),
        scene3d::anim_playback_routines(),
        scene3d::model_instance_routines(),
        scene3d::detail_level_routines(),
        scene3d::instance_update_routines(),
        // matrix and vector math, scene-object matrices
        scene3d::matrix_routines(),
        scene3d::object_matrix_routines(),
        // cameras and projection, frustum slices, view-frustum culling
        scene3d::camera_routines(),
        scene3d::frustum_slice_routines(),
        scene3d::culling_routines(),
        // render state commands
        scene3d::render_state_routines(),
        // appearance textures, instance appearance and props, ground shadows, instance set-up
        // and release, figure snapshots
        scene3d::appearance_texture_routines(),
        scene3d::instance_appearance_routines(),
        scene3d::instance_prop_routines(),
        scene3d::ground_shadow_routines(),
        scene3d::instance_setup_routines(),
        scene3d::figure_snapshot_routines(),
        // draw records of static display lists, the static geometry's cell grid
        scene3d::draw_record_routines(),
        scene3d::static_grid_routines(),
        // views, per-frame scene drawing, scene traversal
        scene3d::view_routines(),
        scene3d::scene_drawing_routines(),
        scene3d::scene_traversal_routines(),
        // console library
        console_library_routines(),
        // teams, squads, players and line-ups
        kernel::attribute_lookup_routines(),
        engine::team_record_routines(),
        engine::player_record_routines(),
        engine::lineup_routines(),
        engine::player_data_routines(),
        scene3d::formation_routines(),
        scene3d::build_curve_routines(),
        // the match overlays: geometry, orderings and the figure-handler dispatch
        match::geometry_routines(),
        match::region_routines(),
        match::ordering_routines(),
        match::figure_handler_routines(),
        // figure motion
        match::figure_motion_routines(),
        match::speed_control_routines(),
        match::turning_routines(),
        match::facing_test_routines(),
        match::animation_routines(),
        match::formation_target_routines(),
        match::ball_line_routines(),
        // player ratings, stamina and rumble
        match::condition_routines(),
        match::player_rating_routines(),
        match::stamina_routines(),
        match::rumble_routines(),
        match::contact_routines(),
        match::challenge_routines(),
        match::knock_routines(),
        match::rating_modifier_routines(),
        // ball flight and possession
        match::ball_frame_routines(),
        match::ball_physics_routines(),
        match::landing_routines(),
        match::ball_meeting_routines(),
        match::launch_routines(),
        match::possession_routines(),
        // match sounds, pitch bounds and barriers
        match::match_sound_routines(),
        match::pitch_bounds_routines(),
        match::barrier_routines(),
        match::frame_hit_routines(),
        match::goal_frame_routines(),
        match::stoppage_routines(),
        match::penalty_kick_routines(),
        // the match overlays: the commentary queue and task list
        match::cue_queue_routines(),
        match::cue_task_routines(),
        match::cue_request_routines(),
        match::rumble_pattern_routines(),
        match::period_remark_routines(),
        match::clock_score_cue_routines(),
        match::attack_watcher_routines(),
        match::turnover_watcher_routines(),
        match::restart_cue_routines(),
        match::event_cue_routines(),
        match::kick_watcher_routines(),
        match::shot_watch_routines(),
        match::spell_cue_routines(),
        match::goal_cue_routines(),
        match::scene_result_routines(),
        match::goal_snapshot_routines(),
        match::scene_setup_routines(),
        match::celebration_routines(),
        match::scene_target_routines(),
        match::celebration_handler_routines(),
        match::scene_handler_routines(),
        match::period_end_camera_routines(),
        match::goal_camera_routines(),
        match::featured_tally_routines(),
        // the match logic step
        match::logic_step_routines(),
        match::loose_ball_routines(),
        match::scripted_handler_routines(),
        // the match HUD
        match::hud_sprite_routines(),
        match::match_clock_routines(),
        match::team_panel_routines(),
        match::player_panel_routines(),
        match::banner_routines(),
        match::figure_sprite_code_routines(),
        match::hud_dispatcher_routines(),
        // the action replay: recorder, restore and playback, and the recorded frame's props
        match::replay_frame_routines(),
        match::pause_toggle_routines(),
        match::pause_menu_routines(),
        match::player_card_routines(),
        match::return_to_play_routines(),
        match::goal_score_sequence_routines(),
        match::substitution_display_routines(),
        match::transition_emblem_routines(),
        match::match_palette_routines(),
        match::pause_page_routines(),
        match::replay_viewer_routines(),
        match::replay_view_routines(),
        match::recording_playback_routines(),
        match::action_setup_routines(),
        // the ball-holder plans and the team tactic
        match::plan_selection_routines(),
        match::attacking_plan_routines(),
        match::build_up_plan_routines(),
        match::team_tactic_routines(),
        match::receiver_plan_routines(),
        match::plan_executor_routines(),
        match::player_request_routines(),
        match::player_response_routines(),
        match::ball_action_aim_routines(),
        match::holder_move_routines(),
        match::move_sequence_routines(),
        // the penalty scene: state and scoring, figures, camera, sprites and pause menu
        match::shootout_state_routines(),
        match::shootout_figure_routines(),
        match::shootout_camera_routines(),
        match::shootout_sprite_routines(),
        match::shootout_control_routines(),
        match::shootout_cue_routines(),
        match::shootout_kicker_routines(),
        match::shootout_panel_routines(),
        match::shootout_computer_routines(),
        match::shootout_ball_routines(),
        match::shootout_outcome_routines(),
        match::shootout_keeper_routines(),
        // match props: goal nets, pitch effects, trail images and markers, the frame particle effect
        match::goal_net_routines(),
        match::pooled_effect_routines(),
        match::trail_marker_routines(),
        match::frame_effect_routines(),
        // the match overlays: behaviour routines and their target helpers
        match::behaviour_target_helper_routines(),
        match::zone_positioning_routines(),
        match::set_piece_spot_routines(),
        match::marking_routines(),
        match::ball_path_target_routines(),
        match::run_speed_routines(),
        match::official_steering_routines(),
        match::behaviour_handler_routines(),
        match::action_record_routines(),
        match::behaviour_step_routines(),
        // the match camera, its scripted moves, the fixed-view move and the camera geometry
        match::match_camera_routines(),
        match::camera_script_routines(),
        match::fixed_view_move_routines(),
        match::camera_geometry_routines(),
        // the match officials, the referee's signals, the scene officials and the scene figures
        match::referee_routines(),
        match::line_official_routines(),
        match::referee_signal_routines(),
        match::prematch_official_routines(),
        match::scene_figure_routines(),
        // controller input of the control records
        match::control_input_routines(),
        match::control::gesture_routines(),
        match::control_step_routines(),
        match::request_routines(),
        match::short_handler_routines(),
        match::contest_selection_routines(),
        match::possession_handover_routines(),
        match::contest_challenge_routines(),
        match::foul_routines(),
        match::strike_flight_routines(),
        match::kick_release_routines(),
        match::contact_handler_routines(),
        match::control_request_routines(),
        match::body_contact_routines(),
        match::first_touch_routines(),
        match::running_handler_routines(),
        match::dribble_handler_routines(),
        match::dribble_turn_routines(),
        match::kick_move_routines(),
        match::special_move_routines(),
        match::meeting::loose_ball_meeting_routines(),
        // locomotion animations, ball-arrival checks, set-up choosers and the standing figure
        match::locomotion_chooser_routines(),
        match::locomotion_selector_routines(),
        match::ball_arrival_routines(),
        match::setup_chooser_routines(),
        match::standing_figure_routines(),
        match::requested_kick_routines(),
        match::touch_sequence_routines(),
        // kick launches, pass accuracy, shot aim and execution, the flight planner, kick randomness
        match::launch_family_routines(),
        match::pass_accuracy_routines(),
        match::shot_aim_routines(),
        match::shot_routines(),
        match::flight_planner_routines(),
        match::kick_random_routines(),
        match::attack_zone_routines(),
        match::kick_direction_routines(),
        match::receiver_choice_routines(),
        match::touch_kick_routines(),
        match::set_piece_kick_routines(),
        match::clearance_routines(),
        match::receiver_pass_routines(),
        // the team event tally and the competition decider checks
        match::event_tally_routines(),
        match::competition_decider_routines(),
        match::offside_routines(),
        // the dead-ball module's restart cameras (section 6)
        match::restart_setup_routines(),
        match::goal_corner_camera_routines(),
        match::free_kick_camera_routines(),
        match::throw_in_camera_routines(),
        match::restart_view_routines(),
        match::aim_steering_routines(),
        match::aim_marker_routines(),
        match::kick_geometry_routines(),
        match::set_piece_planning_routines(),
        // Stoppage classification, restart countdown, goal history.
        match::restart_countdown_routines(),
        match::stoppage_classification_routines(),
        match::goal_history_routines(),
        // the control-switching and goalkeeping overlay
        match::ball_speed_routines(),
        match::keeper::keeper_frame_routines(),
        match::keeper::keeper_handler_routines(),
        match::keeper::keeper_level_routines(),
        match::keeper::keeper_planning_routines(),
        match::keeper::keeper_command_routines(),
        match::keeper::keeper_stance_routines(),
        match::keeper::keeper_jump_routines(),
        match::keeper::keeper_guard_routines(),
        match::keeper::keeper_dive_routines(),
        match::keeper::keeper_holding_routines(),
        // the interception searches and the ball-action handlers of section 51
        match::reception::interception_routines(),
        match::reception::ball_action_handler_routines(),
        match::ball_sprite_routines(),
        match::match_radar_routines(),
        match::reception::reception_technique_routines(),
        match::reception::reception_decision_routines(),
        match::reception::contact_action_routines(),
        match::reception::holder_challenge_routines(),
        match::phase::team_file_routines(),
        match::phase::team_image_routines(),
        match::phase::phase_control_routines(),
        match::phase::phase_sequence_routines(),
        match::phase::match_outcome_routines(),
        match::phase::score_display_routines(),
        match::switching::control_assignment_routines(),
        match::switching::control_policy_routines(),
        match::switching::auto_switch_routines(),
        match::switching::teammate_search_routines(),
        match::switching::loose_ball_switch_routines(),
        match::switching::initial_control_routines(),
        // the match initialisation and the team lines of the set-piece overlay
        match::init::team_setup_routines(),
        match::init::kickoff_placement_routines(),
        match::init::restart_set_up_routines(),
        match::init::match_start_routines(),
        match::practice::practice_start_routines(),
        match::practice::practice_hud_routines(),
        match::practice::marking_drill_routines(),
        match::practice::shooting_drill_routines(),
        match::practice::kicking_drill_routines(),
        match::lines::line_state_routines(),
        match::lines::team_line_routines(),
        match::set_pieces::set_piece_taker_routines(),
        match::set_pieces::throw_in_taker_routines(),
        match::set_pieces::stoppage_handler_routines(),
        match::set_pieces::paired_animation_routines(),
        // team positioning: the team step, frame marks, selection, marking, defence, possession
        match::team_positioning_routines(),
        match::team_frame_mark_routines(),
        match::team_selection_routines(),
        match::marking_assignment_routines(),
        match::open_play_defence_routines(),
        match::team_possession_routines(),
        match::restart_defence_routines(),
        match::set_piece_attack_routines(),
        match::loose_ball_chaser_routines(),
        match::loose_ball_challenger_routines(),
        // Restart set-ups of both teams, the foul decision, the foul scene and set-piece places.
        match::restart_taking_routines(),
        match::foul_decision_routines(),
        match::foul_scene_routines(),
        match::set_piece_place_routines(),
        // the tactics module: the per-frame driver and the team plan block
        match::tactics_frame_routines(),
        match::pass_history_routines(),
        match::tactics_roll_routines(),
        match::teammate_selection_routines(),
        match::pass_plan_routines(),
        match::holder_decision_routines(),
        match::support_run_routines(),
        // the open-play module (section 5)
        match::open_play_decision_routines(),
        match::ball_action_routines(),
        match::pass_follow_up_routines(),
        match::off_ball_step_routines(),
        match::challenge_test_routines(),
        match::closing_down_routines(),
        match::holder_step_routines(),
        match::holder_chain_routines(),
        match::challenger_routines(),
        match::pressure_routines(),
        match::move_selection_routines(),
        match::move_setup_routines(),
        match::move_direction_routines(),
        match::plan_setup_routines(),
        // front-end kernel (section 17)
        frontend::task_routines(),
        frontend::work_block_routines(),
        frontend::flag_word_routines(),
        frontend::menu_input_routines(),
        frontend::menu_grid_routines(),
        frontend::sound_cue_routines(),
        frontend::palette_animation_routines(),
        frontend::sprite_routines(),
        frontend::sprite_motion_routines(),
        frontend::sprite_wait_routines(),
        frontend::team_emblem_routines(),
        frontend::name_entry_routines(),
        frontend::team_model_routines(),
        // The sprite script interpreter and its commands.
        frontend::script_interpreter_routines(),
        frontend::script_control_routines(),
        frontend::script_appearance_routines(),
        frontend::script_motion_routines(),
        frontend::script_element_routines(),
        // kernel: controller reading
        kernel::controller_routines(),
        // kernel: boot, the game's threads and the frame loop
        kernel::boot_routines(),
        kernel::frame_loop_routines(),
        // kernel: the performance meter
        kernel::perf_meter_routines(),
        // kernel: the formatted debug print
        kernel::debug_print_routines(),
        // Overlay and scene-group loaders of the front-end kernel.
        frontend::scene_loader_routines(),
        // The data-code codec (section 20).
        frontend::data_code_routines(),
        // The variant patch overlays (sections 18 and 59).
        frontend::variant_patch_routines_s18(),
        frontend::variant_patch_routines_s59(),
        // 2D graphics: render state and modes.
        gfx2d::render_mode_routines(),
        gfx2d::clip_window_routines(),
        gfx2d::texture_load_routines(),
        gfx2d::sprite_drawing_routines(),
        gfx2d::palette_cache_routines(),
        gfx2d::element_routines(),
        gfx2d::rumble_routines(),
        gfx2d::lineup_routines(),
        gfx2d::match_time_routines(),
        // 2D graphics: stadium colours, screen flash, button codes, display-list files, held objects, lighting, confetti, intro
        gfx2d::stadium_colour_routines(),
        gfx2d::screen_flash_routines(),
        gfx2d::button_code_routines(),
        gfx2d::display_list_file_routines(),
        gfx2d::held_object_routines(),
        gfx2d::scene_lighting_routines(),
        gfx2d::confetti_routines(),
        gfx2d::intro_routines(),
        // Team tactics of the front-end library (section 22).
        frontend::tactics_state_routines(),
        frontend::formation_layout_routines(),
        frontend::strategy_set_routines(),
        frontend::team_rating_routines(),
        frontend::set_aside_routines(),
        frontend::formation_repair_routines(),
        frontend::tactic_score_routines(),
        frontend::prematch_check_routines(),
        frontend::man_marking_routines(),
        frontend::swap_pair_routines(),
        frontend::suitability_routines(),
        // Sound driver: the audio manager and audio thread, the sample DMA cache.
        sound::audio_manager_routines(),
        sound::sample_dma_routines(),
        sound::sound_request_routines(),
        sound::sound_step_routines(),
        sound::effect_start_routines(),
        sound::music_routines(),
        // the intro sequence and the boot controller-pak menu (section 21)
        frontend::intro_routines(),
        frontend::boot_pak_menu_routines(),
        // the competition overlay (section 19) and the mode-8 league's lookups (section 22)
        frontend::competition_reset_routines(),
        frontend::competition_team_setup_routines(),
        frontend::competition_draw_routines(),
        frontend::competition_pairing_routines(),
        frontend::mode8_league_routines(),
        // Sound driver: the commentary queue, control commands and driver queries.
        sound::speech_queue_routines(),
        sound::control_command_routines(),
        sound::sequence_player_routines(),
        sound::event_reader_routines(),
        sound::voice_output_routines(),
        sound::parameter_command_routines(),
        sound::flow_command_routines(),
        sound::pitch_mover_routines(),
        sound::script_control_routines(),
        sound::crowd_routines(),
        // waving grids, team images and cloth, panorama, screen particles and their settings
        scene3d::waving_grid_routines(),
        scene3d::team_image_routines(),
        scene3d::panorama_routines(),
        scene3d::screen_particle_routines(),
        scene3d::match_presentation_routines(),
        // weighted variant picks for the stadium displays
        scene3d::weighted_pick_routines(),
        // timed overlay objects and their hooks
        scene3d::overlay_object_routines(),
        // model placement, listed objects and small object helpers
        scene3d::model_placement_routines(),
        // front-end navigation: go-to steps of sections 22 and 26
        frontend::deferred_group_routines(),
        frontend::library_go_to_routines(),
        frontend::grid_choice_routines(),
        frontend::helper_go_to_routines(),
        frontend::helper_step_routines(),
        frontend::route_word_routines(),
        frontend::competition_step_routines(),
        // the front-end kernel's expansion-memory entry and exit steps (section 17)
        frontend::expansion_step_routines(),
        frontend::entry_chain_routines(),
        // Computer-managed sides.
        frontend::swap_strategy_routines(),
        frontend::tactic_decision_routines(),
        frontend::scripted_input_routines(),
        frontend::team_manager_routines(),
        // the expansion-memory front end: sections 61, 64 and 65
        expansion::hires_routines(),
        // the career mode: sections 62 and 63
        expansion::career_calendar_routines(),
        expansion::hub_record_routines(),
        expansion::fade_level_routines(),
        expansion::career_change_routines(),
        expansion::career_player_routines(),
        expansion::event_draw_routines(),
        expansion::training_routines(),
        expansion::match_effect_routines(),
        expansion::week_event_routines(),
        expansion::menu_list_routines(),
        expansion::menu_action_routines(),
        expansion::menu_sprite_routines(),
        expansion::script_runner_routines(),
        expansion::script_opcode_routines(),
        expansion::script_text_routines(),
        expansion::career_pad_routines(),
        expansion::sprite_callback_routines(),
        expansion::career_loading_routines(),
        expansion::text_box_routines(),
        expansion::creation_commit_routines(),
        expansion::creation_flow_routines(),
        expansion::start_screen_routines(),
        expansion::save_slot_routines(),
        expansion::item_picker_routines(),
        expansion::variant_stage_routines(),
        expansion::text_stage_routines(),
        expansion::text_editing_routines(),
        // the creation flow's two-way choice stage
        expansion::choice_stage_routines(),
        // the creation flow's number-wheel stage
        expansion::number_stage_routines(),
        // the creation flow's scrolling-list stage
        expansion::list_stage_routines(),
        // the creation flow's summary stage
        expansion::summary_stage_routines(),
        // the creation flow's preset-browsing stage
        expansion::preset_stage_routines(),
        // the creation flow's appearance-value stage
        expansion::appearance_stage_routines(),
        // the front end's screen overlays: the match result screen (section 31), the round
        // fixtures screen (section 38), the competition save menu and the knockout round screen
        // (section 40)
        screens::s28::message_prompt_routines(),
        screens::s29::edit_slot_routines(),
        screens::s29::edit_team_screen_routines(),
        screens::s29::carousel_routines(),
        screens::s29::player_text_routines(),
        screens::s29::player_figure_routines(),
        screens::s29::edit_team_image_routines(),
        screens::s29::panel_sprite_routines(),
        screens::s29::password_entry_routines(),
        screens::s29::player_pick_routines(),
        screens::s30::ability_candidate_routines(),
        screens::s30::ability_store_routines(),
        screens::s30::ability_screen_routines(),
        screens::s30::side_screen_routines(),
        screens::s31::match_result_routines(),
        screens::s31::result_query_routines(),
        screens::s31::result_display_routines(),
        screens::s32::formation_work_routines(),
        screens::s32::formation_menu_routines(),
        screens::s32::formation_slot_item_routines(),
        screens::s32::formation_pak_item_routines(),
        screens::s32::formation_pitch_routines(),
        screens::s32::formation_display_task_routines(),
        screens::s32::formation_sprite_task_routines(),
        screens::s32::formation_panel_routines(),
        screens::s38::round_fixtures_routines(),
        // the pre-match screens of scene group P: the pre-match menu (section 34), the match
        // start screen (section 35) and the player order screen (section 36)
        screens::s33::team_tactics_screen_routines(),
        screens::s33::team_tactics_marking_routines(),
        screens::s33::team_tactics_flag_routines(),
        screens::s33::team_tactics_topic_routines(),
        screens::s33::team_tactics_sprite_routines(),
        screens::s33::team_tactics_plate_routines(),
        screens::s34::prematch_menu_routines(),
        screens::s34::match_options_routines(),
        screens::s35::match_start_routines(),
        screens::s35::match_menu_routines(),
        screens::s35::tactics_plan_routines(),
        screens::s35::tactics_screen_routines(),
        screens::s36::player_order_routines(),
        screens::s36::controller_setup_routines(),
        screens::s36::team_setup_routines(),
        screens::s36::lineup_rule_routines(),
        // the formation set-up screen of scene group P2 (section 37, in section 35's slot)
        screens::s37::formation_setup_routines(),
        screens::s37::setup_top_menu_routines(),
        screens::s37::setup_slots_page_routines(),
        screens::s37::setup_page_routines(),
        screens::s38::round_fixtures_display_routines(),
        screens::s38::last_round_results_routines(),
        screens::s38::team_draw_routines(),
        screens::s38::draw_choice_routines(),
        screens::s38::option_menu_routines(),
        screens::s38::option_menu_display_routines(),
        screens::s38::player_ranking_routines(),
        screens::s38::ranking_display_routines(),
        screens::s38::ranking_row_routines(),
        screens::s38::team_stats_routines(),
        screens::s38::team_stats_row_routines(),
        screens::s38::team_stats_cell_routines(),
        screens::s39::standings_routines(),
        screens::s39::standings_cell_routines(),
        screens::s40::save_menu_routines(),
        screens::s40::save_menu_entry_routines(),
        screens::s40::knockout_round_routines(),
        screens::s40::knockout_bracket_routines(),
        screens::s40::save_menu_display_routines(),
        screens::s40::round_scores_routines(),
        screens::s27::settings_screen_routines(),
        screens::s27::settings_block_routines(),
        screens::s27::settings_lock_routines(),
        screens::s27::settings_sprite_routines(),
        screens::s27::path_menu_routines(),
        screens::s41::team_select_screen_routines(),
        screens::s41::match_team_setup_routines(),
        screens::s41::team_entry_routines(),
        screens::s41::team_select_support_routines(),
        screens::s41::match_start_screen_routines(),
        screens::s41::team_select_option_routines(),
        screens::s41::team_preview_routines(),
        screens::s41::team_rating_routines(),
        screens::s41::team_model_routines(),
        screens::s41::team_select_pak_routines(),
        screens::s41::team_model_display_routines(),
        screens::s41::team_select_element_routines(),
        screens::s42::progress_screen_routines(),
        screens::s42::result_grid_routines(),
        screens::s42::progress_row_routines(),
        screens::s42::result_cell_routines(),
        screens::s42::progress_label_routines(),
        screens::s42::scroll_screen_routines(),
        screens::s27::code_grid_routines(),
        screens::s27::team_table_routines(),
        screens::s43::title_card_routines(),
        screens::s43::stadium_screen_routines(),
        screens::s43::showcase_screen_routines(),
        screens::s43::player_stat_routines(),
        screens::s48::shared_helper_routines(),
        // scene group T: the competition set-up screen (section 44), the controller-pak screens
        // (section 45) and the variant patch (section 60)
        screens::s44::competition_setup_routines(),
        screens::s44::competition_setup_sprite_routines(),
        screens::s44::fixture_screen_routines(),
        screens::s44::fixture_handler_routines(),
        screens::s44::fixture_row_sprite_routines(),
        screens::s44::fixture_heading_sprite_routines(),
        screens::s44::team_control_routines(),
        screens::s44::team_control_sprite_routines(),
        screens::s44::pak_use_screen_routines(),
        screens::s44::pak_check_routines(),
        screens::s44::pak_use_sprite_routines(),
        screens::s44::team_page_routines(),
        screens::s44::team_rating_routines(),
        screens::s44::team_choice_screen_routines(),
        screens::s44::team_setup_routines(),
        screens::s44::team_choice_sprite_routines(),
        screens::s45::pak_store_routines(),
        screens::s45::save_screen_routines(),
        screens::s45::load_screen_routines(),
        screens::s45::pak_screen_sprite_routines(),
        screens::s45::pak_menu_routines(),
        screens::s45::overlay_helper_routines(),
        screens::s60::variant_patch_routines(),
        // held models, stadium display hooks and end situation flags
        scene3d::held_model_routines(),
        scene3d::stadium_display_routines(),
        scene3d::end_situation_routines(),
        // module initialisers, the scene reset and the match-start loader
        scene3d::scene_reset_routines(),
        scene3d::match_start_loader_routines(),
        // team kit flags and the match's random appearance choices
        scene3d::team_kit_routines(),
        // match set-up of teams and figures
        scene3d::match_setup_routines(),
        // 2D element initialisers
        scene3d::element_setup_routines(),
        // the free-flight model test scene
        scene3d::model_test_scene_routines(),
        // controller-pak and rumble-pak services, the pak check and the save loading at start
        kernel::pak_service_routines(),
        scene3d::pak_save_loading_routines(),
        // kernel: the scene state and the scene handler dispatch
        kernel::scene_state_routines(),
        kernel::scene_handler_routines(),
        // engine: the front-end start and the screen reset
        engine::front_end_start_routines(),
        // the front-end library's shared screen helpers and the title screen (section 22)
        frontend::shared::library_callback_routines(),
        frontend::shared::screen_layer_routines(),
        frontend::shared::screen_helper_routines(),
        frontend::shared::screen_control_routines(),
        frontend::shared::save_slot_routines(),
        frontend::shared::title_screen_routines(),
        frontend::shared::title_sprite_routines(),
        frontend::shared::plate_loader_routines(),
        frontend::shared::name_plate_routines(),
        frontend::shared::badge_sprite_routines(),
        frontend::shared::player_panel_routines(),
        frontend::shared::object_entrance_routines(),
        frontend::shared::team_presentation_routines(),
        frontend::shared::special_member_routines(),
        frontend::shared::strength_rating_routines(),
        frontend::shared::team_sprite_routines(),
        frontend::shared::grid_object_routines(),
        frontend::shared::preset_match_routines(),
        // sprite appearance callbacks, the mode choice and control choice screens (section 22)
        frontend::shared::appearance_callback_routines(),
        frontend::shared::mode_choice_routines(),
        frontend::shared::control_choice_routines(),
        frontend::shared::control_choice_sprite_routines(),
        // script flag, parameter and block callbacks, and the option indicator steps (section 22)
        frontend::shared::script_callback_routines(),
        frontend::shared::option_indicator_routines(),
        // formation tables, pitch placement and the formation slot markers (section 22)
        frontend::shared::formation_table_routines(),
        frontend::shared::formation_marker_routines(),
        // squad slot sprite refresh and the line-up player info callbacks (section 22)
        frontend::shared::slot_refresh_routines(),
        frontend::shared::lineup_info_routines(),
        // player condition markers and team badges (section 22)
        frontend::shared::condition_marker_routines(),
        // 2D graphics: computer substitutions, player-marker lists and palettes, marker objects.
        gfx2d::substitution_routines(),
        gfx2d::marker_list_routines(),
        gfx2d::player_marker_routines(),
        // 2D graphics: element field setters.
        gfx2d::element_setter_routines(),
        // 2D graphics: the text encoding, name-field layout and squad display names.
        gfx2d::text_encoding_routines(),
        gfx2d::name_field_routines(),
        // 2D graphics: the font page display.
        gfx2d::font_page_routines(),
        // 2D graphics: the two-choice confirmation screen.
        gfx2d::choice_screen_routines(),
        // engine: screen exit and entry transitions
        engine::screen_transition_routines(),
        // the boot overlays (sections 13, 14 and 15)
        kernel::boot_splash_routines(),
        kernel::boot_picture_routines(),
        kernel::opening_scene_routines(),
        // kernel: the controller-pak manager screen
        kernel::pak_manager_routines(),
        // kernel: the animation and lighting viewer scene
        kernel::viewer_scene_routines(),
        // engine: the title prompt and the attract sequence
        engine::attract_sequence_routines(),
        // 2D graphics: glyph drawing, the text and number renderers.
        gfx2d::glyph_routines(),
        gfx2d::text_renderer_routines(),
        // 2D graphics: the controller-pak test screen.
        gfx2d::pak_test_screen_routines(),
        // kernel: the match-world dispatcher and scene handlers
        kernel::match_world_routines(),
        // engine: returning from a match and the front-end exit
        engine::match_handover_routines(),
        // the competition overlay: standings, match set-up, outcome records, squad status
        frontend::competition_standings_routines(),
        frontend::competition_outcome_routines(),
        frontend::competition_squad_status_routines(),
        frontend::competition_match_setup_routines(),
        frontend::competition_score_adjustment_routines(),
        frontend::competition_simulated_result_routines(),
        frontend::competition_post_match_routines(),
        frontend::competition_goal_event_routines(),
        frontend::competition_player_event_routines(),
        // the competition screens' queries, rewards and small services
        frontend::competition_query_routines(),
        // the competition overlay's go-to steps
        frontend::competition_go_to_routines(),
        frontend::competition_go_to_extra_routines(),
        // the competition progress routines and match preparation
        frontend::competition_progress_routines(),
        frontend::competition_match_preparation_routines(),
        frontend::competition_library_match_routines(),
    };
    return tables;
}

std::vector<routine_entry> section_routines(uint32_t section) {
    std::vector<routine_entry> all;
    for (const routine_table& t : routine_tables()) {
        if (t.section == section) {
            all.insert(all.end(), t.routines.begin(), t.routines.end());
        }
    }
    std::sort(all.begin(), all.end(), [](const routine_entry& a, const routine_entry& b) { return a.vram < b.vram; });
    return all;
}

std::vector<routine_entry> main_segment_routines() { return section_routines(main_segment); }

void install_main_segment() { install_routines(main_segment_routines()); }

} // namespace us
