#pragma once
// Game addresses of the front end's screen overlays (sections 28-40 of scene groups P and Q),
// one namespace per section, because screens repeat each other's names. What several sections
// of the area read sits in us::screens::ram.
#include <cstdint>

#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/screen_records.hpp"
#include "us_common/teams.hpp"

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
// The row chosen on the pak menu, for the screens that follow it.
constexpr global<uint8_t> pak_menu_choice{0x80130B40};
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
// Set by a pre-match team screen when it leaves, cleared when the settings screen is left;
// while it is set some of the settings screen's defaults are not applied.
constexpr global<uint8_t> flag_byte_80131044 = prematch::ram::prematch_left_back;
} // namespace us::screens::ram

// Section 46: the squad editing screen of scene group U, in section 28's slot.
namespace us::screens::s46 {
constexpr uint32_t section = 46;
} // namespace us::screens::s46

namespace us::screens::s46::fn {
// The entry, the set-up with the snapshot of the squad data and the models, the frame step.
US_FN(queue_squad_edit_files, 0x802B5680);
US_FN(squad_edit_entry, 0x802B8120);
US_FN(squad_edit_setup, 0x802B8154);
US_FN(squad_edit_frame, 0x802B81F0);
US_FN(copy_squads_to_work_tables, 0x802B9E50);
US_FN(create_squad_edit_models, 0x802BA244);
US_FN(resume_squad_edit, 0x802BB228);
// The input handlers: confirm, back, the D-pad, the pages, the number down, the information
// page and the three empty ones.
US_FN(func_802B8340_ovl_493A80, 0x802B8340);
US_FN(func_802B8E10_ovl_493A80, 0x802B8E10);
US_FN(func_802B8EC4_ovl_493A80, 0x802B8EC4);
US_FN(func_802B8FFC_ovl_493A80, 0x802B8FFC);
US_FN(squad_edit_left, 0x802B914C);
US_FN(squad_edit_right, 0x802B93C0);
US_FN(squad_edit_page_back, 0x802B9638);
US_FN(squad_edit_page_forward, 0x802B97B8);
US_FN(squad_edit_no_action, 0x802B9DDC);
US_FN(squad_edit_info_page, 0x802B9DE4);
US_FN(squad_edit_no_action_802b9e40, 0x802B9E40);
US_FN(squad_edit_no_action_802b9e48, 0x802B9E48);
// The squad data: slots, numbers, the rows open to an exchange, the exchange with its names,
// the reset to the database and the hand-over to the player edit.
US_FN(next_free_squad_number, 0x802B995C);
US_FN(previous_free_squad_number, 0x802B9BA4);
US_FN(slot_from_row_and_page, 0x802BA214);
US_FN(get_squad_slot_player, 0x802BA368);
US_FN(mark_open_rows_b, 0x802BA428);
US_FN(mark_used_squad_numbers, 0x802BA8FC);
US_FN(reset_squads_to_database, 0x802BA980);
US_FN(find_squad_position, 0x802BAB04);
US_FN(swap_squad_entries, 0x802BAC58);
US_FN(move_name_record_entries, 0x802BACF4);
US_FN(prepare_player_edit, 0x802BAF80);
// The sprite callbacks: the menu's bullets, labels, cursor and captions, the lists' rows
// (numbers, text palettes, position icons, overlays), frame, foot and cursor bars, and the
// small routines they call.
US_FN(list_a_number_step, 0x802B5BEC);
US_FN(list_a_row_palette_step, 0x802B5D6C);
US_FN(list_b_number_step, 0x802B5DE8);
US_FN(list_b_row_palette_step, 0x802B5F64);
US_FN(func_802B5FE0_ovl_493A80, 0x802B5FE0);
US_FN(list_a_row_overlay_step, 0x802B63D4);
US_FN(func_802B6488_ovl_493A80, 0x802B6488);
US_FN(list_b_row_overlay_step, 0x802B687C);
US_FN(func_802B6D50_ovl_493A80, 0x802B6D50);
US_FN(menu_item1_label_step, 0x802B6EB0);
US_FN(func_802B6F64_ovl_493A80, 0x802B6F64);
US_FN(menu_item5_label_step, 0x802B700C);
US_FN(menu_item6_label_step, 0x802B70C0);
US_FN(func_802B715C_ovl_493A80, 0x802B715C);
US_FN(func_802B7204_ovl_493A80, 0x802B7204);
US_FN(edit_prompt_cursor_step, 0x802B72AC);
US_FN(list_frame_step, 0x802B73A0);
US_FN(list_foot_step, 0x802B743C);
US_FN(cursor_bar_a_step, 0x802B74D8);
US_FN(cursor_bar_b_step, 0x802B75CC);
US_FN(func_802B7EE8_ovl_493A80, 0x802B7EE8);
US_FN(func_802B8058_ovl_493A80, 0x802B8058);
// The team headers: emblems, edit-team plates, header and column-head palettes, list titles
// and their highlights, page markers, and the images of list A's and list B's states.
US_FN(emblem_a_step, 0x802B56B0);
US_FN(list_title_a_step, 0x802B5730);
US_FN(title_highlight_a_step, 0x802B5778);
US_FN(edit_plate_a_step, 0x802B5894);
US_FN(header_palette_a_step, 0x802B58EC);
US_FN(emblem_b_step, 0x802B5950);
US_FN(list_title_b_step, 0x802B59D0);
US_FN(title_highlight_b_step, 0x802B5A18);
US_FN(edit_plate_b_step, 0x802B5B34);
US_FN(header_palette_b_step, 0x802B5B8C);
US_FN(page_marker_a_step, 0x802B6944);
US_FN(list_a_image_15_step, 0x802B69EC);
US_FN(list_a_image_19_step, 0x802B6A38);
US_FN(list_a_image_18_step, 0x802B6A84);
US_FN(column_palette_a_step, 0x802B6AD0);
US_FN(page_marker_b_step, 0x802B6B34);
US_FN(list_b_image_15_step, 0x802B6BDC);
US_FN(list_b_image_19_step, 0x802B6C28);
US_FN(list_b_image_18_step, 0x802B6C74);
US_FN(column_palette_b_step, 0x802B6CC0);
US_FN(list_image_48_step, 0x802B76FC);
US_FN(list_emblem_a_step, 0x802B775C);
US_FN(exchange_image_54_step, 0x802B7810);
US_FN(exchange_image_55_step, 0x802B7874);
US_FN(exchange_image_53_step, 0x802B78CC);
US_FN(list_plate_a_step, 0x802B7924);
US_FN(list_image_46_step, 0x802B79A0);
US_FN(exchange_image_49_step, 0x802B7B54);
US_FN(list_emblem_b_step, 0x802B7BAC);
US_FN(exchange_image_51_step, 0x802B7C54);
US_FN(exchange_image_52_step, 0x802B7CB8);
US_FN(exchange_image_50_step, 0x802B7D10);
US_FN(list_plate_b_step, 0x802B7D68);
US_FN(exchange_image_47_step, 0x802B7DD8);
// The four models, and the callbacks that only place a sprite at a column's x and a row's y.
US_FN(model_a_step, 0x802B580C);
US_FN(model_b_step, 0x802B5AAC);
US_FN(list_model_a_step, 0x802B7654);
US_FN(list_model_b_step, 0x802B7AB8);
US_FN(place_row_x19, 0x802B5D3C);
US_FN(place_row_x283, 0x802B5F34);
US_FN(place_row_x37, 0x802B63A4);
US_FN(place_row_x228, 0x802B684C);
US_FN(place_row_x116, 0x802B6D20);
US_FN(row_off_page, 0x802BA1C8);
US_FN(set_sprite_rgba, 0x802BA8E4);
US_FN(select_team_emblem, 0x802BAF70);
// The help text, the rows' names, the name lines of the players under the two cursors and the
// routines that fill them.
US_FN(squad_help_text_step, 0x802B7FB0);
US_FN(row_name_a_start, 0x802B6200);
US_FN(row_name_a, 0x802B6238);
US_FN(row_name_a_step, 0x802B636C);
US_FN(row_name_b_start, 0x802B66A8);
US_FN(row_name_b, 0x802B66E0);
US_FN(row_name_b_step, 0x802B6814);
US_FN(name_line_a_setup, 0x802B7A00);
US_FN(name_line_a_step, 0x802B7A3C);
US_FN(name_line_b_setup, 0x802B7E30);
US_FN(name_line_b_step, 0x802B7E6C);
US_FN(get_player_name_element, 0x802BA3C0);
US_FN(set_player_name_for_row, 0x802BA63C);
US_FN(set_player_name_for_row_b, 0x802BA790);
} // namespace us::screens::s46::fn

namespace us::screens::s46::ram {
// Overlay data that comes with the cartridge ROM: the file list, the models' screen places,
// the rows of a database team's two pages, the screen record, the sprite tree and the handlers.
constexpr uint32_t squad_edit_files = 0x802BB2A0;
constexpr global_array<uint8_t, 4> model_screen_x{0x802BD2B4};
constexpr global_array<uint8_t, 4> model_screen_y{0x802BD2B8};
constexpr global_array<uint8_t, 2> page_rows{0x802BD2BC};
// The screen state: 0 the prompt, 1-6 the menu with that item lit, 7 team A's list, 8 team B's.
constexpr global<uint8_t> squad_edit_state{0x802BD2BE};
constexpr global<uint8_t> cursor_glow{0x802BD2C0};
constexpr global<int8_t> cursor_glow_step{0x802BD2C1};
// The image of each squad number, the team whose emblem image 20 shows, and the places of the
// menu cursor by state and of the cursor bars by row (cartridge ROM data but the emblem team).
constexpr global_array<uint8_t, 41> number_images{0x802BD2CC};
constexpr global<uint16_t> emblem_team{0x802BD3EE};
// The plate image of each edit team (read at the team id), the page markers of a database team
// and the palette of a list title's highlight by a tenth of the blink counter.
constexpr global_array<uint8_t, team_count> edit_plate_images{0x802BD257};
constexpr global_array<uint8_t, 2> page_marker_images{0x802BD2F8};
constexpr global_array<uint8_t, 6> title_highlight_palettes{0x802BD9BC};
// The rows' y for the placing callbacks: two tables of 12 and one of 24.
constexpr global_array<uint8_t, 12> row_y_a{0x802BD98C};
constexpr global_array<uint8_t, 12> row_y_b{0x802BD998};
constexpr global_array<uint8_t, 24> row_y_c{0x802BD9A4};
constexpr global_array<uint8_t, 11> bar_y_b{0x802BE18C};
constexpr global_array<uint8_t, 11> bar_y_a{0x802BE198};
constexpr global_array<uint8_t, 7> menu_cursor_x{0x802BE1AC};
constexpr global_array<uint8_t, 7> menu_cursor_y{0x802BE1B4};
// The help text's element entries by state, and the one for list A under items 3 and 4.
constexpr uint32_t help_text_entries = 0x802BD914;
constexpr uint32_t help_text_list_entry = 0x802BD980;
constexpr uint32_t squad_edit_screen_record = 0x802BD2FC;
constexpr uint32_t squad_edit_sprite_tree = 0x802BE118;
constexpr global_array<uint32_t, 15> squad_edit_handlers{0x802BE3F8};
// The snapshot taken on a fresh entry, which the discard writes back.
constexpr uint32_t squad_work_table = 0x802BE4D0;
constexpr uint32_t number_work_table = 0x802BF868;
constexpr uint32_t name_record_work = 0x802C0234;
constexpr uint32_t edited_name_work = 0x802C8BB4;
constexpr uint32_t edited_name_list_work = 0x802CA1B4;
// The four models: both teams in every state, team A's and team B's beside their lists.
constexpr global<uint32_t> edit_model_a{0x802CA1D4};
constexpr global<uint32_t> edit_model_b{0x802CA1D8};
constexpr global<uint32_t> edit_model_a_list{0x802CA1DC};
constexpr global<uint32_t> edit_model_b_list{0x802CA1E0};
constexpr global<uint8_t> edit_team_a{0x802CA1E4};
constexpr global<uint8_t> edit_team_b{0x802CA1E5};
constexpr global<uint8_t> edit_row_a{0x802CA1E6};
constexpr global<uint8_t> edit_row_b{0x802CA1E7};
constexpr global<uint8_t> edit_page_a{0x802CA1E8};
constexpr global<uint8_t> edit_page_b{0x802CA1E9};
constexpr global<uint8_t> edit_menu_item{0x802CA1EA};
constexpr global<uint8_t> edit_scroll_a{0x802CA1EB};
constexpr global<uint8_t> edit_scroll_b{0x802CA1EC};
constexpr global_array<uint8_t, 11> edit_row_open_b{0x802CA1ED};
constexpr global_array<uint8_t, 41> number_in_use{0x802CA1F8};
constexpr global<uint8_t> edit_info_page{0x802CA221};
constexpr global<uint8_t> edit_confirm_no{0x802CA222};
constexpr global<uint8_t> edit_blink_counter{0x802CA223};
} // namespace us::screens::s46::ram

namespace us::screens::ram {
// The squad slot the squad editing screen hands to the player edit (its team: picked_team_id).
constexpr global<uint8_t> picked_slot{0x8013105C};
} // namespace us::screens::ram

// Section 47: the grid-choice screen, the only screen of scene group V, in section 29's slot.
namespace us::screens::s47 {
constexpr uint32_t section = 47;
} // namespace us::screens::s47

namespace us::screens::s47::fn {
// Sprite routines: positions, images and colours of the cells, the sides and the page container.
US_FN(place_at_page_offset, 0x802BF380);
US_FN(place_grid_cell_sprite, 0x802BF3B8);
US_FN(set_side_image, 0x802BF454);
US_FN(colour_side_sprite, 0x802BF4A8);
US_FN(set_grid_team_emblem_image, 0x802BF528);
US_FN(grid_record_side_bit, 0x802BF594);
US_FN(place_side_label, 0x802BF5EC);
US_FN(colour_side_label, 0x802BF6B0);
US_FN(place_side_label_step, 0x802BF704);
US_FN(place_side_team_badge, 0x802BF720);
US_FN(colour_by_side, 0x802BF7C8);
US_FN(place_team_badge_step, 0x802BF830);
US_FN(set_grid_image_a, 0x802BF850);
US_FN(set_grid_image_b, 0x802BF884);
US_FN(place_cell_mark, 0x802BF8B8);
US_FN(cell_stamp_frame, 0x802BF9A0);
US_FN(cell_done_colour, 0x802BFADC);
US_FN(set_grid_image_c, 0x802BFB64);
US_FN(set_grid_image_d, 0x802BFB98);
US_FN(place_grid_cell_sprite_b, 0x802BFBCC);
US_FN(place_grid_cell_label, 0x802BFC84);
US_FN(show_if_cell_done, 0x802BFD3C);
US_FN(set_grid_image_e, 0x802BFD88);
US_FN(show_scroll_arrow, 0x802BFDBC);
US_FN(show_on_page_1, 0x802BFDF0);
US_FN(show_on_page_0, 0x802BFE2C);
US_FN(place_grid_cell_sprite_c, 0x802BFE68);
US_FN(cell_done_tint, 0x802BFF04);
US_FN(grid_choice_cursor_frame, 0x802BFF6C);
US_FN(grid_choice_cursor_start, 0x802C00AC);
US_FN(init_grid_text_elements, 0x802C00E0);
US_FN(clip_grid_text_elements, 0x802C0210);
US_FN(place_team_model_anchor, 0x802C0264);
US_FN(slide_page_container, 0x802C02B8);
US_FN(place_page_container, 0x802C0328);
// The screen: entry, loads, set-up, frame step, handlers and the choice.
US_FN(grid_choice_entry, 0x802C035C);
US_FN(grid_choice_load, 0x802C0388);
US_FN(grid_choice_setup, 0x802C03C4);
US_FN(grid_choice_frame, 0x802C04E0);
US_FN(grid_choice_on_confirm, 0x802C05DC);
US_FN(grid_choice_on_back, 0x802C0608);
US_FN(grid_choice_on_move_0, 0x802C0624);
US_FN(grid_choice_on_move_1, 0x802C0640);
US_FN(grid_choice_on_move_2, 0x802C065C);
US_FN(grid_choice_on_move_3, 0x802C0678);
US_FN(grid_choice_on_page_0, 0x802C0694);
US_FN(grid_choice_on_page_1, 0x802C06D8);
US_FN(set_scroll_speed_up, 0x802C071C);
US_FN(set_scroll_speed_down, 0x802C0730);
US_FN(grid_choice_no_input_802c0744, 0x802C0744);
US_FN(grid_choice_no_input_802c074c, 0x802C074C);
US_FN(init_grid_choice_state, 0x802C0754);
US_FN(commit_grid_choice, 0x802C07EC);
US_FN(apply_grid_choice, 0x802C0890);
US_FN(select_grid_record, 0x802C08D0);
US_FN(move_grid_choice_cursor, 0x802C0904);
US_FN(refresh_grid_teams, 0x802C0A40);
US_FN(set_grid_image_index, 0x802C0AC4);
} // namespace us::screens::s47::fn

namespace us::screens::s47::ram {
// Overlay data: the image index the team emblem sprite shows, the screen data record, the
// colour triples of a cell's done mark (done, not done), the two limit tables of the cells'
// descriptions (16 signed bytes each, in 14-pixel rows; the data variant picks one), the
// place x of the cells (rows at y 55 and 99) and of their labels (y 74 and 118), the colour
// triples of the two sides, the handler table and the sprite graphic.
constexpr global<int16_t> grid_image_index{0x802C2472};
constexpr uint32_t grid_screen_data = 0x802C238C;
constexpr uint32_t grid_done_colours = 0x802C2994;
constexpr uint32_t grid_sprite_graphic = 0x802C2AE0;
constexpr uint32_t grid_limits = 0x802C2B74;
constexpr uint32_t grid_limits_variant = 0x802C2B84;
constexpr global_array<int16_t, 4> grid_place_x{0x802C2BA0};
constexpr uint32_t grid_side_colours = 0x802C2BA8;
constexpr global_array<int16_t, 4> grid_label_x{0x802C2BB0};
constexpr global_array<uint32_t, 15> grid_handlers{0x802C2BB8};
// The work area (zeroed by the loader): the description's scroll position, the page (0-1) and
// column (0-7) of the cursor, the stamp counter (0 idle; input waits while it runs), the
// description's scroll speed and the smooth scroll's flags (bit 0 at the end, bit 1 at the top).
constexpr global<int16_t> grid_text_scroll{0x802C2C00};
constexpr global<int8_t> grid_page{0x802C2C02};
constexpr global<int8_t> grid_column{0x802C2C03};
constexpr global<int8_t> grid_stamp_counter{0x802C2C04};
constexpr global<int8_t> grid_scroll_speed{0x802C2C05};
constexpr global<uint8_t> grid_scroll_flags{0x802C2C06};
// Words the scene's data brings in: the addresses of the sixteen cells' title texts and of
// their description texts.
constexpr global<uint32_t> grid_title_texts{0x802D21C8};
constexpr global<uint32_t> grid_description_texts{0x802D21F4};
} // namespace us::screens::s47::ram

// Section 58: the release patch section that scene groups R, U and V load; its set-up routine
// is the kernel's us::frontend::fn::apply_release_patches.
namespace us::screens::s58 {
constexpr uint32_t section = 58;
} // namespace us::screens::s58

namespace us::screens::s58::fn {
US_FN(apply_release_patch_table, 0x802DA340);
} // namespace us::screens::s58::fn

namespace us::screens::s58::ram {
// Cartridge ROM data: the targets of lists A and B, then each list's values for variants 0 and 1.
constexpr uint32_t patch_list_a_entries = 29;
constexpr uint32_t patch_list_b_entries = 4;
constexpr global_array<uint32_t, patch_list_a_entries> patch_targets_a{0x802DA450};
constexpr global_array<uint32_t, patch_list_b_entries> patch_targets_b{0x802DA4C4};
constexpr global_array<uint32_t, patch_list_a_entries> patch_values_a0{0x802DA4D4};
constexpr global_array<uint32_t, patch_list_b_entries> patch_values_b0{0x802DA548};
constexpr global_array<uint32_t, patch_list_a_entries> patch_values_a1{0x802DA558};
constexpr global_array<uint32_t, patch_list_b_entries> patch_values_b1{0x802DA5CC};
} // namespace us::screens::s58::ram

