// The turnover, loose-ball and team-play watchers in the real task list: the counter-attack, the
// ball-out chain handing its slot on, a teammate keeping the ball and the regain pause, the
// passing move, the runner and the key player, the flight events and the foot flags.
#include <gtest/gtest.h>

#include "play_watchers_test.hpp"
#include "us_common/addresses/match.hpp"

namespace {

using namespace commentary_test;

constexpr uint32_t previous_touch = us::match::s49::ram::previous_last_touch.addr;

class TurnoverWatchers : public PlayWatchers {
protected:
    TurnoverWatchers() { match.give_ball(0, 9); }
};

TEST_F(TurnoverWatchers, CounterAttackFromDeepWhileATeammateHoldsTheBall) {
    put_u16(MatchState::team(1) + last_line, static_cast<uint16_t>(-249));
    for (int16_t z : {-100, -101}) {
        clear_all();
        put_u32(previous_touch, MatchState::figure(1, 5));
        forward(0, z);
        run(fn::check_last_touch_turnover);
        EXPECT_EQ(u32(counter_slot) != 0, z == -101) << z;
        EXPECT_EQ(u32(previous_touch), MatchState::figure(0, 9));
    }
    // The holder, not merely the possessor, must be of the team once it is beyond 250.
    forward(0, 260);
    match.the_ball().holder() = 0;
    EXPECT_EQ(frames_log(5), Lines{});
    match.the_ball().holder() = MatchState::figure(0, 9);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BDC8)"});
    EXPECT_EQ(u32(counter_slot), 0u);

    // A kick of type 16 forgets the last toucher: the next change has no previous one.
    forward(0, -300);
    put_u16(kick_type, 16);
    run(fn::check_last_touch_turnover);
    EXPECT_EQ(u32(previous_touch), 0u);
    put_u16(kick_type, 0);
    forward(1, -300);
    match.the_ball().last_touch() = MatchState::figure(1, 5);
    run(fn::check_last_touch_turnover);
    EXPECT_EQ(u32(counter_slot), 0u);
    match.the_ball().last_touch() = MatchState::figure(0, 9);
    run(fn::check_last_touch_turnover);
    EXPECT_NE(u32(counter_slot), 0u);
    // The opponents' line too far up keeps it back; a new turnover ends the running watch.
    put_u16(MatchState::team(0) + last_line, static_cast<uint16_t>(-250));
    match.the_ball().last_touch() = MatchState::figure(1, 5);
    run(fn::check_last_touch_turnover);
    EXPECT_EQ(u32(counter_slot), 0u);
    EXPECT_EQ(u32(node(0)), 0u);
}

TEST_F(TurnoverWatchers, BallOutChainHandsItsSlotOnAndTheGoalKickEndsIt) {
    float end_line = 100.0f;
    support::RoutineStub d{fn::get_distance_to_end_line_segment, [&end_line](uint8_t*, recomp_context* c) { c->f0.fl = end_line; }};
    run(fn::start_loose_ball_watch);
    ASSERT_EQ(u32(loose_ball_slot), node(0));
    EXPECT_EQ(routine_of(loose_ball_slot), fn::watch_loose_ball_near_end_line.addr.vram);
    run(fn::start_ball_out_watch);
    EXPECT_EQ(u32(loose_ball_slot), node(0));
    // While the ball is possessed the watch waits; loose near the end line it hands on.
    EXPECT_EQ(frames_log(3), Lines{});
    match.the_ball().possessor() = 0;
    match.the_ball().holder() = 0;
    put_u16(kick_type, 3);
    frames(1);
    EXPECT_EQ(u32(loose_ball_slot), node(1));
    EXPECT_EQ(routine_of(loose_ball_slot), fn::watch_ball_out.addr.vram);
    EXPECT_EQ(u32(node(0)), 0u);
    match.phase(3);
    frames(1);
    EXPECT_EQ(u32(loose_ball_slot), node(0));
    EXPECT_EQ(routine_of(loose_ball_slot), fn::watch_restart_after_ball_out.addr.vram);

    // The goal kick given: on its third run the waiting remark comes first, once.
    put_u32(restart_team_word, MatchState::team(1));
    run(fn::append_to_cue_list, fn::watch_goal_kick_cues.addr.vram);
    support::RoutineStub sound{us_test::fn::get_sound_busy_flags};
    EXPECT_EQ(frames_log(2), Lines{});
    EXPECT_EQ(frames_log(1), (Lines{"set(8026BF84)", "allowed(8026BD90)", "allowed(8026BD98)"}));
    EXPECT_EQ(u16(stored_team), 0u);
    EXPECT_EQ(u32(loose_ball_slot), 0u);
    match.phase(0);
    EXPECT_EQ(frames_log(80), Lines{});

    // Left alone the restart watch speaks after 61 runs when play has resumed.
    clear_all();
    run(fn::start_ball_out_watch);
    put_u32(ball_flags, 0x40);
    frames(1);
    put_u32(ball_flags, 0);
    // Linked at the tail, the restart watch had its first run in the walk that added it.
    EXPECT_EQ(u16(u32(loose_ball_slot) + 0x1C), 1u);
    EXPECT_EQ(frames_log(60), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"set(8026BF84)"});
    EXPECT_EQ(u32(loose_ball_slot), 0u);
}

