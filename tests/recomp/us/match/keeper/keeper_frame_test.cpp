// The goalkeeper's shared action routines and simple handlers: the box he moves in, the time-out
// of a held ball, the step where the ball path crosses his line against a search of the side of
// the line each step lies on, the own-team test, the steering against a decomposition of the
// velocity, and the simple handlers frame by frame on scripted model events.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t path_table = us::ram::ball_path_table.addr;

class KeeperFrame : public us_test::HandlerFrames {
protected:
    KeeperFrame() : HandlerFrames(0, 0) {}
    us::match_ball ball() { return match.the_ball(); }
    void step(uint32_t i, float x, float z) {
        put_f32(path_table + 12 * i, x);
        put_f32(path_table + 12 * i + 4, 1.4f);
        put_f32(path_table + 12 * i + 8, z);
    }
};

TEST_F(KeeperFrame, BoxTakesBackOnlyTheAxisThatLeftItMovingOut) {
    // Side 0 attacks +z: the second rectangle {z max, z min, x max, x min}.
    match.write_floats(::us::match::ram::keeper_move_box_plus_z, {-430.0f, -512.0f, 70.0f, -70.0f});
    match.write_floats(::us::match::ram::keeper_move_box_minus_z, {512.0f, 430.0f, 70.0f, -70.0f});
    struct Case {
        const char* name;
        uint32_t side;
        float z, x, vz, vx;
        float want_z, want_x;
    } cases[] = {
        {"inside", 0, -480.0f, 0.0f, 1.0f, 1.0f, -479.0f, 1.0f},
        {"out over z max", 0, -431.0f, 0.0f, 2.0f, 1.0f, -440.0f, 1.0f},
        {"back in over z max", 0, -420.0f, 0.0f, -2.0f, 1.0f, -422.0f, 1.0f},
        {"out under z min", 0, -511.5f, 0.0f, -1.0f, 0.0f, -440.0f, 0.0f},
        {"out over x max", 0, -480.0f, 69.5f, 0.0f, 1.0f, -480.0f, 30.0f},
        {"out under x min", 0, -480.0f, -69.5f, 0.5f, -1.0f, -479.5f, 30.0f},
        {"both axes", 0, -431.0f, 69.5f, 2.0f, 1.0f, -440.0f, 30.0f},
        {"the other end's box", 1, 431.0f, 0.0f, -2.0f, 0.0f, -440.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const us::match_figure k = match.fig(c.side, 0);
        k.pos_z() = c.z;
        k.pos_x() = c.x;
        k.vel_z() = c.vz;
        k.vel_x() = c.vx;
        k.rebuild_z() = -440.0f;
        k.rebuild_x() = 30.0f;
        run(fn::move_keeper_within_box, k.addr());
        EXPECT_FLOAT_EQ(k.pos_z(), c.want_z);
        EXPECT_FLOAT_EQ(k.pos_x(), c.want_x);
    }
}

// Over random steps from in and around the box (the rebuild point inside it), a step never
// leaves the keeper further outside his rectangle than before: measured as the distance to the
// rectangle, per axis and in the plane.
TEST_F(KeeperFrame, AStepNeverTakesTheKeeperFurtherOutOfHisBox) {
    match.write_floats(::us::match::ram::keeper_move_box_plus_z, {-430.0f, -512.0f, 70.0f, -70.0f});
    match.write_floats(::us::match::ram::keeper_move_box_minus_z, {512.0f, 430.0f, 70.0f, -70.0f});
    struct box {
        float z_max, z_min, x_max, x_min;
    };
    const box boxes[2] = {{-430.0f, -512.0f, 70.0f, -70.0f}, {512.0f, 430.0f, 70.0f, -70.0f}};
    const auto outside = [](float v, float lo, float hi) { return std::max({0.0f, v - hi, lo - v}); };
    std::mt19937 rng(152);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (uint32_t side = 0; side < 2; side++) {
        const box b = boxes[side];
        const us::match_figure k = match.fig(side, 0);
        for (int i = 0; i < 4000; i++) {
            const float z = b.z_min - 40.0f + unit(rng) * (b.z_max - b.z_min + 80.0f);
            const float x = b.x_min - 40.0f + unit(rng) * (b.x_max - b.x_min + 80.0f);
            k.pos_z() = z;
            k.pos_x() = x;
            k.vel_z() = (unit(rng) - 0.5f) * 12.0f;
            k.vel_x() = (unit(rng) - 0.5f) * 12.0f;
            k.rebuild_z() = b.z_min + unit(rng) * (b.z_max - b.z_min);
            k.rebuild_x() = b.x_min + unit(rng) * (b.x_max - b.x_min);
            const float dz0 = outside(z, b.z_min, b.z_max), dx0 = outside(x, b.x_min, b.x_max);
            run(fn::move_keeper_within_box, k.addr());
            const float dz1 = outside(k.pos_z(), b.z_min, b.z_max), dx1 = outside(k.pos_x(), b.x_min, b.x_max);
            ASSERT_LE(dz1, dz0) << side << " from (" << z << ", " << x << ")";
            ASSERT_LE(dx1, dx0) << side << " from (" << z << ", " << x << ")";
            ASSERT_LE(std::hypot(dz1, dx1), std::hypot(dz0, dx0));
        }
    }
}

TEST_F(KeeperFrame, HoldTimeOutByPhase) {
    struct Case {
        uint8_t phase;
        uint16_t count_before;
        bool fires;
        uint16_t count_after;
    } cases[] = {
        {10, 0, true, 0},      {12, 5, true, 5},     {15, 5, true, 5},    {0, 0, false, 1},
        {14, 179, false, 180}, {14, 180, true, 181}, {9, 180, true, 181}, {0, 200, true, 201},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.phase} << " " << c.count_before);
        match.phase(c.phase);
        put_u16(us::match::ram::gain_reset_halfword.addr, c.count_before);
        run(fn::check_keeper_hold_timeout, f.addr());
        EXPECT_EQ(take(), c.fires ? Log{"action 36"} : Log{});
        EXPECT_EQ(u16(us::match::ram::gain_reset_halfword.addr), c.count_after);
    }
    // The release button of a human keeper ends the hold at once.
    match.phase(0).human(0, 0, 1);
    put_u16(MatchState::control(1) + 0x66, 0x2);
    put_u16(us::match::ram::gain_reset_halfword.addr, 0);
    run(fn::check_keeper_hold_timeout, f.addr());
    EXPECT_EQ(take(), Log{"action 36"});
    EXPECT_EQ(u16(us::match::ram::gain_reset_halfword.addr), 0);
}

