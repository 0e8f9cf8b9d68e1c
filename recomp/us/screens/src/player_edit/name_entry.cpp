// The name-entry screen: an eight-byte name typed on an on-screen keyboard of one- and two-byte
// characters, stored with the squad data (a database team's custom-name block or an edit
// team's player) or only handed back to the screen that called it.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "menu_template.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s48 {
namespace {

using menu_template::item_of;

// Both the edit buffer and the entered name are eight bytes with no terminator, so a name holds
// eight one-byte characters, four two-byte ones or a mix. Cursor positions count bytes of this
// buffer, not characters.
constexpr uint32_t name_bytes = 8;
constexpr int8_t dir_up = 1, dir_left = 3, dir_down = 5, dir_right = 7;
// Values of the shared input level. On the selection row the directions choose an item; on the
// keyboard they move the key cursor and confirm types a key.
constexpr uint8_t selection_row = 0, keyboard = 1;
// The selection row's items: the keyboard, leave, store and restore.
constexpr int8_t item_keyboard = 0, item_leave = 1, item_store = 2, item_restore = 3, items = 4;
constexpr uint32_t once_cleared_name = 1;
// These are inclusive bounds for the caller's bytes: team ids 109 to 113 are the five edit teams,
// name slots run from 0 to 27 and players from 0 to 21. The last player index and names_per_slot
// below have to agree, or names of neighbouring slots would overlap.
constexpr uint8_t first_edit_team = 109, last_edit_team = 113, last_name_slot = 27, last_player = 21;
constexpr uint32_t names_per_slot = 22, player_name_offset = 0x18;
constexpr uint32_t grid_element = game_state_addr + 0x29CC4, buffer_element = game_state_addr + 0x29CEC;
constexpr uint32_t element_flag = game_state_addr + 0x29D18;
// The name starts at x 70 and each byte takes 7, so byte 3 sits at 70 + 7 * 3 = 91. The buffer's
// text element and the name cursor share the origin, which keeps the cursor on the text.
constexpr int16_t name_x = 70, name_y = 47, name_char_step = 7;
// The caller's byte: not 0 when the name belongs to a stored player.
constexpr const global<uint8_t>& target_flag = frontend::ram::skip_group_loads;

// The blank byte is read from memory at each use and is not assumed to be 0. The code therefore
// treats a zero byte and a blank byte as two separate forms of an empty place.
uint8_t blank(const routine& r) { return frontend::ram::name_blank_byte(r.rdram()); }
uint8_t input_level(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
void set_input_level(const routine& r, uint8_t level) { r.call(frontend::fn::set_menu_focus, level); }
// The mask describes the bytes at the moment of the call. After any change to the name it has to
// be built again before it is used for a cursor step or a width test.
uint8_t wide_mask_of(const routine& r, uint32_t name) { return r.call<uint8_t>(frontend::fn::build_wide_char_mask, name); }
// Byte 0 of the name is the mask's top bit, and a clear bit means a one-byte character. With mask
// 0xC0, position 0 tests bit 7 and gives false, while position 2 tests bit 5 and gives true.
bool single_byte_at(int32_t position, uint8_t mask) { return ((mask >> (7 - position)) & 1) == 0; }
// The mask goes along with the direction because the cursor counts bytes while a character may
// take two of them.
int8_t step_cursor(const routine& r, int8_t direction, int8_t cursor, uint8_t mask) {
    return r.call<int8_t>(frontend::fn::step_name_cursor, direction, cursor, mask);
}

// The 12-byte key-grid descriptor.
struct key_grid : record_view<key_grid> {
    // The size is the stride between descriptors in a list, so it stays 12 although the last field
    // read here ends at offset 0x0A.
    static constexpr uint32_t size = 12;
    using record_view::record_view;
    // This is not the character table itself but the address of a word that holds the table's
    // address. Zero marks the end of a descriptor list, which is what count_focus_grids looks for.
    mem_ref<uint32_t> key_data() const { return field<uint32_t, 0x00>(); }
    // Not 0 when a key of this grid types two bytes. It decides how many bytes type_key writes and
    // which cursor image is shown over the keys.
    mem_ref<uint8_t> two_byte() const { return field<uint8_t, 0x04>(); }
    mem_ref<uint8_t> x() const { return field<uint8_t, 0x05>(); }
    mem_ref<uint8_t> y() const { return field<uint8_t, 0x06>(); }
    mem_ref<uint8_t> char_width() const { return field<uint8_t, 0x07>(); }
    mem_ref<uint8_t> row_spacing() const { return field<uint8_t, 0x08>(); }
    // Keys are numbered row by row from 0, so key / keys_per_row is the row and key % keys_per_row
    // the column.
    mem_ref<int8_t> keys_per_row() const { return field<int8_t, 0x09>(); }
    mem_ref<int8_t> rows() const { return field<int8_t, 0x0A>(); }
};

// The grid's character table, read through its key data; a grid without key data is broken ROM.
uint32_t char_table(const routine& r, const key_grid& g) {
    const uint32_t k = g.key_data();
    // A descriptor with zero key data is a list's end mark, not a grid. Reaching it here means the
    // grid number has run past the list, and stopping avoids a read through address 0.
    if (k == 0) {
        r.fatal("key grid 0x%08X has no key data", g.addr());
    }
    return r.span<uint32_t>(k, 1)[0];
}

// The grid depends on the focused item and on that item's grid number, so the result has to be
// fetched again after either of them changes.
key_grid focused_grid(const routine& r) { return r.view<key_grid>(r.call<uint32_t>(fn::current_key_grid)); }

void name_entry_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_entry_screen_entry);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(fn::queue_file_lists_0_1_7_3);
    // Setup is not called from here but handed over as the step to run after the entry wait, once
    // the file lists have been queued.
    r.call(frontend::fn::wait_frames_then, fn::name_entry_setup, menu_template::entry_wait);
}

