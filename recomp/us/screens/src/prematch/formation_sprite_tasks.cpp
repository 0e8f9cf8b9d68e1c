// The formation editor's sprite tasks and script callbacks of its lists and dialogs: the option
// list's arrow, the information list (rows, cursor bar, labels, page picture, arrows), the record
// rows' names and arrow, the yes/no cursors of the pak items and of the defaults item, the
// defaults panel, the main menu's labels and plates, the slot plate with its panel, and the
// fixed picture of the screen.
#include "us_screens/routines.hpp"

#include "formation_display.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/gfx2d.hpp"
#include "us_common/match_setup.hpp"

namespace us::screens::s32 {
namespace {

namespace shared = frontend::shared;

// Each mask is a single separate bit, so two can be joined in one test: info_scroll_script_task
// passes 0x10 | 0x20 = 0x30 to cover both directions with one call.
constexpr uint32_t flag_a_info_down = 0x10, flag_a_info_up = 0x20, flag_a_page = 0x40;
constexpr uint32_t flag_a_records_down = 0x80, flag_a_records_up = 0x100, flag_a_records_reload = 0x400;
constexpr uint32_t flag_a_slot_moved = 0x08, flag_a_slot_plate = 0x2000000;
constexpr uint8_t save_item = 7, load_item = 8, options_item = 5;
constexpr uint8_t yes_no_no = 1;
constexpr uint32_t no_image = 25, yes_image = 26;
constexpr uint16_t info_highlight_order = 320;
constexpr uint8_t fixed_layer = 10;
constexpr int16_t opaque = 255;
// The defaults item's yes/no cursor (0 yes, 1 no), on the front end's shared menu cursor.
constexpr const global<uint8_t>& confirm_cursor = shared::ram::menu_cursor;

// A picture of a three-way table: the first, the last or a middle position.
void set_arrow_picture(const routine& r, uint32_t sprite, uint32_t table, uint32_t position) {
    // The table holds one 4-byte word per position, so position 2, the middle picture, is read at
    // table + 8. Callers must pass 0 for the first, 1 for the last and 2 for the rest.
    r.call(engine::fn::set_sprite_word30, sprite, data_word(r, table + 4 * position));
}

// Only the low byte of the index is kept. The tasks below store the last drawn entry in a byte,
// and the mask makes the comparison with that byte valid.
uint32_t info_entry(const routine& r) { return r.call<uint32_t>(fn::info_list_index) & 0xFF; }

// One body serves several registered routines. The id names the routine being run, and the state
// in which the sprite shows is fixed at compile time; the table at the end instantiates it for
// editing and for selected_level.
template <const routine_id& Id, uint8_t State>
void show_in_state_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    show_if(r, st.sprite, screen_state(r) == State);
    update(r, st);
}

// The option list (item 5): its arrow at the first, the last or a middle option.
void option_arrow_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_arrow_task);
    const sprite_step st = step_of(r);
    const uint8_t index = ram::option_index(rdram);
    // The test for the first option comes before the test for the last, so a list with a single
    // option gets position 0. With five options, index 0 gives 0, index 4 gives 1, and indexes 1
    // to 3 give 2. The addition is done in int, so index 255 does not wrap to 0.
    const uint32_t position = index == 0 ? 0 : index + 1 == ram::option_count(rdram) ? 1 : 2;
    show_if(r, st.sprite, screen_state(r) == editing);
    set_arrow_picture(r, st.sprite, ram::option_arrow_pictures, position);
    update(r, st);
}

// The information list (item 6).

