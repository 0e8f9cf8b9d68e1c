// The pre-match menu as a boot reaches it (group P loaded from the ROM): the entries' roads, the
// pending side-1 code, both sides' confirmation and the exit, B's three steps, the grids by
// match mode, the settings, Start, the pak path, the custom entries loaded at commit, the two
// getters through the lookup and the bad data that ends the program.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "prematch_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s34 = us_test::s34;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_l;
using us_test::pad_r;
constexpr uint16_t pad_start = 0x1000;

constexpr uint32_t rebuild_flag = us::screens::prematch::ram::rebuild_side0_plates.addr;
// The table holds 9 bytes per side, one for each configuration from 0 to 8, so side 1's entry for
// configuration 2 is at 9 + 2 = 11. A byte names the controller that acts for the side; 0xFF
// matches none.
constexpr uint32_t assignment = ram::controller_assignment.addr;
constexpr uint32_t active_layout = ram::control_layout.addr;
constexpr uint32_t shared_settings = ram::single_side_control.addr;

// Drives the menu frame by frame: pads() presses buttons for one frame, idle() lets frames pass,
// and the noted calls gather in events as "name@frame".
class PrematchMenu : public us_test::PrematchHarness {
protected:
    PrematchMenu() {
        const us::routine_id none = s34::fn::prematch_menu_no_input;
        // The table has 15 words. Inputs with nothing to do still need the no-input routine,
        // because the frame calls the word it finds through the lookup and a word naming no
        // routine ends the program. Entry 14 is the one an idle frame calls.
        put_handlers(s34::section, s34::ram::prematch_input_handlers.addr,
                     {s34::fn::prematch_menu_on_a, none, s34::fn::prematch_menu_move_0, s34::fn::prematch_menu_move_1,
                      s34::fn::prematch_menu_move_2, s34::fn::prematch_menu_move_3, s34::fn::cycle_side_setting_a, none,
                      s34::fn::cycle_side_setting_b, none, none, none, none, none, none});
        // Down from item k leads to k + 2 in grid a, k + 1 in grid b and k + 3 in grid c, so one
        // press tells the grids apart; up always goes back to item 0.
        const auto top = [](uint8_t) { return 0; };
        const auto down_b = [](uint8_t k) { return (k + 1) % 9; };
        constexpr uint8_t image_items_b = synthetic_image::prematch::friendly_menu_items;
        put_grid(s34::section, s34::ram::prematch_grid_a, 8, top, [](uint8_t k) { return (k + 2) % 8; });
        change_image("grid b's items the image writes (the friendly's four, each up to the one above) with the test's "
                     "moves: up to item 0, down to the next of nine", [&] {
            put_grid(s34::section, s34::ram::prematch_grid_b, image_items_b, top, down_b);
        });
        // This call starts at image_items_b, where the one above stops, so that together they give
        // all nine items their moves.
        put_grid(s34::section, s34::ram::prematch_grid_b, 9, top, down_b, image_items_b);
        put_grid(s34::section, s34::ram::prematch_grid_c, 10, top, [](uint8_t k) { return (k + 3) % 10; });
        // The tables above belong to the section being loaded, so they have to be in place first;
        // what is written below is run-time state.
        load_p();
        for (const auto& [stub, name] : {std::pair{&files_d8_, "files d8"}, std::pair{&files_490_, "files 490"},
                                         std::pair{&files_488_, "files 488"}}) {
            note_calls(*stub, name);
        }
        // Nothing pending, nothing chosen; both sides shown in their own slot.
        put_bytes(choice_bytes, std::string("\0\0\0\0\xFF\xFF", 6));
        put_u8(us::frontend::shared::ram::side_image_values, 0);
        put_u8(0x80130926, 1);
        put_u8(match_mode, 0);
        put_u8(control_mode, 1);
        // Configuration 1 gives B to side 0 from controller 0 and to side 1 from controller 1.
        put_u8(assignment + 1, 0);
        put_u8(assignment + 9 + 1, 1);
        put_u8(assignment + 8, 0xFF);
        put_u8(assignment + 9 + 8, 0xFF);
    }
    // Stops at the menu's first frame and clears the events, so that a test sees only what follows
    // the set-up. Sounds are not cleared, which is why a sound list read later begins with the
    // notice sound 2306.
    void open(const us::routine_id& entry = s34::fn::enter_prematch_menu) {
        enter(entry, 0, 0);
        run_until(s34::fn::prematch_menu_frame);
        events.clear();
    }
    // Read as signed, so a stored 0xFF comes out as -1.
    int8_t choice(uint32_t s) { return static_cast<int8_t>(u8(s34::ram::prematch_choice.addr + s)); }
    int8_t ready(uint32_t s) { return static_cast<int8_t>(u8(s34::ram::prematch_ready.addr + s)); }

