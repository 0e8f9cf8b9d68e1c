#pragma once
// Game addresses of the 2D graphics that other areas call.
#include <cstdint>

#include "us_common/gfx2d.hpp"
#include "us_common/routine.hpp"

namespace us::gfx2d::fn {

US_FN(set_default_clip_window, 0x80042C94);
US_FN(stop_confetti, 0x80047870);
US_FN(load_element_palette_table, 0x80047F28);
US_FN(decide_parameter_set_flag, 0x80046344);
// Graphics files: a0 = file number, v0 = its cached, relocated copy.
US_FN(load_display_list_file, 0x80040ED0);

// 2D routines the front-end kernel calls (palettes, sprite and element release).
US_FN(copy_colours, 0x80042D50);
US_FN(share_sprite_palette, 0x80042F80);
US_FN(release_palette_slot, 0x80043080);
US_FN(set_sprite_palette, 0x80043548);
US_FN(mark_palette_slot_used, 0x800436BC);
US_FN(nop_routine_b, 0x80045188);
US_FN(clear_element, 0x80047E58);

// 2D routines the sprite script commands call (palette pointing and element fields).
US_FN(point_sprite_palette, 0x800435E4);
US_FN(set_element_byte12, 0x80040AD0);
US_FN(or_element_flags_0c, 0x80040AE8);
US_FN(set_element_word1c, 0x80040B08);

} // namespace us::gfx2d::fn

// Rumble records at boot and at the console's reset warning, and the motor steps.
namespace us::gfx2d::fn {
US_FN(clear_rumble_records, 0x8003E9D0);
US_FN(clear_rumble_flags, 0x8003E9F4);
US_FN(init_rumble_records, 0x8003EA24);
US_FN(stop_all_rumble_motors, 0x8003EA7C);
US_FN(reset_rumble, 0x8003EAE8);
US_FN(step_rumble_stop, 0x8003EB18);
US_FN(step_rumble_motor, 0x8003EC18);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
constexpr global<uint8_t> rumble_stop_frames{0x800C0330};
// The controller-pak handles that address each controller's motor.
constexpr uint32_t pak_handle_size = 104;
} // namespace us::gfx2d::ram

// The 2D engine's per-frame steps the frame sequence runs.
namespace us::gfx2d::fn {
US_FN(update_rumble, 0x8003EDF0);
} // namespace us::gfx2d::fn

// 2D render state and modes.
namespace us::gfx2d::fn {
US_FN(begin_2d_drawing, 0x800412F0);
US_FN(apply_global_2d_mode, 0x80041368);
US_FN(set_2d_render_mode, 0x80041D6C);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// The common records' globals are reached as ram:: too.
using namespace ::us::ram;
// Static display lists of the 2D modes, indexed by the mode index's low five bits, and the
// list that opens every run of 2D drawing; both come with the ROM image.
constexpr global_array<uint32_t, 32> render_mode_lists{0x80088A30};
constexpr uint32_t start_2d_list = 0x800889D0;
} // namespace us::gfx2d::ram

// Clip windows and their scroll animation.
namespace us::gfx2d::fn {
US_FN(stop_clip_scroll, 0x80040F70);
US_FN(start_clip_scroll, 0x80040F80);
US_FN(step_clip_scroll, 0x80040F90);
US_FN(set_clip_origins, 0x80041148);
US_FN(set_clip_origin, 0x800411D8);
US_FN(set_clip_rects, 0x800411E4);
US_FN(set_clip_rect, 0x80041290);
US_FN(reset_clip_windows, 0x800412A8);
// Named apart from the front-end kernel's script routine of the same name.
US_FN(set_sprite_clip_window_2d, 0x80042CF8);
US_FN(clear_sprite_clip_window, 0x80042D3C);
// The kernel's step doubler for the front end's doubled frame counts.
US_FN(scale_duration_for_mode, 0x8000C250);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// x0, y0, x0 + 4, y0 + 4, x1, y1, x1 - 4, y1 - 4 in quarter pixels.
constexpr global_array<int32_t, 8> default_clip_frame{0x80146850};
constexpr global<uint8_t> clip_scroll_number{0x800C03F0};
// 40 bytes per animation; the second table comes with the high-resolution code.
constexpr uint32_t clip_scroll_table = 0x80088930;
constexpr uint32_t clip_scroll_table_high = 0x80796858;
} // namespace us::gfx2d::ram

