// Ball-action requests: the aerial run point (its time window, the path's last step, the run
// speed and the two results), the receiver's run speed against a reference, the receiver line
// and the request clean-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

// The aerial run reads its offsets and its step limits from these tables; the tests write their
// own values there, so the expected numbers can be worked out by hand.
constexpr uint32_t aerial_points = ::us::match::ram::aerial_points;
constexpr uint32_t step_limits = ::us::match::ram::aerial_step_limits;
constexpr uint32_t stage = ram::juggle_trick.addr;

class Requests : public us_test::MatchTest {
protected:
    Requests() {
        // The aerial point: no offset, a height factor that puts the reach at 10 for a body of 17.5.
        put_f32(aerial_points, 0.0f);
        put_f32(aerial_points + 4, 10.0f);
        put_f32(aerial_points + 8, 0.0f);
        g().body_size() = 17.5f;
        // Step i of the path lies at x = i and z = 2i, so a target point tells which step was
        // chosen: (47, 94) is step 47.
        for (uint32_t i = 0; i < us::ball_path_steps; i++) {
            const us::ball_path_step s(rdram, ram::ball_path_table.address_of(i), "test");
            s.x() = static_cast<float>(i);
            s.z() = 2.0f * static_cast<float>(i);
        }
        match.place(0, 6, 0.0f, 0.0f);
    }
    us::match_figure g() const { return match.fig(0, 6); }
    // The larger time at which a ball thrown up at v under gravity 0.2 stands at height 10.
    static double reach_time(double v) { return (v + std::sqrt(v * v - 4.0 * 0.1 * 10.0)) / 0.2; }

    // The target bearing as the motion code keeps it: distance and angle to the target point.
    support::RoutineStub bearing{fn::update_player_target_bearing, [](uint8_t* rdram, recomp_context* ctx) {
                                     // Register r4 carries the first argument, the figure's
                                     // address.
                                     const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "test");
                                     const float dz = f.target_z() - f.pos_z(), dx = f.target_x() - f.pos_x();
                                     // The distance is the part of the bearing the run speed is
                                     // made from, and the stub writes nothing else.
                                     f.target_distance() = std::sqrt(dx * dx + dz * dz);
                                 }};
};

TEST_F(Requests, AerialRunPointInsideItsWindow) {
    struct Row {
        float v;
        uint16_t limit;
        int16_t result;
    };
    // A throw at 5 is at height 10 on the way down at (5 + sqrt(21)) / 0.2 = 47.9 frames. That is
    // inside a limit of 60 and past one of 40, where the code comes back with 0x8000 added. A
    // throw at 7 gives 68.5 and one at 12 gives 119.2. At 1 the root is of 1 - 4, so there is no
    // time at all.
    const Row rows[] = {{5.0f, 60, 0x10}, {5.0f, 40, static_cast<int16_t>(0x8010)},
                        {7.0f, 60, -1},   // past the path's 60 steps
                        {12.0f, 60, -1},  // beyond 100 steps
                        {1.0f, 60, -1}};  // never that high
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        // An accepted row leaves the stage at 1, so each row has to start it again from 0.
        put_u16(stage, 0);
        put_u16(step_limits, row.limit);
        const us::match_ball b = match.the_ball();
        b.pos_y() = 0.0f;
        b.vel_y() = row.v;
        b.gravity() = 0.2f;
        b.flags_b() = 0u;
        g().control_flags() = 0;
        // Compared as a signed halfword, in which 0x8010 is negative just as -1 is.
        const auto got = static_cast<int16_t>(run(fn::run_to_aerial_point, g().addr(), 0));
        EXPECT_EQ(got, row.result);
        // Checked before the refused rows are skipped: the bit is set whether or not a point was
        // found.
        EXPECT_EQ(g().flags_c4() & 0x400000u, 0x400000u);
        if (row.result == -1) {
            continue;
        }
        const double t = reach_time(row.v);
        // The path is looked up with the time cut to a whole step, while the speed below divides
        // by the uncut time.
        const int step = static_cast<int>(t);
        EXPECT_EQ(g().target_z(), 2 * step);
        EXPECT_EQ(g().target_x(), step);
        EXPECT_EQ(g().behaviour(), 30u);
        // For the throw at 5 the point (47, 94) is 105.1 from the origin, so the limit is 0.98 *
        // 105.1 / 47.9, about 2.15.
        EXPECT_NEAR(g().speed_limit(), 0.98 * std::hypot(2.0 * step, step) / t, 1e-3);
        EXPECT_EQ(b.flags_b() & 0x80000u, 0x80000u);
        EXPECT_EQ(u16(stage), 1u); // far from the point: the first stage stays
    }
}

