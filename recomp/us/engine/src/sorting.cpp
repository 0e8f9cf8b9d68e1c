// Ordering helpers for the competition tables' 8-byte entries: a stable merge sort over the
// fixed work table, an insertion sort over any array, rank counters, and the conversions
// between a permutation and its rank number.
#include "us_engine/routines.hpp"

#include "us_common/addresses/engine.hpp"
#include "us_common/routine.hpp"
#include "us_common/sort_entry.hpp"

namespace us::engine {
namespace {

// Orders and ranks 8-byte entries held in game memory, and converts between a small permutation
// and a single number. The work-table sort splits a range, calls itself through the routine
// context for each half and merges through a side buffer, using index variables that also live in
// game memory. The two ranking routines share one counting loop and move nothing. The permutation
// routines share one array: it must be in ascending order before a rank is unpacked into it, and
// packing a rank leaves it in that order again.
sort_entry entry_at(const routine& r, uint32_t array, int32_t i) {
    return r.view<sort_entry>(array + static_cast<uint32_t>(i) * sort_entry::size);
}

void copy_entry(const sort_entry& from, const sort_entry& to) {
    to.primary() = from.primary();
    to.secondary() = from.secondary();
}

// Rank of entry `index` among `count`: 1 + how many entries sort before it (or after it).
void rank_entry(const routine& r, bool descending) {
    const auto [index, count, array] = r.args<int16_t, int16_t, uint32_t>();
    const sort_entry self = entry_at(r, array, index);
    // Entries equal to this one add nothing, and neither does the entry itself. Two entries tied
    // for second both return 2 and the next returns 4. A count of zero or less returns 1.
    int32_t rank = 1;
    for (int32_t i = 0; i < count; i++) {
        const sort_entry other = entry_at(r, array, i);
        if (descending ? sorts_before(self, other) : sorts_before(other, self)) {
            rank++;
        }
    }
    r.ret(rank);
}

// The permutation's elements are numbered from 1.
mem_ref<int16_t> permutation_element(uint8_t* rdram, int32_t position) {
    // Elements are two bytes wide, so position 1 lies two bytes past the array's address.
    return {rdram, ram::permutation_array + 2 * static_cast<uint32_t>(position)};
}

void swap_permutation_elements(uint8_t* rdram, int32_t a, int32_t b) {
    const int16_t held = permutation_element(rdram, a);
    permutation_element(rdram, a) = permutation_element(rdram, b);
    permutation_element(rdram, b) = held;
}

void clear_sort_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_sort_table);
    r.call(fn::clear_bytes, ram::sort_work_table, ram::sort_work_table_entries * sort_entry::size);
}

void sort_entries_recursive(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_entries_recursive);
    const auto [lo, hi] = r.args<int16_t, int16_t>();
    // Both bounds are inclusive, so a range of one entry or none ends the recursion here.
    if (lo >= hi) {
        return;
    }
    // The merge buffer holds half of the 44-entry table; a range outside the table would run
    // the merge over the memory that follows it.
    r.require_index(static_cast<uint32_t>(int32_t{lo}), ram::sort_work_table_entries, "first entry");
    r.require_index(static_cast<uint32_t>(int32_t{hi}), ram::sort_work_table_entries, "last entry");

    // Rounding down gives the left half the extra entry. The full table, 0 to 43, has mid 21 and
    // so 22 entries to buffer, which just fills the merge buffer.
    const int32_t mid = (lo + hi) / 2;
    r.call(fn::sort_entries_recursive, int32_t{lo}, mid);
    r.call(fn::sort_entries_recursive, mid + 1, int32_t{hi});

    // The indices are globals; the inner merges are finished before this one uses them.
    const mem_ref<int16_t>& right = ram::merge_right_index(rdram);
    const mem_ref<int16_t>& buffered = ram::merge_buffer_index(rdram);
    const mem_ref<int16_t>& write = ram::merge_write_index(rdram);
    const mem_ref<int16_t>& buffer_count = ram::merge_buffer_count(rdram);

    buffer_count = static_cast<int16_t>(mid - lo + 1);
    for (int32_t k = 0; k < buffer_count; k++) {
        copy_entry(entry_at(r, ram::sort_work_table, lo + k), entry_at(r, ram::merge_buffer, k));
    }
    right = static_cast<int16_t>(mid + 1);
    buffered = 0;
    write = lo;

    // Only the left half was copied out. The write index trails the right index by the number of
    // buffered entries still waiting, so an unread right entry is not overwritten.
    while (right <= hi && buffered < buffer_count) {
        const sort_entry from_right = entry_at(r, ram::sort_work_table, right);
        const sort_entry from_buffer = entry_at(r, ram::merge_buffer, buffered);
        // Equal entries take the left (buffered) one first, which keeps the sort stable.
        if (sorts_before(from_right, from_buffer)) {
            copy_entry(from_right, entry_at(r, ram::sort_work_table, write));
            ++right;
        } else {
            copy_entry(from_buffer, entry_at(r, ram::sort_work_table, write));
            ++buffered;
        }
        ++write;
    }
    // Right entries that remain are already in their final slots, so only buffered ones still need
    // copying.
    while (buffered < buffer_count) {
        copy_entry(entry_at(r, ram::merge_buffer, buffered), entry_at(r, ram::sort_work_table, write));
        ++buffered;
        ++write;
    }
}

