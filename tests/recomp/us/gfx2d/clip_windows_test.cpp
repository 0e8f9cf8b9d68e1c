/*
 * Checks the sixteen clip windows: their origins and edges, the scroll animations that move the
 * origins, the default frame and the window number kept in a sprite. A scroll is started by
 * number, stepped once per frame until the step returns 1, then stopped. The tests write animation
 * entries and windows straight into emulated memory, run the translated routines and read the
 * windows back. A flag in the game state picks one of two scroll tables, so the fixture first
 * makes the game state pointer valid.
 */
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gfx2d_test.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

class ClipWindows : public us_test::Gfx2dTest {
protected:
    ClipWindows() { put_u32(ram::game_state_pointer.addr, us::game_state_addr); }

    // A window holds its origin in halfwords at 0 and 4 and its four edges in halfwords from 8 to
    // 14.
    uint32_t window(uint32_t n) const { return ram::clip_windows.address_of(n); }
    int16_t origin_x(uint32_t n) const { return static_cast<int16_t>(u16(window(n) + 0)); }
    int16_t origin_y(uint32_t n) const { return static_cast<int16_t>(u16(window(n) + 4)); }
    std::vector<uint16_t> edges(uint32_t n) const {
        return {u16(window(n) + 8), u16(window(n) + 10), u16(window(n) + 12), u16(window(n) + 14)};
    }
    // An animation takes 40 bytes, four window entries of 10: a flag byte at 0, then the x and y
    // steps and the x and y targets. Animation 3, window 1 starts at 130.
    void put_scroll(uint32_t table, uint32_t n, uint32_t k, int16_t sx, int16_t sy, int16_t tx, int16_t ty) {
        const uint32_t e = table + 40 * n + 10 * k;
        put_u8(e, 1);
        put_u16(e + 2, static_cast<uint16_t>(sx));
        put_u16(e + 4, static_cast<uint16_t>(sy));
        put_u16(e + 6, static_cast<uint16_t>(tx));
        put_u16(e + 8, static_cast<uint16_t>(ty));
    }
    // The doubler as the kernel has it, with the front end's doubling flag given here.
    support::RoutineStub doubler(bool doubling) {
        return support::RoutineStub(fn::scale_duration_for_mode, [doubling](uint8_t*, recomp_context* c) {
            const auto v = static_cast<int32_t>(c->r4);
            // The result goes back sign-extended, as a 32-bit value sits in a 64-bit register: a
            // step of -8 doubles to -16 and must stay negative.
            c->r2 = static_cast<uint64_t>(static_cast<int64_t>(doubling && v != 0 ? v * 2 : v));
        });
    }
    std::vector<std::vector<int32_t>> scroll_run(int frames, uint32_t k) {
        std::vector<std::vector<int32_t>> out;
        for (int i = 0; i < frames; i++) {
            const uint32_t done = run(fn::step_clip_scroll);
            out.push_back({origin_x(k), origin_y(k), static_cast<int32_t>(done)});
        }
        return out;
    }
};

// Zeroed memory leaves the scroll number at 0, the value stopping also leaves. With the step alone
// live, a call to the doubler would end the test.
TEST_F(ClipWindows, NoAnimationIsDoneAndMovesNothing) {
    only_live({fn::step_clip_scroll});
    put_u16(window(0), 7);
    EXPECT_EQ(run(fn::step_clip_scroll), 1u);
    EXPECT_EQ(origin_x(0), 7);
}

struct ScrollCase {
    const char* name;
    bool high_resolution;
    bool doubling;
    int16_t from_x, step_x, target_x;
    std::vector<std::vector<int32_t>> frames; // origin x, origin y, result
};

TEST_F(ClipWindows, ScrollStepsSnapOntoTargets) {
    // From 20 by -8 the origin goes 12, 4, and then -4 would pass the target, so it lands on 0 and
    // the result turns 1. Doubled to -16, it goes 4, then 0. A finished scroll keeps its position
    // and still returns 1.
    const ScrollCase cases[] = {
        {"step -8 from 20", false, false, 20, -8, 0, {{12, 0, 0}, {4, 0, 0}, {0, 0, 1}}},
        {"overshoot snaps", false, false, 0, 50, 30, {{30, 0, 1}, {30, 0, 1}}},
        {"doubled step", false, true, 20, -8, 0, {{4, 0, 0}, {0, 0, 1}}},
        {"high-resolution table", true, false, 20, -8, 0, {{12, 0, 0}, {4, 0, 0}, {0, 0, 1}}},
    };
    for (const ScrollCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one memory, so both tables, four animations of 40 bytes, are emptied
        // first.
        fill_rdram(ram::clip_scroll_table, 0, 40 * 4);
        fill_rdram(ram::clip_scroll_table_high, 0, 40 * 4);
        put_u8(us::game_state_addr + 0x12, c.high_resolution ? 1 : 0);
        // The other table holds an animation that would move the window elsewhere.
        const uint32_t used = c.high_resolution ? ram::clip_scroll_table_high : ram::clip_scroll_table;
        const uint32_t other = c.high_resolution ? ram::clip_scroll_table : ram::clip_scroll_table_high;
        put_scroll(used, 3, 1, c.step_x, 0, c.target_x, 0);
        put_scroll(other, 3, 1, 1, 1, 100, 100);
        // Window 2 does not move in this animation.
        put_scroll(used, 3, 2, 5, 5, 50, 50);
        // Offset 20 is window 2's flag byte. Its steps and targets stay nonzero, so the flag alone
        // has to keep the window at 9.
        put_u8(used + 40 * 3 + 20, 0);
        put_u16(window(1), static_cast<uint16_t>(c.from_x));
        put_u16(window(1) + 4, 0);
        put_u16(window(2), 9);
        auto stub = doubler(c.doubling);
        run(fn::start_clip_scroll, 3);
        EXPECT_EQ(scroll_run(static_cast<int>(c.frames.size()), 1), c.frames);
        EXPECT_EQ(origin_x(2), 9);
        run(fn::stop_clip_scroll);
        EXPECT_EQ(u8(ram::clip_scroll_number.addr), 0);
    }
}

