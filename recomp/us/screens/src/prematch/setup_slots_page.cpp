// The formation set-up screen's slots page: six slots, each one of the team's 21 formations or
// empty. A slot is filled from a 2 x 3 window over a 22-entry value list or exchanged with
// another slot; when slots use custom formations, leaving asks once whether the four custom
// slots should be assigned from the 16 custom formations of the save data, with a preview.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "setup_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s37 {
namespace {

// Sub-states of the page (`menu_level_1`).
constexpr uint8_t on_done = 2, on_slot = 3, choosing = 4, ask_finish = 5, ask_assign = 6, custom_grid = 7,
                  custom_list = 8, assign_question = 9;
// Values 17 up to 17 + custom_slots - 1 stand for the custom slots: with four of them, 17 to 20.
// Values below 17 never trigger the custom question.
constexpr uint8_t first_custom_value = 17;
constexpr uint8_t yes = 0, no = 1;
// The value window: 3 rows of 2 over 22 entries (scroll 0-8); the custom list 5 rows over 16.
constexpr uint8_t window_cells = 6, window_last_scroll = 8, list_rows = 5, list_last_scroll = 11;
// Frame counts handed to wait_frames_then through after(): 10 frames once a value is placed or
// exchanged, 3 before the first look at the full notice's end flag, 96 while the mismatch notice
// is up.
constexpr int16_t settle_wait = 10, notice_wait = 3, mismatch_wait = 96;
// Flag-A bits for the page's sprites.
constexpr uint32_t flag_cursor = 0x500, flag_choose = 0x100, flag_scroll_up = 0x120, flag_scroll_down = 0x140,
                   flag_mode = 0x200, flag_assigned = 0x04, flag_swapped = 0x08, flag_question = 0x80000,
                   flag_back_to_done = 0x400, flag_custom_assigned = 0x8000, flag_list_row = 0x48000,
                   flag_list_up = 0x50000, flag_list_down = 0x60000;
// Flag-B bits: the custom question's panels, the slot panel, and the full notice's end.
constexpr uint32_t flag_b_question = 0x1000, flag_b_question_2 = 0x2000, flag_b_slots = 0x200, flag_b_notice_done = 0x800;

bool is_custom_value(uint8_t v) { return v >= first_custom_value && v < first_custom_value + ram::custom_slots; }

// Yields a reference into game memory, so assigning to sub(r) changes the page's state at once and
// a later sub(r) in the same handler reads the new value.
mem_ref<uint8_t> sub(const routine& r) { return state(r); }
bool in_page(const routine& r, uint8_t lo, uint8_t hi) { return sub(r) >= lo && sub(r) <= hi; }

// Queues a step and returns; the sub-state is left as it was, so it is the queued step that must
// move the page on and hand control back to the frame.
void after(const routine& r, const routine_id& step, int16_t frames) {
    r.call(frontend::fn::wait_frames_then, step, frames);
}

// Takes the snapshot that slots_ready_to_leave compares against. It must run after that test:
// taken earlier, every slot would match its own copy and a changed custom slot would go unnoticed.
void save_slot_values(const routine& r) {
    for (uint32_t i = 0; i < ram::slots; i++) {
        r.at(ram::fs_saved_slot_values, i) = r.at(ram::fs_slot_values, i).get();
    }
}

// Flags each custom slot whose value appears in at least one of the six slots.
// custom_tags_mismatch reads these flags, so they have to be fresh before the question opens.
void mark_custom_slots_used(const routine& r) {
    for (uint32_t j = 0; j < ram::custom_slots; j++) {
        uint8_t used = 0;
        for (uint32_t i = 0; i < ram::slots; i++) {
            // The OR keeps a hit from an earlier slot, so a value held by two slots still gives 1
            // and a later non-match does not clear it.
            used |= r.at(ram::fs_slot_values, i) == r.at(ram::custom_values, j) ? 1 : 0;
        }
        r.at(ram::fs_custom_used, j) = used;
    }
}

// Prepares the grid for picking an exchange partner. The done item and the slot being exchanged
// are disabled after the load, since neither is a valid partner.
void load_swap_grid(const routine& r) {
    r.call(frontend::fn::load_menu_grid, ram::slot_grid, uint8_t{done_item + 1});
    r.call(frontend::fn::disable_menu_grid_items, done_item, done_item);
    const uint8_t c = ram::fs_slot_cursor(r.rdram());
    r.call(frontend::fn::disable_menu_grid_items, c, c);
}

// Swaps the bytes at the slot cursor and the swap cursor in one array. The values and the options
// are separate arrays, so a caller has to run this on both to keep a slot's options with its
// value.
void exchange(const routine& r, const global_array<uint8_t, ram::slots>& bytes) {
    const uint32_t a = ram::fs_slot_cursor(r.rdram()), b = ram::fs_swap_cursor(r.rdram());
    const uint8_t held = r.at(bytes, a);
    r.at(bytes, a) = r.at(bytes, b).get();
    r.at(bytes, b) = held;
}

// Zero-based entry under the highlight: scroll 0-11 plus row 0-4 gives 0-15. For example, scroll
// 11 and row 4 give 15, the last of the 16.
uint8_t custom_list_index(const routine& r) {
    return static_cast<uint8_t>(ram::fs_custom_list_scroll(r.rdram()) + ram::fs_custom_list_cursor(r.rdram()));
}

// The highlighted custom entry's tag and its 11 records into the preview.
void preview_highlighted_entry(const routine& r) { preview_custom_entry(r, custom_list_index(r)); }

// Directions are 0 up, 1 down, 2 left and 3 right, as the vertical and horizontal handlers pass
// them.
void move_custom_slot_cursor(const routine& r, uint8_t direction) {
    ram::fs_custom_slot_cursor(r.rdram()) =
        r.call<uint8_t>(frontend::fn::move_menu_cursor, ram::fs_custom_slot_cursor(r.rdram()).get(),
                        ram::custom_slot_grid, direction);
}

// The end of the custom question: back on the done item with the question's panels closed.
void finish_custom_question(const routine& r) {
    // Reached from A on ask_finish, either directly or after the mismatch notice.
    // fs_custom_checked stays 1, so the next A on the done item leaves the page unless a custom
    // value has changed since the snapshot.
    ram::fs_mismatch_notice(r.rdram()) = 0;
    flag_a(r, flag_question);
    flag_a(r, flag_back_to_done);
    ram::fs_slot_cursor(r.rdram()) = done_item;
    sub(r) = on_done;
    flag_b(r, flag_b_question);
    flag_b(r, flag_b_slots);
    flag_b(r, flag_b_question_2);
}

void to_state(const routine& r, uint8_t s) {
    sub(r) = s;
    flag_a(r, flag_question);
}

void slots_on_a(const routine& r) {
    uint8_t* rdram = r.rdram();
    // States outside 2-9 are dropped before the sound is requested, which also means the switch's
    // default can be nothing but assign_question.
    if (!in_page(r, on_done, assign_question)) {
        return;
    }
    r.call(frontend::fn::request_sound_256);
    switch (sub(r)) {
    case on_done:
        // Ready means no slot holds a custom value, or the question was already asked and the
        // custom values still match the snapshot. Otherwise the question opens and this press does
        // not leave.
        if (slots_ready_to_leave(r)) {
            save_slot_values(r);
            mark_empty_slot_options(r);
            back_to_top_menu(r);
        } else {
            ram::fs_custom_checked(rdram) = 1;
            save_slot_values(r);
            ram::fs_custom_busy(rdram) = 1;
            ram::fs_input_lock_script(rdram) = 1;
            mark_custom_slots_used(r);
            sub(r) = ask_finish;
            flag_b(r, flag_b_question);
            flag_b(r, flag_b_question_2);
        }
        break;
    case on_slot:
        flag_a(r, flag_choose);
        // The grid has to be loaded and its items disabled before the neighbour search, which
        // starts from the current slot and reads that grid to place the swap cursor.
        if (ram::fs_swap_mode(rdram) == 1) {
            load_swap_grid(r);
            ram::fs_swap_cursor(rdram) = r.call<uint8_t>(frontend::fn::find_menu_neighbour,
                                                         ram::fs_slot_cursor(rdram).get(), ::us::ram::menu_grid.addr, 1);
        }
        sub(r) = choosing;
        break;
    case choosing:
        if (ram::fs_swap_mode(rdram) == 1) {
            exchange(r, ram::fs_slot_values);
            exchange(r, ram::fs_slot_options);
            flag_a(r, flag_swapped);
            after(r, fn::slots_page_after_swap, settle_wait);
        } else {
            flag_a(r, flag_assigned);
            // The value is written whichever result comes back; false does not mean refusal, it
            // selects the notice shown when the last empty slot has just been filled.
            if (assign_value_to_slot(r)) {
                after(r, fn::slots_page_after_assign, settle_wait);
            } else {
                r.call(frontend::fn::create_sprite_task, ram::full_notice_graphic);
                after(r, fn::slots_page_wait_full_notice, notice_wait);
            }
        }
        break;
    case ask_finish:
        // A mismatch does not block finishing: the notice is shown for 96 frames and its follow-up
        // step then closes the question just as the direct path does.
        if (custom_tags_mismatch(r)) {
            ram::fs_mismatch_notice(rdram) = 1;
            after(r, fn::slots_page_after_mismatch_notice, mismatch_wait);
        } else {
            finish_custom_question(r);
        }
        break;
    case ask_assign:
        to_state(r, custom_grid);
        break;
    case custom_grid:
        to_state(r, custom_list);
        break;
    case custom_list:
        sub(r) = assign_question;
        // The answer starts on no, so pressing A twice by accident returns to the list and leaves
        // the custom slots unchanged.
        ram::fs_yes_no(rdram) = no;
        flag_a(r, flag_question);
        break;
    default: // the assign question
        // Yes goes back to the grid of custom slots so another can be picked; no goes back to the
        // list with the same slot still under the cursor.
        if (ram::fs_yes_no(rdram) == yes) {
            assign_custom_entry_to_slot(r);
            flag_a(r, flag_custom_assigned);
            to_state(r, custom_grid);
        } else {
            to_state(r, custom_list);
        }
        break;
    }
}

// B does nothing on the done item or in ask_finish and ask_assign.
void slots_on_b(const routine& r) {
    switch (sub(r)) {
    case on_slot:
        flag_a(r, flag_cursor);
        ram::fs_slot_cursor(r.rdram()) = done_item;
        sub(r) = on_done;
        break;
    case choosing:
        sub(r) = on_slot;
        flag_a(r, flag_choose);
        break;
    case custom_grid:
    case custom_list:
    case assign_question:
        // Stepping back relies on the consecutive state numbers: 9 to 8, 8 to 7, and 7 to 6, which
        // is ask_assign. Renumbering or inserting a state would break it.
        to_state(r, static_cast<uint8_t>(sub(r) - 1));
        break;
    default:
        break;
    }
}

// The position runs 0-5 across rows of two, so minus 2 is one row up in the same column: 3 becomes
// 1. In the top row the window scrolls a row instead and the position stays; at scroll 0 nothing
// happens, not even a sound.
void window_up(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (ram::fs_value_pos(rdram) >= 2) {
        r.call(frontend::fn::request_sound_257);
        flag_a(r, flag_choose);
        ram::fs_value_pos(rdram) = static_cast<uint8_t>(ram::fs_value_pos(rdram) - 2);
    } else if (ram::fs_value_scroll(rdram) > 0) {
        r.call(frontend::fn::request_sound_257);
        ram::fs_value_scroll(rdram) = static_cast<uint8_t>(ram::fs_value_scroll(rdram) - 1);
        flag_a(r, flag_scroll_up);
    }
}
void window_down(const routine& r) {
    uint8_t* rdram = r.rdram();
    // Positions 0-3 lie in the first two rows and can move down, 3 becoming 5. From 4 or 5 the
    // window scrolls, up to 8, where rows 8-10 of the 11 are in view.
    if (ram::fs_value_pos(rdram) <= window_cells - 3) {
        r.call(frontend::fn::request_sound_257);
        flag_a(r, flag_choose);
        ram::fs_value_pos(rdram) = static_cast<uint8_t>(ram::fs_value_pos(rdram) + 2);
    } else if (ram::fs_value_scroll(rdram) < window_last_scroll) {
        r.call(frontend::fn::request_sound_257);
        ram::fs_value_scroll(rdram) = static_cast<uint8_t>(ram::fs_value_scroll(rdram) + 1);
        flag_a(r, flag_scroll_down);
    }
}

void list_move(const routine& r, bool up) {
    uint8_t* rdram = r.rdram();
    // Both are references into game memory, so the assignments below move the real cursor and
    // scroll.
    const mem_ref<uint8_t> row = ram::fs_custom_list_cursor(rdram), scroll = ram::fs_custom_list_scroll(rdram);
    uint32_t bits = 0;
    if (up ? row > 0 : row < list_rows - 1) {
        row = static_cast<uint8_t>(up ? row - 1 : row + 1);
        bits = flag_list_row;
    } else if (up ? scroll > 0 : scroll < list_last_scroll) {
        scroll = static_cast<uint8_t>(up ? scroll - 1 : scroll + 1);
        bits = up ? flag_list_up : flag_list_down;
    } else {
        // At either end of the list nothing changed, so the flag, the sound and the preview are
        // skipped.
        return;
    }
    flag_a(r, bits);
    r.call(frontend::fn::request_sound_257);
    // Must follow the row or scroll update, because the preview works out its entry from both.
    preview_highlighted_entry(r);
}

void slots_on_vertical(const routine& r, uint8_t direction) {
    uint8_t* rdram = r.rdram();
    switch (sub(r)) {
    case on_done:
    case on_slot:
        flag_a(r, flag_cursor);
        ram::fs_slot_cursor(rdram) =
            r.call<uint8_t>(frontend::fn::move_menu_cursor, ram::fs_slot_cursor(rdram).get(), ram::slot_grid, direction);
        // Leaving the done item switches to on_slot without checking where the cursor landed, so
        // slot_grid must lead from the done item to a slot. Coming from a slot, the landing place
        // decides.
        if (sub(r) == on_done) {
            sub(r) = on_slot;
        } else if (ram::fs_slot_cursor(rdram) == done_item) {
            sub(r) = on_done;
        }
        break;
    case choosing:
        // In swap mode the cursor moves among exchange partners; otherwise the same buttons move
        // through the value window.
        if (ram::fs_swap_mode(rdram) == 1) {
            flag_a(r, flag_choose);
            ram::fs_swap_cursor(rdram) = moved_cursor(r, ram::fs_swap_cursor(rdram), direction);
        } else if (direction == 0) {
            window_up(r);
        } else {
            window_down(r);
        }
        break;
    case custom_grid:
        move_custom_slot_cursor(r, direction);
        break;
    case custom_list:
        list_move(r, direction == 0);
        break;
    default:
        break;
    }
}

// Acts when the mode equals `from`, so left switches 1 to 0, right switches 0 to 1, and pressing
// towards the current mode is silent.
void set_swap_mode(const routine& r, uint8_t from, uint8_t to) {
    if (ram::fs_swap_mode(r.rdram()) == from) {
        r.call(frontend::fn::request_sound_257);
        ram::fs_swap_mode(r.rdram()) = to;
        flag_a(r, flag_mode);
    }
}

void slots_on_horizontal(const routine& r, bool left) {
    uint8_t* rdram = r.rdram();
    switch (sub(r)) {
    case on_done:
    case on_slot:
        set_swap_mode(r, left ? 1 : 0, left ? 0 : 1);
        break;
    case choosing:
        // Odd positions are the right column. Left is accepted from odd ones and right from even
        // ones: 3 goes left to 2, 2 goes right to 3, but right from 3 is ignored instead of
        // spilling into the next row.
        if (ram::fs_swap_mode(rdram) == 0 && (ram::fs_value_pos(rdram) % 2 == 1) == left) {
            r.call(frontend::fn::request_sound_257);
            flag_a(r, flag_choose);
            ram::fs_value_pos(rdram) = static_cast<uint8_t>(left ? ram::fs_value_pos(rdram) - 1 : ram::fs_value_pos(rdram) + 1);
        }
        break;
    case ask_finish:
    case ask_assign:
        // True when the press leads to the other choice: right from ask_finish, or left from
        // ask_assign. Pressing towards the current choice does nothing.
        if ((sub(r) == ask_finish) != left) {
            r.call(frontend::fn::request_sound_257);
            to_state(r, left ? ask_finish : ask_assign);
        }
        break;
    case custom_grid:
        move_custom_slot_cursor(r, left ? 2 : 3);
        break;
    case assign_question:
        ram::fs_yes_no(rdram) = left ? yes : no;
        break;
    default:
        break;
    }
}

// Handlers in the order A, B, up, down, left, right; the vertical pair differ in the direction 0
// or 1, the horizontal pair in the `left` flag.
US_SETUP_HANDLER(func_802C0B98_ovl_41E3E0, slots_on_a(r))
US_SETUP_HANDLER(func_802C1234_ovl_41E3E0, slots_on_b(r))
US_SETUP_HANDLER(func_802C1470_ovl_41E3E0, slots_on_vertical(r, 0))
US_SETUP_HANDLER(func_802C18D8_ovl_41E3E0, slots_on_vertical(r, 1))
US_SETUP_HANDLER(func_802C1D24_ovl_41E3E0, slots_on_horizontal(r, true))
US_SETUP_HANDLER(func_802C1ECC_ovl_41E3E0, slots_on_horizontal(r, false))

void back_to_frame(const routine& r) { r.call(frontend::fn::set_next_step, fn::formation_setup_frame); }

// The page was still in `choosing` during the wait; it returns to on_slot before the frame step
// takes over again.
void slots_page_after_assign(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slots_page_after_assign);
    sub(r) = on_slot;
    back_to_frame(r);
}
void slots_page_after_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slots_page_after_swap);
    // The cursor follows the moved value: after exchanging slots 1 and 4 it rests on 4, where the
    // value from 1 now is.
    ram::fs_slot_cursor(rdram) = ram::fs_swap_cursor(rdram).get();
    flag_a(r, flag_choose);
    sub(r) = on_slot;
    back_to_frame(r);
}
void slots_page_wait_full_notice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slots_page_wait_full_notice);
    // While the end flag is clear no next step is set, so the page stays in this wait. Once set,
    // the flag is cleared so that a later notice does not end at its first test.
    if (r.call<int32_t>(frontend::fn::test_fe_flag_b, flag_b_notice_done) != 0) {
        r.call(frontend::fn::mask_fe_flag_b, ~flag_b_notice_done);
        sub(r) = on_slot;
        back_to_frame(r);
    }
}
void slots_page_after_mismatch_notice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slots_page_after_mismatch_notice);
    finish_custom_question(r);
    back_to_frame(r);
}

} // namespace

