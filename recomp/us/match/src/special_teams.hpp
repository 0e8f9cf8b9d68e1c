#pragma once
// The teams past the database (the special and edited teams): the selector byte of a team's
// record, which names its files and its colour block.
#include <cstdint>

#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"

namespace us::match {

// One record per side in match modes 0 and 2, else one per team id in the side's table.
inline uint8_t special_team_selector(const routine& r, uint32_t side, uint32_t id) {
    constexpr uint32_t record_bytes = 26, side_bytes = 312;
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    const uint32_t at = mode == 0 || mode == 2 ? scene3d::ram::special_team_per_side + record_bytes * side
                                               : scene3d::ram::special_team_per_team + side_bytes * side +
                                                     record_bytes * (id - ram::database_team_count);
    return r.span<uint8_t>(at, 1)[0];
}

} // namespace us::match
