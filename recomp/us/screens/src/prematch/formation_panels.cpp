// The formation editor's panels: the tests of the open item the display scripts branch on, the
// column of plate rows with its painted fields and marks, the information, formation and option
// lists, and the side-coloured frames that fade or change script with the editor's state.
#include "us_screens/routines.hpp"

#include "formation_display.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/match_setup.hpp"

namespace us::screens::s32 {
namespace {

namespace shared = frontend::shared;

// Display scripts call these routines to test the open item, set up a panel sprite or advance it.
// Setup routines take the sprite and its motion from the arguments, place or paint the sprite and
// return 0. Step routines take both from step_of, react to flag A bits and the screen state, and
// usually end with update. A row sprite carries its row number in its motion, and the list scrolls
// turn that number into an entry. Some values pass between routines through the single script
// register, so the routine that fills it must run just before the one that reads it. The table at
// the end ties each routine to its id.
constexpr int16_t row_column_x = -169;
constexpr uint32_t flag_a_list_down = 0x01, flag_a_list_up = 0x02, flag_a_page = 0x40;
constexpr uint32_t flag_a_option_cursor = 0x2000, flag_a_option_down = 0x800, flag_a_option_up = 0x1000;
// At scroll 10 row 7 shows formation 16, the last of the 17, and row 8 already wraps to formation
// 0.
constexpr uint8_t formation_list_last_scroll = 10;
constexpr uint8_t last_info_entry = 10;

// Item tests.

template <const routine_id& Id, uint8_t First, uint8_t Last, bool Working>
void item_test(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t item = screen_item(r);
    // The whole chain of tests is the condition of the 1 or 0. With First 7 and Last 8, item 8
    // answers 1 and item 9 answers 0; with Working set, the right item still answers 0 while the
    // screen state is 0.
    r.ret(item >= First && item <= Last && (!Working || screen_state(r) > 0) ? 1 : 0);
}

// Plate rows: the column at x -169, row b at the row's y; row 0 is the heading and is not painted.

sprite_motion callback_motion(const routine& r, uint32_t& sprite) {
    // The motion is returned and the sprite goes out through the reference, so callers must make
    // this call before they use their sprite variable, which holds 0 until then.
    const auto [s, motion] = r.args<uint32_t, sprite_motion>();
    sprite = s;
    return motion;
}

// The fields of one row line up because they all take their position from here; only the row
// number changes the y.
void place_row(const routine& r, uint32_t sprite, uint8_t b) {
    r.call(frontend::fn::set_fe_sprite_position, sprite, row_column_x, plate_row_y(r, b));
}

// Row 0 is still placed, but its number doubles as the visibility value, so it is hidden and the
// painter is skipped. Row 3 passes 3 as visibility and is then painted. The painter is a template
// argument, so each field differs only in the routine that draws it.
template <const routine_id& Id, const routine_id& Painter>
void slot_row_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    uint32_t sprite = 0;
    const uint8_t b = row_byte(callback_motion(r, sprite));
    place_row(r, sprite, b);
    r.call(shared::fn::set_sprite_visible, sprite, uint32_t{b});
    if (b != 0) {
        r.call(Painter.addr, sprite, 0);
    }
    r.ret(0);
}

// Unlike the other fields, row 0 is not hidden here: it gets a script of its own in place of the
// slot's state.
void slot_row_field_f(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_row_field_f);
    uint32_t sprite = 0;
    const uint8_t b = row_byte(callback_motion(r, sprite));
    place_row(r, sprite, b);
    if (b == 0) {
        r.call(frontend::fn::start_sprite_script, sprite, ram::row_zero_script);
    } else {
        r.call(shared::fn::refresh_slot_state_script, sprite, 0);
    }
    r.ret(0);
}

void slot_row_field_f_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_row_field_f_step);
    const sprite_step st = step_of(r);
    // Row 0 starts its script again on each call and leaves before update, so the rest of the step
    // applies to painted rows only.
    if (row_byte(st.motion) == 0) {
        r.call(frontend::fn::start_sprite_script, st.sprite, ram::row_zero_script);
        return;
    }
    // The state is repainted only while the trigger byte is 1. The trigger is only read here, so
    // several rows can react to the same one.
    if (data_byte(r, ram::toggle_b_trigger) == 1) {
        r.call(shared::fn::refresh_slot_state_script, st.sprite, 0);
    }
    update(r, st);
}

