#pragma once
// The expansion-memory front end: section 61 (the high-resolution sprite rectangles and the
// frame-buffer plane), section 64 (the player-creation screen and the start screen) and
// section 65 (the created-player save slots), with the routines of section 62 they reach.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/routine.hpp"

// Section 61.
namespace us::expansion::fn {
US_FN(empty_hires_routine, 0x80796000);
US_FN(emit_hires_texture_rectangle, 0x80796008);
US_FN(emit_hires_render_mode_setup, 0x807962BC);
US_FN(build_framebuffer_plane_list, 0x807964A0);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t template_vertex = 0x80796B28;
constexpr global<double> plane_top_edge{0x80796B40};
constexpr uint32_t plane_list = 0x80796B50;
constexpr uint32_t plane_list_end = 0x8079AED0;
constexpr uint32_t plane_strip = 0x8079C558;
constexpr uint32_t hires_frame_buffer_3 = 0x8062C000;
// Physical: the console's segment-0 address the microcode reads.
constexpr uint32_t lookat_array_physical = 0x001A2E70;
} // namespace us::expansion::ram

// Section 64: the player-creation flow, its stage 0, the commit and the start screen.
namespace us::expansion::fn {
US_FN(go_to_current_stage, 0x80574D40);
US_FN(go_to_next_stage, 0x80574D70);
US_FN(go_to_previous_stage, 0x80574D9C);
US_FN(leave_stage_for, 0x80574DC8);
US_FN(wait_stage_fade_out, 0x80574E00);
US_FN(run_stage_target, 0x80574E3C);
US_FN(enter_stage, 0x80574E60);
US_FN(wait_stage_fade_in, 0x80574E98);
US_FN(set_record_bit20_flag, 0x80574EDC);
US_FN(step_stage_marker_sprite, 0x80574F48);
US_FN(step_end_on_flag_2, 0x80574F94);
US_FN(start_creation_flow, 0x80574FC4);
US_FN(queue_creation_files, 0x80574FF0);
US_FN(open_creation_screen, 0x8057501C);
US_FN(restart_stage0, 0x805751A0);
US_FN(commit_creation_draft, 0x805751C4);
US_FN(get_stage0_item_class, 0x80575508);
US_FN(draw_entry_rule_1, 0x80575EAC);
US_FN(draw_entry_rule_2, 0x80575F98);
US_FN(draw_entry_rule_3, 0x805762E8);
US_FN(draw_entry_rule_4, 0x805763AC);
US_FN(randomise_and_commit_draft, 0x80576498);
US_FN(enter_stage0, 0x80576EB4);
US_FN(run_stage0_input, 0x80576F88);
// The start screen.
US_FN(set_start_sprite_palette, 0x8057F630);
US_FN(start_start_sprite_script, 0x8057F660);
US_FN(is_start_sprite_4, 0x8057F69C);
US_FN(set_start_sprite_image, 0x8057F6AC);
US_FN(place_start_sprite, 0x8057F710);
US_FN(set_start_sprite_origin, 0x8057F754);
US_FN(select_side_for_start_sprite, 0x8057F79C);
US_FN(clear_start_intro_flag, 0x8057F7CC);
US_FN(start_screen_entry, 0x8057F7DC);
US_FN(start_screen_setup, 0x8057F810);
US_FN(start_screen_begin, 0x8057F878);
US_FN(start_screen_frame, 0x8057F8AC);
US_FN(start_screen_delayed_sound, 0x8057F94C);
US_FN(show_number_text_slot_47, 0x8057F970);
// Stage 0's handlers and the draft reset, which the game names without an address.
US_FN(reset_creation_draft, 0xC0820000);
US_FN(confirm_stage0, 0xC0820010);
US_FN(stage0_move_up, 0xC0820020);
US_FN(stage0_move_down, 0xC0820030);
US_FN(stage0_group_back, 0xC0820040);
US_FN(stage0_group_forward, 0xC0820050);
US_FN(stage0_ignore_b, 0xC0820060);
US_FN(stage0_ignore_left, 0xC0820070);
US_FN(stage0_ignore_right, 0xC0820080);
US_FN(stage0_ignore_z, 0xC0820090);
US_FN(stage0_ignore_none, 0xC08200A0);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr global<uint32_t> stage_target{0x8057F9C0};
constexpr global<uint8_t> stage_byte{0x8057F9C4};
constexpr global<uint8_t> marker_stage{0x8057F9C5};
constexpr global_array<uint32_t, 11> stage_table{0x8057F9C8};
constexpr global<uint8_t> stage0_offset{0x8057FA70};
constexpr global<uint8_t> stage0_row{0x8057FA71};
constexpr global<uint8_t> stage0_saved_offset{0x8057FA72};
constexpr global<uint8_t> stage0_saved_row{0x8057FA73};
constexpr global<uint8_t> stage0_shown_offset{0x8057FA74};
constexpr global<uint8_t> stage0_shown_row{0x8057FA75};
constexpr global_array<uint8_t, 9> stage0_groups{0x80580280};
constexpr global_array<uint32_t, 10> stage0_handlers{0x805807F8};
constexpr uint32_t persistent_sprites = 0x8058036C;
constexpr uint32_t stage0_sprites = 0x80580760;
constexpr global<uint32_t> draft_pointer{0x80582750};
constexpr uint32_t draft_record = 0x80582638;
// The commit's game data.
constexpr uint32_t attribute_list = 0x805803E8;
constexpr uint32_t group_exclusions = 0x8057FA18;
constexpr uint32_t common_exclusions = 0x80580464;
constexpr global<uint32_t> group_exclusion_pointer{0x80582634};
constexpr uint32_t position_rows = 0x8057FA28;
constexpr uint32_t shuffled_order = 0x80582600;
// The start screen.
constexpr global<uint8_t> start_intro_flag{0x8012BF73};
constexpr uint32_t start_sprite_script = 0x80582558;
constexpr uint32_t start_script_other = 0x8058029C;
constexpr uint32_t start_script_4 = 0x805802C0;
constexpr global_array<uint8_t, 8> start_palette_codes{0x8058243C};
constexpr global_array<uint8_t, 8> start_image_entries{0x805824AC};
constexpr global_array<uint8_t, 8> start_image_palettes{0x805824B4};
constexpr uint32_t start_positions = 0x805824BC;
constexpr uint32_t start_origins = 0x805824D0;
constexpr global_array<int16_t, 8> start_sides{0x805824E4};
constexpr uint32_t start_number_format = 0x805825D8;
constexpr uint32_t start_number_buffer = 0x805826D0;
} // namespace us::expansion::ram

// Section 65: the created-player save-slot screen.
namespace us::expansion::fn {
US_FN(open_slot_screen, 0x8058324C);
US_FN(load_slot0_copy, 0x80583374);
US_FN(load_slot1_copy, 0x80583464);
US_FN(build_slot_screen, 0x80583554);
US_FN(start_slot_screen, 0x80583688);
US_FN(run_slot_screen, 0x805836C4);
// Named by the game without an address: reached through the screen's input tables.
US_FN(init_slot_screen, 0xC0821000);
US_FN(slot_input_a, 0xC0821010);
US_FN(slot_input_b, 0xC0821020);
US_FN(slot_input_up, 0xC0821030);
US_FN(slot_input_down, 0xC0821040);
US_FN(answer_yes, 0xC0821050);
US_FN(answer_no, 0xC0821060);
US_FN(slot_input_none, 0xC0821070);
US_FN(pick_slot_item, 0xC0821080);
US_FN(ask_clear_slot, 0xC0821090);
US_FN(confirm_clear_slot, 0xC08210A0);
US_FN(leave_slot_screen, 0xC08210B0);
US_FN(cancel_clear_slot, 0xC08210C0);
US_FN(cancel_clear_answer, 0xC08210D0);
US_FN(slot_cursor_up_main, 0xC08210E0);
US_FN(slot_cursor_up_clear, 0xC08210F0);
US_FN(slot_cursor_down_main, 0xC0821100);
US_FN(slot_cursor_down_clear, 0xC0821110);
US_FN(slot_ignore_up, 0xC0821120);
US_FN(slot_ignore_down, 0xC0821130);
US_FN(finish_slot_pick, 0xC0821140);
US_FN(load_picked_slot, 0xC0821150);
US_FN(wait_slot_message_a, 0xC0821170);
US_FN(resume_slot_screen, 0xC0821180);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr global<uint8_t> slot_cursor{0x80583DB0};
constexpr global<uint8_t> slot_answer{0x80583DB1};
constexpr global<uint8_t> slot_mode{0x80583DB2};
constexpr uint32_t slot_grid = 0x80583DB4;
constexpr global_array<uint32_t, 7> slot_input_table{0x805843E4};
constexpr uint32_t slot_mode_tables = 0x80584400;
constexpr uint32_t slot_sprites = 0x80584374;
constexpr global_array<uint8_t, 2> slot_used{0x80584430};
constexpr uint32_t slot_copy_0 = 0x80584432;
constexpr uint32_t slot_copy_1 = 0x80584C14;
constexpr global_array<uint32_t, 2> slot_copy_pointers{0x805853F8};
constexpr uint32_t slot_text_1 = 0x80585400;
constexpr uint32_t slot_text_2 = 0x80585414;
constexpr uint32_t slot_message_graphic = 0x801E5904;
} // namespace us::expansion::ram

// Section 62's routines that sections 64 and 65 reach.
namespace us::expansion::fn {
US_FN(queue_mode_files_a, 0x80410000);
US_FN(queue_career_files_20000, 0x8041003C);
US_FN(queue_career_files_40000, 0x80410094);
US_FN(queue_mode_files_b, 0x804100EC);
US_FN(queue_mode_files_c, 0x80410150);
US_FN(queue_variant_files, 0x804101B4);
US_FN(queue_stage_files, 0x804101FC);
US_FN(enter_career_screen, 0x804108E4);
US_FN(load_career_step_1, 0x80410910);
US_FN(load_career_step_2, 0x80410948);
US_FN(load_career_step_3, 0x804109B0);
US_FN(load_career_step_4, 0x804109D4);
US_FN(setup_career_screen, 0x80410A00);
US_FN(init_career_screen, 0x80410BF4);
US_FN(begin_career_screen, 0x80410C58);
US_FN(func_80410C84_ovl_519050, 0x80410C84);
US_FN(clear_player_record, 0x80413DB0);
US_FN(recount_record_flags, 0x80413E50);
US_FN(set_screen_selector, 0x804141D4);
US_FN(set_option_byte_bf71, 0x804144F8);
US_FN(set_option_byte_bf72, 0x80414518);
US_FN(derive_record_values, 0x8041537C);
US_FN(reset_mode_counters, 0x804155F4);
US_FN(sum_record_list, 0x80415C88);
US_FN(request_mode_sound, 0x80416684);
US_FN(get_career_table_byte, 0x80416798);
US_FN(close_text, 0x80416EAC);
US_FN(load_slot_into_record, 0x804182A8);
} // namespace us::expansion::fn

// Section 62: the career main screen's week flow, its steps in address order, and the routines
// of the mode it calls.
namespace us::expansion::fn {
US_FN(start_opening_script, 0x80410DB8);
US_FN(finish_opening_script, 0x80410DF4);
US_FN(start_closing_script, 0x80410E38);
US_FN(finish_closing_script, 0x80410E74);
US_FN(start_week_script, 0x80410EB4);
US_FN(take_pending_position_class, 0x80410F30);
US_FN(week_choice_clear, 0x80410F6C);
US_FN(wait_week_script, 0x80410F7C);
US_FN(enter_week_menu, 0x80410FB0);
US_FN(start_week_menu, 0x80410FD4);
US_FN(wait_week_menu_script, 0x80411020);
US_FN(step_week_menu, 0x80411064);
US_FN(func_804110AC_ovl_519050, 0x804110AC);
US_FN(finish_special_item_script, 0x804119B8);
US_FN(start_career_match, 0x80411A1C);
US_FN(start_quit_question, 0x80411CB8);
US_FN(finish_quit_question, 0x80411CEC);
US_FN(after_action, 0x80411D90);
US_FN(func_80411DFC_ovl_519050, 0x80411DFC);
US_FN(start_result_note_script, 0x80411F20);
US_FN(wait_result_note_script, 0x80411F5C);
US_FN(start_dismissal_script, 0x80411F8C);
US_FN(wait_dismissal_script, 0x80411FD8);
US_FN(start_stage_question, 0x8041200C);
US_FN(finish_stage_question, 0x80412040);
US_FN(leave_after_stage_question, 0x8041208C);
US_FN(start_week_report_script, 0x804120B0);
US_FN(wait_week_report_script, 0x804120F8);
US_FN(enter_after_match_hub, 0x8041212C);
US_FN(start_after_match_script, 0x80412150);
US_FN(wait_after_match_script, 0x8041221C);
US_FN(enter_after_career_match, 0x80412250);
US_FN(start_after_career_match_script, 0x80412274);
US_FN(apply_career_match_result, 0x804122DC);
US_FN(wait_after_career_match_script, 0x80412770);
US_FN(roll_after_match_event, 0x804127A4);
US_FN(pick_week_event, 0x80412850);
US_FN(wait_event_script, 0x80413284);
US_FN(advance_week_step, 0x804132B8);
US_FN(apply_weekly_entry_change, 0x80413368);
US_FN(wait_next_week_script, 0x804133C4);
US_FN(start_week_end_script, 0x804133F4);
US_FN(finish_week_end_script, 0x804134A0);
US_FN(start_ending_a, 0x80413538);
US_FN(ending_a_step_1, 0x80413574);
US_FN(ending_a_step_2, 0x80413634);
US_FN(ending_a_step_3, 0x80413680);
US_FN(store_ending_values, 0x804136C8);
US_FN(start_ending_b, 0x80413778);
US_FN(ending_b_step_1, 0x804137B4);
US_FN(ending_b_step_2, 0x80413850);
US_FN(ending_b_step_3, 0x80413894);
US_FN(ending_b_step_4, 0x804138D0);
US_FN(ending_b_step_5, 0x80413928);
US_FN(ending_b_step_6, 0x804139A0);
US_FN(set_exit_transition, 0x804139DC);
US_FN(start_ending_c, 0x80413A04);
US_FN(ending_c_step_1, 0x80413A40);
US_FN(ending_c_step_2, 0x80413AF4);
US_FN(ending_c_step_3, 0x80413B58);
US_FN(start_ending_d, 0x80413B94);
US_FN(ending_d_step_1, 0x80413BD0);
US_FN(ending_d_step_2, 0x80413C78);
US_FN(ending_d_step_3, 0x80413CDC);
US_FN(start_start_button_script, 0x80413D28);
US_FN(wait_start_button_script, 0x80413D5C);
US_FN(weekly_review, 0x804147B8);
US_FN(store_event_chances, 0x80416348);
US_FN(set_music_index, 0x804165C0);
US_FN(play_season_music, 0x804165D0);
US_FN(func_804166A0_ovl_519050, 0x804166A0);
US_FN(get_career_stage, 0x80416F30);
US_FN(get_stage_table_byte, 0x80417114);
US_FN(apply_listed_gains, 0x8041715C);
US_FN(add_result_points, 0x804174E8);
US_FN(try_learn_skill_after_match, 0x804175B8);
US_FN(draw_after_loss, 0x80417D40);
US_FN(func_80417E2C_ovl_519050, 0x80417E2C);
US_FN(store_career_to_save, 0x804181A8);
US_FN(open_hub_menu, 0x8041A768);
US_FN(set_menu_resume, 0x8041A9F0);
US_FN(clear_menu_choice, 0x8041AA00);
} // namespace us::expansion::fn

