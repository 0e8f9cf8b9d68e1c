// What changes a dribbler's run: the sharp turn with the ball by the turn, the speeds and the
// foot trait, the button moves, the choice when the ball is taken again, the side flick, the
// lean counter and its animations, and the run-up near the opposing goal.
#include <gtest/gtest.h>

#include <cmath>

#include "../handler_frames.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using Log = std::vector<std::string>;
using support::RoutineStub;

constexpr uint32_t kick_offset = ::us::match::ram::sharp_turn_kick_offset.addr;
constexpr uint32_t frame_random = us::match::ram::step_random.addr;
constexpr float pi = 3.14159265f;

// The fixture leaves the dribbler in a state where a sharp turn is allowed: sprinting (0x81), at
// 2.0 faster than the ball's 1.5, five steps after the kick, with the ball moving only 0.1 off his
// facing. Tests then change single values to find each limit. Actions and animations that get
// started are read through take(), which also empties the log, so a loop calls it first to drop
// what an earlier case left.
class DribbleTurns : public us_test::HandlerFrames {
protected:
    DribbleTurns() {
        match.human(0, 6, 1);
        match.give_ball(0, 6);
        match.place(0, 6, 0.0f, 0.0f);
        f.facing() = 0.0f;
        f.heading() = 0.0f;
        f.control_flags() = 0x81;
        f.speed() = 2.0f;
        k().flags() = 0;
        const us::match_ball b = match.the_ball();
        b.speed() = 1.5f;
        b.direction() = 0.1f;
        b.steps_since_kick() = 5;
        // A distinctive value, so that finding 3.0 in action_float(3) after a turn shows that it
        // was copied from this address.
        put_f64(kick_offset, 3.0);
    }
    us::control_record k() const { return {rdram, f.control(), "test"}; }
    us::team_player player() const { return {rdram, f.player(), "test"}; }
    bool mirrored() const { return (model().flags() & 0x10) != 0; }
    // The opposing team attacks towards `angle`.
    void opponents_attack(float angle) { match.side(1).reference_ball_angle() = angle; }

    // The step the stubbed search reports, changed by tests between calls; -1 means no meeting.
    // The cast and sext64 fill the 64-bit result register with the sign, so that -1 still reads as
    // negative.
    int32_t step = 0;
    RoutineStub meeting{fn::find_ball_meeting_step,
                        [this](uint8_t*, recomp_context* ctx) { ctx->r2 = recomp::sext64(static_cast<uint32_t>(step)); }};
};

