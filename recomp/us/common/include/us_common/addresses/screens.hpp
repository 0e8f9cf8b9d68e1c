#pragma once
// Game addresses of the front end's screen overlays (sections 28-40 of scene groups P and Q),
// one namespace per section, because screens repeat each other's names. What several sections
// of the area read sits in us::screens::ram.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/screen_records.hpp"

// Front-end globals that only these screens read or write.
namespace us::screens::ram {
// When not 0, the score-table column that receives a match's final score in place of the
// period the match ended in (main segment data).
constexpr global<uint8_t> final_period_override{0x8007D014};
// The competition save menu's operation: 0 store, 1 resume, 2 pick a save record, 3 resume with
// nothing to resume.
constexpr global<int16_t> save_menu_variant{0x800A099A};
// The save menu's cursor kept across visits, and the same while match mode 3 runs.
constexpr global<uint8_t> saved_menu_cursor{0x80130B3E};
constexpr global<uint8_t> saved_menu_cursor_mode3{0x80130B3F};
// 1 once the save menu handed over to the pak writer after a store: it reopens at its closing
// question.
constexpr global<uint8_t> save_menu_return_flag{0x80131060};
// The round a competition screen shows: the rounds played less one unless the screen pages.
constexpr global<int16_t> latest_round_index{0x800A094A};
// The first entry a list screen of the competition shows (the standings' scroll position).
constexpr global<int16_t> first_row{0x800A0978};
// The slot (2p) of the pairing p of the first user team, which the round scores screen pages to.
constexpr global<int16_t> user_pairing_slot{0x800A09D4};
// The halfword the round scores screen hands to the debug hook with its text.
constexpr global<int16_t> scores_debug_value{0x8017F964};
// The word naming the image a goal list shows for a goal without a scorer (front-end library
// data).
constexpr uint32_t no_scorer_image_word = 0x803FA57C;
} // namespace us::screens::ram

// Section 31: the match result screen, in the slot of the DEFLATE decoder.
namespace us::screens::s31 {
constexpr uint32_t section = 31;
} // namespace us::screens::s31

namespace us::screens::s31::fn {
// The displays' placement routines: start positions, plates, row labels and banners.
US_FN(result_start_left, 0x80281D40);
US_FN(result_start_origin_1, 0x80281D68);
US_FN(set_period_banner, 0x80281D90);
US_FN(result_start_origin_2, 0x80281E78);
US_FN(result_start_right, 0x80281EA0);
US_FN(set_sprite_word30_a, 0x80281EC8);
US_FN(fade_a_wait, 0x80281EDC);
US_FN(fade_a_run, 0x80281F50);
US_FN(fade_a_hold, 0x8028201C);
US_FN(set_sprite_word30_b, 0x80282060);
US_FN(fade_b_wait, 0x80282074);
US_FN(fade_b_run, 0x80282108);
US_FN(fade_b_hold, 0x802821D4);
US_FN(set_sprite_word30_c, 0x80282218);
US_FN(anim_c_wait, 0x8028222C);
US_FN(anim_c_run, 0x802822C0);
US_FN(anim_c_hold, 0x802823C4);
US_FN(build_stat_number, 0x80282408);
US_FN(set_side_colour_alpha, 0x8028249C);
US_FN(place_plate_left, 0x8028250C);
US_FN(result_start_row_label, 0x8028255C);
US_FN(place_plate_right, 0x80282594);
US_FN(place_row_label, 0x802825E4);
US_FN(set_period_image, 0x80282618);
US_FN(place_banner_left, 0x80282688);
US_FN(result_start_origin_3, 0x802826C8);
US_FN(place_banner_right, 0x802826F0);
US_FN(result_start_from_table_a, 0x80282730);
US_FN(result_start_from_table_b, 0x80282778);
US_FN(build_score_numbers, 0x802827C0);
US_FN(goal_for_list_row, 0x80282AA4);
US_FN(set_goal_period_icon, 0x80282AF8);
US_FN(colour_row_elements, 0x80282B58);
US_FN(colour_failed_row_elements, 0x80282BC8);
US_FN(alloc_row_elements, 0x80282C5C);
US_FN(build_goal_row, 0x80282C90);
US_FN(init_row_number, 0x80282FE8);
US_FN(attach_row_element, 0x8028310C);
US_FN(test_goal_rule_to_register, 0x80283158);
US_FN(show_rule_marker, 0x802831A8);
US_FN(set_colour_white, 0x80283210);
US_FN(set_side_colour_dark, 0x80283238);
US_FN(set_colour_black, 0x802832AC);
US_FN(set_colour_white_b, 0x802832D4);
US_FN(set_side_colour, 0x802832FC);
US_FN(goal_row_visible, 0x80283370);
US_FN(goal_row_step, 0x802833B4);
US_FN(set_goal_row_plate, 0x80283508);
US_FN(scroll_arrows_step, 0x80283638);
US_FN(set_scroll_arrows_image, 0x80283710);
US_FN(enter_match_result_screen, 0x80283774);
US_FN(setup_match_result_screen, 0x802837B0);
US_FN(match_result_frame_step, 0x8028388C);
US_FN(result_press_a, 0x80283910);
US_FN(result_press_b, 0x80283988);
US_FN(result_press_up, 0x802839D0);
US_FN(result_press_down, 0x80283A24);
US_FN(result_press_left, 0x80283A84);
US_FN(result_press_right, 0x80283A8C);
US_FN(result_no_press, 0x80283A94);
// Routines of the displays that do nothing, named by the overlay's data.
US_FN(result_empty_routine_1, 0x80283A9C);
US_FN(result_empty_routine_2, 0x80283AA4);
US_FN(result_empty_routine_3, 0x80283AAC);
US_FN(result_empty_routine_4, 0x80283AB4);
US_FN(set_result_layer_effects, 0x80283ABC);
US_FN(clear_result_layer_effects, 0x80283AD0);
US_FN(prepare_match_result, 0x80283AE0);
US_FN(set_result_limit_flags, 0x80284080);
US_FN(result_limit_exempt, 0x80284150);
// The result query: a display side and a code.
US_FN(func_8028419C_ovl_3E61C0, 0x8028419C);
US_FN(count_goals_per_scorer, 0x802845A4);
US_FN(count_goals_per_second_player, 0x802846B0);
US_FN(find_top_player_counts, 0x802847BC);
// The goal field query: a goal and a field.
US_FN(func_8028489C_ovl_3E61C0, 0x8028489C);
// The goal rules: a goal and a rule (0 = all four).
US_FN(func_80284AC4_ovl_3E61C0, 0x80284AC4);
US_FN(goal_rule_time, 0x80284C44);
US_FN(goal_match_time, 0x80284D48);
US_FN(goal_rule_value, 0x80284DD0);
US_FN(goal_rule_scorer_count, 0x80284F1C);
US_FN(goal_rule_second_count, 0x80285024);
US_FN(display_side_of_team, 0x8028512C);
US_FN(result_empty_routine_5, 0x80285148);
US_FN(is_ordinary_scene_mode, 0x80285150);
US_FN(result_empty_routine_6, 0x80285184);
US_FN(result_empty_routine_7, 0x8028518C);
US_FN(result_empty_routine_8, 0x80285194);
US_FN(result_empty_routine_9, 0x8028519C);
US_FN(result_return_zero, 0x802851A4);
US_FN(create_result_emblems, 0x802851EC);
} // namespace us::screens::s31::fn

