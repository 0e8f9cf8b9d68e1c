// The formation set-up screen of scene group P2: one side's six formation slots, their options,
// a page-3 value, the custom formation assignments, a formation viewer and a reset page. The
// entry refuses a side no controller works (a notice, then exit 0); otherwise the side is
// marked, two file lists load, the set-up takes working copies from the team record, and each
// frame the menu code's handler runs: the top menu's while it is active, else the open page's
// from the page tables.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "setup_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s37 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// mark_wait and file_wait go to queue_then along with the step that comes next. notice_frames is
// not passed on that way: the refused entry stores it in the task's wait field itself.
constexpr int16_t mark_wait = 8, file_wait = 6, notice_frames = 96;
constexpr uint32_t sprite_blocks = 16;
constexpr uint32_t team_entry_flags = 0x11D4;

// First link of a chain of steps: this queues formation_setup_queue_files, which queues
// setup_formation_screen, which hands over to formation_setup_wait_entry and then
// formation_setup_frame. The refused path leaves the chain here and builds its notice from the
// shared layers, without touching the working copies.
void enter_formation_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_formation_setup);
    const uint32_t task = r.arg<uint32_t>();
    const uint32_t s = side(r);
    // The use bytes lie 18 bytes apart, one per side: side 0 reads offset 0, side 1 offset 18.
    // side() has already checked the index, so the offset stays within the table.
    if (r.span<uint8_t>(frontend::ram::controller_use_bytes + 18 * s, 1)[0] == 0) {
        r.call(engine::fn::reset_current_side_setup);
        r.call(engine::fn::reset_front_end_screen, ram::formation_screen_data);
        r.call(frontend::fn::create_sprite_task, ram::unavailable_notice_graphic);
        r.call(shared::fn::reset_draw_states_0_4);
        r.call(shared::fn::setup_screen_layer_0_by_side);
        r.call(shared::fn::setup_screen_layers_3_4_by_side);
        r.call(shared::fn::setup_screen_layers_1_2);
        r.call(frontend::fn::apply_decided_strategy, static_cast<int8_t>(s));
        r.call(engine::fn::finish_screen_entry_effect);
        // The step given here is the shared timed wait, not formation_setup_wait_entry, so the
        // per-frame input dispatch is never reached from a refused entry.
        r.call(engine::fn::begin_screen_entry, shared::fn::step_timed_screen_wait, entry_effect_frames);
        // The count goes on the task passed in as the first argument, and is stored last, after
        // the step that waits has been chosen.
        r.view<fe_task>(task).wait() = notice_frames;
        return;
    }
    r.call(frontend::fn::note_strategy_screen, static_cast<int8_t>(s));
    queue_then(r, frontend::fn::queue_frame_entry_1be4f0, fn::formation_setup_queue_files, mark_wait);
}

void formation_setup_queue_files(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::formation_setup_queue_files), engine::fn::queue_standard_file_list,
               fn::setup_formation_screen, file_wait);
}

// Clears the screen's state first and loads the team's values last. setup_formation_screen depends
// on it having run, because the preview's formation number is set here and used there.
void init_formation_setup_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    shared::ram::shared_screen_flag(rdram) = 0;
    // This byte shares its address with the front end's sprite fade-in flag, so a write to either
    // name changes both.
    fs_top_menu_active(rdram) = 1;
    fs_small_page_open(rdram) = 0;
    fs_top_choice(rdram) = 0;
    // The change bytes are one run in memory starting at all_slots_empty, cleared by address. A
    // new byte belongs inside that run, or it keeps its value from the previous visit.
    const mem_span<uint8_t> change = r.span<uint8_t>(ram::all_slots_empty.addr, ram::change_bytes);
    for (uint32_t i = 0; i < ram::change_bytes; i++) {
        change[i] = 0;
    }
    // Item 6 lies just past slots 0 to 5, so neither cursor names a slot when the screen opens.
    ram::fs_slot_cursor(rdram) = done_item;
    ram::fs_swap_cursor(rdram) = done_item;
    ram::fs_swap_mode(rdram) = 0;
    ram::fs_spare_cursor(rdram) = 0;
    ram::fs_value_pos(rdram) = 0;
    ram::fs_value_scroll(rdram) = 0;
    ram::fs_custom_checked(rdram) = 0;
    ram::fs_custom_busy(rdram) = 0;
    ram::fs_script_byte_a(rdram) = 0;
    ram::fs_input_lock_script(rdram) = 0;
    ram::fs_custom_list_scroll(rdram) = 0;
    ram::fs_custom_list_cursor(rdram) = 0;
    ram::fs_custom_slot_cursor(rdram) = 0;
    // 1 is the "no" answer, as custom_yes_no_step draws it, so a question starts on the harmless
    // choice.
    ram::fs_yes_no(rdram) = 1;
    ram::fs_mismatch_notice(rdram) = 0;
    ram::fs_preview_formation(rdram) = side_team(r).byte(team_formation).get();
    for (uint32_t j = 0; j < ram::custom_slots; j++) {
        r.at(ram::fs_custom_used, j) = 0;
    }
    for (uint32_t k = 0; k < ram::fs_release_flags.count; k++) {
        r.at(ram::fs_release_flags, k) = 0;
    }
    // This fills both the working slot values and their saved copies from the same bytes, so the
    // two are equal until the player changes a slot.
    load_slot_copies_from_team(r);
    load_mode_and_value_from_team(r);
    load_custom_slots_from_team(r);
}

