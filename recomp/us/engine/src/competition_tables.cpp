// Sizes of a competition by mode category: pairings per round, stage lengths from the running
// totals of the mode entry tables, the category's setting bytes, and the lookups between the
// competition's records and the two sides.
#include "us_engine/routines.hpp"

#include "competition_records.hpp"
#include "team_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Calls the routine anew each time, so a method that needs the category repeatedly keeps it in a
// local.
int32_t category(const routine& r) { return r.call<int32_t>(fn::get_mode_category); }
int32_t stage(const routine& r) { return ram::competition_stage(r.rdram()); }

// The index is added without a bound of its own; require checks the resulting address before the
// load. The byte is sign-extended, so 0xFF reads as -1.
int8_t signed_byte_at(const routine& r, uint32_t table, int32_t index) {
    const uint32_t at = table + static_cast<uint32_t>(index);
    r.require(at, 1);
    return load<int8_t>(r.rdram(), at);
}

// Start of the entry list for a category. Several categories share a list, so a change to one
// list's data affects all of them.
uint32_t entry_table(int32_t c) {
    switch (c) {
    case 1: return 0x802A0084;
    case 2: case 10: return 0x802A0194;
    case 3: case 11: return 0x802A01C8;
    case 4: case 7: case 8: return 0x802A0368;
    case 5: return 0x803F09C4;
    case 6: return 0x802A0380;
    default: return 0x802A0000; // 0, 9, 12 and above
    }
}

// The second half of a four-byte entry is a running total, not a length; the size of a stage is
// the difference between neighbouring entries.
uint32_t entry_total(const routine& r, uint32_t entry) {
    r.require(entry + 2, 2);
    return load<uint16_t>(r.rdram(), entry + 2);
}

// The count is a constant, a table byte for the current stage, or half the team count, depending
// on category. Whichever it is, it leaves as a signed byte, so it has to stay at or below 127.
void get_round_match_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_round_match_count);
    int32_t pairings;
    switch (category(r)) {
    case 2: pairings = 24; break;
    case 3: pairings = kernel::ram::match_mode(rdram) == 7 ? 16 : 8; break;
    case 4: pairings = signed_byte_at(r, ram::stage_pairings_cat4, stage(r)); break;
    case 6: pairings = signed_byte_at(r, ram::stage_pairings_cat6, stage(r)); break;
    case 7: case 8: pairings = signed_byte_at(r, ram::stage_pairings_cat78, stage(r)); break;
    // Two teams make a pairing, so 16 teams give 8.
    default: pairings = r.div(static_cast<int32_t>(ram::competition_team_count(rdram)), 2); break;
    }
    r.ret(static_cast<int32_t>(static_cast<int8_t>(pairings)));
}

// Categories 4, 6, 7 and 8 number their stages three higher: 2 becomes 5 there and stays 2
// elsewhere.
void adjust_stage_for_category(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_stage_for_category);
    const int16_t v = r.arg<int16_t>();
    const int32_t c = category(r);
    const bool extended = c == 4 || c == 6 || c == 7 || c == 8;
    r.ret(static_cast<int32_t>(static_cast<int16_t>(extended ? v + 3 : v)));
}

// Gives an address and reads nothing. Entries are four bytes, so category 4 with s = 3 gives
// 0x802A0368 + 12 = 0x802A0374. s is not checked against the list's length.
void get_category_table_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_category_table_entry);
    const auto [c, s] = r.args<int16_t, int16_t>();
    r.ret(entry_table(c) + static_cast<uint32_t>(4 * static_cast<int32_t>(s)));
}

// The same lookup with the current category filled in.
void get_mode_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_mode_entry);
    const int16_t s = r.arg<int16_t>();
    r.ret(r.call(fn::get_category_table_entry, category(r), static_cast<int32_t>(s)));
}

