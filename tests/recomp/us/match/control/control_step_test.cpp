// The per-figure control step as a path table: which steering a figure gets (direct, assisted,
// the aerial run, the requested run, a pending ball action, the special ball role, taking the
// ball, the end of a practice attempt), the request code it answers and the idle bit it leaves.
#include <gtest/gtest.h>

#include <functional>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

// Runs the control step for side 0's figure 9, bound to control record 0, and identifies the
// branch taken by the names its stubbed routines leave in a call log. Inputs are set in the
// figure, the record, the ball and a few global words; the outputs are the returned request code,
// the logged path and the flags left behind. The log keeps growing during a test, so a check notes
// its length first and compares only what came after. Two further stubs, for the pending ball
// action and the control state, stay out of the log and supply answers that select a branch.
constexpr uint32_t counter = 0x802DBCA2;
// Holds a figure's address; the aerial row names the stepped figure here, and 0 means no runner.
constexpr uint32_t aerial_runner = 0x802DBBD0;
constexpr uint32_t state_flags = ram::match_state_flags.addr;

class ControlStep : public us_test::MatchTest {
protected:
    ControlStep() {
        match.human(0, 9, 0).phase(0);
        put_u8(ram::scene_number.addr, 4);
        put_u8(ram::team_control_any.addr, 0);
        for (const auto& [f, name] : std::initializer_list<std::pair<recomp::fn_addr, const char*>>{
                 {fn::start_aerial_run, "aerial"},
                 {fn::step_requested_ball_run, "requested run"},
                 {fn::start_pass_to_called_player, "called pass"},
                 {fn::run_player_behaviour_step, "behaviour"},
                 {fn::run_tactics_for_figure, "ai"},
                 {fn::update_held_kick_button, "assist called"},
                 {fn::plan_free_kick_pass, "assist taker"},
                 {fn::switch_control_to_next_player, "switch"},
                 {fn::reset_play_state, "reset play"},
                 {fn::set_restart_spot_for_phase, "after reset"},
                 {fn::reset_replay_control, "taker tables"},
                 {fn::prepare_player_request_state, "prepare"},
                 {fn::handle_player_request_0x20, "request 0x20"}}) {
            // The aerial run answers 7, the computer's choice 2.
            calls.add(f, name, f == fn::start_aerial_run ? 7 : (f == fn::run_tactics_for_figure ? 2 : 0));
        }
    }
    us::match_figure g() const { return match.fig(0, 9); }
    us::control_record rec() const { return {rdram, MatchState::control(0), "test"}; }
    // Only the low 16 bits of the result register are the request code, so the rest is masked off.
    uint32_t step() { return run(fn::run_figure_control_step, g().addr()) & 0xFFFF; }
    // Returns the names logged after the first n, where n is the log size noted before the step.
    std::vector<std::string> since(size_t n) const {
        return std::vector<std::string>(calls.log().begin() + static_cast<ptrdiff_t>(n), calls.log().end());
    }

    support::CallLog calls;
    support::RoutineStub pending{fn::step_pending_ball_action};
    support::RoutineStub control_state{fn::check_player_control_state};
};

