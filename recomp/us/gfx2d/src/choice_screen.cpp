// A front-end screen offering two choices: the selection moves between them, and the screen
// leaves with exit code 0 (cancelled), 1 (second choice) or 2 (first choice) and the route word
// the calling flow reads. Built from front-end kernel task steps and sprite steps.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_gfx2d/routines.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::gfx2d {
namespace {

// Handed to begin_screen_entry together with the input step, at the end of the setup.
constexpr uint32_t entry_frames = 40;
// The low three bits, all set. The flags are written as a whole value, so switching the effects on
// or off replaces whatever was there before.
constexpr uint8_t all_layer_effects = 7;
// A pair for set_sprite_palette, which takes the bank first and the palette second.
constexpr uint32_t selected_palette_bank = 32, selected_palette = 165;
// Byte offsets from the sprite's address, not bit masks: one byte is written at 0x04 and a 32-bit
// word is read at 0x38.
constexpr uint32_t sprite_visible = 0x04, sprite_motion = 0x38;

// Exit codes the calling flow reads.
constexpr uint32_t cancelled = 0, took_second = 1, took_first = 2;

// Reads the word afresh on each use, so a step that has just started a script passes on the
// sprite's current value and not an earlier one.
uint32_t motion_of(const routine& r, uint32_t sprite) { return r.span<uint32_t>(sprite + sprite_motion, 1)[0]; }

// The setup is not called from here. Its routine id goes to wait_frames_then with a count of 2,
// after the files have been queued.
void choice_screen_enter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_screen_enter);
    r.call(frontend::shared::fn::queue_screen_files);
    r.call(frontend::fn::wait_frames_then, fn::choice_screen_setup, 2u);
}

// Also clears the changed flag, so the motion steps start no script until a choice handler has
// raised it.
void choice_layer_effects_on(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_layer_effects_on);
    frontend::shared::ram::screen_layer_flags(rdram) = all_layer_effects;
    ram::choice_changed(rdram) = 0;
}

void choice_layer_effects_off(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_layer_effects_off);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
}

// Runs once and builds the screen: reset, input repeat, layers and sprites come first, and the
// input step is handed on last, when the state it works on is in place.
void choice_screen_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_screen_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::choice_screen_reset_record);
    r.call(frontend::fn::set_input_repeat, 0x0F00u, 18u, 4u);
    r.call(frontend::shared::fn::start_palette_cycle_by_side);
    r.call(fn::choice_layer_effects_on);
    r.call(frontend::fn::create_sprite_task, ram::choice_screen_layout);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    // The first choice starts out selected. The value is stored directly and not through choose(),
    // so no click is requested and the changed flag stays 0.
    ram::choice_selection(rdram) = 0;
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::choice_screen_input, entry_frames);
}

// One pass of the running screen: scroll the layers, turn the pad word into a menu code, and call
// the handler listed for that code. The handlers, not this step, change the selection or start the
// exit.
void choice_screen_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_screen_input);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Must come before the handler call. Cleared after it, the flag raised by choose() would be
    // lost before a motion step could read it.
    ram::choice_changed(rdram) = 0;
    const uint32_t pad = r.span<uint16_t>(us::ram::setup_repeat_record(rdram), 1)[0];
    const uint32_t code = r.call<uint32_t>(frontend::fn::read_menu_input10, pad);
    // The table holds routine addresses in game memory. A handler is called on every pass whatever
    // the code is, so a code with nothing to do still needs a callable entry.
    const uint32_t handler = r.at(ram::choice_screen_handlers, code);
    r.call(fn_addr{handler}, task, object);
}

// Selection 1 leaves with route word 0 and exit code 1, after little other work. Selection 0 first
// clears and restarts state according to the match mode, then leaves with route word 1 and exit
// code 2.
void choice_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_confirm);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::choice_layer_effects_off);
    // Read once, so the test for 3 and the switch below work from the same value whatever the
    // calls in between do to the stored mode.
    const uint32_t mode = kernel::ram::match_mode(rdram);
    if (ram::choice_selection(rdram) != 0) {
        // In mode 8 navigation flag A records the answer: 0 here for the second choice, 1 in the
        // switch below for the first.
        if (mode == 8) {
            r.call(frontend::fn::set_nav_flag_a, 0u);
        }
        r.call(frontend::fn::set_route_word_a, 0u);
        r.call(engine::fn::begin_screen_exit, took_second);
        return;
    }
    // Mode 3 has no case in the switch, so this reset is its only step of its own; it still gets
    // the two clears below.
    if (mode == 3) {
        r.call(engine::fn::reset_entry_counters);
    }
    // Both values are cleared in all modes, but only for the first choice; the second choice
    // returns above and leaves them as they are.
    us::ram::competition_skip_flag(rdram) = 0;
    engine::ram::mode_header_byte(rdram) = 0;
    // Modes 6, 7 and 8 each start their competition and then reset the match setup state. Mode 7
    // differs from 6 only in resetting the knockout bracket beforehand.
    switch (mode) {
    case 6:
        r.call(frontend::fn::start_new_competition);
        r.call(engine::fn::reset_match_setup_state);
        break;
    case 7:
        r.call(frontend::s19::fn::reset_knockout_bracket);
        r.call(frontend::fn::start_new_competition);
        r.call(engine::fn::reset_match_setup_state);
        break;
    case 8:
        r.call(frontend::fn::set_nav_flag_a, 1u);
        r.call(frontend::fn::init_mode8_league);
        r.call(engine::fn::reset_match_setup_state);
        break;
    default:
        break;
    }
    // Set before the exit begins, so the route word is in place when the calling flow reads it.
    r.call(frontend::fn::set_route_word_a, 1u);
    r.call(engine::fn::begin_screen_exit, took_first);
}

