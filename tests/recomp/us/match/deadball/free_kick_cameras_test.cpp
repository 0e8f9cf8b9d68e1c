// The free-kick programs frame by frame: phases 5 and 8 close in and back out, the zone programs
// of phases 6 and 7 pause, turn to their target headings and wait for the set-piece handshake.
#include <cmath>

#include "deadball_test.hpp"

namespace {

using namespace deadball_test;

// Builds on the dead-ball fixture with a taker and his opponents in place. A test picks a spot
// with free_kick_at, then steps the camera program frame by frame and checks the script state, the
// step fields and the handshake byte.
class FreeKickCameras : public DeadBallTest {
protected:
    FreeKickCameras() {
        put_u32(taker_word, MatchState::figure(0, 9)); // side 0 attacks +z
        match.side(0).opponent_team() = MatchState::team(1);
    }
    // Starts a zone program from a spot, the camera at (tilt, distance, heading).
    void free_kick_at(int16_t z, int16_t x, float yaw, float pitch = 20.0f, float distance = 400.0f) {
        // The spot is written before the marking routine runs, because that routine derives the
        // zone in camera_variant from it. The handshake is cleared last, so a 1 seen later comes
        // from the camera program.
        restart_at(z, x);
        camera_at(pitch, distance, yaw);
        run(fn::mark_event_10_with_spot_zone);
        put_u8(handshake, 0);
    }
    void run_free_kick(int frames) {
        for (int i = 0; i < frames; i++) {
            run(fn::run_free_kick_camera);
        }
    }
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(u16(a)); }
};

// The fixture's distance setting of 1 picks 160 from the near table and 320 from the far one. Four
// steps of 5 go from 180 to 160 and a fifth frame changes the state; likewise 32 steps and one
// more frame make the 33 of the way out.
TEST_F(FreeKickCameras, PhaseFiveClosesInWaitsAndBacksOut) {
    const us::match_camera c = cam();
    camera_at(20.0f, 180.0f, 0.0f);
    match.phase(5);
    EXPECT_EQ(frames_in_state(fn::run_phase5_restart_camera), 5); // 180 to the near 160 by 5
    EXPECT_EQ(c.distance(), 160.0f);
    EXPECT_EQ(frames_in_state(fn::run_phase5_restart_camera), 40);
    EXPECT_EQ(frames_in_state(fn::run_phase5_restart_camera), 33); // out to the far 320
    EXPECT_EQ(c.distance(), 320.0f);
    EXPECT_EQ(u8(ready), 0u);
    run(fn::run_phase5_restart_camera);
    run(fn::run_phase5_restart_camera);
    EXPECT_EQ(u8(ready), 1u);
    EXPECT_EQ(count("hud"), 2u);
    EXPECT_EQ(c.script_state(), 3u);
    // A distance setting past the near and the far tables is bad data.
    put_u8(ram::camera_distance_setting.addr, 4);
    // States 0 and 2 each look up a table of their own, near and far. Both tables have four
    // entries, so setting 4 is the first index past the end and each lookup has to stop on it.
    for (uint8_t state : {0, 2}) {
        c.script_state() = state;
        EXPECT_FATAL(run(fn::run_phase5_restart_camera), 1, "run_phase5_restart_camera");
    }
}

