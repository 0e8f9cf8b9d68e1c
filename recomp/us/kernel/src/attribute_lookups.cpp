// Player attributes by attribute id for the 3D engine, the match start and the front end:
// whole bytes of the player data, bit fields packed into four bytes and read through the
// game's field table, team 114's own small records, and the per-side value of id 64.
#include "us_kernel/routines.hpp"

#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::kernel {
namespace {

// Every lookup first settles which bytes hold the attribute and then decodes them. The database
// and match-member readers find a record address and hand it to record_value, which returns whole
// bytes itself and sends the bit-packed ids through read_packed_attribute to read_packed_field.
// Team 114's reader ends in the same field reader with its own record layout. Id 64 branches off
// before a player record is chosen, because it depends on a side and a team. The packed reads
// share one scratch buffer in emulated memory, so each read overwrites the bytes left by the one
// before.
constexpr uint32_t team114 = 114;
constexpr uint32_t player23 = 23;
constexpr uint32_t special_teams_first = 106, special_teams_last = 108;
constexpr uint32_t team114_record_size = 7;
// One nibble per entry, so two teams share a byte and the table takes database_teams bytes.
constexpr uint32_t attribute_nibbles = 2 * database_teams; // second kits follow at + 106

// The table holds (id, width) byte pairs, and a field starts where the widths before it add up to,
// so the order of the table is part of the format. With widths 3, 5 and 4 the third field starts
// at bit 8, the top of byte 1. The first matching id wins. An id that is not in the table gives 0,
// which a caller cannot tell from a field that holds 0.
void read_packed_field(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_packed_field);
    const auto [record, id, table, count] = r.args<uint32_t, uint8_t, uint32_t, uint8_t>();
    const mem_span<uint8_t> source = r.span<uint8_t>(record, 4);
    // The bits are taken from this copy and not from the record. Only four bytes are refreshed, so
    // a field must end within the first 32 bits for its value to come from the record.
    for (uint32_t i = 0; i < 4; i++) {
        r.span<uint8_t>(ram::packed_scratch, 4)[i] = source[i].get();
    }
    // An empty table gives 0, but only after the scratch bytes have been replaced.
    if (count == 0) {
        r.ret(0u);
        return;
    }
    const mem_span<uint8_t> fields = r.span<uint8_t>(table, 2u * count);
    uint32_t offset = 0;
    for (uint32_t e = 0; e < count; e++) {
        const uint32_t width = fields[2 * e + 1];
        if (fields[2 * e] != id) {
            offset += width;
            continue;
        }
        // Most significant bit first, across byte boundaries; a field wider than a byte keeps
        // its low eight bits.
        const mem_span<uint8_t> bits = r.span<uint8_t>(ram::packed_scratch, (offset + width + 7) / 8);
        uint32_t value = 0;
        // A field at offset 6 with width 4 over the bytes 0x02 0x40 takes bits 1, 0 from the first
        // byte and 0, 1 from the second, giving binary 1001, which is 9.
        for (uint32_t b = offset; b < offset + width; b++) {
            value = (value << 1) | ((bits[b / 8] >> (7 - b % 8)) & 1u);
        }
        r.ret(value & 0xFFu);
        return;
    }
    r.ret(0u);
}

// Fixes the field table and its entry count, so the three callers differ only in where their four
// packed bytes start.
uint8_t packed_field(const routine& r, uint32_t record, uint8_t id) {
    return r.call<uint8_t>(fn::read_packed_field, record, id, ram::packed_field_table, static_cast<uint8_t>(ram::packed_field_entries));
}

// In a player data record the packed bytes lie at 0x11 to 0x14. Callers pass the start of the
// record, since the offset is added here.
void read_packed_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_packed_attribute);
    const auto [record, id] = r.args<uint32_t, uint8_t>();
    r.ret(packed_field(r, record + 0x11, id));
}

// Serves callers that hold the packed bytes as separate values. The field reader takes an emulated
// address, so the bytes are laid out in a stack frame that has to stay open until the call
// returns.
void read_packed_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::read_packed_bytes);
    const auto [b0, b1, b2, id] = r.args<uint8_t, uint8_t, uint8_t, uint8_t>();
    const recomp::StackFrame frame(ctx, 8);
    const mem_span<uint8_t> bytes = r.span<uint8_t>(frame.addr(), 4);
    bytes[0] = b0;
    bytes[1] = b1;
    bytes[2] = b2;
    // Fields that reach into bits 24 to 31 read zeros here instead of whatever the stack held.
    bytes[3] = 0;
    r.ret(packed_field(r, frame.addr(), id));
}

