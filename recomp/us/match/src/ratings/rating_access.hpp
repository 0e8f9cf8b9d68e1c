#pragma once
// What the rating, stamina and rumble routines share: a figure's squad member and team, and the
// limit every rating keeps to.
#include <cstdint>

#include "match_access.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::match::ratings {

constexpr int32_t top_rating = 105;

inline team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

inline int32_t limit_rating(int32_t v) { return v < 0 ? 0 : (v > top_rating ? top_rating : v); }

// Bytes of a squad member the ratings read by offset.
constexpr uint32_t trait_conditions = 0x33;
constexpr uint32_t jumper_byte = 0x06;
constexpr uint32_t sprint_attribute_index = 0x0E;
constexpr uint32_t form_level = 0x38;
constexpr uint32_t stamina_level = 0x39;
constexpr uint32_t form_drop = 0x3C;
constexpr uint32_t speed_attribute = 0x23;
constexpr uint32_t acceleration_attribute = 0x24;
constexpr uint32_t stamina_attribute = 0x25;
constexpr uint32_t jump_attribute = 0x26;
constexpr uint32_t side_trait = 0x2A;

} // namespace us::match::ratings
