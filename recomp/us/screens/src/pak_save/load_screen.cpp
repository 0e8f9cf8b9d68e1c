// The load screen: a prompt, a loading phase of fixed length (the note is read on the first
// frame after the confirm and every save item is loaded 60 frames later), the result, and for a
// pak that needs repair a choice of three ways out.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "pak_screens.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s45 {
namespace {

// Runs the load screen as a state machine whose state and choice live in game memory, so they last
// from one frame to the next. Set-up resets both, lets the pak status pick the opening state, then
// hands over to the frame routine, which dispatches the buttons and afterwards bounds what the
// handlers did to the cursor and the choice. Confirming the prompt moves to `loading` and spawns
// two tasks, and the delayed one moves on to `loaded`. The repair, keep and give-up questions
// either leave the screen with an exit code or return to the three-way question.
constexpr int16_t entry_effect_frames = 40;
constexpr int16_t load_delay = 60;
constexpr uint8_t layer_scroll_and_effects = 5;
constexpr uint32_t channel = 0;
constexpr uint32_t slot = 0;

// The numeric order matters: move_choice accepts `three_way` to `give_up` as one range, so a
// question state numbered outside 6 to 10 would ignore up and down unless it is named there too.
enum : int8_t {
    load_prompt = 0,
    loading = 1,
    loaded = 2,
    damaged_pak = 3,
    no_note = 4,
    unreadable_pak = 5,
    three_way = 6,
    repair_first = 7,
    repair_second = 8,
    keep_as_is = 9,
    give_up = 10,
};

// This and `choice` hand back a reference into game memory, so assigning to the result changes
// what later routines read.
mem_ref<int8_t> state(uint8_t* rdram) { return ram::load_screen_state(rdram); }
mem_ref<int8_t> choice(uint8_t* rdram) { return ram::load_screen_choice(rdram); }
// Asks for the status afresh on each call and keeps the low 16 bits: a result of 0xFFFFFFFF
// becomes 65535, which matches no case in func_802B7C7C_ovl_484420 and counts as above 3 in
// confirm_prompt.
uint16_t pak_status(const routine& r) { return static_cast<uint16_t>(r.call<uint32_t>(engine::fn::check_save_pak, channel)); }
void sound_256(const routine& r) { r.call(frontend::fn::request_sound_256); }
void exit_with(const routine& r, uint8_t code) { r.call(engine::fn::begin_screen_exit, code); }

void enter_load_screen(uint8_t* rdram, recomp_context* ctx) {
    enter_pak_screen(routine(rdram, ctx, fn::enter_load_screen), fn::set_up_load_screen);
}

void set_up_load_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_load_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::load_screen_data);
    set_dpad_repeat(r);
    // Has to come before func_802B7C7C_ovl_484420 below: the reset writes `load_prompt` and would
    // otherwise wipe the state chosen from the pak status.
    r.call(fn::reset_load_screen_state);
    r.call(frontend::fn::create_sprite_task, ram::load_sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(fn::func_802B7C7C_ovl_484420);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::run_load_screen_frame, entry_effect_frames);
}

void reset_load_screen_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_load_screen_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_scroll_and_effects;
    gfx2d::ram::pak_test_cursor(rdram) = 0;
    choice(rdram) = 0;
    state(rdram) = load_prompt;
}

void run_load_screen_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_load_screen_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    const int8_t before = choice(rdram);
    dispatch_menu_input(r, task, object, ram::load_screen_handlers, menu_buttons(r));
    gfx2d::ram::pak_test_cursor(rdram) = static_cast<int16_t>(
        r.call<int32_t>(engine::fn::wrap_int_to_range, int32_t{gfx2d::ram::pak_test_cursor(rdram)}, 0, 2));
    // Read after the dispatch, so a handler that has just changed the state gets the new limit.
    // The three-way question has a third row; the other states stop at 1.
    const int32_t last = state(rdram) == three_way ? 2 : 1;
    choice(rdram) = static_cast<int8_t>(r.call<int32_t>(engine::fn::clamp_int, int32_t{choice(rdram)}, 0, last));
    // Compared after the clamp, so a press against the end is silent: up at 0 gives -1, the clamp
    // makes it 0 again, and nothing has changed.
    if (choice(rdram) != before) {
        r.call(frontend::fn::request_sound_257);
    }
}

template <const routine_id& Id, int16_t Step>
void move_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    gfx2d::ram::pak_test_cursor(rdram) = static_cast<int16_t>(gfx2d::ram::pak_test_cursor(rdram) + Step);
}

// `loading` and the message states ignore the step. There is no bound here: down on row 1 of the
// prompt stores 2, which the frame routine then clamps to 1.
template <const routine_id& Id, int8_t Step>
void move_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const int8_t s = state(rdram);
    if (s == load_prompt || (s >= three_way && s <= give_up)) {
        choice(rdram) = static_cast<int8_t>(choice(rdram) + Step);
    }
}

void clear_screen_layer_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_screen_layer_flags);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
}

