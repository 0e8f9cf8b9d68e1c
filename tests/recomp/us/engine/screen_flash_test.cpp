/*
 * Steps the screen flash one frame at a time and reads the grey level back from the display list
 * it writes. The level rises by 100 to at most 255, then falls by 70 until it would pass below
 * zero, after which frames write nothing. The fixture resets the flash and selects scene 4, where
 * it runs; the tests then start it and check the levels.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "addresses.hpp"
#include "game_test.hpp"
#include "support/call_log.hpp"
#include "support/display_list.hpp"
#include "support/routine_stub.hpp"

namespace {

using us_test::GameTest;
namespace fn = us_test::fn;
namespace ram = us_test::ram;

constexpr uint32_t list_at = 0x80400000;

class ScreenFlash : public GameTest {
protected:
    ScreenFlash() {
        put_u32(ram::game_state_pointer.addr, us::game_state_addr);
        put_u8(us::game_state_addr + 0x34, 4);
        run(fn::reset_screen_flash);
    }

    // One frame; the grey level drawn, or -1 when nothing was drawn.
    int step() {
        // Rewinding the head each frame puts the colour command at list_at, and an unmoved head
        // afterwards means that nothing was drawn.
        put_u32(ram::dl_head.addr, list_at);
        const size_t before = colour_image.call_count();
        run(fn::step_screen_flash);
        const uint32_t end = u32(ram::dl_head.addr);
        if (end == list_at) {
            EXPECT_EQ(colour_image.call_count(), before);
            return -1;
        }
        EXPECT_EQ(colour_image.call_count(), before + 1);
        // Two commands of eight bytes: the environment colour, with the level in all four bytes,
        // then a call to a list.
        EXPECT_EQ(end, list_at + 16);
        const uint32_t grey = u32(list_at + 4);
        EXPECT_EQ(u32(list_at), 0xFB000000u);
        EXPECT_EQ(grey, (grey & 0xFF) * 0x01010101u);
        return static_cast<int>(grey & 0xFF);
    }
    std::vector<int> steps(int n) {
        std::vector<int> levels;
        for (int i = 0; i < n; i++) {
            levels.push_back(step());
        }
        return levels;
    }

    support::RoutineStub colour_image{fn::append_set_color_image_command};
    support::SoundRequestLog sounds{fn::request_sound};
};

TEST_F(ScreenFlash, RisesInThreeFramesAndFallsInFour) {
    run(fn::start_screen_flash);
    EXPECT_EQ(steps(9), (std::vector<int>{0, 100, 200, 255, 185, 115, 45, -1, -1}));
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{559}));
}

TEST_F(ScreenFlash, ARestartWhileFallingFallsFromZero) {
    run(fn::start_screen_flash);
    EXPECT_EQ(steps(5), (std::vector<int>{0, 100, 200, 255, 185}));
    run(fn::start_screen_flash);
    // The restart sets the level to 0 but leaves the flash falling, so it ends after one frame;
    // the reset below brings back the rise.
    EXPECT_EQ(steps(2), (std::vector<int>{0, -1}));
    EXPECT_EQ(sounds.ids(), (std::vector<uint32_t>{559, 559}));
    run(fn::reset_screen_flash);
    run(fn::start_screen_flash);
    EXPECT_EQ(steps(2), (std::vector<int>{0, 100}));
}

TEST_F(ScreenFlash, WaitsOutsideTheMatchScene) {
    run(fn::start_screen_flash);
    EXPECT_EQ(steps(2), (std::vector<int>{0, 100}));
    put_u8(us::game_state_addr + 0x34, 3);
    // Scene 3 pauses the level instead of ending it: 100 is followed by 200 on return.
    EXPECT_EQ(steps(3), (std::vector<int>{-1, -1, -1}));
    put_u8(us::game_state_addr + 0x34, 4);
    EXPECT_EQ(steps(2), (std::vector<int>{200, 255}));
}

TEST_F(ScreenFlash, DrawsTheListOfTheResolution) {
    struct Case {
        uint8_t high;
        const char* call;
    };
    const Case cases[] = {{0, "call 0x80089CC0"}, {1, "call 0x80089D40"}};
    for (const Case& c : cases) {
        put_u8(us::game_state_addr + 0x12, c.high);
        // Only the low byte of the level is drawn: 0x1C8 gives 0xC8 in each colour byte.
        put_u32(ram::screen_flash_level.addr, 0x1C8);
        put_u32(ram::dl_head.addr, list_at);
        run(fn::draw_screen_flash);
        const std::vector<std::string> listed =
            support::describe_display_list(rdram, list_at, u32(ram::dl_head.addr), 0, 0);
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(u32(list_at + 4), 0xC8C8C8C8u);
        EXPECT_EQ(listed[1], c.call);
    }
}

} // namespace