// Section 27's first two routines: the item sprites of the group-R eight-item menu.
namespace us::screens::s27::fn {
US_FN(place_menu_item_sprite, 0x802A3860);
US_FN(light_menu_item_sprite, 0x802A38C0);
} // namespace us::screens::s27::fn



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
// The player ranking screen: the entry, reset, load-wait, plates and set-up steps of both lists,
// the frame step, the input handlers, the row builders and the entry accessors.
US_FN(ranking_screen_entry_a, 0x802A92EC);
US_FN(ranking_reset_step_a, 0x802A9318);
US_FN(ranking_load_wait_step_a, 0x802A9368);
US_FN(ranking_plates_step_a, 0x802A939C);
US_FN(ranking_setup_step_a, 0x802A945C);
US_FN(ranking_screen_entry_b, 0x802A952C);
US_FN(ranking_reset_step_b, 0x802A9558);
US_FN(ranking_load_wait_step_b, 0x802A95A8);
US_FN(ranking_plates_step_b, 0x802A95DC);
US_FN(ranking_setup_step_b, 0x802A969C);
US_FN(ranking_frame_step, 0x802A975C);
US_FN(ranking_input_confirm, 0x802A98D4);
US_FN(ranking_input_back, 0x802A9908);
US_FN(ranking_input_up, 0x802A9934);
US_FN(ranking_input_down, 0x802A9988);
US_FN(ranking_input_left, 0x802A9A1C);
US_FN(ranking_input_right, 0x802A9A24);
US_FN(ranking_input_none, 0x802A9A2C);
US_FN(build_ranking_rows_b, 0x802A9A34);
US_FN(ranking_clear_layer_effects, 0x802A9E00);
US_FN(build_ranking_rows_a, 0x802A9E10);
US_FN(ranking_clear_layer_effects_b, 0x802AA1F8);
US_FN(ranking_entry_competitor, 0x802AA208);
US_FN(ranking_entry_team, 0x802AA250);
US_FN(ranking_entry_member, 0x802AA284);
US_FN(ranking_entry_source_team, 0x802AA2CC);
US_FN(ranking_entry_player_index, 0x802AA31C);
US_FN(ranking_row_of_slot, 0x802AA36C);
// The competition option menu's sprite routines: captions, plates, cursors, side markers, team
// images and emblems.
US_FN(option_title_entry, 0x802AAE90);
US_FN(option_title_script, 0x802AAF08);
US_FN(end_task_if_even_slot, 0x802AB034);
US_FN(end_task_if_odd_slot, 0x802AB064);
US_FN(option_shared_cursor_step, 0x802AB098);
US_FN(place_option_plate, 0x802AB1B8);
US_FN(option_plate_step, 0x802AB1F4);
US_FN(option_label_step, 0x802AB448);
US_FN(option_kind_caption_a, 0x802AB4FC);
US_FN(option_kind_caption_b, 0x802AB53C);
US_FN(option_layout_caption_a, 0x802AB57C);
US_FN(option_layout_caption_b, 0x802AB5C0);
US_FN(option_mode8_image_1, 0x802AB604);
US_FN(option_mode8_image_2, 0x802AB62C);
US_FN(option_mode8_image_3, 0x802AB654);
US_FN(option_mode8_image_4, 0x802AB67C);
US_FN(option_mode8_image_5, 0x802AB6A4);
US_FN(option_mode8_image_6, 0x802AB6CC);
US_FN(option_side_marker_a, 0x802AB6F4);
US_FN(option_side_marker_b, 0x802AB794);
US_FN(hide_if_two_sides_equal, 0x802AB834);
US_FN(option_side_team_image, 0x802AB850);
US_FN(create_option_side_emblem, 0x802ABA34);
US_FN(option_emblem_follow_step, 0x802ABC2C);
US_FN(hide_unless_two_sides_equal, 0x802ABCF8);
// The competition option menu: its entries, set-up and frame steps, the input handlers, the
// state set-up, the kept choice and the cursor move through the grid.
US_FN(competition_option_menu_entry, 0x802ABD14);
US_FN(option_menu_entry_second, 0x802ABD60);
US_FN(option_menu_start_step, 0x802ABDE8);
US_FN(option_menu_setup_step, 0x802ABE0C);
US_FN(option_menu_frame_step, 0x802AC080);
US_FN(option_menu_input_confirm, 0x802AC248);
US_FN(option_menu_input_back, 0x802AC3F8);
US_FN(option_menu_input_up, 0x802AC474);
US_FN(option_menu_input_down, 0x802AC4F8);
US_FN(option_menu_input_left, 0x802AC57C);
US_FN(option_menu_input_right, 0x802AC584);
US_FN(option_menu_input_none, 0x802AC58C);
US_FN(prepare_option_menu_state, 0x802AC594);
US_FN(store_option_menu_choice, 0x802AC6D0);
US_FN(move_side_option_cursor, 0x802AC7B0);
// The team draw screen: the team images its frame graphic's sprites take, the entry, set-up and
// frame steps, the input handlers and the weighted draw.
US_FN(team_draw_first_pick_b, 0x802AA8B0);
US_FN(team_draw_first_pick_a, 0x802AA8F4);
US_FN(team_draw_second_pick_b, 0x802AA91C);
US_FN(team_draw_second_pick_a, 0x802AA944);
US_FN(team_draw_leader_b, 0x802AA96C);
US_FN(team_draw_leader_a, 0x802AA994);
US_FN(team_draw_runner_up_b, 0x802AA9BC);
US_FN(team_draw_runner_up_a, 0x802AA9E4);
US_FN(team_draw_entry, 0x802AAA0C);
US_FN(team_draw_setup_step, 0x802AAA38);
US_FN(team_draw_frame_step, 0x802AAAB4);
US_FN(team_draw_input_confirm, 0x802AAB10);
US_FN(team_draw_input_b, 0x802AAB50);
US_FN(team_draw_input_up, 0x802AAB58);
US_FN(team_draw_input_down, 0x802AAB60);
US_FN(team_draw_input_left, 0x802AAB68);
US_FN(team_draw_input_right, 0x802AAB70);
US_FN(team_draw_input_none, 0x802AAB78);
US_FN(draw_two_weighted_teams, 0x802AAB80);
US_FN(team_draw_pause, 0x802AAE80);
// The draw choice screen: its cells, entry, set-up and frame steps, handlers and leaving.
US_FN(draw_choice_cursor_cell, 0x802AED30);
US_FN(draw_choice_item_cell, 0x802AEDA0);
US_FN(restart_draw_choice_item, 0x802AEE08);
US_FN(draw_choice_item_anim_cell, 0x802AEE50);
US_FN(draw_choice_entry, 0x802AEE94);
US_FN(draw_choice_setup_step, 0x802AEEC0);
US_FN(draw_choice_frame_step, 0x802AEF4C);
US_FN(draw_choice_confirm, 0x802AEFD8);
US_FN(draw_choice_back, 0x802AF004);
US_FN(draw_choice_up, 0x802AF030);
US_FN(draw_choice_down, 0x802AF088);
US_FN(draw_choice_no_action_left, 0x802AF0DC);
US_FN(draw_choice_no_action_right, 0x802AF0E4);
US_FN(draw_choice_no_action_none, 0x802AF0EC);
US_FN(prepare_draw_choice, 0x802AF0F4);
US_FN(leave_draw_choice, 0x802AF124);
US_FN(set_bytes_80130b4d_b, 0x802AF18C);
US_FN(draw_choice_empty, 0x802AF1AC);
// The player ranking screen's sprites: titles, row places and colours, the rows-ready waits,
// scroll arrows, movement marks, the user's highlight and marker, the comparison number and the
// value digits; the row steps (emblem, player, tints, plate), the round header's captions, the
// flags, and the row helpers.
US_FN(ranking_title_image_a, 0x802A773C);
US_FN(ranking_title_image_b, 0x802A7774);
US_FN(place_ranking_sprite_37, 0x802A77AC);
US_FN(place_ranking_sprite_40, 0x802A77E0);
US_FN(wait_rows_ready_routine, 0x802A7814);
US_FN(mark_ranking_slot, 0x802A784C);
US_FN(place_ranking_sprite_32a, 0x802A7878);
US_FN(place_ranking_sprite_33, 0x802A78AC);
US_FN(place_ranking_sprite_32b, 0x802A78EC);
US_FN(wait_rows_ready_routine_b, 0x802A7920);
US_FN(ranking_rows_done_step, 0x802A795C);
US_FN(ranking_scroll_arrow_step, 0x802A79BC);
US_FN(ranking_movement_down_step, 0x802A7A24);
US_FN(ranking_movement_up_step, 0x802A7A9C);
US_FN(ranking_movement_same_step, 0x802A7B18);
US_FN(ranking_row_highlight_step, 0x802A7B90);
US_FN(ranking_colour_a_step, 0x802A7CBC);
US_FN(ranking_colour_b_step, 0x802A7D0C);
US_FN(ranking_colour_c, 0x802A7D64);
US_FN(ranking_user_marker_step, 0x802A7D98);
US_FN(ranking_byte2_units_a_step, 0x802A7E24);
US_FN(ranking_byte2_tens_a_step, 0x802A7ED0);
US_FN(ranking_byte2_units_b_step, 0x802A7F68);
US_FN(ranking_byte2_tens_b_step, 0x802A8014);
US_FN(ranking_value_units_step, 0x802A80AC);
US_FN(ranking_value_tens_step, 0x802A816C);
US_FN(ranking_value_hundreds_step, 0x802A826C);
US_FN(ranking_team_emblem_step, 0x802A833C);
US_FN(ranking_player_step, 0x802A8448);
US_FN(ranking_tint_step_b, 0x802A8518);
US_FN(ranking_tint_step_a, 0x802A85A0);
US_FN(ranking_colour_1, 0x802A8624);
US_FN(ranking_colour_2, 0x802A8664);
US_FN(ranking_colour_3, 0x802A86A4);
US_FN(ranking_plate_init, 0x802A86E4);
US_FN(ranking_plate_step, 0x802A875C);
US_FN(ranking_value_visibility, 0x802A87E4);
US_FN(ranking_round_header, 0x802A8848);
US_FN(ranking_mode_digit, 0x802A8A80);
US_FN(ranking_round_suffix, 0x802A8B34);
US_FN(ranking_header_shift, 0x802A8DA8);
US_FN(ranking_leg_caption, 0x802A8E48);
US_FN(ranking_leg_caption_2, 0x802A8EB4);
US_FN(ranking_round_number_image, 0x802A8F20);
US_FN(ranking_header_hide_step, 0x802A8F58);
US_FN(ranking_knockout_caption, 0x802A8FD4);
US_FN(ranking_group_caption, 0x802A9138);
US_FN(ranking_mode8_caption, 0x802A91F4);
US_FN(ranking_up_arrow_step, 0x802A923C);
US_FN(ranking_down_arrow_step, 0x802A928C);
US_FN(ranking_entry_byte2, 0x802AA384);
US_FN(create_ranking_row_flags, 0x802AA3A4);
US_FN(ranking_entry_movement, 0x802AA49C);
US_FN(place_ranking_header_caption, 0x802AA56C);
US_FN(classify_row_team, 0x802AA72C);
US_FN(tint_sprite_by_row_team, 0x802AA84C);
// The team statistics screen: the value rows' sprites, the page cells, the entry, set-up and
// frame steps, the handlers, the build of the pages' values, the value drawing and its element
// helpers.
US_FN(team_stats_row_stripe, 0x802AC870);
US_FN(team_stats_row_visibility_step, 0x802AC8D8);
US_FN(team_stats_column_header_step, 0x802AC934);
US_FN(end_task_unless_slot_zero, 0x802ACA98);
US_FN(team_stats_page3_marker_step, 0x802ACAC4);
US_FN(prepare_team_stats_value_elements, 0x802ACB30);
US_FN(team_stats_row_step, 0x802ACBD8);
US_FN(show_on_page_3, 0x802ACCA0);
US_FN(team_stats_player_cell_0, 0x802ACCE0);
US_FN(team_stats_player_cell_1, 0x802ACD60);
US_FN(team_stats_player_cell_2, 0x802ACDE0);
US_FN(team_stats_player_cell_3, 0x802ACE60);
US_FN(team_stats_emblem_cell_0, 0x802ACEE0);
US_FN(team_stats_player_cell_4, 0x802ACF24);
US_FN(team_stats_emblem_cell_1, 0x802ACFA4);
US_FN(show_on_pages_0_to_3, 0x802ACFE8);
US_FN(squad_member_image_cell, 0x802AD00C);
US_FN(team_stats_marker_cell, 0x802AD0F8);
US_FN(bind_text_to_sprite, 0x802AD13C);
US_FN(squad_member_line_cell, 0x802AD190);
US_FN(place_squad_line, 0x802AD37C);
US_FN(squad_line_visibility_cell, 0x802AD3F4);
US_FN(show_on_pages_4_to_7, 0x802AD484);
US_FN(team_stats_page_frame_cell, 0x802AD4A8);
US_FN(team_stats_badge_cell, 0x802AD4C8);
US_FN(create_team_stats_emblem, 0x802AD504);
US_FN(place_team_stats_emblem, 0x802AD5D0);
US_FN(team_stats_entry, 0x802AD610);
US_FN(team_stats_setup_step, 0x802AD64C);
US_FN(team_stats_frame_step, 0x802AD6D8);
US_FN(team_stats_input_confirm, 0x802AD7A0);
US_FN(team_stats_input_back, 0x802AD7CC);
US_FN(team_stats_input_up, 0x802AD7F0);
US_FN(team_stats_input_down, 0x802AD7F8);
US_FN(team_stats_input_left, 0x802AD800);
US_FN(team_stats_input_right, 0x802AD808);
US_FN(team_stats_page_back, 0x802AD810);
US_FN(team_stats_page_forward, 0x802AD840);
US_FN(team_stats_page_back_b, 0x802AD870);
US_FN(team_stats_input_none, 0x802AD8A0);
US_FN(prepare_team_stats, 0x802AD8A8);
US_FN(select_team_stats_user, 0x802AD984);
US_FN(leave_team_stats, 0x802AD994);
// Builds every value the team statistics pages show.
US_FN(func_802AD9D4_ovl_42AAE0, 0x802AD9D4);
// The value of one row of a team statistics page.
US_FN(func_802AE550_ovl_42AAE0, 0x802AE550);
US_FN(draw_team_stats_value, 0x802AE5EC);
US_FN(bind_text_chain_to_sprite, 0x802AEBC8);
US_FN(init_team_stats_plain_element, 0x802AEC44);
US_FN(init_team_stats_value_element, 0x802AEC98);
US_FN(team_stats_points, 0x802AECEC);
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
// The player ranking screen: its screen data, frame graphics (list A, list B, and both in the
// league layout of match mode 6), the handlers by menu code and the list A diagnostic texts
// (overlay data); the shown table's kind and addresses and the ten rows' team, member, value,
// computer flag, source team and player index; the rows-ready mark and the row count.
constexpr uint32_t ranking_screen_data = 0x802B0130;
constexpr uint32_t ranking_graphic_a = 0x802B0AE8;
constexpr uint32_t ranking_graphic_b = 0x802B0AA8;
constexpr uint32_t ranking_graphic_a_league = 0x802B0B08;
constexpr uint32_t ranking_graphic_b_league = 0x802B0AC8;
constexpr global_array<uint32_t, 7> ranking_handlers{0x802B2574};
constexpr uint32_t ranking_value_text = 0x802B2590;
constexpr uint32_t ranking_row_text = 0x802B25A8;
constexpr uint32_t ranking_first_value_text = 0x802B25C8;
constexpr uint32_t ranking_start_text = 0x802B25DC;
constexpr global<uint8_t> ranking_table_kind{0x802B28E3};
constexpr global<uint32_t> ranking_table_current{0x802B28E4};
constexpr global<uint32_t> ranking_table_other{0x802B28E8};
constexpr uint32_t ranking_rows = 10;
constexpr global_array<uint8_t, ranking_rows> ranking_row_team{0x802B28EC};
constexpr global_array<uint8_t, ranking_rows> ranking_row_member{0x802B28F6};
constexpr global_array<uint8_t, ranking_rows> ranking_row_value{0x802B2900};
constexpr global_array<uint8_t, ranking_rows> ranking_row_computer_flag{0x802B290A};
constexpr global_array<uint8_t, ranking_rows> ranking_row_source_team{0x802B2914};
constexpr global_array<uint8_t, ranking_rows> ranking_row_player_index{0x802B291E};
constexpr global<uint8_t> ranking_rows_ready{0x802B29E8};
constexpr global<uint8_t> ranking_row_count{0x802B29E9};
// The competition option menu: its screen data, frame graphics (match mode 8, categories 2 and
// 3, the others), cursor grids (categories 2 and 3, the others) and handlers by menu code
// (overlay data); per side the cursor, whether the side takes part, its cursor pulse and whether
// it has confirmed; the entry kind, the layout and the two-side form.
constexpr uint32_t option_menu_screen_data = 0x802B0F48;
constexpr uint32_t option_menu_graphic_mode8 = 0x802B1970;
constexpr uint32_t option_menu_graphic_category2 = 0x802B18C0;
constexpr uint32_t option_menu_graphic_category3 = 0x802B1918;
constexpr uint32_t option_menu_graphic = 0x802B1868;
constexpr uint32_t option_menu_grid_category2 = 0x802B19E4;
constexpr uint32_t option_menu_grid_category3 = 0x802B19F8;
constexpr uint32_t option_menu_grid = 0x802B19C8;
constexpr global_array<uint32_t, 7> option_menu_handlers{0x802B2640};
constexpr global_array<uint8_t, 2> option_cursor{0x802B2A20};
constexpr global_array<uint8_t, 2> option_side_active{0x802B2A22};
constexpr global_array<uint8_t, 2> option_pulse_rising{0x802B2A24};
constexpr global_array<int16_t, 2> option_pulse_level{0x802B2A26};
constexpr global_array<uint8_t, 2> option_side_decided{0x802B2A2A};
constexpr global<uint8_t> option_menu_entry_kind{0x802B2A2C};
constexpr global<uint8_t> option_menu_layout{0x802B2A2D};
constexpr global<uint8_t> option_menu_two_sides{0x802B2A2E};
// The option menu's display data: the plates' places, the caption scripts (each slot-0 script
// 24 bytes before its own), the team image numbers by team choice, and the match mode 8 images
// in the data of the standings overlay.
constexpr global_array<int16_t, 6> option_plate_x{0x802B0F30};
constexpr global_array<int16_t, 6> option_plate_y{0x802B0F3C};
constexpr uint32_t option_caption_script = 0x802B0F6C;
constexpr uint32_t option_caption_script_layout3 = 0x802B0F90;
constexpr uint32_t option_caption_script_layout4 = 0x802B0FB4;
constexpr global_array<uint16_t, 8> option_team_images{0x802B2630};
constexpr uint32_t option_mode8_images[6] = {0x802BEFF0, 0x802BEFD8, 0x802BF02C, 0x802BF008, 0x802BF05C, 0x802BF050};
// The team draw screen: its screen data and frame graphic, the handlers by menu code and the
// weights of the teams 0-15 (overlay data), and the four teams it shows (standings positions 1
// and 2, the two drawn).
constexpr uint32_t team_draw_screen_data = 0x802B0B30;
constexpr uint32_t team_draw_frame_graphic = 0x802B0E74;
constexpr global_array<uint32_t, 7> team_draw_handlers{0x802B25F4};
constexpr uint32_t team_draw_team_count = 16;
constexpr global_array<uint16_t, team_draw_team_count> team_draw_weights{0x802B2610};
constexpr global_array<uint8_t, 4> team_draw_teams{0x802B2A10};
// The draw choice screen: the menu grid, its screen data and frame graphic, the items' heights
// and the handlers by menu code (overlay data), and the cursor-moved mark of the frame.
constexpr uint32_t draw_choice_menu_grid = 0x802B2164;
constexpr uint32_t draw_choice_screen_data = 0x802B2170;
constexpr global_array<int16_t, 2> draw_choice_item_heights{0x802B2220};
constexpr uint32_t draw_choice_graphic = 0x802B2370;
constexpr global_array<uint32_t, 7> draw_choice_handlers{0x802B2700};
constexpr global<uint16_t> draw_choice_moved{0x802B2C00};
// The player ranking screen's display data: the comparison number's image words (one digit
// and two, for each of two styles), the row places (heights by parameter, the header caption's
// x by slot and its y, the name plates' y), the highlight scripts, the flags' heights, the
// flag objects, the slots running the highlight, and the caption images it takes from the
// front-end library and the standings overlay.
constexpr global_array<uint32_t, 4> ranking_digit_words{0x802B013C};
constexpr uint32_t ranking_heights_a = 0x802B0164;
constexpr uint32_t ranking_caption_x = 0x802B016C;
constexpr global<int16_t> ranking_caption_y{0x802B0178};
constexpr global_array<int16_t, 4> ranking_plate_y{0x802B017C};
constexpr uint32_t ranking_heights_b = 0x802B0184;
constexpr uint32_t ranking_heights_c = 0x802B018C;
constexpr uint32_t ranking_highlight_on_script = 0x802B0194;
constexpr uint32_t ranking_highlight_off_script = 0x802B01D4;
constexpr global_array<float, 4> ranking_flag_heights{0x802B25E4};
constexpr global_array<uint32_t, 4> ranking_flag_objects{0x802B2928};
constexpr global_array<uint8_t, 4> ranking_row_marks{0x802B2A04};
constexpr global<uint8_t> ranking_mark_byte{0x802B2A08};
constexpr global<uint32_t> ranking_mark_word{0x802B2A0C};
constexpr uint32_t ranking_mode8_header_image = 0x802B9668;
// The word naming the 12-byte image entries of the round captions (ordinal suffixes, legs).
constexpr global<uint32_t> ranking_caption_images{0x80079440};
// The team statistics screen's overlay data: the page frame words, the row label lists, the
// value, header and marker places, the item label words, the squad lines' places, the screen
// data, the frame graphic, the badge images and the handlers by menu code.
constexpr global_array<uint32_t, 8> team_stats_page_frames{0x802B1A20};
constexpr uint32_t team_stats_items_count = 13;
constexpr global_array<uint32_t, team_stats_items_count> team_stats_item_labels{0x802B1A48};
constexpr global_array<uint32_t, 4> team_stats_row_labels{0x802B1AF4};
// Value x of page p: integer parts at +0x30p, fraction parts 0x18 on, a halfword per row.
constexpr uint32_t team_stats_value_x = 0x802B1B04;
constexpr uint32_t team_stats_header_x[3] = {0x802B1BC0, 0x802B1BD8, 0x802B1BF0};
constexpr global<int16_t> team_stats_marker_x{0x802B1BF4};
constexpr global_array<int16_t, 22> squad_line_x{0x802B1C0C};
constexpr global_array<int16_t, 22> squad_line_y{0x802B1C38};
constexpr uint32_t team_stats_screen_data = 0x802B1C64;
constexpr uint32_t team_stats_graphic = 0x802B2034;
constexpr global_array<int16_t, 8> team_stats_badges{0x802B2660};
constexpr global_array<uint32_t, 10> team_stats_handlers{0x802B2670};
// Its view state and the values it builds once per visit.
constexpr global<int8_t> team_stats_page{0x802B2A30};
constexpr global_array<uint32_t, team_stats_items_count> team_stats_page0_labels{0x802B2A34};
constexpr global<uint8_t> team_stats_team_id{0x802B2A60};
constexpr uint32_t team_stats_summary_slots = 43;
constexpr global_array<int16_t, team_stats_summary_slots> team_stats_summary{0x802B2A62};
constexpr global_array<uint8_t, 10> team_stats_players{0x802B2AB8};
constexpr global_array<uint8_t, 2> team_stats_emblems{0x802B2AC2};
constexpr global_array<int16_t, team_stats_items_count> team_stats_page0{0x802B2AC4};
constexpr global_array<int16_t, 9> team_stats_page1{0x802B2ADA};
constexpr global_array<int16_t, 10> team_stats_page2{0x802B2AF0};
constexpr global_array<int16_t, 11> team_stats_page3{0x802B2B06};
constexpr global_array<int16_t, team_stats_items_count> team_stats_page0_items{0x802B2B1C};
constexpr global_array<int16_t, team_stats_items_count> team_stats_items{0x802B2B32};
constexpr global<uint8_t> team_stats_page0_count{0x802B2B4C};
constexpr global_array<uint8_t, 6> team_stats_row_counts{0x802B2B50};
constexpr global_array<uint8_t, 4> team_stats_item_flags{0x802B2B56};
constexpr global<int16_t> team_stats_matches{0x802B2B5A};
constexpr global_array<uint8_t, 44> team_stats_squad{0x802B2B5C};
constexpr global_array<int8_t, 22> team_stats_member_byte{0x802B2B88};
constexpr global_array<int16_t, 22> team_stats_member_a{0x802B2B9E};
constexpr global_array<int16_t, 22> team_stats_member_b{0x802B2BCA};
constexpr global<int8_t> team_stats_user{0x802B2BF6};
constexpr global_array<uint8_t, 2> team_stats_side_active{0x802B2BF8};
constexpr uint32_t team_stats_block_bytes = 64;
constexpr global_array<uint8_t, team_stats_block_bytes> team_stats_block{0x802B2C14};
constexpr global_array<uint8_t, 8> team_stats_results_a{0x802B2C54};
constexpr global_array<uint8_t, 8> team_stats_results_b{0x802B2C5C};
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
US_FN(save_menu_choice_cursor_step, 0x802C7274);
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

// Section 27: the settings screen of scene group R, with its editing grid.
namespace us::screens::s27 {
constexpr uint32_t section = 27;
} // namespace us::screens::s27

namespace us::screens::s27::fn {
US_FN(enter_settings_screen_with_exit_items, 0x802A682C);
US_FN(enter_settings_screen, 0x802A6860);
US_FN(setup_settings_screen, 0x802A6898);
US_FN(step_settings_screen, 0x802A6954);
US_FN(settings_confirm, 0x802A69D0);
US_FN(settings_back, 0x802A6A48);
US_FN(settings_previous_item, 0x802A6AC8);
US_FN(settings_next_item, 0x802A6AE4);
US_FN(settings_value_left, 0x802A6B00);
US_FN(settings_value_right, 0x802A6B1C);
US_FN(settings_show_page_0, 0x802A6B38);
US_FN(settings_show_page_1, 0x802A6B6C);
US_FN(do_nothing_802a6ba0, 0x802A6BA0);
US_FN(do_nothing_802a6ba8, 0x802A6BA8);
US_FN(init_settings_screen_state, 0x802A6BB0);
// The exit: the grid back into the settings block, saved or copied by the exit category.
US_FN(func_802A6D98_ovl_3B7DB0, 0x802A6D98);
US_FN(move_settings_cursor, 0x802A6EC0);
US_FN(store_settings_grid, 0x802A7380);
US_FN(load_settings_grid, 0x802A74A0);
US_FN(store_grid_to_competition_header, 0x802A757C);
// The lock and dim masks and the fixed grid values of a match mode.
US_FN(func_802A76AC_ovl_3B7DB0, 0x802A76AC);
// The value a grid cell stores (a locked cell keeps its setting).
US_FN(func_802A7AC0_ovl_3B7DB0, 0x802A7AC0);
US_FN(handle_second_controller_settings, 0x802A7CC8);
// The exit category 0-4 from the match mode and the settings block's first byte.
US_FN(func_802A8008_ovl_3B7DB0, 0x802A8008);
US_FN(settings_back_blocked, 0x802A8078);
// The settings a match mode fixes.
US_FN(func_802A80BC_ovl_3B7DB0, 0x802A80BC);
// The settings screen's sprite routines: scroll, value fades, blinks, the dependent on/off
// options, the two-choice sprites and the exit items.
US_FN(scroll_settings_sprite, 0x802A412C);
US_FN(init_scrolled_sprite, 0x802A4144);
US_FN(step_fade_value_sprite, 0x802A4194);
US_FN(init_fade_value_sprite, 0x802A436C);
US_FN(start_fade_value_sprite_0, 0x802A43BC);
US_FN(start_fade_value_sprite_1, 0x802A43E0);
US_FN(start_fade_value_sprite_2, 0x802A4408);
US_FN(start_fade_value_sprite_3, 0x802A4430);
US_FN(start_fade_value_sprite_4, 0x802A4458);
US_FN(start_fade_value_sprite_5, 0x802A4480);
US_FN(start_fade_value_sprite_6, 0x802A44A8);
US_FN(start_fade_value_sprite_7, 0x802A44D0);
US_FN(step_dim_fade_value_sprite, 0x802A44F8);
US_FN(init_dim_fade_value_sprite, 0x802A46F4);
US_FN(start_dim_fade_value_sprite_0, 0x802A4744);
US_FN(start_dim_fade_value_sprite_1, 0x802A4768);
US_FN(start_dim_fade_value_sprite_2, 0x802A4790);
US_FN(start_dim_fade_value_sprite_3, 0x802A47B8);
US_FN(start_dim_fade_value_sprite_4, 0x802A47E0);
US_FN(start_dim_fade_value_sprite_5, 0x802A4808);
US_FN(start_dim_fade_value_sprite_6, 0x802A4830);
US_FN(start_dim_fade_value_sprite_7, 0x802A4858);
US_FN(step_blink_value_sprite, 0x802A4880);
US_FN(step_locked_value_sprite, 0x802A4A94);
US_FN(step_dependent_item_open, 0x802A4AB0);
US_FN(step_dependent_item_closed, 0x802A4B68);
US_FN(init_blink_value_sprite, 0x802A4C48);
US_FN(begin_blink_value_sprite, 0x802A4D58);
US_FN(start_blink_value_sprite_0, 0x802A4DA8);
US_FN(start_blink_value_sprite_1, 0x802A4DCC);
US_FN(start_blink_value_sprite_2, 0x802A4DF4);
US_FN(start_blink_value_sprite_3, 0x802A4E1C);
US_FN(start_blink_value_sprite_4, 0x802A4E44);
US_FN(start_blink_value_sprite_5, 0x802A4E6C);
US_FN(start_blink_value_sprite_6, 0x802A4E94);
US_FN(start_blink_value_sprite_7, 0x802A4EBC);
US_FN(update_back_hint_sprite, 0x802A4EE4);
US_FN(hide_sprite_in_style1, 0x802A5068);
US_FN(step_exit_item_sprite_a, 0x802A5084);
US_FN(init_exit_item_sprite, 0x802A5158);
US_FN(step_exit_item_sprite_b, 0x802A51A8);
US_FN(start_pair_fade_sprite, 0x802A5628);
US_FN(start_pair_dim_fade_sprite, 0x802A5864);
US_FN(start_pair_blink_sprite, 0x802A5AA4);
US_FN(step_settings_page_scroll, 0x802A6798);
US_FN(settings_sprite_no_op, 0x802A694C);
// The lock sets: a page's lock mask for the pad configuration, the queries on the masks and
// the grid, the listed locked cells cleared and the player options reset.
US_FN(func_802A760C_ovl_3B7DB0, 0x802A760C);
US_FN(is_settings_cell_locked, 0x802A7EC8);
US_FN(is_settings_cell_dimmed, 0x802A7EE4);
US_FN(is_settings_cell_value, 0x802A7F00);
US_FN(set_dependent_item_palette, 0x802A7F30);
US_FN(clear_locked_listed_cells, 0x802A8144);
US_FN(reset_player_option_cells, 0x802A8238);
// The path menu of scene group R and the menu template its screen and the two two-choice
// setting screens are built from (one copy each).
US_FN(set_image_word_routine_802a82a0, 0x802A82A0);
US_FN(set_image_word_routine_802a82b4, 0x802A82B4);
US_FN(set_image_word_routine_802a82c8, 0x802A82C8);
US_FN(set_image_word_routine_802a82dc, 0x802A82DC);
US_FN(menu_pointer_fade_routine, 0x802A82F0);
US_FN(menu_item_palette_step, 0x802A8368);
US_FN(set_image_word_routine_802a83c8, 0x802A83C8);
US_FN(place_item_row_routine, 0x802A83DC);
US_FN(place_cursor_row_routine, 0x802A842C);
US_FN(menu_cursor_step, 0x802A847C);
US_FN(menu_blink_step, 0x802A8510);
US_FN(path_menu_entry, 0x802A85B4);
US_FN(path_menu_setup, 0x802A85E0);
US_FN(path_menu_frame, 0x802A8674);
US_FN(path_menu_confirm, 0x802A86D8);
US_FN(path_menu_back, 0x802A8744);
US_FN(path_menu_prev, 0x802A8760);
US_FN(path_menu_next, 0x802A87C0);
US_FN(path_menu_ignore_input_802a8820, 0x802A8820);
US_FN(path_menu_ignore_input_802a8828, 0x802A8828);
US_FN(path_menu_ignore_input_802a8830, 0x802A8830);
US_FN(path_menu_ignore_input_802a8838, 0x802A8838);
US_FN(path_menu_ignore_input_802a8840, 0x802A8840);
US_FN(path_menu_init, 0x802A8848);
US_FN(store_path_choice, 0x802A8880);
// The code grid: its sprite routines and steps, entry, set-up, frame step, handlers, set-up
// routine, confirm routine and cursor.
US_FN(show_if_last_position_routine, 0x802A88C0);
US_FN(set_cursor_image_routine, 0x802A88E4);
US_FN(place_grid_item_routine, 0x802A891C);
US_FN(show_if_unavailable_routine, 0x802A89A0);
US_FN(place_grid_frame_routine, 0x802A89CC);
US_FN(grid_item_palette_step, 0x802A8A80);
US_FN(grid_item_locked_step, 0x802A8AD4);
US_FN(grid_item_select_step, 0x802A8B20);
US_FN(set_image_word_routine_802a8b64, 0x802A8B64);
US_FN(set_image_word_routine_802a8b78, 0x802A8B78);
US_FN(set_image_word_routine_802a8b8c, 0x802A8B8C);
US_FN(set_image_word_routine_802a8ba0, 0x802A8BA0);
US_FN(set_image_word_routine_802a8bb4, 0x802A8BB4);
US_FN(set_item_image_routine, 0x802A8BC8);
US_FN(grid_item_palette_b_routine, 0x802A8BEC);
// The image of a grid item by its item.
US_FN(func_802A8C28_ovl_3B7DB0, 0x802A8C28);
US_FN(grid_item_palette_c_routine, 0x802A8CE4);
// The image of the grid cursor by its position.
US_FN(func_802A8D28_ovl_3B7DB0, 0x802A8D28);
US_FN(grid_cursor_pulse_step, 0x802A8DE4);
US_FN(grid_cursor_pulse_start, 0x802A8E28);
US_FN(set_item_image_colour_routine, 0x802A8E50);
US_FN(show_player_plate_routine, 0x802A8EBC);
US_FN(create_path_sprites_routine, 0x802A8EE8);
US_FN(code_grid_entry, 0x802A8F54);
US_FN(code_grid_setup, 0x802A8F98);
US_FN(code_grid_frame, 0x802A902C);
US_FN(code_grid_confirm, 0x802A9090);
US_FN(code_grid_back, 0x802A90E0);
US_FN(code_grid_row_back, 0x802A9120);
US_FN(code_grid_row_forward, 0x802A913C);
US_FN(code_grid_step_back, 0x802A9158);
US_FN(code_grid_step_forward, 0x802A9174);
US_FN(code_grid_ignore_input_802a9190, 0x802A9190);
US_FN(code_grid_ignore_input_802a9198, 0x802A9198);
US_FN(code_grid_ignore_input_802a91a0, 0x802A91A0);
// The code grid's set-up: availability by path and the start cursor.
US_FN(func_802A91A8_ovl_3B7DB0, 0x802A91A8);
US_FN(store_grid_code, 0x802A93B8);
US_FN(move_grid_cursor, 0x802A93E4);
// The team table: its sprite routines and steps, entries, set-up, frame step, handlers, set-up
// routine, confirm routine and the special page's test.
US_FN(page_digit_routine, 0x802A9570);
US_FN(page_digit_image_routine, 0x802A974C);
US_FN(team_plate_place_routine, 0x802A9874);
US_FN(team_plate_page_step, 0x802A99C4);
// The team table cursor's image by position, and its colour pulse.
US_FN(func_802A9A6C_ovl_3B7DB0, 0x802A9A6C);
US_FN(team_cursor_pulse_start, 0x802A9B68);
US_FN(page_frame_image_routine, 0x802A9B90);
// A plate frame's image by its item.
US_FN(func_802A9BDC_ovl_3B7DB0, 0x802A9BDC);
US_FN(team_item_palette_routine, 0x802A9C9C);
US_FN(team_item_palette_b_routine, 0x802A9D50);
// A plate shadow's image by its item.
US_FN(func_802A9E04_ovl_3B7DB0, 0x802A9E04);
US_FN(path3_marker_routine, 0x802A9EC0);
US_FN(set_item_image_routine_b_802a9f0c, 0x802A9F0C);
US_FN(set_item_image_routine_b_802a9f30, 0x802A9F30);
US_FN(set_item_image_routine_b_802a9f54, 0x802A9F54);
US_FN(team_table_entry, 0x802A9F78);
US_FN(team_table_load, 0x802A9FAC);
US_FN(team_table_setup, 0x802A9FF0);
US_FN(team_table_frame, 0x802AA0A0);
US_FN(team_table_confirm, 0x802AA104);
US_FN(team_table_back, 0x802AA130);
US_FN(team_table_row_switch_802aa15c, 0x802AA15C);
US_FN(team_table_row_switch_802aa1a4, 0x802AA1A4);
US_FN(team_table_left, 0x802AA1EC);
US_FN(team_table_right, 0x802AA234);
US_FN(team_table_page_back, 0x802AA27C);
US_FN(team_table_page_forward, 0x802AA2E0);
US_FN(team_table_ignore_input_802aa340, 0x802AA340);
US_FN(team_table_ignore_input_802aa348, 0x802AA348);
US_FN(team_table_init, 0x802AA350);
US_FN(store_team_choice, 0x802AA42C);
US_FN(is_special_page, 0x802AA4CC);
// The sound option menu.
US_FN(set_image_word_routine_802aa500, 0x802AA500);
US_FN(set_image_word_routine_802aa514, 0x802AA514);
US_FN(set_image_word_routine_802aa528, 0x802AA528);
US_FN(set_image_word_routine_802aa53c, 0x802AA53C);
US_FN(menu_pointer_fade_routine_802aa550, 0x802AA550);
US_FN(menu_item_palette_step_802aa5c8, 0x802AA5C8);
US_FN(set_image_word_routine_802aa628, 0x802AA628);
US_FN(place_item_row_routine_802aa63c, 0x802AA63C);
US_FN(place_cursor_row_routine_802aa68c, 0x802AA68C);
US_FN(menu_cursor_step_802aa6dc, 0x802AA6DC);
US_FN(menu_blink_step_802aa770, 0x802AA770);
US_FN(sound_option_marker_step, 0x802AA814);
US_FN(sound_option_entry, 0x802AA850);
US_FN(sound_option_setup, 0x802AA87C);
US_FN(sound_option_frame, 0x802AA910);
US_FN(sound_option_confirm, 0x802AA974);
US_FN(sound_option_back, 0x802AA9D0);
US_FN(sound_option_toggle_802aa9ec, 0x802AA9EC);
US_FN(sound_option_toggle_802aaa48, 0x802AAA48);
US_FN(sound_option_ignore_input_802aaaa4, 0x802AAAA4);
US_FN(sound_option_ignore_input_802aaaac, 0x802AAAAC);
US_FN(sound_option_ignore_input_802aaab4, 0x802AAAB4);
US_FN(sound_option_ignore_input_802aaabc, 0x802AAABC);
US_FN(sound_option_ignore_input_802aaac4, 0x802AAAC4);
US_FN(sound_option_init, 0x802AAACC);
US_FN(store_sound_option, 0x802AAB1C);
// The data variant menu.
US_FN(set_image_word_routine_802aab60, 0x802AAB60);
US_FN(set_image_word_routine_802aab74, 0x802AAB74);
US_FN(set_image_word_routine_802aab88, 0x802AAB88);
US_FN(set_image_word_routine_802aab9c, 0x802AAB9C);
US_FN(menu_pointer_fade_routine_802aabb0, 0x802AABB0);
US_FN(menu_item_palette_step_802aac28, 0x802AAC28);
US_FN(set_image_word_routine_802aac88, 0x802AAC88);
US_FN(place_item_row_routine_802aac9c, 0x802AAC9C);
US_FN(place_cursor_row_routine_802aacec, 0x802AACEC);
US_FN(menu_cursor_step_802aad3c, 0x802AAD3C);
US_FN(menu_blink_step_802aadd0, 0x802AADD0);
US_FN(variant_menu_entry, 0x802AAE74);
US_FN(variant_menu_setup, 0x802AAEA0);
US_FN(variant_menu_frame, 0x802AAF34);
US_FN(variant_menu_confirm, 0x802AAF98);
US_FN(variant_menu_back, 0x802AAFC4);
US_FN(variant_menu_toggle_802aafe0, 0x802AAFE0);
US_FN(variant_menu_toggle_802ab030, 0x802AB030);
US_FN(variant_menu_ignore_input_802ab080, 0x802AB080);
US_FN(variant_menu_ignore_input_802ab088, 0x802AB088);
US_FN(variant_menu_ignore_input_802ab090, 0x802AB090);
US_FN(variant_menu_ignore_input_802ab098, 0x802AB098);
US_FN(variant_menu_ignore_input_802ab0a0, 0x802AB0A0);
US_FN(variant_menu_init, 0x802AB0A8);
US_FN(store_variant_choice, 0x802AB114);
// The eight-item menu: its label and highlight sprites, entry, steps and handlers.
US_FN(step_menu8_label, 0x802A3920);
US_FN(init_menu8_label, 0x802A39C4);
US_FN(set_menu8_item_image, 0x802A3A30);
US_FN(place_menu8_label, 0x802A3A5C);
US_FN(place_menu8_highlight, 0x802A3ABC);
US_FN(step_menu8_highlight, 0x802A3B14);
US_FN(enter_eight_item_menu, 0x802A3B74);
US_FN(setup_eight_item_menu, 0x802A3BA8);
US_FN(step_eight_item_menu, 0x802A3C34);
US_FN(select_eight_item_menu, 0x802A3C98);
US_FN(eight_item_menu_first, 0x802A3CD4);
US_FN(eight_item_menu_previous, 0x802A3CFC);
US_FN(eight_item_menu_next, 0x802A3D50);
US_FN(do_nothing_802a3da4, 0x802A3DA4);
US_FN(do_nothing_802a3dac, 0x802A3DAC);
US_FN(do_nothing_802a3db4, 0x802A3DB4);
US_FN(do_nothing_802a3dbc, 0x802A3DBC);
US_FN(do_nothing_802a3dc4, 0x802A3DC4);
US_FN(init_eight_item_menu_state, 0x802A3DCC);
// The settings screen's decorations: scheme colours, style palettes, image words by parameter,
// page and style, page markers and decorations, label dimming, the three player models and the
// sound mode command.
US_FN(apply_scheme_colour_b, 0x802A3E10);
US_FN(apply_scheme_colour_a, 0x802A3E7C);
US_FN(set_style_palette_1_121, 0x802A3EE8);
US_FN(set_style_palette_0, 0x802A3F28);
US_FN(set_style_palette_1, 0x802A3F58);
US_FN(set_style_palette_4, 0x802A3F8C);
US_FN(set_style_palette_5, 0x802A3FC0);
US_FN(set_style_palette_7, 0x802A3FF4);
US_FN(set_style_palette_9, 0x802A4028);
US_FN(set_style_palette_10, 0x802A405C);
US_FN(set_style_palette_11, 0x802A4090);
US_FN(set_style_palette_12, 0x802A40C4);
US_FN(set_style_palette_14, 0x802A40F8);
US_FN(set_image_word_802ac218, 0x802A4F54);
US_FN(set_image_word_802ac224, 0x802A4F68);
US_FN(set_image_word_802ac200, 0x802A4F7C);
US_FN(set_image_word_802ac20c, 0x802A4F90);
US_FN(set_image_word_by_flag_a, 0x802A4FA4);
US_FN(select_page_image_word_a, 0x802A4FD8);
US_FN(select_page_image_word_b, 0x802A5008);
US_FN(select_page_image_word_c, 0x802A5038);
US_FN(setup_settings_model, 0x802A5274);
US_FN(scroll_settings_model, 0x802A5380);
US_FN(init_settings_model_scroll, 0x802A53BC);
US_FN(set_settings_model_callback, 0x802A53F8);
US_FN(set_image_word_stride_168a, 0x802A543C);
US_FN(set_image_word_stride_168b, 0x802A54C8);
US_FN(setup_page_marker_sprite, 0x802A5554);
US_FN(func_802A5758_ovl_3B7DB0, 0x802A5758);
US_FN(func_802A5998_ovl_3B7DB0, 0x802A5998);
US_FN(func_802A5BD4_ovl_3B7DB0, 0x802A5BD4);
US_FN(set_style_palette_116, 0x802A5D1C);
US_FN(set_image_word_802ac6e0, 0x802A5D5C);
US_FN(set_image_word_stride_96a, 0x802A5D70);
US_FN(set_image_word_stride_96b, 0x802A5DFC);
US_FN(set_image_word_stride_36, 0x802A5E88);
US_FN(set_image_word_by_flag_b, 0x802A5F14);
US_FN(set_image_word_by_flag_c, 0x802A5F48);
US_FN(set_image_word_if_flag_a, 0x802A5F7C);
US_FN(set_image_word_by_flag_d, 0x802A5FA0);
US_FN(set_image_word_by_flag_e, 0x802A5FD4);
US_FN(set_image_word_if_flag_b, 0x802A6008);
US_FN(send_sound_mode_if_changed, 0x802A602C);
US_FN(send_sound_mode_hook, 0x802A60A0);
US_FN(func_802A60C0_ovl_3B7DB0, 0x802A60C0);
US_FN(func_802A613C_ovl_3B7DB0, 0x802A613C);
US_FN(func_802A61B8_ovl_3B7DB0, 0x802A61B8);
US_FN(set_image_word_stride_120a, 0x802A6234);
US_FN(set_image_word_stride_120b, 0x802A62A8);
US_FN(set_image_word_stride_24, 0x802A631C);
US_FN(set_image_word_802ac5fc, 0x802A6390);
US_FN(set_image_word_802ac4dc, 0x802A63A4);
US_FN(set_image_word_802ac3e0, 0x802A63B8);
US_FN(setup_page_decoration_sprite, 0x802A63CC);
// A label dimmed while every cell of its group is locked.
US_FN(func_802A6548_ovl_3B7DB0, 0x802A6548);
} // namespace us::screens::s27::fn

