// The code grid of scene group R: nine positions in two columns, each standing for the role code
// of the player being made. Which positions can be chosen follows the path taken through the
// group (all on path 0; on path 1 by the code held at the first visit), confirming stores the
// position's code and leaves by path. Its sprite routines and steps.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s27 {
namespace {

// Bounds the loops over the grid and sizes the local tables. grid_step writes 7, 8 and 9 out as
// plain numbers, so a change here has to be carried there by hand.
constexpr uint32_t positions = 9;
// Index 8 is even and so sits in the left column, in the fifth row, where the right column has no
// entry.
constexpr int8_t lone_position = 8;
// Offset of the role code inside the player's data; the set-up reads it and a confirm writes it.
constexpr uint32_t code_offset = 0x33;
constexpr uint16_t palette_bank = 128;
constexpr uint8_t fade_in = 1, fade_out = 2;

// Read afresh from memory at each use. Callers handle only paths 0 and 1, and test for them before
// acting.
uint8_t path_of(const routine& r) { return s48::ram::group_r_path(r.rdram()); }
// The cursor is signed, and callers cast it to unsigned before indexing, so it has to stay within
// 0 to 8.
int8_t cursor_of(const routine& r) { return ram::grid_cursor(r.rdram()); }
// The position number comes from the parameter of the sprite's motion record, which lets one
// routine serve every position of the grid.
uint32_t item_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }
// Returns a reference into the player's data, not a copy, so assigning to the result changes the
// player.
mem_ref<uint8_t> code_byte(const routine& r) { return r.span<uint8_t>(us::ram::player23_data + code_offset, 1)[0]; }
bool is_cursor(const routine& r, const sprite_record& s) { return static_cast<int32_t>(item_of(r, s)) == cursor_of(r); }

// Entry, set-up and frame step.

void code_grid_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::code_grid_entry);
    r.call(s48::fn::queue_file_lists_0_1_7_2);
    r.call(kernel::fn::queue_file_list_801be470_once);
    r.call(gfx2d::fn::set_element_draw_variant, 0u);
    r.call(frontend::fn::queue_frame_entry_1be490);
    // The set-up is handed over with a count of 6 instead of being called here, after the file
    // lists have been queued.
    r.call(frontend::fn::wait_frames_then, fn::code_grid_setup, int16_t{6});
}

void code_grid_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::code_grid_setup);
    const register_screen screen{ram::code_grid_screen_data, ram::code_grid_sprite_graphic, 18, 4, fn::code_grid_frame};
    // The lambda holds r by reference, so it is valid only while this routine is still running.
    set_up_register_screen(r, screen, [&] { r.call(fn::func_802A91A8_ovl_3B7DB0); });
}

void code_grid_frame(uint8_t* rdram, recomp_context* ctx) {
    register_frame_step(routine(rdram, ctx, fn::code_grid_frame), ram::code_grid_handlers);
}

// The cursor of path 1 by the code byte; codes outside the list leave it where it is.
int8_t path1_cursor(uint8_t code, int8_t cursor) {
    // The index is the position and the value its code: code 10 is found at index 5 and gives
    // cursor 5, while code 3 is not listed and returns the cursor passed in.
    constexpr uint8_t codes[positions] = {1, 9, 2, 6, 4, 10, 8, 12, 14};
    for (uint32_t i = 0; i < positions; i++) {
        if (codes[i] == code) {
            return static_cast<int8_t>(i);
        }
    }
    return cursor;
}

