#pragma once
// Game addresses of the 3D engine that other areas call.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::scene3d::fn {

US_FN(set_camera_lookat, 0x80024A10);
US_FN(init_engine_heap, 0x80027BA0);
US_FN(reset_scene_objects, 0x8002A8E0);
US_FN(reset_object_pools, 0x8002A90C);
US_FN(seed_random, 0x8002E220);
US_FN(create_grid_scene_object, 0x80039124);
US_FN(reset_grid_state, 0x800392B0);
US_FN(setup_grid_meshes, 0x8003931C);
US_FN(bind_object_data54, 0x80039498);

// Formations, default squads, designated players, kit flags and player build curves.
US_FN(find_default_squad_slot, 0x8002C990);
US_FN(set_team_slot_bytes, 0x8002C9D8);
US_FN(build_squad_byte_pairs, 0x8002CCA0);
US_FN(copy_default_formation, 0x8002D090);
US_FN(copy_default_formations_both_sides, 0x8002D114);
US_FN(apply_team_formation, 0x8002D138);
US_FN(get_team_kit_flags, 0x8002D9DC);
US_FN(get_player_byte2d_class, 0x8002DCE4);
US_FN(interpolate_anchor_rows, 0x8002DD1C);
US_FN(map_percent_to_value, 0x8002DE08);
US_FN(map_value_to_percent_b, 0x8002DED0);

// Engine memory, scene objects, random numbers, the loaded-file cache, images, models and
// texture slots.
US_FN(find_frame_block_of_task, 0x8001DF90);
US_FN(init_object_block_pool, 0x8001DFD0);
US_FN(take_object_block, 0x8001E01C);
US_FN(return_object_block, 0x8001E04C);
US_FN(engine_noop_1, 0x8001EFB4);
US_FN(engine_noop_2, 0x8001EFBC);
US_FN(engine_stub_minus_two, 0x80022684);
US_FN(engine_noop_3, 0x8002269C);
US_FN(engine_noop_4, 0x800226A4);
US_FN(record_time_stamp, 0x800226AC);
US_FN(engine_noop_5, 0x800226D8);
US_FN(engine_stub_three, 0x800226E0);
US_FN(debug_print_stub, 0x80022708);
US_FN(debug_print_object_byte, 0x80022710);
US_FN(alloc_bump_memory, 0x80027C38);
US_FN(advance_bump_top, 0x80027C54);
US_FN(rebuild_object_free_stack, 0x8002A3DC);
US_FN(rebuild_node_free_stack, 0x8002A438);
US_FN(pop_free_object, 0x8002A494);
US_FN(pop_free_node, 0x8002A4F0);
US_FN(clear_object_matrices, 0x8002A54C);
US_FN(attach_object_block, 0x8002A558);
US_FN(create_scene_object, 0x8002A5A8);
US_FN(free_scene_object, 0x8002A6C8);
US_FN(create_scene_object_b, 0x8002A820);
US_FN(append_sibling_object, 0x8002AC30);
US_FN(attach_child_object, 0x8002AC60);
US_FN(detach_scene_object, 0x8002B728);
US_FN(format_bits32, 0x8002B810);
US_FN(drift_object_z, 0x8002B880);
US_FN(create_drifting_object, 0x8002B8FC);
US_FN(get_random, 0x8002E230);
US_FN(get_random_below, 0x8002E26C);
US_FN(emit_segment5, 0x80031B50);
US_FN(emit_segment15, 0x80031B7C);
US_FN(get_team_byte0_side0, 0x80031D64);
US_FN(get_team_byte0_side1, 0x80031D8C);
US_FN(set_special_team_offset, 0x80031DB4);
US_FN(resolve_team_id, 0x80031DC4);
US_FN(get_team_id_side0, 0x80031DFC);
US_FN(get_team_id_side1, 0x80031E20);
US_FN(load_stadium_images, 0x80031E44);
US_FN(get_stadium_image, 0x80031FFC);
US_FN(init_file_cache_entry, 0x80033030);
US_FN(reset_file_cache, 0x80033040);
US_FN(find_file_cache_entry, 0x800330C8);
US_FN(reset_file_cache_and_slots, 0x80033140);
US_FN(load_image, 0x8003317C);
US_FN(get_image, 0x80033284);
US_FN(load_image_to, 0x800332A0);
US_FN(empty_image_routine, 0x80033340);
US_FN(resolve_image_reference, 0x80033348);
US_FN(relocate_display_list, 0x80033510);
US_FN(copy_image_cells, 0x8003B980);
US_FN(clear_texture_slots, 0x8003BA14);
US_FN(load_slot_images, 0x8003BA3C);
US_FN(setup_scoreboard_textures, 0x8003BA98);
US_FN(put_glyph_1830_6_0, 0x8003BC7C);
US_FN(put_glyph_1830_6_1, 0x8003BCB8);
US_FN(put_glyph_1830_0_0, 0x8003BCF4);
US_FN(put_glyph_1830_0_5, 0x8003BD30);
US_FN(put_glyph_1886_2_10, 0x8003BD70);
US_FN(put_glyph_1886_2_11, 0x8003BDB0);
US_FN(put_glyph_1893_2_10, 0x8003BDF0);
US_FN(put_glyph_1893_2_11, 0x8003BE30);
US_FN(put_tall_glyph_1836_5_0, 0x8003BE70);
US_FN(put_tall_glyph_1836_5_8, 0x8003BEE8);
US_FN(put_tall_glyph_1852_5_0, 0x8003BF68);
US_FN(put_tall_glyph_1852_5_8, 0x8003BFE0);
US_FN(put_glyph_1868_2_12, 0x8003C060);
US_FN(put_glyph_1868_2_13, 0x8003C0A0);
US_FN(put_glyph_1877_2_12, 0x8003C0E0);
US_FN(put_glyph_1877_2_13, 0x8003C120);
US_FN(put_glyph_1590_0_1, 0x8003C160);
US_FN(reset_model_table, 0x8003E138);
US_FN(load_model, 0x8003E194);

// The animation data cache, pose decoding and the sine table.
US_FN(unpack_rotation_rows, 0x80027C80);
US_FN(grow_cache_entry_buffer, 0x80027D84);
US_FN(get_decoded_pose_size, 0x80027DB4);
US_FN(get_anim_count, 0x80027E08);
US_FN(get_anim_last_frame, 0x80027E10);
US_FN(get_anim_pose_size, 0x80027E28);
US_FN(get_anim_rom_address, 0x80027E40);
US_FN(get_anim_key_index_size, 0x80027E60);
US_FN(get_anim_mode, 0x80027E78);
US_FN(get_anim_attribute, 0x80027E8C);
US_FN(set_pose_entry_key, 0x80027EA4);
US_FN(clear_cache_entry, 0x80027F14);
US_FN(decode_anim_pose, 0x80027F24);
US_FN(load_anim_key_index, 0x80028444);
US_FN(is_cache_entry_free, 0x800284C8);
US_FN(touch_cache_entry, 0x800284D4);
US_FN(take_lru_cache_entry, 0x80028550);
US_FN(get_anim_key_index, 0x800285B8);
US_FN(init_anim_cache, 0x80028640);
US_FN(get_anim_key_pose, 0x80028714);
US_FN(find_anim_keys, 0x80028804);
US_FN(count_anim_cache_entries, 0x80028A7C);
US_FN(load_sine_table, 0x80028AD4);
US_FN(anim_cache_hash, 0x80028B10);
US_FN(alloc_cache_node, 0x80028B54);
US_FN(reset_anim_cache_hash, 0x80028B70);
US_FN(find_cache_entry, 0x80028BD8);
US_FN(insert_cache_entry, 0x80028C60);
US_FN(remove_cache_entry, 0x80028D04);
US_FN(count_anim_cache_bucket_nodes, 0x80028DFC);

// Animation playback and pose interpolation.
US_FN(negate_xz, 0x80028E60);
US_FN(get_anim_pose_buffer_size, 0x80028E7C);
US_FN(eval_bezier3, 0x80028EE0);
US_FN(eval_catmull_rom3, 0x80029114);
US_FN(lerp3, 0x80029228);
US_FN(lerp_angles3, 0x80029284);
US_FN(negate_z, 0x80029508);
US_FN(negate_xy, 0x80029518);
US_FN(negate_z_b, 0x80029534);
US_FN(compute_anim_pose, 0x80029544);
US_FN(reset_anim_state, 0x80029EA4);
US_FN(select_animation, 0x80029EF0);
US_FN(evaluate_animation, 0x80029FCC);
US_FN(get_anim_pose, 0x8002A19C);
US_FN(blend_to_animation, 0x8002A1A4);
US_FN(reset_anim_states, 0x8002A31C);
US_FN(alloc_anim_state, 0x8002A37C);
US_FN(reset_model_instances, 0x800307EC);

