#pragma once
// Game addresses of the front-end kernel (section 17): its routines (`fn`) and its globals (`ram`).
#include <cstdint>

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
US_FN(reset_block_pools, 0x801B68DC);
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
US_FN(reset_sprite_scripts, 0x801B00B0);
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
US_FN(place_sprite, 0x801B0924);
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
US_FN(set_motion_start, 0x801B298C);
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
US_FN(set_number_palette, 0x801BBE44);
US_FN(func_801BBE74_ovl_2E0D90, 0x801BBE74);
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
US_FN(return_zero_801bdb78, 0x801BDB78);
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
US_FN(map_pad_to_menu_code6, 0x801B7F94);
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
US_FN(set_mode_byte_130832, 0x801B87B4);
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
US_FN(sound_cue_return_801ba828, 0x801BA828);
US_FN(sound_cue_return_801ba830, 0x801BA830);
US_FN(sound_cue_return_801ba838, 0x801BA838);
US_FN(sound_cue_return_801ba840, 0x801BA840);
US_FN(request_sound_2306, 0x801BA848);
US_FN(request_sound_26, 0x801BA864);
US_FN(request_sound_24, 0x801BA880);

// Section 18's set-up, run right after the section is loaded into its own slot.
US_FN(run_variant_patches_s18, 0x801EFD90);

// Re-marks a side's selected players after its marks were cleared.
US_FN(rebuild_side_selection, 0x803B4C94);

} // namespace us::frontend::fn

namespace us::frontend::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// The task kernel (`fe_task_list`). The run list's head is initialised data holding record 0,
// the root; the kernel never writes it.
constexpr global<uint32_t> fe_task_list_head{0x80079EB0};
constexpr global<uint32_t> fe_task_free_head{0x80079EB8};
constexpr global<uint16_t> fe_task_live_count{0x80079EBC};
// The running front-end task; its object is the task's word +0x14.
constexpr global<uint32_t> current_task{0x801EF9D0};
constexpr global<uint32_t> script_variable_record{0x801EF9D4};
constexpr global<uint16_t> fe_steps_run{0x801EF9D8};

// Work-block pools: free-list heads (-1 = empty) and in-use counts, per pool.
constexpr global_array<uint32_t, 3> block_pool_heads{0x801E59F0};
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
constexpr global<uint8_t> all_controllers_in_use{0x80130880};

// Menu grids and the menu position.
constexpr global<uint8_t> menu_level1{0x80130831};
constexpr global<uint8_t> menu_level2{0x80130832};
constexpr global<uint8_t> menu_level3{0x80130833};
constexpr uint32_t box_image_entry = 0x801BE440;
constexpr uint32_t box_image_word = 0x801BE44C;
constexpr uint32_t box_colour_table = 0x801BE458;

// Palette animations: the palette copy of the 2D graphics, 16 banks of 16 colours.
constexpr uint32_t palette_copy = 0x801465C8;

// Front-end sprites: the script slot the operand fetchers advance, the scripts' register, the
// default scripts every new sprite starts with, and the front end's status and stage.
constexpr global<uint32_t> script_slot{0x801E59E0};
constexpr global<int16_t> script_register{0x801E59E4};
constexpr uint32_t default_motion_script = 0x801E5290;
constexpr uint32_t default_command_script = 0x801E529C;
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
constexpr global<int8_t> players_setting{0x80136140};

// Team screens: the two team records (team id at +0, flags word at +0xEA8), the squad table,
// model instances, the screen mapping constants, the colour codes and the second-colour bytes.
constexpr uint32_t team_records = 0x801A80CC;
constexpr uint32_t team_record_bytes = 4584;
constexpr uint32_t team_flags_offset = 0xEA8;
constexpr uint32_t squad_table = 0x80127CC0;
constexpr uint32_t model_instances = 0x801A305C;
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
constexpr global<int16_t> model_height_half{0x80131072};
constexpr global<uint32_t> short_model_word{0x800A0678};

// 1 while the front end has the looping effect 2306 running.
constexpr global<uint8_t> sound_2306_playing{0x80130838};

} // namespace us::frontend::ram