// Sprite texture loads.
namespace us::gfx2d::fn {
US_FN(load_sprite_texture, 0x80041E7C);
US_FN(load_sprite_second_texture, 0x8004267C);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// Indexed by an image's format code; both come with the ROM image.
constexpr global_array<uint32_t, 5> tlut_mode_table{0x8009F768};
constexpr global_array<uint32_t, 5> image_format_table{0x8009F77C};
// The sixteen 16-colour palettes, loaded into texture memory as one 256-colour table.
} // namespace us::gfx2d::ram

// Layers and sprite drawing.
namespace us::gfx2d::fn {
US_FN(draw_layer, 0x800413B4);
US_FN(draw_sprite, 0x800414C0);
US_FN(draw_element, 0x80047F90);
} // namespace us::gfx2d::fn

// Palette cache and sprite palettes.
namespace us::gfx2d::fn {
US_FN(assign_palette_slot, 0x80042DA0);
US_FN(reassign_sprite_palette, 0x80042F30);
US_FN(assign_palette_from_sprite, 0x80042F54);
US_FN(load_palette_block, 0x80043134);
US_FN(load_palette_slot, 0x80043190);
US_FN(reload_palette_cache, 0x800431D0);
US_FN(set_palette_slot, 0x800431FC);
US_FN(reset_palette_slots, 0x8004323C);
US_FN(clear_palette_slot_count, 0x80043294);
US_FN(clear_palette_slot_pin, 0x800432BC);
US_FN(copy_palette_colour_range, 0x800432E4);
US_FN(load_palette_slot_by_code, 0x80043434);
US_FN(load_palette_slots_from_list, 0x800434F4);
US_FN(pin_sprite_palette, 0x8004362C);
US_FN(mark_palette_slot_free, 0x800436D8);
US_FN(set_sprite_direct_palette, 0x800436F0);
US_FN(point_sprite_palette_fixed, 0x80043700);
US_FN(point_sprite_palette_unflagged, 0x80043748);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
// Bank b's table of block addresses; each block is sixteen palettes of 32 bytes (ROM data).
constexpr uint32_t palette_bank_table = 0x80079368;
} // namespace us::gfx2d::ram

// Stadium colours: the colour scale, the four colour triples and the stadium palette tint.
namespace us::gfx2d::fn {
US_FN(scale_colour_triple, 0x8003EE60);
US_FN(tint_stadium_palette, 0x8003EF08);
US_FN(fog_stadium_palette, 0x8003F00C);
US_FN(set_colour_scale_rgba16, 0x8003FDFC);
US_FN(set_colour_scale, 0x8003FE30);
US_FN(set_colour_triple_0_rgba16, 0x8003FF4C);
US_FN(set_colour_triple_0, 0x8003FF80);
US_FN(set_colour_triple_1_rgba16, 0x8003FFD0);
US_FN(set_colour_triple_1, 0x80040004);
US_FN(set_fog_colour_rgba16, 0x80040054);
US_FN(set_fog_colour, 0x80040088);
US_FN(set_colour_triple_3_rgba16, 0x800400D8);
US_FN(set_colour_triple_3, 0x8004010C);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
constexpr uint32_t colour_triples = 0x800C0340;
// Where each triple's scaled red, green and blue go; the fog triple's are the engine's fog colour.
constexpr uint32_t scaled_triple_words[4][3] = {{0x800A0610, 0x800A0698, 0x800A08A8},
                                                {0x800A0834, 0x800A0968, 0x800A08DC},
                                                {0x800A08FC, 0x800A0818, 0x800A079C},
                                                {0x800A07F4, 0x800A08C8, 0x800A0718}};
// Stadium extents along the two axes of the fog blend, for a negative and a positive direction.
constexpr global<int32_t> fog_extent_1_negative{0x800A06EC};
constexpr global<int32_t> fog_extent_1_positive{0x800A0638};
constexpr global<int32_t> fog_extent_2_negative{0x800A0728};
constexpr global<int32_t> fog_extent_2_positive{0x800A08E8};
} // namespace us::gfx2d::ram

