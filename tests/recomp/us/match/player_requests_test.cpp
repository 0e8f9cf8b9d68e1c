// The player requests and the responses of controlled figures, with only the routines under test
// live: every neighbour and the set-up dispatcher recorded in one call log, so each row checks
// the calls in order and the fields they leave.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;

// The fixture puts one controlled figure in a match and replaces its neighbours with stubs. A test
// sets fields on the figure, the ball or the control record, runs one routine or the whole step,
// then compares the log and the fields left behind. log.take() returns what has been logged since
// the last take, so a test that runs several routines before taking sees their calls joined in
// order.
class PlayerRequests : public us_test::MatchTest {
protected:
    static constexpr uint32_t side = 0, slot = 6;

    // Phase 0 and a human on control record 2 are the starting point of every test here. rec()
    // opens the same record 2, so the number must change in both places together.
    PlayerRequests() {
        match.phase(0);
        match.human(side, slot, 2);
        // The figure starts with its own control record as its pass record. The default response
        // copies the kick style through this pointer and stops with a fatal error when it is zero,
        // as the last test shows.
        f.pass_record() = f.control().get();
        // The strings are labels for the log and need not resemble the routine's name:
        // step_turn_with_ball_action is logged as "tackle", step_challenge_holder_action as
        // "slide" and step_lunge_action as "block". The expected lists in the tests use these
        // labels.
        for (const auto& [routine, name] : std::vector<std::pair<recomp::fn_addr, const char*>>{
                 {fn::run_requested_kick_action, "kick"},
                 {fn::run_move_sequence_kick_action, "move_kick"},
                 {fn::step_jumping_ball_action, "jump"},
                 {fn::step_held_button_ball_action, "held"},
                 {fn::set_chase_ball_action, "chase"},
                 {fn::step_turn_with_ball_action, "tackle"},
                 {fn::step_challenge_holder_action, "slide"},
                 {fn::step_lunge_action, "block"},
                 {fn::step_move_until_event_action, "feint"},
                 {fn::clear_model_flag_0x10, "mirror_off"},
                 {fn::set_model_flag_0x10, "mirror_on"},
                 {fn::run_ball_holder_move_sequence, "sequence"},
                 {fn::suppress_double_press, "suppress"},
                 {fn::start_charge_detector, "charge"},
                 {fn::stop_horizontal_motion, "stop"},
                 {fn::aim_for_ball_action, "aim"},
                 {fn::roll_kick_style_flag, "roll"},
                 {fn::choose_by_zone_pair_table, "zone_pair"},
                 {fn::func_802B2B1C_ovl_379BE0, "command"},
                 {fn::run_team_command, "run_command"},
                 {fn::plan_keeper_reaction, "choose_command"},
             }) {
            log.add(routine, name);
        }
        // An animation call leaves two entries in the log, its name and then the low halfword of
        // r5 in decimal. Expected lists therefore read "animation", "604" as two strings for one
        // call.
        log.add_with_args(fn::set_animation, "animation", 0, 0,
                          [this](recomp_context* c) { log.note(std::to_string(static_cast<uint16_t>(c->r5))); });
    }

    // Only the routines under test stay live; the stubs below add themselves after this.
    bool strict() {
        // A routine missing from this list does not run its real code in these tests. When a
        // routine under test is split or gains a helper that should run for real, the helper has
        // to be added here.
        only_live({fn::handle_player_request_flags, fn::handle_player_request_0x20, fn::handle_player_request_0x2,
                   fn::update_request_bit_0x40, fn::prepare_player_request_state, fn::store_button_events,
                   fn::flag_wide_attacking_area, fn::perform_queued_request, fn::func_80256488_ovl_4A9360,
                   fn::turn_ball_action_angle_away_from_goal, fn::restore_facing_from_code_18, fn::respond_as_ball_carrier,
                   fn::respond_to_button_0x2000, fn::respond_with_team_command, fn::respond_beside_possessor,
                   fn::respond_to_free_ball, fn::respond_by_default, fn::pick_paired_opponent});
        return true;
    }
    us::control_record rec() const { return {rdram, MatchState::control(2), "test"}; }
    // Runs the whole step with the given button bits. Tests that need one stage alone call that
    // routine directly and so skip the stages before it.
    void step(uint32_t buttons) { run(fn::handle_player_request_flags, f.addr(), buttons); }

