// The team options screen of scene group S: each side sets a row-0 choice of six (0 automatic),
// a row-1 and a row-2 choice of five (one grid for both rows) and a row-3 slider of 0-255 for
// its team, shown as two team objects that fade and slide in. With two pads each side's pad
// works its own column; with one pad it works the side `options_pad_side` names and two
// handlers switch it. Confirm writes both sides into the kept settings and the team records and
// leaves with code 1; cancel leaves with code 0 and writes nothing.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "team_select.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s41 {
namespace {

namespace shared = frontend::shared;

constexpr int16_t list_a_wait = 6, list_b_wait = 8, entry_effect_frames = 40;
constexpr uint8_t layer_scroll_and_effect = 3;
constexpr int32_t sprite_blocks = 16;
constexpr uint16_t entry_busy = 0x01;
constexpr uint8_t exit_confirmed = 1, exit_cancelled = 0;
constexpr int8_t rows = 4, slider_row = 3;
constexpr uint32_t side0_moved = 1, side1_moved = 2;
constexpr uint8_t step_up = 2, step_down = 3;
constexpr int32_t fine_step = 3, coarse_step = 15, slider_max = 255;
constexpr uint16_t fine_up_bit = 0x0002, fine_down_bit = 0x0001;
// The row-1 choice is kept in the team record 7 higher.
constexpr int8_t row1_base = 7;
// A row-0 choice of 0 lets the game work the levels out; choices 1-5 fix level 0-4.
constexpr uint8_t computed_levels = 5;
constexpr uint16_t draw_range_competition = 61, draw_range_other = 29;
constexpr float slide_from = 75.0f;
constexpr uint32_t hidden_bit = 0x80;

bool one_pad(const routine& r) { return ram::options_one_pad(r.rdram()) == 1; }

team_record team_of(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side); }

// The row-0 choice of a side kept between visits.
mem_ref<uint8_t> kept_row0(const routine& r, uint32_t side) { return side_byte(r, ::us::ram::level_settings, side); }

// The side a handler edits: the selected side with two pads, the pad's side with one.
uint32_t edited_side(const routine& r) {
    const int32_t k = r.call<int32_t>(fn::team_options_index);
    r.require_index(static_cast<uint32_t>(k), sides, "edited side");
    return static_cast<uint32_t>(k);
}

void enter_team_options_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::enter_team_options_screen);
    r.call(frontend::fn::queue_frame_entry_1be4c0);
    r.call(frontend::fn::wait_frames_then, fn::team_options_load_b, list_a_wait);
}

void team_options_load_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_load_b);
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(frontend::fn::wait_frames_then, fn::team_options_setup, list_b_wait);
}

void team_options_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_setup);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::team_options_screen_data);
    r.call(engine::fn::set_front_end_flag_08);
    r.view<game_state>(game_state_addr).scheduler_running() = 1;
    set_dpad_repeat(r);
    r.call(engine::fn::copy_team_byte_0b_both);
    r.call(engine::fn::set_clip_window, uint8_t{0}, int16_t{64}, int16_t{0}, int16_t{176}, int16_t{128});
    r.call(engine::fn::set_clip_window, uint8_t{1}, int16_t{176}, int16_t{0}, int16_t{256}, int16_t{128});
    r.call(fn::init_team_options_state);
    r.call(fn::create_team_options_models);
    r.call(shared::fn::spawn_sprite_block_chain, sprite_blocks);
    r.call(frontend::fn::create_sprite_task, ram::team_options_sprite_graphic);
    r.call(shared::fn::reset_draw_states_0_4);
    r.call(shared::fn::setup_screen_layer_0);
    r.call(shared::fn::setup_screen_layers_3_4);
    r.call(shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::team_options_wait_entry, entry_effect_frames);
}

void team_options_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_wait_entry);
    if ((frontend::ram::fe_status(rdram) & entry_busy) == 0) {
        r.call(frontend::fn::set_next_step, fn::team_options_frame);
    }
}

// Whether the handler begins the screen's exit: the confirm and the cancel do, whatever else
// they find.
bool begins_exit(uint32_t handler) {
    return handler == fn::team_options_confirm.addr.vram || handler == fn::team_options_cancel.addr.vram;
}