// The side's 187 formation records into the buffer the overlay's data names.
void copy_team_formations(const routine& r) {
    const uint32_t from = side_team(r).addr() + team_formations;
    // 187 records of 6 bytes make 1122 bytes, which is 17 formations of 11 records each.
    const uint32_t size = ram::formation_records * formation_record_size;
    const mem_span<uint8_t> source = r.span<uint8_t>(from, size);
    // The buffer's address is read from memory on every call, so the pointer has to be set before
    // the screen is set up.
    const mem_span<uint8_t> buffer = r.span<uint8_t>(ram::formation_buffer(r.rdram()), size);
    for (uint32_t i = 0; i < size; i++) {
        buffer[i] = source[i];
    }
}

void setup_formation_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_formation_screen);
    r.call(engine::fn::reset_current_side_setup);
    r.call(engine::fn::reset_front_end_screen, ram::formation_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    set_dpad_repeat(r);
    r.call(engine::fn::select_edit_team_set, static_cast<int8_t>(side(r)));
    init_formation_setup_state(r);
    ram::fs_team_object(rdram) = create_faded_team_object(r, false);
    r.call(shared::fn::spawn_sprite_block_chain, sprite_blocks);
    // The order matters: the preview is read out of the buffer, so the copy has to come first, and
    // the formation number it uses was set by init_formation_setup_state above.
    copy_team_formations(r);
    load_formation_preview(r, ram::fs_preview_formation(rdram));
    // The tags come from the side's own save area only when its selector is 1, otherwise from area
    // 0. preview_custom_entry and the custom list's rows read them later.
    r.call(engine::fn::get_save_formation_bases, custom_area(r), ram::fs_custom_tags.addr);
    r.call(frontend::fn::create_sprite_task, ram::formation_sprite_root);
    r.call(fn::load_top_menu_grid);
    r.call(engine::fn::set_clip_window, uint8_t{0}, uint16_t{161}, uint16_t{49}, uint16_t{512}, uint16_t{103});
    r.call(engine::fn::set_clip_window, uint8_t{1}, uint16_t{0}, uint16_t{96}, uint16_t{320}, uint16_t{192});
    r.call(engine::fn::set_clip_window, uint8_t{2}, uint16_t{34}, uint16_t{99}, uint16_t{512}, uint16_t{187});
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(shared::fn::setup_screen_layer_0_by_side);
    r.call(shared::fn::setup_screen_layers_3_4_by_side);
    r.call(shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::formation_setup_wait_entry, entry_effect_frames);
}

// Called until the entry effect is done and does nothing before that, so no button reaches the
// menus while the screen is still coming in.
void formation_setup_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_setup_wait_entry);
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::formation_setup_frame);
    }
}

void formation_setup_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_setup_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    // The flag has to be worked out before the seen copy is updated, or it would always be 0. Both
    // come before the input, so a move from item 0 to 1 in this frame raises the flag in the next
    // frame, for that frame only.
    ram::top_choice_changed(rdram) = ram::top_choice_seen(rdram) != fs_top_choice(rdram) ? 1 : 0;
    ram::top_choice_seen(rdram) = fs_top_choice(rdram).get();
    dispatch_menu_input(r, task, object, ram::formation_setup_input_handlers, menu_buttons(r));
}

// The open page's handler in one of the six page tables. The page byte outlives the screen's
// visits (the top menu keeps it and other screens set it): outside pages 1-5 no handler runs.
template <uint32_t Count>
void call_page_handler(const routine& r, const global_array<uint32_t, Count>& table) {
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    // One read serves both the range check and the index. The tables are indexed by the page
    // number itself, so page 1 uses entry 1 and entry 0 is not used.
    const uint8_t p = page(r);
    if (p < slots_page || p > last_page) {
        return;
    }
    // The table holds routine addresses. The handler gets the same task and object that the frame
    // passed to this one.
    r.call(fn_addr{r.at(table, p).get()}, task, object);
}

