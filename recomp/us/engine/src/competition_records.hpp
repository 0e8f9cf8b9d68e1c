#pragma once
// The competition's records as the engine library reaches them: a team record by its index
// (0-99; anything else, -1 included, ends the program naming the routine) and an entry record's
// id byte.
#include <cstdint>

#include "us_common/competition.hpp"
#include "us_common/routine.hpp"

namespace us::engine {

inline competition_team_record comp_team(const routine& r, int32_t k) {
    return r.at(us::ram::competition_team_records, static_cast<uint32_t>(k));
}

inline participant_record comp_entry(const routine& r, int32_t i) {
    return r.at(us::ram::participant_records, static_cast<uint32_t>(i));
}

inline int8_t entry_record_id(const routine& r, uint32_t i) { return comp_entry(r, static_cast<int32_t>(i)).id(); }

} // namespace us::engine
