// Shot aim and pass targets: the lateral factor by each route of the control record, the stick
// axes with their dead zone, caps and extensions, the rating budget that bounds the spread draw,
// the spread's angle and distance terms, and the two pass targets.
#include <gtest/gtest.h>

#include <cmath>

#include "kick_test.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

constexpr uint32_t modulus_table = ::us::match::ram::shot_aim_style_moduli;
constexpr uint32_t minimum_table = ::us::match::ram::shot_aim_style_minimums;
constexpr uint32_t button_table = ::us::match::ram::shot_button_aims.addr;
constexpr uint32_t variant = us::ram::camera_view_setting.addr;

class AimTest : public KickTest {
protected:
    AimTest() {
        match.place(side, slot, 0.0f, 200.0f);
        match.give_ball(side, slot);
        match.human(side, slot, 0);
        control().pad() = input_record;
        put_f64(us::match::ram::shot_stick_a_threshold, 0.5);
        put_f64(us::match::ram::shot_stick_b_threshold, 0.5);
        put_u8(MatchState::team(side) + 0xE47, 2);
        // Entries are 16 bits wide and indexed by the team's style byte at +0xE47, so +4 is style
        // 2 and +6 is style 3. The computer's aim is the kicker's count mod the modulus, raised to
        // the minimum if it falls short: for style 2, 47 mod 30 gives 17.
        put_u16(modulus_table + 4, 30);
        put_u16(minimum_table + 4, 5);
        put_u16(modulus_table + 6, 10);
        put_u16(minimum_table + 6, 25);
    }
    us::control_record control() const { return {rdram, MatchState::control(0), "test"}; }
    void stick(int16_t x, int16_t y, float magnitude) {
        put_u16(input_record + 6, static_cast<uint16_t>(x));
        put_u16(input_record + 8, static_cast<uint16_t>(y));
        control().stick_magnitude() = magnitude;
    }
    // The aim of a shot with no spread (scale 0, draw 0) from the ball: the lateral factor times
    // the post's x on the attacked goal line.
    float lateral() {
        float dx = 0.0f;
        // The aim hands this routine the x difference between ball and aim point, so the stub sees
        // it before it becomes an angle. Adding the ball's x and dividing by 37.5 gives back the
        // factor: -17 from a ball at 0 is -0.453. dx is declared first because the stub holds a
        // reference to it.
        support::RoutineStub offset{fn::atan2_by_table, [&dx](uint8_t* mem, recomp_context* ctx) {
                                        dx = std::get<0>(recomp::read_args<float, float>(mem, ctx));
                                        recomp::write_result(ctx, 0.0f);
                                    }};
        draws({0});
        run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, 0.0f, 0u);
        return (dx + get_f(ball, off::x)) / 37.5f;
    }

    support::RoutineStub heading{fn::check_heading_towards_attack};
};

TEST_F(AimTest, StickAxesWithDeadZoneCapsAndExtensions) {
    // Side 0 defends z = -509: the extension of axis a needs the other axis positive, that of
    // axis b the other axis negative, both a full deflection and a stick magnitude above 0.5.
    struct row {
        bool b;
        int16_t main;
        int16_t other;
        float magnitude;
        float expected;
    };
    // The slopes are 0.9 / 70 and 0.9 / 68, negated for side 0, so the plain cap of either axis
    // aims at 0.9.
    const float a = -0.012857143f, bs = -0.013235294f;
    // The dead zone is 7. Axis a at 77 gives 70, its cap; 78 with the other axis positive adds 5
    // for 75, while a magnitude of exactly 0.5 adds nothing. Axis b caps at 68, so 75 is its last
    // plain value and 76 gives 73.
    const row rows[] = {
        {false, 5, 0, 1.0f, 0.0f},     {false, -7, 0, 1.0f, 0.0f},     {false, 8, 0, 1.0f, 1 * a},
        {false, 77, 0, 1.0f, 70 * a},  {false, -77, 0, 1.0f, -70 * a}, {false, 120, 0, 1.0f, 70 * a},
        {false, 77, 10, 1.0f, 70 * a}, {false, 78, 10, 1.0f, 75 * a},  {false, -78, 10, 1.0f, -75 * a},
        {false, 78, -10, 1.0f, 70 * a}, {false, 78, 10, 0.5f, 70 * a},
        {true, 75, -10, 1.0f, 68 * bs}, {true, 76, -10, 1.0f, 73 * bs}, {true, 76, 10, 1.0f, 68 * bs},
        {true, -90, -10, 1.0f, -73 * bs}, {true, 74, -10, 1.0f, 67 * bs},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << (c.b ? "b " : "a ") << c.main << " / " << c.other);
        if (c.b) {
            stick(c.main, c.other, c.magnitude);
        } else {
            stick(c.other, c.main, c.magnitude);
        }
        const float f = run<float>(c.b ? fn::get_stick_aim_offset_b : fn::get_stick_aim_offset_a, kicker_addr(), MatchState::control(0));
        EXPECT_FLOAT_EQ(f, c.expected);
    }
    EXPECT_FLOAT_EQ(70 * a, -0.9f) << "full deflection aims at 0.9 of the half-width";
}

