// The team set-up screen as a boot reaches it (group P loaded from the ROM): the entry road, the
// state the set-up takes, an exchange of rows 3 and 14 before a match through the panels and the
// two script callbacks, the role modes' pick that starts by itself, the reset's two confirmations,
// the page handlers and the shoulder remap, leaving, and the getters; then the same screen with a
// small sprite tree run by the front end's sprite interpreter: an exchange from its confirm to the
// settled cursors, the rows it dims, and a page turn from the shoulder button.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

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

constexpr uint32_t lineup = ram::lineups.addr, team0 = ram::team_records.addr;
constexpr uint32_t level1 = ram::menu_level_1.addr, level2 = ram::menu_level2.addr, level3 = ram::menu_level3.addr;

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
        put_u32(ram::setup_team_record.addr, team0);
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
        put_u8(us::screens::prematch::ram::prematch_entered.addr, entered);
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
        EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_in_flag.addr), 1);
        EXPECT_EQ(u8(ram::input_context.addr), 2);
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
    put_bytes(ram::input_lock_bytes, std::string(2, '\0'));
    // The page animation turns the pick cursor's page; then down to row 14.
    run(s36::fn::flip_list_page, 1);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 11);
    pads(pad_down);
    pads(pad_down);
    pads(pad_down);
    pads(pad_a);
    EXPECT_EQ(levels(), 5);
    EXPECT_EQ(bytes(ram::input_lock_bytes, 2), (std::vector<uint8_t>{1, 1}));
    run(s36::fn::perform_row_swap, 0, 0);
    run(s36::fn::end_row_swap, 0, 0);
    EXPECT_EQ(u8(lineup + 3), 54);
    EXPECT_EQ(u8(lineup + 14), 43);
    EXPECT_EQ(levels(), 3);
    put_bytes(ram::input_lock_bytes, std::string(2, '\0'));
    pads(pad_b);
    EXPECT_EQ(levels(), 2);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 22);
    pads(pad_a);
    EXPECT_EQ(levels(), 0);
    pads(pad_up);
    put_u8(ram::controller_use_bytes, 1);
    pads(pad_a);
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 0@" + std::to_string(frame), "successor 0@" + std::to_string(frame)}));
    EXPECT_EQ(bytes(team0 + 0xE43, 4), (std::vector<uint8_t>{2, 4, 6, 8}));
    EXPECT_EQ(auto_roles_.call_count(), 0u) << "a controlled side keeps the rows chosen on screen";
}

TEST_F(TeamSetupScreen, ASideNoControllerOperatesLeavesItsRolesToTheAutomaticChoice) {
    open();
    put_u8(ram::controller_use_bytes, 0);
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
    EXPECT_EQ(bytes(ram::input_lock_bytes, 2), (std::vector<uint8_t>{0, 0}))
        << "the locks released after the automatic confirm";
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
    EXPECT_EQ(u8(us::screens::prematch::ram::top_choice.addr), 3);
}

// The screen with its sprite tree run by the front end's own sprite interpreter. The program
// the set-up hands to its sprite task spawns one row background per list position on each page,
// the two cursors and three small director sprites standing in for the screen's animation
// scripts: one waits for an accepted exchange (flag-B 0x100), lets it show for three frames,
// calls the exchange and, a frame later, its end, then frees the input; one waits for a page
// slide (flag-B 0x800 or 0x1000), lets it show for a frame, turns the moving cursor's page and
// frees the input; one
// frees the input once a pick has started (flag-B 0x20).
class TeamSetupTree : public TeamSetupScreen {
protected:
    static constexpr uint32_t scripts = 0x80360000, parked = scripts + 0x800;
    static constexpr uint32_t lit = 0x8000 | 0x10;
    static constexpr uint32_t locks = ram::input_lock_bytes;

    TeamSetupTree()
        : as_(rdram, {{fn::cmd_spawn_child, "phw"}, {fn::cmd_call_routine, "pppw"}, {fn::cmd_goto_task_step, "pppw"},
                      {fn::cmd_wait_flag_b, "pppw"}, {fn::cmd_mask_flag_b, "pppw"}, {fn::cmd_yield, "ppp"},
                      {fn::cmd_jump, "pppw"}, {fn::cmd_end_command_script, ""}, {fn::cmd_end_motion_script, ""}}) {
        use_real_sprite_tasks(as_, road_);
        // Flag word B is the scripts' signal: the recorder passes every bit on to the kernel.
        recomp_func_t* set_b = kernel_build(fn::set_fe_flag_b);
        flags_b_.does([this, set_b](uint8_t* mem, recomp_context* c) {
            flags_b.push_back(static_cast<uint32_t>(c->r4));
            set_b(mem, c);
        });
        for (uint32_t k = 0; k < 24; k++) {
            put_u16(s36::ram::row_y_table.addr + 2 * k, static_cast<uint16_t>(40 + 12 * k));
        }
        // The cursor scripts: each ends at once.
        as_.emit(parked, fn::cmd_end_command_script);
        as_.emit(s36::ram::cursor_idle_script, fn::cmd_end_command_script);
        for (uint32_t k = 0; k < 4; k++) {
            put_u32(us::frontend::shared::ram::side_scripts_a + 4 * k, parked);
        }
        build_tree();
    }

