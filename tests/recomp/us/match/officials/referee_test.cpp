// The officials' records and the referee: creation from the model tables, the target and arrival
// rule over the play phases, the free-kick distance, the ball-half hysteresis, his states over
// many frames, and the small services other areas ask of the officials.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "officials_test.hpp"

namespace officials_test {
namespace {

// GoogleTest builds a new fixture object for each test, so the constructor gives every test in
// this class the same start: team 1 as the conceding team and official 0, the referee, put into
// his standing state. A test that needs another restart side or a running referee has to set that
// itself.
class Referee : public OfficialsTest {
protected:
    Referee() {
        ball().conceding_team() = MatchState::team(1);
        standing();
    }
    void standing() { run(fn::set_referee_standing, official(0)); }
    us::match_figure ref() const { return off(0); }
    // One step of the referee's update. The tests below observe his state through action_id: 90
    // while he stands, 91 while he runs, 92 during a gesture and 93 during the running signal.
    void frame() { run(fn::update_referee, official(0)); }
};

// A row passes when both the target and the arrival verdict are right. He has arrived when his
// distance to the target is below the radius. With the ball at 0, 0 and the half flag at 0 the
// target is z 0, x 100; a referee at x 160 is 60 away, which counts as arrived under radius 80 but
// not under radius 40.
TEST_F(Referee, TargetAndArrivalByPhase) {
    const struct {
        const char* what;
        uint8_t phase;
        uint32_t flags;
        float bz, bx;     // the ball
        float rz, rx;     // the referee
        // In open play this picks the radius: exactly zero, of either sign, gives 80, and anything
        // above, even 0.001, gives 40. The restart phases in the table use 5 whatever the speed.
        float speed;      // of his last run
        uint16_t hold;    // hold_counter before
        // Below 40 the open-play rule gives up the spot beside the ball and makes his own position
        // the target. The row with 30 starts from z 57.9, x -12.3 and expects 57, -12, because the
        // conversion to int16 cuts towards zero.
        float ball_dist;  // measured last frame
        // Remembers which half the ball was last counted in. A ball at z -400 turns it from 0 to 1
        // and one at z 16 turns it back to 0, while small swings around the line leave it alone.
        uint16_t half;    // ball_half_flag before
        int16_t sz;       // restart spot z (x 0)
        int16_t tz, tx;   // target after
        float radius;
        bool arrived;
        uint16_t half_after;
    } cases[] = {
        {"open play: 100 beside the ball", 0, 0, 0, 0, -100, -200, 0.0f, 0, 200, 0, 0, 0, 100, 80, false, 0},
        {"z clamped to 300", 0, 0, 400, 0, 300, 50, 0.5f, 0, 500, 0, 0, 300, 100, 40, false, 0},
        {"-z clamp, flag flips, x clamped to -250", 0, 0, -400, -400, -300, -230, 0.5f, 0, 300, 0, 0, -300, -250, 40,
         true, 1},
        {"x at most target_z + 300", 0, 0, -400, 300, -300, 0, 0.5f, 0, 300, 1, 0, -300, 0, 40, true, 1},
        {"x at least target_z - 300", 0, 0, 300, -300, 300, 0, 0.5f, 0, 300, 0, 0, 300, 0, 40, true, 0},
        {"flag clears past +15", 0, 0, 16, 0, 16, 84, 0.5f, 0, 300, 1, 0, 16, 100, 40, true, 0},
        {"ball within 40: his own place", 0, 0, 0, 0, 57.9f, -12.3f, 0.5f, 0, 30, 0, 0, 57, -12, 40, true, 0},
        {"speed exactly 0: radius 80", 0, 0, 0, 0, 0, 160, 0.0f, 0, 160, 0, 0, 0, 100, 80, true, 0},
        {"speed -0.0: radius 80", 0, 0, 0, 0, 0, 160, -0.0f, 0, 160, 0, 0, 0, 100, 80, true, 0},
        {"any speed: radius 40", 0, 0, 0, 0, 0, 160, 0.001f, 0, 160, 0, 0, 0, 100, 40, false, 0},
        {"phase 0 clears the hold", 0, 0, 0, 0, 0, 160, 0.0f, 7, 160, 0, 0, 0, 100, 80, true, 0},
        {"open play flag 0x8 holds him", 0, 0x8, 0, 0, -33, 44, 0.0f, 0, 160, 0, 0, -33, 44, 80, true, 0},
        {"open play flag 0x4000000 holds him", 0, 0x4000000, 0, 0, -33, 44, 0.0f, 0, 160, 0, 0, -33, 44, 80, true, 0},
        {"throw-in: open-play rule, radius 5", 2, 0, 0, 0, 0, 103, 0.0f, 0, 160, 0, 0, 0, 100, 5, true, 0},
        {"corner: radius 5", 4, 0, 0, 0, 0, 106, 0.0f, 0, 160, 0, 0, 0, 100, 5, false, 0},
        {"free kick far from the spot", 5, 0, 0, 0, -100, 0, 0.5f, 0, 160, 0, 200, -100, 0, 5, true, 0},
        {"foul restart far from the spot", 8, 0, 0, 0, 400, 20, 0.5f, 0, 160, 0, 200, 400, 20, 5, true, 0},
        {"penalty at +z", 9, 0, 0, 0, 398, 150, 0.5f, 0, 160, 0, 100, 400, 150, 5, true, 0},
        {"penalty at -z", 9, 0, 0, 0, -396, -150, 0.5f, 0, 160, 0, -100, -400, -150, 5, true, 0},
        {"penalty at -z, 6 away", 9, 0, 0, 0, -394, -150, 0.5f, 0, 160, 0, -100, -400, -150, 5, false, 0},
        {"goal: z 0, x kept", 10, 0, 0, 0, 100, 77, 0.5f, 0, 160, 0, 0, 0, 77, 5, false, 0},
        {"half-time", 11, 0, 0, 0, 210, 20, 0.5f, 0, 160, 0, 0, 210, 20, 5, true, 0},
        {"period end", 12, 0, 0, 0, 210, 20, 0.5f, 0, 160, 0, 0, 210, 20, 5, true, 0},
        {"match end", 13, 0, 0, 0, 210, 20, 0.5f, 0, 160, 0, 0, 210, 20, 5, true, 0},
        {"phase 14: open-play rule", 14, 0, 0, 0, 0, 103, 0.5f, 0, 160, 0, 0, 0, 100, 5, true, 0},
        {"held target kept", 3, 0, 0, 0, 0, 0, 0.5f, 1, 160, 0, 0, 123, 45, 5, false, 0},
        {"held target, flags 0x4000000", 3, 0x4000000, 0, 0, 3, 4, 0.5f, 1, 160, 0, 0, 3, 4, 5, true, 0},
    };
    // Each pass writes all the inputs listed in the row again, since the routine changes the hold
    // counter, the half flag, the target and the control flags in the same memory that the next
    // row uses.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        phase(c.phase);
        put_u32(match_state_flags, c.flags);
        ball_at(c.bx, c.bz);
        spot(c.sz, 0);
        place(0, c.rx, c.rz);
        ref().speed() = c.speed;
        put_u16(official(0) + 0xCC, c.hold);
        ref().ball_distance() = c.ball_dist;
        put_u16(official(0) + 0xF0, c.half);
        // Marker values that no rule in the table would compute. A row expecting 123, 45 therefore
        // proves that the target was left alone, and any other result proves that it was written.
        ref().target_z() = 123;
        // In the goal row the kept x is 77, equal to the referee's own x, so the whole remaining
        // distance is the 100 in z and he has not arrived.
        ref().target_x() = static_cast<int16_t>(c.phase == 10 ? 77 : 45);
        // Bit 0x8 is the arrival flag. It is set before the call so that the rows expecting no
        // arrival show the routine clearing it, not merely failing to set it.
        ref().control_flags() = 0x8;
        run(fn::func_8023C268_ovl_4A9360, official(0));
        EXPECT_EQ(ref().target_z(), c.tz);
        EXPECT_EQ(ref().target_x(), c.tx);
        // The field that move_speed() reads holds the arrival radius after this call, which is why
        // it is compared with the radius column.
        EXPECT_EQ(move_speed(0), c.radius);
        EXPECT_EQ((ref().control_flags() & 0x8) != 0, c.arrived) << ref().target_distance();
        EXPECT_EQ(u16(official(0) + 0xF0), c.half_after);
        // In open play the counter must end at 0 even when it started at 7. Were it left standing,
        // the old target could stay in force, as the held rows in phase 3 show.
        if (c.phase == 0) {
            EXPECT_EQ(hold_counter(0), 0);
        }
    }
}

// The limit depends on where he stands as seen from the spot: 100 inside the pi/3 window, 60
// outside it. Nearer than the limit he is sent to a new z and the hold counter goes to 1;
// otherwise he stays. At 80 away the same distance is too near inside the window and far enough
// outside it.
TEST_F(Referee, FreeKickDistanceForBothSides) {
    const struct {
        uint32_t side;      // restart team
        float ball_angle;   // its reference_ball_angle
        int16_t sz;
        float rz, rx;
        bool held;
        // For team 1, spot z 50 gives 50 + 120 = 170 and spot z 150 gives 150 - 80 = 70. For team
        // 0 the sign is turned before and after: spot z 50 becomes -50, then -50 + 120 = 70, and
        // the target is -70.
        int16_t tz;
    } cases[] = {
        // Team 1 attacks -z: spot z + 120 below 100, else - 80; the window lies towards -z.
        {1, 0.0f, 50, -30, 0, true, 170},    // inside pi/3, 80 away: limit 100
        {1, 0.0f, 50, 50, 80, false, 50},    // outside, 80 away: limit 60
        {1, 0.0f, 50, 50, 55, true, 170},    // outside, 55 away
        {1, 0.0f, 150, 70, 0, true, 70},     // inside, spot z 150
        {1, 0.0f, 50, -70, 0, false, -70},   // inside, 120 away
        // Team 0 attacks +z: the test uses -z and the offsets turn round.
        {0, pi, 50, 130, 0, true, -70},      // inside, 80 away
        {0, pi, -150, -70, 0, true, -70},    // inside, -(spot z) 150
        {0, pi, 50, 50, -80, false, 50},     // outside, 80 away
        {0, pi, 50, 50, -59, true, -70},     // outside, 59 away
    };
    phase(6);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rz);
        ball().conceding_team() = MatchState::team(c.side);
        match.side(c.side).reference_ball_angle() = c.ball_angle;
        spot(c.sz, 0);
        place(0, c.rx, c.rz);
        // The counter has to start at 0 in every row, because a hold begun by the row before would
        // count as a target already chosen.
        put_u16(official(0) + 0xCC, 0);
        run(fn::func_8023C268_ovl_4A9360, official(0));
        EXPECT_EQ(hold_counter(0), c.held ? 1 : 0);
        // When he is far enough away his own z, cut to int16, becomes the target. The x checked
        // next is his own in both outcomes, so the rule moves him along z alone.
        EXPECT_EQ(ref().target_z(), c.held ? c.tz : static_cast<int16_t>(c.rz));
        EXPECT_EQ(ref().target_x(), static_cast<int16_t>(c.rx));
        EXPECT_EQ(move_speed(0), 5.0f);
    }
}

