#include "consolelib/trig.hpp"

#include <cmath>
#include <cstdint>
#include <limits>


namespace consolelib {
namespace {

constexpr double two_over_pi = 0.63661977236758134308;
// pi/2 in three pieces; the first two hold 33 bits each, so k times either is exact for every
// quotient k the reduction below meets.
constexpr double half_pi_1 = 1.57079632673412561417e+00;
constexpr double half_pi_2 = 6.07710050630396597660e-11;
constexpr double half_pi_3 = 2.02226624879595063154e-21;
// Beyond this the quotient no longer fits the exact products; such arguments are reduced
// against 2 pi exactly (fmod is exact), which is deterministic but keeps only the double's idea
// of pi.
constexpr double reduction_limit = 1.0e9;
constexpr double two_pi = 6.28318530717958647692;

// sin r and cos r for |r| <= pi/4 by their Taylor series, evaluated in double.
double sin_poly(double r) {
    if (r == 0.0) {
        return r; // sin(-0) is -0
    }
    const double z = r * r;
    double p = 1.0 / 355687428096000.0; // 1/17!
    p = p * z - 1.0 / 1307674368000.0;  // 1/15!
    p = p * z + 1.0 / 6227020800.0;     // 1/13!
    p = p * z - 1.0 / 39916800.0;       // 1/11!
    p = p * z + 1.0 / 362880.0;         // 1/9!
    p = p * z - 1.0 / 5040.0;           // 1/7!
    p = p * z + 1.0 / 120.0;            // 1/5!
    p = p * z - 1.0 / 6.0;              // 1/3!
    return r + r * z * p;
}

double cos_poly(double r) {
    const double z = r * r;
    double p = 1.0 / 6402373705728000.0; // 1/18!
    p = p * z - 1.0 / 20922789888000.0;  // 1/16!
    p = p * z + 1.0 / 87178291200.0;     // 1/14!
    p = p * z - 1.0 / 479001600.0;       // 1/12!
    p = p * z + 1.0 / 3628800.0;         // 1/10!
    p = p * z - 1.0 / 40320.0;           // 1/8!
    p = p * z + 1.0 / 720.0;             // 1/6!
    p = p * z - 1.0 / 24.0;              // 1/4!
    p = p * z + 0.5;
    return 1.0 - z * p;
}

// x = k pi/2 + r with |r| <= about pi/4; returns r and the quarter k mod 4.
double reduce(double x, uint32_t& quarter) {
    if (std::fabs(x) > reduction_limit) {
        x = std::fmod(x, two_pi);
    }
    const double k = std::nearbyint(x * two_over_pi);
    quarter = static_cast<uint32_t>(static_cast<int64_t>(k)) & 3u;
    if (k == 0.0) {
        return x;
    }
    return ((x - k * half_pi_1) - k * half_pi_2) - k * half_pi_3;
}

// Sine of x shifted by `shift` quarter turns.
double sine_shifted(double x, uint32_t shift) {
    if (!std::isfinite(x)) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    uint32_t quarter = 0;
    const double r = reduce(x, quarter);
    double v;
    switch ((quarter + shift) & 3u) {
    case 0: v = sin_poly(r); break;
    case 1: v = cos_poly(r); break;
    case 2: v = -sin_poly(r); break;
    default: v = -cos_poly(r); break;
    }
    return v;
}

} // namespace

double sine_f64(double x) { return sine_shifted(x, 0); }
double cosine_f64(double x) { return sine_shifted(x, 1); }
float sine_f32(float x) { return static_cast<float>(sine_shifted(x, 0)); }
float cosine_f32(float x) { return static_cast<float>(sine_shifted(x, 1)); }

void sinf(uint8_t* rdram, recomp_context* ctx) {
    const auto [x] = recomp::read_args<float>(rdram, ctx);
    recomp::write_result(ctx, sine_f32(x));
}

void cosf(uint8_t* rdram, recomp_context* ctx) {
    const auto [x] = recomp::read_args<float>(rdram, ctx);
    recomp::write_result(ctx, cosine_f32(x));
}

} // namespace consolelib
