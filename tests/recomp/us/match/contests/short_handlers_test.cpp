// The short action handlers: play-outs and their hand-over, the turn towards the attack and its
// twelve frames, the step back's speeds, the decision after a trap and the side angle.
#include <gtest/gtest.h>

#include "../../match_test.hpp"
#include "contests_test.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;

// Runs action handlers directly on one figure, side 0's figure 5, and reads the outcome from the
// figure's own fields: action id, position, speed and angles. A test writes the state a handler
// depends on, passes the figure's address to it, and looks for the next action id as the sign of a
// hand-over. The figure, its model and the control record are views of the same emulated memory,
// so a write through them is what the handler reads. State carries over between the cases of a
// loop, which is why the loops set their inputs again before each run.
class ShortHandler : public us_test::MatchTest {
protected:
    ShortHandler() { match.phase(0); }
    us::match_model model() const { return {rdram, f.model(), "test"}; }
    const us::match_figure f = match.fig(0, 5);
    contests_test::ActionSetup setup;
    RoutineStub animation{fn::set_animation};
};

TEST_F(ShortHandler, PlayOutsHandOverToTheRun) {
    struct Handler {
        recomp::fn_addr routine;
        uint32_t animation;
    } const handlers[] = {{fn::run_play_through_340_handler, 340},
                          {fn::run_play_through_446_handler, 446},
                          {fn::run_play_through_451_handler, 451},
                          {fn::run_play_through_475_handler, 475}};
    for (const Handler& h : handlers) {
        // The handler keeps its action only while its own animation plays with status 0. For 340,
        // the pair (340, 0) stays at 60, while (340, 1) and (341, 0) both go on to action 4.
        struct Case {
            uint32_t base, status;
            bool hands_over;
        } const cases[] = {{h.animation, 0, false}, {h.animation, 1, true}, {h.animation + 1, 0, true}};
        for (const Case& c : cases) {
            f.action_id() = 60;
            // The handler moves the figure by its velocity, so z must restart at 0: one frame at
            // 1.0 then gives exactly 1.0, also in the cases that hand over.
            match.place(0, 5, 0.0f, 0.0f);
            f.vel_x() = 0.5f;
            f.vel_z() = 1.0f;
            model().base_animation() = c.base;
            model().status() = c.status;
            run(h.routine, f.addr());
            EXPECT_EQ(f.pos_z(), 1.0f) << h.animation; // moved every frame
            EXPECT_EQ(f.action_id(), c.hands_over ? 4u : 60u) << h.animation << " " << c.base << " " << c.status;
        }
    }
    // The empty handler leaves everything as it is.
    f.action_id() = 60;
    run(fn::run_empty_handler, f.addr());
    EXPECT_EQ(f.action_id(), 60u);
}

TEST_F(ShortHandler, TurnToAttackEndsOnTheThirteenthFrame) {
    // With the turn stubbed out the handler cannot finish by reaching the angle, so the loop below
    // measures the frame count alone.
    RoutineStub turn{fn::turn_angle_in_direction};
    // The record starts with a flag word, whose bit 0 is the stop bit, followed at +4 by the
    // direction as a float.
    const uint32_t p = 0x80710000;
    put_u32(p, 0);
    put_f32(p + 4, 1.0f);
    match.the_ball().named_figure(0) = f.addr();
    match.side(0).match_word() |= 0x10000; // the direction comes from the record
    f.action_id() = 66;
    f.action_params(1) = p;
    f.facing() = 0.5f; // the target lies on the positive side: side 0
    int frames = 0;
    // The cap of 20 stops the loop if the action never leaves 66; the count of 13 would then fail
    // instead of the test hanging.
    while (f.action_id() == 66 && frames < 20) {
        run(fn::run_turn_to_attack_handler, f.addr());
        frames++;
    }
    EXPECT_EQ(frames, 13);
    EXPECT_EQ(f.action_id(), 3u);
    // One less than the frames: the thirteenth call only changes the action and does not turn.
    EXPECT_EQ(turn.call_count(), 12u);
    EXPECT_EQ(turn.calls()[0].arg_f12(), 1.0f);
    EXPECT_EQ(f.target_angle(), 1.0f);
    // Turning the other way than the set-up asked: the turn to the ball takes over, keeping P.
    f.action_id() = 66;
    f.action_params(1) = p;
    f.action_half(1) = 0;
    // The stored side is 1, but facing 0.5 against direction 1.0 still gives side 0, and this
    // mismatch triggers the change to 67.
    f.action_half(0) = 1;
    run(fn::run_turn_to_attack_handler, f.addr());
    EXPECT_EQ(f.action_id(), 67u);
    EXPECT_EQ(f.action_params(1), p);
    // A record whose stop bit is set ends the turn at once.
    f.action_id() = 66;
    f.action_params(1) = p;
    put_u32(p, 1);
    run(fn::run_turn_to_attack_handler, f.addr());
    EXPECT_EQ(f.action_id(), 3u);
}

