// The settings screen's locks and value sprites: the lock set-up over every match mode, pad
// configuration, competition-begun input and default flag against the lock tables written here
// as data; the queries; the listed-cell bounds; and the value sprites frame by frame (fades,
// blinks, the dependent option closing and reopening, the two-choice parameters, the exit items,
// the page scroll and the back hint).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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
namespace ram = us_test::ram;
namespace s27 = us::screens::s27;

// Short names for the memory the lock set-up works with: the settings block it reads, the grid it
// changes, and the bytes from which it tells whether a competition has begun.
constexpr uint32_t block = ram::settings_block;
constexpr uint32_t grid = ::us::screens::s27::ram::settings_grid.addr;
constexpr uint32_t header = ram::competition_block;
constexpr uint32_t progress = ram::grid_round_counts;
constexpr uint32_t flag_44 = us::screens::prematch::ram::prematch_left_back.addr;
// Each mask is one byte per page with bit n standing for item n, so page 1 is at the address plus
// 1. Item 8, the ninth of a page, has no bit.
constexpr uint32_t locks_at = ::us::screens::s27::ram::settings_lock_masks.addr, dims_at = ::us::screens::s27::ram::settings_dim_masks.addr;
// The six listed cells (page, item) of the test's overlay data.
constexpr std::array<std::array<uint8_t, 2>, 6> listed = {{{0, 1}, {0, 3}, {0, 6}, {1, 0}, {1, 4}, {1, 6}}};

// The lock tables of the settings screen, as data.
struct PadLocks {
    uint8_t page0, page1;
};
// Gives the locks that depend on the pad configuration alone. 0x14 locks items 2 and 4 of page 0,
// 0xE0 locks items 5, 6 and 7 of page 1, and 0xA0 leaves item 6 of these open. Negative values and
// those above 8 lock all eight bits on both pages.
PadLocks pad_locks(int8_t pads) {
    switch (pads) {
    case 0: return {0x00, 0xE0};
    case 1:
    case 2:
    case 3: return {0x14, 0xE0};
    case 4: return {0x00, 0x00};
    case 5:
    case 7: return {0x14, 0x00};
    case 6:
    case 8: return {0x14, 0xA0};
    default: return {0xFF, 0xFF};
    }
}

// The single input that is set to report a competition as begun. Which of them counts depends on
// the match mode, so each mode is also run with inputs it has to ignore.
enum class Begun { none, matchday, progress, league, route };

class SettingsLocks : public us_test::ScreensTest {
protected:
    SettingsLocks() {
        us::install_routines(us::section_routines(s27::section));
        // Spreads the pairs over the two parallel tables that the routines read, one with the
        // pages and one with the items.
        for (uint32_t i = 0; i < listed.size(); i++) {
            put_u8(s27::ram::listed_cell_pages.addr + i, listed[i][0]);
            put_u8(s27::ram::listed_cell_items.addr + i, listed[i][1]);
        }
    }
    // Sets one input and clears the others, so nothing is left from the round before. The route
    // comes from a stubbed routine and not from memory, hence the return value.
    void begun_by(Begun b) {
        put_u8(header + 1, b == Begun::matchday ? 2 : 0);
        fill_rdram(progress, 0, 16);
        put_u8(progress + 9, b == Begun::progress ? 1 : 0);
        fill_rdram(header + 0x1E, 0, 4);
        put_u8(header + 0x20, b == Begun::league ? 1 : 0);
        route_.returns(b == Begun::route ? 1 : 0);
    }

    support::RoutineStub route_{fn::get_route_word_c};
};

// The model: masks and grid after the set-up, by the lock rules.
struct Outcome {
    // Both masks start at 0, which is also the result for the modes that match no branch below,
    // such as 1, 4 and 5.
    uint8_t lock[2] = {}, dim[2] = {};
    std::array<uint8_t, 18> grid{};
};