// The half flag has a dead band around the halfway line. Without it a ball rolling back and forth
// over z 0 would flip the flag, and with it the side of the ball he aims for, from frame to frame.
TEST_F(Referee, BallOscillatingAroundTheLineKeepsTheHalf) {
    for (const uint16_t half : {0, 1}) {
        put_u16(official(0) + 0xF0, half);
        // Far above 40, so the case in which he stays at his own place cannot take over from the
        // rule under test.
        ref().ball_distance() = 500.0f;
        for (int i = 0; i < 40; i++) {
            ball_at(0, i % 2 == 0 ? -10.0f : 10.0f);
            run(fn::set_referee_open_play_target, official(0));
            // An assertion that stops the test, as one wrong flip would be carried into all later
            // frames and repeat the same failure.
            ASSERT_EQ(u16(official(0) + 0xF0), half) << i;
        }
    }
}

// The two radii keep him from jittering. Standing with speed 0, he tolerates 60 away because the
// radius is 80. Once he has a speed the radius is 40, so the same 60 sets him off, and he then
// runs until he is inside 40.
TEST_F(Referee, StandsWhileNewAndRunsOnceHeHasRun) {
    phase(0);
    ball_at(0, 0);
    // His target (z 0, x 100) lies 60 away.
    place(0, 160, 0);
    // The target rule uses the ball distance measured in the frame before, so the test has to
    // supply the first one. 160 is the true distance from x 160 to the ball at 0, 0.
    ref().ball_distance() = 160.0f;
    for (int i = 0; i < 30; i++) {
        frame();
    }
    EXPECT_EQ(ref().action_id(), 90);
    EXPECT_EQ(ref().pos_x(), 160.0f);
    // After a run his speed is kept: the same 60 start a run, which ends inside 40.
    ref().speed() = 0.5f;
    frame();
    EXPECT_EQ(ref().action_id(), 91);
    EXPECT_EQ(u16(official(0) + 0x118), 80);
    int frames = 0;
    // The cap of 200 frames turns a run that never ends into a failed check on action_id below
    // instead of a hanging test.
    while (ref().action_id() == 91 && frames++ < 200) {
        frame();
    }
    EXPECT_EQ(ref().action_id(), 90);
    const float d = std::hypot(ref().pos_x() - 100.0f, ref().pos_z() - 0.0f);
    EXPECT_LT(d, 40.0f);
    // The run must stop on the first frame inside 40. A final distance under 38 would mean that he
    // ran on after arriving.
    EXPECT_GT(d, 38.0f);
    EXPECT_NEAR(ref().pos_z(), 0.0f, 1e-3f);
    // The ball within 40 of him: his target is where he stands.
    ball_at(ref().pos_x() - 20.0f, 0);
    // Set by hand together with the ball's new place; the stale distance from the run would still
    // select the spot beside the ball. The speed set next keeps the radius at 40, so he does not
    // stand just because of the wider one.
    ref().ball_distance() = 20.0f;
    ref().speed() = 0.5f;
    const float x = ref().pos_x();
    for (int i = 0; i < 20; i++) {
        frame();
    }
    EXPECT_EQ(ref().action_id(), 90);
    EXPECT_EQ(ref().pos_x(), x);
}

