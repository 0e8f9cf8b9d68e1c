// The player database and its accessors: the `player_data` record of a (team, player) pair,
// of a squad member or a team's stored player, the edit-team set, the summary nibbles,
// clearing a record and the appearance codes.
#include "us_engine/routines.hpp"

#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/player_items.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::engine {
namespace {

constexpr uint32_t edit_team_last = 113;
constexpr uint32_t special_team_first = 106;
// Bounds the code in get_team_player_nibble and gives the length of both tables read there, so a
// further code needs an entry in each table as well as a larger count.
constexpr uint32_t summary_codes = 12;

void get_squad_entry_address(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_squad_entry_address);
    const auto [team, member] = r.args<int8_t, int8_t>();
    r.ret(squad_entry_address(r, team, member));
}

// Turns the record number into a team number first, then shares the address lookup of
// get_squad_entry_address. The result is the address of a two-byte entry, which
// get_comp_team_member_item takes apart.
void get_comp_team_squad_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_comp_team_squad_entry);
    const auto [record, member] = r.args<int8_t, int8_t>();
    const int8_t team = r.call<int8_t>(fn::get_434_record_byte0, record);
    r.ret(squad_entry_address(r, team, member));
}

void get_player_data_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_data_item);
    const auto [team, index, item] = r.args<uint8_t, uint8_t, uint8_t>();
    const uint32_t data = r.call<uint32_t>(fn::get_player_data, team, index);
    r.ret(r.call<uint8_t>(fn::get_player_item, data, item));
}

void get_team_player_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_player_item);
    const auto [side, index, item] = r.args<uint8_t, int8_t, uint8_t>();
    // The signed index is widened with its sign before it becomes unsigned, so 0xFF reaches
    // member() as 0xFFFFFFFF and not as 255.
    const uint32_t member = side_team(r, side).member(static_cast<uint32_t>(static_cast<int32_t>(index))).addr();
    r.ret(r.call<uint8_t>(fn::get_player_item, member, item));
}

void get_squad_member_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_squad_member_item);
    const auto [team, member, item] = r.args<uint8_t, uint8_t, uint8_t>();
    const uint32_t data = r.call<uint32_t>(fn::get_squad_member_data, team, member);
    r.ret(r.call<uint8_t>(fn::get_player_item, data, item));
}

// Resolves in two hops: the record and member give the address of a squad entry, and the two bytes
// of that entry are the team and player index that get_player_data_item expects, in that order.
void get_comp_team_member_item(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_comp_team_member_item);
    const auto [record, member, item] = r.args<int8_t, int8_t, uint8_t>();
    const uint32_t entry = r.call<uint32_t>(fn::get_comp_team_squad_entry, record, member);
    const mem_span<uint8_t> pair = r.span<uint8_t>(entry, 2);
    r.ret(r.call<uint8_t>(fn::get_player_data_item, pair[0].get(), pair[1].get(), item));
}

// Reads one half of a summary byte. The code picks a byte offset from one table and the half from
// a parallel one: a byte 0xA7 gives 10 when the high flag is set and 7 when it is clear.
void get_team_player_nibble(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_player_nibble);
    const auto [side, index, code] = r.args<uint8_t, uint8_t, uint8_t>();
    r.require_index(code, summary_codes, "nibble code");
    const uint8_t offset = r.span<uint8_t>(ram::nibble_byte_offsets, summary_codes)[code];
    const bool high = r.span<uint8_t>(ram::nibble_high_flags, summary_codes)[code] != 0;
    const uint8_t b = side_team(r, side).summary(index, offset);
    r.ret(high ? b >> 4 : b & 0x0F);
}

// Leaves the choice of squad source in a shared byte: the side's own number, 0 or 1, when the mode
// is 0 or 2 and the side's selector is set, otherwise 2. The byte keeps its value after the call,
// so it describes the side that was selected last.
void select_edit_team_set(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_edit_team_set);
    const int8_t side = r.arg<int8_t>();
    // A negative side turns into a huge unsigned number here and fails the check, so the index
    // used below is in range.
    r.require_index(static_cast<uint32_t>(static_cast<int32_t>(side)), sides, "side");
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const bool selected = r.span<uint8_t>(ram::special_team_selectors.addr, sides)[static_cast<uint32_t>(side)] != 0;
    if ((mode == 0 || mode == 2) && selected) {
        ram::squad_source_byte(rdram) = side == 1 ? 1 : 0;
    } else {
        ram::squad_source_byte(rdram) = 2;
    }
}