// Compares slot by slot, so exchanging two different custom values also counts as a change.
// Example: 18 in a slot fails before the question, passes once asked and saved, and fails again if
// 19 replaces it; a value such as 5 passes throughout.
bool slots_ready_to_leave(const routine& r) {
    const bool checked = ram::fs_custom_checked(r.rdram()) == 1;
    for (uint32_t i = 0; i < ram::slots; i++) {
        const uint8_t v = r.at(ram::fs_slot_values, i);
        if (is_custom_value(v) && (!checked || v != r.at(ram::fs_saved_slot_values, i))) {
            return false;
        }
    }
    return true;
}

// Returns false just when an empty slot was filled and no empty one remains. Filling the sixth
// slot after five gives false; replacing a value in a full set gives true, because `old` was not
// empty.
bool assign_value_to_slot(const routine& r) {
    const uint32_t c = ram::fs_slot_cursor(r.rdram());
    // Read before the write below, since the result depends on what the slot held beforehand.
    const uint8_t old = r.at(ram::fs_slot_values, c);
    r.at(ram::fs_slot_values, c) = selected_list_value(r);
    r.at(ram::fs_slot_options, c) |= both_options;
    if (old != empty_slot) {
        return true;
    }
    for (uint32_t i = 0; i < ram::slots; i++) {
        if (r.at(ram::fs_slot_values, i) == empty_slot) {
            return true;
        }
    }
    return false;
}

