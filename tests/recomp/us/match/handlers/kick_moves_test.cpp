// The ball moves a first touch starts, frame by frame: the back-heel (the holder's 408 running
// into 409, 409 alone) with its kick clamped to the kick frame, and the skill move; with the
// rating helpers (the value between two bounds by the kick rating, the kick error); the stepped
// kicks, among them the sharp turn of animation 237 frame by frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../handler_frames.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using Log = std::vector<std::string>;
using support::RoutineStub;

constexpr uint32_t back_heel_step = us::match::ram::back_heel_step.addr;
constexpr uint32_t back_heel_rating_step = us::match::ram::back_heel_rating_step.addr;
constexpr uint32_t back_heel_rating_scale = ::us::match::ram::back_heel_rating_scale.addr;
constexpr uint32_t back_heel_kick_speed = us::match::ram::back_heel_kick_speed.addr;
constexpr uint32_t skill_root_frame = us::match::ram::skill_move_root_frame.addr;
constexpr uint32_t skill_kick_scale = us::match::ram::skill_move_kick_scale.addr;
constexpr uint32_t skill_kick_step = us::match::ram::skill_move_kick_step.addr;
constexpr float pi = 3.14159265f;

class KickMoves : public us_test::HandlerFrames {
protected:
    KickMoves() {
        match.place(0, 6, 0.0f, 0.0f);
        f.facing() = 0.5f;
        f.speed() = 0.0f;
        put_u32(f.player(), 0);
        match.the_ball().last_touch() = f.addr();
    }
    us::team_player player() const { return {rdram, f.player(), "test"}; }
    // The launches of the low ball: direction, scale and step of each.
    std::vector<std::tuple<float, float, float>> launches() const {
        std::vector<std::tuple<float, float, float>> out;
        for (const auto& c : launch.calls()) {
            const auto [who, d, scale, step] = c.args<uint32_t, float, float, float>();
            out.emplace_back(d, scale, step);
        }
        return out;
    }

    uint32_t rating = 0;
    RoutineStub rating_stub{fn::compute_player_rating, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = rating; }};
    RoutineStub launch{fn::launch_ball_low_type_14};
    RoutineStub requests{fn::collect_control_requests};
    RoutineStub stamina{fn::drain_player_stamina};
    RoutineStub place{fn::place_ball_ahead_of_holder};
    RoutineStub move{fn::apply_horizontal_velocity};
    RoutineStub resume{fn::resume_dribble_with_requests};
    RoutineStub target{fn::set_kick_target_from_angle};
};