// The screen flash, button-sequence codes and the display-list file sizes.
namespace us::gfx2d::fn {
US_FN(draw_screen_flash, 0x800476A0);
US_FN(reset_screen_flash, 0x80047748);
US_FN(start_screen_flash, 0x80047764);
US_FN(step_screen_flash, 0x800477A0);
US_FN(match_button_sequence, 0x8003E860);
US_FN(check_button_codes, 0x8003E8EC);
US_FN(reset_button_codes, 0x8003E984);
US_FN(free_held_scene_objects, 0x8003E7C8);
US_FN(are_held_objects_empty, 0x8003E81C);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
constexpr global<int32_t> screen_flash_state{0x800A0790};
constexpr global<int32_t> screen_flash_level{0x80089DC0};
constexpr uint32_t screen_flash_list = 0x80089CC0;
constexpr uint32_t screen_flash_list_high = 0x80089D40;
constexpr uint32_t button_sequence_1 = 0x80088374;
constexpr global<uint16_t> button_progress_1{0x80088370};
constexpr uint32_t button_sequence_2 = 0x8008838C;
constexpr global<uint16_t> button_progress_2{0x8008838A};
constexpr global<uint16_t> button_code_2_flag{0x8008830C};
// Two button codes that unlock extra items when entered (1).
constexpr global<uint16_t> unlock_code_b{0x80088302};
constexpr global<uint16_t> unlock_code_a{0x80088304};
constexpr global<uint16_t> code_start_sound{0x800A06CC};
// Counters the code reset clears besides sequence 1's.
constexpr uint32_t cleared_button_counters[5] = {0x8008830E, 0x80088326, 0x8008833A, 0x80088352, 0x800883A2};
constexpr uint32_t display_list_file_sizes = 0x800888C0;
} // namespace us::gfx2d::ram

// The stadium lighting cycle: a slow transition to full brightness, or a wandering grey level
// with flashes.
namespace us::gfx2d::fn {
US_FN(update_scene_lighting, 0x8003F31C);
US_FN(restart_flash_cycle, 0x8004015C);
US_FN(init_lighting_transition, 0x800401D4);
US_FN(init_flash_cycle, 0x800404D4);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
constexpr global<float> light_blend{0x800A0618};
constexpr uint32_t scale_from[3] = {0x800A08B8, 0x800A06AC, 0x800A07B4};
constexpr uint32_t scale_to[3] = {0x800A0690, 0x800A07F0, 0x800A073C};
// Per triple in the order 0, 1, 3, 2: red, green, blue at blend 0, then at blend 1.
constexpr uint32_t triple_blend_ends = 0x800C037C;
constexpr global<float> flash_step{0x800C0370};
constexpr global<int32_t> flash_state{0x800C0374};
constexpr global<int32_t> flash_cooldown{0x800C0378};
constexpr global<int32_t> flashes_enabled{0x800A07D0};
constexpr global<int32_t> colour_table_row{0x800A0898};
constexpr uint32_t lighting_table_0 = 0x800883DC;
constexpr uint32_t lighting_table_1 = 0x8008840C;
constexpr uint32_t lighting_table_3 = 0x8008846C;
// Table 2 has a row of four entries per value of `colour_table_row`.
constexpr uint32_t lighting_table_2 = 0x8008849C;
} // namespace us::gfx2d::ram