TEST_F(DribbleTurns, SharpTurnWithTheBall) {
    // With bit 0 clear the far side uses animation 320; the end of this test sets the bit and gets
    // 237 instead.
    put_u16(frame_random, 0);
    // The first six cases fail before any search, hence reach 0. After that the foot trait and the
    // sign of T pick the side. The near side searches with reach 2 and accepts steps up to 6, the
    // far side with reach 5 and steps up to 5. Trait 14 takes the near side for a negative T and
    // trait 85 for a positive one; 50 and 84 take the far side. With the facing at 0, T is simply
    // the attack angle.
    struct Case {
        const char* what;
        float turn;
        uint16_t e6;
        uint32_t control;
        float ball_speed;
        uint16_t kick_steps;
        float ball_direction;
        uint8_t trait;
        float attack; // the opposing team's attack direction, T its signed angle off the facing
        int32_t step;
        uint32_t result;
        float reach; // the meeting's reach; 0: not searched
        uint32_t base;
        bool mirrored;
    } const cases[] = {
        {"exactly 3pi/4", 2.3561945f, 0x81, 0, 1.5f, 5, 0.1f, 50, 1.0f, 0, 0, 0, 0, false},
        {"without the sprint", 3.0f, 0x01, 0, 1.5f, 5, 0.1f, 50, 1.0f, 0, 0, 0, 0, false},
        {"the double press", 3.0f, 0x81, 0x80000, 1.5f, 5, 0.1f, 50, 1.0f, 0, 0, 0, 0, false},
        {"slower than the ball", 3.0f, 0x81, 0, 2.5f, 5, 0.1f, 50, 1.0f, 0, 0, 0, 0, false},
        {"the kick too recent", 3.0f, 0x81, 0, 1.5f, 4, 0.1f, 50, 1.0f, 0, 0, 0, 0, false},
        {"the ball off the facing", 3.0f, 0x81, 0, 1.5f, 5, 0.2f, 50, 1.0f, 0, 0, 0, 0, false},
        {"trait 50: the far side", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 50, -1.0f, 5, 1, 5.0f, 320, false},
        {"trait 50, limit 6", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 50, -1.0f, 6, 0, 5.0f, 0, false},
        {"trait 50, T not negative", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 50, 1.0f, 0, 1, 5.0f, 320, true},
        {"trait 14, T negative: near", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 14, -1.0f, 6, 1, 2.0f, 318, true},
        {"trait 14, limit 7", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 14, -1.0f, 7, 0, 2.0f, 0, false},
        {"trait 14, T positive: far", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 14, 1.0f, 0, 1, 5.0f, 320, true},
        {"trait 84: far", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 84, 1.0f, 0, 1, 5.0f, 320, true},
        {"trait 85, T positive: near", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 85, 1.0f, 6, 1, 2.0f, 318, false},
        {"no meeting", 3.0f, 0x81, 0, 1.5f, 5, 0.1f, 50, 1.0f, -1, 0, 5.0f, 0, false},
    };
    for (const Case& c : cases) {
        take();
        f.control_flags() = c.e6;
        f.flags_c4() = 0;
        f.action_half(0) = 0;
        k().flags() = c.control;
        match.the_ball().speed() = c.ball_speed;
        match.the_ball().steps_since_kick() = c.kick_steps;
        match.the_ball().direction() = c.ball_direction;
        match.the_ball().flags_a() = 0;
        player().foot_trait() = c.trait;
        opponents_attack(c.attack);
        step = c.step;
        model().base_animation() = 0;
        // Both bits are set beforehand, so a started turn has to clear 0x1, and an unmirrored one
        // has to clear 0x10 as well, rather than just leave them alone.
        model().flags() = 0x11;
        const size_t searches = meeting.call_count();
        EXPECT_EQ(run(fn::try_start_sharp_turn_with_ball, f.addr(), c.turn), c.result) << c.what;
        ASSERT_EQ(meeting.call_count() - searches, c.reach != 0.0f ? 1u : 0u) << c.what;
        if (c.reach != 0.0f) {
            EXPECT_EQ((meeting.calls().back().args<uint32_t, float, uint32_t>()), std::make_tuple(f.addr(), c.reach, 15u))
                << c.what;
        }
        // The ball flag is set once the turn, sprint and double-press tests pass, even if a later
        // test refuses the turn: "slower than the ball" returns 0 but still sets it. The 2.4 only
        // separates the table's 2.356, which is exactly the limit and fails, from its 3.0.
        EXPECT_EQ(match.the_ball().flags_a() != 0, c.e6 == 0x81 && c.control == 0 && c.turn > 2.4f) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(take(), Log{}) << c.what;
            continue;
        }
        EXPECT_EQ(take(), Log{"action 22"}) << c.what;
        EXPECT_EQ(model().base_animation(), c.base) << c.what;
        EXPECT_EQ(model().current_frame(), 0.0f);
        EXPECT_EQ(model().flags() & 0x1, 0u);
        EXPECT_EQ(mirrored(), c.mirrored) << c.what;
        // The mirroring is also kept in the action's own data, as 1 or 0, besides the model flag.
        EXPECT_EQ(f.action_half(0), c.mirrored ? 1 : 0) << c.what;
        EXPECT_EQ(f.action_float(2), 0.0f);
        EXPECT_EQ(f.action_float(3), 3.0f);
        EXPECT_NE(f.control_flags() & 0x2, 0u);
        // Only the near side's animation 318 goes with bit 0x1; the far side's 320 leaves it
        // clear.
        EXPECT_EQ((f.flags_c4() & 0x1) != 0, c.base == 318) << c.what;
    }
    // The far side's 237 on frames whose random bit 0 is set.
    put_u16(frame_random, 0x1);
    player().foot_trait() = 50;
    opponents_attack(1.0f);
    // Everything else still stands as the last case left it, and that case was refused only for
    // its step of -1. With step 0 the same state starts the turn.
    step = 0;
    EXPECT_EQ(run(fn::try_start_sharp_turn_with_ball, f.addr(), 3.0f), 1u);
    EXPECT_EQ(model().base_animation(), 237u);
}