TEST_F(Requests, StartedAerialRunCommitsItsCode) {
    support::RoutineStub commit{fn::commit_ball_action_request};
    // The commit is stubbed and writes nothing, so a returned 0x1234 must have been read from this
    // word after the commit.
    put_u16(ram::ball_action_result.addr, 0x1234);
    match.the_ball().vel_y() = 5.0f;
    match.the_ball().gravity() = 0.2f;
    put_u16(step_limits, 60);
    EXPECT_EQ(run(fn::start_aerial_run, g().addr()), 0x1234u);
    ASSERT_EQ(commit.call_count(), 1u);
    // The code committed is the result of the aerial run, 0x10 for a ball that comes down at 47.9
    // inside the limit of 60.
    EXPECT_EQ(commit.calls()[0].arg(1), 0x10u);
    EXPECT_EQ(g().touch_countdown(), 1u);
    // 0x8010 is negative as a halfword: nothing is committed.
    put_u16(stage, 0);
    // The same throw against a limit of 10 is too late, which gives 0x8010.
    put_u16(step_limits, 10);
    EXPECT_EQ(run(fn::start_aerial_run, g().addr()), 0u);
    EXPECT_EQ(commit.call_count(), 1u);
}

TEST_F(Requests, ReceiverRunSpeedFollowsTheAimAngle) {
    put_f64(::us::match::ram::aim_window.addr, 1.0);
    uint32_t mate = MatchState::figure(0, 8);
    float aim = 0.0f;
    // The two stubs hold mate and aim by reference, so the test changes their answers between
    // calls by assigning the variables. An integer result goes back in r2 and a float in f0.
    support::RoutineStub towards{fn::find_teammate_towards_direction, [&mate](uint8_t*, recomp_context* ctx) {
                                     ctx->r2 = static_cast<int32_t>(mate);
                                 }};
    support::RoutineStub aim_point{fn::compute_kick_aim_point, [&aim](uint8_t*, recomp_context* ctx) { ctx->f0.fl = aim; }};
    g().facing() = 0.5f;
    // Facing is 0.5 and the window 1.0. An aim of 0.5 gives the full 10, 0.9 gives about 9.8, and
    // 1.6 is 1.1 away and falls back to 7.5. An aim of 6.0 is 5.5 away directly but 0.78 the other
    // way round, so it is inside the window and gives about 9.27.
    for (float a : {0.5f, 0.9f, 1.3f, 0.2f, 1.6f, 6.0f}) {
        aim = a;
        g().flags_c4() = 0x12340008u;
        const float d = std::fabs(a - 0.5f) > 3.1415927f ? 6.2831855f - std::fabs(a - 0.5f) : std::fabs(a - 0.5f);
        const double want = d <= 1.0 ? 7.5 + 2.5 * std::cos(double(d)) : 7.5;
        EXPECT_NEAR(run<float>(fn::choose_receiver_run_speed, g().addr()), want, 1e-4) << a;
        EXPECT_EQ(g().flags_c4(), 0x0008u); // the low half at entry, the high half cleared
    }
    // No team-mate in the direction: a plain run, bit 0x8 set and the rest left as it was.
    mate = 0;
    // Bit 0x8 starts clear here, so the check below sees it being set, and the upper half must
    // survive, unlike in the loop above.
    g().flags_c4() = 0x12340000u;
    EXPECT_EQ(run<float>(fn::choose_receiver_run_speed, g().addr()), 7.5f);
    EXPECT_EQ(g().flags_c4(), 0x12340008u);
}