// A used custom value whose custom slot names no entry of the 16 (0, or a number past 16 from
// the team record) has no tag to compare and counts as a mismatch.
bool custom_tags_mismatch(const routine& r) {
    // The team record's formation byte is what each used custom slot's entry tag must equal.
    const uint8_t formation = side_team(r).byte(team_formation);
    for (uint32_t j = 0; j < ram::custom_slots; j++) {
        if (r.at(ram::fs_custom_used, j) != 1) {
            continue;
        }
        const uint8_t n = r.at(ram::fs_custom_slot_entries, j);
        // Entry numbers count from 1, with 0 for none. The range tests come first so that n - 1 is
        // not used as an index for 0 or for a number past the tag table.
        if (n == 0 || n > ram::custom_entries || r.at(ram::fs_custom_tags, n - 1u) != formation) {
            return true;
        }
    }
    return false;
}

// The highlighted custom entry into the custom slot under the cursor, taken from any other
// custom slot that held it. A cursor outside the four custom slots assigns nothing.
void assign_custom_entry_to_slot(const routine& r) {
    const uint32_t cursor = ram::fs_custom_slot_cursor(r.rdram());
    if (cursor >= ram::custom_slots) {
        return;
    }
    // Turns the zero-based list index into the stored number, so the first entry is 1 and 0 stays
    // free to mean none.
    const uint8_t n = static_cast<uint8_t>(custom_list_index(r) + 1);
    // Clearing before the write keeps an entry in at most one custom slot: with 3, 7, 0, 0 and
    // entry 7 assigned to the third slot, the result is 3, 0, 7, 0. If the cursor's slot already
    // held it, it is cleared and then restored.
    for (uint32_t j = 0; j < ram::custom_slots; j++) {
        if (r.at(ram::fs_custom_slot_entries, j) == n) {
            r.at(ram::fs_custom_slot_entries, j) = 0;
        }
    }
    r.at(ram::fs_custom_slot_entries, cursor) = n;
}