    // The value is unused; the member exists so that strict() runs during construction. Members
    // are initialised in declaration order, so this line has to stay above the log and the stubs.
    // strict() must not touch those later members, which do not exist yet when it runs.
    const bool strict_ = strict();
    support::CallLog log;
    const us::match_figure f = match.fig(side, slot);
    // Logs the action code and also stores it in halfword +0xE2 of the figure passed in r4. State
    // thus carries over from one run to the next, and a test that runs several responses may have
    // to put the action back in between.
    support::RoutineStub dispatcher{fn::dispatch_action_setup, [this](uint8_t* rdram, recomp_context* c) {
                                        log.note("set " + std::to_string(static_cast<uint32_t>(c->r5)));
                                        recomp::store_u16(rdram, static_cast<uint32_t>(c->r4) + 0xE2, static_cast<uint16_t>(c->r5));
                                    }};
    // The stub reads this at call time, so a test can switch the figure to "not controlled"
    // halfway by setting it to 0.
    uint32_t controlled = 1;
    support::RoutineStub control_state{fn::check_player_control_state,
                                       [this](uint8_t*, recomp_context* c) { c->r2 = controlled; }};
    support::RoutineStub own_half{fn::is_in_own_half};
    // A negative value means that no interception step was found, which is the default for every
    // test. A test that wants the default response to act sets a value such as 3 or 7.
    int32_t interception = -1;
    // The 32-bit value is sign-extended into the 64-bit register, so -1 still arrives as a
    // negative number.
    support::RoutineStub interception_step{fn::find_ball_interception_step,
                                           [this](uint8_t*, recomp_context* c) { c->r2 = recomp::sext64(static_cast<uint32_t>(interception)); }};
    support::RoutineStub angle_to_point{fn::get_angle_to_point};
    support::RoutineStub abs_angle{fn::get_abs_angle_difference};
    // Every distance asked for is 100, wherever the figures stand, so placing figures does not
    // change an outcome that depends on this routine.
    support::RoutineStub distance{fn::get_distance_2d, [](uint8_t*, recomp_context* c) { recomp::write_result(c, 100.0f); }};
    support::RoutineStub rect{fn::classify_point_against_rect};
    support::RoutineStub gate{fn::test_team_command_gate};
    support::RoutineStub pass_target{fn::choose_pass_target_figure};
    // Its recorded arguments are read back in the hand-over test to check which team and position
    // were asked for.
    support::RoutineStub nearest{fn::find_nearest_available_player};
    // Lets EXPECT_FATAL observe a fatal error as a throw.
    support::FatalThrowScope fatal_throws;
};

