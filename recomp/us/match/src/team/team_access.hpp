#pragma once
// What the team positioning routines share: a player's role mask, the free-player rule and the
// assignment mark of the frame, the ball's figure words, the restart taker and the ordered
// player lists.
#include <cstdint>

#include "../behaviour/behaviour_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match::team {

using namespace behaviour;
using motion::abs_difference;

// Bits of a figure's halfword +0xE6: named this frame (0x100), and either mark or a running
// action record (0x300) keeps later, lower-priority assignments away.
constexpr uint16_t named_this_frame = 0x100;
constexpr uint16_t scripted = 0x200;
// Bits 0x2 and 0x4 of the figure's word +0xC0: not available to press or close down.
constexpr uint32_t not_pressing_mask = 0x6;
// Bit 0x4 of the match-state word: marking is off.
constexpr uint32_t marking_off = 0x4;
// Role masks: every outfield role.
constexpr uint16_t outfield_roles = 0x7FE;
// Ordered lists hold at most eleven entries.
constexpr uint32_t list_entries = pitch_slots;

inline bool is_free(const match_figure& f) { return (f.control_flags() & assignment_marks) == 0; }

// The behaviour code, and with it the mark that keeps later assignments of the frame away.
inline void assign(const match_figure& f, uint8_t code) {
    f.behaviour() = code;
    f.control_flags() |= named_this_frame;
}

inline uint8_t role_number(const routine& r, const match_figure& f) { return position_of(r, f).position_index(); }
inline uint16_t role_mask(const routine& r, const match_figure& f) {
    return r.at(ram::position_flags_by_index, role_number(r, f));
}
inline bool has_role(const routine& r, const match_figure& f, uint32_t mask) { return (role_mask(r, f) & mask) != 0; }

inline uint32_t possessor(const routine& r) { return ball(r).possessor(); }
inline uint32_t last_toucher(const routine& r) { return ball(r).last_touch(); }
inline uint32_t restart_taker(const routine& r) { return match_state(r).taker(); }
inline uint32_t match_flags(const routine& r) { return match_state(r).match_flags_a(); }
inline bool marking_is_off(const routine& r) { return (match_flags(r) & marking_off) != 0; }
inline bool marking_phase(const routine& r) { return r.at(ram::marking_phases, play_phase(r)) != 0; }

// The wait after a goal: both teams' phase steps add 1 to one shared frame count; a team's wait
// is over (bit 0x200 of its word +0xEA4) once its own step brings the count to `limit` or past
// it. Both teams step every frame of the restart, two counts a frame, in an order that swaps with
// the frame counter's parity, so whether a team's own step or the other's brings the count to an
// even `limit` depends on the frame the goal came in: a wait that ended only at exactly `limit`
// would, after half the goals, never end by its count, and the goal phase would wait for the
// goal's scene to set the bit, or, where it does not, for a START no computer side presses.
constexpr uint32_t goal_wait_over = 0x200;
inline void count_goal_wait(const team_record& t, uint16_t limit) {
    uint8_t* rdram = t.rdram();
    const auto count = static_cast<uint16_t>(ram::goal_counter(rdram) + 1);
    ram::goal_counter(rdram) = count;
    if (count >= limit) {
        t.flags_ea4() |= goal_wait_over;
    }
}

inline match_figure figure_at(const routine& r, uint32_t addr) { return r.view<match_figure>(addr); }
inline bool is_of_team(const match_figure& f, const team_record& t) { return f.team() == t.addr(); }
inline team_record other_team(const routine& r, const team_record& t) { return r.view<team_record>(t.opponent_team()); }

inline keyed_pair list_entry(const routine& r, uint32_t list, uint32_t i) {
    return r.view<keyed_pair>(list + i * keyed_pair::size);
}

// The figure in a slot of one of the team's first eleven; past them is bad game data.
inline match_figure pitch_player(const routine& r, const team_record& t, uint32_t slot) {
    if (slot >= pitch_slots) {
        r.fatal("slot %u of team 0x%08X is not on the pitch\n", slot, t.addr());
    }
    return team_figure(r, t, slot);
}


// The console's draws, through the 3D engine's generator.
inline uint32_t random_below(const routine& r, uint32_t n) { return r.call<uint32_t>(scene3d::fn::get_random_below, n); }
inline uint32_t random_word(const routine& r) { return r.call<uint32_t>(scene3d::fn::get_random); }

// The count a marking style (team byte +3) sets for set pieces: the other team's markers at a
// corner or free kick, and the attackers the team sends forward.
inline uint32_t set_piece_count_by_style(uint8_t style) {
    switch (style) {
    case 1:
        return 5;
    case 5:
        return 2;
    case 15:
        return 3;
    default:
        return 4;
    }
}

// The entry of a table with three set-piece variants per row, 3 x row + variant. A controller's
// set-piece choice steps the variant on to 3 before it goes back to 0; that fourth variant takes
// the first entry of the next row, as the index gives it. A variant past 3 is bad game data.
inline uint32_t variant_index(const routine& r, uint32_t row, uint8_t variant) {
    constexpr uint8_t last_chosen_variant = 3;
    if (variant > last_chosen_variant) {
        r.fatal("set-piece variant %u lies past the four a side can choose\n", uint32_t{variant});
    }
    return 3 * row + variant;
}

// The corner variant of a team id and set-piece variant; values of 51 or more mean 0.
inline uint32_t corner_variant(const routine& r, uint8_t team_id, uint8_t variant) {
    const uint32_t g = r.at(ram::corner_variants, variant_index(r, team_id, variant));
    return g < ram::corner_variant_count ? g : 0;
}

// The loose-ball steps: the frames since the last touch, a figure of the team, a code given
// without the mark, and a figure named for the ball this frame (the mark, and in open play bit
// 0x200 of +0xF2, which keeps it from the back line's jobs).
inline uint16_t touch_timer(const routine& r) { return ball(r).steps_since_kick(); }
inline bool of_team(const routine& r, uint32_t f, const team_record& t) { return f != 0 && is_of_team(figure_at(r, f), t); }
inline void give(const routine& r, uint32_t f, uint8_t code) { figure_at(r, f).behaviour() = code; }
inline void name_for_ball(const routine& r, const match_figure& f) {
    f.control_flags() |= named_this_frame;
    if (play_phase(r) == 0) {
        f.flags_f2() |= scripted;
    }
}
inline bool kick_type_25_to_29(const routine& r) { return r.call<uint32_t>(fn::is_kick_type_25_to_29) != 0; }

inline uint8_t restart_phase(const routine& r) { return us::ram::restart_phase(r.rdram()); }

} // namespace us::match::team
