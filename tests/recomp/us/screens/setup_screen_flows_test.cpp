// The formation set-up screen as a boot reaches it (scene group P2 loaded from the ROM): the
// slot it shares with group P's match start screen, the unavailable notice, the set-up's
// working copies, and flows through frames: the last empty slot's notice, the custom question
// with an assignment, and the write-back on leaving.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "prematch_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace s35 = us_test::s35;
namespace s37 = us::screens::s37;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_left;
using us_test::pad_right;
using us_test::pad_up;

constexpr uint32_t team = ram::team_records.addr; // side 0's team record
constexpr uint32_t state_byte = ram::menu_level_1.addr, page_byte = ram::menu_level2.addr, flags_b = ::us::frontend::ram::fe_flags_b.addr;
constexpr uint32_t buffer = 0x80340000;
constexpr uint32_t save_area = 0x8016BA30;

class FormationSetupScreen : public us_test::PrematchHarness {
protected:
    FormationSetupScreen() {
        const us::routine_id none = s37::fn::formation_setup_no_input;
        change_image("the formation set-up's handlers with the slot option toggles on codes 7 and 9 (the image's on the "
                     "C buttons' 11 and 12) and the no-input code on the fourth empty handler", [&] {
            put_handlers(37, s37::ram::formation_setup_input_handlers.addr,
                         {s37::fn::func_802C0A00_ovl_41E3E0, s37::fn::formation_setup_on_b, s37::fn::formation_setup_on_up,
                          s37::fn::formation_setup_on_down, s37::fn::formation_setup_on_left, s37::fn::formation_setup_on_right,
                          s37::fn::formation_setup_on_prev, s37::fn::toggle_slot_option_a, s37::fn::formation_setup_on_next,
                          s37::fn::toggle_slot_option_b, none, none, none, none, s37::fn::formation_setup_no_input_4});
        });
        put_handlers(37, s37::ram::page_a_handlers.addr + 4,
                     {s37::fn::func_802C0B98_ovl_41E3E0, s37::fn::options_page_on_a, s37::fn::value_page_on_a,
                      s37::fn::viewer_page_on_a, s37::fn::reset_page_on_a});
        put_handlers(37, s37::ram::page_b_handlers.addr + 4,
                     {s37::fn::func_802C1234_ovl_41E3E0, s37::fn::options_page_on_b, s37::fn::value_page_on_b,
                      s37::fn::viewer_page_on_b, s37::fn::reset_page_on_b});
        put_handlers(37, s37::ram::page_up_handlers.addr + 4,
                     {s37::fn::func_802C1470_ovl_41E3E0, s37::fn::options_page_on_up, s37::fn::value_page_on_up,
                      s37::fn::viewer_page_on_up, s37::fn::reset_page_on_up});
        put_handlers(37, s37::ram::page_down_handlers.addr + 4,
                     {s37::fn::func_802C18D8_ovl_41E3E0, s37::fn::options_page_on_down, s37::fn::value_page_on_down,
                      s37::fn::viewer_page_on_down, s37::fn::reset_page_on_down});
        put_handlers(37, s37::ram::page_left_handlers.addr + 4,
                     {s37::fn::func_802C1D24_ovl_41E3E0, s37::fn::options_page_no_left, s37::fn::value_page_no_left,
                      s37::fn::viewer_page_no_left, s37::fn::reset_page_on_left});
        put_handlers(37, s37::ram::page_right_handlers.addr + 4,
                     {s37::fn::func_802C1ECC_ovl_41E3E0, s37::fn::options_page_no_right, s37::fn::value_page_no_right,
                      s37::fn::viewer_page_no_right, s37::fn::reset_page_on_right});
        const auto ring = [](uint8_t n) {
            return std::pair{[n](uint8_t k) { return (k + n - 1) % n; }, [n](uint8_t k) { return (k + 1) % n; }};
        };
        change_image("the top menu's and the slots page's grids as rings, up from the first item to the last and down "
                     "from the last to the first (the image's stop at both ends)", [&] {
            for (const auto& [at, n] : {std::pair{s37::ram::top_menu_grid, uint8_t{6}}, std::pair{s37::ram::slot_grid, uint8_t{7}}}) {
                const auto [up, down] = ring(n);
                put_grid(37, at, n, up, down);
            }
        });
        const auto [custom_up, custom_down] = ring(4);
        put_grid(37, s37::ram::custom_slot_grid, 4, custom_up, custom_down);
        change_image("the team's formations copied to a buffer the test reads at 0x80340000", [&] {
            put_section_u32(37, s37::ram::formation_buffer.addr, buffer);
        });
        std::vector<uint8_t> list;
        for (uint8_t k = 0; k < 22; k++) {
            list.push_back(static_cast<uint8_t>(21 - k));
        }
        change_image("the slot value list backwards (value 21 - i at index i, the image's shows i), so a value shown "
                     "is told from its list index", [&] {
            put_section_bytes(37, s37::ram::slot_value_list.addr, list);
        });
        put_section_bytes(37, s37::ram::custom_values.addr, {17, 18, 19, 20});
        load_group(fn::load_scene_group_p2, {32, 37});
        // The front end's yes/no grid: left takes yes (0), right no (1).
        put_bytes(::us::frontend::shared::ram::menu_grid_851, std::string("\x01\x00\x00\x00\x01\x01\x01\x01\x00\x01", 10));
        put_u8(side_byte, 0);
        put_u8(us::frontend::ram::controller_use_bytes, 1);
        put_u8(team + 0x01, 9);
        for (uint32_t i = 0; i < 1122; i++) {
            put_u8(team + 0x7F4 + i, static_cast<uint8_t>(i * 13 + 5));
        }
        // Slots 0-5 (slot 3 empty), options, mode 0, value 2, custom slots 1 and 3 set.
        put_bytes(team + 0xE01, std::string{char(0), char(2), char(4), char(17), char(8), char(21), char(1), char(2),
                                            char(0x40), char(0xC0), char(0), char(0x80), char(0), char(0), char(1), char(0),
                                            char(3), char(0)});
        // The custom entries' tags of save area 0: entry n tags 9 only for n = 2 (index 1).
        for (uint32_t j = 0; j < 16; j++) {
            put_u8(save_area + 68 * j + 66, j == 1 ? 9 : static_cast<uint8_t>(30 + j));
        }
        note_calls(hold_, "hold");
        note_calls(notice_, "notice");
    }
    void open() {
        enter_until(s37::fn::enter_formation_setup, s37::fn::formation_setup_frame);
        events.clear();
        frame = 0;
    }
    void press_all(std::initializer_list<uint16_t> list) {
        for (uint16_t p : list) {
            pads(p);
        }
    }
    std::vector<uint8_t> team_setup() { return bytes(team + 0xE01, 18); }

