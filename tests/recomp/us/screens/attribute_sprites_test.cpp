// The attribute editor's sprites as tables: value digits and their palettes against the
// baseline, the hidden slots past the count, the rating and points digits, the dialog element
// by state, the buttons' palettes, the lit answer, the slot cursor, the dimming marks and the
// labels by role code.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "screen_test.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;
namespace s28 = us::screens::s28;
namespace s48 = us::screens::s48;
using support::RoutineStub;

// The tests lay out these records themselves. They lie at least 0x100 bytes apart, so the fields
// used in one, up to the word at 0x38 in the sprite, cannot run into the next.
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100, task = 0x80302000;
constexpr uint32_t row = ::us::screens::s28::ram::attribute_row.addr, state = ::us::screens::s28::ram::attribute_editor_state.addr, count = ::us::screens::s28::ram::attribute_count.addr, spacing = ::us::screens::s28::ram::attribute_row_spacing.addr;
constexpr uint32_t values = ::us::screens::s28::ram::attribute_values.addr, baseline = ::us::screens::s28::ram::attribute_baseline.addr, digit_table = 0x80304000;
constexpr uint32_t dialog_element = us::game_state_addr + 0x29CC4;

// Runs single routines on hand-written records, with no screen loaded around them. Position and
// palette calls end in stubs, so those results are read from recorded arguments, while visibility
// (byte 4) and image (word 0x30) are read from the sprite itself.
class AttributeSprites : public us_test::ScreensTest {
protected:
    AttributeSprites() {
        us::install_routines(us::section_routines(s28::section));
        us::install_routines(us::section_routines(s48::section));
        // The routines find their item index at 0x20 of the motion record behind this pointer, so
        // item() has an effect only once this link is written.
        put_u32(sprite + 0x38, motion);
        // Digit d's image word is 0x80350000 + d.
        for (uint32_t d = 0; d < 10; d++)
            put_u32(digit_table + 4 * d, 0x80350000 + d);
        put_u32(s48::ram::sprite_word_table.addr, digit_table);
        // An item's remainder by 4 picks its value column: 0 and 1 are tens and ones of the left
        // slot, 2 and 3 those of the right one. Item 7 gives 7 % 4 = 3, so x 198. The second list
        // serves the rating (items 0 and 1) and the points (2 and 3).
        const int16_t columns[4] = {60, 68, 190, 198}, numbers[4] = {200, 208, 240, 248};
        for (uint32_t k = 0; k < 4; k++) {
            put_u16(::us::screens::s28::ram::value_digit_x.addr + 2 * k, static_cast<uint16_t>(columns[k]));
            put_u16(::us::screens::s28::ram::number_digit_x.addr + 2 * k, static_cast<uint16_t>(numbers[k]));
        }
    }
    void item(uint16_t i) { put_u16(motion + 0x20, i); }
    // Undoes the image words written in the constructor: 0x80350007 reads back as 7. Any word from
    // outside that table gives a number above 9 and fails the comparison.
    uint32_t shown_digit() const { return u32(sprite + 0x30) - 0x80350000; }
    // Sprite, x and y of the newest position call. At least one call must have been recorded,
    // since back() on an empty list is undefined.
    std::vector<uint32_t> last_place() const {
        return {place_.calls().back().arg(0), place_.calls().back().arg(1), place_.calls().back().arg(2)};
    }
    RoutineStub place_{fn::set_fe_sprite_position};
    RoutineStub palette_{fn::set_sprite_palette};
};

