// The camera's phase set-ups and scripted moves frame by frame: phase 9, the touchline moves of
// one and of both teams, the restart variants with the corner tables, the per-phase dispatch and
// the small entries other modules call.
#include <gtest/gtest.h>

#include "camera_test.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

using namespace camera_test;

// Runs the camera's set-up, script and dispatch routines on match memory filled in by hand and
// checks the camera record after them. A scripted move keeps its place in script_state, so the
// tests call one routine once per frame and check on which call the state changes and what it
// leaves behind. Set-up, waiting and motion are separate states, and a test must run them in that
// order. Several tests loop over rows on the same memory, so whatever an earlier row could leave
// behind is reset first. Routines outside the tested one are stubbed or logged where their calls
// matter.
constexpr uint32_t restart_taker = us::ram::restart_state_addr;
constexpr uint32_t scene_focus_figure = us::match::ram::scene_focus_figure.addr;
constexpr uint32_t concerned_figure = us::match::ram::concerned_figure.addr;
// The same byte as the HUD step timer. The two-team touchline move raises it on its last frame,
// and the phase 9 test sets it to 1 before each run.
constexpr uint32_t touchline_done = us::match::ram::hud_step_timer.addr;
constexpr uint32_t start_lock = us::match::ram::start_lock.addr;
constexpr uint32_t both_teams_start = us::match::s49::ram::both_teams_start.addr;
constexpr uint32_t both_teams_end = us::match::s49::ram::both_teams_end.addr;
constexpr uint32_t venue = us::scene3d::ram::match_venue.addr;

class CameraScripts : public CameraTest {
protected:
    // Keeps only bit 0 of each match word, so flags from an earlier row cannot leak into the next.
    // The extra bits go to side 0 alone, and only when t0 is set, because the conditional covers
    // the whole of 0x100 | extra0.
    void flag_teams(bool t0, bool t1, uint32_t extra0 = 0) {
        const us::team_record s0 = match.side(0), s1 = match.side(1);
        s0.match_word() = (s0.match_word() & 1u) | (t0 ? 0x100u | extra0 : 0u);
        s1.match_word() = (s1.match_word() & 1u) | (t1 ? 0x100u : 0u);
    }
    // Touchline entry bytes of a team: the first `filled` of the three counted ones are set.
    void entries(uint32_t side, uint32_t filled) {
        // The counted bytes lie two apart, at 0x11C1, 0x11C3 and 0x11C5. 0xFF marks an empty
        // entry; with filled = 2 they read 2, 2, 0xFF.
        for (uint32_t i = 0; i < 3; i++) {
            put_u8(MatchState::team(side) + 0x11C1 + 2 * i, i < filled ? 2 : 0xFF);
        }
    }
};

