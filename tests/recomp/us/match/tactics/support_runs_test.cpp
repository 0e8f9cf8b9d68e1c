// Support runs and the computer's buttons: when a passer runs on (the receiver's distance, the
// ball's line and the receiver's style), the run's waypoints, the held kick's charge, the held
// dribble's falling chance and the buttons the computer's requests press.
#include <gtest/gtest.h>

#include "tactics_test.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

using namespace tactics_test;

constexpr uint32_t dribble_counter = ::us::match::ram::dribble_counter.addr;
constexpr uint32_t kick_hold_counter = ::us::match::ram::kick_hold_counter.addr;
// Start of a row of doubles eight bytes apart: the turn limit at index 0, then the edges of the
// stick windows at 1 to 4.
constexpr uint32_t stick_bounds = ::us::match::ram::dribble_turn_limit.addr;

// Fixture for a human-controlled passer in slot 9 on control record 1. The control flags start at
// 0 so that bits set by a routine can be seen.
class SupportRuns : public TacticsTest {
protected:
    SupportRuns() {
        match.human(0, 9, 1);
        f().control_flags() = 0;
    }
    us::match_figure f() const { return fig(0, 9); }
    us::control_record ctl() const { return {rdram, MatchState::control(1), "test"}; }
};

// Both limits are inclusive. The routine returns 0 in all four rows, so the request bit 0x10000
// carries the result: in range it is used up even though no run starts, out of range it stays
// pending for a later frame.
TEST_F(SupportRuns, TheReceiverMustBeBetween40And150FromTheBall) {
    const struct {
        float d;
        bool checked;
    } rows[] = {{39.9f, false}, {40.0f, true}, {150.0f, true}, {150.1f, false}};
    for (const auto& row : rows) {
        plan(0).plan_flags() = 0x10000u;
        ball().named_figure(0) = fig(0, 7).addr();
        fig(0, 7).ball_distance() = row.d;
        match.side(0).ball_forward_z() = -230; // the run never starts this deep
        EXPECT_EQ(run(fn::update_support_run, f().addr()), 0u);
        EXPECT_EQ(plan(0).plan_flags(), row.checked ? 0u : 0x10000u) << row.d;
    }
}

