// Section 62's sprite-script callbacks, the controller reads of the career steps and the
// counter test screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/game_state.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// Checks small career routines by the values they return and the calls they make: the display
// level, the callbacks that place, show or choose images for a sprite, the controller reads and a
// counter screen. The callbacks share the motion's parameter at +0x20 and the level in the career
// record, so each test writes these before it runs them.
constexpr uint32_t sprite = 0x80330000, motion = 0x80330100;

class SpriteCallbacks : public CareerTest {
protected:
    SpriteCallbacks() {
        load_career();
        put_u32(us_test::ram::game_state_pointer.addr, us::game_state_addr);
    }
    void parameter(uint16_t p) { put_u16(motion + 0x20, p); }
};

TEST_F(SpriteCallbacks, DisplayLevelMapsTheLowByteOntoOneToNine) {
    // The low byte counts as signed: zero and below give 6, as 0x80 and 0xFF do, 1 to 9 stay as
    // they are, and anything above gives 1. The high byte is ignored, so 0x0103 gives 3.
    for (const auto& [raw, level] : std::vector<std::pair<uint16_t, int32_t>>{
             {0, 6}, {0x00FF, 6}, {0x0080, 6}, {1, 1}, {5, 5}, {9, 9}, {10, 1}, {127, 1}, {0x0103, 3}}) {
        put_u16(record + 0x424, raw);
        EXPECT_EQ(run<int32_t>(xfn::get_display_level), level) << raw;
    }
}

TEST_F(SpriteCallbacks, CallbacksPlaceShowAndPickImagesByTheirParameter) {
    us_test::Events events;
    events.add(fn::set_fe_sprite_position, "place", 3);
    events.add(us::frontend::s17::fn::set_motion_start, "start", 3);
    events.add(fn::set_sprite_by_group_entry, "image", 3);
    events.add(fn::show_sprite, "show", 1);
    events.add(fn::hide_sprite, "hide", 1);
    events.add(fn::request_sound, "sound", 1);
    // Each entry is one word with x in the high half and a signed y in the low half. Parameter 2
    // selects the word at byte 8, parameter 3 the one at byte 12.
    put_u32(xram::parameter_positions_a + 8, 0x0028FFF6);  // {40, -10}
    put_u32(xram::parameter_positions_b + 12, 0x00640005); // {100, 5}
    put_u16(record + 0x424, 4);
    // The level indexes the image bytes directly, without taking off 1: level 4 reads byte 4.
    put_u8(xram::level_images_a + 4, 21);
    put_u8(xram::level_images_b + 4, 22);
    parameter(2);
    EXPECT_EQ(run<int32_t>(xfn::place_by_parameter_a, sprite, motion), 0);
    parameter(3);
    run(xfn::place_by_parameter_b, sprite, motion);
    run(xfn::set_level_image_a, sprite, motion);
    run(xfn::set_level_image_b, sprite, motion);
    run(xfn::play_sound_330, sprite, motion);
    // The parameter is still 3 here, so the sprite is hidden; the same call after the change to 0
    // shows it.
    run(xfn::show_if_parameter_zero, sprite, motion);
    parameter(0);
    run(xfn::show_if_parameter_zero, sprite, motion);
    EXPECT_EQ(events.take(), std::vector<std::string>({
                                 "place(0x80330000,40,-10)",
                                 "start(0x80330100,100,5)",
                                 "image(0x80330000,117,21)", "show(0x80330000)",
                                 "image(0x80330000,117,22)", "show(0x80330000)",
                                 "sound(330)",
                                 "hide(0x80330000)",
                                 "show(0x80330000)",
                             }));
    EXPECT_EQ(run<int32_t>(xfn::return_minus_2), -2);
}

TEST_F(SpriteCallbacks, PadReadsReturnTheirControllerWords) {
    put_u16(us::game_state_addr + 0xA19C, 0x8004);
    put_u16(us::game_state_addr + 0xA198, 0x0800);
    // The halfword comes back without its sign extended, or 0x8004 would read 0xFFFF8004.
    EXPECT_EQ(run<uint32_t>(xfn::get_pad_a19c), 0x8004u);
    EXPECT_EQ(run<uint32_t>(xfn::get_pad_a198), 0x0800u);
}

TEST_F(SpriteCallbacks, TestScreenCounterStepsWithLAndRAndWraps) {
    us_test::Events events;
    events.add(fn::reset_side0_setup, "reset side");
    events.add(fn::reset_front_end_screen, "reset screen", 1);
    events.add(fn::set_input_repeat, "repeat", 3);
    events.add(fn::begin_screen_entry, "entry", 2);
    put_u32(xram::test_counter.addr, 7);
    run(xfn::setup_number_test_screen);
    EXPECT_EQ(events.take(), std::vector<std::string>({"reset side", "reset screen(0)", "repeat(3840,18,4)",
                                                       "entry(0x8041048C,40)"}));
    constexpr uint16_t l = 0x20, r = 0x10;
    std::vector<int32_t> counts;
    // The set-up has cleared the 7, so the first L goes from 0 to 25 and not to 6. The counter
    // runs from 0 to 25: L, L, R, R, R give 25, 24, 25, 0, 1. L and R together cancel out, and no
    // button leaves the count alone.
    for (const uint16_t b : {l, l, r, r, r, uint16_t(l | r), uint16_t(0)}) {
        put_u16(us::game_state_addr + 0x40, b);
        run(xfn::step_number_test_screen);
        counts.push_back(static_cast<int32_t>(u32(xram::test_counter.addr)));
    }
    EXPECT_EQ(counts, std::vector<int32_t>({25, 24, 25, 0, 1, 1, 1}));
    put_u32(xram::test_counter.addr, 0);
    put_u16(us::game_state_addr + 0x40, l | r);
    run(xfn::step_number_test_screen);
    EXPECT_EQ(u32(xram::test_counter.addr), 0u) << "L and R together at 0";
}

} // namespace