// Two pads: side 0's pad, then side 1's, with the selected side back where it was. One pad:
// the selected side's pad alone. Once side 0's handler has begun the exit, side 1's pad is not
// read in that frame: its A would begin the exit a second time (the models passed to the fade
// table twice, the exit's set-up and sound twice). Any other handler of side 0 leaves side 1's
// press to be read.
void team_options_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    mem_ref<int8_t> current = frontend::ram::current_side(rdram);
    for (int pass = 0; pass < 2; pass++) {
        const uint32_t s = side_of_byte(r);
        const uint32_t handler =
            dispatch_menu_input(r, task, object, ram::team_options_handlers, pad_buttons(r, side_pad_index(r, s)).get());
        if (one_pad(r) || (pass == 0 && begins_exit(handler))) {
            return;
        }
        current = static_cast<int8_t>(1 - side_of_byte(r));
    }
}

void team_options_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_confirm);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::commit_team_options);
    r.call(fn::release_team_options_models);
    r.call(engine::fn::begin_screen_exit, exit_confirmed);
}

void team_options_cancel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_cancel);
    r.call(fn::release_team_options_models);
    r.call(engine::fn::begin_screen_exit, exit_cancelled);
}

template <const routine_id& Id, int8_t Step>
void team_options_row_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_258);
    const uint32_t k = edited_side(r);
    r.call(frontend::fn::set_fe_flag_a, k != 0 ? side1_moved : side0_moved);
    mem_ref<int8_t> row = r.at(ram::options_row, k);
    row = static_cast<int8_t>((row + Step + rows) % rows);
}

template <const routine_id& Id, uint8_t Direction>
void team_options_step_dir(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::team_options_step, Direction);
}

void move_choice(const routine& r, mem_ref<int8_t> cursor, uint32_t grid, uint8_t direction) {
    cursor = r.call<int8_t>(frontend::fn::move_menu_cursor, cursor.get(), grid, int8_t(direction));
}

void team_options_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_step);
    const uint8_t direction = r.arg<uint8_t>();
    const uint32_t k = edited_side(r);
    const uint32_t choice_grid = ram::options_choice_grids + ram::options_choice_grid_bytes * k;
    switch (r.at(ram::options_row, k).get()) {
    case 0:
        move_choice(r, r.at(ram::options_row0_cursor, k), ram::options_row0_grids + ram::options_row0_grid_bytes * k, direction);
        break;
    case 1:
        move_choice(r, r.at(ram::options_row1_cursor, k), choice_grid, direction);
        break;
    case 2:
        move_choice(r, r.at(ram::options_row2_cursor, k), choice_grid, direction);
        break;
    case slider_row:
        r.call(fn::adjust_team_options_slider, direction, int8_t(k));
        break;
    default:
        break;
    }
}

// The single pad switches to the other side only when that changes the side.
template <const routine_id& Id, int8_t From, int8_t To>
void team_options_pick_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (!one_pad(r) || ram::options_pad_side(rdram) != From) {
        return;
    }
    r.call(frontend::fn::request_sound_256);
    ram::options_pad_side(rdram) = To;
    r.call(frontend::fn::set_fe_flag_a, side0_moved);
    r.call(frontend::fn::set_fe_flag_a, side1_moved);
}

void team_options_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::team_options_index);
    const int8_t selected = frontend::ram::current_side(rdram);
    r.ret(one_pad(r) ? int32_t{ram::options_pad_side(rdram)} - selected : int32_t{selected});
}

// Direction 2 raises side 0's slider and lowers side 1's (both markers move left); the held
// fine bit of the direction makes the step 3 instead of 15. A step that hits an end stops there
// without the sound.
void adjust_team_options_slider(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_team_options_slider);
    const auto [direction, side_arg] = r.args<uint8_t, int8_t>();
    const auto k = static_cast<uint32_t>(int32_t{side_arg});
    r.require_index(k, sides, "slider side");
    const bool single = one_pad(r);
    const uint16_t held = r.at(::us::ram::input_repeat_records, single ? 0 : k).held();
    const auto slider_side = single ? static_cast<uint32_t>(int32_t{ram::options_pad_side(rdram)}) : k;
    mem_ref<int16_t> slider = r.at(ram::options_slider, slider_side);
    const bool up = direction == step_up;
    const int32_t step = (held & (up ? fine_up_bit : fine_down_bit)) != 0 ? fine_step : coarse_step;
    const bool raises = up == (slider_side == 0);
    const int32_t value = slider + (raises ? step : -step);
    if (value > slider_max || value < 0) {
        slider = static_cast<int16_t>(value > slider_max ? slider_max : 0);
        return;
    }
    slider = static_cast<int16_t>(value);
    r.call(frontend::fn::request_sound_727);
}