void func_802C0A00_ovl_41E3E0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802C0A00_ovl_41E3E0);
    // This test has to come first: the page byte keeps its last value at the top menu, so without
    // it a press there would run an old page's handler.
    if (fs_top_menu_active(rdram) == 1) {
        top_menu_on_a(r);
        return;
    }
    call_page_handler(r, ram::page_a_handlers);
}

void formation_setup_on_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::formation_setup_on_b);
    // B looks at the sub-state instead of the top-menu byte. At sub-state 0, where
    // back_to_top_menu leaves it, B only moves the choice to the first item.
    if (state(r) == 0) {
        fs_top_choice(rdram) = 0;
        return;
    }
    call_page_handler(r, ram::page_b_handlers);
}

template <uint32_t Count>
void on_vertical(const routine& r, const global_array<uint32_t, Count>& table, uint8_t direction) {
    if (fs_top_menu_active(r.rdram()) == 1) {
        // The move uses the one global menu grid, so the top menu's grid must be loaded whenever
        // this branch can run. That is why the returns to the top menu reload it.
        fs_top_choice(r.rdram()) = moved_cursor(r, fs_top_choice(r.rdram()), direction);
        return;
    }
    call_page_handler(r, table);
}
void formation_setup_on_up(uint8_t* rdram, recomp_context* ctx) {
    on_vertical(routine(rdram, ctx, fn::formation_setup_on_up), ram::page_up_handlers, 0);
}
void formation_setup_on_down(uint8_t* rdram, recomp_context* ctx) {
    on_vertical(routine(rdram, ctx, fn::formation_setup_on_down), ram::page_down_handlers, 1);
}
// Left and right have no top-menu branch: the kept page's handler is called even while the top
// menu is active.
void formation_setup_on_left(uint8_t* rdram, recomp_context* ctx) {
    call_page_handler(routine(rdram, ctx, fn::formation_setup_on_left), ram::page_left_handlers);
}
void formation_setup_on_right(uint8_t* rdram, recomp_context* ctx) {
    call_page_handler(routine(rdram, ctx, fn::formation_setup_on_right), ram::page_right_handlers);
}

} // namespace

// The 11 records of formation `f` from the buffer into the preview.
void load_formation_preview(const routine& r, uint8_t f) {
    const uint32_t buffer = ram::formation_buffer(r.rdram());
    for (uint32_t i = 0; i < ram::preview_records; i++) {
        // Formation 2, record 3 is record 11 * 2 + 3 = 25, at byte 150. The caller has to keep f
        // within 0 to 16, the formations the buffer holds.
        const uint32_t at = buffer + formation_record_size * (ram::preview_records * f + i);
        r.at(ram::fs_preview_x, i) = r.span<uint16_t>(at, 1)[0].get();
        r.at(ram::fs_preview_y, i) = r.span<uint16_t>(at + 2, 1)[0].get();
        // A record is x in bytes 0-1, y in bytes 2-3 and the line byte at 4; byte 5 is not read.
        // preview_line_bit later uses the top bit of the line byte.
        r.at(ram::fs_preview_lines, i) = r.span<uint8_t>(at + 4, 1)[0].get();
    }
}

// The four no-input routines share one empty body, yet each needs its own entry, because the table
// pairs every routine id with a function.
routine_table formation_setup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_formation_setup),
        US_ROUTINE(formation_setup_queue_files),
        US_ROUTINE(setup_formation_screen),
        US_ROUTINE(formation_setup_wait_entry),
        US_ROUTINE(formation_setup_frame),
        US_ROUTINE(func_802C0A00_ovl_41E3E0),
        US_ROUTINE(formation_setup_on_b),
        US_ROUTINE(formation_setup_on_up),
        US_ROUTINE(formation_setup_on_down),
        US_ROUTINE(formation_setup_on_left),
        US_ROUTINE(formation_setup_on_right),
        US_TEMPLATE_ROUTINE(formation_setup_no_input, no_effect<fn::formation_setup_no_input>),
        US_TEMPLATE_ROUTINE(formation_setup_no_input_2, no_effect<fn::formation_setup_no_input_2>),
        US_TEMPLATE_ROUTINE(formation_setup_no_input_3, no_effect<fn::formation_setup_no_input_3>),
        US_TEMPLATE_ROUTINE(formation_setup_no_input_4, no_effect<fn::formation_setup_no_input_4>),
    };
    return {section, table};
}

} // namespace us::screens::s37
