// The pak menu: two rows and a cursor that wraps between them. It leaves with the chosen row as
// its exit code (1 for the first, 2 for the second, 0 on back) and keeps the row in
// `pak_menu_choice` for the screens that follow.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "pak_screens.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s45 {
namespace {

// Runs the pak menu as routines that share three values in emulated memory: the cursor, the cursor
// of the frame before, and a moved flag. Set-up zeroes them and builds the sprite tree, then hands
// over to the frame routine. The frame routine dispatches input to the handlers, wraps the cursor
// and raises the flag if the row changed. The sprite steps read the cursor and the flag to place,
// colour and animate the rows. Confirm and cancel both store the row before they begin the exit.
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
constexpr uint32_t highlight_bank = 135;
constexpr uint8_t highlighted = 3, plain = 2;
// Row numbers start at 0. The frame routine keeps the cursor in 0 to 1, so a sprite with this row
// is placed and given a picture but is not matched by the settled cursor.
constexpr uint32_t third_row = 2;

mem_ref<int16_t> cursor(uint8_t* rdram) { return gfx2d::ram::pak_test_cursor(rdram); }
// Gives the cursor as a table index. The value is sign-extended before it becomes unsigned, so -1
// turns into 0xFFFFFFFF and fails the check against 2 instead of reading in front of a table.
uint32_t cursor_row(const routine& r) {
    const uint32_t row = static_cast<uint32_t>(static_cast<int32_t>(cursor(r.rdram()).get()));
    r.require_index(row, 2, "menu row");
    return row;
}
// A sprite's row is not stored in the sprite itself: it is the parameter of its motion record,
// which lets one callback serve every row.
uint32_t sprite_row(const routine& r, const sprite_record& s) {
    return r.view<sprite_motion>(s.motion_record()).parameter();
}

// Only queues work: the set-up routine is passed on as the step to run after the wait, so nothing
// here may rely on the menu's state being reset yet.
void enter_pak_menu_screen(uint8_t* rdram, recomp_context* ctx) {
    enter_pak_screen(routine(rdram, ctx, fn::enter_pak_menu_screen), fn::set_up_pak_menu_screen);
}

void set_up_pak_menu_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_up_pak_menu_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::pak_menu_screen_data);
    set_dpad_repeat(r);
    // Must come before the sprite tree is created, because the tree's callbacks index their tables
    // with the cursor, and a value left from elsewhere could be outside 0 to 1.
    r.call(fn::reset_pak_menu_state);
    r.call(frontend::fn::create_sprite_task, ram::pak_menu_sprite_tree);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::run_pak_menu_frame, entry_effect_frames);
}

void reset_pak_menu_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_pak_menu_state);
    // Set for as long as the menu runs; store_pak_menu_choice clears it again, so both ways out
    // drop the flags.
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    cursor(rdram) = 0;
    ram::pak_menu_cursor_moved(rdram) = 0;
    // Equal to the cursor, so the menu starts with no move pending.
    ram::pak_menu_prev_cursor(rdram) = 0;
}

void run_pak_menu_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_pak_menu_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Taken before the handlers run, since they change the cursor in place. The cursor is 0 or 1
    // here, so the low byte holds all of it.
    ram::pak_menu_prev_cursor(rdram) = static_cast<int8_t>(cursor(rdram) & 0xFF);
    // Cleared each frame, so a move is signalled for one frame only and the cursor and row scripts
    // are not started again on the next.
    ram::pak_menu_cursor_moved(rdram) = 0;
    dispatch_menu_input(r, task, object, ram::pak_menu_handlers, menu_buttons(r));
    // The handlers add or subtract 1 without a limit, and the wrap mends it: back from row 0 gives
    // -1 and then 1, next from row 1 gives 2 and then 0.
    cursor(rdram) = static_cast<int16_t>(r.call<int32_t>(engine::fn::wrap_int_to_range, int32_t{cursor(rdram)}, 0, 1));
    // Compared after the wrap, so the flag reports a real change of row and not merely a press.
    if (cursor(rdram) != ram::pak_menu_prev_cursor(rdram)) {
        ram::pak_menu_cursor_moved(rdram) = 1;
    }
}

