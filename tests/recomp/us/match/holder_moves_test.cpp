// The ball holder's pivot turn against a model of its geometry written here, and the held-button
// move's animation, turn and final facing; the neighbours they start or hand over to recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "match_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr double pi = 3.14159265358979323846;

class HolderMoves : public us_test::MatchTest {
protected:
    HolderMoves() {
        match.give_ball(0, 6);
        put_f32(us::match::ram::pivot_distance.addr, 12.0f);   // the pivot's distance ahead
        put_f32(us::match::ram::pivot_ball_reach.addr, 3.0f);  // the ball's reach
        put_f32(us::match::ram::pivot_turn_step.addr, 0.1f);   // the turn step
        put_f32(us::match::ram::pivot_ball_offset.addr, 0.5f); // the ball's angle offset
        put_f64(us::match::ram::pivot_factor_mirrored.addr, 1.5);
        put_f64(us::match::ram::pivot_factor.addr, 2.0);
        put_f64(us::match::ram::held_move_heading_offset.addr, 0.25);
        put_f64(us::match::ram::held_move_heading_offset_mirrored.addr, -0.25);
    }
    us::match_model model() const { return {rdram, f.model(), "test"}; }
    float local(uint32_t offset) const { return f32(f.addr() + offset); }
    std::vector<uint32_t> codes() const { return us_test::second_args(dispatcher); }

    const us::match_figure f = match.fig(0, 6);
    support::RoutineStub animation{fn::set_animation, [](uint8_t* rdram, recomp_context* ctx) {
                                       recomp::store_u16(rdram, static_cast<uint32_t>(ctx->r4) + 0x118, static_cast<uint16_t>(ctx->r5));
                                       recomp::store_u32(rdram, recomp::load_u32(rdram, static_cast<uint32_t>(ctx->r4) + 0x9C) + 0x7C, 0);
                                   }};
    support::RoutineStub past_header{fn::set_animation_past_header};
    support::RoutineStub dispatcher{fn::dispatch_action_setup};
    support::RoutineStub ball_ahead{fn::place_ball_ahead_of_holder};
    support::RoutineStub ball_offset{fn::measure_ball_offset_ahead_of_figure};
    support::FatalThrowScope fatal_throws;
};

TEST_F(HolderMoves, PivotTurnCirclesThePivotAndDrawsTheBallIn) {
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left);
        match.place(0, 6, 10.0f, 20.0f);
        f.facing() = 0.5f;
        f.action_step() = 0;
        put_u32(f.addr() + 0xCC, 0);
        match.the_ball().pos_x() = 11.0f;
        match.the_ball().pos_z() = 21.0f;
        // The figure to turn away from: to the left of the facing, or to the right.
        const float side = left ? -1.2f : 1.2f;
        match.place(1, 4, 10.0f + 30.0f * std::sin(0.5f + side), 20.0f + 30.0f * std::cos(0.5f + side));
        put_u32(f.addr() + 0xD0, MatchState::figure(1, 4));
        run(fn::run_ball_pivot_turn, f.addr());
        EXPECT_EQ(f.animation(), 665);
        const double pz = 20.0 + 12.0 * std::cos(0.5), px = 10.0 + 12.0 * std::sin(0.5);
        EXPECT_NEAR(local(0xD0), pz, 1e-4);
        EXPECT_NEAR(local(0xD4), px, 1e-4);
        EXPECT_EQ(u16(f.addr() + 0xCC), left ? 1 : 0);
        EXPECT_EQ((model().flags() & 0x10) != 0, left);
        EXPECT_EQ(f.action_step(), 1);
        // Each frame: the facing turns, the figure stays on the circle, the ball comes in after frame 18.
        const double step = left ? 0.1 * 1.5 : -(0.1 * 2.0);
        const double offset = left ? 0.5 * 1.5 : -(0.5 * 2.0);
        double facing = 0.5;
        for (const float frame : {0.0f, 10.0f, 18.0f, 30.0f, 48.9f, 49.0f, 60.0f}) {
            SCOPED_TRACE(frame);
            model().current_frame() = frame;
            model().status() = 0;
            run(fn::run_ball_pivot_turn, f.addr());
            if (frame < 49.0f) {
                facing += step;
            }
            EXPECT_NEAR(f.facing(), facing, 1e-4);
            EXPECT_NEAR(std::hypot(f.pos_z() - pz, f.pos_x() - px), 12.0, 1e-3);
            EXPECT_NEAR(f.pos_z(), pz + 12.0 * std::cos(facing + pi), 1e-3);
            EXPECT_EQ(f.rebuild_z(), f.pos_z());
            EXPECT_EQ(f.rebuild_x(), f.pos_x());
            const double tz = f.pos_z() + 3.0 * std::cos(facing + offset), tx = f.pos_x() + 3.0 * std::sin(facing + offset);
            const double share = std::clamp((frame - 18.0) / 31.0, 0.0, 1.0);
            // The angle comes from the game's arc-tangent table, good to about 1/512.
            EXPECT_NEAR(match.the_ball().pos_z(), 21.0 + share * (tz - 21.0), 0.05);
            EXPECT_NEAR(match.the_ball().pos_x(), 11.0 + share * (tx - 11.0), 0.05);
        }
        EXPECT_EQ(match.the_ball().contact_lock(), 3);
    }
    // The animation's end, or its release marker 46 without direct control, plays on (action 5).
    model().status() = 1;
    run(fn::run_ball_pivot_turn, f.addr());
    model().status() = 46;
    f.control_flags() = 0x8;
    run(fn::run_ball_pivot_turn, f.addr());
    f.control_flags() = 0;
    run(fn::run_ball_pivot_turn, f.addr());
    EXPECT_EQ(codes(), (std::vector<uint32_t>{5, 5}));
}

