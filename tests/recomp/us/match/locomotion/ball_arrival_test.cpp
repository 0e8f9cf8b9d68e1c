// The ball-arrival checks against a model of their rules written here (the figure's predicted
// points, the path points, squared distances and the 2 pi / 3 facing rule) on random paths and
// figures, their boundary rows, the touchline and marker tests, and the opponent pressure value.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <tuple>

#include "locomotion_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace locomotion_test;

class BallArrival : public LocomotionTest {
protected:
    BallArrival() {
        // The designated, human-controlled figure of its team, facing +z; the ball comes along +z.
        match.side(side).designated_figure() = figure();
        fig().control_flags() = 0x1;
        fig().body_size() = 17.5f;
        match.the_ball().steps_since_kick() = 8;
        match.the_ball().kick_type() = 1;
        match.place(side, slot, 0.0f, 0.0f);
        put_f64(::us::match::ram::sidestep_angle_low.addr, 0.3);
        put_f64(::us::match::ram::sidestep_angle_high.addr, 2.0);
        put_u16(us::match::ram::pass_team.addr, 0xFFFF); // no pass of the team in possession
    }
    void path_point(uint32_t k, float x, float y, float z) {
        put_f32(us::ram::ball_path_table.addr + 12 * k, x);
        put_f32(0x802DB814 + 12 * k, y);
        put_f32(0x802DB818 + 12 * k, z);
    }
    uint32_t chest(uint32_t k0) { return run(fn::check_chest_trap_reach, figure(), k0); }
    uint32_t foot(uint32_t k0, float lead) { return run(fn::check_foot_trap_reach, figure(), k0, lead); }

    // The model: the figure's point at step k with a lead, and the meeting rule.
    double gap2(uint32_t k, double lead) {
        const double px = fig().pos_x() + k * fig().vel_x() + lead * std::sin(fig().facing());
        const double pz = fig().pos_z() + k * fig().vel_z() + lead * std::cos(fig().facing());
        const double dx = f32(us::ram::ball_path_table.addr + 12 * k) - px;
        const double dz = f32(0x802DB818 + 12 * k) - pz;
        return dx * dx + dz * dz;
    }
    bool facing_ok() { return turn_between(fig().facing(), match.the_ball().direction()) < 2.0943952; }
    // True when the values lie clear of the model's boundaries by a margin the console's sine and
    // single precision cannot cross.
    static bool clear_of(double v, double edge) { return std::fabs(v - edge) > 1e-3 * std::max(1.0, std::fabs(edge)); }

    support::FatalThrowScope fatal_throws;
};

TEST_F(BallArrival, RandomPathsAgainstTheModel) {
    std::mt19937 rng(129);
    std::uniform_real_distribution<float> pos(-40.0f, 40.0f), vel(-2.0f, 2.0f), angle(0.0f, 6.2831855f),
        height(0.0f, 24.0f), near(-8.0f, 8.0f);
    int chest_hits = 0, foot_hits = 0, checked = 0;
    for (int trial = 0; trial < 10000; trial++) {
        match.place(side, slot, pos(rng), pos(rng));
        fig().vel_x() = vel(rng);
        fig().vel_z() = vel(rng);
        fig().facing() = angle(rng);
        fig().body_size() = 15.0f + 5.0f * (rng() % 100) / 100.0f;
        match.the_ball().direction() = angle(rng);
        for (uint32_t k = 0; k < 10; k++) {
            path_point(k, fig().pos_x() + k * fig().vel_x() + near(rng), height(rng),
                       fig().pos_z() + k * fig().vel_z() + near(rng));
        }
        const uint32_t k0 = rng() % 6;
        const float lead = static_cast<float>(rng() % 12);
        const double scale = 17.5 / fig().body_size();
        bool chest_model = false, foot_model = false, clear = clear_of(turn_between(fig().facing(), match.the_ball().direction()), 2.0943952);
        for (uint32_t k = k0; k < k0 + 3; k++) {
            const double y = f32(0x802DB814 + 12 * k);
            const double g2 = gap2(k, 2.0), gf = gap2(k, lead);
            clear = clear && clear_of(y * scale, 16) && clear_of(y * scale, 19) && clear_of(y, 5) && clear_of(y, 10) &&
                    clear_of(g2, 36) && clear_of(gf, 25);
            chest_model = chest_model || (y * scale >= 16 && y * scale <= 19 && g2 < 36 && facing_ok());
            foot_model = foot_model || (y >= 5 && y <= 10 && gf < 25 && facing_ok());
        }
        if (!clear) {
            continue;
        }
        checked++;
        ASSERT_EQ(chest(k0), chest_model ? 1u : 0u) << trial;
        ASSERT_EQ(foot(k0, lead), foot_model ? 1u : 0u) << trial;
        chest_hits += chest_model;
        foot_hits += foot_model;
    }
    // The rows reached both answers often enough to mean something.
    EXPECT_GT(checked, 9000);
    EXPECT_GT(chest_hits, 200);
    EXPECT_GT(foot_hits, 200);
}

