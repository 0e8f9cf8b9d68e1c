// Name entry: a cursor over a character grid, an 8-byte name field whose two-byte characters
// fill two places (marked in a mask byte, bit 7 - place), and small helpers the same screens use.
#include <iterator>

#include "us_frontend/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t name_places = 8;
// Bytes from 246 up to 255 open a two-byte character; 245 is still a one-byte character.
constexpr uint8_t lead_byte_above = 245;
constexpr int8_t dir_up = 1;
constexpr int8_t dir_left = 3;
constexpr int8_t dir_down = 5;
constexpr int8_t dir_right = 7;
// These three are byte offsets into the grid record, whose first word holds the address of the
// table of entries.
constexpr uint32_t grid_two_byte_flag = 0x04;
constexpr uint32_t grid_columns = 0x09;
constexpr uint32_t grid_rows = 0x0A;
constexpr uint8_t item_image_list = 8;
constexpr uint8_t item_palette_bank = 8;
constexpr uint8_t highlight_palette_bank = 10;
constexpr uint8_t highlight_on = 0x11;
constexpr uint8_t highlight_off = 0x10;
constexpr int16_t option_counter_limit = 110;

uint8_t byte_at(const routine& r, uint32_t address) { return r.span<uint8_t>(address, 1)[0]; }
uint32_t word_at(const routine& r, uint32_t address) { return r.span<uint32_t>(address, 1)[0]; }
uint32_t word_of_table(const routine& r, uint32_t table, uint32_t index) { return word_at(r, table + 4 * index); }

// Positions 8-11 (the player creation's text stage) reach here too: the console's shift takes
// the bit number modulo 32, which lands above the mask's byte and so reads a one-byte place.
bool narrow_at(int8_t position, uint8_t mask) {
    // With mask 0x60, places 1 and 2 are wide: position 1 tests bit 6, which is set, and position
    // 0 tests bit 7, which is clear. Position 8 gives -1, masked to bit 31, and so reads as
    // narrow.
    const uint32_t bit = static_cast<uint32_t>(7 - position) & 31u;
    return ((uint32_t{mask} >> bit) & 1u) == 0;
}

// ---- Character grid ----

struct grid {
    // Kept by reference, so a grid must not outlive the routine object it was made from.
    const routine& r;
    uint32_t record;
    int16_t columns() const { return static_cast<int8_t>(byte_at(r, record + grid_columns)); }
    int16_t rows() const { return static_cast<int8_t>(byte_at(r, record + grid_rows)); }
    // In a two-byte grid a character takes two cells, so cell numbers there move by 2 and
    // columns() counts cells, not characters.
    int16_t step() const { return byte_at(r, record + grid_two_byte_flag) != 0 ? 2 : 1; }
    // Each table row has two more entries than the grid row.
    int16_t index(int16_t cell) const { return static_cast<int16_t>(cell + 2 * r.div(cell, columns())); }
    bool blank(int16_t cell) const {
        const uint32_t table = word_at(r, record);
        // A table entry is four bytes, read as two halfwords. A two-byte grid needs both to match
        // the blank character's lead and trail; a one-byte grid looks at the first only.
        const auto entry = r.span<uint16_t>(table + 4u * static_cast<uint32_t>(index(cell)), 2);
        if (step() == 2) {
            return entry[0] == gfx2d::ram::two_byte_blank_lead(r.rdram()) && entry[1] == gfx2d::ram::two_byte_blank_trail(r.rdram());
        }
        return entry[0] == gfx2d::ram::one_byte_blank(r.rdram());
    }
    int16_t row_start(int16_t cell) const { return static_cast<int16_t>(columns() * r.div(cell, columns())); }
    // The last cell a character can start in: with 10 columns, row 1 runs from 10 to 19 in a
    // one-byte grid but ends at 18 in a two-byte one.
    int16_t row_end(int16_t cell) const { return static_cast<int16_t>(row_start(cell) + columns() - step()); }
    int16_t cells() const { return static_cast<int16_t>(columns() * rows()); }
};

