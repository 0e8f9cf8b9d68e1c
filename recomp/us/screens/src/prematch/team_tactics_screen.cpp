// The tactics screen of section 33 for one side: marking assignments, player and line flags, a
// topic viewer and resets, edited on work copies that go back into the side's team record when
// the screen is left through item 0 of its six-item main menu. A side without a controller never
// sees the screen: it gets the marking defaults and a notice. This file holds the entry, the
// set-up of the work state, the frame step with its input, the main menu and the write-back; the
// items' own handlers are reached through the overlay's tables.
#include "us_screens/routines.hpp"

#include <cstdint>
#include <initializer_list>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "team_tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s33 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// notice_frames goes into the task's countdown in the entry's no-controller branch, and file_wait
// is the delay handed to wait_frames_then before set-up.
constexpr int16_t file_wait = 6, notice_frames = 96;
constexpr uint32_t task_countdown = 0x20, sprite_blocks = 16;
// These counts go to load_menu_grid with their grids. The six main items also correspond to cursor
// values 0 to 5 in the switch that opens them, so a new item needs both changed.
constexpr uint8_t main_items = 6, row_items = 12, opponent_rows = 11;
// state_rows is another name for state_back_row. The value after it counts as a row state too, as
// tactics_track_changes tests for both.
constexpr uint8_t state_rows = state_back_row, saved_rows_state = 2;
constexpr uint8_t leave_code = 1;

int8_t side(const routine& r) { return tactics_side(r); }
team_record own_team(const routine& r) { return r.view<team_record>(::us::ram::setup_team_record(r.rdram())); }
// Unlike the own record, this one is picked by index, so side must be 0 or 1: side 0 gives record
// 1 and side 1 gives record 0.
team_record opponent_team(const routine& r) { return r.at(::us::ram::team_records, static_cast<uint32_t>(1 - side(r))); }
// The role byte of slot i of the team's current formation.
mem_ref<uint8_t> role_of(const routine& r, const team_record& t, uint32_t i) {
    // The result is a reference into the record, not a copy, so assigning to it in
    // tactics_write_back changes the team's data. The formation index is read again on each call.
    return r.span<uint8_t>(t.formation_entry(t.formation_index(), i) + role_byte, 1)[0];
}

void set_up_side_layers(const routine& r) {
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(shared::fn::setup_screen_layer_0_by_side);
    r.call(shared::fn::setup_screen_layers_3_4_by_side);
    r.call(shared::fn::setup_screen_layers_1_2);
}

// Runs first and picks one of two paths. A controlled side goes on through tactics_screen_setup
// and tactics_wait_entry to the frame step; the other path never installs the frame step, so no
// work copies are made and no menu input is read.
void tactics_screen_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_screen_entry);
    const uint32_t task = r.arg<uint32_t>();
    const int32_t s = side(r);
    if (r.call(frontend::fn::is_cpu_side, s) != 0) {
        r.call(engine::fn::reset_current_side_setup);
        r.call(engine::fn::reset_front_end_screen, ram::team_screen_data);
        r.call(frontend::fn::create_sprite_task, ram::team_screen_skip_sprite);
        set_up_side_layers(r);
        // The defaults are applied directly here, since this path has no work copy and never
        // reaches tactics_write_back.
        r.call(frontend::fn::apply_man_marking, s);
        r.call(engine::fn::finish_screen_entry_effect);
        r.call(engine::fn::begin_screen_entry, shared::fn::step_timed_screen_wait, entry_effect_frames);
        r.span<int16_t>(task + task_countdown, 1)[0] = notice_frames;
        return;
    }
    r.call(frontend::fn::note_marking_screen, s);
    r.call(kernel::fn::queue_file_list, ram::tactics_file_list);
    // Set-up is scheduled rather than called, which leaves file_wait frames after the file list is
    // queued.
    r.call(frontend::fn::wait_frames_then, fn::tactics_screen_setup, file_wait);
}

void tactics_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_screen_setup);
    r.call(engine::fn::reset_current_side_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    set_dpad_repeat(r);
    // Fills the work copies and cursors before the objects, the main grid and the entry step that
    // leads to the first frame step.
    r.call(fn::tactics_init_work_state);
    r.call(fn::tactics_create_team_objects);
    r.call(shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(frontend::fn::create_sprite_task, ram::team_screen_root);
    r.call(fn::load_tactics_main_grid);
    r.call(engine::fn::set_clip_window, uint8_t{0}, uint16_t{131}, uint16_t{53}, uint16_t{202}, uint16_t{161});
    set_up_side_layers(r);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::tactics_wait_entry, entry_effect_frames);
}