void name_entry_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_entry_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::name_screen_data);
    // Both screens of this kind use the same button mask, but the option menu passes 18 and 4
    // where this one passes 4 and 2, so held directions repeat much faster across the many keys.
    r.call(frontend::fn::set_input_repeat, uint16_t{0x0F00}, uint16_t{4}, uint16_t{2});
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    // The state comes before the sprite task, because the sprite routines read the focus, the
    // cursors, the grid number and the grid count that are set here.
    r.call(fn::init_name_entry_state);
    r.call(frontend::shared::fn::spawn_sprite_block_chain, 16u);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(frontend::fn::create_sprite_task, ram::name_sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    // Entry comes last: it hands over the frame routine, which dispatches input to handlers that
    // rely on the state and sprites made above.
    r.call(engine::fn::begin_screen_entry, fn::name_entry_frame, int16_t{40});
}

void init_name_entry_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_name_entry_state);
    menu_template::enter_group_r_mode(r);
    // The cursor and item 0's grid number share one halfword store.
    r.span<uint16_t>(ram::name_cursor.addr, 1)[0] = 0;
    // The focus must be reset before the count below, since count_focus_grids counts the
    // descriptors of whichever item has the focus.
    ram::name_focus(rdram) = 0;
    ram::focus_grid_count(rdram) = r.call<uint8_t>(fn::count_focus_grids);
    const auto buffer = r.span<uint8_t>(ram::name_edit_buffer.addr, name_bytes);
    const auto name = r.span<uint8_t>(screens::ram::entered_name.addr, name_bytes);
    // For a stored player the name already in entered_name is the starting text. It is copied byte
    // for byte, so zero bytes reach the edit buffer unchanged, unlike in the restore item.
    if (target_flag(rdram) != 0) {
        for (uint32_t i = 0; i < name_bytes; i++) {
            buffer[i] = name[i].get();
        }
        return;
    }
    // When the once bit answers 1 there is no earlier name to keep, so the buffer and the name
    // both start as eight blanks.
    if (r.call<uint32_t>(fn::test_and_set_once_bit, once_cleared_name) == 1) {
        for (uint32_t i = 0; i < name_bytes; i++) {
            buffer[i] = blank(r);
            name[i] = blank(r);
        }
        return;
    }
    // A later visit keeps the last buffer where the name has a one-byte character.
    const uint8_t mask = wide_mask_of(r, screens::ram::entered_name.addr);
    for (uint32_t i = 0; i < name_bytes; i++) {
        if (!single_byte_at(static_cast<int32_t>(i), mask)) {
            buffer[i] = name[i].get();
        } else {
            buffer[i] = buffer[i] == 0 ? blank(r) : name[i].get();
        }
    }
}

