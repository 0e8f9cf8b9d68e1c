#pragma once
// Game addresses of the pre-match screens of scene group P: the pre-match menu (section 34), the
// match start screens (section 35) and the set-up and player order screens (section 36), one
// namespace per section. Front-end bytes that only these screens use sit in
// us::screens::prematch::ram.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::screens::prematch::ram {
// 1 when the pre-match menu's variant-1 entry must rebuild side 0's squad plates; cleared on
// entry.
constexpr global<uint8_t> rebuild_side0_plates{0x8017BEC4};
// Bytes the pre-match screens set on entry and on leaving backwards.
constexpr global<uint8_t> prematch_entered{0x80131043};
constexpr global<uint8_t> prematch_left_back{0x80131044};
// The team set-up screen's top item as the computer sides' steps read it, and the flag that
// gives the input to its sub panel.
constexpr global<uint8_t> top_choice{0x80130853};
constexpr global<uint8_t> small_page_open{0x80130B4B};
} // namespace us::screens::prematch::ram

// Section 33: the tactics screen of one side (marking, player and line flags, topics, resets).
namespace us::screens::s33 {
constexpr uint32_t section = 33;
} // namespace us::screens::s33

namespace us::screens::s33::fn {
// The screen's entry, set-up, frame step and main-menu handlers, its work state, write-back and
// team objects, and the grids it loads.
US_FN(tactics_screen_entry, 0x802B1BE0);
US_FN(tactics_screen_setup, 0x802B1CBC);
US_FN(tactics_wait_entry, 0x802B1D88);
US_FN(tactics_frame_step, 0x802B1DBC);
US_FN(func_802B1E2C_ovl_3F6670, 0x802B1E2C);
US_FN(tactics_b_handler, 0x802B247C);
US_FN(tactics_up_handler, 0x802B2684);
US_FN(tactics_down_handler, 0x802B29C0);
US_FN(tactics_left_handler, 0x802B2D0C);
US_FN(tactics_right_handler, 0x802B3044);
US_FN(tactics_init_work_state, 0x802B36F8);
US_FN(tactics_copy_marking_in, 0x802B3904);
US_FN(tactics_build_marking_inverse, 0x802B3950);
US_FN(tactics_write_back, 0x802B39D4);
US_FN(tactics_track_changes, 0x802B3A6C);
US_FN(load_tactics_main_grid, 0x802B3B58);
US_FN(tactics_create_team_objects, 0x802B3B7C);
US_FN(tactics_hold_team_objects, 0x802B3C44);
US_FN(load_tactics_opponent_grid, 0x802B3D08);
US_FN(load_tactics_row_grid, 0x802B3D2C);
US_FN(load_tactics_row_grid_2, 0x802B3D50);
// Item 1: the marking assignments, the view switches of the shoulder buttons, clearing an
// assignment and the plates' display mode; the empty handlers of the item and of the menu table.
US_FN(marking_a_handler, 0x802B2024);
US_FN(marking_resume_step, 0x802B21E8);
US_FN(marking_b_handler, 0x802B24CC);
US_FN(marking_up_handler, 0x802B26F0);
US_FN(marking_down_handler, 0x802B2A2C);
US_FN(do_nothing_802b2d48, 0x802B2D48);
US_FN(do_nothing_802b3080, 0x802B3080);
US_FN(tactics_prev_handler, 0x802B3194);
US_FN(tactics_next_handler, 0x802B333C);
US_FN(do_nothing_802b34f4, 0x802B34F4);
US_FN(marking_clear_handler, 0x802B34FC);
US_FN(clear_marking_of_row, 0x802B3598);
US_FN(tactics_display_mode_handler, 0x802B369C);
US_FN(do_nothing_802b36f0, 0x802B36F0);
US_FN(marking_view_is_own, 0x802B3D74);
US_FN(assign_marking_target, 0x802B3D84);
// Items 2 and 3: the player flag of a slot and of a whole line of the formation.
US_FN(player_flags_a_handler, 0x802B2234);
US_FN(line_flags_a_handler, 0x802B22AC);
US_FN(player_flags_b_handler, 0x802B2570);
US_FN(line_flags_b_handler, 0x802B25B4);
US_FN(player_flags_up_handler, 0x802B2818);
US_FN(line_flags_up_handler, 0x802B28A4);
US_FN(player_flags_down_handler, 0x802B2B54);
US_FN(line_flags_down_handler, 0x802B2BE0);
US_FN(player_flag_left_handler, 0x802B2D50);
US_FN(set_player_flag_from, 0x802B2DC8);
US_FN(line_flag_left_handler, 0x802B2E34);
US_FN(toggle_line_flags, 0x802B2E94);
US_FN(player_flag_right_handler, 0x802B3088);
US_FN(line_flag_right_handler, 0x802B3100);
US_FN(player_flag_value, 0x802B3DF0);
US_FN(opp_player_flag_value, 0x802B3E50);
US_FN(first_slot_of_line, 0x802B3EB0);
// Items 4 and 5: the topic viewer, the three resets with their confirmation, the two toggles and
// the empty left and right of item 4.
US_FN(topics_a_handler, 0x802B2324);
US_FN(reset_a_handler, 0x802B237C);
US_FN(topics_b_handler, 0x802B25F4);
US_FN(reset_b_handler, 0x802B2654);
US_FN(topics_up_handler, 0x802B2924);
US_FN(reset_up_handler, 0x802B2974);
US_FN(topics_down_handler, 0x802B2C60);
US_FN(reset_down_handler, 0x802B2CC0);
US_FN(do_nothing_802b3010, 0x802B3010);
US_FN(reset_left_handler, 0x802B3018);
US_FN(do_nothing_802b3160, 0x802B3160);
US_FN(reset_right_handler, 0x802B3168);
US_FN(tactics_toggle_b_handler, 0x802B35D4);
US_FN(tactics_toggle_a_handler, 0x802B3638);
US_FN(clear_all_marking, 0x802B4000);
US_FN(reset_player_flags, 0x802B405C);
US_FN(reset_marking_and_flags, 0x802B41D0);
// The screen's sprites: the script conditions on the state and the open item, the per-side
// scripts, the fades, the team objects, the main menu's items and labels, the row cursors, the
// view-switch panels, item 4's topics and pages and item 5's resets and confirmation.
US_FN(tactics_any_item_open, 0x802AEA20);
US_FN(tactics_any_item_open_1, 0x802AEA30);
US_FN(tactics_item1_active, 0x802AEA40);
US_FN(tactics_on_main_menu, 0x802AEA70);
US_FN(tactics_item2or3_active, 0x802AEA80);
US_FN(tactics_item2_active, 0x802AEAAC);
US_FN(tactics_item3_active, 0x802AEAD8);
US_FN(tactics_panel_fade_step, 0x802AEBCC);
US_FN(tactics_panel_fade_gated_step, 0x802AEC48);
US_FN(own_team_object_place, 0x802AECCC);
US_FN(own_team_object_grow_step, 0x802AED38);
US_FN(opp_team_object_place, 0x802AEDAC);
US_FN(opp_team_object_grow_step, 0x802AEE18);
US_FN(set_plate_display_side, 0x802AEE8C);
US_FN(tactics_state4_watch_step, 0x802AEEC4);
US_FN(tactics_side_colour, 0x802AEF30);
US_FN(tactics_topic_fade_step, 0x802AEF7C);
US_FN(tactics_item_is_1, 0x802AEFF8);
US_FN(tactics_item_not_1, 0x802AF00C);
US_FN(tactics_item_not_3, 0x802AF020);
US_FN(hide_in_state4_step, 0x802AF034);
US_FN(tactics_side_script_a, 0x802AF088);
US_FN(row_cursor_step, 0x802AF0BC);
US_FN(tactics_side_script_f, 0x802AF2C8);
US_FN(side_title_step, 0x802AF304);
US_FN(release_blocks_shared_step, 0x802AF404);
US_FN(tactics_side_script_b, 0x802AFA9C);
US_FN(opp_row_cursor_step, 0x802AFAD0);
US_FN(release_blocks_shared_step_1, 0x802AFB98);
US_FN(topic_sprite_step, 0x802AFFA8);
US_FN(tactics_side_script_c, 0x802B002C);
US_FN(panel_place_366, 0x802B07C8);
US_FN(view_slide_step, 0x802B07EC);
US_FN(view_slide_wait, 0x802B08AC);
US_FN(view_slide_return, 0x802B08D0);
US_FN(menu_item_init, 0x802B08F4);
US_FN(menu_item_step, 0x802B0984);
US_FN(menu_label_init, 0x802B0A00);
US_FN(menu_label_step, 0x802B0A80);
US_FN(release_input_locks_item5, 0x802B0B00);
US_FN(tactics_side_script_d, 0x802B0B28);
US_FN(own_view_hide_step, 0x802B0B5C);
US_FN(tactics_side_script_e, 0x802B0EEC);
US_FN(own_view_hide_step_1, 0x802B0F20);
US_FN(page_image_step, 0x802B11E4);
US_FN(topic_child_init, 0x802B128C);
US_FN(page_panel_step, 0x802B12B4);
US_FN(list_level_show_step, 0x802B13A4);
US_FN(list_level_show_step_1, 0x802B13F8);
US_FN(topic_icon_step, 0x802B144C);
US_FN(list_release_a_step, 0x802B14AC);
US_FN(list_flag_show_step, 0x802B151C);
US_FN(list_flag_hide_step, 0x802B1584);
US_FN(list_flag_image_step, 0x802B15EC);
US_FN(list_flag_hide_step_1, 0x802B1658);
US_FN(set_release_flag_e, 0x802B16C0);
US_FN(clear_release_flag_e, 0x802B16D4);
US_FN(choice_icon_init, 0x802B171C);
US_FN(reset_choice_cursor_step, 0x802B17CC);
US_FN(list_elements_step, 0x802B1888);
US_FN(confirm_show_step, 0x802B1944);
US_FN(set_release_flag_c, 0x802B19DC);
US_FN(clear_release_flag_c, 0x802B19F0);
US_FN(release_blocks_c_step, 0x802B1A38);
US_FN(panel_shift_step, 0x802B1A6C);
US_FN(set_release_flag_d, 0x802B1B84);
US_FN(clear_release_flag_d, 0x802B1B98);
// The plates: both teams' plate columns and their painted fields, the flag icons of items 2 and
// 3, the marking marks of item 1, the two large plates with their slides and the cursor
// player's panel.
US_FN(register_opp_side, 0x802AEB04);
US_FN(show_if_marking, 0x802AEB2C);
US_FN(show_if_marked, 0x802AEB7C);
US_FN(own_row_field_a, 0x802AF3D0);
US_FN(own_row_field_b, 0x802AF438);
US_FN(own_row_field_c, 0x802AF46C);
US_FN(own_row_toggle_a_step, 0x802AF4A0);
US_FN(own_row_field_d, 0x802AF4E8);
US_FN(own_row_field_e, 0x802AF51C);
US_FN(own_row_field_f, 0x802AF550);
US_FN(own_row_toggle_b_step, 0x802AF584);
US_FN(own_row_field_g, 0x802AF5CC);
US_FN(own_row_place_only, 0x802AF600);
US_FN(own_team_marker, 0x802AF620);
US_FN(flag_colour_own, 0x802AF698);
US_FN(flag_changed, 0x802AF6DC);
US_FN(flag_flip_child, 0x802AF748);
US_FN(own_row_place_69, 0x802AF7B0);
US_FN(flag_remember, 0x802AF7E8);
US_FN(flag_image_own, 0x802AF81C);
US_FN(flag_image_by_value, 0x802AF860);
US_FN(flag_image_0, 0x802AF8B4);
US_FN(flag_image_1, 0x802AF8E4);
US_FN(flag_image_2, 0x802AF914);
US_FN(side_palette_by_side, 0x802AF944);
US_FN(own_row_place_60, 0x802AF984);
US_FN(register_marking_target, 0x802AF9E0);
US_FN(flag_icon_row, 0x802AFA2C);
US_FN(opp_row_field_a, 0x802AFB48);
US_FN(opp_row_field_b, 0x802AFBCC);
US_FN(opp_row_field_c, 0x802AFC1C);
US_FN(opp_row_toggle_a_step, 0x802AFC6C);
US_FN(opp_row_field_d, 0x802AFCB4);
US_FN(opp_row_field_e, 0x802AFD04);
US_FN(opp_row_field_f, 0x802AFD54);
US_FN(opp_row_toggle_b_step, 0x802AFDA4);
US_FN(opp_row_field_g, 0x802AFDEC);
US_FN(opp_row_place_visible, 0x802AFE3C);
US_FN(opp_column_marker, 0x802AFE94);
US_FN(flag_colour_opp, 0x802AFEE0);
US_FN(opp_row_place_368, 0x802AFF24);
US_FN(register_marked_by, 0x802AFF5C);
US_FN(cursor_player_panel_step, 0x802B0064);
US_FN(show_by_player_bit7, 0x802B026C);
US_FN(register_shown_slot, 0x802B02C8);
US_FN(register_opp_slot, 0x802B031C);
US_FN(register_own_slot, 0x802B0350);
US_FN(palette_by_shown_team, 0x802B0384);
US_FN(row_plate_step, 0x802B0404);
US_FN(row_plate_priority, 0x802B06E8);
US_FN(create_own_plate, 0x802B0BC8);
US_FN(own_plate_panel_step, 0x802B0C04);
US_FN(own_panel_slide_320, 0x802B0DD8);
US_FN(own_panel_slide_167, 0x802B0E1C);
US_FN(own_panel_slide_17, 0x802B0E60);
US_FN(panel_motion_a, 0x802B0EA4);
US_FN(panel_motion_b, 0x802B0EC8);
US_FN(create_opp_plate, 0x802B0F8C);
US_FN(opp_plate_panel_step, 0x802B0FE4);
US_FN(opp_panel_slide_17, 0x802B115C);
US_FN(opp_panel_slide_320, 0x802B11A0);
US_FN(own_row_place, 0x802B3C78);
US_FN(has_no_marking_target, 0x802B3CD0);
US_FN(is_not_marked, 0x802B3CEC);
US_FN(fill_plate, 0x802B3F5C);
US_FN(flag_icon_by_value, 0x802B41F4);
US_FN(flag_colour_by_value, 0x802B424C);
US_FN(flag_colour_0, 0x802B42A0);
US_FN(flag_colour_1, 0x802B42D8);
US_FN(flag_colour_2, 0x802B4310);
} // namespace us::screens::s33::fn

