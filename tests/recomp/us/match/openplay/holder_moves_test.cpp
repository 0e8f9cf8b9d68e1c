// The ball holder's moves: the point placement inside the playing rectangle, the escape
// directions by flag, the away plans and the set piece's spin, and each move number turned into
// its saved plan.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>

#include "holder_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace openplay_test;

constexpr uint32_t plan_rect = ::us::match::ram::plan_point_rect;
constexpr uint32_t escape_offsets = ::us::match::ram::escape_offsets.addr;
constexpr uint32_t kick_direction = us::match::ram::kick_direction.addr;

class HolderMovePlans : public HolderTest {
protected:
    HolderMovePlans() {
        match.write_floats(plan_rect, {500.0f, -500.0f, 340.0f, -340.0f});
        on(fn::get_preferred_side, "side", side);
        on(fn::is_beyond_side_limits, "beyond", beyond);
        // A random float: the range times the next scripted fraction (a half without a script).
        stubs.emplace_back(fn::get_random_float, [this](uint8_t*, recomp_context* ctx) {
            calls.note("random float");
            const float k = fractions.empty() ? 0.5f : fractions.front();
            if (!fractions.empty()) {
                fractions.pop_front();
            }
            ctx->f0.fl = ctx->f12.fl * k;
        });
    }
    us::plan_record saved() const { return plan(0).saved_plan(); }

    std::deque<float> fractions;
    uint32_t side = 0, beyond = 0;
};

TEST_F(HolderMovePlans, APlanPointStaysInsideThePlayingRectangle) {
    struct Row {
        const char* name;
        float x, z, d, a;
        int16_t point_z, point_x;
        uint16_t count;
        float angle; // NAN: the direction placed
    };
    const float pi_f = pi;
    const Row rows[] = {
        {"inside", 0.0f, 0.0f, 40.0f, 0.5f, 35, 19, 0, NAN},
        // z crosses 500: z on the bound, x the root of 40^2 - 20^2 signed like sin a.
        {"past the z bound", 0.0f, 480.0f, 40.0f, 0.5f, 500, 34, 6, std::atan2(34.0f, 20.0f)},
        {"past the lower z bound", 0.0f, -480.0f, 40.0f, pi_f + 0.5f, -500, -34, 6, std::atan2(-34.0f, -20.0f)},
        // x crosses 340: x on the bound, z the root of 40^2 - 10^2 signed like cos a.
        {"past the x bound", 330.0f, 0.0f, 40.0f, 1.2f, 38, 340, 6, std::atan2(10.0f, 38.0f)},
        // Both crossed: z takes its bound, x stays outside, the point goes behind the figure.
        {"past both", 330.0f, 480.0f, 40.0f, 0.8f, 452, 301, 0, 0.8f + pi_f},
        // A figure beyond d from the bound: no root of a negative number, x stays the figure's.
        {"a figure far outside", 0.0f, 600.0f, 40.0f, 0.3f, 500, 0, 6, pi_f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        match.place(0, 9, row.x, row.z);
        const us::plan_record rec = saved();
        rec.count() = 9;
        rec.flags() = 1u;
        run(fn::place_plan_target, f().addr(), rec.addr(), row.d, row.a);
        EXPECT_EQ(rec.point_z(), row.point_z);
        EXPECT_EQ(rec.point_x(), row.point_x);
        EXPECT_EQ(rec.count(), row.count);
        EXPECT_EQ(rec.flags(), 0u);
        const float expected = std::isnan(row.angle) ? wrap_rule(row.a) : row.angle;
        EXPECT_NEAR(std::remainder(rec.angle() - expected, 2 * pi_f), 0.0f, 5e-3f); // the angle table's precision
    }
}

TEST_F(HolderMovePlans, EscapeDirectionsByFlag) {
    for (uint32_t i = 0; i < 11; i++) {
        put_f64(escape_offsets + 8 * i, 0.01 * (i + 1));
    }
    const us::match_figure c = fig(1, 4);
    c.ball_bearing() = 3.0f;
    f().target_angle() = 1.0f;
    struct Row {
        uint32_t flags;
        float gap;
        float expected;
    };
    const float h = 3.0f, b = 1.0f;
    const Row rows[] = {
        {0x8, 0.1f, h - 0.01f - 0.17453292f},         {0x8, -0.1f, h + 0.02f + 0.17453292f},
        {0x10, 0.1f, h - 0.03f - 1.1780972f},          {0x2, -0.1f, h + 0.04f + 1.1780972f},
        {0x2000, 0.1f, h - 0.05f - 0.7853982f},        {0x1000, -0.1f, h + 0.08f + 0.17453292f},
        {0x1008, 0.1f, h - 0.01f - 0.17453292f},       // 0x8 comes first
        {0, 0.2f, b - 0.1308997f},                     {0, -0.2f, b + 0.1308997f},
        {0, 0.05f, h - 0.11f - 0.17453292f},           {0, -0.05f, h + 0.10f + 0.17453292f},
        {0, 0.0f, h + 0.10f + 0.17453292f},            // a gap of 0 is not positive
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.flags << " " << row.gap);
        calls.take();
        EXPECT_NEAR(run<float>(fn::choose_escape_angle, f().addr(), c.addr(), row.gap, row.flags), wrap_rule(row.expected),
                    1e-5f);
        EXPECT_EQ(calls.take(), Log{"random float"});
    }
}

