// The ball's flight, bounce and roll, checked against an integrator written here from the
// flight rules (drag from speed 1.0, curve from spin with the fading drag factor, gravity changed
// by dip, restitution and friction by pitch condition, the bounce counter only the match ball
// raises, rolling deceleration) over the whole predicted path; then the rows at the rules' edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ball_test.hpp"
#include "../../rom_table_routines.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace ball_test;

// The flight rules, on host floats with the console's sine and table arc tangent.
struct Integrator {
    // The integrator holds a BallTest pointer but casts it to Probe in fly() and roll(), so the
    // fixture passed in must derive from Probe, as BallFlight does. The fields below are filled by
    // position in from_ball(); reordering them would swap values of the same type without a
    // compile error.
    BallTest* t;
    float x, y, z, speed, dir, vy, g, drag;
    int16_t dip, curve;
    uint16_t since, state, counter;
    bool bounced, dip_active;
    int condition;

    // The factor is 1.0 up to frame 35, then falls by 0.05 a frame to a floor of 0.1: frame 36
    // gives 0.95, 45 gives 0.5, 53 gives 0.1. The cast to a signed type lets 35 - since go
    // negative.
    float factor() const {
        const float d = 1.0f + std::min(0.0f, static_cast<float>(35 - static_cast<int32_t>(since)) * 0.05f);
        return d < 0.1f ? 0.1f : d;
    }
    // Turns the direction by curve x factor x 4.2e-6 radians and hands the factor back, so that
    // fly() scales the dip with the same value.
    float curve_step() {
        const float d = factor();
        dir = dir + static_cast<float>(curve) * d * 4.2e-6f;
        return d;
    }
    void fly();
    void roll();
    // The frame count rises before the move, so the first step after a kick already uses since =
    // 1. A state other than 2 or 3 moves nothing, which is how a ball stopped by roll() repeats
    // its position in the remaining entries.
    void step() {
        since++;
        if (state == 2) {
            fly();
        } else if (state == 3) {
            roll();
        }
    }
};

// The using declarations republish these fixture helpers as public members, because Integrator is
// not a fixture itself and calls them from outside.
struct Probe : BallTest {
    using BallTest::console_cos;
    using BallTest::console_sin;
    using BallTest::atan2_table;
};

// One airborne frame, in a fixed order: turn, drag, move, gravity, then ground contact. The tests
// compare floats exactly, so both the order and the grouping of the arithmetic matter.
void Integrator::fly() {
    Probe* p = static_cast<Probe*>(t);
    // The turn comes before the velocity is split into x and z, so the curve already bends this
    // frame's move.
    const float d = curve_step();
    if (speed >= 1.0f) {
        speed = speed - drag;
    }
    const float vx = speed * p->console_sin(dir);
    const float vz = speed * p->console_cos(dir);
    x = x + vx;
    z = z + vz;
    // Height moves by the vertical speed from before this frame's gravity, which is subtracted
    // further down.
    y = y + vy;
    // Gravity is rebuilt from the rest value each frame and does not accumulate. At factor 1, a
    // dip of 1000 adds 0.015, while -1000 takes away 0.005: topspin pulls down three times as hard
    // as backspin lifts.
    if (dip_active) {
        g = rest_gravity + static_cast<float>(dip) * d * (dip > 0 ? 1.5e-5f : 5e-6f);
    }
    vy = vy - g;
    // The ball's resting height is 1.4, and reaching exactly 1.4 already counts as contact.
    if (y > 1.4f) {
        return;
    }
    // Integer division truncates towards zero, so -900 becomes -450 and 301 becomes 150.
    curve = static_cast<int16_t>(curve / 2);
    y = 1.4f;
    // Adding g back undoes the subtraction just made, so the rebound is taken from the vertical
    // speed the ball moved with in this frame.
    const float bounce = restitution[condition] * std::fabs(vy + g);
    // A weak rebound ends the flight, and so does a bounce counter of 7. The integrator never
    // raises the counter, so a path that starts with 7 rolls from its first contact and one that
    // starts with 0 ends its flight on weakness alone.
    if (bounce < 0.55f || counter == 7) {
        bounced = true;
        // This is the second halving in the same contact, so a ball that stops bouncing keeps a
        // quarter of its curve: 301, 150, 75.
        curve = static_cast<int16_t>(curve / 2);
        vy = 0.0f;
        state = 3;
        return;
    }
    // The angle of the rebound against the ground speed sets the loss: the steeper the rebound,
    // the more forward speed goes.
    const float angle = p->atan2_table(bounce, std::fabs(speed));
    if (!bounced) {
        // The loss on the first bounce is capped at 0.6, reached once the sine is 0.3, so at least
        // 0.4 x friction of the speed is kept before the dip correction.
        const float f = std::clamp((1.0f - std::min(2.0f * p->console_sin(angle), 0.6f)) * friction[condition], 0.0f, 1.0f);
        speed = speed * f;
        if (dip < 0 || speed < 5.0f) {
            if (dip_active) {
                // Backspin brakes the first bounce and topspin pushes it on: a dip of -300 takes
                // off 0.15, but never leaves less than a quarter of the speed, while 400 adds
                // 0.12. A dip of 0 takes the first arm and changes nothing.
                speed = dip < 1 ? std::max(speed + static_cast<float>(dip) * 5e-4f, 0.25f * speed)
                                : speed + static_cast<float>(dip) * 3e-4f;
            }
            // The dip is replaced after the correction has used it, and even when dip is not
            // active. A speed of 2.0 leaves 20, which then feeds the gravity of later frames if
            // dip is active.
            dip = static_cast<int16_t>(std::trunc(speed * 10.0f));
        }
    } else if (speed < 1.0f) {
        // From the second bounce on, a slow ball loses a flat fifth, and neither friction nor dip
        // takes part.
        speed = speed * 0.8f;
    } else {
        speed = speed * (1.0f - 0.6f * p->console_sin(angle));
    }
    // The state stays 2, so the next step rises at this speed. Setting the flag last keeps the
    // first-bounce branch above open for this contact and closes it for later ones.
    vy = bounce;
    bounced = true;
}

