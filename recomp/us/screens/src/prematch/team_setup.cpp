// The team set-up screen: the current side rearranges its line-up (an exchange of a starter and a
// substitute is a substitution while a match is in progress), assigns players to four role slots
// and one extra role, resets those choices, and writes the roles back on leaving. One menu with
// three areas: the top panel, a sub panel under two of its items, and the 22-row list with its two
// cursors; menu level 1 says which area takes the input, level 2 the top item chosen and level 3
// the role slot being assigned.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "team_setup_list.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// These waits are handed to wait_frames_then and queue_then by the entry steps: 6 before the
// plates and after the first file, 8 after the other two files.
constexpr int16_t first_file_wait = 6, file_wait = 8, plate_wait = 6;
// Rows 0 to 10 are page 0 of the list and rows 11 to 21 are page 1; 22 and 23 are the items that
// stand for the pages. no_row has the same value as page_item_0, so a cursor reset to no_row is
// parked on page item 0.
constexpr uint8_t page_item_0 = 22, page_item_1 = 23, no_row = 22;
constexpr uint8_t last_row = 21, last_starter = 10;
// Stored as a plain byte in menu_level_1. Nothing in the step handler matches exchanging, so up
// and down leave both cursors alone while an exchange is running.
enum level1 : uint8_t { top_panel = 0, sub_panel = 1, list_parked = 2, first_row = 3, second_row = 4, exchanging = 5 };
// These values serve both as the highlighted top_item and as the item stored in menu level 2.
// There, 0 means that no item is open, which is why finish can share it.
enum top : uint8_t { finish = 0, change_players = 1, role_slots_item = 2, extra_role = 3, reset_item = 4 };
// Last entry of the role sub panel. It is also stored in menu level 3, where it lies outside the
// slot indexes 0 to 3 and so cannot be taken for a slot.
constexpr uint8_t role_reset_item = 5;
enum which_cursor : uint8_t { list = 0, pick = 1 };
// Blank rows at the end of each side's line-up, which cannot be picked.
constexpr global_array<uint8_t, sides> blank_row_counts{shared::ram::special_member_counts_found};
// Pads the shoulder remap reads and writes.
constexpr uint16_t pad_r = 0x0010, pad_l = 0x0020, pad_z_or_l = 0x2020;

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
bool in_match(const routine& r) { return ::us::ram::match_in_progress(r.rdram()) == 1; }
mem_ref<uint8_t> level1(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
mem_ref<uint8_t> level2(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
mem_ref<uint8_t> level3(const routine& r) { return frontend::ram::menu_level3(r.rdram()); }
// The top panel's active mark lives in the shared sprite_fade_in_flag byte, not in a byte of this
// screen's own.
mem_ref<uint8_t> top_active(const routine& r) { return shared::ram::sprite_fade_in_flag(r.rdram()); }
mem_ref<uint8_t> small_open(const routine& r) { return prematch::ram::small_page_open(r.rdram()); }
void flag_b(const routine& r, uint32_t bit) { r.call(frontend::fn::set_fe_flag_b, bit); }
void flag_a(const routine& r, uint32_t bit) { r.call(frontend::fn::set_fe_flag_a, bit); }
team_record current_team(const routine& r) { return r.view<team_record>(::us::ram::setup_team_record(r.rdram())); }

void move_cursor(const routine& r, uint8_t direction, which_cursor c) { r.call(fn::move_setup_cursor, direction, c); }

// The entry is a chain of steps, each one scheduling the next: plates, files, set-up, the wait for
// the entry effect, then the frame step. save_role_players runs before anything here can change a
// role; commit_team_setup calls restore_role_slots when it does not write the edits.
void enter_team_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_team_setup);
    r.call(frontend::fn::save_role_players);
    r.call(frontend::fn::note_substitution_screen, side(r));
    // When prematch_entered is already set, the sound and the three plate steps are skipped and
    // the chain goes straight to the files.
    if (prematch::ram::prematch_entered(rdram) != 0) {
        r.call(frontend::fn::set_next_step, fn::team_setup_queue_files_a);
        return;
    }
    r.call(frontend::fn::request_sound_2306_once);
    r.call(frontend::fn::wait_frames_then, fn::team_setup_build_plates_0, plate_wait);
}