void info_page_image_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_page_image_task);
    const sprite_step st = step_of(r);
    const uint32_t chain = element_chain(r, st.motion);
    // The page flag ends this picture: its element chain is freed and the task asks to be ended.
    // The return matters, because the code below would otherwise build an image on the chain just
    // freed.
    if (flag_a(r, flag_a_page)) {
        r.call(frontend::fn::free_block_chain, chain);
        r.call(frontend::fn::end_current_task);
        return;
    }
    // Two lookups lead to the image. The base address is itself read from memory, the word for the
    // entry gives the address of that entry's own page table, and the word for the page gives the
    // image. Entry 3, page 2 reads the word at base + 12, then the word at that address + 8.
    const uint32_t entry_pages = data_word(r, ram::information_page_images(rdram) + 4 * info_entry(r));
    const uint32_t image = data_word(r, entry_pages + 4 * uint32_t{ram::info_page(rdram)});
    // The element is set up again on each run that gets this far, with the page number freshly
    // read, so a new page appears without any change test.
    r.call(scene3d::fn::init_element_with_image, chain, 176, 58, 9, image);
    update(r, st);
}

// Either scroll direction restarts the same script; the direction itself makes no difference here,
// unlike in info_list_panel_task.
void info_scroll_script_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_scroll_script_task);
    const sprite_step st = step_of(r);
    if (flag_a(r, flag_a_info_down | flag_a_info_up)) {
        r.call(frontend::fn::start_sprite_script, st.sprite, ram::info_scroll_script);
    }
    update(r, st);
}

void info_row_highlight_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_row_highlight_callback);
    const auto [sprite, motion] = r.args<sprite_record, sprite_motion>();
    // Row parameters count from 1 while info_row counts from 0, hence the + 1: cursor row 0
    // matches the sprite with parameter 1. The matching row gets the fixed sort key 320.
    if (motion.parameter() == ram::info_row(rdram) + 1) {
        r.call(engine::fn::set_sprite_sort_key, sprite.addr(), info_highlight_order);
    } else {
        // The other rows sort by their vertical position, which also undoes the fixed key once the
        // cursor has left a row. The key is unsigned, so a negative y would turn into a large one:
        // -1 becomes 65535.
        sprite.sort_key() = static_cast<uint16_t>(motion.y());
    }
    r.ret(0);
}

void info_child_sprite_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_child_sprite_callback);
    const auto [sprite, motion] = r.args<sprite_record, sprite_motion>();
    // The script is shared by several rows, but only the one with parameter 6 gets the extra child
    // sprite. The child is created with the parent's own motion record.
    if (motion.parameter() == 6) {
        r.call(frontend::fn::create_child_sprite_ordered, sprite.addr(), sprite.motion_record().get(), ram::info_child_row_script);
    }
    r.ret(0);
}

void info_list_panel_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_list_panel_task);
    const sprite_step st = step_of(r);
    show_if(r, st.sprite, screen_state(r) == list_level);
    // Down is tested first, so if both scroll flags were set in one run, only the down motion
    // would start.
    if (flag_a(r, flag_a_info_down)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::info_panel_down_script, 0);
    } else if (flag_a(r, flag_a_info_up)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::info_panel_up_script, 0);
    }
    // This is a separate test and not a further else, so a page switch is handled even in a run
    // that also scrolls, and its motion is then started last. The page flag accompanies closing as
    // well as opening, so the state test limits this motion to the opening.
    if (flag_a(r, flag_a_page) && screen_state(r) == selected_level) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::info_panel_page_script, 0);
    }
    update(r, st);
}

// Shared by the callback, which applies it without any condition, and by info_cursor_task, which
// applies it only after a change of entry.
void colour_info_cursor(const routine& r, uint32_t sprite, uint32_t entry) {
    r.call(fn::set_info_colour, sprite, entry);
    // The colour follows the list entry, but the height follows the visible row, since scrolling
    // can change the entry while the bar stays on its row. The heights are 2-byte values, so row 3
    // is read at offset 6.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{182}, data_half(r, ram::info_cursor_y + 2 * uint32_t{ram::info_row(r.rdram())}));
}

void info_row_colour_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_row_colour_callback);
    const uint32_t sprite = r.arg<uint32_t>();
    colour_info_cursor(r, sprite, info_entry(r));
    r.ret(0);
}

