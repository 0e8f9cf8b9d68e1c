// A ball holder's special moves: the drag-back's choice by the nearest opponent, the turn along a
// keyed curve, the feint's ball distance, the rated playback speed, the first-time kick's low
// variant, and the run out of a turn.
#include <gtest/gtest.h>

#include <cmath>

#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using Log = std::vector<std::string>;
using support::RoutineStub;

constexpr uint32_t curve = 0x80712000;
constexpr uint32_t curve_scale = ::us::match::ram::curve_turn_scale.addr;
constexpr uint32_t near_turn = ::us::match::ram::drag_back_near_turn.addr;
constexpr uint32_t far_turn = ::us::match::ram::drag_back_far_turn.addr;
constexpr uint32_t animation_table = ::us::match::ram::animation_table.addr;
constexpr uint32_t buffer = 0x80713000;
constexpr uint32_t source = 0x80714000;
constexpr float pi = 3.14159265f;

class SpecialMoves : public us_test::HandlerFrames {
protected:
    SpecialMoves() {
        match.human(0, 6, 1);
        match.give_ball(0, 6);
        match.place(0, 6, 0.0f, 0.0f);
        f.facing() = 0.0f;
        f.speed() = 0.0f;
        put_u32(f.player(), 0);
    }
    us::team_player player() const { return {rdram, f.player(), "test"}; }
    bool mirrored() const { return (model().flags() & 0x10) != 0; }
    // A curve of {key, value} pairs.
    void write_curve(std::initializer_list<std::pair<int16_t, int16_t>> pairs) {
        uint32_t a = curve;
        for (const auto& [k, v] : pairs) {
            put_u16(a, static_cast<uint16_t>(k));
            put_u16(a + 2, static_cast<uint16_t>(v));
            a += 4;
        }
    }
    RoutineStub stamina{fn::drain_player_stamina};
    RoutineStub requests{fn::collect_control_requests};
    RoutineStub move{fn::apply_horizontal_velocity};
};

TEST_F(SpecialMoves, DragBackChoice) {
    RoutineStub rating{fn::compute_player_rating};
    rating.returns(50);
    put_f64(near_turn, 1.0);
    put_f64(far_turn, 2.0);
    put_f32(us::match::ram::drag_back_460_step.addr, 1.5f);
    put_f32(us::match::ram::drag_back_459_step.addr, 1.6f);
    const us::match_figure o = match.fig(1, 3);
    RoutineStub nearest{fn::find_nearest_available_player,
                        [o](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(o.addr()); }};
    // +0xD0 + pi is pi along -z: the opponent's angle off it decides.
    struct Case {
        float x, z;
        uint32_t base;
        bool mirrored;
    } const cases[] = {
        {0.0f, -20.0f, 460, false},  // straight behind: no turn off it
        {20.0f, -20.0f, 460, false}, // 45 degrees off, 28 away
        {30.0f, -1.0f, 459, false},  // beyond the near turn and 30 away (x positive: T negative)
        {25.0f, -1.0f, 460, false},  // beyond the near turn, 25 away
        {-1.0f, 5.0f, 459, true},    // ahead: beyond the far turn at any distance (T positive)
    };
    for (const Case& c : cases) {
        match.place(1, 3, c.x, c.z);
        f.action_step() = 0;
        f.action_float(1) = 0.0f;
        model().flags() = 0x1;
        frame(fn::run_drag_back_turn_handler);
        EXPECT_EQ(model().base_animation(), c.base) << c.x << " " << c.z;
        EXPECT_EQ(mirrored(), c.mirrored) << c.x << " " << c.z;
        EXPECT_EQ(model().flags() & 0x1, 0u);
        EXPECT_EQ(f.action_step(), 1u);
        if (c.base == 459) {
            EXPECT_EQ(f.action_params(3), ::us::match::ram::drag_back_459_forward.addr);
            EXPECT_EQ(f.action_params(4), ::us::match::ram::drag_back_459_sideways.addr);
            EXPECT_EQ(f.action_half(0), 30);
            EXPECT_FLOAT_EQ(f.action_float(2), 1.6f - 0.4f + 50 * 0.003809524f);
            EXPECT_EQ(model().current_frame(), 0.0f);
        } else {
            EXPECT_EQ(f.action_params(3), ::us::match::ram::drag_back_460_forward.addr);
            EXPECT_EQ(f.action_half(0), 28);
            EXPECT_FLOAT_EQ(f.action_float(2), 1.5f - 0.4f + 50 * 0.003809524f);
            EXPECT_EQ(model().current_frame(), 1.0f);
        }
    }
    // The fixed step of bit 0x400000.
    put_u32(f.player(), 0x400000);
    match.place(1, 3, 0.0f, -20.0f);
    f.action_step() = 0;
    frame(fn::run_drag_back_turn_handler);
    EXPECT_EQ(f.action_float(2), 1.5f);
}

