// The match world entered as the pre-match scene leaves it, run on the console's frames (the
// kernel's own frame and the audio thread's) with the game's own routines live on a synthetic
// image.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "live_match_world.hpp"
#include "match_world_short_half.hpp"
#include "steer_to_goal.hpp"
#include "support/fatal.hpp"
#include "support/live_match.hpp"
#include "synthetic_friendly_run.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;

// The match world whose image also holds the stadium the match-start scene reloads after a goal,
// for runs that play on through a goal: `play_frame` runs frame `n` as the kernel's frame runs
// the match world, with the live match's scripted controller on port 0, whose player also
// presses START once a goal's wait has lasted past the count the side due to go on looks for (as
// the whole-game runs' script does), so that the goal's replay comes and ends and the match-start
// scene sets up the kick-off again.
template <class World>
class PlaysOnThroughGoals : public World {
protected:
    PlaysOnThroughGoals() { this->put_match_start_stadium(); }

    // The frame with the live match's controller script, or with `script` for controller 0.
    void play_frame(uint32_t n, void (*script)(uint8_t*, uint32_t) = support::LiveMatch::write_controller) {
        namespace run = synthetic_friendly_run;
        script(this->rdram, n);
        goal_frames_ = this->u8(ram::match_scene_mode.addr) == run::play_phase_goal ? goal_frames_ + 1 : 0;
        const uint16_t start = run::goal_confirm_buttons(0, static_cast<int>(goal_frames_), static_cast<int>(n));
        const us::pad_record pad(this->rdram, us::ram::pad_records, "test");
        pad.held() |= start;
        if (run::press_window_starts(static_cast<int>(n))) {
            pad.pressed() |= start;
        }
        this->console_frame();
    }

private:
    uint32_t goal_frames_ = 0;
};

using MatchWorldRun = PlaysOnThroughGoals<us_test::LiveMatchWorld>;
using MatchWorldShortHalf = PlaysOnThroughGoals<us_test::MatchWorldShortHalf>;

constexpr uint8_t kick_off_phase = 1, open_play = 0, goal_phase = 10;
constexpr uint16_t kick_off_taker_action = 1, kick_off_partner_action = 2;
// The kick-off placement keeps the other side 99 from the centre spot or further.
constexpr float circle_radius = 98.99f;
// The timed start: the start is signalled at its 30th count and the taker handed over to the
// kick at its 90th, with the pass request (4), the dead-ball bit and the kick-off's action record.
constexpr uint32_t signal_count = 30, kick_count = 90;
constexpr uint16_t kick_action = 7, pass_request = 4, dead_ball_kick = 0x10;
constexpr uint32_t kick_off_record = ::us::match::ram::kick_off_action_record;
constexpr uint32_t match_flags_a = ram::match_state_flags.addr, start_signalled = 0x2000;
constexpr uint32_t presentation_loading = 0x801A6DE9;
constexpr float pi = 3.1415927f;
constexpr uint16_t rolling_state = 3;

class MatchWorldWithoutActionTable : public us_test::LiveMatchWorld {
protected:
    // The frames are the console's: the main segment's data is in memory as the boot loads it (the
    // kernel scenes' handlers, the sound system's banks, the file lists the match start queues).
    MatchWorldWithoutActionTable() : LiveMatchWorld(false) { install_rom_with_main_segment(); }
};