TEST_F(BallArrival, HeightBoundariesAndTheFilters) {
    for (uint32_t k = 0; k < 8; k++) {
        path_point(k, 0.0f, 0.0f, 1.0f);
    }
    // Heights 5 and 10 are inside the foot window, just outside are not.
    struct Height {
        float y;
        uint32_t foot, chest;
    };
    fig().body_size() = 35.0f; // the chest scale halves the height: 32 and 38 give 16 and 19
    const Height rows[] = {{5.0f, 1, 0}, {10.0f, 1, 0}, {4.99f, 0, 0}, {10.01f, 0, 0},
                           {32.0f, 0, 1}, {38.0f, 0, 1}, {31.9f, 0, 0}, {38.1f, 0, 0}};
    for (const Height& h : rows) {
        SCOPED_TRACE(h.y);
        path_point(4, 0.0f, h.y, 1.0f);
        EXPECT_EQ(foot(4, 0.0f), h.foot);
        EXPECT_EQ(chest(4), h.chest);
    }
    path_point(4, 0.0f, 7.0f, 1.0f);
    path_point(6, 0.0f, 34.0f, 1.0f);
    ASSERT_EQ(foot(4, 0.0f), 1u);
    ASSERT_EQ(chest(4), 1u);
    // Each filter alone refuses both traps.
    const std::function<void(bool)> filters[] = {
        [&](bool on) { match.the_ball().kick_type() = on ? 12 : 1; },
        [&](bool on) { match.the_ball().kick_type() = on ? 24 : 1; },
        [&](bool on) { fig().control_flags() = on ? 0 : 1; },
        [&](bool on) { match.side(side).designated_figure() = on ? MatchState::figure(side, 6) : figure(); },
        [&](bool on) { match.the_ball().direction() = on ? 2.1f : 0.0f; },
        [&](bool on) {
            // A pass of this team to a team-mate: the ball is not for this figure.
            match.the_ball().possession_team() = on ? 0 : 1;
            put_u16(us::match::ram::pass_team.addr, 0);
            put_u8(us::match::ram::pass_receiver_team.addr, match.side(side).side_index());
            put_u8(us::match::ram::pass_receiver_slot.addr, on ? 6 : slot);
        },
    };
    for (const auto& filter : filters) {
        filter(true);
        EXPECT_EQ(foot(4, 0.0f), 0u);
        EXPECT_EQ(chest(4), 0u);
        filter(false);
    }
    // The receiver of its own team's pass still traps it.
    match.the_ball().possession_team() = 0;
    put_u8(us::match::ram::pass_receiver_slot.addr, slot);
    EXPECT_EQ(foot(4, 0.0f), 1u);
    // The chest wants a ball kicked more than 7 steps ago; the foot a figure on the pitch's middle.
    match.the_ball().steps_since_kick() = 7;
    EXPECT_EQ(chest(4), 0u);
    EXPECT_EQ(foot(4, 0.0f), 1u);
    for (const auto& [x, z, expected] : {std::tuple{300.0f, 450.0f, 1u}, std::tuple{300.5f, 0.0f, 0u}, std::tuple{0.0f, -450.5f, 0u}}) {
        match.place(side, slot, x, z);
        for (uint32_t k = 4; k < 7; k++) {
            path_point(k, x, 7.0f, z + 1.0f);
        }
        EXPECT_EQ(foot(4, 0.0f), expected) << x << " " << z;
    }
    fig().random_bits() = 0x1;
    EXPECT_EQ(foot(4, 0.0f), 0u);
}