// Single entry point for both kinds of player value. Bit 7 of the code selects the summary nibbles
// and the low seven bits are then the nibble code: 0x80 asks for nibble 0 and 0x8B for nibble 11,
// the last valid one. Codes below 0x80 go to get_team_player_item unchanged.
void dispatch_player_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::dispatch_player_code);
    const auto [side, index, code] = r.args<uint8_t, uint8_t, uint8_t>();
    // Comes before the lookup so that the squad source byte already matches this side when the
    // value is read. Callers therefore see that byte change even though they only asked for a
    // value.
    r.call(fn::select_edit_team_set, static_cast<int8_t>(side));
    if ((code & 0x80) != 0) {
        r.ret(r.call<uint8_t>(fn::get_team_player_nibble, side, index, static_cast<uint8_t>(code & 0x7F)));
    } else {
        r.ret(r.call<uint8_t>(fn::get_team_player_item, side, static_cast<int8_t>(index), code));
    }
}

// Resets a record to its blank state, which is not all zero: bytes 0x18 to 0x1F come from a table
// of defaults and the rest, up to 0x35, is zeroed.
void clear_player_record(const player_data& p, const routine& r) {
    p.word_00() = 0;
    p.flags_04() = 0;
    p.position_bits() = 0;
    p.half_0a() = 0;
    p.half_0c() = 0;
    for (uint32_t b = 0x0E; b <= 0x17; b++) {
        p.byte(b) = 0;
    }
    // Starts at 0x20 because the eight bytes after 0x17 are left for the defaults copied below.
    for (uint32_t b = 0x20; b <= 0x35; b++) {
        p.byte(b) = 0;
    }
    const mem_span<uint8_t> defaults = r.span<uint8_t>(ram::player_default_bytes, 8);
    for (uint32_t i = 0; i < 8; i++) {
        p.byte(0x18 + i) = defaults[i].get();
    }
}

void clear_player_data(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_player_data);
    clear_player_record(r.view<player_data>(r.arg<uint32_t>()), r);
}

// Blanks the player in a lineup slot. Unlike clear_player_record it zeroes the full size of the
// data and copies no defaults.
void clear_lineup_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_lineup_player);
    const auto [side, slot] = r.args<uint8_t, uint8_t>();
    const uint32_t member = r.call<uint32_t>(fn::get_player_by_lineup_slot, side, slot);
    const player_data head = r.view<team_player>(member).data();
    for (uint32_t b = 0; b < player_data::size; b++) {
        head.byte(b) = 0;
    }
    // Set after the loop, so that the zeroing cannot undo it.
    r.call(fn::set_block_attribute, member, uint8_t{14}, uint8_t{1});
}

void set_special_player_pointer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_special_player_pointer);
    const uint32_t record = r.arg<uint32_t>();
    frontend::shared::ram::keep_hidden_status(rdram) = 1;
    r.span<uint32_t>(record + 8, 1)[0] = ram::default_player_data;
    // Sets one bit and keeps the others of the halfword; a plain store would lose them.
    r.span<uint16_t>(record + 2, 1)[0] |= 0x100;
}

void set_indexed_flag_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_indexed_flag_byte);
    const auto [index, value] = r.args<uint8_t, uint8_t>();
    // A span of 256 covers every value of an 8-bit index, so no range check is needed.
    r.span<uint8_t>(frontend::shared::ram::special_member_counts_found, 256)[index] = value;
}

// Looks up the squad entry and passes its two bytes on, but ignores what the call returns and
// answers 0 itself.
void get_squad_member_stub(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_squad_member_stub);
    const auto [team, member] = r.args<int8_t, int8_t>();
    const mem_span<uint8_t> pair = r.span<uint8_t>(squad_entry_address(r, team, member), 2);
    r.call(fn::return_zero_c, pair[0].get(), pair[1].get());
    r.ret(0u);
}

