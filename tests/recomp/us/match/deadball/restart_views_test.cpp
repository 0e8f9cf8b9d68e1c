// The restart views: the switch that keeps the programmed framing aside and gives it back, the
// fixed headings it turns to, and the framing each phase applies for its view.
#include <cmath>

#include "deadball_test.hpp"

namespace {

using namespace deadball_test;

// Every test here starts from this fixture's state. Side 0 has the restart, and its direction of
// attack decides the headings and look points of phases 5 and 8. The yaw offset is 4.0 and not
// zero, so a heading that subtracts it (270 to 266) can be told from one that does not (a corner's
// 290).
class RestartViews : public DeadBallTest {
protected:
    RestartViews() {
        put_u32(taker_word, MatchState::figure(0, 9)); // side 0 attacks +z
        put_f32(ram::camera_yaw_offset.addr, 4.0f);
    }
    // The follow point and look point differ slightly (-31.5 against -30.0, 402.25 against 400.0),
    // and the yaw target differs from the heading, so a test can tell which value was given back.
    // All are exact in binary, which lets the tests compare with EXPECT_EQ.
    void programmed_framing() {
        const us::match_camera c = cam();
        camera_at(12.5f, 433.25f, 211.75f);
        c.follow_x() = -31.5f;
        c.follow_z() = 402.25f;
        c.focus_x() = -30.0f;
        c.focus_z() = 400.0f;
        c.yaw_target() = 1.0f;
    }
};

// Each pass ends in view 0 again, so the next phase, and phase 2 after the loop, can start without
// resetting the view.
TEST_F(RestartViews, ThreePressesGiveBackTheProgrammedFraming) {
    const us::match_camera c = cam();
    for (uint8_t phase : {3, 4, 5, 6, 7, 8}) {
        SCOPED_TRACE(int(phase));
        match.phase(phase);
        programmed_framing();
        c.camera_variant() = 9;
        c.saved_used_yaw() = 100.0f;
        // Views 1 and 2 move the camera as the view application would.
        run(fn::switch_restart_view);
        EXPECT_EQ(c.restart_camera_view(), 1u);
        // Only the press that leaves view 0 may save the framing. If the second press saved again,
        // the third would give back 999.0 and 1.0 instead of 433.25 and 12.5.
        c.distance() = 999.0f;
        c.pitch() = 1.0f;
        c.follow_x() = 5.0f;
        c.focus_z() = 0.0f;
        run(fn::switch_restart_view);
        EXPECT_EQ(c.restart_camera_view(), 2u);
        c.base_yaw() = 3.0f;
        c.follow_z() = 0.0f;
        c.focus_x() = 0.0f;
        run(fn::switch_restart_view);
        EXPECT_EQ(c.restart_camera_view(), 0u);
        EXPECT_EQ(c.distance(), 433.25f);
        EXPECT_EQ(c.pitch(), 12.5f);
        EXPECT_EQ(c.base_yaw(), 211.75f);
        // The target held 1.0 before the presses and comes back equal to the heading, so the
        // camera has no turn left to ease through.
        EXPECT_EQ(c.yaw_target(), 211.75f);
        EXPECT_EQ(c.follow_x(), -31.5f);
        // The look point is put on the saved follow point; its own earlier -30.0 and 400.0 are not
        // given back.
        EXPECT_EQ(c.focus_x(), -31.5f);
        EXPECT_EQ(c.follow_z(), 402.25f);
        EXPECT_EQ(c.focus_z(), 402.25f);
    }
    // Other phases have two views only.
    match.phase(2);
    programmed_framing();
    run(fn::switch_restart_view);
    EXPECT_EQ(c.restart_camera_view(), 1u);
    c.distance() = 5.0f;
    run(fn::switch_restart_view);
    EXPECT_EQ(c.restart_camera_view(), 0u);
    EXPECT_EQ(c.distance(), 433.25f);
}

// Each row makes one press from view_before, so 0 tests the entry to view 1 and 1 the entry to
// view 2.
TEST_F(RestartViews, SwitchTurnsToTheViewHeadings) {
    struct Row {
        uint8_t phase, zone, view_before, setting;
        bool attacks_plus_z;
        float yaw, yaw_target; // after the press; the target stays 1.0 where it is not set
    };
    // Indexed by corner zone, for view 2. Neighbouring zones share a heading because they lie on
    // the same z side; zones 4 to 7, the second style, turn 20 degrees from the first, 290 to 270
    // and 70 to 90. The yaw offset is not subtracted here.
    const float corner[8] = {290.0f, 290.0f, 70.0f, 70.0f, 270.0f, 270.0f, 90.0f, 90.0f};
    std::vector<Row> rows;
    for (uint8_t zone = 0; zone < 8; zone++) {
        rows.push_back({4, zone, 1, 0, true, corner[zone], 1.0f});
    }
    // In view 2, phases 5 and 8 choose 270 or 90 by the side's direction of attack, unless the
    // second style is set. Phases 6 and 7 turn half round from the saved yaw, but zone 3 faces 0.0
    // whatever was saved. Only phases 5 and 8 also move the yaw target.
    const std::vector<Row> more = {
        {4, 8, 1, 0, true, 211.75f, 1.0f},   // no heading of its own
        {4, 2, 0, 0, true, 211.75f, 1.0f},   // view 1 keeps the heading
        {3, 0, 1, 0, true, 211.75f, 1.0f},
        {5, 0, 0, 0, true, 211.75f, 211.75f}, // view 1 eases from where it is
        {5, 0, 1, 0, true, 266.0f, 266.0f},   // 270 less the offset
        {8, 0, 1, 0, false, 86.0f, 86.0f},    // 90 less the offset
        {8, 0, 1, 1, false, 0.0f, 0.0f},      // the second style faces along the pitch
        {5, 0, 1, 1, true, 0.0f, 0.0f},
        {6, 3, 1, 0, true, 0.0f, 1.0f},
        {7, 9, 1, 0, true, 276.0f, 1.0f},   // 100 + 180 less the offset
        {6, 4, 1, 0, true, 16.0f, 1.0f},    // 200 + 180 - 4 = 376, one turn less
        {6, 9, 0, 0, true, 211.75f, 1.0f},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    const us::match_camera c = cam();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "phase " << int(row.phase) << " zone " << int(row.zone) << " from view "
                                        << int(row.view_before));
        match.phase(row.phase);
        programmed_framing();
        c.camera_variant() = row.zone;
        c.restart_camera_view() = row.view_before;
        // Zone 4 gets 200 so that the half turn passes 360 and has to be brought back to 16. The
        // corner row with zone 4 gets it too, but its heading does not use the saved yaw.
        c.saved_used_yaw() = row.zone == 4 ? 200.0f : 100.0f;
        put_u8(ram::camera_view_setting.addr, row.setting);
        const us::team_record t = match.side(0);
        // Bit 0 of the match word holds the direction of attack; the other bits are kept as they
        // were.
        t.match_word() = (t.match_word() & ~1u) | (row.attacks_plus_z ? 1u : 0u);
        run(fn::switch_restart_view);
        EXPECT_EQ(c.base_yaw(), row.yaw);
        EXPECT_EQ(c.yaw_target(), row.yaw_target);
    }
}

