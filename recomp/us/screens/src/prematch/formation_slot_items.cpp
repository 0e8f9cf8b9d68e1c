// The formation editor's slot items: moving one slot (item 2) or one line of slots (item 3) by
// the D-pad, setting the mark bit of slots (item 4) and choosing a slot's option byte (item 5).
// Each opens on no selection, selects with up and down, and works after A; the moves stay in the
// edit arrays until A stores them, the options go straight into the work copy.
#include "us_screens/routines.hpp"

#include <algorithm>

#include "../screen_input.hpp"
#include "formation_editor.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"

namespace us::screens::s32 {
namespace {

// The limits are not multiples of the steps, so the last step before a limit is shorter. From x =
// 0 six steps reach 54 and the seventh stops at 60; one step back then gives 51, off the earlier
// positions.
constexpr int32_t x_step = 9, y_step = 18;
constexpr int32_t x_limit = 60, y_limit = 300;
constexpr uint16_t pad_up = 0x0800, pad_down = 0x0400, pad_left = 0x0200, pad_right = 0x0100;
constexpr uint8_t mark_bit = 0x80;
// Despite the name, its use is in load_mark_grid, where slots of this line cannot be selected for
// a mark. Moving a line does not test it.
constexpr uint8_t unmovable_line = 3;
constexpr uint32_t grid_with_none = 12;
constexpr uint16_t dpad = 0x0F00;

constexpr uint32_t flag_a_level = 0x08;
// formation_pitch.cpp reads this bit as flag_a_line_mode to redraw the line sprites, the arrow and
// the marker.
constexpr uint32_t flag_a_mode = 0x8000;
constexpr uint32_t flag_a_options = 0x40;
constexpr uint32_t flag_a_slot_cursor = 0x2000000;
constexpr uint32_t flag_a_option_cursor = 0x2000;
// The next three values each include the flag_a_slot_cursor bit and add one of their own: 0x800
// for lowered, 0x1000 for raised and 0x1000000 for stored. A test for the slot cursor bit thus
// sees these changes too.
constexpr uint32_t flag_a_option_lowered = 0x2000800;
constexpr uint32_t flag_a_option_raised = 0x2001000;
constexpr uint32_t flag_a_option_stored = 0x3000000;
constexpr uint32_t flag_b_none = 0x10000;
constexpr uint32_t option_trigger = 6; // the second display toggle's one-frame trigger

// The role byte of slot i of the shown formation in the work copy; an empty record's preview
// has none.
uint8_t shown_role(const routine& r, uint32_t slot) {
    const uint8_t f = ram::shown_formation(r.rdram());
    // Checked before the formation is looked at, so a bad slot is caught even while an empty
    // record is shown.
    r.require_index(slot, slots, "formation slot");
    return f < formation_count ? work_entry(r, f, slot).role_byte().get() : uint8_t{0};
}

void add_slot_y(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_slot_y);
    const mem_ref<int16_t> y = r.at(ram::slot_y, r.arg<uint32_t>() & 0xFF);
    // The sum is made and limited in 32 bits and narrowed afterwards: 288 + 18 = 306 is stored as
    // 300.
    y = static_cast<int16_t>(std::min(int32_t{y} + y_step, y_limit));
}

void sub_slot_y(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sub_slot_y);
    const mem_ref<int16_t> y = r.at(ram::slot_y, r.arg<uint32_t>() & 0xFF);
    y = static_cast<int16_t>(std::max(int32_t{y} - y_step, -y_limit));
}

void add_slot_x(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_slot_x);
    const mem_ref<int16_t> x = r.at(ram::slot_x, r.arg<uint32_t>() & 0xFF);
    x = static_cast<int16_t>(std::min(int32_t{x} + x_step, x_limit));
}

void sub_slot_x(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sub_slot_x);
    const mem_ref<int16_t> x = r.at(ram::slot_x, r.arg<uint32_t>() & 0xFF);
    x = static_cast<int16_t>(std::max(int32_t{x} - x_step, -x_limit));
}

