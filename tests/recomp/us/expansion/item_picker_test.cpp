// The item picker stage: cursor moves and page flips, the stored choice, and the sprite steps
// that act on the handlers' flag-A events in the same frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/frontend.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// The cursor is a column from 0 to 9 on page 0 or 1, and the chosen item is page * 10 + column.
// The last_ pair remembers the cursor for which the name was last drawn.
constexpr uint32_t column = us::expansion::ram::picker_column.addr, page = us::expansion::ram::picker_page.addr,
                   last_column = us::expansion::ram::picker_last_column.addr,
                   last_page = us::expansion::ram::picker_last_page.addr;
constexpr uint32_t element = 0x80160000;

// Fixture for the picker's handlers and sprite steps. It fills the tables with values that give
// away their index, so a logged argument shows which entry was read: palette 46 is 0x20 + 14,
// hence item 14.
class PickerTest : public StageTest {
protected:
    PickerTest() {
        events.add(fn::free_task_block_chain, "free", 1);
        // The name step takes its element from this word of the task block, which is why
        // 0x80160000 leads the logged element calls.
        put_u32(task + 0x5C, element);
        // One entry for each of the 20 items on the two pages. Position i is (10 * i, 100 + i), so
        // x and y can't be swapped unnoticed.
        for (uint32_t i = 0; i < 20; i++) {
            put_u16(us::expansion::ram::picker_positions + 4 * i, static_cast<uint16_t>(10 * i));
            put_u16(us::expansion::ram::picker_positions + 4 * i + 2, static_cast<uint16_t>(100 + i));
            put_u8(us::expansion::ram::picker_images + 2 * i, 50);
            put_u8(us::expansion::ram::picker_images + 2 * i + 1, static_cast<uint8_t>(i));
            put_u8(us::expansion::ram::picker_palettes + 2 * i, 7);
            put_u8(us::expansion::ram::picker_palettes + 2 * i + 1, static_cast<uint8_t>(0x20 + i));
            put_u32(us::expansion::ram::picker_names.addr + 4 * i, 0x80590000 + 0x10 * i);
        }
        // Digit d is drawn with image 80 + d, which lets the digit tests read the number from the
        // log.
        for (uint32_t d = 0; d < 10; d++) {
            put_u8(us::expansion::ram::picker_digits.addr + d, static_cast<uint8_t>(80 + d));
        }
    }
    void cursor(int16_t c, int16_t p) {
        put_u16(column, static_cast<uint16_t>(c));
        put_u16(page, static_cast<uint16_t>(p));
    }
    // Sets the sprite's slot before each step, back to 0 if none is given. The base class has to
    // be named in the call, or this overload would call itself without end.
    strings step(recomp::fn_addr routine, uint32_t flags, uint16_t slot = 0) {
        put_u16(motion + 0x20, slot);
        return StageTest::step(routine, flags);
    }
};

TEST_F(PickerTest, Moves) {
    struct move_case {
        recomp::fn_addr handler;
        int16_t column, page;
        int16_t new_column, new_page;
        strings events;
    };
    // 1024 (0x400) reports a cursor move. A page flip also raises 512 (0x200), and raises it
    // first; that is the event on which icons and digits reload.
    const strings moved = {"sound 311", "flag(1024)"};
    const strings flipped = {"sound 311", "flag(512)", "flag(1024)"};
    // A page is two rows of five. Left and right wrap within the page (0 to 9, 9 to 0) and cross
    // between the rows, vertical moves go 5 columns on or back, and a flip always lands on column
    // 0. The quiet vertical move plays the sound but raises no event.
    const move_case cases[] = {
        {xfn::picker_move_left, 0, 0, 9, 0, moved},
        {xfn::picker_move_left, 5, 1, 4, 1, moved},
        {xfn::picker_move_right, 9, 1, 0, 1, moved},
        {xfn::picker_move_right, 4, 0, 5, 0, moved},
        {xfn::picker_move_vertical, 2, 0, 7, 0, moved},
        {xfn::picker_move_vertical, 7, 0, 2, 0, moved},
        {xfn::picker_move_vertical_quiet, 2, 1, 7, 1, {"sound 311"}},
        {xfn::picker_move_vertical_quiet, 9, 1, 4, 1, {"sound 311"}},
        {xfn::picker_flip_page, 7, 0, 0, 1, flipped},
        {xfn::picker_flip_page_copy, 3, 1, 0, 0, flipped},
        {xfn::empty_handler, 3, 1, 3, 1, {}},
        {xfn::empty_counting_handler, 3, 1, 3, 1, {}},
        {xfn::picker_back, 3, 1, 3, 1, {"previous stage"}},
    };
    for (const move_case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.handler.vram << std::dec << " from " << c.column << "/" << c.page);
        cursor(c.column, c.page);
        run(c.handler, task, sprite);
        EXPECT_EQ(s16(column), c.new_column);
        EXPECT_EQ(s16(page), c.new_page);
        EXPECT_EQ(events.take(), c.events);
    }
}

