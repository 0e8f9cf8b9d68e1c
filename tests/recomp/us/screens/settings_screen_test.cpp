// The settings screen of scene group R: the grid's load and store of all sixteen cells with the
// remapped cell, the exit category over every match mode and pad configuration, what each
// category leaves in the block, the save area and the competition header, the fixed values, the
// cursor moves of both styles over lock masks, controller 2's options, the handlers, and the
// screen entered through its group's loader.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s27 = us::screens::s27;
namespace s48 = us::screens::s48;
namespace ram = us_test::ram;

// The live settings block, 32 bytes as the tests compare it. Byte 0 is the pad configuration that
// the exit category depends on, and the settings the grid edits lie between +5 and +28.
constexpr uint32_t block = ram::settings_block;
// The exit's saved copy of the 32-byte block is looked for here. It is filled with 0x5A before an
// exit, so an area that was not written can be told from a saved one.
constexpr uint32_t save_area = 0x8016BA10;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t grid = ::us::screens::s27::ram::settings_grid.addr;
// The settings byte of each grid cell (page x 9 + item); 0xFF for the two exit items.
constexpr uint8_t setting_of_cell[18] = {6, 5, 23, 25, 27, 22, 16, 15, 0xFF, 14, 12, 13, 11, 10, 24, 26, 28, 0xFF};

// Runs the screen's routines one at a time on hand-written memory, without the group's loader. The
// constructor therefore has to supply the option counts and exit items, and a test must set
// whichever of the style, page, lock masks and match mode its routine depends on.
class SettingsScreen : public us_test::ScreensTest {
protected:
    SettingsScreen() {
        us::install_routines(us::section_routines(s27::section));
        us::install_routines(us::section_routines(s48::section));
        // Every cell takes four values but the on/off options and (0,6)'s four.
        for (uint32_t c = 0; c < 18; c++) {
            // The exit cells 8 and 17 get a count of 4 as well. The value test relies on that when
            // it steps cell 8 from 3 round to 0.
            put_u8(s27::ram::settings_option_counts.addr + c, 4);
        }
        // Cells 2-4 hold settings 23, 25 and 27, the on/off options of controller 1. Cells 14-16,
        // which are (1,5) to (1,7), hold settings 24, 26 and 28, the same options for controller
        // 2.
        for (uint32_t c : {2u, 3u, 4u, 14u, 15u, 16u}) {
            put_u8(s27::ram::settings_option_counts.addr + c, 2);
        }
        // These are cursor positions. Page 1's cursor runs over items 0-4 with 5 as its exit item,
        // while the grid cells (1,5) to (1,7) are reached through controller 2's own cursor.
        put_u8(s27::ram::settings_exit_items.addr, 8);
        put_u8(s27::ram::settings_exit_items.addr + 1, 5);
        // The lock set-up has tests of its own: here it is a stub that writes the masks a test asks for.
        locks_ = std::make_unique<support::RoutineStub>(s27::fn::func_802A76AC_ovl_3B7DB0);
    }
    // Bit n of a page's mask locks item n of that page: 0x42 on page 0 locks items 1 and 6. With
    // the set-up stubbed, the masks stay as written here unless the routine under test changes
    // them itself.
    void locks(uint8_t page0, uint8_t page1) {
        put_u8(s27::ram::settings_lock_masks.addr, page0);
        put_u8(s27::ram::settings_lock_masks.addr + 1, page1);
    }
    // Style 1 keeps the cursor off the exit items; style 0 lets it stand on them.
    void style(uint8_t s) { put_u8(s27::ram::settings_entry_style.addr, s); }
    // The mode is kept as a signed byte, so -1 is written as 0xFF.
    void mode(int8_t m) { put_u8(ram::match_mode.addr, static_cast<uint8_t>(m)); }
    int8_t cursor(uint32_t page) const { return static_cast<int8_t>(u8(s27::ram::settings_item_cursor.addr + page)); }
    void set_cursor(uint32_t page, int8_t item) { put_u8(s27::ram::settings_item_cursor.addr + page, static_cast<uint8_t>(item)); }
    void page(int8_t p) { put_u8(s27::ram::settings_page.addr, static_cast<uint8_t>(p)); }
    uint8_t cell(uint32_t page, uint32_t item) const { return u8(grid + 9 * page + item); }
    void put_cell(uint32_t page, uint32_t item, uint8_t v) { put_u8(grid + 9 * page + item, v); }
    // The factor 7 is odd, so the 32 bytes all differ even where they wrap past 255 (seed 40 gives
    // 257, kept as 1, at byte 31). A setting copied to or from the wrong offset therefore shows
    // up.
    void fill_block(uint8_t seed) {
        for (uint32_t b = 0; b < 32; b++) {
            put_u8(block + b, static_cast<uint8_t>(seed + 7 * b));
        }
    }

