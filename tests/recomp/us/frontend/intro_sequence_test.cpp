// The intro world on synthetic row tables: its script routines, the text reveal against a model
// of the windows, and the end steps on the frame their count is reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/frontend.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// Rows 0 to 7 are text and row 8 is the picture, so 9 is the first row past the tables; the tests
// use it to reach the fatal checks.
constexpr uint32_t rows = 9;

class Intro : public us_test::SpriteTest {
protected:
    // Section 21 holds the routines under test, so it is installed on top of what the base fixture
    // sets up, before a test body calls run().
    Intro() { us::install_routines(us::section_routines(21)); }

    // Gives the address of the sprite, not of the task that create_sprite_task returns. The
    // parameter goes into the sprite's motion record, and a test has to set it before it runs a
    // script routine, because the placements depend on it.
    uint32_t new_sprite(uint16_t parameter) {
        const uint32_t s = task(run(fn::create_sprite_task, 0x80310000u)).object();
        motion(s).parameter() = parameter;
        return s;
    }
    // The defaulted comparison lets one EXPECT_EQ check all four edges. They are unsigned
    // halfwords, so an expected edge below zero has to be cast and wraps, as -20 becomes 65516.
    struct Window {
        uint16_t left, top, right, bottom;
        bool operator==(const Window&) const = default;
    };
    Window window(uint32_t k) {
        const us::screen_rect w = us::ram::clip_windows(rdram, k, "test");
        return {w.left(), w.top(), w.right(), w.bottom()};
    }
};

TEST_F(Intro, ScriptRoutinesStartSpritesOffScreenStaggeredByParameter) {
    struct Case {
        us::routine_id routine;
        uint16_t parameter;
        int16_t x, y;             // the sprite's position
        int16_t start_x, start_y; // the motion's start
    };
    // The left placement moves 40 further out per parameter step: parameter 3 gives -320 - 120 =
    // -440. The two horizontal routines write both the position and the motion's start. The two
    // vertical ones set the start and leave the position as it was, hence the 7 and 9 in their
    // rows.
    const Case cases[] = {
        {fn::place_left_of_screen, 0, -320, 0, -320, 0},
        {fn::place_left_of_screen, 3, -440, 0, -440, 0},
        {fn::place_right_of_screen, 2, 400, 0, 400, 0},
        {fn::start_above_screen, 4, 7, 9, 0, -320},
        {fn::start_below_screen, 1, 7, 9, 0, 260},
        // the console's 16-bit position: -320 - 40 * 1000 wraps
        {fn::place_left_of_screen, 1000, 25216, 0, 25216, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.routine.name) + " " + std::to_string(c.parameter));
        const uint32_t s = new_sprite(c.parameter);
        // A position no routine here would choose, so a coordinate that is overwritten can be told
        // from one that is left alone.
        run(fn::set_fe_sprite_position, s, int16_t{7}, int16_t{9});
        EXPECT_EQ(run(c.routine, s, sprite(s).motion_record().get()), 0u);
        EXPECT_EQ(sprite(s).x().get(), c.x);
        EXPECT_EQ(sprite(s).y().get(), c.y);
        EXPECT_EQ(motion(s).start_x().get(), c.start_x);
        EXPECT_EQ(motion(s).start_y().get(), c.start_y);
    }
}

