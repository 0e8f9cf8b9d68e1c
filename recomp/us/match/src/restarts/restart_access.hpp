#pragma once
// What the stoppage classification, the restart countdown and the goal history share: the match
// state's flag words, the overlay's restart words and the bits they test.
#include <cstdint>

#include "match_access.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match::restart {

// Set at throw-ins and corners, cleared when play resumes.

constexpr uint16_t action_standing = 3;
constexpr uint32_t ball_held = 0x40;             // ball flags B
constexpr uint32_t restart_not_taken = 0x80;     // ball flags A
constexpr uint32_t restart_just_taken = 0x20000; // ball flags B
constexpr uint16_t goal_mouth_crossed = 0x1000;
constexpr uint16_t off_the_spot = 0x10; // foul flags
constexpr uint16_t no_restart_countdown = 0xFFFF;

// Play phases.
constexpr uint8_t phase_open = 0;
constexpr uint8_t phase_throw_in = 2;
constexpr uint8_t phase_goal_kick = 3;
constexpr uint8_t phase_corner = 4;
constexpr uint8_t phase_free_kick = 5;
constexpr uint8_t phase_free_kick_far = 6;
constexpr uint8_t phase_indirect_near_goal = 7;
constexpr uint8_t phase_offside = 8;
constexpr uint8_t phase_penalty = 9;
constexpr uint8_t phase_goal = 10;
constexpr uint8_t phase_practice = 14;

// The kick types of shots: a goal off a defender after one is the shooter's, and the assist
// candidate survives the other team's touch.
inline bool shot_kick(uint16_t kick_type) { return kick_type == 16 || kick_type == 20 || kick_type == 32; }

// The team a figure word names; a null figure is bad game data.
inline team_record team_of_figure(const routine& r, uint32_t figure, const char* what) {
    if (figure == 0) {
        r.fatal("no %s figure\n", what);
    }
    return team_of(r, r.view<match_figure>(figure));
}

inline team_record team_at(const routine& r, uint32_t side) { return r.at(::us::ram::team_records, side); }

// The team record a word names; null is bad game data.
inline team_record named_team(const routine& r, uint32_t addr, const char* what) {
    if (addr == 0) {
        r.fatal("no %s team\n", what);
    }
    return r.view<team_record>(addr);
}

} // namespace us::match::restart