// Works out the expected masks and grid apart from the routine under test. The order matters:
// locks are set before the listed cells are cleared, and the controlling options are looked at
// last, when the locks are final.
Outcome model(int mode, int8_t pads, Begun b, bool flag, const std::array<uint8_t, 18>& start, const std::vector<uint8_t>& settings) {
    Outcome o;
    o.grid = start;
    // The matchday input is the default. Mode 3 looks only at the progress input, modes 6 and 8
    // accept a second input beside the matchday, and modes 10 and 11 count as begun whatever the
    // inputs say.
    bool begun = b == Begun::matchday;
    if (mode == 3) {
        begun = b == Begun::progress;
    } else if (mode == 6) {
        begun = b == Begun::matchday || b == Begun::route;
    } else if (mode == 8) {
        begun = b == Begun::matchday || b == Begun::league;
    } else if (mode == 10 || mode == 11) {
        begun = true;
    }
    // Nine items to a page, so page 1 item 6 is byte 15. It returns a reference because the rules
    // below write through it.
    const auto cell = [&o](int page, int item) -> uint8_t& { return o.grid[9 * page + item]; };
    const auto locked = [&o](int page, int item) { return ((o.lock[page] >> item) & 1) != 0; };
    // Zeroes the listed cells that are locked at the moment of the call. A lock bit added later
    // leaves its cell's value standing.
    const auto clear_listed = [&] {
        for (const auto& p : listed) {
            if (locked(p[0], p[1])) {
                cell(p[0], p[1]) = 0;
            }
        }
    };
    // Only 2 and 4 change the outcome below, and both need pad configuration 8: 2 in modes 0 and
    // 12, and 4 in mode 8.
    int category = 1;
    if (mode == 0 || mode == 1 || mode == 2 || mode == 4 || mode == 12) {
        category = pads == 8 ? 2 : 0;
    } else if (mode == 6 || mode == 7 || mode == 10 || mode == 11 || mode == 13) {
        category = 3;
    } else if (mode == 8) {
        category = pads == 8 ? 4 : 3;
    }
    // Values forced before the clearing. The 3 in page 1 item 4 does not last in the modes that
    // use this, because 0xFE locks that item and it is a listed cell, so it ends as 0.
    const auto fixed_cells = [&] {
        cell(0, 0) = 1;
        cell(0, 5) = 0;
        cell(1, 1) = 0;
        cell(1, 2) = 0;
        cell(1, 3) = 0;
        cell(1, 4) = 3;
    };
    if (mode == 0 || mode == 12) {
        o.lock[0] = pad_locks(pads).page0;
        o.lock[1] = pad_locks(pads).page1;
        clear_listed();
        // Reached with pad configuration 8, whose masks 0x14 and 0xA0 leave both of these cells
        // open, so the two options start switched on.
        if (!flag && (category == 2 || category == 4)) {
            cell(0, 3) = 1;
            cell(1, 6) = 1;
        }
    } else if (mode == 2) {
        // The one mode in which locked and dimmed cells are the same. 0x7D leaves item 1 of page 0
        // open and 0xFE leaves item 0 of page 1 open.
        o.lock[0] = o.dim[0] = 0x7D;
        o.lock[1] = o.dim[1] = 0xFE;
        clear_listed();
    } else if (mode == 3) {
        // The begun bit is in the mask before the clearing, so page 0 item 1 is locked and also
        // zeroed: 0x77 is 0x75 with bit 1 added.
        o.lock[0] = begun ? 0x77 : 0x75;
        o.lock[1] = 0xFE;
        fixed_cells();
        cell(0, 6) = 1;
        clear_listed();
    } else if (mode == 6 || mode == 7 || mode == 10 || mode == 11 || mode == 13) {
        cell(0, 6) = mode == 6 ? 1 : (mode == 7 || mode == 13) ? 2 : 0;
        o.lock[0] = 0x75;
        o.lock[1] = 0xFE;
        fixed_cells();
        clear_listed();
        o.dim[1] = 0xE0;
        // Comes after the clearing, unlike in mode 3, so page 0 item 1 becomes locked but keeps
        // the value it had. Moving this up would zero it.
        if (begun) {
            o.lock[0] |= 0x02;
        }
    } else if (mode == 8) {
        o.lock[0] = pad_locks(pads).page0;
        o.lock[1] = pad_locks(pads).page1;
        // Adds to the pad locks before the clearing, so page 0 items 1 and 6, both listed, are
        // zeroed once the competition has begun.
        if (begun) {
            o.lock[1] |= 0x0E;
            o.lock[0] |= 0x63;
        } else if (!flag) {
            cell(1, 4) = 3;
        }
        clear_listed();
        // Follows the clearing so that its values stand even in locked cells. With pad
        // configuration 8 the two controls become 0 and the cells at page 0 item 3 and page 1 item
        // 6 become 1.
        if (!flag) {
            cell(0, 3) = cell(1, 6) = category == 4 ? 1 : 0;
            cell(0, 2) = cell(0, 4) = cell(1, 5) = cell(1, 7) = 0;
        }
    }
    // The value a cell stores: its setting while locked.
    const uint8_t v02 = locked(0, 2) ? settings[23] : cell(0, 2);
    if (v02 == 0) {
        cell(0, 2) = cell(0, 4) = 0;
    }
    // The same rule for page 1, where item 5 controls item 7 and its setting is byte 24 of the
    // block.
    const uint8_t v15 = locked(1, 5) ? settings[24] : cell(1, 5);
    if (v15 == 0) {
        cell(1, 5) = cell(1, 7) = 0;
    }
    return o;
}