// Arguments: the grid, the first cell looked at, the cell the search stops at (looked at last),
// the step (signed), and on the stack the upper and the lower cell bound: a step past one bound
// goes on from the other.
void find_char_grid_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_char_grid_cell);
    const auto [record, start, stop, step, upper, lower] =
        r.args<uint32_t, int16_t, int16_t, int16_t, int32_t, int32_t>();
    const grid g{r, record};
    // A search whose step never meets the stop cell ends once it has looked at every cell.
    const int32_t limit = g.cells() + 1;
    // Wider than the 16-bit cell numbers, so adding the step cannot overflow before the bounds are
    // tested.
    int32_t cell = start;
    for (int32_t looked = 0; looked < limit; looked++) {
        if (!g.blank(static_cast<int16_t>(cell))) {
            r.ret(static_cast<int16_t>(cell));
            return;
        }
        // Tested after the blank check, so the stop cell itself can still be the answer, and a
        // search with start equal to stop looks at one cell.
        if (cell == stop) {
            break;
        }
        cell += step;
        // A step past a bound lands exactly on the other bound, whatever the size of the step. The
        // caller must therefore pass bounds that are themselves cells of the row or column being
        // searched.
        if (cell > upper) {
            cell = lower;
        } else if (cell < lower) {
            cell = upper;
        }
    }
    // Every cell looked at was blank. The value -1 is also what move_char_grid_cursor returns when
    // there is no move to make, so its caller has a single case to test for.
    r.ret(int16_t{-1});
}

// The search looks at every cell of the row (left, right) or the column (up, down) but the one
// the move starts from, in the move's direction and wrapping around: it stops at the cell that
// comes just before the start's in that order.
void move_char_grid_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_char_grid_cursor);
    const auto [direction, cell, record] = r.args<int8_t, int16_t, uint32_t>();
    const grid g{r, record};
    const int16_t columns = g.columns();
    // With 10 columns and 4 rows, cell 23 gives row 2, top 3 and bottom 33: the first and last
    // cells of its column.
    const int16_t row = static_cast<int16_t>(r.div(cell, columns));
    const int16_t top = static_cast<int16_t>(cell - columns * row);
    const int16_t bottom = static_cast<int16_t>(top + columns * (g.rows() - 1));
    int16_t step = 0, upper = 0, lower = 0;
    switch (direction) {
    case dir_left:
    case dir_right:
        step = direction == dir_left ? static_cast<int16_t>(-g.step()) : g.step();
        upper = g.row_end(cell);
        lower = g.row_start(cell);
        break;
    case dir_up:
    case dir_down:
        // Moving up from the first row or down from the last is refused, while left and right wrap
        // at the row's ends. A vertical search that has started may still wrap: up from cell 13 in
        // a 10 by 4 grid tries 3, then 33, then 23.
        if (row == (direction == dir_up ? 0 : g.rows() - 1)) {
            r.ret(int16_t{-1});
            return;
        }
        step = direction == dir_up ? static_cast<int16_t>(-columns) : columns;
        upper = bottom;
        lower = top;
        break;
    default:
        // Only the four direction codes set the step and the bounds; with any other value they
        // would stay 0.
        r.fatal("direction %d", direction);
    }
    const auto wrapped = [&](int32_t c) {
        return static_cast<int16_t>(c > upper ? lower : c < lower ? upper : c);
    };
    // In a one-byte grid with 10 columns, moving right from cell 19 gives 20, which wraps to 10;
    // the stop cell is 18, so the search covers the rest of the row without returning to 19.
    const int16_t start = wrapped(cell + step);
    if (start == cell) {
        r.ret(int16_t{-1}); // the row or column has no other cell
        return;
    }
    r.ret(r.call<int16_t>(fn::find_char_grid_cell, record, start, wrapped(cell - step), step, int32_t{upper},
                          int32_t{lower}));
}

