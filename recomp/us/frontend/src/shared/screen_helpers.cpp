// Small routines screens reach through their handler tables and sprite scripts: a controller's
// direction, default match options and teams, the option indicator sprite, colour-cycled
// palettes, the input lock around an animation and two alpha fades.
#include "us_frontend/routines.hpp"

#include "library_shared.hpp"

#include <initializer_list>

#include "librecomp/memory.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::shared {
namespace {

constexpr uint32_t front_end_library_section = 22;

// The option and team defaults both branch on this match mode: it gets its own option bytes and
// leaves the team ids alone.
constexpr uint8_t mode_preset = 12;

// The D-pad as a whole halfword: any other button held with it hands the choice to the stick.
struct pad_direction {
    // Compared for equality, not tested bit by bit, so each diagonal needs an entry of its own:
    // 0x0A00 is up (0x0800) with left (0x0200).
    uint16_t buttons;
    uint8_t code;
};
// Codes run anticlockwise from up: 1 up, 3 left, 5 down, 7 right, with the diagonals on the even
// numbers. stick_codes below must keep the same numbering.
constexpr pad_direction pad_directions[] = {
    {0x0800, 1}, {0x0A00, 2}, {0x0200, 3}, {0x0600, 4}, {0x0400, 5}, {0x0500, 6}, {0x0100, 7}, {0x0900, 8},
};
// Both comparisons are strict, so 10 and -10 still count as centred and 11 is the first value that
// registers.
constexpr int16_t stick_dead_zone = 10;

// Returns a direction code from 1 to 8, or 0 for none. An exact D-pad match wins; with no buttons
// held, or any combination outside the table, the stick decides.
void get_input_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_input_direction);
    const int8_t controller = r.arg<int8_t>();
    // The argument is signed, so a byte of 0xFF arrives as -1. It has to be rejected before the
    // cast below, which would turn it into a huge index.
    if (controller < 0 || controller >= static_cast<int8_t>(ram::input_repeat_records.count)) {
        r.fatal("controller %d is not one of the four\n", controller);
    }
    const input_repeat_record in = r.at(ram::input_repeat_records, static_cast<uint32_t>(controller));
    const uint16_t held = in.held();
    for (const pad_direction& d : pad_directions) {
        if (held == d.buttons) {
            r.ret(d.code);
            return;
        }
    }
    const int16_t x = in.previous_x();
    const int16_t y = in.previous_y();
    // Codes by column (left, centre, right) and row (up, middle, down).
    static constexpr uint8_t stick_codes[3][3] = {{2, 3, 4}, {1, 0, 5}, {8, 7, 6}};
    // Positive y is up and selects row 0. For example x = 40, y = -5 gives column 2, row 1 and so
    // code 7, right.
    const int column = x > stick_dead_zone ? 2 : x < -stick_dead_zone ? 0 : 1;
    const int row = y > stick_dead_zone ? 0 : y < -stick_dead_zone ? 2 : 1;
    r.ret(stick_codes[column][row]);
}

// Shared body of the two option presets. The last value fills both the third and the fourth byte,
// so mode 12 stores 0, 7, 3, 3 and the default stores 0, 1, 5, 5.
void set_option_bytes(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint8_t a, uint8_t b, uint8_t c) {
    const routine r(rdram, ctx, id);
    const mem_span<uint8_t> options = r.span<uint8_t>(ram::match_option_bytes, 4);
    options[0] = a;
    options[1] = b;
    options[2] = c;
    options[3] = c;
}
void set_match_options_mode12(uint8_t* rdram, recomp_context* ctx) {
    set_option_bytes(rdram, ctx, fn::set_match_options_mode12, 0, 7, 3);
}
void set_match_options_default(uint8_t* rdram, recomp_context* ctx) {
    set_option_bytes(rdram, ctx, fn::set_match_options_default, 0, 1, 5);
}

bool preset_mode(uint8_t* rdram) { return kernel::ram::match_mode(rdram) == mode_preset; }

// Picks one of the two presets by match mode; every mode other than 12 gets the default bytes.
void set_match_options_by_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_options_by_mode);
    r.call(preset_mode(rdram) ? fn::set_match_options_mode12 : fn::set_match_options_default);
}

// Writes only the team ids of the first two team records; their other fields keep what they held.
void set_default_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_default_teams);
    r.at(::us::ram::team_records, 0).team_id() = 61;
    r.at(::us::ram::team_records, 1).team_id() = 69;
}
// Gives set_default_teams_by_mode something to call in mode 12, where the team ids must stay as
// they are.
void do_nothing_803c51a8(uint8_t*, recomp_context*) {}

void set_default_teams_by_mode(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_default_teams_by_mode);
    r.call(preset_mode(rdram) ? fn::do_nothing_803c51a8 : fn::set_default_teams);
}