// Fills the availability flags and picks the starting cursor by path. The flags are all cleared
// before the path is looked at, so on a path other than 0 or 1 nothing can be chosen and the
// cursor keeps its old value.
void func_802A91A8_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A91A8_ovl_3B7DB0);
    uint8_t start[positions];
    for (uint32_t i = 0; i < positions; i++) {
        start[i] = r.at(ram::grid_start_table, i);
    }
    kernel::ram::match_mode(rdram) = 1;
    frontend::shared::ram::screen_layer_flags(rdram) = 3;
    // Opens a half-open range: available(0, 2) sets positions 0 and 1 and leaves 2 alone.
    const auto available = [&](uint32_t from, uint32_t to) {
        for (uint32_t i = from; i < to; i++) {
            r.at(ram::grid_available, i) = 1;
        }
    };
    for (uint32_t i = 0; i < positions; i++) {
        r.at(ram::grid_available, i) = 0;
    }
    // Evaluated once and kept, because asking again could give a different answer once the bit is
    // set. The path test comes first so that other paths never reach the call; paths 0 and 1 share
    // bit 0.
    const bool first_visit = [&] { return path_of(r) <= 1 && r.call(s48::fn::test_and_set_once_bit, 0u) != 0; }();
    if (path_of(r) == 0) {
        available(0, positions);
        if (first_visit) {
            ram::grid_cursor(rdram) = 0;
        } else {
            // Only the low byte of the result counts. A value of 9 or more falls back to the first
            // entry of the start table, so 12 gives start[0].
            const uint32_t icon = r.call(s48::fn::func_802D429C_ovl_4A0150, uint32_t{code_byte(r)}) & 0xFF;
            ram::grid_cursor(rdram) = static_cast<int8_t>(start[icon < positions ? icon : 0]);
        }
    } else if (path_of(r) == 1) {
        if (first_visit) {
            // The code is copied at the first visit because a confirm overwrites the player's
            // byte; later visits still open positions by this copy.
            ram::grid_allowed_code(rdram) = code_byte(r).get();
        }
        const uint8_t allowed = ram::grid_allowed_code(rdram);
        // The two tests are independent, so both ranges can open. Code 1 opens positions 0 and 1,
        // code 2 opens 2 to 8, and code 9 (binary 1001) has a bit in each mask and opens all nine.
        // With the low four bits clear nothing opens.
        if ((allowed & 0x01) != 0) {
            available(0, 2);
        }
        if ((allowed & 0x0E) != 0) {
            available(2, positions);
        }
        // Uses the player's current code, not the kept one, so a return to the grid starts on the
        // last stored choice.
        ram::grid_cursor(rdram) = path1_cursor(code_byte(r), cursor_of(r));
    }
    frontend::shared::ram::sprite_fade_state(rdram) = fade_in;
}

void store_grid_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_grid_code);
    frontend::shared::ram::sprite_fade_state(rdram) = fade_out;
    // The cursor indexes the table directly and has to be a valid position by now. The write goes
    // straight into the player's data.
    code_byte(r) = r.at(ram::grid_code_table, static_cast<uint32_t>(cursor_of(r)));
}

void code_grid_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::code_grid_confirm);
    r.call(frontend::fn::request_sound_256);
    // The code is stored before the exit begins. This happens on every path, whereas the exit
    // below is limited to paths 0 and 1.
    r.call(fn::store_grid_code);
    if (path_of(r) <= 1) {
        r.call(engine::fn::begin_screen_exit, path_of(r));
    }
}

void code_grid_back(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::code_grid_back);
    if (path_of(r) <= 1) {
        // Backing out uses exits 2 and 3 where confirming uses 0 and 1, so the exit number carries
        // both the path and the choice. Nothing is stored here, and the player's code stays as it
        // was.
        r.call(engine::fn::begin_screen_exit, static_cast<uint8_t>(path_of(r) + 2));
    }
}

// Rows cycle 0, 2, 4, 6, 8 on the left and 1, 3, 5, 7 on the right; steps run through all nine.
// A position that cannot be chosen is passed over; after nine steps without one the cursor
// stays where it was.
int32_t grid_step(int32_t c, uint32_t direction) {
    switch (direction) {
    case 0:
        // Adding 7 modulo 9 goes back by two, one row up in the same column: 6 gives 13 % 9 = 4.
        // The ends need their own cases, since the formula would take 0 to 7 and 1 to 8, in the
        // other column.
        return c == 0 ? 8 : c == 1 ? 7 : (c + 7) % 9;
    case 1:
        // The mirror of the case above: 7 and 8 wrap to the top of their own column, where the
        // plain formula would give 0 and 1, the wrong way round.
        return c == 7 ? 1 : c == 8 ? 0 : (c + 2) % 9;
    case 2:
        // Adds 8 instead of subtracting 1, because the remainder of a negative number is negative
        // in C++; 0 gives 8.
        return (c + 8) % 9;
    default:
        return (c + 1) % 9;
    }
}