// Side 0's plates come first; side 1's step holds until the plates are idle, and a third step
// waits for idle again before the files are queued.
void team_setup_build_plates_0(uint8_t* rdram, recomp_context* ctx) {
    build_side0_plates(routine(rdram, ctx, fn::team_setup_build_plates_0), fn::team_setup_build_plates_1);
}
void team_setup_build_plates_1(uint8_t* rdram, recomp_context* ctx) {
    build_side1_plates_when_idle(routine(rdram, ctx, fn::team_setup_build_plates_1), fn::team_setup_wait_plates);
}
void team_setup_wait_plates(uint8_t* rdram, recomp_context* ctx) {
    when_plates_idle(routine(rdram, ctx, fn::team_setup_wait_plates), fn::team_setup_queue_files_a);
}

// The three file steps differ in the entry they queue, the wait and the step that follows; the
// last one hands over to setup_team_setup_screen.
void team_setup_queue_files_a(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::team_setup_queue_files_a), frontend::fn::queue_frame_entry_1be4e0,
               fn::team_setup_queue_files_b, first_file_wait);
}
void team_setup_queue_files_b(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::team_setup_queue_files_b), frontend::fn::queue_frame_entry_1be490,
               fn::team_setup_queue_files_c, file_wait);
}
void team_setup_queue_files_c(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::team_setup_queue_files_c), frontend::fn::queue_frame_entry_1be488,
               fn::setup_team_setup_screen, file_wait);
}

// Puts menu levels, cursors and working role rows into their starting state. The current and last
// values are set as equal pairs, so the first pass of track_team_setup_changes reports no
// movement.
void init_team_setup_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    shared::ram::shared_screen_flag(rdram) = 0;
    level1(r) = 0;
    level2(r) = 0;
    level3(r) = 0;
    top_active(r) = 1;
    small_open(r) = 0;
    ram::list_cursor(rdram) = no_row;
    ram::pick_cursor(rdram) = 0;
    ram::list_cursor_last(rdram) = no_row;
    ram::pick_cursor_last(rdram) = 0;
    ram::list_cursor_moved(rdram) = 0;
    ram::pick_cursor_moved(rdram) = 0;
    ram::list_page(rdram) = 0;
    ram::pick_page(rdram) = 0;
    for (const global<uint8_t>& b :
         {ram::top_item_moved, ram::top_item_last, ram::top_item, ram::sub_item_moved, ram::sub_item_last,
          ram::sub_item, ram::cursor_anim_bits, ram::plate_release_bits}) {
        b(rdram) = 0;
    }
    const team_record team = current_team(r);
    // role_rows is the working copy that the menu edits. The team record's four slots keep their
    // old values until commit_team_setup writes this copy back.
    for (uint32_t k = 0; k < ram::role_slots; k++) {
        r.at(ram::role_rows, k) = team.designated_slot(k).get();
        r.at(ram::role_rows_saved, k) = team.designated_slot(k).get();
    }
    // The extra role has a working, a saved and a default copy. Unlike the four slots, its team
    // record entry is also rewritten during the frames, in track_team_setup_changes.
    const uint8_t extra = team.designated_slot_4();
    ram::extra_role_row(rdram) = extra;
    ram::extra_role_row_saved(rdram) = extra;
    ram::extra_role_row_default(rdram) = extra;
    // During a match the count comes from the engine for the current side; outside a match it is
    // fixed at 3.
    ram::subs_left(rdram) =
        in_match(r) ? r.call<int8_t>(engine::fn::clamp_team_value_by_attr7_current_side) : int8_t{3};
    ram::panel_release_a(rdram) = 0;
    ram::panel_release_b(rdram) = 0;
    ram::panel_release_c(rdram) = 0;
    ram::shoulder_page(rdram) = 0;
}

void setup_team_setup_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_team_setup_screen);
    r.call(engine::fn::reset_current_side_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_setup_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    set_dpad_repeat(r);
    r.call(engine::fn::select_edit_team_set, side(r));
    // The state must be in place before the frame step runs, because that step reads the menu
    // levels and cursors at once. It also reads the current team record, so the side and team
    // calls stand before it.
    init_team_setup_state(r);
    ram::setup_team_object(rdram) = create_faded_team_object(r, false);
    r.call(shared::fn::spawn_sprite_block_chain, 16);
    r.call(frontend::fn::create_sprite_task, ram::team_setup_sprite_root);
    finish_set_up(r, true, fn::team_setup_wait_entry);
}

// Repeats until the entry effect is done, and reads no pad input meanwhile. The input context of 2
// matches what team_setup_frame sets for the top panel, so the handover does not change it.
void team_setup_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_setup_wait_entry);
    frontend::ram::input_context(rdram) = 2;
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::team_setup_frame);
    }
}

// The comparison has to come before last is updated. With current 5 and last 4 the first call
// gives moved 1 and last 5; the next call, with current still 5, gives moved 0.
void track(mem_ref<uint8_t> current, mem_ref<uint8_t> last, mem_ref<uint8_t> moved) {
    moved = last != current ? 1 : 0;
    last = current.get();
}

