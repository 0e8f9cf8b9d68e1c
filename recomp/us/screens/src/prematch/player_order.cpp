// The player order screen: one side puts its eligible line-up players into an order of up to
// eleven positions, kept per side in the stored player order. The state (menu level 1) is the
// top level with the cursor on the finish item (0) or on the edit item (1), editing (2) and the
// finish confirmation (3). Editing starts from an empty order, keeping the previous one to
// restore; each pick takes the slot under the cursor and moves on to the next free slot. Run for
// side 0 the screen leaves with code 1; run for side 1 it starts the match.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// Waits passed to queue_then with each file step: 8 goes with step a and 6 with step b.
constexpr int16_t first_file_wait = 8, second_file_wait = 6;
// Marks both a position without a slot and a slot without a position. Real values run from 0 to
// positions - 1, so 0xFF can't clash with one.
constexpr uint8_t empty = 0xFF;
constexpr uint32_t positions = ram::order_positions;
// The numeric values matter: the state is kept in menu level 1 and indexes the confirm and back
// routine tables, so those tables must follow this order.
enum state : uint8_t { on_finish = 0, on_edit = 1, editing = 2, confirming = 3 };
enum direction : uint8_t { up = 0, down = 1 };

// Flag word A bits the sprites wait on.
constexpr uint32_t item_changed = 0x1, player_picked = 0x2, state_changed = 0x8, list_moved = 0x2000000,
                   column_a_toggled = 0x1000000, column_b_toggled = 0x80000000u, order_cleared = 0x4;

uint8_t side(const routine& r) { return static_cast<uint8_t>(frontend::ram::current_side(r.rdram()).get()); }
mem_ref<uint8_t> level(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
// slot_at and rank_of are inverse maps: position to slot and slot to position. Any code that
// changes one must change the other, so that rank_of(slot_at(p)) == p for each filled position p.
mem_ref<uint8_t> slot_at(const routine& r, uint32_t position) { return r.at(ram::order_slots, position); }
mem_ref<uint8_t> rank_of(const routine& r, uint32_t slot) { return r.at(ram::order_rank, slot); }
// The sides' stored lists lie back to back, so with eleven positions side 1 begins at byte 11.
mem_span<uint8_t> stored_order(const routine& r, uint8_t s) {
    return r.span<uint8_t>(engine::ram::side_slot_lists + positions * s, positions);
}
void raise(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_a, bits); }
// Writes the new state before raising the bits, so whatever reacts to them finds the state already
// changed.
void set_state(const routine& r, uint8_t to, uint32_t bits) {
    level(r) = to;
    raise(r, bits);
}
// Asks about the line-up slot on the current side. Only a result of exactly 1 counts as eligible.
bool eligible(const routine& r, uint8_t slot) {
    return r.call<int32_t>(engine::fn::test_player_attr7_chain, side(r), slot) == 1;
}

// Side selects the reset call and the entry byte only; later steps read the current side from
// shared memory. FixedEntry is kept for init_order_state, which uses it to decide whether side 0
// may go back. Next sets where the loading chain is joined, either at the plates or directly at
// file step b.
template <const routine_id& Id, uint8_t FixedEntry, uint8_t Side, const routine_id& Next>
void enter_player_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    ram::order_entry_flag(rdram) = FixedEntry;
    ram::order_side1_entry(rdram) = Side;
    r.call(Side == 0 ? engine::fn::reset_side0_setup : engine::fn::reset_side1_setup);
    r.call(frontend::fn::set_next_step, Next);
}

// First step of the longer loading chain: side 0 plates, side 1 plates, wait for the plates, file
// step a, file step b, then setup. Each step names its successor.
void order_build_side0_plates(uint8_t* rdram, recomp_context* ctx) {
    build_side0_plates(routine(rdram, ctx, fn::order_build_side0_plates), fn::order_build_side1_plates);
}
void order_build_side1_plates(uint8_t* rdram, recomp_context* ctx) {
    build_side1_plates_when_idle(routine(rdram, ctx, fn::order_build_side1_plates), fn::order_wait_plates);
}
void order_wait_plates(uint8_t* rdram, recomp_context* ctx) {
    when_plates_idle(routine(rdram, ctx, fn::order_wait_plates), fn::order_queue_files_a);
}