TEST_F(SettingsLocks, LockSetUpFollowsTheTablesForEveryModeConfigurationAndProgress) {
    // The first grid has both controls on, and the second has them off while their dependent cells
    // are still 1, so the final step has something to zero.
    const std::array<std::array<uint8_t, 18>, 2> starts = {{
        {1, 2, 1, 1, 1, 3, 2, 1, 0, 2, 1, 1, 2, 1, 1, 1, 1, 0},
        {3, 3, 0, 1, 1, 2, 3, 2, 0, 1, 2, 2, 1, 3, 0, 1, 1, 0},
    }};
    // Runs 15 modes with 10 pad configurations, 5 inputs, 2 flags and 2 grids, 3000 set-ups in
    // all. Mode 14 and configuration 9 take the paths for numbers without a rule of their own.
    for (int mode = 0; mode <= 14; mode++) {
        for (int8_t pads = 0; pads <= 9; pads++) {
            for (const Begun b : {Begun::none, Begun::matchday, Begun::progress, Begun::league, Begun::route}) {
                for (const bool flag : {false, true}) {
                    for (size_t s = 0; s < starts.size(); s++) {
                        put_u8(ram::match_mode.addr, static_cast<uint8_t>(mode));
                        for (uint32_t k = 0; k < 32; k++) {
                            put_u8(block + k, static_cast<uint8_t>(k % 3));
                        }
                        put_u8(block, static_cast<uint8_t>(pads));
                        // Opposite to the controls in the starting grid, and opposite to each
                        // other for page 0 and page 1 in one of the two rounds each way, so
                        // reading the grid where the setting counts gives a different result.
                        put_u8(block + 23, s == 0 ? 0 : 1);
                        put_u8(block + 24, s == 0 ? 1 : 0);
                        // Taken after the last write to the block, as it serves both as the
                        // model's input and as the proof that the routine leaves the block
                        // unchanged.
                        const std::vector<uint8_t> settings = bytes(block, 32);
                        begun_by(b);
                        put_u8(flag_44, flag ? 1 : 0);
                        for (uint32_t k = 0; k < 18; k++) {
                            put_u8(grid + k, starts[s][k]);
                        }
                        // Filler in both masks, so that a mode which ought to clear them cannot
                        // pass merely because they were 0 before.
                        put_u16(locks_at, 0xABCD);
                        put_u16(dims_at, 0x1234);
                        run(s27::fn::func_802A76AC_ovl_3B7DB0, mode);
                        const Outcome o = model(mode, pads, b, flag, starts[s], settings);
                        const std::string where = "mode " + std::to_string(mode) + " pads " + std::to_string(pads) + " begun " +
                                                  std::to_string(static_cast<int>(b)) + " flag " + std::to_string(flag) +
                                                  " start " + std::to_string(s);
                        ASSERT_EQ(bytes(locks_at, 2), (std::vector<uint8_t>{o.lock[0], o.lock[1]})) << where;
                        ASSERT_EQ(bytes(dims_at, 2), (std::vector<uint8_t>{o.dim[0], o.dim[1]})) << where;
                        ASSERT_EQ(bytes(grid, 18), std::vector<uint8_t>(o.grid.begin(), o.grid.end())) << where;
                        ASSERT_EQ(bytes(block, 32), settings) << "the block is not touched: " << where;
                    }
                }
            }
        }
    }
}