void current_key_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::current_key_grid);
    const auto focus = static_cast<uint32_t>(int32_t{ram::name_focus(rdram).get()});
    const int8_t number = r.at(ram::focus_grid_numbers, focus);
    // Steps from the focused item's list to its current descriptor: grid number 2 gives the list
    // address plus 24. Nothing checks the number against the list's length here, so callers rely
    // on it staying below the focus grid count.
    r.ret(r.at(ram::key_grid_lists, focus).get() + static_cast<uint32_t>(key_grid::size * number));
}

// Counts the focused item's descriptors by stepping its grid number, which it gives back.
void count_focus_grids(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_focus_grids);
    const auto focus = static_cast<uint32_t>(int32_t{ram::name_focus(rdram).get()});
    mem_ref<int8_t> number = r.at(ram::focus_grid_numbers, focus);
    // The loop has to change the real grid number, because focused_grid reads it from memory
    // through current_key_grid. The old value is kept so that counting does not turn the player's
    // page.
    const int8_t kept = number;
    uint8_t count = 0;
    // The end is the first descriptor with zero key data, not a stored length. With three grids
    // before that mark the loop visits numbers 0, 1, 2 and 3, and the count is 3. An empty list
    // gives 0.
    for (number = 0; focused_grid(r).key_data() != 0; number = static_cast<int8_t>(number + 1)) {
        count++;
    }
    number = kept;
    r.ret(count);
}

// The first key that is not blank in the column of `key`, from the top going down or from the
// bottom going up.
void enter_keyboard_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_keyboard_key);
    const auto [direction, key, grid_address] = r.args<int8_t, int16_t, uint32_t>();
    // Any direction but up and down returns the key unchanged, without reading the grid.
    if (direction != dir_up && direction != dir_down) {
        r.ret(key);
        return;
    }
    const key_grid g = r.view<key_grid>(grid_address);
    const int16_t per_row = g.keys_per_row();
    // The old key supplies only the column. With 10 keys per row, 5 rows and key 23, the column is
    // 3 and the last key of that column is 3 + 10 * 4 = 43.
    const auto column = static_cast<int16_t>(r.rem(int32_t{key}, int32_t{per_row}));
    const auto last = static_cast<int16_t>(column + per_row * (g.rows() - 1));
    const auto step = static_cast<int16_t>(direction == dir_down ? per_row : -per_row);
    // Going down the search starts in the top row and going up in the bottom row, so the cursor
    // comes in from the side it is moving from. In the example above that is 3 to 43 by 10, or 43
    // to 3 by -10.
    const int16_t from = direction == dir_down ? column : last;
    const int16_t to = direction == dir_down ? last : column;
    // The column's bottom and top are passed again at the end, in that fixed order whatever the
    // direction, because from and to swap places between the two.
    r.ret(r.call<int16_t>(frontend::fn::find_char_grid_cell, grid_address, from, to, step, int32_t{last},
                          int32_t{column}));
}

void store_name_buffer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_name_buffer);
    // Padding changes the edit buffer itself before the copy, so afterwards the buffer and the
    // entered name hold the same eight bytes.
    r.call(frontend::fn::pad_name_after_last_char, ram::name_edit_buffer.addr);
    for (uint32_t i = 0; i < name_bytes; i++) {
        r.at(screens::ram::entered_name, i) = r.at(ram::name_edit_buffer, i).get();
    }
}