    // Held by pointer so that the stub can be made in the constructor's body, after the section's
    // routines have been installed.
    std::unique_ptr<support::RoutineStub> locks_;
};

TEST_F(SettingsScreen, TheGridLoadsAndStoresAllSixteenCellsWithTheRemappedCell) {
    // Values 0-3 are the ones the load remaps; 4-7 stand for those outside its range.
    for (uint8_t v16 = 0; v16 < 8; v16++) {
        SCOPED_TRACE("setting +16 = " + std::to_string(v16));
        fill_block(40);
        // This has to follow fill_block, which writes 40 + 7 * 16 = 152 to the same byte.
        put_u8(block + 16, v16);
        // A marker no remapped value can equal, so a cell the load leaves alone is recognised.
        put_cell(0, 6, 0xEE);
        put_u8(grid + 8, 0xA8);
        put_u8(grid + 17, 0xB1);
        run(s27::fn::load_settings_grid, block);
        for (uint32_t c = 0; c < 18; c++) {
            if (c == 8 || c == 17) {
                EXPECT_EQ(u8(grid + c), c == 8 ? 0xA8 : 0xB1) << "the exit items are not loaded";
            } else if (c == 6) {
                // Indexed by the setting, giving the grid value: setting 1 appears as 2 and
                // setting 3 as 1. The store has to apply the inverse, so grid value 2 goes back as
                // 1.
                const uint8_t remapped[4] = {0, 2, 3, 1};
                EXPECT_EQ(cell(0, 6), v16 < 4 ? remapped[v16] : 0xEE) << "outside 0-3 the cell keeps its value";
            } else {
                EXPECT_EQ(u8(grid + c), u8(block + setting_of_cell[c])) << c;
            }
        }
        // Stored back unchanged: the block is as it was, values 4-255 included.
        locks(0, 0);
        const std::vector<uint8_t> before = bytes(block, 32);
        // For these settings the load left 0xEE in the cell. The raw value is put there by hand,
        // because the store is expected to pass 4-7 through without a mapping and so give the
        // block back unchanged.
        if (v16 >= 4) {
            put_cell(0, 6, v16);
        }
        run(s27::fn::store_settings_grid, block);
        EXPECT_EQ(bytes(block, 32), before);
    }
    // Grid value 1 of (0,6) stores 3; values 0-3 store 0, 3, 1, 2.
    const uint8_t stored[4] = {0, 3, 1, 2};
    for (uint8_t g = 0; g < 4; g++) {
        put_cell(0, 6, g);
        // The lock masks are still 0 from the loop above; a locked item 6 would keep byte 16 as it
        // was.
        run(s27::fn::store_settings_grid, block);
        EXPECT_EQ(u8(block + 16), stored[g]);
    }
}

TEST_F(SettingsScreen, ALockedCellStoresTheUnchangedSetting) {
    fill_block(3);
    run(s27::fn::load_settings_grid, block);
    for (uint32_t c = 0; c < 18; c++) {
        // The settings in use run from 3 + 7 * 5 = 38 to 3 + 7 * 28 = 199, all below 200. A
        // setting that was kept can therefore never pass for a cell that was stored.
        put_u8(grid + c, static_cast<uint8_t>(200 + c));
    }
    // Page 0 items 1 and 6 and page 1 items 0 and 7 locked.
    locks(0x42, 0x81);
    const std::vector<uint8_t> before = bytes(block, 32);
    run(s27::fn::store_settings_grid, block);
    for (uint32_t c = 0; c < 18; c++) {
        if (setting_of_cell[c] == 0xFF) {
            continue;
        }
        // Mask 0x42 gives cells 1 and 6. On page 1 nine is added to the item, so mask 0x81 gives
        // cells 9 and 16.
        const bool locked = c == 1 || c == 6 || c == 9 || c == 16;
        EXPECT_EQ(u8(block + setting_of_cell[c]), locked ? before[setting_of_cell[c]] : 200 + c) << c;
    }
    // A mask byte has no bit for item 8: the exit item always gives its grid byte.
    locks(0xFF, 0);
    // The routine takes a page and an item and returns the byte to store: 200 + 8 here, although
    // every bit of page 0's mask is set.
    EXPECT_EQ(run(s27::fn::func_802A7AC0_ovl_3B7DB0, 0, 8), 208u);
    // Page 1's item 0 is cell 9, hence 209. Page 0 is fully locked at this point and page 1 is
    // free, so the two pages cannot be confused.
    EXPECT_EQ(run(s27::fn::func_802A7AC0_ovl_3B7DB0, 7, 0), 209u) << "any page but 0 is page 1";
}