void order_queue_files_a(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::order_queue_files_a), frontend::fn::queue_frame_entry_1be490,
               fn::order_queue_files_b, first_file_wait);
}

// Both loading paths meet here, so setup runs after this step whichever entry was used.
void order_queue_files_b(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::order_queue_files_b), frontend::fn::queue_frame_entry_1be530,
               fn::setup_player_order, second_file_wait);
}

// Every slot's position from the positions' slots; a slot past the line-up ends the routine.
void rebuild_ranks(const routine& r) {
    // Ranks are cleared first so that slots absent from the order end up empty. Slots 4, 0, 0xFF
    // and so on give slot 4 rank 0, slot 0 rank 1 and 0xFF to the others. If a slot appears twice,
    // its later position wins.
    for (uint32_t k = 0; k < positions; k++) {
        rank_of(r, k) = empty;
    }
    for (uint32_t i = 0; i < positions; i++) {
        const uint8_t s = slot_at(r, i);
        if (s != empty) {
            rank_of(r, s) = static_cast<uint8_t>(i);
        }
    }
}
void copy_order(const routine& r, const global_array<uint8_t, positions>& from,
                const global_array<uint8_t, positions>& to) {
    for (uint32_t i = 0; i < positions; i++) {
        r.at(to, i) = r.at(from, i).get();
    }
}

// Loads the side's stored order into the working arrays and derives the permissions and counters
// the input routines rely on. The stored list itself isn't written until the order is finished.
void init_order_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    const uint8_t s = side(r);
    const int8_t mode = ::us::ram::match_control_mode(rdram);
    const bool second_pad = r.call<int32_t>(engine::fn::test_byte_above_3_not_8, mode) != 0;
    // Controller 1 is used only for side 1 when the mode test returns nonzero; every other case
    // reads controller 0.
    ram::order_controller(rdram) = s == 1 && second_pad ? 1 : 0;
    // Side 0 can always edit. Side 1 can't when the mode test returns zero, except in mode 8,
    // where editing stays open.
    ram::order_editable(rdram) = s == 1 && mode != 8 && !second_pad ? 0 : 1;
    // Going back is blocked only for side 0 entered with the fixed flag; side 1 may go back even
    // when that flag is set.
    ram::order_back_allowed(rdram) = ram::order_entry_flag(rdram) == 1 && s == 0 ? 0 : 1;
    const mem_span<uint8_t> stored = stored_order(r, s);
    for (uint32_t i = 0; i < positions; i++) {
        slot_at(r, i) = stored[i];
    }
    rebuild_ranks(r);
    copy_order(r, ram::order_slots, ram::order_backup);
    ram::order_count(rdram) = 0;
    ram::order_cursor(rdram) = 0;
    // Every visit starts at the top level on the finish item, whatever screen set the level
    // last (the order screen itself leaves from its confirmation).
    level(r) = on_finish;
    // Counts down from all positions, one for each ineligible slot. With two ineligible slots,
    // needed is 9 and editing ends at the ninth pick.
    uint8_t needed = positions;
    for (uint8_t k = 0; k < positions; k++) {
        if (!eligible(r, k)) {
            needed--;
        }
    }
    ram::order_needed(rdram) = needed;
}

void setup_player_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_player_order);
    r.call(engine::fn::reset_front_end_screen, ram::order_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    set_dpad_repeat(r);
    // The order state is filled in before the sprite tasks are created, so they start with this
    // visit's data.
    init_order_state(r);
    // The object is kept because both ways out of the screen hand it to add_to_slot_table.
    ram::order_team_object(rdram) = create_faded_team_object(r, true);
    r.call(shared::fn::spawn_sprite_block_chain, 16);
    r.call(frontend::fn::create_sprite_task, ram::order_sprite_root);
    finish_set_up(r, true, fn::order_wait_entry);
}

