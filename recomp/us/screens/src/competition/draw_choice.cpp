// The draw choice of the competition set-up: two items, up and down move between them, A keeps
// the choice, B leaves and clears the competition kind. Either way the chosen item goes into the
// competition header's option byte the draw reads, and the team records get their default teams.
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
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s38 {
namespace {

// Passed to wait_frames_then with the set-up step, right after the draw choice's files are queued.
constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layer_effects = 7;
constexpr uint8_t fade_in = 1;
constexpr uint8_t draw_match_mode = 6;
// The two marks differ in value, but the cells here test them just against zero: either one means
// that the cursor left its item during this frame's input.
constexpr uint16_t moved_up = 2048, moved_down = 1024;
constexpr int32_t cursor_x = 64;
constexpr uint32_t selected_bank = 32, selected_code = 165;

// The cursor is kept in the halfword that gfx2d names pak_test_cursor. The result is a reference
// into RDRAM, so assigning to it stores the new value; prepare_draw_choice sets it to 0 before the
// sprites exist.
mem_ref<int16_t> cursor(uint8_t* rdram) { return gfx2d::ram::pak_test_cursor(rdram); }
competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }
uint32_t motion_of(const routine& r, uint32_t sprite) { return r.view<sprite_record>(sprite).motion_record(); }
// An item sprite knows its own number from the parameter of its motion record: 0 for one item and
// 1 for the other, matched against the cursor.
uint32_t item_of(const routine& r, uint32_t sprite) { return r.view<sprite_motion>(motion_of(r, sprite)).parameter(); }
bool under_cursor(const routine& r, uint32_t sprite) {
    // The signed cursor is widened before it is compared as unsigned, so a negative cursor turns
    // into a huge number and matches neither item.
    return item_of(r, sprite) == static_cast<uint32_t>(static_cast<int32_t>(cursor(r.rdram())));
}
void update(const routine& r, uint32_t sprite) { r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite)); }

void draw_choice_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_entry);
    r.call(frontend::shared::fn::queue_draw_choice_files);
    r.call(frontend::fn::wait_frames_then, fn::draw_choice_setup_step, entry_wait);
}

void draw_choice_setup_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_setup_step);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::draw_choice_screen_data);
    set_dpad_repeat(r);
    // The cursor, the fade state and the layer flags have to be in place before the next call
    // creates the sprite task, because the item cells read the cursor to choose their look.
    r.call(fn::prepare_draw_choice);
    r.call(frontend::fn::create_sprite_task, ram::draw_choice_graphic);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::set_front_end_flag_08);
    // Comes last and names the frame step that takes over, so input is not handled until the
    // layers and sprites above are set up.
    r.call(engine::fn::begin_screen_entry, fn::draw_choice_frame_step, entry_effect_frames);
}

void prepare_draw_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_draw_choice);
    kernel::ram::match_mode(rdram) = draw_match_mode;
    // leave_draw_choice puts these flags back to 0 on both ways out.
    frontend::shared::ram::screen_layer_flags(rdram) = layer_effects;
    frontend::shared::ram::sprite_fade_state(rdram) = fade_in;
    cursor(rdram) = 0;
}

void draw_choice_frame_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_frame_step);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    // Cleared before the input is dispatched, so a mark set by this frame's handler lasts until
    // the next frame step and the cells can see it.
    ram::draw_choice_moved(rdram) = 0;
    dispatch_menu_input(r, task, object, ram::draw_choice_handlers, menu_buttons(r));
    // The move handlers store what the menu grid returns without checking it; here a value above 1
    // is brought back to 1, so both cells and the item height table can rely on 0 or 1.
    cursor(rdram) = static_cast<int16_t>(r.call<int32_t>(engine::fn::clamp_int, int32_t{cursor(rdram)}, 0, 1));
}

// Shared by both exits. It leaves the stage byte alone, which is how the confirm and back handlers
// can differ.
void leave_draw_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::leave_draw_choice);
    frontend::shared::ram::screen_layer_flags(rdram) = 0;
    r.call(frontend::shared::fn::set_match_options_default);
    r.call(frontend::shared::fn::set_default_teams);
    // Written after the two default routines, so the player's choice stands whatever they store.
    // Cursor 0 gives preset 0 and anything else gives 1.
    header(r).team_list_preset() = cursor(rdram) != 0 ? 1 : 0;
}

void draw_choice_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_confirm);
    r.call(fn::leave_draw_choice);
    r.call(frontend::fn::request_sound_256);
    // Exits with 1 where draw_choice_back exits with 0; that argument and the stage byte tell the
    // two ways out apart.
    r.call(engine::fn::begin_screen_exit, uint8_t{1});
}

void draw_choice_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_back);
    // Cleared before leave_draw_choice, so the default routines already run with stage 0 here,
    // while after a confirm they run with the stage as it was.
    header(r).stage() = 0;
    r.call(fn::leave_draw_choice);
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

