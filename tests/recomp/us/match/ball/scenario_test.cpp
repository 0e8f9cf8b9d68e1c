// A kick on the synthetic match state, frame by frame through the ball's frame step, with a
// team-mate running to the predicted landing point by the real figure motion: the ball flies,
// bounces, rolls and comes to rest (state 2, then 3, then 1), the path always starting at the
// ball, the state's invariants holding every frame, and the runner taking the resting ball.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ball_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace ball_test;

class BallScenario : public BallTest {
protected:
    support::RoutineStub contender{fn::clear_contender_control_record};
    support::RoutineStub double_touch{fn::check_restart_double_touch};
    support::RoutineStub reaction{fn::update_keeper_levels_on_release};
    support::RoutineStub first_figures{fn::clear_both_team_mark_slots};
    support::RoutineStub window{fn::check_team_figure_in_angle_window};
    support::RoutineStub facing{fn::reset_shield_state};
    support::RoutineStub cue{fn::start_long_possession_watch};
    support::RoutineStub offside_marks{fn::clear_offside_marks};
    support::RoutineStub rating{fn::limit_modified_rating};
    support::RoutineStub form{fn::get_player_form_bonus};
    support::RoutineStub foot{fn::get_side_trait_factor, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1.0f); }};
};

TEST_F(BallScenario, KickFliesBouncesRollsAndRests) {
    const uint32_t kicker = MatchState::figure(0, 9);
    const uint32_t runner = MatchState::figure(0, 10);
    for (uint32_t f : {kicker, runner}) {
        put_u32(f + 0xA4, 0x80703000);
    }
    match.phase(0);
    match.place(0, 9, 0.0f, -20.0f).place(0, 10, 40.0f, 30.0f);
    run(fn::give_ball_to_player, kicker);
    ASSERT_EQ(u32(ball + off::holder), kicker);
    run(fn::update_ball_path_table);
    match.script_draws({0x1111, 0x2222}); // the releaser's and its team's random halfwords
    run(fn::release_ball_from_player, kicker);
    EXPECT_EQ(match.draws_left(), 0u);
    run(fn::launch_ball_speed_elevation, 3.2f, 0.15f, 0.55f);
    put_u16(ball + off::state, 2);
    put_u32(ball + off::flags_b, u32(ball + off::flags_b) | 0x8000000u);
    run(fn::predict_ball_landing_high);
    ASSERT_EQ(u32(ball + off::flags_a) & 1, 1u) << "kept by the high entry";
    const float land_z = f32(marker + 8);
    const float land_x = f32(marker);

    std::vector<uint16_t> states;
    int frames = 0;
    for (; frames < 600; frames++) {
        if (states.empty() || states.back() != u16(ball + off::state)) {
            states.push_back(u16(ball + off::state));
        }
        if (states.back() == 1 && states.size() > 1) {
            break;
        }
        // The runner heads for the landing point at 1.2 a frame and stops there.
        const float rz = f32(runner + 0x08), rx = f32(runner + 0x00);
        const float dz = land_z - rz, dx = land_x - rx;
        const float speed = std::sqrt(dz * dz + dx * dx) > 1.2f ? 1.2f : 0.0f;
        const float heading = run<float>(fn::get_angle_to_point, rz, rx, land_z, land_x);
        run(fn::set_velocity_from_heading, runner, speed, heading);
        run(fn::apply_horizontal_velocity, runner);
        run(fn::step_match_ball_frame);
        ASSERT_EQ(path_x(0), get_f(ball, off::x)) << "frame " << frames;
        ASSERT_EQ(path_z(0), get_f(ball, off::z)) << "frame " << frames;
        match.next_frame();
        ASSERT_TRUE(match.check_invariants()) << "frame " << frames;
    }
    EXPECT_EQ(states, (std::vector<uint16_t>{2, 3, 1}));
    EXPECT_LT(frames, 600);
    EXPECT_GE(u16(bounce_counter), 2) << "it bounced before rolling";
    EXPECT_EQ(get_f(ball, off::speed), 0.0f);
    EXPECT_EQ(get_f(ball, off::y), 1.4f);
    // The resting ball is near the runner: the meeting search finds it at once, and it takes it.
    const float bz = get_f(ball, off::z), bx = get_f(ball, off::x);
    match.place(0, 10, bx + 1.0f, bz);
    put_u32(ball + off::flags_b, u32(ball + off::flags_b) | 0x8000000u);
    run(fn::update_ball_path_table);
    EXPECT_EQ(static_cast<int32_t>(run(fn::find_ball_meeting_step_standing, runner, 2.0f, uint16_t{59}, scratch)), 0);
    run(fn::give_ball_to_player, runner);
    EXPECT_EQ(u32(ball + off::possessor), runner);
    EXPECT_EQ(u32(us::match::ram::kick_4_figure_a.addr), runner);
    EXPECT_EQ(u32(us::match::ram::kick_4_figure_b.addr), kicker);
}

} // namespace