TEST_F(DribbleTurns, ButtonMoves) {
    RoutineStub lean{fn::update_lean_animation};
    RoutineStub approach{fn::try_start_goal_approach_animation};
    RoutineStub counters{fn::clear_control_counters};
    RoutineStub feet{us::match::s1::fn::keep_ball_at_feet};
    RoutineStub free_run{fn::choose_free_run_animation};
    free_run.returns(40);
    // Bit 0x40 alone plays the opening animation 147. Together with 0x80 it allows a turn, chosen
    // by the angle between facing and target: 0.3 leads to action 82, which also needs 0x1000000,
    // a ball nearer than 5 and no idle bit 0x8; 1.5 leads to action 83, which needs a meeting step
    // instead. The wide limit is 91 degrees, about 1.58825, so 1.5882 passes and 1.6 does not. Bit
    // 0x80 without 0x40 ends the move.
    struct Case {
        const char* what;
        uint32_t c4;
        uint16_t e6;
        float target, ball_distance;
        int32_t step;
        uint32_t result;
        Log log;
    } const cases[] = {
        {"asked", 0x40, 0x81, 0.0f, 3.0f, 0, 0, {"anim 147"}},
        {"close: the turn 82", 0x10000C0, 0x81, 0.3f, 4.9f, 0, 1, {"action 82", "anim 173"}},
        {"close but 5 away", 0x10000C0, 0x81, 0.3f, 5.0f, 0, 0, {}},
        {"close, not reachable", 0xC0, 0x81, 0.3f, 3.0f, 0, 0, {}},
        {"close while idle", 0x10000C0, 0x89, 0.3f, 3.0f, 0, 0, {}},
        {"wide: the turn 83", 0xC0, 0x81, 1.5f, 3.0f, 2, 0, {"action 83"}},
        {"wide at 91 degrees", 0xC0, 0x81, 1.5882f, 3.0f, 2, 0, {"action 83"}},
        {"wide, no meeting", 0xC0, 0x81, 1.5f, 3.0f, -1, 0, {}},
        {"beyond 91 degrees", 0xC0, 0x81, 1.6f, 3.0f, 2, 0, {}},
        {"the move over", 0x80, 0x81, 0.0f, 3.0f, 0, 0, {"anim 40"}},
    };
    for (const Case& c : cases) {
        take();
        f.flags_c4() = c.c4;
        f.control_flags() = c.e6;
        f.target_angle() = c.target;
        f.facing() = 0.0f;
        f.ball_distance() = c.ball_distance;
        // Planted so that the case ending the move has something to reset; its lean must come back
        // as 0.
        f.lean() = 5;
        step = c.step;
        model().flags() = 0;
        // Only turn 82 returns 1. Turn 83 starts an action as well but returns 0, so a caller
        // can't take 0 to mean that nothing happened.
        EXPECT_EQ(run(fn::run_dribble_button_moves, f.addr(), 0.5f, 0.5f), c.result) << c.what;
        EXPECT_EQ(take(), c.log) << c.what;
        if (c.result == 1) {
            // Turn 82 brings the facing to the target at once and also keeps the target in
            // action_float(4).
            EXPECT_EQ(f.facing(), c.target);
            EXPECT_EQ(f.action_float(4), c.target);
            // The count runs over the whole table, so 1 holds only while a single case returns 1.
            // Another such case would need a difference of counts here.
            EXPECT_EQ(feet.call_count(), 1u);
        }
        if (c.log == Log{"action 83"}) {
            EXPECT_TRUE(mirrored());
            EXPECT_EQ(f.action_float(4), c.target);
        }
        // Compares the whole word, so it picks out the case where the move is over and not those
        // with 0xC0.
        if (c.c4 == 0x80) {
            EXPECT_EQ(f.flags_c4(), 0u);
            EXPECT_EQ(f.lean(), 0);
            EXPECT_EQ(counters.call_count(), 1u);
        }
    }
    // No move: the lean, unless the run-up animation plays, or near the goal the run-up starts.
    f.flags_c4() = 0;
    f.animation() = 0;
    run(fn::run_dribble_button_moves, f.addr(), 0.5f, 0.5f);
    EXPECT_EQ(lean.call_count(), 1u);
    // With the bit set, an approach that reports 1 takes the place of the lean, so the count stays
    // at 1. When it reports 0 the lean runs as usual and the count goes to 2.
    f.random_bits() = 0x1;
    approach.returns(1);
    run(fn::run_dribble_button_moves, f.addr(), 0.5f, 0.5f);
    EXPECT_EQ(lean.call_count(), 1u);
    approach.returns(0);
    run(fn::run_dribble_button_moves, f.addr(), 0.5f, 0.5f);
    EXPECT_EQ(lean.call_count(), 2u);
    // 9 is the animation that try_start_goal_approach_animation starts. While it plays the lean
    // must not replace it, so the count stays at 2.
    f.animation() = 9;
    run(fn::run_dribble_button_moves, f.addr(), 0.5f, 0.5f);
    EXPECT_EQ(lean.call_count(), 2u);
}