// Holds back the frame routine, and with it all input, until the entry effect is done.
void order_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_wait_entry);
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::player_order_frame);
    }
}

void player_order_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_order_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    // Buttons come from the controller chosen in init_order_state, so for side 1 they may come
    // from the second one.
    dispatch_menu_input(r, task, object, ram::order_input_handlers, repeat_buttons(r, ram::order_controller(rdram)));
}

// The routine the state's entry of `table` names, through the lookup.
void call_for_state(const routine& r, const global_array<uint32_t, ram::order_states>& table) {
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(fn_addr{r.at(table, level(r)).get()}, task, object);
}
void order_on_confirm(uint8_t* rdram, recomp_context* ctx) {
    call_for_state(routine(rdram, ctx, fn::order_on_confirm), ram::order_confirm_routines);
}
void order_on_back(uint8_t* rdram, recomp_context* ctx) {
    call_for_state(routine(rdram, ctx, fn::order_on_back), ram::order_back_routines);
}

// The cursor to the next slot in `d` not yet in the order; the list grid must reach one within
// a lap of the line-up.
void move_list_cursor(const routine& r, uint8_t d) {
    const uint8_t start = ram::order_cursor(r.rdram());
    uint8_t at = start;
    for (uint32_t step = 0; step < positions; step++) {
        at = r.call<uint8_t>(frontend::fn::find_menu_neighbour, at, ram::order_list_grid, d);
        if (rank_of(r, at) != empty) {
            continue;
        }
        ram::order_cursor(r.rdram()) = at;
        // When the starting slot is the only free one, the walk comes round to it and nothing is
        // signalled.
        if (at != start) {
            r.call(frontend::fn::request_sound_257);
            raise(r, list_moved);
        }
        return;
    }
    r.fatal("the list grid leads from slot %u to no free slot in %u steps\n", start, positions);
}

void order_open_confirmation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_open_confirmation);
    r.call(frontend::fn::request_sound_256);
    // The confirmation opens on "no", so pressing confirm twice returns to the top level instead
    // of leaving the screen.
    ram::order_confirm_no(rdram) = 1;
    set_state(r, confirming, item_changed | state_changed);
}

void order_start_editing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_start_editing);
    r.call(frontend::fn::request_sound_256);
    // Must come before the loop below, which would otherwise leave only empty positions to
    // restore.
    copy_order(r, ram::order_slots, ram::order_backup);
    for (uint32_t i = 0; i < positions; i++) {
        rank_of(r, i) = empty;
        slot_at(r, i) = empty;
    }
    ram::order_count(rdram) = 0;
    ram::order_cursor(rdram) = 0;
    raise(r, list_moved | item_changed | player_picked | order_cleared);
    set_state(r, editing, state_changed);
}

// The slot under the cursor is never already in the order: editing starts with all ranks empty,
// moves stop only on unranked slots, and undo frees the slot it returns to.
void order_pick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_pick);
    const uint8_t cursor = ram::order_cursor(rdram);
    // An ineligible slot gets only a different sound; order, count and cursor stay as they were.
    if (!eligible(r, cursor)) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    raise(r, player_picked);
    const uint8_t count = ram::order_count(rdram);
    // The count doubles as the next free position. With two picks made and the cursor on slot 7,
    // slot 7 gets rank 2, position 2 gets slot 7 and the count becomes 3.
    rank_of(r, cursor) = count;
    slot_at(r, count) = cursor;
    ram::order_count(rdram) = static_cast<uint8_t>(count + 1);
    // The last needed pick ends editing on the finish item. Before that an eligible slot is still
    // unranked, so the cursor has somewhere to go. Positions from needed upwards keep 0xFF and are
    // stored that way.
    if (ram::order_count(rdram) < ram::order_needed(rdram)) {
        move_list_cursor(r, down);
    } else {
        set_state(r, on_finish, state_changed | item_changed);
    }
}

