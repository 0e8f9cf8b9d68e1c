// The tactics screen of section 33, its routines run one at a time: the work state the set-up
// builds from both team records, leaving at once writes back exactly what was read, the marking
// inverse (a later slot wins), the main menu's items and their flag-B sequences, B on the menu,
// the path of a side without a controller, and the fatal ends of a formation or a marking target
// outside the team's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/sections.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s33 = us::screens::s33;

// The last three figures work together: the fixture fills team_bytes from each start address, and
// the comparisons later cover the same span. The highest offsets used, 0xE13 + 10 for a target and
// 3156 for formation 16's last role byte, both lie inside 4584.
constexpr uint32_t team0 = us::ram::team_records.addr, team1 = 0x801A92B4, team_bytes = 4584;
constexpr uint32_t side_byte = us::frontend::ram::current_side.addr, own_team_word = us::ram::setup_team_record.addr;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   cursor_byte = us::screens::prematch::ram::top_choice.addr;
constexpr uint32_t menu_active = us::frontend::shared::ram::sprite_fade_in_flag.addr,
                   list_open = us::screens::prematch::ram::small_page_open.addr,
                   layer_effects = us::frontend::shared::ram::screen_layer_flags.addr;
constexpr uint32_t object0 = 0x80320000, object1 = 0x80320100;

// The sections installed before the fixture's stubs replace their neighbours.
class Section33Test : public us_test::GameTest {
protected:
    // A base class constructor finishes before the derived fixture's members are built, so the
    // real routines are in place first and the RoutineStub members then take over the two object
    // creators. Installing a section later would put its routines back over a stub.
    Section33Test() {
        us::install_routines(us::section_routines(us::front_end_kernel_section));
        us::install_routines(us::section_routines(22));
        us::install_routines(us::section_routines(s33::section));
    }
};

class TeamTacticsScreen : public Section33Test {
protected:
    // Side 1 is made the screen's own side, so team1 is the own record and team0 the opponent's in
    // every test of this fixture. The stubs are members and exist before this body runs, which is
    // why their return values can be set here.
    TeamTacticsScreen() {
        put_u8(side_byte, 1);
        put_u32(own_team_word, team1);
        // The two multipliers differ, so a byte taken from the wrong record or a neighbouring
        // offset will usually not match. The cast wraps the values: at i = 37 team0 gets 260,
        // stored as 4.
        for (uint32_t i = 0; i < team_bytes; i++) {
            put_u8(team0 + i, static_cast<uint8_t>(i * 7 + 1));
            put_u8(team1 + i, static_cast<uint8_t>(i * 11 + 2));
        }
        // Byte 1 of a record picks its formation. The fill would leave 8 and 13 here; 16 and 5 are
        // set instead so that the two sides read different tables and 16 covers the last formation
        // accepted, 17 being fatal.
        put_u8(team0 + 1, 16);
        put_u8(team1 + 1, 5);
        // Every third slot marks nobody (0) and the others get distinct targets below 11: slot 1
        // gets 5, slot 2 gets 10, slot 4 gets 9. Staying below 11 matters because the inverse is
        // indexed by the target and a larger value ends the run.
        for (uint32_t i = 0; i < 11; i++) {
            put_u8(team1 + 0xE13 + i, static_cast<uint8_t>(i % 3 == 0 ? 0 : (i * 5) % 11));
        }
        current_.returns(object0);
        other_.returns(object1);
    }
    // Address of a role byte: formations are blocks of 11 entries of 6 bytes from 0x7F4, and the
    // byte sits at offset 4 of its entry. Formation 5, slot 0 gives 2036 + 330 + 4 = 2370. Passing
    // 0 as the team yields the plain offset, used to index a copied record.
    static uint32_t role(uint32_t team, uint32_t f, uint32_t i) { return team + 0x7F4 + 6 * (11 * f + i) + 4; }

    // Both creators are replaced, so no real object is built; the two fixed addresses come back
    // instead and can be recognised later in the hold calls.
    support::RoutineStub current_{fn::create_team_object_current_side};
    support::RoutineStub other_{fn::create_team_object_other_side};
};