namespace us::screens::s31::ram {
// Overlay data that comes with the cartridge ROM.
constexpr uint32_t result_screen_data = 0x80285F3C;
constexpr uint32_t result_display_script = 0x80286438;
constexpr global_array<uint8_t, 2> result_emblem_x{0x80286568};
constexpr global_array<uint8_t, 2> result_emblem_y{0x8028656C};
constexpr global_array<uint32_t, 7> result_handlers{0x80286FE4};
// The displays' tables: alpha per fade step, frames and image per step of animation C, the
// records the three word-30 setters store, period icons, the goal field per row element.
constexpr global_array<uint8_t, 17> fade_alpha_steps{0x802861C0};
constexpr global_array<uint8_t, 8> anim_c_frames{0x80286228};
constexpr global_array<int8_t, 8> anim_c_images{0x80286230};
constexpr uint32_t sprite_word30_a_record = 0x80285E40;
constexpr uint32_t sprite_word30_b_record = 0x80285E28;
constexpr uint32_t sprite_word30_c_record = 0x80285E1C;
constexpr uint32_t period_icon_ids = 0x802863B4;
constexpr uint32_t row_element_fields = 0x802863BB;
constexpr uint32_t goal_row_plate_words = 0x802863E0;
constexpr global_array<uint32_t, 4> scroll_arrow_words{0x80286428};
constexpr uint32_t plate_heights = 0x80286898;
constexpr uint32_t final_period_image_ids = 0x80286948;
constexpr uint32_t start_positions_a = 0x80286954;
constexpr uint32_t start_positions_b = 0x8028695C;
constexpr uint32_t period_number_positions = 0x802869D8;
constexpr uint32_t row_element_colours = 0x80286A5C;
constexpr uint32_t row_element_failed_colours = 0x80286A64;
constexpr uint32_t row_element_positions = 0x80286AC0;
constexpr uint32_t goal_row_start_positions = 0x80286EA8;
constexpr uint32_t goal_row_target_positions = 0x80286EBC;
constexpr uint32_t goal_page_slide_script = 0x80286ED0;
constexpr uint32_t goal_list_down_script = 0x80286F04;
constexpr uint32_t goal_list_up_script = 0x80286F14;
// The overlay's zero-filled area.
constexpr record_pool<match_result_table, 1> match_result_tables{0x802870D0};
constexpr global<int16_t> result_scroll{0x80287116};
constexpr global<int16_t> result_scroll_limit{0x80287118};
constexpr global<int16_t> result_goal_count{0x8028711A};
constexpr global<uint8_t> result_page{0x8028714B};
constexpr global_array<uint32_t, 2> result_emblem_objects{0x8028714C};
// The goal page's animations: fades A and B (frames left, step) and animation C (step, frames).
constexpr global<uint8_t> fade_a_timer{0x80287154};
constexpr global<uint8_t> fade_a_step{0x80287155};
constexpr global<uint8_t> fade_b_timer{0x80287156};
constexpr global<uint8_t> fade_b_step{0x80287157};
constexpr global<int8_t> anim_c_step{0x80287158};
constexpr global<uint8_t> anim_c_timer{0x80287159};
static_assert(match_result_tables.addr + match_result_table::scroll_offset == result_scroll.addr &&
              match_result_tables.end() == result_page.addr);
} // namespace us::screens::s31::ram

// Section 38: the round fixtures screen (the first overlay of scene group Q).
namespace us::screens::s38 {
constexpr uint32_t section = 38;
} // namespace us::screens::s38

namespace us::screens::s38::fn {
US_FN(set_attribute_from_param, 0x802A3860);
US_FN(fixtures_user_marker_home_step, 0x802A3878);
US_FN(fixtures_user_marker_away_step, 0x802A38F4);
US_FN(fixtures_flag_home_init, 0x802A3970);
US_FN(fixtures_flag_home_step, 0x802A3A20);
US_FN(fixtures_flag_away_init, 0x802A3AB0);
US_FN(fixtures_flag_away_step, 0x802A3B68);
US_FN(fixtures_round_variant_step, 0x802A3C00);
US_FN(fixtures_previous_round_arrow_step, 0x802A3CC8);
US_FN(fixtures_next_round_arrow_step, 0x802A3CE8);
US_FN(fixtures_more_above_step, 0x802A3D40);
US_FN(fixtures_more_below_step, 0x802A3D60);
US_FN(register_more_above_arrow, 0x802A3D9C);
US_FN(register_more_below_arrow, 0x802A3DC8);
US_FN(fixtures_row_highlight_home_step, 0x802A3E10);
US_FN(fixtures_row_highlight_away_step, 0x802A3F48);
US_FN(place_fixtures_plate_home, 0x802A4080);
US_FN(place_fixtures_plate_away, 0x802A415C);
US_FN(fixtures_plate_home_step, 0x802A4238);
US_FN(fixtures_plate_away_step, 0x802A42C8);
US_FN(set_sprite_word30_6464, 0x802A4358);
US_FN(set_sprite_word30_64b8, 0x802A436C);
US_FN(set_sprite_word30_65b4, 0x802A4380);
US_FN(rebind_fixtures_flags, 0x802A4394);
US_FN(zoom_shared_flags_step, 0x802A43FC);
US_FN(hide_fixtures_flags_b, 0x802A4430);
US_FN(shift_right_for_single_leg, 0x802A444C);
US_FN(round_entry_e0_tens_step, 0x802A4478);
US_FN(round_entry_e0_label_step, 0x802A450C);
US_FN(round_entry_e1_tens_step, 0x802A459C);
US_FN(round_entry_e1_units_step, 0x802A4620);
US_FN(leg_round_tens_step, 0x802A4698);
US_FN(leg_round_units_step, 0x802A4794);
US_FN(leg_round_suffix_step, 0x802A488C);
US_FN(leg_label_step, 0x802A4A20);
US_FN(leg_label_b_step, 0x802A4A74);
US_FN(played_round_marker_step, 0x802A4AC8);
US_FN(place_at_row_height, 0x802A4AF4);
US_FN(plain_sprite_step, 0x802A4BA8);
US_FN(set_attribute_from_param_b, 0x802A4BC8);
US_FN(fixtures_screen_entry, 0x802A4BE0);
US_FN(fixtures_queue_files_step, 0x802A4C04);
US_FN(fixtures_reset_step, 0x802A4C30);
US_FN(fixtures_load_wait_step, 0x802A4C88);
US_FN(fixtures_setup_step, 0x802A4CBC);
US_FN(fixtures_frame_step, 0x802A4E5C);
US_FN(fixtures_go_forward, 0x802A4F74);
US_FN(fixtures_go_back, 0x802A4FA8);
US_FN(fixtures_scroll_up, 0x802A4FCC);
US_FN(fixtures_scroll_down, 0x802A5028);
US_FN(fixtures_no_action_1, 0x802A50A0);
US_FN(fixtures_no_action_2, 0x802A50A8);
US_FN(fixtures_previous_round, 0x802A50B0);
US_FN(fixtures_next_round, 0x802A5114);
US_FN(fixtures_previous_round_b, 0x802A51BC);
US_FN(fixtures_no_action_3, 0x802A5220);
US_FN(round_change_stub, 0x802A5228);
US_FN(prepare_fixtures_state, 0x802A5270);
US_FN(set_match_teams_from_pairing, 0x802A52D4);
US_FN(hide_fixtures_flags, 0x802A53E4);
US_FN(pairing_team_id, 0x802A54C8);
US_FN(sort_round_pairings, 0x802A5520);
US_FN(parent_row_param, 0x802A7560);
// The same sort over the last round results screen's list.
US_FN(sort_round_pairings_b, 0x802A757C);
// The last round results display and screen.
US_FN(show_sprite_routine, 0x802A5680);
US_FN(show_sprite_routine_b, 0x802A56A0);
US_FN(empty_display_routine, 0x802A56C0);
US_FN(results_round_entry_e0_label, 0x802A56C8);
US_FN(results_round_entry_e1_tens, 0x802A576C);
US_FN(results_round_entry_e1_units, 0x802A5804);
US_FN(results_leg_round_suffix, 0x802A5890);
US_FN(results_leg_round_tens, 0x802A5A28);
US_FN(results_leg_round_units, 0x802A5B40);
US_FN(results_leg_label, 0x802A5C48);
US_FN(results_leg_label_b, 0x802A5CD0);
US_FN(results_fixed_label, 0x802A5D38);
US_FN(refresh_result_counts, 0x802A5D5C);
US_FN(place_wins_tens, 0x802A62CC);
US_FN(place_wins_units, 0x802A6334);
US_FN(place_losses_tens, 0x802A639C);
US_FN(place_losses_units, 0x802A6404);
US_FN(place_one_point_tens, 0x802A646C);
US_FN(place_one_point_units, 0x802A64D4);
US_FN(white_opaque_step, 0x802A653C);
US_FN(return_zero_routine, 0x802A6554);
US_FN(results_score_tens_step, 0x802A655C);
US_FN(results_score_units_step, 0x802A665C);
US_FN(place_score_digit_a, 0x802A673C);
US_FN(place_score_digit_b, 0x802A6784);
US_FN(results_half_background_home_step, 0x802A67CC);
US_FN(results_half_background_away_step, 0x802A6838);
US_FN(create_results_flag_home, 0x802A68A4);
US_FN(results_plate_home_step, 0x802A6938);
US_FN(create_results_flag_away, 0x802A6A2C);
US_FN(results_plate_away_step, 0x802A6AC8);
US_FN(results_user_marker_home_step, 0x802A6BC4);
US_FN(results_user_marker_away_step, 0x802A6C44);
US_FN(results_scroll_bar_step, 0x802A6CC4);
US_FN(results_scroll_bar_b_step, 0x802A6D30);
US_FN(place_at_param_times_34, 0x802A6DB4);
US_FN(set_attribute_from_param_9, 0x802A6DEC);
US_FN(results_screen_entry, 0x802A6E04);
US_FN(results_reset_step, 0x802A6E30);
US_FN(results_load_wait_step, 0x802A6E80);
US_FN(results_setup_step, 0x802A6EB4);
US_FN(results_frame_step, 0x802A7040);
US_FN(results_go_forward, 0x802A7134);
US_FN(results_no_action_1, 0x802A71C0);
US_FN(results_scroll_up, 0x802A71C8);
US_FN(results_scroll_down, 0x802A71F0);
US_FN(results_no_action_2, 0x802A7244);
US_FN(results_no_action_3, 0x802A724C);
US_FN(results_no_action_4, 0x802A7254);
US_FN(prepare_results_state, 0x802A725C);
US_FN(clear_results_layer_effects, 0x802A7278);
US_FN(results_pairing_entry, 0x802A7288);
// The shading of a result by its fixture's result code.
US_FN(func_802A72F0_ovl_42AAE0, 0x802A72F0);
US_FN(hide_results_flags, 0x802A741C);
US_FN(results_pairing_team_id, 0x802A7508);
US_FN(place_at_results_row_height, 0x802A76E0);
} // namespace us::screens::s38::fn

