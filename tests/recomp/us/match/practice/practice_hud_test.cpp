// The practice HUD: the timer digits, the hit and shot digits, the result marker's timeline per
// code and drill with its sound, a result dropped while a marker runs, and the end of timed drills
// with the practice restart.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace practice_test {
namespace {

namespace fn = us_test::fn;
using support::RoutineStub;

// The tests set a drill and its counters in this record, run a HUD routine and check the sprites,
// the record and the stub calls. Offset 0x04 holds the flags (value 2 means the drill is over),
// 0x06 the shots left, 0x08 the hits, 0x0A the timer in ticks, 0x14 the marker's state, 0x1C the
// misses and 0x1F the level.
constexpr uint32_t record = us::scene3d::ram::drill_block;
// Drill 0 is limited by shots, while drills 1 and 2 are limited by time.
constexpr uint32_t drill_byte = us::match::ram::practice_drill.addr;
constexpr uint32_t sounds = 0x801F0060;
constexpr uint32_t start_lock = us::match::ram::start_lock.addr;

class PracticeHud : public us_test::MatchTest {
protected:
    PracticeHud() {
        // The member stubs already exist when this body runs, so here the module is loaded after
        // them. PracticeModuleLoaded loads it in a base constructor instead, ahead of a fixture's
        // stubs.
        const us::section_row& row = us::section(us::match_practice_section);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
        // One sound id per result code, all different, so the id requested tells which code was
        // looked up: code 3 gives 603.
        for (uint32_t k = 0; k < 8; k++) {
            put_u16(sounds + 2 * k, static_cast<uint16_t>(600 + k));
        }
        match.phase(0);
    }
    // The image id each sprite was given, in its image word.
    RoutineStub image{fn::set_sprite_by_id, [](uint8_t* rdram, recomp_context* ctx) {
                          recomp::store_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x14, static_cast<uint32_t>(ctx->r5));
                      }};
    RoutineStub palette{fn::point_sprite_palette_fixed};
    RoutineStub sound{fn::request_sound};
    RoutineStub reset_play{fn::reset_play_state};
    RoutineStub restart_spot{fn::set_restart_spot_for_phase};
    support::FatalThrowScope fatal_throws;

    us::match_ball ball() const { return match.the_ball(); }
    us::sprite_record sprite(uint32_t n) const { return {rdram, us::ram::sprite_pool.address_of(n), "test"}; }
    uint32_t image_of(uint32_t n) const { return sprite(n).image(); }
    bool visible(uint32_t n) const { return sprite(n).draw_state() != 0; }
    uint16_t marker_state() const { return u16(record + 0x14); }
    // Reads the halfword as signed, which the check for -1 at offset 0x1A depends on.
    int16_t half(uint32_t offset) const { return int16_t(u16(record + offset)); }
    void drill(uint8_t d) { put_u8(drill_byte, d); }
};

TEST_F(PracticeHud, TimerDigitsInMinutesAndSeconds) {
    struct timer_case {
        int16_t ticks;
        uint32_t m, tens, units;
    };
    drill(1);
    // There are 30 ticks to a second and a started second is not shown. 30 * 75 + 29 is 2279
    // ticks, or 75 whole seconds, shown as 1:15. A digit's image is 507 plus the digit.
    for (const timer_case c : {timer_case{1800, 1, 0, 0}, {600, 0, 2, 0}, {29, 0, 0, 0}, {30 * 75 + 29, 1, 1, 5}}) {
        put_u16(record + 0x0A, static_cast<uint16_t>(c.ticks));
        run(fn::show_practice_timer);
        EXPECT_EQ(image_of(103), 507 + c.m) << c.ticks;
        EXPECT_EQ(image_of(104), 507 + c.tens) << c.ticks;
        EXPECT_EQ(image_of(105), 507 + c.units) << c.ticks;
        EXPECT_EQ(sprite(103).x(), 265);
        EXPECT_EQ(sprite(105).x(), 285);
        EXPECT_EQ(sprite(105).y(), 27);
        EXPECT_EQ(sprite(99).y(), 10);
        EXPECT_EQ(image_of(99), 164u);
    }
    drill(0);
    // The passes above left a digit image here, so it is cleared to show that drill 0 draws none.
    sprite(103).image() = 0;
    run(fn::show_practice_timer);
    EXPECT_EQ(image_of(103), 0u) << "no timer in drill 0";
}

