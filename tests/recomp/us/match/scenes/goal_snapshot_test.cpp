// The goal scene's snapshot: the header from the ball and the camera, the pose records of the
// officials and the 28 figures in 1/32, 1/64, 1/1024 and 1/4096 steps truncated towards zero, an
// inactive figure's record left but for its flag, and the two unused records.
#include <gtest/gtest.h>

#include <vector>

#include "goal_scene_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr uint32_t snapshot = us::match::ram::goal_snapshot, written = us::match::ram::goal_snapshot_written.addr;
constexpr uint32_t officials = 0x802706F0, official_models = 0x80712000;
constexpr uint32_t ball = us::ram::ball_addr, camera_value = 0x800CAA10;

class GoalSnapshot : public us_test::GoalSceneTest {
protected:
    GoalSnapshot() {
        for (uint32_t i = 0; i < 3; i++) {
            const uint32_t f = officials + 312 * i;
            put_u16(f + 0xE0, 1);
            put_u32(f + 0x9C, official_models + 0xC0 * i);
        }
    }
    // A pose: model flags, frame, animation, x, y, z, facing and the three model values.
    void pose(uint32_t figure, float k) {
        const uint32_t m = u32(figure + 0x9C);
        put_u32(m + 0x74, 0x01000040 + static_cast<uint32_t>(k));
        put_f32(m + 0x84, 1.5f * k);
        put_u32(m + 0x80, 0xABCD0000 + static_cast<uint32_t>(k));
        put_f32(m + 0x50, -3.3f * k);
        put_f32(m + 0x54, 0.25f * k);
        put_f32(m + 0x58, 7.01f * k);
        put_f32(figure + 0x48, 0.5f * k);
        put_f32(m + 0x88, -0.9f);
        put_f32(m + 0x8C, 2.0f * k);
        put_f32(m + 0x90, 0.0f);
    }
    std::vector<int32_t> record(uint32_t i) const {
        const uint32_t a = snapshot + 0x14 + 24 * i;
        std::vector<int32_t> v = {static_cast<int32_t>(u32(a))};
        for (uint32_t h = 4; h < 24; h += 2) {
            v.push_back(static_cast<int16_t>(u16(a + h)));
        }
        v[2] = u16(a + 6); // the animation id and the flag are unsigned
        v.back() = u16(a + 22);
        return v;
    }
    // The record the snapshot rule gives for pose k.
    static std::vector<int32_t> expected(float k) {
        const auto t = [](float v) { return static_cast<int32_t>(static_cast<int16_t>(static_cast<int32_t>(v))); };
        return {static_cast<int32_t>(0x01000040 + static_cast<uint32_t>(k)),
                t(1.5f * k * 64.0f),
                static_cast<int32_t>(static_cast<uint16_t>(0x0000 + static_cast<uint32_t>(k))),
                t(-3.3f * k * 32.0f),
                t(0.25f * k * 1024.0f),
                t(7.01f * k * 32.0f),
                t(0.5f * k * 4096.0f),
                t(-0.9f * 64.0f),
                t(2.0f * k * 64.0f),
                0,
                1};
    }
};

TEST_F(GoalSnapshot, HeaderAndPoses) {
    put_f32(ball, 12.34f);      // x
    put_f32(ball + 4, 1.9f);    // height
    put_f32(ball + 8, 250.5f);  // z
    put_f32(camera_value, -4.7f);
    for (uint32_t i = 0; i < 3; i++) {
        pose(officials + 312 * i, static_cast<float>(i + 1));
    }
    // Every figure record active with a model, but side 1's third.
    for (uint32_t j = 0; j < 28; j++) {
        match.active(j / 14, j % 14, true);
        put_u32(MatchState::figure(j / 14, j % 14) + 0x9C, MatchState::model(j / 14, j % 14));
        pose(MatchState::figure(j / 14, j % 14), static_cast<float>(j + 4));
    }
    match.active(1, 2, false);
    const uint32_t inactive = 3 + 14 + 2;
    put_u32(snapshot + 0x14 + 24 * inactive, 0x5A5A5A5A);
    put_u16(snapshot + 0x14 + 24 * inactive + 22, 1);
    for (uint32_t i = 31; i < 33; i++) {
        put_u16(snapshot + 0x14 + 24 * i + 22, 1);
    }
    run(fn::goal_scene_bonus_event);
    const int16_t header[9] = {0, 640, 25600, 0, static_cast<int16_t>(-150), 14400,
                               static_cast<int16_t>(394), static_cast<int16_t>(60), static_cast<int16_t>(8016)};
    for (uint32_t i = 0; i < 9; i++) {
        EXPECT_EQ(static_cast<int16_t>(u16(snapshot + 2 * i)), header[i]) << i;
    }
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(record(i), expected(static_cast<float>(i + 1))) << "official " << i;
    }
    for (uint32_t j = 0; j < 28; j++) {
        if (3 + j == inactive) {
            continue;
        }
        EXPECT_EQ(record(3 + j), expected(static_cast<float>(j + 4))) << "figure " << j;
    }
    // The inactive figure keeps its fields with flag 0; the two unused records get flag 0.
    EXPECT_EQ(u32(snapshot + 0x14 + 24 * inactive), 0x5A5A5A5Au);
    EXPECT_EQ(u16(snapshot + 0x14 + 24 * inactive + 22), 0);
    EXPECT_EQ(u16(snapshot + 0x14 + 24 * 31 + 22), 0);
    EXPECT_EQ(u16(snapshot + 0x14 + 24 * 32 + 22), 0);
    EXPECT_EQ(u16(written), 1);
}

TEST_F(GoalSnapshot, TheHalfWayLineCountsAsTheNearHalf) {
    put_f32(ball + 8, 0.0f);
    run(fn::goal_scene_bonus_event);
    EXPECT_EQ(static_cast<int16_t>(u16(snapshot + 4)), -25600);
    EXPECT_EQ(static_cast<int16_t>(u16(snapshot + 10)), -14400);
    put_f32(ball + 8, -0.5f);
    run(fn::goal_scene_bonus_event);
    EXPECT_EQ(static_cast<int16_t>(u16(snapshot + 4)), -25600);
    EXPECT_EQ(static_cast<int16_t>(u16(snapshot + 16)), -16);
}

} // namespace
