// The attribute editor's sprites: two digits per value slot coloured against the baseline, the
// slot labels by role code, the slot cursor, the rating and the points, the OK and Reset
// buttons, and the dialog and prompt texts with the answer under the cursor lit.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "attribute_slots.hpp"
#include "editor_sprites.hpp"
#include "menu_template.hpp"
#include "register_screen.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"
#include "us_common/routine.hpp"
#include "us_common/sprite_motion.hpp"
#include "us_common/sprites.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s28 {
namespace {

// Drives the attribute editor's sprites from state it shares in emulated memory: the state byte,
// the cursor row, the slot count, and the values with their baseline. Routines that receive the
// sprite as first argument place it or choose its image; those that receive a task first and the
// sprite second work out its digit, palette or visibility again on each run. The routines written
// out here read the editor's state and do not write it, so a change shows at a sprite's next run.
// A sprite's index comes from item_of, and its slot, line and digit are derived from that index.
// The table at the end ties the routines to their ids.
constexpr uint16_t palette_bank = 128, digit_bank = 130;
constexpr uint32_t dialog_element = game_state_addr + 0x29CC4;
constexpr uint32_t dialog_layer = 11;
// The other states tested below are 2 and 3, the two answers of the dialog, and 4 and 5, the two
// answers of the prompt.
constexpr int8_t editing = 1;

using menu_template::item_of;
int8_t state_of(const routine& r) { return ram::attribute_editor_state(r.rdram()); }
// Rows 0 to 10 are slots, 11 and 12 light the OK button, and 13 and 14 light Reset.
int8_t row_of(const routine& r) { return ram::attribute_row(r.rdram()); }
int32_t slot_count(const routine& r) { return ram::attribute_count(r.rdram()); }
void set_palette(const routine& r, const sprite_record& s, uint16_t bank, uint32_t code) {
    r.call(gfx2d::fn::set_sprite_palette, s.addr(), bank, static_cast<uint16_t>(code));
}
void place(const routine& r, const sprite_record& s, int32_t x, int32_t y) {
    r.call(frontend::fn::set_fe_sprite_position, s.addr(), x, y);
}
// A slot's place on the grid: the left column for even slots, the right for odd ones.
void place_at_slot(const routine& r, const sprite_record& s, int32_t slot) {
    constexpr int32_t left_x = 33, right_x = 162, top = 110;
    place(r, s, (slot & 1) != 0 ? right_x : left_x, top + ram::attribute_row_spacing(r.rdram()) * (slot / 2));
}
// For routines called with a task and a sprite that need just the sprite; those that pass the task
// on unpack both themselves.
sprite_record sprite_in_a1(const routine& r) {
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    static_cast<void>(task);
    return s;
}

void value_digit_place_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::value_digit_place_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t i = item_of(r, s);
    const auto y = static_cast<int16_t>(113 + ram::attribute_row_spacing(rdram) * static_cast<int32_t>(i / 4));
    place(r, s, r.at(ram::value_digit_x, i & 3).get(), y);
    // With a count of 11, items 22 and 23 belong to slot 11 and are hidden. The sprite has its
    // position by then; only its draw state changes.
    if (static_cast<int32_t>(i / 2) >= slot_count(r)) {
        s.draw_state() = 0;
    }
    r.call(s48::fn::set_sprite_word_table, ram::digit_images);
    r.ret(0);
}

void set_digit(const routine& r, const sprite_record& s, int32_t digit) {
    r.call(s48::fn::set_sprite_word30_from_table, s.addr(), static_cast<int8_t>(digit));
}

// Below the baseline 0, above it 1, at it 2; the other slots' digits dimmed (+3) while one is
// edited.
void value_digit_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::value_digit_routine);
    const sprite_record s = sprite_in_a1(r);
    const uint32_t i = item_of(r, s), slot = i / 2;
    // Both arrays are indexed by display slot, not by the attribute's place in the record, so
    // whoever fills them has to apply slot_of_attribute first.
    const int32_t v = r.at(ram::attribute_values, slot).get(), b = r.at(ram::attribute_baseline, slot).get();
    // Even items show tens and odd ones units: 47 gives 4 and 7. The tens quotient is a single
    // digit for values up to attribute_max, 99.
    set_digit(r, s, (i & 1) == 0 ? v / 10 : v % 10);
    uint32_t code = v < b ? 0 : v > b ? 1 : 2;
    // Rows and slots share their numbering here, so the edited slot keeps codes 0 to 2. A value of
    // 60 over a baseline of 55 has code 1, or 4 while a different slot is being edited.
    if (state_of(r) == editing && static_cast<int32_t>(slot) != row_of(r)) {
        code += 3;
    }
    set_palette(r, s, digit_bank, code);
}