TEST_F(SettingsLocks, QueriesReadTheMasksAndTheGridAsSignedBytes) {
    put_u8(locks_at, 0x14);
    put_u8(locks_at + 1, 0xA0);
    put_u8(dims_at + 1, 0x40);
    // Goes up to item 8, which has no bit in the mask byte and therefore must read as neither
    // locked nor dimmed.
    for (uint32_t item = 0; item < 9; item++) {
        EXPECT_EQ(run(s27::fn::is_settings_cell_locked, 0, item), (item == 2 || item == 4) ? 1u : 0u) << item;
        EXPECT_EQ(run(s27::fn::is_settings_cell_locked, 1, item), (item == 5 || item == 7) ? 1u : 0u) << item;
        EXPECT_EQ(run(s27::fn::is_settings_cell_dimmed, 1, item), item == 6 ? 1u : 0u) << item;
    }
    // The cell's byte is sign-extended before it is compared, so 0xFF equals -1 and does not equal
    // 255.
    put_u8(grid + 9 + 3, 0xFF);
    EXPECT_EQ(run(s27::fn::is_settings_cell_value, 1, 3, -1), 1u);
    EXPECT_EQ(run(s27::fn::is_settings_cell_value, 1, 3, 255), 0u);
    // The pad configuration is a signed byte too. -3 is stored as 0xFD and must take the default
    // masks, just as 9 and 10 do.
    for (int8_t pads = -3; pads <= 10; pads++) {
        put_u8(block, static_cast<uint8_t>(pads));
        EXPECT_EQ(run(s27::fn::func_802A760C_ovl_3B7DB0, 0), pad_locks(pads).page0) << int(pads);
        EXPECT_EQ(run(s27::fn::func_802A760C_ovl_3B7DB0, 1), pad_locks(pads).page1) << int(pads);
    }
}

TEST_F(SettingsLocks, AListedCellOutsideTheGridEndsBeforeAnythingIsCleared) {
    support::FatalThrowScope fatal;
    // One bad page in the last entry and one bad item in the third, each the first value past its
    // range: pages are 0 and 1, items 0 to 8.
    for (const auto& [index, page, item] : {std::array<uint8_t, 3>{5, 2, 0}, std::array<uint8_t, 3>{2, 0, 9}}) {
        put_u8(s27::ram::listed_cell_pages.addr + index, page);
        put_u8(s27::ram::listed_cell_items.addr + index, item);
        // With every bit set, the good entries ahead of the bad one would be cleared at once if
        // the routine checked each entry only when it came to it. The grid of sevens shows that it
        // checks all of them first.
        put_u16(locks_at, 0xFFFF);
        fill_rdram(grid, 7, 18);
        EXPECT_FATAL(run(s27::fn::clear_locked_listed_cells), 1, "clear_locked_listed_cells (0x802A8144): listed cell");
        EXPECT_EQ(bytes(grid, 18), std::vector<uint8_t>(18, 7));
        // Restores the entry so that the second round has just one bad cell.
        put_u8(s27::ram::listed_cell_pages.addr + index, listed[index][0]);
        put_u8(s27::ram::listed_cell_items.addr + index, listed[index][1]);
    }
}

// The value sprites, stepped one frame at a time as their task would: the step the routine
// names next is the one run the following frame.
class SettingsSprites : public us_test::ScreensTest {
protected:
    static constexpr uint32_t task = 0x80302000, sprite = 0x80301000, motion = 0x80301100;