    support::RoutineStub files_d8_{fn::queue_frame_entry_1be4d8};
    support::RoutineStub files_490_{fn::queue_frame_entry_1be490};
    support::RoutineStub files_488_{fn::queue_frame_entry_1be488};
    support::RoutineStub item4_{fn::load_save_item4};
    support::RoutineStub categories_{fn::get_mode_category};
};

TEST_F(PrematchMenu, EachEntryBuildsThePlatesItsVariantAsksForThenQueuesFilesAndSetsUp) {
    struct Case {
        const us::routine_id& entry;
        uint8_t rebuild;
        bool plates;
        uint32_t root;
    };
    const Case cases[] = {
        {s34::fn::enter_prematch_menu, 0, true, s34::ram::prematch_sprite_root},
        {s34::fn::enter_prematch_menu_v1, 0, false, s34::ram::prematch_sprite_root_v1},
        {s34::fn::enter_prematch_menu_v1, 1, true, s34::ram::prematch_sprite_root_v1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry.name) + " rebuild " + std::to_string(c.rebuild));
        events.clear();
        put_u8(rebuild_flag, c.rebuild);
        enter(c.entry, 0, 0);
        // Side 1's plates wait for the builder to go idle.
        plates_idle_.returns(0);
        // Three busy frames hold side 1's plates back to frame 4 and the pending check to frame 6.
        // The variant that builds no plates doesn't wait and checks in frame 1.
        idle(3);
        plates_idle_.returns(1);
        run_until(s34::fn::prematch_menu_frame);
        // The pending check comes one frame after the plates (or at once), then 6, 8 and 8
        // frames of file lists before the set-up.
        const int check = c.plates ? 6 : 1;
        // With plates the file lists come at frames 6, 12 and 20 and the set-up at 28; without
        // them at 1, 7, 15 and 23.
        std::vector<std::string> want;
        if (c.plates) {
            want = {"plates 0@0", "plates 1@4"};
        }
        char root[40];
        std::snprintf(root, sizeof root, "sprites %X@%d", c.root, check + 22);
        for (const std::string& e :
             {"files d8@" + std::to_string(check), "files 490@" + std::to_string(check + 6),
              "files 488@" + std::to_string(check + 14), std::string(root), "entry@" + std::to_string(check + 22)}) {
            want.push_back(e);
        }
        EXPECT_EQ(events, want);
        // The request is used up by the entry that builds the plates, so v1 won't build them again
        // until it is raised anew.
        EXPECT_EQ(u8(rebuild_flag), 0);
        EXPECT_EQ(u8(us::screens::prematch::ram::prematch_entered.addr), 1);
        EXPECT_EQ(u8(ram::input_context.addr), 1) << "the sprite steps may ask for a side's item";
        EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
        EXPECT_EQ(u16(0x8013DF14), 1);
        // The starting turns that the fade steps bring to 0 over 75 frames.
        EXPECT_EQ(f32(team_object_0 + 0x64), 75.0f);
        EXPECT_EQ(f32(team_object_1 + 0x64), -75.0f);
        close();
    }
}

