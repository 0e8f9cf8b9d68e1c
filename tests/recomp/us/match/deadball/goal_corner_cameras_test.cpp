// The goal-kick and corner programs frame by frame from their set-ups: waits, zoom and field of
// view, the turns and their end headings, the goalkeeper and corner-taker follows, and the ready
// flag on exactly the frame the framing is reached.
#include <algorithm>

#include "deadball_test.hpp"

namespace {

using namespace deadball_test;

// The steps are products with this float rather than divisions by 24, so using the same constant
// lets the tests compare them exactly.
constexpr float one_24th = 0.041666668f;
constexpr uint16_t placing_ball = 39;

// Sets a stoppage spot that differs from the restart spots of the tests, so a follow position of
// -500 shows which of the two was read. The yaw offset of 2 shifts the headings at which turns
// end.
class GoalCornerCameras : public DeadBallTest {
protected:
    GoalCornerCameras() {
        const us::match_ball b = match.the_ball();
        b.stoppage_z() = -500;
        b.stoppage_x() = -70;
        put_f32(ram::camera_yaw_offset.addr, 2.0f);
    }
    // Side 1 touched the ball last, so side 0 takes the corner with its slots 9 (+0xE44) and 10.
    void corner_takers(uint8_t first, uint8_t second) {
        // The taker is reached through a chain: the ball names team 1, its opponent link names
        // team 0, and that team's designated slots 1 and 2 hold the figure indexes.
        match.the_ball().conceding_team() = MatchState::team(1);
        match.side(1).opponent_team() = MatchState::team(0);
        match.side(0).designated_slot(1) = first;
        match.side(0).designated_slot(2) = second;
    }
};

TEST_F(GoalCornerCameras, GoalKickWaitsZoomsAndTurnsToItsEndFraming) {
    struct Row {
        uint8_t setting;
        int16_t z;
        float start_yaw, turn; // the heading step of the turn (0 for the far framing)
        float end_yaw, end_distance;
    };
    // With the offset of 2, the first row must fall below 260, so 260 itself does not end the turn
    // and 255 does. The end view then puts the heading back on 260.
    const Row rows[] = {
        {0, -449, 300.0f, -5.0f, 260.0f, 180.0f},   // down until heading + offset < 262
        {1, -449, 270.0f, -0.333f, 260.0f, 180.0f}, // the second style turns slowly
        {0, 449, 300.0f, 5.0f, 120.0f, 180.0f},     // up round 360 into (120, 180)
        {1, 449, 300.0f, 0.0f, 270.0f, 400.0f},     // zone 1 does not turn
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "setting " << int(row.setting) << " z " << row.z);
        const us::match_camera c = cam();
        camera_at(25.0f, 400.0f, row.start_yaw);
        // camera_at does not clear this flag, and the row before leaves it set.
        c.fovy_limit_reached() = 0;
        restart_at(row.z, 80);
        put_u8(ram::camera_view_setting.addr, row.setting);
        // Starts at 1 so that the check after the set-up proves the flag is cleared.
        put_u8(ready, 1);
        run(fn::start_goal_kick_camera);
        EXPECT_EQ(u8(ready), 0u);
        EXPECT_EQ(frames_in_state(fn::run_goal_kick_camera), 1);
        EXPECT_EQ(c.follow_z(), -500.0f);
        // A countdown of 30 and one more frame that acts on it.
        EXPECT_EQ(frames_in_state(fn::run_goal_kick_camera), 31);
        EXPECT_EQ(c.pitch_step(), (25.0f - 5.0f) * one_24th);
        EXPECT_EQ(c.distance_step(), (400.0f - 180.0f) * one_24th);
        EXPECT_EQ(c.fovy(), 15.0f);
        EXPECT_EQ(static_cast<int16_t>(u16(keeper_follow)), 0);
        EXPECT_EQ(frames_in_state(fn::run_goal_kick_camera), 40);
        ASSERT_EQ(c.script_state(), 3u);
        // The zoom: the field of view counts up and is held at 20, flagged on the frame it would pass.
        int frame = 0;
        while (c.script_state() == 3 && frame < 400) {
            const float yaw = c.base_yaw();
            EXPECT_EQ(u8(ready), 0u);
            run(fn::run_goal_kick_camera);
            frame++;
            EXPECT_EQ(c.fovy(), std::min(15.0f + float(frame), 20.0f)) << frame;
            EXPECT_EQ(fovy(), c.fovy());
            // Frame 5 brings the field of view to 20 without raising the flag; frame 6 would make
            // it 21, so it is held at 20 and flagged.
            EXPECT_EQ(c.fovy_limit_reached(), frame >= 6 ? 1u : 0u) << frame;
            // The frame that leaves state 3 is left out of the heading check. Together with the
            // ready check at the top of the loop, this ties the ready flag to the very frame on
            // which state 4 begins.
            if (c.script_state() == 3) {
                float want = yaw + row.turn;
                want = want < 0.0f ? want + 360.0f : (want > 360.0f ? want - 360.0f : want);
                EXPECT_FLOAT_EQ(c.base_yaw(), want) << frame;
            }
        }
        ASSERT_EQ(c.script_state(), 4u);
        EXPECT_EQ(u8(ready), 1u);
        EXPECT_EQ(c.pitch(), 5.0f);
        // The first frame of state 4 writes the framing outright. In the last row this takes the
        // camera to 400, although the zoom steps were worked out toward 180.
        run(fn::run_goal_kick_camera); // the end framing of view 0
        EXPECT_EQ(c.base_yaw(), row.end_yaw);
        EXPECT_EQ(c.distance(), row.end_distance);
        EXPECT_EQ(c.pitch(), 5.0f);
        EXPECT_EQ(c.script_state(), 4u);
        EXPECT_EQ(fovy(), 20.0f);
    }
}

