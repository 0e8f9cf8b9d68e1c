// The second path menu of scene group R, in the attribute and body editors' section: the group's
// three-choice path menu again, with its own cursor, records and copy of the menu template.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "menu_template.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s28 {
namespace {

using namespace menu_template;

// The pointer image is the first path menu's, loaded with the group.
constexpr menu_copy second_copy{ram::second_path_cursor,
                                ram::second_path_moved,
                                ram::second_path_pointer_rows,
                                ram::second_path_item_rows,
                                ram::second_path_item_rows,
                                s27::ram::path_menu_pointer_image,
                                3};

// Only queues the file lists and hands the next step to `wait_frames_then`. Nothing of the menu is
// built here; `second_path_menu_setup` is named as the step to follow once the `entry_wait` frames
// have passed.
void second_path_menu_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::second_path_menu_entry);
    // The lists are queued before the wait begins, so the waiting frames come after the request
    // and before the set-up step.
    r.call(s48::fn::queue_file_lists_0_4_alt1);
    r.call(frontend::fn::wait_frames_then, fn::second_path_menu_setup, entry_wait);
}

// All that sets this menu apart at set-up goes in as arguments: its own screen data, its init
// routine, its sprite graphic and its frame step. The routine ids passed here have to match the
// ids that the table below binds to `path_menu_init` and `menu_frame`, or the shared set-up would
// start another menu's steps.
void second_path_menu_setup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::second_path_menu_setup);
    menu_setup(r, ram::second_path_screen_data, fn::second_path_menu_init, ram::second_path_sprite_graphic,
               fn::second_path_menu_frame, template_sprite_blocks);
}

} // namespace

// Writes the routine's name once and uses it both as the table entry and as the template's id, so
// the two can't drift apart. `US_COPY(second_path_menu_ignore_input_802b5c00, no_effect)` becomes
// an entry for `no_effect<fn::second_path_menu_ignore_input_802b5c00>`. It fits only templates
// whose sole argument is the id; those that also take `second_copy` or a number are written out in
// full.
#define US_COPY(routine_name, ...) US_TEMPLATE_ROUTINE(routine_name, __VA_ARGS__<fn::routine_name>)

// Binds this section's routine ids to instances of the shared templates. Each instance carries its
// own id, even where the bodies are alike, as with the five `no_effect` entries. Entries that work
// on the cursor or the rows also take `second_copy`, which keeps them on this menu's records and
// off the first menu's.
routine_table second_path_menu_routines() {
    // Static, so the table outlives the call that returns it.
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b5680,
                            set_image_word_routine<fn::set_image_word_routine_802b5680, 0x802AEAA4>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b5694,
                            set_image_word_routine<fn::set_image_word_routine_802b5694, 0x802AEAB0>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b56a8,
                            set_image_word_routine<fn::set_image_word_routine_802b56a8, 0x802AEA8C>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b56bc,
                            set_image_word_routine<fn::set_image_word_routine_802b56bc, 0x802AEA98>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b57a8,
                            set_image_word_routine<fn::set_image_word_routine_802b57a8, 0x802AEA74>),
        US_TEMPLATE_ROUTINE(menu_pointer_fade_routine,
                            menu_pointer_fade_routine<fn::menu_pointer_fade_routine, second_copy>),
        US_TEMPLATE_ROUTINE(menu_item_palette_step, menu_item_palette_step<fn::menu_item_palette_step, second_copy>),
        US_TEMPLATE_ROUTINE(place_item_row_routine, place_item_row_routine<fn::place_item_row_routine, second_copy>),
        US_TEMPLATE_ROUTINE(place_cursor_row_routine,
                            place_cursor_row_routine<fn::place_cursor_row_routine, second_copy>),
        US_TEMPLATE_ROUTINE(menu_cursor_step, menu_cursor_step<fn::menu_cursor_step, second_copy>),
        US_TEMPLATE_ROUTINE(menu_blink_step, menu_blink_step<fn::menu_blink_step, second_copy>),
        US_ROUTINE(second_path_menu_entry),
        US_ROUTINE(second_path_menu_setup),
        US_TEMPLATE_ROUTINE(second_path_menu_frame, menu_frame<fn::second_path_menu_frame, ram::second_path_handlers>),
        US_TEMPLATE_ROUTINE(second_path_menu_confirm,
                            confirm_path<fn::second_path_menu_confirm, fn::store_second_path_choice>),
        US_TEMPLATE_ROUTINE(second_path_menu_back, leave_with<fn::second_path_menu_back, 3>),
        US_TEMPLATE_ROUTINE(second_path_menu_prev, move_menu_cursor<fn::second_path_menu_prev, second_copy, 2>),
        US_TEMPLATE_ROUTINE(second_path_menu_next, move_menu_cursor<fn::second_path_menu_next, second_copy, 1>),
        US_COPY(second_path_menu_ignore_input_802b5c00, no_effect),
        US_COPY(second_path_menu_ignore_input_802b5c08, no_effect),
        US_COPY(second_path_menu_ignore_input_802b5c10, no_effect),
        US_COPY(second_path_menu_ignore_input_802b5c18, no_effect),
        US_COPY(second_path_menu_ignore_input_802b5c20, no_effect),
        US_TEMPLATE_ROUTINE(second_path_menu_init, path_menu_init<fn::second_path_menu_init, second_copy>),
        US_TEMPLATE_ROUTINE(store_second_path_choice, store_path_choice<fn::store_second_path_choice, second_copy>),
    };
    return {section, table};
}

#undef US_COPY

} // namespace us::screens::s28