void Integrator::roll() {
    Probe* p = static_cast<Probe*>(t);
    // The deceleration is (20 - speed) / 240, so slow balls lose more: 0.075 a frame at speed 2,
    // nothing at 20.
    const float dec = (20.0f - speed) * 0.0041666664f;
    // The ball stops when the loss would exceed the speed, which happens below about 0.083. The
    // return skips the move, so the ball rests where the previous step left it.
    if (dec > speed) {
        state = 1;
        speed = 0.0f;
        vy = 0.0f;
        dip = 0;
        curve = 0;
        y = 1.4f;
        g = rest_gravity;
        return;
    }
    speed = speed - dec;
    // On the ground the curve still bends the path, but only for a ball whose dip is active.
    if (dip_active) {
        curve_step();
    }
    x = x + speed * p->console_sin(dir);
    z = z + speed * p->console_cos(dir);
    // Rolling overwrites the dip with the speed x 500, so a ball at 2.0 carries 1000.
    dip = static_cast<int16_t>(std::trunc(speed * 500.0f));
}

class BallFlight : public Probe {
protected:
    // A launch from (x, z) with spin, as the launch family leaves the ball.
    void launch(float s, float dir, float e, int16_t dip, int16_t curve, bool dip_active) {
        free_ball_at(10.0f, -30.0f);
        run(fn::launch_ball_speed_elevation, s, dir, e);
        // These fields are written after the launch routine has run, so the values a test asks for
        // replace whatever the routine stored. Clearing flag word A also clears the bounced bit 2,
        // which makes the next contact a first bounce.
        put_u16(ball + off::state, 2);
        put_u16(ball + off::since_kick, 0);
        put_u32(ball + off::flags_a, 0);
        put_u32(ball + off::flags_b, dip_active ? 0x1000u : 0u);
        put_u16(ball + off::dip, static_cast<uint16_t>(dip));
        put_u16(ball + off::curve, static_cast<uint16_t>(curve));
        set_f(ball, off::gravity, rest_gravity);
    }
    // Copies the ball's present state into an integrator. Take the copy before anything moves the
    // ball, or the two start from different frames. The counter comes from the match-wide word,
    // not from the ball.
    Integrator from_ball(int condition) {
        Integrator m{this, get_f(ball, off::x), get_f(ball, off::y), get_f(ball, off::z), get_f(ball, off::speed),
                     get_f(ball, off::dir), get_f(ball, off::vy), get_f(ball, off::gravity), get_f(ball, off::drag),
                     static_cast<int16_t>(u16(ball + off::dip)), static_cast<int16_t>(u16(ball + off::curve)),
                     u16(ball + off::since_kick), u16(ball + off::state), u16(bounce_counter),
                     (u32(ball + off::flags_a) & 2) != 0, (u32(ball + off::flags_b) & 0x1000) != 0, condition};
        return m;
    }
    // Bit 0x8000000 of flag word B asks for the whole table to be computed afresh. It is OR-ed in
    // so that the dip bit 0x1000 from launch() survives.
    void rebuild() {
        put_u32(ball + off::flags_b, u32(ball + off::flags_b) | 0x8000000u);
        run(fn::update_ball_path_table);
    }
};

