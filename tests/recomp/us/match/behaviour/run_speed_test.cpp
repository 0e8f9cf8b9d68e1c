// Run speeds and the rating helpers of the behaviour handler, and the steering past the official.
#include <cmath>

#include <gtest/gtest.h>

#include "behaviour_test.hpp"

namespace behaviour_test {
namespace {

// The tests set distances, ball state and ratings for slot 6 of side 0, run one routine and read
// the speed limit it writes. The rating stub is a member, so it is in place for every test of this
// fixture and expected speeds follow directly from the rating bytes stored in the player record.
class RunSpeed : public BehaviourTest {
protected:
    void SetUp() override {
        me().full_speed() = 2.28f;
        match.phase(0);
    }
    us::match_figure me() const { return fig(0, 6); }
    float speed() const { return me().speed_limit(); }
    void distance(float d) const { me().target_distance() = d; }
    // d is the distance at which slowing begins, v the speed from there outwards and n the speed
    // on arrival.
    void ramp(recomp::fn_addr routine, float d, float v, float n) { run(routine, me().addr(), d, v, n); }

    // The situation rating answers its byte as it is.
    support::RoutineStub rating{fn::limit_modified_rating, [](uint8_t* rdram, recomp_context* ctx) {
                                    const auto [f, v, s] = recomp::read_args<uint32_t, uint8_t, uint16_t>(rdram, ctx);
                                    recomp::write_result(ctx, uint32_t{v});
                                }};
};

// Inside D the speed is N + (V - N) x distance / D, so 25 of 50 gives 1.5. From D outwards it
// stays at V and does not grow further.
TEST_F(RunSpeed, RampFallsLinearlyFromVAtDToNAtTheTarget) {
    for (const auto& [d, expected] : {std::pair{0.0f, 1.0f}, {25.0f, 1.5f}, {50.0f, 2.0f}, {50.5f, 2.0f}, {1000.0f, 2.0f}}) {
        distance(d);
        ramp(fn::ramp_run_speed, 50.0f, 2.0f, 1.0f);
        EXPECT_FLOAT_EQ(speed(), expected) << d;
    }
}

TEST_F(RunSpeed, TacticRampShortensTheDistanceButKeepsItsOwnSpeed) {
    // The ball settled (with the team): team modes 13 and 14 shorten D, never below 16.
    ball().possessor() = fig(0, 2).addr();
    // The distance stays at 10 for all rows, so a shorter D means a higher speed: 10 / 20 gives
    // 1.5, 10 / 16 gives 1.625. Mode 13 takes D to 0.6 of its value, mode 14 to half.
    distance(10.0f);
    const struct {
        uint8_t mode;
        float d, v, n;
        float expected;
    } cases[] = {
        {0, 20.0f, 2.0f, 1.0f, 1.5f},   // D 20: half way
        {14, 20.0f, 2.0f, 1.0f, 1.625f}, // D 10, raised to 16
        {13, 40.0f, 2.0f, 1.0f, 1.4166666f}, // D 24
        {0, 20.0f, 0.5f, 1.0f, 1.0f},   // V below N runs at N
        {0, 20.0f, 4.0f, 1.0f, 2.0f},   // V above 3 is limited to 3
    };
    for (const auto& c : cases) {
        team(0).team_mode() = c.mode;
        ramp(fn::ramp_run_speed_by_tactic, c.d, c.v, c.n);
        EXPECT_NEAR(speed(), c.expected, 1e-5) << int{c.mode} << " " << c.d;
    }
}

TEST_F(RunSpeed, TacticAdjustment) {
    ball().possessor() = fig(0, 2).addr();
    const struct {
        uint8_t mode;
        uint32_t flags;
        float s;
        uint32_t answer;
        float after;
    } cases[] = {{14, 0, 2.9f, 14, 2.28f}, {14, 1, 2.9f, 0, 2.9f}, {13, 0, 1.0f, 13, 1.0f}, {13, 0, 1.6f, 13, 2.4f},
                 {13, 0, 2.5f, 13, 3.0f},  {5, 0, 2.0f, 0, 2.0f}};
    for (const auto& c : cases) {
        team(0).team_mode() = c.mode;
        team(0).flags_ea4() = c.flags;
        me().speed_limit() = c.s;
        EXPECT_EQ(run(fn::adjust_run_speed_for_tactic, me().addr()), c.answer) << int{c.mode} << " " << c.s;
        EXPECT_NEAR(speed(), c.after, 1e-6);
    }
    me().slot() = 0;
    EXPECT_EQ(run(fn::adjust_run_speed_for_tactic, me().addr()), 0u) << "the goalkeeper";
}

// The other team's touch counts as fresh for 10 steps: 9 is unsettled, 10 is settled. A possessor
// of either team settles the ball at once, as does a last touch by the own team.
TEST_F(RunSpeed, BallIsUnsettledOnlyWhileTheOtherTeamsTouchIsFresh) {
    const struct {
        uint32_t possessor, toucher;
        uint16_t frames;
        uint32_t settled;
    } cases[] = {{0, MatchState::figure(1, 3), 9, 0},
                 {0, MatchState::figure(1, 3), 10, 1},
                 {0, MatchState::figure(0, 3), 0, 1},
                 {MatchState::figure(1, 3), MatchState::figure(1, 3), 0, 1}};
    for (const auto& c : cases) {
        ball().possessor() = c.possessor;
        ball().last_touch() = c.toucher;
        ball().steps_since_kick() = c.frames;
        EXPECT_EQ(run(fn::is_ball_settled_for_team, me().addr()), c.settled) << c.frames;
    }
}

// Without either of the bits 0x3000 the threshold is 76. Otherwise it is 255 - chance, and the
// skill flag adds what the chance lacks to the reference of 120: 155 + 20 = 175. A chance of 130
// lacks nothing and gives 125; for 30 the sum of 225 + 90 is capped at 255.
TEST_F(RunSpeed, TeamThresholdAndSettingOffset) {
    put_f64(ram::team_threshold_reference.addr, 120.0);
    const struct {
        uint8_t chance;
        bool skill;
        uint16_t team_bits;
        int32_t threshold;
    } cases[] = {{100, true, 0x1000, 175}, {100, false, 0x2000, 155}, {100, true, 0, 76}, {130, true, 0x3000, 125},
                 {30, true, 0x1000, 255}};
    for (const auto& c : cases) {
        team(0).chance() = c.chance;
        team(0).timing_bits() = c.team_bits;
        us::team_player(rdram, me().player(), "test").match_flags() = c.skill ? 0x1000u : 0u;
        EXPECT_EQ(static_cast<int32_t>(run(fn::get_team_byte_threshold, me().addr())), c.threshold) << int{c.chance};
    }
    team(0).timing_bits() = 0;
    // The second argument is a shift count. The offset is the shifted threshold minus the shifted
    // 76, so it is 0 while the bits are clear and 15 - 4 = 11 at the full 255.
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_team_setting_offset, me().addr(), 4u)), 0);
    team(0).timing_bits() = 0x1000;
    team(0).chance() = 0;
    us::team_player(rdram, me().player(), "test").match_flags() = 0;
    EXPECT_EQ(static_cast<int32_t>(run(fn::get_team_setting_offset, me().addr(), 4u)), (255 >> 4) - (76 >> 4));
}