// Model instances and their detail levels.
US_FN(load_head_display_lists, 0x8002E2C0);
US_FN(choose_detail_level, 0x8002E3F0);
US_FN(set_instance_detail_level, 0x8002E504);
US_FN(load_model_file_457, 0x80030DB4);
US_FN(model_file_457_address, 0x80031804);
US_FN(load_model_file_457_fixed, 0x8003192C);
US_FN(init_model_instance, 0x8002F950);
US_FN(set_model_instance_flags, 0x80030798);
US_FN(clear_model_instance_flags, 0x800307C0);
US_FN(empty_instance_routine_a, 0x800308F0);
US_FN(pause_model_instances, 0x80030C00);
US_FN(refresh_instance_params, 0x80030CDC);
US_FN(set_base_lod_level, 0x80030E58);
US_FN(empty_instance_routine_b, 0x800319AC);
US_FN(empty_instance_routine_c, 0x800319B4);
US_FN(set_instance_root_extents, 0x80031AE4);

// Instance animation scripts, poses and the per-frame instance update.
US_FN(step_instance_animation, 0x8002EDE8);
US_FN(update_instance_props, 0x8002EF8C);
US_FN(apply_instance_pose, 0x8002F5B4);
US_FN(start_instance_script, 0x8002FA00);
US_FN(run_model_instance_frame, 0x8002FA70);
US_FN(clear_prop_frame_flags, 0x80030B34);
US_FN(refresh_model_instance, 0x80030B4C);
US_FN(update_model_instances, 0x80031814);
// 2D element initialisers the front-end kernel calls.
US_FN(init_element_with_image, 0x8002B960);
US_FN(init_elements_from_table, 0x8002B9B4);

// Model instances and figure objects the front end's team screens set up.
US_FN(check_setting_below_170, 0x8002C924);
US_FN(apply_instance_appearance, 0x800300D0);
US_FN(setup_model_instance, 0x80030430);
US_FN(set_instance_body_proportions_default, 0x80031478);
US_FN(setup_figure_object_images, 0x80038F28);
// The views and layer passes the frame's scene passes call.
US_FN(emit_draw_lists, 0x8002AEEC);
US_FN(emit_view_setup, 0x8002AFB8);
US_FN(emit_view_draw, 0x8002B354);

// The empty element routine a sprite script command still calls.
US_FN(return_first_argument, 0x8002B9A4);

// Matrix and vector math and the scene objects' matrices.
US_FN(make_basis_vectors, 0x8001EFD0);
US_FN(basis_matrix_scaled_inherit, 0x8001F1AC);
US_FN(basis_matrix_scaled, 0x8001F47C);
US_FN(basis_matrix_scaled_div_parent, 0x8001F6A4);
US_FN(mul_affine_matrices, 0x8001F914);
US_FN(euler_matrix_scaled, 0x8001FF54);
US_FN(float_matrix_to_fixed, 0x8001FC1C);
US_FN(screen_anchored_matrix, 0x8001FC88);
US_FN(euler_matrix_scaled_div_parent, 0x80020234);
US_FN(divide_by_parent_scale, 0x8002050C);
US_FN(euler_matrix_sdk, 0x80020658);
US_FN(mul_by_perspective, 0x8002095C);
US_FN(project_point_xyw, 0x80020B0C);
US_FN(get_word_3c, 0x80020BE0);
US_FN(basis_matrix, 0x80020BE8);
US_FN(make_view_matrix, 0x80020DA4);
US_FN(mul_scale_translate_matrix, 0x800211A8);
US_FN(mul_affine_by_full, 0x80021318);
US_FN(scale_matrix_rows, 0x8002170C);
US_FN(transform_translation_row, 0x800217BC);
US_FN(object_basis_matrix_under_parent, 0x800218CC);
US_FN(object_local_matrix, 0x800219E4);
US_FN(object_world_matrix_basis, 0x80021E3C);
US_FN(object_world_matrix, 0x80022024);
US_FN(bounds_of_9_points, 0x800220F4);
US_FN(bounds_of_5_points, 0x80022198);
US_FN(tangent, 0x8002223C);
US_FN(make_rotation_axes_degrees, 0x80022270);
US_FN(cross_product, 0x8002249C);
US_FN(dot_product, 0x80022508);
US_FN(normalise_vector, 0x80022544);
US_FN(rotate_point_3x3, 0x80022594);
US_FN(scene_object_index, 0x80022650);

// Cameras and projection, frustum slices and view-frustum culling.
US_FN(point_in_view_frustum, 0x80022760);
US_FN(box_outside_camera_frustum, 0x800228D0);
US_FN(box_outside_view_frustum, 0x80022B9C);
US_FN(is_object_culled, 0x80022D14);
US_FN(setup_view_frustum, 0x80022E58);
US_FN(sphere_outside_camera_frustum, 0x80022FD4);
US_FN(sphere_outside_view_frustum, 0x80023150);
US_FN(is_object_sphere_culled, 0x800232EC);
US_FN(update_reflection_lookat, 0x80024304);
US_FN(compute_frustum_corners, 0x800243E0);
US_FN(compute_frustum_slices, 0x800245F8);
US_FN(update_frustum_slices, 0x800249B8);
US_FN(update_projection, 0x80024C3C);
US_FN(build_fixed_projection, 0x80024CD4);
US_FN(set_camera_fovy, 0x80024D38);
US_FN(set_camera_aspect, 0x80024D48);
US_FN(process_frustum_slices, 0x80024E0C);
US_FN(build_billboard_matrices, 0x80024EE0);
US_FN(set_clip_planes, 0x80025090);
US_FN(draw_grid_cells_in_box, 0x80027320);
US_FN(begin_grid_query, 0x80027564);

// Render state commands, and the high-resolution twin of the render set-up (section 61).
US_FN(emit_object_segment5, 0x80023430);
US_FN(emit_billboard_matrix, 0x80023468);
US_FN(emit_render_state, 0x800236A8);
US_FN(emit_fade_state, 0x800238B8);
US_FN(get_distance_fade, 0x80024144);
US_FN(set_light_direction, 0x80024C00);
US_FN(set_ambient_colour, 0x80024C18);

} // namespace us::scene3d::fn

// The team set-up entries lie in the front-end kernel's data (section 17), where the match
// frame loop (section 2) has the screen set-up after the replay viewer.
namespace us::scene3d::s17::ram {
constexpr uint32_t team_setup_entries = 0x801E4F10;
} // namespace us::scene3d::s17::ram