    support::RoutineStub mark_{us::frontend::fn::note_strategy_screen};
    support::RoutineStub notice_{us::frontend::fn::apply_decided_strategy};
    support::RoutineStub files_{us::frontend::fn::queue_frame_entry_1be4f0};
    support::RoutineStub standard_files_{fn::queue_standard_file_list};
    support::RoutineStub lineup_{us::engine::fn::select_edit_team_set};
    support::RoutineStub hold_{us::engine::fn::add_to_slot_table};
};

// Group P2 puts section 37 into section 35's slot, and group P brings section 35 back.
TEST_F(FormationSetupScreen, TheSharedSlotAnswersTheLoadedGroupsRoutines) {
    const auto answers = [this] {
        return std::pair{callable(s37::fn::enter_formation_setup), callable(s35::fn::enter_match_start)};
    };
    EXPECT_EQ(answers(), std::pair(true, false));
    put_u32(ram::current_task.addr, root_task);
    load_p();
    EXPECT_EQ(answers(), std::pair(false, true));
    put_u32(ram::current_task.addr, root_task);
    load_group(fn::load_scene_group_p2, {32, 37});
    EXPECT_EQ(answers(), std::pair(true, false));
}

// A side no controller works gets the notice for 96 frames, or until A on controller 0, then
// exit 0; its team record stays as it was and no team object is registered.
TEST_F(FormationSetupScreen, ASideWithoutAControllerGetsTheUnavailableNoticeAndExit0) {
    put_u8(us::frontend::ram::controller_use_bytes, 0);
    // The entry effect's stand-in goes on at once: the notice's countdown is the task's wait
    // counter, which the effect itself leaves alone.
    entry_.does([this](uint8_t* rdram, recomp_context* c) {
        note("entry");
        recomp::call<void>(rdram, c, fn::set_next_step, static_cast<uint32_t>(c->r4));
    });
    const std::vector<uint8_t> before = bytes(team, 4584);
    for (const bool press_a : {false, true}) {
        SCOPED_TRACE(press_a ? "A" : "time");
        events.clear();
        enter(s37::fn::enter_formation_setup, 0, 0);
        char sprite[40];
        std::snprintf(sprite, sizeof sprite, "sprites %X@0", s37::ram::unavailable_notice_graphic);
        EXPECT_EQ(events, (std::vector<std::string>{sprite, "notice@0", "entry@0"}));
        events.clear();
        idle(20);
        if (press_a) {
            // The wait sees A in frame 21; its leave step runs the next frame.
            pads(pad_a);
            idle(1);
            EXPECT_EQ(events, (std::vector<std::string>{"exit 0@22", "successor 0@22"}));
        } else {
            idle(80);
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.front(), "exit 0@97");
        }
        EXPECT_EQ(bytes(team, 4584), before);
        EXPECT_EQ(mark_.calls().size(), 0u);
        EXPECT_TRUE(hold_.calls().empty());
        // The task has left through its successor table; the next visit starts a new one.
        screen_task = 0;
    }
}