TEST_F(SpecialMoves, TurnByAnimationCurve) {
    put_f64(curve_scale, 0.5);
    write_curve({{10, 100}, {20, 300}, {20, 500}, {30, -100}});
    struct Case {
        float frame;
        bool mirrored;
        float turn;
    } const cases[] = {
        {0.0f, false, 0.0f},
        {5.0f, false, 0.5f * 50.0f},               // before the first key: from (0, 0)
        {10.0f, false, 0.5f * 100.0f},
        {15.0f, false, 0.5f * 200.0f},
        {15.0f, true, -0.5f * 200.0f},
        {20.0f, false, 0.5f * 300.0f},             // the first key at or above the frame
        {25.0f, false, 0.5f * (500.0f - 300.0f)},  // from the second key 20 (its value 500)
    };
    for (const Case& c : cases) {
        f.facing() = 1.0f;
        model().current_frame() = c.frame;
        model().flags() = c.mirrored ? 0x10 : 0;
        run(fn::turn_by_animation_curve, f.addr(), curve);
        EXPECT_FLOAT_EQ(f.facing() - 1.0f, c.turn) << c.frame << " " << c.mirrored;
    }
    // A first key at frame 0 meets the (0, 0) before it on one key: the span is floored at
    // 0.0001, so the turn is 0, not a division by zero.
    write_curve({{0, 10}, {5, 20}});
    f.facing() = 0.0f;
    model().flags() = 0;
    model().current_frame() = 0.0f;
    run(fn::turn_by_animation_curve, f.addr(), curve);
    EXPECT_EQ(f.facing(), 0.0f);
    // The drag-back turns by its curve while its animation runs.
    RoutineStub curve_turn{fn::turn_by_animation_curve};
    for (const auto& [base, turned, named] :
         {std::make_tuple(460u, 1u, ::us::match::ram::drag_back_460_turn.addr), std::make_tuple(459u, 1u, ::us::match::ram::drag_back_459_turn.addr), std::make_tuple(100u, 0u, 0u)}) {
        model().base_animation() = base;
        EXPECT_EQ(run(fn::turn_during_drag_back, f.addr()), turned);
        if (turned != 0) {
            EXPECT_EQ(us_test::a1(curve_turn.calls().back()), named);
        }
    }
}

TEST_F(SpecialMoves, CurveWithoutAKeyIsBadData) {
    support::FatalThrowScope fatal;
    for (uint32_t i = 0; i < 64; i++) {
        put_u16(curve + 4 * i, static_cast<uint16_t>(i));
        put_u16(curve + 4 * i + 2, 0);
    }
    model().current_frame() = 64.0f;
    EXPECT_FATAL(run(fn::turn_by_animation_curve, f.addr(), curve), 1, "turn_by_animation_curve");
}

TEST_F(SpecialMoves, ScaledSpeedAnimation) {
    f.animation_buffer() = buffer;
    f.held_animation() = 777;
    put_u32(animation_table + 4 * 12, source);
    for (uint32_t i = 0; i < 8; i++) {
        put_u32(source + 4 * i, 0x1000 + i);
    }
    struct Case {
        uint8_t byte;
        float factor;
        uint32_t rate;
    } const cases[] = {
        {79, 0.02f, static_cast<uint32_t>(1.2f * 65536.0f)},  // at most 79: the floor 1.2
        {60, 0.02f, static_cast<uint32_t>(1.2f * 65536.0f)},
        {99, 0.02f, static_cast<uint32_t>((1.0f + 20 * 0.02f) * 65536.0f)},
        {89, 0.01f, static_cast<uint32_t>(1.2f * 65536.0f)},  // 1.1 is below the floor
    };
    for (const Case& c : cases) {
        take();
        player().byte(0x27) = c.byte;
        run(fn::start_scaled_speed_animation, f.addr(), 12, c.factor);
        EXPECT_EQ(u32(buffer + 0xC), c.rate) << int{c.byte};
        EXPECT_EQ(u32(buffer), 0x1000u);
        EXPECT_EQ(u32(buffer + 28), 0x1007u);
        EXPECT_EQ(take(), Log{"anim 777"});
    }
}