TEST_F(RunSpeed, WingFactorChangesSidesBeyond92) {
    for (uint32_t side : {0u, 1u}) {
        us::team_player(rdram, fig(side, 6).player(), "test").wing_factor() = 99; // c = 2, d = 0
    }
    const struct {
        uint32_t side;
        float x;
        float factor;
    } cases[] = {{0, -92.5f, 2.0f}, {0, 92.5f, 0.0f}, {0, 92.0f, 2.0f}, {1, -92.5f, 0.0f}, {1, 92.5f, 2.0f}, {1, -92.0f, 2.0f}};
    // Up to 92 on either side the larger of the two factors counts, hence 2 at exactly 92 for both
    // teams. Beyond that each wing has its own factor, and side 1 sees the wings swapped.
    for (const auto& c : cases) {
        ball().pos_x() = c.x;
        EXPECT_NEAR(run<float>(fn::get_wing_rating_factor, fig(c.side, 6).addr()), c.factor, 1e-6) << c.side << " " << c.x;
    }
    // The marker stands in for the ball while ball flag 0x1 is set.
    put_u32(ram::ball_marker.addr, marker_object);
    put_f32(marker_object, 200.0f);
    ball().flags_a() = 1;
    // Ball and marker lie on opposite wings on purpose: reading the ball would give 2, reading the
    // marker gives 0.
    ball().pos_x() = -200.0f;
    EXPECT_NEAR(run<float>(fn::get_wing_rating_factor, me().addr()), 0.0f, 1e-6);
}