// The spot lies at z -446, but the target is z -400, x -150, about 427 from his start at 0, 0. At
// no more than 1.5 a frame that takes over 280 frames, which is why the cap here is 1000.
TEST_F(Referee, RunsToAPenaltyAtTheNegativeEndAndArrivesWithinFive) {
    phase(9);
    spot(-446, 0);
    ball_at(0, -446);
    place(0, 0, 0);
    int frames = 0;
    frame();
    ASSERT_EQ(ref().action_id(), 91);
    while (ref().action_id() == 91 && frames++ < 1000) {
        frame();
        ASSERT_LE(ref().speed(), 1.5f);
    }
    EXPECT_EQ(ref().action_id(), 90);
    EXPECT_EQ(ref().target_z(), -400);
    EXPECT_EQ(ref().target_x(), -150);
    EXPECT_LT(std::hypot(ref().pos_x() + 150.0f, ref().pos_z() + 400.0f), 5.0f);
}

// A request is a byte at 0x130 that the next update takes and clears. What it starts depends on
// his state: a gesture (92) when standing, the running signal (93) when running.
TEST_F(Referee, SignalRequestsStartGesturesAndTheRunningSignal) {
    phase(0);
    ball_at(0, 0);
    // Exactly the target for a ball at 0, 0, so the first frame leaves him standing and the
    // request meets a standing referee.
    place(0, 100, 0);
    ref().ball_distance() = 100.0f;
    frame();
    run(fn::set_match_logic_flag_byte);
    EXPECT_EQ(u8(official(0) + 0x130), 1);
    frame();
    EXPECT_EQ(ref().action_id(), 92);
    EXPECT_EQ(u8(official(0) + 0x130), 0);
    EXPECT_EQ(u16(official(0) + 0x118), 549);
    // The test plays the part of the animation here: status 1 on the model is what lets the next
    // frame leave the gesture for the standing state.
    model(0).status() = 1;
    frame();
    EXPECT_EQ(ref().action_id(), 90);
    // While running: the running signal, moving until frame 45, standing after 56.
    run(fn::start_referee_run, official(0));
    // Facing 0 points along +z, so the distance covered during the signal can be read from z
    // alone. He starts at z 0 with speed 1.0, which gives the 44 checked at the end.
    ref().facing() = 0.0f;
    run(fn::set_match_logic_flag_byte);
    place(0, 300, 0);
    frame();
    ASSERT_EQ(ref().action_id(), 93);
    EXPECT_EQ(model(0).base_animation(), 131u);
    EXPECT_EQ(model(0).flags() & 1u, 0u);
    EXPECT_EQ(ref().speed(), 1.0f);
    int frames = 0;
    while (ref().action_id() == 93 && frames < 100) {
        frame();
        frames++;
    }
    // The loop counts the frames after the one that started the signal. The movement ends well
    // before the signal does, so the frame count and the distance are checked separately.
    EXPECT_EQ(frames, 57);
    EXPECT_NEAR(ref().pos_z(), 44.0f, 1e-3f);
}

