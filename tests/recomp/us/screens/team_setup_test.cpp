// The team set-up screen as a boot reaches it (group P loaded from the ROM): the entry road, the
// state the set-up takes, an exchange of rows 3 and 14 before a match through the panels and the
// two script callbacks, the role modes' pick that starts by itself, the reset's two confirmations,
// the page handlers and the shoulder remap, leaving, and the getters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s36 = us_test::s36;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_l;
using us_test::pad_left;
using us_test::pad_r;
using us_test::pad_up;
using us_test::pad_z;

constexpr uint32_t lineup = 0x801308B7, team0 = 0x801A80CC;
constexpr uint32_t level1 = 0x80130831, level2 = 0x80130832, level3 = 0x80130833;

class TeamSetupScreen : public us_test::PrematchHarness {
protected:
    TeamSetupScreen() {
        const us::routine_id none = s36::fn::team_setup_no_input_1;
        put_handlers(s36::section, s36::ram::team_setup_handlers.addr,
                     {s36::fn::func_802CEFF8_ovl_40F7D0, s36::fn::team_setup_on_back, s36::fn::team_setup_on_up,
                      s36::fn::team_setup_on_down, s36::fn::team_setup_on_left, s36::fn::team_setup_on_right,
                      s36::fn::team_setup_on_page_a, none, s36::fn::team_setup_on_page_b, s36::fn::toggle_column_mode_a,
                      s36::fn::toggle_column_mode_b, s36::fn::team_setup_no_input_2, s36::fn::team_setup_no_input_3,
                      s36::fn::cycle_view_setting, none});
        // Rows run down each page; item 22 parks page 0 (rows 0-10), item 23 page 1 (11-21).
        std::vector<uint8_t> grid;
        for (uint8_t k = 0; k < 24; k++) {
            const bool page1 = k >= 11 && k != 22;
            const uint8_t first = page1 ? 11 : 0, last = page1 ? 21 : 10, park = page1 ? 23 : 22;
            uint8_t up = k == first ? park : static_cast<uint8_t>(k - 1),
                    down = k == last ? park : static_cast<uint8_t>(k + 1);
            if (k >= 22) {
                up = last;
                down = first;
            }
            grid.insert(grid.end(), {1, up, down, k, k});
        }
        put_section_bytes(s36::section, s36::ram::setup_menu_grid, grid);
        load_p();
        flags_b_.does([this](uint8_t*, recomp_context* c) { flags_b.push_back(static_cast<uint32_t>(c->r4)); });
        can_take_role_.returns(1);
        put_u32(0x8013091C, team0);
        put_bytes(team0 + 0xE43, std::string("\x02\x04\x06\x08", 4));
        put_u8(team0 + 0xE48, 9);
        for (uint32_t r = 0; r < 22; r++) {
            put_u8(lineup + r, static_cast<uint8_t>(40 + r));
        }
    }
    void open() {
        enter(s36::fn::enter_team_setup, 0, 0);
        run_until(s36::fn::team_setup_frame);
        events.clear();
        flags_b.clear();
    }
    uint8_t levels() { return u8(level1); }

    std::vector<uint32_t> flags_b;
    support::RoutineStub flags_b_{fn::set_fe_flag_b};
    support::RoutineStub save_roles_{fn::save_role_players};
    support::RoutineStub note_screen_{fn::note_substitution_screen};
    support::RoutineStub auto_roles_{fn::restore_role_slots};
    support::RoutineStub marker_{fn::select_edit_team_set};
    support::RoutineStub attributes_{fn::get_lineup_player_attribute};
    support::RoutineStub marks_{fn::test_player_attr7_bit_4};
    support::RoutineStub can_take_role_{fn::test_player_attr_chain_short};
    support::RoutineStub subs_{fn::clamp_team_value_by_attr7_current_side};
    support::RoutineStub files_{fn::queue_frame_entry_1be4e0};
    support::RoutineStub order_{fn::copy_team_order_to_lineup};
    support::RoutineStub set_aside_{fn::reapply_set_aside};
    support::RoutineStub starters_on_{fn::clear_side_flag61_bit1};
};

