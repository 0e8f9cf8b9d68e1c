#pragma once
// What the player editor's two screens share: the player being edited in the editor's work
// area, the ability codes (23 none) and the draws.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s30 {

constexpr uint8_t no_ability = 23;
constexpr uint8_t ability_pick_rows = 6;
constexpr uint32_t ability_bits_mask = 0x007FFFFF;
// Attribute n of a player record is its byte +0x20 + n.
constexpr uint32_t attributes_offset = 0x20;
constexpr uint32_t edited_player_addr = us::ram::player23_data;
// The work area's first byte: 1 when only the abilities the player holds are offered; its
// second: the edit-team header byte that chooses the level row of ability 0.
constexpr global<uint8_t> abilities_fixed{us::ram::player_edit_work};
constexpr global<int8_t> work_header_byte{us::ram::player_edit_work + 1};

inline player_data edited_player(const routine& r) { return r.view<player_data>(edited_player_addr); }

// How the editor treats the player's stored values: 1 keeps them, 0 rolls them afresh.
inline uint8_t editor_variant(uint8_t* rdram) { return s48::ram::group_r_path(rdram); }

inline uint32_t random_below(const routine& r, uint32_t n) {
    return r.call<uint32_t>(engine::fn::get_random_below_u16, static_cast<uint16_t>(n)) & 0xFFFF;
}

} // namespace us::screens::s30
