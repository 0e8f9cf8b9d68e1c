// The dribble frame by frame: the ball at the feet (phase 0) and pushed ahead (phase 1), taking it
// again, the loss of the ball, the attack-zone cue, the speed limit, the stops and the turn, the
// common end's kick-origin drift and the look around.
#include <gtest/gtest.h>

#include <cmath>

#include "../handler_frames.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using Log = std::vector<std::string>;
using support::RoutineStub;

constexpr uint32_t remark_flags = us::match::ram::remark_flags.addr;
constexpr uint32_t occasions = ::us::match::ram::attack_zone_occasions.addr;
constexpr uint32_t first_time_turn = ::us::match::ram::dribble_first_time_turn.addr;

class Dribble : public us_test::HandlerFrames {
protected:
    Dribble() {
        match.human(0, 6, 1);
        match.give_ball(0, 6);
        match.place(0, 6, 0.0f, 0.0f);
        f.facing() = 0.0f;
        f.heading() = 0.0f;
        f.target_angle() = 0.0f;
        f.control_flags() = 0x1;
        f.speed() = 1.5f;
        f.ball_distance() = 3.0f;
        f.action_id() = 6;
        us::control_record(rdram, f.control(), "test").flags() = 0;
        put_f64(first_time_turn, 1.0);
        const us::match_ball b = match.the_ball();
        b.kick_origin_z() = 100.0f;
        b.kick_origin_x() = 100.0f;
        b.pos_x() = 0.0f;
        b.pos_z() = 3.0f;
    }
    us::team_player player() const { return {rdram, f.player(), "test"}; }
    us::team_record opponents() const { return match.side(1); }

    RoutineStub cues[4] = {RoutineStub{fn::check_carrier_closely_marked}, RoutineStub{fn::check_carrier_out_wide},
                           RoutineStub{fn::check_carrier_near_goal}, RoutineStub{fn::start_featured_possession_watch}};
    RoutineStub look{fn::tick_look_around_timer};
    RoutineStub contact{fn::react_to_body_contact};
    RoutineStub selector{fn::select_locomotion_animation};
    RoutineStub touchline{fn::start_touchline_stop_animation};
    RoutineStub first_touch{fn::choose_first_touch_action};
    RoutineStub first_time{fn::start_first_time_touch};
    RoutineStub stick{fn::update_running_speed_by_stick};
    RoutineStub speed{fn::update_running_speed};
    RoutineStub move{fn::apply_horizontal_velocity};
    RoutineStub stride{us::match::fn::place_ball_in_dribble_stride};
    RoutineStub feet{us::match::s1::fn::keep_ball_at_feet};
    RoutineStub launch{fn::launch_ball_low_type_14};
    RoutineStub sharp{fn::try_start_sharp_turn_with_ball};
    RoutineStub buttons{fn::run_dribble_button_moves};
    RoutineStub passes{fn::intersect_ball_line_with_circle};
    RoutineStub give{fn::give_ball_to_player};
    RoutineStub regained{fn::act_on_regained_ball};
    RoutineStub requests{fn::handle_player_request_flags};
    RoutineStub offset{fn::measure_ball_offset_ahead_of_figure};
    RoutineStub locomotion{fn::start_locomotion_animation};
    uint32_t controlled = 1;
    RoutineStub control_state{fn::check_player_control_state,
                              [this](uint8_t*, recomp_context* ctx) { ctx->r2 = controlled; }};
};

