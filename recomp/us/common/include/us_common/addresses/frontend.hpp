#pragma once
// Game addresses of the front-end kernel (section 17): its routines (`fn`) and its globals (`ram`).
#include <cstdint>

#include "us_common/addresses/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::fn {

// Task pool and runner.
US_FN(run_fe_tasks, 0x801B5F70);
US_FN(init_fe_task_pool, 0x801B5FE0);
// Creating tasks.
US_FN(spawn_task, 0x801B6118);
US_FN(create_child_task, 0x801B6140);
US_FN(spawn_delayed_task, 0x801B61F0);
US_FN(spawn_task_with_block, 0x801B6244);
US_FN(create_child_task_with_block, 0x801B626C);
US_FN(spawn_task_with_blocks, 0x801B62BC);
// Ending tasks.
US_FN(kill_task_children, 0x801B62FC);
US_FN(end_current_task, 0x801B63D4);
US_FN(kill_current_task_children, 0x801B63F8);
US_FN(end_current_task_tree, 0x801B641C);
US_FN(kill_task_tree, 0x801B6440);
US_FN(kill_task, 0x801B646C);
US_FN(unlink_task, 0x801B6498);
US_FN(step_deferred_kill, 0x801B6534);
US_FN(release_task_contents, 0x801B6550);
// Steps and waits.
US_FN(set_next_step, 0x801B65AC);
US_FN(set_task_step, 0x801B65BC);
US_FN(goto_task_step_now_saving, 0x801B65C4);
US_FN(goto_step_now_saving, 0x801B65F0);
US_FN(goto_task_step_now, 0x801B6624);
US_FN(goto_step_now, 0x801B6650);
US_FN(resume_saved_step, 0x801B6678);
US_FN(restore_saved_step, 0x801B66A4);
US_FN(restore_task_saved_step, 0x801B66B8);
US_FN(set_saved_step, 0x801B66C4);
US_FN(set_task_saved_step, 0x801B66D4);
US_FN(set_task_wait, 0x801B66DC);
US_FN(wait_frames_then, 0x801B6714);
US_FN(step_wait_frames, 0x801B6744);
US_FN(wait_button_a_then, 0x801B6778);
US_FN(step_wait_button_a, 0x801B67AC);
US_FN(idle_task, 0x801B67F0);
US_FN(idle_current_task, 0x801B6814);
US_FN(set_script_variable_record, 0x801B6838);
US_FN(step_idle, 0x801B6848);

// Work-block pools.
US_FN(get_pool_use_count, 0x801B6850);
US_FN(get_task_pool, 0x801B68A4);
US_FN(reset_block_pool0, 0x801B6948);
US_FN(reset_block_pool1, 0x801B69B0);
US_FN(reset_block_pool2, 0x801B6A18);
US_FN(alloc_pool_block, 0x801B6A7C);
US_FN(free_pool_block, 0x801B6AE0);
US_FN(free_pool_chain, 0x801B6B34);
US_FN(push_task_block, 0x801B6B8C);
US_FN(prepend_task_blocks, 0x801B6BEC);
US_FN(alloc_task_blocks, 0x801B6CD8);
US_FN(append_task_block, 0x801B6DCC);
US_FN(free_task_blocks_front, 0x801B6E44);
US_FN(free_task_blocks_after, 0x801B6F58);
US_FN(free_task_blocks, 0x801B7080);
US_FN(release_block, 0x801B7120);
US_FN(for_each_task_block, 0x801B7198);
US_FN(for_each_block_of_task, 0x801B71F4);
US_FN(for_each_task_block_after_first, 0x801B7248);
US_FN(for_each_block_of_task_after_first, 0x801B72A8);
US_FN(for_each_task_block_indexed, 0x801B7300);
US_FN(for_each_block_of_task_indexed, 0x801B7370);
US_FN(for_each_task_block_after_first_indexed, 0x801B73D8);
US_FN(for_each_block_of_task_after_first_indexed, 0x801B744C);
US_FN(get_task_block, 0x801B74B8);
US_FN(get_chain_block, 0x801B74F0);
US_FN(get_sprite_record, 0x801B7524);
US_FN(alloc_block_chain, 0x801B7548);
US_FN(free_block_chain, 0x801B7600);

// Front-end flag words.
US_FN(clear_fe_flags_a, 0x801B02A0);
US_FN(set_fe_flag_a, 0x801B02DC);
US_FN(set_fe_flag_a_of, 0x801B030C);
US_FN(test_fe_flag_a, 0x801B0350);
US_FN(test_fe_flag_a_of, 0x801B038C);
US_FN(clear_fe_flags_b, 0x801B03C4);
US_FN(set_fe_flag_b, 0x801B0400);
US_FN(set_fe_flag_b_of, 0x801B0430);
US_FN(test_fe_flag_b, 0x801B0474);
US_FN(test_fe_flag_b_of, 0x801B04B0);
US_FN(mask_fe_flag_b, 0x801B04E8);

// Front-end sprites and sprite tasks.
US_FN(release_sprite_motion, 0x801B00F4);
US_FN(alloc_sprite_motion, 0x801B0150);
US_FN(init_sprite_motion, 0x801B019C);
US_FN(copy_sprite_record, 0x801B0210);
US_FN(step_sprite_task, 0x801B0518);
US_FN(run_sprite_program, 0x801B0538);
US_FN(copy_parent_mirror_flags, 0x801B0D8C);
US_FN(copy_parent_draw_bits, 0x801B0DDC);
US_FN(create_sprite_task, 0x801B0E24);
US_FN(create_sprite_task_under, 0x801B0E4C);
US_FN(set_sprite_program, 0x801B0E9C);
US_FN(create_sprite_task_at, 0x801B0EA8);
US_FN(attach_sprite_motion, 0x801B0F30);
US_FN(create_child_sprite, 0x801B101C);
US_FN(create_child_sprite_ordered, 0x801B1074);
US_FN(create_child_sprite_ordered_param, 0x801B10AC);
US_FN(become_sprite_task, 0x801B13D4);
US_FN(continue_as_sprite_task, 0x801B1400);
US_FN(set_fe_sprite_position, 0x801B2890);
// The script runners and the motion slot's yield (the sprite script interpreter).
US_FN(run_command_script, 0x801B05A0);
US_FN(run_motion_script, 0x801B064C);
US_FN(yield_in_motion_slot, 0x801B0CCC);

// Sprite motion and placement.
US_FN(step_sprite_motion, 0x801B06F0);
US_FN(check_arrival_x, 0x801B0838);
US_FN(check_arrival_y, 0x801B0884);
US_FN(snap_motion_to_target, 0x801B08D0);
US_FN(place_sprite_by_motion, 0x801B0924);
US_FN(apply_sprite_scaling, 0x801B0A24);
US_FN(apply_sprite_colouring, 0x801B0AC0);
US_FN(sprite_not_skipped, 0x801B0C64);
US_FN(sprite_skip_active, 0x801B0D08);
US_FN(get_sprite_variant, 0x801B0D38);
US_FN(run_scripts_and_place, 0x801B1D18);
US_FN(update_sprite_no_motion, 0x801B1D38);
US_FN(update_sprite_frame, 0x801B1D6C);
US_FN(update_sprite, 0x801B1DBC);
US_FN(clear_motion_fractions, 0x801B28C8);
US_FN(set_motion_offset_from_start, 0x801B2918);
US_FN(set_motion_position, 0x801B29E4);
US_FN(copy_parent_position, 0x801B2A68);
US_FN(copy_parent_start, 0x801B2AC0);
US_FN(move_motion, 0x801B2BEC);
US_FN(move_sprite, 0x801B2C2C);
US_FN(move_motion_start, 0x801B2CDC);
US_FN(add_to_motion_start, 0x801B2D2C);
US_FN(take_sprite_position, 0x801B2DB0);
US_FN(set_start_from_sprite, 0x801B2DDC);
US_FN(move_over_frames_or_home, 0x801B2E74);
US_FN(move_over_frames, 0x801B2EE8);
US_FN(hold_motion, 0x801B3338);
US_FN(set_motion_vectors, 0x801B34C8);
US_FN(set_motion_flag_word, 0x801B3758);
US_FN(set_motion_flags, 0x801B3760);
US_FN(mask_motion_flags, 0x801B3770);
US_FN(toggle_motion_flags, 0x801B3780);
US_FN(fast_mode_active, 0x801B5E70);
US_FN(scale_script_duration, 0x801B5E94);
US_FN(scale_script_speed, 0x801B5EDC);

// Sprite task wait steps and trails.
US_FN(start_sprite_task_wait, 0x801B14C0);
US_FN(start_sprite_task_wait_scaled, 0x801B14F0);
US_FN(step_wait_count, 0x801B15F0);
US_FN(step_wait_count_scripts, 0x801B160C);
US_FN(step_wait_count_update, 0x801B1650);
US_FN(check_wait_count, 0x801B1694);
US_FN(step_wait_status_clear, 0x801B16F0);
US_FN(step_wait_status_clear_scripts, 0x801B170C);
US_FN(step_wait_status_clear_update, 0x801B1750);
US_FN(check_status_clear, 0x801B1794);
US_FN(step_wait_status_set, 0x801B17F0);
US_FN(step_wait_status_set_scripts, 0x801B180C);
US_FN(step_wait_status_set_update, 0x801B1850);
US_FN(check_status_set, 0x801B1894);
US_FN(step_wait_stage_equal, 0x801B18F0);
US_FN(step_wait_stage_equal_scripts, 0x801B190C);
US_FN(step_wait_stage_equal_update, 0x801B1950);
US_FN(check_stage_equal, 0x801B1994);
US_FN(stage_differs, 0x801B19EC);
US_FN(step_wait_motion_end, 0x801B1A08);
US_FN(wait_motion_end, 0x801B1A4C);
US_FN(step_wait_command_end, 0x801B1A70);
US_FN(wait_command_end, 0x801B1AB4);
US_FN(step_wait_stage_reached, 0x801B1AD8);
US_FN(step_wait_stage_reached_scripts, 0x801B1AF4);
US_FN(step_wait_stage_reached_update, 0x801B1B38);
US_FN(check_stage_reached, 0x801B1B7C);
US_FN(step_run_scripts_forever, 0x801B1C6C);
US_FN(step_update_forever, 0x801B1CAC);
US_FN(start_sprite_trail, 0x801B58A4);
US_FN(step_sprite_trail, 0x801B5924);
US_FN(add_trail_copy, 0x801B59B0);
US_FN(fade_trail_copies, 0x801B5A34);
// The sprite scripts' register as a signed value (the script interpreter).
US_FN(get_script_register, 0x801B4848);

// Team emblems, number sprites and controller-pak availability.
US_FN(set_sprite_number_from_register, 0x801BBBF0);
US_FN(place_team_emblem_sprite, 0x801BBC28);
US_FN(set_team_emblem_image, 0x801BBC90);
US_FN(set_team_presentation_bytes, 0x801BBCC8);
US_FN(set_side0_presentation_bytes, 0x801BBCF8);
US_FN(set_side1_presentation_bytes, 0x801BBD50);
US_FN(set_sprite_number, 0x801BBDA8);
US_FN(set_number_image, 0x801BBE14);
US_FN(is_pak_ready_for_players_setting, 0x801BBE74);
US_FN(init_paks_check_channel0, 0x801BBEF4);
US_FN(show_if_byte_8013105e, 0x801BBF18);
US_FN(init_pak_status_element, 0x801BBF38);

// Team objects, screen models, screen-to-plane mapping and colour sets.
US_FN(create_team_object_current_side, 0x801BD330);
US_FN(create_team_object_other_side, 0x801BD40C);
US_FN(screen_to_plane_xy, 0x801BD4FC);
US_FN(screen_to_plane_xy_offset, 0x801BD5A0);
US_FN(setup_player_model_from_squad, 0x801BD634);
US_FN(setup_player_model_appearance, 0x801BD690);
US_FN(setup_screen_model_slot, 0x801BD754);
US_FN(setup_screen_model_from_register, 0x801BD7B8);
US_FN(update_screen_model, 0x801BD7F4);
US_FN(update_side_model, 0x801BD870);
US_FN(set_vec_50_54_58, 0x801BD8CC);
US_FN(set_z_58_to_2000, 0x801BD8DC);
US_FN(setup_team_model, 0x801BD8EC);
US_FN(setup_model_slot_from_table, 0x801BDA68);
US_FN(setup_side_team_model, 0x801BDAC8);
US_FN(setup_side_team_model_from_register, 0x801BDB3C);
US_FN(empty_number_offset_hook, 0x801BDB78);
US_FN(choose_side_colour_sets, 0x801BDB80);
US_FN(colour_codes_clash, 0x801BDC90);
US_FN(colour_pair_test_9, 0x801BDDE4);
US_FN(colour_pair_test_5, 0x801BDE4C);
US_FN(colour_pair_test_0, 0x801BDEB4);

// Menu input.
US_FN(set_input_repeat, 0x801B7B60);
US_FN(update_menu_input, 0x801B7C3C);
US_FN(apply_input_repeat, 0x801B7D48);
US_FN(get_repeat_delay, 0x801B7DB0);
US_FN(map_stick_to_dpad, 0x801B7E20);
US_FN(clear_input_repeat_record, 0x801B7F64);
US_FN(input_repeat_record_on, 0x801B7F84);
US_FN(read_menu_input6, 0x801B7FFC);
US_FN(map_pad_to_menu_code10, 0x801B803C);
US_FN(read_menu_input10, 0x801B80D4);
US_FN(map_pad_to_menu_code15, 0x801B8114);
US_FN(read_menu_input15, 0x801B8200);
US_FN(lock_menu_input, 0x801B8240);
US_FN(lock_menu_input_side, 0x801B8260);
US_FN(unlock_menu_input, 0x801B8280);
US_FN(unlock_menu_input_side, 0x801B829C);
US_FN(count_controllers_present, 0x801B8970);