// The intro's confetti burst: 23 x 23 paper pieces, each with its own matrix.
namespace us::gfx2d::fn {
US_FN(start_confetti, 0x80047880);
US_FN(draw_confetti, 0x80047AC0);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
constexpr uint32_t confetti_pieces = 0x8024C4C0;
constexpr global<int32_t> confetti_active{0x800C12A0};
constexpr global<int32_t> confetti_buffer{0x800C12A4};
constexpr uint32_t confetti_scratch_matrix = 0x800C1260;
constexpr uint32_t confetti_matrices[2] = {0x8023BC40, 0x80244080};
constexpr uint32_t confetti_setup_list = 0x80089DD0;
constexpr uint32_t confetti_setup_list_high = 0x80089E38;
constexpr uint32_t confetti_piece_list = 0x80089EE0;
} // namespace us::gfx2d::ram

// The intro cut-scene and the neighbours it reaches: the 3D engine's model commands and
// projection, the audio thread's priority and the kernel's scene phase.
namespace us::gfx2d::fn {
US_FN(place_sprite, 0x80046E70);
US_FN(show_intro_logo, 0x80046EC8);
US_FN(intro_title_wait, 0x80046F08);
US_FN(intro_leave, 0x800470EC);
US_FN(start_intro_cutscene, 0x80047188);
US_FN(step_intro_cutscene, 0x800472BC);
} // namespace us::gfx2d::fn
namespace us::scene3d::fn {
US_FN(instantiate_model, 0x8003E2E4);
US_FN(get_model_frame, 0x8003E5D0);
US_FN(apply_animation_command, 0x8003E5DC);
} // namespace us::scene3d::fn
namespace us::gfx2d::ram {
constexpr global<float> intro_time{0x800C1220};
constexpr global<int32_t> intro_phase{0x800C1224};
constexpr global<int32_t> intro_leave_countdown{0x800C1228};
constexpr global<int32_t> intro_next_boot_phase{0x800C122C};
constexpr global<uint32_t> intro_buttons{0x800C1230};
constexpr global<int32_t> intro_logo_placed{0x800C1234};
constexpr global<uint32_t> intro_last_model{0x800C1238};
constexpr global<int32_t> intro_title_countdown{0x800C123C};
constexpr global<uint32_t> intro_next_entry{0x800C1240};
constexpr global<uint32_t> intro_signal{0x800A0850};
constexpr uint32_t intro_script = 0x80089840;
constexpr uint32_t intro_skip_target = 0x80089A00;
constexpr uint32_t intro_logo_image = 0x80089A8C;
constexpr uint32_t intro_logo_rectangles = 0x80089660;
constexpr uint32_t intro_data_buffer = 0x80215C40;
} // namespace us::gfx2d::ram

// 2D elements: the pool, the element colour, the drawing settings and the element drawer.
namespace us::gfx2d::fn {
US_FN(reset_element_pool, 0x80047E10);
US_FN(reset_element_pool_b, 0x80047F0C);
US_FN(clear_element_by_index, 0x80047EC8);
US_FN(reset_element_colour, 0x80047EA4);
US_FN(set_element_draw_variant, 0x80047F70);
US_FN(clear_element_draw_variant, 0x80047F80);
US_FN(set_element_draw_type, 0x8004AA9C);
US_FN(set_proportional_flag, 0x8004828C);
US_FN(element_style_tinted, 0x800482B0);
US_FN(apply_element_render_mode, 0x800482F8);
US_FN(compute_element_scale, 0x80048478);
US_FN(origin_adjust_x, 0x80048570);
US_FN(origin_adjust_y, 0x800485B0);
US_FN(parent_adjust_x, 0x800485F0);
US_FN(parent_adjust_y, 0x80048628);
// The text and number renderers.
US_FN(draw_text, 0x80048660);
US_FN(draw_number, 0x8004A458);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
// 1 while the element being drawn uses a tinted style.
constexpr global<uint32_t> element_tinted{0x8008A100};
// When the byte is 1, elements without placement flag 0x2000 take the float as both scales;
// both come with the ROM image.
constexpr global<uint8_t> global_element_scale_on{0x8008A104};
constexpr global<float> global_element_scale{0x8008A108};
constexpr global<uint8_t> proportional_text{0x8008A10C};
constexpr global_array<uint32_t, 16> default_element_palette_table{0x8008A110};
// The static list that sets up tinted glyph drawing (ROM data).
constexpr uint32_t tinted_element_list = 0x8009F740;
} // namespace us::gfx2d::ram