TEST_F(DribbleTurns, LeanCounter) {
    RoutineStub locomotion{fn::start_locomotion_animation};
    RoutineStub free_run{fn::choose_free_run_animation};
    free_run.returns(40);
    // Bending to the positive side frame after frame: 1 .. 8, then held at 8.
    std::vector<uint32_t> started;
    // Ten frames are two more than the counter needs to reach its limit, so the last two show it
    // held at 8 without starting anything again.
    for (int i = 0; i < 10; i++) {
        run(fn::update_lean_animation, f.addr(), 0.5f, 0.5f);
        // The list has one entry for each start so far, so a larger call count means that this
        // frame started an animation.
        if (locomotion.call_count() > started.size()) {
            started.push_back(us_test::a1(locomotion.calls().back()));
            // The stub starts nothing, so the test stores the animation itself. Without this the
            // next frame would not see it as the one playing.
            f.animation() = static_cast<uint16_t>(started.back());
        }
    }
    EXPECT_EQ(f.lean(), 8);
    EXPECT_EQ(started, (std::vector<uint32_t>{372, 371}));
    EXPECT_FALSE(mirrored());
    // Straight again: the counter decays; 372 at 4 again, the free run at 0.
    for (int i = 0; i < 8; i++) {
        // A second value of 0.1 counts as straight where 0.5 counted as bending, and eight such
        // frames bring the counter from 8 back to 0.
        run(fn::update_lean_animation, f.addr(), 0.5f, 0.1f);
        if (locomotion.call_count() > started.size()) {
            started.push_back(us_test::a1(locomotion.calls().back()));
            f.animation() = static_cast<uint16_t>(started.back());
        }
    }
    EXPECT_EQ(f.lean(), 0);
    EXPECT_EQ(started, (std::vector<uint32_t>{372, 371, 372, 40}));
    // To the negative side: mirrored, and 373 for the marked figure.
    f.celebration() = 1;
    // Four frames take the counter from 0 to -4, the size at which the lean animation begins.
    for (int i = 0; i < 4; i++) {
        run(fn::update_lean_animation, f.addr(), -0.5f, 0.5f);
    }
    EXPECT_EQ(f.lean(), -4);
    EXPECT_EQ(us_test::a1(locomotion.calls().back()), 373u);
    EXPECT_TRUE(mirrored());
    // While idle the counter decays too; a change that meets the model status 4 is undone.
    f.celebration() = 0;
    f.animation() = 0;
    model().status() = 4;
    // One short of the size that starts an animation, so this frame has to change it and meets the
    // status. Undoing the step lets a later frame try again from -3.
    f.lean() = -3;
    run(fn::update_lean_animation, f.addr(), -0.5f, 0.5f); // -3 to -4: the change is refused
    EXPECT_EQ(f.lean(), -3);
    model().status() = 0;
    f.control_flags() = 0x89;
    // Bending to the negative side would give -6, but the idle bit 0x8 in 0x89 makes the counter
    // move towards zero. It reaches -4 from the far side, and that starts 372 too.
    f.lean() = -5;
    run(fn::update_lean_animation, f.addr(), -0.5f, 0.5f); // idle: it decays to -4
    EXPECT_EQ(f.lean(), -4);
    EXPECT_EQ(us_test::a1(locomotion.calls().back()), 372u);
    const size_t before = locomotion.call_count();
    f.animation() = 372;
    f.lean() = -3;
    run(fn::update_lean_animation, f.addr(), -0.5f, 0.5f); // -2: no animation
    EXPECT_EQ(locomotion.call_count(), before);
    // The decay alone.
    for (const auto& [from, to] : {std::make_pair(3, 2), std::make_pair(-3, -2), std::make_pair(0, 0), std::make_pair(1, 0)}) {
        // The counter moves one towards zero from either side, and 0 stays 0 rather than swinging
        // between signs.
        f.lean() = static_cast<int16_t>(from);
        run(fn::decay_lean_counter, f.addr());
        EXPECT_EQ(f.lean(), to);
    }
}

