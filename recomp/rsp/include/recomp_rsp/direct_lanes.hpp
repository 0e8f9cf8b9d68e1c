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

// A volume of whole and fraction parts times a 16.16 rate: the chain VMUDL, VMADM, VMADN,
// VMADH, then VMADN of zeros reading the fraction through the low slice's clamp.
struct Volume {
    Vec whole, fraction;
};

inline Volume volume_times_rate(VectorUnit& vu, const Volume& v, const Vec& rate_whole, const Vec& rate_fraction) {
    const Vec zero{};
    vu.vmudl(v.fraction, rate_fraction);
    vu.vmadm(v.whole, rate_fraction);
    vu.vmadn(v.fraction, rate_whole);
    Volume r;
    r.whole = vu.vmadh(v.whole, rate_whole);
    r.fraction = vu.vmadn(zero, zero);
    return r;
}

// The same without the unit: the four partial products summed in two 32-bit words (bits 0-15
// with their carry, and bits 16-47, wrapping as the accumulator's do).
inline Volume volume_times_rate(const Volume& v, const Vec& rate_whole, const Vec& rate_fraction) {
    Volume r;
#if defined(__SSE2__)
    const __m128i w = in(v.whole), f = in(v.fraction), rw = in(rate_whole), rf = in(rate_fraction);
    const __m128i fractions = _mm_mulhi_epu16(f, rf);
    // Signed by unsigned: the signed product's high half gains the signed factor where the other is negative.
    const __m128i lo1 = _mm_mullo_epi16(w, rf), hi1 = _mm_add_epi16(_mm_mulhi_epi16(w, rf), _mm_and_si128(w, _mm_srai_epi16(rf, 15)));
    const __m128i lo2 = _mm_mullo_epi16(rw, f), hi2 = _mm_add_epi16(_mm_mulhi_epi16(rw, f), _mm_and_si128(rw, _mm_srai_epi16(f, 15)));
    const __m128i lo3 = _mm_mullo_epi16(w, rw), hi3 = _mm_mulhi_epi16(w, rw);
    const __m128i zero = _mm_setzero_si128();
    __m128i upper[2], lower[2];
    for (int h = 0; h < 2; h++) {
        const auto words = [h, zero](__m128i v) { return h == 0 ? _mm_unpacklo_epi16(v, zero) : _mm_unpackhi_epi16(v, zero); };
        const auto signed_words = [h](__m128i v) {
            return _mm_srai_epi32(h == 0 ? _mm_unpacklo_epi16(v, v) : _mm_unpackhi_epi16(v, v), 16);
        };
        const __m128i whole_product = h == 0 ? _mm_unpacklo_epi16(lo3, hi3) : _mm_unpackhi_epi16(lo3, hi3);
        const __m128i low = _mm_add_epi32(_mm_add_epi32(words(fractions), words(lo1)), words(lo2));
        upper[h] = _mm_add_epi32(_mm_add_epi32(signed_words(hi1), signed_words(hi2)),
                                 _mm_add_epi32(whole_product, _mm_srli_epi32(low, 16)));
        const __m128i below = _mm_cmplt_epi32(upper[h], _mm_set1_epi32(-32768));
        const __m128i above = _mm_cmpgt_epi32(upper[h], _mm_set1_epi32(32767));
        lower[h] = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(below, above), _mm_and_si128(low, _mm_set1_epi32(0xFFFF))),
                                _mm_and_si128(above, _mm_set1_epi32(0xFFFF)));
        lower[h] = _mm_srai_epi32(_mm_slli_epi32(lower[h], 16), 16);
    }
    r.whole = out(_mm_packs_epi32(upper[0], upper[1]));
    r.fraction = out(_mm_packs_epi32(lower[0], lower[1]));
#else
    for (unsigned i = 0; i < 8; i++) {
        const int64_t f = static_cast<uint16_t>(v.fraction.e[i]), rf = static_cast<uint16_t>(rate_fraction.e[i]);
        const int64_t sum = ((f * rf) >> 16) + v.whole.e[i] * rf + f * rate_whole.e[i] +
                            (int64_t{v.whole.e[i]} * rate_whole.e[i]) * 65536;
        const int32_t upper = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sum) >> 16));
        r.whole.e[i] = clamp16(upper);
        r.fraction.e[i] = upper < -32768 ? int16_t(0) : (upper > 32767 ? int16_t(-1) : static_cast<int16_t>(sum));
    }
#endif
    return r;
}

} // namespace recomp::rsp::direct
