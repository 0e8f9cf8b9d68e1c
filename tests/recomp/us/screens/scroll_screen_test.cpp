// The timed scrolling screen: the entry and set-up calls, the frame count that ends the screen
// (or A of controller 1), and the list sprites' scroll, digit and alpha steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen_test.hpp"
#include "support/call_log.hpp"

namespace {

namespace s42 = us::screens::s42;

// Each test runs section 42's routines one at a time on records placed at fixed memory places,
// with the calls they make logged or stubbed, so a result is read from the call log, the sprite's
// fields or the frame count. That count is shared state: the set-up clears it, the frame step
// advances it and ends the screen by it, and the delayed scroll step compares it with a start
// frame worked out from the sprite's entry number.
constexpr uint32_t pad_1_pressed = 0x8013DF38, pad_2_pressed = 0x8013DF42;
constexpr uint16_t button_a = 0x8000;
constexpr uint32_t sprite = 0x80301000, motion = 0x80301100;

class ScrollScreen : public us_test::ScreensTest {
protected:
    ScrollScreen() {
        us::install_routines(us::section_routines(s42::section));
        // The steps are given only the sprite; they reach the entry number through this pointer to
        // its motion record, so it must be set before a step that depends on the entry runs.
        put_u32(sprite + 0x38, motion);
    }
    // The entry number is a halfword at 0x20 of the motion record and counts from 0.
    void entry(uint16_t k) { put_u16(motion + 0x20, k); }
};

TEST_F(ScrollScreen, EntryLoadsThenSetsUpWithSound37AndTheEntryEffect) {
    // The log spells arguments as signed decimals, so addresses from 0x80000000 up come out
    // negative. The number given to add_with_args is how many arguments are spelled.
    support::CallLog calls;
    calls.add_with_args(us::kernel::fn::queue_file_list, "files", 1);
    calls.add_with_args(us::frontend::fn::wait_frames_then, "wait", 2);
    calls.add(us::engine::fn::reset_side0_setup, "side0");
    calls.add_with_args(us::engine::fn::reset_front_end_screen, "screen", 1);
    calls.add_with_args(us::frontend::fn::set_input_repeat, "repeat", 3);
    calls.add_with_args(us::frontend::fn::create_sprite_task, "sprites", 1);
    calls.add_with_args(us::sound::fn::request_sound, "sound", 1);
    calls.add(us::frontend::shared::fn::reset_draw_states_0_4, "draw states");
    calls.add(us::engine::fn::finish_screen_entry_effect, "finish effect");
    calls.add_with_args(us::engine::fn::begin_screen_entry, "entry", 2);
    run(s42::fn::scroll_screen_entry);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"files(-2144632288)", "wait(-2144644056,6)"}));
    // A count other than 0 beforehand makes the set-up's clearing of it visible.
    put_u32(s42::ram::scroll_frame_count.addr, 1234);
    run(s42::fn::scroll_screen_setup);
    // The repeat mask 3840 is 0x0F00, the four direction buttons. The order of the calls is
    // checked too, with the entry effect begun last.
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"side0", "screen(-2144630112)", "repeat(3840,4,4)", "sprites(-2144627692)",
                                                      "sound(37)", "draw states", "finish effect", "entry(-2144643940,40)"}));
    EXPECT_EQ(u32(s42::ram::scroll_frame_count.addr), 0u);
}

TEST_F(ScrollScreen, SceneTwentyThreeComesAtFrame3351OrOnAOfControllerOne) {
    support::CallLog calls;
    calls.add(us::frontend::fn::request_sound_9, "sound 9");
    calls.add_with_args(us::kernel::fn::request_scene, "scene", 1);
    put_u32(s42::ram::scroll_frame_count.addr, 0);
    put_u16(pad_2_pressed, button_a);
    // The step counts first and compares afterwards: the 3350th call leaves 3350 and requests
    // nothing, and the next one reaches 3351 and requests the scene.
    for (int frame = 1; frame <= 3350; frame++) {
        run(s42::fn::scroll_screen_frame_step);
    }
    EXPECT_TRUE(calls.take().empty()) << "3350 frames pass without a request; A of controller 2 does nothing";
    EXPECT_EQ(u32(s42::ram::scroll_frame_count.addr), 3350u);
    run(s42::fn::scroll_screen_frame_step);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"sound 9", "scene(23)"}));
    run(s42::fn::scroll_screen_frame_step);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"sound 9", "scene(23)"})) << "repeated until the scene changes";

    // A count far below the limit leaves the button as the only cause of the request; the count
    // still advances, from 10 to 11.
    put_u32(s42::ram::scroll_frame_count.addr, 10);
    put_u16(pad_2_pressed, 0);
    put_u16(pad_1_pressed, button_a);
    run(s42::fn::scroll_screen_frame_step);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"sound 9", "scene(23)"})) << "A of controller 1 ends it in the same frame";
    EXPECT_EQ(u32(s42::ram::scroll_frame_count.addr), 11u);
}

