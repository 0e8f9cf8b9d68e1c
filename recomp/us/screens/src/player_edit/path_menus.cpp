// Three small menus of scene group R built from one template: the path menu (three choices,
// the branch the group's later screens follow), the sound option menu and the data variant menu
// (two choices each). The template's sprite routines exist once per menu at that menu's
// addresses; here each is one body over a copy descriptor.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/fe_task.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s27 {
namespace {

// One menu's copy of the template: its cursor and moved flag, its row tables (the pointer's
// signed halfwords, the items' and the cursor's bytes), its choices and the cursor's script.
struct menu_copy {
    const global<int8_t>& cursor;
    const global<uint8_t>& moved;
    uint32_t pointer_rows, item_rows, cursor_rows;
    uint32_t pointer_image;
    int8_t choices;
};
constexpr menu_copy path_copy{ram::path_menu_cursor,        ram::path_menu_moved,         ram::path_menu_pointer_rows,
                              ram::path_menu_item_rows,     ram::path_menu_item_rows,     ram::path_menu_pointer_image,
                              3};
constexpr menu_copy sound_copy{ram::sound_option_cursor,       ram::sound_option_moved,         ram::sound_option_pointer_rows,
                               ram::sound_option_item_rows,    ram::sound_option_cursor_rows,   ram::sound_option_pointer_image,
                               2};
constexpr menu_copy variant_copy{ram::variant_menu_cursor,       ram::variant_menu_moved,        ram::variant_menu_pointer_rows,
                                 ram::variant_menu_item_rows,    ram::variant_menu_item_rows,    ram::variant_menu_pointer_image,
                                 2};

constexpr int16_t menu_x = 77;
constexpr uint16_t palette_bank = 128;

uint16_t item_of(const routine& r, const sprite_record& s) { return r.view<sprite_motion>(s.motion_record()).parameter(); }

int16_t item_row(const routine& r, uint32_t table, int32_t index) {
    return r.span<uint8_t>(table + static_cast<uint32_t>(index), 1)[0].get();
}

void place(const routine& r, const sprite_record& s, int16_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), menu_x, y);
}

// Template routines.

template <const routine_id& Id, const menu_copy& Copy>
void menu_pointer_fade_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    s.image_word() = Copy.pointer_image;
    r.call(frontend::shared::fn::step_sprite_alpha_fade, s.addr());
    place(r, s, r.span<int16_t>(Copy.pointer_rows + 2u * item_of(r, s), 1)[0].get());
    r.ret(0);
}

template <const routine_id& Id, const menu_copy& Copy>
void menu_item_palette_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    const bool current = static_cast<int32_t>(item_of(r, s)) == Copy.cursor(rdram);
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), palette_bank, static_cast<uint16_t>(current ? 0x73 : 0x72));
    r.call(frontend::fn::update_sprite_no_motion, s.addr(), s.motion_record().get());
}

template <const routine_id& Id, const menu_copy& Copy>
void place_item_row_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = r.arg<sprite_record>();
    place(r, s, item_row(r, Copy.item_rows, item_of(r, s)));
    r.ret(0);
}

template <const routine_id& Id, const menu_copy& Copy>
void place_cursor_row_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    place(r, r.arg<sprite_record>(), item_row(r, Copy.cursor_rows, Copy.cursor(rdram)));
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
        place(r, s, item_row(r, Copy.cursor_rows, Copy.cursor(rdram)));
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

// Screen steps shared by the three menus.

constexpr int16_t entry_wait = 6;
constexpr int16_t entry_effect_frames = 40;
constexpr uint8_t layers_3_4_scroll = 3;
constexpr uint32_t sprite_blocks = 16;
constexpr uint8_t group_r_mode = 1;

void menu_setup(const routine& r, uint32_t screen_data, const routine_id& init, uint32_t graphic, const routine_id& frame_step) {
    r.call(engine::fn::reset_side0_setup);
    r.call(engine::fn::reset_front_end_screen, screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    r.call(init);
    r.call(frontend::shared::fn::spawn_sprite_block_chain, sprite_blocks);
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

void enter_group_r_mode(const routine& r) {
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

// The path menu.

void path_menu_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::path_menu_entry);
    r.call(s48::fn::queue_file_lists_0_4_alt2);
    r.call(frontend::fn::wait_frames_then, fn::path_menu_setup, entry_wait);
}

void path_menu_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::path_menu_setup);
    menu_setup(r, ram::path_menu_screen_data, fn::path_menu_init, ram::path_menu_sprite_graphic, fn::path_menu_frame);
}

