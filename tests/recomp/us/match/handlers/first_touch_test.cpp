// The first touch of a controlled player: the touch chosen by the angle between the facing and
// the kick direction, the skill move past a close opponent, the first-time touch, the ball
// control touch, the dribble restarted at a speed, the dribble's run animation and the figure
// standing on the ball's path.
#include <gtest/gtest.h>

#include <cmath>

#include "../../match_test.hpp"
#include "../figure_log.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using Log = std::vector<std::string>;
using support::RoutineStub;

constexpr uint32_t kick_direction = us::match::ram::kick_direction.addr;
constexpr uint32_t skill_angle = ::us::match::ram::skill_move_angle.addr;
constexpr uint32_t skill_opponent_turn = ::us::match::ram::skill_move_opponent_turn.addr;
constexpr uint32_t straight_touch_turn = ::us::match::ram::straight_touch_turn.addr;
constexpr uint32_t feet_turn_limit = ::us::match::ram::feet_turn_limit.addr;
constexpr uint32_t turn_animations = ::us::match::ram::dribble_turn_animations.addr;
constexpr uint32_t cycle_lengths = ::us::match::ram::cycle_lengths.addr;
constexpr float pi = 3.14159265f;

class FirstTouch : public us_test::MatchTest {
protected:
    FirstTouch() {
        match.phase(0);
        match.human(0, 5, 1);
        match.place(0, 5, 0.0f, 0.0f);
        f.facing() = 0.0f;
        k().flags() = 0x80000;
        put_f64(skill_angle, 0.6);
        put_f64(skill_opponent_turn, 1.5);
        put_f64(straight_touch_turn, 1.0);
        put_f64(feet_turn_limit, 0.5);
        // Every opponent far from the ball, in slot order.
        for (uint32_t i = 0; i < 11; i++) {
            const us::keyed_pair e(rdram, match.side(1).distance_list() + 8 * i, "test");
            e.index() = static_cast<uint16_t>(i);
            match.fig(1, i).ball_distance() = 100.0f;
        }
        log.names = {{f.addr(), "F"}};
        for (uint32_t i = 0; i < 11; i++) {
            log.names[match.fig(1, i).addr()] = "O" + std::to_string(i);
        }
        log.add_all({
            {fn::set_animation, "anim", 2},
            {fn::start_back_heel_move, "back_heel", 1},
            {fn::step_skill_move, "skill_move", 1},
            {fn::start_dribble_at_speed, "dribble", 1},
            {fn::continue_dribble_animation, "continue", 1},
            {fn::launch_power_ground_shot, "kick", 1},
            {fn::start_focus_speed_limit, "event", 1},
            {us::match::s1::fn::keep_ball_at_feet, "feet", 1},
        });
        log.add({fn::interpolate_by_rating, "interpolate", 1},
                [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 2.5f); });
        log.add({fn::dispatch_action_setup, "action", 2}, [this](uint8_t*, recomp_context* ctx) {
            const us::match_figure g(rdram, static_cast<uint32_t>(ctx->r4), "test");
            g.action_id() = static_cast<uint16_t>(ctx->r5);
            g.action_step() = 0;
        });
        log.add({fn::compute_player_rating, "rating", 1},
                [this](uint8_t*, recomp_context* ctx) { ctx->r2 = rating; });
        log.add({fn::get_random_below, "random", 1}, [this](uint8_t*, recomp_context* ctx) { ctx->r2 = draw; });
    }
    us::control_record k() const { return {rdram, f.control(), "test"}; }
    us::match_model model() const { return {rdram, f.model(), "test"}; }
    bool mirrored() const { return (model().flags() & 0x10) != 0; }
    // Opponent `slot` stands at (x, z) from the figure with its facing, its ball distance given.
    us::match_figure opponent(uint32_t slot, float x, float z, float facing, float ball_distance = 10.0f) {
        match.place(1, slot, x, z);
        const us::match_figure o = match.fig(1, slot);
        o.facing() = facing;
        o.ball_distance() = ball_distance;
        return o;
    }
    uint32_t choose() { return run(fn::choose_first_touch_action, f.addr()); }

    const us::match_figure f = match.fig(0, 5);
    us_test::FigureLog log{rdram};
    uint32_t rating = 60;
    uint32_t draw = 0;
};

