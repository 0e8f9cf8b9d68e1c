#pragma once
// Game addresses of the front-end library's shared screen helpers (the second half of section
// 22): the screen layers, the shared screen and control helpers, the save-slot loads and the
// title screen. Some of their names also name routines of other areas, so they have a namespace
// of their own.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::shared::fn {

// The line-up callback, the file-list queues and the constant routines.
US_FN(pick_order0_replacement, 0x803BF044);
US_FN(queue_screen_files, 0x803BF180);
US_FN(queue_common_file_list, 0x803BF1A4);
US_FN(queue_competition_files_b, 0x803BF1C4);
US_FN(queue_standings_files, 0x803BF1F4);
US_FN(queue_ranking_files, 0x803BF224);
US_FN(queue_file_list_3d6458_with_common, 0x803BF254);
US_FN(queue_file_lists_3d6440_3d6460_with_common, 0x803BF284);
US_FN(queue_option_menu_files, 0x803BF2C4);
US_FN(queue_team_draw_files, 0x803BF2F4);
US_FN(queue_draw_choice_files, 0x803BF324);
US_FN(queue_file_list_3d6480, 0x803BF34C);
US_FN(queue_file_list_3d6440_ret0, 0x803BF37C);
US_FN(queue_file_list_3d6448_ret0, 0x803BF3A4);
US_FN(queue_pak_screen_files_a, 0x803BF3CC);
US_FN(queue_pak_screen_files_b, 0x803BF3F4);
US_FN(queue_file_list_3d64a0, 0x803BF41C);
US_FN(queue_file_list_3d6488, 0x803BF444);
US_FN(return_one_3bf470, 0x803BF470);
US_FN(return_zero_3bf478, 0x803BF478);

// Title screen sprites.
US_FN(title_is_first_arrival, 0x803C1CC0);
US_FN(title_mark_menu_shown, 0x803C1CD4);
US_FN(title_mark_menu_ready, 0x803C1CE8);
US_FN(title_piece_place_start, 0x803C1CFC);
US_FN(title_piece_fly_step, 0x803C1D44);
US_FN(title_piece_place_end, 0x803C1E80);
US_FN(title_piece_flash_step, 0x803C1EC8);
US_FN(title_piece_set_image, 0x803C1F94);
US_FN(title_piece_glow_step, 0x803C1FC4);
US_FN(title_piece_settle_step, 0x803C208C);
US_FN(title_logo_step, 0x803C2130);
US_FN(title_request_idle_anim, 0x803C21B4);
US_FN(title_request_anim_1, 0x803C21E4);
US_FN(title_request_anim_2, 0x803C2204);
US_FN(title_request_anim_8, 0x803C2224);
US_FN(init_title_figure, 0x803C2244);
US_FN(title_figure_step, 0x803C2310);
US_FN(refresh_title_banner, 0x803C24C8);
US_FN(init_title_alpha, 0x803C25FC);
US_FN(title_banner_step, 0x803C2620);
US_FN(init_title_frame, 0x803C27AC);
US_FN(title_frame_step, 0x803C2818);
US_FN(init_title_slide, 0x803C28E8);
US_FN(place_title_item, 0x803C2954);
US_FN(set_title_item_image_1, 0x803C299C);
US_FN(set_title_item_image_2, 0x803C29E8);
US_FN(set_title_item_image_3, 0x803C2A38);
US_FN(set_title_item_image_4, 0x803C2A88);
US_FN(set_title_item_image_5, 0x803C2AD8);
US_FN(start_title_item_motion, 0x803C2B24);
US_FN(init_title_item_label, 0x803C2B5C);
US_FN(title_item_label_step, 0x803C2BE0);
US_FN(place_title_cursor, 0x803C2C58);
US_FN(title_cursor_step, 0x803C2CA4);
US_FN(init_title_caption, 0x803C2D40);
US_FN(title_caption_step, 0x803C2D90);
US_FN(place_title_notice, 0x803C2E10);
US_FN(title_notice_sprite_step, 0x803C2E58);
US_FN(init_title_notice_elements, 0x803C2E94);
US_FN(title_notice_elements_step, 0x803C2EEC);

// Preset match set-up.
US_FN(setup_preset_match, 0x803C3820);
US_FN(setup_preset_side_formation, 0x803C38D8);
US_FN(setup_preset_squads, 0x803C3930);
US_FN(get_preset_match_record, 0x803C3A48);
US_FN(apply_preset_formation, 0x803C3A8C);
US_FN(reset_preset_side_pair_bytes, 0x803C3AD8);
US_FN(set_preset_squad_slots, 0x803C3AF8);
US_FN(apply_preset_player_states, 0x803C3C10);
US_FN(do_nothing_803c3d3c, 0x803C3D3C);
US_FN(do_nothing_803c3d44, 0x803C3D44);
US_FN(do_nothing_803c3d4c, 0x803C3D4C);
US_FN(do_nothing_803c3d54, 0x803C3D54);
US_FN(do_nothing_803c3d5c, 0x803C3D5C);
US_FN(load_preset_side_players, 0x803C3D64);
US_FN(start_preset_match, 0x803C3DC0);
US_FN(select_preset_match, 0x803C3DE8);
US_FN(finish_preset_lineups, 0x803C3E1C);

// Title screen and main mode menu.
US_FN(enter_title_screen, 0x803C2F84);
US_FN(enter_title_screen_b, 0x803C2FB0);
US_FN(title_queue_mode_files, 0x803C2FDC);
US_FN(title_load_settings_step, 0x803C303C);
US_FN(setup_title_screen, 0x803C3068);
US_FN(setup_title_screen_first, 0x803C313C);
US_FN(title_notice_step, 0x803C318C);
US_FN(title_clear_notice_step, 0x803C31E0);
US_FN(run_title_menu, 0x803C320C);
US_FN(title_menu_accept, 0x803C3274);
US_FN(title_menu_back, 0x803C32B0);
US_FN(title_menu_up, 0x803C32D8);
US_FN(title_menu_down, 0x803C3300);
US_FN(title_menu_ignore_left, 0x803C3328);
US_FN(title_menu_ignore_right, 0x803C3330);
US_FN(title_menu_ignore_none, 0x803C3338);
US_FN(init_title_state, 0x803C3340);
US_FN(title_item_for_mode, 0x803C3448);
US_FN(apply_title_menu_mode, 0x803C34B8);
US_FN(mode_byte_to_title_item, 0x803C35DC);
US_FN(title_item_code, 0x803C364C);
US_FN(advance_title_timers, 0x803C3680);
US_FN(title_save_cursor, 0x803C37BC);
US_FN(move_title_cursor, 0x803C37DC);

// Screen layers.
US_FN(reset_draw_states_0_4, 0x803C3E50);
US_FN(get_layer_sprite_record, 0x803C3E70);
US_FN(setup_screen_layer, 0x803C3EF8);
US_FN(setup_screen_layer_0, 0x803C3F68);
US_FN(setup_screen_layer_0_by_side, 0x803C3F84);
US_FN(setup_screen_layer_0_side0, 0x803C3FC0);
US_FN(setup_screen_layer_0_side1, 0x803C4008);
US_FN(setup_screen_layer_0_default, 0x803C4050);
US_FN(setup_screen_layer_0_group5, 0x803C4098);
US_FN(setup_screen_layer_0_group5_b, 0x803C40E0);
US_FN(set_band_alpha_from_scroll, 0x803C4128);
US_FN(setup_screen_layers_3_4, 0x803C4200);
US_FN(setup_screen_layers_3_4_by_side, 0x803C4240);
US_FN(setup_screen_layer_3_side0, 0x803C428C);
US_FN(setup_screen_layer_4_side0, 0x803C42DC);
US_FN(setup_screen_layer_3_side1, 0x803C432C);
US_FN(setup_screen_layer_4_side1, 0x803C437C);
US_FN(setup_screen_layers_3_4_colour7, 0x803C43CC);
US_FN(setup_screen_layers_3_4_colour6, 0x803C43F0);
US_FN(setup_screen_layer_3_colour7, 0x803C4414);
US_FN(setup_screen_layer_4_colour7, 0x803C4464);
US_FN(setup_screen_layer_3_colour6, 0x803C44B4);
US_FN(setup_screen_layer_4_colour6, 0x803C4504);
US_FN(setup_screen_layer_3, 0x803C4554);
US_FN(setup_screen_layer_4, 0x803C4570);
US_FN(scroll_screen_layers_3_4, 0x803C458C);
US_FN(scroll_screen_layer_3, 0x803C45D0);
US_FN(scroll_screen_layer_4, 0x803C4650);
US_FN(prepare_effect_layer, 0x803C46D8);
US_FN(setup_screen_layers_1_2, 0x803C475C);
US_FN(setup_screen_layer_1, 0x803C4784);
US_FN(setup_screen_layer_2, 0x803C47AC);
US_FN(update_screen_layers_1_2, 0x803C47D4);
US_FN(step_layer_1_zoom, 0x803C481C);
US_FN(step_layer_2_flash, 0x803C4A78);
US_FN(advance_layer_effect, 0x803C4B6C);
US_FN(reset_screen_layers_1_2, 0x803C4BF8);
US_FN(reset_screen_layers_3_4, 0x803C4C2C);
US_FN(reset_screen_layers_0_4, 0x803C4C60);
US_FN(get_layer_image_group, 0x803C4CC8);
US_FN(apply_layer_image_step, 0x803C4DA8);
US_FN(apply_layer_colour_step, 0x803C4E88);