void name_has_visible_char(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_has_visible_char);
    const auto name = r.span<uint8_t>(r.arg<uint32_t>(), name_bytes);
    for (uint32_t i = 0; i < name_bytes; i++) {
        // Zero and the blank byte both count as empty, so a name made of any mix of them is
        // reported as having nothing to store.
        if (name[i] != 0 && name[i] != blank(r)) {
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

// Typing the key under the key cursor at the name cursor; the last place leaves for the store item.
void type_key(const routine& r) {
    r.call(frontend::fn::request_sound_256);
    const key_grid g = focused_grid(r);
    // The index is added to the table address without scaling, so it is a byte offset that already
    // allows for two-byte characters.
    const int16_t offset = r.call<int16_t>(frontend::fn::char_grid_table_index, ram::key_index(r.rdram()).get(), g.addr());
    const uint32_t table = char_table(r, g);
    const auto buffer = r.span<uint8_t>(ram::name_edit_buffer.addr, name_bytes);
    mem_ref<int8_t> cursor = ram::name_cursor(r.rdram());
    const bool two_byte = g.two_byte() != 0;
    // The last position at which a whole character still fits: a two-byte one can start no later
    // than byte 6, since it also fills byte 7.
    const int8_t last = two_byte ? 6 : 7;
    int8_t del = -1;
    const auto at = static_cast<uint32_t>(int32_t{cursor.get()});
    // Past the last position nothing is written. A two-byte key with the cursor on byte 7 leaves
    // the name as it was, because its second byte would fall outside the buffer.
    if (cursor < last + 1) {
        // The mask is taken before the write because it must describe the characters about to be
        // overwritten.
        const uint8_t mask = wide_mask_of(r, ram::name_edit_buffer.addr);
        const auto chars = r.span<uint8_t>(table + static_cast<uint32_t>(offset), two_byte ? 2 : 1);
        if (two_byte) {
            // Writing two bytes over a one-byte character also covers the first half of a two-byte
            // character behind it. With the cursor at 0 and the bytes A, X1, X2, the write gives
            // Y1, Y2, X2, and the orphaned X2 at position 2 has to be deleted.
            if (single_byte_at(cursor, mask) && !single_byte_at(cursor + 1, mask)) {
                del = static_cast<int8_t>(cursor + 2);
            }
            buffer[at] = chars[0].get();
            buffer[at + 1] = chars[1].get();
        } else {
            // One byte written over a two-byte character leaves that character's second half at
            // the next position. With the cursor at 2, byte 3 is the one to remove.
            if (!single_byte_at(cursor, mask)) {
                del = static_cast<int8_t>(cursor + 1);
            }
            buffer[at] = chars[0].get();
        }
    }
    // This is decided before the cursor moves below; afterwards the comparison would describe the
    // next place, not the one just filled.
    const bool full = cursor == last;
    if (del != -1) {
        r.call(frontend::fn::delete_name_byte, del, ram::name_edit_buffer.addr);
    }
    // The mask is built anew because the write and the deletion may both have changed where the
    // characters begin.
    cursor = step_cursor(r, dir_right, cursor, wide_mask_of(r, ram::name_edit_buffer.addr));
    // Filling the last place puts the focus on the store item, so the next press of confirm stores
    // the name without any further moves.
    if (full) {
        set_input_level(r, selection_row);
        ram::key_index(r.rdram()) = 0;
        ram::name_focus(r.rdram()) = item_store;
    }
}

// Where a stored player's name goes; the calling screen's bytes are checked before any write.
uint32_t target_name_address(const routine& r) {
    const uint8_t team = screens::ram::picked_team_id(r.rdram());
    const uint8_t slot = screens::ram::name_target_slot(r.rdram());
    const uint8_t player = screens::ram::name_target_player(r.rdram());
    if (player > last_player) {
        r.fatal("player index %u", player);
    }
    // The team id decides what the slot byte means: below 109 it is a custom-name slot from 0 to
    // 27, otherwise it is itself an edit-team id. That is why it is checked against a different
    // range on each path.
    if (team < first_edit_team) {
        if (slot > last_name_slot) {
            r.fatal("custom-name slot %u", slot);
        }
        // Each slot is a block of 22 names of eight bytes. Slot 2, player 5 lies at 8 * (22 * 2 +
        // 5) = 392 bytes into the table.
        return ::us::ram::edited_name_table + name_bytes * (names_per_slot * slot + player);
    }
    if (slot < first_edit_team || slot > last_edit_team) {
        r.fatal("edit-team id %u", slot);
    }
    // The id becomes an index from 0 to 4, so edit team 111 is image entry 2. The name lies 0x18
    // bytes into the player's record.
    return r.at(::us::ram::edit_teams_image0, slot - first_edit_team).player_address(player) + player_name_offset;
}

void store_name(const routine& r) {
    // A name with nothing visible is refused: a different sound plays, nothing is stored and the
    // screen stays open.
    if (r.call<uint32_t>(fn::name_has_visible_char, ram::name_edit_buffer.addr) == 0) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    const bool stored_player = target_flag(r.rdram()) != 0;
    const uint32_t target = stored_player ? target_name_address(r) : 0;
    r.call(frontend::fn::request_sound_256);
    // This must come before the copy below, which takes the padded bytes from entered_name and not
    // from the edit buffer.
    r.call(fn::store_name_buffer);
    if (stored_player) {
        const auto to = r.span<uint8_t>(target, name_bytes);
        for (uint32_t i = 0; i < name_bytes; i++) {
            to[i] = r.at(screens::ram::entered_name, i).get();
        }
        // The test on the team id is the same one target_name_address uses, so the save routine
        // called belongs to the kind of data just written. Changing one test without the other
        // would save the wrong part.
        r.call(screens::ram::picked_team_id(r.rdram()) < first_edit_team ? engine::fn::store_save_item9
                                                                         : engine::fn::finish_edit_teams_save,
               0u);
    }
    r.call(engine::fn::begin_screen_exit, 0u);
}

void name_entry_on_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_entry_on_confirm);
    if (input_level(r) == keyboard) {
        type_key(r);
        // The return matters when the last place was just filled: type_key has then moved to the
        // selection row with the store item focused, and going on would store the name with the
        // same press.
        return;
    }
    if (input_level(r) != selection_row) {
        return;
    }
    switch (ram::name_focus(rdram).get()) {
    case item_keyboard:
        r.call(frontend::fn::request_sound_256);
        set_input_level(r, keyboard);
        break;
    case item_leave:
        r.call(frontend::fn::request_sound_256);
        // Leaving still copies the typed text into entered_name, where the calling screen can read
        // it, but it does not touch the stored player's data. It exits with 1, whereas storing
        // exits with 0.
        r.call(fn::store_name_buffer);
        r.call(engine::fn::begin_screen_exit, 1u);
        break;
    case item_store:
        store_name(r);
        break;
    case item_restore:
        r.call(frontend::fn::request_sound_256);
        ram::name_cursor(rdram) = 0;
        for (uint32_t i = 0; i < name_bytes; i++) {
            const uint8_t b = r.at(screens::ram::entered_name, i);
            // Restoring goes back to the last entered name and turns zero bytes into blanks, so
            // the buffer contains no zeros afterwards. The name itself is not changed.
            r.at(ram::name_edit_buffer, i) = b == 0 ? blank(r) : b;
        }
        break;
    default:
        break;
    }
}

