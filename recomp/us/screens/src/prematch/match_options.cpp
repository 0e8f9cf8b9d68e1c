// The match options screen, the pre-match menu overlay's second screen: a row cursor over three
// option values of the settings block and the confirm row, left and right along each value's
// grid, A on the confirm row writing the values back and leaving with code 0 a frame later. The
// options are stored to the save area only when a value differs from what it was at entry. The
// value sprites show which value of each row is chosen.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "../screen_input.hpp"
#include "prematch_flow.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s34 {
namespace {

using namespace prematch;
namespace shared = frontend::shared;

// The screen runs as a chain of steps: entry, set-up, a wait for the entry effect, then a frame
// step that sends buttons to the A, B, cursor and value handlers. The handlers never call the
// sprite routines. They change the cursor row and the working values in the game's memory and
// raise a change flag, and the sprite routines read those on their own calls. Two copies of the
// values are kept from set-up on, the working one and the one at entry, and the last step compares
// them to decide whether to save.
constexpr int16_t entry_wait = 6;
// Counts the value rows without the confirm row, so the cursor runs from 0 to rows while value
// indexes run from 0 to rows - 1. A larger count would also need another entry in the grids and
// another stored option.
constexpr uint32_t rows = ram::option_rows;
// Separate flag values, so that a sprite can react to a cursor move without reacting to a value
// change.
constexpr uint32_t row_moved = 1, value_moved = 2;
// Byte offsets: the sprite record holds its motion record's address at 0x38 and the word the value
// routines set at 0x30; the motion record holds the sprite's number at 0x21.
constexpr uint32_t motion_word = 0x38, sprite_word30 = 0x30, motion_number = 0x21;

// The stored option behind rows 1, 2 and 3.
mem_ref<uint8_t> stored_option(uint8_t* rdram, uint32_t row) {
    // The index is zero-based here, so 0 belongs to cursor row 1. Anything above 1 falls through
    // to the distance setting, which is why callers keep the index below rows.
    return row == 0   ? match::ram::camera_view_setting_copy(rdram)
           : row == 1 ? match::ram::camera_elevation_setting_copy(rdram)
                      : match::ram::camera_distance_setting_copy(rdram);
}
// Returns a reference into the game's memory, so assigning to it moves the cursor. Row 0 is the
// confirm row, and row n from 1 up edits value n - 1.
mem_ref<uint8_t> row(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }
// The working values are signed bytes while the stored options are unsigned, hence the casts when
// they are loaded and written back.
mem_ref<int8_t> value(const routine& r, uint32_t k) { return r.at(ram::match_option_values, k); }

void enter_match_options(uint8_t* rdram, recomp_context* ctx) {
    queue_then(routine(rdram, ctx, fn::enter_match_options), frontend::fn::queue_frame_entry_1be510,
               fn::setup_match_options, entry_wait);
}

// Resets the side and screen state first, then loads the values, and creates the sprite task after
// that, so the value sprites find the current choice in place when they first read it.
void setup_match_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_match_options);
    r.call(engine::fn::reset_current_side_setup);
    r.call(engine::fn::reset_front_end_screen, ram::options_screen_data);
    set_dpad_repeat(r);
    r.call(engine::fn::clear_byte_8013087f_if_equal);
    shared::ram::screen_layer_flags(rdram) = screen_layer_effects;
    // Fills the working value and its entry copy from the same stored byte, so the two are equal
    // until a value handler changes one.
    for (uint32_t k = 0; k < rows; k++) {
        value(r, k) = static_cast<int8_t>(stored_option(rdram, k).get());
        r.at(ram::match_option_values_start, k) = value(r, k).get();
    }
    r.call(frontend::fn::create_sprite_task, ram::options_sprite_root);
    finish_set_up(r, false, fn::match_options_wait_entry);
}

// Leaves the current step in place until the entry effect is done. The input handlers are reached
// through the frame step alone, so buttons do nothing here before then.
void match_options_wait_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_options_wait_entry);
    if (entry_effect_done(r)) {
        r.call(frontend::fn::set_next_step, fn::match_options_frame);
    }
}