// The start handler sets up the kick-off in its frame and hands over to the match frame: the
// side that won the toss kicks off, its nearest player holds the ball on the centre spot with a
// partner beside him, the other side stands outside the centre circle; no score, the first half.
// The taker's action (the image names the timed start for it) set itself up in the start's pass
// over the figure handlers: he faces the way his side plays. The match frame then runs the match
// logic with every routine live while the taker counts out the timed start, the ball at his feet
// on the centre spot in the kick-off phase, the start signalled from the 30th count on; through
// the wait every player keeps the target the kick-off placement gave him (the free players hold
// behaviour 0, which keeps a target).
TEST_F(MatchWorldRun, TheStartSetsUpTheKickOffAndTheTakerCountsOutTheTimedStart) {
    support::FatalThrowScope fatal;
    console_frame();
    ASSERT_EQ(u8(scene_byte), scene_match_frame);
    EXPECT_EQ(u8(ram::loader_skip_flag.addr), 0);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), kick_off_phase);
    EXPECT_EQ(u8(us::ram::match_period.addr), 0);

    const us::restart_state state(rdram, us::ram::restart_state_addr, "test");
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const uint32_t taker = state.taker();
    ASSERT_GE(taker, us::ram::match_figures.address_of(0));
    ASSERT_LT(taker, us::ram::match_figures.address_of(us::figures_per_side));
    const us::match_figure kicker(rdram, taker, "test");
    EXPECT_EQ(kicker.action_id(), kick_off_taker_action);
    const bool plays_towards_plus_z = (us::team_record(rdram, kicker.team(), "test").match_word() & 0x1) != 0;
    EXPECT_EQ(kicker.facing(), plays_towards_plus_z ? 0.0f : pi);
    uint32_t partners = 0;
    for (uint32_t side = 0; side < us::sides; side++) {
        EXPECT_EQ(us::team_record(rdram, us::ram::team_records.address_of(side), "test").goals(), 0u);
        for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
            const us::match_figure f(rdram, us::ram::match_figures.address_of(side * us::figures_per_side + slot),
                                     "test");
            partners += f.action_id() == kick_off_partner_action ? 1 : 0;
            if (side == 1) {
                const float d2 = f.pos_x() * f.pos_x() + f.pos_z() * f.pos_z();
                EXPECT_GE(d2, circle_radius * circle_radius) << "slot " << slot;
            }
        }
    }
    EXPECT_EQ(partners, 1u);
    // Every player stays on the place the kick-off placement gave him: the goalkeepers in their
    // goals and the others on their kick-off spots keep their targets through the wait.
    struct place {
        int16_t z, x;
    };
    place placed[us::sides * us::pitch_slots];
    const auto figure_at = [&](uint32_t k) {
        return us::match_figure(
            rdram,
            us::ram::match_figures.address_of((k / us::pitch_slots) * us::figures_per_side + k % us::pitch_slots),
            "test");
    };
    for (uint32_t k = 0; k < us::sides * us::pitch_slots; k++) {
        placed[k] = {figure_at(k).target_z(), figure_at(k).target_x()};
    }

    for (uint32_t c = 1; c < kick_count; c++) {
        const uint16_t counter = us::ram::match_frame_counter(rdram);
        ASSERT_NO_THROW(console_frame()) << "count " << c;
        ASSERT_EQ(u8(scene_byte), scene_match_frame) << "count " << c;
        ASSERT_EQ(us::ram::match_frame_counter(rdram), static_cast<uint16_t>(counter + 1)) << "count " << c;
        ASSERT_EQ(kicker.action_id(), kick_off_taker_action) << "count " << c;
        ASSERT_EQ(ball.holder(), taker) << "count " << c;
        ASSERT_EQ(ball.pos_x(), 0.0f) << "count " << c;
        ASSERT_EQ(ball.pos_z(), 0.0f) << "count " << c;
        ASSERT_EQ(u8(ram::match_scene_mode.addr), kick_off_phase) << "count " << c;
        EXPECT_EQ((u32(match_flags_a) & start_signalled) != 0, c >= signal_count) << "count " << c;
        for (uint32_t k = 0; k < us::sides * us::pitch_slots; k++) {
            const us::match_figure f = figure_at(k);
            ASSERT_EQ(f.target_z(), placed[k].z)
                << "side " << k / us::pitch_slots << " slot " << k % us::pitch_slots << " count " << c;
            ASSERT_EQ(f.target_x(), placed[k].x)
                << "side " << k / us::pitch_slots << " slot " << k % us::pitch_slots << " count " << c;
        }
    }
}