TEST_F(Intro, RowPlacementTakesTheRowTablesAndTheLastRowIsThePicture) {
    // Each table gets values that differ by row, so a wrong index or a swapped table shows up. The
    // x and y tables step by 2 bytes a row, the sprite words by 4.
    for (uint32_t row = 0; row < rows; row++) {
        put_u16(ram::reveal_row_start_x.addr + 2 * row, static_cast<uint16_t>(100 + row));
        put_u16(ram::reveal_row_y.addr + 2 * row, static_cast<uint16_t>(-10 - int(row)));
        put_u32(ram::intro_sprite_words.addr + 4 * row, 0xC0DE0000 | row);
    }
    // Both setters are stubbed so that their arguments can be read back from the recorded calls.
    support::RoutineStub image(fn::set_sprite_image);
    support::RoutineStub word30(fn::set_sprite_word30);
    for (uint32_t row : {0u, 5u, 8u}) {
        SCOPED_TRACE(row);
        const uint32_t s = new_sprite(static_cast<uint16_t>(row));
        EXPECT_EQ(run(fn::place_from_row_table, s, sprite(s).motion_record().get()), 0u);
        // The picture goes to 0, 0 and not to its table entries, which would be 108 and -18. It
        // still takes its sprite word from the table, and it is the one row of the three that sets
        // an image. The stub's count runs over the whole loop: 0 after rows 0 and 5, 1 after row
        // 8.
        const bool picture = row == 8;
        EXPECT_EQ(sprite(s).x().get(), picture ? 0 : int(100 + row));
        EXPECT_EQ(sprite(s).y().get(), picture ? 0 : -10 - int(row));
        EXPECT_EQ(word30.calls().back().arg(1), 0xC0DE0000 | row);
        EXPECT_EQ(image.call_count(), picture ? 1u : 0u);
    }
    EXPECT_EQ(image.calls()[0].arg(1), 78u);
    EXPECT_EQ(image.calls()[0].arg(2), 99u);

    // Parameter 9 lies one past the last row and must stop with a fatal error that names the
    // routine, not read beyond the tables.
    const uint32_t s = new_sprite(9);
    EXPECT_FATAL(run(fn::place_from_row_table, s, sprite(s).motion_record().get()), 1, "place_from_row_table");
}

// The windows as the reveal draws them, written from what the player sees: on frame f of row r
// window k ends at start(r) - 32k + 16f (never left of the screen), and the row is done once the
// last window would reach the row's end.
TEST_F(Intro, RevealWindowsFollowTheModelOverAllRows) {
    std::vector<int> start(rows), y(rows), end(rows);
    for (uint32_t r = 0; r < rows; r++) {
        // Row 3 starts left of the screen, so even its first window is held at 0 for some frames:
        // -40 + 16 * 2 = -8 still gives 0, and frame 3 gives 8.
        start[r] = r == 3 ? -40 : int(12 + 9 * r);
        y[r] = int(30 + 12 * r);
        end[r] = start[r] + int(40 + 23 * r);
        put_u16(ram::reveal_row_start_x.addr + 2 * r, static_cast<uint16_t>(start[r]));
        put_u16(ram::reveal_row_y.addr + 2 * r, static_cast<uint16_t>(y[r]));
        put_u16(ram::reveal_row_end_x.addr + 2 * r, static_cast<uint16_t>(end[r]));
    }
    put_u16(ram::reveal_row_y.addr - 2, 0x7777); // after the start table: where a tenth row would start
    // A row other than 0, so the check after the set-up proves that init_reveal_windows resets it.
    put_u16(ram::reveal_row.addr, 5);
    const uint32_t s = new_sprite(0);
    EXPECT_EQ(run(fn::init_reveal_windows, s, sprite(s).motion_record().get()), 0u);
    EXPECT_EQ(u16(ram::reveal_row.addr), 0);
    for (uint32_t k = 0; k < 4; k++) {
        // The set-up does not clamp the right edge: with start 12, window 1 holds 12 - 32 = -20 as
        // the halfword 65516. The clamp to 0 appears with the first step, which the loop below
        // models.
        EXPECT_EQ(window(k), (Window{0, uint16_t(y[0]), uint16_t(start[0] - 32 * int(k)), uint16_t(y[0] + 8)}));
    }

    // The step is called directly and not through the task runner, so the test itself has to make
    // the spawned task the current one.
    const uint32_t t = run(fn::spawn_task, fn::advance_reveal_windows);
    put_u32(ram::current_task.addr, t);
    for (uint32_t r = 0; r < 8; r++) {
        // The loop has no frame limit of its own; the model's end condition below leaves it. The
        // assertion on the step ends the test if the task moves on before row 8.
        for (int f = 0;; f++) {
            SCOPED_TRACE(testing::Message() << "row " << r << " frame " << f);
            ASSERT_EQ(task(t).step().get().vram, fn::advance_reveal_windows.addr.vram);
            run(fn::advance_reveal_windows, t, 0u);
            for (uint32_t k = 0; k < 4; k++) {
                // The edge drawn in frame f, before that frame's advance. In row 1, which starts
                // at 21, window 2 stands at 21 - 64 + 80 = 37 in frame 5.
                const int edge = std::max(start[r] - 32 * int(k) + 16 * f, 0);
                EXPECT_EQ(window(k), (Window{0, uint16_t(y[r]), uint16_t(edge), uint16_t(y[r] + 8)})) << k;
            }
            // Window 3 trails by 96 and decides when the row is done, using the edge it would have
            // in the next frame. Row 0 runs from 12 to 52: frame 7 gives 12 - 96 + 128 = 44 and
            // goes on, frame 8 gives 60 and ends it. The row number rises within that same call,
            // so the check for an unchanged row comes after the break.
            if (start[r] - 96 + 16 * (f + 1) >= end[r]) {
                break;
            }
            EXPECT_EQ(u16(ram::reveal_row.addr), r);
        }
        EXPECT_EQ(u16(ram::reveal_row.addr), r + 1);
    }
    EXPECT_EQ(task(t).step().get().vram, fn::end_intro_after_176.addr.vram) << "the step moves on at row 8";

    // Row 8, the picture, is twice as tall; passing it reads the halfword after the start table.
    put_u16(ram::reveal_window_edges[3], static_cast<uint16_t>(end[8]));
    // With the last window's edge already at the row's end, a single call finishes row 8. That
    // call still draws the row, 16 high instead of 8, and then loads the first edge for row 9,
    // which is the 0x7777 marker. The next call finds row 9 and is fatal.
    run(fn::advance_reveal_windows, t, 0u);
    EXPECT_EQ(window(0), (Window{0, uint16_t(y[8]), uint16_t(start[8]), uint16_t(y[8] + 16)}));
    EXPECT_EQ(u16(ram::reveal_row.addr), 9);
    EXPECT_EQ(u16(ram::reveal_window_edges[0]), 0x7777);
    EXPECT_FATAL(run(fn::advance_reveal_windows, t, 0u), 1, "advance_reveal_windows");
}