TEST_F(BallArrival, OneTouchReceptionFromBehind) {
    match.side(side).designated_receiver() = figure();
    put_u32(us::match::ram::reception_step.addr, 9);
    fig().facing() = 1.0f;
    match.the_ball().direction() = 1.0f;
    fig().ball_bearing() = 1.0f; // the ball lies behind the figure
    const float lead_x = 2.0f * std::sin(1.0f), lead_z = 2.0f * std::cos(1.0f);
    path_point(9, lead_x + 5.9f, 0.0f, lead_z);
    EXPECT_EQ(run(fn::check_pass_reception_reach, figure()), 1u);
    path_point(9, lead_x + 6.0f, 0.0f, lead_z);
    EXPECT_EQ(run(fn::check_pass_reception_reach, figure()), 0u);
    path_point(9, lead_x, 0.0f, lead_z);
    for (const auto& [direction, bearing, expected] :
         {std::tuple{1.17f, 1.0f, 1u}, std::tuple{1.18f, 1.0f, 0u}, std::tuple{1.0f, 0.82f, 0u}, std::tuple{1.0f, 0.83f, 1u}}) {
        match.the_ball().direction() = direction;
        fig().ball_bearing() = bearing;
        EXPECT_EQ(run(fn::check_pass_reception_reach, figure()), expected) << direction << " " << bearing;
    }
    match.side(side).designated_receiver() = 0;
    EXPECT_EQ(run(fn::check_pass_reception_reach, figure()), 0u);
}

TEST_F(BallArrival, SidestepSideAndDistances) {
    fig().facing() = 0.0f;
    // Steps 3..5 only; squared distances strictly between 16 and 144; the angle window (0.3, 2.0).
    struct Case {
        const char* what;
        uint32_t k;
        float dx, dz;
        uint32_t expected;
    };
    const Case cases[] = {
        {"to the right at step 3", 3, 5.0f, 5.0f, 2},
        {"to the left at step 5", 5, -5.0f, 5.0f, 1},
        {"distance 4 is too close", 4, 4.0f, 0.0f, 0},
        {"distance 12 is too far", 4, 12.0f, 0.0f, 0},
        {"just inside 12", 4, 11.9f, 0.0f, 2},
        {"straight ahead", 4, 1.0f, 8.0f, 0},
        {"behind", 4, 1.0f, -8.0f, 0},
        {"step 2 is not looked at", 2, 5.0f, 5.0f, 0},
        {"step 6 is not looked at", 6, 5.0f, 5.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint32_t k = 0; k < 8; k++) {
            path_point(k, 100.0f, 0.0f, 100.0f);
        }
        fig().vel_x() = 0.5f;
        path_point(c.k, 0.5f * c.k + c.dx, 0.0f, c.dz);
        EXPECT_EQ(run(fn::find_sidestep_to_ball, figure()), c.expected);
    }
}

