// The competition option menu: the cursor's wrap by category and mode, B back to option 0, the
// refused option, the two sides of match mode 8 confirming on their own, the kept choices and the
// mark in the competition header, and the second entry that leaves at once.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/addresses/screens.hpp"

namespace {

namespace fn = us_test::fn;
namespace s38 = us_test::s38;
using us_test::pad_a;
using us_test::pad_b;
using us_test::pad_down;
using us_test::pad_up;

// Runs the menu's setup step and then its frame step once per press, with the screen, sound and
// exit routines stubbed. open() chooses the mode, category and entry kind; press() writes the
// buttons of both sides and runs one frame. Because begin_screen_exit merely records its argument,
// a test can see which option the menu left with and carry on. Cursor positions, kept choices and
// per-side results are read straight from memory.
constexpr uint32_t menu_pad = us::frontend::ram::pressed_buttons;
constexpr uint32_t header = us::ram::competition_block;
constexpr uint32_t mark = header + 0x24;
constexpr uint32_t cursors = ::us::screens::s38::ram::option_cursor.addr;
constexpr uint32_t decided = ::us::screens::s38::ram::option_side_decided.addr;
constexpr uint32_t saved = us::ram::saved_option_choice.addr;
constexpr uint32_t last_choice = us::frontend::ram::mode8_last_choice.addr;
constexpr uint32_t pending = us::frontend::ram::mode8_side_bytes.addr;
constexpr uint32_t done = 0x80131050;
constexpr uint32_t side_bytes = 0x8013087C;
constexpr uint32_t current_side = us::frontend::ram::current_side.addr;

class OptionMenu : public us_test::ScreensTest {
protected:
    OptionMenu() {
        // This word is a pointer: the menu finds its pressed buttons through it, so it is aimed at
        // the address press() writes.
        put_u32(us::ram::setup_repeat_record.addr, menu_pad);
        // The order is the input code, 0 for confirm up to 6 for no input, and each entry takes
        // four bytes in the table.
        const us::routine_id* table[] = {&s38::fn::option_menu_input_confirm, &s38::fn::option_menu_input_back,
                                         &s38::fn::option_menu_input_up,      &s38::fn::option_menu_input_down,
                                         &s38::fn::option_menu_input_left,    &s38::fn::option_menu_input_right,
                                         &s38::fn::option_menu_input_none};
        for (uint32_t i = 0; i < 7; i++) {
            put_u32(::us::screens::s38::ram::option_menu_handlers.addr + 4 * i, table[i]->addr.vram);
        }
        // The grids: six options in a column, up and down stopping at the ends.
        for (const uint32_t grid : {::us::screens::s38::ram::option_menu_grid, ::us::screens::s38::ram::option_menu_grid_category2, ::us::screens::s38::ram::option_menu_grid_category3}) {
            // Five bytes per option: a 1, then the options reached by up, down, left and right.
            // Option 3 reads 1, 2, 4, 3, 3. These grids stop at the ends, so the wraps expected of
            // the single cursor below cannot come from them.
            for (uint32_t i = 0; i < 6; i++) {
                put_u8(grid + 5 * i, 1);
                put_u8(grid + 5 * i + 1, static_cast<uint8_t>(i == 0 ? 0 : i - 1));
                put_u8(grid + 5 * i + 2, static_cast<uint8_t>(i == 5 ? 5 : i + 1));
                put_u8(grid + 5 * i + 3, static_cast<uint8_t>(i));
                put_u8(grid + 5 * i + 4, static_cast<uint8_t>(i));
            }
        }
        // Side 1 reads controller 1.
        put_u8(us::ram::side_ports, 0);
        put_u8(0x80130860, 1);
        log.add_all({{us::frontend::shared::fn::scroll_screen_layers_3_4, "scroll", 0},
                     {us::frontend::shared::fn::update_screen_layers_1_2, "layers", 0},
                     {fn::reset_side0_setup, "side0", 0},
                     {fn::reset_front_end_screen, "screen", 0},
                     {fn::create_sprite_task, "sprites", 1},
                     {us::frontend::shared::fn::reset_draw_states_0_4, "draw states", 0},
                     {us::frontend::shared::fn::setup_screen_layer_0, "layer 0", 0},
                     {us::frontend::shared::fn::setup_screen_layers_3_4, "layers 3 4", 0},
                     {us::frontend::shared::fn::setup_screen_layers_1_2, "layers 1 2", 0},
                     {fn::finish_screen_entry_effect, "finish", 0},
                     {fn::begin_screen_entry, "entry", 0},
                     {fn::clear_text_slots, "clear slots", 0}});
        // Kept apart from the other calls so that a test can compare the exact list of sounds.
        sounds.add_all({{fn::request_sound_256, "256", 0}, {fn::request_sound_257, "257", 0}, {fn::request_sound_337, "337", 0}});
        // Reads the member at each call, so open() can change the category after the stub is
        // installed. The result goes back in r2.
        category_.does([this](uint8_t*, recomp_context* c) { c->r2 = category; });
        exit_.does([this](uint8_t*, recomp_context* c) { exits.push_back(static_cast<uint8_t>(c->r4)); });
    }
    // Mode, category and kind must be in memory before the setup step runs. Sounds and exits are
    // emptied afterwards, so a test counts just what its own presses cause.
    void open(uint8_t mode, int32_t cat, uint8_t kind) {
        put_u8(us::kernel::ram::match_mode.addr, mode);
        category = cat;
        put_u8(::us::screens::s38::ram::option_menu_entry_kind.addr, kind);
        run(s38::fn::option_menu_setup_step);
        sounds.take();
        exits.clear();
    }
    // Side 0's buttons go to two places, the record the menu points at and the first repeat
    // record. Side 1's go to the second record, 28 bytes on. Both are rewritten on each call, so
    // leaving out side1 releases its buttons.
    void press(uint16_t side0, uint16_t side1 = 0) {
        put_u16(menu_pad, side0);
        put_u16(us::ram::input_repeat_records.addr + 4, side0);
        put_u16(us::ram::input_repeat_records.addr + 28 + 4, side1);
        run(s38::fn::option_menu_frame_step, 0u, 0u);
    }
    int32_t category = 9;
    std::vector<uint8_t> exits;
    support::CallLog log, sounds;
    support::RoutineStub category_{fn::get_mode_category};
    support::RoutineStub exit_{fn::begin_screen_exit};
};

TEST_F(OptionMenu, OneCursorWrapsByCategoryAndLeavesWithItsOption) {
    // The cursor starts on the saved option and takes the presses in turn. With category 9 and
    // option 1 saved, down moves to 2 and confirm leaves with 2 and sets the mark. The category
    // sets the number of options: five for 9, four for 2, six for 3.
    struct one_case {
        const char* what;
        int32_t category;
        uint8_t saved;
        std::vector<uint16_t> presses;
        uint8_t cursor;
        std::vector<uint8_t> exits;
        uint8_t mark;
    };
    const one_case cases[] = {
        {"down past the last of five", 9, 4, {pad_down}, 0, {}, 0},
        {"up from the first of four", 2, 0, {pad_up}, 3, {}, 0},
        {"up from the first of six", 3, 0, {pad_up, pad_a}, 5, {5}, 0},
        {"B back to option 0", 9, 3, {pad_b}, 0, {}, 0},
        {"option 2 marks the competition", 9, 1, {pad_down, pad_a}, 2, {2}, 1},
        {"option 3 marks it too", 2, 3, {pad_a}, 3, {3}, 1},
        {"option 4 does not", 9, 4, {pad_a}, 4, {4}, 0},
    };
    for (const one_case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u8(saved, c.saved);
        // Cleared for each case, since an earlier one may have set it and the cases for options 4
        // and 5 expect it to stay 0.
        put_u8(mark, 0);
        open(0, c.category, 0);
        EXPECT_EQ(u8(cursors), c.saved) << "the kept choice comes back";
        for (const uint16_t p : c.presses) {
            press(p);
        }
        EXPECT_EQ(u8(cursors), c.cursor);
        EXPECT_EQ(exits, c.exits);
        EXPECT_EQ(u8(mark), c.mark);
        // The choice is kept on leaving, so cases that only move the cursor are not checked for
        // it.
        if (!c.exits.empty()) {
            EXPECT_EQ(u8(saved), c.cursor);
            EXPECT_EQ(sounds.log().back(), "256");
        }
    }
}

TEST_F(OptionMenu, TheFullCompetitionsSecondEntryRefusesOption1) {
    // The refusal is tested with this byte at 15, category 0 and entry kind 1. The byte stays at
    // 15 for the last part, where kind 0 accepts the same option.
    put_u8(header + 1, 15);
    put_u8(saved, 1);
    open(0, 0, 1);
    press(pad_a);
    EXPECT_TRUE(exits.empty());
    // The refused press asks for sound 337 alone and does not leave; the menu still takes input,
    // so down and confirm then leave with 2.
    EXPECT_EQ(sounds.take(), std::vector<std::string>({"337"}));
    press(pad_down);
    press(pad_a);
    EXPECT_EQ(exits, std::vector<uint8_t>({2}));
    // The first entry takes option 1.
    put_u8(saved, 1);
    open(0, 0, 0);
    press(pad_a);
    EXPECT_EQ(exits, std::vector<uint8_t>({1}));
}

TEST_F(OptionMenu, InMode8EachSideConfirmsOnItsOwn) {
    // Leaving takes a confirmation from each active side. The exit carries side 0's choice, or
    // side 1's when side 0 chose option 0. If side 0 confirms 2 and side 1 then confirms 3, the
    // menu leaves with 2 and both choices stay in the pending bytes.
    struct two_case {
        const char* what;
        uint8_t side0_byte, side1_byte;
        std::vector<std::pair<uint16_t, uint16_t>> presses;
        std::vector<uint8_t> exits;
        uint8_t pending0, pending1, done0, done1;
    };
    const two_case cases[] = {
        {"side 0 on option 0, side 1 on 3", 8, 8, {{pad_a, 0}, {0, pad_down}, {0, pad_down}, {0, pad_down}, {0, pad_a}}, {3}, 0, 3, 1, 0},
        {"side 0 on 2, side 1 on 3", 8, 8, {{pad_down, pad_down}, {pad_down, pad_down}, {pad_a, pad_down}, {0, pad_a}}, {2}, 2, 3, 0, 0},
        {"one side first: nothing leaves yet", 8, 8, {{pad_down, 0}, {pad_a, 0}}, {}, 1, 0, 0, 1},
        {"side 0 alone", 8, 0, {{pad_down, pad_down}, {pad_a, 0}}, {1}, 1, 0, 0, 1},
        {"B takes a confirmation back", 8, 8, {{pad_down, 0}, {pad_a, 0}, {pad_b, 0}, {pad_down, 0}, {pad_a, 0}, {0, pad_a}}, {2}, 2, 0, 0, 1},
    };
    for (const two_case& c : cases) {
        SCOPED_TRACE(c.what);
        // These pairs hold the previous case's results and would otherwise leak into the next one.
        for (uint32_t i = 0; i < 2; i++) {
            put_u8(last_choice + i, 0);
            put_u8(pending + i, 0);
            put_u8(done + i, 0);
        }
        put_u8(side_bytes, c.side0_byte);
        put_u8(side_bytes + 1, c.side1_byte);
        open(8, 9, 1);
        // A side takes part when its byte is 8. Both at 8 gives two sides; 8 and 0 gives one.
        EXPECT_EQ(u8(::us::screens::s38::ram::option_menu_two_sides.addr), c.side0_byte == c.side1_byte ? 2 : 1);
        for (const auto& [p0, p1] : c.presses) {
            press(p0, p1);
        }
        EXPECT_EQ(exits, c.exits);
        EXPECT_EQ(u8(pending), c.pending0);
        EXPECT_EQ(u8(pending + 1), c.pending1);
        EXPECT_EQ(u8(done), c.done0);
        // In all five cases a side's done byte ends at 1 where its pending choice is 0, and at 0
        // where a choice is stored.
        EXPECT_EQ(u8(done + 1), c.done1);
        EXPECT_EQ(u8(decided + 1), c.side1_byte == 8 ? (c.exits.empty() ? 0 : 1) : 1) << "an inactive side counts as confirmed";
    }
}

TEST_F(OptionMenu, TheSecondEntryServesSide1sPendingChoiceAtOnce) {
    support::RoutineStub wait{fn::wait_frames_then};
    put_u8(us::kernel::ram::match_mode.addr, 8);
    // A non-zero pending choice for side 1 makes the entry leave with it immediately, switching
    // the current side to 1 and never reaching the wait.
    put_u8(pending + 1, 4);
    run(s38::fn::option_menu_entry_second, 0u, 0u);
    EXPECT_EQ(exits, std::vector<uint8_t>({4}));
    EXPECT_EQ(u8(current_side), 1);
    EXPECT_TRUE(wait.calls().empty());
    // With nothing pending the entry takes its normal path, which queues files and waits, so those
    // routines are stubbed just before the call. The exit count stays at 1 from the first run.
    put_u8(pending + 1, 0);
    support::RoutineStub files{us::frontend::shared::fn::queue_option_menu_files};
    support::RoutineStub a{fn::queue_frame_entry_1be488}, b{fn::queue_frame_entry_1be490};
    run(s38::fn::option_menu_entry_second, 0u, 0u);
    EXPECT_EQ(exits.size(), 1u);
    EXPECT_EQ(wait.calls().size(), 1u);
    EXPECT_EQ(u8(::us::screens::s38::ram::option_menu_entry_kind.addr), 1);
}

} // namespace
