// The formation set-up screen's options, value, viewer and reset pages, their handlers run one
// at a time: the options page's grid and toggles, the value page's store and cancel, the
// viewer's list and variant wrap, the reset page's items, question and input locks, and the two
// reset actions against the team's preset.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "setup_screen_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"

namespace {

namespace fn = us_test::fn;
namespace s37 = us::screens::s37;

class SetupPages : public us_test::SetupScreenTest {
protected:
    static constexpr uint32_t reset_choice = us::screens::s32::ram::defaults_choice.addr,
                              yes_no = us::frontend::shared::ram::menu_cursor.addr,
                              locks = us::frontend::ram::input_lock_bytes;
    // Top-menu item `item` chosen with A.
    void choose(uint8_t item) {
        put_u8(top_active, 1);
        put_u8(top_choice, item);
        run(s37::fn::func_802C0A00_ovl_41E3E0, 0u, 0u);
    }
};

// The options page opens with the empty slots disabled: with all six empty the cursor stays on
// the done item; the toggles switch a filled slot's bits and never act on the done item.
TEST_F(SetupPages, TheOptionsPageTogglesOnlyFilledSlots) {
    put_slots({21, 4, 21, 21, 6, 21});
    put_u8(s37::ram::fs_slot_cursor.addr, 6);
    choose(2);
    EXPECT_EQ(u8(page_byte), 2);
    EXPECT_EQ(u8(state_byte), 2);
    EXPECT_EQ(bytes(s37::ram::fs_slot_options.addr, 6), (std::vector<uint8_t>{0xC0, 0, 0xC0, 0xC0, 0, 0xC0}));
    run(s37::fn::toggle_slot_option_a, 0u, 0u);
    EXPECT_EQ(u8(s37::ram::fs_slot_options.addr + 1), 0) << "not on the done item";
    on(s37::fn::options_page_on_down, 2, 2);
    EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 1) << "empty slot 0 is skipped";
    EXPECT_EQ(u8(state_byte), 3);
    run(s37::fn::toggle_slot_option_a, 0u, 0u);
    run(s37::fn::toggle_slot_option_b, 0u, 0u);
    run(s37::fn::toggle_slot_option_a, 0u, 0u);
    EXPECT_EQ(u8(s37::ram::fs_slot_options.addr + 1), 0x80);
    on(s37::fn::options_page_on_down, 2, 3);
    EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 4);
    on(s37::fn::options_page_on_a, 2, 3);
    EXPECT_EQ(u8(state_byte), 3) << "A acts only on the done item";
    on(s37::fn::options_page_on_down, 2, 3);
    EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 6);
    EXPECT_EQ(u8(state_byte), 2);
    clear_flags();
    new_sounds();
    on(s37::fn::options_page_on_a, 2, 2);
    EXPECT_EQ(u8(state_byte), 0);
    EXPECT_EQ(u8(top_active), 1);
    EXPECT_EQ(u32(flags_b), 1u);
    EXPECT_EQ(new_sounds(), (std::vector<uint32_t>{256}));

    put_slots({21, 21, 21, 21, 21, 21});
    choose(2);
    EXPECT_EQ(u8(s37::ram::all_slots_empty.addr), 1);
    on(s37::fn::options_page_on_down, 2, 2);
    on(s37::fn::options_page_on_up, 2, 2);
    EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 6);
    EXPECT_EQ(u8(state_byte), 2);
}

// B in the options page's slot state returns to the done item.
TEST_F(SetupPages, BOnAnOptionsSlotReturnsToTheDoneItem) {
    put_u8(s37::ram::fs_slot_cursor.addr, 3);
    clear_flags();
    on(s37::fn::options_page_on_b, 2, 3);
    EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 6);
    EXPECT_EQ(u8(state_byte), 2);
    EXPECT_EQ(u32(flags_a), 0x500u);
}