namespace us::screens::s33::ram {
// Overlay data that comes with the cartridge ROM: the grids, the screen data, the sprites of the
// screen and of its skip path, the handlers by menu code and the items' handlers (item 1-5) for
// A, B and the D-pad.
constexpr uint32_t items = 5, slots = 11;
constexpr uint32_t main_grid = 0x802B5E38;
constexpr uint32_t row_grid = 0x802B5E58;
constexpr uint32_t opponent_grid = 0x802B5E94;
constexpr uint32_t team_screen_data = 0x802B5EF4;
constexpr uint32_t team_screen_root = 0x802B7054;
constexpr uint32_t team_screen_skip_sprite = 0x802B7DE4;
constexpr global_array<uint32_t, 15> tactics_handler_table{0x802B7E04};
constexpr global_array<uint32_t, items> item_a_handlers{0x802B7E40};
constexpr global_array<uint32_t, items> item_b_handlers{0x802B7E70};
constexpr global_array<uint32_t, items> item_up_handlers{0x802B7E84};
constexpr global_array<uint32_t, items> item_down_handlers{0x802B7E98};
constexpr global_array<uint32_t, items> item_left_handlers{0x802B7EAC};
constexpr global_array<uint32_t, items> item_right_handlers{0x802B7EC0};
// The file list the entry queues (front-end kernel data).
constexpr uint32_t tactics_file_list = 0x801BE500;
// The zero-filled area: the main cursor's change and its previous value, the two toggles'
// triggers, item 1's busy bits and saved state, the role bytes of both teams' current formation,
// the marking targets and their inverse, the view, the opponent side, the row, opponent row and
// line cursors, item 4's topic and page, the block-release flags and both team objects.
constexpr uint32_t work_flags_bytes = 8;
constexpr global<uint8_t> main_cursor_changed{0x802B7EE0};
constexpr global<uint8_t> main_cursor_before{0x802B7EE1};
constexpr global_array<uint8_t, 2> toggle_triggers{0x802B7EE5};
constexpr global<uint8_t> marking_busy{0x802B7EE7};
constexpr global<uint8_t> marking_saved_state{0x802B7EE8};
constexpr global_array<uint8_t, slots> own_position_bytes{0x802B7EE9};
constexpr global_array<uint8_t, slots> opp_position_bytes{0x802B7EF4};
constexpr global_array<uint8_t, slots> marking_target{0x802B7EFF};
constexpr global_array<uint8_t, slots> marking_inverse{0x802B7F0A};
constexpr global<uint8_t> marking_view{0x802B7F15};
constexpr global<uint8_t> opponent_side{0x802B7F16};
constexpr global<uint8_t> row_cursor{0x802B7F17};
constexpr global<uint8_t> opponent_row_cursor{0x802B7F18};
constexpr global<uint8_t> line_cursor{0x802B7F19};
constexpr global<uint8_t> topic_cursor{0x802B7F1A};
constexpr global<uint8_t> topic_page{0x802B7F1B};
constexpr global_array<uint8_t, 3> release_flags{0x802B7F1C};
constexpr global_array<uint32_t, 2> team_objects{0x802B7F20};
// The front end's word holding the address of the page count of each of item 4's topics.
constexpr global<uint32_t> topic_page_counts{0x803FA6C8};
// Item 3's grid over the three lines and its back row, and the line code of each of its rows.
constexpr uint32_t line_grid = 0x802B5ECC;
constexpr global_array<uint8_t, 4> line_codes{0x802B7128};
// Item 5's grid over its back row and three resets.
constexpr uint32_t reset_grid = 0x802B5EE0;
// The sprites' overlay data (values of the cartridge ROM): the rows' y on the main menu and
// elsewhere, the opponent rows' y, item 5's choices' y, the line code of each line-cursor row,
// the main-menu items' pictures, images and y, the topics' images and page panel places, the
// row cursor's shape by line size and the per-side script tables.
constexpr uint32_t menu_row_y = 0x802B7130;
constexpr uint32_t row_y = 0x802B7148;
constexpr uint32_t opponent_row_y = 0x802B7160;
constexpr uint32_t reset_choice_y = 0x802B7178;
constexpr uint32_t sprite_line_codes = 0x802B719C;
constexpr uint32_t menu_item_pictures = 0x802B6B80;
constexpr uint32_t menu_item_images = 0x802B79CC;
constexpr uint32_t menu_item_y = 0x802B6B48;
constexpr uint32_t topic_images = 0x802B7B64;
constexpr uint32_t topic_panel_places = 0x802B7ADC;
constexpr uint32_t row_cursor_shapes = 0x802B6360;
constexpr uint32_t side_scripts_a = 0x802B631C;
constexpr uint32_t side_scripts_b = 0x802B6780;
constexpr uint32_t side_scripts_d = 0x802B6C90;
constexpr uint32_t side_scripts_e = 0x802B6C98;
// The sprites' scripts and pictures: the view-switch slides, the back-row panel's slides in the
// two views, the topic child and the page panel's pictures and slides, and item 5's wordings.
constexpr uint32_t own_view_panel_script = 0x802B7A08;
constexpr uint32_t opponent_view_panel_script = 0x802B79FC;
// The view switch's slides lie 0x1F8 and 0x1DC bytes below the back-row panel's opponent-view
// slide (where the match overlay keeps its keeper tables while it holds the slot).
constexpr uint32_t slide_to_opponent_script = opponent_view_panel_script - 0x1F8;
constexpr uint32_t slide_to_rows_script = opponent_view_panel_script - 0x1DC;
constexpr uint32_t topic_child_script = 0x802B7A3C;
constexpr uint32_t page_panel_list_picture = 0x802B546C;
constexpr uint32_t page_panel_list_script = 0x802B7A64;
constexpr uint32_t page_panel_page_script = 0x802B7A48;
constexpr uint32_t reset_entry_plain = 0x802B6E3C;
constexpr uint32_t reset_entry_after_match = 0x802B6E48;
constexpr uint32_t reset_entry_confirm = 0x802B6E54;
// What the sprites saw last: the state of the state-4 watcher, whether the side title's script
// ran in state 2, the state of the cursor panel and of the slide panel, and the confirmation.
constexpr global<uint8_t> watched_state{0x802B61D4};
constexpr global<uint8_t> title_script_started{0x802B63AC};
constexpr global<uint8_t> cursor_panel_state{0x802B6B40};
constexpr global<uint8_t> slide_panel_state{0x802B6B44};
constexpr global<uint8_t> shown_confirmation{0x802B6EA0};
// The front end's data: the topics' sprite records and the word naming their page pictures.
constexpr uint32_t topic_sprites = 0x803EF068;
constexpr global<uint32_t> topic_page_images{0x803FA680};
// The plates' overlay data: the flag icons' rows' y, images and palettes by flag value, the
// flag-flip scripts (right, left), and what the plates saw last: the own and the opponent large
// plate's state and the sizes of the own formation's lines 1-3 (for item 3).
constexpr uint32_t flag_icon_row_y = 0x802B7184;
constexpr uint32_t flag_icon_images = 0x802B7ED4;
constexpr uint32_t flag_icon_palettes = 0x802B7ED8;
constexpr uint32_t flag_flip_right_script = 0x802B7458;
constexpr uint32_t flag_flip_left_script = 0x802B7480;
constexpr global<uint8_t> own_plate_state{0x802B6CCC};
constexpr global<uint8_t> opp_plate_state{0x802B6CFC};
constexpr global_array<uint8_t, 3> kept_line_sizes{0x802B6B41};
} // namespace us::screens::s33::ram

// Section 34: the pre-match menu and the match options screen.
namespace us::screens::s34 {
constexpr uint32_t section = 34;
} // namespace us::screens::s34

namespace us::screens::s34::fn {
// Whether a side's team menu is still open (its ready byte); section 43 has a title card entry
// at the same address.
US_FN(get_side_ready, 0x802BAB90);
US_FN(enter_prematch_menu, 0x802B980C);
US_FN(enter_prematch_menu_v1, 0x802B9848);
US_FN(build_side1_plates_when_ready, 0x802B98A8);
US_FN(wait_side1_plates, 0x802B98E8);
US_FN(prematch_menu_check_pending, 0x802B9920);
US_FN(prematch_menu_queue_files_a, 0x802B99C4);
US_FN(prematch_menu_queue_files_b, 0x802B99F0);
US_FN(setup_prematch_menu, 0x802B9A1C);
US_FN(prematch_menu_wait_entry, 0x802B9B70);
US_FN(prematch_menu_frame, 0x802B9BA4);
US_FN(prematch_menu_on_a, 0x802B9D80);
US_FN(prematch_menu_leave, 0x802B9DEC);
US_FN(prematch_menu_wait_pak_notice, 0x802B9EEC);
US_FN(prematch_menu_exit_1, 0x802B9F38);
US_FN(prematch_menu_back_exit, 0x802BA004);
US_FN(prematch_menu_move_0, 0x802BA034);
US_FN(prematch_menu_move_1, 0x802BA070);
US_FN(prematch_menu_move_2, 0x802BA0AC);
US_FN(prematch_menu_move_3, 0x802BA0E8);
US_FN(cycle_side_setting_b, 0x802BA124);
US_FN(cycle_side_setting_a, 0x802BA1C4);
US_FN(prematch_menu_no_input, 0x802BA350);
// The match options screen: its sprites' callbacks, the entry, steps and handlers.
US_FN(options_row_sprite_a, 0x802BACB0);
US_FN(options_row_sprite_b, 0x802BAD20);
US_FN(func_802BAD90_ovl_3FFB30, 0x802BAD90);
US_FN(options_value_word30, 0x802BAE38);
US_FN(options_value_palette, 0x802BAE6C);
US_FN(options_value_position, 0x802BAEEC);
US_FN(options_value_highlight, 0x802BAF2C);
US_FN(options_value_position_b, 0x802BB0C0);
US_FN(options_value_colour, 0x802BB100);
US_FN(enter_match_options, 0x802BB18C);
US_FN(setup_match_options, 0x802BB1B8);
US_FN(match_options_wait_entry, 0x802BB244);
US_FN(match_options_frame, 0x802BB278);
US_FN(match_options_on_a, 0x802BB31C);
US_FN(match_options_leave, 0x802BB374);
US_FN(match_options_on_b, 0x802BB3B8);
US_FN(match_options_cursor_dir0, 0x802BB3EC);
US_FN(match_options_cursor_dir1, 0x802BB430);
US_FN(match_options_value_dir2, 0x802BB474);
US_FN(match_options_value_dir3, 0x802BB540);
US_FN(match_options_no_input, 0x802BB60C);
// The pre-match menu's sprites: the team objects of the two display slots, the slots' badges,
// side marks and controller marks, the menu items and cursors, and the squad-plate elements.
US_FN(not_match_in_progress, 0x802B7F30);
US_FN(is_match_in_progress, 0x802B7F44);
US_FN(place_slot0_object, 0x802B7F58);
US_FN(fade_in_slot0_object, 0x802B7F9C);
US_FN(place_slot1_object, 0x802B8004);
US_FN(fade_in_slot1_object, 0x802B8048);
US_FN(slot0_badge_a, 0x802B80B0);
US_FN(slot0_badge_b, 0x802B81A8);
US_FN(slot0_mode_nibble, 0x802B82A0);
US_FN(slot0_side_x, 0x802B82E0);
US_FN(slot0_set_byte_80131010, 0x802B8314);
US_FN(slot0_motion_script, 0x802B8338);
US_FN(slot1_badge_a, 0x802B8374);
US_FN(slot1_badge_b, 0x802B846C);
US_FN(slot1_mode_nibble, 0x802B8564);
US_FN(slot1_side_x, 0x802B85A8);
US_FN(slot1_set_byte_80131010, 0x802B85E0);
US_FN(slot1_motion_script, 0x802B8608);
US_FN(slot0_tint, 0x802B8648);
US_FN(slot1_tint, 0x802B8670);
US_FN(slot0_controller_mark, 0x802B8698);
US_FN(slot1_controller_mark, 0x802B8768);
US_FN(prematch_item_sprite, 0x802B8838);
US_FN(prematch_item_position, 0x802B8A94);
US_FN(prematch_item_condition, 0x802B8C84);
US_FN(ready_script, 0x802B8D30);
US_FN(side_colour, 0x802B8D78);
US_FN(prematch_cursor_step, 0x802B8DC0);
US_FN(plate_column_a, 0x802B9290);
US_FN(plate_column_b_step, 0x802B933C);
US_FN(plate_member_element, 0x802B9448);
US_FN(slot_marker_step, 0x802B949C);
US_FN(plate_attr7_script, 0x802B95AC);
US_FN(plate_formation_position, 0x802B9624);
US_FN(func_802B96F8_ovl_3FFB30, 0x802B96F8);
US_FN(plate_index_to_script_register, 0x802BA958);
} // namespace us::screens::s34::fn

