// The engine library's numeric helpers: vector angles, a double remainder, clamps, cursor
// wrap-around and clamped counters. Every other area calls these.
#include "us_engine/routines.hpp"

#include <cmath>

#include "librecomp/translated.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/calls.hpp"
#include "us_common/numbers.hpp"

namespace us {
namespace {

constexpr uint32_t quarter_pi_bits = 0x3F490FDB;

// The clamp every counter helper runs through the lookup, as the game calls it.
int32_t call_clamp_int(uint8_t* rdram, recomp_context* ctx, int32_t value, int32_t lo, int32_t hi) {
    return static_cast<int32_t>(call(rdram, ctx, fn::clamp_int, value, lo, hi));
}

// fmod_double on two integers, the remainder back as an integer.
int32_t call_fmod_int(uint8_t* rdram, recomp_context* ctx, int32_t a, int32_t b) {
    return trunc_w(call_with_floats<double>(rdram, ctx, fn::fmod_double, a, b));
}

} // namespace

void atan2_by_table(uint8_t* rdram, recomp_context* ctx) {
    const float y = recomp::arg_f12(ctx);
    const float x = recomp::arg_f14(ctx);
    const float ax = std::fabs(x);
    const float ay = std::fabs(y);

    // Ratios that round to 512 or beyond (and NaN's invalid result) read the last entry.
    auto table_at = [rdram](double ratio) {
        uint32_t i = static_cast<uint32_t>(trunc_w(ratio));
        if (i > 512) {
            i = 512;
        }
        return ram::angle_table(rdram, i, "atan2_by_table").get();
    };

    float t;
    if (ax > ay) {
        t = table_at(static_cast<double>(ay) * 512.0 / static_cast<double>(ax));
    } else if (ay > ax) {
        t = static_cast<float>(ram::quadrant_k0(rdram) - static_cast<double>(table_at(static_cast<double>(ax) * 512.0 / static_cast<double>(ay))));
    } else {
        t = f32_from_bits(quarter_pi_bits);
    }

    float angle;
    if (x >= 0.0f) {
        angle = y >= 0.0f ? t : static_cast<float>(ram::quadrant_k3(rdram) - static_cast<double>(t));
    } else {
        angle = y >= 0.0f ? static_cast<float>(ram::quadrant_k1(rdram) - static_cast<double>(t))
                          : static_cast<float>(ram::quadrant_k2(rdram) + static_cast<double>(t));
    }
    recomp::ret_f32(ctx, angle);
}

void atan2_continued_fraction(uint8_t* rdram, recomp_context* ctx) {
    const float y = recomp::arg_f12(ctx);
    const float x = recomp::arg_f14(ctx);
    const float floor = 0.001f;

    const float ay = std::fabs(y) < floor ? floor : std::fabs(y);
    const float ax = std::fabs(x) < floor ? floor : std::fabs(x);
    double t = static_cast<double>(ay) / static_cast<double>(ax);
    if (y * x < 0.0f) {
        t = -t;
    }

    enum class side { upper, lower, middle };
    side s = side::middle;
    double u = t;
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
    for (int k = 24; k >= 1; k--) {
        e = static_cast<double>(k * k) * u2 / (static_cast<double>(2 * k + 1) + e);
    }
    const double a = u / (1.0 + e);

    double angle;
    if (x > 0.0f) {
        angle = s == side::upper   ? ram::cf_upper_pos(rdram) - a
                : s == side::lower ? ram::cf_lower_pos(rdram) - a
                                   : a;
    } else {
        angle = s == side::upper   ? ram::cf_upper_neg_b(rdram) + (ram::cf_upper_neg_a(rdram) - a)
                : s == side::lower ? ram::cf_lower_neg_b(rdram) + (ram::cf_lower_neg_a(rdram) - a)
                                   : ram::cf_middle_neg(rdram) + a;
    }
    recomp::ret_f32(ctx, static_cast<float>(angle));
}

void fmod_double(uint8_t*, recomp_context* ctx) {
    const double a = recomp::arg_d12(ctx);
    const double b = recomp::arg_d14(ctx);
    if (a == 0.0 || b == 0.0) {
        recomp::ret_f64(ctx, 0.0);
        return;
    }
    const int32_t q = trunc_w(a / b);
    recomp::ret_s32(ctx, q);
    recomp::ret_f64(ctx, a - static_cast<double>(q) * b);
}

void clamp_int(uint8_t*, recomp_context* ctx) {
    int32_t value = recomp::arg_s32(ctx, 0);
    const int32_t lo = recomp::arg_s32(ctx, 1);
    const int32_t hi = recomp::arg_s32(ctx, 2);
    // The maximum first, so crossed bounds give the minimum.
    if (value >= hi) {
        value = hi;
    }
    if (lo >= value) {
        value = lo;
    }
    recomp::ret_s32(ctx, value);
}

void clamp_float(uint8_t*, recomp_context* ctx) {
    float value = recomp::arg_f12(ctx);
    const float lo = recomp::arg_f14(ctx);
    const float hi = f32_from_bits(recomp::arg_u32(ctx, 2));
    if (value >= hi) {
        value = hi;
    }
    if (lo >= value) {
        value = lo;
    }
    recomp::ret_f32(ctx, value);
}

void fabs_float(uint8_t*, recomp_context* ctx) {
    const float f = recomp::arg_f12(ctx);
    // Only values below zero change, so -0.0 keeps its sign.
    recomp::ret_f32(ctx, f < 0.0f ? f32_from_bits(bits_of(f) ^ 0x80000000u) : f);
}

void wrap_int_to_range(uint8_t* rdram, recomp_context* ctx) {
    int32_t v = recomp::arg_s32(ctx, 0);
    const int32_t lo = recomp::arg_s32(ctx, 1);
    const int32_t hi = recomp::arg_s32(ctx, 2);
    const int32_t range = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u);

