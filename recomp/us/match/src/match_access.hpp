#pragma once
// What the match routines share: a team's figures, its side bit and the ball record.
#include <cmath>
#include <cstdint>

#include "librecomp/functions.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::match {

// An angle brought below 2*pi by one subtraction; negative angles are not raised.
inline float below_two_pi_once(float a) { return a >= two_pi_f ? a - two_pi_f : a; }
// b - a the short way round, for angles that one reduction brought below 2*pi.
inline float short_way_difference(float a, float b) {
    const float d = b - a;
    if (std::fabs(d) > pi_f) {
        return d >= 0.0f ? d - two_pi_f : d + two_pi_f;
    }
    return d;
}

// Figure i of the team (its block of 14 from the team's first-figure word).
inline match_figure team_figure(const routine& r, const team_record& t, uint32_t i) {
    return r.view<match_figure>(t.first_figure() + i * match_figure::size);
}

inline team_record team_of(const routine& r, const match_figure& f) { return r.view<team_record>(f.team()); }

inline bool attacks_plus_z(const team_record& t) { return team_side::attacks_plus_z::get(t.match_word()); }

// A value measured towards the end the team attacks: as it stands for a team that attacks +z.
inline float oriented(const team_record& t, float v) { return attacks_plus_z(t) ? v : -v; }

inline match_ball ball(const routine& r) { return r.view<match_ball>(ram::ball_addr); }

// The play phase (the match scene mode): 0 in open play.
inline uint8_t play_phase(const routine& r) { return kernel::ram::match_scene_mode(r.rdram()); }

// The rumble of a shot, for the kicks and the shoot-out alike: the main segment's integer word,
// of which the game passes the low halfword.
inline int32_t shot_rumble(const routine& r) { return static_cast<int16_t>(ram::shot_rumble_strength(r.rdram())); }

// The figure a list entry names; a slot past the team's block (the empty 0xFFFF among them)
// names none, which game data must not ask for.
inline match_figure listed_figure(const routine& r, const team_record& t, uint32_t slot) {
    if (slot >= figures_per_side) {
        r.fatal("list entry 0x%04X of team 0x%08X names no figure\n", slot, t.addr());
    }
    return team_figure(r, t, slot);
}

// A figure's halfword at an offset that its record view leaves to the action that uses it (the
// action-local words +0xCC..+0xDF and a few halfwords past them).
inline mem_ref<uint16_t> figure_u16(const routine& r, const match_figure& f, uint32_t offset) {
    return r.span<uint16_t>(f.addr() + offset, 1)[0];
}
inline mem_ref<int16_t> figure_s16(const routine& r, const match_figure& f, uint32_t offset) {
    return r.span<int16_t>(f.addr() + offset, 1)[0];
}

// The figure's control record, for a routine that reads or writes it without a test of its own;
// a figure without one is bad game data.
inline control_record control_of(const routine& r, const match_figure& f) {
    if (f.control() == 0) {
        r.fatal("figure 0x%08X has no control record\n", f.addr());
    }
    return r.view<control_record>(f.control());
}

// The match state block (restart and frame records, the presentation byte).
inline restart_state match_state(const routine& r) { return r.view<restart_state>(ram::restart_state_addr); }

// Gives the figure a new action through the action set-up dispatcher.
inline void set_action(const routine& r, const match_figure& f, uint16_t code) {
    r.call(fn::dispatch_action_setup, f.addr(), uint32_t{code});
}

// Runs the per-frame handler the figure's action id selects from the overlay's table; an id past
// the table or a word that names no loaded routine is bad game data.
inline void call_action_handler(const routine& r, const match_figure& f) {
    const uint32_t id = f.action_id();
    if (id >= ram::action_handler_table.count) {
        r.fatal("figure 0x%08X: action id %u lies past the handler table\n", f.addr(), id);
    }
    const uint32_t handler = r.at(ram::action_handler_table, id);
    r.call_entry(
        handler,
        [&] {
            r.fatal("figure 0x%08X: the handler 0x%08X of action id %u is not a loaded routine\n", f.addr(), handler,
                    id);
        },
        f.addr());
}

} // namespace us::match
