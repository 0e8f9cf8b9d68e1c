// The number-wheel stage of the creation flow: a number from 150 to 200 shown as text and as
// three digit wheels that roll up or down when their digit changes, stored in the draft only on
// confirm.
#include "us_expansion/routines.hpp"

#include <algorithm>

#include "librecomp/mips.hpp"
#include "screen_steps.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/creation_draft.hpp"

namespace us::expansion {
namespace {

constexpr uint32_t creation_section = 64;

// The number stays within these limits because each move is cut off at them. The value -1 lies
// outside the range, so it can mark both an empty draft field and a text not yet drawn.
constexpr int16_t lowest = 150;
constexpr int16_t highest = 200;
constexpr int16_t default_number = 175;
constexpr int16_t not_set = -1;
constexpr uint32_t up = 1;
constexpr uint32_t down = 5; // any value but 1 counts as down
// Column 0 is the hundreds wheel, while digit position 0 is the units. Code that goes from one to
// the other uses 2 - column.
constexpr uint32_t columns = 3;
// Shifted left by the column, these give 0x100, 0x200 and 0x400 for rolling up and 0x1000, 0x2000
// and 0x4000 for rolling down. raise_digit_flags takes its bits from tables in memory, and those
// must agree with these values.
constexpr uint32_t first_roll_bit = 0x100;
constexpr uint32_t second_roll_bit = 0x1000;
// Index of the first sprite in the middle row; sprites 3, 4 and 5 are the middle ones of columns
// 0, 1 and 2.
constexpr uint32_t middle_row = 3;
constexpr int16_t wheel_lift = 32;
constexpr int16_t mark_list = 112;
constexpr int16_t mark_lowest = 83;
constexpr int16_t mark_highest = 84;
constexpr int16_t mark_between = 82;
constexpr int16_t text_x = 168;
constexpr int16_t text_y = 26;
constexpr uint8_t text_style = 5;
constexpr uint8_t text_layer = 4;
constexpr int16_t clip_window[] = {0, 95, 320, 119};

creation_draft draft(const routine& r) { return r.view<creation_draft>(ram::draft_pointer(r.rdram())); }

int32_t digit_of(const routine& r, int32_t number, uint32_t position) {
    return static_cast<int32_t>(r.call(fn::number_digit, number, position));
}

// Position 0 is the units, 1 the tens and 2 the hundreds, so 175 gives 5, 7 and 1; other positions
// give 0. The hundreds are not reduced further, which is enough for numbers below 1000.
void number_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::number_digit);
    const auto [number, position] = r.args<int32_t, int32_t>();
    int32_t digit = 0;
    if (position == 0) {
        digit = r.rem(number, 10);
    } else if (position == 1) {
        digit = r.rem(r.div(number, 10), 10);
    } else if (position == 2) {
        digit = r.div(number, 100);
    }
    r.ret(digit);
}

void raise_digit_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_digit_flags);
    const auto [old, direction] = r.args<int32_t, uint32_t>();
    // The new value is read from memory, so the caller must have stored it already and must pass
    // the old one.
    const int32_t now = ram::number(rdram);
    const global_array<uint32_t, 3> flags = direction == up ? ram::digit_up_flags : ram::digit_down_flags;
    for (uint32_t i = 0; i < columns; i++) {
        // Only wheels whose digit differs get a flag. Going from 175 to 180 flags the tens and
        // units, and going from 199 to 200 flags all three.
        if (digit_of(r, old, 2 - i) != digit_of(r, now, 2 - i)) {
            raise_flag_a(r, r.at(flags, i).get());
        }
    }
}

void restore_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_number);
    const int16_t stored = draft(r).wheel_value();
    // An empty draft field starts the wheels at 175 without writing that value to the draft; this
    // happens only on confirm.
    ram::number(rdram) = stored == not_set ? default_number : stored;
    // Makes the first number_text_step see a difference and draw the text on entry.
    ram::number_shown(rdram) = not_set;
}

void store_number(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_number);
    draft(r).wheel_value() = ram::number(rdram).get();
}

void number_stage_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::number_stage_entry);
    // The number must be in place before the sprites exist, because the digits, the mark and the
    // text are all taken from it.
    r.call(fn::restore_number);
    set_stage_clip_window(r, clip_window);
    r.call(frontend::fn::create_sprite_task, ram::number_sprites);
    r.call(fn::enter_stage, fn::number_stage_frame);
}