TEST_F(AttributeSprites, ValueDigitsShowTheValueColouredAgainstItsBaseline) {
    put_u16(spacing, 21);
    struct Case {
        uint8_t slots, st;
        // The slot being edited. It counts only in state 1; in state 0 the byte is 0 and no slot
        // is dimmed, as the undimmed slots 1 and 3 show.
        int8_t edited;
        uint16_t item;
        int8_t value;
        uint8_t base;
        // The palette code is 0 below the baseline, 1 above it and 2 when equal; dimming adds 3.
        // So 38 against 40 gives 0, and 3 when another slot is edited, while 99 against 40 gives 1
        // + 3 = 4.
        uint32_t x, y, digit, code;
        bool hidden;
    } cases[] = {
        {10, 0, 0, 0, 7, 7, 60, 113, 0, 2, false},     // slot 0 tens, at the baseline
        {10, 0, 0, 1, 7, 7, 68, 113, 7, 2, false},     // ones
        {10, 0, 0, 2, 45, 40, 190, 113, 4, 1, false},  // slot 1, raised
        {10, 0, 0, 7, 38, 40, 198, 134, 8, 0, false},  // slot 3 ones on line 1, lowered
        {10, 1, 4, 9, 38, 40, 68, 155, 8, 0, false},   // slot 4 while it is edited
        {10, 1, 4, 11, 38, 40, 198, 155, 8, 3, false}, // slot 5 while slot 4 is edited: dimmed
        {10, 1, 4, 12, 99, 40, 60, 176, 9, 4, false},  // slot 6, raised and dimmed
        {10, 0, 0, 20, 5, 5, 60, 218, 0, 2, true},     // slot 10 past the count
        {10, 0, 0, 23, 5, 5, 198, 218, 5, 2, true},    // slot 11
        {11, 0, 0, 20, 5, 5, 60, 218, 0, 2, false},    // slot 10 shown with 11 slots
        {11, 0, 0, 23, 5, 9, 198, 218, 5, 0, true},    // slot 11 never shown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item << " slots " << int(c.slots));
        put_u8(count, c.slots);
        put_u8(state, c.st);
        put_u8(row, static_cast<uint8_t>(c.edited));
        put_u8(values + c.item / 2, static_cast<uint8_t>(c.value));
        put_u8(baseline + c.item / 2, c.base);
        item(c.item);
        // Starts visible, so a 0 afterwards can only come from the place routine. A hidden digit
        // is still positioned and still gets its image and palette.
        put_u8(sprite + 4, 1);
        // Cleared so that the check below proves the place routine itself points the table word at
        // the section's digit images. The test's own table must then go back in before the digit
        // routine runs, or shown_digit() could not decode the result.
        put_u32(s48::ram::sprite_word_table.addr, 0);
        EXPECT_EQ(run(s28::fn::value_digit_place_routine, sprite), 0u);
        EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, c.x, c.y}));
        EXPECT_EQ(u8(sprite + 4), c.hidden ? 0 : 1);
        EXPECT_EQ(u32(s48::ram::sprite_word_table.addr), ::us::screens::s28::ram::digit_images);
        put_u32(s48::ram::sprite_word_table.addr, digit_table);
        run(s28::fn::value_digit_routine, task, sprite);
        EXPECT_EQ(shown_digit(), c.digit);
        EXPECT_EQ(palette_.calls().back().arg(1), 130u);
        EXPECT_EQ(palette_.calls().back().arg(2), c.code);
    }
    // The rating and the points.
    put_u8(::us::screens::s28::ram::attribute_rating.addr, 84);
    // A single figure keeps its leading zero: 7 is expected as 0 and 7. The image lookup relies on
    // the table word that the last case above left pointing at digit_table.
    put_u8(::us::screens::s28::ram::attribute_points.addr, 7);
    const uint32_t numbers[4][3] = {{200, 73, 8}, {208, 73, 4}, {240, 94, 0}, {248, 94, 7}};
    for (uint16_t i = 0; i < 4; i++) {
        item(i);
        EXPECT_EQ(run(s28::fn::number_place_routine, sprite), 0u);
        EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, numbers[i][0], numbers[i][1]}));
        run(s28::fn::number_digit_routine, task, sprite);
        EXPECT_EQ(shown_digit(), numbers[i][2]) << i;
    }
}