TEST_F(FirstTouch, TouchByTheAngleToTheKickDirection) {
    struct Case {
        float kick;
        uint16_t action;
        Log log;
        bool mirrored;
    } const cases[] = {
        {0.5f, 82, {"action F 82", "anim F 174"}, false},
        {-0.7853f, 82, {"action F 82", "anim F 174"}, false},
        {0.7853982f, 84, {"action F 84", "anim F 175"}, true}, // exactly a quarter of pi: a turn
        {-1.0f, 84, {"action F 84", "anim F 175"}, false},
        {2.0943952f, 49, {"action F 49"}, true},              // exactly 2pi/3: the side turn
        {-2.7925f, 49, {"action F 49"}, false},
        {2.7925267f, 25, {"action F 25", "back_heel F"}, false}, // exactly 8pi/9: the back-heel
        {-3.0f, 25, {"action F 25", "back_heel F"}, false},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        model().flags() = 0x11;
        model().base_animation() = 0;
        f.flags_c4() = 0;
        put_f32(kick_direction, c.kick);
        f.facing() = 0.0f;
        EXPECT_EQ(choose(), 1u) << c.kick;
        EXPECT_EQ(log.lines, c.log) << c.kick;
        EXPECT_EQ(f.action_id(), c.action) << c.kick;
        EXPECT_EQ((f.flags_c4() & 0x10000) != 0, c.action != 84) << c.kick; // the second touch runs no first touch
        if (c.action == 84 || c.action == 49) {
            EXPECT_EQ(mirrored(), c.mirrored) << c.kick;
        }
        if (c.action == 82) {
            EXPECT_EQ(f.facing(), c.kick);
            EXPECT_EQ(f.action_float(4), c.kick);
        } else if (c.action == 84) {
            EXPECT_EQ(f.action_float(4), c.kick);
        } else if (c.action == 49) {
            EXPECT_EQ(model().base_animation(), 278u);
            EXPECT_EQ(model().current_frame(), 0.0f);
            EXPECT_EQ(model().flags() & 0x1, 0u);
            EXPECT_FLOAT_EQ(f.action_float(4), c.kick); // the signed turn
            EXPECT_EQ(f.action_float(3), c.kick);
        } else {
            EXPECT_EQ(f.action_float(3), c.kick);
        }
    }
}

TEST_F(FirstTouch, WhoTouchesAndThePress) {
    // A computer player, or a human one with neither the armed touch nor a press: nothing.
    f.control_flags() = 0;
    EXPECT_EQ(choose(), 0u);
    match.human(0, 5, 1);
    k().flags() = 0;
    k().gestures() = 0;
    EXPECT_EQ(choose(), 0u);
    EXPECT_TRUE(log.lines.empty());

    // A press with the player controlled: the kick goes at the target angle (or the facing with
    // bit 0x1), the press is used for the turn.
    RoutineStub control_state{fn::check_player_control_state};
    control_state.returns(1);
    k().gestures() = 0x4;
    f.target_angle() = 1.5f;
    choose();
    EXPECT_EQ(f32(kick_direction), 1.5f);
    EXPECT_EQ(f.action_id(), 84u);
    EXPECT_EQ(k().gestures() & 0x4, 0u);
    EXPECT_NE(f.flags_c0() & 0x80000, 0u);
    k().gestures() = 0x4;
    k().flags() = 0x1;
    f.facing() = 0.25f;
    choose();
    EXPECT_EQ(f32(kick_direction), 0.25f);

    // Straight on with the press: the ball is played on at once, the next kick requested.
    log.lines.clear();
    k().gestures() = 0x4;
    f.flags_c0() = 0;
    choose();
    EXPECT_EQ(log.lines, (Log{"interpolate F", "dribble F", "continue F", "kick F", "event 100"}));
    EXPECT_EQ(f.speed(), 2.5f);
    EXPECT_NE(f.flags_c0() & 0x80000, 0u);
    EXPECT_EQ(k().gestures() & 0x4, 0u);
    const auto [who, speed, heading] = log.stub(fn::start_dribble_at_speed)->calls().back().args<uint32_t, float, float>();
    EXPECT_EQ(speed, 2.5f);
    EXPECT_EQ(heading, 0.25f);
    EXPECT_EQ((log.stub(fn::start_focus_speed_limit)->calls().back().args<int32_t, float>()), std::make_tuple(100, 4.0f));
}