// The match set-up's steps in the 2D graphics: the team line-up rows and record fix-ups.
namespace us::gfx2d::fn {
US_FN(nop_routine_a, 0x80045180);
US_FN(prepare_team_lineups, 0x80045450);
US_FN(fix_up_team_record, 0x800457B0);
} // namespace us::gfx2d::fn

// 2D graphics services of the team tactics: match time, line-ups, availability and role choosers.
namespace us::gfx2d::fn {
US_FN(sum_setting_halfwords, 0x800451D0);
US_FN(test_scene_mode_11_period, 0x800453C8);
US_FN(is_slot_player_eligible, 0x80045640);
US_FN(build_lineup_bytes, 0x800456F0);
US_FN(refresh_slot_by_attr0, 0x80045A04);
US_FN(refresh_slot_by_attr1_2, 0x80045B30);
US_FN(refresh_slot_by_attr9_2, 0x80045C88);
US_FN(copy_squad_bytes_a, 0x80045E94);
US_FN(copy_squad_bytes_b, 0x80045F34);
} // namespace us::gfx2d::fn

// 2D graphics services of the computer's team management: match progress, situation and breaks.
namespace us::gfx2d::fn {
US_FN(scale_setting_value, 0x80045210);
US_FN(compare_team_halfwords, 0x800452A0);
US_FN(test_scene_mode_12_period, 0x800462AC);
} // namespace us::gfx2d::fn

// Line-up preparation and designated slots, match time, score states and set-up tests.
namespace us::gfx2d::fn {
US_FN(sum_setting_halfwords_b, 0x80045190);
US_FN(set_lineups_prepared, 0x8004541C);
US_FN(clear_lineups_prepared, 0x80045430);
US_FN(get_lineups_prepared, 0x80045440);
US_FN(init_side_lineup_values, 0x80045494);
US_FN(refresh_slot_by_attr22, 0x800458D0);
US_FN(count_substitutions_made, 0x80045FA4);
US_FN(test_port_table_entry, 0x800462FC);
} // namespace us::gfx2d::fn

namespace us::gfx2d::ram {
constexpr global<uint8_t> lineups_prepared_flag{0x800C1200};
constexpr uint32_t order_backup = 0x800C1201; // 22 bytes
// Per row of the match length: four halfwords added to the time by period; the fourth is also
// the row's full length (ROM data).
constexpr uint32_t period_time_table = 0x8009F8A0;
} // namespace us::gfx2d::ram

// The element routines the 3D engine's element initialisers call.
namespace us::gfx2d::fn {
US_FN(or_element_flags_26, 0x80040AF8);
US_FN(init_element, 0x80040BD0);
} // namespace us::gfx2d::fn