TEST_F(KickMoves, RatingHelpers) {
    // b + r (a - b) / 105, r the rating of the kick rating index; the skill bit gives a.
    player().byte(0x24) = 7;
    struct Case {
        uint32_t word, rating;
        float a, b, expected;
    } const cases[] = {
        {0, 0, 3.3333f, 1.6666f, 1.6666f},
        {0, 105, 3.3333f, 1.6666f, 3.3333f},
        {0, 42, 3.0f, 2.3f, 2.3f + 42.0f * 0.7f / 105.0f},
        {0x2, 0, 3.0f, 2.3f, 3.0f},
        {0x3, 105, 5.0f, -1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        put_u32(f.player(), c.word);
        rating = c.rating;
        EXPECT_NEAR(run<float>(fn::interpolate_by_rating, f.addr(), c.a, c.b), c.expected, 1e-5) << c.word << " " << c.rating;
    }
    const auto [who, index, situation] = rating_stub.calls().back().args<uint32_t, uint32_t, uint32_t>();
    EXPECT_EQ(index, 7u);
    EXPECT_EQ(situation, 16u);

    // The kick error: 10 for the skilled player, else a draw below 10.
    match.script_draws({6});
    put_u32(f.player(), 0);
    run(us::match::dribble::fn::set_kick_error_value, f.addr());
    EXPECT_EQ(match.the_ball().contact_lock(), 6u);
    put_u32(f.player(), 0x2);
    run(us::match::dribble::fn::set_kick_error_value, f.addr());
    EXPECT_EQ(match.the_ball().contact_lock(), 10u);
    EXPECT_EQ(match.draws_left(), 0u);
}

TEST_F(KickMoves, BackHeelOfTheHolder) {
    match.give_ball(0, 6);
    match.the_ball().last_touch() = f.addr();
    f.facing() = 0.5f;
    put_f32(back_heel_step, 1.0f);
    put_f32(back_heel_rating_step, 0.5f);
    put_f64(back_heel_rating_scale, 0.01);
    rating = 100; // a step of 1.0 + 0.01 x 0.5 x 100 = 1.5
    f.action_float(3) = 2.0f;
    model().flags() = 0x1;
    frame(fn::start_back_heel_move);
    EXPECT_EQ(model().base_animation(), 408u);
    EXPECT_EQ(model().current_frame(), 0.0f);
    EXPECT_EQ(f.action_float(0), 1.5f);
    EXPECT_EQ(f.action_step(), 1u);
    EXPECT_EQ(model().flags() & 0x1, 0u);
    // 1.5, 3.0, 4.5 clamped to 4.0 with the kick; then 5.5 and 7.0: on to 409 at 16.
    std::vector<float> frames;
    for (int i = 0; i < 5; i++) {
        frame(fn::start_back_heel_move);
        frames.push_back(model().current_frame());
        if (i == 2) {
            EXPECT_EQ(launches(), (std::vector<std::tuple<float, float, float>>{{2.0f, 1.0f, 1.0f}}));
            f.control_flags() |= 0x8000; // the launch released the ball
        }
    }
    EXPECT_EQ(frames, (std::vector<float>{1.5f, 3.0f, 4.0f, 5.5f, 16.0f}));
    EXPECT_EQ(model().base_animation(), 409u);
    EXPECT_EQ(f.action_step(), 2u);
    EXPECT_EQ(f.speed(), 0.0f);
    EXPECT_EQ(match.the_ball().run_on_speed(), 2.5f);
    EXPECT_NE(match.the_ball().flags_a() & 0x80000, 0u);
    ASSERT_EQ(target.call_count(), 1u);
    // The run on: speed up by 1 to the rated limit, the frame by 3; at 29 the figure turns round
    // and dribbles on.
    rating = 0; // limit 2.3
    f.control_flags() = static_cast<uint16_t>(f.control_flags() & ~0x8000);
    std::vector<float> speeds;
    for (int i = 0; i < 5; i++) {
        frame(fn::start_back_heel_move);
        speeds.push_back(f.speed());
    }
    EXPECT_EQ(speeds, (std::vector<float>{1.0f, 2.0f, 2.3f, 2.3f, 2.3f}));
    EXPECT_EQ(model().current_frame(), 31.0f);
    EXPECT_EQ(resume.call_count(), 1u); // 19, 22, 25, 28, then 31: only the fifth frame
    EXPECT_FLOAT_EQ(f.facing(), 0.5f + pi);
    EXPECT_EQ(place.call_count(), 11u);
}

TEST_F(KickMoves, BackHeelWithoutTheBallAndItsKicks) {
    match.the_ball().holder() = 0;
    frame(fn::start_back_heel_move);
    EXPECT_EQ(model().base_animation(), 409u);
    EXPECT_EQ(f.action_float(0), 3.0f);
    // 3, 6, 9 move; 12 is not past the kick frame; 15 is clamped to 12 with the kick.
    std::vector<float> frames;
    for (int i = 0; i < 5; i++) {
        frame(fn::start_back_heel_move);
        frames.push_back(model().current_frame());
    }
    EXPECT_EQ(frames, (std::vector<float>{3.0f, 6.0f, 9.0f, 12.0f, 12.0f}));
    EXPECT_EQ(move.call_count(), 3u);
    EXPECT_EQ(launch.call_count(), 1u);
    EXPECT_EQ(f.action_float(0), 1.5f);

    // The kick by its variants: pressed, by rating, and none for a figure that may not kick.
    RoutineStub error{us::match::dribble::fn::set_kick_error_value};
    RoutineStub by_rating{fn::launch_power_ground_shot};
    RoutineStub event{fn::start_focus_speed_limit};
    put_f32(back_heel_kick_speed, 4.5f);
    struct Case {
        uint32_t c0, c4;
        uint32_t toucher;
        uint8_t phase;
        size_t launches, ratings, errors;
    } const cases[] = {
        {0, 0x10000, 1, 0, 1, 0, 1},
        {0x80000, 0, 1, 0, 0, 1, 0},
        {0, 0, 0, 0, 0, 0, 0},
        {0, 0, 1, 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const size_t l = launch.call_count(), b = by_rating.call_count(), e = error.call_count();
        f.flags_c0() = c.c0;
        f.flags_c4() = c.c4;
        f.control_flags() = 0;
        match.the_ball().last_touch() = c.toucher != 0 ? f.addr() : 0;
        match.phase(c.phase);
        f.action_step() = 1;
        model().current_frame() = 11.0f;
        frame(fn::start_back_heel_move);
        EXPECT_EQ(model().current_frame(), 12.0f);
        EXPECT_EQ(launch.call_count() - l, c.launches);
        EXPECT_EQ(by_rating.call_count() - b, c.ratings);
        EXPECT_EQ(error.call_count() - e, c.errors);
        if (c.launches + c.ratings == 0) {
            EXPECT_NE(f.control_flags() & 0x8000, 0u);
        }
    }
    EXPECT_EQ(std::get<1>(launches()[1]), 0.8f);
    EXPECT_EQ(std::get<2>(launches()[1]), 1.5f);
    EXPECT_EQ((by_rating.calls()[0].args<uint32_t, float, float>()), std::make_tuple(f.addr(), f.action_float(3).get(), 4.5f));
    EXPECT_EQ((event.calls()[0].args<int32_t, float>()), std::make_tuple(100, 4.0f));
}

TEST_F(KickMoves, SkillMove) {
    match.human(0, 6, 1);
    match.give_ball(0, 6);
    match.the_ball().last_touch() = f.addr();
    RoutineStub error{us::match::dribble::fn::set_kick_error_value};
    RoutineStub interpolate{fn::interpolate_by_rating, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 3.0f); }};
    put_f32(skill_kick_scale, 0.9f);
    put_f32(skill_kick_step, 1.1f);
    put_f32(skill_root_frame, 20.0f);
    f.action_float(4) = 0.25f;
    frame(fn::step_skill_move);
    EXPECT_EQ(take(), Log{"anim 664"});
    EXPECT_EQ(f.speed(), 2.0f);
    EXPECT_EQ(f.heading(), 0.25f);
    EXPECT_NE(f.flags_c0() & 0x8000000, 0u);
    EXPECT_EQ(f.action_step(), 1u);
    // Until frame 5 the holder keeps the ball ahead; past it the ball is played on once.
    model().current_frame() = 5.0f;
    frame(fn::step_skill_move);
    EXPECT_EQ(launch.call_count(), 0u);
    model().current_frame() = 5.5f;
    frame(fn::step_skill_move);
    EXPECT_EQ(launches(), (std::vector<std::tuple<float, float, float>>{{0.25f, 0.9f, 1.1f}}));
    EXPECT_EQ(f.speed_limit(), 3.0f);
    EXPECT_EQ(error.call_count(), 1u);
    EXPECT_EQ(place.call_count(), 1u);
    f.control_flags() |= 0x8000;
    match.the_ball().possessor() = 0;
    // Not the possessor any more: action 3; at the animation's end the dribble resumes.
    frame(fn::step_skill_move);
    EXPECT_EQ(take(), Log{"action 3"});
    frame(fn::step_skill_move, 1);
    EXPECT_EQ(resume.call_count(), 1u);
    // Past the root frame with requests collected: the figure takes its model's root and faces
    // the ball.
    us::control_record(rdram, f.control(), "test").collected_requests() = 0x2;
    model().current_frame() = 20.5f;
    model().root_x() = 3.0f;
    model().root_z() = 4.0f;
    match.the_ball().pos_x() = 3.0f;
    match.the_ball().pos_z() = 10.0f;
    frame(fn::step_skill_move);
    EXPECT_EQ(f.pos_x(), 3.0f);
    EXPECT_EQ(f.pos_z(), 4.0f);
    EXPECT_NEAR(f.facing(), 0.0f, 1e-3);
    EXPECT_EQ(resume.call_count(), 2u);
}

} // namespace