TEST_F(DribbleTurns, RegainedBall) {
    RoutineStub flick{fn::run_side_flick_move};
    RoutineStub control{fn::choose_ball_control_action};
    RoutineStub feet{us::match::s1::fn::keep_ball_at_feet};
    RoutineStub launch{fn::launch_ball_low_type_14};
    RoutineStub dribble{fn::continue_dribble_animation};
    // The c8 bits 0x20 and 0x40 ask for a flick. The c4 bit 0x40 asks for a move, where pi/8,
    // about 0.393, divides the targets 0.5 and 0.3, and 0x1000000 then decides between actions 82
    // and 23. These cases return 1, and the idle and steered ones return 0.
    struct Case {
        const char* what;
        uint32_t c8, c4;
        uint16_t e6;
        float target;
        uint32_t result;
        Log log;
    } const cases[] = {
        {"the flick to the left", 0x20, 0, 0x81, 0.0f, 1, {"action 51"}},
        {"the flick to the right", 0x40, 0, 0x81, 0.0f, 1, {"action 51"}},
        {"a move beyond pi/8", 0, 0x40, 0x81, 0.5f, 1, {}},
        {"a move, ball out of reach", 0, 0x40, 0x81, 0.3f, 1, {"action 23"}},
        {"a move, reachable", 0, 0x1000040, 0x81, 0.3f, 1, {"action 82", "anim 173"}},
        {"idle", 0, 0, 0x89, 0.0f, 0, {"action 47"}},
        {"steered without the sprint", 0, 0, 0x01, 0.0f, 0, {"action 6"}},
    };
    for (const Case& c : cases) {
        take();
        f.flags_c8() = c.c8;
        f.flags_c4() = c.c4 | 0x1;
        f.control_flags() = c.e6;
        f.flags_f2() = 0x8000;
        f.target_angle() = c.target;
        f.facing() = 0.0f;
        // All three control bits are set so that each path shows which it clears: the flick
        // removes 0x1800 and leaves 0x2000, while a move removes 0x2000 and leaves 0x1800.
        k().flags() = 0x3800;
        k().rotation_sum() = 1.0f;
        EXPECT_EQ(run(fn::act_on_regained_ball, f.addr()), c.result) << c.what;
        EXPECT_EQ(take(), c.log) << c.what;
        EXPECT_EQ(f.flags_f2() & 0x8000, 0u);
        if (c.c8 != 0) {
            // The flick's angle is pi/6, or 30 degrees, off the facing of 0, negative for 0x20 and
            // positive for 0x40. It is stored in action_float(1), which run_side_flick_move reads.
            EXPECT_FLOAT_EQ(f.action_float(1), c.c8 == 0x20 ? -0.5235988f : 0.5235988f) << c.what;
            EXPECT_EQ(k().flags(), 0x2000u);
            EXPECT_EQ(k().rotation_sum(), 0.0f);
            EXPECT_NE(f.flags_f2() & 0x20, 0u);
        }
        if (c.c4 & 0x40) {
            EXPECT_EQ(k().flags(), 0x1800u) << c.what;
        }
    }
    EXPECT_EQ(flick.call_count(), 2u);
    EXPECT_EQ(control.call_count(), 1u);
    // The sprinting dribbler plays the ball on, at most a quarter turn off his run; the lean
    // side goes to the turning bits.
    match.script_draws({1});
    f.flags_c8() = 0;
    f.flags_c4() = 0;
    f.control_flags() = 0x81;
    f.heading() = 0.2f;
    f.target_angle() = 1.5f;
    // A negative lean must come out as 0x1000 alone within the two turning bits 0x3000.
    f.lean() = -2;
    f.request_flags() = 0x2;
    EXPECT_EQ(run(fn::act_on_regained_ball, f.addr()), 0u);
    EXPECT_NE(f.flags_c4() & 0x1, 0u);
    EXPECT_EQ(f.control_flags() & 0x3000, 0x1000u);
    EXPECT_EQ(dribble.call_count(), 1u);
    ASSERT_EQ(launch.call_count(), 1u);
    const auto [who, g, scale, stride] = launch.calls()[0].args<uint32_t, float, float, float>();
    // The target 1.5 lies 1.3 off the heading of 0.2, more than the pi/4 allowed, so the ball
    // leaves at 0.2 + 0.785 = 0.985 rather than at 1.5.
    EXPECT_FLOAT_EQ(g, 0.2f + 0.7853982f);
    EXPECT_EQ(scale, 0.001f);
    EXPECT_EQ(stride, 1.0f);
    EXPECT_EQ(k().flags(), 0x2000u);
    // Without the soft push the kick strength factors scale it.
    match.script_draws({0});
    f.request_flags() = 0;
    // Now the target is only 0.3 off the heading, within the limit, and the ball goes at exactly
    // 0.5.
    f.target_angle() = 0.5f;
    // get_kick_strength_factors is not stubbed here, so this word passes through the real routine:
    // bit 0x1 with a field of 7 gives the 0.38 and 1.25 expected below.
    put_u32(f.player(), 0x1 | (7u << 23));
    run(fn::act_on_regained_ball, f.addr());
    const auto [who2, g2, scale2, stride2] = launch.calls()[1].args<uint32_t, float, float, float>();
    EXPECT_EQ(g2, 0.5f);
    EXPECT_FLOAT_EQ(scale2, 0.38f);
    EXPECT_EQ(stride2, 1.25f);
    // Still 1 from the first run: with the draw and the request flags both 0, the dribble
    // animation is not continued.
    EXPECT_EQ(dribble.call_count(), 1u);
}