TEST_F(Requests, ReceiverLineAndRequestCleanUp) {
    support::RoutineStub control_state{fn::check_player_control_state};
    const uint32_t pass = MatchState::control(5);
    const us::control_record directing(rdram, pass, "test");
    // Two records are at work: the one that directs the passes names the called receiver, and the
    // figure's own record has its charge state changed.
    g().pass_record() = pass;
    match.human(0, 6, 2);
    const us::control_record own(rdram, MatchState::control(2), "test");
    const us::match_figure receiver = match.fig(0, 9);
    directing.called_receiver() = receiver.addr();
    match.side(1).last_line() = 100;
    struct Row {
        float receiver_z;
        bool plus_z;
        bool beyond;
    };
    // The line stands at 100 on the side selected by match_word. With the word 0, z = 99 counts as
    // beyond and 101 does not; with it 1 the line is at -100, and -99 is beyond while -101 is not.
    for (const Row& row : {Row{99.0f, false, true}, Row{101.0f, false, false}, Row{-99.0f, true, true}, Row{-101.0f, true, false}}) {
        match.side(0).match_word() = row.plus_z ? 1u : 0u;
        // The team word and the charge state are both results of the check, so they are put back
        // before each row.
        put_u32(MatchState::team(0) + 0xF30, 0);
        own.charge_state() = 0;
        receiver.pos_z() = row.receiver_z;
        run(fn::check_receiver_line, g().addr());
        EXPECT_EQ(u32(MatchState::team(0) + 0xF30), row.beyond ? 1u : 0u) << row.receiver_z;
        // A receiver who is not beyond the line moves the charge state to 2; one who is beyond
        // leaves it at 0 and sets the team word instead.
        EXPECT_EQ(own.charge_state(), row.beyond ? 0u : 2u) << row.receiver_z;
    }
    // A controlled figure is not checked.
    control_state.returns(1);
    own.charge_state() = 0;
    receiver.pos_z() = 500.0f;
    run(fn::check_receiver_line, g().addr());
    EXPECT_EQ(own.charge_state(), 0u);

    g().request_timer() = 9;
    // Each word gets the request's bits together with a low bit that is not part of it, so the
    // checks show both that the request is removed and that the rest is kept.
    g().flags_c0() = 0x100001u;
    g().request_flags() = 0xF;
    put_u16(ram::play_state.addr, 0x0401);
    run(fn::clear_figure_request_state, g().addr());
    EXPECT_EQ(g().request_timer(), 0);
    EXPECT_EQ(g().flags_c0(), 0x1u);
    EXPECT_EQ(g().request_flags(), 0x1u);
    EXPECT_EQ(u16(ram::play_state.addr), 0x1u);
}

// Adds control record 2 for the figure and a request state with the ball free, side 0 in
// possession and the ball 30 away. The routines a pending request may call are logged, so a test
// can tell which path a step took.
class PendingRequest : public Requests {
protected:
    PendingRequest() {
        match.human(0, 6, 2);
        g().record_step() = 0;
        match.the_ball().possession_team() = 0;
        match.the_ball().possessor() = 0u;
        g().pass_record() = MatchState::control(5);
        g().ball_distance() = 30.0f;
        // The position in this list is the stub's index in the log: the commit is stub(2), and
        // ChosenCodesAndThePossessorsCommit reads its arguments that way.
        for (const auto& [f, name] : std::initializer_list<std::pair<recomp::fn_addr, const char*>>{
                 {fn::choose_ball_action_code, "choose"},
                 {fn::choose_fallback_ball_action_code, "fallback"},
                 {fn::commit_ball_action_request, "commit"},
                 {fn::run_player_behaviour_step, "behaviour"},
                 {fn::advance_player_hold_counter, "hold counter"},
                 {fn::latch_request_buttons, "latch"},
                 {fn::choose_by_zone_pair_table, "zone pair"},
                 {fn::check_receiver_line, "receiver line"}}) {
            calls.add(f, name);
        }
    }
    us::control_record rec() const { return {rdram, MatchState::control(2), "test"}; }
    // The result is a halfword, so the upper half of the register is masked off.
    uint32_t step() { return run(fn::step_pending_ball_action, g().addr()) & 0xFFFF; }
    support::CallLog calls;
    support::RoutineStub control_state{fn::check_player_control_state};
};

TEST_F(PendingRequest, TimerExpiryEndsTheRequestAndClearsItsFlags) {
    g().request_timer() = 2;
    // Two bits, 0x8000000 and 0x4000000. The second goes when the timer runs out, and the first is
    // checked after the step that follows.
    g().flags_c4() = 0xC000000u;
    EXPECT_EQ(step(), 0u); // choose answers 0 with time left: no behaviour step under 0x4000000
    EXPECT_EQ(g().request_timer(), 1);
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"hold counter", "choose"}));
    // The fixture puts the ball 30 away, past that distance, so the last frame ends with nothing
    // committed.
    EXPECT_EQ(step(), 0u); // the last frame: the fallback lapses for a ball 20 or more away
    EXPECT_EQ(g().request_timer(), 0);
    EXPECT_EQ(g().flags_c4() & 0x4000001u, 0u);
    // Set again with the timer already at 0: a step without a request under way clears both bits.
    g().flags_c4() |= 0xC000000u;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(g().flags_c4() & 0xC000000u, 0u);
}

TEST_F(PendingRequest, ReleasingZOrLDropsTheRequestAndTheCalledReceiver) {
    control_state.returns(1);
    const us::control_record directing(rdram, MatchState::control(5), "test");
    directing.called_receiver() = MatchState::figure(0, 9);
    directing.dropped_figure() = MatchState::figure(0, 8);
    g().request_timer() = 20;
    // 0x100000 marks the request as under way; dropping the request has to take it away along with
    // the timer.
    g().flags_c0() = 0x100000u;
    rec().pressed() = 0x2000;
    step();
    // The press is remembered in bit 0x40000 and the request goes on; it is the release in the
    // next step that ends it.
    EXPECT_EQ(g().flags_c0() & 0x40000u, 0x40000u);
    rec().pressed() = 0;
    rec().released() = 0x2000;
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(g().request_timer(), 0);
    EXPECT_EQ(g().flags_c0() & 0x100000u, 0u);
    EXPECT_EQ(directing.called_receiver(), 0u);
    EXPECT_EQ(directing.dropped_figure(), 0u);
}