TEST_F(BallFlight, PathTableFollowsTheFlightRulesEntryByEntry) {
    struct Spin {
        int16_t dip, curve;
        bool active;
    };
    // Three speeds, three elevations and three spins give 27 launches for each counter and
    // condition, 216 in all.
    const float speeds[] = {1.5f, 3.0f, 4.5f};
    const float elevations[] = {0.2f, 0.5f, 0.9f};
    const Spin spins[] = {{0, 0, false}, {400, -900, true}, {-300, 1200, true}};
    for (int condition = 0; condition < 4; condition++) {
        put_u8(pitch_condition, static_cast<uint8_t>(condition));
        // With 0 the flight ends by a weak rebound; with 7 the first contact already turns it into
        // a roll.
        for (uint16_t counter : {0, 7}) {
            put_u16(bounce_counter, counter);
            for (float s : speeds) {
                for (float e : elevations) {
                    for (const Spin& spin : spins) {
                        SCOPED_TRACE(testing::Message() << "condition " << condition << " counter " << counter << " speed "
                                                        << s << " elevation " << e << " dip " << spin.dip);
                        launch(s, 0.3f, e, spin.dip, spin.curve, spin.active);
                        Integrator m = from_ball(condition);
                        rebuild();
                        float apex = 0.0f;
                        for (uint32_t n = 0; n < 60; n++) {
                            // Entry 0 is the ball's present position, so the comparison comes
                            // before the step. Equality is exact, with no tolerance.
                            ASSERT_EQ(path_x(n), m.x) << "entry " << n;
                            ASSERT_EQ(path_y(n), m.y) << "entry " << n;
                            ASSERT_EQ(path_z(n), m.z) << "entry " << n;
                            m.step();
                            apex = std::max(apex, m.y);
                        }
                        // The apex is gathered after each of the 60 steps, so it includes the
                        // height one step past the last entry and leaves out the starting height.
                        EXPECT_EQ(f32(0x802DBD1C), apex);
                        EXPECT_EQ(u16(bounce_counter), counter) << "only match-ball bounces count";
                        // Sixty steps at 4.5 make 270 units, which from (10, -30) stays inside the
                        // lines at 351 and 509, so no exit may be flagged.
                        EXPECT_EQ(u16(ball + off::exit_flags), 0);
                    }
                }
            }
        }
    }
}

// Advancing the table frame by frame behind a flying ball must give the same 60 entries and apex
// as computing it anew from the ball's final position.
TEST_F(BallFlight, PathSlidesToTheSameTableAsAFreshRebuild) {
    // A high ball that stays in the air for the k frames the real ball flies.
    for (uint32_t k : {1u, 5u, 12u}) {
        SCOPED_TRACE(k);
        launch(3.0f, 1.0f, 1.2f, 200, -700, true);
        rebuild();
        for (uint32_t i = 0; i < k; i++) {
            // Only the state handler runs here, not the whole frame step, so the test raises the
            // frame count itself, before the flight as Integrator::step() does.
            put_u16(ball + off::since_kick, static_cast<uint16_t>(u16(ball + off::since_kick) + 1));
            run(fn::ball_state_flight, ball);
            // A contact would halve the curve, change the speed and raise the match counter; the
            // assertion keeps the case to pure flight.
            ASSERT_GT(get_f(ball, off::y), 1.4f);
            // Unlike rebuild(), this call does not set the rebuild bit first, so it exercises the
            // sliding update.
            run(fn::update_ball_path_table);
        }
        // The rebuild writes into the same table, so the slid entries and their apex are copied
        // out beforehand.
        float slid[60][3];
        for (uint32_t n = 0; n < 60; n++) {
            slid[n][0] = path_x(n);
            slid[n][1] = path_y(n);
            slid[n][2] = path_z(n);
        }
        const float slid_apex = f32(0x802DBD1C);
        rebuild();
        for (uint32_t n = 0; n < 60; n++) {
            ASSERT_EQ(slid[n][0], path_x(n)) << n;
            ASSERT_EQ(slid[n][1], path_y(n)) << n;
            ASSERT_EQ(slid[n][2], path_z(n)) << n;
        }
        EXPECT_EQ(slid_apex, f32(0x802DBD1C));
    }
}

TEST_F(BallFlight, HeldBallPathIsAStraightLineAtTheHoldersVelocity) {
    // The arguments are x, z and then height: the ball is at x 5, z 7, y 3.
    free_ball_at(5.0f, 7.0f, 3.0f);
    const uint32_t holder = MatchState::figure(0, 6);
    put_u32(ball + off::holder, holder);
    // The holder's words at 0x2C and 0x34 are the x and z steps per entry. Both values are exact
    // in binary, so the repeated sums stay exact up to entry 59 at (34.5, -7.75).
    put_f32(holder + 0x2C, 0.5f);
    put_f32(holder + 0x34, -0.25f);
    // The apex word starts at 9 so that the 0 expected at the end proves it was written.
    put_f32(0x802DBD1C, 9.0f);
    run(fn::update_ball_path_table);
    float x = 5.0f, z = 7.0f;
    for (uint32_t n = 0; n < 60; n++) {
        ASSERT_EQ(path_x(n), x);
        ASSERT_EQ(path_z(n), z);
        ASSERT_EQ(path_y(n), 3.0f);
        x += 0.5f;
        z += -0.25f;
    }
    EXPECT_EQ(f32(0x802DBD1C), 0.0f);
}

