// The reception techniques: the time to a contact height against a bisection of the ball's
// continuous height curve, the timing limits, the technique attempt's type and mirror choices,
// the type choosers as one table, the contact point against vector maths of the test's own, the
// committed approach's run speed and answers, the approach angle's distance from the ball's
// flight, and a type past the table.
#include <gtest/gtest.h>

#include <cmath>

#include "../../match_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Each path step takes 12 bytes, three floats in the order x, y, z, so step i starts at path_table
// + 12 * i.
constexpr uint32_t path_table = us::ram::ball_path_table.addr;
constexpr uint32_t type_table = ::us::match::ram::reception_type_table;
constexpr uint32_t type_row_size = 28;
// mirrored and committed are bits of flags_c4. The tests clear that whole field before a case, so
// a bit found afterwards was set by the routine under test.
constexpr uint32_t mirrored = 0x2000000;
constexpr uint32_t committed = 0x4000000;
// This is code 17 with the top bit of a halfword set: 0x8000 + 17 = 0x8011, which reads as -32751
// when signed. approach_code() narrows its answer to int16_t in the same way, so the two compare
// equal.
constexpr int32_t keep_approaching = static_cast<int16_t>(0x8011);
constexpr float quarter_pi = 0.7853982f;

class Techniques : public us_test::MatchTest {
protected:
    // The field f has its initialiser further down, but members are set up before the constructor
    // body runs, so it is already valid here. Its player record must be set before foot(), which
    // writes through f.player().
    Techniques() {
        f.player() = MatchState::member(0, 5);
        f.flags_c4() = 0;
        f.button_events() = 0;
        foot(60);
    }
    us::match_figure f = match.fig(0, 5);
    us::match_ball ball() { return match.the_ball(); }

    void foot(uint8_t v) { us::team_player(rdram, f.player(), "test").foot_trait() = v; }
    // The two values differ only in the lowest bit, so a case that changes this flag changes
    // nothing else about the random word.
    void random_bit(bool on) { put_u16(us::match::ram::step_random.addr, on ? 0x1235 : 0x1234); }
    // Writes over one row of the type table. The row is zeroed first, so the bytes not named here
    // read as zero whatever was there before. The last two arguments are two frame counts. The
    // approach tests work with their difference, the lead.
    void row(uint32_t type, float side, float factor, float forward, uint16_t flags, uint8_t c0, uint8_t c1) {
        const uint32_t a = type_table + type_row_size * type;
        fill_rdram(a, 0, type_row_size);
        put_f32(a + 0x04, side);
        put_f32(a + 0x08, factor);
        put_f32(a + 0x0C, forward);
        put_u16(a + 0x14, flags);
        put_u8(a + 0x16, c0);
        put_u8(a + 0x17, c1);
    }
    void step(uint32_t i, float x, float y, float z) {
        put_f32(path_table + 12 * i, x);
        put_f32(path_table + 12 * i + 4, y);
        put_f32(path_table + 12 * i + 8, z);
    }
    // Gravity is given as a positive number that is taken off the vertical speed, so vy is
    // positive for a rising ball.
    void flight(float y, float vy, float g) {
        ball().pos_y() = y;
        ball().vel_y() = vy;
        ball().gravity() = g;
    }
    // The next three accessors read the figure's raw offsets: the approach angle in radians at
    // 0x94, the type byte at 0x130 and the halfword of tried bits at 0x11C.
    float approach() const { return f32(f.addr() + 0x94); }
    uint8_t type() const { return u8(f.addr() + 0x130); }
    uint16_t tried() const { return u16(f.addr() + 0x11C); }
    bool is_mirrored() const { return (f.flags_c4() & mirrored) != 0; }
};

// The later time at which y + vy t - (g/2) t^2 falls through h, by bisection after the apex.
double later_crossing(double y, double vy, double g, double h) {
    // The apex comes at vy / g, or at time 0 for a ball already falling. From there on the curve
    // only falls, so h is crossed once at most and the bisection can't settle on the earlier,
    // rising crossing. The height must be reached: with an apex below h, lo would never move and
    // the apex time would come back.
    double lo = std::max(vy / g, 0.0);
    // 1000 steps past the apex the ball is far below any height used here: even at g = 0.111 it
    // has dropped 55500.
    double hi = lo + 1000.0;
    for (int i = 0; i < 200; i++) {
        const double mid = (lo + hi) / 2.0;
        (y + vy * mid - g / 2.0 * mid * mid > h ? lo : hi) = mid;
    }
    return lo;
}