void store_pak_menu_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_pak_menu_choice);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    // Stored on cancel as well as on confirm, so the later screens see the row the cursor was on
    // in both cases.
    screens::ram::pak_menu_choice(rdram) = static_cast<uint8_t>(cursor(rdram) & 0xFF);
}

void confirm_pak_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::confirm_pak_menu);
    r.call(fn::store_pak_menu_choice);
    r.call(frontend::fn::request_sound_256);
    // The row plus one, because exit code 0 is taken by cancel_pak_menu.
    r.call(engine::fn::begin_screen_exit, uint8_t{cursor(rdram) == 0 ? uint8_t{1} : uint8_t{2}});
}

void cancel_pak_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cancel_pak_menu);
    r.call(fn::store_pak_menu_choice);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

// One body for both directions; Step is -1 or 1. It may leave the cursor at -1 or 2, so it relies
// on run_pak_menu_frame, which wraps right after dispatching the handlers.
template <const routine_id& Id, int16_t Step>
void move_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    cursor(rdram) = static_cast<int16_t>(cursor(rdram) + Step);
    r.call(frontend::fn::request_sound_257);
}

// Sprites: callbacks take the sprite and its motion record and return 0 so the script goes on;
// steps take the task and the sprite.

template <const routine_id& Id, const global<uint8_t>& X, const global_array<uint8_t, 3>& Y>
void place_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    // All rows of a column share one x, while y comes from a three-entry table indexed by the
    // sprite's own row.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int16_t{X(rdram)}, int16_t{r.at(Y, sprite_row(r, s))});
    r.ret(0);
}

// The third row's sprite also names its picture in the scene's data.
void pak_menu_sprite_place_b_kind2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_menu_sprite_place_b_kind2);
    const auto [sprite, motion] = r.args<sprite_record, uint32_t>();
    // Placement is left to the column's ordinary callback, called through its routine id with the
    // same two arguments; only the picture is added here.
    r.call(fn::pak_menu_sprite_place_b, sprite.addr(), motion);
    if (sprite_row(r, sprite) == third_row) {
        sprite.image_word() = ram::pak_menu_row2_image;
    }
    r.ret(0);
}

void pak_menu_sprite_place_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pak_menu_sprite_place_cursor);
    const sprite_record s = r.arg<sprite_record>();
    // Reads the same y table as the first column's rows, but by the cursor instead of the sprite's
    // parameter, so the cursor sprite lands level with the selected row.
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int16_t{ram::pak_menu_column_a_x(rdram)},
           int16_t{r.at(ram::pak_menu_column_a_y, cursor_row(r))});
    r.ret(0);
}

// Shared frame of the sprite steps below: it builds the routine, drops the task argument and
// passes the sprite to the body.
template <typename Body>
void row_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id, Body body) {
    const routine r(rdram, ctx, id);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    body(r, s);
}
void update_no_motion(const routine& r, const sprite_record& s) {
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

void pak_menu_sprite_highlight(uint8_t* rdram, recomp_context* ctx) {
    row_step(rdram, ctx, fn::pak_menu_sprite_highlight, [](const routine& r, const sprite_record& s) {
        // A plain comparison without cursor_row's range check, as no table is read: a row that is
        // not the cursor's simply gets the plain palette.
        const bool on = sprite_row(r, s) == static_cast<uint32_t>(static_cast<int32_t>(cursor(r.rdram()).get()));
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), highlight_bank, on ? highlighted : plain);
        update_no_motion(r, s);
    });
}

void pak_menu_sprite_cursor_motion(uint8_t* rdram, recomp_context* ctx) {
    row_step(rdram, ctx, fn::pak_menu_sprite_cursor_motion, [](const routine& r, const sprite_record& s) {
        // The script starts only on the frame of a move; starting it every frame would keep
        // putting it back to its beginning.
        if (ram::pak_menu_cursor_moved(r.rdram()) != 0) {
            r.call(fn::pak_menu_sprite_place_cursor, s.addr(), s.motion_record().get());
            r.call(frontend::fn::start_sprite_motion_script, s.addr(), frontend::shared::ram::menu_cursor_motion_script, 0u);
        }
        // Runs on every frame, moved or not, and in the form that takes motion into account, so
        // the script started above can play.
        r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
    });
}

