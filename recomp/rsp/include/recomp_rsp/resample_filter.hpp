#pragma once
// The filter step of a resampling pass. Row r holds, in lanes 0-3 and 4-7, the four input samples
// of outputs r and r + 4 and the four taps that weigh them. Each output is the saturated sum of
// its pair sums of rounded Q15 products, and the four merge masks move output r and r + 4 of each
// row into their lanes.
#include "recomp_rsp/direct_lanes.hpp"
#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp {

struct FilterRows {
    Vec x[4], taps[4];
};

// On the unit, as the microcode runs it; the unit's accumulator is left as the merge leaves it.
// The pass has cleared the carries before (its first position subtraction does), so the sums
// add none.
[[gnu::always_inline]] inline Vec filter_on_unit(VectorUnit& vu, const FilterRows& rows, const Vec (&merge_mask)[4]) {
    Vec filtered[4];
    for (unsigned r = 0; r < 4; r++) {
        const Vec products = vu.vmulf(rows.x[r], rows.taps[r]);
        const Vec pairs = vu.vadd(products, select(products, 3));
        filtered[r] = vu.vadd(pairs, select(pairs, 6));
    }
    Vec merged = vu.vmudn(merge_mask[0], select(filtered[0], 4));
    for (unsigned r = 1; r < 4; r++) {
        merged = vu.vmadn(merge_mask[r], select(filtered[r], 4));
    }
    return merged;
}

// Whether the masks are the usual ones, lanes r and r + 4 of mask r set to 1 and the rest 0: the
// merge then only moves each output to its lane.
inline bool usual_merge_masks(const Vec (&merge_mask)[4]) {
    for (unsigned r = 0; r < 4; r++) {
        for (unsigned i = 0; i < 8; i++) {
            if (merge_mask[r].e[i] != ((i & 3) == r ? 1 : 0)) {
                return false;
            }
        }
    }
    return true;
}

// The outputs the unit gives with the usual masks and clear carries, without its accumulator:
// each product (x t + 0x4000) >> 15 clamped, the sums saturating.
[[gnu::always_inline]] inline Vec filter_direct(const FilterRows& rows) {
#if defined(__SSE2__)
    __m128i f[4];
    for (unsigned r = 0; r < 4; r++) {
        const __m128i products = direct::rounded_product(direct::in(rows.x[r]), direct::in(rows.taps[r]));
        const __m128i pairs =
            _mm_adds_epi16(products, _mm_shufflehi_epi16(_mm_shufflelo_epi16(products, 0xF5), 0xF5));
        f[r] = _mm_adds_epi16(pairs, _mm_shufflehi_epi16(_mm_shufflelo_epi16(pairs, 0xAA), 0xAA));
    }
    // Lanes 0 and 4 of each row: output r and r + 4.
    const __m128i low = _mm_unpacklo_epi32(_mm_unpacklo_epi16(f[0], f[1]), _mm_unpacklo_epi16(f[2], f[3]));
    const __m128i high = _mm_unpacklo_epi32(_mm_unpackhi_epi16(f[0], f[1]), _mm_unpackhi_epi16(f[2], f[3]));
    return direct::out(_mm_unpacklo_epi64(low, high));
#else
    Vec merged;
    for (unsigned i = 0; i < 8; i++) {
        const Vec& x = rows.x[i & 3];
        const Vec& t = rows.taps[i & 3];
        const unsigned first = i & 4;
        const Vec p = direct::rounded_product(x, t);
        merged.e[i] = clamp16(clamp16(p.e[first] + p.e[first + 1]) + clamp16(p.e[first + 2] + p.e[first + 3]));
    }
    return merged;
#endif
}

} // namespace recomp::rsp