TEST_F(Techniques, ContactTimeIsOnePlusTheLaterCrossingOfTheHeightCurve) {
    struct flight_case {
        float y, vy, g, factor, body;
    };
    const flight_case cases[] = {
        {2.0f, 3.0f, 0.2f, 17.5f, 17.5f}, // rising ball met at 17.5 on its way down
        {40.0f, 0.0f, 0.3f, 10.0f, 20.0f}, // falling from rest
        {5.0f, 1.0f, 0.111f, 4.0f, 17.5f},  // a low ball just above the contact height
    };
    for (const flight_case& c : cases) {
        row(20, 0.0f, c.factor, 0.0f, 0, 0, 0);
        flight(c.y, c.vy, c.g);
        f.body_size() = c.body;
        const double h = static_cast<double>(c.factor) * c.body / 17.5;
        const double want = 1.0 + later_crossing(c.y, c.vy, c.g, h);
        EXPECT_NEAR(run<float>(fn::get_steps_to_contact_height, f.addr(), 20), want, 1e-3) << c.y;
        // The second routine takes the factor itself instead of a type, and must agree with the
        // table lookup.
        EXPECT_NEAR(run<float>(fn::get_steps_to_scaled_height, f.addr(), c.factor), want, 1e-3) << c.y;
    }
    // A ball that never reaches the contact height.
    row(20, 0.0f, 17.5f, 0.0f, 0, 0, 0);
    f.body_size() = 17.5f;
    // The apex is only 5 + 0.25 / 0.6 = 5.42, well under 17.5. The answer is then the large number
    // 33334 and not a negative one, so a caller that only tests for a small time treats the ball
    // as out of reach.
    flight(5.0f, 0.5f, 0.3f);
    EXPECT_FLOAT_EQ(run<float>(fn::get_steps_to_contact_height, f.addr(), 20), 33334.0f);
}

TEST_F(Techniques, TimingHoldsOnlyBetweenThreeAndThirtySteps) {
    // Falling from rest with g = 2 and contact height 0: c = 1 + sqrt(y).
    row(7, 0.0f, 0.0f, 0.0f, 0x1, 0, 0);
    row(8, 0.0f, 0.0f, 0.0f, 0, 0, 0);
    struct limit_case {
        float c;
        bool holds;
    };
    // The values lie a tenth to each side of the limits, so rounding in the square root can't
    // change an answer. What happens at exactly 3 or 30 is not pinned down. For c = 3.1 the ball
    // starts at 2.1 * 2.1 = 4.41.
    for (const limit_case& k : {limit_case{2.9f, false}, {3.1f, true}, {29.9f, true}, {30.1f, false}}) {
        flight((k.c - 1.0f) * (k.c - 1.0f), 0.0f, 2.0f);
        EXPECT_EQ(run<uint32_t>(fn::check_technique_timing, f.addr(), 7), k.holds ? 1u : 0u) << k.c;
    }
    // Without the moving flag the figure must reach the point of step n in fewer than n steps.
    flight(81.0f, 0.0f, 2.0f); // c = 10
    // The stub holds need by reference, so assigning to it later changes what the next call is
    // told. 9 steps are fewer than the contact time of 10 and pass; 10 are not.
    int32_t need = 9;
    RoutineStub estimate{fn::estimate_steps_to_point, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, need); }};
    EXPECT_EQ(run<uint32_t>(fn::check_technique_timing, f.addr(), 8), 1u);
    need = 10;
    EXPECT_EQ(run<uint32_t>(fn::check_technique_timing, f.addr(), 8), 0u);
}