void char_grid_table_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::char_grid_table_index);
    const auto [cell, record] = r.args<int16_t, uint32_t>();
    // The same index that blank() reads with, so a cell found by the search and the table entry
    // looked up for it agree.
    r.ret(grid{r, record}.index(cell));
}

// ---- Name field ----

void is_narrow_name_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_narrow_name_position);
    const auto [position, mask] = r.args<int8_t, uint8_t>();
    r.ret(narrow_at(position, mask) ? 1 : 0);
}

void step_name_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_name_cursor);
    const auto [direction, position, mask] = r.args<int8_t, int8_t, uint8_t>();
    int8_t to = position;
    if (direction == dir_right) {
        // Moving right skips the character under the cursor. A narrow one allows a step up to
        // place 7. A wide one needs two places and so moves only from 5 or less; at 6 it already
        // fills the end of the field and the cursor stays.
        if (narrow_at(position, mask)) {
            to = position < 7 ? static_cast<int8_t>(position + 1) : position;
        } else {
            to = position <= 5 ? static_cast<int8_t>(position + 2) : position;
        }
    } else if (position != 0) {
        // Any direction other than dir_right counts as left. Here the width of the character
        // before the cursor decides: with mask 0x60 and the cursor at 3, place 2 is wide, so the
        // cursor goes to 1, where that character starts.
        const auto before = static_cast<int8_t>(position - 1);
        to = narrow_at(before, mask) ? before : static_cast<int8_t>(position - 2);
    }
    r.ret(to);
}

void build_wide_char_mask(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_wide_char_mask);
    const auto field = r.span<uint8_t>(r.arg<uint32_t>(), name_places);
    uint32_t mask = 0;
    // A lead byte in place 1 followed by its trail in place 2 adds 3 << 5, giving 0x60: one bit
    // for each of the two places.
    for (uint32_t i = 0; i < name_places; i++) {
        if (field[i] > lead_byte_above) {
            // A lead byte in the last place has no second place to mark.
            mask |= i == name_places - 1 ? 1u : 3u << (6 - i);
            // Skips the trail byte, which may itself be above 245 and must not be taken for
            // another lead.
            i++;
        }
    }
    r.ret(static_cast<uint8_t>(mask));
}

void delete_name_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::delete_name_byte);
    const auto [position, address] = r.args<int8_t, uint32_t>();
    // A place past the field's end is ignored, while a negative one is an error.
    if (position >= static_cast<int8_t>(name_places)) {
        return;
    }
    if (position < 0) {
        r.fatal("name place %d", position);
    }
    const auto field = r.span<uint8_t>(address, name_places);
    // Later bytes move one place left and a blank fills place 7. The mask is not touched, so it no
    // longer fits the field until build_wide_char_mask has run.
    for (uint32_t i = static_cast<uint32_t>(position); i + 1 < name_places; i++) {
        field[i] = field[i + 1];
    }
    field[name_places - 1] = ram::name_blank_byte(rdram);
}

// The removal steps shared by the four cases: bytes out, mask rebuilt and stored, cursor moved.
struct name_edit {
    const routine& r;
    uint32_t mask_address;
    uint32_t field;
    void remove(int8_t place) const { r.call<void>(fn::delete_name_byte, place, field); }
    void rebuild() const {
        r.span<uint8_t>(mask_address, 1)[0] = r.call<uint8_t>(fn::build_wide_char_mask, field);
    }
    // Reads the mask from memory on each call, so after rebuild() it steps over the characters as
    // they now stand. Calling it before rebuild() would use the old widths.
    int8_t left(int8_t from) const {
        return r.call<int8_t>(fn::step_name_cursor, dir_left, from, byte_at(r, mask_address));
    }
    // With the cursor on a used last place, the character under it goes and the cursor stays.
    bool remove_last_used(int8_t cursor) const {
        // A blank last place gives false, and the caller then deletes the character before the
        // cursor instead. Place 7 has nothing after it, so removing it just blanks it.
        if (cursor != 7 || byte_at(r, field + 7) == ram::name_blank_byte(r.rdram())) {
            return false;
        }
        remove(7);
        rebuild();
        return true;
    }
};

