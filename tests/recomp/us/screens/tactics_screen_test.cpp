// The tactics screen as a boot reaches it (group P loaded from the ROM), for side 1: the save
// page's question through its states and waits by save slot, pak status, used slot and answer;
// the load page's; the repair dialog's items, wraps and two confirmations; the top menu's B and
// leave; the slot cursor's ends; the menu levels left by another screen; and a handler word that
// names no routine.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pak_test.hpp"
#include "prematch_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/save_image.hpp"

namespace {

namespace fn = us_test::fn;
namespace s35 = us_test::s35;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_left;
using us_test::pad_right;
using us_test::pad_up;

constexpr uint32_t side = 1, chosen_slot = 2;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, page_byte = us::frontend::ram::menu_level2.addr,
                   top_choice = us::screens::prematch::ram::top_choice.addr;
constexpr uint32_t own_slot_flags = us::engine::ram::special_team_selectors.addr,
                   last_pak_status = us::frontend::shared::ram::option_image_value.addr,
                   repair_result = us::frontend::shared::ram::notice_byte.addr;
constexpr uint32_t dialog_item = us::frontend::shared::ram::option_value_46.addr,
                   dialog_answer = us::frontend::shared::ram::option_value_47.addr;
constexpr uint32_t team1 = 0x801A92B4, team_bytes = 4584;
// Save item 10: 8 plans of 90 bytes per save slot, and the slot's checksum word.
constexpr uint32_t plans0 = 0x8016E8A0, slot_bytes = 0x7900, plan_bytes = 90, plans = 8;
constexpr uint32_t checksum0 = 0x80168D00;

using Runs = std::vector<std::pair<int, int>>; // (state, frames it was seen after a frame)

class TacticsScreen : public us_test::PrematchHarness {
protected:
    TacticsScreen() {
        put_handlers(s35::section, s35::ram::tactics_input_handlers.addr,
                     {s35::fn::tactics_on_a, s35::fn::tactics_on_b, s35::fn::tactics_on_up, s35::fn::tactics_on_down,
                      s35::fn::tactics_yes_no_left, s35::fn::tactics_yes_no_right});
        put_handlers(s35::section, s35::ram::page_a_handlers.addr,
                     {s35::fn::func_802C08F0_ovl_404940, s35::fn::load_page_on_a});
        put_handlers(s35::section, s35::ram::page_b_handlers.addr, {s35::fn::page_on_b_1, s35::fn::page_on_b_2});
        put_handlers(s35::section, s35::ram::page_up_handlers.addr,
                     {s35::fn::tactics_slot_prev_1, s35::fn::tactics_slot_prev_2});
        put_handlers(s35::section, s35::ram::page_down_handlers.addr,
                     {s35::fn::tactics_slot_next_1, s35::fn::tactics_slot_next_2});
        // Leave, save page, load page one above the other, wrapping.
        put_grid(
            s35::section, s35::ram::tactics_menu_grid, 3, [](uint8_t k) { return (k + 2) % 3; },
            [](uint8_t k) { return (k + 1) % 3; });
        load_p();
        // The front-end library's yes/no grid: yes left of no.
        put_bytes(::us::frontend::shared::ram::menu_grid_851, std::string("\x01\x00\x00\x00\x01\x01\x01\x01\x00\x01", 10));
        put_u8(side_byte, side);
        for (uint32_t i = 0; i < team_bytes; i++) {
            put_u8(team1 + i, static_cast<uint8_t>(i * 13 + 5));
        }
        put_u8(team1 + 1, 4); // formation 4
        status_.returns(0);
        write_.does([this](uint8_t*, recomp_context* c) {
            note("write " + std::to_string(c->r4));
            c->r2 = open_fails ? 2 : 0;
        });
        recheck_.does([this](uint8_t*, recomp_context* c) {
            note("repair " + std::to_string(c->r4));
            c->r2 = repair_fails ? 1 : 0;
        });
    }