// The ids stored as bit fields. record_value and the team 114 reader test this before going to the
// field table; read_packed_attribute and read_packed_bytes take any id and rely on the table's 0
// for an unknown one.
bool packed_id(uint8_t id) { return id == 25 || id == 27 || id == 28 || id == 29 || id == 30 || id == 36; }

// The seven-byte record starts with the four packed bytes, without the 0x11 offset of player data,
// followed by one byte each for ids 14, 15 and 31. Player 3's record therefore starts 21 bytes in.
// Other ids give 0.
void get_team114_player_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team114_player_attribute);
    const auto [player, id] = r.args<uint8_t, uint8_t>();
    const uint32_t record = ram::team114_records + team114_record_size * player;
    const mem_span<uint8_t> bytes = r.span<uint8_t>(record, team114_record_size);
    uint32_t value = 0;
    if (id == 14) {
        // The byte is stored less 100: 75 gives 175. The sum is cut to eight bits, so 160 would
        // give 4.
        value = static_cast<uint8_t>(bytes[4] + 100);
    } else if (id == 15) {
        value = bytes[5];
    } else if (id == 31) {
        value = bytes[6];
    } else if (packed_id(id)) {
        value = packed_field(r, record, id);
    }
    r.ret(value);
}

// The value of id 64 for side s whose team id is `team_id`, `team` indexing the nibble table.
uint8_t side_value_64(const routine& r, uint8_t side, uint8_t team) {
    const team_record record = r.at(us::ram::team_records, side);
    // The nibble table covers database teams only. For a side with a higher team id the kit flags
    // decide: 3 when bit 4 or bit 5 is set, otherwise 5.
    if (record.team_id() >= database_teams) {
        const uint8_t kit = r.call<uint8_t>(scene3d::fn::get_team_kit_flags, side);
        return (kit & 0x30) != 0 ? 3 : 5;
    }
    const uint32_t n = (record.match_word() & 0x200u) != 0 ? team + database_teams : team;
    // The test above looked at the side's own team id, while `team` comes from the caller and can
    // differ from it, so the final index is checked separately.
    r.require_index(n, attribute_nibbles, "attribute nibble");
    const uint8_t b = r.span<uint8_t>(ram::attribute_nibble_table, attribute_nibbles / 2)[n / 2];
    // Even entries take the high nibble and odd ones the low nibble. Team 5 with its second kit is
    // entry 111, the low nibble of byte 55.
    return n % 2 == 0 ? b >> 4 : b & 0x0F;
}

// The ids read from a player data record or the player data of a member record.
uint8_t record_value(const routine& r, uint32_t record, uint8_t id) {
    const player_data p = r.view<player_data>(record);
    if (id == 14) {
        return static_cast<uint8_t>(p.height_byte() + 100);
    }
    if (id == 15) {
        return p.build_byte();
    }
    if (id == 31) {
        // Only the low six bits belong to id 31; the top two are masked off.
        return p.byte(0x0B) & 0x3F;
    }
    if (packed_id(id)) {
        return r.call<uint8_t>(fn::read_packed_attribute, record, id);
    }
    // Ids from 14 to 63 without a stored value end here and give 0, the same answer the callers
    // give for ids out of range.
    return 0;
}

// The order of the tests matters: team 114 comes first and takes every id, then id 64, then the
// range check, and only then is a record chosen.
void get_database_player_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_database_player_attribute);
    const auto [team, player, id] = r.args<uint8_t, uint8_t, uint8_t>();
    if (team == team114) {
        r.ret(r.call<uint8_t>(fn::get_team114_player_attribute, player, id));
        return;
    }
    if (id == 64) {
        // For id 64 the player argument carries the side, not a player index.
        r.ret(side_value_64(r, player, team));
        return;
    }
    if (id < 14 || id > 64) {
        r.ret(0u);
        return;
    }
    // Player 23 keeps this record whatever the team is, and the team is then not checked as an
    // index.
    uint32_t record = us::ram::player23_data;
    if (player != player23 && team >= special_teams_first && team <= special_teams_last) {
        // The special teams' players share one record, as the player data lookup gives them (the
        // creation screens' preview asks for team 106; past the database lies other memory).
        record = us::ram::default_player_data;
    } else if (player != player23) {
        r.require_index(team, database_teams, "database team");
        // Team and player are checked separately because a player index that is too large could
        // still land inside the table, in the next team's squad.
        r.require_index(player, squad_members, "player index");
        record = us::ram::player_database.address_of(team * squad_members + player);
    }
    r.ret(record_value(r, record, id));
}