// The four cases: first = the place before the cursor, second = the cursor; the new cursor.
int8_t narrow_before_narrow(const name_edit& e, int8_t p, int8_t c) {
    if (e.remove_last_used(c)) {
        return c;
    }
    // With three narrow characters and the cursor at 2, place 1 goes, the third character moves to
    // 1 and the cursor follows it. At cursor 0 the place before is also given as 0, so the
    // character under the cursor goes and the cursor stays.
    e.remove(p);
    e.rebuild();
    return e.left(c);
}

int8_t narrow_before_wide(const name_edit& e, int8_t p, int8_t c) {
    // One byte goes, so the wide character under the cursor moves one place left and the cursor
    // moves with it.
    if (c <= 5) {
        e.remove(p);
        e.rebuild();
        return static_cast<int8_t>(c - 1);
    }
    // A wide character starting at 6 fills the end of the field, so it is removed itself and the
    // character before it stays. The two left steps from 7 end at 5 when each crosses a one-place
    // character.
    e.remove(7);
    e.remove(6);
    e.rebuild();
    return e.left(e.left(7));
}

int8_t wide_before_narrow(const name_edit& e, int8_t p, int8_t c) {
    if (e.remove_last_used(c)) {
        return c;
    }
    // Place p is the second half of the wide character. The higher place must go first: for places
    // 1 and 2, removing 1 first would shift the old third byte into place 2, and the second call
    // would delete that byte.
    e.remove(p);
    e.remove(static_cast<int8_t>(p - 1));
    e.rebuild();
    return e.left(e.left(c));
}

int8_t wide_before_wide(const name_edit& e, int8_t p, int8_t c) {
    if (c <= 5) {
        // With wide characters at 0-1 and 2-3 and the cursor at 2, places 1 and 0 go, the second
        // character moves to 0-1, and the left step over it under the new mask puts the cursor at
        // 0.
        e.remove(p);
        e.remove(static_cast<int8_t>(p - 1));
        e.rebuild();
        return e.left(c);
    }
    // The wide character at the end of the field goes and the one before it stays. The cursor
    // keeps its place, which has just been emptied.
    e.remove(7);
    e.remove(6);
    e.rebuild();
    return c;
}

// The four case routines take the same arguments in the same order: place before the cursor,
// cursor, mask address, field address. The mask goes by address because each case writes back a
// new one.
void run_delete_case(uint8_t* rdram, recomp_context* ctx, const routine_id& id,
                     int8_t (*delete_case)(const name_edit&, int8_t, int8_t)) {
    const routine r(rdram, ctx, id);
    const auto [p, c, mask_address, field] = r.args<int8_t, int8_t, uint32_t, uint32_t>();
    r.ret(delete_case(name_edit{r, mask_address, field}, p, c));
}

void delete_wide_before_wide(uint8_t* rdram, recomp_context* ctx) {
    run_delete_case(rdram, ctx, fn::delete_wide_before_wide, wide_before_wide);
}
void delete_wide_before_narrow(uint8_t* rdram, recomp_context* ctx) {
    run_delete_case(rdram, ctx, fn::delete_wide_before_narrow, wide_before_narrow);
}
void delete_narrow_before_wide(uint8_t* rdram, recomp_context* ctx) {
    run_delete_case(rdram, ctx, fn::delete_narrow_before_wide, narrow_before_wide);
}
void delete_narrow_before_narrow(uint8_t* rdram, recomp_context* ctx) {
    run_delete_case(rdram, ctx, fn::delete_narrow_before_narrow, narrow_before_narrow);
}