// The marker of a row: the slot's line while the side's first display toggle is not 1, else its
// option.
uint32_t marker_kind(const routine& r) {
    // There is one choice byte per side, side 1's lying one past side 0's. Only the value 1 gives
    // kind 0; 0 and 2 both give kind 1.
    return data_byte(r, shared::ram::badge_pair_choices + edited_side(r)) != 1 ? 1u : 0u;
}

// The first paint does not wait for a toggle trigger; later repaints come from
// slot_row_marker_step.
void slot_row_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_row_marker);
    uint32_t sprite = 0;
    const uint8_t b = row_byte(callback_motion(r, sprite));
    place_row(r, sprite, b);
    r.call(shared::fn::set_sprite_visible, sprite, uint32_t{b});
    if (b != 0) {
        r.call(fn::slot_marker_update, sprite, marker_kind(r));
    }
    r.ret(0);
}

void slot_row_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_row_marker_step);
    const sprite_step st = step_of(r);
    const uint8_t b = row_byte(st.motion);
    // Visibility is set from the row number on every step, before the early return, so a marker on
    // row 0 is hidden even though it gets no update.
    r.call(shared::fn::set_sprite_visible, st.sprite, uint32_t{b});
    if (b == 0) {
        return;
    }
    // The kind is worked out again at the moment of the toggle, so the marker changes between line
    // and option without the sprite being created anew.
    if (data_byte(r, ram::toggle_a_trigger) == 1) {
        r.call(fn::slot_marker_update, st.sprite, marker_kind(r));
    }
    update(r, st);
}

// This only shows and places the sprite; nothing is painted, and row 0 stays hidden.
void slot_row_place(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_row_place);
    uint32_t sprite = 0;
    const uint8_t b = row_byte(callback_motion(r, sprite));
    r.call(shared::fn::set_sprite_visible, sprite, uint32_t{b});
    place_row(r, sprite, b);
    r.ret(0);
}

void team_marker_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_marker_row);
    const sprite_record sprite = r.arg<sprite_record>();
    const team_record team = r.view<team_record>(::us::ram::setup_team_record(rdram));
    // The row comes from the team record and not from the sprite's motion. Zero means there is no
    // row to mark, so the draw state is cleared instead of the sprite being placed on the heading.
    const uint8_t m = team.designated_slot_4();
    if (m != 0) {
        place_row(r, sprite.addr(), m);
    } else {
        sprite.draw_state() = 0;
    }
    r.ret(0);
}

void release_row_blocks_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_row_blocks_step);
    r.call(shared::fn::release_sprite_blocks_if_flag, step_of(r).sprite);
}

// The information list (item 6, entries 1-10): the entry of row b under the list's scroll.
uint32_t info_scroll_entry(const routine& r, uint8_t b) {
    // The sum is cut to a signed byte so that it can fall below 1, and is then clamped, not
    // wrapped. Scroll 5 with row 3 gives entry 7; scroll 0 with row 0 gives -1 and becomes 1;
    // scroll 9 with row 3 gives 11 and becomes 10.
    const int32_t e = static_cast<int8_t>(ram::info_scroll(r.rdram()) + b - 1);
    return e < 1 ? 1u : e > last_info_entry ? uint32_t{last_info_entry} : uint32_t(e);
}

void info_row_palette_of_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_row_palette_of_register);
    const uint32_t sprite = r.arg<uint32_t>();
    // The entry is whatever the script register holds, cut to its low byte. For the option rows
    // register_option_of_row has to fill the register first.
    r.call(fn::set_info_row_palette, sprite, uint32_t(static_cast<uint8_t>(script_register(r))));
    r.ret(0);
}

void info_label_of_register(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_label_of_register);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(fn::set_info_label, sprite, uint32_t(static_cast<uint8_t>(script_register(r))));
    r.ret(0);
}

void place_info_row_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_info_row_entry);
    uint32_t sprite = 0;
    const uint8_t b = row_byte(callback_motion(r, sprite));
    // The palette follows the scrolled entry while the position follows the row, so scrolling
    // changes what a row shows and not where it stands.
    r.call(fn::set_info_row_palette, sprite, info_scroll_entry(r, b));
    r.call(fn::place_info_row, sprite, uint32_t{b});
    r.ret(0);
}

