// The title screen: an intro in which ten logo pieces appear one after another, then the main
// menu of eight items, each of which chooses the match mode and leaves with an exit code. One
// chain of front-end task steps; the sprites' own behaviour lives with the title sprites.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <array>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

constexpr int16_t entry_wait = 8;
constexpr int16_t mode_files_wait = 8;
constexpr int16_t settings_wait = 2;
constexpr int16_t first_arrival_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr int16_t notice_frames = 96;
constexpr uint8_t reserve_sprites = 16;
constexpr uint8_t career_match_mode = 5;
// Menu auto-repeat: the D-pad, after 18 frames, every 4.
constexpr uint16_t repeat_buttons = 0x0F00;
constexpr uint16_t repeat_first_delay = 18;
constexpr uint16_t repeat_interval = 4;

// The menu item of each match mode, and the mode each item chooses.
constexpr std::array<uint8_t, 14> mode_to_item = {0, 7, 4, 5, 6, 0, 1, 2, 0, 0, 0, 0, 0, 3};
constexpr std::array<uint8_t, 8> item_to_mode = {0, 6, 7, 13, 2, 3, 4, 1};

constexpr int16_t banner_h_x = 99;
constexpr int16_t banner_h_y = 147;
constexpr int16_t banner_v_x = 47;
constexpr int16_t banner_v_y = 93;

uint8_t item_of_mode(uint32_t mode) { return mode < mode_to_item.size() ? mode_to_item[mode] : 0; }

void enter(uint8_t* rdram, recomp_context* ctx, const routine_id& id) {
    const routine r(rdram, ctx, id);
    r.call(frontend::fn::queue_frame_entry_1be4f8);
    r.call(frontend::fn::wait_frames_then, fn::title_queue_mode_files, entry_wait);
}
void enter_title_screen(uint8_t* rdram, recomp_context* ctx) { enter(rdram, ctx, fn::enter_title_screen); }
void enter_title_screen_b(uint8_t* rdram, recomp_context* ctx) { enter(rdram, ctx, fn::enter_title_screen_b); }

void title_queue_mode_files(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_queue_mode_files);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    if (mode == 5 || mode == 1) {
        r.call(frontend::fn::queue_frame_entry_79d48);
        r.call(frontend::fn::wait_frames_then, fn::title_load_settings_step, mode_files_wait);
    } else {
        r.call(frontend::fn::set_next_step, fn::title_load_settings_step);
    }
}

void title_load_settings_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_load_settings_step);
    r.call(engine::fn::load_settings_from_save);
    r.call(frontend::fn::wait_frames_then, fn::setup_title_screen, settings_wait);
}

// The layers and sprites of an arrival: the intro's graphic on a first arrival, the settled
// one on a return.
void show_title(const routine& r, uint32_t graphic) {
    r.call(fn::reset_draw_states_0_4);
    r.call(fn::setup_screen_layer_0_default);
    r.call(frontend::fn::create_sprite_task, graphic);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, fn::title_notice_step, entry_effect_frames);
}

void setup_title_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_title_screen);
    r.call(engine::fn::reset_setup_for_new_session);
    r.call(scene3d::fn::clear_record_80130764);
    r.call(scene3d::fn::clear_record_800ca9b0);
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, ram::title_screen_data);
    // A career that was left leaves match mode 5 behind, which no item of the menu chooses and in
    // which the input repeat's side flags give neither controller a side, so the menu would take
    // no input at all: the title starts again from mode 0, as at power-on (its cursor stands on
    // item 0 for both).
    if (kernel::ram::match_mode(rdram) == career_match_mode) {
        kernel::ram::match_mode(rdram) = 0;
    }
    r.call(frontend::fn::set_input_repeat, repeat_buttons, repeat_first_delay, repeat_interval);
    r.call(fn::init_title_state);
    r.call(fn::spawn_sprite_block_chain, reserve_sprites);
    // The looping sound is already playing when the screen is entered again.
    if (ram::sound_2306_playing(rdram) == 1) {
        ram::title_returning(rdram) = 1;
        show_title(r, ram::title_graphic_return);
        return;
    }
    ram::title_returning(rdram) = 0;
    // The intro's scripts release the input.
    set_both_input_locks(rdram, 1);
    r.call(frontend::fn::wait_frames_then, fn::setup_title_screen_first, first_arrival_wait);
}

void setup_title_screen_first(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_title_screen_first);
    r.call(frontend::fn::request_sound_2306_once);
    show_title(r, ram::title_graphic_first);
}

void title_notice_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_notice_step);
    if (ram::notice_byte(rdram) != 0) {
        r.call(frontend::fn::create_sprite_task, ram::title_graphic_notice);
        r.call(frontend::fn::wait_frames_then, fn::title_clear_notice_step, notice_frames);
    } else {
        r.call(frontend::fn::set_next_step, fn::title_clear_notice_step);
    }
}

// The notice sprites end themselves once the byte is 0.
void title_clear_notice_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_clear_notice_step);
    ram::notice_byte(rdram) = 0;
    r.call(frontend::fn::set_next_step, fn::run_title_menu);
}

void run_title_menu(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_title_menu);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(fn::title_save_cursor);
    r.call(fn::advance_title_timers);
    const uint16_t buttons = r.span<uint16_t>(::us::ram::setup_repeat_record(rdram), 1)[0];
    const uint8_t code = r.call<uint8_t>(frontend::fn::read_menu_input6, buttons);
    r.call(fn_addr{r.at(ram::title_input_handlers, code).get()}, task, object);
}

void title_menu_accept(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_menu_accept);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::apply_title_menu_mode);
    const uint8_t code = r.call<uint8_t>(fn::title_item_code, ram::title_cursor(rdram).get());
    r.call(engine::fn::begin_screen_exit, code);
}