// Each row sets up the request again and changes the ball's path, the receiver's style, the draw
// or the control switch. The run itself is replaced by a recorder, so only the decision and the
// order of the calls are tested.
TEST_F(SupportRuns, TheRunStartsWhenTheBallGoesAlongThePitchToAMateAhead) {
    support::RoutineStub lcg{fn::next_lcg_random};
    uint32_t switched = 1;
    // The stub answers with the current value of this variable, which is why the loop can change
    // the outcome by assigning to it.
    answering(fn::assign_to_ball_receiver, "switch", switched);
    calls.add(fn::start_support_run, "start", 1);
    const us::match_figure mate = fig(0, 7);
    match.place(0, 9, 0.0f, 0.0f);
    match.place(0, 7, 10.0f, 100.0f);
    struct Row {
        const char* name;
        float vx, vz;
        uint16_t style;
        uint32_t lcg, switched;
        uint32_t result;
        std::vector<std::string> path;
    };
    // A sideways speed of 1 against 3 counts as along the pitch, 2 against 3 does not. For a
    // receiver without style bit 0x40 the draw decides: 4 is a multiple of four and passes, 5 is
    // not. Without a control switch the result is still 1, but no run is started.
    const Row rows[] = {
        {"along the pitch to a runner", 1.0f, 3.0f, 0x40, 5, 1, 1, {"switch", "start"}},
        {"across the pitch", 2.0f, 3.0f, 0x40, 5, 1, 0, {}},
        {"not a runner: one in four", 1.0f, 3.0f, 0, 5, 1, 0, {}},
        {"not a runner, the lucky draw", 1.0f, 3.0f, 0, 4, 1, 1, {"switch", "start"}},
        {"no control to switch to the receiver", 1.0f, 3.0f, 0x40, 5, 0, 1, {"switch"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        plan(0).plan_flags() = 0x10000u;
        ball().named_figure(0) = mate.addr();
        mate.ball_distance() = 90.0f;
        ball().vel_x() = row.vx;
        ball().vel_z() = row.vz;
        put_u16(mate.player() + 0x0C, row.style);
        lcg.returns(row.lcg);
        switched = row.switched;
        // Empties the record, so that the path compared below belongs to this row alone.
        calls.take();
        EXPECT_EQ(run(fn::update_support_run, f().addr()), row.result);
        EXPECT_EQ(calls.take(), row.path);
    }
    // A mate behind the passer gets no run.
    match.place(0, 7, 10.0f, -10.0f);
    // Ball speed and style are still those of the last row, which got as far as the switch. Only
    // the mate's place has changed, so the empty path comes from that.
    plan(0).plan_flags() = 0x10000u;
    EXPECT_EQ(run(fn::update_support_run, f().addr()), 0u);
    EXPECT_EQ(calls.take(), std::vector<std::string>{});
}

TEST_F(SupportRuns, WaypointsOfTheRun) {
    support::RoutineStub side{fn::get_preferred_side};
    const us::match_figure mate = fig(0, 7);
    match.place(0, 9, 0.0f, 0.0f);
    match.place(0, 7, 30.0f, 100.0f);
    ball().vel_x() = 0.5f;
    ball().vel_z() = 6.0f;
    // Near the defence (the opponents' last defender 100 ahead): a first point beside the mate
    // and a second one where the ball will be.
    match.side(1).last_defender_z() = -100;
    plan(0).plan_flags() = 0x80000u;
    EXPECT_EQ(run(fn::start_support_run, f().addr(), mate.addr()), 1u);
    EXPECT_EQ(plan(0).current().point_x(), 40); // 30 + 1 x 10: the ball runs straight
    // The z values follow the mate at 100: the first point lies 5 beyond him, and the second at
    // 220 is 100 + 20 x 6, the same 20 steps of ball speed that the far case below uses for x.
    EXPECT_EQ(plan(0).current().point_z(), 105);
    // The saved plan holds the second point while the current plan runs to the first. Its code
    // goes to 0 once that point has been taken over, which marks that none is waiting.
    EXPECT_EQ(plan(0).saved_plan().code(), 30);
    EXPECT_EQ(plan(0).saved_plan().point_z(), 220);
    EXPECT_EQ(plan(0).current().code(), 30);
    EXPECT_EQ(plan(0).current().speed_factor(), 0.5f);
    EXPECT_EQ(plan(0).plan_flags(), 0x20000u);

    // The first point reached: on to the second.
    f().target_distance() = 4.0f;
    ball().last_touch() = fig(0, 7).addr();
    ball().pos_z() = 5.0f;
    calls.add(fn::update_player_target_bearing, "bearing");
    calls.add(fn::set_speed_from_turn_angle, "speed");
    calls.add(fn::set_ball_meeting_step, "meet");
    calls.add(fn::ramp_run_speed, "ramp");
    EXPECT_EQ(run(fn::step_support_run, f().addr()), 1u);
    EXPECT_EQ(plan(0).saved_plan().code(), 0);
    EXPECT_EQ(f().target_z(), 220);
    EXPECT_EQ(f().target_x(), 40);
    EXPECT_EQ(plan(0).current().count(), 1);
    // The recorders were added in another order, so this list is the order the routine itself
    // uses: meeting step and speed ramp first, then bearing and turn speed.
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"meet", "ramp", "bearing", "speed"}));
    // Somebody takes the ball: the run ends.
    ball().possessor() = fig(1, 3).addr();
    EXPECT_EQ(run(fn::step_support_run, f().addr()), 0u);
    EXPECT_EQ(plan(0).current().code(), 0);
    EXPECT_EQ(plan(0).plan_flags(), 0u);

    // Far from the defence a closing opponent near the passer calls the run off.
    match.side(1).last_defender_z() = -300;
    support::RoutineStub nearest{fn::find_nearest_available_player};
    nearest.returns(fig(1, 5).addr());
    // Behaviour 51 is what makes this opponent count as closing. With 50, at the same spot, the
    // run goes ahead.
    fig(1, 5).behaviour() = 51;
    match.place(1, 5, 10.0f, 20.0f);
    plan(0).plan_flags() = 0x20000u;
    EXPECT_EQ(run(fn::start_support_run, f().addr(), mate.addr()), 0u);
    EXPECT_EQ(plan(0).plan_flags(), 0u);
    fig(1, 5).behaviour() = 50;
    EXPECT_EQ(run(fn::start_support_run, f().addr(), mate.addr()), 1u);
    EXPECT_EQ(plan(0).current().point_x(), 43); // 30 + 20 x 0.5 + 3
    EXPECT_EQ(plan(0).current().point_z(), 100);
    // Far from the defence there is a single point, so nothing waits in the saved plan.
    EXPECT_EQ(plan(0).saved_plan().code(), 0);
}