TEST_F(FreeKickCameras, PhaseEightClosesInOnlyWithTheFigureWithinTenOnBothAxes) {
    struct Row {
        float dx, dz, distance;
        int frames; // until state 1; 0: not within 6 frames
    };
    // The limit is strict: 9.99 counts as near, 10 does not, on either axis and with either sign.
    // The distance has to be down to 160 as well, so 161 needs one step and a second frame, and
    // 170 two steps and a third.
    const Row rows[] = {{9.99f, -9.99f, 160.0f, 1}, {10.0f, 0.0f, 160.0f, 0}, {0.0f, -10.0f, 160.0f, 0},
                        {-5.0f, 5.0f, 170.0f, 3},   {0.0f, 0.0f, 161.0f, 2}};
    const us::match_camera c = cam();
    const us::match_figure f = match.fig(1, 4);
    put_u32(concerned_word, f.addr());
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.dx << ", " << row.dz << " at " << row.distance);
        camera_at(20.0f, row.distance, 0.0f);
        c.focus_x() = 100.0f;
        c.focus_z() = -50.0f;
        match.place(1, 4, 100.0f + row.dx, -50.0f + row.dz);
        f.vel_x() = 0.5f;
        f.vel_z() = -0.25f;
        int frames = 0;
        for (int i = 1; i <= 6 && frames == 0; i++) {
            run(fn::run_phase8_restart_camera);
            // Zero doubles as "not yet" and as the loop condition, so the count keeps the first
            // frame that showed state 1, or stays 0 after six frames.
            frames = c.script_state() == 1 ? i : 0;
        }
        EXPECT_EQ(frames, row.frames);
        // Checked for the rows that never leave state 0 too: the camera follows the figure's
        // position and velocity whether or not he is close enough.
        EXPECT_EQ(c.follow_x(), 100.0f + row.dx);
        EXPECT_EQ(c.follow_vel_z(), -0.25f);
        if (row.frames != 0) {
            EXPECT_EQ(frames_in_state(fn::run_phase8_restart_camera), 40);
        }
    }
    put_u32(concerned_word, 0);
    // The last row ran past the wait, so the state goes back to 0 before the program is run
    // without a concerned figure.
    c.script_state() = 0;
    EXPECT_FATAL(run(fn::run_phase8_restart_camera), 1, "run_phase8_restart_camera");
}

TEST_F(FreeKickCameras, NearGoalZonesAimAtTheGoalPost) {
    struct Row {
        int16_t z, x;
        uint8_t mode;
        float goal_z, goal_x;
        uint8_t flag;
    };
    // The sign of z picks the goal line, with z = 0 going to -509. In mode 0 the post is the one
    // across from the spot (x = -100 aims at +10, x = 150 at -10); in mode 9 both rows aim at -10.
    const Row rows[] = {{300, -100, 0, 509.0f, 10.0f, 0},  {300, -100, 9, 509.0f, -10.0f, 0},
                        {-300, 100, 0, -509.0f, -10.0f, 1}, {0, 0, 9, -509.0f, -10.0f, 1},
                        {430, 150, 0, 509.0f, -10.0f, 0}};
    const float offset = 2.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.z << ", " << row.x << " mode " << int(row.mode));
        match.mode(row.mode);
        put_f32(ram::camera_yaw_offset.addr, offset);
        free_kick_at(row.z, row.x, 180.0f);
        const us::match_camera c = cam();
        EXPECT_EQ(frames_in_state(fn::run_free_kick_camera), 1);
        EXPECT_EQ(frames_in_state(fn::run_free_kick_camera), row.mode == 9 ? 30 : 45);
        const float a = run<float>(fn::get_angle_to_point, float(row.z), float(row.x), row.goal_z, row.goal_x);
        // The cast truncates toward zero before the wrap is added, and the order matters: -10.7
        // becomes -10 and then 350, while -0.5 becomes 0 and stays there.
        int32_t target = static_cast<int32_t>(90.0 - 57.29577951308232 * double(a) - double(offset));
        target += target < 0 ? 360 : 0;
        EXPECT_EQ(s16(heading_target), target);
        EXPECT_EQ(u8(turn_flag), row.flag);
        // A factor of 0.05 spreads the change over 20 frames: 0.75 of pitch and 7.5 of distance
        // each.
        EXPECT_FLOAT_EQ(c.pitch_step(), (20.0f - 5.0f) * 0.05f);
        EXPECT_FLOAT_EQ(c.distance_step(), (400.0f - 250.0f) * 0.05f);
        EXPECT_NE(u16(goal_distance), 0u);
        // The turn: five degrees a frame until the target is passed.
        for (int i = 0; i < 80 && c.script_state() == 2; i++) {
            const float yaw = c.base_yaw();
            run(fn::run_free_kick_camera);
            // The frame that passes the target leaves state 2 and puts the heading exactly on it,
            // so the five-degree step is checked only while the state holds.
            if (c.script_state() == 2) {
                float want = row.flag == 0 ? yaw - 5.0f : yaw + 5.0f;
                want = want < 0.0f ? want + 360.0f : (want > 360.0f ? want - 360.0f : want);
                EXPECT_EQ(c.base_yaw(), want);
                EXPECT_GE(c.pitch(), 5.0f);
            }
        }
        ASSERT_EQ(c.script_state(), 3u);
        EXPECT_EQ(c.base_yaw(), float(target));
        EXPECT_EQ(c.pitch(), 5.0f);
        EXPECT_EQ(c.distance(), 250.0f);
        EXPECT_EQ(u8(handshake), 1u);
    }
    match.mode(0);
}