TEST_F(GoalCornerCameras, GoalKickFollowsTheKeeperWhilePlacingTheBall) {
    const us::match_camera c = cam();
    camera_at(25.0f, 400.0f, 300.0f);
    restart_at(449, 80);
    put_u8(ram::camera_view_setting.addr, 1); // zone 1
    c.look_height() = 5.0f;
    run(fn::start_goal_kick_camera);
    const us::match_figure keeper = match.fig(1, 0); // figure 14
    keeper.action_id() = placing_ball;
    keeper.pos_y() = 3.0f;
    match.place(1, 0, 12.0f, 470.0f);
    match.the_ball().pos_z() = 460.0f;
    // Entering state 1 with its countdown already at zero skips the wait and goes straight to the
    // choice between following the keeper and zooming.
    c.script_state() = 1;
    c.script_timer() = 0;
    run(fn::run_goal_kick_camera);
    EXPECT_EQ(static_cast<int16_t>(u16(keeper_follow)), 1);
    EXPECT_EQ(c.distance_step(), (400.0f - 200.0f) * one_24th);
    // height_step holds the look height of 5 from before the follow, and the same 5 is back in
    // look_height when the follow ends.
    EXPECT_EQ(c.height_step(), 5.0f);
    for (int i = 0; i < 30; i++) {
        run(fn::run_goal_kick_camera);
        EXPECT_EQ(c.script_state(), 2u);
        EXPECT_EQ(c.follow_x(), 12.0f);
        // The focus sits 16 from the keeper toward the middle of the pitch, and the sign of the
        // ball's z picks the direction: 460 gives 470 - 16, and -1 gives -470 + 16 further down.
        EXPECT_EQ(c.follow_z(), 470.0f - 16.0f);
        EXPECT_EQ(c.look_height(), 13.0f);
    }
    // 24 steps of 8.33 lead from 400 to about 200. Rounding may leave the distance a hair above
    // 200 and allow one more step, so the check accepts a range.
    EXPECT_LE(c.distance(), 200.0f); // stepped in only while above 200
    EXPECT_GT(c.distance(), 190.0f);
    // Figure 0 is looked at first; the ball in the -z half puts the focus in front of him.
    match.fig(0, 0).action_id() = placing_ball;
    match.place(0, 0, -5.0f, -470.0f);
    match.the_ball().pos_z() = -1.0f;
    run(fn::run_goal_kick_camera);
    EXPECT_EQ(c.follow_z(), -470.0f + 16.0f);
    // Both figures must stop placing the ball, since either one would keep the program in state 2.
    match.fig(0, 0).action_id() = MatchState::standing;
    keeper.action_id() = MatchState::standing;
    const float distance = c.distance();
    run(fn::run_goal_kick_camera);
    EXPECT_EQ(c.script_state(), 3u);
    EXPECT_EQ(c.look_height(), 5.0f);
    // The result is negative, about -8.33, because the camera now moves back out to 400.
    EXPECT_EQ(c.distance_step(), (distance - 400.0f) * one_24th);
}