TEST_F(AttributeSprites, DialogButtonsAndTheLitAnswerFollowTheState) {
    RoutineStub element{us::scene3d::fn::init_element_with_image}, pulse{s48::fn::pulse_sprite_colour};
    put_u32(::us::screens::s28::ram::attribute_prompt_image.addr, 0x80360100);
    put_u32(::us::screens::s28::ram::attribute_dialog_image.addr, 0x80360200);
    // States 2 and 3 share the dialog image and hide the routine's own sprite, states 4 and 5
    // share the prompt image and keep it shown. In the rest no element is set up and the element's
    // visibility byte is cleared; the 2 written beforehand makes that clearing observable.
    for (uint8_t st = 0; st <= 6; st++) {
        SCOPED_TRACE(int(st));
        put_u8(state, st);
        put_u8(dialog_element + 4, 2);
        const size_t drawn = element.call_count();
        run(s28::fn::editor_dialog_step, task, sprite);
        if (st == 2 || st == 3) {
            EXPECT_EQ(u8(sprite + 4), 0);
            EXPECT_EQ(element.calls().back().arg(0), dialog_element);
            EXPECT_EQ(element.calls().back().arg(1), 150u);
            EXPECT_EQ(element.calls().back().arg(2), 53u);
            EXPECT_EQ(element.calls().back().arg(3), 11u);
            EXPECT_EQ(element.calls().back().arg(4), 0x80360200u);
        } else if (st == 4 || st == 5) {
            EXPECT_EQ(u8(sprite + 4), 1);
            EXPECT_EQ(element.calls().back().arg(1), 98u);
            EXPECT_EQ(element.calls().back().arg(2), 49u);
            EXPECT_EQ(element.calls().back().arg(4), 0x80360100u);
        } else {
            EXPECT_EQ(u8(sprite + 4), 1);
            EXPECT_EQ(element.call_count(), drawn);
            EXPECT_EQ(u8(dialog_element + 4), 0);
        }
        // The lit answer.
        const uint32_t spots[4][3] = {
            {229, 53, 0x802BA468}, {261, 53, 0x802BA468}, {111, 75, 0x802BB11C}, {177, 75, 0x802BB11C}};
        // A 9 is neither outcome, so both showing and hiding must be written by the step. The
        // spots are indexed from state 2: state 4 takes entry 2, at 111, 75. The two answers of
        // one question differ only in x and share an image.
        put_u8(sprite + 4, 9);
        run(s28::fn::dialog_choice_step, task, sprite);
        if (st >= 2 && st <= 5) {
            EXPECT_EQ(u8(sprite + 4), 1);
            EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, spots[st - 2][0], spots[st - 2][1]}));
            EXPECT_EQ(u32(sprite + 0x30), spots[st - 2][2]);
        } else {
            EXPECT_EQ(u8(sprite + 4), 0);
        }
        EXPECT_EQ(pulse.calls().back().arg(0), task);
        EXPECT_EQ(pulse.calls().back().arg(1), sprite);
    }
    // The buttons: OK quiet during the prompt, Reset blinking in every state.
    struct Button {
        const us::routine_id* routine;
        // Both row numbers light the same button, so the cursor may sit on either one.
        int8_t rows[2];
        uint32_t lit, unlit;
        bool quiet_in_prompt;
    } buttons[] = {
        {&s28::fn::ok_button_palette_a, {11, 12}, 12, 14, true},
        {&s28::fn::ok_button_palette_b, {11, 12}, 13, 15, true},
        {&s28::fn::reset_button_palette_a, {13, 14}, 12, 14, false},
        {&s28::fn::reset_button_palette_b, {13, 14}, 13, 15, false},
    };
    for (const Button& b : buttons)
        for (const uint8_t st : {0, 2, 4, 5})
            for (const int8_t r : {int8_t{3}, int8_t{11}, int8_t{12}, int8_t{13}, int8_t{14}})
                for (const uint8_t blink : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << b.routine->name << " state " << int(st) << " row " << int(r)
                                                    << " blink " << int(blink));
                    put_u8(state, st);
                    put_u8(row, static_cast<uint8_t>(r));
                    put_u8(s48::ram::editor_blink.addr, blink);
                    const size_t before = palette_.call_count();
                    run(*b.routine, task, sprite);
                    // Quiet means no palette call whatever, not a call with the unlit code. A
                    // stale call from the previous round would otherwise be read as this round's
                    // result, hence the counting before any argument is looked at.
                    if (b.quiet_in_prompt && (st == 4 || st == 5)) {
                        EXPECT_EQ(palette_.call_count(), before);
                        continue;
                    }
                    ASSERT_EQ(palette_.call_count(), before + 1);
                    // Lit needs both the cursor on the button and a nonzero blink. The first OK
                    // half gets 12 on row 11 with blink 1, but 14 with blink 0 or on row 3.
                    const bool on = (r == b.rows[0] || r == b.rows[1]) && blink != 0;
                    EXPECT_EQ(palette_.calls().back().arg(1), 128u);
                    EXPECT_EQ(palette_.calls().back().arg(2), on ? b.lit : b.unlit);
                }
}

