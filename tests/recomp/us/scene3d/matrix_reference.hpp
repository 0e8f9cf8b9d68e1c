/*
 * Computes matrix results on the host and moves matrices to and from emulated memory for
 * comparison. Matrices are row-major arrays of 16 floats with the translation in elements 12 to
 * 14, and a row vector multiplies from the left, so affine(a, b) applies a first and b second. The
 * sine and cosine pairs that table returns are rounded exactly as load_sine_table writes them.
 * Because same_bits compares bit patterns, reordering a product or a sum here can change a
 * verdict.
 */
#pragma once
// The engine's matrix maths written out again for the tests, element by element in the game's
// operation order (single precision, sums left to right), plus the fixture helpers that lay
// matrices and the sine table out in emulated memory.
#include <array>
#include <cmath>
#include <cstdint>
#include <random>

#include "addresses.hpp"
#include "game_test.hpp"

namespace matrix_ref {

using M = std::array<float, 16>;
struct V {
    float x, y, z;
};

inline float& el(M& m, int r, int c) { return m[4 * r + c]; }
inline float el(const M& m, int r, int c) { return m[4 * r + c]; }

inline V cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Column 3 of both inputs is never read: it is taken as 0, 0, 0, 1, and the zeros of o supply it
// for rows 0 to 2.
inline M affine(const M& a, const M& b) {
    M o{};
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 3; c++) {
            const float s = a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c];
            el(o, r, c) = r == 3 ? s + b[12 + c] : s;
        }
    }
    el(o, 3, 3) = 1.0f;
    return o;
}

// Rows 0 to 2 come straight from a, column 3 included; only a's translation goes through b. A
// translation of (1, 2, 3) under an unrotated b that moves by (10, 0, 0) becomes (11, 2, 3).
inline M translation_row(const M& a, const M& b) {
    M o = a;
    for (int c = 0; c < 3; c++) {
        el(o, 3, c) = a[12] * b[c] + a[13] * b[4 + c] + a[14] * b[8 + c] + b[12 + c];
    }
    el(o, 3, 3) = 1.0f;
    return o;
}

inline V unit(V v, V fallback) {
    const float sq = v.x * v.x + v.y * v.y + v.z * v.z;
    if (sq < 1e-30f) {
        return fallback;
    }
    const float l = std::sqrt(sq);
    return {v.x / l, v.y / l, v.z / l};
}

struct Basis {
    V r, u, f;
};
inline Basis basis(V f, V u) {
    const V fn = unit(f, {0, 0, 1});
    const V un = unit(u, {0, 1, 0});
    // The up vector is normalised but not made perpendicular to f. When the two are parallel the
    // cross product is zero and the right vector falls back to +x.
    return {unit(cross(un, fn), {1, 0, 0}), un, fn};
}

// The object matrix of a basis: rows R', F' x R', F' times s[row] (then / ps[col] or * k[row]),
// translation / ps when given.
inline M basis_matrix(V pos, V f, V u, const float* s = nullptr, const float* ps = nullptr,
                      const float* k = nullptr) {
    const Basis b = basis(f, u);
    // The middle row is recomputed, not taken from b.u, so the rows stay perpendicular for a
    // slanted up vector: f = (0, 0, 1) and u = (0, 1, 1) give the middle row (0, 1, 0).
    const V rows[3] = {b.r, cross(b.f, b.r), b.f};
    M m{};
    for (int r = 0; r < 3; r++) {
        const float e[3] = {rows[r].x, rows[r].y, rows[r].z};
        for (int c = 0; c < 3; c++) {
            float v = e[c];
            if (s != nullptr) {
                v = v * s[r];
            }
            // k wins over ps for the rows, yet ps still divides the translation below. k is
            // indexed by row, ps by column.
            if (k != nullptr) {
                v = v * k[r];
            } else if (ps != nullptr) {
                v = v / ps[c];
            }
            el(m, r, c) = v;
        }
    }
    const float p[3] = {pos.x, pos.y, pos.z};
    for (int c = 0; c < 3; c++) {
        el(m, 3, c) = ps != nullptr ? p[c] / ps[c] : p[c];
    }
    el(m, 3, 3) = 1.0f;
    return m;
}