void move_grid_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_grid_cursor);
    const uint32_t direction = r.arg<uint8_t>();
    const int8_t old = cursor_of(r);
    int32_t c = old;
    for (uint32_t steps = 0; steps < positions; steps++) {
        // Each try starts from the last candidate, not from the old cursor. With only 0 and 1
        // open, a row step forward from 0 tries 2, 4, 6 and 8, then lands on 0 again.
        c = grid_step(c, direction);
        if (r.at(ram::grid_available, static_cast<uint32_t>(c)) == 1) {
            ram::grid_cursor(rdram) = static_cast<int8_t>(c);
            break;
        }
    }
    // Compares positions instead of noting that a candidate was found, so a search that comes
    // round to its starting point makes no sound.
    if (cursor_of(r) != old) {
        r.call(sound::fn::request_sound, 257u);
    }
}

// One body for the four directions. Each instance carries its own routine id, and the direction
// numbers given in the table at the end must match the cases of grid_step.
template <const routine_id& Id, uint8_t Direction>
void grid_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(fn::move_grid_cursor, Direction);
}

// Sprites.

void set_visible(const sprite_record& s, bool on) { s.draw_state() = on ? 1 : 0; }

void show_if_last_position_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_last_position_routine);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    // The complement of set_cursor_image_routine, which hides its sprite at this same position;
    // for any cursor value one of the two sprites is switched on and the other off.
    set_visible(s, cursor_of(r) == lone_position);
    r.ret(1);
}

void set_cursor_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_cursor_image_routine);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    // The image is looked up before the visibility is decided, so the table is read at index 8
    // too, although the sprite is then hidden.
    s.image_word() = r.at(ram::grid_cursor_images, static_cast<uint32_t>(cursor_of(r))).get();
    set_visible(s, cursor_of(r) != lone_position);
    r.ret(1);
}

void place(const routine& r, const sprite_record& s, int16_t x, int16_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y);
}

void place_grid_item_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_grid_item_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t item = item_of(r, s);
    // Parity picks the column and half the number picks the row: item 5 goes to x 169 in row 2,
    // item 8 to x 38 in row 4.
    place(r, s, item % 2 == 0 ? 38 : 169, r.at(ram::grid_item_rows, item / 2));
    r.ret(0);
}

void show_if_unavailable_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_if_unavailable_routine);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    set_visible(s, r.at(ram::grid_available, item_of(r, s)) == 0);
    r.ret(1);
}

void place_grid_frame_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_grid_frame_routine);
    constexpr uint8_t frame_layer = 8;
    constexpr uint32_t frame_image = 0x802B0438;
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t item = item_of(r, s);
    // Same column and row split as place_grid_item_routine, with its own row table and an x 3 to
    // the left of the item in the left column and 2 in the right.
    place(r, s, item % 2 == 0 ? 35 : 167, r.at(ram::grid_frame_rows, item / 2));
    s.layer() = frame_layer;
    s.image_word() = frame_image;
    r.call(frontend::shared::fn::step_sprite_alpha_fade, s.addr());
    r.ret(0);
}

void palette(const routine& r, const sprite_record& s, uint16_t bank, uint16_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), bank, code);
}

void grid_item_palette_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_item_palette_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // The palette is chosen again whenever the step runs, so the highlight follows the cursor
    // without the cursor code touching the sprites.
    palette(r, s, palette_bank, is_cursor(r, s) ? 0x73 : 0x72);
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

void grid_item_locked_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_item_locked_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    r.call(frontend::fn::start_sprite_script, s.addr(), frontend::shared::ram::choice_box_unavailable_script);
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
    // Uses the palette of an item away from the cursor, with no cursor test, so a locked item is
    // not highlighted.
    palette(r, s, palette_bank, 0x72);
}