TEST_F(TurnoverWatchers, TeamKeepsTheBallAndTheRegainPause) {
    neighbour(fn::classify_point_against_other_side_rect, "rect", 1);
    run(fn::start_team_keeps_ball_watch, MatchState::figure(0, 9));
    EXPECT_EQ(u16(cue_flags) & 0x400, 0x400);
    EXPECT_EQ(take(), (Lines{"rect", "set(8026BE9C)"}));
    EXPECT_EQ(frames_log(1), Lines{"set(8026C100)"});
    EXPECT_NE(u32(regain_slot), 0u);
    // The second call turns the bit off and asks nothing; the regain within the pause is told
    // as a regain again.
    run(fn::start_team_keeps_ball_watch, MatchState::figure(0, 9));
    EXPECT_EQ(take(), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"set(8026BED4)"});
    EXPECT_EQ(u32(regain_slot), 0u);

    // After a long spell of one possessor, deep in the own half, with the coin: 0x8026C160.
    for (uint32_t i = 1; i <= 150; i++) {
        ASSERT_EQ(run(fn::count_possession_frames), i);
    }
    put_u16(step_random, 1);
    forward(0, -201);
    run(fn::request_regain_cue, MatchState::figure(0, 9));
    EXPECT_EQ(take(), Lines{"set(8026C160)"});
    // The pause runs out at 90.
    frames(90);
    EXPECT_NE(u32(regain_slot), 0u);
    frames(1);
    EXPECT_EQ(u32(regain_slot), 0u);
    // A new possessor counts from 1.
    match.the_ball().possessor() = MatchState::figure(0, 8);
    EXPECT_EQ(run(fn::count_possession_frames), 1u);
}

TEST_F(TurnoverWatchers, PassingMoveMarksTheSideFirstAndSpeaksTheSecondTime) {
    put_u16(play_frames, 1800);
    const auto move = [this]() {
        match.the_ball().pos_z() = 0.0f;
        match.the_ball().possessor() = MatchState::figure(0, 9);
        match.the_ball().last_touch() = MatchState::figure(0, 9);
        run(fn::start_passing_move_watch);
        // The teammate now has the ball 210 further up: the first run counts, the second qualifies.
        match.the_ball().pos_z() = 210.0f;
        match.the_ball().last_touch() = MatchState::figure(0, 8);
        match.the_ball().possessor() = MatchState::figure(0, 8);
        return frames_log(1);
    };
    EXPECT_EQ(move(), Lines{});
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u16(remark_flags), 0x400u);
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_EQ(move(), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"cue(860)"});
    EXPECT_EQ(u16(remark_flags), 0x500u);
    EXPECT_EQ(u16(remark_pause), 1199u);
    // Once per match.
    run(fn::start_passing_move_watch);
    EXPECT_EQ(u32(node(0)), 0u);

    // 200 is not enough, and the watch gives up after 151 runs.
    put_u16(remark_flags, 0);
    put_u16(remark_pause, 0);
    match.the_ball().pos_z() = 0.0f;
    match.the_ball().last_touch() = MatchState::figure(0, 9);
    run(fn::start_passing_move_watch);
    match.the_ball().pos_z() = 200.0f;
    match.the_ball().last_touch() = MatchState::figure(0, 8);
    frames(150);
    EXPECT_NE(u32(node(0)), 0u);
    frames(1);
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_EQ(u16(remark_flags), 0u);
}

