// The formation set-up screen's slots page, its handlers run one at a time: every row of the A,
// B and D-pad rules as a transition table, the value window and the custom list against a model
// of a cursor over 22 and 16 entries, and the leave, mismatch, assign and custom-assign rules as
// tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "setup_screen_test.hpp"
#include "us_common/addresses/engine.hpp"

namespace {

namespace fn = us_test::fn;
namespace s37 = us::screens::s37;

using Handler = const us::routine_id*;
const Handler on_a = &s37::fn::func_802C0B98_ovl_41E3E0, on_b = &s37::fn::func_802C1234_ovl_41E3E0,
              on_up = &s37::fn::func_802C1470_ovl_41E3E0, on_down = &s37::fn::func_802C18D8_ovl_41E3E0,
              on_left = &s37::fn::func_802C1D24_ovl_41E3E0, on_right = &s37::fn::func_802C1ECC_ovl_41E3E0;

class SlotsPage : public us_test::SetupScreenTest {
protected:
    SlotsPage() {
        log_.add_with_args(fn::wait_frames_then, "wait", 2);
        log_.add_with_args(fn::create_sprite_task, "sprite", 1);
        log_.add_with_args(fn::load_save_formation, "preview", 2);
        put_slots({0, 3, 5, 7, 9, 11});
    }
    // The page's cursors as the test sets and reads them.
    struct Cursors {
        uint8_t state, swap, pos, scroll, row, list_scroll, slot;
        bool operator==(const Cursors&) const = default;
    };
    void put(const Cursors& c) {
        put_u8(state_byte, c.state);
        put_u8(s37::ram::fs_swap_mode.addr, c.swap);
        put_u8(s37::ram::fs_value_pos.addr, c.pos);
        put_u8(s37::ram::fs_value_scroll.addr, c.scroll);
        put_u8(s37::ram::fs_custom_list_cursor.addr, c.row);
        put_u8(s37::ram::fs_custom_list_scroll.addr, c.list_scroll);
        put_u8(s37::ram::fs_slot_cursor.addr, c.slot);
    }
    Cursors cursors() {
        return {u8(state_byte),
                u8(s37::ram::fs_swap_mode.addr),
                u8(s37::ram::fs_value_pos.addr),
                u8(s37::ram::fs_value_scroll.addr),
                u8(s37::ram::fs_custom_list_cursor.addr),
                u8(s37::ram::fs_custom_list_scroll.addr),
                u8(s37::ram::fs_slot_cursor.addr)};
    }
    void press(Handler h) {
        put_u8(page_byte, 1);
        run(*h, 0u, 0u);
    }