// A step of one direction, the other way round while the pitch is mirrored.
template <const routine_id& Id, const routine_id& Plain, const routine_id& Mirrored>
void step_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint32_t slot = r.arg<uint32_t>() & 0xFF;
    // Only the change of the stored coordinate is reversed. Up adds 18 to y on the plain pitch and
    // takes 18 away on the mirrored one, where the projection is turned round, so the slot still
    // goes the way the button points.
    r.call(ram::pitch_mirror(rdram) != 0 ? Mirrored : Plain, slot);
}

void move_slot_by_dpad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_slot_by_dpad);
    const uint32_t slot = r.arg<uint32_t>() & 0xFF;
    static constexpr std::pair<uint16_t, const routine_id*> steps[] = {
        {pad_up, &fn::step_slot_up}, {pad_down, &fn::step_slot_down}, {pad_right, &fn::step_slot_right}, {pad_left, &fn::step_slot_left}};
    // Each held direction takes its own step, so up and right together move the slot by 18 in y
    // and 9 in x in one call.
    for (const auto& [button, step] : steps) {
        if ((menu_buttons(r) & button) != 0) {
            r.call(*step, slot);
        }
    }
}

void get_slot_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_slot_line);
    r.ret(shown_role(r, r.arg<uint32_t>() & 0xFF) & line_mask);
}

void get_slot_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_slot_option);
    const uint32_t slot = r.arg<uint32_t>() & 0xFF;
    const uint8_t f = ram::shown_formation(rdram);
    r.require_index(slot, slots, "formation slot");
    // Reads the role code, a different field from the role byte behind get_slot_line. The cast
    // returns it as an unsigned byte, so a stored -1 comes back as 255.
    r.ret(f < formation_count ? static_cast<uint8_t>(work_entry(r, f, slot).role_code().get()) : uint8_t{0});
}

uint32_t slot_line(const routine& r, uint32_t slot) { return r.call<uint8_t>(fn::get_slot_line, slot); }

// Every slot but the goalkeeper's whose line is the line cursor's.
void move_line_by_dpad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_line_by_dpad);
    // The line cursor is a position in the menu and not a line code; the table translates it.
    const uint8_t line = r.at(ram::line_of_cursor, ram::line_cursor(rdram));
    for (uint32_t i = 1; i < slots; i++) {
        if (slot_line(r, i) == line) {
            // Every slot is limited on its own, so a line pushed against the edge can lose its
            // shape: slots at y 290 and 270 go to 300 and 288, and stepping back does not restore
            // the old distance.
            r.call(fn::move_slot_by_dpad, i);
        }
    }
}

void set_slot_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_slot_mark);
    const auto [slot, value] = r.args<uint8_t, uint8_t>();
    // The mark is changed in the slot_role array, while get_slot_line reads the role byte of the
    // work copy.
    const mem_ref<uint8_t> role = r.at(ram::slot_role, slot);
    const uint8_t before = role;
    // A value of 1 sets the bit and any other clears it; the remaining bits are kept, so 0x02
    // becomes 0x82 and back.
    role = static_cast<uint8_t>(value == 1 ? before | mark_bit : before & ~mark_bit);
    // Marking a slot that is already marked, or clearing an unmarked one, makes no sound.
    if (role != before) {
        r.call(frontend::fn::request_sound_257);
    }
}

// The slot grid in the menu grid, without the goalkeeper and the slots of the line that cannot
// be marked.
void load_mark_grid(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_mark_grid);
    // The grid has to be loaded before items are disabled, since loading fills the menu grid
    // afresh and would undo them.
    r.call(frontend::fn::load_menu_grid, ram::slot_grid, grid_with_none);
    r.call(frontend::fn::disable_menu_grid_items, int8_t{0}, int8_t{0});
    for (uint32_t i = 1; i < slots; i++) {
        if (slot_line(r, i) == unmovable_line) {
            r.call(frontend::fn::disable_menu_grid_items, int8_t(i), int8_t(i));
        }
    }
}

void line_option_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_option_value);
    const auto [line, index] = r.args<uint8_t, uint8_t>();
    r.require_index(line, 4, "slot line");
    r.require_index(index, 4, "option of a line");
    r.ret(r.at(ram::line_option_values, 4u * line + index).get());
}

