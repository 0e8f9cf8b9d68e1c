// The competition option menu: four to six options, the chosen one's number the screen's exit
// code. Outside match mode 8 one cursor follows the menu controller; in match mode 8 each side
// taking part has its own cursor and confirms on its own, and the screen leaves once every side
// has. The last choice is kept for the next visit; the second entry can leave at once in match
// mode 8 with side 1's choice still to be served.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s38 {
namespace {

constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
constexpr uint8_t two_side_mode = 8;
constexpr uint8_t side_takes_part = 8;
// 154 lies inside the 100 to 201 band that the display's pulse moves in, so a cursor starts
// mid-pulse and doesn't turn round on its first frame.
constexpr int16_t pulse_start = 154;
constexpr uint8_t rounds_in_full = 15;
constexpr uint32_t competition_mark_offset = 0x24;

bool mode8(uint8_t* rdram) { return kernel::ram::match_mode(rdram) == two_side_mode; }
int32_t category(const routine& r) { return r.call<int32_t>(engine::fn::get_mode_category); }
// Holds the option number, but between an input handler and wrap_cursor it can stand one step
// outside the menu, for example 255 after moving up from option 0.
mem_ref<uint8_t> cursor(const routine& r, uint32_t side) { return r.at(ram::option_cursor, side); }
mem_ref<uint8_t> active(const routine& r, uint32_t side) { return r.at(ram::option_side_active, side); }
// Also 1 for a side that takes no part, so a test that both sides are decided waits only for those
// that do.
mem_ref<uint8_t> decided(const routine& r, uint32_t side) { return r.at(ram::option_side_decided, side); }
// Per side: the choice still to be served (0 none) and whether nothing is pending.
mem_ref<uint8_t> pending_choice(const routine& r, uint32_t side) { return r.at(frontend::ram::mode8_side_bytes, side); }
// Shares one byte group with pending_choice: indexes 0 and 1 are the pending choices, 2 and 3
// these flags.
mem_ref<uint8_t> side_done(const routine& r, uint32_t side) { return r.at(frontend::ram::mode8_side_bytes, 2 + side); }
// The side-choice bytes of the two sides: 8 for a side that takes part in match mode 8.
uint8_t side_choice(const routine& r, uint32_t side) { return r.span<uint8_t>(::us::ram::side_choice_bytes + 2, 2)[side]; }
// Any nonzero value becomes 1, so the result can index the two-entry side arrays directly.
uint32_t current_side(const routine& r) { return frontend::ram::current_side(r.rdram()) != 0 ? 1 : 0; }
competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }

template <const routine_id& Id, uint8_t Kind>
void enter_option_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // A choice that side 1 left pending becomes the exit code straight away. Side 1 is made
    // current first, so what follows the exit acts for it, and the return skips the file loading
    // and the menu itself.
    if (Kind == 1 && mode8(rdram) && pending_choice(r, 1) != 0) {
        frontend::ram::current_side(rdram) = 1;
        r.call(engine::fn::begin_screen_exit, uint32_t{pending_choice(r, 1).get()});
        return;
    }
    r.call(frontend::shared::fn::queue_option_menu_files);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::queue_frame_entry_1be490);
    // The kind is a template argument here, and the later steps are separate routines that can't
    // see it. Setup, confirm and the display read it from this byte instead.
    ram::option_menu_entry_kind(rdram) = Kind;
    r.call(engine::fn::clear_flag80148100_bit08);
    r.call(frontend::fn::wait_frames_then, fn::option_menu_start_step, entry_wait);
}

void option_menu_start_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_start_step);
    r.call(frontend::fn::goto_step_now, fn::option_menu_setup_step);
}

