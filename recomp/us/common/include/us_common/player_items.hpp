#pragma once
// A player's data items, the player data of a (team, player) pair and that of a squad member:
// three small main-segment routines that the rating and panel code of several areas runs for
// every member of every squad. The engine registers them at their addresses; their bodies live
// here so that a caller in any area can run them straight while the function lookup names these
// builds (routine::call_own), and goes through the lookup as usual when a mod or a test has put
// another routine there.
#include <cstdint>

#include "librecomp/context.hpp"
#include "librecomp/functions.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us {

inline constexpr uint32_t player_items = 39; // items 0-38; the rest read 0

// Item `item` of the player data at `record`. Inlined so that a read of a fixed item is one
// checked byte load.
[[gnu::always_inline]] inline uint8_t player_item_of(const routine& r, uint32_t record, uint8_t item) {
    if (item >= player_items) {
        return 0;
    }
    const player_data p = r.view<player_data>(record);
    if (item <= 12) {
        return p.byte(0x20 + item);
    }
    switch (item) {
    case 13: return p.byte(0x0E) & 0x0F;
    case 14: case 15: case 16: case 17: case 18: return p.byte(0x2D + (item - 14));
    case 20: return p.byte(0x0F) & 0x3F;
    case 21: return p.byte(0x0F) >> 6;
    case 22: return p.byte(0x32);
    case 23: return p.byte(0x0E) >> 4;
    case 24: return p.byte(0x10);
    case 25: return p.byte(0x11) & 0x0F;
    case 26: return p.byte(0x11) >> 4;
    case 27: return p.byte(0x12) >> 3;
    case 28: return p.byte(0x12) & 0x07;
    case 29: return p.byte(0x13) >> 4;
    case 30: return p.byte(0x13) & 0x0F;
    case 31: return p.byte(0x0B) & 0x3F;
    case 32: return p.byte(0x33);
    case 34: case 35: return p.byte(0x34 + (item - 34));
    case 36: return p.byte(0x14);
    default: return 0; // 19, 33, 37 and 38
    }
}

// The routines themselves.
void get_player_item(uint8_t* rdram, recomp_context* ctx);
void get_player_data(uint8_t* rdram, recomp_context* ctx);
void get_squad_member_data(uint8_t* rdram, recomp_context* ctx);

// The address of the player data of player `index` of team `team`, or 0 for an empty edit-team
// slot.
inline uint32_t player_data_of(const routine& r, uint8_t team, uint8_t index) {
    constexpr uint32_t edit_team_first = 109;
    constexpr uint32_t team114 = 114;
    if (team < database_teams) {
        r.require_index(index, squad_members, "player index");
        return ram::player_database.address_of(team * squad_members + index);
    }
    if (team < edit_team_first) {
        return ram::default_player_data;
    }
    if (team == team114) {
        return ram::team114_player_data;
    }
    if (team > team114) {
        return ram::player_database.addr;
    }
    // Set 1 lies in save image 1; 0, 2 and any other value mean the set in image 0.
    const bool image1 = ram::squad_source_byte(r.rdram()) == 1;
    const edit_team_record record = r.at(image1 ? ram::edit_teams_image1 : ram::edit_teams_image0, team - edit_team_first);
    r.require_index(index, squad_members, "player index");
    return record.marker(index) == 0xFF ? 0u : record.player_address(index);
}

// The address of a team's squad entry for `member`, both checked against the squad table.
inline uint32_t squad_entry_address(const routine& r, int32_t team, int32_t member) {
    r.require_index(static_cast<uint32_t>(team), team_count, "team id");
    r.require_index(static_cast<uint32_t>(member), squad_members, "squad member");
    return ram::squad_table.address_of(static_cast<uint32_t>(team)) + 2 * static_cast<uint32_t>(member);
}

inline uint32_t call_player_data(const routine& r, uint8_t team, uint8_t index) {
    return r.call_own<uint32_t>(engine::fn::get_player_data, get_player_data, player_data_of, team, index);
}
inline uint32_t squad_member_data_of(const routine& r, uint8_t team, uint8_t member) {
    const mem_span<uint8_t> pair = r.span<uint8_t>(squad_entry_address(r, team, member), 2);
    return call_player_data(r, pair[0], pair[1]);
}
// squad_member_data_of for a caller that has found the lookup giving get_player_data (see
// member_chain_own).
inline uint32_t squad_member_data_straight(const routine& r, uint8_t team, uint8_t member) {
    const mem_span<uint8_t> pair = r.span<uint8_t>(squad_entry_address(r, team, member), 2);
    return r.run_own<uint32_t>(engine::fn::get_player_data, player_data_of, pair[0], pair[1]);
}

// The calls, straight into the bodies above while the lookup gives these routines.
inline uint8_t call_player_item(const routine& r, uint32_t record, uint8_t item) {
    return r.call_own<uint8_t>(engine::fn::get_player_item, get_player_item, player_item_of, record, item);
}
inline uint32_t call_squad_member_data(const routine& r, uint8_t team, uint8_t member) {
    return r.call_own<uint32_t>(engine::fn::get_squad_member_data, get_squad_member_data, squad_member_data_of, team,
                                member);
}

// Whether the lookup gives the three routines above their own builds, so that a caller can look
// once for a run of squad members and then run their bodies straight (run_own).
inline bool member_chain_own(const routine& r) {
    return r.gives_own(engine::fn::get_squad_member_data, get_squad_member_data) &&
           r.gives_own(engine::fn::get_player_data, get_player_data) &&
           r.gives_own(engine::fn::get_player_item, get_player_item);
}

// A run of item reads from one player's data: straight from the record while the lookup gives
// get_player_item above (looked at once for the run), else each through the lookup.
class player_item_reader {
public:
    player_item_reader(const routine& r, uint32_t record)
        : r_(r),
          record_(record),
          own_(recomp::get_function(static_cast<int32_t>(engine::fn::get_player_item.addr.vram)) == get_player_item) {}
    // For a caller that has already found the lookup giving get_player_item.
    struct known_own {};
    player_item_reader(const routine& r, uint32_t record, known_own) : r_(r), record_(record), own_(true) {}
    uint8_t operator()(uint8_t item) const {
        if (!own_) [[unlikely]] {
            return r_.call<uint8_t>(engine::fn::get_player_item, record_, item);
        }
        return r_.run_own<uint8_t>(engine::fn::get_player_item, player_item_of, record_, item);
    }

private:
    const routine& r_;
    uint32_t record_;
    bool own_;
};

} // namespace us