// The cursor bar: a page opening freezes it on the page picture, closing returns it to the list.
void info_cursor_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_cursor_task);
    const sprite_step st = step_of(r);
    const uint32_t entry = info_entry(r);
    // The flag only says that a switch happened; the state tells which way it went. In any state
    // other than these two, the picture and info_page_open stay as they were.
    if (flag_a(r, flag_a_page)) {
        const uint8_t state = screen_state(r);
        if (state == list_level) {
            ram::info_page_open(rdram) = 0;
            r.call(engine::fn::set_sprite_word30, st.sprite, ram::info_cursor_list_picture);
            r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::info_cursor_list_script, 0);
        } else if (state == selected_level) {
            ram::info_page_open(rdram) = 1;
            r.call(engine::fn::set_sprite_word30, st.sprite, ram::info_cursor_page_picture);
            r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::info_cursor_page_script, 0);
        }
    }
    // This test must come after the switch above, because info_page_open may have changed in this
    // very run. In the run that opens a page the bar is already left alone, and in the run that
    // closes it the bar can follow the list again.
    if (ram::info_page_open(rdram) == 0 && entry != ram::last_info_cursor_entry(rdram)) {
        colour_info_cursor(r, st.sprite, entry);
    }
    // The cast loses nothing, as info_entry has already cut the value to 8 bits.
    ram::last_info_cursor_entry(rdram) = static_cast<uint8_t>(entry);
    update(r, st);
}

// Sets the label at once, without comparing it with the last one; later changes are picked up by
// info_label_task.
void info_label_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_label_callback);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(fn::set_info_label, sprite, info_entry(r));
    r.ret(0);
}

void info_label_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_label_task);
    const sprite_step st = step_of(r);
    const uint32_t entry = info_entry(r);
    // The label is set again only when the entry differs from the one stored by the previous run.
    // The fade below is outside this test and is stepped on each run.
    if (entry != ram::last_info_label(rdram)) {
        r.call(fn::set_info_label, st.sprite, entry);
    }
    ram::last_info_label(rdram) = static_cast<uint8_t>(entry);
    fade_in(st.sprite, r);
    update(r, st);
}

// Indexes into block_release_flags. The set, clear and release routines registered at the end of
// this code must use the same index for the same group of sprites, or one group's flag would
// release the other's blocks.
constexpr uint32_t slot_release = 0, info_release = 1;

// One body for the slot and the information release routines, which differ only in the index they
// test. The tasks call them through their routine ids with the sprite as the argument.
template <const routine_id& Id, uint32_t Flag>
void release_blocks_if_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    release_blocks_if(r, r.arg<uint32_t>(), ram::block_release_flags, Flag);
}

// Does the same as the show_in_info_list_task version of page_switch_visibility_task, and in
// addition checks the information release flag before the sprite's update.
void info_list_visibility_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_list_visibility_task);
    const sprite_step st = step_of(r);
    show_on_list_switch(r, st.sprite, flag_a_page, true);
    r.call(fn::release_blocks_if_info_flag, st.sprite);
    update(r, st);
}

// The last template argument chooses the direction: true for a sprite that belongs to the list,
// false for one that belongs to the opened page. Visibility is handled through the page flag, as
// in info_list_visibility_task.
template <const routine_id& Id, bool ShownInList>
void page_switch_visibility_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    show_on_list_switch(r, st.sprite, flag_a_page, ShownInList);
    update(r, st);
}

void info_mode_image_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_mode_image_task);
    const sprite_step st = step_of(r);
    // The picture is chosen only on a page switch and then stays until the next one. A return to
    // the list selects id 43, and any other state selects id 48.
    if (flag_a(r, flag_a_page)) {
        r.call(engine::fn::set_sprite_by_id, st.sprite, screen_state(r) == list_level ? 43u : 48u);
    }
    update(r, st);
}

