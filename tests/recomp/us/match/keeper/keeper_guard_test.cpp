// The goalkeeper's guard action: the first frame's phase, take-off and reaction delay against the
// rules' own arithmetic, the re-plan of a ball played anew, the end of the flight and the finish.
#include <gtest/gtest.h>

#include <cmath>

#include "keeper_frames.hpp"
#include "support/fatal.hpp"
#include "synthetic_image/contest.hpp"
#include "us_common/addresses/match.hpp"

namespace {

namespace fn = us_test::fn;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t guard_records = ::us::match::ram::keeper_guard_phase_table;
constexpr uint8_t move_frame = 2, take_off_frame = 10, slide_frame = 14, held_frame = 16, end_frame = 20;

class KeeperGuard : public us_test::KeeperFrames {
protected:
    KeeperGuard() {
        f.jump_base() = 10.0f;
        f.facing() = 0.0f;
        f.ball_bearing() = 3.0f; // more than a quarter turn off the team's angle to the ball
        team().reference_ball_angle() = 0.0f;
        ball().possession_team() = 7;
        for (uint32_t p = 0; p < 14; p++) {
            const uint32_t a = guard_records + 32 * p;
            put_u16(a + 0x18, static_cast<uint16_t>(500 + p));
            put_u8(a + 0x1A, move_frame);
            put_u8(a + 0x1B, take_off_frame);
            put_u8(a + 0x1C, slide_frame);
            put_u8(a + 0x1D, held_frame);
            put_u8(a + 0x1E, end_frame);
        }
        path(0.0f, 1.4f, -450.0f);
    }
    void path(float x, float y, float z) {
        for (uint32_t i = 0; i < 60; i++)
            step(i, x, y, z);
    }
    int16_t phase() { return static_cast<int16_t>(u16(f.addr() + 0xCC)); }
    void set_phase(int16_t p) { put_u16(f.addr() + 0xCC, static_cast<uint16_t>(p)); }
    // The first frame from a fresh action.
    void start(int16_t p) {
        f.action_step() = 0;
        set_phase(p);
        model().current_frame() = 0.0f;
        frame(fn::step_keeper_guard_action);
    }
    float frame_step() { return f32(::us::match::ram::keeper_guard_frame_step.addr); }
    int32_t crossing = 25;
    uint32_t handles_speed = 0, wins_contest = 1;
    RoutineStub across{fn::find_ball_step_across_keeper_line,
                       [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, crossing); }};
    RoutineStub stamina{fn::drain_player_stamina};
    RoutineStub jump_velocity{fn::compute_jump_velocity,
                              [](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 2.0f); }};
    RoutineStub speed_test{fn::keeper_handles_ball_speed,
                           [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, handles_speed); }};
    RoutineStub contest{fn::keeper_wins_shot_contest,
                        [this](uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, wins_contest); }};
    RoutineStub turnaround = recorder(fn::step_keeper_turnaround_action, "turnaround %u", 0);
    RoutineStub recover = recorder(fn::step_keeper_recover_action, "recover %u", 0);
    uint32_t stance_changes = 0;
    RoutineStub stance_step{fn::choose_keeper_stance_step, [this](uint8_t*, recomp_context* ctx) {
                                note("stance step at level %u", team().keeper_level_b());
                                recomp::write_result(ctx, stance_changes);
                            }};
};