// Box sprites, menu grids and the menu position.
US_FN(setup_box_sprite, 0x801B82B8);
US_FN(setup_box_sprite_chain, 0x801B839C);
US_FN(set_sprite_colour_from_table, 0x801B8418);
US_FN(find_menu_neighbour, 0x801B8470);
US_FN(move_menu_cursor, 0x801B84B4);
US_FN(cursor_sound_257_if_moved, 0x801B8500);
US_FN(move_menu_cursor_snd311, 0x801B8528);
US_FN(cursor_sound_311_if_moved, 0x801B8574);
US_FN(move_menu_cursor_snd258, 0x801B859C);
US_FN(cursor_sound_258_if_moved, 0x801B85E8);
US_FN(move_menu_cursor_silent, 0x801B8610);
US_FN(clear_menu_grid, 0x801B8640);
US_FN(load_menu_grid, 0x801B86BC);
US_FN(disable_menu_grid_items, 0x801B8758);
US_FN(set_menu_focus, 0x801B87B4);
US_FN(next_menu_level1, 0x801B87E0);
US_FN(prev_menu_level1, 0x801B8818);
US_FN(set_menu_level2, 0x801B8850);
US_FN(next_menu_level2, 0x801B887C);
US_FN(prev_menu_level2, 0x801B88B4);
US_FN(set_menu_level3, 0x801B88EC);
US_FN(next_menu_level3, 0x801B8910);
US_FN(prev_menu_level3, 0x801B8940);

// Palette animations.
US_FN(clear_palette_cycles, 0x801B89C0);
US_FN(clear_palette_cycle_record, 0x801B8A28);
US_FN(start_palette_cycle, 0x801B8A50);
US_FN(step_palette_cycles, 0x801B8AE4);
US_FN(clear_palette_rotations, 0x801B8BD4);
US_FN(clear_palette_rotation_record, 0x801B8C3C);
US_FN(start_palette_rotation, 0x801B8C60);
US_FN(step_palette_rotations, 0x801B8CEC);

// Sound cues.
US_FN(request_sound_256, 0x801BA5E0);
US_FN(request_sound_310, 0x801BA5FC);
US_FN(request_sound_337, 0x801BA618);
US_FN(request_sound_309, 0x801BA634);
US_FN(request_sound_257, 0x801BA650);
US_FN(request_sound_311, 0x801BA66C);
US_FN(request_sound_258, 0x801BA688);
US_FN(request_sound_727, 0x801BA6A4);
US_FN(request_sound_728, 0x801BA6C0);
US_FN(request_sound_5, 0x801BA6DC);
US_FN(request_sound_6, 0x801BA6F8);
US_FN(request_sound_1, 0x801BA714);
US_FN(request_sound_2306_once, 0x801BA730);
US_FN(stop_sound_2306_with_7, 0x801BA778);
US_FN(request_sound_7, 0x801BA7B8);
US_FN(request_sound_8, 0x801BA7D4);
US_FN(request_sound_9, 0x801BA7F0);
US_FN(request_sound_10, 0x801BA80C);
US_FN(empty_sound_cue_routine_a, 0x801BA828);
US_FN(empty_sound_cue_routine_b, 0x801BA830);
US_FN(empty_sound_cue_routine_c, 0x801BA838);
US_FN(empty_sound_cue_routine_d, 0x801BA840);
US_FN(request_sound_2306, 0x801BA848);
US_FN(request_sound_26, 0x801BA864);
US_FN(request_sound_24, 0x801BA880);

// Name entry: the character grid's cursor, the name field's edits and the small helpers that the
// same screens use.
US_FN(get_position_group, 0x801BA8A0);
US_FN(set_sprite_item_image, 0x801BA8EC);
US_FN(set_sprite_highlight_palette, 0x801BA974);
US_FN(get_list_entry_address, 0x801BA9AC);
US_FN(get_screen_word, 0x801BA9D0);
US_FN(move_char_grid_cursor, 0x801BA9E8);
US_FN(find_char_grid_cell, 0x801BAC04);
US_FN(char_grid_table_index, 0x801BAD4C);
US_FN(is_narrow_name_position, 0x801BAD98);
US_FN(step_name_cursor, 0x801BADB4);
US_FN(build_wide_char_mask, 0x801BAE70);
US_FN(delete_name_byte, 0x801BAEC8);
US_FN(delete_name_char, 0x801BAF38);
US_FN(delete_wide_before_wide, 0x801BB0E4);
US_FN(delete_wide_before_narrow, 0x801BB1A4);
US_FN(delete_narrow_before_wide, 0x801BB298);
US_FN(delete_narrow_before_narrow, 0x801BB358);
US_FN(is_name_field_empty, 0x801BB418);
US_FN(pad_name_after_last_char, 0x801BB4A8);
US_FN(get_expansion_table_word, 0x801BB530);
US_FN(setup_pair_ranges, 0x801BB568);
US_FN(increment_option_counter, 0x801BB5DC);
US_FN(reset_option_counter, 0x801BB614);

// Section 18's set-up, run right after the section is loaded into its own slot.
US_FN(run_variant_patches_s18, 0x801EFD90);

// Re-marks a side's selected players after its marks were cleared.

// The sprite script interpreter: operand fetchers, script starters, lookups, clones and the
// command handlers the command table names.
US_FN(fetch_script_byte, 0x801B0B40);
US_FN(fetch_script_half, 0x801B0B64);
US_FN(fetch_script_triple, 0x801B0B88);
US_FN(fetch_script_word, 0x801B0BC0);
US_FN(skip_script_1, 0x801B0BE4);
US_FN(skip_script_2, 0x801B0C04);
US_FN(skip_script_3, 0x801B0C24);
US_FN(skip_script_4, 0x801B0C44);
US_FN(yield_in_command_slot, 0x801B0C90);
US_FN(cmd_inherit_draw_bits, 0x801B0D5C);
US_FN(cmd_inherit_draw_bits_2, 0x801B0DAC);
US_FN(cmd_spawn_child, 0x801B0F80);
US_FN(cmd_clone, 0x801B10D8);
US_FN(clone_sprite, 0x801B1140);
US_FN(cmd_clone_at, 0x801B1200);
US_FN(clone_sprite_at_offset, 0x801B1220);
US_FN(cmd_clone_at_with_script, 0x801B127C);
US_FN(cmd_clone_at_with_param, 0x801B12C0);
US_FN(cmd_clone_at_with_script_wait, 0x801B1320);
US_FN(cmd_goto_task_step, 0x801B1388);
US_FN(cmd_kill_task, 0x801B1424);
US_FN(cmd_kill_children, 0x801B1458);
US_FN(cmd_kill_task_tree, 0x801B148C);
US_FN(cmd_task_wait_scaled, 0x801B153C);
US_FN(cmd_task_wait, 0x801B159C);
US_FN(cmd_switch_update_step, 0x801B1BD8);
US_FN(cmd_set_task_counter, 0x801B1CEC);
US_FN(cmd_start_command_script, 0x801B1DDC);
US_FN(start_sprite_script_delayed, 0x801B1E2C);
US_FN(start_sprite_script, 0x801B1E70);
US_FN(cmd_restart_command_script, 0x801B1E8C);
US_FN(cmd_end_command_script, 0x801B1EA0);
US_FN(cmd_wait, 0x801B1EC8);
US_FN(cmd_show_and_mark, 0x801B1F40);
US_FN(cmd_adopt_parent_command, 0x801B1F94);
US_FN(cmd_start_motion_script, 0x801B1FDC);
US_FN(begin_sprite_motion_script, 0x801B202C);
US_FN(start_sprite_motion_script, 0x801B208C);
US_FN(cmd_show_image, 0x801B20A8);
US_FN(cmd_show_image_param, 0x801B2144);
US_FN(cmd_show_entry, 0x801B21E4);
US_FN(cmd_show_entry_param, 0x801B22A8);
US_FN(cmd_set_image_entry_wait, 0x801B2320);
US_FN(cmd_set_second_image_wait, 0x801B23AC);
US_FN(cmd_image_wait, 0x801B2438);
US_FN(cmd_descriptor_word_wait, 0x801B249C);
US_FN(cmd_list_word_wait, 0x801B2544);
US_FN(cmd_palette, 0x801B25D0);
US_FN(cmd_palette_direct, 0x801B2640);
US_FN(cmd_palette_param, 0x801B26B4);
US_FN(cmd_palette_wait, 0x801B27B4);
US_FN(cmd_share_parent_palette, 0x801B284C);
US_FN(cmd_set_position, 0x801B28D4);
US_FN(cmd_set_start, 0x801B2948);
US_FN(cmd_set_motion_position, 0x801B2998);
US_FN(cmd_position_from_start, 0x801B29F0);
US_FN(cmd_copy_parent_position, 0x801B2A34);
US_FN(cmd_copy_parent_start, 0x801B2A8C);
US_FN(cmd_copy_parent_position_start, 0x801B2AE4);
US_FN(cmd_return_to_start, 0x801B2B20);
US_FN(cmd_set_start_here, 0x801B2B64);
US_FN(cmd_move_by, 0x801B2BA8);
US_FN(cmd_move_start_by, 0x801B2C98);
US_FN(cmd_place_now, 0x801B2D48);
US_FN(cmd_take_record_position, 0x801B2D80);
US_FN(cmd_move, 0x801B2E00);
US_FN(cmd_move_long, 0x801B308C);
US_FN(cmd_move_to_parent, 0x801B3100);
US_FN(cmd_move_to_start, 0x801B31A0);
US_FN(cmd_move_to, 0x801B3234);
US_FN(cmd_end_motion_script, 0x801B32C4);
US_FN(cmd_hold, 0x801B32EC);
US_FN(cmd_move_accelerated, 0x801B33A0);
US_FN(cmd_set_vx, 0x801B353C);
US_FN(cmd_set_vy, 0x801B357C);
US_FN(cmd_set_ax, 0x801B35BC);
US_FN(cmd_set_ay, 0x801B35FC);
US_FN(cmd_adopt_parent_motion, 0x801B363C);
US_FN(cmd_motion_flags, 0x801B3694);
US_FN(cmd_status_bits, 0x801B3790);
US_FN(cmd_scale, 0x801B3860);
US_FN(cmd_scale_plain, 0x801B38DC);
US_FN(cmd_scale_x, 0x801B3948);
US_FN(cmd_scale_y, 0x801B39C0);
US_FN(cmd_reset_scale, 0x801B3A38);
US_FN(cmd_scale_step, 0x801B3A94);
US_FN(cmd_scale_step_x, 0x801B3AFC);
US_FN(cmd_scale_step_y, 0x801B3B5C);
US_FN(cmd_draw_flag_0800, 0x801B3BBC);
US_FN(cmd_set_alpha, 0x801B3C24);
US_FN(cmd_alpha_step, 0x801B3C68);
US_FN(cmd_set_rgb, 0x801B3CAC);
US_FN(cmd_rgb_step, 0x801B3D00);
US_FN(cmd_reset_colour, 0x801B3D6C);
US_FN(cmd_setup_from_descriptor, 0x801B3DC0);
US_FN(cmd_setup_from_descriptor_param, 0x801B3E18);
US_FN(cmd_set_layer, 0x801B3E80);
US_FN(cmd_set_sort_key, 0x801B3EC4);
US_FN(cmd_set_layer_sorting, 0x801B3F08);
US_FN(cmd_sort_key_from_y, 0x801B3F64);
US_FN(set_sort_key_from_y, 0x801B3F98);
US_FN(cmd_layer_above_parent, 0x801B3FA8);
US_FN(raise_layer_from_parent, 0x801B3FFC);
US_FN(cmd_layer_below_parent, 0x801B402C);
US_FN(lower_layer_from_parent, 0x801B4080);
US_FN(cmd_draw_mode, 0x801B40A8);
US_FN(set_draw_mode_bits, 0x801B412C);
US_FN(cmd_set_clip_window, 0x801B416C);
US_FN(set_sprite_clip_window, 0x801B4214);
US_FN(cmd_set_offset_window, 0x801B4250);
US_FN(set_sprite_offset_window, 0x801B42F8);
US_FN(cmd_inherit_from_parent, 0x801B4330);
US_FN(cmd_set_draw_bit_20, 0x801B4410);
US_FN(cmd_jump, 0x801B4470);
US_FN(cmd_run_command_script_now, 0x801B44A4);
US_FN(cmd_start_motion_script_yield, 0x801B451C);
US_FN(jump_script, 0x801B4550);
US_FN(cmd_call, 0x801B4588);
US_FN(cmd_return, 0x801B45D4);
US_FN(cmd_call_routine, 0x801B4658);
US_FN(call_script_routine, 0x801B467C);
US_FN(cmd_jump_unless_routine, 0x801B46CC);
US_FN(cmd_jump_if_register, 0x801B4718);
US_FN(cmd_jump_if_flag_a, 0x801B4778);
US_FN(cmd_set_register, 0x801B47F8);
US_FN(set_script_register, 0x801B4838);
US_FN(cmd_register_from_param, 0x801B4858);
US_FN(cmd_register_from_variable, 0x801B488C);
US_FN(cmd_register_from_parent_param, 0x801B48DC);
US_FN(cmd_register_from_task_local, 0x801B4920);
US_FN(cmd_register_param_div, 0x801B4970);
US_FN(cmd_register_param_mod, 0x801B49F4);
US_FN(cmd_param_from_register, 0x801B4A78);
US_FN(cmd_variable_from_register, 0x801B4AA4);
US_FN(cmd_parent_param_from_register, 0x801B4AF8);
US_FN(cmd_set_param, 0x801B4B34);
US_FN(cmd_add_register, 0x801B4B6C);
US_FN(lookup_script_half, 0x801B4BB8);
US_FN(lookup_script_word, 0x801B4C34);
US_FN(lookup_script_word_2d, 0x801B4CB0);
US_FN(cmd_jump_table, 0x801B4D84);
US_FN(cmd_jump_by_mode_byte, 0x801B4DC4);
US_FN(cmd_position_from_start_lookup, 0x801B4E2C);
US_FN(cmd_start_lookup, 0x801B4E6C);
US_FN(cmd_position_lookup, 0x801B4EA8);
US_FN(cmd_start_command_script_lookup, 0x801B4EE8);
US_FN(cmd_start_motion_script_lookup, 0x801B4F24);
US_FN(cmd_palette_lookup, 0x801B4F60);
US_FN(cmd_hold_lookup, 0x801B4FA0);
US_FN(cmd_word30_lookup, 0x801B4FE4);
US_FN(cmd_image_lookup, 0x801B5014);
US_FN(cmd_sort_key_lookup, 0x801B5054);
US_FN(cmd_start_command_script_2d, 0x801B5084);
US_FN(cmd_task_wait_lookup, 0x801B50C0);
US_FN(cmd_wait_routine, 0x801B5130);
US_FN(cmd_wait_stage, 0x801B5184);
US_FN(cmd_hold_until_routine, 0x801B51F0);
US_FN(cmd_hold_until_stage, 0x801B5240);
US_FN(cmd_wait_flag_a, 0x801B52A8);
US_FN(cmd_wait_flag_b, 0x801B533C);
US_FN(cmd_wait_button, 0x801B53D0);
US_FN(cmd_wait_flag_a_quiet, 0x801B5470);
US_FN(cmd_set_signal, 0x801B54D4);
US_FN(cmd_set_signal_if_param, 0x801B5558);
US_FN(cmd_set_signals, 0x801B55BC);
US_FN(cmd_set_signal_by_register, 0x801B5600);
US_FN(cmd_set_stage, 0x801B5658);
US_FN(set_fe_stage, 0x801B5698);
US_FN(cmd_yield, 0x801B56A8);
US_FN(cmd_set_draw_kind, 0x801B56C8);
US_FN(cmd_loop_start, 0x801B570C);
US_FN(cmd_loop_test, 0x801B5764);
US_FN(cmd_loop_next, 0x801B57E8);
US_FN(cmd_start_trail, 0x801B5850);
US_FN(cmd_set_flag_a, 0x801B5AC0);
US_FN(cmd_set_flag_b, 0x801B5AFC);
US_FN(cmd_mask_flag_b, 0x801B5B38);
US_FN(cmd_element_kind, 0x801B5B74);
US_FN(cmd_element_table_stub, 0x801B5BC8);
US_FN(cmd_element_table, 0x801B5C28);
US_FN(cmd_free_elements, 0x801B5C88);
US_FN(free_task_block_chain, 0x801B5CBC);
US_FN(cmd_alloc_elements, 0x801B5CF0);
US_FN(cmd_element_byte, 0x801B5D34);
US_FN(cmd_free_elements_keep, 0x801B5D78);
US_FN(cmd_link_element, 0x801B5DB0);
US_FN(cmd_link_element_31, 0x801B5E10);
US_FN(cmd_nop, 0x801B5F18);
US_FN(cmd_nop_4, 0x801B5F38);

} // namespace us::frontend::fn