namespace {

class SteppedKicks : public KickMoves {
protected:
    SteppedKicks() {
        match.human(0, 6, 1);
        match.give_ball(0, 6);
        match.the_ball().last_touch() = f.addr();
        model().flags() = 0x1;
        // The run heads away from the target bearing: no early hand-over to the run on.
        f.heading() = 0.0f;
        f.target_angle() = 3.0f;
    }
    RoutineStub lost{fn::check_dribble_ball_lost};
    RoutineStub release{fn::release_ball_from_player};
    RoutineStub clamped{fn::update_running_speed_clamped};
    RoutineStub counters{fn::clear_control_counters};
    RoutineStub interpolate{fn::interpolate_by_rating, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 3.0f); }};
};

TEST_F(SteppedKicks, SharpTurnRestOfAnimationByRating) {
    for (const auto& [r105, frames] : {std::make_pair(0u, 11), std::make_pair(105u, 7)}) {
        rating = r105;
        model().base_animation() = 320;
        model().current_frame() = 0.0f;
        f.action_step() = 0;
        f.control_flags() = 0;
        const size_t kicks = launch.call_count();
        const size_t resumes = resume.call_count();
        int after_kick = 0;
        for (int i = 0; i < 40 && resume.call_count() == resumes; i++) {
            frame(fn::run_sharp_turn_kick_handler);
            if ((f.control_flags() & 0x8000) != 0) {
                after_kick++;
            } else if (launch.call_count() > kicks) {
                // The kick at frame 10 (four steps of 2.5); the launch releases the ball.
                EXPECT_EQ(model().current_frame(), 10.0f);
                f.control_flags() |= 0x8000;
            }
        }
        EXPECT_EQ(after_kick, frames) << r105;
        EXPECT_EQ(launch.call_count() - kicks, 1u);
    }
    // Not the last toucher, or the ball lost: the stand.
    take();
    match.the_ball().last_touch() = 0;
    frame(fn::run_sharp_turn_kick_handler);
    EXPECT_EQ(take(), Log{"action 3"});
    match.the_ball().last_touch() = f.addr();
    lost.returns(1);
    frame(fn::run_sharp_turn_kick_handler);
    EXPECT_EQ(take(), Log{"action 3"});
}