void option_value_for_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_value_for_slot);
    const uint8_t index = r.arg<uint8_t>();
    // The line is found from the slot under the cursor, so the cursor must be on a slot when this
    // is called.
    const uint32_t line = slot_line(r, ram::slot_cursor(rdram));
    r.ret(r.call<uint8_t>(fn::line_option_value, line, index));
}

void load_option_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_option_count);
    // option_walk uses this count as the end of the list. It depends on the line of the cursor
    // slot, so it is loaded each time the list is opened.
    ram::option_count(rdram) = r.at(ram::line_option_counts, slot_line(r, ram::slot_cursor(rdram)));
}

void store_slot_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_slot_option);
    // The option index is a position in the list of the slot's line; what gets stored is the value
    // behind it, so index 0 can mean different values on different lines.
    const uint8_t value = r.call<uint8_t>(fn::option_value_for_slot, uint32_t{ram::option_index(rdram)});
    const uint8_t f = ram::shown_formation(rdram);
    // An empty record's preview has no entry in the work copy, so the choice is dropped.
    if (f < formation_count) {
        work_entry(r, f, ram::slot_cursor(rdram)).role_code() = static_cast<int8_t>(value);
    }
}

void set_move_repeat(const routine& r, uint16_t first_delay, uint16_t interval) {
    r.call(frontend::fn::set_input_repeat, dpad, first_delay, interval);
}

// A on a selection starts its move (with the quick repeat of the D-pad); A on a move ends it and
// stores the edit arrays.
void toggle_position_edit(uint8_t* rdram, recomp_context* ctx) {
    // The caller passes the cursor together with the value that means no selection, which lets
    // items 2 and 3 share this routine. With the cursor on that value, A starts nothing.
    const routine r(rdram, ctx, fn::toggle_position_edit);
    const auto [cursor, none] = r.args<uint8_t, uint8_t>();
    if (screen_state(r) == selected_level) {
        if (cursor != none) {
            set_move_repeat(r, 1, 1);
            const input_repeat_record input = r.at(::us::ram::input_repeat_records, edited_side(r));
            // Adds one bit to the input record of the edited side and keeps the others as they
            // are.
            input.flags() = static_cast<uint8_t>(input.flags() | input_no_stick_dpad);
            set_screen_state(r, editing);
            set_flag_a(r, flag_a_mode);
        }
    } else if (screen_state(r) == editing) {
        // Puts the ordinary repeat back in place of the quick one. cancel_move does the same, and
        // any new way out of a move must do so too, or the menu cursor would go on at the speed of
        // a move.
        set_dpad_repeat(r);
        // Stored before the state changes; until this call the new positions exist just in the
        // edit arrays.
        r.call(fn::store_formation_slots);
        set_screen_state(r, selected_level);
        set_flag_a(r, flag_a_mode);
    }
}

// How an item's up and down walk its cursor between no selection and a selection.
struct selection {
    global<uint8_t> cursor;
    uint32_t grid;
    // The cursor value that stands for no selection; walking onto it leads back to first_level.
    uint8_t none;
    // Raised on every step of the cursor, also when the level stays the same; 0 stands for no
    // flag.
    uint32_t first_flag_a; // before the move
    // This and flag_b are raised on a change of level and not on a plain step; 0 again stands for
    // none.
    uint32_t mode_flag_a;
    uint32_t flag_b;
};
constexpr selection slot_selection{ram::slot_cursor, ram::slot_grid, no_slot, flag_a_slot_cursor, flag_a_mode, flag_b_none};
constexpr selection line_selection{ram::line_cursor, ram::line_grid, no_line, 0, flag_a_mode, 0};
// Walks the menu grid and not the slot grid, because load_mark_grid disables the goalkeeper and
// the excluded line there. Item 4 must have loaded that grid before its cursor moves. The cursor
// itself is shared with item 2.
constexpr selection mark_selection{ram::slot_cursor, ::us::ram::menu_grid.addr, no_slot, flag_a_slot_cursor, 0, flag_b_none};

void set_flag_a_if(const routine& r, uint32_t bits) {
    if (bits != 0) {
        set_flag_a(r, bits);
    }
}
void set_flag_b_if(const routine& r, uint32_t bits) {
    if (bits != 0) {
        set_flag_b(r, bits);
    }
}

