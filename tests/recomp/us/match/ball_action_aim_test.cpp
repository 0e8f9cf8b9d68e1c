// The ball-action aim and type of a controlled figure, with only these routines and the angle
// helpers live: the meeting tests, the contact time and the aim point answer as each row says.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <tuple>

#include "match_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

constexpr float pi_f = 3.1415927f;

// Fixture that leaves only the aim, setter and angle routines running and scripts the answers of
// what they call. A test sets the ball's direction, the aim, the contact time, the meeting steps
// and the random draws as plain members; the stubs read these at the moment of the call, and
// type() and action_angle() read the result.
class BallActionAim : public us_test::MatchTest {
protected:
    static constexpr uint32_t side = 0, slot = 7;

    // Returns a value only so that it can initialise a member and thereby run before the stubs are
    // made.
    bool strict() {
        only_live({fn::aim_for_ball_action, fn::compute_aim_from_stick, fn::choose_ball_action_type,
                   fn::set_ball_action_type_0, fn::set_ball_action_type_1, fn::set_ball_action_type_2,
                   fn::set_ball_action_type_3, fn::set_ball_action_type_4_or_5, fn::set_ball_action_type_16,
                   fn::roll_kick_style_flag, fn::get_abs_angle_difference, fn::get_wrapped_angle_difference,
                   fn::get_distance_2d});
        return true;
    }
    BallActionAim() {
        // The fixture's figure is made the named one, because aim_for_ball_action gives a type to
        // that figure alone.
        put_u32(us::match::ram::sector_test_figure.addr, f.addr());
        put_f64(us::match::ram::tight_turn_limit.addr, 1.0);
        match.place(side, slot, 0.0f, 0.0f);
        // A value of 50 or more keeps the weak-side bit out of the way except where a test writes
        // its own.
        put_u8(match.member(side, slot) + 0x2A, 60);
    }
    // The angle from the figure to the ball; the aim the routines get is `aim`.
    void ball_at(float angle) { ball_angle = angle; }
    uint8_t type() const { return u8(f.addr() + 0x130); }
    float action_angle() const { return f32(f.addr() + 0x94); }

    // Members are initialised in the order they are declared, so this line must stay above the
    // stubs: the restriction to live routines is in place before each stub is installed.
    const bool strict_ = strict();
    const us::match_figure f = match.fig(side, slot);
    float ball_angle = 0.0f, aim = 0.0f, contact = 50.0f, goal_distance = 1000.0f;
    std::map<uint32_t, int32_t> meets; // type -> step (absent: -1)
    std::deque<uint32_t> draws;
    support::RoutineStub to_point{fn::get_angle_to_point, [this](uint8_t*, recomp_context* c) { recomp::write_result(c, ball_angle); }};
    support::RoutineStub aim_point{fn::compute_kick_aim_point, [this](uint8_t*, recomp_context* c) { recomp::write_result(c, aim); }};
    support::RoutineStub teammate{fn::find_teammate_towards_direction};
    support::RoutineStub contact_time{fn::get_steps_to_contact_height, [this](uint8_t*, recomp_context* c) { recomp::write_result(c, contact); }};
    // The second argument is the type being tried. A type missing from the map answers -1,
    // sign-extended as a 32-bit result has to be in a 64-bit register.
    support::RoutineStub meeting{fn::update_reception_approach, [this](uint8_t*, recomp_context* c) {
                                     const auto it = meets.find(static_cast<uint32_t>(c->r5));
                                     c->r2 = recomp::sext64(static_cast<uint32_t>(it == meets.end() ? -1 : it->second));
                                 }};
    support::RoutineStub end_line{fn::get_distance_to_end_line_segment,
                                  [this](uint8_t*, recomp_context* c) { recomp::write_result(c, goal_distance); }};
    support::RoutineStub step_at_height{fn::find_ball_step_at_height};
    // Draws are taken from the front of the script, each checked to be below the bound the caller
    // asked for. A draw the script does not have fails the test instead of quietly giving 0.
    support::RoutineStub random_below{fn::get_random_below, [this](uint8_t*, recomp_context* c) {
                                          if (draws.empty()) {
                                              ADD_FAILURE() << "an unscripted draw";
                                              c->r2 = 0;
                                              return;
                                          }
                                          EXPECT_LT(draws.front(), static_cast<uint32_t>(c->r4));
                                          c->r2 = draws.front();
                                          draws.pop_front();
                                      }};
};