TEST_F(FirstTouch, SkillMovePastACloseOpponent) {
    struct Case {
        const char* what;
        float x, z, facing;
        uint32_t rating, draw;
        bool skilled;
        int32_t result;
        uint32_t bound; // the roll's bound; 0: no roll
    } const cases[] = {
        {"beaten on the right", 1.0f, 10.0f, pi, 60, 29, false, 1, 60},
        {"beaten on the left", -1.0f, 10.0f, pi, 60, 29, false, -1, 60},
        {"the roll fails", 1.0f, 10.0f, pi, 60, 30, false, 0, 60},
        {"exactly 5 away", 0.0f, 5.0f, pi, 60, 0, false, 0, 0},
        {"exactly 25 away", 0.0f, 25.0f, pi, 60, 0, false, 0, 0},
        {"just inside 25", 0.5f, 24.9f, pi, 60, 0, false, 1, 60},
        {"not ahead", 10.0f, 1.0f, pi, 60, 0, false, 0, 0},
        {"facing the same way", 1.0f, 10.0f, 0.0f, 60, 0, false, 0, 0},
        {"the skill bit cuts the rating", 1.0f, 10.0f, pi, 60, 29, true, 1, 30},
        {"rated 30 with the skill bit: always", 1.0f, 10.0f, pi, 30, 0, true, 1, 1},
        {"rated 10 with the skill bit: at least 1", 1.0f, 10.0f, pi, 10, 0, true, 1, 1},
    };
    for (const Case& c : cases) {
        // The head of the list.
        const us::match_figure o = opponent(0, c.x, c.z, c.facing);
        o.action_id() = 3;
        o.flags_c4() = 0;
        put_f32(kick_direction, 0.0f);
        put_u32(f.player(), c.skilled ? 0x2u : 0u);
        rating = c.rating;
        draw = c.draw;
        const size_t rolls = log.stub(fn::get_random_below)->call_count();
        EXPECT_EQ(static_cast<int32_t>(run(fn::try_skill_move_past_opponent, f.addr())), c.result) << c.what;
        const auto& calls = log.stub(fn::get_random_below)->calls();
        ASSERT_EQ(calls.size(), rolls + (c.bound != 0 ? 1 : 0)) << c.what;
        if (c.bound != 0) {
            EXPECT_EQ(us_test::a0(calls.back()), c.bound) << c.what;
        }
        if (c.result != 0) {
            EXPECT_EQ(o.action_id(), 26u) << c.what;
            EXPECT_EQ(o.action_half(0), 15) << c.what;
            EXPECT_NE(o.flags_c4() & 0x1, 0u) << c.what;
        } else {
            EXPECT_EQ(o.action_id(), 3u) << c.what;
        }
        o.ball_distance() = 100.0f;
    }
}