// The cursor moves through the menu grid, which sounds when it moves; the moved mark restarts the
// cursor's and the items' scripts only when it leaves its item.
template <const routine_id& Id, int16_t From, uint16_t Mark, uint8_t Direction>
void move_draw_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const mem_ref<int16_t> c = cursor(rdram);
    // Tested before the grid call overwrites the cursor. Up uses From 1 and down uses From 0, so
    // pressing up on item 0 still calls the grid but sets no mark, and no script restarts.
    if (c == From) {
        ram::draw_choice_moved(rdram) = Mark;
    }
    // The grid works on bytes: the low byte of the cursor goes in and the returned byte is widened
    // to the halfword. Direction 0 is up and 1 is down.
    c = static_cast<int16_t>(r.call<uint8_t>(frontend::fn::move_menu_cursor, static_cast<uint32_t>(c.get()) & 0xFF,
                                             ram::draw_choice_menu_grid, uint32_t{Direction}));
}

void draw_choice_cursor_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_cursor_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // The sprite is placed and its script restarted just on a frame with a move; on other frames
    // the running script continues through update.
    if (ram::draw_choice_moved(rdram) != 0) {
        const int16_t c = cursor(rdram);
        // The frame step clamps the cursor, so another value here means that something else wrote
        // the halfword. It is stopped before it can index the two item heights.
        if (c < 0 || c > 1) {
            r.fatal("cursor %d is not one of the two items\n", c);
        }
        r.call(frontend::fn::set_fe_sprite_position, sprite, cursor_x,
               int32_t{r.at(ram::draw_choice_item_heights, static_cast<uint32_t>(c)).get()});
        r.call(frontend::fn::start_sprite_motion_script, sprite, frontend::shared::ram::menu_cursor_motion_script, 0u);
    }
    update(r, sprite);
}

void draw_choice_item_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_item_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    // Chosen again on each call and not by the moved mark, so the highlight follows the cursor
    // without a restart.
    if (under_cursor(r, sprite)) {
        r.call(gfx2d::fn::set_sprite_palette, sprite, selected_bank, selected_code);
    } else {
        r.call(frontend::shared::fn::set_sprite_palette_by_mode, sprite);
    }
    r.call(frontend::shared::fn::step_sprite_alpha_fade, sprite);
    update(r, sprite);
}

// Run for both items after a move: the item just left goes back to the available script and the
// one just reached gets the selected script.
void restart_draw_choice_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restart_draw_choice_item);
    const uint32_t sprite = r.arg<uint32_t>();
    r.call(frontend::fn::start_sprite_script, sprite,
           under_cursor(r, sprite) ? frontend::shared::ram::choice_label_selected_script
                                   : frontend::shared::ram::choice_label_available_script);
}

void draw_choice_item_anim_cell(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::draw_choice_item_anim_cell);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (ram::draw_choice_moved(rdram) != 0) {
        r.call(fn::restart_draw_choice_item, sprite);
    }
    update(r, sprite);
}

void set_bytes_80130b4d_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_bytes_80130b4d_b);
    constexpr uint8_t values[4] = {0, 1, 1, 1};
    const mem_span<uint8_t> bytes = r.span<uint8_t>(frontend::shared::ram::match_option_bytes, 4);
    for (uint32_t i = 0; i < 4; i++) {
        bytes[i] = values[i];
    }
}

} // namespace

routine_table draw_choice_routines() {
    // Static, so the array outlives the call whose result refers to it. A template entry repeats
    // its own routine id as the first template argument, because the body builds its routine
    // object from that id.
    static constexpr routine_entry table[] = {
        US_ROUTINE(draw_choice_entry),
        US_ROUTINE(draw_choice_setup_step),
        US_ROUTINE(prepare_draw_choice),
        US_ROUTINE(draw_choice_frame_step),
        US_ROUTINE(leave_draw_choice),
        US_ROUTINE(draw_choice_confirm),
        US_ROUTINE(draw_choice_back),
        US_TEMPLATE_ROUTINE(draw_choice_up, move_draw_choice<fn::draw_choice_up, 1, moved_up, 0>),
        US_TEMPLATE_ROUTINE(draw_choice_down, move_draw_choice<fn::draw_choice_down, 0, moved_down, 1>),
        US_TEMPLATE_ROUTINE(draw_choice_no_action_left, no_effect<fn::draw_choice_no_action_left>),
        US_TEMPLATE_ROUTINE(draw_choice_no_action_right, no_effect<fn::draw_choice_no_action_right>),
        US_TEMPLATE_ROUTINE(draw_choice_no_action_none, no_effect<fn::draw_choice_no_action_none>),
        US_ROUTINE(draw_choice_cursor_cell),
        US_ROUTINE(draw_choice_item_cell),
        US_ROUTINE(restart_draw_choice_item),
        US_ROUTINE(draw_choice_item_anim_cell),
        US_ROUTINE(set_bytes_80130b4d_b),
        US_TEMPLATE_ROUTINE(draw_choice_empty, no_effect<fn::draw_choice_empty>),
    };
    return {section, table};
}

} // namespace us::screens::s38
