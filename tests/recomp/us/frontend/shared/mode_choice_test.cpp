// The mode choice screen on the live task kernel and menu input: the entry chain by the mode
// found, accepting each item through the panels' fade-out, B, the second controller's buttons,
// the locked second A, and its sprites' routines.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "shared_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
namespace sh = us_test::sh;
using us_test::SharedTest;

constexpr uint16_t A = 0x8000, B = 0x4000, UP = 0x0800, DOWN = 0x0400, START = 0x1000, C_UP = 0x0008;
constexpr uint32_t pad1 = ram::pressed_buttons, pad2 = 0x801480B0;
constexpr uint32_t panel_motion = 0x80320000;

// Runs the screen's own tasks and input handlers while the routines around it are stubbed. Calls
// to the noted stubs become entries such as "exit 1@50" in one list, the number after @ being the
// frame, so a test checks order and timing together.
class ModeChoice : public SharedTest {
protected:
    ModeChoice() {
        menu_column(sh::ram::mode_choice_grid, 3);
        // The order is the table's index: accept 0, back 1, up 2, down 3, left 4, right 5, none 6.
        // The handler test below replaces entry 3 and relies on it.
        input_handlers(sh::ram::mode_choice_input_handlers.addr,
                       {sh::fn::mode_choice_accept, sh::fn::mode_choice_back, sh::fn::mode_choice_up,
                        sh::fn::mode_choice_down, sh::fn::mode_choice_ignore_left, sh::fn::mode_choice_ignore_right,
                        sh::fn::mode_choice_ignore_none});
        // With true the entry also carries the call's argument, as in "screen 803D6520@6"; with
        // false only the name and frame appear.
        ev_.note(list_, "list 1be4a8", false);
        ev_.note(side0_, "side 0", false);
        ev_.note(screen_, "screen", true);
        ev_.note(sprites_, "sprites", true);
        ev_.note(finish_, "finish entry", false);
        ev_.note(exit_, "exit", true);
        ev_.entry_effect(entry_);
        panel_ = indexed_sprite(120, 0, panel_motion);
    }

    // Brings the screen to the point where it takes input: the entry has to be the last event on
    // frame 6, and 40 further frames let it settle. The events are then dropped, but the frame
    // count goes on from 46. ASSERT_EQ returns from this helper only, not from the calling test.
    void enter(uint8_t mode) {
        ev_.list.clear();
        ev_.frame = 0;
        put_u8(ram::match_mode.addr, mode);
        // Accepting an item sets both lock bytes, so they are cleared for a test that enters the
        // screen again.
        put_u8(ram::input_lock_bytes, 0);
        put_u8(ram::input_lock_bytes + 1, 0);
        // The new task is made current before the entry routine runs, which is also given it as
        // its argument.
        const uint32_t t = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, t);
        run(sh::fn::enter_mode_choice_screen, t, 0u);
        frames(6);
        ASSERT_EQ(ev_.list.back(), "entry@6");
        frames(40);
        ev_.list.clear();
    }
    // Runs frames with these buttons held on the two controllers in the last one; the flag words
    // A start every frame clear and a panel steps its fade, as on the screen.
    void frames(int n, uint16_t first = 0, uint16_t second = 0) {
        for (int i = 0; i < n; i++) {
            ev_.frame++;
            // Only the last frame carries the buttons, so frames(2, A) is one idle frame followed
            // by one with A.
            put_u16(pad1, i == n - 1 ? first : 0);
            put_u16(pad2, i == n - 1 ? second : 0);
            put_u32(ram::fe_flags_a.addr, 0);
            put_u32(ram::fe_flags_a.addr + 4, 0);
            // The panel steps ahead of the tasks, so a fade that reaches 0 is seen by the waiting
            // screen in the same frame.
            run(sh::fn::mode_choice_panel_step, 0u, panel_);
            run(fn::run_fe_tasks);
        }
    }
    uint8_t cursor() { return u8(sh::ram::mode_choice_cursor.addr); }
    uint8_t layer_flags() { return u8(sh::ram::screen_layer_flags.addr); }

    // Declared before the stubs that note into it, and so destroyed after them.
    us_test::ScreenEvents ev_;
    uint32_t panel_ = 0;
    support::RoutineStub list_{fn::queue_frame_entry_1be4a8};
    support::RoutineStub side0_{fn::reset_side0_setup};
    support::RoutineStub screen_{fn::reset_front_end_screen};
    support::RoutineStub sprites_{fn::create_sprite_task};
    support::RoutineStub finish_{fn::finish_screen_entry_effect};
    support::RoutineStub entry_{fn::begin_screen_entry};
    support::RoutineStub exit_{fn::begin_screen_exit};
    // These four have no note, so drawing calls don't appear among the screen's events.
    support::RoutineStub images_{fn::set_sprite_by_group_entry};
    support::RoutineStub palettes_{fn::set_sprite_palette};
    support::RoutineStub background_palette_{fn::point_sprite_palette_unflagged};
    support::RoutineStub update_{fn::update_sprite_no_motion};
};