void delete_name_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::delete_name_char);
    const auto [c, mask_address, field] = r.args<int8_t, uint32_t, uint32_t>();
    // This copy of the mask from before the edit is only used to choose the case; the cases read
    // the stored mask again after rebuilding it.
    const uint8_t mask = byte_at(r, mask_address);
    const auto p = static_cast<int8_t>(c == 0 ? 0 : c - 1);
    const auto narrow = [mask](int p_) { return narrow_at(static_cast<int8_t>(p_), mask); };
    int16_t to = c;
    // At place 0 there is nothing before the cursor, so the wide character under it is removed,
    // second byte first.
    if (c == 0 && !narrow(0) && !narrow(1)) {
        const name_edit e{r, mask_address, field};
        e.remove(1);
        e.remove(0);
        e.rebuild();
        to = 0;
    } else if (narrow(p)) {
        // The place before the cursor is narrow; the width under the cursor picks between the two
        // routines.
        to = r.call<int8_t>(narrow(c) ? fn::delete_narrow_before_narrow : fn::delete_narrow_before_wide, p, c,
                            mask_address, field);
    } else if (p != 0 && !narrow(p - 1)) {
        to = r.call<int8_t>(narrow(c) ? fn::delete_wide_before_narrow : fn::delete_wide_before_wide, p, c,
                            mask_address, field);
    }
    // When none of the cases fits, the field is untouched and the cursor comes back unchanged.
    // That happens with the cursor at 1 and place 0 marked wide: p is 0, so there is no place
    // before it to complete the pair.
    r.ret(to);
}

void is_name_field_empty(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_name_field_empty);
    const auto [mask, address] = r.args<uint8_t, uint32_t>();
    const auto field = r.span<uint8_t>(address, name_places);
    for (uint32_t i = 0; i < name_places; i++) {
        // Either kind of blank counts as empty, but a place marked wide counts as used whatever
        // its bytes are, so the mask must be up to date.
        if (!narrow_at(static_cast<int8_t>(i), mask) ||
            (field[i] != ram::name_blank_byte(rdram) && field[i] != gfx2d::ram::one_byte_blank(rdram))) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

void pad_name_after_last_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pad_name_after_last_char);
    const auto field = r.span<uint8_t>(r.arg<uint32_t>(), name_places);
    // Starts at 0, so place 0 is never overwritten, even in a field of nothing but blanks. With
    // the last used place at 2, places 3 to 7 get the one-byte blank, while blanks between used
    // places stay as they are.
    uint32_t last = 0;
    for (uint32_t i = 0; i < name_places; i++) {
        if (field[i] != ram::name_blank_byte(rdram)) {
            last = i;
        }
    }
    for (uint32_t i = last + 1; i < name_places; i++) {
        field[i] = gfx2d::ram::one_byte_blank(rdram);
    }
}

// ---- Small helpers ----

void get_position_group(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_position_group);
    static constexpr uint8_t groups[] = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    const uint8_t selector = r.arg<uint8_t>();
    // Selectors 0 to 10 are looked up, so 5 gives group 2; anything from 11 up gives 0, the same
    // as selector 0.
    r.ret(selector < std::size(groups) ? groups[selector] : 0);
}

void set_sprite_item_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_item_image);
    const auto [sprite, index] = r.args<uint32_t, int8_t>();
    r.call(engine::fn::set_sprite_by_group_entry, sprite, item_image_list, uint8_t{0});
    r.call(gfx2d::fn::set_sprite_palette, sprite, item_palette_bank, uint8_t{0});
    // An index of -1 means no item: the word is 0 and the table is not read. The sprite is shown
    // in either case.
    const uint32_t word =
        index == -1 ? 0 : word_at(r, ram::item_image_words + 4u * static_cast<uint32_t>(int32_t{index}));
    r.call<void>(engine::fn::set_sprite_word30, sprite, word);
    r.call<void>(engine::fn::show_sprite, sprite);
}