TEST_F(SettingsScreen, ExitCategoryFollowsTheMatchModeAndPadConfiguration) {
    // Both loops run one step past the modes and pad values named below, so the default category
    // is checked on either side of them.
    for (int m = -1; m <= 14; m++) {
        for (uint8_t pads = 0; pads <= 9; pads++) {
            mode(static_cast<int8_t>(m));
            put_u8(block, pads);
            // Category 1 is what remains for the modes no list names: -1, 3, 5, 9 and 14.
            uint32_t expected = 1;
            if (m == 0 || m == 1 || m == 2 || m == 4 || m == 12) {
                // Pad configuration 8 is the only one that changes the result, here from 0 to 2
                // and for mode 8 from 3 to 4. Categories 2 and 4 are the pair categories, which
                // treat cells (0,3) and (1,6) differently.
                expected = pads == 8 ? 2 : 0;
            } else if (m == 6 || m == 7 || m == 10 || m == 11 || m == 13) {
                expected = 3;
            } else if (m == 8) {
                expected = pads == 8 ? 4 : 3;
            }
            EXPECT_EQ(run(s27::fn::func_802A8008_ovl_3B7DB0), expected) << "mode " << m << " pads " << int(pads);
        }
    }
    mode(-100);
    EXPECT_EQ(run(s27::fn::func_802A8008_ovl_3B7DB0), 1u) << "read as a signed byte";
}

// What the exit leaves, per category.
struct ExitCase {
    int8_t mode;
    // Written to byte 0 of the block; 8 selects a pair category in modes 0 and 8.
    uint8_t pads;
    // Whether the save area takes all 32 bytes of the stored block.
    bool saved;
    // Whether seven settings are copied to +2 to +8 of the competition header.
    bool header_written;
    bool live_pair; // the live block takes (0,3) and (1,6) after the save
    uint8_t fixed;  // the value the mode fixes in +16, 0 for none
    // Whether resume_time_mode takes setting 5, as it does in category 1.
    bool option_byte;
};