TEST_F(PracticeHud, HitAndShotDigits) {
    struct digits {
        int16_t value;
        bool tens_shown;
        uint32_t tens, units;
    };
    // A digit's image is 495 plus the digit, so 37 gives 498 and 502. Below 10 the tens sprite is
    // hidden, and the tens value in the row is then not checked.
    for (const digits c : {digits{9, false, 0, 504}, {10, true, 496, 495}, {37, true, 498, 502}}) {
        put_u16(record + 0x08, static_cast<uint16_t>(c.value));
        run(fn::show_practice_score);
        EXPECT_EQ(visible(97), c.tens_shown) << c.value;
        if (c.tens_shown) {
            EXPECT_EQ(image_of(97), c.tens);
            EXPECT_EQ(sprite(97).x(), 243);
        }
        EXPECT_EQ(image_of(98), c.units) << c.value;
        EXPECT_EQ(sprite(98).y(), 43);
    }
    drill(0);
    // The 10 comes first, so that the tens sprite it turns on must be hidden again for 7. At 0 the
    // units digit is still drawn.
    for (const digits c : {digits{10, true, 496, 495}, {7, false, 0, 502}, {0, false, 0, 495}}) {
        put_u16(record + 0x06, static_cast<uint16_t>(c.value));
        // Cleared on each pass, so that the drill-over flag can only come from this call.
        put_u16(record + 0x04, 0);
        run(fn::show_shots_left);
        EXPECT_EQ(visible(95), c.tens_shown) << c.value;
        EXPECT_EQ(image_of(96), c.units) << c.value;
        EXPECT_EQ(sprite(96).x(), 278);
        EXPECT_EQ(u16(record + 0x04) & 2, c.value == 0 ? 2 : 0) << "drill over at no shots left";
    }
}

TEST_F(PracticeHud, MarkerTimelineByCodeAndDrill) {
    struct marker_case {
        uint8_t drill;
        uint32_t code;
        bool slides_out;
        uint32_t image;
        uint8_t red;
    };
    match.phase(14);
    // Codes 0 to 3 each have their own image, and codes 4 and 7 share 570. Whether the marker
    // leaves by itself depends on both values: codes 0 and 1 stay in drills 0 and 1 but slide out
    // in drill 2.
    for (const marker_case c : {marker_case{0, 0, false, 493, 224}, {1, 1, false, 494, 0}, {2, 0, true, 493, 224},
                                {2, 1, true, 494, 0}, {0, 2, true, 505, 255}, {1, 3, false, 506, 255}, {2, 4, false, 570, 255},
                                {1, 7, false, 570, 255}}) {
        SCOPED_TRACE(testing::Message() << "drill " << int(c.drill) << " code " << c.code);
        drill(c.drill);
        // A marker kept from the previous case would make the next result be dropped.
        run(fn::clear_result_marker);
        put_u16(record + 0x1C, 0);
        const size_t sounds_before = sound.call_count();
        run(fn::set_result_marker_sprite, c.code);
        EXPECT_EQ(image_of(94), c.image);
        EXPECT_EQ(sprite(94).red(), c.red);
        EXPECT_EQ(sprite(94).render_options() & 0xFE000000, 0x26000000u);
        EXPECT_EQ(u16(record + 0x1C), c.code == 1 ? 1 : 0) << "a miss is counted";
        EXPECT_EQ(sprite(94).x(), 288);
        std::vector<uint16_t> states;
        // Entry k of states is the state after frame k + 1. The marker waits at x 288 through
        // entry 9, then reaches 0 at entry 18, nine moves of 32. If it slides out, it stays for 30
        // frames, enters state 4 at entry 48 and reaches -320 ten moves later at entry 58. Eighty
        // frames leave room to see that a kept marker stays.
        for (int frame = 0; frame < 80; frame++) {
            // Cleared before each step, so a 1 afterwards means that this very frame set the lock
            // again.
            put_u8(start_lock, 0);
            run(fn::practice_frame_pre_step);
            states.push_back(marker_state());
            if (frame == 9) {
                EXPECT_EQ(sprite(94).x(), 288) << "held 10 frames at the right";
            }
            if (frame == 18) {
                EXPECT_EQ(sprite(94).x(), 0) << "slid in by frame 19";
                ASSERT_EQ(sound.call_count(), sounds_before + 1);
                EXPECT_EQ(sound.calls().back().arg(0), 600 + c.code);
            }
            if (states.back() != 0) {
                EXPECT_EQ(u8(start_lock), 1);
            }
        }
        EXPECT_EQ(states[8], 1);
        EXPECT_EQ(states[9], 2);
        EXPECT_EQ(states[17], 2);
        EXPECT_EQ(states[18], 3);
        if (c.slides_out) {
            EXPECT_EQ(states[47], 3);
            EXPECT_EQ(states[48], 4);
            EXPECT_EQ(states[57], 4);
            EXPECT_EQ(states[58], 0);
            EXPECT_EQ(sprite(94).x(), -320);
        } else {
            EXPECT_EQ(states[79], 3) << "kept until cleared";
            EXPECT_EQ(sprite(94).x(), 0);
        }
    }
}

