/*
 * Runs the scene viewer's frame routine and its animation restart in emulated memory, then checks
 * the words they leave and the calls they make. A test writes the viewer's state and the
 * controller words, runs the routine and reads the same addresses back. State carries over from
 * one frame to the next within a test, so the order of the presses is part of what is checked.
 * Routines replaced by stubs do no work of their own, which leaves their recorded arguments as the
 * evidence.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"

namespace {

namespace fn = us_test::fn;

constexpr uint32_t gs = us::game_state_addr;
constexpr uint32_t instances = us::scene3d::ram::model_instances;
constexpr uint32_t animation = us::kernel::ram::viewer_animation.addr, anim_class = us::kernel::ram::viewer_class.addr,
                   row_value = us::kernel::ram::viewer_row_value.addr;
constexpr uint16_t Z = 0x2000, START = 0x1000, UP = 0x0800, DOWN = 0x0400, B = 0x4000;
constexpr uint16_t C_UP = 0x0008, C_DOWN = 0x0004;

// The viewer with the 3D engine's and the 2D graphics' routines as recorders.
class ViewerScene : public us_test::GameTest {
protected:
    // Points the game-state pointer at gs, the same block frame writes its controller records
    // into.
    ViewerScene() { put_u32(us::ram::game_state_pointer.addr, gs); }
    // One frame with controller `port` (1 to 4) pressing `pressed` and holding `held`.
    void frame(uint32_t port, uint16_t pressed, uint16_t held = 0) {
        // The records are 10 bytes apart, so port 4 (p = 3) has its words at gs + 0x5C and gs +
        // 0x5E. The other three are zeroed, or a press from the previous frame would still count.
        for (uint32_t p = 0; p < 4; p++) {
            // A button that goes down in this frame is also held, so the pressed bits go into both
            // words.
            put_u16(gs + 0x3C + 10 * p + 2, p == port - 1 ? static_cast<uint16_t>(held | pressed) : 0);
            put_u16(gs + 0x3C + 10 * p + 4, p == port - 1 ? pressed : 0);
        }
        run(fn::run_scene_viewer);
    }

    support::RoutineStub scale{fn::set_colour_scale};
    support::RoutineStub clear{fn::clear_texture_cache};
    support::RoutineStub instance{fn::apply_instance_appearance};
};

TEST_F(ViewerScene, AnimationNumberRowValueAndColourComponentWrapOrStop) {
    support::RoutineStub restart(fn::set_viewer_animation);
    // 218 is the last number: one step forward gives 0, and one step back from 0 gives 218 again.
    put_u32(animation, 218);
    frame(2, C_DOWN);
    EXPECT_EQ(u32(animation), 0u);
    EXPECT_EQ(restart.calls().back().arg(0), 0u);
    frame(2, C_UP);
    EXPECT_EQ(u32(animation), 218u);

    put_u32(row_value, 175);
    // The value stops at 150 and 200. With Z held it moves by one; without Z it moves by whole
    // rows of 25 counted from 150, so 199 (row 1) drops to 150 rather than 174, and 151 (row 0)
    // rises to 175.
    for (auto [pressed, held, value] : {std::tuple{UP, 0, 200}, {UP, 0, 200}, {DOWN, Z, 199}, {DOWN, 0, 150},
                                        {DOWN, 0, 150}, {UP, Z, 151}, {UP, 0, 175}}) {
        frame(4, pressed, static_cast<uint16_t>(held));
        EXPECT_EQ(static_cast<int32_t>(u32(row_value)), value);
    }

    // The first component wraps from 255 to 0. The 7 in the second one shows that the components
    // reach the scale routine in order.
    put_u32(0x8009A8B0, 255);
    put_u32(0x8009A8B4, 7);
    frame(2, B);
    EXPECT_EQ(u32(0x8009A8B0), 0u);
    const auto [red, green, blue] = scale.calls().back().args<uint32_t, uint32_t, uint32_t>();
    EXPECT_EQ(std::tuple(red, green, blue), std::tuple(0u, 7u, 0u));

    // START on controller 1 counts up to 10, then stays at 255, and asks for scene 11.
    put_u8(us::scene3d::ram::match_venue.addr, 10);
    frame(1, START);
    EXPECT_EQ(u8(us::scene3d::ram::match_venue.addr), 255);
    EXPECT_EQ(u8(gs + 0x34), 11);
}

TEST_F(ViewerScene, RestartPicksTheAnimationAndFlagsByClass) {
    struct class_case {
        int32_t cls, n;
        uint32_t animation, flags;
    };
    // In classes 0 and 1 the number matters: 30 and 31 differ in flags, 32 and 33 in animation and
    // flags. Classes 6 and 7 get the same animation from 200 and from 0.
    const class_case cases[] = {
        {0, 30, 10, 0x40000000}, {0, 31, 10, 0x40000001}, {1, 32, 10, 0x40000004}, {1, 33, 11, 0x40000002},
        {2, 13, 0x28077, 0x40000000}, {3, 13, 0x28077, 0x40000002}, {4, 7, 0x1007F, 0x40000000},
        {5, 8, 0x1007C, 0x40000002}, {6, 200, 0x30080, 0x40000000}, {7, 0, 0x30080, 0x40000002},
    };
    for (const class_case& c : cases) {
        put_u32(anim_class, static_cast<uint32_t>(c.cls));
        // The stub keeps the calls of earlier cases, so this case's calls start at the old count.
        const size_t before = instance.call_count();
        run(fn::set_viewer_animation, c.n);
        ASSERT_EQ(instance.call_count() - before, 34u);
        for (uint32_t i = 0; i < 34; i++) {
            const auto [record, anim, zero, flags] = instance.calls()[before + i].args<uint32_t, uint32_t, uint32_t, uint32_t>();
            EXPECT_EQ(record, instances + 256 * i);
            EXPECT_EQ(anim, c.animation) << c.cls << " " << c.n;
            EXPECT_EQ(zero, 0u);
            // Instance 0 also gets the top bit: flags 0x40000001 arrive as 0xC0000001 there and
            // unchanged for the other 33.
            EXPECT_EQ(flags, c.flags | (i == 0 ? 0x80000000u : 0)) << c.cls << " " << c.n;
        }
    }
    // Classes end at 7, so 8 has to end in a fatal error that names the routine.
    put_u32(anim_class, 8);
    EXPECT_FATAL(run(fn::set_viewer_animation, 0), 1, "set_viewer_animation");
}

TEST_F(ViewerScene, StartOnControllerFourWritesThePlacementRow) {
    // Node objects of instance 0, each with its three floats.
    for (uint32_t n = 0; n < 19; n++) {
        const uint32_t node = 0x80320000 + 0x100 * n;
        put_u32(instances + 4 * n, node);
        for (uint32_t axis = 0; axis < 3; axis++) {
            // The values differ for every node and axis and are exact as floats (node 3, axis 2 is
            // 3.5), so a swapped node or axis shows up.
            put_f32(node + 0x0C + 4 * axis, static_cast<float>(n) + 0.25f * static_cast<float>(axis));
        }
    }
    struct table_case {
        int32_t choice, row;
        uint32_t table;
    };
    for (const table_case& c : {table_case{0, 150, us::scene3d::ram::body_shapes}, table_case{50, 200, 0x8007FD48},
                                table_case{100, 175, 0x8007FFF4}}) {
        put_u32(us::kernel::ram::viewer_table_choice.addr, static_cast<uint32_t>(c.choice));
        put_u32(row_value, static_cast<uint32_t>(c.row));
        // A row is 19 nodes of 12 bytes, 228 in all. Clearing the three rows keeps old data from
        // passing as a written row.
        fill_rdram(c.table, 0, 3 * 228);
        frame(4, START);
        // Row value 175 gives index 1, so the row starts 228 bytes into the table; 200 gives index
        // 2 and 456 bytes.
        const uint32_t at = c.table + 228 * static_cast<uint32_t>((c.row - 150) / 25);
        for (uint32_t n = 0; n < 19; n++) {
            for (uint32_t axis = 0; axis < 3; axis++) {
                EXPECT_EQ(f32(at + 12 * n + 4 * axis), static_cast<float>(n) + 0.25f * static_cast<float>(axis));
            }
        }
    }
}

} // namespace