void match_options_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_options_frame);
    const auto [task, object] = r.args<uint32_t, uint32_t>();
    r.call(shared::fn::scroll_screen_layers_3_4);
    r.call(shared::fn::update_screen_layers_1_2);
    uint16_t buttons = menu_buttons(r);
    // Unless the sides are set apart, the other side's controller record works the menu too.
    if (::us::ram::single_side_control(rdram) == 0) {
        // Turns side 0 into 1 and side 1 into 0; the result is used as an index, so the current
        // side has to be one of those two. The buttons are then merged, and a press on either
        // controller counts.
        const uint32_t other = static_cast<uint32_t>(1 - frontend::ram::current_side(rdram));
        buttons |= repeat_buttons(r, other);
    }
    dispatch_menu_input(r, task, object, ram::options_input_handlers, buttons);
}

// Shared by A and B on a value row. The flag has to accompany the new row, or the row sprites and
// the value highlights would go on with the scripts of the old row.
void back_to_confirm_row(const routine& r) {
    row(r) = 0;
    r.call(frontend::fn::set_fe_flag_a, row_moved);
}

// On a value row A acts as a step back to the confirm row and writes nothing; a second A there
// accepts the values. The sound is requested in both cases.
void match_options_on_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_options_on_a);
    r.call(frontend::fn::request_sound_256);
    if (row(r) != 0) {
        back_to_confirm_row(r);
        return;
    }
    shared::ram::screen_layer_flags(rdram) = 0;
    // Copies the working values into the settings whether or not they changed. The working values
    // stay as they are, because the leaving step still compares them with the entry copies.
    for (uint32_t k = 0; k < rows; k++) {
        stored_option(rdram, k) = static_cast<uint8_t>(value(r, k).get());
    }
    r.call(frontend::fn::wait_frames_then, fn::match_options_leave, 1);
}

// Compares end states, not key presses: a value moved from 1 to 2 and back to 1 counts as
// unchanged and causes no save.
void match_options_leave(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_options_leave);
    bool unchanged = true;
    for (uint32_t k = 0; k < rows; k++) {
        unchanged = unchanged && value(r, k) == r.at(ram::match_option_values_start, k);
    }
    if (!unchanged) {
        // Reached after the A handler has already written the settings back, so the new values are
        // in place when the options are stored. The pending mark is set only on this path.
        r.call(engine::fn::store_options_to_save);
        frontend::ram::pak_save_pending(rdram) = 1;
    }
    r.call(engine::fn::begin_screen_exit, uint8_t{0});
}

// Returns to the confirm row from a value row. On the confirm row itself this handler does
// nothing, so B neither leaves the screen nor restores the entry values.
void match_options_on_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_options_on_b);
    if (row(r) != 0) {
        back_to_confirm_row(r);
    }
}

// One body serves both vertical directions, registered with 0 and 1; Id gives each instance its
// own routine identity. The flag is raised before the move and regardless of whether the row
// really changes.
template <const routine_id& Id, uint8_t Direction>
void match_options_cursor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::set_fe_flag_a, row_moved);
    row(r) = r.call<uint8_t>(frontend::fn::move_menu_cursor, row(r).get(), ram::option_row_grid, Direction);
}

// The sideways counterpart, registered with directions 2 and 3. The value flag is raised even on
// the confirm row, where no value changes; the sprites then merely restart their scripts.
template <const routine_id& Id, uint8_t Direction>
void match_options_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    r.call(frontend::fn::set_fe_flag_a, value_moved);
    static constexpr uint32_t grids[] = {ram::option_value_grid_1, ram::option_value_grid_2, ram::option_value_grid_3};
    const uint8_t at = row(r);
    // Guards the subtraction below: row 0 has no value, and at - 1 must stay inside the grids. Row
    // 2, for example, moves value 1 along grids[1].
    if (at >= 1 && at <= rows) {
        value(r, at - 1u) =
            r.call<int8_t>(frontend::fn::move_menu_cursor, value(r, at - 1u).get(), grids[at - 1], Direction);
    }
}

