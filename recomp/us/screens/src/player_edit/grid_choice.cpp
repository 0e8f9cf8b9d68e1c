// The grid-choice screen of scene group V: sixteen cells on two pages, each naming a preset
// match of two teams. The cursor moves within a page's two rows of four and the page keys turn
// the page; the highlighted cell's description scrolls while C-up or C-down is held. Confirming
// stores the cell, sets both teams up from its record and saves the choice record.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "grid_choice.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/plates.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s47 {
namespace {

constexpr uint8_t grid_match_mode = 3;
constexpr int8_t scroll_step = 6;

void grid_choice_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_choice_entry);
    r.call(frontend::fn::request_sound_2306_once);
    r.call(frontend::fn::set_next_step, fn::grid_choice_load);
}

void grid_choice_load(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_choice_load);
    constexpr int16_t load_wait = 16;
    r.call(frontend::fn::queue_frame_entry_1be490);
    r.call(s48::fn::queue_file_lists_0_15);
    r.call(frontend::shared::fn::queue_screen_files);
    r.call(frontend::fn::wait_frames_then, fn::grid_choice_setup, load_wait);
}

// The two rows of cells and the description band are clip windows 0 to 2; the data variant
// picks the descriptions' limit table.
void grid_choice_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_choice_setup);
    constexpr uint8_t row_height = 14;
    constexpr int16_t entry_effect_frames = 40;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::grid_screen_data);
    r.call(frontend::fn::set_input_repeat, uint16_t{0x0F00}, uint16_t{4}, uint16_t{2});
    r.call(engine::fn::set_clip_window, 0u, 0, 55, 320, 87);
    r.call(engine::fn::set_clip_window, 1u, 0, 99, 320, 131);
    r.call(engine::fn::set_clip_window, 2u, 0, 161, 320, 218);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(fn::init_grid_choice_state);
    r.call(engine::fn::set_front_end_flag_08);
    const bool first_variant = r.view<game_state>(game_state_addr).flag_word() >> 30 == 0;
    r.call(s48::fn::setup_smooth_scroll, ram::grid_text_scroll.addr, first_variant ? ram::grid_limits : ram::grid_limits_variant,
           row_height);
    r.call(frontend::fn::create_sprite_task, ram::grid_sprite_graphic);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::grid_choice_frame, entry_effect_frames);
}

// A stored choice past the sixteen cells starts on the first.
void init_grid_choice_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_grid_choice_state);
    const auto c = static_cast<uint8_t>(frontend::ram::grid_choice(rdram).get());
    kernel::ram::match_mode(rdram) = grid_match_mode;
    frontend::shared::ram::screen_layer_flags(rdram) = grid_match_mode;
    ram::grid_text_scroll(rdram) = 0;
    ram::grid_stamp_counter(rdram) = 0;
    const uint8_t start = c < cells ? c : 0;
    ram::grid_page(rdram) = static_cast<int8_t>(start / cells_per_page);
    ram::grid_column(rdram) = static_cast<int8_t>(start % cells_per_page);
    r.call(fn::refresh_grid_teams);
}

// While a cell's stamp plays no input is read and the description keeps its speed.
void grid_choice_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_choice_frame);
    constexpr uint16_t c_down = 0x0004, c_up = 0x0008;
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    if (ram::grid_stamp_counter(rdram) == 0) {
        const input_repeat_record pad = r.at(::us::ram::input_repeat_records, 0);
        dispatch_menu_input(r, task, object, ram::grid_handlers, pad.pressed());
        const uint16_t held = pad.held();
        if ((held & c_up) != 0) {
            r.call(fn::set_scroll_speed_up);
        } else if ((held & c_down) != 0) {
            r.call(fn::set_scroll_speed_down);
        } else {
            ram::grid_scroll_speed(rdram) = 0;
        }
    }
    ram::grid_scroll_flags(rdram) = r.call<uint8_t>(s48::fn::step_smooth_scroll, static_cast<int8_t>(current_cell(rdram)),
                                                    ram::grid_scroll_speed(rdram).get());
}

// Handlers.

void grid_choice_on_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_choice_on_confirm);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::commit_grid_choice);
    r.call(engine::fn::begin_screen_exit, 1u);
}

void grid_choice_on_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_choice_on_back);
    r.call(engine::fn::begin_screen_exit, 0u);
}

template <const routine_id& Id, int32_t Direction>
void grid_choice_on_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::move_grid_choice_cursor, Direction);
}

// A page key on the page already shown does nothing.
template <const routine_id& Id, int8_t Page>
void grid_choice_on_page(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr uint32_t page_sound = 258;
    if (ram::grid_page(rdram) == Page) {
        return;
    }
    r.call(sound::fn::request_sound, page_sound);
    ram::grid_page(rdram) = Page;
    ram::grid_text_scroll(rdram) = 0;
    r.call(fn::refresh_grid_teams);
}

template <const routine_id& Id, int8_t Speed>
void set_scroll_speed(uint8_t* rdram, recomp_context* ctx) {
    routine(rdram, ctx, Id);
    ram::grid_scroll_speed(rdram) = Speed;
}

