#pragma once
// What the team tactics routines of the front-end library (section 22) share: the side's team
// record and layout, the line profile of a formation, the set-aside slots, the working line-up,
// the period lengths and the weights of the computer's random terms.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::frontend::tactics {

constexpr uint32_t front_end_library_section = 22;

// Lines of a layout's role byte.
constexpr uint32_t defence_line = 1;
constexpr uint32_t midfield_line = 2;
constexpr uint32_t attack_line = 3;

// The side arrives as a signed byte; anything but 0 or 1 is not a team record.
inline team_record side_team(const routine& r, int32_t side) {
    return r.at(::us::ram::team_records, static_cast<uint32_t>(side));
}

// The side's layout in play: formation +0x01 of the 17 stored ones.
inline uint32_t current_layout(const team_record& team) { return team.formation_layout(team.formation_index()); }

inline formation_position layout_entry(const routine& r, uint32_t layout, uint32_t slot) {
    r.require_index(slot, pitch_slots, "formation slot");
    return r.view<formation_position>(layout + formation_position::size * slot);
}

// The four line-up slots a side sets aside (0 = empty entry).
constexpr uint32_t set_aside_entries = 4;
inline mem_span<uint8_t> set_aside_slots(const routine& r, uint32_t side) {
    r.require_index(side, sides, "side");
    return r.span<uint8_t>(ram::set_aside_slots + set_aside_entries * side, set_aside_entries);
}

// The counts of a formation's pitch positions by line, role and position flag (signed bytes).
struct line_profile : record_view<line_profile> {
    static constexpr uint32_t size = 16;
    using record_view::record_view;

    mem_ref<int8_t> at(uint32_t offset) const { return element<int8_t, 0, size>(offset); }
};

// Offsets of a line profile.
namespace profile {
constexpr uint32_t attack = 0;          // then roles 10, 9, 8 at +1, +2, +3
constexpr uint32_t attack_role_10 = 1;
constexpr uint32_t attack_role_9 = 2;
constexpr uint32_t attack_role_8 = 3;
constexpr uint32_t midfield = 4;
constexpr uint32_t midfield_flagged = 5;
constexpr uint32_t midfield_role_7 = 6;
constexpr uint32_t midfield_role_5 = 7;
constexpr uint32_t midfield_role_6 = 8;
constexpr uint32_t defence = 9;
constexpr uint32_t defence_flagged = 10;
constexpr uint32_t defence_role_1 = 11; // roles 1-4 at +11..+14
constexpr uint32_t defence_role_4 = 14;
constexpr uint32_t weight = 15;
} // namespace profile

// The least number of fit players a line of n positions keeps (ROM data, by count).
inline int8_t line_minimum(const routine& r, int32_t count) {
    return r.span<int8_t>(ram::line_minimums + static_cast<uint32_t>(count), 1)[0];
}

// The weights of the computer's random terms, `draw × 0.0001 + offset`: the expression leaves
// its precision open, and double is what a constant of that form gets on the console's compiler.
inline double random_weight(int32_t draw, double offset) { return draw * 0.0001 + offset; }

// The running match's period lengths: by the match-length byte for the two halves, four rows
// further for the periods after them.
inline int32_t period_length(const routine& r, uint32_t period) {
    const uint32_t length = static_cast<uint8_t>(engine::ram::match_length_setting(r.rdram()).get());
    const uint32_t column = period < 2 ? length : length + 4;
    return r.span<uint16_t>(ram::period_lengths + 2 * column, 1)[0];
}

inline bool manual_side(const routine& r, int32_t side) {
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    return r.span<uint8_t>(ram::controller_use_bytes + ram::tactics_manual_stride * static_cast<uint32_t>(side),
                           1)[0] != 0;
}

// A squad change (high half out, low half in): valid when both halves are line-up slots 0-21.
inline bool valid_pair(uint32_t pair) { return (pair >> 17) <= 10 && (pair & 0xFFFE) < squad_members; }

// Exchanges n bytes at a with n bytes at b.
inline void swap_bytes(const routine& r, uint32_t a, uint32_t b, uint32_t n) {
    const mem_span<uint8_t> x = r.span<uint8_t>(a, n);
    const mem_span<uint8_t> y = r.span<uint8_t>(b, n);
    for (uint32_t i = 0; i < n; i++) {
        const uint8_t t = x[i];
        x[i] = y[i];
        y[i] = t;
    }
}

// The side's working line-up: a player-record index per line-up slot.
inline mem_span<uint8_t> working_lineup(const routine& r, int32_t side) {
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    return r.span<uint8_t>(::us::ram::lineups.addr + squad_members * static_cast<uint32_t>(side), squad_members);
}

} // namespace us::frontend::tactics