// Each row needs one call to leave state 0, 80 calls in state 1, 20 in state 2 and one more in
// state 3 before move_done is raised.
TEST_F(CameraScripts, PhaseNineScriptRunsEightyAndTwentyFramesInBothDirections) {
    support::RoutineStub start{fn::prepare_goal_score_sequence}, step{fn::slide_hud_away_step};
    struct Row {
        uint32_t side; // the restart taker's: side 0 attacks +z
        uint8_t view;
        float offset, base, yaw_step, end_yaw;
    };
    // The turn is spread over 20 frames and the end yaw is kept within one circle. Row one: the
    // step is -(-10 + 90) / 20 = -4, so 360 - 80 = 280. Row three: the step is 5, so 360 + 100 =
    // 460, which is stored as 100. Row four: 270 + 180 = 450 becomes 90.
    const Row rows[] = {{0, 0, -10.0f, 360.0f, -(-10.0f + 90.0f) / 20.0f, 280.0f},
                        {0, 1, 0.0f, 270.0f, 0.0f, 270.0f},
                        {1, 0, -10.0f, 360.0f, (90.0f + 10.0f) / 20.0f, 100.0f},
                        {1, 1, 0.0f, 270.0f, 180.0f / 20.0f, 90.0f}};
    match.phase(9);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.side * 2 + row.view);
        const us::match_camera c = cam();
        c.script_state() = 0;
        c.pitch() = 25.0f;
        c.distance() = 400.0f;
        c.look_height() = 5.0f;
        c.base_yaw() = row.base;
        put_u8(ram::camera_view_setting.addr, row.view);
        put_f32(ram::camera_yaw_offset.addr, row.offset);
        put_u32(restart_taker, MatchState::figure(row.side, 4));
        // The figure stands away from the goal and off the centre line, so following it (z 100)
        // can be told from aiming at the goal (x 0, z 600 or -600).
        match.place(row.side, 6, 30.0f, 100.0f);
        put_u32(concerned_figure, MatchState::figure(row.side, 6));
        put_u8(touchline_done, 1);
        put_u8(move_done, 0);
        // The stubs count calls across all rows, so the checks below compare with the counts at
        // the start of this row.
        const size_t starts = start.call_count(), steps = step.call_count();
        const float goal_z = row.side == 0 ? 600.0f : -600.0f;

        run(fn::run_phase9_camera);
        EXPECT_EQ(c.script_state(), 1u);
        for (int i = 1; i <= 80; i++) {
            run(fn::run_phase9_camera);
            // The 80th call already switches to state 2 and moves the aim, so the waiting values
            // hold for only the first 79.
            if (i < 80) {
                ASSERT_EQ(c.script_state(), 1u) << i;
                EXPECT_EQ(c.follow_z(), 100.0f);
            }
        }
        EXPECT_EQ(c.script_state(), 2u);
        // The goal sequence is prepared once, on the call that changes state. That same call sets
        // the screen mode, takes the start lock, narrows the field of view to 15 and works out the
        // yaw step.
        EXPECT_EQ(start.call_count(), starts + 1);
        EXPECT_EQ(u8(screen_mode), 6u);
        EXPECT_EQ(u8(start_lock), 1u);
        EXPECT_EQ(f32(ram::field_of_view.addr), 15.0f);
        EXPECT_EQ(c.follow_x(), 0.0f);
        EXPECT_FLOAT_EQ(c.yaw_step(), row.yaw_step);
        for (int i = 1; i <= 20; i++) {
            run(fn::run_phase9_camera);
            EXPECT_EQ(c.follow_z(), goal_z);
            if (i < 20) {
                ASSERT_EQ(c.script_state(), 2u) << i;
            }
        }
        // The HUD step runs on each of the 20 frames of the turn, including the last, which also
        // releases the start lock.
        EXPECT_EQ(step.call_count(), steps + 20);
        EXPECT_EQ(c.script_state(), 3u);
        EXPECT_EQ(c.focus_z(), goal_z);
        EXPECT_EQ(c.base_yaw(), row.end_yaw);
        EXPECT_EQ(c.pitch(), 3.0f);
        EXPECT_NEAR(c.distance(), 360.0f, 1e-3);
        EXPECT_NEAR(c.look_height(), 0.0f, 1e-5);
        EXPECT_EQ(u8(start_lock), 0u);
        // Reaching state 3 does not yet report the move as done; the next call does. Code waiting
        // on move_done therefore sees it one frame after the view has settled.
        EXPECT_EQ(u8(move_done), 0u);
        run(fn::run_phase9_camera);
        EXPECT_EQ(u8(move_done), 1u);
    }
    // A decision about a figure: the camera follows it and the script waits.
    match.side(1).flags_ea4() = 0x1000u;
    cam().script_state() = 0;
    put_u8(move_done, 0);
    run(fn::run_phase9_camera);
    EXPECT_EQ(cam().script_state(), 0u);
    // 30 is where the last row placed side 1's slot 6, still the concerned figure. The script had
    // left follow_x at 0, so the value must have been read again from the figure.
    EXPECT_EQ(cam().follow_x(), 30.0f);
    EXPECT_EQ(u8(move_done), 1u);
}

