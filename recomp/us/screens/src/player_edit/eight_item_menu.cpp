// The eight-item menu of scene group R: a cursor over eight labels, the item confirmed is the
// screen's exit code and the cursor starts on it the next time.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "menu_template.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s27 {
namespace {

using namespace menu_template;

// Runs a menu of eight labels from entry to exit, with most of the per-frame work supplied by the
// shared menu templates. Entry queues files and, after a wait, hands over to setup, which names
// the state initialiser and the frame step. From then on the handlers move or read `menu8_cursor`,
// and the label and highlight routines draw from it. Confirming stores the item in
// `menu8_last_choice`, which the initialiser reads back on the next entry.
constexpr uint8_t items = 8;
// Goes into `menu8_copy`, so the template's placing routines and `init_menu8_label` work from the
// same value.
constexpr int16_t label_x = 54;
// Item n shows sprite id 3 + n, so items 0 to 7 need the consecutive ids 3 to 10.
constexpr uint32_t first_label_image = 3;

// The labels blink and the highlight follows the cursor as the template's items and cursor do.
constexpr menu_copy menu8_copy{ram::menu8_cursor,
                               ram::menu8_cursor_changed,
                               0,
                               ram::menu8_label_rows,
                               ram::menu8_highlight_rows,
                               0,
                               items,
                               label_x};

// Setup is passed as the continuation of the wait, not called here, so the queued files get
// `entry_wait` frames before it runs.
void enter_eight_item_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_eight_item_menu);
    r.call(frontend::fn::queue_file_lists_0_4);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(frontend::fn::wait_frames_then, fn::setup_eight_item_menu, entry_wait);
}

// The state initialiser and the frame step go to the template by id; both must therefore stay in
// this file's routine table.
void setup_eight_item_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_eight_item_menu);
    menu_setup(r, ram::menu8_screen_data, fn::init_eight_item_menu_state, ram::menu8_sprite_graphic,
               fn::step_eight_item_menu, 0);
}

// A remembered item past the eight starts the cursor on the first.
void init_eight_item_menu_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_eight_item_menu_state);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    r.call(frontend::shared::fn::reset_screen_layers_0_4);
    const uint8_t last = ram::menu8_last_choice(rdram);
    // `last` is compared unsigned, so a stored 200 also falls back to 0; read as a signed byte it
    // would be -56 and pass the test. A stored 7 is kept.
    ram::menu8_cursor(rdram) = static_cast<int8_t>(last < items ? last : 0);
}

// The cursor serves twice: with item 5 highlighted, 5 is remembered for the next entry and 5 is
// also the exit code.
void select_eight_item_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_eight_item_menu);
    r.call(s48::fn::print_buffer_layout);
    r.call(frontend::fn::request_sound_256);
    const int8_t item = ram::menu8_cursor(rdram);
    ram::menu8_last_choice(rdram) = static_cast<uint8_t>(item);
    r.call(engine::fn::begin_screen_exit, static_cast<uint32_t>(int32_t{item}));
}

// The changed flag is raised only on a real move; with the cursor already on item 0 neither byte
// is written.
void eight_item_menu_first(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, fn::eight_item_menu_first);
    if (ram::menu8_cursor(rdram) != 0) {
        ram::menu8_cursor(rdram) = 0;
        ram::menu8_cursor_changed(rdram) = 1;
    }
}

// Places the label once from its row in `menu8_label_rows`, then makes the blinking step the
// task's next one.
void init_menu8_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_menu8_label);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    place(r, menu8_copy, s, item_row(r, ram::menu8_label_rows, item_of(r, s)));
    r.call(frontend::fn::set_next_step, fn::step_menu8_label);
}

void set_menu8_item_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_menu8_item_image);
    const sprite_record s = r.arg<sprite_record>();
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint32_t{item_of(r, s)} + first_label_image);
    r.ret(0);
}

} // namespace

routine_table eight_item_menu_routines() {
    // The table is static, so it outlives this call. The previous handler is given a step of items
    // - 1 = 7, which modulo eight is one back: 0 goes to 7, and 3 goes to 10 mod 8 = 2.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(step_menu8_label, menu_blink_step<fn::step_menu8_label, menu8_copy>),
        US_ROUTINE(init_menu8_label),
        US_ROUTINE(set_menu8_item_image),
        US_TEMPLATE_ROUTINE(place_menu8_label, place_item_row_routine<fn::place_menu8_label, menu8_copy>),
        US_TEMPLATE_ROUTINE(place_menu8_highlight, place_cursor_row_routine<fn::place_menu8_highlight, menu8_copy>),
        US_TEMPLATE_ROUTINE(step_menu8_highlight, menu_cursor_step<fn::step_menu8_highlight, menu8_copy>),
        US_ROUTINE(enter_eight_item_menu),
        US_ROUTINE(setup_eight_item_menu),
        US_TEMPLATE_ROUTINE(step_eight_item_menu, menu_frame<fn::step_eight_item_menu, ram::menu8_handlers>),
        US_ROUTINE(select_eight_item_menu),
        US_ROUTINE(eight_item_menu_first),
        US_TEMPLATE_ROUTINE(eight_item_menu_previous,
                            move_menu_cursor<fn::eight_item_menu_previous, menu8_copy, items - 1>),
        US_TEMPLATE_ROUTINE(eight_item_menu_next, move_menu_cursor<fn::eight_item_menu_next, menu8_copy, 1>),
        US_TEMPLATE_ROUTINE(do_nothing_802a3da4, no_effect<fn::do_nothing_802a3da4>),
        US_TEMPLATE_ROUTINE(do_nothing_802a3dac, no_effect<fn::do_nothing_802a3dac>),
        US_TEMPLATE_ROUTINE(do_nothing_802a3db4, no_effect<fn::do_nothing_802a3db4>),
        US_TEMPLATE_ROUTINE(do_nothing_802a3dbc, no_effect<fn::do_nothing_802a3dbc>),
        US_TEMPLATE_ROUTINE(do_nothing_802a3dc4, no_effect<fn::do_nothing_802a3dc4>),
        US_ROUTINE(init_eight_item_menu_state),
    };
    return {section, table};
}

} // namespace us::screens::s27