TEST_F(KeeperGuard, PhaseByTheBallsSpeedHeightAndSide) {
    // The keeper's reach R = 10: below 8.57 adds 4, below 10.86 adds 2; above 12 on the far side
    // of the release point the phase is 10; phase 5 close to the crossing point loses the contest.
    struct Case {
        const char* name;
        int16_t from;
        uint32_t fast;
        float x, y, z;
        float release_x;
        uint32_t wins;
        int16_t phase;
    } cases[] = {
        {"low", 0, 0, 0.0f, 5.0f, -450.0f, 0.0f, 1, 4},
        {"knee high", 0, 0, 0.0f, 10.0f, -450.0f, 0.0f, 1, 2},
        {"at the reach", 0, 0, 0.0f, 11.0f, -450.0f, 0.0f, 1, 0},
        {"a ball the keeper handles", 0, 1, 0.0f, 11.0f, -450.0f, 0.0f, 1, 1},
        {"high on the release's side", 0, 0, 20.0f, 13.0f, -450.0f, 50.0f, 1, 0},
        {"high on the far side", 0, 0, 20.0f, 13.0f, -450.0f, -50.0f, 1, 10},
        {"phase 5 near, the contest won", 3, 0, 0.0f, 10.0f, -472.0f, 0.0f, 1, 5},
        {"phase 5 near, the contest lost", 2, 1, 0.0f, 10.0f, -472.0f, 0.0f, 0, 11},
        {"phase 5 far, the contest lost", 3, 0, 0.0f, 10.0f, -450.0f, 0.0f, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path(c.x, c.y, c.z);
        handles_speed = c.fast;
        wins_contest = c.wins;
        put_f32(us::match::ram::release_x.addr, c.release_x);
        start(c.from);
        EXPECT_EQ(phase(), c.phase);
        EXPECT_EQ(model().base_animation(), 500u + static_cast<uint32_t>(c.phase));
        EXPECT_EQ(u16(f.addr() + 0xCE), slide_frame);
        EXPECT_FLOAT_EQ(f32(f.addr() + 0xD8), c.y);
    }
    // Phase 12 (a guard again) keeps its phase unless the mirror flag changed: then 13, and the
    // model's flags come back as they were.
    path(0.0f, 5.0f, -450.0f);
    handles_speed = 1;
    for (const uint32_t kept : {0u, 0x10u}) {
        model().flags() = kept;
        start(12);
        EXPECT_EQ(phase(), kept == 0 ? 12 : 13);
        EXPECT_EQ(model().flags() & 0x10, kept);
    }
    support::FatalThrowScope fatal;
    handles_speed = 0;
    path(0.0f, 5.0f, -450.0f);
    EXPECT_FATAL(start(10), 1, "step_keeper_guard_action"); // 10 + 4 lies past the table
}

TEST_F(KeeperGuard, TakeOffAndRunUp) {
    // Crossing at 25: the aim step is 20, 30 ahead. F = 30 / 2.8 limited to 8; D = 20 - 8 = 12;
    // W = 8; f = 20 - 2 * 12 / 10 = 17.6. The take-off (0.15625 W^2 + H) / W, capped at 1.2 x 2.0.
    for (const float h : {5.0f, 20.0f}) {
        SCOPED_TRACE(h);
        path(0.0f, h, -450.0f);
        start(0);
        EXPECT_EQ(u16(f.addr() + 0xD4), 19) << "20, counted down at the frame's end";
        EXPECT_FLOAT_EQ(f.vel_y(), std::min((0.15625f * 64.0f + h) / 8.0f, 2.4f));
        EXPECT_FLOAT_EQ(f32(::us::match::ram::keeper_guard_flight_frames.addr), 8.0f);
        EXPECT_FLOAT_EQ(frame_step(), 10.0f / 12.0f);
        EXPECT_NEAR(f.speed(), 30.0f / 17.6f, 1e-5);
        EXPECT_NEAR(f.heading(), 0.0f, 1e-5);
        EXPECT_EQ(u16(us::match::ram::keeper_guard_start_z.addr), static_cast<uint16_t>(-480));
        EXPECT_EQ(f.flags_c4() & 0x8001, 0x8001u);
    }
    // The run-up steps the frame by the side's step, moves from frame 2, takes off at frame 10.
    f.facing() = 0.0f;
    int frames = 0;
    while (f.action_step() == 1 && frames < 20) {
        frame(fn::step_keeper_guard_action, 3);
        frames++;
    }
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 13);
    EXPECT_GE(model().current_frame(), 10.0f);
    EXPECT_EQ(model().status(), 0u) << "cleared at take-off";
    EXPECT_FLOAT_EQ(frame_step(), (14.0f - model().current_frame()) / 8.0f);
}