TEST_F(PrematchMenu, APendingSide1CodeLeavesUnseenAndNothingPendingShowsTheScreen) {
    // Code 127's successor is the recorder of entry 7.
    put_u32(successor_table + 4 * 127, successor_base + 0x10 * 7);
    // 0 is a real code and 127 the largest a signed byte can hold; what marks nothing pending is
    // 0xFF.
    for (const uint8_t code : {0, 3, 127}) {
        events.clear();
        put_u8(choice_bytes + 5, code);
        put_u8(side_byte, 0);
        enter(s34::fn::enter_prematch_menu_v1, 0, 0);
        idle(2);
        // The whole list is compared: the screen leaves in frame 1, before any file list is queued
        // or sprite root set up.
        EXPECT_EQ(events, (std::vector<std::string>{"exit " + std::to_string(code) + "@1",
                                                    "successor " + std::to_string(code == 127 ? 7 : code) + "@1"}))
            << int{code};
        EXPECT_EQ(u8(side_byte), 1);
        EXPECT_EQ(u8(exit_style), 5);
        EXPECT_EQ(u8(ram::exit_keeps_side_byte.addr), 1) << "the exit keeps the pending byte";
    }
    put_u8(choice_bytes + 5, 0xFF);
    open(s34::fn::enter_prematch_menu_v1);
    EXPECT_EQ(u8(ram::exit_keeps_side_byte.addr), 1) << "set again by the set-up";
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{2306})) << "match mode 0 plays the notice sound";
}

TEST_F(PrematchMenu, BothSidesConfirmThenTheScreenCommitsAndLeavesWithSide0sItemPlusOne) {
    open();
    pads(pad_down);
    pads(pad_down);
    pads(0, pad_down);
    EXPECT_EQ(choice(0), 2);
    EXPECT_EQ(choice(1), 1);
    pads(pad_a);
    pads(pad_a);
    pads(pad_down);
    EXPECT_EQ(choice(0), 2) << "a confirmed side's cursor stays";
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{2306, 257, 257, 257, 256})) << "a repeated A plays nothing";
    EXPECT_TRUE(events.empty());
    // pads() runs one frame, so the confirming press lands in frame + 1. The exit follows 4 frames
    // later, within the 6 idle ones.
    const int confirmed = frame + 1;
    pads(0, pad_a);
    idle(6);
    EXPECT_EQ(events, (std::vector<std::string>{"exit 3@" + std::to_string(confirmed + 4),
                                                "successor 3@" + std::to_string(confirmed + 4)}));
    // The bytes are two confirmations, two items and two codes. A code is the item plus one, so
    // items 2 and 1 give 3 and 2. Both sides were confirmed, yet 0 is stored for them because
    // their items aren't 0.
    EXPECT_EQ(return_bytes(), (std::vector<uint8_t>{0, 0, 2, 1, 3, 2}));
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
}

TEST_F(PrematchMenu, ItemZeroIsRememberedAsReadyAndTheCursorStartsOnTheStoredItem) {
    // Side 0 comes in confirmed on item 0 and side 1 unconfirmed on item 4, so a single A from
    // controller 1 completes the pair. The codes become 0 + 1 = 1 and 4 + 1 = 5.
    put_bytes(choice_bytes, std::string("\x01\x00\x00\x04\x01\xFF", 6));
    open();
    EXPECT_EQ(ready(0), 1);
    EXPECT_EQ(ready(1), 0);
    EXPECT_EQ(choice(1), 4);
    pads(0, pad_a);
    idle(5);
    EXPECT_EQ(return_bytes(), (std::vector<uint8_t>{1, 0, 0, 4, 1, 5}));
    EXPECT_EQ(events.front(), "exit 1@" + std::to_string(frame - 1));
}

TEST_F(PrematchMenu, BUnconfirmsThenResetsTheItemThenLeavesOnlyWhenGoingBackIsAllowed) {
    for (const uint8_t match : {0, 1}) {
        SCOPED_TRACE(match);
        put_u8(in_progress, match);
        put_bytes(choice_bytes, std::string("\0\0\0\0\xFF\xFF", 6));
        open();
        pads(pad_down);
        pads(pad_a);
        pads(pad_b);
        EXPECT_EQ(ready(0), match == 0 ? 0 : 1) << "during a match's break B is not taken by the rule";
        if (match == 0) {
            EXPECT_EQ(choice(0), 1);
            // Each B undoes one level: the first took back the confirmation, this one moves the
            // cursor from item 1 to 0, and with nothing left to undo the next leaves with code 0,
            // one frame after the press.
            pads(pad_b);
            EXPECT_EQ(choice(0), 0);
            pads(pad_b);
            idle(1);
            EXPECT_EQ(events, (std::vector<std::string>{"exit 0@" + std::to_string(frame),
                                                        "successor 0@" + std::to_string(frame)}));
            // Going back stores no codes. Both stay 0xFF, so the next entry finds nothing pending
            // for side 1.
            EXPECT_EQ(return_bytes(), (std::vector<uint8_t>{0, 0, 0, 0, 0xFF, 0xFF}));
            EXPECT_EQ(u8(us::screens::prematch::ram::prematch_left_back.addr), 1);
        }
        close();
    }
}