TEST_F(AimTest, LateralFactorByControlRoute) {
    // The held bits 0x0300 select row 3, a pair of 16-bit entries. The values are tenths and
    // change sign for side 0: view setting 0 turns -12 into 1.2, and setting 1 turns 5 into -0.5.
    put_u16(button_table + 2 * (2 * 3 + 0), 5);
    put_u16(button_table + 2 * (2 * 3 + 1), static_cast<uint16_t>(-12));
    struct row {
        const char* name;
        uint32_t control_flags;
        uint32_t c4;
        uint32_t heading_result;
        uint8_t variant;
        uint16_t random_bits;
        float expected;
    };
    // Control flag 0x1 keeps the aim at 0 even though the heading check reports 1. The heading
    // route divides the kicker's x by 75. The facing route takes degrees over 100: 0.5 radians are
    // 28.6 degrees and give 0.286.
    const row rows[] = {
        {"computer, odd count negative", 0x4, 0, 0, 0, 47, -17.0f / 37.5f},
        {"computer, even count positive", 0x4, 0, 0, 0, 46, 16.0f / 37.5f},
        {"no aim", 0x1, 0, 1, 0, 0, 0.0f},
        {"heading towards attack", 0x0, 0, 1, 0, 0, -20.0f * 0.013333334f},
        {"stick a", 0x0, 0, 0, 0, 0, 70 * -0.012857143f},
        {"stick b", 0x0, 0, 0, 1, 0, 10 * -0.013235294f},
        {"buttons, 5 and 12 swapped for side 0", 0x10, 0, 0, 0, 0, 1.2f},
        {"buttons, second column", 0x10, 0, 0, 1, 0, -0.5f},
        {"facing", 0x0, 0x8, 0, 0, 0, 0.5f * 0.57295775f},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.place(side, slot, 20.0f, 200.0f);
        match.give_ball(side, slot);
        // The figure stays at x = 20 while the ball goes to 0, so the heading row's -20 / 75 can
        // only come from the kicker's position.
        set_f(ball, off::x, 0.0f);
        control().flags() = c.control_flags;
        control().held() = 0x0300;
        kicker().flags_c4() = c.c4;
        kicker().direction_3() = 0.5f;
        kicker().random_bits() = c.random_bits;
        put_u8(variant, c.variant);
        heading.returns(c.heading_result);
        // x = 17 and y = 77 leave 10 and 70 after the dead zone, so the result tells which axis
        // the view setting chose; magnitude 0 rules out the extension.
        stick(17, 77, 0.0f);
        EXPECT_NEAR(lateral(), c.expected, 2e-5f);
    }
    // Near the touch line the heading route keeps to 0.9.
    control().flags() = 0;
    heading.returns(1);
    // 200 / 75 would be 2.67, so what shows here is the limit.
    match.place(side, slot, -200.0f, 200.0f);
    EXPECT_NEAR(lateral(), 0.9f, 2e-5f);
}

TEST_F(AimTest, ComputerStyleMinimumAndBadTables) {
    control().flags() = 0x4;
    put_u8(MatchState::team(side) + 0xE47, 3); // modulus 10, minimum 25
    // Mod 10 these counts leave 0, 9, 6 and 0, all under the minimum of 25, which replaces each of
    // them.
    for (uint16_t n : {0, 9, 46, 1000}) {
        kicker().random_bits() = n;
        put_u32(MatchState::team(side) + 0xF2C, 0x80); // keeps the positive side
        EXPECT_NEAR(lateral(), 25.0f / 37.5f, 2e-5f) << n;
    }
    support::FatalThrowScope fatal;
    // Style 6 ends in the routine's own error, while style 1, for which the fixture writes no
    // modulus, runs into a break instruction.
    put_u8(MatchState::team(side) + 0xE47, 6);
    draws({0});
    EXPECT_FATAL(run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, 0.0f, 0u), 1, "compute_shot_aim");
    put_u8(MatchState::team(side) + 0xE47, 1);
    EXPECT_FATAL(run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, 0.0f, 0u), 1,
                 "Encountered break at original vram 0x802BE08C");
}

