// The mode choice screen: three items that set the match mode to 0, 8 or 12 and leave with an
// exit code, a chain of front-end task steps with a cursor and two kinds of item panels and
// labels whose scripts call the sprite routines here.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <array>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// Wait between entering and setup_mode_choice_screen, counted in frames by wait_frames_then.
constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t reserve_sprites = 16;
constexpr uint16_t repeat_buttons = 0x0F00;
constexpr uint16_t repeat_first_delay = 18;
constexpr uint16_t repeat_interval = 4;
constexpr uint8_t layer_transition_armed = 0x02;

// init_mode_choice_state writes fade_in and mode_choice_accept writes fade_out.
// run_mode_choice_screen acts only when the state reads faded_out, then puts it back to 0.
constexpr uint8_t fade_in = 1;
constexpr uint8_t fade_out = 2;
constexpr uint8_t faded_out = 3;

// Frame events of the selected side's flag word A.
constexpr uint32_t moved_up = 0x1;
constexpr uint32_t moved_down = 0x2;
constexpr uint32_t moved = moved_up | moved_down;

// What accepting one item means: the match mode to store and the code passed to begin_screen_exit.
struct item_result {
    uint8_t mode, exit_code;
};
// Indexed by the cursor. Items 0 and 2 share exit code 1, so only the stored match mode tells them
// apart afterwards. init_mode_choice_state holds the reverse mapping from mode to cursor, so a
// changed mode here has to change there too.
constexpr std::array<item_result, 3> item_results = {{{0, 1}, {8, 2}, {12, 1}}};
// Same value as the mode of item 2; finish_mode_choice branches on it.
constexpr uint8_t options_mode = 12;

uint8_t cursor(uint8_t* rdram) { return ram::mode_choice_cursor(rdram); }

// First step of the chain: setup runs as a later step, six frames on, and setup in turn hands over
// to run_mode_choice_screen.
void enter_mode_choice_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_mode_choice_screen);
    r.call(frontend::fn::queue_frame_entry_1be4a8);
    r.call(frontend::fn::wait_frames_then, fn::setup_mode_choice_screen, entry_wait);
}

// The state is set before the graphic's sprite task is created, because the panel, label and
// cursor routines read the cursor to pick their position, palette and script. The last call names
// run_mode_choice_screen as the next step, with 40 frames for the entry effect.
void setup_mode_choice_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_mode_choice_screen);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::mode_choice_screen_data);
    r.call(frontend::fn::set_input_repeat, repeat_buttons, repeat_first_delay, repeat_interval);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(fn::init_mode_choice_state);
    r.call(fn::spawn_sprite_block_chain, reserve_sprites);
    r.call(frontend::fn::create_sprite_task, ram::mode_choice_graphic);
    r.call(fn::reset_draw_states_0_4);
    r.call(fn::setup_screen_layer_0);
    r.call(fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::run_mode_choice_screen, entry_effect_frames);
}

// The mode stays 0 until an item is accepted.
void init_mode_choice_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_mode_choice_state);
    // Read before the mode is cleared two lines on; both the saved copy and the starting cursor
    // depend on it.
    const uint8_t previous = kernel::ram::match_mode(rdram);
    ram::mode_choice_previous_mode(rdram) = previous;
    kernel::ram::match_mode(rdram) = 0;
    ram::screen_layer_flags(rdram) = layer_transition_armed;
    ram::sprite_fade_state(rdram) = fade_in;
    // Puts the cursor back on the item that was last chosen: mode 12 gives item 2, mode 8 gives
    // item 1. A mode that belongs to no item, such as 5, falls back to item 0.
    ram::mode_choice_cursor(rdram) = previous == 12 ? 2 : previous == 8 ? 1 : 0;
}

// The repeating step of the screen. Layers 1 and 2 are updated first, so that also happens on the
// step that leaves.
void run_mode_choice_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_mode_choice_screen);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(fn::update_screen_layers_1_2);
    // An accepted item takes effect here and not in mode_choice_accept, so the mode stays 0 for as
    // long as the fade runs.
    if (ram::sprite_fade_state(rdram) == faded_out) {
        ram::sprite_fade_state(rdram) = 0;
        // A cursor of 2 or more reads the last entry, which keeps the index inside the three
        // results.
        const item_result result = item_results[cursor(rdram) < 2 ? cursor(rdram) : 2];
        // Has to be stored before finish_mode_choice, which reads the match mode to choose the
        // options.
        kernel::ram::match_mode(rdram) = result.mode;
        r.call(fn::finish_mode_choice);
        r.call(engine::fn::begin_screen_exit, result.exit_code);
        // Skips the input handlers on the leaving step, so no further move or accept can follow
        // the exit request.
        return;
    }
    run_screen_input(r, task, object, ram::mode_choice_input_handlers, true);
}

