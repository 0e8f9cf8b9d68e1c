#pragma once
// Controller 0 playing side 0 in the friendly to a restart of the other side: with the ball at
// its figure's feet it runs for a point past a line and kicks the ball out over it, the touch line
// nearer its figure for a throw-in, or the goal line its side attacks, wide of the post nearer
// its figure, for a goal kick (or a corner when a defender touched it last). While play stands
// for the restart it leaves the buttons at rest, but at a throw-in of its own side. Set before
// each frame from the game's own state, given to the controllers by
// `whole_game_goal_run::steer_input`.
#include <cmath>
#include <cstdint>
#include <vector>

#include "librecomp/memory.hpp"
#include "support/view_stick.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"

#include "match/steer_to_goal.hpp"
#include "synthetic_friendly_run.hpp"
#include "whole_game_goal_run.hpp"
#include "whole_game_run.hpp"

namespace whole_game_set_piece_run {

using whole_game_goal_run::throw_in_phase;
inline constexpr uint8_t goal_kick_phase = 3, corner_phase = 4;
// The taker's action ids as he stands ready: the thrower of a throw-in, and the taker of a goal
// kick or corner.
inline constexpr uint16_t thrower_action = 15, set_piece_taker_action = 16;

inline bool is_throw_in(uint8_t phase) { return phase == throw_in_phase; }
inline bool is_goal_line_restart(uint8_t phase) { return phase == goal_kick_phase || phase == corner_phase; }

// Where in `seen`, from `from` on, the run has seen a restart of a phase `is_kind` accepts and
// then open play after it: the first frame of that open play, or `seen.size()` if not yet.
inline size_t restart_taken_at(const std::vector<whole_game_goal_run::GoalSeen>& seen, size_t from,
                               bool (*is_kind)(uint8_t)) {
    bool stopped = false;
    for (size_t i = from; i < seen.size(); i++) {
        const whole_game_goal_run::GoalSeen& s = seen[i];
        stopped = stopped || (s.scene == synthetic_friendly_run::scene_match_frame && is_kind(s.play_phase));
        if (stopped && s.play_phase == whole_game_run::open_play_phase) {
            return i;
        }
    }
    return seen.size();
}
// Whether the run has seen such a restart taken.
inline bool restart_taken(const std::vector<whole_game_goal_run::GoalSeen>& seen, bool (*is_kind)(uint8_t)) {
    return restart_taken_at(seen, 0, is_kind) < seen.size();
}

// The stick towards a point of the pitch under the match's view (the camera's heading and
// perspective).
inline void stick_towards(const us::match_figure& g, float to_x, float to_z) {
    const view_stick::Stick stick = view_stick::towards(g.rdram(), g, to_x, to_z, steer_to_goal::deflection);
    whole_game_goal_run::g_stick_x = stick.x;
    whole_game_goal_run::g_stick_y = stick.y;
}

// While side 0's player runs for the goal with the ball at his feet and a figure of the other side
// stands in his way (within 40 ahead of him, inside 45 degrees of his run to the goal's middle), he
// turns his run 60 degrees away from that figure, towards the side of the tackler the run already
// passes on, and keeps the ball from the tackle that would meet him head on. Leaves the steering
// as it is otherwise.
inline void run_round_the_tackler(uint8_t* rdram) {
    constexpr float in_the_way = 40.0f, at_feet = 10.0f, run_on = 100.0f;
    constexpr float cone = static_cast<float>(M_PI / 4), turn = static_cast<float>(M_PI / 3);
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    if (c.figure() == 0 || ball.possessor() != c.figure()) {
        return;
    }
    const us::match_figure g(rdram, c.figure(), "test");
    if (std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) >= at_feet) {
        return;
    }
    const us::team_record t0(rdram, us::ram::team_records.address_of(0), "test");
    const float goal_z = (t0.match_word() & 0x1) != 0 ? 509.0f : -509.0f;
    const float run = std::atan2(0.0f - g.pos_x(), goal_z - g.pos_z());
    float nearest = in_the_way, off = 0.0f;
    for (uint32_t k = us::match_figure_count / 2; k < us::match_figure_count; k++) {
        const us::match_figure o(rdram, us::ram::match_figures.address_of(k), "test");
        const float d = std::hypot(o.pos_x() - g.pos_x(), o.pos_z() - g.pos_z());
        const float a = std::remainder(std::atan2(o.pos_x() - g.pos_x(), o.pos_z() - g.pos_z()) - run,
                                       2.0f * static_cast<float>(M_PI));
        if (o.active() != 0 && d < nearest && std::fabs(a) < cone) {
            nearest = d;
            off = a;
        }
    }
    if (nearest < in_the_way) {
        const float away = run + (off > 0.0f ? -turn : turn);
        stick_towards(g, g.pos_x() + run_on * std::sin(away), g.pos_z() + run_on * std::cos(away));
    }
}