// W depends on the rating: 3.0 for 99 and 1.5 for 0. The extra speed grows from nothing at 50 to
// its full size at 100, so rating 99 reaches 5.0 there and rating 0 has half of its 0.5 at 75.
// Past 100 it ends abruptly, and 100.5 is back at 3.0.
TEST_F(RunSpeed, RatingSpeedRisesAboveWBetween50And100) {
    const us::team_player p(rdram, me().player(), "test");
    p.wing_factor() = 0; // factor c = 0, d = 2: the larger counts near the centre
    ball().pos_x() = 0.0f;
    const struct {
        uint8_t rating;
        float d;
        float expected;
    } cases[] = {{99, 100.0f, 5.0f}, {99, 100.5f, 3.0f}, {99, 50.0f, 3.0f}, {0, 75.0f, 1.75f}, {0, 200.0f, 1.5f}};
    for (const auto& c : cases) {
        p.byte(0x2F) = c.rating;
        distance(c.d);
        run(fn::set_run_speed_by_rating, me().addr());
        EXPECT_NEAR(speed(), c.expected, 1e-5) << int{c.rating} << " " << c.d;
    }
}

TEST_F(RunSpeed, MeetingTheBallWhileItStandsRunsAtFullSpeed) {
    put_u32(ram::recorded_kicker.addr, 0x80100000);
    ball().pos_z() = 100.0f;
    set_target(me(), 0, 0);
    distance(30.0f);
    // A standing ball gives no arrival time to divide the distance by, so this case is settled by
    // the full speed.
    ball().speed() = 0.0f;
    run(fn::set_run_speed_to_meet_ball, me().addr());
    EXPECT_FLOAT_EQ(speed(), 2.28f);
    // The ball 100 from the target at 5 a frame: 20 frames for 30 + 8 + (bits & 3).
    ball().speed() = 5.0f;
    // The two low bits are read from the other team's record. They make the distance 30 + 8 + 2 =
    // 40, and 40 over 20 frames is 2.0.
    team(1).timing_bits() = 2;
    run(fn::set_run_speed_to_meet_ball, me().addr());
    EXPECT_FLOAT_EQ(speed(), 2.0f);
    // Now the ball needs 200 frames and 40 / 200 would be 0.2, which is below the least speed.
    ball().speed() = 0.5f;
    run(fn::set_run_speed_to_meet_ball, me().addr());
    EXPECT_FLOAT_EQ(speed(), 1.0f) << "raised to 1";
}