void name_entry_on_backspace(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_entry_on_backspace);
    if (input_level(r) != keyboard) {
        return;
    }
    // The deleting routine reads the mask through its address and keeps it up to date there.
    const stack_frame frame(r, 4);
    const uint32_t mask_at = frame.local(0);
    r.span<uint8_t>(mask_at, 1)[0] = wide_mask_of(r, ram::name_edit_buffer.addr);
    // The returned position replaces the cursor, since removing a character may move it by one
    // byte or by two.
    ram::name_cursor(rdram) = r.call<int8_t>(frontend::fn::delete_name_char, ram::name_cursor(rdram).get(), mask_at,
                                             ram::name_edit_buffer.addr);
}

// On the keyboard: the key cursor moves; out of the grid (-1) it goes back to the selection row.
void move_key(const routine& r, int8_t direction) {
    mem_ref<int16_t> key = ram::key_index(r.rdram());
    r.call(sound::fn::request_sound, 257u);
    const int16_t to =
        r.call<int16_t>(frontend::fn::move_char_grid_cursor, direction, key.get(), r.call<uint32_t>(fn::current_key_grid));
    // The key index is left alone when the cursor leaves the grid. Coming back with up or down
    // then uses its column, and coming back with confirm returns to the same key.
    if (to == -1) {
        set_input_level(r, selection_row);
    } else {
        key = to;
    }
}

template <const routine_id& Id, int8_t Direction>
void move_up_down(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    mem_ref<int16_t> key = ram::key_index(rdram);
    if (input_level(r) == keyboard) {
        move_key(r, Direction);
    } else if (input_level(r) == selection_row && ram::name_focus(rdram) == item_keyboard) {
        r.call(sound::fn::request_sound, 257u);
        key = r.call<int16_t>(fn::enter_keyboard_key, Direction, key.get(), r.call<uint32_t>(fn::current_key_grid));
        set_input_level(r, keyboard);
    }
}