void info_label_of_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_label_of_row);
    uint32_t sprite = 0;
    const uint8_t b = row_byte(callback_motion(r, sprite));
    r.call(fn::set_info_label, sprite, info_scroll_entry(r, b));
    r.ret(0);
}

void info_page_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::info_page_step);
    const sprite_step st = step_of(r);
    // The page flag marks a change of level. Entering the selected level creates the page of the
    // entry under the cursor; any other level kills the current task's children, which takes an
    // open page away.
    if (flag_a(r, flag_a_page)) {
        if (screen_state(r) == selected_level) {
            // The table holds four-byte script addresses, so entry 3 is read at offset 12. The
            // index is cut to a byte before it is scaled.
            const uint32_t entry = r.call<uint32_t>(fn::info_list_index) & 0xFF;
            r.call(frontend::fn::create_sprite_task, data_word(r, ram::info_page_scripts + 4 * entry));
        } else {
            r.call(frontend::fn::kill_current_task_children);
        }
    }
    update(r, st);
}

bool info_item_working(const routine& r) { return screen_item(r) == 6 && screen_state(r) != 0; }

// This step can only hide: once the information item is left, nothing here shows the sprite again.
// show_outside_info_item_step sets both cases on every step.
void hide_in_info_item_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hide_in_info_item_step);
    const sprite_step st = step_of(r);
    if (info_item_working(r)) {
        r.call(engine::fn::hide_sprite, st.sprite);
    }
    update(r, st);
}

void show_outside_info_item_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_outside_info_item_step);
    const sprite_step st = step_of(r);
    r.call(info_item_working(r) ? engine::fn::hide_sprite : engine::fn::show_sprite, st.sprite);
    update(r, st);
}

// The formation list (item 1, 17 formations): row p shows the formation at scroll + p - 1,
// wrapping past either end of the list.
void place_formation_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_formation_row);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    const uint16_t p = motion.parameter();
    // The signed byte lets row 0 at scroll 0 come out as -1, which becomes formation 16. Scroll 10
    // with row 8 gives 17 and becomes 0. A single subtraction is enough only while the sum stays
    // below twice the formation count.
    int32_t f = static_cast<int8_t>(ram::list_scroll(rdram) + p - 1);
    if (f >= static_cast<int32_t>(formation_count)) {
        f -= formation_count;
    } else if (f < 0) {
        f = formation_count - 1;
    }
    // The y table holds two-byte values and is indexed by the row itself, so row 3 reads offset 6;
    // the formation shown does not affect the position.
    r.call(frontend::fn::set_fe_sprite_position, sprite, int16_t{387}, data_half(r, ram::formation_row_y + 2 * p));
    // The picture call gets only the sprite and the motion, so the formation has to be in the
    // script register before it is made.
    r.call(frontend::fn::set_script_register, static_cast<int16_t>(f));
    r.call(shared::fn::show_image_21_14_by_value, sprite, motion.addr());
    r.ret(0);
}

uint32_t cursor_row_value(const routine& r, uint8_t b) {
    // The called routine answers 0 for the row under the cursor; the result is turned round so
    // that the palette setters get 1 for that row and 0 for the others.
    return r.call<uint32_t>(fn::is_not_formation_cursor_row, uint32_t{b}) == 0 ? 1u : 0u;
}

void formation_row_palette_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_row_palette_step);
    const sprite_step st = step_of(r);
    r.call(fn::set_list_row_palette, st.sprite, cursor_row_value(r, row_byte(st.motion)));
    update(r, st);
}

void formation_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_row_step);
    const sprite_step st = step_of(r);
    // The scroll motion starts only on a step that sees a list flag, and down wins if both are
    // set. The palette below is set on every step, so the highlight follows the cursor even
    // without a scroll.
    if (flag_a(r, flag_a_list_down)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::formation_rows_in_script, 0);
    } else if (flag_a(r, flag_a_list_up)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::formation_rows_out_script, 0);
    }
    r.call(shared::fn::set_badge_palette_32, st.sprite, cursor_row_value(r, row_byte(st.motion)));
    update(r, st);
}

