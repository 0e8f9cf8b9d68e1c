// The frame particle effect: groups and densities by mode and level, the camera's measures, the
// wrap, and the texture rectangles each particle draws.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "props_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match_camera.hpp"

namespace {

using namespace props_test;

constexpr uint32_t mode_byte = us::match::ram::frame_effect_mode.addr;
constexpr uint32_t delay_byte = us::match::ram::frame_effect_delay.addr;
constexpr uint32_t camera_valid = us::match::ram::effect_camera_valid.addr;
constexpr uint32_t grey_byte = us::match::ram::frame_effect_grey.addr;
constexpr uint32_t area = us::match::ram::frame_effect_area.addr;
constexpr uint32_t colours = us::match::ram::effect_colour_table;
constexpr uint32_t particles = 0x80270A98;
constexpr uint32_t groups = 0x80271BC8;
constexpr uint32_t previous_view = 0x8026E080;
constexpr uint32_t list = 0x80730000;

class FrameEffect : public PropsTest {
protected:
    FrameEffect() {
        set_area(320, 240, 0, 0);
        for (uint32_t e = 0; e < 14; e++) {
            put_u8(colours + 3 * e, static_cast<uint8_t>(e < 7 ? 1 + e : 101 + e));
            put_u8(colours + 3 * e + 1, 0x40);
            put_u8(colours + 3 * e + 2, 0x80);
        }
        put_u32(ram::dl_head.addr, list);
    }
    void set_area(int16_t right, int16_t bottom, int16_t left, int16_t top) {
        put_u16(area, static_cast<uint16_t>(right));
        put_u16(area + 2, static_cast<uint16_t>(bottom));
        put_u16(area + 4, static_cast<uint16_t>(left));
        put_u16(area + 6, static_cast<uint16_t>(top));
    }
    void set_camera(float ex, float ey, float ez, float tx, float ty, float tz) {
        const us::match_camera cam = us::match_camera::at(rdram, "test");
        cam.eye_x() = ex;
        cam.eye_y() = ey;
        cam.eye_z() = ez;
        cam.view_target_x() = tx;
        cam.view_target_y() = ty;
        cam.view_target_z() = tz;
    }
    // The effect's own copies of the view: the previous frame's and the current one.
    void set_view_copy(uint32_t block, float ex, float ey, float ez, float tx, float ty, float tz) {
        const float v[6] = {ex, ey, ez, tx, ty, tz};
        for (uint32_t i = 0; i < 6; i++) {
            put_f32(block + 4 * i, v[i]);
        }
    }
    std::vector<uint32_t> group_counts() const {
        std::vector<uint32_t> out;
        for (uint32_t g = 0; g < 8; g++) {
            out.push_back(u16(groups + 12 * g + 4));
            if (u8(groups + 12 * g + 8) != 0) {
                break;
            }
        }
        return out;
    }
    uint32_t particle(uint32_t i) const { return particles + 20 * i; }
};

TEST_F(FrameEffect, ModesAndLevelsChooseGroupCountsDepthsAndDelays) {
    struct level_case {
        uint8_t mode;
        int8_t level;
        std::vector<uint32_t> counts;
        int8_t delay;
        uint8_t grey;
    };
    const level_case cases[] = {
        {1, 0, {35, 32, 25, 25, 22, 21, 20, 20}, 2, 0}, {2, 0, {15, 10, 5}, 1, 0},
        {2, 1, {25, 15, 10, 10}, 1, 0},                  {2, 2, {35, 20, 15, 10, 10}, 1, 0},
        {2, 3, {45, 25, 20, 10, 10, 10}, 1, 0},          {2, 99, {70, 40, 30}, 1, 1},
        {2, 4, {45, 35, 25, 15, 15, 10, 10}, 1, 0},      {2, -3, {45, 35, 25, 15, 15, 10, 10}, 1, 0},
    };
    const int16_t depths[] = {8, 12, 20, 32, 52, 83, 134, 214};
    for (const level_case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " level " << int(c.level));
        put_u8(camera_valid, 1);
        put_u8(ram::match_effect_byte.addr, 0);
        run(fn::set_frame_effect_mode, c.mode, c.level, 0);
        EXPECT_EQ(u8(ram::match_effect_byte.addr), 1);
        EXPECT_EQ(u8(camera_valid), 0);
        EXPECT_EQ(static_cast<int8_t>(u8(delay_byte)), c.delay);
        EXPECT_EQ(u8(grey_byte), c.grey);
        ASSERT_EQ(group_counts(), c.counts);
        uint32_t first = particles;
        uint32_t i = 0;
        for (uint32_t g = 0; g < c.counts.size(); g++) {
            EXPECT_EQ(u32(groups + 12 * g), first);
            EXPECT_EQ(s16(groups + 12 * g + 6), depths[g]);
            first += 20 * c.counts[g];
            for (uint32_t k = 0; k < c.counts[g]; k++, i++) {
                const uint32_t p = particle(i);
                ASSERT_GE(f32(p), 0.0f);
                ASSERT_LT(f32(p), 320.0f);
                const uint8_t red = u8(p + 0x0E);
                if (c.mode == 1) {
                    ASSERT_GE(f32(p + 4), 0.0f);
                    ASSERT_LT(f32(p + 4), 240.0f);
                    ASSERT_EQ(s16(p + 8), 0);
                    ASSERT_LT(u16(p + 0x0C), 30);
                    ASSERT_TRUE(red >= 1 && red <= 7) << int(red);
                } else {
                    ASSERT_EQ(f32(p + 4), -12.0f);
                    ASSERT_GE(s16(p + 8), 50);
                    ASSERT_LE(s16(p + 8), 199);
                    ASSERT_LT(u16(p + 0x0C), 140);
                    ASSERT_TRUE(red >= 108 && red <= 114) << int(red);
                }
            }
        }
    }
    // A delay of 0 in mode 2 still waits one frame.
    run(fn::draw_frame_effect);
    EXPECT_EQ(u8(delay_byte), 0);
    EXPECT_EQ(u32(ram::dl_head.addr), list + 8);
}

