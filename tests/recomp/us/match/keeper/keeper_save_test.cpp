// Whole saves frame by frame: the ball launched and stepped live (its predicted path rebuilt by
// the ball step), the keeper's team command planned by the real planner and its searches on the
// kick's frame, then the keeper's action handler each frame and the loose ball's resolution (the
// meeting and the catch test). What lies outside the keeper's logic answers as a recorder: the
// action set-up dispatcher records the code and starts the action afresh, sounds are logged with
// their pan, human control switching is only logged. Without animation data an animation ends a
// fixed number of frames after it starts and has no key frames; runs that give clips play them
// through a small model of the animation player instead: after the handlers of a frame the
// model's frame advances by one while automatic advance is on (handlers that pace the frame
// themselves clear it), and the event word takes the event of a key frame passed since the last
// frame, 1 once the clip's length is reached, 0 otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "../ball/ball_test.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/match.hpp"

namespace {

namespace fn = us_test::fn;
using ball_test::ball;
using support::MatchState;
using support::RoutineStub;
using Log = std::vector<std::string>;

constexpr uint32_t animation_end = 1;
constexpr float pi_f = 3.1415927f;
constexpr uint16_t stand = 3; // the standing action: its handler is the outfield one, not run here
constexpr uint32_t frames_per_animation = 12;
constexpr uint32_t model_auto_advance = 0x1;
struct rect {
    float z_max, z_min, x_max, x_min;
};
constexpr rect keeper_box{-400.0f, -512.0f, 80.0f, -80.0f}; // side 0 attacks +z

class KeeperSave : public ball_test::BallTest {
protected:
    KeeperSave() : k(match.fig(0, 0)) {
        match.phase(0);
        match.write_floats(0x802B8998, {keeper_box.z_max, keeper_box.z_min, keeper_box.x_max, keeper_box.x_min});
        match.write_floats(0x802B8988, {512.0f, 400.0f, 80.0f, -80.0f});
        // Side 0's penalty area at -z, and the outer rectangle around it.
        match.write_floats(0x802D1B70, {-344.0f, -509.0f, 165.0f, -165.0f});
        match.write_floats(0x802D1B80, {-340.0f, -515.0f, 170.0f, -170.0f});
        k.pos_z() = -480.0f;
        k.pos_x() = 0.0f;
        k.facing() = 0.0f;
        k.jump_base() = 17.5f;
        k.jump_target() = 20.0f;
        k.action_id() = 31;
        k.held_animation() = 700;
        put_u32(0x802DBC28, k.addr()); // the figures that may meet a loose ball
        put_u32(0x802DBC2C, 0);
        // No animation data: every animation's header is one zeroed block, the keeper's own
        // header buffer apart from it.
        k.animation_buffer() = 0x80720000;
        for (uint32_t a = 0; a < 800; a++) {
            put_u32(0x802D1C80 + 4 * a, 0x80720100);
        }
        // The guard's phase records: animation, then its move, take-off, slide, held and end frames.
        for (uint32_t p = 0; p < 14; p++) {
            const uint32_t a = 0x802B759C + 32 * p;
            put_u16(a + 0x18, static_cast<uint16_t>(500 + p));
            const uint8_t frames[5] = {2, 10, 14, 16, 20};
            for (uint32_t i = 0; i < 5; i++) {
                put_u8(a + 0x1A + i, frames[i]);
            }
        }
        handlers = {{31, fn::step_keeper_stance_action}, {32, fn::step_keeper_jump_action},
                    {38, fn::step_keeper_guard_action},  {114, fn::step_keeper_turnaround_action},
                    {115, fn::step_keeper_block_action}, {116, fn::step_keeper_dive_action},
                    {119, fn::step_keeper_recover_action}};
    }

    us::match_model model() const { return {rdram, k.model(), "test"}; }
    static float outside(float v, float lo, float hi) { return std::max({0.0f, v - hi, lo - v}); }

    // An opponent's shot from (x, z) along `dir` at `speed` and `elevation` (radians), its
    // first frame stepped.
    void kick(float x, float z, float speed, float dir, float elevation) {
        free_ball_at(x, z);
        put_u32(ball + ball_test::off::last_toucher, MatchState::figure(1, 9));
        put_u32(ball + ball_test::off::flags_b, 0x8000000);
        run(fn::launch_ball_speed_elevation, speed, dir, elevation);
        put_u16(ball + ball_test::off::state, 2);
        put_u16(ball + ball_test::off::since_kick, 31); // no after-touch
        run(fn::step_match_ball_frame);
    }
    // The shot with the keeper's team command on its frame, as the kick raises it.
    void shoot(float x, float z, float speed, float dir, float elevation) {
        kick(x, z, speed, dir, elevation);
        measure();
        run(fn::run_team_command, k.addr());
    }
    // Every figure's distance and bearing to the ball, and the teams' distance lists.
    void measure() {
        for (uint32_t side = 0; side < 2; side++) {
            run(fn::measure_team_players_to_ball, match.side(side).addr());
        }
    }
    // One frame: the ball step, the distances to the ball, the keeper's handler with his
    // animation's event, then the loose ball's meeting and, with clips, the animation player.
    void frame() {
        run(fn::step_match_ball_frame);
        measure();
        if (clips.empty()) {
            model().status() = ++animation_frames == frames_per_animation ? animation_end : 0;
        }
        const auto h = handlers.find(k.action_id());
        if (k.action_id() != stand) {
            ASSERT_NE(h, handlers.end()) << "action " << k.action_id();
            run(h->second, k.addr());
        }
        run(fn::resolve_loose_ball);
        if (!clips.empty()) {
            play_animation();
        }
    }

