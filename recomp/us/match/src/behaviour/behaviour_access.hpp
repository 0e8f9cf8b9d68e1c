#pragma once
// What the behaviour routines share: the target point as the game stores it (truncated towards
// zero, 16-bit), the team frame, the figures a routine names by slot, the ball path and the
// pass record, and calls of the sister routines that build a target step by step.
#include <bit>
#include <cstdint>

#include "../motion/motion_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/numbers.hpp"

namespace us::match::behaviour {

using motion::console_cos;
using motion::console_sin;

constexpr int32_t goal_line = 509;
constexpr uint32_t last_path_step = ball_path_steps - 1;
// Slot bytes of 11 or more name no team-mate or opponent.
constexpr uint32_t no_figure_slot = pitch_slots;

// A pass in play: the designated receiver and the point where the ball is received.
struct pass_record : record_view<pass_record> {
    static constexpr uint32_t size = 0x62;
    using record_view::record_view;

    mem_ref<uint32_t> receiver() const { return field<uint32_t, 0x40>(); }
    mem_ref<int16_t> receive_z() const { return field<int16_t, 0x5E>(); }
    mem_ref<int16_t> receive_x() const { return field<int16_t, 0x60>(); }
};

// Flag bits of the figure's word +0xC0 that the ball-path routines keep.
namespace meeting_c0 {
constexpr uint32_t meeting = 0x4000;
constexpr uint32_t committed = 0x8000;
constexpr uint32_t stay_on_point = 0x200000;
constexpr uint32_t waiting_at_team_point = 0x400000;
constexpr uint32_t unavailable = 0x800000;
} // namespace meeting_c0

// Ball flag word bits: a pass in flight along the path table (0x1000), a tracked run (0x10).
constexpr uint32_t ball_on_path = 0x1000;
constexpr uint32_t ball_tracking_run = 0x10;
// The play-state bit the restart and pass routines set.
constexpr uint16_t play_state_restart_mark = 0x8000;

inline int16_t low16(int32_t v) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v))); }
// Every store of a computed value into a target halfword truncates towards zero.
template <typename F>
inline int16_t trunc16(F v) {
    return low16(trunc_w(v));
}

inline void set_target(const match_figure& f, int32_t z, int32_t x) {
    f.target_z() = low16(z);
    f.target_x() = low16(x);
}

inline position_record position_of(const routine& r, const match_figure& f) {
    return r.view<position_record>(f.position_record());
}

inline float ball_x(const routine& r) { return ball(r).pos_x(); }
inline float ball_z(const routine& r) { return ball(r).pos_z(); }

// The other team's figure in a slot (from the team's word +0x1C); a slot past the block is bad
// game data.
inline match_figure opponent_in_slot(const routine& r, const team_record& t, uint32_t slot) {
    if (slot >= figures_per_side) {
        r.fatal("slot %u of the other team lies past its figures\n", slot);
    }
    return r.view<match_figure>(t.opponent_figures() + slot * match_figure::size);
}

inline match_figure team_mate_in_slot(const routine& r, const team_record& t, uint32_t slot) {
    if (slot >= figures_per_side) {
        r.fatal("slot %u of the team lies past its figures\n", slot);
    }
    return team_figure(r, t, slot);
}

inline ball_path_step path_step(const routine& r, int32_t n) {
    if (n < 0 || static_cast<uint32_t>(n) > last_path_step) {
        r.fatal("ball-path step %d lies past the path table\n", n);
    }
    return r.at(ram::ball_path_table, static_cast<uint32_t>(n));
}

// The forward z of the third entry of the team's ordered player list.
inline float third_listed_forward_z(const routine& r, const team_record& t) {
    return r.view<keyed_pair>(t.position_list() + 2 * keyed_pair::size).key();
}

// Sister routines that take the figure alone.
inline void step(const routine& r, fn_addr routine_addr, const match_figure& f) { r.call(routine_addr, f.addr()); }
inline int16_t formation_x_for_side(const routine& r, const match_figure& f) {
    return static_cast<int16_t>(r.call<int32_t>(fn::get_formation_x_for_side, f.addr()));
}
inline void keep_from_own_goal_line(const routine& r, const match_figure& f, uint32_t d) {
    r.call(fn::keep_target_z_from_own_goal_line, f.addr(), d);
}
inline void towards_ball(const routine& r, const match_figure& f, float k) {
    r.call(fn::set_target_x_towards_ball, f.addr(), k);
}
inline void between_point_and_goal(const routine& r, const match_figure& f, float z, float x, float distance) {
    r.call(fn::set_target_between_point_and_goal, f.addr(), z, x, distance);
}
inline float forward_position(const routine& r, const match_figure& f) {
    return r.call<float>(fn::get_forward_position, f.addr());
}
inline float angle_of(const routine& r, float dx, float dz) { return r.call<float>(engine::fn::atan2_by_table, dx, dz); }

// {x, y, z} of the team's designated figure or the ball, in a frame on the emulated stack.
struct focus_point {
    float x;
    float z;
};
inline focus_point team_focus(const routine& r, const match_figure& f) {
    const recomp::StackFrame local(r.ctx(), 16);
    r.call(s1::fn::get_team_focus_position, local.addr(), f.addr());
    const mem_span<float> v = r.span<float>(local.addr(), 3);
    return {v[0], v[2]};
}

// Angle and distance from one point to another, through the motion library.
struct bearing {
    float angle;
    float distance;
};
inline bearing bearing_between(const routine& r, float z1, float x1, float z2, float x2) {
    const recomp::StackFrame local(r.ctx(), 8);
    r.call<float>(fn::get_angle_and_distance_to_point, z1, x1, z2, x2, local.addr());
    const mem_span<float> v = r.span<float>(local.addr(), 2);
    return {v[0], v[1]};
}

inline float bits_float(uint32_t bits) { return std::bit_cast<float>(bits); }

// Runs the behaviour routine the behaviour table names for a code, through the lookup; a code
// past the table or an entry that names no loaded routine is bad game data.
inline void run_behaviour_of_code(const routine& r, const match_figure& f, uint32_t code) {
    if (code >= ram::behaviour_code_count) {
        r.fatal("behaviour code %u lies past the behaviour table\n", code);
    }
    const uint32_t routine_addr = r.at(ram::behaviour_table, code);
    r.call_entry(
        routine_addr,
        [&] { r.fatal("the routine 0x%08X of behaviour code %u is not a loaded routine\n", routine_addr, code); },
        f.addr());
}

// Team word +0xEA4: the designated runner of a set piece goes to the goal line.
constexpr uint32_t runner_to_goal_line = 0x2000;
// Bits of the figure's halfword +0xE6 that the team logic's assignments set.
constexpr uint16_t assignment_marks = 0x300;
constexpr uint32_t action_record_set = figure_c4::action_record_set::mask;

} // namespace us::match::behaviour
