// The frame's ball claim and the loose-ball contender's steering, reception and turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../match_test.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/match.hpp"

namespace {

// The meeting search writes a distance and a height through its fourth argument: the caller's
// own stack, never a leftover register value.
void expect_on_stack(uint32_t out) {
    // The stack grows downwards, so a caller's local lies just below the starting top. The
    // accepted range is half-open: the top itself fails, while an address 0x100 bytes below it
    // still passes.
    EXPECT_LT(out, support::test_stack_top);
    EXPECT_GE(out, support::test_stack_top - 0x100);
}

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;
using support::RoutineStub;

// The first entry of the contact list serves as the request. Its first word holds the requesting
// figure's address, so the finder returns the entry's address, not the figure's.
constexpr uint32_t request_entry = ram::contact_list;

using us_test::a0;
using us_test::a1;

// Only the deciding routine runs for real here. The first two stubs feed it a request and a
// candidate, and the other three record which way it went.
class LooseBall : public us_test::MatchTest {
protected:
    RoutineStub request{fn::find_ball_contact_entry};
    RoutineStub candidate{fn::find_loose_ball_receiver};
    RoutineStub carry_out{fn::handle_contact_entry};
    RoutineStub free_ball{fn::handle_loose_ball_meeting};
    RoutineStub steer{fn::steer_loose_ball_contender};
};

// With both present, the request wins unless the requester is strictly nearer the reference point
// than the candidate: 20 against 10 and 10 against 10 carry out the request, 5 against 10 gives
// the candidate the ball. A candidate that is the requester itself also leaves the request
// standing. The contender is steered when neither finder returns anything.
TEST_F(LooseBall, RequestOrCandidateClaimsTheBall) {
    const uint32_t requester = MatchState::figure(0, 7), other = MatchState::figure(1, 3);
    // The ball's reference point at the origin.
    match.the_ball().reference_x() = 0.0f;
    match.the_ball().reference_z() = 0.0f;
    struct Case {
        const char* name;
        bool request;
        uint32_t candidate;
        float requester_at, candidate_at; // distances from the reference point
        int outcome;                      // 0 none, 1 request, 2 free ball, 3 contender steered
        uint32_t contender = 0;
    } const cases[] = {
        {"neither, no contender", false, 0, 0, 0, 0},
        {"neither, a contender", false, 0, 0, 0, 3, MatchState::figure(0, 2)},
        {"request only", true, 0, 10, 0, 1},
        {"candidate only", false, other, 0, 10, 2},
        {"the same figure, farther", true, requester, 30, 30, 1},
        {"requester farther", true, other, 20, 10, 1},
        {"equal distances", true, other, 10, 10, 1},
        {"requester nearer", true, other, 5, 10, 2},
    };
    for (const Case& c : cases) {
        // The stubs keep counting across cases, so each case compares against the counts taken
        // just before its own run.
        const size_t before[] = {carry_out.call_count(), free_ball.call_count(), steer.call_count()};
        put_u32(request_entry, requester);
        request.returns(c.request ? request_entry : 0);
        candidate.returns(c.candidate);
        match.the_ball().named_figure(0) = c.contender;
        // The two figures stand on different axes through the origin, so each coordinate in the
        // table is that figure's exact distance from the reference point.
        match.place(0, 7, 0.0f, c.requester_at);
        match.place(1, 3, c.candidate_at, 0.0f);
        run(fn::resolve_loose_ball);
        EXPECT_EQ(carry_out.call_count() - before[0], c.outcome == 1 ? 1u : 0u) << c.name;
        EXPECT_EQ(free_ball.call_count() - before[1], c.outcome == 2 ? 1u : 0u) << c.name;
        EXPECT_EQ(steer.call_count() - before[2], c.outcome == 3 ? 1u : 0u) << c.name;
        if (c.outcome == 1) {
            EXPECT_EQ(a0(carry_out.calls().back()), request_entry) << c.name;
        } else if (c.outcome == 2) {
            // The handler for a free ball receives the candidate figure itself, whereas the
            // request handler above receives the list entry.
            EXPECT_EQ(a0(free_ball.calls().back()), other) << c.name;
        }
    }
}

// The steering routine runs in numbered blocks, and this fixture stubs its callees so that a test
// can tell from call counts and arguments which block acted. Each test gets a fresh fixture, but a
// loop inside a test carries memory and counts from one case to the next.
class Contender : public us_test::MatchTest {
protected:
    Contender() {
        match.phase(0); // open play
        match.the_ball().named_figure(0) = p.addr();
        // Zero means no control record has been chosen yet, so the first steering pass has to ask
        // the switch routine for one.
        ram::contender_control(rdram) = 0;
        put_f64(ram::contender_steer_window.addr, 0.5);
        switch_control.returns(control);
        // Block 1 stays out and block 2 ends at once unless a case asks for them.
        p.flags_c0() = 0;
        p.control_flags() = 0x2;
        // A moving contender cannot start a reception in block 3, which needs a speed below
        // 0.0001. Tests that want block 3 lower this.
        p.speed() = 1.0f;
        // 20 frames is late enough for the turn in block 2, which a kick 8 frames old prevents,
        // and recent enough for a reception, which needs fewer than 45.
        match.the_ball().steps_since_kick() = 20;
    }
    // The routine gets no figure as an argument; it finds the contender through the ball's named
    // figure, set in the constructor.
    void steer_once() { run(fn::steer_loose_ball_contender); }