namespace us::screens::s27::ram {
// 1 after the main entry, 0 after the entry that starts on the exit items (section data).
constexpr global<uint8_t> settings_entry_style{0x802ADE08};
// Overlay data that comes with the cartridge ROM: the screen's data record and sprite graphic,
// each page's exit item, the fifteen handlers and the number of values of each grid cell.
constexpr uint32_t settings_screen_data = 0x802ADE24;
constexpr uint32_t settings_sprite_graphic = 0x802AE824;
constexpr global_array<uint8_t, 2> settings_exit_items{0x802AE9B4};
constexpr global_array<uint32_t, 15> settings_handlers{0x802B519C};
constexpr global_array<int8_t, 18> settings_option_counts{0x802B51EC};
// The work area: the grid (page x 9 + item), both pages' cursors, the second controller's
// option, the page shown, the pages' scroll and the lock and dim masks per page.
constexpr global_array<uint8_t, 18> settings_grid{0x802B5610};
constexpr global_array<int8_t, 2> settings_item_cursor{0x802B5622};
constexpr global<int8_t> second_player_cursor{0x802B5624};
constexpr global<int8_t> settings_page{0x802B5625};
constexpr global<int16_t> settings_scroll_x{0x802B5626};
constexpr global_array<uint8_t, 2> settings_lock_masks{0x802B5628};
constexpr global_array<uint8_t, 2> settings_dim_masks{0x802B562A};
// More overlay data: the two colour schemes (one per entry style: colour A, A highlighted, B,
// B highlighted), the dependent option tables per page (controlling item while open, while
// closed, the item forced to 0 while closed, the dependent item, the controlling item at start),
// the blink palette codes per style and the pages and items of the listed cells.
constexpr uint32_t colour_schemes = 0x802ADE0C;
constexpr uint32_t colour_scheme_bytes = 12;
constexpr global_array<uint8_t, 2> dependent_control_open{0x802ADFE0};
constexpr global_array<uint8_t, 2> dependent_control_closed{0x802ADFE4};
constexpr global_array<uint8_t, 2> dependent_forced_item{0x802ADFE8};
constexpr global_array<uint8_t, 2> dependent_item{0x802ADFEC};
constexpr global_array<uint8_t, 2> dependent_control_start{0x802ADFF0};
constexpr global_array<uint8_t, 6> blink_palette_codes{0x802B4FB0};
constexpr global_array<uint8_t, 6> listed_cell_pages{0x802B534C};
constexpr global_array<uint8_t, 6> listed_cell_items{0x802B5354};
// The decorations (game data): the image ids, pages and image words of the page decorations,
// the three player models' model data, x positions (float bits) and animation words, and the
// sound mode last sent (0 or 1).
constexpr uint32_t decorations = 15;
constexpr global_array<uint8_t, decorations> decoration_images{0x802B5104};
constexpr global_array<uint8_t, decorations> decoration_pages{0x802B5114};
constexpr global_array<uint32_t, decorations> decoration_image_words{0x802B5124};
constexpr uint32_t settings_models = 3;
constexpr global_array<uint32_t, settings_models> settings_model_data{0x802B4FB8};
constexpr global_array<uint32_t, settings_models> settings_model_x{0x802B4FC4};
constexpr global_array<uint32_t, settings_models> settings_model_scripts{0x802ADE34};
constexpr global<uint8_t> sound_mode_sent{0x802AE5E0};
// The eight-item menu: the item under the cursor and its changed flag (the work area), the item
// last confirmed (kept by the front end), its screen data record, sprite graphic, handlers and
// the labels' and the highlight's rows (game data).
constexpr global<int8_t> menu8_cursor{0x802B5600};
constexpr global<uint8_t> menu8_cursor_changed{0x802B5601};
constexpr global<uint8_t> menu8_last_choice{0x80130855};
constexpr uint32_t menu8_screen_data = 0x802AB2A4;
constexpr uint32_t menu8_sprite_graphic = 0x802AB3B8;
constexpr global_array<uint32_t, 15> menu8_handlers{0x802B4F74};
constexpr uint32_t menu8_label_rows = 0x802B4F60;
constexpr uint32_t menu8_highlight_rows = 0x802B4F6C;
// The three template menus: per menu its screen data record, sprite graphic, handlers, the
// pointer's row heights, the item sprites' and the cursor's row heights, the five images of the
// image-word routines and the pointer's image; the cursor and its moved flag in the work area.
constexpr uint32_t path_menu_screen_data = 0x802AEABC;
constexpr uint32_t path_menu_sprite_graphic = 0x802AEC38;
constexpr global_array<uint32_t, 15> path_menu_handlers{0x802B536C};
constexpr uint32_t path_menu_pointer_rows = 0x802B5360;
constexpr uint32_t path_menu_item_rows = 0x802B5368;
constexpr uint32_t path_menu_pointer_image = 0x802AEA2C;
constexpr global<int8_t> path_menu_cursor{0x802B5630};
constexpr global<uint8_t> path_menu_moved{0x802B5631};
constexpr uint32_t sound_option_screen_data = 0x802B4A68;
constexpr uint32_t sound_option_sprite_graphic = 0x802B4C0C;
constexpr global_array<uint32_t, 15> sound_option_handlers{0x802B5578};
constexpr uint32_t sound_option_pointer_rows = 0x802B5568;
constexpr uint32_t sound_option_item_rows = 0x802B5570;
constexpr uint32_t sound_option_cursor_rows = 0x802B5574;
constexpr uint32_t sound_option_pointer_image = 0x802B49FC;
constexpr global<int8_t> sound_option_cursor{0x802B5660};
constexpr global<uint8_t> sound_option_moved{0x802B5661};
constexpr uint32_t variant_menu_screen_data = 0x802B4D8C;
constexpr uint32_t variant_menu_sprite_graphic = 0x802B4EE8;
constexpr global_array<uint32_t, 15> variant_menu_handlers{0x802B55C0};
constexpr uint32_t variant_menu_pointer_rows = 0x802B55B4;
constexpr uint32_t variant_menu_item_rows = 0x802B55BC;
constexpr uint32_t variant_menu_pointer_image = 0x802B4CFC;
constexpr global<int8_t> variant_menu_cursor{0x802B5670};
constexpr global<uint8_t> variant_menu_moved{0x802B5671};
// The code grid: the position under the cursor, which of the nine can be chosen and the code
// taken at the first visit on path 1 (work area); its screen data record, sprite graphic and
// handlers, the start cursor by icon index, the code of each position, the y of the items' and
// the frames' rows, the image entries by cursor and by item and the four coloured items'
// images and colours (overlay data).
constexpr global<int8_t> grid_cursor{0x802B5640};
constexpr global_array<uint8_t, 9> grid_available{0x802B5641};
constexpr global<uint8_t> grid_allowed_code{0x802B564A};
constexpr uint32_t code_grid_screen_data = 0x802B0CD8;
constexpr uint32_t code_grid_sprite_graphic = 0x802B0FB8;
constexpr global_array<uint32_t, 15> code_grid_handlers{0x802B540C};
constexpr global_array<uint8_t, 9> grid_start_table{0x802B5448};
constexpr global_array<uint8_t, 9> grid_code_table{0x802B1080};
constexpr global_array<int16_t, 5> grid_item_rows{0x802B53A8};
constexpr global_array<int16_t, 5> grid_frame_rows{0x802B53B4};
constexpr global_array<uint32_t, 9> grid_cursor_images{0x802B0D88};
constexpr global_array<uint32_t, 9> grid_item_images{0x802B0E94};
constexpr global_array<uint32_t, 4> grid_colour_item_images{0x802B0F58};
constexpr uint32_t grid_item_colours = 0x802B0F68;
// The team table: the page count, the page shown and the special page's team (overlay data
// that each load of the group brings back), the position on the page (work area); the
// visibility pair (normal page, special page), the four bytes of each of the 107 team ids, the
// screen data record, the sprite graphic, the handlers, the digits' images, the plates' x and
// the three image tables by item (overlay data).
constexpr global<int8_t> team_page_count{0x802B442C};
constexpr global<int8_t> team_page{0x802B442D};
constexpr global<uint8_t> special_team{0x802B442E};
constexpr global<int8_t> team_cursor{0x802B5650};
constexpr global_array<uint8_t, 2> team_visibility{0x802B4430};
constexpr uint32_t team_entries = 0x802B4434;
constexpr uint32_t team_table_screen_data = 0x802B45E0;
constexpr uint32_t team_table_sprite_graphic = 0x802B48A8;
constexpr global_array<uint32_t, 15> team_table_handlers{0x802B552C};
constexpr global_array<uint32_t, 10> page_digit_images{0x802B5490};
constexpr global_array<int16_t, 4> team_plate_x{0x802B54B8};
constexpr global_array<uint32_t, 9> team_item_images_a{0x802B4804};
constexpr global_array<uint32_t, 9> team_item_images_b{0x802B4828};
constexpr global_array<uint32_t, 9> team_item_images_c{0x802B4868};
} // namespace us::screens::s27::ram

// Section 41 of scene group S: the team selection screen (both sides' choices, the match team
// set-up, team categories and entry tables) and the match start screen.
namespace us::screens::s41 {
constexpr uint32_t section = 41;
} // namespace us::screens::s41

namespace us::screens::s41::fn {
// The screen element routines the team selection's element data names.
US_FN(is_not_match_mode_12, 0x802A3860);
US_FN(set_attr_10_routine, 0x802A3874);
US_FN(fixed_image_routine_a, 0x802A3894);
US_FN(fixed_image_routine_b, 0x802A38BC);
US_FN(fixed_image_routine_c, 0x802A38E4);
US_FN(side_image_routine_a, 0x802A390C);
US_FN(confirm_fade_element_0, 0x802A395C);
US_FN(pad_mode_script_routine_a, 0x802A39B4);
US_FN(confirm_fade_element_both, 0x802A39F4);
US_FN(side_image_routine_b, 0x802A3A64);
US_FN(inverse_fade_element_a, 0x802A3AB4);
US_FN(side_image_routine_c, 0x802A3B0C);
US_FN(inverse_fade_element_b, 0x802A3B5C);
US_FN(pak_request_marker_0, 0x802A3BB4);
US_FN(pak_request_marker_1, 0x802A3C28);
US_FN(side_badge_routine, 0x802A3C9C);
US_FN(confirm_watch_element_a, 0x802A3D0C);
US_FN(confirm_watch_element_b, 0x802A3D58);
US_FN(pad_mode_script_routine_b, 0x802A3DA4);
US_FN(confirm_watch_element_c, 0x802A3DE4);
US_FN(pad_mode_script_routine_c, 0x802A3E48);
US_FN(confirm_watch_element_d, 0x802A3E88);
US_FN(pak_data_marker, 0x802A3EEC);
US_FN(side_colour_routine, 0x802A3FE4);
US_FN(team_rating_number, 0x802A402C);
US_FN(category_image_routine, 0x802A4160);
US_FN(side_panel_position_routine, 0x802A41B0);
US_FN(kit_image_routine, 0x802A41E4);
US_FN(pad_config_icon_routine, 0x802A4264);
US_FN(team_emblem_element, 0x802A4374);
US_FN(pak_message_element_0, 0x802A44A8);
US_FN(pak_busy_marker_0a, 0x802A4560);
US_FN(pak_busy_marker_0b, 0x802A45CC);
US_FN(pak_message_element_1, 0x802A4638);
US_FN(pak_busy_marker_1a, 0x802A46F0);
US_FN(pak_busy_marker_1b, 0x802A475C);
US_FN(side_palette_routine, 0x802A47C8);
US_FN(side_tint_routine, 0x802A4884);
US_FN(slide_element_0, 0x802A4E44);
US_FN(slide_element_1, 0x802A4EF8);
// The category item routines each side's data names: the item above or below on the grid.
US_FN(category_item_up_0, 0x802A4C74);
US_FN(category_item_down_0, 0x802A4CE8);
US_FN(category_item_up_1, 0x802A4D5C);
US_FN(category_item_down_1, 0x802A4DD0);
// The team model display: the model objects, the team changes of the panels and scripts, and
// the model instances' placing, building and per-frame step.
US_FN(team_object_element_0, 0x802A4918);
US_FN(team_change_routine, 0x802A49C4);
US_FN(team_panel_element_0, 0x802A4A24);
US_FN(team_object_element_1, 0x802A4ABC);
US_FN(team_change_routine_1, 0x802A4B64);
US_FN(team_panel_element_1, 0x802A4B98);
US_FN(place_team_model, 0x802A4FAC);
US_FN(init_team_model, 0x802A4FFC);
US_FN(set_team_model_callback, 0x802A5098);
US_FN(step_team_model, 0x802A50DC);
US_FN(set_model_depth, 0x802A5358);
US_FN(raise_model_offset, 0x802A5368);
US_FN(show_team_models, 0x802A53A0);
// The team selection's entries, steps and input handlers.
US_FN(team_select_entry, 0x802A53B4);
US_FN(team_select_reentry, 0x802A53E8);
US_FN(team_select_wait, 0x802A5420);
US_FN(team_select_load_a, 0x802A5444);
US_FN(team_select_load_b, 0x802A5470);
US_FN(team_select_setup, 0x802A549C);
US_FN(team_select_begin, 0x802A55A0);
US_FN(team_select_frame, 0x802A5608);
US_FN(func_802A57A0_ovl_456470, 0x802A57A0);
// The controller-pak steps the confirm hands the task to.
US_FN(pak_find_or_create_step, 0x802A5AD0);
US_FN(pak_load_data_step, 0x802A5B7C);
US_FN(pak_ready_step, 0x802A5BE0);
US_FN(pak_error_message_step, 0x802A5CD0);
US_FN(pak_error_wait_step, 0x802A5D1C);
US_FN(pak_option_dialog_step, 0x802A5E54);
US_FN(pak_option_dialog_frame, 0x802A5EB0);
US_FN(team_select_pak_exit_step, 0x802A62AC);
US_FN(team_select_back, 0x802A62F8);
// The side option handlers.
US_FN(pak_request_on, 0x802A63D4);
US_FN(pak_request_off, 0x802A64B4);
US_FN(slide_side_panel_a, 0x802A655C);
US_FN(slide_side_panel_b, 0x802A6638);
US_FN(previous_team_category, 0x802A6714);
US_FN(next_team_category, 0x802A67FC);
US_FN(start_side_preview, 0x802A6924);
US_FN(toggle_side_kit, 0x802A697C);
US_FN(toggle_side_kit_b, 0x802A69F8);
US_FN(toggle_side_pak_data, 0x802A6A78);
US_FN(do_nothing_802a6b68, 0x802A6B68);
US_FN(do_nothing_802a6b70, 0x802A6B70);
US_FN(init_team_select_state, 0x802A6B78);
// The match team set-up.
US_FN(setup_match_teams, 0x802A6F08);
US_FN(store_team_select_choices, 0x802A72FC);
US_FN(choose_match_stadium, 0x802A73E4);
US_FN(store_stadium_by_kits, 0x802A7598);
US_FN(store_presentation_bytes_a, 0x802A75D8);
US_FN(store_presentation_bytes_b, 0x802A7680);
US_FN(team_select_housekeeping, 0x802A773C);
US_FN(store_pak_data_sources, 0x802A77E0);
US_FN(update_side_kit, 0x802A7848);
US_FN(side_choice_complete, 0x802A7920);
// The team entry tables and the item open flags.
US_FN(reset_team_entry_tables, 0x802A79A4);
US_FN(refresh_custom_team_entries, 0x802A7BB0);
US_FN(copy_custom_team_entries, 0x802A7C0C);
US_FN(copy_side0_pak_entries, 0x802A7D54);
US_FN(copy_side1_pak_entries, 0x802A7E4C);
US_FN(clear_item_open_flags, 0x802A7F44);
US_FN(open_items_by_unlocks, 0x802A7F88);
// Team categories, the team change, the recorded marker positions and the confirm watchers.
US_FN(category_first_index, 0x802A8110);
US_FN(func_802A81A4_ovl_456470, 0x802A81A4);
US_FN(category_neighbour, 0x802A82D8);
US_FN(team_id_of_side, 0x802A83E4);
US_FN(record_marker_position, 0x802A840C);
US_FN(record_arrow_positions, 0x802A84A4);
US_FN(set_team_from_category, 0x802A854C);
US_FN(watch_side0_confirm_a, 0x802A8688);
US_FN(watch_side1_confirm_a, 0x802A86D0);
US_FN(watch_side0_confirm_b, 0x802A8750);
US_FN(watch_side1_confirm_b, 0x802A8798);
US_FN(side_input_suspended, 0x802A8818);
// The team preview task: its start, step, one frame of a stage and the random pick.
US_FN(start_team_preview, 0x802A8858);
US_FN(func_802A88C8_ovl_456470, 0x802A88C8);
US_FN(team_preview_tick, 0x802A8A54);
US_FN(pick_random_team_in_category, 0x802A8B18);
// The team rating tables.
US_FN(clear_team_rating_tables, 0x802A8C64);
US_FN(build_team_rating_tables, 0x802A8CF4);
US_FN(rate_pak_teams_side0, 0x802A8E18);
US_FN(rate_pak_teams_side1, 0x802A8E48);
US_FN(compute_base_rating_totals, 0x802A8E80);
US_FN(rate_teams_into, 0x802A8F84);
// One-pad play, the custom team kits and the team models.
US_FN(fewer_than_two_pads, 0x802AA594);
US_FN(one_pad_setup_active, 0x802AA5B8);
US_FN(apply_custom_kit_levels_0, 0x802AA600);
US_FN(apply_custom_kit_levels_1, 0x802AA6E0);
US_FN(apply_custom_kit_part2_0, 0x802AA7C0);
US_FN(apply_custom_kit_part2_1, 0x802AA870);
US_FN(create_team_select_models, 0x802AA920);
// The team options screen: its sprite routines, steps, menu handlers and state routines.
US_FN(team_options_one_pad_hook, 0x802AAA90);
US_FN(place_options_model_0, 0x802AAAA4);
US_FN(options_model_0_step, 0x802AAAD4);
US_FN(place_options_model_1, 0x802AAB2C);
US_FN(options_model_1_step, 0x802AAB5C);
US_FN(init_kit_marker_0a, 0x802AABB4);
US_FN(init_kit_marker_0b, 0x802AAC68);
US_FN(set_byte_80131010_to_2, 0x802AAD1C);
US_FN(init_kit_marker_1a, 0x802AAD30);
US_FN(init_kit_marker_1b, 0x802AADE4);
US_FN(set_byte_80131010_to_3, 0x802AAE98);
US_FN(init_pad_config_icon, 0x802AAEAC);
US_FN(init_pad_share_icon, 0x802AAF20);
US_FN(place_row0_label_0, 0x802AAF94);
US_FN(place_row0_label_1, 0x802AAFD4);
US_FN(place_row0_label_2, 0x802AB014);
US_FN(place_row0_label_3, 0x802AB054);
US_FN(place_row0_label_4, 0x802AB094);
US_FN(place_row0_label_5, 0x802AB0D4);
US_FN(init_side_badge, 0x802AB114);
US_FN(row_marker_step, 0x802AB184);
US_FN(colour_row0_header_0, 0x802AB284);
US_FN(colour_row0_header_1, 0x802AB30C);
US_FN(row0_cursor_step, 0x802AB398);
US_FN(colour_row1_header_0, 0x802AB474);
US_FN(colour_row1_header_1, 0x802AB4FC);
US_FN(row1_cursor_step, 0x802AB588);
US_FN(colour_row2_header_0, 0x802AB664);
US_FN(colour_row2_header_1, 0x802AB6EC);
US_FN(row2_cursor_step, 0x802AB778);
US_FN(colour_row3_header_0, 0x802AB854);
US_FN(colour_row3_header_1, 0x802AB8DC);
US_FN(row3_header_step, 0x802AB968);
US_FN(slider_marker_step, 0x802AB9F0);
US_FN(enter_team_options_screen, 0x802ABAA4);
US_FN(team_options_load_b, 0x802ABAD0);
US_FN(team_options_setup, 0x802ABAFC);
US_FN(team_options_wait_entry, 0x802ABBE4);
US_FN(team_options_frame, 0x802ABC18);
US_FN(team_options_confirm, 0x802ABCF0);
US_FN(team_options_cancel, 0x802ABD24);
US_FN(team_options_row_prev, 0x802ABD48);
US_FN(team_options_row_next, 0x802ABDC4);
US_FN(team_options_step_dir2, 0x802ABE54);
US_FN(team_options_step_dir3, 0x802ABE70);
US_FN(team_options_step, 0x802ABE8C);
US_FN(team_options_pick_side0, 0x802ABFE4);
US_FN(team_options_pick_side1, 0x802AC038);
US_FN(do_nothing_802ac094, 0x802AC094);
US_FN(init_team_options_state, 0x802AC09C);
US_FN(commit_team_options, 0x802AC180);
US_FN(create_team_options_models, 0x802AC314);
US_FN(release_team_options_models, 0x802AC408);
US_FN(team_options_index, 0x802AC43C);
US_FN(adjust_team_options_slider, 0x802AC470);
// The match start screen's sprite routines, entries, steps and handlers.
US_FN(place_choice_marker, 0x802AC7B0);
US_FN(start_choice_marker_step, 0x802AC818);
US_FN(init_choice_item, 0x802AC864);
US_FN(choice_item_step, 0x802AC934);
US_FN(init_start_choice_label, 0x802AC9B8);
US_FN(start_choice_label_step, 0x802ACA4C);
US_FN(enter_match_start_screen, 0x802ACAD8);
US_FN(enter_match_start_screen_b, 0x802ACB04);
US_FN(match_start_load_a, 0x802ACB34);
US_FN(match_start_load_b, 0x802ACB60);
US_FN(match_start_setup, 0x802ACB8C);
US_FN(match_start_choice_frame, 0x802ACC30);
US_FN(match_start_confirm, 0x802ACCBC);
US_FN(match_start_confirm_other, 0x802ACD34);
US_FN(match_start_confirm_mode2, 0x802ACD84);
US_FN(match_start_confirm_mode3, 0x802ACDC8);
US_FN(match_start_exit_step, 0x802ACE38);
US_FN(match_start_exit_with_choice, 0x802ACE64);
US_FN(do_nothing_802acec0, 0x802ACEC0);
US_FN(match_start_choice_prev, 0x802ACEC8);
US_FN(match_start_choice_next, 0x802ACF04);
US_FN(do_nothing_802acf40, 0x802ACF40);
US_FN(do_nothing_802acf48, 0x802ACF48);
US_FN(do_nothing_802acf50, 0x802ACF50);
US_FN(init_match_start_state, 0x802ACF58);
US_FN(clear_screen_layer_flags, 0x802ACF80);
US_FN(match_start_jingle, 0x802ACF90);
} // namespace us::screens::s41::fn

