// The goal-frame geometry against double-precision models written here, and the per-frame test
// as a table of scenarios: the bar and its pause, each post once per play, the goal line with
// and without the bits that forbid a goal, the nets, the frame modes and the pause counter.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "restarts_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace restarts_test;
constexpr uint32_t out = 0x80701000;
constexpr double pi = 3.14159265358979323846;

class GoalFrame : public us_test::MatchTest {
protected:
    GoalFrame() {
        const float plus[9] = {509.0f, -37.5f, 509.0f, 37.5f, 509.0f, 26.0f, 509.0f, 530.0f, 509.0f};
        for (uint32_t i = 0; i < 9; i++) {
            put_f32(0x802D19D0 + 4 * i, plus[i]);
            put_f32(0x802D19F4 + 4 * i, i == 1 || i == 3 || i == 5 ? plus[i] : -plus[i]);
        }
        put_f32(0x802D19F4 + 0x1C, -509.0f);
        put_f32(0x802D19F4 + 0x20, -530.0f);
        put_f64(us::match::ram::goal_frame_slope_limit.addr, 0.001);
        put_f64(us::match::ram::net_roof_bounce.addr, -0.5);
        match.phase(0);
    }
    void step(float px, float py, float pz, float x, float y, float z) {
        const float v[6] = {x, y, z, px, py, pz};
        for (uint32_t i = 0; i < 3; i++) {
            put_f32(ball + 4 * i, v[i]);
            put_f32(ball + 0x44 + 4 * i, v[3 + i]);
        }
        put_f32(ball + 0x14, x - px);
        put_f32(ball + 0x18, y - py);
        put_f32(ball + 0x1C, z - pz);
        put_f32(ball + 0x10, std::sqrt((x - px) * (x - px) + (z - pz) * (z - pz)));
    }
    float o(uint32_t i) const { return f32(out + 4 * i); }
};

TEST_F(GoalFrame, StepAcrossAPlane) {
    struct Case {
        float p, ca, cb, cc, sa, sb, sc;
        uint32_t crossed;
    };
    const Case cases[] = {{509.0f, 511.0f, 10.0f, 4.0f, 507.0f, 6.0f, 2.0f, 1}, {509.0f, 509.0f, 10.0f, 4.0f, 507.0f, 6.0f, 2.0f, 1},
                          {509.0f, 508.0f, 10.0f, 4.0f, 507.0f, 6.0f, 2.0f, 0}, {509.0f, 509.0f, 10.0f, 4.0f, 509.0f, 6.0f, 2.0f, 0},
                          {-509.0f, -512.0f, 1.0f, 1.0f, -500.0f, 5.0f, 9.0f, 1}};
    for (const Case& c : cases) {
        put_f32(out, -1.0f);
        EXPECT_EQ(run(fn::intersect_step_with_plane, c.p, c.ca, c.cb, c.cc, c.sa, c.sb, c.sc, out), c.crossed);
        if (c.crossed) {
            const double t = (double{c.p} - c.sa) / (double{c.ca} - c.sa);
            EXPECT_NEAR(o(0), c.sb + t * (c.cb - c.sb), 1e-4);
            EXPECT_NEAR(o(1), c.sc + t * (c.cc - c.sc), 1e-4);
        } else {
            EXPECT_EQ(o(0), -1.0f);
        }
    }
}

TEST_F(GoalFrame, ReflectionMirrorsTheReversedHeadingAboutTheNormal) {
    for (double n : {0.0, 0.7, 2.0, -2.5}) {
        for (double h : {0.1, 1.5, 3.0, 4.4}) {
            const float z2 = static_cast<float>(std::cos(n) * 2.0), x2 = static_cast<float>(std::sin(n) * 2.0);
            const float got = run<float>(fn::reflect_direction_about_normal, 0.0f, 0.0f, z2, x2, static_cast<float>(h));
            const double want = 2 * n - (h + pi);
            EXPECT_NEAR(std::remainder(got - want, 2 * pi), 0.0, 2e-3) << n << " " << h;
        }
    }
}

// Contact of a segment with the disc of radius 2, in double: the crossing nearest the start.
struct Disc {
    bool hit;
    double a, b;
};
Disc model_disc(double k1, double k2, double s1, double s2, double e1, double e2) {
    const double d1 = e1 - s1, d2 = e2 - s2;
    const double fa = d1 * d1 + d2 * d2, fb = 2 * (d1 * (s1 - k1) + d2 * (s2 - k2));
    const double fc = (s1 - k1) * (s1 - k1) + (s2 - k2) * (s2 - k2) - 4.0;
    const double disc = fb * fb - 4 * fa * fc;
    if (disc < 0) {
        return {false, 0, 0};
    }
    const double t = (-fb - std::sqrt(disc)) / (2 * fa);
    return {t >= 0 && t <= 1, s1 + t * d1, s2 + t * d2};
}

