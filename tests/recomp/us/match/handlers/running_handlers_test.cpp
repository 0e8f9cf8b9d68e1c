// The running, braking, shielding and turning handlers frame by frame: the running speed bounds,
// the sprint turn, the idle figure, the look-at-ball tick, the distance kept from a restart spot,
// the brake, the shielding stance, its long hold and the shielding direction, and the turn with
// the ball.
#include <gtest/gtest.h>

#include <cmath>

#include "../handler_frames.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using Log = std::vector<std::string>;
using support::RoutineStub;

constexpr uint32_t bounce_counter = 0x802DBD7A;
constexpr uint32_t frame_random = us::match::ram::step_random.addr;
constexpr uint32_t distance_rule = us::match::ram::stoppage_counter.addr;
constexpr uint32_t shield_direction = ::us::match::ram::shield_direction.addr;
constexpr uint32_t shield_distance = ::us::match::ram::shield_distance.addr;
constexpr uint32_t shield_countdown = ::us::match::ram::shield_countdown.addr;
constexpr uint32_t shield_threshold = us::match::ram::shield_threshold.addr;
constexpr float pi = 3.14159265f;

class RunningHandlers : public us_test::HandlerFrames {
protected:
    RunningHandlers() {
        match.place(0, 6, 0.0f, 0.0f);
        f.facing() = 0.0f;
        f.heading() = 0.0f;
        f.target_angle() = 0.0f;
        f.speed() = 1.0f;
        f.gait_class() = 1;
        f.control_flags() = 0;
        player().stamina() = 16000000;
    }
    us::team_player player() const { return {rdram, f.player(), "test"}; }
    // One frame of the handler with the idle flag as the control step leaves it.
    void step(recomp::fn_addr handler, bool idle, uint32_t event = 0) {
        f.control_flags() = static_cast<uint16_t>(idle ? f.control_flags() | 0x8 : f.control_flags() & ~0x8);
        frame(handler, event);
    }
    // The upper and lower bounds of the stub's last call.
    static std::pair<float, float> bounds(const RoutineStub& s) {
        const auto [who, upper, lower] = s.calls().back().args<uint32_t, float, float>();
        return {upper, lower};
    }

    uint32_t controlled = 0;
    RoutineStub control_state{fn::check_player_control_state,
                              [this](uint8_t*, recomp_context* ctx) { ctx->r2 = controlled; }};
    RoutineStub lunge{fn::start_button_lunge};
    RoutineStub snap{fn::snap_target_angle_to_reverse};
    RoutineStub ball_turn{fn::turn_facing_towards_ball_bearing};
    RoutineStub move{fn::apply_horizontal_velocity};
    RoutineStub locomotion{fn::select_locomotion_animation};
    RoutineStub contact{fn::react_to_body_contact};
    RoutineStub ball_velocity{fn::set_ball_velocity_from_direction};
    RoutineStub first_touch{fn::choose_first_touch_action};
    RoutineStub place{fn::place_ball_ahead_of_holder};
};

// The move handler's neighbours that the other handlers' tests run for real.
class Running : public RunningHandlers {
protected:
    RoutineStub look{fn::tick_look_at_ball_timer};
    RoutineStub circle{fn::keep_out_of_restart_circle};
    RoutineStub clamped{fn::update_running_speed_clamped};
    RoutineStub stick{fn::update_running_speed_by_stick};
};

