#pragma once
// What the open-play module's routines share: the section they load with, the request words
// they answer with, the team tactic flags only they name, the level tables of the module's data,
// and the small geometry every decision asks for (bearings and distances between figures and
// points, angle differences).
#include <cstdint>

#include "../tactics/tactics_access.hpp"

namespace us::match::openplay {

using namespace tactics;

// The module lives in the slot at 0x801F34B0 while the ball is in play; the dead-ball module
// takes the slot at every stoppage.
constexpr uint32_t open_play_section = 5;

// The request words the module hands the driver, which the player-behaviour overlay ORs into
// the control record's computer requests; the ball-holder step answers with the same words.
namespace request {
constexpr uint16_t none = 0x0000;
// The two kicks of aim_kick_at_point (kind 0 and the other kinds); the first is also the take-on
// and the plain challenge.
constexpr uint16_t kick = 0x0001;
constexpr uint16_t lofted_kick = 0x0004;
// A shot or a long kick, aimed by the module beforehand.
constexpr uint16_t shot = 0x0008;
// Shot and kick together: the challenge that meets the ball player's path.
constexpr uint16_t tackle = 0x0009;
// A move the officials should not see.
constexpr uint16_t unseen_move = 0x000F;
// The pass of a plan has left: control is with the receiver.
constexpr uint16_t pass_played = 0x0800;
constexpr uint16_t tackle_from_behind = 0x2000;
// The follow-ups of a planned pass: the receiver's run, the match logic's move.
constexpr uint16_t through_run = 0x4000;
constexpr uint16_t planned_move = 0x8000;
// The pass follow-up's answer when it decided nothing.
constexpr uint16_t no_decision = 0xFFFF;
} // namespace request

// Team tactic flag bits only this module names.
namespace flag {
using namespace plan_flags;
// The goal side a shot goes to.
constexpr uint32_t goal_side_minus = 0x40;
constexpr uint32_t goal_side_plus = 0x80;
// The pass follow-up gave up; the match logic reads it.
constexpr uint32_t follow_up_given_up = 0x400000;
// Cleared together when an opponent touched the ball last.
constexpr uint32_t dropped_on_opponent_touch =
    request_waiting | one_two_planned | return_pass_pair | await_return_pass | dribble_turn | keep_pressure;
static_assert(~dropped_on_opponent_touch == 0xFC77F7EF);
} // namespace flag
// Bits of the second flag word.
namespace flag_2 {
constexpr uint32_t pass_plan_step = 0x1;
// The figure that last touched the ball runs on with it.
constexpr uint32_t run_on = 0x4;
} // namespace flag_2

// Bits of the figure words the module sets.
constexpr uint16_t request_made = 0x4;            // +0xE6
constexpr uint16_t run_on_bits = 0xC;             // +0xE6
constexpr uint16_t run_on_gait = 0x80;            // +0xF2
constexpr uint32_t challenging = 0x10000;         // +0xC0
constexpr uint32_t pressing_mark = 0x80;          // +0xC8
constexpr uint16_t request_locked = 0x2;          // +0xE6

// Angles as the module's single-precision constants hold them.
constexpr float half_pi_f = 1.5707964f;

// A row of the off-ball step's table, one per team level.
struct open_play_level_row : record_view<open_play_level_row> {
    static constexpr uint32_t size = 40;
    using record_view::record_view;

    mem_ref<float> uncovered_speed() const { return field<float, 0x00>(); }
    mem_ref<uint16_t> fast_run_play_frames() const { return field<uint16_t, 0x04>(); }
    mem_ref<uint16_t> fast_run_kick_frames() const { return field<uint16_t, 0x06>(); }
    mem_ref<uint16_t> marking_play_frames() const { return field<uint16_t, 0x08>(); }
    mem_ref<uint16_t> marking_kick_frames() const { return field<uint16_t, 0x0A>(); }
    mem_ref<int16_t> fast_run_radius() const { return field<int16_t, 0x0C>(); }
    mem_ref<int16_t> settled_radius() const { return field<int16_t, 0x0E>(); }
    mem_ref<uint16_t> ahead_slow_down() const { return field<uint16_t, 0x10>(); }
    mem_ref<float> ahead_speed() const { return field<float, 0x14>(); }
    mem_ref<float> ahead_min_speed() const { return field<float, 0x18>(); }
    mem_ref<uint16_t> marking_slow_down() const { return field<uint16_t, 0x1C>(); }
    mem_ref<float> marking_speed() const { return field<float, 0x20>(); }
    mem_ref<float> marking_min_speed() const { return field<float, 0x24>(); }
};
static_assert(open_play_level_row::size == 40);

constexpr uint32_t team_levels = 6;
constexpr record_pool<open_play_level_row, team_levels> level_rows{ram::open_play_level_rows};

// A team's level, the index of every level table of the module: a byte past the six entries is
// bad game data.
inline uint32_t level_of(const routine& r, const team_record& t) {
    const uint32_t level = t.level();
    if (level >= team_levels) {
        r.fatal("team 0x%08X: level %u lies past the six-entry level tables\n", t.addr(), level);
    }
    return level;
}

// A slot of the jump watch at +0xD74 of a team: a figure that jumps for the ball and the point it
// jumps from; figure word 0 is a free slot.
struct jump_slot : record_view<jump_slot> {
    static constexpr uint32_t size = 8;
    static constexpr uint32_t offset = 0xD74;
    static constexpr uint32_t count = 4;
    using record_view::record_view;

    mem_ref<uint32_t> figure() const { return field<uint32_t, 0x00>(); }
    mem_ref<int16_t> z() const { return field<int16_t, 0x04>(); }
    mem_ref<int16_t> x() const { return field<int16_t, 0x06>(); }
};

// The f32 at +0x7B0: the team's line reference (the key of its position list's third entry).
inline float line_reference(const routine& r, const team_record& t) {
    return r.view<keyed_pair>(t.position_list() + 2 * keyed_pair::size).key();
}

inline float bearing_to(const routine& r, float z1, float x1, float z2, float x2) {
    return r.call<float>(fn::get_angle_to_point, z1, x1, z2, x2);
}
inline float bearing_between(const routine& r, const match_figure& from, const match_figure& to) {
    return bearing_to(r, from.pos_z(), from.pos_x(), to.pos_z(), to.pos_x());
}
inline float distance_between(const routine& r, const match_figure& a, const match_figure& b) {
    return distance(r, a.pos_z(), a.pos_x(), b.pos_z(), b.pos_x());
}
inline float angle_gap(const routine& r, float a, float b) { return r.call<float>(fn::get_abs_angle_difference, a, b); }
// How far the figure's facing turns from the direction its ball bearing names.
inline float facing_gap_to_ball(const routine& r, const match_figure& f) {
    return angle_gap(r, f.facing(), f.ball_bearing());
}
inline float wrap_positive(const routine& r, float a) { return r.call<float>(fn::wrap_angle_positive, a); }

// Whether a figure word names a figure of the other team than `t` (0 names none).
inline bool of_other_team(const routine& r, uint32_t figure, const team_record& t) {
    return figure != 0 && r.view<match_figure>(figure).team() != t.addr();
}


// Clears the team's current plan: its code, flags and speed.
inline void clear_current_plan(const ball_holder_plan& p) {
    const plan_record plan = p.current();
    plan.code() = 0;
    plan.flags() = 0u;
    plan.speed_factor() = 0.0f;
}

} // namespace us::match::openplay