// The running total at the current stage. Plain modes answer 0 before any entry is looked up.
void get_special_mode_entry_half2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_special_mode_entry_half2);
    if (r.call(fn::is_plain_mode) != 0) {
        r.ret(0);
        return;
    }
    const uint32_t entry = r.call(fn::get_mode_entry, stage(r));
    r.ret(static_cast<int32_t>(static_cast<int16_t>(entry_total(r, entry))));
}

// The length of stage s: totals of 5 at s and 8 at s + 1 give 3. Category 2 reads a byte per side
// from its own table instead, and the side matters there alone, although it is checked in all
// categories.
void get_mode_entry_span(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_mode_entry_span);
    const auto [side, s] = r.args<int8_t, int16_t>();
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    if (category(r) == 2) {
        const auto first = static_cast<int32_t>(load<int8_t>(rdram, frontend::ram::side_competition_records.addr));
        const auto second = static_cast<int32_t>(load<int8_t>(rdram, frontend::ram::side_competition_records.addr + 1));
        // The result is a set of flags: 0x01 means the first id alone was found, while 0x10 or
        // 0x11 leaves the sides as they are.
        const uint32_t found = r.call(fn::compare_1240_record_lookups, first, second);
        int32_t x = side;
        // Only the first side has an entry: on odd stages the two sides' bytes trade places.
        if (found == 1 && (s & 1) != 0) {
            x ^= 1;
        }
        // Two bytes per stage, one for each side. Side 0 at stage 3 reads offset 6, or 7 when the
        // sides are swapped.
        const uint32_t at = ram::category2_stage_bytes + static_cast<uint32_t>(x + 2 * s);
        r.require(at, 1);
        r.ret(uint32_t{load<uint8_t>(rdram, at)});
        return;
    }
    // Needs an entry after the stage asked for, so the last usable s is one below the last entry
    // in the list.
    const uint32_t next = r.call(fn::get_mode_entry, static_cast<int32_t>(s) + 1);
    const uint32_t here = r.call(fn::get_mode_entry, static_cast<int32_t>(s));
    r.ret(static_cast<int32_t>(static_cast<int16_t>(entry_total(r, next) - entry_total(r, here))));
}

void get_mode_table_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_mode_table_byte);
    r.ret(static_cast<int32_t>(signed_byte_at(r, ram::category_bytes, category(r))));
}

// Category 5 takes the live team count instead of a table byte, so its setting follows the
// competition's size. by_mode_setting uses the answer as its divisor.
void get_mode_setting_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_mode_setting_byte);
    const int32_t c = category(r);
    r.ret(static_cast<int32_t>(c == 5 ? ram::competition_team_count(rdram).get() : signed_byte_at(r, ram::category_settings, c)));
}

void get_mode_table_byte_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_mode_table_byte_b);
    r.ret(static_cast<int32_t>(signed_byte_at(r, ram::category_bytes_b, category(r))));
}

// These constant routines take no arguments and touch no memory, so they write the result register
// directly without building a routine object.
void return_zero_a(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0); }
void return_zero_b(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 0); }
void return_one(uint8_t*, recomp_context* ctx) { recomp::write_result(ctx, 1); }

// Category 3 divides the team's place in the team list into groups of four; the others divide
// by the category's setting.
void by_mode_setting(const routine& r, bool remainder) {
    // One body for quotient and remainder, so the two stay consistent. With a setting of 8, v = 19
    // gives quotient 2 and remainder 3. In category 3 a team at list position 10 gives 10 / 4 = 2
    // and remainder 2.
    const int16_t v = r.arg<int16_t>();
    int32_t dividend = v;
    int32_t divisor;
    if (category(r) == 3) {
        dividend = r.call<int32_t>(fn::find_team_list_position, static_cast<int32_t>(v));
        divisor = 4;
    } else {
        // Not reached in category 3, whose divisor is fixed at 4.
        divisor = r.call<int32_t>(fn::get_mode_setting_byte);
    }
    const int32_t result = remainder ? r.rem(dividend, divisor) : r.div(dividend, divisor);
    r.ret(static_cast<int32_t>(static_cast<int16_t>(result)));
}

