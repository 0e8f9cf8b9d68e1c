#pragma once
// Controller 0 playing side 0 in the friendly chosen in the front end, through the runtime's input
// callback as a player gives the stick and the buttons: it calls and wins the coin toss, steers
// the figure it controls to the ball and the goal and shoots until side 0 has scored, and after a
// goal presses START when the match waits for play to go on. Set before each frame by the run's
// watcher from the game's own state (`before_the_frame`, `steer`); `steer_input` gives it to the
// controllers.
#include <atomic>
#include <cstdint>
#include <memory>

#include "librecomp/memory.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/teams.hpp"

#include "match/steer_to_goal.hpp"
#include "synthetic_image/goal_celebration.hpp"
#include "synthetic_image/match_loading_and_title_demo.hpp"
#include "synthetic_friendly_run.hpp"
#include "whole_game_run.hpp"

namespace whole_game_goal_run {

inline constexpr uint8_t goal_phase = 10;
inline constexpr uint8_t replay_page = 1;
// A team's scene bits: the focus figure celebrating, the scene over, the celebration done.
inline constexpr uint32_t focus_celebrating = 0x100, scene_over = 0x200, celebration_done = 0x400;
inline constexpr uint32_t scene_bit_mask = focus_celebrating | scene_over | celebration_done;

// The match as a goal's run sees it before a frame.
struct GoalSeen {
    int frame;
    uint8_t scene, play_phase, restart_kind;
    uint16_t goals[2];
    uint32_t match_words[2];
    uint16_t stoppage_flags;
    uint32_t conceding, possessor, last_touch, controlled;
    float ball_x, ball_z, ball_speed;
    bool confirmed;             // the goal sequence confirmed, to go on
    bool replay;                // the match paused on the replay page
    uint8_t skip_load;          // the match-start loader's skip flag
    uint32_t cloth_block;       // the cloth objects' file as the stadium's mesh stage loaded it
    int32_t loader_state;       // the match-start loader's state
    int32_t piece_index;        // the stadium piece the loader is at
    uint16_t buttons_given;     // the buttons the first controller's steering gives in this frame
    uint32_t taker;             // the restart's taker (the restart state's first word)
    uint16_t taker_action;      // his action id
    uint32_t taker_team;        // his team record
    uint32_t ball_flags_a;      // the ball's first flag word
    uint16_t kick_type, kick_flags; // the ball's kick type and flags, as the last kick set them
    uint32_t last_touch_team = 0;   // the team record of the figure that touched the ball last
    uint32_t scene_bits[2] = {};    // each side's scene bits (+0xEA4 bits 0x100, 0x200, 0x400)
    uint32_t focus = 0;             // the scene's focus figure (the scorer after a goal)
    uint16_t focus_action = 0;      // his action id
    uint16_t mates_celebrating = 0; // side 0's figures other than the focus in the opening celebration's action
    int16_t restart_z = 0, restart_x = 0; // the restart's spot (ball +0xD6, +0xD8)
};

inline GoalSeen read_goal(uint8_t* rdram, int frame) {
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    GoalSeen s{frame,
               us::game_state(rdram, us::game_state_addr, "test").scene_index(3),
               us::kernel::ram::match_scene_mode(rdram),
               us::ram::restart_phase(rdram),
               {},
               {},
               ball.stoppage_flags(),
               ball.conceding_team(),
               ball.possessor(),
               ball.last_touch(),
               c.figure(),
               ball.pos_x(),
               ball.pos_z(),
               ball.speed(),
               us::match::ram::end_confirm_state(rdram) != 0,
               us::scene3d::ram::pause_flag(rdram) != 0 && us::match::ram::pause_page(rdram) == replay_page,
               us::kernel::ram::loader_skip_flag(rdram),
               us::scene3d::ram::cloth_file_block(rdram),
               us::scene3d::ram::match_start_state(rdram),
               us::scene3d::ram::stage_step_index(rdram),
               0,
               us::restart_state(rdram, us::ram::restart_state_addr, "test").taker(),
               0,
               0,
               ball.flags_a(),
               ball.kick_type(),
               ball.kick_flags()};
    if (s.taker != 0) {
        const us::match_figure taker(rdram, s.taker, "test");
        s.taker_action = taker.action_id();
        s.taker_team = taker.team();
    }
    if (s.last_touch != 0) {
        s.last_touch_team = us::match_figure(rdram, s.last_touch, "test").team();
    }
    for (uint32_t side = 0; side < 2; side++) {
        const us::team_record t(rdram, us::ram::team_records.address_of(side), "test");
        s.goals[side] = t.goals();
        s.match_words[side] = t.match_word();
        s.scene_bits[side] = t.flags_ea4() & scene_bit_mask;
    }
    s.restart_z = ball.restart_z();
    s.restart_x = ball.restart_x();
    s.focus = us::match::ram::scene_focus_figure(rdram);
    if (s.focus != 0) {
        s.focus_action = us::match_figure(rdram, s.focus, "test").action_id();
    }
    for (uint32_t k = 0; k < us::match_figure_count / 2; k++) {
        const uint32_t at = us::ram::match_figures.address_of(k);
        if (at != s.focus &&
            us::match_figure(rdram, at, "test").action_id() == synthetic_image::celebration::celebration_action) {
            s.mates_celebrating++;
        }
    }
    return s;
}

// What the first controller gives the runtime's input callback in the next frame sequence, set
// by the watcher from the game's state before each frame.
inline std::atomic<uint16_t> g_buttons{0};
inline std::atomic<int16_t> g_stick_x{0}, g_stick_y{0};
inline void clear_steering() {
    g_buttons = 0;
    g_stick_x = 0;
    g_stick_y = 0;
}
// The stick as a player holds it for the reading the game's controller record is to get: the
// runtime's stick shaping keeps the direction, and a full push reads about 82 on an axis.
inline constexpr float full_push = 82.0f;
inline std::atomic<bool> g_toss_call{false};
inline void steer_input(int controller, uint16_t& buttons, float& x, float& y) {
    if (controller != 0) {
        if (g_toss_call) {
            buttons = 0;
        }
        return;
    }
    buttons = g_toss_call ? g_buttons.load() : static_cast<uint16_t>(buttons | g_buttons.load());
    x = static_cast<float>(g_stick_x.load()) / full_push;
    y = static_cast<float>(g_stick_y.load()) / full_push;
}

inline bool goal_scored(const GoalSeen& s) { return s.goals[0] + s.goals[1] > 0; }

// The toss of the pre-match scene: side 0 calls on the first controller (the friendly's control
// set-up is below 4), the stick moving the cursor between the two calls and A confirming. The
// result is 1 when the match frame counter is even, and that counter stands still through the
// pre-match scene, so the player calls what the counter gives, wins the toss and, as its winner,
// takes the kick-off. While side 0 calls, only this steering reaches the controllers.
inline constexpr uint8_t toss_call_step = 8;
inline bool call_the_toss(uint8_t* rdram) {
    namespace mram = us::match::ram;
    const us::game_state gs(rdram, us::game_state_addr, "test");
    const bool calling = gs.scene_index(3) == synthetic_image::prematch::scene_prematch_script &&
                         mram::prematch_step(rdram) == toss_call_step && mram::chooser_is_computer(rdram) == 0 &&
                         mram::chooser_side(rdram) == 0;
    g_toss_call = calling;
    if (calling) {
        const uint8_t call = (gs.match_frame_counter() & 1) == 0 ? 1 : 0;
        const bool on_the_call = mram::toss_cursor(rdram) == call;
        g_stick_y = on_the_call ? 0 : static_cast<int16_t>(steer_to_goal::deflection);
        g_buttons = on_the_call && whole_game_run::g_run->frame % 2 == 0 ? synthetic_friendly_run::a_button : 0;
    }
    return calling;
}

// After the goal the match waits until the side due to go on may (its scene is over: its
// celebration's handlers or its count say so), or a player presses START. The side in possession
// is over once the frames counted after the goal reach or pass 450 (both sides count into that one
// counter). Should the count be past 450 with the sequence not confirmed, controller 0 presses
// START (3 frame sequences out of every 40), as a player does who waits for play to go on; it
// stops pressing once the goal sequence is confirmed, so the replay plays out by itself.
inline constexpr uint16_t friendly_goal_count = 450;
inline bool goes_on_with_start(uint8_t* rdram, const GoalSeen& now) {
    return now.scene == synthetic_friendly_run::scene_match_frame && now.play_phase == goal_phase &&
           us::match::ram::end_confirm_state(rdram) == 0 && us::match::ram::goal_counter(rdram) > friendly_goal_count &&
           whole_game_run::g_run->frame % 40 < 3;
}

// Before a frame: whether the match is in progress with its toss called, so that `steer` is to
// set controller 0's steering; while side 0 calls the toss it sets the call.
inline bool before_the_frame(uint8_t* rdram) {
    if (recomp::load_u8(rdram, us::ram::match_in_progress.addr) == 0) {
        return false;
    }
    return !call_the_toss(rdram);
}

// At a throw-in of side 0 (the other side put the ball out) the game waits for its thrower's
// player: he throws with A (the image's short throw), 3 frame sequences out of every 16.
using restart_taker::throw_in_phase;
inline bool throws_in(const GoalSeen& now, uint32_t own_team) {
    return now.scene == synthetic_friendly_run::scene_match_frame && now.play_phase == throw_in_phase &&
           now.taker != 0 && now.taker_team == own_team && now.frame % 16 < 3;
}

// Each frame of play before the goal, controller 0 steers its figure to the goal and shoots, and
// takes its side's throw-ins; from the goal on its stick is left alone, and it presses START only
// when the match waits after the goal. Notes in `now` the buttons it gives.
inline void steer(uint8_t* rdram, GoalSeen& now) {
    using whole_game_run::kick_off_phase;
    using whole_game_run::open_play_phase;
    const bool playing = now.scene == synthetic_friendly_run::scene_match_frame &&
                         (now.play_phase == kick_off_phase || now.play_phase == open_play_phase);
    if (playing && !goal_scored(now)) {
        const steer_to_goal::Reading r = steer_to_goal::reading(rdram, static_cast<uint32_t>(now.frame));
        g_buttons = r.buttons;
        g_stick_x = r.stick_x;
        g_stick_y = r.stick_y;
    } else {
        clear_steering();
        g_buttons = goes_on_with_start(rdram, now) ? synthetic_friendly_run::start_button : 0;
        if (throws_in(now, us::ram::team_records.address_of(0))) {
            g_buttons = synthetic_friendly_run::a_button;
        }
    }
    now.buttons_given = g_buttons;
}

// Before and after a run: no steering, no toss being called.
inline void end_of_run() {
    clear_steering();
    g_toss_call = false;
}

} // namespace whole_game_goal_run