namespace us::frontend::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// Name entry: the blank byte of name places, the pad byte written after the last character
// (also taken as blank), and a two-byte grid cell's blank halves.
constexpr global<uint8_t> name_blank_byte{0x8007C770};
// Tables of the small helpers.
constexpr uint32_t item_image_words = 0x801C1E00;
constexpr uint32_t entry_list_addresses = 0x801C2050;
constexpr uint32_t screen_words = 0x801EFA40;
constexpr uint32_t expansion_table_words = 0x804EE07C;
constexpr uint32_t kernel_table_words = 0x801EFBE4;
// The pair ranges: six halfwords from 0x801307B6, four bytes from 0x801307F4, the byte whose
// successor goes to 0x801307F5, and two engine halfwords cleared with them.
constexpr uint32_t pair_range_halfwords = match::ram::clock_seconds_left.addr;
constexpr uint32_t pair_range_bytes = 0x801307F4;
constexpr global<uint8_t> pair_range_base{0x801C2069};
constexpr global<uint16_t> pair_range_clear_a{0x800A0798};
constexpr global<uint16_t> pair_range_clear_b{0x800A0762};
// An options counter kept in the settings block, counted up to 110.
constexpr global<int16_t> option_counter{0x8013615E};

// The task kernel (`fe_task_list`). The run list's head is initialised data holding record 0,
// the root; the kernel never writes it.
constexpr global<uint32_t> fe_task_list_head{0x80079EB0};
constexpr global<uint32_t> fe_task_free_head{0x80079EB8};
constexpr global<uint16_t> fe_task_live_count{0x80079EBC};
// The running front-end task; its object is the task's word +0x14.
constexpr global<uint32_t> current_task{0x801EF9D0};
constexpr global<uint16_t> fe_steps_run{0x801EF9D8};

// Work-block pools: free-list heads (-1 = empty) and in-use counts, per pool.
} // namespace us::frontend::ram

// The pool heads lie in the kernel's BSS where the match HUD's section has code.
namespace us::frontend::s17::ram {
constexpr global_array<uint32_t, 3> block_pool_heads{0x801E59F0};
} // namespace us::frontend::s17::ram

namespace us::frontend::ram {
using s17::ram::block_pool_heads;
constexpr global_array<uint16_t, 3> block_pool_use_counts{0x801E59FC};
constexpr uint32_t motion_block_pool = 0x801E5BB0;

// Front-end flag words A and B of sides 0 and 1, and the side the accessors use.
constexpr global_array<uint32_t, 2> fe_flags_a{0x801E5BA0};
constexpr global_array<uint32_t, 2> fe_flags_b{0x801E5BA8};
constexpr global<int8_t> current_side{0x8013085E};

// Menu input: the input-lock byte per side, the per-controller use bytes and the byte that
// lets every record update.
constexpr uint32_t input_lock_bytes = 0x80130868;
constexpr uint32_t controller_use_bytes = 0x80130AAA;
constexpr uint32_t controller_use_stride = 18;

// Menu grids and the menu position.
constexpr global<uint8_t> menu_level_1{0x80130831};
constexpr global<uint8_t> menu_level2{0x80130832};
constexpr global<uint8_t> menu_level3{0x80130833};
constexpr uint32_t box_image_entry = 0x801BE440;
constexpr uint32_t box_image_word = 0x801BE44C;
constexpr uint32_t box_colour_table = 0x801BE458;

// Front-end sprites: the script slot the operand fetchers advance, the scripts' register, the
// default scripts every new sprite starts with, and the front end's status and stage.
constexpr global<uint32_t> script_slot{0x801E59E0};
constexpr global<int16_t> script_register{0x801E59E4};
constexpr uint32_t default_motion_script = 0x801E5290;
constexpr uint32_t default_command_script = 0x801E529C;
// The front-end kernel's own root sprite, which a screen's set-up starts beside its root.
constexpr uint32_t kernel_root_sprite = 0x801E596C;
constexpr global<uint16_t> fe_status{0x8013085A};
constexpr global<int16_t> fe_stage{0x8013085C};
// Wait-step address per wait kind (ROM data of the kernel overlay).
constexpr uint32_t sprite_wait_steps = 0x801E52A8;

// Team emblems and numbers (kernel overlay data): emblem index per team, image per emblem,
// image and palette entry per number, the emblem sprites' word, and the pak status element.
constexpr uint32_t team_emblem_indices = 0x801C2114;
constexpr uint32_t emblem_images = 0x801C20A4;
constexpr uint32_t number_images = 0x801C2184;
constexpr uint32_t number_palette_entries = 0x801C2190;
constexpr uint32_t emblem_sprite_word = 0x801C1500;
constexpr uint32_t pak_status_element_table = 0x801C21C8;
constexpr global<uint32_t> pak_status_missing_image{0x803FA67C};
constexpr global<uint8_t> pak_status_shown{0x8013105E};
// The two sides' presentation bytes, written from their teams' emblems.
constexpr uint32_t presentation_bytes = 0x80130B51;
// How many controllers the settings put in play (the settings block's first byte).

// Team screens: the two team records (team id at +0, flags word at +0xEA8), the squad table,
// model instances, the screen mapping constants, the colour codes and the second-colour bytes.
constexpr uint32_t team_record_bytes = 4584;
constexpr uint32_t team_flags_offset = 0xEA8;
constexpr uint32_t model_instance_bytes = 256;
constexpr uint32_t appearance_items = 0x80079E40;
constexpr global<double> plane_scale{0x801E59C0};
constexpr global<double> plane_scale_offset{0x801E59C8};
constexpr global<double> plane_offset_x{0x801E59D0};
constexpr global<double> plane_offset_y{0x801E59D8};
constexpr uint32_t model_slot_ids = 0x801E5190;
constexpr uint32_t model_slot_values = 0x801E519C;
constexpr uint32_t team_colour_codes = 0x801E51B0;
constexpr uint32_t second_colour_bytes = 0x8013086B;
constexpr global<uint16_t> settings_half_02{0x80136142};
constexpr global<uint32_t> short_model_word{0x800A0678};

// 1 while the front end has the looping effect 2306 running.
constexpr global<uint8_t> sound_2306_playing{0x80130838};

// Sprite scripts: the handler address per opcode (kernel overlay data) and the three signal
// bytes that scripts set and screens read and clear (the menu input's lock bytes).
constexpr uint32_t sprite_command_table = 0x801BDF40;
constexpr global_array<uint8_t, 3> fe_signal_bytes{input_lock_bytes};

} // namespace us::frontend::ram

// The opening splash the kernel's frame sequence draws while it is active.
namespace us::frontend::fn {
US_FN(draw_boot_splash, 0x801B050C);
} // namespace us::frontend::fn

// Overlay loaders, scene-group loaders and the file-load list helpers of the front-end kernel.
namespace us::frontend::fn {
US_FN(load_overlay_19, 0x801B8E50);
US_FN(load_overlays_22_26, 0x801B8ECC);
US_FN(load_overlay_59, 0x801B8F88);
US_FN(load_overlay_58, 0x801B9084);
US_FN(empty_scene_loader_routine_a, 0x801B9188);
US_FN(load_scene_group_r, 0x801B9190);
US_FN(load_overlay_27, 0x801B9264);
US_FN(load_overlay_28, 0x801B92CC);
US_FN(load_overlay_29, 0x801B9334);
US_FN(load_overlay_30, 0x801B939C);
US_FN(load_scene_group_p, 0x801B9404);
US_FN(load_overlay_32, 0x801B94D8);
US_FN(load_overlay_33, 0x801B9540);
US_FN(load_overlay_34, 0x801B95A8);
US_FN(load_overlay_35, 0x801B9610);
US_FN(load_overlay_36, 0x801B9678);
US_FN(load_overlay_31, 0x801B96E0);
US_FN(load_scene_group_p2, 0x801B9748);
US_FN(load_overlay_37, 0x801B97DC);
US_FN(load_scene_group_q, 0x801B9844);
US_FN(load_overlay_38, 0x801B98E8);
US_FN(load_overlay_39, 0x801B9950);
US_FN(load_overlay_40, 0x801B99B8);
US_FN(load_scene_group_s, 0x801B9A20);
US_FN(load_overlay_41, 0x801B9AC4);
US_FN(load_overlay_42, 0x801B9B2C);
US_FN(load_overlay_43, 0x801B9B94);
US_FN(load_overlay_60, 0x801B9BFC);
US_FN(load_scene_group_t, 0x801B9D00);
US_FN(load_overlay_44, 0x801B9DB4);
US_FN(load_overlay_45, 0x801B9E1C);
US_FN(load_group_t_data, 0x801B9E84);
US_FN(load_overlay_20, 0x801B9EEC);
US_FN(load_overlay_48, 0x801B9F4C);
US_FN(load_scene_group_u, 0x801B9FB4);
US_FN(load_overlay_46, 0x801BA058);
US_FN(load_scene_group_v, 0x801BA0C0);
US_FN(load_overlay_47, 0x801BA160);
US_FN(spawn_load_shared_slot_data, 0x801BA1C8);
US_FN(load_shared_slot_data, 0x801BA1EC);
US_FN(queue_frame_entry_79d48, 0x801BA254);
US_FN(queue_frame_entry_1be488, 0x801BA278);
US_FN(queue_frame_entry_1be490, 0x801BA29C);
US_FN(queue_frame_entry_1be498, 0x801BA2C0);
US_FN(queue_frame_entry_1be4a0, 0x801BA2E4);
US_FN(queue_frame_entry_1be4a8, 0x801BA308);
US_FN(empty_scene_loader_routine_b, 0x801BA32C);
US_FN(queue_frame_entry_1be4b0, 0x801BA334);
US_FN(empty_scene_loader_routine_c, 0x801BA358);
US_FN(empty_scene_loader_routine_d, 0x801BA360);
US_FN(empty_scene_loader_routine_e, 0x801BA368);
US_FN(queue_frame_entry_1be4c0, 0x801BA370);
US_FN(queue_frame_entry_1be4c8, 0x801BA394);
US_FN(queue_frame_entry_1be4d0, 0x801BA3B8);
US_FN(queue_frame_entry_1be4d8, 0x801BA3DC);
US_FN(queue_frame_entry_1be4e0, 0x801BA400);
US_FN(queue_frame_entry_1be4e8, 0x801BA424);
US_FN(queue_frame_entry_1be4f0, 0x801BA448);
US_FN(queue_frame_entry_1be4f8, 0x801BA46C);
US_FN(queue_frame_entry_1be500, 0x801BA490);
US_FN(queue_frame_entry_1be508, 0x801BA4B4);
US_FN(queue_frame_entry_1be510, 0x801BA4D8);
US_FN(queue_frame_entry_1be518, 0x801BA4FC);
US_FN(queue_frame_entry_1be520, 0x801BA520);
US_FN(queue_frame_entry_1be528, 0x801BA544);
US_FN(queue_frame_entry_1be530, 0x801BA568);
US_FN(return_byte_arg, 0x801BA58C);
US_FN(load_overlays_58_60_59, 0x801BA594);
// The set-up routines that the loaders of sections 58, 59 and 60 run right after the copy.
US_FN(apply_release_patches, 0x802DA420);
US_FN(run_variant_patches_s59, 0x803FA9FC);
US_FN(s60_init, 0x802DD474);
} // namespace us::frontend::fn