// Restores the cursors of the last visit and picks the layout. The setup step calls it first,
// because the decided flags it works out depend on the cursors set here.
void prepare_option_menu_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_option_menu_state);
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    gfx2d::ram::pak_test_cursor(rdram) = 0;
    if (mode8(rdram)) {
        for (uint32_t k = 0; k < 2; k++) {
            cursor(r, k) = r.at(frontend::ram::mode8_last_choice, k).get();
            // The pulse starts upwards only for a side that stands on option 0 with nothing
            // pending; otherwise it starts downwards.
            r.at(ram::option_pulse_rising, k) = cursor(r, k) == 0 ? side_done(r, k).get() : uint8_t{0};
            r.at(ram::option_pulse_level, k) = pulse_start;
        }
    } else {
        cursor(r, 0) = frontend::ram::saved_option_choice(rdram).get();
    }
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const int32_t c = category(r);
    // The match mode is tested before the category, so mode 6 with category 3 gives layout 0, not
    // 4. Categories other than 2 and 3 share layout 1. The display uses this number to index its
    // five-entry tables.
    ram::option_menu_layout(rdram) = mode == 6 ? 0 : mode == two_side_mode ? 2 : c == 2 ? 3 : c == 3 ? 4 : 1;
}

// Unlike the layout choice, this has no case for match mode 6, which gets its graphic by category.
uint32_t frame_graphic(const routine& r) {
    if (mode8(r.rdram())) {
        return ram::option_menu_graphic_mode8;
    }
    const int32_t c = category(r);
    return c == 2 ? ram::option_menu_graphic_category2 : c == 3 ? ram::option_menu_graphic_category3 : ram::option_menu_graphic;
}

// Builds the screen in one go: restored state first, then which sides are active and decided, then
// sprites and layers, and last the entry effect that hands over to the frame step. The sprite
// routines read the active flags and the layout, so these are set before the sprite task is
// created.
void option_menu_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_setup_step);
    r.call(fn::prepare_option_menu_state);
    if (mode8(rdram) && ram::option_menu_entry_kind(rdram) == 1) {
        // The value is 2 when both side-choice bytes are equal, 1 when they differ and 0 when a
        // single cursor is used. Bytes 8 and 8 give 2 with both sides active; 8 and another value
        // give 1 with only side 0 active.
        ram::option_menu_two_sides(rdram) = side_choice(r, 0) == side_choice(r, 1) ? 2 : 1;
        for (uint32_t k = 0; k < 2; k++) {
            active(r, k) = side_choice(r, k) == side_takes_part ? 1 : 0;
        }
    } else {
        ram::option_menu_two_sides(rdram) = 0;
        active(r, 0) = 1;
        active(r, 1) = 0;
    }
    for (uint32_t k = 0; k < 2; k++) {
        if (active(r, k) == 0) {
            decided(r, k) = 1;
        } else {
            // In match mode 8 a side that left with option 0 last time has its done flag set, so
            // it comes back already confirmed and must press back before it can move. A side whose
            // cursor is on another option starts undecided.
            decided(r, k) = mode8(rdram) && cursor(r, k) == 0 ? side_done(r, k).get() : uint8_t{0};
        }
    }
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::option_menu_screen_data);
    set_dpad_repeat(r);
    r.call(frontend::fn::create_sprite_task, frame_graphic(r));
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::set_front_end_flag_08);
    r.call(engine::fn::begin_screen_entry, fn::option_menu_frame_step, entry_effect_frames);
}

// The cursor byte is read signed: one below option 0 wraps to the last option.
void wrap_cursor(const routine& r, uint32_t side, int32_t last) {
    const int32_t at = static_cast<int8_t>(cursor(r, side).get());
    cursor(r, side) = static_cast<uint8_t>(r.call<int32_t>(engine::fn::wrap_int_to_range, at, 0, last));
}