namespace us::scene3d::ram {

// The common records' globals (game_state.hpp, sprites.hpp) are reached as ram:: too.
using namespace ::us::ram;

// The view frustum's horizontal slope and its horizontal half extent at the far distance.
constexpr global<float> frustum_slope_horizontal{0x800A0984};
constexpr global<float> far_half_extent_horizontal{0x800AA104};

// The 3D engine's bump heap for model data, set up at boot.
constexpr uint32_t bump_heap_base = 0x80356000;
constexpr uint32_t bump_heap_bytes = 0xAA000;

// Formation and squad tables of the game's data.
inline namespace rom_data {
constexpr uint32_t standard_formations = 0x801E2E90;
constexpr uint32_t team_formations = 0x801E32F4;
} // namespace rom_data
constexpr uint32_t team_formation_rows = 109; // team ids 0-108
using s17::ram::team_setup_entries;
// Build curves: anchor rows U, M and W, and the doubles D1, D2 and D3.
constexpr uint32_t anchor_row_upper = 0x8007DB84;
constexpr uint32_t anchor_row_middle = 0x8007DB90;
constexpr uint32_t anchor_row_lower = 0x8007DB9C;
constexpr global<double> curve_lower_anchor{0x8009F1F0};
constexpr global<double> curve_lower_slope{0x8009F1F8};
constexpr global<double> curve_upper_slope{0x8009F200};

// Engine memory: the heap words, the 64-byte object block pool with its stack of free blocks,
// the time stamp and the debug word.
constexpr global<uint32_t> engine_heap_base{0x800B4480};
constexpr global<uint32_t> engine_heap_size{0x800B4484};
constexpr global<uint32_t> engine_heap_top{0x800A06E4};
constexpr uint32_t object_blocks = 0x800A7B30;
constexpr uint32_t object_block_count = 140;
constexpr uint32_t object_block_bytes = 64;
constexpr uint32_t object_block_stack = 0x800A9E30;
constexpr global<uint32_t> object_block_top{0x800AA060};
constexpr global<uint32_t> time_stamp_high{0x800AA0C8};
constexpr global<uint32_t> time_stamp_low{0x800AA0CC};
constexpr global<uint32_t> debug_print_word{0x800AA0D0};
// The graphics frame blocks whose task pointers find_frame_block_of_task compares.
constexpr uint32_t gfx_frame_stride = 0x10060;
constexpr uint32_t gfx_frame_task_offset = 0x10008;

// Scene objects: the two pools, their free stacks and the tree-changed word.
constexpr uint32_t object_pool = 0x80148104;
constexpr uint32_t object_pool_count = 285;
constexpr uint32_t object_free_stack = 0x8012A090;
constexpr global<uint32_t> object_free_top{0x800A09C8};
constexpr uint32_t node_pool = 0x80152A3C;
constexpr uint32_t node_pool_count = 900;
constexpr uint32_t node_free_stack = 0x800D13CC;
constexpr global<uint32_t> node_free_top{0x800A0908};
constexpr global<uint32_t> scene_change_flags{0x800A099C};
constexpr uint32_t drifting_object_list = 0x8007C6E0;
constexpr global<double> drift_step{0x8009E7B0};
constexpr uint32_t bits_text = 0x800B93A0;

// Random numbers.
constexpr global<uint32_t> random_state{0x800B9540};

// The loaded-file cache and the texture slots cleared with it.
constexpr uint32_t file_cache = 0x801296B8;
constexpr uint32_t file_cache_entries = 210;
constexpr global<uint32_t> file_cache_next{0x800B9940};
constexpr global<int32_t> file_cache_count{0x800B9944};
constexpr uint32_t texture_slot_table = 0x8012A504;
constexpr uint32_t texture_slot_count = 16;
constexpr uint32_t team_letter_codes = 0x80087A10;

// Images: the per-id tables, the archive staging buffer, the stadium images and the team
// image choices.
constexpr uint32_t image_count = 2232;
constexpr uint32_t image_sizes = 0x80080420;
constexpr uint32_t image_archives = 0x80081590;
constexpr uint32_t image_offsets = 0x80081E48;
constexpr uint32_t image_remaps = 0x80084128;
constexpr uint32_t image_staging = 0x800B9950;
constexpr uint32_t first_archive_file = 566;
constexpr uint32_t stadium_images = 0x800B98A0;
constexpr uint32_t stadium_image_count = 38;
constexpr uint32_t stadium_fixed_image_ids = 0x800803A4;
constexpr uint32_t team_image_bases = 0x800802BC;
constexpr global<uint32_t> display_scroll_shift{0x800802B4};
constexpr uint32_t special_team_offsets = 0x800803D4;
constexpr global<uint32_t> current_prepare_entry{0x800A07EC};
constexpr global<int8_t> match_variant{0x80131077};

// Models: the descriptor table, the relocation's vertex range, the frame counter and the
// held-object table cleared with the models.
constexpr uint32_t model_table = 0x80087CC0;
constexpr global<uint32_t> relocated_vertex_low{0x800A09F4};
constexpr global<uint32_t> relocated_vertex_high{0x800A06D4};
constexpr global<uint32_t> model_frame_counter{0x800882F0};
constexpr uint32_t held_object_table = 0x800C0300;
constexpr uint32_t held_object_words = 10;

// The animation table (six parallel arrays by animation id), the cache's recency list, hash
// buckets and node pool, and the sine table.
constexpr uint32_t anim_count = 528;
constexpr uint32_t anim_pose_sizes = 0x8007A7B0;
constexpr uint32_t anim_rom_offsets = 0x8007ABD0;
constexpr uint32_t anim_key_index_sizes = 0x8007B410;
constexpr uint32_t anim_modes = 0x8007B830;
constexpr uint32_t anim_attributes = 0x8007BA40;
constexpr uint32_t anim_last_frames = 0x8007C280;
constexpr uint32_t anim_rom_base = 0xA1200;
constexpr global<uint32_t> anim_lru_head{0x800B84A4};
constexpr global<uint32_t> anim_mru_tail{0x800B84A8};
constexpr uint32_t anim_bucket_heads = 0x800B84B0;
constexpr uint32_t anim_bucket_tails = 0x800B8640;
constexpr uint32_t anim_bucket_count = 100;
constexpr uint32_t anim_node_stack = 0x800B87D0;
constexpr uint32_t anim_nodes = 0x800B8BB8;
constexpr uint32_t anim_node_count = 250;
constexpr global<uint32_t> anim_node_stack_top{0x800B9388};
constexpr global<uint8_t> unpack_byte_1{0x800B84A0};
constexpr global<uint8_t> unpack_byte_3{0x800B84A1};
constexpr global<double> pose_vector_scale{0x8009E710};
constexpr global<uint32_t> sine_table_pointer{0x800A07E0};
constexpr uint32_t sine_table = 0x800B44A0;
constexpr uint32_t sine_table_file = 458;

// Animation playback: the pool of playback records, the next free one, the root-record flag and
// the angle interpolation's constants (threshold, raise of the smaller, raise of the other,
// wrap, per axis).
constexpr uint32_t anim_states = 0x801A554C;
constexpr uint32_t anim_state_count = 78;
constexpr global<uint32_t> next_anim_state{0x800B9394};
constexpr global<uint32_t> anim_root_flag{0x800B9390};
constexpr uint32_t angle_lerp_constants = 0x8009E750;
// Attribute words from here up keep the root record fixed while an animation plays forward.
constexpr uint32_t fixed_root_attribute = 0x27100000;

// Model instances: the pool, the control word and its frame copy, the body block, the words the
// instance reset clears, and the tables a pause saves the animation fields into.
constexpr uint32_t model_instances = 0x801A305C;
constexpr uint32_t model_instance_count = 35;
constexpr global<uint32_t> instance_control{0x800A0778};
constexpr global<uint32_t> instance_control_copy{0x800B9584};
constexpr global<uint32_t> body_block{0x800A076C};
constexpr uint32_t fixed_body_block = 0x80386000;
constexpr uint32_t prop_words[] = {0x800A09DC, 0x800A09F8, 0x800A09F0, 0x800B9580, 0x800A0624, 0x800A0958,
                                   0x800A0824, 0x800B9570, 0x800B9574, 0x800B9578, 0x800B957C, 0x800B956C};
constexpr uint32_t paused_flags = 0x800B96A8;
constexpr uint32_t paused_anim_ids = 0x800B9734;
constexpr uint32_t paused_frames = 0x800B977C;
constexpr uint32_t paused_window_starts = 0x800B9808;
constexpr uint32_t paused_window_ends = 0x800B984E;

// Detail levels: the distance choice's base level and distances, the head display lists, the
// per-variant table sets, the per-level flag pairs and links, and the body block's file.
constexpr global<int32_t> base_lod_level{0x8007DC14};
constexpr global<int32_t> lod_near{0x8007DC18};
constexpr global<int32_t> lod_far{0x8007DC1C};
constexpr uint32_t head_display_lists = 0x800B9590;
constexpr uint32_t head_count = 10;
constexpr uint32_t lod_levels = 7;
constexpr uint32_t lod_table_sets[] = {0x8007DE18, 0x8007E668, 0x8007E02C, 0x8007E240,
                                       0x8007E87C, 0x8007E454, 0x8007EA90};
constexpr uint32_t lod_flag_pairs = 0x8007ECF0;
constexpr uint32_t lod_links = 0x8007F164;
constexpr uint32_t body_relocations = 0x8007F7C0;
constexpr uint32_t body_file = 457;
constexpr uint32_t body_file_bytes = 0x18380;
// The captain's band props' lists, as offsets in the body block: held in the hand, worn on the arm.
constexpr uint32_t held_band_list = 0x16F70;
constexpr uint32_t worn_band_list = 0x16D10;
// The other instance props' lists, as offsets in the body block: the ground shadow prop's and its
// ground shadow's, the prop of instance flag 0x400, the two number boards' (one list) and the props
// of instance flags 0x20000 and 0x40000 (one list).
constexpr uint32_t shadow_prop_list = 0x178D8;
constexpr uint32_t shadow_prop_ground_list = 0x17B30;
constexpr uint32_t prop_0400_list = 0x17360;
constexpr uint32_t number_board_list = 0x180B0;
constexpr uint32_t prop_20000_list = 0x182C0;
constexpr global<int32_t> lod_priority_count{0x800B958C};

// Instance scripts and the per-frame pass: the motion library's default script, the frame
// counter, the pass's cleared word, the flag accumulator, the ball's object and position.
constexpr uint32_t default_instance_script = 0x802D294C;
constexpr global<int32_t> instance_frame_counter{0x800802A0};
constexpr global<uint32_t> instance_update_word{0x800A08E0};
constexpr global<uint32_t> prop_frame_flags{0x800B9588};
constexpr global<uint32_t> ball_object{0x802B9EB0};

// Matrix and vector math and the scene objects' matrices: the element cursor, the inherited
// scale, the last view matrix, the angle factors, the current parent matrix and its root, the
// object being built, the orientation scratch matrix, the field of view and aspect ratio of both
// cameras.
constexpr global<uint32_t> matrix_cursor{0x800A0660};
constexpr global<float> inherited_scale_x{0x800A0724};
constexpr global<float> inherited_scale_y{0x800A0890};
constexpr global<float> inherited_scale_z{0x800A0894};
constexpr uint32_t view_matrix_float = 0x8017BE60;
constexpr global<double> min_axis_length{0x8009E688};
constexpr global<float> euler_index_factor{0x8007A180};
constexpr global<float> euler_index_factor_div_parent{0x8007A184};
constexpr global<float> euler_sdk_angle_factor{0x8007A188};
constexpr global<uint32_t> frame_buffer_index{0x800A07B8};
constexpr global<uint32_t> current_parent_matrix{0x800A06C8};
constexpr uint32_t root_matrix = 0x800D23C0;
constexpr global<uint32_t> current_matrix_object{0x800AA070};
constexpr uint32_t orientation_matrix_scratch = 0x800AA074;
constexpr global<float> field_of_view{0x800A07D4};
constexpr global<float> aspect_ratio{0x800A07E8};
constexpr global<double> fovy_to_radians{0x8009E680};

// Cameras (per-camera float arrays, camera c at base + 4c), the shared projection words, the
// matrices derived from them each frame, the frustum block of the culling, the corner
// directions and slices, and the game-data doubles that turn the field of view into angles.
struct camera_arrays {
    uint32_t eye[3], back[3], up[3], right[3];
};
constexpr camera_arrays cameras{{0x800A0608, 0x800A08C0, 0x800A0970},
                                {0x800A0940, 0x800A0868, 0x800A0800},
                                {0x800A0840, 0x800A07A8, 0x800A09A0},
                                {0x800A0988, 0x800A0920, 0x800A0710}};
constexpr global<float> near_clip{0x800A09FC};
constexpr global<float> far_clip{0x800A07A4};
constexpr uint32_t fixed_projection = 0x8013DE78;
constexpr uint32_t frame_projections = 0x800C43A0;
constexpr uint32_t frame_projection_float = 0x800CA970;
constexpr uint32_t camera_rotations = 0x80136178;
constexpr uint32_t camera_up_rotations = 0x8012C650;
constexpr uint32_t reflection_lookats = 0x801A2E70;
constexpr uint32_t fixed_projection_norm = 0x800A06F4;
constexpr uint32_t frame_projection_norm = 0x800A0796;
constexpr uint32_t frustum_axes = 0x800AA0E0; // V1 (right), V2 (up), V3 (back): 9 floats
constexpr global<float> far_half_extent_vertical{0x800AA108};
constexpr uint32_t frustum_eye = 0x800AA10C;
constexpr global<float> frustum_slope_vertical{0x800A08D0};
constexpr global<double> frustum_fov_factor{0x8009E6A0};
constexpr global<double> frustum_slope_fov_factor{0x8009E6A8};
constexpr global<double> frustum_extent_factor{0x8009E6B0};
constexpr global<double> camera_box_fov_factor{0x8009E690};
constexpr global<double> camera_box_extent_factor{0x8009E698};
constexpr uint32_t corner_x = 0x800C5D3C;
constexpr uint32_t corner_y = 0x80177ED0;
constexpr uint32_t corner_z = 0x801A2FF0;
constexpr uint32_t frustum_slices = 0x8013D574;
constexpr global<uint32_t> grid_query_camera{0x800A07BC};
constexpr global<double> slice_fov_factor{0x8009E6C0};
constexpr global<double> slice_extent_factor{0x8009E6C8};

// Render state: the light record (ambient, its copy, the directional colour and its copy, the
// direction), the fog switch and colour, the colour scale, the distance fade and the static
// lists the commands call.
constexpr uint32_t light_record = 0x8007A1E8;
constexpr uint32_t directional_light = 0x8007A1F0;
constexpr uint32_t light_direction = 0x8007A1F8;
constexpr global<uint32_t> fog_switch{0x800A0658};
constexpr uint32_t fog_colour[3] = {0x800A08FC, 0x800A0818, 0x800A079C};
constexpr uint32_t colour_scale[3] = {0x800883D0, 0x800883D4, 0x800883D8};
constexpr global<float> fade_centre_x{0x800A06C4};
constexpr global<float> fade_radius_squared{0x800A09EC};
constexpr global<float> fade_range{0x800A062C};
constexpr uint32_t billboard_fog_list = 0x8007A358;
constexpr uint32_t fog_on_list = 0x8007A4E0;
constexpr uint32_t fog_off_list = 0x8007A5E0;

} // namespace us::scene3d::ram