TEST_F(SettingsScreen, EachExitCategoryStoresSavesAndCopiesAsItShould) {
    // The rows cover all five categories: mode 0 gives 0 or 2 by its pads, modes 5 and 3 give 1,
    // modes 6, 7, 10 and 13 give 3, and mode 8 gives 3 or 4 by its pads.
    const ExitCase cases[] = {
        {0, 0, true, false, false, 0, false}, {0, 8, true, false, true, 0, false}, {5, 0, false, false, false, 0, true},
        {3, 2, false, false, false, 2, true}, {6, 1, false, true, false, 3, false}, {7, 0, false, true, false, 1, false},
        {10, 0, false, true, false, 3, false}, {13, 0, false, true, false, 1, false}, {8, 3, false, true, false, 0, false},
        {8, 8, true, true, true, 0, false},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " pads " + std::to_string(c.pads));
        mode(c.mode);
        fill_block(11);
        // Written after the fill, which would otherwise put 11 in the pad configuration.
        put_u8(block, c.pads);
        fill_rdram(save_area, 0x5A, 32);
        fill_rdram(header, 0x77, 16);
        put_u8(us::screens::prematch::ram::prematch_left_back.addr, 1);
        put_u8(ram::resume_time_mode.addr, 0xCC);
        locks(0, 0);
        run(s27::fn::load_settings_grid, block);
        // Every cell edited to a value of its own.
        for (uint32_t k = 0; k < 18; k++) {
            // The store does not hold values to their option counts, so numbers from 100 up can
            // label each cell. Cell 6 must stay within 0-3 to go through the remapping: its 2 is
            // stored as 1.
            put_u8(grid + k, static_cast<uint8_t>(k == 6 ? 2 : 100 + k));
        }
        // The edits above touched only the grid, so this still holds the settings from before
        // them.
        const std::vector<uint8_t> before = bytes(block, 32);
        run(s27::fn::func_802A6D98_ovl_3B7DB0);
        EXPECT_EQ(u8(us::screens::prematch::ram::prematch_left_back.addr), 0);
        // The stored values: locked cells (0,3) and (1,6) in the pair categories keep their
        // settings in the saved copy.
        std::vector<uint8_t> stored = before;
        // Builds the block that a store with no locks would give; the cases below then change only
        // the bytes in which their category differs.
        for (uint32_t k = 0; k < 18; k++) {
            if (setting_of_cell[k] != 0xFF) {
                stored[setting_of_cell[k]] = static_cast<uint8_t>(k == 6 ? 1 : 100 + k);
            }
        }
        if (c.live_pair) {
            // Setting 25 belongs to cell (0,3) and setting 26 to cell (1,6).
            stored[25] = before[25];
            stored[26] = before[26];
            // Both masks were cleared before the exit, so these bits, item 3 of page 0 and item 6
            // of page 1, were set by the exit routine. They are what keeps the edits of the pair
            // out of the saved copy.
            EXPECT_EQ(u8(s27::ram::settings_lock_masks.addr) & 0x08, 0x08);
            EXPECT_EQ(u8(s27::ram::settings_lock_masks.addr + 1) & 0x40, 0x40);
        }
        EXPECT_EQ(bytes(save_area, 32), c.saved ? stored : std::vector<uint8_t>(32, 0x5A));
        if (c.header_written) {
            // In order these are settings 5, 6, 22, 16, 12, 11 and 13 as stored from the grid.
            // They are taken before a mode fixes its values: in mode 6 the header gets 1 for
            // setting 16 while the live block ends with 3.
            EXPECT_EQ(bytes(header + 2, 7), (std::vector<uint8_t>{101, 100, 105, 1, 110, 112, 111}));
        } else {
            EXPECT_EQ(bytes(header + 2, 7), std::vector<uint8_t>(7, 0x77));
        }
        std::vector<uint8_t> live = stored;
        if (c.live_pair) {
            // The edits of cells 3 and 15 reach the live block after all, so in this category the
            // live block and its saved copy differ in these two bytes.
            live[25] = 103;
            live[26] = 115;
        }
        // Fixing setting 16 comes with a whole set: +6 becomes 1, +10 becomes 3 and the bytes
        // listed become 0. Setting 25 is not among them, so it keeps the 103 of its cell, as
        // settings 5, 14 and 15 keep theirs.
        if (c.fixed != 0) {
            live[16] = c.fixed;
            live[6] = 1;
            live[10] = 3;
            for (uint32_t b : {11, 12, 13, 22, 23, 24, 26, 27, 28}) {
                live[b] = 0;
            }
        }
        EXPECT_EQ(bytes(block, 32), live);
        // Setting 5 comes from cell 1, so the byte becomes 101 in category 1 and keeps its 0xCC
        // marker in the others.
        EXPECT_EQ(u8(ram::resume_time_mode.addr), c.option_byte ? live[5] : 0xCC);
    }
}

// Cursor moves: (style, page, lock mask, start item, direction) -> item and whether 257 sounds.
struct MoveCase {
    uint8_t style;
    int8_t page;
    // The lock mask of the page being moved on; the other page gets 0.
    uint8_t mask;
    int8_t start;
    // 0 moves to the previous item and 1 to the next. 4 and 255 are no moves at all and must leave
    // the cursor alone in silence; 2 and 3 change values and have a test of their own.
    uint8_t direction;
    int8_t item;
    bool sound;
};