// Runs before the handlers in a frame, so a cursor moved by a handler in one frame is reported as
// moved in the next. A moved byte that a handler forces to 1 holds until this recomputes it.
void track_team_setup_changes(const routine& r) {
    uint8_t* rdram = r.rdram();
    track(ram::list_cursor(rdram), ram::list_cursor_last(rdram), ram::list_cursor_moved(rdram));
    track(ram::pick_cursor(rdram), ram::pick_cursor_last(rdram), ram::pick_cursor_moved(rdram));
    track(ram::top_item(rdram), ram::top_item_last(rdram), ram::top_item_moved(rdram));
    track(ram::sub_item(rdram), ram::sub_item_last(rdram), ram::sub_item_moved(rdram));
    // toggle_column_mode raises these pulses after tracking has run, so a pulse lasts until the
    // next frame's tracking clears it.
    for (const global<uint8_t>& pulse : {ram::refresh_column_b, ram::refresh_column_a}) {
        if (pulse(rdram) == 1) {
            pulse(rdram) = 0;
        }
    }
    // While the extra role is open, the team record follows the pick cursor as a preview. Once the
    // pick is left, the record goes back to extra_role_row, which undoes a cancelled pick without
    // further code.
    if (level2(r) == extra_role) {
        current_team(r).designated_slot_4() =
            level1(r) == second_row ? ram::pick_cursor(rdram).get() : ram::extra_role_row(rdram).get();
    }
}

// In a match the shoulder buttons share one page handler: R as L on shoulder page 1, Z or L as R on
// shoulder page 0.
uint16_t remap_shoulder_buttons(const routine& r, uint16_t pad) {
    // Outside a match the buttons pass through unchanged.
    if (!in_match(r)) {
        return pad;
    }
    if (ram::shoulder_page(r.rdram()) == 1) {
        // The mask 0xFFCF clears both 0x0010 and 0x0020 before 0x0020 is set, so R and L held
        // together come out as L alone. For example, 0x0011 becomes 0x0021.
        return (pad & pad_r) != 0 ? static_cast<uint16_t>((pad & 0xFFCF) | pad_l) : pad;
    }
    // The mask 0xDFCF clears 0x2000 as well as the two shoulder bits, so 0x2000 becomes 0x0010. A
    // pad with R alone is passed on as it is.
    return (pad & pad_z_or_l) != 0 ? static_cast<uint16_t>((pad & 0xDFCF) | pad_r) : pad;
}

// One frame of the screen: track the changes, publish the input context for the area in use, then
// run either the automatic confirm or the pad's handler.
void team_setup_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_setup_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    track_team_setup_changes(r);
    const uint8_t l2 = level2(r);
    // The top panel wins over the chosen item. The role slots and reset items share context 0.
    frontend::ram::input_context(rdram) = static_cast<int8_t>(level1(r) == top_panel ? 2
                                                              : l2 == change_players ? 3
                                                              : l2 == extra_role     ? 4
                                                                                     : 0);
    // team_setup_on_step sets auto_confirm one frame earlier. Handler 0 then runs in place of the
    // pad, and the unlock comes last because a handler such as confirm_first_row sets the lock
    // itself.
    if (ram::auto_confirm(rdram) == 1) {
        r.call(fn_addr{r.at(ram::team_setup_handlers, 0).get()}, task, object);
        ram::auto_confirm(rdram) = 0;
        lock_both_sides(r, 0);
        return;
    }
    dispatch_menu_input(r, task, object, ram::team_setup_handlers, remap_shoulder_buttons(r, menu_buttons(r)));
}

// Both tests look at index 0 of the current side and at no other row. The attribute test must give
// zero and player_fit must give nonzero.
bool lineup_can_leave(const routine& r) {
    if (r.call<int32_t>(engine::fn::test_player_attr7_bit_4, side(r), 0) != 0) {
        return false;
    }
    return r.call<int32_t>(fn::player_fit, side(r), 0) != 0;
}

void commit_team_setup(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = 0;
    const uint8_t s = side(r);
    // The byte is found by side: side 0 reads the base address and side 1 reads one stride
    // further. Nonzero writes the working roles to the team record; zero drops them and calls
    // restore_role_slots.
    if (r.span<uint8_t>(frontend::ram::controller_use_bytes + frontend::ram::controller_use_stride * s, 1)[0] != 0) {
        const team_record team = current_team(r);
        team.designated_slot_4() = ram::extra_role_row(rdram).get();
        for (uint32_t k = 0; k < ram::role_slots; k++) {
            team.designated_slot(k) = r.at(ram::role_rows, k).get();
        }
    } else {
        r.call(frontend::fn::restore_role_slots);
    }
}

