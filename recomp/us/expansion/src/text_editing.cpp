// The editing operations of the two text-entry stages: typing the grid character under the grid
// cursor, deleting, inserting a blank, the two cursors, restoring and the blank test. T1 uses the
// front-end kernel's eight-cell text services throughout; T2 has twelve-cell routines for the
// cursor, deletion, backspace and the blank test and the kernel's services for the rest.
#include "us_expansion/routines.hpp"

#include "text_stage.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"

namespace us::expansion {
namespace {

// Edits the text in a stage's work buffer in game memory, through templates that take the routine
// id and the stage as compile-time arguments. Moving in the grid picks a character, typing copies
// it over the text at the text cursor, and the stage's store routines later carry the buffer to
// the draft. The width mask is derived from the buffer, so after a change it has to be rebuilt
// before the cursor is walked by it. The twelve-cell routines work on the values and addresses
// they are passed and are reached through their routine ids.
constexpr uint32_t creation_section = 64;

// These values go straight to the kernel's cursor and grid routines, so they must stay the codes
// those routines take.
constexpr int8_t dir_up = 1, dir_left = 3, dir_down = 5, dir_right = 7;
// Serves twice: as "no stray half" while typing, and as the grid move's answer when the cursor
// leaves the grid.
constexpr int16_t no_cell = -1;
// Both the size of the view on one descriptor and the distance between consecutive descriptors of
// a set.
constexpr uint32_t descriptor_bytes = 12;

namespace kernel_text = frontend::fn;

uint8_t blank_code(uint8_t* rdram) { return frontend::ram::name_blank_byte(rdram); }

uint8_t scan(const text_state& t) { return t.r.call<uint8_t>(kernel_text::build_wide_char_mask, t.s.work); }

// Answers from the stored mask, not from the text, so between a write to the text and the next
// scan it still describes the old characters. Typing and inserting rely on this to learn what they
// overwrite.
bool single_byte(const text_state& t, int32_t cell) {
    return t.r.call<uint32_t>(kernel_text::is_narrow_name_position, static_cast<int8_t>(cell), t.mask().get()) != 0;
}

// Leaves the stored mask as it was; the caller has to scan again afterwards.
void delete_cell_8(const text_state& t, int32_t cell) {
    t.r.call(kernel_text::delete_name_byte, static_cast<int8_t>(cell), t.s.work);
}

// The cursor's step after typing or inserting: the kernel's eight-cell walk in T1, one cell in T2.
int16_t advanced(const text_state& t, int8_t direction, int16_t cursor) {
    if (t.s.twelve_cells) {
        return t.r.call<int16_t>(fn::move_text_cursor_12, direction, cursor);
    }
    // The kernel's walk takes the mask, so a caller that changed the text must store the new mask
    // first. The cursor is narrowed to a signed byte on the way in and widened again from one.
    return t.r.call<int8_t>(kernel_text::step_name_cursor, direction, static_cast<int8_t>(cursor), t.mask().get());
}

// Button 1 is the one that tests the text and goes on to the next stage. The grid cursor returns
// to cell 0, so a later entry starts from the first column.
void focus_to_accept(const text_state& t) {
    t.r.call(kernel_text::set_menu_focus, uint8_t{0});
    t.grid_cursor() = 0;
    t.set_button(1);
}

// The grid's text: the descriptor's first word names a holder whose first word is the text.
struct grid_view {
    const routine& r;
    uint32_t descriptor;
    // The fields are read by byte offset: 4 is the two-byte flag, 9 the columns and 10 the rows.
    // The word at offset 0 is read separately by text().
    mem_span<uint8_t> bytes() const { return r.span<uint8_t>(descriptor, descriptor_bytes); }
    bool two_byte() const { return bytes()[4] != 0; }
    int8_t columns() const { return static_cast<int8_t>(bytes()[9].get()); }
    int8_t rows() const { return static_cast<int8_t>(bytes()[10].get()); }
    uint32_t text() const { return r.span<uint32_t>(r.span<uint32_t>(descriptor, 1)[0], 1)[0]; }
};

// Overwrites at the text cursor rather than inserting. A cursor outside the range for this
// character width leaves the text alone, but the sound, the scan and the cursor step still happen.
template <const routine_id& Id, const text_stage& S>
void type_grid_character(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    r.call(kernel_text::request_sound_310);
    const grid_view g{r, t.grid()};
    // The result is used as a byte offset into the grid's text, with no scaling for two-byte sets.
    // Going through uint16_t keeps it from being sign-extended before it is added to the address.
    const uint32_t k = static_cast<uint16_t>(r.call<int16_t>(kernel_text::char_grid_table_index, t.grid_cursor().get(), g.descriptor));
    const int16_t cursor = t.text_cursor();
    const bool two_byte = g.two_byte();
    // The last cell where the whole character fits. With 8 cells that is 7 for a one-byte
    // character and 6 for a two-byte one; with 12 cells it is 11 and 10.
    const int16_t last = static_cast<int16_t>(S.cells - (two_byte ? 2 : 1));
    int16_t orphan = no_cell;
    if (cursor >= 0 && cursor <= last) {
        const uint32_t c = static_cast<uint32_t>(cursor);
        const mem_span<uint8_t> text = t.text();
        if (two_byte) {
            // A two-byte character starting in the next cell loses its first half.
            if (single_byte(t, cursor) && !single_byte(t, cursor + 1)) {
                // Example: the cursor is on a one-byte character in cell 3 and a two-byte one
                // fills cells 4 and 5. The new character takes 3 and 4, so cell 5 holds a second
                // half with no first half and is deleted below. When a two-byte character replaces
                // another, both halves are overwritten and nothing is stray.
                orphan = static_cast<int16_t>(cursor + 2);
            }
            text[c] = r.span<uint8_t>(g.text() + k, 2)[0].get();
            text[c + 1] = r.span<uint8_t>(g.text() + k, 2)[1].get();
        } else {
            if (!single_byte(t, cursor)) {
                // One byte over a two-byte character replaces its first half only, which leaves
                // the second half in the next cell.
                orphan = static_cast<int16_t>(cursor + 1);
            }
            text[c] = r.span<uint8_t>(g.text() + k, 1)[0].get();
        }
    }
    // Tests the cell typed into, not the cell the cursor ends up on, so the jump to the accept
    // button comes after the last cell has been filled.
    const bool at_end = cursor == last;
    // T2 too removes a stray half with the kernel's eight-cell deletion, as the game does:
    // cells 8..11 stay where they are.
    if (orphan != no_cell) {
        delete_cell_8(t, orphan);
    }
    // Must follow the deletion, which shifts cells, and precede the cursor step, which in T1 reads
    // this mask.
    t.mask() = scan(t);
    t.text_cursor() = advanced(t, dir_right, cursor);
    if (at_end) {
        focus_to_accept(t);
    }
}

// Despite its name this overwrites the character under the cursor with a blank; the text after it
// is not pushed right. If that character had two bytes, its second half is deleted, so the pair
// becomes one blank cell and the text behind it closes up.
template <const routine_id& Id, const text_stage& S>
void text_insert_blank(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    const int16_t cursor = t.text_cursor();
    r.require_index(static_cast<uint32_t>(cursor), static_cast<uint32_t>(S.cells), "text cursor");
    // Has to be asked before the mask is rebuilt, since the new mask would describe the blank.
    const bool two_byte = !single_byte(t, cursor);
    t.text()[static_cast<uint32_t>(cursor)] = blank_code(rdram);
    if (two_byte) {
        delete_cell_8(t, cursor + 1);
    }
    t.mask() = scan(t);
    t.text_cursor() = advanced(t, dir_right, cursor);
}

template <const routine_id& Id, const text_stage& S, int8_t Direction>
void move_text_cursor_by(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    r.call(kernel_text::request_sound_311);
    t.text_cursor() = advanced(t, Direction, t.text_cursor());
}

template <const routine_id& Id, const text_stage& S>
void text_backspace(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    const int16_t cursor = t.text_cursor();
    if (S.twelve_cells) {
        // The cell to delete is the one left of the cursor. At cursor 0 there is none, so cell 0
        // itself is deleted.
        const int16_t k = cursor == 0 ? int16_t{0} : static_cast<int16_t>(cursor - 1);
        t.text_cursor() = r.call<int16_t>(fn::backspace_text_12, k, cursor, S.mask, S.work);
    } else {
        // The kernel gets the addresses of the mask and the text, not their values, and its result
        // becomes the cursor. No scan follows here.
        t.text_cursor() = r.call<int8_t>(kernel_text::delete_name_char, static_cast<int8_t>(cursor), S.mask, S.work);
    }
}

// Copies the whole field, including the two bytes beyond the cells, and rebuilds the mask to
// match. The text cursor is left to the caller; the button handler sets it to 0 afterwards.
template <const routine_id& Id, const text_stage& S>
void restore_text_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    const mem_span<uint8_t> backup = r.span<uint8_t>(S.backup, S.field_bytes);
    for (uint32_t i = 0; i < S.field_bytes; i++) {
        t.text()[i] = backup[i].get();
    }
    t.mask() = scan(t);
}

template <const routine_id& Id, const text_stage& S, int8_t Direction>
void move_in_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    // When the move leaves the grid, focus returns to the button row and the grid cursor keeps its
    // last cell, from which enter_text_grid can later take the column.
    const int16_t moved = r.call<int16_t>(kernel_text::move_char_grid_cursor, Direction, t.grid_cursor().get(), t.grid());
    if (moved == no_cell) {
        r.call(kernel_text::set_menu_focus, uint8_t{0});
        return;
    }
    t.grid_cursor() = moved;
}