TEST_F(FirstTouch, SkillMoveListWalk) {
    // The walk ends at the first opponent more than 40 from the ball, though a later one would do.
    opponent(2, 1.0f, 40.0f, pi, 30.0f);   // in the list, too far from the figure
    opponent(4, 1.0f, 10.0f, pi, 41.0f);   // ends the walk
    opponent(6, 1.0f, 10.0f, pi, 20.0f);   // would be beaten
    for (uint32_t i = 0; i < 11; i++) {
        const uint16_t order[] = {2, 4, 6, 0, 1, 3, 5, 7, 8, 9, 10};
        us::keyed_pair(rdram, match.side(1).distance_list() + 8 * i, "test").index() = order[i];
    }
    EXPECT_EQ(run(fn::try_skill_move_past_opponent, f.addr()), 0u);
    EXPECT_EQ(log.stub(fn::get_random_below)->call_count(), 0u);
    // With the far one at exactly 40 the walk goes on to the next.
    match.fig(1, 4).ball_distance() = 40.0f;
    EXPECT_EQ(run(fn::try_skill_move_past_opponent, f.addr()), 1u);
    EXPECT_EQ(match.fig(1, 4).action_id(), 26u);
    // Inactive, or either unavailable bit: skipped.
    for (int variant = 0; variant < 3; variant++) {
        const us::match_figure o = match.fig(1, 4);
        o.action_id() = 3;
        o.active() = variant == 0 ? 0 : 1;
        o.flags_c8() = variant == 1 ? 0x8000 : 0;
        o.flags_c4() = variant == 2 ? 0x8000 : 0;
        match.fig(1, 6).ball_distance() = 100.0f;
        EXPECT_EQ(run(fn::try_skill_move_past_opponent, f.addr()), 0u) << variant;
        EXPECT_EQ(o.action_id(), 3u) << variant;
    }

    // Through the first touch: a beaten opponent starts the skill move, mirrored for side 1, and
    // the possessor keeps the ball at his feet.
    const us::match_figure o = match.fig(1, 4);
    o.active() = 1;
    o.flags_c8() = 0;
    o.flags_c4() = 0;
    match.give_ball(0, 5);
    f.facing() = 0.0f;
    model().flags() = 0;
    put_f32(kick_direction, 0.05f);
    log.lines.clear();
    EXPECT_EQ(choose(), 1u);
    EXPECT_EQ(log.lines, (Log{"rating O4", "random 60", "action O4 26", "action F 127", "skill_move F", "feet F"}));
    EXPECT_TRUE(mirrored());
    EXPECT_EQ(f.facing(), 0.05f);
    EXPECT_EQ(f.action_float(4), 0.05f);
}

TEST_F(FirstTouch, FirstTimeTouch) {
    RoutineStub choose_stub{fn::choose_first_touch_action};
    int32_t step = 0;
    RoutineStub meeting{fn::find_ball_meeting_step, [&](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(step)); }};
    struct Case {
        float kick;
        int32_t step;
        uint32_t result;
        size_t choices;
        uint16_t action;
    } const cases[] = {
        {0.5f, 0, 1, 1, 3}, {0.5f, 1, 1, 1, 3}, {0.5f, 2, 0, 0, 3}, {0.5f, -1, 0, 0, 3},
        {2.0f, 3, 1, 0, 25}, {2.0f, 0, 1, 0, 25}, {2.0f, -1, 0, 0, 3},
    };
    for (const Case& c : cases) {
        f.action_id() = 3;
        match.the_ball().flags_a() = 0;
        put_f32(kick_direction, c.kick);
        step = c.step;
        const size_t before = choose_stub.call_count();
        EXPECT_EQ(run(fn::start_first_time_touch, f.addr()), c.result) << c.kick << " " << c.step;
        EXPECT_EQ(choose_stub.call_count() - before, c.choices) << c.kick << " " << c.step;
        EXPECT_EQ(f.action_id(), c.action) << c.kick << " " << c.step;
        EXPECT_NE(match.the_ball().flags_a() & 0x200000, 0u);
    }
    // The meeting is searched 2 steps ahead within 5 for the straight touch, 3 within 6 otherwise.
    EXPECT_EQ((meeting.calls()[0].args<uint32_t, float, uint32_t>()), std::make_tuple(f.addr(), 5.0f, 2u));
    EXPECT_EQ((meeting.calls()[4].args<uint32_t, float, uint32_t>()), std::make_tuple(f.addr(), 6.0f, 3u));
    // The back-heel with a press of a controlled player takes the target angle.
    RoutineStub control_state{fn::check_player_control_state};
    control_state.returns(1);
    k().gestures() = 0x4;
    f.target_angle() = 2.5f;
    step = 1;
    put_f32(kick_direction, 2.0f);
    run(fn::start_first_time_touch, f.addr());
    EXPECT_EQ(f32(kick_direction), 2.5f);
    EXPECT_EQ(f.action_float(3), 2.5f);
    EXPECT_NE(f.flags_c0() & 0x80000, 0u);
    EXPECT_EQ(k().gestures(), 0u);
    // Not armed: nothing, not even the ball flag.
    k().flags() = 0;
    match.the_ball().flags_a() = 0;
    EXPECT_EQ(run(fn::start_first_time_touch, f.addr()), 0u);
    EXPECT_EQ(match.the_ball().flags_a(), 0u);
}