    SettingsSprites() {
        us::install_routines(us::section_routines(s27::section));
        put_u32(sprite + 0x38, motion);
        // Keeps the address of the step that a routine names, which is how frame() knows what to
        // run next. A routine that names no step leaves step_ as it was and so runs again.
        next_.does([this](uint8_t*, recomp_context* c) { step_ = static_cast<uint32_t>(c->r4); });
        // Style 1's scheme: colour A (0, 0, 0) to (50, 60, 70); colour B (10, 20, 30) to (110, 220, 5).
        put_bytes(s27::ram::colour_schemes + 12, std::string("\x00\x00\x00\x32\x3c\x46\x0a\x14\x1e\x6e\xdc\x05", 12));
        put_bytes(s27::ram::blink_palette_codes.addr, std::string("\x28\x29\x2a\x32\x33\x34", 6));
        // Most tests of this class rely on style 1, which selects the second 12 bytes of the
        // colours and the second three blink codes.
        put_u8(s27::ram::settings_entry_style.addr, 1);
        // The dependent options: (0,2) controls (0,4), (1,5) controls (1,7).
        for (uint32_t page = 0; page < 2; page++) {
            // The same pairing goes into all five tables, so opening, closing, forcing and
            // starting agree on which item controls which.
            const uint8_t control = page == 0 ? 2 : 5, dependent = page == 0 ? 4 : 7;
            put_u8(s27::ram::dependent_control_open.addr + page, control);
            put_u8(s27::ram::dependent_control_closed.addr + page, control);
            put_u8(s27::ram::dependent_forced_item.addr + page, dependent);
            put_u8(s27::ram::dependent_item.addr + page, dependent);
            put_u8(s27::ram::dependent_control_start.addr + page, control);
        }
    }
    void frame() { run(recomp::fn_addr{step_}, task, sprite); }
    // Fills the task as the start routines would: the item, a frame counter of 0, the page and the
    // x of the page, with the sprite's own value in the motion record. The grid is left to the
    // caller.
    void value_sprite(uint32_t page, uint32_t item, uint8_t value) {
        put_u32(task + 0x24, item);
        put_u32(task + 0x28, 0);
        put_u16(task + 0x2C, static_cast<uint16_t>(page));
        put_u16(task + 0x2E, static_cast<uint16_t>(page * 320));
        put_u16(motion + 0x20, value);
    }
    // Keeps the low byte of each component, so the comparison does not depend on what the upper
    // bits of the argument registers hold.
    std::vector<uint32_t> last_rgb() const {
        const auto& c = rgb_.calls().back();
        return {c.arg(1) & 0xFF, c.arg(2) & 0xFF, c.arg(3) & 0xFF};
    }
    uint32_t last_palette() const { return palette_.calls().back().arg(2); }

    // The address of the step to run in the next frame. A test sets it by hand or lets an init
    // routine do so, and it must be set before the first frame().
    uint32_t step_ = 0;
    support::RoutineStub next_{fn::set_next_step};
    support::RoutineStub rgb_{fn::set_sprite_rgb};
    support::RoutineStub palette_{fn::set_sprite_palette};
};

TEST_F(SettingsSprites, AChosenValueFadesToTheHighlightInTenFramesAndTurnsAroundMidFade) {
    value_sprite(0, 1, 2);
    put_u8(grid + 1, 2);
    step_ = s27::fn::step_fade_value_sprite.addr.vram;
    for (int f = 1; f <= 12; f++) {
        frame();
        // The fade stops at ten steps. The per-frame change is a whole number, so blue, going from
        // 30 towards 5, moves by 2 and not 2.5 and rests at 10.
        const int c = f < 10 ? f : 10;
        ASSERT_EQ(last_rgb(), (std::vector<uint32_t>{uint32_t(10 + 10 * c), uint32_t(20 + 20 * c), uint32_t(30 - 2 * c)})) << f;
    }
    // Another value is now chosen, so the counter runs back from 10 and stands at 6 after four
    // frames.
    put_u8(grid + 1, 3);
    for (int f = 0; f < 4; f++) {
        frame();
    }
    EXPECT_EQ(u32(task + 0x28), 6u);
    put_u8(grid + 1, 2);
    frame();
    EXPECT_EQ(u32(task + 0x28), 7u) << "back up from where it was";
    // Seven steps from (10, 20, 30) by (10, 20, -2) give (80, 160, 16).
    EXPECT_EQ(last_rgb(), (std::vector<uint32_t>{80, 160, 16}));
    // Scrolled with the pages.
    put_u16(s27::ram::settings_scroll_x.addr, static_cast<uint16_t>(-160));
    frame();
    EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x20)), -160);

    // The dimmed kind fades to normal even while its value is chosen.
    step_ = s27::fn::step_dim_fade_value_sprite.addr.vram;
    // The counter is shared between the two kinds of fade, so it has to restart at 0 for the
    // second one.
    put_u32(task + 0x28, 0);
    for (int f = 0; f < 10; f++) {
        frame();
    }
    EXPECT_EQ(last_rgb(), (std::vector<uint32_t>{50, 60, 70}));
    // Bit 1 dims this sprite's item. The counter falls from 10 to 6 in four frames, and six steps
    // of (5, 6, 7) give (30, 36, 42).
    put_u8(dims_at, 0x02);
    for (int f = 0; f < 4; f++) {
        frame();
    }
    EXPECT_EQ(last_rgb(), (std::vector<uint32_t>{30, 36, 42}));
}

