#pragma once
// Vector building blocks that several sample commands share.
#include "recomp_rsp/vector_unit.hpp"

namespace recomp::rsp {

// A weighted sum of an existing output sample and an input sample, rounded once and saturated:
// (2 o K + 0x8000 + 2 x g) >> 16.
inline Vec mix(VectorUnit& vu, const Vec& out, const Vec& weight, const Vec& in, const Vec& gain) {
    vu.vmulf(out, weight);
    return vu.vmacf(in, gain);
}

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

private:
#if defined(__SSE2__)
    void store_row(unsigned i, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(shifted_[i].e), v); }
#endif
    Vec c1_, c2_;
    Vec shifted_[7];
};

} // namespace recomp::rsp