TEST_F(SettingsScreen, CursorMovesSkipLockedItemsAndTheExitItemByStyle) {
    // With mask 0x06, a step on from item 0 passes 1 and 2 and stops at 3. In style 1 with
    // everything locked, the search comes round to where it started and still sounds. In style 0
    // the exit item is reached whatever its bit says: mask 0x3F on page 1 sets bit 5, yet the
    // cursor goes from 2 to 5.
    const MoveCase cases[] = {
        {1, 0, 0x00, 0, 1, 1, true},   {1, 0, 0x00, 7, 1, 0, true},   {1, 0, 0x00, 0, 0, 7, true},
        {0, 0, 0x00, 7, 1, 8, true},   {0, 0, 0x00, 0, 0, 8, true},   {1, 0, 0x06, 0, 1, 3, true},
        {1, 0, 0x7F, 0, 1, 7, true},   {1, 0, 0x7F, 7, 0, 7, true},   {1, 0, 0x7F, 7, 1, 7, true},
        {0, 0, 0xFF, 7, 1, 8, true},   {1, 0, 0xFF, 3, 1, 3, true},   {1, 1, 0x00, 4, 1, 0, true},
        {0, 1, 0x00, 4, 1, 5, true},   {1, 1, 0x20, 0, 0, 4, true},   {0, 1, 0x3F, 2, 0, 5, true},
        {1, 1, 0x3F, 2, 0, 2, true},   {1, 0, 0x00, 3, 4, 3, false},  {1, 0, 0x00, 3, 255, 3, false},
    };
    support::SoundRequestLog sounds(fn::request_sound);
    for (const MoveCase& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " page " + std::to_string(c.page) + " mask " +
                     std::to_string(c.mask) + " from " + std::to_string(c.start) + " dir " + std::to_string(c.direction));
        style(c.style);
        page(c.page);
        locks(c.page == 0 ? c.mask : 0, c.page == 1 ? c.mask : 0);
        set_cursor(static_cast<uint32_t>(c.page), c.start);
        // The log gathers sounds over all the cases, so each case counts only what it adds.
        const size_t heard = sounds.ids().size();
        run(s27::fn::move_settings_cursor, c.direction);
        EXPECT_EQ(cursor(static_cast<uint32_t>(c.page)), c.item);
        EXPECT_EQ(sounds.ids().size() - heard, c.sound ? 1u : 0u);
        if (c.sound) {
            EXPECT_EQ(sounds.ids().back(), 257u);
        }
    }
}

TEST_F(SettingsScreen, ValuesWrapByTheirCountAndTwoValueCellsMoveOnlyTowardsTheOther) {
    support::SoundRequestLog sounds(fn::request_sound);
    style(1);
    page(0);
    locks(0, 0);
    // A four-value cell wraps both ways.
    set_cursor(0, 0);
    put_cell(0, 0, 0);
    // Direction 2 is a left press and 3 a right press. With four values, left from 0 comes round
    // to 3.
    run(s27::fn::move_settings_cursor, 2);
    EXPECT_EQ(cell(0, 0), 3);
    run(s27::fn::move_settings_cursor, 3);
    EXPECT_EQ(cell(0, 0), 0);
    // Controller 1's on/off option: left chooses 1, right 0, and only from the other value.
    set_cursor(0, 2);
    put_cell(0, 2, 0);
    run(s27::fn::move_settings_cursor, 2);
    EXPECT_EQ(cell(0, 2), 1);
    // A second left press finds the value already 1, so it changes nothing and makes no sound.
    run(s27::fn::move_settings_cursor, 2);
    EXPECT_EQ(cell(0, 2), 1);
    run(s27::fn::move_settings_cursor, 3);
    EXPECT_EQ(cell(0, 2), 0);
    run(s27::fn::move_settings_cursor, 3);
    EXPECT_EQ(cell(0, 2), 0);
    // Any other two-value cell chooses 0 on the left.
    put_u8(s27::ram::settings_option_counts.addr + 5, 2);
    set_cursor(0, 5);
    put_cell(0, 5, 1);
    run(s27::fn::move_settings_cursor, 2);
    EXPECT_EQ(cell(0, 5), 0);
    // One value: nothing.
    put_u8(s27::ram::settings_option_counts.addr + 7, 1);
    set_cursor(0, 7);
    put_cell(0, 7, 0);
    run(s27::fn::move_settings_cursor, 3);
    EXPECT_EQ(cell(0, 7), 0);
    // One sound for each change: two on the four-value cell, two on the on/off option and one on
    // cell 5. The three presses that changed nothing added none.
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>(5, 257)));
    // With the cursor on an exit item (style 0) its own cell changes by its count.
    style(0);
    set_cursor(0, 8);
    // Cell 8 has the count of 4 from the constructor, so a step right from 3 gives 0.
    put_cell(0, 8, 3);
    run(s27::fn::move_settings_cursor, 3);
    EXPECT_EQ(cell(0, 8), 0);
}