// At the timed start's 90th count the taker is handed over to the kick with the pass request,
// the dead-ball bit and the action record of the kick-off. The kick's animation, played by the
// engine's instance pass, reaches its contact event: the ball leaves the centre spot and the
// taker's feet, the restart counts as taken and open play resumes, while the presentation
// loading stays idle and the match frame goes on stepping the match logic.
TEST_F(MatchWorldRun, TheTimedStartHandsTheTakerOverToTheKickOffPassAndOpenPlayResumes) {
    // Within the kick's 24-frame animation the contact comes after 8.
    constexpr uint32_t kick_frames = 24;
    support::FatalThrowScope fatal;
    console_frame();
    ASSERT_EQ(u8(scene_byte), scene_match_frame);
    const us::restart_state state(rdram, us::ram::restart_state_addr, "test");
    const us::match_figure taker(rdram, state.taker(), "test");
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    for (uint32_t c = 1; c < kick_count; c++) {
        ASSERT_NO_THROW(console_frame()) << "count " << c;
    }
    ASSERT_EQ(taker.action_id(), kick_off_taker_action);
    ASSERT_NO_THROW(console_frame());
    EXPECT_EQ(taker.action_id(), kick_action);
    EXPECT_EQ(taker.button_events(), pass_request);
    EXPECT_NE(taker.flags_e8() & dead_ball_kick, 0);
    EXPECT_EQ(taker.action_record(), kick_off_record);
    EXPECT_EQ(ball.holder(), taker.addr());
    EXPECT_EQ(u8(ram::match_scene_mode.addr), kick_off_phase);

    uint32_t resumed = 0;
    for (uint32_t n = 1; n <= kick_frames && resumed == 0; n++) {
        const uint16_t counter = us::ram::match_frame_counter(rdram);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        ASSERT_EQ(u8(scene_byte), scene_match_frame) << "frame " << n;
        ASSERT_EQ(u8(presentation_loading), 0) << "frame " << n;
        ASSERT_EQ(us::ram::match_frame_counter(rdram), static_cast<uint16_t>(counter + 1)) << "frame " << n;
        if (u8(ram::match_scene_mode.addr) == open_play) {
            resumed = n;
        }
    }
    ASSERT_NE(resumed, 0u) << "the kick-off was not taken within the kick's animation";
    EXPECT_EQ(ball.holder(), 0u);
    EXPECT_EQ(ball.last_touch(), taker.addr());
    ASSERT_NO_THROW(console_frame());
    EXPECT_GT(ball.pos_x() * ball.pos_x() + ball.pos_z() * ball.pos_z(), 0.0f);
}

// Controller 0, in use by the front end's setting byte and given button configuration 0 by the
// pre-match team screen, drives the kick-off taker through control record 0: each frame the
// match step reads its pad record, and A comes in as the configuration's logical pass button,
// pressed in the frame of the press and held while it is held.
TEST_F(MatchWorldRun, ControllerZeroDrivesTheTakerThroughControlRecordZero) {
    constexpr uint32_t pad0 = ram::pad_records;
    constexpr uint16_t button_a = 0x8000, logical_pass = 0x4;
    constexpr uint16_t human_controlled = 0x1;
    console_frame();
    ASSERT_EQ(u8(scene_byte), scene_match_frame);
    const us::restart_state state(rdram, us::ram::restart_state_addr, "test");
    const us::match_figure taker(rdram, state.taker(), "test");
    const us::control_record record(rdram, us::ram::control_records.address_of(0), "test");
    EXPECT_NE(record.in_use(), 0);
    EXPECT_EQ(record.pad(), pad0);
    EXPECT_EQ(record.figure(), taker.addr());
    EXPECT_EQ(taker.control(), record.addr());
    EXPECT_NE(taker.control_flags() & human_controlled, 0);

    struct pad_frame {
        uint16_t held, pressed;
        uint16_t logical_held, logical_pressed;
    };
    const pad_frame frames[] = {
        {0, 0, 0, 0},
        {button_a, button_a, logical_pass, logical_pass},
        {button_a, 0, logical_pass, 0},
        {0, 0, 0, 0},
    };
    for (const pad_frame& p : frames) {
        put_u16(pad0 + 2, p.held);
        put_u16(pad0 + 4, p.pressed);
        console_frame();
        EXPECT_EQ(record.held(), p.logical_held) << "held " << std::hex << p.held;
        EXPECT_EQ(record.pressed(), p.logical_pressed) << "pressed " << std::hex << p.pressed;
    }
}

