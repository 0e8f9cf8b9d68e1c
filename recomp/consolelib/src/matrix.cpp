/*
 * Builds, converts and applies 4x4 matrices for guest code, taking arguments from the guest
 * context and matrices from emulated memory. A fixed-point matrix is 64 bytes: sixteen high
 * halfwords, then the sixteen low halfwords of the same 16.16 elements. Each routine checks its
 * addresses first and computes in double; fixed-point results then leave through one of two
 * converters that differ in rounding. Points are row vectors, so translation sits in elements 12
 * to 14. No state is kept between calls.
 */
#include "consolelib/matrix.hpp"

#include <cmath>

#include "consolelib/trig.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/error.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"

namespace consolelib {
namespace {

// Stops the program, naming the routine and the address, before a bad guest range reaches the
// loads and stores that follow.
void require(uint32_t addr, uint32_t len, const char* who) {
    if (!recomp::rdram_range_ok(addr, len)) {
        recomp::terminate_printf(1, recomp::FatalStream::standard_error, "%s: 0x%08X lies outside memory\n", who, addr);
    }
}

// Each element rounded to single, times 65536 and truncated, as the engine's own conversion does.
void store_fixed(uint8_t* rdram, uint32_t m, const double (&e)[16]) {
    for (uint32_t i = 0; i < 16; i++) {
        // Shifting the whole two's complement word keeps the sign in the high half: -1.5 becomes
        // 0xFFFE8000, stored as 0xFFFE and 0x8000.
        const auto w = static_cast<uint32_t>(recomp::trunc_w(static_cast<float>(e[i]) * 65536.0f));
        recomp::store_u16(rdram, m + 2 * i, static_cast<uint16_t>(w >> 16));
        recomp::store_u16(rdram, m + 32 + 2 * i, static_cast<uint16_t>(w));
    }
}

// Each element rounded to the nearest 16.16 step straight from double, for the routines whose
// callers build geometry from the result and need every element within a step of the exact value.
void store_fixed_nearest(uint8_t* rdram, uint32_t m, const double (&e)[16]) {
    for (uint32_t i = 0; i < 16; i++) {
        // Ties round away from zero. An element must lie from -32768 up to just under 32768 for
        // its 16.16 word to fit 32 bits.
        const auto w = static_cast<uint32_t>(static_cast<int32_t>(std::llround(e[i] * 65536.0)));
        recomp::store_u16(rdram, m + 2 * i, static_cast<uint16_t>(w >> 16));
        recomp::store_u16(rdram, m + 32 + 2 * i, static_cast<uint16_t>(w));
    }
}

void load_fixed(const uint8_t* rdram, uint32_t m, double (&e)[16]) {
    for (uint32_t i = 0; i < 16; i++) {
        // The low half joins as unsigned bits and the cast then gives the word its sign: 0xFFFE
        // and 0x8000 make -98304, which is -1.5.
        const uint32_t word = (uint32_t{recomp::load_u16(rdram, m + 2 * i)} << 16) | recomp::load_u16(rdram, m + 32 + 2 * i);
        e[i] = static_cast<int32_t>(word) / 65536.0;
    }
}

struct dvec {
    double x, y, z;
};
// Order matters: x cross y is z, and swapping the operands negates the result.
dvec cross(dvec a, dvec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(dvec a, dvec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Needs a vector of non-zero length, since the length is the divisor.
dvec unit(dvec v) {
    const double l = std::sqrt(dot(v, v));
    return {v.x / l, v.y / l, v.z / l};
}

// A direction component as the look-at record's signed byte.
uint8_t direction_byte(double v) {
    // 1.0 scales to 128, one more than a signed byte holds, so it becomes 127. -1.0 gives -128,
    // which fits, so only the top is limited.
    int32_t b = recomp::trunc_w(v * 128.0);
    b = b > 127 ? 127 : b;
    return static_cast<uint8_t>(b);
}

} // namespace

void fixed_matrix_to_float(uint8_t* rdram, recomp_context* ctx) {
    const auto [out, in] = recomp::read_args<uint32_t, uint32_t>(rdram, ctx);
    require(out, 64, "fixed_matrix_to_float");
    require(in, 64, "fixed_matrix_to_float");
    double e[16];
    // All of the input is read before the first store, so out may be the same address as in.
    load_fixed(rdram, in, e);
    for (uint32_t i = 0; i < 16; i++) {
        recomp::store_f32(rdram, out + 4 * i, static_cast<float>(e[i]));
    }
}

void perspective(uint8_t* rdram, recomp_context* ctx) {
    const auto [m, norm, fovy, aspect, near, far, scale] =
        recomp::read_args<uint32_t, uint32_t, float, float, float, float, float>(rdram, ctx);
    require(m, 64, "perspective");
    require(norm, 2, "perspective");
    // Dividing by 360 turns degrees into radians and halves the angle at once: 90 degrees gives a
    // quarter of pi, and f comes to 1.
    const double half = double(fovy) * (3.14159265358979323846 / 360.0);
    const double f = cosine_f64(half) / sine_f64(half);
    const double n = near, fa = far, s = scale;
    // After the divide by w, depth is -1 at the near distance and +1 at the far one. The scale
    // multiplies w as well, so it cancels in that divide and changes only the size of the stored
    // elements.
    const double e[16] = {f / aspect * s, 0, 0, 0, 0, f * s, 0, 0, 0, 0, (n + fa) / (n - fa) * s, -1.0 * s,
                          0, 0, 2.0 * n * fa / (n - fa) * s, 0};
    store_fixed(rdram, m, e);
    const double sum = n + fa;
    // A sum of exactly 2 would give 65536, too large for the halfword, so sums up to 2 take 65535.
    // Near 10 and far 1000 give 131072 / 1010, floored to 129. The lower limit of 1 keeps very
    // large sums from storing zero.
    double v = 65535.0;
    if (sum > 2.0) {
        v = std::floor(131072.0 / sum);
        v = v < 1.0 ? 1.0 : v;
    }
    recomp::store_u16(rdram, norm, static_cast<uint16_t>(v));
}

void reflection_lookat(uint8_t* rdram, recomp_context* ctx) {
    const auto [m, record, ex, ey, ez, px, py, pz, ux, uy, uz] =
        recomp::read_args<uint32_t, uint32_t, float, float, float, float, float, float, float, float, float>(rdram, ctx);
    require(m, 64, "reflection_lookat");
    require(record, 32, "reflection_lookat");
    const dvec eye{ex, ey, ez};
    // Points from the target back to the eye, so the view looks along the negative third axis. The
    // eye and target must differ.
    const dvec a = unit({ex - double(px), ey - double(py), ez - double(pz)});
    const dvec r = unit(cross({ux, uy, uz}, a));
    // Already of unit length, because a and r are perpendicular unit vectors.
    const dvec u = cross(a, r);
    // The axes fill the columns, and the last row moves the eye to the origin.
    const double e[16] = {r.x, u.x, a.x, 0, r.y, u.y, a.y, 0, r.z, u.z, a.z, 0, -dot(eye, r), -dot(eye, u), -dot(eye, a), 1};
    store_fixed(rdram, m, e);
    const dvec halves[2] = {r, u};
    // Two 16-byte halves, r and then u. Each is cleared first, so the bytes around the three
    // direction bytes are zero.
    for (uint32_t h = 0; h < 2; h++) {
        const uint32_t at = record + 16 * h;
        for (uint32_t i = 0; i < 16; i++) {
            recomp::store_u8(rdram, at + i, 0);
        }
        recomp::store_u8(rdram, at + 8, direction_byte(halves[h].x));
        recomp::store_u8(rdram, at + 9, direction_byte(halves[h].y));
        recomp::store_u8(rdram, at + 10, direction_byte(halves[h].z));
    }
}

// Builds the same frame as reflection_lookat, but writes no direction record and rounds to the
// nearest step.
void build_lookat_matrix(uint8_t* rdram, recomp_context* ctx) {
    const auto [m, ex, ey, ez, tx, ty, tz, ux, uy, uz] =
        recomp::read_args<uint32_t, float, float, float, float, float, float, float, float, float>(rdram, ctx);
    require(m, 64, "build_lookat_matrix");
    const dvec eye{ex, ey, ez};
    const dvec back = unit({ex - double(tx), ey - double(ty), ez - double(tz)});
    const dvec right = unit(cross({ux, uy, uz}, back));
    const dvec up = cross(back, right);
    const double e[16] = {right.x, up.x, back.x, 0, right.y, up.y, back.y, 0, right.z, up.z, back.z, 0,
                          -dot(eye, right), -dot(eye, up), -dot(eye, back), 1};
    store_fixed_nearest(rdram, m, e);
}

void multiply_fixed_matrices(uint8_t* rdram, recomp_context* ctx) {
    const auto [a, b, out] = recomp::read_args<uint32_t, uint32_t, uint32_t>(rdram, ctx);
    for (uint32_t m : {a, b, out}) {
        require(m, 64, "multiply_fixed_matrices");
    }
    // Both operands are copied out before the store, so out may name a or b.
    double x[16], y[16], e[16];
    load_fixed(rdram, a, x);
    load_fixed(rdram, b, y);
    for (uint32_t i = 0; i < 4; i++) {
        for (uint32_t j = 0; j < 4; j++) {
            double sum = 0.0;
            for (uint32_t k = 0; k < 4; k++) {
                // Row of a by column of b: a row vector sent through the product goes through a
                // first and b second.
                sum += x[4 * i + k] * y[4 * k + j];
            }
            e[4 * i + j] = sum;
        }
    }
    store_fixed_nearest(rdram, out, e);
}

void transform_point_by_fixed_matrix(uint8_t* rdram, recomp_context* ctx) {
    const auto [m, px, py, pz, ox, oy, oz] =
        recomp::read_args<uint32_t, float, float, float, uint32_t, uint32_t, uint32_t>(rdram, ctx);
    require(m, 64, "transform_point_by_fixed_matrix");
    const uint32_t outs[3] = {ox, oy, oz};
    for (uint32_t o : outs) {
        require(o, 4, "transform_point_by_fixed_matrix");
    }
    double e[16];
    load_fixed(rdram, m, e);
    for (uint32_t c = 0; c < 3; c++) {
        // The point's fourth coordinate counts as 1, which adds the translation row. The fourth
        // column is not read, so there is no divide by w.
        const double v = px * e[c] + py * e[4 + c] + pz * e[8 + c] + e[12 + c];
        recomp::store_f32(rdram, outs[c], static_cast<float>(v));
    }
}

void build_rotation_matrix(uint8_t* rdram, recomp_context* ctx) {
    const auto [m, degrees, ax, ay, az] = recomp::read_args<uint32_t, float, float, float, float>(rdram, ctx);
    require(m, 64, "build_rotation_matrix");
    // The axis may have any length except zero.
    const dvec n = unit({ax, ay, az});
    const double t = double(degrees) * (3.14159265358979323846 / 180.0);
    const double s = sine_f64(t);
    const double c = cosine_f64(t);
    const double k = 1.0 - c;
    // For row vectors: the transpose of the right-handed rotation about the axis.
    const double e[16] = {c + n.x * n.x * k,       n.x * n.y * k + n.z * s, n.x * n.z * k - n.y * s, 0,
                          n.y * n.x * k - n.z * s, c + n.y * n.y * k,       n.y * n.z * k + n.x * s, 0,
                          n.z * n.x * k + n.y * s, n.z * n.y * k - n.x * s, c + n.z * n.z * k,       0,
                          0,                       0,                       0,                       1};
    store_fixed_nearest(rdram, m, e);
}

} // namespace consolelib