// Back to the top panel from the list or a sub panel.
void return_to_top(const routine& r) {
    // small_open is left alone here, so a caller coming from the sub panel has to clear it.
    // Clearing level 2 also ends the extra role preview and lets the page buttons work again.
    level2(r) = 0;
    top_active(r) = 1;
    level1(r) = top_panel;
    flag_b(r, 0x1);
}

// A reset item asks first; a second confirm with the answer on Yes runs the reset.
void confirm_reset(const routine& r, const routine_id& action) {
    uint8_t* rdram = r.rdram();
    // The first confirm just opens the question. The step handler does not move the highlight
    // while it is open, so the second confirm arrives at the same item and the same action.
    if (ram::confirm_open(rdram) == 0) {
        ram::confirm_open(rdram) = 1;
        return;
    }
    if (ram::confirm_no(rdram) == 0) {
        r.call(action);
        flag_a(r, 0x4);
    }
    // Reached for both answers. Setting confirm_no to 1 keeps a Yes given here from carrying over
    // to the next question.
    ram::confirm_open(rdram) = 0;
    ram::confirm_no(rdram) = 1;
}

// Choosing a list item while page 1 is shown brings page 0 back with the cursor parked.
void return_to_page_0(const routine& r) {
    uint8_t* rdram = r.rdram();
    // On page 0 this does nothing, not even the sound, so callers need no check of their own.
    if (ram::list_page(rdram) != 1) {
        return;
    }
    r.call(frontend::fn::request_sound_256);
    ram::list_cursor(rdram) = page_item_0;
    ram::list_page(rdram) = 0;
    ram::page_anim_pending(rdram) = 1;
    flag_b(r, 0x1000);
}

// The blank rows are the last ones of the 22. With 3 blanks the limit is 19, so rows 19 to 21 are
// refused, and the page items 22 and 23 with them.
bool row_refused(const routine& r, uint8_t row) {
    const uint8_t blank = r.at(blank_row_counts, side(r));
    return row >= 22 - blank || (in_match(r) && row >= 22);
}

// Takes the second half of a choice: the row to exchange with, or the player for a role. A refusal
// plays sound 337 and leaves the level unchanged, so the user can go on picking.
void confirm_second_row(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t item = ram::top_item(rdram);
    const uint8_t picked = ram::pick_cursor(rdram);
    if (item == change_players) {
        // A refused row stops the test early, so check_row_swap never receives a blank row as the
        // second row. A result other than 1 counts as a refusal.
        if (row_refused(r, picked) || r.call<int32_t>(fn::check_row_swap, ram::list_cursor(rdram).get(), picked) != 1) {
            r.call(frontend::fn::request_sound_337);
            return;
        }
        r.call(frontend::fn::request_sound_256);
        // This starts the exchange but does not swap the rows itself. The level stops further
        // steps and the input is locked as well.
        level1(r) = exchanging;
        flag_b(r, 0x100);
        lock_both_sides(r, 1);
        return;
    }
    if (item != role_slots_item && item != extra_role) {
        return;
    }
    if (r.call<int32_t>(engine::fn::test_player_attr_chain_short, side(r), picked) == 0) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    if (item == role_slots_item) {
        // Level 3 holds the slot index that confirm_sub_panel stored, 0 to 3. The change stays in
        // the working copy until the screen is left by finish.
        r.at(ram::role_rows, level3(r)) = picked;
    } else {
        ram::extra_role_row(rdram) = picked;
    }
    // Gives back the list items that confirm_first_row turned off, then parks both cursors so that
    // the next confirm leaves the list.
    set_list_items(r, 1);
    ram::list_cursor(rdram) = no_row;
    ram::pick_cursor(rdram) = no_row;
    level1(r) = list_parked;
    flag_b(r, 0x4);
    if (item == extra_role) {
        flag_a(r, 0x2);
    }
}