// Each row sets the request bits and runs the step with button 0x1 held down. No row logs an
// answer to that button, because the request or the hold bit settles the step first.
TEST_F(PlayerRequests, DirectRequestsComeFirst) {
    struct Case {
        const char* what;
        uint16_t requests;
        bool holder;
        std::vector<std::string> calls;
        uint16_t requests_after;
    };
    // When 0x20 and 0x2 are both set, only 0x20 is used up: 0x22 becomes 0x2, which is left for a
    // later step. Without the ball, 0x20 is turned into 0x2 | 0x8 = 0xA and nothing is dispatched
    // yet.
    const Case cases[] = {
        {"the hold bit: nothing", 0x10 | 0x20 | 0x2, true, {}, 0x32},
        {"0x20 for the holder: code 7 and its kick", 0x20 | 0x2, true, {"set 7", "kick"}, 0x2},
        {"0x20 without the ball: a 0x2 request next step", 0x20, false, {}, 0xA},
        {"0x2: code 7 and its kick", 0x2, false, {"set 7", "kick"}, 0},
        {"0x2 with 0x8: the facing of code 18 back", 0x2 | 0x8, false, {"set 7", "kick"}, 0x8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.request_flags() = c.requests;
        // Bit 0x4 is expected to go and bit 0x1 to stay in every row, including the one with the
        // hold bit.
        f.control_flags() = 0x4 | 0x1;
        f.flags_c0() = 0x100000;
        // A value other than 60, so the check below shows that the timer was really written.
        f.request_timer() = 5;
        match.the_ball().holder() = c.holder ? f.addr() : 0;
        match.the_ball().flags_a() = 0;
        step(0x1);
        EXPECT_EQ(log.take(), c.calls);
        EXPECT_EQ(f.request_flags(), c.requests_after);
        EXPECT_EQ(f.control_flags(), 0x1);
        // Only the third row has exactly 0x20; the holder's row has 0x22 and so does not enter
        // here. The turned request also restarts the timer and marks the ball with 0x200000.
        if (c.requests == 0x20) {
            EXPECT_EQ(f.request_timer(), 60);
            EXPECT_EQ(match.the_ball().flags_a(), 0x200000u);
        }
        // 0x32 is the row with the hold bit. In the other rows the step clears 0x100000 from
        // +0xC0.
        if (c.requests != 0x32) {
            EXPECT_EQ(f.flags_c0(), 0u);
        }
    }
    // The 0x2 request with 0x4 records the pass for the receiver's team and slot.
    f.request_flags() = 0x2 | 0x4;
    // The figure is on side 0 but possession is given to team 1, so the check of pass_team shows
    // that it comes from the ball and not from the figure's side.
    match.the_ball().possession_team() = 1;
    // Byte +0xED of the figure holds the receiver's slot, and 9 is expected to reach
    // pass_receiver_slot.
    put_u8(f.addr() + 0xED, 9);
    step(0);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"set 7", "kick"}));
    EXPECT_EQ(u16(us::match::ram::pass_team.addr), 1);
    EXPECT_EQ(u8(us::match::ram::pass_receiver_team.addr), match.side(side).side_index());
    EXPECT_EQ(u8(us::match::ram::pass_receiver_slot.addr), 9);
    EXPECT_EQ(u16(f.addr() + 0xCE) & 0x80, 0x80);
    // ... unless the aim is fixed and button 0x1 was pressed, for a figure the ball does not name.
    f.request_flags() = 0x2 | 0x4;
    f.flags_f2() = 0x80;
    // The press is read from the stored events, since step(0) passes no button. With the aim fixed
    // by 0x80 as well, code 76 replaces the kick of code 7.
    f.button_events() = 0x1;
    step(0);
    EXPECT_EQ(log.take(), std::vector<std::string>{"set 76"});
}

