// The impulse kick and the flick: their flights by animation, aim and assistance, the pressure
// disturbance on the way out, the upfield aim and the kick epilogue.
#include <gtest/gtest.h>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// The tests launch the ball with the impulse kick and the flick and then read its speed, rise,
// direction and gravity from match memory. A case first goes through set_up, which gives the ball
// to the kicker and fixes who controls him, then sets its own animation, aim or velocity, runs the
// routine and ends in expect_touch. The assistance values are written to memory by the fixture, so
// an expected number can be traced back to the word it came from. The upfield aim and the
// recording of the kicker, which the launches also rely on, have tests of their own.
constexpr uint32_t flick_table = ::us::match::ram::flick_vertical_speeds;

class TouchTest : public KickTest {
protected:
    TouchTest() {
        match.human(side, slot, 0);
        // Lines the opponents up at x = 300, z from -450 to -350, away from the kicker, so that
        // pressure does not disturb the flights. The pressure case moves one of them close to him.
        for (uint32_t i = 0; i < 11; i++) {
            match.place(1, i, 300.0f, -450.0f + 10.0f * static_cast<float>(i));
        }
        // One vertical speed for each flick kind from 0 to 3. The values differ, so the ball's
        // rise shows which entry was read.
        const float table[4] = {2.0f, 2.5f, 3.0f, 3.5f};
        for (uint32_t i = 0; i < 4; i++) {
            put_f32(flick_table + 4 * i, table[i]);
        }
        // The assisted values differ from one another and from the unassisted results, so a wrong
        // choice between facing and stick, or between juggle, touch and flick, changes the numbers
        // checked.
        put_f32(us::match::ram::assisted_juggle_facing_vertical, 0.8f);
        put_f32(us::match::ram::assisted_juggle_facing_size, 0.05f);
        put_f32(us::match::ram::assisted_juggle_stick_vertical, 1.3f);
        put_f32(us::match::ram::assisted_juggle_stick_size, 0.9f);
        put_f32(us::match::ram::assisted_touch_vertical, 0.4f);
        put_f32(us::match::ram::assisted_touch_size, 1.1f);
        put_f32(us::match::ram::assisted_flick_facing_speed, 0.15f);
        put_f32(us::match::ram::assisted_flick_aim_speed, 1.0f);
        put_f32(us::match::ram::assisted_flick_aim_vertical_factor, 0.5f);
        put_f32(us::match::ram::assisted_flick_facing_vertical_factor, 0.6f);
    }
    us::control_record control() const { return {rdram, MatchState::control(0), "test"}; }
    void animation(uint32_t a) { put_u32(MatchState::model(side, slot) + 0x80, a); }
    void set_up(uint32_t controlled, uint32_t team_aiming, uint16_t gestures) {
        match.give_ball(side, slot);
        control_state.returns(controlled);
        put_u32(MatchState::team(side) + 0xF30, team_aiming);
        control().gestures() = gestures;
        // The timer and the trick start nonzero because expect_touch wants them cleared by the
        // kick; starting at 0 they would prove nothing. The recorded kicker starts at 0, so it
        // stays 0 when the kicker is the request figure and must not be recorded.
        put_u16(us::match::ram::kicker_timer.addr, 5);
        put_u16(us::match::ram::juggle_trick.addr, 6);
        put_u32(us::match::ram::recorded_kicker.addr, 0);
    }
    // Checks what the impulse kick and the flick share: a ball in flight, gravity written to the
    // ball and to its copy, cleared timers, the recorded kicker and the sound. The direction has a
    // wider tolerance than the speeds.
    void expect_touch(uint16_t kick_type, float h, float v, float direction, float gravity) {
        EXPECT_EQ(u16(ball + off::kick_type), kick_type);
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_NEAR(get_f(ball, off::speed), h, 1e-5f);
        EXPECT_NEAR(get_f(ball, off::vy), v, 1e-5f);
        EXPECT_NEAR(get_f(ball, off::dir), direction, 2e-3f);
        EXPECT_FLOAT_EQ(get_f(ball, off::gravity), gravity);
        EXPECT_FLOAT_EQ(f32(gravity_copy), gravity);
        EXPECT_EQ(u16(us::match::ram::kicker_timer.addr), 0);
        EXPECT_EQ(u16(us::match::ram::juggle_trick.addr), 0);
        const uint32_t recorded = u32(ball + koff::request) == kicker_addr() ? 0u : kicker_addr(); // not the request figure
        EXPECT_EQ(u32(us::match::ram::recorded_kicker.addr), recorded);
        EXPECT_EQ(u32(us::match::ram::sector_test_figure.addr), recorded);
        EXPECT_NE(u32(ball + off::flags_a) & 0x4000000, 0u);
        EXPECT_EQ(plain_sound.calls().back().arg(0), 557u);
    }