// The 3D engine's per-frame steps the frame sequence runs.
namespace us::scene3d::fn {
US_FN(update_scene_frame, 0x8002ACAC);
US_FN(update_prop_visibility, 0x800308F8);
US_FN(tick_display_frame_counter, 0x8003202C);
US_FN(draw_panorama_backdrop, 0x80035640);
US_FN(draw_screen_particles, 0x800375F0);
US_FN(animate_grid_meshes, 0x80039408);
US_FN(check_overlay_hook_alive, 0x8003A27C);
US_FN(update_particle_density, 0x8003C3D0);
US_FN(update_held_models, 0x8003E768);
} // namespace us::scene3d::fn

// The match set-up's steps in the 3D engine: match figures, team flag words, member player data
// and the controls' default bindings.
namespace us::scene3d::fn {
US_FN(clear_match_figures, 0x8002C7E4);
US_FN(reset_team_flag_words, 0x8002CC1C);
US_FN(load_team_player_data_both_sides, 0x8002CE50);
US_FN(reset_team_figures, 0x8002CE84);
US_FN(init_control_button_defaults, 0x8002D260);
} // namespace us::scene3d::fn

// The 3D engine's level routines that the stored level entries are re-applied with.
namespace us::scene3d::fn {
US_FN(do_nothing_8003a588, 0x8003A588);
} // namespace us::scene3d::fn
// Appearance textures, instance appearance and props, ground shadows, instance set-up and
// release, figure snapshots.
namespace us::scene3d::fn {
US_FN(find_texture_cache_entry, 0x80033720);
US_FN(clear_texture_cache, 0x80033770);
US_FN(store_texture_cache_entry, 0x800337C8);
US_FN(lookup_texture_cache_entry, 0x80033840);
US_FN(copy_texel_rectangle, 0x80033880);
US_FN(copy_palette_run, 0x8003395C);
US_FN(copy_listed_rectangles, 0x800339AC);
US_FN(load_image_copy_rectangles, 0x80033AAC);
US_FN(compose_kit_texture_pieces, 0x80033B48);
US_FN(copy_listed_palette_runs, 0x80033C18);
US_FN(compose_kit_side_piece, 0x80033CC8);
US_FN(load_image_copy_palette_runs, 0x80033D1C);
US_FN(compose_kit_palette_pieces, 0x80033D78);
US_FN(overlay_palette_row, 0x80033E00);
US_FN(extract_texture_block, 0x80033E4C);
US_FN(reset_texture_cache, 0x80033FDC);
US_FN(apply_level_table_to_channel, 0x80033FF8);
US_FN(apply_palette_ramp_to_instance, 0x80034200);
US_FN(gather_player_appearance, 0x80034270);
US_FN(gather_team_player_appearance, 0x80034638);
US_FN(build_player_appearance_textures, 0x8003490C);
US_FN(set_instance_body_proportions, 0x80031494);
US_FN(place_point_in_object_frame, 0x8002E874);
US_FN(place_prop_in_object_frame, 0x8002EA3C);
US_FN(copy_pose_position, 0x8002EEB0);
US_FN(copy_pose_frame, 0x8002EF0C);
US_FN(copy_pose_entry, 0x8002EF50);
US_FN(place_ground_shadow_prop, 0x80030E64);
US_FN(set_number_board_digits, 0x80030E84);
US_FN(create_instance_props, 0x80030F4C);
US_FN(create_band_props, 0x800312CC);
US_FN(set_prop_number_a, 0x80031450);
US_FN(set_prop_number_b, 0x80031464);
US_FN(create_file_prop_a, 0x800319BC);
US_FN(create_file_prop_b, 0x80031A50);
US_FN(emit_shadow_quad, 0x80035F90);
US_FN(emit_limb_shadow, 0x800361A0);
US_FN(emit_limb_shadows, 0x80036268);
US_FN(emit_blob_shadow, 0x80036318);
US_FN(emit_soft_shadow_wedge, 0x800363D8);
US_FN(emit_shadow_vertex, 0x800364EC);
US_FN(emit_outline_vertex_pair, 0x80036538);
US_FN(emit_outline_shadow, 0x80036630);
US_FN(derive_floodlight_shadow_axes, 0x80036728);
US_FN(emit_floodlight_shadows, 0x80036844);
US_FN(emit_floodlight_shadows_minus_z, 0x80036B20);
US_FN(emit_floodlight_shadows_plus_z, 0x80036C9C);
US_FN(update_player_shadow, 0x80036E18);
US_FN(create_player_shadow, 0x80037214);
US_FN(store_cycle_count, 0x800372F0);
US_FN(empty_routine_b, 0x80037324);
US_FN(attach_instance_companion, 0x8002E4A4);
US_FN(setup_default_model_instance, 0x8003067C);
US_FN(setup_default_model_instance_variant, 0x800306D8);
US_FN(release_model_instance, 0x80030734);
US_FN(setup_all_default_instances, 0x80030BB8);
US_FN(apply_figure_snapshot, 0x80032890);
US_FN(write_figure_snapshot, 0x80032C84);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
// The appearance texture cache, its kit tables and the builder's work images.
constexpr uint32_t texture_cache = 0x80177EF4;
constexpr uint32_t texture_cache_entries = 300;
constexpr global<int32_t> texture_cache_count{0x800BEA50};
constexpr uint32_t kit_design_records = 0x80085314;
constexpr uint32_t kit_design_count = 6;
constexpr uint32_t kit_piece_lists[3] = {0x80085368, 0x80085398, 0x800853B0};
constexpr uint32_t kit_side_piece_list = 0x800853C8;
constexpr uint32_t kit_palette_piece_lists[3] = {0x800853D8, 0x800853F0, 0x80085404};
constexpr uint32_t kit_image_tables = 0x800852A0;
constexpr global<uint32_t> goalkeeper_side_image_table{0x800852BC};
constexpr uint32_t kit_owners = 0x800859C4;
constexpr uint32_t special_kit_images = 0x80085608;
constexpr uint32_t special_side_images = 0x80085458;
constexpr uint32_t special_first_colours = 0x800852C4;
constexpr uint32_t goalkeeper_kit_choices = 0x800852CC;
constexpr uint32_t design_choices = 0x8008541C;
constexpr uint32_t designed_colour_words = 0x80131090;
constexpr global<uint8_t> designed_match_team{0x80085A4A};
constexpr uint32_t first_texture_blocks = 0x80085968;
constexpr uint32_t second_texture_blocks = 0x80085984;
constexpr uint32_t second_tail_blocks = 0x800859A4;
constexpr uint32_t second_tail_blocks_pasted = 0x800859B4;
constexpr uint32_t body_work_image = 0x8013D670;
constexpr uint32_t side_work_image = 0x8012A710;
constexpr uint32_t lower_side_work_image = 0x8012A890;

// Instance appearance: the remapped-class mark, the body-shape table and the big-head switch.
constexpr global<uint32_t> remapped_class_mark{0x8007DC10};
constexpr uint32_t body_shapes = 0x8007FA9C;
constexpr global<uint16_t> big_heads{0x80088308};

// Props (the words reset_model_instances clears) and the figures' posing flags.
constexpr global<uint32_t> shadow_prop{0x800B956C};
constexpr global<uint32_t> shadow_prop_ground{0x800B9570};
constexpr global<uint32_t> prop_0400{0x800A0624};
constexpr global<uint32_t> number_board_a{0x800B9574};
constexpr global<uint32_t> number_board_b{0x800B9578};
constexpr global<uint32_t> prop_20000{0x800B957C};
constexpr global<uint32_t> prop_40000{0x800B9580};
constexpr global<uint32_t> band_prop_0{0x800A0824};
constexpr global<uint32_t> band_prop_1{0x800A0958};
constexpr global<uint32_t> file_prop_a{0x800A09F0};
constexpr global<uint32_t> file_prop_b{0x800A09F8};
constexpr global<uint32_t> stored_prop{0x800A09DC};

// Ground shadows: the mode, the scene's hide bit, the joints the models write, the work words.
constexpr global<uint32_t> shadow_mode{0x80086480};
constexpr global<uint32_t> shadow_hide_word{0x800A0814};
constexpr uint32_t shadow_joints = 0x8012D4D0;
constexpr global<uint32_t> shadow_write_pointer{0x800BFEF8};
constexpr global<uint32_t> shadow_joint_cursor{0x800BFEFC};
constexpr global<int32_t> shadow_alpha_plus_z{0x800BFEF0};
constexpr global<int32_t> shadow_alpha_minus_z{0x800BFEF4};
constexpr uint32_t floodlight_axes = 0x800BFF00;
constexpr uint32_t cycle_count_slots = 0x800BFF30;
constexpr uint32_t limb_table = 0x80086870;
constexpr uint32_t outline_table = 0x80086938;
// The single shadow's display lists by shape (near, middle, far) and detail mode, and the
// floodlight style's lists: wedges towards both pitch ends, or towards one only.
constexpr uint32_t near_shadow_list_mode_0 = 0x80086630;
constexpr uint32_t near_shadow_list_mode_1 = 0x80086668;
constexpr uint32_t far_shadow_list_mode_0 = 0x800866A0;
constexpr uint32_t far_shadow_list_mode_1 = 0x800866D8;
constexpr uint32_t middle_shadow_list_mode_0 = 0x80086710;
constexpr uint32_t middle_shadow_list_mode_1 = 0x80086748;
constexpr uint32_t floodlight_shadows_list = 0x80086780;
constexpr uint32_t floodlight_one_end_list = 0x80086800;
constexpr global<double> wedge_length_scale{0x8009F2B0};

// Instance set-up: the skeleton tables and the default script.
constexpr uint32_t node_order = 0x8007F118;
constexpr uint32_t node_offsets = 0x8007ECA4;
constexpr uint32_t setup_script = 0x8007F7A0;

// Figure snapshots: the heading scale.
constexpr global<double> heading_scale{0x8009F230};
} // namespace us::scene3d::ram

