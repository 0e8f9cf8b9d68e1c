#pragma once
// Game addresses of the engine library: its routines (`fn`) and its globals and data (`ram`).
#include <cstdint>

#include "us_common/competition.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::engine::fn {

// Game state record and boot set-up.
US_FN(queue_standard_file_list, 0x800076F0);
US_FN(set_image_descriptor_table, 0x80007720);
US_FN(init_game_state, 0x800086F0);
US_FN(init_video_state, 0x80008770);
US_FN(apply_screen_mode, 0x800087FC);
US_FN(load_texrect_overlay_once, 0x800088F4);
US_FN(select_viewports, 0x80008974);
US_FN(init_engine_defaults, 0x8000AEC0);
US_FN(set_default_team_ids, 0x8000AFB0);

// Sprite records.
US_FN(set_sprite_by_id, 0x80007738);
US_FN(apply_image_descriptor, 0x8000776C);
US_FN(set_sprite_by_group_entry, 0x800077D0);
US_FN(set_sprite_word30_from_list, 0x80007810);
US_FN(reset_all_sprites, 0x80008480);
US_FN(reset_sprites_from_5, 0x800084E0);
US_FN(reset_layer_fade_colour, 0x80008500);
US_FN(reset_sprite_range, 0x80008524);
US_FN(reset_sprite, 0x80008594);
US_FN(find_free_sprite_in_group, 0x800085F4);
US_FN(init_screen_rect, 0x80008668);
US_FN(set_sprite_image, 0x8000A4F4);
US_FN(get_image_word8, 0x8000A524);
US_FN(set_sprite_word30, 0x8000A554);
US_FN(set_sprite_position, 0x8000A55C);
US_FN(set_sprite_rgb, 0x8000A568);
US_FN(hide_sprite, 0x8000A578);
US_FN(show_sprite, 0x8000A580);
US_FN(clear_sprite_word30, 0x8000A58C);
US_FN(set_sprite_layer, 0x8000A594);
US_FN(set_sprite_sort_key, 0x8000A59C);
US_FN(set_sprite_scale, 0x8000A5A4);
US_FN(hide_sprite_chain, 0x8000A5B0);
US_FN(set_sprite_chain_state2, 0x8000A5D4);
US_FN(set_sprite_state2, 0x8000A5F8);
US_FN(hide_sprite_2, 0x8000A604);
US_FN(set_clip_window, 0x8000A60C);
US_FN(get_sprite_position, 0x8000A650);

// Math helpers.
US_FN(atan2_by_table, 0x80007850);
US_FN(atan2_continued_fraction, 0x80007A30);
US_FN(fmod_double, 0x8000996C);
US_FN(clamp_int, 0x800099D0);
US_FN(clamp_float, 0x800099F8);
US_FN(wrap_int_to_range, 0x80009A30);
US_FN(wrap_int_to_count, 0x80009BA8);
US_FN(add_clamped_u8, 0x80009CE0);
US_FN(add_clamped_u8_b, 0x80009D24);
US_FN(add_clamped_u16, 0x80009D68);
US_FN(subtract_clamped_u16, 0x80009DA4);
US_FN(clamp_to_u8, 0x80009DE0);
US_FN(clamp_to_u16, 0x80009E10);
US_FN(fabs_float, 0x80009EC4);
US_FN(weighted_sum_3_2_1, 0x8000AE10);

// Random numbers.
US_FN(seed_random_from_time, 0x80008F20);
US_FN(next_lfsr16, 0x80008F54);
US_FN(next_lfsr16_mod2, 0x80008F98);
US_FN(next_lfsr16_mod4, 0x80008FB8);
US_FN(next_lfsr16_mod8, 0x80008FD8);
US_FN(next_lfsr16_mod16, 0x80008FF8);
US_FN(next_lcg_random, 0x80009018);
US_FN(get_random_fraction, 0x80009044);
US_FN(get_random_below_u16, 0x8000909C);
US_FN(get_random_float, 0x80009120);
US_FN(shuffle_halfwords, 0x80009154);
US_FN(make_shuffled_sequence, 0x800091F4);

// Sorting and ranking.
US_FN(rank_entry_ascending, 0x80009254);
US_FN(rank_entry_descending, 0x800092DC);
US_FN(clear_sort_table, 0x80009364);
US_FN(sort_entries_recursive, 0x80009388);
US_FN(insertion_sort_entries, 0x800096D8);
US_FN(init_permutation, 0x800097B0);
US_FN(permutation_to_index, 0x80009800);
US_FN(index_to_permutation, 0x800098B8);

// Sprite draw lists.
US_FN(insertion_sort_by_key, 0x80008A70);
US_FN(quicksort_by_key, 0x80008B14);
US_FN(collect_layer_sort_keys, 0x80008CCC);
US_FN(sort_layer_list, 0x80008D28);
US_FN(build_layer_lists, 0x80008D8C);
US_FN(clear_layer_counts, 0x80008E7C);
US_FN(clear_layer_lists, 0x80008EA8);
US_FN(clear_layer_sort_flags, 0x80008EC4);

// Byte blocks and checksums.
US_FN(clear_bytes, 0x80008690);
US_FN(copy_bytes, 0x800086B4);
US_FN(fill_bytes_ff, 0x80009E30);
US_FN(copy_bytes_b, 0x80009E5C);
US_FN(bytes_differ, 0x80009E8C);
US_FN(sum_bytes, 0x80009EE4);
US_FN(crc32_bytes, 0x80009F14);

// Screen objects, task calls and object scale.
US_FN(create_screen_object, 0x8000A0A0);
US_FN(attach_object_model, 0x8000A138);
US_FN(set_object_screen_position, 0x8000A154);
US_FN(set_object_scale_by_index, 0x8000A3C4);
US_FN(get_object_scale_entry, 0x8000A404);
US_FN(set_object_flag_4000, 0x8000A49C);
US_FN(clear_object_flag_4000, 0x8000A4AC);
US_FN(set_object_scale, 0x8000A4C0);
US_FN(set_object_flag_80, 0x8000A4D0);
US_FN(clear_object_flag_80, 0x8000A4E0);
US_FN(reset_screen_object_pools, 0x8000C0DC);
US_FN(set_object_uniform_scale, 0x8000FC38);
US_FN(call_with_task_object, 0x8000FC50);
US_FN(call_task_table_entry, 0x8000FC88);

// Compressed file streaming and the byte-code decoder.
US_FN(decode_bytecode_block, 0x80007C90);
US_FN(stream_compressed_file, 0x80007DE8);
US_FN(next_stream_byte, 0x80008350);
US_FN(refill_stream_buffer, 0x800083D0);
US_FN(empty_stream_routine, 0x80008470);