namespace us::screens::s38::ram {
// Overlay data that comes with the cartridge ROM.
constexpr uint32_t fixtures_screen_data = 0x802AF1C4;
// Three words per row parameter: for the first round, a middle round and the last round.
constexpr uint32_t round_variant_records = 0x802AF1D0;
constexpr uint32_t fixtures_script = 0x802AF84C;
constexpr uint32_t fixtures_script_two_legs = 0x802AF8D0;
constexpr global_array<int16_t, 7> fixtures_row_heights{0x802B23D0};
constexpr global_array<int16_t, 7> row_heights_a{0x802B23E0};
constexpr global_array<int16_t, 7> row_heights_b{0x802B23F0};
constexpr global_array<uint32_t, 10> fixtures_handlers{0x802B241C};
// The last round results screen's data: the screen's, its display script and handlers, the
// count digits' places (eight {x, y} per column), the score digits' heights, the flags' heights
// (floats) and the rows' heights, and the scroll bar's words in the group's second overlay.
constexpr uint32_t results_screen_data = 0x802AF9A0;
constexpr uint32_t results_count_places = 0x802AFACC;
constexpr global_array<int16_t, 8> results_score_heights_a{0x802AFCA0};
constexpr global_array<int16_t, 8> results_score_heights_b{0x802AFCB0};
constexpr uint32_t results_script = 0x802B0014;
constexpr global_array<uint32_t, 10> results_handlers{0x802B24FC};
constexpr global_array<float, 4> results_flag_heights{0x802B253C};
constexpr global_array<int16_t, 4> results_row_heights{0x802B2550};
constexpr uint32_t results_bar_first = 0x802B7B98;
constexpr uint32_t results_bar_last = 0x802B7B74;
constexpr uint32_t results_bar_middle = 0x802B7B80;
constexpr uint32_t results_bar_b_first = 0x802B7BC8;
constexpr uint32_t results_bar_b_last = 0x802B7BA4;
constexpr uint32_t results_bar_b_middle = 0x802B7BB0;
// Records of the group's second overlay that three script routines store in a sprite.
constexpr uint32_t sprite_word30_6464_record = 0x802B6464;
constexpr uint32_t sprite_word30_64b8_record = 0x802B64B8;
constexpr uint32_t sprite_word30_65b4_record = 0x802B65B4;
// The overlay's zero-filled area.
constexpr global<int16_t> fixtures_visible_rows{0x802B2788};
constexpr global<uint32_t> fixtures_more_above_arrow{0x802B278C};
constexpr global<uint32_t> fixtures_more_below_arrow{0x802B2790};
// Object 2k is the home flag, 2k + 1 the away flag of visible row k.
constexpr global_array<uint32_t, 14> fixtures_flag_objects{0x802B2794};
// The teams of pairing 0 of the round shown at set-up.
constexpr global<uint8_t> user_match_home_team{0x802B27CC};
constexpr global<uint8_t> user_match_away_team{0x802B27CD};
// The pairing lists the fixtures and the last round results displays read.
constexpr global<uint32_t> results_list_address{0x802B27D0};
constexpr global<int16_t> results_visible_rows{0x802B27D4};
// Object 2k is the home flag, 2k + 1 the away flag of visible row k.
constexpr global_array<uint32_t, 8> results_flag_objects{0x802B27D8};
// The count digits' sprites: per column (wins, losses, one-point results; tens then units) one
// per team slot, 0-3 the home teams and 4-7 the away teams of the visible rows.
constexpr uint32_t results_count_columns = 6;
constexpr global_array<uint32_t, 8 * results_count_columns> results_count_sprites{0x802B2814};
constexpr global<uint32_t> fixtures_list_address{0x802B2C10};
} // namespace us::screens::s38::ram

// Section 39: the standings table screen (the second overlay of scene group Q).
namespace us::screens::s39 {
constexpr uint32_t section = 39;
} // namespace us::screens::s39