// Section 62: the season music, the career stage, and small tables and accessors of the career.
namespace us::expansion::fn {
US_FN(get_career_list_54, 0x80415E7C);
US_FN(get_active_index_32a, 0x80415E98);
US_FN(play_music_index, 0x804165F8);
US_FN(func_80416634_ovl_519050, 0x80416634);
US_FN(play_season_music_step, 0x80416774);
US_FN(set_value_bb50, 0x80416ABC);
US_FN(get_career_look, 0x80416ACC);
US_FN(clear_value_bac2, 0x80416ADC);
US_FN(get_special_item_state, 0x80417D7C);
US_FN(func_80417F28_ovl_519050, 0x80417F28);
US_FN(empty_80418384, 0x80418384);
US_FN(empty_8041838C, 0x8041838C);
} // namespace us::expansion::fn

// Section 62: the career's save entry and the bit writer and reader that pack it.
namespace us::expansion::fn {
US_FN(begin_bit_writer, 0x80418020);
US_FN(begin_bit_reader, 0x80418048);
US_FN(write_bits, 0x80418064);
US_FN(read_bits, 0x80418110);
US_FN(mark_career_save_slot, 0x80418260);
} // namespace us::expansion::fn

// Section 62: the career's text routines beside the landed length, copy, compare and trim, and
// the text elements the career's sprite scripts set up.
namespace us::expansion::fn {
US_FN(raise_text_64, 0x80416BB4);
US_FN(append_text, 0x80416BF8);
US_FN(init_centered_text_element, 0x80416D6C);
US_FN(get_stage_title_text, 0x80417E74);
US_FN(init_side_value_element, 0x804183A0);
US_FN(init_stage_title_element, 0x80418428);
US_FN(init_name_element, 0x80419544);
} // namespace us::expansion::fn

// Section 62: skill learning after a won match.
namespace us::expansion::fn {
US_FN(learn_random_skill, 0x804175F4);
US_FN(skill_list_for_group, 0x80417740);
US_FN(skill_learn_roll, 0x804177D4);
US_FN(func_80417878_ovl_519050, 0x80417878);
US_FN(count_learned_in_group, 0x80417BDC);
US_FN(grant_skill, 0x80417CB0);
} // namespace us::expansion::fn

// Section 62: the career's text lookups of the script opcodes.
namespace us::expansion::fn {
US_FN(get_position_group_text, 0x804141F4);
US_FN(get_text_804ee07c, 0x8041426C);
} // namespace us::expansion::fn

// Section 62: the emblem slot the scripts write and the sprites that show its picture.
namespace us::expansion::fn {
US_FN(clear_emblem_slot, 0x8041B81C);
US_FN(set_emblem_slot, 0x8041B844);
US_FN(place_at_motion_offset, 0x8041B854);
US_FN(place_from_table_8042BC0C, 0x8041B898);
US_FN(set_emblem_image, 0x8041B8DC);
US_FN(step_emblem, 0x8041B920);
US_FN(emblem_slot_set, 0x8041B9A4);
US_FN(watch_emblem_slot, 0x8041B9F0);
} // namespace us::expansion::fn

// Section 62: the sprites around the text window: choice frame and cursor, window frame and
// picture holder.
namespace us::expansion::fn {
US_FN(step_choice_frame, 0x8041A014);
US_FN(start_choice_frame_script, 0x8041A070);
US_FN(step_choice_cursor, 0x8041A0B0);
US_FN(show_choice_cursor, 0x8041A164);
US_FN(step_plain_sprite, 0x8041A1BC);
US_FN(return_zero_8041A1DC, 0x8041A1DC);
US_FN(step_window_frame, 0x8041A1E4);
US_FN(set_window_frame_image, 0x8041A238);
US_FN(step_window_visibility, 0x8041A2B8);
US_FN(idle_step_8041A354, 0x8041A354);
US_FN(step_picture_holder, 0x8041A360);
US_FN(show_hub_picture, 0x8041A3B4);
} // namespace us::expansion::fn

// Section 62: the match-day screen around a career match, the record and rating of the match,
// and the match decided in advance.
namespace us::expansion::fn {
US_FN(enter_match_day, 0x8041F970);
US_FN(enter_match_day_after_match, 0x8041F9A4);
US_FN(record_match_result, 0x8041F9E8);
US_FN(break_draw_for_side1, 0x8041FB4C);
US_FN(evaluate_match, 0x8041FB8C);
US_FN(match_rating, 0x8041FBD8);
US_FN(rating_by_result, 0x8041FC30);
US_FN(grade_weighted_sum, 0x8041FC9C);
US_FN(weighted_item_sum, 0x8041FCF8);
US_FN(rating_by_goals, 0x8041FD88);
US_FN(update_after_match_value_a, 0x8041FE64);
US_FN(update_after_match_value_b, 0x8041FEE4);
US_FN(update_after_match_level, 0x8041FF74);
US_FN(bonus_points, 0x8041FFB0);
US_FN(match_day_load_step_1, 0x80420030);
US_FN(match_day_load_step_2, 0x8042005C);
US_FN(match_day_load_step_3, 0x80420088);
US_FN(setup_match_day_screen, 0x804200B4);
US_FN(match_day_pre_entry, 0x80420148);
US_FN(begin_match_day_screen, 0x80420184);
US_FN(start_intro_script, 0x8042025C);
US_FN(wait_intro_script, 0x80420298);
US_FN(start_main_script, 0x80420304);
US_FN(finish_main_script, 0x80420340);
US_FN(leave_match_day_for_match, 0x804203E8);
US_FN(preset_match_result, 0x80420440);
US_FN(compute_strength, 0x8042048C);
US_FN(strength_term_table, 0x80420514);
US_FN(strength_term_ratio, 0x80420544);
US_FN(strength_term_stat, 0x804205F4);
US_FN(strength_term_kind, 0x80420638);
US_FN(preset_goals, 0x80420654);
US_FN(plan_next_match, 0x80420738);
US_FN(build_match_event_list, 0x80420794);
US_FN(start_result_script, 0x80420A78);
US_FN(finish_result_script, 0x80420AE0);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// 1 when the match-day screen was entered after a match; 1 from the entry before a match until
// its introduction has ended.
constexpr global<uint8_t> match_day_after_match{0x80429850};
constexpr global<uint8_t> match_day_intro{0x80429851};
constexpr uint32_t match_day_screen_data = 0x80429854;
constexpr uint32_t match_day_intro_script = 0x8042E5B0;
constexpr uint32_t match_day_talk_script = 0x8042E5B4;
constexpr uint32_t match_won_script = 0x8042E5B8;
constexpr uint32_t match_drawn_script = 0x8042E5BC;
constexpr uint32_t match_lost_script = 0x8042E5C0;
// Sprite graphics: always, before the match, after it, after a shoot-out.
constexpr uint32_t match_day_sprites = 0x8042D990;
constexpr uint32_t match_day_before_sprites = 0x8042D9E8;
constexpr uint32_t match_day_after_sprites = 0x8042DA20;
constexpr uint32_t match_day_shootout_sprites = 0x8042DA48;
// A byte of the 2D screen code that the match-day screen turns on.
constexpr global<uint8_t> match_day_2d_switch{0x80144A85};
// One byte per item, weighed by the lists of `weighted_item_lists`.
constexpr uint32_t item_values = 0x80135FDC;
// Five s16 offsets by grade; s16 bonus by stage for season 0, season 1 and later seasons.
constexpr global_array<int16_t, 5> grade_offsets{0x8042DA68};
constexpr uint32_t bonus_tables[3] = {0x8042DA74, 0x8042DA80, 0x8042DA8C};
// The score decided before the match and its events (codes 0..71, -1 empty).
constexpr global<uint16_t> preset_goals_side0{0x8012BF00};
constexpr global<uint16_t> preset_goals_side1{0x8012BF02};
constexpr global_array<int16_t, 50> match_event_list{0x8012BF04};
// s16 strength by season (nine entries a season) and stage; s16 term by condition value.
constexpr uint32_t strength_table = 0x8042DA98;
constexpr uint32_t condition_terms = 0x8042DAD0;
// The event tables the list draws from: six, six and thirteen s16.
constexpr global_array<int16_t, 6> event_table_1{0x8042DADC};
constexpr global_array<int16_t, 6> event_table_2{0x8042DAE8};
constexpr global_array<int16_t, 13> event_table_3{0x8042DAF4};
// Work area of the shuffled index sequences (13 halfwords).
constexpr uint32_t event_shuffle_area = 0x8042E0B0;
} // namespace us::expansion::ram

// Section 62: the points of a match just played.
namespace us::expansion::fn {
US_FN(after_match_points, 0x8041722C);
US_FN(played_result_points, 0x80417284);
US_FN(base_points_by_stage, 0x80417308);
US_FN(weighted_item_sum_b, 0x80417428);
US_FN(preset_result_points, 0x804174B8);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// Attribute indices (signed bytes) that grow after a match, ended by -1.
constexpr uint32_t gain_list = 0x8042ACF8;
// Six stage points by season 0, 1 and later.
constexpr uint32_t stage_point_tables[3] = {0x8042AD04, 0x8042AD10, 0x8042AD1C};
// Win, loss and other result, played then preset: three entries by rating class, 8 bytes apart.
constexpr uint32_t result_tally_tables = 0x8042AD28;
// Word by the player's position: {item, weight} pairs ended by item -1.
constexpr uint32_t weighted_item_lists = 0x8042800C;
} // namespace us::expansion::ram

// Section 62: the speaker icon and name plate beside the text window.
namespace us::expansion::fn {
US_FN(clear_speaker_slot, 0x8041BA5C);
US_FN(step_speaker_icon, 0x8041BB2C);
US_FN(set_speaker_icon, 0x8041BB80);
US_FN(set_speaker_icon_image, 0x8041BBF8);
US_FN(set_speaker_icon_palette, 0x8041BC60);
US_FN(place_speaker_icon, 0x8041BD34);
US_FN(step_fade_drawn_sprite, 0x8041BD54);
US_FN(step_speaker_watch, 0x8041BD8C);
US_FN(idle_step_8041BE68, 0x8041BE68);
US_FN(clear_name_slot, 0x8041BE9C);
US_FN(step_name_plate, 0x8041BED4);
US_FN(set_name_plate, 0x8041BF28);
US_FN(step_name_watch, 0x8041C02C);
US_FN(idle_step_8041C104, 0x8041C104);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t speaker_record_data = 0x8042E110;
// The icon routines and the name plate routines each reach the record through their own word.
constexpr global<uint32_t> speaker_icon_pointer{0x8042E020};
constexpr global<uint32_t> name_plate_pointer{0x8042E030};
} // namespace us::expansion::ram

// Section 62: the backdrop picture and its double-buffered loading.
namespace us::expansion::fn {
US_FN(clear_backdrop, 0x8041C13C);
US_FN(next_backdrop_test, 0x8041C17C);
US_FN(set_backdrop_shown, 0x8041C1F0);
US_FN(step_backdrop_band, 0x8041C230);
US_FN(backdrop_band_update, 0x8041C2BC);
US_FN(place_band, 0x8041C318);
US_FN(set_band_image, 0x8041C35C);
US_FN(point_backdrop_palette, 0x8041C380);
US_FN(load_backdrop_picture, 0x8041C3C0);
US_FN(get_backdrop_file, 0x8041C42C);
US_FN(init_backdrop_half, 0x8041C444);
US_FN(set_backdrop_word30, 0x8041C48C);
US_FN(place_backdrop, 0x8041C4B0);
US_FN(step_backdrop, 0x8041C4F4);
US_FN(backdrop_set, 0x8041C608);
US_FN(step_backdrop_show, 0x8041C620);
US_FN(step_backdrop_hide, 0x8041C664);
US_FN(step_backdrop_watch, 0x8041C68C);
US_FN(idle_step_8041C780, 0x8041C780);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t backdrop_data = 0x8042E040;
constexpr global<uint32_t> backdrop_pointer{0x8042E04C};
// The raised-layout byte the picture steps saw last; 255 after a clear.
constexpr global<uint8_t> backdrop_layout_seen{0x80428B50};
constexpr uint32_t backdrop_buffers[2] = {0x804AF480, 0x80599840};
// Each picture's file word (section 62's data), the whole file-load list of its load.
constexpr uint32_t backdrop_picture_files = 0x80428B54;
} // namespace us::expansion::ram

// The speaker and backdrop setters of the career main screen's panels, which the presentation
// opcodes call, and the steps those opcodes start (section 63).
namespace us::expansion::fn {
US_FN(set_speaker, 0x8041BA88);
US_FN(set_backdrop, 0x8041C1B0);
US_FN(step_play_delayed_sound, 0x804B3CE0);
US_FN(step_window_sprite, 0x804B49B0);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t emblem_slot_data = 0x8042E010;
constexpr global<uint32_t> emblem_slot_pointer{0x8042E014};
} // namespace us::expansion::ram

namespace us::expansion::ram {
// Three list kinds per position group.
constexpr uint32_t skill_group_table = 0x8042AD58;
// Words pointing at byte lists ended by 0xFF, the table ended by 0.
constexpr uint32_t skill_families = 0x804264E0;
// Percent by the number of skills learned.
constexpr uint32_t skill_odds = 0x8042AD64;
} // namespace us::expansion::ram

namespace us::expansion::ram {
// Entries of 8 bytes: the address of a halfword and its bit count, ended by address 0.
constexpr uint32_t packing_table = 0x80426500;
constexpr global<uint32_t> bit_cursor{0x8042DE80};
constexpr global<uint8_t> bit_position{0x8042DE84};
constexpr uint32_t bit_buffer = 0x8042DE85;
} // namespace us::expansion::ram