    // The top menu starts on the item left in its cursor byte: here on leave.
    void open(bool own) {
        put_u8(own_slot_flags + side, own ? 1 : 0);
        put_u8(top_choice, 0);
        enter(s35::fn::enter_tactics_screen, 0, 0);
        run_until(s35::fn::tactics_frame);
        events.clear();
    }
    uint32_t step() { return u32(screen_task + 0x0C); }
    int state() { return u8(state_byte); }
    // A plan stored in record n of save slot k through the game's own store.
    void store_plan(uint32_t k, uint32_t n, uint8_t seed) {
        constexpr uint32_t source = 0x80330000;
        for (uint32_t i = 0; i < plan_bytes; i++) {
            put_u8(source + i, static_cast<uint8_t>(seed + 3 * i));
        }
        run(fn::store_item10_record, k, n, source);
    }
    std::vector<uint8_t> stored(uint32_t k, uint32_t n) { return bytes(plans0 + slot_bytes * k + plan_bytes * n, plan_bytes); }
    std::vector<uint8_t> all_stored() {
        std::vector<uint8_t> out = bytes(plans0, plan_bytes * plans);
        const std::vector<uint8_t> own = bytes(plans0 + slot_bytes * side, plan_bytes * plans);
        out.insert(out.end(), own.begin(), own.end());
        return out;
    }
    // "k,n" for each stored plan that changed since `before`.
    std::string changed_plans(const std::vector<uint8_t>& before) {
        const std::vector<uint8_t> after = all_stored();
        std::string out;
        for (uint32_t r = 0; r < 2 * plans; r++) {
            if (!std::equal(after.begin() + plan_bytes * r, after.begin() + plan_bytes * (r + 1),
                            before.begin() + plan_bytes * r)) {
                out += (out.empty() ? "" : " ") + std::to_string(r < plans ? 0 : side) + "," + std::to_string(r % plans);
            }
        }
        return out;
    }
    // The top menu's save (1) or load (2) page with the cursor moved to `chosen_slot`.
    void choose_page(int item) {
        for (int i = 0; i < item; i++) {
            pads(pad_down);
        }
        pads(pad_a);
    }
    void choose_slot() {
        for (uint32_t i = 0; i < chosen_slot; i++) {
            pads(pad_down);
        }
    }
    // Frames from one with `first` pressed until the screen reads the pad at the top menu or a
    // page again, opens the repair dialog or leaves: the states seen after each frame. A notice
    // is answered with B on the side's controller in the first frame it reads the pad.
    Runs trace(uint16_t first) {
        Runs runs;
        uint16_t pad = first;
        for (int i = 0; i < 400; i++) {
            pads(pad);
            pad = 0;
            if (runs.empty() || runs.back().first != state()) {
                runs.emplace_back(state(), 0);
            }
            runs.back().second++;
            if (step() == s35::fn::tactics_frame.addr.vram || step() == s35::fn::tactics_repair_dialog.addr.vram ||
                step() == fn::step_idle.addr.vram) {
                break;
            }
            if (step() == s35::fn::tactics_pak_notice_wait.addr.vram) {
                pads(0, pad_b);
                if (runs.back().first != state()) {
                    runs.emplace_back(state(), 0);
                }
                runs.back().second++;
            }
        }
        return runs;
    }
    std::vector<uint32_t> sounds_since(size_t from) {
        const std::vector<uint32_t> all = sounds.ids();
        return {all.begin() + static_cast<std::ptrdiff_t>(from), all.end()};
    }

