// Three small menus of scene group R built from one template: the path menu (three choices,
// the branch the group's later screens follow), the sound option menu and the data variant menu
// (two choices each). The template's sprite routines exist once per menu at that menu's
// addresses; here each is one body over a copy descriptor.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "menu_template.hpp"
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

using namespace menu_template;

// Each menu runs the same path: its entry routine queues file lists and hands the setup routine to
// a delayed call, setup gives the menu's init and frame routines to menu_setup, and the input
// handlers then work on a cursor and a moved flag kept in the console's memory. Confirming stores
// the cursor as the lasting choice before the screen exit begins. For the sound and variant menus
// that choice lives in the shared game state, and the init routine reads it back into the cursor.
// Template bodies get the addresses they work on from the copy descriptors, and the table at the
// end binds each body to a routine id.
constexpr menu_copy path_copy{ram::path_menu_cursor,        ram::path_menu_moved,         ram::path_menu_pointer_rows,
                              ram::path_menu_item_rows,     ram::path_menu_item_rows,     ram::path_menu_pointer_image,
                              3};
// This menu has separate rows for its items and its cursor, where the other two descriptors give
// the item rows twice. The last member is the number of choices, so it has to change together with
// the wrap in sound_option_toggle, which has its own 2.
constexpr menu_copy sound_copy{ram::sound_option_cursor,       ram::sound_option_moved,         ram::sound_option_pointer_rows,
                               ram::sound_option_item_rows,    ram::sound_option_cursor_rows,   ram::sound_option_pointer_image,
                               2};
// The descriptors are constexpr because the table passes them as template arguments. Nothing in
// them changes at run time; the cursor and the moved flag they name are the changing state.
constexpr menu_copy variant_copy{ram::variant_menu_cursor,       ram::variant_menu_moved,        ram::variant_menu_pointer_rows,
                                 ram::variant_menu_item_rows,    ram::variant_menu_item_rows,    ram::variant_menu_pointer_image,
                                 2};

// The path menu.

void path_menu_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::path_menu_entry);
    // The lists are queued before the delayed call is set up, so the request is already made when
    // the wait starts.
    r.call(s48::fn::queue_file_lists_0_4_alt2);
    // The setup routine is passed on as an argument and not called here; entry_wait goes with it
    // as the length of the wait.
    r.call(frontend::fn::wait_frames_then, fn::path_menu_setup, entry_wait);
}

void path_menu_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::path_menu_setup);
    // Init and frame are handed over as routine ids. A menu that needs different start values or
    // input handling swaps those ids and leaves menu_setup as it is.
    menu_setup(r, ram::path_menu_screen_data, fn::path_menu_init, ram::path_menu_sprite_graphic, fn::path_menu_frame, template_sprite_blocks);
}

// The sound option menu: choice 1 only while the console allows the second option.

bool second_sound_allowed(const routine& r) { return r.view<game_state>(game_state_addr).expansion_present() != 0; }

// The same two steps as path_menu_entry, with this menu's own file list and setup routine. Both
// must name the same menu, or the setup would run with another menu's files queued.
void sound_option_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_entry);
    r.call(s48::fn::queue_file_lists_0_4_14);
    r.call(frontend::fn::wait_frames_then, fn::sound_option_setup, entry_wait);
}

void sound_option_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_setup);
    // All four menu-specific arguments belong to the sound option menu; only the sprite blocks are
    // common to the three setups.
    menu_setup(r, ram::sound_option_screen_data, fn::sound_option_init, ram::sound_option_sprite_graphic, fn::sound_option_frame, template_sprite_blocks);
}

// Puts the menu into the group's mode and then derives the cursor from the stored option, so the
// screen opens on the choice in force and not on the first one.
void sound_option_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_init);
    enter_group_r_mode(r);
    // The stored byte is reduced to 0 or 1, so a value such as 5 also opens the menu on choice 1
    // and the cursor stays within the two choices. The expansion is not consulted here, which is
    // why the confirm handler has to check it.
    ram::sound_option_cursor(rdram) = r.view<game_state>(game_state_addr).resolution_byte_13() != 0 ? 1 : 0;
    ram::sound_option_moved(rdram) = 0;
}

// Either refuses and leaves the menu open, or stores the choice and starts the exit. The cursor is
// not changed in either case.
void sound_option_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_confirm);
    // Only the pair of no expansion and choice 1 is refused. Choice 0 is accepted on every
    // console, and with the expansion present both choices go through.
    if (!second_sound_allowed(r) && ram::sound_option_cursor(rdram) == 1) {
        r.call(frontend::fn::request_sound_337);
        // Returning here skips both the store and the exit, so the game state keeps its former
        // option.
        return;
    }
    r.call(frontend::fn::request_sound_256);
    // The store comes before the exit request, so the game state already holds the new option when
    // the screen starts to close.
    r.call(fn::store_sound_option);
    r.call(engine::fn::begin_screen_exit, 0);
}

// Copies the cursor into the byte that sound_option_init reads, which closes the loop between two
// visits to the menu. It does not check the expansion itself; sound_option_confirm does that
// before calling it.
void store_sound_option(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_sound_option);
    const int8_t cursor = ram::sound_option_cursor(rdram);
    // The cursor is signed, so a negative value is possible in principle. Anything but 0 or 1
    // leaves the stored byte as it was.
    if (cursor == 0 || cursor == 1) {
        r.view<game_state>(game_state_addr).resolution_byte_13() = static_cast<uint8_t>(cursor);
    }
}

