// The hub menu on screen (section 62): the tasks that create its sprites, the steps that open,
// drive and close it, the input step that turns buttons into cursor moves and one choice, and
// the sprite-script callbacks that build and draw the rows.
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/hub_menu.hpp"
#include "us_expansion/routines.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t career_section = 62;

// Added to the row position from the layout: a row at 100, 40 puts its sprite at 120, 41.
constexpr int16_t row_x_offset = 20;
constexpr int16_t row_y_offset = 1;
constexpr uint16_t item_image_group = 82;
constexpr uint8_t item_palette_bank = 113;
// Palette numbers for a row without and with a special state.
constexpr uint8_t plain_palette = 0x40;
constexpr uint8_t variant_palette = 0x41;
// This item has no picture of its own in the rows and borrows that of item 46.
constexpr uint16_t pictured_item = 98;
constexpr uint16_t pictured_as = 46;
// A state of -1 read as an unsigned byte.
constexpr uint8_t no_variant = 255;

// Codes 2 to 5 are the four directions. code_a is 0, so a zero code means a choice and not an idle
// pad.
enum menu_code : uint8_t { code_a = 0, code_b = 1, code_up = 2, code_right = 5 };

// What the choosing button does with the action under the cursor.
enum class action_group { open_level, choose_and_close, choose_and_wait, back, none };

// Decides how the menu behaves, not what the action does. The open_level numbers must match the
// cases of func_8041B164_ovl_519050, or a level would open on an old list.
action_group group_of(uint16_t action) {
    switch (action) {
    case 0: case 2: case 3: case 5: case 26: case 37:
        return action_group::open_level;
    // After these the menu waits and comes back where it was, so whatever carries them out has to
    // set the resume byte.
    case 4: case 21: case 33: case 35:
        return action_group::choose_and_wait;
    case menu::back:
        return action_group::back;
    case 1: case 22: case 23: case 24: case 25: case 36: case 98:
        return action_group::choose_and_close;
    default:
        break;
    }
    // Gaps in the ranges count as none: 34 and 46 close nothing and open nothing.
    if ((action >= 6 && action <= 20) || (action >= 27 && action <= 32) || (action >= 38 && action <= 45)) {
        return action_group::choose_and_close;
    }
    return action_group::none;
}

void next_step(const routine& r, const routine_id& step) { r.call(frontend::fn::set_next_step, step); }

// Runs `then` after the sprite's motion script or command script has ended.
void after_motion(const routine& r, const routine_id& then) {
    // The step to continue with is saved first; the waiting step then runs until the motion has
    // ended and goes on to it.
    r.call<void>(frontend::fn::set_saved_step, then.addr);
    next_step(r, frontend::fn::wait_motion_end);
}
void after_script(const routine& r, const routine_id& then) {
    r.call<void>(frontend::fn::set_saved_step, then.addr);
    next_step(r, frontend::fn::wait_command_end);
}

void play_motion(const routine& r, const sprite_record& s, uint32_t script) {
    r.call(frontend::fn::start_sprite_motion_script, s.addr(), script, uint32_t{0});
}

// Signed halfwords as stored in the layout, before the row offset is added.
struct row_position {
    int16_t x, y;
};

// The layout on show: its cursor grid and the position of a row.
uint32_t layout_on_show(const routine& r) { return current_hub_menu(r).layout(menu::on_show); }
row_position position_of_row(const routine& r, uint32_t row) {
    // The second word of a layout points to the rows' x and y pairs, four bytes each, so row 3 is
    // at offset 12. The first word is the cursor grid.
    const uint32_t positions = r.span<uint32_t>(layout_on_show(r) + 4, 1)[0];
    const mem_span<int16_t> xy = r.span<int16_t>(positions + 4 * row, 2);
    return {xy[0], xy[1]};
}
// Used for both the row sprites and the cursor, so they stay lined up with each other.
void place_at_row(const routine& r, uint32_t sprite, uint32_t row) {
    const row_position p = position_of_row(r, row);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{p.x} + row_x_offset, int32_t{p.y} + row_y_offset);
}

// Runs once: it creates the sprite and then rests on a step that does nothing, so no second one is
// made.
void menu_sprite_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_sprite_task);
    r.call(frontend::fn::create_sprite_task, ram::menu_sprite_definition);
    next_step(r, fn::idle_step_8041A434);
}

void menu_frame_task(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::menu_frame_task);
    r.call(frontend::fn::create_sprite_task, ram::menu_frame_definition);
    next_step(r, fn::idle_step_8041B670);
}

// Resting steps of the two creating tasks. They set no next step, so the tasks stay there.
void idle_step_8041A434(uint8_t*, recomp_context*) {}
void idle_step_8041B670(uint8_t*, recomp_context*) {}