TEST_F(RestartViews, ViewApplicationByPhaseAndView) {
    struct Row {
        uint8_t phase, view, zone;
        int16_t rz, rx;
        float ball_z;
        float distance, tilt, follow_z, follow_x, focus_z, fovy; // focus_z 7 and fovy -1: untouched
    };
    // The legs 50 and 200 fit a spot at z 450 or -450 and x 200, measured to z 500 or -500 at x 0,
    // so the rows for zones 8 and 11 share one distance.
    const float sq = 200.0f + std::sqrt(50.0f * 50.0f + 200.0f * 200.0f); // 406.15...
    // With view 1 at a corner, a ball at exactly 0.0 takes the minus side (-445) and 0.5 the plus
    // side. In phases 5 and 8 the point is 48 ahead of the spot: 100 + 48 = 148. Zone 12 has no
    // framing of its own in view 2 and gets only the field of view.
    const Row rows[] = {
        // corners
        {4, 2, 1, 499, -341, 0.0f, 350.0f, 20.0f, 400.0f, 0.0f, 400.0f, -1.0f},
        {4, 2, 6, -499, 341, 0.0f, 350.0f, 20.0f, -400.0f, 0.0f, -400.0f, -1.0f},
        {4, 1, 0, 499, 341, 0.0f, 330.0f, 20.0f, -445.0f, 0.0f, -445.0f, 28.0f},
        {4, 1, 0, 499, 341, 0.5f, 330.0f, 20.0f, 445.0f, 0.0f, 445.0f, 28.0f},
        // phases 5 and 8: in front of the spot towards the attacked goal
        {5, 1, 0, 100, 30, 0.0f, 600.0f, 12.5f, 148.0f, -31.5f, 148.0f, -1.0f},
        {8, 2, 0, 100, 30, 0.0f, 600.0f, 12.5f, 148.0f, -31.5f, 148.0f, -1.0f},
        {5, 0, 0, 100, 30, 0.0f, 433.25f, 12.5f, 402.25f, -31.5f, 7.0f, 15.0f},
        // free kicks
        {6, 0, 2, 100, 30, 0.0f, 433.25f, 12.5f, 100.0f, 30.0f, 7.0f, 15.0f},
        {7, 1, 2, 100, 30, 0.0f, 500.0f, 20.0f, -450.0f, 0.0f, -450.0f, 20.0f},
        {6, 2, 3, 100, 30, 1.0f, 500.0f, 20.0f, 400.0f, 0.0f, 400.0f, 28.0f},
        {6, 2, 5, 100, 30, 0.0f, 150.0f, 8.0f, -60.0f, 35.0f, -60.0f, 30.0f},
        {7, 2, 8, 450, 200, 0.0f, sq, 8.0f, -60.0f, 35.0f, -60.0f, 30.0f},
        {7, 2, 11, -450, 200, 0.0f, sq, 8.0f, -60.0f, 35.0f, -60.0f, 30.0f},
        {7, 2, 12, -450, 200, 0.0f, 433.25f, 12.5f, 402.25f, -31.5f, 7.0f, 30.0f},
        {6, 3, 2, 100, 30, 0.0f, 433.25f, 12.5f, 100.0f, 30.0f, 7.0f, -1.0f},
        // the goal kick and the other phases take only the last step
        {3, 0, 0, 100, 30, 0.0f, 433.25f, 12.5f, 402.25f, -31.5f, 7.0f, 20.0f},
        {2, 0, 0, 100, 30, 0.0f, 433.25f, 12.5f, 402.25f, -31.5f, 7.0f, 15.0f},
        {9, 1, 0, 100, 30, 0.0f, 433.25f, 12.5f, 402.25f, -31.5f, 7.0f, -1.0f},
    };
    const us::match_camera c = cam();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "phase " << int(row.phase) << " view " << int(row.view) << " zone "
                                        << int(row.zone));
        match.phase(row.phase);
        programmed_framing();
        // Replaces the 400.0 just set with a value that no row expects from the routine, so 7.0
        // afterwards means the look point was not written.
        c.focus_z() = 7.0f;
        c.restart_camera_view() = row.view;
        c.camera_variant() = row.zone;
        // Phases 6 and 7 take these three values in view 2 for zones 5, 8 and 11, which is why
        // those rows expect 8.0, -60.0 and 35.0.
        c.view_saved_pitch() = 8.0f;
        c.view_saved_follow_z() = -60.0f;
        c.view_saved_follow_x() = 35.0f;
        // Differs from the base yaw of 211.75 to show which one view 0 of phase 6 saves. The
        // switch later makes its half turn from that saved yaw.
        c.yaw() = 77.0f;
        restart_at(row.rz, row.rx);
        match.the_ball().pos_z() = row.ball_z;
        put_f32(ram::field_of_view.addr, -1.0f);
        run(fn::apply_restart_camera_view);
        EXPECT_FLOAT_EQ(c.distance(), row.distance);
        EXPECT_EQ(c.pitch(), row.tilt);
        EXPECT_EQ(c.follow_z(), row.follow_z);
        EXPECT_EQ(c.follow_x(), row.follow_x);
        EXPECT_EQ(c.focus_z(), row.focus_z);
        EXPECT_EQ(fovy(), row.fovy);
        if (row.phase == 6 && row.view == 0) {
            EXPECT_EQ(c.saved_used_yaw(), 77.0f);
        }
    }
    // Checks the test's own formula, since the rows above would only compare the routine with the
    // same expression.
    EXPECT_NEAR(sq, 406.155f, 1e-3);
}

} // namespace