// Modes 0, 8 and 12 have items of their own; 5 and 13 have none and fall back to item 0. The mode
// found is kept in the previous-mode byte before the current one is cleared.
TEST_F(ModeChoice, EntryPutsTheCursorOnTheModesItemAndClearsTheMode) {
    struct Case {
        uint8_t mode, cursor;
    };
    const Case cases[] = {{0, 0}, {8, 1}, {12, 2}, {5, 0}, {13, 0}};
    for (const Case& c : cases) {
        // A fresh task pool for each case, so the screen task of the case before doesn't run
        // alongside the new one.
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        ev_.list.clear();
        ev_.frame = 0;
        put_u8(ram::match_mode.addr, c.mode);
        put_u8(sh::ram::sprite_fade_state.addr, 0);
        const uint32_t t = run(fn::create_child_task, root_task, fn::step_idle);
        put_u32(ram::current_task.addr, t);
        run(sh::fn::enter_mode_choice_screen, t, 0u);
        // One frame more than the entry needs, to show that nothing further is called on the
        // seventh.
        frames(7);
        EXPECT_EQ(ev_.list, (std::vector<std::string>{"list 1be4a8@0", "side 0@6", "screen 803D6520@6",
                                                     "sprites 803D6750@6", "finish entry@6", "entry@6"}))
            << int(c.mode);
        EXPECT_EQ(cursor(), c.cursor) << int(c.mode);
        EXPECT_EQ(u8(sh::ram::mode_choice_previous_mode.addr), c.mode);
        EXPECT_EQ(u8(ram::match_mode.addr), 0);
        EXPECT_EQ(layer_flags(), 0x02);
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), 1);
    }
}