// Three thousand frames as the kernel's frame runs the match world, with every routine live and
// the live match's scripted controller on port 0: no fatal, the scene the match frame, every
// frame one match step of the match logic. The kick-off is taken and open play runs from then on
// with the ball on the pitch; play stops only when the ball leaves it (over a line or into a
// goal), and the frames run on through the stoppage. A goal's replay pauses the match, and the
// viewer leaves for the match-start scene, which sets up the kick-off again: a frame that begins
// paused or in that scene steps no match logic. The players run (most outfield players of both
// sides end up far from where the kick-off placed them), the ball is played off the centre spot
// and the match stays in the first half, as the image's 120-second half at the match's length
// setting keeps it.
TEST_F(MatchWorldRun, ThreeThousandFramesRunWithEveryRoutineLive) {
    constexpr uint32_t frames = 3000;
    constexpr float half_length = 509.0f, half_width = 351.0f;
    // Moved: more than 50 units from the kick-off place at some frame.
    constexpr float moved = 50.0f;
    // The kick-off pass carries the ball more than 10 units off the centre spot.
    constexpr float off_spot = 10.0f;
    support::FatalThrowScope fatal;
    console_frame();
    ASSERT_EQ(u8(scene_byte), scene_match_frame);
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    struct place {
        float x, z;
    };
    place start[us::sides][us::pitch_slots];
    bool has_moved[us::sides][us::pitch_slots] = {};
    for (uint32_t side = 0; side < us::sides; side++) {
        for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
            const us::match_figure f(rdram, us::ram::match_figures.address_of(side * us::figures_per_side + slot),
                                     "test");
            start[side][slot] = {f.pos_x(), f.pos_z()};
        }
    }
    uint32_t kicked_off = 0;
    float farthest_ball = 0.0f;
    uint8_t phase_before = u8(ram::match_scene_mode.addr);
    for (uint32_t n = 0; n < frames; n++) {
        const uint16_t counter = us::ram::match_frame_counter(rdram);
        const bool started_paused = us::scene3d::ram::pause_flag(rdram) != 0 || u8(scene_byte) == scene_match_start;
        ASSERT_NO_THROW(play_frame(n)) << "frame " << n;
        const bool no_match_step = started_paused || us::scene3d::ram::pause_flag(rdram) != 0;
        const uint8_t phase = u8(ram::match_scene_mode.addr);
        if (u8(scene_byte) == scene_match_start) {
            ASSERT_EQ(phase, goal_phase) << "frame " << n << ": the match start came without a goal";
        } else {
            ASSERT_EQ(u8(scene_byte), scene_match_frame) << "frame " << n;
        }
        ASSERT_EQ(us::ram::match_frame_counter(rdram), static_cast<uint16_t>(no_match_step ? counter : counter + 1))
            << "frame " << n;
        const bool on_the_pitch = ball.pos_z() * ball.pos_z() <= half_length * half_length &&
                                  ball.pos_x() * ball.pos_x() <= half_width * half_width;
        if (kicked_off == 0 && phase == open_play) {
            kicked_off = n;
        } else if (kicked_off != 0 && phase_before == open_play && phase != open_play) {
            EXPECT_FALSE(on_the_pitch) << "play stopped with the ball on the pitch, frame " << n;
        }
        if (phase == open_play && phase_before == open_play) {
            ASSERT_TRUE(on_the_pitch) << "frame " << n;
        }
        phase_before = phase;
        farthest_ball = std::max(farthest_ball, ball.pos_x() * ball.pos_x() + ball.pos_z() * ball.pos_z());
        for (uint32_t side = 0; side < us::sides; side++) {
            for (uint32_t slot = 0; slot < us::pitch_slots; slot++) {
                const us::match_figure f(rdram, us::ram::match_figures.address_of(side * us::figures_per_side + slot),
                                         "test");
                const float dx = f.pos_x() - start[side][slot].x, dz = f.pos_z() - start[side][slot].z;
                has_moved[side][slot] = has_moved[side][slot] || dx * dx + dz * dz > moved * moved;
            }
        }
    }
    EXPECT_GT(kicked_off, kick_count - 1);
    EXPECT_LT(kicked_off, kick_count + 30);
    EXPECT_GT(farthest_ball, off_spot * off_spot);
    for (uint32_t side = 0; side < us::sides; side++) {
        uint32_t runners = 0;
        for (uint32_t slot = 1; slot < us::pitch_slots; slot++) {
            runners += has_moved[side][slot] ? 1 : 0;
        }
        EXPECT_GE(runners, 6u) << "side " << side;
    }
    EXPECT_EQ(u8(us::ram::match_period.addr), 0);
    expect_sound_queue_drained();
}

