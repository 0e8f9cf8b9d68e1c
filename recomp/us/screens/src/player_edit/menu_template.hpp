#pragma once
// The small menu template of scene group R: the sprite routines and steps that each of its menus
// (the two path menus, the sound option menu and the data variant menu) has a copy of at its own
// addresses, and the screen steps those menus share. Each copy is one body over a descriptor.
#include <cstdint>

#include "../screen_input.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::menu_template {

constexpr int16_t menu_x = 77;

// One menu's copy of the template: its cursor and moved flag, its row tables (the pointer's
// signed halfwords, the items' and the cursor's bytes), its pointer image, its choices and the
// column its sprites stand in.
struct menu_copy {
    const global<int8_t>& cursor;
    const global<uint8_t>& moved;
    uint32_t pointer_rows, item_rows, cursor_rows;
    uint32_t pointer_image;
    int8_t choices;
    int16_t x = menu_x;
};
constexpr uint16_t palette_bank = 128;

inline uint16_t item_of(const routine& r, const sprite_record& s) {
    return r.view<sprite_motion>(s.motion_record()).parameter();
}

inline int16_t item_row(const routine& r, uint32_t table, int32_t index) {
    return r.span<uint8_t>(table + static_cast<uint32_t>(index), 1)[0].get();
}

inline void place(const routine& r, const menu_copy& copy, const sprite_record& s, int16_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), copy.x, y);
}

// The template's sprite routines.

template <const routine_id& Id, const menu_copy& Copy>
void menu_pointer_fade_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = Copy.pointer_image;
    r.call(frontend::shared::fn::step_sprite_alpha_fade, s.addr());
    place(r, Copy, s, r.span<int16_t>(Copy.pointer_rows + 2u * item_of(r, s), 1)[0].get());
    r.ret(0);
}

// An item sprite lit while the cursor is on it.
template <const routine_id& Id, const global<int8_t>& Cursor>
void cursor_item_palette_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const bool current = static_cast<int32_t>(item_of(r, s)) == Cursor(rdram);
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, static_cast<uint16_t>(current ? 0x73 : 0x72));
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

template <const routine_id& Id, const menu_copy& Copy>
void menu_item_palette_step(uint8_t* rdram, recomp_context* ctx) {
    cursor_item_palette_step<Id, Copy.cursor>(rdram, ctx);
}

template <const routine_id& Id, const menu_copy& Copy>
void place_item_row_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    place(r, Copy, s, item_row(r, Copy.item_rows, item_of(r, s)));
    r.ret(0);
}

template <const routine_id& Id, const menu_copy& Copy>
void place_cursor_row_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    place(r, Copy, r.arg<sprite_record>(), item_row(r, Copy.cursor_rows, Copy.cursor(rdram)));
    r.ret(0);
}

// The cursor sprite follows a move one frame later, with its motion script.
template <const routine_id& Id, const menu_copy& Copy>
void menu_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    if (Copy.moved(rdram) != 0) {
        Copy.moved(rdram) = 0;
        place(r, Copy, s, item_row(r, Copy.cursor_rows, Copy.cursor(rdram)));
        r.call(frontend::fn::start_sprite_motion_script, s.addr(), frontend::shared::ram::choice_cursor_script, 0u);
    }
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

// The item under the cursor blinks, 30 frames of each code.
template <const routine_id& Id, const menu_copy& Copy>
void menu_blink_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    constexpr uint32_t period = 60, half = 30;
    const auto [task, s] = r.args<fe_task, sprite_record>();
    mem_ref<uint32_t> count = task.local(0);
    uint16_t code = 0xF0;
    if (static_cast<int32_t>(item_of(r, s)) == Copy.cursor(rdram)) {
        count = (count + 1) % period;
        code = count < half ? 0xF1 : 0xF2;
    } else {
        count = 0;
    }
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, code);
}

// The screen steps the template's menus share, and the group's other small menus with them.

constexpr int16_t entry_wait = 6;
// The sprite blocks a template menu's set-up adds to the chain.
constexpr uint32_t template_sprite_blocks = 16;

// `sprite_blocks` 0: the screen adds none.
inline void menu_setup(const routine& r, uint32_t screen_data, const routine_id& init, uint32_t graphic,
                       const routine_id& frame_step, uint32_t sprite_blocks) {
    constexpr int16_t entry_effect_frames = 40;
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(init);
    if (sprite_blocks != 0) {
        r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
    }
    r.call(frontend::fn::create_sprite_task, graphic);
    r.call(frontend::shared::fn::reset_draw_states_0_4);
    r.call(frontend::shared::fn::setup_screen_layer_0);
    r.call(frontend::shared::fn::setup_screen_layers_3_4);
    r.call(frontend::shared::fn::setup_screen_layers_1_2);
    r.call(engine::fn::finish_screen_entry_effect);
    r.call(engine::fn::begin_screen_entry, frame_step, entry_effect_frames);
}

template <const routine_id& Id, const global_array<uint32_t, 15>& Handlers>
void menu_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(frontend::shared::fn::scroll_screen_layers_3_4);
    r.call(frontend::shared::fn::update_screen_layers_1_2);
    dispatch_menu_input(r, task, object, Handlers, r.at(::us::ram::input_repeat_records, 0).pressed());
}

// Group R's menus run in match mode 1 with the layers 3 and 4 scrolling.
inline void enter_group_r_mode(const routine& r) {
    constexpr uint8_t group_r_mode = 1, layers_3_4_scroll = 3;
    kernel::ram::match_mode(r.rdram()) = group_r_mode;
    frontend::shared::ram::screen_layer_flags(r.rdram()) = layers_3_4_scroll;
}

template <const routine_id& Id, uint8_t Code>
void leave_with(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(engine::fn::begin_screen_exit, Code);
}

template <const routine_id& Id, const menu_copy& Copy, int8_t Step>
void move_menu_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_257);
    Copy.moved(rdram) = 1;
    Copy.cursor(rdram) = static_cast<int8_t>((Copy.cursor(rdram) + Step) % Copy.choices);
}

// The path menus: a new path starts with no player being made and no team chosen, and the
// chosen item is the exit code.

template <const routine_id& Id, const menu_copy& Copy>
void store_path_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const mem_span<uint32_t> player = r.span<uint32_t>(::us::ram::player23_data, 2);
    player[0] = 0;
    player[1] = 0;
    frontend::ram::edited_player_source(rdram) = 0;
    const mem_span<uint8_t> selection = r.span<uint8_t>(::us::ram::player_edit_work, 2);
    selection[0] = 0;
    selection[1] = 0;
    s48::ram::group_r_path(rdram) = static_cast<uint8_t>(Copy.cursor(rdram).get());
}

template <const routine_id& Id, const routine_id& Store>
void confirm_path(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::request_sound_256);
    r.call(Store);
    const uint8_t path = s48::ram::group_r_path(rdram);
    if (path <= 2) {
        r.call(engine::fn::begin_screen_exit, path);
    }
}

// The set-up routine of a path menu: the group's once bits cleared and the cursor at rest.
template <const routine_id& Id, const menu_copy& Copy>
void path_menu_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    enter_group_r_mode(r);
    r.call(s48::fn::clear_once_bits);
    Copy.moved(rdram) = 0;
}

} // namespace us::screens::menu_template