// The whole turn of animation 237 by a player of kick rating 42: steps of 2.25 up to the kick
// at frame 9, then (39 - 9) / (11 - 0.03809524 r) a frame up to the end at 39, summed in single
// precision as the model's frame holds them; the 40-degree facing turn outside frames 13 to 30,
// the run on from frame 30, and the hand-over to the dribble on the frame that reaches 39.
TEST_F(SteppedKicks, SharpTurnOfAnimation237FrameByFrame) {
    RoutineStub turn{fn::turn_angle_in_direction};
    constexpr float pre_kick_step = 2.25f, kick_frame = 9.0f, run_on_frame = 30.0f, end_frame = 39.0f;
    rating = 42;
    std::vector<float> expected;
    float frame_now = 0.0f;
    while (frame_now < kick_frame) {
        frame_now = frame_now + pre_kick_step;
        expected.push_back(frame_now);
    }
    const float rated_step = (end_frame - kick_frame) / (11.0f - 0.03809524f * static_cast<float>(rating));
    while (frame_now < end_frame) {
        frame_now = frame_now + rated_step;
        expected.push_back(frame_now);
    }
    model().base_animation() = 237;
    model().current_frame() = 0.0f;
    f.action_step() = 0;
    f.action_half(0) = 1; // the committed side
    f.control_flags() = 0;
    for (size_t i = 0; i < expected.size(); i++) {
        const float e = expected[i];
        SCOPED_TRACE(testing::Message() << "frame " << i << " at " << e);
        const size_t kicks = launch.call_count(), turns = turn.call_count(), runs = clamped.call_count();
        ASSERT_EQ(resume.call_count(), 0u);
        frame(fn::run_sharp_turn_kick_handler);
        EXPECT_EQ(model().current_frame(), e);
        EXPECT_EQ(launch.call_count() - kicks, e == kick_frame ? 1u : 0u);
        const bool turning = e < 13.0f || e > 30.0f;
        ASSERT_EQ(turn.call_count() - turns, turning ? 1u : 0u);
        if (turning) {
            const auto [target, step, facing, side] = turn.calls().back().args<float, float, uint32_t, uint32_t>();
            EXPECT_EQ(step, 0.6981317f);
            EXPECT_EQ(side, 1u);
        }
        EXPECT_EQ(clamped.call_count() - runs, e >= run_on_frame ? 1u : 0u);
        if (launch.call_count() > kicks) {
            f.control_flags() |= 0x8000; // the launch releases the ball
        }
    }
    EXPECT_EQ(resume.call_count(), 1u) << "the last frame hands over to the dribble";
    EXPECT_EQ(launch.call_count(), 1u);
}