struct SC {
    float s, c;
};
// For row vectors this is the scale, then the turns about x, y and z in that order, then the
// translation t.
inline M euler(SC x, SC y, SC z, const float s[3], const float t[3]) {
    M m{};
    m[0] = s[0] * (y.c * z.c);
    m[1] = s[0] * (y.c * z.s);
    m[2] = s[0] * -y.s;
    m[4] = s[1] * (x.s * y.s * z.c - x.c * z.s);
    m[5] = s[1] * (x.s * y.s * z.s + x.c * z.c);
    m[6] = s[1] * (x.s * y.c);
    m[8] = s[2] * (x.c * y.s * z.c + x.s * z.s);
    m[9] = s[2] * (x.c * y.s * z.s - x.s * z.c);
    m[10] = s[2] * (x.c * y.c);
    m[12] = t[0];
    m[13] = t[1];
    m[14] = t[2];
    m[15] = 1.0f;
    return m;
}

// Table entries of the test's sine table: sine of i * 360 / 2048 degrees, cosine 2048 on.
inline float table_sin(uint32_t i) { return static_cast<float>(std::sin(i * (2.0 * M_PI / 2048.0))); }
inline float table_cos(uint32_t i) { return static_cast<float>(std::cos(i * (2.0 * M_PI / 2048.0))); }
inline SC table(uint32_t i) { return {table_sin(i), table_cos(i)}; }

// Rows 0-2 orthonormal (scaled by s[row]) in double within tol.
inline ::testing::AssertionResult rows_orthonormal(const M& m, const float s[3], double tol = 1e-6) {
    for (int a = 0; a < 3; a++) {
        for (int b = 0; b < 3; b++) {
            double d = 0;
            for (int c = 0; c < 3; c++) {
                // Each row is divided by its own scale, so no entry of s may be zero.
                d += double(el(m, a, c)) / s[a] * double(el(m, b, c)) / s[b];
            }
            const double want = a == b ? 1.0 : 0.0;
            if (std::fabs(d - want) > tol) {
                return ::testing::AssertionFailure() << "rows " << a << ", " << b << " dot " << d;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

class Fixture : public us_test::GameTest {
protected:
    void put_matrix(uint32_t a, const M& m) {
        for (int i = 0; i < 16; i++) {
            put_f32(a + 4 * i, m[i]);
        }
    }
    M matrix(uint32_t a) const {
        M m;
        for (int i = 0; i < 16; i++) {
            m[i] = f32(a + 4 * i);
        }
        return m;
    }
    // Joins the two halves of an N64 fixed-point matrix element: the 16 integer halfwords come
    // first, the 16 fractions 32 bytes on. 1.5 is stored as 0x0001 and 0x8000 and reads back as
    // 0x00018000.
    int32_t fixed_word(uint32_t a, int i) const {
        return static_cast<int32_t>((uint32_t{u16(a + 2 * i)} << 16) | u16(a + 32 + 2 * i));
    }
    void load_sine_table() {
        for (uint32_t i = 0; i < 2048; i++) {
            put_f32(us_test::ram::sine_table + 4 * i, table_sin(i));
            put_f32(us_test::ram::sine_table + 8192 + 4 * i, table_cos(i));
        }
        put_u32(us_test::ram::sine_table_pointer.addr, us_test::ram::sine_table);
    }
    M random_matrix(std::mt19937& rng, float lo = -4.0f, float hi = 4.0f) {
        std::uniform_real_distribution<float> d(lo, hi);
        M m;
        for (float& v : m) {
            v = d(rng);
        }
        return m;
    }
};

// Unlike ==, this tells 0.0 from -0.0 and accepts a NaN that has the same bits.
inline bool same_bits(const M& a, const M& b) {
    for (int i = 0; i < 16; i++) {
        if (std::bit_cast<uint32_t>(a[i]) != std::bit_cast<uint32_t>(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace matrix_ref