namespace us::screens::s41::ram {
constexpr uint32_t sides = 2;
// The team selection's state in the work area (0x802B1110-0x802B175F), side 0 first in every
// pair: the entry kind, the side event flags and one-frame slide signals, the remembered item of
// each of the 11 categories, the category cursor and its size, the team-list index, the
// pak-request display flags, the leaving and models-shown bytes.
constexpr uint32_t categories = 11;
constexpr global<uint8_t> entry_kind{0x802B1110};
constexpr global_array<uint16_t, sides> side_events{0x802B1112};
constexpr global_array<uint16_t, sides> slide_signals{0x802B1116};
constexpr global_array<int8_t, sides * categories> category_items{0x802B111A};
constexpr global_array<int8_t, sides> side_category{0x802B1130};
constexpr global_array<uint8_t, sides> category_size{0x802B1132};
constexpr global_array<uint8_t, sides> team_list_index{0x802B1134};
constexpr global_array<uint8_t, sides> pak_request_changed{0x802B1136};
constexpr global<uint8_t> team_select_leaving{0x802B1138};
constexpr global<uint8_t> team_models_shown{0x802B1139};
// The presentation bytes: a flag byte per side, then six runs of (image bank, image index) pairs
// two bytes a side: the two emblem sprites' pairs and the two sets of arrow positions.
constexpr global_array<uint8_t, sides> presentation_flags{0x802B113A};
constexpr uint32_t presentation_pairs = 0x802B113C, presentation_pair_runs = 6;
// Per side: the kit, the pak-data flag, the pak-data flag the model was built with, the
// one-frame pak-data change, the forced confirm, pak ready, pak operation under way, and the
// model reload request; the side of the pak operation; the two team model objects.
constexpr global_array<uint8_t, sides> side_kit{0x802B1154};
constexpr global_array<uint8_t, sides> side_pak_data{0x802B1156};
constexpr global_array<uint8_t, sides> model_pak_data{0x802B1158};
constexpr global_array<uint8_t, sides> pak_data_changed{0x802B115A};
constexpr global_array<uint8_t, 55> spare_state_bytes{0x802B115C};
constexpr global_array<uint8_t, sides> forced_confirm{0x802B1194};
constexpr global_array<uint8_t, sides> pak_ready{0x802B1196};
constexpr global_array<uint8_t, sides> pak_busy{0x802B1198};
constexpr global<uint8_t> pak_busy_side{0x802B119A};
constexpr global_array<uint8_t, sides> model_reload{0x802B119B};
constexpr global_array<uint32_t, sides> team_models{0x802B1728};
// The rating tables: each team's two default squad totals, and three bytes a team (rating A,
// rating B, their mean rounded up) from the default squads and from each side's pak squads.
constexpr uint32_t rated_teams = 109;
constexpr global_array<uint16_t, rated_teams> base_rating_a{0x802B119E};
constexpr global_array<uint16_t, rated_teams> base_rating_b{0x802B1278};
constexpr global_array<uint8_t, 3 * rated_teams> default_team_ratings{0x802B1352};
constexpr global_array<uint8_t, 3 * rated_teams> side0_team_ratings{0x802B1499};
constexpr global_array<uint8_t, 3 * rated_teams> side1_team_ratings{0x802B15E0};
// The team options screen's state: one-pad mode and the side the single pad edits, and per
// side the row, the row-0 to row-2 choices, the row-3 slider (0-255) and the team object.
constexpr global<int8_t> options_one_pad{0x802B1730};
constexpr global<int8_t> options_pad_side{0x802B1731};
constexpr global_array<int8_t, sides> options_row{0x802B1732};
constexpr global_array<int8_t, sides> options_row0_cursor{0x802B1734};
constexpr global_array<int8_t, sides> options_row1_cursor{0x802B1736};
constexpr global_array<int8_t, sides> options_row2_cursor{0x802B1738};
constexpr global_array<int16_t, sides> options_slider{0x802B173A};
constexpr global_array<uint32_t, sides> options_models{0x802B1740};
// The team options screen's data: the row-0 grids (six 5-byte entries a side) and the grids rows
// 1 and 2 share (five a side), the screen data record, sprite graphic and handlers, and the
// sprite positions (six halfwords a side in each table; the kit marker tables {x, y} pairs).
constexpr uint32_t options_row0_grids = 0x802AFA90, options_row0_grid_bytes = 30;
constexpr uint32_t options_choice_grids = 0x802AFACC;
constexpr uint32_t options_choice_grid_bytes = 25;
constexpr uint32_t team_options_screen_data = 0x802AFB00;
constexpr uint32_t team_options_sprite_graphic = 0x802B0610;
constexpr global_array<uint32_t, 10> team_options_handlers{0x802B109C};
constexpr uint32_t options_side_positions = 6;
constexpr global_array<int16_t, sides * options_side_positions> row0_label_x{0x802B0EC0};
constexpr global_array<int16_t, sides * options_side_positions> row_marker_x{0x802B0ED8};
constexpr global_array<int16_t, sides * options_side_positions> row_marker_y{0x802B0EF0};
constexpr global_array<int16_t, sides * options_side_positions> row0_cursor_x{0x802B0F08};
constexpr global_array<int16_t, sides * options_side_positions> row1_cursor_x{0x802B0F20};
constexpr global_array<int16_t, sides * options_side_positions> row2_cursor_x{0x802B0F38};
constexpr uint32_t kit_marker_pairs = 11;
constexpr global_array<int16_t, 2 * kit_marker_pairs> kit_marker_xy_0{0x802B0F88};
constexpr global_array<int16_t, 2 * kit_marker_pairs> kit_marker_xy_1{0x802B0FB4};
// The match start screen's choice and the entry it came through.
constexpr global<int8_t> match_start_choice{0x802B1750};
constexpr global<int8_t> match_start_variant{0x802B1751};
// Overlay data that comes with the cartridge ROM: the parameter bytes of the team elements, the
// confirmations and previews of both sides (kept in the section's data, not its work area), the
// item open flags, the category grids, the team selection's screen data record, sprite graphic
// and handlers, the entry sources of the team entry tables and the confirm watchers' scripts.
constexpr global_array<int8_t, 4> team_element_params{0x802AD014};
constexpr global_array<uint8_t, sides> side_confirmed{0x802AD018};
constexpr global_array<uint8_t, sides> side_previewing{0x802AD01C};
// The rating table each side's pak squads are rated into.
constexpr global_array<uint32_t, sides> side_rating_tables{0x802AD020};
constexpr uint32_t item_open_records = 0x802AD260;
constexpr global_array<uint32_t, categories> category_grids{0x802AD29C};
constexpr uint32_t team_select_screen_data = 0x802AD2C8;
constexpr uint32_t team_select_sprite_graphic = 0x802ADFCC;
constexpr uint32_t team_entry_sources = 0x802AE08C;
// The elements' fade halfwords and the confirmations each confirm element saw last.
constexpr global_array<uint16_t, 2> element_fades{0x802ACFE0};
constexpr global<uint8_t> fade_element_seen{0x802AD724};
constexpr global_array<uint8_t, 2> fade_both_seen{0x802AD758};
constexpr global<uint8_t> watch_a_seen{0x802AD90C};
constexpr global<uint8_t> watch_b_seen{0x802AD938};
constexpr global_array<uint8_t, 2> watch_c_seen{0x802AD964};
constexpr global_array<uint8_t, 2> watch_d_seen{0x802AD990};
// The pak-data marker's positions, the rating numbers' positions ({x, y} by side and rating),
// the pad icons' image bytes, palette bytes and image words, the emblem image words, the pak
// message entries by side and the category images by side.
constexpr global_array<int16_t, 6> pak_data_marker_x{0x802AD994};
constexpr global_array<int16_t, 6> pak_data_marker_y{0x802AD9A0};
constexpr uint32_t rating_positions = 0x802ADA00;
constexpr global_array<uint8_t, 6> pad_icon_images{0x802ADAEC};
constexpr global_array<uint8_t, 2> pad_icon_palettes{0x802ADAF8};
constexpr global_array<uint32_t, 2> pad_icon_words{0x802ADAFC};
constexpr global_array<uint32_t, 5> emblem_image_words{0x802ADB2C};
constexpr uint32_t pak_message_entries[2][4] = {{0x802ADB40, 0x802ADB58, 0x802ADB4C, 0x802ADB64},
                                                {0x802ADBA0, 0x802ADBB8, 0x802ADBAC, 0x802ADBC4}};
constexpr global_array<uint8_t, 22> category_images{0x802B0B3C};
// The element scripts: pak request on and off, and each side's two slides.
constexpr uint32_t pak_request_script_on = 0x802B0A70, pak_request_script_off = 0x802B0A84;
constexpr uint32_t slide_scripts[2][2] = {{0x802B0BF0, 0x802B0C08}, {0x802B0C20, 0x802B0C38}};
// The team panels' positions by tag, the model callbacks and the model instances' positions
// (x and y floats, 8 bytes a model).
constexpr global_array<int16_t, 6> team_panel_x{0x802ACFFC};
constexpr global_array<int16_t, 6> team_panel_y{0x802AD008};
constexpr global_array<uint32_t, 2> team_model_callbacks{0x802ADFC4};
constexpr uint32_t team_model_positions = 0x802B0CAC;
// The screen positions of the two team models, x then y by side.
constexpr global_array<uint8_t, sides> team_model_x{0x802AE0D8};
constexpr global_array<uint8_t, sides> team_model_y{0x802AE0DC};
// The base totals of teams 100-102, a halfword every four bytes.
constexpr uint32_t fixed_base_totals_a = 0x802B09F2, fixed_base_totals_b = 0x802B0A0E;
constexpr uint32_t side0_confirmed_script_a = 0x802B0AD0, side0_open_script_a = 0x802B0A8C;
constexpr uint32_t side1_first_script_a = 0x802B0AD8, side1_second_script_a = 0x802B0B1C;
constexpr uint32_t side0_confirmed_script_b = 0x802B0A3C, side0_open_script_b = 0x802B0A28;
constexpr uint32_t side1_first_script_b = 0x802B0A4C, side1_second_script_b = 0x802B0A60;
constexpr global_array<uint32_t, 15> team_select_handlers{0x802B0CBC};
// The team preview's spins and frames between spins by stage.
constexpr global_array<int16_t, 8> preview_stage_spins{0x802B0D98};
constexpr global_array<int16_t, 8> preview_stage_periods{0x802B0DA8};
// The match start screen's data: its choice grid, screen data record, sprite graphic, marker
// positions, item images with the two alternatives, label positions and handlers.
constexpr uint32_t match_start_grid = 0x802B0844;
constexpr uint32_t match_start_screen_data = 0x802B0858;
constexpr uint32_t match_start_sprite_graphic = 0x802B0980;
constexpr global_array<int16_t, 8> match_start_marker_xy{0x802B10C4};
constexpr global_array<uint8_t, 4> match_start_item_images{0x802B10D4};
constexpr global<uint8_t> match_start_item1_mode3_image{0x802B10D8};
constexpr global<uint8_t> match_start_item2_mode2_image{0x802B10D9};
constexpr global_array<int16_t, 8> match_start_label_xy{0x802B10DC};
constexpr global_array<uint32_t, 7> match_start_handlers{0x802B10EC};
} // namespace us::screens::s41::ram

// Section 42 of scene group S: the competition progress screen (league table or tournament
// block) with its result grid, rows, emblems, cells and labels.
namespace us::screens::s42 {
constexpr uint32_t section = 42;
} // namespace us::screens::s42

namespace us::screens::s42::fn {
// The numbers, arrows, cursor frames and fixed images of the progress screen.
US_FN(total_tens_hook, 0x802B1760);
US_FN(total_ones_hook, 0x802B18B4);
US_FN(count_tens_hook, 0x802B1AA0);
US_FN(count_ones_hook, 0x802B1BA8);
US_FN(row_arrow_hook, 0x802B1D28);
US_FN(row_arrow_step, 0x802B1DC0);
US_FN(row_arrow_image_hook, 0x802B1F08);
US_FN(row_arrow_image_step, 0x802B1F90);
US_FN(column_arrow_hook, 0x802B203C);
US_FN(column_arrow_step, 0x802B2094);
US_FN(column_arrow_image_hook, 0x802B2144);
US_FN(column_arrow_image_step, 0x802B217C);
US_FN(fixed_layout_image_69_hook, 0x802B21D8);
US_FN(fixed_layout_image_70_hook, 0x802B2224);
US_FN(hide_without_two_rows_hook, 0x802B2270);
US_FN(grid_cursor_a_step, 0x802B2288);
// The team rows: markers, name plates and the row emblems.
US_FN(team_marker_hook, 0x802B22E4);
US_FN(team_marker_step, 0x802B24C8);
US_FN(team_name_hook, 0x802B26DC);
US_FN(team_name_step, 0x802B2738);
US_FN(set_team_name_image, 0x802B28BC);
US_FN(row_emblem_hook, 0x802B2950);
US_FN(row_emblem_step, 0x802B29CC);
US_FN(title_a_hook, 0x802B2A50);
US_FN(title_b_hook, 0x802B2AD8);
US_FN(grid_cursor_b_step, 0x802B2B70);
// The result cells.
US_FN(grid_cell_hook, 0x802B2BCC);
US_FN(grid_cell_step, 0x802B2C28);
US_FN(draw_grid_cell, 0x802B2D28);
// Places, sprite groups, column heads, row colours and the block title and number.
US_FN(footer_place_hook, 0x802B30C8);
US_FN(panel_base_hook, 0x802B3118);
US_FN(row_base_hook, 0x802B3178);
US_FN(spawn_group_a_hook, 0x802B31F8);
US_FN(column_emblem_hook, 0x802B3258);
US_FN(column_emblem_step, 0x802B337C);
US_FN(spawn_group_b_hook, 0x802B3498);
US_FN(row_y_hook, 0x802B34F8);
US_FN(team_colour_a_step, 0x802B3538);
US_FN(team_colour_b_step, 0x802B35B8);
US_FN(row_y_b_hook, 0x802B3634);
US_FN(team_colour_a_hook, 0x802B3674);
US_FN(team_colour_b_hook, 0x802B36E0);
US_FN(spawn_group_c_hook, 0x802B3748);
US_FN(title_c_hook, 0x802B37D0);
US_FN(spawn_group_d_hook, 0x802B3848);
US_FN(func_802B38A8_ovl_463D20, 0x802B38A8);
US_FN(func_802B3968_ovl_463D20, 0x802B3968);
US_FN(block_tens_step, 0x802B3B1C);
US_FN(count_suffix_hook, 0x802B3B74);
// The screen's entry, set-up, frame step and handlers.
US_FN(progress_screen_entry, 0x802B3D9C);
US_FN(progress_screen_setup, 0x802B3DD8);
US_FN(progress_screen_frame_step, 0x802B41AC);
US_FN(progress_screen_confirm, 0x802B4350);
US_FN(progress_screen_back, 0x802B437C);
US_FN(progress_scroll_up, 0x802B43A8);
US_FN(progress_scroll_down, 0x802B4450);
US_FN(progress_scroll_left, 0x802B4508);
US_FN(progress_scroll_right, 0x802B4554);
US_FN(empty_handler_1, 0x802B45A4);
US_FN(empty_handler_2, 0x802B45AC);
US_FN(empty_handler_3, 0x802B45B4);
US_FN(empty_handler_4, 0x802B45BC);
US_FN(empty_handler_5, 0x802B45C4);
US_FN(progress_screen_init_flags, 0x802B45CC);
US_FN(clear_layer_flags, 0x802B45EC);
// The 3D emblems of rows and column heads.
US_FN(create_team_emblem, 0x802B45FC);
US_FN(update_team_emblem, 0x802B4728);
// The result grid's builders and the bracket search.
US_FN(build_league_result_grid, 0x802B4848);
US_FN(build_cup_result_grid, 0x802B4BB0);
US_FN(find_bracket_position, 0x802B507C);
US_FN(empty_handler_6, 0x802B5504);
// The timed scrolling screen: its routines, steps and sprite steps.
US_FN(queue_scroll_screen_files, 0x802B50C0);
US_FN(alpha_step_up_2_hook, 0x802B50F0);
US_FN(scroll_up_step, 0x802B5114);
US_FN(entry_number_tens_step, 0x802B516C);
US_FN(entry_number_ones_step, 0x802B51E0);
US_FN(entry_count_tens_step, 0x802B525C);
US_FN(entry_count_ones_step, 0x802B52E4);
US_FN(delayed_scroll_up_step, 0x802B5370);
US_FN(scroll_screen_entry, 0x802B53FC);
US_FN(scroll_screen_setup, 0x802B5428);
US_FN(scroll_screen_frame_step, 0x802B549C);
US_FN(reset_scroll_frame_count, 0x802B54F4);
} // namespace us::screens::s42::fn

namespace us::screens::s42::ram {
// The work area (0x802B9440-0x802B959F).
constexpr global<int8_t> progress_matchday{0x802B9440};
constexpr global<int8_t> totals_column{0x802B9441};
constexpr global<int16_t> cup_view_start{0x802B9442};
// Six rows of {row emblem, column head} 3D objects.
constexpr uint32_t emblem_rows = 6;
constexpr global_array<uint32_t, 2 * emblem_rows> emblem_objects{0x802B9444};
constexpr global<uint8_t> progress_spare_byte{0x802B9474};
constexpr record_pool<result_grid_view, 1> result_grid{0x802B9476};
constexpr global<int16_t> emblem_x_offset{0x802B9576};
constexpr global<int16_t> emblem_y_offset{0x802B9578};
constexpr global<int16_t> grid_column_scroll{0x802B957A};
constexpr global<int16_t> grid_row_scroll{0x802B957C};
constexpr global<int16_t> matches_played{0x802B957E};
constexpr global<uint8_t> arrow_last_start{0x802B9580};
constexpr global<uint8_t> cup_view_max{0x802B9581};
// Overlay data that comes with the cartridge ROM. Two bytes the frame step copies one into the
// other; the screen data record; the league and tournament sprite graphics; the row y table.
constexpr global<uint8_t> progress_frame_byte{0x802B7694};
constexpr global<uint8_t> progress_frame_byte_copy{0x802B7695};
constexpr uint32_t progress_screen_data = 0x802B7698;
constexpr uint32_t league_view_graphic = 0x802B8028;
constexpr uint32_t cup_view_graphic = 0x802B8110;
constexpr uint32_t row_y_table = 0x802B7E10;
// The sprite groups the spawn hooks start, fixed layout first.
constexpr uint32_t group_a_fixed = 0x802B7D64, group_a_scrolling = 0x802B7D7C;
constexpr uint32_t group_b_fixed = 0x802B7DB4, group_b_scrolling = 0x802B7DD0;
constexpr uint32_t group_c_fixed = 0x802B7EF0, group_c_fixed_two_rows = 0x802B7F18;
constexpr uint32_t group_c_scrolling = 0x802B7F30, group_c_scrolling_two_rows = 0x802B7F58;
constexpr uint32_t group_d_fixed = 0x802B7F8C, group_d_scrolling = 0x802B7FA4;
// The entrant markers' {image group, entry} by entrant record.
constexpr uint32_t marker_images = 0x802B8CD0;
// The totals: 3 columns by team count, 2 rows by the two-row flag.
constexpr global_array<int16_t, 6> totals_table{0x802B8CF0};
// Row arrow scripts (top, middle, bottom) and column arrow scripts (left, middle, right).
constexpr uint32_t row_arrow_bottom = 0x802B8CFC, row_arrow_middle = 0x802B8D30, row_arrow_top = 0x802B8D64;
constexpr uint32_t column_arrow_right = 0x802B8D98, column_arrow_middle = 0x802B8DCC, column_arrow_left = 0x802B8E00;
// The cursor frames' x by column scroll and y by row scroll.
constexpr uint32_t cursor_a_x = 0x802B8E34, cursor_a_y = 0x802B8E3C;
constexpr uint32_t cursor_b_x = 0x802B8E44, cursor_b_y = 0x802B8E4C;
// The cells' scripts by value (won, drawn, lost), one row and two rows a team.
constexpr uint32_t cell_script_won = 0x802B8E54, cell_script_drawn = 0x802B8E80, cell_script_lost = 0x802B8EAC;
constexpr uint32_t cell_script_won_two_rows = 0x802B8ED8, cell_script_drawn_two_rows = 0x802B8EE4;
constexpr uint32_t cell_script_lost_two_rows = 0x802B8EF0;
// The cells' image bytes by value (one row, two rows a team) and palette codes.
constexpr uint32_t cell_images = 0x802B8EFB, cell_images_two_rows = 0x802B8EFE, cell_palettes = 0x802B8F03;
// Cell positions: x by column and y by row, fixed layout then the scrolling window.
constexpr uint32_t fixed_cell_x = 0x802B8F08, fixed_cell_y = 0x802B8F18;
constexpr uint32_t scrolling_cell_x = 0x802B8F30, scrolling_cell_y = 0x802B8F48;
// The cell maps: {row, column} per cell sprite.
constexpr uint32_t fixed_cell_map = 0x802B8F6C, scrolling_cell_map = 0x802B8FAC;
// Base y of the row groups, the column heads' x and the second row y table.
constexpr uint32_t fixed_row_base_y = 0x802B90B4, scrolling_row_base_y = 0x802B90BC;
constexpr uint32_t fixed_column_head_x = 0x802B90C8, scrolling_column_head_x = 0x802B90D0;
constexpr uint32_t row_y_b_table = 0x802B90DC;
// The seven handlers by menu code.
constexpr global_array<uint32_t, 7> progress_handlers{0x802B9254};
// The timed scrolling screen: frames since its set-up (work area), and overlay data that comes
// with the cartridge ROM: its file list, screen data record, sprite graphic and the digit image
// tables of the entry numbers and of the counts.
constexpr global<int32_t> scroll_frame_count{0x802B9590};
constexpr uint32_t scroll_screen_files = 0x802B8220;
constexpr uint32_t scroll_screen_data = 0x802B8AA0;
constexpr uint32_t scroll_screen_sprites = 0x802B9414;
constexpr uint32_t entry_number_digits = 0x802B8CB0;
constexpr uint32_t entry_count_digits = 0x802B8CBC;
} // namespace us::screens::s42::ram

// Section 43 of scene group S: the competition title cards and the stadium screen.
namespace us::screens::s43 {
constexpr uint32_t section = 43;
} // namespace us::screens::s43

namespace us::screens::s43::fn {
// The title card's sprite hooks.
US_FN(title_card_palette_trial, 0x802BA780);
US_FN(title_card_variant_palette, 0x802BA844);
US_FN(title_card_show_if_kind, 0x802BA8C8);
// The title card's entries, one per card the navigation can show.
US_FN(title_card_entry_802ba8f0, 0x802BA8F0);
US_FN(title_card_entry_802ba960, 0x802BA960);
US_FN(title_card_entry_802ba9d0, 0x802BA9D0);
US_FN(title_card_entry_802baa20, 0x802BAA20);
US_FN(title_card_entry_802baa70, 0x802BAA70);
US_FN(title_card_entry_802baadc, 0x802BAADC);
US_FN(title_card_entry_802bab48, 0x802BAB48);
US_FN(title_card_entry_802bab90, 0x802BAB90);
US_FN(title_card_entry_802babd8, 0x802BABD8);
US_FN(title_card_entry_802bac2c, 0x802BAC2C);
US_FN(title_card_entry_802bac80, 0x802BAC80);
US_FN(title_card_entry_802bacd0, 0x802BACD0);
US_FN(title_card_entry_802bad24, 0x802BAD24);
US_FN(title_card_entry_802bad88, 0x802BAD88);
US_FN(title_card_entry_802badd0, 0x802BADD0);
US_FN(title_card_entry_802bae18, 0x802BAE18);
US_FN(title_card_entry_802bae60, 0x802BAE60);
US_FN(title_card_entry_802baea8, 0x802BAEA8);
US_FN(title_card_entry_802baef0, 0x802BAEF0);
US_FN(title_card_entry_802baf44, 0x802BAF44);
US_FN(title_card_entry_802baf8c, 0x802BAF8C);
// The title card's steps and handlers.
US_FN(title_card_start, 0x802BAFC8);
US_FN(title_card_setup, 0x802BB02C);
US_FN(title_card_show_model, 0x802BB090);
US_FN(title_card_after_fade, 0x802BB0D8);
US_FN(title_card_settle, 0x802BB124);
US_FN(title_card_frame_step, 0x802BB158);
US_FN(title_card_exit_a, 0x802BB1B4);
US_FN(title_card_exit_b, 0x802BB1E8);
US_FN(do_nothing_802bb21c, 0x802BB21C);
US_FN(do_nothing_802bb224, 0x802BB224);
US_FN(do_nothing_802bb22c, 0x802BB22C);
US_FN(do_nothing_802bb234, 0x802BB234);
US_FN(do_nothing_802bb23c, 0x802BB23C);
// The stadium screen's sprite hooks.
US_FN(carousel_image_hook, 0x802B95A0);
US_FN(stadium_draw_mode_hook, 0x802B9630);
US_FN(stadium_banner_hook, 0x802B966C);
US_FN(stadium_banner_turn_hook, 0x802B9748);
US_FN(stadium_brightness_hook, 0x802B9884);
US_FN(carousel_slot_hook, 0x802B98C0);
US_FN(option_b_image_hook, 0x802B9978);
US_FN(option_a_image_hook, 0x802B99FC);
US_FN(alpha_step_up_hook, 0x802B9A90);
// The stadium screen's entries, steps and handlers.
US_FN(stadium_screen_entry_a, 0x802B9AB4);
US_FN(stadium_screen_entry_b, 0x802B9AE0);
US_FN(stadium_screen_load_a, 0x802B9B10);
US_FN(stadium_screen_load_b, 0x802B9B3C);
US_FN(stadium_screen_setup, 0x802B9B68);
US_FN(stadium_screen_frame_step, 0x802B9C08);
US_FN(stadium_confirm, 0x802B9CC8);
US_FN(stadium_cancel, 0x802B9D18);
US_FN(stadium_turn_up, 0x802B9D58);
US_FN(stadium_turn_down, 0x802B9DD4);
US_FN(do_nothing_802b9e50, 0x802B9E50);
US_FN(do_nothing_802b9e58, 0x802B9E58);
US_FN(do_nothing_802b9e60, 0x802B9E60);
US_FN(do_nothing_802b9e68, 0x802B9E68);
US_FN(do_nothing_802b9e70, 0x802B9E70);
US_FN(stadium_option_b_up, 0x802B9E78);
US_FN(stadium_option_b_down, 0x802B9ED8);
US_FN(stadium_option_a_left, 0x802B9F38);
US_FN(stadium_option_a_right, 0x802B9F98);
US_FN(stadium_start_roulette, 0x802B9FF8);
US_FN(do_nothing_802ba058, 0x802BA058);
// The empty hook the frame step calls after the layers.
US_FN(do_nothing_802ba190, 0x802BA190);
// The roulette task's step.
US_FN(func_802BA2BC_ovl_46BA00, 0x802BA2BC);
// The competition player statistic screen: its number hook, entries, steps and handlers.
US_FN(stat_variant_palette_hook, 0x802BB250);
US_FN(stat_variant_image_a_hook, 0x802BB290);
US_FN(stat_variant_image_b_hook, 0x802BB2C4);
US_FN(stat_team_emblem_a_hook, 0x802BB2F8);
US_FN(stat_team_emblem_b_hook, 0x802BB320);
US_FN(stat_team_object_hook, 0x802BB348);
US_FN(stat_player_element_hook, 0x802BB3CC);
US_FN(stat_number_hook, 0x802BB42C);
US_FN(stat_colour_a_hook, 0x802BB65C);
US_FN(stat_colour_b_hook, 0x802BB69C);
US_FN(stat_colour_c_hook, 0x802BB6E0);
US_FN(stat_category_image_a_hook, 0x802BB714);
US_FN(stat_category_image_b_hook, 0x802BB770);
US_FN(stat_plate_image_hook, 0x802BB7CC);
US_FN(stat_plate_name_hook, 0x802BB7EC);
US_FN(player_stat_entry_a, 0x802BB848);
US_FN(player_stat_entry_b, 0x802BBBB0);
US_FN(player_stat_load_plate, 0x802BBF20);
US_FN(player_stat_setup, 0x802BBF90);
US_FN(player_stat_wait_fade, 0x802BC024);
US_FN(player_stat_frame_step, 0x802BC058);
US_FN(player_stat_confirm, 0x802BC0BC);
US_FN(do_nothing_802bc0e4, 0x802BC0E4);
US_FN(player_stat_scroll_up, 0x802BC0EC);
US_FN(player_stat_scroll_down, 0x802BC134);
US_FN(do_nothing_802bc190, 0x802BC190);
US_FN(do_nothing_802bc198, 0x802BC198);
US_FN(do_nothing_802bc1a0, 0x802BC1A0);
US_FN(stat_category_image, 0x802BC1A8);
// The model showcase: its sprite hook, steps and handlers.
US_FN(alpha_step_up8_hook, 0x802BC240);
US_FN(model_screen_entry, 0x802BC270);
US_FN(model_screen_music_off, 0x802BC29C);
US_FN(model_screen_setup, 0x802BC2D0);
US_FN(model_screen_place_model, 0x802BC330);
US_FN(model_screen_start_animation, 0x802BC374);
US_FN(model_screen_wait_model, 0x802BC3DC);
US_FN(model_screen_frame_step, 0x802BC454);
US_FN(model_screen_exit_0, 0x802BC4B0);
US_FN(model_screen_exit_1a, 0x802BC4D4);
US_FN(model_screen_exit_1b, 0x802BC4F0);
US_FN(do_nothing_802bc50c, 0x802BC50C);
US_FN(do_nothing_802bc514, 0x802BC514);
US_FN(do_nothing_802bc51c, 0x802BC51C);
US_FN(do_nothing_802bc524, 0x802BC524);
US_FN(do_nothing_802bc52c, 0x802BC52C);
// The team presentation: its sprite hooks, entries, steps and handlers.
US_FN(team_emblem_hook, 0x802BC540);
US_FN(blink_on_hook, 0x802BC568);
US_FN(blink_off_hook, 0x802BC5A8);
US_FN(team_object_hook, 0x802BC5CC);
US_FN(plain_sprite_hook, 0x802BC648);
US_FN(team_screen_entry, 0x802BC668);
US_FN(team_screen_entry_plain, 0x802BC69C);
US_FN(team_screen_flash, 0x802BC6C0);
US_FN(team_screen_setup, 0x802BC6F8);
US_FN(do_nothing_802bc758, 0x802BC758);
US_FN(do_nothing_802bc760, 0x802BC760);
US_FN(team_screen_frame_step, 0x802BC768);
US_FN(team_screen_confirm, 0x802BC7C4);
US_FN(team_screen_cancel, 0x802BC7E8);
US_FN(do_nothing_802bc80c, 0x802BC80C);
US_FN(do_nothing_802bc814, 0x802BC814);
US_FN(do_nothing_802bc81c, 0x802BC81C);
US_FN(do_nothing_802bc824, 0x802BC824);
US_FN(do_nothing_802bc82c, 0x802BC82C);
} // namespace us::screens::s43::fn