// Fixes the first row and starts the second cursor. For a role, no row check is made, because the
// list cursor merely marks the present holder.
void confirm_first_row(const routine& r) {
    uint8_t* rdram = r.rdram();
    const uint8_t item = ram::top_item(rdram);
    if (item == change_players) {
        if (row_refused(r, ram::list_cursor(rdram))) {
            r.call(frontend::fn::request_sound_337);
            return;
        }
        r.call(frontend::fn::request_sound_256);
        // The pick starts on the chosen row, and the downward move below takes it off that row.
        ram::pick_cursor(rdram) = ram::list_cursor(rdram).get();
    } else if (item == role_slots_item || item == extra_role) {
        // For a role the pick starts on page item 22, from which the downward move below enters
        // the rows.
        ram::pick_cursor(rdram) = no_row;
    } else {
        return;
    }
    // The two cursors must start on the same page, since team_setup_on_back compares the pages to
    // see whether the pick has turned one.
    ram::pick_page(rdram) = ram::list_page(rdram).get();
    level1(r) = second_row;
    flag_b(r, 0x20);
    set_list_items(r, 0);
    move_cursor(r, 1, pick);
    ram::pick_cursor_moved(rdram) = 1;
    lock_both_sides(r, 1);
}

// Sub item 0 is the way out in both panels. It returns to the top panel and clears the flag bit
// with which confirm_top_panel opened the panel: 0x400 for reset, 0x200 for role slots.
void confirm_sub_panel(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(frontend::fn::request_sound_256);
    const uint8_t sub = ram::sub_item(rdram);
    if (ram::top_item(rdram) == reset_item) {
        if (sub == 0) {
            return_to_top(r);
            small_open(r) = 0;
            r.call(frontend::fn::mask_fe_flag_b, ~0x400u);
        } else if (sub == 1 || sub == 2) {
            confirm_reset(r, sub == 1 ? fn::reset_lineup_to_team_order : fn::reset_lineup_and_roles);
        }
    } else if (ram::top_item(rdram) == role_slots_item) {
        if (sub == 0) {
            return_to_top(r);
            small_open(r) = 0;
            r.call(frontend::fn::mask_fe_flag_b, ~0x200u);
        } else if (sub <= 4) {
            // Sub item 0 is the way out, so the slots are shifted by one: sub item 1 gives slot 0
            // and sub item 4 gives slot 3.
            level3(r) = static_cast<uint8_t>(sub - 1);
            small_open(r) = 0;
            level1(r) = list_parked;
            flag_b(r, 0x4);
            flag_b(r, 0x8000);
        } else if (sub == role_reset_item) {
            level3(r) = role_reset_item;
            confirm_reset(r, fn::reload_role_rows);
        }
    }
}

// Opens the highlighted item. Those that open another area clear top_active, so that one area at a
// time takes the input.
void confirm_top_panel(const routine& r) {
    r.call(frontend::fn::request_sound_256);
    switch (ram::top_item(r.rdram()).get()) {
    case finish:
        level2(r) = 0;
        // The roles are committed before the exit begins. If the line-up fails the test, a notice
        // is created and the top panel stays active, with nothing written.
        if (lineup_can_leave(r)) {
            commit_team_setup(r);
            r.call(engine::fn::add_to_slot_table, ram::setup_team_object(r.rdram()).get());
            r.call(engine::fn::begin_screen_exit, uint8_t{0});
        } else {
            r.call(frontend::fn::create_sprite_task, ram::lineup_notice_graphic);
        }
        break;
    case change_players:
        level2(r) = change_players;
        top_active(r) = 0;
        level1(r) = list_parked;
        flag_b(r, 0x4);
        flag_b(r, 0x10000);
        break;
    case role_slots_item:
        level2(r) = role_slots_item;
        top_active(r) = 0;
        small_open(r) = 1;
        level1(r) = sub_panel;
        flag_b(r, 0x200);
        flag_b(r, 0x2);
        // The page buttons are ignored while a role item is open, so the list is put on page 0
        // here. Changing players keeps the page as it is.
        return_to_page_0(r);
        break;
    case extra_role:
        level2(r) = extra_role;
        top_active(r) = 0;
        level1(r) = list_parked;
        flag_b(r, 0x4);
        return_to_page_0(r);
        flag_b(r, 0x4000);
        break;
    case reset_item:
        level2(r) = reset_item;
        top_active(r) = 0;
        small_open(r) = 1;
        level1(r) = sub_panel;
        flag_b(r, 0x400);
        flag_b(r, 0x2);
        break;
    default:
        break;
    }
}