// The commentary is on, as the game's start leaves it. Controller 0 runs side 0's figure to the
// goal and shoots until a goal (the steering of `steer_to_goal`), and the live match's script
// plays on after it. At the tenth count of the timed start
// after a goal the taker's wait queues the score's cue and a hold of 180 frames behind it. Once
// the queue hands the hold on, its time left (the game state's retrace timer) falls by one at
// every retrace, whatever is queued behind it, and the queue then hands on the rest and is empty
// again; the sounds of play went through the sound queue, each audio frame emptying it.
TEST_F(MatchWorldRun, TheCommentaryHeldAtTheKickOffAfterAGoalRunsOutAtOneFramePerRetrace) {
    constexpr uint32_t frames = 3000;
    constexpr int16_t kick_off_hold = 180;
    // Shot from within 50 of the goal line the chip comes down over the line, not in front of the
    // keeper.
    static constexpr float chip_range = 50.0f;
    support::FatalThrowScope fatal;
    const us::game_state gs(rdram, us::game_state_addr, "test");
    bool after_goal = false;
    uint32_t n = 0;
    int16_t held = 0;
    const auto to_goal = [](uint8_t* memory, uint32_t frame) { steer_to_goal::write_reading(memory, frame, chip_range); };
    for (; n < frames && held != kick_off_hold; n++) {
        ASSERT_NO_THROW(play_frame(n, after_goal ? support::LiveMatch::write_controller : +to_goal)) << "frame " << n;
        const uint8_t phase = u8(ram::match_scene_mode.addr);
        after_goal = after_goal || phase == goal_phase;
        held = after_goal && phase == kick_off_phase ? gs.retrace_timer().get() : 0;
    }
    ASSERT_EQ(held, kick_off_hold) << "no kick-off after a goal handed on the hold";
    // Down to 1: in the frame its retrace takes it to 0 the queue may hand on the next element.
    for (int16_t left = kick_off_hold - 1; left > 0; left--, n++) {
        ASSERT_NO_THROW(play_frame(n)) << "frame " << n;
        ASSERT_EQ(gs.retrace_timer(), left) << "frame " << n;
    }
    for (; n < frames && run<uint16_t>(fn::get_queued_cue_total) != 0; n++) {
        ASSERT_NO_THROW(play_frame(n)) << "frame " << n;
    }
    EXPECT_EQ(run<uint16_t>(fn::get_queued_cue_total), 0u) << "the commentary queue never emptied";
    expect_sound_queue_drained();
}