// Puts the screen in its opening state: main menu active, list closed, cursor on item 0, and work
// copies taken from the records. Editing then touches only the copies until item 0 is chosen.
void tactics_init_work_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_init_work_state);
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    team_screen_menu_active(rdram) = 1;
    shared::ram::shared_screen_flag(rdram) = 0;
    team_screen_list_open(rdram) = 0;
    // The clear covers a run of bytes starting at main_cursor_changed, not just that field. It
    // comes ahead of the assignments below, so a field inside the run still ends up with its
    // starting value.
    const mem_span<uint8_t> work_flags = r.span<uint8_t>(ram::main_cursor_changed.addr, ram::work_flags_bytes);
    for (uint32_t i = 0; i < ram::work_flags_bytes; i++) {
        work_flags[i] = 0;
    }
    team_screen_cursor(rdram) = 0;
    ram::marking_saved_state(rdram) = saved_rows_state;
    // A formation index past the team's formation tables ends here, naming this routine.
    const team_record own = own_team(r), opponent = opponent_team(r);
    // Roles are taken from each team's current formation only, one byte per slot, into two
    // separate arrays.
    for (uint32_t i = 0; i < ram::slots; i++) {
        r.at(ram::own_position_bytes, i) = role_of(r, own, i).get();
        r.at(ram::opp_position_bytes, i) = role_of(r, opponent, i).get();
    }
    ram::marking_view(rdram) = 0;
    ram::row_cursor(rdram) = back_row;
    ram::opponent_row_cursor(rdram) = 1;
    ram::line_cursor(rdram) = line_back_row;
    ram::topic_cursor(rdram) = 0;
    ram::topic_page(rdram) = 0;
    for (uint32_t i = 0; i < ram::release_flags.count; i++) {
        r.at(ram::release_flags, i) = 0;
    }
    ram::opponent_side(rdram) = static_cast<uint8_t>(1 - side(r));
    plate_display_side(rdram) = static_cast<uint8_t>(side(r));
    r.call(fn::tactics_copy_marking_in);
    // Must follow the copy, because the inverse is computed from marking_target; the other way
    // round it would reflect the targets left from before.
    r.call(fn::tactics_build_marking_inverse);
}

// The counterpart of the first assignment in tactics_write_back: same slots, same order, opposite
// direction.
void tactics_copy_marking_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_copy_marking_in);
    const team_record own = own_team(r);
    for (uint32_t i = 0; i < ram::slots; i++) {
        r.at(ram::marking_target, i) = own.slot_byte(i).get();
    }
}

// For each opponent slot the own slot that marks it (0 none; a later slot wins). A target past
// the opponent's slots ends here, naming this routine.
void tactics_build_marking_inverse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_build_marking_inverse);
    for (uint32_t k = 0; k < ram::slots; k++) {
        // Only marked opponents are written in the second loop, so without this clear an opponent
        // no longer marked would keep its old marker.
        r.at(ram::marking_inverse, k) = 0;
    }
    for (uint32_t i = 0; i < ram::slots; i++) {
        const uint8_t target = r.at(ram::marking_target, i);
        // Target 0 means the slot marks nobody. With slots 3 and 5 both on target 7, entry 7 first
        // becomes 3 and then 5, while both entries in marking_target stay 7.
        if (target != 0) {
            r.at(ram::marking_inverse, target) = static_cast<uint8_t>(i);
        }
    }
}

void tactics_create_team_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_create_team_objects);
    // Entry 0 is the current side's object and entry 1 the other side's. The returned values are
    // kept because tactics_hold_team_objects needs them on the way out.
    r.at(ram::team_objects, 0) = create_faded_team_object(r, false, frontend::fn::create_team_object_current_side);
    r.at(ram::team_objects, 1) = create_faded_team_object(r, false, frontend::fn::create_team_object_other_side);
}

// Polls the entry effect and changes nothing until it is done, so menu input is not dispatched
// while the screen is still coming in.
void tactics_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_wait_entry);
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::tactics_frame_step);
    }
}