// Draw records of static display lists and the static geometry's cell grid.
namespace us::scene3d::fn {
US_FN(clear_draw_record, 0x80025FD0);
US_FN(find_draw_record, 0x80025FE0);
US_FN(append_draw_record, 0x80026030);
US_FN(transform_to_view, 0x80026090);
US_FN(is_draw_record_visible, 0x800261D0);
US_FN(init_draw_records, 0x8002631C);
US_FN(reset_draw_record_pool, 0x80026414);
US_FN(begin_draw_record_pass, 0x8002642C);
US_FN(register_draw_record, 0x80026480);
US_FN(queue_draw_record, 0x80026510);
US_FN(walk_draw_records, 0x8002658C);
US_FN(walk_draw_record_lists, 0x800265BC);
US_FN(is_draw_record_key, 0x800265FC);
US_FN(draw_records_of_kind, 0x80026638);
US_FN(clear_grid_node, 0x80026AB0);
US_FN(append_node_to_list, 0x80026ABC);
US_FN(reset_grid_nodes, 0x80026AE4);
US_FN(clear_grid_nodes, 0x80026B00);
US_FN(new_grid_node, 0x80026B58);
US_FN(walk_grid_nodes, 0x80026B9C);
US_FN(append_to_cell, 0x80026BD0);
US_FN(world_to_cell, 0x80026C1C);
US_FN(box_to_cell_range, 0x80026CFC);
US_FN(clip_box_to_cell_range, 0x80026E98);
US_FN(draw_cell_list, 0x800270AC);
US_FN(clear_grid_cells, 0x80027124);
US_FN(insert_display_list_into_grid, 0x80027184);
US_FN(walk_grid_lists, 0x8002759C);
US_FN(set_entry_centre_and_radius, 0x80027610);
US_FN(prepare_model_display_lists, 0x800276D4);
US_FN(enable_grid_bounds_recording, 0x80027B44);
US_FN(disable_grid_bounds_recording, 0x80027B54);
US_FN(set_prepare_mode_bits, 0x80027B60);
US_FN(clear_prepare_mode_bits, 0x80027B7C);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
// Draw records: the pool and its end word, the 14 kind lists, the kinds' draw-list keys and
// their bit set, the pre-draw routines, the fog colours of kinds 0-2 and the fog test's words.
constexpr uint32_t draw_records = 0x80131114;
constexpr uint32_t draw_record_count = 400;
constexpr global<uint32_t> draw_record_end{0x800A0740};
constexpr uint32_t record_kinds = 14;
constexpr uint32_t kind_first_records = 0x800D2214;
constexpr uint32_t kind_last_records = 0x800D21DC;
constexpr uint32_t record_kind_keys = 0x8007A3A0;
constexpr uint32_t record_key_set = 0x800D13AC;
// Routine table of the records' pre-draw step, by routine index. Index 0 calls nothing, so its
// word is free: the stadium image loader keeps its team counter there (next_stadium_team).
constexpr uint32_t pre_draw_routines = 0x800803D8;
constexpr uint32_t kind_fog_colours[3][3] = {{0x800A0834, 0x800A0968, 0x800A08DC},
                                             {0x800A07F4, 0x800A08C8, 0x800A0718},
                                             {0x800A0610, 0x800A0698, 0x800A08A8}};
constexpr uint32_t fog_reference_words = 0x8009A8DC;

// The cell grid, its list nodes, the preparation's switches and the grid's extent.
constexpr uint32_t grid_cells = 0x800B4340;
constexpr uint32_t grid_columns = 5;
constexpr uint32_t grid_rows = 8;
constexpr uint32_t grid_nodes = 0x8012D680;
constexpr uint32_t grid_node_count = 1500;
constexpr global<uint32_t> grid_node_cursor{0x800A07B0};
constexpr global<uint32_t> record_grid_bounds{0x8007A7A0};
constexpr global<uint32_t> prepare_mode_bits{0x800A0820};
// Minimum and maximum per axis (x, y, z).
constexpr uint32_t grid_min[3] = {0x800A08E8, 0x800A08AC, 0x800A0638};
constexpr uint32_t grid_max[3] = {0x800A0728, 0x800A0870, 0x800A06EC};
constexpr global<double> box_enlargement{0x8009E708};
constexpr global<double> radius_factor{0x8009E700};
constexpr uint32_t cell_factors = 0x8009E6D0; // five doubles
constexpr global<double> facing_threshold{0x8009E6F8};
constexpr uint32_t cell_facing_x = 0x8007A660;
constexpr uint32_t cell_facing_z = 0x8007A700;
} // namespace us::scene3d::ram