// A ball played over the touch line in open play (here rolled from where the kick-off left it
// towards the line at x = -351, 4 units a frame, every frame until play stops) is a throw-in
// against the side that touched it last, and the other side takes it on the pitch, as the game
// does: the taker's action record walks him to the restart spot, where he puts the ball down
// (action 28) and becomes the thrower (action 15) on the line; the computer's side chooses its
// throw, the thrower releases the ball into play, the restart counts as taken and open play
// resumes (play phase 0, the restart byte cleared) with the playing time running again. The
// throw leaves the thrower's hands moving (the ball held up in his hands by his pose), and he is
// not the next to touch it: play stays open through the 100 frames after it, with no free kick
// for a second touch. Played on the figures' own models: with the ball at a thrower's feet, below
// the 1.4 the drive's fall is timed to, the drive's fall-time quadratic has no root and the ball
// left at a speed near 0, for him to touch again.
TEST_F(MatchWorldRun, BallOverTheTouchLineIsThrownInAndOpenPlayResumes) {
    constexpr uint32_t roll_from = 300, frames = 3000;
    constexpr uint8_t throw_in = 2;
    constexpr uint16_t placement_action = 28, thrower_action = 15;
    constexpr float touch_line = 351.0f, roll_speed = 4.0f;
    support::FatalThrowScope fatal;
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::restart_state state(rdram, us::ram::restart_state_addr, "test");
    uint32_t n = 0;
    for (; n < frames && u8(ram::match_scene_mode.addr) != throw_in; n++) {
        support::LiveMatch::write_controller(rdram, n);
        if (n >= roll_from) {
            ball.holder() = 0;
            ball.possessor() = 0;
            ball.state() = rolling_state;
            ball.speed() = roll_speed;
            ball.direction() = -pi / 2.0f;
            ball.vel_x() = -roll_speed;
            ball.vel_z() = 0.0f;
        }
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), throw_in) << "the ball never went out";
    EXPECT_EQ(us::ram::restart_phase(rdram), throw_in);
    EXPECT_EQ(ball.stoppage_flags() & 0xC, 0x4) << "over the touch line at -x";
    const uint32_t at_fault = us::match_figure(rdram, ball.last_touch(), "test").team();
    EXPECT_EQ(ball.conceding_team(), at_fault);
    const uint32_t taker = state.taker();
    ASSERT_NE(taker, 0u);
    const us::match_figure thrower(rdram, taker, "test");
    EXPECT_EQ(thrower.team(), us::team_record(rdram, at_fault, "test").opponent_team());
    const uint16_t play_left = us::match::ram::play_seconds_left(rdram);

    bool placed = false, thrown_from_line = false, held = false, released = false;
    float release_speed = 0.0f, held_height = 0.0f;
    // The ball's height in the thrower's hands, and its speed in the first frame out of them.
    const auto watch_the_release = [&] {
        if (thrower.action_id() == thrower_action && ball.holder() == taker) {
            held = true;
            held_height = ball.pos_y();
        }
        if (held && !released && ball.holder() == 0) {
            released = true;
            release_speed = ball.speed();
        }
    };
    for (; n < frames && u8(ram::match_scene_mode.addr) != open_play; n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        ASSERT_EQ(u8(scene_byte), scene_match_frame) << "frame " << n;
        placed = placed || thrower.action_id() == placement_action;
        if (thrower.action_id() == thrower_action) {
            ASSERT_TRUE(placed) << "frame " << n << ": the thrower took the ball before putting it down";
            thrown_from_line = std::fabs(std::fabs(thrower.pos_x()) - touch_line) < 5.0f;
        }
        watch_the_release();
    }
    ASSERT_EQ(u8(ram::match_scene_mode.addr), open_play) << "the throw was never taken";
    EXPECT_TRUE(thrown_from_line);
    EXPECT_EQ(us::ram::restart_phase(rdram), 0);
    EXPECT_EQ(ball.stoppage_flags(), 0);
    EXPECT_EQ(ball.flags_a() & 0x80, 0u) << "the restart counts as taken";
    EXPECT_EQ(ball.last_touch(), taker);
    EXPECT_EQ(us::match::ram::play_seconds_left(rdram), play_left)
        << "the playing time stood still while the ball was out";
    for (uint32_t k = 0; k < 100; k++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << n;
        watch_the_release();
        ASSERT_EQ(u8(ram::match_scene_mode.addr), open_play)
            << "frame " << n << ": play stopped again after the throw (a second touch's free kick is phase 5)";
    }
    ASSERT_TRUE(released) << "the ball never left the thrower's hands";
    EXPECT_GT(held_height, 1.4f) << "the thrower held the ball below its rest height";
    EXPECT_GT(release_speed, 1.0f) << "the throw leaves the thrower's hands without speed";
    EXPECT_LT(us::match::ram::play_seconds_left(rdram), play_left) << "the playing time runs again";
    EXPECT_LE(std::fabs(ball.pos_x()), touch_line);
}

