#pragma once
// The signal processor's vector unit as the audio program uses it: eight signed 16-bit lanes per
// register, a 48-bit accumulator per lane, element selectors on the second operand, and the
// loads and stores between data memory and lanes. Every audio command is written on these
// operations so that saturation and rounding are the console's in one place.
#include <cstdint>
#include <cstring>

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

inline Vec select(const Vec& v, unsigned sel) {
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
inline Vec load(const RspDataMemory& m, uint32_t addr) {
    Vec v;
    load_lanes(m, v, addr, 8);
    return v;
}
inline void store(RspDataMemory& m, uint32_t addr, const Vec& v) { store_lanes(m, v, addr, 8); }

// A lone quad access: only the bytes from addr up to the next multiple of 16, in the first lanes.
inline void load_quad(const RspDataMemory& m, Vec& v, uint32_t addr) { load_bytes(m, v, addr, 0, 16 - (addr & 15)); }
inline void store_quad(RspDataMemory& m, uint32_t addr, const Vec& v) { store_bytes(m, v, addr, 0, 16 - (addr & 15)); }

// A lone rest access: the bytes from the multiple of 16 below addr up to addr, in the last lanes.
inline void load_rest(const RspDataMemory& m, Vec& v, uint32_t addr) { load_bytes(m, v, addr & ~15u, 16 - (addr & 15), addr & 15); }
inline void store_rest(RspDataMemory& m, uint32_t addr, const Vec& v) { store_bytes(m, v, addr & ~15u, 16 - (addr & 15), addr & 15); }

} // namespace vmem

} // namespace recomp::rsp