TEST_F(FirstTouch, BallControlTouch) {
    log.add({fn::launch_ball_low_type_14, "launch", 1});
    log.add({fn::set_kick_target_from_angle, "kick_target", 1});
    log.add({fn::clear_control_counters, "clear", 1});
    struct Case {
        float target;
        uint32_t base;
        bool mirrored;
        uint16_t action;
    } const cases[] = {
        {2.8f, 0, false, 25},
        {1.0f, 477, false, 133},   // the leading side of the 477 run
        {-1.0f, 477, true, 133},
        {-1.0f, 477, false, 49},
        {1.6f, 477, false, 49},    // beyond a quarter turn
        {0.5f, 0, false, 49},
        {0.3f, 0, false, 6},
    };
    for (const Case& c : cases) {
        log.lines.clear();
        f.facing() = 0.0f;
        f.target_angle() = c.target;
        f.top_speed_distance() = 5.0f;
        model().base_animation() = c.base;
        model().flags() = c.mirrored ? 0x11 : 0x1;
        run(fn::choose_ball_control_action, f.addr());
        EXPECT_EQ(f.top_speed_distance(), 0.0f);
        EXPECT_EQ(log.lines.front(), "clear F");
        if (c.action == 6) {
            EXPECT_EQ(log.lines, (Log{"clear F", "interpolate F", "dribble F", "feet F", "launch F", "anim F 50", "kick_target F"}));
            EXPECT_EQ(f.speed_limit(), 2.5f);
            EXPECT_EQ(k().flick_block(), 10u);
            EXPECT_NE(f.flags_c4() & 0x1, 0u);
            continue;
        }
        EXPECT_EQ(f.action_id(), c.action) << c.target;
        EXPECT_EQ(f.action_float(3), c.target) << c.target;
        if (c.action != 25) {
            EXPECT_EQ(model().flags() & 0x1, 0u) << c.target;
            EXPECT_EQ(f.action_float(4), c.target) << c.target;
        }
        if (c.action == 49) {
            EXPECT_EQ(mirrored(), c.target > 0.0f) << c.target;
            EXPECT_EQ(model().base_animation(), 278u);
        }
    }
}

TEST_F(FirstTouch, DribbleRestartCountersAndThePathContact) {
    log.drop(fn::start_dribble_at_speed);
    f.target_angle() = 0.75f;
    f.flags_c8() = 0x61;
    k().flags() = 0x1801;
    run(fn::start_dribble_at_speed, f.addr(), 2.0f, 0.5f);
    EXPECT_EQ(f.action_id(), 6u); // whatever the set-up of 200 left
    EXPECT_EQ(f.gait_class(), 3u);
    EXPECT_EQ(f.action_step(), 1u);
    EXPECT_EQ(f.action_float(3), 0.75f);
    EXPECT_EQ(f.speed(), 2.0f);
    EXPECT_EQ(f.heading(), 0.5f);
    EXPECT_FLOAT_EQ(f.vel_z(), 2.0f * std::cos(0.5f));
    EXPECT_EQ(f.flags_c8(), 0x1u);
    EXPECT_EQ(k().flags(), 0x1u);
    EXPECT_EQ(log.lines, (Log{"action F 200", "anim F 33"}));

    k().tap_count() = 3;
    k().tap_window() = 4;
    k().flags() = 0x21;
    f.flags_c4() = 0x41;
    run(fn::clear_control_counters, f.addr());
    EXPECT_EQ(k().tap_count(), 0u);
    EXPECT_EQ(k().tap_window(), 0u);
    EXPECT_EQ(k().flags(), 0x1u);
    EXPECT_EQ(f.flags_c4(), 0x1u);

    // The ball-path point of step 4: within 5 (squared 25) the figure is on the path.
    const us::ball_path_step s(rdram, us::ram::ball_path_table.address_of(4), "test");
    for (const auto& [x, z, on] : {std::make_tuple(3.0f, 4.0f, false), std::make_tuple(3.0f, 3.99f, true),
                                   std::make_tuple(-4.9f, 0.0f, true), std::make_tuple(0.0f, 5.01f, false)}) {
        s.x() = x;
        s.z() = z;
        f.action_id() = 3;
        EXPECT_EQ(run(fn::check_ball_path_contact, f.addr()), on ? 1u : 0u) << x << " " << z;
        EXPECT_EQ(f.action_id(), on ? 123u : 3u);
    }
}