namespace us::expansion::ram {
// The weekly review's outcome: 1 leads to ending a, 2 and 5 to ending b, another non-zero value
// to ending c.
constexpr global<int16_t> review_outcome{0x8012BB92};
constexpr global<uint8_t> chosen_slot{0x8012BF70};
constexpr global<uint8_t> career_flag_a{0x8012BF71};
constexpr global<uint8_t> career_flag_b{0x8012BF72};
constexpr uint32_t default_text_1 = 0x804E8A10;
constexpr uint32_t default_text_2 = 0x804E8A1C;
} // namespace us::expansion::ram

// Section 64: the item picker stage of the creation flow.
namespace us::expansion::fn {
US_FN(init_picker_caption, 0x805772A0);
US_FN(step_stage_caption, 0x805772DC);
US_FN(step_picker_cursor, 0x80577334);
US_FN(place_sprite_at_item_slot_copy, 0x80577394);
US_FN(set_item_image, 0x805773DC);
US_FN(step_item_icon, 0x80577438);
US_FN(set_item_palette, 0x805774D8);
US_FN(place_item_sprite, 0x80577534);
US_FN(place_sprite_at_item_slot, 0x80577554);
US_FN(place_item_number_label, 0x8057759C);
US_FN(set_item_tens_digit, 0x8057760C);
US_FN(place_item_tens_digit, 0x8057767C);
US_FN(step_item_tens_digit, 0x805776F8);
US_FN(set_item_units_digit, 0x80577768);
US_FN(place_item_units_digit, 0x805777E8);
US_FN(step_item_units_digit, 0x80577864);
US_FN(step_picker_item_name, 0x805778D4);
US_FN(step_picker_mark, 0x805779DC);
US_FN(empty_counting_handler, 0x80577A24);
US_FN(enter_item_picker_stage, 0x80577A4C);
US_FN(init_picker_cursor, 0x80577A84);
US_FN(store_picker_choice, 0x80577B28);
US_FN(picker_frame_step, 0x80577B58);
US_FN(picker_accept, 0x80577BBC);
US_FN(picker_back, 0x80577BF0);
US_FN(picker_move_vertical, 0x80577C0C);
US_FN(picker_move_vertical_quiet, 0x80577C58);
US_FN(picker_move_left, 0x80577C9C);
US_FN(picker_move_right, 0x80577CE4);
US_FN(picker_flip_page, 0x80577D38);
US_FN(picker_flip_page_copy, 0x80577D80);
US_FN(empty_handler, 0x80577DC8);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr global<int16_t> picker_column{0x8057FA80};
constexpr global<int16_t> picker_page{0x8057FA82};
constexpr global<int16_t> picker_last_column{0x8057FA84};
constexpr global<int16_t> picker_last_page{0x8057FA86};
constexpr uint32_t picker_positions = 0x80580820;
constexpr uint32_t picker_images = 0x80580870;
constexpr uint32_t picker_palettes = 0x80580898;
constexpr global_array<uint8_t, 10> picker_digits{0x805808C0};
constexpr global_array<uint32_t, 20> picker_names{0x8057FEBC};
constexpr uint32_t picker_caption = 0x8057FC54;
constexpr uint32_t picker_icon_script = 0x80580948;
constexpr uint32_t picker_sprites = 0x80580A90;
constexpr global_array<uint32_t, 10> picker_handlers{0x80580B40};
} // namespace us::expansion::ram

// Section 64: the variant stage of the creation flow.
namespace us::expansion::fn {
US_FN(init_variant_caption, 0x8057A470);
US_FN(step_stage_caption_b, 0x8057A4AC);
US_FN(set_variant_tens_digit, 0x8057A504);
US_FN(step_variant_tens_digit, 0x8057A560);
US_FN(set_variant_units_digit, 0x8057A5D0);
US_FN(step_variant_units_digit, 0x8057A63C);
US_FN(create_variant_object, 0x8057A6AC);
US_FN(step_variant_object, 0x8057A710);
US_FN(enter_variant_stage, 0x8057A794);
US_FN(init_variant_value, 0x8057A7D4);
US_FN(store_variant_value, 0x8057A804);
US_FN(variant_frame_step, 0x8057A81C);
US_FN(variant_accept, 0x8057A880);
US_FN(variant_back, 0x8057A8B4);
US_FN(variant_scale_double, 0x8057A8D0);
US_FN(variant_scale_half, 0x8057A900);
US_FN(variant_previous, 0x8057A940);
US_FN(variant_next, 0x8057A998);
US_FN(empty_handler_b, 0x8057A9FC);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr global<int16_t> variant{0x8057FB60};
constexpr global<uint8_t> variant_model{0x8057FB61};
constexpr global<float> variant_depth_scale{0x8057FB64};
constexpr uint32_t variant_caption = 0x8057FC90;
constexpr uint32_t variant_sprites = 0x805812F0;
constexpr uint32_t variant_handlers = 0x80581364;
} // namespace us::expansion::ram

// Section 64: the two text-entry stages of the creation flow (T1: 8 cells, T2: 12 cells).
namespace us::expansion::fn {
US_FN(enter_text_stage_t1, 0x805783DC);
US_FN(init_text_stage_t1, 0x80578414);
US_FN(load_text_field_t1, 0x80578498);
US_FN(backup_text_field_t1, 0x805784F0);
US_FN(store_text_field_t1, 0x80578528);
US_FN(store_text_field_each_frame_t1, 0x805785C8);
US_FN(text_stage_frame_step_t1, 0x80578560);
US_FN(dispatch_text_input_0_t1, 0x80578600);
US_FN(dispatch_text_input_1_t1, 0x8057899C);
US_FN(dispatch_text_input_2_t1, 0x80578A14);
US_FN(dispatch_text_input_3_t1, 0x80578B1C);
US_FN(dispatch_text_input_4_t1, 0x80578C24);
US_FN(dispatch_text_input_5_t1, 0x80578D20);
US_FN(dispatch_text_input_6_t1, 0x80578E38);
US_FN(dispatch_text_input_7_t1, 0x80578E7C);
US_FN(text_button_accept_t1, 0x80578634);
US_FN(text_buttons_up_t1, 0x80578A68);
US_FN(text_buttons_down_t1, 0x80578B70);
US_FN(text_buttons_left_t1, 0x80578C78);
US_FN(text_buttons_right_t1, 0x80578D74);
US_FN(type_grid_character_t1, 0x80578780);
US_FN(text_backspace_t1, 0x805789D8);
US_FN(text_grid_up_t1, 0x80578ABC);
US_FN(text_grid_down_t1, 0x80578BC4);
US_FN(text_grid_left_t1, 0x80578CC0);
US_FN(text_grid_right_t1, 0x80578DC8);
US_FN(text_insert_blank_t1, 0x80578EB8);
US_FN(text_cursor_left_t1, 0x80578F5C);
US_FN(text_cursor_right_t1, 0x80578F98);
US_FN(text_jump_to_accept_t1, 0x80578FD4);
US_FN(init_text_stage_caption_t1, 0x80577EF4);
US_FN(step_text_stage_caption_t1, 0x80577F30);
US_FN(set_text_button_colour_t1, 0x80577F88);
US_FN(step_text_button_t1, 0x80577FD4);
US_FN(highlight_text_button_t1, 0x80578024);
US_FN(step_text_grid_element_t1, 0x8057808C);
US_FN(step_text_cursor_t1, 0x80578124);
US_FN(step_grid_cursor_t1, 0x805781A8);
US_FN(place_grid_cursor_t1, 0x80578254);
US_FN(step_text_field_element_t1, 0x80578340);
US_FN(restore_text_field_t1, 0x8057872C);
US_FN(enter_text_grid_t1, 0x80577DD0);
US_FN(current_text_grid_t1, 0x80577E9C);
US_FN(enter_text_stage_t2, 0x80579618);
US_FN(init_text_stage_t2, 0x80579650);
US_FN(load_text_field_t2, 0x805796D4);
US_FN(backup_text_field_t2, 0x8057972C);
US_FN(store_text_field_t2, 0x80579764);
US_FN(store_text_field_each_frame_t2, 0x80579828);
US_FN(text_stage_frame_step_t2, 0x8057979C);
US_FN(dispatch_text_input_0_t2, 0x80579A68);
US_FN(dispatch_text_input_1_t2, 0x80579DE8);
US_FN(dispatch_text_input_2_t2, 0x80579E80);
US_FN(dispatch_text_input_3_t2, 0x80579F88);
US_FN(dispatch_text_input_4_t2, 0x8057A090);
US_FN(dispatch_text_input_5_t2, 0x8057A184);
US_FN(dispatch_text_input_6_t2, 0x8057A294);
US_FN(dispatch_text_input_7_t2, 0x8057A2D8);
US_FN(text_button_accept_t2, 0x80579A9C);
US_FN(text_buttons_up_t2, 0x80579ED4);
US_FN(text_buttons_down_t2, 0x80579FDC);
US_FN(text_buttons_left_t2, 0x8057A0E4);
US_FN(text_buttons_right_t2, 0x8057A1D8);
US_FN(type_grid_character_t2, 0x80579BCC);
US_FN(text_backspace_t2, 0x80579E24);
US_FN(text_grid_up_t2, 0x80579F28);
US_FN(text_grid_down_t2, 0x8057A030);
US_FN(text_grid_left_t2, 0x8057A124);
US_FN(text_grid_right_t2, 0x8057A224);
US_FN(text_insert_blank_t2, 0x8057A314);
US_FN(text_cursor_left_t2, 0x8057A3B8);
US_FN(text_cursor_right_t2, 0x8057A3F4);
US_FN(text_jump_to_accept_t2, 0x8057A430);
US_FN(init_text_stage_caption_t2, 0x80579130);
US_FN(step_text_stage_caption_t2, 0x8057916C);
US_FN(set_text_button_colour_t2, 0x805791C4);
US_FN(step_text_button_t2, 0x80579210);
US_FN(highlight_text_button_t2, 0x80579260);
US_FN(step_text_grid_element_t2, 0x805792C8);
US_FN(step_text_cursor_t2, 0x80579360);
US_FN(step_grid_cursor_t2, 0x805793E4);
US_FN(place_grid_cursor_t2, 0x80579490);
US_FN(step_text_field_element_t2, 0x8057957C);
US_FN(restore_text_field_t2, 0x80579B78);
US_FN(enter_text_grid_t2, 0x80579010);
US_FN(current_text_grid_t2, 0x805790DC);
US_FN(empty_handler_c, 0x805789D0);
US_FN(empty_handler_d, 0x80578E28);
US_FN(empty_handler_e, 0x80578E30);
US_FN(empty_handler_f, 0x80578E6C);
US_FN(empty_handler_g, 0x80578E74);
US_FN(empty_handler_h, 0x80578EB0);
US_FN(empty_handler_i, 0x80579004);
US_FN(empty_handler_j, 0x80579E1C);
US_FN(empty_handler_k, 0x8057A284);
US_FN(empty_handler_l, 0x8057A28C);
US_FN(empty_handler_m, 0x8057A2C8);
US_FN(empty_handler_n, 0x8057A2D0);
US_FN(empty_handler_o, 0x8057A30C);
US_FN(empty_handler_p, 0x8057A460);
US_FN(move_text_cursor_12, 0x805798F0);
US_FN(delete_text_cell_12, 0x805799F8);
US_FN(backspace_text_12, 0x80579938);
US_FN(text_field_is_blank_12, 0x80579860);
} // namespace us::expansion::fn

// Section 64: the two-way choice stage of the creation flow.
namespace us::expansion::fn {
US_FN(init_choice_caption, 0x8057E610);
US_FN(choice_caption_step, 0x8057E64C);
US_FN(choice_mark_step, 0x8057E6A4);
US_FN(show_choice_mark, 0x8057E6DC);
US_FN(show_choice_text, 0x8057E710);
US_FN(choice_text_step, 0x8057E780);
US_FN(choice_stage_entry, 0x8057E7F8);
US_FN(restore_choice, 0x8057E830);
US_FN(store_choice, 0x8057E858);
US_FN(choice_stage_frame, 0x8057E870);
US_FN(confirm_stage_choice, 0x8057E8D4);
US_FN(choice_back, 0x8057E900);
US_FN(choice_set_0, 0x8057E91C);
US_FN(choice_set_1, 0x8057E954);
US_FN(choice_no_action, 0x8057E990);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr global<int16_t> choice{0x8057FBF0};
constexpr uint32_t choice_caption = 0x8057FD78;
constexpr uint32_t choice_texts[] = {0x8057FD8C, 0x8057FD9C};
constexpr uint32_t choice_sprites = 0x80581E0C;
constexpr uint32_t choice_handlers = 0x80581E90;
} // namespace us::expansion::ram

// Section 64: the number-wheel stage of the creation flow.
namespace us::expansion::fn {
US_FN(init_number_caption, 0x8057DBE0);
US_FN(number_caption_step, 0x8057DC1C);
US_FN(step_start_screen_wheel, 0x8057DC74);
US_FN(show_wheel_digit, 0x8057DE6C);
US_FN(wheel_digit, 0x8057DED0);
US_FN(place_wheel_sprite, 0x8057DF2C);
US_FN(place_wheel_sprite_at, 0x8057DF4C);
US_FN(number_digit, 0x8057DF9C);
US_FN(number_mark_step, 0x8057E080);
US_FN(show_number_mark, 0x8057E0B8);
US_FN(number_text_step, 0x8057E100);
US_FN(number_stage_entry, 0x8057E214);
US_FN(restore_number, 0x8057E268);
US_FN(store_number, 0x8057E29C);
US_FN(number_stage_frame, 0x8057E2B4);
US_FN(number_confirm, 0x8057E318);
US_FN(number_back, 0x8057E344);
US_FN(number_up_1, 0x8057E360);
US_FN(number_down_1, 0x8057E3B0);
US_FN(number_no_action_1, 0x8057E400);
US_FN(number_no_action_2, 0x8057E408);
US_FN(number_down_5, 0x8057E410);
US_FN(number_up_5, 0x8057E47C);
US_FN(number_no_action_3, 0x8057E4E8);
US_FN(raise_digit_flags, 0x8057E4F0);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr global<int16_t> number{0x8057FBE0};
constexpr global<int16_t> number_shown{0x8057FBE2};
constexpr global_array<uint8_t, 3> number_text{0x8057FD6C};
constexpr global_array<uint8_t, 3> number_character_bases{0x8057FD60};
constexpr uint32_t number_caption = 0x8057FD4C;
constexpr uint32_t number_sprites = 0x80581C28;
constexpr uint32_t number_handlers = 0x80581CC0;
constexpr global_array<uint32_t, 3> digit_up_flags{0x80581CE8};
constexpr global_array<uint32_t, 3> digit_down_flags{0x80581CF4};
constexpr uint32_t wheel_sprites = 9;
constexpr uint32_t wheel_positions = 0x80581B2C;
constexpr uint32_t wheel_roll_up_middle = 0x80581A70;
constexpr uint32_t wheel_roll_up = 0x80581A90;
constexpr uint32_t wheel_roll_down_middle = 0x80581AA8;
constexpr uint32_t wheel_roll_down = 0x80581AC8;
// The engine library's clip-window entries, 16 bytes of halfwords {x, y, width, height}.
constexpr uint32_t clip_windows = 0x8013EE64;
constexpr uint32_t clip_window_bytes = 16;
} // namespace us::expansion::ram