// Animation 550 needs all the conditions together, and 549 is the fallback. The first row meets
// them all, the next five break one each, and the last shows that the facing is compared round the
// circle: 6.2 is only about 0.083 short of a full turn, while 0.18 is already too far.
TEST_F(Referee, GestureTowardsTheSpotNeedsEveryCondition) {
    const struct {
        uint16_t random;
        uint16_t decision;
        float z, x, facing;
        uint16_t animation;
    } cases[] = {{1, 1, 0, 0, 0.0f, 550},   {0, 1, 0, 0, 0.0f, 549},   {1, 0, 0, 0, 0.0f, 549},
                 {1, 1, 350, 0, 0.0f, 549}, {1, 1, 0, -200, 0.0f, 549}, {1, 1, 0, 0, 0.18f, 549},
                 {1, 1, 0, 0, 6.2f, 550}};
    spot(100, 0);
    for (const auto& c : cases) {
        put_u16(step_random, c.random);
        ball().foul_flags() = c.decision;
        place(0, c.x, c.z);
        // The spot moves with him and stays 100 ahead in +z, so its direction is 0 in every row.
        // The rows that shift him thus test his position, not the angle to the spot.
        spot(static_cast<int16_t>(c.z + 100), static_cast<int16_t>(c.x));
        ref().facing() = c.facing;
        run(fn::start_referee_gesture, official(0));
        EXPECT_EQ(u16(official(0) + 0x118), c.animation) << c.z << " " << c.x << " " << c.facing;
        EXPECT_EQ(ref().action_id(), 92);
    }
}

