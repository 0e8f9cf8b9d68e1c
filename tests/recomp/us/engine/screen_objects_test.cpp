/*
 * Checks the routines that create, place, scale and flag screen objects, and those that run task
 * routines from a table. Objects are plain memory at a fixed address, so a test seeds the fields
 * it needs, calls a routine and reads the words back. Stubs record the arguments of calls to other
 * routines. Several cases pass values too wide for the parameter to show how it is narrowed before
 * use.
 */
#include <bit>
#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t object = 0x80360000;

class ScreenObjects : public GameTest {
protected:
    ScreenObjects() {
        // With these values pixel (x, y) maps to ((x - 160) * 0.25 + 3, (120 - y) * 0.25 - 5), so
        // the scale, the offsets and the flip of y all show in the result.
        put_f64(ram::screen_scale_ks.addr, 0.25);
        put_f64(ram::screen_offset_kx.addr, 3.0);
        put_f64(ram::screen_offset_ky.addr, 5.0);
        for (uint32_t i = 0; i < 10; i++) {
            put_f32(ram::object_scale_table.addr + 4 * i, 0.5f + static_cast<float>(i));
        }
    }
};

TEST_F(ScreenObjects, CreatedObjectsSitAtTheirPixelDepthAndScale) {
    support::RoutineStub grid(fn::create_grid_scene_object);
    grid.returns(object);
    for (uint32_t w = 0; w < 152; w += 4) {
        // A fill of ones shows which words the creation clears (0x60 to 0x68) and that it leaves
        // the flags at 0x28 alone.
        put_u32(object + w, 0xFFFFFFFF);
    }
    EXPECT_EQ(run(fn::create_screen_object, 0xFF, 161, 119), object);
    ASSERT_EQ(grid.call_count(), 1u);
    EXPECT_EQ(grid.calls()[0].ctx.r4, recomp::sext64(0xFFFFFFFF)); // the model number is a signed byte
    EXPECT_EQ(f32(object + 0x00), 3.25f);
    EXPECT_EQ(f32(object + 0x04), 0.25f - 5.0f);
    EXPECT_EQ(f32(object + 0x08), -200.0f);
    for (uint32_t s : {0x0Cu, 0x10u, 0x14u}) {
        EXPECT_EQ(f32(object + s), 0.01f);
    }
    for (uint32_t w : {0x60u, 0x64u, 0x68u}) {
        EXPECT_EQ(u32(object + w), 0u);
    }
    EXPECT_EQ(u32(object + 0x28), 0xFFFFFFFFu);
}

TEST_F(ScreenObjects, PixelPositionsMapAroundTheScreenCentre) {
    struct Case {
        uint32_t x, y;
        float sx, sy;
    };
    // The last row narrows 0x10000 to 0 and 0xFFFF to -1: x is -160 * 0.25 + 3 = -37, y is 121 *
    // 0.25 - 5 = 25.25.
    const Case cases[] = {{160, 120, 3.0f, -5.0f}, {161, 120, 3.25f, -5.0f}, {160, 121, 3.0f, -5.25f},
                          {0x10000, 0xFFFF, 3.0f - 40.0f, 30.25f - 5.0f}}; // signed halfwords: 0 and -1
    for (const Case& c : cases) {
        put_f32(object + 8, 7.0f);
        run(fn::set_object_screen_position, object, c.x, c.y);
        EXPECT_EQ(f32(object + 0), c.sx) << c.x;
        EXPECT_EQ(f32(object + 4), c.sy) << c.y;
        EXPECT_EQ(f32(object + 8), 7.0f);
    }
}

TEST_F(ScreenObjects, ScaleEntriesPastTheTableTakeTheFirst) {
    ctx.r4 = 3;
    recomp::call_ctx(rdram, &ctx, fn::get_object_scale_entry);
    EXPECT_EQ(ctx.f0.fl, 3.5f);
    // Index 12 lies past the ten entries and falls back to entry 0; 0x109 is narrowed to 9 first
    // and so is in range.
    EXPECT_EQ(run<float>(fn::get_object_scale_entry, 12), 0.5f);
    EXPECT_EQ(run<float>(fn::get_object_scale_entry, 0x109), 9.5f); // a signed byte

    run(fn::set_object_scale_by_index, object, 4);
    for (uint32_t s : {0x0Cu, 0x10u, 0x14u}) {
        EXPECT_EQ(f32(object + s), 4.5f);
    }
    run(fn::set_object_scale, object, std::bit_cast<uint32_t>(1.0f), std::bit_cast<uint32_t>(2.0f), std::bit_cast<uint32_t>(3.0f));
    EXPECT_EQ(f32(object + 0x0C), 1.0f);
    EXPECT_EQ(f32(object + 0x10), 2.0f);
    EXPECT_EQ(f32(object + 0x14), 3.0f);
    run(fn::set_object_uniform_scale, object, std::bit_cast<uint32_t>(-0.5f));
    for (uint32_t s : {0x0Cu, 0x10u, 0x14u}) {
        EXPECT_EQ(f32(object + s), -0.5f);
    }
}