    // A child's program: its init callback, then its update callback as the task's step.
    uint32_t child(uint32_t at, const us::routine_id& init, const us::routine_id& update) {
        at = as_.emit(at, fn::cmd_call_routine, {init.addr.vram});
        return as_.emit(at, fn::cmd_goto_task_step, {update.addr.vram});
    }
    uint32_t call(uint32_t at, const us::routine_id& id) { return as_.emit(at, fn::cmd_call_routine, {id.addr.vram}); }
    // Waits for any of `bits` in flag word B and takes them down again.
    uint32_t wait_b(uint32_t at, uint32_t bits) {
        at = as_.emit(at, fn::cmd_wait_flag_b, {bits});
        return as_.emit(at, fn::cmd_mask_flag_b, {~bits});
    }
    void build_tree() {
        const uint32_t row0 = scripts + 0x100, row1 = scripts + 0x140, cursor = scripts + 0x180;
        const uint32_t exchange = scripts + 0x200, page = scripts + 0x300, pick = scripts + 0x380;
        child(row0, s36::fn::list_background_init_0, s36::fn::list_background_update_0);
        child(row1, s36::fn::list_background_init_1, s36::fn::list_background_update_1);
        child(cursor, s36::fn::setup_cursor_init, s36::fn::setup_cursor_update);

        uint32_t at = wait_b(exchange, 0x100);
        for (int k = 0; k < 3; k++) {
            at = as_.emit(at, fn::cmd_yield);
        }
        at = call(at, s36::fn::perform_row_swap);
        at = as_.emit(at, fn::cmd_yield);
        at = call(at, s36::fn::end_row_swap);
        at = call(at, s36::fn::release_input_locks);
        as_.emit(at, fn::cmd_jump, {exchange});

        at = wait_b(page, 0x800 | 0x1000);
        at = as_.emit(at, fn::cmd_yield);
        at = call(at, s36::fn::turn_page_for_cursor);
        at = call(at, s36::fn::release_input_locks);
        as_.emit(at, fn::cmd_jump, {page});

        at = wait_b(pick, 0x20);
        at = call(at, s36::fn::release_input_locks);
        as_.emit(at, fn::cmd_jump, {pick});

        // The set-up's graphic: the tree's root program.
        as_.emit(s36::ram::team_setup_sprite_root, fn::cmd_jump, {scripts});
        at = scripts;
        for (uint16_t p = 0; p < 11; p++) {
            at = as_.emit(at, fn::cmd_spawn_child, {p, row0});
            at = as_.emit(at, fn::cmd_spawn_child, {p, row1});
        }
        for (uint16_t p = 0; p < 2; p++) {
            at = as_.emit(at, fn::cmd_spawn_child, {p, cursor});
        }
        for (uint32_t director : {exchange, page, pick}) {
            at = as_.emit(at, fn::cmd_spawn_child, {0, director});
        }
        const uint32_t idle = at;
        at = as_.emit(at, fn::cmd_yield);
        as_.emit(at, fn::cmd_jump, {idle});
    }

    // The sprites whose task steps at `update`, by their list position.
    std::vector<uint32_t> sprites_stepping(const us::routine_id& update) {
        std::vector<uint32_t> out(11, 0);
        for (int p = 0; p < 11; p++) {
            out[p] = sprite_stepping(update, p);
        }
        return out;
    }
    // Which rows of a page are lit (motion flags 0x8000 and 0x10 both set).
    std::vector<bool> lit_rows(const us::routine_id& update) {
        std::vector<bool> out;
        for (uint32_t s : sprites_stepping(update)) {
            EXPECT_NE(s, 0u) << "every list position has its row sprite";
            out.push_back(s != 0 && (u32(u32(s + 0x38) + 0x1C) & lit) == lit);
        }
        return out;
    }
    std::vector<bool> page0() { return lit_rows(s36::fn::list_background_update_0); }
    std::vector<bool> page1() { return lit_rows(s36::fn::list_background_update_1); }
    // The list cursor sprite's y.
    int16_t list_cursor_y() {
        const uint32_t s = sprites_stepping(s36::fn::setup_cursor_update)[0];
        return s == 0 ? int16_t{-1} : static_cast<int16_t>(u16(u32(s + 0x38) + 0x18));
    }
    // Into the list on the change-players item, the list cursor on `row` of page 0.
    void to_row(int row) {
        open();
        pads(pad_down);
        pads(pad_a);
        for (int k = 0; k <= row; k++) {
            pads(pad_down);
        }
        ASSERT_EQ(levels(), 3);
        ASSERT_EQ(u8(s36::ram::list_cursor.addr), row);
    }