namespace us::screens::s43::ram {
// The title card: its kind (section data, before the screen data record), its 3D model and
// colour variant (work area), and the palette trial's index (section data).
constexpr global<uint8_t> title_card_kind{0x802BDA30};
constexpr global<int8_t> title_card_model{0x802C05B0};
constexpr global<uint8_t> title_card_variant{0x802C05B1};
constexpr global<int8_t> palette_trial_index{0x802BDAD0};
// Overlay data that comes with the cartridge ROM: the title card's screen data record, its two
// sprite sets and its seven handlers.
constexpr uint32_t title_card_screen_data = 0x802BDA34;
constexpr uint32_t title_card_sprites = 0x802BDCCC;
constexpr uint32_t title_card_second_sprites = 0x802BDCD0;
constexpr global_array<uint32_t, 7> title_card_handlers{0x802C04F0};
// The player statistic screen: its variant, team, limited value and scroll flag (section data),
// its list and featured player (work area), and overlay data: the screen data record, the
// sprite motion records (shared, variant 0, variant 1) and the seven handlers.
constexpr global<uint8_t> stat_variant{0x802BEB0C};
constexpr global<uint16_t> stat_team{0x802BEB0E};
constexpr global<int16_t> stat_value_limited{0x802BEB10};
constexpr global<uint8_t> stat_scrolled{0x802BEB12};
constexpr global<int8_t> stat_list_count{0x802C05C0};
constexpr global<int8_t> stat_list_scroll{0x802C05C1};
constexpr global_array<uint8_t, 10> stat_list{0x802C05C2};
constexpr global_array<uint8_t, 2> stat_player{0x802C05CE};
constexpr uint32_t stat_screen_data = 0x802BEB34;
constexpr uint32_t stat_sprites = 0x802BEF9C;
constexpr uint32_t stat_sprites_a = 0x802BF030;
constexpr uint32_t stat_sprites_b = 0x802BF04C;
constexpr uint32_t stat_category_images_a = 0x802BEB14;
constexpr uint32_t stat_category_images_b = 0x802BEB24;
constexpr global_array<uint32_t, 7> stat_handlers{0x802C0510};
// The model showcase: the model's root object (work area) and the frames spent waiting for it
// (section data); its screen data record, sprite motion record and seven handlers (overlay data).
constexpr global<uint32_t> model_object{0x802C05D0};
constexpr global<uint16_t> model_frame_count{0x802BF078};
constexpr uint32_t model_screen_data = 0x802BF07C;
constexpr uint32_t model_screen_sprites = 0x802BF0D0;
constexpr global_array<uint32_t, 7> model_screen_handlers{0x802C0550};
// The team presentation's screen data record, sprite motion record and seven handlers.
constexpr uint32_t team_screen_data = 0x802BFFAC;
constexpr uint32_t team_screen_sprites = 0x802C0244;
constexpr global_array<uint32_t, 7> team_screen_handlers{0x802C056C};
// The stadium screen's work area: carousel, option cursors, both sides' roulette bytes, the
// selected stadium's position and the growing frame box.
constexpr global<int8_t> stadium_carousel{0x802C0590};
constexpr global<int8_t> stadium_option_a{0x802C0591};
constexpr global<int8_t> stadium_option_b{0x802C0592};
constexpr global_array<uint8_t, 2> roulette_busy{0x802C0593};
constexpr global<int8_t> stadium_position{0x802C0596};
constexpr global<uint8_t> frame_box_done{0x802C0597};
constexpr global<int8_t> frame_box_delay{0x802C0598};
constexpr global_array<int16_t, 4> frame_box{0x802C059A};
// Overlay data that comes with the cartridge ROM: the option images and cursor grids, the screen
// data record, the sprite graphic and the banner scripts, the carousel's image indices, stadium
// ids and slot heights, the banners' images and palettes, the handlers and the roulette's pick
// and frame limits per phase.
constexpr uint32_t option_a_grid = 0x802BD140;
constexpr uint32_t option_b_grid = 0x802BD154;
constexpr uint32_t stadium_screen_data = 0x802BD164;
constexpr global_array<uint32_t, 3> option_b_images{0x802BD658};
constexpr global_array<uint32_t, 4> option_a_images{0x802BD68C};
constexpr uint32_t stadium_sprite_graphic = 0x802BD738;
constexpr global_array<uint8_t, 10> carousel_images{0x802C02B0};
constexpr global_array<int8_t, 10> stadium_table{0x802C02BC};
constexpr global_array<int16_t, 10> carousel_slot_y{0x802C02C8};
constexpr global_array<uint8_t, 10> banner_images{0x802C02DC};
constexpr global_array<uint8_t, 10> banner_palette_banks{0x802C02E8};
constexpr global_array<uint8_t, 10> banner_palette_codes{0x802C02F4};
constexpr uint32_t banner_script_out = 0x802C0340;
constexpr uint32_t banner_script_in = 0x802C0374;
constexpr global_array<uint32_t, 15> stadium_handlers{0x802C0474};
constexpr global_array<int16_t, 8> roulette_pick_limits{0x802C04D0};
constexpr global_array<int16_t, 8> roulette_frame_limits{0x802C04E0};
} // namespace us::screens::s43::ram

// Section 48: the helpers scene groups R, U and V share, at one VRAM in all three.
namespace us::screens::s48 {
constexpr uint32_t section = 48;
} // namespace us::screens::s48

namespace us::screens::s48::fn {
// The name-entry screen: steps, the keyboard's grids, the input handlers and its sprites.
US_FN(enter_keyboard_key, 0x802D2220);
US_FN(count_focus_grids, 0x802D22EC);
US_FN(set_focus_item_image_a, 0x802D238C);
US_FN(mark_focus_item_palette_12, 0x802D2418);
US_FN(start_focus_item_mark, 0x802D2480);
US_FN(set_focus_item_image_b, 0x802D24A4);
US_FN(mark_focus_item_palette_13, 0x802D2530);
US_FN(set_name_screen_image_1, 0x802D2598);
US_FN(set_name_screen_image_2, 0x802D25AC);
US_FN(set_name_screen_image_3, 0x802D25C0);
US_FN(set_name_screen_image_4, 0x802D25D4);
US_FN(init_key_grid_element, 0x802D25E8);
US_FN(init_name_entry_elements, 0x802D2658);
US_FN(place_key_cursor, 0x802D26F8);
US_FN(key_cursor_frame, 0x802D2834);
US_FN(key_cursor_start, 0x802D28C4);
US_FN(name_cursor_frame, 0x802D292C);
US_FN(name_cursor_start, 0x802D29F8);
US_FN(place_focus_item_sprite, 0x802D2A60);
US_FN(set_grid_page_digit, 0x802D2ABC);
US_FN(name_entry_screen_entry, 0x802D2CD0);
US_FN(name_entry_setup, 0x802D2D04);
US_FN(name_entry_frame, 0x802D2DA0);
US_FN(name_entry_on_confirm, 0x802D2E04);
US_FN(name_entry_on_backspace, 0x802D32EC);
US_FN(name_entry_on_up, 0x802D3348);
US_FN(name_entry_on_down, 0x802D3408);
US_FN(name_entry_on_left, 0x802D34C8);
US_FN(name_entry_on_right, 0x802D3590);
US_FN(name_entry_ignore_input_802d3658, 0x802D3658);
US_FN(name_entry_ignore_input_802d3660, 0x802D3660);
US_FN(name_entry_on_cursor_forward, 0x802D3668);
US_FN(name_entry_on_cursor_back, 0x802D36B4);
US_FN(name_entry_on_blank, 0x802D36F8);
US_FN(name_entry_on_close_keyboard, 0x802D37A0);
US_FN(name_entry_on_nothing, 0x802D37BC);
US_FN(name_entry_ignore_input_802d37d8, 0x802D37D8);
US_FN(init_name_entry_state, 0x802D37E0);
US_FN(store_name_buffer, 0x802D397C);
US_FN(current_key_grid, 0x802D39CC);
US_FN(name_has_visible_char, 0x802D3A04);
US_FN(create_name_title_sprite, 0x802D3A48);
US_FN(queue_file_lists_0_5_6, 0x802D3AB4);
US_FN(queue_file_lists_0_4_alt1, 0x802D3AF8);
US_FN(queue_file_lists_0_4_14, 0x802D3B14);
US_FN(queue_file_lists_0_4_14_alt, 0x802D3B40);
US_FN(queue_file_lists_0_4_alt2, 0x802D3B6C);
US_FN(queue_file_lists_0_1_7_2, 0x802D3B88);
US_FN(queue_file_lists_0_1_7_3, 0x802D3BDC);
US_FN(queue_file_lists_0_3_1, 0x802D3C30);
US_FN(queue_file_lists_0_1_2_3_8, 0x802D3C74);
US_FN(do_nothing_802d3cd8, 0x802D3CD8);
US_FN(queue_file_lists_0_1_3, 0x802D3CE0);
US_FN(queue_file_lists_0_2_9_1, 0x802D3D24);
US_FN(queue_file_lists_0_1_2_3_10, 0x802D3D78);
US_FN(queue_file_lists_0_1_3_13, 0x802D3DDC);
US_FN(queue_file_list_0, 0x802D3E30);
US_FN(queue_file_lists_0_1_12, 0x802D3E54);
US_FN(queue_file_lists_12_0_7_3, 0x802D3E98);
US_FN(queue_file_lists_0_1_13, 0x802D3EEC);
US_FN(queue_file_lists_0_13, 0x802D3F30);
US_FN(queue_file_lists_0_15, 0x802D3F64);
US_FN(queue_file_lists_17_16_15, 0x802D3F98);
US_FN(queue_file_list_18, 0x802D3FDC);
US_FN(print_buffer_layout, 0x802D4000);
US_FN(clear_once_bits, 0x802D4200);
US_FN(clear_once_bit, 0x802D420C);
US_FN(test_and_set_once_bit, 0x802D4230);
US_FN(set_sprite_word_table, 0x802D426C);
US_FN(set_sprite_word30_from_table, 0x802D427C);
// The icon index of a code byte.
US_FN(func_802D429C_ovl_4A0150, 0x802D429C);
US_FN(mark_sprite_palette_12, 0x802D4370);
US_FN(mark_sprite_palette_14, 0x802D43B0);
US_FN(set_sprite_code_icon, 0x802D43F0);
US_FN(init_colour_pulse, 0x802D44E8);
US_FN(step_colour_pulse, 0x802D44FC);
US_FN(setup_smooth_scroll, 0x802D4608);
US_FN(step_smooth_scroll, 0x802D4628);
US_FN(set_selected_player_ref, 0x802D4840);
US_FN(init_text_element_at, 0x802D4B7C);
US_FN(random_in_range_bell, 0x802D4BBC);
US_FN(get_player_data_source2, 0x802D4C50);
US_FN(pulse_sprite_colour, 0x802D4C7C);
US_FN(init_sprite_colour_pulse, 0x802D4CE4);
US_FN(rating_band, 0x802D4D40);
US_FN(set_player_byte19_low3, 0x802D4D60);
// The callbacks and steps the group screens' sprite data name: the blink, tints, images, the
// edited name's text, the player plate and the two team models with their 3D set-up.
US_FN(tint_by_match_mode, 0x802D4314);
US_FN(set_current_code_icon, 0x802D442C);
US_FN(init_name_text_element, 0x802D4454);
US_FN(set_rating_band_image, 0x802D4498);
US_FN(start_blink_pulse, 0x802D45AC);
US_FN(step_blink_pulse, 0x802D45DC);
US_FN(setup_model_view, 0x802D47B8);
US_FN(show_edit_player_plate, 0x802D4880);
US_FN(create_team_model, 0x802D4900);
US_FN(team_model_frame, 0x802D49FC);
US_FN(set_image_from_team_table, 0x802D4B3C);
US_FN(set_image_by_index_byte, 0x802D4B58);
// A player record's variant bits (+0x13 AND 7), and whether two records are the same player.
US_FN(player_role_low_bits, 0x802D4D78);
US_FN(same_player_identity, 0x802D4D84);
} // namespace us::screens::s48::fn

namespace us::screens::s48::ram {
// Overlay data that comes with the cartridge ROM: nineteen file-load lists eight bytes apart
// (a list runs on to its pair with the end bit), the debug report's first two texts and the
// sixteen done-once flags, which each load of the section brings back to the image's value.
constexpr uint32_t s48_file_list = 0x802D5EF0;
constexpr uint32_t s48_file_list_count = 19;
constexpr uint32_t layout_report_text_a = 0x802D6F7C;
constexpr uint32_t layout_report_text_b = 0x802D6FB8;
constexpr global<uint16_t> once_bits{0x802D6EA0};
// The name-entry screen's data: its screen record and sprite graphics, the four selection items'
// lists of 12-byte key-grid descriptors, the items' x positions, the ten digit images and the
// handler table of the fifteen menu codes.
constexpr uint32_t name_screen_data = 0x802D5B68;
constexpr uint32_t name_sprite_tree = 0x802D5DE4;
constexpr global_array<uint32_t, 4> key_grid_lists{0x802D5ED4};
constexpr global_array<int16_t, 4> focus_item_x{0x802D6F10};
constexpr global_array<uint32_t, 10> name_digit_images{0x802D6F18};
constexpr global_array<uint32_t, 15> name_entry_handlers{0x802D6F40};
constexpr uint32_t free_name_title_graphic = 0x802D712C;
constexpr uint32_t stored_name_title_graphic = 0x802D726C;
// Its work (zero after the section is loaded): the focused selection item, the name cursor, each
// item's grid number, the focused item's grid count, the key under the key cursor (-1 none) and
// the edit buffer, which outlives the screen while the section stays.
constexpr global<int8_t> name_focus{0x802D72B1};
constexpr global<int8_t> name_cursor{0x802D72B2};
constexpr global_array<int8_t, 4> focus_grid_numbers{0x802D72B3};
constexpr global<uint8_t> focus_grid_count{0x802D72B7};
constexpr global<int16_t> key_index{0x802D72B8};
constexpr global_array<uint8_t, 8> name_edit_buffer{0x802D72BA};
// The work area: the table the sprite word routine reads, and the smooth scroll's position and
// limit table addresses, its row height and its speed.
constexpr global<uint32_t> sprite_word_table{0x802D72D0};
constexpr global<uint32_t> scroll_position_at{0x802D72D4};
constexpr global<uint32_t> scroll_limits_at{0x802D72D8};
constexpr global<uint8_t> scroll_row_height{0x802D72DC};
constexpr global<int8_t> scroll_speed{0x802D72DD};
// The branch taken through scene group R's menus (0-2 the path menu's choice, 3 the team table
// outside match mode 1, 4 set by other screens), kept while the group is loaded; the player
// register reads it as the kind of editing (0 and 3 make a new player, 4 browses stored ones).
constexpr global<uint8_t> group_r_path{0x802D732D};
// Not 0 while the editor's highlighted buttons are lit (the blink of the group's oscillator).
constexpr global<uint8_t> editor_blink{0x802D732C};
// The player being made as the attribute editor last saw it (zero after the group is loaded).
constexpr uint32_t edit_player_backup = 0x802D72F4;
// The team ids the screens' team models show, one per side.
constexpr global_array<uint8_t, 2> shown_team_ids{0x802D6EBC};
// The image words `set_image_from_team_table` picks by a byte (cartridge ROM data).
constexpr global_array<uint32_t, 256> team_table_images{0x802D6EC0};
// The scene objects of the two shown teams' models, and the blink's pulse (zero after a load).
constexpr global_array<uint32_t, 2> team_model_objects{0x802D72E0};
constexpr uint32_t blink_pulse = 0x802D7330;
} // namespace us::screens::s48::ram
// Section 44: the competition screens of scene group T.
namespace us::screens::s44 {
constexpr uint32_t section = 44;
} // namespace us::screens::s44

namespace us::screens::s44::fn {
// The competition set-up screen's sprites.
US_FN(set_comp_setup_sprite_word30, 0x802A3860);
US_FN(init_comp_setup_cursor, 0x802A3874);
US_FN(step_comp_setup_cursor, 0x802A38C4);
US_FN(place_comp_setup_row_sprite, 0x802A3950);
US_FN(step_comp_setup_row_palette, 0x802A3998);
US_FN(init_comp_setup_label_a, 0x802A3A00);
US_FN(init_comp_setup_label_b, 0x802A3A64);
US_FN(step_comp_setup_label, 0x802A3AC8);
US_FN(init_comp_setup_icon, 0x802A3B3C);
US_FN(step_comp_setup_icon, 0x802A3BAC);
US_FN(init_comp_setup_value_a, 0x802A3C20);
US_FN(step_comp_setup_value_a, 0x802A3D0C);
US_FN(init_comp_setup_value_b, 0x802A3E4C);
US_FN(step_comp_setup_value_b, 0x802A3F28);
US_FN(init_comp_setup_title, 0x802A4050);
US_FN(step_comp_setup_title, 0x802A40C0);
US_FN(start_comp_setup_script_4c70, 0x802A4134);
US_FN(step_comp_setup_help_image, 0x802A415C);
US_FN(clear_script_signal_a, 0x802A41B8);
// The fixture screen's row sprites.
US_FN(get_fixture_list_team_id, 0x802A46B0);
US_FN(init_fixture_home_emblem, 0x802A4708);
US_FN(step_fixture_home_emblem, 0x802A47BC);
US_FN(init_fixture_away_emblem, 0x802A4854);
US_FN(step_fixture_away_emblem, 0x802A4910);
US_FN(init_fixture_away_name, 0x802A49B0);
US_FN(step_fixture_away_name, 0x802A4B6C);
US_FN(init_fixture_home_name, 0x802A4D38);
US_FN(step_fixture_home_name, 0x802A4EDC);
US_FN(init_fixture_row_mark, 0x802A5090);
US_FN(step_fixture_row_mark, 0x802A5254);
US_FN(create_fixture_frame_sprite, 0x802A53E8);
US_FN(step_cpu_fixture_mark, 0x802A5438);
US_FN(init_fixture_home_flag, 0x802A5790);
US_FN(step_fixture_home_flag, 0x802A581C);
US_FN(init_fixture_away_flag, 0x802A5988);
US_FN(step_fixture_away_flag, 0x802A5A18);
US_FN(place_fixture_block, 0x802A63B8);
US_FN(place_fixture_row, 0x802A640C);
US_FN(init_fixture_cursor, 0x802A6454);
US_FN(step_fixture_cursor, 0x802A64A4);
US_FN(create_fixture_list_sprites, 0x802A6558);
// The fixture screen's heading and page sprites.
US_FN(func_802A5494_ovl_4729F0, 0x802A5494);
US_FN(func_802A5554_ovl_4729F0, 0x802A5554);
US_FN(step_page_tens_digit, 0x802A5708);
US_FN(init_heading_number_tens, 0x802A5B8C);
US_FN(init_heading_number_units, 0x802A5CF0);
US_FN(init_round_first_tens, 0x802A5E78);
US_FN(init_round_first_units, 0x802A5F24);
US_FN(step_shown_round_digit, 0x802A5FFC);
US_FN(init_round_last_tens, 0x802A6058);
US_FN(init_round_last_units, 0x802A60DC);
US_FN(step_round_suffix_image, 0x802A6174);
US_FN(init_round_last_suffix_image, 0x802A62A0);
US_FN(init_page_up_arrow, 0x802A65D0);
US_FN(step_page_arrows, 0x802A6608);
US_FN(init_page_arrow_image, 0x802A66A4);
US_FN(step_page_arrow_image, 0x802A66F0);
// The competition set-up screen.
US_FN(enter_comp_setup_screen, 0x802A41C8);
US_FN(setup_comp_setup_screen, 0x802A4204);
US_FN(comp_setup_frame, 0x802A4300);
US_FN(comp_setup_confirm, 0x802A4450);
US_FN(comp_setup_back, 0x802A447C);
US_FN(comp_setup_cursor_up, 0x802A44A0);
US_FN(comp_setup_cursor_down, 0x802A44BC);
US_FN(comp_setup_decrease, 0x802A44D8);
US_FN(comp_setup_increase, 0x802A457C);
US_FN(comp_setup_no_input, 0x802A4628);
US_FN(reset_comp_setup_state, 0x802A4630);
US_FN(clear_layer_effects_a, 0x802A465C);
US_FN(move_comp_setup_cursor, 0x802A466C);
// The fixture screen and its input handlers.
US_FN(enter_fixture_screen, 0x802A673C);
US_FN(setup_fixture_screen, 0x802A6780);
US_FN(wait_fixture_display_lists, 0x802A6994);
US_FN(build_fixture_screen, 0x802A69C8);
US_FN(fixture_screen_frame, 0x802A6A4C);
US_FN(fixture_screen_confirm, 0x802A6B7C);
US_FN(fixture_screen_back, 0x802A6C64);
US_FN(fixture_screen_up, 0x802A6C88);
US_FN(fixture_screen_down, 0x802A6D5C);
US_FN(fixture_screen_prev_round, 0x802A6E48);
US_FN(fixture_screen_next_round, 0x802A6F78);
US_FN(fixture_screen_toggle_home, 0x802A70C0);
US_FN(fixture_screen_toggle_away, 0x802A7294);
US_FN(toggle_cpu_fixture_flag, 0x802A7488);
US_FN(fixture_screen_no_input, 0x802A7568);
US_FN(fixture_screen_no_input_b, 0x802A7570);
US_FN(choose_first_fixture, 0x802A7578);
US_FN(clear_layer_effects_b, 0x802A7764);
US_FN(count_fixtures_with_player, 0x802A7774);
US_FN(get_fixture_done_flag, 0x802A783C);
US_FN(setup_match_for_fixture, 0x802A7858);
// The team control screen's sprites.
US_FN(place_control_cursor, 0x802A7A30);
US_FN(step_control_cursor, 0x802A7A84);
US_FN(init_control_entry_frame, 0x802A7AD8);
US_FN(step_control_entry_frame, 0x802A7B84);
US_FN(init_control_colour_second, 0x802A7BE0);
US_FN(step_control_colour_second, 0x802A7C70);
US_FN(init_control_colour_first, 0x802A7D18);
US_FN(step_control_colour_first, 0x802A7D94);
US_FN(init_control_mark_first, 0x802A7E28);
US_FN(step_control_mark_first, 0x802A7EE4);
US_FN(init_control_mark_second, 0x802A7FB8);
US_FN(step_control_mark_second, 0x802A80A8);
US_FN(init_control_count_image, 0x802A81B0);
US_FN(step_control_count_image, 0x802A824C);
US_FN(place_control_row_a, 0x802A82E4);
US_FN(place_control_row_b, 0x802A8330);
US_FN(place_control_row_c, 0x802A8378);
US_FN(place_control_row_d, 0x802A83C4);
US_FN(create_control_list_sprites, 0x802A840C);
US_FN(clear_script_signal_c, 0x802A845C);
// The team control screen.
US_FN(enter_team_control_screen, 0x802A846C);
US_FN(setup_team_control_screen, 0x802A84A8);
US_FN(team_control_frame, 0x802A857C);
US_FN(team_control_confirm, 0x802A860C);
US_FN(team_control_back, 0x802A8630);
US_FN(team_control_up, 0x802A8654);
US_FN(team_control_down, 0x802A86BC);
US_FN(team_control_other_column, 0x802A8734);
US_FN(toggle_entry_control_flag, 0x802A8794);
US_FN(team_control_no_input, 0x802A8840);
US_FN(reset_team_control_state, 0x802A8848);
US_FN(clear_layer_effects_c, 0x802A8868);
// The pak-use screen's sprites.
US_FN(place_pak_use_side_plate, 0x802A8880);
US_FN(init_pak_use_side_badge, 0x802A88B8);
US_FN(init_pak_use_team_model_0, 0x802A898C);
US_FN(step_pak_use_team_model_0, 0x802A8A00);
US_FN(init_pak_use_team_model_1, 0x802A8A54);
US_FN(step_pak_use_team_model_1, 0x802A8ACC);
US_FN(place_pak_use_origin, 0x802A8B24);
US_FN(place_pak_use_row_a, 0x802A8B4C);
US_FN(place_pak_use_column_b, 0x802A8B84);
US_FN(place_pak_use_row_b, 0x802A8BAC);
US_FN(step_pak_use_option_label_0, 0x802A8BE4);
US_FN(tint_pak_use_option_label_0, 0x802A8C70);
US_FN(step_pak_use_option_label_1, 0x802A8CF8);
US_FN(tint_pak_use_option_label_1, 0x802A8D84);
US_FN(init_pak_use_option_frame_a, 0x802A8E0C);
US_FN(step_pak_use_option_frame_1, 0x802A8E68);
US_FN(init_pak_use_option_frame_b, 0x802A8EDC);
US_FN(step_pak_use_option_frame_0, 0x802A8F38);
US_FN(init_pak_use_cursor_1, 0x802A8FAC);
US_FN(step_pak_use_cursor_1, 0x802A903C);
US_FN(init_pak_use_cursor_0, 0x802A9124);
US_FN(step_pak_use_cursor_0, 0x802A91B4);
US_FN(place_pak_use_column_c, 0x802A929C);
US_FN(init_pak_use_team_kit, 0x802A92D4);
US_FN(place_pak_use_row_c, 0x802A93C4);
US_FN(init_pak_use_team_title, 0x802A93FC);
US_FN(step_pak_use_message_0, 0x802A9448);
US_FN(step_pak_use_message_box_0, 0x802A9500);
US_FN(step_pak_use_message_1, 0x802A956C);
US_FN(step_pak_use_message_box_1, 0x802A9624);
// The pak-use screen: entry, set-up, frame step and handlers, and the steps of its pak check.
US_FN(enter_pak_use_screen, 0x802A9690);
US_FN(set_up_pak_use_screen, 0x802A96CC);
US_FN(wait_pak_use_display_lists, 0x802A98D8);
US_FN(start_pak_use_screen, 0x802A990C);
US_FN(run_pak_use_frame, 0x802A9968);
US_FN(pak_use_side_waits, 0x802A9B0C);
US_FN(func_802A9B60_ovl_4729F0, 0x802A9B60);
US_FN(cancel_pak_use, 0x802A9DF0);
US_FN(pak_use_choice_back, 0x802A9ED8);
US_FN(pak_use_choice_next, 0x802A9F40);
US_FN(pak_use_null_handler_1, 0x802A9FB8);
US_FN(pak_use_null_handler_2, 0x802A9FC0);
US_FN(pak_use_null_handler_3, 0x802A9FC8);
US_FN(pak_use_null_handler_4, 0x802A9FD0);
US_FN(pak_use_null_handler_5, 0x802A9FD8);
US_FN(pak_use_null_handler_6, 0x802A9FE0);
US_FN(pak_use_null_handler_7, 0x802A9FE8);
US_FN(reset_pak_use_state, 0x802A9FF0);
US_FN(load_pak_use_choices, 0x802AA098);
US_FN(store_pak_use_choices, 0x802AA0EC);
US_FN(prepare_pak_file, 0x802AA134);
US_FN(show_pak_file_done, 0x802AA1E0);
US_FN(finish_pak_file_ok, 0x802AA210);
US_FN(show_pak_status_message, 0x802AA308);
US_FN(wait_pak_status_message, 0x802AA354);
US_FN(show_pak_fix_dialog, 0x802AA420);
US_FN(run_pak_fix_dialog, 0x802AA47C);
US_FN(fix_pak_and_leave, 0x802AA7D4);
// The team choice screen's sprites.
US_FN(init_team_screen_mode_image_a, 0x802AA820);
US_FN(init_team_screen_mode_image_b, 0x802AA86C);
US_FN(step_team_screen_title, 0x802AA8B8);
US_FN(init_team_screen_page_image, 0x802AAF74);
US_FN(step_team_screen_page_image, 0x802AAFA4);
US_FN(step_team_screen_fade_partner, 0x802AAFEC);
US_FN(switch_team_screen_mode_script_a, 0x802AB01C);
US_FN(step_team_screen_mode_label, 0x802AB064);
US_FN(step_team_screen_entered_mark_a, 0x802AB0BC);
US_FN(step_team_screen_entered_mark_b, 0x802AB140);
US_FN(step_team_screen_entered_mark_prev, 0x802AB1C0);
US_FN(step_team_screen_entered_mark_next, 0x802AB29C);
US_FN(place_team_screen_origin, 0x802AB38C);
US_FN(step_team_screen_arrows, 0x802AB48C);
US_FN(step_team_screen_model, 0x802AB548);
US_FN(init_team_screen_kit, 0x802AB604);
US_FN(step_team_screen_kit_preview, 0x802AB630);
US_FN(step_team_screen_mode_label_b, 0x802AB700);
US_FN(switch_team_screen_mode_script_b, 0x802AB74C);
US_FN(init_team_screen_player_badge, 0x802AB794);
US_FN(step_team_screen_player_badge, 0x802AB868);
US_FN(grow_team_screen_player_badge, 0x802AB9C4);
US_FN(shrink_team_screen_player_badge, 0x802ABA40);
// The team choice screen's pages, cursors, kits and entry records.
US_FN(team_screen_return_zero, 0x802AB37C);
US_FN(team_screen_null_routine, 0x802AB384);
US_FN(team_screen_cursor_up, 0x802AB3B4);
US_FN(team_screen_cursor_down, 0x802AB420);
US_FN(init_edit_team_kits, 0x802ABB30);
US_FN(team_screen_null_routine_2, 0x802ABD00);
US_FN(disable_team_screen_extra_items, 0x802ABD08);
US_FN(enable_team_screen_extra_items, 0x802ABD4C);
US_FN(get_team_screen_page_base, 0x802ABE60);
US_FN(func_802ABEE8_ovl_4729F0, 0x802ABEE8);
US_FN(get_team_screen_cursor, 0x802ABFB0);
US_FN(record_team_screen_title, 0x802AC064);
US_FN(get_team_screen_team_id, 0x802AC0F8);
US_FN(record_team_screen_kit, 0x802AC114);
US_FN(show_team_screen_kit, 0x802AC1F4);
// The team choice screen's labels, figures and models.
US_FN(team_screen_sprite_image_palette, 0x802AC464);
US_FN(team_screen_sprite_image, 0x802AC514);
US_FN(team_screen_sprite_place, 0x802AC5B0);
US_FN(team_screen_rating_figure, 0x802AC62C);
US_FN(team_screen_sprite_block_image, 0x802AC738);
US_FN(team_screen_sprite_block_image_update, 0x802AC7C8);
US_FN(team_screen_sprite_mode_image, 0x802AC87C);
US_FN(team_screen_mode_test, 0x802AC8C8);
US_FN(team_screen_entry_number_a, 0x802AC900);
US_FN(team_screen_entry_number_b, 0x802AC958);
US_FN(team_screen_model_position, 0x802AC9B8);
US_FN(team_screen_model_setup, 0x802ACA4C);
US_FN(team_screen_model_callback, 0x802ACAD8);
US_FN(team_screen_model_step, 0x802ACB1C);
// Its ratings and model objects.
US_FN(team_screen_clear_rating_tables, 0x802AE190);
US_FN(team_screen_prepare_ratings, 0x802AE214);
US_FN(team_screen_load_slot, 0x802AE320);
US_FN(team_screen_store_squad_totals, 0x802AE354);
US_FN(team_screen_fill_slot_ratings, 0x802AE400);
US_FN(team_screen_entry_has_title, 0x802AE4B8);
US_FN(create_team_screen_objects, 0x802AE550);
US_FN(team_screen_object_step, 0x802AE6BC);
// The team choice screen: entry, set-up, frame step, handlers and leaving.
US_FN(enter_team_screen, 0x802ACC48);
US_FN(team_screen_queue_files_1, 0x802ACC78);
US_FN(team_screen_queue_files_2, 0x802ACCA4);
US_FN(set_up_team_screen, 0x802ACCD0);
US_FN(set_up_team_screen_models, 0x802ACDB4);
US_FN(run_team_screen_frame, 0x802ACE14);
US_FN(confirm_team_screen, 0x802ACEE4);
US_FN(cancel_team_screen, 0x802AD1F8);
US_FN(team_screen_null_handler_1, 0x802AD240);
US_FN(team_screen_null_handler_2, 0x802AD248);
US_FN(team_screen_arrow_a, 0x802AD250);
US_FN(team_screen_arrow_b, 0x802AD2C0);
US_FN(team_screen_page_back, 0x802AD330);
US_FN(team_screen_page_next, 0x802AD428);
US_FN(team_screen_start_switch, 0x802AD51C);
US_FN(team_screen_undo_pick_a, 0x802AD560);
US_FN(team_screen_undo_pick_b, 0x802AD630);
US_FN(team_screen_toggle_entry, 0x802AD700);
US_FN(team_screen_null_handler_3, 0x802AD774);
US_FN(team_screen_null_handler_4, 0x802AD77C);
US_FN(init_team_screen_state, 0x802AD784);
// The match teams after the choice, and the random pick.
US_FN(set_up_teams_for_screen, 0x802ADA5C);
US_FN(leave_team_screen, 0x802ADCC0);
US_FN(spawn_team_switch_task, 0x802ADD48);
US_FN(func_802ADDB8_ovl_4729F0, 0x802ADDB8);
US_FN(team_switch_pick, 0x802ADF30);
US_FN(team_switch_random, 0x802ADFD0);
US_FN(set_byte_8013100B, 0x802AE53C);
} // namespace us::screens::s44::fn