TEST_F(ControlStep, PathsByPhaseControlStateAndFlags) {
    // The setup runs after the common reset in the loop, so it states only what differs from a
    // plain assisted step. The idle column is the expected state of control flag 0x8 afterwards.
    struct Row {
        const char* name;
        std::function<void()> setup;
        uint32_t result;
        std::vector<std::string> path;
        bool idle;
    };
    const Row rows[] = {
        {"direct: a press becomes the request, the stick the bearing",
         [&] {
             // An answer of 1 selects direct steering, where the player behaviour runs; with 0 the
             // computer's choice runs instead.
             control_state.returns(1);
             rec().pressed() = 0x1;
             rec().flags() = 0u;
             rec().input_direction() = 2.0f;
         },
         0x1, {"behaviour"}, false},
        {"direct in the dead zone: the facing, idle",
         [&] {
             control_state.returns(1);
             rec().flags() = 0x1u;
             g().facing() = 0.75f;
         },
         0, {"behaviour"}, true},
        {"assisted: the computer's request", [&] { control_state.returns(0); }, 2, {"ai"}, false},
        {"aerial run while button 0x1 is held",
         [&] {
             // The row needs both parts: the runner word naming this figure and button 0x1 held.
             // The result 7 is the stub's answer passed through.
             put_u32(aerial_runner, g().addr());
             rec().held() = 0x1;
         },
         7, {"aerial"}, false},
        {"a requested run", [&] { g().request_flags() = 0x2; }, 0, {"requested run"}, false},
        {"a pending ball action answers first", [&] { pending.returns(5); }, 5, {}, false},
        {"the special ball role",
         [&] {
             // The computer's routine still runs and answers 2, but the step returns 4, so the
             // role replaces that answer.
             match.the_ball().flags_a() = 0x1000u;
             match.the_ball().request_figure() = g().addr();
         },
         4, {"ai"}, false},
        {"taking the ball on a request",
         [&] {
             // The request bit and the press of 0x4 together start the taking. It follows the
             // computer's choice in the path, and the result stays that routine's 2.
             g().request_flags() = 0x400;
             rec().pressed() = 0x4;
         },
         2, {"ai", "assist taker", "taker tables", "prepare", "request 0x20"}, false},
        {"a practice attempt ends where the ball is",
         [&] {
             // Control state 1 would normally lead to the behaviour step; its absence from the
             // path shows that the end of the attempt comes first.
             control_state.returns(1);
             put_u32(state_flags, 0x1000000);
             match.give_ball(0, 9);
         },
         0, {"reset play", "after reset"}, true},
        {"a called pass",
         [&] {
             control_state.returns(1);
             g().request_flags() = 0x10;
             rec().flags() = 0x1u;
         },
         0, {"behaviour", "called pass"}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Stub answers and memory outlast a row, so they are put back here; a leftover runner
        // address or request bit would otherwise steer the next row.
        pending.returns(0);
        control_state.returns(0);
        put_u32(aerial_runner, 0);
        put_u32(state_flags, 0);
        match.phase(0);
        match.the_ball().flags_a() = 0u;
        match.the_ball().request_figure() = 0u;
        match.the_ball().possessor() = 0u;
        match.the_ball().holder() = 0u;
        g().request_flags() = 0;
        // Bit 0x8 starts out set, so a row that expects no idle proves that the step cleared it.
        g().control_flags() = 0x1 | 0x8;
        rec().pressed() = 0;
        rec().held() = 0;
        rec().flags() = 0u;
        row.setup();
        const size_t before = calls.log().size();
        EXPECT_EQ(step(), row.result);
        EXPECT_EQ(since(before), row.path);
        EXPECT_EQ((g().control_flags() & 0x8) != 0, row.idle);
    }
}

TEST_F(ControlStep, DirectSteeringBearingsAndTheAttemptEnd) {
    control_state.returns(1);
    rec().flags() = 0u;
    rec().input_direction() = 2.0f;
    step();
    EXPECT_EQ(g().target_angle(), 2.0f);
    rec().flags() = 0x1u;
    g().facing() = 0.75f;
    step();
    EXPECT_EQ(g().target_angle(), 0.75f);
    // The end of an attempt: phase 14 and the stoppage spot at the ball.
    put_u32(state_flags, 0x1000000);
    match.give_ball(0, 9);
    // The fraction shows the conversion: 123.6 is stored as 123, cut off rather than rounded to
    // 124.
    match.the_ball().pos_z() = 123.6f;
    step();
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 14u);
    EXPECT_EQ(u8(ram::restart_phase.addr), 14u);
    EXPECT_EQ(match.the_ball().stoppage_z(), 123);
    EXPECT_EQ(match.the_ball().restart_countdown(), 0xFFFFu);
    // Not the possessor and the ball far up the pitch: the attempt goes on.
    match.phase(0);
    match.the_ball().possessor() = 0u;
    // The state flag for the attempt is still set, so the missing possessor and the ball's place
    // are what keep it going.
    match.the_ball().pos_z() = 250.0f;
    step();
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 0u);
}