// Exit flags name the side crossed: 8 for +x, 4 for -x, 1 for +z, 2 for -z. The last in-play step
// is the entry before the first one outside: from z = 470 at 2 a step, entry 19 is at 508 and
// entry 20 at 510 is past 509.
TEST_F(BallFlight, PathExitFlagsAndLastInPlayStep) {
    struct Case {
        float x, z, speed, dir;
        uint16_t flags, last;
    };
    // Rolling along the pitch from a point: 2 units a frame on the ground with no drag (0x800).
    const Case cases[] = {
        {311.0f, 0.0f, 2.0f, pi_f / 2, 8, 20},   // x = 351 at entry 20 is inside, 353 at 21 leaves
        {312.0f, 0.0f, 2.0f, pi_f / 2, 8, 19},   // 352 at entry 20 leaves
        {-311.5f, 0.0f, 2.0f, -pi_f / 2, 4, 19}, // -351.5 at 20
        {0.0f, 470.0f, 2.0f, 0.0f, 1, 19},
        {0.0f, -480.0f, 2.0f, pi_f, 2, 14},
        {400.0f, 0.0f, 2.0f, 0.0f, 8, 0},        // the first entry outside: -1 stored as 0
        {0.0f, 0.0f, 2.0f, 0.0f, 0, 0},          // stays on the pitch
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        // The ball starts at height 30 with no vertical speed, and zero gravity below keeps it
        // there, so no bounce or rolling loss disturbs the 2 units a step.
        free_ball_at(c.x, c.z, 30.0f);
        run(fn::launch_ball_horizontal_vertical, c.speed, 0.0f, c.dir);
        put_u16(ball + off::state, 2);
        put_u32(ball + off::flags_a, 0x800);
        set_f(ball, off::gravity, 0.0f);
        rebuild();
        EXPECT_EQ(u16(ball + off::exit_flags), c.flags);
        EXPECT_EQ(u16(ball + off::last_in_play), c.last);
    }
    // The point test itself: on the line is inside.
    struct Point {
        float x, z;
        uint32_t result;
        uint16_t flags;
    };
    const Point points[] = {{351.0f, 0.0f, 0, 0},     {351.01f, 0.0f, 1, 8}, {-351.01f, 0.0f, 1, 4},
                            {0.0f, 509.0f, 0, 0},     {0.0f, 509.01f, 1, 1}, {0.0f, -509.01f, 1, 2},
                            {-400.0f, -600.0f, 1, 2}}; // z is tested first
    for (const Point& p : points) {
        // The flags are cleared for each point because the routine reports nothing once one is
        // set, as the last check of this test shows.
        put_u16(ball + off::exit_flags, 0);
        put_f32(scratch, p.x);
        put_f32(scratch + 8, p.z);
        EXPECT_EQ(run(fn::check_path_point_out_of_play, scratch), p.result) << p.x << ", " << p.z;
        EXPECT_EQ(u16(ball + off::exit_flags), p.flags);
    }
    put_u16(ball + off::exit_flags, 4);
    // The word at scratch + 8 still holds -600 from the last row, so this point is outside on both
    // axes and still leaves the earlier flag 4 alone. The first exit found is the one kept.
    put_f32(scratch, 400.0f);
    EXPECT_EQ(run(fn::check_path_point_out_of_play, scratch), 0u) << "flags already set";
    EXPECT_EQ(u16(ball + off::exit_flags), 4);
}

TEST_F(BallFlight, DragCurveAndDipOfOneFlightFrame) {
    // Speed 0.9 keeps its speed in the air; 1.0 loses the drag.
    for (float s : {0.9f, 1.0f}) {
        launch(s, 0.0f, 0.0f, 0, 0, false);
        // Height 50 keeps the ball clear of the ground, so the speed can change through drag
        // alone.
        set_f(ball, off::y, 50.0f);
        run(fn::step_ball_flight, ball);
        EXPECT_EQ(get_f(ball, off::speed), s < 1.0f ? s : s - rest_drag);
    }
    // A curve spin of 1000 turns 0.0042 a frame until frame 35, less after, never below a tenth.
    struct Turn {
        uint16_t since;
        float factor;
    };
    // Without the floor, frame 200 would give 1 - 8.25 = -7.25 and turn the ball the other way.
    const Turn turns[] = {{0, 1.0f}, {35, 1.0f}, {36, 0.95f}, {45, 0.5f}, {53, 0.1f}, {200, 0.1f}};
    for (const Turn& c : turns) {
        launch(2.0f, 0.5f, 0.3f, 0, 1000, false);
        put_u16(ball + off::since_kick, c.since);
        EXPECT_EQ(run<float>(fn::apply_ball_curve, ball), c.factor) << c.since;
        EXPECT_EQ(get_f(ball, off::curve_rate), 1000.0f * c.factor * 4.2e-6f);
        EXPECT_EQ(get_f(ball, off::dir), 0.5f + 1000.0f * c.factor * 4.2e-6f);
    }
    EXPECT_NEAR(1000.0f * 4.2e-6f, 0.0042f, 1e-9f);
    // The power shooter pushes the curve by the float at 0x8007CE18 towards the spin's side.
    put_u32(us::match::ram::power_shooter.addr, MatchState::figure(0, 9));
    for (int16_t spin : {int16_t{100}, int16_t{0}, int16_t{-100}}) {
        launch(2.0f, 0.0f, 0.3f, 0, spin, false);
        run<float>(fn::apply_ball_curve, ball);
        // A spin of 0 falls on the negative side and turns by -0.01. A spin of 100 gives 0.00042 +
        // 0.01 = 0.01042, and -100 mirrors it.
        EXPECT_EQ(get_f(ball, off::curve_rate), static_cast<float>(spin) * 4.2e-6f + (spin > 0 ? 0.01f : -0.01f));
    }
    // The word is shared by all launches, so it is cleared before the dip rows, which should fly
    // without the push.
    put_u32(us::match::ram::power_shooter.addr, 0);
    // Dip changes gravity only while after-touch has set bit 0x1000 of flag word B.
    struct Dip {
        int16_t dip;
        bool active;
        float gravity;
    };
    const Dip dips[] = {{1000, true, rest_gravity + 1000.0f * 1.5e-5f},
                        {-1000, true, rest_gravity + -1000.0f * 5e-6f},
                        {0, true, rest_gravity},
                        {1000, false, rest_gravity}};
    for (const Dip& c : dips) {
        launch(2.0f, 0.0f, 0.3f, c.dip, 0, c.active);
        set_f(ball, off::gravity, rest_gravity);
        const float vy = get_f(ball, off::vy);
        // The step returns the new vertical speed, which is the old one less the gravity already
        // changed by dip in the same frame.
        EXPECT_EQ(run<float>(fn::step_ball_flight, ball), vy - c.gravity) << c.dip;
        EXPECT_EQ(get_f(ball, off::gravity), c.gravity);
    }
}