// The up handlers pass direction 0 and the down handlers 1.
void move_cursor(const routine& r, const global<uint8_t>& cursor, uint32_t grid, uint32_t direction) {
    const mem_ref<uint8_t> c = cursor(r.rdram());
    c = r.call<uint8_t>(frontend::fn::move_menu_cursor, c.get(), grid, direction);
}

// The change of level: to no selection, or from it to a selection.
void change_level(const routine& r, const selection& s, uint8_t level) {
    set_screen_state(r, level);
    set_flag_a_if(r, s.mode_flag_a);
    set_flag_b_if(r, s.flag_b);
    set_flag_a(r, flag_a_level);
}

// Returns whether the state was one of the selection's.
bool walk_selection(const routine& r, const selection& s, uint32_t direction) {
    const uint8_t state = screen_state(r);
    if (state != selected_level && state != first_level) {
        return false;
    }
    set_flag_a_if(r, s.first_flag_a);
    move_cursor(r, s.cursor, s.grid, direction);
    // Goes by the state from before the move. The first press enters selected_level wherever the
    // cursor lands, and a later press that lands on the none value goes back to first_level.
    if (state == first_level) {
        change_level(r, s, selected_level);
    } else if (s.cursor(r.rdram()) == s.none) {
        change_level(r, s, first_level);
    }
    return true;
}

void leave_selection(const routine& r, const selection& s) {
    // The cursor is set directly, not walked, so first_flag_a is not raised on this way out.
    s.cursor(r.rdram()) = s.none;
    change_level(r, s, first_level);
}

// B on a move drops it: the shown formation's slots come back from the work copy.
void cancel_move(const routine& r) {
    // Loading overwrites the edit arrays with the last stored positions. The cursor is not
    // touched, so the same slot or line stays selected.
    r.call(fn::load_formation_slots, uint32_t{ram::shown_formation(r.rdram())});
    set_dpad_repeat(r);
    set_screen_state(r, selected_level);
    set_flag_a(r, flag_a_mode);
}

template <const routine_id& Id, uint32_t Direction>
void slot_move_walk(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // walk_selection comes first and reports whether it used the press, so the press that makes a
    // selection does not move the slot as well. During a move Direction plays no part:
    // move_slot_by_dpad reads the held buttons itself.
    if (!walk_selection(r, slot_selection, Direction) && screen_state(r) == editing) {
        r.call(fn::move_slot_by_dpad, uint32_t{ram::slot_cursor(rdram)});
    }
}

template <const routine_id& Id, uint32_t Direction>
void line_move_walk(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Works as slot_move_walk does, but moves all slots of the chosen line.
    if (!walk_selection(r, line_selection, Direction) && screen_state(r) == editing) {
        r.call(fn::move_line_by_dpad);
    }
}

template <const routine_id& Id, uint32_t Direction>
void mark_walk(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The result is not needed: item 4 has no state for moving, and its marks change at once
    // through mark_slot.
    walk_selection(r, mark_selection, Direction);
}

void slot_move_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_move_a_handler);
    // Requested before any test, so A sounds even when nothing is selected and
    // toggle_position_edit then does nothing.
    r.call(frontend::fn::request_sound_256);
    r.call(fn::toggle_position_edit, uint32_t{ram::slot_cursor(rdram)}, uint32_t{no_slot});
}

void line_move_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_move_a_handler);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::toggle_position_edit, uint32_t{ram::line_cursor(rdram)}, uint32_t{no_line});
}

template <const routine_id& Id>
void slot_move_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Left and right have no meaning while a slot is being selected, so they act during a move
    // alone.
    if (screen_state(r) == editing) {
        r.call(fn::move_slot_by_dpad, uint32_t{ram::slot_cursor(rdram)});
    }
}

template <const routine_id& Id>
void line_move_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (screen_state(r) == editing) {
        r.call(fn::move_line_by_dpad);
    }
}