TEST_F(TurnoverWatchers, RunnerAheadAndTheKeyPlayer) {
    const uint32_t runner_fig = MatchState::figure(0, 7), rival = MatchState::figure(1, 7);
    put_u32(MatchState::team(0) + runner, runner_fig);
    put_u32(MatchState::team(1) + runner, rival);
    put_u8(u32(runner_fig + 0xAC) + 4, 0x81);
    run(fn::start_runner_watch);
    ASSERT_EQ(u32(node(0)), fn::watch_runner_ahead.addr.vram);
    put_u16(runner_fig + 0xFE, 250);
    put_f32(runner_fig + 0x74, 100.0f);
    put_f32(rival + 0x74, 70.0f);
    distance_of(0, 7, 50.0f);
    EXPECT_EQ(frames_log(1), Lines{});
    put_f32(rival + 0x74, 69.5f);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BE8C)"});
    EXPECT_EQ(u32(node(0)), 0u);

    // The pass reaches the runner, free beyond the opposing line: the key-player remark and the
    // pause that keeps the forward-ball remarks back.
    match.the_ball().speed() = 3.0f;
    run(fn::start_key_player_watch);
    EXPECT_EQ(u32(node(0) + 0x14), runner_fig);
    EXPECT_EQ(frames_log(5), Lines{});
    forward(0, 300);
    match.place(0, 7, 0.0f, 400.0f);
    put_u16(MatchState::team(1) + second_rear, static_cast<uint16_t>(-300));
    match.the_ball().last_touch() = runner_fig;
    EXPECT_EQ(frames_log(1), Lines{"set(8026BEB0)"});
    EXPECT_NE(u32(key_pause_slot), 0u);
    // Not free (in front of the line, marked within 80): his name instead.
    run(fn::clear_cue_tasks);
    put_u32(key_pause_slot, 0);
    match.the_ball().last_touch() = MatchState::figure(0, 9);
    run(fn::start_key_player_watch);
    put_u16(MatchState::team(1) + second_rear, static_cast<uint16_t>(-450));
    list_entry(1, ball_order, 0, 3, 80.0f);
    match.the_ball().last_touch() = runner_fig;
    EXPECT_EQ(frames_log(1), Lines{"name(" + hex(runner_fig) + ")"});
}

TEST_F(TurnoverWatchers, FlightEventsAndTheirWindow) {
    match.the_ball().pos_z() = 100.0f;
    match.the_ball().vel_z() = -1.0f;
    run(fn::start_flight_event_a);
    EXPECT_EQ(frames_log(2), Lines{});
    EXPECT_EQ(frames_log(1), Lines{"set(8026BF34)"});
    const uint32_t w = u32(flight_slot);
    ASSERT_NE(w, 0u);
    EXPECT_EQ(u32(w), fn::hold_flight_event_window.addr.vram);
    // Within the window event b, at its first run, speaks only of a ball flying away, and
    // restarts the window.
    frames(20);
    run(fn::start_flight_event_b);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u16(w + 0x1C), 0u);
    match.the_ball().vel_z() = 1.0f;
    run(fn::start_flight_event_b);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BF4C)"});
    // Event a needs the ball to have changed sides within the window as well.
    run(fn::start_flight_event_a);
    EXPECT_EQ(frames_log(3), Lines{});
    match.the_ball().possession_team() = 1;
    run(fn::start_flight_event_a);
    EXPECT_EQ(frames_log(3), Lines{"set(8026BF3C)"});
    // The window closes at age 151; in the goal phase event a says nothing.
    frames(151);
    EXPECT_EQ(u32(flight_slot), w);
    frames(1);
    EXPECT_EQ(u32(flight_slot), 0u);
    match.phase(10);
    run(fn::start_flight_event_a);
    EXPECT_EQ(frames_log(3), Lines{});
    EXPECT_EQ(u32(flight_slot), 0u);
    run(fn::start_flight_event_b);
    EXPECT_EQ(frames_log(1), Lines{"set(8026BF4C)"});
}

TEST_F(TurnoverWatchers, FootFlagsNeedARatingOf80) {
    const uint32_t f = MatchState::figure(0, 9);
    const uint32_t p = u32(f + 0xB0);
    struct Case {
        uint8_t a, b, c, foot;
        bool c4;
        uint16_t want;
    } const cases[] = {
        {79, 79, 79, 10, false, 0}, {79, 79, 79, 90, true, 0},  {80, 0, 0, 33, false, 0x20}, {0, 80, 0, 34, false, 0},
        {0, 0, 80, 67, true, 0x10}, {0, 0, 80, 66, true, 0},    {90, 90, 90, 10, true, 0},   {90, 0, 0, 90, false, 0},
    };
    for (const Case& c : cases) {
        put_u16(cue_flags, 0);
        put_u8(p + 0x20, c.a);
        put_u8(p + 0x21, c.b);
        put_u8(p + 0x29, c.c);
        put_u8(p + 0x2A, c.foot);
        put_u32(f + 0xC4, c.c4 ? 0x40000000u : 0u);
        run(fn::set_foot_flags_for_player, f);
        EXPECT_EQ(u16(cue_flags), c.want) << int{c.a} << " " << int{c.foot} << " " << c.c4;
    }
    // The code the flags give, and the turnover that clears them.
    put_u16(cue_flags, 0x10);
    put_f32(us::match::ram::goal_distance.addr, 100.0f);
    EXPECT_EQ(run(fn::get_foot_flag_code), 1u);
    put_f32(us::match::ram::goal_distance.addr, 99.0f);
    EXPECT_EQ(run(fn::get_foot_flag_code), 0u);
    match.the_ball().possession_team() = 1;
    run(fn::clear_foot_flags_on_turnover);
    EXPECT_EQ(u16(cue_flags), 0u);
}

} // namespace