// The decompressor overlay (section 25): the allocation routines the decoding library calls and
// the arena allocator; its driver, inflate_rom_file, is in us::engine::s25::fn.
US_FN(decoder_free, 0x80281E7C);
US_FN(decoder_calloc, 0x80281EAC);
US_FN(init_zeroed_arena, 0x802851B0);
US_FN(arena_alloc, 0x802851E0);
US_FN(arena_alloc_top, 0x802852CC);
US_FN(arena_free, 0x802853E0);

// Engine routines of later topics that the boot set-up calls.
US_FN(reset_bytes_8013087a, 0x8000DF1C);
US_FN(clear_bytes_8013086d_and_reset_controls, 0x8000F120);
US_FN(copy_team_byte_0b_both, 0x8000F28C);
US_FN(fill_table_800caae0, 0x8000F318);
US_FN(stop_fade, 0x8000F550);
US_FN(clear_save_buffers, 0x80018A1C);

// Team records, squads, player records, line-ups and player data.
US_FN(copy_team_orders_to_lineups, 0x8000A664);
US_FN(copy_team_order_to_lineup, 0x8000A6AC);
US_FN(store_lineups_to_teams, 0x8000A734);
US_FN(clamp_team_value_by_attr7_current_side, 0x8000A794);
US_FN(clamp_team_value_by_attr7, 0x8000A7BC);
US_FN(test_player_attr7_bit_4, 0x8000A880);
US_FN(test_player_attr7_bits_3, 0x8000A8AC);
US_FN(test_player_attr7_bit_1, 0x8000A8D8);
US_FN(test_player_attr11_set, 0x8000A900);
US_FN(test_player_attr5_below_3, 0x8000A92C);
US_FN(test_player_attr14_bit_1_clear, 0x8000A958);
US_FN(test_player_attr15_bit_2_clear, 0x8000A984);
US_FN(test_player_attr_chain_short, 0x8000A9B0);
US_FN(test_player_attr7_chain, 0x8000AA5C);
US_FN(mark_players_attr7_bit_2, 0x8000AB1C);
US_FN(set_player_flag61_bit1, 0x8000ABB8);
US_FN(clear_player_flag61_bit1, 0x8000ABEC);
US_FN(clear_side_flag61_bit1, 0x8000AC20);
US_FN(set_player_flag61_bit2, 0x8000AC60);
US_FN(clear_player_flag61_bit2, 0x8000AC8C);
US_FN(restore_player_flag61_bit2, 0x8000ACB8);
US_FN(reset_side_flag61_bit2, 0x8000AD68);
US_FN(is_own_squad_team_100_to_102, 0x8000AE34);
US_FN(is_not_team_100_to_105, 0x8000AE80);
US_FN(is_not_byte_102, 0x8000AE94);
US_FN(test_byte_100_to_105, 0x8000AEA8);
US_FN(fill_both_team_player_lists, 0x8000CA7C);
US_FN(fill_team_player_lists, 0x8000CAA0);
US_FN(run_team_setup_steps, 0x8000CBC0);
US_FN(build_default_squads_0_to_105, 0x8000CBF4);
US_FN(build_default_squads_100_to_105, 0x8000CC64);
US_FN(reset_edit_team_squads, 0x8000CCC8);
US_FN(build_default_squads_0_to_99, 0x8000CD50);
US_FN(reset_special_team_squads, 0x8000CDC8);
US_FN(load_team_squads, 0x8000CE50);
US_FN(load_team_squad, 0x8000CE74);
US_FN(build_squad_byte_table, 0x8000CF44);
US_FN(build_squad_byte_table_0_105, 0x8000CF70);
US_FN(build_squad_byte_table_106_108, 0x8000CFB8);
US_FN(build_squad_byte_table_109_111, 0x8000D000);
US_FN(store_squad_bytes_of_team, 0x8000D048);
US_FN(set_squad_half10_low_bits_both, 0x8000D128);
US_FN(set_squad_half10_low_bits, 0x8000D14C);
US_FN(reset_team_orders, 0x8000D330);
US_FN(reset_team_order, 0x8000D370);
US_FN(run_side_setup_both, 0x8000D3C8);
US_FN(build_side_slot_list, 0x8000D3EC);
US_FN(pick_team_index_from_table, 0x8000D4E4);
US_FN(restore_lineups_from_copy, 0x8000D7F0);
US_FN(copy_side_setup_bytes_to_teams, 0x8000D878);
US_FN(copy_side_byte_to_teams, 0x8000D928);
US_FN(clear_unusable_slot_bytes_both, 0x8000DDEC);
US_FN(clear_unusable_slot_bytes, 0x8000DE34);
US_FN(reset_team_byte_pairs_11c0, 0x8000E92C);
US_FN(build_team_summaries, 0x8001034C);
US_FN(build_team_summary, 0x80010370);
US_FN(get_team_formation_index, 0x80010754);
US_FN(get_formation_entry, 0x80010788);
US_FN(get_formation_entry_of_block, 0x800107D0);
US_FN(get_formation_entry_byte5, 0x80010830);
US_FN(get_formation_entry_bit7_of_byte4, 0x80010854);
US_FN(get_squad_source_team, 0x8001087C);
US_FN(get_squad_player_index, 0x800108BC);
US_FN(get_lineup_position_code, 0x800108FC);
US_FN(get_position_icon_code, 0x80010988);
US_FN(get_lineup_player_value31, 0x80010A00);
US_FN(get_lineup_player_attr_block, 0x80010A38);
US_FN(get_lineup_player_attribute, 0x80010AAC);
US_FN(get_player_attribute_level, 0x80010AE8);
US_FN(get_player_attribute, 0x80010B3C);
US_FN(get_block_attribute, 0x80010B60);
US_FN(set_block_attribute, 0x80010CA0);
US_FN(get_player_by_lineup_slot, 0x80010EE8);
US_FN(get_player_by_team_order, 0x80010F58);
US_FN(get_lineup_player_value, 0x80010FBC);
US_FN(get_player_by_lineup_slot_b, 0x80010FF8);
US_FN(get_team_player_record, 0x80011068);
US_FN(get_player_item, 0x800110B4);
US_FN(count_bits_capped, 0x80011234);
US_FN(load_word, 0x800112A0);
US_FN(get_position_rating, 0x800112A8);
US_FN(compute_weighted_rating, 0x80011430);
US_FN(get_squad_member_data, 0x800136D0);
US_FN(get_player_data, 0x80013728);
US_FN(get_comp_team_squad_entry, 0x80013860);
US_FN(get_squad_entry_address, 0x800138C0);
US_FN(get_player_data_item, 0x800138F8);
US_FN(get_team_player_item, 0x80013934);
US_FN(get_squad_member_item, 0x800139A0);
US_FN(get_team_player_nibble, 0x800139DC);
US_FN(get_comp_team_member_item, 0x80013A4C);
US_FN(dispatch_player_code, 0x80013A94);
US_FN(get_squad_member_stub, 0x8001621C);
US_FN(return_zero_c, 0x8001627C);
US_FN(clear_flag_and_seed_shift_random, 0x80016424);
US_FN(clear_player_data, 0x800164B0);
US_FN(set_special_player_pointer, 0x80016584);
US_FN(clear_lineup_player, 0x800165AC);
US_FN(set_indexed_flag_byte, 0x8001664C);
US_FN(get_appearance_code_a, 0x80016864);
US_FN(get_appearance_code_b, 0x8001694C);
US_FN(select_edit_team_set, 0x80016A80);
// Engine routines of other topics that the team routines call.
US_FN(get_434_record_byte0, 0x80012DC0);
US_FN(store_options_to_save, 0x8001BB30);
US_FN(find_byte_in_list_800d1380, 0x8001BDEC);
// Engine routines the front-end kernel calls (input repeat set-up, duration scaling).
US_FN(scale_repeat_for_mode, 0x8000C184);
US_FN(set_side_curve_flags, 0x800100E8);
US_FN(update_input_repeat_flags, 0x800146B8);
US_FN(test_flag80148100_bit08, 0x8000C170);
// Screen fades and the fade-object list (stop_fade is listed above).
US_FN(start_fade_level_up, 0x8000F5C8);
US_FN(start_fade_level_down, 0x8000F630);
US_FN(start_fade_mode3, 0x8000F6A0);
US_FN(start_fade_mode3_down, 0x8000F708);
US_FN(start_object_fade_out, 0x8000F778);
US_FN(start_object_fade_in, 0x8000F818);
US_FN(get_fade_level, 0x8000F8BC);
US_FN(get_fade_end_count, 0x8000F8CC);
US_FN(update_fade, 0x8000F8DC);
US_FN(step_fade_level, 0x8000FA74);
US_FN(clear_fade_objects, 0x8000FB54);
US_FN(add_to_slot_table, 0x8000FBB4);
US_FN(add_object_entry_800a789c, 0x8000FBEC);
// The screen transition byte the replay viewer waits on, whose game address is not known.
US_FN(get_byte_800a781d, 0xC0143070);