namespace us::screens::s39::fn {
// The rows and cells the standings screen's sprite scripts start.
US_FN(standings_emblem_cell, 0x802B2C70);
US_FN(standings_user_marker_cell, 0x802B2D0C);
US_FN(place_header_cell, 0x802B2D84);
US_FN(standings_row_band_colour, 0x802B2DD8);
US_FN(standings_row_text_colour, 0x802B2E64);
US_FN(init_user_badge, 0x802B2EEC);
US_FN(standings_user_badge_cell, 0x802B2F78);
US_FN(matches_played_tens_digit, 0x802B300C);
US_FN(round_count_units_digit, 0x802B30D0);
US_FN(standings_value_cell_0, 0x802B31C0);
US_FN(standings_value_cell_1, 0x802B32D4);
US_FN(standings_value_cell_2, 0x802B33EC);
US_FN(standings_value_cell_3, 0x802B3504);
US_FN(standings_value_cell_4, 0x802B361C);
US_FN(standings_signed_value_cell, 0x802B3734);
US_FN(standings_position_cell, 0x802B381C);
US_FN(standings_movement_cell, 0x802B387C);
US_FN(place_row, 0x802B3904);
US_FN(lock_input_at_last_row, 0x802B3944);
US_FN(unlock_input_at_first_row, 0x802B3994);
US_FN(set_row_draw_order, 0x802B39C0);
US_FN(start_row_set, 0x802B39D8);
US_FN(standings_column_header_colour, 0x802B3A6C);
US_FN(raise_in_group_view, 0x802B3C20);
US_FN(place_header_title_cell, 0x802B3C4C);
US_FN(standings_column_header_cell, 0x802B3C7C);
US_FN(scroll_up_arrow_cell, 0x802B3CD4);
US_FN(scroll_down_arrow_cell, 0x802B3D10);
US_FN(page_left_arrow_cell, 0x802B3E50);
US_FN(page_right_arrow_cell, 0x802B3E8C);
US_FN(set_title_image_2, 0x802B3EE0);
US_FN(leg_suffix_cell, 0x802B3F28);
US_FN(leg_number_cell, 0x802B3F94);
US_FN(round_suffix_cell, 0x802B4000);
US_FN(set_title_image_3, 0x802B420C);
US_FN(round_label_cell, 0x802B4254);
US_FN(round_entry_image_cell, 0x802B434C);
US_FN(set_title_image_4, 0x802B4420);
US_FN(func_802B449C_ovl_4399A0, 0x802B449C);
US_FN(func_802B4574_ovl_4399A0, 0x802B4574);
US_FN(group_tens_digit_cell, 0x802B4728);
// The standings table screen.
US_FN(standings_screen_entry, 0x802B4780);
US_FN(standings_reset_step, 0x802B47AC);
US_FN(standings_load_wait_step, 0x802B47FC);
US_FN(standings_setup_step, 0x802B4830);
US_FN(standings_frame_step, 0x802B49E0);
US_FN(standings_input_confirm, 0x802B4C3C);
US_FN(standings_input_back, 0x802B4C78);
US_FN(standings_input_up, 0x802B4CAC);
US_FN(standings_input_down, 0x802B4D2C);
US_FN(standings_input_left, 0x802B4DF8);
US_FN(standings_input_right, 0x802B4E44);
US_FN(standings_input_none, 0x802B4EB0);
US_FN(reset_standings_view, 0x802B4EB8);
US_FN(clear_screen_layer_effects, 0x802B4EE4);
US_FN(set_column_header_image, 0x802B4EF4);
US_FN(build_standings_rows, 0x802B5054);
// Helpers of the cells.
US_FN(row_of_cell, 0x802B5618);
US_FN(draw_unsigned_digit, 0x802B5644);
US_FN(draw_signed_digit, 0x802B5864);
US_FN(draw_position_digit, 0x802B5AF8);
US_FN(draw_movement_arrow, 0x802B5C30);
US_FN(place_round_label_part, 0x802B5DC4);
US_FN(set_standings_row_colour, 0x802B5EE0);
US_FN(standings_user_slot, 0x802B5F7C);
US_FN(last_standings_page, 0x802B60BC);
} // namespace us::screens::s39::fn

namespace us::screens::s39::ram {
// Overlay data that comes with the cartridge ROM: the header colours (3 bytes per column, the
// tenth replacing column 3's under points rules 0 and 1), the x tables of the header sprites,
// the digit places, the position digits and the round label's parts, the column list, the
// screen's data, the row sets, the frame sprites, the handlers and the movement indicators.
constexpr uint32_t header_colours = 0x802C1170;
constexpr uint32_t header_colour_rule01 = 0x802C118B;
constexpr global_array<uint8_t, 8> header_colour_x{0x802C11B0};
constexpr global_array<uint8_t, 8> header_title_x{0x802C11B8};
constexpr global_array<uint8_t, 8> header_cell_x{0x802C11C0};
constexpr global_array<int16_t, 6> one_digit_x{0x802C11C8};
constexpr global_array<int16_t, 6> two_digit_x{0x802C11D4};
constexpr global_array<int16_t, 6> three_digit_x{0x802C11E0};
constexpr global_array<int16_t, 6> signed_number_x{0x802C11EC};
constexpr global_array<uint8_t, 2> position_digit_x{0x802C11F8};
constexpr uint32_t round_label_x = 0x802C11FC;
constexpr global<uint8_t> round_label_y{0x802C1202};
constexpr global_array<uint32_t, 9> standings_column_list{0x802C123C};
constexpr uint32_t standings_screen_data = 0x802C1260;
constexpr uint32_t row_set_four_teams = 0x802C1854;
constexpr uint32_t row_set_groups = 0x802C1870;
constexpr uint32_t row_set_list = 0x802C188C;
constexpr uint32_t standings_frame = 0x802C1B84;
constexpr uint32_t standings_frame_two_legs = 0x802C1C8C;
constexpr uint32_t standings_frame_groups = 0x802C1DA4;
constexpr global_array<uint32_t, 7> standings_handlers{0x802C205C};
constexpr uint32_t movement_unchanged = 0x802B8834;
constexpr uint32_t movement_risen = 0x802B8840;
constexpr uint32_t movement_fallen = 0x802B884C;
// The view and the column arrays, zero-filled with the overlay. Entry i of a column belongs to
// standings position i.
constexpr global<int16_t> standings_shown_first_row{0x802C2080};
constexpr global<int16_t> column_page{0x802C2082};
constexpr global<int16_t> row_limit{0x802C2084};
constexpr global<int16_t> standings_visible_rows{0x802C208C};
constexpr global<int16_t> group_row_limit{0x802C208E};
constexpr global<int16_t> matches_played_total{0x802C2090};
constexpr uint32_t standings_entries = 48;
constexpr global_array<int16_t, standings_entries> column_team{0x802C2092};
constexpr global_array<int16_t, standings_entries> column_points{0x802C20F2};
constexpr global_array<int16_t, standings_entries> column_wins{0x802C2152};
constexpr global_array<int16_t, standings_entries> column_losses{0x802C21B2};
constexpr global_array<int16_t, standings_entries> column_one_point{0x802C2212};
constexpr global_array<int16_t, standings_entries> column_goal_difference{0x802C2272};
constexpr global_array<int16_t, standings_entries> column_goals_for{0x802C22D2};
constexpr global_array<int16_t, standings_entries> column_goals_against{0x802C2332};
constexpr global_array<int16_t, standings_entries> column_computed_wins{0x802C2392};
constexpr global_array<int16_t, standings_entries> column_bonus_wins{0x802C23F2};
constexpr global_array<uint8_t, standings_entries> column_latest_position{0x802C2452};
constexpr global_array<uint8_t, standings_entries> column_previous_position{0x802C2482};
constexpr global_array<int16_t, standings_entries> column_flag{0x802C24B2};
constexpr global_array<int16_t, standings_entries> column_user_team{0x802C2512};
} // namespace us::screens::s39::ram

// Section 40: the competition save menu (the third overlay of scene group Q).
namespace us::screens::s40 {
constexpr uint32_t section = 40;
} // namespace us::screens::s40

