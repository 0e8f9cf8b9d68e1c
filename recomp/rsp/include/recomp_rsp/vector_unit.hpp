#pragma once
// The signal processor's vector unit as the audio program uses it: eight signed 16-bit lanes per
// register, a 48-bit accumulator per lane, element selectors on the second operand, and the
// loads and stores between data memory and lanes. Every audio command is written on these
// operations so that saturation and rounding are the console's in one place.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "librecomp/rsp.hpp"

namespace recomp::rsp {

struct Vec {
    int16_t e[8];
};

inline int16_t clamp16(int32_t v) {
    return static_cast<int16_t>(v < -32768 ? -32768 : (v > 32767 ? 32767 : v));
}

// Element selector of the second operand: 0-1 whole register, 2-3 pairs, 4-7 one lane per half,
// 8-15 one lane everywhere.
namespace detail {
constexpr uint8_t selector_lane(unsigned sel, unsigned i) {
    if (sel >= 8) {
        return static_cast<uint8_t>(sel - 8);
    }
    if (sel >= 4) {
        return static_cast<uint8_t>((i & 4) + (sel - 4));
    }
    return static_cast<uint8_t>(sel >= 2 ? (i & 6) + (sel - 2) : i);
}
struct SelectorTable {
    uint8_t lane[16][8];
    constexpr SelectorTable() : lane{} {
        for (unsigned sel = 0; sel < 16; sel++) {
            for (unsigned i = 0; i < 8; i++) {
                lane[sel][i] = selector_lane(sel, i);
            }
        }
    }
};
inline constexpr SelectorTable selector_table{};
} // namespace detail

inline Vec select_lanes(const Vec& v, unsigned sel);

inline Vec select(const Vec& v, unsigned sel) {
#if defined(__SSE2__)
    // Callers name the selector as a constant, so the switch folds to one or two shuffles.
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.e));
    __m128i r;
    switch (sel & 15) {
    case 0: case 1: return v;
    case 2: r = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xA0), 0xA0); break;
    case 3: r = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xF5), 0xF5); break;
    case 4: r = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x00), 0x00); break;
    case 5: r = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0x55), 0x55); break;
    case 6: r = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xAA), 0xAA); break;
    case 7: r = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xFF), 0xFF); break;
    case 8: r = _mm_shufflelo_epi16(x, 0x00); r = _mm_unpacklo_epi64(r, r); break;
    case 9: r = _mm_shufflelo_epi16(x, 0x55); r = _mm_unpacklo_epi64(r, r); break;
    case 10: r = _mm_shufflelo_epi16(x, 0xAA); r = _mm_unpacklo_epi64(r, r); break;
    case 11: r = _mm_shufflelo_epi16(x, 0xFF); r = _mm_unpacklo_epi64(r, r); break;
    case 12: r = _mm_shufflehi_epi16(x, 0x00); r = _mm_unpackhi_epi64(r, r); break;
    case 13: r = _mm_shufflehi_epi16(x, 0x55); r = _mm_unpackhi_epi64(r, r); break;
    case 14: r = _mm_shufflehi_epi16(x, 0xAA); r = _mm_unpackhi_epi64(r, r); break;
    default: r = _mm_shufflehi_epi16(x, 0xFF); r = _mm_unpackhi_epi64(r, r); break;
    }
    Vec out;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.e), r);
    return out;
#else
    return select_lanes(v, sel);
#endif
}

// The selector applied lane by lane, the reference for the shuffles above.
inline Vec select_lanes(const Vec& v, unsigned sel) {
    const uint8_t* lane = detail::selector_table.lane[sel & 15];
    Vec r;
    for (unsigned i = 0; i < 8; i++) {
        r.e[i] = v.e[lane[i]];
    }
    return r;
}

inline Vec splat(int16_t value) {
    Vec r;
    for (auto& x : r.e) {
        x = value;
    }
    return r;
}

// The lane-by-lane form: the reference every faster form must match bit for bit, and the one
// that builds where the host has no 128-bit integer vectors.
namespace scalar {

class VectorUnit {
public:
    // How a multiply's result lane is read from the accumulator.
    enum class Readout { clamp_high, middle, low, low_clamped };

