// Deflections and clearances: each clearance's heading, elevation and speed with its draws, the
// launch kept out of the nearer goal mouth, the deflection off a figure, and the box figures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "kick_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace kick_test;

// Indexed by the byte at offset 0x38 of a member record. BoxFigures stores 6 at index 5, and with
// that entry rolls of 2 and 0 out of 10 pass while a roll of 7 fails.
constexpr uint32_t chance_table = ::us::match::ram::box_figure_chances;

// The tuning values are written into emulated memory by the constructor, so the expected numbers
// in the tests follow from the values chosen here. Kicker and ball start from one known state, and
// a test then changes just the inputs its rows vary. Random draws are scripted through draws(),
// and the upper bound asked for with each draw collects in bounds.
class ClearanceTest : public KickTest {
protected:
    // Angles are in radians. Several expectations can be read straight from these numbers: the
    // fixed forward clearance has elevation 0.05 plus a draw of 7 hundredths, 0.12, and the
    // averaged one starts from the reference angle 1.0 plus 0.4.
    ClearanceTest() {
        put_f64(us::match::ram::deflection_base_elevation, 0.2);
        put_f64(us::match::ram::deflection_turn_limit, 1.0);
        put_f64(us::match::ram::flagged_deflection_speed, 0.8);
        put_f64(us::match::ram::clearance_factor_heading_offset, 0.2);
        put_f64(us::match::ram::clearance_factor_lowest_elevation, 0.1);
        put_f64(us::match::ram::clearance_fixed_heading_offset, 0.3);
        put_f64(us::match::ram::clearance_fixed_elevation, 0.05);
        put_f64(us::match::ram::clearance_averaged_heading_offset, 0.4);
        put_u16(frame_counter, 2);
        match.place(side, slot, 0.0f, 100.0f);
        match.give_ball(side, slot);
        // give_ball makes the figure the holder; clearing that field afterwards leaves the ball
        // loose. The order matters, because a later give_ball would set the holder again.
        put_u32(ball + off::holder, 0);
        set_f(ball, off::speed, 3.0f);
        // The rebound row expects this direction mirrored, pi - 1.0, so changing it here means
        // changing that row too.
        set_f(ball, off::dir, 1.0f);
        set_f(ball, 0x4C, 102.0f);
        set_f(ball, 0x44, 0.0f);
        // Facing and heading differ on purpose in value, 0.5 against 0.3, so a routine that reads
        // the wrong one of the two misses its expected angle in the averaged row, which halves 1.4
        // + 0.3.
        kicker().facing() = 0.5f;
        kicker().heading() = 0.3f;
        kicker().speed() = 1.0f;
    }
    // fmod keeps the sign of its first argument, so two full turns are added first. An angle of
    // -0.1 becomes 2 pi - 0.1; inputs must not lie below -4 pi.
    static float wrapped(float a) { return std::fmod(a + 4.0f * pi_f, 2.0f * pi_f); }
};