namespace us::screens::s40::fn {
// The round scores screen.
US_FN(refresh_scores_tallies, 0x802C2580);
// The round scores display.
US_FN(place_tally1_tens, 0x802C2BC0);
US_FN(place_tally1_ones, 0x802C2C38);
US_FN(place_tally2_tens, 0x802C2CB0);
US_FN(place_tally2_ones, 0x802C2D28);
US_FN(place_tally3_tens, 0x802C2DA0);
US_FN(place_tally3_ones, 0x802C2E24);
US_FN(place_shootout_mark, 0x802C2E9C);
US_FN(show_shootout_goals, 0x802C2F34);
US_FN(score_tens_step, 0x802C30A4);
US_FN(score_ones_step, 0x802C3328);
US_FN(place_score_tens, 0x802C3590);
US_FN(place_score_ones, 0x802C372C);
US_FN(show_total_tens, 0x802C38C8);
US_FN(show_total_ones, 0x802C3A10);
US_FN(show_count_tens, 0x802C3B6C);
US_FN(show_count_ones, 0x802C3C08);
US_FN(show_count_suffix, 0x802C3CD0);
US_FN(show_home_team_image, 0x802C3DE8);
US_FN(home_team_image_step, 0x802C3E74);
US_FN(show_away_team_image, 0x802C3FE0);
US_FN(away_team_image_step, 0x802C4070);
US_FN(show_away_row_half, 0x802C41E4);
US_FN(away_row_half_step, 0x802C43A0);
US_FN(show_home_row_half, 0x802C456C);
US_FN(home_row_half_step, 0x802C4710);
US_FN(create_home_flag, 0x802C48C4);
US_FN(home_flag_step, 0x802C4978);
US_FN(create_away_flag, 0x802C4A10);
US_FN(away_flag_step, 0x802C4ACC);
US_FN(up_arrow_step, 0x802C4B6C);
US_FN(down_arrow_step, 0x802C4B8C);
US_FN(register_up_arrow, 0x802C4BB8);
US_FN(register_down_arrow, 0x802C4BE4);
// The page title and the page number of the paged view.
US_FN(func_802C4C1C_ovl_448DB0, 0x802C4C1C);
US_FN(func_802C4CDC_ovl_448DB0, 0x802C4CDC);
US_FN(page_number_tens_step, 0x802C4E90);
US_FN(place_rows_frame, 0x802C4EE8);
US_FN(place_shootout_frame, 0x802C4F3C);
US_FN(create_rows_sprite, 0x802C4F84);
US_FN(colour_row, 0x802C4FFC);
US_FN(heading_frame_step, 0x802C50D0);
US_FN(create_heading_sprite, 0x802C515C);
US_FN(scores_screen_entry, 0x802C51D4);
US_FN(scores_setup_step, 0x802C5220);
US_FN(scores_load_wait_step, 0x802C5584);
US_FN(scores_display_step, 0x802C55B8);
US_FN(scores_frame_step, 0x802C572C);
US_FN(scores_slot_team_id, 0x802C585C);
US_FN(scores_leave, 0x802C58B4);
US_FN(scores_no_action_1, 0x802C58D8);
US_FN(scores_page_back, 0x802C58E0);
US_FN(scores_page_forward, 0x802C5970);
US_FN(scores_no_action_2, 0x802C5A18);
US_FN(scores_no_action_3, 0x802C5A20);
US_FN(scores_no_action_4, 0x802C5A28);
US_FN(scores_no_action_5, 0x802C5A30);
US_FN(scores_no_action_6, 0x802C5A38);
US_FN(scores_no_action_7, 0x802C5A40);
US_FN(scores_no_action_8, 0x802C5A48);
US_FN(scores_set_layer_effects, 0x802C5A50);
US_FN(scores_clear_layer_effects, 0x802C5A70);
US_FN(scores_pairing_shown, 0x802C5A80);
// The competition save menu's display: the entry plates, their element chains and flag marks,
// the cursors, the message image and the message texts.
US_FN(save_item_team_step, 0x802C5AD0);
US_FN(save_item_label_step, 0x802C5B64);
US_FN(save_item_status01_step, 0x802C5BC8);
US_FN(hang_two_elements, 0x802C5C48);
US_FN(save_item_calendar_step, 0x802C5C74);
US_FN(hang_one_element, 0x802C5F98);
US_FN(save_item_round_step, 0x802C5FC4);
US_FN(save_item_suffix_step, 0x802C62D8);
US_FN(save_item_round_label_step, 0x802C6520);
US_FN(save_item_team_a_step, 0x802C6640);
US_FN(save_item_team_b_step, 0x802C66D0);
US_FN(hang_three_elements, 0x802C6760);
US_FN(save_item_figures_step, 0x802C678C);
US_FN(hang_one_element_b, 0x802C6898);
US_FN(save_item_last_figure_step, 0x802C68C4);
US_FN(save_item_hide_step, 0x802C6980);
US_FN(save_item_number_step, 0x802C6A1C);
US_FN(save_item_empty_step, 0x802C6A94);
US_FN(save_item_frame_step, 0x802C6AEC);
US_FN(build_flag_marks, 0x802C6B88);
US_FN(flag_marks_step, 0x802C6C44);
US_FN(build_flag_grid, 0x802C6D34);
US_FN(flag_grid_step, 0x802C6E84);
US_FN(save_item_used_step, 0x802C6F60);
US_FN(save_item_competition_step, 0x802C6FD4);
US_FN(save_item_low_kind_step, 0x802C7050);
US_FN(save_item_record_step, 0x802C70E8);
US_FN(save_item_disabled_step, 0x802C7140);
US_FN(move_list_cursor, 0x802C7194);
US_FN(list_cursor_step, 0x802C7208);
US_FN(choice_cursor_step, 0x802C7274);
US_FN(message_image_step, 0x802C72E0);
US_FN(block_kinds_entry, 0x802C7350);
US_FN(block_kinds_step, 0x802C7374);
US_FN(question_text_step, 0x802C74C8);
US_FN(question_text_step_b, 0x802C761C);
US_FN(enter_save_menu_store, 0x802C7778);
US_FN(enter_save_menu_load, 0x802C77C8);
US_FN(enter_save_menu_pick, 0x802C7818);
US_FN(setup_save_menu_screen, 0x802C7878);
US_FN(setup_load_menu_screen, 0x802C7918);
US_FN(save_menu_frame_step, 0x802C79C0);
US_FN(save_menu_press_a, 0x802C7A64);
US_FN(save_menu_press_b, 0x802C7EBC);
US_FN(save_menu_press_up, 0x802C7F18);
US_FN(save_menu_press_down, 0x802C7F78);
US_FN(save_menu_press_left, 0x802C8004);
US_FN(save_menu_press_right, 0x802C8074);
US_FN(save_menu_no_press, 0x802C80E4);
US_FN(prepare_save_menu_state, 0x802C80EC);
US_FN(remember_save_menu_cursor, 0x802C8248);
// The resume set-up of an entry's kind.
US_FN(func_802C8284_ovl_448DB0, 0x802C8284);
US_FN(resume_kind_0_1_competition, 0x802C837C);
US_FN(resume_kind_2_10_competition, 0x802C83C4);
US_FN(resume_kind_3_11_competition, 0x802C8400);
US_FN(resume_kind_4_6_competition, 0x802C843C);
US_FN(resume_kind_7_competition, 0x802C8484);
US_FN(resume_kind_8_competition, 0x802C84D4);
US_FN(resume_kind_5_competition, 0x802C8524);
// The match mode and the menu's exit code of an entry's kind.
US_FN(func_802C85A0_ovl_448DB0, 0x802C85A0);
// The kind byte of a competition save block.
US_FN(save_block_kind, 0x802C856C);
// Builds both save menu entries.
US_FN(func_802C8754_ovl_448DB0, 0x802C8754);
US_FN(restore_squads_for_resume, 0x802C8CD4);
US_FN(count_competition_matches_played, 0x802C8D24);
US_FN(count_played_fixture_flags, 0x802C8E04);
// The knockout round screen.
US_FN(enter_knockout_round_next_match, 0x802CB2C8);
US_FN(enter_knockout_round_results, 0x802CB364);
US_FN(enter_knockout_round_results_back, 0x802CB404);
US_FN(knockout_load_step, 0x802CB4A4);
US_FN(knockout_reset_step, 0x802CB4D8);
US_FN(knockout_wait_step, 0x802CB528);
US_FN(setup_knockout_screen, 0x802CB55C);
US_FN(knockout_frame_step, 0x802CB654);
US_FN(knockout_press_a, 0x802CB704);
US_FN(knockout_press_b, 0x802CB748);
US_FN(knockout_press_up, 0x802CB784);
US_FN(knockout_press_down, 0x802CB800);
US_FN(knockout_press_left, 0x802CB87C);
US_FN(knockout_press_right, 0x802CB884);
US_FN(knockout_press_l, 0x802CB88C);
US_FN(knockout_press_z, 0x802CB8FC);
US_FN(knockout_press_r, 0x802CB96C);
US_FN(knockout_no_press, 0x802CB9DC);
US_FN(prepare_knockout_view_state, 0x802CB9E4);
US_FN(setup_next_knockout_match, 0x802CBAF0);
US_FN(build_knockout_bracket, 0x802CBBFC);
US_FN(knockout_empty_count, 0x802CBF80);
US_FN(round_heading_four_rounds, 0x802CC8B4);
US_FN(round_heading_three_rounds, 0x802CC954);
// The knockout bracket's display: team plates, emblems and the trophy; lines, connectors,
// headings, arrows and the slide between the views.
US_FN(mark_element_chain, 0x802C8C4C);
US_FN(show_plate_if_user_team, 0x802C8EA0);
US_FN(place_plate_a, 0x802C8F14);
US_FN(colour_plate_frame, 0x802C8F48);
US_FN(colour_plate_band, 0x802C8FDC);
US_FN(place_plate_b, 0x802C905C);
US_FN(show_plate_name, 0x802C9090);
US_FN(place_plate_c, 0x802C91BC);
US_FN(draw_plate_badge, 0x802C91F0);
US_FN(place_plate_emblem, 0x802C924C);
US_FN(start_plate_emblem, 0x802C92B4);
US_FN(follow_plate_emblem, 0x802C92D8);
US_FN(show_final_plate_if_user_team, 0x802C9388);
US_FN(place_final_plate_a, 0x802C941C);
US_FN(colour_final_plate_frame, 0x802C9454);
US_FN(colour_plate_band_b, 0x802C94E8);
US_FN(place_final_plate_b, 0x802C9568);
US_FN(show_final_plate_name, 0x802C95A0);
US_FN(place_final_plate_c, 0x802C96E0);
US_FN(draw_final_plate_badge, 0x802C9718);
US_FN(gate_round1_connector, 0x802C9798);
US_FN(draw_round1_connector, 0x802C9800);
US_FN(gate_round2_connector, 0x802C9874);
US_FN(draw_round2_connector, 0x802C98E0);
US_FN(gate_round3_connector, 0x802C9964);
US_FN(draw_round3_connector, 0x802C99C8);
US_FN(init_bracket_line, 0x802C9A40);
US_FN(draw_bracket_line, 0x802C9A98);
US_FN(place_bracket_line_anchor, 0x802C9B6C);
US_FN(draw_tiebreak_number, 0x802C9C14);
US_FN(place_from_pairs, 0x802C9D08);
US_FN(place_from_pairs_left, 0x802C9D8C);
US_FN(show_if_tiebreak, 0x802C9E18);
US_FN(show_if_heading_0, 0x802C9E4C);
US_FN(show_if_heading_below_3, 0x802C9E6C);
US_FN(show_if_heading_not_0, 0x802C9E94);
US_FN(show_if_heading_above_2, 0x802C9EB8);
US_FN(place_marker_a, 0x802C9EDC);
US_FN(gate_round2_emblem, 0x802C9F10);
US_FN(follow_round2_emblem, 0x802C9F50);
US_FN(place_marker_b, 0x802CA020);
US_FN(gate_round3_emblem, 0x802CA054);
US_FN(follow_round3_emblem, 0x802CA098);
US_FN(show_last_round_mark, 0x802CA178);
US_FN(show_up_arrow, 0x802CA1EC);
US_FN(show_down_arrow, 0x802CA280);
US_FN(end_if_small_bracket, 0x802CA30C);
US_FN(draw_half_marker, 0x802CA364);
US_FN(gate_late_connector, 0x802CA3C8);
US_FN(draw_late_connector, 0x802CA434);
US_FN(gate_final_connector, 0x802CA49C);
US_FN(draw_final_connector, 0x802CA4E0);
US_FN(show_if_heading_below_5, 0x802CA560);
US_FN(show_if_heading_above_4, 0x802CA588);
US_FN(show_if_heading_below_7, 0x802CA5AC);
US_FN(show_if_heading_above_6, 0x802CA5D4);
US_FN(place_marker_c, 0x802CA5F8);
US_FN(gate_late_emblem, 0x802CA62C);
US_FN(follow_late_emblem, 0x802CA670);
US_FN(place_marker_d, 0x802CA72C);
US_FN(gate_final_emblem, 0x802CA760);
US_FN(follow_final_emblem, 0x802CA7A4);
US_FN(draw_final_line, 0x802CA878);
US_FN(place_final_line_anchor, 0x802CA934);
US_FN(draw_final_tiebreak_number, 0x802CA9C4);
US_FN(place_mode_pair, 0x802CAAAC);
US_FN(place_mode_pair_left, 0x802CAB08);
US_FN(setup_trophy_model, 0x802CAB70);
US_FN(turn_trophy_model, 0x802CAC4C);
US_FN(force_second_view, 0x802CACE4);
US_FN(slide_between_views, 0x802CAD1C);
US_FN(create_bracket_emblems, 0x802CADA0);
US_FN(set_heading_frame, 0x802CAE90);
US_FN(set_heading_label, 0x802CAEE8);
US_FN(set_round_name, 0x802CAF58);
US_FN(set_round_units_a, 0x802CAFAC);
US_FN(set_round_tens_b, 0x802CB080);
US_FN(set_round_units_b, 0x802CB140);
US_FN(set_round_title, 0x802CB214);
US_FN(set_round_badge, 0x802CB278);
US_FN(show_line_when_played, 0x802CC174);
US_FN(show_result_tens, 0x802CC268);
US_FN(colour_line_by_advance, 0x802CC364);
US_FN(colour_tiebreak_by_advance, 0x802CC42C);
US_FN(show_line_by_stage, 0x802CC4FC);
US_FN(line_slot_tiebreak, 0x802CC560);
// Whether the line of a slot parameter shows at the competition's stage (brackets of four
// rounds).
US_FN(func_802CC670_ovl_448DB0, 0x802CC670);
US_FN(stage_shows_line_three_rounds, 0x802CC6D8);
US_FN(set_digit_image, 0x802CC74C);
US_FN(round_title_four_rounds, 0x802CC774);
US_FN(round_title_three_rounds, 0x802CC820);
US_FN(place_model_at_sprite, 0x802CC9D4);
} // namespace us::screens::s40::fn

