#pragma once
// The second-order predictor of the ADPCM decoder and the pole filter, on the unit and in a
// direct form that gives the same samples.
#include "recomp_rsp/direct_lanes.hpp"
#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp {

// The second-order predictor that ADPCM and the pole filter share. For a block of eight inputs
// x, lane m sums c1[m] p2 + c2[m] p1 + (inputs before m through the shifted copies of the input
// row) + direct x[m], as one exact chain per lane; the 32 bits of the sum above the low slice
// are then scaled and clamped back to a sample.
class Predictor {
public:
    // history_row weighs p1; input_row spreads each input over the lanes after it.
    Predictor(const Vec& c1, const Vec& history_row, const Vec& input_row) : c1_(c1), c2_(history_row) {
#if defined(__SSE2__)
        const __m128i row = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input_row.e));
        store_row(0, _mm_slli_si128(row, 2));
        store_row(1, _mm_slli_si128(row, 4));
        store_row(2, _mm_slli_si128(row, 6));
        store_row(3, _mm_slli_si128(row, 8));
        store_row(4, _mm_slli_si128(row, 10));
        store_row(5, _mm_slli_si128(row, 12));
        store_row(6, _mm_slli_si128(row, 14));
#else
        for (unsigned s = 1; s < 8; s++) {
            for (unsigned m = 0; m < 8; m++) {
                shifted_[s - 1].e[m] = m >= s ? input_row.e[m - s] : int16_t(0);
            }
        }
#endif
    }

    Vec run(VectorUnit& vu, int16_t p2, int16_t p1, const Vec& x, const Vec& direct, const Vec& scale) const {
        vu.vmudh(c1_, splat(p2));
        vu.vmadh(c2_, splat(p1));
        for (unsigned s = 1; s < 8; s++) {
            vu.vmadh(shifted_[s - 1], select(x, 8 + s - 1));
        }
        vu.vmadh(x, direct);
        const Vec high = vu.high();
        const Vec middle = vu.middle();
        vu.vmudn(middle, scale);
        return vu.vmadh(high, scale);
    }

    // What run gives, without the unit: each lane's sum of the ten products is formed in 32 bits
    // (wrapping as the accumulator's bits 16-47 do) by pairs of products, then split and scaled.
    Vec run_direct(int16_t p2, int16_t p1, const Vec& x, const Vec& direct, const Vec& scale) const {
#if defined(__SSE2__)
        const __m128i xs = load(x);
        // (c1, c2) by (p2, p1); (row s, row s + 1) by (x[s - 1], x[s]); (row 7, direct) by (x[6], x[m]).
        const __m128i history = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(p2) |
                                                                    static_cast<uint32_t>(static_cast<uint16_t>(p1)) << 16));
        const __m128i first_pairs[3] = {_mm_shuffle_epi32(xs, 0x00), _mm_shuffle_epi32(xs, 0x55),
                                        _mm_shuffle_epi32(xs, 0xAA)};
        const __m128i seventh = _mm_shufflelo_epi16(_mm_shuffle_epi32(xs, 0xFF), 0x00);
        const __m128i last[2] = {_mm_unpacklo_epi16(_mm_unpacklo_epi64(seventh, seventh), xs),
                                 _mm_unpackhi_epi16(_mm_unpacklo_epi64(seventh, seventh), xs)};
        const __m128i d = load(direct);
        __m128i sum[2];
        for (int h = 0; h < 2; h++) {
            const auto half = [h](__m128i a, __m128i b) { return h == 0 ? _mm_unpacklo_epi16(a, b) : _mm_unpackhi_epi16(a, b); };
            __m128i s = _mm_madd_epi16(half(load(c1_), load(c2_)), history);
            for (unsigned k = 0; k < 3; k++) {
                s = _mm_add_epi32(s, _mm_madd_epi16(half(load(shifted_[2 * k]), load(shifted_[2 * k + 1])), first_pairs[k]));
            }
            sum[h] = _mm_add_epi32(s, _mm_madd_epi16(half(load(shifted_[6]), d), last[h]));
        }
        // high: bits 32-47 of the accumulator; middle: bits 16-31, read unsigned by the scale.
        const __m128i high = _mm_packs_epi32(_mm_srai_epi32(sum[0], 16), _mm_srai_epi32(sum[1], 16));
        const __m128i middle = _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(sum[0], 16), 16),
                                               _mm_srai_epi32(_mm_slli_epi32(sum[1], 16), 16));
        const __m128i k = load(scale);
        const __m128i scaled_middle =
            _mm_add_epi16(_mm_mulhi_epi16(k, middle), _mm_and_si128(k, _mm_srai_epi16(middle, 15)));
        const __m128i low = _mm_mullo_epi16(high, k), top = _mm_mulhi_epi16(high, k);
        const __m128i r0 = _mm_add_epi32(_mm_unpacklo_epi16(low, top), _mm_srai_epi32(_mm_unpacklo_epi16(scaled_middle, scaled_middle), 16));
        const __m128i r1 = _mm_add_epi32(_mm_unpackhi_epi16(low, top), _mm_srai_epi32(_mm_unpackhi_epi16(scaled_middle, scaled_middle), 16));
        return direct::out(_mm_packs_epi32(r0, r1));