// The work state by the rule: both formations' role bytes, the targets and their inverse, the
// cursors at their back rows and the front-end bytes.
TEST_F(TeamTacticsScreen, TheWorkStateIsBuiltFromBothTeams) {
    // A cursor that is not 0 beforehand, so that the final check on it proves a write and not a
    // value that was there already.
    put_u8(cursor_byte, 4);
    // The 80 bytes of work state start as 0xAA. A field the set-up forgets keeps that value and
    // fails the comparisons of whole byte runs below.
    fill_rdram(::us::screens::s33::ram::main_cursor_changed.addr, 0xAA, 0x50);
    run(s33::fn::tactics_init_work_state);
    std::vector<uint8_t> own, opp, targets, inverse(11, 0);
    // The expected lists are read straight from the records with the formation numbers 5 and 16 of
    // the fixture, so own and opponent would be told apart if the set-up swapped them.
    for (uint32_t i = 0; i < 11; i++) {
        own.push_back(u8(role(team1, 5, i)));
        opp.push_back(u8(role(team0, 16, i)));
        targets.push_back(u8(team1 + 0xE13 + i));
        // Target 0 stands for no marking and must not write inverse[0]. With the fixture's
        // targets, slot 1 marking 5 gives inverse[5] = 1, while inverse[0] stays 0 although slots
        // 0, 3, 6 and 9 hold 0.
        if (targets.back() != 0) {
            inverse[targets.back()] = static_cast<uint8_t>(i);
        }
    }
    EXPECT_EQ(bytes(s33::ram::own_position_bytes.addr, 11), own);
    EXPECT_EQ(bytes(s33::ram::opp_position_bytes.addr, 11), opp);
    EXPECT_EQ(bytes(s33::ram::marking_target.addr, 11), targets);
    EXPECT_EQ(bytes(s33::ram::marking_inverse.addr, 11), inverse);
    EXPECT_EQ(bytes(::us::screens::s33::ram::main_cursor_changed.addr, 9), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(bytes(::us::screens::s33::ram::marking_view.addr, 10), (std::vector<uint8_t>{0, 0, 11, 1, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(u8(layer_effects), 3);
    EXPECT_EQ(u8(menu_active), 1);
    EXPECT_EQ(u8(list_open), 0);
    EXPECT_EQ(u8(cursor_byte), 0);
    EXPECT_EQ(u8(us::frontend::shared::ram::presentation_selector.addr), 1) << "the plates show the side";
    EXPECT_EQ(u8(us::frontend::shared::ram::shared_screen_flag.addr), 0);
}

TEST_F(TeamTacticsScreen, TwoSlotsWithOneTargetLeaveTheLaterSlotInTheInverse) {
    // Slots 1, 3 and 9 all name target 4. A pass in ascending order stores 1, then 3, then 9 into
    // entry 4, so 9 remains; slot 6 alone names 9 and gives entry 9 the value 6.
    const uint8_t targets[11] = {0, 4, 0, 4, 0, 0, 9, 0, 0, 4, 0};
    for (uint32_t i = 0; i < 11; i++) {
        put_u8(s33::ram::marking_target.addr + i, targets[i]);
    }
    // Entries without a marker must be written as 0, not left alone: a remaining 0x77 would show
    // that the routine skipped them.
    fill_rdram(s33::ram::marking_inverse.addr, 0x77, 11);
    run(s33::fn::tactics_build_marking_inverse);
    EXPECT_EQ(bytes(s33::ram::marking_inverse.addr, 11), (std::vector<uint8_t>{0, 0, 0, 0, 9, 0, 0, 0, 0, 6, 0}));
}

// Leaving at once: the team records keep every byte, the team objects are held and the screen
// exits with code 1.
TEST_F(TeamTacticsScreen, LeavingAtOnceWritesBackExactlyWhatWasRead) {
    support::CallLog log;
    log.add_with_args(fn::add_to_slot_table, "hold", 1);
    log.add_with_args(fn::begin_screen_exit, "exit", 1);
    log.add(fn::request_sound_256, "sound 256");
    // The copies are taken before the set-up runs, so a change made by the set-up itself would be
    // caught as well as one made on leaving.
    const std::vector<uint8_t> before0 = bytes(team0, team_bytes), before1 = bytes(team1, team_bytes);
    // The order matters: the work state puts the menu cursor on 0, the entry that leaves, and the
    // team objects must exist before the menu routine can hand them to the hold calls.
    run(s33::fn::tactics_init_work_state);
    run(s33::fn::tactics_create_team_objects);
    run(s33::fn::func_802B1E2C_ovl_3F6670, 0u, 0u);
    EXPECT_EQ(bytes(team0, team_bytes), before0);
    EXPECT_EQ(bytes(team1, team_bytes), before1);
    // Logged arguments appear as signed decimals, hence the cast: 0x80320000 is written as
    // -2144206848. The own side's object is held before the other one, and the exit comes last.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"sound 256", "hold(" + std::to_string(int32_t(object0)) + ")",
                                                    "hold(" + std::to_string(int32_t(object1)) + ")", "exit(1)"}));
    // The set-up raised this byte to 3; leaving has to bring it back to 0.
    EXPECT_EQ(u8(layer_effects), 0);
}

TEST_F(TeamTacticsScreen, TheWriteBackTouchesOnlyTheOwnTargetsAndRoleBytes) {
    run(s33::fn::tactics_init_work_state);
    // The wanted image is copied after the set-up and then edited at just the 22 bytes expected to
    // change, so the comparison also proves that the rest of the record was left alone.
    std::vector<uint8_t> want1 = bytes(team1, team_bytes);
    const std::vector<uint8_t> before0 = bytes(team0, team_bytes);
    for (uint32_t i = 0; i < 11; i++) {
        put_u8(s33::ram::marking_target.addr + i, static_cast<uint8_t>(10 - i));
        put_u8(s33::ram::own_position_bytes.addr + i, static_cast<uint8_t>(0xC0 + i));
        // The opponent's role bytes are altered in the work copy too. If the write-back stored
        // them, 0xEE would turn up in team0 and the comparison with before0 would fail.
        put_u8(s33::ram::opp_position_bytes.addr + i, 0xEE);
        want1[0xE13 + i] = static_cast<uint8_t>(10 - i);
        want1[role(0, 5, i)] = static_cast<uint8_t>(0xC0 + i);
    }
    run(s33::fn::tactics_write_back);
    EXPECT_EQ(bytes(team1, team_bytes), want1);
    EXPECT_EQ(bytes(team0, team_bytes), before0);
}

// Items 1-5 open with their flag-B sequences; a cursor above 5 only plays the confirm sound.
TEST_F(TeamTacticsScreen, TheMainMenuOpensEachItemWithItsFlags) {
    // One row per cursor position: the level, item and list bytes expected after the press, and
    // the calls in their exact order.
    struct Case {
        uint8_t cursor;
        int state, item, list;
        std::vector<std::string> calls;
    };
    // Items 1 to 3 share this beginning and differ in the fifth call, flag 32, 64 or 128, before
    // the common flag 4. Items 4 and 5 open a list at level 1 and have sequences of their own.
    const std::vector<std::string> rows = {"sound", "flag(1)", "flag(16384)", "flag(262144)"};
    const auto with = [&rows](std::initializer_list<std::string> tail) {
        std::vector<std::string> out = rows;
        out.insert(out.end(), tail);
        return out;
    };
    const Case cases[] = {
        {1, 2, 1, 0, with({"flag(32)", "flag(4)"})},
        {2, 2, 2, 0, with({"flag(64)", "flag(4)"})},
        {3, 2, 3, 0, with({"flag(128)", "flag(4)"})},
        {4, 1, 4, 1, {"sound", "flag(1)", "flag(256)", "flag(2)", "flag(4)"}},
        {5, 1, 5, 1, {"sound", "flag(1)", "flag(512)"}},
        {6, 0, 0, 0, {"sound"}},
    };
    support::CallLog log;
    log.add(fn::request_sound_256, "sound");
    log.add_with_args(fn::set_fe_flag_b, "flag", 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cursor));
        put_u8(state_byte, 0);
        put_u8(item_byte, 0);
        put_u8(list_open, 0);
        put_u8(menu_active, 1);
        put_u8(s33::ram::line_cursor.addr, 0);
        put_u8(cursor_byte, c.cursor);
        // Drops whatever an earlier case left in the log. The bytes above are reset for the same
        // reason, since an opened item leaves the level at 1 or 2 and the menu inactive.
        log.take();
        run(s33::fn::func_802B1E2C_ovl_3F6670, 0u, 0u);
        EXPECT_EQ(log.take(), c.calls);
        EXPECT_EQ(u8(state_byte), c.state);
        EXPECT_EQ(u8(item_byte), c.item);
        EXPECT_EQ(u8(list_open), c.list);
        EXPECT_EQ(u8(menu_active), c.cursor <= 5 ? 0 : 1);
        EXPECT_EQ(u8(s33::ram::line_cursor.addr), c.cursor == 3 ? 3 : 0) << "item 3 starts on the line back row";
    }
}

