// The throw-in program's approaches and framings, its open-play follow, and the two alternative
// restart cameras on the scene spot.
#include "deadball_test.hpp"

namespace {

using namespace deadball_test;

class ThrowInCameras : public DeadBallTest {
protected:
    // The spot, setting and camera must be in place before the set-up runs, because it starts the
    // program from the camera as it stands. The sign of x and the setting then choose the zone on
    // the program's first frame.
    void throw_in_at(int16_t x, uint8_t setting, float pitch, float distance) {
        restart_at(200, x);
        put_u8(ram::camera_view_setting.addr, setting);
        camera_at(pitch, distance, 0.0f);
        run(fn::copy_view_pair_to_event_record);
    }
};

TEST_F(ThrowInCameras, ZoneZeroClosesInToFiveHundred) {
    struct Row {
        float distance;
        uint8_t countdown;
        int frames; // of the approach, the last one ending it
    };
    // 500 exactly gives 0, replaced by 1; above 500 the byte of a negative count, ended at once.
    for (const Row& row : {Row{450.0f, 10, 11}, Row{500.0f, 1, 1}, Row{600.0f, 236, 1}, Row{497.0f, 1, 2}}) {
        SCOPED_TRACE(row.distance);
        const us::match_camera c = cam();
        throw_in_at(-351, 0, 25.0f, row.distance);
        // This first call only picks the zone and works out the steps; the frames counted below
        // begin after it.
        run(fn::run_throw_in_camera);
        EXPECT_EQ(c.camera_variant(), 0u);
        EXPECT_EQ(c.script_timer(), row.countdown);
        // The divisor is the countdown as an unsigned byte, so from 600 the step is 10 / 236 and
        // not a negative number.
        EXPECT_EQ(c.pitch_step(), (25.0f - 15.0f) / float(row.countdown));
        EXPECT_EQ(frames_in_state(fn::run_throw_in_camera), row.frames);
        EXPECT_EQ(u8(ready), 1u);
        // The end values are set outright and not reached by steps: from 600 the single frame
        // still ends at exactly 500 and 15.
        EXPECT_EQ(c.distance(), 500.0f);
        EXPECT_EQ(c.pitch(), 15.0f);
    }
}

TEST_F(ThrowInCameras, TimedApproachesAndFramings) {
    struct Row {
        int16_t x;
        uint8_t setting, zone;
        float approach_to, follow_x, end_tilt, end_distance, framing_yaw;
    };
    // The follow point stands 60 to the left of the spot in zone 1 (351 - 60 = 291) and 50 towards
    // the middle in zones 2 and 3 (-351 + 50 = -301). approach_to only sets the size of the step:
    // zone 1 moves 2.5 a frame towards 450, yet ends at 500.
    const Row rows[] = {
        {351, 0, 1, 450.0f, 291.0f, 15.0f, 500.0f, 360.0f},
        {0, 0, 1, 450.0f, -60.0f, 15.0f, 500.0f, 360.0f},
        {-351, 1, 2, 550.0f, -301.0f, 15.0f, 550.0f, 270.0f},
        {351, 1, 3, 560.0f, 301.0f, 15.0f, 550.0f, 270.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.zone));
        const us::match_camera c = cam();
        throw_in_at(row.x, row.setting, 25.0f, 400.0f);
        run(fn::run_throw_in_camera);
        EXPECT_EQ(c.camera_variant(), row.zone);
        EXPECT_EQ(c.distance_step(), (row.approach_to - 400.0f) / 20.0f);
        EXPECT_EQ(c.pitch_step(), (25.0f - 15.0f) / 20.0f);
        // The ready flag is checked before each call, so it must stay clear through 19 frames and
        // be set by the twentieth.
        for (int i = 1; i <= 20; i++) {
            EXPECT_EQ(u8(ready), 0u);
            run(fn::run_throw_in_camera);
            EXPECT_EQ(c.follow_x(), row.follow_x) << i;
        }
        EXPECT_EQ(c.script_state(), 2u);
        EXPECT_EQ(u8(ready), 1u);
        EXPECT_EQ(c.distance(), row.end_distance);
        EXPECT_NEAR(c.pitch(), row.end_tilt, 1e-4);
        // The framing of the zone, with the prompt, every frame from then on.
        match.the_ball().pos_x() = float(row.x);
        // Counted from here, so that anything logged during the approach or by an earlier row does
        // not matter.
        const size_t huds = count("hud");
        run(fn::run_throw_in_camera);
        run(fn::run_throw_in_camera);
        EXPECT_EQ(count("hud"), huds + 2);
        // The heading shows which framing ran: 360 comes from set_throw_in_view_a in zone 1, 270
        // from set_throw_in_view_b in zones 2 and 3.
        EXPECT_EQ(c.base_yaw(), row.framing_yaw);
        EXPECT_EQ(fovy(), 15.0f);
    }
}