    bool open_fails = false, repair_fails = false;
    support::RoutineStub files_{fn::queue_frame_entry_1be518};
    support::RoutineStub status_{us::frontend::shared::fn::get_pak_status_for_menu};
    support::RoutineStub write_{us::engine::fn::write_save_file_to_pak};
    support::RoutineStub recheck_{us::kernel::fn::pak_recheck_id};
    support::RoutineStub buttons_{fn::apply_button_config};
    support::RoutineStub register_{us::engine::fn::add_to_slot_table};
};

// The save page's question answered: slot 0 stores at once and shows state 8 for 32 frames; the
// side's own slot asks its pak: 0 and 5 store, show state 4 for 64 frames, then open the pak
// file (state 5, or 7 when it cannot be opened, for 64 frames); 6 opens the repair dialog after
// 64 frames of state 6; every other status shows state 6 for 64 frames and the notice (state 53)
// for its 80 frames and the frame that reads B, then 16 frames back to the top menu. A pak error
// also shows state 9 when the page opens.
TEST_F(TacticsScreen, TheSavePagesQuestionByPakStatusUsedSlotAndAnswer) {
    struct Case {
        bool own;
        uint32_t status;
        bool used, yes, open_fails;
        int page_state, question;
        Runs runs;
        std::string stored, events;
        int last_status;
    };
    const Runs slot0 = {{8, 32}, {0, 1}}, written = {{4, 64}, {5, 64}, {0, 1}}, notice = {{6, 64}, {53, 81}, {0, 17}};
    const std::string w = "write 1";
    const Case cases[] = {
        {false, 0, false, true, false, 1, 2, slot0, "0,2", "", 0},
        {false, 6, true, true, false, 1, 3, slot0, "0,2", "", 0},
        {false, 0, true, false, false, 1, 3, {{1, 1}}, "", "", 0},
        {true, 0, false, true, false, 1, 2, written, "1,2", w, 0},
        {true, 0, true, true, true, 1, 3, {{4, 64}, {7, 64}, {0, 1}}, "1,2", w, 0},
        {true, 5, false, true, false, 9, 2, written, "1,2", w, 0},
        {true, 6, true, true, false, 9, 3, {{6, 64}, {50, 1}}, "", "sprites 803F3A6C", 6},
        {true, 1, false, true, false, 9, 2, notice, "", "sprites 803F3924", 1},
        {true, 2, true, true, false, 9, 3, notice, "", "sprites 803F3924", 2},
        {true, 3, false, true, false, 9, 2, notice, "", "sprites 803F3924", 3},
        {true, 4, false, true, false, 9, 2, notice, "", "sprites 803F3924", 4},
        {true, 7, false, true, false, 9, 2, notice, "", "sprites 803F3924", 7},
        {true, 8, true, true, false, 9, 3, notice, "", "sprites 803F3924", 8},
        {true, 3, false, false, false, 9, 2, {{1, 1}}, "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << " status " << c.status << " used " << c.used << " yes "
                                        << c.yes);
        status_.returns(c.status);
        open_fails = c.open_fails;
        if (c.used) {
            store_plan(c.own ? side : 0, chosen_slot, 0x40);
        }
        open(c.own);
        choose_page(1);
        EXPECT_EQ(state(), c.page_state);
        EXPECT_EQ(u8(page_byte), 1);
        if (state() == 9) {
            EXPECT_EQ(u8(us::frontend::ram::pak_status_shown.addr), 1) << "the pak status is shown";
            pads(pad_a);
            EXPECT_EQ(u8(us::frontend::ram::pak_status_shown.addr), 0);
        }
        choose_slot();
        pads(pad_a);
        EXPECT_EQ(state(), c.question);
        EXPECT_EQ(u8(s35::ram::ts_yes_no.addr), 1) << "the question starts on no";
        if (c.yes) {
            pads(pad_left);
        }
        const std::vector<uint8_t> before = all_stored();
        const std::vector<uint8_t> plan = bytes(s35::ram::plan_current, plan_bytes);
        const size_t sounds_before = sounds.ids().size();
        events.clear();
        EXPECT_EQ(trace(pad_a), c.runs);
        EXPECT_EQ(changed_plans(before), c.stored);
        if (!c.stored.empty()) {
            std::vector<uint8_t> want = plan;
            want[0] = 1;
            want[89] = before[plan_bytes * (c.own ? plans : 0) + plan_bytes * chosen_slot + 89];
            EXPECT_EQ(stored(c.own ? side : 0, chosen_slot), want) << "the current plan, its last byte not copied";
        }
        std::string seen;
        for (const std::string& e : events) {
            seen += (seen.empty() ? "" : " ") + e.substr(0, e.find('@'));
        }
        EXPECT_EQ(seen, c.events);
        EXPECT_EQ(u8(last_pak_status), c.last_status);
        EXPECT_EQ(sounds_since(sounds_before), std::vector<uint32_t>{256});
        if (c.runs.back().first == 0) {
            EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_in_flag.addr), 1) << "the top menu has the input";
        }
        close();
        put_u8(last_pak_status, 0);
        fill_rdram(plans0, 0, plan_bytes * plans);
        fill_rdram(plans0 + slot_bytes * side, 0, plan_bytes * plans);
    }
}