// A move of `step` towards `limit`, kept at the limit; nothing at all once there.
void move(const routine& r, int16_t step, int16_t limit, uint32_t direction) {
    const mem_ref<int16_t> number = ram::number(r.rdram());
    // The old value is copied out first: number refers to memory and will hold the new value by
    // the time the digits are compared.
    const int16_t old = number;
    // The direction is taken from the sign of the step. At the limit the handler leaves before the
    // sound and the flags, so pressing on has no effect.
    if (step > 0 ? old >= limit : old <= limit) {
        return;
    }
    r.call(frontend::fn::request_sound_311);
    const auto moved = static_cast<int16_t>(old + step);
    // A step of 5 may pass the limit and is cut back to it: 198 becomes 200 and not 203, and 152
    // becomes 150 and not 147.
    number = step > 0 ? std::min(moved, limit) : std::max(moved, limit);
    // This comes after the write above, because raise_digit_flags compares the old value with the
    // one in memory.
    r.call(fn::raise_digit_flags, int32_t{old}, direction);
}
// The single and five-unit handlers differ only in step and share the same limits. After a cut-off
// step the way back is not the same: 198 up by 5 gives 200, and down by 5 then gives 195.
void number_up_1(uint8_t* rdram, recomp_context* ctx) { move(routine(rdram, ctx, fn::number_up_1), 1, highest, up); }
void number_down_1(uint8_t* rdram, recomp_context* ctx) {
    move(routine(rdram, ctx, fn::number_down_1), -1, lowest, down);
}
void number_up_5(uint8_t* rdram, recomp_context* ctx) { move(routine(rdram, ctx, fn::number_up_5), 5, highest, up); }
void number_down_5(uint8_t* rdram, recomp_context* ctx) {
    move(routine(rdram, ctx, fn::number_down_5), -5, lowest, down);
}

void step_start_screen_wheel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_start_screen_wheel);
    const stage_sprite s = step_sprite(r);
    if (s.ended(true)) {
        return;
    }
    const uint32_t n = s.slot();
    // An index past the last wheel sprite is reported as a switch error before it is used to
    // choose a column.
    if (n >= ram::wheel_sprites) {
        recomp::switch_error(r.name(), r.addr().vram, 0);
    }
    // The sprites are numbered row by row, three to a row. Sprite 4 is in column 1 and is its
    // middle one (3 + 1), while sprite 7 is in column 1 but not in the middle.
    const uint32_t column = n % columns;
    const bool middle = n == middle_row + column;
    uint32_t script = 0;
    // Column 1 tests 0x200 here and 0x2000 below. The middle sprite has its own script in both
    // directions, and without a flag for its column a sprite starts none.
    if (flag_set(r, first_roll_bit << column)) {
        script = middle ? ram::wheel_roll_up_middle : ram::wheel_roll_up;
    } else if (flag_set(r, second_roll_bit << column)) {
        script = middle ? ram::wheel_roll_down_middle : ram::wheel_roll_down;
    }
    if (script != 0) {
        r.call(frontend::fn::start_sprite_motion_script, s.sprite.addr(), script, uint32_t{0});
    }
    s.end_frame();
}

void wheel_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wheel_digit);
    const auto index = r.arg<uint32_t>();
    // The row does not matter: all sprites of a column get the same digit of the current number.
    // With 175, sprites 1, 4 and 7 all give 7.
    r.ret(digit_of(r, ram::number(rdram), 2 - index % columns));
}

void show_wheel_digit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_wheel_digit);
    const stage_sprite s = script_sprite(r);
    const uint32_t element = s.element();
    // The digit comes from the number in memory at the time of the call, so a call after a move
    // shows the new digit.
    const uint32_t digit = r.call(fn::wheel_digit, s.slot());
    r.call(scene3d::fn::init_element_style7, element, int16_t{0}, int16_t{0}, uint8_t{8}, uint32_t{1}, digit);
    r.call(gfx2d::fn::set_element_flag_400, element, uint32_t{7});
}

void place_wheel_sprite_at(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_wheel_sprite_at);
    const auto [sprite, index] = r.args<uint32_t, uint32_t>();
    // The index is checked before it is scaled to the 4 bytes that each x and y pair takes; sprite
    // 4 starts at byte 16. The y is then reduced by 32.
    r.require_index(index, ram::wheel_sprites, "wheel sprite");
    const mem_span<int16_t> position = r.span<int16_t>(ram::wheel_positions + 4 * index, 2);
    r.call(frontend::fn::set_fe_sprite_position, sprite, int32_t{position[0]},
           static_cast<int32_t>(position[1] - wheel_lift));
}