namespace us::screens::s44::ram {
// The set-up screen's images, words and scripts (screen data): the words its sprites store at
// +0x30, the size pictures per size choice (outside match mode 6, and for the two value sprites
// in match mode 6), and the row scripts: highlighted and plain labels, icons and titles.
constexpr uint32_t comp_setup_cursor_word = 0x802AE770;
constexpr uint32_t comp_setup_label_word_0 = 0x802AE7AC;
constexpr uint32_t comp_setup_label_word_1 = 0x802AE7B8;
constexpr uint32_t comp_setup_sprite_word = 0x802AE854;
constexpr uint32_t comp_setup_label_b_word_0 = 0x802AE92C;
constexpr global<int8_t> comp_setup_cursor{0x802AE950};
constexpr global<int8_t> comp_setup_prev_cursor{0x802AE951};
constexpr uint32_t comp_setup_menu_items = 0x802AE954;
constexpr uint32_t comp_setup_screen_data = 0x802AE960;
constexpr uint32_t comp_setup_size_pictures = 0x802AEBB0;
constexpr uint32_t comp_setup_size_pictures_mode6_a = 0x802AEBB8;
constexpr uint32_t comp_setup_size_pictures_mode6_b = 0x802AEBBC;
constexpr uint32_t comp_setup_script_mode8 = 0x802AEC84;
constexpr uint32_t comp_setup_script = 0x802AED5C;
constexpr uint32_t comp_setup_row_on_script = 0x802B4BF8;
constexpr uint32_t comp_setup_row_off_script = 0x802B4C0C;
constexpr uint32_t comp_setup_icon_on_script = 0x802B4C14;
constexpr uint32_t comp_setup_icon_off_script = 0x802B4C1C;
constexpr uint32_t comp_setup_title_on_script = 0x802B4C24;
constexpr uint32_t comp_setup_title_off_script = 0x802B4C68;
constexpr uint32_t comp_setup_help_script = 0x802B4C70;
constexpr global_array<uint32_t, 7> comp_setup_handlers{0x802B4CAC};
// Row y per count class and row (4 halfwords a class), and per entry index the image group and
// index of its label.
constexpr uint32_t fixture_row_y = 0x802B4CC8;
constexpr uint32_t fixture_entry_pictures = 0x802B4CE0;
// The fixture screen's heading numbers (by option and count class) and its page arrow scripts:
// more pages below, pages both ways, more pages above.
constexpr uint32_t fixture_heading_numbers = 0x802B4DC4;
constexpr uint32_t page_arrow_last_script = 0x802B4DD0;
constexpr uint32_t page_arrow_middle_script = 0x802B4E04;
constexpr uint32_t page_arrow_first_script = 0x802B4E38;
constexpr global<int8_t> comp_setup_size{0x802B5290};
constexpr global<int8_t> comp_setup_option{0x802B5291};
// The fixture screen: the chosen fixture (match mode 8) and its value at the start of the frame,
// the screen record and sprite scripts (modes 7 and 13, other modes), the handlers, the number of
// fixtures less two, the slot list in use, the page the arrows last saw and the largest first row.
// The fixture screen's sprite trees: the frame by count class, the scrolling list, the list by
// count class.
constexpr uint32_t fixture_frame_scripts[3] = {0x802B04E0, 0x802B04F8, 0x802B0510};
constexpr uint32_t fixture_list_script_scrolling = 0x802B0960;
constexpr uint32_t fixture_list_scripts[3] = {0x802B0918, 0x802B0930, 0x802B0948};
constexpr global<int8_t> fixture_cursor{0x802AFFA4};
constexpr global<int8_t> fixture_prev_cursor{0x802AFFA5};
constexpr uint32_t fixture_screen_data = 0x802AFFA8;
constexpr uint32_t fixture_script = 0x802B09E0;
constexpr uint32_t fixture_script_scrolling = 0x802B0B20;
constexpr global_array<uint32_t, 15> fixture_handlers{0x802B4E6C};
constexpr global<int8_t> fixture_count_class{0x802B52A0};
constexpr global<uint32_t> fixture_list_ptr{0x802B52B0};
constexpr global<uint8_t> last_page_shown{0x802B52B4};
constexpr global<uint8_t> max_first_row{0x802B52B5};
// The team control screen: the chosen entry and its value at the start of the frame, the screen
// record, the sprite script and the row trees by count class, the count pictures (image group 128
// entries by the number of player teams), the chosen and plain mark scripts, the cursor and frame
// positions (x and y tables of 8 entries a count class), the row positions (y of 4 rows a count
// class, x of variants a and c), the handlers and the number of entries halved less two.
constexpr global<int8_t> control_cursor{0x802B0EE4};
constexpr global<int8_t> control_prev_cursor{0x802B0EE5};
constexpr uint32_t control_screen_data = 0x802B0EE8;
constexpr uint32_t control_count_pictures = 0x802B120C;
constexpr uint32_t control_list_scripts[3] = {0x802B12A0, 0x802B12C0, 0x802B12E0};
constexpr uint32_t control_script = 0x802B1300;
constexpr uint32_t control_entry_x = 0x802B4EA8;
constexpr uint32_t control_entry_y = 0x802B4ED8;
constexpr uint32_t control_mark_chosen_script = 0x802B4F08;
constexpr uint32_t control_mark_plain_script = 0x802B4F1C;
constexpr uint32_t control_row_y = 0x802B4F2C;
constexpr uint32_t control_row_x_a = 0x802B4F44;
constexpr uint32_t control_row_x_c = 0x802B4F4C;
constexpr global_array<uint32_t, 15> control_handlers{0x802B4F54};
constexpr global<int8_t> control_count_class{0x802B52C0};
// The pak-use screen's data and sprite layout, and its handlers by the codes of the six-code menu
// reader.
// The pak-use screen's sprite data: the cursors' and option frames' draw words, the option
// labels' scripts (chosen, other), the message element tables per side (checking, file ready,
// message pending, none), and the position, badge and label tables.
constexpr uint32_t pak_use_cursor_words[2] = {0x802B1F50, 0x802B1F74};
constexpr uint32_t pak_use_frame_word_b = 0x802B1F98;
constexpr uint32_t pak_use_frame_word_a = 0x802B1FBC;
constexpr uint32_t pak_use_label_chosen_script = 0x802B23AC;
constexpr uint32_t pak_use_label_other_script = 0x802B23B8;
constexpr uint32_t pak_use_messages[2][4] = {{0x802B258C, 0x802B2598, 0x802B25A4, 0x802B25B0},
                                             {0x802B25F8, 0x802B2604, 0x802B2610, 0x802B261C}};
constexpr uint32_t pak_use_plate_x = 0x802B4FA0;
constexpr uint32_t pak_use_badges = 0x802B4FA8;
constexpr uint32_t pak_use_row_y = 0x802B4FCC;
constexpr uint32_t pak_use_labels[2] = {0x802B4FD0, 0x802B4FD4};
constexpr uint32_t pak_use_column_c_x = 0x802B4FE0;
constexpr uint32_t pak_use_row_c_x = 0x802B4FF0;
constexpr uint32_t pak_use_screen_data = 0x802B204C;
constexpr uint32_t pak_use_script = 0x802B2664;
constexpr global_array<uint32_t, 7> pak_use_handlers{0x802B5038};
// The team choice screen: the edit-kit block each of the 8 entries uses, the extra menu items
// (six 5-byte grid items), the cursor grid of each page, the defaults of the edit-kit slots 0-5
// (six tables of six halfwords), the three model objects' screen x and y bytes and their
// callback word, and the edit-kit slot blocks in main memory.
constexpr global_array<uint8_t, 8> entry_kit_block{0x802B3EA0};
// Its sprites' data: the first view label's alpha for its partner, the kit previews' x and y per
// sprite and the team each pair shows (-1, 0, 1 from the cursor), the kit choice kept per entry,
// the draw words of the title layouts, the page pictures, the view each label last saw, the
// rating figures' places, the models' instance callbacks and kit choice byte, the view label and
// arrow scripts, the entries' badge pictures, the badge pulse's steps and the models' places.
constexpr global<uint16_t> team_label_alpha{0x802B3E6C};
constexpr uint32_t team_kit_x = 0x802B3E70;
constexpr uint32_t team_kit_y = 0x802B3E84;
constexpr uint32_t team_kit_pairs = 0x802B3E98;
constexpr uint32_t entry_kit_choices = 0x802B3EC0;
constexpr uint32_t team_title_words = 0x802B4650;
constexpr uint32_t team_page_images = 0x802B4688;
constexpr global<int8_t> team_label_view_a{0x802B4728};
constexpr global<int8_t> team_label_view_b{0x802B4850};
constexpr uint32_t team_rating_places = 0x802B4958;
constexpr uint32_t team_model_callbacks = 0x802B4AAC;
constexpr uint32_t team_model_kit_choice = 0x802B4AB4;
constexpr uint32_t team_view_other_script_a = 0x802B5080;
constexpr uint32_t team_view_one_script_a = 0x802B5094;
constexpr uint32_t team_arrow_a_script = 0x802B50AC;
constexpr uint32_t team_arrow_b_script = 0x802B50C4;
constexpr uint32_t team_view_other_script_b = 0x802B50DC;
constexpr uint32_t team_view_one_script_b = 0x802B5120;
constexpr uint32_t team_badges = 0x802B5128;
constexpr uint32_t team_badge_grow = 0x802B5148;
constexpr uint32_t team_badge_shrink = 0x802B5150;
constexpr uint32_t team_model_places_far = 0x802B51EC;
constexpr uint32_t team_model_places_near = 0x802B51FC;
constexpr uint32_t team_extra_items = 0x802B4104;
// The item tables whose enabled bytes the random pick tests on the pages other than page 11.
constexpr uint32_t team_page_item_tables[10] = {0x802B3EE0, 0x802B3F28, 0x802B3F5C, 0x802B3FA0, 0x802B3FE8,
                                                0x802B401C, 0x802B4044, 0x802B4078, 0x802B409C, 0x802B40D0};
constexpr global_array<uint32_t, 12> team_page_grids{0x802B4140};
constexpr uint32_t edit_kit_defaults = 0x802B486C;
constexpr uint32_t team_object_x = 0x802B4BCC;
constexpr uint32_t team_object_y = 0x802B4BD0;
constexpr uint32_t team_object_callback = 0x802B4BD8;
constexpr uint32_t edit_kit_blocks = 0x80130B6B;
// Its screen record, sprite description and handlers (the 15 codes of the menu reader), and the
// random pick's moves and frames between moves per phase.
constexpr uint32_t team_screen_data = 0x802B416C;
constexpr uint32_t team_screen_script = 0x802B4AC8;
constexpr global_array<uint32_t, 15> team_screen_handlers{0x802B520C};
constexpr global_array<int16_t, 8> switch_phase_moves{0x802B5268};
constexpr global_array<int16_t, 8> switch_phase_frames{0x802B5278};
} // namespace us::screens::s44::ram

// Section 45: the controller-pak screens of scene group T (save, load and the pak menu) and the
// small routines at the end of its overlay.
namespace us::screens::s45 {
constexpr uint32_t section = 45;
} // namespace us::screens::s45

namespace us::screens::s45::fn {
// The pak menu's sprites.
US_FN(pak_menu_sprite_place_a, 0x802B5A60);
US_FN(pak_menu_sprite_highlight, 0x802B5A94);
US_FN(pak_menu_sprite_place_cursor, 0x802B5AF4);
US_FN(pak_menu_sprite_cursor_motion, 0x802B5B2C);
US_FN(pak_menu_sprite_cursor_script, 0x802B5B9C);
US_FN(pak_menu_sprite_place_b, 0x802B5C0C);
US_FN(pak_menu_sprite_place_b_kind2, 0x802B5C40);
US_FN(pak_menu_sprite_place_b_cursor, 0x802B5C9C);
US_FN(pak_menu_sprite_element, 0x802B5CEC);
// The pak menu screen.
US_FN(enter_pak_menu_screen, 0x802B5D54);
US_FN(set_up_pak_menu_screen, 0x802B5D88);
US_FN(run_pak_menu_frame, 0x802B5E0C);
US_FN(confirm_pak_menu, 0x802B5EC8);
US_FN(cancel_pak_menu, 0x802B5F44);
US_FN(pak_menu_cursor_back, 0x802B5F68);
US_FN(pak_menu_cursor_next, 0x802B5F98);
US_FN(pak_menu_null_handler_1, 0x802B5FC8);
US_FN(pak_menu_null_handler_2, 0x802B5FD0);
US_FN(pak_menu_null_handler_3, 0x802B5FD8);
US_FN(reset_pak_menu_state, 0x802B5FE0);
US_FN(store_pak_menu_choice, 0x802B600C);
US_FN(exit_pak_screen, 0x802B6060);
// The save screen's sprites.
US_FN(save_screen_sprite_button_a, 0x802B60A0);
US_FN(save_screen_sprite_button_b, 0x802B60F4);
US_FN(save_screen_sprite_choice_mark, 0x802B6148);
US_FN(save_screen_sprite_message, 0x802B61DC);
US_FN(hide_element, 0x802B626C);
US_FN(save_screen_sprite_message_b, 0x802B6274);
US_FN(save_screen_sprite_state9, 0x802B630C);
US_FN(save_screen_sprite_choice_x, 0x802B6374);
US_FN(save_screen_sprite_frame, 0x802B63C8);
US_FN(save_screen_sprite_choice_cursor, 0x802B6468);
US_FN(save_screen_sprite_choice_cursor_b, 0x802B64DC);
US_FN(save_screen_sprite_frame_b, 0x802B6538);
// The save screen, its pak check and the store of the changed save items.
US_FN(enter_save_screen, 0x802B65CC);
US_FN(set_up_save_screen, 0x802B6600);
US_FN(run_save_screen_frame, 0x802B66B4);
US_FN(save_screen_null_handler_1, 0x802B67A4);
US_FN(save_screen_choice_left, 0x802B67AC);
US_FN(save_screen_choice_right, 0x802B6800);
US_FN(save_screen_choice_up, 0x802B6854);
US_FN(save_screen_choice_down, 0x802B68AC);
US_FN(save_screen_null_handler_2, 0x802B6904);
US_FN(init_save_screen_state, 0x802B690C);
US_FN(mark_pak_check_done, 0x802B69E8);
US_FN(func_802B6A14_ovl_484420, 0x802B6A14);
US_FN(func_802B6BC8_ovl_484420, 0x802B6BC8);
US_FN(finish_store_display, 0x802B6F10);
US_FN(create_pak_file_then_store, 0x802B6F38);
US_FN(begin_store_after_create, 0x802B6F80);
US_FN(read_pak_free_bytes, 0x802B6FB0);
US_FN(save_screen_null_step_1, 0x802B7010);
US_FN(save_screen_null_step_2, 0x802B7018);
US_FN(func_802B7020_ovl_484420, 0x802B7020);
// The load screen's sprites.
US_FN(load_screen_sprite_choice_mark, 0x802B73D0);
US_FN(load_screen_sprite_message, 0x802B7464);
US_FN(load_screen_sprite_message_b, 0x802B74E8);
US_FN(load_screen_sprite_state6, 0x802B7574);
US_FN(load_screen_sprite_choice_x, 0x802B75DC);
US_FN(load_screen_sprite_frame, 0x802B7630);
US_FN(load_screen_sprite_choice_cursor, 0x802B76BC);
// The load screen.
US_FN(enter_load_screen, 0x802B7730);
US_FN(set_up_load_screen, 0x802B7764);
US_FN(run_load_screen_frame, 0x802B77F8);
US_FN(func_802B78E4_ovl_484420, 0x802B78E4);
US_FN(load_screen_null_handler_1, 0x802B7B70);
US_FN(load_screen_cursor_back, 0x802B7B78);
US_FN(load_screen_cursor_next, 0x802B7B94);
US_FN(load_screen_choice_up, 0x802B7BB0);
US_FN(load_screen_choice_down, 0x802B7BF4);
US_FN(load_screen_null_handler_2, 0x802B7C38);
US_FN(reset_load_screen_state, 0x802B7C40);
US_FN(clear_screen_layer_flags, 0x802B7C6C);
US_FN(func_802B7C7C_ovl_484420, 0x802B7C7C);
US_FN(read_pak_file_for_load, 0x802B7CFC);
US_FN(load_save_items_from_slot, 0x802B7D30);
// Small routines that tables of the game's data name.
US_FN(place_sprite_by_mode_a, 0x802B7D60);
US_FN(place_sprite_by_mode_b, 0x802B7D98);
US_FN(set_sprite_image_from_table_a, 0x802B7DD0);
US_FN(set_sprite_palette_bank1_a, 0x802B7DF8);
US_FN(set_sprite_image_from_table_b, 0x802B7E18);
US_FN(set_sprite_image_from_table_c, 0x802B7E40);
US_FN(set_sprite_image_and_palette, 0x802B7E6C);
US_FN(set_sprite_palette_bank1_b, 0x802B7EC0);
US_FN(entry_address_8ff0, 0x802B7EE0);
US_FN(entry_address_9020, 0x802B7EF8);
US_FN(record26_address, 0x802B7F2C);
US_FN(build_squad_view_tables, 0x802B7F54);
US_FN(squad_view_tables_default, 0x802B818C);
US_FN(s45_null_function, 0x802B81E0);
US_FN(load_null_hook, 0x802B81E8);
US_FN(set_up_sprite_by_group_a, 0x802B81F0);
US_FN(set_up_sprite_by_group_b, 0x802B828C);
US_FN(random_choice_a, 0x802B8330);
US_FN(random_choice_b, 0x802B83A8);
US_FN(func_802B8420_ovl_484420, 0x802B8420);
} // namespace us::screens::s45::fn

namespace us::screens::s45::ram {
// The pak menu: x of the two columns, y per row, the word per row holding its image.
constexpr global<uint8_t> pak_menu_column_a_x{0x802B8640};
constexpr global_array<uint8_t, 3> pak_menu_column_a_y{0x802B8644};
constexpr global<uint8_t> pak_menu_column_b_x{0x802B8647};
constexpr global_array<uint8_t, 3> pak_menu_column_b_y{0x802B8648};
constexpr global_array<uint32_t, 2> pak_menu_row_image_words{0x802B864C};
constexpr uint32_t pak_menu_screen_data = 0x802B8658;
constexpr uint32_t pak_menu_sprite_tree = 0x802B8808;
// 1 when the note has just been created with the current image: the store must not read it back.
constexpr global<uint8_t> pak_file_just_created{0x802B88A0};
// The save screen's message per state (the word holding the image), its x and y, and per
// choice of the three-way question the word holding the mark's image and the cursor's x.
constexpr global_array<uint32_t, 16> save_message_image_words{0x802B88A4};
constexpr global_array<uint32_t, 3> save_choice_mark_image_words{0x802B88E4};
constexpr global_array<uint8_t, 16> save_message_x{0x802B88F0};
constexpr global_array<uint8_t, 16> save_message_y{0x802B8900};
constexpr global_array<uint8_t, 3> save_choice_cursor_x{0x802B8914};
constexpr uint32_t save_screen_data = 0x802B8918;
constexpr uint32_t save_sprite_tree = 0x802B8AC4;
// The load screen's message per state, its mark images and cursor x per choice of the
// three-way question.
constexpr global_array<uint32_t, 11> load_message_image_words{0x802B8B40};
constexpr global_array<uint32_t, 3> load_choice_mark_image_words{0x802B8B6C};
constexpr global_array<uint8_t, 11> load_message_x{0x802B8B78};
constexpr global_array<uint8_t, 11> load_message_y{0x802B8B84};
constexpr global_array<uint8_t, 3> load_choice_cursor_x{0x802B8B90};
constexpr uint32_t load_screen_data = 0x802B8B98;
constexpr uint32_t load_sprite_tree = 0x802B8CE8;
// The three screens' handlers, one per menu input code.
constexpr global_array<uint32_t, 7> pak_menu_handlers{0x802B8D50};
constexpr global_array<uint32_t, 7> save_screen_handlers{0x802B8D70};
constexpr global_array<uint32_t, 7> load_screen_handlers{0x802B8E68};
// The pak menu's row scripts: the highlighted row and the other.
constexpr uint32_t pak_menu_row_script_on = 0x802B8F38;
constexpr uint32_t pak_menu_row_script_off = 0x802B8F4C;
constexpr global<int8_t> pak_menu_prev_cursor{0x802B8F90};
constexpr global<uint16_t> pak_menu_cursor_moved{0x802B8F92};
// What the last check of a pak without the game's note found free, and what the note needs.
constexpr global<uint32_t> pak_free_bytes{0x802B8FA0};
constexpr global<uint32_t> pak_needed_bytes{0x802B8FA4};
constexpr global<int8_t> save_screen_choice{0x802B8FA8};
constexpr global<int8_t> save_screen_state{0x802B8FA9};
constexpr global<int8_t> load_screen_choice{0x802B8FB8};
constexpr global<int8_t> load_screen_state{0x802B8FB9};
// The squad view of a special team: the chosen index (255 none), its record's copy, per squad
// slot the source pair and a byte of the squad byte table, and a table of 22-entry rows.
constexpr global<uint8_t> special_view_index{0x802B8FC0};
constexpr uint32_t special_view_record = 0x802B8FD0;
constexpr uint32_t squad_view_pairs = 0x802B8FF0;
constexpr uint32_t squad_view_rows = 0x802B9020;
constexpr uint32_t squad_view_bytes = 0x802B9100;
// Image words in the scene group's data block: the two-row and two-column choice frames, the
// three-way question's frame and the pak menu's third row.
constexpr uint32_t two_row_frame_image_word = 0x802C97F0;
constexpr uint32_t two_column_frame_image_word = 0x802C9824;
constexpr uint32_t three_way_frame_image_word = 0x802C9834;
constexpr uint32_t pak_menu_row2_image = 0x802C7888;
// The word naming the table of 26-byte records that record26_address indexes.
constexpr uint32_t record26_table_word = 0x80170548;
} // namespace us::screens::s45::ram

// Section 60: the variant data patch loaded with scene group T.
namespace us::screens::s60 {
constexpr uint32_t section = 60;
} // namespace us::screens::s60

namespace us::screens::s60::fn {
US_FN(s60_table_fill, 0x802DD400);
} // namespace us::screens::s60::fn

namespace us::screens::s60::ram {
constexpr uint32_t patch_count = 65;
constexpr global_array<uint32_t, patch_count> patch_addresses{0x802DD4A0};
constexpr global_array<uint32_t, patch_count> variant0_values{0x802DD5A4};
constexpr global_array<uint32_t, patch_count> variant1_values{0x802DD6A8};
} // namespace us::screens::s60::ram
// Section 29: the player register of scene group R, in the slot of the squad editing's list
// overlay. The edit-team player screen's data side: the edit teams' slots, storing and deleting
// a slot's player and the trait roll of a new player.
namespace us::screens::s29 {
constexpr uint32_t section = 29;
} // namespace us::screens::s29

namespace us::screens::s29::fn {
// The register's first part: the panel slide (the panel it heads for, a frame's step and the
// seat), the shown player's password text and ability list, the player figure and its steps.
US_FN(carousel_step_target, 0x802BF380);
US_FN(step_carousel, 0x802BF428);
US_FN(seat_carousel, 0x802BF540);
US_FN(build_player_text, 0x802BF5A0);
US_FN(build_skill_list, 0x802BF764);
// The panels' sprites: the password text, the carousel rows, the ability icons, pages and
// marker, and the squad rows with their empty markers.
US_FN(player_text_element_routine, 0x802BF614);
US_FN(build_player_text_step, 0x802BF6C8);
US_FN(place_carousel_row_routine, 0x802BF6E8);
US_FN(skill_icon_step, 0x802BF86C);
US_FN(build_skill_list_step, 0x802BF908);
US_FN(skill_more_marker_step, 0x802BF928);
US_FN(skill_colour_routine, 0x802BF97C);
US_FN(skill_page_image_step, 0x802BFA14);
US_FN(squad_row_place_routine, 0x802BFA48);
US_FN(squad_row_step, 0x802BFB34);
US_FN(place_at_own_xy_routine, 0x802BFC1C);
US_FN(squad_row_empty_marker_step, 0x802BFC40);
// The cursor on the selected player's squad row.
US_FN(func_802BFC94_ovl_3D3800, 0x802BFC94);
// The screen's image-word sprites: fixed images, images by the group's path, the team image,
// the image by the screen's mode and the caption with its second line.
US_FN(set_image_word_routine_802bfd38, 0x802BFD38);
US_FN(path_image_routine_802bfd4c, 0x802BFD4C);
US_FN(path_image_routine_802bfd84, 0x802BFD84);
US_FN(path_image_routine_802bfdbc, 0x802BFDBC);
US_FN(path_image_routine_802bfdf4, 0x802BFDF4);
US_FN(set_image_word_routine_802bfe2c, 0x802BFE2C);
US_FN(set_image_word_routine_802bfe40, 0x802BFE40);
US_FN(set_image_word_routine_802bfe54, 0x802BFE54);
US_FN(set_image_word_routine_802bfe68, 0x802BFE68);
US_FN(set_image_word_routine_802bfe7c, 0x802BFE7C);
US_FN(state_marker_routine, 0x802BFE90);
US_FN(row_marker_place_a, 0x802BFEDC);
US_FN(row_marker_place_b, 0x802BFFF4);
US_FN(func_802C010C_ovl_3D3800, 0x802C010C);
US_FN(set_image_word_routine_802c01c0, 0x802C01C0);
US_FN(state_image_step, 0x802C01D4);
US_FN(func_802C0244_ovl_3D3800, 0x802C0244);
US_FN(set_image_word_routine_802c04e8, 0x802C04E8);
// The pulsing yes/no light of the questions: its step and its start.
US_FN(pulse_colour_step, 0x802C04FC);
US_FN(pulse_colour_start, 0x802C05F0);
US_FN(player_figure_update, 0x802C0658);
US_FN(player_figure_step_a, 0x802C0800);
US_FN(player_figure_step_b, 0x802C0860);
US_FN(player_figure_step_c, 0x802C08B4);
// The edit-team player screen: its card sprites, entries, steps, handlers and mode machine.
US_FN(setup_edit_panel_card, 0x802C0964);
US_FN(choose_edit_card_step, 0x802C0A08);
US_FN(open_edit_card_record, 0x802C0A70);
US_FN(edit_card_no_record, 0x802C0AB0);
US_FN(copy_panel_y_0, 0x802C0AB8);
US_FN(copy_panel_y_1, 0x802C0AC8);
US_FN(copy_panel_y_2, 0x802C0AD8);
US_FN(enter_edit_player_store, 0x802C0AE8);
US_FN(enter_edit_player_store_db, 0x802C0B2C);
US_FN(enter_edit_player_browse, 0x802C0B78);
US_FN(setup_edit_team_player_screen, 0x802C0BD0);
US_FN(edit_team_player_frame, 0x802C0C90);
US_FN(store_work_player_to_slot, 0x802C0D00);
US_FN(delete_edit_slot_player, 0x802C0D68);
// The confirm and back handlers of the edit-team player screen.
US_FN(func_802C0F08_ovl_3D3800, 0x802C0F08);
US_FN(func_802C11B4_ovl_3D3800, 0x802C11B4);
US_FN(edit_slot_up, 0x802C1224);
US_FN(edit_slot_down, 0x802C1240);
US_FN(edit_slot_left, 0x802C125C);
US_FN(edit_slot_right, 0x802C1280);
US_FN(edit_prev, 0x802C12A4);
US_FN(edit_next, 0x802C12C8);
US_FN(edit_cycle_view, 0x802C12EC);
US_FN(edit_slide_left, 0x802C1330);
US_FN(edit_slide_right, 0x802C134C);
US_FN(edit_no_effect, 0x802C1368);
US_FN(edit_touch_slot, 0x802C1370);
US_FN(init_edit_team_player_state, 0x802C13AC);
US_FN(leave_edit_team_player_screen, 0x802C14FC);
US_FN(move_edit_slot_cursor, 0x802C1560);
US_FN(select_yes_no, 0x802C161C);
// Sets the edit-team player screen's mode and the focus that goes with it.
US_FN(func_802C1678_ovl_3D3800, 0x802C1678);
US_FN(get_current_edit_team_record, 0x802C16F8);
US_FN(get_edit_slot_kind, 0x802C171C);
US_FN(browse_slide_panels, 0x802C177C);
US_FN(cycle_edit_team, 0x802C1840);
US_FN(get_current_slot_player, 0x802C18F8);
US_FN(turn_ability_page, 0x802C1928);
US_FN(roll_work_player_traits, 0x802C19FC);
US_FN(roll_trait_bit, 0x802C1BFC);
US_FN(trait_class_of_kind, 0x802C1C60);
// The password entry screen's sprites: the frames, the two cursors and their colour pulse,
// the buttons and their light, the image words and the two texts.
US_FN(place_password_frame, 0x802C1CD0);
US_FN(place_password_pos_cursor, 0x802C1D28);
US_FN(place_password_grid_cursor, 0x802C1E50);
US_FN(start_password_cursor, 0x802C1F78);
US_FN(place_password_button, 0x802C2004);
US_FN(light_accept_button, 0x802C2048);
US_FN(light_back_button, 0x802C2098);
US_FN(light_button_frame, 0x802C20E8);
US_FN(set_image_word_routine_802c2148, 0x802C2148);
US_FN(set_image_word_routine_802c215c, 0x802C215C);
US_FN(set_image_word_routine_802c2170, 0x802C2170);
US_FN(set_image_word_routine_802c2184, 0x802C2184);
US_FN(setup_password_texts, 0x802C2198);
// The password entry screen's entry, set-up and frame steps, handlers and state set-up.
US_FN(enter_password_entry, 0x802C223C);
US_FN(setup_password_entry, 0x802C2270);
US_FN(password_entry_frame, 0x802C2304);
US_FN(password_entry_on_a, 0x802C2368);
US_FN(password_entry_on_b, 0x802C246C);
US_FN(password_grid_up, 0x802C2504);
US_FN(password_grid_down, 0x802C2520);
US_FN(password_grid_left, 0x802C253C);
US_FN(password_grid_right, 0x802C2558);
US_FN(password_no_effect_a, 0x802C2574);
US_FN(password_pos_up, 0x802C257C);
US_FN(password_pos_down, 0x802C2598);
US_FN(password_pos_left, 0x802C25B4);
US_FN(password_pos_right, 0x802C25D0);
US_FN(password_no_effect_b, 0x802C25EC);
US_FN(password_no_effect_c, 0x802C25F4);
US_FN(init_password_entry_state, 0x802C25FC);
// The player pick screen's sprites: the image words, the team shown, the cells, the cursor and
// the players with their role icons and names.
US_FN(set_image_word_routine_802c2e80, 0x802C2E80);
US_FN(set_image_word_routine_802c2e94, 0x802C2E94);
US_FN(set_image_word_routine_802c2ea8, 0x802C2EA8);
US_FN(set_image_word_routine_802c2ebc, 0x802C2EBC);
US_FN(set_image_word_routine_802c2ed0, 0x802C2ED0);
US_FN(show_pick_team, 0x802C2EE4);
US_FN(place_pick_cell, 0x802C2F28);
US_FN(set_image_word_routine_802c2ff8, 0x802C2FF8);
US_FN(place_pick_cursor, 0x802C300C);
US_FN(show_pick_player, 0x802C305C);
// The player pick screen's entry, set-up and frame steps, handlers and cursor.
US_FN(enter_player_pick, 0x802C3148);
US_FN(setup_player_pick, 0x802C3174);
US_FN(player_pick_frame, 0x802C3208);
US_FN(player_pick_on_a, 0x802C326C);
US_FN(player_pick_on_b, 0x802C32BC);
US_FN(player_pick_up, 0x802C32D8);
US_FN(player_pick_down, 0x802C32F4);
US_FN(player_pick_left, 0x802C3310);
US_FN(player_pick_right, 0x802C332C);
US_FN(player_pick_prev_team, 0x802C3348);
US_FN(player_pick_next_team, 0x802C33AC);
US_FN(player_pick_no_effect_a, 0x802C3410);
US_FN(player_pick_no_effect_b, 0x802C3418);
US_FN(move_player_pick_cursor, 0x802C3560);
US_FN(store_pick_team_shown, 0x802C3774);
} // namespace us::screens::s29::fn