    // Products: a is the first source lane, b the selected second source lane.
    Vec vmulf(const Vec& a, const Vec& b) { return multiply<false, Readout::clamp_high>(a, b, fraction_product); }
    Vec vmacf(const Vec& a, const Vec& b) { return multiply<true, Readout::clamp_high>(a, b, doubled_product); }
    Vec vmudh(const Vec& a, const Vec& b) { return multiply<false, Readout::clamp_high>(a, b, high_product); }
    Vec vmadh(const Vec& a, const Vec& b) { return multiply<true, Readout::clamp_high>(a, b, high_product); }
    Vec vmudm(const Vec& a, const Vec& b) { return multiply<false, Readout::middle>(a, b, signed_by_unsigned); }
    Vec vmadm(const Vec& a, const Vec& b) { return multiply<true, Readout::clamp_high>(a, b, signed_by_unsigned); }
    Vec vmudn(const Vec& a, const Vec& b) { return multiply<false, Readout::low>(a, b, unsigned_by_signed); }
    Vec vmadn(const Vec& a, const Vec& b) { return multiply<true, Readout::low_clamped>(a, b, unsigned_by_signed); }
    Vec vmudl(const Vec& a, const Vec& b) { return multiply<false, Readout::low>(a, b, low_product); }

    // Additions use and then clear the carry flags; the low slice takes the unsaturated sum.
    Vec vadd(const Vec& a, const Vec& b) {
        return lanewise<true>(a, b, [this](int32_t x, int32_t y, unsigned i) { return x + y + carry_[i]; });
    }
    Vec vsub(const Vec& a, const Vec& b) {
        return lanewise<true>(a, b, [this](int32_t x, int32_t y, unsigned i) { return x - y - carry_[i]; });
    }
    // Subtract of the low halves of 32-bit pairs: wraps, and leaves the borrow for the next VSUB.
    Vec vsubc(const Vec& a, const Vec& b) {
        Vec r;
        for (unsigned i = 0; i < 8; i++) {
            const uint32_t x = static_cast<uint16_t>(a.e[i]), y = static_cast<uint16_t>(b.e[i]);
            r.e[i] = static_cast<int16_t>(x - y);
            carry_[i] = x < y;
            set_low(i, r.e[i]);
        }
        return r;
    }
    Vec vand(const Vec& a, const Vec& b) {
        return lanewise<false>(a, b, [](int32_t x, int32_t y, unsigned) { return x & y; });
    }
    Vec vxor(const Vec& a, const Vec& b) {
        return lanewise<false>(a, b, [](int32_t x, int32_t y, unsigned) { return x ^ y; });
    }
    // Compare-and-select: the signed larger, or the unsigned smaller, of each pair.
    Vec vmax(const Vec& a, const Vec& b) {
        return lanewise<false>(a, b, [](int32_t x, int32_t y, unsigned) { return x >= y ? x : y; });
    }
    Vec vminu(const Vec& a, const Vec& b) {
        return lanewise<false>(a, b, [](int32_t x, int32_t y, unsigned) {
            return static_cast<uint16_t>(x) >= static_cast<uint16_t>(y) ? y : x;
        });
    }

    Vec high() const { return slice([](uint32_t upper, uint32_t) { return upper >> 16; }); }
    Vec middle() const { return slice([](uint32_t upper, uint32_t) { return upper; }); }
    Vec low() const { return slice([](uint32_t, uint32_t lower) { return lower; }); }