TEST_F(Dribble, PushedAheadAndTakenAgain) {
    // Phase 0 with the sprint: the ball is pushed along the target bearing, phase 1 follows.
    match.script_draws({1});
    f.control_flags() = 0x81;
    f.target_angle() = 0.25f;
    f.action_step() = 0;
    frame(fn::run_dribble_handler);
    EXPECT_EQ(launch.call_count(), 1u);
    EXPECT_EQ((launch.calls()[0].args<uint32_t, float>()), std::make_tuple(f.addr(), 0.25f));
    EXPECT_EQ(f.action_step(), 1u);
    EXPECT_NE(f.flags_c4() & 0x1, 0u);
    take();
    // Phase 1: the ball passing within 7 is taken, unless +0xF0 or the ball flag 0x10000 blocks.
    struct Case {
        uint16_t countdown;
        uint32_t ball_flags;
        uint32_t passes;
        size_t taken;
    } const cases[] = {{0, 0, 1, 1}, {3, 0, 1, 0}, {0, 0x10000, 1, 0}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        const size_t before = give.call_count();
        f.action_step() = 1;
        f.touch_countdown() = c.countdown;
        match.the_ball().flags_a() = c.ball_flags;
        match.the_ball().possessor() = f.addr();
        passes.returns(c.passes);
        frame(fn::run_dribble_handler);
        EXPECT_EQ(give.call_count() - before, c.taken) << c.countdown << " " << c.ball_flags;
        EXPECT_EQ(take(), Log{});
    }
    EXPECT_EQ(regained.call_count(), 1u);
    EXPECT_EQ((passes.calls()[0].args<float, float, float>()), std::make_tuple(0.0f, 0.0f, 7.0f));
    // In the second press the ball taken back answers the request 0x2000.
    us::control_record(rdram, f.control(), "test").flags() = 0x10000000;
    f.touch_countdown() = 0;
    match.the_ball().flags_a() = 0;
    passes.returns(1);
    frame(fn::run_dribble_handler);
    ASSERT_EQ(requests.call_count(), 1u);
    EXPECT_EQ(us_test::a1(requests.calls()[0]), 0x2000u);
    EXPECT_NE(f.control_flags() & 0x4, 0u);
    EXPECT_EQ(regained.call_count(), 1u);
    // Not the possessor any more: the run without the ball, and the frame goes on to its end.
    match.the_ball().possessor() = 0;
    const size_t contacts = contact.call_count();
    frame(fn::run_dribble_handler);
    EXPECT_EQ(take(), Log{"action 4"});
    EXPECT_EQ(contact.call_count(), contacts + 1);
}

// A set piece's taker who called a team-mate in and ran after the ball on the stick still
// dribbles (phase 1) when the team-mate, on the spot 144 away, is given the ball: his ball is
// lost, so he runs on without it (action 4), and the team-mate keeps the possession his kick needs.
TEST_F(Dribble, ARunAfterABallATeamMateNowPossessesLeavesItHis) {
    const us::match_figure mate = match.fig(0, 7);
    f.action_step() = 1;
    f.facing() = 0.0f;
    f.ball_distance() = 144.0f;
    match.the_ball().pos_x() = 0.0f;
    match.the_ball().pos_z() = -144.0f;
    match.the_ball().holder() = 0;
    match.the_ball().possessor() = mate.addr();
    frame(fn::run_dribble_handler);
    EXPECT_EQ(take(), Log{"action 4"});
    EXPECT_EQ(match.the_ball().possessor(), mate.addr());
    EXPECT_EQ(give.call_count(), 0u);
}

TEST_F(Dribble, StopsTurnsAndSpeedLimit) {
    struct Case {
        uint16_t e6;
        float speed, turn;
        Log log;
    } const cases[] = {
        {0x9, 2.0f, 0.0f, {"action 47"}},
        {0x9, 1.99f, 0.0f, {"action 5"}},
        {0x1, 1.5f, 2.0943952f, {}}, // exactly 2pi/3: no turn
        {0x1, 1.5f, 2.0944f, {"action 17"}},
    };
    for (const Case& c : cases) {
        take();
        f.action_step() = 0;
        f.control_flags() = c.e6;
        f.speed() = c.speed;
        selector.does([&c](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, c.turn); });
        frame(fn::run_dribble_handler);
        EXPECT_EQ(take(), c.log) << c.speed << " " << c.turn;
    }
    EXPECT_EQ(offset.call_count(), 1u);
    // The dribble speed limit of a controlled player.
    selector.returns(0);
    struct Limit {
        int32_t stamina;
        uint8_t level;
        uint32_t word;
        float limit;
    } const limits[] = {
        {16000000, 0, 0, 2.0f},
        {16000000, 0, 0x1 | (7u << 23), 2.28f},
        {15999999, 0, 0x1 | (7u << 23), 1.5f},
        {16000000, 0x20, 0x1 | (7u << 23), 1.5f},
    };
    for (const Limit& c : limits) {
        player().stamina() = c.stamina;
        player().level_byte() = c.level;
        put_u32(f.player(), c.word);
        f.action_step() = 0;
        f.control_flags() = 0x1;
        frame(fn::run_dribble_handler);
        const auto [who, upper, lower] = stick.calls().back().args<uint32_t, float, float>();
        EXPECT_FLOAT_EQ(upper, c.limit);
        EXPECT_EQ(lower, 1.0f);
    }
    // A computer dribbler: the run speed is cut to the limit unless sprinting, at least 1.0.
    controlled = 0;
    f.speed_limit() = 2.5f;
    f.speed() = 0.5f;
    f.action_step() = 0;
    frame(fn::run_dribble_handler);
    EXPECT_FLOAT_EQ(f.speed_limit(), 1.5f);
    EXPECT_EQ(f.speed(), 1.0f);
}

