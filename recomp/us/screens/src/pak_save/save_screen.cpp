// The save screen: it checks the controller pak in controller 1 and leads the player through
// storing the changed save items, creating the game's note when the pak has none, and through
// the pak's troubles (too little room, no free note, a pak that needs repair). Everything it
// shows follows the state and choice bytes; the confirm handler moves the state.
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
#include "us_common/game_state.hpp"
#include "us_common/pak_save_state.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s45 {
namespace {

// Drives the screen from one state byte and one choice byte in game memory, with no other record
// of where the player is. Set-up picks the opening state, then the frame step dispatches input to
// the handlers: the direction handlers shift the choice, and confirm reads both bytes and moves
// the state. A fresh pak status is turned into a state by func_802B6A14_ovl_484420, which both
// set-up and confirm call. Storing and creating run as delayed tasks, so the state is set before
// the task is queued. Bit 29 of the game's flag word records that a check was finished, and it
// changes how the same status is answered.
constexpr int16_t entry_effect_frames = 40;
constexpr int16_t store_delay = 2;
constexpr int16_t create_delay = 1;
constexpr uint8_t layer_scroll_and_effects = 5;
constexpr uint32_t channel = 0;
// 0x7900 is 30976 bytes; confirm_no_note weighs it against the free bytes before it creates the
// note.
constexpr uint32_t note_bytes = 0x7900;
constexpr uint32_t pak_check_done_bit = 1u << 29;
constexpr uint8_t first_boot_marker = 201;

// The numbers are what the state byte holds, and rows() relies on three_way to decline_store being
// the unbroken run 9 to 13. In storing and creating confirm falls to the default case, so a press
// cannot queue a second task.
enum : int8_t {
    store_prompt = 0,
    storing = 1,
    stored = 2,
    damaged_pak = 3,
    no_note = 4,
    creating = 5,
    no_room = 6,
    no_free_note = 8,
    three_way = 9,
    repair_first = 10,
    repair_second = 11,
    keep_as_is = 12,
    decline_store = 13,
    power_on_notice = 14,
    check_notice = 15,
};

mem_ref<int8_t> state(uint8_t* rdram) { return ram::save_screen_state(rdram); }
mem_ref<int8_t> choice(uint8_t* rdram) { return ram::save_screen_choice(rdram); }
mem_ref<uint32_t> flag_word(const routine& r) { return r.view<game_state>(game_state_addr).flag_word(); }
bool check_done(const routine& r) { return (flag_word(r) & pak_check_done_bit) != 0; }
uint16_t pak_status(const routine& r) { return static_cast<uint16_t>(r.call<uint32_t>(engine::fn::check_save_pak, channel)); }
void sound(const routine& r, const routine_id& cue) { r.call(cue); }
void run_check(const routine& r) { r.call(fn::func_802B6A14_ovl_484420); }
// The bit is set and the pending mark dropped before the exit begins. The repair and keep-as-is
// answers call exit_pak_screen directly with code 1, so they leave both as they were.
void leave(const routine& r) {
    r.call(fn::mark_pak_check_done);
    r.call(fn::exit_pak_screen, uint8_t{0});
}

void enter_save_screen(uint8_t* rdram, recomp_context* ctx) {
    enter_pak_screen(routine(rdram, ctx, fn::enter_save_screen), fn::set_up_save_screen);
}

// With changes pending the screen opens on the prompt without touching the pak.
void set_up_save_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_save_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::save_screen_data);
    set_dpad_repeat(r);
    // Must run before the state is read below, since it decides the opening state.
    r.call(fn::init_save_screen_state);
    r.call(frontend::fn::create_sprite_task, ram::save_sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.at(pak_save_state::note_choices, 0) = 0;
    const int8_t s = state(rdram);
    // The two notices wait for the player: their check runs from the confirm handler once the
    // notice has been read.
    if (frontend::ram::pak_save_pending(rdram) == 0 && s != power_on_notice && s != check_notice) {
        run_check(r);
    }
    r.call(engine::fn::set_front_end_flag_08);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::run_save_screen_frame, entry_effect_frames);
}