void step_menu_closed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_menu_closed);
    const stage_sprite s = step_sprite(r);
    // Stays closed until open_hub_menu has shown a list, which makes the layout nonzero.
    if (layout_on_show(r) != 0) {
        // The menu opens at the top level on its first row, whatever level it was closed from.
        r.call(fn::clear_menu_levels);
        play_motion(r, s.sprite, ram::menu_open_motion);
        r.call(frontend::fn::create_child_sprite_ordered, s.sprite.addr(), s.motion.addr(), ram::menu_rows_child);
        // Input starts after the opening motion, by way of the description step.
        after_motion(r, fn::step_menu_show_text);
    }
    s.end_frame();
}

// Entered after each opening and each change of level, so the text matches the item under the
// cursor before input is read.
void step_menu_show_text(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_menu_show_text);
    r.call(fn::start_item_description);
    next_step(r, fn::func_8041AED0_ovl_519050);
}

void start_item_description(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_item_description);
    // Item and action are both needed: the item picks the usual script and the action is asked for
    // a special state.
    const uint16_t item = r.call<uint16_t>(fn::get_cursor_item);
    const uint16_t action = r.call<uint16_t>(fn::get_cursor_action);
    r.call(fn::start_script, r.call<uint32_t>(fn::get_menu_item_script, static_cast<int16_t>(item), action));
}

// One frame of the menu's input. The buttons count only while neither the message log nor the
// info panel holds them.
void func_8041AED0_ovl_519050(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8041AED0_ovl_519050);
    const stage_sprite s = step_sprite(r);
    uint16_t pad = r.call<uint16_t>(fn::get_pad_a19c);
    // A nonzero result from either call is taken as that view leaving the buttons free.
    const bool log_free = r.call<uint32_t>(fn::log_view_blocked) != 0;
    const bool panel_free = r.call<uint32_t>(fn::info_panel_blocked) != 0;
    if (!log_free || !panel_free) {
        // The frame still runs to its end with an empty pad, so the sprite goes on being updated.
        pad = 0;
    }
    const uint8_t code = r.call<uint8_t>(frontend::s17::fn::map_pad_to_menu_code6, pad);
    const hub_menu m = current_hub_menu(r);
    if (code == code_a) {
        r.call(frontend::fn::request_sound_310);
        const uint16_t action = r.call<uint16_t>(fn::get_cursor_action);
        // Stored before the group is known. For a level-opening action, loading the new list
        // clears it again.
        m.choice() = action;
        switch (group_of(action)) {
        case action_group::open_level:
            // The list is loaded before the level changes, and the script that follows then shows
            // the list of the new level.
            r.call(fn::func_8041B164_ovl_519050, action);
            r.call(fn::enter_menu_level);
            r.call(frontend::fn::start_sprite_script, s.sprite.addr(), ram::menu_level_script);
            after_script(r, fn::step_menu_show_text);
            return;
        case action_group::choose_and_close:
            // The done byte waits for step_menu_finish, so the choice is not handed over before
            // the closing motion ends.
            play_motion(r, s.sprite, ram::menu_close_motion);
            after_motion(r, fn::step_menu_finish);
            return;
        case action_group::choose_and_wait:
            // Here the choice is handed over at once, while the menu is still closing. The record
            // is not reset, which keeps the level and cursor for the return.
            r.call(fn::set_menu_done, uint8_t{1});
            // Clears the 1 left by an earlier panel, which would otherwise bring the menu back at
            // once.
            r.call(fn::set_menu_resume, uint8_t{0});
            play_motion(r, s.sprite, ram::menu_close_motion);
            next_step(r, fn::step_menu_wait_resume);
            return;
        case action_group::back:
            r.call(fn::leave_sub_menu, s.sprite.addr());
            return;
        case action_group::none:
            break;
        }
    } else if (code == code_b) {
        // At the top level this button does nothing and the frame ends normally.
        if (m.level() != 0) {
            r.call(fn::leave_sub_menu, s.sprite.addr());
            return;
        }
    } else if (code >= code_up && code <= code_right) {
        // Shifts codes 2 to 5 to directions 0 to 3.
        r.call(fn::move_menu_cursor_dir, static_cast<int8_t>(code - code_up));
    }
    s.end_frame();
}

void move_menu_cursor_dir(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_menu_cursor_dir);
    const int8_t direction = r.arg<int8_t>();
    const hub_menu m = current_hub_menu(r);
    // Kept to tell a real move from one that leaves the cursor in place.
    const uint8_t old = m.cursor();
    const uint32_t grid = r.span<uint32_t>(layout_on_show(r), 1)[0];
    m.cursor() = static_cast<uint8_t>(r.call<int8_t>(frontend::fn::move_menu_cursor_snd311, old, grid, direction));
    // The text restarts just when the row changed, so pushing without moving does not start it
    // over.
    if (m.cursor() != old) {
        r.call(fn::start_item_description);
    }
}

void leave_sub_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_sub_menu);
    const uint32_t sprite = r.arg<uint32_t>();
    // The level must change before the script starts, as the script shows the list by the level it
    // finds.
    r.call(fn::leave_menu_level);
    r.call(frontend::fn::start_sprite_script, sprite, ram::menu_level_script);
    after_script(r, fn::step_menu_show_text);
}