TEST_F(Dribble, OtherPhasesRunOnlyTheCommonEnd) {
    const us::match_ball b = match.the_ball();
    b.direction() = 0.0f;
    b.kick_origin_z() = 3.0f;
    b.kick_origin_x() = 0.0f;
    f.action_step() = 2;
    frame(fn::run_dribble_handler);
    EXPECT_EQ(contact.call_count(), 1u);
    EXPECT_EQ(selector.call_count() + launch.call_count() + first_touch.call_count(), 0u);
    // Within 6 of the kick origin it drifts 0.5 along the ball's direction; at 6 it stays.
    EXPECT_FLOAT_EQ(b.kick_origin_z(), 3.5f);
    b.kick_origin_z() = 6.0f;
    frame(fn::run_dribble_handler);
    EXPECT_EQ(b.kick_origin_z(), 6.0f);
}

TEST_F(Dribble, AttackZoneCue) {
    RoutineStub cue{fn::submit_cue_id_spaced};
    opponents().reference_ball_distance() = 150.0f;
    opponents().flags_ea4() = 0x1;
    match.the_ball().pos_x() = 10.0f;
    put_u8(occasions, 0);
    std::vector<int> offered;
    f.action_step() = 2;
    for (int occasion = 1; occasion <= 40; occasion++) {
        put_u16(remark_flags, 0);
        const size_t before = cue.call_count();
        frame(fn::run_dribble_handler);
        if (cue.call_count() > before) {
            offered.push_back(occasion);
        }
        EXPECT_NE(u16(remark_flags) & 0x4000, 0u);
    }
    EXPECT_EQ(offered, (std::vector<int>{1, 17, 33}));
    EXPECT_EQ((cue.calls()[0].args<uint32_t, uint32_t, uint32_t>()), std::make_tuple(932u, 450u, 60u));
    // Once raised, neither the cue nor the count moves.
    const uint8_t count = u8(occasions);
    frame(fn::run_dribble_handler);
    EXPECT_EQ(u8(occasions), count);
}

TEST_F(Dribble, BallLoss) {
    struct Case {
        float ball_x, ball_z, ball_distance, facing;
        uint32_t with_angle;
        uint16_t f2;
        uint32_t lost;
    } const cases[] = {
        {0.0f, 20.0f, 40.0f, 0.0f, 1, 0, 0},        // exactly 40: kept
        {0.0f, 20.0f, 40.1f, 0.0f, 1, 0, 1},
        {0.0f, 11.0f, 11.0f, 1.6f, 1, 0, 1},        // beyond 10 and more than pi/2 off
        {0.0f, 11.0f, 11.0f, 1.5f, 1, 0, 0},
        {0.0f, 9.9f, 11.0f, 3.0f, 1, 0, 0},         // within 10
        {0.0f, 11.0f, 11.0f, 1.6f, 0, 0, 0},        // without the angle test
        {0.0f, 11.0f, 11.0f, 1.6f, 1, 0x8000, 0},   // nor while steering along the path
    };
    // Each case with the dribbler the ball's possessor, and with a team-mate possessing it (the
    // set-piece taker who called him in, given the ball on the spot while the dribbler still runs
    // after it): a loss ends only the dribbler's own possession.
    const uint32_t mate = match.fig(0, 7).addr();
    for (const uint32_t possessor : {f.addr(), mate}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(possessor == mate ? "a team-mate possesses the ball" : "the dribbler possesses the ball");
            match.the_ball().pos_x() = c.ball_x;
            match.the_ball().pos_z() = c.ball_z;
            match.the_ball().possessor() = possessor;
            f.ball_distance() = c.ball_distance;
            f.facing() = c.facing;
            f.flags_f2() = c.f2;
            f.flags_c4() = 0x1;
            EXPECT_EQ(run(fn::check_dribble_ball_lost, f.addr(), c.with_angle), c.lost) << c.ball_z << " " << c.facing;
            EXPECT_EQ(match.the_ball().possessor(), c.lost && possessor == f.addr() ? 0u : possessor);
            EXPECT_EQ(f.flags_c4(), c.lost ? 0u : 1u);
        }
    }
}