// Screen helper routines.
US_FN(get_input_direction, 0x803C4F94);
US_FN(set_match_options_by_mode, 0x803C50CC);
US_FN(set_match_options_default, 0x803C5108);
US_FN(set_match_options_mode12, 0x803C512C);
US_FN(set_default_teams_by_mode, 0x803C5150);
US_FN(set_default_teams, 0x803C518C);
US_FN(do_nothing_803c51a8, 0x803C51A8);
US_FN(show_indicator_sprite, 0x803C51B0);
US_FN(set_indicator_image, 0x803C5208);
US_FN(set_sprite_white, 0x803C5228);
US_FN(set_indicator_word, 0x803C524C);
US_FN(indicator_state_if_8, 0x803C5278);
US_FN(indicator_state_if_8_or_low, 0x803C5290);
US_FN(clear_team_backup, 0x803C52BC);
US_FN(start_palette_cycle_0, 0x803C52E0);
US_FN(start_palette_cycle_1, 0x803C5304);
US_FN(start_palette_cycle_2, 0x803C5328);
US_FN(start_palette_cycle_by_side, 0x803C534C);
US_FN(start_palette_cycles_1_2, 0x803C5384);
US_FN(load_cycle_palette_0, 0x803C53A8);
US_FN(load_cycle_palette_1, 0x803C53CC);
US_FN(load_cycle_palette_2, 0x803C53F0);
US_FN(start_menu_lock_animation, 0x803C5414);
US_FN(request_menu_lock, 0x803C5460);
US_FN(release_menu_lock, 0x803C5488);
US_FN(step_sprite_alpha_fade, 0x803C54B4);
US_FN(step_sprite_alpha_by_flag, 0x803C552C);
US_FN(cycle_byte_80130850, 0x803C56B4);

// The player panel.
US_FN(create_player_panel, 0x803C5584);
US_FN(init_player_panel, 0x803C55DC);
US_FN(commit_player_panel, 0x803C5634);
US_FN(or_half_2, 0x803C5680);
US_FN(mask_half_2, 0x803C5690);
US_FN(copy_sprite_xy_to_record, 0x803C56A0);
US_FN(update_player_panel, 0x803C56F4);
US_FN(do_nothing_803c5ad8, 0x803C5AD8);
US_FN(player_panel_unchanged, 0x803C5AE0);
US_FN(panel_kind_unchanged, 0x803C5BD4);
US_FN(panel_flags_unchanged, 0x803C5BE8);
US_FN(panel_position_unchanged, 0x803C5BFC);
US_FN(panel_player_unchanged, 0x803C5C2C);
US_FN(panel_attributes_unchanged, 0x803C5C40);
US_FN(panel_name_unchanged, 0x803C5C54);
US_FN(panel_item_a_unchanged, 0x803C5C68);
US_FN(panel_item_b_unchanged, 0x803C5C7C);
US_FN(build_player_panel_elements, 0x803C5C90);
US_FN(compute_card_ratings, 0x803C5D54);
US_FN(panel_name_element, 0x803C5DC8);
US_FN(panel_status_numbers, 0x803C5E60);
US_FN(panel_rating_list, 0x803C602C);
US_FN(panel_rating_grid, 0x803C613C);
US_FN(panel_average_element, 0x803C621C);
US_FN(average_card_ratings, 0x803C62B8);
US_FN(panel_value_a_element, 0x803C63E8);
US_FN(panel_value_b_element, 0x803C64B0);
US_FN(panel_backdrop, 0x803C65C8);
US_FN(panel_image_60, 0x803C665C);
US_FN(panel_name_plate, 0x803C66D8);
US_FN(panel_image_61, 0x803C6750);
US_FN(panel_legend, 0x803C67CC);
US_FN(panel_item10_indicator, 0x803C68C0);
US_FN(panel_page_symbol, 0x803C6974);
US_FN(panel_value_a_symbol, 0x803C6A24);
US_FN(panel_value_a_symbol_b, 0x803C6AF0);
US_FN(panel_page2_symbols, 0x803C6BBC);
US_FN(panel_page2_image, 0x803C6CA0);
US_FN(panel_status_icon, 0x803C6D30);
US_FN(panel_skill_icons, 0x803C6E80);
US_FN(panel_skill_markers, 0x803C7034);
US_FN(panel_position_icon, 0x803C718C);
US_FN(build_panel_badge_sprite, 0x803C7228);
US_FN(refresh_panel_sprite, 0x803C72DC);

// Player and team badge sprites, name labels and position icons.
US_FN(init_side_name_label_26, 0x803C737C);
US_FN(init_name_label_26, 0x803C73A4);
US_FN(init_side_name_label_26_b, 0x803C7404);
US_FN(init_name_label_26_checked, 0x803C742C);
US_FN(init_side_name_label_48, 0x803C74CC);
US_FN(init_name_label_48, 0x803C74F4);
US_FN(init_side_name_label_48_checked, 0x803C7554);
US_FN(init_name_label_48_checked, 0x803C757C);
US_FN(set_label_style_9, 0x803C761C);
US_FN(finish_name_label, 0x803C7638);
US_FN(build_position_icon_22, 0x803C7684);
US_FN(build_lineup_position_icon_22, 0x803C76D8);
US_FN(build_lineup_position_icon_22_checked, 0x803C7714);
US_FN(build_position_icon_37, 0x803C7784);
US_FN(build_lineup_position_icon_37, 0x803C77D8);
US_FN(build_lineup_position_icon_37_checked, 0x803C7814);
US_FN(set_position_icon_image, 0x803C7884);
US_FN(set_position_icon_palette, 0x803C78CC);
US_FN(point_sprite_palette_32_f0, 0x803C791C);
US_FN(set_sprite_visible, 0x803C793C);
US_FN(build_value_badge, 0x803C7960);
US_FN(build_value_badge_b, 0x803C79B4);
US_FN(set_value_badge_image, 0x803C7A08);
US_FN(set_value_badge_palette, 0x803C7A48);
US_FN(build_side_value_badge, 0x803C7A78);
US_FN(build_member_value_badge, 0x803C7AC4);
US_FN(build_two_colour_marker, 0x803C7B08);
US_FN(build_two_colour_marker_b, 0x803C7B4C);
US_FN(set_marker_entry_32, 0x803C7B90);
US_FN(set_marker_entry_32_b, 0x803C7BB0);
US_FN(set_marker_colour, 0x803C7BD0);
US_FN(set_badge_palette_80, 0x803C7C20);
US_FN(build_side_slot_marker, 0x803C7C50);
US_FN(build_lineup_attr1_badge, 0x803C7CBC);
US_FN(build_attr1_badge, 0x803C7CFC);
US_FN(set_attr1_badge_image, 0x803C7D4C);
US_FN(set_attr1_badge_palette, 0x803C7D80);
US_FN(build_tinted_badge, 0x803C7DA0);
US_FN(set_tinted_badge_colour, 0x803C7DF8);
US_FN(set_tinted_badge_alpha, 0x803C7E48);
US_FN(build_indexed_badge_at, 0x803C7E8C);
US_FN(set_badge29_palette, 0x803C7F0C);
US_FN(set_badge29_image, 0x803C7F38);
US_FN(build_badge29, 0x803C7F68);
US_FN(build_badge28, 0x803C7FBC);
US_FN(set_badge28_image, 0x803C8014);
US_FN(set_badge28_palette, 0x803C8044);
US_FN(start_lineup_attr8_script, 0x803C8074);
US_FN(start_lineup_attr0_script, 0x803C80AC);
US_FN(start_player_attr8_script, 0x803C80E4);
US_FN(start_player_attr0_script, 0x803C815C);
US_FN(start_player_state_script, 0x803C821C);
US_FN(set_badge_palette_32, 0x803C82C8);
US_FN(tint_sprite_by_side_gauge, 0x803C8560);
US_FN(build_badge21_13, 0x803C8FE0);
US_FN(set_team_kit_palette_first, 0x803C901C);
US_FN(set_team_kit_palette, 0x803C9040);
US_FN(set_team_kit_palette_second, 0x803C9094);
US_FN(build_special_team_kit_palette, 0x803C90E8);
US_FN(set_badge33_image, 0x803C93B4);
US_FN(set_badge21_entry, 0x803C93F0);
US_FN(set_badge30_image, 0x803C941C);
US_FN(set_badge30_palette, 0x803C944C);
US_FN(set_grid_badge_entry, 0x803C947C);
US_FN(set_grid_badge_palette_a, 0x803C94C0);
US_FN(set_grid_badge_palette_b, 0x803C9504);
US_FN(set_side_badge, 0x803C97CC);
US_FN(set_badge19_entry, 0x803C982C);
// Team presentation bytes.
US_FN(set_team_bytes_b51, 0x803C985C);
US_FN(set_special_team_bytes_b51_side0, 0x803C98D4);
US_FN(set_special_team_bytes_b51_side1, 0x803C9938);
US_FN(set_team_bytes_b5b, 0x803C999C);
US_FN(set_special_team_bytes_b5b_side0, 0x803C9A14);
US_FN(set_special_team_bytes_b5b_side1, 0x803C9A98);
US_FN(set_database_team_bytes_b5b_side0, 0x803C9B1C);
US_FN(set_database_team_bytes_b5b_side1, 0x803C9BB4);

