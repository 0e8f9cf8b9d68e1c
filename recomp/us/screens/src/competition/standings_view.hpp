#pragma once
// What the standings screen and its rows read alike: the competition header, the group view of
// match modes 7 and 13 and the points rule in force.
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/routine.hpp"

namespace us::screens::standings {

inline competition_header header(const routine& r) { return r.at(::us::ram::competition_headers, 0); }

// Match modes 7 and 13 show the table a group of four at a time.
inline bool group_view(uint8_t* rdram) {
    const uint8_t mode = kernel::ram::match_mode(rdram);
    return mode == 7 || mode == 13;
}

// The group modes keep their points rule among the match options, every other mode in the
// settings block: 0 and 1 count results worth one point apart from the wins, 2 and above not.
inline uint8_t points_rule(uint8_t* rdram) {
    return group_view(rdram) ? frontend::ram::match_options_byte16(rdram) : frontend::ram::points_rule_setting(rdram);
}

} // namespace us::screens::standings