TEST_F(GoalFrame, SegmentAgainstAPostDisc) {
    struct Case {
        float k1, k2, s1, s2, e1, e2;
    };
    const Case cases[] = {
        {509.0f, 37.5f, 500.0f, 30.0f, 515.0f, 40.0f}, // crossing
        {509.0f, 37.5f, 500.0f, 43.0f, 515.0f, 38.0f},
        {509.0f, 37.5f, 515.0f, 36.0f, 500.0f, 37.0f}, // from behind
        {509.0f, 37.5f, 500.0f, 30.0f, 505.0f, 30.0f}, // short of it
        {509.0f, 37.5f, 500.0f, 45.0f, 515.0f, 45.0f}, // passes wide
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s1 << "," << c.s2 << " -> " << c.e1 << "," << c.e2);
        const Disc m = model_disc(c.k1, c.k2, c.s1, c.s2, c.e1, c.e2);
        EXPECT_EQ(run(fn::intersect_segment_with_post, c.k1, c.k2, c.s1, c.s2, c.e1, c.e2, out), m.hit ? 1u : 0u);
        if (m.hit) {
            EXPECT_NEAR(o(0), m.a, 2e-3);
            EXPECT_NEAR(o(1), m.b, 2e-3);
        }
        EXPECT_EQ(o(2), run<float>(fn::atan2_by_table, c.e2 - c.s2, c.e1 - c.s1));
    }
    // Along the second axis only (d1 = 0): the crossing at the first coordinate of the end.
    EXPECT_EQ(run(fn::intersect_segment_with_post, 509.0f, 37.5f, 510.0f, 30.0f, 510.0f, 40.0f, out), 1u);
    EXPECT_NEAR(o(0), 510.0, 1e-5);
    EXPECT_NEAR(o(1), 37.5 - std::sqrt(3.0), 1e-4);
    EXPECT_EQ(run(fn::intersect_segment_with_post, 509.0f, 37.5f, 511.5f, 30.0f, 511.5f, 40.0f, out), 0u);
    // Tangent: touching the rim at one point.
    EXPECT_EQ(run(fn::intersect_segment_with_post, 509.0f, 37.5f, 500.0f, 39.5f, 515.0f, 39.5f, out), 1u);
    EXPECT_NEAR(o(0), 509.0, 1e-2);
    EXPECT_NEAR(o(1), 39.5, 1e-3);
    // Standing still inside: pushed out to the rim.
    EXPECT_EQ(run(fn::intersect_segment_with_post, 509.0f, 37.5f, 510.0f, 38.0f, 510.0f, 38.0f, out), 1u);
    EXPECT_NEAR(std::hypot(o(0) - 509.0, o(1) - 37.5), 2.0, 1e-4);
    EXPECT_NEAR(std::atan2(o(1) - 37.5, o(0) - 509.0), std::atan2(0.5, 1.0), 2e-3);
    EXPECT_EQ(run(fn::intersect_segment_with_post, 509.0f, 37.5f, 512.0f, 38.0f, 512.0f, 38.0f, out), 0u);
}