// One body serves two input handlers, since with two choices a step either way lands on the same
// one. The id is a template parameter because each handler is registered under its own routine id
// and opens its routine frame with it.
template <const routine_id& Id>
void sound_option_toggle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    // Without the expansion the input has no effect at all: no sound, no moved flag, and the
    // cursor stays where it was.
    if (!second_sound_allowed(r)) {
        return;
    }
    r.call(frontend::fn::request_sound_257);
    ram::sound_option_moved(rdram) = 1;
    // The remainder wraps the cursor: 0 becomes 1, and 1 becomes 2 % 2 = 0.
    ram::sound_option_cursor(rdram) = static_cast<int8_t>((ram::sound_option_cursor(rdram) + 1) % 2);
}

// Sprite step that ties a marker's draw state to the expansion check. The task argument is read
// only because it comes first in the argument list.
void sound_option_marker_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sound_option_marker_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    // Written anew on each step and before update_sprite, so the update already sees the state
    // that fits the console: 0 when the second option is allowed, 1 when it is not.
    s.draw_state() = second_sound_allowed(r) ? 0 : 1;
    r.call(frontend::fn::update_sprite, s.addr(), s.motion_record().get());
}

// The data variant menu: the top two bits of the game state's flag word.

constexpr uint32_t variant_shift = 30;
// Mask of the 30 bits under the variant field. It must stay the complement of the field at
// variant_shift, or a store would damage other flags or leave old variant bits behind.
constexpr uint32_t below_variant = 0x3FFFFFFF;

void variant_menu_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_entry);
    r.call(s48::fn::queue_file_lists_0_4_14_alt);
    // As in the other two entries, the setup is left to the delayed call, after this menu's own
    // file list has been queued.
    r.call(frontend::fn::wait_frames_then, fn::variant_menu_setup, entry_wait);
}

void variant_menu_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_setup);
    // Binds the variant menu's init and frame routines to its screen data, in the same argument
    // order as the other two setups.
    menu_setup(r, ram::variant_menu_screen_data, fn::variant_menu_init, ram::variant_menu_sprite_graphic, fn::variant_menu_frame, template_sprite_blocks);
}

void variant_menu_init(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_init);
    enter_group_r_mode(r);
    // The shift is unsigned, so zeros come in from above and the result is 0 to 3. A flag word of
    // 0x40000123 gives 1.
    const uint32_t v = r.view<game_state>(game_state_addr).flag_word() >> variant_shift;
    // Two bits can hold four values but the menu has two choices, so 2 and 3 are not taken over as
    // a cursor position.
    if (v <= 1) {
        ram::variant_menu_cursor(rdram) = static_cast<int8_t>(v);
    } else {
        ram::variant_menu_moved(rdram) = 0;
    }
}

// Unlike the sound menu's handler this one has nothing to refuse: both choices are accepted on
// every console.
void variant_menu_confirm(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::variant_menu_confirm);
    r.call(frontend::fn::request_sound_256);
    // Must run before the exit request: it updates the flag word and also makes the overlay load
    // that goes with the new variant.
    r.call(fn::store_variant_choice);
    r.call(engine::fn::begin_screen_exit, 0);
}

void store_variant_choice(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_variant_choice);
    // This is a reference into the console's memory and not a copy, so the assignment below
    // changes the game state directly.
    mem_ref<uint32_t> word = r.view<game_state>(game_state_addr).flag_word();
    // The old field is cleared first, then the new value is put in, and the other 30 flags
    // survive. With a word of 0x80000123, cursor 1 gives 0x00000123 | 0x40000000 = 0x40000123, and
    // a cursor other than 1 gives 0x00000123.
    word = (word & below_variant) | (ram::variant_menu_cursor(rdram) == 1 ? 1u << variant_shift : 0u);
    // The load is requested after the flag word is written, so the called routine can already see
    // the new variant.
    r.call(frontend::fn::load_overlays_58_60_59);
}

} // namespace

// For templates whose only parameter is the routine id: the name is used both as the table entry
// and as the template argument, so the two cannot drift apart. Bodies that need a descriptor or a
// step as well are written out with US_TEMPLATE_ROUTINE.
#define US_COPY(routine_name, ...) US_TEMPLATE_ROUTINE(routine_name, __VA_ARGS__<fn::routine_name>)

// In the path menu, previous is a step of 2 and next a step of 1, because in a ring of three two
// steps forward equal one step back: from 0 to 2, from 2 to 1. The two toggles of the variant menu
// both use 1, as either direction reaches the other choice.
routine_table path_menu_routines() {
    // Each entry must pair a routine name with the body instantiated for that same id and that
    // menu's descriptor. A descriptor from another menu would still compile, but would move that
    // menu's cursor or sprites.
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
        US_TEMPLATE_ROUTINE(path_menu_confirm, confirm_path<fn::path_menu_confirm, fn::store_path_choice>),
        US_TEMPLATE_ROUTINE(path_menu_back, leave_with<fn::path_menu_back, 3>),
        US_TEMPLATE_ROUTINE(path_menu_prev, move_menu_cursor<fn::path_menu_prev, path_copy, 2>),
        US_TEMPLATE_ROUTINE(path_menu_next, move_menu_cursor<fn::path_menu_next, path_copy, 1>),
        US_COPY(path_menu_ignore_input_802a8820, no_effect),
        US_COPY(path_menu_ignore_input_802a8828, no_effect),
        US_COPY(path_menu_ignore_input_802a8830, no_effect),
        US_COPY(path_menu_ignore_input_802a8838, no_effect),
        US_COPY(path_menu_ignore_input_802a8840, no_effect),
        US_TEMPLATE_ROUTINE(path_menu_init, menu_template::path_menu_init<fn::path_menu_init, path_copy>),
        US_TEMPLATE_ROUTINE(store_path_choice, store_path_choice<fn::store_path_choice, path_copy>),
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
    // The table is static, so it outlives this call and the returned value can go on referring to
    // it.
    return {section, table};
}

#undef US_COPY

} // namespace us::screens::s27