// The load page: a used slot asks, yes loads (state 4 for 64 frames from the own slot, state 6
// when its checksum failed and the reset plan was loaded, state 8 for 32 frames from slot 0);
// an empty slot refuses with sound 337 and state 2 for 64 frames.
TEST_F(TacticsScreen, TheLoadPageByUsedSlotChecksumAndAnswer) {
    struct Case {
        bool own, used, broken, yes;
        Runs runs;
        bool loads;
        std::vector<uint32_t> sounds;
    };
    const Case cases[] = {
        {true, true, false, true, {{4, 64}, {0, 1}}, true, {256, 257, 256}},
        {true, true, true, true, {{6, 64}, {0, 1}}, true, {256, 257, 256}},
        {false, true, false, true, {{8, 32}, {0, 1}}, true, {256, 257, 256}},
        {true, true, false, false, {{1, 1}}, false, {256, 256}},
        {true, false, false, true, {{2, 64}, {0, 1}}, false, {337}},
        {false, false, false, true, {{2, 64}, {0, 1}}, false, {337}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "own " << c.own << " used " << c.used << " broken " << c.broken);
        const uint32_t k = c.own ? side : 0;
        if (c.used) {
            store_plan(k, chosen_slot, 0x21);
        }
        if (c.broken) {
            put_u32(checksum0 + slot_bytes * k, u32(checksum0 + slot_bytes * k) ^ 1);
        }
        open(c.own);
        const std::vector<uint8_t> current = bytes(s35::ram::plan_current, plan_bytes);
        choose_page(2);
        EXPECT_EQ(state(), 1);
        choose_slot();
        const size_t sounds_before = sounds.ids().size();
        Runs runs;
        if (c.used) {
            pads(pad_a);
            EXPECT_EQ(state(), 3);
            if (c.yes) {
                pads(pad_left);
            }
        }
        const std::vector<uint8_t> slot_before = stored(k, chosen_slot);
        EXPECT_EQ(trace(pad_a), c.runs);
        EXPECT_EQ(sounds_since(sounds_before), c.sounds);
        const std::vector<uint8_t> now = bytes(s35::ram::plan_current, plan_bytes);
        if (c.loads) {
            EXPECT_EQ(now, stored(k, chosen_slot)) << "the stored plan is the current one";
            EXPECT_EQ(slot_before != stored(k, chosen_slot), c.broken) << "a failed checksum resets the slot";
        } else {
            EXPECT_EQ(now, current);
        }
        close();
        fill_rdram(plans0, 0, plan_bytes * plans);
        fill_rdram(plans0 + slot_bytes * side, 0, plan_bytes * plans);
    }
}

class RepairDialog : public TacticsScreen {
protected:
    // The own slot's question answered yes with a damaged pak: the dialog on item 0, answer no.
    void reach_dialog() {
        status_.returns(6);
        open(true);
        choose_page(1);
        pads(pad_a);
        choose_slot();
        pads(pad_a);
        pads(pad_left);
        trace(pad_a);
        ASSERT_EQ(step(), s35::fn::tactics_repair_dialog.addr.vram);
        ASSERT_EQ(state(), 50);
        EXPECT_EQ(events.back().substr(0, events.back().find('@')), "sprites 803F3A6C");
        EXPECT_EQ(u8(dialog_item), 0);
        EXPECT_EQ(u8(dialog_answer), 1);
        EXPECT_EQ(u8(us::frontend::shared::ram::option_two_way.addr), side);
        events.clear();
    }
    // The dialog reads the side's own controller.
    void dialog(uint16_t pad) { pads(0, pad); }
};

TEST_F(RepairDialog, ItemsWrapBothWaysWithTheMoveSound) {
    reach_dialog();
    const size_t before = sounds.ids().size();
    std::vector<int> items;
    for (const uint16_t pad : {pad_left, pad_left, pad_left, pad_right, pad_right}) {
        dialog(pad);
        items.push_back(u8(dialog_item));
    }
    EXPECT_EQ(items, (std::vector<int>{2, 1, 0, 1, 2}));
    dialog(pad_right);
    EXPECT_EQ(u8(dialog_item), 0);
    EXPECT_EQ(sounds_since(before), std::vector<uint32_t>(6, 257));
    pads(pad_a);
    EXPECT_EQ(state(), 50) << "the menu controller does not answer the dialog";
}

// The repair asks twice; no or B at either question goes back to the items. After the second
// yes the screen leaves with code 2 through the pak's repair 16 frames later.
TEST_F(RepairDialog, TheRepairNeedsTwoConfirmationsAndLeavesWithCodeTwo) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        repair_fails = fails;
        reach_dialog();
        std::vector<int> states;
        for (const uint16_t pad : {pad_a, pad_a, pad_a, pad_b, pad_a, pad_left, pad_a, pad_a, pad_a, pad_left, pad_b,
                                   pad_a, pad_left, pad_a, pad_left, pad_a}) {
            dialog(pad);
            states.push_back(state());
        }
        EXPECT_EQ(states, (std::vector<int>{51, 50, 51, 50, 51, 51, 54, 50, 51, 51, 50, 51, 51, 54, 54, 52}));
        EXPECT_TRUE(events.empty());
        const int confirmed = frame;
        idle(17);
        EXPECT_EQ(events, (std::vector<std::string>{"repair 1@" + std::to_string(confirmed + 17),
                                                    "exit 2@" + std::to_string(confirmed + 17),
                                                    "successor 2@" + std::to_string(confirmed + 17)}));
        EXPECT_EQ(u8(repair_result), fails ? 2 : 1);
        EXPECT_EQ(changed_plans(std::vector<uint8_t>(2 * plans * plan_bytes, 0)), "") << "nothing stored";
        close();
    }
}

