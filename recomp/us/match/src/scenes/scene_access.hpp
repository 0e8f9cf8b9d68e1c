#pragma once
// What the goal and period-end scenes share (section 9): the focus figure, the team's gathering
// point, the scene bits, the console's sine and cosine, the shared random draw and the records
// the set-ups hand out.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"

namespace us::match::scenes {

constexpr uint32_t section = 9;
constexpr float half_pi = 1.5707964f;
constexpr float three_half_pi = 4.712389f;

// Team +0xEA4: the four scene bits, the focus figure celebrating, the scene over, the gathering
// point behind the goal line.
constexpr uint32_t scene_bits = 0xF00;
constexpr uint32_t focus_celebrating = 0x100;
constexpr uint32_t scene_over = 0x200;
constexpr uint32_t celebration_done = 0x400;
constexpr uint32_t point_behind_goal = 0x800;
// Team +0xEA8: the team lines up on the negative-z half.
constexpr uint32_t lines_up_minus_z = 0x8;
// The match state bit the scoring, conceding and period-break set-ups raise.
constexpr uint32_t scene_set_up = 0x20;
// Figure +0xE6: the figure holds a record.
constexpr uint16_t record_marks = 0x300;
// The scene state of a figure whose script is to start, and of one that has its target.
constexpr uint16_t script_due = 4;
constexpr uint16_t target_given = 5;
constexpr uint32_t result_lost = 0, result_won = 1, result_none = 2;
constexpr uint8_t phase_shootout = 16;
constexpr uint16_t standing_action = 3;
// Figure +0xC0: the model drives the position.
constexpr uint32_t model_drives_mark = 0x40;

// Records of the set-piece module's data that several of the scenes' routines hand out: the
// short run, the end of a finale, and the chase of a team-mate.
using ram::short_run_record;
using ram::finale_done_record;
using ram::chase_record;

inline match_figure figure_at(const routine& r, uint32_t a) { return r.view<match_figure>(a); }
inline match_figure focus_figure(const routine& r) { return figure_at(r, ram::scene_focus_figure(r.rdram())); }
inline team_record team_at(const routine& r, uint32_t a) { return r.view<team_record>(a); }

inline uint32_t random_below(const routine& r, uint32_t n) { return r.call<uint32_t>(scene3d::fn::get_random_below, n); }
inline float cosine(const routine& r, float a) { return r.call<float>(os::fn::cosf, a); }
inline float sine(const routine& r, float a) { return r.call<float>(os::fn::sinf, a); }
inline match_model model_of(const routine& r, const match_figure& f) { return r.view<match_model>(f.model()); }
// The model drives the figure's position, and the 3D engine is told a model does.
inline void model_drives_position(const routine& r, const match_figure& f) {
    f.flags_c0() |= model_drives_mark;
    scene3d::ram::instance_control(r.rdram()) |= 2u;
}

inline int16_t truncated(float v) { return static_cast<int16_t>(trunc_w(v)); }
inline int16_t truncated(double v) { return static_cast<int16_t>(trunc_w(v)); }
inline float distance(const routine& r, float z1, float x1, float z2, float x2) {
    return r.call<float>(fn::get_distance_2d, z1, x1, z2, x2);
}

inline void set_target(const match_figure& f, int16_t z, int16_t x) {
    f.target_z() = z;
    f.target_x() = x;
}
inline void set_point(const team_record& t, int16_t z, int16_t x) {
    t.team_point_z() = z;
    t.team_point_x() = x;
}
// The point at distance d along angle a from (z, x), each coordinate truncated.
inline void target_polar(const routine& r, const match_figure& f, float z, float x, float d, float a) {
    set_target(f, truncated(z + d * cosine(r, a)), truncated(x + d * sine(r, a)));
}

inline void give_record(const routine& r, const match_figure& f, uint32_t record) {
    r.call(fn::set_player_action_record, f.addr(), record);
}
inline bool holds_record(const match_figure& f) { return (f.control_flags() & record_marks) != 0; }

// The step code and flag bits of the scene, and the team's scene bits, cleared for a new scene.
inline void clear_scene(const routine& r, const team_record& t) {
    ram::restart_step(r.rdram()) = 0;
    ram::record_signals(r.rdram()) = 0;
    t.flags_ea4() &= ~scene_bits;
}

inline uint32_t match_result(const routine& r, const team_record& t) {
    return r.call(fn::get_team_match_result, t.addr());
}

// The team's figures named by an ordering of 8-byte entries, in order, until its end or the
// team's eleven; `visit` returns false to stop.
template <typename Visit>
inline void walk_ordering(const routine& r, const team_record& t, uint32_t ordering, Visit&& visit) {
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const uint16_t index = r.span<uint16_t>(ordering + 8 * k, 1)[0];
        if (index == no_slot || !visit(listed_figure(r, t, index))) {
            return;
        }
    }
}

// The team's eleven figures in array order.
template <typename Visit>
inline void each_figure(const routine& r, const team_record& t, Visit&& visit) {
    for (uint32_t i = 0; i < pitch_slots; i++) {
        visit(team_figure(r, t, i));
    }
}

} // namespace us::match::scenes