// The power-on notice shows once: the marker in the last byte of expansion memory outlives a
// reset of the console but not a power-off.
void init_save_screen_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_save_screen_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_scroll_and_effects;
    gfx2d::ram::pak_test_cursor(rdram) = 0;
    choice(rdram) = 0;
    const bool done = check_done(r);
    // Becomes true only with the marker in place, no console reset and the check bit set. After a
    // reset with the bit clear it stays false, and the screen opens on check_notice.
    bool reached_step_3 = false;
    if (r.view<game_state>(game_state_addr).expansion_present() == 1) {
        engine::ram::skip_first_pak_check(rdram) = 1;
        const bool marked = frontend::ram::last_memory_byte(rdram) == first_boot_marker;
        const bool after_reset = frontend::ram::console_reset_type(rdram) != 0;
        // The marker alone does not suppress the notice: with 201 found, reset type 0 and the
        // check bit clear, it is shown again.
        if (!marked || (!after_reset && !done)) {
            state(rdram) = power_on_notice;
            frontend::ram::last_memory_byte(rdram) = first_boot_marker;
            return;
        }
        reached_step_3 = !after_reset;
    }
    if (!reached_step_3 && !done) {
        state(rdram) = check_notice;
        return;
    }
    const uint8_t last = engine::ram::last_pak_status(rdram);
    // Statuses 2 and 7 open on the notice, whose confirm runs a new check. If the pak still
    // reports them, that check moves on to damaged_pak or three_way.
    state(rdram) = last == 2 || last == 7 ? check_notice : store_prompt;
}

void run_save_screen_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_save_screen_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    // Taken before the handlers run, so the comparison below sees the net change after clamping.
    // At choice 0 a step of -1 gives -1, the clamp returns 0 and no sound is requested.
    const int8_t before = choice(rdram);
    dispatch_menu_input(r, task, object, ram::save_screen_handlers, menu_buttons(r));
    // Read after the input, so a state entered in this frame already sets the bound: three_way
    // allows choices 0 to 2, the others 0 and 1.
    const int32_t last = state(rdram) == three_way ? 2 : 1;
    choice(rdram) = static_cast<int8_t>(r.call<int32_t>(engine::fn::clamp_int, int32_t{choice(rdram)}, 0, last));
    if (choice(rdram) != before) {
        sound(r, frontend::fn::request_sound_257);
    }
}

// The handlers move the choice without bounds; the frame step clamps it.
bool two_columns(int8_t s) { return s == damaged_pak || s == no_room || s == no_free_note; }
// States in neither predicate, such as storing, stored and the two notices, ignore the pad and
// keep their choice.
bool rows(int8_t s) { return s == store_prompt || s == no_note || (s >= three_way && s <= decline_store); }
// One body serves four routine ids. The predicate ties each direction to the states laid out that
// way, so left and right do nothing in a state with rows.
template <const routine_id& Id, bool (*Moves)(int8_t), int8_t Step>
void move_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (Moves(state(rdram))) {
        choice(rdram) = static_cast<int8_t>(choice(rdram) + Step);
    }
}

// A status from 8 up and one with the top bit set are the same to the check.
void func_802B6A14_ovl_484420(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B6A14_ovl_484420);
    r.at(pak_save_state::note_choices, 0) = 0;
    const uint16_t status = pak_status(r);
    const bool done = check_done(r);
    const int8_t s = state(rdram);
    // Fills in both sizes along with the state, because confirm_no_note compares them right after
    // its own check.
    const auto ask_to_create = [&] {
        state(rdram) = no_note;
        ram::pak_free_bytes(rdram) = r.call<uint32_t>(fn::read_pak_free_bytes, channel);
        ram::pak_needed_bytes(rdram) = note_bytes;
    };
    switch (status) {
    case 0:
    case 3:
    case 5:
        // With the bit clear, a pak that answers well ends the screen at once. With it set the
        // player is brought to the prompt, except from no_note, which confirm_no_note must find
        // unchanged to go on creating.
        if (!done) {
            leave(r);
        } else if (s != no_note) {
            state(rdram) = store_prompt;
        }
        break;
    case 1:
        // A confirmed notice leads to store_prompt even though this status otherwise asks for a
        // note. While the check bit is clear, func_802B7020_ovl_484420 turns that prompt into
        // no_note in the same press.
        if (s == check_notice) {
            state(rdram) = store_prompt;
        } else if (!(done && s == no_note)) {
            ask_to_create();
        }
        break;
    // The notice comes first and the trouble second: with the bit clear, status 2 gives
    // check_notice, and confirming that gives damaged_pak. Once the bit is set the notice is
    // skipped.
    case 2: state(rdram) = done || s == check_notice ? damaged_pak : check_notice; break;
    case 4:
        if (s == check_notice) {
            state(rdram) = store_prompt;
        } else if (done && s != no_note) {
            ask_to_create();
        }
        break;
    case 6: state(rdram) = three_way; break;
    case 7: state(rdram) = done || s == check_notice ? three_way : check_notice; break;
    default:
        if (s == check_notice) {
            state(rdram) = store_prompt;
        }
        break;
    }
}