TEST_F(HolderMovePlans, TheAwayPlans) {
    put_f32(us::match::ram::away_plan_speed.addr, 1.7f);
    put_u32(us::match::ram::away_plan_frames.addr, 0x10021); // the low halfword, 33
    put_u32(us::match::ram::hold_away_plan_frames.addr, 44);
    const us::match_figure other = fig(1, 3), second = fig(1, 4);
    match.place(1, 3, 0.0f, 20.0f);
    f().speed_limit() = 2.0f;
    run(fn::set_away_plan_from_figure, f().addr(), other.addr());
    EXPECT_EQ(saved().code(), 62);
    EXPECT_EQ(saved().flags(), 0u);
    EXPECT_EQ(saved().speed_factor(), 1.7f);
    EXPECT_EQ(f().speed_limit(), 1.7f);
    EXPECT_EQ(saved().point_z(), -40); // 40 away from the figure it turns from
    EXPECT_EQ(saved().point_x(), 0);
    EXPECT_EQ(saved().count(), 33);
    EXPECT_EQ(u32(::us::match::ram::away_figure.addr), other.addr());
    EXPECT_EQ(plan(0).plan_flags() & 0x4000000u, 0u);
    // Code 61 from the middle of two figures: 50 away, ending when the figure faces its angle.
    match.place(1, 3, 10.0f, 20.0f);
    match.place(1, 4, -10.0f, 40.0f);
    f().speed_limit() = 2.0f;
    run(fn::set_away_plan_61_from_midpoint, f().addr(), other.addr(), second.addr());
    EXPECT_EQ(saved().code(), 61);
    EXPECT_EQ(saved().flags(), 1u);
    EXPECT_EQ(saved().speed_factor(), 2.28f);
    EXPECT_EQ(f().speed_limit(), 2.0f);
    EXPECT_EQ(saved().point_z(), -50);
    EXPECT_EQ(saved().count(), 44);
    EXPECT_EQ(plan(0).plan_flags() & 0x4000000u, 0x4000000u);
    EXPECT_EQ(u32(::us::match::ram::away_figure.addr), other.addr());
}