TEST_F(GoalCornerCameras, GoalKickEndViews) {
    struct Row {
        uint8_t zone, view;
        int16_t z;
        float tilt, distance, yaw, fovy; // fovy -1: not set
    };
    // In zone 0 the restart's z picks the heading, and z = 0 goes with the positive half. In zone
    // 1, view 2 leaves distance and heading alone: the 1.0 values are those camera_at wrote.
    const Row rows[] = {
        {1, 0, 449, 5.0f, 400.0f, 270.0f, 20.0f},  {1, 1, 449, 5.0f, 180.0f, 97.0f, 20.0f},
        {1, 2, 449, 5.0f, 1.0f, 1.0f, 20.0f},      {0, 0, -449, 5.0f, 180.0f, 260.0f, -1.0f},
        {0, 0, 449, 5.0f, 180.0f, 120.0f, -1.0f},  {0, 1, -449, 15.0f, 300.0f, 260.0f, 25.0f},
        {0, 1, 0, 15.0f, 300.0f, 120.0f, 25.0f},   {0, 2, -449, 5.0f, 400.0f, 88.0f, -1.0f},
        {0, 2, 0, 5.0f, 400.0f, 300.0f, -1.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << int(row.zone) << "/" << int(row.view) << " z " << row.z);
        const us::match_camera c = cam();
        camera_at(9.0f, 1.0f, 1.0f);
        c.camera_variant() = row.zone;
        // Must follow camera_at, which resets the view to 0.
        c.restart_camera_view() = row.view;
        restart_at(row.z, 0);
        // No view sets a negative field of view, so a -1 found afterwards means it was left
        // untouched.
        put_f32(ram::field_of_view.addr, -1.0f);
        run(fn::set_goal_kick_end_view);
        EXPECT_EQ(c.pitch(), row.tilt);
        EXPECT_EQ(c.distance(), row.distance);
        EXPECT_EQ(c.base_yaw(), row.yaw);
        EXPECT_EQ(fovy(), row.fovy);
    }
}

TEST_F(GoalCornerCameras, CornerStepsOutFollowsTheTakerAndTurns) {
    struct Row {
        int16_t z, x;
        uint8_t setting, zone;
        float start_yaw;
    };
    const Row rows[] = {{499, 341, 0, 0, 10.0f}, {-499, -341, 0, 3, 200.0f}, {499, -341, 1, 5, 300.0f},
                        {-499, 341, 1, 6, 300.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.zone));
        const us::match_camera c = cam();
        camera_at(25.0f, 400.0f, row.start_yaw);
        restart_at(row.z, row.x);
        corner_takers(9, 10);
        // The sign of z times x selects the taker: spots with equal signs take the first slot, 9,
        // and those with opposite signs the second, 10.
        const us::match_figure taker = match.fig(0, row.z * row.x >= 0 ? 9 : 10);
        // 100 lies above the arrival limits, so the follow state stays 0 until the test brings him
        // closer in the last state.
        taker.target_distance() = 100.0f; // still walking to the flag
        put_u8(ram::camera_view_setting.addr, row.setting);
        put_u32(ram::corner_camera_set.addr, 0);
        run(fn::set_camera_for_spot);
        // Each state waits its countdown out and acts one frame later.
        EXPECT_EQ(frames_in_state(fn::run_corner_kick_camera), 31);
        EXPECT_EQ(u32(ram::corner_camera_set.addr), 1u);
        EXPECT_EQ(c.camera_variant(), row.zone);
        EXPECT_EQ(c.follow_z(), row.z >= 0 ? 460.0f : -490.0f);
        EXPECT_EQ(c.follow_x(), 0.0f);
        // Forty frames turn the heading by 65 degrees at 1.625 or by 115 at 2.875. Frame 41
        // changes the state and is checked against the end heading alone.
        const float turn = row.zone < 6 ? 1.625f : 2.875f;
        for (int i = 1; i <= 41; i++) {
            const float yaw = c.base_yaw();
            run(fn::run_corner_kick_camera);
            if (i < 41) {
                float want = row.setting != 0 ? yaw + turn : yaw;
                EXPECT_EQ(c.base_yaw(), want > 360.0f ? want - 360.0f : want) << i;
            }
        }
        ASSERT_EQ(c.script_state(), 2u);
        if (row.setting != 0) {
            EXPECT_EQ(c.base_yaw(), row.zone < 6 ? 335.0f : 25.0f);
        }
        EXPECT_EQ(frames_in_state(fn::run_corner_kick_camera), 21);
        EXPECT_EQ(c.pitch(), 8.0f);
        EXPECT_EQ(c.distance(), 500.0f);
        EXPECT_EQ(frames_in_state(fn::run_corner_kick_camera), 21);
        EXPECT_EQ(c.corner_follow_state(), 0u);
        EXPECT_EQ(frames_in_state(fn::run_corner_kick_camera), 21);
        EXPECT_EQ(c.distance(), 300.0f);
        EXPECT_EQ(c.follow_z(), taker.pos_z()); // following the taker
        const float yaw5 = c.base_yaw();
        for (int i = 1; i <= 21; i++) {
            EXPECT_EQ(u8(ready), 0u) << i;
            run(fn::run_corner_kick_camera);
            if (i < 21) {
                // The table's turn is spread over 20 frames: zone 0 has -60, which is -3 a frame.
                // The expected heading is worked out from the start each time, so the tolerance
                // covers what the program's own steps accumulate.
                float want = yaw5 + float(i) * (corner_turn_values[row.zone] / 20.0f);
                EXPECT_NEAR(c.base_yaw(), want < 0.0f ? want + 360.0f : want, 1e-3) << i;
            }
        }
        EXPECT_EQ(c.script_state(), 6u);
        EXPECT_EQ(u8(ready), 1u);
        // The last frame takes the heading from the second table instead of adding a step.
        EXPECT_EQ(c.base_yaw(), corner_heading_values[row.zone]);
        // The last state shows the prompt, follows the taker to his place and applies the view.
        match.phase(4);
        const size_t huds = count("corner hud");
        // 10 is under the arrival limit of each zone in these rows, so the next frame hands the
        // camera over from the taker to the corner focus.
        taker.target_distance() = 10.0f;
        run(fn::run_corner_kick_camera);
        EXPECT_EQ(count("corner hud"), huds + 1);
        EXPECT_EQ(c.corner_follow_state(), 1u);
        EXPECT_EQ(c.script_state(), 6u);
        EXPECT_EQ(fovy(), 15.0f);
    }
}