// Screen control helpers.
US_FN(release_sprite_blocks_if_flag, 0x803C85C8);
US_FN(move_cursor_851_dir3, 0x803C8600);
US_FN(move_cursor_851_dir2, 0x803C863C);
US_FN(spawn_sprite_block_chain, 0x803C8C10);
US_FN(get_pak_status_for_menu, 0x803C9C4C);
US_FN(start_match_exit_38, 0x803C9CD4);
US_FN(begin_exit_kind_0, 0x803C9CFC);
US_FN(start_match_exit_38_b, 0x803C9D18);

// Team strength ratings.
US_FN(compute_team_rating_a, 0x803C9FBC);
US_FN(compute_team_rating_b, 0x803CA034);
US_FN(sum_squad_value_a, 0x803CA0AC);
US_FN(get_member_value_a, 0x803CA17C);
US_FN(weigh_member_attrs_a, 0x803CA20C);
US_FN(sum_squad_value_b, 0x803CA2C8);
US_FN(get_member_value_b, 0x803CA398);
US_FN(weigh_member_attrs_b, 0x803CA43C);
US_FN(compute_team_rating_c, 0x803CA4D4);
US_FN(get_member_value_c, 0x803CA5D8);
US_FN(get_member_weight, 0x803CA7B0);
US_FN(get_member_skill_count_c, 0x803CA810);
US_FN(compute_team_rating_d, 0x803CA874);
US_FN(get_member_value_d, 0x803CA978);
US_FN(get_member_weight_b, 0x803CAAE8);
US_FN(get_member_skill_count_d, 0x803CAB48);

// Screen object entrance steppers.
US_FN(raise_level_94, 0x803C9D34);
US_FN(grow_object_scale_xy, 0x803C9D5C);
US_FN(turn_object_angle_68, 0x803C9DD8);
US_FN(step_float_64_toward_zero, 0x803C9E4C);
US_FN(step_float_64_toward_zero_b, 0x803C9EB8);
US_FN(is_object_entrance_running, 0x803C9F24);

// Special-team squad members.
US_FN(clear_match_player_marks, 0x803CABBC);
US_FN(clear_special_member_marks_side0, 0x803CABE0);
US_FN(clear_special_member_marks_side1, 0x803CAC6C);
US_FN(mark_special_squad_members, 0x803CACF8);
US_FN(clear_lineup_flag3f_bit1, 0x803CB0FC);

// Save-slot loading and the side refresh.
US_FN(empty_hook, 0x803CB174);
US_FN(refresh_side_team_players, 0x803CB17C);
US_FN(load_save_slot_items, 0x803CB1D8);
US_FN(load_save_slot0_items, 0x803CB220);

// Grid objects, the special teams' name textures and screen objects.
US_FN(create_team_grid_objects, 0x803CEF70);
US_FN(grow_team_grid_objects, 0x803CF050);
US_FN(create_team_grid_object, 0x803CF4BC);
US_FN(bind_team_to_grid_object, 0x803CF524);
US_FN(setup_task_grid_object, 0x803CF5A4);
US_FN(place_record_grid_object, 0x803CF61C);
US_FN(setup_screen_layers_by_category, 0x803D02D4);
US_FN(build_special_team_name_textures, 0x803D0350);
US_FN(queue_file_list_803f0670, 0x803D0600);
US_FN(queue_file_list_803f0678, 0x803D0624);
US_FN(create_record_screen_object, 0x803D1AC8);
US_FN(rebind_record_screen_object, 0x803D1B60);

// Team and player sprite helpers.
US_FN(make_date_digits, 0x803CF0E4);
US_FN(show_date_digits, 0x803CF204);
US_FN(get_competition_byte_beb6, 0x803CF394);
US_FN(match_one_of_two, 0x803CF3A4);
US_FN(get_user_team_code, 0x803CF3C8);
US_FN(get_squad_member_address, 0x803CF674);
US_FN(get_squad_member_team, 0x803CF6A8);
US_FN(get_squad_member_index, 0x803CF6E0);
US_FN(get_team_emblem_index, 0x803CF718);
US_FN(set_sprite_image_group10, 0x803CF73C);
US_FN(set_side_presentation_bytes, 0x803CF784);
US_FN(set_symbol_image_45, 0x803CF85C);
US_FN(set_symbol_image_60, 0x803CF884);
US_FN(set_symbol_image_32, 0x803CF8AC);
US_FN(set_digit_image_entry, 0x803CF8D4);
US_FN(set_user_team_colours, 0x803CF8FC);
US_FN(set_user_team_marker, 0x803CF950);
US_FN(set_calendar_digit_sprite, 0x803CFAA4);
US_FN(set_player_position_badge, 0x803CFC00);
US_FN(set_position_badge, 0x803CFC38);
US_FN(get_player_data_by_bytes, 0x803CFD50);
US_FN(store_edit_team_player_swapped, 0x803CFD70);
US_FN(show_player_position_badge, 0x803CFD94);
US_FN(set_position_badge_29, 0x803CFE1C);
US_FN(show_player_name_text, 0x803CFF44);
US_FN(set_player_name_source, 0x803D0044);
US_FN(get_emblem_image_1_index, 0x803D00BC);
US_FN(get_emblem_image_2_index, 0x803D00E0);
US_FN(get_emblem_palette_1_code, 0x803D0104);
US_FN(get_emblem_palette_2_code, 0x803D0128);
US_FN(set_emblem_image_1, 0x803D014C);
US_FN(set_emblem_image_2, 0x803D0210);

// The plate image loader.
US_FN(load_decoder_and_init_arena, 0x803D1C00);
US_FN(begin_plate_loading, 0x803D1C48);
US_FN(request_plate_image, 0x803D1DB8);
US_FN(plate_return_zero, 0x803D1FFC);
US_FN(plate_loader_start_step, 0x803D2004);
US_FN(plate_loader_step, 0x803D2034);
US_FN(plates_not_pending, 0x803D2284);
US_FN(alloc_ten_task_blocks, 0x803D2298);