// Enters the grid in the grid cursor's column: downwards from the top row, upwards from the
// bottom row, to the first cell the kernel's search accepts.
template <const routine_id& Id>
void enter_text_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [direction, cursor, descriptor] = r.args<int8_t, int16_t, uint32_t>();
    // Left and right return the cursor unchanged, without reading the descriptor.
    if (direction != dir_up && direction != dir_down) {
        r.ret(cursor);
        return;
    }
    const grid_view g{r, descriptor};
    const int32_t columns = g.columns();
    const int32_t top = r.rem(int32_t{cursor}, columns);
    // Example: cursor 23 in a grid of 10 columns and 4 rows gives top 3 and bottom 33. Going down
    // searches from 3 to 33 in steps of 10, going up from 33 to 3 in steps of -10.
    const int32_t bottom = top + columns * (g.rows() - 1);
    const bool down = direction == dir_down;
    r.ret(r.call<int16_t>(kernel_text::find_char_grid_cell, descriptor, down ? top : bottom, down ? bottom : top,
                          static_cast<int16_t>(down ? columns : -columns), bottom, top));
}

// The character set shown is set 5 while the grid button is selected, else the button's own.
template <const routine_id& Id, const text_stage& S>
void current_text_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const text_state t{r, S};
    const int16_t button = t.button();
    const uint32_t set = button == 3 ? 5u : static_cast<uint32_t>(button);
    r.require_index(set, 6, "character set");
    const uint32_t first = r.span<uint32_t>(S.set_table, 6)[set];
    // The set's page byte selects one of its consecutive descriptors: page 2 lies 24 bytes after
    // the first.
    r.ret(first + descriptor_bytes * r.span<uint8_t>(S.page_bytes, 6)[set]);
}