TEST_F(TeamTacticsScreen, BOnTheMenuMovesTheCursorToLeaveWithoutASound) {
    support::SoundRequestLog sounds(fn::request_sound);
    put_u8(state_byte, 0);
    // Starting away from 0 makes the move visible: B does not leave by itself here but puts the
    // cursor on entry 0, and a second press is what would act on it.
    put_u8(cursor_byte, 4);
    run(s33::fn::tactics_b_handler, 0u, 0u);
    EXPECT_EQ(u8(cursor_byte), 0);
    EXPECT_TRUE(sounds.ids().empty());
}

// A side without a controller: the notice on the timed wait with the marking defaults, and no
// work copy.
TEST_F(TeamTacticsScreen, ASideWithoutAControllerGetsTheDefaultsAndTheNotice) {
    // A free stretch of memory serves as the task. The routine writes its halfword at offset 0x20,
    // which the test reads back as 96.
    constexpr uint32_t task = 0x80330400;
    support::CallLog log;
    // The stub logs its one argument and answers 1, which sends the entry routine down the path
    // without a controller; the side it is asked about is the fixture's side 1.
    log.add_with_args(fn::is_cpu_side, "cpu", 1, 1);
    log.add(fn::reset_current_side_setup, "reset side");
    log.add_with_args(fn::reset_front_end_screen, "screen", 1);
    log.add_with_args(fn::create_sprite_task, "sprite", 1);
    log.add(us::frontend::shared::fn::reset_draw_states_0_4, "draw states");
    log.add(us::frontend::shared::fn::setup_screen_layer_0_by_side, "layers a");
    log.add(us::frontend::shared::fn::setup_screen_layers_3_4_by_side, "layers b");
    log.add(us::frontend::shared::fn::setup_screen_layers_1_2, "layers 1-2");
    log.add_with_args(fn::apply_man_marking, "defaults", 1);
    log.add(fn::finish_screen_entry_effect, "finish");
    log.add_with_args(fn::begin_screen_entry, "entry", 2);
    // The marking targets are given a recognisable value so that the last check can tell that this
    // path never builds the work state over them.
    fill_rdram(s33::ram::marking_target.addr, 0x66, 11);
    run(s33::fn::tactics_screen_entry, task, 0u);
    EXPECT_EQ(
        log.take(),
        (std::vector<std::string>{
            "cpu(1)", "reset side", "screen(" + std::to_string(int32_t(::us::screens::s33::ram::team_screen_data)) + ")",
            "sprite(" + std::to_string(int32_t(::us::screens::s33::ram::team_screen_skip_sprite)) + ")", "draw states", "layers a", "layers b", "layers 1-2",
            "defaults(1)", "finish",
            "entry(" + std::to_string(int32_t(us::frontend::shared::fn::step_timed_screen_wait.addr.vram)) + ",40)"}));
    EXPECT_EQ(u16(task + 0x20), 96);
    EXPECT_EQ(bytes(s33::ram::marking_target.addr, 11), std::vector<uint8_t>(11, 0x66)) << "no work copy";
}