TEST_F(FirstTouch, BallKeptAtTheFeet) {
    log.drop(us::match::s1::fn::keep_ball_at_feet);
    RoutineStub place{fn::place_ball_ahead_of_holder};
    struct Case {
        float x, z;
        bool placed;
    } const cases[] = {
        {0.0f, 6.0f, false}, // ahead and 6 away
        {0.0f, 4.9f, true},  // too close
        {6.0f, 6.0f, true},  // a quarter of pi off the facing, beyond the limit of 0.5
        {2.0f, 6.0f, false},
    };
    for (const Case& c : cases) {
        match.the_ball().pos_x() = c.x;
        match.the_ball().pos_z() = c.z;
        match.the_ball().held_offset_distance() = 3.0f;
        const size_t before = place.call_count();
        run(us::match::s1::fn::keep_ball_at_feet, f.addr());
        EXPECT_EQ(place.call_count() - before, c.placed ? 1u : 0u) << c.x << " " << c.z;
        EXPECT_EQ(match.the_ball().held_offset_distance(), c.placed ? 0.0f : 3.0f);
    }
}

TEST_F(FirstTouch, DribbleRunAnimation) {
    log.drop(fn::continue_dribble_animation);
    match.write_words(turn_animations, {(600u << 16) | 601u, (602u << 16) | 0xFFFFu});
    RoutineStub chooser{fn::choose_dribble_run_animation};
    chooser.returns(0xC123);
    put_u8(cycle_lengths + 40, 20);
    model().base_animation() = 40;
    struct Case {
        uint16_t e6;
        uint32_t c0;
        float speed, frame;
        Log log;
        int16_t lean;
        bool mirrored;
    } const cases[] = {
        {0x1000, 0, 1.0f, 0, {"anim F 601"}, -4, false},           // class 1 of the turn table
        {0x2000, 0, 0.5f, 0, {"anim F 600"}, 4, false},
        {0x2080, 0, 0.5f, 0, {}, 4, false},                         // the sprint: class 3, no animation
        {0x0, 0, 1.6f, 0, {}, 0, false},                            // class 1: nothing
        {0x0, 0, 1.7f, 10.5f, {"anim F 291"}, 0, true},             // class 2, past half the cycle
        {0x0, 0x80000, 0.0f, 10.0f, {"anim F 291"}, 0, false},      // the used press counts as class 3
        {0x0, 0, 3.9f, 0, {"anim F 291"}, 0, false},                // past 3.3334: the last class, 3
        {0x1000, 0, 3.9f, 0, {}, -4, false},                        // and the turn table's last entry (none)
    };
    for (const Case& c : cases) {
        log.lines.clear();
        f.control_flags() = static_cast<uint16_t>(0x1 | c.e6);
        f.flags_c0() = c.c0;
        f.speed() = c.speed;
        f.lean() = 0;
        model().current_frame() = c.frame;
        model().flags() = 0;
        run(fn::continue_dribble_animation, f.addr());
        EXPECT_EQ(log.lines, c.log) << c.speed;
        EXPECT_EQ(f.lean(), c.lean) << c.speed;
        EXPECT_EQ(mirrored(), c.mirrored) << c.speed;
    }
    EXPECT_EQ(us_test::a1(chooser.calls()[0]), 2u);
    EXPECT_EQ(us_test::a1(chooser.calls()[1]), 3u);
    EXPECT_EQ(us_test::a1(chooser.calls()[2]), 3u);
    // A lean already set stays.
    f.control_flags() = 0x1001;
    f.lean() = 2;
    run(fn::continue_dribble_animation, f.addr());
    EXPECT_EQ(f.lean(), 2);
}

} // namespace
