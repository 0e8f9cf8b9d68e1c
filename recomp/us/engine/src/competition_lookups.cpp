// Lookups into the competition's two record arrays: the 1240-byte entry records (by id byte,
// by pairing slot) and the 434-byte team records (by team id), and the outcome code of two
// result entries.
#include "us_engine/routines.hpp"

#include "competition_records.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Negative so that callers can test a lookup with >= 0, as found_flags does; 0 is a valid record
// index.
constexpr int32_t not_found = -1;

// Scans records from to n - 1 and stops at the lowest matching index, so a duplicated id resolves
// to its first record. When n is not above from, nothing is read and the answer is not_found.
int32_t first_entry_with_id(const routine& r, int32_t from, int32_t n, int8_t id) {
    for (int32_t i = from; i < n; i++) {
        if (entry_record_id(r, static_cast<uint32_t>(i)) == id) {
            return i;
        }
    }
    return not_found;
}

// Turns a team record index into the team id stored there. The index goes through comp_team, so -1
// must be filtered out by the caller.
void get_434_record_byte0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_434_record_byte0);
    const int8_t k = r.arg<int8_t>();
    r.ret(static_cast<int32_t>(comp_team(r, k).team_id()));
}

// The inverse of get_434_record_byte0: it walks the whole team array, whatever the number of teams
// in play, and gives the lowest index holding the id, or -1.
void find_434_record_by_byte0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_434_record_by_byte0);
    const int8_t team = r.arg<int8_t>();
    for (uint32_t k = 0; k < us::ram::competition_team_records.count; k++) {
        if (comp_team(r, static_cast<int32_t>(k)).team_id() == team) {
            r.ret(static_cast<int32_t>(k));
            return;
        }
    }
    r.ret(not_found);
}

// The id does double duty: it is first an index into the team records, for the participant test,
// and then the value searched for in the entry records. It must therefore be a valid team index
// even when no entry carries it.
void lookup_1240_record_alt(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lookup_1240_record_alt);
    const int8_t id = r.arg<int8_t>();
    if (comp_team(r, id).participant() == 1) {
        r.ret(not_found);
        return;
    }
    const int32_t n = ram::competition_team_count(rdram);
    // With no teams the answer is 0 without reading record 0, so a result of 0 does not prove that
    // record 0 holds the id.
    if (n <= 0 || entry_record_id(r, 0) == id) {
        r.ret(0);
        return;
    }
    // Not found counts as the slot after the last record, not as -1.
    const int32_t i = first_entry_with_id(r, 1, n, id);
    r.ret(i == not_found ? n : i);
}

// Match mode 8 hands over to the other lookup, which has its own count and its own answer for a
// miss. With 6 teams and an unlisted id, mode 8 can give 6 where the other modes give -1.
void lookup_1240_record_by_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lookup_1240_record_by_id);
    const int8_t id = r.arg<int8_t>();
    if (kernel::ram::match_mode(rdram) == 8) {
        r.ret(r.call<int32_t>(fn::lookup_1240_record_alt, static_cast<int32_t>(id)));
        return;
    }
    r.ret(first_entry_with_id(r, 0, ram::entry_record_count(rdram), id));
}

// Goes from a slot to the id byte kept for it and on to the entry record. The index is narrowed to
// a signed byte, which keeps -1 intact.
void find_1240_record_for_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_1240_record_for_slot);
    const uint8_t slot = r.arg<uint8_t>();
    const int8_t id = load<int8_t>(rdram, frontend::ram::side_competition_records.addr + slot);
    r.ret(static_cast<int32_t>(static_cast<int8_t>(r.call<int32_t>(fn::lookup_1240_record_by_id, static_cast<int32_t>(id)))));
}

// Bit 0: the first id was found; bit 4: the second.
void found_flags(const routine& r, fn_addr lookup) {
    // A first id found and a second missing gives 0x01, both found 0x11. With
    // lookup_1240_record_alt a miss in the search still comes back non-negative, so there a clear
    // bit means the team record's participant value is 1.
    const auto [a, b] = r.args<int8_t, int8_t>();
    const int32_t first = r.call<int32_t>(lookup, static_cast<int32_t>(a));
    const int32_t second = r.call<int32_t>(lookup, static_cast<int32_t>(b));
    r.ret((first >= 0 ? 0x01 : 0) | (second >= 0 ? 0x10 : 0));
}

void compare_1240_record_lookups(uint8_t* rdram, recomp_context* ctx) {
    found_flags(routine(rdram, ctx, fn::compare_1240_record_lookups), fn::lookup_1240_record_by_id);
}

void test_1240_record_alt_pair(uint8_t* rdram, recomp_context* ctx) {
    found_flags(routine(rdram, ctx, fn::test_1240_record_alt_pair), fn::lookup_1240_record_alt);
}

// Codes 0 to 3 put the first pair ahead, 4 to 7 are the same cases for the second, and 8 is level.
// a and c are compared first; b and d matter when those are equal, so (1, 4, 1, 3) gives 3 and (1,
// 3, 1, 4) gives 7.
void classify_result_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_result_pair);
    const auto [a, b, c, d] = r.args<int8_t, int8_t, int8_t, int8_t>();
    if (a == c) {
        r.ret(b > d ? 3 : b < d ? 7 : 8);
        return;
    }
    const bool first_ahead = a > c;
    // Before period 2 the category is not consulted: (2, 0, 1, 0) gives 0 here, but 1 later on, or
    // 2 in category 4 or 6.
    if (ram::match_period(rdram) < 2) {
        r.ret(first_ahead ? 0 : 4);
        return;
    }
    const int32_t category = r.call<int32_t>(fn::get_mode_category);
    const bool knockout = category == 4 || category == 6;
    r.ret(first_ahead ? (knockout ? 2 : 1) : (knockout ? 6 : 5));
}

// j picks the same result entry in both team records. The two bytes of the first record go in as a
// and b, those of the second as c and d, so swapping k1 and k2 swaps the code's side.
void compare_434_result_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compare_434_result_entries);
    const auto [j, k1, k2] = r.args<uint8_t, int8_t, int8_t>();
    const competition_team_record first = comp_team(r, k1);
    const competition_team_record second = comp_team(r, k2);
    r.ret(r.call<int32_t>(fn::classify_result_pair, static_cast<int32_t>(first.result(j, 0).get()),
                          static_cast<int32_t>(first.result(j, 1).get()), static_cast<int32_t>(second.result(j, 0).get()),
                          static_cast<int32_t>(second.result(j, 1).get())));
}

} // namespace

routine_table competition_lookup_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_434_record_byte0),
        US_ROUTINE(find_434_record_by_byte0),
        US_ROUTINE(lookup_1240_record_alt),
        US_ROUTINE(lookup_1240_record_by_id),
        US_ROUTINE(find_1240_record_for_slot),
        US_ROUTINE(compare_1240_record_lookups),
        US_ROUTINE(test_1240_record_alt_pair),
        US_ROUTINE(classify_result_pair),
        US_ROUTINE(compare_434_result_entries),
    };
    return {main_segment, table};
}

} // namespace us::engine
