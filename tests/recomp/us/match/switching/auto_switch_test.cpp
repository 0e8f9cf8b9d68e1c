// Automatic switching: the frame parity of the sides, the gates of the entry, the hold times of
// the throw-in, visible-candidate and open-play rules, the facing-list leader's angle limit and
// the weighted distances.
#include <bit>
#include <cmath>

#include "switching_test.hpp"

namespace switching_test {
namespace {

constexpr double angle_limit = 1.2;

class AutoSwitch : public SwitchingTest {
protected:
    AutoSwitch() {
        log.add_with_args(fn::find_switch_candidate, "candidate", 1, 0, [this](recomp_context* c) {
            // The limits come after the figure word, so in a1 and a2.
            const float limit = std::bit_cast<float>(static_cast<uint32_t>(c->r5));
            limits.push_back(limit);
            c->r2 = limit < 5.0f ? candidate : far_candidate;
        });
        put_f64(ram::leader_angle_limit.addr, angle_limit);
        bind(0, 5, 0);
        facing(0, {});
    }
    void open_play_step() { run(fn::switch_in_open_play, MatchState::control(0), addr(0, 5)); }
    support::CallLog log;
    std::vector<float> limits;
    uint32_t candidate = 0;
    uint32_t far_candidate = 0;
};

TEST_F(AutoSwitch, SidesTakeAlternateFramesAndTheEntryGates) {
    support::CallLog rules;
    rules.add(fn::switch_for_throw_in, "throw_in");
    rules.add(fn::switch_to_visible_candidate, "visible");
    rules.add(fn::switch_in_open_play, "open_play");
    auto entry = [&](uint16_t frame) {
        ram::match_frame_counter(rdram) = frame;
        run(fn::auto_switch_control, MatchState::control(0), addr(0, 5));
        return rules.take();
    };
    using v = std::vector<std::string>;
    team(0).possession() = 0;
    // The side that did not touch the ball last on odd frames, the other on even ones.
    touched_last(1, 3);
    EXPECT_EQ(entry(7), v{"open_play"});
    EXPECT_EQ(entry(8), v{});
    touched_last(0, 3);
    EXPECT_EQ(entry(7), v{});
    EXPECT_EQ(entry(8), v{"open_play"});
    EXPECT_EQ(rec(0).steps_since_switch(), 4) << "counted on every call";
    // The switch setting +0xE88 picks the rule for a free ball and turns the open-play rule off
    // for a ball in play.
    team(0).possession() = 1;
    EXPECT_EQ(entry(8), v{"visible"});
    ball().possessor() = addr(1, 2);
    EXPECT_EQ(entry(8), v{});
    team(0).possession() = 0;
    EXPECT_EQ(entry(8), v{"open_play"});
    ball().possessor() = 0;
    // The gates: the countdown, the figure words, the blocking flag, the landing marker and the
    // phase; a goalkeeper humans may steer is never switched away from.
    ram::control_switch_delay(rdram) = 1;
    EXPECT_EQ(entry(8), v{});
    ram::control_switch_delay(rdram) = 0;
    ram::marked_runner(rdram) = addr(0, 5);
    EXPECT_EQ(entry(8), v{});
    ram::marked_runner(rdram) = 0;
    fig(0, 5).flags_f2() = 0x2000;
    EXPECT_EQ(entry(8), v{});
    fig(0, 5).flags_f2() = 0;
    ball().flags_a() = 1;
    EXPECT_EQ(entry(8), v{});
    ball().flags_a() = 0;
    match.phase(2);
    EXPECT_EQ(entry(8), v{"throw_in"});
    ram::sector_test_figure(rdram) = addr(0, 5);
    EXPECT_EQ(entry(8), v{});
    ram::sector_test_figure(rdram) = 0;
    match.phase(4);
    EXPECT_EQ(entry(8), v{});
    match.phase(0);
    bind(0, 0, 0);
    team(0).keeper_control() = 1;
    ram::match_frame_counter(rdram) = 8;
    run(fn::auto_switch_control, MatchState::control(0), addr(0, 0));
    EXPECT_EQ(rules.take(), v{});
}

TEST_F(AutoSwitch, ThrowInAndVisibleCandidateHoldTimes) {
    candidate = addr(0, 6);
    fig(0, 5).ball_distance() = 300.0f;
    rec(0).steps_since_switch() = 60;
    run(fn::switch_for_throw_in, MatchState::control(0), addr(0, 5));
    EXPECT_EQ(figure_of(0), addr(0, 5)) << "on screen within 300.0";
    fig(0, 5).ball_distance() = 300.5f;
    rec(0).steps_since_switch() = 59;
    run(fn::switch_for_throw_in, MatchState::control(0), addr(0, 5));
    EXPECT_EQ(figure_of(0), addr(0, 5)) << "59 steps";
    rec(0).steps_since_switch() = 60;
    run(fn::switch_for_throw_in, MatchState::control(0), addr(0, 5));
    EXPECT_EQ(figure_of(0), addr(0, 6));
    EXPECT_EQ(limits, (std::vector<float>{0.9f}));

    bind(0, 5, 0);
    limits.clear();
    rec(0).steps_since_switch() = 29;
    run(fn::switch_to_visible_candidate, MatchState::control(0), addr(0, 5));
    EXPECT_EQ(figure_of(0), addr(0, 5));
    rec(0).steps_since_switch() = 30;
    team(0).designated_figure() = addr(0, 9);
    run(fn::switch_to_visible_candidate, MatchState::control(0), addr(0, 5));
    team(0).designated_figure() = 0;
    ball().kick_type() = 19;
    ball().steps_since_kick() = 59;
    run(fn::switch_to_visible_candidate, MatchState::control(0), addr(0, 5));
    EXPECT_EQ(figure_of(0), addr(0, 5));
    ball().steps_since_kick() = 60;
    candidate = 0;
    far_candidate = addr(0, 7);
    run(fn::switch_to_visible_candidate, MatchState::control(0), addr(0, 5));
    EXPECT_EQ(figure_of(0), addr(0, 5)) << "none on screen and the figure on screen";
    fig(0, 5).flags_c4() = 0x800;
    run(fn::switch_to_visible_candidate, MatchState::control(0), addr(0, 5));
    EXPECT_EQ(figure_of(0), addr(0, 7));
    EXPECT_EQ(limits, (std::vector<float>{0.9f, 0.9f, 10.0f}));
}

TEST_F(AutoSwitch, OpenPlayHoldTimesAndTheNearFigure) {
    candidate = addr(0, 6);
    fig(0, 5).flags_c4() = 0x800; // off screen: the candidate is taken once the gates pass
    struct Case {
        float distance;
        uint16_t steps;
        uint16_t f2;
        uint32_t c4;
        bool switches;
    } cases[] = {
        {30.0f, 14, 0, 0x800, false},     {30.0f, 15, 0, 0x800, true},     {30.0f, 9, 0x1000, 0x800, false},
        {30.0f, 10, 0x1000, 0x800, true}, {19.9f, 99, 0, 0x800, false},    {19.9f, 0, 0, 0x8800, true},
        {14.9f, 0, 0, 0x8800, false},
    };
    for (const Case& c : cases) {
        bind(0, 5, 0);
        fig(0, 5).ball_distance() = c.distance;
        fig(0, 5).flags_f2() = c.f2;
        fig(0, 5).flags_c4() = c.c4;
        rec(0).steps_since_switch() = c.steps;
        open_play_step();
        EXPECT_EQ(figure_of(0), c.switches ? addr(0, 6) : addr(0, 5)) << c.distance << " " << c.steps << " " << c.f2;
    }
}

TEST_F(AutoSwitch, TheFacingListLeaderKeepsControlWithinTheAngleLimit) {
    // Team 0's angle 0: the opposite angle is pi; the leader's bearing a from it.
    team(0).reference_ball_angle() = 0.0f;
    facing(0, {5, 6});
    candidate = addr(0, 6);
    struct Case {
        float distance;
        float bearing_off;
        float candidate_distance;
        bool switches;
    } cases[] = {
        // L = pi/4 beyond 60.0: K = 1.2 - 0.785 = 0.4146.
        {100.0f, 0.41f, 61.0f, false},
        {100.0f, 0.42f, 99.0f, true},
        {100.0f, 0.1f, 60.0f, true}, // 40.0 nearer
        // L = d x pi/240 within 60.0: at 40.0 K = 1.2 - 0.5236 = 0.6764.
        {40.0f, 0.67f, 30.0f, false},
        {40.0f, 0.68f, 30.0f, true},
    };
    for (const Case& c : cases) {
        bind(0, 5, 0);
        rec(0).steps_since_switch() = 20;
        fig(0, 5).flags_c4() = 0;
        fig(0, 5).ball_distance() = c.distance;
        fig(0, 5).ball_bearing() = 3.1415927f + c.bearing_off;
        fig(0, 6).ball_distance() = c.candidate_distance;
        open_play_step();
        EXPECT_EQ(figure_of(0), c.switches ? addr(0, 6) : addr(0, 5)) << c.distance << " " << c.bearing_off;
    }
    // Off screen the leader always gives way.
    bind(0, 5, 0);
    rec(0).steps_since_switch() = 20;
    fig(0, 5).flags_c4() = 0x800;
    fig(0, 5).ball_distance() = 100.0f;
    fig(0, 5).ball_bearing() = 3.1415927f;
    fig(0, 6).ball_distance() = 99.0f;
    open_play_step();
    EXPECT_EQ(figure_of(0), addr(0, 6));
}

TEST_F(AutoSwitch, WeightedDistancesAwayFromTheLeader) {
    // The leader is figure 8; the candidate 6 is the leader or nearer than him.
    team(0).reference_ball_angle() = 0.0f;
    facing(0, {8});
    candidate = addr(0, 6);
    fig(0, 8).ball_distance() = 35.0f;
    struct Case {
        float f_distance, f_bearing, t_distance, t_bearing;
        bool switches;
    } cases[] = {
        // Bearing pi: weight 0.5; bearing 0: weight 1.5.
        {49.0f, 3.1415927f, 30.0f, 3.1415927f, false}, // Df = 24.5 < 25
        {60.0f, 3.1415927f, 30.0f, 0.0f, false},       // Dt - Df = 45 - 30 = 15 > -15
        {80.0f, 3.1415927f, 30.0f, 3.1415927f, true},  // 15 - 40 = -25
        {40.0f, 0.0f, 30.0f, 3.1415927f, true},        // 15 - 60 = -45
        {40.0f, 0.0f, 36.0f, 3.1415927f, false},       // the candidate is beyond the leader
    };
    for (const Case& c : cases) {
        bind(0, 5, 0);
        rec(0).steps_since_switch() = 20;
        fig(0, 5).flags_c4() = 0;
        fig(0, 5).ball_distance() = c.f_distance;
        fig(0, 5).ball_bearing() = c.f_bearing;
        fig(0, 6).ball_distance() = c.t_distance;
        fig(0, 6).ball_bearing() = c.t_bearing;
        open_play_step();
        EXPECT_EQ(figure_of(0), c.switches ? addr(0, 6) : addr(0, 5)) << c.f_distance << " " << c.t_distance;
    }
    // The candidate is the leader: its distance is no bar.
    facing(0, {6});
    bind(0, 5, 0);
    rec(0).steps_since_switch() = 20;
    fig(0, 5).ball_distance() = 80.0f;
    fig(0, 5).ball_bearing() = 3.1415927f;
    fig(0, 6).ball_distance() = 79.0f;
    fig(0, 6).ball_bearing() = 3.1415927f;
    open_play_step();
    EXPECT_EQ(figure_of(0), addr(0, 5)) << "79 x 0.5 - 80 x 0.5 > -15";
    fig(0, 6).ball_distance() = 40.0f;
    open_play_step();
    EXPECT_EQ(figure_of(0), addr(0, 6));
}

} // namespace
} // namespace switching_test