// The value page stores its cursor with A; B leaves without storing, the cursor kept.
TEST_F(SetupPages, TheValuePageStoresOnAAndKeepsTheCursorOnB) {
    put_ring_grid(s37::ram::value_grid, 3);
    put_u8(s37::ram::fs_page3_value.addr, 0);
    put_u8(s37::ram::fs_page3_cursor.addr, 0);
    choose(3);
    EXPECT_EQ(u8(small_page), 1);
    EXPECT_EQ(u8(state_byte), 1);
    on(s37::fn::value_page_on_down, 3, 1);
    on(s37::fn::value_page_on_down, 3, 1);
    EXPECT_EQ(u8(s37::ram::fs_page3_cursor.addr), 2);
    clear_flags();
    new_sounds();
    on(s37::fn::value_page_on_b, 3, 1);
    EXPECT_EQ(u8(s37::ram::fs_page3_value.addr), 0);
    EXPECT_EQ(u8(s37::ram::fs_page3_cursor.addr), 2);
    EXPECT_EQ(u8(small_page), 0);
    EXPECT_EQ(u8(state_byte), 0);
    EXPECT_EQ(u32(flags_b), 1u);
    EXPECT_TRUE(new_sounds().empty());
    choose(3);
    on(s37::fn::value_page_on_up, 3, 1);
    on(s37::fn::value_page_on_a, 3, 1);
    EXPECT_EQ(u8(s37::ram::fs_page3_value.addr), 1);
    EXPECT_EQ(u8(top_active), 1);
}

// The viewer's list: row 0-4 over scroll 0-17; the detail's variant wraps by the entry's count
// (the byte at the word 0x803FA540 + entry).
TEST_F(SetupPages, TheViewerWalksItsListAndWrapsTheVariants) {
    constexpr uint32_t counts = 0x80310000;
    put_u32(s37::ram::viewer_variant_counts.addr, counts);
    for (uint32_t k = 0; k < 22; k++) {
        put_u8(s37::ram::viewer_list.addr + k, static_cast<uint8_t>(21 - k));
        put_u8(counts + k, static_cast<uint8_t>(k % 4 + 1));
    }
    choose(4);
    EXPECT_EQ(u8(state_byte), 1);
    for (int i = 0; i < 30; i++) {
        on(s37::fn::viewer_page_on_down, 4, 1);
    }
    EXPECT_EQ(u8(s37::ram::fs_viewer_cursor.addr), 4);
    EXPECT_EQ(u8(s37::ram::fs_viewer_scroll.addr), 17);
    new_sounds();
    on(s37::fn::viewer_page_on_down, 4, 1);
    EXPECT_TRUE(new_sounds().empty()) << "past the end nothing moves";
    on(s37::fn::viewer_page_on_up, 4, 1);
    EXPECT_EQ(u8(s37::ram::fs_viewer_cursor.addr), 3);
    // The highlighted entry is list[17 + 3] = 1, with 2 variants.
    on(s37::fn::viewer_page_on_a, 4, 1);
    EXPECT_EQ(u8(state_byte), 3);
    EXPECT_EQ(u8(s37::ram::fs_viewer_variant.addr), 0);
    on(s37::fn::viewer_page_on_up, 4, 3);
    EXPECT_EQ(u8(s37::ram::fs_viewer_cursor.addr), 3) << "the detail ignores the D-pad";
    std::vector<int> seen;
    for (const us::routine_id* h : {&s37::fn::formation_setup_on_prev, &s37::fn::formation_setup_on_prev,
                                    &s37::fn::formation_setup_on_next, &s37::fn::formation_setup_on_next,
                                    &s37::fn::formation_setup_on_next}) {
        on(*h, 4, 3);
        seen.push_back(u8(s37::ram::fs_viewer_variant.addr));
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0, 1}));
    on(s37::fn::formation_setup_on_next, 4, 1);
    EXPECT_EQ(u8(s37::ram::fs_viewer_variant.addr), 1) << "the list ignores the extra buttons";
    on(s37::fn::viewer_page_on_b, 4, 3);
    EXPECT_EQ(u8(state_byte), 1);
    on(s37::fn::viewer_page_on_b, 4, 1);
    EXPECT_EQ(u8(state_byte), 0);
    EXPECT_EQ(u8(small_page), 0);
}

