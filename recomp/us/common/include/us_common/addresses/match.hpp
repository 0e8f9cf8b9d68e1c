#pragma once
// Game addresses of the match overlays: the frame loop's figure handlers (section 2) and the
// match motion library (section 24), with the globals they share.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::match::fn {

// Figure-handler dispatch and the end-of-frame reset (section 2).
US_FN(reset_figure_frame_flags, 0x801E8010);
US_FN(run_match_figure_handlers, 0x801E84BC);

// Angles, distances, pitch regions and team orderings (section 24).
US_FN(get_int_abs, 0x802CAC20);
US_FN(get_wrapped_angle_difference, 0x802CAD78);
US_FN(is_in_own_half, 0x802CAE14);
US_FN(update_team_ball_bearing, 0x802CAE64);
US_FN(get_abs_angle_difference, 0x802CAECC);
US_FN(get_forward_position, 0x802CAEF0);
US_FN(find_ball_step_at_height, 0x802CAF30);
US_FN(get_angle_to_point, 0x802CAF8C);
US_FN(get_distance_2d, 0x802CAFBC);
US_FN(get_angle_and_distance_to_point, 0x802CAFF0);
US_FN(get_angle_and_distance_from_position, 0x802CB05C);
US_FN(get_first_ranked_teammate, 0x802CB08C);
US_FN(rank_team_players_by_distance, 0x802CB0DC);
US_FN(sort_team_players_by_distance, 0x802CB1B0);
US_FN(sort_team_players_by_distance_alt, 0x802CB1CC);
US_FN(orient_coordinate_for_team, 0x802CB1EC);
US_FN(orient_coordinate_for_team_2, 0x802CB20C);
US_FN(classify_point_against_rect, 0x802CB22C);
US_FN(classify_point_against_chosen_rect, 0x802CB288);
US_FN(classify_point_against_side_rect, 0x802CB2B8);
US_FN(classify_point_against_other_side_rect, 0x802CB300);
US_FN(get_opposite_team_angle, 0x802CB348);
US_FN(get_angle_sector, 0x802CB388);
US_FN(wrap_angle_0_2pi, 0x802CB438);
US_FN(get_rotated_slot_index, 0x802CB478);
US_FN(get_oriented_x_offset, 0x802CB4C4);
US_FN(count_active_team_figures, 0x802CB4F4);
US_FN(get_signed_angle_sector, 0x802CB900);
US_FN(get_nearer_ball_chaser, 0x802CBC00);
US_FN(find_nearest_point_to_ball_reference, 0x802CD880);
US_FN(order_team_players_by_position, 0x802CD99C);
US_FN(fill_team_distance_list, 0x802CEDB8);
US_FN(sort_float_keyed_pairs, 0x802D0770);
US_FN(sort_bytes_ascending, 0x802D0818);
US_FN(measure_team_players_to_ball, 0x802D0888);
US_FN(count_players_near_ball, 0x802D0C5C);

} // namespace us::match::fn

namespace us::match::ram {

using namespace ::us::ram;

// The action handler table of the frame loop's data: one routine address per action id 0-200
// (the dispatcher stores every id it is given before its set-up, up to the 200 it ends on, and
// the ids it sets up run 2 to 150). The table's words past id 137 lie where the overlay's data
// holds other tables (the replay's preset angles from 0x801ED5D8 on), which no id the game sets
// up reaches.
constexpr uint32_t action_handler_count = 201;
inline namespace rom_data {
constexpr global_array<routine_address, action_handler_count> action_handler_table{0x801ED3B0};
} // namespace rom_data

// Penalty-area rectangles {z max, z min, x max, x min}: the area at the +z end, then the -z end.
inline namespace rom_data {
constexpr uint32_t penalty_area_plus_z = 0x802D1B60;
constexpr uint32_t penalty_area_minus_z = 0x802D1B70;
} // namespace rom_data

// The scene byte (4 while the match view is drawn), the 3D point whose screen position the
// distance measure takes, and the figure that stands in for the ball while ball flag 0x1 is set.
constexpr global<uint32_t> ball_marker{0x802B9EB4};

// The match radar's display lists in section 23's zero area: two halves, the one the game state's
// frame-buffer half names rebuilt each frame, and the write pointer into the one being built.
constexpr uint32_t radar_lists = 0x802B8AE8;
constexpr uint32_t radar_half_bytes = 2400;
constexpr global<uint32_t> radar_write_pointer{0x802B8AE0};
// The aim marker's blocks in section 24, one per frame-buffer half, the one the game state's
// frame-buffer half names written each frame: the quad's four vertices, the arrow's seven and the
// base object's display list, with the write pointer into the list being built.
constexpr uint32_t aim_marker_quad_vertices = 0x802DC540;
constexpr uint32_t aim_marker_quad_block = 64;
constexpr uint32_t aim_marker_arrow_vertices = 0x802DB0C0;
constexpr uint32_t aim_marker_arrow_block = 0x70;
constexpr uint32_t aim_marker_lists = 0x802DC608;
constexpr uint32_t aim_marker_list_bytes = 0xF0;
constexpr global<uint32_t> aim_marker_list_write{0x802DC604};
// The radar's scene object, its static list and palette A (outlines, the controllers' first
// layer, the ball) in section 23's data, and the team palettes by side in the main segment's data.
constexpr global<uint32_t> radar_object{0x802B72E0};
inline namespace rom_data {
constexpr uint32_t radar_static_list = 0x802B7220;
} // namespace rom_data
constexpr uint32_t radar_palette = 0x802B6D28;
constexpr uint32_t radar_side_0_palette = 0x80088AE8;
constexpr uint32_t radar_side_1_palette = 0x80088B08;
// Per controller set-up (0-8) and control record (0-4): the marker's colour column (section 23's
// data) and palette (the main segment's data).
inline namespace rom_data {
constexpr uint32_t radar_colour_columns = 0x802B72B0;
constexpr uint32_t radar_palette_choices = 0x80088CD0;
} // namespace rom_data

// The ball sprite's objects in section 23's zero area: the sprite root's child and the shadow
// (the root is the engine's ball object, the landing marker the ball marker), and the byte that
// defers the objects' creation by a frame.
constexpr global<uint32_t> ball_sprite_child{0x802B8AD0};
constexpr global<uint32_t> ball_sprite_shadow{0x802B8AD4};
constexpr global<uint8_t> skip_next_ball_sprite_creation{0x802B8AD8};
// The ball sprite's data in section 23: the picture last copied, the list that loads it, the
// angle unit of the objects' angles per radian, the root lists (practice, match, pale ball), the
// child's, the shadow's and the landing marker's lists.
constexpr global<uint32_t> ball_sprite_shown_picture{0x802B7218};
constexpr uint32_t ball_sprite_texture_load = 0x802B6E88;
inline namespace rom_data {
constexpr global<double> ball_sprite_angle_scale{0x802B8950};
constexpr uint32_t ball_sprite_root_list_practice = 0x802B6EC8;
constexpr uint32_t ball_sprite_root_list = 0x802B6F48;
constexpr uint32_t ball_sprite_root_list_pale = 0x802B6FC8;
constexpr uint32_t ball_sprite_child_list = 0x802B7048;
constexpr uint32_t ball_sprite_shadow_list = 0x802B7110;
constexpr uint32_t landing_marker_list = 0x802B7190;
} // namespace rom_data

// The effect root that the pitch effects, the trail images and the line marker hang under.
constexpr global<uint32_t> effect_root{0x8026E3F0};
// The pooled pitch effects in section 49's zero area: sixteen records, each holding its node's two
// display lists, the one the frame-buffer half names rebuilt each frame.
constexpr uint32_t pooled_effect_pool = 0x8026E3F8;
constexpr uint32_t pooled_effect_count = 16;
constexpr uint32_t pooled_effect_bytes = 336;
constexpr uint32_t pooled_effect_list_offset = 0x20;
constexpr uint32_t pooled_effect_list_bytes = 152;
// The trail slots that the pool's initialisation clears.
constexpr uint32_t trail_slot_records = 0x8026F8F8;
// The ball's 32 x 32 picture, which the trail images show too.
constexpr uint32_t ball_picture_buffer = 0x8021EB40;
// Kernel data: the set-up list every effect quad calls first.
inline namespace rom_data {
constexpr uint32_t effect_setup_list = 0x80088EE8;
} // namespace rom_data

// The goal nets' display lists in the match overlays' data: the static net, the net drawn from the
// deformable vertex arrays, and the two lists the nets' second list word names, in the penalty
// scene and otherwise.
inline namespace rom_data {
constexpr uint32_t static_net_list = 0x8026ABF8;
constexpr uint32_t bulging_net_list = 0x8026AD08;
} // namespace rom_data
constexpr uint32_t penalty_net_list = 0x8026ABD8;
inline namespace rom_data {
constexpr uint32_t match_net_list = 0x8026ABE8;
} // namespace rom_data

// The team images' display lists in the overlay's data: the drawing set-up of both images, and
// one image's texture load from segments 5 and 11.
inline namespace rom_data {
constexpr uint32_t team_images_setup_list = 0x80269150;
constexpr uint32_t team_image_load_list = 0x80269188;
} // namespace rom_data

} // namespace us::match::ram

// The match overlays' per-frame hooks the kernel's frame sequence calls.
namespace us::match::fn {
US_FN(draw_frame_effect, 0x8023E684);
US_FN(draw_team_images, 0x8023F1B0);
US_FN(draw_team_image, 0x8023EE30);
} // namespace us::match::fn

// Match props (section 49): the goal nets, the pooled pitch effects, the ball trail images and
// pitch markers, and the frame particle effect.
namespace us::match::fn {
US_FN(init_effect_particles, 0x8023D670);
US_FN(fill_halfwords, 0x8023DA54);
US_FN(measure_camera_shift, 0x8023DDEC);
US_FN(measure_camera_turn, 0x8023DE90);
US_FN(update_effect_camera, 0x8023E0FC);
US_FN(draw_effect_particle, 0x8023E2A8);
US_FN(net_grid_distance, 0x80248890);
US_FN(bulge_net_vertex, 0x802488C4);
US_FN(bulge_goal_net, 0x80248AF0);
US_FN(clamp_net_coordinates, 0x80248C2C);
US_FN(locate_ball_on_goal_net, 0x80248C98);
US_FN(step_net_settle_counter, 0x80248E5C);
US_FN(reset_record_80271c38, 0x80248EC0);
US_FN(create_goal_nets, 0x80248EEC);
US_FN(free_goal_nets, 0x80248FE4);
US_FN(update_goal_nets, 0x80249018);
US_FN(get_goal_net_contact_flag, 0x80249198);
US_FN(track_ball_for_goal_nets, 0x802491D4);
US_FN(save_goal_net_state, 0x80249324);
US_FN(restore_goal_net_state, 0x80249368);
US_FN(record_pooled_effects, 0x8024A420);
US_FN(replay_pooled_effects, 0x8024A4AC);
US_FN(update_pooled_effects, 0x8024A61C);
US_FN(init_pooled_effects, 0x8024A6C8);
US_FN(free_pooled_effects, 0x8024A7DC);
US_FN(take_free_pooled_effect, 0x8024A844);
US_FN(build_pooled_effect_display_list, 0x8024A9A8);
US_FN(step_ground_effect, 0x8024ACD4);
US_FN(step_rising_effect, 0x8024AEE8);
US_FN(take_free_trail_slot, 0x8024B248);
US_FN(spawn_trail_image, 0x8024B2B4);
US_FN(build_trail_display_list, 0x8024B350);
US_FN(step_trail_image, 0x8024B4F0);
US_FN(build_trail_display_lists, 0x8024B58C);
US_FN(update_trail_images, 0x8024B5EC);
US_FN(create_line_marker, 0x8024B640);
US_FN(free_line_marker, 0x8024B718);
US_FN(get_line_marker_z, 0x8024B748);
US_FN(replay_line_marker, 0x8024B77C);
US_FN(step_spinning_marker, 0x8024B81C);
US_FN(create_spinning_marker, 0x8024B8A4);
US_FN(free_overlay49_scene_object, 0x8024B940);
} // namespace us::match::fn

namespace us::match::ram {
// The word (section 49's data) that names the goal nets' table of four vertex grids.
inline namespace rom_data {
constexpr global<uint32_t> net_grid_table{0x8026BC40};
} // namespace rom_data
} // namespace us::match::ram

// Match props (section 23): the ball sprite objects and the match radar.
namespace us::match::fn {
US_FN(update_ball_sprite, 0x802A90EC);
US_FN(update_landing_marker, 0x802A9508);
US_FN(request_deferred_scene_objects, 0x802A9678);
US_FN(free_ball_sprite_objects, 0x802A96FC);
US_FN(map_radar_point_flat, 0x802A9780);
US_FN(map_radar_point_perspective, 0x802A9938);
US_FN(draw_match_radar, 0x802A9C50);
US_FN(create_pending_scene_object, 0x802AA46C);
US_FN(recreate_pending_scene_object, 0x802AA4D4);
} // namespace us::match::fn

// The action replay (section 2): the frame recorder, the restore and playback; and the
// recording frame playback of the match logic (section 49).
namespace us::match::fn {
US_FN(run_replay_playback_step, 0x801E8220);
US_FN(advance_replay_playback, 0x801EAB30);
US_FN(apply_replay_frame_for_view, 0x801EAC20);
US_FN(apply_replay_frame_at_read_index, 0x801EACEC);
US_FN(apply_replay_frame, 0x801EAD10);
US_FN(skip_next_replay_record, 0x801EB01C);
US_FN(record_replay_frame_now, 0x801EB030);
US_FN(record_replay_frame_each_frame, 0x801EB054);
US_FN(record_replay_frame, 0x801EB174);
US_FN(reset_replay_control, 0x801EB70C);
US_FN(reset_replay_control_keep_recording, 0x801EB744);
US_FN(get_value_4095, 0x80254900);
US_FN(replay_recording_frame, 0x8025C280);
} // namespace us::match::fn

// The pause toggle (section 2).
namespace us::match::fn {
US_FN(open_pause_screen, 0x801DE378);
US_FN(check_start_buttons, 0x801DFDFC);
US_FN(check_resume_button, 0x801DFF68);
US_FN(step_pause_buttons, 0x801E000C);
US_FN(apply_pause_toggle, 0x801E0050);
US_FN(check_pause_buttons, 0x801E0128);
US_FN(toggle_pause_side0, 0x801E01B0);
US_FN(toggle_pause_side1, 0x801E01DC);
US_FN(request_pause_toggle_side1, 0x801E0208);
US_FN(request_pause_toggle_side0, 0x801E0244);
} // namespace us::match::fn

// The pause screen: its menu, the replay, camera and quit pages and the key-repeat stepper they
// share (section 2).
namespace us::match::fn {
US_FN(pause_frame_step, 0x801DE710);
US_FN(pulse_menu_highlight, 0x801DE7B0);
US_FN(draw_pause_menu_cursor, 0x801DE84C);
US_FN(toggle_team_flag_from_menu, 0x801DE92C);
US_FN(draw_team_flag_indicators, 0x801DE9F4);
US_FN(func_801DECBC_ovl_289BA0, 0x801DECBC);
US_FN(step_menu_value, 0x801DEF6C);
US_FN(replay_page_step, 0x801DF15C);
US_FN(open_camera_page, 0x801DF298);
US_FN(camera_page_step, 0x801DF4AC);
US_FN(show_setting_value, 0x801DF7FC);
US_FN(open_quit_page, 0x801DF9CC);
US_FN(quit_page_step, 0x801DFAD8);
US_FN(func_801E0280_ovl_289BA0, 0x801E0280);
US_FN(add_controller_to_pause_input, 0x801E03A8);
US_FN(show_camera_notice, 0x801E1734);
} // namespace us::match::fn

// The replay viewer, its set-up and exit, and the switch into a replay (section 2).
namespace us::match::fn {
US_FN(start_replay_from_match, 0x801E8FD4);
US_FN(set_up_replay_view, 0x801E8980);
US_FN(set_replay_height_offset, 0x801E8DB4);
US_FN(aim_view_at_ball, 0x801E8DF4);
US_FN(func_801E9064_ovl_289BA0, 0x801E9064);
US_FN(enter_replay_viewer, 0x801E9194);
US_FN(set_replay_camera_preset, 0x801E92E4);
US_FN(run_replay_autoplay, 0x801E9444);
US_FN(run_goal_replay_autoplay, 0x801E9504);
US_FN(rewind_goal_replay, 0x801E95D8);
US_FN(run_viewer_menu, 0x801E962C);
US_FN(run_viewer_playback, 0x801E96C0);
US_FN(run_viewer_normal_speed, 0x801E97A0);
US_FN(run_viewer_camera, 0x801E9860);
US_FN(leave_replay_viewer, 0x801E9884);
US_FN(finish_replay_viewer, 0x801E9984);
US_FN(restore_view_after_replay, 0x801E9B7C);
US_FN(seed_stick_from_dpad, 0x801E9C64);
US_FN(step_slow_playback, 0x801E9CBC);
US_FN(step_replay_read_index, 0x801E9D5C);
US_FN(show_direction_icon, 0x801E9E64);
US_FN(apply_stick_speed, 0x801E9E9C);
US_FN(show_replay_menu, 0x801E9EE8);
US_FN(show_speed_panel, 0x801EA080);
US_FN(show_play_icon, 0x801EA0C8);
US_FN(show_step_icon, 0x801EA110);
US_FN(show_forward_icon, 0x801EA158);
US_FN(show_backward_icon, 0x801EA1A0);
US_FN(show_normal_speed_icons, 0x801EA1E8);
US_FN(blink_viewer_prompt, 0x801EA244);
US_FN(orbit_replay_camera, 0x801EA29C);
US_FN(check_viewer_buttons, 0x801EA3D4);
US_FN(check_viewer_exit, 0x801EA57C);
US_FN(get_viewer_buttons, 0x801EA6AC);
US_FN(zoom_replay_camera, 0x801EA6F8);
US_FN(step_replay_zoom, 0x801EA724);
US_FN(show_zoom_icon, 0x801EA7CC);
US_FN(show_camera_icon, 0x801EA820);
US_FN(steer_replay_camera_by_buttons, 0x801EA870);
US_FN(steer_replay_camera, 0x801EA96C);
US_FN(reset_replay_view_camera, 0x801EA9F0);
US_FN(prepare_restart_view_after_scene, 0x801EAA68);
// The stadium and team palette rows the scoreboard set-up has filled at match start.
US_FN(set_up_match_palettes, 0x801ED050);
} // namespace us::match::fn

namespace us::match::ram {
// The pause toggle's side, its frame flag, and the menu's highlight value, its direction and
// the byte that skips the menu's next frame.
constexpr global<uint8_t> pause_side{0x80130815};
constexpr global<uint8_t> pause_toggled{0x80130816};
// Per play phase (the match logic's data): 0 forbids pausing in it.
inline namespace rom_data {
// Play phases run 0 to 16 (the shoot-out's); the table's bytes reach the role markers at 0x801ED300.
constexpr uint32_t pause_permission_entries = 20;
constexpr global_array<uint8_t, pause_permission_entries> pause_permission{0x801ED2EC};
} // namespace rom_data
constexpr global<uint8_t> menu_highlight{0x801ED960};
constexpr global<uint8_t> menu_highlight_direction{0x801ED961};
constexpr global<uint8_t> menu_skip_frame{0x801ED962};
// The pause screen's page, the menu cursor and the stepper's two repeat counters, the page step
// and the rows of the camera and quit pages.
constexpr global<uint8_t> pause_page{0x80130812};
constexpr global<uint8_t> menu_cursor{0x8013080F};
constexpr global_array<uint8_t, 2> menu_repeat_counters{0x80130810};
constexpr global<uint8_t> pause_step{0x80130814};
constexpr global<int8_t> replay_page_wait{0x8013082D};
constexpr global<uint8_t> camera_cursor{0x80130818};
constexpr global<uint8_t> camera_changed{0x80130819};
constexpr global<uint8_t> quit_cursor{0x8013081A};
// The steering controllers' input: stick x and y sums, held and pressed buttons ORed.
constexpr global<int16_t> pause_input_x{0x801307DC};
constexpr global<int16_t> pause_input_y{0x801307DE};
constexpr global<uint16_t> pause_input_held{0x801307E0};
constexpr global<uint16_t> pause_input_pressed{0x801307E2};
// The kept copies of the three camera settings.
constexpr global<uint8_t> camera_view_setting_copy{0x80136153};
constexpr global<uint8_t> camera_elevation_setting_copy{0x80136151};
constexpr global<uint8_t> camera_distance_setting_copy{0x80136152};
// The transition emblem's state word: the replay page and the viewer request it through it.
constexpr global<int32_t> frame_hook_request{0x801ED9E0};
// The replay viewer: its state (game state +0x36), playback speed, icon counter, direction and
// speed accumulator, the prompt's blink, the orbit sense, the icon steps, the teams' bytes kept
// while it runs and the camera kept from the paused match.
constexpr global<uint8_t> viewer_state{0x8013DF2E};
constexpr global<uint8_t> playback_speed{0x801307FF};
constexpr global<uint8_t> speed_icon_counter{0x80130800};
constexpr global<uint8_t> playback_direction{0x80130801};
constexpr global<uint8_t> speed_accumulator{0x80130802};
constexpr global<uint8_t> prompt_blink_countdown{0x80130803};
constexpr global<uint8_t> prompt_blink_phase{0x80130804};
constexpr global<uint8_t> zoom_icon_step{0x80130808};
constexpr global<uint8_t> camera_icon_step{0x80130809};
constexpr global<uint8_t> orbit_sense{0x8013080A};
constexpr global<uint8_t> height_icon_step{0x8013080B};
constexpr global_array<uint8_t, 2> viewer_team_bytes{0x8013080C};
constexpr global<float> saved_camera_distance{0x8013078C};
constexpr global<float> saved_camera_pitch{0x80130790};
constexpr global<float> saved_camera_base_yaw{0x80130794};
constexpr global<float> saved_camera_script_state{0x80130798};
constexpr global<float> saved_camera_focus_x{0x8013079C};
constexpr global<float> saved_camera_focus_z{0x801307A0};
constexpr global<float> saved_camera_yaw_offset{0x801307A4};
constexpr global<uint16_t> goal_replay_passes{0x801ED990};
constexpr global<uint16_t> goal_replay_variant{0x801ED992};
constexpr global<uint16_t> viewer_hides_panels{0x801ED994};
constexpr global<uint8_t> viewer_exit_started{0x801ED996};
// The goal replay's preset angles (32 halfwords) and the speed icons (5 per direction).
inline namespace rom_data {
constexpr global_array<int16_t, 32> replay_camera_presets{0x801ED5D8};
constexpr global_array<uint16_t, 10> speed_icon_images{0x801ED618};
} // namespace rom_data
// The inset view's elevation and azimuth and its eye.
constexpr global<float> inset_elevation{0x801ED5D0};
constexpr global<float> inset_azimuth{0x801ED5D4};
constexpr global_array<float, 3> inset_eye{0x800CAA68};
} // namespace us::match::ram

// Figure motion: movement and ball carry, turning, animation and head look, model transform,
// speed control, facing tests, formation targets and ball-line geometry (section 24).
namespace us::match::fn {
US_FN(update_object_model_transform, 0x802CAC34);
US_FN(stop_horizontal_motion, 0x802CB818);
US_FN(check_heading_towards_attack, 0x802CB828);
US_FN(get_facing_sector_to_reference, 0x802CB9A4);
US_FN(snap_target_angle_to_reverse, 0x802CBB64);
US_FN(predict_position_along_heading, 0x802CBC80);
US_FN(simulate_run_to_last_toucher, 0x802CBD00);
US_FN(simulate_run_to_ball_path_step, 0x802CBDFC);
US_FN(find_best_run_step_count, 0x802CBF54);
US_FN(accelerate_then_brake, 0x802CC054);
US_FN(set_animation_at_frame, 0x802CC558);
US_FN(sync_animation_to_arrival, 0x802CC5A8);
US_FN(clear_model_flag_0x10, 0x802CCB78);
US_FN(record_model_flag_0x10, 0x802CCBA4);
US_FN(set_velocity_from_heading, 0x802CCBD0);
US_FN(reduce_speed, 0x802CCC38);
US_FN(apply_vertical_motion_with_gravity, 0x802CD6C4);
US_FN(apply_horizontal_velocity, 0x802CD70C);
US_FN(step_angle_towards, 0x802CD730);
US_FN(update_ball_direction_from_reference, 0x802CE040);
US_FN(place_ball_at_distance_from_holder, 0x802CE0E4);
US_FN(place_ball_ahead_of_holder, 0x802CE174);
US_FN(set_model_flag_8, 0x802CE274);
US_FN(clear_model_flag_8_unless_holder, 0x802CE288);
US_FN(step_angle_towards_unwrapped, 0x802CE2C4);
US_FN(limit_heading_to_inward_cone, 0x802CE344);
US_FN(turn_angle_in_direction, 0x802CE398);
US_FN(turn_angle_towards, 0x802CE498);
US_FN(turn_facing_with_side_rule, 0x802CE5C4);
US_FN(select_words_by_flags, 0x802CF2A0);
US_FN(set_animation, 0x802CFE9C);
US_FN(set_animation_past_header, 0x802CFEEC);
US_FN(is_model_state_bit_clear, 0x802CFF44);
US_FN(interpolate_keyed_curve, 0x802CFF88);
US_FN(move_by_animation_curve, 0x802D004C);
US_FN(move_sideways_by_animation_curve, 0x802D00B8);
US_FN(set_model_look_direction, 0x802D0158);
US_FN(start_look_around, 0x802D01C0);
US_FN(step_look_around_sweep, 0x802D01F8);
US_FN(start_fixed_look, 0x802D0354);
US_FN(step_look_towards_ball, 0x802D038C);
US_FN(find_nearest_ball_path_step, 0x802D04F8);
US_FN(set_player_formation_target, 0x802D0A40);
US_FN(get_current_ball_player, 0x802D0B14);
US_FN(check_player_control_state, 0x802D0BCC);
US_FN(clamp_angle_to_interval, 0x802D1050);
US_FN(intersect_ball_line_with_circle, 0x802D1278);
// The player overlay's bounds test (section 1).
US_FN(is_value_between, 0x801D0BBC);
// The ball-meeting code's turn slow-down; its game address is not known.
US_FN(scale_speed_by_turn_cosine, 0xC0105000);
} // namespace us::match::fn

namespace us::match::ram {
// The animation table (one data address per id, 775 words: ids of 775 and above are taken as 2),
// the bit set of animation states and the mask of each bit within a byte of it.
constexpr uint32_t animation_count = 775;
inline namespace rom_data {
constexpr global_array<uint32_t, animation_count> animation_table{0x802D1C80};
} // namespace rom_data
constexpr uint32_t animation_state_count = 544;
constexpr uint32_t animation_state_bit_bytes = 68; // a bit per state
static_assert(animation_state_bit_bytes * 8 == animation_state_count);
inline namespace rom_data {
constexpr global_array<uint8_t, animation_state_bit_bytes> animation_state_bits{0x802D1C10};
constexpr global_array<uint8_t, 8> bit_masks{0x802D1C54};
} // namespace rom_data
// Depth offsets of the formation positions, by the position class.
constexpr global_array<int16_t, 4> formation_depth_offsets{0x802D1C5C};
// The double that turns a facing into degrees, and the copy of a figure's mirror flag.
inline namespace rom_data {
constexpr global<double> degrees_per_radian{0x802DB5E0};
} // namespace rom_data
constexpr global<uint8_t> mirror_flag_copy{0x802DBDF8};
// The recorded kicker (also the sector test's "no request" word), the figure the sector test
// names, and the power shooter.
constexpr global<uint32_t> recorded_kicker{0x802DBCD0};
constexpr global<uint32_t> sector_test_figure{0x802DBCD4};
constexpr global<uint32_t> power_shooter{0x802DBCE4};
} // namespace us::match::ram

// Player ratings and rating modifiers, condition factors, stamina and running speed, rumble and
// control state (sections 2 and 24).
namespace us::match::fn {
US_FN(add_situation_rating_bonuses, 0x801EC8D0);
US_FN(is_important_goal_situation, 0x801ECB20);
US_FN(add_tally_rating_bonus, 0x801ECB80);
US_FN(add_extra_period_rating_bonus, 0x801ECC0C);
US_FN(add_important_goal_rating_bonus, 0x801ECC68);
US_FN(apply_important_goal_rating_penalty, 0x801ECCAC);
US_FN(add_flagged_figure_rating_bonus, 0x801ECD18);
US_FN(apply_rating_modifiers, 0x801ECD48);
US_FN(empty_motion_routine, 0x802CAC18);
US_FN(empty_motion_routine_2, 0x802CB4BC);
US_FN(check_match_mode_4_5_9, 0x802CB524);
US_FN(request_sound_if_nonzero, 0x802CB56C);
US_FN(get_player_form_bonus, 0x802CB7E4);
US_FN(test_not_holder_and_closer, 0x802CC488);
US_FN(test_moving_or_loose_possession, 0x802CC4C0);
US_FN(copy_word_pairs, 0x802CC51C);
US_FN(compute_team_condition_factor, 0x802CCC74);
US_FN(compute_team_scale_factors, 0x802CCD88);
US_FN(drain_player_stamina, 0x802CCDBC);
US_FN(update_running_speed, 0x802CCF2C);
US_FN(update_running_speed_by_stick, 0x802CD0D4);
US_FN(update_running_speed_clamped, 0x802CD15C);
US_FN(compute_jump_velocity, 0x802CD1F0);
US_FN(pick_side_from_player_trait_broad, 0x802CD2EC);
US_FN(pick_side_from_player_trait, 0x802CD328);
US_FN(is_player_trait_one_sided, 0x802CD364);
US_FN(get_side_trait_factor, 0x802CD388);
US_FN(compute_player_rating, 0x802CD41C);
US_FN(compute_player_rating_biased, 0x802CD4A4);
US_FN(limit_modified_rating, 0x802CD52C);
US_FN(init_figure_motion_from_ratings, 0x802CD568);
US_FN(find_best_jumper_in_list, 0x802CD92C);
US_FN(rumble_for_figure, 0x802D0564);
US_FN(rumble_player_controller, 0x802D0670);
US_FN(rumble_controlled_player, 0x802D069C);
US_FN(rumble_by_figure_counter, 0x802D06C8);
US_FN(rumble_by_figure_counter_wide, 0x802D071C);
US_FN(request_team_sound_from_table, 0x802D0B54);
US_FN(check_match_mode_5_unassigned, 0x802D0C28);
US_FN(get_attribute_rating_base, 0x802D16F0);
// The goal history's score situation (section 24) and the engine's rumble request.
US_FN(get_score_situation_after_goal, 0x802C977C);
US_FN(set_rumble, 0x8003EB54);
} // namespace us::match::fn

namespace us::match::ram {
// Rating modifiers: position masks by position role, and the two tally bonus tables.
inline namespace rom_data {
constexpr global_array<uint16_t, 12> position_masks{0x801ED6A0};
constexpr global_array<uint8_t, 5> situation_tally_bonus{0x801ED6B8};
constexpr global_array<uint8_t, 5> trait_tally_bonus{0x801ED6C0};
} // namespace rom_data
// Ratings: the base value of each attribute value, the alternation byte, the table of the
// sprint-scale attribute, and the speed line's three doubles.
inline namespace rom_data {
constexpr uint32_t rating_base_table = 0x802DAEF0;
constexpr global<uint8_t> rating_alternation{0x802DAF54};
} // namespace rom_data
inline namespace rom_data {
constexpr global_array<uint8_t, 16> sprint_attribute_table{0x802D1BC0};
constexpr global_array<double, 3> speed_line{0x802DB5E8};
} // namespace rom_data
// The shot's constants: the base elevation units (the main segment's float), the elevation
// unit, the under-the-bar search's step, the power shot's facing window and the control value's
// elevation scale and offset (the motion library's doubles).
inline namespace rom_data {
constexpr global<float> shot_base_elevation_units{0x8007CE98};
constexpr global<double> shot_elevation_unit{0x802DB500};
constexpr global<double> shot_elevation_step{0x802DB4D8};
constexpr global<double> power_shot_window{0x802DB4F8};
constexpr global<double> shot_control_scale{0x802DB508};
constexpr global<double> shot_control_offset{0x802DB510};
// The referee's gesture of each signal kind (bits 0-13 the animation, bits 14 and 15 the props),
// the second table for the officials' style 2; the action record the booked offender of a decided
// foul gets (set-piece section data).
constexpr uint32_t referee_signal_kinds = 12;
constexpr global_array<uint16_t, referee_signal_kinds> referee_second_signal_table{0x80268258};
constexpr global_array<uint16_t, referee_signal_kinds> referee_signal_table{0x80268270};
constexpr uint32_t decided_offender_record = 0x802770A4;
// The packed kicks' elevation code scales: the ground distance's, the launch's and the flight
// time's (radians per elevation unit).
constexpr global<double> ground_elevation_scale{0x802DB468};
constexpr global<double> launch_elevation_scale{0x802DB4A0};
constexpr global<double> flight_elevation_scale{0x802DB4A8};
} // namespace rom_data
// Condition factors: form bonuses by form level, the match-length factors, the two condition
// settings and the team trait bytes by team id.
inline namespace rom_data {
constexpr global_array<int16_t, 8> form_bonus_table{0x802D1B50};
constexpr global_array<float, 4> match_length_factors{0x802D1BB0};
} // namespace rom_data
using us::engine::ram::match_length_setting; // the engine's settings byte
constexpr global<int8_t> second_condition{0x80131074};
inline namespace rom_data {
constexpr uint32_t team_trait_bytes = 0x802D1A9C;
} // namespace rom_data
// Rumble and control state: the controller configuration (8 = rumble off), the assignment of
// controllers to teams (9 signed bytes per controller), the per-team control bytes, the team
// sound table and the byte that leaves mode 5's featured player unassigned.
constexpr global<uint8_t> control_layout{0x800A0602};
// The logical button bit of each of the six configurable controller buttons.
inline namespace rom_data {
constexpr global_array<uint16_t, 6> button_layout_bits{0x801DBB80};
} // namespace rom_data
constexpr uint32_t controller_configurations = 9;
inline namespace rom_data {
constexpr global_array<int8_t, 4 * controller_configurations> controller_assignment{0x8007DA34};
} // namespace rom_data
constexpr global_array<uint8_t, 4> team_control_any{0x80131087};
constexpr global_array<uint8_t, 4> team_control_first_only{0x8013108B};
// The match start's masks of the two team_control_any bytes, a row of two per controller set-up
// (section-55 data).
inline namespace rom_data {
constexpr global_array<uint8_t, 2 * controller_configurations> team_control_option_masks{0x8022BB9C};
constexpr global_array<uint16_t, 14> team_sound_table{0x802D1C64};
} // namespace rom_data
} // namespace us::match::ram

// The kicks' data that comes with the game: the main segment's tuning floats and the motion
// library's tables and doubles (section 24), with the match logic's and the set-piece
// sub-module's records the restarts and receptions name.
namespace us::match::ram {
inline namespace rom_data {
// The side-net hit's rumble strength (the post's and the bar's is `rumble_strength`) and the
// drop's rebound factor.
constexpr global<float> net_rumble_strength{0x8007CC98};
constexpr global<float> net_drop_rebound{0x8007CE8C};
// The power shot: the power shooter's turn count (read as a float) and its rating bonus scale.
constexpr uint32_t power_shot_turn_value = 0x8007CD80;
constexpr uint32_t power_shot_scale = 0x8007CF80;
// The height of the pitch map's aim line.
constexpr global<float> pitch_map_y{0x8007CDDC};
// The radius within which an opponent puts a figure under pressure.
constexpr global<float> pressure_radius{0x8007CEB4};
// The scaled flight plan: the packed table's elevation and speed code scales, the gravity and
// the deceleration it plans with.
constexpr uint32_t plan_elevation_code_scale = 0x8007CEB8;
constexpr uint32_t plan_speed_code_scale = 0x8007CEBC;
constexpr uint32_t scaled_plan_gravity = 0x8007CEC0;
constexpr uint32_t scaled_plan_deceleration = 0x8007CEC4;
// The charged lob: its gravity, and the vertical and horizontal speeds' base and slope by the
// hold fraction.
constexpr uint32_t charged_lob_gravity = 0x8007CEC8;
constexpr uint32_t charged_lob_vertical_base = 0x8007CECC;
constexpr uint32_t charged_lob_vertical_slope = 0x8007CED0;
constexpr uint32_t charged_lob_horizontal_base = 0x8007CED4;
constexpr uint32_t charged_lob_horizontal_slope = 0x8007CED8;
// The assisted flick: horizontal speed and vertical factor along the facing and along the aim;
// the assisted touches' vertical speed and size: a juggle along the facing, one along the stick,
// any other touch.
constexpr uint32_t assisted_flick_facing_speed = 0x8007CEDC;
constexpr uint32_t assisted_flick_aim_speed = 0x8007CEE4;
constexpr uint32_t assisted_flick_aim_vertical_factor = 0x8007CEE8;
constexpr uint32_t assisted_flick_facing_vertical_factor = 0x8007CEEC;
constexpr uint32_t assisted_juggle_facing_size = 0x8007CEF0;
constexpr uint32_t assisted_juggle_facing_vertical = 0x8007CEF4;
constexpr uint32_t assisted_juggle_stick_size = 0x8007CEF8;
constexpr uint32_t assisted_touch_size = 0x8007CEFC;
constexpr uint32_t assisted_touch_vertical = 0x8007CF00;
constexpr uint32_t assisted_juggle_stick_vertical = 0x8007CF04;
// The lead pass to a figure: the frames ahead, the flight time and the height factor.
constexpr uint32_t lead_pass_frames = 0x8007CF08;
constexpr uint32_t lead_pass_flight_time = 0x8007CF0C;
constexpr uint32_t lead_pass_height_factor = 0x8007CF10;
// The inaccurate pass's divisor of the receiver's distance.
constexpr uint32_t pass_lead_divisor = 0x8007CF20;
// The skilled power kick of a set piece: horizontal base and slope near and far, and the far
// kick's vertical speed.
constexpr uint32_t power_kick_near_base = 0x8007CF38;
constexpr uint32_t power_kick_near_slope = 0x8007CF3C;
constexpr uint32_t power_kick_far_base = 0x8007CF40;
constexpr uint32_t power_kick_far_slope = 0x8007CF44;
constexpr uint32_t power_kick_far_vertical = 0x8007CF48;
// The receiver passes: a lofted pass's allowance for the ball's height, and the kind-1 through
// pass's vertical speed and speed limit.
constexpr uint32_t lofted_pass_height_allowance = 0x8007CF4C;
constexpr uint32_t kind_1_through_vertical = 0x8007CF50;
constexpr uint32_t kind_1_through_speed_limit = 0x8007CF54;
// The pass speed's {base, rating slope} with the ball held and loose, and the distance slope.
constexpr uint32_t held_pass_speed_pair = 0x8007CF5C;
constexpr uint32_t loose_pass_speed_pair = 0x8007CF64;
constexpr uint32_t pass_distance_slope = 0x8007CF6C;
// The tricks' 12-byte records {lateral, height factor, forward} (the player-behaviour overlay's
// data).
constexpr uint32_t trick_records = 0x801DBBDC;
// The penalty's cue records (the match logic's data): over the bar, wide on the kicker's side
// and on the other, caught, caught in a shoot-out, scored in a shoot-out.
constexpr uint32_t penalty_over_cue_record = 0x8026C048;
constexpr uint32_t penalty_wide_same_side_cue_record = 0x8026C050;
constexpr uint32_t penalty_wide_other_side_cue_record = 0x8026C058;
constexpr uint32_t penalty_caught_cue_record = 0x8026C0A8;
constexpr uint32_t penalty_caught_shoot_out_cue_record = 0x8026C0B0;
constexpr uint32_t penalty_scored_shoot_out_cue_record = 0x8026C0C0;
// The routine words the challenges and ball actions append to a figure's player list: the
// lunge's (without the ball; holding it, two; holding it on a second lunge), the run and slow
// action's, the block jump's and animation 279's.
constexpr uint32_t lunge_hold_list_record_a = 0x80276670;
constexpr uint32_t lunge_hold_list_record_b = 0x80276678;
constexpr uint32_t lunge_list_record = 0x80276680;
constexpr uint32_t run_slow_list_record = 0x802766D8;
constexpr uint32_t block_jump_list_record = 0x80276738;
constexpr uint32_t animation_279_list_record = 0x80276740;
constexpr uint32_t lunge_second_list_record = 0x80276820;
// The ball's speed curve: 102 entries {u16 speed x 4096, u16 distance x 16}.
constexpr uint32_t ball_speed_curve = 0x8027FB04;
// The computer shot's aim: modulus and minimum by aim style, the button aims (16 rows of two
// columns), and the stick thresholds of the two axes.
constexpr uint32_t shot_aim_style_moduli = 0x802D1800;
constexpr uint32_t shot_aim_style_minimums = 0x802D180C;
constexpr global_array<int16_t, 32> shot_button_aims{0x802D1818};
constexpr uint32_t shot_stick_a_threshold = 0x802DB4B0;
constexpr uint32_t shot_stick_b_threshold = 0x802DB4B8;
// The zone pairs (16 x 16 bytes) whose non-zero entry sends the holder's partner running at goal.
constexpr global_array<uint8_t, 256> zone_pair_runs{0x802D1858};
// The pass error by the opponents' aim style (their team's byte +0xE47, which runs 0 to 4).
constexpr global_array<int16_t, 5> pass_error_table{0x802D1964};
// Per kick kind: the flick's vertical speed, and the speed caps of the lofted requested and
// through passes.
constexpr uint32_t flick_vertical_speeds = 0x802D1970;
constexpr uint32_t requested_pass_speed_caps = 0x802D1980;
constexpr uint32_t through_pass_speed_caps = 0x802D198C;
// The tricks' forward factors and the touch's scale of the rise.
constexpr uint32_t trick_forward_factors = 0x802D1998;
constexpr uint32_t trick_touch_scale = 0x802DB580;
// The chance out of 10 that a figure is picked for the box, by its attribute byte.
constexpr uint32_t box_figure_chances = 0x802D19BC;
// The barriers' 11 records of 12 bytes.
constexpr global_array<int16_t, 66> barrier_records{0x802D1A18};
// The goal frames' three rectangles {z max, z min, x min, x max} of each goal, and the frame's
// line slope limit and the net roof's bounce factor.
constexpr uint32_t goal_frame_rects_plus_z = 0x802D1B20;
constexpr uint32_t goal_frame_rects_minus_z = 0x802D1B38;
constexpr global<double> goal_frame_slope_limit{0x802DB5A0};
constexpr global<double> net_roof_bounce{0x802DB5A8};
// The aim marker's size factor (its set-up stores it by play phase) and its static display
// lists: the arrow's and the quad's set-up, the elevation object's and the aim line's.
constexpr global<float> aim_marker_size{0x802DAF78};
constexpr uint32_t aim_elevation_list = 0x802DB1A0;
constexpr uint32_t aim_quad_setup_list = 0x802DB2F0;
constexpr uint32_t aim_arrow_setup_list = 0x802DB320;
constexpr uint32_t aim_line_list = 0x802DB410;
// The polar step tables: the angle's wrap, scale and wrap limit.
constexpr uint32_t polar_angle_wrap = 0x802DB4C0;
constexpr uint32_t polar_angle_scale = 0x802DB4C8;
constexpr uint32_t polar_wrap_limit = 0x802DB4D0;
// The random draws' scales (plain and signed).
constexpr global<double> random_scaled_unit{0x802DB4E0};
constexpr global<double> random_signed_scaled_unit{0x802DB4E8};
// The packed kick's aim scale by entry index.
constexpr uint32_t packed_shot_scale = 0x802DB4F0;
// The lob: the floor of the stored elevation, the control value's scale and offset, and the
// elevation above which the landing is predicted; the scaled launch's elevation unit.
constexpr uint32_t lob_min_word = 0x802DB518;
constexpr uint32_t lob_control_scale = 0x802DB520;
constexpr uint32_t lob_control_offset = 0x802DB528;
constexpr uint32_t lob_prediction_floor = 0x802DB530;
constexpr uint32_t launch_elevation_unit = 0x802DB538;
// The clearances: a deflection's base elevation, turn limit and flagged speed factor; the
// speed-factor clearance's heading offset and lowest elevation; the fixed clearance's heading
// offset and elevation; the averaged clearance's heading offset.
constexpr uint32_t deflection_base_elevation = 0x802DB540;
constexpr uint32_t deflection_turn_limit = 0x802DB548;
constexpr uint32_t flagged_deflection_speed = 0x802DB550;
constexpr uint32_t clearance_factor_heading_offset = 0x802DB558;
constexpr uint32_t clearance_factor_lowest_elevation = 0x802DB560;
constexpr uint32_t clearance_fixed_heading_offset = 0x802DB568;
constexpr uint32_t clearance_fixed_elevation = 0x802DB570;
constexpr uint32_t clearance_averaged_heading_offset = 0x802DB578;
// The set piece's power kick: the heading step and offset of its spread.
constexpr uint32_t power_kick_heading_step = 0x802DB588;
constexpr uint32_t power_kick_heading_offset = 0x802DB590;
// The stoppage's limit below which a ball's x motion counts as still, and the offside call's
// forward threshold of the ball's direction.
constexpr global<double> stoppage_still_across{0x802DB5B0};
constexpr global<double> offside_forward_threshold{0x802DB600};
} // namespace rom_data
} // namespace us::match::ram

// Figure contact, challenges and ball control, player form and knocks (section 24).
namespace us::match::fn {
US_FN(push_figure_sideways, 0x802CE908);
US_FN(resolve_figure_contact, 0x802CE9D4);
US_FN(detect_figure_contacts, 0x802CEB48);
US_FN(resolve_ball_challenge, 0x802CEE40);
US_FN(resolve_body_contest, 0x802CEFE4);
US_FN(grade_challenge_from_behind, 0x802CF110);
US_FN(count_down_condition_timers, 0x802CF2EC);
US_FN(apply_player_knock, 0x802CF34C);
US_FN(ball_escapes_receiver, 0x802CFBFC);
US_FN(record_team_attempt, 0x802CFE18);
// Neighbours: the mode-dependent sound request and the distance to the goal-line segment.
US_FN(request_mode_dependent_sound, 0x802CB590);
US_FN(get_distance_to_end_line_segment, 0x8027A738);
} // namespace us::match::fn

namespace us::match::ram {
// Challenges: the success counter, the pass receiver, the challenge setting (0-2), the play
// state halfword, the angle windows (a row of three per setting, the second row for flag
// 0x2000) and the two doubles of the angle tests.
constexpr global<uint16_t> challenge_successes{0x802DBD8E};
constexpr global<uint32_t> pass_receiver{0x802DBD34};
constexpr global<uint16_t> play_state{0x802DBD78};
// The offside watch's mark time; the line marker of the recording compares with it too.
constexpr global<uint16_t> mark_time{0x802DBDD6};
inline namespace rom_data {
constexpr global_array<float, 6> challenge_windows{0x802D1BD0};
constexpr global<double> challenge_bonus_angle{0x802DB608};
constexpr global<double> challenge_window_reduction{0x802DB610};
} // namespace rom_data
// Knocks: the severity tables by normal status (normal, flag 0x10000, flag 0x20000), the random
// range addition and the resistance reduction; the knock setting.
constexpr uint32_t knock_statuses = 8;
inline namespace rom_data {
constexpr global_array<int8_t, knock_statuses> knock_severity_10000{0x802D1BF8};
constexpr global_array<int8_t, knock_statuses> knock_severity_20000{0x802D1BF0};
constexpr global_array<uint8_t, knock_statuses> knock_range{0x802D1C00};
constexpr global_array<int8_t, knock_statuses> knock_resistance{0x802D1C08};
} // namespace rom_data
constexpr global<uint8_t> fouls_off{0x8013107C};
} // namespace us::match::ram

// Ball flight: the ball's frame step and path table, flight physics, landing prediction, ball
// meeting and dribble touches, launch set-up and ball possession (section 24), and the
// neighbours they reach.
namespace us::match::fn {
US_FN(check_path_point_out_of_play, 0x802B9EC0);
US_FN(update_ball_path_table, 0x802B9F78);
US_FN(steer_ball_towards_team_point, 0x802BA2A0);
US_FN(apply_ball_curve, 0x802BA3C4);
US_FN(step_ball_flight, 0x802BA4C8);
US_FN(handle_ball_ground_contact, 0x802BA668);
US_FN(scale_edge_overrun, 0x802BAC6C);
US_FN(measure_edge_overrun, 0x802BACB8);
US_FN(clear_ball_roles, 0x802BAF08);
US_FN(ball_state_idle, 0x802BAF28);
US_FN(ball_state_flight_to_next, 0x802BAF30);
US_FN(step_ball_rolling, 0x802BB2B4);
US_FN(step_resting_ball_bounce, 0x802BB3F0);
US_FN(ball_state_rolling, 0x802BB550);
US_FN(ball_state_flight, 0x802BB59C);
US_FN(ball_state_on_goal_net, 0x802BB5E8);
US_FN(track_possession_kick_type, 0x802BB78C);
US_FN(save_ball_position, 0x802BB7E4);
US_FN(guard_ball_position_jump, 0x802BB818);
US_FN(step_match_ball_frame, 0x802BB924);
US_FN(place_ball_in_touch_arc, 0x802BBBA4);
US_FN(place_ball_in_dribble_stride, 0x802BBD58);
US_FN(find_ball_meeting_step, 0x802BBFA0);
US_FN(find_ball_meeting_step_standing, 0x802BC084);
US_FN(estimate_profile_steps, 0x802BC0D8);
US_FN(get_profile_point_ahead, 0x802BC17C);
US_FN(apply_aftertouch_spin, 0x802BC28C);
US_FN(run_ball_aftertouch, 0x802BC4B4);
US_FN(update_ball_spin_visual, 0x802BC75C);
US_FN(predict_ball_landing_with_flag, 0x802BC8FC);
US_FN(predict_ball_landing, 0x802BC9A4);
US_FN(predict_ball_landing_high, 0x802BC9C0);
US_FN(update_ball_landing_point, 0x802BC9DC);
US_FN(solve_quadratic, 0x802BCB14);
US_FN(get_uniform_accel_distance, 0x802BCBB0);
US_FN(get_decelerated_distance, 0x802BCC00);
US_FN(get_kick_ground_distance, 0x802BCC9C);
US_FN(get_bearing_to_moved_figure, 0x802BD920);
US_FN(set_ball_velocity_from_direction, 0x802BDA20);
US_FN(launch_ball_horizontal_vertical, 0x802BDA70);
US_FN(launch_ball_speed_elevation, 0x802BDB10);
US_FN(launch_ball_packed, 0x802BDBA8);
US_FN(get_kick_flight_time, 0x802BDC24);
US_FN(apply_ball_speed_curve, 0x802BFB14);
US_FN(clear_team_possession_words, 0x802BFC20);
US_FN(clear_ball_holder_state, 0x802BFC78);
US_FN(clear_team_pass_words, 0x802BFCE0);
US_FN(release_ball_keep_request_role, 0x802BFD1C);
US_FN(release_ball_from_player, 0x802BFD7C);
US_FN(give_ball_to_player, 0x802C02FC);
US_FN(reset_ball_motion, 0x802C0574);
US_FN(bounce_ball_off_barriers, 0x802C53BC);
US_FN(is_ball_outside_pitch, 0x802C76C8);
US_FN(set_restart_spot_for_phase, 0x802C7E20);
US_FN(check_restart_double_touch, 0x802C80FC);
US_FN(reset_play_state, 0x802C81F4);
US_FN(classify_play_stoppage, 0x802C84C0);
US_FN(update_assist_candidate, 0x802C94D4);
US_FN(request_sound_with_pan, 0x802CB60C);
US_FN(check_offside_involvement, 0x802CDBA4);
US_FN(clear_offside_marks, 0x802CDD50);
US_FN(mark_offside_players, 0x802CDDB4);
US_FN(clear_contender_control_record, 0x801E7A44);
US_FN(set_result_marker_sprite, 0x801EF8BC);
US_FN(spawn_pooled_effect, 0x8024A8C8);
// Neighbours in the control-switching overlay (section 23), the player overlay (section 1), the
// match logic (section 49) and the mode modules' slot.
US_FN(get_ball_speed, 0x802B2498);
US_FN(check_team_figure_in_angle_window, 0x802B57E4);
US_FN(get_kick_strength_factors, 0x801C4B10);
US_FN(reset_shield_state, 0x801C9938);
US_FN(start_long_possession_watch, 0x80243F8C);
US_FN(check_last_touch_turnover, 0x802464DC);
// The goalkeeper levels' redraw; its game address is not known.
US_FN(update_keeper_levels_on_release, 0xC0107060);
} // namespace us::match::fn

// The shoot-out's data in section 53: the goalkeeper's reach factors, one float per rating step
// from -5 to 4 (every reach distance of the dive and the save is a multiple of it).
namespace us::match::s53::ram {
inline namespace rom_data {
constexpr global_array<float, 10> keeper_reach_factor_table{0x80277D7C};
} // namespace rom_data
} // namespace us::match::s53::ram

// The ball flight's data in section 24: the handler of each of the six ball states, the bounce
// restitution and friction by pitch condition (floats), the 24-byte touch records of the scripted
// dribble touches, the two goals' 36-byte records, the period lengths by match-length setting (the
// halves', then the later periods') and the push profile's turn limit (double).
namespace us::match::s24::ram {
inline namespace rom_data {
constexpr global_array<routine_address, 6> state_handlers{0x802D1740};
constexpr global_array<float, 4> restitution{0x802D177C};
constexpr global_array<float, 4> friction{0x802D178C};
constexpr rom_table<24, 4> touch_records{0x802D179C};
constexpr uint32_t goal_record_plus_z = 0x802D19D0;
constexpr uint32_t goal_record_minus_z = 0x802D19F4;
constexpr global_array<uint16_t, 4> halves_length{0x802D1B04};
constexpr global_array<uint16_t, 4> extra_period_length{0x802D1B0C};
constexpr global<double> profile_turn_limit{0x802DB460};
} // namespace rom_data
} // namespace us::match::s24::ram

// The ball flight's data elsewhere: the push profile (37 six-byte entries in the set-piece
// module's data), the curve push and the landed after-touch scale (floats) and the landing effect's
// id in the main segment's data.
namespace us::match::ram {
inline namespace rom_data {
constexpr global<float> curve_push{0x8007CE18};
constexpr global<float> landed_strength_scale{0x8007CE1C};
constexpr global<uint32_t> landing_effect_id{0x8007CE88};
constexpr uint32_t profile_table = 0x8027FA26;
} // namespace rom_data
} // namespace us::match::ram

// Match sound requests, pitch bounds and the button hold counter, and the barrier bounces
// (section 24), with the neighbours they reach.
namespace us::match::fn {
US_FN(get_credited_toucher, 0x802C5380);
US_FN(request_mode_5_dependent_sound, 0x802CB5D4);
US_FN(request_mode_dependent_sound_with_pan, 0x802CB6A8);
US_FN(request_sound_at_point, 0x802CB6FC);
US_FN(request_mode_dependent_sound_at_point, 0x802CB74C);
US_FN(request_sound_unless_team_flag_8, 0x802CB7B0);
US_FN(advance_player_hold_counter, 0x802CC62C);
US_FN(push_figure_out_of_rects, 0x802CC798);
US_FN(keep_figures_in_bounds, 0x802CC8CC);
US_FN(project_point_to_screen, 0x8025A0EC);
// Frame and net hit responses, and the action set-up dispatcher they reach.
US_FN(drop_ball_from_net, 0x802C5010);
US_FN(stop_ball_in_net, 0x802C5124);
US_FN(knock_ball_from_holder, 0x802C6440);
US_FN(handle_side_net_hit, 0x802C64C4);
US_FN(play_frame_hit_effects, 0x802C6670);
US_FN(is_ball_in_toucher_attacking_half, 0x802C6828);
US_FN(is_marked_kick_in_own_half, 0x802C6904);
US_FN(restart_practice_after_frame_hit, 0x802C6984);
US_FN(dispatch_action_setup, 0x802497E8);
// Goal frame and net collisions, and the cues and drill check they reach.
US_FN(intersect_segment_with_post, 0x802C574C);
US_FN(reflect_direction_about_normal, 0x802C5B7C);
US_FN(intersect_step_with_plane, 0x802C5BD8);
US_FN(check_goal_line_crossing, 0x802C5CC8);
US_FN(check_side_net_crossing, 0x802C5D80);
US_FN(check_net_roof_crossing, 0x802C60A0);
US_FN(check_back_net_hit, 0x802C61FC);
US_FN(update_ball_against_goal_frame, 0x802C6A44);
US_FN(run_practice_drill_check, 0x801EE844);
US_FN(start_flight_event_a, 0x802468D0);
US_FN(start_flight_event_b, 0x80246998);
// Stoppage detection, the restart spot and goal-area containment.
US_FN(contain_ball_at_goal_frame, 0x802C730C);
US_FN(detect_play_stoppage, 0x802C7768);
US_FN(clamp_restart_spot, 0x802C7D70);
// The penalty kick launch and the neighbours it reaches.
US_FN(start_penalty_kick, 0x802CF588);
US_FN(take_ball_possession, 0x801D3CEC);
// Neighbours of the penalty kick: the featured player's tally (section 49), and two whose game
// addresses are not known.
US_FN(tally_possession_take, 0x80254650);
US_FN(set_line_teams, 0xC01070C0);
US_FN(get_keeper_landing_frame, 0xC01070D0);
// Commentary: the speech queue and its task list (section 1), the cue requests and the team
// rumble patterns of the match logic (section 49), and the services they reach by address.
} // namespace us::match::fn

namespace us::match::fn {

US_FN(reset_cue_queue_pointers, 0x801DA220);
US_FN(reset_cue_queue, 0x801DA244);
US_FN(reset_cue_list_state, 0x801DA278);
US_FN(clear_cue_tasks, 0x801DA2AC);
US_FN(set_cue_countdown, 0x801DA2E4);
US_FN(get_cue_countdown, 0x801DA2F4);
US_FN(step_hold_timer, 0x801DA304);
US_FN(take_cue_hold, 0x801DA344);
US_FN(release_current_list_node, 0x801DA3B4);
US_FN(next_cue_entry, 0x801DA3F8);
US_FN(next_cue_element, 0x801DA414);
US_FN(find_cue_in_history, 0x801DA430);
US_FN(find_queued_cue_entry, 0x801DA478);
US_FN(frames_since_stamp, 0x801DA4D8);
US_FN(get_queued_cue_total, 0x801DA4EC);
US_FN(check_cue_spacing, 0x801DA5A0);
US_FN(frames_since_cue_class, 0x801DA630);
US_FN(record_cue_class, 0x801DA690);
US_FN(write_pause_element, 0x801DA6E8);
US_FN(get_cue_length, 0x801DA738);
US_FN(write_speech_element, 0x801DA76C);
US_FN(get_last_queued_speech_id, 0x801DA7D4);
US_FN(append_group_element, 0x801DA7E4);
US_FN(queue_cue_element, 0x801DA8A8);
US_FN(submit_cue_id_if_allowed, 0x801DA9DC);
US_FN(submit_cue_id_spaced, 0x801DAA24);
US_FN(submit_cue_id_spaced_default, 0x801DAAE4);
US_FN(queue_pause_then_cue, 0x801DAB08);
US_FN(queue_cue_pause, 0x801DAB50);
US_FN(queue_end_marker, 0x801DAB70);
US_FN(compose_cue_group, 0x801DABA0);
US_FN(compose_cue_group_unchecked, 0x801DACD4);
US_FN(compose_cue_group_checked, 0x801DACF4);
US_FN(compose_cue_group_default, 0x801DAD3C);
US_FN(alloc_cue_task_node, 0x801DAD5C);
US_FN(append_to_cue_list, 0x801DAE10);
US_FN(unlink_list_node, 0x801DAE3C);
US_FN(run_cue_tasks, 0x801DAE8C);
US_FN(get_last_played_speech_id, 0x801DAED8);
US_FN(get_cue_idle_frames, 0x801DAEE8);
US_FN(cut_cues_at_marker, 0x801DAEF8);
US_FN(stop_commentary, 0x801DAF48);
US_FN(hand_on_next_cue_element, 0x801DAF88);
US_FN(advance_cue_queue, 0x801DB130);
US_FN(process_cue_queue, 0x801DB1B8);

US_FN(clear_block_8026e37c, 0x802409D0);
US_FN(shuffle_cue_set, 0x802409F4);
US_FN(shuffle_cue_sets_a, 0x80240A94);
US_FN(shuffle_cue_sets_b, 0x80240ADC);
US_FN(get_cue_set_category, 0x80240B24);
US_FN(cue_team_then_line, 0x80240BEC);
US_FN(cue_line_then_team, 0x80240C4C);
US_FN(cue_name_then_line, 0x80240CAC);
US_FN(cue_line_then_name, 0x80240CEC);
US_FN(play_next_cue_of_set, 0x80240D2C);
US_FN(play_cue_set, 0x80240F20);
US_FN(request_cue_if_allowed, 0x80240F8C);
US_FN(request_cue_checked, 0x80240FEC);
US_FN(request_cue_checked_with_limits, 0x8024109C);
US_FN(add_possession_watcher, 0x80241164);
US_FN(is_possession_unchanged, 0x802411B4);
US_FN(get_opposing_ball_player, 0x80241218);
US_FN(count_down_name_run, 0x80241298);
US_FN(submit_team_cue_outside_boxes, 0x802412B8);
US_FN(submit_team_cue_b, 0x80241360);
US_FN(submit_team_cue_checked, 0x80241390);
US_FN(submit_team_cue, 0x802413C0);
US_FN(no_cue_override, 0x802413F0);
US_FN(get_player_name_cue, 0x802413F8);
US_FN(submit_player_name_cue, 0x80241440);
US_FN(start_team_rumble_pattern, 0x80247C64);
US_FN(refresh_team_list_nodes, 0x80247D28);
US_FN(stop_team_rumble_pattern, 0x80247D94);
US_FN(release_team_list_nodes, 0x80247DDC);
US_FN(start_delayed_team_rumble, 0x80247E00);
US_FN(step_team_rumble_pattern, 0x80247E48);
US_FN(add_restart_taker_watcher, 0x802486FC);
US_FN(submit_score_summary_cue, 0x80248764);
US_FN(is_cue_gate_closed, 0x80248824);

// The team cue index the commentary reaches by address (the speech player is the sound driver's).
US_FN(get_team_cue_id, 0x8002DF64);

} // namespace us::match::fn

// The commentary's data in section 49: the name cue table and the team cue table after it, the
// cue of each match period, the cue-set lists shuffled at the
// match start and at a new match's kick-off, the least frames between requests of a category, the
// match-start remark choice per start grid, the ball's last toucher the turnover watch saw (a
// variable of the overlay's data, 0 when loaded), the cue sets the watchers and triggers request,
// the cue tables by goal count (the leader's, the trailer's, a level score's) and the kick-back
// angle limit (double).
namespace us::match::s49::ram {
inline namespace rom_data {
constexpr uint32_t name_cues = 0x80269270;
constexpr global_array<uint16_t, 106> team_cues{0x802692C4};
constexpr uint32_t shuffle_list_a = 0x80269398;
constexpr uint32_t shuffle_list_b = 0x80269668;
constexpr uint32_t category_intervals = 0x80269678;
constexpr global_array<uint16_t, 4> period_cues{0x80269690};
constexpr global<uint32_t> previous_last_touch{0x80269698};
constexpr uint32_t start_remark_choices = 0x8026969C;
constexpr uint32_t spell_deep = 0x8026BC60;
constexpr uint32_t spell_middle = 0x8026BC68;
constexpr uint32_t spell_ahead = 0x8026BC70;
constexpr uint32_t long_forward = 0x8026BC78;
constexpr uint32_t long_forward_central = 0x8026BC80;
constexpr uint32_t cross_left = 0x8026BC88;
constexpr uint32_t cross_right = 0x8026BC90;
constexpr uint32_t long_forward_again = 0x8026BC98;
constexpr uint32_t backward_ball = 0x8026BCA0;
constexpr uint32_t backward_ball_ahead = 0x8026BCA8;
constexpr uint32_t rear_line_kick_first = 0x8026BCB0;
constexpr uint32_t rear_line_kick = 0x8026BCB8;
constexpr uint32_t long_ball_won = 0x8026BCC0;
constexpr uint32_t passes_held_back = 0x8026BCD0;
constexpr uint32_t passes_held_up = 0x8026BCD8;
constexpr uint32_t passes_back = 0x8026BCE0;
constexpr uint32_t passes_up = 0x8026BCE8;
constexpr uint32_t follow_up = 0x8026BCF0;
constexpr uint32_t follow_up_restart = 0x8026BCFC;
constexpr uint32_t contact_plain = 0x8026BD08;
constexpr uint32_t contact_graded = 0x8026BD10;
constexpr uint32_t possession_later = 0x8026BD18;
constexpr uint32_t possession_first = 0x8026BD20;
constexpr uint32_t possession_later_behind = 0x8026BD28;
constexpr uint32_t possession_first_behind = 0x8026BD30;
constexpr uint32_t support_close = 0x8026BD38;
constexpr uint32_t support_far = 0x8026BD48;
constexpr uint32_t beaten_marker_remark = 0x8026BD60;
constexpr uint32_t close_marking_remark = 0x8026BD68;
constexpr uint32_t spell_team = 0x8026BD70;
constexpr uint32_t start_remark_scene_3 = 0x8026BD80;
constexpr uint32_t set_bd88 = 0x8026BD88;
constexpr uint32_t goal_kick_first = 0x8026BD90;
constexpr uint32_t goal_kick_second = 0x8026BD98;
constexpr uint32_t corner_again = 0x8026BDA0;
constexpr uint32_t idle_controls_remark = 0x8026BDB0;
constexpr uint32_t contact_clearing = 0x8026BDC0;
constexpr uint32_t counter_attack_remark = 0x8026BDC8;
constexpr uint32_t long_ball_ends_counter = 0x8026BDD0;
constexpr uint32_t wide_run_remark = 0x8026BDD8;
constexpr uint32_t cross_deep = 0x8026BDE0;
constexpr uint32_t cross_from_deep = 0x8026BDE8;
constexpr uint32_t target_key = 0x8026BDF0;
constexpr uint32_t target_far = 0x8026BDF8;
constexpr uint32_t corner_high = 0x8026BE00;
constexpr uint32_t corner_low = 0x8026BE08;
constexpr uint32_t corner_middle = 0x8026BE10;
constexpr uint32_t corner_near = 0x8026BE18;
constexpr uint32_t corner_far = 0x8026BE20;
constexpr uint32_t corner_short = 0x8026BE28;
constexpr uint32_t set_be30 = 0x8026BE30;
constexpr uint32_t last_touch_area = 0x8026BE38;
constexpr uint32_t kick_back_marked = 0x8026BE40;
constexpr uint32_t kick_back_free = 0x8026BE4C;
constexpr uint32_t chance_far = 0x8026BE58;
constexpr uint32_t chance_near = 0x8026BE64;
constexpr uint32_t chance_clear = 0x8026BE70;
constexpr uint32_t set_be84 = 0x8026BE84;
constexpr uint32_t runner_ahead_remark = 0x8026BE8C;
constexpr uint32_t keeps_ball_inside = 0x8026BE94;
constexpr uint32_t keeps_ball_outside = 0x8026BE9C;
constexpr uint32_t key_player_free = 0x8026BEB0;
constexpr uint32_t target_key_close = 0x8026BEBC;
constexpr uint32_t regain_again = 0x8026BED4;
constexpr uint32_t shot_close = 0x8026BEDC;
constexpr uint32_t shot_close_hard = 0x8026BEE4;
constexpr uint32_t shot_close_flagged = 0x8026BEEC;
constexpr uint32_t contact_goal_kind_1 = 0x8026BEF4;
constexpr uint32_t contact_goal = 0x8026BEFC;
constexpr uint32_t contact_near_goal = 0x8026BF04;
constexpr uint32_t shot_again = 0x8026BF0C;
constexpr uint32_t shot_to_level = 0x8026BF14;
constexpr uint32_t shot_to_lead = 0x8026BF1C;
constexpr uint32_t shot_far = 0x8026BF24;
constexpr uint32_t shot_middle = 0x8026BF2C;
constexpr uint32_t flight_a_to_centre = 0x8026BF34;
constexpr uint32_t flight_a_away = 0x8026BF3C;
constexpr uint32_t flight_b_to_centre = 0x8026BF44;
constexpr uint32_t flight_b_away = 0x8026BF4C;
constexpr uint32_t over_the_bar = 0x8026BF54;
constexpr uint32_t set_bf64 = 0x8026BF64;
constexpr uint32_t set_bf6c = 0x8026BF6C;
constexpr uint32_t facing_ball = 0x8026BF74;
constexpr uint32_t facing_away = 0x8026BF7C;
constexpr uint32_t ball_out_remark = 0x8026BF84;
constexpr uint32_t foul_in_play = 0x8026BF8C;
constexpr uint32_t foul_other = 0x8026BF98;
constexpr uint32_t spot_moved = 0x8026BFA0;
constexpr uint32_t spot_other = 0x8026BFAC;
constexpr uint32_t spot_receiver = 0x8026BFB8;
constexpr uint32_t team_change = 0x8026BFC4;
constexpr uint32_t goal_approach = 0x8026C008;
constexpr uint32_t corner_reply = 0x8026C010;
constexpr uint32_t corner_first = 0x8026C01C;
constexpr uint32_t player_and_team = 0x8026C028;
constexpr uint32_t free_kick_path_b = 0x8026C030;
constexpr uint32_t free_kick_central = 0x8026C038;
constexpr uint32_t clearance = 0x8026C06C;
constexpr uint32_t corner_ball_flag_remark = 0x8026C074;
constexpr uint32_t corner_team = 0x8026C084;
constexpr uint32_t corner_team_extra = 0x8026C08C;
constexpr uint32_t free_kick_team = 0x8026C094;
constexpr uint32_t throw_in_window = 0x8026C0A0;
constexpr uint32_t result_again = 0x8026C0C8;
constexpr uint32_t linking_line = 0x8026C0F8;
constexpr uint32_t regain_remark = 0x8026C100;
constexpr uint32_t penalty_team = 0x8026C118;
constexpr uint32_t unused_restart_remark = 0x8026C128;
constexpr uint32_t stamina_high = 0x8026C138;
constexpr uint32_t stamina_low = 0x8026C140;
constexpr uint32_t regain_after_spell = 0x8026C160;
constexpr uint32_t last_touch_team_remark = 0x8026C198;
constexpr uint32_t throw_in_remark = 0x8026C1A0;
constexpr uint32_t low_kick_near_goal = 0x8026C1A8;
constexpr uint32_t match_cue_set = 0x8026C1B0;
constexpr uint32_t follow_up_deep = 0x8026C1B8;
constexpr uint32_t runner_at_landing = 0x8026C1C0;
constexpr uint32_t set_c1c8 = 0x8026C1C8;
constexpr uint32_t side_event = 0x8026C1D0;
constexpr uint32_t mid_period_remark = 0x8026C1D8;
constexpr uint32_t late_turnover_remark = 0x8026C240;
constexpr global_array<uint16_t, 6> leader_goal_cues{0x8026D350};
constexpr global_array<uint16_t, 6> trailer_goal_cues{0x8026D35C};
constexpr global_array<uint16_t, 6> level_goal_cues{0x8026D368};
constexpr global<double> kick_back_angle{0x8026D6D0};
} // namespace rom_data
} // namespace us::match::s49::ram

// The cue set the own-goal and score cues request from the main segment's data.
namespace us::match::ram {
inline namespace rom_data {
constexpr uint32_t kernel_cue_set = 0x8007DC00;
} // namespace rom_data
} // namespace us::match::ram
// The match logic step and its neighbours: the frame's order of ball, phase, control, team and
// figure work (section 2), and what it calls in the other match sections.
namespace us::match::fn {
US_FN(resolve_loose_ball, 0x801E7D88);
US_FN(reset_frame_figure_lists, 0x801E793C);
US_FN(refresh_next_figure_motion, 0x801E7E28);
US_FN(update_control_marker, 0x801E7E98);
US_FN(check_possessor_reaction, 0x801E7F80);
US_FN(check_team_command_due, 0x801E8194);
US_FN(load_presentation_overlays_in_steps, 0x801E8404);
US_FN(run_match_logic_step, 0x801E853C);
US_FN(update_team_positioning, 0x801B7294);
US_FN(enlist_figure_for_ball_meeting, 0x801CFF7C);
US_FN(run_figure_control_step, 0x801D9FA0);
US_FN(set_exit_mode_byte, 0x8024C4C4);
// Phase 15 for a side whose flags ask for it, from the return-to-play screens.
US_FN(handle_player_request_flags, 0x80257F10);
US_FN(update_figure_screen_position, 0x8025A29C);
US_FN(update_team_in_possession, 0x802761F0);
US_FN(free_pending_scene_object, 0x802AA4F4);
US_FN(run_team_command, 0x802B2F84);
US_FN(update_receiver_marker, 0x802BD780);
US_FN(run_restart_countdown, 0x802C9244);
// Neighbours in the control-switching overlay (section 23) and the player overlay (section 1).
US_FN(step_human_control, 0x802AAF4C);
US_FN(resolve_body_contact, 0x801C61CC);
} // namespace us::match::fn

// Loose-ball resolution (section 2) and the ball-claim routines it calls.
namespace us::match::fn {
US_FN(start_ball_reception, 0x801E7968);
US_FN(steer_loose_ball_contender, 0x801E7A54);
US_FN(handle_loose_ball_meeting, 0x801D18BC);
US_FN(handle_contact_entry, 0x801D4D84);
US_FN(switch_control_to_next_player, 0x802AC760);
// The ball contest of the player overlay (section 1).
US_FN(find_ball_contact_entry, 0x801CFB00);
US_FN(find_loose_ball_receiver, 0x801D050C);
US_FN(check_ball_path_contact, 0x801C4D0C);
} // namespace us::match::fn

// Ball contests of the player overlay (section 1): the short action handlers and the contact
// list, the contest selection, the possession hand-over, challenges and knock-downs, fouls and
// cards, and the routines of other sections they call.
namespace us::match::fn {
US_FN(run_step_turn_handler, 0x801CA828);
US_FN(run_turn_to_attack_handler, 0x801CBF14);
US_FN(run_turn_back_handler, 0x801CC058);
US_FN(run_turn_from_marker_handler, 0x801CC1A4);
US_FN(run_ball_settle_handler, 0x801CC36C);
US_FN(get_side_angle_by_footedness, 0x801CC3E8);
US_FN(run_hold_ball_pause_handler, 0x801CC42C);
US_FN(run_step_back_handler, 0x801CC480);
US_FN(run_turn_animation_handler, 0x801CE88C);
US_FN(run_trap_then_continue_handler, 0x801CEBD4);
US_FN(run_play_through_340_handler, 0x801CEC40);
US_FN(run_play_through_446_handler, 0x801CEC90);
US_FN(run_play_through_451_handler, 0x801CECE0);
US_FN(run_play_through_475_handler, 0x801CED30);
US_FN(run_curve_step_handler, 0x801CED80);
US_FN(run_empty_handler, 0x801CEDF8);
US_FN(store_team_setting_value, 0x801CF570);
US_FN(append_player_list_record, 0x801CF644);
US_FN(resolve_contact_challenge, 0x801CF6A8);
US_FN(shorten_reach_behind_holder, 0x801CF9A4);
US_FN(try_head_ball_on_path, 0x801CFFEC);
US_FN(blend_reach_by_rating, 0x801D0160);
US_FN(get_ball_meeting_reach, 0x801D01FC);
US_FN(is_ball_crossing_reach_facing, 0x801D09F0);
US_FN(is_ball_height_between, 0x801D0B88);
US_FN(reset_touch_bookkeeping, 0x801D0C10);
US_FN(decide_after_trap, 0x801D10BC);
US_FN(check_sending_off_exempt, 0x801D2400);
US_FN(check_caution_exempt, 0x801D249C);
US_FN(decide_foul, 0x801D251C);
US_FN(record_foul, 0x801D2AB0);
US_FN(turn_fallen_figure_aside, 0x801D2BD8);
US_FN(knock_down_and_loose_ball, 0x801D2C74);
US_FN(try_stumble_sequence, 0x801D2D14);
US_FN(knock_down_ball_holder, 0x801D2D7C);
US_FN(mirror_figure_towards, 0x801D2F5C);
US_FN(push_figure_over, 0x801D2FD0);
US_FN(is_figure_guarding_level, 0x801D3220);
US_FN(trip_figure, 0x801D3294);
US_FN(trip_figure_sideways, 0x801D3370);
US_FN(win_shoulder_duel, 0x801D348C);
US_FN(fall_over_figure, 0x801D3504);
US_FN(func_801D3558_ovl_25D3D0, 0x801D3558);
US_FN(prompt_player_turn_after_gain, 0x801D3BD4);
US_FN(hand_over_from_possessor, 0x801D3C20);
US_FN(apply_pending_animation, 0x801D3DD8);
US_FN(apply_pending_animation_b, 0x801D3E5C);
// First touches and the dribble start of the player overlay, and the dribble moves they start.
US_FN(start_first_time_touch, 0x801C4BA8);
US_FN(try_skill_move_past_opponent, 0x801C4F44);
US_FN(choose_first_touch_action, 0x801C5148);
US_FN(continue_dribble_animation, 0x801C5D0C);
US_FN(start_dribble_at_speed, 0x801C8364);
US_FN(choose_ball_control_action, 0x801C8408);
US_FN(clear_control_counters, 0x801C8668);
US_FN(kick_after_back_heel, 0x801CDE00);
US_FN(start_back_heel_move, 0x801CDEC8);
US_FN(interpolate_by_rating, 0x801CE318);
US_FN(step_skill_move, 0x801CF394);
// The dribble handler, its turns, button moves and lean, and the kick handlers with stepped
// animations.
US_FN(try_start_goal_approach_animation, 0x801CA8FC);
US_FN(decay_lean_counter, 0x801CA974);
US_FN(update_lean_animation, 0x801CA9A4);
US_FN(check_dribble_ball_lost, 0x801CAB20);
US_FN(start_touchline_stop_animation, 0x801CACE8);
US_FN(try_start_sharp_turn_with_ball, 0x801CAD8C);
US_FN(run_dribble_button_moves, 0x801CB090);
US_FN(act_on_regained_ball, 0x801CB2EC);
US_FN(tick_look_around_timer, 0x801CB600);
US_FN(run_dribble_handler, 0x801CB724);
US_FN(run_sharp_turn_kick_handler, 0x801CC588);
US_FN(run_quick_side_kick_handler, 0x801CD0D4);
US_FN(run_slow_side_kick_handler, 0x801CD4C8);
US_FN(run_collect_and_kick_handler, 0x801CD7E8);
US_FN(run_curve_kick_handler, 0x801CDA50);
US_FN(run_shot_handler, 0x801CE398);
US_FN(run_side_flick_move, 0x801CE920);
// The special ball moves.
US_FN(start_scaled_speed_animation, 0x801CCC80);
US_FN(run_feint_handler, 0x801CCD6C);
US_FN(run_look_turn_handler, 0x801CDBD8);
US_FN(run_accelerate_turn_handler, 0x801CDCA4);
US_FN(run_first_time_kick_handler, 0x801CEA58);
US_FN(turn_by_animation_curve, 0x801CEE00);
US_FN(run_drag_back_turn_handler, 0x801CEF24);
// The running, braking, shielding and turning handlers and their helpers.
US_FN(set_shield_angle_from_point, 0x801C9964);
US_FN(set_shield_angle_from_figure, 0x801C99A0);
US_FN(update_shield_direction, 0x801C9A1C);
US_FN(run_shield_ball_handler, 0x801C9B4C);
US_FN(run_brake_handler, 0x801C9F00);
US_FN(run_turn_with_ball_handler, 0x801CA004);
US_FN(keep_out_of_restart_circle, 0x801CA188);
US_FN(tick_look_at_ball_timer, 0x801CA29C);
US_FN(run_move_handler, 0x801CA380);
// The ball-holder move sequence, the commentary's foul watch and cues, and the plan after a gain
// (section 49).
US_FN(run_ball_holder_move_sequence, 0x802359F4);
} // namespace us::match::fn

namespace us::match::ram {
// The short handlers' run animations by speed class, their step curve, and the turn doubles: the
// turn back's heading, the marker turn's two offsets and its rate, the turn animation's two ends.
// The step curve is a keyed speed curve of 8-byte {key, value} records; it runs to the drag-back's
// forward curve (0x801DB99C), 11 records.
inline namespace rom_data {
constexpr global_array<uint16_t, 4> run_animation_by_class{0x801DB8E8};
constexpr uint32_t step_curve_records = 11;
constexpr rom_table<8, step_curve_records> step_curve{0x801DB944};
constexpr global<double> turn_back_offset{0x801DC468};
constexpr global<double> marker_turn_mirrored{0x801DC470};
constexpr global<double> marker_turn_plain{0x801DC478};
constexpr global<double> marker_turn_rate{0x801DC480};
constexpr global<double> turn_animation_plain{0x801DC4C0};
constexpr global<double> turn_animation_mirrored{0x801DC4C8};
} // namespace rom_data
// The team setting values the kick release stores, by the opponent's level byte.
inline namespace rom_data {
constexpr global_array<uint8_t, 16> team_setting_values{0x801DC4F0};
} // namespace rom_data
// The unit of a contact record's extra angle.
inline namespace rom_data {
constexpr global<double> contact_angle_unit{0x801DC500};
} // namespace rom_data
// The contact search's accepted entries and their meeting records, the loose-ball search's
// meeting records and the ball position before it was moved onto the meeting point.
constexpr uint32_t contact_candidates = 0x801DCA60;
constexpr uint32_t contact_meetings = 0x801DCABC;
constexpr uint32_t loose_ball_meetings = 0x801DCB74;
constexpr global<float> unmoved_ball_z{0x801DCCDC};
constexpr global<float> unmoved_ball_x{0x801DCCE0};
// The challenges' spread double and the push's two turn doubles.
inline namespace rom_data {
constexpr global<double> knock_spread{0x801DC6E8};
constexpr global<double> push_turn_plain{0x801DC6F0};
constexpr global<double> push_turn_mirrored{0x801DC6F8};
} // namespace rom_data
// The caution and sending-off thresholds by strictness.
constexpr uint32_t strictness_levels = 4;
inline namespace rom_data {
constexpr global_array<uint16_t, strictness_levels> caution_threshold{0x801DBB68};
constexpr global_array<uint16_t, strictness_levels> sending_off_threshold{0x801DBB70};
} // namespace rom_data
// Contact parameter records of the match logic's data: the turn back's and the first-time kick's.
inline namespace rom_data {
constexpr uint32_t turn_back_contact = 0x80276808;
constexpr uint32_t first_time_kick_contact = 0x80276818;
} // namespace rom_data
// The cue record of a clean dispossession.
constexpr uint32_t clean_tackle_cue = 0x8026BECC;
// The frames of a meeting an opponent's touch leaves: a pass's and a rated kick's.
constexpr global<uint16_t> pass_meeting_frames{0x802DBD7C};
constexpr global<uint16_t> kick_meeting_frames{0x802DBD7E};
// The byte and halfword a gain of the ball resets.
constexpr global<uint8_t> gain_reset_byte{0x802DBE00};
constexpr global<uint16_t> gain_reset_halfword{0x802DBDC4};
// One byte per kick type: 0x01 the last toucher holds the side while nobody possesses the ball
// (the kinds that count as passes within a team), 0x10 refuses flagged contact entries early in
// the flight.
inline namespace rom_data {
constexpr global_array<uint8_t, 36> kick_type_flags{0x802D1758};
} // namespace rom_data
} // namespace us::match::ram

// The kick release of the player overlay (section 1), and the commentary and practice routines it
// calls (sections 49 and 51).
namespace us::match::fn {
US_FN(set_kick_type_by_phase, 0x801C15C0);
US_FN(play_requested_kick, 0x801C170C);
US_FN(end_action_records_after_kick, 0x801C18E8);
US_FN(spawn_kick_dust_effect, 0x801C19D0);
US_FN(release_kick_type_1, 0x801C1A3C);
US_FN(finish_kick_sound_and_cue, 0x801C1C8C);
US_FN(release_kick_type_2, 0x801C1D1C);
US_FN(release_kick_type_3, 0x801C205C);
US_FN(prepare_dead_ball_kick, 0x801C2280);
US_FN(func_801C2378_ovl_25D3D0, 0x801C2378);
} // namespace us::match::fn

namespace us::match::ram {
// The flight planner tables of a release (data of the match logic).
inline namespace rom_data {
constexpr uint32_t release_table_held = 0x8027F8B0;
constexpr uint32_t release_table = 0x8027F8CC;
} // namespace rom_data
// The release's doubles: the least dead-ball spread, the dead-ball spread's scale and base, the
// phase-3 power's scale and base, and the played-on spread's scale and base.
inline namespace rom_data {
constexpr global<double> least_dead_ball_spread{0x801DC310};
constexpr global<double> dead_ball_spread_scale{0x801DC318};
constexpr global<double> dead_ball_spread_base{0x801DC320};
constexpr global<double> phase_3_power_scale{0x801DC328};
constexpr global<double> phase_3_power_base{0x801DC330};
constexpr global<double> played_on_spread_scale{0x801DC338};
constexpr global<double> played_on_spread_base{0x801DC340};
} // namespace rom_data
// The kick aim marker of a set piece: its elevation object (non-zero while the marker exists)
// and its base object, and the aim it shows: the direction (radians, 0..2 pi) and elevation
// (radians, 0..25 degrees) the kick code takes.
constexpr global<uint32_t> aim_elevation_object{0x802DAF70};
constexpr global<uint32_t> aim_marker_base{0x802DAF74};
constexpr global<float> aim_direction{0x802DBD5C};
constexpr global<float> aim_elevation{0x802DBD60};
// The aim the tactics module plans for a computer's set piece, and the state of its drift.
constexpr global<float> planned_kick_aim{0x802DBD6C};
constexpr global<uint16_t> aim_drift_state{0x802DBDDE};
} // namespace us::match::ram

// Strike flights and kick variants of the player overlay (section 1), and the request's
// preparation of a strike (section 49).
namespace us::match::fn {
US_FN(plan_strike_flight, 0x801D3EEC);
US_FN(get_strike_turn_factor, 0x801D41CC);
US_FN(strike_ball_power, 0x801D4224);
US_FN(strike_ball_placed, 0x801D42E0);
US_FN(strike_ball_tuned, 0x801D439C);
US_FN(kick_ball_action_122, 0x801D48B0);
US_FN(kick_ball_action_81, 0x801D493C);
US_FN(kick_ball_action_121, 0x801D49D4);
US_FN(kick_ball_action_113, 0x801D4A88);
} // namespace us::match::fn

// The contact handler of the player overlay (section 1) and its helpers; the loose-ball meeting
// handler's role release it calls.
namespace us::match::fn {
US_FN(release_request_role, 0x801D11F8);
US_FN(request_shot_sound, 0x801D4464);
US_FN(request_strike_sound, 0x801D4500);
US_FN(is_strike_refused_at_goal_line, 0x801D45C4);
US_FN(nudge_ball_ahead_of_figure, 0x801D4680);
US_FN(is_persistent_challenge_foul, 0x801D4760);
US_FN(rumble_by_ball_speed, 0x801D4AF4);
US_FN(rumble_by_ball_speed_b, 0x801D4B54);
US_FN(is_fast_ball_miscontrolled, 0x801D4BB4);
US_FN(is_ball_control_failed, 0x801D4C68);
} // namespace us::match::fn

// The figure handlers' shared routines of the player overlay (section 1): control requests, the
// resumed dribble, the path-step angle and body contact.
namespace us::match::fn {
US_FN(resume_dribble_with_requests, 0x801C4960);
US_FN(collect_control_requests, 0x801C4A1C);
US_FN(get_angle_to_path_step, 0x801C4AD0);
US_FN(react_to_body_contact, 0x801C6480);
} // namespace us::match::fn

// The loose-ball meeting handler's reception routines (section 1) and the keeper's gather of the
// control-switching overlay (section 23) it tries first.
namespace us::match::fn {
US_FN(strike_ball_first_time, 0x801D0D0C);
US_FN(receive_ball, 0x801D1298);
US_FN(is_keeper_guarding_goal_mouth, 0x801D17D4);
US_FN(try_goalkeeper_catch, 0x802AC960);
} // namespace us::match::fn

// The dribble moves' kick error shares its name with the pass accuracy's kick error.
namespace us::match::dribble::fn {
using namespace ::us::match::fn;
US_FN(set_kick_error_value, 0x801CE2E0);
} // namespace us::match::dribble::fn

// The meeting's deflection off the figure shares its name with the motion library's deflection.
namespace us::match::meeting::fn {
using namespace ::us::match::fn;
US_FN(deflect_ball_off_figure, 0x801D150C);
} // namespace us::match::meeting::fn

namespace us::match::ram {
// The turn off the attack beyond which a first-time strike near the goal is a plain one, the
// first-time strike's three animations, and the flick direction kept for the next kick (a
// flick gesture and a reception store it).
inline namespace rom_data {
constexpr global<double> first_time_goal_turn{0x801DC508};
constexpr uint32_t first_time_animations = 0x801DBB60;
} // namespace rom_data
constexpr global<float> kick_direction{0x802DBD64};
} // namespace us::match::ram

namespace us::match::ram {
// The ball holder's shielding state: the figure, the shield direction, a distance and a countdown.
constexpr global<uint32_t> shield_figure{0x801DCA50};
constexpr global<float> shield_direction{0x801DCA54};
constexpr global<float> shield_distance{0x801DCA58};
constexpr global<int16_t> shield_countdown{0x801DCA5C};
// The opponent's ball distance within which the holder shields away from him.
constexpr global<float> shield_threshold{0x8007CF18};
// The turn with the ball: its rate's base and rating parts (section 1's doubles times the main
// segment's floats).
inline namespace rom_data {
constexpr global<double> ball_turn_rate_scale{0x801DC450};
constexpr global<double> ball_turn_rating_scale{0x801DC448};
} // namespace rom_data
inline namespace rom_data {
constexpr global<float> ball_turn_rate{0x8007CE30};
constexpr global<float> ball_turn_rating_rate{0x8007CE34};
} // namespace rom_data
} // namespace us::match::ram

namespace us::match::ram {
// The first touch: the turn off the kick direction within which a first-time touch goes
// straight on, the skill move's angle windows (off the kick direction, the opponent's facing off
// the line to him), the turn beyond which the ball is pulled back to the feet, the tuning floats
// of the touch with a kick requested (speeds by rating, the kick's base speed) and of the control
// touch's push, and the dribble's turning animations by speed class.
constexpr global<double> straight_touch_turn{0x801DC3A0};
constexpr global<double> skill_move_angle{0x801DC3B0};
constexpr global<double> skill_move_opponent_turn{0x801DC3B8};
constexpr global<double> feet_turn_limit{0x801DC3D8};
inline namespace rom_data {
constexpr global<float> kicked_touch_speed_high{0x8007CD88};
} // namespace rom_data
constexpr global<float> kicked_touch_speed_low{0x8007CD8C};
constexpr global<float> control_touch_scale{0x8007CD9C};
constexpr global<float> control_touch_step{0x8007CDA0};
inline namespace rom_data {
constexpr global<float> kicked_touch_kick_speed{0x8007CF58};
} // namespace rom_data
// The turn while dribbling by speed class (section 1's locomotion data).
inline namespace rom_data {
constexpr global_array<uint16_t, 4> dribble_turn_animations{0x801DB850};
} // namespace rom_data
// The back-heel: its frame step's base and rating parts and the base speed of a kick by rating;
// the skill move: its kick's scale and step and the frame after which the figure takes its
// model's root position.
inline namespace rom_data {
constexpr global<float> back_heel_step{0x8007CE28};
} // namespace rom_data
constexpr global<float> back_heel_rating_step{0x8007CE2C};
inline namespace rom_data {
constexpr global<double> back_heel_rating_scale{0x801DC4A0};
} // namespace rom_data
constexpr global<float> back_heel_kick_speed{0x8007CF7C};
constexpr global<float> skill_move_root_frame{0x8007CDEC};
constexpr global<float> skill_move_kick_scale{0x8007CDF0};
constexpr global<float> skill_move_kick_step{0x8007CDF4};
// The sharp turn with the ball: the direction it plays the ball in off the facing, and its
// kick's scale and step.
inline namespace rom_data {
constexpr global<double> sharp_turn_kick_offset{0x801DC458};
} // namespace rom_data
constexpr global<float> sharp_turn_kick_scale{0x8007CDC0};
constexpr global<float> sharp_turn_kick_step{0x8007CDC4};
// The side kicks: the frame step after the kick (base, rating part, and each kick's rating
// scale) and the quick kick's base speed by rating.
inline namespace rom_data {
constexpr global<float> side_kick_step{0x8007CE20};
} // namespace rom_data
constexpr global<float> side_kick_rating_step{0x8007CE24};
inline namespace rom_data {
constexpr global<double> quick_side_kick_rating_scale{0x801DC488};
constexpr global<double> slow_side_kick_rating_scale{0x801DC490};
} // namespace rom_data
constexpr global<float> quick_side_kick_speed{0x8007CF78};
// The shot: the base speed of a shot by rating, the turn off the kick beyond which the second
// touch runs on faster, and the second touch's angle off the facing (plain and mirrored).
constexpr global<float> shot_kick_speed{0x8007CF74};
inline namespace rom_data {
constexpr global<double> shot_run_on_turn{0x801DC4A8};
constexpr global<double> second_touch_angle{0x801DC4B0};
constexpr global<double> second_touch_angle_mirrored{0x801DC4B8};
} // namespace rom_data
// The curve kick's animation curve: a keyed speed curve of 8-byte {key, value} records, like the
// step curve (0x801DB944) it runs to, 9 records.
inline namespace rom_data {
constexpr uint32_t curve_kick_curve_records = 9;
constexpr rom_table<8, curve_kick_curve_records> curve_kick_curve{0x801DB8FC};
} // namespace rom_data
// The dribble: the turn beyond which the ball counts as touched first time, the attack-zone
// cue's occasions and the steps of the ball path the dribbler steers along.
inline namespace rom_data {
constexpr global<double> dribble_first_time_turn{0x801DC460};
} // namespace rom_data
constexpr global<uint8_t> attack_zone_occasions{0x801DCA5E};
constexpr global<int16_t> dribble_path_step{0x802DBDC0};
// The special moves: the drag-back's curves (forward, sideways and turn, for 459 and 460), its
// frame step bases and the turns off the opponent that choose 459, the curve turn's scale, the
// feint's five animations, the look and turn's three animations and its turn off the ball. The
// forward and sideways curves are keyed speed curves of 8-byte {key, value} records, as the step
// curve before them; the turn curves are {frame key, value} halfword pairs. The Part gives no
// count: each holds the records the room up to the next curve gives it (the last turn curve up to
// the button layout's tables' first neighbour, 0x801DBB60).
constexpr uint32_t drag_back_460_move_records = 12;
constexpr uint32_t drag_back_459_move_records = 13;
constexpr uint32_t drag_back_460_turn_pairs = 6;
constexpr uint32_t drag_back_459_turn_pairs = 7;
inline namespace rom_data {
constexpr rom_table<8, drag_back_460_move_records> drag_back_460_forward{0x801DB99C};
constexpr rom_table<8, drag_back_460_move_records> drag_back_460_sideways{0x801DB9FC};
constexpr rom_table<8, drag_back_459_move_records> drag_back_459_forward{0x801DBA5C};
constexpr rom_table<8, drag_back_459_move_records> drag_back_459_sideways{0x801DBAC4};
constexpr rom_table<4, drag_back_460_turn_pairs> drag_back_460_turn{0x801DBB2C};
constexpr rom_table<4, drag_back_459_turn_pairs> drag_back_459_turn{0x801DBB44};
constexpr global<double> drag_back_near_turn{0x801DC4E0};
constexpr global<double> drag_back_far_turn{0x801DC4D8};
constexpr global<double> curve_turn_scale{0x801DC4D0};
constexpr global_array<uint16_t, 5> feint_animations{0x801DB8F0};
constexpr global_array<uint16_t, 3> look_turn_animations{0x801DB83C};
constexpr global<double> look_turn_offset{0x801DC498};
} // namespace rom_data
constexpr global<float> drag_back_460_step{0x8007CE04};
constexpr global<float> drag_back_459_step{0x8007CE08};
} // namespace us::match::ram

namespace us::match::ram {
// The contact handler's doubles: the speed a flick on adds, the spreads of a poke's and a trap's
// miscue and of the ball knocked on in a tackle from behind.
inline namespace rom_data {
constexpr global<double> flick_on_speed{0x801DC840};
constexpr global<double> poke_miscue_spread{0x801DC848};
constexpr global<double> tackle_knock_spread{0x801DC850};
constexpr global<double> trap_miscue_spread{0x801DC858};
} // namespace rom_data
// The repeated-challenge count: its foul limits by strictness (then by strictness again for a
// challenge outside the other side's rectangle), the last challenger, the holder he challenged,
// the count and the frame of the last challenge.
inline namespace rom_data {
constexpr global_array<uint8_t, 2 * strictness_levels> challenge_foul_counts{0x801DBB78};
} // namespace rom_data
constexpr global<uint32_t> last_challenger{0x802DBCD8};
constexpr global<uint32_t> challenged_holder{0x802DBCDC};
constexpr global<uint16_t> challenge_count{0x802DBD90};
constexpr global<uint16_t> last_challenge_frame{0x802DBD92};
} // namespace us::match::ram

namespace us::match::ram {
// The flight planner tables the strikes pass on: the placed strike's two, the clearance's and the
// power strike's (data of the other match overlays), packed kicks {elevation code, speed code} of
// 4 bytes. Each holds 13: the kick step count of a set-piece aim takes the clearance's and the
// power strike's entries 0 and 12 as its first and last, and they lie 13 entries apart.
constexpr uint32_t strike_table_entries = 13;
inline namespace rom_data {
constexpr rom_table<4, strike_table_entries> placed_strike_table{0x8027F904};
constexpr rom_table<4, strike_table_entries> placed_strike_table_b{0x8027F938};
constexpr rom_table<4, strike_table_entries> clearance_strike_table{0x8027F96C};
constexpr rom_table<4, strike_table_entries> power_strike_table{0x8027F9A0};
} // namespace rom_data
// Tunables of the main segment: the speed of the variant of action 113, the tuned strike's base
// and its three polar step values, and the rumble strength of a shot.
inline namespace rom_data {
constexpr global<float> variant_113_speed{0x8007CE3C};
constexpr global<float> tuned_strike_base{0x8007CE58};
} // namespace rom_data
constexpr global_array<float, 3> tuned_strike_steps{0x8007CE5C};
inline namespace rom_data {
constexpr global<int32_t> shot_rumble_strength{0x8007CCA4};
} // namespace rom_data
} // namespace us::match::ram

// Scripted figure handlers around restarts and breaks (section 2) and what they call.
namespace us::match::fn {
US_FN(switch_to_action_5, 0x801E7150);
US_FN(turn_about_and_move, 0x801E716C);
US_FN(run_timed_start_wait, 0x801E71D4);
US_FN(cross_centre_line_and_wait, 0x801E73C4);
US_FN(hold_ball_before_resume, 0x801E74E0);
US_FN(pause_then_move, 0x801E76C4);
US_FN(head_for_goal_line, 0x801E7740);
US_FN(do_nothing_handler, 0x801E7934);
US_FN(set_player_action_record, 0x801B74B0);
// The period and score cues of the match logic (section 49).
US_FN(announce_period_start, 0x802452B8);
US_FN(submit_score_situation_cue, 0x80258DF4);
// The period and match-time remarks (section 49).
US_FN(sentence_both_team_names, 0x80245164);
US_FN(request_last_touch_team_cue, 0x802451D4);
US_FN(watch_period_start_names, 0x80245264);
US_FN(watch_match_start_remark, 0x80246DC0);
US_FN(start_match_start_remark, 0x80246E2C);
US_FN(get_side_score_value, 0x80247274);
US_FN(request_mid_period_remark, 0x802472BC);
US_FN(request_mid_period_team_remark, 0x80247300);
US_FN(request_narrow_score_remark, 0x80247358);
US_FN(watch_mid_period_remark, 0x802473D8);
US_FN(start_trailing_team_watch, 0x80247650);
US_FN(watch_trailing_team_regain, 0x8024775C);
US_FN(start_second_half_spell_watch, 0x80247A44);
US_FN(store_last_touch_side, 0x80247AC4);
US_FN(watch_second_half_spell, 0x80247AE4);
US_FN(request_second_half_remark, 0x80247F74);
US_FN(watch_period_end_sound, 0x8024803C);
// The commentary's play watchers (section 49): attacking play, turnovers, loose balls and team
// play, restarts and stoppages, and the entry points the action handlers raise cues through.
US_FN(watch_long_possession, 0x80244074);
US_FN(request_support_cue, 0x80244234);
US_FN(check_deep_attack_marker, 0x8024428C);
US_FN(watch_deep_attack_kick, 0x8024433C);
US_FN(watch_deep_attack_advance, 0x80244434);
US_FN(check_marker_ahead_of_carrier, 0x80244530);
US_FN(return_zero_in_cue_triggers, 0x802445C0);
US_FN(start_beat_marker_watch, 0x802445D8);
US_FN(has_carrier_beaten_marker, 0x802447C8);
US_FN(watch_beat_marker, 0x8024490C);
US_FN(watch_close_marking, 0x802449AC);
US_FN(check_carrier_closely_marked, 0x80244AC4);
US_FN(watch_goal_kick_cues, 0x80244B84);
US_FN(watch_corner_kick_cues, 0x80244C7C);
US_FN(remember_corner_taker, 0x80244F20);
US_FN(expire_corner_taker, 0x80244F6C);
US_FN(watch_corner_ball_flag, 0x80244FA0);
US_FN(clear_cue_flag_8_watch, 0x80244FE8);
US_FN(set_cue_flag_8_watch, 0x80245024);
US_FN(watch_throw_in_cues, 0x80245060);
US_FN(is_stoppage_spot_deep, 0x80245120);
US_FN(raise_keeper_catch_cue, 0x80245310);
US_FN(raise_keeper_parry_cue, 0x80245334);
US_FN(request_facing_ball_cue, 0x80245358);
US_FN(start_foul_decision_watch, 0x802453B4);
US_FN(watch_foul_decision, 0x802453EC);
US_FN(watch_free_kick_cues, 0x80245560);
US_FN(request_team_change_cue, 0x802457A4);
US_FN(request_goal_approach_cue, 0x802457E8);
US_FN(toggle_player_name_cue, 0x802458D0);
US_FN(submit_cue_1638_checked, 0x80245924);
US_FN(empty_trigger_a, 0x8024595C);
US_FN(request_player_and_team_cue, 0x80245964);
US_FN(start_idle_control_watch, 0x802459D4);
US_FN(count_idle_controls, 0x80245A00);
US_FN(check_carrier_out_wide, 0x80245AC4);
US_FN(watch_wide_run, 0x80245B48);
US_FN(request_keeper_far_out_cue, 0x80245C20);
US_FN(request_last_touch_area_cue, 0x80245C44);
US_FN(hold_chance_flag, 0x80245CA0);
US_FN(rate_shooting_chance, 0x80245CE0);
US_FN(check_carrier_near_goal, 0x80245DEC);
US_FN(watch_shooting_chance, 0x80245E54);
US_FN(raise_interception_cue_near, 0x80245F58);
US_FN(start_runner_watch, 0x80245F7C);
US_FN(watch_runner_ahead, 0x80245FCC);
US_FN(watch_team_keeps_ball, 0x802460C8);
US_FN(start_team_keeps_ball_watch, 0x80246138);
US_FN(start_key_player_watch, 0x802461D8);
US_FN(is_key_player_free, 0x80246230);
US_FN(watch_key_player, 0x802462B4);
US_FN(hold_key_player_pause, 0x80246450);
US_FN(start_key_player_pause, 0x80246498);
US_FN(watch_turnover_regain, 0x80246570);
US_FN(count_possession_frames, 0x80246634);
US_FN(expire_regain_pause, 0x80246680);
US_FN(request_regain_cue, 0x802466B4);
US_FN(is_ball_heading_to_centre, 0x8024678C);
US_FN(watch_flight_event_a, 0x802467EC);
US_FN(watch_flight_event_b, 0x802468F4);
US_FN(hold_flight_event_window, 0x802469BC);
US_FN(start_counter_attack_watch, 0x80246A08);
US_FN(watch_counter_attack, 0x80246AB8);
US_FN(start_loose_ball_watch, 0x80246B68);
US_FN(watch_loose_ball_near_end_line, 0x80246BAC);
US_FN(start_ball_out_watch, 0x80246C78);
US_FN(watch_ball_out, 0x80246CBC);
US_FN(watch_restart_after_ball_out, 0x80246D50);
US_FN(watch_cue_flag_4, 0x80246E90);
US_FN(clear_foot_flags_on_turnover, 0x80246F24);
US_FN(set_foot_flags_for_player, 0x80246F88);
US_FN(get_foot_flag_code, 0x8024702C);
US_FN(do_nothing_in_match_logic, 0x8024707C);
US_FN(request_penalty_cues, 0x80247084);
US_FN(request_cue_record_8026c128, 0x802470E4);
US_FN(request_free_kick_team_cue, 0x8024712C);
US_FN(empty_trigger_b, 0x802471A4);
US_FN(count_side_events, 0x802471AC);
US_FN(raise_keeper_catch_cue_b, 0x80247248);
US_FN(empty_trigger_c, 0x8024726C);
US_FN(return_no_trigger, 0x80247540);
US_FN(wait_for_quiet_queue, 0x80247548);
US_FN(empty_trigger_d, 0x802475D4);
US_FN(mark_first_restart_remark, 0x802475DC);
US_FN(start_passing_move_watch, 0x80247820);
US_FN(watch_passing_move, 0x80247898);
US_FN(start_ball_lost_window, 0x80247FD0);
US_FN(watch_ball_lost_window, 0x80247FF4);
US_FN(watch_restart_taker_16, 0x802484C0);
US_FN(watch_restart_taker_15, 0x8024862C);
// The possession-start and kicked-ball watches (section 49).
US_FN(get_ball_angle_from_attack, 0x80241250);
US_FN(classify_team_target, 0x80241510);
US_FN(is_forward_without_key_pause, 0x802416D8);
US_FN(react_to_forward_ball, 0x80241718);
US_FN(get_kicker_wing, 0x802417D0);
US_FN(react_to_sideways_ball, 0x80241890);
US_FN(react_to_backward_ball, 0x80241A4C);
US_FN(start_rear_line_kick_watch, 0x80241B04);
US_FN(watch_rear_line_kick, 0x80241BDC);
US_FN(watch_next_touch_name, 0x80241CE0);
US_FN(watch_possession_start, 0x80241D58);
US_FN(start_pass_count_watch, 0x80242024);
US_FN(remark_pass_count, 0x80242068);
US_FN(count_team_touches, 0x80242140);
US_FN(remark_long_forward_ball, 0x802421DC);
US_FN(watch_runner_at_landing, 0x80242300);
US_FN(hold_cross_flag, 0x80242400);
US_FN(remark_long_sideways_ball, 0x80242478);
US_FN(request_backward_long_ball_cue, 0x80242704);
US_FN(watch_long_ball_turnover, 0x80242728);
US_FN(classify_forward_clearance, 0x802427EC);
US_FN(classify_sideways_clearance, 0x802428B0);
US_FN(request_clearance_cue, 0x802429A0);
US_FN(watch_kicked_ball, 0x802429EC);
US_FN(is_second_long_ball, 0x80242CF0);
US_FN(expire_long_ball_window, 0x80242D60);
US_FN(hold_cue_flag_2, 0x80242D94);
US_FN(empty_cue_hook, 0x80242DD0);
US_FN(check_follow_up_chance, 0x80242DD8);
US_FN(watch_after_kick, 0x80242F00);
// The shot watch and the corner, ball-contact and possession-spell cues (section 49).
US_FN(no_shot_cue_override, 0x8024302C);
US_FN(watch_shot, 0x80243034);
US_FN(restart_shot_window, 0x80243350);
US_FN(expire_shot_window, 0x8024339C);
US_FN(get_shot_window_node, 0x802433D0);
US_FN(start_shot_result_watch, 0x802433E0);
US_FN(sentence_wide_of_post, 0x80243494);
US_FN(watch_shot_result, 0x802434C8);
US_FN(watch_shot_goal_kick, 0x802436D8);
US_FN(watch_corner_delivery, 0x80243738);
US_FN(is_near_opposing_goal, 0x80243954);
US_FN(is_unpressed_in_own_end, 0x802439B4);
US_FN(remark_ball_contact, 0x80243A58);
US_FN(submit_contact_cue_792, 0x80243C24);
US_FN(request_contact_near_goal_cue, 0x80243C60);
US_FN(watch_possession_spell, 0x80243CA4);
// The possession-spell helpers the long-possession watcher reaches (section 49).
US_FN(remark_player_stamina, 0x80243ECC);
US_FN(request_long_possession_line, 0x80243FF0);
// The clock and score cues (section 49).
US_FN(submit_pre_match_cues, 0x80258B70);
US_FN(empty_period_end_step, 0x80258BD4);
US_FN(empty_score_cue_routine_b, 0x80258BDC);
US_FN(relay_score_summary_cue, 0x80258BE4);
US_FN(is_flagged_side_leading, 0x80258C00);
US_FN(empty_score_cue_routine_c, 0x80258C48);
US_FN(submit_period_end_cues, 0x80258C50);
US_FN(empty_score_cue_routine_d, 0x802591C4);
US_FN(get_side0_result, 0x802591CC);
US_FN(empty_score_cue_routine_e, 0x802592B0);
US_FN(request_kernel_cue_set, 0x802592B8);
US_FN(empty_score_cue_routine_f, 0x802592DC);
US_FN(request_match_cue_set, 0x802592E4);
US_FN(update_clock_cue_windows, 0x80259368);
US_FN(arm_clock_cues, 0x802596CC);
} // namespace us::match::fn

// The action set-up dispatcher and its companions (section 49), and the routines its set-ups call.
namespace us::match::fn {
US_FN(set_action_keeping_mirror_flag, 0x80249700);
US_FN(decide_for_controlled_possessor, 0x80249760);
US_FN(measure_ball_offset_ahead_of_figure, 0x801CF5A0);
US_FN(action_setup_hook_a, 0x802445C8);
US_FN(action_setup_hook_b, 0x802445D0);
US_FN(request_cue_record_8026bd88, 0x802459B0);
// The clock and score cues' read-out of the score, which the score summary follows 1918 with.
US_FN(submit_score_cues, 0x80259864);
} // namespace us::match::fn

// The locomotion animations of a running or dribbling figure, the choosers that turn a kind of
// animation into an id, the ball-arrival checks, the first animations of the action set-ups, the
// standing figure's step and the opponent pressure value (section 1).
namespace us::match::fn {
US_FN(start_button_lunge, 0x801C4D7C);
US_FN(check_chest_trap_reach, 0x801C556C);
US_FN(check_foot_trap_reach, 0x801C57B0);
US_FN(check_pass_reception_reach, 0x801C5A38);
US_FN(find_sidestep_to_ball, 0x801C5B94);
US_FN(pick_table_animation_with_mirror, 0x801C5E5C);
US_FN(get_speed_class, 0x801C5EAC);
US_FN(classify_turn_need, 0x801C5F8C);
US_FN(is_contact_animation_held, 0x801C678C);
US_FN(start_goal_celebration, 0x801C67BC);
US_FN(choose_dribble_run_animation, 0x801C69E0);
US_FN(choose_free_run_animation, 0x801C6B08);
US_FN(get_locomotion_family, 0x801C6B88);
US_FN(start_locomotion_animation, 0x801C6C74);
US_FN(check_gait_flag, 0x801C6E34);
US_FN(get_heading_sector, 0x801C6E58);
US_FN(choose_heading_sector_animation, 0x801C7004);
US_FN(choose_facing_sector_animation, 0x801C7094);
US_FN(choose_run_animation, 0x801C70E8);
US_FN(choose_stop_animation, 0x801C71CC);
US_FN(choose_side_turn_animation, 0x801C720C);
US_FN(choose_turn_animation, 0x801C72A4);
US_FN(choose_gait_animation, 0x801C7380);
US_FN(choose_alternating_turn_animation, 0x801C73B8);
US_FN(select_locomotion_animation, 0x801C7468);
US_FN(choose_move_start_animation, 0x801C8738);
US_FN(choose_turn_start_animation, 0x801C899C);
US_FN(pick_cycled_id_by_distance, 0x801C8A88);
US_FN(func_801C8B3C_ovl_25D3D0, 0x801C8B3C);
US_FN(choose_standing_turn_animation, 0x801C8DBC);
US_FN(restart_idle_animation, 0x801C8F70);
US_FN(run_idle_fidget, 0x801C9034);
US_FN(step_waiting_figure, 0x801C915C);
US_FN(react_to_passing_dribbler, 0x801C93F8);
US_FN(check_marker_clearance, 0x801C95A4);
US_FN(step_standing_figure, 0x801C9664);
US_FN(check_touchline_hold, 0x801CAC04);
// Neighbours they reach: the contact list, the footedness angle (section 1) and the featured
// player's cues of match mode 5 (section 49).
} // namespace us::match::fn

namespace us::match::ram {
// The locomotion tables of section 1's data (u16 animation ids; "by class" tables have one entry
// per speed class, sector tables one per sector 0..9) and the cycle length of each base
// animation in frames.
constexpr uint32_t speed_classes = 4;
constexpr uint32_t sector_entries = 10;
// The cycle lengths run up to the breath animations: 496 base animations, the room the
// section's data gives the table.
constexpr uint32_t cycle_length_entries = 496;
inline namespace rom_data {
constexpr global_array<uint8_t, cycle_length_entries> cycle_lengths{0x801DB5F0};
constexpr global_array<uint16_t, 2> breath_animations{0x801DB7E0};
} // namespace rom_data
inline namespace rom_data {
constexpr global_array<uint16_t, speed_classes> stop_animations{0x801DB7E8};
constexpr global_array<uint16_t, speed_classes> side_turn_animations{0x801DB7F0};
constexpr global_array<uint16_t, speed_classes> free_run_animations{0x801DB7F8};
constexpr global_array<uint16_t, speed_classes> spot_turn_animations{0x801DB810};
constexpr global_array<uint16_t, speed_classes> tired_run_animations{0x801DB818};
constexpr global_array<uint16_t, speed_classes> dribble_run_animations{0x801DB820};
constexpr global_array<uint16_t, speed_classes> pressed_dribble_run_animations{0x801DB828};
constexpr global_array<uint16_t, speed_classes> tired_dribble_run_animations{0x801DB840};
constexpr global_array<uint16_t, speed_classes> running_turn_animations{0x801DB848};
constexpr global_array<uint16_t, sector_entries> outfield_facing_sector_animations{0x801DB858};
constexpr global_array<uint16_t, sector_entries> keeper_facing_sector_animations{0x801DB86C};
constexpr global_array<uint16_t, sector_entries> sprint_heading_sector_animations{0x801DB880};
constexpr global_array<uint16_t, sector_entries> heading_sector_animations{0x801DB894};
constexpr global_array<uint16_t, 5> idle_variant_animations{0x801DB8A8};
constexpr global_array<uint16_t, speed_classes> alternating_turn_animations{0x801DB8B4};
constexpr global_array<uint16_t, speed_classes> alternating_turn_animations_odd{0x801DB8BC};
} // namespace rom_data
inline namespace rom_data {
constexpr global_array<uint16_t, 5> celebration_animations{0x801DB8CC};
constexpr global_array<uint16_t, 3> idle_animations{0x801DB8D8};
} // namespace rom_data
// Indexed by the figure's turn-end byte.
inline namespace rom_data {
constexpr uint32_t turn_end_animations = 0x801DB8E0;
} // namespace rom_data
// Section 1's doubles: the lunge's straight-ahead limit, the sidestep's angle window, the
// heading sectors' facing limit, the look-at turns of modes 10 and 9, the spot-turn limits of a
// figure in the 0x2 stance, the passing dribbler's angle and the standing trap's angle.
inline namespace rom_data {
constexpr global<double> lunge_ahead_limit{0x801DC3A8};
constexpr global<double> sidestep_angle_low{0x801DC3C0};
constexpr global<double> sidestep_angle_high{0x801DC3C8};
constexpr global<double> heading_sector_facing_limit{0x801DC3D0};
constexpr global<double> look_at_designated_turn{0x801DC418};
constexpr global<double> look_at_focus_turn{0x801DC420};
constexpr global<double> stance_turn_end_limit{0x801DC428};
constexpr global<double> stance_turn_start_limit{0x801DC430};
} // namespace rom_data
inline namespace rom_data {
constexpr global<double> passing_dribbler_angle{0x801DC438};
constexpr global<double> standing_trap_angle{0x801DC440};
} // namespace rom_data
// Tuning words of the main segment: the reception's ball-path step, the wide trap's first step
// and lead.
inline namespace rom_data {
constexpr global<int32_t> reception_step{0x8007CC68};
constexpr global<int32_t> wide_trap_first_step{0x8007CCA8};
constexpr global<float> wide_trap_lead{0x8007CE4C};
} // namespace rom_data
// The contact-window parameter records of the set-piece sub-module's data: the step to the ball,
// the foot trap, the wide trap, the standing trap and the chest trap.
inline namespace rom_data {
constexpr uint32_t step_contact_window = 0x80276748;
constexpr uint32_t foot_trap_contact_window = 0x80276750;
constexpr uint32_t wide_trap_contact_window = 0x80276758;
constexpr uint32_t standing_trap_contact_window = 0x80276760;
constexpr uint32_t chest_trap_contact_window = 0x80276770;
} // namespace rom_data
// The last pass: the team that passed, and the receiver's team byte and slot.
constexpr global<uint16_t> pass_team{0x802DBDCC};
constexpr global<uint8_t> pass_receiver_team{0x802DBE04};
constexpr global<uint8_t> pass_receiver_slot{0x802DBE05};
} // namespace us::match::ram

namespace us::match::ram {
// The match setting code 18 tests, the frame's random halfword, the scratch the standing turn
// writes its angle to, and the halfword code 6 clears.
constexpr global<uint16_t> step_random{0x801A6D9C};
// One word of commentary marks per side: remarks made once, the toucher change of possession.
constexpr global_array<uint16_t, 2> remark_flags{0x801A6DB0};
constexpr global<uint16_t> action_6_halfword{0x802DBD9E};
} // namespace us::match::ram

namespace us::match::ram {
// The practice drill byte, the match clock's two halfwords, the practice marker countdown, the
// game state's start-signal byte, the control-switching delay, the kick-off action record and
// the turn the centre-line walk adds to the reference angle.
constexpr global<uint8_t> practice_drill{0x80130856};
constexpr global<uint16_t> play_seconds_left{0x801307BA};
constexpr global<uint16_t> play_tick_frames{0x801307BC};
constexpr global<uint16_t> practice_marker{0x801A6CD0};
constexpr global<uint8_t> start_signal{0x8013DF26};
// The frame particle effect's screen area (overlay data from the ROM): right, bottom, left, top.
inline namespace rom_data {
constexpr global_array<int16_t, 4> frame_effect_area{0x8026911C};
} // namespace rom_data
constexpr global<uint16_t> control_switch_delay{0x802DBDCE};
inline namespace rom_data {
// The restart hand-over's records for the taker who gives up the kick: the one when he stands at
// the ball and plays it short to the second taker, and the one when the second taker takes the
// kick himself.
constexpr uint32_t hand_over_direct_record = 0x8027731C;
constexpr uint32_t hand_over_short_record = 0x80277324;
constexpr uint32_t kick_off_action_record = 0x8027732C;
constexpr global<double> centre_line_turn{0x801ED830};
} // namespace rom_data
} // namespace us::match::ram

namespace us::match::ram {
// The byte that keeps both teams' morale full, the frame's meeting list and contact list (write
// pointer, then the first entry), the team-command rectangles by side, the marker's
// turn scale and the team the ball's word +0xA8 names at the end of a match.
constexpr global<uint8_t> full_morale{0x80131086};
constexpr global<uint32_t> meeting_list_end{0x802DBC24};
constexpr uint32_t meeting_list = 0x802DBC28;
constexpr global<uint32_t> contact_list_end{0x802DBAF8};
constexpr uint32_t contact_list = 0x802DBAFC;
inline namespace rom_data {
constexpr uint32_t team_command_rect_side_0 = 0x802D1B90;
constexpr uint32_t team_command_rect_side_1 = 0x802D1BA0;
constexpr global<double> marker_turn_scale{0x801ED840};
} // namespace rom_data
// The loose-ball contender's control record (0 until chosen), the angle window of his steering
// onto the ball, and the figure the ball state names for the ball's bend.
constexpr global<uint32_t> contender_control{0x801ED980};
inline namespace rom_data {
constexpr global<double> contender_steer_window{0x801ED838};
} // namespace rom_data
constexpr global<uint32_t> bend_figure{0x802DBD38};
} // namespace us::match::ram

// Player behaviour routines: target helpers, zone positioning, goal-line, wide and set-piece
// spots, marking and pressing, ball-path targets (section 1), and the neighbours they reach.
namespace us::match::fn {
US_FN(hold_behind_ball_line_or_zone, 0x801BB670);
US_FN(hold_behind_ball_line_in_lane, 0x801BB6FC);
US_FN(hold_behind_ball_line, 0x801BB758);
US_FN(take_zone_relative_to_ball_line, 0x801BB7A0);
US_FN(take_formation_zone_below_ball_line, 0x801BB854);
US_FN(take_formation_zone_between_lines, 0x801BB92C);
US_FN(guard_goal_line, 0x801BBA2C);
US_FN(guard_goal_on_ball_line, 0x801BBA8C);
US_FN(take_formation_zone_behind_ball, 0x801BBBB4);
US_FN(take_zone_ahead_of_rear_line, 0x801BBC84);
US_FN(take_support_spot_beside_ball, 0x801BBD40);
US_FN(take_throw_in_spot, 0x801BBEAC);
US_FN(take_wide_spot, 0x801BBEE8);
US_FN(scale_target_x_by_depth, 0x801BB3D0);
US_FN(keep_target_z_from_own_goal_line, 0x801BB470);
US_FN(orient_target_z_for_side, 0x801BB494);
US_FN(get_formation_x_for_side, 0x801BB4BC);
US_FN(add_lateral_shift_to_target_x, 0x801BB4E4);
US_FN(take_spot_on_ball_circle, 0x801BB5A8);
US_FN(clamp_target_to_pitch, 0x801BC144);
US_FN(limit_player_target_to_area, 0x801BC19C);
US_FN(mark_opponent_goal_side, 0x801BC258);
US_FN(set_target_between_point_and_goal, 0x801BC540);
US_FN(guard_last_toucher, 0x801BC65C);
US_FN(mark_assigned_opponent, 0x801BC688);
US_FN(mark_assigned_opponent_tight, 0x801BC6EC);
US_FN(get_marking_distance, 0x801BC70C);
US_FN(press_ball_carrier, 0x801BC7D0);
US_FN(intercept_figure_run, 0x801BC95C);
US_FN(mark_receiving_point, 0x801BCA14);
US_FN(close_down_from_position, 0x801BCAE0);
US_FN(guard_ball_figure, 0x801BCC18);
US_FN(track_assigned_opponent, 0x801BCC88);
US_FN(cut_line_to_goal, 0x801BCE5C);
US_FN(take_compressed_zone_of_team_mate, 0x801BCF3C);
US_FN(take_compressed_zone, 0x801BD078);
US_FN(take_compressed_zone_on_wing, 0x801BD128);
US_FN(take_compressed_zone_inside_ball, 0x801BD1F0);
US_FN(take_rear_line_zone, 0x801BD2BC);
US_FN(set_target_x_towards_ball, 0x801BD388);
US_FN(set_target_z_from_formation, 0x801BD438);
US_FN(take_formation_zone, 0x801BD470);
US_FN(take_formation_zone_uncapped, 0x801BD4AC);
US_FN(take_formation_zone_narrow, 0x801BD4F8);
US_FN(take_set_piece_attack_spot, 0x801BD544);
US_FN(set_target_x_on_set_piece_line, 0x801BD6C8);
US_FN(take_set_piece_run_spot, 0x801BD7A0);
US_FN(pull_target_wide_by_flags, 0x801BD9EC);
US_FN(run_to_ball_meeting_step, 0x801BDB1C);
US_FN(walk_onto_pitch, 0x801BDB38);
US_FN(target_ball_and_mark_restart, 0x801BDB8C);
US_FN(receive_team_pass, 0x801BDBD4);
US_FN(wait_for_ball_or_meet_it, 0x801BDDFC);
US_FN(receive_pass_as_designated_receiver, 0x801BDFDC);
US_FN(set_player_target_to_position, 0x801BE0C8);
US_FN(is_ball_marker_in_attack_area, 0x801BE0F0);
US_FN(set_target_to_ball_path_step, 0x801BE1A4);
US_FN(set_target_to_ball_marker, 0x801BE1FC);
US_FN(target_ball_at_reach_height, 0x801BE240);
US_FN(target_ball_at_random_height, 0x801BE2A0);
US_FN(target_ball_for_receiver, 0x801BE2E4);
US_FN(target_ball_before_height_25, 0x801BE398);
US_FN(target_ball_at_height_1_4, 0x801BE460);
US_FN(target_ball_low_then_guard, 0x801BE4B0);
US_FN(take_restart_line_spot, 0x801BE4DC);
US_FN(set_ball_meeting_step, 0x801BE52C);
US_FN(reset_meeting_deflection, 0x801BE59C);
US_FN(run_to_meeting_step_bent, 0x801BE5BC);
US_FN(run_to_meeting_step_then_guard, 0x801BE704);
US_FN(guard_goal_side_when_ball_slow, 0x801BE730);
US_FN(set_run_speed_by_cycle, 0x801BE890);
US_FN(drop_action_record_unless_free_kick, 0x801BE8F0);
US_FN(do_nothing_behaviour, 0x801BE930);
// Neighbours of other subsystems, reached by address.
US_FN(find_ball_drop_step, 0x801B48BC);
US_FN(is_standing_or_still, 0x801C1514);
US_FN(update_player_target_bearing, 0x8025A6AC);
US_FN(find_ball_interception_step, 0x80279390);
US_FN(is_beyond_side_limits, 0x801F8DA0);
} // namespace us::match::fn

namespace us::match::ram {
// The behaviour routine table of the match logic's data: one routine address per behaviour code,
// codes 0 to 151 (151 the set-piece spot players are sent to); the ball placement's animation
// table follows it.
constexpr uint32_t behaviour_code_count = 152;
inline namespace rom_data {
constexpr global_array<routine_address, behaviour_code_count> behaviour_table{0x80276910};
} // namespace rom_data
// The default behaviour code of each position index. A position record's index names one of the
// eleven positions of a team, and the tables by position index hold one entry each (the next
// table of the match logic's data, the per-formation counts, starts after twelve halfwords).
constexpr uint32_t position_index_count = 11;
inline namespace rom_data {
constexpr global_array<uint16_t, position_index_count> position_default_behaviour{0x801DBC60};
} // namespace rom_data
// Set-piece lanes: x at depth 350 and at depth 489, ten lanes each.
constexpr uint32_t set_piece_lanes = 10;
inline namespace rom_data {
constexpr global_array<int16_t, set_piece_lanes> set_piece_lane_x_350{0x801DB2F4};
constexpr global_array<int16_t, set_piece_lanes> set_piece_lane_x_489{0x801DB308};
} // namespace rom_data
// The limit rectangle of a target {upper z, lower z, upper x, lower x}.
inline namespace rom_data {
constexpr uint32_t target_limit_rect = 0x801DB31C;
} // namespace rom_data
// The width factors of a position-class-2 marker, the marking-distance factor and the bend
// threshold of a run onto the meeting step.
inline namespace rom_data {
constexpr global<double> marking_width_factor_right{0x801DC080};
constexpr global<double> marking_width_factor_left{0x801DC088};
constexpr global<double> marking_distance_factor{0x801DC090};
constexpr global<double> meeting_bend_threshold{0x801DC098};
} // namespace rom_data
// The height of the last ball-meeting step, the step kept by the team pass receiver and the
// bend angle of the run onto the meeting step.
inline namespace rom_data {
constexpr global<float> meeting_step_height{0x801DB2F0};
} // namespace rom_data
constexpr global<int16_t> kept_pass_step{0x801DCA40};
constexpr global<float> meeting_bend{0x801DCA44};
// Tuning words of the main segment: the ball counter's limit for waiting at the team point and
// the bend's decrease per frame.
inline namespace rom_data {
constexpr global<int32_t> waiting_counter_limit{0x8007CD7C};
constexpr global<float> meeting_bend_decrease{0x8007CE0C};
} // namespace rom_data
// The figure whose run is intercepted, a match counter, the restart line's depth and the path
// step kept for the designated receiver.
constexpr global<uint32_t> intercepted_runner{0x802DBCF8};
constexpr global<uint16_t> tracking_counter{0x802DBD9A};
constexpr global<int16_t> restart_line_depth{0x802DBDAC};
constexpr global<int16_t> receiver_path_step{0x802DBDE4};
} // namespace us::match::ram

// Run speed and rating helpers of the behaviour handler, and the steering past the official
// (section 1), with the neighbours they reach.
namespace us::match::fn {
US_FN(is_late_path_x_positive_for_team, 0x801BE828);
US_FN(set_run_speed_to_meet_ball, 0x801BE938);
US_FN(set_run_speed_for_ball_pursuit, 0x801BEAA4);
US_FN(set_attacking_run_speed, 0x801BED14);
US_FN(scale_value_by_rating_2f, 0x801BEF40);
US_FN(scale_value_by_rating_30, 0x801BEFCC);
US_FN(set_positioning_run_speed, 0x801BF058);
US_FN(get_wing_rating_factor, 0x801BF33C);
US_FN(set_run_speed_by_rating, 0x801BF44C);
US_FN(set_receiver_run_speed, 0x801BF504);
US_FN(is_target_towards_attack, 0x801BF6B4);
US_FN(mark_player_in_rotation, 0x801BF714);
US_FN(is_ball_settled_for_team, 0x801BF7E4);
US_FN(ramp_run_speed, 0x801BF82C);
US_FN(ramp_run_speed_by_tactic, 0x801BF86C);
US_FN(adjust_run_speed_for_tactic, 0x801BF950);
US_FN(get_player_cycle_fraction, 0x801BFA54);
US_FN(check_ball_timer_against_bearing, 0x801BFB00);
US_FN(get_team_byte_threshold, 0x801BFB90);
US_FN(get_team_setting_offset, 0x801BFC38);
US_FN(ease_run_speed_when_near, 0x801BFC6C);
US_FN(slow_down_by_team_chance, 0x801BFD18);
US_FN(steer_bearing_past_official, 0x801B8E68);
} // namespace us::match::fn

namespace us::match::ram {
// Ball-pursuit thresholds by team level: of the challenger's cycle value and of the ball counter.
constexpr uint32_t team_levels = 8;
inline namespace rom_data {
constexpr global_array<uint8_t, team_levels> pursuit_cycle_threshold{0x801DB32C};
constexpr global_array<uint8_t, team_levels> pursuit_counter_threshold{0x801DB334};
} // namespace rom_data
// The angle limit of a run towards the attack and the reference of the team byte threshold.
inline namespace rom_data {
constexpr global<double> attack_direction_limit{0x801DC0A0};
constexpr global<double> team_threshold_reference{0x801DC0A8};
} // namespace rom_data
// Position flags by position index (main data).
inline namespace rom_data {
constexpr global_array<uint16_t, position_index_count> position_flags_by_index{0x8009FCC0};
} // namespace rom_data
// The byte whose bit 0 chooses rotation mark 2, and two figure words of the match logic.
constexpr global<uint8_t> rotation_mark_choice{0x801A6D9D};
constexpr global<uint32_t> pursued_kick_figure{0x802DBCE8};
constexpr global<uint32_t> pursued_kick_other{0x802DBCEC};
// The step of the ball path whose x tells which side the ball ends on.
constexpr uint32_t late_path_step = 52;
} // namespace us::match::ram

// The behaviour handler: run speed and arrival radius by behaviour code (section 1).
namespace us::match::fn {
US_FN(run_figure_behaviour, 0x801BFDB4);
US_FN(widen_arrival_radius_beyond_line, 0x801C13E0);
US_FN(set_default_jog_speed, 0x801C156C);
} // namespace us::match::fn

namespace us::match::ram {
// The play counter the team thresholds are compared with, the restart step, and the figures a
// scripted scene names by index.
constexpr global<int32_t> play_counter{0x802DBD40};
constexpr global<uint16_t> restart_step{0x802DBDD8};
constexpr global_array<uint32_t, 15> scene_figures{0x802DBC94};
} // namespace us::match::ram

// Action record steps (section 1) and the official's signal they reach.
namespace us::match::fn {
US_FN(check_record_signal_21, 0x801B847C);
US_FN(set_official_signal_and_advance, 0x801B8484);
US_FN(start_action_28_from_record, 0x801B84B8);
US_FN(run_next_behaviour_step, 0x801B8524);
US_FN(run_behaviour_selector, 0x801B8904);
} // namespace us::match::fn

namespace us::match::ram {
// The scene's signal bits (0x2, 0x80), a count the records lower, and a point they move.
constexpr global<uint16_t> record_signals{0x802DBDDA};
constexpr global<uint8_t> record_count{0x802DBE02};
constexpr global<int16_t> record_point_z{0x802DBDB8};
constexpr global<int16_t> record_point_x{0x802DBDBA};
// The angle step of operation 17 and the facing offsets of the arrival tests.
inline namespace rom_data {
constexpr global<double> record_turn_step{0x801DBF10};
constexpr global<double> designated_facing_offset{0x801DBFB8};
constexpr global<double> focus_facing_offset{0x801DBFC0};
constexpr global<double> ball_facing_offset{0x801DBFC8};
} // namespace rom_data
} // namespace us::match::ram

// The player behaviour step of the action set-up section (section 49) and its helpers.
namespace us::match::fn {
US_FN(set_speed_from_turn_angle, 0x8025A5F0);
US_FN(keep_target_out_of_spot_circle, 0x8025A720);
US_FN(keep_target_onside, 0x8025A880);
US_FN(keep_target_ahead_of_team_mark, 0x8025A974);
US_FN(flag_figure_in_side_zone, 0x8025AA28);
US_FN(is_behaviour_step_due, 0x8025AACC);
US_FN(run_player_behaviour_step, 0x8025AB48);
} // namespace us::match::fn

namespace us::match::ram {
// Two bytes per behaviour code: the frame mask of its decisions, and bit 0 of the second byte
// to scale the run speed by the speed scale.
constexpr uint32_t behaviour_step_entries = 256;
constexpr global_array<uint16_t, behaviour_step_entries> behaviour_step_table{0x8026D3A0};
constexpr global<float> behaviour_speed_scale{0x8007CF1C};
// Zero while targets are kept behind the opponents' rear line.
constexpr global<uint16_t> offside_rule_off{0x802DBD9C};
// The away plans' speed and frames (code 62, and 61's frames) and the shield move's countdown,
// from the main segment's data; the angle of the latest spin, feint or free-lane move (and of
// the latest flick of a controller).
inline namespace rom_data {
constexpr global<float> away_plan_speed{0x8007CF14};
constexpr global<int32_t> away_plan_frames{0x8007CD04};
constexpr global<int16_t> shield_move_frames{0x8007CD0A};
constexpr global<int32_t> hold_away_plan_frames{0x8007CD10};
} // namespace rom_data
} // namespace us::match::ram
// The match camera: its per-frame update, the phase set-ups and scripted moves, the fixed-view
// move after a goal (section 49), the camera geometry, and the neighbours they reach by address.
namespace us::match::fn {
US_FN(get_capped_setting_index, 0x80236560);
US_FN(reset_camera_fovy, 0x8023657C);
US_FN(init_match_camera_from_settings, 0x802365B8);
US_FN(set_camera_yaw_offset, 0x8023675C);
US_FN(follow_camera_point_by_default, 0x80236830);
US_FN(update_camera_follow_point, 0x80236904);
US_FN(camera_noop, 0x80236FB0);
US_FN(update_match_camera, 0x80236FB8);
US_FN(build_match_camera_view, 0x802371C0);
US_FN(run_match_camera, 0x802374C8);
US_FN(set_camera_yaw_target, 0x80237534);
US_FN(ease_camera_values, 0x802375F8);
US_FN(request_camera_step_smoothing, 0x802378DC);
US_FN(start_focus_speed_limit, 0x802378F0);
US_FN(ease_camera_focus_x, 0x80237920);
US_FN(ease_camera_focus_z, 0x80237AD0);
US_FN(step_camera_focus, 0x80237C98);
US_FN(apply_camera_settings, 0x80237D54);
US_FN(set_restart_camera_variant, 0x80237ECC);
US_FN(place_camera_at_touchline, 0x80237FFC);
US_FN(start_touchline_camera, 0x802380BC);
US_FN(run_touchline_camera, 0x802381E4);
US_FN(run_touchline_camera_both_teams, 0x80238230);
US_FN(run_touchline_camera_one_team, 0x802384A0);
US_FN(start_stoppage_camera_limit, 0x8023873C);
US_FN(run_phase9_camera, 0x8023876C);
US_FN(run_phase9_camera_script, 0x802387E0);
US_FN(set_camera_distance_override, 0x80238B50);
US_FN(set_camera_for_play_phase, 0x80238B64);
US_FN(save_camera_view_and_follow_ball, 0x80238E40);
US_FN(copy_focus_object_motion, 0x80238E84);
US_FN(request_result_frame_effect, 0x80238EC4);
US_FN(request_frame_effect, 0x80238F28);
US_FN(run_free_camera, 0x80238F98);
US_FN(set_frame_effect_mode, 0x8023DA98);
US_FN(start_fixed_view_move, 0x80248090);
US_FN(step_fixed_view_move, 0x802481DC);
US_FN(intersect_line_with_plane, 0x80259950);
US_FN(get_square_direction, 0x80259BDC);
US_FN(cast_camera_ray_to_plane, 0x80259D1C);
US_FN(get_direction_angles, 0x80259FA8);
US_FN(rebuild_view_projection_matrix, 0x8025A05C);
US_FN(project_position_to_screen, 0x8025A26C);
// The goal score sequence's set-up and its frame of the HUD sliding away.
US_FN(prepare_goal_score_sequence, 0x801E39EC);
US_FN(slide_hud_away_step, 0x801E3A24);
// The dead-ball module's restart cameras (section 6, in the slot it shares with the open-play
// module): set-ups, the goal-kick, corner, free-kick, throw-in and alternative programs, the
// restart views, and the neighbours they reach by address.
US_FN(init_goal_kick_camera, 0x801F34D4);
// The kick aim marker and its steering in the dead-ball module.
US_FN(get_marker_screen_scale, 0x801F6FE0);
US_FN(draw_aim_marker_base, 0x801F7110);
US_FN(create_aim_marker_base, 0x801F75B8);
US_FN(update_aim_elevation_object, 0x801F7748);
US_FN(func_801F77C8_ovl_2AD1E0, 0x801F77C8);
US_FN(intersect_aim_with_pitch_edge, 0x801F84F0);
US_FN(project_to_pitch_map_tilted, 0x801F87F8);
US_FN(project_to_pitch_map_flat, 0x801F88CC);
US_FN(update_pitch_map_aim_line, 0x801F8918);
US_FN(create_pitch_map_aim_line, 0x801F8AA8);
US_FN(steer_aim_towards_angle, 0x801F7B30);
US_FN(read_stick_as_aim_buttons, 0x801F7DC8);
US_FN(steer_aim_by_player, 0x801F7F08);
US_FN(run_goal_kick_camera, 0x801F3530);
US_FN(set_goal_kick_end_view, 0x801F3C2C);
US_FN(set_camera_for_spot, 0x801F3DE4);
US_FN(run_corner_kick_camera, 0x801F3ED8);
US_FN(set_corner_zone, 0x801F42C4);
US_FN(set_corner_focus, 0x801F4338);
US_FN(apply_restart_camera_view, 0x801F4370);
US_FN(switch_restart_view, 0x801F47A8);
US_FN(set_corner_focus_by_zone, 0x801F4CD0);
US_FN(focus_on_restart_spot, 0x801F4D7C);
US_FN(copy_view_pair_to_event_record_b, 0x801F4DB8);
US_FN(run_phase8_restart_camera, 0x801F4DE4);
US_FN(store_distance_to_attacked_goal, 0x801F5014);
US_FN(mark_event_10_with_spot_zone, 0x801F50D4);
US_FN(run_free_kick_camera, 0x801F51D8);
US_FN(run_front_zone_camera, 0x801F522C);
US_FN(run_corner_side_zone_camera, 0x801F55F0);
US_FN(run_box_side_zone_camera, 0x801F58A4);
US_FN(run_free_kick_zone_camera, 0x801F61E0);
US_FN(signal_free_kick_camera_arrived, 0x801F6264);
US_FN(finish_free_kick_camera, 0x801F6290);
US_FN(mark_event_10_at_ball, 0x801F62E4);
US_FN(run_phase5_restart_camera, 0x801F6344);
US_FN(copy_view_pair_to_event_record, 0x801F649C);
US_FN(run_throw_in_camera, 0x801F64C8);
US_FN(set_throw_in_view_a, 0x801F69E0);
US_FN(set_throw_in_view_b, 0x801F6AF8);
US_FN(reset_camera_to_scene_spot, 0x801F6C30);
US_FN(run_alt_restart_camera_1, 0x801F6CA4);
US_FN(focus_on_scene_spot, 0x801F6E10);
US_FN(run_alt_restart_camera_2, 0x801F6E5C);
// The scene cameras.
US_FN(period_end_camera, 0x801F5804);
US_FN(goal_camera, 0x801F5B78);
US_FN(scene_camera_phase_16, 0x801F5BD0);
US_FN(run_match_end_camera, 0x801F5D08);
} // namespace us::match::fn

// The match camera's data in section 49: the camera tables by the user's setting (elevation
// degrees, distances, the held-back distance and the far distance of the set-piece views) and the
// corner views' spots by variant, the view build's degree-to-radian factor, the two-team
// touchline move's distances, the free camera's four degree-to-radian factors, the fixed-view
// move's choice bytes and 20-byte view records, and the camera geometry's factors (doubles).
namespace us::match::s49::ram {
inline namespace rom_data {
constexpr uint32_t camera_settings = 4;
constexpr global_array<uint16_t, camera_settings> camera_elevation_table{0x8025CBF0};
constexpr global_array<uint16_t, camera_settings> camera_distance_table{0x8025CBF8};
constexpr global_array<uint16_t, camera_settings> camera_alt_distance_table{0x8025CC00};
constexpr global_array<uint16_t, camera_settings> camera_phase5_distance_table{0x8025CC08};
constexpr global_array<int16_t, 4> corner_camera_x_table{0x8025CC60};
constexpr global_array<int16_t, 4> corner_camera_z_table{0x8025CC68};
// The factor that turns the camera's degrees into radians for the view build.
constexpr global<double> camera_degree_factor{0x8026D560};
constexpr uint32_t view_choice_table = 0x802696B4;
constexpr uint32_t view_records = 0x802696C0;
// The per-phase camera step's compiled case table: one word per phase 2..16, each a place inside
// `follow_camera_point_by_default` itself.
constexpr uint32_t camera_phase_cases = 15;
constexpr global_array<uint32_t, camera_phase_cases> camera_phase_case_table{0x8026D520};
constexpr global<double> both_teams_start{0x8026D568};
constexpr global<double> both_teams_end{0x8026D570};
constexpr global_array<double, 4> free_camera_factors{0x8026D578};
constexpr global<double> smallest_plane_coefficient{0x8026DF90};
constexpr global<double> ray_half_fovy_factor{0x8026DF98};
constexpr global<double> table_angle_factor{0x8026DFA0};
constexpr global<double> cone_fovy_factor{0x8026DFA8};
} // namespace rom_data
} // namespace us::match::s49::ram

namespace us::match::ram {
using s49::ram::camera_alt_distance_table;
using s49::ram::camera_degree_factor;
using s49::ram::camera_distance_table;
using s49::ram::camera_elevation_table;
using s49::ram::camera_phase5_distance_table;
using s49::ram::camera_settings;
using s49::ram::corner_camera_x_table;
using s49::ram::corner_camera_z_table;
// The least distance of the camera's eye from its target (the main segment's data).
inline namespace rom_data {
constexpr global<float> min_eye_distance{0x8007CDA4};
} // namespace rom_data
} // namespace us::match::ram

// Controller input of the control records (section 1), the gesture detectors and the set-piece
// hand-over it runs, and the mode module's control assistance.
namespace us::match::fn {
US_FN(project_input_direction, 0x801D6470);
US_FN(hand_over_set_piece, 0x801D66C0);
US_FN(read_control_buttons, 0x801D6A00);
US_FN(select_team_shortcut, 0x801D6CCC);
US_FN(run_team_shortcuts, 0x801D6E40);
US_FN(read_dpad_direction, 0x801D6ED8);
US_FN(count_button_taps, 0x801D7044);
US_FN(track_button_hold, 0x801D7108);
US_FN(accumulate_stick_rotation, 0x801D7210);
US_FN(roll_team_random_choice, 0x801D72E8);
US_FN(detect_flick_switch, 0x801D73C0);
US_FN(detect_button_combo, 0x801D75D8);
US_FN(detect_double_press, 0x801D7794);
US_FN(detect_repeat_press, 0x801D7910);
US_FN(step_charge_detector, 0x801D7A18);
US_FN(watch_press_window, 0x801D7B58);
US_FN(update_control_record_input, 0x801D7B84);
US_FN(update_locked_control_input, 0x801D7F2C);
US_FN(update_control_inputs, 0x801D7FB4);
US_FN(bind_pads_to_control_records, 0x801D80F8);
} // namespace us::match::fn

// Controller gestures and the set-piece hand-over (section 1), and what they reach. The player
// overlay's possession test shares its name with the match logic's, so it has its own namespace.
namespace us::match::fn {
US_FN(suppress_double_press, 0x801D7714);
US_FN(start_charge_detector, 0x801D79E8);
US_FN(roll_opponent_random_choice, 0x801D7368);
US_FN(clear_figure_request_state, 0x801D9694);
US_FN(assign_control_ignoring_lock, 0x802AC6AC);
US_FN(find_next_ranked_active_player, 0x802AC8BC);
} // namespace us::match::fn
namespace us::match::control::fn {
using namespace ::us::match::fn;
US_FN(is_press_possession_unchanged, 0x801D7744);
} // namespace us::match::control::fn

// Controller input and gestures: the shortcut masks of the six configurable buttons and the
// D-pad's angles by its four bits, the gesture detectors' durations in frames (the main segment's
// data: double press, repeat press window and pause, charge grace, release and start), the D-pad
// ramp and stick limits and the stick-spin turn (doubles), the aerial run's 12-byte points and
// its step limits (halfwords), and the aim window (double) of the player requests.
namespace us::match::ram {
inline namespace rom_data {
constexpr global<int16_t> charge_start{0x8007CCEE};
constexpr global<int32_t> charge_grace{0x8007CCF0};
constexpr global<int32_t> charge_release{0x8007CCF4};
constexpr global<int32_t> repeat_window{0x8007CCFC};
constexpr global<int32_t> repeat_pause{0x8007CD00};
constexpr global<int32_t> double_press_frames{0x8007CD84};
constexpr global_array<uint16_t, 6> shortcut_masks{0x801DBB8C};
constexpr global_array<float, 16> dpad_angles{0x801DBB98};
constexpr uint32_t aerial_step_limits = 0x801DBBD8;
constexpr uint32_t aerial_points = 0x801DBBE8;
constexpr global<double> dpad_ramp_limit{0x801DC860};
constexpr global<double> full_turn{0x801DC868};
constexpr global<double> stick_limit{0x801DC870};
constexpr global<double> aim_window{0x801DC878};
} // namespace rom_data
} // namespace us::match::ram

// The per-figure control step (section 1) and the neighbours it reaches: the ball-action
// requests, the behaviour step, the request handlers and the mode modules' assistance.
namespace us::match::fn {
US_FN(collect_button_requests, 0x801D8194);
US_FN(apply_direct_control, 0x801D8334);
US_FN(apply_assisted_control, 0x801D87C4);
US_FN(latch_request_buttons, 0x801D8AA8);
US_FN(start_aerial_run, 0x801D8ED8);
US_FN(step_pending_ball_action, 0x801D8FD0);
US_FN(step_requested_ball_run, 0x801D96D0);
US_FN(start_pass_to_called_player, 0x801D9B1C);
US_FN(claim_special_ball_role, 0x801D9D18);
US_FN(take_ball_on_request, 0x801D9E40);
US_FN(clear_team_figure_flag_800, 0x801B92B8);
US_FN(run_practice_control, 0x801EEA88);
US_FN(step_practice_figure, 0x801EEDA4);
US_FN(plan_free_kick_pass, 0x801F06F4);
} // namespace us::match::fn

// The player requests of a controlled figure and the responses to its buttons (section 49), with
// the neighbours they reach.
namespace us::match::fn {
US_FN(restore_facing_from_code_18, 0x80256310);
US_FN(flag_wide_attacking_area, 0x80256330);
US_FN(turn_ball_action_angle_away_from_goal, 0x802563C0);
US_FN(func_80256488_ovl_4A9360, 0x80256488);
US_FN(perform_queued_request, 0x802566CC);
US_FN(respond_with_team_command, 0x80256720);
US_FN(respond_to_free_ball, 0x80256940);
US_FN(pick_paired_opponent, 0x802571FC);
US_FN(respond_by_default, 0x80257300);
US_FN(respond_to_button_0x2000, 0x80257658);
US_FN(respond_as_ball_carrier, 0x802576C0);
US_FN(respond_beside_possessor, 0x80257A60);
US_FN(handle_player_request_0x2, 0x80257B1C);
US_FN(update_request_bit_0x40, 0x80257C08);
US_FN(handle_player_request_0x20, 0x80257CAC);
US_FN(prepare_player_request_state, 0x80257D2C);
US_FN(store_button_events, 0x80257E7C);
US_FN(aim_for_ball_action, 0x802571BC);
US_FN(roll_kick_style_flag, 0x80256AE8);
US_FN(set_ball_action_type_0, 0x80256CAC);
US_FN(set_ball_action_type_1, 0x80256D04);
US_FN(set_ball_action_type_2, 0x80256D78);
US_FN(set_ball_action_type_16, 0x80256DC0);
US_FN(set_ball_action_type_3, 0x80256E5C);
US_FN(set_ball_action_type_4_or_5, 0x80256EA4);
US_FN(choose_ball_action_type, 0x80256F00);
US_FN(compute_aim_from_stick, 0x80257174);
US_FN(step_turn_with_ball_action, 0x802775E0);
US_FN(step_challenge_holder_action, 0x80277B40);
US_FN(step_lunge_action, 0x80278490);
US_FN(step_jumping_ball_action, 0x8027C544);
US_FN(step_held_button_ball_action, 0x8027D044);
// The ball holder's move sequences, held-button moves and pivot turn (section 49), with the
// neighbours they reach.
US_FN(resolve_move_contact, 0x80234FF0);
US_FN(collect_move_trick_input, 0x802350EC);
US_FN(flag_skilled_move_chain, 0x802351F8);
US_FN(finish_ball_holder_move, 0x80235274);
US_FN(func_80235318_ovl_4A9360, 0x80235318);
US_FN(roll_move_break_request, 0x802356D8);
US_FN(check_move_break_for_button_action, 0x80235734);
US_FN(check_keeper_block_of_move, 0x802358C8);
US_FN(turn_during_drag_back, 0x801CEED4);
US_FN(func_8027BFC8_ovl_4E7A40, 0x8027BFC8);
US_FN(slow_figure_to_stop, 0x80234F50);
US_FN(end_held_button_move, 0x80235F94);
US_FN(run_held_button_move_step, 0x80236030);
US_FN(run_ball_pivot_turn, 0x8023619C);
} // namespace us::match::fn

namespace us::match::ram {
// The halfword the controller's press block starts from, the ball-action result halfword and the
// animations of queued request 16 (one by juggling trick index, 0..8).
constexpr global<uint16_t> press_block_frames{0x8007CD2A};
constexpr global<uint16_t> ball_action_result{0x802DBDAA};
constexpr uint32_t juggle_trick_count = 9;
inline namespace rom_data {
constexpr global_array<uint16_t, juggle_trick_count> request_16_animations{0x8026D330};
} // namespace rom_data
// The largest turn of a type-3 ball action.
inline namespace rom_data {
constexpr global<double> tight_turn_limit{0x8026DCC8};
} // namespace rom_data
// The held-button moves' animations by index, and the heading offsets of their later moves
// (plain and mirrored).
constexpr uint32_t held_move_count = 22;
inline namespace rom_data {
constexpr global_array<uint16_t, held_move_count> held_move_animation_table{0x8025CBC4};
} // namespace rom_data
inline namespace rom_data {
constexpr global<double> held_move_heading_offset{0x8026D4F8};
constexpr global<double> held_move_heading_offset_mirrored{0x8026D500};
} // namespace rom_data
// The pivot turn: the pivot's distance ahead, the ball's reach, the turn step and the ball's
// angle offset, and the factors of the two sides.
inline namespace rom_data {
constexpr global<float> pivot_distance{0x8007CDE4};
constexpr global<float> pivot_ball_reach{0x8007CDD4};
constexpr global<float> pivot_turn_step{0x8007CDE0};
constexpr global<float> pivot_ball_offset{0x8007CDD8};
constexpr global<double> pivot_factor_mirrored{0x8026D508};
constexpr global<double> pivot_factor{0x8026D510};
} // namespace rom_data
// The move steps of action 26 and the values the moves read: the angle tolerance towards the
// opponents' goal, the keeper's deflection offset, the chip's vertical speed and the action record
// a foul-scene step gives.
constexpr uint32_t move_step_count = 37;
inline namespace rom_data {
constexpr uint32_t move_step_table = 0x8025C8E0;
} // namespace rom_data
inline namespace rom_data {
constexpr global<double> move_break_goal_tolerance{0x8026D4E8};
constexpr global<double> keeper_block_offset{0x8026D4F0};
constexpr global<float> chip_vertical_speed{0x8007CE38};
} // namespace rom_data
} // namespace us::match::ram

// Ball-action requests of a figure (section 1): the aerial run, the receiver's line and run
// speed and the request clean-up, with the neighbours they reach.
namespace us::match::fn {
US_FN(run_to_aerial_point, 0x801D8B4C);
US_FN(check_receiver_line, 0x801D9484);
US_FN(choose_receiver_run_speed, 0x801D955C);
US_FN(commit_ball_action_request, 0x8027C108);
US_FN(choose_by_zone_pair_table, 0x802BF0B4);
US_FN(find_teammate_towards_direction, 0x802BD210);
US_FN(compute_kick_aim_point, 0x802CC1DC);
} // namespace us::match::fn
namespace us::match::fn {
US_FN(run_to_ball_meeting_point, 0x801D8F28);
US_FN(is_hold_beyond, 0x801D9460);
US_FN(set_chase_ball_action, 0x8027959C);
US_FN(choose_ball_action_code, 0x8027A00C);
US_FN(choose_fallback_ball_action_code, 0x8027B81C);
} // namespace us::match::fn
// The requested ball run's kick-power check and the receiver marker of a called pass.
namespace us::match::fn {
US_FN(update_kick_power_and_check, 0x801C2824);
} // namespace us::match::fn
// The requested kick action: its animation choices and their ROM tables and angle limits, the
// contact-list records of a kick that misses the ball, and the restart lights of a charged kick.
namespace us::match::fn {
US_FN(run_requested_kick_action, 0x801C35B0);
US_FN(choose_kick_animation_a, 0x801C2DAC);
US_FN(choose_kick_animation_b, 0x801C31D8);
US_FN(choose_kick_animation_c, 0x801C3368);
US_FN(choose_kick_animation_by_side, 0x801C2B50);
US_FN(is_kick_receiver_close, 0x801C2944);
US_FN(add_kick_angle_offset, 0x801C2A30);
US_FN(add_kick_turn_offset, 0x801C2AFC);
US_FN(store_team_value_by_bcd_index, 0x801F7AB0);
} // namespace us::match::fn
namespace us::match::ram {
// The kick animation tables: rows of three animation ids (the run-up, the start of the kick, the
// one after contact), as many rows as each family's choices reach: b's large base of 8 with up
// to 3 added, c's base of 28 with up to 13 added and its row 42, a's base of 26 with up to 12.
constexpr uint32_t kick_row_bytes = 6;
constexpr uint32_t kick_table_b_rows = 12;
constexpr uint32_t kick_table_c_rows = 43;
constexpr uint32_t kick_table_a_rows = 39;
inline namespace rom_data {
constexpr rom_table<kick_row_bytes, kick_table_b_rows> kick_table_b{0x801DB340};
constexpr rom_table<kick_row_bytes, kick_table_c_rows> kick_table_c{0x801DB388};
constexpr rom_table<kick_row_bytes, kick_table_a_rows> kick_table_a{0x801DB48C};
// The angle limits of the choices (radians).
constexpr global<double> kick_angle_side_0{0x801DC360};
constexpr global<double> kick_angle_side_1{0x801DC368};
constexpr global<double> kick_angle_by_side_0{0x801DC370};
constexpr global<double> kick_angle_by_side_1{0x801DC378};
constexpr global<double> kick_angle_wide_a{0x801DC380};
constexpr global<double> kick_angle_wide_b{0x801DC388};
constexpr global<double> kick_angle_straight{0x801DC390};
} // namespace rom_data
// The contact parameter records of the match logic's data that a missed kick's figure offers.
inline namespace rom_data {
constexpr uint32_t missed_kick_record = 0x80276708;
constexpr uint32_t missed_kick_record_b = 0x80276710;
constexpr uint32_t missed_kick_record_c = 0x80276718;
} // namespace rom_data
} // namespace us::match::ram
// Kicks out of a move sequence, the flick up and the touch sequence, with the touch records
// (the fourth one starts a sequence) and their speeds and reach.
namespace us::match::fn {
US_FN(run_move_sequence_kick_action, 0x801C3DB0);
US_FN(run_flick_up_action, 0x801C3F38);
US_FN(pick_touch_sequence_record, 0x801C4158);
US_FN(run_touch_sequence_action, 0x801C41C0);
US_FN(run_touch_sequence_approach_action, 0x801C46B0);
} // namespace us::match::fn
namespace us::match::ram {
inline namespace rom_data {
constexpr global_array<uint32_t, 6> touch_records{0x801DB5D8};
} // namespace rom_data
constexpr uint32_t first_touch_record_slot = 3;
inline namespace rom_data {
constexpr global<float> sequence_kick_speed{0x8007CE50};
constexpr global<float> sequence_kick_braking{0x8007CE54};
constexpr global<double> touch_reach{0x801DC398};
} // namespace rom_data
} // namespace us::match::ram

// Kick launches, pass accuracy and the challenger, shot aim and execution, the ball-flight
// planner and kick randomness (section 24), with the neighbours they reach.
namespace us::match::fn {
US_FN(get_excess_over, 0x802BDCF0);
US_FN(get_goal_line_distance_excess, 0x802BDD10);
US_FN(get_stick_aim_offset_a, 0x802BDDC4);
US_FN(get_stick_aim_offset_b, 0x802BDEC8);
US_FN(get_facing_aim_offset, 0x802BDFCC);
US_FN(compute_shot_aim, 0x802BE08C);
US_FN(get_bearing_to_predicted_teammate, 0x802BE6DC);
US_FN(set_pass_target_towards_goal, 0x802BE808);
US_FN(set_kick_target_from_angle, 0x802BF24C);
US_FN(clamp_aim_into_box_window, 0x802BF4E0);
US_FN(fill_polar_steps_20, 0x802BF698);
US_FN(get_random_scaled, 0x802BF92C);
US_FN(get_random_signed_scaled, 0x802BF974);
US_FN(get_random_signed_fraction, 0x802BF9D0);
US_FN(fit_ball_speed_curve, 0x802BFB5C);
US_FN(launch_ball_from_player, 0x802C06B0);
US_FN(choose_kick_challenger, 0x802C0824);
US_FN(set_pass_target_with_spread, 0x802C09A8);
US_FN(launch_ball_with_rating_spread, 0x802C0C24);
US_FN(launch_ball_scaled_speed, 0x802C0F24);
US_FN(launch_ball_and_predict, 0x802C1028);
US_FN(plan_ball_flight, 0x802C109C);
US_FN(plan_ball_flight_default, 0x802C1300);
US_FN(plan_ball_flight_scaled, 0x802C1338);
US_FN(launch_ball_from_packed_entry, 0x802C1408);
US_FN(roll_shot_skill_chance, 0x802C14EC);
US_FN(set_random_team_countdown, 0x802C1554);
US_FN(add_distance_countdown, 0x802C1580);
US_FN(check_power_shot, 0x802C1618);
US_FN(execute_shot, 0x802C174C);
US_FN(reduce_by_excess, 0x802C1BAC);
US_FN(launch_ball_rated_lob, 0x802C1BE8);
US_FN(launch_ball_charged_lob, 0x802C1D9C);
US_FN(launch_ball_scaled_elevation, 0x802C1EB4);
US_FN(launch_ball_random_elevation, 0x802C1F38);
US_FN(launch_ball_random_elevation_capped, 0x802C1FA4);
US_FN(knock_ball_away, 0x802C204C);
US_FN(deflect_ball_down, 0x802C2100);
US_FN(deflect_ball_off_player, 0x802C2190);
US_FN(deflect_ball_lifted, 0x802C2288);
US_FN(launch_ball_low_type_14, 0x802C2354);
US_FN(launch_power_ground_shot, 0x802C2458);
US_FN(launch_ball_type_26, 0x802C26C4);
US_FN(perturb_kick_under_pressure, 0x802C2774);
US_FN(get_distance_to_axis_segment, 0x8027A690);
// Attack zones and play targets.
US_FN(set_play_target_ahead, 0x802BE900);
US_FN(is_receiver_out_wide, 0x802BE9D0);
US_FN(set_wide_play_target, 0x802BEA48);
US_FN(is_receiver_lane_free, 0x802BEAB0);
US_FN(choose_free_lane, 0x802BED24);
US_FN(set_lane_play_target, 0x802BEE68);
US_FN(get_attack_zone_index, 0x802BEF68);
US_FN(ensure_team_partner, 0x802BF068);
US_FN(set_play_target_at_angle, 0x802BF194);
// Kick direction and pass target.
US_FN(choose_pass_receiver, 0x802BCD50);
// Receiver choice and the receiver marker (update_receiver_marker is named with the logic step).
US_FN(is_receiver_marker_wanted, 0x802BD448);
US_FN(place_marker_by_camera_ray, 0x802BD488);
US_FN(place_receiver_marker, 0x802BD5FC);
US_FN(find_next_teammate_in_order, 0x802BD6CC);
// Impulse kick and flick.
US_FN(launch_ball_with_motion_impulse, 0x802C2910);
US_FN(get_upfield_aim_angle, 0x802C2BD0);
US_FN(launch_ball_flick_from_table, 0x802C2C6C);
US_FN(record_kicker, 0x802C4534);
// Juggling touches.
US_FN(choose_juggle_trick, 0x802C44DC);
US_FN(get_juggle_target, 0x802C455C);
US_FN(juggle_ball_touch, 0x802C4770);
US_FN(juggle_ball_by_record, 0x802C4994);
// Deflections and clearances.
US_FN(punch_ball_clear, 0x802C3C1C);
US_FN(clear_ball_away_from_goal, 0x802C3E38);
US_FN(deflect_ball_by_rebound, 0x802C3F9C);
US_FN(clear_ball_with_speed_factor, 0x802C4030);
US_FN(clear_ball_forward_fixed, 0x802C411C);
US_FN(clear_ball_along_heading, 0x802C419C);
US_FN(clear_ball_upfield, 0x802C427C);
US_FN(clear_ball_averaged_direction, 0x802C4308);
US_FN(deflect_ball_towards_box_figure, 0x802C43C0);
US_FN(pick_team_box_figure, 0x802C51B0);
US_FN(pick_box_figure_near_ball, 0x802C527C);
// Passes to a receiver.
US_FN(launch_lead_pass, 0x802C2ECC);
US_FN(launch_pass_to_requested_receiver, 0x802C3068);
US_FN(estimate_steps_to_point, 0x802C33F4);
US_FN(scatter_aim_point, 0x802C3494);
US_FN(launch_through_pass, 0x802C35B0);
US_FN(get_run_distance_in_steps, 0x8027928C);
US_FN(start_interception_watch_b, 0x80253BE0);
US_FN(start_marked_kick_watch_b, 0x80253A20);
// The set-piece kick.
US_FN(launch_set_piece_kick, 0x802C4BB0);
US_FN(set_cue_flag_4_watch, 0x80246EF0);
// The opponent pressure value (section 1) and the featured player's watchers (section 49).
US_FN(get_weighted_nearest_opponent_distance, 0x801C1628);
US_FN(add_featured_player_watcher, 0x80252690);
US_FN(start_own_goal_kick_watch, 0x80254098);
US_FN(start_marked_kick_watch, 0x80253940);
US_FN(start_interception_watch, 0x80253B10);
// The featured player's event tallies (section 49): the common steps, the watchers and the
// direct tallies the installers above and the restart classification reach.
US_FN(clear_event_tallies, 0x80252640);
US_FN(bump_event_tally, 0x80252664);
US_FN(is_listed_kick_type, 0x802526EC);
US_FN(start_featured_possession_watch, 0x80252740);
US_FN(track_wing_run, 0x802527E0);
US_FN(watch_featured_possession, 0x80252904);
US_FN(is_ball_heading_at_goal, 0x80252AD0);
US_FN(resolve_possession_watch, 0x80252BA0);
US_FN(watch_featured_kick_a, 0x80252C68);
US_FN(watch_featured_kick_b, 0x80252CC0);
US_FN(watch_featured_kick_c, 0x80252D18);
US_FN(watch_featured_kick_d, 0x80252D3C);
US_FN(watch_kick_at_goal, 0x80252D60);
US_FN(watch_pass_target, 0x80252DCC);
US_FN(is_ball_heading_at_own_goal, 0x80252E28);
US_FN(start_opponent_touch_watch, 0x80252EE8);
US_FN(watch_opponent_touch, 0x80252FA8);
US_FN(watch_featured_kick_e, 0x80253050);
US_FN(watch_featured_kick_f, 0x802530F4);
US_FN(watch_opponent_after_kick, 0x80253218);
US_FN(tally_ball_flag_bits, 0x802532D8);
US_FN(start_return_watch, 0x802533B8);
US_FN(mark_players_near_ball, 0x80253450);
US_FN(watch_return, 0x802534F4);
US_FN(watch_return_b, 0x80253610);
US_FN(start_approach_watch, 0x80253738);
US_FN(watch_approach, 0x80253830);
US_FN(watch_approach_end, 0x802538BC);
US_FN(watch_marked_kick, 0x80253984);
US_FN(watch_marked_kick_b, 0x80253A74);
US_FN(watch_interception, 0x80253B64);
US_FN(watch_interception_b, 0x80253C34);
US_FN(start_window_watch, 0x80253CB0);
US_FN(watch_window, 0x80253DA8);
US_FN(end_window_watch, 0x80253EBC);
US_FN(watch_window_hold, 0x80253EF0);
US_FN(is_ball_on_own_wing_deep, 0x80253F40);
US_FN(is_wide_defender_threatened, 0x80254028);
US_FN(watch_own_goal_kick, 0x80254154);
US_FN(watch_jumping_ball, 0x8025422C);
US_FN(start_target_run_watch, 0x8025428C);
US_FN(check_target_run_end, 0x80254364);
US_FN(watch_target_run, 0x80254408);
US_FN(watch_target_run_b, 0x80254490);
US_FN(start_holder_watch, 0x802544FC);
US_FN(watch_holder, 0x80254530);
US_FN(tally_contest, 0x802546C0);
US_FN(watch_featured_position, 0x80254740);
} // namespace us::match::fn

// The featured player's tallies' angle limits (f64, section 49's data): a ball heading at either
// goal, and the featured player closing in on the possessor or past him.
namespace us::match::s49::ram {
inline namespace rom_data {
constexpr uint32_t at_goal_angle = 0x8026DBE0;
constexpr uint32_t at_own_goal_angle = 0x8026DBE8;
constexpr uint32_t approach_angle = 0x8026DBF0;
constexpr uint32_t approach_passed_angle = 0x8026DBF8;
} // namespace rom_data
} // namespace us::match::s49::ram

namespace us::match::ram {
// Receiver choice (ROM data): the key offsets of lists A and B, list 1's window and key offset,
// and the doubles of the camera-ray marker's scale and angle.
inline namespace rom_data {
constexpr global<double> receiver_list_a_offset{0x802DB470};
constexpr global<double> receiver_list_b_offset{0x802DB478};
constexpr global<double> receiver_list1_window{0x802DB480};
constexpr global<double> receiver_list1_offset{0x802DB488};
constexpr global<double> receiver_ray_scale{0x802DB490};
constexpr global<double> receiver_ray_angle_scale{0x802DB498};
} // namespace rom_data
} // namespace us::match::ram

namespace us::match::fn {
// The team event tally and the competition decider checks.
US_FN(tally_team_event, 0x801ECE20);
US_FN(tally_team_event_without_trait, 0x801ECE60);
US_FN(tally_team_event_for_trait_holder, 0x801ECE90);
US_FN(get_team_points_and_goal_difference, 0x802D0D04);
US_FN(check_team_leads_table, 0x802D0DB0);
US_FN(is_competition_decider, 0x802D0E88);
// Offside: the call and its commentary cue (section 49).
US_FN(request_stoppage_spot_cue, 0x802456EC);
} // namespace us::match::fn

// Routines of the match overlays (sections 2, 3, 7, 23, 49, 55, 56 and 57) that the
// match-world scene handlers call. The per-frame steps of sections 56 (the team walk-around) and
// 57 (the mode title screen) and the second match-frame set-up have no known game address and
// stand in the project range.
namespace us::match::fn {
US_FN(start_section_7_scene, 0x801EDA20);
US_FN(init_prematch_state, 0x801F0874);
US_FN(start_section_56_scene, 0x80205DA4);
US_FN(reset_match_for_mode_2, 0x802278F4);
US_FN(run_match_initialisation, 0x8022A8C0);
US_FN(empty_match_start_step, 0x8022B08C);
US_FN(prepare_team_choices, 0x8022B094);
US_FN(load_scene_file_by_index, 0x8022B4F8);
US_FN(apply_resident_scene_snapshot, 0x8022B53C);
US_FN(load_figure_textures_once, 0x8022B8AC);
US_FN(empty_prematch_step, 0x8022BA88);
US_FN(clear_flag_byte_80087ac1, 0x8023EE20);
US_FN(run_clock_cues, 0x80259308);
US_FN(start_section_57_scene, 0x8027479C);
US_FN(create_deferred_scene_objects, 0x802A968C);
US_FN(reset_2d_layers_and_queue_lists, 0x802B6720);
US_FN(step_match_scene_transition, 0x802B67C8);
US_FN(run_paged_screen, 0x801EDB68);
US_FN(run_walk_around_scene, 0xC0830030);
US_FN(run_mode_title_screen, 0xC0830040);
} // namespace us::match::fn
namespace us::match::fn {
// Stoppage classification, the restart countdown and spot, the goal history and team morale.
US_FN(update_restart_spot_from_stop_point, 0x802C7FD4);
US_FN(get_team_by_ball_end, 0x802C8094);
US_FN(clear_request_records, 0x802C81B8);
US_FN(check_ball_at_restart_spot, 0x802C8314);
US_FN(get_free_kick_line_threshold, 0x802C8464);
US_FN(record_goal_in_history, 0x802C9614);
US_FN(get_score_situation, 0x802C96D8);
US_FN(count_own_goals_in_history, 0x802C97C0);
US_FN(get_morale_gain, 0x802C9814);
US_FN(raise_morale_after_goal, 0x802C9890);
US_FN(get_morale_loss, 0x802CA05C);
US_FN(lower_morale_after_goal, 0x802CA25C);
US_FN(clear_match_event_word, 0x801E2250);
// Neighbours of the classification: the featured player's tallies (section 49), the goal cues
// and the practice judgement of the modules loaded in their slots.
US_FN(tally_stoppage_by_featured, 0x8025460C);
US_FN(tally_stoppage_other_side, 0x802545C0);
US_FN(tally_stoppage_on_pass_target, 0x802532A8);
US_FN(tally_foul_won, 0x80253318);
US_FN(pick_goal_cues, 0x801F3AFC);
// The goal-scene module's goal cues (section 9), beside the pick.
US_FN(submit_scorer_cue, 0x801F36C0);
US_FN(submit_team_goal_cue, 0x801F3768);
US_FN(submit_goal_shout, 0x801F3A4C);
US_FN(judge_practice_shot, 0x801EE480);
// A neighbour of the classification whose game address is not known.
US_FN(mark_event_10_for_penalty, 0xC0111110);
} // namespace us::match::fn
// Team positioning: frame marks and default behaviours, player selection and team draws, the
// open-play defence, the marking assignment and the team in possession (section 1), with the
// neighbours they reach by address.
namespace us::match::fn {
US_FN(draw_random_entries_without_repeat, 0x801B0108);
US_FN(assign_wide_player, 0x801B0230);
US_FN(assign_second_presser, 0x801B02EC);
US_FN(save_marking_snapshot, 0x801B039C);
US_FN(restore_marking_snapshot, 0x801B03FC);
US_FN(assign_zone_markers, 0x801B0498);
US_FN(assign_man_markers, 0x801B09E4);
US_FN(assign_closer, 0x801B0C50);
US_FN(assign_two_closers, 0x801B0CA8);
US_FN(choose_presser, 0x801B0D84);
US_FN(is_keeper_away_from_goal, 0x801B1040);
US_FN(choose_goal_cover, 0x801B10D0);
US_FN(follow_last_kicker, 0x801B1218);
US_FN(mark_called_receiver, 0x801B1304);
US_FN(assign_flank_player, 0x801B1384);
US_FN(run_open_play_defence, 0x801B1410);
US_FN(assign_special_receiver, 0x801B1C60);
US_FN(set_holding_forwards, 0x801B1CB8);
US_FN(find_player_nearest_ball_x, 0x801B1CE8);
US_FN(assign_strikers, 0x801B1EAC);
US_FN(send_forward_runners, 0x801B20D8);
US_FN(count_forward_runners, 0x801B2158);
US_FN(enlist_forward_runner, 0x801B2674);
US_FN(find_nearest_player_with_role, 0x801B2780);
US_FN(find_nearest_available_player, 0x801B2938);
US_FN(apply_width_flags, 0x801B2AD4);
US_FN(assign_short_option, 0x801B2BC4);
US_FN(choose_short_option, 0x801B2C54);
US_FN(enlist_random_forward_runner, 0x801B2E9C);
US_FN(flag_forward_option, 0x801B3F60);
US_FN(assign_designated_receiver, 0x801B4040);
US_FN(run_open_play_attack, 0x801B4094);
US_FN(find_available_player_in_list, 0x801B47B4);
US_FN(find_available_player_near_path_step, 0x801B4828);
US_FN(assign_default_behaviours, 0x801B4914);
US_FN(run_team_possession_step, 0x801B5534);
US_FN(set_team_line_factors, 0x801B6F00);
US_FN(clear_team_frame_marks, 0x801B721C);
// The restart set-ups, loose-ball steps, set pieces and the other team's phase dispatch.
US_FN(set_throw_in_targets, 0x801B2EF0);
US_FN(clear_behaviours_for_kick_off, 0x801B3064);
US_FN(position_free_kick_attack, 0x801B30A4);
US_FN(position_corner_attack, 0x801B3AA8);
US_FN(end_restart_phase_when_clear, 0x801B3E84);
US_FN(keep_players_clear_of_spot, 0x801B43A0);
US_FN(position_penalty_attack, 0x801B4664);
US_FN(set_behaviour_for_roles, 0x801B475C);
US_FN(choose_loose_ball_chaser_in_possession, 0x801B52C8);
US_FN(run_team_phase_step, 0x801B7034);
US_FN(set_up_taking_team_restart, 0x801B9354);
US_FN(set_up_defending_team_restart, 0x801B98A8);
// The team's forward z of a pitch z.
US_FN(get_team_forward_z, 0x80274EE0);
} // namespace us::match::fn

namespace us::match::ram {
// Frame marks and defaults: the bytes by play phase that allow marking, one per value of the
// play phase byte (0 to 17). The first sixteen fill the space up to the lane draw's entries; the
// bytes of phases 16 (the end of a shoot-out) and 17 (the pre-match scenes) are the first two
// lane entries, which the team steps of those phases read as their marking bytes.
constexpr uint32_t play_phase_count = 18;
inline namespace rom_data {
constexpr global_array<uint8_t, play_phase_count> marking_phases{0x801DBC8C};
} // namespace rom_data
// The marking snapshot's frame count, shared by both teams.
constexpr global<uint16_t> snapshot_clock{0x801DCA34};
// Selection and draws: the per-formation count, the twelve entries of the lane draw, and the
// lists ordered by distance to a point and to a ball-path step. The formation counts hold one
// byte per formation number, up to the marking phases' table.
constexpr uint32_t formation_number_count = 20;
inline namespace rom_data {
constexpr global_array<uint8_t, formation_number_count> formation_counts{0x801DBC78};
constexpr uint32_t lane_entries = 0x801DBC9C;
} // namespace rom_data
constexpr uint32_t point_distance_list = 0x801DC924;
constexpr uint32_t path_step_distance_list = 0x801DC9D4;
// Open-play defence: the ball's zone at the last frame, the goal cover, the level masks of the
// kicker follower and of the called receiver's marker, the follower of the last kicker and the
// press cooldown.
constexpr global<uint16_t> defence_zone{0x801DC920};
constexpr global<uint32_t> goal_cover{0x801DB270};
inline namespace rom_data {
constexpr global_array<uint16_t, 8> follower_level_masks{0x801DB274};
constexpr global_array<uint16_t, 8> receiver_marker_level_masks{0x801DB280};
} // namespace rom_data
constexpr global<uint32_t> last_kicker_follower{0x802DBCF4};
inline namespace rom_data {
constexpr global<int32_t> press_cooldown{0x8007CCAC};
} // namespace rom_data
// Marking: the opponents of one zone pass, the candidate markers, the own slots that may mark.
constexpr uint32_t zone_opponent_list = 0x801DC880;
constexpr uint32_t zone_candidate_list = 0x801DC8D0;
inline namespace rom_data {
constexpr global_array<uint32_t, 10> marking_slots{0x801DBCA8};
} // namespace rom_data
// The team in possession: runner counts by strategy, runner roles, width flags, the free-kick
// distance word, the goal counter, the two corner-role figures and the short-option list. The
// runner counts hold one byte per value of a team's mode byte (its 24 strategies, up to the
// runner roles), the roles one per position index.
constexpr uint32_t team_mode_count = 24;
inline namespace rom_data {
constexpr global_array<int8_t, team_mode_count> runner_counts{0x801DBCD0};
constexpr global_array<uint8_t, position_index_count> runner_roles{0x801DBCE8};
constexpr global_array<uint32_t, 6> width_flags{0x801DBBF4};
constexpr global<int32_t> free_kick_distance{0x8007CC90};
} // namespace rom_data
constexpr global<uint16_t> goal_counter{0x802DBDBC};
constexpr global<uint32_t> corner_role_figure_a{0x802DBCC0};
constexpr global<uint32_t> corner_role_figure_b{0x802DBCC8};
constexpr uint32_t short_option_list = 0x801DC97C;
} // namespace us::match::ram

// Team positioning at restarts: the team without the ball by restart phase and the set pieces of
// the team in possession (section 1).
namespace us::match::fn {
US_FN(assign_presser_after_restart, 0x801B0FAC);
US_FN(next_opponent_to_mark, 0x801B2074);
US_FN(assign_cover_players, 0x801B21B4);
US_FN(assign_set_piece_cover, 0x801B228C);
US_FN(shift_target_for_free_kick_distance, 0x801B237C);
US_FN(send_player_to_set_piece_spot, 0x801B242C);
US_FN(get_spot_sector, 0x801B2584);
US_FN(position_penalty_defence, 0x801B2840);
US_FN(position_free_kick_markers, 0x801B3308);
US_FN(position_free_kick_wall, 0x801B349C);
US_FN(position_goal_line_wall, 0x801B38F4);
US_FN(position_corner_defence, 0x801B3D0C);
} // namespace us::match::fn

namespace us::match::ram {
// Spot lists: the penalty spots of each side, the corner variant by (team id x 3 + variant), the
// corner lists of the defence and the attack, the free-kick lists by (sector x 3 + variant).
// The penalty's spots: four 3-byte records {depth from the goal line, x, bit 7: x negated} for
// each side.
inline namespace rom_data {
constexpr rom_table<3, 4> penalty_attack_spots{0x8027E4F0};
constexpr rom_table<3, 4> penalty_defence_spots{0x8027E4FC};
// The corner variant of each team id's three set-piece variants (114 team ids; a value of 51 or
// more stands for 0), and the word of each corner variant naming its spot list.
constexpr uint32_t corner_variant_team_ids = 114;
constexpr uint32_t corner_variant_count = 51;
constexpr global_array<uint8_t, 3 * corner_variant_team_ids> corner_variants{0x8027F4F8};
constexpr global_array<uint32_t, corner_variant_count> corner_attack_lists{0x8027F640};
constexpr global_array<uint32_t, corner_variant_count> corner_attack_lists_flagged{0x8027F70C};
constexpr global_array<uint32_t, corner_variant_count> corner_defence_lists{0x8027F7D8};
} // namespace rom_data
constexpr uint32_t spot_sectors = 11;
inline namespace rom_data {
constexpr global_array<uint32_t, 3 * spot_sectors> free_kick_defence_lists{0x8027E8BC};
} // namespace rom_data
// The groups of four packed target points of a free kick played to a point, by restart-spot sector.
inline namespace rom_data {
constexpr global_array<uint32_t, spot_sectors> free_kick_target_groups{0x8027E874};
} // namespace rom_data
// The attackers' free-kick spot lists, by (sector x 3 + set-piece variant). A restart spot lies on
// the pitch side of the other team's goal line, so its sector from that goal is 0..5 (5 level with
// the line): six sectors, and the flagged table starts right after the first one's 18 words.
constexpr uint32_t pitch_side_spot_sectors = 6;
inline namespace rom_data {
constexpr global_array<uint32_t, 3 * pitch_side_spot_sectors> free_kick_attack_lists{0x8027E72C};
constexpr global_array<uint32_t, 3 * pitch_side_spot_sectors> free_kick_attack_lists_flagged{0x8027E774};
} // namespace rom_data
// The corner reaction's delay by team level, the wall's two doubles and the goal-line wall's x
// offsets, the largest forward shift of free-kick markers, the wall's action record.
inline namespace rom_data {
constexpr global_array<int16_t, 8> corner_reaction_delays{0x801DBDF0};
constexpr global<double> wall_turn{0x801DBD30};
constexpr global<double> wall_size_scale{0x801DBD38};
constexpr global_array<int8_t, 5> goal_line_wall_x{0x801DBD40};
} // namespace rom_data
constexpr global<int32_t> marker_shift_limit{0x8007CC8C};
inline namespace rom_data {
constexpr uint32_t wall_action_record = 0x80276DF8;
} // namespace rom_data
// The next opponent slot to mark, the wall size, the spots' side flag (bit 0: z keeps its sign).
constexpr global<uint16_t> next_marked_slot{0x801A6DAA};
constexpr global<uint8_t> wall_size{0x801A6DB6};
constexpr global<uint16_t> spot_side_flags{0x800C4350};
// Throw-in targets: the choice bytes and the {z, x} offsets they name.
constexpr global_array<uint8_t, 16> throw_in_choices{0x801DBD1C};
constexpr uint32_t throw_in_offsets = 0x801DBD0C;
constexpr uint32_t throw_in_offset_count = 4;
} // namespace us::match::ram

// The loose-ball chaser of the team in possession (section 1), with the interception finder and
// the goalkeeper-kick test it reaches by address.
namespace us::match::fn {
US_FN(is_kick_type_25_to_29, 0x801B4B24);
US_FN(pick_chaser_code_by_timer, 0x801B4B38);
US_FN(is_free_of_opponents, 0x801B4C10);
US_FN(choose_chaser_on_flagged_ball, 0x801B4CCC);
US_FN(choose_chaser_in_open_play, 0x801B50E8);
US_FN(check_front_role_in_attack_area, 0x801B544C);
US_FN(get_player_chance_value, 0x801B5F44);
US_FN(choose_receiver_of_kick_type_4, 0x801B6024);
US_FN(find_first_interceptor, 0x80279064);
} // namespace us::match::fn

namespace us::match::ram {
// Figures named by ball actions (besides the recorded kicker and the power shooter): the count
// that goes with the power shooter, the figure for code 25, the halfword that holds the second
// chaser back, and the two figures of a type-4 kick.
constexpr global<uint16_t> power_shooter_count{0x802DBDE2};
constexpr global<uint32_t> marked_runner{0x802DBD24};
constexpr global<uint16_t> second_chaser_blocked{0x802DBD94};
constexpr global<uint32_t> kick_4_figure_a{0x802DBAE0};
constexpr global<uint32_t> kick_4_figure_b{0x802DBAE8};
// The touch-timer thresholds by level, and the chance setting's reference.
inline namespace rom_data {
constexpr global_array<int16_t, 5> chaser_timer_thresholds{0x801DBD48};
constexpr global<double> chance_reference{0x801DBDD0};
} // namespace rom_data
} // namespace us::match::ram

// The loose-ball challenger of the team without possession (section 1), and the goalkeeper-kick
// test it reaches by address.
namespace us::match::fn {
US_FN(is_team_holding_back, 0x801B58AC);
US_FN(choose_challenger_on_flagged_ball, 0x801B5C58);
US_FN(do_nothing_for_challenger, 0x801B6154);
US_FN(should_send_in_early, 0x801B615C);
US_FN(find_challenger_against_opponent, 0x801B62A8);
US_FN(handle_action_named_challenger, 0x801B6400);
US_FN(choose_challenger_in_open_play, 0x801B66CC);
US_FN(find_deepest_attacker, 0x801B6B2C);
US_FN(step_up_line_behind_ball, 0x801B6D6C);
} // namespace us::match::fn

namespace us::match::ram {
// The reaction delay: the last toucher seen and the extra delay, the halfwords the timer tests
// read, the figure a pass runs towards, the figure ball actions name for the other side, the
// byte that holds the team back, and the level tables (divisor, random threshold, delay, timer
// limits) with the mode table of the line step and the double of the flagged ball's height.
constexpr global<uint32_t> last_toucher_seen{0x801DCA30};
constexpr global<uint16_t> extra_delay{0x801DCA2C};
constexpr global<uint16_t> challenge_timer{0x802DBDA2};
constexpr global<uint16_t> kicker_timer{0x802DBDA4};
constexpr global<int32_t> kicker_distance{0x802DBD3C};
constexpr global<uint32_t> challenger_of_action{0x802DBCF0};
constexpr global<uint8_t> holding_byte{0x802DBD85};
inline namespace rom_data {
constexpr global_array<int16_t, 5> challenge_divisors{0x801DB298};
constexpr global_array<int16_t, 5> challenge_random_limits{0x801DB2A4};
constexpr global_array<int16_t, 5> reaction_delays{0x801DBDA0};
constexpr global_array<int16_t, 5> challenge_timer_limits{0x801DBDAC};
constexpr global_array<int16_t, 5> deep_timer_limits{0x801DBDB8};
// One byte per value of the team's mode byte, as the runner counts.
constexpr global_array<uint8_t, team_mode_count> line_step_modes{0x801DBDD8};
constexpr global<double> flagged_ball_height{0x801DBDC8};
} // namespace rom_data
} // namespace us::match::ram

// Restart set-ups of both teams, the foul decision, the foul scene and the set-piece places
// (section 1), with the neighbours of other areas they reach.
namespace us::match::fn {
US_FN(choose_second_free_kick_taker, 0x801B74D8);
US_FN(choose_free_kick_taker, 0x801B8F30);
US_FN(find_role_player_nearest_spot, 0x801B8FD0);
US_FN(choose_throw_in_options, 0x801B916C);
US_FN(start_turn_when_facing_away, 0x801B91D4);
US_FN(check_first_ranked_player_turn, 0x801B9250);
US_FN(set_free_kick_taker_record, 0x801B92EC);
US_FN(decide_after_foul, 0x801B9D6C);
US_FN(is_fouled_figure_in_central_area, 0x801B9CFC);
US_FN(set_offender_gathering_point, 0x801BA4A4);
US_FN(find_nearest_fault_team_player, 0x801B9C18);
US_FN(set_view_point_beside_fouled_figure, 0x801BA724);
US_FN(is_fouled_figure_in_box, 0x801BA86C);
US_FN(clear_figures_around_fouled_figure, 0x801BA8F8);
US_FN(place_teammate_beside_offender, 0x801BAB64);
US_FN(find_free_fault_team_player, 0x801BACE8);
US_FN(place_gathering_group, 0x801BAD54);
US_FN(start_foul_scene, 0x801BAFB8);
US_FN(start_foul_scene_at_fouled_figure, 0x801BB1F0);
US_FN(place_beside_offender, 0x801BB364);
US_FN(place_for_quick_restart, 0x801B7700);
US_FN(place_at_restart_spot_offset, 0x801B775C);
US_FN(run_corner_run_up, 0x801B77BC);
US_FN(place_at_corner_run_up, 0x801B7AB0);
US_FN(place_at_corner_defence_far, 0x801B7B40);
US_FN(place_at_corner_defence_near, 0x801B7B78);
US_FN(place_at_corner_flag_point, 0x801B7BB0);
US_FN(place_at_restart_spot, 0x801B7BE8);
US_FN(clamp_target_to_set_piece_area, 0x801B7C04);
US_FN(check_player_byte_21_in_state_6, 0x801B7C5C);
US_FN(place_around_restart_spot, 0x801B7CC4);
US_FN(place_beside_spot_by_taker_foot, 0x801B7E98);
US_FN(place_behind_spot_by_foot, 0x801B7FEC);
US_FN(walk_to_touchline_beside_partner, 0x801B80E8);
US_FN(place_at_touchline_by_partner, 0x801B81C0);
US_FN(place_at_team_gathering_point, 0x801B8214);
US_FN(place_at_offender, 0x801B8230);
US_FN(place_at_placement_point, 0x801B8268);
US_FN(place_ahead_of_fouled_figure, 0x801B8338);
US_FN(walk_back_onto_pitch, 0x801B83D0);
US_FN(add_restart_taker_watcher_16, 0x802485C4);
US_FN(set_up_goal_celebration, 0x801EE7C8);
US_FN(assign_team_action_records, 0x801EF424);
US_FN(set_up_phase_16_team, 0x801EF86C);
US_FN(set_up_goal_scene_other_team, 0x801EFB58);
US_FN(set_team_top_three_records, 0x801EFE08);
// The goal-scene module's shared tests (section 9).
US_FN(find_nth_teammate_in_order, 0x801EDE14);
US_FN(is_team_behind_late, 0x801EE5A0);
US_FN(get_team_match_result, 0x801EF368);
US_FN(find_team_figure_by_scene_role, 0x801EFB10);
US_FN(get_conceding_reaction, 0x801F2040);
} // namespace us::match::fn

namespace us::match::s9::ram {
// The goal-scene module's clock thresholds by match length (seconds of the period played):
// behind late, far behind late (three goals or more), and the conceding side's late reaction.
inline namespace rom_data {
constexpr uint32_t match_length_settings = 4;
constexpr global_array<uint16_t, match_length_settings> far_behind_late_clock{0x801F52E8};
constexpr global_array<uint16_t, match_length_settings> behind_late_clock{0x801F52F0};
constexpr global_array<uint16_t, match_length_settings> conceding_late_clock{0x801F540C};
} // namespace rom_data
} // namespace us::match::s9::ram

namespace us::match::ram {
using s9::ram::far_behind_late_clock;
using s9::ram::behind_late_clock;
using s9::ram::conceding_late_clock;
// The snapshot of the pitch written at a goal in two match modes, and the halfword that tells it
// was written.
constexpr uint32_t goal_snapshot = 0x801AFD80;
constexpr global<uint16_t> goal_snapshot_written{0x8007D016};
} // namespace us::match::ram

// The goal and period-end scenes' set-ups, the celebration choice and the target callbacks the
// action records call (section 9).
namespace us::match::fn {
US_FN(place_team_point_for_celebration, 0x801EDB28);
US_FN(place_team_point_at_box_side, 0x801EDD50);
US_FN(try_teammate_chase_variant, 0x801EDF34);
US_FN(try_three_teammates_variant, 0x801EE05C);
US_FN(run_turn_back_variant, 0x801EE198);
US_FN(run_four_in_turn_variant, 0x801EE2A4);
US_FN(run_teammate_variant, 0x801EE3A0);
US_FN(try_late_lead_celebration, 0x801EE460);
US_FN(pick_team_celebration_type, 0x801EE660);
US_FN(setup_default_celebration, 0x801EE724);
US_FN(get_focus_distance_to_team_point, 0x801EE778);
US_FN(line_up_teams_at_period_end, 0x801EF76C);
US_FN(place_figure_at_point_slot, 0x801EFE94);
US_FN(place_teammates_around_point, 0x801EFFC4);
US_FN(set_line_up_target, 0x801F03EC);
US_FN(step_line_up_figure, 0x801F151C);
US_FN(target_arc_by_slot, 0x801F012C);
US_FN(target_behind_goal_line_by_slot, 0x801F0260);
US_FN(target_mirrored_formation_spot, 0x801F0510);
US_FN(target_formation_spot, 0x801F0554);
US_FN(scene_target_nothing_a, 0x801F0574);
US_FN(target_near_team_point, 0x801F057C);
US_FN(target_focus_position, 0x801F05A4);
US_FN(scene_target_nothing_b, 0x801F05DC);
US_FN(target_slot_behind_focus, 0x801F05E4);
US_FN(scene_target_nothing_c, 0x801F069C);
US_FN(target_first_teammate_position, 0x801F06A4);
US_FN(target_own_goal_mouth, 0x801F06DC);
US_FN(target_centre_spot, 0x801F0770);
US_FN(target_ball_in_goal, 0x801F07A8);
US_FN(target_team_point_past_goal_line, 0x801F0AA4);
US_FN(target_team_point_mark_near, 0x801F0B88);
US_FN(target_short_of_team_point, 0x801F0BC8);
US_FN(target_short_7, 0x801F0C7C);
US_FN(target_short_47, 0x801F0C9C);
US_FN(target_short_7_b, 0x801F0CBC);
US_FN(target_short_27, 0x801F0CDC);
US_FN(target_short_12, 0x801F0CFC);
US_FN(target_short_60, 0x801F0D1C);
US_FN(release_when_scene_over, 0x801F0D3C);
US_FN(target_off_team_point, 0x801F0D68);
US_FN(target_off_point_45_25, 0x801F0E7C);
US_FN(target_off_point_m30_30, 0x801F0EA4);
US_FN(target_focus_position_b, 0x801F0ECC);
US_FN(scene_target_nothing_d, 0x801F0F04);
US_FN(start_pair_action, 0x801F0F0C);
US_FN(target_partner_and_pair_when_facing, 0x801F0FD0);
US_FN(target_ahead_of_focus_near, 0x801F10DC);
US_FN(target_around_focus_by_slot, 0x801F1178);
US_FN(scene_target_nothing_e, 0x801F13A4);
US_FN(target_own_goal_area_line, 0x801F13AC);
US_FN(target_corner_area, 0x801F1420);
US_FN(target_ahead_of_focus_far, 0x801F1480);
} // namespace us::match::fn

// The goal scenes' module data that comes from the cartridge ROM (section 9): the slot angle
// steps and radii round the gathering point, the two rectangles of the inside-the-box
// celebration, the own-celebration types, the celebration types by group and draw, the
// celebration group of each team id, the period-break records and the factor that turns a slot's
// angle step into radians; the arc and goal-line slot tables by rotated slot, the ring round the
// focus figure, the line-up's animations and waits, and the callbacks' angle factors and offsets.
namespace us::match::s9::ram {
inline namespace rom_data {
constexpr global_array<uint16_t, 6> slot_angle_steps{0x801F5280};
constexpr global_array<uint16_t, 11> arc_angle_steps{0x801F528C};
constexpr global_array<uint16_t, 11> goal_line_slot_x{0x801F52A4};
constexpr global_array<uint16_t, 11> arc_radii{0x801F52BC};
constexpr global_array<uint16_t, 10> slot_radii{0x801F52D4};
constexpr global_array<float, 4> celebration_rect_plus_z{0x801F52F8};
constexpr global_array<float, 4> celebration_rect_minus_z{0x801F5308};
constexpr global_array<uint8_t, 3> own_celebration_types{0x801F5318};
constexpr uint32_t focus_ring_entries = 4;
constexpr global_array<int16_t, 3 * focus_ring_entries> focus_ring{0x801F531C};
constexpr global_array<uint16_t, 10> line_up_animations{0x801F5338};
constexpr global_array<uint16_t, 14> line_up_waits{0x801F534C};
constexpr uint32_t celebration_draws = 25;
constexpr global_array<uint8_t, 3 * celebration_draws> celebration_types_by_group{0x801F5450};
constexpr global_array<uint8_t, 240> celebration_group_by_team{0x801F549C};
constexpr global_array<uint32_t, 4> period_break_records{0x801F558C};
constexpr global<double> slot_angle_factor{0x801F55A0};
constexpr global<double> arc_angle_factor{0x801F55A8};
constexpr global<double> behind_focus_offset{0x801F55B0};
constexpr global<double> post_view_offset{0x801F55B8};
constexpr global_array<double, 3> post_view_reductions{0x801F55C0};
constexpr global<double> pair_facing_window{0x801F55D8};
constexpr global<double> focus_ring_angle_factor{0x801F55E0};
} // namespace rom_data
} // namespace us::match::s9::ram
namespace us::match::ram {
// The scenes' module data: slot angle steps and radii round the gathering point, the arc and
// goal-line slot tables by rotated slot, the two rectangles of the inside-the-box celebration,
// the own-celebration types, the ring round the focus figure by start delay ({radius, angle
// step, animation frame}), the line-up's animations and waits, the celebration types by group
// and the group of each team id, and the period-break records.
using s9::ram::slot_angle_steps;
using s9::ram::arc_angle_steps;
using s9::ram::goal_line_slot_x;
using s9::ram::arc_radii;
using s9::ram::slot_radii;
using s9::ram::celebration_rect_plus_z;
using s9::ram::celebration_rect_minus_z;
using s9::ram::own_celebration_types;
using s9::ram::focus_ring_entries;
using s9::ram::focus_ring;
using s9::ram::line_up_animations;
using s9::ram::line_up_waits;
using s9::ram::celebration_draws;
using s9::ram::celebration_types_by_group;
using s9::ram::celebration_group_by_team;
using s9::ram::period_break_records;
// Factors that turn the tables' angle steps into radians, and the angle offsets of the
// callbacks: behind the focus figure, the view past the posts (with the three reductions of the
// mirrored side), the facing window of a pair and the ring's angle step.
using s9::ram::slot_angle_factor;
using s9::ram::arc_angle_factor;
using s9::ram::behind_focus_offset;
using s9::ram::post_view_offset;
using s9::ram::post_view_reductions;
using s9::ram::pair_facing_window;
using s9::ram::focus_ring_angle_factor;
// The scene's figures: the team-mate of the turn-back variant, the conceding side's reacting
// figure, the losing side's chosen figure, the figure the shoot-out names, and a halfword the
// conceding side's set-up clears beside the goal counter.
constexpr global<uint32_t> scene_partner_figure{0x801A6D80};
constexpr global<uint32_t> reacting_figure{0x802DBCB8};
constexpr global<uint32_t> losing_side_figure{0x802DBCBC};
constexpr global<uint32_t> shoot_out_kicker{0x802DBCE0};
constexpr global<uint16_t> conceding_scene_value{0x802DBDBE};
// The depth of the touch-line celebration's gathering point.
constexpr global<uint16_t> celebration_depth{0x8007CC56};
// The rotating choice of the team-mates' celebration, 0..3 (the match world draws its start).
constexpr global<uint8_t> celebration_variant_counter{0x800A061C};
} // namespace us::match::ram

// The scenes' action handlers (section 9): the celebration's opening, finale and spin, the
// conceding side, the end of the match, the paired celebrations and the stepped walk.
namespace us::match::fn {
US_FN(func_801F1730_ovl_2BEAE0, 0x801F1730);
US_FN(end_focus_celebration, 0x801F1A24);
US_FN(step_celebration_figure, 0x801F1B40);
US_FN(start_walk_to_formation, 0x801F1DAC);
US_FN(step_spin_celebration, 0x801F1E7C);
US_FN(step_conceding_reaction, 0x801F2128);
US_FN(scene_handler_nothing_a, 0x801F22F4);
US_FN(advance_stepped_walk_target, 0x801F22FC);
US_FN(step_stepped_walk, 0x801F23A0);
US_FN(scene_handler_nothing_b, 0x801F24B0);
US_FN(scene_handler_nothing_c, 0x801F24B8);
US_FN(step_end_of_match_figure, 0x801F24C0);
US_FN(step_run_to_teammate, 0x801F26AC);
US_FN(step_paired_celebration, 0x801F28B0);
US_FN(scene_handler_nothing_d, 0x801F2994);
US_FN(func_801F299C_ovl_2BEAE0, 0x801F299C);
US_FN(step_focus_finale, 0x801F2DFC);
US_FN(step_decelerating_celebration, 0x801F30B8);
US_FN(step_run_to_team_point, 0x801F3218);
US_FN(step_short_celebration, 0x801F338C);
US_FN(start_joint_animation, 0x801F3420);
US_FN(step_join_focus_animation, 0x801F34D0);
} // namespace us::match::fn

namespace us::match::s9::ram {
inline namespace rom_data {
// The goal scene handlers' animation tables (the module's data): the openings of the late lead,
// of types 2 and 1, of the scorer, of the team-mates and of a flourish; the spins.
constexpr global_array<uint16_t, 3> late_lead_openings{0x801F5370};
constexpr global_array<uint16_t, 2> type_2_openings{0x801F5378};
constexpr global_array<uint16_t, 3> type_1_openings{0x801F537C};
constexpr global_array<uint16_t, 20> scorer_openings{0x801F5384};
constexpr global_array<uint16_t, 7> mate_openings{0x801F53AC};
constexpr global_array<uint16_t, 2> flourish_openings{0x801F53BC};
constexpr global_array<uint16_t, 9> spin_animations{0x801F56A0};
// The type-40 finale's rise per unit of build.
constexpr global<double> lift_rate{0x801F5768};
// By rotated slot (0 to 10) the conceding side's reactions by class and the end of the match's
// for losers and the rest; the focus figure's two reactions (by bit 0 of its random bits); and
// the x offsets of the stepped walk, one per step (six steps before it heads for its spot).
constexpr uint32_t rotated_slots = 11;
constexpr uint32_t stepped_walk_steps = 6;
constexpr global_array<uint16_t, 2> focus_reactions{0x801F53C0};
constexpr global_array<uint16_t, rotated_slots> conceding_reactions_ahead{0x801F53C4};
constexpr global_array<uint16_t, rotated_slots> conceding_reactions_level{0x801F53DC};
constexpr global_array<uint16_t, rotated_slots> conceding_reactions_late{0x801F53F4};
constexpr global_array<uint16_t, stepped_walk_steps> stepped_walk_x{0x801F5414};
constexpr global_array<uint16_t, rotated_slots> losers_waves{0x801F5420};
constexpr global_array<uint16_t, rotated_slots> others_waves{0x801F5438};
} // namespace rom_data
} // namespace us::match::s9::ram
namespace us::match::ram {
using s9::ram::late_lead_openings;
using s9::ram::type_2_openings;
using s9::ram::type_1_openings;
using s9::ram::scorer_openings;
using s9::ram::mate_openings;
using s9::ram::flourish_openings;
using s9::ram::spin_animations;
using s9::ram::lift_rate;
using s9::ram::focus_reactions;
using s9::ram::conceding_reactions_ahead;
using s9::ram::conceding_reactions_level;
using s9::ram::conceding_reactions_late;
using s9::ram::stepped_walk_x;
using s9::ram::losers_waves;
using s9::ram::others_waves;
// The build rate of the restart code's data that the type-40 finale's rise scales.
inline namespace rom_data {
constexpr global<float> build_rate{0x8007CDF8};
} // namespace rom_data
} // namespace us::match::ram

// The period-end camera (section 12): the blend of event 200, the final view towards a goal
// area, the follow ahead of the scene figure, and the section's data: the distances it moves to
// and its work words (the focus point kept for the end of the match, the pan's side and whether
// the match has no winner yet).
namespace us::match::fn {
US_FN(start_event_200_blend, 0x801F5A00);
US_FN(set_goal_view_for_focus_team, 0x801F5A98);
US_FN(follow_focus_figure_ahead, 0x801F5B54);
US_FN(focus_on_team_goal_area, 0x801F63EC);
} // namespace us::match::fn
// The goal camera (section 11): its script choice, the seven scripts and their focus helpers,
// and the section's data: the distances the scripts move to, the turns' wrap values and the
// factor and base of the heading taken from the scorer's facing.
namespace us::match::fn {
US_FN(is_first_goal_of_match, 0x801F5878);
US_FN(choose_goal_camera_by_score, 0x801F58D0);
US_FN(choose_goal_camera_by_keeper, 0x801F5C50);
US_FN(run_goal_orbit_camera, 0x801F5D84);
US_FN(focus_on_goal_area, 0x801F5F3C);
US_FN(run_keeper_orbit_camera, 0x801F5F94);
US_FN(func_801F6168_ovl_2C8F20, 0x801F6168);
US_FN(func_801F6464_ovl_2C8F20, 0x801F6464);
US_FN(func_801F6700_ovl_2C8F20, 0x801F6700);
US_FN(func_801F6874_ovl_2C8F20, 0x801F6874);
US_FN(start_scorer_close_up, 0x801F6CA8);
US_FN(func_801F6DCC_ovl_2C8F20, 0x801F6DCC);
US_FN(focus_on_ball, 0x801F7244);
} // namespace us::match::fn
namespace us::match::ram {
constexpr global<double> goal_orbit_distance{0x801F72A0};
constexpr global<double> goal_orbit_wrap{0x801F72A8};
constexpr global<double> keeper_orbit_distance{0x801F72B0};
constexpr global<double> keeper_orbit_wrap{0x801F72B8};
constexpr global<double> goal_sweep_wrap{0x801F72E0};
constexpr global<double> goal_pull_in_distance{0x801F7300};
constexpr global<double> far_post_distance{0x801F7348};
constexpr global<double> facing_heading_factor{0x801F7350};
constexpr global<double> facing_heading_base{0x801F7358};
constexpr global<double> close_up_approach_distance{0x801F7388};
} // namespace us::match::ram
namespace us::match::ram {
constexpr global<double> period_break_distance{0x801F64E0};
constexpr global<double> event_200_distance{0x801F64E8};
constexpr global<double> shootout_end_distance{0x801F64F0};
constexpr global<double> match_end_distance{0x801F6528};
constexpr global_array<float, 2> period_end_focus_point{0x801F6530};
constexpr global<uint8_t> period_end_pan_side{0x801F6538};
constexpr global<uint8_t> period_end_no_result{0x801F6539};
} // namespace us::match::ram

namespace us::match::ram {
// The restart's further figures and values: the throw-in options, the second free-kick taker,
// the free-kick halfword cleared at phases 6 and 7, the goal scene variant, the turn threshold
// of the first-ranked player, and the routines of the goal camera and scene overlays reached
// through the lookup.
constexpr global<uint32_t> throw_in_option_a{0x801A6D84};
constexpr global<uint32_t> throw_in_option_b{0x801A6D88};
constexpr global<uint32_t> second_free_kick_taker{0x802DBCC4};
constexpr global<uint16_t> free_kick_halfword{0x802DBDA0};
inline namespace rom_data {
constexpr global<double> facing_away_threshold{0x801DBFD0};
} // namespace rom_data
// The foul decision: variation code, the reaction tables, the view angle and point, the
// gathering point's offset angle and the placement point's doubles.
constexpr global<uint16_t> foul_variation{0x802DBDDC};
inline namespace rom_data {
constexpr global_array<uint32_t, 3> reaction_records{0x801DB2B0};
constexpr global_array<uint32_t, 13> variation_records{0x801DB2BC};
} // namespace rom_data
constexpr global<float> view_angle{0x802DBD20};
constexpr global<int16_t> view_point_z{0x802DBDB4};
constexpr global<int16_t> view_point_x{0x802DBDB6};
inline namespace rom_data {
constexpr global<double> view_angle_offset{0x801DC070};
constexpr global<double> gathering_offset{0x801DC078};
} // namespace rom_data
// Set-piece places: the corner run-up lines, the wide offset and radius of a strong free-kick
// taker, and the angle that ends the walk back onto the pitch.
inline namespace rom_data {
constexpr global_array<int16_t, 16> corner_run_up_lines{0x801DBE40};
constexpr global<double> strong_taker_offset{0x801DBE60};
constexpr global<double> walk_back_angle{0x801DBE68};
constexpr global<float> strong_taker_radius{0x8007CE44};
constexpr global<float> strong_taker_offset_scale{0x8007CE48};
} // namespace rom_data
// Match state that several of the match modules read and write.
inline namespace rom_data {
constexpr global<float> rumble_strength{0x8007CCA0};
} // namespace rom_data
constexpr global<uint32_t> designated_receiver{0x800C4320};
constexpr global<uint16_t> attacked_goal_distance{0x801307B2};
constexpr global<uint16_t> clock_seconds_elapsed{0x801307BE};
constexpr global<uint16_t> play_seconds_elapsed{0x801307C0};
constexpr global<uint8_t> hud_mode{0x80130807};
// The HUD-mode screens' step, and the match clock at the last goal.
constexpr global<uint8_t> hud_screen_step{0x801307FB};
constexpr global<uint16_t> goal_clock{0x801307C6};
constexpr global<uint8_t> score_display_idle{0x8013081B};
constexpr global<uint8_t> restart_camera_ready{0x8013081C};
constexpr global<uint8_t> commentary_off{0x8013107E};
// The kick, release and restart state of the motion library, shared by the ball, kick, control
// and restart modules.
constexpr global<float> drift_first{0x802DBC10};
constexpr global<float> drift_second{0x802DBC14};
constexpr global<float> drift_direction{0x802DBC18};
constexpr global<float> drift_speed{0x802DBC1C};
constexpr global<uint32_t> last_passer{0x802DBC20};
constexpr global<uint32_t> assist_candidate{0x802DBCCC};
constexpr global<float> release_z{0x802DBD00};
constexpr global<float> release_x{0x802DBD04};
constexpr global<float> release_z_before{0x802DBD08};
constexpr global<float> release_x_before{0x802DBD0C};
constexpr global<uint32_t> last_releaser{0x802DBD30};
constexpr global<float> aim_point_z{0x802DBD44};
constexpr global<float> aim_point_x{0x802DBD48};
constexpr global<float> goal_distance{0x802DBD4C};
constexpr global<float> aerial_heading{0x802DBD58};
constexpr global<uint16_t> frame_pause{0x802DBD76};
constexpr global<uint32_t> open_play_word{0x802DBD88};
constexpr global<uint16_t> dead_ball_frames{0x802DBD8A};
constexpr global<uint16_t> play_flags_before{0x802DBD8C};
constexpr global<uint16_t> juggle_mirror{0x802DBDA6};
constexpr global<uint16_t> juggle_trick{0x802DBDA8};
constexpr global<int16_t> release_point_z{0x802DBDB0};
constexpr global<int16_t> release_point_x{0x802DBDB2};
constexpr global<uint16_t> shot_flags{0x802DBDC2};
constexpr global<uint16_t> assist_weight{0x802DBDCA};
constexpr global<uint8_t> goal_scene_byte{0x802DBDF4};
constexpr global<uint8_t> frame_mode{0x802DBDF5};
constexpr global<uint8_t> struck_parts{0x802DBDF6};
constexpr global<uint8_t> own_goal_flag{0x802DBDF9};
constexpr global<uint32_t> scene_focus_figure{0x801A6D78};
constexpr global<uint32_t> concerned_figure{0x801A6D7C};
constexpr global<uint32_t> match_state_flags{0x801A6D94};
constexpr global<uint32_t> match_state_flags_b{0x801A6D98};
// The controller that paused the match, and the stoppage counter of the pitch bounds.
constexpr global<uint8_t> pause_controller{0x80130817};
constexpr global<uint8_t> stoppage_counter{0x801A6DB5};
inline namespace rom_data {
constexpr uint32_t corner_record = 0x80276DC0;
} // namespace rom_data
// The other restart action records of the player overlay (ROM data): the throw-in's in the
// match scene, the goal kick's and the plain free kick's.
inline namespace rom_data {
constexpr uint32_t throw_in_scene_record = 0x80276DA0;
} // namespace rom_data
constexpr uint32_t goal_kick_record = 0x80276DC8;
inline namespace rom_data {
constexpr uint32_t free_kick_record = 0x80276DE8;
} // namespace rom_data
// The quick-restart record the player overlay gives a figure in the penalty scene (ROM data).
inline namespace rom_data {
constexpr uint32_t penalty_quick_record = 0x802771E8;
} // namespace rom_data
} // namespace us::match::ram

// Human control switching (section 23): the assignment operations and the rotation, the per-step
// driver and its policies, automatic switching, the teammate searches and the loose-ball switch;
// and the initial control assignment of the match initialisation (section 55). Those without a
// game address stand in the project's range; `step_human_control`, `switch_control_to_next_player`,
// `assign_control_ignoring_lock` and `find_next_ranked_active_player` are named with their callers.
namespace us::match::s23::fn {
// The team selection's section has its one-pad test there.
US_FN(build_team_facing_list, 0x802AA594);
} // namespace us::match::s23::fn
namespace us::match::fn {
using s23::fn::build_team_facing_list;
US_FN(assign_to_ball_receiver, 0x802ABED4);
US_FN(assign_control_during_setup, 0x802AC720);
US_FN(assign_control_to_player, 0xC0140000);
US_FN(assign_control_if_allowed, 0xC0140010);
US_FN(hand_over_to_pending_receivers, 0xC0140020);
US_FN(step_control_record, 0xC0140030);
US_FN(step_flagged_control_record, 0xC0140040);
US_FN(try_select_goalkeeper, 0xC0140050);
US_FN(assign_next_teammate_in_order, 0xC0140060);
US_FN(assign_next_teammate_in_area, 0xC0140070);
US_FN(assign_next_teammate_near_ball, 0xC0140080);
US_FN(auto_switch_control, 0xC0140090);
US_FN(switch_for_throw_in, 0xC01400A0);
US_FN(switch_to_visible_candidate, 0xC01400B0);
US_FN(switch_in_open_play, 0xC01400C0);
US_FN(is_switch_candidate, 0xC01400D0);
US_FN(find_switch_candidate, 0xC01400E0);
US_FN(find_switch_candidate_any_screen, 0xC01400F0);
US_FN(check_candidate_on_screen, 0xC0140100);
US_FN(find_teammate_by_rule, 0xC0140110);
US_FN(find_free_teammate_in_ranked_list, 0xC0140120);
US_FN(switch_for_loose_ball, 0xC0140130);
US_FN(check_nearest_to_ball_path, 0xC0140140);
US_FN(restore_control_after_switch, 0xC0140150);
} // namespace us::match::fn

namespace us::match::ram {
// Control switching: the hand-over countdown of the pending receivers, per controller set-up and
// side the byte that keeps a goalkeeper's record out of the open-play rotation, the angle offset
// of the facing list, the bearing window of the last-kicker test, the angle limit of the facing
// list's leader and the scratch list ordered by distance to the ball path.
constexpr global<uint16_t> hand_over_countdown{0x802DBD96};
inline namespace rom_data {
constexpr global<double> facing_angle_offset{0x802B8960};
constexpr global<double> kicker_bearing_window{0x802B8968};
constexpr global<double> leader_angle_limit{0x802B8970};
} // namespace rom_data
constexpr uint32_t ball_path_scratch_list = 0x802B9DB0;
// Initial control: the restart control slot of each control record, five bytes per controller set-up.
inline namespace rom_data {
constexpr uint32_t restart_slot_table = 0x8007DA58;
} // namespace rom_data
} // namespace us::match::ram

// The match HUD (section 2): the sprite routines every display shows its sprites with, the
// dispatcher and its lifecycle, the clock, the team and player panels, the banners and the
// figure sprite codes.
namespace us::match::fn {
US_FN(uses_alt_hud_images, 0x801DD1A0);
US_FN(start_match_hud, 0x801DD1D8);
US_FN(reset_match_hud_state, 0x801DD2E4);
US_FN(load_team_hud_resources, 0x801DD308);
US_FN(func_801DD3B8_ovl_289BA0, 0x801DD3B8);
US_FN(rebuild_match_hud, 0x801DD6A0);
US_FN(show_hud_backdrop, 0x801DD708);
US_FN(show_team_emblem_sprites, 0x801DD77C);
US_FN(hud_no_op, 0x801DD894);
US_FN(draw_match_hud_panels, 0x801DD89C);
US_FN(draw_score_panel, 0x801DD90C);
US_FN(init_period_clock, 0x801DD9EC);
US_FN(draw_clock_panel, 0x801DDA90);
US_FN(start_clock_panel_transition, 0x801DDAC0);
US_FN(step_clock_panel_transition, 0x801DDB00);
US_FN(show_clock_transition_frame, 0x801DDC4C);
US_FN(show_clock_digits, 0x801DDCA4);
US_FN(hide_clock_digits, 0x801DDE0C);
US_FN(draw_clock_face, 0x801DDE28);
US_FN(tick_match_clock, 0x801DE1EC);
US_FN(reset_match_hud_sprites, 0x801DE68C);
US_FN(draw_team_flag_markers, 0x801DEB28);
US_FN(show_team_flag_marker, 0x801DEBB4);
US_FN(reset_pause_sprites, 0x801DFCD4);
US_FN(set_team_flags_by_button_combo, 0x801DFD2C);
US_FN(show_hud_sprite, 0x801E0424);
US_FN(show_sprite_tinted, 0x801E0468);
US_FN(show_sprite_white, 0x801E04E0);
US_FN(show_sprite_black, 0x801E0534);
US_FN(show_sprite_at_position, 0x801E0588);
US_FN(show_sprite_at_sprite, 0x801E0618);
US_FN(show_panel_number, 0x801E065C);
US_FN(show_panel_digit, 0x801E0750);
US_FN(show_panel_role_marker, 0x801E07F0);
US_FN(show_team_indicator, 0x801E093C);
US_FN(draw_team_indicators, 0x801E0AC8);
US_FN(show_left_score, 0x801E0B24);
US_FN(show_right_score, 0x801E0C10);
US_FN(func_801E0D3C_ovl_289BA0, 0x801E0D3C);
US_FN(func_801E0FCC_ovl_289BA0, 0x801E0FCC);
US_FN(controlled_figure_ball_distance, 0x801E1078);
US_FN(draw_team0_player_panel, 0x801E110C);
US_FN(draw_team1_player_panel, 0x801E12FC);
US_FN(reset_player_panel_sprites, 0x801E14BC);
US_FN(show_panel_condition, 0x801E1534);
US_FN(show_panel_position, 0x801E15BC);
US_FN(show_panel_name, 0x801E16BC);
US_FN(func_801E183C_ovl_289BA0, 0x801E183C);
US_FN(show_restart_banner, 0x801E1928);
US_FN(show_help_banner_for_phase, 0x801E1AC8);
US_FN(hide_help_banner, 0x801E1B5C);
US_FN(show_help_banner_for_action, 0x801E1B90);
US_FN(show_help_banner, 0x801E1C18);
US_FN(func_801E1CF8_ovl_289BA0, 0x801E1CF8);
US_FN(draw_sliding_panel, 0x801E1DEC);
US_FN(figure_marker_image, 0x801E20D0);
US_FN(figure_palette_bank, 0x801E215C);
US_FN(figure_palette_code, 0x801E21A0);
// The screens of the HUD modes the dispatcher hands the frame to (section 2), and the release of
// the player card's screen objects.
US_FN(set_sprite_colour, 0x801E2260);
US_FN(set_up_match_screen_sprites, 0x801E22AC);
US_FN(free_screen_objects, 0x801E3288);
US_FN(toggle_object_by_team_half, 0x801E70BC);
US_FN(func_801E331C_ovl_289BA0, 0x801E331C);
US_FN(return_to_match_view, 0x801E4C48);
US_FN(func_801E4F84_ovl_289BA0, 0x801E4F84);
// The goal score sequence (HUD mode 2): its start, the HUD sliding away, the score panel with
// its plates, the scorer's details and the flip of the scoring plate.
US_FN(start_goal_score_sequence, 0x801E3304);
US_FN(reset_hud_screen_sprites, 0x801E3AB0);
US_FN(slide_hud_panels_step, 0x801E3B14);
US_FN(slide_score_panel_in_step, 0x801E3C00);
US_FN(show_score_panel, 0x801E3D28);
US_FN(show_score_plate, 0x801E3F00);
US_FN(scale_score_digits, 0x801E4368);
US_FN(reset_goal_screen_sprites, 0x801E43D4);
US_FN(show_scorer_details, 0x801E444C);
// The return-to-play screens (HUD modes 4 and 7): the start of mode 7, the shared wait for the
// commentary, the restart of play and the end of both screens.
US_FN(start_return_to_match_view, 0x801E4BA8);
US_FN(start_pressed_without_z_or_l, 0x801E5250);
US_FN(reset_team_figures_for_restart, 0x801E52CC);
US_FN(wait_for_commentary_end, 0x801E53EC);
US_FN(resume_play_from_hud_screen, 0x801E55B8);
US_FN(finish_hud_screen, 0x801E57CC);
// The substitution display (HUD mode 5): its start, the plate title, the plates, their rows and
// the players' names.
US_FN(start_substitution_display, 0x801E5834);
US_FN(show_plate_title, 0x801E625C);
US_FN(show_substitution_plate, 0x801E6314);
US_FN(show_substitution_row, 0x801E6840);
US_FN(show_substitution_name, 0x801E6F70);
// The transition emblem's five motions, reached through the overlay's handler table, and the
// line through two points they interpolate on.
US_FN(emblem_motion_tilt_and_fall, 0x801EB880);
US_FN(emblem_motion_swing, 0x801EBACC);
US_FN(emblem_motion_spin_away, 0x801EC25C);
US_FN(emblem_motion_spin_and_slide, 0x801EC3B0);
US_FN(emblem_motion_tip_and_fly, 0x801EC5DC);
US_FN(interpolate_linear, 0x801EC884);
// The practice module's frame step and HUD (match mode 9, in the mode modules' slot).
US_FN(show_shots_left, 0x801EF400);
US_FN(show_practice_score, 0x801EF4C0);
US_FN(draw_practice_hud, 0x801EF594);
US_FN(show_practice_timer, 0x801EF6A8);
US_FN(clear_result_marker, 0x801EFA18);
US_FN(practice_frame_pre_step, 0x801EFA30);
// The score-display sequence and the team resources of the match logic (section 49).
US_FN(begin_score_display, 0x80239300);
US_FN(run_score_display_frame, 0x8023933C);
US_FN(run_score_display_step, 0x8023937C);
US_FN(step_wait_then_banner, 0x802393E8);
US_FN(step_wait, 0x80239450);
US_FN(step_banner_slide_in, 0x80239484);
US_FN(step_banner_slide_out, 0x80239574);
US_FN(place_result_model_by_goals, 0x8023962C);
US_FN(place_result_model_by_side_flag, 0x8023969C);
US_FN(place_result_model_by_second_score, 0x80239708);
US_FN(step_decide_after_event, 0x80239784);
US_FN(step_final_result, 0x80239988);
US_FN(step_mark_busy_at_end, 0x80239A70);
US_FN(step_set_idle, 0x80239AB4);
US_FN(step_result_music, 0x80239AC8);
US_FN(step_result_hold, 0x80239B3C);
US_FN(step_wait_then_restart_banner, 0x80239B78);
US_FN(step_end_sequence, 0x80239BDC);
US_FN(step_tear_down, 0x80239BF4);
US_FN(step_banner_slide_out_to_play, 0x80239C1C);
US_FN(step_refresh_then_step_4, 0x80239CC0);
US_FN(choose_score_display_kind, 0x80239CF4);
US_FN(show_event_banner, 0x80239D90);
US_FN(func_80239EA4_ovl_4A9360, 0x80239EA4);
US_FN(build_player_panel, 0x80239FAC);
US_FN(move_player_panel, 0x8023A3AC);
US_FN(free_panel_objects, 0x8023A45C);
US_FN(shift_player_panel, 0x8023A4D0);
US_FN(show_final_result, 0x8023A590);
US_FN(shift_result_sprites, 0x8023A870);
// The frame loop's reset of the match screen after an event (section 2).
// The event banners and the team resources of the match logic (section 49).
US_FN(load_match_team_files, 0x8023A8C0);
US_FN(store_team_resource_pair_entries, 0x8023ECF4);
} // namespace us::match::fn

namespace us::match::ram {
// The match team files: the file ids of the database teams (ids 0..105) and of the other teams
// by the selector byte of their special-team record (game data of the section), the match's
// standard file-load list, and each side's 384-byte buffer.
constexpr uint32_t database_team_count = 106;
constexpr global_array<uint16_t, database_team_count> database_team_files{0x8025ED08};
constexpr global_array<uint16_t, 256> selected_team_files{0x8025EDE4};
constexpr uint32_t match_file_list = 0x80079CE0;
constexpr uint32_t team_file_bytes = 384;
constexpr uint32_t side_0_team_file = 0x8021DD40;
constexpr uint32_t side_1_team_file = 0x8021DEC0;
// START is ignored by the pause toggle in the frame after this is set (game state +0x39).
constexpr global<uint8_t> start_lock{0x8013DF31};
// Which per-phase camera runs: 0 the overlay's dispatcher, 1 and 2 the dead-ball module's.
constexpr global<uint8_t> phase_camera_choice{0x8013080E};
// Added to many image ids of the HUD and the pause screen (311 with the second image set).
constexpr global<uint16_t> hud_image_offset{0x801307E4};
constexpr global<uint16_t> team_resource_layout{0x801307E6};
// The event banner's code and the clock second its banner started at.
constexpr global<uint8_t> event_banner_code{0x8013081E};
constexpr global<uint16_t> event_banner_second{0x801307C8};
// The player card's screen objects (0 when none).
constexpr global_array<uint32_t, 3> panel_screen_objects{0x801306E8};
constexpr uint32_t match_image_descriptors = 0x80266694;
// The match clock: the period clock and the playing time, each in clock seconds with its
// frame counter, their elapsed seconds, and the frames of play.
constexpr global<uint16_t> clock_seconds_left{0x801307B6};
constexpr global<uint16_t> clock_tick_frames{0x801307B8};
constexpr global_array<uint16_t, 2> play_frames{0x801307C2};
// The clock panel: the blink counter of the expired clock, the time marks passed, the layout
// (0 play, 1 stoppage) and its transition (running, step, first frame shown, wait).
constexpr global<uint16_t> clock_blink_frames{0x801307F0};
constexpr global<uint8_t> clock_mark_index{0x801307F5};
constexpr global<uint8_t> clock_panel_layout{0x801307F6};
constexpr global<uint8_t> clock_transition_running{0x801307F7};
constexpr global<uint8_t> clock_transition_step{0x801307F8};
constexpr global<uint8_t> clock_transition_shown{0x801307F9};
constexpr global<uint8_t> clock_transition_wait{0x801307FA};
// Rows of 15 clock-second thresholds by match length, and the row of each length in later
// periods.
inline namespace rom_data {
constexpr uint32_t time_mark_rows = 0x801ED270;
constexpr uint32_t later_period_mark_rows = 0x801ED2E8;
} // namespace rom_data
// The team panels: role markers {image, palette code} by panel side and role, the indicator
// pictures (22 per direction) and the position colours {red, green, blue} by position code.
// The role markers are 2 sides of 4 pairs (role values 0-3); the indicator pictures 2 directions
// of 22 (indicator numbers 0-21).
constexpr uint32_t indicator_images_per_direction = 22;
inline namespace rom_data {
constexpr global_array<uint8_t, 16> role_marker_images{0x801ED300};
constexpr global_array<uint16_t, 2 * indicator_images_per_direction> team_indicator_images{0x801ED310};
constexpr global_array<uint8_t, 12> position_colours{0x801ED368};
} // namespace rom_data
// The controlled-player panels: the controller each team's panel follows, the last distance
// measured, the shirt numbers shown, the figures shown while the replay viewer runs, the
// placeholder picture and where the name elements sit.
constexpr global_array<uint8_t, 2> panel_controllers{0x8013081F};
constexpr global<float> panel_ball_distance{0x801307A8};
constexpr global_array<uint8_t, 2> panel_shirt_numbers{0x801307FC};
constexpr global_array<uint32_t, 5> replay_panel_figures{0x802DBC84};
constexpr uint32_t panel_placeholder_image = 0x802DAF60;
constexpr global<uint8_t> panel_name_left_x{0x8007CCCB};
constexpr global<uint8_t> panel_name_right_x{0x8007CCCF};
constexpr global<int16_t> panel_name_y{0x8007CCD2};
// The sliding panel: its state (0 idle, 1 start, 2 in, 3 shown, 4 out) and offset in pixels.
constexpr global<uint8_t> sliding_panel_state{0x801307FE};
constexpr global<int16_t> sliding_panel_offset{0x801307CA};
// The HUD-mode screens: the step timer, the hold of the return-to-play screens, the frames spent
// waiting for the commentary, the player card's right-hand slide position and the emblem
// model's offsets (written outside this overlay), the banner's progress and start mark.
constexpr global<uint8_t> hud_step_timer{0x80130828};
constexpr global<int16_t> hud_screen_hold{0x801307F2};
constexpr global<uint16_t> commentary_wait_frames{0x801ED972};
constexpr global<uint16_t> card_slide_right{0x801307E8};
constexpr global<int16_t> emblem_offset_x{0x8007CBE2};
constexpr global<int16_t> emblem_offset_y{0x8007CBE6};
constexpr global<uint8_t> score_display_step{0x8013081D};
constexpr global<uint16_t> score_display_timer{0x801307B0};
// The score display's kind by play phase and the banner's image offset and palette code by kind.
inline namespace rom_data {
constexpr global_array<uint8_t, 18> score_display_kind_table{0x8025CC88};
constexpr global_array<uint8_t, 24> banner_image_table{0x8025CC70};
} // namespace rom_data
// The goal score sequence: the reaction model's timer (the byte the replay viewer uses as its
// speed accumulator), the scoring team's new count and which plate scores (1 the right one).
constexpr global<uint8_t> reaction_model_timer = speed_accumulator;
constexpr global<uint8_t> new_goal_count{0x801ED970};
constexpr global<uint8_t> scoring_plate_right{0x801ED971};
// The substitution display: per side the used records (0 = no plate), the slide steps still to
// go and the slide offset left in pixels; the position codes of each side's players; the
// overlay's tables by used-record count (slide steps every second byte, the plate layer's y, the
// plate's second image) and the row colours by position code.
constexpr global_array<uint8_t, 2> substitution_rows{0x801ED974};
constexpr global_array<uint8_t, 2> substitution_slide_steps{0x801ED976};
constexpr global_array<int16_t, 2> substitution_slide_offset{0x801ED978};
constexpr global_array<uint8_t, 44> side_player_positions{0x801A6DBC};
inline namespace rom_data {
// The slide steps at byte 2n for n changes (1 to 3), up to the layer heights.
constexpr global_array<uint8_t, 7> substitution_step_table{0x801ED389};
constexpr global_array<int16_t, 4> substitution_layer_y{0x801ED390};
constexpr global_array<uint16_t, 3> substitution_plate_images{0x801ED398};
constexpr global_array<uint8_t, 12> substitution_row_colours{0x801ED3A0};
} // namespace rom_data
// The screen objects' position entries by object number.
constexpr global_array<int16_t, 12> screen_object_y{0x800CAA88};
constexpr global_array<int16_t, 12> screen_object_x{0x8012D5C0};
// The transition emblem: the motion's variant, removal delay and two random sub-choices, the
// handlers' work values, the handler table by variant with the sub-choices' bounds, and handler
// 1's horizontal factors.
constexpr global<int32_t> emblem_variant{0x801ED9D0};
constexpr global<int32_t> emblem_removal_delay{0x801ED9D4};
constexpr global<int32_t> emblem_choice_1{0x801ED9D8};
constexpr global<int32_t> emblem_choice_2{0x801ED9DC};
constexpr global<float> emblem_fall_time{0x801ED9A0};
constexpr global<float> emblem_swing_spare{0x801ED9A4};
constexpr global<float> emblem_swing_counter{0x801ED9A8};
constexpr global<float> emblem_swing_travel{0x801ED9AC};
constexpr global<float> emblem_spin{0x801ED9B0};
constexpr global<float> emblem_recede{0x801ED9B4};
constexpr global<int32_t> emblem_slide_count{0x801ED9B8};
constexpr global<float> emblem_slide_spin{0x801ED9BC};
constexpr global<float> emblem_slide{0x801ED9C0};
constexpr global<float> emblem_tip_spare{0x801ED9C4};
constexpr global<float> emblem_tip_time{0x801ED9C8};
constexpr global<float> emblem_tip_travel{0x801ED9CC};
inline namespace rom_data {
constexpr global_array<routine_address, 5> emblem_handlers{0x801ED660};
constexpr global_array<uint32_t, 10> emblem_choice_bounds{0x801ED674};
constexpr global<double> emblem_fall_factor_1{0x801ED880};
constexpr global<double> emblem_fall_factor_2{0x801ED888};
} // namespace rom_data
} // namespace us::match::ram

namespace us::match::fn {
// The penalty scene's state, scoring and kick order, its figures, camera, sprites and pause menu
// (section 49).
US_FN(line_up_shootout_players, 0x8024B970);
US_FN(get_shootout_result_kind, 0x8024BC10);
US_FN(start_winner_frame_effect, 0x8024BCC4);
US_FN(show_shootout_result_caption, 0x8024BD14);
US_FN(run_shootout_pause_menu, 0x8024BD88);
US_FN(clear_kick_marks, 0x8024C2CC);
US_FN(clear_shootout_side_counts, 0x8024C304);
US_FN(init_shootout_side, 0x8024C328);
US_FN(copy_shootout_defaults, 0x8024C4D8);
US_FN(set_shootout_camera_mode, 0x8024C51C);
US_FN(init_shootout, 0x8024CAC4);
US_FN(record_kick_result, 0x8024CDAC);
US_FN(store_deciding_kick, 0x8024CE50);
US_FN(judge_shootout_kick, 0x8024CF08);
US_FN(advance_kicker_order, 0x8024D0C4);
US_FN(prepare_next_kick, 0x8024D144);
US_FN(step_shootout_state, 0x8024D22C);
US_FN(pose_players_after_decision, 0x8025ADB0);
US_FN(move_shootout_camera, 0x8025B120);
US_FN(slide_shootout_sprites, 0x8025B8B0);
US_FN(blink_shootout_sprites, 0x8025BB44);
US_FN(set_sprite_range_byte, 0x8025BC38);
US_FN(place_shootout_figures, 0x8025BCC4);
// What the penalty scene reaches besides: the team files, the team images' enable bytes and
// positions (section 49) and one frame of the match recording (section 2).
US_FN(store_byte_in_index_table, 0x8023ECB0);
US_FN(store_halfword_pair_by_index, 0x8023ECCC);
// The shoot-out set's entries the match logic calls: the panel (section 52), the kick, the
// controllers and the aim marker (section 53), the goalkeeper and the ball (section 54).
US_FN(show_panel_sprite, 0x80272090);
US_FN(prepare_shootout_sprites, 0x80272150);
US_FN(layout_kicking_side_banner, 0x802721CC);
US_FN(layout_keeping_side_banner, 0x80272600);
US_FN(build_shootout_panel, 0x80272C64);
US_FN(show_left_player_card, 0x802736C8);
US_FN(show_right_player_card, 0x80273960);
US_FN(show_kick_mark, 0x80273BF8);
US_FN(show_panel_slot_56, 0x80273D60);
US_FN(pulse_panel_highlight, 0x80273D8C);
US_FN(run_computer_kicker, 0x80274724);
US_FN(run_computer_keeper, 0x80275300);
US_FN(call_shootout_result_view, 0x80275490);
US_FN(cue_before_kick, 0x80275644);
US_FN(cue_first_kicker, 0x802756A0);
US_FN(cue_before_kick_b, 0x80275794);
US_FN(cue_kick_outcome, 0x802758E4);
US_FN(bind_controller_by_side, 0x80276100);
US_FN(take_over_computer_actor, 0x80276150);
US_FN(get_side_controller, 0x80276274);
US_FN(read_side_input, 0x80276298);
US_FN(pulse_aim_marker, 0x802763F0);
// The cues' controller rumble, which the kick's and the goalkeeper's sections call, without a
// game address of its own.
US_FN(rumble_controller_if_human, 0xC0520000);
// The controls' helpers that the goalkeeper's section calls, without a game address of their own.
US_FN(clear_actor_input, 0xC0530000);
US_FN(move_aim_by_input, 0xC0530010);
US_FN(clamp_keeper_aim_lateral, 0xC0530020);
US_FN(build_aim_marker_vertices, 0xC0530030);
US_FN(set_halfword_f8, 0xC0530040);
US_FN(rate_keeper_for_penalty, 0xC0530050);
US_FN(clamp_float_range, 0xC0530060);
// The computer players' steering record reset, which the goalkeeper's section calls.
US_FN(clear_aim_mover, 0xC0520010);
US_FN(prepare_penalty_kick, 0x80276974);
US_FN(run_shootout_kicker, 0x80277D44);
US_FN(place_ball_on_penalty_spot, 0x8027B200);
US_FN(func_8027B274_ovl_4F9200, 0x8027B274);
US_FN(run_shootout_ball_frame, 0x8027D940);
// The save test and the goal-frame test at the shot's arrival, without a game address of their own.
US_FN(resolve_shot_at_keeper, 0xC0540000);
US_FN(resolve_shot_at_frame, 0xC0540010);
US_FN(setup_shootout_keeper, 0x8027DA00);
US_FN(run_shootout_keeper_frame, 0x80280B3C);
// The goalkeeper's steps, without a game address of their own: its boxes and mirroring, the dive
// zone, body target and animation, its input, its motion and its reaction.
US_FN(is_target_in_keeper_box, 0xC0540020);
US_FN(keeper_mirror_side_test, 0xC0540030);
US_FN(classify_dive_zone, 0xC0540040);
US_FN(adjust_dive_target, 0xC0540050);
US_FN(start_dive_animation, 0xC0540060);
US_FN(control_shootout_keeper, 0xC0540070);
US_FN(run_keeper_dive_frame, 0xC0540080);
US_FN(start_keeper_reaction, 0xC0540090);
} // namespace us::match::fn

namespace us::match::ram {
// The penalty scene's ROM data in the match logic: the line-up places (x, then z, one per
// position of a kicking order), the deciding-kick block's defaults, the waiting animations, the
// reaction tables of winners and losers and the reaction index list.
inline namespace rom_data {
constexpr global_array<int16_t, 11> line_up_x{0x8026C480};
constexpr global_array<int16_t, 11> line_up_z{0x8026C498};
constexpr global_array<uint32_t, 13> deciding_kick_defaults{0x8026C4B0};
constexpr uint32_t first_figure_waiting_animation = 0x8026C4F0;
constexpr global_array<uint32_t, 2> waiting_animations{0x8026C588};
constexpr uint32_t winner_reactions = 0x8026D298;
constexpr uint32_t loser_reactions = 0x8026D2C8;
} // namespace rom_data
inline namespace rom_data {
constexpr global_array<uint8_t, 12> reaction_index_list{0x8026DFB0};
} // namespace rom_data
// The set's data: the controller rotas by who holds the two sides' controllers (rows of two
// words, one per side), the panel slots' resting y, the first of the panel's sprite descriptors
// (20 bytes each, up to the pause menu's) and the pause menu's.
inline namespace rom_data {
constexpr uint32_t controller_rotas_none = 0x80277DA4;
constexpr uint32_t controller_rotas_second = 0x80277DEC;
constexpr uint32_t controller_rotas_first = 0x80277E34;
constexpr uint32_t controller_rotas_both = 0x80277E7C;
} // namespace rom_data
constexpr global_array<int16_t, 84> panel_slot_rest_y{0x80276050};
constexpr uint32_t panel_descriptor_count = 136; // 20 bytes each, up to the pause menu's
inline namespace rom_data {
constexpr rom_table<20, panel_descriptor_count> panel_descriptors{0x8027A644};
} // namespace rom_data
constexpr uint32_t pause_menu_descriptor = 0x8027B0E4;
// The cues' data: the miss cues by where the ball went (over, to one side, the other), the match
// logic's cue records of the closing kick, the goalkeeper's save and a goal, the byte that skips
// the outcome cues, and the byte that picks the crowd's sound after a miss.
inline namespace rom_data {
constexpr global_array<uint16_t, 3> miss_cues_by_ball_side{0x80275EE4};
constexpr uint32_t closing_kick_cue_record = 0x8026BFEC;
constexpr uint32_t keeper_save_cue_record = 0x8026BFF4;
constexpr uint32_t goal_cue_record = 0x8026C060;
} // namespace rom_data
// Cue sets that more than one watcher requests: the remark on the two teams (the match start's,
// and the corner cues' close when the teams lie apart), and the two halves of the sentence for a
// shot wide of a post (the second also a shoot-out kick wide).
constexpr uint32_t two_teams_remark = 0x8026C07C;
constexpr uint32_t wide_of_post_a = 0x8026C0D0, wide_of_post_b = 0x8026C0D8;
constexpr global<uint8_t> outcome_cues_skipped{0x8025CC9A};
constexpr global<uint8_t> miss_crowd_sound_choice{0x8013DF0A};
constexpr uint32_t pause_side_descriptor = 0x8027B0F8;
// The panel (section 52): one word per slot that the slot's sprite points at, the highlight's
// colour level and direction, the palette of each position class, the file list of its images.
constexpr global_array<uint32_t, 84> panel_slot_values{0x80275EF0};
constexpr global<uint8_t> panel_pulse_level{0x80276040};
constexpr global<uint8_t> panel_pulse_rising{0x80276041};
inline namespace rom_data {
constexpr global_array<uint8_t, 4> position_palettes{0x80275EC0};
} // namespace rom_data
constexpr uint32_t panel_file_list = 0x80079D38;
// The kicker's aim (section 53): the sides' colour triples, the aim marker's vertices and
// display list, the target marker's that replace them once the ball is struck.
inline namespace rom_data {
constexpr uint32_t side_marker_colours = 0x80277EC4;
constexpr uint32_t aim_marker_vertices = 0x80278020;
constexpr uint32_t aim_marker_display_list = 0x802780E0;
constexpr uint32_t target_marker_vertices = 0x80278170;
} // namespace rom_data
constexpr uint32_t target_marker_display_list = 0x80278270;
// The kicker's animation scripts (section 49 data): standing, the run-up, the walk to the ball's
// other side, the two kicks and the signature celebration; the reaction tables after a goal, a
// miss, the shoot-out won and lost.
inline namespace rom_data {
constexpr uint32_t kicker_stand_script = 0x8026C590;
} // namespace rom_data
constexpr uint32_t kicker_side_change_script = 0x8026C5E8;
constexpr uint32_t kicker_run_up_script = 0x8026C608;
constexpr uint32_t kicker_strong_kick_script = 0x8026C630;
constexpr uint32_t kicker_kick_script = 0x8026C678;
constexpr global_array<uint32_t, 5> kicker_scored_reactions{0x8026C8D0};
constexpr global_array<uint32_t, 4> kicker_won_reactions{0x8026C8E4};
constexpr uint32_t kicker_signature_script = 0x8026C8F4;
constexpr global_array<uint32_t, 6> kicker_missed_reactions{0x8026CB9C};
constexpr global_array<uint32_t, 3> kicker_lost_reactions{0x8026CBB4};
// The shot ball's bounces since the kick, and whether the first of them was hard (section 54).
constexpr global<uint8_t> bounce_count{0x80280BB0};
constexpr global<uint8_t> hard_bounce_flag{0x80280BB1};
// The goalkeeper's reach factor by rating step (section 53 data, `s53::ram::keeper_reach_factor_table`
// from step -5): the float of step s (-5 to 4) lies at this address + 4 s.
constexpr uint32_t keeper_reach_factors = 0x80277D90;
// The goalkeeper's marker (section 53 data): its vertices and display list.
constexpr uint32_t keeper_marker_vertices = 0x80277ED0;
constexpr uint32_t keeper_marker_display_list = 0x80277F90;
// The goalkeeper's animation scripts (section 49 data): the set-up's seven idle scripts (a table
// of words), the two saves on the spot, the beaten-standing reaction, and the reactions after the
// dive (single scripts, and tables of words to draw from).
inline namespace rom_data {
constexpr global_array<uint32_t, 7> keeper_idle_scripts{0x8026CF80};
constexpr uint32_t keeper_strong_save_script = 0x8026D218;
constexpr uint32_t keeper_save_script = 0x8026D258;
constexpr uint32_t keeper_beaten_script = 0x8026CD9C;
} // namespace rom_data
constexpr uint32_t keeper_recovery_script = 0x8026CED4;
constexpr uint32_t keeper_caught_299_script = 0x8026D198;
constexpr uint32_t keeper_caught_293_script = 0x8026D1E8;
constexpr uint32_t keeper_caught_script = 0x8026D160;
constexpr uint32_t keeper_parried_98_script = 0x8026CE84;
constexpr uint32_t keeper_parried_102_script = 0x8026CE54;
constexpr uint32_t keeper_beaten_98_script = 0x8026D030;
constexpr uint32_t keeper_conceded_102_script = 0x8026D080;
constexpr uint32_t keeper_missed_102_script = 0x8026D0B0;
constexpr global_array<uint32_t, 11> keeper_conceded_scripts{0x8026CF8C};
constexpr global_array<uint32_t, 2> keeper_spared_scripts{0x8026CE4C};
constexpr uint32_t keeper_won_102_script = 0x8026D0E0;
constexpr uint32_t keeper_won_98_script = 0x8026D060;
constexpr uint32_t keeper_won_script = 0x8026CFF0;
constexpr uint32_t keeper_lost_102_script = 0x8026D130;
constexpr uint32_t keeper_lost_98_script = 0x8026D110;
constexpr uint32_t keeper_lost_script = 0x8026CFB8;
} // namespace us::match::ram
// The match officials and the scene figures (section 49): the referee and the line officials,
// the referee's signals, the officials of the pre-match, coin-toss and break scenes, and the
// scene figures beside a player or by the touch line.
namespace us::match::fn {
US_FN(clear_extra_figures, 0x8023AA80);
US_FN(get_distance_to_nearest_official, 0x8023AACC);
US_FN(pack_official_vertices_b, 0x8023AB84);
US_FN(pack_official_vertices_a, 0x8023ABEC);
US_FN(get_match_object_by_index, 0x8023AC54);
US_FN(place_referee_for_play, 0x8023AC78);
US_FN(place_line_official, 0x8023ADE4);
US_FN(create_officials, 0x8023AF28);
US_FN(update_line_official, 0x8023B138);
US_FN(update_line_official_target, 0x8023B180);
US_FN(func_8023B264_ovl_4A9360, 0x8023B264);
US_FN(adjust_line_official_target, 0x8023B3A8);
US_FN(set_official_action, 0x8023B538);
US_FN(set_line_official_standing, 0x8023B598);
US_FN(line_official_standing_step, 0x8023B5D4);
US_FN(start_line_official_sidestep, 0x8023B634);
US_FN(line_official_sidestep_step, 0x8023B6DC);
US_FN(start_line_official_stop, 0x8023B890);
US_FN(line_official_stop_step, 0x8023B8FC);
US_FN(start_line_official_turn, 0x8023B978);
US_FN(line_official_turn_step, 0x8023BA38);
US_FN(start_line_official_raise, 0x8023BAC0);
US_FN(line_official_raise_step, 0x8023BB20);
US_FN(start_line_official_flag, 0x8023BB74);
US_FN(line_official_flag_step, 0x8023BBD4);
US_FN(start_line_official_direction_sign, 0x8023BC44);
US_FN(official_pose_step_61, 0x8023BCE8);
US_FN(start_line_official_goal_kick_sign, 0x8023BD3C);
US_FN(official_pose_step_50, 0x8023BD8C);
US_FN(start_line_official_corner_sign, 0x8023BDE0);
US_FN(official_wait_animation_end_a, 0x8023BE1C);
US_FN(start_line_official_flag_phase8, 0x8023BE4C);
US_FN(official_wait_animation_end_b, 0x8023BE88);
US_FN(empty_step_8023beb8, 0x8023BEB8);
US_FN(update_referee, 0x8023BEC0);
US_FN(set_match_logic_flag_byte, 0x8023BF3C);
US_FN(set_referee_open_play_target, 0x8023BF50);
US_FN(check_referee_free_kick_distance, 0x8023C0F8);
US_FN(func_8023C268_ovl_4A9360, 0x8023C268);
US_FN(reset_referee_signals, 0x8023C408);
US_FN(set_referee_standing, 0x8023C4C4);
US_FN(referee_standing_step, 0x8023C4F8);
US_FN(start_referee_run, 0x8023C5D8);
US_FN(set_speed_limit_by_target_distance, 0x8023C618);
US_FN(referee_running_step, 0x8023C658);
US_FN(start_referee_gesture, 0x8023C820);
US_FN(referee_gesture_step, 0x8023C948);
US_FN(start_referee_running_signal, 0x8023C978);
US_FN(referee_running_signal_step, 0x8023C9E0);
US_FN(place_referee_at_spot, 0x8023CA68);
US_FN(play_referee_signal, 0x8023CAC0);
US_FN(empty_step_8023cbd8, 0x8023CBD8);
US_FN(referee_decision_step, 0x8023CBE0);
US_FN(place_officials_from_entries, 0x8023CF6C);
US_FN(update_officials, 0x8023CFD4);
US_FN(update_officials_in_prematch, 0x8023D038);
US_FN(free_coin_object, 0x8023D074);
US_FN(set_up_prematch_officials, 0x8023D09C);
US_FN(place_officials_for_coin_toss, 0x8023D1EC);
US_FN(clear_official_model_flag_1, 0x8023D328);
US_FN(place_officials_at_centre, 0x8023D36C);
US_FN(empty_step_8023d450, 0x8023D450);
US_FN(step_coin_toss, 0x8023D458);
US_FN(coin_object_hook, 0x8023D53C);
US_FN(create_coin_object, 0x8023D5B8);
US_FN(clear_scene_figures, 0x8023F250);
US_FN(setup_single_scene_figure, 0x8023F29C);
US_FN(reset_single_figure_scene, 0x8023F320);
US_FN(release_scene_figure_a_model, 0x8023F34C);
US_FN(step_single_figure_scene, 0x8023F378);
US_FN(start_single_figure_scene, 0x8023F7B4);
US_FN(setup_pair_figure_a, 0x8023F960);
US_FN(setup_pair_figure_b, 0x8023F9F0);
US_FN(reset_figure_pair_scene, 0x8023FA84);
US_FN(start_figure_pair_scene, 0x8023FABC);
US_FN(is_pair_scene_not_done, 0x8023FBF0);
US_FN(func_8023FC04_ovl_4A9360, 0x8023FC04);
US_FN(copy_figure_a_pose, 0x8024020C);
US_FN(clear_side_list, 0x80240230);
US_FN(clear_side_lists, 0x802402A0);
US_FN(add_side_list_pair, 0x802402C4);
US_FN(setup_side_figure_a, 0x80240324);
US_FN(setup_side_figure_b, 0x802403E4);
US_FN(create_side_figures, 0x802404A8);
US_FN(count_down_scene_figure_slots, 0x80240530);
US_FN(func_802405D8_ovl_4A9360, 0x802405D8);
US_FN(step_side_figure_a, 0x802407F4);
US_FN(step_side_figure_b, 0x80240824);
US_FN(run_scene_figures, 0x80240854);
US_FN(func_802408D0_ovl_4A9360, 0x802408D0);
// Neighbours the officials and the scene figures reach by address: the effect spawn and the
// pair scene's cue (section 49), and the scene-file placement of the match initialisation
// (section 55).
US_FN(place_figure_from_entry, 0x8022B12C);
US_FN(submit_cue_1860, 0x80245940);
US_FN(spawn_rising_effect, 0x8024AE4C);
} // namespace us::match::fn
// Section 1's routine at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::match::s1::fn {
US_FN(roll_team_depths, 0x801B00B0);
US_FN(keep_designated_runner, 0x801B298C);
US_FN(choose_loose_ball_challenger, 0x801B68DC);
US_FN(place_at_fixed_point_by_foot, 0x801B7F94);
US_FN(push_target_x_to_wing, 0x801BB54C);
US_FN(get_team_focus_position, 0x801BBE44);
// The first touch's ball placement.
US_FN(keep_ball_at_feet, 0x801C86A0);
} // namespace us::match::s1::fn

// Section 23's routine at an overlay slot where the team statistics screen's section keeps data:
// the keeper command a figure's response issues.
namespace us::match::s23::fn {
US_FN(func_802B2B1C_ovl_379BE0, 0x802B2B1C);
// Whether the figure's team takes commands; the tactics screen's section has a handler there.
US_FN(test_team_command_gate, 0x802B2E34);
} // namespace us::match::s23::fn
namespace us::match::fn {
using s23::fn::test_team_command_gate;
} // namespace us::match::fn
// Section 23's keeper plan words where the squad editing screen has empty handlers.
namespace us::match::s23::ram {
constexpr global<uint32_t> keeper_plan_level_b{0x802B9E40};
constexpr global<uint32_t> keeper_plan_header_won{0x802B9E48};
} // namespace us::match::s23::ram
namespace us::match::ram {
using s23::ram::keeper_plan_header_won;
using s23::ram::keeper_plan_level_b;
} // namespace us::match::ram

// Section 23's data where the player editor's section 28 keeps its attribute and body editors:
// the open-play rotation bytes, the leap's run-up factor and the near reach of a planned save.
namespace us::match::s23::ram {
inline namespace rom_data {
constexpr global_array<uint8_t, 18> keeper_rotation_bars{0x802B72F0};
constexpr global<double> keeper_leap_distance_factor{0x802B8980};
constexpr global<double> keeper_near_reach_8{0x802B8A70};
} // namespace rom_data
} // namespace us::match::s23::ram
namespace us::match::ram {
using s23::ram::keeper_leap_distance_factor;
using s23::ram::keeper_near_reach_8;
using s23::ram::keeper_rotation_bars;
} // namespace us::match::ram

// Section 24's routines at overlay slots that the competition save menu's section shares: each
// section keeps its own constant there, in its own namespace.
namespace us::match::s24::fn {
US_FN(play_side_net_effects, 0x802C6760);
US_FN(reduce_ball_spin, 0x802C6898);
// Where the squad editing screen hands a player to the player edit.
US_FN(step_ball_along_profile, 0x802BAF80);
// Where the player editor's section keeps its ability screen's routines.
US_FN(compare_distances_to_ball_reference, 0x802CD80C);
US_FN(turn_facing_towards_ball_bearing, 0x802CE6DC);
US_FN(set_model_flag_0x10, 0x802CCB64);
US_FN(toggle_model_flag_0x10, 0x802CCB90);
// Where the pre-match set-up screens' section keeps its sprite routines.
US_FN(get_sideways_position, 0x802CAF10);
US_FN(choose_pass_target_figure, 0x802CC108);
US_FN(update_stamina_level, 0x802CD29C);
US_FN(call_offside, 0x802CDAA0);
US_FN(damp_motion_on_contact, 0x802CE720);
// Where the formation set-up screen's section keeps its viewer title sprite.
US_FN(set_pass_kick_error, 0x802BF384);
} // namespace us::match::s24::fn

namespace us::match::fn {
using s24::fn::call_offside;
using s24::fn::choose_pass_target_figure;
using s24::fn::compare_distances_to_ball_reference;
using s24::fn::damp_motion_on_contact;
using s24::fn::get_sideways_position;
using s24::fn::set_model_flag_0x10;
using s24::fn::set_pass_kick_error;
using s24::fn::step_ball_along_profile;
using s24::fn::toggle_model_flag_0x10;
using s24::fn::turn_facing_towards_ball_bearing;
using s24::fn::update_stamina_level;
} // namespace us::match::fn

// Section 24's ball possession routines where the player register's section places its squad
// rows and the cursor on the selected player.
namespace us::match::s24::fn {
US_FN(record_possession_change, 0x802BFA48);
US_FN(clear_designated_receivers, 0x802BFC94);
} // namespace us::match::s24::fn

namespace us::match::fn {
using s24::fn::clear_designated_receivers;
using s24::fn::record_possession_change;
} // namespace us::match::fn

// Section 24's kick routines where the grid-choice screen's section has its sprite and handler
// routines.
namespace us::match::s24::fn {
US_FN(find_elevation_below_bar, 0x802BF7C8);
US_FN(launch_ball_to_numbered_mate, 0x802C0730);
} // namespace us::match::s24::fn

namespace us::match::fn {
using s24::fn::find_elevation_below_bar;
using s24::fn::launch_ball_to_numbered_mate;
} // namespace us::match::fn

// Section 24's tables at addresses where section 36 of the front end has code: the knock
// severity by status (normal) and the pass target bonuses.
namespace us::match::s24::ram {
inline namespace rom_data {
constexpr global_array<int8_t, ::us::match::ram::knock_statuses> knock_severity{0x802D1BE8};
// By the opponents' aim style (their team's byte +0xE47, which runs 0 to 4).
constexpr global_array<int16_t, 5> target_bonus_table{0x802D1958};
} // namespace rom_data
} // namespace us::match::s24::ram

// The dead-ball module's data (section 6, in the open-play module's slot), which comes with the
// module from the cartridge ROM: the restart cameras' near distances by camera setting, the
// corner turn and final heading by corner zone, the aim marker's colour tables, scale cache, yaw
// and projection factors, the restart cameras' turns, the free-kick cameras' doubles by zone
// group, the wing cameras' distances and headings, the throw-in approach distances, and the aim
// steering's factors and limits.
namespace us::match::s6::ram {
inline namespace rom_data {
constexpr global_array<uint16_t, 4> near_distance_table{0x801F8B40};
constexpr global_array<float, 8> corner_turn_table{0x801F8B48};
// The corner headings lie where the open-play module in the same slot has a routine.
constexpr global_array<float, 8> corner_heading_table{0x801F8B68};
constexpr uint32_t aim_team_colours_0 = 0x801F8B90;
constexpr uint32_t aim_team_colours_1 = 0x801F8BB0;
constexpr uint32_t aim_power_colours_1 = 0x801F8BD0;
constexpr uint32_t aim_power_colours_0 = 0x801F8BF8;
// The frame of the cached marker scale and the scale.
constexpr global<uint16_t> aim_scale_frame{0x801F8D60};
constexpr global<float> aim_cached_scale{0x801F8D64};
constexpr global<double> goal_kick_turn_step{0x801F8D88};
constexpr global<double> corner_heading_wrap{0x801F8DB0};
constexpr global<double> free_kick_view_turn{0x801F8E18};
// Zones 0-3: the target heading's base and angle factor, the distance's base and the steps' factor.
constexpr global<double> near_goal_angle_factor{0x801F8E78};
constexpr global<double> near_goal_heading_base{0x801F8E80};
constexpr global<double> near_goal_distance_base{0x801F8E88};
constexpr global<double> near_goal_step_factor{0x801F8E90};
// Zones 4 and 7, then 5 and 6: the distance's base, the heading's wrap limit and wrap addend.
constexpr global<double> corner_side_distance_base{0x801F8EB0};
constexpr global<double> corner_side_wrap_limit{0x801F8EB8};
constexpr global<double> corner_side_wrap_addend{0x801F8EC0};
constexpr global<double> box_side_distance_base{0x801F8EE0};
constexpr global<double> box_side_wrap_limit{0x801F8EE8};
constexpr global<double> box_side_wrap_addend{0x801F8EF0};
constexpr global<double> wing_distance_base{0x801F8F10};
constexpr global<double> wing_heading_factor_9{0x801F8F18};
constexpr global<double> wing_heading_base_9{0x801F8F20};
constexpr global<double> wing_heading_factor_10{0x801F8F28};
constexpr global<double> wing_heading_base_10{0x801F8F30};
constexpr global<double> wing_heading_wrap{0x801F8F38};
constexpr global<double> far_wing_distance_base{0x801F8F58};
constexpr global<double> far_wing_heading_base{0x801F8F60};
// The distances the throw-in approach steps towards in zones 1, 2 and 3.
constexpr global<double> throw_in_approach_distance_1{0x801F8F98};
constexpr global<double> throw_in_approach_distance_2{0x801F8FA0};
constexpr global<double> throw_in_approach_distance_3{0x801F8FA8};
constexpr global<double> aim_scale_reference{0x801F8FB0};
constexpr global<double> aim_yaw_factor{0x801F8FB8};
constexpr global<double> aim_initial_yaw_factor{0x801F8FD8};
constexpr global<double> aim_initial_yaw_offset{0x801F8FE0};
constexpr global<double> computer_aim_yaw_factor{0x801F8FE8};
constexpr global<double> computer_aim_yaw_offset{0x801F8FF0};
constexpr global<double> aim_stick_step_factor{0x801F8FF8};
constexpr global<double> human_aim_full_turn{0x801F9000};
constexpr global<double> aim_screen_turn_threshold{0x801F9008};
constexpr global<double> human_aim_yaw_factor{0x801F9010};
constexpr global<double> human_aim_yaw_offset{0x801F9018};
constexpr global<double> aim_elevation_limit{0x801F9020};
constexpr global<double> aim_tilted_numerator{0x801F9030};
constexpr global<double> aim_tilted_denominator{0x801F9038};
constexpr global<double> aim_line_roll_factor{0x801F9040};
} // namespace rom_data
} // namespace us::match::s6::ram
// Section 6's routine at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::match::s6::fn {
US_FN(follow_corner_taker, 0x801F4A7C);
US_FN(run_wing_camera_by_depth, 0x801F5E84);
} // namespace us::match::s6::fn

// The substitution display's frame step (section 2) lies where the front-end kernel keeps its
// work-block heads.
namespace us::match::s2::fn {
US_FN(func_801E59F0_ovl_289BA0, 0x801E59F0);
} // namespace us::match::s2::fn
// The screen set-up after the replay viewer (section 2) lies where the front-end kernel keeps the
// team set-up entries.
namespace us::match::s2::fn {
US_FN(start_after_replay_view, 0x801E4F10);
} // namespace us::match::s2::fn
namespace us::match::fn {
using s2::fn::start_after_replay_view;
} // namespace us::match::fn
// The tactics module (section 4, in the slot at 0x801ED9F0): the per-frame driver of the figures
// the computer runs and the team plan block, the pass history (its slot entry), the team setting
// rolls and player trait tests, teammate selection, pass plans, the ball-holder decision, support
// runs and the computer's buttons.
namespace us::match::fn {
US_FN(is_pass_history_repeating, 0x801EDA84);
US_FN(is_recent_passer, 0x801EDBAC);
US_FN(roll_team_attack_chance, 0x801EDC98);
US_FN(pick_teammate_aiming_into_rect, 0x801EDD2C);
US_FN(find_near_pass_target, 0x801EDECC);
US_FN(select_teammate_by_options, 0x801EE140);
US_FN(pick_from_option_table, 0x801EE6D0);
US_FN(is_bearing_in_windows, 0x801EE7CC);
US_FN(is_clear_of_figures_within, 0x801EE83C);
US_FN(is_pass_lane_blocked, 0x801EE8F8);
US_FN(is_covered_by_ball_chasers, 0x801EEA24);
US_FN(set_pass_from_option_table, 0x801EEB1C);
US_FN(roll_pass_skill, 0x801EEBF4);
US_FN(maybe_plan_through_run, 0x801EEC4C);
US_FN(try_pass_by_ball_line, 0x801EECA4);
US_FN(try_pass_deep_tables, 0x801EED58);
US_FN(plan_forward_pass, 0x801EEDC4);
US_FN(plan_through_pass, 0x801EEE4C);
US_FN(plan_pass_or_hold, 0x801EF078);
US_FN(get_onside_option, 0x801EF200);
US_FN(plan_direct_pass, 0x801EF258);
US_FN(roll_strategy_option, 0x801EF2F0);
US_FN(roll_strategy_table_chance, 0x801EF358);
US_FN(func_801EF3D8_ovl_29F940, 0x801EF3D8);
US_FN(roll_setting_27_coin, 0x801F1600);
US_FN(test_player_style, 0x801F195C);
US_FN(get_player_style_bits, 0x801F19E8);
US_FN(test_player_data_mask, 0x801F19F8);
US_FN(roll_team_setting_chance, 0x801F1A40);
US_FN(get_preferred_side, 0x801F1ACC);
US_FN(classify_point_in_team_area, 0x801F1B0C);
US_FN(wrap_angle_positive, 0x801F1B54);
US_FN(get_random_side_angle, 0x801F1BA4);
US_FN(save_pass_plan, 0x801F1C30);
US_FN(get_first_ranked_opponent, 0x801F1C60);
US_FN(roll_strategy_chance_b, 0x801F1C8C);
US_FN(is_ball_deep_and_central, 0x801F1CFC);
US_FN(clear_team_mark_slots, 0x801F1D6C);
US_FN(clear_both_team_mark_slots, 0x801F1DA0);
US_FN(apply_computer_button_flags, 0x801F1F00);
US_FN(set_target_from_pass_plan, 0x801F2028);
US_FN(update_support_run, 0x801F20B8);
US_FN(start_support_run, 0x801F2280);
US_FN(step_support_run, 0x801F252C);
US_FN(update_holder_buttons, 0x801F2720);
US_FN(update_held_kick_button, 0x801F2AC0);
US_FN(start_held_kick, 0x801F2C0C);
US_FN(step_kick_run_up, 0x801F2C94);
US_FN(run_tactics_for_figure, 0x801F2DAC);
// The set-piece kick planning of the tactics module that the plan makers and executor call.
US_FN(update_drift_angles, 0x801F02C0);
US_FN(decide_shot_attempt, 0x801F04D0);
US_FN(decode_packed_point, 0x801F0674);
US_FN(func_801F0998_ovl_29F940, 0x801F0998);
US_FN(orient_int_for_team, 0x801F1640);
US_FN(compute_kick_step_count, 0x801F1674);
US_FN(turn_angle_by_fraction, 0x801F180C);
US_FN(compute_kick_power, 0x801F1DD4);
// The open-play module in the slot at 0x801F34B0 (section 5), resident beside this one in open
// play.
US_FN(decide_open_play_request, 0x801F3E54);
US_FN(find_challenging_opponent, 0x801F4E60);
US_FN(place_plan_target, 0x801F527C);
US_FN(choose_escape_angle, 0x801F5534);
US_FN(classify_interception_threat, 0x801F5864);
US_FN(set_side_step_move, 0x801F6F8C);
US_FN(set_swerve_move, 0x801F71A4);
US_FN(set_away_plan_from_figure, 0x801F759C);
US_FN(set_away_plan_from_midpoint, 0x801F75BC);
US_FN(set_hold_plan_60, 0x801F7618);
US_FN(set_stop_plan_45, 0x801F77D8);
US_FN(set_turn_plan_63, 0x801F7814);
US_FN(limit_angle_to_plan, 0x801F8548);
US_FN(note_move, 0x801F85F8);
US_FN(compute_kick_aim, 0x801F8710);
US_FN(mark_goal_side_of_keeper, 0x801F8A68);
US_FN(set_saved_plan_code, 0x801F8E34);
// play, and the match logic's plan helpers (section 49).
US_FN(aim_kick_at_point, 0x801F35EC);
US_FN(is_wide_of_goal, 0x801F367C);
US_FN(take_on_nearest_opponent, 0x801F3798);
US_FN(choose_ball_action, 0x801F38B8);
US_FN(is_keeper_clearance_incoming, 0x801F3C70);
US_FN(is_own_keeper_kick, 0x801F3CDC);
US_FN(run_reception_code, 0x801F3D98);
US_FN(is_threatened_by_tackler, 0x801F48FC);
US_FN(press_shot_request, 0x801F4A1C);
US_FN(run_pass_plan_request, 0x801F4B00);
US_FN(count_opponents_near_ball, 0x801F785C);
US_FN(run_ball_holder_step, 0x801F923C);
US_FN(classify_point_in_challenge_area, 0x801F9580);
US_FN(try_challenge_possessor, 0x801F95C8);
US_FN(track_run_frames, 0x801F97DC);
US_FN(decide_marking_request, 0x801F986C);
US_FN(roll_request_unseen_by_officials, 0x801F9ED0);
US_FN(can_meet_loose_ball, 0x801F9FEC);
US_FN(is_in_cover_window, 0x801FA0A4);
US_FN(is_possessor_free, 0x801FA1C0);
US_FN(is_ball_player_turning_back, 0x801FA1FC);
US_FN(position_off_ball_figure, 0x801FA2D4);
// The second half of the module: the computer ball holder's step, its decision chain, the
// challenger assessment, the pressure response and the moves with their plan set-ups.
US_FN(refine_challenger, 0x801F5DD4);
US_FN(is_opponent_closing_in, 0x801F59E8);
US_FN(try_team_pass_plan, 0x801F5AB0);
US_FN(get_attack_move_flags, 0x801F5BA4);
US_FN(try_area_dribble_plan, 0x801F5CEC);
US_FN(check_close_challenge, 0x801F5EE8);
US_FN(set_saved_plan_at_angle, 0x801F6084);
US_FN(func_801F60EC_ovl_2A52D0, 0x801F60EC);
US_FN(respond_to_pressure, 0x801F65E4);
US_FN(decide_holder_action, 0x801F6AA0);
US_FN(is_angle_in_side_sector, 0x801F6DD8);
US_FN(set_evasive_dribble, 0x801F6E60);
US_FN(roll_move_side_and_length, 0x801F7114);
US_FN(set_shield_move, 0x801F7480);
US_FN(set_away_plan_from_point, 0x801F74CC);
US_FN(set_away_plan_61_from_point, 0x801F7678);
US_FN(set_away_plan_61_from_figure, 0x801F775C);
US_FN(set_away_plan_61_from_midpoint, 0x801F777C);
US_FN(select_move, 0x801F7908);
US_FN(choose_move_by_situation, 0x801F7F80);
US_FN(is_heading_in_side_window, 0x801F84A4);
US_FN(is_repeat_of_last_move, 0x801F8628);
US_FN(get_frames_since_last_move, 0x801F86C8);
US_FN(get_last_move_code, 0x801F86FC);
US_FN(update_holder_run, 0x801F8EB4);
US_FN(steer_bearing_to_saved_plan, 0x801F9054);
US_FN(start_restart_phase_14, 0x801F908C);
US_FN(is_plan_step_done, 0x801F9108);
// The control-switching overlay's test for an opposing receiver arriving at its point (section 23).
// The polar steps of the goalkeeper's throw, which the match AI also fills for a pass (section 23).
US_FN(fill_keeper_throw_polar_steps, 0x802AE008);
} // namespace us::match::fn

// The match logic's ball-holder plans (section 49): the choice by role and its plan helpers, the
// attacking and pressure plan makers and the build-up plan makers.
namespace us::match::fn {
US_FN(at_least_forward, 0x8024D570);
US_FN(at_most_forward, 0x8024D59C);
US_FN(clamp_int_magnitude, 0x8024D5C8);
US_FN(set_turn_plan, 0x8024D610);
US_FN(set_plan_at_figure, 0x8024D78C);
US_FN(set_plan_angle_from_ball, 0x8024D82C);
US_FN(place_record_point_ahead_of_figure, 0x8024D8A4);
US_FN(aim_at_random_goal_point, 0x8024D954);
US_FN(try_pass_under_pressure, 0x8024DAA0);
US_FN(is_goalward_run_free, 0x8024DB54);
US_FN(try_attacking_zone_plan, 0x8024DBE8);
US_FN(plan_shot_at_goal, 0x8024DEC4);
US_FN(aim_at_goal_mouth, 0x8024DF3C);
US_FN(plan_run_down_wing, 0x8024E068);
US_FN(find_last_player_behind_line, 0x8024E140);
US_FN(plan_forward_play, 0x8024E20C);
US_FN(find_blocker_along_angle, 0x8024E6A8);
US_FN(shape_x_for_team, 0x8024E6EC);
US_FN(plan_midfield_play, 0x8024E824);
US_FN(has_forward_teammate_in_line, 0x8024EB0C);
US_FN(plan_hold_ball, 0x8024EBC8);
US_FN(func_8024ED6C_ovl_4A9360, 0x8024ED6C);
US_FN(plan_look_for_pass, 0x8024F274);
US_FN(plan_wide_run, 0x8024F2A8);
US_FN(plan_drive_into_box, 0x8024F35C);
US_FN(plan_cut_in, 0x8024F5FC);
US_FN(aim_at_wing_point, 0x8024F73C);
US_FN(keep_plan_ahead_of_receiver, 0x8024F7E8);
US_FN(plan_deep_attack, 0x8024F8A4);
US_FN(try_shot_plan_on_keeper, 0x8024FAC8);
US_FN(try_shot_plan_near_goal_line, 0x8024FB6C);
US_FN(try_pass_to_planned_receiver, 0x8024FC20);
US_FN(roll_player_skill, 0x8024FDE4);
US_FN(alternate_turn_plan, 0x8024FE20);
US_FN(update_receiver_plan, 0x8024FF94);
US_FN(set_receiver_plan_43, 0x80250304);
US_FN(set_receiver_plan_42, 0x802503CC);
US_FN(plan_turn_towards_space, 0x80250434);
US_FN(plan_turn_to_goal_point, 0x80250670);
US_FN(is_plan_path_free, 0x80250714);
US_FN(keep_plan_z_ahead, 0x802507A8);
// The plan executor.
US_FN(func_80250888_ovl_4A9360, 0x80250888);
// The team tactic choice.
US_FN(classify_ball_zone, 0x80258070);
US_FN(set_team_tactic, 0x80258148);
US_FN(get_ball_advance_for_team, 0x802581D0);
US_FN(choose_tactic_weight_row, 0x802582E8);
US_FN(update_team_tactic, 0x80258488);
} // namespace us::match::fn

namespace us::match::ram {
// The plan makers' data in the overlay (from the cartridge ROM): the random range of the hold
// distance by decision row, the angle limit of a teammate in line, the turn of the hold
// direction and of the goalkeeper's plan without a receiver.
inline namespace rom_data {
constexpr global_array<int16_t, 5> hold_distance_ranges{0x8026DA00};
constexpr global<double> teammate_in_line_angle{0x8026DA20};
constexpr global<double> hold_direction_turn{0x8026DA28};
constexpr global<double> keeper_plan_turn{0x8026DA60};
} // namespace rom_data
// The receiver and turn plans' data: the turn target offsets (right, left), the extra range of
// the pass roll by decision row, the base of the turn plan's offset, the heading limit of the turn
// towards space and its step table (first and last entry).
inline namespace rom_data {
constexpr global_array<double, 2> turn_target_offsets{0x8026DA10};
constexpr global_array<int16_t, 5> pass_roll_ranges{0x8026DA68};
constexpr global<double> turn_plan_offset_base{0x8026DA78};
constexpr global<double> space_heading_limit{0x8026DA80};
} // namespace rom_data
constexpr uint32_t space_steps_first = release_table_held;
inline namespace rom_data {
constexpr uint32_t space_steps_last = 0x8027F8C8;
} // namespace rom_data
// The executor's data: the support rectangles (team attacking +z, -z), the byte table of the
// shot-chance delay, its angle offsets and limits, its step tables and the polar work table.
inline namespace rom_data {
constexpr uint32_t support_rect_plus_z = 0x8026D300;
constexpr uint32_t support_rect_minus_z = 0x8026D310;
constexpr global_array<uint8_t, 4> delay_ranges{0x8026D320};
} // namespace rom_data
inline namespace rom_data {
constexpr global<double> wing_turn_right{0x8026DB90};
constexpr global<double> wing_turn_left{0x8026DB98};
constexpr global<double> forward_pass_turn{0x8026DBA0};
constexpr global<double> side_turn_offset{0x8026DBA8};
constexpr global<double> drift_limit{0x8026DBB0};
constexpr global_array<double, 4> support_bearing_bounds{0x8026DBB8};
constexpr global<double> keeper_run_turn{0x8026DBD8};
} // namespace rom_data
constexpr uint32_t run_steps_first = release_table;
inline namespace rom_data {
constexpr uint32_t run_steps_last = 0x8027F8E4;
constexpr uint32_t approach_steps_first = 0x8027FA08;
constexpr uint32_t approach_steps_last = 0x8027FA20;
} // namespace rom_data
constexpr uint32_t polar_steps_first = 0x802705B0;
constexpr uint32_t polar_steps_last = 0x802705FC;
// The team tactic's weight tables (signed bytes; 22 tactic codes), their final scale, and the
// choice's working storage: the weight and the slot of each candidate it collects.
constexpr uint32_t tactic_codes = 22;
constexpr global_array<int8_t, 3 * 7> tactic_weight_rows{0x8026DCD0};
constexpr global_array<int8_t, 6> tactic_slot_weights{0x8026DCE8};
constexpr global_array<int8_t, 8 * tactic_codes> tactic_zone_weights{0x8026DCF0};
constexpr global_array<int8_t, 9 * tactic_codes> tactic_score_weights{0x8026DDA0};
constexpr global_array<int8_t, 10 * tactic_codes> tactic_setting_weights{0x8026DE68};
constexpr global_array<int8_t, 2 * tactic_codes> tactic_end_weights{0x8026DF44};
constexpr global_array<int8_t, tactic_codes> tactic_base_weights{0x8026DF70};
inline namespace rom_data {
constexpr global<double> tactic_weight_scale{0x8026DF88};
} // namespace rom_data
constexpr global_array<uint8_t, 6> tactic_candidate_slots{0x80270620};
constexpr global_array<int32_t, 6> tactic_candidate_weights{0x80270628};
static_assert(tactic_zone_weights.addr + 8 * tactic_codes == tactic_score_weights.addr);
static_assert(tactic_end_weights.addr + 2 * tactic_codes == tactic_base_weights.addr);
// The open-play module's data, which comes with the module from the cartridge ROM: the level
// rows of the off-ball step, the challenge areas and limits, the act-now thresholds, the angle
// windows and limits, and its zero-filled halfwords.
constexpr uint32_t open_play_level_rows = 0x801FAF70;
inline namespace rom_data {
constexpr uint32_t challenge_area_minus_z = 0x801FB038;
constexpr uint32_t challenge_area_plus_z = 0x801FB048;
constexpr global_array<uint32_t, 3> challenge_threshold_addends{0x801FB058};
constexpr global_array<uint8_t, 6> tackle_from_behind_limits{0x801FB064};
constexpr global_array<uint8_t, 6> sliding_holder_tackle_limits{0x801FB06C};
} // namespace rom_data
// The receiver watch: the last ball receiver seen and the changes of receiver within one team.
constexpr global<uint32_t> watched_receiver{0x801FB074};
constexpr global<int16_t> receiver_changes{0x801FB078};
inline namespace rom_data {
constexpr global<double> wide_of_goal_angle{0x801FB080};
constexpr global_array<int16_t, 22> take_on_depth_by_strategy{0x801FB088};
constexpr global_array<int16_t, 6> reception_min_heights{0x801FB0B4};
constexpr global_array<uint16_t, 6> act_threshold_bases{0x801FB0C0};
constexpr global_array<uint16_t, 44> act_threshold_addends{0x801FB0CC};
constexpr global<double> dribble_turn_window{0x801FB128};
constexpr global<double> dribble_turn_facing_offset{0x801FB130};
constexpr global<double> dribble_turn_bearing_offset{0x801FB138};
constexpr global<double> ball_meeting_window{0x801FB140};
constexpr global<double> challenge_facing_limit{0x801FB330};
constexpr global_array<int16_t, 6> pressing_chance_bases{0x801FB338};
constexpr global<double> marking_block_angle{0x801FB348};
constexpr global<double> marking_reach_angle{0x801FB350};
constexpr global_array<int16_t, 4> unseen_move_limits{0x801FB358};
constexpr global<double> loose_ball_facing_window{0x801FB360};
constexpr global<double> cover_gate_limit{0x801FB368};
} // namespace rom_data
// The two cover windows, upper bound first.
inline namespace rom_data {
constexpr global_array<double, 4> cover_windows{0x801FB370};
constexpr global_array<int16_t, 6> close_marking_frame_limits{0x801FB390};
constexpr global_array<double, 2> tackle_facing_window{0x801FB3A0};
constexpr global<double> loose_challenge_turn{0x801FB3B0};
constexpr global<double> close_marking_facing_window{0x801FB3B8};
} // namespace rom_data
// The ball holder's half: the team pass plan's strategies, the playing rectangle of plan points,
// the challenger search's chances and angle bounds, the escape offsets in pairs (0x801FB180 to
// 0x801FB1D0, by the row of the escape table), the closing-in bounds, the move offsets and
// windows, the side limits, the step's facing bound and the pressure scores.
inline namespace rom_data {
constexpr global_array<uint8_t, 22> own_half_pass_by_strategy{0x801FAF40};
} // namespace rom_data
inline namespace rom_data {
constexpr uint32_t plan_point_rect = 0x801FAF58;
} // namespace rom_data
inline namespace rom_data {
constexpr global_array<int16_t, 6> random_challenge_chances{0x801FB150};
constexpr global_array<double, 4> challenge_bounds{0x801FB160};
constexpr global_array<double, 11> escape_offsets{0x801FB180};
constexpr global_array<double, 3> closing_in_bounds{0x801FB1D8};
constexpr global<double> free_lane_offset_minus{0x801FB248};
constexpr global<double> free_lane_offset_plus{0x801FB250};
constexpr global_array<uint16_t, 4> move_allowances{0x801FB258};
constexpr global<double> plan_angle_speed_window{0x801FB260};
constexpr global_array<uint16_t, 6> pressure_score_bases{0x801FB268};
constexpr global<double> side_sector_minus_x{0x801FB278};
constexpr global<double> side_sector_plus_x{0x801FB280};
constexpr global<double> side_step_offset{0x801FB288};
constexpr global<double> swerve_offset{0x801FB290};
constexpr global<double> feint_offset{0x801FB298};
constexpr global_array<uint16_t, 4> moves_by_style{0x801FB2A0};
constexpr global<double> near_pair_angle{0x801FB2A8};
constexpr global<double> plan_deviation_limit{0x801FB2F0};
constexpr global<double> repeat_angle_bound{0x801FB2F8};
constexpr global_array<double, 4> side_limits{0x801FB300};
} // namespace rom_data
// The two heading windows (0x801FB2D0 is also a routine of a front-end overlay in another slot,
// and a game address has one constant).
constexpr global_array<double, 4> side_heading_windows{side_limits.addr - 0x30};
inline namespace rom_data {
constexpr global<double> step_facing_bound{0x801FB320};
} // namespace rom_data
// The decision's lcg word, read by the later links, and the challenger's signed angle gap.
constexpr global<uint32_t> decision_random_word{0x801FB3C0};
constexpr global<float> challenger_angle_difference{0x801FB3C4};
constexpr global<int16_t> run_frame_count{0x801FB3D0};
constexpr global<int16_t> run_straight_at_ball{0x801FB3D2};
// The ball-action sub-module's kick step tables that aim_kick_at_point hands the step count
// (first and last polar entry, by kick kind).
constexpr uint32_t ground_kick_steps_first = clearance_strike_table.addr;
constexpr uint32_t ground_kick_steps_last = clearance_strike_table.addr + 4 * (strike_table_entries - 1);
constexpr uint32_t lofted_kick_steps_first = power_strike_table.addr;
constexpr uint32_t lofted_kick_steps_last = power_strike_table.addr + 4 * (strike_table_entries - 1);
static_assert(ground_kick_steps_last == 0x8027F99C && lofted_kick_steps_last == 0x8027F9D0);
// The motion library's copy of the frame's random halfword that the off-ball step keeps after
// each request: its bits choose the challenges allowed.
constexpr global<uint16_t> allowed_challenges{0x802DBDE0};
} // namespace us::match::ram

namespace us::match::ram {
// The tactics module's data, which comes with the module from the cartridge ROM: the option
// tables of {role mask, option word} (`s4::tables`), the two area rectangles (team side bit set, clear), the
// bearing windows, the percent tables by strategy, the roll thresholds and the dribble bounds.
inline namespace rom_data {
constexpr uint32_t team_area_plus_z = 0x801F3150;
constexpr uint32_t team_area_minus_z = 0x801F3160;
constexpr global_array<double, 4> candidate_bearing_windows{0x801F3170};
constexpr global<double> chaser_cover_angle{0x801F3190};
constexpr global_array<double, 4> hold_turn_windows{0x801F3198};
} // namespace rom_data
// The percent tables fill the room up to the next table: 52 and 24 strategies.
inline namespace rom_data {
constexpr global_array<int16_t, 52> strategy_table_percents{0x801F31B8};
constexpr global_array<int16_t, 4> two_bit_setting_thresholds{0x801F32E0};
constexpr global_array<int16_t, 8> three_bit_setting_thresholds{0x801F32E8};
constexpr global_array<int16_t, 24> strategy_b_percents{0x801F3300};
constexpr global<double> dribble_turn_limit{0x801F3350};
constexpr global<double> run_up_side_angle{0x801F3378};
} // namespace rom_data
// The stick window of the held dribble: 0x801F3358 < d < 0x801F3360, or 0x801F3370 < d < 0x801F3368.
// The module's zero-filled memory: the candidate lists, the dribble and kick-hold counters and
// the plan marks (bit 1, set when a plan turns sharply, keeps the driver from turning the figure
// back; placing a plan point or angle clears it).
constexpr uint32_t aiming_candidates = 0x801F3380;
constexpr uint32_t option_candidates = 0x801F33AC;
// The figure the away plans turn from, the turn plan's offset, the swerve's direction sign, the
// plan alternation and move repeat count, the move wait frames, the turn plan's frames and the
// holder countdown (held plans).
constexpr global<uint32_t> away_figure{0x801F3480};
constexpr global<float> turn_plan_offset{0x801F3484};
constexpr global<int16_t> move_direction_sign{0x801F3494};
constexpr global<uint16_t> move_length{0x801F3496};
constexpr global<uint16_t> dribble_counter{0x801F3498};
constexpr global<uint16_t> move_repeat_count{0x801F349A};
constexpr global<uint16_t> move_wait_frames{0x801F349C};
constexpr global<uint16_t> turn_plan_frames{0x801F34A0};
// (0x801F34A4 is also a routine of a front-end overlay in another slot.)
constexpr global<int16_t> holder_countdown{move_wait_frames.addr + 8};
constexpr global<uint16_t> kick_hold_counter{0x801F349E};
constexpr global<uint16_t> plan_mark_halfword{0x801F34A6};
// The player last made ball holder (the receiver of the holder's pass as the possession code
// keeps it); the tactics clear it when their own team's touch brings a new decision, and the
// plan makers compare the holder with it and clear it.
constexpr global<uint32_t> last_ball_receiver{0x802DBD28};
// The pass history of the motion library's memory: the ring index both sides share and their
// four samples each.
constexpr global<uint8_t> pass_ring_index{0x802DBE08};
constexpr uint32_t pass_samples = 0x802DB7B0;
// The computer's team tactics settings, one word per team id (the main segment's data): ten 3-bit
// fields at shifts 0, 3, ..., 27 and a 2-bit field at shift 30, each choosing the threshold of a
// kind of decision's chance.
inline namespace rom_data {
constexpr global_array<uint32_t, 115> team_setting_words{0x80087AF0};
} // namespace rom_data
} // namespace us::match::ram

// Routines and data at overlay slots that other sections share: each section keeps its own
// constant there, in its own namespace, and the area's namespace names it as well.
namespace us::match::s4::fn {
US_FN(record_pass_sample, 0x801ED9F0);
US_FN(get_strategy_pass_options, 0x801EF29C);
} // namespace us::match::s4::fn
namespace us::match::s4::ram {
inline namespace rom_data {
// The offsets of the decoy aim and elevation a computer's set-piece aim drifts through: below
// and above the aim, below and above the elevation.
constexpr global<double> decoy_aim_up{0x801F3220};
constexpr global<double> decoy_aim_down{0x801F3228};
constexpr global<double> decoy_elevation_up{0x801F3230};
constexpr global<double> decoy_elevation_down{0x801F3238};
// The restart kick's planning: the free-kick pass's scale and spin offset (the spin shares its
// address with a boot-menu routine of another slot), the wide restart's turn, the pass scales,
// the shot's elevations, lob limit and power, the point kick's elevation and step scale, the
// goal kick's spin and the corner's elevation and low limit.
constexpr global<double> free_kick_pass_scale{0x801F3240};
constexpr global<double> free_kick_pass_spin{0x801F3248};
constexpr global<double> wide_restart_turn{0x801F3268};
constexpr global<double> wide_pass_scale{0x801F3270};
constexpr global<double> receiver_pass_scale{0x801F3278};
constexpr global<double> shot_elevation_low{0x801F3280};
constexpr global<double> shot_elevation_high{0x801F3288};
constexpr global<double> shot_elevation_far{0x801F3290};
constexpr global<double> shot_lob_limit{0x801F3298};
constexpr global<double> shot_power_spread{0x801F32A0};
constexpr global<double> shot_power_base{0x801F32A8};
constexpr global<double> point_elevation_base{0x801F32B0};
constexpr global<double> point_steps_scale{0x801F32B8};
constexpr global<double> goal_kick_spin{0x801F32C0};
constexpr global<double> corner_elevation_base{0x801F32C8};
constexpr global<double> corner_low_limit{0x801F32D0};
// The base of a set-piece taker's random side turn: the turn is this plus a random part below
// pi/2, towards his preferred foot's side.
constexpr global<double> side_turn_base{0x801F32F8};
// The set-piece kick's power: the factor per skill level (of a taker rated 55 or more), the
// factor of a taker rated below, and the offset added.
constexpr global<double> power_factor_per_level{0x801F3330};
constexpr global<double> power_factor_unskilled{0x801F3338};
constexpr global<double> power_offset{0x801F3340};
constexpr global_array<double, 4> dribble_stick_bounds{0x801F3358};
} // namespace rom_data
// The elevation of a planned set-piece kick (the module's BSS).
constexpr global<float> planned_kick_elevation{0x801F3490};
} // namespace us::match::s4::ram
// The pass plans' option tables in the tactics module's data, by the stage that reads them (the
// match logic's plan choice reads the goalkeeper's, the ordered pass's and the fallback's): each
// entry {u16 role mask, u16 option word}. Some lie where the intro world's code is while that
// section holds the slot.
namespace us::match::s4::tables {
struct option_table {
    uint32_t addr;
    uint32_t entries;
};
constexpr uint32_t option_entry_bytes = 4;
inline namespace rom_data {
constexpr option_table keeper_throw{0x801F3080, 4};
constexpr option_table keeper_first{0x801F3090, 2};
constexpr option_table keeper_repeat{0x801F3098, 2};
constexpr option_table back_wide{0x801F30A0, 3};
constexpr option_table back_ahead{0x801F30AC, 1};
constexpr option_table line_deep{0x801F30B0, 3};
constexpr option_table back_short{0x801F30BC, 1};
constexpr option_table midfield_across{0x801F30C0, 1};
constexpr option_table midfield_first{0x801F30C4, 2};
constexpr option_table wide_first{0x801F30D0, 2};
constexpr option_table midfield_long{0x801F30D8, 2};
constexpr option_table midfield_far{0x801F30E0, 2};
constexpr option_table midfield_second{0x801F30E8, 1};
constexpr option_table midfield_ahead{0x801F30EC, 2};
constexpr option_table midfield_centre{0x801F30F4, 2};
constexpr option_table midfield_back{0x801F30FC, 1};
constexpr option_table forward_first{0x801F3100, 2};
constexpr option_table forward_last{0x801F3108, 1};
constexpr option_table forward_ahead{0x801F310C, 2};
constexpr option_table forward_long{0x801F3114, 1};
constexpr option_table forward_second{0x801F3118, 1};
constexpr option_table forward_pressed{0x801F311C, 1};
constexpr option_table centre_forward{0x801F3120, 3};
constexpr option_table fallback_first{0x801F312C, 1};
constexpr option_table fallback_last{0x801F3130, 1};
constexpr option_table deep_first{0x801F3134, 1};
constexpr option_table deep_second{0x801F3138, 1};
constexpr option_table fallback_long{0x801F313C, 1};
constexpr option_table direct{0x801F3140, 2};
constexpr option_table wide_direct{0x801F3148, 1};
constexpr option_table ordered_pass{0x801F314C, 1};
} // namespace rom_data
} // namespace us::match::s4::tables
// The goal camera's sweep distance lies in the open-play module's feint move.
namespace us::match::s11::ram {
constexpr global<double> goal_sweep_distance{0x801F72D8};
} // namespace us::match::s11::ram
namespace us::match::s5::fn {
US_FN(is_clear_run_to_goal, 0x801F34B0);
US_FN(pick_reception_code, 0x801F3D10);
US_FN(cancel_saved_plan, 0x801F5B64);
US_FN(set_feint_move, 0x801F72D8);
US_FN(prepare_set_piece_spin, 0x801F8B68);
} // namespace us::match::s5::fn
namespace us::match::s6::fn {
US_FN(start_goal_kick_camera, 0x801F34B0);
US_FN(run_wing_camera_by_opponents, 0x801F5B64);
} // namespace us::match::s6::fn
namespace us::match::s9::fn {
US_FN(goal_scene_bonus_event, 0x801F3D10);
// The goal scene's own pose writer.
US_FN(write_goal_scene_pose, 0x801F3BD0);
US_FN(place_team_point_near_scorer, 0x801ED9F0);
US_FN(assign_period_break_records, 0x801EF29C);
// A scene target callback where the pre-match scene keeps its captains' toss animations.
US_FN(target_stay_and_pair, 0x801F0F84);
} // namespace us::match::s9::fn
// The scene cameras' first routines, at the start of the slot both take.
namespace us::match::s11::fn {
US_FN(start_goal_camera, 0x801F5770);
} // namespace us::match::s11::fn
namespace us::match::s12::fn {
US_FN(start_period_end_camera, 0x801F5770);
} // namespace us::match::s12::fn
// The practice module's target board colour hook at the slot's entry, where the tactics module
// records its pass samples.
namespace us::match::s10::fn {
US_FN(update_target_board_colour, 0x801ED9F0);
} // namespace us::match::s10::fn
namespace us::match::fn {
using s10::fn::update_target_board_colour;
using s11::fn::start_goal_camera;
using s12::fn::start_period_end_camera;
using s4::fn::get_strategy_pass_options;
using s4::fn::record_pass_sample;
using s5::fn::cancel_saved_plan;
using s5::fn::is_clear_run_to_goal;
using s5::fn::pick_reception_code;
using s5::fn::prepare_set_piece_spin;
using s5::fn::set_feint_move;
using s6::fn::run_wing_camera_by_opponents;
using s6::fn::start_goal_kick_camera;
using s9::fn::assign_period_break_records;
using s9::fn::goal_scene_bonus_event;
using s9::fn::place_team_point_near_scorer;
using s9::fn::target_stay_and_pair;
} // namespace us::match::fn
namespace us::match::ram {
using s11::ram::goal_sweep_distance;
using s4::ram::dribble_stick_bounds;
using s4::ram::planned_kick_elevation;
using s4::ram::side_turn_base;
} // namespace us::match::ram

// Ball interception and meeting-point searches and the animation-driven ball-action handlers
// (section 51). The searches other sections reach and the handlers the action-handler table
// names have project addresses: their game addresses are not known.
namespace us::match::fn {
US_FN(step_move_until_event_action, 0x80278FA8);
US_FN(find_ball_descent_step, 0xC0150010);
US_FN(find_jump_meeting_step, 0xC0150020);
US_FN(reserve_jump_meeting_slot, 0xC0150030);
US_FN(step_run_and_slow_action, 0xC0150040);
US_FN(step_glide_to_stop_action, 0xC0150050);
US_FN(step_block_jump_action, 0xC0150060);
US_FN(step_sideways_jump_action, 0xC0150070);
US_FN(step_animation_279_action, 0xC0150080);
US_FN(empty_action_step, 0xC0150090);
} // namespace us::match::fn
// The ball-reception section's own path step nearest a figure (the motion library's
// `find_nearest_ball_path_step` looks for the first local minimum of the path instead).
namespace us::match::s51::fn {
US_FN(find_reception_path_step, 0xC0150000);
} // namespace us::match::s51::fn

// The reception techniques and their approach (section 51). The technique attempt, the time to
// the contact height and the committed approach are reached by their game addresses; the other
// routines stand at project addresses, their game addresses are not known.
namespace us::match::fn {
US_FN(func_80279A54_ovl_4E7A40, 0x80279A54);
US_FN(get_steps_to_contact_height, 0x8027BA24);
US_FN(update_reception_approach, 0x8027BDA4);
US_FN(get_steps_to_scaled_height, 0xC0152000);
US_FN(check_technique_timing, 0xC0152010);
US_FN(update_interception_reception_approach, 0xC0152020);
US_FN(get_reception_approach_angle, 0xC0152030);
US_FN(commit_reception_type, 0xC0152040);
US_FN(set_target_at_contact_point, 0xC0152050);
US_FN(step_reception_approach, 0xC0152060);
US_FN(choose_ground_reception_type, 0xC0152070);
US_FN(choose_low_reception_type, 0xC0152080);
US_FN(choose_mid_reception_type, 0xC0152090);
US_FN(choose_high_reception_type, 0xC01520A0);
US_FN(choose_near_goal_reception_type, 0xC01520B0);
US_FN(set_reception_type_26, 0xC01520C0);
US_FN(set_reception_type_facing_target, 0xC01520D0);
US_FN(set_clearance_direction, 0xC01520E0);
US_FN(decide_request_figure_reception, 0xC0152160);
US_FN(decide_ground_reception, 0xC0152170);
US_FN(get_kick_now_request, 0xC0152180);
US_FN(is_own_lofted_kick, 0xC0152190);
US_FN(set_target_at_ball_drop, 0xC01521A0);
} // namespace us::match::fn

// The jumping and held-button ball actions and the turn, lunge and challenge actions (section
// 51): the small routines they share stand at project addresses, their game addresses are not
// known; so does the kick along a heading the lunge ends with.
namespace us::match::fn {
US_FN(check_jump_contest, 0xC0152200);
US_FN(steer_header_by_stick, 0xC0152210);
US_FN(switch_header_animation, 0xC0152220);
US_FN(poll_header_request, 0xC0152230);
US_FN(take_control_request, 0xC0152240);
US_FN(end_jumping_ball_action, 0xC0152250);
US_FN(rumble_on_contact_frame, 0xC0152260);
US_FN(start_follow_up_action, 0xC0152270);
US_FN(check_lunge_switch, 0xC0152280);
US_FN(end_lunge, 0xC0152290);
US_FN(append_lunge_list_records, 0xC01522A0);
US_FN(kick_out_of_lunge, 0xC01522B0);
} // namespace us::match::fn
namespace us::match::ram {
// Counted up at each take-off of a jump to meet the ball (the commentary reads it).
constexpr global<uint8_t> header_takeoff_count{0x802DBE01};
// Game data of the section: the turn animations by row and sector, the routine words the turn
// appends before and at its touches (by row), the challenge animations, routine words and frame
// marks, the lunge's kick-out animations, and the held-button contact's damping factor.
constexpr uint32_t turn_rows = 3;
constexpr uint32_t turn_sectors = 5;
constexpr uint32_t turn_animation_rows = 2;
constexpr uint32_t challenge_kinds = 5;
constexpr uint32_t kick_out_count = 9;
inline namespace rom_data {
constexpr global_array<uint16_t, turn_animation_rows * turn_sectors> turn_animation_table{0x8027DD00};
constexpr global_array<uint32_t, turn_rows> turn_approach_records{0x8027DD14};
constexpr global_array<uint32_t, turn_rows> turn_touch_records{0x8027DD20};
constexpr global_array<uint16_t, challenge_kinds> challenge_animation_table{0x8027DD2C};
constexpr global_array<uint32_t, challenge_kinds> challenge_records{0x8027DD38};
constexpr global_array<uint16_t, challenge_kinds> challenge_frame_marks{0x8027DD4C};
constexpr global_array<uint16_t, kick_out_count> kick_out_animation_table{0x8027DD58};
} // namespace rom_data
inline namespace rom_data {
constexpr global<double> contact_damping{0x8027FDA0};
} // namespace rom_data
// Main-segment game data: the rumble strengths of the held-button contact and of the lunge.
inline namespace rom_data {
constexpr global<float> contact_rumble_strength{0x8007CC94};
constexpr global<float> lunge_rumble_strength{0x8007CC9C};
} // namespace rom_data
// The commentary cue set of a lunge near the ball.
constexpr uint32_t lunge_cue = 0x8026BEC4;
} // namespace us::match::ram
namespace us::match::ram {
// The section's table of reception types: 61 rows of 28 bytes (game data of the ROM).
inline namespace rom_data {
constexpr uint32_t reception_type_table = 0x8027DD70;
} // namespace rom_data
// The turn from the ball's direction beyond which a figure may take the ball with its back
// (game data of the section).
inline namespace rom_data {
constexpr global<double> reception_back_angle_limit{0x8027FD98};
} // namespace rom_data
} // namespace us::match::ram

namespace us::match::ram {
// The chaser ranking, rebuilt on every chaser choice (the section's zero-filled memory).
constexpr uint32_t chaser_rank_list = 0x8027FDB0;
// The frame at which a figure was last found already within jumping reach of the ball.
constexpr global<uint16_t> jump_commit_frame{0x802DBDD0};
// Game data of the ball-action handlers: the run-and-slow speed drop and the sideways jump's
// keyed speed curves (forwards, sideways).
constexpr uint32_t sideways_jump_curve_records = 13; // {key, speed} records, each curve up to the next table
inline namespace rom_data {
constexpr global<double> run_slow_speed_drop{0x8027FCA0};
constexpr rom_table<8, sideways_jump_curve_records> sideways_jump_forward_curve{0x8027E41C};
constexpr rom_table<8, sideways_jump_curve_records> sideways_jump_side_curve{0x8027E484};
} // namespace rom_data
// The releaser's distance from the reference figure, kept at every release of the ball.
constexpr global<float> releaser_reference_value{0x802DBCFC};
} // namespace us::match::ram

// The goalkeeper's action frame, its simple handlers, levels and shot contests (section 23).
// Routines other sections reach whose game address is not known stand at project addresses.
namespace us::match::fn {
US_FN(align_keeper_facing_for_animation, 0x802ACA68);
US_FN(keeper_wins_shot_contest, 0x802B24C4);
US_FN(opponent_reaches_target_within, 0x802B35BC);
US_FN(move_keeper_within_box, 0xC0150100);
US_FN(check_keeper_hold_timeout, 0xC0150110);
US_FN(find_ball_step_across_keeper_line, 0xC0150120);
US_FN(find_path_step_near_figure, 0xC0150130);
US_FN(turn_keeper_against_ball_direction, 0xC0150140);
US_FN(steer_keeper_velocity, 0xC0150150);
US_FN(get_keeper_hand_offset_point, 0xC0150160);
US_FN(keeper_handles_ball_speed, 0xC0150170);
US_FN(wait_keeper_animation_end, 0xC0150180);
US_FN(step_keeper_turnaround_action, 0xC0150190);
US_FN(step_keeper_recover_action, 0xC01501A0);
US_FN(step_keeper_random_idle_action, 0xC01501B0);
US_FN(step_keeper_step_out_action, 0xC01501C0);
US_FN(step_keeper_short_step_action, 0xC01501D0);
} // namespace us::match::fn

namespace us::match::ram {
// Game data of the goalkeeper overlay: the idle animations, the two rectangles a keeper moves in
// {z max, z min, x max, x min} (the second for a team that attacks +z), the per-side facing of
// the side-on animations, the level divisors by the keeper's data byte +0x38 and the defence
// values by level A (the second table for keepers with the level bonus flag).
constexpr uint32_t keeper_level_count = 13;
constexpr global_array<uint16_t, 3> keeper_idle_animation_table{0x802B7844};
inline namespace rom_data {
constexpr global_array<int16_t, keeper_level_count> keeper_defence_table{0x802B78A0};
constexpr global_array<int16_t, keeper_level_count> keeper_defence_table_flagged{0x802B78BC};
constexpr global_array<int8_t, 256> keeper_level_divisors{0x802B7B5C};
constexpr uint32_t keeper_move_box_minus_z = 0x802B8988;
constexpr uint32_t keeper_move_box_plus_z = 0x802B8998;
} // namespace rom_data
constexpr global_array<float, 2> keeper_side_facing_angles{0x802B9E10};
// What the keeper's handlers keep between actions: the frames and walk events of a held ball,
// and where the ball path crosses the keeper's line.
constexpr global<uint16_t> keeper_hold_frame_count = gain_reset_halfword;
constexpr global<uint8_t> keeper_hold_walk_count = gain_reset_byte;
constexpr global<int16_t> keeper_ball_line_z{0x802DBDEE};
constexpr global<int16_t> keeper_ball_line_x{0x802DBDF0};
} // namespace us::match::ram

// The goalkeeper's reaction planning, save selection, high balls, commands and positioning
// (section 23). The positioning routine is reached only through game data, and the stance, jump
// and guard handlers only through the action-handler table: they stand at project addresses.
namespace us::match::fn {
US_FN(plan_keeper_reaction, 0x802B5F6C);
US_FN(step_keeper_positioning, 0xC0151000);
US_FN(step_keeper_stance_action, 0xC0151100);
US_FN(step_keeper_jump_action, 0xC0151110);
US_FN(step_keeper_guard_action, 0xC0151120);
// The stance step the guard, rise, rush and charge end in, the stance animation the airborne
// follow-through replays, and the dive and block handlers the stance step starts.
US_FN(choose_keeper_stance_step, 0xC0151130);
US_FN(play_keeper_stance_animation, 0xC0151140);
US_FN(step_keeper_dive_action, 0xC0151150);
US_FN(step_keeper_block_action, 0xC0151160);
// The rise from the ground and the airborne follow-through, reached only through the
// action-handler table.
US_FN(step_keeper_rise_action, 0xC0151170);
US_FN(step_keeper_airborne_action, 0xC0151180);
// The leap, the dive along the goal line, the advance, the rush and the charge, and the handlers
// of a held ball: reached only through the action-handler table.
US_FN(step_keeper_leap_action, 0xC0151190);
US_FN(step_keeper_goal_line_dive_action, 0xC01511A0);
US_FN(step_keeper_advance_action, 0xC01511B0);
US_FN(step_keeper_rush_action, 0xC01511C0);
US_FN(step_keeper_charge_action, 0xC01511D0);
US_FN(step_keeper_hold_walk_action, 0xC01511E0);
US_FN(step_keeper_hold_turn_action, 0xC01511F0);
US_FN(step_keeper_hold_animation_chain_action, 0xC0151200);
US_FN(step_keeper_drop_ball_action, 0xC0151210);
US_FN(step_keeper_carry_in_area_action, 0xC0151220);
US_FN(step_keeper_distribution_action, 0xC0151230);
} // namespace us::match::fn

namespace us::match::ram {
// Game data of the dives: the three 24-byte dive records {list word, f32 hand offset across,
// f32 hand offset along at +0x0C, u16 animation, launch frame, flight frames, end frame}, the
// lift per tenth of the keeper's rating from 50, the rush's animation header, the dive's speed
// limit and the facing corrections at the end of a side dive.
constexpr uint32_t keeper_dive_record_count = 3;
constexpr uint32_t keeper_dive_record_size = 24;
inline namespace rom_data {
constexpr rom_table<keeper_dive_record_size, keeper_dive_record_count> keeper_dive_records{0x802B784C};
constexpr global_array<float, 5> keeper_goal_line_lift_table{0x802B7830};
constexpr global_array<uint32_t, 14> keeper_rush_header{0x802D7FBC}; // seven word pairs
constexpr global<float> keeper_dive_speed_limit{0x8007CE6C};
} // namespace rom_data
// Game data of the set-piece overlay: the contact records the keeper's run-outs, steps, leap and
// block offer while they reach for the ball (the words their handlers append to the contact
// list).
inline namespace rom_data {
constexpr uint32_t keeper_charge_contact = 0x802767B0;
constexpr uint32_t keeper_advance_contact = 0x802767E0;
constexpr uint32_t keeper_rush_contact = 0x802767E8;
constexpr uint32_t keeper_step_out_contact = 0x802767F0;
constexpr uint32_t keeper_leap_contact = 0x80276848;
constexpr uint32_t keeper_short_step_contact = 0x80276850;
constexpr uint32_t keeper_block_contact = 0x80276870;
} // namespace rom_data
constexpr global<double> keeper_dive_turn_back{0x802B89B0};
constexpr global<double> keeper_dive_turn_mirrored{0x802B89B8};
constexpr global<double> keeper_dive_turn_out{0x802B89C0};
// Game data of the leap: its run-up curve ({key, speed} records up to the holding chain) and the
// factor of the run-up distance.
constexpr uint32_t keeper_leap_curve_records = 7;
inline namespace rom_data {
constexpr rom_table<8, keeper_leap_curve_records> keeper_leap_curve{0x802B73DC};
} // namespace rom_data
// Game data of a held ball: the holding animation chain {u16 animation, u16 next record, 0 ends
// it}, the release records by kind {u16 animation, u16 frame he accelerates until, f32
// acceleration, u16 frame he slows from, f32 deceleration}, the forward and sideways curves of
// the run-up kick, and the rectangle beyond which the ball is put back into the keeper's area.
constexpr uint32_t keeper_hold_chain_count = 6;
constexpr uint32_t keeper_hold_animation_chain = 0x802B7414;
constexpr uint32_t keeper_release_kind_count = 6;
constexpr uint32_t keeper_distribution_records = 0x802B753C;
constexpr uint32_t keeper_kick_curve_records = 17; // {key, speed} records, each curve up to the next
inline namespace rom_data {
constexpr rom_table<8, keeper_kick_curve_records> keeper_kick_forward_curve{0x802B742C};
constexpr rom_table<8, keeper_kick_curve_records> keeper_kick_sideways_curve{0x802B74B4};
} // namespace rom_data
constexpr uint32_t keeper_carry_outer_rect = 0x802D1B80;
} // namespace us::match::ram

namespace us::match::ram {
// The planning pass's scratch words (`keeper_plan_scratch`): the goal step's path record, the
// jump reach in steps, the goal-mouth flag, the keeper's level copies, and the header pass and
// its result.
constexpr global<uint32_t> keeper_plan_goal_record{0x802B9E30};
constexpr global<float> keeper_plan_jump_reach{0x802B9E34};
constexpr global<uint32_t> keeper_plan_goal_mouth{0x802B9E38};
constexpr global<uint32_t> keeper_plan_level_a{0x802B9E3C};
constexpr global<uint32_t> keeper_plan_header_pass{0x802B9E44};
// The leap step per team side, read by the leap handler.
constexpr global_array<int16_t, 2> keeper_side_leap_step{0x802DBDC6};
// Game data of the planning: the slow-ball speed and step bound, the reach lines and caps (low
// ball, high ball), the narrowing thresholds of skilled keepers and the narrowing aim step.
inline namespace rom_data {
constexpr global<double> keeper_slow_ball_speed{0x802B8A88};
constexpr global<double> keeper_slow_ball_steps{0x802B8A58};
constexpr global<float> keeper_reach_low_base{0x8007CEA4};
constexpr global<float> keeper_reach_high_base{0x8007CEA8};
constexpr global<float> keeper_reach_low_slope{0x8007CEAC};
constexpr global<float> keeper_reach_high_slope{0x8007CEB0};
constexpr global<float> keeper_reach_low_cap{0x8007CF28};
constexpr global<float> keeper_reach_high_cap{0x8007CF2C};
constexpr global<float> keeper_narrowing_goal_distance{0x8007CF30};
constexpr global<float> keeper_narrowing_mouth_distance{0x8007CF34};
constexpr global<int32_t> keeper_narrowing_aim_step{0x8007CD58};
} // namespace rom_data
// Game data of the save choosers, by keeper level B (one entry per level): step-length
// thresholds, flight-step limits, waiting limits and divisors; the byte divisors in two rows of 16
// by the keeper's flag 0x40000.
inline namespace rom_data {
constexpr global_array<float, keeper_level_count> keeper_step_length_limits{0x802B7A94};
constexpr global_array<int16_t, keeper_level_count> keeper_near_flight_limits{0x802B7AC8};
constexpr global_array<uint16_t, keeper_level_count> keeper_far_flight_limits{0x802B7A78};
constexpr global_array<uint16_t, keeper_level_count> keeper_wait_limits{0x802B7AE4};
constexpr global_array<int16_t, keeper_level_count> keeper_wait_divisors{0x802B7B00};
constexpr global_array<int8_t, 32> keeper_contest_divisors{0x802B7B3C};
constexpr global_array<uint8_t, 32> keeper_stand_divisors{0x802B7B1C};
} // namespace rom_data
// The main segment's game data of the stand-or-save choice: the restart's delay base and its
// divisors (by the set-piece trait).
inline namespace rom_data {
constexpr global<int32_t> keeper_restart_base{0x8007CD60};
constexpr global<int32_t> keeper_restart_divisor_fast{0x8007CD64};
constexpr global<int32_t> keeper_restart_divisor{0x8007CD68};
} // namespace rom_data
inline namespace rom_data {
constexpr global<int32_t> keeper_stand_base{0x8007CCE4};
constexpr global<float> keeper_stand_height_weight{0x8007CE90};
constexpr global<float> keeper_stand_distance_weight{0x8007CE94};
constexpr global<float> keeper_stand_release_weight{0x8007CEA0};
constexpr global<double> keeper_far_ball_speed{0x802B8A60};
constexpr global<double> keeper_far_peak_scale{0x802B8A68};
constexpr global<double> keeper_near_reach_7{0x802B8A78};
constexpr global<double> keeper_near_reach_24{0x802B8A80};
} // namespace rom_data
// Game data of the stance: the 12-byte phase records {track flag, first animation, +0xCE value,
// second animation, list word}, the stance step per phase (bit 0x4000: dive, react or break off;
// bit 0x8000: replaced while the keeper holds no ball; low 14 bits the animation), the keepers'
// animation speed per level, the dive distance and the interception step limit.
constexpr uint32_t keeper_stance_phase_count = 13;
inline namespace rom_data {
constexpr uint32_t keeper_stance_phase_table = 0x802B7310;
constexpr global_array<uint16_t, 16> keeper_stance_step_table{0x802B77E4};
constexpr global_array<float, keeper_level_count> keeper_speed_table{0x802B77B0};
constexpr global<float> keeper_dive_distance{0x8007CE68};
constexpr global<int32_t> keeper_interception_step_limit{0x8007CCB4};
} // namespace rom_data
// Game data of the jump by its phase: the +0xCE value, the phase animation and the list word.
constexpr uint32_t keeper_jump_phase_count = 6;
inline namespace rom_data {
constexpr global_array<uint16_t, keeper_jump_phase_count> keeper_jump_values{0x802B73AC};
constexpr global_array<uint16_t, keeper_jump_phase_count> keeper_jump_animations{0x802B73B8};
constexpr global_array<uint32_t, keeper_jump_phase_count> keeper_jump_list_words{0x802B73C4};
} // namespace rom_data
// Game data of the guard action: the 32-byte phase records, the reaction delay tables by keeper
// level (the second table with ball flag 0x400), their minimum, the {base, spread} byte pairs
// and the step spread, the frame offset from phase 12 on and the turn beyond which the keeper
// stops before his take-off.
constexpr uint32_t keeper_guard_phase_count = 14;
inline namespace rom_data {
constexpr uint32_t keeper_guard_phase_table = 0x802B759C;
} // namespace rom_data
} // namespace us::match::ram
// Section 23's table where the squad editing screen has a sprite callback.
namespace us::match::s23::ram {
inline namespace rom_data {
constexpr global_array<int16_t, ::us::match::ram::keeper_level_count> keeper_guard_delays{0x802B775C};
} // namespace rom_data
} // namespace us::match::s23::ram
namespace us::match::ram {
using s23::ram::keeper_guard_delays;
inline namespace rom_data {
constexpr global_array<int16_t, keeper_level_count> keeper_guard_delay_minimums{0x802B7778};
constexpr global_array<int16_t, keeper_level_count> keeper_guard_delays_spinning{0x802B7794};
constexpr global_array<int8_t, 2 * keeper_level_count> keeper_guard_delay_pairs{0x802B7804};
constexpr global_array<uint8_t, keeper_level_count> keeper_guard_step_spreads{0x802B7820};
constexpr global<int32_t> keeper_guard_frame_offset{0x8007CCB8};
constexpr global<double> keeper_guard_turn_limit{0x802B89A8};
} // namespace rom_data
// The guard action's state per team side: the frame step and flight frames that pace the
// model, the ball word recorded at the aim, the re-plan flag and the start position (which the
// frame loop's event tally also reads).
constexpr global_array<float, 2> keeper_guard_frame_step{0x802B9E18};
constexpr global_array<float, 2> keeper_guard_flight_frames{0x802B9E20};
constexpr global_array<uint16_t, 2> keeper_guard_ball_word{0x802B9E28};
constexpr global_array<uint8_t, 2> keeper_guard_replan{0x802B9E2C};
constexpr global_array<int16_t, 2> keeper_guard_start_z{0x802DBDE6};
constexpr global_array<int16_t, 2> keeper_guard_start_x{0x802DBDEA};
// The high balls: four jump-time tables of two floats per level A (the second float for a keeper
// whose player word has bit 0x4000), one for each pair of ball +0x64 bits 0x400 (a spinning ball)
// and 0x10000000 (a set piece kicked by a taker with the trait): neither, 0x400 alone, 0x10000000
// alone, both; and the reach margins of a team-mate's header and of the line save.
inline namespace rom_data {
constexpr global_array<float, 2 * keeper_level_count> keeper_jump_times{0x802B78D8};
constexpr global_array<float, 2 * keeper_level_count> keeper_jump_times_spinning{0x802B7940};
constexpr global_array<float, 2 * keeper_level_count> keeper_jump_times_set_piece{0x802B79A8};
constexpr global_array<float, 2 * keeper_level_count> keeper_jump_times_spinning_set_piece{0x802B7A10};
constexpr global<double> keeper_header_reach{0x802B8A48};
constexpr global<double> keeper_line_save_reach{0x802B8A50};
} // namespace rom_data
// The guard distance per unit of goal distance near the goal.
inline namespace rom_data {
constexpr global<double> keeper_guard_near_scale{0x802B89D0};
} // namespace rom_data
} // namespace us::match::ram
// The match initialisation (section 55): team and figure set-up, kick-off placement, the restart
// set-up with its substitutions and the start sequence. The steps other code reaches by name
// without a game address of their own stand in the project's range.
namespace us::match::fn {
US_FN(init_team_match_state, 0x80226F58);
US_FN(init_team_figures_from_players, 0x80227218);
US_FN(place_teams_for_kickoff, 0x802275BC);
US_FN(reset_team_player_bytes, 0x802279C8);
US_FN(reset_match_ball_state, 0x80227A60);
US_FN(clear_control_record_state, 0x80227AC0);
US_FN(assign_initial_human_control, 0x80227BA8);
US_FN(func_80227FE0_ovl_4FEC70, 0x80227FE0);
US_FN(set_up_restart, 0x80229048);
US_FN(func_802292A0_ovl_4FEC70, 0x802292A0);
US_FN(func_8022942C_ovl_4FEC70, 0x8022942C);
US_FN(select_image_offset_by_mode, 0x8022B928);
US_FN(setup_figure_model, 0xC0154000);
US_FN(scale_player_byte_2d, 0xC0154010);
US_FN(check_team_choice_byte, 0xC0154020);
US_FN(adjust_team_byte_0a_by_score, 0xC0154030);
US_FN(compute_lateral_orders, 0xC0154040);
US_FN(build_player_order_lists, 0xC0154050);
US_FN(shuffle_team_draw_lists, 0xC0154060);
US_FN(push_figure_out_of_centre, 0xC0154070);
US_FN(face_figure_to_spot, 0xC0154080);
US_FN(place_figures_at_targets, 0xC0154090);
US_FN(clear_figure_control_bits, 0xC01540A0);
US_FN(bring_on_substitutes, 0xC01540B0);
US_FN(move_captaincy_on_substitution, 0xC01540C0);
US_FN(flag_substitutes_on_pitch, 0xC01540D0);
US_FN(clear_substitution_entry_zone, 0xC01540E0);
US_FN(clear_substitution_slots, 0xC01540F0);
US_FN(apply_mode_option_overrides, 0xC0154100);
US_FN(set_kickoff_flag_from_period_flag, 0xC0154110);
US_FN(copy_controller_bytes_to_control_records, 0xC0154120);
US_FN(clear_control_records, 0xC0154130);
// The team lines of the set-piece overlay (section 50).
US_FN(update_team_lines, 0xC0154800);
US_FN(store_team_line_offsets, 0xC0154810);
US_FN(limit_line_behind_ball, 0xC0154820);
US_FN(reset_team_lines, 0xC0154830);
// Neighbours these reach whose game address is not known.
US_FN(clear_role_table, 0xC0154C00);
US_FN(start_practice_mode_4, 0xC0154CF0);
US_FN(start_practice_mode_9, 0xC0154D00);
US_FN(start_practice_drill_mode_4, 0x8022A008);
US_FN(start_practice_drill_mode_9, 0x8022A69C);
US_FN(func_80272198_ovl_4E23D0, 0x80272198);
} // namespace us::match::fn

// The practice and special-mode starts (section 55) and the practice module's routines they reach
// (section 10).
namespace us::match::fn {
US_FN(set_up_corner_drill, 0x802299C8);
US_FN(set_up_free_kick_drill, 0x80229D54);
US_FN(set_up_free_kick_spot_by_angle, 0x8022A118);
US_FN(create_target_board, 0x801EDB00);
US_FN(create_free_kick_wall, 0x801EDBA0);
US_FN(create_marking_ring, 0x801EE054);
US_FN(marking_ring_hook, 0x801EDE44);
US_FN(get_runner_speed, 0x801EEA20);
US_FN(kick_target_hook, 0x801EE114);
US_FN(create_kick_targets, 0x801EE194);
US_FN(place_target_board, 0x801EE2E0);
US_FN(test_wall_dummy_hit, 0x801EE648);
US_FN(kick_at_target, 0x801EEECC);
US_FN(func_801EF01C_ovl_2C6860, 0x801EF01C);
US_FN(step_kick_target_timer, 0x801EF1E0);
} // namespace us::match::fn

namespace us::match::ram {
// The possession watchers a kick starts: after a pass in open play, a shot, a clearance, and a
// kick in restart phase 4.
constexpr uint32_t pass_watcher = fn::watch_possession_start.addr.vram;
constexpr uint32_t shot_watcher = fn::watch_shot.addr.vram;
constexpr uint32_t clearance_watcher = fn::watch_kicked_ball.addr.vram;
constexpr uint32_t restart_kick_watcher = fn::watch_corner_delivery.addr.vram;
} // namespace us::match::ram

// Section 50's team-line step and section 52's computer shot thresholds share an address of the
// overlay slot the shoot-out set takes over.
namespace us::match::s50::fn {
US_FN(func_80275ED0_ovl_4E23D0, 0x80275ED0);
} // namespace us::match::s50::fn
namespace us::match::s52::ram {
// By skill level: a draw modulo 100 above the level's value makes the computer kicker's shot
// the strong one.
inline namespace rom_data {
constexpr global_array<int16_t, 5> shot_choice_thresholds{0x80275ED0};
} // namespace rom_data
// The computer goalkeeper's sideways burst: 0 none, 1 or 2 the side it steps to.
constexpr global<uint8_t> keeper_shuffle_side{0x80275EDA};
} // namespace us::match::s52::ram

// The play phases of the match logic (section 49): the period end, the phase sequences and their
// closing actions, the match outcome and the penalty scene's start and frame.
namespace us::match::fn {
US_FN(start_penalty_scene, 0x802493A0);
US_FN(run_penalty_scene, 0x80249450);
US_FN(tally_side0_defeat, 0x80254710);
US_FN(tally_side0_draw, 0x80254728);
US_FN(clear_phase_control_halfword, 0x80254910);
US_FN(update_team_stamina_levels, 0x80254920);
US_FN(settle_match_outcome, 0x802549A0);
US_FN(is_aggregate_level, 0x80254CDC);
US_FN(func_80254DE8_ovl_4A9360, 0x80254DE8);
US_FN(continue_to_deciding_period, 0x80255468);
US_FN(close_match_to_front_end, 0x80255500);
US_FN(check_continue_request, 0x80255554);
US_FN(set_period_end_delay, 0x8025577C);
US_FN(release_ball_at_period_end, 0x8025578C);
US_FN(run_period_end_control, 0x80255810);
US_FN(func_80255C78_ovl_4A9360, 0x80255C78);
} // namespace us::match::fn

namespace us::match::ram {
// The play-phase variables (overlay BSS).
constexpr global<int16_t> period_end_wait{0x80270600};
constexpr global<uint16_t> period_confirm_count{0x80270602};
constexpr global<int32_t> period_wait_counter{0x80270604};
constexpr global<uint16_t> end_fade_counter{0x80270608};
constexpr global<uint16_t> end_confirm_state{0x8027060A};
constexpr global<uint16_t> end_action_base{0x8027060C};
constexpr global<uint16_t> end_fade_length{0x8027060E};
constexpr global<uint16_t> phase_frame_counter{0x80270610};
constexpr global<uint8_t> phase_acted{0x80270612};
constexpr global<uint16_t> period_end_delay{0x80270614};
constexpr global<uint16_t> overtime_frames{0x80270616};
// Frames a continue request has been waited for.
constexpr global<uint16_t> continue_wait_frames{0x802DBDD2};
// The practice flags (bit 0x2: a practice attempt of match mode 9) and the camera view the
// practice keeps for the front end.
constexpr global<uint16_t> practice_flags{0x801A6CC0};
constexpr global<uint8_t> practice_camera_view{0x801A6CDA};
// The kernel's frame count that the end scene of a match with a winner waits (and the post-match
// scene's wait limit): the cartridge's data.
inline namespace rom_data {
constexpr global<uint32_t> end_scene_wait_frames{0x8007CC38};
} // namespace rom_data
// The featured player's result bytes: the deciding foul and a rating of 96 or more.
constexpr global<uint8_t> featured_foul_result{0x8012BF76};
constexpr global<uint8_t> featured_rating_result{0x8012BF75};
// The commentary's call after a goal.
inline namespace rom_data {
constexpr uint32_t goal_call_cue = 0x8007DBF8;
} // namespace rom_data
// A clock halfword the match start and the drill restart clear.
constexpr global<uint16_t> clock_half{0x801307C4};
// The records whose bit 0x8 the penalty scene clears at its start (35 of 256 bytes).
constexpr uint32_t penalty_scene_records = 0x801A30D0;
} // namespace us::match::ram

// The set-piece overlay's takers and stoppage handlers (section 50). The handlers the frame loop
// reaches only through its action table, and the neighbours they call whose game address is not
// known, stand in the project's range.
namespace us::match::fn {
US_FN(func_80272C80_ovl_4E23D0, 0x80272C80);
US_FN(step_kickoff_taker_action, 0xC0500000);
US_FN(step_ball_placement_action, 0xC0500010);
US_FN(step_wall_jump_action, 0xC0500020);
US_FN(step_idle_wait_action, 0xC0500030);
US_FN(step_stand_until_play_resumes, 0xC0500040);
US_FN(step_act_on_request_at_animation_end, 0xC0500050);
US_FN(step_looped_animation_action, 0xC0500060);
US_FN(step_paired_animation_action, 0xC0500100);
US_FN(step_partner_wait_action, 0xC0500110);
US_FN(step_partner_call_action, 0xC0500120);
US_FN(step_partner_pose_action, 0xC0500130);
US_FN(step_curve_run_action_a, 0xC0500140);
US_FN(step_curve_run_action_b, 0xC0500150);
US_FN(step_curve_run_action_c, 0xC0500160);
US_FN(step_cycled_animation_action, 0xC0500170);
US_FN(empty_figure_handler_a, 0xC0500180);
US_FN(empty_figure_handler_b, 0xC0500190);
US_FN(submit_kind_cue_lists, 0xC05001A0);
} // namespace us::match::fn
// The record whose kind byte (+0x08) selects the kind-table entries the cue lists name. The word
// lies in the set-piece section's zero-filled area (its load copies up to 0x802775B0 and clears
// the 48 bytes from there), so no ROM byte reaches it.
namespace us::match::s50::ram {
inline namespace rom_data {
constexpr global<uint32_t> kind_cue_record{0x802775C0};
} // namespace rom_data
} // namespace us::match::s50::ram
namespace us::match::ram {
// Set once the whistle of the current set piece was handled.
constexpr global<uint16_t> set_piece_cue_flag{0x802775B0};
using s50::ram::kind_cue_record;
// Section 50's data: the goal kick's stance animations, the thrower's action record, the
// partner's action record, and the stoppage handlers' animation tables and speed curves.
constexpr global_array<uint16_t, 3> set_piece_anim_table{0x80276610};
inline namespace rom_data {
constexpr uint32_t throw_in_taker_record = 0x80276DB4;
} // namespace rom_data
constexpr uint32_t partner_wait_record = 0x80276EE8;
constexpr global_array<uint16_t, 9> idle_wait_animations{0x80276618};
constexpr global_array<uint16_t, 3> wall_jump_animations{0x8027662C};
constexpr global_array<uint16_t, 20> ball_placement_anim_table{0x80276B70};
constexpr global_array<uint8_t, 26> ball_placement_flags{0x80276BA8};
constexpr global_array<uint16_t, 3> placement_kind_21_animations{0x80276BA0};
constexpr global_array<uint16_t, 4> placement_kind_24_animations{0x80276B98};
constexpr global_array<uint16_t, 4> placement_kind_25_animations{0x80276BBC};
constexpr global_array<uint16_t, 4> looped_animations{0x80276BE0};
constexpr global_array<uint16_t, 13> cycled_animations{0x80276BC4};
constexpr uint32_t curve_run_curve_a = 0x80276BE8;
constexpr uint32_t curve_run_curve_b = 0x80276C40;
constexpr uint32_t curve_run_curve_c = 0x80276C90;
// Latched by the ball behind the goal's back net, and set by a placement that plays the free
// kick's second put-down animation.
constexpr global<uint8_t> back_net_latch{0x802DBDF7};
constexpr global<uint16_t> restart_step_countdown = conceding_scene_value;
// Lowered each time a cycled animation's partner is flagged.
constexpr global<uint8_t> cycled_partner_count{0x802DBDFE};
} // namespace us::match::ram

// The stadium set-up (section 16, in the slot at 0x803EB000 that the boot's opening scene of
// section 15 holds before the front end exists): the model loaders, the corner, team and listed
// object builders that the set-up entry (scene3d's build_stadium_piece) calls by set-up id.
namespace us::match::s16::fn {
US_FN(load_stadium_model_488, 0x803EB000);
US_FN(load_stadium_model_489, 0x803EB064);
US_FN(load_stadium_model_490, 0x803EB0C8);
US_FN(load_stadium_model_491, 0x803EB12C);
US_FN(load_stadium_model_492, 0x803EB190);
US_FN(load_stadium_model_493, 0x803EB1F4);
US_FN(load_stadium_model_494, 0x803EB258);
US_FN(load_stadium_model_495, 0x803EB2BC);
US_FN(load_stadium_model_496, 0x803EB320);
US_FN(load_stadium_model_497, 0x803EB384);
US_FN(load_stadium_model_498, 0x803EB3E8);
US_FN(load_stadium_model_499, 0x803EB44C);
US_FN(load_stadium_model_500, 0x803EB4B0);
US_FN(load_stadium_model_501, 0x803EB514);
US_FN(load_stadium_model_502, 0x803EB578);
US_FN(build_corner_objects_503, 0x803EB5DC);
US_FN(build_corner_objects_504, 0x803EB8E4);
US_FN(build_corner_objects_505, 0x803EBBEC);
US_FN(load_stadium_model_506, 0x803EBEF4);
US_FN(build_team_objects_507, 0x803EBF58);
US_FN(build_team_objects_508, 0x803EC660);
US_FN(build_team_objects_509, 0x803ECC4C);
US_FN(build_team_objects_510, 0x803ED358);
US_FN(build_team_objects_512, 0x803EDA80);
US_FN(build_team_objects_513, 0x803EE1A8);
US_FN(build_team_objects_514, 0x803EE8A8);
US_FN(build_team_objects_515, 0x803EEFCC);
US_FN(load_stadium_model_511, 0x803EF5D0);
US_FN(build_listed_objects_521, 0x803EF634);
US_FN(build_listed_objects_522, 0x803EF798);
US_FN(build_listed_objects_523, 0x803EFB84);
US_FN(build_listed_objects_524, 0x803EFF28);
US_FN(build_listed_objects_525, 0x803F03E4);
US_FN(build_listed_objects_526, 0x803F0548);
US_FN(build_listed_objects_527, 0x803F0968);
US_FN(build_listed_objects_528, 0x803F0D98);
US_FN(build_listed_objects_529, 0x803F1170);
US_FN(build_listed_objects_530, 0x803F137C);
US_FN(load_stadium_model_516, 0x803F15A0);
US_FN(build_team_objects_517, 0x803F1604);
US_FN(build_team_objects_518, 0x803F1D2C);
US_FN(load_stadium_model_519, 0x803F2030);
US_FN(load_stadium_model_520, 0x803F2094);
} // namespace us::match::s16::fn

// The match initialisation's loaders of match-world assets (section 55): scene snapshot files,
// the players' face textures and the sides' colour blocks, with the overlay's tables for them.
namespace us::match::fn {
US_FN(copy_team_palette_block, 0xC0161000);
} // namespace us::match::fn
namespace us::match::ram {
// The ROM file of each scene snapshot by index, and of each group of 22 faces.
inline namespace rom_data {
constexpr uint32_t scene_snapshot_files = 0x8022BBB0;
constexpr global_array<uint16_t, 6> face_group_files{0x8022BC40};
} // namespace rom_data
// Per team id (then per special team's selector + 59), the word offset of its colour block.
inline namespace rom_data {
constexpr uint32_t colour_block_offsets = 0x8022BC54;
} // namespace rom_data
// The line-up's fit tests of the player order lists: by line (the low two bits of a position
// record's byte +4) the position bits a player (`team_player` byte +0x33) must share to fit it,
// and by position code the fine positions (`team_player` halfword +0x08) that give the order mark.
inline namespace rom_data {
constexpr global_array<uint16_t, 4> line_position_bits{0x8022BAA4};
constexpr global_array<uint16_t, 11> position_code_masks{0x8022BAAC};
} // namespace rom_data
// Degrees per radian of a snapshot's headings (which are stored in 1/4096 radian).
inline namespace rom_data {
constexpr global<double> snapshot_heading_scale{0x8022BDF8};
} // namespace rom_data
// The face slots: 22 for the sides' players on the pitch, 6 for the substitutes' records.
constexpr uint32_t face_slots = 0x802DC800;
constexpr uint32_t substitute_face_slots = 0x8022C140;
// The special teams' colour blocks, inside the copy of the special-team file.
constexpr uint32_t special_colour_blocks = 0x8026A600;
} // namespace us::match::ram

// The paged presentation screen (section 7, in the mode modules' slot at 0x801ED9F0 after its
// graphics loader, section 8, ran there): the set-up and frame routines, the curtain, the
// caption placers, its state and its data.
namespace us::match::s7::fn {
US_FN(queue_screen_file_list, 0x801ED9F0);
US_FN(show_sprite_at_origin, 0x801EDBA4);
US_FN(next_page_sprite, 0x801EDBE0);
US_FN(set_page_view_framed, 0x801EDC14);
US_FN(set_page_view_full, 0x801EDDA8);
US_FN(start_curtain_fade_out, 0x801EDEBC);
US_FN(start_curtain_fade_in, 0x801EDF48);
US_FN(step_curtain_fade, 0x801EDFD0);
US_FN(place_caption_triple, 0x801EE098);
US_FN(place_caption_backed, 0x801EE21C);
US_FN(place_caption_tinted, 0x801EE314);
US_FN(place_caption_light, 0x801EE38C);
US_FN(place_caption_plain, 0x801EE448);
US_FN(build_page_sprites, 0x801EE510);
US_FN(hide_page_sprites, 0x801EE640);
US_FN(scroll_page_sprites, 0x801EE684);
US_FN(func_801EE710_ovl_2B2D80, 0x801EE710);
US_FN(run_paged_screen_default, 0x801EEC98);
} // namespace us::match::s7::fn
namespace us::match::s7::ram {
constexpr uint32_t screen_file_list = 0x80079D70;
inline namespace rom_data {
constexpr uint32_t image_descriptors = 0x801F88DC;
constexpr uint32_t framed_rects = 0x801F9120;
constexpr uint32_t full_rect = 0x801F9150;
constexpr uint32_t page_durations_mode_6 = 0x801F9158;
constexpr uint32_t page_durations = 0x801F9164;
constexpr uint32_t layout_script_mode_6 = 0x801F9170;
constexpr uint32_t layout_script = 0x801F91D4;
} // namespace rom_data
constexpr global<uint16_t> page_state{0x801F92B0};
constexpr global<uint16_t> page_timer{0x801F92B2};
constexpr global<uint16_t> page_index{0x801F92B4};
constexpr global<uint16_t> page_sprite_count{0x801F92B6};
constexpr global<uint16_t> layout_cursor{0x801F92B8};
constexpr global<uint16_t> closing_round{0x801F92BA};
constexpr global<uint16_t> curtain_step{0x801F92BC};
constexpr global<uint16_t> curtain_mode{0x801F92BE};
constexpr global<uint16_t> scene_file_base{0x801F92C0};
} // namespace us::match::s7::ram

// The presentation screen's team graphics loader (section 8, in the same slot before section 7)
// and the buffers it fills after section 7's zero-filled area.
namespace us::match::s8::fn {
US_FN(load_team_screen_graphics, 0x801ED9F0);
} // namespace us::match::s8::fn
namespace us::match::s8::ram {
// The four graphics buffers (512 bytes for a database team, 384 and 256 for the other teams,
// 2048 for every team), and the word offset tables the loader finds their sources by.
constexpr uint32_t team_graphics_a = 0x801F9300;
constexpr uint32_t team_graphics_b = 0x801F9500;
constexpr uint32_t team_graphics_c = 0x801F9680;
constexpr uint32_t team_graphics_d = 0x801F9780;
inline namespace rom_data {
constexpr uint32_t offsets_for_c = 0x801EDC20;
constexpr uint32_t offsets_for_b = 0x801EDCDC;
} // namespace rom_data
// (a table of section 8's data where section 4 has a routine)
constexpr uint32_t offsets_for_a = offsets_for_b + 0x50;
inline namespace rom_data {
constexpr uint32_t offsets_for_d = 0x801EDD94;
} // namespace rom_data
} // namespace us::match::s8::ram

// The pre-match scene (section 3, in the mode modules' slot at 0x801ED9F0 between the match start
// and the kick-off): the scene script and its camera path, the step dispatcher with the intro and
// toss steps, the skip, and the teams' walk-out, formation places and idle animations. The scene's
// set-up entry keeps the kernel's name `init_prematch_state`; the banner painters and team panels;
// the toss with the choice of ends.
namespace us::match::s3::fn {
US_FN(func_801ED9F0_ovl_29A360, 0x801ED9F0);
US_FN(paint_banner_frame, 0x801EDFEC);
US_FN(paint_banner_title, 0x801EE060);
US_FN(paint_banner_number, 0x801EE0B0);
US_FN(paint_banner_pair, 0x801EE110);
US_FN(paint_banner_none, 0x801EE294);
US_FN(paint_banner_round, 0x801EE29C);
US_FN(func_801EE354_ovl_29A360, 0x801EE354);
US_FN(start_intro_step, 0x801EE4EC);
US_FN(intro_step_slide_in, 0x801EE620);
US_FN(intro_step_show_model, 0x801EE698);
US_FN(intro_step_hold, 0x801EE6F4);
US_FN(intro_step_slide_out, 0x801EE740);
US_FN(intro_step_branch, 0x801EE7B8);
US_FN(intro_step_countdown, 0x801EE7F0);
US_FN(toss_step_show_call, 0x801EE828);
US_FN(toss_step_call, 0x801EEA74);
US_FN(toss_step_blink_call, 0x801EEC28);
US_FN(toss_step_wait, 0x801EECA0);
US_FN(toss_step_result, 0x801EECF8);
US_FN(toss_step_show_choice, 0x801EEE9C);
US_FN(toss_step_confirm_choice, 0x801EF280);
US_FN(toss_step_blink_choice, 0x801EF2F4);
US_FN(toss_step_ends, 0x801EF3DC);
US_FN(toss_step_blink_ends, 0x801EF580);
US_FN(toss_step_finish, 0x801EF628);
US_FN(apply_ends_choice, 0x801EF6D4);
US_FN(apply_toss_choice, 0x801EF738);
US_FN(highlight_choice_option, 0x801EF804);
US_FN(highlight_ends_option, 0x801EF928);
US_FN(highlight_call_option, 0x801EF9F4);
US_FN(show_chooser_marker, 0x801EFABC);
US_FN(slide_banners_and_panels, 0x801EFD70);
US_FN(fade_banner_frame_out, 0x801EFE4C);
US_FN(fade_banner_frame_in, 0x801EFE84);
US_FN(paint_option_pair, 0x801EFEB4);
US_FN(set_camera_from_path_key, 0x801EFFA8);
US_FN(resolve_skipped_toss, 0x801F0064);
US_FN(pick_idle_animations, 0x801F0130);
US_FN(push_out_of_centre_circle, 0x801F01F0);
US_FN(place_teams_in_formation, 0x801F0284);
US_FN(build_lineup_order, 0x801F0490);
US_FN(park_team_figures, 0x801F0600);
US_FN(clear_team_model_flag_bit0, 0x801F06A0);
US_FN(line_up_teams, 0x801F06FC);
US_FN(start_action_after_delay, 0x801F0A30);
US_FN(find_lineup_slot, 0x801F0A98);
US_FN(set_walk_target, 0x801F0AE8);
US_FN(func_801F0BE8_ovl_29A360, 0x801F0BE8);
US_FN(step_prematch_figures, 0x801F0DD4);
US_FN(queue_prematch_file_list, 0x801F0F20);
} // namespace us::match::s3::fn
namespace us::match::s3::ram {
// The module's data: the frames left before START skips the scene, the computer's toggles of the
// call and of the ends choice (by the frame counter's two low bits), the idle animation ids, the
// captains' toss animations (side 0, then side 1) and the image descriptor table.
constexpr global<int16_t> skip_guard_count{0x801F0F50};
inline namespace rom_data {
constexpr global_array<uint8_t, 4> computer_call_toggles{0x801F0F54};
constexpr global_array<uint16_t, 4> computer_ends_toggles{0x801F0F58};
constexpr global_array<uint16_t, 17> idle_animations{0x801F0F60};
constexpr global_array<uint16_t, 2> captain_toss_animations{0x801F0F84};
constexpr uint32_t image_descriptors = 0x801F29A8;
} // namespace rom_data
// The module's zero-filled area: the timer of scene states 2-5, the skip flag, the frames the
// title sprites have rested, and each side's walking order (11 figure indices per side).
constexpr global<uint16_t> prematch_state_timer{0x801F2FD0};
constexpr global<uint8_t> prematch_skip_flag{0x801F2FD2};
constexpr global<uint16_t> banner_hold_count{0x801F2FE0};
constexpr global_array<uint8_t, 22> lineup_order{0x801F2FF0};
} // namespace us::match::s3::ram
// The pre-match scene's data outside its module's own: the team panels, the computer's toggle
// tables, the fields of the shared scene area and the walk-out's action record.
namespace us::match::ram {
// The two team panels (scene objects) and their screen x; screen y is always 120.
constexpr global_array<uint32_t, 2> team_panels{0x801F2FD4};
constexpr global_array<int16_t, 2> team_panel_x{0x801F2FDC};
// Computer toggles of the call and of the ends choice (the module's data).
using s3::ram::computer_call_toggles;
using s3::ram::computer_ends_toggles;
// Fields of the shared scene area while the pre-match scene is loaded: the camera path entry,
// the steps' frame timer (also a human chooser's blink clock), the current step, the option
// under the cursor, whether the computer chooses, the choosing side, the countdown of computer
// toggles, blinks and the closing, the unlit blink phase, the toss result and the toggles or
// blinks still to come.
constexpr global<uint16_t> path_frame{0x801307EA};
constexpr global<uint16_t> step_timer{0x801307EC};
constexpr global<uint8_t> toss_cursor{0x80130821};
constexpr global<uint8_t> prematch_step{0x80130822};
constexpr global<uint8_t> chooser_is_computer{0x80130823};
constexpr global<uint8_t> chooser_side{0x80130824};
constexpr global<uint8_t> frame_countdown{0x80130825};
constexpr global<uint8_t> blink_phase{0x80130826};
constexpr global<uint8_t> toss_result{0x80130827};
constexpr global<uint16_t> toggle_count{hud_screen_hold.addr};
// The side whose end the toss decided: the team whose index differs from it plays towards +z.
constexpr global<uint8_t> ends_choice{engine::ram::clear_direction_side.addr};
// The side index of the team credited with the previous goal; 0xFF from the pre-match intro on.
constexpr global<uint8_t> previous_goal_side{0x80130829};
inline namespace rom_data {
constexpr uint32_t walk_out_record = 0x80277468;
} // namespace rom_data
// The file-load list the scene queues in its set-up.
constexpr uint32_t prematch_scene_file_list = 0x80079D00;
} // namespace us::match::ram

// The match's cartridge data that the scenes, the officials, the props, the HUD, the team lines,
// the restart set-ups and the practice starts read, by the section that carries it.
namespace us::match::ram {
inline namespace rom_data {
// The file-load lists of the closing picture pages and of the mode title screen (main data).
constexpr uint32_t first_file_list = 0x80079CF0;
constexpr uint32_t second_file_list = 0x80079CF8;
constexpr uint32_t title_file_list = 0x80079D80;
// Screen places of the HUD (main data): the teams' resources on the substitution display (left
// x, right x, y), the score panel's object y, the player card's name row, and the score panel's
// shift per pixel.
constexpr global<int16_t> resource_left_x{0x8007CBAE};
constexpr global<int16_t> resource_right_x{0x8007CBB2};
constexpr global<int16_t> resource_y{0x8007CBB6};
constexpr global<int16_t> panel_object_y{0x8007CBDE};
constexpr global<int16_t> card_name_y{0x8007CCC2};
constexpr global<float> panel_pixel_scale{0x8007CDC8};
// The control lists by controller set-up (main data): ten-byte lists of the figures a side's
// controllers take, side 0's then side 1's, one per value of the set-up byte.
constexpr uint32_t control_lists_side0 = 0x8007D980;
constexpr uint32_t control_lists_side1 = 0x8007D9DA;
// The free-kick drill's counter (main data): its low two bits pick the drill's row, and each
// set-up steps it.
constexpr global<uint8_t> drill_counter{0x8007DBB8};
// Colour bytes of the match overlay's data: the teams' by id (database teams) or for the other
// teams, and the stadium rows.
constexpr uint32_t team_colour_bytes = 0x801ED890;
constexpr uint32_t other_team_colour_bytes = 0x801ED904;
constexpr uint32_t stadium_rows = 0x801ED910;
constexpr uint32_t stadium_rows_slot0_row0 = 0x801ED918;
constexpr uint32_t stadium_rows_slot0_row5 = 0x801ED938;
// The match initialisation's data (section 55): the rows per controller set-up that give a side
// the human set-up flags; the practice and special-mode starts' grid bytes, corner spots, own-spot
// offsets by role, free-kick spots, formation and player templates and role masks; the shooting
// drill's level flags.
constexpr uint32_t human_side_rows = 0x8022BA90;
constexpr uint32_t grid_bytes = 0x8022BAC4;
constexpr uint32_t corner_spots = 0x8022BAD4;
constexpr uint32_t own_spot_offsets_0 = 0x8022BAE4;
constexpr uint32_t own_spot_offsets_1 = 0x8022BAE8;
constexpr uint32_t free_kick_spots = 0x8022BAF0;
constexpr uint32_t formation_template = 0x8022BB08;
constexpr uint32_t player_template = 0x8022BB4C;
constexpr uint32_t role_mask_bytes = 0x8022BB84;
constexpr uint32_t level_flags = 0x8022BB90;
// The match logic's data (section 49): the officials' placement skip flag, the coin's display
// list, the frame effect's picture, static list, state bytes (mode, delay, camera stored, grey)
// and colour table, the cue raised on resuming, the goal calls' cue records, the pooled effects'
// quads, the line markers' lists and the scene pair's turn doubles; the officials' model words
// by (group, variant) and variant bytes by setting, the line officials' state handlers, the
// scene figures' model words by variant and their handlers by id, the pooled effects' palettes
// by match condition and the score display's step routines.
constexpr global<uint8_t> skip_official_placement{0x802681C0};
constexpr global_array<uint32_t, 12> official_model_table{0x802681C4};
constexpr global_array<uint8_t, 4> referee_variant_bytes{0x802681F4};
constexpr global_array<uint32_t, 12> line_official_model_table{0x802681F8};
constexpr global_array<uint8_t, 4> line_official_variant_bytes{0x80268228};
constexpr global_array<uint32_t, 11> line_official_handler_table{0x8026822C};
constexpr uint32_t coin_display_list = 0x80268B30;
constexpr uint32_t effect_picture = 0x80268CA8;
constexpr uint32_t effect_static_list = 0x802690A8;
constexpr global<uint8_t> frame_effect_mode{0x80269118};
constexpr global<int8_t> frame_effect_delay{0x80269119};
constexpr global<uint8_t> effect_camera_valid{0x8026911A};
constexpr global<uint8_t> frame_effect_grey{0x8026911B};
constexpr uint32_t effect_colour_table = 0x80269124;
constexpr global_array<uint32_t, 4> single_figure_models{0x80269210};
constexpr global_array<uint32_t, 4> pair_figure_a_models{0x80269220};
constexpr global_array<uint32_t, 4> pair_figure_b_models{0x80269230};
constexpr global_array<uint32_t, 6> side_figure_models{0x80269240};
constexpr global_array<uint32_t, 6> scene_figure_handler_table{0x80269258};
constexpr uint32_t resume_cue = 0x8026BDB8;
constexpr uint32_t first_goal_call = 0x8026C1E0;
constexpr uint32_t lead_again_call = 0x8026C1E8;
constexpr uint32_t goal_count_call = 0x8026C1F8;
constexpr uint32_t close_range_call = 0x8026C218;
constexpr uint32_t small_quad = 0x8026C2D8;
constexpr uint32_t large_quad = 0x8026C318;
constexpr uint32_t line_list = 0x8026C3C8;
constexpr uint32_t line_off_list = 0x8026C3F8;
constexpr uint32_t spinning_marker_list = 0x8026C428;
constexpr global_array<uint32_t, 4> pooled_effect_palettes{0x8026C470};
constexpr global_array<uint32_t, 20> score_display_step_table{0x8026D5A0};
constexpr global<double> pair_facing_limit{0x8026D660};
constexpr global<double> pair_turn_step_base{0x8026D688};
constexpr global<double> pair_turn_done{0x8026D690};
} // namespace rom_data
} // namespace us::match::ram

// The set-piece module's data (section 50): the team lines' settle countdown, the action records
// the restart set-ups, the foul decision and scene, the goal and period-end scenes and the
// celebrations hand out, and the team lines' zone values.
namespace us::match::s50::ram {
inline namespace rom_data {
constexpr global<uint16_t> line_settle_countdown{0x80276CE0};
// The line-up wave's winning side: one of three records by the figure's draw.
constexpr uint32_t wave_won_record_2 = 0x80276D2C;
constexpr uint32_t wave_won_record_0 = 0x80276D38;
constexpr uint32_t wave_won_record_1 = 0x80276D48;
constexpr uint32_t wave_lost_record = 0x80276D58;
constexpr uint32_t wave_no_result_record = 0x80276D60;
constexpr uint32_t captain_action_record = 0x80276D70;
constexpr uint32_t substitute_action_record = 0x80276D7C;
constexpr uint32_t behind_late_record = 0x80276D90;
constexpr uint32_t throw_in_record = 0x80276DAC;
constexpr uint32_t scripted_free_kick_record = 0x80276DD0;
constexpr uint32_t second_taker_record = 0x80276DF0;
constexpr uint32_t late_lead_mate_record = 0x80276E00;
constexpr uint32_t four_in_turn_scorer_record = 0x80276E0C;
constexpr uint32_t four_in_turn_record = 0x80276E18;
constexpr uint32_t standard_record = 0x80276E1C;
constexpr uint32_t slide_record = 0x80276E2C;
constexpr uint32_t type_24_record = 0x80276E3C;
constexpr uint32_t standard_flourish_record = 0x80276E44;
constexpr uint32_t type_9_record = 0x80276E50;
constexpr uint32_t short_run_record = 0x80276E58;
constexpr uint32_t gathering_record = 0x80276E60;
constexpr uint32_t finale_done_record = 0x80276E68;
constexpr uint32_t own_goal_credit_record = 0x80276E70;
constexpr uint32_t goal_focus_record = 0x80276E88;
constexpr uint32_t keeper_reaction_record = 0x80276E90;
constexpr uint32_t keeper_alternative_record = 0x80276EA4;
constexpr uint32_t walk_back_record = 0x80276EB8;
constexpr uint32_t keeper_in_goal_record = 0x80276EC4;
constexpr uint32_t goal_mouth_record = 0x80276ED8;
// The figure a move's foul concerns, when the foul step's halfword (0x802DBDD8) is 9.
constexpr uint32_t move_foul_action_record = 0x80276EF4;
constexpr uint32_t fouled_protest_record = 0x80277084;
constexpr uint32_t protest_record_b = 0x80277094;
constexpr uint32_t keeper_free_kick_record = 0x802770BC;
constexpr uint32_t keeper_corner_record = 0x802770C8;
constexpr uint32_t penalty_offender_a = 0x802770DC;
constexpr uint32_t penalty_offender_b = 0x802770E8;
constexpr uint32_t beside_offender_record = 0x80277114;
constexpr uint32_t protest_record_a = 0x802771A0;
constexpr uint32_t penalty_record_a = 0x802771B8;
constexpr uint32_t penalty_record_b = 0x802771D0;
constexpr uint32_t gathering_record_a = 0x80277220;
constexpr uint32_t gathering_record_b = 0x80277240;
constexpr uint32_t turn_back_first_record = 0x80277248;
constexpr uint32_t turn_back_partner_record = 0x80277254;
constexpr uint32_t pair_second_record = 0x80277260;
constexpr uint32_t turn_back_end_record = 0x80277264;
constexpr uint32_t pair_near_record = 0x80277270;
constexpr uint32_t pair_first_record = 0x8027727C;
constexpr uint32_t three_lead_record = 0x80277280;
constexpr uint32_t three_end_record = 0x8027728C;
constexpr uint32_t three_follow_record = 0x80277298;
constexpr uint32_t three_middle_record = 0x8027729C;
constexpr uint32_t type_27_record = 0x802772B4;
constexpr uint32_t type_5_far_record = 0x802772BC;
constexpr uint32_t type_30_record = 0x802772C4;
constexpr uint32_t type_32_record = 0x802772CC;
constexpr uint32_t type_34_record = 0x802772D4;
constexpr uint32_t offender_phase_8_plain = 0x802772DC;
constexpr uint32_t shootout_won_record = 0x802772EC;
// The record the foul scene's offender and the shoot-out's losing side share.
constexpr uint32_t offender_phase_8_a = 0x802772F4;
constexpr uint32_t shootout_loser_record = 0x802772FC;
constexpr uint32_t offender_phase_8_b = 0x80277304;
constexpr uint32_t shootout_focus_record = 0x80277308;
constexpr uint32_t shootout_gathering_record = 0x80277314;
constexpr uint32_t own_spot_record = 0x80277344;
constexpr uint32_t own_spot_turned_record = 0x80277354;
constexpr uint32_t type_38_end_record = 0x80277364;
constexpr uint32_t corner_flag_record = 0x80277368;
constexpr uint32_t type_41_record = 0x80277378;
constexpr uint32_t type_42_record = 0x80277388;
constexpr uint32_t type_40_record = 0x80277398;
constexpr uint32_t type_43_record = 0x802773A8;
constexpr uint32_t standoff_fouled_record = 0x802773B8;
constexpr uint32_t standoff_offender_record = 0x802773C8;
constexpr uint32_t chase_end_record = 0x802773D8;
constexpr uint32_t chase_record = 0x802773E0;
constexpr uint32_t type_46_record = 0x802773E8;
constexpr uint32_t type_47_record = 0x802773F8;
constexpr uint32_t featured_mode_record = 0x80277408;
constexpr uint32_t featured_gathering_record = 0x80277418;
constexpr uint32_t winners_record = 0x80277420;
constexpr uint32_t losers_record = 0x80277428;
constexpr uint32_t winners_focus_record = 0x80277430;
constexpr uint32_t winners_second_record = 0x80277440;
constexpr uint32_t winners_third_record = 0x80277450;
constexpr uint32_t no_result_record = 0x80277460;
constexpr uint32_t zone_value_table_a = 0x802774F0;
constexpr uint32_t zone_value_table_b = 0x80277506;
} // namespace rom_data
} // namespace us::match::s50::ram

// Section 23's data that the trail markers and the closing picture pages read: the trail's quad
// and the pages' frame sprites' palettes, colours and images.
namespace us::match::s23::ram {
inline namespace rom_data {
constexpr uint32_t trail_quad = 0x802B6D88;
// The closing pages' caption tables, one by language (0, 1, 2, any other): 27 text addresses.
constexpr global_array<uint32_t, 27> caption_table_0{0x802B81F4};
constexpr global_array<uint32_t, 27> caption_table_1{0x802B8260};
constexpr global_array<uint32_t, 27> caption_table_2{0x802B82CC};
constexpr global_array<uint32_t, 27> caption_table_3{0x802B8338};
constexpr uint32_t frame_sprite_palettes = 0x802B8AAC;
constexpr uint32_t frame_sprite_colours = 0x802B8AB4;
constexpr uint32_t frame_sprite_images = 0x802B8AC8;
} // namespace rom_data
} // namespace us::match::s23::ram
// The motion library's word every referee carries (section 24's data): the animation table's
// entry of the referee's own animation id 688, the header his moves copy animation data into,
// as each figure's own id names its own.
namespace us::match::s24::ram {
constexpr uint32_t referee_animation_id = 688;
constexpr global<uint32_t> referee_motion_word{::us::match::ram::animation_table.addr + 4 * referee_animation_id};
static_assert(referee_motion_word.addr == 0x802D2740);
} // namespace us::match::s24::ram
// The mode title screen's data (section 57).
namespace us::match::s57::ram {
inline namespace rom_data {
constexpr uint32_t title_screen_data = 0x80274C74;
} // namespace rom_data
} // namespace us::match::s57::ram
// The practice module's data (section 10): the shooting drill's board vertex colours, board and
// dummy lists; the two looks of the marking ring and the kicking targets; the ring's scales; the
// kicking targets' spots; the runners' speeds; the ticks a target stays lit; the result marker's
// sounds; the wall's angle factors.
namespace us::match::s10::ram {
inline namespace rom_data {
constexpr uint32_t board_vertex_colours = 0x801EFD1C;
constexpr uint32_t board_list = 0x801EFDD0;
constexpr uint32_t dummy_list = 0x801EFE18;
constexpr uint32_t plain_look = 0x801EFED0;
constexpr uint32_t lit_look = 0x801EFF50;
constexpr uint32_t ring_scales = 0x801EFFD0;
constexpr uint32_t target_spots = 0x801EFFF0;
constexpr uint32_t runner_speeds = 0x801F0010;
constexpr uint32_t lit_ticks = 0x801F0050;
constexpr uint32_t marker_sounds = 0x801F0060;
constexpr global<double> wall_rotation_factor{0x801F0070};
constexpr global<double> deflection_factor{0x801F0080};
constexpr global<double> wall_line_factor{0x801F0088};
} // namespace rom_data
} // namespace us::match::s10::ram
namespace us::match::ram {
using s10::ram::board_list;
using s10::ram::board_vertex_colours;
using s10::ram::deflection_factor;
using s10::ram::dummy_list;
using s10::ram::lit_look;
using s10::ram::lit_ticks;
using s10::ram::marker_sounds;
using s10::ram::plain_look;
using s10::ram::ring_scales;
using s10::ram::runner_speeds;
using s10::ram::target_spots;
using s10::ram::wall_line_factor;
using s10::ram::wall_rotation_factor;
using s23::ram::frame_sprite_colours;
using s23::ram::frame_sprite_images;
using s23::ram::frame_sprite_palettes;
using s23::ram::trail_quad;
using s24::ram::referee_animation_id;
using s24::ram::referee_motion_word;
using s50::ram::behind_late_record;
using s50::ram::beside_offender_record;
using s50::ram::captain_action_record;
using s50::ram::chase_end_record;
using s50::ram::chase_record;
using s50::ram::corner_flag_record;
using s50::ram::featured_gathering_record;
using s50::ram::featured_mode_record;
using s50::ram::finale_done_record;
using s50::ram::fouled_protest_record;
using s50::ram::four_in_turn_record;
using s50::ram::four_in_turn_scorer_record;
using s50::ram::gathering_record;
using s50::ram::gathering_record_a;
using s50::ram::gathering_record_b;
using s50::ram::goal_focus_record;
using s50::ram::goal_mouth_record;
using s50::ram::keeper_alternative_record;
using s50::ram::keeper_corner_record;
using s50::ram::keeper_free_kick_record;
using s50::ram::keeper_in_goal_record;
using s50::ram::keeper_reaction_record;
using s50::ram::late_lead_mate_record;
using s50::ram::line_settle_countdown;
using s50::ram::losers_record;
using s50::ram::move_foul_action_record;
using s50::ram::no_result_record;
using s50::ram::offender_phase_8_a;
using s50::ram::offender_phase_8_b;
using s50::ram::offender_phase_8_plain;
using s50::ram::own_goal_credit_record;
using s50::ram::own_spot_record;
using s50::ram::own_spot_turned_record;
using s50::ram::pair_first_record;
using s50::ram::pair_near_record;
using s50::ram::pair_second_record;
using s50::ram::penalty_offender_a;
using s50::ram::penalty_offender_b;
using s50::ram::penalty_record_a;
using s50::ram::penalty_record_b;
using s50::ram::protest_record_a;
using s50::ram::protest_record_b;
using s50::ram::scripted_free_kick_record;
using s50::ram::second_taker_record;
using s50::ram::shootout_focus_record;
using s50::ram::shootout_gathering_record;
using s50::ram::shootout_loser_record;
using s50::ram::shootout_won_record;
using s50::ram::short_run_record;
using s50::ram::slide_record;
using s50::ram::standard_flourish_record;
using s50::ram::standard_record;
using s50::ram::standoff_fouled_record;
using s50::ram::standoff_offender_record;
using s50::ram::substitute_action_record;
using s50::ram::three_end_record;
using s50::ram::three_follow_record;
using s50::ram::three_lead_record;
using s50::ram::three_middle_record;
using s50::ram::throw_in_record;
using s50::ram::turn_back_end_record;
using s50::ram::turn_back_first_record;
using s50::ram::turn_back_partner_record;
using s50::ram::type_24_record;
using s50::ram::type_27_record;
using s50::ram::type_30_record;
using s50::ram::type_32_record;
using s50::ram::type_34_record;
using s50::ram::type_38_end_record;
using s50::ram::type_40_record;
using s50::ram::type_41_record;
using s50::ram::type_42_record;
using s50::ram::type_43_record;
using s50::ram::type_46_record;
using s50::ram::type_47_record;
using s50::ram::type_5_far_record;
using s50::ram::type_9_record;
using s50::ram::walk_back_record;
using s50::ram::wave_lost_record;
using s50::ram::wave_no_result_record;
using s50::ram::wave_won_record_0;
using s50::ram::wave_won_record_1;
using s50::ram::wave_won_record_2;
using s50::ram::winners_focus_record;
using s50::ram::winners_record;
using s50::ram::winners_second_record;
using s50::ram::winners_third_record;
using s50::ram::zone_value_table_a;
using s50::ram::zone_value_table_b;
using s57::ram::title_screen_data;
} // namespace us::match::ram