TEST_F(ThrowInCameras, SettingChangedDuringTheApproachSwitchesTheBranch) {
    const us::match_camera c = cam();
    throw_in_at(351, 0, 25.0f, 400.0f);
    run(fn::run_throw_in_camera);
    run(fn::run_throw_in_camera);
    EXPECT_EQ(c.follow_x(), 291.0f); // zone 1 keeps the thrower 60 to the left
    // The zone is chosen anew on each frame of the approach, so x 351 turns from zone 1 into zone
    // 3 at the next call.
    put_u8(ram::camera_view_setting.addr, 1);
    run(fn::run_throw_in_camera);
    EXPECT_EQ(c.camera_variant(), 3u);
    EXPECT_EQ(c.follow_x(), 301.0f); // zone 3 with the steps zone 1 began
    // The switch does not restart the countdown: it began at 20, and two approach frames have
    // passed, one on each side of the change.
    EXPECT_EQ(c.script_timer(), 18u);
}

TEST_F(ThrowInCameras, FramingsByViewAndBallSide) {
    struct Row {
        us::routine_id framing;
        uint8_t view;
        float ball_x;
        float fovy, distance, tilt, yaw, follow_x;
        bool moves_look_point;
    };
    // The follow point is shifted from the spot's x of 200, up when the ball is at 0.0 or below
    // and down when it is above. The shift is 100 in view 1 and 60 otherwise for the first
    // framing, 80 and 50 for the second. View 2 is framed like view 0.
    const Row rows[] = {
        {fn::set_throw_in_view_a, 1, 0.0f, 25.0f, 350.0f, 10.0f, 360.0f, 300.0f, false},
        {fn::set_throw_in_view_a, 1, 0.5f, 25.0f, 350.0f, 10.0f, 360.0f, 100.0f, false},
        {fn::set_throw_in_view_a, 0, -3.0f, 15.0f, 500.0f, 15.0f, 360.0f, 260.0f, false},
        {fn::set_throw_in_view_a, 2, 3.0f, 15.0f, 500.0f, 15.0f, 360.0f, 140.0f, false},
        {fn::set_throw_in_view_b, 1, 0.0f, 15.0f, 650.0f, 15.0f, 270.0f, 280.0f, true},
        {fn::set_throw_in_view_b, 1, 1.0f, 15.0f, 650.0f, 15.0f, 270.0f, 120.0f, true},
        {fn::set_throw_in_view_b, 0, 0.0f, 15.0f, 550.0f, 15.0f, 270.0f, 250.0f, true},
        {fn::set_throw_in_view_b, 2, 9.0f, 15.0f, 550.0f, 15.0f, 270.0f, 150.0f, true},
    };
    restart_at(-44, 200);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.framing.name << " view " << int(row.view) << " ball " << row.ball_x);
        const us::match_camera c = cam();
        // None of these starting values is an expected result, so each one has to be written by
        // the framing.
        camera_at(30.0f, 1.0f, 1.0f);
        c.restart_camera_view() = row.view;
        c.pitch_target() = 0.0f;
        c.follow_z() = -44.0f;
        c.focus_x() = 7.0f;
        c.focus_z() = 7.0f;
        match.the_ball().pos_x() = row.ball_x;
        run(row.framing);
        EXPECT_EQ(fovy(), row.fovy);
        EXPECT_EQ(c.distance(), row.distance);
        EXPECT_EQ(c.pitch(), row.tilt);
        EXPECT_EQ(c.base_yaw(), row.yaw);
        EXPECT_EQ(c.follow_x(), row.follow_x);
        // The two framings differ in what they finish: the first also sets the tilt target and
        // leaves the look point, the second puts the look point on the follow point and leaves the
        // target.
        EXPECT_EQ(c.pitch_target(), row.moves_look_point ? 0.0f : row.tilt);
        EXPECT_EQ(c.focus_x(), row.moves_look_point ? row.follow_x : 7.0f);
        EXPECT_EQ(c.focus_z(), row.moves_look_point ? -44.0f : 7.0f);
    }
}