// Squad and team name plates.
US_FN(reset_squad_plates, 0x803D22BC);
US_FN(apply_player_plate_to_sprite, 0x803D2360);
US_FN(claim_plate_entry, 0x803D26E4);
US_FN(build_squad_plates_side0, 0x803D2778);
US_FN(build_squad_plates_side1, 0x803D28B8);
US_FN(set_special_plate_palette, 0x803D29F8);
US_FN(set_plate_palette_by_byte, 0x803D2A18);
US_FN(set_plate_palette_146, 0x803D2A44);
US_FN(do_nothing_803d2a64, 0x803D2A64);
US_FN(collect_team_plate_codes, 0x803D2A6C);
US_FN(start_team_plate_loading, 0x803D2B54);
US_FN(team_plate_bank0_step, 0x803D2B78);
US_FN(team_plate_bank1_step, 0x803D2BCC);
US_FN(team_plate_bank2_step, 0x803D2C20);
US_FN(team_plate_bank3_step, 0x803D2C74);
US_FN(request_team_plate_range, 0x803D2CA4);
US_FN(get_team_plate_code, 0x803D2E24);
US_FN(apply_team_plate_to_sprite, 0x803D2E3C);
US_FN(set_team_plate_palette, 0x803D2FB8);
US_FN(set_player_plate_palette, 0x803D2FF0);
US_FN(set_plate_palette, 0x803D3014);
US_FN(show_player_plate, 0x803D3078);
US_FN(do_nothing_803d3158, 0x803D3158);
US_FN(get_team_player_plate_source, 0x803D3160);
US_FN(get_player_plate_source, 0x803D31F4);
US_FN(set_player_plate_palette_by_index, 0x803D3414);