TEST_F(KeeperGuard, ReactionDelay) {
    // Aim step 3, 30 ahead: k = 3 - 8 < 1, so the delay a alone sets D, read back from the side's
    // frame step 10 / D.
    crossing = 4;
    struct Case {
        const char* name;
        int16_t delay, least;
        uint32_t ball_flags_b, ball_flags_a;
        uint16_t shot_flags;
        int8_t base, spread;
        uint32_t skill;
        std::initializer_list<uint32_t> draws;
        int32_t d;
    } cases[] = {
        {"no delay", 0, 5, 0, 0, 0, 0, 0, 0, {}, 1},
        {"a drawn delay", 10, 2, 0, 0, 0, 0, 0, 0, {4}, 4},
        {"the minimum", 10, 2, 0, 0, 0, 0, 0, 0, {1}, 2},
        {"the spin table", 0, 2, 0x400, 0, 0, 0, 0, 0, {6}, 6},
        {"the paired bytes", 10, 2, 0, 0, 0x2, 3, 4, 0, {9, 2}, 5},
        {"the kicker's data: the step", 0, 0, 0, 0x8000000, 0, 0, 0, 0, {}, 3},
        {"the kicker's data, a skilled keeper", 0, 0, 0, 0x8000000, 0, 0, 0, 0x40000, {1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put_u16(0x802B775C, static_cast<uint16_t>(c.delay));
        put_u16(::us::match::ram::keeper_guard_delays_spinning.addr, 7);
        put_u16(::us::match::ram::keeper_guard_delay_minimums.addr, static_cast<uint16_t>(c.least));
        put_u8(::us::match::ram::keeper_guard_delay_pairs.addr, static_cast<uint8_t>(c.base));
        put_u8(0x802B7805, static_cast<uint8_t>(c.spread));
        put_u8(::us::match::ram::keeper_guard_step_spreads.addr, 3);
        ball().flags_b() = c.ball_flags_b;
        ball().flags_a() = c.ball_flags_a;
        put_u16(us::match::ram::shot_flags.addr, c.shot_flags);
        put_u32(f.player(), c.skill);
        match.script_draws(c.draws);
        start(0);
        EXPECT_EQ(match.draws_left(), 0u);
        EXPECT_FLOAT_EQ(frame_step(), 10.0f / static_cast<float>(c.d));
    }
    // Aimed along the input direction: no delay. From phase 12 on the frame offset counts.
    match.script_draws({4});
    put_u16(0x802B775C, 10);
    ball().flags_b() = 0;
    ball().flags_a() = 0;
    put_u16(us::match::ram::shot_flags.addr, 0);
    f.action_step() = 0;
    set_phase(0);
    put_u16(f.addr() + 0xD0, 1);
    frame(fn::step_keeper_guard_action);
    EXPECT_FLOAT_EQ(frame_step(), 10.0f);
    put_u16(f.addr() + 0xD0, 0);
    put_u32(us::match::ram::keeper_guard_frame_offset.addr, 3);
    match.script_draws({4});
    handles_speed = 0;
    start(12);
    EXPECT_FLOAT_EQ(frame_step(), 10.0f / 7.0f);
}

TEST_F(KeeperGuard, BallPlayedAnewDuringTheRunUp) {
    const std::string me = std::to_string(f.addr());
    struct Case {
        const char* name;
        uint16_t kick_type;
        float step_x; // where the new crossing step lies across the keeper's direction
        Log log;
        uint8_t replan_after;
    } cases[] = {
        {"any kick: the turnaround", 5, 0.0f, {"action 114", "turnaround " + me}, 1},
        {"kick type 32 to the mirrored side: the recovery", 32, 30.0f, {"action 119", "recover " + me}, 1},
        {"kick type 32 to the same side: aimed again", 32, -30.0f, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        path(0.0f, 5.0f, -450.0f);
        ball().possession_team() = 7;
        start(0);
        const uint32_t flags = model().flags();
        take();
        match.write_floats(path_table + 12 * 25, {c.step_x, 5.0f, -450.0f});
        ball().kick_type() = c.kick_type;
        ball().possession_team() = 8;
        const float before = model().current_frame();
        frame(fn::step_keeper_guard_action, 3);
        EXPECT_EQ(take(), c.log);
        EXPECT_EQ(u8(::us::match::ram::keeper_guard_replan.addr), c.replan_after);
        if (c.log.empty()) {
            EXPECT_EQ(u16(::us::match::ram::keeper_guard_ball_word.addr), 8) << "the new ball word recorded";
            EXPECT_GT(model().current_frame(), before);
            EXPECT_EQ(model().flags(), flags);
        }
    }
    // A touch by the keeper himself is no new ball.
    start(0);
    ball().possession_team() = 9;
    ball().last_touch() = f.addr();
    frame(fn::step_keeper_guard_action, 3);
    EXPECT_EQ(u8(::us::match::ram::keeper_guard_replan.addr), 0);
}

TEST_F(KeeperGuard, EndOfTheFlightAndTheFinish) {
    path(0.0f, 5.0f, -450.0f);
    start(0);
    f.action_step() = 2;
    model().current_frame() = 19.0f;
    put_f32(::us::match::ram::keeper_guard_frame_step.addr, 1.5f);
    f.pos_y() = 0.0f;
    team().keeper_base_level() = 1;
    team().keeper_level_b() = 4;
    // A ball played anew: the stance step runs at the raised level, which stays when it acts.
    put_u8(::us::match::ram::keeper_guard_replan.addr, 1);
    stance_changes = 0;
    f.vel_y() = -1.0f; // landing this frame: no held frame
    frame(fn::step_keeper_guard_action, 3);
    EXPECT_EQ(take(), Log{"stance step at level 9"});
    EXPECT_EQ(team().keeper_level_b(), 4) << "restored";
    EXPECT_EQ(f.action_step(), 3);
    f.action_step() = 2;
    model().current_frame() = 19.0f;
    team().keeper_base_level() = 2;
    stance_changes = 1;
    f.vel_y() = -1.0f;
    frame(fn::step_keeper_guard_action, 3);
    EXPECT_EQ(take(), Log{"stance step at level 12"});
    EXPECT_EQ(team().keeper_level_b(), 12);
    // The finish ends at the animation's end, or after 181 counted frames.
    f.action_step() = 3;
    put_u16(f.addr() + 0xD2, 0);
    for (int i = 0; i < 180; i++)
        frame(fn::step_keeper_guard_action, 0);
    EXPECT_EQ(take(), Log{});
    frame(fn::step_keeper_guard_action, 0);
    EXPECT_EQ(take(), Log{"action 33"});
    put_u16(f.addr() + 0xD2, 0);
    frame(fn::step_keeper_guard_action, 1);
    EXPECT_EQ(take(), Log{"action 33"});
}

// The image's own phase records: a keeper who takes the ball in his run-up has his pose moved on
// to the slide frame (the pending value +0xCE, applied as the larger of the two frames), so he
// takes off past it with a step that runs the frame back. His flight must still bring the frame
// past the slide frame and on to the end frame, or he holds the ball in his guard for good.
TEST_F(KeeperGuard, TheImagesRecordsEndAGuardWhoseKeeperTookTheBallInTheRunUp) {
    namespace image = synthetic_image::match_contest;
    for (uint32_t p = 0; p < 14; p++) {
        const uint32_t a = guard_records + 32 * p;
        for (uint32_t k = 0; k < 5; k++)
            put_u8(a + 0x1A + k, image::guard_frames[k]);
    }
    const float slide = image::guard_frames[2], end = image::guard_frames[4];
    for (const float caught_at : {0.0f, 1.5f, 3.0f}) {
        SCOPED_TRACE(caught_at);
        path(0.0f, 5.0f, -450.0f);
        f.pos_y() = 0.0f;
        start(0);
        ASSERT_EQ(f.action_step(), 1);
        EXPECT_EQ(static_cast<int16_t>(u16(f.addr() + 0xCE)), static_cast<int16_t>(slide));
        while (f.action_step() == 1 && model().current_frame() < caught_at)
            frame(fn::step_keeper_guard_action, 3);
        // The catch's pending value.
        model().current_frame() = std::max(model().current_frame().get(), slide);
        int frames = 0;
        while (f.action_step() != 3 && frames < 300) {
            frame(fn::step_keeper_guard_action, 3);
            frames++;
        }
        EXPECT_EQ(f.action_step(), 3) << "frame " << model().current_frame() << " after " << frames << " frames";
        EXPECT_LT(frames, 100);
        EXPECT_GE(model().current_frame(), end);
        take();
    }
}

} // namespace