class DribbleHelpers : public us_test::HandlerFrames {
protected:
    us::team_player player() const { return {rdram, f.player(), "test"}; }
};

TEST_F(DribbleHelpers, LookAroundEverySixtyFrames) {
    RoutineStub start{fn::start_look_around};
    RoutineStub sweep{fn::step_look_around_sweep};
    player().byte(0x29) = 90;
    match.the_ball().pos_x() = 0.0f;
    match.the_ball().pos_z() = 0.0f;
    f.action_half(0) = 0;
    for (int i = 0; i < 121; i++) {
        run(fn::tick_look_around_timer, f.addr());
    }
    EXPECT_EQ(start.call_count(), 3u); // at 0, 60 and 120
    EXPECT_EQ(f.action_half(0), 121);
    // A look running sweeps on; the count goes on too.
    f.look_state() = 1;
    run(fn::tick_look_around_timer, f.addr());
    EXPECT_EQ(sweep.call_count(), 1u);
    EXPECT_EQ(f.action_half(0), 122);
    f.look_state() = 0;
    // Rated 89, the ball 300 down the pitch or 200 across, base animation 267 or a dead ball: none.
    struct Case {
        uint8_t rating;
        float z, x;
        uint32_t base;
        uint8_t phase;
    } const blocked[] = {{89, 0, 0, 0, 0}, {90, 300, 0, 0, 0}, {90, 0, -200, 0, 0}, {90, 0, 0, 267, 0}, {90, 0, 0, 0, 3}};
    for (const Case& c : blocked) {
        player().byte(0x29) = c.rating;
        match.the_ball().pos_z() = c.z;
        match.the_ball().pos_x() = c.x;
        model().base_animation() = c.base;
        match.phase(c.phase);
        f.action_half(0) = 60;
        run(fn::tick_look_around_timer, f.addr());
        EXPECT_EQ(start.call_count(), 3u) << int{c.rating} << " " << c.z << " " << c.x;
    }
}

TEST_F(DribbleHelpers, TouchlineStop) {
    RoutineStub hold{fn::check_touchline_hold};
    RoutineStub locomotion{fn::start_locomotion_animation};
    struct Case {
        float x, target;
        uint32_t holds;
        uint16_t animation;
        bool started, mirrored;
    } const cases[] = {
        {300.0f, 0.5f, 1, 0, true, true},    // x positive, cos positive
        {300.0f, 2.5f, 1, 0, true, false},
        {-300.0f, 2.5f, 1, 0, true, true},   // x not positive, cos negative
        {-300.0f, 0.5f, 1, 0, true, false},
        {300.0f, 0.5f, 0, 0, false, false},
        {300.0f, 0.5f, 1, 44, false, false}, // already stopping
    };
    for (const Case& c : cases) {
        match.place(0, 6, c.x, 0.0f);
        f.target_angle() = c.target;
        f.animation() = c.animation;
        model().flags() = 0;
        hold.returns(c.holds);
        const size_t before = locomotion.call_count();
        run(fn::start_touchline_stop_animation, f.addr());
        ASSERT_EQ(locomotion.call_count() - before, c.started ? 1u : 0u) << c.x << " " << c.target;
        if (c.started) {
            EXPECT_EQ(us_test::a1(locomotion.calls().back()), 44u);
            EXPECT_EQ((model().flags() & 0x10) != 0, c.mirrored) << c.x << " " << c.target;
        }
    }
    const auto [who, gait, limit] = hold.calls()[0].args<uint32_t, uint32_t, float>();
    EXPECT_EQ(limit, 100.0f);
}

} // namespace
