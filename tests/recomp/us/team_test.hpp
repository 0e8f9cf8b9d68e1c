#pragma once
// Addresses of the two sides' team records and their members, the squad table and the
// line-ups, for tests that lay out teams in emulated memory.
#include <cstdint>

#include "game_test.hpp"
#include "us_common/teams.hpp"

namespace us_test {

class TeamTest : public GameTest {
protected:
    static constexpr uint32_t team(uint32_t side) { return us::ram::team_records.address_of(side); }
    static constexpr uint32_t member(uint32_t side, uint32_t i) {
        return team(side) + us::team_record::members_offset + us::team_player::size * i;
    }
    static constexpr uint32_t squad(uint32_t t) { return us::ram::squad_table.address_of(t); }
    static constexpr uint32_t lineup(uint32_t side) { return us::ram::lineups.addr + us::squad_members * side; }
    static constexpr uint32_t order(uint32_t side) { return team(side) + 0x6DC; }

    // Line-up slot k of the side names member k.
    void identity_lineups() {
        for (uint32_t side = 0; side < 2; side++) {
            for (uint32_t k = 0; k < us::squad_members; k++) {
                put_u8(lineup(side) + k, static_cast<uint8_t>(k));
            }
        }
    }
    // Byte +0x38 + b of a member: its attribute block.
    void put_attr(uint32_t side, uint32_t i, uint32_t b, uint8_t v) { put_u8(member(side, i) + 0x38 + b, v); }
};

} // namespace us_test