TEST_F(PendingRequest, ChosenCodesAndThePossessorsCommit) {
    g().request_timer() = 20;
    // A second stub over the logged one, so that this test can set the code that is chosen.
    support::RoutineStub choose{fn::choose_ball_action_code};
    choose.returns(9);
    g().button_events() = 0x5;
    // The step returns the latched buttons, 0x5, and not the chosen code 9, which goes to the
    // commit.
    EXPECT_EQ(step(), 0x5u);
    // The possessor with a running timer commits action 14 for a latched press of 0x1.
    choose.returns(0);
    match.the_ball().possessor() = g().addr();
    g().request_timer() = 3;
    g().flags_f2() = 0x80;
    g().button_events() = 0x1;
    EXPECT_EQ(step(), 0x1u);
    EXPECT_EQ(g().request_timer(), 0);
    EXPECT_EQ(g().control_flags() & 0x4, 0x4);
    const auto& commits = calls.stub(2).calls();
    // The log holds both parts of the test: the chosen code 9 first, then the possessor's 14, made
    // although no code was chosen.
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].arg(1), 9u);
    EXPECT_EQ(commits[1].arg(1), 14u);
}

// While the charge is held a request under way runs the figure to meet the ball, except the
// restart's taker once his action record sends him to the spot: play stopped under the run, and the
// run ends as his requested run does, so that the record's walk to the spot stays his.
TEST_F(PendingRequest, ChargedRunMeetsTheBallUnlessItsTakerIsSentToTheRestart) {
    support::RoutineStub meeting{fn::run_to_ball_meeting_point};
    const us::control_record directing(rdram, MatchState::control(5), "test");
    const uint32_t self = MatchState::figure(0, 6), called = MatchState::figure(0, 9);
    constexpr uint32_t walk_to_spot = ::us::match::ram::free_kick_record;
    constexpr uint8_t walk_behaviour = 141;
    struct Row {
        const char* name;
        uint8_t phase;
        bool taker;
        uint32_t record;
        bool runs;
    };
    // The run ends when three things meet: phase 8, the figure being the restart's taker, and an
    // action record on him. Each of the first four rows lacks at least one of them and keeps
    // running.
    const Row rows[] = {
        {"runner in open play", 0, false, 0, true},
        {"last restart's taker in open play", 0, true, walk_to_spot, true},
        {"taker without a record", 8, true, 0, true},
        {"other figure with a record", 8, false, walk_to_spot, true},
        {"taker sent to the spot", 8, true, walk_to_spot, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        match.phase(row.phase);
        put_u32(us::ram::restart_state_addr, row.taker ? self : 0u);
        g().action_record() = row.record;
        // The figure already has the walk's behaviour, and it must still have it after the step,
        // whether the run goes on or ends.
        g().behaviour() = walk_behaviour;
        g().request_timer() = 45;
        g().flags_c0() = 0x100000u;
        rec().charge_state() = 1;
        directing.called_receiver() = called;
        // The stub's count grows over the rows, so each row looks at the difference.
        const size_t runs = meeting.call_count();
        EXPECT_EQ(step(), 0u);
        EXPECT_EQ(meeting.call_count() - runs, row.runs ? 1u : 0u);
        // While the run goes on the timer stays at 45, not 44: a held charge does not use up the
        // request's time.
        EXPECT_EQ(g().request_timer(), row.runs ? 45 : 0);
        EXPECT_EQ(g().flags_c0() & 0x100000u, row.runs ? 0x100000u : 0u);
        EXPECT_EQ(directing.called_receiver(), row.runs ? called : 0u);
        EXPECT_EQ(g().behaviour(), walk_behaviour);
    }
}

TEST_F(Requests, HoldBeyondAndTheMeetingRun) {
    struct Row {
        uint16_t flags, hold;
        int32_t limit;
        uint32_t want;
    };
    // In these rows the hold has to reach the limit less four: 2 passes and 1 fails for 6, 8
    // passes and 7 fails for 12. Bit 0x4000 passes even with a hold of 0.
    for (const Row& row : {Row{0, 2, 6, 1}, Row{0, 1, 6, 0}, Row{0x4000, 0, 6, 1}, Row{0, 8, 12, 1}, Row{0, 7, 12, 0}}) {
        g().control_flags() = row.flags;
        g().kick_power() = row.hold;
        EXPECT_EQ(run(fn::is_hold_beyond, g().addr(), row.limit), row.want) << row.hold << " " << row.limit;
    }
    support::CallLog calls;
    calls.add(fn::set_ball_meeting_step, "meeting step");
    calls.add(fn::target_ball_at_height_1_4, "height 1.4");
    calls.add(fn::run_figure_behaviour, "handler");
    calls.add(fn::set_speed_from_turn_angle, "speed");
    // The figure stands at the origin, so target_z is how far it has to go along z: 30 here and 2
    // in the second run.
    g().target_z() = 30;
    g().control_flags() = 0;
    run(fn::run_to_ball_meeting_point, g().addr());
    EXPECT_EQ(g().behaviour(), 25u);
    // "height 1.4" is logged as well but must not appear: this run takes its target from the
    // meeting step.
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"meeting step", "handler", "speed"}));
    match.the_ball().flags_a() = 0x1u;
    g().target_z() = 2;
    run(fn::run_to_ball_meeting_point, g().addr());
    // With the ball's flag 0x1 set and the target 2 away the behaviour is 24 instead of 25, bit
    // 0x8 goes up in the control flags, and 0x400 is set without 0x1.
    EXPECT_EQ(g().behaviour(), 24u);
    EXPECT_EQ(g().control_flags() & 0x8, 0x8);
    EXPECT_EQ(g().flags_c4() & 0x401u, 0x400u);
}

} // namespace