    // The accumulator of a lane as one 48-bit signed value.
    int64_t accumulator(unsigned lane) const {
        return static_cast<int64_t>(static_cast<int32_t>(upper_[lane])) * 65536 + lower_[lane];
    }
    void set_accumulator(unsigned lane, int64_t value) {
        upper_[lane] = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 16);
        lower_[lane] = static_cast<uint32_t>(value) & 0xFFFF;
    }
    bool carry(unsigned lane) const { return carry_[lane] != 0; }

private:
    // A product split at bit 16, as the accumulator holds it.
    struct Product {
        uint32_t upper, lower;
    };
    static Product split(int32_t p) { return {static_cast<uint32_t>(p >> 16), static_cast<uint32_t>(p) & 0xFFFF}; }
    // 2ab (+ 0x8000) can reach 2^31, so it is formed from ab (+ 0x4000) shifted by one less.
    static Product doubled(int32_t half) {
        return {static_cast<uint32_t>(half >> 15), (static_cast<uint32_t>(half) << 1) & 0xFFFF};
    }
    static Product fraction_product(int32_t x, int32_t y) { return doubled(x * y + 0x4000); }
    static Product doubled_product(int32_t x, int32_t y) { return doubled(x * y); }
    static Product high_product(int32_t x, int32_t y) { return {static_cast<uint32_t>(x * y), 0}; }
    static Product signed_by_unsigned(int32_t x, int32_t y) { return split(x * (y & 0xFFFF)); }
    static Product unsigned_by_signed(int32_t x, int32_t y) { return split((x & 0xFFFF) * y); }
    static Product low_product(int32_t x, int32_t y) {
        return {0, (static_cast<uint32_t>(x & 0xFFFF) * static_cast<uint32_t>(y & 0xFFFF)) >> 16};
    }

    template <bool Accumulate, Readout R, class Multiply>
    Vec multiply(const Vec& a, const Vec& b, Multiply product) {
        Vec r;
        for (unsigned i = 0; i < 8; i++) {
            const Product p = product(a.e[i], b.e[i]);
            if (Accumulate) {
                const uint32_t low = lower_[i] + p.lower;
                upper_[i] += p.upper + (low >> 16);
                lower_[i] = low & 0xFFFF;
            } else {
                upper_[i] = p.upper;
                lower_[i] = p.lower;
            }
            const int32_t upper = static_cast<int32_t>(upper_[i]);
            if constexpr (R == Readout::clamp_high) {
                r.e[i] = clamp16(upper);
            } else if constexpr (R == Readout::middle) {
                r.e[i] = static_cast<int16_t>(upper);
            } else if constexpr (R == Readout::low) {
                r.e[i] = static_cast<int16_t>(lower_[i]);
            } else {
                r.e[i] = upper < -32768 ? int16_t(0)
                                        : (upper > 32767 ? int16_t(-1) : static_cast<int16_t>(lower_[i]));
            }
        }
        return r;
    }

    template <bool Saturate, class Op>
    Vec lanewise(const Vec& a, const Vec& b, Op op) {
        Vec r;
        for (unsigned i = 0; i < 8; i++) {
            const int32_t v = op(a.e[i], b.e[i], i);
            set_low(i, static_cast<int16_t>(v));
            r.e[i] = Saturate ? clamp16(v) : static_cast<int16_t>(v);
        }
        if (Saturate) {
            for (auto& c : carry_) {
                c = 0;
            }
        }
        return r;
    }

    template <class Pick>
    Vec slice(Pick pick) const {
        Vec r;
        for (unsigned i = 0; i < 8; i++) {
            r.e[i] = static_cast<int16_t>(pick(upper_[i], lower_[i]));
        }
        return r;
    }
    void set_low(unsigned i, int16_t v) { lower_[i] = static_cast<uint16_t>(v); }

    // Bits 16-47 of each lane's accumulator (wrapping at 48 bits is wrapping at 32 here), and bits 0-15.
    uint32_t upper_[8] = {};
    uint32_t lower_[8] = {};
    int32_t carry_[8] = {};
};

} // namespace scalar