// Mode bytes, competition lookups, player levels and the match set-up.
US_FN(get_mode_category, 0x80010644);
US_FN(compute_mode_category, 0x8001068C);
US_FN(classify_index_band, 0x80012DF0);
US_FN(clear_byte_8013087f_if_equal, 0x8000DF44);
US_FN(test_bytes_8013087e_clear, 0x800105F4);
US_FN(reset_entry_counters, 0x8000D574);
US_FN(test_entry_bit, 0x8000D5D4);
US_FN(count_current_entry, 0x8000D5F4);
US_FN(reset_state_bytes_80130a1c, 0x80010258);
US_FN(reset_word_tables_80130a2c, 0x8001028C);
US_FN(reset_state_tables, 0x800102FC);
US_FN(reset_bytes_80130881_pair, 0x80010320);
US_FN(find_434_record_by_byte0, 0x80012D44);
US_FN(lookup_1240_record_by_id, 0x80012BEC);
US_FN(lookup_1240_record_alt, 0x80012AD4);
US_FN(find_1240_record_for_slot, 0x80012CA4);
US_FN(compare_1240_record_lookups, 0x80012CD8);
US_FN(test_1240_record_alt_pair, 0x80012B80);
US_FN(compare_434_result_entries, 0x80012E20);
US_FN(classify_result_pair, 0x80012EC4);
US_FN(curve_value, 0x8001211C);
US_FN(init_record_curves, 0x80012214);
US_FN(init_side_curves, 0x80012390);
US_FN(side_curve_value, 0x8001250C);
US_FN(side_curve_sum, 0x80012570);
US_FN(player_curve_value, 0x8001268C);
US_FN(average_player_curve, 0x800127E8);
US_FN(average_player_curves, 0x80012898);
US_FN(average_curves_first_eleven, 0x800129A8);
US_FN(average_curves_substitutes, 0x800129EC);
US_FN(average_curves_squad, 0x80012A30);
US_FN(curve_to_fraction, 0x80012A74);
US_FN(curve_to_fraction_107, 0x80012AA4);
US_FN(get_side_setting_table_byte, 0x80010618);
US_FN(set_player_levels, 0x80011678);
US_FN(set_player_levels_by_setting, 0x80011588);
US_FN(set_player_levels_both_sides, 0x8001162C);
US_FN(level_flag_rule_applies, 0x80011EE8);
US_FN(rate_eligible_lineup_player, 0x80013B2C);
// The level rules' name for the same routine.
inline constexpr ::us::routine_id get_player_value = rate_eligible_lineup_player;
US_FN(count_lineup_changes, 0x8000E9C0);
US_FN(record_lineup_changes, 0x8000EA20);
US_FN(save_lineups, 0x8000EC38);
US_FN(copy_team_setup_bytes_to_sides, 0x8000ECC0);
US_FN(copy_team_byte_to_sides, 0x8000ED70);
US_FN(init_side_control_bytes, 0x8000EDFC);
US_FN(is_plain_mode, 0x8001004C);
US_FN(set_side1_control_byte, 0x8000EEB8);
US_FN(set_bytes_8013086b, 0x8000EF2C);
US_FN(set_bytes_80130844, 0x8000EF44);
US_FN(reset_team_match_fields, 0x8000EFD8);
US_FN(clear_slot_bytes_both_sides, 0x8000F164);
US_FN(clear_side_slot_bytes, 0x8000F1A4);
US_FN(clear_all_slot_flags, 0x8000F1FC);
US_FN(clear_side_slot_flags, 0x8000F23C);
US_FN(copy_team_byte_0b, 0x8000F2D4);
US_FN(set_five_bytes_80130873_by_config, 0x8000F398);
US_FN(set_five_bytes_80130873_to_1, 0x8000F464);
US_FN(clear_bytes_80130871, 0x8000F498);
US_FN(copy_side_bytes_to_teams_e00, 0x8000F4C8);
US_FN(format_string_to_stack, 0x8000F520);
US_FN(draw_random_mode_byte, 0x8000FCD0);
US_FN(side1_flag_bit3, 0x8000FD14);
US_FN(clear_member_bytes_3a_3c_both, 0x8000FD2C);
US_FN(clear_member_bytes_3a_3c, 0x8000FD50);
US_FN(clear_member_byte_3d_both, 0x8000FDDC);
US_FN(set_member_byte_39_both, 0x8000FE74);
US_FN(set_member_byte_39, 0x8000FE98);
US_FN(clear_member_byte_3e_both, 0x8000FF14);
US_FN(clear_member_byte_3e, 0x8000FF38);
US_FN(clear_member_byte_3f_both, 0x8000FFB0);
US_FN(clear_member_byte_3f, 0x8000FFD4);
US_FN(is_match_scene_mode_set, 0x800100AC);
US_FN(empty_setup_routine_a, 0x8000EC20);
US_FN(empty_setup_routine_b, 0x8000EC28);
US_FN(empty_setup_routine_c, 0x8000EC30);
US_FN(empty_setup_routine_d, 0x8000EDD4);
US_FN(empty_setup_routine_e, 0x8000EDDC);
US_FN(unused_setup_answer_one, 0x8000EDE4);
US_FN(empty_setup_routine_f, 0x8000EDEC);
US_FN(empty_setup_routine_g, 0x8000EDF4);
US_FN(entry_fade_ready, 0x8000FC28);
US_FN(exit_fade_ready, 0x8000FC30);
US_FN(get_pairing_level_base, 0x8000FD24);
US_FN(apply_stored_match_settings, 0x8000B100);
US_FN(init_front_end_state, 0x8000AFCC);
US_FN(copy_64_bytes_8017bf1c_to_801309c8, 0x8000B6B8);
US_FN(compare_setup_copy, 0x8000B704);
US_FN(clear_setup_halfword_table, 0x8000B7D0);
US_FN(take_setup_changed_flag, 0x8000B844);
US_FN(empty_state_routine_a, 0x8000B864);
US_FN(reset_setup_for_new_session, 0x8000B86C);
US_FN(reset_match_setup_state, 0x8000B958);
US_FN(reset_side_markers, 0x8000B9C8);
US_FN(reset_side_tail, 0x8000BA14);
US_FN(clear_setup_areas, 0x8000BACC);
US_FN(reset_side0_setup, 0x8000BCD0);
US_FN(reset_side1_setup, 0x8000BCFC);
US_FN(reset_current_side_setup, 0x8000BD2C);
US_FN(clear_task_locals, 0x8000BD50);
US_FN(clear_setup_block, 0x8000BD78);
US_FN(reset_side_setup, 0x8000BD9C);
US_FN(set_side_controller, 0x8000BEF4);
US_FN(test_byte_above_3_not_8, 0x8000BF10);
US_FN(set_side_control_flag, 0x8000BF3C);
US_FN(empty_state_routine_b, 0x8000CA54);
US_FN(empty_state_routine_c, 0x8000CA5C);
US_FN(empty_state_routine_d, 0x8000CA64);
US_FN(empty_state_routine_e, 0x8000CA6C);
US_FN(empty_state_routine_f, 0x8000CA74);
US_FN(set_up_match_teams, 0x8000D204);
US_FN(set_up_match_teams_from_lineups, 0x8000D65C);
US_FN(reset_save_slot_defaults, 0x80017150);
US_FN(clear_save_image0, 0x8001B9D4);
US_FN(load_all_save_items, 0x8001C49C);