TEST_F(GoalCornerCameras, CornerTakerArrivalAndDrift) {
    const us::match_camera c = cam();
    corner_takers(9, 10);
    struct Row {
        int16_t z, x;
        uint8_t zone;
        float taker_distance;
        bool arrived;
        uint32_t slot;
    };
    // The limit is strict and depends on the zone: 40 in zones 2 and 6, where 39.99 arrives and 40
    // does not, and 60 in zones 0 and 1. In zone 3 a distance of 45 already counts as arrived. An
    // x of 0 still selects the first slot.
    const Row rows[] = {
        {-499, 341, 2, 40.0f, false, 10}, {-499, 341, 2, 39.99f, true, 10}, {-499, 341, 6, 40.0f, false, 10},
        {499, 341, 0, 59.99f, true, 9},   {499, 0, 1, 60.0f, false, 9},     {-499, 0, 3, 45.0f, true, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "zone " << int(row.zone) << " at " << row.taker_distance);
        restart_at(row.z, row.x);
        c.camera_variant() = row.zone;
        c.corner_follow_state() = 0;
        const us::match_figure taker = match.fig(0, row.slot);
        match.place(0, row.slot, 300.0f, -480.0f);
        taker.vel_x() = 1.5f;
        taker.vel_z() = -2.5f;
        taker.target_distance() = row.taker_distance;
        run(fn::follow_corner_taker, 0);
        EXPECT_EQ(c.corner_follow_state(), row.arrived ? 1u : 0u);
        if (!row.arrived) {
            EXPECT_EQ(c.follow_z(), -480.0f);
            EXPECT_EQ(c.follow_x(), 300.0f);
            EXPECT_EQ(c.follow_vel_z(), -2.5f);
        } else {
            // The figure was given a velocity of -2.5, so a zero here shows that the focus routine
            // overwrote the follow values on the same call.
            EXPECT_EQ(c.follow_vel_z(), 0.0f); // handed to the corner focus
        }
    }
    // Once arrived, the drift runs only when asked and only in the odd zones.
    struct Drift {
        uint8_t zone;
        int32_t drift;
        float tilt, distance, want_tilt, want_distance;
    };
    // One call lowers the pitch by 0.5 and adds 10 to the distance, held at 5 and 600: from 595
    // the result is 600, not 605. Zones 2 and 6 stay put even when the drift is asked for.
    for (const Drift& d : {Drift{5, 1, 8.0f, 300.0f, 7.5f, 310.0f}, Drift{5, 0, 8.0f, 300.0f, 8.0f, 300.0f},
                           Drift{2, 1, 8.0f, 300.0f, 8.0f, 300.0f}, Drift{6, 1, 8.0f, 300.0f, 8.0f, 300.0f},
                           Drift{3, 1, 5.0f, 595.0f, 5.0f, 600.0f}, Drift{7, 1, 5.5f, 600.0f, 5.0f, 600.0f}}) {
        c.camera_variant() = d.zone;
        c.corner_follow_state() = 1;
        c.pitch() = d.tilt;
        c.distance() = d.distance;
        run(fn::follow_corner_taker, d.drift);
        EXPECT_EQ(c.pitch(), d.want_tilt) << int(d.zone);
        EXPECT_EQ(c.distance(), d.want_distance) << int(d.zone);
    }
    // Other follow states do nothing; an index past the team's figures is bad data.
    c.corner_follow_state() = 2;
    c.follow_z() = 1.0f;
    run(fn::follow_corner_taker, 1);
    EXPECT_EQ(c.follow_z(), 1.0f);
    // The taker is looked up in follow state 0, so it is restored first. A side has 14 figures,
    // which makes index 14 the first one past the end, and the spot's equal signs select the slot
    // that holds it.
    c.corner_follow_state() = 0;
    restart_at(499, 341);
    corner_takers(14, 0);
    EXPECT_FATAL(run(fn::follow_corner_taker, 0), 1, "follow_corner_taker");
}

