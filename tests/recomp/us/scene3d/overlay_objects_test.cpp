/*
 * Drives the recompiled per-frame hooks of the overlay objects and checks on which frame they act.
 * Stubs replace the routines the hooks call; the noted ones log their name with the current frame,
 * and the tests compare the whole log. Lifetime is shown through memory: a zero word at +0x28 of
 * the display object tells the hook that it has gone. The second fixture runs the creators with
 * object pools set up instead and inspects the objects they build.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t counter_object = 0x80340000;
constexpr uint32_t counter_block = 0x80341000;
constexpr uint32_t display_object = 0x80342000;

// Frame by frame: the hook of the counting object, then the kernel's watchdog. The neighbours
// record what they were asked with the frame number.
class OverlayObjects : public us_test::GameTest {
protected:
    OverlayObjects() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u32(display_object + 0x28, 0x80000000);
    }
    void start(us::routine_id creator) {
        run(creator);
        ASSERT_EQ(u32(ram::overlay_hook_object.addr), counter_object);
    }
    // Call it with n from 0 upward and without gaps, since done_at_frame is indexed by frame
    // number. The hook runs before the watchdog, and not at all once its object is freed, so later
    // frames show the watchdog alone.
    void frame(us::routine_id hook, uint32_t n) {
        now = n;
        if (u32(ram::overlay_hook_object.addr) != 0 && !freed_counter) {
            run(hook, counter_object);
        }
        run(fn::check_overlay_hook_alive);
        done_at_frame.push_back(u32(ram::overlay_sequence_done.addr));
    }
    // All noted routines answer with the display object; for the display creators that is the
    // object whose word at +0x28 the hook watches. The int32_t cast sign-extends the address for
    // the register.
    std::function<void(uint8_t*, recomp_context*)> note(const char* what) {
        return [this, what](uint8_t*, recomp_context* c) {
            log.emplace_back(what, now);
            c->r2 = static_cast<int32_t>(display_object);
        };
    }

    uint32_t now = 0;
    bool freed_counter = false;
    std::vector<std::pair<std::string, uint32_t>> log;
    std::vector<uint32_t> done_at_frame;
    support::RoutineStub create{fn::create_scene_object, [](uint8_t*, recomp_context* c) {
                                    c->r2 = static_cast<int32_t>(counter_object);
                                }};
    support::RoutineStub block{fn::attach_object_block, [](uint8_t* rdram, recomp_context* c) {
                                   recomp::store_u32(rdram, static_cast<uint32_t>(c->r4) + 0x80, counter_block);
                               }};
    support::RoutineStub dbl{fn::select_double_buffering, note("double")};
    support::RoutineStub tpl{fn::select_triple_buffering, note("triple")};
    support::RoutineStub display_a{fn::create_overlay_display_objects_a, note("display a")};
    support::RoutineStub display_b{fn::create_overlay_display_object_b, note("display b")};
    // Changes nothing in emulated memory. Only a call for the counting object sets freed_counter,
    // which stops frame() from running the hook again.
    support::RoutineStub free_object{fn::free_scene_object, [this](uint8_t*, recomp_context* c) {
                                         log.emplace_back("free", now);
                                         freed_counter = static_cast<uint32_t>(c->r4) == counter_object;
                                     }};
};

using events = std::vector<std::pair<std::string, uint32_t>>;

TEST_F(OverlayObjects, VariantBGivesUpAtFrame51AndTheWatchdogEndsTheSequence) {
    start(fn::create_hook_object_once);
    EXPECT_EQ(u32(counter_object + 0x7C), fn::run_overlay_hook_b.addr.vram);
    EXPECT_EQ(u32(counter_object + 0x28) & 0x00080800, 0x00080800u);
    for (uint32_t n = 0; n < 60; n++) {
        frame(fn::run_overlay_hook_b, n);
    }
    EXPECT_EQ(log, (events{{"double", 3}, {"display b", 10}, {"triple", 51}, {"free", 51}}));
    EXPECT_EQ(done_at_frame[51], 0u);
    EXPECT_EQ(done_at_frame[52], 1u) << "the watchdog sees the hook gone";
    EXPECT_EQ(u32(ram::overlay_hook_object.addr), 0u);
}

TEST_F(OverlayObjects, VariantBEndsEarlyWhenItsDisplayObjectHasGone) {
    start(fn::create_hook_object_once);
    for (uint32_t n = 0; n < 45; n++) {
        if (n == 30) {
            put_u32(display_object + 0x28, 0); // freed
        }
        frame(fn::run_overlay_hook_b, n);
    }
    // The word is cleared before the hook of frame 30 runs. The end follows at 41, with both
    // events in one frame, where a display object that stays would last until 51.
    EXPECT_EQ(log, (events{{"double", 3}, {"display b", 10}, {"triple", 41}, {"free", 41}}));
}

TEST_F(OverlayObjects, VariantAIsDoneFromFrame12AndEndsTenFramesAfterItsDisplayObject) {
    start(fn::create_hook_object_a_once);
    run(fn::create_hook_object_once); // a second creator call changes nothing
    EXPECT_EQ(u32(counter_object + 0x7C), fn::run_overlay_hook_a.addr.vram);
    for (uint32_t n = 0; n < 40; n++) {
        if (n == 20) {
            put_u32(display_object + 0x28, 0);
        }
        frame(fn::run_overlay_hook_a, n);
    }
    // Unlike variant B, triple buffering comes back in the very frame the display object is found
    // gone, 20, and the hook object is freed ten frames later.
    EXPECT_EQ(log, (events{{"double", 3}, {"display a", 10}, {"triple", 20}, {"free", 30}}));
    EXPECT_EQ(done_at_frame[11], 0u);
    EXPECT_EQ(done_at_frame[12], 1u) << "done while the display object is still there";
    EXPECT_EQ(u32(ram::overlay_hook_object.addr), 0u);
    EXPECT_EQ(u32(ram::overlay_display_live.addr), 1u);
}

TEST_F(OverlayObjects, VariantAGivesUpPastFrame255) {
    start(fn::create_hook_object_a_once);
    for (uint32_t n = 0; n < 258; n++) {
        frame(fn::run_overlay_hook_a, n);
    }
    EXPECT_EQ(log, (events{{"double", 3}, {"display a", 10}, {"free", 256}}));
    // Frame n starts with the counter at n and writes n + 1, so frame 255 leaves 256. A write in
    // frame 256 would have made it 257.
    EXPECT_EQ(u32(counter_block), 256u) << "the counter is not written in the freeing call";
}

TEST_F(OverlayObjects, FadeHooksInBothResolutions) {
    const uint32_t o = 0x80350000;
    struct Case {
        uint8_t high;
        int16_t alpha, after;
        bool freed;
    };
    // A step takes 5, or 10 when the byte at +0x12 is exactly 1; 2 counts as 0 does. The object is
    // freed when the result is 0 or less, so 8 - 10 = -2 is stored and freed. A start at 0 or
    // below is freed without a step.
    for (const Case c : {Case{0, 255, 250, false}, Case{1, 255, 245, false}, Case{2, 255, 250, false},
                         Case{0, 5, 0, true}, Case{1, 8, -2, true}, Case{0, 0, 0, true}, Case{0, -3, -3, true}}) {
        put_u8(us::game_state_addr + 0x12, c.high);
        put_u16(o + 0x94, static_cast<uint16_t>(c.alpha));
        const size_t before = free_object.call_count();
        run(fn::fade_out_object_hook, o);
        EXPECT_EQ(static_cast<int16_t>(u16(o + 0x94)), c.after) << c.alpha;
        EXPECT_EQ(free_object.call_count() - before, c.freed ? 1u : 0u) << c.alpha;
    }
    // Fading in adds 20 and stops at 255: 235 reaches it exactly, and 236 would give 256.
    for (const auto& [alpha, after] : {std::pair{0, 20}, std::pair{235, 255}, std::pair{236, 255}, std::pair{100, 120}}) {
        put_u16(o + 0x94, static_cast<uint16_t>(alpha));
        run(fn::fade_in_object_hook, o);
        EXPECT_EQ(u16(o + 0x94), after);
    }
}

// Does without the stubs of OverlayObjects, as the creators need distinct objects with blocks and
// children of their own.
class OverlayDisplayObjects : public us_test::GameTest {};

TEST_F(OverlayDisplayObjects, CreatorsCopyTheDataAndPlaceTheirObjects) {
    put_u32(ram::game_state_pointer.addr, us::game_state_addr);
    run(fn::init_object_block_pool);
    run(fn::rebuild_object_free_stack);
    run(fn::rebuild_node_free_stack);
    std::vector<uint8_t> busy;
    support::RoutineStub dma(fn::dma_rom_to_ram, [&](uint8_t* rdram, recomp_context*) {
        // Samples the busy flag during the copy, which the memory left at the end could not show:
        // it has to be 1 in each of the four calls and 0 afterwards.
        busy.push_back(recomp::load_u8(rdram, ram::overlay_dma_busy.addr));
    });
    support::RoutineStub setup(fn::start_transition_emblem_motion);
    for (const uint8_t high : {0, 1}) {
        put_u8(us::game_state_addr + 0x12, high);
        const uint32_t a = run(fn::create_overlay_display_objects_a);
        EXPECT_EQ(u32(a + 0x24), high != 0 ? 0x807969D0u : us::scene3d::ram::overlay_list_a);
        EXPECT_EQ(u32(a + 0x7C), fn::step_transition_emblem.addr.vram);
        EXPECT_EQ(u32(a + 0x28) & 0x04082182, 0x04082182u);
        EXPECT_EQ(f32(a + 0x08), -110.0f);
        EXPECT_EQ(u32(a + 0x0C), 0x3C23D70Au);
        EXPECT_EQ(u16(a + 0x94), 255);
        EXPECT_NE(u32(a + 0x80), 0u) << "an object block";
        EXPECT_EQ(setup.calls().back().arg(0), a);
        const uint32_t child = u32(a + 0x48);
        ASSERT_NE(child, 0u);
        EXPECT_EQ(u32(child + 0x24), us::scene3d::ram::overlay_child_list_a);
        EXPECT_EQ(u32(child + 0x7C), fn::fade_in_object_hook.addr.vram);
        // The mask has one bit more than the expected value, 0x10, so this also checks that 0x10
        // is clear.
        EXPECT_EQ(u32(child + 0x28) & 0x040021DE, 0x040021CEu);
        // From 0 the fade-in hook needs 13 calls: twelve steps of 20 make 240, and the next one
        // meets the cap of 255.
        EXPECT_EQ(u16(child + 0x94), 0);

        const uint32_t b = run(fn::create_overlay_display_object_b);
        EXPECT_EQ(u32(b + 0x24), high != 0 ? 0x80796970u : us::scene3d::ram::overlay_list_b);
        EXPECT_EQ(u32(b + 0x7C), fn::fade_out_object_hook.addr.vram);
        EXPECT_EQ(u32(b + 0x04), 0x3ECCCCCDu);
        EXPECT_EQ(u32(b + 0x08), 0xC2E60000u);
    }
    ASSERT_EQ(dma.call_count(), 4u);
    EXPECT_EQ(dma.calls()[0].arg(0), 0x4A6D00u);
    EXPECT_EQ(dma.calls()[0].arg(1), ram::overlay_data);
    EXPECT_EQ(dma.calls()[0].arg(2), 0x2660u);
    EXPECT_EQ(busy, std::vector<uint8_t>(4, 1));
    EXPECT_EQ(u8(ram::overlay_dma_busy.addr), 0);
}

TEST_F(OverlayObjects, TheButtonsHookMovesTurnsAndFreesItsObject) {
    const uint32_t o = 0x80350000;
    struct Case {
        uint16_t buttons;
        std::vector<float> after; // x, y, z, +0x60, +0x64
        bool freed;
    };
    // 0x1A09 combines 0x1000, 0x0800, 0x0200, 0x0008 and 0x0001: the moves are still made in the
    // call that frees the object. In 0x0C00 the opposite z steps cancel out.
    const Case cases[] = {
        {0x0800, {0, 0, 0.1f, 0, 0}, false},   {0x0400, {0, 0, -0.1f, 0, 0}, false},
        {0x0200, {0.1f, 0, 0, 0, 0}, false},   {0x0100, {-0.1f, 0, 0, 0, 0}, false},
        {0x0010, {0, 0.1f, 0, 0, 0}, false},   {0x0020, {0, -0.1f, 0, 0, 0}, false},
        {0x0001, {0, 0, 0, 0, 1.0f}, false},   {0x0002, {0, 0, 0, 0, -1.0f}, false},
        {0x0008, {0, 0, 0, 1.0f, 0}, false},   {0x0004, {0, 0, 0, -1.0f, 0}, false},
        {0x1A09, {0.1f, 0, 0.1f, 1.0f, 1.0f}, true}, {0x0C00, {0, 0, 0, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // The hook adds to what is there, so the 152-byte record is cleared for each case; from
        // zero, one step of 0.1f can be compared exactly.
        fill_rdram(o, 0, 0x98);
        put_u16(ram::debug_move_buttons.addr, c.buttons);
        const size_t before = free_object.call_count();
        run(fn::move_object_by_buttons_hook, o);
        EXPECT_EQ((std::vector<float>{f32(o), f32(o + 4), f32(o + 8), f32(o + 0x60), f32(o + 0x64)}), c.after)
            << std::hex << c.buttons;
        EXPECT_EQ(free_object.call_count() - before, c.freed ? 1u : 0u);
    }
}

} // namespace