// Sends a confirm to the area in use. The levels that belong to the list are tested first, then
// small_open, then top_active, so an open list takes precedence over the panels.
void func_802CEFF8_ovl_40F7D0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802CEFF8_ovl_40F7D0);
    const uint8_t l1 = level1(r);
    const uint8_t item = ram::top_item(rdram);
    if (l1 == second_row) {
        confirm_second_row(r);
    } else if (l1 == first_row) {
        confirm_first_row(r);
    } else if (l1 == list_parked && item != reset_item) {
        // A confirm with the list parked goes back one step: role slots return to their sub panel,
        // the other items to the top panel. The flag bits 0x8000, 0x10000 and 0x4000 are raised
        // both on entering and on leaving.
        r.call(frontend::fn::request_sound_256);
        if (item == role_slots_item) {
            small_open(r) = 1;
            level1(r) = sub_panel;
            flag_b(r, 0x2);
            flag_b(r, 0x8000);
        } else {
            return_to_top(r);
            if (item == change_players) {
                flag_b(r, 0x10000);
            } else if (item == extra_role) {
                flag_b(r, 0x4000);
            }
        }
    } else if (small_open(r) == 1) {
        confirm_sub_panel(r);
    } else if (top_active(r) == 1) {
        confirm_top_panel(r);
    }
}

// Maps a row to the item of its page: row 4 gives 22, row 15 gives 23, and a cursor already on 22
// or above is returned unchanged.
uint8_t page_item_of(uint8_t row) { return row <= last_starter ? page_item_0 : row <= last_row ? page_item_1 : row; }

// Goes back one step from the list, or closes an open question. In a panel it moves the highlight
// to item 0, which then needs a confirm to leave.
void team_setup_on_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_setup_on_back);
    const uint8_t l1 = level1(r);
    if (l1 == first_row) {
        level1(r) = list_parked;
        flag_b(r, 0x4);
        ram::list_cursor(rdram) = page_item_of(ram::list_cursor(rdram));
        return;
    }
    if (l1 == second_row) {
        // The pick has turned to the other page, so the view must return to the list cursor's
        // page. With list row 4 and pick row 15, the pending value is 1 and the flag is 0x1000,
        // the one team_setup_on_page raises for leaving page 1.
        if (ram::list_page(rdram) != ram::pick_page(rdram)) {
            ram::pick_anim_pending(rdram) = 0;
            const uint8_t list_row = ram::list_cursor(rdram), pick_row = ram::pick_cursor(rdram);
            if (list_row <= last_row) {
                ram::page_anim_pending(rdram) = list_row <= last_starter ? 1 : 2;
            }
            if (pick_row <= last_row) {
                flag_b(r, pick_row <= last_starter ? 0x800 : 0x1000);
            }
        }
        set_list_items(r, 1);
        const uint8_t item = ram::top_item(rdram);
        if (item == change_players) {
            // The first row is kept, so another one can be chosen. Its moved byte is forced
            // because the cursor itself has not changed.
            level1(r) = first_row;
            flag_b(r, 0x8);
            ram::list_cursor_moved(rdram) = 1;
        } else if (item == role_slots_item || item == extra_role) {
            // For roles the first row was confirmed automatically, so going back skips it and
            // parks the list. The role rows are untouched and the earlier holder stays.
            level1(r) = list_parked;
            flag_b(r, 0x4);
            ram::list_cursor(rdram) = no_row;
            ram::pick_cursor(rdram) = no_row;
        }
        return;
    }
    if (ram::confirm_open(rdram) == 1) {
        ram::confirm_open(rdram) = 0;
        if (l1 == top_panel) {
            ram::top_item(rdram) = 0;
        }
    } else if (l1 == sub_panel) {
        ram::sub_item(rdram) = 0;
    } else if (l1 == top_panel) {
        ram::top_item(rdram) = 0;
    }
}

// Shared body of the up (0) and down (1) handlers. What moves depends on level 1: the list cursor,
// the pick cursor, or the highlight of a panel.
template <const routine_id& Id, uint8_t Direction>
void team_setup_on_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t l1 = level1(r);
    if (l1 == first_row) {
        move_cursor(r, Direction, list);
        const uint8_t row = ram::list_cursor(rdram);
        // Stepping off the rows onto a page item parks the list. The cursor keeps its value, and
        // the next step starts from there.
        if (row == page_item_0 || row == page_item_1) {
            level1(r) = list_parked;
            flag_b(r, 0x4);
        }
    } else if (l1 == second_row) {
        move_cursor(r, Direction, pick);
    } else if (l1 == list_parked) {
        level1(r) = first_row;
        flag_b(r, 0x8);
        const uint8_t l2 = level2(r), slot = level3(r);
        // The slot test keeps level 3 within role_rows before it is used as an index. The input is
        // locked until the automatic confirm has run.
        if ((l2 == role_slots_item && slot < ram::role_slots) || l2 == extra_role) {
            // The cursor lands on the current holder and the pick starts by itself next frame.
            ram::list_cursor(rdram) =
                l2 == extra_role ? ram::extra_role_row(rdram).get() : r.at(ram::role_rows, slot).get();
            ram::auto_confirm(rdram) = 1;
            lock_both_sides(r, 1);
        } else {
            ram::auto_confirm(rdram) = 0;
            move_cursor(r, Direction, list);
        }
    } else if (ram::confirm_open(rdram) != 1 && (l1 == sub_panel || l1 == top_panel)) {
        // Reached in a panel with no question open, so the highlight cannot move away from the
        // item being asked about.
        r.call(frontend::fn::request_sound_257);
        const mem_ref<uint8_t> item = l1 == sub_panel ? ram::sub_item(rdram) : ram::top_item(rdram);
        // The top panel has 5 items, the role sub panel 6 (way out, four slots, reset) and the
        // reset sub panel 3.
        const uint8_t count = l1 == top_panel ? 5 : level2(r) == role_slots_item ? 6 : 3;
        const uint8_t v = item;
        // The highlight wraps at both ends: with 6 items, up from 0 gives 5 and down from 5 gives
        // 0.
        item = Direction == 0 ? static_cast<uint8_t>(v == 0 ? count - 1 : v - 1)
                              : static_cast<uint8_t>(v + 1 >= count ? 0 : v + 1);
    }
}