TEST_F(Running, RunningSpeedBounds) {
    struct Case {
        const char* what;
        int32_t stamina;
        uint16_t e6, f2;
        uint32_t controlled, c4;
        float run_speed;
        bool by_stick;
        float upper, lower;
    } const cases[] = {
        {"fresh", 16000000, 0, 0, 0, 0, 0.5f, false, 2.28f, 0.1f},
        {"tired", 15999999, 0, 0, 0, 0, 0.5f, false, 1.5f, 0.1f},
        {"the slow gait", 16000000, 0, 0x2, 0, 0, 0.5f, false, 0.5f, 0.1f},
        {"a run speed above 1", 16000000, 0, 0, 0, 0, 1.5f, false, 2.28f, 1.0f},
        {"controlled", 16000000, 0, 0, 1, 0, 0.5f, false, 2.28f, 1.0f},
        {"controlled with an action record", 16000000, 0, 0, 1, 0x400, 0.5f, false, 2.28f, 0.1f},
        {"steered by the stick", 16000000, 0x40, 0, 1, 0, 0.5f, true, 2.28f, 1.0f},
        {"the stick without control", 16000000, 0x40, 0, 0, 0, 0.5f, false, 2.28f, 0.1f},
        {"the stick on an aerial run", 16000000, 0x40, 0, 1, 0x400000, 0.5f, false, 2.28f, 1.0f},
        {"sprinting", 15999999, 0x80, 0x2, 0, 0, 0.5f, false, 2.7f, 2.3f},
    };
    for (const Case& c : cases) {
        const size_t plain = clamped.call_count();
        const size_t steered = stick.call_count();
        player().stamina() = c.stamina;
        f.control_flags() = c.e6;
        f.flags_f2() = c.f2;
        f.flags_c4() = c.c4;
        f.speed_limit() = c.run_speed;
        f.full_speed() = 2.7f;
        controlled = c.controlled;
        const size_t snaps = snap.call_count();
        step(fn::run_move_handler, false);
        ASSERT_EQ(clamped.call_count() - plain, c.by_stick ? 0u : 1u) << c.what;
        ASSERT_EQ(stick.call_count() - steered, c.by_stick ? 1u : 0u) << c.what;
        EXPECT_EQ(bounds(c.by_stick ? stick : clamped), std::make_pair(c.upper, c.lower)) << c.what;
        EXPECT_EQ(snap.call_count() - snaps, c.by_stick ? 1u : 0u) << c.what;
    }

    // The ball the figure pushed (kick type 25): 1.4 and 0, and it rolls along for 4 frames.
    player().stamina() = 16000000;
    f.flags_f2() = 0;
    f.flags_c4() = 0;
    const us::match_ball b = match.the_ball();
    b.kick_type() = 25;
    b.last_touch() = f.addr();
    f.heading() = 0.5f;
    f.target_angle() = 0.5f;
    struct Push {
        uint16_t steps, bounces, e6;
        float upper, lower;
        bool rolled;
        float ball_speed;
    } const pushes[] = {
        {0, 0, 0, 1.4f, 0.0f, true, 1.8f},
        {3, 0, 0x80, 2.7f, 2.3f, true, 2.5f}, // the sprint's bounds win, the ball rolls faster
        {4, 0, 0, 1.4f, 0.0f, false, 0.0f},
        {0, 1, 0, 2.28f, 0.1f, false, 0.0f},  // it bounced: not a pushed ball
    };
    for (const Push& p : pushes) {
        b.steps_since_kick() = p.steps;
        put_u16(bounce_counter, p.bounces);
        b.speed() = 0.0f;
        b.direction() = 0.0f;
        f.control_flags() = p.e6;
        const size_t rolls = ball_velocity.call_count();
        step(fn::run_move_handler, false);
        EXPECT_EQ(bounds(clamped), std::make_pair(p.upper, p.lower)) << p.steps << " " << p.bounces;
        ASSERT_EQ(ball_velocity.call_count() - rolls, p.rolled ? 1u : 0u) << p.steps;
        if (p.rolled) {
            EXPECT_EQ(b.direction(), 0.5f);
            EXPECT_EQ(b.speed(), p.ball_speed);
            EXPECT_EQ(us_test::a0(ball_velocity.calls().back()), u32(us::ram::ball_pointer.addr));
        }
    }
}