TEST_F(PrematchMenu, BCountsForASideOnlyWhenTheConfigurationTableGivesItThatSide) {
    open();
    pads(pad_down, pad_down);
    // Configuration 2 gives neither side its B: the handler table's B does nothing.
    put_u8(control_mode, 2);
    // The controllers are crossed: side 0's byte names controller 1 and side 1's names controller
    // 0, so neither pad's B counts for its own side.
    put_u8(assignment + 2, 1);
    put_u8(assignment + 9 + 2, 0);
    pads(pad_b, pad_b);
    EXPECT_EQ(choice(0), 1);
    EXPECT_EQ(choice(1), 1);
    // Configuration 8 (no player): controller 0's B also serves after the handler.
    put_u8(control_mode, 8);
    // Side 0's entry names controller 1, so the table still refuses controller 0. The reset to
    // item 0 therefore comes from the extra check for configuration 8, which leaves side 1 alone.
    put_u8(assignment + 8, 1);
    pads(pad_b);
    EXPECT_EQ(choice(0), 0);
    EXPECT_EQ(choice(1), 1);
}

TEST_F(PrematchMenu, TheMatchModeChoosesTheGridOrKeepsTheCursor) {
    struct Case {
        uint8_t mode, in_match, stage, decided, category;
        int8_t after_down;
    };
    // From item 0, a result of 2 means grid a, 1 grid b, 3 grid c and 0 a cursor that stayed. Mode
    // 7 needs category 4 and mode 13 category 6 for grid c, while mode 8's two rows differ in the
    // decided byte alone. A match in progress sends modes 3 and 6 to grid b. Mode 12 keeps its
    // cursor even though the sprite test gives it the flag 0x20, as it does for modes 0, 5 and 11
    // of grid b.
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0},  {2, 0, 0, 0, 0, 0},  {4, 0, 0, 0, 0, 0}, {9, 0, 0, 0, 0, 0}, {12, 0, 0, 0, 0, 0},
        {3, 0, 0, 0, 0, 2},  {3, 1, 0, 0, 0, 1},  {6, 0, 0, 0, 0, 1}, {6, 0, 1, 0, 0, 3}, {6, 1, 1, 0, 0, 1},
        {10, 0, 1, 0, 0, 3}, {8, 0, 0, 0, 0, 1},  {8, 0, 0, 1, 0, 3}, {7, 0, 1, 0, 4, 3}, {7, 0, 1, 0, 5, 1},
        {13, 0, 1, 0, 6, 3}, {13, 0, 1, 0, 4, 1}, {0, 0, 0, 0, 0, 1}, {5, 0, 0, 0, 0, 1}, {11, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " in match " + std::to_string(c.in_match) + " stage " +
                     std::to_string(c.stage) + " decided " + std::to_string(c.decided) + " category " +
                     std::to_string(c.category));
        put_u8(match_mode, c.mode);
        put_u8(in_progress, c.in_match);
        put_u8(ram::competition_stage.addr, c.stage);
        put_u8(0x8017BEBF, c.decided);
        categories_.returns(c.category);
        put_u8(side_byte, 0);
        // The move routine is run directly, without opening the menu. The cursor must be back on 0
        // for after_down to identify the grid, and unconfirmed, since a confirmed side's cursor
        // doesn't move.
        put_u8(s34::ram::prematch_choice.addr, 0);
        put_u8(s34::ram::prematch_ready.addr, 0);
        const size_t before = sounds.ids().size();
        run(s34::fn::prematch_menu_move_1, 0, 0);
        EXPECT_EQ(choice(0), c.after_down);
        EXPECT_EQ(sounds.ids().size() - before, c.after_down == 0 ? 0u : 1u);
    }
}