TEST_F(GoalFrame, NetSlopesRoofAndBackNetPlane) {
    // Side net x = 37.5: behind the line and in front of the back-net slope.
    struct Side {
        float px, pz, py, x, z, y;
        uint32_t hit;
    };
    const Side sides[] = {{36.0f, 515.0f, 10.0f, 39.0f, 515.0f, 10.0f, 1},
                          {36.0f, 520.0f, 27.0f, 39.0f, 520.0f, 27.0f, 0},  // over the bar height
                          {36.0f, 527.0f, 20.0f, 39.0f, 527.0f, 20.0f, 0},  // behind the back net (520.8 at 20)
                          {36.0f, 520.0f, 20.0f, 39.0f, 520.0f, 20.0f, 1},
                          {39.0f, 508.0f, 10.0f, 36.0f, 508.0f, 10.0f, 1}}; // back in through the mouth's edge
    for (const Side& c : sides) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z << ", " << c.y);
        step(c.px, c.py, c.pz, c.x, c.y, c.z);
        EXPECT_EQ(run(fn::check_side_net_crossing, 37.5f, out), c.hit);
    }
    EXPECT_NEAR((1712.75 - 20.0) / 3.25, 520.846, 1e-3);
    // Roof: from above inside the box; beside it none.
    step(0.0f, 27.0f, 515.0f, 0.0f, 25.0f, 515.0f);
    EXPECT_EQ(run(fn::check_net_roof_crossing, 0x802D19D0u), 1u);
    step(39.0f, 27.0f, 515.0f, 39.0f, 25.0f, 515.0f);
    EXPECT_EQ(run(fn::check_net_roof_crossing, 0x802D19D0u), 0u);
    step(0.0f, 27.0f, 531.0f, 0.0f, 25.0f, 531.0f);
    EXPECT_EQ(run(fn::check_net_roof_crossing, 0x802D19D0u), 0u);
    // Back net: the contact lies on y = 1712.75 - 3.25 z, at either end.
    put_u16(us::match::ram::play_state.addr, 0x1000);
    for (float sign : {1.0f, -1.0f}) {
        step(5.0f, 10.0f, sign * 515.0f, 8.0f, 12.0f, sign * 530.0f);
        ASSERT_EQ(run(fn::check_back_net_hit, out), 1u);
        EXPECT_NEAR(o(1), 1712.75 - 3.25 * std::fabs(o(2)), 1e-2);
        EXPECT_GT(o(2) * sign, 515.0f);
        EXPECT_NEAR(o(0), 5.0 + 3.0 * (std::fabs(o(2)) - 515.0) / 15.0, 1e-3);
    }
    step(5.0f, 10.0f, 515.0f, 8.0f, 12.0f, 518.0f);
    EXPECT_EQ(run(fn::check_back_net_hit, out), 0u) << "not yet at the net";
    put_u16(us::match::ram::play_state.addr, 0);
    step(5.0f, 10.0f, 515.0f, 8.0f, 12.0f, 530.0f);
    EXPECT_EQ(run(fn::check_back_net_hit, out), 0u) << "only after the mouth was crossed";
}

class GoalFrameStep : public GoalFrame {
protected:
    GoalFrameStep() {
        for (auto f : {fn::start_flight_event_b, fn::start_flight_event_a, fn::knock_ball_from_holder, fn::predict_ball_landing,
                       us::match::s24::fn::reduce_ball_spin, fn::restart_practice_after_frame_hit, fn::run_practice_drill_check,
                       fn::stop_ball_in_net, fn::drop_ball_from_net, us::match::s24::fn::play_side_net_effects, fn::handle_side_net_hit,
                       fn::is_marked_kick_in_own_half, fn::is_ball_in_toucher_attacking_half}) {
            stubs.push_back(std::make_unique<support::RoutineStub>(f));
        }
        put_f32(ball + 0x30, 0.01666666f);
    }
    std::vector<std::unique_ptr<support::RoutineStub>> stubs;
    support::RoutineStub hits{fn::play_frame_hit_effects};
    support::RoutineStub speed{fn::get_ball_speed, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 5.0f); }};
};