TEST_F(RunSpeed, PursuitBands) {
    // Full speed is set apart from 2.28 so that the two possible results can be told from each
    // other.
    me().full_speed() = 2.0f;
    // The other team's nearest player at 100 from the ball.
    put_f32(team(1).distance_list() + 4, 100.0f);
    const struct {
        float ball_distance;
        float late_x; // step 52 of the path: positive is late for side 0
        float expected;
    } cases[] = {
        {250.0f, 1.0f, 2.28f}, {250.0f, -1.0f, 2.0f}, {190.0f, 1.0f, 2.28f}, {110.0f, 1.0f, 2.0f},
        {100.0f, 1.0f, 2.0f},  {25.0f, -1.0f, 2.28f}, {40.0f, -1.0f, 2.0f},  {0.0f, 1.0f, 2.28f},
    };
    // A late figure runs at 2.28 when clearly farther from the ball than the opponent at 100: 190
    // does so, 110 does not. Very near the ball, at 25 or less in these rows, 2.28 applies whether
    // he is late or not.
    for (const auto& c : cases) {
        me().ball_distance() = c.ball_distance;
        put_f32(ram::ball_path_table.address_of(ram::late_path_step), c.late_x);
        run(fn::set_run_speed_for_ball_pursuit, me().addr());
        EXPECT_FLOAT_EQ(speed(), c.expected) << c.ball_distance << " " << c.late_x;
    }
    // The distance of 0 gave 2.28 in the last row. With a pass record that names this figure at
    // +0x40, the same distance gives his full speed of 2.0 and also sets the arrival radius.
    me().pass_record() = pass_arena;
    put_u32(pass_arena + 0x40, me().addr());
    me().ball_distance() = 0.0f;
    run(fn::set_run_speed_for_ball_pursuit, me().addr());
    EXPECT_FLOAT_EQ(speed(), 2.0f);
    EXPECT_FLOAT_EQ(me().arrival_radius(), 2.0f);
}

TEST_F(RunSpeed, RotationMarksOnlyEverySixteenthFrameAndNeverThePossessor) {
    put_f64(ram::attack_direction_limit.addr, 1.0);
    me().target_angle() = 0.0f;
    put_u8(ram::rotation_mark_choice.addr, 1);
    us::team_player(rdram, me().player(), "test").level_byte() = 0x1F;
    const struct {
        uint16_t frame;
        uint32_t possessor;
        bool marked;
    } cases[] = {{176, 0, true}, {177, 0, false}, {32, 0, false}, {176, MatchState::figure(0, 6), false}};
    // A figure's turn needs a frame that is a multiple of 16 and whose remainder by 11 is his
    // slot. 32 meets the first condition, but 32 % 11 = 10 is not slot 0. As 16 and 11 share no
    // factor, a slot's turn comes round once in 176 frames. Flags and mark are reset in each pass
    // because a successful call changes both.
    for (const auto& c : cases) {
        put_u16(ram::match_frame_counter.addr, c.frame); // 176 = 16 x 11, 176 % 11 = 0
        me().slot() = 0;
        ball().possessor() = c.possessor;
        me().flags_c8() = 0x200;
        me().mark() = 0;
        run(fn::mark_player_in_rotation, me().addr());
        EXPECT_EQ(me().flags_c8() == 0x100, c.marked) << c.frame;
        EXPECT_EQ(me().mark() == 2, c.marked);
    }
}

// The bits are taken modulo the limit times 10000: 12345 % 5000 = 2345, which gives 0.2345. A
// limit of 0.00009 scales to 0.9 and is cut to 0, and the integer division by zero then ends in a
// break.
TEST_F(RunSpeed, CycleFractionBelowOneTenThousandthBreaks) {
    me().random_bits() = 12345;
    EXPECT_NEAR(run<float>(fn::get_player_cycle_fraction, me().addr(), 0.5f), 0.2345f, 1e-6);
    EXPECT_FATAL(run<float>(fn::get_player_cycle_fraction, me().addr(), 0.00009f), 1, "Encountered break at original vram 0x801BFA54");
}