// An image whose frame-loop section carries no action-handler table: the match start runs the
// game's own set-up (loaders, team and figure initialisation, kick-off placement) and ends at
// the first figure handler with the game's fatal message naming the routine, the figure and the
// handler word it found, without handing over to the match frame.
TEST_F(MatchWorldWithoutActionTable, WithoutTheActionHandlerTableTheStartEndsNamingTheFigureAndItsHandler) {
    support::FatalThrowScope fatal;
    EXPECT_FATAL(console_frame(), 1,
                 "run_match_figure_handlers (0x801E84BC): figure 0x80133DB0: the handler 0x00000000 of action id 0 is "
                 "not a loaded routine");

    // The stadium was loaded before: the start took the skip flag and did not run the loader.
    EXPECT_EQ(u8(ram::loader_skip_flag.addr), 0);
    // The match's groups came in through the game's own loaders.
    for (const recomp::fn_addr r : {fn::run_match_logic_step, fn::run_match_initialisation, fn::update_team_positioning,
                                    fn::run_restart_countdown}) {
        EXPECT_TRUE(callable(r)) << std::hex << r.vram;
    }
    // The teams' figures were made from the squads: the eleven of each side on the pitch, each
    // naming its squad member; no score and the first half, the scene still the match start.
    for (uint32_t side = 0; side < us::sides; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "test");
        EXPECT_EQ(t.goals(), 0u);
        for (uint32_t slot = 0; slot < us::figures_per_side; slot++) {
            const us::match_figure f(rdram, us::ram::match_figures.address_of(side * us::figures_per_side + slot),
                                     "test");
            EXPECT_EQ(f.active() != 0, slot < us::pitch_slots) << "side " << side << " slot " << slot;
            if (slot < us::pitch_slots) {
                EXPECT_EQ(f.player(), t.member(t.order(slot)).addr()) << "side " << side << " slot " << slot;
            }
        }
    }
    EXPECT_EQ(u8(us::ram::match_period.addr), 0);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), 1);
    EXPECT_EQ(u8(scene_byte), scene_match_start);
}

// The frames a short half may take: its 60 clock seconds of 31 frames, and the stoppages that stop
// the clock: a goal's sequence up to its kick-off (about 700 frames), and each goal kick, corner
// or free kick, taken after its taker's walk to the spot and its 450 frames of preparation, in
// the half and in its added time.
constexpr uint32_t first_half_frames = 6000;

// The playing time runs out in open play (as the kernel's frame runs the match world, so that a
// goal's replay ends and its kick-off is taken): the phase control ends the first half (play phase
// 11, kept in the restart byte), the figures walk off with the scene module's break record, and
// once the wait of the period's end is over the match hands over to the front end's half-time
// screens (the front-end scene, entry code 12), still in the first period, each goal of the half
// counted once.
TEST_F(MatchWorldShortHalf, TheFirstHalfEndsAndTheMatchHandsOverToTheHalfTimeScreens) {
    constexpr uint32_t frames = first_half_frames;
    constexpr uint8_t half_time = 11, front_end_scene = 6;
    constexpr uint16_t half_time_screens = 12;
    support::FatalThrowScope fatal;
    uint32_t n = 0, ended = 0, goals = 0;
    uint8_t phase_before = u8(ram::match_scene_mode.addr);
    for (; n < frames && u8(scene_byte) != front_end_scene; n++) {
        ASSERT_NO_THROW(play_frame(n)) << "frame " << n;
        const uint8_t phase = u8(ram::match_scene_mode.addr);
        goals += phase == goal_phase && phase_before != goal_phase ? 1 : 0;
        phase_before = phase;
        if (ended == 0 && u8(ram::match_scene_mode.addr) == half_time) {
            ended = n;
            EXPECT_EQ(us::ram::restart_phase(rdram), half_time);
            EXPECT_EQ(us::match::ram::play_seconds_left(rdram), 0);
            EXPECT_EQ(u8(us::ram::match_period.addr), 0);
        }
    }
    ASSERT_NE(ended, 0u) << "the half never ended";
    // A clock second lasts 31 frames.
    EXPECT_GE(ended, 31u * half_seconds);
    ASSERT_EQ(u8(scene_byte), front_end_scene) << "no hand-over to the front end";
    EXPECT_GT(n, ended);
    EXPECT_EQ(us::engine::ram::fe_entry_code(rdram), half_time_screens);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), half_time);
    EXPECT_EQ(u8(us::ram::match_period.addr), 0);
    uint32_t scored = 0;
    for (uint32_t side = 0; side < us::sides; side++) {
        scored += us::team_record(rdram, us::ram::team_records.address_of(side), "test").goals();
    }
    EXPECT_EQ(scored, goals);
}

