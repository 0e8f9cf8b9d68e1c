#pragma once
// What the dead-ball module's restart cameras share: the camera record, the ready flag and the
// settings they read, the module's own data, the restart spot's zone codes, and the state
// dispatch that ends on a state outside a program's cases.
#include <cstdint>

#include "../match_access.hpp"
#include "librecomp/mips.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_camera.hpp"
#include "us_common/numbers.hpp"

namespace us::match::deadball {

// The module lives in the slot at 0x801F34B0 while play is stopped.
constexpr uint32_t dead_ball_section = 6;

// 0 while a restart camera runs; the set-piece execution waits for 1.
// The goal-kick camera follows the goalkeeper placing the ball.
constexpr global<int16_t> goal_keeper_follow_flag = ram::hud_screen_hold;
// The free-kick camera starts the sliding panel (state 1) once it has turned into place and
// waits for the panel to be shown in full (state 3).
constexpr uint8_t sliding_panel_start = 1;
constexpr uint8_t sliding_panel_shown = 3;
constexpr global<int16_t> free_kick_heading_target{0x801307EE};
// (the byte of the shared scene area that is the toss cursor before the kick-off)
constexpr global<uint8_t> free_kick_turn_flag{ram::toss_cursor.addr};
constexpr global<int16_t> wide_zone_heading_target{0x801307B4};
// Match state words: the restart's waits and the throw-in's open-play follow.
constexpr uint32_t camera_move_held = 0x20000000 | 0x8;
constexpr uint32_t taker_ready = 0x40;
constexpr uint32_t alt_distance_kept = 0x18000000;
constexpr uint32_t throw_in_follows_ball = 0x10000;
// A team record's word +0xEA4 with this bit forbids the free-kick camera move.
constexpr uint32_t camera_move_forbidden = 0x1000;
// The point the alternative cameras frame (z, x).

// The module's data, which comes with the module from the cartridge ROM.
using s6::ram::corner_heading_table;
using s6::ram::corner_heading_wrap, s6::ram::free_kick_view_turn, s6::ram::goal_kick_turn_step;
using s6::ram::corner_turn_table;
using s6::ram::near_distance_table;

constexpr uint8_t practice_mode = 9;
constexpr uint8_t drill_mode = 4;

inline match_camera cam(const routine& r) { return match_camera::at(r.rdram(), r.who()); }
inline uint8_t match_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()); }
inline bool second_style(const routine& r) { return ram::camera_view_setting(r.rdram()) != 0; }
inline float heading_offset(const routine& r) { return ram::camera_yaw_offset(r.rdram()); }
inline void set_fovy(const routine& r, float fovy) { r.call(scene3d::fn::set_camera_fovy, fovy); }
inline void set_ready(const routine& r) { ram::restart_camera_ready(r.rdram()) = 1; }

// The team whose figure takes the restart.
inline team_record restarting_team(const routine& r) {
    return team_of(r, r.view<match_figure>(match_state(r).taker()));
}

// The game's state switches have no default: a state outside their cases leaves through the
// runtime's jump-table error, which names the routine.
[[noreturn]] inline void bad_state(const routine& r) { recomp::switch_error(r.name(), r.addr().vram, 0); }

// The timed states of the free-kick, throw-in and alternative programs count down first and act
// when the count reaches 0.
inline bool count_down(const match_camera& c) {
    c.script_timer() = static_cast<uint8_t>(c.script_timer() - 1);
    return c.script_timer() == 0;
}
// The goal-kick and corner programs test first: a non-zero count is decremented and the state
// waits; it acts on the frame after the count has run out.
inline bool waited(const match_camera& c) {
    if (c.script_timer() != 0) {
        c.script_timer() = static_cast<uint8_t>(c.script_timer() - 1);
        return false;
    }
    return true;
}

inline void set_follow(const match_camera& c, float z, float x) {
    c.follow_z() = z;
    c.follow_x() = x;
}
inline void stop_follow(const match_camera& c) {
    c.follow_vel_z() = 0.0f;
    c.follow_vel_x() = 0.0f;
}
// Focus and look point together.
inline void frame_point(const match_camera& c, float z, float x) {
    set_follow(c, z, x);
    c.focus_z() = z;
    c.focus_x() = x;
}

// Wraps a heading that has left 0..360 by one turn.
inline float wrap_up(float heading) { return heading > 360.0f ? heading - 360.0f : heading; }
inline float wrap_down(float heading) { return heading < 0.0f ? heading + 360.0f : heading; }

// The free-kick zone of a spot: a z code 0-3 from the far goal line down, plus 8 far right and
// 4 far left.
inline uint8_t free_kick_zone(int32_t z, int32_t x) {
    const uint8_t zc = z >= 421 ? 0 : z >= 1 ? 1 : z >= -419 ? 2 : 3;
    const uint8_t xc = x >= 160 ? 8 : x <= -160 ? 4 : 0;
    return static_cast<uint8_t>(zc + xc);
}
// The corner quadrant of the restart spot, plus 4 in the second camera style.
inline uint8_t corner_zone(int32_t z, int32_t x, bool second) {
    const uint8_t q = z > 0 ? (x > 0 ? 0 : 1) : (x > 0 ? 2 : 3);
    return static_cast<uint8_t>(q + (second ? 4 : 0));
}
// The throw-in's side of the spot, plus 2 in the second camera style.
inline uint8_t throw_in_zone(int32_t x, bool second) {
    return static_cast<uint8_t>((x >= 0 ? 1 : 0) + (second ? 2 : 0));
}

} // namespace us::match::deadball