TEST_F(BallFlight, BounceSoundsByCountAndCondition) {
    struct Case {
        uint16_t count;
        int8_t condition;
        float vy;
        uint16_t kick_flags;
        bool hard_before;
        uint32_t sound; // 0: silent
    };
    // The choice depends on the count before the bounce. On condition 0 a first bounce faster than
    // 2.5 plays 512, unless kick flag 1 lowers it to 513. A second bounce plays 514 after a hard
    // one and 513 otherwise, a third 514, and a fourth nothing. Condition 2 has its own numbers.
    const Case cases[] = {
        {0, 0, -3.0f, 0, false, 512}, {0, 0, -3.0f, 1, false, 513}, {0, 0, -2.0f, 0, false, 513},
        {0, 2, -3.0f, 0, false, 515}, {1, 0, -2.0f, 0, true, 514},  {1, 0, -2.0f, 0, false, 513},
        {1, 2, -2.0f, 0, true, 516},  {2, 0, -2.0f, 0, false, 514}, {2, 2, -2.0f, 0, false, 517},
        {3, 0, -2.0f, 0, false, 0},   {0, 0, -0.5f, 0, false, 0},   {0, 0, -0.8f, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " " << int{c.condition} << " " << c.vy);
        // A new log for each row means ids() holds this bounce's requests and none from earlier
        // rows.
        support::SoundRequestLog log{fn::request_sound_with_pan};
        launch(2.0f, 0.0f, 0.0f, 0, 0, false);
        set_f(ball, off::y, 1.0f);
        set_f(ball, off::vy, c.vy);
        set_f(ball, off::pan, 0.25f);
        set_f(ball, off::pan_y, -0.5f);
        put_u16(ball + off::kick_flags, c.kick_flags);
        put_u32(ball + off::flags_b, c.hard_before ? 0x1000000u : 0u);
        put_u16(bounce_counter, c.count);
        put_u8(pitch_condition, static_cast<uint8_t>(c.condition));
        run(fn::handle_ball_ground_contact, ball);
        EXPECT_EQ(log.ids(), c.sound == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.sound});
        // The counter rises for silent bounces as well.
        EXPECT_EQ(u16(bounce_counter), c.count + 1);
        // Bit 0x1000000 remembers a hard first bounce for the second one's sound. It is not set on
        // condition 2, and a bit already set stays set.
        EXPECT_EQ((u32(ball + off::flags_b) & 0x1000000) != 0, c.hard_before || (c.count == 0 && c.condition != 2 && c.vy < -2.5f));
    }
    // Off screen (pan outside (-1, 1)) a hard bounce is silent; the simulation ball never sounds or counts.
    support::SoundRequestLog log{fn::request_sound_with_pan};
    launch(2.0f, 0.0f, 0.0f, 0, 0, false);
    set_f(ball, off::y, 1.0f);
    set_f(ball, off::vy, -3.0f);
    set_f(ball, off::pan, 1.0f);
    put_u16(bounce_counter, 0);
    run(fn::handle_ball_ground_contact, ball);
    EXPECT_TRUE(log.ids().empty());
    const size_t effects = effect.call_count();
    // The whole ball, 272 bytes, is copied word by word, so the simulation ball differs from the
    // match ball in the two fields set below and in its address.
    for (uint32_t i = 0; i < 272; i += 4) {
        put_u32(sim_ball + i, u32(ball + i));
    }
    set_f(sim_ball, off::y, 1.0f);
    // A centred pan rules out the off-screen rule as the reason for the silence.
    set_f(sim_ball, off::pan, 0.0f);
    run(fn::handle_ball_ground_contact, sim_ball);
    EXPECT_TRUE(log.ids().empty());
    // The count of 1 is left from the match ball's own bounce above.
    EXPECT_EQ(u16(bounce_counter), 1);
    EXPECT_EQ(effect.call_count(), effects);
}