// The attempt with the timing and the aim stubbed: the angle to the contact step is 1.0 at
// distance 50, the aim lies `turn` from it.
class Attempt : public Techniques {
protected:
    // The stubs below read these fields through this when they are called, so a test sets them
    // before attempt() and can change them between calls.
    float turn = 0.0f;
    float contact = 10.0f;
    uint32_t timing = 1;
    RoutineStub steps{fn::get_steps_to_contact_height, [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, contact); }};
    RoutineStub timing_stub{fn::check_technique_timing, [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, timing); }};
    RoutineStub aim{fn::compute_aim_from_stick, [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1.0f + turn); }};
    // The routine passes the address for its results in r7. The stub has to fill both floats
    // there, the angle first and the distance 4 bytes on, as well as return the distance.
    RoutineStub angle{fn::get_angle_and_distance_from_position, [this](uint8_t*, recomp_context* ctx) {
                          put_f32(static_cast<uint32_t>(ctx->r7), 1.0f);
                          put_f32(static_cast<uint32_t>(ctx->r7) + 4, 50.0f);
                          recomp::write_result(ctx, 50.0f);
                      }};
    // The second argument is the bit that a failed attempt leaves in tried().
    uint32_t attempt(uint32_t technique, uint32_t bit) {
        return run<uint32_t>(fn::func_80279A54_ovl_4E7A40, f.addr(), technique, bit);
    }
};

TEST_F(Attempt, ChoosesTheTypeAndMirrorByTheTurn) {
    struct attempt_case {
        uint32_t technique;
        float turn;
        bool random, button_a;
        uint8_t type;
        bool mirror;
    };
    // Technique 10 shows the most branches. A turn of 0.3 keeps type 10 with the random bit set
    // and takes 12 without it, a turn of 1.0 takes 11, and a turn of 2.5 to either side takes 57
    // if the button is down. Types 11 and 57 mirror on opposite signs: -2.5 mirrors 11 but not 57.
    // For technique 13 the random bit keeps 13 only on the small turn, since -1.0 gives 14 even
    // with the bit set.
    const attempt_case cases[] = {
        {1, -0.5f, false, false, 1, true},   {15, 0.5f, false, false, 15, false},
        {50, 0.5f, false, false, 50, true},  {51, -0.5f, false, false, 51, false},
        {10, 2.5f, false, true, 57, true},   {10, -2.5f, false, true, 57, false},
        {10, -2.5f, false, false, 11, true}, {10, 1.0f, false, false, 11, false},
        {10, 0.3f, true, false, 10, false},  {10, 0.3f, false, false, 12, false},
        {13, 0.3f, true, false, 13, false},  {13, -1.0f, true, false, 14, true},
        {13, -0.3f, false, false, 14, true}, {13, 0.3f, false, false, 14, false},
        {55, 0.3f, false, false, 55, false}, {55, -1.0f, false, false, 56, true},
    };
    for (const attempt_case& c : cases) {
        f.flags_c4() = 0;
        // 99 is not an expected type in any case, so a type byte left unwritten shows up as a
        // mismatch.
        put_u8(f.addr() + 0x130, 99);
        turn = c.turn;
        random_bit(c.random);
        f.button_events() = c.button_a ? 0x1 : 0;
        ASSERT_EQ(attempt(c.technique, 0x40), 1u) << c.technique;
        EXPECT_EQ(type(), c.type) << c.technique << " " << c.turn;
        EXPECT_EQ(is_mirrored(), c.mirror) << c.technique << " " << c.turn;
        EXPECT_NE(f.flags_c4() & committed, 0u);
        // The stored approach angle is the one to the contact step, 1.0, whatever the turn. The
        // aim of 1.0 + turn affects only the type and the mirror.
        EXPECT_FLOAT_EQ(approach(), 1.0f);
    }
}

