// The controller set-up screen as a boot reaches it (group P loaded from the ROM): the three
// entries with no controller in the match, four controllers handled in one frame, the values along
// their grids and the commit on the fourth confirmation, controllers that take no part, the help
// panel's pages and the bad data that ends the program.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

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
using us_test::pad_right;

// The stored settings: one byte per controller in the first two, one per side in the third. The
// screen edits copies of them, and the copies come back here only at the commit.
constexpr uint32_t layouts = ram::side_control_bytes, options = ram::five_config_bytes,
                   side_options = ram::side_e00_bytes;

// The handler, grid, help and role tables are written into the section before load_p brings the
// group into memory, while the settings are plain memory that the screen reads at its entry. The
// default configuration 3 gives all four controllers a side; a test that wants another sets
// control_mode before open().
class ControllerSetup : public us_test::PrematchHarness {
protected:
    ControllerSetup() {
        const us::routine_id none = s36::fn::ctl_no_input;
        put_handlers(s36::section, s36::ram::ctl_input_handlers.addr,
                     {s36::fn::ctl_on_confirm, s36::fn::ctl_on_cancel, s36::fn::ctl_row_up, s36::fn::ctl_row_down,
                      s36::fn::ctl_value_left, s36::fn::ctl_value_right, s36::fn::ctl_page_back, none,
                      s36::fn::ctl_page_forward, none});
        // Rows 0-3 one above the other; values wrap left and right: layouts 0-2, options 1-3 (item
        // 0 disabled), side options 0-2.
        for (const uint32_t grid : {s36::ram::ctl_row_grid, s36::ram::ctl_row_grid_back}) {
            // The five bytes of an item are the enabled flag and the neighbours above, below, left
            // and right. The first and last rows name themselves, so the cursor stops there
            // instead of wrapping.
            put_items(grid, 4, [](uint8_t k) {
                return std::array<uint8_t, 5>{1, static_cast<uint8_t>(k == 0 ? 0 : k - 1),
                                              static_cast<uint8_t>(k == 3 ? 3 : k + 1), k, k};
            });
        }
        // (k + 2) % 3 is one step left without going below 0: layout 0 leads to 2, and to the
        // right 2 leads to 0.
        put_items(s36::ram::ctl_layout_grid, 3, [](uint8_t k) {
            return std::array<uint8_t, 5>{1, k, k, static_cast<uint8_t>((k + 2) % 3),
                                          static_cast<uint8_t>((k + 1) % 3)};
        });
        // Items 1 and 3 name each other, so left from 1 gives 3 and right from 3 gives 1, and no
        // enabled item leads to item 0.
        put_items(s36::ram::ctl_option_grid, 4, [](uint8_t k) {
            return std::array<uint8_t, 5>{static_cast<uint8_t>(k == 0 ? 0 : 1), k, k,
                                          static_cast<uint8_t>(k == 1 ? 3 : k - 1),
                                          static_cast<uint8_t>(k == 3 ? 1 : k + 1)};
        });
        put_items(s36::ram::ctl_side_option_grid, 3, [](uint8_t k) {
            return std::array<uint8_t, 5>{1, k, k, static_cast<uint8_t>((k + 2) % 3),
                                          static_cast<uint8_t>((k + 1) % 3)};
        });
        // Four first pages by row, then four last pages: row 0 spans pages 0 to 10, row 1 0 to 2,
        // row 2 3 to 5 and row 3 6 to 10.
        put_section_bytes(s36::section, s36::ram::help_first_page.addr, {0, 0, 3, 6, 10, 2, 5, 10});
        put_section_bytes(s36::section, s36::ram::help_page_of_option.addr, {0, 3, 4, 5, 6, 7, 8});
        // Roles by configuration (columns): 0 - controller 0 plays side 0, the others take no part;
        // 2 - nobody plays; 3 - controllers 0 and 1 side 0, 2 and 3 side 1.
        std::vector<uint8_t> roles(36, 2);
        roles[0] = 0;
        for (const uint32_t c : {0u, 1u}) {
            roles[9 * c + 3] = 0;
            roles[9 * (c + 2) + 3] = 1;
        }
        put_section_bytes(s36::section, s36::ram::controller_roles.addr, roles);
        load_p();
        note_calls(files490_, "files 490");
        note_calls(files508_, "files 508");
        // The lengths are given because the data holds zero bytes; without them the string would
        // end at the first one.
        put_bytes(layouts, std::string("\x00\x01\x02\x00", 4));
        put_bytes(options, std::string("\x01\x02\x03\x01", 4));
        put_bytes(side_options, std::string("\x00\x02", 2));
        put_u8(control_mode, 3);
    }
    template <typename Item>
    void put_items(uint32_t at, uint8_t n, Item item) {
        std::vector<uint8_t> bytes;
        for (uint8_t k = 0; k < n; k++) {
            const std::array<uint8_t, 5> i = item(k);
            bytes.insert(bytes.end(), i.begin(), i.end());
        }
        put_section_bytes(s36::section, at, bytes);
    }
    // Runs on until the screen's frame routine is reached and then drops the events of the way in,
    // so a test compares only what its own presses cause.
    void open(const us::routine_id& entry = s36::fn::enter_controller_setup_plates) {
        enter(entry, 0, 0);
        run_until(s36::fn::controller_setup_frame);
        events.clear();
    }
    // One frame with these buttons new on controllers 0-3.
    void pads4(std::array<uint16_t, 4> p) {
        // Counted by hand, since this does not go through press() and the events carry the frame
        // number.
        frame++;
        for (uint32_t c = 0; c < 4; c++) {
            put_u16(ram::pressed_buttons + 28 * c, p[c]);
        }
        // Cleared before the pass, so the bits found afterwards were raised in this frame.
        put_u32(ram::fe_flags_a.addr, 0);
        run(fn::run_fe_tasks);
    }
    std::vector<uint8_t> rows() { return bytes(s36::ram::ctl_cursor_item.addr, 4); }
    std::vector<uint8_t> ready() { return bytes(s36::ram::ctl_ready.addr, 4); }
    uint8_t page() { return u8(s36::ram::help_page.addr); }