TEST_F(GoalCornerCameras, CornerFocusByZone) {
    restart_at(-499, 341);
    struct Row {
        uint8_t zone;
        float z, x;
    };
    // Even zones up to 6 take the restart's z and move x in by 30, 341 to 311. Odd zones use fixed
    // spots at z 480 or -480. Zones 8 and 9 keep the 1.0 written beforehand, yet the velocity is
    // zeroed for them too.
    const Row rows[] = {{0, -499.0f, 311.0f}, {2, -499.0f, 311.0f}, {4, -499.0f, 311.0f}, {6, -499.0f, 311.0f},
                        {1, 480.0f, -200.0f}, {5, 480.0f, -200.0f}, {3, -480.0f, -200.0f}, {7, -480.0f, -200.0f},
                        {8, 1.0f, 1.0f},      {9, 1.0f, 1.0f}};
    const us::match_camera c = cam();
    for (const Row& row : rows) {
        c.camera_variant() = row.zone;
        c.follow_z() = 1.0f;
        c.follow_x() = 1.0f;
        c.follow_vel_x() = 4.0f;
        run(fn::set_corner_focus_by_zone);
        EXPECT_EQ(c.follow_z(), row.z) << int(row.zone);
        EXPECT_EQ(c.follow_x(), row.x) << int(row.zone);
        EXPECT_EQ(c.follow_vel_x(), 0.0f);
    }
}

TEST_F(GoalCornerCameras, StatesOutsideAProgramEndThroughTheJumpTableError) {
    struct Row {
        us::routine_id program;
        uint8_t zone, state;
    };
    const Row rows[] = {
        {fn::run_goal_kick_camera, 0, 6},  {fn::run_corner_kick_camera, 0, 8},
        {fn::run_phase5_restart_camera, 0, 4}, {fn::run_phase8_restart_camera, 0, 4},
        {fn::run_front_zone_camera, 1, 5},  {fn::run_corner_side_zone_camera, 4, 5},
        {fn::run_box_side_zone_camera, 5, 5},  {fn::run_wing_camera_by_opponents, 9, 6},
        {fn::run_wing_camera_by_depth, 8, 6},  {fn::run_alt_restart_camera_1, 0, 3},
        {fn::run_alt_restart_camera_2, 0, 3},
    };
    for (const Row& row : rows) {
        cam().camera_variant() = row.zone;
        cam().script_state() = row.state;
        // The message carries the routine's own name, so each row also proves that the error was
        // raised in the program under test and not in one it calls.
        EXPECT_FATAL(run(row.program), 1, std::string("Switch-case out of bounds in ") + row.program.name);
    }
    // The throw-in program leaves other states alone.
    cam().script_state() = 3;
    // Runs without a fatal error: this program has no jump table stop for state 3 and simply
    // returns with the state unchanged.
    run(fn::run_throw_in_camera);
    EXPECT_EQ(cam().script_state(), 3u);
}

} // namespace