void init_team_options_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_team_options_state);
    shared::ram::screen_layer_flags(rdram) = layer_scroll_and_effect;
    for (uint32_t i = 0; i < sides; i++) {
        const team_record team = team_of(r, i);
        r.at(ram::options_row, i) = 0;
        r.at(ram::options_row0_cursor, i) = static_cast<int8_t>(kept_row0(r, i).get());
        r.at(ram::options_row1_cursor, i) = static_cast<int8_t>(team.byte_e3f() - row1_base);
        r.at(ram::options_row2_cursor, i) = static_cast<int8_t>(team.keeper_base_level().get());
        r.at(ram::options_slider, i) = static_cast<int16_t>(team.chance().get());
    }
    ram::options_one_pad(rdram) = static_cast<int8_t>(::us::ram::single_side_control(rdram).get());
    ram::options_pad_side(rdram) = 0;
}

// Every side's choices, touched or not.
void commit_team_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::commit_team_options);
    shared::ram::screen_layer_flags(rdram) = 0;
    for (uint32_t i = 0; i < sides; i++) {
        const int8_t row0 = r.at(ram::options_row0_cursor, i);
        kept_row0(r, i) = static_cast<uint8_t>(row0);
        frontend::ram::neutral_ground(rdram) = 0;
        const uint16_t range = engine::ram::mode6_sub_kind(rdram) != 0 ? draw_range_competition : draw_range_other;
        const auto draw = static_cast<int16_t>(r.call<uint16_t>(engine::fn::get_random_below_u16, range));
        const uint8_t levels = row0 != 0 ? static_cast<uint8_t>(row0 - 1) : computed_levels;
        r.call(engine::fn::set_player_levels, int8_t(i), levels, draw);
        const team_record team = team_of(r, i);
        team.byte_e3f() = static_cast<uint8_t>(r.at(ram::options_row1_cursor, i) + row1_base);
        team.keeper_base_level() = static_cast<uint8_t>(r.at(ram::options_row2_cursor, i).get());
        r.call(engine::fn::reset_side_flag61_bit2, uint8_t(i));
        const auto slider = static_cast<uint8_t>(r.at(ram::options_slider, i).get());
        team.chance() = slider;
        team.byte(0x0B) = slider;
    }
}

// Both team objects start transparent, 75 units out to their side and shown.
void create_team_options_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_team_options_models);
    r.at(ram::options_models, 0) = r.call(frontend::fn::create_team_object_current_side, int16_t{0}, int16_t{0});
    r.at(ram::options_models, 1) = r.call(frontend::fn::create_team_object_other_side, int16_t{0}, int16_t{0});
    for (uint32_t i = 0; i < sides; i++) {
        const uint32_t object = r.at(ram::options_models, i);
        const scene_object o = r.view<scene_object>(object);
        o.alpha() = 0;
        r.call(engine::fn::clear_object_flag_4000, object);
        o.word_64_float() = i == 0 ? slide_from : -slide_from;
        o.flags() = o.flags() & ~hidden_bit;
    }
}

void release_team_options_models(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_team_options_models);
    for (uint32_t i = 0; i < sides; i++) {
        r.call(engine::fn::add_to_slot_table, r.at(ram::options_models, i).get());
    }
}

} // namespace

routine_table team_options_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_team_options_screen),
        US_ROUTINE(team_options_load_b),
        US_ROUTINE(team_options_setup),
        US_ROUTINE(team_options_wait_entry),
        US_ROUTINE(team_options_frame),
        US_ROUTINE(team_options_confirm),
        US_ROUTINE(team_options_cancel),
        US_TEMPLATE_ROUTINE(team_options_row_prev, team_options_row_move<fn::team_options_row_prev, -1>),
        US_TEMPLATE_ROUTINE(team_options_row_next, team_options_row_move<fn::team_options_row_next, 1>),
        US_TEMPLATE_ROUTINE(team_options_step_dir2, team_options_step_dir<fn::team_options_step_dir2, step_up>),
        US_TEMPLATE_ROUTINE(team_options_step_dir3, team_options_step_dir<fn::team_options_step_dir3, step_down>),
        US_ROUTINE(team_options_step),
        US_TEMPLATE_ROUTINE(team_options_pick_side0, team_options_pick_side<fn::team_options_pick_side0, 1, 0>),
        US_TEMPLATE_ROUTINE(team_options_pick_side1, team_options_pick_side<fn::team_options_pick_side1, 0, 1>),
        US_TEMPLATE_ROUTINE(do_nothing_802ac094, no_effect<fn::do_nothing_802ac094>),
        US_ROUTINE(team_options_index),
        US_ROUTINE(adjust_team_options_slider),
        US_ROUTINE(init_team_options_state),
        US_ROUTINE(commit_team_options),
        US_ROUTINE(create_team_options_models),
        US_ROUTINE(release_team_options_models),
    };
    return {section, table};
}

} // namespace us::screens::s41