    support::RoutineStub files490_{fn::queue_frame_entry_1be490};
    support::RoutineStub files508_{fn::queue_frame_entry_1be508};
    support::RoutineStub buttons_{fn::set_control_record_buttons};
};

TEST_F(ControllerSetup, WithNoControllerInTheMatchEachEntryLeavesUnseen) {
    put_u8(control_mode, 8);
    struct Case {
        const us::routine_id& entry;
        std::vector<std::string> want;
    };
    // Column 8 of the role table gives no controller a side. The skippable entry then leaves with
    // 0 in frame 0 and the second with 1 a frame later. The third first goes through its plates
    // and file queue and leaves at frame 12, which the 14 idle frames have to cover.
    const Case cases[] = {
        {s36::fn::enter_controller_setup_skippable, {"exit 0@0", "successor 0@0"}},
        {s36::fn::enter_controller_setup, {"exit 1@1", "successor 1@1"}},
        {s36::fn::enter_controller_setup_plates,
         {"plates 0@1", "plates 1@2", "files 490@4", "exit 1@12", "successor 1@12"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.name);
        put_u8(exit_style, 0);
        enter(c.entry, 0, 0);
        idle(14);
        EXPECT_EQ(events, c.want);
        EXPECT_EQ(u8(exit_style), 5);
        close();
    }
}

TEST_F(ControllerSetup, TheSetUpTakesTheSettingsAndConfirmsTheControllersThatTakeNoPart) {
    put_u8(control_mode, 0);
    open(s36::fn::enter_controller_setup);
    EXPECT_EQ(events, std::vector<std::string>{});
    EXPECT_EQ(files508_.call_count(), 1u);
    // Controllers that take no part start out confirmed, so the commit waits only for those that
    // play.
    EXPECT_EQ(ready(), (std::vector<uint8_t>{0, 1, 1, 1}));
    EXPECT_EQ(u8(0x801480AA) & 1, 0) << "controller 0 plays";
    EXPECT_EQ(u8(0x801480AA + 28) & 1, 1) << "controller 1's input record is off";
    EXPECT_EQ(bytes(s36::ram::ctl_button_layout.addr, 4), (std::vector<uint8_t>{0, 1, 2, 0}));
    EXPECT_EQ(bytes(s36::ram::ctl_option.addr, 4), (std::vector<uint8_t>{1, 2, 3, 1}));
    EXPECT_EQ(bytes(s36::ram::side_option.addr, 2), (std::vector<uint8_t>{0, 2}));
    EXPECT_EQ(u16(s36::ram::help_panel_half.addr), 167);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    // Controller 0's A confirms the last one: the commit.
    pads4({pad_a, 0, 0, 0});
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 1@" + std::to_string(frame), "successor 1@" + std::to_string(frame)}));
}

TEST_F(ControllerSetup, FourControllersAreHandledInOneFrameEachWithItsOwnCursor) {
    open();
    pads4({pad_down, pad_a, pad_right, pad_l});
    EXPECT_EQ(rows(), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(ready(), (std::vector<uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(bytes(s36::ram::ctl_button_layout.addr, 4), (std::vector<uint8_t>{0, 1, 2, 0})) << "row 0 has no value";
    EXPECT_EQ(page(), 10) << "back from the first page of row 0's range goes to its last";
    // 32 is controller 0's bit for its cursor move, 64 controller 1's for its confirmation and 16
    // the page turn. Controller 2's right falls on row 0 and adds neither a bit nor a sound.
    EXPECT_EQ(u32(ram::fe_flags_a.addr), 32u | 64u | 16u);
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{257, 256, 258}));
    // The next turn waits 5 frames.
    for (int i = 0; i < 4; i++) {
        pads4({0, 0, 0, pad_r});
    }
    EXPECT_EQ(page(), 10);
    pads4({0, 0, 0, pad_r});
    EXPECT_EQ(page(), 0) << "forward from the last page wraps to the first";
}

TEST_F(ControllerSetup, ValuesMoveAlongTheirGridsAndTheFourthConfirmationCommits) {
    open();
    // Controller 0 goes down and right three times over with one left among them: layout, option,
    // then side option. Controller 2 goes down three rows and changes side 1's option, and
    // controller 3 goes down two and changes its option. B then takes these three cursors back to
    // row 0. Controllers 1 and 3 confirm in the eighth frame, and controller 1 takes it back in
    // the ninth.
    const std::vector<std::array<uint16_t, 4>> script = {
        {pad_down, 0, pad_down, 0},         {pad_right, 0, pad_down, 0}, {pad_down, 0, pad_down, pad_down},
        {pad_left, 0, pad_right, pad_down}, {pad_down, 0, 0, pad_right}, {pad_right, 0, 0, 0},
        {pad_b, 0, pad_b, pad_b},           {0, pad_a, 0, pad_a},        {0, pad_b, 0, 0},
    };
    for (const auto& p : script) {
        pads4(p);
    }
    // Controller 0: layout 0 -> 1, option 1 -> 3 (left wraps), side 0's option 0 -> 1; controller
    // 2: side 1's option 2 -> 0; controller 3: option 1 -> 2.
    EXPECT_EQ(bytes(s36::ram::ctl_button_layout.addr, 4), (std::vector<uint8_t>{1, 1, 2, 0}));
    EXPECT_EQ(bytes(s36::ram::ctl_option.addr, 4), (std::vector<uint8_t>{3, 2, 3, 2}));
    EXPECT_EQ(bytes(s36::ram::side_option.addr, 2), (std::vector<uint8_t>{1, 0}));
    EXPECT_EQ(rows(), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(ready(), (std::vector<uint8_t>{0, 0, 0, 1})) << "B on a confirmed controller only withdraws";
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(bytes(layouts, 4), (std::vector<uint8_t>{0, 1, 2, 0})) << "nothing stored before the commit";
    pads4({pad_a, pad_a, pad_a, 0});
    EXPECT_EQ(events,
              (std::vector<std::string>{"exit 1@" + std::to_string(frame), "successor 1@" + std::to_string(frame)}));
    EXPECT_EQ(bytes(layouts, 4), (std::vector<uint8_t>{1, 1, 2, 0}));
    EXPECT_EQ(bytes(options, 4), (std::vector<uint8_t>{3, 2, 3, 2}));
    EXPECT_EQ(bytes(side_options, 2), (std::vector<uint8_t>{1, 0}));
    std::vector<std::pair<uint32_t, uint32_t>> records;
    for (const auto& call : buttons_.calls()) {
        records.emplace_back(call.arg(0), call.arg(1));
    }
    // A button configuration is 12 bytes long and picked by layout, so the layouts 1, 1, 2, 0 give
    // the offsets 12, 12, 24 and 0.
    EXPECT_EQ(records, (std::vector<std::pair<uint32_t, uint32_t>>{{0, ram::button_configs + 12},
                                                                   {1, ram::button_configs + 12},
                                                                   {2, ram::button_configs + 24},
                                                                   {3, ram::button_configs}}));
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
}

TEST_F(ControllerSetup, BOnAnIdleControllerLeavesOnlyWhenTheEntryAllowsIt) {
    for (const bool back : {false, true}) {
        SCOPED_TRACE(back);
        open(back ? s36::fn::enter_controller_setup_plates : s36::fn::enter_controller_setup);
        // Controller 2 is unconfirmed and on row 0, so B has nothing to withdraw and no row to
        // return from. Only the plates entry then notes an exit and a successor.
        pads4({0, 0, pad_b, 0});
        EXPECT_EQ(events.size(), back ? 2u : 0u);
        EXPECT_EQ(bytes(layouts, 4), (std::vector<uint8_t>{0, 1, 2, 0}));
        close();
    }
}

TEST_F(ControllerSetup, WhenNobodyPlaysTheFirstAOfAnyControllerCommits) {
    put_u8(control_mode, 2);
    open();
    EXPECT_EQ(ready(), (std::vector<uint8_t>{1, 1, 1, 1}));
    pads4({0, 0, pad_a, 0});
    EXPECT_EQ(events.front(), "exit 1@" + std::to_string(frame));
    // The commit sets the buttons of all four records, also for controllers without a side.
    EXPECT_EQ(buttons_.call_count(), 4u);
}

TEST_F(ControllerSetup, InConfiguration0TheHelpPageFollowsController0Only) {
    put_u8(control_mode, 0);
    open();
    struct Step {
        std::array<uint16_t, 4> pads;
        uint8_t page;
    };
    // Row 1 shows the page of layout 0, and controller 1's down changes nothing. Row 2 with option
    // 1 shows page 3 and option 2 page 4; row 3 with side option 0 shows page 6 and side option 1
    // page 7.
    const Step steps[] = {
        {{pad_down, 0, 0, 0}, 0},  {{0, pad_down, 0, 0}, 0}, {{pad_down, 0, 0, 0}, 3},
        {{pad_right, 0, 0, 0}, 4}, {{pad_down, 0, 0, 0}, 6}, {{pad_right, 0, 0, 0}, 7},
    };
    for (const Step& s : steps) {
        pads4(s.pads);
        EXPECT_EQ(page(), s.page);
    }
}

TEST_F(ControllerSetup, AControllerOfNoSideChangesNoSideOption) {
    put_u8(control_mode, 1);
    open();
    for (int i = 0; i < 3; i++) {
        pads4({0, 0, 0, pad_down});
    }
    ASSERT_EQ(rows()[3], 0) << "confirmed from the start, it cannot move";
    // The pads cannot bring this controller to the side option row, so the test puts it there and
    // withdraws its confirmation by hand. The right press then reaches the value handler with a
    // controller of no side.
    put_u8(s36::ram::ctl_cursor_item.addr + 3, 3);
    put_u8(s36::ram::ctl_ready.addr + 3, 0);
    pads4({0, 0, 0, pad_right});
    EXPECT_EQ(bytes(s36::ram::side_option.addr, 2), (std::vector<uint8_t>{0, 2}));
}

TEST_F(ControllerSetup, AHandlerWordNamingNoRoutineEndsThroughTheLookup) {
    open();
    support::FatalThrowScope fatal;
    // Slot 9 is the last of the table and serves a frame with no buttons, so the empty pads below
    // are enough to reach the bad word.
    put_u32(s36::ram::ctl_input_handlers.addr + 4 * 9, 0x802C9000);
    EXPECT_FATAL(pads4({0, 0, 0, 0}), 1, "Failed to find function at 0x802C9000");
}

} // namespace