TEST_F(AttributeSprites, CursorLabelsAndDimmingMarksBySlotAndRole) {
    RoutineStub pulse{s48::fn::pulse_sprite_colour}, ends{fn::end_current_task},
        by_id{us::engine::fn::set_sprite_by_id};
    put_u16(spacing, 17);
    put_u8(count, 11);
    // The slot cursor: hidden on a button, else at the slot with its pulse.
    struct Spot {
        // An x of -1 marks a row where the cursor is hidden and no pulse runs; y is then unused.
        // Otherwise even slots stand at 33 and odd ones at 162, and y is 110 + 17 * (slot / 2):
        // slot 4 gives 110 + 34 = 144.
        int8_t row;
        int32_t x, y;
    } spots[] = {{0, 33, 110}, {1, 162, 110}, {4, 33, 144}, {10, 33, 195}, {11, -1, 0}, {14, -1, 0}};
    for (const Spot& sp : spots) {
        put_u8(row, static_cast<uint8_t>(sp.row));
        const size_t pulses = pulse.call_count();
        run(s28::fn::attribute_row_cursor_step, task, sprite);
        EXPECT_EQ(u8(sprite + 4), sp.x < 0 ? 0 : 1) << int(sp.row);
        EXPECT_EQ(pulse.call_count(), pulses + (sp.x < 0 ? 0 : 1));
        if (sp.x >= 0) {
            EXPECT_EQ(last_place(),
                      (std::vector<uint32_t>{sprite, static_cast<uint32_t>(sp.x), static_cast<uint32_t>(sp.y)}));
        }
    }
    // Labels: placed at their slot, hidden past the count; their image by the role's table.
    for (const uint16_t i : {3, 10, 11}) {
        // Here the item is the slot number itself, not slot and digit as for the values. Item 11
        // equals the count, so it is hidden, yet it still receives its position: 162, 195.
        item(i);
        put_u8(sprite + 4, 1);
        EXPECT_EQ(run(s28::fn::label_place_routine, sprite), 0u);
        EXPECT_EQ(u8(sprite + 4), i < 11 ? 1 : 0);
        EXPECT_EQ(last_place(), (std::vector<uint32_t>{sprite, i % 2 == 1 ? 162u : 33u, 110u + 17u * (i / 2)}));
    }
    // The three tables get ranges that do not overlap (0-11, 20-31, 40-51), so the resulting id
    // tells which table was read as well as which entry.
    for (uint32_t k = 0; k < 12; k++) {
        put_u8(::us::screens::s28::ram::label_offsets_role1.addr + k, static_cast<uint8_t>(k));
        put_u8(::us::screens::s28::ram::label_offsets_role9.addr + k, static_cast<uint8_t>(20 + k));
        put_u8(::us::screens::s28::ram::label_offsets_other.addr + k, static_cast<uint8_t>(40 + k));
    }
    item(5);
    // The whole code byte decides: 0x11 takes the common table although its low four bits equal 1.
    // With item 5, role 9 reads offset 25 and asks for id 15 + 25 = 40.
    for (const auto& [role, first] : std::vector<std::pair<uint8_t, uint32_t>>{{1, 0}, {9, 20}, {2, 40}, {0x11, 40}}) {
        put_u8(us::screens::ram::shown_code.addr, role);
        EXPECT_EQ(run(s28::fn::label_image_routine, sprite), 0u);
        EXPECT_EQ(by_id.calls().back().arg(1), 15 + first + 5) << int(role);
    }
    // The dimming marks show on the other slots while one is edited.
    for (const uint8_t st : {0, 1})
        for (const uint16_t i : {2, 4, 11}) {
            put_u8(state, st);
            put_u8(row, 4);
            item(i);
            run(s28::fn::edit_dim_routine, task, sprite);
            // Three conditions must hold together: state 1, a slot other than the edited one, and
            // a slot below the count. Item 2 passes, item 4 is the edited slot and item 11 is past
            // the end.
            EXPECT_EQ(u8(sprite + 4), st == 1 && i != 4 && i < 11 ? 1 : 0) << int(st) << " " << i;
        }
    // The prompt's own sprites end once it is answered.
    for (uint8_t st = 0; st <= 6; st++) {
        put_u8(state, st);
        const size_t ended = ends.call_count();
        run(s28::fn::prompt_only_step, task, sprite);
        // The stub only counts, so the sprite's step returns here instead of ending a task. One
        // request is expected in each state outside 4 and 5.
        EXPECT_EQ(ends.call_count(), ended + (st == 4 || st == 5 ? 0 : 1)) << int(st);
    }
}

} // namespace
