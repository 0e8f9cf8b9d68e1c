#pragma once
// Results of short chains of unit operations computed straight from their operands, for commands
// whose accumulator is overwritten before anything reads it. Each gives, bit for bit, what the
// unit's chain returns; none touches an accumulator.
#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp::direct {

#if defined(__SSE2__)
inline __m128i in(const Vec& v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.e)); }
inline Vec out(__m128i v) {
    Vec r;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r.e), v);
    return r;
}

// VMULF's result: (a b + 0x4000) >> 15, clamped.
inline __m128i rounded_product(__m128i a, __m128i b) {
    const __m128i low = _mm_mullo_epi16(a, b), high = _mm_mulhi_epi16(a, b);
    const __m128i round = _mm_set1_epi32(0x4000);
    const __m128i p0 = _mm_srai_epi32(_mm_add_epi32(_mm_unpacklo_epi16(low, high), round), 15);
    const __m128i p1 = _mm_srai_epi32(_mm_add_epi32(_mm_unpackhi_epi16(low, high), round), 15);
    return _mm_packs_epi32(p0, p1);
}
#endif

inline Vec rounded_product(const Vec& a, const Vec& b) {
#if defined(__SSE2__)
    return out(rounded_product(in(a), in(b)));
#else
    Vec r;
    for (unsigned i = 0; i < 8; i++) {
        r.e[i] = clamp16((a.e[i] * b.e[i] + 0x4000) >> 15);
    }
    return r;
#endif
}

// Whether weighted_sum holds for this weight: with any other than -0x8000 the two products
// never reach 2^31 together.
inline bool weight_fits(int16_t weight) { return weight != -0x8000; }

// VMULF of o by the weight, then VMACF of x by g: (o weight + x g + 0x4000) >> 15, clamped.
inline Vec weighted_sum(const Vec& o, const Vec& weight, const Vec& x, const Vec& g) {
#if defined(__SSE2__)
    const __m128i ox_low = _mm_unpacklo_epi16(in(o), in(x)), ox_high = _mm_unpackhi_epi16(in(o), in(x));
    const __m128i wg_low = _mm_unpacklo_epi16(in(weight), in(g)), wg_high = _mm_unpackhi_epi16(in(weight), in(g));
    const __m128i round = _mm_set1_epi32(0x4000);
    const __m128i s0 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ox_low, wg_low), round), 15);
    const __m128i s1 = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(ox_high, wg_high), round), 15);
    return out(_mm_packs_epi32(s0, s1));
#else
    Vec r;
    for (unsigned i = 0; i < 8; i++) {
        const int64_t sum = int64_t{o.e[i]} * weight.e[i] + int64_t{x.e[i]} * g.e[i] + 0x4000;
        r.e[i] = clamp16(static_cast<int32_t>(sum >> 15));
    }
    return r;
#endif
}

} // namespace recomp::rsp::direct