    const us::match_figure p = match.fig(0, 8);
    const uint32_t control = MatchState::control(1);
    const us::control_record k{rdram, control, "test"};
    RoutineStub dispatch{fn::dispatch_action_setup};
    RoutineStub switch_control{fn::switch_control_to_next_player};
    RoutineStub near_point{fn::check_ball_path_contact};
    RoutineStub control_state{fn::check_player_control_state};
    RoutineStub meeting{fn::find_ball_meeting_step};
    RoutineStub meeting_standing{fn::find_ball_meeting_step_standing};
    RoutineStub reception{fn::start_ball_reception};
    RoutineStub animation{fn::set_animation};
};

TEST_F(Contender, NothingOutsideOpenPlayOrWhileBlocked) {
    // Clearing the flag and the speed lifts the fixture's own obstacles, so only the mode or the
    // play state can hold the routine back. Each pair sets one of them and leaves the other at
    // zero.
    p.control_flags() = 0;
    p.speed() = 0.0f;
    for (const auto& [mode, state] : {std::pair<uint8_t, uint16_t>{1, 0}, {0, 0x8000}}) {
        ram::match_scene_mode(rdram) = mode;
        ram::play_state(rdram) = state;
        steer_once();
    }
    EXPECT_EQ(switch_control.call_count() + meeting.call_count() + control_state.call_count(), 0u);
}

TEST_F(Contender, SteeringBendsTheBallAtMostFiveDegreesAFrame) {
    // This bit is the steering flag that lets block 1 run; bit 0x80 of the record's gestures must
    // be set as well, or the flag is dropped.
    p.flags_c0() = 0x40000000u;
    k.gestures() = 0x80;
    match.place(0, 8, 0.0f, 50.0f); // straight down +z from the ball at the centre
    match.the_ball().pos_x() = 0.0f;
    match.the_ball().pos_z() = 0.0f;
    match.the_ball().last_touch() = MatchState::figure(1, 1);
    ram::bend_figure(rdram) = p.addr();
    struct Case {
        const char* name;
        float k20, p44;
        uint32_t ball_flags;
        int32_t near;
        float direction_after; // the ball heads at 1.0 rad before
        bool action_123;
    } const cases[] = {
        {"in the window: bent by 5 degrees", 0.2f, 0.0f, 0, 0, 1.0f - 0.0872665f, false},
        {"flag 0x1000 keeps the ball's course", 0.2f, 0.0f, 0x1000, 0, 1.0f, false},
        {"near the predicted point: action 123", 0.2f, 0.0f, 0x1000, 1, 1.0f, true},
    };
    // The direction is reset for each case because the first one bends it: 1.0 less 5 degrees
    // (0.0872665 rad) gives 0.9127335. The chosen control record is deliberately left in place,
    // which is what the single switch call after the loop relies on.
    for (const Case& c : cases) {
        const size_t actions = dispatch.call_count();
        k.flick_direction() = c.k20;
        p.ball_bearing() = c.p44;
        match.the_ball().flags_b() = c.ball_flags;
        match.the_ball().direction() = 1.0f;
        near_point.returns(static_cast<uint32_t>(c.near));
        steer_once();
        EXPECT_NEAR(match.the_ball().direction(), c.direction_after, 1e-6f) << c.name;
        EXPECT_EQ(dispatch.call_count() - actions, c.action_123 ? 1u : 0u) << c.name;
        if (c.action_123) {
            EXPECT_EQ(a1(dispatch.calls().back()), 123u);
            // Facing becomes the ball's bearing plus half a turn, so a bearing of 0 gives pi.
            EXPECT_FLOAT_EQ(p.facing(), c.p44 + 3.14159265f);
        }
        EXPECT_EQ(control_state.call_count(), 0u) << c.name; // block 2 not reached
    }
    // The control record is chosen once per contender.
    EXPECT_EQ(switch_control.call_count(), 1u);
    EXPECT_EQ(a1(switch_control.calls()[0]), 1u);
    EXPECT_EQ(ram::contender_control(rdram), control);

    // Without the record's bit 0x80 the steering flag is dropped and the later blocks run.
    k.gestures() = 0;
    steer_once();
    EXPECT_EQ(p.flags_c0(), 0u);
    EXPECT_EQ(control_state.call_count(), 0u); // block 2 ends on +0xE6 bit 0x2
}

// A steering contender for whom no control record can be found (the switch gives 0) is treated
// as one whose record lacks the gesture bit: the steering flag is dropped, the ball keeps its
// course and the later blocks run, where block 2 skips on the missing record.
TEST_F(Contender, SteeringWithoutAControlRecordDropsTheFlagAndGoesOn) {
    p.flags_c0() = 0x40000000u;
    p.control_flags() = 0;
    p.speed() = 0.0f;
    switch_control.returns(0);
    match.the_ball().direction() = 1.0f;
    // Step 0 counts as a meeting found; a miss is reported as -1. The reception expected below
    // depends on this.
    meeting.returns(0);
    steer_once();
    EXPECT_EQ(p.flags_c0(), 0u);
    EXPECT_FLOAT_EQ(match.the_ball().direction(), 1.0f);
    EXPECT_EQ(dispatch.call_count(), 0u);
    EXPECT_EQ(reception.call_count(), 1u) << "block 3 starts the standing contender's reception";
}

// The angle between facing and stick must exceed pi/8, about 0.3927 rad: with facing at 0, a stick
// at 0.5 turns the figure and one at 0.3 does not.
TEST_F(Contender, TurnsToMeetTheBallWhenFacingOffTheStick) {
    p.control_flags() = 0;
    // A figure in slot 0 would fall through to block 3, so a nonzero slot is used to reach the
    // turn.
    p.slot() = 4;
    p.target_distance() = 1.0f;
    p.arrival_radius() = 2.0f;
    k.flags() = 0;
    k.held() = 0;
    meeting_standing.returns(2);
    struct Case {
        const char* name;
        float facing, input;
        uint16_t kick_frames;
        int32_t found;
        bool turns;
    } const cases[] = {
        {"off by more than pi/8", 0.0f, 0.5f, 20, 2, true},
        {"within pi/8", 0.0f, 0.3f, 20, 2, false},
        {"no meeting step", 0.0f, 0.5f, 20, -1, false},
        {"kicked 8 frames ago", 0.0f, 0.5f, 8, 2, false},
    };
    for (const Case& c : cases) {
        const size_t actions = dispatch.call_count();
        p.facing() = c.facing;
        // Look mode 5 and parameter 0 differ from what a turn writes, so the checks below see real
        // writes and not values left by an earlier case.
        p.look_mode() = 5;
        p.action_params(1) = 0;
        k.input_direction() = c.input;
        match.the_ball().steps_since_kick() = c.kick_frames;
        meeting_standing.returns(static_cast<uint32_t>(c.found));
        steer_once();
        EXPECT_EQ(dispatch.call_count() - actions, c.turns ? 1u : 0u) << c.name;
        if (c.turns) {
            EXPECT_EQ(a1(dispatch.calls().back()), 67u);
            EXPECT_EQ(p.look_mode(), 0u);
            EXPECT_EQ(p.action_params(1), control);
            const auto [f, distance, steps, out] =
                meeting_standing.calls().back().args<uint32_t, float, int32_t, uint32_t>();
            EXPECT_EQ(f, p.addr());
            EXPECT_EQ(distance, 8.0f);
            EXPECT_EQ(steps, 9);
            expect_on_stack(out);
        }
    }
}

// Both limits are strict: 0.00009 passes and 0.0001 fails for speed, 44 passes and 45 fails for
// frames since the kick. Each failing row breaks one condition only.
TEST_F(Contender, ReceptionStartsOnlyForAStandingContenderOnARecentKick) {
    meeting.returns(0);
    struct Case {
        const char* name;
        float speed;
        uint16_t kick_frames;
        uint32_t c4;
        bool starts;
    } const cases[] = {
        {"standing, kick 44 frames ago", 0.00009f, 44, 0, true},
        {"speed at the threshold", 0.0001f, 44, 0, false},
        {"kick 45 frames ago", 0.0f, 45, 0, false},
        {"reception already started", 0.0f, 10, 0x4, false},
    };
    // Block 2 falls through to block 3 for a figure in slot 0.
    p.control_flags() = 0;
    p.slot() = 0;
    for (const Case& c : cases) {
        const size_t started = reception.call_count();
        p.speed() = c.speed;
        // The reception routine is a stub here and never sets bit 0x4 itself, so the table
        // supplies the already started state.
        p.flags_c4() = c.c4;
        match.the_ball().steps_since_kick() = c.kick_frames;
        steer_once();
        EXPECT_EQ(reception.call_count() - started, c.starts ? 1u : 0u) << c.name;
        if (c.starts) {
            const auto [f, distance, steps, out] = meeting.calls().back().args<uint32_t, float, int32_t, uint32_t>();
            EXPECT_EQ(distance, 8.0f);
            // A reception searches 5 steps ahead with the ordinary search, while the turn searches
            // 9 with the standing one; both pass a distance of 8.
            EXPECT_EQ(steps, 5);
            expect_on_stack(out);
        }
    }
}

class Reception : public us_test::MatchTest {
protected:
    RoutineStub dispatch{fn::dispatch_action_setup};
    RoutineStub animation{fn::set_animation};
};

// Code 77 with animation 266 needs sub-state 11 and action 3 together; missing either gives code
// 10, with animation 276 when moving and 271 when still. On the first path the model flag is
// cleared, then set again only for a trait below 50, as 49 and 50 show.
TEST_F(Reception, ActionAndAnimationByStateAndTheMirrorByTrait) {
    support::CallLog flags;
    flags.add(fn::clear_model_flag_0x10, "clear");
    flags.add(fn::set_model_flag_0x10, "set");
    const us::match_figure p = match.fig(1, 5);
    const us::team_player player(rdram, p.player(), "test");
    struct Case {
        const char* name;
        uint16_t sub_state, action;
        float speed;
        uint8_t trait;
        uint32_t code, anim;
        std::vector<std::string> model_flags;
    } const cases[] = {
        {"sub-state 11, standing action, trait 49", 11, 3, 0.0f, 49, 77, 266, {"clear", "set"}},
        {"sub-state 11, standing action, trait 50", 11, 3, 0.0f, 50, 77, 266, {"clear"}},
        {"sub-state 11, other action, moving", 11, 4, 0.5f, 10, 10, 276, {}},
        {"other sub-state, standing still", 2, 3, 0.0f, 10, 10, 271, {}},
    };
    size_t logged = 0;
    for (const Case& c : cases) {
        p.look_mode() = c.sub_state;
        p.action_id() = c.action;
        p.speed() = c.speed;
        player.foot_trait() = c.trait;
        // Starting from all ones shows exactly which bits are cleared: 0xFFFFFCFF means 0x300 and
        // no others. The other word starts at 0x10 and must end at 0x14, so bit 0x4 is added
        // without disturbing what was there.
        p.flags_c8() = 0xFFFFFFFFu;
        p.flags_c4() = 0x10;
        run(fn::start_ball_reception, p.addr());
        EXPECT_EQ(a1(dispatch.calls().back()), c.code) << c.name;
        EXPECT_EQ(a1(animation.calls().back()), c.anim) << c.name;
        // The log grows over the whole test, so only the entries added since the previous case are
        // compared, in call order.
        const std::vector<std::string> now(flags.log().begin() + static_cast<long>(logged), flags.log().end());
        EXPECT_EQ(now, c.model_flags) << c.name;
        logged = flags.log().size();
        EXPECT_EQ(p.flags_c8(), 0xFFFFFCFFu) << c.name;
        EXPECT_EQ(p.flags_c4(), 0x14u) << c.name;
    }
}

} // namespace