constexpr int32_t cells_12 = 12;

// Any direction other than right counts as left. The cursor stays within 0 to 11: right from 10
// gives 11, and right from 11 or left from 0 changes nothing.
void move_text_cursor_12(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_text_cursor_12);
    const auto [direction, cell] = r.args<int8_t, int16_t>();
    int32_t out = cell;
    if (direction == dir_right) {
        out = cell <= cells_12 - 2 ? cell + 1 : cell;
    } else {
        out = cell > 0 ? cell - 1 : cell;
    }
    r.ret(out);
}

// Closes the gap by moving the later cells one to the left and puts a blank in cell 11. Deleting
// cell 9 copies 10 to 9 and 11 to 10; deleting cell 11 moves nothing and only blanks it. A cell
// outside 0 to 11 is ignored.
void delete_12(const routine& r, int32_t cell, uint32_t text_at) {
    if (cell < 0 || cell >= cells_12) {
        return;
    }
    const mem_span<uint8_t> text = r.span<uint8_t>(text_at, cells_12);
    for (uint32_t c = static_cast<uint32_t>(cell); c + 1 < cells_12; c++) {
        text[c] = text[c + 1].get();
    }
    text[cells_12 - 1] = blank_code(r.rdram());
}

// Does not touch the mask; backspace_text_12 rebuilds it after each call.
void delete_text_cell_12(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::delete_text_cell_12);
    const auto [cell, text] = r.args<int16_t, uint32_t>();
    delete_12(r, cell, text);
}

void backspace_text_12(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::backspace_text_12);
    const auto [k, cursor, mask_at, text_at] = r.args<int16_t, int16_t, uint32_t, uint32_t>();
    const mem_span<uint8_t> text = r.span<uint8_t>(text_at, cells_12);
    const mem_span<uint8_t> mask = r.span<uint8_t>(mask_at, 1);
    // The cursor cannot move past cell 11, so a character there is deleted in place and the cursor
    // stays. Once cell 11 is blank, the next backspace takes the ordinary path: it deletes cell k
    // and steps left.
    if (cursor == cells_12 - 1 && text[cells_12 - 1] != blank_code(rdram)) {
        r.call(fn::delete_text_cell_12, int16_t{cells_12 - 1}, text_at);
        mask[0] = r.call<uint8_t>(kernel_text::build_wide_char_mask, text_at);
        r.ret(cursor);
        return;
    }
    r.call(fn::delete_text_cell_12, k, text_at);
    mask[0] = r.call<uint8_t>(kernel_text::build_wide_char_mask, text_at);
    // The step left uses the mask just rebuilt, so it follows the characters as they are after the
    // deletion.
    r.ret(r.call<int8_t>(kernel_text::step_name_cursor, dir_left, static_cast<int8_t>(cursor), mask[0].get()));
}