// The count rises by one a frame up to 4 and by two after that. For 10 frames it reads 4 at frame
// 4, then 6, 8 and 10, so the kick is released at frame 7; for 20 it takes eight more frames,
// which gives 12. An odd target is overshot: 5 is passed by 6 at frame 5.
TEST_F(SupportRuns, AHeldKickCountsTwoAFrameAfterFour) {
    // The stub adds 1.0, so the 1.5 read back later proves that the angle went through the wrap
    // before it was stored.
    support::RoutineStub wrap{fn::wrap_angle_positive, [](uint8_t*, recomp_context* ctx) { ctx->f0.fl = ctx->f12.fl + 1.0f; }};
    for (const auto& [frames, release] : {std::pair<uint16_t, int>{10, 7}, {4, 4}, {5, 5}, {20, 12}}) {
        SCOPED_TRACE(frames);
        ctl().flags() = 0u;
        ctl().held() = 0;
        run(fn::start_held_kick, f().addr(), 0.5f, uint32_t{frames});
        EXPECT_EQ(plan(0).saved_plan().code(), 55);
        EXPECT_EQ(plan(0).saved_plan().angle(), 1.5f);
        EXPECT_EQ(ctl().flags(), 0x800001u);
        EXPECT_EQ(f().control_flags() & 0xC, 0xC);
        int released = 0;
        // Stops at the release, seen as code 31. If that never comes within 30 frames, released
        // stays 0 and the comparison fails.
        for (int frame = 1; frame <= 30 && released == 0; frame++) {
            run(fn::update_held_kick_button, f().addr());
            // The button bit drops at frame 4 in each row, even where the kick itself is released
            // later.
            EXPECT_EQ((ctl().flags() & 0x1) != 0, frame < 4) << frame;
            if (plan(0).saved_plan().code() == 31) {
                released = frame;
            }
        }
        EXPECT_EQ(released, release);
        EXPECT_EQ(ctl().flags() & 0x800000u, 0u);
        EXPECT_EQ(ctl().held() & 0x1, 0);
        EXPECT_EQ(ctl().input_direction(), 1.5f);
        EXPECT_EQ(plan(0).plan_flags() & 0x2000000u, 0x2000000u);
    }
    // Opponents near the ball and the kicker's timer at 4 release it at once.
    run(fn::start_held_kick, f().addr(), 0.5f, uint32_t{30});
    match.side(1).reference_ball_distance() = 150.0f;
    put_u16(us::match::ram::kicker_timer.addr, 4);
    for (int frame = 1; frame <= 4; frame++) {
        run(fn::update_held_kick_button, f().addr());
    }
    EXPECT_EQ(plan(0).saved_plan().code(), 31);
    EXPECT_EQ(u16(kick_hold_counter), 5);
}

// Sets up a holder who goes on pressing: he has the ball, its request figure and active control
// are his, and his direction of 0.75 lies inside the first stick window. Each test then spoils one
// condition or the counter.
class HolderButtons : public SupportRuns {
protected:
    HolderButtons() {
        match.give_ball(0, 9);
        ball().kick_type() = 12;
        ball().request_figure() = f().addr();
        ball().active_control() = ctl().addr();
        plan(0).plan_flags() = 0x4u | 0x8000u;
        ctl().flags() = 0x800000u;
        match.side(1).last_defender_z() = -400;
        // The stick window (0.5, 1.0) or (5.5, 6.0), the turn limit 0.
        for (const auto& [i, v] : {std::pair<uint32_t, double>{0, 0.0}, {1, 0.5}, {2, 1.0}, {3, 6.0}, {4, 5.5}}) {
            put_f64(stick_bounds + 8 * i, v);
        }
        f().direction() = 0.75f;
        calls.add(fn::set_target_from_pass_plan, "plan target");
        calls.add(fn::is_clear_of_figures_within, "clear", 1);
    }
};

// The counter is stepped on every call, held or not. A first draw of 59 beats the stepped value 58
// but not 59, which puts the edge between 57 and 58. A failed first draw ends the roll, so the
// second is left over.
TEST_F(HolderButtons, TheDribbleCounterLowersTheChanceUntilItNeverHolds) {
    for (const auto& [counter, holds] : {std::pair<uint16_t, bool>{0, true}, {57, true}, {58, false}, {59, false}, {300, false}}) {
        SCOPED_TRACE(counter);
        put_u16(dribble_counter, counter);
        ctl().flags() = 0x800000u;
        // The best draws there are.
        match.script_draws({59, 99});
        EXPECT_EQ(run(fn::update_holder_buttons, f().addr()), 0u);
        EXPECT_EQ(u16(dribble_counter), counter + 1);
        EXPECT_EQ(ctl().flags(), holds ? 0x800000u : 0u);
        EXPECT_EQ(match.draws_left(), holds ? 0u : 1u);
    }
}