TEST_F(SettingsScreen, AnOptionCountOfZeroBreaksNamingTheCursorRoutine) {
    support::FatalThrowScope fatal;
    support::RoutineStub sound(fn::request_sound);
    style(1);
    page(1);
    set_cursor(1, 1);
    // Count 10 belongs to page 1's item 1, where the cursor stands. With a count of 0 there is no
    // range to wrap the value in, and the break is expected to be reported with the address of the
    // cursor routine.
    put_u8(s27::ram::settings_option_counts.addr + 10, 0);
    EXPECT_FATAL(run(s27::fn::move_settings_cursor, 3), 1, "Encountered break at original vram 0x802A6EC0");
}

TEST_F(SettingsScreen, SetUpStateFindsTheFirstFreeItemPerPageInTheMainStyle) {
    struct Case {
        uint8_t style, mask0, mask1;
        // The cursors expected on page 0 and page 1, and controller 2's option 0-2.
        int8_t cursor0, cursor1, second;
    };
    // Controller 2's options are locked by bits 5-7 of page 1's mask. Mask 0x21 locks item 0 and
    // option 0, so both cursors start at 1; 0x60 locks options 0 and 1, which leaves 2. In style 0
    // both page cursors start on the exit items, whatever is free.
    const Case cases[] = {
        {1, 0x00, 0x00, 0, 0, 0},
        {1, 0x7F, 0x00, 7, 0, 0}, // only item 7 free on page 0
        {1, 0x03, 0x21, 2, 1, 1},
        {1, 0x00, 0x60, 0, 0, 2},
        {1, 0xFF, 0x3F, 8, 5, 1}, // nothing free: the cursors stay on the exit items
        {0, 0x03, 0x01, 8, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("style " + std::to_string(c.style) + " masks " + std::to_string(c.mask0) + "/" + std::to_string(c.mask1));
        style(c.style);
        mode(4);
        // The masks are written only when the routine under test calls the lock set-up. The
        // expected cursors can come out only if that call happens before the search for a free
        // item.
        locks_->does([&c](uint8_t* rdram, recomp_context* ctx) {
            EXPECT_EQ(static_cast<uint8_t>(ctx->r4), 4) << "the match mode";
            recomp::store_u8(rdram, s27::ram::settings_lock_masks.addr, c.mask0);
            recomp::store_u8(rdram, s27::ram::settings_lock_masks.addr + 1, c.mask1);
        });
        fill_block(1);
        // All bits are set in one word and a single bit in the other, so the checks below show
        // that just 0x10000000 is cleared from each.
        put_u32(0x801A8F70, 0xFFFFFFFF);
        put_u32(0x801AA158, 0x10000000);
        page(1);
        // A scroll of -320 and page 1 stand for what an earlier visit left behind; both must go
        // back to 0.
        put_u16(s27::ram::settings_scroll_x.addr, 0xFEC0);
        run(s27::fn::init_settings_screen_state);
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u32(0x801A8F70), 0xEFFFFFFFu);
        EXPECT_EQ(u32(0x801AA158), 0u);
        EXPECT_EQ(cell(0, 0), u8(block + 6)) << "the grid is loaded";
        EXPECT_EQ(cursor(0), c.cursor0);
        EXPECT_EQ(cursor(1), c.cursor1);
        EXPECT_EQ(u8(s27::ram::settings_page.addr), 0);
        EXPECT_EQ(u16(s27::ram::settings_scroll_x.addr), 0);
        EXPECT_EQ(static_cast<int8_t>(u8(s27::ram::second_player_cursor.addr)), c.second);
    }
}

