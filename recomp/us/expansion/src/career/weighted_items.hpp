#pragma once
// The weighted sum of the per-item bytes over the list of the career player's position, which
// both the after-match points and the match evaluation read.
#include <cstdint>

#include "us_common/addresses/expansion.hpp"
#include "us_common/routine.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {

// Pairs {s16 item, s16 weight} ended by item -1; the item bytes are unsigned and the sum is
// taken in 32 bits, then as the s16 the routines return.
inline int16_t weighted_item_sum_of(const routine& r) {
    const uint32_t list = r.span<uint32_t>(ram::weighted_item_lists + 4u * career_week(r).position(), 1)[0];
    int32_t sum = 0;
    for (uint32_t at = list;; at += 4) {
        const mem_span<int16_t> pair = r.span<int16_t>(at, 2);
        if (pair[0] == -1) {
            break;
        }
        sum += pair[1] * int32_t{r.span<uint8_t>(ram::item_values + static_cast<uint32_t>(int32_t{pair[0]}), 1)[0]};
    }
    return static_cast<int16_t>(sum);
}

} // namespace us::expansion
