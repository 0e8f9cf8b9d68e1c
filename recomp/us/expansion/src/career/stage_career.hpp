#pragma once
// The fields of the career record that set up a stage match: the stage and its kind, the team
// choices by kind, the role settings of side 0's players, the career's match options, and the
// player and level picks of the squads. A further view on `created_player_record`.
#include <cstdint>

#include "us_common/created_player.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::expansion {

struct stage_career_view : record_view<stage_career_view> {
    static constexpr uint32_t size = created_player_record::size;
    // Kinds 0..16 have a choice; a larger kind byte reads on into the record as the game does.
    static constexpr uint32_t choice_reach = 256;
    static constexpr uint32_t role_slots = 17;
    static constexpr uint32_t option_halves = 14;
    using record_view::record_view;

    // The career's match options, halfwords +0x38..+0x52 (their low bytes are used).
    mem_ref<uint16_t> option(uint32_t i) const { return element<uint16_t, 0x038, option_halves>(i); }
    // 1 when role slot 5, 6 or 7 takes a place in side 0.
    mem_ref<uint16_t> role_used(uint32_t slot) const { return element<uint16_t, 0x05E, 3>(slot - 5); }
    // The team choice of stage kind k (low byte, or the whole halfword for the look rows) and
    // the second choice of kind k.
    mem_ref<uint16_t> choice(uint32_t k) const { return element<uint16_t, 0x0E4, choice_reach>(k); }
    mem_ref<uint16_t> second_choice(uint32_t k) const { return element<uint16_t, 0x12C, choice_reach>(k); }
    // Role slot r's setting; its low byte is the role the slot's player takes.
    mem_ref<uint16_t> role_setting(uint32_t r) const { return element<uint16_t, 0x174, role_slots>(r); }
    mem_ref<uint16_t> condition() const { return field<uint16_t, 0x1CC>(); }
    mem_ref<uint16_t> level_offset() const { return field<uint16_t, 0x40E>(); }
    // 0: the role-slot-5 player is designated, 1: the user's own, 2 and 3: role slots 2 and 3.
    mem_ref<uint16_t> designated_rule() const { return field<uint16_t, 0x416>(); }
    mem_ref<int16_t> stage_kind() const { return field<int16_t, 0x446>(); }
    mem_ref<int16_t> stage() const { return field<int16_t, 0x448>(); }

    uint8_t choice_byte(uint32_t k) const { return static_cast<uint8_t>(choice(k) & 0xFF); }
    uint8_t role(uint32_t r) const { return static_cast<uint8_t>(role_setting(r) & 0xFF); }
};

inline stage_career_view stage_career(const routine& r) {
    return r.view<stage_career_view>(created_player_record_addr);
}

// Player n (0..21) of a side's team record, and its 56-byte player data.
inline team_player side_player(const routine& r, uint32_t side, uint32_t n) {
    return r.at(us::ram::team_records, side).member(n);
}

// Stage matches build players 0..15 of each side; 16..21 are emptied.
constexpr uint32_t stage_squad_places = 16;
constexpr uint8_t stage_match_team_id = 106;

} // namespace us::expansion