// Left gives answer 0 (Yes) and right gives 1 (No). Pressing towards the answer already shown
// plays no sound.
template <const routine_id& Id, uint8_t Answer>
void team_setup_on_answer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (ram::confirm_open(rdram) == 1 && ram::confirm_no(rdram) != Answer) {
        r.call(frontend::fn::request_sound_257);
        ram::confirm_no(rdram) = Answer;
    }
}

template <const routine_id& Id, uint8_t Button>
void team_setup_on_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Pages can be turned with no item open or while changing players; the other items keep their
    // page.
    if (level2(r) != 0 && level2(r) != change_players) {
        return;
    }
    lock_both_sides(r, 1);
    ram::page_button(rdram) = Button;
    const uint8_t l1 = level1(r);
    // With a cursor on the rows, this just raises the flag for the turn. The page and cursor bytes
    // are left for flip_list_page to change.
    if (l1 == first_row || l1 == second_row) {
        const uint8_t page = l1 == first_row ? ram::list_page(rdram) : ram::pick_page(rdram);
        if (page == 0 || page == 1) {
            r.call(frontend::fn::request_sound_256);
            flag_b(r, page == 0 ? 0x800 : 0x1000);
        }
    } else if (l1 == top_panel || l1 == list_parked) {
        const uint8_t page = ram::list_page(rdram);
        if (page == 0 || page == 1) {
            r.call(frontend::fn::request_sound_256);
            flag_b(r, page == 0 ? 0x800 : 0x1000);
            // With no cursor on the rows, the page changes at once and the parked cursor moves to
            // the new page's item, such as 23 when page 0 turns to page 1.
            ram::list_cursor(rdram) = page == 0 ? page_item_1 : page_item_0;
            ram::list_page(rdram) = page == 0 ? 1 : 0;
        }
    }
}

// Bytes is the address of the per-side setting to toggle, and Pulse tells for one frame that its
// column changed.
template <const routine_id& Id, uint32_t Bytes, const global<uint8_t>& Pulse>
void toggle_column_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    toggle_side_byte(r, Bytes);
    Pulse(rdram) = 1;
}

void cycle_view_setting(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cycle_view_setting);
    // The view changes while a row is being chosen; at the other levels the button does nothing.
    if (level1(r) == first_row || level1(r) == second_row) {
        cycle_view(r);
    }
}

// Mover works out the new position from the cursor, the grid and the direction. The two instances
// differ in that one uses the silent mover; a which other than 0 selects the pick cursor.
template <const routine_id& Id, const routine_id& Mover>
void move_setup_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [direction, which] = r.args<uint8_t, uint8_t>();
    const mem_ref<uint8_t> cursor = which == list ? ram::list_cursor(rdram) : ram::pick_cursor(rdram);
    cursor = r.call<uint8_t>(Mover, cursor.get(), ram::setup_menu_grid, direction);
}

// The cursor's page turns: page 1 to 0 with the cursor parked on item 22, page 0 to 1 on item 23;
// then the cursor steps from the page item onto the page's rows.
template <const routine_id& Id>
void flip_list_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t which = r.arg<uint8_t>();
    const mem_ref<uint8_t> page = which == list ? ram::list_page(rdram) : ram::pick_page(rdram);
    const mem_ref<uint8_t> cursor = which == list ? ram::list_cursor(rdram) : ram::pick_cursor(rdram);
    // The second test is an else, so a page just set to 0 is not turned straight back. A page
    // other than 0 or 1 is kept, and the cursor merely steps.
    if (page == 1) {
        page = 0;
        cursor = page_item_0;
    } else if (page == 0) {
        page = 1;
        cursor = page_item_1;
    }
    // Must follow the cursor change, because the step starts from the page item. The silent
    // variant adds no cursor sound to the page turn.
    r.call(fn::move_setup_cursor_silent, 1, which);
}