void number_place_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::number_place_routine);
    const sprite_record s = r.arg<sprite_record>();
    const uint32_t i = item_of(r, s);
    // The rating's two digits stand on the line at y 73 and the points' two on the line at y 94; x
    // is looked up per item.
    place(r, s, r.at(ram::number_digit_x, i).get(), i <= 1 ? 73 : 94);
    r.ret(0);
}

// Items 0 and 1 the rating's tens and ones, 2 and 3 the points'.
void number_digit_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::number_digit_routine);
    const sprite_record s = sprite_in_a1(r);
    const uint32_t i = item_of(r, s);
    const int32_t n =
        i <= 1 ? int32_t{ram::attribute_rating(rdram).get()} : int32_t{ram::attribute_points(rdram).get()};
    set_digit(r, s, (i & 1) == 0 ? n / 10 : n % 10);
}

// The element and this sprite are switched together: the sprite is hidden for the dialog, and
// shown for the prompt and in the remaining states. No earlier state is remembered, so the element
// is initialised again on each run in states 2 to 5.
void editor_dialog_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::editor_dialog_step);
    const sprite_record s = sprite_in_a1(r);
    const int8_t st = state_of(r);
    if (st == 2 || st == 3) {
        s.draw_state() = 0;
        r.call(scene3d::fn::init_element_with_image, dialog_element, 150, 53, dialog_layer,
               ram::attribute_dialog_image(rdram).get());
    } else if (st == 4 || st == 5) {
        s.draw_state() = 1;
        r.call(scene3d::fn::init_element_with_image, dialog_element, 98, 49, dialog_layer,
               ram::attribute_prompt_image(rdram).get());
    } else {
        s.draw_state() = 1;
        // Outside the dialog and the prompt the element is not initialised; the byte at +4 of its
        // record is cleared instead.
        r.span<uint8_t>(dialog_element + 4, 1)[0] = 0;
    }
}

// A button lit while the cursor is on it and the group's blink is on; OK keeps its palette
// while the opening prompt is up.
template <const routine_id& Id, int8_t RowA, int8_t RowB, uint32_t Lit, bool QuietInPrompt>
void button_palette(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const sprite_record s = sprite_in_a1(r);
    const int8_t st = state_of(r);
    // Returning before set_palette leaves the palette from the last run in place, whatever the
    // cursor row and the blink are.
    if (QuietInPrompt && (st == 4 || st == 5)) {
        return;
    }
    const int8_t row = row_of(r);
    // Each button answers to two rows, so the cursor lights it from either. The blink byte matters
    // only when the row matches.
    const bool lit = (row == RowA || row == RowB) && s48::ram::editor_blink(rdram) != 0;
    // The unlit palette is two codes after the lit one: 12 goes with 14, and 13 with 15.
    set_palette(r, s, palette_bank, lit ? Lit : Lit + 2);
}

// The lit answer of the dialog or the prompt.
void dialog_choice_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dialog_choice_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    struct answer {
        int32_t x, y;
        uint32_t image;
    };
    // Indexed by state minus 2, so the order must follow the state numbers: the dialog's two
    // answers at y 53, then the prompt's two at y 75.
    static constexpr answer answers[4] = {
        {229, 53, 0x802BA468}, {261, 53, 0x802BA468}, {111, 75, 0x802BB11C}, {177, 75, 0x802BB11C}};
    const int8_t st = state_of(r);
    // This test also keeps the index within the four answers. State 5 takes entry 3, at x 177.
    if (st >= 2 && st <= 5) {
        const answer& a = answers[st - 2];
        s.image_word() = a.image;
        place(r, s, a.x, a.y);
        s.draw_state() = 1;
    } else {
        s.draw_state() = 0;
    }
    // The pulse is called even while the sprite is hidden, unlike in attribute_row_cursor_step,
    // which returns first.
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

void label_place_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::label_place_routine);
    const sprite_record s = r.arg<sprite_record>();
    const int32_t item = item_of(r, s);
    // Labels past the slot count are hidden but still placed, so with 11 slots item 11 gets a
    // position and draw state 0.
    if (item >= slot_count(r)) {
        s.draw_state() = 0;
    }
    place_at_slot(r, s, item);
    r.ret(0);
}

// The cursor over the selected slot; on a button it is hidden.
void attribute_row_cursor_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::attribute_row_cursor_step);
    const auto [task, s] = r.args<uint32_t, sprite_record>();
    const int8_t row = row_of(r);
    // Slot 11 gets no cursor, even when 12 slots are shown, because row 11 already belongs to OK.
    // The early return also skips the pulse while the cursor is hidden.
    if (row > 10) {
        s.draw_state() = 0;
        return;
    }
    s.draw_state() = 1;
    place_at_slot(r, s, row);
    r.call(s48::fn::pulse_sprite_colour, task, s.addr());
}