// The texture-rectangle overlay's set-up after the boot scene has loaded it.
namespace us::gfx2d::fn {
} // namespace us::gfx2d::fn
// Computer substitutions, player-marker display lists and palettes, marker objects and the
// off-screen pointers.
namespace us::gfx2d::fn {
US_FN(run_computer_substitutions, 0x80046DAC);
US_FN(run_timed_computer_substitutions, 0x80046DD0);
US_FN(request_computer_substitution, 0x800466CC);
US_FN(substitution_gate, 0x80045FD0);
US_FN(player_fits_position_strict, 0x80046400);
US_FN(player_fits_position, 0x800465A0);
US_FN(player_fits_position_group, 0x80046494);
US_FN(bench_has_group_cover, 0x800464EC);
US_FN(bench_has_position_cover, 0x80046618);
US_FN(build_marker_display_list, 0x80043CB0);
US_FN(load_marker_palettes, 0x800448AC);
US_FN(rotate_marker_palettes_down, 0x80044904);
US_FN(rotate_marker_palettes_up, 0x800449F8);
US_FN(cycle_marker_palettes, 0x80044AEC);
US_FN(create_player_markers, 0x80044FD4);
US_FN(free_player_markers, 0x80045024);
US_FN(create_preview_marker, 0x800450A8);
US_FN(create_control_marker, 0x80044674);
US_FN(clear_control_marker, 0x80043C10);
US_FN(attach_marker_to_control_record, 0x80043C44);
US_FN(create_offscreen_marker, 0x800443C8);
US_FN(ground_marker_hook, 0x800444AC);
US_FN(offscreen_marker_hook, 0x8004436C);
US_FN(place_offscreen_marker, 0x80044184);
US_FN(create_ball_flight_marker, 0x80044838);
US_FN(ball_flight_marker_hook, 0x800447C0);
US_FN(create_pointer_overlay, 0x80044F80);
US_FN(pointer_overlay_hook, 0x80044E00);
US_FN(draw_offscreen_pointer, 0x80044B34);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
// Per side: non-zero lets the side substitute when its tactics byte (0x80130AAA + 18 x side) is 0.
constexpr uint32_t substitution_allowed = 0x80131089;
constexpr global<uint16_t> last_timed_substitution{0x800A07F8};
// Time bases of the substitution window by match length, for periods 2 and later (the first
// two periods use the period lengths at 0x8009A90C); then the window's {a, b, c, d} per period.
constexpr uint32_t late_period_lengths = 0x8009A914;
constexpr uint32_t substitution_windows = 0x8009F8B8;
// Fine-position masks per position code and group masks per group code (ROM data).
constexpr uint32_t position_masks = 0x80089640;
constexpr uint32_t group_masks = 0x80089658;

// Six 16-colour palettes the marker triangles draw with, rotated every match frame.
constexpr uint32_t marker_palettes = 0x801A67D0;
constexpr uint32_t marker_palette_count = 6;
constexpr uint32_t marker_palette_sources = 0x80089600;
// Marker colours {R, G, B} per colour index: variant 0 and 1, then both again for colour bit 7.
constexpr uint32_t marker_colours = 0x80088D00;
constexpr uint32_t marker_colours_dim = 0x80088D0C;
constexpr uint32_t marker_colours_alt = 0x80088D18;
constexpr uint32_t marker_colours_alt_dim = 0x80088D20;
constexpr uint32_t marker_quad_textures = 0x80088F28;
constexpr uint32_t marker_triangle_vertices = 0x80088F38;
constexpr uint32_t marker_quad_vertices = 0x80088D28;
constexpr uint32_t marker_triangle_texture = 0x80205440;

constexpr global<uint32_t> pointer_overlay{0x800C0410};
constexpr global<uint32_t> pointer_list_head{0x800C0414};
constexpr uint32_t pointer_lists = 0x800C0418; // two of 376 bytes
constexpr uint32_t marker_lists = 0x800C0708;     // five of 280 bytes, variant 0
constexpr uint32_t marker_lists_dim = 0x800C0C80; // five of 280 bytes, variant 1
constexpr global<uint32_t> ball_flight_marker{0x800A07CC};
// Colour byte per controller configuration and record (255: no marker), the off-screen marker
// lists and pointer palettes by colour, and the static lists of the pointers and the ball-flight
// marker (ROM data).
constexpr uint32_t marker_colour_bytes = 0x80088DD0;
constexpr uint32_t offscreen_marker_lists = 0x800895E8;
constexpr uint32_t pointer_palettes = 0x80089618;
constexpr uint32_t pointer_setup_list = 0x80089048;
constexpr uint32_t ball_flight_marker_list = 0x80088F48;
// The receiver marker's lists when the match puts it on an away-side figure, and when it puts it
// at a camera ray's hit (home side, away side).
constexpr uint32_t ball_flight_marker_list_away = 0x80088FC8;
inline namespace rom_data {
constexpr uint32_t receiver_ray_marker_list_home = 0x800890B8;
constexpr uint32_t receiver_ray_marker_list_away = 0x800891B8;
} // namespace rom_data
constexpr global<double> offscreen_angle_scale{0x8009F890};
constexpr global<double> ground_angle_scale{0x8009F898};
constexpr uint32_t camera_eye = 0x800CAA00;
} // namespace us::gfx2d::ram