void formation_list_arrows_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_list_arrows_step);
    const sprite_step st = step_of(r);
    const uint8_t scroll = ram::list_scroll(rdram);
    // Three pictures cover the list's ends: 0 at the top, 1 at the last scroll and 2 anywhere
    // between, read at byte offsets 0, 4 and 8.
    const uint32_t at = scroll == 0 ? 0 : scroll == formation_list_last_scroll ? 1 : 2;
    r.call(engine::fn::set_sprite_word30, st.sprite, data_word(r, ram::formation_arrow_pictures + 4 * at));
    update(r, st);
}

void show_cursor_formation_plate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_cursor_formation_plate);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    // Scroll plus cursor row is the formation under the cursor, for example 4 + 2 = 6. There is no
    // wrap here, unlike in place_formation_row, so the cursor must stay within the list.
    r.call(frontend::fn::set_script_register, int16_t{static_cast<uint8_t>(ram::list_scroll(rdram) + ram::list_row(rdram))});
    r.call(shared::fn::show_image_21_14_by_value, sprite, motion);
    r.call(gfx2d::fn::set_sprite_palette, sprite, 32, 162);
    r.ret(0);
}

void cursor_formation_plate_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cursor_formation_plate_step);
    const sprite_step st = step_of(r);
    // The pak items set this flag when they return to the main menu or reload the slots after a
    // save or load; the plate is then repainted through its own setup routine.
    if (flag_a(r, flag_a_reloaded)) {
        r.call(fn::show_cursor_formation_plate, st.sprite, st.motion.addr());
    }
    fade_in(st.sprite, r);
    update(r, st);
}

// The option list (item 5).
void register_slot_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_slot_option);
    const uint8_t cursor = ram::slot_cursor(rdram);
    // The slot cursor can stand past the last slot, where there is no option to ask for, so 1 is
    // registered without calling get_slot_option.
    const uint32_t option = cursor < slots ? r.call<uint32_t>(fn::get_slot_option, uint32_t{cursor}) & 0xFF : 1u;
    r.call(frontend::fn::set_script_register, static_cast<int16_t>(option));
    r.ret(0);
}

// Row b's option: the option index + b - 1, wrapped once into the line's count.
void register_option_of_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::register_option_of_row);
    const auto [sprite, motion] = r.args<uint32_t, sprite_motion>();
    (void)sprite;
    const int32_t count = ram::option_count(rdram);
    // With 5 options, index 4 and row 2 give 5, which wraps to 0; index 0 and row 0 give -1, which
    // becomes 4. The signed byte is what makes the negative case visible.
    int32_t i = static_cast<int8_t>(ram::option_index(rdram) + row_byte(motion) - 1);
    if (i < 0) {
        i = count - 1;
    } else if (i >= count) {
        i -= count;
    }
    // The wrapped number is only a place in the slot's list, so it is turned into the option's
    // value before it goes into the register. The label and palette routines read that value, not
    // the place.
    const uint32_t value = r.call<uint32_t>(fn::option_value_for_slot, uint32_t(static_cast<uint8_t>(i))) & 0xFF;
    r.call(frontend::fn::set_script_register, static_cast<int16_t>(value));
    r.ret(0);
}

void option_label_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_label_row_step);
    const sprite_step st = step_of(r);
    // The label copies its parent's draw options on every step, so it follows whatever the row's
    // own sprite is doing.
    r.view<sprite_record>(st.sprite).draw_options() = parent_sprite(r, st.motion).draw_options();
    // Either a cursor move or a page change can alter the option on this row. The value is
    // registered immediately before the label is set, because other rows use the same register. If
    // both bits are set the work is done twice with the same result.
    for (const uint32_t bit : {flag_a_option_cursor, flag_a_page}) {
        if (flag_a(r, bit)) {
            r.call(fn::register_option_of_row, st.sprite, st.motion.addr());
            r.call(fn::info_label_of_register, st.sprite, st.motion.addr());
        }
    }
    if (flag_a(r, flag_a_option_down) || flag_a(r, flag_a_option_up)) {
        r.call(frontend::fn::start_sprite_script, st.sprite, ram::option_label_script);
    }
    update(r, st);
}