// The launch itself is replaced by a stub, so what is checked is the argument list handed to it:
// figure, heading, elevation and speed. The bounds are compared as well, which fixes both the
// number and the order of the random draws.
TEST_F(ClearanceTest, ClearanceFamilyHeadingElevationSpeed) {
    support::RoutineStub away{fn::clear_ball_away_from_goal};
    support::RoutineStub box{fn::pick_box_figure_near_ball};
    const uint32_t target = MatchState::figure(1, 4);
    match.fig(1, 4).ball_bearing() = 0.7f;
    match.side(side).reference_ball_angle() = 1.0f;
    put_u32(ball + off::last_toucher, MatchState::figure(1, 5));
    put_u16(MatchState::figure(1, 5) + 0xFC, 3);
    struct row {
        const char* name;
        std::function<void(ClearanceTest&, uint32_t)> call;
        float ball_speed;
        float target_distance;
        std::vector<uint32_t> draws;
        std::vector<uint32_t> bounds;
        float heading;
        float elevation;
        float speed;
    };
    // The speed factor calls pass factor, highest and lowest speed. 3 x 0.5 = 1.5 is raised to 4,
    // 12 x 0.7 = 8.4 is lowered to 7, and with a lowest of 5 above a highest of 4 the lowest wins.
    // Headings move by a hundredth per draw: a draw of 30 lands 0.3 above a draw of 0.
    const row rows[] = {
        {"rebound", [](ClearanceTest& t, uint32_t k) { t.call(fn::deflect_ball_by_rebound, k); }, 3.0f, 0.0f, {20}, {35},
         pi_f - 1.0f, 0.2f, 1.2f},
        {"speed factor, raised to the lowest", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_with_speed_factor, k, 0.5f, 5.2f, 4.0f); },
         3.0f, 0.0f, {30, 5}, {61, 30}, 0.6f, 0.2617994f, 4.0f},
        {"speed factor, lowered to the highest", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_with_speed_factor, k, 0.7f, 7.0f, 5.0f); },
         12.0f, 0.0f, {0, 20}, {61, 30}, 0.3f, 0.2f, 7.0f},
        {"speed factor, lowest above highest", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_with_speed_factor, k, 1.0f, 4.0f, 5.0f); },
         3.0f, 0.0f, {0, 20}, {61, 30}, 0.3f, 0.2f, 5.0f},
        {"forward fixed", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_forward_fixed, k); }, 3.0f, 0.0f, {10, 7}, {15, 15},
         0.9f, 0.12f, 4.0f},
        {"along the heading", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_along_heading, k); }, 3.0f, 0.0f, {0, 0}, {15, 35},
         0.3f + 0.2617994f, 0.0f, 3.0f},
        {"along the heading, at most 5", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_along_heading, k); }, 20.0f, 0.0f, {0, 0},
         {15, 35}, 0.3f + 0.2617994f, 0.0f, 5.0f},
        {"upfield", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_upfield, k); }, 3.0f, 0.0f, {20, 5000}, {45, 10000},
         pi_f + 0.2f, 0.5235988f, 4.0f},
        {"averaged", [](ClearanceTest& t, uint32_t k) { t.call(fn::clear_ball_averaged_direction, k); }, 3.0f, 0.0f, {0}, {35},
         0.5f * (1.4f + 0.3f), 0.0f, 2.0f},
        {"towards a near box figure", [](ClearanceTest& t, uint32_t k) { t.call(fn::deflect_ball_towards_box_figure, k); }, 3.0f, 100.0f,
         {30, 0}, {45, 10000}, 0.7f, 0.3f, 2.5f},
        {"box figure too far", [](ClearanceTest& t, uint32_t k) { t.call(fn::deflect_ball_towards_box_figure, k); }, 3.0f, 150.0f,
         {10, 30, 0}, {45, 45, 10000}, 0.4f, 0.3f, 2.5f},
    };
    box.returns(target);
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        set_f(ball, off::speed, c.ball_speed);
        // This distance decides the last two rows. At 100 the ball goes along the figure's bearing
        // of 0.7; at 150 the figure is passed over and one extra draw from 45 comes first, giving
        // the heading 0.4.
        match.fig(1, 4).ball_distance() = c.target_distance;
        bounds.clear();
        draws(c.draws);
        c.call(*this, kicker_addr());
        EXPECT_EQ(bounds, c.bounds);
        // An assertion that ends the test, since back() on an empty list is undefined.
        ASSERT_FALSE(away.calls().empty());
        const auto [f, heading, elevation, speed] = away.calls().back().args<uint32_t, float, float, float>();
        EXPECT_EQ(f, kicker_addr());
        EXPECT_NEAR(heading, c.heading, 1e-5f);
        EXPECT_NEAR(elevation, c.elevation, 1e-5f);
        EXPECT_NEAR(speed, c.speed, 1e-5f);
    }
    // A low ball whose last toucher's value has no low bits set: slow, and flagged after the launch.
    put_u16(MatchState::figure(1, 5) + 0xFC, 8);
    // Cleared first so that the equality check below proves the flag was set by this call and that
    // no other bit came with it.
    put_u32(ball + off::flags_a, 0);
    draws({0, 5000});
    // The last row left 150 here. Back at 100 the near branch runs, which takes two draws,
    // matching the two scripted above.
    match.fig(1, 4).ball_distance() = 100.0f;
    run(fn::deflect_ball_towards_box_figure, kicker_addr());
    EXPECT_NEAR(std::get<3>(away.calls().back().args<uint32_t, float, float, float>()), 1.0f, 1e-5f);
    EXPECT_EQ(u32(ball + off::flags_a), 0x20000000u);
}