// The value sprites: 0-1 row 1's values, 2-4 row 2's, 5-7 row 3's; one is chosen when it stands
// for its row's value.
uint32_t sprite_number(const routine& r, uint32_t motion) { return r.span<uint8_t>(motion + motion_number, 1)[0]; }
uint32_t motion_of(const routine& r, uint32_t sprite) { return r.span<uint32_t>(sprite + motion_word, 1)[0]; }
// Numbers of each row's first sprite. Rows of two, three and three values give 0, 0 + 2 = 2 and 2
// + 3 = 5; a change in a row's length shifts the starts after it.
int32_t first_sprite(uint32_t k) { return k == 0 ? 0 : k == 1 ? 2 : 5; }
// Tests the number against each row in turn. With values 1, 0 and 2 the chosen sprites are 1 + 0 =
// 1, 0 + 2 = 2 and 2 + 5 = 7. The rows stay apart only while values keep to their range: a 2 in
// the first row would light sprite 2 of the second.
bool chosen(const routine& r, uint32_t n) {
    for (uint32_t k = 0; k < rows; k++) {
        if (static_cast<int32_t>(n) == value(r, k) + first_sprite(k)) {
            return true;
        }
    }
    return false;
}
void set_word30(const routine& r, uint32_t sprite, uint32_t n) {
    r.span<uint32_t>(sprite + sprite_word30, 1)[0] = r.at(ram::option_value_words, n).get();
}

// RowScript plays while the cursor is on a value row, ConfirmScript while it is on row 0. The
// script is restarted only when a row move is flagged, so it can run on between moves, while the
// sprite is updated on each call.
template <const routine_id& Id, uint32_t RowScript, uint32_t ConfirmScript>
void options_row_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    if (r.call<int32_t>(frontend::fn::test_fe_flag_a, row_moved) != 0) {
        r.call(frontend::fn::start_sprite_script, sprite, row(r) != 0 ? RowScript : ConfirmScript);
    }
    r.call(frontend::fn::update_sprite, sprite, motion_of(r, sprite));
    r.ret(0);
}

void func_802BAD90_ovl_3FFB30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_802BAD90_ovl_3FFB30);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t n = sprite_number(r, motion);
    if (n < ram::value_sprites) {
        // One height per option row: sprites 0-1 at -20, 2-4 at -45 and 5-7 at -70, so sprite 3
        // lands at -45. These limits must match first_sprite.
        const int16_t y = n < 2 ? -20 : n < 5 ? -45 : -70;
        r.call(frontend::fn::set_motion_position, motion, 0, y);
    }
    set_word30(r, sprite, n);
    r.ret(0);
}

// Sets the same word as the routine above but leaves the position alone. Both receive the motion
// record as an argument, unlike the task-driven routines below, which look it up in the sprite.
void options_value_word30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::options_value_word30);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    set_word30(r, sprite, sprite_number(r, motion));
    r.ret(0);
}

// Takes a sprite's position from two tables indexed by its number. Two instances are registered
// that differ in nothing but their routine identity.
template <const routine_id& Id>
void options_value_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const auto [sprite, motion] = r.args<uint32_t, uint32_t>();
    const uint32_t n = sprite_number(r, motion);
    r.call(frontend::fn::set_fe_sprite_position, sprite, r.at(ram::option_value_x, n).get(),
           r.at(ram::option_value_y, n).get());
    r.ret(0);
}

void options_value_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::options_value_palette);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t motion = motion_of(r, sprite);
    constexpr uint8_t bank = 32, chosen_code = 152, other_code = 154;
    // Palette code 152 marks the chosen value of a row and 154 the rest. It is set anew on each
    // call, so a changed value shows without any flag.
    r.call(gfx2d::fn::set_sprite_palette, sprite, bank, chosen(r, sprite_number(r, motion)) ? chosen_code : other_code);
    r.call(frontend::fn::update_sprite, sprite, motion);
    r.ret(0);
}

// The green and blue arguments apply to a chosen sprite only; the others get the fixed colour 0,
// 26, 240 whoever calls.
void set_value_colour(const routine& r, uint32_t sprite, bool is_chosen, uint8_t green, uint8_t blue) {
    if (is_chosen) {
        r.call(engine::fn::set_sprite_rgb, sprite, 0, green, blue);
    } else {
        r.call(engine::fn::set_sprite_rgb, sprite, 0, 26, 240);
    }
}