TEST_F(PrematchMenu, TheSettingsCycleThroughThreeStatesAndAreSharedWhenTheSidesShareThem) {
    open();
    std::vector<std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>> seen;
    // Four presses show the wrap: 1, 2, 0, 1. Side 1's byte stays 0 while the settings are
    // separate.
    for (int i = 0; i < 4; i++) {
        pads(pad_l);
        seen.emplace_back(u8(s34::ram::prematch_setting_a.addr), u8(s34::ram::prematch_setting_a.addr + 1),
                          u8(s34::ram::prematch_setting_b.addr), static_cast<uint8_t>(u32(ram::fe_flags_a.addr)));
    }
    using T = std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>;
    EXPECT_EQ(seen, (std::vector<T>{{1, 0, 0, 0x0C}, {2, 0, 0, 0x0C}, {0, 0, 0, 0x0C}, {1, 0, 0, 0x0C}}));
    put_u8(shared_settings, 1);
    pads(0, pad_r);
    EXPECT_EQ(u8(s34::ram::prematch_setting_b.addr + 1), 1);
    EXPECT_EQ(u8(s34::ram::prematch_setting_b.addr), 1) << "the other side takes the same value";
    // The exact comparison also shows that the 0x0C of the earlier presses is gone. 0x30 holds
    // both bits plate column B looks for, 0x10 and 0x20, so the plates of both sides follow a
    // shared change.
    EXPECT_EQ(u32(ram::fe_flags_a.addr), 0x30u) << "side 0's flag word, whichever side cycled";
}

TEST_F(PrematchMenu, StartMarksASideControlledUnlessTheModeOrTheTableRefuses) {
    open();
    pads(pad_a);
    struct Case {
        uint8_t mode, layout, entry;
        bool taken;
    };
    // Mode 5 refuses even with layout 8. Layout 2 refuses while side 0's byte names controller 1
    // and accepts once it names 0. Layout 8 accepts in mode 0 whatever layout 2's byte says.
    for (const Case& c : {Case{5, 8, 0, false}, Case{0, 2, 1, false}, Case{0, 2, 0, true}, Case{0, 8, 1, true}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.layout));
        put_u8(match_mode, c.mode);
        put_u8(active_layout, c.layout);
        put_u8(assignment + 2, c.entry);
        put_u8(ram::controller_use_bytes, 0);
        put_u32(ram::team_records.addr + 0xEA4, 0);
        // Confirmed again before each press, because a Start that is taken also withdraws the
        // confirmation.
        put_u8(s34::ram::prematch_ready.addr, 1);
        pads(pad_start);
        EXPECT_EQ(u8(ram::controller_use_bytes), c.taken ? 1 : 0);
        EXPECT_EQ(u32(ram::team_records.addr + 0xEA4), c.taken ? 0x10000000u : 0u);
        EXPECT_EQ(ready(0), c.taken ? 0 : 1);
    }
}

TEST_F(PrematchMenu, ItemFiveIsRefusedWhenNoControllerTakesPart) {
    put_u8(control_mode, 8);
    // The third byte starts side 0's cursor on item 5. The refusal plays 337 where a confirmation
    // plays 256.
    put_bytes(choice_bytes, std::string("\0\0\x05\0\xFF\xFF", 6));
    open();
    pads(pad_a);
    EXPECT_EQ(ready(0), 0);
    EXPECT_EQ(sounds.ids().back(), 337u);
}

TEST_F(PrematchMenu, LeavingABreakThroughItemZeroChecksThePaksAndWaitsForAOnTheNotice) {
    struct Case {
        uint8_t mode;
        uint32_t missing;
    };
    for (const Case& c : {Case{0, 0}, Case{0, 1}, Case{5, 1}}) {
        SCOPED_TRACE(std::to_string(c.mode) + " missing " + std::to_string(c.missing));
        // During a match's break, item 0 runs a pak check before the exit: mode 5 asks
        // channel0_check_, mode 0 asks notice_check_. A result of 1 puts up the notice, 0 lets the
        // exit go on.
        put_u8(in_progress, 1);
        put_u8(match_mode, c.mode);
        (c.mode == 5 ? channel0_check_ : notice_check_).returns(c.missing);
        put_bytes(choice_bytes, std::string("\0\0\0\0\xFF\xFF", 6));
        open();
        pads(pad_a, pad_a);
        idle(6);
        if (c.missing == 1) {
            EXPECT_EQ(events.back(), "sprites 801E5904@" + std::to_string(frame - 2));
            idle(3);
            pads(0, pad_a);
            // Three idle frames and one press have passed, so frame - 6 is the same moment as
            // frame - 2 was above: the notice is still the latest event.
            EXPECT_EQ(events.back(), "sprites 801E5904@" + std::to_string(frame - 6)) << "only controller 0 answers";
            pads(pad_a);
            idle(1);
            EXPECT_EQ(events.back(), "successor 1@" + std::to_string(frame));
        } else {
            EXPECT_EQ(events.back(), "successor 1@" + std::to_string(frame - 1)) << "the exit follows at once";
        }
        EXPECT_EQ(u8(exit_style), 1);
        close();
        // The stubs outlive the row, so a 1 left in either would reach the next one.
        notice_check_.returns(0);
        channel0_check_.returns(0);
    }
}