void finish_order(const routine& r) {
    uint8_t* rdram = r.rdram();
    r.call(engine::fn::add_to_slot_table, ram::order_team_object(rdram).get());
    shared::ram::screen_layer_flags(rdram) = 0;
    const uint8_t s = side(r);
    const mem_span<uint8_t> stored = stored_order(r, s);
    // The only place the working order reaches the stored list; leaving backwards therefore drops
    // any edits.
    for (uint32_t i = 0; i < positions; i++) {
        stored[i] = slot_at(r, i);
    }
    if (s == 0) {
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
        return;
    }
    // Side 1 goes on to the match through the pak check, which gets both possible next steps; the
    // notice step also leads to order_match_start.
    check_paks_then(r, paks_missing_for_configuration(r), fn::order_wait_pak_notice, fn::order_match_start);
}

// "No" returns to the finish item with the working order intact; "yes" stores it and leaves.
void order_answer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_answer);
    r.call(frontend::fn::request_sound_256);
    if (ram::order_confirm_no(rdram) != 0) {
        set_state(r, on_finish, item_changed | state_changed);
    } else {
        finish_order(r);
    }
}

void order_wait_pak_notice(uint8_t* rdram, recomp_context* ctx) {
    wait_notice_a(routine(rdram, ctx, fn::order_wait_pak_notice), 2, fn::order_match_start);
}

void order_match_start(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::order_match_start).call(shared::fn::start_match_exit_38_b);
}

// Exits with code 0, where finishing side 0 gives 1. When going back is blocked, the press does
// nothing.
void order_leave_backwards(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_leave_backwards);
    if (ram::order_back_allowed(rdram) == 1) {
        r.call(engine::fn::add_to_slot_table, ram::order_team_object(rdram).get());
        r.call(engine::fn::begin_screen_exit, uint8_t{0});
    }
}

// Takes back one pick per press; with no picks left, it abandons editing and restores the previous
// order.
void order_undo(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_undo);
    const uint8_t count = ram::order_count(rdram);
    if (count > 0) {
        raise(r, list_moved | player_picked);
        const uint8_t position = static_cast<uint8_t>(count - 1);
        ram::order_count(rdram) = position;
        // Read the slot before its position is cleared, since its rank and the cursor still need
        // it. With three picks, position 2 is emptied and the cursor returns to the slot that was
        // there.
        const uint8_t s = slot_at(r, position);
        slot_at(r, position) = empty;
        rank_of(r, s) = empty;
        ram::order_cursor(rdram) = s;
        return;
    }
    raise(r, list_moved | player_picked | item_changed);
    set_state(r, on_edit, state_changed);
    copy_order(r, ram::order_backup, ram::order_slots);
    // Only the slots are backed up, so the ranks must be derived again from the restored order.
    rebuild_ranks(r);
}

void order_toward_first_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_toward_first_item);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    // Passes the input on to the shared routine below, which has its own entry in the table.
    r.call(fn::move_toward_first_item, task, object);
}

// Moves to "yes" in the confirmation or to the finish item at the top level. While editing, or
// when already on the first item, it does nothing and makes no sound.
void move_toward_first_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_toward_first_item);
    if (level(r) == confirming) {
        if (ram::order_confirm_no(rdram) == 1) {
            ram::order_confirm_no(rdram) = 0;
            r.call(frontend::fn::request_sound_257);
        }
    } else if (level(r) == on_edit) {
        raise(r, item_changed);
        r.call(frontend::fn::request_sound_257);
        set_state(r, on_finish, state_changed);
    }
}

// Moves to "no" in the confirmation or to the edit item at the top level. The latter needs
// order_editable, which keeps the cursor on the finish item for a side that may not edit.
void order_toward_second_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_toward_second_item);
    if (level(r) == confirming) {
        if (ram::order_confirm_no(rdram) == 0) {
            ram::order_confirm_no(rdram) = 1;
            r.call(frontend::fn::request_sound_257);
        }
    } else if (level(r) == on_finish && ram::order_editable(rdram) == 1) {
        raise(r, item_changed);
        r.call(frontend::fn::request_sound_257);
        set_state(r, on_edit, state_changed);
    }
}

