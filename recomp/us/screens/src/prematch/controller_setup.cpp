// The controller set-up screen: each of the four controllers, with its own cursor in the same
// frame, chooses its button layout and its option, the controllers that play a side choose that
// side's option, and every controller that takes part confirms. The fourth confirmation stores the
// choices into the controller settings and leaves with code 1; B on an idle controller leaves with
// code 0 when the entry allows it. With no controller in the match (configuration 8) the screen is
// not shown.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "controller_roles.hpp"
#include "prematch_flow.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s36 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

constexpr uint32_t controllers = ram::controllers;
// Configuration 8 is the last of the nine. ctl_queue_files_b and the skippable entry test for it,
// so that a match without players passes over the screen.
constexpr int8_t no_players = 8;
// Frames given to wait after queuing: 8 after the first file, 6 after the second, before the next
// step runs.
constexpr int16_t first_file_wait = 8, second_file_wait = 6;
constexpr uint8_t no_fade = 5;
// Frames before another page turn is accepted. The frame step counts down before it reads input,
// so a turn in frame 10 sets 5 and the next one is taken in frame 15.
constexpr uint8_t page_turn_delay = 5;
constexpr int16_t help_panel_start = 167;
// Size of one button layout in the button_configs table, so layout 2 starts 24 bytes in.
constexpr uint32_t layout_entry_bytes = 12;
// These numbers are stored in ctl_cursor_item and also index the help page ranges. The sprites
// rely on the ready row being 0, because they test the cursor against zero to tell whether a value
// row is being edited.
enum row : uint8_t { ready_row = 0, layout_row = 1, option_row = 2, side_option_row = 3 };
// Flag word A bits the sprites wait on.
constexpr uint32_t layout_changed = 2, option_changed = 4, side_option_changed = 8, help_changed = 16;
// One bit per controller above the value flags: 32, 64, 128 and 256 for controllers 0 to 3. None
// of them overlaps help_changed at 16.
uint32_t controller_changed(uint8_t c) { return 32u << c; }

int8_t configuration(const routine& r) { return ::us::ram::match_control_mode(r.rdram()); }
// The controller whose input is being dispatched. controller_setup_frame writes it before it calls
// the handlers, so its value means something only inside a handler.
uint8_t current(const routine& r) { return ram::ctl_current(r.rdram()); }
void raise(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_a, bits); }
uint8_t role(const routine& r, uint8_t c) { return controller_role(r, c); }

template <const routine_id& Id, uint8_t Off>
void switch_controller_input(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    (void)sprite;
    // The controller number is a signed halfword at 0x20 of the motion record. The flag set for it
    // makes controller_setup_frame pass over that controller until the opposite instantiation
    // clears it.
    const int16_t controller = r.span<int16_t>(motion + 0x20, 1)[0];
    r.at(ram::ctl_input_off, static_cast<uint32_t>(controller)) = Off;
    r.ret(0);
}

// The template arguments set whether B may leave and where the loading starts. The plain entry
// goes straight to ctl_queue_files_b with B disallowed. The plates entry allows B and runs through
// both plate builders, the plate wait and the first file before it reaches the same step.
template <const routine_id& Id, uint8_t BackAllowed, const routine_id& Next>
void enter_controller_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    ram::ctl_back_allowed(rdram) = BackAllowed;
    r.call(frontend::fn::set_next_step, Next);
}

void enter_controller_setup_skippable(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_controller_setup_skippable);
    ram::ctl_back_allowed(rdram) = 1;
    // Skipping here leaves with code 0, the same code as backing out with B. The skip in
    // ctl_queue_files_b leaves with code 1, as a finished screen does, so the caller sees a
    // different result depending on the entry used.
    if (configuration(r) == no_players) {
        r.call(engine::fn::set_transition_out_style, no_fade);
        r.call(engine::fn::begin_screen_exit, uint8_t{0});
        return;
    }
    r.call(frontend::fn::set_next_step, fn::ctl_queue_files_b);
}

void ctl_build_side0_plates(uint8_t* rdram, recomp_context* ctx) {
    build_side0_plates(routine(rdram, ctx, fn::ctl_build_side0_plates), fn::ctl_build_side1_plates);
}
void ctl_build_side1_plates(uint8_t* rdram, recomp_context* ctx) {
    build_side1_plates_when_idle(routine(rdram, ctx, fn::ctl_build_side1_plates), fn::ctl_wait_plates);
}
void ctl_wait_plates(uint8_t* rdram, recomp_context* ctx) {
    when_plates_idle(routine(rdram, ctx, fn::ctl_wait_plates), fn::ctl_queue_files_a);
}