namespace us::screens::s34::ram {
// Overlay data that comes with the cartridge ROM: the menu grids (room for 8, 9 and 10 items),
// the screen data, the two sprite roots and the input handlers.
constexpr uint32_t prematch_grid_a = 0x802BB74C;
constexpr uint32_t prematch_grid_b = 0x802BB774;
constexpr uint32_t prematch_grid_c = 0x802BB7A4;
constexpr uint32_t prematch_screen_data = 0x802BB7D8;
constexpr uint32_t prematch_sprite_root = 0x802BCA48;
constexpr uint32_t prematch_sprite_root_v1 = 0x802BCAA0;
constexpr global_array<uint32_t, 15> prematch_input_handlers{0x802BCAF8};
// Per side: the item under the cursor (in the data, so that it starts on the ROM's value).
constexpr global_array<int8_t, 2> prematch_choice{0x802BB748};
// The zero-filled area: per side the confirmation and the two three-state settings, the side
// shown in each display slot, the entry variant, whether B may leave, both team objects and the
// per-side index bytes.
constexpr global_array<int8_t, 2> prematch_ready{0x802BCD40};
constexpr global_array<uint8_t, 2> prematch_setting_a{0x802BCD42};
constexpr global_array<uint8_t, 2> prematch_setting_b{0x802BCD44};
constexpr global_array<uint8_t, 2> prematch_slot_side{0x802BCD46};
constexpr global<uint8_t> prematch_menu_variant{0x802BCD48};
constexpr global<uint8_t> prematch_back_allowed{0x802BCD49};
constexpr global_array<uint32_t, 2> prematch_team_objects{0x802BCD4C};
constexpr global_array<uint8_t, 2> prematch_pair_index{0x802BCD54};
// The pre-match menu's sprite tables (overlay data): the items' x, y and image bytes of the
// small, default and extended menu, the badges' {x, y} pairs of each display slot, the slot
// markers' pairs by the team's extra-role row, the controller marks' words by index pair, the
// plates' scripts by (side 1, attribute 7), the display-area records and the scripts; the
// cursors' last seen confirmation (zero-filled area).
constexpr uint32_t small_menu_items = 8, default_menu_items = 9, extended_menu_items = 10;
constexpr global_array<int16_t, small_menu_items> small_item_x{0x802BC470};
constexpr global_array<int16_t, small_menu_items> small_item_y{0x802BC480};
constexpr global_array<int16_t, default_menu_items> default_item_x{0x802BC490};
constexpr global_array<int16_t, default_menu_items> default_item_y{0x802BC4A4};
constexpr global_array<int16_t, extended_menu_items> extended_item_x{0x802BC4B8};
constexpr global_array<int16_t, extended_menu_items> extended_item_y{0x802BC4CC};
constexpr global_array<uint8_t, small_menu_items> small_item_images{0x802BC684};
constexpr global_array<uint8_t, default_menu_items> default_item_images{0x802BC68C};
constexpr global_array<uint8_t, extended_menu_items> extended_item_images{0x802BC698};
constexpr uint32_t slot0_badge_places = 0x802BC530, slot1_badge_places = 0x802BC550;
constexpr uint32_t slot0_marker_places = 0x802BC7CC, slot1_marker_places = 0x802BC7F8;
constexpr global_array<uint32_t, 2> slot0_mark_words{0x802BBD1C};
constexpr global_array<uint32_t, 2> slot1_mark_words{0x802BBD68};
constexpr global_array<uint32_t, 4> plate_attr7_scripts{0x802BBF3C};
constexpr uint32_t display_areas = 0x802BBF4C, display_area_bytes = 34;
constexpr uint32_t slot_side1_motion = 0x802BC4E0, slot_side0_motion = 0x802BC4EC;
constexpr uint32_t unconfirmed_script = 0x802BC6E0, confirmed_script = 0x802BC6EC;
constexpr global_array<int8_t, 2> cursor_seen_ready{0x802BBEF8};
// The words a slot-0 and a slot-1 badge b shows for a team without an emblem (front-end kernel
// data).
constexpr uint32_t slot0_plain_badge_word = 0x801C0B88, slot1_plain_badge_word = 0x801C0B94;
// The script a plate's column B starts for its first form (front-end library data).
constexpr uint32_t plate_column_b0_script = 0x803F2BD4;
// The match options screen: the three values while it runs and as they were at entry; in the
// data the value sprites' words, the row grid, the three value grids, the screen data, the
// sprite root, the input handlers and the value sprites' places.
constexpr uint32_t option_rows = 3, value_sprites = 8;
constexpr global_array<int8_t, option_rows> match_option_values{0x802BCD60};
constexpr global_array<int8_t, option_rows> match_option_values_start{0x802BCD63};
constexpr global_array<uint32_t, value_sprites> option_value_words{0x802BC298};
constexpr uint32_t option_row_grid = 0x802BC2B8;
constexpr uint32_t option_value_grid_1 = 0x802BC2CC;
constexpr uint32_t option_value_grid_2 = 0x802BC2D8;
constexpr uint32_t option_value_grid_3 = 0x802BC2E8;
constexpr uint32_t options_screen_data = 0x802BC2F8;
constexpr uint32_t options_sprite_root = 0x802BC408;
constexpr global_array<uint32_t, 7> options_input_handlers{0x802BCD18};
constexpr global_array<int16_t, value_sprites> option_value_x{0x802BCB38};
constexpr global_array<int16_t, value_sprites> option_value_y{0x802BCB48};
// The front-end library's scripts of the options values.
constexpr uint32_t option_value_script_chosen = 0x803F3668, option_value_script_other = 0x803F3698;
} // namespace us::screens::s34::ram

// Section 35: the match start, match menu and tactics screens.
namespace us::screens::s35 {
constexpr uint32_t section = 35;
} // namespace us::screens::s35