// Store anyway answers the page's question again with yes, without a press: with the pak good
// by then the plan is stored and the file written.
TEST_F(RepairDialog, StoreAnywayAnswersTheQuestionAgainOnItsOwn) {
    reach_dialog();
    for (const uint16_t pad : {pad_right, pad_a, pad_left, pad_a}) {
        dialog(pad);
    }
    ASSERT_EQ(state(), 52);
    status_.returns(0);
    const std::vector<uint8_t> before = all_stored();
    dialog(0);
    EXPECT_EQ(state(), 2) << "the slot was empty";
    EXPECT_EQ(u8(s35::ram::ts_yes_no.addr), 0) << "yes";
    EXPECT_EQ(u8(s35::ram::ts_auto_confirm.addr), 1);
    EXPECT_EQ(trace(0), (Runs{{2, 15}, {4, 64}, {5, 64}, {0, 1}}));
    EXPECT_EQ(u8(s35::ram::ts_auto_confirm.addr), 0);
    EXPECT_EQ(changed_plans(before), "1,2");
    EXPECT_EQ(events.front().substr(0, 7), "write 1");
}

TEST_F(RepairDialog, CancelReturnsToTheTopMenu) {
    reach_dialog();
    for (const uint16_t pad : {pad_left, pad_a, pad_left, pad_a}) {
        dialog(pad);
    }
    ASSERT_EQ(state(), 52);
    EXPECT_EQ(trace(0), (Runs{{0, 17}}));
    EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_in_flag.addr), 1);
    EXPECT_TRUE(events.empty()) << "neither repaired nor left";
}

TEST_F(TacticsScreen, BAtTheTopMenuMovesTheCursorToLeaveWithoutLeaving) {
    open(false);
    pads(pad_down);
    pads(pad_down);
    EXPECT_EQ(u8(top_choice), 2);
    pads(pad_b);
    EXPECT_EQ(u8(top_choice), 0);
    pads(pad_b);
    EXPECT_EQ(u8(top_choice), 0);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(step(), s35::fn::tactics_frame.addr.vram);
}

// Leaving through item 0 applies the plan even when nothing changed: the team keeps its bytes,
// the button configuration is applied and the team object registered.
TEST_F(TacticsScreen, LeaveAppliesThePlanAndExitsWithCodeOne) {
    const std::vector<uint8_t> team = bytes(team1, team_bytes);
    open(false);
    pads(pad_a);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 1@" + std::to_string(frame), "successor 1@" + std::to_string(frame)}));
    EXPECT_EQ(bytes(team1, team_bytes), team);
    ASSERT_EQ(buttons_.call_count(), 1u);
    EXPECT_EQ(buttons_.calls()[0].arg(0), side);
    ASSERT_EQ(register_.call_count(), 1u);
    EXPECT_EQ(register_.calls()[0].arg(0), team_object_0) << "the side's team object";
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0) << "the layer effects stop";
}

// The slot cursor stays within 0-7 and moves only while the page chooses.
TEST_F(TacticsScreen, TheSlotCursorStopsAtBothEnds) {
    open(false);
    choose_page(2);
    const size_t before = sounds.ids().size();
    pads(pad_up);
    EXPECT_EQ(u8(s35::ram::ts_slot.addr), 0);
    EXPECT_EQ(sounds_since(before), std::vector<uint32_t>{});
    for (int i = 0; i < 10; i++) {
        pads(pad_down);
    }
    EXPECT_EQ(u8(s35::ram::ts_slot.addr), 7);
    EXPECT_EQ(sounds_since(before), std::vector<uint32_t>(7, 257));
    store_plan(0, 7, 1);
    run(s35::fn::read_stored_plan_flags);
    pads(pad_a);
    ASSERT_EQ(state(), 3);
    pads(pad_up);
    EXPECT_EQ(u8(s35::ram::ts_slot.addr), 7) << "the question ignores the D-pad's slot moves";
    pads(pad_b);
    EXPECT_EQ(state(), 1);
    pads(pad_b);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(u8(page_byte), 2) << "the page is kept";
    EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_in_flag.addr), 1);
}