// Back from the half-time screens the match-start scene starts the second half: the period
// number goes to 1, the side that did not kick off the first half (side 1) kicks off, the other
// keeps its "kicks off this period" bit clear, and the kick-off is taken into open play (phase
// 0) with the playing time of the new half running.
TEST_F(MatchWorldShortHalf, TheSecondHalfStartsWithTheOtherSidesKickOff) {
    constexpr uint32_t frames = first_half_frames, open_frames = 100;
    constexpr uint8_t front_end_scene = 6, second_half = 1;
    constexpr uint32_t kicks_off_this_period = 0x10, kicks_off_now = 0x2;
    support::FatalThrowScope fatal;
    uint32_t n = 0;
    for (; n < frames && u8(scene_byte) != front_end_scene; n++) {
        ASSERT_NO_THROW(play_frame(n)) << "frame " << n;
    }
    ASSERT_EQ(u8(scene_byte), front_end_scene) << "the first half never ended";
    ASSERT_NO_THROW(return_from_half_time_screens());
    ASSERT_EQ(u8(scene_byte), scene_match_start);

    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const us::team_record t1(rdram, us::ram::team_records.address_of(1), "test");
    support::LiveMatch::write_controller(rdram, n++);
    ASSERT_NO_THROW(console_frame());
    ASSERT_EQ(u8(scene_byte), scene_match_frame);
    EXPECT_EQ(u8(us::ram::match_period.addr), second_half);
    EXPECT_EQ(u8(ram::match_scene_mode.addr), kick_off_phase);
    EXPECT_EQ(t0.match_word() & (kicks_off_this_period | kicks_off_now), 0u);
    EXPECT_EQ(t1.match_word() & (kicks_off_this_period | kicks_off_now), kicks_off_this_period | kicks_off_now);
    const us::restart_state state(rdram, us::ram::restart_state_addr, "test");
    const uint32_t taker = state.taker();
    ASSERT_NE(taker, 0u);
    EXPECT_EQ(us::match_figure(rdram, taker, "test").team(), t1.addr());
    const uint16_t half_left = us::match::ram::play_seconds_left(rdram);
    EXPECT_GT(half_left, 0);

    uint32_t kicked_off = 0;
    for (uint32_t k = 0; k < frames && kicked_off == 0; k++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << k;
        ASSERT_EQ(u8(scene_byte), scene_match_frame) << "frame " << k;
        kicked_off = u8(ram::match_scene_mode.addr) == open_play ? k : 0;
    }
    ASSERT_NE(kicked_off, 0u) << "the second half's kick-off was never taken";
    EXPECT_GT(kicked_off, kick_count - 2);
    EXPECT_EQ(us::match_ball(rdram, us::ram::ball_addr, "test").last_touch(), taker);
    for (uint32_t k = 0; k < open_frames; k++, n++) {
        support::LiveMatch::write_controller(rdram, n);
        ASSERT_NO_THROW(console_frame()) << "frame " << k;
    }
    EXPECT_EQ(u8(ram::match_scene_mode.addr), open_play);
    EXPECT_LT(us::match::ram::play_seconds_left(rdram), half_left) << "the second half's clock runs";
    EXPECT_EQ(u8(us::ram::match_period.addr), second_half);
}

} // namespace