TEST_F(SpecialMoves, FeintBallDistance) {
    RoutineStub scaled{fn::start_scaled_speed_animation};
    RoutineStub at_distance{fn::place_ball_at_distance_from_holder};
    RoutineStub control{fn::check_player_control_state};
    RoutineStub side{fn::pick_side_from_player_trait_broad};
    f.ball_distance() = 6.2f;
    f.speed() = 2.0f;
    f.action_float(2) = 0.0f; // the reference direction: the target bearing
    f.target_angle() = 0.0f;
    match.script_draws({2});
    us::control_record(rdram, f.control(), "test").flags() = 0;
    put_u16(::us::match::ram::feint_animations.addr + 4, 450); // the third feint animation
    frame(fn::run_feint_handler);
    ASSERT_EQ(scaled.call_count(), 1u);
    EXPECT_EQ((scaled.calls()[0].args<uint32_t, uint32_t, float>()), std::make_tuple(f.addr(), 450u, 0.02f));
    // 6.2, less 0.5 a frame while above 4: 5.7 ... 3.7, then it stays.
    std::vector<float> distances;
    for (int i = 0; i < 7; i++) {
        frame(fn::run_feint_handler);
        distances.push_back(f.action_float(3));
    }
    EXPECT_FLOAT_EQ(distances[4], 3.7f);
    EXPECT_FLOAT_EQ(distances[6], 3.7f);
    EXPECT_GT(distances[6], 3.5f);
    EXPECT_LE(distances[6], 4.0f);
    EXPECT_NEAR(f.speed(), 1.3f, 0.1f);
}

TEST_F(SpecialMoves, FirstTimeKickLowOnlyForEarlySteps) {
    int32_t step = 0;
    RoutineStub meeting{fn::find_ball_meeting_step,
                        [&step](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(step)); }};
    const us::ball_path_step s(rdram, us::ram::ball_path_table.address_of(5), "test");
    struct Case {
        int32_t step;
        float height;
        uint16_t animation;
    } const cases[] = {{0, 1.0f, 281}, {1, 1.0f, 283}, {4, 7.9f, 283}, {4, 8.0f, 281}, {5, 1.0f, 281}, {-1, 1.0f, 281}};
    for (const Case& c : cases) {
        take();
        step = c.step;
        s.height() = c.height;
        f.action_step() = 0;
        f.speed() = 0.5f;
        f.full_speed() = 2.0f;
        frame(fn::run_first_time_kick_handler);
        EXPECT_EQ(take(), (Log{"anim " + std::to_string(c.animation)})) << c.step << " " << c.height;
        EXPECT_EQ(f.action_half(1), c.animation - 1);
        EXPECT_EQ(f.speed(), 1.0f);
    }
    EXPECT_EQ((meeting.calls()[0].args<uint32_t, float, uint32_t>()), std::make_tuple(f.addr(), 15.0f, 10u));
}

TEST_F(SpecialMoves, AccelerationOutOfATurn) {
    RoutineStub interpolate{fn::interpolate_by_rating, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 3.0f); }};
    for (const auto& [base, frames] : {std::make_pair(160u, 17), std::make_pair(100u, 7)}) {
        take();
        model().base_animation() = base;
        model().current_frame() = 0.0f;
        f.speed() = 0.0f;
        int n = 0;
        while (take().empty() && n < 40) {
            frame(fn::run_accelerate_turn_handler);
            n++;
        }
        // 160 steps by 1.0 to 17; the other by 2.5 to 16 or more (17.5, the seventh frame).
        EXPECT_EQ(n, frames) << base;
    }
    EXPECT_EQ(f.speed(), 3.0f);
}

} // namespace