// Sprite appearance callbacks, the mode choice screen and the control choice screen.
US_FN(set_side_colour_red_blue, 0x803CB2BC);
US_FN(set_colour_by_match_mode, 0x803CB308);
US_FN(set_sprite_palette_by_mode, 0x803CB414);
US_FN(set_sprite_palette_by_mode_b, 0x803CB48C);
US_FN(set_colour_blue, 0x803CB518);
US_FN(set_colour_green, 0x803CB530);
US_FN(set_image_word_and_colour_by_param, 0x803CB548);
US_FN(set_image_word_blue, 0x803CB5A0);
US_FN(step_presentation_colour, 0x803CB5C8);
US_FN(place_team_image_second, 0x803CB618);
US_FN(place_team_image_first, 0x803CB73C);
US_FN(set_presentation_image_a, 0x803CB85C);
US_FN(set_mode8_side_image, 0x803CB968);
US_FN(set_presentation_image_b, 0x803CBA8C);
US_FN(set_translucent_176, 0x803CBCF8);
US_FN(set_alpha_opaque, 0x803CBD40);
US_FN(show_settings_indicator_by_register, 0x803CCE64);
US_FN(show_settings_indicator_by_side, 0x803CCE9C);
US_FN(show_settings_indicator, 0x803CCEC4);
US_FN(set_side_palette_53_93, 0x803CDFCC);
US_FN(set_side_palette_127_120, 0x803CE00C);
US_FN(set_side_colour_b, 0x803CE04C);
US_FN(set_side_palette_167_166, 0x803CE094);
US_FN(set_side_palette_113_121, 0x803CE0D4);
US_FN(set_side_palette_112_116, 0x803CE114);
US_FN(show_image_21_1, 0x803CE154);
US_FN(show_image_21_26_translucent, 0x803CE19C);
US_FN(set_attribute_9, 0x803CE3E8);
US_FN(set_attribute_4, 0x803CE408);
US_FN(show_image_21_42, 0x803CE47C);
US_FN(show_image_21_29, 0x803CE4C4);
US_FN(set_attribute_8, 0x803CE524);
US_FN(show_image_21_30, 0x803CE544);
US_FN(set_attribute_5, 0x803CE5A4);
US_FN(set_side_value_image_list18, 0x803CE5C4);
US_FN(set_other_side_value_image_list18, 0x803CE5F8);
US_FN(set_register_value_image_list18, 0x803CE63C);
US_FN(set_value_image_list18, 0x803CE674);
US_FN(set_side_value_image_list21, 0x803CE6C8);
US_FN(set_register_value_image_list21, 0x803CE6FC);
US_FN(set_value_image_list21, 0x803CE734);
US_FN(show_image_21_14_by_value, 0x803CEEB8);
US_FN(set_image_data_word_by_value, 0x803CEF28);
// The mode choice screen and its sprites.
US_FN(place_mode_choice_cursor, 0x803BF480);
US_FN(mode_choice_cursor_step, 0x803BF4E8);
US_FN(init_mode_choice_panel_a, 0x803BF534);
US_FN(mode_choice_panel_step, 0x803BF5C8);
US_FN(init_mode_choice_panel_b, 0x803BF654);
US_FN(mode_choice_panel_step_b, 0x803BF6E8);
US_FN(init_mode_choice_label_a, 0x803BF774);
US_FN(mode_choice_label_step, 0x803BF7F8);
US_FN(init_mode_choice_label_b, 0x803BF87C);
US_FN(mode_choice_label_step_b, 0x803BF900);
US_FN(enter_mode_choice_screen, 0x803BF984);
US_FN(setup_mode_choice_screen, 0x803BF9B0);
US_FN(run_mode_choice_screen, 0x803BFA3C);
US_FN(mode_choice_accept, 0x803BFB28);
US_FN(mode_choice_back, 0x803BFB60);
US_FN(mode_choice_up, 0x803BFB7C);
US_FN(mode_choice_down, 0x803BFBA0);
US_FN(mode_choice_ignore_left, 0x803BFBC4);
US_FN(mode_choice_ignore_right, 0x803BFBCC);
US_FN(mode_choice_ignore_none, 0x803BFBD4);
US_FN(init_mode_choice_state, 0x803BFBDC);
US_FN(finish_mode_choice, 0x803BFC64);
US_FN(move_mode_choice_cursor, 0x803BFCBC);
// The control choice screen and its sprites.
US_FN(place_choice_overlay, 0x803BFD00);
US_FN(choice_overlay_step, 0x803BFD88);
US_FN(init_choice_heading, 0x803BFE2C);
US_FN(place_choice_cursor, 0x803BFE54);
US_FN(choice_cursor_step, 0x803BFEE8);
US_FN(init_choice_box, 0x803C0008);
US_FN(choice_box_step, 0x803C0080);
US_FN(init_choice_label, 0x803C022C);
US_FN(init_choice_label_script, 0x803C0274);
US_FN(choice_label_step, 0x803C0334);
US_FN(place_choice_kind11, 0x803C04CC);
US_FN(set_choice_colour_a, 0x803C04EC);
US_FN(set_choice_colour_b, 0x803C050C);
US_FN(init_choice_marker, 0x803C052C);
US_FN(choice_marker_step, 0x803C05C8);
US_FN(restart_choice_fade_in, 0x803C06E0);
US_FN(run_pending_choice_move, 0x803C0704);
US_FN(enter_control_choice_screen, 0x803C0758);
US_FN(enter_control_choice_screen_direct, 0x803C078C);
US_FN(setup_control_choice_screen, 0x803C07BC);
US_FN(run_control_choice_screen, 0x803C089C);
US_FN(control_choice_accept, 0x803C0964);
US_FN(control_choice_back, 0x803C0A40);
US_FN(control_choice_up, 0x803C0B50);
US_FN(control_choice_down, 0x803C0B90);
US_FN(control_choice_ignore_left, 0x803C0BD0);
US_FN(control_choice_ignore_right, 0x803C0BD8);
US_FN(control_choice_ignore_none, 0x803C0BE0);
US_FN(init_control_choice_state, 0x803C0BE8);
US_FN(apply_control_choice, 0x803C0D9C);
US_FN(check_control_choice_teams, 0x803C0EB0);
US_FN(refresh_controller_count, 0x803C0EF4);
US_FN(move_control_choice_cursor, 0x803C0F70);
US_FN(control_choice_locked, 0x803C102C);
US_FN(place_choice_sprite, 0x803C10BC);
US_FN(update_control_choice_grids, 0x803C1204);
US_FN(skip_unavailable_choice, 0x803C1870);
US_FN(set_choice_text, 0x803C193C);
US_FN(current_choice_item, 0x803C19B4);
US_FN(choice_item_available, 0x803C1A48);
// Script flag, parameter and block callbacks, and the option indicator steps.
US_FN(get_card_rating_average, 0x803CB254);
US_FN(set_fe_flag_b_0x10, 0x803CB280);
US_FN(set_layer_effect_running, 0x803CB2A0);
US_FN(finish_menu_lock, 0x803CB504);
US_FN(step_timed_screen_wait, 0x803CBB80);
US_FN(step_timed_screen_exit, 0x803CBBE0);
US_FN(clear_element_byte20, 0x803CBC14);
US_FN(start_side_script_a, 0x803CBC28);
US_FN(start_side_script_b, 0x803CBC5C);
US_FN(start_side_script_c, 0x803CBC90);
US_FN(start_side_script_d, 0x803CBCC4);
US_FN(step_indicator_items_50_54, 0x803CBD50);
US_FN(init_indicator_elements_by_49, 0x803CBDF4);
US_FN(step_indicator_item53_state2, 0x803CBE38);
US_FN(step_indicator_item53_state1, 0x803CBEF0);
US_FN(init_indicator_elements_by_value, 0x803CBFA8);
US_FN(step_indicator_item53, 0x803CC048);
US_FN(init_indicator_elements_by_49_b, 0x803CC0EC);
US_FN(step_indicator_items_50_51_54_state2, 0x803CC130);
US_FN(step_indicator_items_50_51_54_state1, 0x803CC1FC);
US_FN(step_indicator_item_image, 0x803CC2C8);
US_FN(step_indicator_option46_is_0, 0x803CC3B8);
US_FN(step_indicator_option46_is_1, 0x803CC484);
US_FN(init_indicator_elements_by_45, 0x803CC550);
US_FN(step_indicator_option46_is_2, 0x803CC594);
US_FN(step_indicator_option47_is_0, 0x803CC660);
US_FN(step_indicator_option47_is_1, 0x803CC734);
US_FN(step_indicator_option46_image, 0x803CC808);
US_FN(start_script_if_param_0_a, 0x803CC938);
US_FN(start_script_if_param_0_b, 0x803CC968);
US_FN(start_script_if_param_1, 0x803CC998);
US_FN(start_script_if_param_1_b, 0x803CC9CC);
US_FN(start_script_if_param_1_c, 0x803CCA00);
US_FN(spawn_child_if_param_0, 0x803CCA34);
US_FN(set_shared_screen_flag, 0x803CCE50);
US_FN(param_low_to_register, 0x803CCF24);
US_FN(param_high_to_register, 0x803CCF44);
US_FN(param_keep_high_byte, 0x803CCF68);
US_FN(param_keep_low_byte, 0x803CCF7C);
US_FN(apply_cycle_palette_0, 0x803CCF8C);
US_FN(apply_cycle_palette_1, 0x803CCFAC);
US_FN(apply_cycle_palette_2, 0x803CCFCC);
US_FN(apply_cycle_palette_by_register, 0x803CCFEC);
US_FN(apply_cycle_palette_by_side, 0x803CD044);
US_FN(apply_cycle_palette_by_other_side, 0x803CD080);
US_FN(clear_halfword_085c, 0x803CD0BC);
US_FN(alloc_task_blocks_29, 0x803CD180);
US_FN(alloc_element_chain_15, 0x803CD1A4);
US_FN(set_block_release_flag, 0x803CDFA8);
US_FN(clear_block_release_flag, 0x803CDFBC);
// Formation tables, pitch placement and the formation slot markers. The line and byte-5
// accessors share their names with engine routines of their own addresses.
US_FN(get_current_team_info_byte0, 0x803C82F8);
US_FN(get_current_team_info_byte1, 0x803C8320);
US_FN(get_current_team_info_byte3, 0x803C8348);
US_FN(get_current_team_info_byte4, 0x803C8370);
US_FN(get_current_team_formation, 0x803C8398);
US_FN(get_team_slot_byte4, 0x803C83C0);
US_FN(get_team_slot_x, 0x803C83FC);
US_FN(get_team_slot_y, 0x803C8438);
US_FN(get_team_slot_byte5, 0x803C847C);
US_FN(get_formation_entry_byte4, 0x803C84B8);
US_FN(get_formation_entry_x, 0x803C84E0);
US_FN(get_formation_entry_y, 0x803C8508);
US_FN(get_formation_default_option_byte, 0x803C8538);
US_FN(place_sprite_on_pitch_view, 0x803C8CB8);
US_FN(project_slot_perspective, 0x803C8D78);
US_FN(fixed_formation_line, 0x803C8F1C);
US_FN(count_formation_line_slots, 0x803C8F60);
US_FN(place_sprite_on_pitch_plan, 0x803C9548);
US_FN(place_sprite_at_formation_slot, 0x803C9600);
US_FN(project_slot_flat, 0x803C9654);
US_FN(place_formation_marker, 0x803CCA64);
US_FN(set_formation_marker_start_mode1, 0x803CCAE4);
US_FN(compute_formation_slot_screen_pos, 0x803CCB70);
US_FN(set_formation_marker_start_mode2, 0x803CCCAC);
US_FN(set_formation_marker_start_mode3, 0x803CCD38);
US_FN(set_formation_marker_start_mode4, 0x803CCDC4);
// Squad slot sprite refresh and the line-up player info callbacks.
US_FN(refresh_slot_position_icon, 0x803C8678);
US_FN(show_refresh_slot_badge_pair, 0x803C86C4);
US_FN(refresh_slot_attr1_badge, 0x803C8724);
US_FN(show_refresh_slot_value_badge, 0x803C8770);
US_FN(refresh_slot_state_script, 0x803C87D0);
US_FN(refresh_slot_tinted_badge, 0x803C881C);
US_FN(refresh_slot_name_label, 0x803C8868);
US_FN(refresh_packed_slot_position_icon, 0x803C88B4);
US_FN(show_refresh_packed_slot_badge_pair, 0x803C8900);
US_FN(refresh_packed_slot_attr1_badge, 0x803C8960);
US_FN(show_refresh_packed_slot_value_badge, 0x803C89AC);
US_FN(refresh_packed_slot_state_script, 0x803C8A0C);
US_FN(refresh_packed_slot_tinted_badge, 0x803C8A58);
US_FN(refresh_packed_slot_name_label, 0x803C8AA4);
US_FN(set_slot_script_register, 0x803C8AF0);
US_FN(set_packed_slot_script_register, 0x803C8B6C);
US_FN(fill_slot_name_label, 0x803CD0CC);
US_FN(fill_packed_slot_name_label, 0x803CD12C);
US_FN(show_slot_value_badge, 0x803CD1D8);
US_FN(show_packed_slot_value_badge, 0x803CD28C);
US_FN(show_packed_slot_value_badge_b, 0x803CD32C);
US_FN(show_slot_marker_colour, 0x803CD3CC);
US_FN(show_packed_slot_marker_colour, 0x803CD490);
US_FN(set_marker_plain, 0x803CD554);
US_FN(set_slot_marker_badge_palette, 0x803CD574);
US_FN(set_register_badge_palette, 0x803CD5C0);
US_FN(set_packed_slot_marker_colour, 0x803CD608);
US_FN(set_packed_marker_entry, 0x803CD654);
US_FN(is_not_marked_slot, 0x803CD6A0);
US_FN(show_slot_attr1_badge, 0x803CD6E4);
US_FN(show_packed_slot_attr1_badge, 0x803CD78C);
US_FN(show_slot_tinted_badge, 0x803CD820);
US_FN(show_packed_slot_tinted_badge, 0x803CD840);
US_FN(show_slot_badge_pair, 0x803CD860);
US_FN(show_packed_slot_badge_pair, 0x803CD8B0);
US_FN(build_badge29_from_register, 0x803CD900);
US_FN(show_slot_badge29, 0x803CD934);
US_FN(show_packed_slot_badge29, 0x803CD9CC);
US_FN(build_badge28_from_register, 0x803CDA68);
US_FN(show_slot_badge28, 0x803CDAA0);
US_FN(show_packed_slot_badge28, 0x803CDB3C);
US_FN(build_tinted_badge_from_register, 0x803CDBDC);
US_FN(show_slot_tinted_badge_core, 0x803CDC10);
US_FN(show_packed_slot_tinted_badge_core, 0x803CDCA8);
US_FN(start_slot_state_script, 0x803CDD44);
US_FN(start_packed_slot_state_script, 0x803CDE14);
US_FN(show_slot_position_icon, 0x803CDED0);
US_FN(show_packed_slot_position_icon, 0x803CDF18);
US_FN(show_packed_slot_position_icon_37, 0x803CDF60);
// The squad plates' side-and-slot column forms: the game's descriptions leave them without an
// address.
US_FN(set_plate_column_b1, 0xC0179030);
US_FN(set_plate_column_b2, 0xC0179040);
// Player condition markers and team badges.
US_FN(show_kit_badge_of_team_byte, 0x803CE20C);
US_FN(show_kit_badge_of_other_side, 0x803CE2A0);
US_FN(show_badge21_13, 0x803CE390);
US_FN(dim_marker_if_condition_fails, 0x803CE428);
US_FN(show_condition_marker, 0x803CE788);
US_FN(show_packed_condition_marker, 0x803CE7F8);
US_FN(dress_condition_marker, 0x803CE868);
US_FN(set_lineup_marker_palette_by_cursor, 0x803CE9B8);
US_FN(set_lineup_marker_palette_by_line, 0x803CEA8C);
US_FN(show_side_layout_badge, 0x803CECB0);
US_FN(show_packed_side_layout_badge, 0x803CECF4);
US_FN(test_slot_bit7, 0x803CED40);
US_FN(test_packed_slot_bit7, 0x803CED74);
US_FN(show_side_layout_badge19, 0x803CEDA8);
US_FN(show_register_side_layout_badge19, 0x803CEDEC);
US_FN(place_marker_on_pitch_plan, 0x803CEE38);
US_FN(place_packed_marker_on_pitch_plan, 0x803CEE78);

} // namespace us::frontend::shared::fn