template <const routine_id& Id, uint8_t Direction>
void order_list_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The check matters: outside editing all eleven slots may have ranks, and move_list_cursor
    // would then find no free slot and end in its fatal error.
    if (level(r) == editing) {
        move_list_cursor(r, Direction);
    }
}

// Works in every state, unlike the list moves. Bytes is the address of the choice bytes and Flag
// the bit that announces the change.
template <const routine_id& Id, uint32_t Bytes, uint32_t Flag>
void order_toggle_column(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    toggle_side_byte(r, Bytes);
    raise(r, Flag);
}

void order_cycle_panel_view(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::order_cycle_panel_view);
    if (level(r) == editing) {
        cycle_view(r);
    }
}

} // namespace

routine_table player_order_routines() {
    // The five entry routines are one template with different arguments. The fixed and plates
    // entries for side 0 both start at the plates and differ only in the flag, so going back stays
    // possible with the plates entry.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(enter_player_order_side0,
                            enter_player_order<fn::enter_player_order_side0, 0, 0, fn::order_queue_files_b>),
        US_TEMPLATE_ROUTINE(enter_player_order_side1,
                            enter_player_order<fn::enter_player_order_side1, 0, 1, fn::order_queue_files_b>),
        US_TEMPLATE_ROUTINE(enter_player_order_side0_fixed,
                            enter_player_order<fn::enter_player_order_side0_fixed, 1, 0, fn::order_build_side0_plates>),
        US_TEMPLATE_ROUTINE(enter_player_order_side1_fixed,
                            enter_player_order<fn::enter_player_order_side1_fixed, 1, 1, fn::order_queue_files_b>),
        US_TEMPLATE_ROUTINE(
            enter_player_order_side0_plates,
            enter_player_order<fn::enter_player_order_side0_plates, 0, 0, fn::order_build_side0_plates>),
        US_ROUTINE(order_build_side0_plates),
        US_ROUTINE(order_build_side1_plates),
        US_ROUTINE(order_wait_plates),
        US_ROUTINE(order_queue_files_a),
        US_ROUTINE(order_queue_files_b),
        US_ROUTINE(setup_player_order),
        US_ROUTINE(order_wait_entry),
        US_ROUTINE(player_order_frame),
        US_ROUTINE(order_on_confirm),
        US_ROUTINE(order_open_confirmation),
        US_ROUTINE(order_start_editing),
        US_ROUTINE(order_pick),
        US_ROUTINE(order_answer),
        US_ROUTINE(order_wait_pak_notice),
        US_ROUTINE(order_match_start),
        US_ROUTINE(order_on_back),
        US_ROUTINE(order_leave_backwards),
        US_ROUTINE(order_toward_first_item),
        US_ROUTINE(order_undo),
        US_TEMPLATE_ROUTINE(order_no_input, no_effect<fn::order_no_input>),
        US_TEMPLATE_ROUTINE(order_list_up, order_list_move<fn::order_list_up, up>),
        US_TEMPLATE_ROUTINE(order_list_down, order_list_move<fn::order_list_down, down>),
        US_ROUTINE(move_toward_first_item),
        US_ROUTINE(order_toward_second_item),
        US_TEMPLATE_ROUTINE(
            order_toggle_column_b,
            order_toggle_column<fn::order_toggle_column_b, shared::ram::state_script_choices, column_b_toggled>),
        US_TEMPLATE_ROUTINE(
            order_toggle_column_a,
            order_toggle_column<fn::order_toggle_column_a, shared::ram::badge_pair_choices, column_a_toggled>),
        US_ROUTINE(order_cycle_panel_view),
        US_TEMPLATE_ROUTINE(order_no_input_b, no_effect<fn::order_no_input_b>),
    };
    return {section, table};
}

} // namespace us::screens::s36