// A status from 8 up (or with the top bit set) leaves the state as it is.
void func_802B7C7C_ovl_484420(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B7C7C_ovl_484420);
    r.at(pak_save_state::note_choices, 0) = 0;
    const uint16_t status = pak_status(r);
    switch (status) {
    case 1:
    case 4: state(rdram) = no_note; break;
    case 2: state(rdram) = damaged_pak; break;
    case 6: state(rdram) = three_way; break;
    case 7: state(rdram) = unreadable_pak; break;
    // Status 5 keeps the prompt although confirm_prompt refuses it, so confirming while it lasts
    // gives the refusal sound and leaves the prompt up.
    case 0:
    case 3:
    case 5: state(rdram) = load_prompt; break;
    default: break;
    }
}

// Row 1 leaves with exit code 0 without looking at the pak. Otherwise the status is asked again,
// since the pak may have changed after set-up.
void confirm_prompt(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (choice(rdram) == 1) {
        exit_with(r, 0);
        sound_256(r);
        return;
    }
    // Status 1 still loads: only a damaged pak and the statuses above 3 are refused.
    const uint16_t status = pak_status(r);
    if (status > 3 || status == 2) {
        r.call(frontend::fn::request_sound_337);
        r.call(fn::func_802B7C7C_ovl_484420);
        return;
    }
    // Once the state has left `load_prompt`, a further confirm falls to the default case of the
    // handler, so the two tasks are not spawned twice.
    state(rdram) = loading;
    r.call(frontend::fn::spawn_task, fn::read_pak_file_for_load);
    r.call(frontend::fn::spawn_delayed_task, fn::load_save_items_from_slot, load_delay);
    sound_256(r);
}

// Acts on the current state with the choice as it stood on entry. In the yes/no questions 0
// accepts and any other value returns to the three-way question.
void func_802B78E4_ovl_484420(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B78E4_ovl_484420);
    const int8_t c = choice(rdram);
    // Each question passes the row that led to it: 0 for repair, 1 for keep, 2 for give up,
    // matching the order of the states given to answer_three_way.
    const auto back_to_question = [&](int8_t with_choice) {
        state(rdram) = three_way;
        choice(rdram) = with_choice;
    };
    switch (state(rdram)) {
    case load_prompt: confirm_prompt(r); break;
    case loaded:
    case damaged_pak:
    case no_note:
    case unreadable_pak:
        r.call(fn::clear_screen_layer_flags);
        sound_256(r);
        exit_with(r, 0);
        break;
    case three_way: answer_three_way(r, load_layout, {repair_first, keep_as_is, give_up}); break;
    case repair_first:
        sound_256(r);
        if (c != 0) {
            back_to_question(0);
        } else {
            state(rdram) = repair_second;
            // The second question opens on the answer that backs out, so confirming again without
            // moving returns to the three-way question instead of repairing.
            choice(rdram) = 1;
        }
        break;
    case repair_second:
        sound_256(r);
        if (c != 0) {
            back_to_question(0);
            break;
        }
        // The status is asked once more right before the repair, and the call is made only if it
        // is still 6. The exit code is 1 either way.
        if (pak_status(r) == 6) {
            r.call(kernel::fn::pak_recheck_id, channel);
        }
        exit_with(r, 1);
        break;
    case keep_as_is:
        sound_256(r);
        if (c == 0) {
            exit_with(r, 1);
        } else {
            back_to_question(1);
        }
        break;
    case give_up:
        sound_256(r);
        if (c == 0) {
            exit_with(r, 0);
        } else {
            back_to_question(2);
        }
        break;
    default: break;
    }
}

void read_pak_file_for_load(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_pak_file_for_load);
    r.at(pak_save_state::note_choices, 0) = 0;
    r.call(engine::fn::load_save_file_from_pak, channel);
    // overlay_helpers.cpp registers this hook as a no_effect routine.
    r.call(fn::load_null_hook, 0u);
    r.call(frontend::fn::end_current_task);
}

// Ends the loading phase: the confirm handler has no case for `loading`, so it stays inert until
// this task stores `loaded`.
void load_save_items_from_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::load_save_items_from_slot);
    state(rdram) = loaded;
    r.call(engine::fn::load_all_save_items, slot);
    r.call(frontend::fn::end_current_task);
}

} // namespace

routine_table load_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_load_screen),
        US_ROUTINE(set_up_load_screen),
        US_ROUTINE(run_load_screen_frame),
        US_ROUTINE(func_802B78E4_ovl_484420),
        US_TEMPLATE_ROUTINE(load_screen_null_handler_1, no_effect<fn::load_screen_null_handler_1>),
        US_TEMPLATE_ROUTINE(load_screen_cursor_back, move_cursor<fn::load_screen_cursor_back, -1>),
        US_TEMPLATE_ROUTINE(load_screen_cursor_next, move_cursor<fn::load_screen_cursor_next, 1>),
        US_TEMPLATE_ROUTINE(load_screen_choice_up, move_choice<fn::load_screen_choice_up, -1>),
        US_TEMPLATE_ROUTINE(load_screen_choice_down, move_choice<fn::load_screen_choice_down, 1>),
        US_TEMPLATE_ROUTINE(load_screen_null_handler_2, no_effect<fn::load_screen_null_handler_2>),
        US_ROUTINE(reset_load_screen_state),
        US_ROUTINE(clear_screen_layer_flags),
        US_ROUTINE(func_802B7C7C_ovl_484420),
        US_ROUTINE(read_pak_file_for_load),
        US_ROUTINE(load_save_items_from_slot),
    };
    return {section, table};
}

} // namespace us::screens::s45