// The mode, the options and the exit all wait for the panel's fade; on the frame of the press only
// the sound, the locks and the fade state change. Items 0 and 1 also put teams 61 and 69 on the
// two sides, while item 2 leaves the teams as they were.
TEST_F(ModeChoice, AcceptingAnItemFadesOutThenSetsTheModeAndLeaves) {
    struct Case {
        uint8_t item, mode, exit_code;
        std::array<uint8_t, 4> options;
        bool default_teams;
    };
    const Case cases[] = {
        {0, 0, 1, {0, 1, 5, 5}, true},
        {1, 8, 2, {0, 1, 5, 5}, true},
        {2, 12, 1, {0, 7, 3, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.item));
        run(fn::init_fe_task_pool, fn::step_idle);
        run(fn::reset_block_pools);
        put_u32(ram::current_task.addr, root_task);
        enter(12);
        // No expected option equals 0xEE, so each of the four bytes must really be written.
        fill_rdram(sh::ram::match_option_bytes, 0xEE, 4);
        put_u8(us::ram::team_records.address_of(0), 3);
        put_u8(us::ram::team_records.address_of(1), 4);
        put_u8(sh::ram::mode_choice_cursor.addr, c.item);
        // Byte +0x11 is the panel's fade level, which drops by 10 a frame once the fade-out has
        // begun.
        put_u8(panel_ + 0x11, 30);
        // Entry left this at 1. From 0 the panel holds its 30 on the frame of the press, as it
        // steps before the tasks do, and the fade-out starts one frame later.
        put_u8(sh::ram::sprite_fade_state.addr, 0);
        support::SoundRequestLog sounds(fn::request_sound);
        frames(1, A);
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256});
        EXPECT_EQ(u8(ram::input_lock_bytes), 1);
        EXPECT_EQ(u8(ram::input_lock_bytes + 1), 1);
        // The panel fades 30 -> 20 -> 10, then to 0, and the screen leaves in that frame.
        frames(2, A);
        EXPECT_TRUE(ev_.list.empty());
        EXPECT_EQ(u8(ram::match_mode.addr), 0);
        EXPECT_EQ(layer_flags(), 0x02);
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), 2);
        frames(1);
        EXPECT_EQ(ev_.list, std::vector<std::string>{"exit " + std::to_string(c.exit_code) + "@" + std::to_string(ev_.frame)});
        EXPECT_EQ(sounds.ids(), std::vector<uint32_t>{256}) << "the second A was locked out";
        EXPECT_EQ(u8(ram::match_mode.addr), c.mode);
        EXPECT_EQ(layer_flags(), 0);
        EXPECT_EQ(u8(sh::ram::sprite_fade_state.addr), 0);
        for (uint32_t i = 0; i < 4; i++) {
            EXPECT_EQ(u8(sh::ram::match_option_bytes + i), c.options[i]);
        }
        EXPECT_EQ(u8(us::ram::team_records.address_of(0)), c.default_teams ? 61 : 3);
        EXPECT_EQ(u8(us::ram::team_records.address_of(1)), c.default_teams ? 69 : 4);
    }
}

// Unlike accepting, B doesn't wait for a fade: the exit, with code 0, comes in the frame of the
// press, the layer flags stay up and the input isn't locked.
TEST_F(ModeChoice, BackLeavesAtOnceWithTheModeCleared) {
    enter(8);
    frames(1, B);
    EXPECT_EQ(ev_.list, std::vector<std::string>{"exit 0@" + std::to_string(ev_.frame)});
    EXPECT_EQ(u8(ram::match_mode.addr), 0);
    EXPECT_EQ(layer_flags(), 0x02);
    EXPECT_EQ(u8(ram::input_lock_bytes), 0);
}

// START and C-up on the first controller don't hide the second's buttons, but UP or B does: with
// UP against DOWN the cursor goes from 1 to 0, and with B and START against DOWN it stays on 1
// while the screen leaves.
TEST_F(ModeChoice, SecondControllerCountsWhileTheFirstPressesNoMenuButton) {
    struct Case {
        uint16_t first, second;
        uint8_t from, to;
        uint32_t events; // flag word A bits of the frame
    };
    // In the last two cases the cursor is already at an end, 2 or 0, and stays there, yet the flag
    // bit for the direction is still raised.
    const Case cases[] = {
        {START, DOWN, 0, 1, 0x2}, {0, DOWN, 1, 2, 0x2}, {0, UP, 2, 1, 0x1},  {C_UP, UP, 1, 0, 0x1},
        {UP, DOWN, 1, 0, 0x1},    {B | START, DOWN, 1, 1, 0}, {0, DOWN, 2, 2, 0x2}, {0, UP, 0, 0, 0x1},
    };
    enter(0);
    // The cases after the one with B still work because the exit routine is a stub, so the
    // screen's task goes on taking input.
    for (const Case& c : cases) {
        put_u8(sh::ram::mode_choice_cursor.addr, c.from);
        ev_.list.clear();
        ev_.frame++;
        put_u16(pad1, c.first);
        put_u16(pad2, c.second);
        // Cleared for each case so that the exact comparison below sees this frame's bits alone.
        put_u32(ram::fe_flags_a.addr, 0);
        run(fn::run_fe_tasks);
        EXPECT_EQ(cursor(), c.to) << c.first << " " << c.second;
        EXPECT_EQ(u32(ram::fe_flags_a.addr), c.events) << c.first << " " << c.second;
        EXPECT_EQ(ev_.list.size(), (c.first & B) != 0 ? 1u : 0u);
    }
}