void insertion_sort_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::insertion_sort_entries);
    const auto [array, n] = r.args<uint32_t, int16_t>();
    if (n <= 1) {
        return;
    }
    r.require(array, static_cast<uint32_t>(n) * sort_entry::size);
    for (int32_t d = 1; d < n; d++) {
        const sort_entry taken = entry_at(r, array, d);
        // The entry is a view of slot d, which the first shift overwrites, so both values are read
        // out beforehand.
        const int32_t primary = taken.primary();
        const uint32_t secondary = taken.secondary();
        int32_t gap = d;
        while (gap > 0) {
            const sort_entry before = entry_at(r, array, gap - 1);
            const int32_t bp = before.primary();
            // Primaries decide first, and ties fall to the unsigned secondary. Fully equal entries
            // do not shift, so they keep their order.
            const bool after_taken = bp > primary || (bp == primary && before.secondary().get() > secondary);
            if (!after_taken) {
                break;
            }
            // With primaries 2, 5, 4 and d at 2, the 5 moves up to slot 2, the 2 stops the loop,
            // and the 4 lands in slot 1.
            copy_entry(before, entry_at(r, array, gap));
            gap--;
        }
        const sort_entry slot = entry_at(r, array, gap);
        slot.primary() = primary;
        slot.secondary() = secondary;
    }
}

void rank_entry_ascending(uint8_t* rdram, recomp_context* ctx) {
    rank_entry(routine(rdram, ctx, fn::rank_entry_ascending), false);
}

void rank_entry_descending(uint8_t* rdram, recomp_context* ctx) {
    rank_entry(routine(rdram, ctx, fn::rank_entry_descending), true);
}

void init_permutation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_permutation);
    const int32_t n = r.arg<int16_t>();
    // For n of 3, positions 1 to 3 receive 0, 1, 2, the ascending start that index_to_permutation
    // builds on.
    for (int32_t k = 1; k <= n; k++) {
        permutation_element(rdram, k) = static_cast<int16_t>(k - 1);
    }
}

void permutation_to_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::permutation_to_index);
    const int32_t n = r.arg<int16_t>();
    uint32_t rank = 0;
    // A selection sort that records its choices: each pass moves the largest remaining element to
    // the end, and the position it came from becomes one digit of the rank. The array is consumed
    // as a permutation and ends up sorted.
    for (int32_t c = n; c >= 2; c--) {
        int32_t largest = 1;
        for (int32_t p = 2; p <= c; p++) {
            if (permutation_element(rdram, p) > permutation_element(rdram, largest)) {
                largest = p;
            }
        }
        swap_permutation_elements(rdram, c, largest);
        // The digit runs from 0 to c - 1, so c is its base. The order 1, 2, 0 gives digit 1 at c =
        // 3 and digit 0 at c = 2, hence rank 1 * 2 + 0 = 2. Ranks run from 0 to n! - 1, which fits
        // 32 bits up to n = 12.
        rank = rank * static_cast<uint32_t>(c) + static_cast<uint32_t>(largest - 1);
    }
    r.ret(rank);
}

void index_to_permutation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::index_to_permutation);
    auto [n, rank] = r.args<int16_t, int32_t>();
    // Undoes permutation_to_index by taking the digits back in reverse, smallest base first. Rank
    // 2 on 0, 1, 2 gives remainder 0 at t = 2, swapping to 1, 0, 2, then remainder 1 at t = 3,
    // swapping to 1, 2, 0.
    for (int32_t t = 2; t <= n; t++) {
        const int32_t q = r.div(rank, t);
        const int32_t m = r.rem(rank, t);
        swap_permutation_elements(rdram, t, m + 1);
        rank = q;
    }
}

} // namespace

routine_table sorting_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_sort_table),     US_ROUTINE(sort_entries_recursive),
        US_ROUTINE(insertion_sort_entries), US_ROUTINE(rank_entry_ascending),
        US_ROUTINE(rank_entry_descending), US_ROUTINE(init_permutation),
        US_ROUTINE(permutation_to_index), US_ROUTINE(index_to_permutation),
    };
    return {main_segment, table};
}

} // namespace us::engine