TEST_F(TeamSetupScreen, TheEntryBuildsPlatesUnlessThePrematchByteIsSetAndTheSetUpTakesTheRoles) {
    for (const uint8_t entered : {0, 1}) {
        SCOPED_TRACE(entered);
        put_u8(0x80131043, entered);
        note_calls(files_, "files 4e0");
        enter(s36::fn::enter_team_setup, 0, 0);
        idle(2);
        if (entered == 1) {
            EXPECT_EQ(events, (std::vector<std::string>{"files 4e0@1"}));
        } else {
            EXPECT_EQ(events, std::vector<std::string>{}) << "6 frames first";
        }
        run_until(s36::fn::team_setup_frame);
        EXPECT_EQ(bytes(s36::ram::role_rows.addr, 4), (std::vector<uint8_t>{2, 4, 6, 8}));
        EXPECT_EQ(u8(s36::ram::extra_role_row_default.addr), 9);
        EXPECT_EQ(u8(s36::ram::subs_left.addr), 3) << "before a match";
        EXPECT_EQ(u8(s36::ram::list_cursor.addr), 22);
        EXPECT_EQ(u8(0x80130B4A), 1);
        EXPECT_EQ(u8(0x80130880), 2);
        close();
    }
    put_u8(in_progress, 1);
    subs_.returns(1);
    open();
    EXPECT_EQ(u8(s36::ram::subs_left.addr), 1) << "in a match: the substitutions still allowed";
}

TEST_F(TeamSetupScreen, BeforeAMatchRows3And14ExchangeThroughBothCursorsAndTheScriptCallbacks) {
    open();
    for (const uint16_t pad : {pad_down, pad_a, pad_down, pad_down, pad_down, pad_down}) {
        pads(pad);
    }
    EXPECT_EQ(levels(), 3);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 3);
    pads(pad_a);
    EXPECT_EQ(levels(), 4);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 4) << "the pick starts one below the first row";
    // The exchange animation's scripts release the input locks.
    put_bytes(0x80130868, std::string(2, '\0'));
    // The page animation turns the pick cursor's page; then down to row 14.
    run(s36::fn::flip_list_page, 1);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 11);
    pads(pad_down);
    pads(pad_down);
    pads(pad_down);
    pads(pad_a);
    EXPECT_EQ(levels(), 5);
    EXPECT_EQ(bytes(0x80130868, 2), (std::vector<uint8_t>{1, 1}));
    run(s36::fn::perform_row_swap, 0, 0);
    run(s36::fn::end_row_swap, 0, 0);
    EXPECT_EQ(u8(lineup + 3), 54);
    EXPECT_EQ(u8(lineup + 14), 43);
    EXPECT_EQ(levels(), 3);
    put_bytes(0x80130868, std::string(2, '\0'));
    pads(pad_b);
    EXPECT_EQ(levels(), 2);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 22);
    pads(pad_a);
    EXPECT_EQ(levels(), 0);
    pads(pad_up);
    put_u8(0x80130AAA, 1);
    pads(pad_a);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(bytes(team0 + 0xE43, 4), (std::vector<uint8_t>{2, 4, 6, 8}));
    EXPECT_EQ(auto_roles_.call_count(), 0u) << "a controlled side keeps the rows chosen on screen";
}

TEST_F(TeamSetupScreen, ASideNoControllerOperatesLeavesItsRolesToTheAutomaticChoice) {
    open();
    put_u8(0x80130AAA, 0);
    put_bytes(s36::ram::role_rows.addr, std::string("\x07\x07\x07\x07", 4));
    pads(pad_a);
    EXPECT_EQ(auto_roles_.call_count(), 1u);
    EXPECT_EQ(bytes(team0 + 0xE43, 4), (std::vector<uint8_t>{2, 4, 6, 8})) << "the rows chosen on screen are not written";
    EXPECT_EQ(events.front(), "exit 0@" + std::to_string(frame));
}