// Runs each queued code alone, then the codes whose result depends on other state, and last the
// whole step. The queue is one halfword, committed_action, where 0 means empty.
TEST_F(PlayerRequests, QueuedRequestCodes) {
    struct Case {
        uint16_t q;
        std::vector<std::string> calls;
    };
    // The list runs one past the last code that does something: 18 calls nothing, yet it is still
    // taken off the queue and reported as handled.
    const Case cases[] = {
        {1, {"set 9"}},          {2, {"set 12", "jump"}},   {3, {"set 44"}},     {4, {"set 9"}},
        {5, {"set 45"}},         {6, {"set 7", "chase", "kick"}}, {7, {"set 68"}}, {8, {"set 52"}},
        {9, {"set 72", "jump"}}, {10, {"set 73"}},          {11, {"set 75"}},    {12, {"set 75"}},
        {13, {"set 75"}},        {14, {"set 76"}},          {15, {"set 79"}},
        {16, {"mirror_off", "set 69", "animation", "604"}}, {17, {"set 88", "held"}}, {18, {}},
    };
    // The table holds halfwords, so trick 3 is at byte offset 2 * 3 = 6. Code 16 plays the
    // animation found there, 604.
    put_u16(us::match::ram::request_16_animations.addr + 2 * 3, 604);
    put_u16(us::match::ram::juggle_trick.addr, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.q);
        f.committed_action() = c.q;
        f.flags_c0() = 0x100000;
        // The return value 1 says that a code was taken, and the step relies on it to end before
        // any response.
        EXPECT_EQ(run(fn::perform_queued_request, f.addr()), 1u);
        EXPECT_EQ(log.take(), c.calls);
        EXPECT_EQ(f.committed_action(), 0);
        EXPECT_EQ(f.flags_c0(), 0u);
        // Codes 11, 12 and 13 share action 75 and differ only in the first parameter, which is 0,
        // 1 or 2.
        if (c.q >= 11 && c.q <= 13) {
            EXPECT_EQ(f.action_params(0), c.q - 11u);
        }
    }
    f.committed_action() = 0;
    f.flags_c0() = 0x100000;
    // With an empty queue the result is 0 and +0xC0 keeps its bit 0x100000, so the clearing
    // belongs to taking a code and not to the call itself.
    EXPECT_EQ(run(fn::perform_queued_request, f.addr()), 0u);
    EXPECT_EQ(f.flags_c0(), 0x100000u);
    // Code 4 marks +0xD0; code 5 with button 0x4 early in the ball's flight is a tackle, at 20 not.
    f.committed_action() = 4;
    run(fn::perform_queued_request, f.addr());
    EXPECT_EQ(u16(f.addr() + 0xD0), 1);
    f.button_events() = 0x4;
    // 19 and 20 are the two sides of the limit: at 19 steps after the kick code 5 gives "set 8"
    // and the tackle, at 20 it falls back to "set 45".
    match.the_ball().steps_since_kick() = 19;
    f.committed_action() = 5;
    run(fn::perform_queued_request, f.addr());
    match.the_ball().steps_since_kick() = 20;
    f.committed_action() = 5;
    run(fn::perform_queued_request, f.addr());
    // Code 16 mirrors by the halfword 0x802DBDA6.
    put_u16(us::match::ram::juggle_mirror.addr, 1);
    f.committed_action() = 16;
    run(fn::perform_queued_request, f.addr());
    // One list covers four runs: code 4 gives "set 9", code 5 at 19 steps "set 8" and "tackle",
    // code 5 at 20 steps "set 45", and code 16 the rest. The mirror is switched off first and then
    // on again, so a mirror left from an earlier trick cannot remain.
    EXPECT_EQ(log.take(), (std::vector<std::string>{"set 9", "set 8", "tackle", "set 45", "mirror_off", "mirror_on", "set 69",
                                                    "animation", "604"}));
    // Through the step: a queued code ends it before any response.
    f.committed_action() = 1;
    // Button 0x4000 is passed to show that it draws no answer while a code is queued.
    step(0x4000);
    EXPECT_EQ(log.take(), std::vector<std::string>{"set 9"});
}