TEST_F(HolderMovePlans, TheSetPieceSpin) {
    struct Row {
        uint32_t r;
        uint32_t side, beyond;
        uint16_t flight_steps;
        float away_distance;
        std::initializer_list<uint32_t> draws;
        uint16_t power;
        float spin;
    };
    const float q = pi / 2;
    const Row rows[] = {
        {3, 1, 1, 5, 100.0f, {}, 0, -q},         // r odd: no power steps, beyond or not
        {2, 0, 1, 2, 100.0f, {5}, 5, -q},        // two flight steps turn the spin
        {4, 0, 0, 5, 100.0f, {14}, 14, q},
        {8, 0, 0, 5, 100.0f, {0}, 0, q - (q * 0.5f - q * 0.25f)},
        {16, 0, 0, 5, 300.0f, {0}, 0, q + q * 0.5f}, // far with flag 0x2 and 4 < rate < 8
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.r);
        lcgs = {row.r};
        side = row.side;
        beyond = row.beyond;
        fractions = {0.5f, 0.25f};
        plan(0).plan_steps() = row.flight_steps;
        plan(0).plan_flags() = 0x2u;
        plan(0).turn_rate() = 5.0f;
        plan(0).turn_count() = 77;
        match.side(1).reference_ball_distance() = row.away_distance;
        match.script_draws(row.draws);
        run(fn::prepare_set_piece_spin, f().addr());
        EXPECT_EQ(plan(0).turn_count(), row.power);
        EXPECT_NEAR(plan(0).turn_target(), wrap_rule(row.spin), 1e-5f);
        EXPECT_EQ(plan(0).plan_flags() & 0x1u, 0x1u);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(HolderMovePlans, EachMoveNumberSetsItsSavedPlan) {
    const us::ball_holder_plan p = plan(0);
    uint32_t chosen = 0;
    on(fn::select_move, "select", chosen);
    const us::match_figure c = fig(1, 4);
    const us::match_figure o1 = fig(1, 3);
    put_f32(us::match::ram::away_plan_speed.addr, 1.7f);
    put_u16(us::match::ram::shield_move_frames.addr, 25);
    struct Row {
        uint32_t move;
        std::initializer_list<uint32_t> draws;
        uint16_t code, count;
        float speed; // NAN: not checked
        uint8_t note;
        uint16_t moves;
    };
    const Row rows[] = {
        {0, {3}, 8, 0, 2.28f, 8, 0},
        {21, {3}, 8, 0, 2.28f, 8, 0},
        {1, {2}, 32, 9, 2.28f, 32, 1},
        {2, {3}, 35, 9, 2.28f, 35, 1},
        {3, {}, 9, 5, 2.28f, 99, 1},
        {4, {3}, 36, 18, 1.9f, 36, 1},
        {5, {3}, 36, 10, 2.28f, 99, 1},
        {6, {}, 40, 1, 1.9f, 40, 1},
        {7, {4}, 45, 1, 0.0f, 45, 0},
        {8, {3, 2}, 46, 9, 2.28f, 35, 1},
        {9, {5}, 47, 0, 2.28f, 47, 0},
        {10, {}, 49, 1, 3.3f, 99, 1},
        {11, {}, 50, 1, 0.0f, 50, 0},
        {12, {}, 52, 1, 0.0f, 52, 0},
        {13, {}, 54, 1, 0.0f, 54, 0},
        {14, {}, 58, 1, 0.0f, 58, 0},
        {15, {4}, 59, 1, 0.0f, 59, 0},
        {16, {5}, 60, 1, 0.0f, 60, 0},
        {17, {}, 62, 33, 1.7f, 99, 0},
        {18, {}, 63, 1, 0.0f, 45, 0},
        {19, {}, 64, 10, 0.5f, 99, 0},
        {20, {}, 65, 1, 0.0f, 65, 0},
    };
    put_u32(us::match::ram::away_plan_frames.addr, 33);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.move);
        chosen = row.move;
        match.place(0, 9, 0.0f, 0.0f);
        match.place(1, 3, 0.0f, 20.0f);
        p.current().code() = 0;
        p.current().speed_factor() = 1.9f;
        p.current().angle() = 1.0f;
        p.current().count() = 0;
        p.saved_plan().code() = 99;
        p.saved_plan().count() = 77;
        p.saved_plan().speed_factor() = 7.0f;
        p.note_code(0) = 99;
        p.note_figure(0) = 0;
        p.kicks_done() = 0;
        p.plan_flags() = 0u;
        f().top_speed_with_ball() = 3.3f;
        control(9).flags() = 0u;
        match.script_draws(row.draws);
        run(fn::func_801F60EC_ovl_2A52D0, f().addr(), c.addr(), o1.addr(), 0u);
        EXPECT_EQ(saved().code(), row.code);
        EXPECT_EQ(saved().count(), row.count);
        EXPECT_FLOAT_EQ(saved().speed_factor(), row.speed);
        EXPECT_EQ(p.note_code(0), row.note);
        EXPECT_EQ(p.kicks_done(), row.moves);
        EXPECT_EQ(match.draws_left(), 0u);
    }
}