// Per frame: whether the main cursor changed since the last frame, the toggles' triggers of the
// previous frame cleared, and item 1's busy bits cleared in states 2 and 3 only.
TEST_F(TeamTacticsScreen, TheFrameBookkeepingByCursorTriggersAndState) {
    struct Case {
        uint8_t before, cursor, triggers[2], state;
        uint8_t changed, after_triggers[2], busy;
    };
    // The third case starts a trigger at 2 and expects 2 afterwards: a trigger of 1 is cleared,
    // and another value is kept. The states run from 0 to 4, so both neighbours of states 2 and 3
    // are covered.
    const Case cases[] = {
        {2, 2, {1, 0}, 0, 0, {0, 0}, 3}, {2, 3, {0, 1}, 2, 1, {0, 0}, 0}, {0, 5, {2, 1}, 3, 1, {2, 0}, 0},
        {4, 4, {1, 1}, 4, 0, {0, 0}, 3}, {1, 0, {0, 0}, 1, 1, {0, 0}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.before) << "->" << int(c.cursor) << " state " << int(c.state));
        put_u8(s33::ram::main_cursor_before.addr, c.before);
        put_u8(cursor_byte, c.cursor);
        put_u8(s33::ram::toggle_triggers.addr, c.triggers[0]);
        put_u8(s33::ram::toggle_triggers.addr + 1, c.triggers[1]);
        put_u8(state_byte, c.state);
        // Both busy bits are set before every case, so a result of 0 shows the clearing and a
        // result of 3 shows that the state left them alone.
        put_u8(s33::ram::marking_busy.addr, 3);
        run(s33::fn::tactics_track_changes);
        EXPECT_EQ(u8(s33::ram::main_cursor_changed.addr), c.changed);
        EXPECT_EQ(u8(s33::ram::main_cursor_before.addr), c.cursor);
        EXPECT_EQ(u8(s33::ram::toggle_triggers.addr), c.after_triggers[0]);
        EXPECT_EQ(u8(s33::ram::toggle_triggers.addr + 1), c.after_triggers[1]);
        EXPECT_EQ(u8(s33::ram::marking_busy.addr), c.busy);
    }
}