// The data-code codec (section 20) and its tables.
namespace us::frontend::fn {
US_FN(data_code_records_equal, 0x80203440);
US_FN(pack_by_width_table, 0x802036C0);
US_FN(unpack_by_width_table, 0x8020377C);
US_FN(put_code_bit, 0x80203860);
US_FN(encode_code_units, 0x802038D4);
US_FN(units_to_bytes, 0x80203EE8);
US_FN(decode_code_units, 0x80203FAC);
US_FN(pack_code_record, 0x80204540);
US_FN(unpack_code_record, 0x8020485C);
US_FN(put_code_char, 0x80204B60);
US_FN(data_code_unit_of_char, 0x80204B94);
US_FN(data_code_char, 0x80204BD4);
US_FN(put_unit_glyph, 0x80204BE8);
US_FN(format_data_code_text, 0x80204C60);
US_FN(code_record_to_record, 0x80204D90);
US_FN(record_to_code_record, 0x80204F14);
US_FN(encode_data_code, 0x8020506C);
US_FN(decode_data_code, 0x802050C0);
} // namespace us::frontend::fn
namespace us::frontend::ram {
constexpr uint32_t data_code_width_table = 0x80205100;
constexpr uint32_t data_code_scramble_table = 0x80205138;
constexpr uint32_t data_code_alphabet = 0x80205140;
// How many bits of the current code unit `put_code_bit` has filled (the section's BSS).
constexpr global<uint8_t> code_unit_bits{0x80205190};
// Two-byte text codes of the alphabet's characters in the front-end library's data.
constexpr uint32_t data_code_glyphs = 0x803D3890;
constexpr uint32_t data_code_blank_glyph = 0x803D3928;
constexpr uint32_t data_code_group_mark = 0x803D3930;
} // namespace us::frontend::ram

// The variant patch overlays (sections 18 and 59).
namespace us::frontend::fn {
US_FN(apply_variant_patches_s18, 0x801EFCB0);
US_FN(apply_variant_patches_s59, 0x803FA8B0);
} // namespace us::frontend::fn

// Front-end overlay routines the match set-up calls: the section-22 library's member marks and
// formation tables, and the competition code's line orders.
namespace us::frontend::fn {
US_FN(reset_participant_squad_orders, 0x801F4390);
} // namespace us::frontend::fn
// Team tactics of the front-end library (section 22): tactics state, formation layouts and
// kinds, strategy sets, team rating, role slots, set-aside players and formation repair.
namespace us::frontend::fn {
US_FN(build_formation_layout, 0x803B3C20);
US_FN(formation_entries_equal, 0x803B3F40);
US_FN(strategy_sets_equal, 0x803B40AC);
US_FN(gather_strategy_bytes, 0x803B410C);
US_FN(note_substitution_screen, 0x803B4358);
US_FN(note_formation_screen, 0x803B43B0);
US_FN(note_strategy_screen, 0x803B4428);
US_FN(note_marking_screen, 0x803B44A0);
US_FN(save_role_players, 0x803B452C);
US_FN(restore_role_slots, 0x803B4610);
US_FN(reapply_set_aside, 0x803B4980);
US_FN(collect_set_aside, 0x803B4B04);
US_FN(swap_byte_pairs, 0x803B4C58);
US_FN(choose_set_aside, 0x803B4C94); // the engine's rebuild_side_selection
US_FN(pick_set_aside_candidate, 0x803B4F78);
US_FN(count_remaining_games, 0x803B554C);
US_FN(count_games_played, 0x803B55D4);
US_FN(count_points, 0x803B5630);
US_FN(is_cpu_side, 0x803B5688);
US_FN(record_substitution_time, 0x803B56B0);
US_FN(get_line_pattern, 0x803B5730);
US_FN(mark_line_pattern, 0x803B5764);
US_FN(rate_lineup, 0x803B5900);
US_FN(rate_both_lineups, 0x803B5B1C);
US_FN(compute_recent_form, 0x803B5B60);
US_FN(prepare_side_for_competition_match, 0x803B5CF0);
US_FN(apply_formation_kind, 0x803B60E8);
US_FN(apply_formation_kind_from_table, 0x803B646C);
US_FN(clear_byte_80130b3c_plus, 0x803B6494);
US_FN(get_line_position_set, 0x803B64B0);
US_FN(get_formation_line_count, 0x803B6530);
US_FN(next_formation_kind, 0x803B6CD8);
US_FN(shift_formation_kind, 0x803B7A94);
US_FN(next_strategy_index, 0x803B7EE0);
US_FN(load_strategy_set, 0x803B86D8);
US_FN(shift_strategy_index, 0x803B8890);
US_FN(profile_formation_lines, 0x803BA374);
US_FN(profile_fit_positions, 0x803BA624);
US_FN(find_unfit_in_role, 0x803BA968);
US_FN(find_best_line_player, 0x803BAA70);
US_FN(repair_attack_line, 0x803BAE30);
US_FN(repair_defence_line, 0x803BB024);
US_FN(choose_formation_repair, 0x803BB294);
US_FN(outfield_all_available, 0x803BB824);
US_FN(outfield_all_fresh, 0x803BB89C);
US_FN(find_formation_repair, 0x803BB918);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// Per side: non-zero when the user manages the side's tactics (18 bytes apart), the team
// screens passed (0x01 substitution, 0x02 formation, 0x04 strategy, 0x08 marking) and the
// substitution screen's byte.
constexpr uint32_t tactics_manual_stride = 18;
constexpr global_array<uint8_t, 2> tactics_screen_markers{0x80130B3C};
constexpr global_array<uint8_t, 2> substitution_screen_bytes{0x80130A1E};
// The computer's decisions per side that the team screens apply (-1: none).
constexpr global_array<int8_t, 2> decided_formation_steps{0x800A0750};
constexpr global_array<int8_t, 2> decided_formation_directions{0x800A0962};
constexpr global_array<int16_t, 2> decided_formation_scores{0x800A07C0};
constexpr global_array<int8_t, 2> decided_strategy_directions{0x800A09CE};
constexpr global_array<int16_t, 2> decided_strategy_scores{0x800A0830};
// Formation layouts (ROM data): the teams' default layouts with their formation index (byte 5
// of a 6-byte entry), the kind records, the formation numbers, the line pattern numbers, the
// position sets per line and count, the pattern tables per count, and the scratch layout.
constexpr uint32_t formation_kind_records = 0x802A0390;
constexpr uint32_t formation_numbers = 0x802A2FD4;
constexpr uint32_t line_pattern_numbers = 0x802A30A0;
constexpr uint32_t position_set_table = 0x803D3720;
constexpr uint32_t line_pattern_table = 0x803D36EC;
constexpr uint32_t scratch_layout = 0x803F6B90;
// Strategy sets (ROM data): five set addresses per team, two default entries per team; and
// the buffer the pre-match check gathers into.
constexpr uint32_t strategy_set_table = 0x8029F2E0;
constexpr uint32_t default_strategy_entries = 0x802A2EB0;
constexpr uint32_t strategy_compare_buffer = 0x803F6BD2;
// Team rating: the sides' competition record numbers, the strength tables (ROM data), the
// standing table, and the per-side base rating, reference sum and match extra.
constexpr global_array<int8_t, 2> side_competition_records{0x8017BEB4};
constexpr uint32_t strength_table_a = 0x803F2338;
constexpr uint32_t strength_table_b = 0x803F23A8;
constexpr global_array<uint8_t, 2> base_ratings{0x800A06B0};
constexpr global_array<int16_t, 2> reference_sums{0x800A0904};
constexpr global_array<int16_t, 2> match_extras{0x800A0874};
// Role slots and set-aside players: the saved players of the roles +0xE48, +0xE46, +0xE43,
// +0xE44, +0xE45; four set-aside slots per side; the line tables of the set-aside choice and
// the least number a line of n positions keeps (ROM data).
constexpr global_array<uint8_t, 5> saved_role_players{0x800A07D8};
constexpr uint32_t set_aside_slots = 0x801308AF;
constexpr uint32_t set_aside_line_table = 0x803F6BD8;
constexpr uint32_t sorted_set_aside_line_table = 0x803F6BDE;
constexpr uint32_t line_minimums = 0x803D3860;
// Formation repair: the profiles of the formation and of its fit positions.
constexpr uint32_t formation_profile = 0x803F6CE0;
constexpr uint32_t fit_profile = 0x803F6CF0;
} // namespace us::frontend::ram