TEST_F(ShortHandler, StepBackSpeeds) {
    RoutineStub face{fn::turn_facing_towards_ball_bearing};
    struct Case {
        int16_t mode;
        uint32_t base;
        // Mode 1 lifts the speed to 2.0 from 0.4 as well as from 1.3, while mode 2 keeps 0.4. Mode
        // 0, or an animation such as 200 that is no step back, leaves the speed alone and ends in
        // action 5.
        float speed_before, want_speed;
    } const cases[] = {{1, 179, 0.4f, 2.0f}, {2, 181, 0.4f, 0.4f}, {1, 182, 1.3f, 2.0f}, {0, 179, 0.4f, 0.4f}, {1, 200, 0.4f, 0.4f}};
    for (const Case& c : cases) {
        f.action_id() = 62;
        f.action_half(0) = c.mode;
        f.speed() = c.speed_before;
        // A bearing of 0 makes the direction away from the ball exactly pi.
        f.ball_bearing() = 0.0f;
        model().base_animation() = c.base;
        model().status() = 1;
        run(fn::run_step_back_handler, f.addr());
        EXPECT_FLOAT_EQ(f.speed(), c.want_speed) << c.mode << " " << c.base;
        const bool stepping = c.mode != 0 && c.base != 200;
        EXPECT_EQ(f.action_id(), stepping ? 4u : 5u) << c.mode << " " << c.base;
        if (stepping) {
            EXPECT_FLOAT_EQ(f.heading(), 3.1415927f); // away from the ball
        }
    }
}

TEST_F(ShortHandler, DecisionAfterATrapOnlyForControlledFigures) {
    RoutineStub dribble{fn::start_dribble_at_speed};
    RoutineStub continue_dribble{fn::continue_dribble_animation};
    RoutineStub feet{us::match::s1::fn::keep_ball_at_feet};
    // The factors come back through the pointer in the second argument register. Two different
    // values show below which one reaches the launch as scale and which as step.
    RoutineStub factors{fn::get_kick_strength_factors, [](uint8_t* rdram, recomp_context* ctx) {
                            recomp::store_f32(rdram, static_cast<uint32_t>(ctx->r5), 1.5f);
                            recomp::store_f32(rdram, static_cast<uint32_t>(ctx->r5) + 4, 0.25f);
                        }};
    RoutineStub launch{fn::launch_ball_low_type_14};
    const us::control_record k(rdram, MatchState::control(2), "test");
    struct Case {
        bool human;
        uint32_t control_flags;
        uint16_t e6;
        float target;
        uint32_t result;
        uint16_t action; // 0: unchanged
    } const cases[] = {
        {false, 0, 0, 0.0f, 0, 0},        // not under human control
        {true, 1, 0, 0.0f, 0, 0},         // the control record idles
        {true, 0, 0, 0.5f, 1, 6},         // on with the ball
        {true, 0, 0, 3.0f, 1, 17},        // beyond 7 pi / 8: turn about
        {true, 0, 0x80, 0.5f, 1, 0},      // sprinting: the ball is played ahead
    };
    for (const Case& c : cases) {
        // Repeated for each case because the first one wipes the control flags that mark the
        // figure as human.
        match.human(0, 5, 2);
        if (!c.human) {
            f.control_flags() = 0;
        }
        f.control_flags() |= c.e6;
        k.flags() = c.control_flags;
        // Facing 0 makes the target angle equal to the turn needed: 0.5 is below 7 pi / 8, about
        // 2.75, and 3.0 is above it.
        f.facing() = 0.0f;
        f.target_angle() = c.target;
        f.speed() = 1.0f;
        f.action_id() = 60;
        // The stub's calls add up over the cases, so only the difference belongs to this one.
        const size_t launches = launch.call_count();
        EXPECT_EQ(run(fn::decide_after_trap, f.addr()), c.result);
        EXPECT_EQ(f.action_id(), c.action != 0 ? c.action : 60u);
        const bool sprint = (c.e6 & 0x80) != 0;
        EXPECT_EQ(launch.call_count() - launches, sprint ? 1u : 0u);
        if (sprint) {
            const auto [figure, speed, heading] = dribble.calls().back().args<uint32_t, float, float>();
            EXPECT_EQ(figure, f.addr());
            EXPECT_FLOAT_EQ(speed, 2.3f);
            EXPECT_FLOAT_EQ(heading, 0.5f);
            // The sprint speed is also stored in the figure, replacing the 1.0 set above, and not
            // just passed to the dribble.
            EXPECT_FLOAT_EQ(f.speed(), 2.3f);
            const auto [kicker, direction, scale, step] = launch.calls().back().args<uint32_t, float, float, float>();
            EXPECT_EQ(kicker, f.addr());
            EXPECT_FLOAT_EQ(direction, 0.5f);
            EXPECT_FLOAT_EQ(scale, 1.5f);
            EXPECT_FLOAT_EQ(step, 0.25f);
        }
    }
    // The trap's handler falls back to action 5 for a figure the decision leaves alone.
    RoutineStub place{fn::place_ball_ahead_of_holder};
    // Without control flags the decision returns 0, as in the first case, which is what sends the
    // handler to its fallback.
    f.control_flags() = 0;
    f.action_id() = 60;
    model().base_animation() = 342;
    model().status() = 1;
    run(fn::run_trap_then_continue_handler, f.addr());
    EXPECT_EQ(f.action_id(), 5u);
}

TEST_F(ShortHandler, SideAngleByFootedness) {
    f.ball_bearing() = 1.0f;
    // The values 49 and 50 sit on either side of the threshold: below 50 the angle added to the
    // bearing is 3 pi / 4, from 50 on it is 5 pi / 4. With bearing 1.0 both sums stay below 2 pi,
    // so wrapping plays no part.
    us::team_player(rdram, f.player(), "test").foot_trait() = 49;
    EXPECT_FLOAT_EQ(run<float>(fn::get_side_angle_by_footedness, f.addr()), 1.0f + 2.3561945f);
    us::team_player(rdram, f.player(), "test").foot_trait() = 50;
    EXPECT_FLOAT_EQ(run<float>(fn::get_side_angle_by_footedness, f.addr()), 1.0f + 3.9269907f);
}

} // namespace