namespace us::screens::s29::ram {
// The edit team shown (0-4, team 109 + k) and the slot under the cursor (0-21), and the four
// class thresholds of the trait roll (game data).
constexpr global<uint8_t> edit_team_cursor{0x802C7254};
constexpr global<uint8_t> edit_slot_cursor{0x802CB971};
constexpr global_array<uint8_t, 4> trait_class_thresholds{0x802CB8AC};
// The edit-team player screen: its mode (0-12) and focus (0 the slot grid, 1 a message, 2 no,
// 3 yes), the panels' y offsets, the panel shown and the slide step (0 at rest), the ability
// page and count, the random value mixed into the shown password, the bits the player cards
// keep, its screen record, its two sprite trees (register, browse) and its input handlers.
constexpr global<uint8_t> edit_player_mode{0x802CB970};
constexpr global<uint8_t> edit_player_focus{0x802CBBFC};
constexpr global_array<int16_t, 3> edit_panel_y{0x802C7258};
constexpr global<uint8_t> edit_panel{0x802C725E};
constexpr global<int8_t> edit_panel_slide{0x802C725F};
constexpr global<int8_t> ability_page{0x802C7260};
constexpr global<int8_t> ability_count{0x802C7261};
constexpr global<uint8_t> password_seed{0x802CB992};
constexpr global<uint8_t> edit_view_bits{0x802CB993};
// The panels' y offsets by the panel in front (game data: entry 3 x i + f is panel i's offset
// with panel f in front), the shown player's ability bit numbers in rising order (255 no entry)
// and the password text built for the shown player.
constexpr global_array<int16_t, 9> carousel_table{0x802C742C};
constexpr uint32_t ability_list_size = 32;
constexpr global_array<uint8_t, ability_list_size> ability_list{0x802CB972};
constexpr uint32_t password_text = 0x802CBAD0;
// Bit 0x8000 holds back the figure of the browse screen's first card.
constexpr global<uint16_t> figure_hold_flags{0x801480AC};
// The panels' rows: the carousel rows' y and the ability page images (game data).
constexpr global_array<int16_t, 6> carousel_row_y{0x802CB6B0};
constexpr global_array<uint32_t, 4> ability_page_images{0x802C7560};
// The colours of the ability panel's tinted sprites (game data): red, green and blue tables of
// one byte per item, and the squad rows' y by row of a column (eleven rows and a pad byte).
constexpr uint32_t tinted_items = 2;
constexpr global_array<uint8_t, tinted_items> tint_red{0x802CB6C0};
constexpr global_array<uint8_t, tinted_items> tint_green{tint_red.addr + tinted_items};
constexpr global_array<uint8_t, tinted_items> tint_blue{tint_red.addr + 2 * tinted_items};
constexpr global_array<uint8_t, 12> squad_row_y{0x802CB6C8};
// The row markers' rows by item (game data): which of two images, and the places; the two
// marker routines share the flags and the y row.
constexpr uint32_t row_marker_items = 6;
constexpr global_array<int16_t, row_marker_items> row_marker_flags{0x802CB714};
constexpr global_array<int16_t, row_marker_items> row_marker_x_a{0x802CB720};
constexpr global_array<int16_t, row_marker_items> row_marker_y{0x802CB72C};
constexpr global_array<int16_t, row_marker_items> row_marker_x_b{0x802CB738};
// The caption's x and y offset by mode (game data), and the words of section 30's data that
// lead to its texts: a table of one text a mode, and the second line's text.
constexpr uint32_t caption_states = 14;
constexpr global_array<int16_t, caption_states> caption_x{0x802CB764};
constexpr global_array<int16_t, caption_states> caption_y{0x802CB780};
constexpr global<uint32_t> caption_texts{0x802D21B0};
constexpr global<uint32_t> caption_second_line{0x802D21B8};
constexpr uint32_t edit_screen_record = 0x802C7270;
constexpr uint32_t edit_sprite_tree = 0x802C7B88;
constexpr uint32_t browse_sprite_tree = 0x802C7BA4;
constexpr global_array<uint32_t, 15> edit_handlers{0x802CB7D4};
// The password entry screen: the focus (0 the character grid, 1 accept, 2 back), the position
// typed next (0-88), the grid cell under the cursor (0-69 of 14 x 5), the typed alphabet codes
// (255 not typed), the record the decoder fills and the display string of the typed password.
constexpr uint32_t password_length = 89;
constexpr global<uint8_t> password_focus{0x802CB9A0};
constexpr global<uint8_t> password_pos{0x802CB9A1};
constexpr global<uint8_t> password_grid_cell{0x802CB9A2};
constexpr uint32_t password_record = 0x802CBC5C;
constexpr global_array<uint8_t, password_length> password_chars{password_record - 0x5C};
constexpr global_array<uint8_t, 244> password_display{0x802CBCA0};
// The player pick screen: the grid cell (column x 6 + row) and the database team 0-99, both
// kept between visits.
constexpr global<uint8_t> pick_player_cursor{0x802CB440};
// The two screens' screen records, sprite trees and input-handler tables (game data).
constexpr uint32_t password_screen_record = 0x802C9F6C;
constexpr uint32_t password_sprite_tree = 0x802CA1D4;
constexpr global_array<uint32_t, 15> password_handlers{0x802CB8B0};
constexpr uint32_t pick_screen_record = 0x802CB450;
constexpr uint32_t pick_sprite_tree = 0x802CB614;
constexpr global_array<uint32_t, 15> pick_handlers{0x802CB928};
constexpr global<uint8_t> pick_team{0x802CB441};
// The team the pick screen's team sprite shows, and the two tables of the grid's cell
// positions: x by column, y by row (game data; a seventh y follows the six rows).
constexpr global<int16_t> pick_team_shown{0x802CB4B2};
constexpr global_array<int16_t, 4> pick_cell_x{0x802CB8EC};
constexpr global_array<int16_t, 7> pick_cell_y{0x802CB8F4};
} // namespace us::screens::s29::ram

// Section 30: the player editor's preferred-side and ability screens of scene group R.
namespace us::screens::s30 {
constexpr uint32_t section = 30;
} // namespace us::screens::s30

namespace us::screens::s30::fn {
// The preferred-side screen's sprites: the label and its pulse, the choice sprites and the model.
US_FN(pulse_side_label, 0x802CBDA0);
US_FN(start_side_label_pulse, 0x802CBE24);
US_FN(side_choice_palette_14, 0x802CBE4C);
US_FN(side_choice_frame_a, 0x802CBE90);
US_FN(side_choice_palette_12, 0x802CBF04);
US_FN(side_choice_frame_b, 0x802CBF48);
US_FN(side_fixed_frame_a, 0x802CBFBC);
US_FN(side_fixed_frame_b, 0x802CBFD0);
US_FN(side_fixed_frame_c, 0x802CBFE4);
US_FN(side_fixed_frame_d, 0x802CBFF8);
US_FN(place_side_choice, 0x802CC00C);
US_FN(side_choice_item_step, 0x802CC0AC);
US_FN(side_fixed_frame_e, 0x802CC10C);
US_FN(apply_side_model_pose, 0x802CC120);
US_FN(init_side_model, 0x802CC1D4);
US_FN(refresh_side_model_pose, 0x802CC270);
// The preferred-side screen's entry, set-up and frame steps and its handlers.
US_FN(side_screen_entry, 0x802CC2E4);
US_FN(side_screen_setup, 0x802CC320);
US_FN(side_screen_frame, 0x802CC3B4);
US_FN(side_screen_confirm, 0x802CC418);
US_FN(side_screen_cancel, 0x802CC444);
US_FN(side_choice_previous, 0x802CC460);
US_FN(side_choice_next, 0x802CC4B4);
US_FN(side_no_effect_a, 0x802CC508);
US_FN(side_no_effect_b, 0x802CC510);
US_FN(side_no_effect_c, 0x802CC518);
US_FN(side_no_effect_d, 0x802CC520);
US_FN(side_no_effect_e, 0x802CC528);
// The ability screen's sprites: the prompt window, the count frames, the buttons' highlights,
// the pick rows, the slots with their codes and cursor, the slot items' four-step life cycle
// and the prompt cursor.
US_FN(show_ability_prompt_window, 0x802CC640);
US_FN(limit_count_frame, 0x802CC6C0);
US_FN(picks_count_frame, 0x802CC750);
US_FN(confirm_button_palette_12, 0x802CC7F8);
US_FN(confirm_button_palette_13, 0x802CC84C);
US_FN(clear_button_palette_12, 0x802CC8A0);
US_FN(clear_button_palette_13, 0x802CC8F4);
US_FN(ability_fixed_frame_a, 0x802CC948);
US_FN(ability_fixed_frame_b, 0x802CC95C);
US_FN(ability_fixed_frame_c, 0x802CC970);
US_FN(ability_fixed_frame_d, 0x802CC984);
US_FN(place_pick_row, 0x802CC998);
US_FN(pick_row_palette_12, 0x802CCA2C);
US_FN(pick_row_palette_64, 0x802CCA70);
US_FN(place_slot_sprite, 0x802CCAB4);
US_FN(place_slot_frame_a, 0x802CCB64);
US_FN(slot_cursor_mark_12, 0x802CCB90);
US_FN(place_slot_frame_b, 0x802CCBB8);
US_FN(slot_cursor_mark_14, 0x802CCBE4);
US_FN(move_grid_cursor_sprite, 0x802CCC0C);
US_FN(start_grid_cursor_sprite, 0x802CCCF4);
US_FN(ability_fixed_frame_e, 0x802CCD1C);
US_FN(slot_code_image, 0x802CCD30);
US_FN(pick_code_image, 0x802CCDAC);
US_FN(pick_code_image_only, 0x802CCE1C);
US_FN(show_if_slot_picked, 0x802CCE5C);
US_FN(ability_item_sprite_step, 0x802CCE8C);
US_FN(start_item_unpicked_script, 0x802CCF24);
US_FN(ability_item_picked_step, 0x802CCF58);
US_FN(start_item_picked_script, 0x802CCFB0);
US_FN(move_prompt_cursor, 0x802CCFE4);
US_FN(start_prompt_cursor, 0x802CD090);
// The ability screen's entry, set-up and frame steps and its handlers.
US_FN(ability_screen_entry, 0x802CD0F8);
US_FN(ability_screen_setup, 0x802CD12C);
US_FN(ability_screen_frame, 0x802CD1C8);
US_FN(ability_screen_confirm, 0x802CD2B4);
US_FN(ability_screen_back, 0x802CD464);
US_FN(ability_cursor_up, 0x802CD4CC);
US_FN(ability_cursor_down, 0x802CD4E8);
US_FN(ability_cursor_left, 0x802CD504);
US_FN(ability_cursor_right, 0x802CD520);
US_FN(ability_no_effect_a, 0x802CD53C);
US_FN(ability_no_effect_b, 0x802CD544);
US_FN(ability_no_effect_c, 0x802CD54C);
US_FN(init_ability_screen, 0x802CD554);
// Storing the picks: the ability word with its level fields, and the record's random bytes.
US_FN(apply_ability_picks, 0x802CD5A4);
// The bit of an ability code in the ability word (0 for 23 and above).
US_FN(func_802CD720_ovl_3DFDF0, 0x802CD720);
// The picks and the cursor's moves over the slots and the two buttons.
US_FN(clear_ability_picks, 0x802CD80C);
US_FN(undo_last_ability_pick, 0x802CD844);
US_FN(move_ability_cursor, 0x802CD8BC);
US_FN(cursor_up_to_free_slot, 0x802CD9F4);
US_FN(cursor_down_to_free_slot, 0x802CDA6C);
US_FN(cursor_left_to_free_slot, 0x802CDAE4);
US_FN(cursor_right_to_free_slot, 0x802CDB5C);
// One step of the cursor up.
US_FN(func_802CDBD4_ovl_3DFDF0, 0x802CDBD4);
US_FN(step_cursor_down, 0x802CDD24);
US_FN(step_cursor_left, 0x802CDE64);
US_FN(step_cursor_right, 0x802CDF10);
US_FN(even_slots_all_picked, 0x802CDFC0);
US_FN(odd_slots_all_picked, 0x802CE008);
// The candidates and the pick limit.
US_FN(ability_chance_roll, 0x802CE054);
US_FN(add_ability_candidate, 0x802CE14C);
US_FN(roll_ability_candidate, 0x802CE208);
// 1 when the attribute values make an ability code available.
US_FN(func_802CE23C_ovl_3DFDF0, 0x802CE23C);
US_FN(build_ability_candidates, 0x802CE5DC);
US_FN(decide_pick_limit, 0x802CE6DC);
US_FN(roll_base_pick_limit, 0x802CE814);
US_FN(count_ability_bits, 0x802CE8A0);
US_FN(roll_ability_level_a, 0x802CE8D0);
US_FN(roll_ability_level_b, 0x802CE920);
US_FN(pick_cumulative_index, 0x802CE978);
US_FN(finish_player_record, 0x802CEA08);
} // namespace us::screens::s30::fn

namespace us::screens::s30::ram {
// The preferred-side screen (game data): the choice sprites' two frame rows, the three label
// frames, the fixed frames, its screen record, the model's two motion records, the choice the
// model shows, its sprite tree, the choice sprites' positions and its input handlers.
constexpr uint32_t side_frames_b = 0x802CEBFC;
constexpr uint32_t side_frames_a = 0x802CED40;
constexpr uint32_t side_frame_bytes = 108;
constexpr uint32_t side_label_frames[3] = {0x802CEE84, 0x802CEFA4, 0x802CF0C4};
constexpr uint32_t side_choice_frame = 0x802CF1E4;
constexpr uint32_t side_screen_record = 0x802D01A4;
constexpr uint32_t side_motion_a = 0x802D034C;
constexpr uint32_t side_motion_b = 0x802D0374;
constexpr global<uint8_t> side_model_choice_shown{0x802D03D4};
constexpr uint32_t side_sprite_tree = 0x802D03F8;
constexpr global_array<int16_t, 3> side_choice_x{0x802D1FA0};
constexpr global_array<int16_t, 3> side_choice_y{0x802D1FA8};
constexpr global_array<uint32_t, 15> side_handlers{0x802D1FB0};
// The ability screen: the pick limit, the slot count and the ten candidate slots (23 empty),
// its screen record and sprite tree, the chance tables of role bits 8, 4, 2 and 1 (a percentage
// per code), the level tables of codes 0 and 5, its input handlers and the base limit's
// thresholds (game data).
constexpr global<uint8_t> ability_pick_limit{0x802D18CC};
constexpr global<uint8_t> ability_slot_count{0x802D18CD};
constexpr global_array<uint8_t, 10> ability_slot_codes{0x802D18D0};
constexpr uint32_t ability_screen_record = 0x802D18EC;
constexpr uint32_t ability_sprite_tree = 0x802D1DA0;
constexpr global_array<uint8_t, 24> chance_role_8{0x802D1EE4};
constexpr global_array<uint8_t, 24> chance_role_4{0x802D1EFC};
constexpr global_array<uint8_t, 24> chance_role_2{0x802D1F14};
constexpr global_array<uint8_t, 24> chance_role_1{0x802D1F2C};
// The ninth level word of code 0 is the first four threshold bytes, which follow the eighth.
constexpr global_array<uint32_t, 9> level_bits_a{0x802D1F44};
constexpr global_array<uint8_t, 16> level_thresholds_a{level_bits_a.addr + 4 * 8};
constexpr global_array<uint32_t, 8> level_bits_b{level_thresholds_a.addr + 16};
constexpr global_array<uint32_t, 15> ability_handlers{0x802D2030};
constexpr global_array<int8_t, 7> pick_limit_thresholds{0x802D2164};
// The ability screen's layout (game data): the count frames by number of picks, the pick rows'
// y and the slot rows' y (the prompt window's image word is the attribute editor's dialog
// image word).
constexpr global_array<uint32_t, 10> count_frames{0x802D1FF0};
constexpr global_array<int16_t, 6> pick_row_y{0x802D2018};
constexpr global_array<int16_t, 5> slot_row_y{0x802D2024};
// The screens' state, zeroed when the overlay is loaded: the side choice (0-2); the ability
// cursor (0-9 a slot, 10/11 confirm, 12/13 clear), the picks made, the prompt (0 none, 2 yes
// lit, 3 no lit), the picked codes (23 empty), the picked slots' bits and the slot the next
// candidate goes to.
constexpr global<uint8_t> side_choice{0x802D2170};
constexpr global<uint8_t> ability_cursor{0x802D2180};
constexpr global<uint8_t> ability_pick_count{0x802D2181};
constexpr global<uint8_t> ability_prompt_state{0x802D2182};
constexpr global_array<uint8_t, 6> ability_picks{0x802D2183};
constexpr global<uint16_t> ability_picked_mask{0x802D218A};
constexpr global<uint8_t> ability_fill_pos{0x802D218C};
} // namespace us::screens::s30::ram

namespace us::screens::ram {
// The team id the player pick hands on.
constexpr global<uint8_t> picked_team_id{0x8013105D};
// The name the name-entry screen edits and hands back, and where it stores it: for a database
// team the slot of its custom-name block (0-27), for an edit team its id (109-113), and the
// player index (0-21).
constexpr global_array<uint8_t, 8> entered_name{0x80130B18};
constexpr global<uint8_t> name_target_slot{0x80130B34};
constexpr global<uint8_t> name_target_player{0x80130B35};
// What the calling screens set for the section-48 sprite callbacks: the rating whose band picks an
// image, the code byte whose icon shows, and the squad team id of the player on show.
constexpr global<uint8_t> shown_rating{0x80130B2A};
constexpr global<uint8_t> shown_code{0x80130B33};
constexpr global<uint8_t> shown_squad_team_id{0x80130AE9};
} // namespace us::screens::ram

// Section 28: the attribute and body editors of scene group R, with the message prompt.
namespace us::screens::s28 {
constexpr uint32_t section = 28;
} // namespace us::screens::s28

namespace us::screens::s28::fn {
// The message prompt: one message image, confirm leaves with 1, back with 0.
US_FN(message_prompt_entry, 0x802B93A0);
US_FN(message_prompt_setup, 0x802B93CC);
US_FN(message_prompt_frame, 0x802B9458);
US_FN(message_prompt_confirm, 0x802B94EC);
US_FN(message_prompt_back, 0x802B9518);
US_FN(message_prompt_ignore_input_802b9534, 0x802B9534);
US_FN(message_prompt_ignore_input_802b953c, 0x802B953C);
US_FN(message_prompt_ignore_input_802b9544, 0x802B9544);
US_FN(message_prompt_ignore_input_802b954c, 0x802B954C);
US_FN(message_prompt_ignore_input_802b9554, 0x802B9554);
US_FN(message_prompt_ignore_input_802b955c, 0x802B955C);
US_FN(message_prompt_ignore_input_802b9564, 0x802B9564);
US_FN(message_prompt_init, 0x802B956C);
US_FN(message_prompt_hook, 0x802B9580);
// The second path menu: its copy of the group's menu template, its steps and handlers.
US_FN(set_image_word_routine_802b5680, 0x802B5680);
US_FN(set_image_word_routine_802b5694, 0x802B5694);
US_FN(set_image_word_routine_802b56a8, 0x802B56A8);
US_FN(set_image_word_routine_802b56bc, 0x802B56BC);
US_FN(menu_pointer_fade_routine, 0x802B56D0);
US_FN(menu_item_palette_step, 0x802B5748);
US_FN(set_image_word_routine_802b57a8, 0x802B57A8);
US_FN(place_item_row_routine, 0x802B57BC);
US_FN(place_cursor_row_routine, 0x802B580C);
US_FN(menu_cursor_step, 0x802B585C);
US_FN(menu_blink_step, 0x802B58F0);
US_FN(second_path_menu_entry, 0x802B5994);
US_FN(second_path_menu_setup, 0x802B59C0);
US_FN(second_path_menu_frame, 0x802B5A54);
US_FN(second_path_menu_confirm, 0x802B5AB8);
US_FN(second_path_menu_back, 0x802B5B24);
US_FN(second_path_menu_prev, 0x802B5B40);
US_FN(second_path_menu_next, 0x802B5BA0);
US_FN(second_path_menu_ignore_input_802b5c00, 0x802B5C00);
US_FN(second_path_menu_ignore_input_802b5c08, 0x802B5C08);
US_FN(second_path_menu_ignore_input_802b5c10, 0x802B5C10);
US_FN(second_path_menu_ignore_input_802b5c18, 0x802B5C18);
US_FN(second_path_menu_ignore_input_802b5c20, 0x802B5C20);
US_FN(second_path_menu_init, 0x802B5C28);
US_FN(store_second_path_choice, 0x802B5C60);
// The attribute editor: entry, set-up, frame step, handlers, raising and lowering, storing.
US_FN(attribute_editor_entry, 0x802B67C0);
US_FN(attribute_editor_setup, 0x802B6804);
US_FN(attribute_editor_frame, 0x802B68A0);
// The confirm, up and down handlers of the attribute editor.
US_FN(func_802B6904_ovl_3C9B50, 0x802B6904);
US_FN(attribute_editor_back, 0x802B6A54);
US_FN(func_802B6A90_ovl_3C9B50, 0x802B6A90);
US_FN(func_802B6B84_ovl_3C9B50, 0x802B6B84);
US_FN(attribute_editor_left, 0x802B6C8C);
US_FN(attribute_editor_right, 0x802B6DDC);
US_FN(attribute_editor_lower_five, 0x802B6F30);
US_FN(attribute_editor_raise_five, 0x802B6F5C);
US_FN(attribute_editor_ignore_input_802b6f88, 0x802B6F88);
US_FN(attribute_editor_ignore_input_802b6f90, 0x802B6F90);
US_FN(init_attribute_editor, 0x802B6F98);
US_FN(accept_attributes, 0x802B70BC);
US_FN(refresh_edit_player, 0x802B70E0);
US_FN(raise_attribute, 0x802B711C);
US_FN(lower_attribute, 0x802B7210);
US_FN(restore_attribute_values, 0x802B72F0);
// The attribute baseline: the rolls, the bonus, the role ranges and the three ways of seeding,
// the change test and the record store.
US_FN(roll_attribute, 0x802B7354);
US_FN(compute_roll_bonus, 0x802B73D8);
US_FN(merge_max_16, 0x802B7494);
US_FN(roll_attributes_from_ranges, 0x802B74CC);
US_FN(roll_personal_values, 0x802B76B8);
US_FN(copy_attributes_to_baseline, 0x802B778C);
US_FN(clear_bytes_16, 0x802B78A8);
US_FN(build_role_ranges, 0x802B78C8);
US_FN(seed_attributes_small_budget, 0x802B79AC);
US_FN(seed_attributes_from_record, 0x802B79E0);
US_FN(seed_attributes_new_player, 0x802B7A04);
US_FN(update_edit_player_backup, 0x802B7A48);
US_FN(edit_player_matches_backup, 0x802B7B28);
US_FN(write_attributes_to_record, 0x802B7BA8);
// The attribute editor's sprites: value digits, rating and points, the dialog, the buttons, the
// lit answer, the labels, the slot cursor and the dimming marks.
US_FN(value_digit_place_routine, 0x802B5CA0);
US_FN(value_digit_routine, 0x802B5D98);
US_FN(number_place_routine, 0x802B5EE4);
US_FN(number_digit_routine, 0x802B5F58);
US_FN(editor_dialog_step, 0x802B6018);
US_FN(ok_button_palette_a, 0x802B60BC);
US_FN(ok_button_palette_b, 0x802B611C);
US_FN(reset_button_palette_a, 0x802B617C);
US_FN(reset_button_palette_b, 0x802B61D0);
US_FN(dialog_choice_step, 0x802B6224);
US_FN(dialog_choice_start, 0x802B632C);
US_FN(label_place_routine, 0x802B6394);
US_FN(row_mark_12_routine, 0x802B6410);
US_FN(set_image_word_routine_802b6438, 0x802B6438);
US_FN(row_mark_14_routine, 0x802B644C);
US_FN(set_image_word_routine_802b6474, 0x802B6474);
US_FN(attribute_row_cursor_step, 0x802B6488);
US_FN(row_cursor_start, 0x802B6534);
US_FN(set_image_word_routine_802b655c, 0x802B655C);
US_FN(fade_frame_routine, 0x802B6570);
US_FN(row_item_palette_step, 0x802B65A0);
US_FN(edit_dim_routine, 0x802B6600);
US_FN(prompt_only_step, 0x802B664C);
US_FN(label_image_routine, 0x802B667C);
// The body editor's model and sprites: the measure digits, the model's set-up and frame, the
// ease between the view presets, the scales, markers, frame, cursor and fades.
US_FN(measure_digit_place_routine, 0x802B7CA0);
// One digit of the measures.
US_FN(func_802B7D6C_ovl_3C9B50, 0x802B7D6C);
US_FN(setup_body_model, 0x802B81A4);
US_FN(drive_body_model, 0x802B8254);
US_FN(ease_toward, 0x802B8534);
US_FN(set_image_word_routine_802b85a8, 0x802B85A8);
US_FN(set_image_word_routine_802b85bc, 0x802B85BC);
US_FN(set_image_word_routine_802b85d0, 0x802B85D0);
US_FN(set_image_word_routine_802b85e4, 0x802B85E4);
US_FN(set_image_word_routine_802b85f8, 0x802B85F8);
US_FN(scale_image_routine, 0x802B860C);
US_FN(scale_place_routine, 0x802B8640);
US_FN(measure_marker_step, 0x802B86DC);
US_FN(measure_frame_step, 0x802B8774);
US_FN(measure_marker_select, 0x802B8878);
US_FN(place_body_cursor, 0x802B88B4);
US_FN(set_image_word_routine_802b8908, 0x802B8908);
US_FN(measure_mark_12_routine, 0x802B891C);
US_FN(set_image_word_routine_802b8944, 0x802B8944);
US_FN(measure_mark_14_routine, 0x802B8958);
US_FN(body_cursor_step, 0x802B8980);
US_FN(body_cursor_start, 0x802B89FC);
US_FN(set_image_word_routine_802b8a24, 0x802B8A24);
US_FN(dim_marker_routine, 0x802B8A38);
US_FN(body_fade_routine, 0x802B8A70);
US_FN(measure_item_palette_step, 0x802B8AA0);
// The body editor: entry, set-up, frame step, handlers, the measure steps and the store.
US_FN(body_editor_entry, 0x802B8B00);
US_FN(body_editor_setup, 0x802B8B3C);
US_FN(body_editor_frame, 0x802B8BD0);
US_FN(body_editor_confirm, 0x802B8C34);
US_FN(body_editor_back, 0x802B8C60);
US_FN(body_editor_prev, 0x802B8CA0);
US_FN(body_editor_next, 0x802B8CF4);
US_FN(body_editor_lower, 0x802B8D48);
US_FN(body_editor_raise, 0x802B8D64);
US_FN(body_editor_lower_five, 0x802B8D80);
US_FN(body_editor_raise_five, 0x802B8D9C);
US_FN(body_editor_ignore_input_802b8db8, 0x802B8DB8);
US_FN(body_editor_ignore_input_802b8dc0, 0x802B8DC0);
US_FN(init_body_editor, 0x802B8DC8);
US_FN(store_body_measures, 0x802B8ED4);
US_FN(adjust_body_measure, 0x802B8F90);
US_FN(step_body_variant, 0x802B9278);
US_FN(compute_build_gauge_x, 0x802B9314);
// The four-option menu of match mode 4: the description text and its arrows, the cursor, the
// items, the team emblem and three small conditions of its graphic, then its entry, set-up,
// frame step, handlers and confirm routine.
US_FN(option_text_routine, 0x802B9590);
US_FN(option_text_flag_routine, 0x802B9638);
US_FN(scroll_arrow_image_routine, 0x802B966C);
US_FN(scroll_arrow_visibility_routine, 0x802B96A0);
US_FN(place_option_cursor, 0x802B96D4);
US_FN(option_cursor_step, 0x802B9730);
US_FN(option_cursor_start, 0x802B9774);
US_FN(byte_below_26_routine, 0x802B97A8);
US_FN(byte_is_2_routine, 0x802B97B4);
US_FN(hide_sprite_routine, 0x802B97C4);
US_FN(team_emblem_routine, 0x802B97D0);
US_FN(option_item_colour_step, 0x802B9810);
US_FN(option_item_image_routine, 0x802B985C);
US_FN(option_menu_entry, 0x802B98AC);
US_FN(option_menu_setup, 0x802B98E8);
US_FN(option_menu_frame, 0x802B99B8);
US_FN(option_menu_confirm, 0x802B9A6C);
US_FN(option_menu_back, 0x802B9A98);
US_FN(option_menu_prev, 0x802B9AB4);
US_FN(option_menu_next, 0x802B9B04);
US_FN(option_menu_ignore_input_802b9b54, 0x802B9B54);
US_FN(option_menu_ignore_input_802b9b5c, 0x802B9B5C);
US_FN(option_menu_ignore_input_802b9b64, 0x802B9B64);
US_FN(set_text_scroll_up, 0x802B9B6C);
US_FN(set_text_scroll_down, 0x802B9B80);
US_FN(option_menu_ignore_input_802b9b94, 0x802B9B94);
US_FN(option_menu_ignore_input_802b9b9c, 0x802B9B9C);
US_FN(init_option_menu, 0x802B9BA4);
US_FN(apply_option_choice, 0x802B9C38);
US_FN(set_emblem_index, 0x802B9CB4);
} // namespace us::screens::s28::fn