// The set-up: the 187 records into the named buffer, formation +0x01's 11 records into the
// preview, the 16 tags of the side's save area, the working copies, the team object faded out.
TEST_F(FormationSetupScreen, TheSetUpTakesTheTeamsFormationsTagsAndSetUpBytes) {
    open();
    EXPECT_EQ(bytes(buffer, 1122), bytes(team + 0x7F4, 1122));
    for (uint32_t i = 0; i < 11; i++) {
        const uint32_t record = team + 0x7F4 + 6 * (11 * 9 + i);
        EXPECT_EQ(u16(s37::ram::fs_preview_x.addr + 2 * i), u16(record)) << i;
        EXPECT_EQ(u16(s37::ram::fs_preview_y.addr + 2 * i), u16(record + 2)) << i;
        EXPECT_EQ(u8(s37::ram::fs_preview_lines.addr + i), u8(record + 4)) << i;
    }
    for (uint32_t j = 0; j < 16; j++) {
        EXPECT_EQ(u8(s37::ram::fs_custom_tags.addr + j), j == 1 ? 9 : 30 + j) << j;
    }
    EXPECT_EQ(bytes(s37::ram::fs_slot_values.addr, 6), (std::vector<uint8_t>{4, 17, 8, 21, 1, 2}));
    EXPECT_EQ(bytes(s37::ram::fs_saved_slot_values.addr, 6), (std::vector<uint8_t>{4, 17, 8, 21, 1, 2}));
    EXPECT_EQ(bytes(s37::ram::fs_slot_options.addr, 6), (std::vector<uint8_t>{0x40, 0xC0, 0, 0x80, 0, 0}));
    EXPECT_EQ(bytes(s37::ram::fs_custom_slot_entries.addr, 4), (std::vector<uint8_t>{1, 0, 3, 0}));
    EXPECT_EQ(u8(s37::ram::fs_page3_value.addr), 2);
    EXPECT_EQ(u8(s37::ram::fs_slot_cursor.addr), 6);
    EXPECT_EQ(u8(s37::ram::fs_yes_no.addr), 1);
    EXPECT_EQ(u8(s37::ram::fs_preview_formation.addr), 9);
    EXPECT_EQ(u32(s37::ram::fs_team_object.addr), team_object_0);
    EXPECT_EQ(u16(team_object_0 + 0x94), 0) << "alpha";
    EXPECT_EQ(u32(team_object_0 + 0x0C), 0x3A83126Fu);
    EXPECT_EQ(u32(team_object_0 + 0x10), 0x3A83126Fu);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 3);
    EXPECT_EQ(u8(us::frontend::shared::ram::sprite_fade_in_flag.addr), 1);
}

// Leaving at once rewrites +0xE01..+0xE12 with what was loaded; leaving after edits writes the
// working copies, byte for byte.
TEST_F(FormationSetupScreen, LeavingThroughItem0WritesEveryWorkingCopyBack) {
    const std::vector<uint8_t> loaded = team_setup();
    open();
    fill_rdram(team + 0xE01, 0xEE, 18);
    pads(pad_a);
    EXPECT_EQ(team_setup(), loaded);
    EXPECT_EQ(events, (std::vector<std::string>{"hold@1", "exit 1@1", "successor 1@1"}));
    EXPECT_EQ(hold_.calls().back().arg(0), team_object_0);
    EXPECT_EQ(u8(us::frontend::shared::ram::screen_layer_flags.addr), 0);
    screen_task = 0;

    // The slots page: swap mode, slot 0 with slot 2; then the slot mode switched with L.
    open();
    press_all({pad_down, pad_a});
    ASSERT_EQ(u8(page_byte), 1);
    press_all({pad_right, pad_down, pad_a, pad_down, pad_a});
    idle(11);
    press_all({pad_up, pad_up, pad_up, pad_b});
    ASSERT_EQ(u8(state_byte), 2);
    pads(0x0020); // L
    ASSERT_EQ(u8(s37::ram::fs_slot_mode.addr), 1);
    // Slot 1 holds custom value 17: the question comes first, its first answer finishes
    // (custom slot 1's entry 1 has tag 30, not 9: the notice), then A leaves the page.
    pads(pad_a);
    ASSERT_EQ(u8(state_byte), 5);
    pads(pad_a);
    idle(97);
    ASSERT_EQ(u8(state_byte), 2);
    pads(pad_a);
    ASSERT_EQ(u8(state_byte), 0);
    press_all({pad_b, pad_a});
    const std::vector<uint8_t> want = {1, 2, 8, 17, 4, 21, 1, 2, 0, 0xC0, 0x40, 0xC0, 0, 0, 1, 0, 3, 0};
    EXPECT_EQ(team_setup(), want);
}