void info_scroll_arrow_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_scroll_arrow_task);
    const sprite_step st = step_of(r);
    const uint8_t scroll = ram::info_scroll(rdram);
    show_if(r, st.sprite, screen_state(r) == list_level);
    // The ends of this list are scroll values 1 and 6, not 0 as in the record list. Values 2 to 5
    // take the middle picture, and so would any value outside the range.
    set_arrow_picture(r, st.sprite, ram::info_arrow_pictures, scroll == 1 ? 0 : scroll == 6 ? 1 : 2);
    update(r, st);
}

void set_info_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_info_colour);
    const auto [sprite, e] = r.args<uint32_t, uint32_t>();
    // Each entry has three consecutive bytes, passed on in red, green, blue order. Entry 4 is read
    // at offsets 12, 13 and 14. The mask keeps the offset within 256 entries whatever the upper
    // bits of the argument hold.
    const uint32_t at = ram::info_entry_colours + 3 * (e & 0xFF);
    r.call(engine::fn::set_sprite_rgb, sprite, uint32_t{data_byte(r, at)}, uint32_t{data_byte(r, at + 1)}, uint32_t{data_byte(r, at + 2)});
}

// The record rows of the pak items (7 and 8).

void pak_row_update_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_row_update_task);
    update(r, step_of(r));
}

void is_not_pak_cursor_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_not_pak_cursor_row);
    const uint32_t row = r.arg<uint32_t>() & 0xFF;
    // The row argument counts from 1 and record_row from 0, so record_row 2 matches argument 3.
    // Note the sense of the result: 0 means the row is under the cursor, 1 means it is not. The
    // sum is made in 32 bits, so it cannot wrap, and argument 0 never matches.
    r.ret(row != uint32_t{ram::record_row(rdram)} + 1u ? 1 : 0);
}

void pak_row_name_refresh(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_row_name_refresh);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint8_t row = row_byte(motion);
    // The row is turned into a record, and the record into a formation id, of which the low byte
    // is used. The id must be in the script register before the next call, which receives only the
    // sprite and its motion.
    r.call(frontend::fn::set_script_register, r.call<uint32_t>(fn::pak_record_formation_id, record_of_row(r, row)) & 0xFF);
    r.call(shared::fn::show_image_21_14_by_value, sprite, motion.addr());
    // The table steps 4 bytes per row although only a 2-byte height is read: row 2 is at offset 8.
    // The horizontal position is the same for all rows.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{389}, data_half(r, ram::record_name_y + 4 * uint32_t{row}));
    r.ret(0);
}

void pak_row_name_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_row_name_task);
    const sprite_step st = step_of(r);
    // At most one of the three actions runs, with scrolling ahead of reloading. A reload calls the
    // refresh routine directly with this sprite and motion, while scrolling starts a motion
    // script.
    if (flag_a(r, flag_a_records_down)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::record_names_down_script, 0);
    } else if (flag_a(r, flag_a_records_up)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::record_names_up_script, 0);
    } else if (flag_a(r, flag_a_records_reload)) {
        r.call(fn::pak_row_name_refresh, st.sprite, st.motion.addr());
    }
    // The routine answers "is not the cursor row", so 0 is turned into true here. The palette is
    // set on each run, 1 for the row under the cursor and 0 for the others, so it follows the
    // cursor without a change flag.
    const bool cursor_row = r.call<uint32_t>(fn::is_not_pak_cursor_row, uint32_t{row_byte(st.motion)}) == 0;
    r.call(shared::fn::set_badge_palette_32, st.sprite, cursor_row ? 1u : 0u);
    update(r, st);
}

void pak_scroll_arrow_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_scroll_arrow_task);
    const sprite_step st = step_of(r);
    const uint8_t scroll = ram::record_scroll(rdram);
    // Scroll 0 is the first position and 11 the last; 1 to 10 take the middle picture.
    set_arrow_picture(r, st.sprite, ram::record_arrow_pictures, scroll == 0 ? 0 : scroll == 11 ? 1 : 2);
    update(r, st);
}

