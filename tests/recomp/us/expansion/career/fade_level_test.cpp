// The fade level of the career screens: the two ramps, the busy byte over a cycle, the alpha
// and draw-mode setters and the sprite steps built on them.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "call_events.hpp"
#include "expansion/career_test.hpp"
#include "us_common/addresses/kernel.hpp"

namespace {

using us_test::CareerTest;
namespace fn = us_test::fn;
namespace xfn = us_test::xfn;
namespace xram = us_test::xram;

// A ramp's completing call, with the level it leaves.
constexpr int completed = 1000;

// The level and the busy byte are read straight from memory, while the ramps and setters run as
// routines, so a test sees what each call leaves behind.
class FadeLevel : public CareerTest {
protected:
    FadeLevel() { load_career(); }
    int16_t level() { return s16(xram::fade_level.addr); }
    uint8_t busy() { return u8(xram::fade_busy.addr); }
    // The levels after each call of a ramp until it completes.
    std::vector<int> ramp(const us::routine_id& step) {
        std::vector<int> out;
        // The limit keeps a ramp that does not complete from looping forever; the longest one
        // expected here takes seven calls.
        for (int i = 0; i < 20; i++) {
            const int32_t done = run<int32_t>(step);
            // Adding 1000 marks the completing call without hiding its level: 1255 is completion
            // at 255, and plain levels stay far below 1000.
            out.push_back(done ? completed + level() : level());
            if (done) {
                break;
            }
        }
        return out;
    }
};

TEST_F(FadeLevel, RampsStepBy40Or80AndCompleteOnTheCallAfterTheEnd) {
    struct row {
        bool doubled;
        int16_t from;
        bool down;
        std::vector<int> levels; 
    };
    // A ramp completes on the call that would pass the end, and the level is then held at that
    // end: 15 - 40 gives 0, and 240 + 40 gives 255. Landing exactly on 0, as from 40, is not yet
    // completion and needs one more call.
    for (const row& c : std::vector<row>{
             {false, 255, true, {215, 175, 135, 95, 55, 15, completed}},
             {true, 255, true, {175, 95, 15, completed}},
             {false, 0, true, {completed}},
             {false, 40, true, {0, completed}},
             {false, 0, false, {40, 80, 120, 160, 200, 240, completed + 255}},
             {true, 0, false, {80, 160, 240, completed + 255}},
             {false, 255, false, {completed + 255}},
         }) {
        // Bit 0x08 of the global flags doubles the step from 40 to 80.
        put_u8(us::kernel::ram::global_flags.addr, c.doubled ? 0x08 : 0);
        run(xfn::set_fade_level, c.from);
        EXPECT_EQ(ramp(c.down ? xfn::fade_level_down : xfn::fade_level_up), c.levels)
            << (c.down ? "down" : "up") << " from " << c.from << (c.doubled ? " doubled" : "");
    }
    // Starting from 7 makes sure that the full level was really written.
    run(xfn::set_fade_level, 7);
    run(xfn::set_fade_level_full);
    EXPECT_EQ(run<int32_t>(xfn::get_career_fade_level), 255);
}

TEST_F(FadeLevel, BusyFromTheFirstDimmingFrameToTheEndOfTheBrightening) {
    us_test::Events events;
    events.add(fn::set_draw_mode_bits, "mode", 4);
    events.add(fn::update_sprite, "update", 2);
    constexpr uint32_t sprite = 0x80380000, motion = 0x80380100;
    put_u32(sprite + 0x38, motion);
    run(xfn::set_fade_level_full);
    // Runs the sprite step once and returns its calls; the mode call comes first, which is why the
    // later checks look at element 0.
    const auto mode = [&] {
        run(xfn::step_fade_mode_sprite, 0u, sprite);
        return events.take();
    };
    EXPECT_EQ(mode(), std::vector<std::string>({"mode(0x80380000,0x80380100,0,0)", "update(0x80380000,0x80380100)"}));
    // The loop body skips the completing call; that busy is still 1 after it is checked by the
    // first dark frame.
    while (run<int32_t>(xfn::fade_level_down) == 0) {
        EXPECT_EQ(busy(), 1);
    }
    // No ramp runs during these frames, so the busy byte has to hold by itself between dimming and
    // brightening.
    for (int dark_frame = 0; dark_frame < 3; dark_frame++) {
        EXPECT_EQ(busy(), 1);
        EXPECT_EQ(mode()[0], "mode(0x80380000,0x80380100,0,2)") << "the dark phase draws in mode 2";
    }
    while (run<int32_t>(xfn::fade_level_up) == 0) {
        EXPECT_EQ(busy(), 1);
    }
    // It is the completing call of the upward ramp that clears the byte.
    EXPECT_EQ(busy(), 0);
    EXPECT_EQ(mode()[0], "mode(0x80380000,0x80380100,0,0)");
}

TEST_F(FadeLevel, AlphaIsTheLevelUpToTheLimit) {
    support::RoutineStub update(fn::update_sprite);
    constexpr uint32_t sprite = 0x80380000;
    struct row {
        const us::routine_id* step;
        int16_t level;
        uint8_t alpha;
    };
    // Alpha is the smaller of the level and the step's limit, so each limit is tried at or above
    // it and below it.
    for (const row& c : std::vector<row>{{&xfn::step_fade_sprite_128, 255, 128}, {&xfn::step_fade_sprite_128, 100, 100},
                                         {&xfn::step_fade_sprite_160, 160, 160}, {&xfn::step_fade_sprite_160, 159, 159},
                                         {&xfn::step_fade_sprite_255, 255, 255}, {&xfn::step_fade_sprite_255, 0, 0}}) {
        run(xfn::set_fade_level, c.level);
        // 0x77 is 119, which no row expects, so an alpha that was not written would be noticed.
        put_u8(sprite + 0x11, 0x77);
        run(*c.step, 0u, sprite);
        EXPECT_EQ(u8(sprite + 0x11), c.alpha) << c.step->name << " at " << c.level;
    }
    EXPECT_EQ(update.call_count(), 6u);
    run(xfn::set_fade_level, 200);
    // Here the caller passes the limit: level 200 is cut to 176.
    run(xfn::set_alpha_from_fade, sprite, 176);
    EXPECT_EQ(u8(sprite + 0x11), 176);
}

} // namespace