template <const routine_id& Id, int8_t Direction, int8_t Step>
void move_left_right(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    mem_ref<int16_t> key = ram::key_index(rdram);
    if (input_level(r) == keyboard) {
        move_key(r, Direction);
    } else if (input_level(r) == selection_row) {
        r.call(sound::fn::request_sound, 258u);
        key = 0;
        // Left is registered with a step of 3 instead of -1, so the sum never goes negative: from
        // item 0 it gives 3 % 4 = 3, and from item 2 it gives 5 % 4 = 1.
        ram::name_focus(rdram) = static_cast<int8_t>((ram::name_focus(rdram) + Step) % items);
        // The count belongs to the focused item, so it is refreshed after the focus has changed.
        // The page digits read it.
        ram::focus_grid_count(rdram) = r.call<uint8_t>(fn::count_focus_grids);
    }
}

template <const routine_id& Id, int8_t Direction>
void move_name_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    mem_ref<int8_t> cursor = ram::name_cursor(rdram);
    // The cursor may stand at 8, one place behind the last byte, which is where it rests after a
    // full name. At either end the step routine is not called.
    if (Direction == dir_right ? cursor < 8 : cursor > 0) {
        cursor = step_cursor(r, Direction, cursor, wide_mask_of(r, ram::name_edit_buffer.addr));
    }
}

void name_entry_on_blank(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_entry_on_blank);
    mem_ref<int8_t> cursor = ram::name_cursor(rdram);
    const uint8_t mask = wide_mask_of(r, ram::name_edit_buffer.addr);
    r.at(ram::name_edit_buffer, static_cast<uint32_t>(int32_t{cursor.get()})) = blank(r);
    // As in type_key, blanking the first half of a two-byte character leaves its second half
    // behind. The mask used here was taken before the blank was written and so still shows the old
    // character.
    if (!single_byte_at(cursor, mask)) {
        r.call(frontend::fn::delete_name_byte, static_cast<int8_t>(cursor + 1), ram::name_edit_buffer.addr);
    }
    cursor = step_cursor(r, dir_right, cursor, wide_mask_of(r, ram::name_edit_buffer.addr));
}

void name_entry_on_close_keyboard(uint8_t* rdram, recomp_context* ctx) {
    // Only the input level changes. The typed text, the name cursor and the key index stay as they
    // are, so the keyboard can be opened again where it was left.
    set_input_level(routine(rdram, ctx, fn::name_entry_on_close_keyboard), selection_row);
}

// Sprites.

uint32_t motion_index(const routine& r, const sprite_record& s) { return item_of(r, s); }

template <const routine_id& Id, uint32_t I0, uint32_t I1, uint32_t I2, uint32_t I3>
void set_focus_item_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    static constexpr uint32_t images[items] = {I0, I1, I2, I3};
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t i = motion_index(r, s);
    // A sprite whose item lies past the four images keeps the image it already has.
    if (i < items) {
        s.image_word() = images[i];
    }
    r.ret(0);
}

template <const routine_id& Id, uint8_t Lit, uint8_t Unlit>
void mark_focus_item_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // The focused item is lit steadily while the keyboard is in use. On the selection row it
    // follows the blink byte, which shows that the directions now act on the row. Other items stay
    // unlit.
    const bool lit = static_cast<int32_t>(motion_index(r, s)) == ram::name_focus(rdram) &&
                     (input_level(r) == keyboard || ram::editor_blink(rdram) != 0);
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), menu_template::palette_bank, lit ? Lit : Unlit);
}

void start_focus_item_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_focus_item_mark);
    r.call(frontend::fn::set_next_step, fn::mark_focus_item_palette_12);
}

void place_focus_item_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_focus_item_sprite);
    const sprite_record s = r.arg<sprite_record>();
    const int16_t x = r.at(ram::focus_item_x, motion_index(r, s));
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int32_t{x}, 195);
    r.ret(0);
}

// Beside the grid number (1-based) its item's grid count, two digits each.
void set_grid_page_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_grid_page_digit);
    const sprite_record s = r.arg<sprite_record>();
    const auto focus = static_cast<uint32_t>(int32_t{ram::name_focus(rdram).get()});
    // The grid number counts from 0 but is shown from 1, so the first grid reads as page 1 and
    // matches the count beside it.
    const int32_t page = r.at(ram::focus_grid_numbers, focus) + 1;
    const int32_t count = ram::focus_grid_count(rdram);
    const auto digit = [&r](int32_t d) { return r.at(ram::name_digit_images, static_cast<uint32_t>(d)).get(); };
    switch (motion_index(r, s)) {
    case 0:
        s.image_word() = digit(page / 10 % 10);
        // The leading digit is hidden below 10 and shown again from 10 on: page 3 appears as a
        // single 3, while page 12 gives the digits 1 and 2.
        s.draw_state() = page / 10 != 0 ? 1 : 0;
        break;
    case 1:
        s.image_word() = digit(page % 10);
        break;
    case 2:
        s.image_word() = digit(count / 10 % 10);
        if (count / 10 == 0) {
            s.draw_state() = 0;
        }
        break;
    case 3:
        s.image_word() = digit(count % 10);
        break;
    default:
        break;
    }
    r.ret(0);
}

