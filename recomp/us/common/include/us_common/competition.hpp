#pragma once
// The competition's records: the 1240-byte entry records (one per entry of the current
// competition), the 434-byte team records (one per competing team, up to 100) and the match's
// goal list of 8-byte goal records.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/teams.hpp"

namespace us {

struct comp_entry_record : record_view<comp_entry_record> {
    static constexpr uint32_t size = 1240;
    using record_view::record_view;

    // The index of the entry's team record.
    mem_ref<int8_t> id() const { return field<int8_t, 0x00>(); }
    // The competition's quickest goal and its largest-measure goal: scorer, value, conceding team.
    mem_ref<uint8_t> quickest_scorer() const { return field<uint8_t, 0x53>(); }
    mem_ref<uint16_t> quickest_time() const { return field<uint16_t, 0x54>(); }
    mem_ref<uint8_t> quickest_conceded() const { return field<uint8_t, 0x56>(); }
    mem_ref<uint8_t> largest_scorer() const { return field<uint8_t, 0x58>(); }
    mem_ref<uint16_t> largest_measure() const { return field<uint16_t, 0x5A>(); }
    mem_ref<uint8_t> largest_conceded() const { return field<uint8_t, 0x5C>(); }
};

struct comp_team_record : record_view<comp_team_record> {
    static constexpr uint32_t size = 434;
    static constexpr uint32_t players_offset = 4;
    static constexpr uint32_t player_bytes = 10;
    static constexpr uint32_t curves_offset = 418;
    using record_view::record_view;

    mem_ref<int8_t> team_id() const { return field<int8_t, 0x00>(); }
    // 1 = left out of the lookups of match mode 8.
    mem_ref<int8_t> left_out() const { return field<int8_t, 0x01>(); }
    // Stored player i's entry: goals, assists and the appearance bits (whose low nibble the
    // level rules read).
    mem_ref<uint16_t> goals(uint32_t i) const { return player_field<uint16_t>(i, 0); }
    mem_ref<uint16_t> assists(uint32_t i) const { return player_field<uint16_t>(i, 6); }
    mem_ref<uint8_t> appearance_bits(uint32_t i) const { return player_field<uint8_t>(i, 8); }
    // Value v (0 or 1) of result entry j.
    mem_ref<int8_t> result(uint32_t j, uint32_t v) const { return element<int8_t, 225, 185>(3 * j + v); }
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }

private:
    template <typename T>
    mem_ref<T> player_field(uint32_t i, uint32_t offset) const {
        require_index(i, squad_members, "competition player", who());
        return {rdram(), addr() + players_offset + player_bytes * i + offset};
    }
};

struct goal_record : record_view<goal_record> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    // (match period << 4) | scoring side.
    mem_ref<uint8_t> period_side() const { return field<uint8_t, 0>(); }
    // Storage indexes; 0xFF for an own goal's scorer and for no assist.
    mem_ref<uint8_t> scorer() const { return field<uint8_t, 1>(); }
    mem_ref<uint8_t> assist() const { return field<uint8_t, 2>(); }
    mem_ref<uint16_t> clock() const { return field<uint16_t, 4>(); }
    mem_ref<uint16_t> measure() const { return field<uint16_t, 6>(); }
};

static_assert(comp_team_record::players_offset + squad_members * comp_team_record::player_bytes <= 225);

namespace ram {
// Eight entry records fit before the team records. The game reaches them by signed-byte ids
// and counts (mode 8's lookup even answers the record after the last), so every non-negative
// byte index is taken as the game takes it; a negative one is bad data.
constexpr record_pool<comp_entry_record, 128> comp_entry_records{0x8017BEE8};
constexpr record_pool<comp_team_record, 100> comp_team_records{0x8017E5D8};
static_assert(comp_team_records.addr - comp_entry_records.addr == 8 * comp_entry_record::size + 48);
// The goal list holds 99 records.
constexpr record_pool<goal_record, 99> goal_records{0x8012BF78};
} // namespace ram

} // namespace us