// Covers the two stages that prepare a step: first the state and aim under stick control, under
// direct control and without control, then the storing of the button events.
TEST_F(PlayerRequests, StepStateOfAControlledFigure) {
    const us::control_record c = rec();
    // The three directions get different values so that a mix-up between the fields would show.
    c.input_direction() = 1.0f;
    c.camera_direction() = 2.0f;
    c.screen_direction() = 3.0f;
    c.magnitude() = 25.0f;
    c.flags() = 0;
    f.request_flags() = 0xFFFF & ~(0x10 | 0x20 | 0x2);
    f.flags_c0() = 0x40000;
    f.flags_f2() = 0x80;
    run(fn::prepare_player_request_state, f.addr());
    // The mask 0xFE73 drops the bits 0x100, 0x80, 0x8 and 0x4. Starting from 0xFFCD, the value
    // left is 0xFE41.
    EXPECT_EQ(f.request_flags(), (0xFFFF & ~(0x10 | 0x20 | 0x2)) & 0xFE73);
    EXPECT_EQ(f.flags_c0(), 0u);
    EXPECT_EQ(f.direction(), 1.0f);
    EXPECT_EQ(f.direction_2(), 2.0f);
    EXPECT_EQ(f.direction_3(), 3.0f);
    EXPECT_EQ(f.kick_strength(), 5.0f);
    // The fixed-aim bit set above has to go when the aim follows the stick; otherwise a later 0x2
    // | 0x4 request with button 0x1 would give code 76 instead of a pass.
    EXPECT_EQ(f.flags_f2(), 0);
    EXPECT_EQ(f.latch_countdown(), 3);
    // Direct control: the aim along the facing, fixed.
    c.flags() = 0x1;
    c.magnitude() = 10.0f;
    f.facing() = 0.75f;
    run(fn::prepare_player_request_state, f.addr());
    EXPECT_EQ(f.control_flags() & 0x8, 0x8);
    // The stick direction is still 1.0 in the record, so 0.75 can only come from the facing.
    EXPECT_EQ(f.direction(), 0.75f);
    EXPECT_EQ(f.direction_2(), 0.75f);
    EXPECT_EQ(f.direction_3(), 0.0f);
    EXPECT_EQ(f.kick_strength(), 0.0f);
    EXPECT_EQ(f.flags_f2(), 0x80);
    // Not under control, or with a queued code: the aim is left; the plan partner named is
    // cleared; the possessor marks the play state.
    controlled = 0;
    // 9.0 would appear in the aim if it were still copied; the check below expects the old 0.75.
    c.input_direction() = 9.0f;
    // Word +0xF28 of the team record names the plan partner. Here it is the figure itself, which
    // must not stay its own partner.
    put_u32(match.side(side).addr() + 0xF28, f.addr());
    match.give_ball(side, slot);
    put_u16(us::match::ram::play_state.addr, 0);
    // Set to zero so that the 3 below shows a fresh reload, which happens without control too.
    f.latch_countdown() = 0;
    run(fn::prepare_player_request_state, f.addr());
    EXPECT_EQ(f.direction(), 0.75f);
    EXPECT_EQ(u32(match.side(side).addr() + 0xF28), 0u);
    EXPECT_EQ(u16(us::match::ram::play_state.addr), 0x4);
    EXPECT_EQ(f.latch_countdown(), 3);

    // The button events of the step.
    c.timer(4) = 0;
    put_u16(us::match::ram::press_block_frames.addr, 17);
    c.gestures() = 0x40;
    // All bits are set, so the result shows exactly which ones are cleared: 0xAE000000 and 0x8,
    // leaving 0x51FFFFF7.
    f.flags_c4() = 0xFFFFFFFFu;
    f.request_flags() = 0x2000;
    put_u16(us::match::ram::ball_action_result.addr, 5);
    run(fn::store_button_events, f.addr(), 0x1u);
    EXPECT_EQ(f.button_events(), 1);
    EXPECT_EQ(f.flags_c4(), 0x51FFFFF7u);
    EXPECT_EQ(f.request_flags(), 0);
    EXPECT_EQ(u16(us::match::ram::ball_action_result.addr), 0);
    EXPECT_EQ(c.gestures(), 0);
    // The timer takes its value from press_block_frames, 17 here, after starting from 0.
    EXPECT_EQ(c.timer(4), 17);
    EXPECT_EQ(f.pass_record(), f.control());
}

TEST_F(PlayerRequests, WideAttackingAreaAndRequestBit0x40) {
    // The rows pin the limits. An x of 92 is outside and 93 inside; a z of 344 is outside and
    // 344.5 inside. The row with both values negative shows that distance from the centre counts,
    // and the last row that a figure in its own half is left out.
    for (const auto& [x, z, half, expected] :
         {std::tuple{93.0f, 345.0f, 0u, 1u}, std::tuple{92.0f, 345.0f, 0u, 0u}, std::tuple{-93.0f, -344.5f, 0u, 1u},
          std::tuple{93.0f, 344.0f, 0u, 0u}, std::tuple{93.0f, 345.0f, 1u, 0u}}) {
        match.place(side, slot, x, z);
        own_half.returns(half);
        // Bit 0x1 starts set, so a row that expects 0 proves that the bit is cleared and not
        // merely left unset. Bit 0x2 has to survive.
        f.flags_c8() = 0x3;
        run(fn::flag_wide_attacking_area, f.addr());
        EXPECT_EQ(f.flags_c8(), 0x2u | expected) << x << " " << z;
    }
    const us::control_record c = rec();
    f.button_events() = 0x4000;
    c.gestures() = 0x20;
    run(fn::update_request_bit_0x40, f.addr());
    EXPECT_EQ(f.request_flags() & 0x40, 0x40);
    // Not under control: the team's plan bit decides.
    controlled = 0;
    match.side(side).plan().plan_flags() = 0;
    run(fn::update_request_bit_0x40, f.addr());
    EXPECT_EQ(c.gestures(), 0);
    EXPECT_EQ(f.request_flags() & 0x40, 0);
    f.button_events() = 0x4001;
    c.gestures() = 0x20;
    run(fn::update_request_bit_0x40, f.addr());
    EXPECT_EQ(f.request_flags() & 0x40, 0);
}