// Section 64: the scrolling-list stage of the creation flow.
namespace us::expansion::fn {
US_FN(init_list_caption, 0x8057D490);
US_FN(list_caption_step, 0x8057D4CC);
US_FN(list_chosen_item, 0x8057D524);
US_FN(list_stage_cursor_step, 0x8057D554);
US_FN(place_list_cursor, 0x8057D58C);
US_FN(list_row_step, 0x8057D5F8);
US_FN(show_list_row_item, 0x8057D694);
US_FN(list_row_item, 0x8057D6FC);
US_FN(place_list_row, 0x8057D73C);
US_FN(place_list_row_sprite, 0x8057D75C);
US_FN(list_scroll_mark_step, 0x8057D7AC);
US_FN(show_list_scroll_mark, 0x8057D804);
US_FN(show_list_image, 0x8057D828);
US_FN(list_image_step, 0x8057D8AC);
US_FN(list_stage_entry, 0x8057D924);
US_FN(restore_list_window, 0x8057D978);
US_FN(store_list_item, 0x8057D9D0);
US_FN(list_stage_frame, 0x8057D9F8);
US_FN(list_confirm, 0x8057DA5C);
US_FN(list_back, 0x8057DA88);
US_FN(list_up, 0x8057DAA4);
US_FN(list_down, 0x8057DB28);
US_FN(list_no_action_1, 0x8057DBB4);
US_FN(list_no_action_2, 0x8057DBBC);
US_FN(list_no_action_3, 0x8057DBC4);
US_FN(list_no_action_4, 0x8057DBCC);
US_FN(list_no_action_5, 0x8057DBD4);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t list_items = 11;
constexpr global<uint8_t> list_top{0x8057FBD0};
constexpr global<uint8_t> list_row{0x8057FBD1};
constexpr uint32_t list_caption = 0x8057FD38;
constexpr uint32_t list_sprites = 0x80581978;
constexpr uint32_t list_handlers = 0x80581A28;
constexpr global_array<uint8_t, list_items> list_restore_row{0x80581A10};
constexpr global_array<uint8_t, list_items> list_restore_top{0x80581A1C};
// Row slots: the row above the window, the six visible rows and the row below.
constexpr uint32_t list_row_slots = 8;
constexpr uint32_t list_row_positions = 0x8058187C;
constexpr global_array<uint32_t, list_items> list_small_images{0x80580050};
constexpr global_array<uint32_t, list_items> list_large_images{0x804E8320};
constexpr uint32_t list_scroll_up_script = 0x80581814;
constexpr uint32_t list_scroll_down_script = 0x80581834;
} // namespace us::expansion::ram

// Section 64: the summary stage of the creation flow.
namespace us::expansion::fn {
US_FN(summary_caption_step, 0x8057E9A0);
US_FN(init_summary_caption, 0x8057E9F8);
US_FN(summary_item_step, 0x8057EA48);
US_FN(summary_cursor_step, 0x8057EAA0);
US_FN(place_summary_cursor, 0x8057EAD8);
US_FN(show_summary_view_mark, 0x8057EB58);
US_FN(summary_view_mark_step, 0x8057EBA8);
US_FN(show_summary_image, 0x8057EC18);
US_FN(show_summary_item_sprite, 0x8057EC74);
US_FN(show_summary_text_1, 0x8057ECFC);
US_FN(show_summary_text_2, 0x8057ED68);
US_FN(create_summary_object, 0x8057EDD4);
US_FN(summary_model_sprite_step, 0x8057EE40);
US_FN(setup_summary_model, 0x8057EE98);
US_FN(show_summary_view, 0x8057EFD4);
US_FN(summary_model_step, 0x8057F0D0);
US_FN(show_summary_list_item, 0x8057F13C);
US_FN(show_summary_number, 0x8057F1A4);
US_FN(show_summary_choice, 0x8057F268);
US_FN(summary_stage_entry, 0x8057F2DC);
US_FN(reset_summary_answer, 0x8057F33C);
US_FN(reset_summary_scene, 0x8057F354);
US_FN(summary_stage_frame, 0x8057F390);
US_FN(summary_confirm, 0x8057F3F4);
US_FN(summary_no_action_1, 0x8057F460);
US_FN(summary_answer_1_side, 0x8057F468);
US_FN(summary_answer_0_side, 0x8057F4C8);
US_FN(summary_view_previous, 0x8057F524);
US_FN(summary_view_next, 0x8057F5A4);
US_FN(summary_no_action_2, 0x8057F628);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr global<int8_t> summary_answer{0x8057FC00};
constexpr global<uint8_t> summary_view{0x8057FC01};
constexpr uint32_t summary_caption = 0x8057FDAC;
constexpr uint32_t summary_sprites = 0x80582090;
constexpr uint32_t summary_handlers = 0x80582148;
constexpr uint32_t summary_cursor_positions = 0x80581F08;
} // namespace us::expansion::ram

// Section 64: the preset-browsing stage of the creation flow, and section 62's text routines it
// uses.
namespace us::expansion::fn {
US_FN(preset_caption_step, 0x8057C690);
US_FN(init_preset_caption, 0x8057C6E8);
US_FN(show_preset_view_mark, 0x8057C724);
US_FN(preset_view_mark_step, 0x8057C774);
US_FN(show_preset_image, 0x8057C7E4);
US_FN(preset_cursor_step, 0x8057C880);
US_FN(place_preset_cursor, 0x8057C8F0);
US_FN(apply_preset_to_model, 0x8057C93C);
US_FN(show_preset_on_model, 0x8057CA6C);
US_FN(preset_model_step, 0x8057CF18);
US_FN(setup_preset_model, 0x8057CFA8);
US_FN(preset_stage_entry, 0x8057D040);
US_FN(reset_preset_cursor, 0x8057D088);
US_FN(store_preset_order, 0x8057D094);
US_FN(shuffle_preset_order, 0x8057D0CC);
US_FN(compare_texts_folded, 0x8057D15C);
US_FN(preset_stage_frame, 0x8057D250);
US_FN(preset_confirm, 0x8057D2B4);
US_FN(preset_back, 0x8057D2E8);
US_FN(preset_previous, 0x8057D304);
US_FN(preset_next, 0x8057D35C);
US_FN(preset_view_previous, 0x8057D3C0);
US_FN(preset_view_next, 0x8057D420);
US_FN(preset_no_action, 0x8057D488);
US_FN(game_text_length, 0x80416B18);
US_FN(copy_game_text, 0x80416B5C);
US_FN(compare_game_texts, 0x80416C88);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t presets = 6;
constexpr uint32_t preset_places = 5;
constexpr global<uint8_t> preset_cursor{0x8057FBB0};
constexpr global<uint8_t> preset_view{0x8057FBB1};
constexpr global_array<uint8_t, presets> preset_order{0x805826C0};
constexpr global_array<uint8_t, presets> preset_shown_values{0x805826C6};
constexpr global<uint8_t> preset_shown_level{0x805826CC};
constexpr global<uint8_t> preset_variant{0x805826CD};
constexpr uint32_t preset_sprites = 0x8058171C;
constexpr uint32_t preset_handlers = 0x80581794;
constexpr uint32_t preset_cursor_positions = 0x80581708;
constexpr uint32_t preset_image_positions = 0x805816D4;
constexpr uint32_t preset_caption = 0x8057FD1C;
constexpr uint32_t preset_images = 0x804EE6DC;
constexpr uint32_t preset_values = 0x804EE934;
constexpr uint32_t preset_value_bytes = 15;
constexpr uint32_t substitution_to = 0x804EDF40;
constexpr uint32_t substitution_from = 0x804EDF60;
constexpr uint32_t substitution_pairs = 32;
} // namespace us::expansion::ram

// Section 64: the appearance-value stage of the creation flow.
namespace us::expansion::fn {
US_FN(show_appearance_caption, 0x8057AA10);
US_FN(appearance_caption_step, 0x8057AAA8);
US_FN(place_appearance_cursor, 0x8057AB20);
US_FN(appearance_cursor_step, 0x8057AB6C);
US_FN(show_appearance_cursor_mark, 0x8057ABDC);
US_FN(appearance_cursor_mark_step, 0x8057AC2C);
US_FN(show_appearance_page_mark, 0x8057AC9C);
US_FN(appearance_page_mark_step, 0x8057ACEC);
US_FN(show_appearance_row_mark, 0x8057AD5C);
US_FN(appearance_row_mark_step, 0x8057ADC8);
US_FN(show_appearance_level_tens, 0x8057AE38);
US_FN(appearance_level_tens_step, 0x8057AEC4);
US_FN(show_appearance_level_units, 0x8057AF34);
US_FN(appearance_level_units_step, 0x8057AFC8);
US_FN(show_appearance_first_label, 0x8057B038);
US_FN(appearance_first_label_step, 0x8057B080);
US_FN(show_appearance_first_tens, 0x8057B0F0);
US_FN(appearance_first_tens_step, 0x8057B1CC);
US_FN(show_appearance_first_units, 0x8057B23C);
US_FN(appearance_first_units_step, 0x8057B328);
US_FN(show_appearance_second_label, 0x8057B398);
US_FN(appearance_second_label_step, 0x8057B3E0);
US_FN(show_appearance_second_tens, 0x8057B450);
US_FN(appearance_second_tens_step, 0x8057B52C);
US_FN(show_appearance_second_units, 0x8057B59C);
US_FN(appearance_second_units_step, 0x8057B688);
US_FN(apply_appearance_to_model, 0x8057B6F8);
US_FN(appearance_model_step, 0x8057B858);
US_FN(setup_appearance_model, 0x8057BA48);
US_FN(appearance_stage_entry, 0x8057BB0C);
US_FN(load_appearance_values, 0x8057BB4C);
US_FN(store_appearance_values, 0x8057BC94);
US_FN(appearance_stage_frame, 0x8057BD68);
US_FN(appearance_confirm, 0x8057BDCC);
US_FN(appearance_back, 0x8057BE5C);
US_FN(appearance_cursor_up, 0x8057BEBC);
US_FN(appearance_cursor_down, 0x8057BF28);
US_FN(appearance_value_down, 0x8057BF8C);
US_FN(appearance_value_up, 0x8057C2B4);
US_FN(appearance_row_previous, 0x8057C5F0);
US_FN(appearance_row_next, 0x8057C630);
US_FN(appearance_no_action, 0x8057C680);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t appearance_values = 12;
constexpr global_array<uint8_t, appearance_values> appearance_working{0x805826A0};
constexpr global<uint8_t> appearance_level{0x805826AC};
constexpr global<uint8_t> appearance_cursor{0x805826AD};
constexpr global<uint8_t> appearance_row{0x805826AE};
constexpr global<uint8_t> appearance_page{0x805826AF};
constexpr global<uint8_t> appearance_variant{0x805826B1};
constexpr global<int16_t> appearance_angle{0x805826B4};
constexpr uint32_t appearance_sprites = 0x80581564;
constexpr uint32_t appearance_cursor_positions = 0x80581400;
constexpr global_array<uint8_t, 4> appearance_variants{0x80581618};
constexpr uint32_t appearance_handlers = 0x8058161C;
constexpr uint32_t appearance_captions[] = {0x8057FCA4, 0x8057FCD0, 0x8057FCFC};
constexpr global<uint8_t> appearance_scene_kept{0x8057FBA0};
constexpr global<uint16_t> controller_1_held{0x8013DF36};
} // namespace us::expansion::ram

// Section 62: the career record's calendar and flags, the hub record, the fade level of the
// career screens, and the career's value changes and attribute levels.
namespace us::expansion::fn {
US_FN(place_by_parameter_a, 0x80410250);
US_FN(place_by_parameter_b, 0x80410294);
US_FN(set_level_image_a, 0x804102DC);
US_FN(set_level_image_b, 0x80410338);
US_FN(get_display_level, 0x80410394);
US_FN(play_sound_330, 0x804103CC);
US_FN(show_if_parameter_zero, 0x804103EC);
US_FN(set_hub_byte_4e, 0x80410428);
US_FN(setup_number_test_screen, 0x80410440);
US_FN(step_number_test_screen, 0x8041048C);
US_FN(init_hub_record, 0x80410510);
US_FN(copy_name_to_hub_record, 0x804105EC);
US_FN(copy_second_name_to_hub_record, 0x80410768);
US_FN(empty_8041168C, 0x8041168C);
US_FN(empty_80412840, 0x80412840);
US_FN(empty_80412848, 0x80412848);
US_FN(empty_80413D18, 0x80413D18);
US_FN(empty_80413D20, 0x80413D20);
US_FN(return_minus_2, 0x80413D8C);
US_FN(roll_statistics, 0x80413DD4);
US_FN(get_pad_a19c, 0x80413F1C);
US_FN(get_pad_a198, 0x80413F34);
US_FN(set_hub_byte_46, 0x80413F4C);
US_FN(set_hub_byte_58, 0x80413F5C);
US_FN(get_career_fade_level, 0x80413F6C);
US_FN(set_fade_level_full, 0x80413F7C);
US_FN(set_fade_level, 0x80413F98);
US_FN(fade_level_down, 0x80413FA8);
US_FN(fade_level_up, 0x80413FFC);
US_FN(set_alpha_from_fade, 0x80414060);
US_FN(set_fade_draw_mode, 0x80414090);
US_FN(step_fade_mode_sprite, 0x804140F4);
US_FN(step_fade_sprite_128, 0x8041412C);
US_FN(step_fade_sprite_160, 0x80414164);
US_FN(step_fade_sprite_255, 0x8041419C);
US_FN(set_match_kind_8012befc, 0x804141E4);
US_FN(get_team_byte1_for_position, 0x80414288);
US_FN(func_804142D0_ovl_519050, 0x804142D0);
US_FN(text_for_opcode_82, 0x804143B8);
US_FN(career_flag_71_clear, 0x804144E8);
US_FN(career_flag_72_clear, 0x80414508);
US_FN(get_career_week, 0x80414528);
US_FN(get_career_month, 0x80414538);
US_FN(get_career_year, 0x80414548);
US_FN(get_month_phase, 0x80414558);
US_FN(advance_week, 0x804145B0);
US_FN(set_hub_half_5a, 0x80414698);
US_FN(func_804146AC_ovl_519050, 0x804146AC);
US_FN(apply_career_changes, 0x8041504C);
US_FN(func_804153C8_ovl_519050, 0x804153C8);
US_FN(attribute_level_by_tens, 0x80415448);
US_FN(attribute_level_by_curve, 0x804154B0);
US_FN(take_level_change_sign, 0x804155A0);
US_FN(clamp_values_by_table, 0x80415634);
US_FN(clear_level_signs, 0x80418DF0);
US_FN(cache_level_signs, 0x80418E14);
US_FN(get_level_sign, 0x80418E5C);
US_FN(start_attribute_panel, 0x804199AC);
US_FN(start_notice_panel, 0x80419C6C);
US_FN(start_calendar_panel, 0x80419FBC);
US_FN(set_window_kind, 0x8041A000);
US_FN(window_sprite_task, 0x8041A320);
US_FN(menu_sprite_task, 0x8041A400);
US_FN(menu_frame_task, 0x8041B63C);
US_FN(init_hub_menu, 0x8041B678);
US_FN(init_emblem_slot, 0x8041B7F0);
US_FN(emblem_task, 0x8041B9B8);
US_FN(init_speaker_slot, 0x8041BA30);
US_FN(next_speaker, 0x8041BA98);
US_FN(prev_speaker, 0x8041BAE4);
US_FN(speaker_icon_task, 0x8041BE34);
US_FN(init_name_slot, 0x8041BE70);
US_FN(set_name_speaker, 0x8041BEC4);
US_FN(name_plate_task, 0x8041C0D0);
US_FN(init_backdrop, 0x8041C110);
US_FN(backdrop_task, 0x8041C74C);
US_FN(start_album_launcher, 0x8041E0CC);
US_FN(start_settings_launcher, 0x8041F0EC);
US_FN(start_report_panel, 0x8041F64C);
} // namespace us::expansion::fn