TEST_F(Running, SprintTurnAndTheIdleRunner) {
    struct Case {
        uint16_t e6;
        uint32_t c4;
        float target;
        bool turns;
    } const cases[] = {
        {0x80, 0, 2.1f, true},
        {0x80, 0, -2.1f, true},
        {0x80, 0, 2.09f, false},
        {0x00, 0, 3.1f, false},     // never without the sprint flag
        {0x80, 0x400, 3.1f, false}, // nor with an action record
    };
    for (const Case& c : cases) {
        take();
        f.control_flags() = c.e6;
        f.flags_c4() = c.c4;
        f.heading() = 0.0f;
        f.target_angle() = c.target;
        const size_t moves = move.call_count();
        step(fn::run_move_handler, false);
        EXPECT_EQ(take(), c.turns ? Log{"action 18"} : Log{}) << c.target;
        EXPECT_EQ(move.call_count() - moves, c.turns ? 0u : 1u) << c.target;
    }

    // Idle: a controlled figure (or one whose animation id is 3 or more) slows down from 2.0.
    struct Idle {
        uint32_t controlled;
        uint16_t animation;
        float speed;
        uint8_t phase;
        uint32_t status;
        Log log;
    } const idles[] = {
        {1, 0, 2.0f, 0, 0, {"action 47"}},
        {1, 0, 1.99f, 0, 0, {"action 3"}},
        {0, 3, 2.5f, 0, 0, {"action 47"}},
        {0, 3, 0.0f, 0, 0, {"action 3"}},
        {0, 2, 2.5f, 0, 0, {}},           // waits in open play for its model's status 24
        {0, 0, 2.5f, 0, 24, {"action 3"}},
        {0, 1, 2.5f, 3, 0, {"action 3"}}, // outside open play at once
    };
    for (const Idle& c : idles) {
        take();
        controlled = c.controlled;
        match.phase(c.phase);
        f.control_flags() = 0;
        f.animation() = c.animation;
        f.speed() = c.speed;
        step(fn::run_move_handler, true, c.status);
        EXPECT_EQ(take(), c.log) << c.controlled << " " << c.animation << " " << c.speed;
    }
    // An idle figure with the request bit, or the kicker, runs on.
    match.phase(0);
    controlled = 1;
    f.request_flags() = 0x1;
    step(fn::run_move_handler, true);
    EXPECT_EQ(take(), Log{});
    f.request_flags() = 0;
    match.the_ball().kicker() = f.addr();
    step(fn::run_move_handler, true);
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(clamped.call_count() + stick.call_count(), 7u);
}

TEST_F(Running, TurningAndMovingWhileRunning) {
    // Class 3: the heading turns by pi/10 over the speed, the facing too, or by pi/15 with the
    // slow-turn bit, which goes once the facing arrives; the step is taken along the heading.
    f.gait_class() = 3;
    f.speed() = 2.0f;
    f.target_angle() = 1.0f;
    f.flags_e8() = 0x400;
    step(fn::run_move_handler, false);
    EXPECT_FLOAT_EQ(f.heading(), 0.31415927f / 2.0f);
    EXPECT_FLOAT_EQ(f.facing(), 0.20943952f);
    EXPECT_FLOAT_EQ(f.vel_z(), 2.0f * std::cos(0.31415927f / 2.0f));
    f.facing() = 0.9f;
    step(fn::run_move_handler, false);
    EXPECT_EQ(f.facing(), 1.0f);
    EXPECT_EQ(f.flags_e8() & 0x400, 0u);
    // Other classes: the facing turns by pi/15 and the step goes along the target bearing.
    f.gait_class() = 1;
    f.facing() = 0.0f;
    f.heading() = 0.0f;
    step(fn::run_move_handler, false);
    EXPECT_FLOAT_EQ(f.facing(), 0.20943952f);
    EXPECT_FLOAT_EQ(f.vel_x(), 2.0f * std::sin(1.0f));
    // A figure with a facing sector turns to the ball instead.
    f.facing_sector() = 2;
    const size_t turns = ball_turn.call_count();
    step(fn::run_move_handler, false);
    EXPECT_EQ(ball_turn.call_count(), turns + 1);
    f.facing_sector() = 0;
    // A steered figure keeps its distance from the restart spot while the rule is on.
    controlled = 1;
    f.control_flags() = 0x40;
    f.flags_e8() = 0;
    for (uint8_t rule : {0, 1}) {
        put_u8(distance_rule, rule);
        const size_t kept = circle.call_count();
        step(fn::run_move_handler, false);
        EXPECT_EQ(circle.call_count() - kept, rule) << int{rule};
    }
    // Every moving frame ends with the locomotion animation and the body contact.
    EXPECT_EQ(locomotion.call_count(), 6u);
    EXPECT_EQ(contact.call_count(), 6u);
    EXPECT_EQ(look.call_count(), 6u);
}