// The yes/no cursors: the picture changes only when the cursor does.
void draw_yes_no(const routine& r, uint32_t sprite, uint8_t cursor, const global<uint8_t>& last) {
    // Cursor value 1 selects picture 26 and any other value picture 25. Each caller passes its own
    // remembered value, so a change of the pak cursor does not count as drawn for the defaults
    // cursor, or the other way round.
    redraw_on_change(r, sprite, cursor, last, cursor == yes_no_no ? yes_image : no_image);
}

void pak_confirm_cursor_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_confirm_cursor_task);
    const sprite_step st = step_of(r);
    const uint8_t item = screen_item(r);
    const uint8_t state = screen_state(r);
    // The load item shows the cursor only while editing, the save item in selected_level as well.
    // For any other item neither branch runs and the visibility is left as it was.
    if (item == load_item) {
        show_if(r, st.sprite, state == editing);
    } else if (item == save_item) {
        show_if(r, st.sprite, state == selected_level || state == editing);
    }
    const uint8_t cursor = ram::pak_confirm_cursor(rdram);
    draw_yes_no(r, st.sprite, cursor, ram::last_pak_confirm_cursor);
    // This is the fallback position, and it must come first, because the cases below overwrite it.
    // It remains in force where none of them applies, for example for the load item outside the
    // editing state.
    r.call(frontend::fn::set_fe_sprite_position, st.sprite, int16_t{200}, int16_t{0});
    const bool no = cursor == yes_no_no;
    // The position depends on item, state and cursor. With cursor 1, load while editing gives
    // (211, 2), save in selected_level gives (213, 0) and save while editing gives (213, 10). Any
    // other cursor value moves each of these 13 to the left.
    if (item == load_item && state == editing) {
        r.call(frontend::fn::set_fe_sprite_position, st.sprite, int16_t(no ? 211 : 198), int16_t{2});
    } else if (item == save_item && state == selected_level) {
        r.call(frontend::fn::set_fe_sprite_position, st.sprite, int16_t(no ? 213 : 200), int16_t{0});
    } else if (item == save_item && state == editing) {
        r.call(frontend::fn::set_fe_sprite_position, st.sprite, int16_t(no ? 213 : 200), int16_t{10});
    }
    update(r, st);
}

// The three choices' icons by the row parameter.
void choice_icon_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_icon_callback);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    set_choice_icon(r, sprite, motion.parameter(), 21);
    r.ret(0);
}

// The defaults item (9): its cursor coloured by choice, its panel and its yes/no cursor.
void defaults_cursor_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_cursor_task);
    const sprite_step st = step_of(r);
    colour_choice_cursor(r, st.sprite, ram::defaults_choice(rdram), 5, ram::defaults_choice_y);
    update(r, st);
}

void defaults_panel_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_panel_task);
    const sprite_step st = step_of(r);
    show_state_wording(r, st, ram::defaults_entry_confirm, ram::defaults_entry_plain, ram::defaults_entry_after_match);
    r.call(shared::fn::release_sprite_blocks_if_flag, st.sprite);
    update(r, st);
}

void defaults_confirm_cursor_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::defaults_confirm_cursor_task);
    const sprite_step st = step_of(r);
    show_if(r, st.sprite, screen_state(r) == selected_level);
    // The value drawn is the front end's shared menu cursor, not a variable of this item alone.
    // The picture is kept up to date even while the state hides the sprite, so it is right when
    // the sprite appears.
    draw_yes_no(r, st.sprite, confirm_cursor(rdram), ram::last_confirm_cursor);
    update(r, st);
}

// The main menu: item i's label and plate, redrawn in the frames where the cursor moved.
bool menu_cursor_changed(const routine& r) { return r.at(ram::change_bytes, 0) == 1; }