namespace us::screens::s35::fn {
US_FN(enter_match_start, 0x802BECE8);
US_FN(match_start_queue_files_a, 0x802BED94);
US_FN(match_start_queue_files_b, 0x802BEDC8);
US_FN(match_start_wait_files, 0x802BEDF4);
US_FN(match_start_check_mode10, 0x802BEE20);
US_FN(setup_match_start, 0x802BEE84);
US_FN(match_start_frame, 0x802BEF70);
US_FN(match_start_on_confirm, 0x802BEFE0);
US_FN(match_start_wait_pak_notice, 0x802BF06C);
US_FN(match_start_kickoff, 0x802BF0D0);
US_FN(match_start_on_cancel, 0x802BF114);
US_FN(match_start_no_input_1, 0x802BF138);
US_FN(match_start_no_input_2, 0x802BF140);
US_FN(match_start_no_input_3, 0x802BF14C);
US_FN(match_start_no_input_4, 0x802BF158);
US_FN(match_start_no_input_5, 0x802BF164);
// The match start screen's displays: the mode and settings panel, the display slots' badges,
// frames, controller marks and emblems, and the controller figures that turn toward their
// controller's stick or D-pad.
US_FN(func_802BCD70_ovl_404940, 0x802BCD70);
US_FN(func_802BCE18_ovl_404940, 0x802BCE18);
US_FN(set_mode_image_a, 0x802BCEA4);
US_FN(set_mode_image_b, 0x802BCF00);
US_FN(set_mode_image_c, 0x802BCF5C);
US_FN(set_settings_image_8, 0x802BCFB8);
US_FN(set_settings_word_7, 0x802BD008);
US_FN(set_settings_word_1, 0x802BD04C);
US_FN(show_settings_tens, 0x802BD090);
US_FN(show_settings_units, 0x802BD134);
US_FN(show_settings_byte_4, 0x802BD258);
US_FN(set_round_image, 0x802BD2E8);
US_FN(show_round_marker, 0x802BD414);
US_FN(round_marker_shown, 0x802BD568);
US_FN(func_802BD60C_ovl_404940, 0x802BD60C);
US_FN(not_category_7_or_8, 0x802BD688);
US_FN(show_round_digit, 0x802BD6D8);
US_FN(category_0_or_1, 0x802BD9EC);
US_FN(show_round_number, 0x802BDA34);
US_FN(set_leg_image_a, 0x802BDB20);
US_FN(set_leg_image_b, 0x802BDBC0);
US_FN(is_competition_mode, 0x802BDC60);
US_FN(set_configuration_word, 0x802BDCA8);
US_FN(set_slot_badge_a, 0x802BDCDC);
US_FN(set_slot_badge_b, 0x802BDDEC);
US_FN(set_slot_frame, 0x802BDEFC);
US_FN(set_controller_mark, 0x802BDF64);
US_FN(place_slot0_emblem_a, 0x802BE0C8);
US_FN(place_slot0_emblem_b, 0x802BE1C4);
US_FN(place_slot1_emblem_a, 0x802BE2C0);
US_FN(place_slot1_emblem_b, 0x802BE3BC);
US_FN(create_figure_object, 0x802BE4B8);
US_FN(place_figure_object, 0x802BE518);
US_FN(turn_figure_step, 0x802BE57C);
US_FN(figure_turn_amount, 0x802BE774);
US_FN(figure_present, 0x802BEB04);
US_FN(setup_controller_figure_model, 0x802BEB30);
US_FN(place_figure_model, 0x802BEB90);
US_FN(set_figure_idle, 0x802BEBEC);
US_FN(figure_depth_step, 0x802BEC3C);
US_FN(figure_x, 0x802BECA4);
US_FN(show_figures, 0x802BECD4);
// The tactics screen: its entry, set-up and frame step, the input handlers its tables name, the
// steps of the save and load pages and the pak repair dialog.
US_FN(enter_tactics_screen, 0x802C05B4);
US_FN(setup_tactics_screen, 0x802C05E0);
US_FN(tactics_wait_entry, 0x802C06CC);
US_FN(tactics_frame, 0x802C0700);
US_FN(tactics_on_a, 0x802C079C);
US_FN(func_802C08F0_ovl_404940, 0x802C08F0);
US_FN(tactics_save_commit, 0x802C0BEC);
US_FN(tactics_back_to_menu, 0x802C0C80);
US_FN(tactics_back_to_menu_b, 0x802C0CD4);
US_FN(tactics_pak_notice, 0x802C0D20);
US_FN(tactics_pak_notice_wait, 0x802C0D68);
US_FN(tactics_repair_start, 0x802C0E04);
US_FN(tactics_repair_dialog, 0x802C0E5C);
US_FN(tactics_repair_exit, 0x802C11B4);
US_FN(load_page_on_a, 0x802C11F8);
US_FN(tactics_after_empty_slot, 0x802C136C);
US_FN(tactics_after_load, 0x802C13C0);
US_FN(tactics_back_to_menu_c, 0x802C1414);
US_FN(tactics_on_b, 0x802C1460);
US_FN(page_on_b_1, 0x802C14BC);
US_FN(page_on_b_2, 0x802C1530);
US_FN(tactics_on_up, 0x802C15A4);
US_FN(tactics_slot_prev_1, 0x802C161C);
US_FN(tactics_slot_prev_2, 0x802C1680);
US_FN(tactics_on_down, 0x802C16E4);
US_FN(tactics_slot_next_1, 0x802C175C);
US_FN(tactics_slot_next_2, 0x802C17C8);
US_FN(tactics_yes_no_left, 0x802C1834);
US_FN(tactics_yes_no_right, 0x802C187C);
// The match menu screen: its sprites' callbacks, the entry, steps and handlers, and the match
// exit after 32 frames.
// The tactics screen's displays: the player marks, the stored-plan rows, the page message and
// the yes/no marker.
US_FN(slot_mode_visibility_step, 0x802BF520);
US_FN(ts_note_current_side, 0x802BF60C);
US_FN(show_plan_formation_picture, 0x802BF624);
US_FN(slot_mode_image, 0x802BF664);
US_FN(slot_mode_image_palette, 0x802BF69C);
US_FN(slot_mode_item_image, 0x802BF6FC);
US_FN(plan_value_image, 0x802BF778);
US_FN(option_bit6_image, 0x802BF7B4);
US_FN(option_bit6_image_by_bit, 0x802BF82C);
US_FN(option_bit7_image, 0x802BF85C);
US_FN(option_bit7_image_by_bit, 0x802BF8D0);
US_FN(option_bit6_mark, 0x802BF900);
US_FN(option_bit7_mark, 0x802BF94C);
US_FN(slot_value_image, 0x802BF998);
US_FN(controller_setting_image, 0x802BF9E0);
US_FN(controller_setting_frame, 0x802BFA5C);
US_FN(show_when_plan_present, 0x802BFAE0);
US_FN(plan_present_step, 0x802BFB3C);
US_FN(show_when_slot_empty, 0x802BFB88);
US_FN(slot_empty_step, 0x802BFBE4);
US_FN(player_mark_look, 0x802BFC30);
US_FN(plan_player_point, 0x802BFDD0);
US_FN(refresh_slot_row, 0x802BFF48);
US_FN(place_slot_row, 0x802C0058);
US_FN(slot_row_step, 0x802C00A0);
US_FN(func_802C033C_ovl_404940, 0x802C033C);
US_FN(message_element_step, 0x802C0464);
US_FN(yes_no_marker_step, 0x802C04E8);
US_FN(place_tactics_team_object, 0x802BF588);
US_FN(tactics_team_object_step, 0x802BF5B8);
US_FN(player_mark_visibility, 0x802BFD04);
US_FN(place_player_mark, 0x802BFD70);
US_FN(target_player_mark, 0x802BFE50);
US_FN(player_mark_step, 0x802BFEDC);
US_FN(top_item_image_script, 0x802C0138);
US_FN(top_item_script_step, 0x802C01AC);
US_FN(top_item_palette_place, 0x802C0230);
US_FN(top_item_palette_step, 0x802C02B0);
// The tactics screen's plan operations.
US_FN(apply_plan_to_team, 0x802C1940);
US_FN(read_stored_plan_flags, 0x802C1C3C);
US_FN(plan_from_team, 0x802C1C88);
US_FN(show_stored_plan, 0x802C1E90);
US_FN(copy_plan_current_to_shown, 0x802C1EF4);
US_FN(get_plan_slot, 0x802C1FC0);
US_FN(stored_plan_flag, 0x802C1FD0);
US_FN(selected_plan_flag, 0x802C1FEC);
US_FN(selected_plan_used, 0x802C201C);
US_FN(store_plan_own_slot, 0x802C2048);
US_FN(store_plan_slot0, 0x802C2080);
US_FN(load_plan_own_slot, 0x802C20C8);
US_FN(load_plan_slot0, 0x802C2108);
US_FN(set_menu_word30_a, 0x802C2150);
US_FN(setup_match_menu_model, 0x802C2164);
US_FN(hold_menu_model_position, 0x802C229C);
US_FN(start_hold_menu_model, 0x802C22D8);
US_FN(place_match_menu_cursor, 0x802C22FC);
US_FN(match_menu_cursor_step, 0x802C2368);
US_FN(place_match_menu_item, 0x802C23A0);
US_FN(match_menu_object_step, 0x802C2434);
US_FN(create_match_menu_object, 0x802C2484);
US_FN(place_custom_badge, 0x802C25FC);
US_FN(place_team_badge, 0x802C26E8);
US_FN(set_menu_word30_b, 0x802C27EC);
US_FN(set_menu_word30_c, 0x802C2800);
US_FN(set_menu_word30_d, 0x802C2814);
US_FN(enter_match_menu, 0x802C2828);
US_FN(match_menu_build_plates, 0x802C2854);
US_FN(match_menu_plates_side1, 0x802C2888);
US_FN(match_menu_wait_plates, 0x802C28C8);
US_FN(setup_match_menu, 0x802C2918);
US_FN(match_menu_frame, 0x802C29C4);
US_FN(match_menu_on_a, 0x802C2A28);
US_FN(match_menu_wait_pak_notice, 0x802C2AC0);
US_FN(match_menu_kickoff_step, 0x802C2B0C);
US_FN(match_menu_on_b, 0x802C2B28);
US_FN(match_menu_cursor_prev, 0x802C2B60);
US_FN(match_menu_cursor_next, 0x802C2BB8);
US_FN(match_menu_no_input_1, 0x802C2C10);
US_FN(match_menu_no_input_2, 0x802C2C18);
US_FN(match_menu_no_input_3, 0x802C2C20);
US_FN(match_menu_no_input_4, 0x802C2C28);
US_FN(match_menu_no_input_5, 0x802C2C30);
US_FN(match_menu_no_input_6, 0x802C2C38);
US_FN(begin_match_exit_32, 0x802C2C54);
US_FN(set_badge_team_index, 0x802C2C84);
} // namespace us::screens::s35::fn

namespace us::screens::s35::ram {
// Overlay data that comes with the cartridge ROM.
constexpr uint32_t match_start_screen_data = 0x802C4650;
constexpr uint32_t match_start_sprite_root = 0x802C5354;
constexpr global_array<uint32_t, 7> match_start_input_handlers{0x802C751C};
// The file list the screen queues first (front-end library data).
constexpr uint32_t match_start_file_list = 0x803D6480;
// The zero-filled area: per side the index byte, the side of each display slot, the controller
// figures' order and whether they are in view.
constexpr global_array<uint8_t, 2> ms_pair_index{0x802C7C00};
constexpr global_array<uint8_t, 2> ms_slot_side{0x802C7C02};
constexpr global_array<uint8_t, 5> ms_figure_order{0x802C7C04};
constexpr global<uint8_t> ms_figures_shown{0x802C7C09};
// The match start displays' data (overlay data unless said): colours and words by mode class,
// words by settings bytes and by configuration, image bytes, the round marker's and digits'
// places, the controller marks' images and palettes, the badges' places per slot, the figures'
// x per configuration, their idle motions, the degrees factor, the figures' turning state (last
// target and its last change, written at run time) and the round digits' tens flag; the slot
// badges' and marks' words. The front end's per-side team look bytes and the figures' model
// bytes (front-end library data).
constexpr uint32_t figures = 5, mode_classes = 8, configurations = 9;
constexpr uint32_t mode_colours = 0x802C498C;
constexpr global_array<uint32_t, mode_classes> mode_words{0x802C49D4};
constexpr uint32_t settings_7_words = 0x802C4C04, settings_1_words = 0x802C4C3C;
constexpr global_array<uint32_t, configurations> configuration_words{0x802C4EC8};
constexpr uint32_t settings_8_images = 0x802C72C0;
constexpr global_array<uint8_t, 7> round_images{0x802C72F0};
constexpr global_array<int16_t, 2> round_marker_x{0x802C7330};
constexpr global_array<int16_t, 2> round_marker_y{0x802C7334};
constexpr uint32_t round_digit_places = 0x802C7390;
constexpr global<uint8_t> round_tens_shown{0x802C4DA8};
constexpr global_array<uint8_t, 9> slot0_mark_images{0x802C7420};
constexpr global_array<uint8_t, 9> slot1_mark_images{0x802C742C};
constexpr global_array<uint8_t, 2> mark_palettes{0x802C7438};
constexpr uint32_t slot0_emblem_places = 0x802C743C, slot1_emblem_places = 0x802C7450;
constexpr global_array<int16_t, figures * configurations> figure_x_table{0x802C74C0};
constexpr global_array<uint32_t, figures> figure_idle_motions{0x802C533C};
constexpr uint32_t degrees_per_radian = 0x802C7480;
constexpr global_array<float, figures> figure_last_target{0x802C50E4};
constexpr global_array<float, figures> figure_last_change{0x802C50F8};
constexpr uint32_t slot0_badge_a_word = 0x802C3E64, slot1_badge_a_word = 0x802C3E70, slot0_badge_b_word = 0x802C3E7C,
                   slot1_badge_b_word = 0x802C3E88, slot0_mark_word = 0x802C3E4C, slot1_mark_word = 0x802C3E58;
constexpr global_array<uint8_t, figures * configurations> figure_models{0x803F258C};
// The match menu: its screen data, sprite root, input handlers, the cursor's and the items'
// heights, the words its sprites show and the badge index halfword (overlay data); the chosen
// item, kept between visits, and the team model's object (zero-filled area).
constexpr uint32_t menu_items = 6;
constexpr uint32_t match_menu_screen_data = 0x802C6E8C;
constexpr uint32_t match_menu_sprite_root = 0x802C71B8;
constexpr global_array<uint32_t, 15> match_menu_input_handlers{0x802C7BC0};
constexpr global_array<int16_t, menu_items> menu_cursor_heights{0x802C7BA0};
constexpr global_array<int16_t, menu_items> menu_item_heights{0x802C7BAC};
constexpr global<int16_t> badge_team_index{0x802C6F2A};
// The team model's motion record, the factor that places the model object, and the badges' x
// and y (two per variant: the custom badge's, the team badge's).
constexpr uint32_t menu_model_motion = 0x802C6F80;
constexpr uint32_t menu_object_scale = 0x802C7BB8;
constexpr global_array<int16_t, 4> badge_x{0x802C70F4};
constexpr global_array<int16_t, 4> badge_y{0x802C70FC};
constexpr uint32_t menu_word30_a = 0x803E749C, menu_word30_b = 0x802C6E74, menu_word30_c = 0x802C6E80,
                   menu_word30_d = 0x802C6E5C;
// The tactics screen's plan slot, the stored plans' used flags, the side's current plan and the
// plan on display.
constexpr uint32_t stored_plans = 8;
constexpr global<int8_t> ts_slot{0x802C7C10};
constexpr global_array<uint8_t, stored_plans> ts_slot_used{0x802C7C15};
constexpr uint32_t plan_current = 0x802C7C40;
constexpr uint32_t plan_shown = 0x802C7C9A;
// The tactics screen's menu grid, screen data and sprite root, its input handlers (one per menu
// code) and the handlers of the two pages (save page first) for A, B, D-up and D-down (overlay
// data); the yes/no cursor, the flag that answers the next frame with A, whether the slot chosen
// to store into held a plan, and the side's team object (zero-filled area).
constexpr uint32_t tactics_pages = 2;
constexpr uint32_t tactics_menu_grid = 0x802C628C;
constexpr uint32_t tactics_screen_data = 0x802C629C;
constexpr uint32_t tactics_sprite_root = 0x802C6B44;
constexpr global_array<uint32_t, 7> tactics_input_handlers{0x802C7B44};
constexpr global_array<uint32_t, tactics_pages> page_a_handlers{0x802C7B60};
constexpr global_array<uint32_t, tactics_pages> page_b_handlers{0x802C7B88};
constexpr global_array<uint32_t, tactics_pages> page_up_handlers{0x802C7B90};
constexpr global_array<uint32_t, tactics_pages> page_down_handlers{0x802C7B98};
constexpr global<uint8_t> ts_yes_no{0x802C7C11};
constexpr global<uint8_t> ts_auto_confirm{0x802C7C13};
constexpr global<uint8_t> ts_slot_was_used{0x802C7C14};
constexpr global<uint32_t> ts_team_object{0x802C7C20};
constexpr global<int8_t> mm_choice{0x802C7C30};
constexpr global<uint32_t> mm_model_object{0x802C7C34};
} // namespace us::screens::s35::ram