    support::RoutineStub control_state{fn::check_player_control_state};
};

TEST_F(TouchTest, UpfieldAimPastTheLine) {
    match.side(1).reference_ball_angle() = 1.0f;
    match.side(0).reference_ball_angle() = 2.0f;
    struct row {
        uint32_t side;
        float z;
        float angle;
    };
    // The limit is inclusive: side 0 aims at 0 up to 349.9, but at 350.0 it takes side 1's
    // reference angle plus pi. Side 1 mirrors this at -350 with side 0's angle, so the two
    // references are set to different values.
    for (const row& c : {row{0, 349.9f, 0.0f}, row{0, 350.0f, 1.0f + pi_f}, row{1, -349.9f, pi_f}, row{1, -350.0f, 2.0f + pi_f}}) {
        match.place(c.side, 4, 0.0f, c.z);
        EXPECT_FLOAT_EQ(run<float>(fn::get_upfield_aim_angle, MatchState::figure(c.side, 4)), c.angle) << c.side << " " << c.z;
    }
}

TEST_F(TouchTest, ImpulseKickByAnimationAimAndAssistance) {
    struct row {
        const char* name;
        uint32_t animation;
        uint32_t controlled;
        uint32_t team_aiming;
        uint16_t gestures;
        bool request_figure;
        float vx;
        float vz;
        float h;
        float v;
        float direction;
        float gravity;
    };
    // Animation 343 is the juggle, with gravity 0.18. Assistance comes either from the automatic
    // aim, which needs both an uncontrolled player and team aiming, or from gesture 0x40. In the
    // automatic case a kicker who is the request figure uses the facing pair 0.05 and 0.8 instead
    // of the stick pair 0.9 and 1.3.
    const row rows[] = {
        {"juggling along the facing", 343, 1, 0, 0, false, 0.0f, 2.0f, 2.1f, 1.0f, 0.0f, 0.18f},
        {"juggling, automatic aim: along the stick, assisted", 343, 0, 0x4, 0, false, 0.0f, 0.0f, 0.9f, 1.3f, 0.5f, 0.18f},
        {"juggling, automatic aim, request figure: facing", 343, 0, 0x4, 0, true, 0.0f, 0.0f, 0.05f, 0.8f, 0.0f, 0.18f},
        {"juggling without team aiming: plain", 343, 0, 0x0, 0, false, 0.0f, 2.0f, 2.1f, 1.0f, 0.0f, 0.18f},
        {"other animation: downwards", 12, 1, 0, 0, false, 0.0f, 0.0f, 1.5f, -0.2f, 0.5f, rest_gravity},
        {"other animation, asked for assistance", 12, 1, 0, 0x40, false, 0.0f, 0.0f, 1.1f, 0.4f, 0.5f, rest_gravity},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        set_up(c.controlled, c.team_aiming, c.gestures);
        animation(c.animation);
        kicker().flags_c4() = 0;
        kicker().facing() = 0.0f;
        kicker().direction() = 0.5f;
        kicker().vel_x() = c.vx;
        kicker().vel_z() = c.vz;
        put_u32(ball + koff::request, c.request_figure ? kicker_addr() : 0u);
        // A marker far from any expected angle: it must survive unless the automatic aim replaces
        // it with the upfield angle of 0.
        control().input_direction() = 9.0f;
        run(fn::launch_ball_with_motion_impulse, kicker_addr());
        expect_touch(28, c.h, c.v, c.direction, c.gravity);
        EXPECT_EQ((kicker().flags_c4() & 0x800000) != 0, c.team_aiming != 0 && c.controlled == 0);
        EXPECT_EQ(control().input_direction(), c.team_aiming != 0 && c.controlled == 0 ? 0.0f : 9.0f)
            << "the automatic aim is the upfield angle";
    }
    // The flagged player's bit, and an opponent close enough to disturb the kick.
    set_up(1, 0, 0);
    animation(343);
    kicker().flags_c4() = 0;
    kicker().vel_x() = 0.0f;
    kicker().vel_z() = 2.0f;
    kicker_player().skill_flags() = 0x400000;
    run(fn::launch_ball_with_motion_impulse, kicker_addr());
    EXPECT_NE(u32(ball + off::flags_a) & 0x2000000, 0u);
    kicker_player().skill_flags() = 0;
    set_up(1, 0, 0);
    match.place(1, 6, 10.0f, 205.0f);
    put_u16(frame_counter, 2);
    // The draws are used in order, the first against a bound of 90. A draw of 5000 counts as 0.5,
    // so the speed goes from 2.1 to 2.1 + 0.5 - 2.0 = 0.6 and the rise from 1.0 to 0.5.
    draws({0, 5000, 5000});
    run(fn::launch_ball_with_motion_impulse, kicker_addr());
    EXPECT_EQ(bounds, (std::vector<uint32_t>{90, 10000, 20000}));
    EXPECT_NEAR(get_f(ball, off::speed), 2.1f + (0.5f - 2.0f), 1e-5f);
    EXPECT_NEAR(get_f(ball, off::vy), 1.0f + (0.5f - 1.0f), 1e-5f);
}