TEST_F(SteppedKicks, SharpTurnFacingSchedules) {
    RoutineStub turn{fn::turn_angle_in_direction};
    f.control_flags() = 0x8000; // after the kick; the step is the rated one
    struct Case {
        uint32_t base;
        float frame;
        float step; // 0: no turn
        uint32_t side;
    } const cases[] = {
        {237, 12.9f, 0.6981317f, 1}, {237, 13.0f, 0.0f, 0}, {237, 30.0f, 0.0f, 0}, {237, 30.1f, 0.6981317f, 1},
        {320, 9.9f, 0.0f, 0},        {320, 10.0f, 0.5881760f, 1}, {320, 14.0f, 0.1396263f, 1},
        {320, 20.0f, 0.3926991f, 1}, {320, 29.9f, 0.3926991f, 1},
        {318, 8.0f, 0.6457718f, 0},  {318, 14.0f, 0.0872665f, 0}, {318, 24.0f, 0.7853982f, 0},
        {318, 30.9f, 0.7853982f, 0},
    };
    rating = 0;
    for (const Case& c : cases) {
        model().base_animation() = c.base;
        const float end = c.base == 237 ? 39.0f : c.base == 320 ? 30.0f : 31.0f;
        const float kick = c.base == 237 ? 9.0f : c.base == 320 ? 10.0f : 8.0f;
        const float step = (end - kick) / 11.0f;
        model().current_frame() = c.frame - step;
        f.action_step() = 0;
        f.action_half(0) = 1; // the committed side
        const size_t before = turn.call_count();
        frame(fn::run_sharp_turn_kick_handler);
        ASSERT_EQ(turn.call_count() - before, c.step != 0.0f ? 1u : 0u) << c.base << " " << c.frame;
        if (c.step != 0.0f) {
            const auto [target, s, address, side] = turn.calls().back().args<float, float, uint32_t, uint32_t>();
            EXPECT_FLOAT_EQ(s, c.step) << c.base << " " << c.frame;
            EXPECT_EQ(side, c.side) << c.base << " " << c.frame;
            EXPECT_EQ(address, f.addr() + 0x48);
        }
    }
}