// Section 36: the controller set-up, player order and team set-up screens.
namespace us::screens::s36 {
constexpr uint32_t section = 36;
} // namespace us::screens::s36

namespace us::screens::s36::fn {
// The controller set-up screen: the sprites' input switches, three entries, its steps and the
// handlers its table names.
US_FN(turn_controller_input_off, 0x802C7D00);
US_FN(turn_controller_input_on, 0x802C7D1C);
US_FN(enter_controller_setup, 0x802C8E6C);
US_FN(enter_controller_setup_plates, 0x802C8E98);
US_FN(enter_controller_setup_skippable, 0x802C8EC8);
US_FN(ctl_build_side0_plates, 0x802C8F20);
US_FN(ctl_build_side1_plates, 0x802C8F54);
US_FN(ctl_wait_plates, 0x802C8F94);
US_FN(ctl_queue_files_a, 0x802C8FCC);
US_FN(ctl_queue_files_b, 0x802C8FF8);
US_FN(setup_controller_setup, 0x802C904C);
US_FN(ctl_wait_entry, 0x802C90EC);
US_FN(controller_setup_frame, 0x802C9120);
US_FN(ctl_on_confirm, 0x802C91E4);
US_FN(ctl_on_cancel, 0x802C92A0);
US_FN(ctl_row_up, 0x802C9334);
US_FN(ctl_row_down, 0x802C93D0);
US_FN(ctl_value_left, 0x802C946C);
US_FN(ctl_value_right, 0x802C95B4);
US_FN(ctl_page_back, 0x802C96FC);
US_FN(ctl_page_forward, 0x802C9870);
US_FN(ctl_no_input, 0x802C99B4);
// The controller set-up screen's sprites: labels, colours, markers and column states, the
// cursor arrows, the help picture and text, the value sprites with their change watchers, and
// the getters its scripts call.
US_FN(ctl_label_sprite, 0x802C7D34);
US_FN(ctl_label_colour_a, 0x802C7DC4);
US_FN(ctl_ready_marker, 0x802C7EA8);
US_FN(ctl_ready_marker_step, 0x802C7EE4);
US_FN(ctl_marker_script_of, 0x802C7FF8);
US_FN(ctl_column_script, 0x802C8058);
US_FN(ctl_column_state, 0x802C812C);
US_FN(ctl_column_state_step, 0x802C8168);
US_FN(ctl_column_state_script_of, 0x802C827C);
US_FN(ctl_second_label, 0x802C83F8);
US_FN(ctl_label_colour_b, 0x802C8474);
US_FN(ctl_tint, 0x802C8558);
US_FN(ctl_cursor_arrow, 0x802C85EC);
US_FN(ctl_help_picture, 0x802C868C);
US_FN(ctl_help_picture_visibility, 0x802C86E4);
US_FN(ctl_help_text, 0x802C8724);
US_FN(ctl_refill_help_element, 0x802C878C);
US_FN(ctl_help_element_step, 0x802C87F4);
US_FN(ctl_help_option_picture, 0x802C8840);
US_FN(ctl_panel_colour, 0x802C8900);
US_FN(ctl_layout_value, 0x802C8960);
US_FN(ctl_set_layout_image, 0x802C899C);
US_FN(ctl_remember_layout, 0x802C89CC);
US_FN(ctl_layout_changed, 0x802C8A00);
US_FN(ctl_layout_watcher, 0x802C8A40);
US_FN(ctl_panel_colour_mode_a, 0x802C8AB0);
US_FN(ctl_option_value, 0x802C8B3C);
US_FN(ctl_set_option_image, 0x802C8B7C);
US_FN(ctl_remember_option, 0x802C8BAC);
US_FN(ctl_option_changed, 0x802C8BE0);
US_FN(ctl_option_watcher, 0x802C8C20);
US_FN(ctl_panel_colour_mode_b, 0x802C8C90);
US_FN(ctl_side_option_value, 0x802C8D1C);
US_FN(ctl_set_side_option_image, 0x802C8D58);
US_FN(ctl_remember_side_option, 0x802C8D88);
US_FN(ctl_side_option_changed, 0x802C8DBC);
US_FN(ctl_side_option_watcher, 0x802C8DFC);
US_FN(ctl_role_of, 0x802C9D00);
US_FN(ctl_layout_of, 0x802C9E1C);
US_FN(ctl_option_of, 0x802C9E38);
US_FN(ctl_side_value_of, 0x802C9E54);
// The player order screen: five entries, its steps, and the handlers its tables name.
US_FN(enter_player_order_side0, 0x802CAF64);
US_FN(enter_player_order_side1, 0x802CAFA0);
US_FN(enter_player_order_side0_fixed, 0x802CAFE0);
US_FN(enter_player_order_side1_fixed, 0x802CB020);
US_FN(enter_player_order_side0_plates, 0x802CB060);
US_FN(order_build_side0_plates, 0x802CB09C);
US_FN(order_build_side1_plates, 0x802CB0D0);
US_FN(order_wait_plates, 0x802CB110);
US_FN(order_queue_files_a, 0x802CB148);
US_FN(order_queue_files_b, 0x802CB174);
US_FN(setup_player_order, 0x802CB1A0);
US_FN(order_wait_entry, 0x802CB248);
US_FN(player_order_frame, 0x802CB27C);
US_FN(order_on_confirm, 0x802CB2F8);
US_FN(order_open_confirmation, 0x802CB32C);
US_FN(order_start_editing, 0x802CB374);
US_FN(order_pick, 0x802CB3D8);
US_FN(order_answer, 0x802CB4E4);
US_FN(order_wait_pak_notice, 0x802CB5AC);
US_FN(order_match_start, 0x802CB610);
US_FN(order_on_back, 0x802CB62C);
US_FN(order_leave_backwards, 0x802CB660);
US_FN(order_toward_first_item, 0x802CB694);
US_FN(order_undo, 0x802CB6B0);
US_FN(order_no_input, 0x802CB768);
US_FN(order_list_up, 0x802CB770);
US_FN(order_list_down, 0x802CB808);
US_FN(move_toward_first_item, 0x802CB8A0);
US_FN(order_toward_second_item, 0x802CB920);
US_FN(order_toggle_column_b, 0x802CB9BC);
US_FN(order_toggle_column_a, 0x802CBA1C);
US_FN(order_cycle_panel_view, 0x802CBA7C);
US_FN(order_no_input_b, 0x802CBAB0);
// The player order screen's sprites: views, the emblem, the side's scripts and colours, the
// items, the list rows with their order marks, numbers and plate columns, the cursors, the
// player panel, the edit item, the help line and the confirmation.
US_FN(order_palette_in_mode2, 0x802C9F00);
US_FN(order_side1_view, 0x802C9F34);
US_FN(order_side0_view, 0x802C9F64);
US_FN(order_emblem_place, 0x802C9F94);
US_FN(order_emblem_grow, 0x802C9FC4);
US_FN(order_store_side, 0x802CA018);
US_FN(order_side_script, 0x802CA030);
US_FN(order_side_script_step, 0x802CA06C);
US_FN(order_item_image, 0x802CA118);
US_FN(order_item_image_step, 0x802CA150);
US_FN(order_item_marker, 0x802CA19C);
US_FN(order_item_marker_step, 0x802CA220);
US_FN(order_side_colour, 0x802CA26C);
US_FN(order_row_at_25, 0x802CA2B4);
US_FN(order_mark, 0x802CA2EC);
US_FN(order_row_at_140, 0x802CA338);
US_FN(order_number, 0x802CA370);
US_FN(order_red_tint, 0x802CA3F0);
US_FN(order_list_cursor, 0x802CA418);
US_FN(order_column_name, 0x802CA490);
US_FN(order_column_position_icon, 0x802CA4EC);
US_FN(order_column_badge_pair, 0x802CA548);
US_FN(order_column_a_step, 0x802CA5A4);
US_FN(order_column_attr1, 0x802CA5EC);
US_FN(order_column_value, 0x802CA648);
US_FN(order_column_state, 0x802CA6A4);
US_FN(order_column_b_step, 0x802CA700);
US_FN(order_column_tinted, 0x802CA748);
US_FN(order_row_at_31, 0x802CA7A4);
US_FN(order_extra_role_marker, 0x802CA7DC);
US_FN(order_side_marker, 0x802CA818);
US_FN(order_list_cursor_b, 0x802CA850);
US_FN(order_panel_create, 0x802CA8C8);
US_FN(order_player_panel, 0x802CA904);
US_FN(order_edit_item, 0x802CAB3C);
US_FN(order_edit_item_step, 0x802CABE4);
US_FN(order_edit_item_frame, 0x802CAC30);
US_FN(order_edit_frame_step, 0x802CACCC);
US_FN(order_help_line, 0x802CAD18);
US_FN(order_help_line_step, 0x802CADC4);
US_FN(order_confirmation_box, 0x802CAE18);
US_FN(order_confirmation_cursor, 0x802CAE80);
US_FN(order_editable, 0x802CAEFC);
US_FN(order_list_frame, 0x802CAF10);
// The team set-up screen: the row exchange's two script callbacks, the entry and its steps,
// the input handlers, the cursor moves, the page flip, the resets and the line-up change rules.
// The team set-up screen's panels and its scripts' callbacks: the top panel's items, labels
// and shadows, the sub panels, notices and highlights, the substitution counter, and the
// callbacks that turn pages, release locks and blocks and refresh the rows.
US_FN(note_current_side, 0x802CCA6C);
US_FN(page_anim_step_a, 0x802CD9D0);
US_FN(shoulder_page_0, 0x802CDA30);
US_FN(page_anim_step_b, 0x802CDA40);
US_FN(shoulder_page_1, 0x802CDAA0);
US_FN(pick_shown, 0x802CDAB4);
US_FN(row_flags_on, 0x802CDAC8);
US_FN(row_flags_off, 0x802CDB04);
US_FN(clear_plate_release, 0x802CDB40);
US_FN(release_plates_page0, 0x802CDB50);
US_FN(release_plates_page1, 0x802CDB6C);
US_FN(turn_page_for_cursor, 0x802CDB88);
US_FN(rows_refresh_on, 0x802CDC38);
US_FN(rows_refresh_off, 0x802CDC4C);
US_FN(top_side_palette, 0x802CDD08);
US_FN(top_shadow_init, 0x802CDD48);
US_FN(top_item_init, 0x802CDD7C);
US_FN(top_item_update, 0x802CDE38);
US_FN(top_label_init, 0x802CDEB4);
US_FN(top_label_update, 0x802CDF34);
US_FN(role_panel_image, 0x802CDFB4);
US_FN(confirmation_frame, 0x802CE028);
US_FN(panel_box_b_on, 0x802CE0B0);
US_FN(panel_box_b_off, 0x802CE0C4);
US_FN(reset_panel_image, 0x802CE0D4);
US_FN(reset_panel_entry, 0x802CE134);
US_FN(reset_panel_box, 0x802CE1E4);
US_FN(panel_box_c_on, 0x802CE29C);
US_FN(panel_box_c_off, 0x802CE2B0);
US_FN(change_players_marker, 0x802CE2C0);
US_FN(mode_flag, 0x802CE4E0);
US_FN(release_input_locks, 0x802CE544);
US_FN(release_input_locks_b, 0x802CE56C);
US_FN(role_slot_image, 0x802CE594);
US_FN(role_slot_image_b, 0x802CE5E0);
US_FN(role_pick_highlight_list, 0x802CE62C);
US_FN(role_pick_highlight_pick, 0x802CE720);
US_FN(role_slot_entry, 0x802CE814);
US_FN(extra_role_highlight_list, 0x802CE8C8);
US_FN(extra_role_highlight_pick, 0x802CE98C);
US_FN(mode_box, 0x802CEA50);
US_FN(substitution_counter, 0x802CEAB4);
US_FN(panel_box_a, 0x802CEB7C);
US_FN(panel_box_a_on, 0x802CEBCC);
US_FN(panel_box_a_off, 0x802CEBE0);
US_FN(perform_row_swap, 0x802CDC5C);
// The team set-up screen's first sprite routines: panel fades, the sub-panel cursor, the side
// scripts, the confirmation box, help lines, role markers, list rows with their contents,
// highlights and priorities, the level item and hint, the panel frame and the emblem.
US_FN(setup_panel_fade, 0x802CBF00);
US_FN(setup_gated_panel_fade, 0x802CBF68);
US_FN(func_802CBFE0_ovl_40F7D0, 0x802CBFE0);
US_FN(setup_side_script_1, 0x802CC0D0);
US_FN(setup_confirmation_box, 0x802CC108);
US_FN(setup_help_line, 0x802CC180);
US_FN(setup_side_script_2, 0x802CC268);
US_FN(setup_role_marker, 0x802CC2A0);
US_FN(setup_parent_priority, 0x802CC4B4);
US_FN(setup_row_content, 0x802CC4FC);
US_FN(setup_list_row, 0x802CC54C);
US_FN(setup_row_priority, 0x802CC6A4);
US_FN(setup_level_item, 0x802CC7DC);
US_FN(setup_level_hint, 0x802CC888);
US_FN(setup_side_script_3, 0x802CC8EC);
US_FN(setup_panel_frame, 0x802CC928);
US_FN(setup_emblem_place, 0x802CC9E8);
US_FN(setup_emblem_grow, 0x802CCA18);
US_FN(end_row_swap, 0x802CDC9C);
// The team set-up list's sprites: the row columns of both pages with the exchange highlight,
// the row backgrounds, the name plates' release, the two cursors, the role markers and the
// player cards.
US_FN(list_col1_init_0, 0x802CCA84);
US_FN(list_col1_update_0, 0x802CCAE0);
US_FN(list_col1_init_1, 0x802CCB30);
US_FN(list_col1_update_1, 0x802CCB8C);
US_FN(setup_cursor_init, 0x802CCBDC);
US_FN(setup_cursor_update, 0x802CCC3C);
US_FN(list_col2_init_0, 0x802CCCFC);
US_FN(list_col2_update_0, 0x802CCD58);
US_FN(list_col3_init_0, 0x802CCDC8);
US_FN(list_col3_update_0, 0x802CCE24);
US_FN(list_col4_init_0, 0x802CCE74);
US_FN(list_col4_update_0, 0x802CCED0);
US_FN(list_col5_init_0, 0x802CCF20);
US_FN(list_col5_update_0, 0x802CCF7C);
US_FN(list_col6_init_0, 0x802CCFEC);
US_FN(list_col6_update_0, 0x802CD048);
US_FN(list_background_init_0, 0x802CD098);
US_FN(list_background_update_0, 0x802CD0D0);
US_FN(extra_role_marker_update, 0x802CD140);
US_FN(role_marker_init, 0x802CD224);
US_FN(role_marker_update, 0x802CD29C);
US_FN(list_col3_init_1, 0x802CD508);
US_FN(list_col3_update_1, 0x802CD564);
US_FN(list_col4_init_1, 0x802CD5B4);
US_FN(list_col4_update_1, 0x802CD610);
US_FN(list_col5_init_1, 0x802CD660);
US_FN(list_col5_update_1, 0x802CD6BC);
US_FN(list_background_init_1, 0x802CD72C);
US_FN(list_background_update_1, 0x802CD764);
US_FN(list_plates_init_0, 0x802CD798);
US_FN(list_plates_update_0, 0x802CD7F4);
US_FN(list_plates_init_1, 0x802CD8B4);
US_FN(list_plates_update_1, 0x802CD910);
US_FN(player_card0_init, 0x802CE328);
US_FN(player_card0_update, 0x802CE364);
US_FN(player_card1_init, 0x802CE404);
US_FN(player_card1_update, 0x802CE440);
US_FN(place_setup_list_cursor, 0x802D098C);
US_FN(place_setup_pick_cursor, 0x802D0A58);
US_FN(settle_cursors, 0x802D0BA4);
US_FN(keep_rows_page0, 0x802D0E24);
US_FN(keep_rows_page1, 0x802D0F24);
US_FN(fill_player_card, 0x802D1D24);
US_FN(enter_team_setup, 0x802CEBF0);
US_FN(team_setup_build_plates_0, 0x802CEC5C);
US_FN(team_setup_build_plates_1, 0x802CEC90);
US_FN(team_setup_wait_plates, 0x802CECD0);
US_FN(team_setup_queue_files_a, 0x802CED08);
US_FN(team_setup_queue_files_b, 0x802CED34);
US_FN(team_setup_queue_files_c, 0x802CED60);
US_FN(setup_team_setup_screen, 0x802CED8C);
US_FN(team_setup_wait_entry, 0x802CEE50);
US_FN(team_setup_frame, 0x802CEE90);
US_FN(func_802CEFF8_ovl_40F7D0, 0x802CEFF8);
US_FN(team_setup_on_back, 0x802CF88C);
US_FN(team_setup_on_up, 0x802CFA94);
US_FN(team_setup_on_down, 0x802CFD0C);
US_FN(team_setup_on_left, 0x802CFF80);
US_FN(team_setup_on_right, 0x802CFFC4);
US_FN(team_setup_on_page_a, 0x802D0010);
US_FN(team_setup_on_page_b, 0x802D0188);
US_FN(team_setup_no_input_1, 0x802D0304);
US_FN(team_setup_no_input_2, 0x802D030C);
US_FN(toggle_column_mode_b, 0x802D0314);
US_FN(toggle_column_mode_a, 0x802D0378);
US_FN(cycle_view_setting, 0x802D03DC);
US_FN(team_setup_no_input_3, 0x802D0414);
US_FN(move_setup_cursor, 0x802D0874);
US_FN(move_setup_cursor_silent, 0x802D08C4);
US_FN(flip_list_page, 0x802D0D14);
US_FN(flip_list_page_b, 0x802D0D9C);
US_FN(reset_lineup_and_roles, 0x802D103C);
US_FN(reset_lineup_to_team_order, 0x802D1068);
US_FN(reload_role_rows, 0x802D1180);
US_FN(reset_extra_role_row, 0x802D1204);
US_FN(follow_roles_on_swap, 0x802D125C);
US_FN(save_role_rows, 0x802D136C);
US_FN(check_row_swap, 0x802D13CC);
US_FN(player_fit, 0x802D15B0);
US_FN(player_can_come_on, 0x802D161C);
US_FN(check_sub_pair, 0x802D16A0);
US_FN(check_swap_in, 0x802D1784);
US_FN(check_substitution, 0x802D182C);
US_FN(swap_lineup_rows, 0x802D1958);
US_FN(classify_row_pair, 0x802D1BE8);
US_FN(was_bench_at_kickoff, 0x802D1C94);
} // namespace us::screens::s36::fn