// Player ratings and position fitness.
US_FN(find_team_order_index, 0x80013018);
US_FN(test_player_eligible_attrs, 0x80013094);
US_FN(test_player_eligible_attrs_b, 0x80013114);
US_FN(test_player_eligible_attrs_c, 0x800131AC);
US_FN(sum_team_player_attribute, 0x80013214);
US_FN(rate_lineup_player, 0x80013BB4);
US_FN(rate_lineup_player_in_position, 0x80013E68);
US_FN(test_player_out_of_position, 0x80013F98);
US_FN(test_no_position_swap, 0x80014064);
US_FN(sum_slot_ratings, 0x80014130);
US_FN(sum_starter_ratings, 0x800141E4);
US_FN(sum_substitute_ratings, 0x80014228);
US_FN(sum_squad_ratings, 0x8001426C);
US_FN(get_team_position_line, 0x800142B0);
US_FN(get_formation_slot_line, 0x80014300);
US_FN(get_standard_position_line, 0x80014338);
US_FN(get_team_id_value, 0x800143B4);
US_FN(get_team_nibble_value, 0x80014404);
US_FN(get_lineup_player_attr8, 0x80014CB4);
// Button configurations, input repeat flags and stored level entries.
US_FN(apply_stored_level_entries, 0x800144A4);
US_FN(apply_button_config, 0x8001460C);
US_FN(set_control_record_buttons, 0x80014644);
// Match conditions and the shift-register word.
US_FN(set_match_conditions, 0x80016284);
US_FN(seed_shift_random, 0x80016448);
US_FN(step_shift_random, 0x8001646C);
// Mode categories' tables and competition records.
US_FN(get_comp_team_side, 0x80012FCC);
US_FN(find_pair_with_comp_entry, 0x800132AC);
US_FN(get_round_match_count, 0x80013328);
US_FN(adjust_stage_for_category, 0x800133F8);
US_FN(get_mode_entry, 0x80013458);
US_FN(get_category_table_entry, 0x80013490);
US_FN(get_special_mode_entry_half2, 0x8001357C);
US_FN(get_mode_entry_span, 0x800135B8);
US_FN(get_mode_table_byte, 0x800136A0);
US_FN(return_one, 0x8001444C);
US_FN(get_1240_record_434_byte, 0x80014454);
US_FN(get_mode_setting_byte, 0x80014750);
US_FN(get_mode_table_byte_b, 0x800147AC);
US_FN(return_zero_a, 0x800147DC);
US_FN(return_zero_b, 0x800147E4);
US_FN(divide_by_mode_setting, 0x800147EC);
US_FN(mod_by_mode_setting, 0x8001488C);
US_FN(find_team_list_position, 0x80014938);
// Player availability, bookings and injuries.
US_FN(caution_lineup_player, 0x800150F4);
US_FN(send_off_lineup_player, 0x80015140);
US_FN(apply_player_booking, 0x8001518C);
US_FN(test_side_shortage, 0x800152D4);
US_FN(test_booking_is_critical, 0x800153C0);
US_FN(count_unfit_starters, 0x800154D4);
US_FN(count_unavailable_squad_players, 0x8001558C);
US_FN(count_available_bit0_players, 0x80015694);
US_FN(count_uninjured_bit0_players, 0x800157C0);
US_FN(count_dismissed_players, 0x80015890);
US_FN(count_suspended_players, 0x80015948);
US_FN(test_player_not_dismissed, 0x80015A00);
US_FN(test_player_not_suspended, 0x80015A24);
US_FN(get_injury_band, 0x80015AA0);
US_FN(apply_lineup_player_injury, 0x80015AF8);
US_FN(apply_player_injury, 0x80015B44);
US_FN(test_injury_is_critical, 0x80015C04);
US_FN(test_player_not_injured, 0x80015D04);
US_FN(test_player_fit_for_round, 0x80015D28);
// Match statistics, goal records and forfeits.
US_FN(inc_team_counter_dac, 0x80014988);
US_FN(inc_team_counter_dae, 0x800149D8);
US_FN(inc_team_counter_db0, 0x80014A28);
US_FN(inc_player_counter, 0x80014A78);
US_FN(inc_team_counter_db6, 0x80014B18);
US_FN(inc_team_counter_dba, 0x80014B68);
US_FN(inc_team_counter_dbc, 0x80014BB8);
US_FN(get_comp_player_goals, 0x80014C08);
US_FN(apply_match_forfeit, 0x80014CEC);
US_FN(copy_1240_record_fields_slot0, 0x80015068);
US_FN(record_goal, 0x80015DB0);
US_FN(record_goal_at, 0x80015E14);
US_FN(get_match_time, 0x800161AC);
US_FN(update_appearance_bits_slot0, 0x80016664);
US_FN(update_appearance_bits, 0x8001673C);
} // namespace us::engine::fn

