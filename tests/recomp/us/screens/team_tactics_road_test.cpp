// The tactics screen as a boot reaches it (group P loaded from the ROM, the handler tables in the
// overlay's data): each frame's menu code reaches the handler the table names for it (A, B and
// the D-pad through the main menu's handlers, the other buttons and "none" through the table's
// further words), an item opens from the menu and its B returns, and A on item 0 leaves with code
// 1 with both team records as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace s33 = us::screens::s33;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_l;
using us_test::pad_r;
using us_test::pad_up;
using us_test::pad_z;

constexpr uint32_t team0 = us::ram::team_records.addr, team1 = 0x801A92B4, team_bytes = 4584;
constexpr uint32_t state_byte = us::frontend::ram::menu_level_1.addr, item_byte = us::frontend::ram::menu_level2.addr,
                   cursor_byte = us::screens::prematch::ram::top_choice.addr;
// Where the test keeps the recorders it names for the menu codes 6-14.
constexpr uint32_t recorders = 0x80372100;

class TacticsScreenRoad : public us_test::PrematchHarness {
protected:
    TacticsScreenRoad() {
        std::vector<us::routine_id> handlers = {s33::fn::func_802B1E2C_ovl_3F6670, s33::fn::tactics_b_handler, s33::fn::tactics_up_handler,
                                                s33::fn::tactics_down_handler,      s33::fn::tactics_left_handler, s33::fn::tactics_right_handler};
        put_handlers(33, ::us::screens::s33::ram::tactics_handler_table.addr, {handlers[0], handlers[1], handlers[2], handlers[3], handlers[4], handlers[5]});
        change_image("the tactics screen's codes 6 to 14 sent to the test's recorders, which note the code each frame's "
                     "menu input reaches (the image's handlers for them page and clear)", [&] {
            for (uint32_t code = 6; code < 15; code++) {
                put_section_u32(33, ::us::screens::s33::ram::tactics_handler_table.addr + 4 * code, recorders + 0x10 * (code - 6));
            }
        });
        for (uint32_t code = 6; code < 15; code++) {
            codes_.push_back(std::make_unique<support::RoutineStub>(recomp::fn_addr{recorders + 0x10 * (code - 6)}));
            codes_.back()->does([this, code](uint8_t*, recomp_context*) { note("code " + std::to_string(code)); });
        }
        // Item 1's A and B and all of item 2's handlers in the item tables (A, B, up, down, left,
        // right); the main menu's grid walks its six items, the row grid its rows with the back
        // row (11) below row 10.
        put_section_u32(33, ::us::screens::s33::ram::item_a_handlers.addr, s33::fn::marking_a_handler.addr.vram);
        put_section_u32(33, ::us::screens::s33::ram::item_b_handlers.addr, s33::fn::marking_b_handler.addr.vram);
        const uint32_t tables[6] = {::us::screens::s33::ram::item_a_handlers.addr, ::us::screens::s33::ram::item_b_handlers.addr, ::us::screens::s33::ram::item_up_handlers.addr, ::us::screens::s33::ram::item_down_handlers.addr, ::us::screens::s33::ram::item_left_handlers.addr, ::us::screens::s33::ram::item_right_handlers.addr};
        const us::routine_id item2[6] = {s33::fn::player_flags_a_handler,   s33::fn::player_flags_b_handler,
                                         s33::fn::player_flags_up_handler,  s33::fn::player_flags_down_handler,
                                         s33::fn::player_flag_left_handler, s33::fn::player_flag_right_handler};
        for (uint32_t t = 0; t < 6; t++) {
            put_section_u32(33, tables[t] + 4, item2[t].addr.vram);
        }
        const auto main_up = [](uint8_t k) { return k == 0 ? 0 : k - 1; };
        const auto main_down = [](uint8_t k) { return k == 5 ? 5 : k + 1; };
        constexpr uint8_t image_main_items = synthetic_image::team_changes::tactics_main_items;
        change_image("the main menu grid's items the image writes (its two) leading on down to the test's six", [&] {
            put_grid(33, ::us::screens::s33::ram::main_grid, image_main_items, main_up, main_down);
        });
        put_grid(33, ::us::screens::s33::ram::main_grid, 6, main_up, main_down, image_main_items);
        const auto row_up = [](uint8_t k) { return k == 0 ? 0 : k - 1; };
        const auto row_down = [](uint8_t k) { return k == 11 ? 11 : k + 1; };
        put_grid(33, ::us::screens::s33::ram::row_grid, 1, row_up, row_down);
        change_image("the row grid's rows 1 to 11 (the image's) with the back row's down staying on it (the image's goes "
                     "round to row 1)", [&] {
            put_grid(33, ::us::screens::s33::ram::row_grid, 12, row_up, row_down, 1);
        });
        load_p();
        put_u8(side_byte, 0);
        put_u32(us::ram::setup_team_record.addr, team0);
        for (uint32_t i = 0; i < team_bytes; i++) {
            put_u8(team0 + i, static_cast<uint8_t>(i * 13 + 5));
            put_u8(team1 + i, static_cast<uint8_t>(i * 3 + 1));
        }
        put_u8(team0 + 1, 4);
        put_u8(team1 + 1, 9);
        for (uint32_t i = 0; i < 11; i++) {
            put_u8(team0 + 0xE13 + i, static_cast<uint8_t>((i * 4) % 11));
        }
    }
    // The frames' events without the recorder of "none", which every idle frame calls.
    std::vector<std::string> pressed() {
        std::vector<std::string> out;
        for (const std::string& e : events) {
            if (e.rfind("code 14@", 0) != 0) {
                out.push_back(e);
            }
        }
        events.clear();
        return out;
    }
    std::string at_frame(const std::string& what) const { return what + "@" + std::to_string(frame); }