    // An animation as the player steps it: its length in frames and its key frames.
    struct clip {
        float length;
        std::vector<std::pair<float, uint32_t>> keys; // frame, event
    };
    std::map<uint32_t, clip> clips; // by the animation number the model plays
    uint32_t played = ~0u;
    float played_frame = 0.0f;
    void play_animation() {
        const us::match_model m = model();
        const auto found = clips.find(m.base_animation());
        const clip c = found != clips.end() ? found->second : clip{static_cast<float>(frames_per_animation), {}};
        float before = played_frame;
        if (m.base_animation() != played || m.current_frame() < played_frame) {
            before = -1.0f; // a new animation, or one restarted by its handler
        }
        if ((m.flags() & model_auto_advance) != 0) {
            m.current_frame() = std::min(c.length, m.current_frame() + 1.0f);
        }
        const float now = m.current_frame();
        uint32_t event = 0;
        for (const auto& [at, e] : c.keys) {
            if (before < at && at <= now) {
                event = e;
            }
        }
        m.status() = now >= c.length ? animation_end : event;
        played = m.base_animation();
        played_frame = now;
    }

    us::match_figure k;
    std::map<uint16_t, recomp::fn_addr> handlers;
    Log log;
    uint32_t animation_frames = 0;
    int box_steps = 0;
    void note(std::string line) { log.push_back(std::move(line)); }

