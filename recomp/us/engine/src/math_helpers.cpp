// The engine library's numeric helpers: vector angles, a double remainder, clamps, cursor
// wrap-around and clamped counters. Every other area calls these.
#include "us_engine/routines.hpp"

#include <bit>
#include <cmath>

#include "us_common/addresses/engine.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::engine {
namespace {

// Computes angles, remainders and limited values for callers that reach these functions as
// routines, reading arguments from the context and leaving the result there. Several build on one
// another through r.call: the wrap functions take remainders from fmod_double, and the counters
// limit their sums with clamp_int. The angle functions read a table and constants from game
// memory, which must be loaded before they run. Only the counter functions write to game memory,
// at the address the caller passes.
constexpr uint32_t quarter_pi_bits = 0x3F490FDB;

// fmod_double on two integers, the remainder back as an integer.
int32_t call_fmod_int(const routine& r, int32_t a, int32_t b) {
    // A double holds every 32-bit integer exactly, so no precision is lost going in. The remainder
    // takes the sign of a, and it is 0 when b is 0.
    return trunc_w(r.call<double>(fn::fmod_double, static_cast<double>(a), static_cast<double>(b)));
}

// Takes y before x. The smaller magnitude is divided by the larger, so the ratio stays within 0 to
// 1 and one table covers all directions; the signs then choose the quadrant.
void atan2_by_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::atan2_by_table);
    const auto [y, x] = r.args<float, float>();
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);

    // Ratios that round to 512 or beyond (and NaN's invalid result) read the last entry.
    auto table_at = [&r](double ratio) {
        uint32_t i = static_cast<uint32_t>(trunc_w(ratio));
        if (i > 512) {
            i = 512;
        }
        return r.at(ram::angle_table, i).get();
    };

    float t;
    if (ax > ay) {
        // The ratio is scaled to table steps and truncated, without interpolation: y = 1 and x = 2
        // read entry 256.
        t = table_at(static_cast<double>(ay) * 512.0 / static_cast<double>(ax));
    } else if (ay > ax) {
        // Above the diagonal the ratio is turned over, so the table gives the angle from the other
        // axis and has to be subtracted.
        t = static_cast<float>(ram::quadrant_k0(rdram) - static_cast<double>(table_at(static_cast<double>(ax) * 512.0 / static_cast<double>(ay))));
    } else {
        // Equal magnitudes skip the table and the division, so (0, 0) also gets here and returns a
        // quarter of pi instead of dividing by zero.
        t = std::bit_cast<float>(quarter_pi_bits);
    }

    float angle;
    if (x >= 0.0f) {
        angle = y >= 0.0f ? t : static_cast<float>(ram::quadrant_k3(rdram) - static_cast<double>(t));
    } else {
        angle = y >= 0.0f ? static_cast<float>(ram::quadrant_k1(rdram) - static_cast<double>(t))
                          : static_cast<float>(ram::quadrant_k2(rdram) + static_cast<double>(t));
    }
    r.ret(angle);
}

// Calculates the angle without a table: it reduces the ratio to a magnitude of at most 1,
// evaluates a series of nested fractions, and then undoes the reduction and places the quadrant.
void atan2_continued_fraction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::atan2_continued_fraction);
    const auto [y, x] = r.args<float, float>();
    const float floor = 0.001f;

    // Magnitudes below 0.001 are raised to it, which keeps the division finite when x is 0. The
    // signs are taken from the original y and x afterwards.
    const float ay = std::fabs(y) < floor ? floor : std::fabs(y);
    const float ax = std::fabs(x) < floor ? floor : std::fabs(x);
    double t = static_cast<double>(ay) / static_cast<double>(ax);
    if (y * x < 0.0f) {
        t = -t;
    }

    enum class side { upper, lower, middle };
    side s = side::middle;
    double u = t;
    // Steep ratios are inverted because the fraction converges well only for small arguments. The
    // side is remembered so that the angle can be turned back below.
    if (t > 1.0) {
        s = side::upper;
        u = 1.0 / t;
    } else if (t < -1.0) {
        s = side::lower;
        u = 1.0 / t;
    }

    // Gauss's continued fraction for the arc tangent, 24 levels deep.
    const double u2 = u * u;
    double e = 0.0;
    // Evaluation runs from the innermost level outwards: k = 24 gives 576 * u2 / 49, and k = 1
    // ends with u2 / (3 + e).
    for (int k = 24; k >= 1; k--) {
        e = static_cast<double>(k * k) * u2 / (static_cast<double>(2 * k + 1) + e);
    }
    const double a = u / (1.0 + e);

    double angle;
    // An x of exactly 0 takes the second branch, together with negative x.
    if (x > 0.0f) {
        angle = s == side::upper   ? ram::cf_upper_pos(rdram) - a
                : s == side::lower ? ram::cf_lower_pos(rdram) - a
                                   : a;
    } else {
        // The two constants are added in separate steps; merging them into one could change the
        // rounding.
        angle = s == side::upper   ? ram::cf_upper_neg_b(rdram) + (ram::cf_upper_neg_a(rdram) - a)
                : s == side::lower ? ram::cf_lower_neg_b(rdram) + (ram::cf_lower_neg_a(rdram) - a)
                                   : ram::cf_middle_neg(rdram) + a;
    }
    r.ret(static_cast<float>(angle));
}