TEST_F(TeamSetupScreen, LeavingWithAMarkedRowZeroPlayerShowsTheNotice) {
    marks_.returns(1);
    open();
    pads(pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"sprites 802D6860@" + std::to_string(frame)}));
    EXPECT_EQ(levels(), 0);
}

TEST_F(TeamSetupScreen, TheExtraRoleFromPage1ReturnsToPage0BeforeItsOwnFlag) {
    open();
    put_u8(s36::ram::list_page.addr, 1);
    put_u8(s36::ram::top_item.addr, 3);
    pads(pad_a);
    EXPECT_EQ(flags_b, (std::vector<uint32_t>{0x4, 0x1000, 0x4000}));
    EXPECT_EQ(u8(s36::ram::list_page.addr), 0);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 22);
    EXPECT_EQ(levels(), 2);
    EXPECT_EQ(u8(level2), 3);
    // Down lands on the holder, and the pick starts in the next frame by itself.
    pads(pad_down);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 9);
    EXPECT_EQ(levels(), 3);
    pads(0);
    EXPECT_EQ(levels(), 4);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 0) << "the pick starts from no row, one step on";
    EXPECT_EQ(bytes(0x80130868, 2), (std::vector<uint8_t>{0, 0})) << "the locks released after the automatic confirm";
    pads(pad_down);
    pads(pad_a);
    EXPECT_EQ(u8(s36::ram::extra_role_row.addr), 1);
    EXPECT_EQ(levels(), 2);
    EXPECT_EQ(u8(team0 + 0xE48), 1) << "the extra role's row is written live";
}

TEST_F(TeamSetupScreen, AResetNeedsTwoConfirmsWithTheAnswerOnYes) {
    open();
    put_u8(s36::ram::top_item.addr, 4);
    pads(pad_a);
    EXPECT_EQ(levels(), 1);
    pads(pad_down);
    EXPECT_EQ(u8(s36::ram::sub_item.addr), 1);
    put_u8(s36::ram::confirm_no.addr, 1);
    for (const uint16_t pad : {pad_a, pad_a}) {
        pads(pad);
    }
    EXPECT_EQ(u8(s36::ram::confirm_open.addr), 0);
    EXPECT_EQ(order_.call_count(), 0u) << "answered No: nothing reset";
    pads(pad_a);
    pads(pad_left);
    EXPECT_EQ(u8(s36::ram::confirm_no.addr), 0);
    pads(pad_a);
    ASSERT_EQ(order_.call_count(), 1u) << "the squad order becomes the line-up";
    EXPECT_EQ(order_.calls()[0].arg(0), 0u);
    EXPECT_EQ(u8(s36::ram::confirm_no.addr), 1) << "the answer returns to No";
    EXPECT_EQ(u32(ram::fe_flags_a.addr) & 0x4, 0x4u);
}

TEST_F(TeamSetupScreen, PageHandlersActOnlyWithoutARoleOrResetAndZActsAsRInAMatch) {
    for (const uint8_t mode : {2, 3, 4}) {
        open();
        put_u8(level2, mode);
        pads(pad_l);
        EXPECT_EQ(u8(s36::ram::page_button.addr), 0) << int{mode};
        close();
    }
    open();
    pads(pad_z);
    EXPECT_EQ(u8(s36::ram::page_button.addr), 0) << "outside a match Z reaches its own handler";
    put_u8(in_progress, 1);
    pads(pad_z);
    EXPECT_EQ(u8(s36::ram::page_button.addr), 2);
    EXPECT_EQ(u8(s36::ram::list_page.addr), 1);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 23);
}

TEST_F(TeamSetupScreen, TheGettersAnswerWithTheCursorsAndPublishTheTopItem) {
    put_u8(s36::ram::list_cursor.addr, 0xFF);
    put_u8(s36::ram::pick_cursor.addr, 14);
    put_u8(s36::ram::top_item.addr, 3);
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_first_lineup_cursor)), -1);
    EXPECT_EQ(run(fn::get_second_lineup_cursor), 14u);
    EXPECT_EQ(run(fn::get_lineup_menu_choice), 3u);
    EXPECT_EQ(u8(0x80130853), 3);
}

} // namespace