TEST_F(RunningHandlers, RestartCircle) {
    const us::match_ball b = match.the_ball();
    b.conceding_team() = f.team();
    b.restart_z() = 100;
    b.restart_x() = -50;
    // Along +z the distance is exact; 88 also off the spot at 30 degrees.
    for (const auto& [d, a] : {std::make_pair(85.0f, 0.0f), std::make_pair(86.0f, 0.0f), std::make_pair(88.0f, 0.0f),
                               std::make_pair(88.0f, 0.5235988f), std::make_pair(90.0f, 0.0f), std::make_pair(95.0f, 0.0f)}) {
        match.place(0, 6, -50.0f + d * std::sin(a), 100.0f + d * std::cos(a));
        run(fn::keep_out_of_restart_circle, f.addr());
        const float moved = d > 86.0f && d < 90.0f ? 91.0f : d;
        // The game's arc tangent is a table: the direction is kept to within its step.
        const float dz = f.pos_z() - 100.0f;
        const float dx = f.pos_x() + 50.0f;
        EXPECT_NEAR(std::hypot(dz, dx), moved, 2e-3) << d;
        EXPECT_NEAR(std::atan2(dx, dz), a, 2e-3) << d;
    }
    // The other team is not held off.
    b.conceding_team() = match.side(1).addr();
    match.place(0, 6, -50.0f, 188.0f);
    run(fn::keep_out_of_restart_circle, f.addr());
    EXPECT_EQ(f.pos_z(), 188.0f);
}

TEST_F(RunningHandlers, LookAtBallTick) {
    RoutineStub look{fn::start_fixed_look};
    RoutineStub looking{fn::step_look_towards_ball};
    put_u16(frame_random, 0x1);
    f.action_half(0) = 0;
    for (int i = 0; i < 61; i++) {
        run(fn::tick_look_at_ball_timer, f.addr());
    }
    EXPECT_EQ(look.call_count(), 3u); // at 0, 30 and 60
    EXPECT_EQ(f.action_half(0), 61);
    // A look running goes on each frame, and the counter still counts.
    f.look_state() = 1;
    run(fn::tick_look_at_ball_timer, f.addr());
    EXPECT_EQ(looking.call_count(), 1u);
    EXPECT_EQ(f.action_half(0), 62);
    f.look_state() = 0;
    // None at a multiple of 30 while any condition fails.
    struct Case {
        uint16_t random;
        uint32_t base;
        uint8_t facing_sector, heading_sector, phase;
    } const blocked[] = {{0x2, 0, 0, 0, 0}, {0x1, 267, 0, 0, 0}, {0x1, 472, 0, 0, 0},
                         {0x1, 0, 1, 0, 0}, {0x1, 0, 0, 1, 0}, {0x1, 0, 0, 0, 3}};
    for (const Case& c : blocked) {
        put_u16(frame_random, c.random);
        model().base_animation() = c.base;
        f.facing_sector() = c.facing_sector;
        f.heading_sector() = c.heading_sector;
        match.phase(c.phase);
        f.action_half(0) = -30;
        run(fn::tick_look_at_ball_timer, f.addr());
        EXPECT_EQ(look.call_count(), 3u) << c.random << " " << c.base;
        EXPECT_EQ(f.action_half(0), -29);
    }
}