void pak_menu_sprite_cursor_script(uint8_t* rdram, recomp_context* ctx) {
    row_step(rdram, ctx, fn::pak_menu_sprite_cursor_script, [](const routine& r, const sprite_record& s) {
        if (ram::pak_menu_cursor_moved(r.rdram()) != 0) {
            // On a move every row sprite starts a script, not just the new one. From row 0 to row
            // 1, the sprite of row 0 starts the off script and that of row 1 the on script.
            const bool on = sprite_row(r, s) == static_cast<uint32_t>(static_cast<int32_t>(cursor(r.rdram()).get()));
            r.call(frontend::fn::start_sprite_script, s.addr(), on ? ram::pak_menu_row_script_on : ram::pak_menu_row_script_off);
        }
        update_no_motion(r, s);
    });
}

void pak_menu_sprite_place_b_cursor(uint8_t* rdram, recomp_context* ctx) {
    row_step(rdram, ctx, fn::pak_menu_sprite_place_b_cursor, [](const routine& r, const sprite_record& s) {
        // Placed again each frame straight from the cursor, so it needs neither the moved flag nor
        // a motion script.
        r.call(frontend::fn::set_fe_sprite_position, s.addr(), int16_t{ram::pak_menu_column_b_x(r.rdram())},
               int16_t{r.at(ram::pak_menu_column_b_y, cursor_row(r))});
        update_no_motion(r, s);
    });
}

void pak_menu_sprite_element(uint8_t* rdram, recomp_context* ctx) {
    run_pak_sprite_step(rdram, ctx, fn::pak_menu_sprite_element, [](const pak_sprite_step& s) {
        // The table holds addresses of image words, not images: fill reads the word at the chosen
        // address and puts that image into the element of the owning task.
        s.fill(0, 0, s.r.at(ram::pak_menu_row_image_words, cursor_row(s.r)));
        s.update();
    });
}

} // namespace

// Binds the routine ids to their functions. A template entry gives its id twice, once for the
// table and once as the template argument from which the body builds its routine, and the two must
// agree.
routine_table pak_menu_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(pak_menu_sprite_place_a,
                            place_row<fn::pak_menu_sprite_place_a, ram::pak_menu_column_a_x, ram::pak_menu_column_a_y>),
        US_ROUTINE(pak_menu_sprite_highlight),
        US_ROUTINE(pak_menu_sprite_place_cursor),
        US_ROUTINE(pak_menu_sprite_cursor_motion),
        US_ROUTINE(pak_menu_sprite_cursor_script),
        US_TEMPLATE_ROUTINE(pak_menu_sprite_place_b,
                            place_row<fn::pak_menu_sprite_place_b, ram::pak_menu_column_b_x, ram::pak_menu_column_b_y>),
        US_ROUTINE(pak_menu_sprite_place_b_kind2),
        US_ROUTINE(pak_menu_sprite_place_b_cursor),
        US_ROUTINE(pak_menu_sprite_element),
        US_ROUTINE(enter_pak_menu_screen),
        US_ROUTINE(set_up_pak_menu_screen),
        US_ROUTINE(run_pak_menu_frame),
        US_ROUTINE(confirm_pak_menu),
        US_ROUTINE(cancel_pak_menu),
        US_TEMPLATE_ROUTINE(pak_menu_cursor_back, move_cursor<fn::pak_menu_cursor_back, -1>),
        US_TEMPLATE_ROUTINE(pak_menu_cursor_next, move_cursor<fn::pak_menu_cursor_next, 1>),
        US_TEMPLATE_ROUTINE(pak_menu_null_handler_1, no_effect<fn::pak_menu_null_handler_1>),
        US_TEMPLATE_ROUTINE(pak_menu_null_handler_2, no_effect<fn::pak_menu_null_handler_2>),
        US_TEMPLATE_ROUTINE(pak_menu_null_handler_3, no_effect<fn::pak_menu_null_handler_3>),
        US_ROUTINE(reset_pak_menu_state),
        US_ROUTINE(store_pak_menu_choice),
    };
    return {section, table};
}

} // namespace us::screens::s45