// Side 0 alone is flagged while side 1 holds the counted entries. Their number n sets the
// distances, from 10n + 200 down to 10n + 80: 200 to 80 for n = 0, 230 to 110 for n = 3.
TEST_F(CameraScripts, OneTeamTouchlineMoveWidensToItsLimit) {
    struct Row {
        uint32_t n;
        bool own_figure_minus_z;
        std::vector<float> fovy; // over the 20 frames of the move
        float yaw_step;
    };
    std::vector<float> n3;
    for (int i = 1; i <= 20; i++) {
        n3.push_back(15.0f + float(i));
    }
    // With no entries the field of view is 10 from the first moving frame and the limit flag is
    // raised. With three it grows by one a frame from 16 to 35 without reaching its limit. The yaw
    // turns 20 * 6.75 = 135 degrees, in the direction given by the side of the pitch.
    const Row rows[] = {{0, false, std::vector<float>(20, 10.0f), 6.75f}, {3, true, n3, -6.75f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        flag_teams(true, false, row.own_figure_minus_z ? 0x8u : 0u);
        entries(0, 0);
        entries(1, row.n);
        put_f32(ram::camera_yaw_offset.addr, -4.0f);
        cam().look_height() = 5.0f;
        // The first row leaves this flag at 1 and the second expects 0, so it has to be cleared
        // between them.
        cam().fovy_limit_reached() = 0;
        run(fn::start_touchline_camera);
        const us::match_camera c = cam();
        EXPECT_EQ(u16(ram::touchline_entry_count.addr), row.n);
        EXPECT_EQ(c.camera_variant(), 0u);
        EXPECT_EQ(u8(move_done), 1u);
        // Bit 0x8 in the flagged team's match word mirrors the camera to the -z side; it also goes
        // with the negative yaw step.
        const float side_z = row.own_figure_minus_z ? -12.0f : 12.0f;
        EXPECT_EQ(c.follow_z(), side_z);
        EXPECT_EQ(c.follow_x(), 350.0f);

        run(fn::run_touchline_camera);
        EXPECT_EQ(c.base_yaw(), 4.0f);
        EXPECT_EQ(c.fovy(), 15.0f);
        EXPECT_EQ(c.distance(), float(10 * row.n + 200));
        // The call above sets up the view, and ten more bring the script to state 2, where the yaw
        // step is ready and the 20 moving frames begin.
        for (int i = 0; i < 10; i++) {
            run(fn::run_touchline_camera);
        }
        ASSERT_EQ(c.script_state(), 2u);
        EXPECT_EQ(c.yaw_step(), row.yaw_step);
        std::vector<float> fovy;
        for (int i = 0; i < 20; i++) {
            run(fn::run_touchline_camera);
            fovy.push_back(c.fovy());
            EXPECT_EQ(f32(ram::field_of_view.addr), c.fovy());
        }
        EXPECT_EQ(fovy, row.fovy);
        EXPECT_EQ(c.fovy_limit_reached(), row.n == 0 ? 1u : 0u);
        EXPECT_EQ(c.script_state(), 3u);
        // The yaw is not wrapped here: the second row ends at 4 - 135 = -131.
        EXPECT_NEAR(c.base_yaw(), 4.0f + 20.0f * row.yaw_step, 1e-3);
        EXPECT_NEAR(c.pitch(), 5.0f, 1e-4);
        EXPECT_NEAR(c.look_height(), 12.0f, 1e-4);
        EXPECT_NEAR(c.distance(), float(10 * row.n + 80), 1e-3);
        // State 3 holds: a further call neither restarts the move nor shifts the followed point.
        run(fn::run_touchline_camera);
        EXPECT_EQ(c.script_state(), 3u);
        EXPECT_EQ(c.follow_z(), side_z);
    }
}

// With both teams flagged the camera aims at z = 0 between them, discarding the old focus of 40.
// The two doubles written first feed the start and end distances, so the expected 270 and 152
// depend on them.
TEST_F(CameraScripts, TwoTeamTouchlineMoveEndsWithItsFlag) {
    put_f64(both_teams_start, 250.0);
    put_f64(both_teams_end, 150.0);
    flag_teams(true, true);
    entries(0, 2);
    entries(1, 1);
    put_f32(ram::camera_yaw_offset.addr, 10.0f);
    const us::match_camera c = cam();
    c.focus_z() = 40.0f;
    run(fn::start_touchline_camera);
    EXPECT_EQ(c.camera_variant(), 1u);
    EXPECT_EQ(c.follow_z(), 0.0f);
    EXPECT_EQ(c.focus_z(), 0.0f);
    run(fn::run_touchline_camera);
    EXPECT_EQ(c.distance(), 270.0f);
    EXPECT_EQ(c.base_yaw(), 240.0f);
    EXPECT_EQ(c.pitch(), 7.0f);
    // This variant waits 80 calls after its set-up call, against ten for one team, and then moves
    // for 50 frames instead of 20.
    for (int i = 0; i < 80; i++) {
        run(fn::run_touchline_camera);
    }
    ASSERT_EQ(c.script_state(), 2u);
    for (int i = 1; i <= 50; i++) {
        run(fn::run_touchline_camera);
        // The field of view gains one a frame from 15 and stops at 20 on the fifth frame, long
        // before the move ends. The done flag rises on frame 50 exactly, together with state 3.
        EXPECT_EQ(c.fovy(), i < 5 ? 15.0f + float(i) : 20.0f) << i;
        EXPECT_EQ(u8(touchline_done), i == 50 ? 1u : 0u);
    }
    EXPECT_EQ(c.script_state(), 3u);
    EXPECT_EQ(c.fovy_limit_reached(), 1u);
    EXPECT_NEAR(c.distance(), 152.0f, 1e-3);
    EXPECT_NEAR(c.pitch(), 10.0f, 1e-4);
    // The half turn over 50 frames is 3.6 degrees a frame, and the sum stays at 420 instead of
    // wrapping to 60.
    EXPECT_NEAR(c.base_yaw(), 240.0f + 180.0f, 1e-3);
    // Other variants run nothing.
    c.camera_variant() = 2;
    c.script_state() = 0;
    run(fn::run_touchline_camera);
    EXPECT_EQ(c.script_state(), 0u);
}

TEST_F(CameraScripts, TouchlinePlacementByFlaggedTeam) {
    struct Row {
        bool t0, t1;
        uint32_t extra0;
        int16_t d;
        uint8_t keep;
        float follow_z, focus_z;
    };
    // A nonzero keep leaves the focus z alone for a single flagged team (99 stays), but with both
    // flagged the focus still goes to 0. Bit 0x8 negates d, so 12 gives -12; for d = 0 the sign
    // makes no difference, as minus zero compares equal to zero.
    const Row rows[] = {{true, false, 0, 12, 0, 12.0f, 12.0f},  {true, false, 0x8, 12, 0, -12.0f, -12.0f},
                        {false, true, 0, 12, 1, 12.0f, 99.0f},  {true, false, 0x8, 0, 0, 0.0f, 0.0f},
                        {true, true, 0, 12, 1, 0.0f, 0.0f}};
    for (const Row& row : rows) {
        flag_teams(row.t0, row.t1, row.extra0);
        cam().focus_z() = 99.0f;
        run(fn::place_camera_at_touchline, row.d, row.keep);
        EXPECT_EQ(cam().follow_z(), row.follow_z);
        EXPECT_EQ(cam().focus_z(), row.focus_z);
        EXPECT_EQ(cam().focus_x(), 350.0f);
        EXPECT_EQ(cam().follow_x(), 350.0f);
    }
}

TEST_F(CameraScripts, PhaseSetUpsPlaceTheCameraAtTheSpot) {
    support::CallLog calls;
    calls.add(fn::init_goal_kick_camera, "goal kick");
    calls.add(fn::set_corner_focus, "corner");
    calls.add(fn::raise_shared_flag_word, "set flag");
    calls.add(fn::clear_shared_flag_word, "clear flag");
    calls.add(fn::set_camera_yaw_offset, "offset");
    const us::match_ball b = match.the_ball();
    b.restart_z() = 454;
    b.restart_x() = -30;
    struct Row {
        uint8_t phase, state, timer;
        float distance, focus_z;
        std::vector<std::string> calls;
    };
    // The fixture's settings pick the numbers: distance setting 2 gives 400 from the normal table
    // and 240 from the phase 5 one, and elevation setting 1 gives the pitch of 25. A timer of 7 or
    // a focus of 1 means the phase left the preset value untouched. In phase 4 the focus is taken
    // from follow_z after the corner set-up, hence 77.
    const Row rows[] = {
        {5, 1, 10, 240.0f, 454.0f, {"clear flag", "offset"}},
        {8, 2, 20, 400.0f, 454.0f, {"clear flag", "offset"}},
        {6, 0, 7, 400.0f, 454.0f, {"clear flag", "offset"}},
        {3, 1, 0, 400.0f, 454.0f, {"clear flag", "goal kick", "offset"}},
        {4, 0, 0, 400.0f, 77.0f, {"clear flag", "set flag", "corner", "offset"}},
        {2, 0, 7, 400.0f, 454.0f, {"clear flag"}},
        {1, 0, 7, 400.0f, 1.0f, {"clear flag"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.phase));
        const us::match_camera c = cam();
        c.script_timer() = 7;
        c.script_state() = 9;
        c.focus_z() = 1.0f;
        c.follow_z() = 77.0f; // what the corner set-up leaves
        match.phase(row.phase);
        // The log grows over all rows, so only the calls added since this point are compared, in
        // order.
        const size_t before = calls.log().size();
        run(fn::set_camera_for_play_phase);
        EXPECT_EQ(std::vector<std::string>(calls.log().begin() + static_cast<ptrdiff_t>(before), calls.log().end()), row.calls);
        EXPECT_EQ(c.script_state(), row.state);
        EXPECT_EQ(c.script_timer(), row.timer);
        EXPECT_EQ(c.distance(), row.distance);
        EXPECT_EQ(c.focus_z(), row.focus_z);
        EXPECT_EQ(c.pitch(), 25.0f);
        EXPECT_EQ(c.look_height(), 5.0f);
    }
    // A flagged team keeps focus and follow.
    flag_teams(false, true);
    match.phase(5);
    cam().focus_z() = 3.0f;
    run(fn::set_camera_for_play_phase);
    EXPECT_EQ(cam().focus_z(), 3.0f);
    // Phase 5 alone would give state 1, as in the first row; with a flagged team it stays 0.
    EXPECT_EQ(cam().script_state(), 0u);
}

TEST_F(CameraScripts, RestartVariantsAndTheCornerTables) {
    // The four x values all differ, so a wrong table index shows up even where two corners share
    // the same z.
    const int16_t xs[4] = {300, -300, 310, -310}, zs[4] = {-500, -500, 500, 500};
    for (uint32_t i = 0; i < 4; i++) {
        put_u16(ram::corner_camera_x_table.addr + 2 * i, static_cast<uint16_t>(xs[i]));
        put_u16(ram::corner_camera_z_table.addr + 2 * i, static_cast<uint16_t>(zs[i]));
    }
    const us::match_camera c = cam();
    match.phase(4);
    put_u8(ram::camera_view_setting.addr, 1);
    // A variant from 0 to 3 picks a table entry and is stored with 4 added. 6 is such a stored
    // value: it picks entry 2 and becomes 6 again, so repeating the call is harmless to the
    // choice.
    for (uint8_t variant : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE(int(variant));
        c.camera_variant() = variant;
        put_f32(ram::camera_yaw_offset.addr, 3.0f);
        run(fn::set_restart_camera_variant);
        const uint32_t i = (variant & 3u);
        EXPECT_EQ(c.camera_variant(), i + 4);
        EXPECT_EQ(c.script_state(), 7u);
        EXPECT_EQ(c.focus_x(), float(xs[i]));
        EXPECT_EQ(c.follow_z(), float(zs[i]));
        EXPECT_EQ(c.base_yaw(), 270.0f); // the settings re-applied
        EXPECT_EQ(f32(ram::camera_yaw_offset.addr), 0.0f);
    }
    c.camera_variant() = 9; // past the tables
    // 9 is not folded back to entry 1, as a mask with 3 would do; the routine stops the program
    // instead of reading beyond four entries.
    EXPECT_FATAL(run(fn::set_restart_camera_variant), 1, "set_restart_camera_variant");
    // In the side view the corner variant does nothing at all.
    put_u8(ram::camera_view_setting.addr, 0);
    c.camera_variant() = 1;
    c.script_state() = 0;
    run(fn::set_restart_camera_variant);
    EXPECT_EQ(c.camera_variant(), 1u);
    EXPECT_EQ(c.script_state(), 0u);
    struct Row {
        uint8_t phase, variant, state;
    };
    // View setting 0 blocks only the corner case: phases 3, 6 and 7 still get their state and a
    // base yaw of 360. Phase 2 is left alone, which the preset yaw of 1 proves.
    for (const Row& row : {Row{3, 0, 5}, Row{6, 8, 5}, Row{7, 7, 4}, Row{2, 0, 0}}) {
        match.phase(row.phase);
        c.camera_variant() = row.variant;
        c.script_state() = 0;
        c.base_yaw() = 1.0f;
        run(fn::set_restart_camera_variant);
        EXPECT_EQ(c.script_state(), row.state) << int(row.phase);
        EXPECT_EQ(c.base_yaw(), row.state == 0 ? 1.0f : 360.0f) << int(row.phase);
    }
}

TEST_F(CameraScripts, DispatcherChoosesThePhaseCamera) {
    support::CallLog calls;
    calls.add(fn::run_throw_in_camera, "2");
    calls.add(fn::run_goal_kick_camera, "3");
    calls.add(fn::run_phase5_restart_camera, "5");
    calls.add(fn::run_free_kick_camera, "6/7");
    calls.add(fn::run_phase8_restart_camera, "8");
    calls.add(fn::run_phase9_camera, "9");
    calls.add(fn::period_end_camera, "11/12");
    calls.add(fn::run_match_end_camera, "13/15");
    calls.add(fn::scene_camera_phase_16, "16");
    cam().follow_vel_x() = 5.0f;
    // Each phase runs once in rising order, so a routine serving two phases is logged twice in a
    // row. Phases 0, 1, 4, 10, 14, 17 and 18 reach none of the logged routines.
    for (uint8_t phase = 0; phase <= 18; phase++) {
        match.phase(phase);
        run(fn::follow_camera_point_by_default);
    }
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"2", "3", "5", "6/7", "6/7", "8", "9", "11/12", "11/12", "13/15",
                                                     "13/15", "16"}));
    EXPECT_EQ(cam().follow_vel_x(), 0.0f);
}