namespace us::screens::s36::ram {
// Overlay data that comes with the cartridge ROM: the screens' data blocks, sprite roots, grids
// and handler tables. The controller set-up screen: its row grids (without and with the way
// back), the value grids, the screen data, its sprite root, the help panel's page ranges per row
// and pages per value, the controller roles (4 controllers by 9 configurations), the help panel
// halfword its set-up writes and the input handlers.
constexpr uint32_t controllers = 4;
constexpr uint32_t ctl_row_grid = 0x802D378C;
constexpr uint32_t ctl_row_grid_back = 0x802D37A0;
constexpr uint32_t ctl_layout_grid = 0x802D37B4;
constexpr uint32_t ctl_option_grid = 0x802D37C4;
constexpr uint32_t ctl_side_option_grid = 0x802D37D8;
constexpr uint32_t ctl_screen_data = 0x802D37E8;
constexpr uint32_t ctl_sprite_root = 0x802D3D90;
constexpr global<int16_t> help_panel_half{0x802D3520};
constexpr global_array<uint32_t, 10> ctl_input_handlers{0x802D6304};
constexpr global_array<uint8_t, controllers> help_first_page{0x802D632C};
constexpr global_array<uint8_t, controllers> help_last_page{0x802D6330};
constexpr global_array<uint8_t, controllers * 9> controller_roles{0x802D6334};
constexpr global_array<uint8_t, 4> help_page_of_option{0x802D6358};
constexpr global_array<uint8_t, 3> help_page_of_side_option{0x802D635C};
// The controller set-up sprites' tables (overlay data): label images and palettes (taking part,
// then role 2), second label words and palettes, the cursor arrows' x and y by controller and
// row, the value images, the help pictures, texts and option values, and the change scripts.
// The section-22 scripts: each controller's column scripts and the ready markers'.
constexpr uint32_t ctl_rows = 4, help_text_groups = 4;
constexpr global_array<uint8_t, controllers> ctl_label_images{0x802D5F38};
constexpr global_array<uint8_t, 2 * controllers> ctl_label_palettes{0x802D5F3C};
constexpr global_array<uint32_t, controllers> ctl_second_label_words{0x802D3A94};
constexpr global_array<uint8_t, 2> ctl_second_label_palettes{0x802D5FA4};
constexpr global_array<int16_t, controllers * ctl_rows> ctl_arrow_x{0x802D5EC0};
constexpr global_array<int16_t, controllers * ctl_rows> ctl_arrow_y{0x802D5EE0};
constexpr uint32_t layout_images = 0x802D61F8, option_images = 0x802D627C, side_option_images = 0x802D6300;
constexpr global_array<uint8_t, 3> help_pictures{0x802D6030};
constexpr global_array<uint32_t, help_text_groups> help_texts{0x802D3CB4};
constexpr global_array<uint8_t, 3> help_option_values{0x802D616C};
constexpr global_array<uint8_t, 5> help_side_option_values{0x802D6170};
constexpr uint32_t layout_change_script = 0x802D6178, option_change_script = 0x802D61FC,
                   side_option_change_script = 0x802D6280;
constexpr uint32_t marker_ready_script = 0x803F3810;
// The help pictures' image words by page (front-end kernel data).
constexpr global<uint32_t> help_page_images{0x801EFA20};
constexpr uint32_t order_list_grid = 0x802D4150;
constexpr uint32_t order_screen_data = 0x802D4188;
constexpr uint32_t order_sprite_root = 0x802D47D8;
constexpr global_array<uint32_t, 15> order_input_handlers{0x802D65D0};
// The player order screen's confirm and back routines, one per state.
constexpr uint32_t order_states = 4;
constexpr global_array<uint32_t, order_states> order_confirm_routines{0x802D660C};
constexpr global_array<uint32_t, order_states> order_back_routines{0x802D661C};
// The controller set-up screen's state in the zero-filled area: per controller the row under
// its cursor (0 ready, 1 layout, 2 option, 3 side option), its layout, its option, whether it
// confirmed and whether its input is off; per side its option; whether B may leave, the
// controller being handled, and the help panel's page and page-turn delay.
constexpr global_array<uint8_t, controllers> ctl_cursor_item{0x802D6910};
constexpr global_array<uint8_t, controllers> ctl_button_layout{0x802D6914};
constexpr global_array<uint8_t, controllers> ctl_option{0x802D6918};
constexpr global_array<uint8_t, 2> side_option{0x802D691C};
constexpr global<uint8_t> ctl_back_allowed{0x802D691E};
constexpr global<uint8_t> ctl_current{0x802D691F};
constexpr global_array<uint8_t, controllers> ctl_ready{0x802D6920};
constexpr global_array<uint8_t, controllers> ctl_input_off{0x802D6924};
constexpr global<uint8_t> help_page{0x802D6928};
constexpr global<uint8_t> help_page_delay{0x802D6929};
// The player order screen's state in the zero-filled area: the positions' slots, the slots'
// positions (0xFF none), the order before editing, the positions filled and to fill, the
// cursor's slot, the controller that drives the screen, what the entry allows, the
// confirmation's cursor (0 accept, 1 refuse), the entry's kind and the team's emblem.
constexpr uint32_t order_positions = 11;
constexpr global<uint8_t> order_entry_flag{0x802D6930};
constexpr global_array<uint8_t, order_positions> order_slots{0x802D6931};
constexpr global_array<uint8_t, order_positions> order_rank{0x802D693C};
constexpr global_array<uint8_t, order_positions> order_backup{0x802D6947};
constexpr global<uint8_t> order_count{0x802D6952};
constexpr global<uint8_t> order_needed{0x802D6953};
constexpr global<uint8_t> order_cursor{0x802D6954};
constexpr global<uint8_t> order_controller{0x802D6955};
constexpr global<uint8_t> order_back_allowed{0x802D6956};
constexpr global<uint8_t> order_editable{0x802D6957};
constexpr global<uint8_t> order_confirm_no{0x802D6958};
constexpr global<uint8_t> order_side1_entry{0x802D6959};
constexpr global<uint32_t> order_team_object{0x802D695C};
// The player order sprites' data: the rows' y, the item marker's scripts by state, the panel's
// motion script and the help line's element tables (normal, confirmation, side 1 with a
// controller per side).
constexpr global_array<int16_t, order_positions> order_row_y{0x802D6360};
constexpr uint32_t order_marker_script_1 = 0x802D63A8, order_marker_script_0 = 0x802D63FC;
constexpr uint32_t order_panel_motion = 0x802D6518;
constexpr uint32_t order_help_table = 0x802D46D4, order_help_table_confirm = 0x802D46E0,
                   order_help_table_side1 = 0x802D46EC;

// The team set-up screen. In the overlay's data (the set-up resets the bytes up to
// `plate_release_bits`, the others keep their last values): the change tracking of the top and
// sub panels, the cursor sprites' bits, the rows' refresh, the column pulses, the page buttons
// and animations, the confirmation, the menu grid (rows 0-21, page items 22 and 23), the screen
// data, the sprite root, the notice that the line-up cannot be left and the handlers.
constexpr global<uint8_t> top_item_moved{0x802D4880};
constexpr global<uint8_t> top_item_last{0x802D4881};
constexpr global<uint8_t> top_item{0x802D4882};
constexpr global<uint8_t> sub_item_moved{0x802D4883};
constexpr global<uint8_t> sub_item_last{0x802D4884};
constexpr global<uint8_t> sub_item{0x802D4885};
constexpr global<uint8_t> cursor_anim_bits{0x802D4886};
constexpr global<uint8_t> refresh_rows{0x802D4887};
constexpr global<uint8_t> plate_release_bits{0x802D4888};
constexpr global<uint8_t> refresh_column_b{0x802D4889};
constexpr global<uint8_t> refresh_column_a{0x802D488A};
constexpr global<uint8_t> page_button{0x802D488B};
constexpr global<uint8_t> page_anim_pending{0x802D488C};
constexpr global<uint8_t> auto_confirm{0x802D488D};
constexpr global<uint8_t> pick_anim_pending{0x802D488E};
constexpr global<uint8_t> confirm_no{0x802D488F};
constexpr global<uint8_t> confirm_open{0x802D4890};
constexpr uint32_t setup_menu_grid = 0x802D4894;
constexpr uint32_t team_setup_screen_data = 0x802D4928;
constexpr uint32_t team_setup_sprite_root = 0x802D5DDC;
constexpr uint32_t lineup_notice_graphic = 0x802D6860;
constexpr global_array<uint32_t, 15> team_setup_handlers{0x802D689C};
// In the zero-filled area: the two cursors with their change tracking and pages, the
// substitutions left, the working and saved role rows, the extra role's row (working, saved and
// as set up), the shoulder page, the team object and the panels' release flags.
constexpr uint32_t role_slots = 4;
constexpr global<uint8_t> list_cursor_moved{0x802D6960};
constexpr global<uint8_t> pick_cursor_moved{0x802D6961};
constexpr global<uint8_t> list_cursor{0x802D6962};
constexpr global<uint8_t> pick_cursor{0x802D6963};
constexpr global<uint8_t> list_cursor_last{0x802D6964};
constexpr global<uint8_t> pick_cursor_last{0x802D6965};
constexpr global<uint8_t> list_page{0x802D6966};
constexpr global<uint8_t> pick_page{0x802D6967};
constexpr global<int8_t> subs_left{0x802D696A};
constexpr global_array<uint8_t, role_slots> role_rows{0x802D696B};
constexpr global_array<uint8_t, role_slots> role_rows_saved{0x802D696F};
constexpr global<uint8_t> extra_role_row{0x802D6973};
constexpr global<uint8_t> extra_role_row_saved{0x802D6974};
constexpr global<uint8_t> extra_role_row_default{0x802D6975};
constexpr global<uint8_t> shoulder_page{0x802D6976};
constexpr global<uint32_t> setup_team_object{0x802D6978};
constexpr global<uint8_t> panel_release_a{0x802D697C};
constexpr global<uint8_t> panel_release_b{0x802D697D};
constexpr global<uint8_t> panel_release_c{0x802D697E};
// The first sprite routines' data: the panel frame's latch (initialised data), the sub-panel
// cursor's y by item and the help lines' element tables (menu level 2 at 3, and at 2 by menu
// level 3 from 0 to 3).
constexpr global<uint8_t> setup_frame_latch{0x802D4C34};
// The list sprites' data: the rows' y (also indexed by the page items 22 and 23), the name
// plates' release counters of each page, the role markers' image indexes (slots 0-3, then the
// shared image of slots 1 and 2), palettes and words; the cursors' idle script (section 22).
constexpr uint32_t row_y_entries = 24;
constexpr global_array<int16_t, row_y_entries> row_y_table{0x802D6630};
constexpr global<uint8_t> plate_release_count_0{0x802D5064};
constexpr global<uint8_t> plate_release_count_1{0x802D509C};
constexpr global_array<uint8_t, 5> role_marker_images{0x802D6718};
constexpr global_array<uint8_t, role_slots> role_marker_palettes{0x802D4EDC};
constexpr global_array<uint32_t, role_slots> role_marker_words{0x802D4EE4};
constexpr uint32_t cursor_idle_script = 0x803F36A8;
// The panels' data: the top items' words (item 4 in a match takes the sixth) and heights, the
// role panel's images and palettes by level 3, the role slots' palettes and words, the element
// tables of the confirmation, reset, mode and substitution boxes, and the highlight word the
// kernel's sprite drawing uses.
constexpr global_array<uint32_t, 6> top_item_words{0x802D53F0};
constexpr uint32_t top_item_heights = 0x802D53AC;
constexpr uint32_t role_slot_images = 0x802D59E4, role_highlight_palettes = 0x802D5A44;
constexpr global_array<uint8_t, 3> role_slot_palettes{0x802D5AA4};
constexpr global_array<uint32_t, 3> role_slot_words{0x802D5AA8};
constexpr uint32_t confirmation_frame_open = 0x802D55D0, confirmation_frame_closed = 0x802D55C4;
constexpr uint32_t reset_box_confirm = 0x802D5744, reset_box_in_match = 0x802D5738, reset_box = 0x802D572C;
constexpr uint32_t mode_box_in_match = 0x802D5CBC, mode_box = 0x802D5CC8;
constexpr uint32_t subs_counter_tables = 0x802D5CEC, subs_counter_before_match = 0x802D5D1C;
constexpr uint32_t subs_counter_entries = 4, element_table_bytes = 12;
constexpr uint32_t highlight_word = 0x801BFA60;
constexpr uint32_t sub_cursor_y = 0x802D4A50;
constexpr uint32_t extra_role_help = 0x802D4AF4;
constexpr uint32_t role_slot_help = 0x802D4B00;
} // namespace us::screens::s36::ram

