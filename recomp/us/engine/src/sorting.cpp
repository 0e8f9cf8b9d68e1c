// Ordering helpers for the competition tables' 8-byte entries: a stable merge sort over the
// fixed work table, an insertion sort over any array, rank counters, and the conversions
// between a permutation and its rank number.
#include "us_engine/routines.hpp"

#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/calls.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sort_entry.hpp"

namespace us {
namespace {

sort_entry entry_at(uint8_t* rdram, uint32_t array, int32_t i, const char* who) {
    return sort_entry(rdram, array + static_cast<uint32_t>(i) * sort_entry::size, who);
}

void copy_entry(const sort_entry& from, const sort_entry& to) {
    to.primary() = from.primary();
    to.secondary() = from.secondary();
}

// Rank of entry `index` among `count`: 1 + how many entries sort before it (or after it).
void rank_entry(uint8_t* rdram, recomp_context* ctx, bool descending, const char* who) {
    const int32_t index = recomp::arg_s16(ctx, 0);
    const int32_t count = recomp::arg_s16(ctx, 1);
    const uint32_t array = recomp::arg_u32(ctx, 2);
    const sort_entry self = entry_at(rdram, array, index, who);
    int32_t rank = 1;
    for (int32_t i = 0; i < count; i++) {
        const sort_entry other = entry_at(rdram, array, i, who);
        if (descending ? sorts_before(self, other) : sorts_before(other, self)) {
            rank++;
        }
    }
    recomp::ret_s32(ctx, rank);
}

mem_ref<int16_t> permutation_element(uint8_t* rdram, int32_t position) {
    return {rdram, ram::permutation_array + 2 * static_cast<uint32_t>(position)};
}

void swap_permutation_elements(uint8_t* rdram, int32_t a, int32_t b) {
    const int16_t held = permutation_element(rdram, a);
    permutation_element(rdram, a) = permutation_element(rdram, b);
    permutation_element(rdram, b) = held;
}

} // namespace

void clear_sort_table(uint8_t* rdram, recomp_context* ctx) {
    call(rdram, ctx, fn::clear_bytes, ram::sort_table, ram::sort_table_entries * sort_entry::size);
}

void sort_entries_recursive(uint8_t* rdram, recomp_context* ctx) {
    const int32_t lo = recomp::arg_s16(ctx, 0);
    const int32_t hi = recomp::arg_s16(ctx, 1);
    if (lo >= hi) {
        return;
    }
    // The merge buffer holds half of the 44-entry table; a range outside the table would run
    // the merge over the memory that follows it.
    require_index(static_cast<uint32_t>(lo), ram::sort_table_entries, "first entry", __func__);
    require_index(static_cast<uint32_t>(hi), ram::sort_table_entries, "last entry", __func__);

    const int32_t mid = (lo + hi) / 2;
    call(rdram, ctx, fn::sort_entries_recursive, lo, mid);
    call(rdram, ctx, fn::sort_entries_recursive, mid + 1, hi);

    // The indices are globals; the inner merges are finished before this one uses them.
    auto right = ram::merge_right_index(rdram);
    auto buffered = ram::merge_buffer_index(rdram);
    auto write = ram::merge_write_index(rdram);
    auto buffer_count = ram::merge_buffer_count(rdram);

    buffer_count = static_cast<int16_t>(mid - lo + 1);
    for (int32_t k = 0; k < buffer_count; k++) {
        copy_entry(entry_at(rdram, ram::sort_table, lo + k, __func__), entry_at(rdram, ram::merge_buffer, k, __func__));
    }
    right = static_cast<int16_t>(mid + 1);
    buffered = 0;
    write = static_cast<int16_t>(lo);

    auto advance = [](const mem_ref<int16_t>& index) { index = static_cast<int16_t>(index + 1); };
    while (right <= hi && buffered < buffer_count) {
        const sort_entry from_right = entry_at(rdram, ram::sort_table, right, __func__);
        const sort_entry from_buffer = entry_at(rdram, ram::merge_buffer, buffered, __func__);
        // Equal entries take the left (buffered) one first, which keeps the sort stable.
        if (sorts_before(from_right, from_buffer)) {
            copy_entry(from_right, entry_at(rdram, ram::sort_table, write, __func__));
            advance(right);
        } else {
            copy_entry(from_buffer, entry_at(rdram, ram::sort_table, write, __func__));
            advance(buffered);
        }
        advance(write);
    }
    while (buffered < buffer_count) {
        copy_entry(entry_at(rdram, ram::merge_buffer, buffered, __func__), entry_at(rdram, ram::sort_table, write, __func__));
        advance(buffered);
        advance(write);
    }
}

void insertion_sort_entries(uint8_t* rdram, recomp_context* ctx) {
    const uint32_t array = recomp::arg_u32(ctx, 0);
    const int32_t n = recomp::arg_s16(ctx, 1);
    if (n <= 1) {
        return;
    }
    require_range(array, static_cast<uint32_t>(n) * sort_entry::size, __func__);
    for (int32_t d = 1; d < n; d++) {
        const sort_entry taken = entry_at(rdram, array, d, __func__);
        const int32_t primary = taken.primary();
        const uint32_t secondary = taken.secondary();
        int32_t gap = d;
        while (gap > 0) {
            const sort_entry before = entry_at(rdram, array, gap - 1, __func__);
            const int32_t bp = before.primary();
            const bool after_taken = bp > primary || (bp == primary && before.secondary().get() > secondary);
            if (!after_taken) {
                break;
            }
            copy_entry(before, entry_at(rdram, array, gap, __func__));
            gap--;
        }
        const sort_entry slot = entry_at(rdram, array, gap, __func__);
        slot.primary() = primary;
        slot.secondary() = secondary;
    }
}

void rank_entry_ascending(uint8_t* rdram, recomp_context* ctx) { rank_entry(rdram, ctx, false, __func__); }

void rank_entry_descending(uint8_t* rdram, recomp_context* ctx) { rank_entry(rdram, ctx, true, __func__); }

void init_permutation(uint8_t* rdram, recomp_context* ctx) {
    const int32_t n = recomp::arg_s16(ctx, 0);
    for (int32_t k = 1; k <= n; k++) {
        permutation_element(rdram, k) = static_cast<int16_t>(k - 1);
    }
}

void permutation_to_index(uint8_t* rdram, recomp_context* ctx) {
    const int32_t n = recomp::arg_s16(ctx, 0);
    uint32_t rank = 0;
    for (int32_t c = n; c >= 2; c--) {
        int32_t largest = 1;
        for (int32_t p = 2; p <= c; p++) {
            if (permutation_element(rdram, p) > permutation_element(rdram, largest)) {
                largest = p;
            }
        }
        swap_permutation_elements(rdram, c, largest);
        rank = rank * static_cast<uint32_t>(c) + static_cast<uint32_t>(largest - 1);
    }
    recomp::ret_u32(ctx, rank);
}

void index_to_permutation(uint8_t* rdram, recomp_context* ctx) {
    const int32_t n = recomp::arg_s16(ctx, 0);
    int32_t rank = recomp::arg_s32(ctx, 1);
    for (int32_t t = 2; t <= n; t++) {
        const int32_t q = div_s32(rank, t, fn::index_to_permutation);
        const int32_t m = rem_s32(rank, t, fn::index_to_permutation);
        swap_permutation_elements(rdram, t, m + 1);
        rank = q;
    }
}

routine_table sorting_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_sort_table),     US_ROUTINE(sort_entries_recursive),
        US_ROUTINE(insertion_sort_entries), US_ROUTINE(rank_entry_ascending),
        US_ROUTINE(rank_entry_descending), US_ROUTINE(init_permutation),
        US_ROUTINE(permutation_to_index), US_ROUTINE(index_to_permutation),
    };
    return {main_segment, table};
}

} // namespace us