// The limit rises in a straight line from 0.3 at the target to 1.5 at distance 90 and stays there
// beyond it. At 45 it is 0.3 + 1.2 * 45 / 90 = 0.9.
TEST_F(Referee, SpeedLimitByTargetDistance) {
    const struct {
        float distance, limit;
    } cases[] = {{90.01f, 1.5f}, {90.0f, 1.5f}, {45.0f, 0.9f}, {0.0f, 0.3f}};
    for (const auto& c : cases) {
        ref().target_distance() = c.distance;
        run(fn::set_speed_limit_by_target_distance, official(0), 90.0f, 1.5f, 0.3f);
        EXPECT_FLOAT_EQ(ref().speed_limit(), c.limit) << c.distance;
    }
}

TEST_F(Referee, OfficialActionSetUpClearsThePerStateFields) {
    const us::match_figure f = ref();
    // All the fields that have to be cleared are first filled with non-zero values; in fresh
    // memory a missing clear would go unnoticed.
    f.flags_c8() = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < 5; i++) {
        f.action_params(i) = 0xFFFFFFFFu;
    }
    f.flags_e8() = 0xFFFF;
    f.action_step() = 9;
    f.request_flags() = 9;
    f.flags_f2() = 9;
    f.flags_c4() = 0x7;
    f.gait_class() = 3;
    for (uint32_t b : {0x128u, 0x131u, 0x133u}) {
        put_u8(official(0) + b, 1);
    }
    model(0).current_frame() = 12.0f;
    model(0).flags() = 0xFFFFFFFFu;
    run(fn::set_official_action, official(0), 132u);
    EXPECT_EQ(f.action_id(), 132);
    EXPECT_EQ(f.flags_c8(), 0u);
    for (uint32_t i = 0; i < 5; i++) {
        EXPECT_EQ(f.action_params(i), 0u);
    }
    EXPECT_EQ(f.flags_e8() | f.action_step() | f.request_flags() | f.flags_f2() | f.gait_class(), 0);
    EXPECT_EQ(u8(official(0) + 0x128) | u8(official(0) + 0x131) | u8(official(0) + 0x133), 0);
    // This flag word outlives a change of action, unlike the ones checked above. Of the model's
    // flags, just bit 0x80000 goes.
    EXPECT_EQ(f.flags_c4(), 0x7u);
    EXPECT_EQ(model(0).current_frame(), 0.0f);
    EXPECT_EQ(model(0).flags(), ~0x80000u);
}