void path_menu_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::path_menu_init);
    enter_group_r_mode(r);
    r.call(s48::fn::clear_once_bits);
    ram::path_menu_moved(rdram) = 0;
}

void path_menu_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::path_menu_confirm);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::store_path_choice);
    const uint8_t path = s48::ram::group_r_path(rdram);
    if (path <= 2) {
        r.call(engine::fn::begin_screen_exit, path);
    }
}

// A new path starts with no player being made and no team chosen.
void store_path_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_path_choice);
    const mem_span<uint32_t> player = r.span<uint32_t>(::us::ram::player23_data, 2);
    player[0] = 0;
    player[1] = 0;
    frontend::ram::edited_player_source(rdram) = 0;
    const mem_span<uint8_t> selection = r.span<uint8_t>(::us::ram::player_edit_work, 2);
    selection[0] = 0;
    selection[1] = 0;
    s48::ram::group_r_path(rdram) = static_cast<uint8_t>(ram::path_menu_cursor(rdram).get());
}

// The sound option menu: choice 1 only while the console allows the second option.

bool second_sound_allowed(const routine& r) { return r.view<game_state>(game_state_addr).expansion_present() != 0; }

void sound_option_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_entry);
    r.call(s48::fn::queue_file_lists_0_4_14);
    r.call(frontend::fn::wait_frames_then, fn::sound_option_setup, entry_wait);
}

void sound_option_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_setup);
    menu_setup(r, ram::sound_option_screen_data, fn::sound_option_init, ram::sound_option_sprite_graphic, fn::sound_option_frame);
}

void sound_option_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_init);
    enter_group_r_mode(r);
    ram::sound_option_cursor(rdram) = r.view<game_state>(game_state_addr).resolution_byte_13() != 0 ? 1 : 0;
    ram::sound_option_moved(rdram) = 0;
}

void sound_option_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_confirm);
    if (!second_sound_allowed(r) && ram::sound_option_cursor(rdram) == 1) {
        r.call(frontend::fn::request_sound_337);
        return;
    }
    r.call(frontend::fn::request_sound_256);
    r.call(fn::store_sound_option);
    r.call(engine::fn::begin_screen_exit, 0);
}

void store_sound_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_sound_option);
    const int8_t cursor = ram::sound_option_cursor(rdram);
    if (cursor == 0 || cursor == 1) {
        r.view<game_state>(game_state_addr).resolution_byte_13() = static_cast<uint8_t>(cursor);
    }
}

template <const routine_id& Id>
void sound_option_toggle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    if (!second_sound_allowed(r)) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    ram::sound_option_moved(rdram) = 1;
    ram::sound_option_cursor(rdram) = static_cast<int8_t>((ram::sound_option_cursor(rdram) + 1) % 2);
}

void sound_option_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_marker_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    s.draw_state() = second_sound_allowed(r) ? 0 : 1;
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

// The data variant menu: the top two bits of the game state's flag word.

constexpr uint32_t variant_shift = 30;
constexpr uint32_t below_variant = 0x3FFFFFFF;

void variant_menu_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_entry);
    r.call(s48::fn::queue_file_lists_0_4_14_alt);
    r.call(frontend::fn::wait_frames_then, fn::variant_menu_setup, entry_wait);
}

void variant_menu_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_setup);
    menu_setup(r, ram::variant_menu_screen_data, fn::variant_menu_init, ram::variant_menu_sprite_graphic, fn::variant_menu_frame);
}

void variant_menu_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_init);
    enter_group_r_mode(r);
    const uint32_t v = r.view<game_state>(game_state_addr).flag_word() >> variant_shift;
    if (v <= 1) {
        ram::variant_menu_cursor(rdram) = static_cast<int8_t>(v);
    } else {
        ram::variant_menu_moved(rdram) = 0;
    }
}

void variant_menu_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_confirm);
    r.call(frontend::fn::request_sound_256);
    r.call(fn::store_variant_choice);
    r.call(engine::fn::begin_screen_exit, 0);
}

void store_variant_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_variant_choice);
    mem_ref<uint32_t> word = r.view<game_state>(game_state_addr).flag_word();
    word = (word & below_variant) | (ram::variant_menu_cursor(rdram) == 1 ? 1u << variant_shift : 0u);
    r.call(frontend::fn::load_overlays_58_60_59);
}

} // namespace