// A custom entry's number is 1-16 in save item 4; 0 means none, and above 16 there is no
// record: those formations keep their bytes.
TEST_F(PrematchMenu, TheCommitLoadsEachNumberedCustomEntryIntoItsTeamsFormation) {
    const uint32_t team0 = ram::team_records.addr, team1 = 0x801A92B4;
    // One number per formation. Team 0 has 1, 0, 16 and 17: 1 and 16 load records 0 and 15, 0
    // means none and 17 is past the last record. Team 1's 5 loads record 4, and its 0xFF loads
    // nothing.
    put_bytes(team0 + 0xE0F, std::string("\x01\x00\x10\x11", 4));
    put_bytes(team1 + 0xE0F, std::string("\x05\x00\x00\xFF", 4));
    put_u8(ram::special_team_selectors.addr, 0);
    put_u8(0x8013100C, 1);
    open();
    pads(pad_a, pad_a);
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> loads;
    for (const auto& call : item4_.calls()) {
        loads.emplace_back(call.arg(0), call.arg(1), call.arg(2));
    }
    using T = std::tuple<uint32_t, uint32_t, uint32_t>;
    // A formation is 66 bytes, so the 16 at position 2 goes to 0xC56 + 2 * 66 = 0xC56 + 132.
    // Skipped numbers leave their place unused; later entries don't move up.
    EXPECT_EQ(loads, (std::vector<T>{{0, 0, team0 + 0xC56}, {0, 15, team0 + 0xC56 + 132}, {1, 4, team1 + 0xC56}}));
}

TEST_F(PrematchMenu, TheGettersAnswerThroughTheLookupWithTheSidesCursorAndConfirmation) {
    ASSERT_TRUE(callable(fn::get_team_menu_page));
    ASSERT_TRUE(callable(us::screens::s34::fn::get_side_ready));
    put_u8(s34::ram::prematch_choice.addr + 1, 0xFF);
    put_u8(s34::ram::prematch_ready.addr, 1);
    // The stored byte 0xFF has to come back sign-extended as -1, not as 255.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_team_menu_page, 1)), -1);
    EXPECT_EQ(run(us::screens::s34::fn::get_side_ready, 0), 1u);
    EXPECT_EQ(run(us::screens::s34::fn::get_side_ready, 1), 0u);
}

TEST_F(PrematchMenu, AHandlerWordNamingNoRoutineEndsThroughTheLookup) {
    open();
    support::FatalThrowScope fatal;
    // Entry 14 is at +56 and is called on a frame without buttons, so one idle frame reaches the
    // bad word. It is written after open(), which needs the table intact to get to the menu.
    put_u32(s34::ram::prematch_input_handlers.addr + 4 * 14, 0x802BB000);
    EXPECT_FATAL(idle(1), 1, "Failed to find function at 0x802BB000");
}

TEST_F(PrematchMenu, ADisplaySlotPastOneEndsTheSetUp) {
    support::FatalThrowScope fatal;
    // A side's display slot must be 0 or 1. The 2 is written before enter() because the set-up
    // reads it on the way to the first menu frame.
    put_u8(0x80130926, 2);
    enter(s34::fn::enter_prematch_menu, 0, 0);
    EXPECT_FATAL(run_until(s34::fn::prematch_menu_frame), 1, "setup_prematch_menu");
}

} // namespace