TEST_F(Attempt, FailuresSetTheTriedBitAndCommitNothing) {
    // A contact time of 31 fails even though the timing stub still answers 1. The next attempt has
    // a good contact time and fails on the timing alone.
    contact = 31.0f;
    EXPECT_EQ(attempt(15, 0x10), 0u);
    contact = 10.0f;
    timing = 0;
    EXPECT_EQ(attempt(1, 0x100), 0u);
    // The two failures used the bits 0x10 and 0x100, and both must be present: a later failure
    // adds its bit and keeps the earlier ones.
    EXPECT_EQ(tried(), 0x110);
    EXPECT_EQ(f.flags_c4() & committed, 0u);
    // Technique 0 needs five steps and two spare ones.
    int32_t need = 8;
    RoutineStub estimate{fn::estimate_steps_to_point, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, need); }};
    RoutineStub setter{fn::set_ball_action_type_0, {}};
    contact = 10.5f; // s = 10: 8 + 2 is not below 10
    EXPECT_EQ(attempt(0, 0x40), 0u);
    // 7 + 2 = 9 is below 10, so the attempt goes through. The timing stub still answers 0 here,
    // which shows that technique 0 rests on its own step count and not on check_technique_timing.
    need = 7;
    EXPECT_EQ(attempt(0, 0x40), 1u);
    // 4.5 counts as 4 steps. With need at 0 the spare steps are there, 0 + 2 < 4, so it is the
    // minimum of five that turns this one down.
    contact = 4.5f;
    need = 0;
    EXPECT_EQ(attempt(0, 0x40), 0u);
}

TEST_F(Techniques, TypeChoosersFollowTheirMirrorRules) {
    enum chooser { ground, low, mid0, mid2, high, near_goal, type26, facing52 };
    struct choice {
        chooser which;
        float a;
        uint16_t request;
        uint8_t footedness;
        bool random;
        uint8_t type;
        bool mirror;
    };
    // Many rows pair the sign of the turn with the foot trait that would give the opposite mirror,
    // so the expected value tells which of the two decides. Type 29 is mirrored at +0.2 with trait
    // 40 and not at -0.2 with 60, so it follows the foot; type 19 is mirrored at -0.2 with 60, so
    // it follows the turn. On ground turns of 1.0 with request 0x4 the foot also swaps the types:
    // +1.0 gives 48 at trait 60 and 32 at 40.
    const choice cases[] = {
        {ground, 0.2f, 0x4, 40, false, 29, true},   {ground, -0.2f, 0x4, 60, false, 29, false},
        {ground, 0.2f, 0x8, 40, false, 31, true},   {ground, 0.2f, 0x0, 60, false, 30, false},
        {ground, -0.2f, 0x0, 40, false, 30, true},  {ground, -1.0f, 0x0, 60, false, 49, true},
        {ground, 1.0f, 0x0, 40, false, 49, false},  {ground, -1.0f, 0x4, 60, false, 32, false},
        {ground, 1.0f, 0x4, 60, false, 48, false},  {ground, -1.0f, 0x4, 40, false, 48, true},
        {ground, 1.0f, 0x4, 40, false, 32, true},   {ground, -2.5f, 0x4, 60, false, 30, true},
        {ground, 2.5f, 0x4, 40, false, 30, false},  {low, 0.2f, 0x4, 40, false, 20, true},
        {low, -0.2f, 0x4, 60, false, 20, false},    {low, -0.2f, 0x0, 60, false, 19, true},
        {low, 2.0f, 0x0, 40, false, 19, false},     {low, -2.5f, 0x0, 60, false, 21, true},
        {mid0, -0.2f, 0, 40, false, 22, false},     {mid0, -1.0f, 0, 60, false, 23, true},
        {mid2, 0.2f, 0, 60, false, 24, false},      {mid2, 1.0f, 0, 60, false, 25, false},
        {high, -0.2f, 0, 60, true, 28, false},      {high, 0.2f, 0, 60, false, 58, false},
        {high, -1.0f, 0, 60, true, 27, true},       {high, -1.0f, 0, 60, false, 59, true},
        {high, 1.0f, 0, 60, false, 59, false},      {near_goal, -0.2f, 0, 40, false, 33, false},
        {near_goal, -1.0f, 0, 60, false, 34, true}, {type26, -0.2f, 0, 60, false, 26, true},
        {type26, 0.2f, 0, 40, false, 26, false},    {facing52, 0.2f, 0, 60, false, 52, true},
        {facing52, -0.2f, 0, 40, false, 52, false},
    };
    for (const choice& c : cases) {
        f.flags_c4() = 0;
        f.button_events() = c.request;
        foot(c.footedness);
        random_bit(c.random);
        f.target_angle() = 2.0f;
        // The choosers take the signed angle and its size as separate arguments, and the caller
        // has to keep them consistent.
        const float d = std::fabs(c.a);
        switch (c.which) {
        case ground: run(fn::choose_ground_reception_type, f.addr(), c.a, d); break;
        case low: run(fn::choose_low_reception_type, f.addr(), c.a, d); break;
        case mid0: run(fn::choose_mid_reception_type, f.addr(), c.a, d, 0); break;
        // The last argument shifts the chosen type: 0 gives 22 or 23, and 2 gives 24 or 25 for the
        // same sizes of turn.
        case mid2: run(fn::choose_mid_reception_type, f.addr(), c.a, d, 2); break;
        case high: run(fn::choose_high_reception_type, f.addr(), c.a, d); break;
        case near_goal: run(fn::choose_near_goal_reception_type, f.addr(), c.a, d); break;
        case type26: run(fn::set_reception_type_26, f.addr(), c.a); break;
        case facing52: run(fn::set_reception_type_facing_target, f.addr(), c.a, 52); break;
        }
        EXPECT_EQ(type(), c.type) << c.which << " " << c.a;
        EXPECT_EQ(is_mirrored(), c.mirror) << c.which << " " << c.a << " type " << int{c.type};
        // Only these two routines are expected to copy the figure's target angle into the approach
        // angle. They also mirror on opposite signs: type 26 on a negative turn, type 52 on a
        // positive one.
        if (c.which == type26 || c.which == facing52) {
            EXPECT_FLOAT_EQ(approach(), 2.0f);
        }
    }
}