TEST_F(BallArrival, TouchlineHoldAndMarkerClearance) {
    put_u16(match.side(1).distance_list(), 4);
    opponent(4).ball_distance() = 150.0f;
    match.place(side, slot, 300.0f, 0.0f);
    fig().heading() = 0.17f;
    const auto hold = [&](uint32_t c) { return run(fn::check_touchline_hold, figure(), c, 150.0f); };
    EXPECT_EQ(hold(1), 1u);
    EXPECT_EQ(hold(2), 0u);
    fig().heading() = pi_f - 0.17f;
    EXPECT_EQ(hold(1), 1u);
    fig().heading() = 0.18f;
    EXPECT_EQ(hold(1), 0u);
    fig().heading() = 0.0f;
    opponent(4).ball_distance() = 150.5f;
    EXPECT_EQ(hold(1), 0u);
    opponent(4).ball_distance() = 10.0f;
    match.place(side, slot, -299.0f, 0.0f);
    EXPECT_EQ(hold(1), 0u);

    // The marker: the other team's designated figure, 30 or 80 from the target, by the toucher.
    EXPECT_EQ(run(fn::check_marker_clearance, figure()), 1u); // none designated
    match.side(1).designated_figure() = MatchState::figure(1, 7);
    match.place(1, 7, 0.0f, 100.0f);
    fig().target_z() = 80;
    fig().target_x() = 0;
    match.the_ball().last_touch() = MatchState::figure(1, 2);
    struct Case {
        uint16_t stamp;
        uint32_t span_flag;
        uint32_t expected;
    };
    // Distance 20: clear for a stamp of 20 or less modulo the span.
    const Case cases[] = {{20, 0, 1}, {21, 0, 0}, {50, 0, 1}, {51, 0, 0}, {79, 0x400000, 0}, {100, 0x400000, 1}, {101, 0x400000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        match.fig(1, 2).random_bits() = c.stamp;
        put_u32(match.member(side, slot), c.span_flag);
        EXPECT_EQ(run(fn::check_marker_clearance, figure()), c.expected);
    }
}

TEST_F(BallArrival, OpponentPressureValue) {
    const us::team_record other = match.side(1);
    // The opposite of the other team's angle is the direction the figure's team attacks.
    other.reference_ball_angle() = 0.5f;
    const double a = 0.5 + 3.14159265358979;
    for (uint32_t s = 0; s < 14; s++) {
        match.active(1, s, false);
    }
    EXPECT_EQ(run<float>(fn::get_weighted_nearest_opponent_distance, figure()), 10000.0f);
    // The goalkeeper is not looked at.
    match.active(1, 0, true);
    opponent(0).ball_distance() = 1.0f;
    EXPECT_EQ(run<float>(fn::get_weighted_nearest_opponent_distance, figure()), 10000.0f);
    struct Opponent {
        uint32_t slot;
        float distance, bearing;
    };
    const Opponent opponents[] = {{3, 40.0f, static_cast<float>(a - 6.2831853)}, {6, 30.0f, 0.5f}, {10, 24.0f, 2.0f}};
    double expected = 10000;
    for (const Opponent& o : opponents) {
        match.active(1, o.slot, true);
        opponent(o.slot).ball_distance() = o.distance;
        opponent(o.slot).ball_bearing() = o.bearing;
        const double v = (turn_between(a, o.bearing) + pi) * 0.31831 * o.distance;
        expected = std::min(expected, v);
        EXPECT_NEAR(run<float>(fn::get_weighted_nearest_opponent_distance, figure()), expected, 1e-3 * expected) << o.slot;
    }
    // Slots past 10 are not looked at; one at the ball counts 0 whatever its angle.
    match.active(1, 12, true);
    opponent(12).ball_distance() = 0.0f;
    opponent(12).ball_bearing() = 0.5f;
    EXPECT_NEAR(run<float>(fn::get_weighted_nearest_opponent_distance, figure()), expected, 1e-3 * expected);
    match.active(1, 8, true);
    opponent(8).ball_distance() = 0.0f;
    opponent(8).ball_bearing() = 0.5f;
    EXPECT_EQ(run<float>(fn::get_weighted_nearest_opponent_distance, figure()), 0.0f);
}

} // namespace