// Team tactics of computer-managed sides (section 22): tactic scores, the pre-match check,
// man-marking, squad-change pairs and suitability scores; and the squad-change strategies the
// pair drivers reach by address.
namespace us::frontend::fn {
US_FN(check_marking_default, 0x803B3B00);
US_FN(check_formation_default, 0x803B3FB8);
US_FN(check_strategy_default, 0x803B4188);
US_FN(prepare_tactics_for_match, 0x803B4270);
US_FN(get_team_tactic_factor, 0x803B5140);
US_FN(tactic_change_too_soon, 0x803B524C);
US_FN(lerp_clamped_s16, 0x803B581C);
US_FN(score_formation_prematch, 0x803B6674);
US_FN(score_formation_in_match, 0x803B6DA0);
US_FN(score_formation_matchup, 0x803B7150);
US_FN(score_strategy_in_match, 0x803B7FB0);
US_FN(swap_word_entries, 0x803B89C0);
US_FN(rate_marking_attackers, 0x803B89FC);
US_FN(rate_marking_defenders, 0x803B91D4);
US_FN(marking_rows_equal, 0x803B9744);
US_FN(propose_man_markers, 0x803B9790);
US_FN(sum_squad_skill_bytes, 0x803B99B0);
US_FN(apply_man_marking, 0x803B9A68);
US_FN(player_bitset_score, 0x803B9B7C);
US_FN(update_cpu_marking, 0x803B9C18);
US_FN(find_wing_swap, 0x803B9E10);
US_FN(find_wing_swap_core, 0x803B9E7C);
US_FN(push_recent_swap, 0x803BA1CC);
US_FN(filter_swap_pair, 0x803BA21C);
US_FN(sort_cpu_squad, 0x803BBA58);
US_FN(fix_cpu_lineup, 0x803BBEBC);
US_FN(swap_working_lineup_slots, 0x803BC26C);
US_FN(choose_cpu_substitution, 0x803BC2D8);
US_FN(reorganise_cpu_team, 0x803BC430);
US_FN(get_recent_swap, 0x803BC550);
US_FN(get_time_phase, 0x803BC590);
US_FN(player_free_of_flag4, 0x803BC5D4);
US_FN(pick_ranked_candidate, 0x803BC610);
US_FN(swap_team_lineup_slots, 0x803BC710);
US_FN(first_unfit_pitch_slot, 0x803BC7B8);
US_FN(first_unfit_bench_slot, 0x803BC830);
US_FN(get_situation_weight, 0x803BC8A8);
US_FN(rank_pitch_candidates, 0x803BC900);
US_FN(rank_replacement_candidates, 0x803BCAE0);
US_FN(build_selection_profile, 0x803BCBD0);
US_FN(get_position_role, 0x803BCCC0);
US_FN(player_lacks_role, 0x803BCCF8);
US_FN(rank_candidates, 0x803BCDC8);
US_FN(score_in_own_position, 0x803BD218);
US_FN(score_in_position, 0x803BD2C4);
US_FN(get_role_weight, 0x803BD384);
US_FN(score_player_in_position, 0x803BD458);
US_FN(exchange_gain, 0x803BDD5C);
US_FN(team_mean_score, 0x803BDEF4);
US_FN(run_swap_strategy, 0x803BDFF0);
US_FN(fill_unfit_pitch_slot, 0x803BE058);
US_FN(fill_unfit_bench_slot, 0x803BE1EC);
US_FN(substitute_tired_player, 0x803BE2F8);
US_FN(substitute_from_reserves, 0x803BE6D8);
US_FN(improve_after_correction, 0x803BEAA0);
US_FN(correct_wrong_line_players, 0x803BED54);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// Tactic scores (ROM data): team factor nibbles and the two float tables they index; the change
// windows per kind; the weights of the formation and strategy scores.
constexpr uint32_t team_factor_nibbles = 0x803F1364;
constexpr uint32_t team_factors = 0x803F1518;
constexpr uint32_t marking_team_factors = 0x803F1558;
constexpr uint32_t formation_change_windows = 0x803D36B0;
constexpr uint32_t other_change_windows = 0x803D36C0;
constexpr uint32_t strategy_change_windows = 0x803D36D0;
constexpr uint32_t marking_change_windows = 0x803D36E0;
constexpr uint32_t season_progress_weights = 0x803D375C;
constexpr uint32_t leader_closeness_weights = 0x803D3764;
constexpr uint32_t opponent_closeness_weights = 0x803D376C;
constexpr uint32_t formation_margin_weights = 0x803D3780;
constexpr uint32_t formation_quarter_weights = 0x803D3788;
constexpr uint32_t formation_period_weights = 0x803D3790;
constexpr uint32_t formation_first_behind = 0x803D3794;
constexpr uint32_t formation_second_behind = 0x803D379C;
constexpr uint32_t formation_first_ahead = 0x803D37A4;
constexpr uint32_t formation_second_ahead = 0x803D37AC;
constexpr uint32_t matchup_first_weights = 0x803D37B4;
constexpr uint32_t matchup_second_weights = 0x803D37BF;
constexpr uint32_t strategy_margin_weights = 0x803D3800;
constexpr uint32_t strategy_half_weights = 0x803D3808;
constexpr uint32_t strategy_period_weights = 0x803D380C;
constexpr uint32_t strategy_first_behind = 0x803D3810;
constexpr uint32_t strategy_second_behind = 0x803D3814;
constexpr uint32_t strategy_first_ahead = 0x803D3818;
constexpr uint32_t strategy_second_ahead = 0x803D381C;
constexpr uint32_t matchup_profiles = 0x803F6BF0;
// Match timing: the match-length byte, the period lengths (halfwords), the clock within the
// period and the halfword that is 0 before the match's first kick.
inline namespace rom_data {
constexpr uint32_t period_lengths = 0x8009A90C;
} // namespace rom_data
// The first of the pair-range halfwords.
constexpr global<int16_t> match_started{pair_range_halfwords};
constexpr global<int16_t> reference_period_length{0x8009A90E};
// The line-up bytes `build_lineup_bytes` writes: 11 per side.
constexpr uint32_t lineup_marking_bytes = 0x800CED70;
// Man-marking: the rated attackers and defenders per side ({slot, -, s16 rating}, 11 each), the
// proposed marking rows, the weight table pointers per line and the condition factors.
constexpr uint32_t marking_attackers = 0x803F6C10;
constexpr uint32_t marking_defenders = 0x803F6C68;
constexpr uint32_t proposed_marking_rows = 0x803F6CC0;
constexpr uint32_t attacker_weight_tables = 0x803F162C;
constexpr uint32_t defender_weight_tables = 0x803F163C;
constexpr uint32_t condition_factors = 0x803D3820;
constexpr uint32_t level_factors = 0x803D3838;
// Squad-change pairs: the history index and eight entries per side, the strategies' work row,
// the squad size and the flag that keeps restricted players out.
constexpr global_array<uint8_t, 2> recent_swap_index{0x80130A20};
constexpr uint32_t recent_swaps = 0x80130A2C;
constexpr uint32_t strategy_work_row = 0x803F6D00;
constexpr global<uint16_t> strategy_squad_size{0x800A0764};
constexpr global<uint16_t> no_restricted_candidates{0x800A09B6};
// Suitability scores (ROM data): situation weights, time phases, role weights, attribute bonuses
// and role masks. The rankings use the engine's sort table.
constexpr uint32_t situation_weights = 0x803F16AC;
constexpr uint32_t time_phases = 0x803F16A0;
constexpr uint32_t pitch_role_weights = 0x803F1710;
constexpr uint32_t bench_role_weights = 0x803F1728;
constexpr uint32_t attribute1_bonuses = 0x803F1738;
constexpr uint32_t attribute0_bonuses = 0x803F1748;
constexpr uint32_t role_masks = 0x803D3870;
} // namespace us::frontend::ram

// The intro sequence and the boot controller-pak menu (section 21).
namespace us::frontend::fn {
// Sprite script routines of the intro and the menu.
US_FN(start_above_screen, 0x801F2B30);
US_FN(place_right_of_screen, 0x801F2B74);
US_FN(start_below_screen, 0x801F2BB0);
US_FN(place_from_row_table, 0x801F2BF0);
US_FN(gate_sprite_by_reveal_row, 0x801F2CA0);
US_FN(init_reveal_windows, 0x801F2CF0);
// The intro world's steps.
US_FN(advance_reveal_windows, 0x801F2DE4);
US_FN(end_intro_after_176, 0x801F3040);
US_FN(end_intro_after_240, 0x801F306C);
US_FN(end_intro_on_kernel_word, 0x801F30CC);
US_FN(build_intro_screen, 0x801F3154);
US_FN(count_intro_frames, 0x801F31C8);
US_FN(set_stage_minus_one, 0x801F31E4);
US_FN(restart_intro, 0x801F3200);
US_FN(queue_intro_files, 0x801F3224);
// The pak menu's sprite steps (the frame's step is in section 21's own namespace below).
US_FN(show_pak_caption, 0x801F32DC);
US_FN(show_pak_option_0, 0x801F33BC);
US_FN(show_pak_option_2, 0x801F3570);
US_FN(show_pak_option_help, 0x801F3658);
US_FN(show_while_pak_controller_set, 0x801F3718);
US_FN(show_pak_result_a, 0x801F376C);
US_FN(show_pak_result_b, 0x801F3804);
// The pak menu's steps, handlers and helpers.
US_FN(start_pak_menu, 0x801F389C);
US_FN(build_pak_menu, 0x801F38C0);
US_FN(pak_menu_step, 0x801F3990);
US_FN(pak_menu_confirm, 0x801F3A2C);
US_FN(pak_menu_ignore, 0x801F3B80);
US_FN(pak_menu_ignore_b, 0x801F3B88);
US_FN(pak_menu_ignore_c, 0x801F3B90);
US_FN(pak_menu_prev, 0x801F3B98);
US_FN(pak_menu_next, 0x801F3BD4);
US_FN(pak_menu_ignore_d, 0x801F3C10);
US_FN(find_pak_menu_controller, 0x801F3C18);
US_FN(read_pak_status, 0x801F3CA8);
US_FN(set_pak_element_image, 0x801F3CC8);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The overlay's BSS, all zero after loading.
constexpr global<uint8_t> intro_screen_byte{0x801F6A00};
constexpr global<int8_t> pak_menu_state{0x801F6A01};
constexpr global<int8_t> pak_menu_option{0x801F6A02};
constexpr global<uint32_t> intro_frame_counter{0x801F6A10};
// Right edges of the four reveal windows, by window number.
constexpr uint32_t reveal_window_edges[4] = {0x801F6A28, 0x801F6A14, 0x801F6A1A, 0x801F6A1C};
constexpr global<int16_t> reveal_row{0x801F6A18};
// The bytes the menu and the kernel's pak manager exchange.
constexpr global<uint8_t> pak_operation_confirmed{0x801F6A16};
constexpr global<uint8_t> pak_option_1_taken{0x801F6A17};
constexpr global<uint8_t> pak_result_a_shown{0x801F6A1E};
constexpr global<int8_t> pak_menu_controller{0x801F6A1F};
constexpr global<uint8_t> pak_result_b_shown{0x801F6A20};
constexpr global_array<uint8_t, 4> pak_status_table{0x801F6A24};
// ROM data of the overlay: the reveal rows (start x, y, end x per row 0-8), the word per sprite
// parameter for sprite +0x30, the image words per controller and per menu state, the handler
// per menu code, and the screens, scripts and file list the two worlds start with.
constexpr global_array<int16_t, 9> reveal_row_start_x{0x801F5C88};
constexpr global_array<int16_t, 9> reveal_row_y{0x801F5C9C};
constexpr global_array<int16_t, 9> reveal_row_end_x{0x801F5CB0};
constexpr global_array<uint32_t, 9> intro_sprite_words{0x801F5CC4};
constexpr global_array<uint32_t, 4> pak_caption_images{0x801F61D0};
constexpr global_array<uint32_t, 6> pak_message_images{0x801F61FC};
constexpr global_array<uint32_t, 7> pak_menu_handlers{0x801F69DC};
constexpr uint32_t intro_screen_data = 0x801F5BEC;
constexpr uint32_t intro_sprite_script = 0x801F5E74;
constexpr uint32_t pak_menu_screen_data = 0x801F61A4;
constexpr uint32_t pak_menu_sprite_scripts[2] = {0x801F62B8, 0x801F6314};
constexpr uint32_t pak_element_data = 0x801F632C;
// Image records of the menu's labels, help texts and result messages.
constexpr uint32_t pak_option_images_main[3] = {0x801F5FD0, 0x801F5FDC, 0x801F5FEC};
constexpr uint32_t pak_option_images_confirm[3] = {0x801F5FF8, 0x801F6004, 0x801F619C};
constexpr uint32_t pak_option_help_images[3] = {0x801F609C, 0x801F6100, 0x801F6144};
constexpr uint32_t pak_result_a_image = 0x801F6010;
constexpr uint32_t pak_result_b_image = 0x801F6060;
} // namespace us::frontend::ram