// Runs in each frame step before input is dispatched, so it sees what the previous frame's
// handlers left. If a handler moves the cursor from 2 to 3, the next frame sets the changed flag
// and stores 3; the frame after that clears the flag if the cursor stays.
void tactics_track_changes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_track_changes);
    const uint8_t cursor = team_screen_cursor(rdram);
    ram::main_cursor_changed(rdram) = ram::main_cursor_before(rdram) != cursor ? 1 : 0;
    ram::main_cursor_before(rdram) = cursor;
    for (uint32_t t = 0; t < ram::toggle_triggers.count; t++) {
        // Only the value 1 is taken back to 0; other values are left alone. A trigger set to 1 by
        // a handler therefore lasts until the start of the next frame step.
        if (r.at(ram::toggle_triggers, t) == 1) {
            r.at(ram::toggle_triggers, t) = 0;
        }
    }
    const uint8_t s = team_screen_state(rdram);
    // The busy mark is dropped only in the two row states; in other states it keeps its value.
    if (s == state_rows || s == state_rows + 1) {
        ram::marking_busy(rdram) = 0;
    }
}

void tactics_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    r.call(fn::tactics_track_changes);
    // Comes last so that handlers act after the change flags and triggers have been brought up to
    // date for this frame.
    dispatch_menu_input(r, task, object, ram::tactics_handler_table, menu_buttons(r));
}

// The open item's handler from one of the item tables (items 1-5).
void call_item_handler(const routine& r, const global_array<uint32_t, ram::items>& table, uint32_t task,
                       uint32_t object) {
    const uint8_t item = team_screen_item(r.rdram());
    // The tables have no entry for item 0, so item 3 uses entry 2. For item 0 the unsigned
    // subtraction wraps to 4294967295, which fails this check just as a too large item does.
    r.require_index(static_cast<uint32_t>(item) - 1, ram::items, "tactics item");
    r.call(fn_addr{r.at(table, item - 1u).get()}, task, object);
}

// Items 1-3 work on the rows with the row grid; items 4 and 5 open the list.
void open_row_item(const routine& r, uint8_t item, uint32_t item_flag) {
    uint8_t* rdram = r.rdram();
    team_screen_item(rdram) = item;
    r.call(fn::load_tactics_row_grid);
    // The line cursor starts from its back row each time item 3 opens; the row cursor is not reset
    // here.
    if (item == 3) {
        ram::line_cursor(rdram) = line_back_row;
    }
    // Clearing this is what hands control to the item: the A, up and down handlers test it and
    // then go through the item tables instead of the main menu.
    team_screen_menu_active(rdram) = 0;
    team_screen_state(rdram) = state_rows;
    // Four of the bits are common to items 1 to 3, and item_flag adds the item's own: 0x0020,
    // 0x0040 or 0x0080.
    set_flags_b(r, {0x0001, 0x4000, 0x40000, item_flag, 0x0004});
}
// Differs from open_row_item in that it loads no grid, marks the list as open and takes the whole
// set of flag bits from the caller.
void open_list_item(const routine& r, uint8_t item, std::initializer_list<uint32_t> bits) {
    uint8_t* rdram = r.rdram();
    team_screen_item(rdram) = item;
    team_screen_menu_active(rdram) = 0;
    team_screen_list_open(rdram) = 1;
    team_screen_state(rdram) = state_list;
    set_flags_b(r, bits);
}

// With the main menu active this opens the item under the cursor; otherwise it passes the press to
// the open item's entry in item_a_handlers.
void func_802B1E2C_ovl_3F6670(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B1E2C_ovl_3F6670);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (team_screen_menu_active(rdram) != 1) {
        call_item_handler(r, ram::item_a_handlers, task, object);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    switch (team_screen_cursor(rdram)) {
    case 0:
        team_screen_item(rdram) = 0;
        // The work copies go back before the exit begins. This is the only call to
        // tactics_write_back here, so edits reach the record only through item 0.
        r.call(fn::tactics_write_back);
        r.call(fn::tactics_hold_team_objects);
        r.call(engine::fn::begin_screen_exit, leave_code);
        break;
    case 1:
        open_row_item(r, 1, 0x0020);
        break;
    case 2:
        open_row_item(r, 2, 0x0040);
        break;
    case 3:
        open_row_item(r, 3, 0x0080);
        break;
    case 4:
        open_list_item(r, 4, {0x0001, 0x0100, 0x0002, 0x0004});
        break;
    case 5:
        open_list_item(r, 5, {0x0001, 0x0200});
        break;
    // A cursor past the last item has already requested the sound but opens nothing.
    default:
        break;
    }
}

// Only the own team's marking targets and role bytes go back; the opponent's are not written.
void tactics_write_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_write_back);
    // Undoes the screen_layer_effects value set in tactics_init_work_state.
    shared::ram::screen_layer_flags(rdram) = 0;
    const team_record own = own_team(r);
    for (uint32_t i = 0; i < ram::slots; i++) {
        own.slot_byte(i) = r.at(ram::marking_target, i).get();
        // Lands in the formation that is current at this moment, which is the one the roles were
        // read from as long as the formation index has not changed in between.
        role_of(r, own, i) = r.at(ram::own_position_bytes, i).get();
    }
}