#define US_COPY(routine_name, ...) US_TEMPLATE_ROUTINE(routine_name, __VA_ARGS__<fn::routine_name>)

routine_table path_menu_routines() {
    static constexpr routine_entry table[] = {
        // The path menu's copy of the template.
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a82a0, set_image_word_routine<fn::set_image_word_routine_802a82a0, 0x802AEAA4>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a82b4, set_image_word_routine<fn::set_image_word_routine_802a82b4, 0x802AEAB0>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a82c8, set_image_word_routine<fn::set_image_word_routine_802a82c8, 0x802AEA8C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a82dc, set_image_word_routine<fn::set_image_word_routine_802a82dc, 0x802AEA98>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802a83c8, set_image_word_routine<fn::set_image_word_routine_802a83c8, 0x802AEA74>),
        US_TEMPLATE_ROUTINE(menu_pointer_fade_routine, menu_pointer_fade_routine<fn::menu_pointer_fade_routine, path_copy>),
        US_TEMPLATE_ROUTINE(menu_item_palette_step, menu_item_palette_step<fn::menu_item_palette_step, path_copy>),
        US_TEMPLATE_ROUTINE(place_item_row_routine, place_item_row_routine<fn::place_item_row_routine, path_copy>),
        US_TEMPLATE_ROUTINE(place_cursor_row_routine, place_cursor_row_routine<fn::place_cursor_row_routine, path_copy>),
        US_TEMPLATE_ROUTINE(menu_cursor_step, menu_cursor_step<fn::menu_cursor_step, path_copy>),
        US_TEMPLATE_ROUTINE(menu_blink_step, menu_blink_step<fn::menu_blink_step, path_copy>),
        // The sound option menu's copy.
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aa500, set_image_word_routine<fn::set_image_word_routine_802aa500, 0x802B4A50>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aa514, set_image_word_routine<fn::set_image_word_routine_802aa514, 0x802B4A5C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aa528, set_image_word_routine<fn::set_image_word_routine_802aa528, 0x802B4A38>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aa53c, set_image_word_routine<fn::set_image_word_routine_802aa53c, 0x802B4A44>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aa628, set_image_word_routine<fn::set_image_word_routine_802aa628, 0x802B4A20>),
        US_TEMPLATE_ROUTINE(menu_pointer_fade_routine_802aa550,
                            menu_pointer_fade_routine<fn::menu_pointer_fade_routine_802aa550, sound_copy>),
        US_TEMPLATE_ROUTINE(menu_item_palette_step_802aa5c8, menu_item_palette_step<fn::menu_item_palette_step_802aa5c8, sound_copy>),
        US_TEMPLATE_ROUTINE(place_item_row_routine_802aa63c, place_item_row_routine<fn::place_item_row_routine_802aa63c, sound_copy>),
        US_TEMPLATE_ROUTINE(place_cursor_row_routine_802aa68c,
                            place_cursor_row_routine<fn::place_cursor_row_routine_802aa68c, sound_copy>),
        US_TEMPLATE_ROUTINE(menu_cursor_step_802aa6dc, menu_cursor_step<fn::menu_cursor_step_802aa6dc, sound_copy>),
        US_TEMPLATE_ROUTINE(menu_blink_step_802aa770, menu_blink_step<fn::menu_blink_step_802aa770, sound_copy>),
        // The data variant menu's copy.
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aab60, set_image_word_routine<fn::set_image_word_routine_802aab60, 0x802B4D50>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aab74, set_image_word_routine<fn::set_image_word_routine_802aab74, 0x802B4D5C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aab88, set_image_word_routine<fn::set_image_word_routine_802aab88, 0x802B4D38>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aab9c, set_image_word_routine<fn::set_image_word_routine_802aab9c, 0x802B4D44>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802aac88, set_image_word_routine<fn::set_image_word_routine_802aac88, 0x802B4D20>),
        US_TEMPLATE_ROUTINE(menu_pointer_fade_routine_802aabb0,
                            menu_pointer_fade_routine<fn::menu_pointer_fade_routine_802aabb0, variant_copy>),
        US_TEMPLATE_ROUTINE(menu_item_palette_step_802aac28, menu_item_palette_step<fn::menu_item_palette_step_802aac28, variant_copy>),
        US_TEMPLATE_ROUTINE(place_item_row_routine_802aac9c, place_item_row_routine<fn::place_item_row_routine_802aac9c, variant_copy>),
        US_TEMPLATE_ROUTINE(place_cursor_row_routine_802aacec,
                            place_cursor_row_routine<fn::place_cursor_row_routine_802aacec, variant_copy>),
        US_TEMPLATE_ROUTINE(menu_cursor_step_802aad3c, menu_cursor_step<fn::menu_cursor_step_802aad3c, variant_copy>),
        US_TEMPLATE_ROUTINE(menu_blink_step_802aadd0, menu_blink_step<fn::menu_blink_step_802aadd0, variant_copy>),
        // The path menu.
        US_ROUTINE(path_menu_entry),
        US_ROUTINE(path_menu_setup),
        US_TEMPLATE_ROUTINE(path_menu_frame, menu_frame<fn::path_menu_frame, ram::path_menu_handlers>),
        US_ROUTINE(path_menu_confirm),
        US_TEMPLATE_ROUTINE(path_menu_back, leave_with<fn::path_menu_back, 3>),
        US_TEMPLATE_ROUTINE(path_menu_prev, move_menu_cursor<fn::path_menu_prev, path_copy, 2>),
        US_TEMPLATE_ROUTINE(path_menu_next, move_menu_cursor<fn::path_menu_next, path_copy, 1>),
        US_COPY(path_menu_ignore_input_802a8820, no_effect),
        US_COPY(path_menu_ignore_input_802a8828, no_effect),
        US_COPY(path_menu_ignore_input_802a8830, no_effect),
        US_COPY(path_menu_ignore_input_802a8838, no_effect),
        US_COPY(path_menu_ignore_input_802a8840, no_effect),
        US_ROUTINE(path_menu_init),
        US_ROUTINE(store_path_choice),
        // The sound option menu.
        US_ROUTINE(sound_option_marker_step),
        US_ROUTINE(sound_option_entry),
        US_ROUTINE(sound_option_setup),
        US_TEMPLATE_ROUTINE(sound_option_frame, menu_frame<fn::sound_option_frame, ram::sound_option_handlers>),
        US_ROUTINE(sound_option_confirm),
        US_TEMPLATE_ROUTINE(sound_option_back, leave_with<fn::sound_option_back, 1>),
        US_COPY(sound_option_toggle_802aa9ec, sound_option_toggle),
        US_COPY(sound_option_toggle_802aaa48, sound_option_toggle),
        US_COPY(sound_option_ignore_input_802aaaa4, no_effect),
        US_COPY(sound_option_ignore_input_802aaaac, no_effect),
        US_COPY(sound_option_ignore_input_802aaab4, no_effect),
        US_COPY(sound_option_ignore_input_802aaabc, no_effect),
        US_COPY(sound_option_ignore_input_802aaac4, no_effect),
        US_ROUTINE(sound_option_init),
        US_ROUTINE(store_sound_option),
        // The data variant menu.
        US_ROUTINE(variant_menu_entry),
        US_ROUTINE(variant_menu_setup),
        US_TEMPLATE_ROUTINE(variant_menu_frame, menu_frame<fn::variant_menu_frame, ram::variant_menu_handlers>),
        US_ROUTINE(variant_menu_confirm),
        US_TEMPLATE_ROUTINE(variant_menu_back, leave_with<fn::variant_menu_back, 1>),
        US_TEMPLATE_ROUTINE(variant_menu_toggle_802aafe0, move_menu_cursor<fn::variant_menu_toggle_802aafe0, variant_copy, 1>),
        US_TEMPLATE_ROUTINE(variant_menu_toggle_802ab030, move_menu_cursor<fn::variant_menu_toggle_802ab030, variant_copy, 1>),
        US_COPY(variant_menu_ignore_input_802ab080, no_effect),
        US_COPY(variant_menu_ignore_input_802ab088, no_effect),
        US_COPY(variant_menu_ignore_input_802ab090, no_effect),
        US_COPY(variant_menu_ignore_input_802ab098, no_effect),
        US_COPY(variant_menu_ignore_input_802ab0a0, no_effect),
        US_ROUTINE(variant_menu_init),
        US_ROUTINE(store_variant_choice),
    };
    return {section, table};
}

#undef US_COPY

} // namespace us::screens::s27