void grid_item_select_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_item_select_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Decides once which step the item goes on with. Neither of those steps looks at the flag
    // again, so the availability flags must be filled before this runs.
    const bool open = r.at(ram::grid_available, item_of(r, s)) != 0;
    r.call(frontend::fn::set_next_step, open ? fn::grid_item_palette_step : fn::grid_item_locked_step);
}

void set_item_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_item_image_routine);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = r.at(ram::grid_item_images, item_of(r, s)).get();
    r.ret(0);
}

// Bank and both codes are fixed per instance in the routine table, for example bank 129 with code
// 2 under the cursor and 3 elsewhere.
template <const routine_id& Id, uint16_t Bank, uint16_t On, uint16_t Off>
void cursor_palette_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [unused, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(unused);
    palette(r, s, Bank, is_cursor(r, s) ? On : Off);
    r.ret(0);
}

// Images by item, and the cursor's by its position; other values keep the image.
constexpr uint32_t item_images[positions] = {0x802AF940, 0x802AFC10, 0x802AF9D0, 0x802AFCA0, 0x802AFA60,
                                             0x802AFD30, 0x802AFAF0, 0x802AFDC0, 0x802AFB80};
// The addresses run down the left column and then the right, 0x108 apart: position 8 is at
// 0x802AF310 and position 1 follows at 0x802AF418. The item images above are laid out the same
// way, 0x90 apart.
constexpr uint32_t cursor_images[positions] = {0x802AEEF0, 0x802AF418, 0x802AEFF8, 0x802AF520, 0x802AF100,
                                               0x802AF628, 0x802AF208, 0x802AF730, 0x802AF310};

void image_by(const sprite_record& s, const uint32_t (&images)[positions], uint32_t k) {
    // k is unsigned, so a negative cursor arrives as a huge number and also leaves the image
    // unchanged.
    if (k < positions) {
        s.image_word() = images[k];
    }
}

void func_802A8C28_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A8C28_ovl_3B7DB0);
    const sprite_record s = r.arg<sprite_record>();
    image_by(s, item_images, item_of(r, s));
    r.ret(0);
}

void func_802A8D28_ovl_3B7DB0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802A8D28_ovl_3B7DB0);
    image_by(r.arg<sprite_record>(), cursor_images, static_cast<uint32_t>(cursor_of(r)));
    r.ret(0);
}

void grid_cursor_pulse_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_cursor_pulse_step);
    const auto [task, s] = r.args<uint32_t, uint32_t>();
    // The image is set before the pulse whenever the step runs, so the pulsing sprite changes
    // shape as soon as the cursor moves.
    r.call(fn::func_802A8D28_ovl_3B7DB0, s);
    r.call(s48::fn::pulse_sprite_colour, task, s);
}

void grid_cursor_pulse_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grid_cursor_pulse_start);
    const uint32_t task = r.arg<uint32_t>();
    // The pulse is initialised here once, and the sprite then moves on to the pulse step;
    // initialising inside that step would restart the pulse each time.
    r.call(s48::fn::init_sprite_colour_pulse, task);
    r.call(frontend::fn::set_next_step, fn::grid_cursor_pulse_step);
}

void set_item_image_colour_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_item_image_colour_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t item = item_of(r, s);
    s.image_word() = r.at(ram::grid_colour_item_images, item).get();
    // Colours are packed three bytes to an item, red first: item 4 uses bytes 12 to 14.
    const mem_span<uint8_t> rgb = r.span<uint8_t>(ram::grid_item_colours + 3 * item, 3);
    r.call(engine::fn::set_sprite_rgb, s.addr(), rgb[0].get(), rgb[1].get(), rgb[2].get());
    r.ret(0);
}

void show_player_plate_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_player_plate_routine);
    const sprite_record s = r.arg<sprite_record>();
    const player_data p = r.view<player_data>(us::ram::player23_data);
    r.call(frontend::shared::fn::show_player_plate, s.addr(), uint32_t{p.team_byte()}, uint32_t{p.byte(0x35)});
    r.ret(0);
}

