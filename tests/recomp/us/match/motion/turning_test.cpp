// Angle stepping: each routine's bounded step, its sense of turn and its wrapping, over random
// angles, targets and steps, and the edge rows where the routines part ways.
#include <gtest/gtest.h>

#include <random>

#include "motion_test.hpp"

namespace {

using namespace motion_test;

class Turning : public MotionTest {
protected:
    static constexpr uint32_t angle_at = scratch;

    float stored() const { return f32(angle_at); }
};

bool in_turn(float v) { return v >= 0.0f && v < two_pi_f; }

// Targets reach a turn below 0 and above 2 pi, where the one-step reductions still give the
// true difference.
TEST_F(Turning, StepsNeverExceedTheStepAndTakeATargetWithinIt) {
    std::mt19937 rng(162);
    std::uniform_real_distribution<float> angle(0.0f, two_pi_f), target(-1.0f, two_pi_f + 1.0f), step_size(0.01f, 1.5f);
    bool unwrapped_left_the_turn = false;
    for (int i = 0; i < 4000; i++) {
        const float a = angle(rng), t = target(rng), step = step_size(rng);
        SCOPED_TRACE(testing::Message() << "a " << a << " t " << t << " step " << step);
        const double to_target = turn_between(a, t);
        const bool within = to_target < step - 1e-5;
        const bool beyond = to_target > step + 1e-5;

        const float s = run<float>(fn::step_angle_towards, a, t, step);
        ASSERT_LE(turn_between(a, s), step + 1e-5);
        ASSERT_TRUE(in_turn(s)) << s;
        if (within) {
            ASSERT_LT(turn_between(s, t), 1e-5);
        }

        const float u = run<float>(fn::step_angle_towards_unwrapped, a, t, step);
        ASSERT_LE(turn_between(a, u), step + 1e-5);
        if (within) {
            ASSERT_EQ(u, t);
        }
        unwrapped_left_the_turn |= !in_turn(u);

        // The side rule: the target when within the step, else exactly one step either way,
        // never wrapped; the inward cone: within 80 degrees of the inward direction.
        const us::match_figure f = match.fig(0, 9);
        match.place(0, 9, i % 2 == 0 ? 50.0f : -50.0f, 0.0f);
        put_f32(f.facing().addr(), a);
        run(fn::turn_facing_with_side_rule, MatchState::figure(0, 9), t, step);
        const float facing = f32(f.facing().addr());
        if (within) {
            ASSERT_EQ(facing, t);
        }
        if (beyond) {
            ASSERT_TRUE(facing == a + step || facing == a - step) << facing;
        }
        const float inward = i % 2 == 0 ? 4.712389f : 1.5707964f;
        ASSERT_LE(turn_between(inward, run<float>(fn::limit_heading_to_inward_cone, MatchState::figure(0, 9), t)),
                  1.3962634 + 1e-5);

        put_f32(angle_at, a);
        const uint32_t reached = run(fn::turn_angle_towards, t, step, angle_at);
        ASSERT_LE(turn_between(a, stored()), step + 1e-5);
        ASSERT_TRUE(in_turn(stored())) << stored();
        if (within) {
            ASSERT_EQ(reached, 1u);
            ASSERT_LT(turn_between(stored(), t), 1e-5);
        }
        if (beyond) {
            ASSERT_EQ(reached, 0u);
            // The shorter way round.
            ASSERT_LT(turn_between(stored(), t), to_target);
        }

        // The caller's sense, whichever way is shorter.
        for (uint16_t negative : {uint16_t{0}, uint16_t{1}}) {
            put_f32(angle_at, a);
            const uint32_t done = run(fn::turn_angle_in_direction, t, step, angle_at, negative);
            if (beyond) {
                ASSERT_EQ(done, 0u);
                ASSERT_TRUE(in_turn(stored())) << stored();
                const double moved = std::remainder(static_cast<double>(stored()) - a, 2 * pi);
                ASSERT_NEAR(moved, negative != 0 ? -step : step, 1e-5);
            }
            if (within) {
                // The target as reduced, not wrapped: a negative one stays negative.
                ASSERT_EQ(done, 1u);
                ASSERT_EQ(stored(), t >= two_pi_f ? t - two_pi_f : t);
            }
        }
    }
    // Only the unwrapped step may leave [0, 2 pi).
    EXPECT_TRUE(unwrapped_left_the_turn);
}

TEST_F(Turning, EdgeRows) {
    // A difference of exactly one step: a full step for the wrapped routines (a + s is not the
    // target in single precision), a snap to the target for the unwrapped one.
    const float a = 0.3f, t = 1.9f, s = 1.9f - 0.3f;
    ASSERT_NE(a + s, t);
    EXPECT_EQ(run<float>(fn::step_angle_towards, a, t, s), a + s);
    EXPECT_EQ(run<float>(fn::step_angle_towards_unwrapped, a, t, s), t);
    put_f32(angle_at, a);
    EXPECT_EQ(run(fn::turn_angle_towards, t, s, angle_at), 0u);
    EXPECT_EQ(stored(), a + s);

    // A target of -0.5: turn_angle_towards and the wrapped step aim at 2 pi - 0.5.
    put_f32(angle_at, 6.0f);
    EXPECT_EQ(run(fn::turn_angle_towards, -0.5f, 0.5f, angle_at), 1u);
    EXPECT_EQ(stored(), two_pi_f - 0.5f);
    EXPECT_EQ(run<float>(fn::step_angle_towards, 5.9f, -0.5f, 0.5f), -0.5f + two_pi_f);
    EXPECT_EQ(run<float>(fn::step_angle_towards_unwrapped, 5.9f, -0.5f, 0.5f), -0.5f);

    // With the flag set the turn stays negative though the target lies a small step ahead.
    put_f32(angle_at, 1.0f);
    EXPECT_EQ(run(fn::turn_angle_in_direction, 1.2f, 0.1f, angle_at, uint16_t{1}), 0u);
    EXPECT_EQ(stored(), 1.0f - 0.1f);
    put_f32(angle_at, 0.05f);
    run(fn::turn_angle_in_direction, 1.2f, 0.1f, angle_at, uint16_t{1});
    EXPECT_EQ(stored(), 0.05f - 0.1f + two_pi_f);
}

TEST_F(Turning, FacingWithTheSideRule) {
    struct Case {
        float x, facing, target, step, expected;
    };
    const Case cases[] = {
        // x > 0, outward pi/2: a target within a quarter turn of it is reached the long way.
        {100.0f, 1.77f, 2.07f, 0.1f, 1.77f - 0.1f},
        {100.0f, 1.37f, 1.07f, 0.1f, 1.37f + 0.1f},
        // x <= 0, outward 3 pi/2: the same target is far from outward, so the shorter way.
        {-100.0f, 1.77f, 2.07f, 0.1f, 1.77f + 0.1f},
        {0.0f, 2.37f, 2.07f, 0.1f, 2.37f - 0.1f},
        // Within the step: the target. The facing is never wrapped.
        {100.0f, 1.77f, 1.8f, 0.1f, 1.8f},
        {-100.0f, 0.05f, 6.0f, 0.1f, 0.05f - 0.1f},
        {100.0f, 6.25f, 0.3f, 0.1f, 6.25f + 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " facing " << c.facing << " target " << c.target);
        match.place(0, 4, c.x, 0.0f);
        put_f32(match.fig(0, 4).facing().addr(), c.facing);
        run(fn::turn_facing_with_side_rule, MatchState::figure(0, 4), c.target, c.step);
        EXPECT_EQ(f32(match.fig(0, 4).facing().addr()), c.expected);
    }
}

TEST_F(Turning, FacingTowardsTheBallBearingAndTheInwardCone) {
    const us::match_figure f = match.fig(0, 2);
    // Facing the ball means facing the bearing seen from the ball plus pi; pi/10 a call.
    put_f32(f.ball_bearing().addr(), 0.5f);
    put_f32(f.facing().addr(), 0.5f + pi_f - 1.0f);
    int calls = 1;
    while (run(fn::turn_facing_towards_ball_bearing, MatchState::figure(0, 2)) == 0) {
        ASSERT_LT(++calls, 10);
    }
    EXPECT_EQ(calls, 4); // three steps of pi/10 leave less than one
    EXPECT_EQ(f32(f.facing().addr()), 0.5f + pi_f);

    struct Case {
        float x, heading, expected;
    };
    const float cone = 1.3962634f;
    const Case cases[] = {
        {100.0f, 4.0f, 4.0f},               // within 80 degrees of 3 pi/2
        {100.0f, 1.0f, 4.712389f + cone},   // turned from 3 pi/2 by 80 degrees the shorter way to h
        {-100.0f, 1.0f, 1.0f},              // within 80 degrees of pi/2
        {-100.0f, 4.0f, 1.5707964f + cone}, // wide: the cone's edge
        {0.0f, 0.2f + two_pi_f, 0.2f + two_pi_f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " heading " << c.heading);
        match.place(0, 2, c.x, 0.0f);
        EXPECT_EQ(run<float>(fn::limit_heading_to_inward_cone, MatchState::figure(0, 2), c.heading), c.expected);
    }
}

TEST_F(Turning, ClampToAnIntervalInsideAndOutside) {
    struct Case {
        float a, lo, hi;
        uint32_t flags;
        float middle, expected;
    };
    const Case cases[] = {
        // Keep inside [1, 2], middle their mean.
        {1.2f, 1.0f, 2.0f, 0, -1.0f, 1.2f},
        {0.5f, 1.0f, 2.0f, 0, -1.0f, 1.0f},
        {2.5f, 1.0f, 2.0f, 0, -1.0f, 2.0f},
        {5.0f, 1.0f, 2.0f, 0, -1.0f, 1.0f},
        // A middle given off-centre moves where an angle goes.
        {4.0f, 1.0f, 2.0f, 0, -1.0f, 2.0f},
        {4.0f, 1.0f, 2.0f, 0, 0.5f, 1.0f},
        // Keep outside: just below the middle to lo, at or above it to hi, far away kept.
        {1.4f, 1.0f, 2.0f, 2, -1.0f, 1.0f},
        {1.5f, 1.0f, 2.0f, 2, -1.0f, 2.0f},
        {1.6f, 1.0f, 2.0f, 2, -1.0f, 2.0f},
        {0.5f, 1.0f, 2.0f, 2, -1.0f, 0.5f},
        // Flag 0x1: an interval across 0 (5.5 to 0.5); angles below pi come back reduced.
        {0.2f, 5.5f, 0.5f, 1, -1.0f, 0.2f},
        {1.0f, 5.5f, 0.5f, 1, -1.0f, 0.5f},
        {5.0f, 5.5f, 0.5f, 1, -1.0f, 5.5f},
        {6.0f, 5.5f, 0.5f, 3, -1.0f, 5.5f},
        {0.3f, 5.5f, 0.5f, 3, -1.0f, 0.5f},
        {3.0f, 5.5f, 0.5f, 3, -1.0f, 3.0f},
        // Opposite the middle lies below pi: an angle under it is raised a turn, and kept.
        {0.5f, 3.5f, 4.5f, 2, -1.0f, 0.5f},
        {0.5f, 3.5f, 4.5f, 0, -1.0f, 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a " << c.a << " [" << c.lo << ", " << c.hi << "] flags " << c.flags
                                        << " middle " << c.middle);
        EXPECT_NEAR(run<float>(fn::clamp_angle_to_interval, c.a, c.lo, c.hi, c.flags, c.middle), c.expected, 2e-6);
    }
}

} // namespace