// Angle 0 points along +z, so the cosine goes to z and the sine to x. Unmirrored, the offset (4,
// 10) has length 10.77 and angle 0.381, which the approach angle of 0.5 turns to 0.881. The target
// is then z = 50 - 6.86 and x = 100 - 8.30, stored as whole numbers 43 and 91. Mirroring negates
// only the side offset, so the length stays the same.
TEST_F(Techniques, ContactPointLiesTheRotatedOffsetBeforeTheBall) {
    row(30, 4.0f, 1.0f, 10.0f, 0, 0, 0);
    step(12, 100.0f, 3.0f, 50.0f);
    put_f32(f.addr() + 0x94, 0.5f);
    for (bool mirror : {false, true}) {
        f.flags_c4() = mirror ? mirrored : 0;
        const double side = mirror ? -4.0 : 4.0;
        const double a = std::atan2(side, 10.0) + 0.5;
        const double r = std::hypot(side, 10.0);
        EXPECT_NEAR(run<float>(fn::set_target_at_contact_point, f.addr(), 12, 30), r, 1e-3);
        EXPECT_NEAR(f.target_z(), std::trunc(50.0 - std::cos(a) * r), 1.0) << mirror;
        EXPECT_NEAR(f.target_x(), std::trunc(100.0 - std::sin(a) * r), 1.0) << mirror;
    }
    // Steps past the path use its last step.
    step(59, -200.0f, 3.0f, -300.0f);
    f.flags_c4() = 0;
    put_f32(f.addr() + 0x94, 0.0f);
    run<float>(fn::set_target_at_contact_point, f.addr(), 75, 30);
    EXPECT_NEAR(f.target_z(), -310, 1);
    EXPECT_NEAR(f.target_x(), -204, 1);
}

// The committed approach with the contact time, the target and the bearing stubbed.
class Approach : public Techniques {
protected:
    float contact = 10.0f;
    // The bearing stub writes this into the figure as its target distance, so it stands for how
    // far the figure still is from the contact point.
    float distance = 0.5f;
    int32_t interception = 4;
    RoutineStub steps{fn::get_steps_to_contact_height, [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, contact); }};
    RoutineStub target{fn::set_target_at_contact_point, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0.0f); }};
    RoutineStub bearing{fn::update_player_target_bearing, [this](uint8_t*, recomp_context*) { f.target_distance() = distance; }};
    RoutineStub search{fn::find_ball_interception_step, [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, interception); }};
    RoutineStub turn_speed{fn::set_speed_from_turn_angle, {}};
    int32_t approach_code(uint32_t type) {
        return static_cast<int16_t>(run<uint32_t>(fn::update_reception_approach, f.addr(), type));
    }
};