void init_key_grid_element(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_key_grid_element);
    const auto [element, grid_address] = r.args<uint32_t, uint32_t>();
    const key_grid g = r.view<key_grid>(grid_address);
    // The offsets 6 and 29 are the same ones place_key_cursor adds to the grid's origin. They have
    // to change together, or the key cursor would no longer sit on the characters.
    r.call(scene3d::fn::init_element_with_image_ext, element, int32_t{g.x() + 6}, int32_t{g.y() + 29}, 9u,
           char_table(r, g), 0xFFFFFFFFu, uint32_t{g.char_width()}, uint32_t{g.row_spacing()});
}

void init_name_entry_elements(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_name_entry_elements);
    r.call(fn::init_key_grid_element, grid_element, r.call<uint32_t>(fn::current_key_grid));
    r.call(scene3d::fn::init_element_with_image_ext, buffer_element, int32_t{name_x}, int32_t{name_y}, 9u,
           ram::name_edit_buffer.addr, 8u, 2u, 0u);
    r.span<uint8_t>(element_flag, 1)[0] = 0;
    r.ret(0);
}

void place_key_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_key_cursor);
    const sprite_record s = r.arg<sprite_record>();
    const key_grid g = focused_grid(r);
    const int16_t key = ram::key_index(rdram);
    // The two images are the ones name_cursor_frame uses, so both cursors take the width of the
    // character they stand on.
    s.image_word() = g.two_byte() != 0 ? 0x802D5A00u : 0x802D59B8u;
    // A key index of -1 means no key, and the cursor is parked at negative coordinates. Without
    // this case the row and column below would be worked out from -1.
    if (key == -1) {
        r.call(frontend::fn::set_fe_sprite_position, s.addr(), -94, -71);
        return;
    }
    const int32_t per_row = g.keys_per_row();
    const int32_t row = r.div(int32_t{key}, per_row), column = r.rem(int32_t{key}, per_row);
    // With a character width of 12, row spacing 4, origin (10, 20) and 10 keys per row, key 23 is
    // row 2, column 3. Its x is 3 * (6 + 6) + 10 + 6 = 52 and its y is 2 * (4 + 12) + 20 + 29 =
    // 81.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), column * (g.char_width() / 2 + 6) + g.x() + 6,
           row * (g.row_spacing() + 12) + g.y() + 29);
}

void key_cursor_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::key_cursor_frame);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    if (input_level(r) == 0) {
        s.draw_state() = 0;
        return;
    }
    // The sprite has to be switched on again here, because the branch above hides it whenever the
    // selection row has the input.
    s.draw_state() = 1;
    r.call(fn::place_key_cursor, s.addr());
    r.call(fn::pulse_sprite_colour, task, s.addr());
}

void name_cursor_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::name_cursor_frame);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    const int8_t cursor = ram::name_cursor(rdram);
    const bool single = single_byte_at(cursor, wide_mask_of(r, ram::name_edit_buffer.addr));
    s.image_word() = single ? 0x802D59B8u : 0x802D5A00u;
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), name_x + name_char_step * cursor, int32_t{name_y});
    r.call(fn::pulse_sprite_colour, task, s.addr());
}

void create_name_title_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_name_title_sprite);
    // The title graphic follows the same caller's byte that decides whether storing writes to a
    // player, so the heading tells the player which kind of name is being typed.
    r.call(frontend::fn::create_sprite_task,
           target_flag(rdram) != 0 ? ram::stored_name_title_graphic : ram::free_name_title_graphic);
}

} // namespace