TEST_F(ScrollScreen, SpritesScrollUpToMinus200AndTheDelayedOnesStartByEntry) {
    support::RoutineStub take(us::frontend::fn::take_sprite_position);
    support::RoutineStub update(us::frontend::fn::update_sprite);
    const struct {
        int16_t y, after;
    } moves[] = {{10, 9}, {0, -1}, {-198, -199}, {-199, -200}, {-200, -200}, {-300, -200}};
    // The position is a signed halfword that drops by 1 a step and stops at -200; one already past
    // the limit, such as -300, is brought back to -200.
    for (const auto& m : moves) {
        put_u16(sprite + 0x24, static_cast<uint16_t>(m.y));
        run(s42::fn::scroll_up_step, 0, sprite);
        EXPECT_EQ(static_cast<int16_t>(u16(sprite + 0x24)), m.after) << m.y;
    }
    const struct {
        uint16_t k;
        int32_t frame;
        // Entry k starts moving at frame 250 + 180 * k, that frame included: 250 for entry 0, 430
        // for entry 1 and 790 for entry 3.
        bool moves;
    } delayed[] = {{0, 249, false}, {0, 250, true}, {1, 429, false}, {1, 430, true}, {3, 789, false}, {3, 790, true}, {3, 3000, true}};
    for (const auto& d : delayed) {
        entry(d.k);
        put_u32(s42::ram::scroll_frame_count.addr, static_cast<uint32_t>(d.frame));
        put_u16(sprite + 0x24, 100);
        // The count taken before the step shows that a sprite still waiting for its start is
        // updated once as well.
        const size_t updates = update.call_count();
        run(s42::fn::delayed_scroll_up_step, 0, sprite);
        EXPECT_EQ(u16(sprite + 0x24), d.moves ? 99 : 100) << "entry " << d.k << " frame " << d.frame;
        EXPECT_EQ(update.call_count(), updates + 1) << "the sprite is updated every frame";
    }
    EXPECT_EQ(take.call_count(), update.call_count());
    EXPECT_EQ(take.calls().back().arg(0), sprite);
    EXPECT_EQ(take.calls().back().arg(1), motion);
}

TEST_F(ScrollScreen, DigitStepsShowTheEntryNumberAndTheCountCappedAt99) {
    // Digit d's image is 0x40 + d for the numbers and 0x60 + d for the counts.
    for (uint32_t d = 0; d < 10; d++) {
        put_u8(s42::ram::entry_number_digits + d, static_cast<uint8_t>(0x40 + d));
        put_u8(s42::ram::entry_count_digits + d, static_cast<uint8_t>(0x60 + d));
    }
    support::RoutineStub image(us::engine::fn::set_sprite_by_id);
    support::RoutineStub update(us::frontend::fn::update_sprite);
    // Runs one digit step and returns the image id it passed for the sprite.
    const auto shown = [&](const us::routine_id& step) {
        run(step, 0, sprite);
        EXPECT_EQ(image.calls().back().arg(0), sprite);
        return image.calls().back().arg(1);
    };
    const struct {
        uint16_t k;
        uint8_t count;
        // The number shown is k + 1, so entry 9 gives 10 (0x41, 0x40). A tens digit of zero gives
        // image 0, not the table's zero digit, while a ones digit of zero is drawn: count 0 gives
        // 0 and 0x60. Counts over 99 show 99, so 100 and 255 both give 0x69 twice.
        uint32_t number_tens, number_ones, count_tens, count_ones;
    } cases[] = {
        {0, 7, 0, 0x41, 0, 0x67},        {8, 40, 0, 0x49, 0x64, 0x60},   {9, 0, 0x41, 0x40, 0, 0x60},
        {10, 99, 0x41, 0x41, 0x69, 0x69}, {2, 100, 0, 0x43, 0x69, 0x69}, {5, 255, 0, 0x46, 0x69, 0x69},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("entry " + std::to_string(c.k) + " count " + std::to_string(c.count));
        entry(c.k);
        // The counts are one byte per entry, indexed by the same number from 0.
        put_u8(us::frontend::ram::grid_round_counts + c.k, c.count);
        EXPECT_EQ(shown(s42::fn::entry_number_tens_step), c.number_tens);
        EXPECT_EQ(shown(s42::fn::entry_number_ones_step), c.number_ones);
        EXPECT_EQ(shown(s42::fn::entry_count_tens_step), c.count_tens);
        EXPECT_EQ(shown(s42::fn::entry_count_ones_step), c.count_ones);
    }
    EXPECT_EQ(update.call_count(), image.call_count());
}

TEST_F(ScrollScreen, AlphaHookGrowsByTwoUpTo255) {
    // Alpha is one byte, so 254 + 2 would wrap to 0; the hook holds it at 255 instead.
    const struct {
        uint8_t before, after;
    } cases[] = {{0, 2}, {100, 102}, {252, 254}, {253, 255}, {254, 255}, {255, 255}};
    for (const auto& c : cases) {
        put_u8(sprite + 0x11, c.before);
        // The hook returns 255 whatever alpha it stores, even on the first step from 0 to 2.
        EXPECT_EQ(run(s42::fn::alpha_step_up_2_hook, 0, sprite), 255u);
        EXPECT_EQ(u8(sprite + 0x11), c.after) << int(c.before);
    }
}

} // namespace