// Runs the whole step for each situation and checks which responder answered, judged by the calls
// it logs.
TEST_F(PlayerRequests, ResponsesByBallSituation) {
    struct Case {
        const char* what;
        std::function<void()> set;
        uint32_t buttons;
        std::vector<std::string> calls;
    };
    const uint32_t other = MatchState::figure(1, 3);
    // The set functions run after the ball has been reset in the loop, so each row states only
    // what differs from a free ball last touched by a teammate.
    const Case cases[] = {
        {"the figure the ball names carries it", [&] { match.the_ball().request_figure() = f.addr(); }, 0x4, {}},
        {"a figure beside the possessor: button 0x4", [&] { match.the_ball().possessor() = other; }, 0x4, {"set 8", "tackle"}},
        {"a figure beside the possessor: button 0x1", [&] { match.the_ball().possessor() = other; }, 0x1, {"set 13", "block"}},
        {"a figure beside the possessor: 0x1 with 0x8", [&] { match.the_ball().possessor() = other; }, 0x9, {"set 14", "slide"}},
        {"button 0x2000 without the ball", nullptr, 0x2000, {"set 112", "animation", "281", "suppress", "feint"}},
        {"a free ball with no interception step", nullptr, 0x1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        match.the_ball().possessor() = 0;
        match.the_ball().request_figure() = 0;
        match.the_ball().last_touch() = MatchState::figure(side, 2);
        // The first row leaves request bits including 0x2 on the figure. Without this reset the
        // next step would answer that request with a kick before it looked at the ball.
        f.request_flags() = 0;
        if (c.set) {
            c.set();
        }
        step(c.buttons);
        EXPECT_EQ(log.take(), c.calls);
    }
}

// The runs build on each other: the dispatcher stub stores every new code as the figure's action,
// and the ball's fields stay as the previous part left them.
TEST_F(PlayerRequests, CarrierResponses) {
    match.give_ball(side, slot);
    match.the_ball().request_figure() = f.addr();
    // Action 26 answers every button with code 120.
    for (const uint32_t b : {0x0u, 0x1u, 0x4u, 0x2000u, 0x8000u}) {
        // Set again on each pass, because the stub has just replaced the action with 120.
        f.action_id() = 26;
        run(fn::respond_as_ball_carrier, f.addr(), b);
        EXPECT_EQ(log.take(), (std::vector<std::string>{"set 120", "move_kick"})) << b;
    }
    f.action_id() = 6;
    // Button 0x4 of the figure the ball names: bits 0x86 and the timer.
    run(fn::respond_as_ball_carrier, f.addr(), 0x4u);
    EXPECT_EQ(log.take(), std::vector<std::string>{});
    // 0x86 contains the kick request 0x2 and the pass bit 0x4. Nothing is dispatched in this run;
    // the request is left on the figure for the step to carry out.
    EXPECT_EQ(f.request_flags(), 0x86);
    EXPECT_EQ(f.request_timer(), 2000);
    // Another carrier takes the 0x20 path: the holder's kick.
    match.the_ball().request_figure() = 0;
    f.request_flags() = 0;
    run(fn::respond_as_ball_carrier, f.addr(), 0x4u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"set 7", "kick"}));
    EXPECT_EQ(f.button_events(), 4);
    // Button 0x2000 of the holder: the move sequence 36.
    run(fn::respond_as_ball_carrier, f.addr(), 0x2000u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"set 26", "sequence", "suppress"}));
    EXPECT_EQ(u16(f.addr() + 0xCC), 36);
    // No button: the holder shields (23) once.
    f.action_id() = 6;
    // The second run finds code 23 already in place and adds nothing, so one "set 23" is logged
    // for both runs.
    run(fn::respond_as_ball_carrier, f.addr(), 0u);
    run(fn::respond_as_ball_carrier, f.addr(), 0u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"set 23", "stop"}));
    // Button 0x1 under direct control: a run-on (20) or a stop (21).
    f.control_flags() |= 0x8;
    // Speed decides between the two codes: at 0.5 the figure gets code 20 with animation 37, at 0
    // code 21 without an animation.
    f.speed() = 0.5f;
    match.the_ball().holder() = 0;
    f.action_id() = 6;
    run(fn::respond_as_ball_carrier, f.addr(), 0x1u);
    f.speed() = 0.0f;
    run(fn::respond_as_ball_carrier, f.addr(), 0x1u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"set 20", "animation", "37", "set 21"}));
    EXPECT_EQ(u16(us::match::ram::ball_action_result.addr), 1);
}