// 2D element field setters (the byte +0x12, flags +0x0C and word +0x1C setters stand above).
namespace us::gfx2d::fn {
US_FN(set_element_byte6, 0x80040B10);
US_FN(set_element_half8, 0x80040B18);
US_FN(or_element_flags_0a, 0x80040AD8);
US_FN(set_element_flag_300, 0x80040B20);
US_FN(clear_element_flag_300, 0x80040B68);
US_FN(set_element_flag_400, 0x80040B78);
US_FN(clear_element_flag_400, 0x80040BC0);
} // namespace us::gfx2d::fn

// The game's text encoding, and the name-field layout and squad display names.
namespace us::gfx2d::fn {
US_FN(classify_text_byte, 0x800489CC);
US_FN(two_byte_glyph_code, 0x80048A08);
US_FN(two_byte_code_full, 0x80048A64);
US_FN(two_byte_code_trail, 0x80048A80);
US_FN(layout_name_field, 0x80040BF8);
US_FN(copy_squad_display_names, 0x80040D6C);
US_FN(copy_96_bytes, 0x80040E98);
} // namespace us::gfx2d::fn

// The font page display.
namespace us::gfx2d::fn {
US_FN(draw_font_page, 0x8004AADC);
US_FN(call_font_page_list, 0x8004AAAC);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
constexpr global<int8_t> font_page{0x8008A1E0};
constexpr uint32_t font_page_palette = 0x80089F00;
constexpr uint32_t font_page_setup_list = 0x8008A170;
// The two-byte font: 40 pages of 64 glyphs of 96 bytes.
constexpr uint32_t two_byte_font = 0x803A9000;
} // namespace us::gfx2d::ram

// The two-choice confirmation screen.
namespace us::gfx2d::fn {
US_FN(choice_screen_enter, 0x800407C0);
US_FN(choice_screen_setup, 0x800407EC);
US_FN(choice_screen_input, 0x80040880);
US_FN(choice_confirm, 0x800408F0);
US_FN(choice_cancel, 0x800409F0);
US_FN(choose_first, 0x80040A14);
US_FN(choose_second, 0x80040A58);
US_FN(choice_no_action_a, 0x80040AC0);
US_FN(choice_no_action_b, 0x80040AC8);
US_FN(choice_layer_effects_on, 0x80040A94);
US_FN(choice_layer_effects_off, 0x80040AB0);
US_FN(choice_label_first_step, 0x80040580);
US_FN(choice_label_second_step, 0x800405DC);
US_FN(choice_marker_first_step, 0x80040638);
US_FN(choice_marker_second_step, 0x80040674);
US_FN(choice_motion_first_step, 0x800406B0);
US_FN(choice_motion_second_step, 0x80040738);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
constexpr global<int16_t> choice_selection{0x800A069C};
constexpr global<uint8_t> choice_changed{0x800C03E0};
constexpr global_array<uint32_t, 10> choice_screen_handlers{0x8009F440};
constexpr uint32_t choice_selecting_script = 0x8008867C;
constexpr uint32_t choice_deselecting_script = 0x80088688;
constexpr uint32_t choice_screen_reset_record = 0x80088560;
constexpr uint32_t choice_screen_layout = 0x800886D8;
} // namespace us::gfx2d::ram