void option_row_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_row_step);
    const sprite_step st = step_of(r);
    for (const uint32_t bit : {flag_a_option_cursor, flag_a_page}) {
        if (flag_a(r, bit)) {
            r.call(fn::register_option_of_row, st.sprite, st.motion.addr());
            r.call(fn::info_row_palette_of_register, st.sprite, st.motion.addr());
        }
    }
    // The rows move in opposite directions and need separate scripts, with down taking precedence;
    // the label step above uses one script for both directions.
    if (flag_a(r, flag_a_option_down)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::option_rows_down_script, 0);
    } else if (flag_a(r, flag_a_option_up)) {
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::option_rows_up_script, 0);
    }
    // The rows are visible only in the editing state. This is set on every step, so leaving that
    // state hides them without any flag.
    r.call(screen_state(r) == editing ? engine::fn::show_sprite : engine::fn::hide_sprite, st.sprite);
    update(r, st);
}

void option_panel_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_panel_step);
    const sprite_step st = step_of(r);
    if (flag_a(r, flag_a_page)) {
        // The start point must be set before the slide script is started. The panel starts from x
        // 138 when editing begins and from x 227 otherwise, with y 59 in both cases.
        r.call(frontend::s17::fn::set_motion_start, st.motion.addr(), int16_t{screen_state(r) == editing ? int16_t{138} : int16_t{227}},
               int16_t{59});
        r.call(frontend::fn::start_sprite_motion_script, st.sprite, ram::panel_slide_script, 0);
    }
    // Visibility depends on the state alone, so below the selected level the panel is hidden even
    // if a slide has just been started.
    r.call(screen_state(r) < selected_level ? engine::fn::hide_sprite : engine::fn::show_sprite, st.sprite);
    update(r, st);
}

// Frames and fades.

void start_state_script(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_state_script);
    const uint32_t sprite = r.arg<uint32_t>();
    // Any side other than 0 uses the second script, which keeps the index within the pair. The
    // started byte is not touched here.
    r.call(frontend::fn::start_sprite_script, sprite, ram::state_2_scripts[frontend::ram::current_side(rdram) == 0 ? 0 : 1]);
    r.ret(0);
}

void state_script_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::state_script_step);
    const sprite_step st = step_of(r);
    const uint8_t state = screen_state(r);
    const uint32_t side = frontend::ram::current_side(rdram) == 0 ? 0 : 1;
    const mem_ref<uint8_t> started = ram::state_script_started(rdram);
    if (state == first_level) {
        // The started byte makes the script begin once on entering the first level instead of on
        // every step. It is one byte in memory, not one per sprite, so sprites running this step
        // share it.
        if (started == 0) {
            r.call(frontend::fn::start_sprite_script, st.sprite, ram::state_2_scripts[side]);
            started = 1;
        }
    } else if (state >= selected_level) {
        // From the selected level up the script is started on every step, and clearing the byte
        // lets the first level start its own script again on the way back. Any other state leaves
        // both the script and the byte alone.
        r.call(frontend::fn::start_sprite_script, st.sprite, ram::state_3_scripts[side]);
        started = 0;
    }
    update(r, st);
}

// The panels shown with the main menu and the list items fade in; those of the slot items fade
// out.
bool fades_in(const routine& r) {
    const uint8_t item = screen_item(r);
    // State 0 fades in whatever the item is. Once an item is being worked in, only 1 and 6 to 9
    // keep the panels, so items 2 to 5 fade them out.
    return screen_state(r) == 0 || item == 1 || (item >= 6 && item <= 9);
}

template <const routine_id& Id, bool Gated, uint8_t Top>
void fade_with_menu_items(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_step st = step_of(r);
    // In the gated version a cleared screen flag freezes the alpha where it is, but update still
    // runs.
    if (!Gated || shared::ram::shared_screen_flag(rdram) != 0) {
        const mem_ref<uint8_t> a = r.view<sprite_record>(st.sprite).alpha();
        if (fades_in(r)) {
            if (Top == 255) {
                // The limit is tested before adding, so the byte cannot wrap: 238 becomes 254, and
                // 239 or more goes straight to 255. A full fade from 0 takes 16 steps.
                a = static_cast<uint8_t>(a > 238 ? 255 : a + 16);
            } else {
                // The threshold 192 belongs to a Top of 208, as 192 + 16 = 208, and another Top
                // would need its own. An alpha already above 208, such as 240, drops to 208 in one
                // step.
                a = static_cast<uint8_t>(a < 192 ? a + 16 : Top);
            }
        } else {
            // Values up to 16 go straight to 0, which keeps the subtraction from wrapping to a
            // high alpha.
            a = static_cast<uint8_t>(a <= 16 ? 0 : a - 16);
        }
    }
    update(r, st);
}

} // namespace

