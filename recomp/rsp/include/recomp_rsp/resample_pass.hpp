#pragma once
// The steps of a resampling pass, on the unit and in direct forms for the usual constants: the
// positions of the next pass and their gather addresses, and the filter.
//
// In the filter step, row r holds, in lanes 0-3 and 4-7, the four input samples
// of outputs r and r + 4 and the four taps that weigh them. Each output is the saturated sum of
// its pair sums of rounded Q15 products, and the four merge masks move output r and r + 4 of each
// row into their lanes.
#include "recomp_rsp/direct_lanes.hpp"
#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp {

// Positions of the eight lanes of a pass (16.16 in the input), and where the pass gathers from.
struct PassPositions {
    Vec integer, fraction;
};
struct PassAddresses {
    Vec samples, filters;
};

// The lane constants: weights a_i, offsets g_i in pitch steps, and lanes 0, 2 and 4 of the
// scalar vector, repeated.
struct LaneConstants {
    Vec weight, offset, z, e, t;
};

inline constexpr int16_t filter_index_scale = 0x40;
inline constexpr int16_t filter_table = 0xC0;

// Inlined: a Vec returned from a call travels through general registers and stalls the loads after it.
[[gnu::always_inline]] inline PassPositions read_positions(VectorUnit& vu, const LaneConstants& k, const Vec& pitch_term,
                                                          const Vec& pitch) {
    PassPositions p;
    p.integer = vu.vmadm(pitch_term, pitch);
    p.fraction = vu.vmadn(k.weight, k.z);
    return p;
}

// The next pass continues from lane 7 of this one.
[[gnu::always_inline]] inline PassPositions next_positions(VectorUnit& vu, const LaneConstants& k, const PassPositions& p,
                                                          const Vec& pitch) {
    vu.vmudm(k.weight, splat(p.fraction.e[7]));
    vu.vmadh(k.weight, splat(p.integer.e[7]));
    return read_positions(vu, k, k.offset, pitch);
}

[[gnu::always_inline]] inline PassAddresses pass_addresses(VectorUnit& vu, const LaneConstants& k, const PassPositions& p,
                                                          uint32_t input_base) {
    PassAddresses a;
    vu.vmudn(k.weight, splat(static_cast<int16_t>(input_base)));
    a.samples = vu.vmadn(p.integer, k.e);
    const Vec index = vu.vmudl(p.fraction, splat(filter_index_scale));
    vu.vmudn(k.weight, splat(filter_table));
    a.filters = vu.vmadn(index, k.t);
    return a;
}

// Whether the lane constants are the usual ones: weights of 1, z 0, e 2 and t 8. The positions
// are then lane 7's position plus g_i pitch steps, and the addresses two bytes a sample and
// eight bytes a filter entry.
inline bool usual_lane_constants(const LaneConstants& k) {
    for (unsigned i = 0; i < 8; i++) {
        if (k.weight.e[i] != 1 || k.z.e[i] != 0 || k.e.e[i] != 2 || k.t.e[i] != 8) {
            return false;
        }
    }
    return true;
}

// next_positions with the usual constants, without the unit: q = fraction_7 + g_i pitch (pitch
// read unsigned) fits 32 bits, the integer is integer_7 + (q >> 16) clamped, and the fraction
// q's low 16 bits, or 0 or 0xFFFF where the integer was clamped from below or above.
[[gnu::always_inline]] inline PassPositions next_positions_direct(const Vec& offset, const PassPositions& p,
                                                                 uint16_t pitch) {
    PassPositions n;
#if defined(__SSE2__)
    const __m128i g = direct::in(offset), k = _mm_set1_epi16(static_cast<int16_t>(pitch));
    const __m128i low = _mm_mullo_epi16(g, k);
    const __m128i high = _mm_add_epi16(_mm_mulhi_epi16(g, k), _mm_and_si128(g, _mm_srai_epi16(k, 15)));
    const __m128i fraction7 = _mm_set1_epi32(static_cast<uint16_t>(p.fraction.e[7]));
    const __m128i integer7 = _mm_set1_epi32(p.integer.e[7]);
    __m128i whole[2], part[2];
    for (int h = 0; h < 2; h++) {
        const __m128i product = h == 0 ? _mm_unpacklo_epi16(low, high) : _mm_unpackhi_epi16(low, high);
        const __m128i q = _mm_add_epi32(fraction7, product);
        whole[h] = _mm_add_epi32(integer7, _mm_srai_epi32(q, 16));
        const __m128i below = _mm_cmplt_epi32(whole[h], _mm_set1_epi32(-32768));
        const __m128i above = _mm_cmpgt_epi32(whole[h], _mm_set1_epi32(32767));
        part[h] = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(below, above), _mm_and_si128(q, _mm_set1_epi32(0xFFFF))),
                               _mm_and_si128(above, _mm_set1_epi32(0xFFFF)));
        // Sign-extended from 16 bits so the pack keeps them.
        part[h] = _mm_srai_epi32(_mm_slli_epi32(part[h], 16), 16);
    }
    n.integer = direct::out(_mm_packs_epi32(whole[0], whole[1]));
    n.fraction = direct::out(_mm_packs_epi32(part[0], part[1]));
#else
    for (unsigned i = 0; i < 8; i++) {
        const int32_t q = static_cast<uint16_t>(p.fraction.e[7]) + offset.e[i] * static_cast<int32_t>(pitch);
        const int32_t whole = p.integer.e[7] + (q >> 16);
        n.integer.e[i] = clamp16(whole);
        n.fraction.e[i] = whole < -32768 ? int16_t(0) : (whole > 32767 ? int16_t(-1) : static_cast<int16_t>(q));
    }
#endif
    return n;
}

// pass_addresses with the usual constants, without the unit.
[[gnu::always_inline]] inline PassAddresses pass_addresses_direct(const PassPositions& p, uint32_t input_base) {
    PassAddresses a;
#if defined(__SSE2__)
    a.samples = direct::out(
        _mm_add_epi16(_mm_set1_epi16(static_cast<int16_t>(input_base)), _mm_slli_epi16(direct::in(p.integer), 1)));
    a.filters = direct::out(
        _mm_add_epi16(_mm_set1_epi16(filter_table), _mm_slli_epi16(_mm_srli_epi16(direct::in(p.fraction), 10), 3)));
#else
    for (unsigned i = 0; i < 8; i++) {
        a.samples.e[i] = static_cast<int16_t>(input_base + 2 * static_cast<uint16_t>(p.integer.e[i]));
        a.filters.e[i] = static_cast<int16_t>(filter_table + 8 * (static_cast<uint16_t>(p.fraction.e[i]) >> 10));
    }
#endif
    return a;
}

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