TEST_F(SteppedKicks, QuickSideKickWithoutTheBall) {
    RoutineStub turn{fn::turn_angle_in_direction};
    put_f32(us::match::ram::side_kick_step.addr, 2.0f);
    put_f32(us::match::ram::side_kick_rating_step.addr, 0.0f);
    match.the_ball().last_touch() = 0;
    f.action_float(3) = 1.0f;  // the direction
    f.action_float(4) = 1.0f;  // the signed turn
    f.facing() = 0.0f;
    f.control_flags() = 0;
    std::vector<float> frames;
    for (int i = 0; i < 3; i++) {
        frame(fn::run_quick_side_kick_handler);
        frames.push_back(model().current_frame());
    }
    EXPECT_EQ(frames, (std::vector<float>{2.0f, 4.0f, 6.0f}));
    EXPECT_EQ(launch.call_count(), 0u);
    EXPECT_NE(f.control_flags() & 0x8000, 0u);
    EXPECT_EQ(f.action_float(2), 3.0f); // the top speed by rating
    EXPECT_EQ(f.action_step(), 1u);     // into the turn at frame 6
    EXPECT_EQ(f.action_half(8), 0);     // the turn to the positive side
    EXPECT_EQ(take(), Log{"anim 134"});
    // The turn after the kick still runs, a fifth of pi a frame in the fixed direction.
    frame(fn::run_quick_side_kick_handler);
    ASSERT_EQ(turn.call_count(), 1u);
    const auto [target, step, address, side] = turn.calls()[0].args<float, float, uint32_t, uint32_t>();
    EXPECT_EQ(target, 1.0f);
    EXPECT_FLOAT_EQ(step, 0.62831855f);
    EXPECT_EQ(side, 0u);
    EXPECT_EQ(launch.call_count(), 0u);
}

TEST_F(SteppedKicks, Shot) {
    RoutineStub stop{fn::stop_horizontal_motion};
    RoutineStub error{us::match::dribble::fn::set_kick_error_value};
    // The 334 kicks once its frame passes 4.0, any other at once.
    for (const auto& [base, before, at] : {std::make_tuple(334u, 4.0f, 4.1f), std::make_tuple(300u, -0.1f, 0.0f)}) {
        f.control_flags() = 0;
        model().base_animation() = base;
        model().flags() = 0x1; // the frame is not stepped by the handler until the kick
        const size_t kicks = launch.call_count();
        model().current_frame() = before;
        frame(fn::run_shot_handler);
        EXPECT_EQ(launch.call_count(), kicks) << base;
        model().flags() = 0x1;
        model().current_frame() = at;
        frame(fn::run_shot_handler);
        EXPECT_EQ(launch.call_count(), kicks + 1) << base;
        EXPECT_EQ(match.the_ball().run_on_speed(), 3.0f) << base; // the rated run-on limit
    }
    // Outside open play the shooter moves at half speed, the speed value kept.
    match.phase(3);
    f.control_flags() = 0x8000;
    model().base_animation() = 334;
    model().flags() = 0x1;
    model().current_frame() = 13.0f;
    f.speed() = 1.0f;
    f.action_float(4) = 0.0f;
    frame(fn::run_shot_handler);
    EXPECT_EQ(f.speed(), 2.0f);
    EXPECT_FLOAT_EQ(f.vel_z(), 1.0f);
    match.phase(0);
    // The second touch of a shot turning within 65 degrees of the target bearing.
    put_f64(::us::match::ram::second_touch_angle.addr, 0.5);
    put_f64(::us::match::ram::second_touch_angle_mirrored.addr, -0.5);
    for (const auto& [target, mirrored, touches] :
         {std::make_tuple(1.6f, false, true), std::make_tuple(1.7f, false, false), std::make_tuple(-1.6f, true, true)}) {
        take();
        f.animation() = 175;
        f.flags_c0() = 0;
        f.control_flags() = 0x8000;
        f.facing() = 0.0f;
        f.target_angle() = target;
        f.speed() = 2.0f;
        model().flags() = mirrored ? 0x11 : 0x1;
        model().current_frame() = 12.0f;
        frame(fn::run_shot_handler);
        EXPECT_EQ(take(), touches ? (Log{"action 84", "anim 176"}) : Log{}) << target;
        if (touches) {
            EXPECT_EQ(f.action_float(4), target);
            EXPECT_EQ(match.the_ball().speed(), 1.2f);
            EXPECT_EQ(f.speed(), 1.0f);
        }
    }
}

} // namespace