    RoutineStub dispatch{fn::dispatch_action_setup, [this](uint8_t* mem, recomp_context* ctx) {
                             const us::match_figure g(mem, static_cast<uint32_t>(ctx->r4), "test");
                             g.action_id() = static_cast<uint16_t>(ctx->r5);
                             g.action_step() = 0;
                             note("action " + std::to_string(ctx->r5));
                         }};
    RoutineStub animation{fn::set_animation, [this](uint8_t* mem, recomp_context* ctx) {
                              const us::match_figure g(mem, static_cast<uint32_t>(ctx->r4), "test");
                              g.animation() = static_cast<uint16_t>(ctx->r5);
                              animation_frames = 0;
                              if (!clips.empty()) {
                                  // The model plays the animation from its first frame, its event
                                  // word cleared and automatic advance on.
                                  const us::match_model m(mem, g.model(), "test");
                                  m.base_animation() = static_cast<uint32_t>(ctx->r5);
                                  m.current_frame() = 0.0f;
                                  m.status() = 0;
                                  m.flags() |= model_auto_advance;
                                  played = ~0u;
                              }
                              note("anim " + std::to_string(ctx->r5));
                          }};
    RoutineStub list{fn::append_player_list_record, [this](uint8_t*, recomp_context* ctx) {
                         char line[24];
                         std::snprintf(line, sizeof line, "list 0x%08X", static_cast<uint32_t>(ctx->r5));
                         note(line);
                     }};
    RoutineStub panned{fn::request_sound_with_pan, [this](uint8_t*, recomp_context* ctx) {
                           char line[32];
                           // The pan follows an integer argument: it travels in a1.
                           const uint32_t bits = static_cast<uint32_t>(ctx->r5);
                           float pan;
                           std::memcpy(&pan, &bits, sizeof pan);
                           std::snprintf(line, sizeof line, "sound %u pan %.3f", static_cast<uint32_t>(ctx->r4), pan);
                           note(line);
                       }};
    RoutineStub plain_sound{fn::request_sound_if_nonzero, [this](uint8_t*, recomp_context* ctx) {
                                note("sound " + std::to_string(ctx->r4));
                            }};
    // Each step through the box leaves the keeper no further outside his rectangle than before,
    // per axis: the real routine runs between the two measurements.
    recomp_func_t* const box_routine = recomp::find_function(static_cast<int32_t>(fn::move_keeper_within_box.addr.vram));
    RoutineStub box_step{fn::move_keeper_within_box, [this](uint8_t* mem, recomp_context* ctx) {
                        const us::match_figure g(mem, static_cast<uint32_t>(ctx->r4), "test");
                        const rect b = keeper_box;
                        const float dz0 = outside(g.pos_z(), b.z_min, b.z_max), dx0 = outside(g.pos_x(), b.x_min, b.x_max);
                        box_routine(mem, ctx);
                        EXPECT_LE(outside(g.pos_z(), b.z_min, b.z_max), dz0);
                        EXPECT_LE(outside(g.pos_x(), b.x_min, b.x_max), dx0);
                        box_steps++;
                    }};
    RoutineStub stamina{fn::drain_player_stamina};
    // Human control switching on a change of possession belongs to the controls, not the keeper.
    RoutineStub control_switch{fn::switch_control_to_next_player,
                               [this](uint8_t*, recomp_context*) { note("control switch"); }};
    RoutineStub rumble{fn::rumble_player_controller};
};

// A low shot from the keeper's right towards his near post, crossing his line beyond 12 path
// steps and far from him (no reach line): the far chooser leaves the pending command 4, which the
// team command takes up as the guard on the kick's frame; the guard carries the keeper across to
// the post side where the ball crosses his line and hands on to the ready stance at its end; no
// catch, no sound (the log holds every sound request).
TEST_F(KeeperSave, LowShotToTheNearPostIsGuarded) {
    const float dir = run<float>(fn::atan2_by_table, -30.0f - -60.0f, -509.0f - -360.0f);
    shoot(-60.0f, -360.0f, 6.0f, dir, 0.02f);
    EXPECT_EQ(log, (Log{"action 38"})) << "the save starts on the kick's frame";
    EXPECT_EQ(match.side(0).keeper_command(), 4);
    int frames = 0;
    while (k.action_id() == 38 && frames < 80) {
        frame();
        frames++;
        ASSERT_TRUE(std::isfinite(k.pos_z()) && std::isfinite(k.pos_x())) << "frame " << frames;
    }
    EXPECT_EQ(k.action_id(), 33) << "the guard ends in the ready stance";
    // The finish's stance step plays the held stance animation; its end readies the keeper.
    EXPECT_EQ(log, (Log{"action 38", "anim 700", "action 33"}));
    EXPECT_GT(box_steps, 0);
    EXPECT_LT(k.pos_x(), -10.0f) << "the keeper moved across to the post side";
    EXPECT_EQ(u32(ball + ball_test::off::holder), 0u);
}

// A chip over the bar straight at the keeper, from far (no reach line): the far chooser leaves
// the pending command 4 and, the ball higher than his reach where it crosses his line, drops the
// command; the team command takes the pending one up, so the keeper guards while the ball flies
// over the bar and out behind the goal: nothing is caught, nothing sounds, nobody holds the ball.
TEST_F(KeeperSave, ShotOverTheBar) {
    shoot(0.0f, -330.0f, 7.0f, pi_f, 0.42f);
    EXPECT_EQ(log, (Log{"action 38"}));
    EXPECT_EQ(match.side(0).keeper_pending_command(), 4);
    EXPECT_EQ(match.side(0).keeper_command(), 4);
    bool over_the_bar = false;
    for (int frames = 0; frames < 40; frames++) {
        const float z0 = f32(ball + ball_test::off::z);
        if (handlers.count(k.action_id()) != 0) {
            frame();
        } else {
            run(fn::step_match_ball_frame);
        }
        const float z1 = f32(ball + ball_test::off::z);
        if (z0 > -509.0f && z1 <= -509.0f) {
            over_the_bar = f32(ball + ball_test::off::y) > 26.0f;
        }
        ASSERT_EQ(u32(ball + ball_test::off::holder), 0u) << "frame " << frames;
    }
    EXPECT_TRUE(over_the_bar);
    EXPECT_EQ(log, (Log{"action 38", "anim 700", "action 33"}));
    EXPECT_GT(box_steps, 0);
}

// The same chip a little lower with the reach lines at 100 and the level's jump allowance at 30
// steps: the ball above 20 at the crossing step, near, the near chooser commands the jump (8) on
// the kick's frame, which is action 32 in phase 2; before take-off the keeper keeps to the
// ball's line.
TEST_F(KeeperSave, HighBallNearTheKeeperStartsTheJump) {
    match.write_floats(0x8007CEA4, {100.0f, 100.0f});
    match.write_floats(0x8007CF28, {100.0f, 100.0f});
    put_f64(0x802B8A70, 30.0);
    shoot(0.0f, -330.0f, 7.0f, pi_f, 0.36f);
    // The phase's animation header is copied into the keeper's own and played from there.
    EXPECT_EQ(log, (Log{"action 32", "anim 700"}));
    EXPECT_EQ(match.side(0).keeper_command(), 8);
    EXPECT_EQ(static_cast<int16_t>(u16(k.addr() + 0xCC)), 2) << "the jump's phase";
    for (int frames = 0; frames < 20; frames++) {
        frame();
        ASSERT_EQ(k.action_id(), 32);
        EXPECT_NEAR(k.pos_x(), 0.0f, 1e-3);
        EXPECT_FLOAT_EQ(k.pos_y(), 0.0f);
    }
}

// A low ball at a standing keeper before any team command: the loose ball's meeting finds him
// and the catch test takes it: the low catch's sound with the ball's pan (no high-catch sound
// for a ball at most 15 up), the catch action with the low animation (at most 7 up), the ball
// his and control handed on.
TEST_F(KeeperSave, LowBallAtTheStandingKeeperIsCaughtAtTheMeeting) {
    match.script_draws({0, 0, 0, 0, 0, 0, 0, 0});
    k.action_id() = stand;
    k.pass_record() = 0x80730000;
    match.the_ball().screen_x() = 2.0f; // off screen: the bounces make no sound
    kick(0.0f, -380.0f, 5.0f, pi_f, 0.15f);
    int frames = 0;
    while (u32(ball + ball_test::off::holder) == 0 && frames < 40) {
        frame();
        frames++;
    }
    ASSERT_EQ(u32(ball + ball_test::off::holder), k.addr());
    EXPECT_EQ(u32(ball + 0x84), k.addr()) << "the possessor";
    EXPECT_EQ(u32(ball + ball_test::off::last_toucher), k.addr());
    EXPECT_LE(f32(ball + ball_test::off::y), 7.0f);
    EXPECT_EQ(k.action_id(), 66);
    EXPECT_EQ(log, (Log{"sound 521 pan 2.000", "action 66", "anim 380", "control switch"}));
}

// A short high cross from the keeper's right with a team-mate standing under it: within 50 of
// the ball and 30 of the point where it crosses the keeper's line (step 23), his reach 2 above
// the keeper's against the keeper's random bits 0. The near chooser (the ball above 20 there,
// its length within the level's limit) lets the team-mate win the header: pending and command
// 24 with the level's allowance (40 steps) over the crossing step, the team's leap step at the
// crossing step and the keeper's behaviour 42; the command's action is 87 on the kick's frame.
TEST_F(KeeperSave, HighCrossWonByATeamMate) {
    match.write_floats(0x8007CEA4, {100.0f, 100.0f});
    match.write_floats(0x8007CF28, {100.0f, 100.0f});
    put_f32(0x802B7A94, 100.0f);
    put_f64(0x802B8A80, 40.0);
    const us::match_figure mate = match.fig(0, 4);
    mate.pos_z() = -468.0f;
    mate.pos_x() = -45.0f;
    mate.active() = 1;
    mate.jump_target() = 22.0f;
    k.random_bits() = 0;
    const float dir = run<float>(fn::atan2_by_table, 20.0f - -90.0f, -500.0f - -450.0f);
    shoot(-90.0f, -450.0f, 4.0f, dir, 0.6f);
    ASSERT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, k.addr()), 23);
    EXPECT_EQ(u32(0x802B9E48), 1u) << "the team-mate wins the header";
    EXPECT_EQ(match.side(0).keeper_pending_command(), 24);
    EXPECT_EQ(match.side(0).keeper_command(), 24);
    EXPECT_EQ(static_cast<int16_t>(u16(0x802DBDC6)), 23);
    EXPECT_EQ(k.behaviour(), 42);
    EXPECT_EQ(log, (Log{"action 87"}));
    EXPECT_EQ(u32(ball + ball_test::off::holder), 0u);
}