// A zero operand returns 0 without dividing. Otherwise the remainder follows the sign of a: -7 and
// 3 give the quotient -2 and the remainder -1. The quotient passes through a 32-bit integer, so a
// / b has to fit one.
void fmod_double(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fmod_double);
    const auto [a, b] = r.args<double, double>();
    if (a == 0.0 || b == 0.0) {
        r.ret(0.0);
        return;
    }
    // The truncated quotient stays behind in v0.
    const int32_t q = trunc_w(a / b);
    r.ret(q);
    r.ret(a - static_cast<double>(q) * b);
}

// Both bounds are inclusive. With value 5, lo 10 and hi 3, the first step gives 3 and the second
// 10.
void clamp_int(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_int);
    auto [value, lo, hi] = r.args<int32_t, int32_t, int32_t>();
    // The maximum first, so crossed bounds give the minimum.
    if (value >= hi) {
        value = hi;
    }
    if (lo >= value) {
        value = lo;
    }
    r.ret(value);
}

// Limits in the same order as clamp_int. A NaN value fails both comparisons and is returned
// unchanged.
void clamp_float(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_float);
    // The third float follows two in f12 and f14, so it comes in a2.
    auto [value, lo, hi] = r.args<float, float, float>();
    if (value >= hi) {
        value = hi;
    }
    if (lo >= value) {
        value = lo;
    }
    r.ret(value);
}

void fabs_float(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fabs_float);
    const float f = r.arg<float>();
    // Only values below zero change, so -0.0 keeps its sign.
    r.ret(f < 0.0f ? -f : f);
}

// Wraps v into lo to hi, both inclusive, over any number of turns. With 2 to 5, the value 6
// becomes 2 and 11 becomes 3, while 1 becomes 5 and -4 becomes 4.
void wrap_int_to_range(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wrap_int_to_range);
    auto [v, lo, hi] = r.args<int32_t, int32_t, int32_t>();
    // The differences are taken unsigned because signed overflow would be undefined for bounds or
    // values far apart.
    const int32_t range = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u);

    if (v > hi) {
        // The extra 1 makes the first value past the end count as 0 steps, so it lands exactly on
        // the opposite bound.
        const int32_t over = static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(hi) - 1u);
        v = static_cast<int32_t>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(call_fmod_int(r, over, range)));
    }
    if (v < lo) {
        const int32_t under = static_cast<int32_t>(static_cast<uint32_t>(lo) - static_cast<uint32_t>(v) - 1u);
        v = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(call_fmod_int(r, under, range)));
    }
    r.ret(v);
}

