// The match camera's frame: the view build in its operation order and on its sphere, the yaw
// correction, the fixed view of camera mode 2, the follow point by phase, the focus, elevation,
// distance and yaw easing, and the start and re-applied settings.
#include <gtest/gtest.h>

#include <bit>

#include "camera_test.hpp"
#include "consolelib/trig.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace camera_test;

class MatchCamera : public CameraTest {
protected:
    // One camera frame without the view build: the follow point and focus step, then the yaw.
    void frame() { run(fn::update_match_camera); }
    void place_camera(float pitch, float yaw, float distance, float fx, float fz, float height) {
        const us::match_camera c = cam();
        c.pitch() = pitch;
        c.yaw() = yaw;
        c.distance() = distance;
        c.focus_x() = fx;
        c.focus_z() = fz;
        c.look_height() = height;
    }
};

TEST_F(MatchCamera, ViewBuildFollowsItsOperationOrderAndPutsTheEyeOnTheSphere) {
    support::RoutineStub update{fn::update_match_camera};
    struct Row {
        float pitch, yaw, distance, fx, fz, height;
    };
    const Row rows[] = {{25.0f, 0.0f, 350.0f, 0.0f, 0.0f, 5.0f},
                        {32.5f, 270.0f, 420.0f, -120.5f, 333.25f, 5.0f},
                        {3.0f, 355.0f, 360.0f, 200.0f, -480.0f, 12.0f},
                        {41.0f, 117.3f, 512.5f, 7.0f, 12.0f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.yaw);
        place_camera(row.pitch, row.yaw, row.distance, row.fx, row.fz, row.height);
        const size_t before = lookat.call_count();
        run(fn::build_match_camera_view);
        // The reference: radians in double stored as floats, then single-precision products.
        const float pr = static_cast<float>(double(row.pitch) * degrees_to_radians);
        const float yr = static_cast<float>(double(row.yaw) * degrees_to_radians);
        const float ring = row.distance * consolelib::cosine_f32(pr);
        const float ex = ring * consolelib::cosine_f32(yr) + row.fx;
        const float ez = ring * consolelib::sine_f32(yr) + row.fz;
        const float ey = row.distance * consolelib::sine_f32(pr);
        const us::match_camera c = cam();
        EXPECT_EQ(std::bit_cast<uint32_t>(f32(ram::camera_pitch_rad.addr)), std::bit_cast<uint32_t>(pr));
        EXPECT_EQ(std::bit_cast<uint32_t>(f32(ram::camera_yaw_rad.addr)), std::bit_cast<uint32_t>(yr));
        EXPECT_EQ(std::bit_cast<uint32_t>(c.eye_x().get()), std::bit_cast<uint32_t>(ex));
        EXPECT_EQ(std::bit_cast<uint32_t>(c.eye_z().get()), std::bit_cast<uint32_t>(ez));
        EXPECT_EQ(std::bit_cast<uint32_t>(c.eye_y().get()), std::bit_cast<uint32_t>(ey));
        // In double: the eye on the sphere of the distance around the focus on the ground.
        const double p = row.pitch * degrees_to_radians, y = row.yaw * degrees_to_radians;
        EXPECT_NEAR(c.eye_x(), row.fx + row.distance * std::cos(p) * std::cos(y), 1e-4 * row.distance);
        EXPECT_NEAR(c.eye_z(), row.fz + row.distance * std::cos(p) * std::sin(y), 1e-4 * row.distance);
        EXPECT_NEAR(c.eye_y(), row.distance * std::sin(p), 1e-4 * row.distance);
        EXPECT_EQ(c.view_target_x(), row.fx);
        EXPECT_EQ(c.view_target_y(), row.height);
        EXPECT_EQ(c.view_target_z(), row.fz);
        ASSERT_EQ(lookat.call_count(), before + 1);
        const LookAt l = look_at(before);
        EXPECT_EQ(l.slot, 0u);
        const float want[9] = {ex, ey, ez, ex - row.fx, ey - row.height, ez - row.fz, 0.0f, 1.0f, 0.0f};
        for (uint32_t i = 0; i < 9; i++) {
            EXPECT_EQ(l.v[i], want[i]) << i;
        }
    }
    EXPECT_EQ(update.call_count(), std::size(rows));

    // Scene 16 or 18: the field of view 33 and the record's view as it stands.
    for (uint8_t scene : {16, 18}) {
        put_u8(ram::scene_number.addr, scene);
        cam().eye_x() = 1.0f;
        run(fn::build_match_camera_view);
        EXPECT_EQ(f32(ram::field_of_view.addr), 33.0f);
        EXPECT_EQ(look_at(lookat.call_count() - 1).v[0], 1.0f);
    }
    EXPECT_EQ(update.call_count(), std::size(rows));

    // In the replay the match frame places the camera.
    put_u8(ram::scene_number.addr, 4);
    put_u8(screen_mode, 3);
    support::RoutineStub replay{fn::apply_replay_frame_at_read_index};
    run(fn::build_match_camera_view);
    EXPECT_EQ(replay.call_count(), 1u);
    EXPECT_EQ(update.call_count(), std::size(rows));
}

