#pragma once
// What the match camera's routines share: the record, the user settings and the tables they
// index, the teams' touchline flag, and the bytes the camera trades with the match frame.
#include <cstdint>

#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match_camera.hpp"

namespace us::match::camera {

constexpr uint32_t match_logic_section = 49;

// Bit 0x100 of a team's side word: the touchline camera runs for that team; bit 0x8 says which
// of the two side figures is the team's own.
constexpr uint32_t touchline_team = 0x100;
constexpr uint32_t other_side_figure = 0x8;

// Set at the end of the two-team touchline move; while set the phase-9 move steps the frame.
constexpr global<uint8_t> touchline_done = ram::hud_step_timer;
constexpr uint8_t replay_screen = 3;
// The player who released the ball last, read when the kick type is 32.
constexpr uint16_t released_kick = 32;

inline match_camera cam(const routine& r) { return match_camera::at(r.rdram(), r.who()); }

inline bool end_view(const routine& r) { return ram::camera_view_setting(r.rdram()) != 0; }

inline team_record side(const routine& r, uint32_t s) { return r.at(ram::team_records, s); }

inline bool team_flagged(const routine& r, uint32_t s) { return (side(r, s).match_word() & touchline_team) != 0; }
inline bool touchline_running(const routine& r) { return team_flagged(r, 0) || team_flagged(r, 1); }

inline uint8_t scene_phase(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()); }

// The elevation and the distance the settings choose; a setting past its table is bad data.
inline float elevation(const routine& r) {
    return r.at(ram::camera_elevation_table, ram::camera_elevation_setting(r.rdram()));
}
template <typename Table>
inline float distance_for_setting(const routine& r, const Table& table) {
    return r.at(table, ram::camera_distance_setting(r.rdram()));
}
// The elevation, looking down more steeply near either goal in the end view.
inline float elevation_at_focus(const routine& r) {
    const float base = elevation(r);
    if (!end_view(r)) {
        return base;
    }
    return base + 0.01f * r.call<float>(engine::fn::fabs_float, cam(r).focus_z().get());
}

inline float sine(const routine& r, float radians) { return r.call<float>(os::fn::sinf, radians); }
inline float cosine(const routine& r, float radians) { return r.call<float>(os::fn::cosf, radians); }

inline void set_fovy(const routine& r, float fovy) { r.call(scene3d::fn::set_camera_fovy, fovy); }

// The scene cameras' timed states lower the count first and act when it reaches 0.
inline bool count_down(const match_camera& c) {
    c.script_timer() = static_cast<uint8_t>(c.script_timer() - 1);
    return c.script_timer() == 0;
}
inline void next_state(const match_camera& c) { c.script_state() = static_cast<uint8_t>(c.script_state() + 1); }

// Focus and follow point on the restart spot.
inline void focus_on_restart_spot(const routine& r) {
    const match_camera c = cam(r);
    const match_ball b = ball(r);
    const float z = b.restart_z();
    const float x = b.restart_x();
    c.focus_z() = z;
    c.follow_z() = z;
    c.focus_x() = x;
    c.follow_x() = x;
}

} // namespace us::match::camera
