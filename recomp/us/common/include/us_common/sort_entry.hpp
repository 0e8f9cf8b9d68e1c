#pragma once
// The 8-byte entries of the game's small ranking tables and the order they sort in.
#include <cstdint>

#include "us_common/record.hpp"

namespace us {

struct sort_entry : record_view<sort_entry> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    mem_ref<int32_t> primary() const { return field<int32_t, 0x00>(); }
    mem_ref<uint32_t> secondary() const { return field<uint32_t, 0x04>(); }
};

// Primary key signed, then secondary key unsigned; equal in both compares equal.
inline bool sorts_before(const sort_entry& a, const sort_entry& b) {
    const int32_t pa = a.primary();
    const int32_t pb = b.primary();
    if (pa != pb) {
        return pa < pb;
    }
    return a.secondary().get() < b.secondary().get();
}

} // namespace us