TEST_F(RunSpeed, ReceiverArrivesWithTheBall) {
    me().full_speed() = 2.5f;
    me().pass_record() = pass_arena;
    put_u16(pass_arena + 0x5E, 100);
    put_u16(pass_arena + 0x60, 0);
    ball().pos_z() = 0.0f;
    ball().pos_x() = 0.0f;
    const struct {
        float ball_speed;
        float d;
        float expected;
    } cases[] = {{10.0f, 24.0f, 2.4f}, {10.0f, 10.0f, 2.28f}, {10.0f, 40.0f, 2.5f}};
    // The ball has 100 to go at 10 a frame, so it arrives in 10 frames. A distance of 24 needs
    // 2.4; 10 would need 1.0 and is raised to 2.28; 40 would need 4.0 and is held at the full
    // speed of 2.5.
    for (const auto& c : cases) {
        ball().speed() = c.ball_speed;
        distance(c.d);
        run(fn::set_receiver_run_speed, me().addr());
        EXPECT_FLOAT_EQ(speed(), c.expected) << c.d;
    }
    // Once somebody has the ball there is no arrival to time, and the ramp applies instead:
    // halfway through 40 the speed is 2.3 + 0.1.
    ball().possessor() = fig(1, 2).addr();
    distance(20.0f);
    run(fn::set_receiver_run_speed, me().addr());
    EXPECT_FLOAT_EQ(speed(), 2.4f) << "ramped from 2.3 to full speed over 40";
}

TEST_F(RunSpeed, NearTheBallAndByTeamChance) {
    me().flags_c0() = 0x2000;
    me().ball_distance() = 50.0f;
    me().speed_limit() = 2.5f;
    run(fn::ease_run_speed_when_near, me().addr());
    EXPECT_FLOAT_EQ(speed(), 1.5f);
    // A speed that is already tiny must not be eased to zero or below, so 0.1 is the floor.
    me().speed_limit() = 0.05f;
    run(fn::ease_run_speed_when_near, me().addr());
    EXPECT_FLOAT_EQ(speed(), 0.1f);

    team(0).chance() = 100;
    distance(0.0f);
    // The slowing needs phase 3 and a cycle value above the team's chance: 101 against 100 slows,
    // 100 does not. The speed is restored to 2.0 in each pass, since a slowed pass leaves 0.5
    // behind.
    for (const auto& [phase, cycle, slowed] : {std::tuple{uint8_t{3}, uint16_t{101}, 1u}, {uint8_t{3}, uint16_t{100}, 0u},
                                               {uint8_t{0}, uint16_t{101}, 0u}}) {
        match.phase(phase);
        me().random_bits() = cycle;
        me().speed_limit() = 2.0f;
        EXPECT_EQ(run(fn::slow_down_by_team_chance, me().addr()), slowed);
        EXPECT_FLOAT_EQ(speed(), slowed ? 0.5f : 2.0f);
    }
}

// The stub hands out a fixed address for the official, so the tests can place him by writing x at
// +0 and z at +8.
class OfficialSteering : public BehaviourTest {
protected:
    static constexpr uint32_t official = 0x80702D00;
    support::RoutineStub object{fn::get_match_object_by_index};
};

// A bearing of 0 points along +z and grows towards +x. The turn is pi / 8, directed away from the
// side on which the official stands; dead ahead counts as the -x side, so the bearing grows. At
// exactly a quarter turn he no longer matters.
TEST_F(OfficialSteering, TurnsAwayWhileTheOfficialIsWithinAQuarterTurn) {
    object.returns(official);
    const us::match_figure f = fig(0, 3);
    match.place(0, 3, 0.0f, 0.0f);
    const struct {
        float ox, oz;
        float bearing;
        float after;
    } cases[] = {
        {0.0f, 100.0f, 0.0f, 0.3926991f},             // straight ahead
        {100.0f, 0.0f, 0.0f, 0.0f},                   // exactly a quarter turn aside
        {50.0f, 100.0f, 0.0f, -0.3926991f},           // ahead on the +x side: away towards -x
        {-50.0f, 100.0f, 0.0f, 0.3926991f},           // ahead on the -x side
    };
    for (const auto& c : cases) {
        put_f32(official, c.ox);
        put_f32(official + 8, c.oz);
        f.target_angle() = c.bearing;
        run(fn::steer_bearing_past_official, f.addr());
        EXPECT_NEAR(f.target_angle(), c.after, 1e-6) << c.ox << " " << c.oz;
    }
    // The last lookup must have asked for index 0, the object whose position the steering uses.
    EXPECT_EQ(std::get<0>(object.calls().back().args<uint32_t>()), 0u);
}

} // namespace
} // namespace behaviour_test
