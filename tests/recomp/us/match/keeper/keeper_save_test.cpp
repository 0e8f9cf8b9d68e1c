// Whole saves frame by frame: the ball launched and stepped live (its predicted path rebuilt by
// the ball step), the keeper's team command planned by the real planner and its searches on the
// kick's frame, then the keeper's action handler each frame and the loose ball's resolution (the
// contact list and the meeting with the catch test). What lies outside the keeper's logic
// answers as a recorder: the action set-up dispatcher records the code and starts the action
// afresh (on a change of action from cleared state words and masked flags), sounds are logged with their pan, list records are logged (and entered in the contact
// list by runs that give contact records), human control switching is only logged. Without
// animation data an animation ends a fixed number of frames after it starts and has no key
// frames; runs that give clips play them through a small model of the animation player
// instead. A clip travels with its animation header, so an animation started from the keeper's
// own header plays the clip whose header a handler copied there, from the header's start frame
// at its frame step. After the handlers of a frame the model's frame advances while automatic
// advance is on (handlers that pace the frame themselves clear it), and the event word takes
// the event of a key frame passed since the last frame, 1 once the clip's length is reached,
// 0 otherwise: a handler sees a key frame's event on the frame after it was passed.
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
#include "us_common/addresses/match.hpp"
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
        match.write_floats(::us::match::ram::keeper_move_box_plus_z, {keeper_box.z_max, keeper_box.z_min, keeper_box.x_max, keeper_box.x_min});
        match.write_floats(::us::match::ram::keeper_move_box_minus_z, {512.0f, 400.0f, 80.0f, -80.0f});
        // Side 0's penalty area at -z, and the outer rectangle around it.
        match.write_floats(::us::match::ram::penalty_area_minus_z, {-344.0f, -509.0f, 165.0f, -165.0f});
        match.write_floats(::us::match::ram::keeper_carry_outer_rect, {-340.0f, -515.0f, 170.0f, -170.0f});
        k.pos_z() = -480.0f;
        k.pos_x() = 0.0f;
        k.facing() = 0.0f;
        k.jump_base() = 17.5f;
        k.jump_target() = 20.0f;
        k.action_id() = 31;
        k.held_animation() = 700;
        put_u32(us::match::ram::meeting_list, k.addr()); // the figures that may meet a loose ball
        put_u32(0x802DBC2C, 0);
        // No animation data: every animation's header is one zeroed block, the keeper's own
        // header buffer apart from it.
        k.animation_buffer() = 0x80720000;
        for (uint32_t a = 0; a < 800; a++) {
            put_u32(::us::match::ram::animation_table.addr + 4 * a, 0x80720100);
        }
        // The guard's phase records: animation, then its move, take-off, slide, held and end frames.
        for (uint32_t p = 0; p < 14; p++) {
            const uint32_t a = ::us::match::ram::keeper_guard_phase_table + 32 * p;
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
        put_u32(us::match::ram::contact_list_end.addr,
                us::match::ram::contact_list); // the frame's contact list starts empty
        put_u32(us::match::ram::contact_list, 0);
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

    // An animation as the player steps it: its length in frames and its key frames. Its header
    // (its own block, named by the animation table) carries what handlers read of it: the first
    // word names the clip's data, +0x04 the start frame and +0x0C the frame step (16.16), +0x0A
    // the highest frame a timed start may pick. The data travels with the header: an animation
    // whose header a handler copied into the keeper's own header plays the copied clip.
    struct clip {
        float length;
        std::vector<std::pair<float, uint32_t>> keys; // frame, event
        uint16_t last_start_frame = 0;
    };
    std::map<uint32_t, clip> clips; // by the animation number the header names
    static constexpr uint32_t clip_headers = 0x80724000, clip_header_size = 0x80;
    void give_clip(uint32_t animation, clip c) {
        const uint32_t h = clip_headers + clip_header_size * static_cast<uint32_t>(clips.size());
        put_u32(::us::match::ram::animation_table.addr + 4 * animation, h);
        put_u32(h, animation);
        put_u16(h + 0x0A, c.last_start_frame);
        put_u32(h + 0x0C, 0x10000); // one frame a frame
        clips[animation] = std::move(c);
    }
    // What the model plays: the clip its last start named, under the number it wrote; a handler
    // that writes another number into the model plays that animation from there on.
    uint32_t playing_number = ~0u, playing_clip = ~0u;
    float frame_step = 1.0f;
    float played_frame = 0.0f;
    bool restarted = false;
    void start_clip(uint8_t* mem, const us::match_figure& g, uint32_t animation) {
        const us::match_model m(mem, g.model(), "test");
        const uint32_t header = animation == g.held_animation() ? g.animation_buffer().get() : u32(::us::match::ram::animation_table.addr + 4 * animation);
        const uint32_t named = u32(header);
        playing_clip = clips.count(named) != 0 ? named : animation;
        const auto step = static_cast<int32_t>(u32(header + 0x0C));
        frame_step = step > 0 ? static_cast<float>(step) / 65536.0f : 1.0f;
        // The model plays the animation from the header's start frame, its event word cleared
        // and automatic advance on.
        m.base_animation() = animation;
        m.current_frame() = static_cast<float>(u32(header + 0x04) >> 16);
        m.status() = 0;
        m.flags() |= model_auto_advance;
        playing_number = animation;
        restarted = true;
    }
    void play_animation() {
        const us::match_model m = model();
        if (m.base_animation() != playing_number) {
            playing_number = playing_clip = m.base_animation();
            frame_step = 1.0f;
            restarted = true;
        }
        const auto found = clips.find(playing_clip);
        const clip c = found != clips.end() ? found->second : clip{static_cast<float>(frames_per_animation), {}};
        float before = played_frame;
        if (restarted || m.current_frame() < played_frame) {
            before = -1.0f; // a new animation, or one restarted by its handler
        }
        restarted = false;
        if ((m.flags() & model_auto_advance) != 0) {
            m.current_frame() = std::min(c.length, m.current_frame() + frame_step);
        }
        const float now = m.current_frame();
        uint32_t event = 0;
        for (const auto& key : c.keys) {
            if (before < key.first && key.first <= now) {
                event = key.second;
            }
        }
        m.status() = now >= c.length ? animation_end : event;
        played_frame = now;
    }

    // The chip of the jump runs: the reach lines at 100 and the level's jump allowance at 30
    // steps, the jump phase 2's animation a clip with its take-off key and its list word a catch.
    void chip_at_the_keeper() {
        match.write_floats(us::match::ram::keeper_reach_low_base.addr, {100.0f, 100.0f});
        match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {100.0f, 100.0f});
        put_f64(0x802B8A70, 30.0);
        match.script_draws({0, 0, 0, 0, 0, 0, 0, 0});
        k.pass_record() = 0x80730000;
        constexpr uint32_t jump_clip = 351, catch_record = 0x80725000;
        put_u16(::us::match::ram::keeper_jump_animations.addr + 2 * 2, jump_clip);
        put_u32(::us::match::ram::keeper_jump_list_words.addr + 4 * 2, catch_record);
        give_clip(jump_clip, {40.0f, {{21.0f, 5}}, 20});
        // {reach, angle, radius, height, tolerance, kind 11 (a catch), touches the ball}
        const uint8_t params[7] = {0, 0, 8, 20, 6, 11, 0x80};
        for (uint32_t i = 0; i < 7; i++) {
            put_u8(catch_record + i, params[i]);
        }
        contacts = true;
        shoot(0.0f, -330.0f, 7.0f, pi_f, 0.31f);
        ASSERT_EQ(run<int32_t>(fn::find_ball_step_across_keeper_line, k.addr()), 23);
        EXPECT_EQ(match.side(0).keeper_command(), 8);
    }

    // The chip of the jump runs, met by the jump's take-off and caught in the air, up to the
    // ready stance.
    void jump_take_off_and_catch();

    us::match_figure k;
    std::map<uint16_t, recomp::fn_addr> handlers;
    Log log;
    uint32_t animation_frames = 0;
    int box_steps = 0;
    void note(std::string line) { log.push_back(std::move(line)); }
    Log without_list_records() const {
        Log kept;
        for (const std::string& line : log) {
            if (line.rfind("list ", 0) != 0) {
                kept.push_back(line);
            }
        }
        return kept;
    }

    // Runs that set `live_setup` go through the built set-up dispatcher, only logged.
    bool live_setup = false;
    recomp_func_t* const setup_routine = recomp::find_function(static_cast<int32_t>(fn::dispatch_action_setup.addr.vram));
    RoutineStub dispatch{fn::dispatch_action_setup, [this](uint8_t* mem, recomp_context* ctx) {
                             const us::match_figure g(mem, static_cast<uint32_t>(ctx->r4), "test");
                             if (live_setup) {
                                 note("action " + std::to_string(static_cast<uint32_t>(ctx->r5)));
                                 setup_routine(mem, ctx);
                                 return;
                             }
                             // A change of action starts it from cleared state words and
                             // masked flags, as the set-up does.
                             if (g.action_id() != static_cast<uint16_t>(ctx->r5)) {
                                 for (uint32_t at = 0xCC; at <= 0xDC; at += 4) {
                                     put_u32(g.addr() + at, 0);
                                 }
                                 g.control_flags() &= 0x3FED;
                                 g.flags_e8() &= 0xD29A;
                                 g.flags_c4() &= 0x5E7C3F50;
                                 g.flags_c0() &= 0xC7F7FBBF;
                             }
                             g.action_id() = static_cast<uint16_t>(ctx->r5);
                             g.action_step() = 0;
                             note("action " + std::to_string(ctx->r5));
                         }};
    RoutineStub animation{fn::set_animation, [this](uint8_t* mem, recomp_context* ctx) {
                              const us::match_figure g(mem, static_cast<uint32_t>(ctx->r4), "test");
                              g.animation() = static_cast<uint16_t>(ctx->r5);
                              animation_frames = 0;
                              if (!clips.empty()) {
                                  start_clip(mem, g, static_cast<uint32_t>(ctx->r5));
                              }
                              note("anim " + std::to_string(ctx->r5));
                          }};
    // List records are logged; runs that give the handlers' contact records also enter them in
    // the frame's contact list, as the real routine does, for the loose ball's resolution.
    bool contacts = false;
    recomp_func_t* const list_routine =
        recomp::find_function(static_cast<int32_t>(fn::append_player_list_record.addr.vram));
    RoutineStub list{fn::append_player_list_record, [this](uint8_t* mem, recomp_context* ctx) {
                         char line[24];
                         std::snprintf(line, sizeof line, "list 0x%08X", static_cast<uint32_t>(ctx->r5));
                         note(line);
                         if (contacts) {
                             list_routine(mem, ctx);
                         }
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
    // A zero id requests nothing.
    RoutineStub plain_sound{fn::request_sound_if_nonzero, [this](uint8_t*, recomp_context* ctx) {
                                if (static_cast<uint32_t>(ctx->r4) != 0) {
                                    note("sound " + std::to_string(ctx->r4));
                                }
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
    match.write_floats(us::match::ram::keeper_reach_low_base.addr, {100.0f, 100.0f});
    match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {100.0f, 100.0f});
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

// A chip at the keeper that never comes down through his jump height plus 4.5 before it
// reaches him, above 20 where it crosses his line (step 23): the near chooser commands the jump
// (8), action 32 in phase 2. The phase's animation (its header copied into the keeper's own) has
// its take-off key (event 5) on the frame after its highest start frame, so the timed start puts
// the take-off (int)(3.2 v) frames before the crossing step, v the jump rating's take-off speed:
// 19 frames on, seen by the handler on the next frame. In the air the phase's contact record (a
// catch) meets the ball: the catch sound and the keeper's move sound, the ball his, control
// handed on; the clip's end then readies him (33).
TEST_F(KeeperSave, JumpTakesOffAndCatches) {
    jump_take_off_and_catch();
    EXPECT_EQ(without_list_records(), (Log{"action 32", "anim 700", "sound 522", "sound 567", "control switch", "action 33"}));
}

// The same save with the built set-up dispatcher in place of the recorder: the jump's set-up
// (code 32) starts no animation of its own, so the phase's header is played as before; the ready
// stance (code 33) of the keeper holding the ball starts animation 142 and has the ball holder's
// plan chosen for him, which clears a bit of his control record: here the computer's record 4.
TEST_F(KeeperSave, JumpTakesOffAndCatchesThroughTheBuiltSetUp) {
    live_setup = true;
    k.control() = MatchState::control(4);
    jump_take_off_and_catch();
    EXPECT_EQ(without_list_records(),
              (Log{"action 32", "anim 700", "sound 522", "sound 567", "control switch", "action 33", "anim 142"}));
}

void KeeperSave::jump_take_off_and_catch() {
    chip_at_the_keeper();
    const float v = std::sqrt(3.0f * 0.625f); // the lowest jump rating's rise, 3 above his reach
    int frames = 0, took_off = -1;
    while (u32(ball + ball_test::off::holder) == 0 && frames < 40) {
        frame();
        frames++;
        if (took_off < 0 && k.action_step() == 2) {
            took_off = frames;
            EXPECT_FLOAT_EQ(k.vel_y(), v);
            EXPECT_LE(k.speed(), 2.0f);
        }
    }
    EXPECT_EQ(took_off, 23 - static_cast<int>(v * 3.2f) + 1);
    ASSERT_EQ(u32(ball + ball_test::off::holder), k.addr());
    EXPECT_EQ(u32(ball + 0x84), k.addr());
    EXPECT_GT(k.pos_y(), 0.0f) << "caught in the air";
    while (k.action_id() == 32 && frames < 60) {
        frame();
        frames++;
    }
    EXPECT_EQ(k.action_id(), 33);
    for (const std::string& line : log) {
        if (line.rfind("list ", 0) == 0) {
            EXPECT_EQ(line, "list 0x80725000") << "only the jump phase's records";
        }
    }
    EXPECT_GT(box_steps, 0);
}

// A second save at the end of the guard: every phase's stance step reacts (dive, re-plan and
// break-off considered), the keeper level's animation speed is 1.25, and the dive records, the
// block's and the dive's contact records are game data of the test's choosing. The keeper holds
// his place during the run-up (a hand offset across, so the hand point lies off the ball's line
// and he stops), and a team-mate on the goal line shields the goal from the ball.
class KeeperSecondSave : public KeeperSave {
protected:
    KeeperSecondSave() {
        for (uint32_t p = 0; p < 16; p++) {
            put_u16(::us::match::ram::keeper_stance_step_table.addr + 2 * p, 0x4000 | 450);
        }
        for (uint32_t level = 0; level < 13; level++) {
            put_f32(::us::match::ram::keeper_speed_table.addr + 4 * level, 1.25f);
        }
        put_f32(us::match::ram::keeper_reach_low_cap.addr, 100.0f);  // a low ball's reach limit: 9 while guarding
        put_f32(us::match::ram::keeper_dive_speed_limit.addr, 2.5f); // the dive's speed limit
        for (uint32_t i = 0; i < 3; i++) {
            const uint32_t a = dive_records + 24 * i;
            put_u32(a, dive_contact);
            put_f32(a + 0x04, i == 2 ? 0.0f : 5.0f);
            put_f32(a + 0x0C, i == 2 ? 10.0f : 0.0f);
            put_u16(a + 0x10, static_cast<uint16_t>(290 + i));
            put_u8(a + 0x12, 4);  // launch frame
            put_u8(a + 0x14, 10); // flight frames, and where the keeper slows
            put_u8(a + 0x15, 20); // end frame
        }
        for (uint32_t p = 0; p < 14; p++) {
            put_f32(::us::match::ram::keeper_guard_phase_table + 32 * p + 0x0C, 5.0f);
        }
        const us::match_figure mate = match.fig(0, 4);
        mate.pos_z() = -500.0f;
        mate.pos_x() = 20.0f;
        mate.active() = 1;
        put_u16(mate.addr() + 0xEC, 1);
        k.pass_record() = 0x80730000;
        match.script_draws({0, 0, 0, 0, 0, 0, 0, 0});
        match.the_ball().screen_x() = 2.0f; // off screen: the bounces make no sound
        contacts = true;
    }
    static constexpr uint32_t dive_records = ::us::match::ram::keeper_dive_records, dive_contact = 0x80726000, block_contact = ::us::match::ram::keeper_block_contact;
    // {reach, angle, radius, height, tolerance, kind, touches the ball}
    void contact_record(uint32_t a, uint8_t height, uint8_t kind) {
        const uint8_t params[7] = {0, 0, 8, height, 6, kind, 0x80};
        for (uint32_t i = 0; i < 7; i++) {
            put_u8(a + i, params[i]);
        }
    }
    // The ball flag that lets the stance step dive at the ball.
    static constexpr uint32_t diving_ball = 0x20000000;
    // A low shot at 6.0 from (x, -360) towards the goal line at `aim`, rolling out before it,
    // with the keeper's team command on its frame.
    void shoot_low(float x, float aim, uint32_t flags) {
        kick(x, -360.0f, 6.0f, run<float>(fn::atan2_by_table, aim - x, -509.0f - -360.0f), 0.02f);
        put_u32(ball + ball_test::off::flags_a, u32(ball + ball_test::off::flags_a) | flags);
        measure();
        run(fn::run_team_command, k.addr());
    }
    void run_while(uint16_t action, int most) {
        for (int frames = 0; frames < most && k.action_id() == action; frames++) {
            frame();
        }
    }
};

// A low shot wide of the keeper towards his near post, rolling out before the line: far from
// him on the kick's frame (no reach line), so the far chooser's pending guard (4) is taken up.
// When the guard ends the ball is still rolling and ball-path step 17 lies within the dive
// distance (40): the stance step dives (116) at once. The dive aims at step 17 (the first step
// from 17 on below 4.0), its record and turn chosen by the side the step lies on; the dive's
// contact record (a gather) takes the ball with the panned gather sound, and the possessor's
// end of the dive (484) hands on to the holding action at its end.
TEST_F(KeeperSecondSave, ShotWideOfTheKeeperIsMetByADive) {
    put_f32(us::match::ram::keeper_dive_distance.addr, 40.0f);
    contact_record(dive_contact, 2, 28);
    shoot_low(-60.0f, -30.0f, diving_ball);
    EXPECT_EQ(log, (Log{"action 38"}));
    EXPECT_EQ(match.side(0).keeper_command(), 4);
    run_while(38, 40);
    ASSERT_EQ(k.action_id(), 116);
    // The dive's first frame ran on the path of its frame: step 17, and the record by the side
    // of the keeper's facing the step lies on (mirrored records swap sides).
    const float sz = f32(ball_test::path + 12 * 17 + 8), sx = f32(ball_test::path + 12 * 17);
    EXPECT_LT(std::hypot(sz - k.pos_z(), sx - k.pos_x()), 40.0f);
    const float a = std::atan2(sx - k.pos_x(), sz - k.pos_z());
    const float d = std::remainder(a - k.facing(), 2.0f * pi_f);
    const bool mirrored = (model().flags() & 0x10) != 0;
    const uint32_t left = dive_records, right = dive_records + 24, ahead = dive_records + 48;
    const uint32_t want = d < -pi_f / 4 ? (mirrored ? right : left) : d < pi_f / 4 ? ahead : (mirrored ? left : right);
    EXPECT_EQ(u32(k.addr() + 0xD8), want);
    EXPECT_EQ(static_cast<int16_t>(u16(k.addr() + 0xCE)), 17);
    run_while(116, 80);
    EXPECT_EQ(k.action_id(), 33);
    EXPECT_EQ(u32(ball + ball_test::off::holder), k.addr());
    EXPECT_EQ(u32(ball + 0x84), k.addr());
    EXPECT_EQ(without_list_records(),
              (Log{"action 38", "action 116", "sound 521 pan 2.000", "sound 567", "control switch", "anim 484", "action 33"}));
    for (const std::string& line : log) {
        if (line.rfind("list ", 0) == 0) {
            EXPECT_EQ(line, "list 0x80726000") << "only the dive's records";
        }
    }
    EXPECT_GT(box_steps, 0);
}

// A low shot straight at the keeper: far on the kick's frame, so he guards (4); when the guard
// ends the ball has not yet crossed his line and crosses it within 9 of him, the reach limit
// while guarding: the near chooser, with the keeper in action 38, commands the block (28), which
// the stance step starts at once (115). The block steps its frame by at most 2.5 up to frame 33,
// then by the level's speed (1.25), and ends past frame 72 in the default action; its contact
// record (a catch) takes the ball on the way.
TEST_F(KeeperSecondSave, CloseShotIsMetByABlock) {
    contact_record(block_contact, 2, 20);
    shoot_low(0.0f, 0.0f, 0);
    EXPECT_EQ(log, (Log{"action 38"}));
    EXPECT_EQ(match.side(0).keeper_command(), 4);
    run_while(38, 40);
    ASSERT_EQ(k.action_id(), 115);
    EXPECT_EQ(match.side(0).keeper_command(), 28);
    float last = model().current_frame();
    EXPECT_FLOAT_EQ(last, 0.0f);
    for (int frames = 0; frames < 80 && k.action_id() == 115; frames++) {
        frame();
        const float now = model().current_frame();
        if (last > 33.0f) {
            EXPECT_FLOAT_EQ(now - last, 1.25f) << "frame " << last;
        } else {
            EXPECT_LE(now - last, 2.5f) << "frame " << last;
            EXPECT_GT(now, last);
        }
        last = now;
    }
    EXPECT_EQ(k.action_id(), 3);
    EXPECT_GT(last, 72.0f);
    EXPECT_EQ(u32(ball + ball_test::off::holder), k.addr());
    EXPECT_EQ(without_list_records(), (Log{"action 38", "action 115", "sound 522", "control switch", "sound 567", "action 3"}));
    EXPECT_GT(box_steps, 0);
}

// The jump's catch in a practice mode (the catch's practice sound) held and thrown out, the
// holding actions bound at ids of the test's choosing
// (33 the turn up the pitch, 34 the release): facing up the pitch already, the keeper counts his
// frames and on the 32nd (the count was 31) hands over to 34. The release without flags is the
// keeper's own choice (kind 4; mirrored, his data byte +0x2A below 50): animation 142, then on
// the turn's completion the kind's animation, whose event 2 throws the ball with the throw
// sound at the ball's pan; its end leaves him in the default action.
TEST_F(KeeperSave, CatchHeldAndThrownOut) {
    match.mode(4); // a practice mode: the catch plays its practice sound
    chip_at_the_keeper();
    constexpr uint32_t throw_clip = 154;
    put_u16(::us::match::ram::keeper_distribution_records + 16 * 4, throw_clip);
    give_clip(throw_clip, {15.0f, {{5.0f, 2}}});
    match.the_ball().screen_x() = -0.5f;
    for (uint32_t i = 0; i < 256; i++) {
        put_u8(::us::match::ram::keeper_level_divisors.addr + i, 5); // the level divisors the release redraws the levels with
    }
    handlers[33] = fn::step_keeper_hold_turn_action;
    handlers[34] = fn::step_keeper_distribution_action;
    put_u8(k.player() + 0x2A, 40);
    std::map<uint16_t, int> frames_in;
    uint32_t thrown_flags = 0;
    for (int frames = 0; frames < 150 && handlers.count(k.action_id()) != 0; frames++) {
        frames_in[k.action_id()]++;
        const uint32_t held = u32(ball + ball_test::off::holder);
        frame();
        if (held != 0 && u32(ball + ball_test::off::holder) == 0) {
            thrown_flags = k.flags_c4();
        }
    }
    EXPECT_EQ(k.action_id(), stand);
    EXPECT_EQ(frames_in[33], 32);
    EXPECT_EQ(u32(ball + ball_test::off::holder), 0u);
    EXPECT_EQ(u16(ball + ball_test::off::kick_type), 23);
    EXPECT_GT(f32(ball + ball_test::off::vz), 0.0f) << "thrown up the pitch";
    EXPECT_EQ(thrown_flags & 0x60000000u, 0x20000000u) << "thrown, mirrored";
    // The keeper's move sound has no practice variant.
    EXPECT_EQ(without_list_records(), (Log{"action 32", "anim 700", "sound 609", "control switch", "action 33",
                                           "action 34", "anim 142", "anim 154", "sound 528 pan -0.500", "action 3"}));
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
    match.write_floats(us::match::ram::keeper_reach_low_base.addr, {100.0f, 100.0f});
    match.write_floats(us::match::ram::keeper_reach_low_cap.addr, {100.0f, 100.0f});
    put_f32(::us::match::ram::keeper_step_length_limits.addr, 100.0f);
    put_f64(::us::match::ram::keeper_near_reach_24.addr, 40.0);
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
    EXPECT_EQ(static_cast<int16_t>(u16(us::match::ram::keeper_side_leap_step.addr)), 23);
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