TEST_F(ClipWindows, OriginsAndRectsOverWindowRanges) {
    const uint32_t data = 0x80300000;
    for (uint32_t i = 0; i < 8; i++) {
        put_u16(data + 2 * i, static_cast<uint16_t>(10 + i));
    }
    // The end is excluded here: 2 to 2 writes nothing, and 1 to 3 writes windows 1 and 2, reading
    // the data from its start.
    run(fn::set_clip_origins, 2, 2, data);
    EXPECT_EQ(origin_x(2), 0);
    run(fn::set_clip_origins, 1, 3, data);
    EXPECT_EQ((std::vector<int>{origin_x(1), origin_y(1), origin_x(2), origin_y(2)}),
              (std::vector<int>{10, 11, 12, 13}));
    // For the rects the end is included: 2 to 1 is empty, while 2 to 2 writes window 2 and leaves
    // window 3 alone.
    run(fn::set_clip_rects, 2, 1, data);
    EXPECT_EQ(edges(2), (std::vector<uint16_t>{0, 0, 0, 0}));
    run(fn::set_clip_rects, 2, 2, data);
    EXPECT_EQ(edges(2), (std::vector<uint16_t>{10, 11, 12, 13}));
    EXPECT_EQ(edges(3), (std::vector<uint16_t>{0, 0, 0, 0}));
    run(fn::reset_clip_windows);
    for (uint32_t n = 0; n < 16; n++) {
        EXPECT_EQ(edges(n), (std::vector<uint16_t>{0, 0, 320, 240}));
        EXPECT_EQ(u32(window(n)), 0u);
        EXPECT_EQ(u32(window(n) + 4), 0u);
    }
}

TEST_F(ClipWindows, DefaultFrameAndSpriteWindows) {
    run(fn::set_default_clip_window, 0, 0, 320, 240);
    std::vector<int32_t> frame;
    for (uint32_t i = 0; i < 8; i++) {
        frame.push_back(static_cast<int32_t>(u32(ram::default_clip_frame.addr + 4 * i)));
    }
    // Four units make a pixel: 320 gives 1280, and the right-hand values are 4 and 8 less, 1276
    // and 1272; 240 gives 956 and 952 likewise.
    EXPECT_EQ(frame, (std::vector<int32_t>{0, 0, 4, 4, 1276, 956, 1272, 952}));

    const uint32_t sprite = ram::sprite_pool.address_of(4);
    // Starting with all bits set shows what changes: window 5 goes into bits 4 to 7 (0xFF5F), and
    // clearing zeroes those bits and 0x0400 (0xFB0F).
    put_u16(sprite + 0x1C, 0xFFFF);
    run(fn::set_sprite_clip_window_2d, sprite, 5);
    EXPECT_EQ(u16(sprite + 0x1C), 0xFF5F);
    run(fn::clear_sprite_clip_window, sprite);
    EXPECT_EQ(u16(sprite + 0x1C), 0xFB0F);
}

TEST_F(ClipWindows, WindowNumbersOutsideTheSixteenEndTheProgram) {
    const uint32_t sprite = ram::sprite_pool.address_of(4);
    EXPECT_FATAL(run(fn::set_sprite_clip_window_2d, sprite, 16), 1, "set_sprite_clip_window_2d");
    EXPECT_FATAL(run(fn::set_clip_origins, -1, 1, 0x80300000), 1, "set_clip_origins");
    // An end of 16 is out of range here because the rects include their end, so window 16 would be
    // written.
    EXPECT_FATAL(run(fn::set_clip_rects, 15, 16, 0x80300000), 1, "set_clip_rects");
    EXPECT_FATAL(run(fn::set_clip_origin, 0x9FFFFFF8u, 1, 1), 1, "set_clip_origin");
}

} // namespace