// The cursor byte is returned sign-extended: 22 stays 22, while a byte of 0xFF would be returned
// as -1.
void get_first_lineup_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, frontend::fn::get_first_lineup_cursor);
    r.ret(static_cast<int32_t>(static_cast<int8_t>(ram::list_cursor(rdram).get())));
}
void get_second_lineup_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, frontend::fn::get_second_lineup_cursor);
    r.ret(static_cast<int32_t>(static_cast<int8_t>(ram::pick_cursor(rdram).get())));
}
void get_lineup_menu_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, frontend::fn::get_lineup_menu_choice);
    // Asking for the choice also stores it in top_choice, so this call is more than a read.
    prematch::ram::top_choice(rdram) = ram::top_item(rdram).get();
    r.ret(static_cast<int32_t>(static_cast<int8_t>(ram::top_item(rdram).get())));
}

} // namespace

routine_table team_setup_routines() {
    // The table has static storage, so it outlives the call. The last three entries are registered
    // under the frontend section, the others under this screen's own.
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_team_setup),
        US_ROUTINE(team_setup_build_plates_0),
        US_ROUTINE(team_setup_build_plates_1),
        US_ROUTINE(team_setup_wait_plates),
        US_ROUTINE(team_setup_queue_files_a),
        US_ROUTINE(team_setup_queue_files_b),
        US_ROUTINE(team_setup_queue_files_c),
        US_ROUTINE(setup_team_setup_screen),
        US_ROUTINE(team_setup_wait_entry),
        US_ROUTINE(team_setup_frame),
        US_ROUTINE(func_802CEFF8_ovl_40F7D0),
        US_ROUTINE(team_setup_on_back),
        US_TEMPLATE_ROUTINE(team_setup_on_up, team_setup_on_step<fn::team_setup_on_up, 0>),
        US_TEMPLATE_ROUTINE(team_setup_on_down, team_setup_on_step<fn::team_setup_on_down, 1>),
        US_TEMPLATE_ROUTINE(team_setup_on_left, team_setup_on_answer<fn::team_setup_on_left, 0>),
        US_TEMPLATE_ROUTINE(team_setup_on_right, team_setup_on_answer<fn::team_setup_on_right, 1>),
        US_TEMPLATE_ROUTINE(team_setup_on_page_a, team_setup_on_page<fn::team_setup_on_page_a, 1>),
        US_TEMPLATE_ROUTINE(team_setup_on_page_b, team_setup_on_page<fn::team_setup_on_page_b, 2>),
        US_TEMPLATE_ROUTINE(team_setup_no_input_1, no_effect<fn::team_setup_no_input_1>),
        US_TEMPLATE_ROUTINE(team_setup_no_input_2, no_effect<fn::team_setup_no_input_2>),
        US_TEMPLATE_ROUTINE(
            toggle_column_mode_b,
            toggle_column_mode<fn::toggle_column_mode_b, shared::ram::state_script_choices, ram::refresh_column_b>),
        US_TEMPLATE_ROUTINE(
            toggle_column_mode_a,
            toggle_column_mode<fn::toggle_column_mode_a, shared::ram::badge_pair_choices, ram::refresh_column_a>),
        US_ROUTINE(cycle_view_setting),
        US_TEMPLATE_ROUTINE(team_setup_no_input_3, no_effect<fn::team_setup_no_input_3>),
        US_TEMPLATE_ROUTINE(move_setup_cursor,
                            move_setup_cursor<fn::move_setup_cursor, frontend::fn::move_menu_cursor>),
        US_TEMPLATE_ROUTINE(move_setup_cursor_silent,
                            move_setup_cursor<fn::move_setup_cursor_silent, frontend::fn::move_menu_cursor_silent>),
        US_TEMPLATE_ROUTINE(flip_list_page, flip_list_page<fn::flip_list_page>),
        US_TEMPLATE_ROUTINE(flip_list_page_b, flip_list_page<fn::flip_list_page_b>),
        US_SECTION_ROUTINE(frontend, get_first_lineup_cursor),
        US_SECTION_ROUTINE(frontend, get_second_lineup_cursor),
        US_SECTION_ROUTINE(frontend, get_lineup_menu_choice),
    };
    return {section, table};
}

} // namespace us::screens::s36