// Follows a hand-over from the carrier to the plan partner, then the three ways of finding the
// opponent paired with the receiver, and last the fallback when the partner cannot receive.
TEST_F(PlayerRequests, HandOverAndThePairedOpponent) {
    match.give_ball(side, slot);
    const us::control_record c = rec();
    const uint32_t receiver = MatchState::figure(side, 8);
    // The plan partner is the receiver of a figure no controller drives.
    controlled = 0;
    put_u32(match.side(side).addr() + 0xF28, receiver);
    const us::team_record other = match.side(1);
    // The opponent's first table names slot 8 at figure 4.
    put_u8(other.addr() + 0xE14 + 4, 8);
    run(fn::respond_as_ball_carrier, f.addr(), 0x4000u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"charge", "zone_pair"}));
    EXPECT_EQ(f.button_events(), 0x4000);
    // 0x10 is the hold bit of the first test, so later steps do nothing for this figure while it
    // stays set.
    EXPECT_EQ(f.request_flags() & 0x10, 0x10);
    EXPECT_EQ(c.called_receiver(), receiver);
    EXPECT_EQ(c.called_receiver_copy(), receiver);
    EXPECT_EQ(c.dropped_figure(), f.addr());
    EXPECT_EQ(c.called_pass(), 1000);
    EXPECT_EQ(c.receiver_marker(), MatchState::figure(1, 4));
    // The receiver takes over the control record of the figure that hands over.
    EXPECT_EQ(match.fig(side, 8).pass_record(), f.control());
    EXPECT_EQ(match.fig(side, 8).flags_c0() & 0x200000, 0x200000u);
    // The second table wants a man-marker; then the nearest available player.
    put_u8(other.addr() + 0xE14 + 4, 0);
    // In the second table, at +0xE1F, index 5 now names slot 8. Figure 5 does not yet have bit
    // 0x40 in its position byte +4, so the search goes on to the nearest player, whose stub finds
    // none.
    put_u8(other.addr() + 0xE1F + 5, 8);
    match.fig(side, 8).pos_z() = 120.5f;
    match.fig(side, 8).pos_x() = -33.25f;
    run(fn::pick_paired_opponent, f.addr(), receiver);
    EXPECT_EQ(c.receiver_marker(), 0u);
    // The opponent nearest the receiver's position.
    const auto [team, z, x] = nearest.calls().back().args<uint32_t, float, float>();
    EXPECT_EQ(team, other.addr());
    EXPECT_EQ(z, 120.5f);
    EXPECT_EQ(x, -33.25f);
    put_u8(MatchState::position(1, 5) + 4, 0x40);
    run(fn::pick_paired_opponent, f.addr(), receiver);
    EXPECT_EQ(c.receiver_marker(), MatchState::figure(1, 5));
    // A receiver of slot 0 (or none): the hand-over falls back to a plain button 0x4.
    put_u32(match.side(side).addr() + 0xF28, MatchState::figure(side, 0));
    run(fn::respond_by_default, f.addr(), 0x4000u); // no interception step: nothing
    EXPECT_EQ(log.take(), std::vector<std::string>{});
    interception = 7;
    // Starting from zero makes the check of bit 0x100000 below speak for this run alone.
    f.flags_c0() = 0;
    run(fn::respond_by_default, f.addr(), 0x4000u);
    // The stored event is 4 although 0x4000 was passed, and the receiver and dropped figure of the
    // earlier hand-over are cleared. No "zone_pair" is logged on this path.
    EXPECT_EQ(f.button_events(), 4);
    EXPECT_EQ(c.called_receiver(), 0u);
    EXPECT_EQ(c.dropped_figure(), 0u);
    EXPECT_EQ(f.flags_c0() & 0x100000, 0u);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"charge", "aim", "roll"}));
}