TEST_F(HolderMovePlans, TheMovesSideEffects) {
    const us::ball_holder_plan p = plan(0);
    uint32_t chosen = 4;
    on(fn::select_move, "select", chosen);
    // Move 4 by the direction sign: 0x800 to one side, 0x1000 to the other (the preferred side
    // turned for a team attacking +z).
    for (const auto& [preferred, bit] : {std::pair{1u, 0x800u}, std::pair{0u, 0x1000u}}) {
        side = preferred;
        control(9).flags() = 0u;
        match.script_draws({0});
        run(fn::func_801F60EC_ovl_2A52D0, f().addr(), fig(1, 4).addr(), fig(1, 3).addr(), 0u);
        EXPECT_EQ(control(9).flags(), bit);
        EXPECT_EQ(u16(::us::match::ram::move_length.addr), 7);
    }
    // A swerve near the goal lasts 7 to 10 frames.
    chosen = 5;
    p.plan_flags() = 0x100u;
    match.script_draws({6});
    run(fn::func_801F60EC_ovl_2A52D0, f().addr(), fig(1, 4).addr(), fig(1, 3).addr(), 0u);
    EXPECT_EQ(saved().count(), 10);
    EXPECT_EQ(p.plan_flags() & 0x4000000u, 0x4000000u);
    // Move 16 holds the ball: the countdown, no away figure, no attacking moves.
    chosen = 16;
    put_u32(::us::match::ram::away_figure.addr, 0x1234u);
    match.script_draws({5});
    run(fn::func_801F60EC_ovl_2A52D0, f().addr(), fig(1, 4).addr(), fig(1, 3).addr(), 0u);
    EXPECT_EQ(u16(0x801F34A4), 15);
    EXPECT_EQ(u32(::us::match::ram::away_figure.addr), 0u);
    EXPECT_EQ(p.plan_flags_2() & 0x10u, 0x10u);
    // Move 9 goes along pi/2 for a positive x, 3pi/2 for x of 0.
    chosen = 9;
    for (const auto& [x, angle] : {std::pair{1.0f, pi / 2}, std::pair{0.0f, 4.712389f}}) {
        match.place(0, 9, x, 0.0f);
        match.script_draws({0});
        run(fn::func_801F60EC_ovl_2A52D0, f().addr(), fig(1, 4).addr(), fig(1, 3).addr(), 0u);
        EXPECT_NEAR(saved().angle(), angle, 1e-5f);
        EXPECT_EQ(saved().point_x(), static_cast<int16_t>(x + 35.0f * std::sin(angle)));
    }
    // Move 20 keeps the side angle and the move angle.
    chosen = 20;
    put_f64(::us::match::ram::free_lane_offset_minus.addr, 0.1);
    put_f64(::us::match::ram::free_lane_offset_plus.addr, 0.2);
    fig(1, 4).ball_bearing() = 1.0f;
    match.side(1).reference_ball_angle() = 0.0f; // a = pi: 1.0 lies below it
    run(fn::func_801F60EC_ovl_2A52D0, f().addr(), fig(1, 4).addr(), fig(1, 3).addr(), 0u);
    const float y = 1.0f + 0.2f;
    EXPECT_FLOAT_EQ(f32(kick_direction), y);
    EXPECT_FLOAT_EQ(p.turn_target(), y + pi / 2);
    EXPECT_FLOAT_EQ(saved().angle(), y);
}

TEST_F(HolderMovePlans, ASideStepRepeatedSoonSwitchesSides) {
    put_f64(::us::match::ram::side_step_offset.addr, 0.4);
    put_f64(::us::match::ram::repeat_angle_bound.addr, 0.5);
    const us::ball_holder_plan p = plan(0);
    p.current().angle() = 2.0f;
    side = 0;
    fractions = {0.0f, 0.0f};
    f().slot() = 9;
    p.note_figure(0) = 7; // another player's move: no repeat
    run(fn::set_side_step_move, f().addr(), 9u);
    EXPECT_NEAR(saved().angle(), 2.4f, 1e-5f); // side 0 turned for a team attacking +z
    EXPECT_EQ(saved().count(), 9);
    EXPECT_EQ(p.note_figure(0), 9);
    // The same player 59 frames later, the same way: the other side.
    put_u16(us::ram::match_frame_counter.addr, static_cast<uint16_t>(u16(us::ram::match_frame_counter.addr) + 59));
    fractions = {0.0f, 0.0f};
    run(fn::set_side_step_move, f().addr(), 9u);
    EXPECT_NEAR(saved().angle(), 1.6f, 1e-5f);
    // The feint with its flag always takes the side away from the preferred one.
    put_f64(::us::match::ram::feint_offset.addr, 0.3);
    p.note_figure(0) = 7;
    fractions = {0.0f, 0.0f};
    match.script_draws({0});
    run(fn::set_feint_move, f().addr(), 1u);
    EXPECT_NEAR(saved().angle(), 1.7f, 1e-5f);
    EXPECT_EQ(saved().code(), 35);
    EXPECT_EQ(control(9).flags() & 0x80000u, 0x80000u);
    EXPECT_FLOAT_EQ(f32(kick_direction), saved().angle());
}

} // namespace
