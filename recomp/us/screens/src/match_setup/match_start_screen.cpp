// The match start screen of scene group S: four choices, of which the last starts the match
// (the front end's match exit) and the others leave with their number as the exit code. Either
// of the first two controllers works the menu unless one controller serves both sides; in match
// modes 2 and 3 the jingle always plays, the confirm takes its own path and two items show
// other images.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "sprite_tags.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

// Runs a four-way menu from loading to exit as a chain of steps. An entry routine records its
// variant, two load steps queue their data and wait, and the set-up step builds the screen and
// hands over to the frame routine, which sends button presses to the handlers. The choice byte
// links the parts: the move handlers change it, the confirm and exit routines read it, and the
// sprites compare it with their tags. Moves also set a flag bit, so sprites restyle themselves
// when the cursor has been worked and otherwise just carry on.
constexpr int8_t variant_a = 0, variant_b = 1;
constexpr int16_t list_a_wait = 6, list_b_wait = 8, entry_effect_frames = 40;
constexpr uint8_t layer_scroll_and_effect = 3, fade_labels_in = 1;
constexpr uint8_t mode_2 = 2, mode_3 = 3;
constexpr int8_t match_choice = 3, second_choice = 2;
constexpr uint16_t exit_sound = 1;
constexpr uint8_t choice_exit_wait = 64;
// The two move handlers set one bit each, and the sprites test both together as 3, so they react
// to either direction.
constexpr uint32_t prev_bit = 1, next_bit = 2, moved_bits = prev_bit | next_bit;
constexpr uint8_t selected_palette_bank = 32, selected_palette_code = 165;

uint8_t mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
int8_t choice(const routine& r) { return ram::match_start_choice(r.rdram()); }
bool cursor_moved(const routine& r) { return r.call<uint32_t>(frontend::fn::test_fe_flag_a, moved_bits) != 0; }

template <const routine_id& Id, int8_t Variant>
void enter_match_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The variant is stored before the load steps start because match_start_jingle reads it much
    // later, during set-up.
    ram::match_start_variant(rdram) = Variant;
    r.call(frontend::fn::set_next_step, fn::match_start_load_a);
}

void match_start_load_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_load_a);
    r.call(frontend::fn::queue_frame_entry_1be528);
    // The next step is given together with the wait, so the second list is not queued until the 6
    // frames for the first have passed.
    r.call(frontend::fn::wait_frames_then, fn::match_start_load_b, list_a_wait);
}

void match_start_load_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_load_b);
    r.call(frontend::fn::queue_frame_entry_1be488);
    r.call(frontend::fn::wait_frames_then, fn::match_start_setup, list_b_wait);
}

void match_start_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_setup);
    r.call(engine::fn::set_up_match_teams_from_lineups);
    r.call(scene3d::fn::clear_record_80130764);
    r.call(scene3d::fn::clear_record_800ca9b0);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::match_start_screen_data);
    set_dpad_repeat(r);
    // The choice is reset before the sprite task is created, because the sprites' set-up compares
    // tags with it. In the other order they could highlight the choice of an earlier visit.
    r.call(fn::init_match_start_state);
    r.call(frontend::fn::create_sprite_task, ram::match_start_sprite_graphic);
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(shared::fn::setup_screen_layer_0);
    r.call(shared::fn::setup_screen_layers_3_4);
    r.call(shared::fn::setup_screen_layers_1_2);
    r.call(fn::match_start_jingle);
    r.call(engine::fn::finish_screen_entry_effect);
    // The frame routine is handed over last, so input is not handled until the state, layers and
    // sprites above have been set up.
    r.call(engine::fn::begin_screen_entry, fn::match_start_choice_frame, entry_effect_frames);
}

