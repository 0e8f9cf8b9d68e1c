// The formation editor as a boot reaches it (group P loaded from the ROM, the handler tables in
// the overlay's data): pad frames walk the main menu, move one slot by the D-pad (a diagonal
// step, then the edge), store the move, go back to the menu and leave with code 1, after which
// the team holds the moved slot and the formation it used; a second visit that cancels a move
// with B leaves the team's formations as they were; a side without a controller gets the
// notice and its preset, leaves with code 0 after the notice's frames, and nothing of the
// editor is written into the team; a load from a block that fails its check changes nothing of
// the team either.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s32 = us::screens::s32;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_right;
using us_test::pad_up;

constexpr uint32_t work_copy = 0x80720000;
constexpr uint32_t team = us::ram::team_records.addr; // side 0's team record
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr;

class FormationEditorScreen : public us_test::PrematchHarness {
protected:
    FormationEditorScreen() {
        const us::routine_id none = s32::fn::formation_no_op_handler;
        put_handlers(32, ::us::screens::s32::ram::formation_handler_table.addr,
                     {s32::fn::func_802A78C8_ovl_3EB550, s32::fn::formation_b_handler, s32::fn::formation_up_handler,
                      s32::fn::formation_down_handler, s32::fn::formation_left_handler, s32::fn::formation_right_handler, none,
                      none, none, none, none, none, none, none, none});
        // The rows of the slot item (2) and of the load item (8) in the six item tables; the other
        // items do nothing here.
        const uint32_t tables[6] = {::us::screens::s32::ram::item_a_handlers.addr, ::us::screens::s32::ram::item_b_handlers.addr, ::us::screens::s32::ram::item_up_handlers.addr, ::us::screens::s32::ram::item_down_handlers.addr, ::us::screens::s32::ram::item_left_handlers.addr, ::us::screens::s32::ram::item_right_handlers.addr};
        const us::routine_id slot_row[6] = {s32::fn::slot_move_a_handler,   s32::fn::slot_move_b_handler,
                                            s32::fn::slot_move_up_handler,  s32::fn::slot_move_down_handler,
                                            s32::fn::slot_move_side_handler, s32::fn::slot_move_side_handler_1};
        const us::routine_id load_row[6] = {s32::fn::pak_load_a_handler,    s32::fn::pak_list_b_handler,
                                            s32::fn::pak_list_up_handler,   s32::fn::pak_list_down_handler,
                                            s32::fn::pak_load_confirm_side_handler, s32::fn::pak_load_confirm_side_handler_1};
        for (uint32_t t = 0; t < 6; t++) {
            for (uint32_t item = 0; item < 9; item++) {
                const us::routine_id& h = item == 1 ? slot_row[t] : item == 7 ? load_row[t] : none;
                put_section_u32(32, tables[t] + 4 * item, h.addr.vram);
            }
        }
        put_section_u32(32, ::us::screens::s32::ram::formation_work_copy.addr, work_copy);
        // The main menu and the slot grid walk their items one after another (the slot grid round).
        put_grid(32, ::us::screens::s32::ram::formation_main_grid, 10, [](uint8_t k) { return k == 0 ? 0 : k - 1; }, [](uint8_t k) { return k == 9 ? 9 : k + 1; });
        put_grid(32, ::us::screens::s32::ram::slot_grid, 12, [](uint8_t k) { return (k + 11) % 12; }, [](uint8_t k) { return (k + 1) % 12; });
        load_p();
        // The front end's yes/no grid: left takes yes (0), right no (1).
        put_bytes(::us::frontend::shared::ram::menu_grid_851, std::string("\x01\x00\x00\x00\x01\x01\x01\x01\x00\x01", 10));
        put_u8(side_byte, 0);
        put_u8(team + 0x01, 3);
        for (uint32_t i = 0; i < 1122; i++) {
            put_u8(team + 0x7F4 + i, static_cast<uint8_t>(i % 2 == 0 ? 0 : i % 7));
        }
        // Formation 3, slot 1 at x 50, y 250.
        put_u16(team + 0x7F4 + 6 * (33 + 1), 50);
        put_u16(team + 0x7F4 + 6 * (33 + 1) + 2, 250);
    }
    void open() {
        enter_until(s32::fn::formation_editor_entry, s32::fn::formation_editor_frame_step);
        events.clear();
    }
    void press_all(std::initializer_list<uint16_t> list) {
        for (uint16_t p : list) {
            pads(p);
        }
    }
    int16_t slot1(uint32_t base, uint32_t offset) const { return static_cast<int16_t>(u16(base + 6 * (33 + 1) + offset)); }

    support::RoutineStub cpu_{fn::is_cpu_side};
    support::RoutineStub note_{us::frontend::fn::note_formation_screen};
    support::RoutineStub queue_{us::frontend::fn::queue_frame_entry_1be4e8};
    support::RoutineStub lineup_{us::engine::fn::select_edit_team_set};
    support::RoutineStub hold_{us::engine::fn::add_to_slot_table};
    size_t sounds_seen = 0;
};

