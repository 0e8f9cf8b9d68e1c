// Ball-action requests: the aerial run point (its time window, the path's last step, the run
// speed and the two results), the receiver's run speed against a reference, the receiver line
// and the request clean-up.
#include <gtest/gtest.h>

#include <cmath>

#include "../../match_test.hpp"
#include "support/call_log.hpp"
#include "support/fatal.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using support::MatchState;

constexpr uint32_t aerial_points = 0x801DBBE8;
constexpr uint32_t step_limits = 0x801DBBD8;
constexpr uint32_t stage = 0x802DBDA8;

class Requests : public us_test::MatchTest {
protected:
    Requests() {
        // The aerial point: no offset, a height factor that puts the reach at 10 for a body of 17.5.
        put_f32(aerial_points, 0.0f);
        put_f32(aerial_points + 4, 10.0f);
        put_f32(aerial_points + 8, 0.0f);
        g().body_size() = 17.5f;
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
                                     const us::match_figure f(rdram, static_cast<uint32_t>(ctx->r4), "test");
                                     const float dz = f.target_z() - f.pos_z(), dx = f.target_x() - f.pos_x();
                                     f.target_distance() = std::sqrt(dx * dx + dz * dz);
                                 }};
};

TEST_F(Requests, AerialRunPointInsideItsWindow) {
    struct Row {
        float v;
        uint16_t limit;
        int16_t result;
    };
    const Row rows[] = {{5.0f, 60, 0x10}, {5.0f, 40, static_cast<int16_t>(0x8010)},
                        {7.0f, 60, -1},   // past the path's 60 steps
                        {12.0f, 60, -1},  // beyond 100 steps
                        {1.0f, 60, -1}};  // never that high
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        put_u16(stage, 0);
        put_u16(step_limits, row.limit);
        const us::match_ball b = match.the_ball();
        b.pos_y() = 0.0f;
        b.vel_y() = row.v;
        b.gravity() = 0.2f;
        b.flags_b() = 0u;
        g().control_flags() = 0;
        const auto got = static_cast<int16_t>(run(fn::run_to_aerial_point, g().addr(), 0));
        EXPECT_EQ(got, row.result);
        EXPECT_EQ(g().flags_c4() & 0x400000u, 0x400000u);
        if (row.result == -1) {
            continue;
        }
        const double t = reach_time(row.v);
        const int step = static_cast<int>(t);
        EXPECT_EQ(g().target_z(), 2 * step);
        EXPECT_EQ(g().target_x(), step);
        EXPECT_EQ(g().behaviour(), 30u);
        EXPECT_NEAR(g().speed_limit(), 0.98 * std::hypot(2.0 * step, step) / t, 1e-3);
        EXPECT_EQ(b.flags_b() & 0x80000u, 0x80000u);
        EXPECT_EQ(u16(stage), 1u); // far from the point: the first stage stays
    }
}

TEST_F(Requests, StartedAerialRunCommitsItsCode) {
    support::RoutineStub commit{fn::commit_ball_action_request};
    put_u16(0x802DBDAA, 0x1234);
    match.the_ball().vel_y() = 5.0f;
    match.the_ball().gravity() = 0.2f;
    put_u16(step_limits, 60);
    EXPECT_EQ(run(fn::start_aerial_run, g().addr()), 0x1234u);
    ASSERT_EQ(commit.call_count(), 1u);
    EXPECT_EQ(commit.calls()[0].arg(1), 0x10u);
    EXPECT_EQ(g().touch_countdown(), 1u);
    // 0x8010 is negative as a halfword: nothing is committed.
    put_u16(stage, 0);
    put_u16(step_limits, 10);
    EXPECT_EQ(run(fn::start_aerial_run, g().addr()), 0u);
    EXPECT_EQ(commit.call_count(), 1u);
}

TEST_F(Requests, ReceiverRunSpeedFollowsTheAimAngle) {
    put_f64(0x801DC878, 1.0);
    uint32_t mate = MatchState::figure(0, 8);
    float aim = 0.0f;
    support::RoutineStub towards{fn::find_teammate_towards_direction, [&mate](uint8_t*, recomp_context* ctx) {
                                     ctx->r2 = static_cast<int32_t>(mate);
                                 }};
    support::RoutineStub aim_point{fn::compute_kick_aim_point, [&aim](uint8_t*, recomp_context* ctx) { ctx->f0.fl = aim; }};
    g().facing() = 0.5f;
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
    g().flags_c4() = 0x12340000u;
    EXPECT_EQ(run<float>(fn::choose_receiver_run_speed, g().addr()), 7.5f);
    EXPECT_EQ(g().flags_c4(), 0x12340008u);
}