TEST_F(Approach, FiresOnlyWhenTheLeadRunsOut) {
    struct approach_case {
        uint16_t flags;
        float g, distance;
        uint8_t lead;
        int32_t code;
        float run_speed;
    };
    // The run speed is distance / (contact time - lead / 2) * 0.99, with the divisor held at 1 or
    // more: lead 12 gives 10 - 6 = 4, lead 13 gives 3.5, and lead 30 would give -5 and counts as
    // 1. With flag 0x1 the figure may fire while still 5 away, once 5/6 of the lead exceeds the
    // contact time: 13 * 5/6 = 10.83 does, while 12 gives exactly 10 and does not. Contact times
    // of 0.05 and 100.5 both answer -1.
    const approach_case cases[] = {
        {0x0, 10.0f, 0.5f, 12, 17, 0.5f / 4.0f * 0.99f},           // at the point, lead past the contact
        {0x0, 10.0f, 5.0f, 12, keep_approaching, 5.0f / 4.0f * 0.99f}, // still 5 away
        {0x0, 10.0f, 0.5f, 8, keep_approaching, 0.5f / 6.0f * 0.99f},
        {0x1, 10.0f, 5.0f, 12, keep_approaching, 5.0f / 4.0f * 0.99f}, // 10 - 12 x 5/6 = 0
        {0x1, 10.0f, 5.0f, 13, 17, 5.0f / 3.5f * 0.99f},
        {0x1, 10.0f, 5.0f, 30, 17, 5.0f * 0.99f}, // steps left never below 1
        {0x0, 0.05f, 5.0f, 0, -1, 0.0f},
        {0x0, 100.5f, 5.0f, 0, -1, 0.0f},
    };
    for (const approach_case& c : cases) {
        row(40, 0.0f, 1.0f, 0.0f, c.flags, 10, static_cast<uint8_t>(10 + c.lead));
        contact = c.g;
        distance = c.distance;
        // Cleared for each case, so the 0 expected with the answer -1 means that no run speed was
        // written.
        f.speed_limit() = 0.0f;
        EXPECT_EQ(approach_code(40), c.code) << c.g << " " << int{c.lead};
        EXPECT_NEAR(f.speed_limit(), c.run_speed, 1e-5) << c.g << " " << int{c.lead};
        EXPECT_EQ(f.behaviour(), 102);
    }
}

TEST_F(Approach, InterceptionTypesFireByTheLeadOverTheirDivisor) {
    struct lead_case {
        uint16_t flags;
        int32_t step;
        int32_t code;
    };
    // Lead 6: 6 / 1.2 = 5 steps, or 6 / 3 = 2 with flag 0x20.
    const lead_case cases[] = {
        {0x3, 4, 17}, {0x3, 5, keep_approaching}, {0x23, 1, 17}, {0x23, 2, keep_approaching},
        {0x2, 0, keep_approaching}, {0x3, -1, keep_approaching}, // none found: step 59
    };
    // The step must be strictly below the quotient: 4 fires against 5 and 5 does not. Without flag
    // 0x1 even step 0 keeps approaching. The step found is left in request_mark, with 59 in place
    // of -1, and the speed limit is the full speed instead of one worked out from the distance.
    for (const lead_case& c : cases) {
        row(33, 0.0f, 1.0f, 0.0f, c.flags, 4, 10);
        interception = c.step;
        f.full_speed() = 2.5f;
        EXPECT_EQ(approach_code(33), c.code) << c.flags << " " << c.step;
        EXPECT_EQ(static_cast<int16_t>(f.request_mark()), c.step < 0 ? 59 : c.step);
        EXPECT_FLOAT_EQ(f.speed_limit(), 2.5f);
    }
}

