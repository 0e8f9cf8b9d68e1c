#pragma once
// Reaching a side's team record and its members by side, line-up slot or order slot, with
// the checks that keep a wild side, slot or line-up byte from leaving the records.
#include <cstdint>

#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::engine {

inline team_record side_team(const routine& r, uint32_t side) { return r.at(ram::team_records, side); }

// The member that the working line-up of the side names at the slot.
inline team_player lineup_member(const routine& r, uint32_t side, uint32_t slot) {
    const team_record team = side_team(r, side);
    r.require_index(slot, squad_members, "line-up slot");
    const uint32_t index = r.at(ram::lineups, squad_members * side + slot);
    if (index >= squad_members) [[unlikely]] {
        r.fatal("line-up slot %u of side %u names member %u, which does not exist\n", slot, side, index);
    }
    return team.member(index);
}

inline squad_entry squad_of(const routine& r, uint32_t team_id) { return r.at(ram::squad_table, team_id); }

} // namespace us::engine