    support::CallLog log_;
    support::RoutineStub next_step_{fn::set_next_step};
};

TEST_F(SlotsPage, EachInputMovesThePageAsItsTablesSay) {
    struct Case {
        const char* what;
        Handler input;
        Cursors from, to;
        uint32_t flags_a;
        std::vector<uint32_t> sounds;
    };
    const Case cases[] = {
        // A
        {"A on a slot, assign mode: the window", on_a, {3, 0, 2, 1, 0, 0, 2}, {4, 0, 2, 1, 0, 0, 2}, 0x100, {256}},
        {"A on the first answer, no custom slot used", on_a, {5, 0, 0, 0, 0, 0, 2}, {2, 0, 0, 0, 0, 0, 6}, 0x80400, {256}},
        {"A on the second answer: the custom slots", on_a, {6, 0, 0, 0, 0, 0, 6}, {7, 0, 0, 0, 0, 0, 6}, 0x80000, {256}},
        {"A on a custom slot: the list", on_a, {7, 0, 0, 0, 0, 0, 6}, {8, 0, 0, 0, 0, 0, 6}, 0x80000, {256}},
        {"A on the list: the question", on_a, {8, 0, 0, 0, 1, 2, 6}, {9, 0, 0, 0, 1, 2, 6}, 0x80000, {256}},
        {"A outside the page's sub-states", on_a, {1, 0, 0, 0, 0, 0, 6}, {1, 0, 0, 0, 0, 0, 6}, 0, {}},
        // B
        {"B on the done item", on_b, {2, 0, 0, 0, 0, 0, 6}, {2, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"B on a slot: the done item", on_b, {3, 0, 0, 0, 0, 0, 4}, {2, 0, 0, 0, 0, 0, 6}, 0x500, {}},
        {"B while choosing: the slot", on_b, {4, 0, 3, 2, 0, 0, 4}, {3, 0, 3, 2, 0, 0, 4}, 0x100, {}},
        {"B on the first answer", on_b, {5, 0, 0, 0, 0, 0, 6}, {5, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"B on the second answer", on_b, {6, 0, 0, 0, 0, 0, 6}, {6, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"B on the custom slots", on_b, {7, 0, 0, 0, 0, 0, 6}, {6, 0, 0, 0, 0, 0, 6}, 0x80000, {}},
        {"B on the list", on_b, {8, 0, 0, 0, 0, 0, 6}, {7, 0, 0, 0, 0, 0, 6}, 0x80000, {}},
        {"B on the question", on_b, {9, 0, 0, 0, 0, 0, 6}, {8, 0, 0, 0, 0, 0, 6}, 0x80000, {}},
        // D-up / D-down
        {"down from the done item", on_down, {2, 0, 0, 0, 0, 0, 6}, {3, 0, 0, 0, 0, 0, 0}, 0x500, {257}},
        {"up from the done item", on_up, {2, 0, 0, 0, 0, 0, 6}, {3, 0, 0, 0, 0, 0, 5}, 0x500, {257}},
        {"down on a slot", on_down, {3, 0, 0, 0, 0, 0, 2}, {3, 0, 0, 0, 0, 0, 3}, 0x500, {257}},
        {"down onto the done item", on_down, {3, 0, 0, 0, 0, 0, 5}, {2, 0, 0, 0, 0, 0, 6}, 0x500, {257}},
        {"window up a row", on_up, {4, 0, 3, 4, 0, 0, 1}, {4, 0, 1, 4, 0, 0, 1}, 0x100, {257}},
        {"window scrolls up", on_up, {4, 0, 1, 4, 0, 0, 1}, {4, 0, 1, 3, 0, 0, 1}, 0x120, {257}},
        {"window at the top", on_up, {4, 0, 1, 0, 0, 0, 1}, {4, 0, 1, 0, 0, 0, 1}, 0, {}},
        {"window down a row", on_down, {4, 0, 2, 4, 0, 0, 1}, {4, 0, 4, 4, 0, 0, 1}, 0x100, {257}},
        {"window scrolls down", on_down, {4, 0, 4, 7, 0, 0, 1}, {4, 0, 4, 8, 0, 0, 1}, 0x140, {257}},
        {"window at the bottom", on_down, {4, 0, 5, 8, 0, 0, 1}, {4, 0, 5, 8, 0, 0, 1}, 0, {}},
        {"list up a row", on_up, {8, 0, 0, 0, 2, 3, 6}, {8, 0, 0, 0, 1, 3, 6}, 0x48000, {257}},
        {"list scrolls up", on_up, {8, 0, 0, 0, 0, 3, 6}, {8, 0, 0, 0, 0, 2, 6}, 0x50000, {257}},
        {"list at the top", on_up, {8, 0, 0, 0, 0, 0, 6}, {8, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"list down a row", on_down, {8, 0, 0, 0, 3, 3, 6}, {8, 0, 0, 0, 4, 3, 6}, 0x48000, {257}},
        {"list scrolls down", on_down, {8, 0, 0, 0, 4, 10, 6}, {8, 0, 0, 0, 4, 11, 6}, 0x60000, {257}},
        {"list at the bottom", on_down, {8, 0, 0, 0, 4, 11, 6}, {8, 0, 0, 0, 4, 11, 6}, 0, {}},
        {"up on the first answer", on_up, {5, 0, 0, 0, 0, 0, 6}, {5, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"down on the second answer", on_down, {6, 0, 0, 0, 0, 0, 6}, {6, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"down on the question", on_down, {9, 0, 0, 0, 0, 0, 6}, {9, 0, 0, 0, 0, 0, 6}, 0, {}},
        // D-left / D-right
        {"right: swap mode", on_right, {2, 0, 0, 0, 0, 0, 6}, {2, 1, 0, 0, 0, 0, 6}, 0x200, {257}},
        {"right in swap mode", on_right, {3, 1, 0, 0, 0, 0, 1}, {3, 1, 0, 0, 0, 0, 1}, 0, {}},
        {"left: assign mode", on_left, {3, 1, 0, 0, 0, 0, 1}, {3, 0, 0, 0, 0, 0, 1}, 0x200, {257}},
        {"left in assign mode", on_left, {2, 0, 0, 0, 0, 0, 6}, {2, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"window left", on_left, {4, 0, 3, 2, 0, 0, 1}, {4, 0, 2, 2, 0, 0, 1}, 0x100, {257}},
        {"window at the left edge", on_left, {4, 0, 2, 2, 0, 0, 1}, {4, 0, 2, 2, 0, 0, 1}, 0, {}},
        {"window right", on_right, {4, 0, 4, 2, 0, 0, 1}, {4, 0, 5, 2, 0, 0, 1}, 0x100, {257}},
        {"window at the right edge", on_right, {4, 0, 5, 2, 0, 0, 1}, {4, 0, 5, 2, 0, 0, 1}, 0, {}},
        {"right on the first answer", on_right, {5, 0, 0, 0, 0, 0, 6}, {6, 0, 0, 0, 0, 0, 6}, 0x80000, {257}},
        {"left on the first answer", on_left, {5, 0, 0, 0, 0, 0, 6}, {5, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"left on the second answer", on_left, {6, 0, 0, 0, 0, 0, 6}, {5, 0, 0, 0, 0, 0, 6}, 0x80000, {257}},
        {"right on the second answer", on_right, {6, 0, 0, 0, 0, 0, 6}, {6, 0, 0, 0, 0, 0, 6}, 0, {}},
        {"left on the list", on_left, {8, 0, 0, 0, 2, 2, 6}, {8, 0, 0, 0, 2, 2, 6}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put(c.from);
        clear_flags();
        press(c.input);
        EXPECT_EQ(cursors(), c.to);
        EXPECT_EQ(u32(flags_a), c.flags_a);
        EXPECT_EQ(new_sounds(), c.sounds);
    }
}

// Swap mode: the second cursor starts on the nearest enabled slot below the first (the first
// and the done item disabled), A exchanges both slots' values and options, and 10 frames later
// the first cursor takes the second's place.
TEST_F(SlotsPage, SwapModeExchangesTwoSlotsAndTheirOptions) {
    put_bytes(s37::ram::fs_slot_options.addr, std::string{char(0x00), char(0x40), char(0x80), char(0xC0), char(0x40), char(0x00)});
    put({3, 1, 0, 0, 0, 0, 5});
    press(on_a);
    EXPECT_EQ(u8(state_byte), 4);
    EXPECT_EQ(u8(s37::ram::fs_swap_cursor.addr), 0) << "below slot 5 the done item is skipped";
    clear_flags();
    press(on_down);
    EXPECT_EQ(u8(s37::ram::fs_swap_cursor.addr), 1);
    EXPECT_EQ(u32(flags_a), 0x100u);
    press(on_up);
    press(on_up);
    EXPECT_EQ(u8(s37::ram::fs_swap_cursor.addr), 4) << "up from slot 0 skips the done item and slot 5";
    log_.take();
    clear_flags();
    press(on_a);
    EXPECT_EQ(slots(), (std::vector<uint8_t>{0, 3, 5, 7, 11, 9}));
    EXPECT_EQ(bytes(s37::ram::fs_slot_options.addr, 6), (std::vector<uint8_t>{0x00, 0x40, 0x80, 0xC0, 0x00, 0x40}));
    EXPECT_EQ(u32(flags_a), 0x08u);
    char wait[48];
    std::snprintf(wait, sizeof wait, "wait(%d,10)", int32_t(s37::fn::slots_page_after_swap.addr.vram));
    EXPECT_EQ(log_.take(), (std::vector<std::string>{wait}));
    clear_flags();
    run(s37::fn::slots_page_after_swap);
    EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 4);
    EXPECT_EQ(u8(state_byte), 3);
    EXPECT_EQ(u32(flags_a), 0x100u);
}

// The value window and the custom list as a cursor over 22 (2 columns) and 16 entries: random
// walks keep the window's index 2 x scroll + pos and the list's scroll + row on the model's
// entry, inside the window and list bounds, and a move past an edge changes nothing and plays
// no sound.
TEST_F(SlotsPage, TheValueWindowAndTheCustomListFollowAModelCursor) {
    std::mt19937 random(175);
    const Handler moves[] = {on_up, on_down, on_left, on_right};
    put({4, 0, 0, 0, 0, 0, 1});
    int model = 0;
    for (int step = 0; step < 600; step++) {
        const int m = static_cast<int>(random() % 4);
        int next = model;
        if (m == 0 && model >= 2) {
            next = model - 2;
        } else if (m == 1 && model <= 19) {
            next = model + 2;
        } else if (m == 2 && model % 2 == 1) {
            next = model - 1;
        } else if (m == 3 && model % 2 == 0) {
            next = model + 1;
        }
        const Cursors before = cursors();
        press(moves[m]);
        const Cursors now = cursors();
        ASSERT_LE(now.pos, 5) << step;
        ASSERT_LE(now.scroll, 8) << step;
        ASSERT_EQ(2 * now.scroll + now.pos, next) << step;
        ASSERT_EQ(new_sounds(), next != model ? std::vector<uint32_t>{257} : std::vector<uint32_t>{}) << step;
        if (next == model) {
            ASSERT_EQ(now, before) << step;
        }
        model = next;
    }
    put({8, 0, 0, 0, 0, 0, 6});
    model = 0;
    for (int step = 0; step < 400; step++) {
        const bool up = random() % 2 == 0;
        const int next = up ? (model > 0 ? model - 1 : model) : (model < 15 ? model + 1 : model);
        log_.take();
        press(up ? on_up : on_down);
        const Cursors now = cursors();
        ASSERT_LE(now.row, 4) << step;
        ASSERT_LE(now.list_scroll, 11) << step;
        ASSERT_EQ(now.row + now.list_scroll, next) << step;
        ASSERT_EQ(new_sounds(), next != model ? std::vector<uint32_t>{257} : std::vector<uint32_t>{}) << step;
        // Each move previews the highlighted entry of the side's save area.
        ASSERT_EQ(log_.take(), next != model ? std::vector<std::string>{"preview(0," + std::to_string(next) + ")"}
                                             : std::vector<std::string>{})
            << step;
        model = next;
    }
}

// The done item leaves at once when no slot holds a custom value, and once the question was
// asked when every custom value is still the one saved then; otherwise the question opens.
TEST_F(SlotsPage, TheDoneItemLeavesOnlyWhenNoCustomValueNeedsTheQuestion) {
    struct Case {
        const char* what;
        std::vector<uint8_t> slots, saved;
        uint8_t checked;
        bool leaves;
    };
    const Case cases[] = {
        {"no custom value", {0, 16, 21, 21, 3, 4}, {0, 16, 21, 21, 3, 4}, 0, true},
        {"a custom value, not asked", {0, 17, 21, 21, 3, 4}, {0, 17, 21, 21, 3, 4}, 0, false},
        {"the last custom value, not asked", {20, 1, 21, 21, 3, 4}, {20, 1, 21, 21, 3, 4}, 0, false},
        {"custom values kept since the question", {17, 20, 21, 21, 3, 4}, {17, 20, 21, 21, 3, 4}, 1, true},
        {"a custom value changed since", {17, 20, 21, 21, 3, 4}, {17, 19, 21, 21, 3, 4}, 1, false},
        {"a custom value put on a slot since", {17, 18, 21, 21, 3, 4}, {17, 21, 21, 21, 3, 4}, 1, false},
        {"only built-in values changed since", {1, 2, 21, 21, 3, 4}, {5, 6, 7, 8, 9, 10}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(s37::ram::fs_slot_values.addr + i, c.slots[i]);
            put_u8(s37::ram::fs_saved_slot_values.addr + i, c.saved[i]);
            put_u8(s37::ram::fs_slot_options.addr + i, 0);
        }
        put_u8(s37::ram::fs_custom_checked.addr, c.checked);
        put_u8(s37::ram::fs_custom_busy.addr, 0);
        put_u8(top_active, 0);
        put({2, 0, 0, 0, 0, 0, 6});
        clear_flags();
        press(on_a);
        EXPECT_EQ(u8(state_byte), c.leaves ? 0 : 5);
        EXPECT_EQ(u8(top_active), c.leaves ? 1 : 0);
        EXPECT_EQ(bytes(s37::ram::fs_saved_slot_values.addr, 6), c.slots) << "the values are saved either way";
        if (c.leaves) {
            for (uint32_t i = 0; i < 6; i++) {
                EXPECT_EQ(u8(s37::ram::fs_slot_options.addr + i), c.slots[i] == empty ? 0xC0 : 0) << i;
            }
            EXPECT_EQ(u32(flags_b), 0u);
        } else {
            EXPECT_EQ(u8(s37::ram::fs_custom_checked.addr), 1);
            EXPECT_EQ(u8(s37::ram::fs_custom_busy.addr), 1);
            EXPECT_EQ(u8(s37::ram::fs_input_lock_script.addr), 1);
            EXPECT_EQ(u32(flags_b), 0x3000u);
            for (uint32_t j = 0; j < 4; j++) {
                const bool used = std::find(c.slots.begin(), c.slots.end(), 17 + j) != c.slots.end();
                EXPECT_EQ(u8(s37::ram::fs_custom_used.addr + j), used ? 1 : 0) << j;
            }
        }
    }
}

// The first answer checks each used custom slot's entry against the team's formation (+0x01 =
// 9): a differing tag, or an entry that names none of the 16 (0, or past 16), shows the notice
// for 96 frames. The bytes around the tags are set to match, so a read outside them would pass.
TEST_F(SlotsPage, AUsedCustomSlotWhoseEntryDoesNotFitTheTeamShowsTheNotice) {
    struct Case {
        const char* what;
        std::vector<uint8_t> used, entries;
        bool mismatch;
    };
    const Case cases[] = {
        {"no custom slot used", {0, 0, 0, 0}, {1, 2, 0, 0}, false},
        {"used slots' entries fit", {1, 0, 1, 0}, {3, 2, 16, 0}, false},
        {"a used slot's entry differs", {1, 1, 0, 0}, {3, 2, 0, 0}, true},
        {"an unused slot's entry differs", {1, 0, 0, 0}, {3, 2, 0, 0}, false},
        {"a used slot without an entry", {0, 0, 1, 0}, {3, 2, 0, 5}, true},
        {"a used slot past the 16 entries", {0, 0, 0, 1}, {3, 2, 0, 17}, true},
    };
    for (uint32_t n = 0; n < 16; n++) {
        put_u8(s37::ram::fs_custom_tags.addr + n, n == 1 ? 4 : 9);
    }
    put_u8(s37::ram::fs_custom_tags.addr - 1, 9);
    put_u8(s37::ram::fs_custom_tags.addr + 16, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t j = 0; j < 4; j++) {
            put_u8(s37::ram::fs_custom_used.addr + j, c.used[j]);
            put_u8(s37::ram::fs_custom_slot_entries.addr + j, c.entries[j]);
        }
        put_u8(s37::ram::fs_mismatch_notice.addr, 0);
        put({5, 0, 0, 0, 0, 0, 2});
        put_u8(s37::ram::fs_custom_tags.addr + 16, 9);
        log_.take();
        clear_flags();
        press(on_a);
        if (c.mismatch) {
            char wait[48];
            std::snprintf(wait, sizeof wait, "wait(%d,96)", int32_t(s37::fn::slots_page_after_mismatch_notice.addr.vram));
            EXPECT_EQ(log_.take(), (std::vector<std::string>{wait}));
            EXPECT_EQ(u8(s37::ram::fs_mismatch_notice.addr), 1);
            EXPECT_EQ(u8(state_byte), 5);
            run(s37::fn::slots_page_after_mismatch_notice);
        }
        EXPECT_EQ(u8(s37::ram::fs_mismatch_notice.addr), 0);
        EXPECT_EQ(u8(state_byte), 2);
        EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 6);
        EXPECT_EQ(u32(flags_b), 0x3200u);
        EXPECT_EQ(u32(flags_a), 0x80400u);
    }
}

// A value assigned to the slot sets both its option bits; filling the last empty slot shows
// the notice and waits for it, any other assignment waits 10 frames.
TEST_F(SlotsPage, AssigningTheSelectedValueSetsBothOptionsAndFillingTheLastEmptySlotShowsTheNotice) {
    struct Case {
        const char* what;
        std::vector<uint8_t> slots;
        uint8_t cursor, pos, scroll;
        std::vector<uint8_t> after;
        bool notice;
    };
    const Case cases[] = {
        {"a filled slot", {0, 1, 2, 3, 4, 5}, 2, 1, 0, {0, 1, 20, 3, 4, 5}, false},
        {"an empty slot with another left", {21, 1, 21, 3, 4, 5}, 0, 3, 2, {14, 1, 21, 3, 4, 5}, false},
        {"the last empty slot", {0, 1, 2, 3, 21, 5}, 4, 5, 8, {0, 1, 2, 3, 0, 5}, true},
        {"the last empty slot emptied again", {0, 1, 2, 3, 21, 5}, 4, 0, 0, {0, 1, 2, 3, 21, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t i = 0; i < 6; i++) {
            put_u8(s37::ram::fs_slot_values.addr + i, c.slots[i]);
            put_u8(s37::ram::fs_slot_options.addr + i, 0x01);
        }
        put({4, 0, c.pos, c.scroll, 0, 0, c.cursor});
        clear_flags();
        log_.take();
        press(on_a);
        EXPECT_EQ(slots(), c.after);
        for (uint32_t i = 0; i < 6; i++) {
            EXPECT_EQ(u8(s37::ram::fs_slot_options.addr + i), i == c.cursor ? 0xC1 : 0x01) << i;
        }
        EXPECT_EQ(u32(flags_a), 0x04u);
        char sprite[32], wait[48];
        std::snprintf(sprite, sizeof sprite, "sprite(%d)", int32_t(s37::ram::full_notice_graphic));
        std::snprintf(wait, sizeof wait, "wait(%d,%d)",
                      int32_t((c.notice ? s37::fn::slots_page_wait_full_notice : s37::fn::slots_page_after_assign).addr.vram),
                      c.notice ? 3 : 10);
        EXPECT_EQ(log_.take(), (c.notice ? std::vector<std::string>{sprite, wait} : std::vector<std::string>{wait}));
    }
}

// The assign question's yes puts the highlighted entry (scroll + row + 1) into the custom slot
// under the cursor and takes it from any other custom slot; a cursor outside the four custom
// slots assigns nothing.
TEST_F(SlotsPage, ACustomEntryIsHeldByAtMostOneCustomSlot) {
    struct Case {
        std::vector<uint8_t> entries;
        uint8_t cursor, row, scroll;
        std::vector<uint8_t> after;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0, 0, 0, {1, 0, 0, 0}},
        {{1, 2, 3, 4}, 3, 4, 11, {1, 2, 3, 16}},
        {{5, 2, 5, 4}, 1, 1, 3, {0, 5, 0, 4}},
        {{7, 2, 3, 4}, 0, 2, 4, {7, 2, 3, 4}},
        {{1, 2, 3, 4}, 4, 0, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cursor));
        for (uint32_t j = 0; j < 4; j++) {
            put_u8(s37::ram::fs_custom_slot_entries.addr + j, c.entries[j]);
        }
        put_u8(s37::ram::fs_custom_slot_cursor.addr, c.cursor);
        put_u8(s37::ram::fs_yes_no.addr, 0);
        put({9, 0, 0, 0, c.row, c.scroll, 6});
        clear_flags();
        press(on_a);
        EXPECT_EQ(bytes(s37::ram::fs_custom_slot_entries.addr, 4), c.after);
        EXPECT_EQ(u8(state_byte), 7);
        EXPECT_EQ(u32(flags_a), 0x88000u);
    }
    // No keeps the entries and goes back to the list; the question starts on no, and D-left and
    // D-right answer yes and no.
    put_u8(s37::ram::fs_custom_slot_cursor.addr, 0);
    put({8, 0, 0, 0, 2, 0, 6});
    press(on_a);
    EXPECT_EQ(u8(s37::ram::fs_yes_no.addr), 1);
    press(on_a);
    EXPECT_EQ(u8(state_byte), 8);
    EXPECT_EQ(bytes(s37::ram::fs_custom_slot_entries.addr, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    put_u8(state_byte, 9);
    press(on_left);
    EXPECT_EQ(u8(s37::ram::fs_yes_no.addr), 0);
    press(on_right);
    EXPECT_EQ(u8(s37::ram::fs_yes_no.addr), 1);
}

// The custom-slot grid moves with all four directions in its own grid.
TEST_F(SlotsPage, TheCustomSlotCursorMovesInTheCustomSlotGrid) {
    put_u8(s37::ram::fs_custom_slot_cursor.addr, 0);
    put({7, 0, 0, 0, 0, 0, 6});
    press(on_up);
    EXPECT_EQ(u8(s37::ram::fs_custom_slot_cursor.addr), 3);
    press(on_right);
    EXPECT_EQ(u8(s37::ram::fs_custom_slot_cursor.addr), 0);
    press(on_down);
    press(on_down);
    press(on_left);
    EXPECT_EQ(u8(s37::ram::fs_custom_slot_cursor.addr), 1);
    EXPECT_EQ(new_sounds(), (std::vector<uint32_t>{257, 257, 257, 257, 257}));
}

// The full notice's wait ends only once the notice raises flag-B 0x800, which it clears.
TEST_F(SlotsPage, TheFullNoticeWaitEndsOnFlagB800) {
    put_u8(state_byte, 4);
    put_u32(flags_b, 0x400);
    run(s37::fn::slots_page_wait_full_notice);
    EXPECT_EQ(u8(state_byte), 4);
    put_u32(flags_b, 0xC00);
    run(s37::fn::slots_page_wait_full_notice);
    EXPECT_EQ(u8(state_byte), 3);
    EXPECT_EQ(u32(flags_b), 0x400u);
}

// The extra buttons switch the slot mode on the page in any sub-state but 0, while the custom
// question is not busy.
TEST_F(SlotsPage, TheExtraButtonsToggleTheSlotModeWhileNotBusy) {
    struct Case {
        uint8_t state, busy, mode, after;
        std::vector<uint32_t> sounds;
    };
    const Case cases[] = {
        {2, 0, 0, 1, {258}}, {4, 0, 1, 0, {258}}, {9, 0, 0, 1, {258}}, {0, 0, 0, 0, {}}, {5, 1, 0, 0, {}},
    };
    for (const Handler h : {&s37::fn::formation_setup_on_prev, &s37::fn::formation_setup_on_next}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(h->name + std::string(" in ") + std::to_string(c.state));
            put_u8(s37::ram::fs_custom_busy.addr, c.busy);
            put_u8(s37::ram::fs_slot_mode.addr, c.mode);
            on(*h, 1, c.state);
            EXPECT_EQ(u8(s37::ram::fs_slot_mode.addr), c.after);
            EXPECT_EQ(new_sounds(), c.sounds);
        }
    }
}

// The preview reads the side's own save area when the side keeps its data in its own slot
// (byte 0x8013100B + side is 1), else area 0.
TEST_F(SlotsPage, TheCustomPreviewReadsTheSidesOwnSaveAreaOnlyWhenItKeepsItsOwnSlot) {
    put_u8(side_byte, 1);
    put_u8(team0 + 4584 + 1, 9);
    for (const auto& [own, area] : {std::pair{1, 1}, std::pair{2, 0}, std::pair{0, 0}}) {
        SCOPED_TRACE(own);
        put_u8(us::engine::ram::special_team_selectors.addr + 1, static_cast<uint8_t>(own));
        put({8, 0, 0, 0, 0, 0, 6});
        log_.take();
        press(on_down);
        EXPECT_EQ(log_.take(), (std::vector<std::string>{"preview(" + std::to_string(area) + ",1)"}));
    }
}

} // namespace