// Goes through the side's team record instead of the database. For id 64 it passes that record's
// own team id, so side and team belong together here, while the database lookup takes both from
// its caller.
void get_match_member_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_match_member_attribute);
    const auto [side, member, id] = r.args<uint8_t, uint8_t, uint8_t>();
    const team_record team = r.at(us::ram::team_records, side);
    if (id == 64) {
        r.ret(side_value_64(r, side, team.team_id()));
        return;
    }
    if (id < 14 || id > 64) {
        r.ret(0u);
        return;
    }
    r.ret(record_value(r, team.member(member).addr(), id));
}

// The values are on the scale the readers return, so id 14 is 175 with the 100 already added. 255
// tells get_attribute_or_standard that the id has no standard value.
void standard_attribute_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::standard_attribute_value);
    // The id comes in a1; a0 is not read.
    const auto [unused, id] = r.args<uint32_t, uint8_t>();
    (void)unused;
    r.ret(id == 14 ? 175u : id == 15 ? 50u : id == 31 ? 11u : 255u);
}

// For ids 14, 15 and 31 the fixed standard value replaces the player's own, except for team 114
// and player 23, which are tested first and keep theirs.
void get_attribute_or_standard(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_attribute_or_standard);
    const auto [team, player, id] = r.args<uint8_t, uint8_t, uint8_t>();
    if (team == team114) {
        r.ret(r.call<uint8_t>(fn::get_team114_player_attribute, player, id));
    } else if (player == player23) {
        // For ids other than 64, team 255 is not used as an index, because player 23 selects its
        // record before the team is checked.
        r.ret(r.call<uint8_t>(fn::get_database_player_attribute, uint8_t{255}, uint8_t{23}, id));
    } else {
        const uint8_t standard = r.call<uint8_t>(fn::standard_attribute_value, team, id);
        r.ret(standard != 255 ? standard : r.call<uint8_t>(fn::get_database_player_attribute, team, player, id));
    }
}

// Reads a six-byte record with one whole byte per packed id, in the order 29, 25, 27, 28, 30, 36.
// Other ids give 255 without touching the record. The id comes before the record here, the reverse
// of read_packed_attribute.
void get_record_attribute(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_record_attribute);
    const auto [id, record] = r.args<uint8_t, uint32_t>();
    int32_t offset = -1;
    switch (id) {
    case 25: offset = 1; break;
    case 27: offset = 2; break;
    case 28: offset = 3; break;
    case 29: offset = 0; break;
    case 30: offset = 4; break;
    case 36: offset = 5; break;
    default: break;
    }
    r.ret(offset < 0 ? 255u : r.span<uint8_t>(record, 6)[static_cast<uint32_t>(offset)].get());
}

void set_byte_8007a14a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_byte_8007a14a);
    ram::attribute_lookup_flag(rdram) = 1;
}

void clear_byte_8007a14a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_byte_8007a14a);
    ram::attribute_lookup_flag(rdram) = 0;
}

} // namespace

routine_table attribute_lookup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_record_attribute),
        US_ROUTINE(standard_attribute_value),
        US_ROUTINE(read_packed_bytes),
        US_ROUTINE(read_packed_attribute),
        US_ROUTINE(read_packed_field),
        US_ROUTINE(set_byte_8007a14a),
        US_ROUTINE(clear_byte_8007a14a),
        US_ROUTINE(get_attribute_or_standard),
        US_ROUTINE(get_database_player_attribute),
        US_ROUTINE(get_match_member_attribute),
        US_ROUTINE(get_team114_player_attribute),
    };
    return {main_segment, table};
}

} // namespace us::kernel