    us_test::ScriptAssembler as_;
};

TEST_F(TeamSetupTree, AnExchangeOnOnePageDimsItsOtherRowsSwapsAndSettlesBothCursorsOnTheFirstRow) {
    to_row(3);
    const std::vector<bool> all(11, true);
    EXPECT_EQ(page0(), all);
    EXPECT_EQ(page1(), all);
    pads(pad_a);
    EXPECT_EQ(levels(), 4);
    idle(2);
    EXPECT_EQ(bytes(locks, 2), (std::vector<uint8_t>{0, 0})) << "the pick's script frees the input";
    pads(pad_down);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 5);
    pads(pad_a);
    EXPECT_EQ(levels(), 5);
    idle(1);
    // While the exchange shows, only rows 3 and 5 of page 0 stay lit; page 1 is untouched.
    std::vector<bool> dimmed(11, false);
    dimmed[3] = dimmed[5] = true;
    EXPECT_EQ(page0(), dimmed);
    EXPECT_EQ(page1(), all);
    EXPECT_EQ(u8(lineup + 3), 43) << "the line-up changes only when the script calls the exchange";
    EXPECT_EQ(bytes(locks, 2), (std::vector<uint8_t>{1, 1}));
    idle(8);
    EXPECT_EQ(u8(lineup + 3), 45);
    EXPECT_EQ(u8(lineup + 5), 43);
    EXPECT_EQ(levels(), 3) << "back on the first row";
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 3);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 3) << "the pick cursor settles on the list cursor's row";
    EXPECT_EQ(u8(s36::ram::pick_page.addr), 0);
    EXPECT_EQ(u8(s36::ram::cursor_anim_bits.addr), 0) << "both cursors and the exchange's end have settled";
    EXPECT_EQ(u8(s36::ram::page_anim_pending.addr), 0);
    EXPECT_EQ(bytes(locks, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(list_cursor_y(), 40 + 12 * 3);
    EXPECT_EQ(page0(), all) << "every row is lit again";
    // The input is free again: the list cursor moves on.
    pads(pad_down);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 4);
}

TEST_F(TeamSetupTree, AnExchangeWhosePickIsOnTheOtherPageDimsOnlyThatPage) {
    to_row(3);
    pads(pad_a);
    idle(2);
    // The page slide the shoulder button asks for turns the pick cursor's page.
    pads(pad_r);
    idle(2);
    EXPECT_EQ(u8(s36::ram::pick_page.addr), 1);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 11);
    EXPECT_EQ(u8(s36::ram::list_page.addr), 0);
    pads(pad_down);
    pads(pad_down);
    pads(pad_down);
    EXPECT_EQ(u8(s36::ram::pick_cursor.addr), 14);
    pads(pad_a);
    EXPECT_EQ(levels(), 5);
    idle(1);
    std::vector<bool> page1_lit(11, false);
    page1_lit[14 - 11] = true;
    EXPECT_EQ(page1(), page1_lit) << "the list cursor's row is not on this page";
    EXPECT_EQ(page0(), std::vector<bool>(11, true)) << "the other page is untouched";
}

TEST_F(TeamSetupTree, TheShoulderButtonTurnsThePageWhenTheSlideReachesItsCallback) {
    to_row(2);
    EXPECT_EQ(list_cursor_y(), 40 + 12 * 2);
    flags_b.clear();
    pads(pad_r);
    EXPECT_EQ(flags_b, (std::vector<uint32_t>{0x800}));
    EXPECT_EQ(u8(s36::ram::page_button.addr), 2);
    EXPECT_EQ(bytes(locks, 2), (std::vector<uint8_t>{1, 1}));
    idle(2);
    // Page 0 becomes 1 with the cursor on item 23, then one step down onto the page's first row.
    EXPECT_EQ(u8(s36::ram::list_page.addr), 1);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 11);
    EXPECT_EQ(bytes(locks, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(levels(), 3);
    EXPECT_EQ(list_cursor_y(), 40) << "the cursor on the page's first position";
    // And back with L.
    pads(pad_l);
    idle(2);
    EXPECT_EQ(u8(s36::ram::list_page.addr), 0);
    EXPECT_EQ(u8(s36::ram::list_cursor.addr), 0);
}

} // namespace