// The routines call one another by id, and this table ties those ids to their bodies. Several ids
// share one template: left and right, for example, differ only in their direction and step
// arguments, so a change to the body affects both.
routine_table name_entry_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(name_entry_screen_entry),
        US_ROUTINE(name_entry_setup),
        US_ROUTINE(init_name_entry_state),
        US_TEMPLATE_ROUTINE(name_entry_frame, menu_template::menu_frame<fn::name_entry_frame, ram::name_entry_handlers>),
        US_ROUTINE(current_key_grid),
        US_ROUTINE(count_focus_grids),
        US_ROUTINE(enter_keyboard_key),
        US_ROUTINE(store_name_buffer),
        US_ROUTINE(name_has_visible_char),
        US_ROUTINE(name_entry_on_confirm),
        US_ROUTINE(name_entry_on_backspace),
        US_TEMPLATE_ROUTINE(name_entry_on_up, move_up_down<fn::name_entry_on_up, dir_up>),
        US_TEMPLATE_ROUTINE(name_entry_on_down, move_up_down<fn::name_entry_on_down, dir_down>),
        US_TEMPLATE_ROUTINE(name_entry_on_left, move_left_right<fn::name_entry_on_left, dir_left, items - 1>),
        US_TEMPLATE_ROUTINE(name_entry_on_right, move_left_right<fn::name_entry_on_right, dir_right, 1>),
        US_TEMPLATE_ROUTINE(name_entry_on_cursor_forward, move_name_cursor<fn::name_entry_on_cursor_forward, dir_right>),
        US_TEMPLATE_ROUTINE(name_entry_on_cursor_back, move_name_cursor<fn::name_entry_on_cursor_back, dir_left>),
        US_ROUTINE(name_entry_on_blank),
        US_ROUTINE(name_entry_on_close_keyboard),
        US_TEMPLATE_ROUTINE(name_entry_on_nothing, no_effect<fn::name_entry_on_nothing>),
        US_TEMPLATE_ROUTINE(name_entry_ignore_input_802d3658, no_effect<fn::name_entry_ignore_input_802d3658>),
        US_TEMPLATE_ROUTINE(name_entry_ignore_input_802d3660, no_effect<fn::name_entry_ignore_input_802d3660>),
        US_TEMPLATE_ROUTINE(name_entry_ignore_input_802d37d8, no_effect<fn::name_entry_ignore_input_802d37d8>),
        US_TEMPLATE_ROUTINE(set_focus_item_image_a,
                            set_focus_item_image<fn::set_focus_item_image_a, 0x802D5238, 0x802D5A90, 0x802D51D8, 0x802D5AFC>),
        US_TEMPLATE_ROUTINE(set_focus_item_image_b,
                            set_focus_item_image<fn::set_focus_item_image_b, 0x802D52A4, 0x802D5AF0, 0x802D5298, 0x802D5B5C>),
        US_TEMPLATE_ROUTINE(set_name_screen_image_1, set_image_word_routine<fn::set_name_screen_image_1, 0x802D52EC>),
        US_TEMPLATE_ROUTINE(set_name_screen_image_2, set_image_word_routine<fn::set_name_screen_image_2, 0x802D52F8>),
        US_TEMPLATE_ROUTINE(set_name_screen_image_3, set_image_word_routine<fn::set_name_screen_image_3, 0x802D52D4>),
        US_TEMPLATE_ROUTINE(set_name_screen_image_4, set_image_word_routine<fn::set_name_screen_image_4, 0x802D52E0>),
        US_TEMPLATE_ROUTINE(mark_focus_item_palette_12, mark_focus_item_palette<fn::mark_focus_item_palette_12, 12, 14>),
        US_TEMPLATE_ROUTINE(mark_focus_item_palette_13, mark_focus_item_palette<fn::mark_focus_item_palette_13, 13, 15>),
        US_ROUTINE(start_focus_item_mark),
        US_ROUTINE(place_focus_item_sprite),
        US_ROUTINE(set_grid_page_digit),
        US_ROUTINE(init_key_grid_element),
        US_ROUTINE(init_name_entry_elements),
        US_ROUTINE(place_key_cursor),
        US_TEMPLATE_ROUTINE(key_cursor_start, answer_pulse_start<fn::key_cursor_start, fn::key_cursor_frame>),
        US_ROUTINE(key_cursor_frame),
        US_TEMPLATE_ROUTINE(name_cursor_start, answer_pulse_start<fn::name_cursor_start, fn::name_cursor_frame>),
        US_ROUTINE(name_cursor_frame),
        US_ROUTINE(create_name_title_sprite),
    };
    return {section, table};
}

} // namespace us::screens::s48
