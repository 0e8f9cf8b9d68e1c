// The dead-ball phase: the countdown frame by frame, the forced restart at its end, resumption
// only on the pitch, the hand-over of a detected stoppage, the play-state reset, the spot of each
// phase, the ball-on-spot check and the double-touch rule.
#include <cmath>

#include "restarts_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"

namespace {

using namespace restarts_test;
using namespace restarts_test::dead_ball;
using us_test::a0;
using us_test::a1;

constexpr uint32_t frame = us::ram::match_frame_counter.addr;
// Counts up by one on each run in a dead-ball phase, apart from the countdown, which runs down.
constexpr uint32_t dead_frames = us::match::ram::dead_ball_frames.addr;

// Spots and stop points are signed values in 16-bit cells. Without this cast a stored -120 would
// compare as 65416.
int16_t s16(uint16_t v) { return static_cast<int16_t>(v); }

// Most tests drive run_restart_countdown, whose path depends on the phase and stoppage words:
// phase 0 looks for a new stoppage, and a stopped phase counts down and then waits for play to
// resume. The rest call the helper routines directly.
class RestartCountdown : public us_test::MatchTest {
protected:
    RestartCountdown() {
        put_u32(us::ram::ball_pointer.addr, ball);
        // Phase 0 credits possession to the team of the last toucher and treats a missing one as
        // fatal, so the fixture names a player of team 1.
        put_u32(ball + 0x88, MatchState::figure(1, 4));
    }
    // Puts the match in a dead-ball phase with a stoppage already stored, so a run takes the
    // countdown path and not detection.
    void stopped(uint16_t left, uint8_t p = 2) {
        put_u16(stoppage, 0x4);
        put_u16(countdown, left);
        match.phase(p);
    }