TEST_F(CameraScripts, SmallEntries) {
    // The byte is read as signed and capped only from above: 127 becomes 11, while -128 passes
    // through.
    for (const auto& [byte, want] : std::vector<std::pair<int8_t, int32_t>>{{-1, -1}, {-128, -128}, {0, 0}, {10, 10}, {11, 11}, {127, 11}}) {
        put_u8(venue, static_cast<uint8_t>(byte));
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_capped_setting_index)), want) << int(byte);
    }

    const us::match_camera c = cam();
    c.distance() = 420.0f;
    c.pitch() = 22.0f;
    c.restart_camera_view() = 5;
    c.script_state() = 3;
    put_u8(move_done, 1);
    match.the_ball().pos_z() = -70.0f;
    run(fn::save_camera_view_and_follow_ball);
    EXPECT_EQ(c.saved_distance(), 420.0f);
    EXPECT_EQ(c.saved_pitch(), 22.0f);
    EXPECT_EQ(c.follow_z(), -70.0f);
    EXPECT_EQ(c.restart_camera_view(), 0u);
    EXPECT_EQ(c.script_state(), 0u);
    EXPECT_EQ(u8(move_done), 0u);

    // With no focus figure set the routine returns 0; once one is set it returns nonzero and
    // copies the figure's position and velocity.
    EXPECT_EQ(run(fn::copy_focus_object_motion), 0u);
    const us::match_figure f = match.fig(1, 2);
    f.vel_z() = 1.5f;
    f.vel_x() = -2.5f;
    put_u32(scene_focus_figure, f.addr());
    EXPECT_NE(run(fn::copy_focus_object_motion), 0u);
    EXPECT_EQ(c.follow_z(), f.pos_z());
    EXPECT_EQ(c.follow_vel_z(), 1.5f);
    EXPECT_EQ(c.follow_vel_x(), -2.5f);

    // Frame effects: only when the result is decided (or in phases 15 and 16), never in mode 5
    // or the modes without them; id 70 asks for level 99.
    support::RoutineStub effect{fn::set_frame_effect_mode};
    support::RoutineStub mode_test{fn::check_match_mode_4_5_9};
    match.phase(11);
    run(fn::request_result_frame_effect, int16_t{3});
    EXPECT_EQ(effect.call_count(), 0u);
    match.side(0).goals() = 1;
    run(fn::request_result_frame_effect, int16_t{3});
    // The score is level again, so the next effect can come only from phase 16.
    match.side(0).goals() = 0;
    match.phase(16);
    run(fn::request_result_frame_effect, int16_t{70});
    match.mode(5);
    run(fn::request_result_frame_effect, int16_t{3});
    match.mode(0);
    mode_test.returns(1);
    run(fn::request_frame_effect, int16_t{3}, uint8_t{4}, uint8_t{1});
    // Of the five requests only the second and third get through. The order matters below: id 3
    // gives level 4, id 70 gives level 99.
    ASSERT_EQ(effect.call_count(), 2u);
    EXPECT_EQ((effect.calls()[0].args<uint8_t, uint8_t, uint8_t>()), std::make_tuple(uint8_t{2}, uint8_t{4}, uint8_t{1}));
    EXPECT_EQ((effect.calls()[1].args<uint8_t, uint8_t, uint8_t>()), std::make_tuple(uint8_t{2}, uint8_t{99}, uint8_t{1}));
}