TEST_F(MatchCamera, YawIsBroughtIntoOneTurnWithOneCorrection) {
    put_u8(follow_paused, 1);
    match.phase(3); // no turn and no new offset in this phase
    struct Row {
        float base, offset, yaw;
    };
    const Row rows[] = {{360.0f, 0.0f, 360.0f}, {0.0f, -5.0f, 355.0f}, {360.0f, 5.0f, 5.0f},
                        {0.0f, 0.0f, 0.0f},     {360.0f, 370.0f, 370.0f}, {-400.0f, 0.0f, -40.0f}};
    for (const Row& row : rows) {
        cam().base_yaw() = row.base;
        cam().yaw_target() = row.base;
        put_f32(ram::camera_yaw_offset.addr, row.offset);
        frame();
        EXPECT_EQ(cam().yaw(), row.yaw) << row.base << " + " << row.offset;
    }
}

TEST_F(MatchCamera, ModeTwoPushesTheLiveEyeOutForSlotOneAndShowsTheFixedView) {
    support::RoutineStub update{fn::update_match_camera};
    const us::match_camera c = cam();
    const float fixed[6] = {10.0f, 80.0f, -600.0f, 0.0f, 2.0f, -400.0f};
    for (uint32_t k = 0; k < 6; k++) {
        c.fixed_view(k) = fixed[k];
    }
    c.camera_mode() = 2;
    for (bool slot_1 : {true, false}) {
        SCOPED_TRACE(slot_1);
        // The live eye 10 units beside the target on the +x side.
        place_camera(0.0f, 0.0f, 10.0f, 50.0f, 20.0f, 5.0f);
        put_u32(scene_view_flags, slot_1 ? 0x2u : 0u);
        const size_t before = lookat.call_count();
        run(fn::build_match_camera_view);
        EXPECT_EQ(f32(ram::field_of_view.addr), 15.0f);
        ASSERT_EQ(lookat.call_count(), before + (slot_1 ? 2 : 1));
        if (slot_1) {
            const LookAt live = look_at(before);
            EXPECT_EQ(live.slot, 1u);
            // Out to the minimum distance along the same direction; the target raised to 12.
            EXPECT_NEAR(live.v[0], 50.0f + min_eye_distance, 1e-3);
            EXPECT_NEAR(live.v[2], 20.0f, 0.2);
            EXPECT_NEAR(std::hypot(live.v[3], live.v[5]), min_eye_distance, 1e-3);
            EXPECT_EQ(live.v[4], live.v[1] - 12.0f);
        }
        const LookAt shown = look_at(lookat.call_count() - 1);
        EXPECT_EQ(shown.slot, 0u);
        const float want[6] = {fixed[0], fixed[1], fixed[2], fixed[0] - fixed[3], fixed[1] - fixed[4], fixed[2] - fixed[5]};
        for (uint32_t i = 0; i < 6; i++) {
            EXPECT_EQ(shown.v[i], want[i]) << i;
        }
    }
}