    std::vector<std::unique_ptr<support::RoutineStub>> codes_;
    support::RoutineStub cpu_{fn::is_cpu_side};
    support::RoutineStub note_{us::frontend::fn::note_marking_screen};
    support::RoutineStub queue_{us::kernel::fn::queue_file_list};
    support::RoutineStub hold_{us::engine::fn::add_to_slot_table};
    support::RoutineStub byte5_{us::engine::fn::get_formation_entry_byte5};
};

TEST_F(TacticsScreenRoad, EachFramesMenuCodeReachesItsHandler) {
    const std::vector<uint8_t> before0 = bytes(team0, team_bytes), before1 = bytes(team1, team_bytes);
    enter_until(s33::fn::tactics_screen_entry, s33::fn::tactics_frame_step);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3u) << "the set-up ran";
    events.clear();
    pads(0);
    EXPECT_EQ(events, (std::vector<std::string>{at_frame("code 14")})) << "a frame with no button reaches the handler of none";
    events.clear();
    // The buttons the main menu has no handler of its own for reach the table's further words.
    struct Press {
        uint16_t pad;
        uint32_t code;
    };
    for (const Press& p : {Press{pad_l, 6}, Press{pad_z, 7}, Press{pad_r, 8}}) {
        pads(p.pad);
        EXPECT_EQ(pressed(), (std::vector<std::string>{at_frame("code " + std::to_string(p.code))}));
    }
    // The D-pad walks the main menu, A opens item 1 on its back row; there B is item 1's (and
    // keeps the back row) and A returns to the menu.
    pads(pad_down);
    EXPECT_EQ(u8(cursor_byte), 1u);
    pads(pad_a);
    EXPECT_EQ(u8(state_byte), 2u);
    EXPECT_EQ(u8(item_byte), 1u);
    pads(pad_b);
    EXPECT_EQ(u8(state_byte), 2u);
    EXPECT_EQ(u8(cursor_byte), 1u) << "B of an open item leaves the main cursor";
    pads(pad_a);
    EXPECT_EQ(u8(state_byte), 0u);
    EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_in_flag.addr), 1u) << "the main menu takes the input again";
    // Up to item 0 and A leaves with code 1; nothing of either team changed.
    pads(pad_up);
    EXPECT_EQ(u8(cursor_byte), 0u);
    pads(pad_a);
    EXPECT_EQ(pressed(), (std::vector<std::string>{at_frame("exit 1"), at_frame("successor 1")}));
    EXPECT_EQ(bytes(team0, team_bytes), before0);
    EXPECT_EQ(bytes(team1, team_bytes), before1);
}

// An edit reaches the team on leaving: item 2 flips the player flag of row 10, and leaving
// writes that one role byte into the own team's current formation; nothing else of either team
// changes.
TEST_F(TacticsScreenRoad, LeavingAfterAFlagFlipWritesOnlyThatRoleByte) {
    const uint32_t role10 = team0 + 0x7F4 + 6 * (11 * 4 + 10) + 4;
    std::vector<uint8_t> after0 = bytes(team0, team_bytes);
    const std::vector<uint8_t> before1 = bytes(team1, team_bytes);
    after0[role10 - team0] = static_cast<uint8_t>(after0[role10 - team0] ^ 0x40);
    enter_until(s33::fn::tactics_screen_entry, s33::fn::tactics_frame_step);
    pads(pad_down);
    pads(pad_down);
    pads(pad_a);
    ASSERT_EQ(u8(item_byte), 2u);
    pads(pad_up);
    ASSERT_EQ(u8(s33::ram::row_cursor.addr), 10u);
    ASSERT_EQ(u8(state_byte), 3u);
    pads(us_test::pad_left);
    EXPECT_EQ(u8(us::frontend::ram::input_lock_bytes), 1u) << "the flip locks the side's menu input";
    // The flip's animation (a sprite script of the cartridge ROM) frees the input again.
    put_u8(us::frontend::ram::input_lock_bytes, 0);
    EXPECT_EQ(bytes(team0, team_bytes)[role10 - team0], after0[role10 - team0] ^ 0x40) << "nothing written before leaving";
    // B to the back row, A to the menu, up twice and A leaves.
    for (uint16_t p : {pad_b, pad_a, pad_up, pad_up}) {
        pads(p);
    }
    ASSERT_EQ(u8(state_byte), 0u);
    ASSERT_EQ(u8(cursor_byte), 0u);
    events.clear();
    pads(pad_a);
    EXPECT_EQ(pressed(), (std::vector<std::string>{at_frame("exit 1"), at_frame("successor 1")}));
    EXPECT_EQ(bytes(team0, team_bytes), after0);
    EXPECT_EQ(bytes(team1, team_bytes), before1);
}

} // namespace