// Here n is the last valid value, not the number of values, so the modulus is n + 1. With n = 3,
// the value 4 becomes 0 and -1 becomes 3.
void wrap_int_to_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wrap_int_to_count);
    auto [v, n] = r.args<int32_t, int32_t>();
    const int32_t modulus = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);

    if (v > n) {
        // For n of 1 or less nothing wraps and the value is clamped: with n = 1, the value 2 gives
        // 1 and not 0.
        if (n > 1) {
            v = trunc_w(std::fabs(r.call<double>(fn::fmod_double, static_cast<double>(v), static_cast<double>(modulus))));
        } else {
            v = n;
        }
    }
    // Tested after the upper bound on purpose: a negative n has just been copied into v, and this
    // step turns it into 0.
    if (v < 0) {
        if (n > 1) {
            const int32_t under = static_cast<int32_t>(0u - static_cast<uint32_t>(v) - 1u);
            v = static_cast<int32_t>(static_cast<uint32_t>(n) - static_cast<uint32_t>(call_fmod_int(r, under, modulus)));
        } else {
            v = 0;
        }
    }
    r.ret(v);
}

// Byte and halfword counters: load, add, clamp through clamp_int, store, return.
template <typename T>
void add_clamped(const routine& r, uint32_t addr, int32_t delta) {
    const mem_ref<T> counter = r.span<T>(addr, 1)[0];
    const int32_t limit = sizeof(T) == 1 ? 255 : 65535;
    // The sum is formed in 32 bits before it is narrowed, so the limit sees the true result: 250 +
    // 10 is 260 and stores 255, and 3 - 5 is -2 and stores 0.
    const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(counter.get()) + static_cast<uint32_t>(delta));
    const int32_t clamped = r.call<int32_t>(fn::clamp_int, sum, 0, limit);
    counter = static_cast<T>(clamped);
    r.ret(clamped);
}

// The delta is read as a signed halfword, so it ranges from -32768 to 32767; add_clamped_u16 takes
// a full word.
void add_clamped_u8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_clamped_u8);
    const auto [addr, delta] = r.args<uint32_t, int16_t>();
    add_clamped<uint8_t>(r, addr, delta);
}

// Does the same work as add_clamped_u8 under its own entry in the routine table.
void add_clamped_u8_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_clamped_u8_b);
    const auto [addr, delta] = r.args<uint32_t, int16_t>();
    add_clamped<uint8_t>(r, addr, delta);
}

void add_clamped_u16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_clamped_u16);
    const auto [addr, delta] = r.args<uint32_t, int32_t>();
    add_clamped<uint16_t>(r, addr, delta);
}

// Subtracts by adding the negated amount, so the counter stops at 0: taking 5 from 2 leaves 0.
void subtract_clamped_u16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::subtract_clamped_u16);
    const auto [addr, amount] = r.args<uint32_t, uint32_t>();
    add_clamped<uint16_t>(r, addr, static_cast<int32_t>(0u - amount));
}

// Takes a signed halfword, so -1 gives 0 and 300 gives 255. Nothing is stored, unlike in the
// counter functions.
void clamp_to_u8(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_to_u8);
    const int32_t value = r.arg<int16_t>();
    r.ret(static_cast<int16_t>(r.call<int32_t>(fn::clamp_int, value, 0, 255)));
}

void clamp_to_u16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_to_u16);
    const int32_t value = r.arg<int32_t>();
    r.ret(r.call<int32_t>(fn::clamp_int, value, 0, 65535));
}

// Three bytes weighted 3, 2 and 1 reach at most 6 * 255 = 1530, so the sum cannot overflow. For 3,
// 1 and 0 it is 11.
void weighted_sum_3_2_1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::weighted_sum_3_2_1);
    const auto [a, b, c] = r.args<uint8_t, uint8_t, uint8_t>();
    r.ret(3u * a + 2u * b + c);
}

} // namespace

routine_table math_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(atan2_by_table),   US_ROUTINE(atan2_continued_fraction),
        US_ROUTINE(fmod_double),      US_ROUTINE(clamp_int),
        US_ROUTINE(clamp_float),      US_ROUTINE(fabs_float),
        US_ROUTINE(wrap_int_to_range), US_ROUTINE(wrap_int_to_count),
        US_ROUTINE(add_clamped_u8),   US_ROUTINE(add_clamped_u8_b),
        US_ROUTINE(add_clamped_u16),  US_ROUTINE(subtract_clamped_u16),
        US_ROUTINE(clamp_to_u8),      US_ROUTINE(clamp_to_u16),
        US_ROUTINE(weighted_sum_3_2_1),
    };
    return {main_segment, table};
}

} // namespace us::engine