// The competition overlay (section 19, sharing its slot with section 21): the competition's
// initialisation and record resets, its team set-up, draws and round pairing; and the
// section-22 lookup of a participant record among the competition's teams.
namespace us::frontend::fn {
US_FN(reset_competition_for_knockout, 0x801F2FCC);
US_FN(clear_all_results_histories, 0x801F3028);
US_FN(seed_knockout_from_groups, 0x801F3078);
US_FN(clear_all_team_results, 0x801F3184);
US_FN(seed_final_stage_from_groups, 0x801F328C);
US_FN(start_new_competition, 0x801F3E08);
US_FN(reset_participant_record_blocks, 0x801F3F5C);
US_FN(reset_pairings_and_round_entries, 0x801F4024);
US_FN(clear_first16_team_results, 0x801F4110);
US_FN(clear_all_player_entry_halfwords_b, 0x801F4178);
US_FN(reset_player_entry_history, 0x801F41F4);
US_FN(clear_all_player_entry_halfwords, 0x801F4268);
US_FN(clear_all_player_entry_bytes, 0x801F42FC);
US_FN(copy_formations_to_participants, 0x801F46FC);
US_FN(copy_options_to_participants, 0x801F4D74);
US_FN(set_up_competition_teams, 0x801F51DC);
US_FN(set_team_count_by_category, 0x801F5470);
US_FN(write_round_pairs, 0x801F551C);
US_FN(move_user_pairs_first, 0x801F5D68);
US_FN(backup_first16_team_records, 0x801F621C);
US_FN(backup_first16_team_records_keep_results, 0x801F6340);
US_FN(restore_first16_team_stats, 0x801F64B4);
US_FN(draw_competition_teams, 0x801F71A0);
US_FN(draw_groups_of_48, 0x801F7830);
US_FN(draw_groups_of_48_b, 0x801F7EAC);
US_FN(draw_league_teams_from_pots, 0x801F81FC);
US_FN(reset_player_entry_condition, 0x801FE088);
US_FN(find_1240_record_by_id, 0x803D151C);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The knockout bracket area beside `bracket_slots`: the progress byte, the copy of the final
// stage's first draw, and two score bytes (goals, shoot-out goals) per slot.
constexpr global<uint8_t> bracket_progress{0x801A6CE0};
constexpr global_array<uint8_t, 16> first_draw_copy{0x801A6CE1};
constexpr global_array<uint8_t, 64> slot_scores{0x801A6D31};
// Settings and option bytes the initialisation sets.
constexpr global<uint8_t> offside_off_setting{0x8013107B};
constexpr global<uint8_t> cards_off{0x8013107D};
constexpr global<uint8_t> match_options_byte16{0x80131080};
// ROM data of the overlay: teams by mode category, the league pots, and the group draws' pots,
// place lists and user-team lists.
constexpr global_array<int8_t, 10> category_team_counts{0x801FFA14};
struct pot_table {
    uint32_t addr;
    uint32_t entries;
};
struct league_pot {
    pot_table pot;
    uint32_t taken_32, taken_16;
};
constexpr league_pot league_pots[12] = {
    {{0x801FF850, 5}, 4, 2},  {{0x801FF85C, 12}, 6, 4}, {{0x801FF874, 7}, 3, 2}, {{0x801FF884, 27}, 3, 0},
    {{0x801FF8BC, 8}, 5, 3},  {{0x801FF8CC, 2}, 1, 0},  {{0x801FF8D0, 4}, 1, 1}, {{0x801FF8D8, 4}, 1, 0},
    {{0x801FF8E0, 8}, 3, 2},  {{0x801FF8F0, 2}, 1, 0},  {{0x801FF8F4, 8}, 3, 2}, {{0x801FF904, 13}, 1, 0},
};
// Match mode 7.
constexpr pot_table group_pot_1{0x801FF6B0, 5};
constexpr pot_table group_pot_2{0x801FF6BC, 12};
constexpr pot_table group_pot_2_places{0x801FF780, 12};
constexpr pot_table group_pot_3{0x801FF6D4, 7};
constexpr pot_table group_pot_3_places{0x801FF798, 3};
constexpr pot_table group_pot_3_users{0x801FF6E4, 27};
constexpr pot_table group_pot_4{0x801FF71C, 8};
constexpr pot_table group_pot_4_users{0x801FF72C, 2};
constexpr pot_table group_pot_5{0x801FF730, 4};
constexpr pot_table group_pot_5_users{0x801FF738, 4};
constexpr pot_table group_pot_6{0x801FF740, 8};
constexpr pot_table group_pot_6_users{0x801FF750, 2};
constexpr pot_table group_pot_7{0x801FF754, 8};
constexpr pot_table group_pot_7_users{0x801FF764, 13};
// Match mode 13.
constexpr pot_table group_b_pot_1{0x801FF7A0, 12};
constexpr pot_table group_b_pot_2{0x801FF7B8, 12};
constexpr pot_table group_b_pot_2_places{0x801FF808, 12};
constexpr pot_table group_b_pot_3{0x801FF7D0, 27};
constexpr pot_table group_b_pot_3_places{0x801FF820, 24};
// ROM data of the front-end library's companion overlay: the seeding tables (signed bytes,
// 4g + p naming place p of group g) and the fixture rows of each mode category.
constexpr global_array<int8_t, 32> seeds_from_groups_32{0x802A2F8C};
constexpr global_array<int8_t, 16> seeds_from_groups_16{0x802A2FAC};
constexpr global_array<int8_t, 16> final_stage_seeds_16{0x802A2FBC};
constexpr global_array<int8_t, 8> final_stage_seeds_8{0x802A2FCC};
constexpr uint32_t fixtures_league_16 = 0x8029FB30;
constexpr uint32_t fixtures_league_32 = 0x8029FC20;
constexpr uint32_t fixtures_groups = 0x802A017C;
constexpr uint32_t fixtures_slot_groups = 0x802A01BC;
constexpr uint32_t fixtures_knockout_8 = 0x802A01D8;
constexpr uint32_t fixtures_knockout_mode13 = 0x802A0278;
constexpr uint32_t fixtures_knockout_4 = 0x802A0348;
} // namespace us::frontend::ram
// Front-end navigation: the go-to steps of the library (section 22) and of its helper overlay
// (section 26), the grid-choice round, and the neighbours of sections 19 and 22 they call. The
// plain go-to steps themselves are rows of their file's table and are reached by address.
namespace us::frontend::fn {
US_FN(stay_in_empty_step, 0x803AEEFC);
US_FN(select_exit_table_by_mode, 0x803B3568);
US_FN(finish_grid_choice, 0x803B3594);
US_FN(route_grid_choice, 0x803B3668);
US_FN(go_to_scene_group, 0x803B3994);
US_FN(load_pending_scene_group, 0x803B39C8);
US_FN(store_grid_progress, 0x803B3AB0);
US_FN(set_nav_flag_a, 0x8029BA00);
US_FN(get_nav_flag_a, 0x8029BA10);
US_FN(set_nav_flag_b, 0x8029BA20);
US_FN(get_nav_flag_b, 0x8029BA30);
US_FN(enter_competition_progress_kind0, 0x8029BA40);
US_FN(enter_competition_progress, 0x8029BA6C);
US_FN(probe_saved_data_and_clear_nav_flag, 0x8029BAAC);
US_FN(check_saved_data_then_enter, 0x8029BAF4);
US_FN(check_saved_data_then_enter_group_q, 0x8029BC50);
US_FN(settle_team_levels_then_go_to_a, 0x8029C148);
US_FN(settle_team_levels_then_go_to_b, 0x8029CD6C);
US_FN(enter_next_team_screen, 0x8029D388);
US_FN(enter_next_entry_screen_a, 0x8029D4D8);
US_FN(enter_next_entry_screen_b, 0x8029D5F8);
US_FN(skip_match_step, 0x8029D9FC);
// Kernel steps the navigation names.
US_FN(restart_front_end, 0x801B7940);
// Section 19: the pre-checks of three go-tos, the set-up some enter steps run, the fall-back
// step of the saved-data check, the byte-pair reset and the after-match routines.
US_FN(count_participants_top_two, 0x801F3670);
US_FN(count_participants_qualified, 0x801F3778);
US_FN(reset_bytes_8013087a_and_80130881, 0x801F54DC);
US_FN(goto_803bf984, 0x801F65F0);
US_FN(replay_saved_match_setup, 0x801F926C);
US_FN(simulate_match_result, 0x801FABE4);
US_FN(pick_ranked_players_random, 0x801FBEC8);
US_FN(draw_side_events_with_players, 0x801FE3A0);
US_FN(apply_random_player_changes, 0x801FE8DC);
US_FN(reroll_lineup_attribute1, 0x801FF27C);
// Section 22's shared screen helpers.
US_FN(run_after_match_progress, 0x803D0650);
US_FN(test_round_entry_flag, 0x803D1744);
US_FN(test_top_player_a, 0x803D17C8);
US_FN(test_top_player_b, 0x803D1864);
US_FN(set_team_level_bytes, 0x803D1900);
US_FN(clear_mode8_side_bytes, 0x803D19A8);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// Section 22's BSS: the flag and route words screens and go-tos pass choices through, the exit
// tables kept by the by-mode enter steps, and the deferred group load.
constexpr global<uint8_t> team_screen_entered{0x803F6B50};
constexpr global<uint32_t> route_word_a{0x803F6B54};
constexpr global<uint32_t> route_word_b{0x803F6B58};
constexpr global<uint32_t> route_word_c{0x803F6B5C};
constexpr global<uint32_t> route_word_d{0x803F6B64};
constexpr global<uint16_t> pending_group_bit{0x803F6B80};
constexpr global<uint32_t> pending_group_step{0x803F6B84};
// The load step a screen's "continue" returns to, and what the kernel's restart reads.
constexpr global<uint32_t> resume_goto_step{0x80131064};
constexpr global<uint8_t> pak_save_pending{0x80131068};
// Bytes the go-tos test or set.
constexpr global<uint8_t> skip_group_loads{0x8013105B};
using us::ram::competition_skip_flag; // the set-up block's byte (match_setup.hpp)
// 1 when the option menu is entered after the saved match set-up is replayed; the mode 6, 7
// and 13 starts clear it.
constexpr global<uint8_t> option_menu_after_saved_setup{0x800A08B0};
// 1 when the knockout round screen is entered to show results, 0 when entered for the next match.
constexpr global<uint16_t> knockout_round_results_view{0x800A085C};
// The source code of the player being edited (cleared when the edit screens are entered).
constexpr global<uint16_t> edited_player_source{0x80130B0A};
constexpr global<uint8_t> option_unlock_bits{0x8013615D};
// The grid-choice round: the choice (row * 8 + column), the "does not count" byte, the rounds per
// choice, the mask of completed choices and the save-record selector.
constexpr global<int8_t> grid_choice{0x80130ACE};
constexpr global<uint8_t> grid_round_void{0x80130ACF};
constexpr uint32_t grid_round_counts = 0x80130AD1;
constexpr global<uint16_t> grid_completed_mask{0x80130AE2};
constexpr global<uint8_t> grid_save_selector{0x80130AE4};
// Section 26: its two flags (BSS), its loop positions (initialised data), and what the loops and
// the skip-match step read and write.
constexpr global<int16_t> nav_flag_a{0x802A3840};
constexpr global<int16_t> nav_flag_b{0x802A3842};
constexpr global<int16_t> team_loop_index{0x802A1DF4};
constexpr global<int16_t> entry_loop_index{0x802A1DF6};
constexpr uint32_t competition_record_size = 434;
constexpr global<uint16_t> screen_entry_index{0x80188FD8};
constexpr global<uint8_t> skipped_match_entry_code{0x80130A6D};
} // namespace us::frontend::ram

// The kernel's expansion-memory entry and exit steps (section 17), and what they reach.
namespace us::frontend::fn {
US_FN(step_expansion_entry_a, 0x801BB640);
US_FN(step_expansion_enter_a, 0x801BB6AC);
US_FN(step_expansion_enter_b, 0x801BB6F0);
US_FN(step_expansion_entry_c, 0x801BB728);
US_FN(step_expansion_branch_c, 0x801BB788);
US_FN(step_expansion_load_c, 0x801BB7D0);
US_FN(step_expansion_enter_c, 0x801BB834);
US_FN(step_expansion_entry_d, 0x801BB86C);
US_FN(step_expansion_enter_d, 0x801BB8BC);
US_FN(step_expansion_entry_e, 0x801BB8F4);
US_FN(step_expansion_enter_e, 0x801BB940);
US_FN(step_expansion_entry_f, 0x801BB978);
US_FN(step_expansion_enter_f, 0x801BB9C4);
US_FN(step_expansion_enter_g, 0x801BB9FC);
US_FN(step_expansion_entry_h, 0x801BBA34);
US_FN(step_expansion_enter_h, 0x801BBA80);
US_FN(step_expansion_exit_restart, 0x801BBAB8);
US_FN(step_expansion_exit_files, 0x801BBAF4);
US_FN(step_expansion_exit_to_r, 0x801BBB28);
US_FN(step_expansion_exit_library, 0x801BBB5C);
US_FN(step_expansion_exit_load_r, 0x801BBB88);
US_FN(step_expansion_exit_enter_r, 0x801BBBC8);
// Overlay 62's routine the exit steps run before the library comes back.
US_FN(leave_career_mode, 0x80416AEC);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// Signed: 4 sends the third entry chain to the screen of `step_expansion_enter_h`.
constexpr global<int16_t> hub_entry_kind{0x8012BEFA};
// The exit tables (words of step addresses) the entry steps hand to the career's screens: the
// main screen, the match menu screen on its first and later entries, and the match-day screen
// before and after a match.
constexpr uint32_t career_screen_exits = 0x801E5434;
constexpr uint32_t match_menu_first_exits = 0x801E5450;
constexpr uint32_t match_menu_again_exits = 0x801E5458;
constexpr uint32_t match_day_exits = 0x801E5460;
constexpr uint32_t match_day_after_match_exits = 0x801E5468;
} // namespace us::frontend::ram

// The library's route words: how screens and go-tos pass a choice to later go-tos (section 22).
namespace us::frontend::fn {
US_FN(set_route_word_a, 0x803AC3E0);
US_FN(get_route_word_a, 0x803AC3F0);
US_FN(set_route_word_b, 0x803AC400);
US_FN(get_route_word_b, 0x803AC410);
US_FN(set_route_word_c, 0x803AC420);
US_FN(get_route_word_c, 0x803AC430);
US_FN(set_route_word_d, 0x803AF180);
US_FN(get_route_word_d, 0x803AF190);
} // namespace us::frontend::fn
// Conditional enter steps of the library and the neighbours they call.
namespace us::frontend::fn {
US_FN(leave_by_exit_1, 0x803AF69C);
US_FN(count_participants_in_round, 0x801F34A4);
US_FN(reset_squad_order_identity, 0x801F4424);
} // namespace us::frontend::fn
namespace us::frontend::ram {
constexpr global<uint8_t> double_round{0x8017BEB8};
constexpr global<uint8_t> leading_team_id{0x8017BEC2};
} // namespace us::frontend::ram

// Entering the front end: the entry chain, the dispatcher, the restart and the save path
// (section 17), and what they reach in the game kernel and the screen overlays.
namespace us::frontend::fn {
US_FN(step_entry_delay, 0x801B7680);
US_FN(enter_front_end, 0x801B76A4);
US_FN(step_entry_menu_tables, 0x801B76FC);
US_FN(step_entry_file_lists, 0x801B7728);
US_FN(dispatch_fe_entry_code, 0x801B777C);
US_FN(step_front_end_start, 0x801B77C0);
US_FN(step_restart_menu_tables, 0x801B7A00);
US_FN(step_restart_file_list, 0x801B7A2C);
US_FN(step_restart_enter, 0x801B7A58);
US_FN(step_save_go_group_r, 0x801B7A90);
US_FN(step_save_go_group_t, 0x801B7AB4);
US_FN(step_save_enter_screen, 0x801B7AE8);
US_FN(empty_entry_routine, 0x801B7B20);
US_FN(step_continue_stored_or_save, 0x801B7B28);
US_FN(queue_file_lists_0_4, 0x802D3A80);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// Word n is the entry step for front-end entry code n (kernel overlay data).
constexpr global_array<uint32_t, 21> fe_entry_table{0x801E52EC};
constexpr global<uint8_t> last_memory_byte{0x807FFFFF};
constexpr global<uint32_t> console_reset_type{0x8000030C};
} // namespace us::frontend::ram