void set_sprite_highlight_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_highlight_palette);
    const auto [sprite, flag] = r.args<uint32_t, uint32_t>();
    r.call(gfx2d::fn::set_sprite_palette, sprite, highlight_palette_bank, flag != 0 ? highlight_on : highlight_off);
}

void get_list_entry_address(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_list_entry_address);
    const auto [list, entry] = r.args<uint32_t, uint32_t>();
    // Entries are 12 bytes apart, so entry 3 starts 36 bytes after the list's address.
    r.ret(word_of_table(r, ram::entry_list_addresses, list) + 12u * entry);
}

void get_screen_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_screen_word);
    r.ret(word_of_table(r, ram::screen_words, r.arg<uint32_t>()));
}

void get_expansion_table_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_expansion_table_word);
    r.ret(word_of_table(r, ram::expansion_table_words, r.arg<uint8_t>()));
}

void get_kernel_table_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s17::fn::get_kernel_table_word);
    r.ret(word_of_table(r, ram::kernel_table_words, r.arg<uint8_t>()));
}

void setup_pair_ranges(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_pair_ranges);
    const auto [a, b] = r.args<int16_t, int16_t>();
    const auto halves = r.span<int16_t>(ram::pair_range_halfwords, 6);
    halves[0] = a;
    halves[1] = 30;
    halves[2] = b;
    halves[3] = 30;
    // Each value is also stored as its distance from 300: a = 100 and b = 120 give 200 and 180.
    halves[4] = static_cast<int16_t>(300 - a);
    halves[5] = static_cast<int16_t>(300 - b);
    const auto bytes = r.span<uint8_t>(ram::pair_range_bytes, 4);
    bytes[0] = 0;
    bytes[1] = static_cast<uint8_t>(ram::pair_range_base(rdram) + 1);
    bytes[2] = 0;
    bytes[3] = 0;
    ram::pair_range_clear_a(rdram) = 0;
    ram::pair_range_clear_b(rdram) = 0;
    r.call<void>(engine::fn::clear_flag_and_seed_shift_random);
}

void increment_option_counter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::increment_option_counter);
    // The counter stops at 110, and once there nothing more is stored. The new value is written
    // before the call that stores the options.
    if (ram::option_counter(rdram) < option_counter_limit) {
        ram::option_counter(rdram) += 1;
        r.call(engine::fn::store_options_to_save);
    }
}

void reset_option_counter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_option_counter);
    // Stored on every call, even if the counter was already 0.
    ram::option_counter(rdram) = 0;
    r.call(engine::fn::store_options_to_save);
}

} // namespace

routine_table name_entry_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_position_group),
        US_ROUTINE(set_sprite_item_image),
        US_ROUTINE(set_sprite_highlight_palette),
        US_ROUTINE(get_list_entry_address),
        US_ROUTINE(get_screen_word),
        US_ROUTINE(move_char_grid_cursor),
        US_ROUTINE(find_char_grid_cell),
        US_ROUTINE(char_grid_table_index),
        US_ROUTINE(is_narrow_name_position),
        US_ROUTINE(step_name_cursor),
        US_ROUTINE(build_wide_char_mask),
        US_ROUTINE(delete_name_byte),
        US_ROUTINE(delete_name_char),
        US_ROUTINE(delete_wide_before_wide),
        US_ROUTINE(delete_wide_before_narrow),
        US_ROUTINE(delete_narrow_before_wide),
        US_ROUTINE(delete_narrow_before_narrow),
        US_ROUTINE(is_name_field_empty),
        US_ROUTINE(pad_name_after_last_char),
        US_ROUTINE(get_expansion_table_word),
        US_SECTION_ROUTINE(s17, get_kernel_table_word),
        US_ROUTINE(setup_pair_ranges),
        US_ROUTINE(increment_option_counter),
        US_ROUTINE(reset_option_counter),
    };
    return {front_end_kernel_section, table};
}

} // namespace us::frontend