void text_field_is_blank_12(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::text_field_is_blank_12);
    const auto [mask, text_at] = r.args<uint8_t, uint32_t>();
    const mem_span<uint8_t> text = r.span<uint8_t>(text_at, cells_12);
    for (int32_t c = 0; c < cells_12; c++) {
        const uint8_t code = text[static_cast<uint32_t>(c)];
        // Two codes count as blank, and a cell marked as two-byte never does. For cells 8 to 11
        // the mask test always passes, so there the code alone decides.
        if (!single_byte_cell(mask, c) || (code != blank_code(rdram) && code != gfx2d::ram::one_byte_blank(rdram))) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

} // namespace

// Binds each routine id to its body. Both enter_text_grid entries share one body without a stage,
// because the descriptor arrives as an argument. The table is static, so its entries outlive the
// call.
routine_table text_editing_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(type_grid_character_t1, type_grid_character<fn::type_grid_character_t1, stage_t1>),
        US_TEMPLATE_ROUTINE(type_grid_character_t2, type_grid_character<fn::type_grid_character_t2, stage_t2>),
        US_TEMPLATE_ROUTINE(text_insert_blank_t1, text_insert_blank<fn::text_insert_blank_t1, stage_t1>),
        US_TEMPLATE_ROUTINE(text_insert_blank_t2, text_insert_blank<fn::text_insert_blank_t2, stage_t2>),
        US_TEMPLATE_ROUTINE(text_cursor_left_t1, move_text_cursor_by<fn::text_cursor_left_t1, stage_t1, dir_left>),
        US_TEMPLATE_ROUTINE(text_cursor_left_t2, move_text_cursor_by<fn::text_cursor_left_t2, stage_t2, dir_left>),
        US_TEMPLATE_ROUTINE(text_cursor_right_t1, move_text_cursor_by<fn::text_cursor_right_t1, stage_t1, dir_right>),
        US_TEMPLATE_ROUTINE(text_cursor_right_t2, move_text_cursor_by<fn::text_cursor_right_t2, stage_t2, dir_right>),
        US_TEMPLATE_ROUTINE(text_backspace_t1, text_backspace<fn::text_backspace_t1, stage_t1>),
        US_TEMPLATE_ROUTINE(text_backspace_t2, text_backspace<fn::text_backspace_t2, stage_t2>),
        US_TEMPLATE_ROUTINE(restore_text_field_t1, restore_text_field<fn::restore_text_field_t1, stage_t1>),
        US_TEMPLATE_ROUTINE(restore_text_field_t2, restore_text_field<fn::restore_text_field_t2, stage_t2>),
        US_TEMPLATE_ROUTINE(text_grid_up_t1, move_in_grid<fn::text_grid_up_t1, stage_t1, dir_up>),
        US_TEMPLATE_ROUTINE(text_grid_up_t2, move_in_grid<fn::text_grid_up_t2, stage_t2, dir_up>),
        US_TEMPLATE_ROUTINE(text_grid_down_t1, move_in_grid<fn::text_grid_down_t1, stage_t1, dir_down>),
        US_TEMPLATE_ROUTINE(text_grid_down_t2, move_in_grid<fn::text_grid_down_t2, stage_t2, dir_down>),
        US_TEMPLATE_ROUTINE(text_grid_left_t1, move_in_grid<fn::text_grid_left_t1, stage_t1, dir_left>),
        US_TEMPLATE_ROUTINE(text_grid_left_t2, move_in_grid<fn::text_grid_left_t2, stage_t2, dir_left>),
        US_TEMPLATE_ROUTINE(text_grid_right_t1, move_in_grid<fn::text_grid_right_t1, stage_t1, dir_right>),
        US_TEMPLATE_ROUTINE(text_grid_right_t2, move_in_grid<fn::text_grid_right_t2, stage_t2, dir_right>),
        US_TEMPLATE_ROUTINE(enter_text_grid_t1, enter_text_grid<fn::enter_text_grid_t1>),
        US_TEMPLATE_ROUTINE(enter_text_grid_t2, enter_text_grid<fn::enter_text_grid_t2>),
        US_TEMPLATE_ROUTINE(current_text_grid_t1, current_text_grid<fn::current_text_grid_t1, stage_t1>),
        US_TEMPLATE_ROUTINE(current_text_grid_t2, current_text_grid<fn::current_text_grid_t2, stage_t2>),
        US_ROUTINE(move_text_cursor_12),
        US_ROUTINE(delete_text_cell_12),
        US_ROUTINE(backspace_text_12),
        US_ROUTINE(text_field_is_blank_12),
    };
    return {creation_section, table};
}

} // namespace us::expansion