TEST_F(FrameEffect, CameraMeasuresFollowTheEyesMoveAndACutShiftsNothing) {
    const uint32_t out = scratch;
    run(fn::set_frame_effect_mode, uint8_t{1}, int8_t{0}, 0);
    // The first frame after arming stores the camera and measures nothing.
    set_camera(0, 50, -100, 10, 0, 100);
    fill_rdram(out, 0x7F, 16);
    run(fn::update_effect_camera, out, out + 4, out + 8, out + 12);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(f32(out + 4 * i), 0.0f);
    }
    EXPECT_EQ(u8(camera_valid), 1);
    EXPECT_NEAR(f32(0x8026E0B0), std::sqrt(10.0 * 10 + 50 * 50 + 200 * 200), 1e-3);
    EXPECT_EQ(f32(previous_view + 4 * 2), -100.0f);
    // A move of the eye by (6, 3, -4) while the view turns.
    set_camera(6, 53, -104, 40, 10, 100);
    run(fn::update_effect_camera, out, out + 4, out + 8, out + 12);
    const double L = std::hypot(10.0, 200.0);
    const double s = (6.0 * (-100.0 - 100.0) + -4.0 * (10.0 - 0.0)) / L;
    EXPECT_NEAR(f32(out), s, 1e-4);
    EXPECT_FLOAT_EQ(f32(out + 4), 3.0f);
    const double a = std::atan2(204.0, 34.0) - std::atan2(200.0, 10.0);
    EXPECT_NEAR(f32(out + 8), a, 2e-3);
    EXPECT_FLOAT_EQ(f32(out + 12), (10.0f - 53.0f) - (0.0f - 50.0f));
    // A cut of 50 or more: nothing measured.
    set_camera(6, 53, -54, 40, 10, 100);
    fill_rdram(out, 0x7F, 16);
    run(fn::update_effect_camera, out, out + 4, out + 8, out + 12);
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(f32(out + 4 * i), 0.0f);
    }
    // A view whose dx x dz lies within 0.1 of zero has angle 0.
    set_view_copy(previous_view, 0, 0, 0, 0.01f, 0, 5.0f);
    set_view_copy(previous_view + 24, 0, 0, 0, 3, 0, 4);
    run(fn::measure_camera_turn, out, out + 4);
    EXPECT_NEAR(f32(out), std::atan2(4.0, 3.0), 2e-3);
}