TEST_F(KeeperFrame, CrossingStepIsWherePathStepsChangeSidesOfTheKeepersLine) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> angle(0.0f, 6.2831855f), pos(-60.0f, 60.0f), dir(-3.0f, 3.0f);
    const us::team_record t = match.side(0);
    int crossed = 0, missed = 0;
    for (int trial = 0; trial < 300; trial++) {
        SCOPED_TRACE(trial);
        const float a = angle(rng);
        t.reference_ball_angle() = a;
        f.pos_z() = -480.0f + pos(rng) * 0.3f;
        f.pos_x() = pos(rng) * 0.3f;
        const float x0 = pos(rng), z0 = -400.0f + pos(rng), dx = dir(rng), dz = dir(rng) - 1.0f;
        ball().pos_x() = x0;
        for (uint32_t i = 0; i < 60; i++)
            step(i, x0 + dx * static_cast<float>(i), z0 + dz * static_cast<float>(i));
        // The side of the line through the keeper at angle a + pi/2 that each step lies on, seen
        // along x: the signed distance over the cosine of the line's angle.
        const double line = static_cast<double>(a) + 1.5707963267948966;
        const double c = std::cos(line), s = std::sin(line);
        int32_t want = -1;
        for (uint32_t n = 0; n <= 58; n++) {
            const double pz = z0 + dz * static_cast<float>(n) - f.pos_z();
            const double px = x0 + dx * static_cast<float>(n) - f.pos_x();
            const double side = (px * c - pz * s) / c; // > 0: the step's x beyond the line's x
            if (x0 > 0.0f ? side < 0.0 : side > 0.0) {
                want = static_cast<int32_t>(n);
                break;
            }
        }
        if (std::fabs(c) < 0.01)
            continue; // near the vertical line: a test of its own below
        (want >= 0 ? crossed : missed)++;
        EXPECT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, f.addr()), want);
    }
    EXPECT_GT(crossed, 50);
    EXPECT_GT(missed, 30);
    // The line along z (|cos| <= 0.001): the first of steps 0..30 past the keeper's z towards
    // his own goal (side 0 attacks +z, so below his z).
    t.reference_ball_angle() = 0.0f;
    f.pos_z() = -470.0f;
    for (uint32_t i = 0; i < 60; i++)
        step(i, 0.0f, -400.0f - 3.0f * static_cast<float>(i));
    EXPECT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, f.addr()), 24);
    f.pos_z() = -300.0f;
    EXPECT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, f.addr()), 0);
    f.pos_z() = -500.0f; // beyond step 30: none
    EXPECT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, f.addr()), -1);
    // The step limit where the path leaves the pitch replaces a missing crossing and caps one.
    ball().path_exit_flags() = 0x2;
    ball().path_step() = 17;
    EXPECT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, f.addr()), 17);
    f.pos_z() = -470.0f;
    EXPECT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, f.addr()), 17);
    ball().path_step() = 40;
    EXPECT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, f.addr()), 24);
}