void init_match_start_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_match_start_state);
    // Both values belong to the shared screen code and not to this screen, so they are set again
    // on each entry instead of being taken as left by another screen.
    shared::ram::screen_layer_flags(rdram) = layer_scroll_and_effect;
    shared::ram::sprite_fade_state(rdram) = fade_labels_in;
    ram::match_start_choice(rdram) = 0;
}

void match_start_jingle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_jingle);
    const uint8_t m = mode(r);
    // In other modes the sound depends on the entry routine: variant b requests it and variant a
    // stays silent.
    if (m == mode_2 || m == mode_3 || ram::match_start_variant(rdram) == variant_b) {
        r.call(frontend::fn::request_sound_2306_once);
    }
}

void match_start_choice_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_choice_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    // The layers are advanced before input is looked at, so the background keeps moving when no
    // button is pressed.
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    dispatch_menu_input(r, task, object, ram::match_start_handlers, merged_menu_buttons(r));
}

void match_start_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_confirm);
    r.call(frontend::fn::request_sound_256);
    const uint8_t m = mode(r);
    // Any mode other than 2 and 3 takes the last path. The confirm sound has already been
    // requested, so it plays for whichever choice is confirmed.
    r.call(m == mode_2 ? fn::match_start_confirm_mode2 : m == mode_3 ? fn::match_start_confirm_mode3 : fn::match_start_confirm_other);
}

// Choices 0 and 1 leave with their number, choice 2 with code 2.
void exit_with_choice(const routine& r) {
    // Callers deal with choice 3 before coming here. If it got this far, the screen would leave
    // with code 3 instead of starting the match.
    const int8_t c = choice(r);
    r.call(engine::fn::begin_screen_exit, static_cast<uint8_t>(c == second_choice ? 2 : c));
}

void match_start_confirm_mode2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_confirm_mode2);
    if (choice(r) == match_choice) {
        // Mode 2 uses a different match exit from the other two confirm paths, so the three cannot
        // be merged by changing the mode test alone.
        r.call(shared::fn::start_match_exit_38_b);
    } else {
        exit_with_choice(r);
    }
}

// In match mode 3 the grid-choice cell is applied again before the match or code 2.
void match_start_confirm_mode3(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_confirm_mode3);
    const int8_t c = choice(r);
    // Choices 0 and 1 skip the preset and just leave. For 2 and 3 it is applied before the exit
    // begins, so it is in place by the time the screen is left.
    if (c == match_choice || c == second_choice) {
        r.call(shared::fn::start_preset_match, frontend::ram::grid_choice(rdram).get());
    }
    if (c == match_choice) {
        r.call(shared::fn::start_match_exit_38);
    } else {
        exit_with_choice(r);
    }
}

void match_start_confirm_other(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_confirm_other);
    if (choice(r) == match_choice) {
        // The mark is set before the match exit starts, and on this path only; the confirms for
        // modes 2 and 3 do not write it.
        kernel::ram::prematch_step_done(rdram) = 1;
        r.call(shared::fn::start_match_exit_38);
    } else {
        exit_with_choice(r);
    }
}

void match_start_exit_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_exit_step);
    // The playing mark is cleared one step ahead of the actual exit, which then happens in
    // match_start_exit_with_choice.
    frontend::ram::sound_2306_playing(rdram) = 0;
    r.call(frontend::fn::set_next_step, fn::match_start_exit_with_choice);
}

void match_start_exit_with_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_start_exit_with_choice);
    // Sound and wait are set first, so they are in place when begin_screen_exit is called below.
    r.call(engine::fn::set_exit_parameters, exit_sound, choice_exit_wait);
    const int8_t c = choice(r);
    // Here a choice outside 0 to 2 becomes code 0, so choice 3 leaves with 0 while choice 2 leaves
    // with 2. This differs from exit_with_choice, which passes other values through.
    r.call(engine::fn::begin_screen_exit, static_cast<uint8_t>(c >= 0 && c <= second_choice ? c : 0));
}

