#pragma once
// The standings' use of the 44-entry work table: keys stored negated so that the engine's
// ascending stable sort puts the best first, turned back after the sort, and ranked.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/routine.hpp"
#include "us_common/sort_entry.hpp"

namespace us::frontend::competition {

// Entry i of the 44-entry work table; an index past it is bad data.
inline sort_entry result_entry(const routine& r, uint32_t i) {
    r.require_index(i, engine::ram::sort_work_table_entries, "result entry");
    return r.view<sort_entry>(engine::ram::sort_work_table + sort_entry::size * i);
}

inline void store_key(const sort_entry& e, uint64_t key) {
    e.primary() = static_cast<int32_t>(static_cast<uint32_t>(key >> 32));
    e.secondary() = static_cast<uint32_t>(key);
}

inline uint64_t stored_key(const sort_entry& e) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(e.primary().get())) << 32) | e.secondary().get();
}

// The entry turned back from its negation.
inline int64_t restored_key(const sort_entry& e) { return static_cast<int64_t>(0 - stored_key(e)); }

inline int32_t rank_of(const routine& r, uint32_t i, uint32_t count) {
    return r.call<int32_t>(engine::fn::rank_entry_descending, static_cast<int16_t>(i), static_cast<int16_t>(count),
                           engine::ram::sort_work_table);
}

inline void sort_entries_between(const routine& r, uint32_t first, uint32_t last) {
    r.call(engine::fn::sort_entries_recursive, static_cast<int16_t>(first), static_cast<int16_t>(last));
}

inline void sort_entries(const routine& r, uint32_t last) { sort_entries_between(r, 0, last); }

// Teams per group, asked again wherever the loops test it; a group larger than the work table
// would sort the memory behind it.
inline uint32_t group_size(const routine& r) {
    const int32_t n = r.call<int32_t>(engine::fn::get_mode_setting_byte);
    if (n > static_cast<int32_t>(engine::ram::sort_work_table_entries)) {
        r.fatal("a group of %d teams, the work table holds %u\n", n, engine::ram::sort_work_table_entries);
    }
    return n > 0 ? static_cast<uint32_t>(n) : 0;
}

// After the sort: each position's team (bits 8-14 of the key) goes to `place`(p, team), the
// entry keeps only points, goal value and goals (the key shifted right by 24), and then each
// position's team, read back through `team_at`(p), gets its rank among the `count`() entries.
template <class Count, class Place, class TeamAt, class Rank>
void rank_sorted_entries(const routine& r, Count count, Place place, TeamAt team_at, Rank rank) {
    for (uint32_t p = 0; p < count(); p++) {
        const sort_entry e = result_entry(r, p);
        const int64_t key = restored_key(e);
        place(p, static_cast<uint8_t>((key >> 8) & 0x7F));
        store_key(e, static_cast<uint64_t>(key >> 24));
    }
    for (uint32_t p = 0; p < count(); p++) {
        rank(team_at(p), rank_of(r, p, count()));
    }
}

// Line-up slots first..last ranked by `score`(j) (64-bit, 0 for a player who may not play):
// entries -((score << 31) | (j << 23)) at positions first..last, sorted, and the slots written
// to the list best first, the higher slot first among equal scores.
template <class Score>
void rank_slots(const routine& r, uint32_t first, uint32_t last, uint32_t list_addr, Score score) {
    for (uint32_t j = first; j <= last; j++) {
        const uint64_t key = (static_cast<uint64_t>(score(j)) << 31) | (uint64_t{j} << 23);
        store_key(result_entry(r, j), 0 - key);
    }
    sort_entries_between(r, first, last);
    const mem_span<uint8_t> list = r.span<uint8_t>(list_addr, last - first + 1);
    for (uint32_t p = first; p <= last; p++) {
        list[p - first] = static_cast<uint8_t>((restored_key(result_entry(r, p)) >> 23) & 0x7F);
    }
}

} // namespace us::frontend::competition
