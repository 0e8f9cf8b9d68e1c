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