TEST_F(Requests, ReceiverLineAndRequestCleanUp) {
    support::RoutineStub control_state{fn::check_player_control_state};
    const uint32_t pass = MatchState::control(5);
    const us::control_record directing(rdram, pass, "test");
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
    for (const Row& row : {Row{99.0f, false, true}, Row{101.0f, false, false}, Row{-99.0f, true, true}, Row{-101.0f, true, false}}) {
        match.side(0).match_word() = row.plus_z ? 1u : 0u;
        put_u32(MatchState::team(0) + 0xF30, 0);
        own.charge_state() = 0;
        receiver.pos_z() = row.receiver_z;
        run(fn::check_receiver_line, g().addr());
        EXPECT_EQ(u32(MatchState::team(0) + 0xF30), row.beyond ? 1u : 0u) << row.receiver_z;
        EXPECT_EQ(own.charge_state(), row.beyond ? 0u : 2u) << row.receiver_z;
    }
    // A controlled figure is not checked.
    control_state.returns(1);
    own.charge_state() = 0;
    receiver.pos_z() = 500.0f;
    run(fn::check_receiver_line, g().addr());
    EXPECT_EQ(own.charge_state(), 0u);

    g().request_timer() = 9;
    g().flags_c0() = 0x100001u;
    g().request_flags() = 0xF;
    put_u16(0x802DBD78, 0x0401);
    run(fn::clear_figure_request_state, g().addr());
    EXPECT_EQ(g().request_timer(), 0);
    EXPECT_EQ(g().flags_c0(), 0x1u);
    EXPECT_EQ(g().request_flags(), 0x1u);
    EXPECT_EQ(u16(0x802DBD78), 0x1u);
}

class PendingRequest : public Requests {
protected:
    PendingRequest() {
        match.human(0, 6, 2);
        g().record_step() = 0;
        match.the_ball().possession_team() = 0;
        match.the_ball().possessor() = 0u;
        g().pass_record() = MatchState::control(5);
        g().ball_distance() = 30.0f;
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
    uint32_t step() { return run(fn::step_pending_ball_action, g().addr()) & 0xFFFF; }
    support::CallLog calls;
    support::RoutineStub control_state{fn::check_player_control_state};
};

TEST_F(PendingRequest, TimerExpiryEndsTheRequestAndClearsItsFlags) {
    g().request_timer() = 2;
    g().flags_c4() = 0xC000000u;
    EXPECT_EQ(step(), 0u); // choose answers 0 with time left: no behaviour step under 0x4000000
    EXPECT_EQ(g().request_timer(), 1);
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"hold counter", "choose"}));
    EXPECT_EQ(step(), 0u); // the last frame: the fallback lapses for a ball 20 or more away
    EXPECT_EQ(g().request_timer(), 0);
    EXPECT_EQ(g().flags_c4() & 0x4000001u, 0u);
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
    g().flags_c0() = 0x100000u;
    rec().pressed() = 0x2000;
    step();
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
    support::RoutineStub choose{fn::choose_ball_action_code};
    choose.returns(9);
    g().button_events() = 0x5;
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
    ASSERT_EQ(commits.size(), 2u);
    EXPECT_EQ(commits[0].arg(1), 9u);
    EXPECT_EQ(commits[1].arg(1), 14u);
}

TEST_F(Requests, HoldBeyondAndTheMeetingRun) {
    struct Row {
        uint16_t flags, hold;
        int32_t limit;
        uint32_t want;
    };
    for (const Row& row : {Row{0, 2, 6, 1}, Row{0, 1, 6, 0}, Row{0x4000, 0, 6, 1}, Row{0, 8, 12, 1}, Row{0, 7, 12, 0}}) {
        g().control_flags() = row.flags;
        g().kick_power() = row.hold;
        EXPECT_EQ(run(fn::is_hold_beyond, g().addr(), row.limit), row.want) << row.hold << " " << row.limit;
    }
    support::CallLog calls;
    calls.add(fn::set_ball_meeting_step, "meeting step");
    calls.add(fn::target_ball_at_height_1_4, "height 1.4");
    calls.add(fn::func_801BFDB4_ovl_25D3D0, "handler");
    calls.add(fn::set_speed_from_turn_angle, "speed");
    g().target_z() = 30;
    g().control_flags() = 0;
    run(fn::run_to_ball_meeting_point, g().addr());
    EXPECT_EQ(g().behaviour(), 25u);
    EXPECT_EQ(calls.log(), (std::vector<std::string>{"meeting step", "handler", "speed"}));
    match.the_ball().flags_a() = 0x1u;
    g().target_z() = 2;
    run(fn::run_to_ball_meeting_point, g().addr());
    EXPECT_EQ(g().behaviour(), 24u);
    EXPECT_EQ(g().control_flags() & 0x8, 0x8);
    EXPECT_EQ(g().flags_c4() & 0x401u, 0x400u);
}

} // namespace
