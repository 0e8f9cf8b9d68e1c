/*
 * Computes the determinant and inverse of a 4x4 matrix from the 2x2 minors of its upper and lower
 * row pairs. Both functions build the same two sets of minors, and inverse reuses them for the
 * determinant and the adjugate.
 */
#include "tessera/math/vector.hpp"

namespace Tessera {

namespace {

// The 2×2 minors of the lower two rows, shared by the determinant and the adjugate.
struct LowerMinors {
    float s0, s1, s2, s3, s4, s5;
};

// Members run over the column pairs xy, xz, xw, yz, yw, zw, in the same order as LowerMinors, so
// indices adding up to 5 name complementary columns.
struct UpperMinors {
    float c0, c1, c2, c3, c4, c5;
};

UpperMinors upperMinors(const float4x4& m) {
    return {m[0].x * m[1].y - m[1].x * m[0].y, m[0].x * m[1].z - m[1].x * m[0].z,
            m[0].x * m[1].w - m[1].x * m[0].w, m[0].y * m[1].z - m[1].y * m[0].z,
            m[0].y * m[1].w - m[1].y * m[0].w, m[0].z * m[1].w - m[1].z * m[0].w};
}

LowerMinors lowerMinors(const float4x4& m) {
    return {m[2].x * m[3].y - m[3].x * m[2].y, m[2].x * m[3].z - m[3].x * m[2].z,
            m[2].x * m[3].w - m[3].x * m[2].w, m[2].y * m[3].z - m[3].y * m[2].z,
            m[2].y * m[3].w - m[3].y * m[2].w, m[2].z * m[3].w - m[3].z * m[2].w};
}

// Multiplies complementary minors with alternating Laplace signs. For diagonal (2, 3, 4, 5) the
// one non-zero term is c0 * s5 = 6 * 20 = 120.
float determinantOf(const UpperMinors& u, const LowerMinors& l) {
    return u.c0 * l.s5 - u.c1 * l.s4 + u.c2 * l.s3 + u.c3 * l.s2 - u.c4 * l.s1 + u.c5 * l.s0;
}

} // namespace

float determinant(const float4x4& m) {
    return determinantOf(upperMinors(m), lowerMinors(m));
}

float4x4 inverse(const float4x4& m) {
    const UpperMinors u = upperMinors(m);
    const LowerMinors l = lowerMinors(m);
    // A zero determinant is not caught here and yields non-finite elements, so callers test it
    // first, as decomposeMatrix does.
    const float inv = 1.0f / determinantOf(u, l);
    float4x4 r;
    // Row i leaves out column i of m. The first two entries use the lower minors and the last two
    // the upper ones, which is the transposed cofactor layout.
    r[0] = {(m[1].y * l.s5 - m[1].z * l.s4 + m[1].w * l.s3),
            (-m[0].y * l.s5 + m[0].z * l.s4 - m[0].w * l.s3),
            (m[3].y * u.c5 - m[3].z * u.c4 + m[3].w * u.c3),
            (-m[2].y * u.c5 + m[2].z * u.c4 - m[2].w * u.c3)};
    r[1] = {(-m[1].x * l.s5 + m[1].z * l.s2 - m[1].w * l.s1),
            (m[0].x * l.s5 - m[0].z * l.s2 + m[0].w * l.s1),
            (-m[3].x * u.c5 + m[3].z * u.c2 - m[3].w * u.c1),
            (m[2].x * u.c5 - m[2].z * u.c2 + m[2].w * u.c1)};
    r[2] = {(m[1].x * l.s4 - m[1].y * l.s2 + m[1].w * l.s0),
            (-m[0].x * l.s4 + m[0].y * l.s2 - m[0].w * l.s0),
            (m[3].x * u.c4 - m[3].y * u.c2 + m[3].w * u.c0),
            (-m[2].x * u.c4 + m[2].y * u.c2 - m[2].w * u.c0)};
    r[3] = {(-m[1].x * l.s3 + m[1].y * l.s1 - m[1].z * l.s0),
            (m[0].x * l.s3 - m[0].y * l.s1 + m[0].z * l.s0),
            (-m[3].x * u.c3 + m[3].y * u.c1 - m[3].z * u.c0),
            (m[2].x * u.c3 - m[2].y * u.c1 + m[2].z * u.c0)};
    for (float4& row : r.m) row *= inv;
    return r;
}

} // namespace Tessera