TEST_F(ThrowInCameras, FollowsTheBallWhileTheMatchStateAsks) {
    const us::match_camera c = cam();
    match.phase(2);
    throw_in_at(351, 0, 25.0f, 400.0f);
    const us::match_ball b = match.the_ball();
    b.pos_z() = 120.0f;
    // Not the restart's 351, so the follow point can be seen to come from the ball and not from
    // the spot.
    b.pos_x() = 340.0f;
    b.vel_z() = 1.5f;
    b.vel_x() = -2.0f;
    put_u32(state_flags_b, 0x10000);
    run(fn::run_throw_in_camera);
    EXPECT_EQ(c.script_state(), 0u);
    EXPECT_EQ(c.follow_z(), 120.0f);
    EXPECT_EQ(c.follow_x(), 340.0f);
    EXPECT_EQ(c.follow_vel_z(), 1.5f);
    EXPECT_EQ(c.follow_vel_x(), -2.0f);
    // While the bit was set the program stayed in state 0; with it clear, the next frame begins
    // the approach.
    put_u32(state_flags_b, 0);
    run(fn::run_throw_in_camera);
    EXPECT_EQ(c.script_state(), 1u);
}

TEST_F(ThrowInCameras, AlternativeCamerasFrameTheSceneSpot) {
    // The scene spot is two signed 16-bit values, z and then x; the cast keeps the bits of -120.
    put_u16(scene_spot, static_cast<uint16_t>(-120));
    put_u16(scene_spot + 2, 75);
    const us::match_camera c = cam();
    struct Row {
        uint8_t setting;
        uint32_t flags;
        float end_distance, yaw;
    };
    // All rows carry 0x40, which ends the wait. Alone it lets the camera close in from 200 to 120
    // over 10 frames, about 8 a frame; with 0x8000000 or 0x10000000 added the distance stays at
    // 200.
    for (const Row& row : {Row{0, 0x40, 120.0f, 360.0f}, Row{1, 0x40 | 0x8000000, 200.0f, 270.0f},
                           Row{0, 0x40 | 0x10000000, 200.0f, 360.0f}}) {
        SCOPED_TRACE(row.flags);
        put_u8(ram::camera_view_setting.addr, row.setting);
        camera_at(30.0f, 400.0f, 5.0f);
        put_u8(ready, 0);
        put_u32(state_flags, 0);
        for (int i = 0; i < 5; i++) { // waits for the taker
            run(fn::run_alt_restart_camera_1);
        }
        EXPECT_EQ(c.script_state(), 0u);
        EXPECT_EQ(c.distance(), 200.0f);
        EXPECT_EQ(c.pitch(), 10.0f);
        EXPECT_EQ(c.base_yaw(), row.yaw);
        EXPECT_EQ(c.follow_z(), -120.0f);
        EXPECT_EQ(c.follow_x(), 75.0f);
        put_u32(state_flags, row.flags);
        EXPECT_EQ(frames_in_state(fn::run_alt_restart_camera_1), 1);
        EXPECT_EQ(frames_in_state(fn::run_alt_restart_camera_1), 10);
        EXPECT_EQ(u8(ready), 1u);
        EXPECT_NEAR(c.distance(), row.end_distance, 1e-3);
    }
    // The second camera places the spot itself and frames it for 30 frames.
    put_u8(ready, 0);
    camera_at(30.0f, 400.0f, 5.0f);
    c.focus_z() = 0.0f;
    EXPECT_EQ(frames_in_state(fn::run_alt_restart_camera_2), 1);
    EXPECT_EQ(count("scene spot"), 1u);
    EXPECT_EQ(c.focus_z(), -120.0f);
    EXPECT_EQ(c.follow_x(), 75.0f);
    EXPECT_EQ(c.distance(), 200.0f);
    EXPECT_EQ(frames_in_state(fn::run_alt_restart_camera_2), 30);
    EXPECT_EQ(u8(ready), 1u);
    // Cleared to show that the finished program still sets the look point every frame, while the
    // spot itself is placed only once.
    c.focus_x() = 0.0f;
    run(fn::run_alt_restart_camera_2);
    EXPECT_EQ(c.focus_x(), 75.0f);
    EXPECT_EQ(count("scene spot"), 1u);
}

} // namespace