namespace us::screens::s40::ram {
// Overlay data that comes with the cartridge ROM.
constexpr uint32_t save_menu_screen_data = 0x802CE058;
constexpr uint32_t save_menu_script = 0x802CE7E8;
constexpr uint32_t load_menu_script = 0x802CE830;
constexpr uint32_t save_menu_script_mode3 = 0x802CE878;
constexpr uint32_t load_menu_script_mode3 = 0x802CE8CC;
// The round scores display's data: per tally digit column 3 layouts x 8 rows of {x, y}; per
// layout the score rows' and the pairing rows' heights; the shoot-out goal columns; the totals;
// the user teams' row halves {group, entry}; the heading's and rows' sprite scripts.
constexpr uint32_t scores_tally_places = 0x802CCA54;
constexpr uint32_t scores_row_heights = 0x802CCD7C;
constexpr uint32_t scores_rows_script_full_4 = 0x802CD1C8;
constexpr uint32_t scores_rows_script_full_6 = 0x802CD1E0;
constexpr uint32_t scores_rows_script_full_8 = 0x802CD1F8;
constexpr uint32_t scores_rows_script_paged = 0x802CD210;
constexpr uint32_t scores_heading_script_full_4 = 0x802CD238;
constexpr uint32_t scores_heading_script_6 = 0x802CD2BC;
constexpr uint32_t scores_heading_script_8 = 0x802CD340;
constexpr uint32_t scores_heading_script_paged = 0x802CD3C4;
constexpr uint32_t scores_pairing_heights = 0x802CF870;
constexpr uint32_t scores_user_row_halves = 0x802CF888;
constexpr uint32_t scores_shootout_columns = 0x802CF8E8;
constexpr uint32_t scores_totals = 0x802CF8F4;
// The round scores screen's data: the screen's, the display scripts of the paged and the full
// view, the text handed to the debug hook and the handlers.
constexpr uint32_t scores_screen_data = 0x802BF830;
constexpr uint32_t scores_script_full = 0x802CD450;
constexpr uint32_t scores_script_paged = 0x802CD4E8;
constexpr uint32_t scores_debug_text = 0x802CF9BC;
constexpr global_array<uint32_t, 7> scores_handlers{0x802CF9EC};
// The save menu display's tables: the cursor's place per entry, the label image per status,
// the message images, which messages offer a choice, the message images' x, the flag grid's
// x offsets and the message texts.
constexpr uint32_t save_cursor_positions = 0x802CDF98;
constexpr uint32_t save_status_labels = 0x802CDFA8;
constexpr uint32_t save_message_images = 0x802CE000;
constexpr uint32_t save_message_choices = 0x802CE038;
constexpr uint32_t save_message_image_x = 0x802CE048;
constexpr uint32_t flag_grid_x_offsets = 0x802CFA08;
// Block kinds (block 0, then block 1): kind 0, 1, 4, -1 and any other.
constexpr uint32_t block_kind_texts = 0x802CFA10;
constexpr uint32_t block_kind_texts_b = 0x802CFA6C;
constexpr uint32_t question_texts = 0x802CFAC8;
constexpr global_array<uint32_t, 7> save_menu_handlers{0x802CFB38};
constexpr uint32_t knockout_screen_data = 0x802CEA3C;
// Four scripts: +32 for mode category 6, +64 when the teams are kept.
constexpr uint32_t knockout_scripts = 0x802CF7F0;
constexpr global_array<uint32_t, 10> knockout_handlers{0x802CFBF0};
// The bracket display's tables (bytes unless signed halfwords): a fixed x and a y per slot
// parameter for each plate column, the lines' and numbers' places, the markers, the pairs of
// places, the connectors' places and graphics, the round numbers' places, the view slides.
constexpr uint32_t plate_a_x = 0x802CE924;
constexpr uint32_t plate_a_y = 0x802CE928;
constexpr uint32_t final_plate_a_y = 0x802CE930;
constexpr uint32_t plate_b_x = 0x802CE932;
constexpr uint32_t plate_b_y = 0x802CE934;
constexpr uint32_t final_plate_b_x = 0x802CE93C;
constexpr uint32_t final_plate_b_y = 0x802CE940;
constexpr uint32_t plate_c_x = 0x802CE942;
constexpr uint32_t plate_c_y = 0x802CE944;
constexpr uint32_t final_plate_c_y = 0x802CE94C;
constexpr uint32_t plate_emblem_x = 0x802CE94E;
constexpr uint32_t plate_emblem_y = 0x802CE950;
constexpr uint32_t marker_a_x = 0x802CE958;
constexpr uint32_t marker_a_y = 0x802CE95C;
constexpr uint32_t marker_b_x = 0x802CE960; // signed halfword
constexpr uint32_t marker_b_y = 0x802CE964;
constexpr uint32_t marker_c_x = 0x802CE966;
constexpr uint32_t marker_c_y = 0x802CE968;
constexpr uint32_t marker_d_x = 0x802CE96C;
constexpr uint32_t marker_d_y = 0x802CE970;
constexpr uint32_t line_x = 0x802CE974; // signed halfwords
constexpr uint32_t line_y = 0x802CE990;
constexpr uint32_t number_x = 0x802CE9A0; // signed halfwords
constexpr uint32_t number_y = 0x802CE9BC;
constexpr uint32_t final_line_x = 0x802CE9CC;
constexpr uint32_t final_line_y = 0x802CE9D0;
constexpr uint32_t final_number_x = final_line_x + 8;
constexpr uint32_t final_number_y = 0x802CE9D8;
constexpr uint32_t place_pairs = 0x802CE9DC; // {signed halfword x, y}
constexpr uint32_t round1_connector_x = 0x802CE9FC;
constexpr uint32_t round1_connector_y = 0x802CEA00;
constexpr uint32_t round2_connector_x = 0x802CEA04;
constexpr uint32_t round2_connector_y = 0x802CEA08;
constexpr uint32_t late_connector_x = 0x802CEA0A;
constexpr uint32_t late_connector_y = 0x802CEA0C;
constexpr uint32_t round_number_y = 0x802CEA0E;
constexpr uint32_t round_units_a_x = 0x802CEA10;
constexpr uint32_t round_tens_b_x = 0x802CEA11;
constexpr uint32_t round_units_b_x = 0x802CEA12;
// Per connector kind the graphic word of an entrant that went through, then of one that did not.
constexpr uint32_t round1_connector_words = 0x802CEA14;
constexpr uint32_t round2_connector_words = 0x802CEA1C;
constexpr uint32_t round3_connector_words = 0x802CEA24;
constexpr uint32_t late_connector_words = 0x802CEA2C;
constexpr uint32_t final_connector_words = 0x802CEA34;
constexpr uint32_t slide_to_second_view = 0x802CEA54;
constexpr uint32_t slide_to_first_view = 0x802CEA68;
constexpr global<double> trophy_place_scale{0x802CFC30};
// The overlay's zero-filled area.
// The round scores screen: the rows' layout, the pairing list the display reads, the matches
// played (full view), the last first pairing of a page (paged view), the arrows of earlier and
// later pairings, the shoot-out marks of pairings 0-3 and the tally digits' sprites (per column,
// tens then ones of each tally, one per row).
constexpr global<int8_t> scores_layout{0x802CFC40};
constexpr global<uint32_t> scores_pairings_address{0x802CFC4C};
constexpr global<int16_t> scores_matches_played{0x802CFC50};
constexpr global<uint8_t> scores_last_first_pairing{0x802CFC52};
constexpr global<uint32_t> scores_up_arrow{0x802CFC54};
constexpr global<uint32_t> scores_down_arrow{0x802CFC58};
constexpr global_array<uint32_t, 4> scores_shootout_marks{0x802CFC5C};
constexpr uint32_t scores_tally_columns = 6;
constexpr global_array<uint32_t, 8 * scores_tally_columns> scores_tally_sprites{0x802CFC6C};
constexpr global<uint8_t> save_menu_store_item{0x802CFD70};
constexpr global<uint8_t> save_menu_chosen_item{0x802CFD71};
constexpr record_pool<save_menu_item, 2> save_menu_items{0x802CFD72};
constexpr global<uint8_t> save_menu_cursor_moved{0x802CFF10};
constexpr global<uint8_t> save_menu_cursor{0x802CFF11};
// The knockout round screen: the round shown and the competition's current round, the half of
// a 16-entrant bracket on screen, the view and a view change asked for this frame.
constexpr global<uint8_t> knockout_round_shown{0x802CFDA0};
constexpr global<uint8_t> knockout_round_current{0x802CFDA1};
constexpr global<int16_t> knockout_half{0x802CFDA4};
constexpr global<int16_t> knockout_view_switch{0x802CFDAA};
constexpr global<uint8_t> knockout_view{0x802CFDAC};
constexpr global<uint32_t> knockout_fixture_table_ptr{0x802CFDB0};
// The bracket's 3D emblems: one per first-view plate, then those of the later rounds.
constexpr global_array<uint32_t, 8> knockout_emblems_first{0x802CFDB4};
constexpr global_array<uint32_t, 12> knockout_emblems_later{0x802CFDD4};
// The bracket per slot: team id, first and second result, and whether the entrant goes through.
constexpr uint32_t knockout_table_slots = 62;
constexpr global_array<uint8_t, knockout_table_slots> knockout_team_ids{0x802CFE04};
constexpr global_array<uint8_t, knockout_table_slots> knockout_results{0x802CFE42};
constexpr global_array<uint8_t, knockout_table_slots> knockout_results_tiebreak{0x802CFE80};
constexpr global_array<uint8_t, knockout_table_slots> knockout_advanced{0x802CFEBE};
constexpr global<uint8_t> knockout_heading{0x802CFEFC};
constexpr global<uint8_t> knockout_player_entrant{0x802CFEFD};
constexpr global<uint8_t> knockout_first_round_slots{0x802CFEFE};
// The trophy's turn in degrees.
constexpr global<int16_t> knockout_trophy_angle{0x802CFF00};
constexpr global<uint8_t> knockout_keep_teams{0x802CFF02};
constexpr global<uint8_t> knockout_back_allowed{0x802CFF03};
constexpr global<uint8_t> save_menu_message{0x802CFF12};
// The slots of the first round, of the first two and of the first three (n, n + n/2, n + n/2 + n/4).
constexpr global<uint8_t> knockout_round_mark_3{0x802CFF13};
constexpr global<uint8_t> knockout_round_mark_2{0x802CFF14};
constexpr global<uint8_t> knockout_round_mark_1{0x802CFF15};
} // namespace us::screens::s40::ram

