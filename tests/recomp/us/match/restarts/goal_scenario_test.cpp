// Shots at the goal from a grid of angles and elevations with the ball step live, the goal-frame
// test after each step as the match logic step runs them: no ball ends a frame inside a post's
// disc, a ball that entered the mouth stays within one frame's travel of the back net, and the
// goal flag is raised exactly for a step that crossed the line between the posts under the bar.
#include <cmath>

#include "../ball/ball_test.hpp"
#include "restarts_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using ball_test::ball;
using ball_test::BallTest;
using ball_test::bounce_counter;
using restarts_test::MatchState;
namespace fn = us_test::fn;

class GoalScenario : public BallTest {
protected:
    GoalScenario() {
        const float plus[9] = {509.0f, -37.5f, 509.0f, 37.5f, 509.0f, 26.0f, 509.0f, 530.0f, 509.0f};
        for (uint32_t i = 0; i < 9; i++) {
            put_f32(0x802D19D0 + 4 * i, plus[i]);
        }
        put_f64(us::match::ram::goal_frame_slope_limit.addr, 0.001);
        put_f64(us::match::ram::net_roof_bounce.addr, -0.5);
        put_f32(us::match::ram::net_drop_rebound.addr, 0.2f);
    }
    support::RoutineStub plain{fn::request_sound};
    support::RoutineStub queue{fn::request_sound_panned};
    support::RoutineStub rumble{fn::rumble_player_controller};
    support::RoutineStub bar_cue{fn::start_flight_event_b};
    support::RoutineStub post_cue{fn::start_flight_event_a};
};

TEST_F(GoalScenario, ShotsNeverEndInsideAPostAndGoalsAreExactlyTheMouthCrossings) {
    const uint32_t shooter = MatchState::figure(0, 9);
    int goals = 0, posts = 0, wide = 0;
    for (float aim_x = -46.0f; aim_x <= 46.0f; aim_x += 2.3f) {
        for (float elevation : {0.05f, 0.12f, 0.2f}) {
            SCOPED_TRACE(testing::Message() << "aim " << aim_x << " elevation " << elevation);
            free_ball_at(aim_x * 0.3f, 440.0f);
            for (uint32_t a : {us::match::ram::frame_pause.addr, 0x802DBD98u}) {
                put_u16(a, 0);
            }
            put_u16(us::match::ram::play_state.addr, 0);
            put_u8(us::match::ram::back_net_latch.addr, 0);
            put_u16(bounce_counter, 0);
            put_u32(ball + ball_test::off::flags_a, 0);
            put_u32(ball + ball_test::off::flags_b, 0x8000000);
            put_u32(ball + ball_test::off::last_toucher, shooter);
            put_u16(ball + ball_test::off::kick_type, 0);
            put_u16(ball + 0xB2, 0);
            const float dir = run<float>(fn::atan2_by_table, aim_x - aim_x * 0.3f, 509.0f - 440.0f);
            run(fn::launch_ball_speed_elevation, 6.0f, dir, elevation);
            put_u16(ball + ball_test::off::state, 2);
            put_u16(ball + ball_test::off::since_kick, 31); // no after-touch
            bool crossed_mouth = false;
            float longest_step = 0.0f;
            for (int frame = 0; frame < 60; frame++) {
                run(fn::step_match_ball_frame);
                run(fn::update_ball_against_goal_frame);
                // The step as it ends: a post contact cuts it at the post.
                const float px = f32(ball + 0x44), py = f32(ball + 0x48), pz = f32(ball + 0x4C);
                const float ex = f32(ball + 0x00), ey = f32(ball + 0x04), ez = f32(ball + 0x08);
                longest_step = std::max(longest_step, static_cast<float>(std::hypot(ex - px, ez - pz)));
                if ((pz - 509.0f) * (ez - 509.0f) <= 0.0f && ez != pz) {
                    const double t = (509.0 - pz) / (double{ez} - pz);
                    const double cx = px + t * (ex - px), cy = py + t * (ey - py);
                    crossed_mouth = crossed_mouth || (std::fabs(cx) <= 37.5 && cy <= 26.0);
                }
                if (ey <= 26.0f) {
                    for (float post : {-37.5f, 37.5f}) {
                        ASSERT_GE(std::hypot(ez - 509.0, ex - post), 2.0 - 2e-3) << "frame " << frame;
                    }
                }
                // The flag follows the crossings seen so far (open play, nothing forbids a goal).
                ASSERT_EQ((u32(ball + 0x60) & 0x8) != 0, crossed_mouth) << "frame " << frame;
            }
            if (crossed_mouth) {
                goals++;
                const float y = f32(ball + 0x04), z = f32(ball + 0x08);
                EXPECT_LE(z, (1712.75f - y) / 3.25f + longest_step);
            } else if ((u32(ball + 0x60) & 0x30) != 0) {
                posts++;
            } else {
                wide++;
            }
        }
    }
    EXPECT_GT(goals, 0);
    EXPECT_GT(posts, 0);
    EXPECT_GT(wide, 0);
}

} // namespace