// Passes on both objects made in tactics_create_team_objects; item 0 calls this just before the
// exit begins.
void tactics_hold_team_objects(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_hold_team_objects);
    for (uint32_t k = 0; k < ram::team_objects.count; k++) {
        r.call(engine::fn::add_to_slot_table, r.at(ram::team_objects, k).get());
    }
}

void tactics_b_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactics_b_handler);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    // Tests the state, not the menu-active flag the A handler uses. In the main menu, B only moves
    // the cursor to item 0, so leaving takes a further press that selects it.
    if (team_screen_state(rdram) == state_menu) {
        team_screen_cursor(rdram) = 0;
        return;
    }
    call_item_handler(r, ram::item_b_handlers, task, object);
}

// One body serves up (Direction 0) and down (Direction 1); Id is the routine it runs as, and Items
// is the table used while an item is open.
template <const routine_id& Id, uint8_t Direction, const global_array<uint32_t, ram::items>& Items>
void tactics_vertical_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (team_screen_menu_active(rdram) != 1) {
        call_item_handler(r, Items, task, object);
        return;
    }
    // The new cursor is whatever move_menu_cursor returns for the old cursor, the grid and the
    // direction; no limit or wrap is applied here.
    team_screen_cursor(rdram) = r.call<uint8_t>(frontend::fn::move_menu_cursor, uint32_t{team_screen_cursor(rdram)},
                                                ::us::ram::menu_grid.addr, uint32_t{Direction});
}

// Left and right have no effect while the item is 0, which also keeps item 0 away from the index
// check in call_item_handler.
template <const routine_id& Id, const global_array<uint32_t, ram::items>& Items>
void tactics_side_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    if (team_screen_item(rdram) != 0) {
        call_item_handler(r, Items, task, object);
    }
}

// Ties a grid to its entry count at compile time. load_tactics_row_grid and
// load_tactics_row_grid_2 are the same load under two routine ids.
template <const routine_id& Id, uint32_t Grid, uint8_t Count>
void load_grid(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, Id).call(frontend::fn::load_menu_grid, Grid, Count);
}

} // namespace

// Pairs the routine ids with their bodies. Template instantiations use the second macro because
// the routine's name and the function that implements it differ, as with the up and down handlers.
routine_table team_tactics_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(tactics_screen_entry),
        US_ROUTINE(tactics_screen_setup),
        US_ROUTINE(tactics_wait_entry),
        US_ROUTINE(tactics_frame_step),
        US_ROUTINE(func_802B1E2C_ovl_3F6670),
        US_ROUTINE(tactics_b_handler),
        US_TEMPLATE_ROUTINE(tactics_up_handler, tactics_vertical_handler<fn::tactics_up_handler, 0, ram::item_up_handlers>),
        US_TEMPLATE_ROUTINE(tactics_down_handler,
                            tactics_vertical_handler<fn::tactics_down_handler, 1, ram::item_down_handlers>),
        US_TEMPLATE_ROUTINE(tactics_left_handler, tactics_side_handler<fn::tactics_left_handler, ram::item_left_handlers>),
        US_TEMPLATE_ROUTINE(tactics_right_handler,
                            tactics_side_handler<fn::tactics_right_handler, ram::item_right_handlers>),
        US_ROUTINE(tactics_init_work_state),
        US_ROUTINE(tactics_copy_marking_in),
        US_ROUTINE(tactics_build_marking_inverse),
        US_ROUTINE(tactics_write_back),
        US_ROUTINE(tactics_track_changes),
        US_TEMPLATE_ROUTINE(load_tactics_main_grid, load_grid<fn::load_tactics_main_grid, ram::main_grid, main_items>),
        US_ROUTINE(tactics_create_team_objects),
        US_ROUTINE(tactics_hold_team_objects),
        US_TEMPLATE_ROUTINE(load_tactics_opponent_grid,
                            load_grid<fn::load_tactics_opponent_grid, ram::opponent_grid, opponent_rows>),
        US_TEMPLATE_ROUTINE(load_tactics_row_grid, load_grid<fn::load_tactics_row_grid, ram::row_grid, row_items>),
        US_TEMPLATE_ROUTINE(load_tactics_row_grid_2, load_grid<fn::load_tactics_row_grid_2, ram::row_grid, row_items>),
    };
    return {section, table};
}

} // namespace us::screens::s33