TEST_F(ControlStep, TakingTheBallOnARequest) {
    // The ball starts with a figure of the other side, so the possessor check below can pass only
    // if the ball really changes hands.
    match.give_ball(1, 4);
    g().request_flags() = 0x400 | 0x200;
    // Starts above 0 so that the check for 0 shows a real reset.
    g().kick_power() = 3;
    rec().pressed() = 0x4 | 0x2;
    rec().held() = 0x10; // R held
    run(fn::take_ball_on_request, g().addr(), 0u);
    EXPECT_EQ(match.the_ball().possessor(), g().addr());
    EXPECT_EQ(match.the_ball().holder(), 0u);
    EXPECT_EQ(u32(ram::corner_role_figure_b.addr), g().addr());
    // The request bits go from 0x600 to 0x900: the two that were set are dropped and two new ones
    // are raised.
    EXPECT_EQ(g().request_flags(), 0x800 | 0x100); // 0x400 and 0x200 cleared
    // Of the two presses, 0x4 and 0x2, only 0x4 remains in the events.
    EXPECT_EQ(g().button_events(), 0x4u);
    EXPECT_EQ(g().kick_power(), 0u);
    EXPECT_EQ(u32(state_flags) & 0x2u, 0x2u);
    // Nothing while the match state holds restarts back.
    put_u32(state_flags, 0x4);
    const size_t before = calls.log().size();
    run(fn::take_ball_on_request, g().addr(), 0u);
    EXPECT_EQ(calls.log().size(), before);
}

TEST_F(ControlStep, StepCounterStopsAt255) {
    // Starting at 253 gives 254, 255 and 255 again. The field is 16 bits wide, so the stop at 255
    // is a limit in the step and not an overflow of the storage.
    put_u16(counter, 253);
    for (uint32_t want : {254u, 255u, 255u}) {
        step();
        EXPECT_EQ(u16(counter), want);
    }
}

TEST_F(ControlStep, ButtonRequestsFromPressesAndGestures) {
    const us::match_ball b = match.the_ball();
    struct Row {
        uint16_t pressed;
        uint32_t flags;
        uint8_t repeat;
        bool holder;
        uint32_t want;
    };
    // Bit 0x20 is dropped from the presses, and repeat state 2 gives 0x8000. Record flags 0x41
    // give 0x2 only to the figure that holds the ball, while 0x10000000 gives 0x2000 with or
    // without it.
    const Row rows[] = {{0x400D | 0x20, 0, 0, false, 0x400D}, {0, 0, 2, false, 0x8000},
                        {0, 0x41, 0, true, 0x2},             {0, 0x10000000, 0, true, 0x2000},
                        {0, 0x10000000, 0, false, 0x2000},   {0, 0x41, 0, false, 0}};
    for (const Row& row : rows) {
        rec().pressed() = row.pressed;
        rec().flags() = row.flags;
        rec().repeat_state() = row.repeat;
        b.holder() = row.holder ? g().addr() : 0u;
        // Possessor follows holder, so a row without the ball leaves no trace of the previous
        // row's ownership.
        b.possessor() = b.holder().get();
        // Clears bit 0x4 before each call; otherwise the last row, which expects no request, would
        // still see the bit set by the row before it.
        g().control_flags() = 0x1;
        EXPECT_EQ(run(fn::collect_button_requests, g().addr()), row.want) << row.flags;
        // Bit 0x4 records that a request was found, whatever its code.
        EXPECT_EQ((g().control_flags() & 0x4) != 0, row.want != 0);
    }
}

} // namespace