void return_zero_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_zero_c);
    r.ret(0u);
}

// Both appearance codes read one two-byte entry; `second` picks its byte.
uint8_t appearance_code(const routine& r, uint8_t code, uint8_t nibbles, bool second) {
    // The tests below run from the most general to the most specific, and their order matters:
    // each table address relies on the earlier returns having removed the values that do not fit.
    const uint8_t hi = nibbles >> 4;
    const uint8_t lo = nibbles & 0x0F;
    if (code >= 0xB0) {
        return second ? 0xB0 : 0x94;
    }
    if (code >= 0x58) {
        if (!second) {
            return 0x97;
        }
        // Bands for codes 0x58 to 0xAF: up to 0x6E gives 0x00, up to 0x84 gives 0x10, up to 0x9B
        // gives 0x20, the rest 0x30. The nibbles play no part here.
        return code < 0x6F ? 0x00 : code < 0x85 ? 0x10 : code < 0x9C ? 0x20 : 0x30;
    }
    if (lo >= 13) {
        // Low nibbles 13, 14 and 15 give 0xC0, 0xD0 and 0xE0 as the second byte.
        return second ? static_cast<uint8_t>(0xC0 + 0x10 * (lo - 13)) : 0x94;
    }
    // Must stay ahead of the 0xAF test, which would otherwise let a high nibble of 15 through and
    // read a fifth entry of the tall table.
    if (hi == 15) {
        return second ? 0xF0 : 0x94;
    }
    uint32_t entry;
    if (nibbles > 0xAF) {
        // The high nibble is 11 to 14 here, so the offset is 0, 2, 4 or 6.
        entry = ram::appearance_tall_entries + 2u * (hi - 11u);
    } else if (lo <= 8) {
        // Four rows of 24 bytes: low nibbles 0-1, 2-4, 5-6 and 7-8.
        const uint32_t row = lo <= 1 ? 0 : lo <= 4 ? 1 : lo <= 6 ? 2 : 3;
        // Nibbles 0x35 have high 3 and low 5, which is row 2, so the entry lies 24 * 2 + 2 * 3 =
        // 54 bytes into the table.
        entry = ram::appearance_rows + 24u * row + 2u * hi;
    } else {
        // Low nibbles 9 to 12 with a high nibble up to 10 have no entry, and both codes are 0.
        return 0;
    }
    return r.span<uint8_t>(entry, 2)[second ? 1 : 0];
}

// First byte of the pair; get_appearance_code_b gives the second. The two match only when called
// with the same code and nibbles.
void get_appearance_code_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_appearance_code_a);
    const auto [code, nibbles] = r.args<uint8_t, uint8_t>();
    r.ret(appearance_code(r, code, nibbles, false));
}

void get_appearance_code_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_appearance_code_b);
    const auto [code, nibbles] = r.args<uint8_t, uint8_t>();
    r.ret(appearance_code(r, code, nibbles, true));
}

} // namespace

routine_table player_data_routines() {
    // Static storage keeps the array alive after the function returns. Helpers such as
    // appearance_code are absent because they are plain functions without the routine signature.
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_squad_member_data), // this one and the next: us_common builds them for every area
        US_ROUTINE(get_player_data),
        US_ROUTINE(get_comp_team_squad_entry),
        US_ROUTINE(get_squad_entry_address),
        US_ROUTINE(get_player_data_item),
        US_ROUTINE(get_team_player_item),
        US_ROUTINE(get_squad_member_item),
        US_ROUTINE(get_team_player_nibble),
        US_ROUTINE(get_comp_team_member_item),
        US_ROUTINE(dispatch_player_code),
        US_ROUTINE(get_squad_member_stub),
        US_ROUTINE(return_zero_c),
        US_ROUTINE(clear_player_data),
        US_ROUTINE(set_special_player_pointer),
        US_ROUTINE(clear_lineup_player),
        US_ROUTINE(set_indexed_flag_byte),
        US_ROUTINE(get_appearance_code_a),
        US_ROUTINE(get_appearance_code_b),
        US_ROUTINE(select_edit_team_set),
    };
    return {main_segment, table};
}

} // namespace us::engine