TEST_F(BallActionAim, TypeByTurnButtonsAndMeetingTests) {
    struct Case {
        const char* what;
        float d;           // the turn from the ball's direction to the aim
        uint16_t buttons;
        bool trait;        // bit 0x80 of the player's word +0
        float to_goal;
        float contact;
        std::map<uint32_t, int32_t> meets;
        uint8_t expected;
    };
    const float goal_z = 100.0f;
    // The rows sit close to the limits: 5 pi/6 is about 2.618 and 3 pi/4 about 2.356. Type 0 needs
    // a contact time between 3 and 100 with both ends excluded. Where types 2 and 16 could both
    // meet the ball, the turn decides, not the earlier step: at 2.36 type 2 wins with step 9
    // against 2.
    const Case cases[] = {
        {"from behind, contact in 50", 2.62f, 0, false, 1000, 50.0f, {}, 0},
        {"from behind, contact in 3.0", 2.62f, 0, false, 1000, 3.0f, {{2, 4}}, 2},
        {"from behind, contact in 100.0", 2.62f, 0, false, 1000, 100.0f, {}, 5},
        {"just short of 5 pi/6", 2.617f, 0, false, 1000, 50.0f, {{2, 4}}, 2},
        {"chip: button 0x8, trait, within 300", 1.0f, 0x8, true, 299.0f, 50.0f, {{1, 3}}, 1},
        {"chip refused at 300", 1.0f, 0x8, true, 300.0f, 50.0f, {{1, 3}}, 5},
        {"chip without the trait", 1.0f, 0x8, false, 10.0f, 50.0f, {{1, 3}}, 5},
        {"chip without a meeting", 1.0f, 0x8, true, 10.0f, 50.0f, {{16, 2}}, 16},
        {"button 0x4 below the limit", 0.99f, 0x4, false, 1000, 50.0f, {{3, 1}}, 3},
        {"button 0x4 at the limit", 1.0f, 0x4, false, 1000, 50.0f, {{3, 1}}, 4},
        {"beyond 3 pi/4", 2.36f, 0, false, 1000, 50.0f, {{2, 9}, {16, 2}}, 2},
        {"at 3 pi/4", 2.35f, 0, false, 1000, 50.0f, {{2, 9}, {16, 2}}, 16},
        {"no meeting, button 0x4", 2.0f, 0x4, false, 1000, 50.0f, {}, 4},
        {"no meeting", 2.0f, 0, false, 1000, 50.0f, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ball_at(0.5f);
        // The ball lies at 0.5, so the turn is exactly d; the largest aim, 3.12, is still under pi
        // and no wrapping comes in.
        aim = 0.5f + c.d;
        contact = c.contact;
        meets = c.meets;
        f.button_events() = c.buttons;
        put_u32(match.member(side, slot), c.trait ? 0x80 : 0);
        match.side(1).reference_z() = static_cast<int16_t>(goal_z);
        // The distance to goal is made by placing the figure: 299 puts it at z = -199, with the
        // other side's reference at 100.
        match.place(side, slot, 0.0f, goal_z - c.to_goal);
        // A non-zero start is needed to see that the aim clears the recorded kicker.
        put_u32(us::match::ram::recorded_kicker.addr, us::ram::match_figures.addr);
        f.flags_c4() = 0;
        put_u8(f.addr() + 0x130, 99);
        run(fn::aim_for_ball_action, f.addr());
        EXPECT_EQ(type(), c.expected);
        // Only these three bits are compared, because the weak-side bit 0x2000000 varies with the
        // type chosen.
        EXPECT_EQ(f.flags_c4() & 0xC000001, 0xC000001u);
        EXPECT_EQ(u32(us::match::ram::recorded_kicker.addr), 0u);
    }
}

TEST_F(BallActionAim, SetterAnglesAndTheWeakSideBit) {
    struct Case {
        recomp::fn_addr setter;
        uint8_t foot;
        float expected_angle;
        bool weak_bit;
    };
    const float a = 1.0f;
    ball_at(2.0f);
    // For types 0 to 5 the bit is set when the byte at +0x2A is below 50, so 49 and 50 straddle
    // the limit. That byte also picks the side for type 1: plus a quarter turn at 49, minus at 50.
    const Case cases[] = {
        {fn::set_ball_action_type_0, 49, a + pi_f, true},       {fn::set_ball_action_type_0, 50, a + pi_f, false},
        {fn::set_ball_action_type_1, 49, a + 1.5707964f, true}, {fn::set_ball_action_type_1, 50, a - 1.5707964f, false},
        {fn::set_ball_action_type_2, 10, a, true},              {fn::set_ball_action_type_3, 90, a, false},
        {fn::set_ball_action_type_4_or_5, 10, a, true},
        // Type 16 takes the ball's direction; the bit when the turn from it to the aim is negative.
        {fn::set_ball_action_type_16, 90, 2.0f, true},
    };
    for (const Case& c : cases) {
        put_u8(match.member(side, slot) + 0x2A, c.foot);
        f.flags_c4() = 0;
        run(c.setter, f.addr(), a);
        EXPECT_FLOAT_EQ(action_angle(), c.expected_angle);
        EXPECT_EQ(f.flags_c4(), 0x4000000u | (c.weak_bit ? 0x2000000u : 0));
        // Set or left, never cleared.
        f.flags_c4() = 0x2000000;
        run(c.setter, f.addr(), a);
        EXPECT_EQ(f.flags_c4() & 0x2000000, 0x2000000u);
    }
    // With the ball at 0.5 the turn to the aim is +0.5, which leaves the bit clear for type 16.
    ball_at(0.5f);
    f.flags_c4() = 0;
    run(fn::set_ball_action_type_16, f.addr(), a);
    EXPECT_EQ(f.flags_c4(), 0x4000000u);
    EXPECT_EQ(type(), 16);
    f.button_events() = 0x4;
    run(fn::set_ball_action_type_4_or_5, f.addr(), a);
    EXPECT_EQ(type(), 4);
}

TEST_F(BallActionAim, OnlyTheNamedFigureGetsAType) {
    // Naming slot 3 makes the fixture's figure an unnamed one: the team-mate search still runs,
    // but the type and flags keep the values written below.
    put_u32(us::match::ram::sector_test_figure.addr, MatchState::figure(side, 3));
    f.request_flags() = 0;
    f.direction() = 0.25f;
    put_u8(f.addr() + 0x130, 99);
    f.flags_c4() = 0;
    run(fn::aim_for_ball_action, f.addr());
    EXPECT_EQ(type(), 99);
    EXPECT_EQ(f.flags_c4(), 0u);
    ASSERT_EQ(teammate.call_count(), 1u);
    // A float that follows an integer argument is passed in an integer register, so its bits are
    // converted back before the comparison.
    EXPECT_EQ(recomp::abi::from_bits<float>(teammate.calls()[0].arg(1)), 0.25f);
    // With bit 0x2000 of +0xEA no team-mate is looked for; the aim point then has none.
    f.request_flags() = 0x2000;
    run(fn::aim_for_ball_action, f.addr());
    EXPECT_EQ(teammate.call_count(), 1u);
    EXPECT_EQ(aim_point.calls().back().arg(1), 0u);
}

TEST_F(BallActionAim, KickStyleRoll) {
    struct Case {
        const char* what;
        uint16_t player_bits, step_random, buttons;
        float distance;
        std::deque<uint32_t> draws;
        uint32_t expected;
    };
    // Without button 0x8 a first draw acts as the coin: 49 refuses and 50 goes on. The next draw
    // picks among the candidates. The step's random bits add candidates where they are clear: 0x3F
    // adds none, while 0x0F leaves 0x30 clear and makes 0x40000 available. A distance of exactly
    // 200 still counts.
    const Case cases[] = {
        {"beyond 200 nothing", 0x2C0, 0, 0x8, 200.5f, {}, 0},
        {"no button 0x8, the coin says no", 0x2C0, 0, 0, 100.0f, {49}, 0},
        {"no candidate", 0, 0x3F, 0x8, 100.0f, {}, 0},
        {"one candidate by the step's random bits", 0, 0x0F, 0x8, 100.0f, {0}, 0x40000},
        {"six candidates, the second", 0x2C0, 0x3F, 0x8, 100.0f, {1}, 0x20000},
        {"six candidates by the random bits, the last", 0, 0x00, 0, 200.0f, {50, 5}, 0x40000},
        {"0x40 alone", 0x40, 0x3F, 0x8, 0.0f, {0}, 0x10000},
        {"0x80 alone, the fourth", 0x80, 0x3F, 0x8, 0.0f, {3}, 0x200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_u16(match.member(side, slot) + 0x02, c.player_bits);
        put_u16(us::match::ram::step_random.addr, c.step_random);
        f.button_events() = c.buttons;
        goal_distance = c.distance;
        draws = c.draws;
        f.flags_c8() = 0;
        run(fn::roll_kick_style_flag, f.addr());
        EXPECT_EQ(f.flags_c8(), c.expected);
        // A draw left over would mean that the roll stopped early or skipped the coin.
        EXPECT_TRUE(draws.empty());
    }
    // A bouncing ball: the point where it falls through the figure's height, step 0 when none.
    match.the_ball().flags_a() = 0x1;
    put_f32(us::ram::ball_path_table.addr + 12 * 5 + 0, 7.0f);
    put_f32(us::ram::ball_path_table.addr + 12 * 5 + 8, 8.0f);
    step_at_height.returns(5);
    // At 500 the roll ends before any draw, so no script is needed; only the point passed to the
    // distance routine matters here.
    goal_distance = 500.0f;
    run(fn::roll_kick_style_flag, f.addr());
    auto [g, z, x] = end_line.calls().back().args<uint32_t, float, float>();
    EXPECT_EQ(z, 8.0f);
    EXPECT_EQ(x, 7.0f);
    step_at_height.returns(static_cast<uint32_t>(-1));
    run(fn::roll_kick_style_flag, f.addr());
    std::tie(g, z, x) = end_line.calls().back().args<uint32_t, float, float>();
    EXPECT_EQ(z, f32(0x802DB818));
}

} // namespace
