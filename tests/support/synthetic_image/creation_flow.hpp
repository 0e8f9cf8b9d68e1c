#pragma once
// The player-creation flow of section 64 on the synthetic image of release A, which the created-
// player slot screen's empty slot leads to: the kernel's exit table of the flow, its stage table
// (the eleven stages' entry steps in the order of the section's object files), every stage's
// input handlers by menu code, the two text stages' code and focus tables with one character grid
// for every character set, and the flow's sprite graphics. No stage draws anything: each graphic
// ends its task at once (the image has no pictures for the flow), so the flow is its input, its
// stage switching and its draft (all the synthetic image's choice).
#include <cstdint>
#include <iterator>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/eight_item_menu.hpp"
#include "synthetic_image/layout.hpp"

namespace synthetic_image::creation {

using synthetic_image::in_section;
inline constexpr uint32_t section = 64;

// The flow's exit table (the front-end kernel's data, 0x801E5448): the commit ends the screen with
// exit code 0, which goes to the kernel's start step of the career (the created player's career
// starts as a new one).
inline constexpr uint32_t creation_exits = 0x801E5448, commit_exit = 0;
inline void put_creation_exits(support::RomBuilder& rom) {
    rom.put_u32(in_section(synthetic_image::front_end_kernel, creation_exits + 4 * commit_exit),
                us::frontend::fn::step_expansion_entry_c.addr.vram);
}

// The stage table: stage 0's list, the item picker, the two text stages, the variant, the
// appearance values, the presets, the scrolling list, the number wheel, the two-way choice and the
// summary, the order of their object files in the section.
inline const us::routine_id* const stages[] = {
    &us::expansion::fn::enter_stage0,          &us::expansion::fn::enter_item_picker_stage,
    &us::expansion::fn::enter_text_stage_t1,   &us::expansion::fn::enter_text_stage_t2,
    &us::expansion::fn::enter_variant_stage,   &us::expansion::fn::appearance_stage_entry,
    &us::expansion::fn::preset_stage_entry,    &us::expansion::fn::list_stage_entry,
    &us::expansion::fn::number_stage_entry,    &us::expansion::fn::choice_stage_entry,
    &us::expansion::fn::summary_stage_entry};
inline constexpr uint8_t picker_stage = 1, text_stage_1 = 2, text_stage_2 = 3, variant_stage = 4,
                         appearance_stage = 5, preset_stage = 6, list_stage = 7, number_stage = 8,
                         choice_stage = 9, summary_stage = 10;
inline void put_stage_table(support::RomBuilder& rom) {
    static_assert(std::size(stages) == us::expansion::ram::stage_table.count);
    for (uint32_t s = 0; s < std::size(stages); s++) {
        rom.put_u32(in_section(section, us::expansion::ram::stage_table.addr + 4 * s), stages[s]->addr.vram);
    }
}

// Stage 0's groups: the 24 items in six groups of four (the end mark 24 fills the rest). Its
// handlers by the ten menu codes are addresses of the stage's code from 0x80577000 on, 16 bytes
// apart, where the runtime binds them: A confirms, up and down move, L jumps a group back and R
// forward, the others do nothing.
inline constexpr uint8_t stage0_groups[] = {0, 4, 8, 12, 16, 20, 24, 24, 24};
inline constexpr uint32_t stage0_handlers_at = 0x80577000;
inline void put_stage0_tables(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    rom.put(in_section(section, xram::stage0_groups.addr), std::vector<uint8_t>(std::begin(stage0_groups), std::end(stage0_groups)));
    for (uint32_t code = 0; code < xram::stage0_handlers.count; code++) {
        rom.put_u32(in_section(section, xram::stage0_handlers.addr + 4 * code), stage0_handlers_at + 16 * code);
    }
}

// Stages 1 and 4 to 10, by the ten-code menu input (A, B, up, down, left, right, L, Z, R, none):
// A confirms and B goes back (the summary's A answers, its B does nothing),
// up and down and left and right change the stage's value, L and R the page, the view or a second
// step where the stage has one, the rest does nothing.
inline void put_stage_handlers(support::RomBuilder& rom) {
    namespace x = us::expansion::fn;
    namespace xram = us::expansion::ram;
    static const us::routine_id* const picker[] = {
        &x::picker_accept,    &x::picker_back,       &x::picker_move_vertical, &x::picker_move_vertical_quiet,
        &x::picker_move_left, &x::picker_move_right, &x::picker_flip_page,     &x::empty_handler,
        &x::picker_flip_page_copy, &x::empty_counting_handler};
    static const us::routine_id* const variant[] = {
        &x::variant_accept,   &x::variant_back, &x::variant_scale_double, &x::variant_scale_half,
        &x::variant_previous, &x::variant_next, &x::empty_handler_b,      &x::empty_handler_b,
        &x::empty_handler_b,  &x::empty_handler_b};
    static const us::routine_id* const appearance[] = {
        &x::appearance_confirm,    &x::appearance_back,        &x::appearance_cursor_up, &x::appearance_cursor_down,
        &x::appearance_value_down, &x::appearance_value_up,    &x::appearance_row_previous, &x::appearance_no_action,
        &x::appearance_row_next,   &x::appearance_no_action};
    static const us::routine_id* const preset[] = {
        &x::preset_confirm,       &x::preset_back,      &x::preset_previous,  &x::preset_next,
        &x::preset_view_previous, &x::preset_view_next, &x::preset_no_action, &x::preset_no_action,
        &x::preset_no_action,     &x::preset_no_action};
    static const us::routine_id* const list[] = {
        &x::list_confirm,     &x::list_back,        &x::list_up,          &x::list_down,        &x::list_no_action_1,
        &x::list_no_action_2, &x::list_no_action_3, &x::list_no_action_4, &x::list_no_action_5, &x::list_no_action_1};
    static const us::routine_id* const number[] = {
        &x::number_confirm, &x::number_back,        &x::number_up_1,        &x::number_down_1,      &x::number_down_5,
        &x::number_up_5,    &x::number_no_action_1, &x::number_no_action_2, &x::number_no_action_3, &x::number_no_action_1};
    static const us::routine_id* const choice[] = {
        &x::confirm_stage_choice, &x::choice_back,      &x::choice_set_0,     &x::choice_set_1,     &x::choice_set_0,
        &x::choice_set_1,         &x::choice_no_action, &x::choice_no_action, &x::choice_no_action, &x::choice_no_action};
    static const us::routine_id* const summary[] = {
        &x::summary_confirm,       &x::summary_no_action_1,   &x::summary_no_action_1, &x::summary_no_action_2,
        &x::summary_answer_0_side, &x::summary_answer_1_side, &x::summary_view_previous, &x::summary_no_action_2,
        &x::summary_view_next,     &x::summary_no_action_2};
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::picker_handlers.addr, picker);
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::variant_handlers, variant);
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::appearance_handlers, appearance);
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::preset_handlers, preset);
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::list_handlers, list);
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::number_handlers, number);
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::choice_handlers, choice);
    synthetic_image::eight_item_menu::put_handler_table(rom, section, xram::summary_handlers, summary);
}