namespace {

class OtherKicks : public SteppedKicks {
protected:
    RoutineStub stop{fn::stop_horizontal_motion};
    RoutineStub curve{fn::move_by_animation_curve};
    RoutineStub give{fn::give_ball_to_player};
    // The resumed dribble leaves the figure in action 6.
    RoutineStub resumed{fn::resume_dribble_with_requests,
                        [this](uint8_t*, recomp_context*) { f.action_id() = 6; }};
};

TEST_F(OtherKicks, CurveKickAndRunOntoTheBall) {
    // The curve kick: the kick at the model's marker 2, the dribble again at its end with 45.
    f.action_float(4) = 0.75f;
    match.the_ball().direction() = 1.25f;
    frame(fn::run_curve_kick_handler, 2);
    EXPECT_EQ(launches(), (std::vector<std::tuple<float, float, float>>{{0.75f, 1.0f, 1.0f}}));
    EXPECT_EQ((curve.calls()[0].args<uint32_t, uint32_t, float, float>()), std::make_tuple(f.addr(), ::us::match::ram::curve_kick_curve.addr, 0.75f, 3.4f));
    take();
    frame(fn::run_curve_kick_handler, 1);
    EXPECT_EQ(take(), Log{"anim 45"});
    EXPECT_EQ(f.speed(), 3.0f);
    EXPECT_EQ(f.heading(), 1.25f);
    EXPECT_EQ(counters.call_count(), 1u);

    // The run onto the ball: the loose ball within 4 is taken once; past frame 8 the kick.
    match.the_ball().holder() = 0;
    f.action_step() = 0;
    f.action_half(0) = 0;
    f.control_flags() = 0;
    f.ball_distance() = 3.9f;
    model().current_frame() = 8.0f;
    frame(fn::run_collect_and_kick_handler);
    EXPECT_EQ(give.call_count(), 1u);
    EXPECT_EQ(launch.call_count(), 1u);
    model().current_frame() = 8.5f;
    frame(fn::run_collect_and_kick_handler);
    EXPECT_EQ(give.call_count(), 1u);
    ASSERT_EQ(launch.call_count(), 2u);
    EXPECT_EQ(std::get<1>(launches()[1]), 0.7f);
    EXPECT_EQ(std::get<2>(launches()[1]), 1.5f);
    EXPECT_EQ(stop.call_count(), 1u);
    EXPECT_EQ(match.the_ball().run_on_speed(), 3.0f);
    take();
    f.control_flags() = 0x8000;
    frame(fn::run_collect_and_kick_handler, 1);
    EXPECT_EQ(take(), Log{"anim 46"});
    EXPECT_EQ(match.the_ball().flags_a() & 0x80000, 0u);
}

TEST_F(OtherKicks, SlowSideKick) {
    match.the_ball().last_touch() = 0; // the slow kick launches whoever touched last
    f.action_float(3) = -1.0f;
    f.action_float(4) = -1.0f;
    f.facing() = 0.0f;
    f.control_flags() = 0;
    for (int i = 0; i < 9; i++) {
        frame(fn::run_slow_side_kick_handler);
    }
    EXPECT_EQ(model().current_frame(), 18.0f);
    ASSERT_EQ(launch.call_count(), 1u); // at frame 18, the first past 17
    EXPECT_EQ(launches()[0], std::make_tuple(-1.0f, 1.0f, 1.0f));
    EXPECT_EQ(f.speed(), 0.0f);
    f.control_flags() = 0x8000;
    put_f32(us::match::ram::side_kick_step.addr, 2.0f);
    put_f32(us::match::ram::side_kick_rating_step.addr, 0.0f);
    for (int i = 0; i < 2; i++) {
        frame(fn::run_slow_side_kick_handler);
    }
    EXPECT_EQ(f.action_step(), 1u); // frame 22
    const uint32_t flags = model().flags();
    while (model().current_frame() < 40.0f) {
        frame(fn::run_slow_side_kick_handler);
    }
    EXPECT_EQ(resumed.call_count(), 1u);
    EXPECT_EQ(model().flags() ^ flags, 0x10u); // the mirror flag toggled at the end
    EXPECT_EQ(f.heading(), -1.0f);
    EXPECT_EQ(f.animation(), 0u);
}

} // namespace