// After the closing motion the rows go, the record is reset and the choice is handed over.
void step_menu_finish(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_menu_finish);
    r.call(frontend::fn::kill_current_task_children);
    // The reset zeroes the layout, so step_menu_closed waits for a new list instead of opening
    // again. The choice survives it and is handed over on the next line.
    r.call(fn::reset_hub_menu);
    r.call(fn::set_menu_done, uint8_t{1});
    next_step(r, fn::step_menu_closed);
}

// The menu comes back where it was once the screen says the chosen action has finished.
void step_menu_wait_resume(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_menu_wait_resume);
    const stage_sprite s = step_sprite(r);
    // The byte stays 1 after this; the next choice that waits clears it.
    if (current_hub_menu(r).resume() == 1) {
        play_motion(r, s.sprite, ram::menu_open_motion);
        after_motion(r, fn::step_menu_show_text);
    }
    s.end_frame();
}

void step_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_menu_cursor);
    const stage_sprite s = step_sprite(r);
    // Placed anew each frame, so the cursor sprite follows the record without being told of a
    // move.
    r.call(fn::place_menu_cursor, s.sprite.addr());
    s.end_frame();
}

void place_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_menu_cursor);
    place_at_row(r, r.arg<uint32_t>(), current_hub_menu(r).cursor());
}

void show_current_menu_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_current_menu_list);
    // Level 0 shows list 1 and level 1 shows list 2; anything higher shows list 3.
    const uint8_t level = current_hub_menu(r).level_copy();
    r.call(level == 0 ? fn::show_menu_list_1 : level == 1 ? fn::show_menu_list_2 : fn::show_menu_list_3);
    r.ret(0);
}

// One row sprite per entry before the terminator, each at its row's position.
void create_menu_rows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_menu_rows);
    const stage_sprite s = script_sprite(r);
    const hub_menu m = current_hub_menu(r);
    // Relies on the terminator that loading guarantees; the loop has no other limit.
    for (uint16_t row = 0; m.item(menu::on_show, row) != menu::end_item; row++) {
        // The row number travels as the child's parameter, from which init_menu_row finds its
        // item.
        const uint32_t child = r.call<uint32_t>(frontend::fn::create_child_sprite_ordered_param, s.sprite.addr(),
                                                s.motion.addr(), ram::menu_row_definition, row);
        // A result of 0 is no sprite to place, and the loop goes on with the next row.
        if (child != 0) {
            place_at_row(r, child, row);
        }
    }
    r.ret(0);
}

void init_menu_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_menu_row);
    const stage_sprite s = script_sprite(r);
    // The item comes from the list on show, so that list must be in place before the rows are
    // created.
    const uint16_t item = r.call<uint16_t>(fn::get_row_item, static_cast<int16_t>(s.motion.parameter().get()));
    r.call(fn::set_row_image, s.sprite.addr(), item);
    r.call(fn::set_row_palette, s.sprite.addr(), item);
    r.ret(0);
}

// Used for picture and palette alike, so item 98 looks like item 46 in both.
uint16_t shown_item(uint16_t item) { return item == pictured_item ? pictured_as : item; }

void set_row_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_row_image);
    const auto [sprite, item] = r.args<uint32_t, uint16_t>();
    // One byte for each item gives the image number: item 98 reads the byte at offset 46.
    const uint8_t entry = r.span<uint8_t>(ram::menu_item_images + shown_item(item), 1)[0];
    r.call(engine::fn::set_sprite_image, sprite, item_image_group, uint16_t{entry});
}

void set_row_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_row_palette);
    const auto [sprite, item] = r.args<uint32_t, uint16_t>();
    // Asked with the item here, whereas get_menu_item_script asks with the action.
    const uint8_t v = r.call<uint8_t>(fn::get_special_item_state, shown_item(item));
    // Any state other than 255 gets the variant palette, whichever state it is.
    r.call(gfx2d::fn::set_sprite_palette, sprite, item_palette_bank, v == no_variant ? plain_palette : variant_palette);
}

} // namespace

routine_table menu_sprite_routines() {
    // The task, step and callback routines are local to this file and are reached through these
    // entries.
    static constexpr routine_entry table[] = {
        US_ROUTINE(menu_sprite_task),
        US_ROUTINE(idle_step_8041A434),
        US_ROUTINE(move_menu_cursor_dir),
        US_ROUTINE(start_item_description),
        US_ROUTINE(step_menu_cursor),
        US_ROUTINE(place_menu_cursor),
        US_ROUTINE(init_menu_row),
        US_ROUTINE(set_row_image),
        US_ROUTINE(set_row_palette),
        US_ROUTINE(show_current_menu_list),
        US_ROUTINE(create_menu_rows),
        US_ROUTINE(step_menu_closed),
        US_ROUTINE(step_menu_finish),
        US_ROUTINE(step_menu_show_text),
        US_ROUTINE(func_8041AED0_ovl_519050),
        US_ROUTINE(step_menu_wait_resume),
        US_ROUTINE(leave_sub_menu),
        US_ROUTINE(menu_frame_task),
        US_ROUTINE(idle_step_8041B670),
    };
    return {career_section, table};
}

} // namespace us::expansion