// Part of the plates route alone. The two other entries start at ctl_queue_files_b and do not
// queue this first file.
void ctl_queue_files_a(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::ctl_queue_files_a), frontend::fn::queue_frame_entry_1be490,
               fn::ctl_queue_files_b, first_file_wait);
}

void ctl_queue_files_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ctl_queue_files_b);
    // The three entry routes meet here. The plain and plates entries have not looked at the
    // configuration yet, so this check has to come before the second file is queued and the screen
    // is set up.
    if (configuration(r) == no_players) {
        r.call(engine::fn::set_transition_out_style, no_fade);
        r.call(engine::fn::begin_screen_exit, uint8_t{1});
        return;
    }
    r.call(frontend::fn::queue_frame_entry_1be508);
    r.call(frontend::fn::wait_frames_then, fn::setup_controller_setup, second_file_wait);
}

// Copies the stored settings into the screen's working arrays, which the handlers edit.
// commit_controller_setup is the way back, so leaving with B drops the edits.
void init_controller_state(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    for (uint32_t s = 0; s < sides; s++) {
        r.at(ram::side_option, s) = r.span<uint8_t>(engine::ram::side_e00_bytes + s, 1)[0].get();
    }
    for (uint8_t c = 0; c < controllers; c++) {
        r.at(ram::ctl_cursor_item, c) = ready_row;
        r.at(ram::ctl_ready, c) = 0;
        r.at(ram::ctl_input_off, c) = 0;
        r.at(ram::ctl_button_layout, c) = r.span<uint8_t>(frontend::ram::side_control_bytes + c, 1)[0].get();
        r.at(ram::ctl_option, c) = r.span<uint8_t>(engine::ram::five_config_bytes + c, 1)[0].get();
    }
    // A controller that takes no part is confirmed from the start, its input record off.
    for (uint8_t c = 0; c < controllers; c++) {
        // Starting as ready matters because ctl_on_confirm waits for four ready flags. With two
        // controllers taking part, two confirmations are enough. The off bit is added with an OR
        // so that the record's other flags stay as they were.
        if (role(r, c) == no_part) {
            const input_repeat_record record = r.at(::us::ram::input_repeat_records, c);
            record.flags() = record.flags() | input_record_off;
            r.at(ram::ctl_ready, c) = 1;
        }
    }
    ram::help_page(rdram) = 0;
    // A zero delay lets the first page turn through at once.
    ram::help_page_delay(rdram) = 0;
    ram::help_panel_half(rdram) = help_panel_start;
}

void setup_controller_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_controller_setup);
    r.call(engine::fn::reset_current_side_setup);
    r.call(engine::fn::reset_front_end_screen, ram::ctl_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    mark_screen_set_up(r);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    init_controller_state(r);
    // The sprite tree is created after the working arrays are filled, because the sprites read the
    // layout, option, ready and cursor values from them.
    r.call(frontend::fn::create_sprite_task, ram::ctl_sprite_root);
    finish_set_up(r, false, fn::ctl_wait_entry);
}

// Holds back input during the entry effect, since the menu handlers are dispatched from
// controller_setup_frame alone.
void ctl_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ctl_wait_entry);
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::controller_setup_frame);
    }
}

void controller_setup_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::controller_setup_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    // The countdown stops at zero, the value that ctl_page_turn needs to accept a press. It runs
    // once per frame, before the controller loop, and not once per controller.
    if (ram::help_page_delay(rdram) > 0) {
        ram::help_page_delay(rdram) = static_cast<uint8_t>(ram::help_page_delay(rdram) - 1);
    }
    for (uint8_t c = 0; c < controllers; c++) {
        // Must be set before the dispatch, as the handlers learn from it whose press they handle.
        // Controllers are served in number order: if 0 and 1 turn the help page in the same frame,
        // the turn of 0 sets the delay and that of 1 is ignored.
        ram::ctl_current(rdram) = c;
        if (r.at(ram::ctl_input_off, c) == 0) {
            dispatch_menu_input(r, task, object, ram::ctl_input_handlers, repeat_buttons(r, c));
        }
    }
}

