// The penalty camera: its set-ups by mode and its moves frame by frame, checked against the
// move's own numbers: the introduction's yaw steps and their slow-down, the pan's growing
// step, the closing swing's speed limits and the dolly that ends the scene.
#include <gtest/gtest.h>

#include <cmath>

#include "shootout_test.hpp"

namespace shootout_test {
namespace {

// Places the camera with mode(), then steps it with move() one frame at a time, comparing the
// camera record with a step the test works out itself. The moves keep their progress in the
// shoot-out state, as flag bits and a phase, and the loops run until the bit or phase they watch
// changes. Calls to the rest of the game are stubbed and logged; take() hands over the lines
// logged since the last take(), so the place of each take() decides which frames its expectation
// covers. The frame limits in the loops turn a move that never ends into a failure instead of a
// hang.
class ShootoutCamera : public ShootoutTest {
protected:
    ShootoutCamera() {
        stub({{fn::store_byte_in_index_table, "store_byte_in_index_table", 2},
              {fn::set_base_lod_level, "set_base_lod_level", 1},
              {fn::pose_players_after_decision, "pose_players", 0},
              {fn::release_model_instance, "release", 1},
              {fn::free_scene_object, "free", 1},
              {fn::start_fade_level_up, "fade_up", 2}});
        // The fixed return of 30 reaches the last test, where the fade is logged with 31, one more
        // than this total.
        log.add_with_args(fn::get_queued_cue_total, "get_queued_cue_total", 0, 30);
        state().side(0).kicking_order() = kicking_orders;
        state().side(1).kicking_order() = kicking_orders + 11;
        state().side(0).team() = MatchState::team(0);
        state().side(1).team() = MatchState::team(1);
    }
    void mode(uint32_t m) { run(fn::set_shootout_camera_mode, state_addr, m); }
    void move() { run(fn::move_shootout_camera, state_addr); }
};

TEST_F(ShootoutCamera, KickViewFacesTheGoalEnd) {
    state().flags() = shootout_state::goal_at_plus_z;
    mode(0);
    EXPECT_EQ(camera().base_yaw(), 270.0f);
    EXPECT_EQ(camera().focus_z(), 600.0f);
    EXPECT_EQ(camera().pitch(), 3.0f);
    EXPECT_EQ(camera().distance(), 360.0f);
    // With the flag clear the view is mirrored: yaw 270 becomes 90 and focus z 600 becomes -600.
    // The 5 written to focus x is there so that a set-up that left x alone would be caught.
    state().flags() = 0;
    camera().focus_x() = 5.0f;
    mode(0);
    EXPECT_EQ(camera().base_yaw(), 90.0f);
    EXPECT_EQ(camera().focus_z(), -600.0f);
    EXPECT_EQ(camera().focus_x(), 0.0f);
    EXPECT_EQ(state().flags(), 0) << "mode 0 starts no move";
}

TEST_F(ShootoutCamera, TheIntroductionSwingsInThenSlowsToTheBaseYaw) {
    state().flags() = shootout_state::goal_at_plus_z;
    mode(1);
    EXPECT_EQ(camera().base_yaw(), 300.0f);
    EXPECT_EQ(camera().distance(), 800.0f);
    EXPECT_EQ(camera().pitch(), 1.0f);
    EXPECT_NE(state().flags() & shootout_state::introduction, 0);
    // First stretch: -0.625 a frame from 300 to 280, the distance easing from 800 towards 740.
    int frames = 0;
    while (state().camera().phase() == 1) {
        const float before = camera().base_yaw();
        move();
        frames++;
        ASSERT_LT(frames, 100);
        if (state().camera().phase() == 1) {
            EXPECT_EQ(camera().base_yaw(), before - 0.625f);
            // The distance follows the yaw from before this frame's step, so 0.625 is added back.
            // The first frame has d = 20 and stays at 800; the second has d = 19.375 and gives 800
            // - 60 x 0.625 x 0.05 = 798.125.
            const float d = std::fabs(camera().base_yaw() + 0.625f - 280.0f);
            EXPECT_NEAR(camera().distance(), 800.0f - 60.0f * (20.0f - d) * 0.05f, 1e-3f);
        }
    }
    // 20 degrees at 0.625 a frame take 32 frames. The last one sets 280 and 740 outright, where
    // the easing alone would give 741.875.
    EXPECT_EQ(frames, 32);
    EXPECT_EQ(camera().base_yaw(), 280.0f);
    EXPECT_EQ(camera().distance(), 740.0f);
    // Second stretch: each step 0.95 of the last, never below 0.2, until the base yaw.
    float expected_step = 0.625f;
    while ((state().flags() & shootout_state::introduction) != 0) {
        const float before = camera().base_yaw();
        move();
        frames++;
        ASSERT_LT(frames, 200);
        // The frame that clears the flag lands on 270 exactly and may move less than a full step,
        // so it is left out of the step check.
        if ((state().flags() & shootout_state::introduction) != 0) {
            EXPECT_NEAR(before - camera().base_yaw(), expected_step, 1e-4f);
            // Shrinks only after the check, so this stretch opens at the full 0.625. About 8.66 of
            // the 10 degrees are covered in 23 frames before the 0.2 floor takes hold for the
            // rest.
            expected_step = std::max(expected_step * 0.95f, 0.2f);
        }
    }
    EXPECT_EQ(camera().base_yaw(), 270.0f);
    EXPECT_EQ(camera().distance(), 360.0f);
    EXPECT_EQ(camera().pitch(), 3.0f);
    EXPECT_EQ(state().flags(), shootout_state::goal_at_plus_z | shootout_state::sprite_slide);
    EXPECT_EQ(take(), (strings{"store_byte_in_index_table(0,1)", "store_byte_in_index_table(1,1)"}));
    EXPECT_EQ(us::ram::element_pool(rdram, 1, "test").draw_state(), 2);
}

TEST_F(ShootoutCamera, ThePanStepGrowsFivePercentAFrame) {
    for (const float kicker_x : {-3.0f, 3.0f}) {
        state().flags() = shootout_state::goal_at_plus_z;
        mode(0);
        state().kicker().position(0) = kicker_x;
        mode(2);
        state().flags() |= shootout_state::next_kick;
        const float sign = kicker_x < 0.0f ? 1.0f : -1.0f;
        float step = 0.625f;
        float x = 0.0f;
        for (int frames = 0;; frames++) {
            ASSERT_LT(frames, 100);
            const float d = std::fabs(22.0f * sign - x);
            move();
            // The focus is not snapped to 22. Twenty growing steps sum to 12.5 x (1.05^20 - 1),
            // about 20.67; the 1.33 left is under the next step of 1.66, so the 21st call only
            // clears the pan bit.
            if (d <= step) {
                EXPECT_EQ(state().camera().phase() & us::shootout_camera_move::pan, 0);
                break;
            }
            // Pitch, yaw and focus z are weighted by the distance before the step and so trail x
            // by one frame: on the first frame w is 0 and only x moves.
            const float w = (22.0f - d) / 22.0f;
            x += sign * step;
            step *= 1.05f;
            EXPECT_NEAR(camera().focus_x(), x, 1e-3f);
            EXPECT_NEAR(camera().pitch(), 3.0f + 1.5f * w, 1e-3f);
            EXPECT_NEAR(camera().base_yaw(), 270.0f - sign * 16.0f * w, 1e-3f);
            EXPECT_NEAR(camera().focus_z(), 600.0f - 30.0f * w, 1e-3f);
        }
        // Within one step of the target: the pan stops where it is.
        EXPECT_LE(std::fabs(22.0f * sign - camera().focus_x()), step);
        const float held = camera().focus_x();
        move();
        EXPECT_EQ(camera().focus_x(), held);
    }
}

TEST_F(ShootoutCamera, TheClosingSwingAndDollyEndTheScene) {
    state().flags() = shootout_state::goal_at_plus_z | shootout_state::decided;
    mode(0);
    state().kicker().position(0) = -1.0f;
    // Side 1 kicks; figure 3 of side 0 and figure 1 of side 1 stay in play.
    state().kicking_side() = 1;
    state().side(1).kicker() = 1;
    state().side(0).second_figure() = 3;
    mode(3);
    // Odd places of each order: side 0 has figures 9, 7, 5, 3, 1 there, side 1 figures 1, 3, ...
    const auto model = [](uint32_t s, uint32_t f) { return "release(" + std::to_string(int32_t(MatchState::model(s, f))) + ")"; };
    EXPECT_EQ(take(), (strings{model(0, 9), model(0, 7), model(0, 5), model(0, 1), model(1, 3), model(1, 5), model(1, 7),
                               model(1, 9)}));
    // The target is 270 + 180 and is not wrapped to 90; the remaining arc is then a plain
    // difference.
    EXPECT_EQ(state().camera().target_yaw(), 450.0f);
    float step = 1.0f;
    float fastest = 0.0f;
    int frames = 0;
    while ((state().camera().phase() & us::shootout_camera_move::swing) != 0) {
        const float before = camera().base_yaw();
        const float d = std::fabs(before - 450.0f);
        move();
        ASSERT_LT(++frames, 1000);
        if ((state().camera().phase() & us::shootout_camera_move::swing) == 0) {
            break;
        }
        const float moved = camera().base_yaw() - before;
        EXPECT_NEAR(moved, step, 1e-4f);
        const float w = (180.0f - d) / 180.0f;
        // The new step applies from the next frame. Growth from 1.0 reaches the 2.5 cap about 62
        // degrees in, well before the slow-down at 0.6 of the arc (108 degrees), which is why the
        // fastest step is exactly 2.5.
        step = w < 0.6f ? std::min(step * 1.025f, 2.5f) : std::max(step * 0.975f, 1.0f);
        fastest = std::max(fastest, moved);
        EXPECT_LE(moved, 2.5f);
        if (d < 72.0f) {
            EXPECT_GE(moved, 1.0f);
        }
    }
    EXPECT_EQ(fastest, 2.5f);
    EXPECT_EQ(camera().base_yaw(), 450.0f);
    EXPECT_EQ(camera().focus_z(), 450.0f);
    EXPECT_EQ(camera().distance(), 400.0f);
    EXPECT_EQ(camera().pitch(), 7.0f);
    EXPECT_EQ(take(), strings{"set_base_lod_level(2)"});
    // The dolly: 4 units of focus and 1.2 of distance a frame; the reactions start while the
    // focus lies strictly between 240 and 260.
    std::vector<float> reactions;
    // The log is taken after every frame, which ties each reaction to the focus z of its own
    // frame. From 450 in steps of 4 the focus passes 262, then 258 to 242, then 238, so five
    // frames fall in the range.
    while ((state().flags() & shootout_state::leaving) == 0) {
        move();
        ASSERT_LT(++frames, 2000);
        for (const std::string& line : take()) {
            if (line == "pose_players") {
                reactions.push_back(camera().focus_z());
            } else {
                EXPECT_TRUE((state().flags() & shootout_state::leaving) != 0) << line;
            }
        }
    }
    EXPECT_EQ(reactions, (std::vector<float>{258.0f, 254.0f, 250.0f, 246.0f, 242.0f}));
    // From 450 to -2 is 452 units, or 113 frames of 4, and the distance check uses the same 113.
    EXPECT_EQ(camera().focus_z(), -2.0f);
    EXPECT_NEAR(camera().distance(), 400.0f - 1.2f * 113, 1e-2f);
    EXPECT_EQ(state().timer(), 55);
}

// Starts one step before the end, at focus z 2, without any mode set-up. The goalkeeper's marker
// address is zero, so just the kicker's is freed, before the cue total is read and the fade
// starts.
TEST_F(ShootoutCamera, TheDollyFreesOnlyMarkersThatWereMade) {
    state().flags() = shootout_state::closing_camera;
    state().camera().phase() = us::shootout_camera_move::dolly;
    camera().focus_z() = 2.0f;
    state().keeper().marker_object() = 0u;
    move();
    EXPECT_EQ(take(), (strings{"free(" + std::to_string(int32_t(kicker_marker)) + ")", "get_queued_cue_total",
                               "fade_up(31,11)"}));
}

} // namespace
} // namespace shootout_test