namespace {

// Stubs record arguments as 32-bit words, so a float argument has to be read back from its bits.
// Copying the bytes does this without a conversion of the value.
float as_float(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// A controlled figure of side 0 with a request under way; record 5 directs its passes.
class RequestFixture : public Requests {
protected:
    RequestFixture() {
        match.human(0, 6, 2);
        // reset() does not restore this one, so a test that has seen it cleared and needs it again
        // must set it itself.
        directing().dropped_figure() = MatchState::figure(0, 8);
        for (const auto& [f, name] : std::initializer_list<std::pair<recomp::fn_addr, const char*>>{
                 {fn::set_chase_ball_action, "chase"},
                 {fn::run_player_behaviour_step, "behaviour"},
                 {fn::check_receiver_line, "receiver line"},
                 {fn::choose_by_zone_pair_table, "zone pair"}}) {
            calls.add(f, name);
        }
        // Set before the reset so that the figure is already tied to the record whose called
        // receiver the reset fills in.
        g().pass_record() = MatchState::control(5);
        reset();
    }
    us::control_record rec() const { return {rdram, MatchState::control(2), "test"}; }
    us::control_record directing() const { return {rdram, MatchState::control(5), "test"}; }
    // The open-play state of one path row: a requested run with time left, nobody on the ball.
    void reset() {
        match.phase(0);
        const us::match_ball b = match.the_ball();
        b.possession_team() = 0;
        b.possessor() = 0u;
        b.holder() = 0u;
        b.request_figure() = 0u;
        // A step takes one from the timer, so 19 afterwards means the run went on and 0 means it
        // ended.
        g().request_timer() = 20;
        g().request_flags() = 0x2;
        g().control_flags() = 0x1;
        g().flags_c0() = 0u;
        g().record_step() = 0;
        g().action_record() = 0u;
        g().action_id() = 0;
        g().kick_power() = 0;
        rec().charge_state() = 0;
        put_u32(us::ram::restart_state_addr, 0);
        put_u32(us::match::ram::second_free_kick_taker.addr, 0);
        // A receiver is named at the start of each path, so that ended() can tell a cleared call
        // from one that was never made.
        directing().called_receiver() = MatchState::figure(0, 9);
    }
    std::vector<std::string> since(size_t n) const {
        return std::vector<std::string>(calls.log().begin() + static_cast<ptrdiff_t>(n), calls.log().end());
    }

    support::CallLog calls;
    support::RoutineStub control_state{fn::check_player_control_state};
};

// Steps a requested run with the kick check, the meeting search and the run speed under the test's
// control. A run can stop in two ways that both leave the timer at 0: request_made() looks for bit
// 0x4 in the control flags, ended() for a called receiver that was dropped.
class RequestedRun : public RequestFixture {
protected:
    RequestedRun() {
        calls.add(fn::start_pass_to_called_player, "called pass");
        // 8.5 differs from the fixed reaches 10 and 4, so a search made with 8.5 must have taken
        // it from this routine.
        run_speed.does([](uint8_t*, recomp_context* ctx) { ctx->f0.fl = 8.5f; });
        reset_run();
    }
    void reset_run() {
        reset();
        // By default the kick check lets the run continue and the ball is met at step 10, too far
        // off to finish the run.
        kick_check.returns(1);
        meeting.returns(10);
    }
    void step() { run(fn::step_requested_ball_run, g().addr()); }
    bool request_made() const { return g().request_timer() == 0 && (g().control_flags() & 0x4) != 0; }
    bool ended() const { return g().request_timer() == 0 && directing().called_receiver() == 0u; }

    support::RoutineStub kick_check{fn::update_kick_power_and_check};
    support::RoutineStub meeting{fn::find_ball_meeting_step};
    support::RoutineStub run_speed{fn::choose_receiver_run_speed};
};

TEST_F(RequestedRun, AMeetingStepBelowFourEndsTheRun) {
    struct Row {
        uint16_t request;
        uint16_t e8;
        bool special_role;
        int32_t step;
        float reach;
        bool made;
    };
    // The reach handed to the search is 10 for request bit 0x800 or for 0x10 in flags_e8, 4 for
    // the figure in the special role, and otherwise the receiver's run speed. In each case a step
    // from 0 to 3 makes the request and 4 does not.
    const Row rows[] = {
        {0x802, 0, false, 3, 10.0f, true},  {0x802, 0, false, 4, 10.0f, false},
        {0x802, 0, false, -1, 10.0f, false}, // no meeting within the search is not a close one
        {0x2, 0, false, 0, 8.5f, true},      {0x2, 0, false, 4, 8.5f, false},
        {0x2, 0x10, false, 3, 10.0f, true},  {0x2, 0, true, 3, 4.0f, true},
        {0x2, 0, false, -1, 8.5f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.request << " step " << std::dec << row.step);
        g().request_flags() = row.request;
        g().flags_e8() = row.e8;
        // A row that made its request leaves 0x4 set and the timer at 0, so both are started
        // afresh.
        g().control_flags() = 0x1;
        g().request_timer() = 20;
        match.the_ball().request_figure() = row.special_role ? g().addr() : 0u;
        // -1 goes back as 0xFFFFFFFF. Read as signed it is below four, so the routine has to tell
        // it apart before it compares.
        meeting.returns(static_cast<uint32_t>(row.step));
        const size_t before = meeting.call_count();
        step();
        ASSERT_EQ(meeting.call_count(), before + 1);
        EXPECT_EQ(as_float(meeting.calls().back().arg(1)), row.reach);
        EXPECT_EQ(meeting.calls().back().arg(2), 30u);
        EXPECT_EQ(request_made(), row.made);
        EXPECT_EQ(g().request_timer(), row.made ? 0 : 19);
    }
}

TEST_F(RequestedRun, PathsByRequestAndRole) {
    struct Row {
        const char* name;
        // Runs after reset_run(), so a row states just what differs from a plain run. The lambdas
        // capture by reference and must be called while the test's locals are alive.
        std::function<void()> set_up;
        std::vector<std::string> calls;
        bool ended, made;
        uint16_t e6_8;
    };
    const uint32_t self = MatchState::figure(0, 6);
    const Row rows[] = {
        {"kick check refuses, holder", [&] { kick_check.returns(0); match.the_ball().holder() = self; },
         {}, false, false, 0x8},
        {"kick check refuses, runner", [&] { kick_check.returns(0); }, {"behaviour"}, false, false, 0},
        {"timer runs out", [&] { g().request_timer() = 1; }, {}, true, false, 0},
        {"taker with an action record", [&] {
             // The run ends when the restart's taker has an action record during a stoppage; the
             // record's address is not followed by this test.
             match.phase(3);
             put_u32(us::ram::restart_state_addr, self);
             g().action_record() = 0x80100000u;
         }, {}, true, false, 0},
        {"second set-piece figure walking in", [&] {
             match.phase(6);
             put_u32(us::match::ram::second_free_kick_taker.addr, self);
             g().action_id() = 71;
         }, {}, false, false, 0},
        {"pass request of a non-possessor", [&] { g().request_flags() = 0xA; }, {}, true, false, 0},
        {"pass request of the possessor", [&] {
             g().request_flags() = 0xA;
             match.the_ball().possessor() = self;
             // The hold that allows the kick. The row after this one leaves it at the 0 of the
             // reset and so makes no request, though the chase is called in both.
             g().kick_power() = 2;
         }, {"chase"}, false, true, 0},
        {"possessor held too briefly", [&] {
             g().request_flags() = 0xA;
             match.the_ball().possessor() = self;
         }, {"chase"}, false, false, 0},
        {"shot request of the other team", [&] {
             g().request_flags() = 0x6;
             // The reset leaves both this and the ball's possession_team at 0. Changing this one
             // to 1 is what makes the request count as the other team's.
             g().record_step() = 1;
         }, {}, true, false, 0},
        {"shot request of the team in possession", [&] {
             g().request_flags() = 0x6;
             g().kick_power() = 2;
         }, {"behaviour"}, false, true, 0},
        {"charge ends for the possessor", [&] {
             // This row and the next differ just in who has the ball. The receiver line and the
             // zone pair are looked at in both; then the possessor passes to the called player and
             // a runner goes on chasing.
             g().flags_c0() = 0x100000u;
             rec().charge_state() = 1;
             match.the_ball().possessor() = self;
         }, {"receiver line", "zone pair", "called pass"}, false, false, 0},
        {"charge ends for a runner", [&] {
             g().flags_c0() = 0x100000u;
             rec().charge_state() = 1;
         }, {"receiver line", "zone pair", "chase"}, false, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset_run();
        // 2 is below the limit of four, so a plain run that got as far as the meeting check would
        // make its request.
        meeting.returns(2);
        row.set_up();
        const size_t n = calls.log().size();
        step();
        EXPECT_EQ(since(n), row.calls);
        EXPECT_EQ(ended(), row.ended);
        EXPECT_EQ(request_made(), row.made);
        EXPECT_EQ(g().control_flags() & 0x8, row.e6_8);
    }
}

TEST_F(RequestedRun, HolderOfTheSpecialRoleRequestsItsCode) {
    g().request_flags() = 0x6;
    match.the_ball().holder() = g().addr();
    match.the_ball().request_figure() = g().addr();
    // No meeting is found, so the request must come from the holder's role and not from a ball
    // close by.
    meeting.returns(static_cast<uint32_t>(-1));
    step();
    EXPECT_TRUE(request_made());
    EXPECT_EQ(g().button_events(), 0x8000u);
}

TEST_F(RequestedRun, ReleasingZOrLEndsTheRunInTheSameFrame) {
    control_state.returns(1);
    g().request_flags() = 0x2;
    // The release must remove 0x0400 from this word and keep 0x1, as the request clean-up does.
    put_u16(us::match::ram::play_state.addr, 0x0401);
    rec().pressed() = 0x20;
    step();
    EXPECT_EQ(g().flags_c0() & 0x40000u, 0x40000u);
    // The press frame is an ordinary frame of the run: it takes one from the timer and searches
    // for the ball once.
    EXPECT_EQ(g().request_timer(), 19);
    rec().pressed() = 0;
    rec().released() = 0x20;
    step();
    EXPECT_EQ(g().request_timer(), 0);
    EXPECT_EQ(g().request_flags() & 0x2, 0);
    EXPECT_EQ(directing().called_receiver(), 0u);
    EXPECT_EQ(directing().dropped_figure(), 0u);
    EXPECT_EQ(u16(us::match::ram::play_state.addr), 0x1u);
    EXPECT_EQ(meeting.call_count(), 1u); // the releasing frame runs no further
}

// The possessor calls a team-mate for a pass: record 2 is his own and record 5 holds the present
// call, to figure 9. The two routines that choose a receiver both answer with chosen, so a test
// sets the outcome there and counts which of them was asked.
class CalledPass : public RequestFixture {
protected:
    CalledPass() {
        match.the_ball().possessor() = g().addr();
        control_state.returns(1);
        rec().released() = 0x10;
        rec().flags() = 0;
        rec().screen_direction() = 1.25f;
        directing().flags() = 0x80000001u;
        by_direction.does([this](uint8_t*, recomp_context* ctx) {
            // The present receiver carries 0x8000 while the choice is made and has lost it when
            // the routine returns, so the mark can be seen just from inside the stub.
            marked_during_choice = (match.fig(0, 9).flags_c4() & 0x8000u) != 0;
            ctx->r2 = static_cast<int32_t>(chosen);
        });
        in_order.does([this](uint8_t*, recomp_context* ctx) { ctx->r2 = static_cast<int32_t>(chosen); });
    }
    void pass() { run(fn::start_pass_to_called_player, g().addr()); }

    uint32_t chosen = MatchState::figure(0, 7);
    bool marked_during_choice = false;
    support::RoutineStub by_direction{fn::choose_pass_receiver};
    support::RoutineStub in_order{fn::find_next_teammate_in_order};
    support::RoutineStub marker{fn::pick_paired_opponent};
};

TEST_F(CalledPass, ReleasingRCallsTheNextReceiver) {
    const us::match_figure q = match.fig(0, 7);
    // Starts with a bit that the call takes away: afterwards the word is exactly 0x200000.
    q.flags_c0() = 0x8000u;
    pass();
    ASSERT_EQ(by_direction.call_count(), 1u);
    EXPECT_EQ(as_float(by_direction.calls()[0].arg(1)), 1.25f);
    EXPECT_TRUE(marked_during_choice);
    EXPECT_EQ(match.fig(0, 9).flags_c4() & 0x8000u, 0u);
    EXPECT_EQ(directing().called_receiver(), q.addr());
    EXPECT_EQ(directing().called_receiver_copy(), q.addr());
    // Starts as 0x80000001, so the top bit was cleared and the low one kept.
    EXPECT_EQ(directing().flags(), 0x1u);
    EXPECT_EQ(directing().called_pass(), 1000u);
    // The new receiver is tied to the possessor's own record 2, not to record 5 that held the call
    // until now.
    EXPECT_EQ(q.pass_record(), MatchState::control(2));
    EXPECT_EQ(q.flags_c0(), 0x200000u);
    EXPECT_EQ(u32(us::match::ram::designated_receiver.addr), q.addr());
    ASSERT_EQ(marker.call_count(), 1u);
    EXPECT_EQ(marker.calls()[0].arg(1), q.addr());
    EXPECT_EQ(calls.log(), std::vector<std::string>{"zone pair"});

    // Without a direction the next team-mate in order is called.
    rec().flags() = 0x1;
    chosen = MatchState::figure(0, 10);
    pass();
    EXPECT_EQ(in_order.call_count(), 1u);
    EXPECT_EQ(directing().called_receiver(), chosen);
}

TEST_F(CalledPass, NoTeamMateToCallKeepsTheReceiver) {
    chosen = 0;
    // A value no figure has, so any write to the word would show.
    put_u32(us::match::ram::designated_receiver.addr, 0x12345678);
    pass();
    EXPECT_EQ(directing().called_receiver(), MatchState::figure(0, 9));
    EXPECT_EQ(u32(us::match::ram::designated_receiver.addr), 0x12345678u);
    EXPECT_EQ(marker.call_count(), 0u);
    // The mark put on the present receiver for the choice comes off again even when the choice
    // finds no one.
    EXPECT_EQ(match.fig(0, 9).flags_c4() & 0x8000u, 0u);
}

TEST_F(CalledPass, LateChargeEndRequestsAOneTwoAndOtherCasesDropTheCall) {
    rec().released() = 0;
    rec().gestures() = 0x10;
    // Three bits go in and 0x20 alone is left: the request takes away 0x10 and 0x40.
    g().request_flags() = 0x70;
    pass();
    EXPECT_EQ(g().button_events(), 0x4000u);
    EXPECT_EQ(g().request_flags(), 0x20u);
    EXPECT_EQ(g().control_flags() & 0x4, 0x4);
    // Under the request lock the gesture requests nothing.
    g().control_flags() = 0x3;
    g().button_events() = 0;
    pass();
    EXPECT_EQ(g().button_events(), 0u);

    struct Row {
        const char* name;
        std::function<void()> set_up;
    };
    // Each row breaks one condition for keeping the call. For the computer's side it is the team
    // word that the receiver-line check sets to 1 for a receiver beyond the line.
    const Row rows[] = {
        {"not the possessor", [&] { match.the_ball().possessor() = 0u; }},
        {"Z held", [&] { rec().held_copy() = 0x2000; }},
        {"a stoppage", [&] { match.phase(3); }},
        {"the computer's side behind the line", [&] {
             control_state.returns(0);
             put_u32(MatchState::team(0) + 0xF30, 1);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        reset();
        match.the_ball().possessor() = g().addr();
        control_state.returns(1);
        // reset() leaves the held buttons, the dropped figure and the team word alone, so what an
        // earlier row changed in them is undone here.
        rec().held_copy() = 0;
        directing().dropped_figure() = MatchState::figure(0, 8);
        put_u32(MatchState::team(0) + 0xF30, 0);
        // Both choosing routines are counted together: a dropped call must not ask either of them
        // for a new receiver.
        const size_t choices = by_direction.call_count() + in_order.call_count();
        g().request_flags() = 0x11;
        put_u16(us::match::ram::play_state.addr, 0x401);
        match.side(0).designated_receiver() = MatchState::figure(0, 10);
        row.set_up();
        pass();
        EXPECT_EQ(g().request_flags(), 0x1u);
        EXPECT_EQ(u16(us::match::ram::play_state.addr), 0x1u);
        EXPECT_EQ(directing().called_receiver(), 0u);
        EXPECT_EQ(directing().dropped_figure(), 0u);
        // The side's own note of a receiver is cleared along with the call, so nothing still
        // points at a team-mate who is no longer called.
        EXPECT_EQ(match.side(0).designated_receiver(), 0u);
        EXPECT_EQ(by_direction.call_count() + in_order.call_count(), choices);
    }
}

} // namespace