TEST_F(KeeperFrame, BallWithOwnTeam) {
    put_u8(::us::match::ram::kick_type_flags.addr + 5, 0x1); // kick type 5 passes within a team
    struct Case {
        const char* name;
        uint16_t kick_type;
        uint32_t toucher, holder;
        uint32_t expected;
    } cases[] = {
        {"team pass by a team-mate", 5, MatchState::figure(0, 4), 0, 1},
        {"other kick by a team-mate", 6, MatchState::figure(0, 4), 0, 0},
        {"team pass by an opponent", 5, MatchState::figure(1, 4), 0, 0},
        {"own touch", 6, MatchState::figure(0, 0), 0, 1},
        {"own touch of kick type 16", 16, MatchState::figure(0, 0), 0, 0},
        {"own touch of kick type 16, a team-mate holds", 16, MatchState::figure(0, 0), MatchState::figure(0, 3), 1},
        {"an opponent holds", 6, 0, MatchState::figure(1, 3), 0},
        {"a team-mate holds", 6, 0, MatchState::figure(0, 3), 1},
        {"nobody", 6, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ball().kick_type() = c.kick_type;
        ball().last_touch() = c.toucher;
        ball().holder() = c.holder;
        EXPECT_EQ(run<uint32_t>(fn::test_team_command_gate, f.addr()), c.expected);
    }
}

TEST_F(KeeperFrame, SteeringDampsTheRunAlongTheFacingOnly) {
    for (const float heading : {0.3f, 1.7f, 3.0f, 4.4f, 6.0f}) {
        for (const float facing : {0.0f, 1.0f, 2.5f}) {
            SCOPED_TRACE(testing::Message() << heading << " " << facing);
            f.speed() = 2.0f;
            f.heading() = heading;
            f.facing() = facing;
            f.action_params(1) = 0;
            run(fn::steer_keeper_velocity, f.addr());
            const double d = heading - facing;
            const double along = 0.6 * 2.0 * std::cos(d), across = 2.0 * std::sin(d);
            EXPECT_NEAR(f.vel_z(), along * std::cos(facing) - across * std::sin(facing), 5e-3);
            EXPECT_NEAR(f.vel_x(), along * std::sin(facing) + across * std::cos(facing), 5e-3);
        }
    }
    // A countdown in +0xD0 holds the velocity.
    f.vel_z() = 1.25f;
    put_u16(f.addr() + 0xD0, 3);
    run(fn::steer_keeper_velocity, f.addr());
    EXPECT_EQ(f.vel_z(), 1.25f);
}

TEST_F(KeeperFrame, SmallSharedRoutines) {
    // The path step near the keeper, from a first step.
    for (uint32_t i = 0; i < 60; i++)
        step(i, 0.0f, -400.0f - 2.0f * static_cast<float>(i));
    f.pos_z() = -460.0f;
    f.pos_x() = 3.0f;
    EXPECT_EQ(run<int32_t>(fn::find_path_step_near_figure, f.addr(), 0, 5.0f), 29);
    EXPECT_EQ(run<int32_t>(fn::find_path_step_near_figure, f.addr(), 31, 5.0f), 31);
    EXPECT_EQ(run<int32_t>(fn::find_path_step_near_figure, f.addr(), 32, 5.0f), -1);
    EXPECT_EQ(run<int32_t>(fn::find_path_step_near_figure, f.addr(), 60, 500.0f), -1);
    {
        support::FatalThrowScope fatal;
        EXPECT_FATAL(run(fn::find_path_step_near_figure, f.addr(), -1, 5.0f), 1, "find_path_step_near_figure");
    }
    // The side-on animations face the side's angle.
    match.write_floats(::us::match::ram::keeper_side_facing_angles.addr, {1.25f, 4.0f});
    for (const uint32_t animation : {352u, 353u, 356u, 357u, 354u}) {
        f.facing() = 0.5f;
        model().base_animation() = animation;
        run(fn::align_keeper_facing_for_animation, f.addr());
        EXPECT_EQ(f.facing(), animation == 354 ? 0.5f : 1.25f) << animation;
    }
    // The turn against the ball's direction, by pi/3, while the phase is below 3.
    ball().direction() = 1.0f; // turned round: 1 + pi, the short way down from 0
    f.facing() = 0.0f;
    put_u16(f.addr() + 0xCC, 2);
    run(fn::turn_keeper_against_ball_direction, f.addr());
    EXPECT_NEAR(f.facing(), 6.2831855f - 1.0471976f, 1e-5);
    put_u16(f.addr() + 0xCC, 3);
    run(fn::turn_keeper_against_ball_direction, f.addr());
    EXPECT_NEAR(f.facing(), 6.2831855f - 1.0471976f, 1e-5);
    // The hand offset of a record: x negated for a mirrored model.
    constexpr uint32_t record = 0x80710000, out = 0x80710100;
    match.write_floats(record + 0x0C, {6.0f, 0.0f, 8.0f});
    for (const bool mirrored : {false, true}) {
        model().flags() = mirrored ? 0x10u : 0u;
        run(fn::get_keeper_hand_offset_point, f.addr(), record, out);
        // The angle routines answer in 0..2 pi.
        const double a = std::atan2(mirrored ? -6.0 : 6.0, 8.0);
        EXPECT_NEAR(f32(out), a < 0.0 ? a + 2 * M_PI : a, 2e-3);
        EXPECT_NEAR(f32(out + 4), 10.0, 1e-5);
    }
}

class KeeperHandlers : public KeeperFrame {
protected:
    RoutineStub drain = recorder(fn::drain_player_stamina, "drain %u", 0);
};

TEST_F(KeeperHandlers, WaitTurnaroundAndRecover) {
    frame(fn::wait_keeper_animation_end, 4);
    frame(fn::wait_keeper_animation_end, 1);
    EXPECT_EQ(take(), Log{"action 33"});
    // Turnaround: the model mirrored towards the line point only while ball flag 0x10000000.
    put_u16(us::match::ram::keeper_ball_line_z.addr, static_cast<uint16_t>(-400));
    put_u16(us::match::ram::keeper_ball_line_x.addr, 50);
    f.pos_z() = -480.0f;
    f.pos_x() = 0.0f;
    f.facing() = 0.0f;
    for (const uint32_t flags : {0x10000000u, 0u}) {
        f.action_step() = 0;
        model().flags() = 0;
        ball().flags_a() = flags;
        frame(fn::step_keeper_turnaround_action);
        EXPECT_EQ(us::model_bits::mirrored::get(model().flags()), flags != 0);
        frame(fn::step_keeper_turnaround_action, 1);
        EXPECT_EQ(take(), (Log{"anim 626", "action 3"}));
    }
    // Recover: the frame stepped by hand after the first end, 1.0 a frame after a goal.
    for (const uint8_t phase : {uint8_t{0}, uint8_t{10}}) {
        SCOPED_TRACE(int{phase});
        match.phase(phase);
        f.action_step() = 0;
        f.flags_c4() = 0;
        frame(fn::step_keeper_recover_action);
        EXPECT_EQ(f.flags_c4() & 1u, 1u);
        model().flags() = 1;
        model().current_frame() = 80.0f;
        frame(fn::step_keeper_recover_action, 0);
        EXPECT_EQ(f.action_step(), 1);
        frame(fn::step_keeper_recover_action, 1);
        const float rate = phase == 10 ? 1.0f : 2.5f;
        EXPECT_EQ(model().flags() & 1u, 0u);
        EXPECT_FLOAT_EQ(model().current_frame(), 80.0f + rate);
        EXPECT_EQ(take(), Log{"anim 627"});
        int frames = 0;
        while (log.empty() && frames < 20) {
            frame(fn::step_keeper_recover_action, 0);
            frames++;
        }
        EXPECT_EQ(frames, phase == 10 ? 5 : 2); // the frame passes 85
        EXPECT_EQ(take(), Log{"action 3"});
    }
    // Entered at a sub-state of 3 or more: only mirrors towards the crossing step and restarts.
    for (uint32_t i = 0; i < 60; i++)
        step(i, 40.0f, -400.0f);
    ball().pos_x() = 40.0f;
    match.side(0).reference_ball_angle() = 0.0f; // the line along z: step 0 lies past it
    f.pos_z() = -300.0f;
    f.pos_x() = 0.0f;
    f.facing() = 0.0f;
    f.action_step() = 3;
    model().flags() = 0;
    frame(fn::step_keeper_recover_action);
    EXPECT_EQ(f.action_step(), 0);
    EXPECT_EQ(us::model_bits::mirrored::get(model().flags()), false); // step 0 lies at 2.76 rad, left of 0
    f.facing() = 3.5f;
    f.action_step() = 4;
    frame(fn::step_keeper_recover_action);
    EXPECT_EQ(us::model_bits::mirrored::get(model().flags()), true);
    EXPECT_EQ(take(), Log{});
}

TEST_F(KeeperHandlers, RandomIdleEndsInOpenPlayOnTheNextFrame) {
    match.write_words(::us::match::ram::keeper_idle_animation_table.addr, {(700u << 16) | 701u, 702u << 16});
    match.script_draws({2});
    match.phase(4);
    frame(fn::step_keeper_random_idle_action);
    frame(fn::step_keeper_random_idle_action, 5);
    frame(fn::step_keeper_random_idle_action, 1);
    EXPECT_EQ(take(), (Log{"anim 702", "action 3"}));
    match.script_draws({0});
    match.phase(0);
    f.action_step() = 0;
    frame(fn::step_keeper_random_idle_action);
    frame(fn::step_keeper_random_idle_action, 5);
    EXPECT_EQ(take(), (Log{"anim 700", "action 3"}));
    EXPECT_EQ(match.draws_left(), 0u);
}

TEST_F(KeeperHandlers, StepOutAndShortStep) {
    struct Case {
        recomp::fn_addr handler;
        uint8_t phase;
        float turn;
        Log log;
    } cases[] = {
        {fn::step_keeper_step_out_action,
         0,
         0.31415927f,
         {"drain 2148744624", "anim 487", "drain 2148744624", "list 0x802767F0", "drain 2148744624", "list 0x802767F0",
          "drain 2148744624", "list 0x802767F0", "action 33"}},
        {fn::step_keeper_short_step_action,
         0,
         1.0471976f,
         {"drain 2148744624", "anim 630", "drain 2148744624", "list 0x80276850", "drain 2148744624", "list 0x80276850",
          "drain 2148744624", "list 0x80276850", "anim 631", "drain 2148744624", "list 0x80276850", "action 33"}},
        {fn::step_keeper_short_step_action,
         3,
         1.0471976f,
         {"drain 2148744624", "anim 630", "drain 2148744624", "list 0x80276850", "drain 2148744624", "list 0x80276850",
          "drain 2148744624", "list 0x80276850", "anim 632", "drain 2148744624", "list 0x80276850", "action 33"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.log[1] << " " << int{c.phase});
        match.phase(c.phase);
        f.action_step() = 0;
        f.flags_c4() = 0;
        f.facing() = 0.0f;
        f.ball_bearing() = 2.0f; // towards the ball: 2 + pi
        frame(c.handler);
        EXPECT_NE(f.flags_c4() & 0x8000u, 0u);
        EXPECT_FLOAT_EQ(f.speed(), 1.5f);
        EXPECT_NEAR(f.heading(), 2.0f + 3.1415927f, 1e-6);
        const float z = f.pos_z();
        frame(c.handler, 0);
        EXPECT_NEAR(f.facing(), 6.2831855f - c.turn, 1e-5) << "turns towards the heading";
        EXPECT_NEAR(f.pos_z(), z + 1.5f * std::cos(2.0f + 3.1415927f), 1e-4);
        frame(c.handler, 7);
        EXPECT_NEAR(f.speed(), 1.4f, 1e-6);
        frame(c.handler, 1);
        if (c.handler == fn::step_keeper_short_step_action) {
            frame(c.handler, 1);
        }
        EXPECT_EQ(take(), c.log);
    }
    // The speed drop stops at 0.
    f.action_step() = 1;
    f.speed() = 0.05f;
    frame(fn::step_keeper_step_out_action, 7);
    EXPECT_EQ(f.speed(), 0.0f);
}

} // namespace