// The table words and variant bytes all differ, so a value found in a set-up call tells which
// entry was read. Style 1 picks the second referee byte, 0x12; variants 3 and 0 pick 0x24 and 0x21
// for the two line officials.
TEST_F(Referee, CreatesAllThreeFromTheModelTables) {
    put_u8(match_mode, 7);
    put_u8(ram::officials_variant.addr, 2);
    put_u8(ram::official_style.addr, 1);
    put_u8(ram::second_official_variant.addr, 3);
    put_u8(ram::third_official_variant.addr, 0);
    put_u32(ram::short_model_word.addr, 2);
    for (uint32_t i = 0; i < 12; i++) {
        put_u32(us::match::ram::official_model_table.addr + 4 * i, 0x1000 + i);
        put_u32(us::match::ram::line_official_model_table.addr + 4 * i, 0x2000 + i);
    }
    put_bytes(us::match::ram::referee_variant_bytes.addr, std::string("\x11\x12\x13\x14", 4));
    put_bytes(us::match::ram::line_official_variant_bytes.addr, std::string("\x21\x22\x23\x24", 4));
    uint32_t next = 0;
    // Hands out the officials' model addresses in call order, so the checks below also fix the
    // order of creation: the referee first, then the two line officials.
    RoutineStub alloc{fn::alloc_model_instance, [&](uint8_t*, recomp_context* c) { c->r2 = official_model(next++); }};
    RoutineStub setup{fn::setup_model_instance};
    match.side(0).last_line() = 0;
    match.side(1).last_line() = 0;
    // Team 1 holds the ball at the kick-off, which puts the referee on the -x side of the centre
    // spot.
    match.give_ball(1, 9);
    phase(1);
    run(fn::create_officials);
    ASSERT_EQ(setup.call_count(), 3u);
    const uint32_t expected[3][4] = {{official_model(0), 0x1000 + 8, 0x12, 0x20000002},
                                     {official_model(1), 0x2000 + 8, 0x24, 0x20000002},
                                     {official_model(2), 0x2000 + 8, 0x21, 0x20000002}};
    for (uint32_t i = 0; i < 3; i++) {
        for (uint32_t a = 0; a < 4; a++) {
            EXPECT_EQ(setup.calls()[i].arg(a), expected[i][a]) << i << " " << a;
        }
        EXPECT_EQ(off(i).model(), official_model(i));
        EXPECT_EQ(off(i).active(), 2);
    }
    // The referee at kick-off: beside the centre spot on the holder's side.
    EXPECT_EQ(ref().pos_x(), -90.0f);
    EXPECT_EQ(ref().pos_z(), -8.0f);
    EXPECT_EQ(ref().action_id(), 90);
    EXPECT_EQ(ref().player(), 0x8026E020u);
    EXPECT_EQ(u32(0x8026E020 + 0x40), 64000000u);
    EXPECT_EQ(ref().held_animation(), 688);
    EXPECT_EQ(model(0).flags() & 0x8u, 0u);
    // Both rear lines at 0: the line officials stand at z 0 on opposite touchlines.
    EXPECT_EQ(off(1).pos_x(), 369.0f);
    EXPECT_EQ(off(2).pos_x(), -369.0f);
    EXPECT_EQ(off(1).pos_z(), 0.0f);
    EXPECT_EQ(off(2).pos_z(), 0.0f);
    EXPECT_EQ(u16(official(1) + 0xEC), 0);
    EXPECT_EQ(u16(official(2) + 0xEC), 1);
    // The mask covers two bits of which each line official has exactly one, and not the same one.
    EXPECT_EQ(model(1).flags() & 0x60000u, 0x20000u);
    EXPECT_EQ(model(2).flags() & 0x60000u, 0x40000u);
    EXPECT_EQ(off(1).team(), MatchState::team(0));
    EXPECT_EQ(off(2).team(), MatchState::team(1));
    // Three quarters of a turn at x 369 and one quarter at x -369: both look across the pitch,
    // away from their own touchline.
    EXPECT_FLOAT_EQ(off(1).facing(), 4.712389f);
    EXPECT_FLOAT_EQ(off(2).facing(), 1.5707964f);
    EXPECT_EQ(off(1).action_id(), 0);
    EXPECT_EQ(off(2).action_id(), 0);
}