TEST_F(PickerTest, EntryReadsTheStoredChoiceAndConfirmStoresIt) {
    events.add(fn::create_sprite_task, "sprites", 1);
    events.add(xfn::enter_stage, "enter", 1);
    struct entry_case {
        int16_t stored, column, page;
    };
    // A stored -1 means no choice yet and starts at column 0 of page 0. Otherwise the item is
    // split by ten: 13 gives column 3 on page 1.
    for (const entry_case& c : {entry_case{-1, 0, 0}, entry_case{13, 3, 1}, entry_case{19, 9, 1}, entry_case{0, 0, 0}}) {
        put_u16(draft + 2, static_cast<uint16_t>(c.stored));
        // Leaves a cursor that none of the cases expects, so an entry that didn't write it would
        // fail.
        cursor(5, 1);
        run(xfn::enter_item_picker_stage, task, sprite);
        EXPECT_EQ(events.take(), (strings{"sprites(0x80580A90)", "enter(0x80577B58)"}));
        EXPECT_EQ(s16(column), c.column) << c.stored;
        EXPECT_EQ(s16(page), c.page) << c.stored;
        // -1 matches no real cursor, so the name step finds a difference on its first frame and
        // draws.
        EXPECT_EQ(s16(last_column), -1);
        EXPECT_EQ(s16(last_page), -1);
    }
    cursor(9, 1);
    // Puts the accept handler in the first table entry, the one the frame step runs for button
    // 0x8000.
    put_u32(us::expansion::ram::picker_handlers.addr, xfn::picker_accept.addr.vram);
    events.add(fn::read_menu_input10, "menu", 1, 0);
    put_u16(us::frontend::ram::pressed_buttons, 0x8000);
    run(xfn::picker_frame_step, task, sprite);
    EXPECT_EQ(events.take(), (strings{"menu(32768)", "flag(256)", "sound 310", "next stage"}));
    // Column 9 on page 1 is stored as 1 * 10 + 9 = 19.
    EXPECT_EQ(s16(draft + 2), 19);
    // The mark clears its image on the same frame.
    events.add(fn::clear_sprite_word30, "clear image", 1);
    EXPECT_EQ(step(xfn::step_picker_mark, 0x100), (strings{"clear image(0x80150000)", "update(0x80150000,0x80151000)"}));
    // Unlike the name and the icons, the mark doesn't end on event 0x1; it just updates.
    EXPECT_EQ(step(xfn::step_picker_mark, 0x1), (strings{"update(0x80150000,0x80151000)"}));
}

TEST_F(PickerTest, NameTextOnFirstFrameAndAfterAChangeOnly) {
    events.add(fn::init_element_with_image, "element", 5);
    events.add(fn::set_element_byte12, "colour", 2);
    put_u16(last_column, 0xFFFF);
    put_u16(last_page, 0xFFFF);
    cursor(3, 1);
    // No event is set, yet the name is drawn, because the remembered cursor differs. Item 13 has
    // its name at 0x80590000 + 0x10 * 13 = 0x805900D0.
    EXPECT_EQ(step(xfn::step_picker_item_name, 0),
              (strings{"element(0x80160000,178,26,5,0x805900D0)", "colour(0x80160000,4)", "update(0x80150000,0x80151000)"}));
    // The move event alone draws nothing while the cursor equals the remembered one.
    EXPECT_EQ(step(xfn::step_picker_item_name, 0x400), (strings{"update(0x80150000,0x80151000)"}));
    // Only the page changes, so comparing the column alone would miss it.
    cursor(3, 0);
    EXPECT_EQ(step(xfn::step_picker_item_name, 0x600),
              (strings{"element(0x80160000,178,26,5,0x80590030)", "colour(0x80160000,4)", "update(0x80150000,0x80151000)"}));
    EXPECT_EQ(step(xfn::step_picker_item_name, 0x1), (strings{"free(0x80151000)", "end"}));
    EXPECT_EQ(step(xfn::step_stage_caption, 0x1), (strings{"free(0x80151000)", "end"}));
    EXPECT_EQ(step(xfn::step_stage_caption, 0x400), (strings{"update(0x80150000,0x80151000)"}));
}

