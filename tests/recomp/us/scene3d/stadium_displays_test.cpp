/*
 * Checks the routines behind the stadium's boards, screens and cloths by running them on a made-up
 * object with one child in emulated memory. The tests set the words that steer a hook, such as
 * display flags, scene number, camera count and camera direction, run it, then read back the
 * object's words or the arguments caught by stubs. The screen and cloth hooks build on the camera
 * facing test, which can end a hook early, so that test is also checked alone. Many cases share
 * one object, so the words a routine may change are set again before a run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::RoutineStub;

constexpr uint32_t board = 0x80340000;
constexpr uint32_t child = 0x80340100;
constexpr uint32_t child_block = 0x80340200;

// Gives each table slot its own address, so an address seen in a result tells which index was
// used.
uint32_t image(uint32_t k) { return 0x80500000 + 0x10 * k; }

class StadiumDisplays : public us_test::GameTest {
protected:
    // Links the object to its child at +0x48 and the child to its block at +0x80, the chain the
    // cloth test relies on, and fills 38 image slots, enough for the highest index expected here,
    // 36.
    StadiumDisplays() {
        put_u32(board + 0x48, child);
        put_u32(child + 0x80, child_block);
        for (uint32_t k = 0; k < 38; k++) {
            put_u32(ram::stadium_images + 4 * k, image(k));
        }
    }
    // Sets the camera's back vector, which the facing test compares with the object's direction.
    void camera_back(float a, float b, float c) {
        put_f32(ram::cameras.back[0], a);
        put_f32(ram::cameras.back[1], b);
        put_f32(ram::cameras.back[2], c);
    }
    void place(float x, float y, float z) {
        put_f32(board, x);
        put_f32(board + 4, y);
        put_f32(board + 8, z);
    }
    // Bit 0x4000 of the word at +0x28 decides whether an object is shown.
    bool shown(uint32_t o) { return (u32(o + 0x28) & 0x4000) != 0; }
};

TEST_F(StadiumDisplays, FlagRoutinesChangeOnlyTheirBits) {
    // Starting from 0 shows which bits a routine sets, starting from 0xF which ones it clears.
    // Setting flag 4 gives 0x4 and 0xF, so it leaves flag 8 alone.
    struct Case {
        us::routine_id routine;
        uint32_t from_zero, from_all;
    };
    const Case cases[] = {
        {fn::set_display_flag_4, 0x4, 0xF},     {fn::set_display_flag_8, 0x8, 0xF},
        {fn::clear_display_flags_4_8, 0x0, 0x3}, {fn::enable_display_screen_1, 0x1, 0xF},
        {fn::enable_display_screen_2, 0x2, 0xF}, {fn::clear_display_flags_1_2, 0x0, 0xC},
    };
    // Stands in for the grid builder so that its calls can be counted: two enable routines, run
    // from two start values, make 4.
    RoutineStub grid(fn::setup_large_grid_mesh);
    for (const Case& c : cases) {
        put_u32(ram::end_display_flags.addr, 0);
        run(c.routine);
        EXPECT_EQ(u32(ram::end_display_flags.addr), c.from_zero) << c.routine;
        put_u32(ram::end_display_flags.addr, 0xF);
        run(c.routine);
        EXPECT_EQ(u32(ram::end_display_flags.addr), c.from_all) << c.routine;
    }
    EXPECT_EQ(grid.call_count(), 4u) << "each screen enable builds the grid (which builds it once)";
    // The counter starts at its highest value to show that it wraps: two ticks give 0 and then 1.
    put_u32(ram::display_frame_counter.addr, 0xFFFFFFFF);
    run(fn::tick_display_frame_counter);
    run(fn::tick_display_frame_counter);
    EXPECT_EQ(u32(ram::display_frame_counter.addr), 1u);
    run(fn::set_image_index_offset_3);
    EXPECT_EQ(u32(ram::board_image_offset.addr), 3u);
    run(fn::clear_image_index_offset);
    EXPECT_EQ(u32(ram::board_image_offset.addr), 0u);
}

TEST_F(StadiumDisplays, BoardHooksShowThePickedImage) {
    // Each picker answers its own value.
    const std::pair<us::routine_id, uint32_t> pickers[] = {
        {fn::pick_variant_2_6, 1},      {fn::pick_variant_3_5, 2},      {fn::pick_variant_5_6, 3},
        {fn::pick_variant_5_3, 4},      {fn::pick_variant_6_2, 5},      {fn::pick_variant_patched_a, 6},
        {fn::pick_variant_patched_b, 7}, {fn::pick_variant_table_a, 8}, {fn::pick_variant_table_a2, 9},
        {fn::pick_variant_table_b, 10}, {fn::pick_variant_table_b2, 11},
    };
    // Held through pointers, so a growing vector doesn't move a stub, and kept until the test ends
    // so that the pickers stay replaced.
    std::vector<std::unique_ptr<RoutineStub>> stubs;
    for (const auto& [picker, value] : pickers) {
        stubs.push_back(std::make_unique<RoutineStub>(picker));
        stubs.back()->returns(value);
    }
    RoutineStub emit(fn::emit_segment5);
    struct Case {
        us::routine_id hook;
        uint8_t scene;
        int32_t offset;
        uint32_t k;
    };
    // In an ordinary scene a to e show 7 + picked value + offset: a picks 1, so 8, or 11 with
    // offset 3. From f on the offset has no effect: h picks 8 and shows 13 + 8 = 21 even with
    // offset 3. The hooks f and g give the same image in both scenes.
    const Case cases[] = {
        {fn::show_board_image_a, 3, 0, 8},   {fn::show_board_image_a, 3, 3, 11},  {fn::show_board_image_b, 3, 0, 9},
        {fn::show_board_image_c, 3, 3, 13},  {fn::show_board_image_d, 3, 0, 11}, {fn::show_board_image_e, 3, 3, 15},
        {fn::show_board_image_f, 3, 3, 36},  {fn::show_board_image_g, 3, 0, 29},  {fn::show_board_image_h, 3, 3, 21},
        {fn::show_board_image_i, 3, 0, 22},  {fn::show_board_image_j, 3, 0, 22},  {fn::show_board_image_k, 3, 0, 23},
        {fn::show_board_image_l, 3, 0, 24},
        // The fixed scene: the first five on 7 (or 10 with the offset), h to l on 13.
        {fn::show_board_image_a, 22, 0, 7},  {fn::show_board_image_c, 22, 3, 10}, {fn::show_board_image_e, 22, 0, 7},
        {fn::show_board_image_f, 22, 0, 36}, {fn::show_board_image_g, 22, 0, 29}, {fn::show_board_image_h, 22, 0, 13},
        {fn::show_board_image_j, 22, 3, 13}, {fn::show_board_image_l, 22, 0, 13},
    };
    for (const Case& c : cases) {
        put_u8(ram::scene_number.addr, c.scene);
        put_u32(ram::board_image_offset.addr, static_cast<uint32_t>(c.offset));
        run(c.hook);
        EXPECT_EQ(emit.calls().back().arg(0), image(c.k)) << c.hook << " scene " << int{c.scene};
    }
    // The loop looks at the last call, so the total is needed to show that no hook emitted twice
    // or not at all.
    EXPECT_EQ(emit.call_count(), std::size(cases));
    RoutineStub condition(fn::pick_variant_by_condition);
    // Here the picked value is the index itself, with no base added: 4 gives image 4, stored in
    // the object at +0x5C instead of being emitted.
    condition.returns(4);
    run(fn::set_object_board_image, board);
    EXPECT_EQ(u32(board + 0x5C), image(4));
}

TEST_F(StadiumDisplays, FacingTestHidesWhatTheCameraLooksAlong) {
    // d is the dot product of the back vector and the object's position scaled to length 1. For
    // (4, 0, 3) the length is 5, so a back vector of (0, 0, 1) gives 3 / 5 = 0.6.
    struct Case {
        float back[3], at[3];
        bool aligned; // d > 0.35
    };
    const Case cases[] = {
        {{0, 0, 0.35f}, {0, 0, 5}, false},     // exactly the limit
        {{0, 0, 0.3500001f}, {0, 0, 5}, true}, // just past it
        {{0, 0, 1}, {4, 0, 3}, true},          // d = 0.6
        {{0, 0, -1}, {0, 0, 3}, false},        // behind
        {{1, 0, 0}, {0, 0, 0}, false},         // at the origin: no direction, left as it is
    };
    for (const Case& c : cases) {
        camera_back(c.back[0], c.back[1], c.back[2]);
        place(c.at[0], c.at[1], c.at[2]);
        // Both start states are needed: an aligned object ends up hidden from either, while one
        // that isn't aligned keeps its state, so a hidden one isn't shown again.
        for (const uint32_t start : {0x4000u, 0x0u}) {
            put_u32(board + 0x28, start);
            put_u32(child + 0x28, start);
            EXPECT_EQ(run(fn::hide_if_camera_aligned, board), c.aligned ? 1u : 0u) << c.back[2] << " " << c.at[2];
            EXPECT_EQ(u32(board + 0x28), c.aligned ? 0u : start);
            EXPECT_EQ(u32(child + 0x28), c.aligned ? 0u : start);
            // The first routine may have cleared both words, so they are set again before the
            // single test runs.
            put_u32(board + 0x28, start);
            put_u32(child + 0x28, start);
            EXPECT_EQ(run(fn::hide_if_camera_aligned_single, board), c.aligned ? 1u : 0u);
            EXPECT_EQ(u32(board + 0x28), c.aligned ? 0u : start);
            EXPECT_EQ(u32(child + 0x28), start) << "the single test leaves the child";
        }
    }
    // Two cameras: the pair test always shows, the single one changes nothing.
    put_u32(ram::scene_change_flags.addr, 0x2);
    // With one camera this placing gives d = 1 and would hide the object, so the results below
    // come from the two-camera flag. The pair test returns 1 here although it shows the objects,
    // so a result of 1 doesn't mean hidden.
    camera_back(0, 0, 1);
    place(0, 0, 5);
    put_u32(board + 0x28, 0);
    put_u32(child + 0x28, 0);
    EXPECT_EQ(run(fn::hide_if_camera_aligned, board), 1u);
    EXPECT_TRUE(shown(board) && shown(child));
    put_u32(board + 0x28, 0x4000);
    EXPECT_EQ(run(fn::hide_if_camera_aligned_single, board), 0u);
    EXPECT_TRUE(shown(board));
}

TEST_F(StadiumDisplays, ScreensTakeTheLargeGridAndTheirFlag) {
    put_u32(ram::grid_b_list.addr, 0x80600000);
    // The list word shows how far a hook got. A missing flag hides the screen after it has taken
    // the grid list, while an aligned screen is hidden with its old list still in place.
    struct Case {
        us::routine_id hook;
        uint32_t flags;
        uint8_t scene;
        float back_z;
        uint32_t list;
        bool shown;
    };
    // The screen at (0, 0, 5) starts shown with list 0x80610000.
    const Case cases[] = {
        {fn::show_display_screen_1, 0x1, 3, -1.0f, 0x80600000, true},
        {fn::show_display_screen_1, 0x2, 3, -1.0f, 0x80600000, false},
        {fn::show_display_screen_2, 0x2, 3, -1.0f, 0x80600000, true},
        {fn::show_display_screen_2, 0x1, 3, -1.0f, 0x80600000, false},
        {fn::show_display_screen_1, 0x1, 3, 1.0f, 0x80610000, false}, // aligned: hidden by the test
        {fn::show_display_screen_2, 0x0, 22, -1.0f, 0x80610000, true}, // the fixed scene keeps it
    };
    place(0, 0, 5);
    for (const Case& c : cases) {
        // With the screen at (0, 0, 5), a back_z of -1 gives d = -1 and passes the facing test,
        // while 1 gives d = 1 and fails it.
        camera_back(0, 0, c.back_z);
        put_u32(ram::end_display_flags.addr, c.flags);
        put_u8(ram::scene_number.addr, c.scene);
        put_u32(board + 0x24, 0x80610000);
        put_u32(board + 0x28, 0x4000);
        run(c.hook, board);
        EXPECT_EQ(u32(board + 0x24), c.list) << c.hook << " " << c.flags;
        EXPECT_EQ(shown(board), c.shown) << c.hook << " " << c.flags;
    }
}

TEST_F(StadiumDisplays, ClothAdvancesItsKeyAndWraps) {
    std::vector<std::tuple<uint32_t, uint32_t>> poses;
    // Records the object and key of each pose call, so a call with the wrong child or a second
    // call would fail the comparison.
    RoutineStub blend(fn::blend_compound_object_pose, [&](uint8_t*, recomp_context* c) {
        poses.emplace_back(static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5));
    });
    // A scrolling cloth adds 60 >> shift to its counter and poses at counter + 256: 100 becomes
    // 160 with key 416, or 130 with key 386 at shift 1. A cloth that doesn't scroll is posed at
    // key 0 and its counter stays. At the wrap the counter still stores 5631, but the key is 256
    // instead of 5887.
    struct Case {
        us::routine_id hook;
        uint32_t flags, shift;
        uint8_t scene;
        bool two_cameras;
        uint32_t counter, next; // block word 0 before and after
        int32_t key;            // -1: no pose call
    };
    camera_back(0, 0, -1);
    place(0, 0, 5);
    // The hooks differ in more than their flag. With two cameras a stops before the pose, while b
    // and c go on scrolling. In scene 22 a scrolls, while b and c are held at key 0.
    const Case cases[] = {
        {fn::scroll_cloth_a, 0x8, 0, 3, false, 100, 160, 416},
        {fn::scroll_cloth_a, 0x8, 1, 3, false, 100, 130, 386},
        {fn::scroll_cloth_a, 0x8, 0, 3, false, 5570, 5630, 5886},
        {fn::scroll_cloth_a, 0x8, 0, 3, false, 5571, 5631, 256},  // wraps
        {fn::scroll_cloth_a, 0x4, 0, 3, false, 100, 100, 0},      // not its flag: still
        {fn::scroll_cloth_a, 0x8, 0, 22, false, 100, 160, 416},   // scrolls in the fixed scene too
        {fn::scroll_cloth_a, 0x8, 0, 3, true, 100, 100, -1},      // two cameras: nothing further
        {fn::scroll_cloth_b, 0x4, 0, 3, false, 100, 160, 416},
        {fn::scroll_cloth_b, 0x4, 0, 3, true, 100, 160, 416},
        {fn::scroll_cloth_b, 0x8, 0, 3, false, 100, 100, 0},
        {fn::scroll_cloth_b, 0x4, 0, 22, false, 100, 100, 0},
        {fn::scroll_cloth_c, 0x8, 1, 3, true, 100, 130, 386},
        {fn::scroll_cloth_c, 0x8, 0, 22, false, 100, 100, 0},
        {fn::show_cloth_still, 0xF, 0, 3, false, 100, 100, 0},
        {fn::show_cloth_still, 0xF, 0, 3, true, 100, 100, -1},
    };
    for (const Case& c : cases) {
        put_u32(ram::end_display_flags.addr, c.flags);
        put_u32(ram::display_scroll_shift.addr, c.shift);
        put_u8(ram::scene_number.addr, c.scene);
        put_u32(ram::scene_change_flags.addr, c.two_cameras ? 0x2 : 0);
        put_u32(child_block, c.counter);
        // Both objects start hidden, so the check at the end of the loop shows that the hook
        // itself turned them on, even where it made no pose call.
        put_u32(board + 0x28, 0);
        put_u32(child + 0x28, 0);
        poses.clear();
        run(c.hook, board);
        EXPECT_EQ(u32(child_block), c.next) << c.hook << " " << c.counter;
        // A key of -1 stands for no pose call, which differs from key 0, a call that sets the
        // still pose.
        if (c.key < 0) {
            EXPECT_TRUE(poses.empty()) << c.hook;
        } else {
            EXPECT_EQ(poses, (std::vector<std::tuple<uint32_t, uint32_t>>{{child, static_cast<uint32_t>(c.key)}}))
                << c.hook << " " << c.counter;
        }
        EXPECT_TRUE(shown(board) && shown(child)) << c.hook;
    }
    // Aligned without two cameras: hidden and left still.
    camera_back(0, 0, 1);
    poses.clear();
    // The flags are still 0xF from the last case, so the scroll flags are on and the missing pose
    // calls come from the facing test alone.
    for (const us::routine_id hook : {fn::scroll_cloth_a, fn::scroll_cloth_b, fn::scroll_cloth_c, fn::show_cloth_still}) {
        // The last case left the two-camera flag set, which would keep the facing test from hiding
        // the object.
        put_u32(ram::scene_change_flags.addr, 0);
        put_u32(board + 0x28, 0x4000);
        run(hook, board);
        EXPECT_FALSE(shown(board)) << hook;
    }
    EXPECT_TRUE(poses.empty());
}

} // namespace