// The dimming marks of the slots not being edited.
void edit_dim_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::edit_dim_routine);
    const sprite_record s = sprite_in_a1(r);
    const int32_t item = item_of(r, s);
    // Written as 1 or 0 on each run, so a mark goes away by itself when editing ends or the cursor
    // reaches its slot. Slots past the count stay unmarked.
    s.draw_state() = item < slot_count(r) && state_of(r) == editing && item != row_of(r) ? 1 : 0;
}

void prompt_only_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prompt_only_step);
    const int8_t st = state_of(r);
    // Moving between the prompt's two answers keeps the task alive; the first run in another state
    // ends it.
    if (st != 4 && st != 5) {
        r.call(frontend::fn::end_current_task);
    }
}

void label_image_routine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::label_image_routine);
    constexpr uint32_t first_label = 15;
    const sprite_record s = r.arg<sprite_record>();
    const uint8_t role = r.span<uint8_t>(::us::ram::player23_data + role_code_offset, 1)[0];
    // Roles 1 and 9 both show eleven slots but have tables of their own. An entry is an offset
    // from the first label, so 3 selects sprite id 18. Entries must be in slot order, because
    // label_place_routine uses the same item number as the slot.
    const global_array<uint8_t, attribute_bytes>& labels = role == 1   ? ram::label_offsets_role1
                                                           : role == 9 ? ram::label_offsets_role9
                                                                       : ram::label_offsets_other;
    r.call(engine::fn::set_sprite_by_id, s.addr(), first_label + r.at(labels, item_of(r, s)).get());
    r.ret(0);
}

} // namespace

routine_table attribute_sprite_routines() {
    // Static storage lets the returned table refer to these entries after the function ends. The
    // OK and Reset entries each come as a pair that differs in the lit palette, 12 or 13, and
    // shares its rows.
    static constexpr routine_entry table[] = {
        US_ROUTINE(value_digit_place_routine),
        US_ROUTINE(value_digit_routine),
        US_ROUTINE(number_place_routine),
        US_ROUTINE(number_digit_routine),
        US_ROUTINE(editor_dialog_step),
        US_TEMPLATE_ROUTINE(ok_button_palette_a, button_palette<fn::ok_button_palette_a, 11, 12, 12, true>),
        US_TEMPLATE_ROUTINE(ok_button_palette_b, button_palette<fn::ok_button_palette_b, 11, 12, 13, true>),
        US_TEMPLATE_ROUTINE(reset_button_palette_a, button_palette<fn::reset_button_palette_a, 13, 14, 12, false>),
        US_TEMPLATE_ROUTINE(reset_button_palette_b, button_palette<fn::reset_button_palette_b, 13, 14, 13, false>),
        US_TEMPLATE_ROUTINE(dialog_choice_start, answer_pulse_start<fn::dialog_choice_start, fn::dialog_choice_step>),
        US_ROUTINE(dialog_choice_step),
        US_ROUTINE(label_place_routine),
        US_TEMPLATE_ROUTINE(
            row_mark_12_routine,
            mark_by_cursor<fn::row_mark_12_routine, s48::fn::mark_sprite_palette_12, ram::attribute_row>),
        US_TEMPLATE_ROUTINE(
            row_mark_14_routine,
            mark_by_cursor<fn::row_mark_14_routine, s48::fn::mark_sprite_palette_14, ram::attribute_row>),
        US_TEMPLATE_ROUTINE(row_cursor_start, pulse_cursor_start<fn::row_cursor_start, fn::attribute_row_cursor_step>),
        US_ROUTINE(attribute_row_cursor_step),
        US_TEMPLATE_ROUTINE(fade_frame_routine, fade_frame<fn::fade_frame_routine, 8, 0x802B9FA0>),
        US_TEMPLATE_ROUTINE(row_item_palette_step,
                            menu_template::cursor_item_palette_step<fn::row_item_palette_step, ram::attribute_row>),
        US_ROUTINE(edit_dim_routine),
        US_ROUTINE(prompt_only_step),
        US_ROUTINE(label_image_routine),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b6438,
                            set_image_word_routine<fn::set_image_word_routine_802b6438, 0x802B9FB8>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b6474,
                            set_image_word_routine<fn::set_image_word_routine_802b6474, 0x802BA030>),
        US_TEMPLATE_ROUTINE(set_image_word_routine_802b655c,
                            set_image_word_routine<fn::set_image_word_routine_802b655c, 0x802BA0A8>),
    };
    return {section, table};
}

} // namespace us::screens::s28