// Up and down (0, 1) go to the other row of four at the same place; left and right (2, 3) step
// within the row and wrap at its ends. The page stays.
void move_grid_choice_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_grid_choice_cursor);
    const auto direction = r.arg<int32_t>();
    r.call(frontend::fn::request_sound_257);
    ram::grid_text_scroll(rdram) = 0;
    const int32_t column = ram::grid_column(rdram);
    const int32_t row_start = column / static_cast<int32_t>(places_per_row) * static_cast<int32_t>(places_per_row);
    const int32_t place = column % static_cast<int32_t>(places_per_row);
    int32_t to = column;
    switch (direction) {
    case 0:
    case 1: to = (column + static_cast<int32_t>(places_per_row)) % static_cast<int32_t>(cells_per_page); break;
    case 2: to = row_start + (place == 0 ? static_cast<int32_t>(places_per_row) - 1 : place - 1); break;
    case 3: to = row_start + (place == static_cast<int32_t>(places_per_row) - 1 ? 0 : place + 1); break;
    default: break;
    }
    ram::grid_column(rdram) = static_cast<int8_t>(to);
    r.call(fn::refresh_grid_teams);
}

// The team ids of the highlighted cell in the order its screen halves show them, for the two
// team models: the record's team ids, the ones the confirm sets the match up with.
void refresh_grid_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::refresh_grid_teams);
    const auto record = r.view<preset_match_record>(
        r.call(frontend::shared::fn::get_preset_match_record, static_cast<int8_t>(current_cell(rdram))));
    for (uint32_t k = 0; k < 2; k++) {
        r.at(s48::ram::shown_team_ids, k) = record.team(r.call<uint8_t>(fn::grid_record_side_bit, k) & 1).get();
    }
}

// The screen half (0 left, 1 right) of side a0 in the highlighted cell's record.
void grid_record_side_bit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_record_side_bit);
    constexpr uint32_t half_bits = 0x1F;
    const uint32_t side = r.arg<uint8_t>();
    const uint32_t record = r.call(frontend::shared::fn::get_preset_match_record, static_cast<int8_t>(current_cell(rdram)));
    r.ret(r.span<uint8_t>(record + half_bits + 2 * side, 1)[0] & 1u);
}

// The choice: the cell and the settings byte kept, both teams set up from the cell's record
// with their presentation bytes, and the choice record saved.
void commit_grid_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::commit_grid_choice);
    ::us::ram::match_control_mode(rdram) = 0;
    ::us::ram::single_side_control(rdram) = 1;
    frontend::ram::grid_choice(rdram) = static_cast<int8_t>(current_cell(rdram));
    frontend::ram::resume_time_mode(rdram) = engine::ram::difficulty_setting(rdram).get();
    r.call(fn::apply_grid_choice);
    r.call(gfx2d::fn::decide_parameter_set_flag);
    const uint8_t home = r.at(::us::ram::team_records, 0).team_id(), away = r.at(::us::ram::team_records, 1).team_id();
    r.call(frontend::shared::fn::set_team_bytes_b51, home, away);
    r.call(frontend::shared::fn::set_team_bytes_b5b, home, away);
    frontend::ram::pak_save_pending(rdram) = 1;
    r.call(engine::fn::store_save_record40, frontend::ram::grid_save_selector(rdram).get());
}

void apply_grid_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_grid_choice);
    r.call(fn::select_grid_record, current_cell(rdram));
    r.call(frontend::shared::fn::finish_preset_lineups);
}

void select_grid_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_grid_record);
    const auto cell = r.arg<uint8_t>();
    frontend::ram::grid_choice(rdram) = static_cast<int8_t>(cell);
    frontend::ram::grid_round_void(rdram) = 1;
    r.call(frontend::shared::fn::setup_preset_match, cell);
}

void set_grid_image_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_grid_image_index);
    ram::grid_image_index(rdram) = r.arg<int16_t>();
}

} // namespace

routine_table grid_choice_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(grid_choice_entry),
        US_ROUTINE(grid_choice_load),
        US_ROUTINE(grid_choice_setup),
        US_ROUTINE(init_grid_choice_state),
        US_ROUTINE(grid_choice_frame),
        US_ROUTINE(grid_choice_on_confirm),
        US_ROUTINE(grid_choice_on_back),
        US_TEMPLATE_ROUTINE(grid_choice_on_move_0, grid_choice_on_move<fn::grid_choice_on_move_0, 0>),
        US_TEMPLATE_ROUTINE(grid_choice_on_move_1, grid_choice_on_move<fn::grid_choice_on_move_1, 1>),
        US_TEMPLATE_ROUTINE(grid_choice_on_move_2, grid_choice_on_move<fn::grid_choice_on_move_2, 2>),
        US_TEMPLATE_ROUTINE(grid_choice_on_move_3, grid_choice_on_move<fn::grid_choice_on_move_3, 3>),
        US_TEMPLATE_ROUTINE(grid_choice_on_page_0, grid_choice_on_page<fn::grid_choice_on_page_0, 0>),
        US_TEMPLATE_ROUTINE(grid_choice_on_page_1, grid_choice_on_page<fn::grid_choice_on_page_1, 1>),
        US_TEMPLATE_ROUTINE(set_scroll_speed_up, set_scroll_speed<fn::set_scroll_speed_up, -scroll_step>),
        US_TEMPLATE_ROUTINE(set_scroll_speed_down, set_scroll_speed<fn::set_scroll_speed_down, scroll_step>),
        US_TEMPLATE_ROUTINE(grid_choice_no_input_802c0744, no_effect<fn::grid_choice_no_input_802c0744>),
        US_TEMPLATE_ROUTINE(grid_choice_no_input_802c074c, no_effect<fn::grid_choice_no_input_802c074c>),
        US_ROUTINE(move_grid_choice_cursor),
        US_ROUTINE(refresh_grid_teams),
        US_ROUTINE(grid_record_side_bit),
        US_ROUTINE(commit_grid_choice),
        US_ROUTINE(apply_grid_choice),
        US_ROUTINE(select_grid_record),
        US_ROUTINE(set_grid_image_index),
    };
    return {section, table};
}

} // namespace us::screens::s47