// The text stages' character grid, one for every character set of both stages: five columns of
// one-byte characters in two rows, 'A' to 'J', each row followed by its two further bytes. The
// descriptor names a holder whose words each name the grid's text (a cell is blank when its
// holder word's high half equals the blank byte, so every cell is a character), at x 40, y 80,
// spacing 8 and 16. The holder, its text and the descriptor lie in the section's data past the
// summary stage's handlers, where no stage's table lies.
inline constexpr uint32_t grid_descriptor = 0x80582200, grid_holder = 0x80582210, grid_text = 0x80582260;
inline constexpr uint8_t grid_columns = 5, grid_rows = 2, grid_sets = 6;
inline constexpr uint8_t grid_rows_text[] = {'A', 'B', 'C', 'D', 'E', 0, 0, 'F', 'G', 'H', 'I', 'J', 0, 0};
inline constexpr uint32_t grid_holder_words = 16;

struct text_tables {
    uint32_t set_table, code_table, focus_tables;
    const us::routine_id* dispatch[8];
    const us::routine_id* button_accept;
    const us::routine_id* grid_type;
    const us::routine_id* backspace;
    const us::routine_id* buttons_up;
    const us::routine_id* grid_up;
    const us::routine_id* buttons_down;
    const us::routine_id* grid_down;
    const us::routine_id* buttons_left;
    const us::routine_id* grid_left;
    const us::routine_id* buttons_right;
    const us::routine_id* grid_right;
    const us::routine_id* insert_blank;
    const us::routine_id* cursor_left;
    const us::routine_id* cursor_right;
    const us::routine_id* jump_to_accept;
    const us::routine_id* nothing;
};