// Each frame of play the figure controller 0 steers runs at the ball; with the ball at his feet
// he runs for the point past the line and, within 60 of the line, presses B every eighth frame.
// Notes in `now` the buttons it gives.
inline void steer(uint8_t* rdram, whole_game_goal_run::GoalSeen& now, bool over_the_goal_line) {
    constexpr float touch_line = 351.0f, goal_line = 509.0f, beyond = 80.0f, kick_distance = 60.0f, at_feet = 10.0f;
    // Beside the goal: wide of the posts and inside the corner.
    constexpr float wide_of_the_post = 200.0f;
    whole_game_goal_run::clear_steering();
    now.buttons_given = 0;
    const bool playing =
        now.scene == synthetic_friendly_run::scene_match_frame &&
        (now.play_phase == whole_game_run::kick_off_phase || now.play_phase == whole_game_run::open_play_phase);
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    if (c.figure() == 0) {
        return;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const us::match_figure g(rdram, c.figure(), "test");
    if (!playing) {
        // While the other side throws in, the figure waits inside the line, where the throw lands;
        // side 0's own throw-ins it takes (`whole_game_goal_run::throws_in`).
        constexpr float inside = 60.0f;
        if (now.scene == synthetic_friendly_run::scene_match_frame && now.play_phase == throw_in_phase) {
            stick_towards(g, ball.pos_x() < 0.0f ? ball.pos_x() + inside : ball.pos_x() - inside, ball.pos_z());
            if (whole_game_goal_run::throws_in(now, g.team())) {
                whole_game_goal_run::g_buttons = synthetic_friendly_run::a_button;
                now.buttons_given = synthetic_friendly_run::a_button;
            }
        }
        return;
    }
    const bool at_his_feet =
        ball.possessor() == g.addr() && std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < at_feet;
    if (!at_his_feet) {
        stick_towards(g, ball.pos_x(), ball.pos_z());
        return;
    }
    const float side = g.pos_x() < 0.0f ? -1.0f : 1.0f;
    const float goal_z = (now.match_words[0] & 0x1) != 0 ? goal_line : -goal_line;
    const float to_x = over_the_goal_line ? side * wide_of_the_post : side * (touch_line + beyond);
    const float to_z = over_the_goal_line ? goal_z + (goal_z > 0.0f ? beyond : -beyond) : g.pos_z().get();
    stick_towards(g, to_x, to_z);
    const float to_the_line =
        over_the_goal_line ? std::fabs(goal_z - g.pos_z()) : std::fabs(side * touch_line - g.pos_x());
    if (to_the_line < kick_distance && now.frame % 8 == 0) {
        whole_game_goal_run::g_buttons = steer_to_goal::button_b;
        now.buttons_given = steer_to_goal::button_b;
    }
}

} // namespace whole_game_set_piece_run

namespace whole_game_set_piece_run {

// The thrower's halfwords: his frame sub-state's preparation wait (+0xD4), counted down to 0
// before a controller may choose or hand the throw over.
inline constexpr uint32_t thrower_preparation_wait = 0xD4;
// The take-over buttons: Z (the logical 0x2000 the control record's release bits carry).
inline constexpr uint16_t z_button = 0x2000;

// Controller 0 playing side 0 for a throw-in of its own: each frame of play its figure runs at the
// ball; with the ball at his feet he runs straight out to the nearer touch line and, within
// `standing_room` of it, lets the stick go and stands there facing out with the ball, until a
// figure of the other side goes in for it and its tackle puts the ball out over the line. While
// side 0 throws in, the first thrower (noted in `thrower`) hands the throw over: once his
// preparation wait has run out, Z is held 4 frame sequences out of every 16 and let go, the
// release the take-over reads; a team-mate who then stands as the thrower throws with A (3 frame
// sequences out of every 16). Notes in `now` the buttons it gives.
inline void steer_to_a_take_over(uint8_t* rdram, whole_game_goal_run::GoalSeen& now, uint32_t& thrower,
                                 float standing_room = 8.0f) {
    constexpr float touch_line = 351.0f, beyond = 80.0f, at_feet = 10.0f;
    whole_game_goal_run::clear_steering();
    now.buttons_given = 0;
    const us::control_record c(rdram, us::ram::control_records.address_of(0), "test");
    if (c.figure() == 0 || now.scene != synthetic_friendly_run::scene_match_frame) {
        return;
    }
    const uint32_t side_0 = us::ram::team_records.address_of(0);
    const us::match_figure g(rdram, c.figure(), "test");
    if (now.play_phase == throw_in_phase) {
        if (now.taker == 0 || now.taker_team != side_0 || now.taker_action != thrower_action) {
            return;
        }
        const us::match_figure t(rdram, now.taker, "test");
        if (thrower == 0) {
            thrower = now.taker;
        }
        if (t.action_step() != 1 || recomp::load_u16(rdram, now.taker + thrower_preparation_wait) != 0) {
            return;
        }
        const bool first = now.taker == thrower;
        const uint16_t buttons =
            first ? (now.frame % 16 < 4 ? z_button : 0) : (now.frame % 16 < 3 ? synthetic_friendly_run::a_button : 0);
        whole_game_goal_run::g_buttons = buttons;
        now.buttons_given = buttons;
        return;
    }
    if (now.play_phase != whole_game_run::kick_off_phase && now.play_phase != whole_game_run::open_play_phase) {
        return;
    }
    const us::match_ball ball(rdram, us::ram::ball_addr, "test");
    const bool at_his_feet =
        ball.possessor() == g.addr() && std::hypot(ball.pos_x() - g.pos_x(), ball.pos_z() - g.pos_z()) < at_feet;
    if (!at_his_feet) {
        stick_towards(g, ball.pos_x(), ball.pos_z());
        return;
    }
    const float out = g.pos_x() < 0.0f ? -1.0f : 1.0f;
    if (std::fabs(g.pos_x()) < touch_line - standing_room) {
        stick_towards(g, out * (touch_line + beyond), g.pos_z());
    }
}

} // namespace whole_game_set_piece_run