TEST_F(FreeKickCameras, SideZonesTurnToTargetsFromTheGoalLine) {
    struct Row {
        int16_t z, x;
        uint8_t zone, flag;
        int16_t target;
        float start_yaw;
        int turn_frames;
    };
    // Turn flag 0 means a rising heading here, the reverse of the near-goal zones. From 358 the
    // headings run 3, 8, 13, 18, 23, and the sixth step would pass 25 and stops on it.
    const Row rows[] = {
        {509, -200, 4, 0, 25, 358.0f, 6},  // (515 - 509) / 15 + 25, wrapping past 360 first
        {-509, -200, 7, 1, 335, 2.0f, 6},  // (-515 + 509) / 15 truncates to 0; wrapping below 0
        {200, -200, 5, 0, 57, 40.0f, 4},    // (380 - 200) / 15 + 45
        {-200, -200, 6, 1, 303, 320.0f, 4}, // (-380 + 200) / 15 + 315
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.zone));
        free_kick_at(row.z, row.x, row.start_yaw);
        const us::match_camera c = cam();
        EXPECT_EQ(c.camera_variant(), row.zone);
        run(fn::run_free_kick_camera);
        EXPECT_EQ(s16(heading_target), row.target);
        EXPECT_EQ(u8(turn_flag), row.flag);
        EXPECT_EQ(frames_in_state(fn::run_free_kick_camera), 45);
        EXPECT_EQ(c.script_timer(), 10u);
        EXPECT_EQ(c.pitch_step(), (20.0f - 5.0f) / 10.0f);
        // The step is start minus goal, so a negative value moves the camera out: (400 - 600) / 10
        // = -20 a frame.
        EXPECT_EQ(c.distance_step(), (400.0f - (row.zone == 4 || row.zone == 7 ? 600.0f : 650.0f)) / 10.0f);
        EXPECT_EQ(frames_in_state(fn::run_free_kick_camera), row.turn_frames);
        EXPECT_EQ(c.base_yaw(), float(row.target));
        // Six frames of 20 from 400 would give 520 at most, so the 700 is set outright on arrival,
        // as is the pitch of 5.
        EXPECT_EQ(c.distance(), 700.0f);
        EXPECT_EQ(c.pitch(), 5.0f);
        EXPECT_EQ(u8(handshake), 1u);
    }
}

TEST_F(FreeKickCameras, WingZonesRiseStepBackAndTurn) {
    struct Row {
        int16_t z, x;
        uint8_t zone;
        float start_yaw, end_yaw;
        int turn_frames;
        int16_t halfword; // 0x801307B4 after the rise
        float distance_base;
    };
    const float offset = 2.0f;
    // The first two rows go the long way round: 30 up to 22 is 352 degrees, hence 70 frames. In
    // the others v is the opponents' reference angle, set to 1 above, so 300 - 10 - 2 gives 288
    // and 60 - 10 - 2 gives 48. A halfword of 0 means it is not checked.
    const Row rows[] = {
        {450, 200, 8, 30.0f, 22.0f, 70, 22, 500.0f},     // 22.5: up through 360 and round
        {-450, 200, 11, 330.0f, 337.0f, 70, 337, 500.0f}, // 345 - 7.5, down through 0
        {200, 200, 9, 0.0f, 288.0f, 15, 0, 450.0f},       // from 360 to 300 - 10 v, less the offset
        {-200, 200, 10, 10.0f, 48.0f, 8, 0, 450.0f},      // up to 60 - 10 v
    };
    match.side(1).reference_ball_angle() = 1.0f;
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.zone));
        put_f32(ram::camera_yaw_offset.addr, offset);
        free_kick_at(row.z, row.x, row.start_yaw);
        const us::match_camera c = cam();
        EXPECT_EQ(c.camera_variant(), row.zone);
        run(fn::run_free_kick_camera);
        EXPECT_EQ(frames_in_state(fn::run_free_kick_camera), 45);
        EXPECT_EQ(c.distance_step(), (400.0f - row.distance_base) / 20.0f);
        EXPECT_EQ(c.pitch_step(), (20.0f - 8.0f) / 20.0f);
        EXPECT_EQ(frames_in_state(fn::run_free_kick_camera), 20);
        // Twenty steps of 0.6 add up rounding errors, so pitch and distance are compared with a
        // tolerance.
        EXPECT_NEAR(c.pitch(), 8.0f, 1e-4);
        EXPECT_NEAR(c.distance(), row.distance_base, 1e-3);
        if (row.halfword != 0) {
            EXPECT_EQ(s16(wing_target), row.halfword);
        }
        // The rise alone does not signal arrival; the handshake must wait for the end of the turn.
        EXPECT_EQ(u8(handshake), 0u);
        EXPECT_EQ(frames_in_state(fn::run_free_kick_camera), row.turn_frames);
        EXPECT_EQ(c.base_yaw(), row.end_yaw);
        EXPECT_EQ(u8(handshake), 1u);
    }
}