namespace us::engine::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// Boot set-up.
constexpr global<uint8_t> texrect_overlay_loaded{0x80079DB0};
// Where the front end starts when it is entered next.
constexpr global<uint16_t> fe_entry_code{0x80079EBE};
// 1 while the career screens are entered.
constexpr global<uint32_t> career_active{0x80079ED0};
constexpr uint32_t standard_file_list = 0x80079CD0;
constexpr uint32_t viewports_low_res = 0x80079DF8;
constexpr uint32_t viewports_high_res = 0x80079E18;
constexpr uint32_t viewport_area_bytes = 32;
constexpr global<uint8_t> skip_first_pak_check{0x800A0738};
// The status of the last pak check of controller 1.
constexpr global<uint8_t> last_pak_status{0x8013105A};
constexpr uint32_t settings_block_bytes = 32;

// Image data of the game: per image group the address of its 12-byte entries; per
// descriptor list the address of its descriptors; per sprite group {first, count}.
constexpr uint32_t image_group_table = 0x800795FC;
constexpr uint32_t descriptor_list_table = 0x80079AC0;
constexpr uint32_t sprite_group_table = 0x80079DA0;

// Math constants of the game's data.
constexpr global_array<float, 513> angle_table{0x802DA6E0};
constexpr global<double> quadrant_k0{0x8009D4A0};
constexpr global<double> quadrant_k1{0x8009D4A8};
constexpr global<double> quadrant_k2{0x8009D4B0};
constexpr global<double> quadrant_k3{0x8009D4B8};
constexpr global<double> cf_upper_pos{0x8009D4C0};
constexpr global<double> cf_lower_pos{0x8009D4C8};
constexpr global<double> cf_upper_neg_a{0x8009D4D0};
constexpr global<double> cf_upper_neg_b{0x8009D4D8};
constexpr global<double> cf_middle_neg{0x8009D4E0};
constexpr global<double> cf_lower_neg_a{0x8009D4E8};
constexpr global<double> cf_lower_neg_b{0x8009D4F0};
constexpr global<double> screen_scale_ks{0x8009D500};
constexpr global<double> screen_offset_kx{0x8009D508};
constexpr global<double> screen_offset_ky{0x8009D510};
constexpr global_array<float, 10> object_scale_table{0x8009D530};

// Random numbers: one state word for both generators, and the shift generator's word.
constexpr global<uint32_t> random_state_word{0x800A7878};
constexpr global<uint32_t> shift_random_word{0x800A7AE8};

// Sorting: the work table, the merge buffer and the merge's indices.
constexpr uint32_t sort_work_table = 0x80130560;
constexpr uint32_t sort_work_table_entries = 44;
constexpr uint32_t merge_buffer = 0x801AFCB8;
constexpr uint32_t merge_buffer_entries = 25;
constexpr global<int16_t> merge_right_index{0x800A7870};
constexpr global<int16_t> merge_buffer_index{0x800A7872};
constexpr global<int16_t> merge_write_index{0x800A7874};
constexpr global<int16_t> merge_buffer_count{0x800A7876};
// The competition's work tables: `standings_order` (group g with N teams per group holds its
// teams in bytes g * N .. g * N + N - 1), `bracket_slots` (a team per bracket or second-stage
// group slot, 0xFF empty) and `draw_order`, the draws' halfword work list.
constexpr global_array<uint8_t, 108> standings_order{0x801A2C60};
// The four teams of the team draw (the two leaders, the two drawn), kept for the competition.
constexpr global_array<uint8_t, 4> drawn_four_teams{0x801A2CC4};
constexpr global_array<uint8_t, 64> bracket_slots{0x801A6CF1};
constexpr global_array<uint16_t, 48> draw_order{0x801A5508};
constexpr uint32_t permutation_array = draw_order.addr;

// Draw lists: the key slots the sort gathers.
constexpr uint32_t layer_sort_keys = 0x800CAB4E;

// The stream state of the compressed-file loader: one stream at a time.
constexpr global<uint32_t> stream_fetch_address{0x800A7850};
constexpr global<uint32_t> stream_position{0x800A7854};
constexpr global<int32_t> stream_unfetched{0x800A7858};
constexpr global<int32_t> stream_left_to_decode{0x800A785C};
constexpr global<int32_t> stream_chunk_left{0x800A7860};
constexpr global<uint16_t> stream_pass_counter{0x800A7864};
constexpr global<uint16_t> stream_stride{0x800A7866};
// Compressed bytes come from the ROM in chunks of this size, for both decoders.
constexpr uint32_t stream_chunk_bytes = 6144;

// The decompressor overlay's arena: 64 KiB at the end of its BSS.
constexpr uint32_t decoder_arena_base = 0x80286C00;
constexpr uint32_t decoder_arena_bytes = 0x10000;

// The screen entered last: its exit table, and the entry step last started.
constexpr global<uint32_t> current_exit_table{0x80079EC0};
constexpr global<fn_addr> current_screen_entry{0x801E96A0};