// Step 6 of the default response tests the kick and the hand-over buttons one after the other:
// with both the kick style is copied and the hand-over then made.
TEST_F(PlayerRequests, DefaultResponseTestsTheKickAndTheHandOverEach) {
    const us::control_record c = rec();
    const uint32_t receiver = MatchState::figure(side, 8);
    controlled = 0;
    put_u32(match.side(side).addr() + 0xF28, receiver);
    interception = 7;
    // The gesture stays set for all rows. The row with 0x4000 alone still expects no kick style,
    // so the gesture without button 0x8000 is not enough.
    c.gestures() = 0x8;
    struct Case {
        uint32_t buttons;
        std::vector<std::string> calls;
        uint16_t events;
        uint32_t c0; // bits 0x2000000 (kick style) and 0x100000 (hand-over) of +0xC0
    } const cases[] = {
        {0x8000, {"aim", "roll"}, 0x8000, 0x2000000},
        {0x4000, {"charge", "zone_pair", "aim", "roll"}, 0x4000, 0x100000},
        {0xC000, {"charge", "zone_pair", "aim", "roll"}, 0x4000, 0x2000000 | 0x100000},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.buttons);
        f.flags_c0() = 0;
        f.button_events() = 0;
        run(fn::respond_by_default, f.addr(), k.buttons);
        EXPECT_EQ(log.take(), k.calls);
        EXPECT_EQ(f.button_events(), k.events);
        EXPECT_EQ(f.flags_c0() & (0x2000000 | 0x100000), k.c0);
        EXPECT_EQ(c.called_receiver(), k.c0 & 0x100000 ? receiver : 0u);
        // Cleared between rows, so a receiver from one row cannot pass for the result of the next.
        c.called_receiver() = 0;
    }
}

TEST_F(PlayerRequests, DefaultResponseNeedsAnInterceptionStep) {
    // The six bits and the stored button are there to be kept: without an interception step the
    // response leaves before it changes anything.
    f.flags_c8() = 0x3F0000;
    f.button_events() = 0x1;
    run(fn::respond_by_default, f.addr(), 0x1u);
    EXPECT_EQ(f.flags_c8(), 0x3F0000u);
    EXPECT_EQ(f.button_events(), 1);
    EXPECT_TRUE(log.take().empty());
    interception = 3;
    run(fn::respond_by_default, f.addr(), 0x1u);
    EXPECT_EQ(f.flags_c8(), 0u);
    EXPECT_EQ(f.request_timer(), 45);
    EXPECT_EQ(log.take(), (std::vector<std::string>{"aim", "roll"}));
    // The figure the ball word +0x8C names asks for bits 0x6 instead.
    match.the_ball().named_figure(0) = f.addr();
    run(fn::respond_by_default, f.addr(), 0x8000u);
    EXPECT_EQ(f.request_flags() & 0x6, 0x6);
    EXPECT_EQ(f.request_timer(), 60);
    EXPECT_EQ(f.button_events(), 0x8000);
    // No steering record where the kick style is copied from it: bad data.
    f.pass_record() = 0;
    EXPECT_FATAL(run(fn::respond_by_default, f.addr(), 0x8000u), 1, "respond_by_default");
}

} // namespace