TEST_F(PickerTest, IconsAndDigitsRefreshOnTheHandlersEvents) {
    events.add(fn::set_sprite_by_group_entry, "image", 3);
    events.add(fn::point_sprite_palette, "palette", 3);
    events.add(fn::start_sprite_script, "script", 2);
    events.add(fn::set_fe_sprite_position, "place", 3);
    cursor(0, 1); // numbers 11 to 20
    const std::string update = "update(0x80150000,0x80151000)";
    // 0x200 reloads image and palette, 0x400 restarts the script, and with both set the image
    // comes first. Slot 4 on page 1 is item 14.
    EXPECT_EQ(step(xfn::step_item_icon, 0x600, 4),
              (strings{"image(0x80150000,50,14)", "palette(0x80150000,7,46)", "script(0x80150000,0x80580948)", update}));
    EXPECT_EQ(step(xfn::step_item_icon, 0x400, 4), (strings{"script(0x80150000,0x80580948)", update}));
    EXPECT_EQ(step(xfn::step_item_icon, 0x000, 4), (strings{update}));
    // 0x1 wins over a reload requested in the same frame: the sprite ends with no image call and
    // no update.
    EXPECT_EQ(step(xfn::step_item_icon, 0x201, 4), (strings{"end"}));
    // Digits show the item number counted from 1. Slot 4 is item 14, number 15, so images 81 and
    // 85; slot 9 is item 19, number 20, so images 82 and 80, which tests the carry into the tens.
    EXPECT_EQ(step(xfn::step_item_tens_digit, 0x200, 4), (strings{"image(0x80150000,120,81)", update}));
    EXPECT_EQ(step(xfn::step_item_units_digit, 0x200, 4), (strings{"image(0x80150000,120,85)", update}));
    EXPECT_EQ(step(xfn::step_item_tens_digit, 0x200, 9), (strings{"image(0x80150000,120,82)", update}));
    EXPECT_EQ(step(xfn::step_item_units_digit, 0x200, 9), (strings{"image(0x80150000,120,80)", update}));
    EXPECT_EQ(step(xfn::step_item_units_digit, 0x400, 9), (strings{update}));
    EXPECT_EQ(step(xfn::step_item_units_digit, 0x1, 9), (strings{"end"}));

    // Placement: the slot's own entry, the item's entry with the label offsets, the cursor's column.
    put_u16(motion + 0x20, 2);
    // With slot 2 on page 1 the first two routines use entry 2, (20, 102). The other three use
    // entry 12, (120, 112), and add 52 to y and 0, 32 or 40 to x.
    for (const recomp::fn_addr f : {xfn::place_item_sprite, xfn::place_sprite_at_item_slot_copy,
                                    xfn::place_item_number_label, xfn::place_item_tens_digit, xfn::place_item_units_digit}) {
        run(f, sprite, motion);
    }
    EXPECT_EQ(events.take(), (strings{"place(0x80150000,20,102)", "place(0x80150000,20,102)", "place(0x80150000,120,164)",
                                      "place(0x80150000,152,164)", "place(0x80150000,160,164)"}));
    cursor(6, 0);
    // The step leaves the slot at 0, so entry 6, at (60, 106), can only have come from the cursor.
    EXPECT_EQ(step(xfn::step_picker_cursor, 0), (strings{"place(0x80150000,60,106)", update}));

    support::FatalThrowScope fatal;
    // Page 2 with slot 0 asks for item 20, one past the last entry, which must end with an error
    // and not read beyond the table.
    cursor(0, 2);
    EXPECT_FATAL(run(xfn::set_item_image, sprite, motion), 1, "set_item_image");
}

} // namespace
} // namespace us_test