TEST_F(RunningHandlers, Brake) {
    RoutineStub circle{fn::keep_out_of_restart_circle};
    match.give_ball(0, 6);
    f.speed() = 1.2f;
    f.heading() = 0.5f;
    for (const float expected : {0.7f, 0.2f, 0.0f, 0.0f}) {
        step(fn::run_brake_handler, true);
        EXPECT_FLOAT_EQ(f.speed(), expected);
        EXPECT_FLOAT_EQ(f.vel_z(), expected * std::cos(0.5f));
    }
    EXPECT_EQ(move.call_count(), 4u);
    EXPECT_EQ(place.call_count(), 4u);
    EXPECT_EQ(first_touch.call_count(), 4u);
    EXPECT_EQ(lunge.call_count(), 0u);
    EXPECT_EQ(take(), Log{});
    // The named figure does not move; steering again or the animation's end: stand with the ball.
    match.the_ball().named_figure(0) = f.addr();
    step(fn::run_brake_handler, false);
    EXPECT_EQ(move.call_count(), 4u);
    EXPECT_EQ(take(), Log{"action 5"});
    step(fn::run_brake_handler, true, 1);
    EXPECT_EQ(take(), Log{"action 5"});
    // A human figure keeps its distance while the rule is on.
    f.control_flags() = 0x1;
    put_u8(distance_rule, 1);
    step(fn::run_brake_handler, true);
    EXPECT_EQ(circle.call_count(), 1u);
    // A first touch, or for a figure without the ball a lunge, ends the frame.
    first_touch.returns(1);
    step(fn::run_brake_handler, false);
    EXPECT_EQ(take(), Log{});
    match.the_ball().possessor() = 0;
    lunge.returns(1);
    step(fn::run_brake_handler, false);
    EXPECT_EQ(lunge.call_count(), 1u);
    EXPECT_EQ(take(), Log{});
}

class Shielding : public RunningHandlers {
protected:
    Shielding() {
        match.give_ball(0, 6);
        match.the_ball().request_figure() = 0;
        match.place(1, 4, 0.0f, 10.0f);
    }
    auto figure_flags() const { return f.look_counter(); }
    const us::match_figure o = match.fig(1, 4);
    RoutineStub cues[4] = {RoutineStub{fn::check_carrier_closely_marked}, RoutineStub{fn::check_carrier_out_wide},
                           RoutineStub{fn::check_carrier_near_goal}, RoutineStub{fn::start_featured_possession_watch}};
    RoutineStub back_heel{fn::start_back_heel_move};
};

TEST_F(Shielding, LongHoldEveryThirtyThenSixtyFrames) {
    std::vector<int> long_holds;
    for (int frame_no = 1; frame_no <= 130; frame_no++) {
        step(fn::run_shield_ball_handler, true, frame_no == 40 ? 12 : 0);
        for (const std::string& line : take()) {
            if (line == "anim 78") {
                long_holds.push_back(frame_no);
            } else {
                EXPECT_EQ(line, frame_no == 40 ? "anim 92" : "") << frame_no;
            }
        }
    }
    // 30; the marker 12 at frame 40 restarts the count from -30: 60 frames later, and again 30 on.
    EXPECT_EQ(long_holds, (std::vector<int>{30, 100}));
    EXPECT_EQ(f.action_half(0), 60);
    EXPECT_EQ(cues[0].call_count(), 130u);
    EXPECT_EQ(cues[3].call_count(), 130u);
    EXPECT_EQ(place.call_count(), 130u);
}