// The slot mode flag switched by the extra buttons, unless the custom question is busy.
void slots_page_toggle_mode(const routine& r) {
    if (state(r) == 0 || ram::fs_custom_busy(r.rdram()) != 0) {
        return;
    }
    r.call(frontend::fn::request_sound_258);
    // Any nonzero mode goes to 0, and 0 goes to 1.
    ram::fs_slot_mode(r.rdram()) = ram::fs_slot_mode(r.rdram()) == 0 ? 1 : 0;
}

// Gathers the button handlers and the steps queued through after() into the section's table. The
// array is static, so it outlives the call that returns a table built from it.
routine_table setup_slots_page_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_802C0B98_ovl_41E3E0),
        US_ROUTINE(slots_page_after_assign),
        US_ROUTINE(slots_page_after_swap),
        US_ROUTINE(slots_page_wait_full_notice),
        US_ROUTINE(slots_page_after_mismatch_notice),
        US_ROUTINE(func_802C1234_ovl_41E3E0),
        US_ROUTINE(func_802C1470_ovl_41E3E0),
        US_ROUTINE(func_802C18D8_ovl_41E3E0),
        US_ROUTINE(func_802C1D24_ovl_41E3E0),
        US_ROUTINE(func_802C1ECC_ovl_41E3E0),
    };
    return {section, table};
}

} // namespace us::screens::s37