TEST_F(SettingsSprites, TheChosenValueUnderACursorBlinksSevenAndElevenFrames) {
    value_sprite(0, 3, 1);
    put_u8(grid + 3, 1);
    put_u8(s27::ram::settings_page.addr, 0);
    put_u8(s27::ram::settings_item_cursor.addr, 3);
    step_ = s27::fn::step_blink_value_sprite.addr.vram;
    std::string seen;
    for (int f = 0; f < 36; f++) {
        frame();
        // Any code other than the two blink codes becomes a question mark and so fails the
        // comparison of the whole string.
        seen += last_palette() == 0x32 ? 'a' : last_palette() == 0x33 ? 'b' : '?';
    }
    // A full round is 18 frames, 7 of one code and 11 of the other. The first run has only 6
    // because the counter starts at 0 and is already 1 after the first frame.
    EXPECT_EQ(seen, "aaaaaabbbbbbbbbbbaaaaaaabbbbbbbbbbba");
    put_u8(s27::ram::settings_item_cursor.addr, 4);
    frame();
    EXPECT_EQ(last_palette(), 0x33u) << "the cursor moved away: the chosen code at once";
    EXPECT_EQ(u32(task + 0x28), 0u);
    put_u8(grid + 3, 0);
    frame();
    EXPECT_EQ(last_palette(), 0x34u) << "not chosen";
    // Controller 2's cursor blinks its options while page 0 is shown.
    value_sprite(1, 6, 1);
    // Page 1 item 6 is byte 9 + 6 of the grid. The shown page is still 0, so only the second
    // controller's cursor can make this option blink.
    put_u8(grid + 9 + 6, 1);
    put_u8(s27::ram::second_player_cursor.addr, 1);
    frame();
    frame();
    EXPECT_EQ(last_palette(), 0x32u);
    EXPECT_EQ(u32(task + 0x28), 2u);
}

TEST_F(SettingsSprites, TurningTheControllingOptionOffClosesTheDependentOneNextFrame) {
    value_sprite(0, 4, 1);
    put_u8(grid + 2, 1);
    put_u8(grid + 4, 1);
    // Bit 4 is the lock of the dependent item itself. The init routine has to remove it, since the
    // controlling option is on.
    put_u8(locks_at, 0x10);
    run(s27::fn::init_blink_value_sprite, task, sprite);
    EXPECT_EQ(step_, s27::fn::step_dependent_item_open.addr.vram);
    EXPECT_EQ(u8(locks_at), 0);
    EXPECT_EQ(last_palette(), 121u);
    frame();
    EXPECT_EQ(step_, s27::fn::step_dependent_item_open.addr.vram);
    // The change takes two frames. The first sets the lock and names the closed step, and only the
    // second runs that step, which zeroes the cell and sets palette 122.
    put_u8(grid + 2, 0);
    frame();
    EXPECT_EQ(step_, s27::fn::step_dependent_item_closed.addr.vram);
    EXPECT_EQ(u8(locks_at), 0x10);
    frame();
    EXPECT_EQ(u8(grid + 4), 0) << "forced off while closed";
    EXPECT_EQ(last_palette(), 122u);
    put_u8(grid + 2, 1);
    frame();
    EXPECT_EQ(step_, s27::fn::step_dependent_item_open.addr.vram);
    EXPECT_EQ(u8(locks_at), 0);
    EXPECT_EQ(last_palette(), 121u);
    // Starting closed, and a locked item of no dependence.
    put_u8(grid + 2, 0);
    run(s27::fn::init_blink_value_sprite, task, sprite);
    EXPECT_EQ(step_, s27::fn::step_dependent_item_closed.addr.vram);
    EXPECT_EQ(u8(locks_at), 0x10);
    value_sprite(0, 6, 1);
    // Bit 6 locks item 6, which is in none of the dependency tables, so it goes to the plain
    // locked step and not to the closed one.
    put_u8(locks_at, 0x40);
    run(s27::fn::init_blink_value_sprite, task, sprite);
    EXPECT_EQ(step_, s27::fn::step_locked_value_sprite.addr.vram);
    EXPECT_EQ(last_palette(), 122u);
    put_u8(locks_at, 0);
    run(s27::fn::init_blink_value_sprite, task, sprite);
    EXPECT_EQ(step_, s27::fn::step_blink_value_sprite.addr.vram);
    // In style 0 the palette tells whether the dependent cell holds the sprite's value.
    put_u8(s27::ram::settings_entry_style.addr, 0);
    put_u8(grid + 4, 1);
    // Each row holds whether the option is open, the sprite's value and the palette. The cell
    // holds 1, so value 1 matches and gives 8 or 135, while value 0 gives 1 or 134.
    for (const auto& [open, value, code] : {std::array<uint32_t, 3>{1, 1, 8}, {0, 1, 135}, {1, 0, 1}, {0, 0, 134}}) {
        put_u16(motion + 0x20, static_cast<uint16_t>(value));
        run(s27::fn::set_dependent_item_palette, sprite, open, 0);
        EXPECT_EQ(last_palette(), code);
    }
}