void slot_move_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slot_move_b_handler);
    // B goes back one level at a time: from a move to the selection, and from the selection to
    // none. On first_level nothing happens here.
    if (screen_state(r) == selected_level) {
        leave_selection(r, slot_selection);
    } else if (screen_state(r) == editing) {
        cancel_move(r);
    }
}

void line_move_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::line_move_b_handler);
    if (screen_state(r) == selected_level) {
        leave_selection(r, line_selection);
    } else if (screen_state(r) == editing) {
        cancel_move(r);
    }
}

void mark_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_b_handler);
    // Goes by the cursor and not by the state, so B with no slot selected raises no flags and
    // changes no level.
    if (ram::slot_cursor(rdram) != no_slot) {
        leave_selection(r, mark_selection);
    }
}

template <const routine_id& Id, uint8_t Value>
void mark_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t slot = ram::slot_cursor(rdram);
    // Without this test no_slot would be used as an index into the role array.
    if (slot != no_slot) {
        r.call(fn::set_slot_mark, uint32_t{slot}, uint32_t{Value});
    }
}

// Item 5: up and down walk the slots, or on an open option list the option index.
template <const routine_id& Id, uint32_t Direction>
void option_walk(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Does not use walk_selection, because this item raises flag_a_option_cursor on every cursor
    // step and has no mode flag.
    const uint8_t state = screen_state(r);
    if (state == first_level || state == selected_level) {
        set_flag_a(r, flag_a_slot_cursor);
        move_cursor(r, ram::slot_cursor, ram::slot_grid, Direction);
        if (state == first_level) {
            set_flag_b(r, flag_b_none);
            set_flag_a(r, flag_a_option_cursor);
            set_flag_a(r, flag_a_level);
            set_screen_state(r, selected_level);
            return;
        }
        // Walking off the slots closes the selection; the option flag below is raised in this case
        // as well.
        if (ram::slot_cursor(rdram) == no_slot) {
            set_screen_state(r, first_level);
            set_flag_b(r, flag_b_none);
            set_flag_a(r, flag_a_level);
        }
        set_flag_a(r, flag_a_option_cursor);
        return;
    }
    if (state != editing) {
        return;
    }
    const mem_ref<uint8_t> index = ram::option_index(rdram);
    // The list does not wrap. With 4 options the index stays within 0-3, and a press at either end
    // gives no sound and no flag. The end is compared in signed 32 bits, so a count of 0 gives -1
    // and allows no step.
    if (Direction == 0 && index > 0) {
        r.call(frontend::fn::request_sound_257);
        set_flag_a(r, flag_a_option_lowered);
        index = static_cast<uint8_t>(index - 1);
    } else if (Direction == 1 && int32_t{index} < int32_t{ram::option_count(rdram)} - 1) {
        r.call(frontend::fn::request_sound_257);
        set_flag_a(r, flag_a_option_raised);
        index = static_cast<uint8_t>(index + 1);
    }
}

void option_a_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_a_handler);
    r.call(frontend::fn::request_sound_256);
    if (screen_state(r) == selected_level) {
        // The list opens at its first entry, not at the option the slot has now, so pressing A
        // twice stores the first one.
        ram::option_index(rdram) = 0;
        r.call(fn::load_option_count);
        set_flag_a(r, flag_a_slot_cursor);
        set_flag_a(r, flag_a_options);
        set_screen_state(r, editing);
    } else if (screen_state(r) == editing) {
        set_flag_a(r, flag_a_option_stored);
        r.call(fn::store_slot_option);
        set_flag_a(r, flag_a_options);
        set_screen_state(r, selected_level);
        // Storing also sets this trigger and the edited side's badge byte below; leaving the list
        // with B touches neither.
        r.at(ram::change_bytes, option_trigger) = 1;
        r.span<uint8_t>(frontend::shared::ram::badge_pair_choices + edited_side(r), 1)[0] = 1;
    }
}

void option_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_b_handler);
    // From a selection B clears the cursor and goes to first_level.
    if (screen_state(r) == selected_level) {
        ram::slot_cursor(rdram) = no_slot;
        set_screen_state(r, first_level);
        set_flag_b(r, flag_b_none);
        set_flag_a(r, flag_a_options);
        set_flag_a(r, flag_a_level);
    } else if (screen_state(r) == editing) {
        // Leaves the list without storing, so the slot keeps its option. The index needs no reset,
        // as option_a_handler sets it to 0 at the next opening.
        set_screen_state(r, selected_level);
        set_flag_a(r, flag_a_options);
        set_flag_a(r, flag_a_slot_cursor);
    }
}

} // namespace