// Clears the layer flags that init_mode_choice_state armed and fills in the match options. Mode 12
// gets its own option set and its teams are not touched; modes 0 and 8 get the default options and
// the default teams.
void finish_mode_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::finish_mode_choice);
    ram::screen_layer_flags(rdram) = 0;
    if (kernel::ram::match_mode(rdram) == options_mode) {
        r.call(fn::set_match_options_mode12);
    } else {
        r.call(fn::set_match_options_default);
        r.call(fn::set_default_teams);
    }
}

// Direction is 0 for up and 1 for down, as the two handlers pass it. The limits of the movement
// come from move_menu_cursor and the grid, not from a check here.
void move_mode_choice_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_mode_choice_cursor);
    const uint8_t direction = r.arg<uint8_t>();
    const mem_ref<uint8_t> c = ram::mode_choice_cursor(rdram);
    // c refers to game memory, so the assignment stores the new cursor where the sprite routines
    // read it.
    c = r.call<uint8_t>(frontend::fn::move_menu_cursor, c.get(), ram::mode_choice_grid, direction);
}

// Input handlers.

void mode_choice_accept(uint8_t* rdram, recomp_context* ctx) {
    // Only starts the fade and sets the input locks. The item is looked up from the cursor once
    // the fade is done, so the cursor must not change in between.
    const routine r(rdram, ctx, fn::mode_choice_accept);
    r.call(frontend::fn::request_sound_256);
    ram::sprite_fade_state(rdram) = fade_out;
    set_both_input_locks(rdram, 1);
}
// B leaves at once: no fade, the layer flags and the cleared mode as they are.
void mode_choice_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mode_choice_back);
    // Code 0 does not occur in item_results, so it marks leaving without a choice.
    r.call(engine::fn::begin_screen_exit, 0u);
}
// The event bit is set even when the cursor cannot move.
void move_with_event(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t event, uint8_t direction) {
    // The event tells the cursor, panel and label steps to read the cursor again. After a blocked
    // move they refresh to the same state, which restarts their scripts but selects nothing new.
    const routine r(rdram, ctx, id);
    r.call(frontend::fn::set_fe_flag_a, event);
    r.call(fn::move_mode_choice_cursor, direction);
}
void mode_choice_up(uint8_t* rdram, recomp_context* ctx) { move_with_event(rdram, ctx, fn::mode_choice_up, moved_up, 0); }
void mode_choice_down(uint8_t* rdram, recomp_context* ctx) {
    move_with_event(rdram, ctx, fn::mode_choice_down, moved_down, 1);
}
// These inputs touch neither the cursor nor the event flags, so no sprite refreshes.
void mode_choice_ignore_left(uint8_t*, recomp_context*) {}
void mode_choice_ignore_right(uint8_t*, recomp_context*) {}
void mode_choice_ignore_none(uint8_t*, recomp_context*) {}

// Sprites.

bool moved_this_frame(const routine& r) { return r.call(frontend::fn::test_fe_flag_a, moved) != 0; }

// Each table entry is two signed halfwords, x then y, four bytes in all: entry 2 has x at table +
// 8 and y at table + 10. The index is checked against the item count before the read.
void place_at(const routine& r, const sprite_record& s, uint32_t table, uint32_t i) {
    r.require_index(i, ram::mode_choice_items, "position table entry");
    const mem_span<int16_t> xy = r.span<int16_t>(table + 4 * i, 2);
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), xy[0].get(), xy[1].get());
}

// Used to place the cursor sprite for the current item, and called again by
// mode_choice_cursor_step after a move. Each placement starts the motion script over.
void place_mode_choice_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_mode_choice_cursor);
    const sprite_record s = r.arg<sprite_record>();
    place_at(r, s, ram::mode_choice_cursor_positions, cursor(rdram));
    r.call(frontend::fn::start_sprite_motion_script, s.addr(), ram::choice_cursor_script, 0u);
    r.ret(0);
}

void mode_choice_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mode_choice_cursor_step);
    const sprite_record s = step_sprite(r);
    // Handled before update_sprite, so the update in this same step already works from the new
    // position.
    if (moved_this_frame(r)) {
        r.call(fn::place_mode_choice_cursor, s.addr());
    }
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

// The panel whose index equals the cursor gets the fixed highlight palette; the others get the
// palette that set_sprite_palette_by_mode picks. Both branches set a palette, so a panel that
// loses the cursor also loses the highlight.
void set_panel_palette(const routine& r, const sprite_record& s) {
    if (index_of(r, s) == cursor(r.rdram())) {
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint16_t{32}, uint16_t{165});
    } else {
        r.call(fn::set_sprite_palette_by_mode, s.addr());
    }
}