TEST_F(Intro, RevealRowGatesTheSpritesClipWindow) {
    struct Case {
        int16_t row;
        uint16_t parameter;
        uint16_t flags_before, flags_after;
    };
    // Bit 0x0400 is cleared once the row is greater than the low byte of the parameter, and the
    // other bits stay: row 4 against 3 turns 0x0412 into 0x0012. The row is signed, since -1 read
    // as 65535 would count as past row 0. Row 8 sets the bit whatever the parameter is.
    const Case cases[] = {
        {3, 0x0103, 0x0412, 0x0412}, // the row has not passed the sprite's (low byte 3)
        {4, 0x0103, 0x0412, 0x0012}, {-1, 0x0000, 0x0400, 0x0400},
        {7, 0x0006, 0x0400, 0x0000}, {8, 0x0006, 0x0000, 0x0400}, // the picture row sets it again
        {8, 0x0009, 0x0001, 0x0401},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.parameter);
        const uint32_t s = new_sprite(c.parameter);
        sprite(s).draw_options() = c.flags_before;
        put_u16(ram::reveal_row.addr, static_cast<uint16_t>(c.row));
        run(fn::gate_sprite_by_reveal_row, 0u, s);
        EXPECT_EQ(sprite(s).draw_options().get(), c.flags_after);
    }
}

TEST_F(Intro, EndStepsEndTheirTreeFromTheirFrameOnAnUnsignedCount) {
    support::RoutineStub end(fn::end_current_task_tree);
    struct Case {
        us::routine_id step;
        uint32_t counter;
        uint32_t signal;
        bool ends;
    };
    // Each count is tried on both sides of its limit. 0x80000000 and 0xFFFFFFFF would be negative
    // as signed numbers and so below the limit, yet they must end the tree. The kernel word step
    // ignores the count: 1000 does nothing without the signal, and 0 ends with it.
    const Case cases[] = {
        {fn::end_intro_after_176, 175, 0, false},       {fn::end_intro_after_176, 176, 0, true},
        {fn::end_intro_after_176, 0x80000000, 0, true}, {fn::end_intro_after_240, 239, 1, false},
        {fn::end_intro_after_240, 240, 0, true},        {us::frontend::s21::fn::end_intro_after_456, 455, 0, false},
        {us::frontend::s21::fn::end_intro_after_456, 0xFFFFFFFF, 0, true}, {fn::end_intro_on_kernel_word, 1000, 0, false},
        {fn::end_intro_on_kernel_word, 0, 0x100, true}, {us::frontend::s21::fn::intro_empty_step, 1000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.step.name << " " << c.counter);
        // The stub adds up calls over all cases, so each case compares with the count taken just
        // before it.
        const size_t before = end.call_count();
        put_u32(ram::intro_frame_counter.addr, c.counter);
        put_u32(ram::intro_signal.addr, c.signal);
        run(c.step, 0u, 0u);
        EXPECT_EQ(end.call_count() - before, c.ends ? 1u : 0u);
    }
    // Starting from 5 separates storing -1, which is expected, from subtracting one, which would
    // leave 4.
    put_u16(ram::fe_stage.addr, 5);
    EXPECT_EQ(run(fn::set_stage_minus_one, 0u, 0u), 0u);
    EXPECT_EQ(static_cast<int16_t>(u16(ram::fe_stage.addr)), -1);
    EXPECT_EQ(run(fn::intro_yield, 0u, 0u), 1u);
}