// Runs each frame: scrolls the layers, dispatches input, then brings the cursors back into range.
// Wrapping has to follow the dispatch, since outside match mode 8 the move handlers only add or
// subtract one.
void option_menu_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    if (ram::option_menu_two_sides(rdram) != 0) {
        // The handlers get no side argument and read the current side from memory instead. It
        // starts at 0 and flips after each dispatch, so the passes serve side 0 and then side 1,
        // each with the controller its own port byte names, and it ends at 0 again.
        frontend::ram::current_side(rdram) = 0;
        for (uint32_t k = 0; k < 2; k++) {
            const uint32_t controller = r.span<uint8_t>(::us::ram::side_ports, 2)[current_side(r)];
            const uint16_t buttons = r.at(::us::ram::input_repeat_records, controller).pressed();
            dispatch_menu_input(r, task, object, ram::option_menu_handlers, buttons);
            frontend::ram::current_side(rdram) = static_cast<int8_t>(1 - current_side(r));
        }
        const int32_t last = mode8(rdram) ? 5 : 4;
        wrap_cursor(r, 0, last);
        wrap_cursor(r, 1, last);
        return;
    }
    dispatch_menu_input(r, task, object, ram::option_menu_handlers, menu_buttons(r));
    const int32_t c = category(r);
    // The last option by case: 3 for category 2, 5 for match mode 8 or category 3, otherwise 4,
    // which makes menus of four, six and five options.
    wrap_cursor(r, 0, mode8(rdram) ? 5 : c == 2 ? 3 : c == 3 ? 5 : 4);
}

// Moves the current side's cursor through the grid for the category, with direction 0 for up and 1
// for down. It doesn't check whether the side may move; option_menu_move does that before calling.
void move_side_option_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_side_option_cursor);
    const uint8_t direction = r.arg<uint8_t>();
    const int32_t c = category(r);
    const uint32_t grid = c == 2 ? ram::option_menu_grid_category2 : c == 3 ? ram::option_menu_grid_category3 : ram::option_menu_grid;
    const mem_ref<uint8_t> at = cursor(r, current_side(r));
    at = r.call<uint8_t>(frontend::fn::move_menu_cursor, uint32_t{at.get()}, grid, uint32_t{direction});
}

template <const routine_id& Id, uint8_t Direction>
void option_menu_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (mode8(rdram)) {
        const uint32_t s = current_side(r);
        // A side that has confirmed, or that takes no part, neither moves nor makes the sound. It
        // must withdraw its choice with back first.
        if (active(r, s) != 0 && decided(r, s) == 0) {
            r.call(fn::move_side_option_cursor, uint32_t{Direction});
            r.call(frontend::fn::request_sound_257);
        }
        return;
    }
    // The result may leave the menu for a moment: 0 minus 1 is stored as 255, which wrap_cursor
    // reads as -1 in the same frame step.
    cursor(r, 0) = static_cast<uint8_t>(Direction == 0 ? cursor(r, 0) - 1 : cursor(r, 0) + 1);
    r.call(frontend::fn::request_sound_257);
}

// Never leaves the screen. In match mode 8 the first press withdraws a confirmed choice and keeps
// the cursor where it is; a press with nothing confirmed sends the cursor to option 0, as it does
// at once in other modes.
void option_menu_input_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_input_back);
    if (!mode8(rdram)) {
        cursor(r, 0) = 0;
        return;
    }
    const uint32_t s = current_side(r);
    if (active(r, s) == 0) {
        return;
    }
    if (decided(r, s) != 0) {
        decided(r, s) = 0;
    } else {
        cursor(r, s) = 0;
    }
}

bool marks_choice(uint8_t c, uint8_t a, uint8_t b) { return c == a || c == b; }