TEST_F(AimTest, RatingBudgetBoundsTheSpreadDraw) {
    control().flags() = 0x1;
    const uint32_t last = MatchState::figure(1, 5);
    put_u16(last + 0xFC, 7);
    struct row {
        const char* name;
        int32_t rating;
        uint32_t c4;
        float pressure;
        uint32_t player_word4;
        uint16_t shot_flags;
        std::vector<uint32_t> draws;
        std::vector<uint32_t> bounds;
    };
    // The bound of the last draw is the budget. Pressure adds half of its integer part above 20,
    // at most 50: 25.7 gives 2 and 121 gives 50. The counter penalty is 10 plus the last toucher's
    // 7 and takes the place of the pressure bonus, which would be 35 at 90; bit 0x200000 drops the
    // 10. A bonus draw of 12 lifts 60 to 72, and 3 - 17 is raised to 1.
    const row rows[] = {
        {"plain", 60, 0, 0.0f, 0, 0, {0}, {60}},
        {"pressure below 20 adds nothing", 60, 0, 19.9f, 0, 0, {0}, {60}},
        {"pressure 25 adds 2", 60, 0, 25.7f, 0, 0, {0}, {62}},
        {"pressure 121 adds 50", 60, 0, 121.0f, 0, 0, {0}, {110}},
        {"pressure 122 adds 50", 60, 0, 122.0f, 0, 0, {0}, {110}},
        {"counter penalty", 60, 0x2000, 90.0f, 0, 0, {0}, {60 - 17}},
        {"steady counter penalty", 60, 0x2000, 90.0f, 0x200000, 0, {0}, {60 - 7}},
        {"foot factor", 60, 0x20000000, 0.0f, 0, 0, {0}, {30}},
        {"random bonus", 60, 0x80000000, 0.0f, 0, 0, {12, 0}, {30, 72}},
        {"fixed spread", 60, 0, 0.0f, 0, 1, {0}, {40}},
        {"below 1 draws below 1", 3, 0x2000, 0.0f, 0, 0, {0}, {1}},
    };
    foot_factor = 0.5f;
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        put_u32(ball + off::last_toucher, last);
        rating = c.rating;
        pressure = c.pressure;
        kicker().flags_c4() = c.c4;
        kicker_player().match_flags() = c.player_word4;
        put_u16(shot_flags, c.shot_flags);
        bounds.clear();
        draws(c.draws);
        run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, 1.0f, 0u);
        EXPECT_EQ(bounds, c.bounds);
    }
    // A shot after a pass of the own team adds the kicker's counter mod 10.
    put_u32(ball + off::last_toucher, MatchState::figure(side, 4));
    put_u32(ball + off::flags_b, 0x10000000);
    kicker().flags_c4() = 0;
    // 23 mod 10 is 3, so the bound rises from 60 to 63.
    kicker().random_bits() = 23;
    rating = 60;
    pressure = 0.0f;
    put_u16(shot_flags, 0);
    bounds.clear();
    draws({0});
    run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, 1.0f, 0u);
    EXPECT_EQ(bounds, (std::vector<uint32_t>{63}));
    // The counter penalty reads the last toucher: none is bad data.
    put_u32(ball + off::last_toucher, 0);
    kicker().flags_c4() = 0x2000;
    support::FatalThrowScope fatal;
    EXPECT_FATAL(run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, 1.0f, 0u), 1, "compute_shot_aim");
}