// Section 62: the notice icons and the calendar panel of the career main screen.
namespace us::expansion::fn {
US_FN(set_notice_icon_a, 0x804199F0);
US_FN(step_notice_icon_a, 0x80419A48);
US_FN(step_notice_icon_b, 0x80419A9C);
US_FN(set_notice_icon_b, 0x80419AF0);
US_FN(step_notice_icon_c, 0x80419B48);
US_FN(set_notice_icon_c, 0x80419B9C);
US_FN(get_notice_value, 0x80419C14);
US_FN(step_notice_watch, 0x80419C24);
US_FN(idle_step_80419CA0, 0x80419CA0);
US_FN(step_fade_mode_a, 0x80419CB0);
US_FN(set_year_image, 0x80419CE8);
US_FN(step_year_sprite, 0x80419D30);
US_FN(set_month_image, 0x80419D84);
US_FN(step_month_sprite, 0x80419DC0);
US_FN(step_fade_mode_b, 0x80419E14);
US_FN(set_week_image, 0x80419E4C);
US_FN(step_week_sprite, 0x80419E94);
US_FN(step_fade_mode_c, 0x80419EE8);
US_FN(step_calendar_panel, 0x80419F20);
US_FN(idle_step_80419FF0, 0x80419FF0);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// Entries of image list 85 by notice value.
constexpr uint32_t notice_pictures = 0x80428424;
// 1 only in the frame in which the calendar turns over.
constexpr global<uint8_t> calendar_turn_over{0x80428460};
constexpr uint32_t year_turn_script = 0x80428464;
constexpr uint32_t month_turn_script = 0x8042847C;
constexpr uint32_t week_turn_script = 0x804284A8;
constexpr uint32_t notice_sprite_definition = 0x8042B53C;
// Entries of image list 119 by year and by week.
constexpr uint32_t year_images = 0x8042B584;
constexpr uint32_t week_images = 0x8042B5F0;
constexpr uint32_t calendar_sprite_definition = 0x8042B618;
constexpr uint32_t calendar_turn_motion = 0x8042B660;
} // namespace us::expansion::ram

// Section 62: the album panel, its lists and pages, and its sprites.
namespace us::expansion::fn {
US_FN(build_album_list_a, 0x8041C790);
US_FN(get_album_a, 0x8041C820);
US_FN(build_album_list_b, 0x8041C83C);
US_FN(get_album_b, 0x8041C8CC);
US_FN(build_album_list_c, 0x8041C8E8);
US_FN(get_album_c, 0x8041C95C);
US_FN(build_album_list_d, 0x8041C978);
US_FN(get_album_d, 0x8041CA08);
US_FN(start_stat_bar_script, 0x8041CA24);
US_FN(step_album_fade_176, 0x8041CA78);
US_FN(step_album_page0_only, 0x8041CAB0);
US_FN(set_position_group_palette, 0x8041CB00);
US_FN(init_position_text, 0x8041CB34);
US_FN(step_text_until_close, 0x8041CBDC);
US_FN(init_team_text, 0x8041CC34);
US_FN(step_text_until_close_b, 0x8041CCDC);
US_FN(init_second_name_text, 0x8041CD34);
US_FN(step_text_until_close_c, 0x8041CDBC);
US_FN(set_grade_image, 0x8041CE14);
US_FN(step_album_zoom_frame, 0x8041CE58);
US_FN(func_8041CE90_ovl_519050, 0x8041CE90);
US_FN(step_album_zoom_panel, 0x8041CF9C);
US_FN(func_8041CFE0_ovl_519050, 0x8041CFE0);
US_FN(step_album_fade_by_state, 0x8041D0EC);
US_FN(step_album_cursor, 0x8041D148);
US_FN(start_album_cursor_script, 0x8041D1CC);
US_FN(step_album_slot, 0x8041D228);
US_FN(func_8041D26C_ovl_519050, 0x8041D26C);
US_FN(set_album_icon_page1, 0x8041D390);
US_FN(set_album_icon_page2, 0x8041D410);
US_FN(set_album_icon_c, 0x8041D490);
US_FN(set_album_icon_b, 0x8041D510);
US_FN(place_album_slot, 0x8041D598);
US_FN(place_album_slot_at, 0x8041D5B8);
US_FN(step_album_fade_255, 0x8041D600);
US_FN(step_album_fade_127, 0x8041D638);
US_FN(set_album_page_palette, 0x8041D694);
US_FN(step_album_page_palette, 0x8041D6C8);
US_FN(step_album_page_title, 0x8041D700);
US_FN(set_album_page_title, 0x8041D744);
US_FN(step_album_fade_in, 0x8041D778);
US_FN(step_album_input, 0x8041D7C8);
US_FN(func_8041D99C_ovl_519050, 0x8041D99C);
US_FN(pick_by_compare, 0x8041DAD4);
US_FN(func_8041DAFC_ovl_519050, 0x8041DAFC);
US_FN(clamp_album_zoom, 0x8041DBC8);
US_FN(func_8041DC00_ovl_519050, 0x8041DC00);
US_FN(func_8041DD18_ovl_519050, 0x8041DD18);
US_FN(get_album_blank_text, 0x8041DEB8);
US_FN(get_album_text_a, 0x8041DEC8);
US_FN(get_album_text_b, 0x8041DEE4);
US_FN(get_album_text_c, 0x8041DF00);
US_FN(get_album_text_d, 0x8041DF1C);
US_FN(step_album_fade_out, 0x8041DF38);
US_FN(step_album_close, 0x8041DFCC);
US_FN(step_album_launcher, 0x8041DFF0);
US_FN(idle_step_8041E100, 0x8041E100);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// The script shown when nothing is zoomed, then the description scripts of lists A, B, C, D.
constexpr uint32_t album_blank_text = 0x804271A8;
constexpr uint32_t album_texts_a = 0x804271AC;
constexpr uint32_t album_texts_b = 0x8042720C;
constexpr uint32_t album_texts_c = 0x80427290;
constexpr uint32_t album_texts_d = 0x80427314;
constexpr uint32_t album_stat_bar_script = 0x80428BD8;
constexpr uint32_t album_cursor_script = 0x80428C04;
constexpr uint32_t album_empty_cursor_script = 0x80428C1C;
// Bytes by page: palette code (bank 112) and title image (group 95).
constexpr uint32_t album_page_palettes = 0x80428C28;
constexpr uint32_t album_page_titles = 0x80428C38;
// The page (0 the summary, 1..12), the four lists' counts, their slots, the slot cursor and
// the zoom.
constexpr global<uint8_t> album_page{0x80428BD0};
constexpr global<uint8_t> album_count_a{0x80428BD1};
constexpr global<uint8_t> album_count_b{0x80428BD2};
constexpr global<uint8_t> album_count_c{0x80428BD3};
constexpr global<uint8_t> album_count_d{0x80428BD4};
constexpr uint32_t album_list_a = 0x8042E050;
constexpr uint32_t album_list_b = 0x8042E056;
constexpr uint32_t album_list_c = 0x8042E076;
constexpr uint32_t album_list_d = 0x8042E096;
constexpr global<uint8_t> album_cursor{0x8042E0A9};
constexpr global<uint8_t> album_zoom{0x8042E0AA};
// Kind of each list-B entry (its icon's palette code).
constexpr uint32_t album_b_kinds = 0x8042CB88;
// Palette codes (bank 112) by the career player's position group.
constexpr uint32_t position_group_palettes = 0x8042CC88;
// Icon images (group 95) of the entries of lists D, A, C and B.
constexpr uint32_t album_icons_d = 0x8042CF38;
constexpr uint32_t album_icons_a = 0x8042CF4C;
constexpr uint32_t album_icons_c = 0x8042CF64;
constexpr uint32_t album_icons_b = 0x8042CF84;
// {s16 x, s16 y} of each of the six slots.
constexpr uint32_t album_slot_positions = 0x8042CFA4;
constexpr uint32_t album_panel_definition = 0x8042D078;
constexpr uint32_t album_launcher_definition = 0x8042D258;
// The sprite definitions of the other panels: the settings panel's launcher and panel, the
// report panel's launcher and panel, and the root of the attribute panel's tree.
constexpr uint32_t settings_launcher_definition = 0x8042D5F0;
constexpr uint32_t settings_panel_definition = 0x8042D53C;
constexpr uint32_t report_launcher_definition = 0x8042D814;
constexpr uint32_t report_panel_definition = 0x8042D7AC;
constexpr uint32_t attribute_panel_definition = 0x8042B464;
// The match menu screen's page panel: its launcher and the page it opens.
constexpr uint32_t page_definition = 0x8042DDDC;
constexpr uint32_t page_launcher_definition = 0x8042DE04;
} // namespace us::expansion::ram

namespace us::expansion::ram {
// Globals of the mode behind the career record.
constexpr global<uint16_t> script_random{0x8012BEF8};
constexpr global<uint8_t> fade_busy{0x8012BF68};
constexpr global<int16_t> fade_level{0x8012BF6A};
// Section 62's tables.
// The file-load lists of the career screens, the word tables of the stage and variant lists
// (four variants an item), and the item counter of the loading steps.
constexpr uint32_t career_files_base = 0x80421390;
constexpr uint32_t career_files_20000 = 0x80421398;
constexpr uint32_t career_files_40000 = 0x804213A0;
constexpr uint32_t career_files_400000_a = 0x804213A8;
constexpr uint32_t career_files_400000_b = 0x804213B0;
constexpr uint32_t stage_file_lists = 0x80421100;
constexpr uint32_t variant_file_lists = 0x80421150;
constexpr global<uint8_t> loading_item{0x80421920};
// The counter of the counter test screen, 0..25.
constexpr global<int32_t> test_counter{0x80421910};
constexpr uint32_t script_labels = 0x804219E0;
constexpr uint32_t script_variables = 0x80428D00;
constexpr uint32_t limit_table = 0x8042740C;
// Sprite positions chosen by a sprite script's parameter: {s16 x, s16 y} each.
constexpr uint32_t parameter_positions_a = 0x80429CE4;
constexpr uint32_t parameter_positions_b = 0x80429CF4;
// Entries of image list 117 by display level.
constexpr uint32_t level_images_a = 0x80429D2C;
constexpr uint32_t level_images_b = 0x80429D54;
constexpr uint32_t level_curve = 0x8042AAEC;
constexpr uint32_t hub_record_data = 0x8042DE10;
constexpr global_array<int8_t, 25> level_signs{0x8042DE90};
constexpr global<uint32_t> hub_record_pointer{0x8042E0E0};
} // namespace us::expansion::ram