// A page or state that another screen left in the menu level bytes is cleared by the set-up: B
// and the D-pad work the top menu.
TEST_F(TacticsScreen, TheSetUpClearsTheMenuLevelsOfThePreviousScreen) {
    put_u8(state_byte, 7);
    put_u8(page_byte, 5);
    open(false);
    EXPECT_EQ(state(), 0);
    EXPECT_EQ(u8(page_byte), 0);
    pads(pad_down);
    pads(pad_b);
    EXPECT_EQ(u8(top_choice), 0);
}

TEST_F(TacticsScreen, AHandlerWordNamingNoRoutineEndsThroughTheLookup) {
    open(false);
    put_u32(s35::ram::page_b_handlers.addr + 4, 0x802C0000);
    choose_page(2);
    EXPECT_FATAL(pads(pad_b), 1, "Failed to find function at 0x802C0000");
}

// The own slot's store on a real controller-pak image (side 0, port 0): the pak's status lets
// the plan be stored, the save file is written after it and holds the plan; a pak without the
// game's note gets the notice and keeps its contents.
class TacticsPakStore : public us_test::PakTest {
protected:
    static constexpr uint32_t task = 0x80330400, image0 = us::ram::save_images.addr;

    TacticsPakStore() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(s35::section));
        put_desc(0x8007A0B0, 0x3441, 0x4E534F45, "PLAN NOTE");
        put_u32(us_test::ram::current_task.addr, task);
        put_u8(us::frontend::ram::current_side.addr, 0);
        put_u8(own_slot_flags, 1);
        for (uint32_t i = 0; i < plan_bytes; i++) {
            put_u8(s35::ram::plan_current + i, static_cast<uint8_t>(0x90 + 7 * i));
        }
        // The save page's overwrite question on plan 5, answered yes.
        put_u8(page_byte, 1);
        put_u8(state_byte, 3);
        put_u8(s35::ram::ts_slot.addr, 5);
        put_u8(s35::ram::ts_yes_no.addr, 0);
    }
    void note_on_pak() {
        ASSERT_EQ(run<int32_t>(fn::check_save_pak, 0), 1) << "no note yet";
        run(fn::reset_save_slot_defaults, 0);
        ASSERT_EQ(run<int16_t>(fn::create_save_file_on_pak, 0), 0);
    }
    uint32_t saved_step() { return u32(task + 0x10); }

    support::RoutineStub sound_{fn::request_sound};
    // The stamp a new note gets (from the console's clock).
    support::RoutineStub stamp_{fn::new_save_stamp};
};

TEST_F(TacticsPakStore, AnOwnSlotStoreWritesThePlanToThePak) {
    note_on_pak();
    run(s35::fn::func_802C08F0_ovl_404940, 0u, 0u);
    EXPECT_EQ(u8(state_byte), 4);
    EXPECT_EQ(saved_step(), s35::fn::tactics_save_commit.addr.vram);
    run(s35::fn::tactics_save_commit, task, 0u);
    EXPECT_EQ(u8(state_byte), 5) << "the file was opened and written";
    EXPECT_EQ(saved_step(), s35::fn::tactics_back_to_menu.addr.vram);
    EXPECT_EQ(u8(s35::ram::ts_slot_used.addr + 5), 1);
    std::vector<uint8_t> want = bytes(s35::ram::plan_current, plan_bytes);
    want[0] = 1;
    fill_rdram(plans0, 0x55, plan_bytes * plans);
    ASSERT_EQ(run<int16_t>(fn::load_save_file_from_pak, 0), 0);
    std::vector<uint8_t> on_pak = bytes(plans0 + plan_bytes * 5, plan_bytes);
    want[89] = on_pak[89];
    EXPECT_EQ(on_pak, want);
}

TEST_F(TacticsPakStore, APakWithoutTheNoteGetsTheNoticeAndNothingIsStored) {
    const std::vector<uint8_t> before = bytes(plans0, plan_bytes * plans);
    run(s35::fn::func_802C08F0_ovl_404940, 0u, 0u);
    EXPECT_EQ(u8(state_byte), 6);
    EXPECT_EQ(saved_step(), s35::fn::tactics_pak_notice.addr.vram);
    EXPECT_NE(u8(last_pak_status), 0) << "the status the notice shows";
    EXPECT_EQ(bytes(plans0, plan_bytes * plans), before);
}

} // namespace