    if (v > hi) {
        const int32_t over = static_cast<int32_t>(static_cast<uint32_t>(v) - static_cast<uint32_t>(hi) - 1u);
        v = static_cast<int32_t>(static_cast<uint32_t>(lo) + static_cast<uint32_t>(call_fmod_int(rdram, ctx, over, range)));
    }
    if (v < lo) {
        const int32_t under = static_cast<int32_t>(static_cast<uint32_t>(lo) - static_cast<uint32_t>(v) - 1u);
        v = static_cast<int32_t>(static_cast<uint32_t>(hi) - static_cast<uint32_t>(call_fmod_int(rdram, ctx, under, range)));
    }
    recomp::ret_s32(ctx, v);
}

void wrap_int_to_count(uint8_t* rdram, recomp_context* ctx) {
    int32_t v = recomp::arg_s32(ctx, 0);
    const int32_t n = recomp::arg_s32(ctx, 1);
    const int32_t modulus = static_cast<int32_t>(static_cast<uint32_t>(n) + 1u);

    if (v > n) {
        if (n > 1) {
            v = trunc_w(std::fabs(call_with_floats<double>(rdram, ctx, fn::fmod_double, v, modulus)));
        } else {
            v = n;
        }
    }
    if (v < 0) {
        if (n > 1) {
            const int32_t under = static_cast<int32_t>(0u - static_cast<uint32_t>(v) - 1u);
            v = static_cast<int32_t>(static_cast<uint32_t>(n) - static_cast<uint32_t>(call_fmod_int(rdram, ctx, under, modulus)));
        } else {
            v = 0;
        }
    }
    recomp::ret_s32(ctx, v);
}

namespace {

// Byte and halfword counters: load, add, clamp through clamp_int, store, return.
template <typename T>
void add_clamped(uint8_t* rdram, recomp_context* ctx, int32_t delta, const char* who) {
    const uint32_t addr = recomp::arg_u32(ctx, 0);
    require_range(addr, sizeof(T), who);
    const int32_t limit = sizeof(T) == 1 ? 255 : 65535;
    const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(load<T>(rdram, addr)) + static_cast<uint32_t>(delta));
    const int32_t clamped = call_clamp_int(rdram, ctx, sum, 0, limit);
    store<T>(rdram, addr, static_cast<T>(clamped));
    recomp::ret_s32(ctx, clamped);
}

} // namespace

void add_clamped_u8(uint8_t* rdram, recomp_context* ctx) {
    add_clamped<uint8_t>(rdram, ctx, recomp::arg_s16(ctx, 1), __func__);
}

void add_clamped_u8_b(uint8_t* rdram, recomp_context* ctx) {
    add_clamped<uint8_t>(rdram, ctx, recomp::arg_s16(ctx, 1), __func__);
}

void add_clamped_u16(uint8_t* rdram, recomp_context* ctx) {
    add_clamped<uint16_t>(rdram, ctx, recomp::arg_s32(ctx, 1), __func__);
}

void subtract_clamped_u16(uint8_t* rdram, recomp_context* ctx) {
    add_clamped<uint16_t>(rdram, ctx, static_cast<int32_t>(0u - recomp::arg_u32(ctx, 1)), __func__);
}

void clamp_to_u8(uint8_t* rdram, recomp_context* ctx) {
    const int32_t value = recomp::arg_s16(ctx, 0);
    recomp::ret_s32(ctx, static_cast<int16_t>(call_clamp_int(rdram, ctx, value, 0, 255)));
}

void clamp_to_u16(uint8_t* rdram, recomp_context* ctx) {
    const int32_t value = recomp::arg_s32(ctx, 0);
    recomp::ret_s32(ctx, call_clamp_int(rdram, ctx, value, 0, 65535));
}

void weighted_sum_3_2_1(uint8_t*, recomp_context* ctx) {
    const uint32_t a = recomp::arg_u8(ctx, 0);
    const uint32_t b = recomp::arg_u8(ctx, 1);
    const uint32_t c = recomp::arg_u8(ctx, 2);
    recomp::ret_u32(ctx, 3 * a + 2 * b + c);
}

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

} // namespace us