// Team records and squads: per-player squad bytes, the per-side slot lists, the side the
// line-up mark routines address, per-side substitution counts and mark copies.
constexpr uint32_t squad_byte_table = 0x800C5370;
constexpr uint32_t side_slot_lists = 0x80136160;
constexpr global<int8_t> slot_list_front_value{0x8012BF74};
constexpr global<uint8_t> flag_side{0x8013085D};
constexpr uint32_t substitution_counts = 0x80130881;
constexpr uint32_t mark_copies = 0x80130883;
constexpr uint32_t side_setup_bytes = 0x8013090F;
constexpr uint32_t side_setup_byte = 0x80130917;
// The names edited on the controller pak: 176 bytes per team of the list at 0x800D1380.
constexpr uint32_t team_player_list_bytes = 176;
// The summaries' scale factor and the rating tables of the game's data.
constexpr global<double> summary_scale{0x8009D5C0};
constexpr uint32_t rating_items = 0x8009D864;
constexpr uint32_t rating_references = 0x8009D87C;
constexpr uint32_t rating_weights = 0x8009D764;
constexpr uint32_t rating_terms = 23;
// Player data: the cleared record's default bytes, nibble selectors of the team summaries,
// the appearance tables and the selectors of the edit-team set.
constexpr uint32_t player_default_bytes = 0x8007A034;
constexpr uint32_t nibble_byte_offsets = 0x8009DB58;
constexpr uint32_t nibble_high_flags = 0x8009DB64;
constexpr uint32_t appearance_rows = 0x8007A03C;
constexpr uint32_t appearance_tall_entries = 0x8007A09C;
// Screen fades and the fade-object list.
constexpr global<uint8_t> transition_byte{0x800A781D};
constexpr uint32_t fade_record = 0x800A7890;
constexpr global<uint16_t> layer_b_alpha{0x80168842};
constexpr global<uint32_t> layer_b_flags{0x80168844};
constexpr uint32_t fade_object_list = 0x800A789C;
constexpr uint32_t fade_object_count = 48;
constexpr uint32_t fade_overlay_list = 0x80079EE0;
constexpr uint32_t fade_overlay_list_high = 0x80796918;

} // namespace us::engine::ram

// Mode bytes, competition records, curves and the match set-up.
namespace us::engine::ram {
// The competition header's first byte, the competition's sub-kind.
constexpr global<int8_t> mode_header_byte{competition_block};
constexpr global<int8_t> competition_stage{0x8017BEA1};
constexpr global<int8_t> competition_level_byte{0x8017BEA2};
constexpr global<uint8_t> mode6_sub_kind{0x8017BEB6};
constexpr global<uint8_t> clear_direction_side{0x800A0938};
// The competition's record counts (its records are in competition.hpp) and the team record
// index of each side.
constexpr global<int8_t> entry_record_count{0x8017BEAB};
// The number of teams; also the records the lookups of match mode 8 search.
constexpr global<int8_t> competition_team_count{0x8017BEAA};
constexpr global<int8_t> pairing_record_a{standings_order.addr};
constexpr global<int8_t> pairing_record_b{standings_order.addr + 1};
// Curves: the sides' flag bytes and curve blocks, the game's tables.
constexpr uint32_t side_curves_bytes = 18;
constexpr uint32_t player_curve_periods = 0x8009D8E4;
constexpr uint32_t level_thresholds = 0x8009D8B4;
constexpr uint32_t level_adjustments = 0x8009D894;
constexpr uint32_t side_setting_table = 0x8009D5C8;
constexpr global<uint8_t> competition_level_threshold{0x80136154};
constexpr uint32_t side_level_settings = 0x80136159;
constexpr global<uint8_t> difficulty_setting{0x80136145};
// Set-up routines' tables and bytes.
constexpr uint32_t config_rows = 0x80079E80;
constexpr uint32_t random_mode_bytes = 0x8009D5B0;
constexpr global<uint8_t> match_copy_m10{0x800A08BC};
constexpr global<uint8_t> match_copy_m1{0x800A0878};
constexpr global<uint8_t> match_copy_m5{0x800A084F};
constexpr uint32_t five_config_bytes = 0x80130873;
constexpr uint32_t five_control_bytes = 0x801A6DB7;
constexpr uint32_t side_e00_bytes = 0x80130871;
constexpr uint32_t setup_format_string = 0x8009D5A0;
constexpr uint32_t side_control_defaults = 0x8009D584;
constexpr global<uint16_t> career_week_stage{0x8012BB60};
constexpr global<uint16_t> sub_mode{0x8012BEFC};
constexpr uint32_t setup_work_area_bytes = 792;
constexpr global<uint32_t> current_task_word{0x801EF9D4};
// Ratings: the line masks, the team nibbles and the weights (the formation tables are the 3D
// engine's).
constexpr uint32_t formation_table_bytes = 66;
constexpr uint32_t line_masks = 0x8009DF08;
constexpr uint32_t team_nibbles = 0x8009DB70;
constexpr global<double> injury_weight{0x8009D980};
constexpr global<double> skill_weight{0x8009D988};
constexpr global<double> out_of_position_factor{0x8009D990};
// Button configurations and the stored level entries.
constexpr uint32_t button_configs = 0x8007A010;
// Match conditions.
constexpr uint32_t condition_values = 0x8009D9C0;
constexpr uint32_t condition_levels = 0x8009DAB0;
constexpr global<uint8_t> shift_random_flag{0x800A081C};
// Mode tables: stage tables by stage index, setting tables by category, the entry tables in the
// front-end overlays' data, category 2's stage bytes and the team list.
constexpr uint32_t stage_pairings_cat4 = 0x8009D8E8;
constexpr uint32_t stage_pairings_cat78 = 0x8009D8EA;
constexpr uint32_t stage_pairings_cat6 = 0x8009D8F0;
constexpr uint32_t category_bytes = 0x8009D978;
constexpr uint32_t category_settings = 0x8009D998;
constexpr uint32_t category_bytes_b = 0x8009D9A0;
constexpr uint32_t category2_stage_bytes = 0x802A01B0;
constexpr uint32_t team_list = bracket_slots.addr;
constexpr uint32_t team_list_length = 32;
// Injuries: band thresholds, also the lengths the injury kinds add.
constexpr uint32_t injury_thresholds = 0x8009DF00;
constexpr uint32_t injury_kinds = 6;
// Goals: the match clock, the length setting with its period start table, the assist byte and
// side 0's competition-record backup.
constexpr global<uint8_t> assist_slot_byte{0x8013082E};
constexpr global<int8_t> match_length_setting{0x80131076};
constexpr uint32_t period_starts = 0x8009D9A8;
constexpr uint32_t entry_backup = 0x800A7AE0;
} // namespace us::engine::ram
// Engine services of the team tactics: match state, mode and side options, player tests.
namespace us::engine::fn {
} // namespace us::engine::fn

// Engine services of the computer's team management: season groups, player tests, team
// parameters and skill values.
namespace us::engine::fn {
} // namespace us::engine::fn

// Engine services the intro and the boot controller-pak menu call: the screen reset, the
// front-end fast flag and the pak check that keeps controller 0's result.
namespace us::engine::fn {
US_FN(reset_screen_state, 0x8000C028);
US_FN(set_front_end_flag_08, 0x8000C140);
US_FN(check_save_pak, 0x80018A68);
} // namespace us::engine::fn

// The engine library's line and plane intersection, used by the ball's barrier bounces.
namespace us::engine::fn {
} // namespace us::engine::fn