// The whole world through the task runner: started afresh, built on its fourth frame, then
// counting, and a step that ends at 176 goes on the frame the root's count gets there.
TEST_F(Intro, WorldStartsBuildsCountsAndEndsOnTheFrameTheCountIsReached) {
    support::CallLog log;
    log.add(fn::select_double_buffering, "double buffering");
    log.add(fn::load_overlay_25, "load 25");
    support::RoutineStub& arena = log.add(fn::init_zeroed_arena, "arena");
    support::RoutineStub& files = log.add(fn::queue_file_list, "files");
    log.add(fn::reset_side0_setup, "side 0");
    log.add(fn::reset_block_pools, "pools");
    support::RoutineStub& screen = log.add(fn::reset_screen_state, "screen");
    log.add(fn::set_front_end_flag_08, "fast flag");
    support::RoutineStub& sprites = log.add(fn::create_sprite_task, "sprites");
    // Values other than zero, so the checks after the build prove that the world clears both.
    put_u8(ram::intro_screen_byte.addr, 0xFF);
    put_u32(ram::intro_frame_counter.addr, 0x1234);

    run(fn::restart_intro);
    const std::vector<std::string> started = {"double buffering", "load 25", "arena", "files"};
    run(fn::run_fe_tasks);
    EXPECT_EQ(log.log(), started);
    EXPECT_EQ(arena.calls()[0].arg(0), us::game_state_addr + 0x2A954);
    EXPECT_EQ(arena.calls()[0].arg(1), 0x80286C00u);
    EXPECT_EQ(arena.calls()[0].arg(2), 0x10000u);
    EXPECT_EQ(files.calls()[0].arg(0), 0x801F5E84u);
    // Frames two and three must add no call to the log; the fourth does the whole build in one go,
    // in the order listed.
    run(fn::run_fe_tasks);
    run(fn::run_fe_tasks);
    EXPECT_EQ(log.log(), started) << "the screen waits three frames";
    run(fn::run_fe_tasks);
    EXPECT_EQ(log.log(), (std::vector<std::string>{"double buffering", "load 25", "arena", "files", "side 0", "pools",
                                                   "screen", "fast flag", "sprites"}));
    EXPECT_EQ(screen.calls()[0].arg(0), ::us::frontend::ram::intro_screen_data);
    EXPECT_EQ(sprites.calls()[0].arg(0), ::us::frontend::ram::intro_sprite_script);
    EXPECT_EQ(u8(ram::intro_screen_byte.addr), 0);
    EXPECT_EQ(u16(us::game_state_addr + 0x1C), 1);
    EXPECT_EQ(u32(ram::intro_frame_counter.addr), 0u);
    EXPECT_EQ(task(root_task).step().get().vram, fn::count_intro_frames.addr.vram);

    // No task is running between frames, so the root is made current by hand and the end step is
    // spawned from it. The live count of 1 is that child; the root is not counted.
    put_u32(ram::current_task.addr, root_task);
    run(fn::spawn_task, fn::end_intro_after_176);
    ASSERT_EQ(u16(ram::fe_task_live_count.addr), 1);
    // The root counts before its child runs. In frame 176 the child therefore already reads 176
    // and is gone when the frame ends; if it ran first, it would read 175 and last one frame
    // longer.
    for (uint32_t frame = 1; frame <= 176; frame++) {
        run(fn::run_fe_tasks);
        ASSERT_EQ(u32(ram::intro_frame_counter.addr), frame);
        ASSERT_EQ(u16(ram::fe_task_live_count.addr), frame < 176 ? 1 : 0) << frame;
    }
}

} // namespace