TEST_F(CameraScripts, FreeCameraTurnsTiltsAndMoves) {
    for (uint32_t k = 0; k < 4; k++) {
        put_f64(us::match::s49::ram::free_camera_factors.addr + 8 * k, degrees_to_radians);
    }
    const us::match_camera c = cam();
    c.yaw() = 2.0f;
    c.pitch() = 359.0f;
    c.focus_x() = 0.0f;
    c.focus_z() = 0.0f;
    put_u16(us::frontend::ram::first_pad_pressed.addr, 0x2 | 0x8 | 0x10 | 0x400 | 0x200);
    run(fn::run_free_camera);
    // Both angles wrap at 360: 2 - 5 gives 357, and 359 + 2 gives 1.
    EXPECT_EQ(c.yaw(), 357.0f);
    EXPECT_EQ(c.pitch(), 1.0f);
    EXPECT_EQ(c.look_height(), 2.0f);
    // The last direction held wins: yaw + 90 = 447 degrees, a step along (cos, sin).
    EXPECT_NEAR(c.focus_x(), 10.0 * std::cos(447.0 * degrees_to_radians), 1e-4);
    EXPECT_NEAR(c.focus_z(), 10.0 * std::sin(447.0 * degrees_to_radians), 1e-4);
}

} // namespace