// Writes the working arrays back to the places init_controller_state read them from, and clears
// the layer flags that it set.
void commit_controller_setup(const routine& r) {
    uint8_t* rdram = r.rdram();
    shared::ram::screen_layer_flags(rdram) = 0;
    for (uint8_t c = 0; c < controllers; c++) {
        const uint8_t layout = r.at(ram::ctl_button_layout, c);
        // The layout is stored in two forms: the button table entry goes to the control record,
        // here at offset 36 for layout 3, and the layout number is kept so that the next visit can
        // start from it.
        r.call(engine::fn::set_control_record_buttons, c, engine::ram::button_configs + layout_entry_bytes * layout);
        r.span<uint8_t>(frontend::ram::side_control_bytes + c, 1)[0] = layout;
        r.span<uint8_t>(engine::ram::five_config_bytes + c, 1)[0] = r.at(ram::ctl_option, c).get();
    }
    for (uint32_t s = 0; s < sides; s++) {
        r.span<uint8_t>(engine::ram::side_e00_bytes + s, 1)[0] = r.at(ram::side_option, s).get();
    }
}

void ctl_on_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ctl_on_confirm);
    const uint8_t c = current(r);
    // Confirming counts only on the ready row. Together with the ready test in ctl_row_move this
    // keeps an invariant: a ready controller has its cursor on the ready row.
    if (r.at(ram::ctl_cursor_item, c) == ready_row && r.at(ram::ctl_ready, c) == 0) {
        r.call(frontend::fn::request_sound_256);
        r.at(ram::ctl_ready, c) = 1;
        raise(r, controller_changed(c));
    }
    // Runs on each confirm press, also one that changed nothing above. A controller pressing on a
    // value row is itself not ready, so the loop returns at its flag at the latest.
    for (uint32_t k = 0; k < controllers; k++) {
        if (r.at(ram::ctl_ready, k) == 0) {
            return;
        }
    }
    // The settings are stored before the exit starts. This is the one path that stores them.
    commit_controller_setup(r);
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

void ctl_on_cancel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ctl_on_cancel);
    const uint8_t c = current(r);
    // B undoes one stage per press. From a value row it goes back to the ready row, on a ready
    // controller it withdraws the confirmation, and otherwise it leaves if the entry allows it. A
    // controller on the option row therefore needs two presses to leave.
    if (r.at(ram::ctl_cursor_item, c) != ready_row) {
        r.at(ram::ctl_cursor_item, c) = ready_row;
        raise(r, controller_changed(c));
    } else if (r.at(ram::ctl_ready, c) == 1) {
        r.at(ram::ctl_ready, c) = 0;
        raise(r, controller_changed(c));
    } else if (ram::ctl_back_allowed(rdram) == 1) {
        r.call(engine::fn::begin_screen_exit, uint8_t{0});
    }
}

// With configuration 0 the help panel follows controller 0's row and value.
void help_follow(const routine& r) {
    // In the other configurations the page changes through ctl_page_turn and not through cursor or
    // value moves.
    if (configuration(r) != 0) {
        return;
    }
    raise(r, help_changed);
    // A reference into game memory, so the assignments below change the stored page itself.
    mem_ref<uint8_t> page = ram::help_page(r.rdram());
    switch (r.at(ram::ctl_cursor_item, 0).get()) {
    case layout_row:
        // Layout numbers serve directly as page numbers, because the layout pages come first. The
        // two option rows need a table to reach their later pages.
        page = r.at(ram::ctl_button_layout, 0).get();
        break;
    case option_row:
        page = r.at(ram::help_page_of_option, r.at(ram::ctl_option, 0)).get();
        break;
    case side_option_row:
        page = r.at(ram::help_page_of_side_option, r.at(ram::side_option, 0)).get();
        break;
    // The ready row has no page of its own, so the last page stays up.
    default:
        break;
    }
}

// Looks up the neighbour of an item in a grid. The routine table below uses direction 0 for up, 1
// for down, 2 for left and 3 for right.
uint8_t move_on(const routine& r, uint8_t item, uint32_t grid, uint8_t direction) {
    return r.call<uint8_t>(frontend::fn::move_menu_cursor, item, grid, direction);
}

template <const routine_id& Id, uint8_t Direction>
void ctl_row_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t c = current(r);
    // A confirmed controller stays on the ready row until B withdraws its confirmation.
    if (r.at(ram::ctl_ready, c) == 0) {
        raise(r, controller_changed(c));
        // The row grid depends on whether the entry allows leaving with B.
        const uint32_t grid = ram::ctl_back_allowed(rdram) == 1 ? ram::ctl_row_grid_back : ram::ctl_row_grid;
        r.at(ram::ctl_cursor_item, c) = move_on(r, r.at(ram::ctl_cursor_item, c), grid, Direction);
    }
    help_follow(r);
}