namespace us::screens::s28::ram {
// The message prompt's screen record, sprite graphic and input handlers (game data), and the
// word of section 30's data that holds the message image.
constexpr uint32_t message_prompt_screen_data = 0x802BDE3C;
constexpr uint32_t message_prompt_sprite_graphic = 0x802BDE84;
constexpr global_array<uint32_t, 15> message_prompt_handlers{0x802BF2A0};
constexpr global<uint32_t> message_prompt_image{0x802D21B4};
// The second path menu: its cursor and moved flag (the section's work area), its screen
// record, sprite graphic, input handlers and row tables (game data).
constexpr global<int8_t> second_path_cursor{0x802BF330};
constexpr global<uint8_t> second_path_moved{0x802BF331};
constexpr uint32_t second_path_screen_data = 0x802B9CE0;
constexpr uint32_t second_path_sprite_graphic = 0x802B9E5C;
constexpr global_array<uint32_t, 15> second_path_handlers{0x802BF09C};
constexpr uint32_t second_path_pointer_rows = 0x802BF090;
constexpr uint32_t second_path_item_rows = 0x802BF098;
// The attribute editor's work area: the slot or button under the cursor (11-14 the buttons), the
// state, the slots shown (10 or 11), the rolls' bonus, the lines' spacing, the twelve values
// by display slot, the rating shown and the points left.
constexpr uint32_t attribute_slots = 12;
constexpr global<int8_t> attribute_row{0x802BF340};
constexpr global<int8_t> attribute_editor_state{0x802BF341};
constexpr global<int8_t> attribute_count{0x802BF342};
constexpr global<uint8_t> roll_bonus{0x802BF343};
constexpr global<int16_t> attribute_row_spacing{0x802BF344};
constexpr global_array<int8_t, attribute_slots> attribute_values{0x802BF346};
constexpr global<uint8_t> attribute_rating{0x802BF352};
constexpr global<int8_t> attribute_points{0x802BF353};
// The section's data, kept while the group stays loaded: the baseline by display slot and its
// points, the range tables of the role bits 8, 4, 2 and 1 (sixteen low bounds, then sixteen
// high ones) and the four bonus masks; and its screen record, sprite graphic and handlers.
constexpr global_array<uint8_t, attribute_slots> attribute_baseline{0x802BB488};
constexpr global<uint8_t> baseline_points{0x802BB495};
constexpr uint32_t role_range_bytes = 32;
constexpr uint32_t role_range_tables = 0x802BB498;
constexpr global_array<uint8_t, 4> bonus_role_masks{0x802BF1C8};
constexpr uint32_t attribute_screen_data = 0x802BB518;
constexpr uint32_t attribute_sprite_graphic = 0x802BB8BC;
constexpr global_array<uint32_t, 15> attribute_handlers{0x802BF118};
// The attribute sprites' data: the digit images, the x of the value digits (tens and ones of
// the left column, then of the right one) and of the four number digits, the label image
// offsets by slot for role code 1, 9 and the others, and section 30's words of the prompt and
// dialog images.
constexpr uint32_t digit_images = 0x802BB698;
constexpr global_array<int16_t, 4> value_digit_x{0x802BF0D8};
constexpr global_array<int16_t, 4> number_digit_x{0x802BF0EC};
constexpr global_array<uint8_t, attribute_slots> label_offsets_role1{0x802BF0F4};
constexpr global_array<uint8_t, attribute_slots> label_offsets_role9{0x802BF100};
constexpr global_array<uint8_t, attribute_slots> label_offsets_other{0x802BF10C};
constexpr global<uint32_t> attribute_prompt_image{0x802D21C0};
constexpr global<uint32_t> attribute_dialog_image{0x802D21FC};
// The body editor: the measures (height in cm, weight, variant 0-7; section data kept while the
// group is loaded), the measure under the cursor, the dimming flag and the build gauge's x (the
// work area); its screen record, sprite graphic and handlers.
constexpr global_array<float, 3> body_measures{0x802BD000};
constexpr global<int8_t> body_cursor{0x802BF360};
constexpr global<uint8_t> body_dim_flag{0x802BF361};
constexpr global<float> build_gauge_x{0x802BF364};
constexpr uint32_t body_screen_data = 0x802BD018;
constexpr uint32_t body_sprite_graphic = 0x802BD360;
constexpr global_array<uint32_t, 15> body_handlers{0x802BF258};
// The body model's data: its script record (whose floats +0x2C, +0x30 and +0x34 the second
// controller moves), the two view presets (x, y, z while the height or weight is chosen, then
// while the variant is), the turn steps (C-right, C-left), the three record floats' steps (down,
// up) and the ease factor; the measure digits' x by item and y by measure, the cursor's rows
// and the digit images.
constexpr uint32_t body_model_script = 0x802BD148;
constexpr global_array<float, 6> body_view_presets{0x802BD168};
constexpr global_array<double, 2> body_turn_steps{0x802BF208};
constexpr global_array<double, 6> body_script_steps{0x802BF218};
constexpr global<double> body_ease_factor{0x802BF248};
constexpr global_array<int16_t, 8> measure_digit_x{0x802BF1D0};
constexpr global_array<int16_t, 3> measure_digit_y{0x802BF1E0};
constexpr global_array<int16_t, 3> body_cursor_rows{0x802BF250};
constexpr uint32_t body_digit_images = 0x802BD0FC;
// The four-option menu: the option under the cursor, the description's scroll (pixels), this
// frame's scroll speed and the last scroll limits (bit 0 at the end, bit 1 at the start); the
// emblem index the emblem sprite shows (section data); its screen record, sprite graphic and
// handlers, the description's row limits, the cursor's rows and the items' images (game data)
// and section 30's word that leads to the four descriptions.
constexpr uint32_t menu_options = 4;
constexpr global<int8_t> option_page{0x802BF370};
constexpr global<int16_t> option_text_scroll{0x802BF372};
constexpr global<int8_t> option_text_speed{0x802BF374};
constexpr global<uint8_t> option_text_limits{0x802BF375};
constexpr global<int16_t> emblem_index{0x802BEDF6};
constexpr uint32_t option_screen_data = 0x802BED04;
constexpr uint32_t option_sprite_graphic = 0x802BEFE0;
constexpr global_array<uint32_t, 15> option_handlers{0x802BF2F4};
constexpr uint32_t option_row_limits = 0x802BF08C;
constexpr global_array<int16_t, menu_options> option_cursor_rows{0x802BF2DC};
constexpr global_array<uint32_t, menu_options> option_item_images{0x802BF2E4};
constexpr global<uint32_t> option_texts{0x802D2204};
} // namespace us::screens::s28::ram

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
// The A dispatcher: opens the main menu's items and forwards to the open item's A handler.
US_FN(func_802A78C8_ovl_3EB550, 0x802A78C8);
// The slot items (2-5): their handlers (left and right of items 2 and 3 share a body), the
// D-pad steps and the readers and writers of the shown formation's slots.
US_FN(slot_move_a_handler, 0x802A7C9C);
US_FN(slot_move_b_handler, 0x802A8A48);
US_FN(slot_move_up_handler, 0x802A8E50);
US_FN(slot_move_down_handler, 0x802A94F4);
US_FN(slot_move_side_handler, 0x802A9AF0);
US_FN(slot_move_side_handler_1, 0x802A9C88);
US_FN(line_move_a_handler, 0x802A7CD4);
US_FN(line_move_b_handler, 0x802A8AE8);
US_FN(line_move_up_handler, 0x802A8F60);
US_FN(line_move_down_handler, 0x802A9604);
US_FN(line_move_side_handler, 0x802A9B24);
US_FN(line_move_side_handler_1, 0x802A9CBC);
US_FN(mark_b_handler, 0x802A8B7C);
US_FN(mark_up_handler, 0x802A9054);
US_FN(mark_down_handler, 0x802A96F8);
US_FN(mark_clear_handler, 0x802A9B50);
US_FN(mark_set_handler, 0x802A9CE8);
US_FN(option_a_handler, 0x802A7D14);
US_FN(option_b_handler, 0x802A8BC4);
US_FN(option_up_handler, 0x802A9124);
US_FN(option_down_handler, 0x802A97C8);
US_FN(toggle_position_edit, 0x802AA484);
US_FN(load_mark_grid, 0x802AA650);
US_FN(set_slot_mark, 0x802AA704);
US_FN(move_line_by_dpad, 0x802AAB30);
US_FN(move_slot_by_dpad, 0x802AABB8);
US_FN(step_slot_up, 0x802AAC64);
US_FN(step_slot_down, 0x802AACA4);
US_FN(step_slot_right, 0x802AACE4);
US_FN(step_slot_left, 0x802AAD24);
US_FN(add_slot_y, 0x802AAD64);
US_FN(sub_slot_y, 0x802AADC8);
US_FN(add_slot_x, 0x802AAE2C);
US_FN(sub_slot_x, 0x802AAE90);
US_FN(get_slot_option, 0x802AB0CC);
US_FN(option_value_for_slot, 0x802AB110);
US_FN(line_option_value, 0x802AB158);
US_FN(get_slot_line, 0x802AB17C);
US_FN(load_option_count, 0x802AB1C4);
US_FN(store_slot_option, 0x802AB204);
// The save and load items (7, 8): their handlers, the steps of a save, a load, the pak messages
// and the pak dialog, and the record under the list cursor.
US_FN(func_802A7E24_ovl_3EB550, 0x802A7E24);
US_FN(write_formation_pak_step, 0x802A80E0);
US_FN(pak_done_reload_step, 0x802A816C);
US_FN(pak_fail_return_step, 0x802A81B0);
US_FN(pak_message_step, 0x802A81E0);
US_FN(pak_message_wait_step, 0x802A8228);
US_FN(pak_dialog_start_step, 0x802A82A8);
US_FN(pak_dialog_step, 0x802A8300);
US_FN(pak_service_exit_step, 0x802A8628);
US_FN(pak_load_a_handler, 0x802A866C);
US_FN(pak_load_empty_return_step, 0x802A87C0);
US_FN(pak_load_done_step, 0x802A87F0);
US_FN(pak_load_fail_return_step, 0x802A8834);
US_FN(pak_list_b_handler, 0x802A8CA4);
US_FN(pak_list_up_handler, 0x802A9300);
US_FN(pak_list_down_handler, 0x802A99B8);
US_FN(pak_save_confirm_side_handler, 0x802A9B8C);
US_FN(pak_load_confirm_side_handler, 0x802A9BD4);
US_FN(pak_save_confirm_side_handler_1, 0x802A9D24);
US_FN(pak_load_confirm_side_handler_1, 0x802A9D6C);
US_FN(pak_record_formation_id, 0x802AA9B4);
US_FN(pak_record_in_use, 0x802AB5C0);
US_FN(pak_list_index, 0x802AB5F8);
US_FN(save_to_own_pak_record, 0x802AB62C);
US_FN(save_to_main_record, 0x802AB694);
US_FN(load_from_own_pak_record, 0x802AB6F8);
US_FN(load_from_main_record, 0x802AB760);
US_FN(load_pak_record_slots, 0x802AB7C4);
US_FN(show_pak_record_formation, 0x802AB860);
// The pitch display: slot positions and players, the cursor slot, marks, the moved line, the
// stick indicator, the row pointer, the line-3 pictures and the team object.
US_FN(place_at_slot_of_register, 0x802A3860);
US_FN(start_at_slot_of_register, 0x802A38C0);
US_FN(slot_pitch_position, 0x802A394C);
US_FN(slot_draw_order, 0x802A39C4);
US_FN(place_slot_row_for_marks, 0x802A3A08);
US_FN(slot_mark_sprite_step, 0x802A3CD4);
US_FN(place_player_at_slot_of_register, 0x802A3D30);
US_FN(place_player_at_slot, 0x802A3D70);
US_FN(slot_player_step, 0x802A3E2C);
US_FN(set_line_palette_normal, 0x802A4034);
US_FN(set_line_image, 0x802A4060);
US_FN(line_sprite_step, 0x802A408C);
US_FN(set_line_arrow_image, 0x802A41D0);
US_FN(line_arrow_step, 0x802A42C4);
US_FN(stick_indicator_step, 0x802A4310);
US_FN(set_pitch_picture, 0x802A4364);
US_FN(line_marker_step, 0x802A43AC);
US_FN(start_current_side_script_a, 0x802A44CC);
US_FN(slot_cursor_step, 0x802A4504);
US_FN(place_team_object_at_sprite, 0x802A4748);
US_FN(team_object_grow_step, 0x802A4778);
US_FN(show_current_side_plates, 0x802A47CC);
US_FN(set_current_side_rgb, 0x802A47E4);
US_FN(slot_marker_reload_step, 0x802A49D0);
US_FN(set_line_label, 0x802A4A74);
US_FN(start_current_side_script_b, 0x802A4B88);
US_FN(row_pointer_step, 0x802A4BC0);
US_FN(slot_mark_icon_step, 0x802A53F4);
US_FN(set_row_zero_icon, 0x802A5494);
US_FN(func_802A54FC_ovl_3EB550, 0x802A54FC);
US_FN(func_802A55C0_ovl_3EB550, 0x802A55C0);
US_FN(func_802A5684_ovl_3EB550, 0x802A5684);
// The display helpers the pitch and the panels share: the mark bit of a slot.
US_FN(show_if_slot_marked, 0x802AA5F0);
US_FN(is_slot_marked, 0x802AA6E8);
// The panels: item tests, the plate rows, the information, formation and option lists, and the
// side-coloured frames and fades.
US_FN(is_item_4_open, 0x802A3A70);
US_FN(info_row_palette_of_register, 0x802A3A84);
US_FN(info_label_of_register, 0x802A3ABC);
US_FN(place_info_row_entry, 0x802A3AF4);
US_FN(info_label_of_row, 0x802A3B78);
US_FN(is_item_6_open, 0x802A3BD8);
US_FN(is_pak_item_open, 0x802A3BEC);
US_FN(is_move_item_open, 0x802A3C00);
US_FN(is_item_2_working, 0x802A3C14);
US_FN(is_item_3_working, 0x802A3C44);
US_FN(is_item_4_working, 0x802A3C74);
US_FN(is_item_5_working, 0x802A3CA4);
US_FN(fade_with_menu_items, 0x802A4608);
US_FN(fade_with_menu_items_gated, 0x802A46A4);
US_FN(fade_with_menu_items_208, 0x802A4830);
US_FN(info_page_step, 0x802A48E4);
US_FN(hide_in_info_item_step, 0x802A4968);
US_FN(is_item_4_open_b, 0x802A49BC);
US_FN(show_outside_info_item_step, 0x802A4B24);
US_FN(start_state_script, 0x802A4DC4);
US_FN(state_script_step, 0x802A4E00);
US_FN(slot_row_field_a, 0x802A4ECC);
US_FN(release_row_blocks_step, 0x802A4F40);
US_FN(slot_row_field_b, 0x802A4F74);
US_FN(slot_row_marker, 0x802A4FE8);
US_FN(slot_row_marker_step, 0x802A5084);
US_FN(slot_row_field_d, 0x802A5114);
US_FN(slot_row_field_e, 0x802A5188);
US_FN(slot_row_field_f, 0x802A51FC);
US_FN(slot_row_field_f_step, 0x802A5270);
US_FN(slot_row_field_g, 0x802A52DC);
US_FN(slot_row_place, 0x802A5350);
US_FN(team_marker_row, 0x802A53A8);
US_FN(formation_row_palette_step, 0x802A5748);
US_FN(place_formation_row, 0x802A5790);
US_FN(formation_row_step, 0x802A5834);
US_FN(formation_list_arrows_step, 0x802A58C4);
US_FN(show_cursor_formation_plate, 0x802A5928);
US_FN(cursor_formation_plate_step, 0x802A5988);
US_FN(register_slot_option, 0x802A59EC);
US_FN(option_panel_step, 0x802A5A30);
US_FN(option_label_row_step, 0x802A5AD8);
US_FN(register_option_of_row, 0x802A5BA4);
US_FN(option_row_step, 0x802A5C24);
// The display helpers of the lists and the plate rows.
US_FN(is_not_formation_cursor_row, 0x802AA434);
US_FN(set_list_row_palette, 0x802AA454);
US_FN(slot_marker_update, 0x802AA550);
US_FN(set_info_row_palette, 0x802AA884);
US_FN(set_info_label, 0x802AA8B4);
US_FN(place_info_row, 0x802AA960);
// The pak items' message element and the record rows' numbers and markers.
US_FN(pak_row_number_callback, 0x802A6604);
US_FN(pak_row_marker_callback, 0x802A6694);
US_FN(set_pak_row_marker_image, 0x802A673C);
US_FN(func_802A6974_ovl_3EB550, 0x802A6974);
US_FN(pak_message_task, 0x802A6A84);
// The sprite tasks and script callbacks of the option, information and record lists, the yes/no
// cursors, the defaults panel, the main menu's labels and plates, the slot plate and its panel.
US_FN(show_in_state4_task, 0x802A5D18);
US_FN(option_arrow_task, 0x802A5D6C);
US_FN(show_in_state3_task, 0x802A5E10);
US_FN(info_page_image_task, 0x802A5E64);
US_FN(info_scroll_script_task, 0x802A5EFC);
US_FN(info_row_highlight_callback, 0x802A5F60);
US_FN(info_child_sprite_callback, 0x802A5FA8);
US_FN(info_list_panel_task, 0x802A5FE0);
US_FN(info_row_colour_callback, 0x802A60AC);
US_FN(info_cursor_task, 0x802A6108);
US_FN(info_label_callback, 0x802A6220);
US_FN(info_label_task, 0x802A6258);
US_FN(info_list_visibility_task, 0x802A62D4);
US_FN(show_in_info_list_task, 0x802A6344);
US_FN(hide_in_info_list_task, 0x802A63AC);
US_FN(info_mode_image_task, 0x802A6414);
US_FN(hide_in_info_list_task_1, 0x802A6478);
US_FN(info_scroll_arrow_task, 0x802A64E0);
US_FN(set_info_release_flag, 0x802A6570);
US_FN(clear_info_release_flag, 0x802A6584);
US_FN(release_blocks_if_info_flag, 0x802A6594);
US_FN(pak_row_update_task, 0x802A65CC);
US_FN(pak_row_name_refresh, 0x802A67D0);
US_FN(pak_row_name_task, 0x802A68A0);
US_FN(is_not_pak_cursor_row, 0x802A6954);
US_FN(pak_confirm_cursor_task, 0x802A6B20);
US_FN(pak_scroll_arrow_task, 0x802A6CB8);
US_FN(choice_icon_callback, 0x802A6D1C);
US_FN(defaults_cursor_task, 0x802A6DCC);
US_FN(defaults_panel_task, 0x802A6E88);
US_FN(defaults_confirm_cursor_task, 0x802A6F44);
US_FN(menu_label_callback, 0x802A6FDC);
US_FN(menu_label_task, 0x802A7054);
US_FN(menu_item_plate_callback, 0x802A70D0);
US_FN(menu_item_plate_task, 0x802A7150);
US_FN(init_slot_plate_callback, 0x802A71D0);
US_FN(slot_plate_task, 0x802A720C);
US_FN(move_slot_plate_to_rest, 0x802A7328);
US_FN(move_slot_plate_to_slot, 0x802A7390);
US_FN(slot_panel_task, 0x802A73F8);
US_FN(slot_panel_move_task, 0x802A742C);
US_FN(set_slot_release_flag, 0x802A74A8);
US_FN(clear_slot_release_flag, 0x802A74BC);
US_FN(release_blocks_if_slot_flag, 0x802A74CC);
US_FN(fixed_element_task, 0x802A7504);
US_FN(set_info_colour, 0x802AA910);
US_FN(fill_slot_plate, 0x802AAFE8);
} // namespace us::screens::s32::fn

namespace us::screens::s32::ram {
// The editor's globals of the front end: the main-menu cursor and the open list.
constexpr global<uint8_t> team_screen_cursor = prematch::ram::top_choice;
constexpr global<uint8_t> team_screen_list_open = prematch::ram::small_page_open;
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
// The slot items' ROM data: the slot grid (slots 0-10 and none), the line grid (lines 0-2 and
// none), the option values (4 per line) and the option count of each line.
constexpr uint32_t slot_grid = 0x802AC1F4;
constexpr uint32_t line_grid = 0x802AC230;
constexpr global_array<uint8_t, 16> line_option_values{0x802AE96C};
constexpr global_array<uint8_t, 4> line_option_counts{0x802AE97C};
// The yes/no cursor of the save and load confirmations (0 yes, 1 no).
constexpr global<uint8_t> pak_confirm_cursor{0x802AEA09};
// The pitch display's overlay data (values of the cartridge ROM): the line sizes of the shown
// formation and the state the row pointer saw last, the pictures of the line arrows, the stick
// directions and the line sizes, the rows' y, the line codes by cursor and by line sprite, the
// line markers' x, the slide to a reloaded formation and the mark icons.
constexpr global_array<uint8_t, 3> line_sizes{0x802AC4EC};
constexpr uint32_t line_arrow_pictures = 0x802AC4F0;
constexpr uint32_t stick_pictures = 0x802AC510;
constexpr global<int8_t> last_pointer_state{0x802AC728};
constexpr uint32_t line_size_pictures = 0x802AC72C;
constexpr uint32_t plate_row_y = 0x802AD9E4;
constexpr uint32_t moved_line_codes = 0x802ADA08;
constexpr uint32_t line_sprite_codes = 0x802ADA3C;
constexpr uint32_t line_marker_x = 0x802ADC4C;
constexpr uint32_t reload_slide_script = 0x802ADDCC;
constexpr uint32_t pointer_line_codes = 0x802ADDD4;
constexpr uint32_t mark_icon_images = 0x802ADDD8;
constexpr uint32_t mark_icon_palettes = 0x802ADDDC;
// The panels' overlay data (values of the cartridge ROM): whether the state-2 frame script ran,
// the formation list's arrow pictures and row y, its rows' slides in and out, the option label's
// and rows' slides, and the information rows' palettes, labels and y.
constexpr global<uint8_t> state_script_started{0x802AC770};
constexpr uint32_t toggle_b_trigger = change_bytes.addr + 5;
constexpr uint32_t toggle_a_trigger = change_bytes.addr + 6;
constexpr uint32_t formation_arrow_pictures = 0x802ACBB4;
constexpr uint32_t formation_row_y = 0x802ADE24;
constexpr uint32_t formation_rows_in_script = 0x802ADE38;
constexpr uint32_t formation_rows_out_script = 0x802ADE50;
constexpr uint32_t option_label_script = 0x802ADF6C;
constexpr uint32_t option_rows_down_script = 0x802ADFEC;
constexpr uint32_t option_rows_up_script = 0x802AE000;
constexpr uint32_t list_row_palettes = 0x802AE8DC;
constexpr uint32_t info_row_palettes = 0x802AE908;
constexpr uint32_t info_label_images = 0x802AE914;
constexpr uint32_t info_label_palettes = 0x802AE920;
constexpr uint32_t info_entry_colours = 0x802AE92C;
constexpr uint32_t info_row_y = 0x802AE952;
// The front-end library's data the panels use: each information entry's page script, the plate
// row 0 script, the side frames' scripts by state and the panel slide.
constexpr uint32_t info_page_scripts = 0x803EEAB4;
constexpr uint32_t row_zero_script = 0x803F2BDC;
constexpr uint32_t state_2_scripts[2] = {0x803F372C, 0x803F3740};
constexpr uint32_t state_3_scripts[2] = {0x803F3754, 0x803F375C};
constexpr uint32_t panel_slide_script = 0x803F385C;
// The pak items' message entries (12 bytes each), the state the message task saw last, and the
// record rows' palettes, marker images and number images.
constexpr uint32_t pak_message_entries = 0x802AD1A8;
constexpr global<uint8_t> last_message_state{0x802AD220};
constexpr uint32_t record_row_palettes = 0x802AE428;
constexpr uint32_t record_marker_images = 0x802AE42C;
constexpr uint32_t record_number_images = 0x802AE5D4;
// The lists' and cursors' overlay data (values of the cartridge ROM): the arrow pictures of the
// option, information and record lists, the defaults panel's element entries, the main menu's
// label pictures and plate y, the defaults choices' y, the information cursor's and the record
// names' y, and the slot plate's place at rest and at a slot (x, y per item).
constexpr uint32_t option_arrow_pictures = 0x802ACEFC;
constexpr uint32_t info_arrow_pictures = 0x802AD064;
constexpr uint32_t record_arrow_pictures = 0x802AD250;
constexpr uint32_t defaults_entry_plain = 0x802AD4EC;
constexpr uint32_t defaults_entry_after_match = 0x802AD4F8;
constexpr uint32_t defaults_entry_confirm = 0x802AD504;
constexpr uint32_t menu_label_pictures = 0x802AD6C4;
constexpr uint32_t menu_plate_y = 0x802AD9D0;
constexpr uint32_t defaults_choice_y = 0x802AD9FC;
constexpr uint32_t info_cursor_y = 0x802AE218;
constexpr uint32_t record_name_y = 0x802AE47A;
constexpr uint32_t slot_plate_rest = 0x802AE544;
constexpr uint32_t slot_plate_at_slot = 0x802AE56C;
// The information list's pictures and scripts: the cursor bar's list and page pictures and
// scripts, the row panel's slides, the scroll script and the child row sprite; the record names'
// slides.
constexpr uint32_t info_cursor_list_picture = 0x802ABB90;
constexpr uint32_t info_cursor_page_picture = 0x802AC19C;
constexpr uint32_t info_child_row_script = 0x802AE0C0;
constexpr uint32_t info_panel_down_script = 0x802AE0CC;
constexpr uint32_t info_panel_up_script = 0x802AE0E4;
constexpr uint32_t info_panel_page_script = 0x802AE0FC;
constexpr uint32_t info_scroll_script = 0x802AE10C;
constexpr uint32_t info_cursor_page_script = 0x802AE1F4;
constexpr uint32_t info_cursor_list_script = 0x802AE208;
constexpr uint32_t record_names_down_script = 0x802AE328;
constexpr uint32_t record_names_up_script = 0x802AE348;
// What the lists and cursors drew last: the information entry under the cursor bar, whether the
// page is open, the entry labelled, and the two yes/no cursors.
constexpr global<uint8_t> last_info_cursor_entry{0x802ACFFC};
constexpr global<uint8_t> info_page_open{0x802ACFFD};
constexpr global<uint8_t> last_info_label{0x802ACFFE};
constexpr global<uint8_t> last_pak_confirm_cursor{0x802AD24C};
constexpr global<uint8_t> last_confirm_cursor{0x802AD550};
// The front-end library's word naming each information entry's table of page pictures.
constexpr global<uint32_t> information_page_images{0x803FA588};
// The front-end library's scripts: the plate slide of the slot plate.
constexpr uint32_t plate_slide_script = 0x803F388C;
} // namespace us::screens::s32::ram