TEST_F(Shielding, StanceLookUpAndStopping) {
    f.contact_partner() = o.addr();
    f.flags_c4() = 0x2000;
    RoutineStub sector{fn::get_signed_angle_sector};
    struct Case {
        int32_t sector;
        Log log;
        bool mirrored;
    } const stances[] = {{3, {"anim 20"}, false}, {-4, {"anim 20"}, true}, {2, {}, false}, {5, {}, false}};
    for (const Case& c : stances) {
        figure_flags() = 0;
        model().flags() = 0x10;
        sector.returns(static_cast<uint32_t>(c.sector));
        step(fn::run_shield_ball_handler, true);
        EXPECT_EQ(take(), c.log) << c.sector;
        EXPECT_EQ(static_cast<uint32_t>(figure_flags() & 0x1), c.log.empty() ? 0u : 1u);
        if (!c.log.empty()) {
            EXPECT_EQ((model().flags() & 0x10) != 0, c.mirrored) << c.sector;
        }
    }
    // While turning the counter holds at 0 (plus this frame's 1); at its marker 8 the stance
    // goes on in contact, or ends out of it.
    figure_flags() = 0x3;
    step(fn::run_shield_ball_handler, true, 8);
    EXPECT_EQ(take(), Log{"anim 22"});
    EXPECT_EQ(f.action_half(0), 1);
    f.flags_c4() = 0;
    step(fn::run_shield_ball_handler, true, 8);
    EXPECT_EQ(take(), Log{"anim 21"});
    EXPECT_EQ(figure_flags(), 0u);

    // The look-up marker 10: towards the centre line, or to the side the figure stands on.
    RoutineStub random{fn::get_random_below};
    struct Look {
        float x;
        uint32_t draw;
        bool mirrored;
        Log log;
    } const looks[] = {
        {199.0f, 0, false, {"anim 88"}},  {-150.0f, 1, false, {"anim 89"}},
        {250.0f, 0, false, {"anim 91"}},  {-250.0f, 0, false, {"anim 90"}},
        {250.0f, 0, true, {"anim 90"}},   {-250.0f, 0, true, {"anim 91"}},
    };
    for (const Look& c : looks) {
        match.place(0, 6, c.x, 0.0f);
        f.facing() = 0.0f;
        random.returns(c.draw);
        model().flags() = c.mirrored ? 0x10 : 0;
        step(fn::run_shield_ball_handler, true, 10);
        EXPECT_EQ(take(), c.log) << c.x << " " << c.mirrored;
    }
    // Stumbling: action 46.
    f.flags_e8() = 0x8000;
    step(fn::run_shield_ball_handler, true);
    EXPECT_EQ(take(), Log{"action 46"});
    f.flags_e8() = 0;

    // Steered again: the turn with the ball, or with the sprint beyond 7pi/8 the back-heel.
    step(fn::run_shield_ball_handler, false);
    EXPECT_EQ(take(), Log{"action 17"});
    f.control_flags() = 0x80;
    f.target_angle() = 2.8f;
    step(fn::run_shield_ball_handler, false);
    EXPECT_EQ(take(), Log{"action 25"});
    EXPECT_EQ(back_heel.call_count(), 1u);
    EXPECT_EQ(f.action_float(3), 2.8f);
    f.target_angle() = 2.7f;
    step(fn::run_shield_ball_handler, false);
    EXPECT_EQ(take(), Log{"action 17"});
    // A controlled player shields on while he holds the shield bit, steered or not.
    match.human(0, 6, 1);
    controlled = 1;
    us::control_record(rdram, f.control(), "test").flags() = 0x1;
    f.control_flags() = 0x1;
    step(fn::run_shield_ball_handler, false);
    EXPECT_EQ(take(), Log{});
    us::control_record(rdram, f.control(), "test").flags() = 0;
    step(fn::run_shield_ball_handler, false);
    EXPECT_EQ(take(), Log{"action 17"});
    // A first touch ends the frame before anything else.
    first_touch.returns(1);
    step(fn::run_shield_ball_handler, false);
    EXPECT_EQ(take(), Log{});
}

TEST_F(Shielding, ContactWithNoPartnerIsBadData) {
    support::FatalThrowScope fatal;
    f.flags_c4() = 0x2000;
    f.contact_partner() = 0;
    EXPECT_FATAL(step(fn::run_shield_ball_handler, true), 1, "run_shield_ball_handler");
}

