// The scrolling-list stage: the window restored from the stored item, the cursor and the window
// at every edge, the row items clamped to the list, the scroll scripts and marks, the large
// image of the chosen item, and the draft written only on confirm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expansion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/expansion.hpp"

namespace us_test {
namespace {

using strings = std::vector<std::string>;

// First item in the window and cursor row inside it, each a byte. The chosen item is their sum.
constexpr uint32_t top = us::expansion::ram::list_top.addr, row = us::expansion::ram::list_row.addr;

// Fixture for a list of 11 items seen through a window of six rows, so the top runs from 0 to 5
// and the row from 0 to 5.
class ListTest : public StageTest {
protected:
    // Halfword of the draft that holds the chosen item, with -1 for none.
    static constexpr uint32_t field = draft + 0x2C;

    ListTest() {
        record_display_events();
        events.add(fn::set_element_flag_400, "flag 400", 2);
        events.add(fn::start_sprite_motion_script, "scroll", 3);
        events.add(fn::set_fe_sprite_position, "place", 3);
        // In both restore tables row and top add up to the item. Items up to 5 keep the window at
        // the top; later ones put the cursor on the last row, so item 7 gives top 2 and row 5.
        for (uint32_t item = 0; item < 11; item++) {
            put_u8(us::expansion::ram::list_restore_row.addr + item,
                   static_cast<uint8_t>(item < 5 ? item : 5)); // cursor row
            put_u8(us::expansion::ram::list_restore_top.addr + item,
                   static_cast<uint8_t>(item < 5 ? 0 : item - 5)); // window top
            put_u32(us::expansion::ram::list_small_images.addr + 4 * item, 0x80590000 + item);
            put_u32(us::expansion::ram::list_large_images.addr + 4 * item, 0x80598000 + item);
        }
        // Eight row sprites serve six visible rows: slot 1 is the window's first row, and slots 0
        // and 7 are the rows just outside it, there for scrolling.
        for (uint32_t slot = 0; slot < 8; slot++) {
            put_u16(us::expansion::ram::list_row_positions + 4 * slot, 40);
            put_u16(us::expansion::ram::list_row_positions + 4 * slot + 2, static_cast<uint16_t>(50 + 20 * slot));
        }
    }
    void window(uint8_t t, uint8_t r) {
        put_u8(top, t);
        put_u8(row, r);
    }
};

TEST_F(ListTest, EntryRestoresTheWindowFromTheStoredItem) {
    struct Case {
        int16_t stored;
        uint8_t top, row;
    };
    for (const Case& c : {Case{-1, 0, 0}, Case{3, 0, 3}, Case{10, 5, 5}, Case{7, 2, 5}}) {
        SCOPED_TRACE(c.stored);
        // Starts from a window that no case expects, so that leftover values can't pass as
        // restored ones.
        window(4, 4);
        put_u16(field, static_cast<uint16_t>(c.stored));
        run(xfn::list_stage_entry, task, sprite);
        EXPECT_EQ(events.take(), (strings{"sprites(0x80581978)", "enter(0x8057D9F8)"}));
        EXPECT_EQ(u8(top), c.top);
        EXPECT_EQ(u8(row), c.row);
        // Reading the choice back checks that top and row agree. With nothing stored the first
        // item counts as chosen.
        EXPECT_EQ(static_cast<int16_t>(run(xfn::list_chosen_item)), c.stored < 0 ? 0 : c.stored);
    }
    // Entry 7 of the 16-byte clip windows, as big-endian halfwords: 0, 60, 320 and 156.
    EXPECT_EQ(bytes(us::expansion::ram::clip_windows + 7 * 16, 8), (std::vector<uint8_t>{0, 0, 0, 60, 1, 64, 0, 156}));
    support::FatalThrowScope fatal_throws;
    // Item 11 is one past the end of the restore tables.
    put_u16(field, 11);
    EXPECT_FATAL(run(xfn::restore_list_window), 1, "restore_list_window");
}

TEST_F(ListTest, CursorMovesInsideTheWindowAndScrollsAtItsEdges) {
    struct Case {
        const char* what;
        recomp::fn_addr handler;
        uint8_t top, row, top_after, row_after;
        strings log;
    };
    // The row moves until it reaches the window's edge, then the top moves instead. A scroll adds
    // a direction bit to the move event: 1280 is 0x400 + 0x100 for up, 1536 is 0x400 + 0x200 for
    // down. At either end of the list nothing changes, and there is neither sound nor event.
    const Case cases[] = {
        {"up inside", xfn::list_up, 2, 3, 2, 2, {"sound 311", "flag(1024)"}},
        {"up at the first row scrolls", xfn::list_up, 2, 0, 1, 0, {"sound 311", "flag(1280)"}},
        {"up at the very top", xfn::list_up, 0, 0, 0, 0, {}},
        {"down inside", xfn::list_down, 0, 4, 0, 5, {"sound 311", "flag(1024)"}},
        {"down at the last row scrolls", xfn::list_down, 4, 5, 5, 5, {"sound 311", "flag(1536)"}},
        {"down at the very bottom", xfn::list_down, 5, 5, 5, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window(c.top, c.row);
        run(c.handler, task, sprite);
        EXPECT_EQ(u8(top), c.top_after);
        EXPECT_EQ(u8(row), c.row_after);
        EXPECT_EQ(events.take(), c.log);
    }
}

TEST_F(ListTest, ConfirmStoresTheChosenItemAndBackLeaves) {
    put_u16(field, 0xFFFF);
    window(3, 4);
    run(xfn::list_back, task, sprite);
    // Leaving by back must keep the draft as it was, even though the window points at item 7.
    EXPECT_EQ(static_cast<int16_t>(u16(field)), -1);
    run(xfn::list_confirm, task, sprite);
    // Top 3 and row 4 store item 7. Entering again would show it as top 2 and row 5, since only
    // the item is kept.
    EXPECT_EQ(static_cast<int16_t>(u16(field)), 7);
    for (recomp::fn_addr none : {xfn::list_no_action_1, xfn::list_no_action_2, xfn::list_no_action_3,
                                 xfn::list_no_action_4, xfn::list_no_action_5}) {
        run(none, task, sprite);
    }
    EXPECT_EQ(events.take(), (strings{"previous stage", "sound 310", "next stage"}));
}

TEST_F(ListTest, RowItemsAreClampedToTheList) {
    struct Case {
        uint8_t top;
        uint32_t slot;
        uint32_t item;
    };
    // The item is top + slot - 1, held between 0 and 10: top 3 with slot 7 gives 9, top 0 with
    // slot 0 gives -1 and so 0. Top 0x80 gives 0 because the byte is read as signed, -128; 0x70 is
    // positive and gives 10.
    for (const Case& c : {Case{0, 0, 0}, Case{0, 1, 0}, Case{3, 7, 9}, Case{5, 7, 10}, Case{5, 6, 10},
                          Case{0x70, 1, 10}, Case{0x80, 1, 0}}) {
        // The braces turn the byte into an int; a uint8_t would be streamed as a character.
        SCOPED_TRACE(testing::Message() << "top " << int{c.top} << " slot " << c.slot);
        put_u8(top, c.top);
        EXPECT_EQ(run(xfn::list_row_item, c.slot), c.item);
    }
}

TEST_F(ListTest, RowsScrollAndShowTheirItems) {
    const std::string update = "update(0x80150000,0x80151000)";
    // Slot 3 then shows item 4 + 3 - 1 = 6, and the cursor is on item 4 + 2 = 6 as well, so both
    // image addresses end in 6.
    window(4, 2);
    put_u16(motion + 0x20, 3);
    run(xfn::show_list_row_item, sprite, motion);
    run(xfn::place_list_row, sprite, motion);
    EXPECT_EQ(events.take(),
              (strings{"element(0x80160000,0,0,8,0x80590006)", "flag 400(0x80160000,7)", "place(0x80150000,40,102)"}));
    // The direction bit selects the scroll script. 0x400 alone is a cursor move inside the window,
    // for which the rows stay still.
    EXPECT_EQ(step(xfn::list_row_step, 0x500), (strings{"scroll(0x80150000,0x80581814,0)", update}));
    EXPECT_EQ(step(xfn::list_row_step, 0x600), (strings{"scroll(0x80150000,0x80581834,0)", update}));
    EXPECT_EQ(step(xfn::list_row_step, 0x400), (strings{update}));
    // 0x1 takes precedence over the scroll bit in the same word: the row is freed and no script
    // starts.
    EXPECT_EQ(step(xfn::list_row_step, 0x101), (strings{"free(0x80151000)", "end"}));
    EXPECT_EQ(step(xfn::list_stage_cursor_step, 0x1),
              (strings{"place(0x80150000,40,102)", "place(0x80150000,72,100)", update}));
    // The large image is renewed on 0x400, which accompanies every change of the chosen item;
    // 0x200 by itself leaves it alone.
    EXPECT_EQ(step(xfn::list_image_step, 0x400),
              (strings{"element(0x80160000,146,26,5,0x80598006)", "layer(0x80160000,4)", update}));
    EXPECT_EQ(step(xfn::list_image_step, 0x200), (strings{update}));
    EXPECT_EQ(step(xfn::list_caption_step, 0x1), (strings{"free(0x80151000)", "end"}));
    support::FatalThrowScope fatal_throws;
    // Slots run from 0 to 7, so 8 is the first bad one.
    EXPECT_FATAL(run(xfn::place_list_row_sprite, sprite, 8), 1, "place_list_row_sprite");
}

TEST_F(ListTest, ScrollMarkShowsWhereTheWindowIs) {
    const std::string update = "update(0x80150000,0x80151000)";
    struct Case {
        uint8_t top;
        int entry;
    };
    // Image 57 stands for the top of the list, 56 for the bottom and 58 for any place between. The
    // step is given 0x1 and still updates, so the mark doesn't end on that event.
    for (const Case& c : {Case{0, 57}, Case{5, 56}, Case{2, 58}}) {
        put_u8(top, c.top);
        EXPECT_EQ(step(xfn::list_scroll_mark_step, 0x1),
                  (strings{"image(0x80150000,112," + std::to_string(c.entry) + ")", update}));
    }
    // The top is still 2 from the last case, for which the step chose 58. Called directly, this
    // routine gives 56, so its image doesn't follow the window.
    run(xfn::show_list_scroll_mark, sprite, motion);
    EXPECT_EQ(events.take(), (strings{"image(0x80150000,112,56)"}));
}

} // namespace
} // namespace us_test