TEST_F(MatchCamera, FrameEntryBuildsOnlyInTheMatchScenes) {
    support::RoutineStub build{fn::build_match_camera_view};
    struct Row {
        uint8_t kind, demo;
        bool builds;
    };
    const Row rows[] = {{6, 0, true}, {4, 1, true}, {4, 0, false}, {5, 1, false}, {0, 0, false}};
    for (const Row& row : rows) {
        put_u8(ram::global_flags.addr, ram::camera_active_bit | ram::camera_hold_bit);
        put_u8(us::match::ram::start_signal.addr, row.kind);
        put_u8(ram::demo_match_flag.addr, row.demo);
        const size_t before = build.call_count();
        run(fn::run_match_camera);
        EXPECT_EQ(build.call_count() - before, row.builds ? 1u : 0u) << int(row.kind);
        EXPECT_EQ(u8(ram::global_flags.addr), row.builds ? 0x24u : 0x04u) << int(row.kind);
    }
}

TEST_F(MatchCamera, PossessorIsReachedByAnEightFrameBlendFromTheBall) {
    match.phase(0);
    loose_ball(30.0f, 40.0f, 1.0f, 2.0f);
    run(fn::update_camera_follow_point); // no possessor: the ball, led 16 towards +z
    EXPECT_EQ(cam().follow_z(), 56.0f);
    EXPECT_EQ(cam().follow_x(), 30.0f);
    EXPECT_EQ(cam().follow_vel_z(), 2.0f);
    const us::match_figure p = match.fig(0, 7);
    p.pos_x() = -50.0f;
    p.pos_z() = 120.0f;
    p.vel_x() = 3.0f;
    p.vel_z() = -4.0f;
    match.the_ball().possessor() = p.addr();
    for (int n = 8; n >= 1; n--) {
        SCOPED_TRACE(n);
        run(fn::update_camera_follow_point);
        const float ball_share = static_cast<float>(n), p_share = static_cast<float>(8 - n);
        EXPECT_EQ(cam().follow_z(), (40.0f * ball_share + 120.0f * p_share) * 0.125f + 16.0f);
        EXPECT_EQ(cam().follow_x(), (30.0f * ball_share - 50.0f * p_share) * 0.125f);
        EXPECT_EQ(cam().follow_vel_z(), 2.0f); // unchanged during the blend
    }
    run(fn::update_camera_follow_point);
    EXPECT_EQ(cam().follow_z(), 136.0f);
    EXPECT_EQ(cam().follow_x(), -50.0f);
    EXPECT_EQ(cam().follow_vel_z(), -4.0f);
    EXPECT_EQ(cam().follow_vel_x(), 3.0f);
    // A change between two possessors follows the new one at once; a model-positioned one by
    // its model's root.
    const us::match_figure q = match.fig(1, 3);
    q.flags_c0() = 0x8000000u;
    const us::match_model m(rdram, q.model(), "test");
    m.root_x() = 77.0f;
    m.root_z() = -88.0f;
    match.the_ball().possessor() = q.addr();
    run(fn::update_camera_follow_point);
    EXPECT_EQ(cam().follow_x(), 77.0f);
    EXPECT_EQ(cam().follow_z(), -88.0f + 16.0f);
    // Side 1's touch leads towards -z; a pending stoppage frames its spot.
    match.the_ball().last_touch() = q.addr();
    match.the_ball().possessor() = 0u;
    match.the_ball().stoppage_pending() = 1;
    match.the_ball().stoppage_z() = 300;
    match.the_ball().stoppage_x() = -20;
    run(fn::update_camera_follow_point);
    EXPECT_EQ(cam().follow_z(), 284.0f);
    EXPECT_EQ(cam().follow_x(), -20.0f);
    EXPECT_EQ(cam().follow_vel_x(), 0.0f);
}