// Colour and script follow different rules: the colour marks the chosen value of all three rows,
// the script only that of the cursor's row. With values 1, 0 and 2 and the cursor on row 2,
// sprites 1, 2 and 7 take the chosen colour, but sprite 2 alone starts the chosen script.
void options_value_highlight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::options_value_highlight);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t motion = motion_of(r, sprite);
    const uint32_t n = sprite_number(r, motion);
    set_value_colour(r, sprite, chosen(r, n), 255, 255);
    // Either change can alter which sprite the script belongs to, so both flags restart it.
    // Without a change the script is left running.
    if (r.call<int32_t>(frontend::fn::test_fe_flag_a, row_moved) != 0 ||
        r.call<int32_t>(frontend::fn::test_fe_flag_a, value_moved) != 0) {
        const uint8_t at = row(r);
        // On the confirm row no value is being edited, so each value sprite falls back to the
        // other script.
        if (at == 0) {
            r.call(frontend::fn::start_sprite_script, sprite, ram::option_value_script_other);
        } else if (at <= rows) {
            const bool on_value = static_cast<int32_t>(n) == value(r, at - 1u) + first_sprite(at - 1u);
            r.call(frontend::fn::start_sprite_script, sprite,
                   on_value ? ram::option_value_script_chosen : ram::option_value_script_other);
        }
    }
    r.call(frontend::fn::update_sprite, sprite, motion);
    r.ret(0);
}

// Like the highlight routine but with colour alone: a chosen sprite gets green 72 in place of 255,
// and the change flags are not looked at.
void options_value_colour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::options_value_colour);
    const auto [task, sprite] = r.args<uint32_t, uint32_t>();
    (void)task;
    const uint32_t motion = motion_of(r, sprite);
    set_value_colour(r, sprite, chosen(r, sprite_number(r, motion)), 72, 255);
    r.call(frontend::fn::update_sprite, sprite, motion);
    r.ret(0);
}

} // namespace

// Lists the routines under their identities together with the section they belong to. The table is
// static, so it still exists after the function returns. Template instances carry their Id twice,
// as the entry's name and as the first argument, and the two must agree.
routine_table match_options_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(options_row_sprite_a,
                            options_row_sprite<fn::options_row_sprite_a, frontend::shared::ram::item_cursor_script,
                                               frontend::shared::ram::item_chosen_script>),
        US_TEMPLATE_ROUTINE(options_row_sprite_b,
                            options_row_sprite<fn::options_row_sprite_b, frontend::shared::ram::side_banner_off_scripts,
                                               frontend::shared::ram::side_banner_scripts>),
        US_ROUTINE(func_802BAD90_ovl_3FFB30),
        US_ROUTINE(options_value_word30),
        US_ROUTINE(options_value_palette),
        US_TEMPLATE_ROUTINE(options_value_position, options_value_position<fn::options_value_position>),
        US_ROUTINE(options_value_highlight),
        US_TEMPLATE_ROUTINE(options_value_position_b, options_value_position<fn::options_value_position_b>),
        US_ROUTINE(options_value_colour),
        US_ROUTINE(enter_match_options),
        US_ROUTINE(setup_match_options),
        US_ROUTINE(match_options_wait_entry),
        US_ROUTINE(match_options_frame),
        US_ROUTINE(match_options_on_a),
        US_ROUTINE(match_options_leave),
        US_ROUTINE(match_options_on_b),
        US_TEMPLATE_ROUTINE(match_options_cursor_dir0, match_options_cursor<fn::match_options_cursor_dir0, 0>),
        US_TEMPLATE_ROUTINE(match_options_cursor_dir1, match_options_cursor<fn::match_options_cursor_dir1, 1>),
        US_TEMPLATE_ROUTINE(match_options_value_dir2, match_options_value<fn::match_options_value_dir2, 2>),
        US_TEMPLATE_ROUTINE(match_options_value_dir3, match_options_value<fn::match_options_value_dir3, 3>),
        US_TEMPLATE_ROUTINE(match_options_no_input, no_effect<fn::match_options_no_input>),
    };
    return {section, table};
}

} // namespace us::screens::s34