TEST_F(PracticeHud, AResultDuringAMarkerIsDropped) {
    drill(0);
    put_u16(record + 0x06, 6);
    run(fn::set_result_marker_sprite, 0u);
    // In drill 0 the call that shows a result also takes one shot off, so a dropped result must
    // leave both this count and the misses alone.
    EXPECT_EQ(half(0x06), 5);
    run(fn::set_result_marker_sprite, 1u);
    EXPECT_EQ(half(0x06), 5) << "no second shot counted";
    EXPECT_EQ(image_of(94), 493u);
    EXPECT_EQ(u16(record + 0x1C), 0) << "nor a miss";
    run(fn::clear_result_marker);
    EXPECT_FALSE(visible(94));
    // Once the marker is cleared the same code is accepted, and the count goes from 5 to 4.
    run(fn::set_result_marker_sprite, 1u);
    EXPECT_EQ(half(0x06), 4);
}

TEST_F(PracticeHud, TimeUpEndsTimedDrills) {
    struct time_up {
        uint8_t drill;
        uint16_t misses;
        uint32_t image;
        uint8_t level_after;
    };
    // Drill 1 ends with image 506 and keeps its level. Drill 2 depends on the misses: none gives
    // 570 and raises the level from 3 to 4, while two give 506 and leave it at 3.
    for (const time_up c : {time_up{1, 0, 506, 3}, {2, 0, 570, 4}, {2, 2, 506, 3}}) {
        SCOPED_TRACE(testing::Message() << "drill " << int(c.drill) << " misses " << c.misses);
        // The pass before ended in phase 14, where the timer would not run.
        match.phase(0);
        drill(c.drill);
        run(fn::clear_result_marker);
        put_u16(record + 0x04, 0);
        // One tick is left, so a single step brings the timer to 0 and ends the drill.
        put_u16(record + 0x0A, 1);
        put_u16(record + 0x1C, c.misses);
        put_u16(record + 0x1A, 3);
        put_u8(record + 0x1F, 3);
        // The fractions show that the stoppage spot is cut towards zero: -123.7 becomes -123, not
        // -124.
        ball().pos_z() = -123.7f;
        ball().pos_x() = 45.2f;
        const size_t resets = reset_play.call_count();
        run(fn::practice_frame_pre_step);
        EXPECT_EQ(half(0x0A), 0);
        EXPECT_EQ(image_of(94), c.image);
        EXPECT_EQ(u8(record + 0x1F), c.level_after);
        EXPECT_EQ(u16(record + 0x04) & 2, 2);
        // Only drill 2 changes this field, so the planted 3 has to survive in drill 1.
        EXPECT_EQ(half(0x1A), c.drill == 2 ? -1 : 3);
        EXPECT_EQ(reset_play.call_count(), resets + 1);
        EXPECT_EQ(u8(us::kernel::ram::match_scene_mode.addr), 14);
        EXPECT_EQ(u8(us::ram::restart_phase.addr), 14);
        EXPECT_EQ(ball().restart_countdown(), 0xFFFF);
        EXPECT_EQ(ball().stoppage_z(), -123);
        EXPECT_EQ(ball().stoppage_x(), 45);
    }
    // Stopped play holds the timer; drill 0 has no time limit.
    match.phase(6);
    drill(1);
    run(fn::clear_result_marker);
    put_u16(record + 0x0A, 50);
    run(fn::practice_frame_pre_step);
    EXPECT_EQ(half(0x0A), 50);
    match.phase(0);
    drill(0);
    // The timer is at 0 in open play, which would be time up in a timed drill, yet no restart may
    // follow here.
    put_u16(record + 0x0A, 0);
    const size_t resets = reset_play.call_count();
    run(fn::practice_frame_pre_step);
    EXPECT_EQ(reset_play.call_count(), resets);
}

TEST_F(PracticeHud, LabelsByDrill) {
    for (const uint8_t d : {0, 2}) {
        drill(d);
        for (const uint32_t n : {90, 91, 92, 93}) {
            // Drill 0 turns on sprites 90 and 92, so without this reset they would still be
            // visible when drill 2 is checked.
            sprite(n).draw_state() = 0;
            sprite(n).image() = 0;
        }
        run(fn::draw_practice_hud);
        EXPECT_EQ(visible(90), d == 0);
        EXPECT_EQ(visible(92), d == 0);
        EXPECT_TRUE(visible(91));
        EXPECT_EQ(image_of(91), 490u);
        EXPECT_EQ(image_of(93), 492u);
        EXPECT_EQ(sprite(91).render_options() & 0xFE000000, 0x26000000u);
    }
    EXPECT_EQ(palette.calls().back().arg(1), 16u);
    EXPECT_EQ(palette.calls().back().arg(2), 0xF2u);
}

} // namespace
} // namespace practice_test