// The sprite's draw state is set first, then its image, colour and state word are filled in by
// three routines that can each also be called alone.
void show_indicator_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_indicator_sprite);
    const auto [s, state] = r.args<sprite_record, int8_t>();
    s.draw_state() = draw_state_sprite;
    r.call(fn::set_indicator_image, s.addr());
    r.call(fn::set_sprite_white, s.addr());
    r.call(fn::set_indicator_word, s.addr(), state);
}
void set_indicator_image(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_indicator_image);
    r.call(engine::fn::set_sprite_image, r.arg<uint32_t>(), uint16_t{31}, uint16_t{32});
}
void set_sprite_white(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_sprite_white);
    r.call(engine::fn::set_sprite_rgb, r.arg<uint32_t>(), uint8_t{255}, uint8_t{255}, uint8_t{255});
}
void set_indicator_word(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_indicator_word);
    const auto [s, state] = r.args<uint32_t, int8_t>();
    // The state is sign-extended before it becomes an index, so -1 turns into 0xFFFFFFFF and not
    // 255.
    const uint32_t word = r.at(ram::indicator_words, static_cast<uint32_t>(static_cast<int32_t>(state)));
    r.call(engine::fn::set_sprite_word30, s, word);
}
void indicator_state_if_8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::indicator_state_if_8);
    r.ret(r.arg<uint8_t>() == 8 ? 4 : 0);
}
// The value is read as signed, so bytes from 0x80 up are negative and count as low. The result is
// 4 for 8 and for anything below 4, and 1 for 4 to 7 and for 9 to 127.
void indicator_state_if_8_or_low(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::indicator_state_if_8_or_low);
    const int8_t v = r.arg<int8_t>();
    r.ret(v == 8 || v < 4 ? 4 : 1);
}

void clear_team_backup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_backup);
    recomp::fill_rdram(rdram, ram::team_backup, 0, ram::team_backup_bytes, r.who());
}

// Distance in bytes between the parameter blocks of neighbouring slots: slot 2 reads from 32 bytes
// past the base.
constexpr uint32_t palette_cycle_block = 16;

// Starts the listed slots in order, each with the parameter block that its own number selects.
void start_cycles(const routine& r, std::initializer_list<uint8_t> slots) {
    for (const uint8_t slot : slots) {
        r.call(frontend::fn::start_palette_cycle, slot, ram::palette_cycle_params + palette_cycle_block * slot);
    }
}
void start_palette_cycle_0(uint8_t* rdram, recomp_context* ctx) {
    start_cycles(routine(rdram, ctx, fn::start_palette_cycle_0), {0});
}
void start_palette_cycle_1(uint8_t* rdram, recomp_context* ctx) {
    start_cycles(routine(rdram, ctx, fn::start_palette_cycle_1), {1});
}
void start_palette_cycle_2(uint8_t* rdram, recomp_context* ctx) {
    start_cycles(routine(rdram, ctx, fn::start_palette_cycle_2), {2});
}
// Side 0 uses slot 1 and any other side value uses slot 2; slot 0 is never chosen here.
void start_palette_cycle_by_side(uint8_t* rdram, recomp_context* ctx) {
    const uint8_t slot = ram::current_side(rdram) != 0 ? 2 : 1;
    start_cycles(routine(rdram, ctx, fn::start_palette_cycle_by_side), {slot});
}
void start_palette_cycles_1_2(uint8_t* rdram, recomp_context* ctx) {
    start_cycles(routine(rdram, ctx, fn::start_palette_cycles_1_2), {1, 2});
}

// The sprite is the calling routine's own argument, while bank, code and slot are constants
// supplied by the three wrappers below.
void pin_cycle_palette(uint8_t* rdram, recomp_context* ctx, const routine_id& id, uint16_t bank, uint16_t code,
                       uint8_t slot) {
    const routine r(rdram, ctx, id);
    r.call(gfx2d::fn::pin_sprite_palette, r.arg<uint32_t>(), bank, code, slot);
}
void load_cycle_palette_0(uint8_t* rdram, recomp_context* ctx) {
    pin_cycle_palette(rdram, ctx, fn::load_cycle_palette_0, 32, 161, 0);
}
void load_cycle_palette_1(uint8_t* rdram, recomp_context* ctx) {
    pin_cycle_palette(rdram, ctx, fn::load_cycle_palette_1, 80, 160, 1);
}
void load_cycle_palette_2(uint8_t* rdram, recomp_context* ctx) {
    pin_cycle_palette(rdram, ctx, fn::load_cycle_palette_2, 80, 168, 2);
}

// Menu lock states: idle, requested, animating, finished (set by the animation's script).
constexpr uint8_t lock_idle = 0;
constexpr uint8_t lock_requested = 1;
constexpr uint8_t lock_animating = 2;
// None of the routines here writes this value; release_menu_lock only waits for it.
constexpr uint8_t lock_finished = 3;