// The set-up's calls in their order: the resets, the D-pad repeat, the work state before the team
// objects, the sprites, the main grid, the clip window, the layers and the entry effect that
// hands over to the wait for its end.
TEST_F(TeamTacticsScreen, TheSetUpRunsItsStepsInOrder) {
    namespace en = us::engine::fn;
    namespace sh = us::frontend::shared::fn;
    // The section's own steps are logged in place of running, which reduces the set-up to its
    // order of calls and arguments. The work state and the objects are therefore not built in this
    // test.
    support::CallLog log;
    log.add(en::reset_current_side_setup, "reset side");
    log.add_with_args(en::reset_front_end_screen, "screen", 1);
    log.add(en::set_front_end_flag_08, "flag 08");
    log.add_with_args(us::frontend::fn::set_input_repeat, "repeat", 3);
    log.add(s33::fn::tactics_init_work_state, "work state");
    log.add(s33::fn::tactics_create_team_objects, "team objects");
    log.add_with_args(sh::spawn_sprite_block_chain, "blocks", 1);
    log.add_with_args(fn::create_sprite_task, "sprite", 1);
    log.add(s33::fn::load_tactics_main_grid, "main grid");
    log.add_with_args(en::set_clip_window, "clip", 5);
    log.add(sh::reset_draw_states_0_4, "draw states");
    log.add(sh::setup_screen_layer_0_by_side, "layers a");
    log.add(sh::setup_screen_layers_3_4_by_side, "layers b");
    log.add(sh::setup_screen_layers_1_2, "layers 1-2");
    log.add(en::finish_screen_entry_effect, "finish");
    log.add_with_args(en::begin_screen_entry, "entry", 2);
    // The halfword is cleared first so that the final 1 must come from the set-up.
    put_u16(0x8013DF14, 0);
    run(s33::fn::tactics_screen_setup, 0u, 0u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"reset side", "screen(" + std::to_string(int32_t(::us::screens::s33::ram::team_screen_data)) + ")", "flag 08",
                                                    "repeat(3840,18,4)", "work state", "team objects", "blocks(16)",
                                                    "sprite(" + std::to_string(int32_t(::us::screens::s33::ram::team_screen_root)) + ")", "main grid",
                                                    "clip(0,131,53,202)", "draw states", "layers a", "layers b", "layers 1-2",
                                                    "finish", "entry(" + std::to_string(int32_t(::us::screens::s33::fn::tactics_wait_entry.addr.vram)) + ",40)"}));
    EXPECT_EQ(u16(0x8013DF14), 1);
}

TEST_F(TeamTacticsScreen, AFormationOrATargetPastTheTablesEndsNamingTheRoutine) {
    // 17 is the first formation past the accepted range, since the fixture runs with 16.
    put_u8(team0 + 1, 17);
    EXPECT_FATAL(run(s33::fn::tactics_init_work_state), 1, "tactics_init_work_state");
    // The formation is made valid again, otherwise the first check would end the run before the
    // target is looked at. Target 11 in slot 4 is one past the last slot, and the fatal end names
    // the inverse routine because the set-up calls it.
    put_u8(team0 + 1, 0);
    put_u8(team1 + 0xE13 + 4, 11);
    EXPECT_FATAL(run(s33::fn::tactics_init_work_state), 1, "tactics_build_marking_inverse");
}

} // namespace