#if defined(__SSE2__)
// The same unit on 128-bit vectors: every x86-64 processor has SSE2, so this form needs no
// run-time choice. Each lane's accumulator is held as two 32-bit words, bits 16-47 (upper) and
// bits 0-15 (lower), four lanes to a register, exactly as the lane-by-lane form holds them.
class VectorUnit {
public:
    Vec vmulf(const Vec& a, const Vec& b) { return readout_clamp_high(put(fraction_product(in(a), in(b)))); }
    Vec vmacf(const Vec& a, const Vec& b) { return readout_clamp_high(add(doubled_product(in(a), in(b)))); }
    Vec vmudh(const Vec& a, const Vec& b) { return readout_clamp_high(put(high_product(in(a), in(b)))); }
    // A whole product on bits 16-47 never carries out of the low slice, which it leaves alone.
    Vec vmadh(const Vec& a, const Vec& b) {
        __m128i p[2];
        const __m128i x = in(a), y = in(b);
        products(x, _mm_mulhi_epi16(x, y), y, p);
        upper_[0] = _mm_add_epi32(upper_[0], p[0]);
        upper_[1] = _mm_add_epi32(upper_[1], p[1]);
        return readout_clamp_high(*this);
    }
    Vec vmudm(const Vec& a, const Vec& b) { return readout_middle(put(signed_by_unsigned(in(a), in(b)))); }
    Vec vmadm(const Vec& a, const Vec& b) { return readout_clamp_high(add(signed_by_unsigned(in(a), in(b)))); }
    Vec vmudn(const Vec& a, const Vec& b) { return readout_low(put(signed_by_unsigned(in(b), in(a)))); }
    Vec vmadn(const Vec& a, const Vec& b) { return readout_low_clamped(add(signed_by_unsigned(in(b), in(a)))); }
    Vec vmudl(const Vec& a, const Vec& b) { return readout_low(put(low_product(in(a), in(b)))); }

    Vec vadd(const Vec& a, const Vec& b) {
        const __m128i x = in(a), y = in(b);
        return saturating_sum(_mm_add_epi32(_mm_add_epi32(widen_low(x), widen_low(y)), carry_[0]),
                              _mm_add_epi32(_mm_add_epi32(widen_high(x), widen_high(y)), carry_[1]));
    }
    Vec vsub(const Vec& a, const Vec& b) {
        const __m128i x = in(a), y = in(b);
        return saturating_sum(_mm_sub_epi32(_mm_sub_epi32(widen_low(x), widen_low(y)), carry_[0]),
                              _mm_sub_epi32(_mm_sub_epi32(widen_high(x), widen_high(y)), carry_[1]));
    }
    Vec vsubc(const Vec& a, const Vec& b) {
        const __m128i x = in(a), y = in(b);
        const __m128i borrow = _mm_and_si128(_mm_cmplt_epi16(flip(x), flip(y)), _mm_set1_epi16(1));
        carry_[0] = _mm_unpacklo_epi16(borrow, _mm_setzero_si128());
        carry_[1] = _mm_unpackhi_epi16(borrow, _mm_setzero_si128());
        return set_low(_mm_sub_epi16(x, y));
    }
    Vec vand(const Vec& a, const Vec& b) { return set_low(_mm_and_si128(in(a), in(b))); }
    Vec vxor(const Vec& a, const Vec& b) { return set_low(_mm_xor_si128(in(a), in(b))); }
    Vec vmax(const Vec& a, const Vec& b) { return set_low(_mm_max_epi16(in(a), in(b))); }
    Vec vminu(const Vec& a, const Vec& b) { return set_low(flip(_mm_min_epi16(flip(in(a)), flip(in(b))))); }

    Vec high() const { return out(_mm_packs_epi32(_mm_srai_epi32(upper_[0], 16), _mm_srai_epi32(upper_[1], 16))); }
    Vec middle() const { return out(truncate(upper_[0], upper_[1])); }
    Vec low() const { return out(truncate(lower_[0], lower_[1])); }

    int64_t accumulator(unsigned lane) const {
        return static_cast<int64_t>(static_cast<int32_t>(word(upper_, lane))) * 65536 + word(lower_, lane);
    }
    void set_accumulator(unsigned lane, int64_t value) {
        set_word(upper_, lane, static_cast<uint32_t>(static_cast<uint64_t>(value) >> 16));
        set_word(lower_, lane, static_cast<uint32_t>(value) & 0xFFFF);
    }
    bool carry(unsigned lane) const { return word(carry_, lane) != 0; }

private:
    // A product of eight lanes split at bit 16, four lanes to each register.
    struct Product {
        __m128i upper[2], lower[2];
    };

