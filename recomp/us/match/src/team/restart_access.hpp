#pragma once
// What the restart set-ups, the foul decision and the foul scene share: the record a figure is
// given and how it is taken back, the flags of the restart state they test, and the routines of
// the scene overlays that are reached through the lookup.
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include "team_access.hpp"

namespace us::match::team {

// Bits of the figure's word +0xC4 and halfword +0xF2 the set pieces keep.
constexpr uint32_t other_foot = 0x200;
constexpr uint16_t run_up_reached = 0x100;
constexpr uint32_t model_kept_visible = model_bits::set_piece_taker::mask;
// Team word +0xEA4: a restart set-up is due (0x4); match flags A and team word +0xEA4: no
// set-piece scripts (0x1000); match flags A: the fouled player's level stops the scene.
constexpr uint32_t restart_set_up_due = 0x4;
constexpr uint32_t no_set_piece_scripts = 0x1000;
constexpr uint32_t level_stops_scene = 0x20000000;
// The plain free-kick record (ROM data).
using ram::free_kick_record;
constexpr uint8_t match_scene = 4;

using motion::model_of;
inline team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }
inline bool in_match_scene(const routine& r) { return scene3d::ram::scene_number(r.rdram()) == match_scene; }

// The record's first step names the behaviour the figure starts with; a record outside
// emulated memory is bad game data and stops before the figure changes.
inline void install_record(const routine& r, const match_figure& f, uint32_t record) {
    const uint8_t code = r.span<uint8_t>(record, 2)[1];
    f.action_record() = record;
    f.behaviour() = code;
    f.flags_c4() |= action_record_set;
    f.control_flags() |= assignment_marks;
}

// Takes back exactly what installing a record set.
inline void withdraw_record(const match_figure& f) {
    f.action_record() = 0;
    f.behaviour() = 0;
    f.control_flags() &= static_cast<uint16_t>(~assignment_marks);
    f.flags_c4() &= ~action_record_set;
}

} // namespace us::match::team

namespace us::match::team {

// The team's gathering point for the foul scene: halfwords +0xEE8 (z) and +0xEEA (x).
inline mem_span<int16_t> gathering_point(const routine& r, const team_record& t) {
    return r.span<int16_t>(t.addr() + 0xEE8, 2);
}
inline float angle_between(const routine& r, float z1, float x1, float z2, float x2) {
    return r.call<float>(fn::get_angle_to_point, z1, x1, z2, x2);
}
// The phases whose set-up both teams leave to the scene overlays: ends of periods (11, 12),
// further scenes (13, 15) and phase 16.
inline void set_up_scene_phase(const routine& r, uint8_t phase, uint32_t team_addr) {
    switch (phase) {
    case 11:
    case 12:
        r.call(fn::assign_period_break_records, team_addr);
        break;
    case 13:
    case 15:
        r.call(fn::assign_team_action_records, team_addr);
        break;
    case 16:
        r.call(fn::set_up_phase_16_team, team_addr);
        break;
    default:
        break;
    }
}

inline restart_state restart(const routine& r) { return match_state(r); }
inline match_figure offender(const routine& r) { return figure_at(r, restart(r).offender()); }
inline match_figure fouled(const routine& r) { return figure_at(r, restart(r).fouled()); }

} // namespace us::match::team