// Section 62: the career player's match record and grades, the week's event draws and the
// dismissal roll, training and the weekly review, and the effects of a career match.
namespace us::expansion::fn {
US_FN(grade_statistic, 0x80415694);
US_FN(grade_fatigue, 0x80415710);
US_FN(fatigue_grade_of, 0x8041573C);
US_FN(build_career_player_data, 0x8041578C);
US_FN(rating_nibble, 0x80415BC0);
US_FN(count_listed_levels, 0x80415D2C);
US_FN(store_career_player, 0x80415DC0);
US_FN(find_formation_slot, 0x804168FC);
US_FN(formation_slot_role, 0x80416A34);
US_FN(formation_slot_group, 0x80416A78);
US_FN(try_week_event, 0x80415EBC);
US_FN(event_chance, 0x80415F80);
US_FN(pick_event_8_to_16, 0x80416078);
US_FN(func_804161EC_ovl_519050, 0x804161EC);
US_FN(pick_event_2_to_6, 0x8041626C);
US_FN(any_flag_2ba_2c4, 0x804162D8);
US_FN(set_pending_event, 0x80416338);
US_FN(flags_290_clear, 0x804163C0);
US_FN(record_flags_290_clear, 0x804163EC);
US_FN(flags_2a0_clear, 0x8041645C);
US_FN(record_flags_2a0_clear, 0x80416488);
US_FN(roll_dismissal, 0x80416504);
US_FN(event_check_dates, 0x8041298C);
US_FN(event_check_season_end, 0x80412A74);
US_FN(event_check_fatigue, 0x80412B40);
US_FN(event_check_value_5e, 0x80412C20);
US_FN(event_check_rated_values, 0x80412CA8);
US_FN(event_check_warning_a, 0x80412DD8);
US_FN(event_check_warning_b, 0x80412E44);
US_FN(event_check_position_offer, 0x80412EA0);
US_FN(set_position_offer, 0x80412FD0);
US_FN(event_check_position_change, 0x804130A8);
// The week flow's steps after the week's event.
// Resolution of the week's menu action and the panel steps.
US_FN(decrement_fatigue, 0x804113E0);
US_FN(func_80411408_ovl_519050, 0x80411408);
US_FN(action_accepted, 0x80411448);
US_FN(start_action_refused, 0x804114BC);
US_FN(training_a_accepted, 0x804114F0);
US_FN(start_training_a_refused, 0x80411538);
US_FN(training_b_accepted, 0x8041156C);
US_FN(start_training_b_refused, 0x804115B4);
US_FN(open_album_panel, 0x804115E8);
US_FN(wait_album_closed, 0x80411694);
US_FN(fade_in_after_album, 0x8041171C);
US_FN(open_report_panel, 0x80411754);
US_FN(wait_report_closed, 0x804117B8);
US_FN(fade_in_after_report, 0x80411814);
US_FN(open_settings_panel, 0x8041184C);
US_FN(wait_settings_closed, 0x804118F4);
US_FN(fade_in_after_settings, 0x80411980);
US_FN(goto_after_action, 0x80411B70);
US_FN(start_training_script, 0x80411B94);
US_FN(start_action_script, 0x80411C54);
// The week flow's steps the action resolution names, and the speaker setter.
// The hub menu's sprites, its steps and its input step.
US_FN(idle_step_8041A434, 0x8041A434);
US_FN(move_menu_cursor_dir, 0x8041AA24);
US_FN(start_item_description, 0x8041AA8C);
US_FN(step_menu_cursor, 0x8041AAC8);
US_FN(place_menu_cursor, 0x8041AAFC);
US_FN(init_menu_row, 0x8041AB50);
US_FN(set_row_image, 0x8041ABBC);
US_FN(set_row_palette, 0x8041ABF8);
US_FN(show_current_menu_list, 0x8041AC60);
US_FN(create_menu_rows, 0x8041ACC0);
US_FN(step_menu_closed, 0x8041AD94);
US_FN(step_menu_finish, 0x8041AE6C);
US_FN(step_menu_show_text, 0x8041AEA4);
US_FN(func_8041AED0_ovl_519050, 0x8041AED0);
US_FN(step_menu_wait_resume, 0x8041B0A4);
US_FN(leave_sub_menu, 0x8041B114);
US_FN(idle_step_8041B670, 0x8041B670);
// The hub menu's record and item lists.
US_FN(get_menu_item_script, 0x8041A440);
US_FN(load_menu_list_1, 0x8041A4B8);
US_FN(load_menu_list_2, 0x8041A4FC);
US_FN(load_menu_list_3, 0x8041A540);
US_FN(copy_menu_list, 0x8041A584);
US_FN(get_menu_list_layout, 0x8041A640);
US_FN(show_menu_list_1, 0x8041A678);
US_FN(show_menu_list_2, 0x8041A6B8);
US_FN(show_menu_list_3, 0x8041A6F8);
US_FN(copy_menu_entries, 0x8041A738);
US_FN(adjust_top_menu, 0x8041A7F0);
US_FN(replace_menu_item_22, 0x8041A958);
US_FN(get_menu_choice, 0x8041A990);
US_FN(menu_not_done, 0x8041A9A0);
US_FN(get_cursor_action, 0x8041A9B8);
US_FN(get_cursor_item, 0x8041A9D4);
US_FN(set_menu_done, 0x8041AA14);
US_FN(get_row_item, 0x8041ABA0);
US_FN(clear_menu_levels, 0x8041AE20);
US_FN(func_8041B164_ovl_519050, 0x8041B164);
US_FN(build_place_list, 0x8041B208);
US_FN(build_menu_list_26, 0x8041B2EC);
US_FN(build_menu_list_37, 0x8041B3FC);
US_FN(get_list_item_word, 0x8041B528);
US_FN(enter_menu_level, 0x8041B540);
US_FN(leave_menu_level, 0x8041B5D0);
US_FN(reset_hub_menu, 0x8041B6A4);
US_FN(visit_menu_lists, 0x8041B730);
US_FN(empty_8041B7DC, 0x8041B7DC);
// Career accessors the menu reads.
US_FN(career_match_attribute_change, 0x80412424);
US_FN(career_match_statistic_change, 0x804124DC);
US_FN(career_match_good, 0x804126C0);
US_FN(change_attribute_by, 0x80412714);
US_FN(evaluate_position_levels, 0x80414850);
US_FN(get_required_level, 0x80414A80);
US_FN(run_training, 0x80414AB4);
US_FN(apply_training, 0x80414AEC);
US_FN(adjust_gain_by_condition, 0x80414D50);
US_FN(adjust_gain_by_flags_290, 0x80414DAC);
US_FN(adjust_gain_by_marks, 0x80414E10);
US_FN(training_gain_bonus_17, 0x80414E60);
US_FN(training_gain_bonus_13, 0x80414EE0);
US_FN(adjust_attribute0_gain, 0x80414F34);
US_FN(apply_training_bonus, 0x80414FA0);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// The position class of the week: 0 attack, 1 defence and midfield, 2 goalkeeper.
constexpr global<uint16_t> week_position_class{0x8012BEFE};
// Front-end kernel data: s16 attribute indices ended by -1, and the formation table (per
// formation 11 slots of 6 bytes: byte 0 the slot group in its low 2 bits, byte 1 the role).
constexpr uint32_t listed_attributes = 0x801E5370;
constexpr uint32_t formation_slots = 0x801E2E94;
// Section 62's tables of the career player's record: u16 position words by position, u16
// badge words, 4-byte look entries.
constexpr global_array<uint16_t, 11> position_words{0x8042AB1C};
constexpr uint32_t badge_words = 0x8042AB34;
constexpr uint32_t look_entries = 0x8042AB48;
// The event draws: u16 base chances by the level of attribute 0, and one signed byte per
// occasion, 19 bytes apart.
constexpr global_array<uint16_t, 17> base_event_chances{0x8042AB54};
constexpr uint32_t occasion_chance_bytes = 0x804272B4;
// Training: rows of 19 signed bytes per training 10..18 (14 attribute gains, then 4 statistic
// changes), the words naming those attributes and statistics; the review's attribute list
// (bytes ended by 0xFF) and the required level by team.
constexpr uint32_t training_gains = 0x80427360;
constexpr global_array<uint32_t, 14> training_attributes{0x8042AA54};
constexpr global_array<uint32_t, 4> training_statistics{0x8042AA8C};
constexpr uint32_t review_attributes = 0x8042AA48;
constexpr uint32_t required_levels = 0x80427190;
// The match code's values of the career player: the match value (0..10) and a second value,
// non-zero for a good match.
constexpr global<int16_t> career_match_value{0x801A6CC4};
constexpr global<uint16_t> career_match_second_value{0x801A6CD8};
// Tables of the match effects by the match value (11 s16 each): the attribute change of
// classes 2 and 1, the statistic change of classes 0, 1 and 2; then the after-match event
// occasion by position class.
constexpr uint32_t match_attribute_change_2 = 0x8042A8A4;
constexpr uint32_t match_attribute_change_1 = 0x8042A8BC;
constexpr uint32_t match_statistic_change_0 = 0x8042A8D4;
constexpr uint32_t match_statistic_change_1 = 0x8042A8EC;
constexpr uint32_t match_statistic_change_2 = 0x8042A900;
constexpr uint32_t after_match_occasions = 0x8042A914;
// The hub menu: its record and the pointer word that reaches it; the source lists, the
// buffers the built sub-lists go into and the words that make them; layout records by layout
// index; description scripts by item and by item variant.
constexpr uint32_t hub_menu_data = 0x8042DEB0;
constexpr global<uint32_t> hub_menu_pointer{0x8042E00C};
constexpr uint32_t top_list_plain = 0x804286D8;
constexpr uint32_t top_list_290 = 0x804286FC;
constexpr uint32_t top_list_2a0 = 0x80428724;
constexpr uint32_t action_0_list = 0x8042873C;
constexpr uint32_t action_0_keeper_list = 0x80428764;
// The place lists by whether any other place is taken and whether one is active.
constexpr uint32_t places_none_no_active = 0x8042878C;
constexpr uint32_t places_some_no_active = 0x804287A8;
constexpr uint32_t places_some_active = 0x804287C8;
constexpr uint32_t places_none_active = 0x804287EC;
constexpr uint32_t action_26_list = 0x8042880C;
constexpr uint32_t action_37_list = 0x80428830;
constexpr uint32_t action_3_list = 0x8042884C;
constexpr uint32_t action_5_list = 0x8042885C;
constexpr uint32_t menu_layouts = 0x80428A44;
constexpr uint32_t action_26_items = 0x80428A68;
constexpr uint32_t action_26_actions = 0x80428A84;
constexpr uint32_t action_37_items = 0x80428AA0;
constexpr uint32_t action_37_actions = 0x80428AB4;
constexpr uint32_t built_list_layouts = 0x80428AC8;
constexpr uint32_t item_scripts = 0x80428560;
constexpr uint32_t item_variant_scripts = 0x8042861C;
constexpr uint32_t item_98_script = 0x8042E59C;
// The action resolution's texts: trainings by id 10..20, activities, and the fixed texts.
constexpr uint32_t training_texts = 0x80421934;
constexpr uint32_t activity_texts = 0x80421960;
constexpr uint32_t action_98_text = 0x8042E140;
constexpr uint32_t action_6_text = 0x8042E184;
constexpr uint32_t action_7_text = 0x8042E188;
constexpr uint32_t action_38_text = 0x8042E1E0;
constexpr uint32_t special_item_text = 0x8042E204;
constexpr uint32_t action_1_text = 0x8042E208;
constexpr uint32_t action_22_text = 0x8042E20C;
constexpr uint32_t action_8_text = 0x8042E210;
constexpr uint32_t action_9_text = 0x8042E214;
constexpr uint32_t action_refused_text = 0x8042E218;
constexpr uint32_t training_a_refused_text = 0x8042E21C;
constexpr uint32_t training_b_refused_text = 0x8042E220;
// The hub menu's sprite data: the two sprite tasks' definitions, the child that carries the
// rows, one row, the opening and closing motions, the level change script, and the image entry
// of each item.
constexpr uint32_t menu_sprite_definition = 0x8042B764;
constexpr uint32_t menu_frame_definition = 0x8042B8B0;
constexpr uint32_t menu_rows_child = 0x8042B844;
constexpr uint32_t menu_row_definition = 0x8042B820;
constexpr uint32_t menu_open_motion = 0x8042B86C;
constexpr uint32_t menu_close_motion = 0x8042B874;
constexpr uint32_t menu_level_script = 0x8042B880;
constexpr uint32_t menu_item_images = 0x8042B7C0;
// The week's event scripts.
constexpr uint32_t date_1093_script = 0x8042E150;
constexpr uint32_t special_week_script = 0x8042E164;
constexpr uint32_t week_report_script = 0x8042E168;
constexpr uint32_t default_week_script = 0x8042E16C;
constexpr uint32_t season_end_odd_script = 0x8042E170;
constexpr uint32_t season_end_even_script = 0x8042E174;
constexpr uint32_t position_offer_script = 0x8042E178;
constexpr uint32_t position_change_script = 0x8042E17C;
constexpr uint32_t tired_script = 0x8042E18C;
constexpr uint32_t fatigue_warning_script = 0x8042E190;
constexpr uint32_t value_low_script = 0x8042E194;
constexpr uint32_t value_warning_script = 0x8042E198;
constexpr uint32_t date_3084_script = 0x8042E280;
// Script words: by rated value (the fourth its own word), by watched value for the two warnings.
constexpr uint32_t rated_value_scripts = 0x804219A8;
constexpr uint32_t warning_a_scripts = 0x804219B8;
constexpr uint32_t warning_b_scripts = 0x804219C8;
// Position bytes of the position change: a five-entry list, then the ten-entry list.
constexpr global_array<uint8_t, 5> change_positions_five{0x8042A91C};
constexpr global_array<uint8_t, 10> change_positions_ten{0x8042A924};
// The match climate by month (rows of 12 entries) and by the career player's team: a value and a
// byte per entry.
constexpr uint32_t climate_values = 0x804298D8;
constexpr uint32_t climate_bytes = 0x80429B68;
constexpr uint32_t climate_row_entries = 12;
} // namespace us::expansion::ram

// Section 62: the further sprite-script callbacks and steps of the career screens.
namespace us::expansion::fn {
US_FN(set_colour_by_parameter, 0x804184D8);
US_FN(func_80418524_ovl_519050, 0x80418524);
US_FN(set_stage_badge_image, 0x804185F0);
US_FN(place_x_by_parameter, 0x80418668);
US_FN(set_image_by_parameter_quarter, 0x8041869C);
US_FN(return_zero_804186F0, 0x804186F0);
US_FN(quarter_of, 0x804186F8);
US_FN(step_slide_in_sprite, 0x80418704);
US_FN(copy_parent_layer_bit, 0x80418760);
US_FN(place_by_parameter_pair, 0x804187A0);
US_FN(set_alpha_by_parameter, 0x804187E4);
US_FN(step_scroll_left_sprite, 0x80418800);
US_FN(point_palette_96_112, 0x804188AC);
US_FN(clear_owner_byte_24, 0x804188D0);
US_FN(step_flag72_sprite, 0x804188E0);
US_FN(place_by_pair_offset, 0x80418AE8);
US_FN(init_bar_sprite, 0x80418CBC);
US_FN(clear_sprite_word30_cb, 0x80418DD0);
} // namespace us::expansion::fn

