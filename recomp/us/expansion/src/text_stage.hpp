#pragma once
// The two text-entry stages of the creation flow are one implementation over a description of
// each: its draft field, buffers, variables, tables and routine addresses. T1 edits 8 cells with
// the front-end kernel's eight-cell services; T2 edits 12 cells and has twelve-cell routines of
// its own for the cursor, deletion, backspace and the blank test.
#include <cstdint>

#include "screen_steps.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/routine.hpp"

namespace us::expansion {

struct text_stage {
    uint32_t field_offset; // in creation_draft
    uint32_t field_bytes;
    int16_t cells;
    uint32_t work, backup;
    uint32_t button;      // T2 keeps a word whose low half is read
    bool button_is_word;
    uint32_t grid_cursor, text_cursor, mask;
    uint32_t page_bytes, set_table;
    uint32_t colours, script_grid_focus, script_row_focus, script_not_selected;
    uint32_t caption, sprites, code_table, focus_tables;
    bool twelve_cells;
    // Routines one stage reaches in another of its own by address.
    const routine_id& init_stage;
    const routine_id& load_field;
    const routine_id& backup_field;
    const routine_id& store_field;
    const routine_id& store_each_frame;
    const routine_id& frame_step;
    const routine_id& restore_field;
    const routine_id& enter_grid;
    const routine_id& current_grid;
    const routine_id& highlight_button;
    const routine_id& place_grid_cursor;
};

inline constexpr text_stage stage_t1{
    0x04, 10, 8, 0x8057FA98, 0x8057FAA4, 0x8057FA90, false, 0x8057FA92, 0x8057FA94, 0x8057FA96,
    0x80582680, 0x8057FAB0, 0x80580C1C, 0x8057FADC, 0x8057FAC8, 0x8057FAE4,
    0x8057FC68, 0x80580D0C, 0x80580DB0, 0x80580DEC, false,
    fn::init_text_stage_t1, fn::load_text_field_t1, fn::backup_text_field_t1, fn::store_text_field_t1,
    fn::store_text_field_each_frame_t1, fn::text_stage_frame_step_t1, fn::restore_text_field_t1,
    fn::enter_text_grid_t1, fn::current_text_grid_t1, fn::highlight_text_button_t1, fn::place_grid_cursor_t1};

inline constexpr text_stage stage_t2{
    0x0E, 14, 12, 0x8057FAFC, 0x8057FB0C, 0x8057FAF0, true, 0x8057FAF4, 0x8057FAF6, 0x8057FAF8,
    0x80582690, 0x8057FB1C, 0x80580F60, 0x8057FB48, 0x8057FB34, 0x8057FB50,
    0x8057FC7C, 0x80581070, 0x80581128, 0x80581164, true,
    fn::init_text_stage_t2, fn::load_text_field_t2, fn::backup_text_field_t2, fn::store_text_field_t2,
    fn::store_text_field_each_frame_t2, fn::text_stage_frame_step_t2, fn::restore_text_field_t2,
    fn::enter_text_grid_t2, fn::current_text_grid_t2, fn::highlight_text_button_t2, fn::place_grid_cursor_t2};

// The stage's variables as a routine sees them.
struct text_state {
    const routine& r;
    const text_stage& s;

    uint8_t* rdram() const { return r.rdram(); }
    int16_t button() const {
        return s.button_is_word ? load<int16_t>(rdram(), s.button + 2) : int16_t{load<int8_t>(rdram(), s.button)};
    }
    void set_button(int16_t b) const {
        if (s.button_is_word) {
            store<int32_t>(rdram(), s.button, b);
        } else {
            store<uint8_t>(rdram(), s.button, static_cast<uint8_t>(b));
        }
    }
    mem_ref<int16_t> grid_cursor() const { return {rdram(), s.grid_cursor}; }
    mem_ref<int16_t> text_cursor() const { return {rdram(), s.text_cursor}; }
    mem_ref<uint8_t> mask() const { return {rdram(), s.mask}; }
    mem_span<uint8_t> text() const { return r.span<uint8_t>(s.work, s.field_bytes); }
    uint8_t focus() const { return frontend::ram::menu_level_1(rdram()); }
    uint32_t grid() const { return r.call<uint32_t>(s.current_grid); }
};

// A text of the game: a byte below 246 is a character of one cell, 246 and above begins one of
// two cells.
constexpr uint8_t first_two_byte_code = 246;

// The mask's bit for cell c is bit 7 - c, the shift count taken modulo 32 as the console's
// variable shift does: cells 8..11 read bits the mask never has.
inline bool single_byte_cell(uint32_t mask, int32_t cell) {
    return ((mask >> ((7 - static_cast<uint32_t>(cell)) & 31)) & 1) == 0;
}

} // namespace us::expansion