void divide_by_mode_setting(uint8_t* rdram, recomp_context* ctx) {
    by_mode_setting(routine(rdram, ctx, fn::divide_by_mode_setting), false);
}
void mod_by_mode_setting(uint8_t* rdram, recomp_context* ctx) {
    by_mode_setting(routine(rdram, ctx, fn::mod_by_mode_setting), true);
}

// A linear search that returns the first position holding the team. Since a miss also gives 0,
// callers cannot tell an unlisted team from the one in first place.
void find_team_list_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_team_list_position);
    const int16_t team = r.arg<int16_t>();
    for (uint32_t i = 0; i < ram::team_list_length; i++) {
        if (load<int8_t>(rdram, ram::team_list + i) == team) {
            r.ret(static_cast<int32_t>(i));
            return;
        }
    }
    // Not listed reads as the first place.
    r.ret(0);
}

// Follows two links: the entry's id byte is an index into the team records, and that record holds
// the team id. Both indices must be valid, so an entry whose id is -1 ends the program.
void get_1240_record_434_byte(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_1240_record_434_byte);
    const int16_t entry = r.arg<int16_t>();
    r.ret(static_cast<int32_t>(comp_team(r, comp_entry(r, entry).id()).team_id().get()));
}

// Compares team ids, not record indices, because the sides hold their teams outside the
// competition's records. If both sides have the same team, side 0 is the answer; with neither, -1.
void get_comp_team_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_comp_team_side);
    const int8_t k = r.arg<int8_t>();
    const auto t = r.call<int32_t>(fn::get_434_record_byte0, static_cast<int32_t>(k));
    for (uint32_t side = 0; side < sides; side++) {
        if (t == static_cast<int32_t>(side_team(r, side).team_id())) {
            r.ret(static_cast<int32_t>(side));
            return;
        }
    }
    r.ret(-1);
}

// pairs points to two signed id bytes per pairing. The answer is the index of the first pairing in
// which at least one id has an entry, or -1.
void find_pair_with_comp_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_pair_with_comp_entry);
    const uint32_t pairs = r.arg<uint32_t>();
    // The pairing count is read again for every pair.
    for (int32_t i = 0; i < static_cast<int16_t>(r.call<int32_t>(fn::get_round_match_count)); i++) {
        const mem_span<int8_t> pair = r.span<int8_t>(pairs + 2 * static_cast<uint32_t>(i), 2);
        // A nonzero result covers 0x01, 0x10 and 0x11, so it does not matter which half of the
        // pair matched.
        if (r.call(fn::compare_1240_record_lookups, static_cast<int32_t>(pair[0]), static_cast<int32_t>(pair[1])) != 0) {
            r.ret(static_cast<int32_t>(static_cast<int8_t>(i)));
            return;
        }
    }
    r.ret(-1);
}

} // namespace

// The routines above are local to this file; this table is how they are handed to the rest of the
// program.
routine_table competition_table_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_comp_team_side),
        US_ROUTINE(find_pair_with_comp_entry),
        US_ROUTINE(get_round_match_count),
        US_ROUTINE(adjust_stage_for_category),
        US_ROUTINE(get_mode_entry),
        US_ROUTINE(get_category_table_entry),
        US_ROUTINE(get_special_mode_entry_half2),
        US_ROUTINE(get_mode_entry_span),
        US_ROUTINE(get_mode_table_byte),
        US_ROUTINE(return_one),
        US_ROUTINE(get_1240_record_434_byte),
        US_ROUTINE(get_mode_setting_byte),
        US_ROUTINE(get_mode_table_byte_b),
        US_ROUTINE(return_zero_a),
        US_ROUTINE(return_zero_b),
        US_ROUTINE(divide_by_mode_setting),
        US_ROUTINE(mod_by_mode_setting),
        US_ROUTINE(find_team_list_position),
    };
    return {main_segment, table};
}

} // namespace us::engine