TEST_F(FreeKickCameras, FinishWaitsForTheHandshakeAndTheMatchState) {
    const us::match_camera c = cam();
    match.phase(6);
    free_kick_at(300, -100, 180.0f);
    run_free_kick(1 + 45 + 80);
    ASSERT_EQ(c.script_state(), 3u);
    struct Row {
        uint8_t answer;
        uint32_t flags;
        bool finishes;
    };
    // Only answer 3 finishes, and only with flags 0x20000000 and 0x8 both clear. The last row sets
    // 0x4 to show that another bit does not hold the camera back.
    for (const Row& row : {Row{1, 0, false}, Row{2, 0, false}, Row{4, 0, false}, Row{3, 0x20000000, false},
                           Row{3, 0x8, false}, Row{3, 0x4, true}}) {
        SCOPED_TRACE(testing::Message() << int(row.answer) << " flags " << row.flags);
        put_u8(ready, 0);
        put_u8(handshake, row.answer);
        put_u32(state_flags, row.flags);
        const size_t huds = count("hud");
        run(fn::run_free_kick_camera);
        EXPECT_EQ(u8(ready), row.finishes ? 1u : 0u);
        EXPECT_EQ(count("hud"), huds + (row.finishes ? 1 : 0));
        EXPECT_EQ(c.script_state(), 3u);
    }
    // The arrival is not signalled while the match state holds the camera back.
    for (const uint32_t flags : {0x20000000u, 0x8u, 0x20000008u}) {
        put_u8(handshake, 0);
        put_u32(state_flags, flags);
        run(fn::signal_free_kick_camera_arrived);
        EXPECT_EQ(u8(handshake), 0u);
    }
    // A team that forbids the move makes the camera ready at once.
    put_u32(state_flags, 0);
    for (uint32_t side : {0u, 1u}) {
        put_u8(ready, 0);
        // State 1 is still the pause, so a ready flag here cannot come from the normal finish, and
        // the unchanged state shows that the program did not advance. The bit is cleared after
        // each pass so that side 1 is tested alone.
        c.script_state() = 1;
        match.side(side).flags_ea4() = 0x1000u;
        run(fn::run_free_kick_camera);
        EXPECT_EQ(u8(ready), 1u);
        EXPECT_EQ(c.script_state(), 1u);
        match.side(side).flags_ea4() = 0u;
    }
    // Zones past 11 have no program.
    c.camera_variant() = 12;
    run(fn::run_free_kick_camera);
    EXPECT_EQ(c.script_state(), 1u);
}

// The distance runs to (±500, 0) on the attacked side and is truncated: from (450, 200) the
// offsets 50 and 200 give 206.15, stored as 206, and the other goal gives 970.8, stored as 970.
TEST_F(FreeKickCameras, DistanceToTheAttackedGoal) {
    struct Row {
        int16_t z, x;
        bool attacks_plus_z;
        uint16_t distance;
    };
    for (const Row& row : {Row{450, 200, true, 206}, Row{450, 200, false, 970}, Row{-500, 0, false, 0},
                           Row{-500, -351, true, 1059}}) {
        restart_at(row.z, row.x);
        const us::team_record t = match.side(0);
        // Bit 0 alone holds the direction of attack; the other bits of the word are kept as they
        // were.
        t.match_word() = (t.match_word() & ~1u) | (row.attacks_plus_z ? 1u : 0u);
        run(fn::store_distance_to_attacked_goal);
        EXPECT_EQ(u16(goal_distance), row.distance) << row.z << ", " << row.x;
    }
}

} // namespace