TEST_F(MatchCamera, FollowPointByPhaseAndTheHold) {
    const us::match_ball b = match.the_ball();
    b.restart_z() = -344;
    b.restart_x() = 120;
    loose_ball(5.0f, 6.0f, 1.0f, 1.0f);
    cam().distance_override_timer() = 5;
    support::RoutineStub corner{fn::run_corner_kick_camera}, goal{fn::goal_camera}, dispatch{fn::follow_camera_point_by_default},
        choice_1{fn::run_alt_restart_camera_1}, choice_2{fn::run_alt_restart_camera_2};
    struct Row {
        uint8_t phase, choice;
        float z, x;
        const support::RoutineStub* called;
    };
    const Row rows[] = {{2, 0, -344.0f, 120.0f, &dispatch}, {7, 1, -344.0f, 120.0f, &choice_1},
                        {8, 2, -344.0f, 120.0f, &choice_2}, {1, 0, -344.0f, 120.0f, nullptr},
                        {4, 0, 1.5f, 2.5f, &corner},        {10, 0, 1.5f, 2.5f, &goal},
                        {13, 0, 1.5f, 2.5f, &dispatch}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.phase));
        cam().follow_z() = 1.5f;
        cam().follow_x() = 2.5f;
        match.phase(row.phase);
        put_u8(us::match::ram::phase_camera_choice.addr, row.choice);
        const size_t before = row.called ? row.called->call_count() : 0;
        run(fn::update_camera_follow_point);
        EXPECT_EQ(cam().follow_z(), row.z);
        EXPECT_EQ(cam().follow_x(), row.x);
        EXPECT_EQ(cam().camera_phase(), row.phase);
        EXPECT_EQ(cam().distance_override_timer(), 0u);
        if (row.called) {
            EXPECT_EQ(row.called->call_count(), before + 1);
        }
    }
    // Kick-off in the practice modes follows the ball.
    match.phase(1).mode(4);
    run(fn::update_camera_follow_point);
    EXPECT_EQ(cam().follow_z(), 6.0f);

    // The hold: the follow point stays on the focus, no turn, no offset.
    match.phase(0).mode(0);
    put_u8(ram::global_flags.addr, ram::camera_hold_bit);
    const us::match_camera c = cam();
    c.focus_z() = 100.0f;
    c.focus_x() = -30.0f;
    c.base_yaw() = 0.0f;
    c.yaw_target() = 360.0f;
    put_f32(ram::camera_yaw_offset.addr, -7.0f);
    frame();
    EXPECT_EQ(c.follow_z(), 116.0f); // the lead still applies in open play
    EXPECT_EQ(c.follow_x(), -30.0f);
    EXPECT_EQ(c.follow_vel_z(), 0.0f);
    EXPECT_EQ(c.yaw_target(), c.base_yaw());
    EXPECT_EQ(f32(ram::camera_yaw_offset.addr), 0.0f);
    EXPECT_EQ(c.yaw(), 0.0f);
}

TEST_F(MatchCamera, EndViewDrawsTheFollowPointInFromTheTouchlines) {
    match.phase(0);
    put_u8(ram::camera_view_setting.addr, 1);
    struct Row {
        float x, want;
    };
    const Row rows[] = {{300.0f, 280.30768f}, {400.0f, 368.0f}, {-300.0f, -280.30768f}, {220.0f, 220.0f}, {-10.0f, -10.0f}};
    for (const Row& row : rows) {
        loose_ball(row.x, 0.0f);
        run(fn::update_camera_follow_point);
        EXPECT_FLOAT_EQ(cam().follow_x(), row.want) << row.x;
    }
}