TEST_F(ModeChoice, AHandlerWordNamingNoRoutineEndsThroughTheLookup) {
    enter(0);
    // Entry 3 is the handler for down, so pressing DOWN makes the screen look up this address.
    put_u32(sh::ram::mode_choice_input_handlers.addr + 4 * 3, 0x803BFB00);
    EXPECT_FATAL(frames(1, DOWN), 1, "Failed to find function at 0x803BFB00");
}

// Calls the sprites' routines directly, without the screen's task. The tables hold a different
// value in each entry, so a position or image tells which entry was read.
class ModeChoiceSprites : public SharedTest {
protected:
    ModeChoiceSprites() {
        for (uint32_t i = 0; i < 5; i++) {
            // One word holds x in its upper half and y in its lower half: cursor entry 1 is
            // 0x00110021, or x 0x11 and y 0x21.
            put_u32(sh::ram::mode_choice_cursor_positions + 4 * i, 0x00100020u + 0x00010001u * i);
        }
        // Eight entries leave room for the B kinds, which read further on in the same tables.
        for (uint32_t i = 0; i < 8; i++) {
            put_u32(sh::ram::mode_choice_panel_positions_a + 4 * i, 0x01000200u + 0x00010001u * i);
            put_u8(sh::ram::mode_choice_labels_a.addr + i, static_cast<uint8_t>(0x40 + i));
        }
        put_u32(motion_ + 4, us::ram::fe_task_pool.address_of(9));
    }
    uint32_t at(uint8_t index) { return indexed_sprite(100, index, motion_); }
    std::pair<int, int> xy(uint32_t s) { return {sprite(s).x(), sprite(s).y()}; }
    // Sets the flag word that the screen raises on input, 0x1 for up and 0x2 for down, in place of
    // a real button press.
    void moved(uint32_t bits) { put_u32(ram::fe_flags_a.addr, bits); }

    uint32_t motion_ = 0x80320000;
    support::RoutineStub palette_{fn::set_sprite_palette};
    support::RoutineStub by_mode_{sh::fn::set_sprite_palette_by_mode};
    support::RoutineStub script_{fn::start_sprite_script};
    support::RoutineStub motion_script_{fn::start_sprite_motion_script};
    support::RoutineStub by_id_{fn::set_sprite_by_id};
    support::RoutineStub update_{fn::update_sprite};
    support::RoutineStub update_no_motion_{fn::update_sprite_no_motion};
};