void menu_label_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_label_callback);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    // The picture depends only on the item's parameter, so it is set once here; item 3 reads the
    // word at offset 12. When the cursor moves, menu_label_task restarts the label's script and
    // leaves the picture alone.
    r.call(engine::fn::set_sprite_word30, sprite, data_word(r, ram::menu_label_pictures + 4 * uint32_t{motion.parameter()}));
    start_menu_label_script(r, sprite, motion);
    r.ret(0);
}

void menu_label_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_label_task);
    const sprite_step st = step_of(r);
    if (menu_cursor_changed(r)) {
        start_menu_label_script(r, st.sprite, st.motion);
    }
    update(r, st);
}

void menu_item_plate_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_item_plate_callback);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    set_menu_plate_palette(r, sprite, motion);
    // The plate's place is fixed by its item number, with 2 bytes per item in the table. Only the
    // palette depends on the cursor, so menu_item_plate_task repeats the line above but not this
    // one.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{381}, data_half(r, ram::menu_plate_y + 2 * uint32_t{motion.parameter()}));
    r.ret(0);
}

void menu_item_plate_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_item_plate_task);
    const sprite_step st = step_of(r);
    if (menu_cursor_changed(r)) {
        set_menu_plate_palette(r, st.sprite, st.motion);
    }
    // Outside the cursor test on purpose of timing: the alpha is stepped on each run, while the
    // palette changes only with the cursor.
    r.call(shared::fn::step_sprite_alpha_by_flag, st.sprite);
    update(r, st);
}

// The slot plate: the shared player plate of the cursor slot, kept in the task's words.
constexpr uint16_t plate_player_changed = 0x02, plate_option_value = 0x05;

void init_slot_plate_callback(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_slot_plate_callback);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    // The panel's address is stored in a local word of the task that owns the motion.
    // slot_plate_task reads the same word on each run, so this callback has to run before that
    // task first uses the plate.
    r.view<fe_task>(motion.owner_task()).local(plate_local) = r.call<uint32_t>(shared::fn::create_player_panel, 0, 128, 80);
    r.ret(0);
}

bool slot_plate_items(uint8_t item) { return item == 2 || item == 4 || item == options_item; }

void slot_plate_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_plate_task);
    const auto [task_addr, sprite] = r.args<fe_task, uint32_t>();
    const sprite_step st = step_of(r);
    // This word holds the address stored by init_slot_plate_callback. It is used below without a
    // test for zero.
    const uint32_t plate = task_addr.local(plate_local);
    if (flag_a(r, flag_a_slot_plate)) {
        r.call(fn::fill_slot_plate, plate, uint32_t{ram::slot_cursor(rdram)});
    }
    // The first byte of the plate is its display mode. The reference is written below: the shared
    // mode for the items that use the plate, 0 for the others.
    const mem_ref<uint8_t> mode = r.span<uint8_t>(plate, 1)[0];
    if (slot_plate_items(screen_item(r))) {
        mode = shared::ram::plate_display_mode(rdram);
        // The slide starts only when the slot cursor moved and one of the plate's items is
        // current. Without a slot under the cursor the plate goes to its rest place, otherwise to
        // its place beside the slots.
        if (flag_a(r, flag_a_slot_moved)) {
            r.call(ram::slot_cursor(rdram) == no_slot ? fn::move_slot_plate_to_rest : fn::move_slot_plate_to_slot, sprite);
        }
    } else {
        mode = 0;
    }
    draw_plate(r, task_addr, st, plate);
}

// One body for both destinations, which differ only in the table of places given as a template
// argument.
template <const routine_id& Id, uint32_t Places>
void move_slot_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t sprite = r.arg<uint32_t>();
    // Each screen item has 4 bytes in the table, two 2-byte coordinates. Item 5 is read at offsets
    // 20 and 22.
    const uint32_t at = Places + 4 * uint32_t{screen_item(r)};
    const uint32_t motion = r.view<sprite_record>(sprite).motion_record();
    // The coordinates are put into the motion record before the script is started, so that the
    // slide begins with the values for the current item.
    r.call(frontend::s17::fn::set_motion_start, motion, data_half(r, at), data_half(r, at + 2));
    r.call(frontend::fn::start_sprite_motion_script, sprite, ram::plate_slide_script, 0);
}