TEST_F(SettingsSprites, TwoChoiceParametersNameTheirCellAndSide) {
    // A parameter with the page, item and x it stands for. Each cell has two parameters, one per
    // choice: 12 and 13 both mean page 0 item 5.
    struct Case {
        uint16_t m;
        uint32_t page, item;
        int16_t x;
    };
    const Case cases[] = {{0, 0, 2, 0},    {1, 0, 2, 0},    {5, 0, 4, 0},    {6, 1, 1, 320}, {11, 1, 3, 320},
                          {12, 0, 5, 0},   {13, 0, 5, 0},   {14, 1, 5, 65},  {17, 1, 6, 65}, {19, 1, 7, 65}};
    for (const Case& c : cases) {
        for (const us::routine_id* start :
             {&s27::fn::start_pair_fade_sprite, &s27::fn::start_pair_dim_fade_sprite, &s27::fn::start_pair_blink_sprite}) {
            // Written again for every routine, because a start routine replaces the parameter with
            // its lowest bit, the choice within the cell: 17 becomes 1.
            put_u16(motion + 0x20, c.m);
            run(*start, task, sprite);
            EXPECT_EQ(u16(task + 0x2C), c.page) << c.m;
            EXPECT_EQ(u32(task + 0x24), c.item) << c.m;
            EXPECT_EQ(static_cast<int16_t>(u16(task + 0x2E)), c.x) << c.m;
            EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x20)), c.x) << c.m;
            EXPECT_EQ(u16(motion + 0x20), c.m & 1) << c.m;
        }
        // The blink routine is the last of the three, so the step left over is the one it named.
        EXPECT_EQ(step_, s27::fn::init_blink_value_sprite.addr.vram);
    }
    support::FatalThrowScope fatal;
    // The first number past the range, as 19 is the last two-choice parameter.
    put_u16(motion + 0x20, 20);
    EXPECT_FATAL(run(s27::fn::start_pair_fade_sprite, task, sprite), 1, "start_pair_fade_sprite (0x802A5628): two-choice parameter 20");
    // The values just outside the two pages, which together cover x from 0 to 639.
    for (const int16_t x : {int16_t{-1}, int16_t{640}}) {
        put_u16(sprite + 0x20, static_cast<uint16_t>(x));
        EXPECT_FATAL(run(s27::fn::init_scrolled_sprite, task, sprite), 1, "init_scrolled_sprite (0x802A4144): a sprite at x");
    }
    // The last x allowed. It falls in the second 320, so the page must be 1.
    put_u16(sprite + 0x20, 639);
    run(s27::fn::init_fade_value_sprite, task, sprite);
    EXPECT_EQ(u16(task + 0x2C), 1u);
    EXPECT_EQ(step_, s27::fn::step_fade_value_sprite.addr.vram);
    run(s27::fn::start_dim_fade_value_sprite_6, task, sprite);
    EXPECT_EQ(u32(task + 0x24), 6u);
    EXPECT_EQ(step_, s27::fn::init_dim_fade_value_sprite.addr.vram);
    run(s27::fn::start_blink_value_sprite_7, task, sprite);
    EXPECT_EQ(u32(task + 0x24), 7u);
    EXPECT_EQ(step_, s27::fn::begin_blink_value_sprite.addr.vram);
}