// Section 32: the formation editor.
namespace us::screens::s32 {
constexpr uint32_t section = 32;
} // namespace us::screens::s32

namespace us::screens::s32::fn {
// The editor's steps: the entry, the set-up, the wait for the entry effect and the frame step.
US_FN(formation_editor_entry, 0x802A754C);
US_FN(formation_editor_setup, 0x802A7628);
US_FN(formation_editor_wait_entry, 0x802A7788);
US_FN(formation_editor_frame_step, 0x802A77BC);
// The work state, the work copy of the side's formations and the stick moves.
US_FN(init_formation_work_state, 0x802AA08C);
US_FN(create_formation_team_object, 0x802AA3AC);
US_FN(hold_formation_team_object, 0x802AA410);
US_FN(load_formation_main_grid, 0x802AA860);
US_FN(read_pak_formation_ids, 0x802AAAE4);
US_FN(store_formations_to_team, 0x802AA23C);
US_FN(copy_team_formations_to_work, 0x802AA9D0);
US_FN(load_formation_slots, 0x802AAA4C);
US_FN(store_formation_slots, 0x802AAF54);
// The menu code dispatchers: B and the D-pad forward to the open item's handler; the empty
// handlers of the tables.
US_FN(formation_b_handler, 0x802A898C);
US_FN(formation_up_handler, 0x802A8D50);
US_FN(formation_down_handler, 0x802A93EC);
US_FN(formation_left_handler, 0x802A9AAC);
US_FN(formation_right_handler, 0x802A9C44);
US_FN(formation_no_op_handler, 0x802A7D0C);
US_FN(formation_no_op_handler_1, 0x802A9AE8);
US_FN(formation_no_op_handler_2, 0x802A9B7C);
US_FN(formation_no_op_handler_3, 0x802A9B84);
US_FN(formation_no_op_handler_4, 0x802A9C80);
US_FN(formation_no_op_handler_5, 0x802A9D14);
US_FN(formation_no_op_handler_6, 0x802A9D1C);
US_FN(formation_no_op_handler_7, 0x802A9EF4);
US_FN(formation_no_op_handler_8, 0x802A9EFC);
US_FN(formation_no_op_handler_9, 0x802AA084);
// The formation list (item 1): its A, B, up and down handlers, the formation under the cursor
// and the list cursor kept while the list is open.
US_FN(formation_list_a_handler, 0x802A7C48);
US_FN(formation_list_b_handler, 0x802A89DC);
US_FN(formation_list_up_handler, 0x802A8DBC);
US_FN(formation_list_down_handler, 0x802A9458);
US_FN(select_formation_from_list, 0x802AA784);
US_FN(init_formation_list_cursor, 0x802AA7C4);
US_FN(save_formation_list_cursor, 0x802AA810);
US_FN(restore_formation_list_cursor, 0x802AA838);
// The information list (item 6), its pages, the plates' two display toggles and their mode.
US_FN(info_list_a_handler, 0x802A7DC0);
US_FN(info_list_b_handler, 0x802A8C3C);
US_FN(info_list_up_handler, 0x802A9270);
US_FN(info_list_down_handler, 0x802A9924);
US_FN(formation_page_back_handler, 0x802A9DDC);
US_FN(formation_page_next_handler, 0x802A9E64);
US_FN(formation_toggle_b_handler, 0x802A9F04);
US_FN(formation_toggle_a_handler, 0x802A9F94);
US_FN(formation_plate_mode_handler, 0x802AA024);
US_FN(info_list_index, 0x802AA994);
// The defaults item (9): its A, B and D-pad handlers.
US_FN(defaults_a_handler, 0x802A8864);
US_FN(defaults_b_handler, 0x802A8D20);
US_FN(defaults_up_handler, 0x802A93A0);
US_FN(defaults_down_handler, 0x802A9A60);
US_FN(defaults_left_handler, 0x802A9C18);
US_FN(defaults_right_handler, 0x802A9DB0);
// The five resets of the defaults item.
US_FN(reset_to_reference_formation, 0x802AB268);
US_FN(reset_formation_positions, 0x802AB29C);
US_FN(reset_formation_marks, 0x802AB3B8);
US_FN(reset_formation_options, 0x802AB4C8);
US_FN(reset_formation_all, 0x802AB58C);
US_FN(read_stick_offsets, 0x802AB890);
US_FN(move_slot_by_stick, 0x802AB96C);
US_FN(move_line_by_stick, 0x802ABAD4);
} // namespace us::screens::s32::fn