// The fifteen codes: A, B and the D-pad by the focus (their dispatchers), L and R move the text
// cursor, Z puts a blank at it, START jumps to the accept button, the C buttons and no press do
// nothing. In the button row (focus 0) A presses the selected button and the D-pad moves over the
// row or into the grid; in the grid (focus 3) A types the character under the cursor, B deletes
// the one before the text cursor and the D-pad moves over the grid. Dispatchers 6 and 7 and the
// focus values that never occur run the empty handler.
inline void put_text_tables(support::RomBuilder& rom, const text_tables& t) {
    const auto word = [&](uint32_t at, const us::routine_id& id) { rom.put_u32(in_section(section, at), id.addr.vram); };
    const us::routine_id* const codes[15] = {t.dispatch[0], t.dispatch[1], t.dispatch[2], t.dispatch[3], t.dispatch[4],
                                              t.dispatch[5], t.cursor_left, t.insert_blank, t.cursor_right, t.nothing,
                                              t.nothing,     t.nothing,     t.nothing,      t.jump_to_accept, t.nothing};
    for (uint32_t c = 0; c < 15; c++) {
        word(t.code_table + 4 * c, *codes[c]);
    }
    const us::routine_id* const by_focus[8][2] = {
        {t.button_accept, t.grid_type}, {t.nothing, t.backspace},   {t.buttons_up, t.grid_up},
        {t.buttons_down, t.grid_down},  {t.buttons_left, t.grid_left}, {t.buttons_right, t.grid_right},
        {t.nothing, t.nothing},         {t.nothing, t.nothing}};
    for (uint32_t k = 0; k < 8; k++) {
        for (uint32_t focus = 0; focus < 6; focus++) {
            const us::routine_id& h = focus == 0 ? *by_focus[k][0] : focus == 3 ? *by_focus[k][1] : *t.nothing;
            word(t.focus_tables + 24 * k + 4 * focus, h);
        }
    }
    for (uint32_t set = 0; set < grid_sets; set++) {
        rom.put_u32(in_section(section, t.set_table + 4 * set), grid_descriptor);
    }
}

inline void put_text_stages(support::RomBuilder& rom) {
    namespace x = us::expansion::fn;
    rom.put_u32(in_section(section, grid_descriptor), grid_holder);
    rom.put(in_section(section, grid_descriptor + 4), {0, 40, 80, 8, 16, grid_columns, grid_rows, 0});
    for (uint32_t w = 0; w < grid_holder_words; w++) {
        rom.put_u32(in_section(section, grid_holder + 4 * w), grid_text);
    }
    rom.put(in_section(section, grid_text), std::vector<uint8_t>(std::begin(grid_rows_text), std::end(grid_rows_text)));
    put_text_tables(rom, {0x8057FAB0, 0x80580DB0, 0x80580DEC,
                          {&x::dispatch_text_input_0_t1, &x::dispatch_text_input_1_t1, &x::dispatch_text_input_2_t1,
                           &x::dispatch_text_input_3_t1, &x::dispatch_text_input_4_t1, &x::dispatch_text_input_5_t1,
                           &x::dispatch_text_input_6_t1, &x::dispatch_text_input_7_t1},
                          &x::text_button_accept_t1, &x::type_grid_character_t1, &x::text_backspace_t1,
                          &x::text_buttons_up_t1, &x::text_grid_up_t1, &x::text_buttons_down_t1, &x::text_grid_down_t1,
                          &x::text_buttons_left_t1, &x::text_grid_left_t1, &x::text_buttons_right_t1,
                          &x::text_grid_right_t1, &x::text_insert_blank_t1, &x::text_cursor_left_t1,
                          &x::text_cursor_right_t1, &x::text_jump_to_accept_t1, &x::empty_handler_c});
    put_text_tables(rom, {0x8057FB1C, 0x80581128, 0x80581164,
                          {&x::dispatch_text_input_0_t2, &x::dispatch_text_input_1_t2, &x::dispatch_text_input_2_t2,
                           &x::dispatch_text_input_3_t2, &x::dispatch_text_input_4_t2, &x::dispatch_text_input_5_t2,
                           &x::dispatch_text_input_6_t2, &x::dispatch_text_input_7_t2},
                          &x::text_button_accept_t2, &x::type_grid_character_t2, &x::text_backspace_t2,
                          &x::text_buttons_up_t2, &x::text_grid_up_t2, &x::text_buttons_down_t2, &x::text_grid_down_t2,
                          &x::text_buttons_left_t2, &x::text_grid_left_t2, &x::text_buttons_right_t2,
                          &x::text_grid_right_t2, &x::text_insert_blank_t2, &x::text_cursor_left_t2,
                          &x::text_cursor_right_t2, &x::text_jump_to_accept_t2, &x::empty_handler_j});
}

// Every sprite graphic of the flow (its persistent sprites and each stage's) ends its task at once.
inline void put_creation_sprites(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    for (const uint32_t graphic : {xram::persistent_sprites, xram::stage0_sprites, xram::picker_sprites, uint32_t{0x80580D0C},
                                   uint32_t{0x80581070}, xram::variant_sprites, xram::appearance_sprites, xram::preset_sprites,
                                   xram::list_sprites, xram::number_sprites, xram::choice_sprites, xram::summary_sprites}) {
        rom.put(in_section(section, graphic), {synthetic_image::op_kill_task, 0, 0, 0});
    }
}

} // namespace synthetic_image::creation