    support::RoutineStub action{fn::dispatch_action_setup};
    support::RoutineStub open_play_module{fn::load_overlay_5};
    support::RoutineStub camera{fn::apply_camera_settings};
    support::RoutineStub classify{fn::classify_play_stoppage};
    // Its return value is the stoppage word for the frame, and 0 means that play goes on.
    support::RoutineStub detect{fn::detect_play_stoppage};
    support::RoutineStub possession_tick{fn::inc_team_counter_dba};
    support::RoutineStub placed_event{fn::mark_event_10_at_ball};
    support::RoutineStub zone_event{fn::mark_event_10_with_spot_zone};
};

TEST_F(RestartCountdown, CountsDownAndForcesTheRestartOnlyWhenItReachesZero) {
    struct Case {
        const char* what;
        uint16_t start, after;
        bool expires;
    };
    // Only the step from 1 to 0 forces the restart. A countdown already at 0 stays there and does
    // not wrap to 0xFFFF, so the restart is not forced again on later frames; 0xFFFF itself is
    // decremented like any other value.
    const Case cases[] = {
        {"no automatic restart", 0xFFFF, 0xFFFE, false},
        {"two frames left", 2, 1, false},
        {"last frame", 1, 0, true},
        {"already over", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = action.call_count();
        stopped(c.start);
        put_u32(flags_a, 0x80);
        // Bit 0x40 goes with a held ball; the expiry tests pair it with a possessor.
        put_u32(flags_b, 0x40);
        put_u16(pending, 0x4);
        match.give_ball(1, 4);
        run(fn::run_restart_countdown);
        EXPECT_EQ(u16(countdown), c.after);
        EXPECT_EQ(action.call_count() - before, c.expires ? 1u : 0u);
        // At expiry the possessor pointer and the pending stoppage are cleared, and 0x200 joins
        // the 0x80 already in flags_a to make 0x280. Before that nothing but the countdown moves.
        EXPECT_EQ(u32(ball + 0x84) == 0, c.expires);
        EXPECT_EQ(u16(pending) == 0, c.expires);
        EXPECT_EQ(u32(flags_a), c.expires ? 0x280u : 0x80u);
    }
    // The forced restart gives action 3 to the player who held the ball.
    EXPECT_EQ(a0(action.calls().back()), MatchState::figure(1, 4));
    EXPECT_EQ(a1(action.calls().back()), 3u);
}

// Placing the ball and releasing it are separate outcomes: the third row releases without placing,
// and the last does neither, though its 0x40 bit is still cleared.
TEST_F(RestartCountdown, ExpiryPlacesTheBallOnTheSpotOrLeavesItWhenFlagged) {
    struct Case {
        const char* what;
        uint32_t flags_b;
        uint16_t foul;
        bool possessor;
        bool placed, released;
    };
    const Case cases[] = {
        {"possessor released, ball put on the spot", 0x40, 0, true, true, true},
        {"no possessor, spot flag 0x8", 0, 0x8, false, true, true},
        {"no possessor, no spot flag", 0, 0, false, false, true},
        {"end does nothing further", 0x48, 0x10, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stopped(1);
        put_u32(flags_a, 0);
        put_u32(flags_b, c.flags_b);
        put_u16(foul, c.foul);
        put_u16(spot_z, static_cast<uint16_t>(-120));
        put_u16(spot_x, 351);
        put_u16(us::match::ram::play_state.addr, 0x1001);
        match.give_ball(1, 4);
        if (!c.possessor) {
            // Only the possessor at +0x84 is removed. The pointer at +0x80 stays set, so the
            // release can still be seen when nobody has the ball.
            put_u32(ball + 0x84, 0);
        }
        put_u16(MatchState::figure(1, 4) + 0xE8, 0x41);
        put_u32(MatchState::model(1, 4) + 0x74, 0x9);
        put_f32(ball + 0x08, 30.0f);
        run(fn::run_restart_countdown);
        EXPECT_EQ(u32(flags_b) & 0x40, 0u);
        EXPECT_EQ(u32(ball + 0x80) == 0, c.released);
        EXPECT_EQ(f32(ball + 0x08), c.placed ? -120.0f : 30.0f);
        // Placing the ball also drops 0x1000 from the play state and keeps the low bit.
        EXPECT_EQ(u16(us::match::ram::play_state.addr), c.placed ? 0x1 : 0x1001);
        if (c.placed) {
            EXPECT_EQ(f32(ball + 0x00), 351.0f);
            // A placed ball gets y = 1.4, not 0.
            EXPECT_EQ(f32(ball + 0x04), 1.4f);
        }
        // The possessor's own bits, 0x40 on the figure and 0x8 on the model, go only if there was
        // a possessor to release. In the rows without one both words must stay as they were.
        const bool possessor_released = c.possessor && c.released;
        EXPECT_EQ(u16(MatchState::figure(1, 4) + 0xE8), possessor_released ? 0x1 : 0x41);
        EXPECT_EQ(u32(MatchState::model(1, 4) + 0x74), possessor_released ? 0x1u : 0x9u);
    }
}

TEST_F(RestartCountdown, PlayResumesOnlyOnceTheRestartIsTakenInsideThePitch) {
    struct Case {
        float z, x;
        uint32_t flags_a;
        bool resumes;
    };
    // The limits are inclusive: z = 509 and x = 351 resume play, and half a unit more does not.
    // The last row has the ball at the centre, so bit 0x80 in flags_a alone holds play back.
    const Case cases[] = {
        {509.0f, 0.0f, 0, true},   {-509.5f, 0.0f, 0, false}, {0.0f, 351.0f, 0, true},
        {0.0f, -351.5f, 0, false}, {0.0f, 0.0f, 0x80, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.z << ", " << c.x << " flags " << c.flags_a);
        const size_t before = open_play_module.call_count();
        // The countdown is already 0, so no forced restart can disturb the words checked below.
        stopped(0, 4);
        put_u32(flags_a, c.flags_a | 0x200);
        put_u32(flags_b, 0);
        put_u16(foul, 0x21);
        put_u16(pending, 4);
        put_u8(us::match::ram::stoppage_counter.addr, 3);
        put_u16(us::match::ram::offside_rule_off.addr, 1);
        put_u32(match_b, 0x201);
        put_u16(dead_frames, 7);
        put_f32(ball + 0x08, c.z);
        put_f32(ball + 0x00, c.x);
        run(fn::run_restart_countdown);
        // The frame is counted before or regardless of the resumption, so 7 becomes 8 in every
        // row.
        EXPECT_EQ(u16(dead_frames), 8);
        EXPECT_EQ(open_play_module.call_count() - before, c.resumes ? 1u : 0u);
        EXPECT_EQ(u8(phase), c.resumes ? 0 : 4);
        EXPECT_EQ(u16(stoppage) == 0, c.resumes);
        EXPECT_EQ(u16(foul) == 0, c.resumes);
        EXPECT_EQ(u8(us::match::ram::stoppage_counter.addr) == 0, c.resumes);
        EXPECT_EQ(u16(us::match::ram::offside_rule_off.addr) == 0, c.resumes);
        EXPECT_EQ(u32(flags_a), c.resumes ? 0u : (c.flags_a | 0x200));
        // Resuming leaves 0x20000 behind, the bit that check_restart_double_touch needs before it
        // can call a second touch.
        EXPECT_EQ(u32(flags_b), c.resumes ? 0x20000u : 0u);
        // From 0x201 the resumption drops 0x200, keeps 0x1 and sets 0x18000, which gives 0x18001.
        EXPECT_EQ(u32(match_b), c.resumes ? 0x18001u : 0x201u);
    }
    EXPECT_EQ(camera.call_count(), open_play_module.call_count());
}

TEST_F(RestartCountdown, DetectedStoppageIsStoredAndClassified) {
    struct Case {
        uint16_t frame;
        uint32_t flags_b;
        uint16_t detected;
        bool ticks;
    };
    // Possession is tallied on frames 8 and 16 but not on 9. Frame 12 has 0x40 set, which holds
    // the tally back without stopping detection: its 0x25 is still stored.
    const Case cases[] = {{8, 0, 0, true}, {9, 0, 0, false}, {12, 0x40, 0x25, false}, {16, 0, 0x9, true}};
    put_f32(ball + 0x08, -510.75f);
    put_f32(ball + 0x00, 20.5f);
    match.phase(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        const size_t ticks = possession_tick.call_count();
        const size_t classified = classify.call_count();
        put_u16(frame, c.frame);
        put_u32(flags_b, c.flags_b);
        // Each row starts without a stoppage, since the third row leaves 0x25 in both words.
        put_u16(stoppage, 0);
        put_u16(pending, 0);
        put_u32(match_a, 0x1);
        put_u32(match_b, 0);
        detect.returns(c.detected);
        run(fn::run_restart_countdown);
        EXPECT_EQ(possession_tick.call_count() - ticks, c.ticks ? 1u : 0u);
        EXPECT_EQ(u16(stoppage), c.detected);
        EXPECT_EQ(u16(pending), c.detected);
        EXPECT_EQ(classify.call_count() - classified, c.detected != 0 ? 1u : 0u);
        // A detection adds 0x202000 to match_a beside the existing 0x1 and sets 0x2 in match_b.
        EXPECT_EQ(u32(match_a), c.detected != 0 ? 0x202001u : 0x1u);
        EXPECT_EQ(u32(match_b), c.detected != 0 ? 0x2u : 0u);
        if (c.detected != 0) {
            EXPECT_EQ(u16(stoppage_copy), c.detected);
            // The stop point is the ball's position cut toward zero: -510.75 becomes -510, not
            // -511, and 20.5 becomes 20.
            EXPECT_EQ(s16(u16(0x801A6DAC)), -510);
            EXPECT_EQ(s16(u16(0x801A6DAE)), 20);
        }
    }
    EXPECT_EQ(a0(possession_tick.calls().front()), 1u); // the last touch is team 1's
}

// Without a last toucher there is no team to credit, and the routine stops with a fatal error.
TEST_F(RestartCountdown, LastTouchMissingIsFatal) {
    support::FatalThrowScope fatal_throws;
    put_u32(ball + 0x88, 0);
    put_u16(frame, 4);
    match.phase(0);
    EXPECT_FATAL(run(fn::run_restart_countdown), 1, "run_restart_countdown");
}

TEST_F(RestartCountdown, ResetClearsThePlayStateAndMarksTheRestartNotTaken) {
    // Stubbed so that this test shows only that the reset calls it once; the next test runs the
    // real routine.
    support::RoutineStub requests{fn::clear_request_records};
    for (uint32_t a : {match_a, match_b, flags_a, flags_b, us::ram::restart_state_addr, 0x801A6D8Cu,
                       us::match::ram::second_free_kick_taker.addr, us::match::ram::corner_role_figure_b.addr,
                       us::match::ram::recorded_kicker.addr, us::match::ram::sector_test_figure.addr, ball + 0x70,
                       ball + 0x9C, ball + 0xA4}) {
        // Filling the words with ones makes each bit that the reset clears visible as a zero, and
        // shows that the others are left alone.
        put_u32(a, 0xFFFFFFFF);
    }
    for (uint32_t s = 0; s < 2; s++) {
        put_u32(MatchState::team(s) + 0xEC0, 5);
        put_u32(MatchState::team(s) + 0xEC4, 6);
        // 0x11 tests both directions on the team word: 0x10 is cleared, 0x1 is kept and 0x400004
        // is added, which gives 0x400005.
        put_u32(MatchState::team(s) + 0xEA4, 0x11);
    }
    put_u16(us::match::ram::record_signals.addr, 3);
    put_u16(foul, 0x1);
    put_u16(frame, 1234);
    run(fn::reset_play_state);
    EXPECT_EQ(requests.call_count(), 1u);
    EXPECT_EQ(u32(match_a), 0xC1E8FEFCu);
    EXPECT_EQ(u32(match_b), 0xFFFEFBEFu);
    EXPECT_EQ(u32(flags_a), 0xFFFC2FFFu);
    // Among the bits cleared is 0x20000, so a resumption from before the reset can no longer lead
    // to a double-touch call.
    EXPECT_EQ(u32(flags_b), 0xFFFDF7C7u);
    for (uint32_t a : {us::ram::restart_state_addr, 0x801A6D8Cu, us::match::ram::second_free_kick_taker.addr,
                       us::match::ram::corner_role_figure_b.addr, us::match::ram::recorded_kicker.addr,
                       us::match::ram::sector_test_figure.addr, ball + 0x70, ball + 0x9C, ball + 0xA4}) {
        EXPECT_EQ(u32(a), 0u) << std::hex << a;
    }
    EXPECT_EQ(u16(us::match::ram::record_signals.addr), 0);
    EXPECT_EQ(u16(countdown), 60);
    // Bit 0x10 is added and the existing 0x1 kept. check_ball_at_restart_spot sets the same bit
    // when the ball is not ready.
    EXPECT_EQ(u16(foul), 0x11);
    // The ball is stamped with the frame of the reset.
    EXPECT_EQ(u16(ball + 0xE0), 1234);
    for (uint32_t s = 0; s < 2; s++) {
        EXPECT_EQ(u32(MatchState::team(s) + 0xEC0), 0u);
        EXPECT_EQ(u32(MatchState::team(s) + 0xEC4), 0u);
        EXPECT_EQ(u32(MatchState::team(s) + 0xEA4), 0x400005u);
    }
}

TEST_F(RestartCountdown, RequestRecordsOfFiveControlRecordsAndBothTeamsAreCleared) {
    // One record more than the routine clears is filled, so a loop that ran too far would show in
    // the sixth. The word at +0x48 lies between cleared ones and must keep its 7.
    for (uint32_t i = 0; i < 6; i++) {
        for (uint32_t off : {0x40u, 0x44u, 0x48u, 0x4Cu}) {
            put_u32(MatchState::control(i) + off, 7);
        }
    }
    put_u32(MatchState::team(0) + 0xED8, 1);
    put_u32(MatchState::team(1) + 0xED8, 1);
    run(fn::clear_request_records);
    for (uint32_t i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(u32(MatchState::control(i) + 0x40), i < 5 ? 0u : 7u);
        EXPECT_EQ(u32(MatchState::control(i) + 0x44), i < 5 ? 0u : 7u);
        EXPECT_EQ(u32(MatchState::control(i) + 0x48), 7u);
        EXPECT_EQ(u32(MatchState::control(i) + 0x4C), i < 5 ? 0u : 7u);
    }
    EXPECT_EQ(u32(MatchState::team(0) + 0xED8), 0u);
    EXPECT_EQ(u32(MatchState::team(1) + 0xED8), 0u);
}

TEST_F(RestartCountdown, SpotOfEachPhase) {
    struct Case {
        uint8_t phase;
        uint16_t flags;
        int16_t oz, ox;
        int16_t z, x;
        uint8_t scene;
        int placed_events, zone_events;
    };
    // Phase 2 puts x on the touchline, 351 or -351, and keeps z. Phases 3 and 4 use fixed spots:
    // 449 by 80 and 499 by 341, on the side of the out point, so x = -1 gives -341. Phase 5 limits
    // 520, 400 to 508, 350, and phase 6 limits z to 449. Phase 9 takes the end from the sign of z,
    // where 0 counts as the negative end. Phase 14 copies the point without limits.
    const Case cases[] = {
        {2, 0x8, 120, 10, 120, 351, 4, 0, 0},     {2, 0x4, -40, -360, -40, -351, 4, 0, 0},
        {3, 0x1, 509, -5, 449, -80, 4, 0, 0},     {3, 0x0, -509, 30, -449, 80, 4, 0, 0},
        {4, 0x1, 509, 200, 499, 341, 4, 0, 0},    {4, 0x0, -509, -1, -499, -341, 4, 0, 0},
        {5, 0x10, 520, 400, 508, 350, 4, 1, 0},   {5, 0x10, 100, 20, 100, 20, 3, 0, 0},
        {6, 0x10, -470, 50, -449, 50, 4, 0, 1},   {7, 0x10, 300, -20, 300, -20, 4, 0, 1},
        {8, 0x10, 200, -353, 200, -350, 4, 0, 0}, {9, 0x10, 1, 100, 400, 0, 4, 0, 0},
        {9, 0x10, 0, -100, -400, 0, 4, 0, 0},     {14, 0x0, 600, 700, 600, 700, 4, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << int{c.phase} << " out " << c.oz << ", " << c.ox);
        const size_t placed = placed_event.call_count();
        const size_t zone = zone_event.call_count();
        match.phase(c.phase);
        // The scene matters to the event count: phase 5 marks its event in the scene 4 row but not
        // in the scene 3 row.
        put_u8(us::scene3d::ram::scene_number.addr, c.scene);
        put_u16(stoppage, c.flags);
        put_u16(out_z, static_cast<uint16_t>(c.oz));
        put_u16(out_x, static_cast<uint16_t>(c.ox));
        run(fn::set_restart_spot_for_phase);
        EXPECT_EQ(s16(u16(spot_z)), c.z);
        EXPECT_EQ(s16(u16(spot_x)), c.x);
        EXPECT_EQ(placed_event.call_count() - placed, static_cast<size_t>(c.placed_events));
        EXPECT_EQ(zone_event.call_count() - zone, static_cast<size_t>(c.zone_events));
    }
}

// The move needs more than 30 units: a stop point at 130 leaves the spot at 100, and one at 131
// moves both the spot and the out point to 131.
TEST_F(RestartCountdown, SpotFollowsTheStopPointOnlyWhenMoreThan30Away) {
    match.phase(8);
    for (int16_t dz : {30, 31}) {
        SCOPED_TRACE(dz);
        put_u16(spot_z, 100);
        put_u16(spot_x, 50);
        put_u16(out_z, 0);
        put_u16(out_x, 0);
        put_u16(0x801A6DAC, static_cast<uint16_t>(100 + dz));
        // The same x as the spot, so the distance is dz alone.
        put_u16(0x801A6DAE, 50);
        run(fn::update_restart_spot_from_stop_point);
        EXPECT_EQ(s16(u16(spot_z)), dz > 30 ? 100 + dz : 100);
        EXPECT_EQ(s16(u16(out_z)), dz > 30 ? 100 + dz : 0);
    }
}

TEST_F(RestartCountdown, BallIsReadyOnlyWhenStillOnTheSpotInsideThePitch) {
    struct Case {
        const char* what;
        uint8_t phase;
        float z, x, speed;
        uint32_t flags_b;
        bool ready;
    };
    // The limits are inclusive: 100 from the spot in phase 5, 250 in phase 9, speed 4 and x = 361.
    // A held ball is never ready, even when it lies still on the spot.
    const Case cases[] = {
        {"100 from the spot", 5, 100.0f, 0.0f, 0.0f, 0, true},  {"just over 100", 5, 100.01f, 0.0f, 0.0f, 0, false},
        {"speed exactly 4", 6, 0.0f, 0.0f, 4.0f, 0, true},      {"speed over 4", 6, 0.0f, 0.0f, 4.0001f, 0, false},
        {"penalty reach 250", 9, 250.0f, 0.0f, 0.0f, 0, true},  {"x on the limit", 5, 0.0f, 361.0f, 0.0f, 0, true},
        {"x past the limit", 5, 0.0f, -361.5f, 0.0f, 0, false}, {"ball held", 5, 0.0f, 0.0f, 0.0f, 0x40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.phase(c.phase);
        put_u16(spot_z, 0);
        // For the rows on the x limit the spot moves to 300 or -300. The ball is then 61 or 61.5
        // away, well within the reach of 100, so only the pitch limit decides.
        put_u16(spot_x, static_cast<uint16_t>(c.x > 300.0f ? 300 : c.x < -300.0f ? -300 : 0));
        put_f32(ball + 0x08, c.z);
        put_f32(ball + 0x00, c.x);
        put_f32(ball + 0x10, c.speed);
        put_u32(flags_b, c.flags_b);
        put_u16(foul, 0x1);
        put_u16(countdown, 0);
        EXPECT_EQ(run(fn::check_ball_at_restart_spot), c.ready ? 1u : 0u);
        EXPECT_EQ(u16(foul), c.ready ? 0x1 : 0x11);
        // A ball that is not ready lifts a finished countdown from 0 to 1, the value from which
        // the next countdown step forces the restart.
        EXPECT_EQ(u16(countdown), c.ready ? 0 : 1);
    }
    // A countdown with time left is not touched, even though a speed of 9 makes the ball not
    // ready.
    put_u16(countdown, 48);
    put_f32(ball + 0x10, 9.0f);
    run(fn::check_ball_at_restart_spot);
    EXPECT_EQ(u16(countdown), 48);
}

TEST_F(RestartCountdown, TakerTouchingTwiceGivesAnIndirectFreeKick) {
    support::RoutineStub sound{fn::request_mode_5_dependent_sound};
    support::RoutineStub player_stat{fn::inc_player_counter};
    const uint32_t taker = MatchState::figure(0, 7);
    struct Case {
        const char* what;
        uint8_t phase;
        uint32_t flags_b;
        uint32_t last_touch;
        uint8_t setting;
        bool called;
    };
    // The first row meets every condition, and each later row breaks one of them: the phase, the
    // 0x20000 bit left by the resumption, the last toucher or the setting.
    const Case cases[] = {
        {"second touch after the restart", 0, 0x20000, taker, 0, true},
        {"not open play", 2, 0x20000, taker, 0, false},
        {"restart not just taken", 0, 0, taker, 0, false},
        {"another player touched last", 0, 0x20000, MatchState::figure(0, 6), 0, false},
        {"rule turned off", 0, 0x20000, taker, 1, false},
    };
    // The player number at +0xED is what the statistics call receives, as its second argument
    // below.
    put_u8(MatchState::figure(0, 7) + 0xED, 7);
    put_f32(ball + 0x08, -200.5f);
    put_f32(ball + 0x00, 40.9f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = sound.call_count();
        match.phase(c.phase);
        put_u32(flags_b, c.flags_b);
        put_u32(ball + 0x88, c.last_touch);
        put_u8(us::match::ram::fouls_off.addr, c.setting);
        put_u16(foul, 0x100);
        put_u32(us::match::ram::concerned_figure.addr, 0);
        run(fn::check_restart_double_touch, taker);
        EXPECT_EQ(sound.call_count() - before, c.called ? 1u : 0u);
        // The call adds 0x21 to the foul word and keeps the 0x100 already there.
        EXPECT_EQ(u16(foul), c.called ? 0x121 : 0x100);
        EXPECT_EQ(u32(us::match::ram::concerned_figure.addr), c.called ? taker : 0u);
    }
    // Only the first row makes a call, so its values still stand after the loop. The ball's -200.5
    // and 40.9 are cut toward zero, not rounded.
    EXPECT_EQ(s16(u16(out_z)), -200);
    EXPECT_EQ(s16(u16(out_x)), 40);
    // As with offside, this field names the offending team.
    EXPECT_EQ(u32(ball + 0xA8), MatchState::team(0));
    EXPECT_EQ(a0(sound.calls()[0]), 541u);
    EXPECT_EQ(a1(sound.calls()[0]), 545u);
    // One count over all five rows, so the uncalled rows added nothing to the player's statistics.
    ASSERT_EQ(player_stat.call_count(), 1u);
    EXPECT_EQ(a0(player_stat.calls()[0]), 0u);
    EXPECT_EQ(a1(player_stat.calls()[0]), 7u);
}

} // namespace