// With the cursor on item 1, the sprites of index 1 expect palette 32,165 or script 803F36C8, and
// those of other indices the palette by mode or script 803F36DC. The step routines change the look
// only on a frame with an up or down bit: 0x4 or 0 leaves it alone.
TEST_F(ModeChoiceSprites, PanelsLabelsAndCursorFollowTheCursor) {
    put_u8(sh::ram::mode_choice_cursor.addr, 1);
    // What a routine did to the sprite's look, from the stubs' calls since the counts given.
    const auto what = [this](uint32_t s, size_t p, size_t m, size_t k) -> std::string {
        // A call counts only if it came after the given count and its sprite is this one, so the
        // look left by an earlier case isn't taken for a new one.
        if (palette_.call_count() > p && palette_.calls().back().arg(0) == s) {
            return "palette " + std::to_string(palette_.calls().back().arg(1)) + "," +
                   std::to_string(palette_.calls().back().arg(2));
        }
        if (by_mode_.call_count() > m && by_mode_.calls().back().arg(0) == s) {
            return "by mode";
        }
        if (script_.call_count() > k && script_.calls().back().arg(0) == s) {
            char text[32];
            std::snprintf(text, sizeof text, "script %X", script_.calls().back().arg(1));
            return text;
        }
        return "";
    };
    struct Case {
        us::routine_id routine;
        uint8_t index;
        uint32_t flag_a;
        std::string look;
    };
    const Case cases[] = {
        {sh::fn::mode_choice_panel_step, 1, 0x1, "palette 32,165"}, {sh::fn::mode_choice_panel_step_b, 2, 0x2, "by mode"},
        {sh::fn::mode_choice_panel_step, 1, 0x4, ""},               {sh::fn::mode_choice_label_step, 1, 0x2, "script 803F36C8"},
        {sh::fn::mode_choice_label_step_b, 0, 0x3, "script 803F36DC"}, {sh::fn::mode_choice_label_step, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const uint32_t s = at(c.index);
        moved(c.flag_a);
        const size_t p = palette_.call_count(), m = by_mode_.call_count(), k = script_.call_count();
        const size_t u = update_.call_count() + update_no_motion_.call_count();
        run(c.routine, 0u, s);
        EXPECT_EQ(what(s, p, m, k), c.look) << c.routine << " " << int(c.index) << " " << c.flag_a;
        // The sprite is updated exactly once whether or not its look changed. Both update stubs
        // are added up, so either routine will do.
        EXPECT_EQ(update_.call_count() + update_no_motion_.call_count(), u + 1);
    }
    // Initialisers: panel palette and position, label script and image, cursor place and motion.
    const auto counts = [this] {
        return std::array<size_t, 3>{palette_.call_count(), by_mode_.call_count(), script_.call_count()};
    };
    uint32_t s = at(1);
    auto n = counts();
    run(sh::fn::init_mode_choice_panel_a, s);
    EXPECT_EQ(what(s, n[0], n[1], n[2]), "palette 32,165");
    EXPECT_EQ(xy(s), std::make_pair(0x0101, 0x0201));
    s = at(0);
    n = counts();
    run(sh::fn::init_mode_choice_panel_b, s);
    EXPECT_EQ(what(s, n[0], n[1], n[2]), "by mode");
    EXPECT_EQ(xy(s), std::make_pair(0x0102, 0x0202)) << "kind B's table is two entries on";
    s = at(2);
    n = counts();
    run(sh::fn::init_mode_choice_label_b, s);
    EXPECT_EQ(what(s, n[0], n[1], n[2]), "script 803F36DC");
    // Label B with index 2 takes byte 6 of the label table, 0x40 + 6.
    EXPECT_EQ(by_id_.calls().back().arg(1), 0x46u);
    // The sprite's index is 2 but the cursor is on 1, and the position is entry 1: the place comes
    // from the cursor, not from the sprite.
    run(sh::fn::place_mode_choice_cursor, s);
    EXPECT_EQ(xy(s), std::make_pair(0x0011, 0x0021));
    EXPECT_EQ(motion_script_.calls().back().arg(1), sh::ram::choice_cursor_script);
    put_u8(sh::ram::mode_choice_cursor.addr, 2);
    // The cursor has moved to 2, but without a flag bit the sprite stays where it was; the next
    // step, with 0x2 set, takes it to entry 2.
    moved(0);
    run(sh::fn::mode_choice_cursor_step, 0u, s);
    EXPECT_EQ(xy(s), std::make_pair(0x0011, 0x0021));
    moved(0x2);
    run(sh::fn::mode_choice_cursor_step, 0u, s);
    EXPECT_EQ(xy(s), std::make_pair(0x0012, 0x0022));
    EXPECT_EQ(update_.calls().back().arg(1), motion_);
    // A sprite index past the three items.
    EXPECT_FATAL(run(sh::fn::init_mode_choice_panel_a, at(3)), 1, "init_mode_choice_panel_a");
    EXPECT_FATAL(run(sh::fn::init_mode_choice_label_a, at(3)), 1, "init_mode_choice_label_a");
}

} // namespace