// Starts the exit when the choice is complete, then marks the competition header if the choice
// calls for it and stores the cursors. In match mode 8 the steps after the branches run on each
// side's confirm, so the last one to confirm rewrites the store with both final cursors.
void option_menu_input_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::option_menu_input_confirm);
    const int32_t c = category(r);
    if (mode8(rdram)) {
        decided(r, current_side(r)) = 1;
        if (decided(r, 0) != 0 && decided(r, 1) != 0) {
            uint8_t code;
            if (active(r, 0) != 0 && active(r, 1) != 0) {
                // Side 0's choice goes first unless it is option 0. Cursors 2 and 3 exit with 2,
                // and side 1's 3 stays in its pending byte for the second entry; cursors 0 and 3
                // exit with 3.
                code = cursor(r, 0) != 0 ? cursor(r, 0) : cursor(r, 1);
            } else {
                code = active(r, 0) != 0 ? cursor(r, 0) : cursor(r, 1);
            }
            r.call(engine::fn::begin_screen_exit, uint32_t{code});
        }
    } else if (c == 0 && header(r).round() == rounds_in_full && ram::option_menu_entry_kind(rdram) == 1 &&
               cursor(r, 0) == 1) {
        // Option 1 is refused here with its own sound. Returning early keeps the screen open and
        // leaves the header and the saved choice untouched.
        r.call(frontend::fn::request_sound_337);
        return;
    } else {
        r.call(engine::fn::begin_screen_exit, uint32_t{cursor(r, 0).get()});
    }
    // Category 5 looks at both cursors for options 3 and 4, the others only at cursor 0 for
    // options 2 and 3. With category 5, cursors 0 and 4 set the mark; with category 0, a cursor on
    // 4 does not.
    const bool mark = c == 5 ? marks_choice(cursor(r, 0), 3, 4) || marks_choice(cursor(r, 1), 3, 4)
                             : marks_choice(cursor(r, 0), 2, 3);
    if (mark) {
        r.span<uint8_t>(header(r).addr() + competition_mark_offset, 1)[0] = 1;
    }
    r.call(kernel::fn::clear_text_slots);
    r.call(fn::store_option_menu_choice);
    r.call(frontend::fn::request_sound_256);
}

// Saves the choice where prepare_option_menu_state and the second entry look for it: one byte
// outside match mode 8, per-side bytes within it.
void store_option_menu_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_option_menu_choice);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    if (!mode8(rdram)) {
        frontend::ram::saved_option_choice(rdram) = cursor(r, 0).get();
        return;
    }
    for (uint32_t k = 0; k < 2; k++) {
        const uint8_t at = cursor(r, k);
        r.at(frontend::ram::mode8_last_choice, k) = at;
        // Option 0 counts as nothing to serve. An active side on option 3 stores pending 3 and
        // done 0, one on option 0 stores pending 0 and done 1, and a side that takes no part
        // always stores the latter pair.
        if (active(r, k) != 0) {
            pending_choice(r, k) = at;
            side_done(r, k) = at == 0 ? 1 : 0;
        } else {
            pending_choice(r, k) = 0;
            side_done(r, k) = 1;
        }
    }
}

} // namespace

// Up and down share one body with direction 0 and 1, as the two entries do with kind 0 and 1.
// Left, right and no input are bound to handlers without effect.
routine_table option_menu_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(competition_option_menu_entry, enter_option_menu<fn::competition_option_menu_entry, 0>),
        US_TEMPLATE_ROUTINE(option_menu_entry_second, enter_option_menu<fn::option_menu_entry_second, 1>),
        US_ROUTINE(option_menu_start_step),
        US_ROUTINE(option_menu_setup_step),
        US_ROUTINE(prepare_option_menu_state),
        US_ROUTINE(option_menu_frame_step),
        US_ROUTINE(option_menu_input_confirm),
        US_ROUTINE(option_menu_input_back),
        US_TEMPLATE_ROUTINE(option_menu_input_up, option_menu_move<fn::option_menu_input_up, 0>),
        US_TEMPLATE_ROUTINE(option_menu_input_down, option_menu_move<fn::option_menu_input_down, 1>),
        US_TEMPLATE_ROUTINE(option_menu_input_left, no_effect<fn::option_menu_input_left>),
        US_TEMPLATE_ROUTINE(option_menu_input_right, no_effect<fn::option_menu_input_right>),
        US_TEMPLATE_ROUTINE(option_menu_input_none, no_effect<fn::option_menu_input_none>),
        US_ROUTINE(move_side_option_cursor),
        US_ROUTINE(store_option_menu_choice),
    };
    return {section, table};
}

} // namespace us::screens::s38