TEST_F(DribbleTurns, SideFlick) {
    RoutineStub launch{fn::launch_ball_low_type_14};
    RoutineStub restart{fn::start_dribble_at_speed};
    RoutineStub move{fn::apply_horizontal_velocity};
    // The flick's angle, in the slot where act_on_regained_ball leaves it. It returns below as
    // both the ball's direction and the heading of the new dribble.
    f.action_float(1) = -0.5f;
    model().flags() = 0x11;
    // The first call only sets the move up: it chooses animation 412, clears the model bits
    // planted above and advances the step. Movement starts with the next call.
    run(fn::run_side_flick_move, f.addr());
    EXPECT_EQ(f.action_step(), 1u);
    EXPECT_EQ(model().base_animation(), 412u);
    EXPECT_EQ(model().flags() & 0x11, 0u); // the flick to the negative side is not mirrored
    EXPECT_NE(f.flags_c8() & 0x2, 0u);
    for (int i = 0; i < 13; i++) {
        run(fn::run_side_flick_move, f.addr());
    }
    // The animation advances 2.5 a frame, so it stands at 30 after 12 frames and at 32.5 after 13,
    // the first value past 31. The ball is launched and the dribble restarted on that frame, once
    // each.
    EXPECT_EQ(model().current_frame(), 32.5f); // past 31 on the 13th frame
    // Thirteen moves for fourteen calls, since the setup call does not move the figure.
    EXPECT_EQ(move.call_count(), 13u);
    ASSERT_EQ(launch.call_count(), 1u);
    EXPECT_EQ((launch.calls()[0].args<uint32_t, float, float, float>()), std::make_tuple(f.addr(), -0.5f, 1.0f, 1.0f));
    ASSERT_EQ(restart.call_count(), 1u);
    // 2.0 is the speed the fixture gave the figure, so the flick hands it on to the dribble
    // unchanged.
    EXPECT_EQ((restart.calls()[0].args<uint32_t, float, float>()), std::make_tuple(f.addr(), 2.0f, -0.5f));
}

TEST_F(DribbleTurns, GoalApproach) {
    // The first case meets every condition and each other case breaks just one: request bit 0x2,
    // event bit 0x8, at least 26 frames, and a distance below 400. The pairs 25 and 26, and 399
    // and 400, fix the two limits.
    struct Case {
        uint16_t ea, events, frames;
        float distance;
        uint32_t result;
    } const cases[] = {
        {0x2, 0x8, 26, 399.0f, 1}, {0x0, 0x8, 26, 399.0f, 0}, {0x2, 0x0, 26, 399.0f, 0},
        {0x2, 0x8, 25, 399.0f, 0}, {0x2, 0x8, 26, 400.0f, 0},
    };
    for (const Case& c : cases) {
        take();
        f.request_flags() = c.ea;
        f.button_events() = c.events;
        match.the_ball().half_e4() = c.frames;
        // The distance is read from the opposing side's record, not from the dribbler's own side.
        match.side(1).reference_ball_distance() = c.distance;
        EXPECT_EQ(run(fn::try_start_goal_approach_animation, f.addr()), c.result);
        EXPECT_EQ(take(), c.result == 1 ? Log{"anim 9"} : Log{});
    }
}

} // namespace