void title_menu_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_menu_back);
    if (ram::title_cursor(rdram) != 0) {
        ram::title_cursor(rdram) = 0;
        ram::title_moved(rdram) = 1;
    }
}

// The moved flag is set even when the grid leaves the cursor where it is.
void move_and_mark(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t direction) {
    const routine r(rdram, ctx, id);
    r.call(fn::move_title_cursor, direction);
    ram::title_moved(rdram) = 1;
}
void title_menu_up(uint8_t* rdram, recomp_context* ctx) { move_and_mark(rdram, ctx, fn::title_menu_up, 0); }
void title_menu_down(uint8_t* rdram, recomp_context* ctx) { move_and_mark(rdram, ctx, fn::title_menu_down, 1); }
void title_menu_ignore_left(uint8_t*, recomp_context*) {}
void title_menu_ignore_right(uint8_t*, recomp_context*) {}
void title_menu_ignore_none(uint8_t*, recomp_context*) {}

void init_title_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_title_state);
    for (uint32_t i = 0; i < ram::title_pieces; i++) {
        r.at(ram::title_piece_phases, i) = 0;
        r.at(ram::title_piece_counters, i) = 0;
        r.at(ram::title_piece_finished, i) = 0;
    }
    const uint8_t item = r.call<uint8_t>(fn::title_item_for_mode);
    ram::title_cursor(rdram) = item;
    ram::title_previous_cursor(rdram) = item;
    ram::title_banner_h_x(rdram) = banner_h_x;
    ram::title_banner_h_y(rdram) = banner_h_y;
    ram::title_banner_v_x(rdram) = banner_v_x;
    ram::title_banner_v_y(rdram) = banner_v_y;
    ram::title_figure_request(rdram) = 0;
    ram::title_moved(rdram) = 0;
    ram::title_menu_shown(rdram) = 0;
    ram::title_menu_ready(rdram) = 0;
}

void title_item_for_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_item_for_mode);
    r.ret(item_of_mode(kernel::ram::match_mode(rdram)));
}

void mode_byte_to_title_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mode_byte_to_title_item);
    r.ret(item_of_mode(r.arg<uint8_t>()));
}

// The item code table's entries go through the mode-to-item table too.
void title_item_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_item_code);
    const uint8_t item = r.arg<uint8_t>();
    r.ret(r.call<int8_t>(fn::mode_byte_to_title_item, r.at(ram::title_item_codes, item).get()));
}

void move_title_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_title_cursor);
    const uint8_t direction = r.arg<uint8_t>();
    const mem_ref<uint8_t> cursor = ram::title_cursor(rdram);
    cursor = r.call<uint8_t>(frontend::fn::move_menu_cursor, cursor.get(), ram::title_menu_grid, direction);
}

// Modes that start from the default options and teams; the others keep what was chosen before.
bool mode_takes_defaults(uint8_t mode) { return mode == 2 || mode == 3 || mode == 4 || mode == 7; }

void apply_title_menu_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_title_menu_mode);
    ::us::ram::plain_mode_half(rdram) = 0;
    const uint8_t cursor = ram::title_cursor(rdram);
    const uint8_t mode = cursor < item_to_mode.size() ? item_to_mode[cursor] : 0;
    kernel::ram::match_mode(rdram) = mode;
    if (mode_takes_defaults(mode)) {
        r.call(fn::set_match_options_default);
        r.call(fn::set_default_teams);
    }
}

// Piece i reaches its phases 0x01, 0x02, 0x04, 0x08 and 0x10 at these frames past 10 * i.
constexpr std::array<uint16_t, 5> phase_frames = {10, 20, 30, 70, 110};
constexpr uint8_t phase_last = 0x10;

void advance_title_timers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::advance_title_timers);
    for (uint32_t i = 0; i < ram::title_pieces; i++) {
        if (r.at(ram::title_piece_finished, i) != 0) {
            continue;
        }
        const mem_ref<uint16_t> counter = r.at(ram::title_piece_counters, i);
        counter += 1;
        const mem_ref<uint8_t> phase = r.at(ram::title_piece_phases, i);
        for (uint32_t k = 0; k < phase_frames.size(); k++) {
            if (counter == 10 * i + phase_frames[k]) {
                phase |= 1u << k;
            }
        }
        if ((phase & phase_last) != 0) {
            r.at(ram::title_piece_finished, i) = 1;
        }
    }
}

void title_save_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::title_save_cursor);
    ram::title_previous_cursor(rdram) = ram::title_cursor(rdram).get();
    ram::title_moved(rdram) = 0;
}

} // namespace

routine_table title_screen_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(enter_title_screen),
        US_ROUTINE(enter_title_screen_b),
        US_ROUTINE(title_queue_mode_files),
        US_ROUTINE(title_load_settings_step),
        US_ROUTINE(setup_title_screen),
        US_ROUTINE(setup_title_screen_first),
        US_ROUTINE(title_notice_step),
        US_ROUTINE(title_clear_notice_step),
        US_ROUTINE(run_title_menu),
        US_ROUTINE(title_menu_accept),
        US_ROUTINE(title_menu_back),
        US_ROUTINE(title_menu_up),
        US_ROUTINE(title_menu_down),
        US_ROUTINE(title_menu_ignore_left),
        US_ROUTINE(title_menu_ignore_right),
        US_ROUTINE(title_menu_ignore_none),
        US_ROUTINE(init_title_state),
        US_ROUTINE(title_item_for_mode),
        US_ROUTINE(apply_title_menu_mode),
        US_ROUTINE(mode_byte_to_title_item),
        US_ROUTINE(title_item_code),
        US_ROUTINE(advance_title_timers),
        US_ROUTINE(title_save_cursor),
        US_ROUTINE(move_title_cursor),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