TEST_F(TouchTest, FlickByKindAimAndAssistance) {
    struct row {
        const char* name;
        int32_t kind;
        uint32_t control_flags;
        float aim;
        uint32_t controlled;
        uint32_t team_aiming;
        uint16_t gestures;
        uint16_t kick_type;
        float h;
        float v;
        float direction;
    };
    // The rise starts from the table entry for the kind. Pulling the stick back beyond 135 degrees
    // (about 2.356) lifts kind 1 from 2.5 to 2.8, which 2.35 just misses. Assistance scales the
    // entry instead: 3.5 x 0.5 = 1.75 for the automatic aim and 3.0 x 0.6 = 1.8 for the facing
    // aim.
    const row rows[] = {
        {"kind 0 along the stick", 0, 0, 0.5f, 1, 0, 0, 29, 1.2f, 2.0f, 0.5f},
        {"stick pulled back past 135 degrees", 1, 0, 3.0f, 1, 0, 0, 25, 1.2f, 2.8f, 3.0f},
        {"stick just inside 135 degrees", 1, 0, 2.35f, 1, 0, 0, 25, 1.2f, 2.5f, 2.35f},
        {"facing aim", 2, 0x1, 0.5f, 1, 0, 0, 25, 0.2f, 3.0f, 0.2f},
        {"automatic aim: upfield, assisted", 3, 0x1, 0.5f, 0, 0x4, 0, 25, 1.0f, 1.75f, 0.0f},
        {"facing aim, asked for assistance", 2, 0x1, 0.5f, 1, 0, 0x40, 25, 0.15f, 1.8f, 0.2f},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        set_up(c.controlled, c.team_aiming, c.gestures);
        control().flags() = c.control_flags;
        control().input_direction() = c.aim;
        // With the flag set, facing (0.2) and stick (0.5) disagree, so the ball's direction tells
        // which of them was followed.
        kicker().facing() = c.control_flags != 0 ? 0.2f : 0.0f;
        run(fn::launch_ball_flick_from_table, kicker_addr(), c.kind);
        expect_touch(c.kick_type, c.h, c.v, c.direction, 0.25f);
    }
    support::FatalThrowScope fatal;
    // The table has four entries, so 4 and -1 are the nearest kinds outside it on either side;
    // both must end in a fatal error that names the routine.
    EXPECT_FATAL(run(fn::launch_ball_flick_from_table, kicker_addr(), 4), 1, "launch_ball_flick_from_table");
    EXPECT_FATAL(run(fn::launch_ball_flick_from_table, kicker_addr(), -1), 1, "launch_ball_flick_from_table");
}

TEST_F(TouchTest, RecordKickerSkipsTheRequestFigure) {
    // The marker must still be there after the request figure's kick, which tells a skipped write
    // from one that stores 0.
    put_u32(us::match::ram::recorded_kicker.addr, 0x1234);
    put_u32(ball + koff::request, kicker_addr());
    run(fn::record_kicker, kicker_addr());
    EXPECT_EQ(u32(us::match::ram::recorded_kicker.addr), 0x1234u);
    run(fn::record_kicker, MatchState::figure(side, 4));
    EXPECT_EQ(u32(us::match::ram::recorded_kicker.addr), MatchState::figure(side, 4));
    EXPECT_EQ(u32(us::match::ram::sector_test_figure.addr), MatchState::figure(side, 4));
}

} // namespace
