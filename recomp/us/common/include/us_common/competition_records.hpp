#pragma once
// The competition's 434-byte records, one per competing team: its recent form and its result
// counters.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct competition_record : record_view<competition_record> {
    static constexpr uint32_t size = 434;
    using record_view::record_view;

    // Three 5-bit groups, bits 0-4 the newest: a result kind in the top two bits, a count 0-7.
    mem_ref<uint16_t> form() const { return field<uint16_t, 0x02>(); }
    // Four result counters (+410..+413); the first, second and fourth earn 3, 2 and 1 points.
    mem_ref<uint8_t> result_count(uint32_t i) const { return element<uint8_t, 410, 4>(i); }
    // The season's goals and assists of the team's player p, 10 bytes per player.
    mem_ref<int16_t> player_goals(uint32_t p) const { return element<int16_t, 4, 5 * players>(5 * p); }
    mem_ref<int16_t> player_assists(uint32_t p) const { return element<int16_t, 10, 5 * players>(5 * p); }
    static constexpr uint32_t players = 22;
};

namespace ram {
// Indexed by a signed record number as the game keeps them.
constexpr uint32_t competition_records = 0x8017E5D8;
} // namespace ram

} // namespace us