// Section 37: the formation set-up screen of scene group P2, in the slot section 35 holds while
// group P is loaded.
namespace us::screens::s37 {
constexpr uint32_t section = 37;
} // namespace us::screens::s37

namespace us::screens::s37::fn {
// The entry, set-up and frame steps and the input handlers by menu code.
US_FN(enter_formation_setup, 0x802C0720);
US_FN(formation_setup_queue_files, 0x802C07FC);
US_FN(setup_formation_screen, 0x802C0828);
US_FN(formation_setup_wait_entry, 0x802C095C);
US_FN(formation_setup_frame, 0x802C0990);
US_FN(func_802C0A00_ovl_41E3E0, 0x802C0A00);
US_FN(formation_setup_on_b, 0x802C11E4);
US_FN(formation_setup_on_up, 0x802C1404);
US_FN(formation_setup_on_down, 0x802C186C);
US_FN(formation_setup_on_left, 0x802C1CE8);
US_FN(formation_setup_on_right, 0x802C1E90);
US_FN(formation_setup_no_input, 0x802C21BC);
US_FN(formation_setup_no_input_2, 0x802C21C4);
US_FN(formation_setup_no_input_3, 0x802C21CC);
US_FN(formation_setup_no_input_4, 0x802C22C4);
// The top menu's grid, the write-back and the team object's registration.
US_FN(store_formation_setup_to_team, 0x802C25D4);
US_FN(register_formation_team_object, 0x802C2824);
US_FN(load_top_menu_grid, 0x802C29A4);
// The slots page: its handlers and the steps its A handler names.
US_FN(func_802C0B98_ovl_41E3E0, 0x802C0B98);
US_FN(slots_page_after_assign, 0x802C0ED4);
US_FN(slots_page_after_swap, 0x802C0F04);
US_FN(slots_page_wait_full_notice, 0x802C0F4C);
US_FN(slots_page_after_mismatch_notice, 0x802C0F94);
US_FN(func_802C1234_ovl_41E3E0, 0x802C1234);
US_FN(func_802C1470_ovl_41E3E0, 0x802C1470);
US_FN(func_802C18D8_ovl_41E3E0, 0x802C18D8);
US_FN(func_802C1D24_ovl_41E3E0, 0x802C1D24);
US_FN(func_802C1ECC_ovl_41E3E0, 0x802C1ECC);
US_FN(formation_setup_on_prev, 0x802C201C);
US_FN(formation_setup_on_next, 0x802C20E4);
// The options, value, viewer and reset pages, the two option toggles and the reset actions.
US_FN(options_page_on_a, 0x802C0FFC);
US_FN(value_page_on_a, 0x802C104C);
US_FN(viewer_page_on_a, 0x802C10A0);
US_FN(reset_page_on_a, 0x802C10F8);
US_FN(options_page_on_b, 0x802C12E0);
US_FN(value_page_on_b, 0x802C1330);
US_FN(viewer_page_on_b, 0x802C136C);
US_FN(reset_page_on_b, 0x802C13D4);
US_FN(options_page_on_up, 0x802C1694);
US_FN(value_page_on_up, 0x802C1760);
US_FN(viewer_page_on_up, 0x802C1794);
US_FN(reset_page_on_up, 0x802C1820);
US_FN(options_page_on_down, 0x802C1B08);
US_FN(value_page_on_down, 0x802C1BD4);
US_FN(viewer_page_on_down, 0x802C1C08);
US_FN(reset_page_on_down, 0x802C1C9C);
US_FN(options_page_no_left, 0x802C1E4C);
US_FN(value_page_no_left, 0x802C1E54);
US_FN(viewer_page_no_left, 0x802C1E5C);
US_FN(reset_page_on_left, 0x802C1E64);
US_FN(options_page_no_right, 0x802C1FD8);
US_FN(value_page_no_right, 0x802C1FE0);
US_FN(viewer_page_no_right, 0x802C1FE8);
US_FN(reset_page_on_right, 0x802C1FF0);
US_FN(toggle_slot_option_a, 0x802C21D4);
US_FN(toggle_slot_option_b, 0x802C224C);
US_FN(reload_slot_presets_keep_options, 0x802C2EC8);
US_FN(reset_formation_setup_to_defaults, 0x802C2FD4);
// The sprite steps and script callbacks: slot sprites hidden while the custom formations are
// busy, the preview records on the small pitch, the custom list's rows and slot cursor, the
// input locks, the release flags of the block chains and the notice's wait.
US_FN(place_preview_point, 0x802BD2A8);
US_FN(project_formation_point, 0x802BD308);
US_FN(lock_inputs_for_script, 0x802BDC8C);
US_FN(unlock_inputs_after_script, 0x802BDCB8);
US_FN(slot_sprite_busy_step_a, 0x802BE348);
US_FN(slot_sprite_busy_step_b, 0x802BE46C);
US_FN(slot_sprite_busy_step_c, 0x802BE4A0);
US_FN(slot_sprite_busy_step_d, 0x802BE520);
US_FN(set_release_flag_0, 0x802BEBAC);
US_FN(clear_release_flag_0, 0x802BEBC0);
US_FN(set_release_flag_3, 0x802BED94);
US_FN(clear_release_flag_3, 0x802BEDA8);
US_FN(set_release_flag_1, 0x802BF4E4);
US_FN(clear_release_flag_1, 0x802BF4F8);
US_FN(custom_row_image_callback, 0x802BFB9C);
US_FN(custom_row_image, 0x802BFBFC);
US_FN(custom_slot_cursor_step, 0x802C0234);
US_FN(set_release_flag_2, 0x802C05EC);
US_FN(clear_release_flag_2, 0x802C0600);
US_FN(set_notice_time, 0x802C06A4);
US_FN(wait_notice_or_a, 0x802C06B8);
// The top menu, the headers in the side's colours, the page banners, the options page's marks,
// the reset page and the steps that give back their block chains on a release flag.
US_FN(top_item_image_callback, 0x802BCE70);
US_FN(top_item_image, 0x802BCEB0);
US_FN(top_item_image_set_2, 0x802BCEF0);
US_FN(top_item_image_set_1, 0x802BCF8C);
US_FN(slot_mode_word_a, 0x802BD00C);
US_FN(side_colour_a, 0x802BD184);
US_FN(side_banner_script, 0x802BD1CC);
US_FN(side_palette_a, 0x802BD208);
US_FN(place_setup_team_object, 0x802BD78C);
US_FN(setup_team_object_step, 0x802BD7BC);
US_FN(note_given_side, 0x802BD810);
US_FN(side_colour_b, 0x802BD828);
US_FN(side_word_script_a, 0x802BD9B8);
US_FN(slot_panel_step, 0x802BDB4C);
US_FN(slots_banner_step_a, 0x802BDCFC);
US_FN(slots_side_banner_step_a, 0x802BDD74);
US_FN(side_word_script_b, 0x802BDE5C);
US_FN(value_banner_step, 0x802BE068);
US_FN(top_item_image_step, 0x802BE1C4);
US_FN(slot_mode_word_b, 0x802BE4D4);
US_FN(side_colour_c, 0x802BE554);
US_FN(option_a_palette, 0x802BE5FC);
US_FN(option_b_palette, 0x802BE6A8);
US_FN(option_a_image, 0x802BE754);
US_FN(option_b_image, 0x802BE830);
US_FN(slots_banner_step_b, 0x802BE90C);
US_FN(slots_side_banner_step_b, 0x802BE97C);
US_FN(release_step_flag_0, 0x802BEB78);
US_FN(release_blocks_on_flag_0, 0x802BEBD0);
US_FN(side_colour_d, 0x802BEC08);
US_FN(release_step_flag_3, 0x802BECD8);
US_FN(side_palette_b, 0x802BED0C);
US_FN(side_colour_e, 0x802BED4C);
US_FN(release_blocks_on_flag_3, 0x802BEDB8);
US_FN(release_blocks_on_flag_1, 0x802BF508);
US_FN(reset_item_look, 0x802BF540);
US_FN(reset_cursor_step, 0x802BF5F0);
US_FN(reset_text_step, 0x802BF6B4);
US_FN(reset_yes_no_step, 0x802BF770);
US_FN(top_item_script_callback, 0x802BF808);
US_FN(setup_top_item_script_step, 0x802BF8D0);
US_FN(top_item_box_script, 0x802BF9A8);
US_FN(setup_top_item_palette_place, 0x802BFA0C);
US_FN(setup_top_item_palette_step, 0x802BFA8C);
US_FN(clear_reset_back_flag, 0x802BFB0C);
US_FN(unlock_inputs_after_reset, 0x802BFB3C);
US_FN(custom_banner_step, 0x802C0064);
US_FN(custom_side_banner_step, 0x802C00D4);
US_FN(side_colour_f, 0x802C0180);
US_FN(custom_question_banner_step, 0x802C01C8);
US_FN(release_step_flag_2, 0x802C0564);
US_FN(release_blocks_on_flag_2, 0x802C0610);
// The slots page's values, swap looks, value window and places, the fades with the pages, the
// custom list and slots, and the value and viewer pages' simpler displays.
US_FN(load_slot_value_to_script, 0x802BCD70);
US_FN(slot_value_entry_callback, 0x802BCDA0);
US_FN(slot_value_entry, 0x802BCDD8);
US_FN(slot_value_palette_callback, 0x802BCE08);
US_FN(slot_value_palette, 0x802BCE40);
US_FN(load_page3_value_to_script, 0x802BD044);
US_FN(page3_value_word_callback, 0x802BD06C);
US_FN(page3_value_word, 0x802BD0B4);
US_FN(place_from_slot_frames, 0x802BD0E0);
US_FN(custom_mark_place, 0x802BD13C);
US_FN(custom_row_place, 0x802BD160);
US_FN(preview_marker, 0x802BD248);
US_FN(place_preview_on_parent, 0x802BD380);
US_FN(preview_record_step, 0x802BD40C);
US_FN(formation_drawing_step, 0x802BD478);
US_FN(page_fade_step, 0x802BD68C);
US_FN(page_fade_step_enabled, 0x802BD708);
US_FN(page_fade_step_208, 0x802BD874);
US_FN(viewer_page_shown_step, 0x802BD8F0);
US_FN(custom_question_shown_step, 0x802BD964);
US_FN(value_cursor_step, 0x802BD9F0);
US_FN(release_alpha_link_step_a, 0x802BDAB0);
US_FN(value_window_step, 0x802BDC00);
US_FN(swap_mode_cursor_image, 0x802BDE28);
US_FN(slot_cursor_frame_step, 0x802BDEF0);
US_FN(place_from_swap_frames, 0x802BDE94);
US_FN(slot_flash_step, 0x802BE0F0);
US_FN(place_from_value_frames, 0x802BE208);
US_FN(swap_palette_rule, 0x802BE264);
US_FN(swap_palette_step, 0x802BE308);
US_FN(swap_mode_word, 0x802BE37C);
US_FN(swap_mode_palette_a, 0x802BE3CC);
US_FN(swap_mode_palette_b, 0x802BE41C);
US_FN(slot_cursor_place_step, 0x802BE594);
US_FN(release_alpha_link_step_b, 0x802BEA28);
US_FN(slot_cursor_place, 0x802BEA70);
US_FN(fade_in_step, 0x802BEAD8);
US_FN(slot_number_word, 0x802BEB10);
US_FN(page3_cursor_image, 0x802BEC48);
US_FN(page3_cursor_step, 0x802BEC7C);
US_FN(viewer_arrow_step, 0x802BEFAC);
US_FN(viewer_list_switch_step, 0x802BF244);
US_FN(viewer_list_switch_step_b, 0x802BF2B4);
US_FN(viewer_detail_switch_step, 0x802BF31C);
US_FN(viewer_detail_switch_step_b, 0x802BF3F0);
US_FN(viewer_list_frame_step, 0x802BF458);
US_FN(custom_list_update_step, 0x802BFB64);
US_FN(custom_row_slot_mark_callback, 0x802BFC2C);
US_FN(custom_row_slot_mark, 0x802BFCD4);
US_FN(custom_row_tag_callback, 0x802BFD68);
US_FN(custom_row_tag, 0x802BFE04);
US_FN(custom_row_step, 0x802BFE38);
US_FN(row_not_highlighted, 0x802BFEC8);
US_FN(custom_list_frame_step, 0x802BFEE8);
US_FN(custom_yes_no_step, 0x802BFF4C);
US_FN(custom_question_text_step, 0x802BFFDC);
US_FN(half_fade_in_step, 0x802C04C0);
US_FN(custom_slot_look, 0x802C04F8);
US_FN(mismatch_notice_step, 0x802C0598);
US_FN(notice_release_step, 0x802C0648);
US_FN(place_from_value_window_cells, 0x802C28B0);
US_FN(place_from_value_window_cursors, 0x802C28F8);
US_FN(place_from_slot_cursors, 0x802C2BE4);
US_FN(place_from_custom_marks, 0x802C2CEC);
US_FN(place_from_custom_rows, 0x802C2D34);
US_FN(place_from_viewer_cells, 0x802C2D7C);
US_FN(preview_line_bit, 0x802C3470);
// The value window's and the viewer list's cells, the viewer's cursor, detail picture, title and
// entry picture, and the slot frame drawn below its neighbours on an empty slot.
US_FN(value_cell_palette, 0x802BDA74);
US_FN(value_cell_look, 0x802BDAF8);
US_FN(empty_slot_layer, 0x802BEA90);
US_FN(viewer_detail_step, 0x802BEDF0);
US_FN(viewer_cell_palette, 0x802BEE88);
US_FN(viewer_cell_palette_step, 0x802BEEC4);
US_FN(viewer_cell_look, 0x802BEF20);
US_FN(viewer_row_child, 0x802BEF74);
US_FN(viewer_cursor_colour, 0x802BF078);
US_FN(viewer_cursor_step, 0x802BF0D4);
US_FN(viewer_entry_image_step, 0x802BF1EC);
US_FN(viewer_title_step, 0x802BF384);
} // namespace us::screens::s37::fn