namespace us::screens::s32::ram {
// The editor's globals of the front end: the main-menu cursor and the open list.
constexpr global<uint8_t> team_screen_cursor{0x80130853};
constexpr global<uint8_t> team_screen_list_open{0x80130B4B};
// The defaults item's choice: 0 back, 1-5 the resets.
constexpr global<uint8_t> defaults_choice{0x80130852};
// Overlay data that comes with the cartridge ROM: the change bytes, the word naming the work
// copy, the line of each line cursor, and the formation list's row and scroll per formation.
constexpr global_array<uint8_t, 7> change_bytes{0x802AC1B4};
constexpr uint32_t formation_main_grid = 0x802AC1C0;
constexpr uint32_t defaults_grid = 0x802AC244;
// The screen data, the notice shown to a side without a controller, and the root sprite whose
// script creates the displays.
constexpr uint32_t formation_screen_data = 0x802AC264;
constexpr uint32_t formation_notice_sprite = 0x802AE748;
constexpr uint32_t formation_root_sprite = 0x802AD92C;
// The handler of each menu code (the screen's ROM data).
constexpr global_array<uint32_t, 15> formation_handler_table{0x802AE768};
constexpr global<uint32_t> formation_work_copy{0x802AC1BC};
constexpr global_array<uint8_t, 4> line_of_cursor{0x802AD608};
constexpr global_array<uint8_t, 17> formation_list_rows{0x802AE8E0};
constexpr global_array<uint8_t, 17> formation_list_scrolls{0x802AE8F4};
// The overlay's zero-filled area: the work state.
constexpr global<uint8_t> shown_formation{0x802AE980};
constexpr global<uint8_t> chosen_formation{0x802AE981};
constexpr global<uint8_t> pitch_mirror{0x802AE982};
constexpr global_array<int16_t, 11> slot_x{0x802AE984};
constexpr global_array<int16_t, 11> slot_y{0x802AE99A};
constexpr global<int16_t> stick_dx{0x802AE9DC};
constexpr global<int16_t> stick_dy{0x802AE9DE};
constexpr global_array<uint8_t, 11> slot_role{0x802AE9E0};
constexpr global_array<uint8_t, 16> pak_formation_ids{0x802AE9EB};
constexpr global<uint8_t> list_scroll{0x802AE9FB};
constexpr global<uint8_t> list_row{0x802AE9FC};
constexpr global<uint8_t> saved_list_scroll{0x802AE9FD};
constexpr global<uint8_t> saved_list_row{0x802AE9FE};
constexpr global<uint8_t> slot_cursor{0x802AE9FF};
constexpr global<uint8_t> line_cursor{0x802AEA00};
constexpr global<uint8_t> option_index{0x802AEA01};
constexpr global<uint8_t> option_count{0x802AEA02};
constexpr global<uint8_t> info_scroll{0x802AEA03};
constexpr global<uint8_t> info_row{0x802AEA04};
constexpr global<uint8_t> info_page{0x802AEA05};
constexpr global<uint8_t> record_scroll{0x802AEA06};
constexpr global<uint8_t> record_row{0x802AEA07};
constexpr global_array<uint8_t, 4> team_bytes_copy{0x802AEA0A};
constexpr global<uint8_t> force_first_handler{0x802AEA0E};
constexpr global<uint8_t> record_in_use{0x802AEA0F};
constexpr global_array<uint8_t, 2> block_release_flags{0x802AEA10};
constexpr global<uint32_t> team_object_word{0x802AEA14};
// The open item's handlers by button (index the item less one), the screen's ROM data.
constexpr global_array<uint32_t, 9> item_a_handlers{0x802AE7A4};
constexpr global_array<uint32_t, 9> item_b_handlers{0x802AE828};
constexpr global_array<uint32_t, 9> item_up_handlers{0x802AE84C};
constexpr global_array<uint32_t, 9> item_down_handlers{0x802AE870};
constexpr global_array<uint32_t, 9> item_left_handlers{0x802AE894};
constexpr global_array<uint32_t, 9> item_right_handlers{0x802AE8B8};
// The front-end library's word naming the page count of each information entry.
constexpr global<uint32_t> information_page_counts{0x803FA6A4};
} // namespace us::screens::s32::ram