// Glyph drawing, and the text and number renderers' helper.
namespace us::gfx2d::fn {
US_FN(draw_glyph, 0x80048A88);
US_FN(glyph_texture_origin, 0x80049480);
US_FN(glyph_rectangle, 0x800496FC);
US_FN(glyph_texture_steps, 0x8004A0C8);
US_FN(glyph_image_address, 0x8004A138);
US_FN(glyph_texture_size, 0x8004A330);
US_FN(centre_scaled_glyph, 0x8004A004);
US_FN(load_glyph_texture, 0x80048D84);
US_FN(load_tinted_glyph_texture, 0x800490B0);
US_FN(load_palette_glyph_texture, 0x80048DC0);
US_FN(set_glyph_tint, 0x800492E8);
US_FN(int_power, 0x8004AA3C);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
// The blank codes: two-byte lead and trail, and the one-byte blank (ROM data).
constexpr global<uint8_t> two_byte_blank_lead{0x8007C720};
constexpr global<uint8_t> two_byte_blank_trail{0x8007C721};
constexpr global<uint8_t> one_byte_blank{0x8007C728};
constexpr global_array<uint8_t, 256> half_width_map{0x8007C758};
constexpr global_array<uint8_t, 3 * 256> element_colour_table{0x8008A150};
constexpr uint32_t one_byte_font = 0x80352800;
constexpr uint32_t two_byte_font_page = 0x80281D40;
} // namespace us::gfx2d::ram

// The controller-pak test screen.
namespace us::gfx2d::fn {
US_FN(enter_pak_test_screen, 0x80043790);
US_FN(setup_pak_test_screen, 0x800437B4);
US_FN(pak_test_screen_frame, 0x80043828);
US_FN(pak_test_exit, 0x80043A10);
US_FN(pak_test_input_nop_a, 0x80043A08);
US_FN(pak_test_cursor_up, 0x80043A5C);
US_FN(pak_test_cursor_down, 0x80043AA4);
US_FN(pak_test_show_text_a, 0x80043AEC);
US_FN(pak_test_show_text_b, 0x80043B20);
US_FN(pak_test_input_nop_b, 0x80043B54);
US_FN(reset_pak_test_cursor, 0x80043B5C);
US_FN(pak_test_nop_c, 0x80043B80);
US_FN(pak_test_nop_b, 0x80043B88);
US_FN(pak_test_nop_a, 0x80043B90);
US_FN(wipe_pak_blocks, 0x80043B98);
} // namespace us::gfx2d::fn
namespace us::gfx2d::ram {
constexpr global<int16_t> pak_test_cursor{0x800A06F0};
constexpr global_array<uint32_t, 256> pak_test_handlers{0x8009F790};
constexpr uint32_t pak_test_reset_record = 0x80088AB0;
constexpr uint32_t pak_test_layout = 0x80088ABC;
constexpr uint32_t pak_test_header_texts[] = {0x8009F7AC, 0x8009F7B8};
constexpr uint32_t pak_test_entry_texts[] = {0x8009F7CC, 0x8009F7E4, 0x8009F804, 0x8009F818, 0x8009F830};
constexpr uint32_t pak_test_cursor_text = 0x8009F83C;
constexpr uint32_t pak_test_exit_text = 0x8009F858;
constexpr uint32_t pak_test_up_text = 0x8009F860;
constexpr uint32_t pak_test_down_text = 0x8009F868;
constexpr uint32_t pak_test_text_a = 0x8009F874;
constexpr uint32_t pak_test_text_b = 0x8009F880;
} // namespace us::gfx2d::ram
// The engine's save-item reset the controller-pak test screen calls: no description gives its
// address or which item it is, so it stands at a project address.
namespace us::engine::fn {
US_FN(reset_save_item_a, 0xC0821190);
} // namespace us::engine::fn