// Takes both input locks only when the state is idle, so repeated requests cannot restart a lock
// under way. It returns 1 whether or not it changed anything.
void request_menu_lock(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_menu_lock);
    if (ram::menu_lock_state(rdram) == lock_idle) {
        ram::menu_lock_state(rdram) = lock_requested;
        set_both_input_locks(rdram, 1);
    }
    r.ret(1);
}
// Acts only on a pending request. Moving the state on to animating keeps later calls from starting
// the script again.
void start_menu_lock_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_menu_lock_animation);
    const uint32_t sprite = r.arg<uint32_t>();
    if (ram::menu_lock_state(rdram) == lock_requested) {
        r.call(frontend::fn::start_sprite_motion_script, sprite, ram::menu_lock_script, uint32_t{0});
        ram::menu_lock_state(rdram) = lock_animating;
    }
}
// Returns 0 until the state reads finished, so a caller can poll it. Then it clears both input
// locks and returns 1, without changing the state itself.
void release_menu_lock(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::release_menu_lock);
    if (ram::menu_lock_state(rdram) != lock_finished) {
        r.ret(0);
        return;
    }
    set_both_input_locks(rdram, 0);
    r.ret(1);
}

// Fade states: idle, fading in, fading out, faded out.
constexpr uint8_t fade_in = 1;
constexpr uint8_t fade_out = 2;
constexpr uint8_t faded_out = 3;

// Moves alpha one step per call. A full fade in from 0 takes 51 calls and a full fade out from 255
// takes 26. The state is one shared byte, not part of the sprite, so any sprites stepped through
// here follow the same fade.
void step_sprite_alpha_fade(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_sprite_alpha_fade);
    const sprite_record s = r.arg<sprite_record>();
    const mem_ref<uint8_t> state = ram::sprite_fade_state(rdram);
    const uint8_t alpha = s.alpha();
    if (state == fade_in) {
        // The limit keeps the byte from wrapping, since 251 + 5 would not fit. Reaching 255
        // returns the state to idle, and further calls do nothing.
        if (alpha >= 250) {
            s.alpha() = 255;
            state = 0;
        } else {
            s.alpha() = static_cast<uint8_t>(alpha + 5);
        }
    } else if (state == fade_out) {
        // Alpha 10 or less goes straight to 0, because the subtraction would wrap below that: 11
        // becomes 1, then 0. The separate end state tells a completed fade out from idle.
        if (alpha <= 10) {
            s.alpha() = 0;
            state = faded_out;
        } else {
            s.alpha() = static_cast<uint8_t>(alpha - 10);
        }
    }
}

// Unlike the fade above this keeps no progress state: flag value 1 raises alpha by 4 per call, any
// other value lowers it by 7, and the ends simply hold at 255 and 0.
void step_sprite_alpha_by_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_sprite_alpha_by_flag);
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t alpha = s.alpha();
    if (ram::sprite_fade_in_flag(rdram) == 1) {
        s.alpha() = alpha >= 251 ? 255 : static_cast<uint8_t>(alpha + 4);
    } else {
        // Clamps before subtracting: 8 becomes 1 and 7 becomes 0.
        s.alpha() = alpha < 8 ? 0 : static_cast<uint8_t>(alpha - 7);
    }
}

// Steps the display mode 1, 2, 3 and back to 1. A value of 0 enters the cycle at 1, but 0 is not
// returned to from within it.
void cycle_byte_80130850(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cycle_byte_80130850);
    r.call(frontend::fn::set_fe_flag_a, uint32_t{0x2000000});
    const mem_ref<uint8_t> v = ram::plate_display_mode(rdram);
    v = static_cast<uint8_t>(v == 3 ? 1 : v + 1);
}

} // namespace

routine_table screen_helper_routines() {
    // Static storage keeps the array valid after the function returns. Shared bodies such as
    // set_option_bytes and start_cycles are not listed; they run under the id of the entry that
    // calls them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_input_direction),
        US_ROUTINE(set_match_options_by_mode),
        US_ROUTINE(set_match_options_default),
        US_ROUTINE(set_match_options_mode12),
        US_ROUTINE(set_default_teams_by_mode),
        US_ROUTINE(set_default_teams),
        US_ROUTINE(do_nothing_803c51a8),
        US_ROUTINE(show_indicator_sprite),
        US_ROUTINE(set_indicator_image),
        US_ROUTINE(set_sprite_white),
        US_ROUTINE(set_indicator_word),
        US_ROUTINE(indicator_state_if_8),
        US_ROUTINE(indicator_state_if_8_or_low),
        US_ROUTINE(clear_team_backup),
        US_ROUTINE(start_palette_cycle_0),
        US_ROUTINE(start_palette_cycle_1),
        US_ROUTINE(start_palette_cycle_2),
        US_ROUTINE(start_palette_cycle_by_side),
        US_ROUTINE(start_palette_cycles_1_2),
        US_ROUTINE(load_cycle_palette_0),
        US_ROUTINE(load_cycle_palette_1),
        US_ROUTINE(load_cycle_palette_2),
        US_ROUTINE(start_menu_lock_animation),
        US_ROUTINE(request_menu_lock),
        US_ROUTINE(release_menu_lock),
        US_ROUTINE(step_sprite_alpha_fade),
        US_ROUTINE(step_sprite_alpha_by_flag),
        US_ROUTINE(cycle_byte_80130850),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend::shared