TEST_F(Shielding, ShieldDirection) {
    RoutineStub ranked{fn::get_first_ranked_opponent, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(o.addr()); }};
    put_u32(f.player(), 0x800);
    put_f32(shield_threshold, 30.0f);
    put_u16(shield_countdown, 0); // as a player given the ball leaves it
    o.ball_distance() = 10.0f;
    // The opponent within the threshold: refreshed on the first call, then every 11th, the
    // direction taken away from where he stands at that call.
    std::vector<int> refreshed;
    for (int call = 1; call <= 25; call++) {
        const float side = static_cast<float>(call);
        match.place(1, 4, side, 10.0f);
        f.facing() = std::atan2(-side, -10.0f); // already away from him: no new target
        f.control_flags() = 0x8;
        put_f32(shield_direction, 99.0f);
        run(fn::update_shield_direction, f.addr());
        if (f32(shield_direction) != 99.0f) {
            refreshed.push_back(call);
            EXPECT_NEAR(std::remainder(f32(shield_direction) - std::atan2(-side, -10.0f), 2.0f * pi), 0.0f, 2e-3) << call;
        }
        EXPECT_EQ(f32(shield_distance), 10.0f);
    }
    EXPECT_EQ(refreshed, (std::vector<int>{1, 12, 23}));
    // Beyond it the direction follows the facing on every call.
    o.ball_distance() = 30.0f;
    put_u16(shield_countdown, 0);
    for (int call = 0; call < 3; call++) {
        f.facing() = 0.1f * static_cast<float>(call);
        run(fn::update_shield_direction, f.addr());
        EXPECT_EQ(f32(shield_direction), f.facing());
    }
    // Off the direction by more than 0.3: run there.
    o.ball_distance() = 10.0f;
    put_u16(shield_countdown, 0);
    match.place(1, 4, 0.0f, 10.0f);
    f.facing() = 0.0f;
    f.control_flags() = 0x9;
    run(fn::update_shield_direction, f.addr());
    EXPECT_NEAR(std::remainder(f.target_angle() - pi, 2.0f * pi), 0.0f, 2e-3);
    EXPECT_EQ(f.speed_limit(), 2.28f);
    EXPECT_EQ(f.control_flags(), 0x1u);
    // Outside open play, or for a player without the shielding bit: nothing.
    for (const auto& [phase, word] : {std::make_pair(3, 0x800u), std::make_pair(0, 0u)}) {
        match.phase(static_cast<uint8_t>(phase));
        put_u32(f.player(), word);
        const size_t asked = ranked.call_count();
        run(fn::update_shield_direction, f.addr());
        EXPECT_EQ(ranked.call_count(), asked);
    }
}

TEST_F(Shielding, TurnWithTheBall) {
    RoutineStub rating{fn::compute_player_rating};
    rating.returns(50);
    put_f64(::us::match::ram::ball_turn_rate_scale.addr, 1.0);
    put_f32(us::match::ram::ball_turn_rate.addr, 0.1f);
    put_f64(::us::match::ram::ball_turn_rating_scale.addr, 0.001);
    put_f32(us::match::ram::ball_turn_rating_rate.addr, 1.0f);
    // A turn of rate 0.1 + 0.001 x 50 = 0.15 to the positive side (committed side 0).
    f.target_angle() = 1.0f;
    f.action_half(0) = 0;
    step(fn::run_turn_with_ball_handler, false);
    EXPECT_FLOAT_EQ(f.facing(), 0.15f);
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(us_test::a1(rating.calls()[0]), uint32_t{player().byte(0x24)});
    // The other side than the one committed: the turn is set up again.
    f.target_angle() = -1.0f;
    step(fn::run_turn_with_ball_handler, false);
    EXPECT_EQ(take(), Log{"action 17"});
    EXPECT_FLOAT_EQ(f.facing(), 0.15f);
    // Arrived, idle and at the animation's end in one frame: three actions, the last stands.
    f.target_angle() = 0.2f;
    match.the_ball().held_offset_distance() = 3.0f;
    step(fn::run_turn_with_ball_handler, true, 1);
    EXPECT_EQ(take(), (Log{"action 6", "action 5", "action 17"}));
    EXPECT_EQ(f.facing(), 0.2f);
    EXPECT_EQ(match.the_ball().held_offset_distance(), 0.0f);
}

} // namespace