TEST_F(BallFlight, SeventhBounceOfTheMatchBallStops) {
    // The counter is raised before the test for the stop: 5 becomes 6 and the ball bounces on, 6
    // becomes 7 and it stops.
    for (uint16_t before : {5, 6}) {
        launch(3.0f, 0.0f, 0.0f, 0, 0, false);
        set_f(ball, off::y, 1.0f);
        set_f(ball, off::vy, -3.0f);
        put_u16(ball + off::curve, 301);
        put_u16(bounce_counter, before);
        const uint32_t stopped = run(fn::handle_ball_ground_contact, ball);
        EXPECT_EQ(stopped, before == 6 ? 1u : 0u);
        EXPECT_EQ(static_cast<int16_t>(u16(ball + off::curve)), before == 6 ? 75 : 150); // halved twice when it stops
        EXPECT_NE(u32(ball + off::flags_a) & 2, 0u);
    }
    // The handler that raises the state: a stop in state 4 leaves state 5.
    launch(3.0f, 0.0f, 0.0f, 0, 0, false);
    put_u16(ball + off::state, 4);
    // One flight frame at -0.5 takes the ball from 1.5 to 1.0, under the resting height, so the
    // handler meets the ground in this call.
    set_f(ball, off::y, 1.5f);
    set_f(ball, off::vy, -0.5f);
    put_u16(bounce_counter, 6);
    random_below.returns(3);
    run(fn::ball_state_flight_to_next, ball);
    EXPECT_EQ(u16(ball + off::state), 5);
    EXPECT_EQ(get_f(ball, off::vy), 0.0f);
    EXPECT_EQ(u16(ball + off::rest_countdown), 3);
    EXPECT_EQ(random_below.calls().back().arg(0), 5u);
    random_below.returns(0);
    // A fixed-bounce kick (type 26) always bounces at 0.6.
    launch(3.0f, 0.0f, 0.0f, 0, 0, false);
    put_u16(ball + off::kick_type, 26);
    set_f(ball, off::y, 1.0f);
    // At 0.1 a normal rebound would be far below the 0.55 needed to go on, so the 0.6 must come
    // from the kick type.
    set_f(ball, off::vy, -0.1f);
    put_u16(bounce_counter, 0);
    EXPECT_EQ(run(fn::handle_ball_ground_contact, ball), 0u);
    EXPECT_EQ(get_f(ball, off::vy), 0.6f);
}

// The overrun is how far the ball is into the edge band, times the outward part of its direction,
// times 0.001. The x band starts at 251, so x = 300 gives 49 and an overrun of 0.049; at speed 20
// that costs 0.98 and leaves 19.02.
TEST_F(BallFlight, RollingDecelerationAndEdgeSlowing) {
    // Speed 20 at x = 300 moving out (+x): loses only the edge term |49| x 1 x 0.001 x 20.
    launch(20.0f, pi_f / 2, 0.0f, 0, 0, false);
    set_f(ball, off::x, 300.0f);
    set_f(ball, off::z, 0.0f);
    put_u16(ball + off::state, 3);
    const float overrun = run<float>(fn::measure_edge_overrun, ball);
    EXPECT_EQ(overrun, std::fabs(49.0f) * console_sin(pi_f / 2) * 0.001f);
    EXPECT_EQ(run(fn::step_ball_rolling, ball), 0u);
    EXPECT_EQ(get_f(ball, off::speed), 20.0f - ((20.0f - 20.0f) * 0.0041666664f + overrun * 20.0f));
    // Moving back in, or with a receiver named, or a curled kick: no edge term.
    set_f(ball, off::dir, -pi_f / 2);
    EXPECT_EQ(run<float>(fn::measure_edge_overrun, ball), 0.0f);
    set_f(ball, off::dir, pi_f / 2);
    put_u32(ball + 0x8C, MatchState::figure(1, 3));
    EXPECT_EQ(run<float>(fn::measure_edge_overrun, ball), 0.0f);
    put_u32(ball + 0x8C, 0);
    put_u16(ball + off::kick_type, 3);
    EXPECT_EQ(run<float>(fn::measure_edge_overrun, ball), 0.0f);
    put_u16(ball + off::kick_type, 0);
    // The largest band counts at a corner.
    set_f(ball, off::z, 500.0f);
    set_f(ball, off::dir, pi_f / 4);
    const float corner = run<float>(fn::measure_edge_overrun, ball);
    EXPECT_EQ(corner, std::max(91.0f * console_cos(pi_f / 4) * 0.001f, 49.0f * console_sin(pi_f / 4) * 0.001f));
    // At 0.05 with no edge term the ball stops: the deceleration exceeds the speed.
    launch(0.05f, 0.0f, 0.0f, 0, 0, false);
    // The loss would be 19.95 / 240, about 0.083. The step reports the stop with 1 but leaves the
    // speed alone; zeroing it is the state handler's work, checked next.
    EXPECT_EQ(run(fn::step_ball_rolling, ball), 1u);
    EXPECT_EQ(get_f(ball, off::speed), 0.05f);
    // A stopped rolling ball rests: state 1, velocity words kept.
    launch(0.05f, 0.0f, 0.0f, 0, 0, false);
    put_u16(ball + off::state, 3);
    const float vz = get_f(ball, off::vz);
    run(fn::ball_state_rolling, ball);
    EXPECT_EQ(u16(ball + off::state), 1);
    EXPECT_EQ(get_f(ball, off::speed), 0.0f);
    EXPECT_EQ(get_f(ball, off::vz), vz);
}