template <const routine_id& Id, uint32_t Bit, uint8_t Direction>
void match_start_choice_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // The bit is set before the cursor is moved and whatever the outcome, so the sprites also
    // restyle after a press that leaves the choice where it was.
    r.call(frontend::fn::set_fe_flag_a, Bit);
    // This is a reference into the console's memory, so the assignment below stores the new choice
    // where the sprites and confirm routines read it.
    mem_ref<int8_t> c = ram::match_start_choice(rdram);
    c = r.call<int8_t>(frontend::fn::move_menu_cursor, c.get(), ram::match_start_grid, Direction);
}

void clear_screen_layer_flags(uint8_t* rdram, recomp_context* ctx) {
    // The object is unnamed because nothing after its construction needs it; the flags are written
    // straight through rdram.
    routine(rdram, ctx, fn::clear_screen_layer_flags);
    shared::ram::screen_layer_flags(rdram) = 0;
}

// A pair of the table of {x, y} pairs by choice or item.
struct xy {
    int16_t x, y;
};
xy table_xy(const routine& r, const global_array<int16_t, 8>& table, int8_t i) {
    // The table's 8 numbers make 4 pairs, so 0 to 3 are accepted. A negative value becomes a huge
    // unsigned one and fails the same check. Choice 3 reads entries 6 and 7.
    r.require_index(static_cast<uint32_t>(int32_t{i}), table.count / 2, "choice");
    const auto k = static_cast<uint32_t>(int32_t{i});
    return {r.at(table, 2 * k), r.at(table, 2 * k + 1)};
}

// Used for the first placement and for later moves, so the marker's motion script starts afresh
// each time it lands on a choice.
void place_marker(const routine& r, uint32_t sprite) {
    const xy at = table_xy(r, ram::match_start_marker_xy, choice(r));
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{at.x}, int32_t{at.y});
    r.call(frontend::fn::start_sprite_motion_script, sprite, shared::ram::choice_cursor_script, 0u);
}

void place_choice_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_choice_marker);
    place_marker(r, r.arg<uint32_t>());
    r.ret(0);
}

void update(const routine& r, const sprite_record& s) { r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get()); }

void start_choice_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_choice_marker_step);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    // The marker is moved before the update, so the update in the same pass already works with the
    // new place and script.
    if (cursor_moved(r)) {
        place_marker(r, s.addr());
    }
    update(r, s);
}

void start_item_script(const routine& r, const sprite_record& s) {
    // An item counts as chosen when its tag equals the choice byte, so the tags must follow the
    // numbering of the choices.
    const bool chosen = s43::tag_of(r, s) == choice(r);
    r.call(frontend::fn::start_sprite_script, s.addr(),
           chosen ? shared::ram::choice_label_selected_script : shared::ram::choice_label_available_script);
}

void init_choice_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_choice_item);
    const sprite_record s = r.arg<sprite_record>();
    start_item_script(r, s);
    const int8_t tag = s43::tag_of(r, s);
    // The tag is signed, and the cast makes a negative one too large to pass, so this single check
    // covers both ends before the image table is read.
    r.require_index(static_cast<uint32_t>(int32_t{tag}), ram::match_start_item_images.count, "choice item");
    r.call(engine::fn::set_sprite_by_id, s.addr(), r.at(ram::match_start_item_images, static_cast<uint32_t>(tag)).get());
    const uint8_t m = mode(r);
    // The regular image has been set by now, and a special one replaces it in two cases: item 1 in
    // mode 3 and item 2 in mode 2. Testing earlier would let the regular image win.
    if (m == mode_3 && tag == 1) {
        r.call(engine::fn::set_sprite_by_id, s.addr(), ram::match_start_item1_mode3_image(rdram).get());
    } else if (m == mode_2 && tag == 2) {
        r.call(engine::fn::set_sprite_by_id, s.addr(), ram::match_start_item2_mode2_image(rdram).get());
    }
    r.ret(0);
}