TEST_F(SettingsScreen, SecondControllerEditsItsOptionsOnlyOnPageZero) {
    support::SoundRequestLog sounds(fn::request_sound);
    const auto second = [this] { return static_cast<int8_t>(u8(s27::ram::second_player_cursor.addr)); };
    // Runs the handler once with these buttons, as one frame's press.
    const auto pad = [this](uint16_t buttons) { run(s27::fn::handle_second_controller_settings, buttons); };
    page(0);
    locks(0, 0);
    put_u8(s27::ram::second_player_cursor.addr, 0);
    pad(us_test::pad_down);
    EXPECT_EQ(second(), 1);
    pad(us_test::pad_up);
    // The cursor comes round among the three options: up from 1 gives 0, and up again gives 2.
    pad(us_test::pad_up);
    EXPECT_EQ(second(), 2);
    // Option 2 (cell (1,7)) locked: the cursor passes over it.
    locks(0, 0x80);
    pad(us_test::pad_down);
    EXPECT_EQ(second(), 0);
    pad(us_test::pad_up);
    EXPECT_EQ(second(), 1);
    // Five presses have each moved the cursor, including the two that passed over the locked
    // option.
    EXPECT_EQ(sounds.ids().size(), 5u);
    // Left chooses 1, right 0, each only from the other value.
    put_cell(1, 6, 0);
    // The cursor is on option 1, whose value is cell (1,6): option n edits cell (1,5 + n).
    pad(us_test::pad_left);
    EXPECT_EQ(cell(1, 6), 1);
    // The value is already 1, so this press makes no sound. The sixth sound is the first left
    // press and the seventh the move up in the next line.
    pad(us_test::pad_left);
    pad(us_test::pad_left | us_test::pad_up); // up comes first
    EXPECT_EQ(second(), 0);
    EXPECT_EQ(cell(1, 6), 1);
    EXPECT_EQ(sounds.ids().size(), 7u);
    pad(us_test::pad_right);
    EXPECT_EQ(cell(1, 5), 0) << "a right press on a 0 changes nothing";
    // Page 1 shown, or all three locked: nothing.
    page(1);
    pad(us_test::pad_down);
    page(0);
    // Bits 5, 6 and 7 lock all three options, so there is no free one to move to or edit.
    locks(0, 0xE0);
    pad(us_test::pad_down);
    pad(us_test::pad_left);
    EXPECT_EQ(second(), 0);
    EXPECT_EQ(cell(1, 5), 0);
    EXPECT_EQ(sounds.ids().size(), 7u);
}

TEST_F(SettingsScreen, ConfirmBackAndPageHandlersByStyle) {
    support::CallLog calls;
    calls.add_with_args(fn::begin_screen_exit, "exit", 1);
    calls.add(fn::request_sound_256, "256");
    // The exit routine has its own test; here only its place among the calls matters. It has to
    // come before the screen's exit begins.
    calls.add(s27::fn::func_802A6D98_ovl_3B7DB0, "apply");
    support::RoutineStub route(fn::get_route_word_c);
    // The main style leaves at once.
    style(1);
    page(0);
    set_cursor(0, 2);
    run(s27::fn::settings_confirm);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"256", "apply", "exit(1)"}));
    run(s27::fn::settings_back);
    // Back leaves with argument 0 and confirm with 1, and back does not ask for sound 256.
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"apply", "exit(0)"}));
    // In match mode 6 with route word c 1, back is blocked; confirm still leaves.
    mode(6);
    route.returns(1);
    run(s27::fn::settings_back);
    EXPECT_TRUE(calls.take().empty());
    run(s27::fn::settings_confirm);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"256", "apply", "exit(1)"}));
    // The route word still returns 1, so it is the change of mode alone that lets back through
    // again.
    mode(7);
    run(s27::fn::settings_back);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"apply", "exit(0)"}));
    // The exit-items style: confirm first moves to the exit item, back only moves there.
    style(0);
    page(1);
    set_cursor(1, 2);
    // The first confirm sounds and moves the cursor from item 2 to the exit item 5, but nothing is
    // applied. Only a confirm made on the exit item leaves.
    run(s27::fn::settings_confirm);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"256"}));
    EXPECT_EQ(cursor(1), 5);
    run(s27::fn::settings_confirm);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"256", "apply", "exit(1)"}));
    set_cursor(1, 3);
    run(s27::fn::settings_back);
    EXPECT_TRUE(calls.take().empty());
    EXPECT_EQ(cursor(1), 5);

    support::SoundRequestLog sounds(fn::request_sound);
    page(0);
    run(s27::fn::settings_show_page_0);
    EXPECT_TRUE(sounds.ids().empty());
    run(s27::fn::settings_show_page_1);
    EXPECT_EQ(u8(s27::ram::settings_page.addr), 1);
    // Asking for the page already shown does nothing, so four requests give two page changes and
    // two sounds.
    run(s27::fn::settings_show_page_1);
    run(s27::fn::settings_show_page_0);
    EXPECT_EQ(u8(s27::ram::settings_page.addr), 0);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{258, 258}));
}