TEST_F(HolderButtons, WhenTheHolderStopsPressing) {
    // No dribble kick and no special mover: the mode ends and the match logic decides.
    calls.add(fn::func_8024ED6C_ovl_4A9360, "decision");
    ball().kick_type() = 1;
    ball().request_figure() = 0u;
    // Both request bits, 0x800000 and 0x400000, are cleared, while bit 0 is left as it was.
    ctl().flags() = 0xC00001u;
    run(fn::update_holder_buttons, f().addr());
    EXPECT_EQ(calls.take(), std::vector<std::string>{"decision"});
    EXPECT_EQ(ctl().flags(), 0x1u);
    EXPECT_EQ(plan(0).plan_flags(), 0x8000u);
    // An opponent's touch ends it without a decision.
    plan(0).plan_flags() = 0x4u;
    ball().kick_type() = 24;
    ball().last_touch() = fig(1, 2).addr();
    run(fn::update_holder_buttons, f().addr());
    EXPECT_EQ(calls.take(), std::vector<std::string>{});
    EXPECT_EQ(plan(0).plan_flags(), 0u);
}

TEST_F(SupportRuns, ComputerButtonFlags) {
    ctl().flags() = 0xC00000u;
    ctl().held() = 0;
    ctl().held_copy() = 0;
    // A request that is used once: the bit is gone after the call, and bit 0x2 stands in the
    // second flag word.
    plan(0).plan_flags() = 0x40000000u;
    ctl().charge_state() = 3;
    run(fn::apply_computer_button_flags, ctl().addr());
    EXPECT_EQ(ctl().held(), 0x5);
    EXPECT_EQ(ctl().held_copy(), 0x5);
    EXPECT_EQ(ctl().gestures() & 0x10, 0x10);
    EXPECT_EQ(ctl().charge_state(), 0);
    EXPECT_EQ(plan(0).plan_flags(), 0u);
    EXPECT_EQ(plan(0).plan_flags_2(), 0x2u);
    // At a free kick the restart actor may hand the kick to the taker.
    calls.add(fn::hand_over_set_piece, "hand over");
    uint32_t coin = 1;
    answering(fn::roll_setting_27_coin, "coin", coin);
    match.phase(6);
    put_u32(us::match::ram::match_state_flags.addr, 0x20000);
    // The hand-over needs this address to be the figure of the control record and the coin to come
    // up 1. With another figure there the coin is not even tossed, hence only two tosses in three
    // calls.
    put_u32(us::ram::restart_state_addr, f().addr());
    ball().flags_b() = 0x800u;
    run(fn::apply_computer_button_flags, ctl().addr());
    coin = 0;
    run(fn::apply_computer_button_flags, ctl().addr());
    put_u32(us::ram::restart_state_addr, fig(0, 3).addr());
    run(fn::apply_computer_button_flags, ctl().addr());
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"coin", "hand over", "coin"}));
}

TEST_F(SupportRuns, TheKickRunUp) {
    calls.add(fn::set_target_from_pass_plan, "plan target");
    calls.add(fn::set_speed_from_turn_angle, "speed");
    calls.add(fn::note_move, "note");
    calls.add_with_args(fn::get_random_side_angle, "side angle", 0, 0, [](recomp_context* ctx) { ctx->f0.fl = 0.25f; });
    calls.add_with_args(fn::place_plan_target, "place", 0, 0, [](recomp_context* ctx) {
        // The first argument is an integer, so under the MIPS calling convention the floats after
        // it travel in integer registers and have to be read back from their bits.
        EXPECT_EQ(recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r6)), 40.0f);
        EXPECT_EQ(recomp::abi::from_bits<float>(static_cast<uint32_t>(ctx->r7)), static_cast<float>(0.25 + 1.0));
    });
    put_f64(::us::match::ram::run_up_side_angle.addr, 1.0);
    // Without code 53 in the saved plan there is no run-up: the result is 0 and nothing is called.
    EXPECT_EQ(run(fn::step_kick_run_up, f().addr()), 0u);
    plan(0).saved_plan().code() = 53;
    ball().steps_since_kick() = 1;
    match.script_draws({10});
    EXPECT_EQ(run(fn::step_kick_run_up, f().addr()), 1u);
    EXPECT_EQ(plan(0).saved_plan().speed_factor(), 2.28f);
    EXPECT_EQ(calls.take(), (std::vector<std::string>{"side angle", "place", "plan target", "speed"}));
    // By step 4 the run-up is over: the code moves to 31 and flag 0x2000000 is set, the same end
    // state as a released held kick.
    ball().steps_since_kick() = 4;
    EXPECT_EQ(run(fn::step_kick_run_up, f().addr()), 0u);
    EXPECT_EQ(calls.take(), std::vector<std::string>{"note"});
    EXPECT_EQ(plan(0).saved_plan().code(), 31);
    EXPECT_EQ(plan(0).kicks_done(), 1);
    EXPECT_EQ(plan(0).plan_flags(), 0x2000000u);
}

} // namespace