    static __m128i in(const Vec& v) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.e)); }
    static Vec out(__m128i v) {
        Vec r;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r.e), v);
        return r;
    }
    static __m128i flip(__m128i v) { return _mm_xor_si128(v, _mm_set1_epi16(static_cast<int16_t>(0x8000))); }
    static __m128i widen_low(__m128i v) { return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16); }
    static __m128i widen_high(__m128i v) { return _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16); }
    static __m128i low16(__m128i v) { return _mm_and_si128(v, _mm_set1_epi32(0xFFFF)); }
    // The low 16 bits of each 32-bit word as signed lanes.
    static __m128i truncate(__m128i a, __m128i b) {
        return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(a, 16), 16), _mm_srai_epi32(_mm_slli_epi32(b, 16), 16));
    }

    // Signed 16 x 16 products as 32-bit words.
    static void products(__m128i x, __m128i high, __m128i y, __m128i out32[2]) {
        const __m128i low = _mm_mullo_epi16(x, y);
        out32[0] = _mm_unpacklo_epi16(low, high);
        out32[1] = _mm_unpackhi_epi16(low, high);
    }
    static Product split(const __m128i p[2]) {
        Product r;
        for (int h = 0; h < 2; h++) {
            r.upper[h] = _mm_srai_epi32(p[h], 16);
            r.lower[h] = low16(p[h]);
        }
        return r;
    }
    // 2ab (+ 0x8000) can reach 2^31, so it is formed from ab (+ 0x4000) shifted by one less.
    static Product doubled(const __m128i half[2]) {
        Product r;
        for (int h = 0; h < 2; h++) {
            r.upper[h] = _mm_srai_epi32(half[h], 15);
            r.lower[h] = low16(_mm_slli_epi32(half[h], 1));
        }
        return r;
    }
    static Product fraction_product(__m128i x, __m128i y) {
        __m128i p[2];
        products(x, _mm_mulhi_epi16(x, y), y, p);
        for (auto& h : p) {
            h = _mm_add_epi32(h, _mm_set1_epi32(0x4000));
        }
        return doubled(p);
    }
    static Product doubled_product(__m128i x, __m128i y) {
        __m128i p[2];
        products(x, _mm_mulhi_epi16(x, y), y, p);
        return doubled(p);
    }
    static Product high_product(__m128i x, __m128i y) {
        Product r;
        products(x, _mm_mulhi_epi16(x, y), y, r.upper);
        r.lower[0] = r.lower[1] = _mm_setzero_si128();
        return r;
    }
    // x times y read as unsigned: the signed product's high half gains x where y is negative.
    static Product signed_by_unsigned(__m128i x, __m128i y) {
        __m128i p[2];
        products(x, _mm_add_epi16(_mm_mulhi_epi16(x, y), _mm_and_si128(x, _mm_srai_epi16(y, 15))), y, p);
        return split(p);
    }
    static Product low_product(__m128i x, __m128i y) {
        const __m128i high = _mm_mulhi_epu16(x, y);
        Product r;
        r.upper[0] = r.upper[1] = _mm_setzero_si128();
        r.lower[0] = _mm_unpacklo_epi16(high, _mm_setzero_si128());
        r.lower[1] = _mm_unpackhi_epi16(high, _mm_setzero_si128());
        return r;
    }

    VectorUnit& put(const Product& p) {
        for (int h = 0; h < 2; h++) {
            upper_[h] = p.upper[h];
            lower_[h] = p.lower[h];
        }
        return *this;
    }
    VectorUnit& add(const Product& p) {
        for (int h = 0; h < 2; h++) {
            const __m128i low = _mm_add_epi32(lower_[h], p.lower[h]);
            upper_[h] = _mm_add_epi32(_mm_add_epi32(upper_[h], p.upper[h]), _mm_srli_epi32(low, 16));
            lower_[h] = low16(low);
        }
        return *this;
    }
    static Vec readout_clamp_high(const VectorUnit& u) { return out(_mm_packs_epi32(u.upper_[0], u.upper_[1])); }
    static Vec readout_middle(const VectorUnit& u) { return u.middle(); }
    static Vec readout_low(const VectorUnit& u) { return u.low(); }
    // The low slice where bits 16-47 fit in 16 bits; 0 below that range, 0xFFFF above it.
    static Vec readout_low_clamped(const VectorUnit& u) {
        __m128i r[2];
        for (int h = 0; h < 2; h++) {
            const __m128i below = _mm_cmplt_epi32(u.upper_[h], _mm_set1_epi32(-32768));
            const __m128i above = _mm_cmpgt_epi32(u.upper_[h], _mm_set1_epi32(32767));
            r[h] = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(below, above), u.lower_[h]), above);
        }
        return out(truncate(r[0], r[1]));
    }

    Vec saturating_sum(__m128i sum0, __m128i sum1) {
        lower_[0] = low16(sum0);
        lower_[1] = low16(sum1);
        carry_[0] = carry_[1] = _mm_setzero_si128();
        return out(_mm_packs_epi32(sum0, sum1));
    }
    Vec set_low(__m128i r) {
        lower_[0] = _mm_unpacklo_epi16(r, _mm_setzero_si128());
        lower_[1] = _mm_unpackhi_epi16(r, _mm_setzero_si128());
        return out(r);
    }

    static uint32_t word(const __m128i (&v)[2], unsigned lane) {
        uint32_t w[8];
        std::memcpy(w, v, sizeof w);
        return w[lane & 7];
    }
    static void set_word(__m128i (&v)[2], unsigned lane, uint32_t value) {
        uint32_t w[8];
        std::memcpy(w, v, sizeof w);
        w[lane & 7] = value;
        std::memcpy(v, w, sizeof w);
    }

    __m128i upper_[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    __m128i lower_[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
    __m128i carry_[2] = {_mm_setzero_si128(), _mm_setzero_si128()};
};
#else
using VectorUnit = scalar::VectorUnit;
#endif

// Vector loads and stores between data memory and lanes, lane 0 at the lowest address. Data
// memory addresses wrap at 4 KiB.
namespace vmem {

// The register's bytes in data-memory order.
inline uint8_t reg_byte(const Vec& v, unsigned j) {
    const uint16_t lane = static_cast<uint16_t>(v.e[j >> 1]);
    return static_cast<uint8_t>((j & 1) ? lane : lane >> 8);
}
inline void set_reg_byte(Vec& v, unsigned j, uint8_t b) {
    uint16_t lane = static_cast<uint16_t>(v.e[j >> 1]);
    lane = (j & 1) ? static_cast<uint16_t>((lane & 0xFF00) | b) : static_cast<uint16_t>((lane & 0x00FF) | (b << 8));
    v.e[j >> 1] = static_cast<int16_t>(lane);
}

// Moves register bytes [first, first + count) from or to data memory starting at addr.
inline void load_bytes(const RspDataMemory& m, Vec& v, uint32_t addr, unsigned first, unsigned count) {
    for (unsigned j = 0; j < count; j++) {
        set_reg_byte(v, first + j, m.load_u8(addr + j));
    }
}
inline void store_bytes(RspDataMemory& m, const Vec& v, uint32_t addr, unsigned first, unsigned count) {
    for (unsigned j = 0; j < count; j++) {
        m.store_u8(addr + j, reg_byte(v, first + j));
    }
}

inline int16_t load_s16(const RspDataMemory& m, uint32_t addr) {
    if ((addr & 1) == 0) {
        return static_cast<int16_t>(m.load_u16(addr));
    }
    return static_cast<int16_t>((m.load_u8(addr) << 8) | m.load_u8(addr + 1));
}
inline void store_s16(RspDataMemory& m, uint32_t addr, int16_t value) {
    if ((addr & 1) == 0) {
        m.store_u16(addr, static_cast<uint16_t>(value));
        return;
    }
    m.store_u8(addr, static_cast<uint8_t>(static_cast<uint16_t>(value) >> 8));
    m.store_u8(addr + 1, static_cast<uint8_t>(value));
}

// The first `lanes` lanes from consecutive halfwords (2-, 8- and 16-byte accesses). Word-aligned
// runs that do not wrap take the common path: each host word holds two lanes, the earlier one in
// its high half.
inline void load_lanes(const RspDataMemory& m, Vec& v, uint32_t addr, unsigned lanes) {
    addr &= 0xFFF;
    if ((addr & 3) == 0 && (lanes & 1) == 0 && addr + 2 * lanes <= rsp_dmem_size) {
        for (unsigned j = 0; j < lanes / 2; j++) {
            uint32_t w;
            std::memcpy(&w, m.bytes + addr + 4 * j, sizeof w);
            v.e[2 * j] = static_cast<int16_t>(w >> 16);
            v.e[2 * j + 1] = static_cast<int16_t>(w);
        }
        return;
    }
    for (unsigned i = 0; i < lanes; i++) {
        v.e[i] = load_s16(m, addr + 2 * i);
    }
}
inline void store_lanes(RspDataMemory& m, const Vec& v, uint32_t addr, unsigned lanes) {
    addr &= 0xFFF;
    if ((addr & 3) == 0 && (lanes & 1) == 0 && addr + 2 * lanes <= rsp_dmem_size) {
        for (unsigned j = 0; j < lanes / 2; j++) {
            const uint32_t w = (static_cast<uint32_t>(static_cast<uint16_t>(v.e[2 * j])) << 16) |
                               static_cast<uint16_t>(v.e[2 * j + 1]);
            std::memcpy(m.bytes + addr + 4 * j, &w, sizeof w);
        }
        return;
    }
    for (unsigned i = 0; i < lanes; i++) {
        store_s16(m, addr + 2 * i, v.e[i]);
    }
}

// All 16 bytes at any address (a quad access followed by a rest access).
#if defined(__SSE2__)
// Data memory keeps two lanes in each word, the earlier one in its high half; the same swap
// turns sixteen bytes of it into lanes and back.
inline __m128i swap_word_halves(__m128i v) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1); }
#endif

