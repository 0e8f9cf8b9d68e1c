// The restart camera set-ups: zone codes of every kind of restart, the shared reset, and the
// module's place in the slot it shares with the open-play module.
#include "deadball_test.hpp"

namespace {

using namespace deadball_test;

class RestartSetups : public DeadBallTest {};

TEST_F(RestartSetups, ZoneCodesByRestart) {
    struct Row {
        us::routine_id routine;
        int16_t z, x;
        uint8_t setting, zone;
    };
    const Row rows[] = {
        // free kicks: the z code from the far goal line, then +8 far right, +4 far left
        {fn::mark_event_10_with_spot_zone, 421, 0, 0, 0},
        {fn::mark_event_10_with_spot_zone, 420, 0, 0, 1},
        {fn::mark_event_10_with_spot_zone, 1, 159, 0, 1},
        {fn::mark_event_10_with_spot_zone, 0, -159, 0, 2},
        {fn::mark_event_10_with_spot_zone, -419, 160, 1, 10},
        {fn::mark_event_10_with_spot_zone, -420, -160, 0, 7},
        {fn::mark_event_10_with_spot_zone, 421, 160, 0, 8},
        {fn::mark_event_10_with_spot_zone, -509, 300, 0, 11},
        // goal kicks: the far framing only at +z in the second style
        {fn::init_goal_kick_camera, 449, 80, 0, 0},
        {fn::init_goal_kick_camera, 449, 80, 1, 1},
        {fn::init_goal_kick_camera, -449, 80, 1, 0},
        {fn::init_goal_kick_camera, 0, 80, 1, 0},
        // corners by quadrant, +4 in the second style
        {fn::set_corner_zone, 499, 341, 0, 0},
        {fn::set_corner_zone, 499, 0, 0, 1},
        {fn::set_corner_zone, 0, 341, 0, 2},
        {fn::set_corner_zone, -499, -341, 0, 3},
        {fn::set_corner_zone, 499, -341, 1, 5},
        {fn::set_corner_zone, -499, 341, 1, 6},
        // throw-ins: x = 0 counts as the + side
        {fn::run_throw_in_camera, 100, 0, 0, 1},
        {fn::run_throw_in_camera, 100, 0, 1, 3},
        {fn::run_throw_in_camera, 100, -351, 0, 0},
        {fn::run_throw_in_camera, 100, -351, 1, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.routine.name << " z " << row.z << " x " << row.x << " setting "
                                        << int(row.setting));
        camera_at(20.0f, 400.0f, 0.0f);
        cam().camera_variant() = 0xEE;
        restart_at(row.z, row.x);
        put_u8(ram::camera_view_setting.addr, row.setting);
        run(row.routine);
        EXPECT_EQ(cam().camera_variant(), row.zone);
    }
}

TEST_F(RestartSetups, EachSetUpStartsItsProgramFromTheCameraAsItIs) {
    struct Row {
        us::routine_id routine;
        bool clears_ready, clears_view, focus_limited;
        float follow_z, follow_x; // 7.0 left as it was
        bool saves_tilt_and_distance = true;
    };
    const us::match_ball b = match.the_ball();
    b.pos_z() = -120.0f;
    b.pos_x() = 33.0f;
    b.stoppage_z() = -300;
    b.stoppage_x() = 200;
    restart_at(-420, -160);
    put_u16(scene_spot, static_cast<uint16_t>(-77));
    put_u16(scene_spot + 2, 44);
    const Row rows[] = {
        {fn::start_goal_kick_camera, true, true, false, 7.0f, 7.0f},
        {fn::init_goal_kick_camera, false, true, false, 7.0f, 7.0f},
        {fn::set_camera_for_spot, true, true, false, -300.0f, 200.0f},
        {fn::copy_view_pair_to_event_record, true, true, false, 7.0f, 7.0f},
        {fn::copy_view_pair_to_event_record_b, true, true, false, 7.0f, 7.0f},
        {fn::mark_event_10_at_ball, true, true, true, -120.0f, 33.0f},
        {fn::mark_event_10_with_spot_zone, true, true, true, 7.0f, 7.0f},
        // the penalty scene moves the camera itself: only the speed limit and a fresh program
        {fn::mark_event_10_for_penalty, true, false, true, 7.0f, 7.0f, false},
        {fn::reset_camera_to_scene_spot, true, false, false, -77.0f, 44.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.routine.name);
        const us::match_camera c = cam();
        camera_at(22.0f, 430.0f, 10.0f);
        c.script_state() = 5;
        c.restart_camera_view() = 2;
        c.saved_pitch() = 0.0f;
        c.saved_distance() = 0.0f;
        c.follow_z() = 7.0f;
        c.follow_x() = 7.0f;
        c.focus_z() = 7.0f;
        c.look_height() = 5.0f;
        put_u8(ready, 1);
        put_u16(ram::focus_speed_frames.addr, 0);
        run(row.routine);
        EXPECT_EQ(u8(ready), row.clears_ready ? 0u : 1u);
        EXPECT_EQ(c.script_state(), 0u);
        EXPECT_EQ(c.restart_camera_view(), row.clears_view ? 0u : 2u);
        EXPECT_EQ(c.saved_pitch(), row.saves_tilt_and_distance ? 22.0f : 0.0f);
        EXPECT_EQ(c.saved_distance(), row.saves_tilt_and_distance ? 430.0f : 0.0f);
        EXPECT_EQ(c.follow_z(), row.follow_z);
        EXPECT_EQ(c.follow_x(), row.follow_x);
        EXPECT_EQ(u16(ram::focus_speed_frames.addr), row.focus_limited ? 10u : 0u);
        if (row.focus_limited) {
            EXPECT_EQ(f32(ram::focus_speed_cap.addr), 4.0f);
        }
    }
    // The scene-spot reset also places the look point and raises the target.
    EXPECT_EQ(cam().focus_z(), -77.0f);
    EXPECT_EQ(cam().look_height(), 12.0f);
    // The corner set-up waits 30 frames and keeps the setting it began with.
    put_u8(ram::camera_view_setting.addr, 1);
    run(fn::set_camera_for_spot);
    EXPECT_EQ(cam().script_timer(), 30u);
    EXPECT_EQ(cam().camera_setting_copy(), 1u);
}

TEST_F(RestartSetups, DrillAndPracticeModesPlaceTheLookPoint) {
    const us::match_camera c = cam();
    // The corner drill starts at once and looks at the goal of the ball's half (0.0 counts as +).
    match.mode(4);
    put_u8(drill, 2);
    for (const auto& [ball_z, look_z] : {std::pair{0.0f, 460.0f}, {-0.5f, -490.0f}, {300.0f, 460.0f}}) {
        match.the_ball().pos_z() = ball_z;
        c.focus_x() = 9.0f;
        put_f32(ram::camera_yaw_offset.addr, 5.0f);
        run(fn::set_camera_for_spot);
        EXPECT_EQ(c.script_timer(), 0u);
        EXPECT_EQ(c.focus_x(), 0.0f);
        EXPECT_EQ(c.focus_z(), look_z);
        EXPECT_EQ(f32(ram::camera_yaw_offset.addr), look_z * -0.05f); // taken from the new look point
    }
    // Free-kick drills put focus and look point on the spot; a match leaves the look point.
    restart_at(250, -40);
    for (uint8_t mode : {4, 9, 0}) {
        match.mode(mode);
        c.focus_z() = 1.0f;
        c.follow_vel_z() = 3.0f;
        run(fn::mark_event_10_with_spot_zone);
        EXPECT_EQ(c.focus_z(), mode == 0 ? 1.0f : 250.0f) << int(mode);
        EXPECT_EQ(c.follow_vel_z(), mode == 0 ? 3.0f : 0.0f) << int(mode);
    }
}

TEST_F(RestartSetups, ProgramsAreCallableOnlyWhileTheModuleIsInTheSlot) {
    for (recomp::fn_addr f : {fn::start_goal_kick_camera, fn::run_goal_kick_camera, fn::switch_restart_view,
                              fn::run_alt_restart_camera_2}) {
        EXPECT_TRUE(us_test::callable(f)) << f.vram;
    }
    // The open-play module takes the slot back when play resumes.
    const us::section_row& slot = us::section(6);
    recomp::unload_overlays(static_cast<int32_t>(slot.vram), slot.rom_end - slot.rom_start);
    const us::section_row& open_play = us::section(5);
    recomp::load_overlays(open_play.rom_start, static_cast<int32_t>(open_play.vram),
                          open_play.rom_end - open_play.rom_start);
    EXPECT_FALSE(us_test::callable(fn::run_goal_kick_camera));
    match.phase(3);
    EXPECT_FATAL(run(fn::follow_camera_point_by_default), 1, "0x801F3530");
}

} // namespace