// The word at ball + 0xE4 is a 16.16 fixed-point position on the speed curve, so 0x00050000 is
// step 5. In the second row the overrun is 0.049, and 1 + 20 x 0.049 = 1.98 steps are added.
TEST_F(BallFlight, GroundPassSteersAlongTheSpeedCurveTowardsTheTeamPoint) {
    const uint32_t passer = MatchState::figure(0, 4);
    put_u16(MatchState::team(0) + 0xEDC, 200); // the team's play target (z, x)
    put_u16(MatchState::team(0) + 0xEDE, 0);
    struct Case {
        float dir;
        float x;
        uint32_t step_before;
        uint32_t step_after;
        bool curve;
    };
    // Towards the point: one whole step; away from it near an edge band: 1 + 20 x overrun steps.
    const float overrun = std::fabs(300.0f - 251.0f) * 1.0f * 0.001f; // moving along +x at x = 300
    const Case cases[] = {
        {0.0f, 0.0f, 0x00050000, 0x00060000, true},
        {pi_f / 2, 300.0f, 0x00050000, 0x00050000 + static_cast<uint32_t>((1.0f + 20.0f * overrun) * 65536.0f), true},
        {0.0f, 0.0f, 0x00650000, 0x00660000, false}, // step 102: the curve ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        launch(2.0f, c.dir, 0.0f, 0, 0, false);
        set_f(ball, off::x, c.x);
        set_f(ball, off::z, 0.0f);
        put_u32(ball + off::last_toucher, passer);
        put_u32(ball + off::flags_a, 0x20000);
        put_u32(ball + 0xE4, c.step_before);
        // The stub is shared by the rows, so calls are counted as a difference. Past the end of
        // the curve it must not be read, and bit 0x20000 is cleared.
        const size_t curve_calls = speed_curve.call_count();
        run(fn::steer_ball_towards_team_point, ball);
        EXPECT_EQ(u32(ball + 0xE4), c.step_after);
        EXPECT_EQ(speed_curve.call_count(), curve_calls + (c.curve ? 1 : 0));
        EXPECT_EQ(u32(ball + off::flags_a) & 0x20000, c.curve ? 0x20000u : 0u);
    }
}

TEST_F(BallFlight, FastRollingBallHops) {
    launch(3.0f, 0.0f, 0.0f, 0, 0, false);
    put_u16(ball + off::state, 3);
    put_u16(ball + off::rest_countdown, 0);
    put_u16(play_flags, 1);
    random_below.returns(4);
    // The countdown must pass below zero to start a hop. It is then drawn again from the stubbed
    // random number, 4, and bit 1 of the play flags stays clear until the ball lands.
    run(fn::step_resting_ball_bounce); // countdown 0 -> -1: a hop starts
    EXPECT_EQ(get_f(ball, off::vy), 0.35f);
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::rest_countdown)), 4);
    EXPECT_EQ(u16(play_flags) & 1, 0);
    const size_t effects = effect.call_count();
    float y = 1.4f, vy = 0.35f;
    // The loop ends when the model lands, with 20 frames as a bound. Height moves before gravity
    // is taken off, as in the flight.
    for (int i = 0; i < 20 && (y > 1.4f || vy != 0.0f); i++) {
        run(fn::step_resting_ball_bounce);
        y = y + vy;
        vy = vy - rest_gravity;
        if (y <= 1.4f) {
            y = 1.4f;
            vy = 0.0f;
        }
        ASSERT_EQ(get_f(ball, off::y), y);
    }
    EXPECT_EQ(effect.call_count(), effects + 1) << "one landing effect per hop";
    EXPECT_EQ(u16(play_flags) & 1, 1);
    // A slow ball only counts down.
    set_f(ball, off::speed, 2.0f);
    put_u16(ball + off::rest_countdown, 0);
    run(fn::step_resting_ball_bounce);
    EXPECT_EQ(get_f(ball, off::vy), 0.0f);
    EXPECT_EQ(static_cast<int16_t>(u16(ball + off::rest_countdown)), -1);
}