// Runs the real launch. Heading 0 points along +z, and a heading that would cross the goal line
// between the posts at x = -37.5 and 37.5 is turned to the post on its own side; a wider one is
// left alone.
TEST_F(ClearanceTest, KeptOutOfTheNearerGoalMouth) {
    struct row {
        float z;
        float heading;
        uint32_t draw;
        int post; // +1 the post at +x, -1 at -x, 0 none
    };
    // From z = 400 the line is 109 away. Heading 0.1 would cross it at x = 10.9, inside the mouth,
    // so it becomes atan2(37.5, 109), about 0.331. Heading 1.0 would cross near x = 170 and stays.
    // Heading 6.2 lies just below a full turn, so it drifts to -x and takes the other post.
    for (const row& c : {row{400.0f, 0.1f, 0, 1}, row{400.0f, 6.2f, 3, -1}, row{400.0f, 1.0f, 0, 0}, row{-400.0f, pi_f - 0.1f, 2, 1},
                         row{-400.0f, 2.0f, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.z << " " << c.heading);
        match.place(side, slot, 0.0f, c.z);
        match.give_ball(side, slot);
        draws({c.draw});
        run(fn::clear_ball_away_from_goal, kicker_addr(), c.heading, 0.2f, 4.0f);
        // The draw pulls the aiming point that many units in front of the line at 509: a draw of 3
        // gives 506, or -507 for a draw of 2 at the other end. The unsigned draw is converted to
        // float before the subtraction, so it cannot wrap.
        const float zg = c.z > 0.0f ? 509.0f - c.draw : c.draw - 509.0f;
        const float post = atan2_table(37.5f * c.post, zg - c.z);
        const float expected = c.post == 0 ? c.heading : post;
        // Both sides are wrapped because atan2 gives about -0.340 for the second row while the
        // stored direction may be the same angle one turn on.
        EXPECT_NEAR(wrapped(get_f(ball, off::dir)), wrapped(expected), 1e-5f);
        EXPECT_EQ(u16(ball + off::kick_type), 16);
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_FLOAT_EQ(get_f(ball, off::elevation), 0.2f);
        EXPECT_FLOAT_EQ(get_f(ball, koff::total), 4.0f);
    }
}

// Calls the punch routine with its launch running live and reads the result back from the ball.
// The second argument selects between two ways of deriving heading, elevation and speed.
TEST_F(ClearanceTest, DeflectionOffAFigure) {
    struct row {
        const char* name;
        int32_t flag;
        float incoming;
        float ball_speed;
        uint16_t frame_random;
        std::vector<uint32_t> draws;
        float heading;
        float elevation;
        float speed;
    };
    // In the first row the draws 10 and 5 add 0.10 to the base elevation 0.2 and 0.05 to the
    // direction 0.5. With the low random bit set, the turn limit of 1.0 is added too, giving 1.55.
    // In the flagged rows 5 x 0.8 = 4, while 3 x 0.8 = 2.4 comes out as 3.
    const row rows[] = {
        {"towards the own goal side, quiet frame", 0, 0.5f, 3.0f, 0, {10, 5}, 0.55f, 0.3f, 3.0f},
        {"turned away by the limit", 0, 0.5f, 10.0f, 1, {10, 5}, 1.55f, 0.3f, 4.0f},
        {"flagged, the other way", 1, 4.0f, 3.0f, 1, {10, 20}, 4.2f, 0.1f + 0.5235988f, 3.0f},
        {"flagged, fast", 1, 4.0f, 5.0f, 0, {10, 20}, 4.2f, 0.1f + 0.5235988f, 4.0f},
    };
    for (const row& c : rows) {
        SCOPED_TRACE(c.name);
        match.give_ball(side, slot);
        set_f(ball, off::dir, c.incoming);
        set_f(ball, off::speed, c.ball_speed);
        put_u16(us::match::ram::step_random.addr, c.frame_random);
        // Zeroed so that the 5 found after the call must have been written by it.
        put_u16(ball + 0xB6, 0);
        draws(c.draws);
        run(fn::punch_ball_clear, kicker_addr(), c.flag);
        // An empty script proves that both scripted draws were taken.
        EXPECT_TRUE(script.empty());
        EXPECT_NEAR(get_f(ball, off::dir), c.heading, 1e-5f);
        EXPECT_NEAR(get_f(ball, off::elevation), c.elevation, 1e-5f);
        EXPECT_NEAR(get_f(ball, koff::total), c.speed, 1e-5f);
        EXPECT_GE(get_f(ball, koff::total), 3.0f);
        EXPECT_EQ(u16(ball + off::state), 2);
        EXPECT_EQ(u16(ball + 0xB6), 5);
    }
}

TEST_F(ClearanceTest, BoxFigures) {
    // The team's pick: the nearest of the figures with the trait that pass their chance roll.
    put_u8(chance_table + 5, 6);
    for (uint32_t i = 0; i < 11; i++) {
        put_u32(MatchState::member(1, i) + 4, 0);
    }
    // Member 0 gets the trait as well, yet just three draws are expected below, which shows that
    // the first figure is left out even when it qualifies.
    for (uint32_t i : {0u, 2u, 3u, 4u}) {
        put_u32(MatchState::member(1, i) + 4, 0x8000000);
        put_u8(MatchState::member(1, i) + 0x38, 5);
    }
    match.fig(1, 3).ball_distance() = 50.0f;
    match.fig(1, 4).ball_distance() = 40.0f;
    match.fig(1, 2).ball_distance() = 10.0f;
    // Figure 2 is nearest at 10 but fails with 7. Figures 3 and 4 pass with 2 and 0, and 4 wins at
    // 40 against 50.
    draws({7, 2, 0});
    EXPECT_EQ(run(fn::pick_team_box_figure, MatchState::figure(1, 0)), MatchState::figure(1, 4));
    EXPECT_EQ(bounds, (std::vector<uint32_t>{10, 10, 10})) << "one draw per figure with the trait, the first figure aside";
    // Index 20 lies outside the chance table and must end in the fatal exit. Figure 2 takes the
    // single scripted draw before figure 3 is reached.
    put_u8(MatchState::member(1, 3) + 0x38, 20);
    support::FatalThrowScope fatal;
    draws({7});
    EXPECT_FATAL(run(fn::pick_team_box_figure, MatchState::figure(1, 0)), 1, "pick_team_box_figure");

    support::RoutineStub team_pick{fn::pick_team_box_figure};
    // The first argument arrives in r4 and the result goes back in r2. The answer names the team
    // that was asked about, so the caller's choice of team shows in its return value.
    team_pick.does([](uint8_t*, recomp_context* ctx) {
        ctx->r2 = static_cast<uint32_t>(ctx->r4) == MatchState::figure(0, 0) ? MatchState::figure(0, 6) : MatchState::figure(1, 6);
    });
    struct row {
        float x;
        float z;
        std::vector<uint32_t> draws;
        uint32_t expected;
    };
    // The area is tested on its edges: x of 200 or -200 and z of 400 or -344 count as inside,
    // while 200.01 and 343.9 do not. Outside it the answer is 0 and no draw is scripted.
    for (const row& c : {row{200.0f, 400.0f, {1}, MatchState::figure(0, 6)}, row{-200.0f, -344.0f, {0}, MatchState::figure(1, 6)},
                         row{200.01f, 400.0f, {}, 0u}, row{0.0f, 343.9f, {}, 0u}}) {
        set_f(ball, off::x, c.x);
        set_f(ball, off::z, c.z);
        draws(c.draws);
        EXPECT_EQ(run(fn::pick_box_figure_near_ball), c.expected) << c.x << ", " << c.z;
        EXPECT_TRUE(script.empty());
    }
}

} // namespace