TEST_F(GoalFrameStep, BarPostsAndGoalLine) {
    // Under the bar between the posts: the goal flag, unless a bit of 0x1000600 forbids it.
    for (uint32_t flags : {0u, 0x200u, 0x1000000u}) {
        put_u32(ball + 0x60, 0);
        put_u16(us::match::ram::play_state.addr, 0);
        put_u32(us::match::ram::match_state_flags.addr, flags);
        step(0.0f, 10.0f, 507.0f, 0.0f, 10.0f, 511.0f);
        run(fn::update_ball_against_goal_frame);
        EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x1000, 0x1000);
        EXPECT_EQ(u32(ball + 0x60) & 0x8, flags == 0 ? 0x8u : 0u) << flags;
    }
    put_u32(us::match::ram::match_state_flags.addr, 0);
    // |z| up to 504 is never tested.
    put_u32(ball + 0x60, 0);
    step(37.5f, 10.0f, 500.0f, 37.5f, 10.0f, 504.0f);
    put_f32(ball + 0x4C, 507.0f);
    put_f32(ball + 0x08, 504.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u32(ball + 0x60), 0u);
    // A post: struck once per play; both posts in one frame.
    put_u8(us::match::ram::struck_parts.addr, 0);
    step(30.0f, 5.0f, 505.0f, 40.0f, 5.0f, 512.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u32(ball + 0x60) & 0x400030, 0x400020u);
    EXPECT_EQ(u8(us::match::ram::struck_parts.addr), 2);
    EXPECT_EQ(hits.call_count(), 1u);
    step(30.0f, 5.0f, 505.0f, 40.0f, 5.0f, 512.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(hits.call_count(), 1u) << "the second post is struck once per play";
    put_u32(ball + 0x60, 0);
    put_u8(us::match::ram::struck_parts.addr, 0);
    // Along the line from +x to -x: the first post's contact leaves a step that still meets the second.
    step(40.0f, 5.0f, 509.0f, -40.0f, 5.0f, 509.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u8(us::match::ram::struck_parts.addr), 3);
    // Frame mode 2 leaves the posts alone; mode 1 everything.
    for (uint8_t mode : {2, 1}) {
        put_u32(ball + 0x60, 0);
        put_u16(us::match::ram::play_state.addr, 0);
        put_u8(us::match::ram::frame_mode.addr, mode);
        step(30.0f, 5.0f, 505.0f, 40.0f, 5.0f, 512.0f);
        run(fn::update_ball_against_goal_frame);
        EXPECT_EQ(u32(ball + 0x60) & 0x30, 0u);
        EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x1000, mode == 2 ? 0x1000 : 0) << int{mode};
    }
    put_u8(us::match::ram::frame_mode.addr, 0);
    // The bar at x = 37.5 is tested; then five frames without a bar test.
    put_u32(ball + 0x60, 0x30);
    step(37.5f, 24.0f, 506.0f, 37.5f, 27.0f, 512.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u32(ball + 0x60) & 0x400040, 0x400040u);
    EXPECT_EQ(u16(0x802DBD98), 5);
    EXPECT_EQ(u8(us::match::ram::struck_parts.addr) & 4, 4);
    for (int i = 4; i >= 0; i--) {
        put_u32(ball + 0x60, 0x30);
        step(0.0f, 24.0f, 506.0f, 0.0f, 27.0f, 512.0f);
        run(fn::update_ball_against_goal_frame);
        EXPECT_EQ(u32(ball + 0x60) & 0x40, 0u);
        EXPECT_EQ(u16(0x802DBD98), i);
    }
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u32(ball + 0x60) & 0x40, 0x40u);
    // The pause counter skips whole frames.
    put_u16(us::match::ram::frame_pause.addr, 2);
    put_u16(us::match::ram::play_state.addr, 0);
    step(0.0f, 10.0f, 507.0f, 0.0f, 10.0f, 511.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u16(us::match::ram::frame_pause.addr), 1);
    EXPECT_EQ(u16(us::match::ram::play_state.addr), 0);
}

TEST_F(GoalFrameStep, RoofFromAboveAndBelowAndTheBackNetLatch) {
    support::RoutineStub launch{fn::launch_ball_horizontal_vertical};
    // From above, falling: a roof bounce (state 5) once.
    put_u16(us::match::ram::play_state.addr, 0);
    put_u32(ball + 0x60, 1);
    step(0.0f, 27.0f, 515.0f, 0.0f, 25.0f, 516.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u16(ball + 0xB4), 5);
    EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x10, 0x10);
    EXPECT_EQ(u32(ball + 0x60) & 1, 0u);
    ASSERT_EQ(launch.call_count(), 1u);
    const auto [h, v, dir] = launch.calls()[0].args<float, float, float>();
    EXPECT_EQ(h, 0.5f * f32(ball + 0x10));
    EXPECT_EQ(v, -0.5f * -2.0f);
    // Rising from below inside the goal: held under the roof at 25.
    put_u16(us::match::ram::play_state.addr, 0x1000);
    step(0.0f, 25.0f, 515.0f, 0.0f, 27.0f, 516.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(f32(ball + 0x04), 25.0f);
    EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x80, 0x80);
    // The back net: first contact latches.
    put_u16(us::match::ram::play_state.addr, 0x1000);
    put_u8(us::match::ram::back_net_latch.addr, 0);
    step(5.0f, 20.0f, 515.0f, 5.0f, 20.0f, 525.0f);
    run(fn::update_ball_against_goal_frame);
    EXPECT_EQ(u8(us::match::ram::back_net_latch.addr), 1);
    EXPECT_NEAR(f32(ball + 0x08), (1712.75 - 20.0) / 3.25, 1e-2) << "above 18: put on the net";
    EXPECT_EQ(u16(us::match::ram::play_state.addr) & 0x100, 0x100);
}

} // namespace