TEST_F(ScreenObjects, FlagSettersTouchOneBit) {
    struct Case {
        us::routine_id routine;
        uint32_t before, after;
    };
    // Setters start from a word with another bit set and clearers from all ones, so a routine that
    // overwrote the word instead of changing its bit would fail.
    const Case cases[] = {{fn::set_object_flag_4000, 0x00000001, 0x00004001},
                          {fn::clear_object_flag_4000, 0xFFFFFFFF, 0xFFFFBFFF},
                          {fn::set_object_flag_80, 0x80000000, 0x80000080},
                          {fn::clear_object_flag_80, 0xFFFFFFFF, 0xFFFFFF7F}};
    for (const Case& c : cases) {
        put_u32(object + 0x28, c.before);
        run(c.routine, object);
        EXPECT_EQ(u32(object + 0x28), c.after) << std::hex << c.routine;
    }
}

TEST_F(ScreenObjects, ModelNumbersAreBytes) {
    support::RoutineStub bind(fn::bind_object_data54);
    run(fn::attach_object_model, object, 0x1234);
    EXPECT_EQ(bind.calls()[0].arg(0), object);
    EXPECT_EQ(bind.calls()[0].arg(1), 0x34u);
}

TEST_F(ScreenObjects, PoolResetEndsWithTheScreensDefaultView) {
    // Declared before the stubs, whose handlers hold references to it, so that it outlives them.
    std::vector<std::string> order;
    auto log = [&order](const char* name) {
        return [&order, name](uint8_t*, recomp_context*) { order.push_back(name); };
    };
    support::RoutineStub a(fn::reset_scene_objects, log("reset_scene_objects"));
    support::RoutineStub b(fn::reset_grid_state, log("reset_grid_state"));
    support::RoutineStub c(fn::setup_grid_meshes, log("setup_grid_meshes"));
    std::vector<uint32_t> stack_words;
    support::RoutineStub camera(fn::set_camera_lookat, [&](uint8_t* r, recomp_context* x) {
        order.push_back("set_camera_lookat");
        // The fifth argument onward lies on the stack, past 16 bytes kept for the first four. The
        // words are read during the call because the stack may be reused after it.
        for (uint32_t i = 0; i < 6; i++) {
            stack_words.push_back(recomp::load_u32(r, static_cast<uint32_t>(x->r29) + 16 + 4 * i));
        }
    });
    run(fn::reset_screen_object_pools);
    EXPECT_EQ(order, (std::vector<std::string>{"reset_scene_objects", "reset_grid_state", "setup_grid_meshes",
                                               "set_camera_lookat"}));
    const auto& args = camera.calls()[0];
    EXPECT_EQ(std::vector<uint32_t>({args.arg(0), args.arg(1), args.arg(2), args.arg(3)}),
              std::vector<uint32_t>({0, 0, 0, 0}));
    EXPECT_EQ(stack_words, std::vector<uint32_t>({0, 0, std::bit_cast<uint32_t>(1.0f), 0, std::bit_cast<uint32_t>(1.0f), 0}));
}

class TaskCalls : public GameTest {
protected:
    static constexpr uint32_t task = 0x80370000;
    static constexpr uint32_t table = 0x80371000;
    static constexpr uint32_t outer = 0x80380000;
    TaskCalls() {
        put_u32(ram::current_task.addr, task);
        put_u32(task + 0x14, 0x80372000);
        // Entry i points to 0x80390000 + 0x10 * i, so entry 2 is 0x80390020, where the test puts
        // its stub.
        for (uint32_t i = 0; i < 4; i++) {
            put_u32(table + 4 * i, 0x80390000 + 0x10 * i);
        }
    }
};

TEST_F(TaskCalls, TableEntriesRunWithTheTaskAndItsObject) {
    support::RoutineStub third(recomp::fn_addr{0x80390020});
    third.returns(42);
    support::RoutineStub routine(recomp::fn_addr{outer}, [](uint8_t* r, recomp_context* x) {
        // Called from inside the outer routine because the entry is looked up in the table that
        // call_with_task_object was given. 0x10002 narrows to index 2.
        recomp::call(r, x, fn::call_task_table_entry, 0x10002); // the index is a halfword
    });
    // The 42 returned by the entry passes out through both routines unchanged.
    EXPECT_EQ(run(fn::call_with_task_object, outer, table), 42u);
    ASSERT_EQ(routine.call_count(), 1u);
    EXPECT_EQ(routine.calls()[0].arg(0), task);
    EXPECT_EQ(routine.calls()[0].arg(1), 0x80372000u);
    ASSERT_EQ(third.call_count(), 1u);
    EXPECT_EQ(third.calls()[0].arg(0), task);
    EXPECT_EQ(third.calls()[0].arg(1), 0x80372000u);
    EXPECT_EQ(u32(ram::current_exit_table.addr), table);
    EXPECT_EQ(u32(ram::current_screen_entry.addr), 0x80390020u);
}

TEST_F(TaskCalls, AnUnknownRoutineEndsWithTheLookupMessage) {
    // 0x80395554 is neither a stub nor a table entry, so the lookup fails, and the message must
    // name the address.
    EXPECT_FATAL(run(fn::call_with_task_object, 0x80395554, table), 1, "Failed to find function at 0x80395554");
}

} // namespace