// Shared body of the two panel kinds, which differ only in their position table. The id is that of
// the registered routine being run.
void init_panel(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint32_t positions) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    set_panel_palette(r, s);
    place_at(r, s, positions, index_of(r, s));
    r.ret(0);
}
void init_mode_choice_panel_a(uint8_t* rdram, recomp_context* ctx) {
    init_panel(rdram, ctx, fn::init_mode_choice_panel_a, ram::mode_choice_panel_positions_a);
}
void init_mode_choice_panel_b(uint8_t* rdram, recomp_context* ctx) {
    init_panel(rdram, ctx, fn::init_mode_choice_panel_b, ram::mode_choice_panel_positions_b);
}

// The palette is set again only after a move event, while the alpha fade advances on every step.
// Panels use the update without motion, unlike the cursor and the labels.
void panel_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const sprite_record s = step_sprite(r);
    if (moved_this_frame(r)) {
        set_panel_palette(r, s);
    }
    r.call(fn::step_sprite_alpha_fade, s.addr());
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}
void mode_choice_panel_step(uint8_t* rdram, recomp_context* ctx) { panel_step(rdram, ctx, fn::mode_choice_panel_step); }
void mode_choice_panel_step_b(uint8_t* rdram, recomp_context* ctx) { panel_step(rdram, ctx, fn::mode_choice_panel_step_b); }

// A move restarts the script of every label, also one whose state is unchanged: going from item 0
// to 1 switches labels 0 and 1, and label 2 starts its available script again.
void start_label_script(const routine& r, const sprite_record& s) {
    const bool selected = index_of(r, s) == cursor(r.rdram());
    r.call(frontend::fn::start_sprite_script, s.addr(),
           selected ? ram::choice_label_selected_script : ram::choice_label_available_script);
}

// The image id is chosen once, by item index from the table of this label kind; later steps change
// only the script.
void init_label(uint8_t* rdram, recomp_context* ctx, const routine_id& id,
                const global_array<uint8_t, ram::mode_choice_items>& images) {
    const routine r(rdram, ctx, id);
    const sprite_record s = r.arg<sprite_record>();
    start_label_script(r, s);
    r.call(engine::fn::set_sprite_by_id, s.addr(), uint32_t{r.at(images, index_of(r, s))});
    r.ret(0);
}
void init_mode_choice_label_a(uint8_t* rdram, recomp_context* ctx) {
    init_label(rdram, ctx, fn::init_mode_choice_label_a, ram::mode_choice_labels_a);
}
void init_mode_choice_label_b(uint8_t* rdram, recomp_context* ctx) {
    init_label(rdram, ctx, fn::init_mode_choice_label_b, ram::mode_choice_labels_b);
}

void label_step(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    const sprite_record s = step_sprite(r);
    if (moved_this_frame(r)) {
        start_label_script(r, s);
    }
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}
void mode_choice_label_step(uint8_t* rdram, recomp_context* ctx) { label_step(rdram, ctx, fn::mode_choice_label_step); }
void mode_choice_label_step_b(uint8_t* rdram, recomp_context* ctx) { label_step(rdram, ctx, fn::mode_choice_label_step_b); }

} // namespace

// The table is static because the returned value refers to it after the function has ended. A
// routine needs an entry here to be found by its id.
routine_table mode_choice_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_mode_choice_cursor),
        US_ROUTINE(mode_choice_cursor_step),
        US_ROUTINE(init_mode_choice_panel_a),
        US_ROUTINE(mode_choice_panel_step),
        US_ROUTINE(init_mode_choice_panel_b),
        US_ROUTINE(mode_choice_panel_step_b),
        US_ROUTINE(init_mode_choice_label_a),
        US_ROUTINE(mode_choice_label_step),
        US_ROUTINE(init_mode_choice_label_b),
        US_ROUTINE(mode_choice_label_step_b),
        US_ROUTINE(enter_mode_choice_screen),
        US_ROUTINE(setup_mode_choice_screen),
        US_ROUTINE(run_mode_choice_screen),
        US_ROUTINE(mode_choice_accept),
        US_ROUTINE(mode_choice_back),
        US_ROUTINE(mode_choice_up),
        US_ROUTINE(mode_choice_down),
        US_ROUTINE(mode_choice_ignore_left),
        US_ROUTINE(mode_choice_ignore_right),
        US_ROUTINE(mode_choice_ignore_none),
        US_ROUTINE(init_mode_choice_state),
        US_ROUTINE(finish_mode_choice),
        US_ROUTINE(move_mode_choice_cursor),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