TEST_F(SettingsSprites, ExitItemsBlinkWhileTheCursorIsOnThem) {
    put_u8(s27::ram::settings_page.addr, 1);
    // The cursor has one byte per page, and the page shown is 1, so the second byte is the one
    // that counts.
    put_u8(s27::ram::settings_item_cursor.addr + 1, 5);
    put_u32(task + 0x28, 0);
    std::vector<uint32_t> codes;
    for (int f = 0; f < 20; f++) {
        run(s27::fn::step_exit_item_sprite_b, task, sprite);
        codes.push_back(last_palette());
    }
    // Ten frames of one code, then nine of the other, as resize fills up from 10 to 19, and then
    // the first code again: a round of 19 frames. The 64 is the offset of the style 1 palettes.
    std::vector<uint32_t> expected(10, 64 + 13);
    expected.resize(19, 64 + 15);
    expected.push_back(64 + 13);
    EXPECT_EQ(codes, expected);
    // With the cursor elsewhere the item gets its resting code at once and the counter returns to
    // 0, so the next blink starts from the beginning.
    put_u8(s27::ram::settings_item_cursor.addr + 1, 2);
    run(s27::fn::step_exit_item_sprite_a, task, sprite);
    EXPECT_EQ(last_palette(), 64u + 14);
    EXPECT_EQ(u32(task + 0x28), 0u);
}

TEST_F(SettingsSprites, PagesSlideInFourFramesAndTheBackHintFollowsTheStyle) {
    put_u16(s27::ram::settings_scroll_x.addr, 0);
    put_u8(s27::ram::settings_page.addr, 1);
    std::vector<int> offsets;
    // Four steps of 80 cover the 320 of a page. The fifth frame shows that the scroll stops there.
    for (int f = 0; f < 5; f++) {
        run(s27::fn::step_settings_page_scroll, sprite, motion);
        offsets.push_back(static_cast<int16_t>(u16(s27::ram::settings_scroll_x.addr)));
    }
    put_u8(s27::ram::settings_page.addr, 0);
    for (int f = 0; f < 5; f++) {
        run(s27::fn::step_settings_page_scroll, sprite, motion);
        offsets.push_back(static_cast<int16_t>(u16(s27::ram::settings_scroll_x.addr)));
    }
    EXPECT_EQ(offsets, (std::vector<int>{-80, -160, -240, -320, -320, -240, -160, -80, 0, 0}));

    support::RoutineStub blocked(s27::fn::settings_back_blocked);
    put_u8(s27::ram::settings_entry_style.addr, 0);
    put_u8(sprite + 4, 1);
    EXPECT_EQ(run(s27::fn::update_back_hint_sprite, sprite, motion), 1u);
    EXPECT_EQ(u8(sprite + 4), 0);
    put_u8(s27::ram::settings_entry_style.addr, 1);
    EXPECT_EQ(run(s27::fn::update_back_hint_sprite, sprite, motion), 0u);
    EXPECT_EQ(u8(sprite + 4), 1);
    // From here on going back is reported as blocked. Parameter 0 then stays visible but moves to
    // x 30, while parameter 1 is hidden.
    blocked.returns(1);
    put_u16(motion + 0x20, 0);
    put_u16(sprite + 0x20, 100);
    run(s27::fn::update_back_hint_sprite, sprite, motion);
    EXPECT_EQ(u16(sprite + 0x20), 30);
    EXPECT_EQ(u8(sprite + 4), 1);
    put_u16(motion + 0x20, 1);
    run(s27::fn::update_back_hint_sprite, sprite, motion);
    EXPECT_EQ(u8(sprite + 4), 0);
    // Set again because the check before left it at 0, which would let the last routine pass
    // without doing anything.
    put_u8(sprite + 4, 1);
    EXPECT_EQ(run(s27::fn::hide_sprite_in_style1, sprite, motion), 0u);
    EXPECT_EQ(u8(sprite + 4), 0);
}

} // namespace
