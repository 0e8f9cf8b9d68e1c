// The restart and stoppage cues in the real task list: the three restart watchers acting on their
// third run, the corner memory, the foul decision and the free-kick cues, the stoppage-spot cue
// and the restart taker made to restart after 900 counted frames.
#include <gtest/gtest.h>

#include <utility>

#include "play_watchers_test.hpp"
#include "us_common/match.hpp"

namespace {

using namespace commentary_test;

constexpr uint32_t free_kick_toggle = 0x8026E372, frame_stamp = us::ram::match_frame_counter.addr;

class RestartCues : public PlayWatchers {
protected:
    RestartCues() {
        put_u32(restart_team_word, MatchState::team(1));
        put_u8(MatchState::team(0), 3);
        put_u8(MatchState::team(1), 4);
        put_u8(free_kick_toggle, 0);
    }
    // Adds the restart watcher and runs it to its third run.
    Lines restart(const us::routine_id& watcher) {
        run(fn::append_to_cue_list, watcher.addr.vram);
        EXPECT_EQ(frames_log(2), Lines{});
        return frames_log(1);
    }
    support::RoutineStub sound{fn::get_sound_busy_flags};
    uint16_t queued = 0;
    support::RoutineStub total{fn::get_queued_cue_total, [this](uint8_t*, recomp_context* c) { c->r2 = queued; }};
};

TEST_F(RestartCues, ThrowInAndGoalKickCues) {
    EXPECT_EQ(restart(fn::watch_throw_in_cues), (Lines{"allowed(8026C1A0)", "cue(1818)", "team(0)"}));
    // The flag-8 watcher took the node the throw-in cues left, behind the walk: the bit stands
    // until its first run in the next walk. The quiet-queue wait ends on its third run.
    EXPECT_EQ(u16(cue_flags), 0x8u);
    EXPECT_EQ(u32(node(0)), fn::clear_cue_flag_8_watch.addr.vram);
    EXPECT_EQ(u32(node(1)), fn::wait_for_quiet_queue.addr.vram);
    frames(1);
    EXPECT_EQ(u16(cue_flags), 0u);
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_NE(u32(node(1)), 0u);
    frames(1);
    EXPECT_EQ(u32(node(1)), 0u);

    // A throw-in within the window the set-piece kick opened is told by the window's set.
    clear_all();
    run(fn::set_cue_flag_4_watch);
    EXPECT_EQ(u16(cue_flags), 0x4u);
    EXPECT_EQ(restart(fn::watch_throw_in_cues), Lines{"allowed(8026C0A0)"});
    EXPECT_EQ(u16(cue_flags) & 0x4, 0u);
    // The window also closes when the holder takes a restart (action 15).
    clear_all();
    run(fn::set_cue_flag_4_watch);
    frames(10);
    action_of(0, 9, 15);
    match.give_ball(0, 9);
    frames(1);
    EXPECT_EQ(u16(cue_flags), 0u);

    // Bit 0x800 skips one goal-kick cue.
    clear_all();
    put_u16(cue_flags, 0x800);
    EXPECT_EQ(restart(fn::watch_goal_kick_cues), Lines{"allowed(8026BD98)"});
    EXPECT_EQ(u16(cue_flags), 0u);
    EXPECT_EQ(restart(fn::watch_goal_kick_cues), (Lines{"allowed(8026BD90)", "allowed(8026BD98)"}));
}

TEST_F(RestartCues, CornersToldAsFirstRepeatOrReply) {
    // A side's first corner, then its later ones; team ids 3 and 6 are named apart.
    put_u8(MatchState::team(1), 6);
    EXPECT_EQ(restart(fn::watch_corner_kick_cues), (Lines{"allowed(8026C01C)", "allowed(8026C07C)"}));
    EXPECT_EQ(u16(remark_flags) & 0x1, 0x1);
    EXPECT_EQ(restart(fn::watch_corner_kick_cues), (Lines{"allowed(8026C010)", "allowed(8026C07C)"}));

    // The last corner was taken by team T (the conceding team): a pause, the reply, and with
    // close team ids the conceding team's lines.
    put_u8(MatchState::team(1), 4);
    clear_all();
    match.give_ball(1, 5);
    run(fn::remember_corner_taker);
    ASSERT_NE(u32(corner_memory), 0u);
    EXPECT_EQ(restart(fn::watch_corner_kick_cues),
              (Lines{"pause(15)", "allowed(8026C010)", "allowed(8026C084)", "allowed(8026C08C)"}));
    EXPECT_EQ(u16(stored_team), 1u);
    EXPECT_EQ(u32(corner_memory), 0u);
    // The corner's ball-flag watch waits for bit 0x20 without an age limit.
    EXPECT_EQ(frames_log(700), Lines{});
    put_u32(ball_flags, 0x20);
    EXPECT_EQ(frames_log(1), Lines{"set(8026C074)"});

    // A corner for the same team again: the first-remark mark is given, and its own line only
    // once the mark was given before.
    put_u32(ball_flags, 0);
    clear_all();
    match.give_ball(0, 9);
    run(fn::remember_corner_taker);
    EXPECT_EQ(restart(fn::watch_corner_kick_cues), Lines{});
    EXPECT_EQ(u16(cue_flags), 0x8000u);
    EXPECT_EQ(u16(remark_flags) & 0x40, 0x40);
    EXPECT_EQ(u16(stored_team), 1u);
    run(fn::remember_corner_taker);
    EXPECT_EQ(restart(fn::watch_corner_kick_cues), Lines{"allowed(8026BDA0)"});

    // The memory lasts 600 frames.
    clear_all();
    run(fn::remember_corner_taker);
    frames(600);
    EXPECT_NE(u32(corner_memory), 0u);
    frames(1);
    EXPECT_EQ(u32(corner_memory), 0u);
}

TEST_F(RestartCues, FoulDecisionPauseAndItsFreeKickOrPenalty) {
    uint32_t outside = 1;
    support::RoutineStub rect{fn::classify_point_against_chosen_rect, [&outside](uint8_t*, recomp_context* c) { c->r2 = outside; }};
    const uint32_t f = MatchState::figure(1, 5);
    struct Case {
        uint16_t queued;
        uint16_t pause;
    } const cases[] = {{0, 15}, {12, 3}, {13, 2}, {20, 2}};
    for (const Case& c : cases) {
        clear_all();
        queued = c.queued;
        put_u32(state_flags_b, 0x80000 | 0x1);
        run(fn::start_foul_decision_watch, f);
        EXPECT_EQ(frames_log(1), Lines{"pause(" + std::to_string(c.pause) + ")"}) << c.queued;
        EXPECT_EQ(u32(state_flags_b), 0x1u);
        EXPECT_EQ(u32(node(0)), 0u);
        EXPECT_EQ(u32(node(1)), fn::watch_free_kick_cues.addr.vram);
    }
    // The fouled figure's action kind chooses the line.
    queued = 0;
    for (uint16_t kind : {9, 5}) {
        clear_all();
        put_u32(fouled, MatchState::figure(0, 9));
        put_u16(MatchState::figure(0, 9) + 0xCC, kind);
        run(fn::start_foul_decision_watch, f);
        EXPECT_EQ(frames_log(1), (Lines{"pause(15)", kind == 9 ? "allowed(8026BF8C)" : "allowed(8026BF98)"}));
    }
    // Inside the area: the penalty cues for the side that takes it.
    clear_all();
    outside = 0;
    run(fn::start_foul_decision_watch, f);
    EXPECT_EQ(frames_log(1), (Lines{"pause(15)", "allowed(8026C118)"}));
    EXPECT_EQ(u16(stored_team), 0u);
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_EQ(u32(node(1)), 0u);
}

TEST_F(RestartCues, PhaseSixFreeKicksAlternateStartingWithTheCentralTest) {
    put_u32(fouled, MatchState::figure(0, 9));
    put_u32(state_flags, 0);
    put_u32(MatchState::team(0) + 0xEA4, 0);
    put_u32(MatchState::team(1) + 0xEA4, 0);
    put_u16(MatchState::ball + 0xD8, static_cast<uint16_t>(-100));
    match.phase(6);
    const auto free_kick = [this]() {
        run(fn::add_possession_watcher, fn::watch_free_kick_cues.addr.vram);
        EXPECT_EQ(frames_log(3), Lines{});
        return frames_log(1);
    };
    EXPECT_EQ(free_kick(), Lines{"allowed(8026C038)"});
    EXPECT_EQ(free_kick(), (Lines{"allowed(8026C094)", "allowed(8026C030)"}));
    EXPECT_EQ(free_kick(), Lines{"allowed(8026C038)"});
    // Off centre both turns take path B.
    put_u16(MatchState::ball + 0xD8, 200);
    EXPECT_EQ(free_kick(), (Lines{"allowed(8026C094)", "allowed(8026C030)"}));
    EXPECT_EQ(free_kick(), (Lines{"allowed(8026C094)", "allowed(8026C030)"}));
    // It waits for a quiet queue and ends silent when a team's state forbids the cues.
    run(fn::add_possession_watcher, fn::watch_free_kick_cues.addr.vram);
    queued = 4;
    EXPECT_EQ(frames_log(10), Lines{});
    queued = 0;
    put_u32(MatchState::team(1) + 0xEA4, 0x40);
    EXPECT_EQ(frames_log(1), Lines{});
    EXPECT_EQ(u32(node(0)), 0u);
    // Phase 5: the team cue with the coin only.
    put_u32(MatchState::team(1) + 0xEA4, 0);
    match.phase(5);
    EXPECT_EQ(free_kick(), Lines{});
    put_u16(step_random, 1);
    EXPECT_EQ(free_kick(), Lines{"allowed(8026C094)"});
}

TEST_F(RestartCues, StoppageSpotCueAndTheDeepSpot) {
    const uint32_t f = MatchState::figure(0, 9);
    put_u32(concerned, MatchState::figure(1, 5));
    match.place(1, 5, 0.0f, 100.0f);
    put_u16(MatchState::ball + 0xCA, 111);
    run(fn::request_stoppage_spot_cue, f);
    EXPECT_EQ(take(), Lines{"allowed(8026BFA0)"});
    put_u16(MatchState::ball + 0xCA, 110);
    run(fn::request_stoppage_spot_cue, f);
    EXPECT_EQ(take(), Lines{"allowed(8026BFAC)"});
    put_u32(MatchState::team(0) + receiver, f);
    run(fn::request_stoppage_spot_cue, f);
    EXPECT_EQ(take(), Lines{"allowed(8026BFB8)"});

    // The answer in v1, by the end the restarting team attacks.
    struct Case {
        uint32_t team;
        int16_t z;
        uint32_t deep;
    } const cases[] = {{0, -351, 1}, {0, -350, 0}, {0, 400, 0}, {1, 351, 1}, {1, 350, 0}, {1, -400, 0}};
    for (const Case& c : cases) {
        put_u32(restart_team_word, MatchState::team(c.team));
        put_u16(MatchState::ball + 0xCA, static_cast<uint16_t>(c.z));
        ctx.r3 = 7;
        run(fn::is_stoppage_spot_deep);
        EXPECT_EQ(ctx.r3, c.deep) << c.team << " " << c.z;
    }
}

TEST_F(RestartCues, RestartTakerForcedAfter900CountedFrames) {
    support::CallLog moves;
    moves.add_with_args(fn::set_player_action_record, "record", 2);
    moves.add_with_args(fn::dispatch_action_setup, "action", 2);
    const uint32_t f = MatchState::figure(0, 9);
    put_u8(scene_number, 4);
    put_u32(restart_taker, f);
    put_u16(frame_stamp, 77);
    match.give_ball(0, 9);
    match.phase(4);
    run(fn::add_restart_taker_watcher_16, f);
    EXPECT_EQ(u16(0x8026E3E8), 77u);
    frames(900);
    EXPECT_EQ(moves.take(), Lines{});
    frames(1);
    EXPECT_EQ(moves.take(), (Lines{"record(" + std::to_string(static_cast<int32_t>(f)) + "," +
                                       std::to_string(static_cast<int32_t>(0x80276DC0)) + ")",
                                   "action(" + std::to_string(static_cast<int32_t>(f)) + ",3)"}));
    EXPECT_EQ(u32(f + 0xF8), 0x80276DC0u);
    EXPECT_EQ(match.the_ball().holder().get(), 0u);
    EXPECT_EQ(match.the_ball().possessor().get(), 0u);
    EXPECT_EQ(u32(node(0)), 0u);

    // The record by phase: a goal kick's, and any other phase's (the free kick's).
    for (const auto& [phase, record] : {std::pair<uint8_t, uint32_t>{3, 0x80276DC8}, {6, 0x80276DE8}}) {
        clear_all();
        match.phase(phase);
        run(fn::add_restart_taker_watcher_16, f);
        frames(901);
        EXPECT_EQ(u32(f + 0xF8), record) << int{phase};
    }
    moves.take();

    // A taker who starts action 16 first is never forced; a newer watcher makes the old one end.
    clear_all();
    run(fn::add_restart_taker_watcher_16, f);
    frames(500);
    action_of(0, 9, 16);
    frames(1);
    EXPECT_EQ(u32(node(0)), 0u);
    action_of(0, 9, 3);
    run(fn::add_restart_taker_watcher_16, f);
    put_u16(frame_stamp, 78);
    run(fn::add_restart_taker_watcher_16, f);
    frames(1);
    EXPECT_EQ(u32(node(0)), 0u);
    EXPECT_EQ(u32(node(1)), fn::watch_restart_taker_16.addr.vram);
    // Outside the match scene no watcher is added.
    clear_all();
    put_u8(scene_number, 3);
    run(fn::add_restart_taker_watcher_16, f);
    EXPECT_EQ(u32(node(0)), 0u);

    // The throw-in's watcher: action 15 and the throw-in record in every phase.
    put_u8(scene_number, 4);
    match.phase(2);
    run(fn::add_restart_taker_watcher, f);
    frames(901);
    EXPECT_EQ(u32(f + 0xF8), 0x80276DA0u);
    EXPECT_EQ(moves.take().size(), 2u);
}

} // namespace