// Section 62: the settings panel of the career screens and its sprites.
namespace us::expansion::fn {
US_FN(end_unless_settings_mode_2, 0x8041E110);
US_FN(set_settings_help_icon, 0x8041E148);
US_FN(step_settings_help_icon, 0x8041E1D4);
US_FN(set_settings_help_header, 0x8041E218);
US_FN(step_settings_help_header, 0x8041E290);
US_FN(set_settings_help_mark, 0x8041E2D4);
US_FN(step_settings_help_mark, 0x8041E318);
US_FN(init_settings_help_text, 0x8041E35C);
US_FN(step_settings_help_text, 0x8041E3C0);
US_FN(step_settings_value_icon, 0x8041E424);
US_FN(set_settings_value_image, 0x8041E488);
US_FN(step_settings_value_image, 0x8041E510);
US_FN(place_from_table_8042D438, 0x8041E574);
US_FN(step_settings_value_frame, 0x8041E5B8);
US_FN(help_item_above_2, 0x8041E610);
US_FN(set_settings_row, 0x8041E624);
US_FN(set_button_config_image, 0x8041E6DC);
US_FN(set_setting1_image, 0x8041E70C);
US_FN(set_setting2_image, 0x8041E73C);
US_FN(step_settings_row, 0x8041E76C);
US_FN(set_settings_label_palette, 0x8041E7B0);
US_FN(step_settings_label, 0x8041E7F0);
US_FN(step_settings_cursor, 0x8041E828);
US_FN(start_settings_cursor_script, 0x8041E870);
US_FN(set_settings_ok_palette, 0x8041E8D4);
US_FN(place_from_table_8042D530, 0x8041E914);
US_FN(step_settings_ok, 0x8041E958);
US_FN(step_settings_fade_in, 0x8041E990);
US_FN(step_settings_input, 0x8041E9E0);
US_FN(apply_settings, 0x8041ED08);
US_FN(step_settings_fade_out, 0x8041ED94);
US_FN(step_settings_close, 0x8041EE28);
US_FN(step_settings_launcher, 0x8041EE4C);
US_FN(load_settings, 0x8041EEF8);
US_FN(select_help_item_of_row, 0x8041EF40);
US_FN(help_item_row0, 0x8041EFB8);
US_FN(help_item_row1, 0x8041EFCC);
US_FN(help_item_row2, 0x8041EFE4);
US_FN(help_item_prev, 0x8041EFFC);
US_FN(help_item_next, 0x8041F074);
US_FN(idle_step_8041F120, 0x8041F120);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// The settings panel: cursor row (3 = OK), the values of rows 0..2, a byte cleared on opening,
// and the help item 0..40.
constexpr global<uint8_t> settings_cursor{0x80428C50};
constexpr global_array<uint8_t, 3> settings_values{0x80428C54};
constexpr global<uint8_t> settings_byte_57{0x80428C57};
constexpr global<uint8_t> settings_help_item{0x80428C58};
} // namespace us::expansion::ram

// Section 63: the script runner and the text boxes of the career screens.
namespace us::expansion::fn {
US_FN(start_script_runner, 0x804B2480);
US_FN(init_script_runner, 0x804B24A4);
US_FN(clear_script_runner, 0x804B24D8);
US_FN(reset_script_runner, 0x804B2504);
US_FN(set_script_window_style, 0x804B260C);
US_FN(get_script_window_style, 0x804B261C);
US_FN(set_script_pointer, 0x804B262C);
US_FN(start_script, 0x804B263C);
US_FN(next_script_byte, 0x804B2668);
US_FN(yield_script, 0x804B2684);
US_FN(begin_script_wait, 0x804B2698);
US_FN(end_script_wait, 0x804B26B0);
US_FN(script_running, 0x804B26C0);
US_FN(set_script_log_echo, 0x804B26D4);
US_FN(script_log_echo_on, 0x804B26E4);
US_FN(run_script_frame, 0x804B26FC);
US_FN(scroll_script_window, 0x804B282C);
US_FN(func_804B2958_ovl_53AAB0, 0x804B2958);
US_FN(continue_script_opcode, 0x804B2EA8);
US_FN(start_script_text, 0x804B3068);
US_FN(op_text, 0x804B3098);
US_FN(print_text_chars, 0x804B30FC);
US_FN(text_delay_elapsed, 0x804B3418);
US_FN(chars_per_frame, 0x804B3458);
US_FN(a_button_up, 0x804B34D4);
US_FN(not_line_break, 0x804B34F8);
US_FN(measure_word, 0x804B3524);
US_FN(is_break_char, 0x804B35A4);
US_FN(text_new_line, 0x804B3608);
US_FN(text_not_ended, 0x804B3650);
US_FN(op_set_text_speed, 0x804B367C);
US_FN(op_set_text_delay, 0x804B369C);
US_FN(page_prompt_waiting, 0x804B36BC);
US_FN(cont_new_page, 0x804B3758);
US_FN(clear_text_window, 0x804B3798);
US_FN(op_newline, 0x804B37F8);
US_FN(op_clear_window, 0x804B3824);
US_FN(reset_prompt_glyph, 0x804B3840);
US_FN(update_prompt_glyph, 0x804B386C);
US_FN(draw_prompt_glyph, 0x804B3924);
US_FN(clear_prompt_counter, 0x804B3960);
US_FN(op_print_char, 0x804B3970);
US_FN(op_set_backdrop, 0x804B39D8);
US_FN(op_set_speaker, 0x804B3A14);
US_FN(op_text_from_team_table, 0x804B3A5C);
US_FN(op_text_select_66, 0x804B3AF0);
US_FN(op_text_select_82, 0x804B3B30);
US_FN(op_text_table_a, 0x804B3B70);
US_FN(op_text_table_b, 0x804B3BC8);
US_FN(op_set_emblem, 0x804B3C20);
US_FN(op_sound, 0x804B3C58);
US_FN(op_sound_later, 0x804B3C90);
US_FN(op_set_window_kind, 0x804B3D04);
US_FN(op_set_hub_half_5c, 0x804B3D48);
US_FN(fetch_script_u16, 0x804B3D74);
US_FN(op_jump, 0x804B3DA0);
US_FN(op_call, 0x804B3DD8);
US_FN(op_choice, 0x804B3E1C);
US_FN(cont_choice, 0x804B3E50);
US_FN(op_branch_on_choice, 0x804B3FA0);
US_FN(fetch_script_u16_arg, 0x804B400C);
US_FN(read_script_variable, 0x804B402C);
US_FN(write_script_variable, 0x804B4060);
US_FN(func_804B407C_ovl_53AAB0, 0x804B407C);
US_FN(take_branch_imm, 0x804B418C);
US_FN(skip_branch_imm, 0x804B41B8);
US_FN(func_804B41D0_ovl_53AAB0, 0x804B41D0);
US_FN(take_branch_var, 0x804B42EC);
US_FN(skip_branch_var, 0x804B4318);
US_FN(op_set_var_imm, 0x804B4330);
US_FN(op_set_var_var, 0x804B4378);
US_FN(func_804B43D8_ovl_53AAB0, 0x804B43D8);
US_FN(func_804B45B4_ovl_53AAB0, 0x804B45B4);
US_FN(op_print_number, 0x804B478C);
US_FN(op_wait, 0x804B48FC);
US_FN(cont_wait, 0x804B491C);
US_FN(op_window_sprite, 0x804B4A24);
US_FN(op_rumble, 0x804B4A74);
US_FN(op_rumble_b, 0x804B4AB0);
US_FN(op_set_hub_half_5a, 0x804B4AEC);
US_FN(op_set_hub_half_62, 0x804B4B08);
US_FN(op_set_line_width, 0x804B4B34);
US_FN(op_set_8012BB94, 0x804B4B58);
US_FN(op_set_text_box_byte_100e, 0x804B4B84);
US_FN(op_absence_weeks, 0x804B4BC4);
US_FN(adjust_attribute_level, 0x804B4DCC);
US_FN(func_804B4F30_ovl_53AAB0, 0x804B4F30);
US_FN(op_return, 0x804B4FC0);
US_FN(text_auto_mode_off, 0x804B501C);
US_FN(text_box_holder_step, 0x804B5050);
US_FN(create_text_boxes, 0x804B5058);
US_FN(reset_text_boxes, 0x804B50D0);
US_FN(reset_text_box, 0x804B5118);
US_FN(blank_text_box_text, 0x804B51B0);
US_FN(reset_text_box_by_id, 0x804B51EC);
US_FN(set_text_box_alpha_from_fade, 0x804B5214);
US_FN(get_text_box, 0x804B5270);
US_FN(place_text_box, 0x804B52B8);
US_FN(text_box_append_char, 0x804B537C);
US_FN(text_box_show_char, 0x804B53D4);
US_FN(text_box_put_char, 0x804B5418);
US_FN(text_box_put_end_code, 0x804B5544);
US_FN(text_box_new_line, 0x804B556C);
US_FN(set_text_box_position, 0x804B55F8);
US_FN(show_text_box_element, 0x804B5614);
US_FN(hide_text_box_element, 0x804B5624);
US_FN(text_char_sprite_init, 0x804B5630);
US_FN(text_char_sprite_restore, 0x804B5690);
US_FN(spawn_text_char_sprite, 0x804B56C8);
US_FN(empty_text_box_routine_a, 0x804B5800);
US_FN(empty_text_box_routine_b, 0x804B5808);
US_FN(empty_text_box_routine_c, 0x804B5810);
US_FN(create_message_log, 0x804B5820);
US_FN(log_append_char, 0x804B5A5C);
US_FN(log_new_line, 0x804B5B40);
US_FN(log_view_task, 0x804B5D88);
US_FN(log_view_blocked, 0x804B5F40);
US_FN(init_info_panel, 0x804B65BC);
US_FN(info_panel_task, 0x804B65DC);
US_FN(info_panel_blocked, 0x804B66A4);
// The match menu screen.
US_FN(match_menu_visibility_step, 0x804B68A0);
US_FN(match_menu_side_name_init, 0x804B68E0);
US_FN(match_menu_element_visibility, 0x804B6914);
US_FN(stage_match_menu_cursor_step, 0x804B695C);
US_FN(match_menu_item_step, 0x804B69A8);
US_FN(match_menu_side_palette_init, 0x804B6A00);
US_FN(match_menu_item_init, 0x804B6A30);
US_FN(place_at_match_menu_item, 0x804B6A50);
US_FN(match_menu_team_object_init, 0x804B6A98);
US_FN(match_menu_team_object_step, 0x804B6B3C);
US_FN(match_menu_frame_start, 0x804B6B7C);
US_FN(match_menu_frame_step, 0x804B6BBC);
US_FN(enter_match_menu_first, 0x804B6C34);
US_FN(enter_match_menu_again, 0x804B6C68);
US_FN(set_up_match_menu_screen, 0x804B6C98);
US_FN(match_menu_enter_step, 0x804B6DB0);
US_FN(match_menu_step, 0x804B6DEC);
US_FN(show_match_menu_item_script, 0x804B6F70);
US_FN(match_menu_item1_start, 0x804B6FF0);
US_FN(match_menu_item1_wait_fade, 0x804B705C);
US_FN(match_menu_item1_run, 0x804B7098);
US_FN(match_menu_item1_return, 0x804B7100);
US_FN(match_menu_item2_start, 0x804B7138);
US_FN(match_menu_item2_wait_fade, 0x804B71AC);
US_FN(match_menu_item2_run, 0x804B71E8);
US_FN(match_menu_item2_return, 0x804B7250);
US_FN(match_menu_item3_start, 0x804B7288);
US_FN(match_menu_item3_wait_fade, 0x804B72FC);
US_FN(match_menu_item3_run, 0x804B7338);
US_FN(match_menu_item3_return, 0x804B73A0);
US_FN(set_stage_match_clock, 0x804B73D8);
// The stage match: teams, match record, conditions and formations.
US_FN(empty_stage_match_routine, 0x804B74E0);
US_FN(set_up_teams_for_stage, 0x804B74E8);
US_FN(set_stage_team_ids, 0x804B7578);
US_FN(apply_stage_match_record, 0x804B7610);
US_FN(func_804B7640_ovl_53AAB0, 0x804B7640);
US_FN(get_stage_record_index, 0x804B7788);
US_FN(set_stage_match_conditions, 0x804B77F8);
US_FN(condition_opponent_level, 0x804B7924);
US_FN(condition_setting_code, 0x804B7980);
US_FN(set_up_stage_formations, 0x804B7A90);
US_FN(set_side0_formation, 0x804B7AC4);
US_FN(func_804B7AE8_ovl_53AAB0, 0x804B7AE8);
US_FN(set_both_team_formation_values, 0x804B9DAC);
US_FN(set_team_formation_values, 0x804B9E20);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// Section 63's tables, six entries each, by the script runner's window style.
constexpr uint32_t window_styles = 6;
constexpr global_array<uint32_t, 2 * window_styles> window_positions{0x804BA730};
// Two-byte glyph codes of the page prompt: the one shown while the game state asks for it, the
// usual one and the blank one it turns into after a long wait; then the five one-byte break
// characters, eight bytes apart.
constexpr uint32_t prompt_glyph_alternative = 0x804E8244;
constexpr uint32_t prompt_glyph_default = 0x804E824C;
constexpr uint32_t prompt_glyph_blank = 0x804E825C;
constexpr uint32_t break_characters = 0x804E8264;
constexpr uint32_t break_character_count = 5;
constexpr uint32_t break_character_stride = 8;
// Texts chosen by the career's standing value (six entries).
constexpr global_array<uint32_t, 6> standing_texts{0x804E88F0};
constexpr global_array<uint8_t, window_styles> window_lines{0x804F5270};
constexpr global_array<uint8_t, window_styles> window_rows{0x804F5278};
constexpr global_array<uint32_t, window_styles> window_heights{0x804F57B4};
constexpr uint32_t text_char_graphic = 0x804F57EC;
constexpr global<uint32_t> script_runner_pointer{0x804F5FE0};
constexpr uint32_t script_runner_data = 0x804F5FE4;
// 1 while the next character of a text is checked against the rest of the line.
constexpr global<uint8_t> text_fit_check{0x804F6068};
constexpr uint32_t text_box_0 = 0x804F6070;
constexpr uint32_t text_box_1 = 0x804F7080;
// The match menu screen: the item under the cursor (0..3), 1 while the menu shows (0 while a
// panel is open), and 1 when the screen was entered through its first entry.
constexpr global<int16_t> match_menu_cursor{0x804EF240};
constexpr global<int16_t> match_menu_visible{0x804EF242};
constexpr global<uint8_t> match_menu_first_entry{0x804EF244};
constexpr uint32_t match_menu_screen_data = 0x804F521C;
constexpr uint32_t match_menu_sprites = 0x804F5C7C;
// Per item and per side: s16 x, s16 y.
constexpr global_array<int16_t, 8> match_menu_item_positions{0x804F5B54};
constexpr global_array<int16_t, 4> match_menu_team_positions{0x804F5BC8};
// The help scripts of the four items, four bytes apart in section 62's data.
constexpr uint32_t match_menu_item_scripts = 0x8042E5A0;
// The stage match records: six of a group per stage kind, and two single ones.
constexpr uint32_t stage_match_record_bytes = 434;
constexpr uint32_t stage_records_kinds_9_14 = 0x804EF248;
constexpr uint32_t stage_records_kinds_10_16 = 0x804EFC74;
constexpr uint32_t stage_records_kinds_11_15 = 0x804F06A0;
constexpr uint32_t stage_records_kinds_12_13 = 0x804F10CC;
constexpr uint32_t stage_records_kind_1 = 0x804F1AF8;
constexpr uint32_t stage_record_20 = 0x804F2524;
constexpr uint32_t stage_record_99 = 0x804F26D8;
// Formation values: formations 1 and 2, then every other formation; six byte pairs each.
constexpr uint32_t formation_values_1_2 = 0x804F524C;
constexpr uint32_t formation_values_other = 0x804F5258;
// By stage: the record index and the conditions word.
constexpr uint32_t stage_record_indexes = 0x804F5CD0;
constexpr uint32_t stage_conditions = 0x804F5D1C;
} // namespace us::expansion::ram

