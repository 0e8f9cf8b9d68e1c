// The commentary task list: twenty nodes, ages, tasks that end themselves or take their own
// slot again during the walk, and the hold with its timer node.
#include <gtest/gtest.h>

#include "commentary_test.hpp"

namespace {

using namespace commentary_test;

class CueTasks : public CommentaryTest {
protected:
    static constexpr uint32_t task_a = 0x801C0000, task_b = 0x801C0010;
    static uint32_t node(uint32_t i) { return task_pool + 32 * i; }
};

TEST_F(CueTasks, TwentyNodesAgesAndUnlinking) {
    support::RoutineStub a(recomp::fn_addr{task_a});
    for (uint32_t i = 0; i < 20; i++) {
        ASSERT_EQ(run(fn::append_to_cue_list, task_a), node(i));
    }
    EXPECT_EQ(run(fn::append_to_cue_list, task_a), 0u);
    EXPECT_EQ(u32(first_task), node(0));
    EXPECT_EQ(u32(last_task), node(19));

    // Runs only in unpaused frames, each node with its age counting from 0.
    frames(2);
    put_u8(pause_byte, 1);
    frames(1);
    put_u8(pause_byte, 0);
    ASSERT_EQ(a.call_count(), 40u);
    EXPECT_EQ(a.calls()[0].arg(0), node(0));
    EXPECT_EQ(a.calls()[39].arg(0), node(19));
    EXPECT_EQ(u16(node(7) + 0x1C), 2u);

    // Middle, last and first unlinked; the next start takes the first free slot.
    for (uint32_t i : {7u, 19u, 0u}) {
        run(fn::unlink_list_node, node(i));
    }
    EXPECT_EQ(u32(first_task), node(1));
    EXPECT_EQ(u32(last_task), node(18));
    EXPECT_EQ(u32(node(6) + 8), node(8));
    EXPECT_EQ(run(fn::append_to_cue_list, task_b), node(0));
    EXPECT_EQ(u32(last_task), node(0));
    EXPECT_EQ(u32(node(0) + 4), node(18));

    // Modes 4 and 9 and the commentary-off byte start nothing.
    run(fn::clear_cue_tasks);
    EXPECT_EQ(u32(first_task), 0u);
    for (uint8_t mode : {4, 9}) {
        put_u8(match_mode, mode);
        EXPECT_EQ(run(fn::append_to_cue_list, task_a), 0u);
    }
    put_u8(match_mode, 0);
    put_u8(commentary_off, 1);
    EXPECT_EQ(run(fn::append_to_cue_list, task_a), 0u);

    // A node outside the pool ends the program naming the routine.
    EXPECT_FATAL(run(fn::unlink_list_node, node(20)), 1, "unlink_list_node");
    EXPECT_FATAL(run(fn::unlink_list_node, node(3) + 4), 1, "unlink_list_node");
}

TEST_F(CueTasks, TasksThatEndThemselvesDuringTheWalk) {
    // A ends itself: the walk goes on to B along A's surviving link.
    support::RoutineStub a(recomp::fn_addr{task_a}, [](uint8_t* mem, recomp_context* ctx) {
        recomp::call<uint32_t>(mem, ctx, fn::unlink_list_node, static_cast<uint32_t>(ctx->r4));
    });
    support::RoutineStub b(recomp::fn_addr{task_b});
    run(fn::append_to_cue_list, task_a);
    run(fn::append_to_cue_list, task_b);
    frames(1);
    EXPECT_EQ(a.call_count(), 1u);
    EXPECT_EQ(b.call_count(), 1u);
    EXPECT_EQ(u32(first_task), node(1));

    // A ends itself and starts A again in its own slot: that slot's next link is 0, so B does
    // not run in that frame; the new node runs in the next.
    run(fn::clear_cue_tasks);
    a.does([](uint8_t* mem, recomp_context* ctx) {
        recomp::call<uint32_t>(mem, ctx, fn::unlink_list_node, static_cast<uint32_t>(ctx->r4));
        recomp::call<uint32_t>(mem, ctx, fn::append_to_cue_list, CueTasks::task_a);
    });
    run(fn::append_to_cue_list, task_a);
    run(fn::append_to_cue_list, task_b);
    const size_t b_before = b.call_count();
    frames(1);
    EXPECT_EQ(b.call_count(), b_before);
    EXPECT_EQ(u32(first_task), node(1));
    EXPECT_EQ(u32(last_task), node(0));
    EXPECT_EQ(u16(node(0) + 0x1C), 1u);
}

TEST_F(CueTasks, HoldRefusesSubmissionsAndItsTimerEndsAfter151Runs) {
    EXPECT_EQ(run(fn::take_cue_hold), 1u);
    EXPECT_EQ(run(fn::take_cue_hold), 0u);
    EXPECT_EQ(u32(hold_timer), node(0));
    EXPECT_EQ(run(fn::submit_cue_id_if_allowed, uint16_t{800}), 0u);
    EXPECT_EQ(run(fn::queue_cue_pause, uint16_t{3}), 0u);

    frames(150);
    EXPECT_EQ(u32(hold_timer), node(0));
    frames(1);
    EXPECT_EQ(u32(hold_timer), 0u);
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_EQ(u16(flags) & 0x08, 0x08); // the hold outlives its timer

    // Released and taken again: a new timer node; a second take while it runs restarts it.
    run(fn::release_current_list_node);
    EXPECT_EQ(run(fn::submit_cue_id_if_allowed, uint16_t{800}), 1u);
    EXPECT_EQ(run(fn::take_cue_hold), 1u);
    frames(100);
    put_u16(flags, static_cast<uint16_t>(u16(flags) & ~0x08));
    EXPECT_EQ(run(fn::take_cue_hold), 1u);
    EXPECT_EQ(u16(node(0) + 0x0C), 0u);
    frames(150);
    EXPECT_EQ(u32(hold_timer), node(0));
    frames(1);
    EXPECT_EQ(u32(hold_timer), 0u);

    // No free node: the hold is not taken.
    run(fn::clear_cue_tasks);
    support::RoutineStub a(recomp::fn_addr{task_a});
    for (uint32_t i = 0; i < 20; i++) {
        run(fn::append_to_cue_list, task_a);
    }
    EXPECT_EQ(run(fn::take_cue_hold), 0u);
    EXPECT_EQ(u16(flags) & 0x08, 0u);
}

} // namespace