void choice_item_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choice_item_step);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    // Each item makes this test for itself. When the choice goes from 0 to 1, item 0 falls back to
    // the available script and item 1 takes the selected one; items 2 and 3 restart the available
    // script.
    if (cursor_moved(r)) {
        start_item_script(r, s);
    }
    update(r, s);
}

// The chosen label gets a fixed palette and the others one that depends on the mode. Both branches
// set a palette, so a label that loses the cursor also loses its highlight.
void colour_label(const routine& r, const sprite_record& s) {
    if (s43::tag_of(r, s) == choice(r)) {
        r.call(gfx2d::fn::set_sprite_palette, s.addr(), uint32_t{selected_palette_bank}, uint32_t{selected_palette_code});
    } else {
        r.call(shared::fn::set_sprite_palette_by_mode, s.addr());
    }
}

void init_start_choice_label(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_start_choice_label);
    const sprite_record s = r.arg<sprite_record>();
    colour_label(r, s);
    // The position comes from the label's own tag, not from the choice, so it is set once here and
    // the step routine leaves it alone.
    const xy at = table_xy(r, ram::match_start_label_xy, s43::tag_of(r, s));
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), int32_t{at.x}, int32_t{at.y});
    r.ret(0);
}

void start_choice_label_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_choice_label_step);
    const sprite_record s = std::get<1>(r.args<uint32_t, sprite_record>());
    // Colour changes only after a cursor press, but the fade below advances on every pass. Moving
    // the fade inside this test would stall it while the menu is idle.
    if (cursor_moved(r)) {
        colour_label(r, s);
    }
    r.call(shared::fn::step_sprite_alpha_fade, s.addr());
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

} // namespace

routine_table match_start_screen_routines() {
    // The array is static, so it outlives the call. The routines without effect still have
    // entries, because each has an id of its own that must lead somewhere.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(enter_match_start_screen, enter_match_start<fn::enter_match_start_screen, variant_a>),
        US_TEMPLATE_ROUTINE(enter_match_start_screen_b, enter_match_start<fn::enter_match_start_screen_b, variant_b>),
        US_ROUTINE(match_start_load_a),
        US_ROUTINE(match_start_load_b),
        US_ROUTINE(match_start_setup),
        US_ROUTINE(init_match_start_state),
        US_ROUTINE(match_start_jingle),
        US_ROUTINE(match_start_choice_frame),
        US_ROUTINE(match_start_confirm),
        US_ROUTINE(match_start_confirm_mode2),
        US_ROUTINE(match_start_confirm_mode3),
        US_ROUTINE(match_start_confirm_other),
        US_ROUTINE(match_start_exit_step),
        US_ROUTINE(match_start_exit_with_choice),
        US_TEMPLATE_ROUTINE(match_start_choice_prev, match_start_choice_move<fn::match_start_choice_prev, prev_bit, 0>),
        US_TEMPLATE_ROUTINE(match_start_choice_next, match_start_choice_move<fn::match_start_choice_next, next_bit, 1>),
        US_TEMPLATE_ROUTINE(do_nothing_802acec0, no_effect<fn::do_nothing_802acec0>),
        US_TEMPLATE_ROUTINE(do_nothing_802acf40, no_effect<fn::do_nothing_802acf40>),
        US_TEMPLATE_ROUTINE(do_nothing_802acf48, no_effect<fn::do_nothing_802acf48>),
        US_TEMPLATE_ROUTINE(do_nothing_802acf50, no_effect<fn::do_nothing_802acf50>),
        US_ROUTINE(clear_screen_layer_flags),
        US_ROUTINE(place_choice_marker),
        US_ROUTINE(start_choice_marker_step),
        US_ROUTINE(init_choice_item),
        US_ROUTINE(choice_item_step),
        US_ROUTINE(init_start_choice_label),
        US_ROUTINE(start_choice_label_step),
    };
    return {section, table};
}

} // namespace us::screens::s41