void read_pak_free_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_pak_free_bytes);
    const uint32_t ch = r.arg<uint8_t>();
    // The channel indexes the channel_status array below, so it has to be 0 to 3.
    r.require_index(ch, 4, "controller channel");
    const stack_frame frame(r, 8);
    const uint32_t bytes = frame.local(0);
    r.span<uint32_t>(bytes, 1)[0] = 0;
    const int32_t result = r.call<int32_t>(kernel::fn::pak_free_bytes, ch, bytes);
    r.at(pak_save_state::channel_status, ch) = result;
    // A failed query counts as no free bytes. The caller then finds 0 below 30976 and shows
    // no_room instead of starting to create.
    if (result != 0) {
        r.span<uint32_t>(bytes, 1)[0] = 0;
    }
    // The count is returned as a signed 16-bit value. A standard Controller Pak's 123 pages of 256
    // bytes make 31488, which fits below 32768.
    r.ret(static_cast<int16_t>(r.span<uint32_t>(bytes, 1)[0].get()));
}

void mark_pak_check_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_pak_check_done);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    // Dropping the mark lets the next set-up check the pak again. Declining to store also comes
    // through here, so the mark goes even when nothing was written.
    frontend::ram::pak_save_pending(rdram) = 0;
    // The word is shared: its top two bits hold the variant that s60_init reads, so the bit is
    // added with an OR and the rest is kept.
    flag_word(r) |= pak_check_done_bit;
}

// Leaving after a store the save menu handed over reports code 2 for a plain leave.
void exit_pak_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::exit_pak_screen);
    uint8_t code = r.arg<uint8_t>();
    // Only code 0 is replaced; code 1 from the repair and keep-as-is answers passes through
    // unchanged.
    if (screens::ram::save_menu_return_flag(rdram) != 0 && code == 0) {
        code = 2;
    }
    r.call(engine::fn::begin_screen_exit, code);
}

void confirm_no_note(const routine& r) {
    uint8_t* rdram = r.rdram();
    if (choice(rdram) == 1) {
        sound(r, frontend::fn::request_sound_256);
        state(rdram) = decline_store;
        return;
    }
    // The pak may have been changed since the question appeared, so it is checked again. If the
    // state moves off no_note, that new state is shown and nothing is created.
    run_check(r);
    if (state(rdram) != no_note) {
        return;
    }
    sound(r, frontend::fn::request_sound_256);
    // Room is tested before the note count, so a pak short of both shows no_room. Exactly 30976
    // free bytes are enough.
    if (ram::pak_free_bytes(rdram) < ram::pak_needed_bytes(rdram)) {
        state(rdram) = no_room;
    } else if (pak_save_state::used_notes(rdram) < pak_save_state::max_notes(rdram)) {
        state(rdram) = creating;
        r.call(frontend::fn::spawn_delayed_task, fn::create_pak_file_then_store, create_delay);
    } else {
        state(rdram) = no_free_note;
    }
}