namespace us::screens::s37::ram {
constexpr uint32_t slots = 6, custom_slots = 4, custom_entries = 16, formation_records = 187, preview_records = 11;
// Overlay data that comes with the cartridge ROM: the change bytes, the formation buffer's
// address, the grids, the screen record, the sprites, the handler tables (by menu code, and per
// page 1-5 for A, B and the D-pad), the value and viewer lists and the four custom values.
constexpr global<uint8_t> all_slots_empty{0x802C63F8};
constexpr global<uint8_t> top_choice_changed{0x802C63F9};
constexpr global<uint8_t> top_choice_seen{0x802C63FA};
constexpr uint32_t change_bytes = 6;
constexpr global<uint32_t> formation_buffer{0x802C6400};
constexpr uint32_t top_menu_grid = 0x802C6404;
constexpr uint32_t slot_grid = 0x802C6424;
constexpr uint32_t value_grid = 0x802C6448;
constexpr uint32_t reset_grid = 0x802C6458;
constexpr uint32_t custom_slot_grid = 0x802C6468;
constexpr uint32_t formation_screen_data = 0x802C647C;
constexpr uint32_t formation_sprite_root = 0x802C7C14;
constexpr uint32_t full_notice_graphic = 0x802C9138;
constexpr uint32_t unavailable_notice_graphic = 0x802C9190;
constexpr global_array<uint32_t, 15> formation_setup_input_handlers{0x802C91B0};
constexpr global_array<uint32_t, 6> page_a_handlers{0x802C91E8};
constexpr global_array<uint32_t, 6> page_b_handlers{0x802C9234};
constexpr global_array<uint32_t, 6> page_up_handlers{0x802C9268};
constexpr global_array<uint32_t, 6> page_down_handlers{0x802C9298};
constexpr global_array<uint32_t, 6> page_left_handlers{0x802C92C8};
constexpr global_array<uint32_t, 6> page_right_handlers{0x802C92FC};
constexpr uint32_t list_values = 22;
constexpr global_array<uint8_t, list_values> slot_value_list{0x802C9338};
constexpr global_array<uint8_t, list_values> viewer_list{0x802C9408};
constexpr global_array<uint8_t, custom_slots> custom_values{0x802C9468};
// The word naming the viewer's per-entry variant counts (front-end library data).
constexpr global<uint32_t> viewer_variant_counts{0x803FA540};
// The word naming the viewer's per-entry lists of detail pictures, one per variant (front-end
// library data).
constexpr global<uint32_t> viewer_detail_pictures{0x803FA578};
// The zero-filled area: working copies of the side's formation set-up and the cursors.
constexpr global_array<uint8_t, slots> fs_slot_values{0x802C9470};
constexpr global_array<uint8_t, slots> fs_saved_slot_values{0x802C9476};
constexpr global<uint8_t> fs_slot_mode{0x802C947C};
constexpr global<uint8_t> fs_page3_value{0x802C947D};
constexpr global_array<uint8_t, slots> fs_slot_options{0x802C947E};
constexpr global<uint8_t> fs_slot_cursor{0x802C9484};
constexpr global<uint8_t> fs_swap_cursor{0x802C9485};
constexpr global<uint8_t> fs_spare_cursor{0x802C9486};
constexpr global<uint8_t> fs_swap_mode{0x802C9487};
constexpr global<uint8_t> fs_value_pos{0x802C9488};
constexpr global<uint8_t> fs_value_scroll{0x802C9489};
constexpr global<uint8_t> fs_custom_checked{0x802C948A};
constexpr global<uint8_t> fs_page3_cursor{0x802C948B};
constexpr global<uint8_t> fs_viewer_cursor{0x802C948C};
constexpr global<uint8_t> fs_viewer_scroll{0x802C948D};
constexpr global<uint8_t> fs_viewer_variant{0x802C948E};
constexpr global_array<uint8_t, custom_entries> fs_custom_tags{0x802C948F};
constexpr global<uint8_t> fs_custom_busy{0x802C949F};
constexpr global<uint8_t> fs_script_byte_a{0x802C94A0};
constexpr global<uint8_t> fs_input_lock_script{0x802C94A1};
constexpr global<uint8_t> fs_custom_list_scroll{0x802C94A2};
constexpr global<uint8_t> fs_custom_list_cursor{0x802C94A3};
constexpr global<uint8_t> fs_custom_slot_cursor{0x802C94A4};
constexpr global<uint8_t> fs_yes_no{0x802C94A5};
constexpr global<uint8_t> fs_mismatch_notice{0x802C94A6};
constexpr global_array<uint8_t, custom_slots> fs_custom_used{0x802C94A7};
constexpr global_array<uint8_t, custom_slots> fs_custom_slot_entries{0x802C94AB};
constexpr global_array<uint8_t, 4> fs_release_flags{0x802C94AF};
constexpr global<uint32_t> fs_team_object{0x802C94B4};
constexpr global<uint8_t> fs_preview_formation{0x802C94B8};
constexpr global_array<uint16_t, preview_records> fs_preview_x{0x802C94BA};
constexpr global_array<uint16_t, preview_records> fs_preview_y{0x802C94D0};
constexpr global_array<uint8_t, preview_records> fs_preview_lines{0x802C9512};
} // namespace us::screens::s37::ram