// Filling the last empty slot (slot 3) shows the notice; the page returns to the slot only once
// the notice raises flag-B 0x800.
TEST_F(FormationSetupScreen, FillingTheLastEmptySlotWaitsForTheNotice) {
    open();
    press_all({pad_down, pad_a, pad_down, pad_down, pad_down, pad_down});
    ASSERT_EQ(u8(s37::ram::fs_slot_cursor.addr), 3);
    press_all({pad_a, pad_right, pad_a});
    EXPECT_EQ(bytes(s37::ram::fs_slot_values.addr, 6), (std::vector<uint8_t>{4, 17, 8, 20, 1, 2}));
    char sprite[40];
    std::snprintf(sprite, sizeof sprite, "sprites %X@9", s37::ram::full_notice_graphic);
    EXPECT_EQ(events, (std::vector<std::string>{sprite}));
    idle(12);
    EXPECT_EQ(u8(state_byte), 4) << "the page waits for the notice";
    put_u32(flags_b, 0x800);
    idle(1);
    EXPECT_EQ(u8(state_byte), 3);
    EXPECT_EQ(u32(flags_b), 0u);
    pads(pad_b);
    EXPECT_EQ(u8(state_byte), 2);
}

// The custom question: the second answer, custom slot 1, entry 2 (its tag is the team's
// formation), yes; back to the first answer, which now finishes at once, and A leaves the page
// and then the screen with the new assignment.
TEST_F(FormationSetupScreen, TheCustomQuestionAssignsAnEntryThatReachesTheTeam) {
    open();
    press_all({pad_down, pad_a, pad_a});
    ASSERT_EQ(u8(state_byte), 5);
    press_all({pad_right, pad_a, pad_a, pad_down});
    ASSERT_EQ(u8(state_byte), 8);
    EXPECT_EQ(u8(s37::ram::fs_preview_formation.addr), 9) << "entry 2's tag is previewed";
    pads(pad_a);
    ASSERT_EQ(u8(state_byte), 9);
    EXPECT_EQ(u8(s37::ram::fs_yes_no.addr), 1) << "the question starts on no";
    press_all({pad_left, pad_a});
    EXPECT_EQ(u8(state_byte), 7);
    EXPECT_EQ(bytes(s37::ram::fs_custom_slot_entries.addr, 4), (std::vector<uint8_t>{2, 0, 3, 0}));
    press_all({pad_b, pad_left, pad_a});
    EXPECT_EQ(u8(state_byte), 2);
    EXPECT_EQ(u8(s37::ram::fs_mismatch_notice.addr), 0);
    press_all({pad_a, pad_b, pad_a});
    EXPECT_EQ(bytes(team + 0xE0F, 4), (std::vector<uint8_t>{2, 0, 3, 0}));
    EXPECT_EQ(events.back(), "successor 1@" + std::to_string(frame));
}

// A reset from the reset page goes to the team record at once: item 2 with yes takes preset 2's
// slots and options (the test's words at the strategy set table) and clears mode and value.
TEST_F(FormationSetupScreen, TheResetPageWritesThePresetIntoTheTeamAtOnce) {
    constexpr uint32_t preset = 0x80341000;
    put_u8(team, 3);
    put_u32(ram::strategy_set_table + 20 * 3 + 8, preset);
    put_bytes(preset, std::string{char(0x41), char(0x02), char(0x83), char(0xC4), char(0x05), char(0x15)});
    put_bytes(s37::ram::reset_grid, std::string("\x01\x02\x01\x00\x00\x01\x00\x02\x01\x01\x01\x01\x00\x02\x02", 15));
    put_u8(us::screens::s32::ram::defaults_choice.addr, 9);
    open();
    press_all({pad_up, pad_a});
    ASSERT_EQ(u8(page_byte), 5);
    EXPECT_EQ(u8(us::screens::s32::ram::defaults_choice.addr), 0) << "a choice past the three items starts on 0";
    press_all({pad_up, pad_a});
    ASSERT_EQ(u8(state_byte), 3);
    press_all({pad_left, pad_a});
    EXPECT_EQ(team_setup(), (std::vector<uint8_t>{0, 0, 1, 2, 3, 4, 5, 21, 0x40, 0, 0x80, 0xC0, 0, 0, 1, 0, 3, 0}));
    EXPECT_EQ(bytes(s37::ram::fs_slot_values.addr, 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 21}));
    EXPECT_EQ(u8(state_byte), 1);
}

} // namespace