#else
        Vec out;
        for (unsigned m = 0; m < 8; m++) {
            uint32_t sum = static_cast<uint32_t>(c1_.e[m] * p2) + static_cast<uint32_t>(c2_.e[m] * p1) +
                           static_cast<uint32_t>(x.e[m] * direct.e[m]);
            for (unsigned s = 1; s < 8; s++) {
                sum += static_cast<uint32_t>(shifted_[s - 1].e[m] * x.e[s - 1]);
            }
            const int32_t high = static_cast<int32_t>(sum) >> 16;
            const int32_t middle = static_cast<int32_t>(sum & 0xFFFF);
            out.e[m] = clamp16(((middle * scale.e[m]) >> 16) + high * scale.e[m]);
        }
        return out;
#endif
    }

private:
#if defined(__SSE2__)
    static __m128i load(const Vec& v) { return direct::in(v); }
    void store_row(unsigned i, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(shifted_[i].e), v); }
#endif
    Vec c1_, c2_;
    Vec shifted_[7];
};

// An ADPCM half-frame's residuals: each lane's nibble of its data word moved to bits 12-15
// (VAND, then VMUDN by the multipliers), then for scales below 12 shifted down by VMUDM. The
// product of a mask result and a multiplier always fits 32 bits, so the low slice is the residual
// without saturation.
inline Vec adpcm_residuals(VectorUnit& vu, const Vec& words, const Vec& masks, const Vec& multipliers, unsigned scale) {
    Vec residuals = vu.vmudn(vu.vand(words, masks), multipliers);
    if (scale < 12) {
        residuals = vu.vmudm(residuals, splat(static_cast<int16_t>(0x8000u >> (11 - scale))));
    }
    return residuals;
}

// The same residuals without the unit.
inline Vec adpcm_residuals_direct(const Vec& words, const Vec& masks, const Vec& multipliers, unsigned scale) {
#if defined(__SSE2__)
    // The low 16 bits of a product are the same read signed or unsigned.
    __m128i r = _mm_mullo_epi16(_mm_and_si128(direct::in(words), direct::in(masks)), direct::in(multipliers));
    if (scale < 12) {
        const __m128i k = _mm_set1_epi16(static_cast<int16_t>(0x8000u >> (11 - scale)));
        r = _mm_add_epi16(_mm_mulhi_epi16(r, k), _mm_and_si128(r, _mm_srai_epi16(k, 15)));
    }
    return direct::out(r);
#else
    Vec out;
    for (unsigned i = 0; i < 8; i++) {
        int32_t r = static_cast<int16_t>((words.e[i] & masks.e[i]) * multipliers.e[i]);
        if (scale < 12) {
            r = (r * static_cast<int32_t>(0x8000u >> (11 - scale))) >> 16;
        }
        out.e[i] = static_cast<int16_t>(r);
    }
    return out;
#endif
}

} // namespace recomp::rsp