// The save image and its items (reset_save_slot_defaults, clear_save_image0,
// load_all_save_items, clear_save_buffers, store_options_to_save and
// find_byte_in_list_800d1380 are listed above).
namespace us::engine::fn {
US_FN(clear_save_slot_word, 0x80016AE0);
US_FN(checksum_save_item1, 0x80016B0C);
US_FN(checksum_save_item2, 0x80016B4C);
US_FN(checksum_save_item4, 0x80016B8C);
US_FN(checksum_save_item10, 0x80016BCC);
US_FN(checksum_save_item11, 0x80016C0C);
US_FN(checksum_save_item14, 0x80016C4C);
US_FN(checksum_save_item9, 0x80016C54);
US_FN(do_nothing_save_stub, 0x80016C94);
US_FN(return_zero_d, 0x80016C9C);
US_FN(store_all_save_checksums, 0x80016CA4);
US_FN(verify_save_slot, 0x80016E68);
US_FN(return_zero_e, 0x80017148);
US_FN(check_save_slot_word, 0x80017290);
US_FN(clear_save_slot_image, 0x800172E0);
US_FN(pack_6bit_quad, 0x80017330);
US_FN(unpack_6bit_quad, 0x800173D8);
US_FN(reset_save_item1, 0x8001747C);
US_FN(store_squads_to_save, 0x80017548);
US_FN(copy_squads_to_save_slot, 0x800175AC);
US_FN(load_squads_from_save, 0x8001766C);
US_FN(reset_save_item2, 0x800177A8);
US_FN(finish_edit_teams_save, 0x800178E4);
US_FN(load_edit_team_lists_from_save, 0x80017944);
US_FN(reset_save_item4, 0x80017A54);
US_FN(get_save_formation_bases, 0x80017B5C);
US_FN(store_save_formation, 0x80017BBC);
US_FN(load_save_formation, 0x80017CD4);
US_FN(load_save_item4, 0x80017D7C);
US_FN(reset_save_item10, 0x80017E8C);
US_FN(get_item10_used_flags, 0x80018060);
US_FN(store_item10_record, 0x800180C8);
US_FN(copy_item10_record, 0x80018354);
US_FN(load_item10_record, 0x80018454);
US_FN(reset_save_item11, 0x800185DC);
US_FN(store_save_item11, 0x800187AC);
US_FN(load_save_item11, 0x8001888C);
US_FN(reset_save_item14, 0x80018960);
US_FN(store_save_item14, 0x800189B4);
US_FN(return_zero, 0x800189DC);
US_FN(empty_save_routine_a, 0x800189E4);
US_FN(empty_save_routine_b, 0x800189EC);
US_FN(empty_save_routine_c, 0x800189F4);
US_FN(empty_save_routine_d, 0x800189FC);
US_FN(empty_save_routine_e, 0x80018A04);
US_FN(zero_save_routine_a, 0x80018A0C);
US_FN(zero_save_routine_b, 0x80018A14);
US_FN(reset_save_item5, 0x8001995C);
US_FN(store_save_item5, 0x800199DC);
US_FN(restore_save_item5_from_image1, 0x80019AE8);
US_FN(pack_competition_record, 0x80019BAC);
US_FN(load_save_item5, 0x8001A5C0);
US_FN(crc_save_item5, 0x8001B074);
US_FN(reset_save_record40, 0x8001B0C0);
US_FN(store_save_record40, 0x8001B19C);
US_FN(load_save_record40, 0x8001B29C);
US_FN(entry_counters_empty, 0x8001B3C8);
US_FN(crc_save_record40, 0x8001B41C);
US_FN(reset_save_item_12_13, 0x8001B458);
US_FN(get_item_12_13_data, 0x8001B4C8);
US_FN(store_save_item_12_13, 0x8001B4F4);
US_FN(check_save_item_12_13, 0x8001B580);
US_FN(checksum_save_items_12_13, 0x8001B608);
US_FN(get_record_1300, 0x8001B610);
US_FN(store_edit_team_player, 0x8001B638);
US_FN(store_default_squads_to_image0, 0x8001B754);
US_FN(get_saved_things_mask, 0x8001B790);
US_FN(test_saved_competition, 0x8001B990);
US_FN(reset_save_item3, 0x8001B9F8);
US_FN(store_settings_to_save, 0x8001BA68);
US_FN(load_settings_from_save, 0x8001BBB8);
US_FN(crc_save_item3, 0x8001BCA0);
US_FN(pack_7bit_text, 0x8001BCC4);
US_FN(unpack_7bit_text, 0x8001BD0C);
US_FN(count_name_store_entries, 0x8001BD8C);
US_FN(count_free_name_store_entries, 0x8001BDC4);
US_FN(name_store_entry_matches, 0x8001BE24);
US_FN(add_name_store_entry, 0x8001BEFC);
US_FN(remove_name_store_entry, 0x8001C020);
US_FN(reset_save_item9, 0x8001C05C);
US_FN(store_save_item9, 0x8001C160);
US_FN(pack_name_store, 0x8001C1C8);
US_FN(load_save_item9, 0x8001C328);
US_FN(store_all_save_items, 0x8001C544);
US_FN(mark_save_item_changed, 0x8001C5EC);
US_FN(clear_save_item_changed, 0x8001C61C);
} // namespace us::engine::fn

// The controller-pak save note: reading, writing and creating it, and its stamp.
namespace us::engine::fn {
US_FN(create_save_file_retry, 0x80019060);
US_FN(create_save_file, 0x800190E4);
US_FN(create_save_file_on_pak, 0x800191F8);
US_FN(delete_save_file_retry, 0x8001923C);
US_FN(delete_save_file, 0x800192B0);
US_FN(load_save_file_from_pak, 0x80019374);
US_FN(read_save_file_retry, 0x80019414);
US_FN(read_save_file, 0x80019498);
US_FN(write_save_file_to_pak, 0x80019634);
US_FN(write_save_file_retry, 0x800196D4);
US_FN(write_save_file, 0x80019764);
US_FN(get_found_file_status, 0x80019888);
US_FN(pak_pair_entries_equal, 0x800198C0);
US_FN(get_found_file_ext_number, 0x800198F0);
US_FN(new_save_stamp, 0x8001992C);
// Routines of the main segment that the front end's go-to steps call: the transition styles of
// the next screen, the saved-data check and the grid-choice save records.
} // namespace us::engine::fn

namespace us::engine::fn {
US_FN(set_transition_out_style, 0x8000C2DC);
US_FN(set_transition_in_style, 0x8000C7A8);
US_FN(begin_front_end_exit_kind1, 0x8000DF74);
US_FN(begin_front_end_exit_kind2, 0x8000DF98);
US_FN(clear_byte_800c1380, 0x800560A8);
} // namespace us::engine::fn

// Screen entry and exit, as the expansion-memory screens call them.
namespace us::engine::fn {
US_FN(begin_screen_exit, 0x8000C308);
US_FN(begin_screen_entry, 0x8000C7B8);
} // namespace us::engine::fn

// The controller-pak check: the retry and the single classification.
namespace us::engine::fn {
US_FN(check_save_pak_retry, 0x80018AB0);
US_FN(check_save_pak_once, 0x80018B1C);
} // namespace us::engine::fn