namespace us::frontend::shared::ram {

// The front end's and the common records' globals are reached as ram:: too.
using namespace ::us::frontend::ram;

// One-pair file-load lists of the library's data, 8 bytes apart.
constexpr uint32_t common_file_list = 0x803D6430;
constexpr uint32_t file_list(uint32_t offset) { return common_file_list + offset; }

// Screen layers: the flags byte screens write, the bands' positions, the transition's count,
// the per-image-group tables and the transition's two horizontal steps (ROM data).
constexpr global<uint8_t> screen_layer_flags{0x80130B47};
constexpr global<int16_t> layer3_scroll_x{0x803EEAE0};
constexpr global<int16_t> layer4_scroll_y{0x803EEAE2};
constexpr global<int16_t> layer_effect_count{0x803EEAE4};
constexpr uint32_t image_group_count = 14;
constexpr global_array<uint8_t, image_group_count> layer3_image_entries{0x803F2888};
constexpr global_array<uint8_t, image_group_count> layer4_image_entries{0x803F2898};
constexpr global_array<uint8_t, image_group_count> layer0_palette_codes{0x803F28BC};
constexpr uint32_t layer3_colours = 0x803F28EC;
constexpr uint32_t layer4_colours = 0x803F2918;
constexpr global<double> layer1_shrink_step{0x803F2878};
constexpr global<double> layer1_grow_step{0x803F2880};

// Screen helpers: the menu lock and fade states, the option bytes, the indicator words, the
// palette-cycle parameter blocks, the team-record backup and the byte the cycle advances.
constexpr global<uint8_t> menu_lock_state{0x80130B48};
constexpr global<uint8_t> sprite_fade_state{0x80130B49};
constexpr global<uint8_t> sprite_fade_in_flag{0x80130B4A};
constexpr uint32_t match_option_bytes = 0x80130B4D;
constexpr global_array<uint32_t, 5> indicator_words{0x803EEAE8};
constexpr uint32_t palette_cycle_params = 0x803EEAFC;
constexpr uint32_t team_backup = 0x803F7150;
constexpr uint32_t team_backup_bytes = 12288;
constexpr global<uint8_t> plate_display_mode{0x80130850};
constexpr uint32_t menu_lock_script = 0x803F2FE4;

// Screen control: the block release flag, the shared menu cursor and its grid, and the sprite
// reserve's descriptor and palette tables (ROM data).
constexpr global<uint8_t> block_release_flag{0x80130B4C};
constexpr global<uint8_t> menu_cursor{0x80130851};
constexpr uint32_t menu_grid_851 = 0x803EE900;
// The shared controller-pak windows: the status message and the three-choice repair dialog.
constexpr uint32_t pak_message_window = 0x803F3924;
constexpr uint32_t pak_fix_window = 0x803F3A6C;
constexpr uint32_t reserve_sprite_count = 16;
constexpr global_array<uint8_t, reserve_sprite_count> reserve_entries{0x803F2A78};
constexpr global_array<uint8_t, reserve_sprite_count> reserve_palettes{0x803F2A88};

// Title screen state (zero-filled area of the library) and its flags.
constexpr uint32_t title_pieces = 10;
constexpr global_array<uint16_t, title_pieces> title_piece_counters{0x803F6D40};
constexpr global_array<uint8_t, title_pieces> title_piece_phases{0x803F6D54};
constexpr global_array<uint8_t, title_pieces> title_piece_finished{0x803F6D5E};
constexpr global<uint8_t> title_cursor{0x803F6D68};
constexpr global<uint8_t> title_previous_cursor{0x803F6D69};
constexpr global<uint8_t> title_moved{0x803F6D6A};
constexpr global<uint8_t> title_figure_request{0x803F6D6B};
constexpr global<int16_t> title_banner_h_x{0x803F6D6C};
constexpr global<int16_t> title_banner_h_y{0x803F6D6E};
constexpr global<int16_t> title_banner_v_x{0x803F6D70};
constexpr global<int16_t> title_banner_v_y{0x803F6D72};
constexpr global<uint8_t> title_menu_shown{0x803F6D74};
constexpr global<uint8_t> title_menu_ready{0x803F6D75};
constexpr global<uint8_t> title_returning{0x803D7138};
constexpr global<uint8_t> notice_byte{0x80131059};
// Title screen ROM data: item codes, the menu grid, the input handlers, the screen data and the
// sprite graphics of a first arrival, a return and the notice.
constexpr uint32_t title_items = 8;
constexpr global_array<uint8_t, title_items> title_item_codes{0x803D713C};
constexpr uint32_t title_menu_grid = 0x803D7144;
constexpr global_array<uint32_t, 7> title_input_handlers{0x803F2288};
constexpr uint32_t title_screen_data = 0x803D716C;
constexpr uint32_t title_graphic_first = 0x803D775C;
constexpr uint32_t title_graphic_return = 0x803D77D4;
constexpr uint32_t title_graphic_notice = 0x803F2268;

// Title sprites' tables (ROM data).
constexpr uint32_t piece_start_positions = 0x803F1B70;
constexpr uint32_t piece_end_positions = 0x803F1B98;
constexpr global_array<uint8_t, title_pieces> piece_glow_images{0x803F1C5C};
constexpr global_array<uint8_t, title_items> banner_images{0x803F1E94};
constexpr uint32_t banner_h_colours = 0x803F1E9C;
constexpr uint32_t banner_v_colours = 0x803F1EB4;
constexpr global_array<uint8_t, title_items> frame_palettes{0x803F1EF8};
constexpr uint32_t item_positions = 0x803F1FCC;
constexpr global_array<uint32_t, title_items> item_motion_scripts{0x803EED00};
constexpr global_array<uint8_t, title_items> item_images_1{0x803F2108};
constexpr global_array<uint8_t, title_items> item_images_2{0x803F2110};
constexpr global_array<uint8_t, title_items> item_images_3{0x803F2118};
constexpr global_array<uint8_t, title_items> item_images_4{0x803F2120};
constexpr global_array<uint8_t, title_items> item_images_5{0x803F2128};
constexpr uint32_t label_positions = 0x803F2130;
constexpr global_array<uint8_t, title_items> caption_images{0x803F21C0};
constexpr uint32_t notice_positions = 0x803F21F4;
constexpr uint32_t notice_2_element = 0x803D7878;
constexpr uint32_t notice_1_element = 0x803D7884;
constexpr global<uint8_t> figure_random{0x803D7594};
constexpr uint32_t figure_script_dim = 0x803F1CF8;
constexpr uint32_t figure_script_bright = 0x803F1CBC;
constexpr uint32_t figure_script_special = 0x803F1E00;
constexpr uint32_t figure_script_random = 0x803F1DC0;
constexpr uint32_t cursor_motion_script = 0x803F216C;

// The plate image loader: the bank files (ROM data: a file-load list per bank), the four request
// records, their count, the record being loaded, the round's status, the start guard, the frame
// delay, the plate mode, the two pair tables reset with every round and the scratch buffers.
constexpr uint32_t name_banks = 10;
constexpr global_array<uint32_t, name_banks> bank_file_lists{0x803F0A68};
constexpr uint32_t plate_request_count = 4;
constexpr uint32_t plate_requests = 0x803F6EB4;
constexpr global<int8_t> plate_records_in_use{0x803F70CC};
constexpr global<uint16_t> plate_record_loading{0x803F0A8E};
constexpr global<uint8_t> plate_status{0x803F6EB0};
constexpr global<uint8_t> plate_start_guard{0x803F0A8C};
constexpr global<uint8_t> plate_frame_delay{0x803F70D4};
constexpr global<uint8_t> plate_mode{0x803F70CD};
constexpr uint32_t plate_pair_tables = 0x803F7074;
constexpr uint32_t plate_pair_table_bytes = 88;
constexpr uint32_t squad_plate_scratch = 0x8023DC00;
constexpr uint32_t plate_scratch = 0x80296C00;

// Name plates: the 44 plate slots, their image entries (overlay data), the squads' buffers per
// side, the word plate sprites get, the team name table (ROM data: colour byte +0, name code +3)
// and the list of distinct team name codes with its length.
constexpr uint32_t plate_slot_count = 44;
constexpr uint32_t plate_slots = 0x803FA160;
constexpr uint32_t plate_image_entries = 0x803D61BC;
constexpr uint32_t squad_plate_buffers_side0 = 0x802DDE00;
constexpr uint32_t plate_sprite_word = 0x803F0A00;
constexpr uint32_t named_teams = 107;
constexpr uint32_t team_name_table = 0x803F0A90;
constexpr global_array<uint8_t, named_teams> team_plate_codes{0x803F70D5};
constexpr global<uint8_t> team_plate_code_count{0x803F7140};

// Badge sprites: lookup tables of the library's data and of the kernel's (ROM data), the player
// state scripts and the settings byte that turns gauge tints red.
constexpr uint32_t position_icon_images = 0x803EEB78;
constexpr uint32_t value_badge_images = 0x803EEB8C;
constexpr uint32_t value_badge_palettes = 0x803F2A64;
constexpr uint32_t attr1_badge_images = 0x803EEBE0;
constexpr uint32_t tint_records = 0x803EEBF0;
constexpr uint32_t tint_alphas = 0x803EEC08;
constexpr uint32_t indexed_badge_entries = 0x803EEC0C;
constexpr uint32_t badge29_palettes = 0x803EEC24;
constexpr uint32_t badge29_images = 0x803EEC30;
constexpr uint32_t badge28_images = 0x803EEC48;
constexpr uint32_t badge28_palettes = 0x803EEC50;
constexpr uint32_t marker_colours = 0x803F2A68;
constexpr uint32_t badge_palettes_80 = 0x803F2A70;
constexpr uint32_t badge_palettes_32 = 0x803F2A74;
constexpr uint32_t badge33_images = 0x803F2B80;
constexpr uint32_t badge30_images = 0x803EEC94;
constexpr uint32_t badge30_palettes = 0x803EECE8;
constexpr uint32_t grid_badge_entries = 0x803F2B84;
constexpr uint32_t grid_badge_palettes_a = 0x803F2B8C;
constexpr uint32_t grid_badge_palettes_b = 0x803F2B94;
constexpr uint32_t side_badge_entries = 0x803F2B9C;
constexpr uint32_t side_badge_palettes = 0x803F2BA0;
constexpr uint32_t badge19_entries = 0x803F2BA4;
constexpr uint32_t attr8_scripts = 0x801C2090;
constexpr uint32_t attr0_scripts_fit = 0x801E5860;
constexpr uint32_t attr0_scripts_hurt = 0x801E587C;
constexpr uint32_t attr0_script_injured = 0x801E5854;
constexpr uint32_t state_script_other = 0x801E58B8;
constexpr uint32_t state_script_mode6 = 0x801E58C8;
constexpr uint32_t state_script_plain = 0x801E58D8;
constexpr global<uint8_t> gauge_red_setting{0x80136156};

// Team presentation (the per-side bytes are the kernel's `presentation_bytes`): the special
// teams' records (block b of side s at special_team_records + 312 s + 156 b), the block each
// side's kit uses, the emblem tables of database teams, the colour rows, the composed kit
// palettes per side and the database teams' kit palette codes.
constexpr uint32_t special_team_records = 0x80130D63;
constexpr uint32_t special_team_side_bytes = 312;
constexpr uint32_t special_team_block_bytes = 156;
constexpr uint32_t special_team_record_bytes = 26;
constexpr uint32_t emblem_table_0 = 0x803EE90C;
constexpr uint32_t emblem_table_1 = 0x803EE976;
constexpr uint32_t emblem_table_2 = 0x803EE9E0;
constexpr uint32_t emblem_table_3 = 0x803EEA4A;
// One team id a team-list index (database teams 0-105, then the edit teams).
constexpr uint32_t team_id_list = 0x803F2418;
constexpr uint32_t kit_colour_rows = 0x803E32F0;
constexpr uint32_t kit_palette_side0 = 0x803EEC54;
constexpr uint32_t kit_palette_side1 = 0x803EEC74;
constexpr uint32_t kit_palettes_first = 0x803F2AA0;
constexpr uint32_t kit_palettes_second = 0x803F2B10;

// Team and player sprite helpers: the digit buffer, the competition header byte, the first
// participant record, the squad table, and the alternative names.
constexpr uint32_t digit_buffer = 0x803F6E30;
constexpr uint32_t squad_table_team_bytes = 44;
constexpr uint32_t alternative_name_record_bytes = 176;

// Grid and screen objects: the grid objects and their zoom counter and step (ROM data, a double
// taken as a float), the screen objects by row and column, the name textures' patterns (ROM
// data) and images, the file they are cut from and its buffer.
constexpr uint32_t grid_object_count = 18;
constexpr global_array<uint32_t, grid_object_count> grid_objects{0x803F6E38};
constexpr global<uint8_t> grid_zoom_counter{0x803F6E36};
constexpr global<double> grid_zoom_step{0x803F6A98};
constexpr uint32_t screen_object_rows = 6;
constexpr uint32_t screen_objects = 0x803F6E80;
constexpr uint32_t name_patterns = 0x803DA640;
constexpr uint32_t special_name_textures = 0x8029AE00;
constexpr uint32_t name_pattern_file = 0x801BE488;
constexpr uint32_t name_pattern_buffer = 0x802617C0;
constexpr uint32_t grid_file_list = 0x803F0670;
constexpr uint32_t result_screen_file_list = 0x803F0678;

// Special-team squad members: the marks per side (22 bytes each), the working counts, the
// counts as found, and the reordering's scratch byte.
constexpr uint32_t special_member_marks = 0x80131015;
constexpr uint32_t special_member_counts = 0x80131041;
constexpr uint32_t special_member_counts_found = 0x80131013;
constexpr global<uint8_t> reorder_scratch{0x803EECF2};

// The player panel: its records, the eleven ratings of the last rebuild, the byte that keeps the
// hidden status once, and its tables (ROM data).
constexpr uint32_t player_panels = 0x803F6D80;
constexpr uint32_t card_rating_count = 11;
constexpr global_array<uint16_t, card_rating_count> card_ratings{0x803F6E10};
constexpr global<uint8_t> keep_hidden_status{0x8013104A};
constexpr uint32_t panel_list_items = 0x803F2987;
constexpr uint32_t panel_list_items_b = 0x803F29AF;
constexpr uint32_t panel_list_offsets = 0x803F295C;
constexpr uint32_t panel_rating_offsets = 0x803F29D4;
constexpr uint32_t panel_average_offset = 0x803F2A00;
constexpr uint32_t panel_legend_entries = 0x803EEB34;
constexpr uint32_t panel_value_a_entries = 0x803F2A04;
constexpr uint32_t panel_value_a_entries_b = 0x803F2A1C;
constexpr uint32_t panel_page2_entries = 0x803EEB3C;
constexpr uint32_t panel_page2_palettes = 0x803EEB44;
constexpr uint32_t panel_skill_entries = 0x803F2A34;
constexpr uint32_t panel_skill_icon_offsets = 0x803EEB48;
constexpr uint32_t panel_skill_marker_offsets = 0x803EEB60;
constexpr uint32_t panel_default_attributes = 0x803EEB2C;

// Sprite appearance callbacks: the presentation selector and its mode-8 images, the per-side
// values behind the value images, and their tables and image data words (ROM data).
constexpr global<uint8_t> presentation_selector{0x80131010};
constexpr uint32_t side_image_values = 0x80130925;
constexpr uint32_t team_image_groups = 0x80130B53;
constexpr uint32_t team_image_positions = 0x803F3330;
constexpr uint32_t mode8_side_image_count = 9;
constexpr global_array<uint8_t, mode8_side_image_count> mode8_side_images{0x803F3360};
constexpr global_array<uint8_t, 2> mode8_side_palettes{0x803F336C};
constexpr uint32_t value_images_list18 = 0x803F67D8;
constexpr uint32_t value_images_list21 = 0x803F67DC;
constexpr uint32_t image_words_by_value = 0x803EF080;
constexpr uint32_t param_image_word_blue = 0x803E5E94;
constexpr uint32_t param_image_word_green = 0x803E5EA0;
constexpr uint32_t mode8_side_image_word = 0x803EA58C;
constexpr uint32_t team_image_word_first = 0x801C14E8;
constexpr uint32_t team_image_word_second = 0x801C14F4;
constexpr uint32_t team_image_word_plain = 0x803E93B0;

// The mode choice screen: its cursor, the match mode found on entry and its ROM data.
constexpr uint32_t mode_choice_items = 3;
constexpr global<uint8_t> mode_choice_cursor{0x803F6D20};
constexpr global<uint8_t> mode_choice_previous_mode{0x803D680C};
constexpr uint32_t mode_choice_cursor_positions = 0x803F1764;
constexpr uint32_t mode_choice_panel_positions_a = 0x803F1778;
constexpr uint32_t mode_choice_panel_positions_b = 0x803F1780;
constexpr global_array<uint8_t, mode_choice_items> mode_choice_labels_a{0x803F1794};
constexpr global_array<uint8_t, mode_choice_items> mode_choice_labels_b{0x803F1798};
constexpr global_array<uint32_t, 7> mode_choice_input_handlers{0x803F179C};
constexpr uint32_t mode_choice_grid = 0x803D6510;
constexpr uint32_t mode_choice_screen_data = 0x803D6520;
constexpr uint32_t mode_choice_graphic = 0x803D6750;
// Scripts the choice screens' sprites share.
constexpr uint32_t choice_cursor_script = 0x803F3020;
// The motion a menu cursor makes when it moves to another row.
constexpr uint32_t menu_cursor_motion_script = 0x803F2FF8;
constexpr uint32_t choice_label_selected_script = 0x803F36C8;
constexpr uint32_t choice_label_available_script = 0x803F36DC;
constexpr uint32_t choice_label_unavailable_script = 0x803F36E4;
constexpr uint32_t choice_box_available_script = 0x803F2F48;
constexpr uint32_t choice_box_unavailable_script = 0x803F2FAC;

// The control choice screen's state (zero-filled area; the cursor of level n is the byte
// control_cursors + n) and its move request (library data).
constexpr global<uint8_t> control_level{0x803F6D30};
constexpr global<uint8_t> control_entry_variant{0x803F6D31};
constexpr global<uint8_t> control_previous_count{0x803F6D32};
constexpr global<uint8_t> control_count{0x803F6D33};
constexpr global<uint8_t> control_count_changed{0x803F6D34};
constexpr global<uint8_t> control_entry_settings{0x803F6D35};
constexpr uint32_t control_cursors = 0x803F6D38;
constexpr global<uint8_t> control_initial_choice{0x803F6D39};
constexpr global<uint8_t> control_moved{0x803F6D3A};
constexpr global<uint8_t> control_last_direction{0x803D6810};
constexpr global<uint8_t> control_move_request{0x803D6811};
// Its ROM data: the two grids, the item numbers, the availability tables by category, the
// screen data, the graphics of the two entries and the input handlers.
constexpr uint32_t control_first_grid = 0x803D684C;
constexpr uint32_t control_second_grid = 0x803D685C;
constexpr uint32_t control_choice_items = 0x803F17B8;
constexpr uint32_t control_option_items = 0x803F17BC;
constexpr uint32_t control_option_items_b = 0x803F17C0;
constexpr uint32_t control_tables_category1 = 0x803F17C4;
constexpr uint32_t control_tables_category2 = 0x803F17FC;
constexpr uint32_t control_tables_category3 = 0x803F1834;
constexpr uint32_t control_tables_category4 = 0x803F186C;
constexpr uint32_t control_second_table_offset = 0x10;
constexpr uint32_t control_screen_data = 0x803D6870;
constexpr uint32_t control_graphic = 0x803D6984;
constexpr uint32_t control_graphic_direct = 0x803D69F0;
constexpr global_array<uint32_t, 7> control_input_handlers{0x803F1B1C};
// The control choice sprites' tables (ROM data).
constexpr global_array<int16_t, 7> choice_cursor_ys{0x803F192C};
constexpr uint32_t choice_sprite_positions = 34;
constexpr global_array<int16_t, choice_sprite_positions> choice_sprite_xs{0x803F18A4};
constexpr global_array<int16_t, choice_sprite_positions> choice_sprite_ys{0x803F18E8};
constexpr global_array<uint32_t, 14> choice_texts{0x803D6814};
constexpr uint32_t choice_cursor_text = 0x803E875C;

// Script callbacks: the flag several screens read, the side script tables, the scripts and
// graphic they start (ROM data), and the halfword whose bit 0x8000 cuts a timed page short.
constexpr global<uint8_t> shared_screen_flag{0x8013100A};
constexpr uint32_t side_scripts_a = 0x803EEEA8;
constexpr uint32_t side_scripts_b = 0x803EEEB0;
constexpr uint32_t side_scripts_c = 0x803EEEB8;
constexpr uint32_t side_scripts_d = 0x803EEEC0;
constexpr uint32_t param_script_a = 0x803F3C10;
constexpr uint32_t param_script_b = 0x803F3C90;
constexpr uint32_t param_child_graphic = 0x803F5584;
constexpr uint32_t timed_page_cut_half = 0x8013DEF8 + 0xA19C;
// Option pages: the item under the cursor, the end flag of their indicators, the option values
// and the indicators' element entries (ROM data).
constexpr global<uint8_t> option_end_flag{0x8013104B};
constexpr global<uint8_t> option_value_45{0x80131045};
constexpr global<uint8_t> option_value_46{0x80131046};
constexpr global<uint8_t> option_value_47{0x80131047};
constexpr global<uint8_t> option_image_value{0x80131048};
constexpr global<uint8_t> option_two_way{0x80131049};

// Formation tables (the kernel's data): the 17 standard formations, the teams' own slot rows
// and their formation records, and the team the formation screens show; the flat plan's layouts
// by kind, the perspective factor K and the markers' layout (library data).
constexpr uint32_t formation_count = 17;
constexpr uint32_t formation_slots = 11;
constexpr uint32_t team_slot_row_count = 109;
constexpr uint32_t team_formation_record_bytes = 6;
constexpr global<uint8_t> formation_screen_team{0x80130924};
constexpr uint32_t pitch_plan_layouts = 0x803F2488;
constexpr global<double> pitch_view_factor{0x803F2A98};
constexpr uint32_t formation_marker_layout = 0x803F2510;

// Line-up screens: per side, the display choices of the badge pair and of the state animation.
constexpr uint32_t badge_pair_choices = 0x8013084C;
constexpr uint32_t state_script_choices = 0x8013084E;

// Condition markers: the palette codes per side for an ordinary and the marked slot (ROM data).
constexpr uint32_t condition_palettes = 0x803F67E0;

} // namespace us::frontend::shared::ram