TEST_F(HolderMoves, HeldButtonMoveTurnsAndEnds) {
    for (uint16_t i = 0; i < 22; i++) {
        put_u16(us::match::ram::held_move_animation_table.addr + 2 * i, static_cast<uint16_t>(600 + i));
    }
    struct Case {
        int16_t index;
        uint16_t half_turn;
        bool mirrored;
        double facing, final_facing;
    };
    // Facing 1.0, turn +0xD4 of 0.5; from index 10 the heading and the final facing take the
    // offset by the mirror flag.
    const Case cases[] = {{3, 0, false, 1.5, 1.5}, {9, 1, false, 1.5 + pi, 1.5 + pi}, {10, 0, false, 1.5, 1.75},
                          {21, 0, true, 1.5, 1.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        f.facing() = 1.0f;
        f.heading() = 0.0f;
        f.action_step() = 0;
        put_u16(f.addr() + 0xCC, static_cast<uint16_t>(c.index));
        put_u16(f.addr() + 0xCE, c.half_turn);
        put_f32(f.addr() + 0xD4, 0.5f);
        model().flags() = c.mirrored ? 0x10 : 0;
        run(fn::run_held_button_move_step, f.addr());
        EXPECT_EQ(f.animation(), 600 + c.index);
        EXPECT_NEAR(f.facing(), c.facing, 1e-5);
        EXPECT_NEAR(local(0xD0), c.final_facing, 1e-5);
        if (c.index >= 10) {
            EXPECT_NEAR(f.heading(), c.final_facing, 1e-5);
            EXPECT_NEAR(recomp::abi::from_bits<float>(ball_offset.calls().back().arg(1)), c.final_facing, 1e-5);
        }
        EXPECT_EQ(f.action_step(), 1);
    }
    // Running: the ball ahead along the heading; the end takes the final facing and plays on.
    f.control_flags() = 0x1 | 0x8;
    model().status() = 16;
    run(fn::run_held_button_move_step, f.addr());
    EXPECT_TRUE(dispatcher.calls().empty());
    model().status() = 1;
    f.facing() = 0.0f;
    run(fn::run_held_button_move_step, f.addr());
    EXPECT_EQ(codes(), std::vector<uint32_t>{5});
    EXPECT_NEAR(f.facing(), 1.25, 1e-5);
    EXPECT_EQ(u16(match.side(0).addr() + 0xF38), 20);
    // An index past the 22 of the table is bad data.
    f.action_step() = 0;
    put_u16(f.addr() + 0xCC, 22);
    EXPECT_FATAL(run(fn::run_held_button_move_step, f.addr()), 1, "run_held_button_move_step");
}

TEST_F(HolderMoves, SlowingToAStop) {
    support::RoutineStub velocity{fn::set_velocity_from_heading};
    for (const auto& [speed, expected] : {std::pair{1.0f, 0.95f}, std::pair{0.03f, 0.0f}, std::pair{0.0f, 0.0f}, std::pair{-0.03f, 0.0f}}) {
        f.speed() = speed;
        f.heading() = 2.0f;
        run(fn::slow_figure_to_stop, f.addr());
        const auto [g, v, h] = velocity.calls().back().args<uint32_t, float, float>();
        EXPECT_FLOAT_EQ(v, expected) << speed;
        EXPECT_EQ(h, 2.0f);
    }
}

} // namespace