// Skip-match, two-team series, team search and match-mode set-up steps of the library.
namespace us::frontend::fn {
US_FN(enter_mode6_setup, 0x803AC490);
US_FN(second_side_ahead, 0x803AE6D4);
US_FN(skip_match_step_b, 0x803AEFE0);
US_FN(find_first_team_then_load, 0x803AEA68);
US_FN(find_second_team_then_load, 0x803AEB70);
US_FN(restart_mode6_setup_afresh, 0x803AF120);
US_FN(restart_mode6_setup, 0x803AF154);
US_FN(start_mode7_competition, 0x803AF1A0);
US_FN(start_mode13_competition, 0x803AF1F8);
US_FN(enter_mode7_setup, 0x803AF2A0);
US_FN(find_first_team_then_go, 0x803B1EEC);
US_FN(find_second_team_then_go, 0x803B2010);
US_FN(skip_match_step_c, 0x803B2734);
// Section 19's result setter of a match that is not played.
US_FN(write_simulated_score, 0x801FADCC);
} // namespace us::frontend::fn
namespace us::frontend::ram {
constexpr global<uint16_t> first_pad_pressed{0x8013DF40};
constexpr uint32_t series_record_size = 1240;
constexpr global<uint8_t> search_team_b{0x80188F9C};
// Goals and points of a two-team series so far: side 0 goals, side 1 goals, side 0 points,
// side 1 points.
constexpr uint32_t series_totals = 0x801A2CC8;
// A byte of section 22's BSS that the mode 7 and 13 starts clear.
constexpr global<uint8_t> cleared_at_mode_start{0x803F6B60};
} // namespace us::frontend::ram
// The competition start, the series steps, the timed chains and the exits to a match.
namespace us::frontend::fn {
US_FN(restart_front_end_after_return, 0x803AC5F0);
US_FN(kept_team_differs_from_side0, 0x803AE020);
US_FN(set_up_mode10_match, 0x803AE18C);
US_FN(set_up_recorded_match_then_wait, 0x803AE89C);
US_FN(restore_team_records, 0x803AE8D4);
US_FN(leave_for_recorded_match, 0x803AE978);
US_FN(copy_side0_team_to_side1, 0x803AE9BC);
US_FN(confirm_then_leave_for_kind6, 0x803AE9E0);
US_FN(leave_for_kind6_or_11_match, 0x803AEA0C);
US_FN(confirm_then_wait_72_frames, 0x803AED70);
US_FN(start_competition_kind_1, 0x803AEF04);
US_FN(confirm_then_leave_for_kind16, 0x803B1D7C);
US_FN(leave_for_kind16_or_17_match, 0x803B1DA8);
US_FN(confirm_then_wait_for_next_entry, 0x803B21EC);
US_FN(confirm_then_hand_over_restart, 0x803B2218);
US_FN(leave_for_kind19_match, 0x803B224C);
US_FN(wait_before_kind10_restart, 0x803B2610);
US_FN(queue_kind10_restart, 0x803B2634);
US_FN(set_kind10_and_restart, 0x803B2658);
US_FN(go_to_front_end_restart, 0x803B2710);
US_FN(setup_match_from_competition_records, 0x801F8B24);
} // namespace us::frontend::fn