void slot_panel_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_panel_task);
    const sprite_step st = step_of(r);
    r.call(fn::release_blocks_if_slot_flag, st.sprite);
    update(r, st);
}

void slot_panel_move_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_panel_move_task);
    const sprite_step st = step_of(r);
    if (flag_a(r, flag_a_slot_moved)) {
        // The horizontal value is 0 when no slot is under the cursor and 288 otherwise. As in
        // move_slot_plate, it is set before the motion script starts.
        r.call(frontend::s17::fn::set_motion_start, st.motion.addr(), int16_t(ram::slot_cursor(rdram) == no_slot ? 0 : 288), int16_t{0});
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::panel_slide_script, 0);
    }
    update(r, st);
}

// The plate of the cursor slot: its player, attributes and option; the option value under the
// option cursor while the option item edits.
void fill_slot_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_slot_plate);
    const auto [plate, slot_word] = r.args<uint32_t, uint32_t>();
    const uint32_t slot = slot_word & 0xFF;
    // The highest byte written below is at 0x15, so 0x16 bytes cover all the fields. A new field
    // beyond that needs a larger size here.
    r.require(plate, 0x16);
    // With a slot number outside the range, the player, attributes and option of the last valid
    // slot stay in the plate. The option value further down is handled in either case.
    if (slot < slots) {
        const uint32_t side = edited_side(r);
        const uint32_t player = r.call<uint32_t>(engine::fn::get_player_by_lineup_slot_b, side, slot);
        r.span<uint32_t>(plate + 0x08, 1)[0] = player;
        r.span<uint32_t>(plate + 0x0C, 1)[0] = r.call<uint32_t>(engine::fn::get_lineup_player_attr_block, side, slot);
        // This is an address inside the player's data, 24 bytes past its start, not a copy, so it
        // must be renewed together with the player pointer.
        r.span<uint32_t>(plate + 0x10, 1)[0] = player + 24;
        r.call(shared::fn::or_half_2, plate, uint32_t{plate_player_changed});
        r.span<uint8_t>(plate + 0x14, 1)[0] = static_cast<uint8_t>(r.call<uint32_t>(fn::get_slot_option, slot));
    }
    // The two bits in 0x05 are set only while the options item is being edited. Otherwise the mask
    // 0xFFFA, the 16-bit complement of 0x05, clears just those two and keeps the player bit 0x02:
    // 0x07 becomes 0x02.
    if (screen_state(r) == editing && screen_item(r) == options_item) {
        r.call(shared::fn::or_half_2, plate, uint32_t{plate_option_value});
        r.span<uint8_t>(plate + 0x15, 1)[0] = static_cast<uint8_t>(r.call<uint32_t>(fn::option_value_for_slot, uint32_t{ram::option_index(rdram)}));
    } else {
        r.call(shared::fn::mask_half_2, plate, uint32_t{0xFFFA});
    }
}

// The screen's fixed picture, drawn on layer 10 at full alpha.
void fixed_element_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fixed_element_task);
    const sprite_step st = step_of(r);
    r.view<sprite_record>(st.sprite).layer() = fixed_layer;
    // The layer is written in two places, the sprite record and byte 6 of its element chain, and
    // the two must agree. Both are written on each run before the update.
    r.span<uint8_t>(element_chain(r, st.motion) + 6, 1)[0] = fixed_layer;
    r.view<gfx2d_global>(::us::ram::gfx2d_global_addr).scale(3) = opaque;
    engine::ram::layer_b_alpha(rdram) = opaque;
    update(r, st);
}

} // namespace