TEST_F(MatchCamera, FocusStepsByPhaseBallSpeedAndSpeedLimit) {
    const us::match_camera c = cam();
    // Steps of the x focus towards a follow point far ahead, one frame each.
    auto steps = [&](int frames) {
        std::vector<float> out;
        for (int i = 0; i < frames; i++) {
            const float before = c.focus_x();
            c.follow_x() = before + 100.0f;
            run(fn::step_camera_focus);
            out.push_back(c.focus_x() - before);
        }
        return out;
    };
    put_u16(ram::step_smoothing_flag.addr, 0);
    match.phase(0);
    loose_ball(0.0f, 0.0f);
    c.follow_vel_x() = 12.0f; // a fast ball: the focus keeps up with it
    EXPECT_EQ(steps(2), (std::vector<float>{12.0f, 12.0f}));
    c.follow_vel_x() = 5.0f;
    EXPECT_EQ(steps(1), (std::vector<float>{8.0f}));
    match.give_ball(0, 9);
    EXPECT_EQ(steps(1), (std::vector<float>{4.0f}));
    for (uint8_t phase : {11, 12}) {
        match.phase(phase);
        EXPECT_EQ(steps(3), (std::vector<float>{2.0f, 2.0f, 2.0f}));
    }
    match.phase(3);
    EXPECT_EQ(steps(1), (std::vector<float>{8.0f}));

    // A (10, 4.0) limit: 0, 1, 2, 3, 4, 4 ... for ten frames.
    run(fn::start_focus_speed_limit, int16_t{10}, 4.0f);
    EXPECT_EQ(steps(12), (std::vector<float>{0, 1, 2, 3, 4, 4, 4, 4, 4, 4, 8, 8}));
    // Ended by a change of possession.
    run(fn::start_focus_speed_limit, int16_t{10}, 4.0f);
    EXPECT_EQ(steps(2), (std::vector<float>{0, 1}));
    match.the_ball().possession_team() = 1;
    EXPECT_EQ(steps(2), (std::vector<float>{2, 8}));

    // Smoothing averages one step with the last, then ends; a follow point on the focus is
    // no step at all and keeps the last one.
    run(fn::request_camera_step_smoothing);
    c.follow_x() = c.focus_x() - 100.0f;
    const float at = c.focus_x();
    run(fn::step_camera_focus);
    EXPECT_EQ(c.focus_x() - at, 0.0f); // (-8 + 8) / 2
    EXPECT_EQ(u16(ram::step_smoothing_flag.addr), 0u);
    c.follow_x() = c.focus_x();
    run(fn::step_camera_focus);
    EXPECT_EQ(f32(ram::last_focus_step_x.addr), 0.0f);
    EXPECT_EQ(c.focus_x(), at);
}

TEST_F(MatchCamera, YawTurnsClampAtTheTarget) {
    match.phase(0);
    loose_ball(0.0f, 0.0f);
    put_u8(ram::camera_elevation_setting.addr, 0);
    support::RoutineStub frame_start{fn::skip_next_replay_record};
    run(fn::init_match_camera_from_settings);
    const us::match_camera c = cam();
    EXPECT_EQ(c.base_yaw(), 0.0f);
    EXPECT_EQ(c.yaw_target(), 0.0f);
    frame(); // side view: the target becomes 360 and the turn from 0 clamps at once
    EXPECT_EQ(c.yaw_target(), 360.0f);
    EXPECT_EQ(c.yaw_turn_down(), 1u);
    EXPECT_EQ(c.base_yaw(), 360.0f);
    // 270 <-> 360 in nine frames each way.
    struct Row {
        uint8_t view;
        float from, to;
    };
    for (const Row& row : {Row{0, 270.0f, 360.0f}, Row{1, 360.0f, 270.0f}}) {
        put_u8(ram::camera_view_setting.addr, row.view);
        c.base_yaw() = row.from;
        std::vector<float> seen;
        for (int i = 0; i < 10; i++) {
            frame();
            seen.push_back(c.base_yaw());
        }
        const float step = row.to > row.from ? 10.0f : -10.0f;
        for (int i = 0; i < 10; i++) {
            EXPECT_EQ(seen[i], i < 9 ? row.from + step * float(i + 1) : row.to) << i;
        }
    }
}

TEST_F(MatchCamera, ElevationAndDistanceEaseTowardsTheSettings) {
    match.phase(0);
    loose_ball(0.0f, 0.0f);
    const us::match_camera c = cam();
    put_u8(ram::camera_view_setting.addr, 1);
    c.focus_z() = -300.0f;
    c.pitch() = 20.0f;
    c.distance() = 390.0f;
    c.base_yaw() = 270.0f;
    run(fn::ease_camera_values);
    EXPECT_EQ(c.pitch_target(), 25.0f + 0.01f * 300.0f);
    EXPECT_EQ(c.pitch(), 21.0f);
    EXPECT_EQ(c.distance_target(), 400.0f);
    EXPECT_EQ(c.distance(), 395.0f);
    run(fn::ease_camera_values);
    EXPECT_EQ(c.distance(), 400.0f);
    // The alternative distance while the override counts down; a high kick pulls out further.
    run(fn::set_camera_distance_override);
    EXPECT_EQ(c.distance_override_timer(), 40u);
    match.the_ball().kick_type() = 2;
    match.the_ball().pos_y() = 52.5f;
    run(fn::ease_camera_values);
    EXPECT_EQ(c.distance_target(), static_cast<float>(600.0 + 12.5 * 5.0));
    EXPECT_EQ(c.distance(), 405.0f);
    // Outside phases 0 and 1 nothing is eased.
    match.phase(2);
    c.pitch() = 0.0f;
    run(fn::ease_camera_values);
    EXPECT_EQ(c.pitch(), 0.0f);
}

