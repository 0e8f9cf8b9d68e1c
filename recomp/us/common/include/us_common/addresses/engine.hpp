#pragma once
// Game addresses of the engine library: its routines (`fn`) and its globals and data (`ram`).
#include <cstdint>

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
US_FN(stream_return_80008470, 0x80008470);

// The decompressor overlay (section 25): its driver, the allocation routines the decoding
// library calls, and the arena allocator.
US_FN(inflate_rom_file, 0x80281D40);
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
US_FN(func_80010988, 0x80010988);
US_FN(get_lineup_player_value31, 0x80010A00);
US_FN(get_lineup_player_attr_block, 0x80010A38);
US_FN(get_lineup_player_attribute, 0x80010AAC);
US_FN(get_player_attribute_level, 0x80010AE8);
US_FN(get_player_attribute, 0x80010B3C);
US_FN(func_80010B60, 0x80010B60);
US_FN(func_80010CA0, 0x80010CA0);
US_FN(get_player_by_lineup_slot, 0x80010EE8);
US_FN(get_player_by_team_order, 0x80010F58);
US_FN(get_lineup_player_value, 0x80010FBC);
US_FN(get_player_by_lineup_slot_b, 0x80010FF8);
US_FN(get_team_player_record, 0x80011068);
US_FN(func_800110B4, 0x800110B4);
US_FN(count_bits_capped, 0x80011234);
US_FN(load_word, 0x800112A0);
US_FN(func_800112A8, 0x800112A8);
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
US_FN(add_entry_800a789c, 0x8000FBB4);
US_FN(add_object_entry_800a789c, 0x8000FBEC);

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
constexpr uint32_t viewport_area = 0x8007A1C8;
constexpr uint32_t viewport_area_bytes = 32;
constexpr global<uint8_t> byte_800a0738{0x800A0738};
constexpr uint32_t settings_block = 0x80136140;
constexpr uint32_t settings_block_bytes = 32;
constexpr global<uint8_t> side0_team_id{0x801A80CC};
constexpr global<uint8_t> side1_team_id{0x801A92B4};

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
constexpr uint32_t permutation_array = 0x801A5508;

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
constexpr uint32_t team_player_lists = 0x800CAD90;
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
constexpr global<uint8_t> special_player_flag{0x8013104A};
constexpr uint32_t indexed_flag_bytes = 0x80131013;
constexpr uint32_t special_team_selectors = 0x8013100B;
// Screen fades and the fade-object list.
constexpr uint32_t fade_record = 0x800A7890;
constexpr global<uint16_t> front_end_flags{0x8013085A};
constexpr global<uint16_t> layer_b_alpha{0x80168842};
constexpr global<uint32_t> layer_b_flags{0x80168844};
constexpr uint32_t fade_object_list = 0x800A789C;
constexpr uint32_t fade_object_count = 48;
constexpr uint32_t fade_overlay_list = 0x80079EE0;
constexpr uint32_t fade_overlay_list_high = 0x80796918;

} // namespace us::engine::ram

// Engine services of the team tactics: match state, mode and side options, player tests.
namespace us::engine::fn {
US_FN(is_match_scene_mode_set, 0x800100AC);
US_FN(get_side_option_byte, 0x80010618);
US_FN(get_mode_category, 0x80010644);
US_FN(test_player_eligible_attrs, 0x80013094);
US_FN(player_unsuited_to_position, 0x80013F98);
US_FN(get_mode_setting_byte, 0x80014750);
} // namespace us::engine::fn

// Engine services of the computer's team management: season groups, player tests, team
// parameters and skill values.
namespace us::engine::fn {
US_FN(compare_1240_record_lookups, 0x80012CD8);
US_FN(player_fit_to_play, 0x80013114);
US_FN(player_available, 0x800131AC);
US_FN(get_special_mode_entry_half2, 0x8001357C);
US_FN(get_player_skill_value, 0x80013BB4);
US_FN(no_relay_position, 0x80014064);
US_FN(get_team_id_value, 0x800143B4);
US_FN(divide_by_mode_setting, 0x800147EC);
} // namespace us::engine::fn