inline Vec load(const RspDataMemory& m, uint32_t addr) {
    Vec v;
#if defined(__SSE2__)
    addr &= 0xFFF;
    if ((addr & 3) == 0 && addr + 16 <= rsp_dmem_size) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m.bytes + addr));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(v.e), swap_word_halves(w));
        return v;
    }
#endif
    load_lanes(m, v, addr, 8);
    return v;
}
inline void store(RspDataMemory& m, uint32_t addr, const Vec& v) {
#if defined(__SSE2__)
    addr &= 0xFFF;
    if ((addr & 3) == 0 && addr + 16 <= rsp_dmem_size) {
        const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v.e));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(m.bytes + addr), swap_word_halves(lanes));
        return;
    }
#endif
    store_lanes(m, v, addr, 8);
}

// A lone quad access: only the bytes from addr up to the next multiple of 16, in the first lanes.
// At a multiple of 16 that is the whole register.
inline void load_quad(const RspDataMemory& m, Vec& v, uint32_t addr) {
    if ((addr & 15) == 0) {
        v = load(m, addr);
        return;
    }
    load_bytes(m, v, addr, 0, 16 - (addr & 15));
}
inline void store_quad(RspDataMemory& m, uint32_t addr, const Vec& v) {
    if ((addr & 15) == 0) {
        store(m, addr, v);
        return;
    }
    store_bytes(m, v, addr, 0, 16 - (addr & 15));
}

// A lone rest access: the bytes from the multiple of 16 below addr up to addr, in the last lanes.
inline void load_rest(const RspDataMemory& m, Vec& v, uint32_t addr) { load_bytes(m, v, addr & ~15u, 16 - (addr & 15), addr & 15); }
inline void store_rest(RspDataMemory& m, uint32_t addr, const Vec& v) { store_bytes(m, v, addr & ~15u, 16 - (addr & 15), addr & 15); }

} // namespace vmem

} // namespace recomp::rsp