void create_path_sprites_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::create_path_sprites_routine);
    constexpr uint32_t path0[2] = {0x802D712C, 0x802B0E80}, path1[2] = {0x802D726C, 0x802D71F0};
    // Paths other than 0 and 1 create no sprites, but the routine still returns 0 as usual.
    if (path_of(r) <= 1) {
        for (uint32_t graphic : path_of(r) == 0 ? path0 : path1) {
            r.call(frontend::fn::create_sprite_task, graphic);
        }
    }
    r.ret(0);
}

} // namespace

// Ties the routine ids to the functions above and fixes the values of the template instances. The
// table is static so that it outlives this call.
routine_table code_grid_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(show_if_last_position_routine),
        US_ROUTINE(set_cursor_image_routine),
        US_ROUTINE(place_grid_item_routine),
        US_ROUTINE(show_if_unavailable_routine),
        US_ROUTINE(place_grid_frame_routine),
        US_ROUTINE(grid_item_palette_step),
        US_ROUTINE(grid_item_locked_step),
        US_ROUTINE(grid_item_select_step),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a8b64, set_image_word_routine<fn::set_image_word_routine_802a8b64, 0x802B03F0>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a8b78, set_image_word_routine<fn::set_image_word_routine_802a8b78, 0x802B0420>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a8b8c, set_image_word_routine<fn::set_image_word_routine_802a8b8c, 0x802B042C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a8ba0, set_image_word_routine<fn::set_image_word_routine_802a8ba0, 0x802B0408>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a8bb4, set_image_word_routine<fn::set_image_word_routine_802a8bb4, 0x802B0414>),
        US_ROUTINE(set_item_image_routine),
        US_TEMPLATE_ROUTINE(grid_item_palette_b_routine, cursor_palette_routine<fn::grid_item_palette_b_routine, 128, 0x14, 0x15>),
        US_ROUTINE(func_802A8C28_ovl_3B7DB0),
        US_TEMPLATE_ROUTINE(grid_item_palette_c_routine, cursor_palette_routine<fn::grid_item_palette_c_routine, 129, 2, 3>),
        US_ROUTINE(func_802A8D28_ovl_3B7DB0),
        US_ROUTINE(grid_cursor_pulse_step),
        US_ROUTINE(grid_cursor_pulse_start),
        US_ROUTINE(set_item_image_colour_routine),
        US_ROUTINE(show_player_plate_routine),
        US_ROUTINE(create_path_sprites_routine),
        US_ROUTINE(code_grid_entry),
        US_ROUTINE(code_grid_setup),
        US_ROUTINE(code_grid_frame),
        US_ROUTINE(code_grid_confirm),
        US_ROUTINE(code_grid_back),
        US_TEMPLATE_ROUTINE(code_grid_row_back, grid_handler<fn::code_grid_row_back, 0>),
        US_TEMPLATE_ROUTINE(code_grid_row_forward, grid_handler<fn::code_grid_row_forward, 1>),
        US_TEMPLATE_ROUTINE(code_grid_step_back, grid_handler<fn::code_grid_step_back, 2>),
        US_TEMPLATE_ROUTINE(code_grid_step_forward, grid_handler<fn::code_grid_step_forward, 3>),
        US_TEMPLATE_ROUTINE(code_grid_ignore_input_802a9190, no_effect<fn::code_grid_ignore_input_802a9190>),
        US_TEMPLATE_ROUTINE(code_grid_ignore_input_802a9198, no_effect<fn::code_grid_ignore_input_802a9198>),
        US_TEMPLATE_ROUTINE(code_grid_ignore_input_802a91a0, no_effect<fn::code_grid_ignore_input_802a91a0>),
        US_ROUTINE(func_802A91A8_ovl_3B7DB0),
        US_ROUTINE(store_grid_code),
        US_ROUTINE(move_grid_cursor),
    };
    return {section, table};
}

} // namespace us::screens::s27
