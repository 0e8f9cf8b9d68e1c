#pragma once
// What the goalkeeper's routines share: the play phase, the team's side, the keeper's data
// bytes, the handlers' stamina drain and the actions they hand over to.
#include <cstdint>

#include "../action_frame.hpp"
#include "../motion/motion_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::match::keeper {

using motion::console_cos;
using motion::console_sin;
using motion::model_of;
using motion::wrapped_difference;

constexpr uint16_t action_stand = 3;
constexpr uint16_t action_keeper_ready = 33;
constexpr uint16_t action_keeper_release = 36;
constexpr uint8_t open_play = 0;
// Every frame of the stance, jump, leap, guard, dive, block, run-out and step handlers costs
// stamina at this rate (the float 0x42ADE979).
constexpr float keeper_stamina_rate = 86.956f;
// Bit 0x40000000 of the keeper's skill flags: the second level table and the level bonus.
constexpr uint32_t flagged_keeper = 0x40000000;
// +0xC4 bits the keeper's handlers set on their first frame.
constexpr uint32_t c4_keeper_action = 0x1;
constexpr uint32_t c4_stepping = 0x8000;

inline team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

// Bit 0 of the ball kick type's entry: a pass within a team.
inline bool kick_is_team_pass(const routine& r, uint16_t kick_type) {
    return (r.at(ram::kick_type_flags, kick_type) & 0x1) != 0;
}

// The team of a figure word, 0 for none.
inline uint32_t team_word_of(const routine& r, uint32_t figure) {
    return figure == 0 ? 0 : r.view<match_figure>(figure).team().get();
}

inline void drain_keeper_stamina(const routine& r, const match_figure& f) {
    r.call(fn::drain_player_stamina, f.addr(), keeper_stamina_rate);
}

inline void mirror(const routine& r, const match_figure& f, bool on) {
    r.call(on ? fn::set_model_flag_0x10 : fn::clear_model_flag_0x10, f.addr());
}

inline float angle_to(const routine& r, const match_figure& f, float z, float x) {
    return r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), z, x);
}

// A step of the predicted ball path; a step outside the table is bad data.
inline ball_path_step path_at(const routine& r, int32_t step) {
    if (step < 0 || step > static_cast<int32_t>(ball_path_steps - 1)) {
        r.fatal("ball-path step %d lies past the path table\n", step);
    }
    return r.at(ram::ball_path_table, static_cast<uint32_t>(step));
}

inline int32_t crossing_step(const routine& r, const match_figure& f) {
    return r.call<int32_t>(fn::find_ball_step_across_keeper_line, f.addr());
}

// Angle and distance from the figure to a point (z, x), through the motion library.
struct keeper_bearing {
    float angle;
    float distance;
};
inline keeper_bearing bearing_from(const routine& r, const match_figure& f, float z, float x) {
    const recomp::StackFrame pair(r.ctx(), 8);
    r.call<float>(fn::get_angle_and_distance_from_position, f.addr(), z, x, pair.addr());
    const mem_span<float> out = r.span<float>(pair.addr(), 2);
    return {out[0], out[1]};
}
inline keeper_bearing bearing_to_step(const routine& r, const match_figure& f, int32_t step) {
    const ball_path_step p = path_at(r, step);
    return bearing_from(r, f, p.z(), p.x());
}

// Angle and distance from where the keeper's velocity takes him in t frames to path step t: the
// re-aims of the jump and the guard in the air.
inline keeper_bearing bearing_after(const routine& r, const match_figure& f, int32_t t) {
    const auto tf = static_cast<float>(t);
    const float pz = f.pos_z() + f.vel_z() * tf;
    const float px = f.pos_x() + f.vel_x() * tf;
    const ball_path_step p = path_at(r, t);
    const recomp::StackFrame pair(r.ctx(), 8);
    r.call<float>(fn::get_angle_and_distance_to_point, pz, px, p.z().get(), p.x().get(), pair.addr());
    const mem_span<float> out = r.span<float>(pair.addr(), 2);
    return {out[0], out[1]};
}

// The animation speed factor of the team's keeper level (byte +0xE42).
inline float keeper_level_speed(const routine& r, const match_figure& f) {
    const uint8_t level = team_of(r, f).keeper_level_b();
    r.require_index(level, ram::keeper_level_count, "keeper level");
    return r.at(ram::keeper_speed_table, level);
}

// One unit along an angle; z stays put at the goal lines' ends of the pitch.
inline void sidestep(const routine& r, const match_figure& f, float angle) {
    if (f.pos_z() > -513.0f && f.pos_z() < 513.0f) {
        f.pos_z() = f.pos_z() + console_cos(r, angle);
    }
    f.pos_x() = f.pos_x() + console_sin(r, angle);
}

} // namespace us::match::keeper