TEST_F(FormationEditorScreen, AMoveStoredWithAReachesTheTeamOnLeaving) {
    open();
    EXPECT_EQ(u8(::us::screens::s32::ram::shown_formation.addr), 3u) << "the team's formation is shown";
    // Down twice to item 2 and open it; down twice selects slot 1 (from none over slot 0).
    press_all({pad_down, pad_down, pad_a});
    EXPECT_EQ(u8(state_byte), 2u);
    press_all({pad_down, pad_down, pad_a});
    ASSERT_EQ(u8(::us::screens::s32::ram::slot_cursor.addr), 1u);
    ASSERT_EQ(u8(state_byte), 4u) << "moving";
    // Up with right: one diagonal step (y + 18, x + 9); then up again stops at the edge.
    pads(pad_up | pad_right);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_x.addr + 2)), 59);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_y.addr + 2)), 268);
    pads(pad_up | pad_right);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_x.addr + 2)), 60);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_y.addr + 2)), 286);
    pads(pad_up);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_y.addr + 2)), 300);
    EXPECT_EQ(slot1(team + 0x7F4, 2), 250) << "nothing written before leaving";
    // A stores the move, B leaves the selection, A goes back to the menu; up twice and A leaves.
    press_all({pad_a, pad_b, pad_a});
    EXPECT_EQ(u8(state_byte), 0u);
    EXPECT_EQ(slot1(work_copy, 0), 60);
    EXPECT_EQ(slot1(work_copy, 2), 300);
    press_all({pad_up, pad_up, pad_a});
    EXPECT_EQ(events, (std::vector<std::string>{"exit 1@" + std::to_string(frame), "successor 1@" + std::to_string(frame)}));
    EXPECT_EQ(slot1(team + 0x7F4, 0), 60);
    EXPECT_EQ(slot1(team + 0x7F4, 2), 300);
    EXPECT_EQ(u8(team + 0x01), 3u);
}

TEST_F(FormationEditorScreen, BOnAMoveUndoesItAndLeavingWritesTheFormationsAsTheyWere) {
    const std::vector<uint8_t> before = bytes(team + 0x7F4, 1122);
    open();
    press_all({pad_down, pad_down, pad_a, pad_down, pad_down, pad_a, pad_up, pad_up, pad_right});
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_y.addr + 2)), 286);
    pads(pad_b);
    EXPECT_EQ(u8(state_byte), 3u);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_x.addr + 2)), 50);
    EXPECT_EQ(static_cast<int16_t>(u16(::us::screens::s32::ram::slot_y.addr + 2)), 250);
    press_all({pad_b, pad_a, pad_up, pad_up, pad_a});
    EXPECT_EQ(events.size(), 2u);
    EXPECT_TRUE(bytes(team + 0x7F4, 1122) == before);
}

TEST_F(FormationEditorScreen, ASideWithoutAControllerLeavesWithCodeZero) {
    cpu_.returns(1);
    support::RoutineStub preset{us::frontend::fn::apply_decided_formation};
    const std::vector<uint8_t> before = bytes(team, 0x7F4 + 1122);
    enter(s32::fn::formation_editor_entry, 0, 0);
    events.clear();
    for (int n = 0; n < 300 && events.empty(); n++) {
        pads(0);
    }
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().rfind("exit 0@", 0), 0u) << events.front();
    EXPECT_GE(frame, 96) << "the notice stays its 96 frames";
    EXPECT_TRUE(bytes(team, 0x7F4 + 1122) == before);
    ASSERT_EQ(preset.call_count(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(preset.calls()[0].ctx.r4), 0u);
    EXPECT_NE(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3u) << "the editor never ran";
}

// Loading from a block 0 that fails its check (a save image never written): the load ends as
// failed, the list then refuses the emptied record, and leaving writes the team's formations and
// its formation as they were.
TEST_F(FormationEditorScreen, AFailedLoadChangesNothingOfTheTeam) {
    const std::vector<uint8_t> before = bytes(team + 0x7F4, 1122);
    open();
    for (int n = 0; n < 8; n++) {
        pads(pad_down);
    }
    pads(pad_a);
    ASSERT_EQ(u8(us::frontend::ram::menu_level2.addr), 8u);
    ASSERT_EQ(u8(state_byte), 1u);
    EXPECT_EQ(u8(::us::screens::s32::ram::pak_formation_ids.addr), 0u) << "the unwritten block reads formation 0 in every record";
    pads(pad_a);
    ASSERT_EQ(u8(state_byte), 4u) << "asks to load";
    pads(us_test::pad_left);
    EXPECT_EQ(u8(::us::screens::s32::ram::pak_confirm_cursor.addr), 0u) << "on yes";
    sounds_seen = sounds.ids().size();
    pads(pad_a);
    EXPECT_EQ(u8(state_byte), 6u) << "failed";
    EXPECT_EQ(u8(::us::screens::s32::ram::chosen_formation.addr), 3u) << "the chosen formation stays";
    EXPECT_EQ(u8(::us::screens::s32::ram::pak_formation_ids.addr), 17u) << "the list shows the record empty";
    run_until(s32::fn::formation_editor_frame_step);
    EXPECT_EQ(u8(state_byte), 1u);
    sounds_seen = sounds.ids().size();
    pads(pad_a);
    const std::vector<uint32_t> ids = sounds.ids();
    ASSERT_GT(ids.size(), sounds_seen);
    EXPECT_EQ(ids.back(), 337u) << "the emptied record is refused";
    run_until(s32::fn::formation_editor_frame_step);
    press_all({pad_b});
    EXPECT_EQ(u8(state_byte), 0u);
    for (int n = 0; n < 8; n++) {
        pads(pad_up);
    }
    pads(pad_a);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().rfind("exit 1@", 0), 0u);
    EXPECT_TRUE(bytes(team + 0x7F4, 1122) == before);
    EXPECT_EQ(u8(team + 0x01), 3u);
}

} // namespace