// The screen as a boot reaches it: group R loaded, the main entry from a go-to step.
class SettingsScreenRoad : public us_test::ScreenHarness {
protected:
    // The order matters: the image bytes are put in place first, then the group is loaded, and
    // only then is the file queue stubbed.
    SettingsScreenRoad() {
        change_image("the settings screen's handlers with the pages on codes 6 and 7 and the two empty handlers in turn "
                     "after them (the image shows page 1 on code 8)", [&] {
            // The handlers stand in the order of their codes: 0 confirms, 1 goes back, 2 and 3
            // move the cursor, 4 and 5 change the value, and 6 and 7 choose the page.
            put_handlers(s27::section, s27::ram::settings_handlers.addr,
                         {s27::fn::settings_confirm, s27::fn::settings_back, s27::fn::settings_previous_item,
                          s27::fn::settings_next_item, s27::fn::settings_value_left, s27::fn::settings_value_right,
                          s27::fn::settings_show_page_0, s27::fn::settings_show_page_1, s27::fn::do_nothing_802a6ba0,
                          s27::fn::do_nothing_802a6ba8, s27::fn::do_nothing_802a6ba0, s27::fn::do_nothing_802a6ba8,
                          s27::fn::do_nothing_802a6ba0, s27::fn::do_nothing_802a6ba8, s27::fn::do_nothing_802a6ba0});
        });
        change_image("three values for every setting of both pages, so a value steps right from 0 without coming round "
                     "at its end (the image gives most settings two)", [&] {
            put_section_bytes(s27::section, s27::ram::settings_option_counts.addr, std::vector<uint8_t>(18, 3));
        });
        put_section_bytes(s27::section, s27::ram::settings_exit_items.addr, {8, 5});
        load_group(fn::load_scene_group_r, {27, 28, 29, 30, 58, 48});
        files_ = std::make_unique<support::RoutineStub>(s48::fn::queue_file_lists_0_5_6);
        note_calls(*files_, "files");
        note_calls(road_.sprites, "sprites");
    }

    us_test::ScreenRoadStubs road_;
    // The group loader's release patches and variant set-up are not what this screen is about.
    support::RoutineStub patches_{us::frontend::fn::apply_release_patches};
    // A plain member, like patches_, so it already exists while the constructor's body loads the
    // group.
    support::RoutineStub variant_{us::frontend::fn::s60_init};
    // Stubbed once the group is loaded: loading it installs section 48 over earlier stubs.
    std::unique_ptr<support::RoutineStub> files_;
    support::RoutineStub blocks_{us::frontend::shared::fn::spawn_sprite_block_chain};
    // Stands in for the write to the save; the test only counts how often leaving the screen asks
    // for it.
    support::RoutineStub save_{fn::store_settings_to_save};
};

TEST_F(SettingsScreenRoad, TheMainEntryEditsAValueAndLeavesWithConfirm) {
    // Setting 6 is the one behind cell (0,0), where the cursor starts.
    put_u8(ram::settings_block + 6, 0);
    enter_until(s27::fn::enter_settings_screen, s27::fn::step_settings_screen);
    EXPECT_EQ(u8(s27::ram::settings_entry_style.addr), 1);
    EXPECT_EQ(road_.sprites.calls().back().arg(0), s27::ram::settings_sprite_graphic);
    EXPECT_EQ(blocks_.calls().back().arg(0) & 0xFF, 16u);
    EXPECT_EQ(u8(s27::ram::settings_item_cursor.addr), 0);
    // With three values to a setting, one step right from 0 gives 1 and cannot come round to 0.
    press(us_test::pad_right);
    EXPECT_EQ(u8(grid + 0), 1);
    // Mode 0 gives exit category 0 or 2 by the pad configuration. Both save, so the count of one
    // save below does not depend on the pads.
    put_u8(ram::match_mode.addr, 0);
    // Dropping the events of the entry makes the first one left the exit itself.
    events.clear();
    press(us_test::pad_a);
    frames(45);
    EXPECT_EQ(u8(ram::settings_block + 6), 1) << "stored on leaving";
    EXPECT_EQ(save_.call_count(), 1u);
    ASSERT_FALSE(events.empty());
    // The 1 is confirm's exit argument. What follows the @ is not compared.
    EXPECT_EQ(events.front().substr(0, 7), "exit 1@");
}

} // namespace