// Section 63: the squads of a stage match, the names, looks and attribute bonuses of the
// generated players, and the match options, goal records, difficulty and image set.
namespace us::expansion::fn {
US_FN(build_side0_squad, 0x804B7BC4);
US_FN(fill_remaining_side0_players, 0x804B7E10);
US_FN(fill_side0_for_stage16, 0x804B7FE0);
US_FN(set_side0_player_levels, 0x804B8218);
US_FN(get_stage_level_bonus, 0x804B8338);
US_FN(number_side0_players, 0x804B8378);
US_FN(boost_side0_attributes, 0x804B83B8);
US_FN(compute_attribute_bonus, 0x804B842C);
US_FN(attribute_bonus_from_progress, 0x804B8494);
US_FN(attribute_bonus_from_rating, 0x804B8550);
US_FN(attribute_bonus_from_option, 0x804B85C8);
US_FN(add_to_player_attributes, 0x804B85E8);
US_FN(add_capped_99, 0x804B86C8);
US_FN(build_side1_squad, 0x804B86E4);
US_FN(copy_side0_players_to_side1, 0x804B8804);
US_FN(fill_side1_from_record_team, 0x804B88C0);
US_FN(fill_side1_from_database, 0x804B89D4);
US_FN(boost_side1_attributes, 0x804B8B0C);
US_FN(compute_side1_bonus, 0x804B8B68);
US_FN(fill_squad_slot, 0x804B8BE0);
US_FN(func_804B8CF8_ovl_53AAB0, 0x804B8CF8);
US_FN(copy_player_name, 0x804B9838);
US_FN(set_name_variant_a, 0x804B98A4);
US_FN(set_name_variant_b, 0x804B98C8);
US_FN(set_name_variant_c, 0x804B98EC);
US_FN(set_name_variant_d, 0x804B9910);
US_FN(rename_copied_player, 0x804B9934);
US_FN(set_player_name_by_choice, 0x804B99B8);
US_FN(set_player_name, 0x804B9A04);
US_FN(func_804B9A80_ovl_53AAB0, 0x804B9A80);
US_FN(set_player_name_from_tables, 0x804B9B1C);
US_FN(copy_player_appearance, 0x804B9BAC);
US_FN(set_player_appearance, 0x804B9BD0);
US_FN(set_default_appearance, 0x804B9C44);
US_FN(set_table_appearance, 0x804B9C68);
US_FN(func_804B9C94_ovl_53AAB0, 0x804B9C94);
US_FN(set_up_stage_match_options, 0x804B9F40);
US_FN(copy_career_options, 0x804BA008);
US_FN(copy_option_preset, 0x804BA08C);
US_FN(apply_match_options, 0x804BA104);
US_FN(set_up_goal_records, 0x804BA1D4);
US_FN(set_stage_difficulty, 0x804BA2E8);
US_FN(compute_stage_difficulty, 0x804BA380);
US_FN(select_image_set_for_stage, 0x804BA554);
US_FN(func_804BA590_ovl_53AAB0, 0x804BA590);
} // namespace us::expansion::fn

namespace us::expansion::ram {
// Name lists by role slot or stage kind: a word per k pointing at a list whose entry c (from
// the second word on) is the address of a name text.
constexpr uint32_t name_lists = 0x804EAEB4;
// Four fixed name texts, 12 bytes apart.
constexpr uint32_t fixed_names = 0x804EAFD4;
constexpr uint32_t fixed_name_stride = 12;
// 8-byte names by the team choice: rows of 20 for stage kind 0, rows of 30 for the others.
constexpr uint32_t kind0_names = 0x804EB004;
constexpr uint32_t kind_names = 0x804EBF04;
// Name codes by player index, 16 bytes per table: kinds 9 and 14, 10 and 16, 11 and 15, 12 and
// 13, all others.
constexpr uint32_t name_code_tables = 0x804ED584;
// Look codes by team choice and player index: rows of 20 for kind 0, then five tables of 24
// rows of 16 in the kind order of the name codes.
constexpr uint32_t kind0_look_codes = 0x804ED5D4;
constexpr uint32_t look_code_tables = 0x804ED7B4;
constexpr uint32_t look_code_table_bytes = 0x180;
// 56-byte player templates: role players from 0x804F288C, generic ones by position group.
constexpr uint32_t player_templates = 0x804F288C;
constexpr uint32_t generic_player_templates = 0x804F2E3C;
// Position groups of side 0's substitutes, indexed by the place 11..15.
constexpr uint32_t substitute_groups = 0x804F5A4D;
// 4-byte looks: the default, then one per look code.
constexpr uint32_t default_look = 0x804F5228;
constexpr uint32_t looks = 0x804F522C;
// Rows of 16 level bytes by the condition value, and one word per stage of the level of the
// players on the pitch.
constexpr uint32_t squad_levels = 0x804F5DE8;
constexpr uint32_t stage_levels = 0x804F5E38;
// Six rows of six difficulty bytes, by the band of statistic 0.
constexpr uint32_t stage_difficulties = 0x804F5F7C;
} // namespace us::expansion::ram

// Section 63: the message log and its view, and the season information panel.
namespace us::expansion::fn {
US_FN(init_message_log, 0x804B5870);
US_FN(clear_message_log, 0x804B5960);
US_FN(blank_log_line, 0x804B59FC);
US_FN(get_log_cursor_offset, 0x804B5A30);
US_FN(log_put_char, 0x804B5A7C);
US_FN(advance_log_position, 0x804B5AF0);
US_FN(advance_log_line, 0x804B5B18);
US_FN(scroll_log_column, 0x804B5C48);
US_FN(copy_log_line, 0x804B5C98);
US_FN(log_backdrop_start_step, 0x804B5D0C);
US_FN(log_backdrop_step, 0x804B5D44);
US_FN(log_view_step, 0x804B5DBC);
US_FN(is_log_view_open, 0x804B5FD8);
US_FN(empty_804B5FE8, 0x804B5FE8);
US_FN(empty_804B5FF0, 0x804B5FF0);
US_FN(info_panel_badge_init, 0x804B6000);
US_FN(info_panel_badge_step, 0x804B609C);
US_FN(info_panel_entry_init, 0x804B60E8);
US_FN(info_panel_entry_step, 0x804B61D0);
US_FN(info_panel_level_init, 0x804B621C);
US_FN(info_panel_level_step, 0x804B62C8);
US_FN(info_panel_flag_init, 0x804B6314);
US_FN(info_panel_flag_step, 0x804B63AC);
US_FN(info_panel_fixed_init, 0x804B63F8);
US_FN(info_panel_place_sprite, 0x804B646C);
US_FN(info_panel_colour_init, 0x804B64B0);
US_FN(info_panel_colour_step, 0x804B650C);
US_FN(info_panel_frame_step, 0x804B6558);
US_FN(empty_804B65D4, 0x804B65D4);
US_FN(info_panel_step, 0x804B6610);
US_FN(is_info_panel_open, 0x804B6730);
US_FN(scroll_info_panel, 0x804B6740);
US_FN(set_info_panel_start_scroll, 0x804B67C8);
US_FN(empty_804B67F0, 0x804B67F0);
US_FN(return_minus_2_804B67F8, 0x804B67F8);
US_FN(empty_804B6810, 0x804B6810);
US_FN(empty_804B6818, 0x804B6818);
US_FN(clear_request_slots_0_18, 0x804B6820);
US_FN(empty_804B685C, 0x804B685C);
US_FN(empty_804B6864, 0x804B6864);
US_FN(empty_804B686C, 0x804B686C);
US_FN(empty_804B6874, 0x804B6874);
US_FN(empty_804B687C, 0x804B687C);
US_FN(empty_804B6884, 0x804B6884);
US_FN(empty_804B688C, 0x804B688C);
US_FN(empty_804B6894, 0x804B6894);
} // namespace us::expansion::fn

namespace us::expansion::ram {
constexpr uint32_t message_log_data = 0x804F8090;
constexpr global<uint32_t> message_log_pointer{0x804FB32C};
constexpr uint32_t info_panel_data = 0x804FB330;
constexpr global<uint32_t> info_panel_pointer{0x804FB334};
// The log view's backdrop: one 12-byte sprite-chain entry.
constexpr uint32_t log_backdrop_entry = 0x804EF1B0;
// The season panel's graphic, its start scroll by month (s16), its element tables (8-byte
// entries {u32 image, s16 x, s16 y}), two fixed images and its sprite positions {s16 x, s16 y}.
constexpr uint32_t info_panel_graphic = 0x804F59B8;
constexpr uint32_t info_panel_start_scrolls = 0x804F5A40;
constexpr uint32_t info_panel_badges = 0x804EF1C0;
constexpr uint32_t info_panel_entries = 0x804EF1D0;
constexpr uint32_t info_panel_levels = 0x804EF1F0;
constexpr uint32_t info_panel_flags = 0x804EF208;
constexpr uint32_t info_panel_entry_blank_image = 0x804E8810;
constexpr uint32_t info_panel_fixed_image = 0x804E834C;
constexpr uint32_t info_panel_positions = 0x804F5B3C;
} // namespace us::expansion::ram

// Section 62: the attribute panel's sprites.
namespace us::expansion::fn {
US_FN(set_level_badge, 0x80418968);
US_FN(set_role_badge, 0x804189C4);
US_FN(place_at_origin, 0x80418A14);
US_FN(set_role_badge_palette, 0x80418A34);
US_FN(set_level_digit_image, 0x80418B44);
US_FN(get_attribute_for_row, 0x80418B90);
US_FN(set_grade_palette, 0x80418BC4);
US_FN(place_by_index_pair, 0x80418C30);
US_FN(start_fatigue_script_a, 0x80418D78);
US_FN(start_fatigue_script_b, 0x80418DA4);
US_FN(step_condition_sprite, 0x80418E78);
US_FN(show_condition, 0x80418F00);
US_FN(read_condition_flags, 0x80418FBC);
US_FN(keep_condition_flags, 0x8041902C);
US_FN(refresh_condition_if_changed, 0x8041904C);
US_FN(step_level_digit, 0x804190B4);
US_FN(start_level_change_motion, 0x80419188);
US_FN(wait_level_change_motion, 0x804191E8);
US_FN(place_by_index_cb, 0x80419224);
US_FN(set_level_digit_cb, 0x80419244);
US_FN(set_level_digit, 0x80419264);
US_FN(set_level_grade_palette, 0x80419358);
US_FN(attribute_of_row, 0x804193A0);
US_FN(init_position_badge, 0x804193CC);
US_FN(place_at_origin_cb, 0x80419438);
US_FN(step_position_badge, 0x80419458);
US_FN(step_level_badge, 0x804194C4);
US_FN(show_level_badge, 0x8041951C);
US_FN(init_main_level, 0x804195A8);
US_FN(step_main_level, 0x80419624);
US_FN(step_main_level_count, 0x80419698);
US_FN(step_fatigue_icon, 0x8041972C);
US_FN(show_fatigue, 0x80419794);
US_FN(set_album_state_image, 0x80419804);
US_FN(step_album_state_sprite, 0x8041985C);
US_FN(set_album_state_image_b, 0x804198A8);
US_FN(step_album_state_sprite_b, 0x804198E0);
US_FN(step_attribute_panel, 0x8041992C);
US_FN(idle_step_804199E4, 0x804199E4);
} // namespace us::expansion::fn

// Section 62: the report panel, and the career's sprite callbacks and page steps.
namespace us::expansion::fn {
US_FN(step_dimmed_sprite, 0x8041F130);
US_FN(set_report_icon_a, 0x8041F168);
US_FN(set_report_icon_b, 0x8041F1B8);
US_FN(set_report_item_palette, 0x8041F208);
US_FN(step_report_item, 0x8041F248);
US_FN(place_report_item, 0x8041F2B8);
US_FN(place_report_item_at, 0x8041F2D8);
US_FN(step_report_fade_in, 0x8041F320);
US_FN(step_report_menu, 0x8041F370);
US_FN(func_8041F454_ovl_519050, 0x8041F454);
US_FN(step_report_fade_out, 0x8041F53C);
US_FN(step_report_panel, 0x8041F594);
US_FN(idle_step_8041F680, 0x8041F680);
US_FN(init_shootout_score_element, 0x8041F690);
US_FN(set_result_mark_image, 0x8041F718);
US_FN(create_entry_model, 0x8041F78C);
US_FN(place_entry_model, 0x8041F7CC);
US_FN(set_entry_model_callback, 0x8041F820);
US_FN(empty_8041F864, 0x8041F864);
US_FN(create_entry_screen_object, 0x8041F86C);
US_FN(init_title_element_by_parameter, 0x8041F8EC);
US_FN(step_first_visit_sprite, 0x8041F920);
US_FN(empty_80420B28, 0x80420B28);
US_FN(empty_80420B30, 0x80420B30);
US_FN(is_career_slot, 0x80420B40);
US_FN(start_player_level_script, 0x80420B58);
US_FN(set_player_byte5_image, 0x80420BB0);
US_FN(set_player_byte4_image, 0x80420C20);
US_FN(set_player_attribute_image, 0x80420C90);
US_FN(set_own_team_palette, 0x80420CE4);
US_FN(init_team_member_name, 0x80420D24);
US_FN(step_until_flag_1, 0x80420D64);
US_FN(init_player_value_element, 0x80420DBC);
US_FN(set_player_value_badge, 0x80420E14);
US_FN(place_by_formation, 0x80420E50);
US_FN(place_by_formation_at, 0x80420E70);
US_FN(step_wait_a_frame, 0x80420F2C);
US_FN(step_wait_confirm, 0x80420F64);
US_FN(step_set_flag_1, 0x80420FC0);
US_FN(step_close_page, 0x80420FFC);
US_FN(step_page_launcher, 0x80421020);
US_FN(start_page_sprite, 0x804210B8);
US_FN(idle_step_804210EC, 0x804210EC);
// Two empty routines of section 63 that the career's data may name.
US_FN(empty_804B5034, 0x804B5034);
US_FN(empty_804B503C, 0x804B503C);
} // namespace us::expansion::fn