TEST_F(Techniques, CommittedApproachAngleKeeps75DegreesFromTheFlight) {
    row(8, 0.0f, 1.0f, 0.0f, 0, 0, 0);
    RoutineStub steps{fn::get_steps_to_contact_height, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 10.0f); }};
    float direct = 0.0f;
    RoutineStub to_point{fn::get_angle_to_point, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, direct); }};
    ball().direction() = 1.0f;
    struct angle_case {
        float direct, expected;
    };
    // 75 degrees is 1.3089969 radians. The first two angles lie 10 degrees to either side of the
    // flight and are pushed out to 75 on their own side. The last two, about 80 and 115 degrees
    // away, are already far enough and stay as they are.
    for (const angle_case& c : {angle_case{1.0f + 0.1745f, 1.0f + 1.3089969f}, {1.0f - 0.1745f, 1.0f - 1.3089969f},
                                angle_case{1.0f + 1.4f, 1.0f + 1.4f}, {1.0f - 2.0f, 1.0f - 2.0f}}) {
        direct = c.direct;
        f.flags_c4() = 0;
        foot(40);
        run(fn::commit_reception_type, f.addr(), 8);
        EXPECT_NEAR(approach(), c.expected, 1e-5) << c.direct;
        EXPECT_EQ(type(), 8);
        // The flags start at 0 and the whole field is compared, so no other bit may be set. The
        // mirror bit goes with the foot trait of 40 chosen above.
        EXPECT_EQ(f.flags_c4(), committed | mirrored | 0x1u);
    }
}

TEST_F(Techniques, PerFrameApproachRunsAtTheContactPointInTime) {
    row(30, 0.0f, 1.0f, 0.0f, 0, 0, 0);
    float contact = 4.0f;
    RoutineStub steps{fn::get_steps_to_contact_height, [&](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, contact); }};
    // The returned 20 is the length of the contact offset. It plays no part in the first three
    // speeds below but enters the sum for type 31 at the end.
    RoutineStub target{fn::set_target_at_contact_point, [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 20.0f); }};
    RoutineStub bearing{fn::update_player_target_bearing, [this](uint8_t*, recomp_context*) {
                            f.target_distance() = 8.0f;
                            f.target_angle() = 0.5f;
                        }};
    put_f32(f.addr() + 0x94, 0.1f);
    // 8 units of distance over 4 steps give the speed of 2. The bearing 0.5 is 0.4 from the
    // approach angle, inside quarter_pi, so the heading follows the bearing. In the next call the
    // gap is 0.01 over the limit and the heading takes the approach angle instead.
    run(fn::step_reception_approach, f.addr(), 30);
    EXPECT_FLOAT_EQ(f.speed(), 2.0f);
    EXPECT_FLOAT_EQ(f.heading(), 0.5f); // within 45 degrees of the approach angle
    put_f32(f.addr() + 0x94, 0.5f + quarter_pi + 0.01f);
    contact = 0.5f; // counts as one step
    run(fn::step_reception_approach, f.addr(), 30);
    EXPECT_FLOAT_EQ(f.speed(), 8.0f);
    EXPECT_FLOAT_EQ(f.heading(), 0.5f + quarter_pi + 0.01f);
    // 33334 is the answer for a height the ball never reaches. The figure then moves at a fixed
    // 1.5 the way it is facing, and the target is ignored.
    contact = 33334.0f;
    f.facing() = 1.25f;
    run(fn::step_reception_approach, f.addr(), 30);
    EXPECT_FLOAT_EQ(f.speed(), 1.5f);
    EXPECT_FLOAT_EQ(f.heading(), 1.25f);
    // Interception types run over the stored step plus the offset at top speed, less 12 reach.
    row(31, 0.0f, 1.0f, 0.0f, 0x42, 0, 0);
    f.request_mark() = 3;
    f.full_speed() = 2.0f;
    run(fn::step_reception_approach, f.addr(), 31);
    // The reach of 12 comes off the offset of 20, leaving 8 to cover at a top speed of 2, which is
    // 4 steps. With the stored step of 3 that makes 7 steps for the distance of 8.
    EXPECT_FLOAT_EQ(f.speed(), 8.0f / (8.0f / 2.0f + 3.0f));
}

// Each of the three routines is given its own bad type and must report under its own name, so the
// check can't be left to just one of them.
TEST_F(Techniques, ATypePastTheTableIsFatal) {
    EXPECT_FATAL(run(fn::get_steps_to_contact_height, f.addr(), 61), 1, "get_steps_to_contact_height");
    EXPECT_FATAL(run(fn::update_reception_approach, f.addr(), 200), 1, "update_reception_approach");
    EXPECT_FATAL(run(fn::set_reception_type_facing_target, f.addr(), 0.0f, 61), 1, "set_reception_type_facing_target");
}

} // namespace