// Kernel routines the preset match set-up calls: a 434-byte record's match state and options
// into the match globals, and a player number's place in a team's default squad list.
namespace us::frontend::fn {
US_FN(restore_match_state, 0x801BBFA0);
US_FN(store_match_resume_record, 0x801BC18C);
US_FN(find_in_lineup_list, 0x801BC3A4);
} // namespace us::frontend::fn
// Computer-managed sides: the squad-change strategies' data, the formation and strategy
// decisions, the kernel's team manager with its match-state helpers, and the scripted menu input
// of section 26.
namespace us::frontend::fn {
US_FN(decide_formation_change, 0x803B7268);
US_FN(apply_decided_formation, 0x803B7E34);
US_FN(decide_strategy_change, 0x803B82E0);
US_FN(apply_decided_strategy, 0x803B891C);
// Kernel (section 17): match-state helpers, the manager and its menu drivers, the bookkeeping.
US_FN(restore_match_times, 0x801BC098);
US_FN(set_match_team_pointer, 0x801BC118);
US_FN(set_match_position_values, 0x801BC154);
US_FN(empty_match_state_hook, 0x801BC1E0);
US_FN(restore_side_flags, 0x801BC1E8);
US_FN(restore_team_rating, 0x801BC2A4);
US_FN(restore_saved_role_slots, 0x801BC2E4);
US_FN(restore_saved_fifth_role_slot, 0x801BC35C);
US_FN(is_valid_swap_pair, 0x801BC400);
US_FN(kernel_return_zero, 0x801BC474);
US_FN(front_end_delayed_step, 0x801BC47C);
US_FN(step_cpu_formation_input, 0x801BC948);
US_FN(step_cpu_wait_menu_then_swap, 0x801BCA0C);
US_FN(step_cpu_strategy_input, 0x801BCA60);
US_FN(step_cpu_marking_input, 0x801BCB24);
US_FN(step_cpu_wait_menu_closed, 0x801BCBC8);
US_FN(step_cpu_substitution, 0x801BCC10);
US_FN(check_cpu_change_timer, 0x801BCFB4);
US_FN(note_cpu_side_changes, 0x801BD0BC);
US_FN(check_team_change_flags, 0x801BD164);
US_FN(check_side_change_ready, 0x801BD230);
// Section 26: the scripted input steps.
US_FN(start_phase1_input, 0x8029DA70);
US_FN(run_phase1_script, 0x8029DB18);
US_FN(move_to_first_choice, 0x8029DB8C);
US_FN(run_phase2_confirm_script, 0x8029DC3C);
US_FN(wait_for_phase2, 0x8029DC84);
US_FN(move_to_second_choice, 0x8029DCD4);
US_FN(run_phase3_script, 0x8029DDEC);
US_FN(wait_for_phase3, 0x8029DE4C);
US_FN(move_to_first_swap_slot, 0x8029DEDC);
US_FN(play_next_group_script, 0x8029E160);
US_FN(play_previous_group_script, 0x8029E184);
US_FN(move_to_second_swap_slot, 0x8029E1A8);
US_FN(choose_next_swap, 0x8029E3FC);
US_FN(play_spare_move_script, 0x8029E630);
US_FN(play_cursor_up_script, 0x8029E654);
US_FN(play_cursor_down_script, 0x8029E678);
US_FN(play_cursor_wrap_script, 0x8029E69C);
US_FN(play_select_slot_script, 0x8029E6C0);
US_FN(play_confirm_swap_script, 0x8029E6E4);
US_FN(play_open_choice_script, 0x8029E708);
US_FN(play_phase1_page_script, 0x8029E72C);
US_FN(play_choice_up_script, 0x8029E750);
US_FN(play_choice_down_script, 0x8029E774);
US_FN(play_choice_wrap_script, 0x8029E798);
US_FN(finish_side_input, 0x8029E7BC);
US_FN(start_role_slot_choice, 0x8029E86C);
US_FN(move_to_role_menu, 0x8029E930);
US_FN(choose_list_direction, 0x8029EB84);
US_FN(choose_second_direction, 0x8029EC84);
US_FN(move_to_role_slot, 0x8029EE10);
US_FN(play_role_slot_script, 0x8029EF14);
US_FN(return_to_role_slot_choice, 0x8029EF40);
US_FN(continue_after_role_slot, 0x8029EF70);
US_FN(return_to_manager_after_swap, 0x8029F01C);
US_FN(end_side_input_by_phase, 0x8029F04C);
US_FN(check_input_script_abort, 0x8029F0EC);
US_FN(run_input_script, 0x8029F14C);
// Overlay 34's team-menu getters and overlay 36's line-up cursors.
US_FN(get_team_menu_page, 0x802BAB78);
US_FN(get_first_lineup_cursor, 0x802D1F64);
US_FN(get_second_lineup_cursor, 0x802D1F74);
US_FN(get_lineup_menu_choice, 0x802D1F84);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// Per side: the marker the tired-player and wrong-line strategies leave for the follow-up.
constexpr global_array<uint8_t, 2> follow_up_markers{0x80130A1C};
// The tired-player threshold's weights by time phase and by match situation (ROM data).
constexpr uint32_t tired_phase_weights = 0x803F1750;
constexpr uint32_t tired_situation_weights = 0x803F1758;
// The decisions' factor tables: by substitutions left, by rating step, and late categories.
constexpr uint32_t substitutions_left_factors = 0x803D37CC;
constexpr uint32_t rating_factors = 0x803D37DC;
constexpr global<double> late_category_factor{0x803F15E0};
// The manager: its job per side; the phase of the pre-match screens the scripts watch.
constexpr global_array<uint8_t, 2> manager_jobs{0x80130B38};
constexpr global<int8_t> input_context{0x80130880};
// The input records' pressed-buttons field, 28 bytes per side.
constexpr uint32_t pressed_buttons = 0x80148094;
constexpr uint32_t input_record_stride = 28;
// Section 26's data: the phase each side's script last started in, the chosen role slot.
constexpr global_array<int8_t, 2> script_start_phases{0x802A1E00};
constexpr global<int8_t> chosen_role_slot{0x802A3850};
// The scripts of the kernel's menu drivers.
constexpr uint32_t formation_menu_script = 0x801E59A4;
constexpr uint32_t strategy_menu_script = 0x801E59AC;
constexpr uint32_t marking_menu_script = 0x801E59B4;
// Match-state helpers: the resume record and the mode byte the times are raised by.
constexpr global<uint8_t> resume_time_mode{0x80130AD0};
} // namespace us::frontend::ram
// Competition standings and rankings, match set-up from the competition records, outcome
// records with the cup bracket, and the squads' status after a match (section 19).
namespace us::frontend::fn {
US_FN(build_result_key, 0x801FCF6C);
US_FN(rebuild_result_entries, 0x801FC95C);
US_FN(rank_third_placed_teams, 0x801FCE64);
US_FN(update_top_player_list_a, 0x801FD264);
US_FN(round_end_stub, 0x801FD2B8);
US_FN(build_top_player_list_a, 0x801FD2C0);
US_FN(fill_player_keys_a, 0x801FD57C);
US_FN(update_top_player_list_b, 0x801FD700);
US_FN(build_top_player_list_b, 0x801FD754);
US_FN(fill_player_keys_b, 0x801FDA44);
US_FN(pick_match_conditions, 0x801F8924);
US_FN(apply_pairing_side_flags, 0x801F8A38);
US_FN(pick_venue, 0x801F8A58);
US_FN(load_squads_for_user_match, 0x801F8FB4);
US_FN(prepare_lineups_for_match, 0x801F90A4);
US_FN(save_match_setup_record, 0x801F91AC);
US_FN(restore_match_setup_record, 0x801F920C);
US_FN(restore_team_tactics_table, 0x801F4490);
US_FN(restore_team_formation, 0x801F481C);
US_FN(restore_team_slot_bytes, 0x801F4B50);
US_FN(restore_user_controls, 0x801F4EBC);
US_FN(restore_player_conditions, 0x801FDF50);
US_FN(resolve_designated_player, 0x801FF52C);
US_FN(update_squads_after_match, 0x801FA238);
US_FN(store_formations_to_participants, 0x801F45F4);
US_FN(store_formation_choice_to_participants, 0x801F4954);
US_FN(store_team_setup_to_participants, 0x801F4C60);
US_FN(store_team_options_to_participants, 0x801F5078);
US_FN(get_designated_member, 0x801FF4D8);
US_FN(empty_post_match_side_hook, 0x801F4488);
US_FN(update_suspension, 0x801FDD24);
US_FN(update_injury_recovery, 0x801FE784);
US_FN(update_condition_recovery, 0x801FEF48);
US_FN(get_recovery_amount, 0x801FF244);
US_FN(store_player_status_entry, 0x801FDE84);
US_FN(record_match_outcome, 0x801F9754);
US_FN(adjust_outcome_for_empty_side, 0x801F9B88);
US_FN(record_team_result, 0x801FA35C);
US_FN(record_participant_statistics, 0x801FA608);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The player lists' debug text; the word that holds the debug message routine.
constexpr uint32_t top_list_debug_text = 0x801FFB58;
constexpr global<uint8_t> points_rule_setting{0x80136150};
// Match set-up: each side's participant record index, the venue, the conditions and their
// flag, the conditions' companion byte, and the replay gate.
constexpr global_array<uint8_t, 2> side_participant_indexes{0x80131011};
constexpr global<uint8_t> official_style{0x8013107A};
constexpr global<uint8_t> neutral_ground{0x80130A6C};
// Climate: a zone per venue (halfwords), two percentages per zone and month (24-byte rows).
constexpr uint32_t venue_climate_zones = 0x8009DB28;
constexpr uint32_t climate_percentages = 0x8009E204;
constexpr uint32_t climate_row_bytes = 24;
// Venues: one byte per database team; the special teams' 26-byte entries of each side.
constexpr uint32_t team_venues = 0x80079FA0;
constexpr uint32_t special_team_entries_side0 = 0x80130D6A;
constexpr uint32_t special_team_entries_side1 = 0x80130EA2;
constexpr uint32_t special_team_entry_bytes = 26;
// Per-side control bytes restored from and stored to the participant records.
constexpr uint32_t side_control_bytes = 0x8013086D;
// Condition recovery: a signed byte per player class, the five factors, the month table.
constexpr uint32_t class_recovery = 0x801FFC38;
constexpr global<double> recovery_k1{0x801FFC40};
constexpr global<double> recovery_k2{0x801FFC48};
constexpr global<double> recovery_k3{0x801FFC50};
constexpr global<double> recovery_k4{0x801FFC58};
constexpr global<double> recovery_k5{0x801FFC60};
constexpr uint32_t month_recovery = 0x8009E168;
} // namespace us::frontend::ram
// Section 19: adjusting the score of a settled match against the what-if standings.
namespace us::frontend::fn {
US_FN(adjust_settled_score, 0x801F9C40);
US_FN(try_winning_margins, 0x801F9E50);
US_FN(try_draw_scores, 0x801F9EEC);
US_FN(check_user_top_two_not_level, 0x801F9FB0);
US_FN(check_group_teams_1_2_not_level, 0x801FA044);
US_FN(check_group_teams_1_2_3_not_level, 0x801FA094);
US_FN(strip_common_goals, 0x801FA10C);
US_FN(narrow_to_one_goal, 0x801FA154);
US_FN(add_goal_to_winner, 0x801FA1D4);
US_FN(build_what_if_table, 0x801FCB90);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// Section 19's zero-filled data: side 0's group in what-if standings order, and the what-if
// rank of each team by its competition team index.
constexpr uint32_t what_if_entries = 48;
constexpr global_array<uint8_t, what_if_entries> what_if_order{0x801FFC70};
constexpr global_array<uint8_t, what_if_entries> what_if_rank{0x801FFCA0};
} // namespace us::frontend::ram
// Section 19: simulated results of matches settled without play.
namespace us::frontend::fn {
US_FN(apply_level_score_rule, 0x801FB228);
US_FN(add_extra_time_goal, 0x801FB2D0);
US_FN(add_extra_time_goal_period3, 0x801FB334);
US_FN(undo_extra_time, 0x801FB398);
US_FN(clear_shootout_goals, 0x801FB3D4);
US_FN(test_scores_differ, 0x801FB404);
US_FN(rate_match_outcome, 0x801FB438);
US_FN(test_low_scoring_pairing, 0x801FBC28);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The rating model's game data: 13 item codes with their weights, home bytes by team id, venue
// rows of 100 bytes, the two factors, the goal tables (16 bytes each) and the shoot-out pairs.
constexpr uint32_t result_items = 0x8009DE00;
constexpr uint32_t result_item_weights = 0x8009DE10;
constexpr uint32_t result_item_count = 13;
constexpr uint32_t home_bytes = 0x8009DF10;
constexpr uint32_t venue_rows = 0x8009DF74;
constexpr uint32_t venue_row_bytes = 100;
constexpr global<uint8_t> venue_row{0x8017BEB9};
constexpr global<double> venue_factor{0x801FFB48};
constexpr global<double> clear_result_margin{0x801FFB50};
constexpr uint32_t clear_win_loser_goals = 0x8009DE8C;
constexpr uint32_t clear_win_margins = 0x8009DE9C;
constexpr uint32_t low_scoring_margins = 0x8009DEAC;
constexpr uint32_t draw_goals = 0x8009DEBC;
constexpr uint32_t narrow_win_loser_goals = 0x8009DECC;
constexpr uint32_t goal_table_bytes = 16;
constexpr uint32_t shootout_pairs = 0x801FFB38;
constexpr uint32_t shootout_pair_count = 8;
} // namespace us::frontend::ram
// Section 19: the post-match sequence that records the played match and settles the rest of
// the round.
namespace us::frontend::fn {
US_FN(settle_league_round_after_match, 0x801F9328);
US_FN(settle_open_league_matches, 0x801F938C);
US_FN(simulate_league_match, 0x801F94B0);
US_FN(settle_round_after_match, 0x801F9530);
US_FN(settle_round_until_user_match, 0x801F958C);
US_FN(simulate_competition_match, 0x801F9BB8);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The league of match mode 8: per match of the round, its status (1 = settled by the
// competition logic) and its decided flag; the setting that leaves out cautions.
constexpr uint32_t league_matches = 4;
constexpr global_array<uint8_t, league_matches> league_match_status{0x8017BEBA};
constexpr global_array<uint8_t, league_matches> league_match_decided{0x8017BEBE};
constexpr global<uint8_t> no_league_cautions{0x8013614D};
} // namespace us::frontend::ram
// Section 19: goal events of matches settled without play.
namespace us::frontend::fn {
US_FN(rank_scorers, 0x801FC2FC);
US_FN(rank_assistants, 0x801FC62C);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The 64-byte ranking area: the scorer list at its start, the assistant list 21 bytes on.
constexpr uint32_t ranking_area = 0x801FFCD0;
constexpr uint32_t ranking_area_bytes = 64;
constexpr uint32_t scorer_list = ranking_area;
constexpr uint32_t assistant_list = ranking_area + 0x15;
// Goal events' game data: the scorer depths, and per list its items, weights and bonuses.
constexpr uint32_t scorer_depths = 0x8009DE4C;
constexpr uint32_t scorer_depth_count = 64;
constexpr uint32_t scorer_items = 0x8009DE20;
constexpr uint32_t scorer_item_weights = 0x8009DE2C;
constexpr uint32_t scorer_line_bonuses = 0x8009DE38;
constexpr uint32_t scorer_slot_bonuses = 0x8009DE40;
constexpr uint32_t assistant_items = 0x8009DEDC;
constexpr uint32_t assistant_item_weights = 0x8009DEE4;
constexpr uint32_t assistant_line_bonuses = 0x8009DEEC;
constexpr uint32_t assistant_slot_bonuses = 0x8009DEF4;
} // namespace us::frontend::ram
// Section 19: player events of matches settled without play.
namespace us::frontend::fn {
US_FN(rank_lineup_for_cautions, 0x801FE148);
US_FN(rank_lineup_for_injuries, 0x801FED40);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The caution and injury lists of the ranking area, and the events' game data: condition loss
// by line, caution counts and pick depths (two rows of 16), and the injury factor.
constexpr uint32_t caution_list = ranking_area + 0x2A;
constexpr uint32_t injury_list = ranking_area + 0x35;
constexpr uint32_t condition_losses = 0x801FFC68;
constexpr uint32_t caution_counts = 0x801FFBF0;
constexpr uint32_t caution_depths = 0x801FFC10;
constexpr global<double> injury_factor{0x801FFC30};
} // namespace us::frontend::ram
// Section 19: the competition screens' queries, the rewards and small services.
namespace us::frontend::fn {
US_FN(is_team_out_of_round, 0x801F3550);
US_FN(best_participant_final_place, 0x801F5E60);
US_FN(best_participant_current_place, 0x801F5F78);
US_FN(get_competition_winner_team, 0x801F6090);
US_FN(get_user_progress_value, 0x801F6100);
US_FN(user_did_not_win, 0x801F6140);
US_FN(user_not_in_final_pair, 0x801F61AC);
US_FN(get_mode_category_class, 0x801FF668);
US_FN(grant_cup_reward_option, 0x801F38E8);
US_FN(grant_league_reward_team, 0x801F6584);
US_FN(backup_team_records, 0x801F3950);
US_FN(run_option_byte_resets, 0x801F54F8);
US_FN(visit_each_team, 0x801FF5E4);
US_FN(do_nothing_801f5d60, 0x801F5D60);
US_FN(do_nothing_801ff634, 0x801FF634);
// The go-to step that runs another load step of group S.
US_FN(load_s_goto_802acb04_b, 0x801F7080);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The bracket's round ranges (first slot, slot count per round), one pair for category 6 and
// one for the others; the competition kind byte; the settings bytes the rewards write; the
// backup of both team records in the library's work memory.
constexpr global_array<uint8_t, 8> round_first_slot{0x801FF980};
constexpr global_array<uint8_t, 8> round_slot_count{0x801FF988};
constexpr global_array<uint8_t, 4> round_first_slot_c6{0x801FF990};
constexpr global_array<uint8_t, 4> round_slot_count_c6{0x801FF994};
constexpr global<uint8_t> cup_reward_option{0x80136155};
constexpr global<uint8_t> league_reward_team{0x80136149};
} // namespace us::frontend::ram
// Section 22: the league of match mode 8, its fixtures, round bookkeeping and record identity.
namespace us::frontend::fn {
US_FN(build_round_fixtures, 0x803D0F8C);
US_FN(build_round_pairings, 0x803D0F64);
US_FN(count_set_bytes_8017bebe, 0x803D1590);
US_FN(clear_decided_flags, 0x803D15FC);
US_FN(set_match_status_flags, 0x803D1674);
US_FN(count_played_matches, 0x803D1A14);
US_FN(get_current_match_status, 0x803D19E4);
US_FN(set_mapped_team_id, 0x803D14E0);
US_FN(reset_records_identity, 0x803D1318);
// The league's resets and appearance record.
US_FN(record_match_appearances, 0x803D16F0);
US_FN(reset_team_record_result_entries, 0x803D0B34);
US_FN(reset_participant_blocks, 0x803D0A6C);
US_FN(clear_player_entry_halfwords, 0x803D0C20);
US_FN(clear_player_entry_bytes, 0x803D0CB4);
US_FN(make_round_fixtures, 0x803D12AC);
// The league's stage work and the order of a round's pairs.
US_FN(init_mode8_league, 0x803D0840);
US_FN(setup_mode8_league_teams, 0x803D0E98);
US_FN(copy_teams_to_participants, 0x803D0D48);
US_FN(move_participant_pairs_first, 0x803D11A0);
} // namespace us::frontend::fn
namespace us::frontend::ram {
// The fixture tables of 4, 6 and 8 teams (a row per round of {home slot, away slot} pairs), a
// screen's own round pairs, and the slot map from team slot to competition team record.
constexpr uint32_t fixtures_4 = 0x803F0960, fixtures_6 = 0x803F096C, fixtures_8 = 0x803F098C;
constexpr uint32_t screen_round_pairs = 0x80130A6E;
constexpr global_array<uint16_t, 8> mode8_slot_map{0x803FA150};
constexpr global<int8_t> mode8_user_match{0x8017BEA9};
// One saved-squad flag per participant record.
constexpr global_array<uint8_t, 8> saved_squad_flags{0x80130844};
} // namespace us::frontend::ram
// Section 22: the mode-8 side bytes (two pairs) and their update.
namespace us::frontend::fn {
US_FN(update_mode8_side_bytes, 0x803D1968);
} // namespace us::frontend::fn
namespace us::frontend::ram {
constexpr global_array<uint8_t, 4> mode8_side_bytes{0x8013104E};
// The option menu's last choice outside match mode 8, and each side's last cursor in it.
constexpr global<uint8_t> saved_option_choice = ::us::ram::saved_option_choice;
constexpr global_array<uint8_t, 2> mode8_last_choice{0x8013104C};
// Match mode 8's turn bytes of the team statistics screen: each side's pending and served
// marks, which the screen advances as it leaves.
constexpr global_array<uint8_t, 4> mode8_stats_turn{0x80131054};
} // namespace us::frontend::ram
// Section 19: the progress routines of the tournaments and of the mode-6 league, and the
// preparation of competition matches; section 22's preparation of the mode-8 league's match.
namespace us::frontend::fn {
US_FN(run_league_stage, 0x801F39F4);
US_FN(setup_special_team_challenge, 0x801F2DF4);
US_FN(setup_special_team_100_match, 0x801F3428);
US_FN(prepare_next_competition_match, 0x801F5B70);
US_FN(prepare_playoff_match, 0x801F5BFC);
US_FN(clear_lineup_attr_bit1_both_sides, 0x801F5CB4);
US_FN(call_func_801F551C_on_130a6e, 0x801FF640);
US_FN(prepare_competition_match, 0x803D12D8);
} // namespace us::frontend::fn

// Section 17's routine at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::frontend::s17::fn {
US_FN(reset_sprite_scripts, 0x801B00B0);
US_FN(set_motion_start, 0x801B298C);
US_FN(reset_block_pools, 0x801B68DC);
US_FN(map_pad_to_menu_code6, 0x801B7F94);
US_FN(get_kernel_table_word, 0x801BB54C);
US_FN(set_number_palette, 0x801BBE44);
} // namespace us::frontend::s17::fn

// Section 21's routine at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::frontend::s21::fn {
US_FN(place_left_of_screen, 0x801F2AF0);
US_FN(end_intro_after_456, 0x801F3098);
US_FN(intro_empty_step, 0x801F30C4);
US_FN(start_intro, 0x801F30F4);
US_FN(intro_yield, 0x801F31F8);
} // namespace us::frontend::s21::fn

// Section 19's routine at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::frontend::s19::fn {
US_FN(run_tournament_stage, 0x801F2AF0);
US_FN(reset_knockout_bracket, 0x801F31F8);
US_FN(copy_slot_bytes_to_participants, 0x801F4A7C);
} // namespace us::frontend::s19::fn

// Section 21's data at an overlay slot that another section shares: each section keeps its
// own constant there, in its own namespace.
namespace us::frontend::s21::ram {
constexpr uint32_t intro_file_list = 0x801F5E84;
} // namespace us::frontend::s21::ram

// The boot pak menu's message step (section 21) lies where the tactics module keeps its stick
// window bounds.
namespace us::frontend::s21::fn {
US_FN(show_pak_message, 0x801F3358);
// Its second option's step lies where the tactics module keeps the kick elevation it plans.
US_FN(show_pak_option_1, 0x801F3490);
// Its frame's step lies where the tactics module keeps the free-kick pass's spin offset.
US_FN(show_pak_menu_frame, 0x801F3248);
} // namespace us::frontend::s21::fn
namespace us::frontend::fn {
using s21::fn::show_pak_menu_frame;
using s21::fn::show_pak_message;
using s21::fn::show_pak_option_1;
} // namespace us::frontend::fn