TEST_F(AimTest, SpreadWidensTheAimAcrossTheGoalMouth) {
    control().flags() = 0x4; // computer aim 17 / 37.5, negative for the odd count 47
    kicker().random_bits() = 47;
    const us::team_record opp = match.side(1);
    struct row {
        float ball_x;
        float angle;
        float distance;
        uint32_t style;
        float scale;
        uint32_t draw;
        float spread;
    };
    const float s05 = std::fabs(console_sin(0.5f));
    // The distance term is 150 / 1500 of the distance: 300 gives 30, and the draw of 10 leaves 20.
    // At 900 the 90 is cut to 50 before scale 0.5 makes it 25. With style 0x10 the goal line
    // excess of 75 stands in for the 150.
    const row rows[] = {
        {30.0f, 0.5f, 0.0f, 0, 1.0f, 0, 0.0f},                           // angle term 0 inside x = 42.5
        {60.0f, 0.5f, 0.0f, 0, 1.0f, 0, 17.5f * s05},                     // angle term from the post margin
        {100.0f, 0.5f, 0.0f, 0, 1.0f, 0, 40.0f * s05},                    // at most 40
        {0.0f, 0.0f, 300.0f, 0, 1.0f, 10, 150.0f * 0.00066666666f * 300.0f - 10.0f},
        {0.0f, 0.0f, 900.0f, 0, 0.5f, 0, 25.0f},                          // the distance term at most 50
        {0.0f, 0.0f, 300.0f, 0x10, 1.0f, 0, 75.0f * 0.00066666666f * 300.0f}, // style: the excess 175 - 100
        {0.0f, 0.0f, 300.0f, 0, 1.0f, 59, 0.0f},                          // never below 0
    };
    for (const row& c : rows) {
        SCOPED_TRACE(testing::Message() << c.ball_x << " " << c.distance << " " << c.draw);
        set_f(ball, off::x, c.ball_x);
        set_f(ball, off::z, c.style != 0 ? 409.0f : 200.0f);
        opp.reference_ball_angle() = c.angle;
        opp.reference_ball_distance() = c.distance;
        kicker_player().skill_flags() = c.style;
        draws({c.draw});
        const float bearing = run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, c.scale, 0u);
        // The spread is added to the half-width and the factor scales the sum: a spread of 20
        // moves the aim from -17 to 57.5 * -17 / 37.5 = -26.07.
        const float aim_x = (c.spread + 37.5f) * (-17.0f / 37.5f);
        const float dx = aim_x - c.ball_x, dz = 509.0f - get_f(ball, off::z);
        EXPECT_NEAR(f32(kick_scratch), std::sqrt(dx * dx + dz * dz), 1e-3f);
        EXPECT_NEAR(bearing, atan2_table(dx, dz), 1e-6f);
    }
    // From the kicker rather than the ball.
    set_f(ball, off::x, 0.0f);
    opp.reference_ball_distance() = 0.0f;
    kicker_player().skill_flags() = 0;
    match.place(side, slot, 50.0f, 300.0f);
    draws({0});
    // The last argument, 1, measures from the figure at (50, 300), so dx is -67 and dz 209. The
    // ball at x = 0 and a reference distance of 0 keep both spread terms at 0.
    run<float>(fn::compute_shot_aim, kicker_addr(), kick_scratch, 1.0f, 1u);
    EXPECT_NEAR(f32(kick_scratch), std::hypot(-17.0f - 50.0f, 209.0f), 1e-3f);
}

TEST_F(AimTest, GoalLineExcessAndPassTargets) {
    struct row {
        float ball_z;
        float ball_x;
        uint32_t style;
        float excess;
    };
    // On the centre line the excess is 275 less the distance to the goal line, and not below 0:
    // from z = 409 that is 275 - 100 = 175. Bit 0x10 takes off another 100, bit 0x8 changes
    // nothing. The last row shows that sideways distance counts too: x = 175 costs 100.
    for (const row& c : {row{409.0f, 0.0f, 0x0, 175.0f}, row{409.0f, 0.0f, 0x8, 175.0f}, row{409.0f, 0.0f, 0x10, 75.0f},
                         row{409.0f, 0.0f, 0x18, 75.0f}, row{100.0f, 0.0f, 0x0, 0.0f}, row{509.0f, 175.0f, 0x0, 175.0f}}) {
        set_f(ball, off::z, c.ball_z);
        set_f(ball, off::x, c.ball_x);
        kicker_player().skill_flags() = c.style;
        EXPECT_FLOAT_EQ(run<float>(fn::get_goal_line_distance_excess, kicker_addr()), c.excess) << c.ball_z << " " << c.style;
    }
    // Ahead of the receiver towards the goal centre: 0.8 of the distance, at most 60.
    const uint32_t receiver = MatchState::figure(side, 7);
    // From 409 the goal line is 100 away, and 80 is cut to 60, giving 469. From 459, 50 * 0.8 = 40
    // gives 499.
    for (const auto& [z, target] : {std::pair{409.0f, 469}, std::pair{459.0f, 499}}) {
        match.place(side, 7, 0.0f, z);
        run(fn::set_pass_target_towards_goal, kicker_addr(), receiver);
        EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x5E)), target);
        EXPECT_EQ(static_cast<int16_t>(u16(play_record_0 + 0x60)), 0);
    }
    // The bearing to a team-mate now (standing) or after n frames along its heading.
    const us::match_figure mate = match.fig(side, 7);
    match.place(side, 7, 30.0f, 100.0f);
    mate.heading() = 0.0f;
    // Action 3 stands still; action 5 covers 12 frames at speed 2, which takes z from 100 to 124.
    // The start point shares the mate's x = 30 and lies at z = 0, so the distance equals z.
    for (const auto& [action, z] : {std::pair{uint16_t{3}, 100.0f}, std::pair{uint16_t{5}, 124.0f}}) {
        mate.action_id() = action;
        const float d = run<float>(fn::get_bearing_to_predicted_teammate, 0.0f, 30.0f, receiver, 12u, kick_scratch, 2.0f);
        EXPECT_FLOAT_EQ(d, z);
        EXPECT_FLOAT_EQ(f32(kick_scratch + 4), z);
    }
}

} // namespace