TEST_F(MatchCamera, StartAndReappliedSettings) {
    support::CallLog calls;
    calls.add(fn::skip_next_replay_record, "frame start");
    const us::match_camera c = cam();
    put_u8(ram::camera_view_setting.addr, 1);
    c.focus_z() = -200.0f;
    c.camera_mode() = 2;
    c.fovy_limit_reached() = 1;
    run(fn::init_match_camera_from_settings);
    EXPECT_EQ(c.base_yaw(), 270.0f);
    EXPECT_EQ(c.pitch(), 25.0f + 0.01f * 200.0f); // the focus before it is cleared
    EXPECT_EQ(c.focus_z(), 0.0f);
    EXPECT_EQ(c.distance(), 400.0f);
    EXPECT_EQ(c.look_height(), 5.0f);
    EXPECT_EQ(c.fovy(), 15.0f);
    EXPECT_EQ(f32(ram::field_of_view.addr), 15.0f);
    EXPECT_EQ(c.fovy_limit_reached(), 0u);
    EXPECT_EQ(c.camera_mode(), 0u);
    EXPECT_EQ(u16(ram::step_smoothing_flag.addr), 1u);
    EXPECT_EQ(u8(ram::global_flags.addr) & ram::camera_active_bit, ram::camera_active_bit);
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"frame start"}));

    // Re-applied: the side view's 360; in phase 2's camera the elevation and distance stay.
    put_u8(ram::camera_view_setting.addr, 0);
    c.focus_z() = 400.0f;
    c.pitch() = 1.0f;
    c.camera_phase() = 2;
    run(fn::apply_camera_settings);
    EXPECT_EQ(c.pitch(), 1.0f);
    EXPECT_EQ(c.base_yaw(), 360.0f);
    EXPECT_EQ(c.yaw_target(), 360.0f);
    EXPECT_EQ(f32(ram::camera_yaw_offset.addr), -20.0f);
    c.camera_phase() = 0;
    run(fn::apply_camera_settings);
    EXPECT_EQ(c.pitch(), 25.0f);

    // The side camera's pan: none near the halfway line.
    for (float z : {0.5f, -0.999f}) {
        c.focus_z() = z;
        run(fn::set_camera_yaw_offset);
        EXPECT_EQ(f32(ram::camera_yaw_offset.addr), 0.0f);
    }
    // A stoppage limits the focus for ten frames up to 4 and restarts the scripts.
    c.script_state() = 3;
    put_u8(move_done, 1);
    run(fn::start_stoppage_camera_limit);
    EXPECT_EQ(static_cast<int16_t>(u16(ram::focus_speed_frames.addr)), 10);
    EXPECT_EQ(f32(ram::focus_speed_cap.addr), 4.0f);
    EXPECT_EQ(c.script_state(), 0u);
    EXPECT_EQ(u8(move_done), 0u);
}

TEST_F(MatchCamera, SettingBytesPastTheirTablesEndTheProgram) {
    match.phase(0);
    put_u8(ram::camera_elevation_setting.addr, 4);
    EXPECT_FATAL(run(fn::init_match_camera_from_settings), 1, "init_match_camera_from_settings");
    put_u8(ram::camera_elevation_setting.addr, 3);
    put_u8(ram::camera_distance_setting.addr, 0x80);
    EXPECT_FATAL(run(fn::ease_camera_values), 1, "ease_camera_values");
    EXPECT_FATAL(run(fn::set_camera_for_play_phase), 1, "set_camera_for_play_phase");
}

} // namespace