routine_table formation_panel_routines() {
    // A routine in the unnamed namespace is reached from outside only through its row here. For
    // the templates, the id inside the angle brackets must match the name in the same row, since
    // the instance builds its routine context from that id. The table is static so that it
    // outlives this call.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(is_item_4_open, item_test<fn::is_item_4_open, 4, 4, false>),
        US_TEMPLATE_ROUTINE(is_item_4_open_b, item_test<fn::is_item_4_open_b, 4, 4, false>),
        US_TEMPLATE_ROUTINE(is_item_6_open, item_test<fn::is_item_6_open, 6, 6, false>),
        US_TEMPLATE_ROUTINE(is_pak_item_open, item_test<fn::is_pak_item_open, 7, 8, false>),
        US_TEMPLATE_ROUTINE(is_move_item_open, item_test<fn::is_move_item_open, 2, 3, false>),
        US_TEMPLATE_ROUTINE(is_item_2_working, item_test<fn::is_item_2_working, 2, 2, true>),
        US_TEMPLATE_ROUTINE(is_item_3_working, item_test<fn::is_item_3_working, 3, 3, true>),
        US_TEMPLATE_ROUTINE(is_item_4_working, item_test<fn::is_item_4_working, 4, 4, true>),
        US_TEMPLATE_ROUTINE(is_item_5_working, item_test<fn::is_item_5_working, 5, 5, true>),
        US_TEMPLATE_ROUTINE(slot_row_field_a, slot_row_field<fn::slot_row_field_a, shared::fn::refresh_slot_name_label>),
        US_TEMPLATE_ROUTINE(slot_row_field_b, slot_row_field<fn::slot_row_field_b, shared::fn::refresh_slot_position_icon>),
        US_TEMPLATE_ROUTINE(slot_row_field_d, slot_row_field<fn::slot_row_field_d, shared::fn::refresh_slot_attr1_badge>),
        US_TEMPLATE_ROUTINE(slot_row_field_e, slot_row_field<fn::slot_row_field_e, shared::fn::show_refresh_slot_value_badge>),
        US_TEMPLATE_ROUTINE(slot_row_field_g, slot_row_field<fn::slot_row_field_g, shared::fn::refresh_slot_tinted_badge>),
        US_ROUTINE(slot_row_field_f),
        US_ROUTINE(slot_row_field_f_step),
        US_ROUTINE(slot_row_marker),
        US_ROUTINE(slot_row_marker_step),
        US_ROUTINE(slot_row_place),
        US_ROUTINE(team_marker_row),
        US_ROUTINE(release_row_blocks_step),
        US_ROUTINE(info_row_palette_of_register),
        US_ROUTINE(info_label_of_register),
        US_ROUTINE(place_info_row_entry),
        US_ROUTINE(info_label_of_row),
        US_ROUTINE(info_page_step),
        US_ROUTINE(hide_in_info_item_step),
        US_ROUTINE(show_outside_info_item_step),
        US_ROUTINE(place_formation_row),
        US_ROUTINE(formation_row_palette_step),
        US_ROUTINE(formation_row_step),
        US_ROUTINE(formation_list_arrows_step),
        US_ROUTINE(show_cursor_formation_plate),
        US_ROUTINE(cursor_formation_plate_step),
        US_ROUTINE(register_slot_option),
        US_ROUTINE(register_option_of_row),
        US_ROUTINE(option_label_row_step),
        US_ROUTINE(option_row_step),
        US_ROUTINE(option_panel_step),
        US_ROUTINE(start_state_script),
        US_ROUTINE(state_script_step),
        US_TEMPLATE_ROUTINE(fade_with_menu_items, fade_with_menu_items<fn::fade_with_menu_items, false, 255>),
        US_TEMPLATE_ROUTINE(fade_with_menu_items_gated, fade_with_menu_items<fn::fade_with_menu_items_gated, true, 255>),
        US_TEMPLATE_ROUTINE(fade_with_menu_items_208, fade_with_menu_items<fn::fade_with_menu_items_208, false, 208>),
    };
    return {section, table};
}

} // namespace us::screens::s32