// Views, per-frame scene drawing and the scene traversal.
namespace us::scene3d::fn {
US_FN(emit_draw_list, 0x80023B88);
US_FN(emit_effect_list, 0x800241F0);
US_FN(set_viewport, 0x80024D58);
US_FN(set_view_colour, 0x8002505C);
US_FN(alloc_frame_matrix, 0x800250B0);
US_FN(is_frame_matrix_space_low, 0x800250F0);
US_FN(clear_reached_flags, 0x80025110);
US_FN(append_to_draw_list, 0x80025168);
US_FN(append_object_to_draw_list, 0x80025204);
US_FN(run_tree_hooks, 0x80025224);
US_FN(reset_frame_matrices, 0x800252B0);
US_FN(draw_object_tree, 0x800252F8);
US_FN(draw_model_subtree, 0x80025710);
US_FN(draw_model_sibling, 0x800258E8);
US_FN(get_view_depth, 0x80025940);
US_FN(compute_object_depth, 0x80025A68);
US_FN(gather_sort_buckets, 0x80025B14);
US_FN(distribute_by_digit, 0x80025B88);
US_FN(build_draw_root_list, 0x80025C6C);
US_FN(emit_effect_lists, 0x8002AF40);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
// Views (their rectangles and colours are the kernel's): hardware viewports; the base lists and the second pass's
// microcode; the pass-128 word; the view matrices.
constexpr uint32_t viewports = 0x8007A1C8;
constexpr uint32_t view_count = 2;
constexpr uint32_t base_list = 0x8007A200;
constexpr uint32_t hires_base_list = 0x80796788;
constexpr uint32_t later_base_list = 0x8007A2D0;
constexpr global<uint32_t> pass_128_word{0x800A068C};
constexpr uint32_t view_matrices = 0x800CEC68;

// Draw lists, root lists, the frame's stop words, the records' scale matrix and the reflection.
constexpr uint32_t draw_list_first = 0x800CED88;
constexpr uint32_t draw_list_last = 0x80168878;
constexpr uint32_t draw_list_count = 256;
constexpr global<uint32_t> next_draw_node{0x800A0684};
constexpr uint32_t draw_nodes = 0x800C5F60;
constexpr uint32_t draw_roots = 0x800D00D0;
constexpr uint32_t unsorted_roots = 0x801A6E48;
constexpr global<uint32_t> unsorted_root_count{0x800A0754};
constexpr uint32_t sorted_roots = 0x8013C2F0;
constexpr global<uint32_t> sorted_root_count{0x800A075C};
constexpr global<uint32_t> sort_list{0x800A0768};
constexpr global<uint32_t> frame_abandoned{0x800A080C};
constexpr global<uint32_t> root_abandoned{0x800AA124};
constexpr uint32_t record_scale_matrix = 0x801A6790;
constexpr global<float> reflection_angle{0x800A0858};
constexpr global<float> reflection_step{0x800A0748};

// Frame matrices and the model chains.
constexpr uint32_t frame_matrix_halves = 0x800AA128;
constexpr uint32_t frame_matrix_half_bytes = 0x5100;
constexpr global<uint32_t> next_frame_matrix{0x800B4328};
constexpr global<uint32_t> frame_matrix_end{0x800B432C};
constexpr global<uint32_t> joint_write_pointer{0x800AA120};
constexpr uint32_t last_translation = 0x8012D500;
constexpr global<uint32_t> chained_key{0x800B4330};
} // namespace us::scene3d::ram

// Waving grids, team images and cloth objects, team image preloading, the panorama backdrop,
// the screen particles and the match settings' panorama choice and particle density.
namespace us::scene3d::fn {
US_FN(load_next_team_images, 0x80031F2C);
US_FN(reset_effect_table, 0x800354C0);
US_FN(load_panorama_tiles, 0x8003550C);
US_FN(raise_shared_flag_word, 0x80035F6C);
US_FN(clear_shared_flag_word, 0x80035F7C);
US_FN(step_drift_particles, 0x80037330);
US_FN(step_fall_particles, 0x8003748C);
US_FN(clear_effect_enable_words, 0x80037B1C);
US_FN(init_screen_particles, 0x80037B34);
US_FN(set_particle_density, 0x80037DCC);
US_FN(pause_screen_particles, 0x80037E24);
US_FN(resume_screen_particles, 0x80037E38);
US_FN(bind_team_images, 0x80038968);
US_FN(build_vertex_grid, 0x80038A04);
US_FN(build_grid_display_list, 0x80038BE0);
US_FN(set_vertex_wave, 0x80038D4C);
US_FN(animate_vertex_grid, 0x80038DEC);
US_FN(create_grid_object_a1, 0x8003909C);
US_FN(create_grid_object_b, 0x800391B4);
US_FN(clear_words_800c0294, 0x8003926C);
US_FN(setup_large_grid_mesh, 0x800393A4);
US_FN(load_model_file_459, 0x800394E4);
US_FN(get_file459_keyframe, 0x80039570);
US_FN(get_file459_mesh_list, 0x80039590);
US_FN(create_compound_object, 0x800395A8);
US_FN(get_team_first_image, 0x800396DC);
US_FN(get_team_second_image, 0x80039700);
US_FN(blend_compound_object_pose, 0x80039724);
US_FN(spawn_grid_object_at, 0x80039AB8);
US_FN(spawn_compound_object_at, 0x80039B74);
US_FN(preload_next_team_images_by_4, 0x8003A774);
US_FN(preload_next_team_images, 0x8003A860);
US_FN(get_team_table_code, 0x8003A94C);
US_FN(get_team_kit_index, 0x8003A974);
US_FN(get_team_offset_byte, 0x8003A99C);
US_FN(get_team_colour_code, 0x8003A9C0);
US_FN(resolve_team_images, 0x8003AA3C);
US_FN(select_panorama_number, 0x8003C1A0);
US_FN(compute_particle_density, 0x8003C3F4);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
// Waving grids: vertex arrays, display lists, phases, the static set-up lists, the end flags
// that let grid B wave and the three word groups the grid reset clears.
constexpr global<uint32_t> grid_a_vertices{0x800C02B8};
constexpr global<uint32_t> grid_a_list{0x800C02BC};
constexpr global<uint32_t> grid_a_second_list{0x800C02C0};
constexpr global<uint32_t> grid_b_vertices{0x800C02C4};
constexpr global<uint32_t> grid_b_list{0x800A08E4};
constexpr global<uint32_t> grid_a_phase{0x80087000};
constexpr global<uint32_t> grid_b_phase{0x80087004};
inline namespace rom_data {
constexpr uint32_t grid_setup_list = 0x80086E60;
constexpr uint32_t grid_second_setup_list = 0x80086F28;
} // namespace rom_data
constexpr global<uint32_t> end_display_flags{0x800802B0};
constexpr uint32_t grid_word_groups = 0x800C0294;
// Team images and the cloth mesh file: the team triples, the file block, the key-frame offsets
// and angles; the preloader's counter, the colour codes and the stadium team counter.
constexpr uint32_t team_image_table = 0x80087080;
constexpr global<uint32_t> cloth_file_block{0x800C02C8};
constexpr uint32_t cloth_keyframe_offsets = 0x80087008;
constexpr uint32_t cloth_keyframe_angles = 0x80086CC0;
constexpr global<int32_t> preload_counter{0x80087338};
constexpr uint32_t team_kit_colour_codes = 0x8009F2E0;
// The team whose images load next, in the unused entry 0 of the pre-draw routine table.
constexpr global<uint32_t> next_stadium_team{pre_draw_routines};
// The panorama: tile and palette buffers, scrolls, placement lists and their write pointers,
// the game's choice, image and map tables, its constants and the scene bytes it reads.
constexpr uint32_t panorama_tiles = 0x800BEA60;
constexpr global<uint32_t> panorama_palette{0x800A07A0};
constexpr global<uint32_t> panorama_palette_copy{0x800A092C};
constexpr global<int32_t> panorama_scroll_x{0x800A0670};
constexpr global<int32_t> panorama_scroll_y{0x800A0674};
constexpr global<int32_t> panorama_fold_x{0x800BEAA0};
constexpr global<int32_t> panorama_fold_y{0x800BEAA4};
constexpr uint32_t panorama_placements = 0x800BEAA8;
constexpr uint32_t panorama_placement_heads = 0x800BFEA8;
constexpr uint32_t panorama_choices = 0x80086458;
constexpr uint32_t panorama_tile_images = 0x800861EC;
constexpr uint32_t panorama_palette_images = 0x800861C4;
constexpr uint32_t panorama_tile_map = 0x800862EC;
constexpr global<double> panorama_texels_per_radian{0x8009F290};
constexpr global<double> panorama_row_offset{0x8009F298};
constexpr global<double> panorama_pitch_offset{0x8009F2A0};
constexpr global<uint32_t> corner_camera_set{0x800861C0};
constexpr global<uint8_t> scene_number{0x8013DF2C};
constexpr global<uint8_t> pause_flag{0x8013DF32};
constexpr global<uint8_t> match_venue{0x80131078};
// Screen particles.
constexpr global<uint32_t> particle_pause_word{0x800C0000};
constexpr global<int32_t> particle_count{0x80086990};
constexpr global<int32_t> particle_kind{0x80086994};
constexpr uint32_t particle_table = 0x800C0004;
constexpr uint32_t drift_particle_setup = 0x80086BB0;
constexpr uint32_t fall_particle_setup = 0x80086B38;
// Match settings read for the panorama and the density, their tables and the random phases.
constexpr global<int16_t> setting_value{0x80131072};
constexpr global<uint8_t> condition_flag{0x80089630};
constexpr uint32_t panorama_number_bytes = 0x8009F2F8;
constexpr uint32_t panorama_variant_tables[3] = {0x8009F32C, 0x8009F34C, 0x8009F36C};
constexpr uint32_t density_wave_parameters = 0x8009F3AC;
constexpr global<int32_t> density_phase_1{0x800C02D0};
constexpr global<int32_t> density_phase_2{0x800C02D4};
} // namespace us::scene3d::ram