void confirm_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    // Copied before any case writes the choice, so the whole press acts on what the player saw.
    const int8_t c = choice(rdram);
    const auto back_to_question = [&](int8_t with_choice) {
        state(rdram) = three_way;
        choice(rdram) = with_choice;
    };
    switch (state(rdram)) {
    case store_prompt:
        if (c == 1) {
            state(rdram) = decline_store;
            sound(r, frontend::fn::request_sound_256);
            return;
        }
        // The pak is asked again right before storing, and only 0 and 3 go ahead. Any other
        // status, 5 included, goes to the check, which decides what to show.
        if (const uint16_t status = pak_status(r); status == 0 || status == 3) {
            state(rdram) = storing;
            r.call(frontend::fn::spawn_delayed_task, fn::func_802B6BC8_ovl_484420, store_delay);
            sound(r, frontend::fn::request_sound_256);
        } else {
            sound(r, frontend::fn::request_sound_337);
            run_check(r);
        }
        return;
    case stored:
        sound(r, frontend::fn::request_sound_256);
        leave(r);
        return;
    case damaged_pak:
        sound(r, frontend::fn::request_sound_256);
        if (c == 1) {
            leave(r);
        } else {
            // The check is not run here; the notice is shown first and its own confirm runs it.
            state(rdram) = check_notice;
        }
        return;
    case no_room:
    case no_free_note:
        sound(r, frontend::fn::request_sound_256);
        if (c == 1) {
            leave(r);
        } else {
            run_check(r);
        }
        return;
    case three_way: answer_three_way(r, save_layout, {repair_first, keep_as_is, decline_store}); return;
    case repair_first:
        sound(r, frontend::fn::request_sound_256);
        if (c != 0) {
            back_to_question(0);
        } else {
            state(rdram) = repair_second;
            // The second question opens on the answer that backs out, so pressing confirm twice in
            // a row does not reach the repair.
            choice(rdram) = 1;
        }
        return;
    case repair_second:
        sound(r, frontend::fn::request_sound_256);
        if (c != 0) {
            back_to_question(0);
            return;
        }
        // The repair call is made only if the pak still reports 6 at this moment. With any other
        // status the screen just exits with code 1.
        if (pak_status(r) == 6) {
            r.call(kernel::fn::pak_recheck_id, channel);
        }
        r.call(fn::exit_pak_screen, uint8_t{1});
        return;
    case keep_as_is:
        sound(r, frontend::fn::request_sound_256);
        if (c != 0) {
            // Returns to choice 1, where backing out of the repair returns to 0; these match the
            // places of the two states in the list given to answer_three_way.
            back_to_question(1);
        } else {
            r.call(fn::exit_pak_screen, uint8_t{1});
        }
        return;
    case decline_store:
        sound(r, frontend::fn::request_sound_256);
        // The choice is not reset on entry. After declining at the prompt with 1 it is still 1, so
        // a second press runs the check again instead of leaving.
        if (c == 0) {
            leave(r);
        } else {
            run_check(r);
        }
        return;
    case power_on_notice:
        sound(r, frontend::fn::request_sound_256);
        // Uses the status already on record: 0 or 3 leaves without another check, while others run
        // one and show its result.
        if (const uint8_t last = engine::ram::last_pak_status(rdram); last == 0 || last == 3) {
            leave(r);
        } else {
            run_check(r);
        }
        return;
    case check_notice:
        sound(r, frontend::fn::request_sound_256);
        run_check(r);
        return;
    default: return;
    }
}

// Until a check has completed there is nothing to store to: a prompt becomes the note question.
void func_802B7020_ovl_484420(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802B7020_ovl_484420);
    if (state(rdram) == no_note) {
        confirm_no_note(r);
        return;
    }
    confirm_state(r);
    // Example: a confirmed notice with status 1 and the bit clear arrives here as store_prompt and
    // leaves as no_note. The next confirm runs the check again, which fills in the sizes before
    // they are compared.
    if (state(rdram) == store_prompt && !check_done(r)) {
        state(rdram) = no_note;
    }
}

} // namespace

// The routines have internal linkage, so this table is how code outside the file gets at them.
routine_table save_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(exit_pak_screen),
        US_ROUTINE(enter_save_screen),
        US_ROUTINE(set_up_save_screen),
        US_ROUTINE(run_save_screen_frame),
        US_TEMPLATE_ROUTINE(save_screen_null_handler_1, no_effect<fn::save_screen_null_handler_1>),
        US_TEMPLATE_ROUTINE(save_screen_choice_left, move_choice<fn::save_screen_choice_left, two_columns, -1>),
        US_TEMPLATE_ROUTINE(save_screen_choice_right, move_choice<fn::save_screen_choice_right, two_columns, 1>),
        US_TEMPLATE_ROUTINE(save_screen_choice_up, move_choice<fn::save_screen_choice_up, rows, -1>),
        US_TEMPLATE_ROUTINE(save_screen_choice_down, move_choice<fn::save_screen_choice_down, rows, 1>),
        US_TEMPLATE_ROUTINE(save_screen_null_handler_2, no_effect<fn::save_screen_null_handler_2>),
        US_ROUTINE(init_save_screen_state),
        US_ROUTINE(mark_pak_check_done),
        US_ROUTINE(func_802B6A14_ovl_484420),
        US_ROUTINE(read_pak_free_bytes),
        US_TEMPLATE_ROUTINE(save_screen_null_step_1, no_effect<fn::save_screen_null_step_1>),
        US_TEMPLATE_ROUTINE(save_screen_null_step_2, no_effect<fn::save_screen_null_step_2>),
        US_ROUTINE(func_802B7020_ovl_484420),
    };
    return {section, table};
}

} // namespace us::screens::s45