TEST_F(BallFlight, BallOnTheGoalRoof) {
    struct Case {
        float x, z, vy;
        bool caught;
    };
    // A catch needs the ball within 37.5 of the centre line, edge included, and over the roof
    // behind a goal line. z = 531 is too far back, and -505 has not reached the roof.
    const Case cases[] = {
        {0.0f, 515.0f, -0.5f, true},  {37.5f, 520.0f, -0.5f, true},  {37.6f, 520.0f, -0.5f, false},
        {0.0f, 531.0f, -0.5f, false}, {0.0f, -515.0f, -0.5f, true},  {0.0f, -505.0f, -0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        launch(0.0f, 0.0f, 0.0f, 0, 0, false);
        set_f(ball, off::x, c.x);
        set_f(ball, off::z, c.z);
        // Falling 0.5 from 26.1 takes the ball through the roof height of 26 within the single
        // frame.
        set_f(ball, off::y, 26.1f);
        set_f(ball, off::speed, 0.5f);
        set_f(ball, off::vy, c.vy);
        put_u32(ball + off::flags_a, 0x800);
        put_u16(ball + off::state, 5);
        run(fn::ball_state_on_goal_net, ball);
        const float moved = c.z + 0.5f; // one flight frame along +z first
        // The roof also pushes the ball 0.3 away from the pitch at either end, caught or not: 515
        // ends at 515.8 and -515 at -514.8.
        const float z_after = moved + (moved > 0.0f ? 0.3f : -0.3f);
        EXPECT_EQ(get_f(ball, off::z), z_after);
        if (c.caught) {
            EXPECT_EQ(get_f(ball, off::y), 26.0f);
            // A catch reverses the vertical speed after gravity and halves it, and halves the
            // ground speed too. A miss returns the ball to flight, state 2.
            EXPECT_EQ(get_f(ball, off::vy), (c.vy - rest_gravity) * -0.5f);
            EXPECT_EQ(get_f(ball, off::speed), 0.25f);
            EXPECT_EQ(u16(ball + off::state), 5);
        } else {
            EXPECT_EQ(u16(ball + off::state), 2);
        }
    }
}

TEST_F(BallFlight, BadStatesAndConditionsEndNamingTheRoutine) {
    free_ball_at(0.0f, 0.0f);
    put_u32(ball + off::flags_b, 0x8000000);
    put_u16(ball + off::state, 6);
    EXPECT_FATAL(run(fn::update_ball_path_table), 1, "update_ball_path_table (0x802B9F78): ball state 6");
    put_u16(ball + off::state, 4);
    // Table entries are 4 bytes, so offset 16 is the handler of state 4.
    put_u32(state_table + 16, 0x802D0000);
    put_u32(ball + off::flags_b, 0x8000000);
    EXPECT_FATAL(run(fn::update_ball_path_table), 1, "is not a loaded routine");
    launch(2.0f, 0.0f, 0.0f, 0, 0, false);
    set_f(ball, off::y, 1.0f);
    set_f(ball, off::vy, -2.0f);
    put_u8(pitch_condition, 4);
    EXPECT_FATAL(run(fn::handle_ball_ground_contact, ball), 1, "handle_ball_ground_contact (0x802BA668): pitch condition 4");
    // The byte is read as signed, so 0xFF is reported as -1; both ends of the range 0 to 3 are
    // covered.
    put_u8(pitch_condition, 0xFF);
    EXPECT_FATAL(run(fn::handle_ball_ground_contact, ball), 1, "pitch condition -1");
}

// A user's ROM whose ball-state table names a routine of a loaded section that no native routine
// stands for: translated from the ROM on the path's first step, it moves the simulation ball as it
// says (1.5 along x and -0.5 along z a step) through the whole predicted path; the same entry
// naming zeros up to a registered routine, or an address no section holds, ends naming the state.
TEST_F(BallFlight, AStateHandlerOnlyTheRomHoldsIsTranslatedAndStepsThePath) {
    const us_test::RomTableRoutines rom_routines(rdram);
    free_ball_at(10.0f, -30.0f);
    put_u32(ball + off::flags_b, 0x8000000);
    put_u16(ball + off::state, 4);
    put_u32(state_table + 16, rom_routines.symbol("rom_ball_drift"));
    run(fn::update_ball_path_table);
    float x = 10.0f, z = -30.0f;
    // The steps of 1.5 and -0.5 are exact in binary, so the running sums can be compared exactly
    // at each entry.
    for (uint32_t n = 0; n < us::ball_path_steps; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(path_x(n), x);
        EXPECT_EQ(path_z(n), z);
        x = x + 1.5f;
        z = z - 0.5f;
    }
    for (const uint32_t handler : {rom_routines.zeros_before_a_routine(), us_test::RomTableRoutines::nowhere}) {
        put_u32(state_table + 16, handler);
        // The rebuild bit is set again for each handler, so the path is stepped from the ball and
        // the table entry is looked up.
        put_u32(ball + off::flags_b, 0x8000000);
        char expected[80];
        std::snprintf(expected, sizeof expected, "the handler 0x%08X of ball state 4 is not a loaded routine\n", handler);
        EXPECT_FATAL(run(fn::update_ball_path_table), 1, expected);
    }
}

} // namespace