// The reset page: a choice left past its three items starts on 0; item 0 leaves with both
// sides' input locked; the question starts on no and no only returns to the list.
TEST_F(SetupPages, TheResetPageLeavesWithBothInputsLockedAndAsksBeforeResetting) {
    put_ring_grid(s37::ram::reset_grid, 3);
    put_ring_grid(::us::frontend::shared::ram::menu_grid_851, 2);
    put_u8(reset_choice, 7);
    choose(5);
    EXPECT_EQ(u8(reset_choice), 0);
    EXPECT_EQ(u8(state_byte), 1);
    put_u8(reset_choice, 2);
    choose(5);
    EXPECT_EQ(u8(reset_choice), 2) << "a choice in range is kept";
    support::CallLog log;
    log.add_with_args(fn::reset_team_pair_bytes_and_notify, "preset", 2);
    on(s37::fn::reset_page_on_a, 5, 1);
    EXPECT_EQ(u8(state_byte), 3);
    EXPECT_EQ(u8(yes_no), 1);
    on(s37::fn::reset_page_on_a, 5, 3);
    EXPECT_EQ(u8(state_byte), 1);
    EXPECT_TRUE(log.take().empty()) << "no resets nothing";
    on(s37::fn::reset_page_on_up, 5, 1);
    EXPECT_EQ(u8(reset_choice), 1);
    on(s37::fn::reset_page_on_b, 5, 1);
    EXPECT_EQ(u8(reset_choice), 0);
    put_u16(locks, 0);
    clear_flags();
    on(s37::fn::reset_page_on_a, 5, 1);
    EXPECT_EQ(bytes(locks, 2), (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(u8(state_byte), 0);
    EXPECT_EQ(u8(small_page), 0);
    EXPECT_EQ(u8(top_active), 1);
    EXPECT_EQ(u32(flags_b), 1u);
    // The question's cursor moves left and right in the shared yes/no grid.
    put_u8(yes_no, 1);
    on(s37::fn::reset_page_on_left, 5, 3);
    EXPECT_EQ(u8(yes_no), 0);
    on(s37::fn::reset_page_on_right, 5, 1);
    EXPECT_EQ(u8(yes_no), 0) << "only in the question";
}

// The two resets against the team's preset 2 (written by the test at the strategy set table):
// item 1 keeps the working mode, value and option bits and writes them to the record; item 2
// takes the record's cleared mode and value and the stored custom slots back.
TEST_F(SetupPages, TheResetsTakeThePresetSlotsKeepingOrDroppingTheRest) {
    constexpr uint32_t preset = 0x80310100;
    constexpr uint32_t team_id = 3;
    put_u8(team0, team_id);
    put_u32(us::frontend::ram::strategy_set_table + 20 * team_id + 4 * 2, preset);
    put_bytes(preset, std::string{char(0x45), char(0x81), char(0x02), char(0xD0), char(0x15), char(0x07)});
    put_bytes(team0 + 0xE01, std::string{char(1), char(2), char(9), char(9), char(9), char(9), char(9), char(9),
                                         char(0), char(0), char(0), char(0), char(0), char(0), char(3), char(4),
                                         char(5), char(6)});
    const std::vector<uint8_t> preset_slots = {0x05, 0x01, 0x02, 0x10, 0x15, 0x07},
                               preset_options = {0x40, 0x80, 0x00, 0xC0, 0x00, 0x00};
    struct Case {
        uint8_t item;
        uint32_t flag;
        std::vector<uint8_t> mode_value, options, custom;
    };
    const Case cases[] = {
        {1, 0x1, {1, 5}, {0x40, 0x00, 0xC0, 0x80, 0x40, 0x00}, {9, 9, 9, 9}},
        {2, 0x3, {0, 0}, preset_options, {3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.item));
        put_u8(s37::ram::fs_slot_mode.addr, 1);
        put_u8(s37::ram::fs_page3_value.addr, 5);
        put_bytes(s37::ram::fs_slot_options.addr, std::string{char(0x40), char(0x00), char(0xC0), char(0x80), char(0x40), char(0x00)});
        put_bytes(s37::ram::fs_custom_slot_entries.addr, std::string(4, char(9)));
        put_u8(reset_choice, c.item);
        put_u8(yes_no, 0);
        clear_flags();
        on(s37::fn::reset_page_on_a, 5, 3);
        EXPECT_EQ(u8(state_byte), 1);
        EXPECT_EQ(u32(flags_a), c.flag);
        EXPECT_EQ(bytes(team0 + 0xE03, 6), preset_slots);
        EXPECT_EQ(bytes(team0 + 0xE01, 2), c.item == 1 ? c.mode_value : (std::vector<uint8_t>{0, 0}));
        EXPECT_EQ(bytes(team0 + 0xE09, 6), c.item == 1 ? c.options : preset_options);
        EXPECT_EQ(slots(), preset_slots);
        EXPECT_EQ(bytes(s37::ram::fs_saved_slot_values.addr, 6), preset_slots);
        EXPECT_EQ(bytes(s37::ram::fs_slot_options.addr, 6), c.options);
        EXPECT_EQ((std::vector<uint8_t>{u8(s37::ram::fs_slot_mode.addr), u8(s37::ram::fs_page3_value.addr)}), c.mode_value);
        EXPECT_EQ(bytes(s37::ram::fs_custom_slot_entries.addr, 4), c.custom);
    }
}

// The top menu: item 2 is disabled while the slot mode flag is set; B moves the cursor to the
// leave item; an item past 5 only plays the sound; D-left and D-right reach the last page's
// handlers, which act in none of their sub-states while the top menu is up, and a page byte
// outside 1-5 reaches no handler.
TEST_F(SetupPages, TheTopMenuSkipsItem2InSlotModeAndBOnlyMovesToLeave) {
    constexpr uint32_t global_grid = us::ram::menu_grid.addr;
    for (const uint8_t mode : {0, 1}) {
        put_u8(s37::ram::fs_slot_mode.addr, mode);
        run(s37::fn::load_top_menu_grid);
        EXPECT_EQ(u8(global_grid + 5 * 2), mode == 1 ? 0 : 1) << int(mode);
        EXPECT_EQ(u8(global_grid + 5 * 3), 1);
        put_u8(top_choice, 1);
        put_u8(top_active, 1);
        put_u8(state_byte, 0);
        run(s37::fn::formation_setup_on_down, 0u, 0u);
        EXPECT_EQ(u8(top_choice), mode == 1 ? 3 : 2);
    }
    put_u8(top_choice, 4);
    run(s37::fn::formation_setup_on_b, 0u, 0u);
    EXPECT_EQ(u8(top_choice), 0);
    EXPECT_EQ(u8(top_active), 1);
    new_sounds();
    put_u8(page_byte, 3);
    choose(6);
    EXPECT_EQ(new_sounds(), (std::vector<uint32_t>{256}));
    EXPECT_EQ(u8(page_byte), 3);
    EXPECT_EQ(u8(top_active), 1);
    put_u32(s37::ram::page_left_handlers.addr + 4, s37::fn::func_802C1D24_ovl_41E3E0.addr.vram);
    put_u32(s37::ram::page_right_handlers.addr + 4, s37::fn::func_802C1ECC_ovl_41E3E0.addr.vram);
    put_u32(s37::ram::page_left_handlers.addr + 20, s37::fn::reset_page_on_left.addr.vram);
    put_u32(s37::ram::page_right_handlers.addr + 20, s37::fn::reset_page_on_right.addr.vram);
    put_u8(s37::ram::fs_swap_mode.addr, 0);
    for (const uint8_t p : {1, 5, 0, 7, 200}) {
        SCOPED_TRACE(int(p));
        put_u8(page_byte, p);
        put_u8(state_byte, 0);
        run(s37::fn::formation_setup_on_right, 0u, 0u);
        run(s37::fn::formation_setup_on_left, 0u, 0u);
        EXPECT_EQ(u8(s37::ram::fs_swap_mode.addr), 0);
        EXPECT_TRUE(new_sounds().empty());
    }
}

} // namespace