TEST_F(Referee, PlacedForPlayOnHisSecondTarget) {
    phase(0);
    ball_at(50, 120);
    ref().ball_distance() = 500.0f;
    run(fn::place_referee_for_play, official(0));
    // First target (120, 150), then the second from there: the same.
    EXPECT_EQ(ref().pos_z(), 120.0f);
    EXPECT_EQ(ref().pos_x(), 150.0f);
    // Adding a full turn before the remainder makes -pi/2 and 3pi/2 compare equal. From x 150 the
    // ball at x 50 lies towards -x, which is 3pi/2.
    EXPECT_NEAR(std::fmod(ref().facing() + 2.0f * pi, 2.0f * pi), 3.0f * 1.5707964f, 1e-3f);
    // With the placement skipped nothing changes.
    put_u8(us::match::ram::skip_official_placement.addr, 1);
    place(0, 1, 2);
    run(fn::place_referee_for_play, official(0));
    EXPECT_EQ(ref().pos_x(), 1.0f);
    EXPECT_EQ(ref().pos_z(), 2.0f);
}

TEST_F(Referee, OnlyTheMatchSceneOutsideModes4And9StepsTheOfficials) {
    RoutineStub referee{fn::update_referee};
    RoutineStub lines{fn::update_line_official};
    const struct {
        uint8_t scene, mode;
        size_t calls;
    } cases[] = {{4, 0, 1}, {4, 4, 0}, {4, 9, 0}, {4, 5, 1}, {3, 0, 0}};
    // The stub's count runs on through all the rows, so each row checks the difference. Two rows
    // step the officials, with two line officials each, hence the four calls expected after the
    // loop.
    size_t before = 0;
    for (const auto& c : cases) {
        put_u8(scene_number, c.scene);
        put_u8(match_mode, c.mode);
        run(fn::update_officials);
        EXPECT_EQ(referee.call_count() - before, c.calls) << int{c.scene} << " " << int{c.mode};
        before = referee.call_count();
    }
    ASSERT_EQ(lines.call_count(), 4u);
    EXPECT_EQ(us_test::a0(lines.calls()[0]), official(1));
    EXPECT_EQ(us_test::a0(lines.calls()[1]), official(2));
}

// The search never reports more than 10000. The officials first stand about 11314, 11000 and 12000
// away, so the ceiling comes back instead of a real distance; moving one to 30, 40 then gives 50.
TEST_F(Referee, NearestOfficialAndTheObjectIndex) {
    place(0, 8000, 8000);
    place(1, -11000, 0);
    place(2, 0, 12000);
    match.write_floats(0x80710000, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(run<float>(fn::get_distance_to_nearest_official, 0x80710000u), 10000.0f);
    place(2, 30, 40);
    EXPECT_FLOAT_EQ(run<float>(fn::get_distance_to_nearest_official, 0x80710000u), 50.0f);
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(run(fn::get_match_object_by_index, i), official(i));
    }
    support::FatalThrowScope fatal;
    // Indices 0 to 2 name the three officials. The first one past them must end in a fatal error
    // carrying the routine's name, not in an address beyond the records.
    EXPECT_FATAL(run(fn::get_match_object_by_index, 3u), 1, "get_match_object_by_index");
}

TEST_F(Referee, VertexPackingAndModelRelease) {
    RoutineStub pack_a{fn::apply_figure_snapshot};
    RoutineStub pack_b{fn::write_figure_snapshot};
    RoutineStub release{fn::release_model_instance};
    run(fn::pack_official_vertices_a, 0x80710000u);
    run(fn::pack_official_vertices_b, 0x80711000u);
    run(fn::release_official_models);
    // These counts stop the test if they are wrong, since the loop below indexes the recorded
    // calls directly.
    ASSERT_EQ(pack_a.call_count(), 3u);
    ASSERT_EQ(pack_b.call_count(), 3u);
    ASSERT_EQ(release.call_count(), 3u);
    for (uint32_t i = 0; i < 3; i++) {
        // The officials' entries begin 528 bytes into the buffer and are 24 bytes long, so they
        // lie at 528, 552 and 576. Both packing routines must agree on this layout.
        EXPECT_EQ(us_test::a0(pack_a.calls()[i]), 0x80710000u + 528 + 24 * i);
        EXPECT_EQ(us_test::a1(pack_a.calls()[i]), official(i));
        EXPECT_EQ(us_test::a0(pack_b.calls()[i]), 0x80711000u + 528 + 24 * i);
        EXPECT_EQ(us_test::a0(release.calls()[i]), official_model(i));
    }
}

} // namespace
} // namespace officials_test