// Leaves the selection, the route word and the navigation flag untouched and requests no sound;
// the exit code alone tells the caller that nothing was chosen.
void choice_cancel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_cancel);
    r.call(fn::choice_layer_effects_off);
    r.call(engine::fn::begin_screen_exit, cancelled);
}

// Moves the highlight to `choice`; the click sounds only when it moves.
void choose(const routine& r, int16_t choice) {
    // The comparison has to precede the store below; after it the two values would be equal and
    // the click would never sound.
    if (ram::choice_selection(r.rdram()) != choice) {
        r.call(frontend::fn::request_sound_257);
    }
    // Raised even when the selection stays the same. Choosing the first option while it is already
    // selected is silent, yet both motion sprites start their scripts again.
    ram::choice_changed(r.rdram()) = 1;
    ram::choice_selection(r.rdram()) = choice;
}

void choose_first(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_first);
    choose(r, 0);
}

void choose_second(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_second);
    choose(r, 1);
}

// Does nothing beyond setting up the routine object, so the selection is kept and the changed flag
// stays 0 for that pass.
void choice_no_action_a(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::choice_no_action_a); }
void choice_no_action_b(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::choice_no_action_b); }

// The label of `choice` takes the highlight palette while it is selected.
void label_step(const routine& r, int16_t choice) {
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    // Tested on each run, so the label follows the selection without being told of a change. The
    // unselected look comes from a helper that takes only the sprite.
    if (ram::choice_selection(r.rdram()) == choice) {
        r.call(fn::set_sprite_palette, sprite, selected_palette_bank, selected_palette);
    } else {
        r.call(frontend::shared::fn::set_sprite_palette_by_mode, sprite);
    }
    r.call(frontend::fn::update_sprite_no_motion, sprite, motion_of(r, sprite));
}

void choice_label_first_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_label_first_step);
    label_step(r, 0);
}

void choice_label_second_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_label_second_step);
    label_step(r, 1);
}

// The marker of `choice` shows only while it is selected.
void marker_step(const routine& r, int16_t choice) {
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    // Rewritten on each run as 1 or 0. The sprite is updated in both cases, so a hidden marker is
    // still processed.
    r.span<uint8_t>(sprite + sprite_visible, 1)[0] = ram::choice_selection(r.rdram()) == choice ? 1 : 0;
    r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite));
}

void choice_marker_first_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_marker_first_step);
    marker_step(r, 0);
}

void choice_marker_second_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_marker_second_step);
    marker_step(r, 1);
}

// In a frame in which a handler ran, the sprite of `choice` plays its selecting or deselecting
// motion.
void motion_step(const routine& r, int16_t choice) {
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    // Both sprites test the same flag and selection. When the selection moves from 0 to 1, the
    // sprite of choice 0 gets the deselecting script and that of choice 1 the selecting one.
    if (ram::choice_changed(r.rdram()) != 0) {
        const uint32_t script = ram::choice_selection(r.rdram()) == choice ? ram::choice_selecting_script
                                                                           : ram::choice_deselecting_script;
        r.call(frontend::fn::start_sprite_script, sprite, script);
    }
    r.call(frontend::fn::update_sprite_no_motion, sprite, motion_of(r, sprite));
}

void choice_motion_first_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_motion_first_step);
    motion_step(r, 0);
}

void choice_motion_second_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_motion_second_step);
    motion_step(r, 1);
}

} // namespace

// The array is static, so it outlives the call that hands it out.
routine_table choice_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(choice_screen_enter),       US_ROUTINE(choice_screen_setup),       US_ROUTINE(choice_screen_input),
        US_ROUTINE(choice_confirm),            US_ROUTINE(choice_cancel),             US_ROUTINE(choose_first),
        US_ROUTINE(choose_second),             US_ROUTINE(choice_no_action_a),        US_ROUTINE(choice_no_action_b),
        US_ROUTINE(choice_layer_effects_on),   US_ROUTINE(choice_layer_effects_off),  US_ROUTINE(choice_label_first_step),
        US_ROUTINE(choice_label_second_step),  US_ROUTINE(choice_marker_first_step),  US_ROUTINE(choice_marker_second_step),
        US_ROUTINE(choice_motion_first_step),  US_ROUTINE(choice_motion_second_step),
    };
    return {main_segment, table};
}

} // namespace us::gfx2d