// Opposite directions list the same two coordinate routines in swapped order: up is add_slot_y
// then sub_slot_y, down the reverse. The first is for the plain pitch and the second for the
// mirrored one, so swapping a pair turns that button round on both. The side handlers come in
// pairs with separate ids and the same behaviour.
routine_table formation_slot_item_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(add_slot_y),
        US_ROUTINE(sub_slot_y),
        US_ROUTINE(add_slot_x),
        US_ROUTINE(sub_slot_x),
        US_TEMPLATE_ROUTINE(step_slot_up, step_slot<fn::step_slot_up, fn::add_slot_y, fn::sub_slot_y>),
        US_TEMPLATE_ROUTINE(step_slot_down, step_slot<fn::step_slot_down, fn::sub_slot_y, fn::add_slot_y>),
        US_TEMPLATE_ROUTINE(step_slot_right, step_slot<fn::step_slot_right, fn::add_slot_x, fn::sub_slot_x>),
        US_TEMPLATE_ROUTINE(step_slot_left, step_slot<fn::step_slot_left, fn::sub_slot_x, fn::add_slot_x>),
        US_ROUTINE(move_slot_by_dpad),
        US_ROUTINE(move_line_by_dpad),
        US_ROUTINE(get_slot_line),
        US_ROUTINE(get_slot_option),
        US_ROUTINE(set_slot_mark),
        US_ROUTINE(load_mark_grid),
        US_ROUTINE(line_option_value),
        US_ROUTINE(option_value_for_slot),
        US_ROUTINE(load_option_count),
        US_ROUTINE(store_slot_option),
        US_ROUTINE(toggle_position_edit),
        US_ROUTINE(slot_move_a_handler),
        US_ROUTINE(slot_move_b_handler),
        US_TEMPLATE_ROUTINE(slot_move_up_handler, slot_move_walk<fn::slot_move_up_handler, 0>),
        US_TEMPLATE_ROUTINE(slot_move_down_handler, slot_move_walk<fn::slot_move_down_handler, 1>),
        US_TEMPLATE_ROUTINE(slot_move_side_handler, slot_move_side<fn::slot_move_side_handler>),
        US_TEMPLATE_ROUTINE(slot_move_side_handler_1, slot_move_side<fn::slot_move_side_handler_1>),
        US_ROUTINE(line_move_a_handler),
        US_ROUTINE(line_move_b_handler),
        US_TEMPLATE_ROUTINE(line_move_up_handler, line_move_walk<fn::line_move_up_handler, 0>),
        US_TEMPLATE_ROUTINE(line_move_down_handler, line_move_walk<fn::line_move_down_handler, 1>),
        US_TEMPLATE_ROUTINE(line_move_side_handler, line_move_side<fn::line_move_side_handler>),
        US_TEMPLATE_ROUTINE(line_move_side_handler_1, line_move_side<fn::line_move_side_handler_1>),
        US_ROUTINE(mark_b_handler),
        US_TEMPLATE_ROUTINE(mark_up_handler, mark_walk<fn::mark_up_handler, 0>),
        US_TEMPLATE_ROUTINE(mark_down_handler, mark_walk<fn::mark_down_handler, 1>),
        US_TEMPLATE_ROUTINE(mark_clear_handler, mark_slot<fn::mark_clear_handler, 0>),
        US_TEMPLATE_ROUTINE(mark_set_handler, mark_slot<fn::mark_set_handler, 1>),
        US_ROUTINE(option_a_handler),
        US_ROUTINE(option_b_handler),
        US_TEMPLATE_ROUTINE(option_up_handler, option_walk<fn::option_up_handler, 0>),
        US_TEMPLATE_ROUTINE(option_down_handler, option_walk<fn::option_down_handler, 1>),
    };
    return {section, table};
}

} // namespace us::screens::s32