// Weighted variant picks for the stadium displays.
namespace us::scene3d::fn {
US_FN(pick_weighted_value, 0x8003AEB0);
US_FN(side_attack_bit, 0x8003AFEC);
US_FN(pick_variant_2_6, 0x8003B01C);
US_FN(pick_variant_3_5, 0x8003B0E8);
US_FN(pick_variant_5_6, 0x8003B1B4);
US_FN(pick_variant_5_3, 0x8003B228);
US_FN(pick_variant_6_2, 0x8003B2F4);
US_FN(pick_variant_by_condition, 0x8003B3C0);
US_FN(pick_variant_table_a, 0x8003B464);
US_FN(pick_variant_table_a2, 0x8003B54C);
US_FN(pick_variant_plain, 0x8003B634);
US_FN(pick_variant_table_b, 0x8003B68C);
US_FN(pick_variant_table_b2, 0x8003B774);
US_FN(pick_variant_patched_a, 0x8003B85C);
US_FN(pick_variant_patched_b, 0x8003B8E8);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
// The pick tables (outer lists), the inner lists patched into the last one, the side event
// byte, the display frame counter and the attacking side's inputs.
constexpr uint32_t pick_table_plain = 0x80087428;
constexpr uint32_t pick_table_side_0 = 0x80087460;
constexpr uint32_t pick_table_side_1 = 0x80087498;
constexpr uint32_t pick_table_condition_0 = 0x80087748;
constexpr uint32_t pick_table_condition_2 = 0x80087758;
constexpr uint32_t pick_table_condition_other = 0x80087768;
constexpr uint32_t pick_table_patched = 0x80087A00;
constexpr uint32_t patched_list_attack_0 = 0x80087808;
constexpr uint32_t patched_list_plain = 0x80087898;
constexpr uint32_t patched_list_attack_1 = 0x80087970;
constexpr global<uint8_t> side_event_byte{0x800A0960};
constexpr global<uint32_t> display_frame_counter{0x800A0650};
} // namespace us::scene3d::ram

// Timed overlay objects: the counting hooks, the display objects they create and their hooks.
namespace us::scene3d::fn {
US_FN(run_overlay_hook_a, 0x80039C30);
US_FN(run_overlay_hook_b, 0x80039D68);
US_FN(fade_out_object_hook, 0x80039E30);
US_FN(move_object_by_buttons_hook, 0x80039E80);
US_FN(fade_in_object_hook, 0x8003A008);
US_FN(create_overlay_display_objects_a, 0x8003A034);
US_FN(create_overlay_display_object_b, 0x8003A184);
US_FN(create_hook_object_a_once, 0x8003A2BC);
US_FN(create_hook_object_once, 0x8003A348);
US_FN(free_overlay_display_object, 0x8003A564);
// The match frame loop's routines the display object of variant A uses (section 2).
US_FN(step_transition_emblem, 0x801EB800);
US_FN(start_transition_emblem_motion, 0x801EB780);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr global<uint32_t> overlay_hook_object{0x800A09D0};
constexpr global<uint32_t> overlay_display_live{0x800A0928};
constexpr global<uint32_t> overlay_sequence_done{0x800A0954};
constexpr global<uint32_t> overlay_hook_alive{0x800C0290};
constexpr uint32_t overlay_data_rom = 0x4A6D00;
constexpr uint32_t overlay_data = 0x802328F0;
constexpr uint32_t overlay_data_bytes = 0x2660;
// The block's display lists: variant B's object, variant A's main object and its fading child.
constexpr uint32_t overlay_list_b = 0x80234D08;
constexpr uint32_t overlay_list_a = 0x80234D68;
constexpr uint32_t overlay_child_list_a = 0x80234EC0;
constexpr global<uint16_t> debug_move_buttons{0x8013DF4A};
} // namespace us::scene3d::ram

// Model placement, listed objects and small object helpers.
namespace us::scene3d::fn {
US_FN(blit_cell_transparent, 0x8003898C);
US_FN(overlay_nibble_image, 0x800388F0);
US_FN(set_object_pose_370_270, 0x800389D8);
US_FN(create_scene_object_wrapper, 0x80038F0C);
US_FN(load_sine_table_and_fixed_models, 0x800394C0);
US_FN(place_model_with_resolution_step, 0x8003A3D4);
US_FN(place_model_step_by_id, 0x8003A46C);
US_FN(clear_object_rotation, 0x8003A590);
US_FN(set_object_rotation_x90, 0x8003A5A0);
US_FN(create_model_object_23, 0x8003A5B8);
US_FN(create_model_object_24, 0x8003A64C);
US_FN(place_model_third_step, 0x8003A6EC);
US_FN(listed_object_hook, 0x8003AB30);
US_FN(create_listed_object, 0x8003AD84);
US_FN(spawn_listed_object_at, 0x8003AE34);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr uint32_t listed_object_list = 0x80087380;
constexpr global<float> listed_object_threshold{0x8009F2E8};
constexpr uint32_t figure_display_list_files = 0x80086DD4;
} // namespace us::scene3d::ram

// Model instantiation and held models.
namespace us::scene3d::fn {
US_FN(hold_scene_object, 0x8003DA50);
US_FN(apply_model_part_frame, 0x8003DA84);
US_FN(animate_held_model, 0x8003DEC8);
US_FN(get_nth_child_object, 0x8003E2C4);
US_FN(release_held_model, 0x8003E71C);
} // namespace us::scene3d::fn

// Stadium display hooks: the display flag setters, the boards' segment hooks and the facing,
// screen and cloth hooks of the stadium objects.
namespace us::scene3d::fn {
US_FN(hide_if_camera_aligned, 0x80031BA8);
US_FN(hide_if_camera_aligned_single, 0x80031CA0);
US_FN(set_display_flag_4, 0x80032048);
US_FN(set_display_flag_8, 0x80032060);
US_FN(clear_display_flags_4_8, 0x80032078);
US_FN(enable_display_screen_1, 0x80032094);
US_FN(enable_display_screen_2, 0x800320C4);
US_FN(clear_display_flags_1_2, 0x800320F4);
US_FN(show_board_image_a, 0x80032110);
US_FN(show_board_image_b, 0x80032160);
US_FN(show_board_image_c, 0x800321B0);
US_FN(show_board_image_d, 0x80032200);
US_FN(show_board_image_e, 0x80032250);
US_FN(show_board_image_f, 0x800322A0);
US_FN(show_board_image_g, 0x800322CC);
US_FN(show_board_image_h, 0x800322F8);
US_FN(show_board_image_i, 0x8003233C);
US_FN(show_board_image_j, 0x80032380);
US_FN(show_board_image_k, 0x800323C4);
US_FN(show_board_image_l, 0x80032408);
US_FN(show_display_screen_1, 0x8003244C);
US_FN(show_display_screen_2, 0x800324C0);
US_FN(show_cloth_still, 0x80032534);
US_FN(scroll_cloth_a, 0x80032584);
US_FN(scroll_cloth_b, 0x80032654);
US_FN(scroll_cloth_c, 0x80032748);
US_FN(set_object_board_image, 0x8003283C);
US_FN(clear_image_index_offset, 0x8003286C);
US_FN(set_image_index_offset_3, 0x80032878);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr global<int32_t> board_image_offset{0x800802B8};
} // namespace us::scene3d::ram

// End situation flags and the side event byte's setters.
namespace us::scene3d::fn {
US_FN(set_side_event, 0x8003C670);
US_FN(clear_side_event, 0x8003C688);
US_FN(update_end_situation_flags, 0x8003C69C);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr uint32_t end_flags = 0x800C02E0;
} // namespace us::scene3d::ram