// The title sequence's phase dispatch and the front end's world reset, which kernel scenes call.
namespace us::engine::fn {
US_FN(run_attract_state, 0x80006EC4);
US_FN(reset_front_end_world, 0x8000BB4C);
} // namespace us::engine::fn

// Starting the front end's task world, its root task's steps, the screen reset and the restart.
namespace us::engine::fn {
US_FN(start_front_end_task_world, 0x8000BB18);
US_FN(front_end_first_step, 0x8000BBDC);
US_FN(front_end_reload_step, 0x8000BC54);
US_FN(front_end_restart, 0x8000BC98);
US_FN(reset_front_end_screen, 0x8000BFD0);
US_FN(clear_byte_80079e6c, 0x8000C2FC);
US_FN(set_exit_parameters, 0x8000C794);
US_FN(set_front_end_exit_kind, 0x8000DF68);
} // namespace us::engine::fn

// Engine services the shared screen helpers call: the per-screen reset, the screens' entry and
// exit effects, the exit's wait and the front-end exit that starts a match.
namespace us::engine::fn {
US_FN(finish_screen_entry_effect, 0x8000C898);
US_FN(begin_front_end_exit_kind_0, 0x8000DFD0);
} // namespace us::engine::fn
// Screen exit and entry transitions: the effect steps, the tear-down and the duration bit.
namespace us::engine::fn {
US_FN(set_byte_80079e6c, 0x8000C2EC);
US_FN(begin_screen_exit_u16, 0x8000C328);
US_FN(begin_screen_exit_timed, 0x8000C348);
US_FN(screen_exit_wait_step, 0x8000C4C8);
US_FN(tear_down_screen, 0x8000C610);
US_FN(screen_exit_delay_step, 0x8000C6D0);
US_FN(screen_exit_load_step, 0x8000C720);
US_FN(screen_exit_dispatch_step, 0x8000C770);
US_FN(screen_entry_wait_step, 0x8000C92C);
US_FN(clear_flag80148100_bit08, 0x8000C158);
US_FN(halve_float_for_mode, 0x8000C200);
US_FN(double_float_for_mode, 0x8000C2A0);
} // namespace us::engine::fn
namespace us::engine::ram {
constexpr global<uint8_t> exit_style{0x800A7880};
constexpr global<uint8_t> entry_style{0x800A7881};
constexpr global<uint8_t> exit_code{0x8013086A};
constexpr global<uint16_t> exit_sound_selector{0x8013083C};
constexpr global<uint8_t> exit_delay_frames{0x8013083E};
constexpr global<uint8_t> exit_keeps_side_byte{0x80079E6C};
constexpr global<uint8_t> full_reset_on_tear_down{0x80130B46};
constexpr global<double> repeat_scale{0x8009D588};
constexpr uint32_t closing_wipe_parameters = 0x80079E70;
} // namespace us::engine::ram

// The title prompt and the attract sequence of demo matches.
namespace us::engine::fn {
US_FN(enable_idle_timer, 0x80006EB4);
US_FN(attract_state_reset, 0x80006F30);
US_FN(attract_state_start_demo, 0x80006FDC);
US_FN(randomise_demo_match_settings, 0x80007098);
US_FN(set_demo_teams, 0x80007230);
US_FN(attract_state_demo_intro, 0x80007364);
US_FN(attract_state_demo_play, 0x800073CC);
US_FN(end_demo_with_fade, 0x8000747C);
US_FN(attract_state_demo_fade_out, 0x800074B8);
US_FN(reset_after_demo, 0x80007530);
US_FN(attract_state_finish, 0x80007584);
US_FN(run_title_prompt_state, 0x800075C0);
US_FN(title_prompt_show, 0x8000760C);
US_FN(title_prompt_step, 0x80007650);
} // namespace us::engine::fn
namespace us::engine::ram {
constexpr global<int32_t> attract_counter{0x800A7840};
constexpr global<uint32_t> demo_index{0x8006C820};
constexpr uint32_t demo_setup_bytes = 0x8006C824;
constexpr uint32_t demo_team_pairs = 0x8006C864;
constexpr global_array<uint32_t, 6> attract_phases{0x8009D470};
constexpr uint32_t prompt_first_line = 0x8009D488;
constexpr uint32_t prompt_second_line = 0x8009D490;
constexpr uint32_t front_end_layer_lists = 0x80142F58;
constexpr global_array<uint8_t, 2> special_team_selectors{0x8013100B};
// The team selection's pak-data flag of each side, copied for the other overlays.
constexpr global_array<uint8_t, 2> pak_data_mirrors{0x8013100E};
} // namespace us::engine::ram

// Returning from a match to the front end: the nine finishing routines and their common part,
// the front-end exit's task steps, the scene request at its end and the special-team store.
namespace us::engine::fn {
US_FN(set_entry_code_from_mode, 0x8000D98C);
US_FN(finish_match_to_front_end, 0x8000D9AC);
US_FN(finish_match_hook, 0x8000DA10);
US_FN(finish_match_to_front_end_b, 0x8000DA18);
US_FN(finish_match_to_front_end_d, 0x8000DA88);
US_FN(finish_match_to_front_end_c, 0x8000DAD4);
US_FN(finish_match_to_front_end_e, 0x8000DB30);
US_FN(finish_match_to_front_end_f, 0x8000DB7C);
US_FN(finish_match_to_front_end_g, 0x8000DBC4);
US_FN(finish_match_to_front_end_h, 0x8000DC88);
US_FN(finish_match_to_front_end_i, 0x8000DD1C);
US_FN(finish_match_common, 0x8000DD78);
US_FN(begin_front_end_exit_kind3, 0x8000DFB4);
US_FN(begin_front_end_exit, 0x8000DFEC);
US_FN(front_end_exit_fade_step, 0x8000E054);
US_FN(front_end_exit_shutdown_step, 0x8000E088);
US_FN(front_end_exit_file_step, 0x8000E120);
US_FN(front_end_exit_team_step, 0x8000E170);
US_FN(front_end_exit_team_setup, 0x8000E19C);
US_FN(request_scene_after_front_end, 0x8000E29C);
US_FN(store_special_team_records, 0x8000E588);
US_FN(save_team_ids_for_match, 0x8000E778);
US_FN(normalise_special_team_ids, 0x8000E7B4);
US_FN(restore_team_ids_after_match, 0x8000E840);
US_FN(store_attr7_bit4_flags, 0x8000E87C);
} // namespace us::engine::fn

// The decompressor's driver, at the start of an overlay slot that other sections and data share:
// each keeps its own constant there, in its own namespace.
namespace us::engine::s25::fn {
US_FN(inflate_rom_file, 0x80281D40);
} // namespace us::engine::s25::fn