TEST_F(FrameEffect, FramesWrapShiftAndMoveParticlesByTheirLayer) {
    run(fn::set_frame_effect_mode, uint8_t{1}, int8_t{0}, 0);
    set_camera(0, 50, -100, 0, 0, 100);
    // Delay 2, then the first drawn frame (camera stored, no shift).
    run(fn::draw_frame_effect);
    run(fn::draw_frame_effect);
    // Particle 180 (the first of the last group, drawn first, depth 214) at x = right + 3 with
    // drift 0: wrapped to 3, then moved by the drift and the steady fall.
    const uint32_t p = particle(180);
    put_f32(p, 323.0f);
    put_f32(p + 4, 100.0f);
    put_u16(p + 0x0A, 0);
    put_u16(p + 8, 0);
    const uint32_t seed = u32(us::os::ram::sdk_random_state);
    put_u32(ram::dl_head.addr, list);
    run(fn::draw_frame_effect);
    // The same draw the routine made for this particle: the first of the frame.
    put_u32(us::os::ram::sdk_random_state, seed);
    const uint32_t draw = run(fn::sdk_random);
    const int32_t d = static_cast<int32_t>(draw % 10);
    const int32_t drift = (draw & 1) != 0 ? d : -d;
    EXPECT_EQ(s16(p + 0x0A), drift);
    EXPECT_EQ(s16(p + 8), 150);
    EXPECT_FLOAT_EQ(f32(p), 3.0f + static_cast<float>(drift) / (4.0f * 214.0f));
    EXPECT_FLOAT_EQ(f32(p + 4), 100.0f + 150.0f / (4.0f * 214.0f));
    // The list: base call, the static list, then per particle the picture's load, its colour
    // and rectangle, and a closing pipe sync.
    EXPECT_EQ(u32(list + 8), 0xDE000000u);
    EXPECT_EQ(u32(list + 12), us::match::ram::effect_static_list);
    const uint32_t end = u32(ram::dl_head.addr);
    EXPECT_EQ(end, list + 16 + 200 * (8 + 4) * 8 + 8);
    EXPECT_EQ(u32(end - 8), 0xE7000000u);
    // The eye moving 2 to the side of a view along +z: every layer shifts by 2 the other way
    // round the view, besides its own small drift.
    put_f32(particle(0), 100.0f);
    put_f32(particle(199), 100.0f);
    put_u32(ram::dl_head.addr, list);
    set_camera(2, 50, -100, 2, 0, 100);
    run(fn::draw_frame_effect);
    EXPECT_NEAR(f32(particle(0)), 102.0f, 0.6f);
    EXPECT_NEAR(f32(particle(199)), 102.0f, 0.6f);
}

TEST_F(FrameEffect, ParticleRectanglesClampToTheEdgesInQuarterOrEighthPixels) {
    set_area(304, 232, 16, 8);
    run(fn::set_frame_effect_mode, uint8_t{2}, int8_t{2}, 0);
    struct rect_case {
        float x, y;
        uint32_t group;
        uint8_t high;
        uint16_t phase;
        int32_t x0, y0, size;
    };
    const rect_case cases[] = {
        // 16 + 300 mod 288 = 28, 8 + 20 mod 224 = 28; mode 2 group 0 is 8 pixels.
        {300.0f, 20.0f, 0, 0, 0, 28, 28, 8},
        // Reaching past the right and the bottom edge: moved back to end on them.
        {284.0f, 220.0f, 1, 0, 5, 297, 225, 7},
        {10.5f, 3.9f, 4, 1, 31, 26, 11, 4},
    };
    const uint32_t p = scratch;
    for (const rect_case& c : cases) {
        SCOPED_TRACE(c.x);
        put_u8(us::game_state_addr + 0x12, c.high);
        put_f32(p, c.x);
        put_f32(p + 4, c.y);
        put_u16(p + 0x0C, c.phase);
        put_u8(p + 0x0E, 0x11);
        put_u8(p + 0x0F, 0x22);
        put_u8(p + 0x10, 0x33);
        put_u32(ram::dl_head.addr, list);
        run(fn::draw_effect_particle, ram::dl_head.addr, p, 0, c.group);
        EXPECT_EQ(u16(p + 0x0C), c.phase + 1);
        const uint32_t unit = c.high ? 8 : 4;
        const uint32_t x0 = c.x0 * unit, y0 = c.y0 * unit, x1 = (c.x0 + c.size) * unit, y1 = (c.y0 + c.size) * unit;
        const uint32_t step = (c.high ? 512u : 1024u) * 8 / c.size;
        expect_list(list, {{0xFA000000, 0x112233FF},
                           {0xE4000000 | x1 << 12 | y1, x0 << 12 | y0},
                           {0xE1000000, ((c.phase / 2u) & 15u) << 24},
                           {0xF1000000, step << 16 | step}});
    }
    // Grey: every particle 248 grey, size 10 in group 0.
    put_u8(grey_byte, 1);
    put_u8(us::game_state_addr + 0x12, 0);
    put_f32(p, 40.0f);
    put_u32(ram::dl_head.addr, list);
    run(fn::draw_effect_particle, ram::dl_head.addr, p, 0, 0u);
    EXPECT_EQ(u32(list + 4), 0xF8F8F8FFu);
    EXPECT_EQ((u32(list + 8) >> 12) & 0xFFF, (56u + 10u) * 4u);
    // Off the area to the left: only the phase moves.
    put_f32(p, -1.5f);
    put_u32(ram::dl_head.addr, list);
    const uint16_t phase = u16(p + 0x0C);
    run(fn::draw_effect_particle, ram::dl_head.addr, p, 0, 0u);
    EXPECT_EQ(u32(ram::dl_head.addr), list);
    EXPECT_EQ(u16(p + 0x0C), phase + 1);
    // An area of width 0 breaks as the console's divide does.
    set_area(16, 232, 16, 8);
    put_f32(p, 40.0f);
    EXPECT_FATAL(run(fn::draw_effect_particle, ram::dl_head.addr, p, 0, 0u), 1, "Encountered break");
}

} // namespace