// Engine module initialisers, the scene reset and the match-start loader.
namespace us::scene3d::fn {
US_FN(reset_draw_grid_modules, 0x80027158);
US_FN(reset_engine_modules, 0x80027BD4);
US_FN(append_stage_step, 0x80037E60);
US_FN(build_stage_step_list, 0x80037EA4);
US_FN(reset_match_start_loader, 0x800382DC);
US_FN(step_match_start_loader, 0x800382F0);
// The stadium set-up routine of section 16.
US_FN(build_stadium_piece, 0x803F20F8);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr uint32_t record_scale_float_matrix = 0x8018901C;
constexpr global<int32_t> match_start_state{0x80086CB0};
constexpr global<int32_t> match_start_next_state{0x80086CB4};
constexpr global<int32_t> match_start_wait{0x800C0260};
constexpr global<int32_t> match_start_variant{0x800C0264};
constexpr global_array<uint16_t, 16> stage_step_list{0x800C0268};
constexpr global<int32_t> stage_step_index{0x800C0288};
constexpr global<uint32_t> match_lighting_word{0x8007A418};
// Eight {red, green, blue} word entries. The first byte doubles as the kind of scene the match
// hands over to (the engine's match_hand_over).
constexpr uint32_t fog_colour_table = 0x80086C40;
// The stadium set-up section, copied at the match start (it has no zero-filled area), and the
// texture slots whose images give colours.
constexpr uint32_t stadium_setup_section = 16;
constexpr uint32_t scoreboard_slot_6 = 0x8012A51C;
} // namespace us::scene3d::ram

// Team kit flags and the match's random appearance choices.
namespace us::scene3d::fn {
US_FN(resolve_random_team_choices, 0x8002DAE0);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr uint32_t database_kit_flags = 0x8007DA9C;
constexpr uint32_t kit_number_flags = 0x8007DB78;
constexpr uint32_t special_team_per_side = 0x80130FD5;
constexpr uint32_t special_team_per_team = 0x80130D65;
constexpr global<uint8_t> officials_variant{0x800A0966};
constexpr global<uint8_t> second_official_variant{0x800A087C};
constexpr global<uint8_t> third_official_variant{0x800A0856};
constexpr global<uint8_t> extra_figures_variant{0x800A09BA};
} // namespace us::scene3d::ram

// Match set-up of teams and figures.
namespace us::scene3d::fn {
US_FN(load_overlay_55, 0x8002C700);
US_FN(zero_fill_bytes, 0x8002C77C);
US_FN(clear_three_state_blocks, 0x8002C7A0);
US_FN(release_match_figure_models, 0x8002C830);
US_FN(clear_team_records, 0x8002C8C0);
US_FN(clear_team_flag_400, 0x8002C8FC);
US_FN(set_control_record_flags_bit24, 0x8002C944);
US_FN(set_team_random_timer, 0x8002CAE4);
US_FN(init_team_for_match, 0x8002CB14);
US_FN(reset_player_match_attributes, 0x8002CCF0);
US_FN(load_team_player_data, 0x8002CD60);
US_FN(alloc_model_instance, 0x8002D234);
US_FN(assign_initial_controls, 0x8002D2D4);
US_FN(get_kind_table_word_a, 0x8002D4AC);
US_FN(get_kind_table_word_b, 0x8002D4D4);
US_FN(clear_flags_8007dbb0_bit0, 0x8002D4FC);
US_FN(store_mode_halfword, 0x8002D514);
US_FN(prepare_match_kick_off_state, 0x8002D52C);
US_FN(build_squad_figure_models, 0x8002D5C4);
US_FN(set_up_squad_figures, 0x8002D74C);
US_FN(scratch_matrix_routine, 0x8002D7AC);
US_FN(set_ball_out_quadrant_flags, 0x8002D868);
US_FN(clear_match_flag_bit1, 0x8002D8D4);
US_FN(set_mode_byte_from_setting, 0x8002D900);
US_FN(init_drill_record, 0x8002D960);
US_FN(empty_exit_hook, 0x8002E01C);
US_FN(empty_routine_a, 0x8002E024);
US_FN(save_team_table_entries, 0x8002E02C);
US_FN(copy_team_table_entries, 0x8002E0EC);
US_FN(clear_record_80130764, 0x8002E1CC);
US_FN(clear_record_800ca9b0, 0x8002E1F0);
// The match overlays' release routines the tear-down calls.
US_FN(free_three_held_scene_objects, 0x801F6F80);
US_FN(release_official_models, 0x8023B0FC);
US_FN(release_extra_figure_models, 0x80240580);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr uint32_t no_control_record = 0x8012D5D8;
constexpr uint32_t drill_block = 0x801A6CBC;
constexpr uint32_t team_backup = 0x800B94D0;
constexpr global<uint16_t> engine_flag_half{0x8007DBB0};
constexpr global<uint16_t> model_instance_counter{0x8007DBB2};
constexpr uint32_t kind_table_a = 0x8007DBBC;
constexpr uint32_t kind_table_b = 0x8007DBD4;
constexpr uint32_t control_count_table = 0x8007DA88;
constexpr uint32_t team_pointer_tables[2] = {0x8007D980, 0x8007D9DA};
constexpr global<uint32_t> ball_team{0x800C4334};
constexpr uint32_t ball_out_quadrant = 0x800C434C;
constexpr uint32_t overlay_55_rom = 0x4FEC70;
constexpr uint32_t overlay_55_rom_end = 0x503C30;
constexpr uint32_t overlay_55 = 0x80226E40;
constexpr uint32_t overlay_55_bss = 0x8022BE00;
constexpr uint32_t overlay_55_bss_bytes = 816;
} // namespace us::scene3d::ram

// 2D element initialisers.
namespace us::scene3d::fn {
US_FN(init_element_with_image_ext, 0x8002BA44);
US_FN(init_element_style1_f1, 0x8002BAB4);
US_FN(init_element_style1, 0x8002BB10);
US_FN(init_element_style1_f4, 0x8002BB54);
US_FN(init_element_style1_f2, 0x8002BBB0);
US_FN(set_element_ab_one, 0x8002BC0C);
US_FN(init_element_style2, 0x8002BC1C);
US_FN(init_element_style3, 0x8002BC78);
US_FN(init_element_style3b, 0x8002BCE0);
US_FN(init_element_style4, 0x8002BD3C);
US_FN(init_element_style15, 0x8002BDAC);
US_FN(init_element_style5, 0x8002BE1C);
US_FN(set_element_byte12_2, 0x8002BE84);
US_FN(set_element_byte12_1, 0x8002BEA0);
US_FN(init_element_style6, 0x8002BEBC);
US_FN(init_element_style7, 0x8002BF2C);
US_FN(init_element_style10a, 0x8002BF9C);
US_FN(init_element_style10b, 0x8002C018);
US_FN(init_element_style11, 0x8002C094);
US_FN(init_element_style12, 0x8002C104);
US_FN(init_element_style13, 0x8002C174);
US_FN(init_element_style14, 0x8002C1E4);
US_FN(init_element_style14b, 0x8002C24C);
US_FN(empty_element_routine, 0x8002C2B4);
US_FN(init_pool_element_f18, 0x8002C2BC);
US_FN(init_pool_element_f17, 0x8002C340);
US_FN(init_squad_name_element, 0x8002C3C8);
US_FN(init_team_member_element, 0x8002C4C8);
US_FN(init_team_player_element, 0x8002C540);
US_FN(init_team_entry_element, 0x8002C5B8);
US_FN(init_element_from_entry, 0x8002C650);
US_FN(do_nothing_8002c6f0, 0x8002C6F0);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr uint32_t player_database = 0x801C2218;
} // namespace us::scene3d::ram

// The free-flight model test scene.
namespace us::scene3d::fn {
US_FN(fly_camera_hook, 0x8001E070);
US_FN(set_up_model_test_scene, 0x8001ED0C);
} // namespace us::scene3d::fn

namespace us::scene3d::ram {
constexpr global<uint32_t> fly_camera_index{0x8007A174};
constexpr uint32_t fly_speeds = 0x8009E640;
} // namespace us::scene3d::ram
// Loading the saves from the controller paks at start.
namespace us::scene3d::fn {
US_FN(load_saves_from_paks, 0x8003D180);
US_FN(get_save_load_result, 0x8003D2B0);
US_FN(load_second_save_slot, 0x8003D2C0);
US_FN(load_first_save_slot, 0x8003D314);
US_FN(rescan_slot_pak, 0x8003D3E4);
US_FN(rescan_pak_notes_retrying, 0x8003D41C);
US_FN(rescan_pak_notes, 0x8003D480);
US_FN(read_save_slot, 0x8003D688);
US_FN(has_save_file_on_pak, 0x8003D7A0);
US_FN(count_free_save_files, 0x8003D7D8);
US_FN(open_slot_save_file, 0x8003D850);
US_FN(select_save_pak_channel, 0x8003D954);
US_FN(copy_save_file_count, 0x8003D9EC);
US_FN(reset_both_save_slots, 0x8003DA08);
} // namespace us::scene3d::fn