void place_wheel_sprite(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_wheel_sprite);
    const stage_sprite s = script_sprite(r);
    // Only finds the sprite's slot; the lookup and the bounds check are left to
    // place_wheel_sprite_at, which takes any sprite and index.
    r.call(fn::place_wheel_sprite_at, s.sprite.addr(), s.slot());
}

void show_number_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::show_number_mark);
    const int16_t n = ram::number(rdram);
    // 150 gives entry 83, 200 gives 84 and everything between gives 82, so the mark changes only
    // when the number reaches or leaves a limit.
    const int16_t entry = n == lowest ? mark_lowest : n == highest ? mark_highest : mark_between;
    r.call(engine::fn::set_sprite_by_group_entry, script_sprite(r).sprite.addr(), mark_list, entry);
}

// The mark is redrawn every frame and never tests the leave flag: the flow's stage switch ends
// its task with the others.
void number_mark_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::number_mark_step);
    const stage_sprite s = step_sprite(r);
    // The entry is chosen again from the current number each time, which is why this step tests no
    // roll flag.
    r.call(fn::show_number_mark, s.sprite.addr(), s.motion.addr());
    s.end_frame();
}

void number_text_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::number_text_step);
    const stage_sprite s = step_sprite(r);
    if (s.ended(true)) {
        return;
    }
    const int16_t n = ram::number(rdram);
    // The text is rebuilt only when the number differs from the one last drawn, which also covers
    // moves made by either step size.
    if (n != ram::number_shown(rdram)) {
        for (uint32_t i = 0; i < columns; i++) {
            // Each place has its own base value, to which its digit is added, with the hundreds
            // first. For 175 the digits 1, 7 and 5 are added to bases 0, 1 and 2. Only these three
            // bytes of the text are written.
            r.at(ram::number_text, i) =
                static_cast<uint8_t>(r.at(ram::number_character_bases, i) + digit_of(r, n, 2 - i));
        }
        const uint32_t element = s.element();
        // The element is given the address of the text buffer, so the characters are put there
        // first.
        r.call(scene3d::fn::init_element_with_image, element, text_x, text_y, text_style, ram::number_text.addr);
        r.call(gfx2d::fn::set_element_byte12, element, text_layer);
        // Recorded after drawing, so later frames skip the work until the number changes again.
        ram::number_shown(rdram) = n;
    }
    s.end_frame();
}

} // namespace

// The confirm entry is paired with store_number, the only routine here that writes the number to
// the draft. raise_digit_flags and number_digit are listed too, since the code above calls them by
// id.
routine_table number_stage_routines() {
    static constexpr routine_entry table[] = {
        US_TEMPLATE_ROUTINE(init_number_caption, init_stage_caption<fn::init_number_caption, ram::number_caption>),
        US_TEMPLATE_ROUTINE(number_caption_step, caption_step<fn::number_caption_step>),
        US_ROUTINE(step_start_screen_wheel),
        US_ROUTINE(show_wheel_digit),
        US_ROUTINE(wheel_digit),
        US_ROUTINE(place_wheel_sprite),
        US_ROUTINE(place_wheel_sprite_at),
        US_ROUTINE(number_digit),
        US_ROUTINE(number_mark_step),
        US_ROUTINE(show_number_mark),
        US_ROUTINE(number_text_step),
        US_ROUTINE(number_stage_entry),
        US_ROUTINE(restore_number),
        US_ROUTINE(store_number),
        US_TEMPLATE_ROUTINE(number_stage_frame, stage_frame_step<fn::number_stage_frame, ram::number_handlers>),
        US_TEMPLATE_ROUTINE(number_confirm, confirm_stage<fn::number_confirm, fn::store_number>),
        US_TEMPLATE_ROUTINE(number_back, back_from_stage<fn::number_back>),
        US_ROUTINE(number_up_1),
        US_ROUTINE(number_down_1),
        US_TEMPLATE_ROUTINE(number_no_action_1, no_effect<fn::number_no_action_1>),
        US_TEMPLATE_ROUTINE(number_no_action_2, no_effect<fn::number_no_action_2>),
        US_ROUTINE(number_down_5),
        US_ROUTINE(number_up_5),
        US_TEMPLATE_ROUTINE(number_no_action_3, no_effect<fn::number_no_action_3>),
        US_ROUTINE(raise_digit_flags),
    };
    return {creation_section, table};
}

} // namespace us::expansion