// A lob straight at the keeper that is still above his raised reach when it passes him: the
// lofted ball's planner prepares the jump (command 2, behaviour 42) on the kick's frame: action
// 32 in phase 0. The ball flies over him while he waits for his take-off: nothing is caught.
TEST_F(KeeperSave, LobOverTheKeeper) {
    kick(0.0f, -300.0f, 6.0f, pi_f, 0.6f);
    put_u32(ball + ball_test::off::flags_a, u32(ball + ball_test::off::flags_a) | 0x1); // lofted, as the lob sets it
    measure();
    run(fn::run_team_command, k.addr());
    // A lofted ball over the keeper is met by a jump: command 2 turns into the jump action.
    EXPECT_EQ(match.side(0).keeper_command(), 2);
    EXPECT_EQ(log, (Log{"action 32", "anim 700"}));
    bool over_him = false;
    for (int frames = 0; frames < 45; frames++) {
        frame();
        ASSERT_EQ(k.action_id(), 32);
        if (std::fabs(f32(ball + ball_test::off::z) - k.pos_z()) < 4.0f) {
            over_him = f32(ball + ball_test::off::y) > k.jump_base() * 1.2571429f;
        }
    }
    EXPECT_TRUE(over_him);
    EXPECT_EQ(u32(ball + ball_test::off::holder), 0u);
}

} // namespace