// The table connects each routine id with its body. For a template, the id in the template
// arguments must be the one being registered, since the body passes it to its routine object. The
// table is static, so it still exists after the function has returned.
routine_table formation_sprite_task_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(show_in_state4_task, show_in_state_task<fn::show_in_state4_task, editing>),
        US_ROUTINE(option_arrow_task),
        US_TEMPLATE_ROUTINE(show_in_state3_task, show_in_state_task<fn::show_in_state3_task, selected_level>),
        US_ROUTINE(info_page_image_task),
        US_ROUTINE(info_scroll_script_task),
        US_ROUTINE(info_row_highlight_callback),
        US_ROUTINE(info_child_sprite_callback),
        US_ROUTINE(info_list_panel_task),
        US_ROUTINE(info_row_colour_callback),
        US_ROUTINE(info_cursor_task),
        US_ROUTINE(info_label_callback),
        US_ROUTINE(info_label_task),
        US_ROUTINE(info_list_visibility_task),
        US_TEMPLATE_ROUTINE(show_in_info_list_task, page_switch_visibility_task<fn::show_in_info_list_task, true>),
        US_TEMPLATE_ROUTINE(hide_in_info_list_task, page_switch_visibility_task<fn::hide_in_info_list_task, false>),
        US_TEMPLATE_ROUTINE(hide_in_info_list_task_1, page_switch_visibility_task<fn::hide_in_info_list_task_1, false>),
        US_ROUTINE(info_mode_image_task),
        US_ROUTINE(info_scroll_arrow_task),
        US_TEMPLATE_ROUTINE(set_info_release_flag, set_block_release_flag<fn::set_info_release_flag, ram::block_release_flags, info_release, 1>),
        US_TEMPLATE_ROUTINE(clear_info_release_flag, set_block_release_flag<fn::clear_info_release_flag, ram::block_release_flags, info_release, 0>),
        US_TEMPLATE_ROUTINE(release_blocks_if_info_flag, release_blocks_if_flag<fn::release_blocks_if_info_flag, info_release>),
        US_ROUTINE(set_info_colour),
        US_ROUTINE(pak_row_update_task),
        US_ROUTINE(is_not_pak_cursor_row),
        US_ROUTINE(pak_row_name_refresh),
        US_ROUTINE(pak_row_name_task),
        US_ROUTINE(pak_scroll_arrow_task),
        US_ROUTINE(pak_confirm_cursor_task),
        US_ROUTINE(choice_icon_callback),
        US_ROUTINE(defaults_cursor_task),
        US_ROUTINE(defaults_panel_task),
        US_ROUTINE(defaults_confirm_cursor_task),
        US_ROUTINE(menu_label_callback),
        US_ROUTINE(menu_label_task),
        US_ROUTINE(menu_item_plate_callback),
        US_ROUTINE(menu_item_plate_task),
        US_ROUTINE(init_slot_plate_callback),
        US_ROUTINE(slot_plate_task),
        US_TEMPLATE_ROUTINE(move_slot_plate_to_rest, move_slot_plate<fn::move_slot_plate_to_rest, ram::slot_plate_rest>),
        US_TEMPLATE_ROUTINE(move_slot_plate_to_slot, move_slot_plate<fn::move_slot_plate_to_slot, ram::slot_plate_at_slot>),
        US_TEMPLATE_ROUTINE(release_blocks_if_slot_flag, release_blocks_if_flag<fn::release_blocks_if_slot_flag, slot_release>),
        US_ROUTINE(slot_panel_task),
        US_ROUTINE(slot_panel_move_task),
        US_TEMPLATE_ROUTINE(set_slot_release_flag, set_block_release_flag<fn::set_slot_release_flag, ram::block_release_flags, slot_release, 1>),
        US_TEMPLATE_ROUTINE(clear_slot_release_flag, set_block_release_flag<fn::clear_slot_release_flag, ram::block_release_flags, slot_release, 0>),
        US_ROUTINE(fill_slot_plate),
        US_ROUTINE(fixed_element_task),
    };
    return {section, table};
}

} // namespace us::screens::s32