template <const routine_id& Id, uint8_t Direction>
void ctl_value_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const uint8_t c = current(r);
    // No ready test is needed here: a ready controller is on the ready row, which falls to the
    // default case and changes nothing.
    switch (r.at(ram::ctl_cursor_item, c).get()) {
    case layout_row:
        raise(r, layout_changed);
        r.at(ram::ctl_button_layout, c) = move_on(r, r.at(ram::ctl_button_layout, c), ram::ctl_layout_grid, Direction);
        break;
    case option_row:
        raise(r, option_changed);
        r.at(ram::ctl_option, c) = move_on(r, r.at(ram::ctl_option, c), ram::ctl_option_grid, Direction);
        break;
    case side_option_row: {
        // Only a controller that plays a side has a side option.
        const uint8_t s = role(r, c);
        // Role 2 fails this test and leaves the options alone. The option belongs to the side, so
        // two controllers on the same side edit one shared value.
        if (s < sides) {
            raise(r, side_option_changed);
            r.at(ram::side_option, s) = move_on(r, r.at(ram::side_option, s), ram::ctl_side_option_grid, Direction);
        }
        break;
    }
    default:
        break;
    }
    help_follow(r);
}

// The help pages of the pressing controller's row, turned one on (or back), wrapping inside the
// row's range; a page outside it goes to the range's first page backwards, its last forwards.
template <const routine_id& Id, bool Forward>
void ctl_page_turn(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The delay is shared by the four controllers, so a press during it is dropped whoever makes
    // it.
    if (ram::help_page_delay(rdram) != 0) {
        return;
    }
    raise(r, help_changed);
    r.call(frontend::fn::request_sound_258);
    const uint8_t row = r.at(ram::ctl_cursor_item, current(r));
    const uint8_t lo = r.at(ram::help_first_page, row), hi = r.at(ram::help_last_page, row);
    mem_ref<uint8_t> page = ram::help_page(rdram);
    const uint8_t p = page;
    if (Forward) {
        // With a range of 3 to 5, page 3 goes to 4, page 5 wraps to 3, and page 0 from another row
        // goes to 5. A range of one page stays where it is.
        page = lo <= p && p < hi ? static_cast<uint8_t>(p + 1) : p == hi ? lo : hi;
    } else {
        // With the same range of 3 to 5, page 5 goes to 4, page 3 wraps to 5, and page 0 goes to
        // 3.
        page = lo < p && p <= hi ? static_cast<uint8_t>(p - 1) : p == lo ? hi : lo;
    }
    ram::help_page_delay(rdram) = page_turn_delay;
}

} // namespace

routine_table controller_setup_routines() {
    // Each template instance repeats its own routine id, which must match the name in its entry.
    // Static storage keeps the table alive after the function returns.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(turn_controller_input_off, switch_controller_input<fn::turn_controller_input_off, 1>),
        US_TEMPLATE_ROUTINE(turn_controller_input_on, switch_controller_input<fn::turn_controller_input_on, 0>),
        US_TEMPLATE_ROUTINE(enter_controller_setup,
                            enter_controller_setup<fn::enter_controller_setup, 0, fn::ctl_queue_files_b>),
        US_TEMPLATE_ROUTINE(enter_controller_setup_plates,
                            enter_controller_setup<fn::enter_controller_setup_plates, 1, fn::ctl_build_side0_plates>),
        US_ROUTINE(enter_controller_setup_skippable),
        US_ROUTINE(ctl_build_side0_plates),
        US_ROUTINE(ctl_build_side1_plates),
        US_ROUTINE(ctl_wait_plates),
        US_ROUTINE(ctl_queue_files_a),
        US_ROUTINE(ctl_queue_files_b),
        US_ROUTINE(setup_controller_setup),
        US_ROUTINE(ctl_wait_entry),
        US_ROUTINE(controller_setup_frame),
        US_ROUTINE(ctl_on_confirm),
        US_ROUTINE(ctl_on_cancel),
        US_TEMPLATE_ROUTINE(ctl_row_up, ctl_row_move<fn::ctl_row_up, 0>),
        US_TEMPLATE_ROUTINE(ctl_row_down, ctl_row_move<fn::ctl_row_down, 1>),
        US_TEMPLATE_ROUTINE(ctl_value_left, ctl_value_move<fn::ctl_value_left, 2>),
        US_TEMPLATE_ROUTINE(ctl_value_right, ctl_value_move<fn::ctl_value_right, 3>),
        US_TEMPLATE_ROUTINE(ctl_page_back, ctl_page_turn<fn::ctl_page_back, false>),
        US_TEMPLATE_ROUTINE(ctl_page_forward, ctl_page_turn<fn::ctl_page_forward, true>),
        US_TEMPLATE_ROUTINE(ctl_no_input, no_effect<fn::ctl_no_input>),
    };
    return {section, table};
}

} // namespace us::screens::s36
