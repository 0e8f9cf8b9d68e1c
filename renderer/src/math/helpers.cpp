/*
 * Takes 4x4 matrices apart, blends them and rebuilds them, in a layout where row 3 holds the
 * translation and the w column the perspective part. decomposeMatrix divides by the corner
 * element, sets perspective aside and passes the remaining basis through orthonormalize to a
 * quaternion; interpolateDecomposed blends two such results and recomposeMatrix multiplies the
 * parts back together. decomposeTransforms repeats that arithmetic on four matrices at a time and
 * hands those with a perspective part to the one-matrix form, so a change to one path must be
 * mirrored in the other. The rest builds axis rotations, reads camera values from projections,
 * splits a view-projection product and approximates sine and arccosine.
 */
#include "tessera/math/helpers.hpp"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstring>
#include <limits>

namespace Tessera {

namespace {

constexpr float pi = 3.1415927f;
constexpr float halfPi = 1.5707964f;

float lerp(float x, float y, float t) { return x + (y - x) * t; }

// The decomposition's steps, written once for one matrix (S float, V float3) and for four at a time
// (S and V their SIMD-lane forms), so both take the same operations in the same order.

// Gram-Schmidt on the basis rows: their lengths and the shears between them, leaving r orthonormal.
template <typename S, typename V>
void orthonormalize(V (&r)[3], S& sx, S& sy, S& sz, S& kx, S& ky, S& kz) {
    // Rows (2,0,0) and (3,4,0) give sx = 2, a raw kz of 3, a remainder (0,4,0) and so sy = 4. A
    // row of zero length would divide by zero, so a result counts only after the caller's
    // determinant test.
    sx = length(r[0]);
    r[0] = r[0] / sx;
    kz = dot(r[0], r[1]);
    r[1] = r[1] - kz * r[0];
    sy = length(r[1]);
    r[1] = r[1] / sy;
    // The shears are stored relative to the scale of the row they belong to, because
    // recomposeMatrix applies scale last: 3 / 4 = 0.75 here, and (0.75, 1, 0) * 4 restores (3, 4,
    // 0).
    kz = kz / sy;
    ky = dot(r[0], r[2]);
    r[2] = r[2] - ky * r[0];
    kx = dot(r[1], r[2]);
    r[2] = r[2] - kx * r[1];
    sz = length(r[2]);
    r[2] = r[2] / sz;
    ky = ky / sz;
    kx = kx / sz;
}

// The quaternion of an orthonormal basis whose trace is not positive, taken about axis i (the one
// with the largest diagonal element).
template <typename S, typename V, typename Q>
void rotationAbout(int i, V (&r)[3], Q& q) {
    using std::sqrt;
    static constexpr int next[3] = {1, 2, 0};
    const int j = next[i], k = next[j];
    // For a unit quaternion s is twice the magnitude of q[i]. With i the largest diagonal and the
    // trace not positive, s is at least 1, so the division below is well conditioned. A half-turn
    // about x has diagonal (1, -1, -1), giving s = 2 and q = (1, 0, 0, 0). For Lanes, sqrt is
    // found by argument-dependent lookup when the template is instantiated.
    const S s = sqrt(r[i][i] - r[j][j] - r[k][k] + S(1.0f));
    const S f = S(0.5f) / s;
    q[i] = s / S(2.0f);
    q[j] = f * (r[i][j] + r[j][i]);
    q[k] = f * (r[i][k] + r[k][i]);
    q[3] = f * (r[j][k] - r[k][j]);
}

float4 lerp3(const float4& a, const float4& b, float t, float w) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t), w};
}

// std::max would return its first argument for a NaN quotient; the camera readings must show it.
float atLeast(float floor, float value) { return value < floor ? floor : value; }

} // namespace

// The three axis rotations are the transpose of what recomposeMatrix builds for the same angle and
// axis: there a positive turn about z puts +sin in row 0's y, here it puts -sin. Transpose before
// mixing the two.
float3x3 rotationZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {{{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}}};
}

float3x3 rotationY(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {{{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}}};
}

float3x3 rotationX(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {{{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}}};
}

float3x3 normalizeRows(const float3x3& m) {
    float3x3 r;
    for (int i = 0; i < 3; ++i) r[i] = m[i] / length(m[i].xyz());
    return r;
}

// Infinities pass this test; it looks for NaN alone.
bool hasNaN(const float4x4& m) {
    for (int i = 0; i < 16; ++i)
        if (std::isnan(m.data()[i])) return true;
    return false;
}

// A NaN element makes the sum NaN, so a "distance < tolerance" test then reports the matrices as
// different.
float matrixDistance(const float4x4& a, const float4x4& b) {
    float sum = 0.0f;
    for (int i = 0; i < 16; ++i) sum += std::abs(a.data()[i] - b.data()[i]);
    return sum;
}

// Works in the xy plane and returns the weights of b and c; the weight of a is 1 - beta - gamma.
// With a = (0,0), b = (1,0), c = (0,1) and p = (0.25, 0.5), d is 1 and the result is (0.25, 0.5).
// Either winding works because the sign of d cancels, but collinear corners make d zero.
float4 barycentric(const float4& p, const float4& a, const float4& b, const float4& c) {
    auto cross2 = [](float ux, float uy, float vx, float vy) { return ux * vy - uy * vx; };
    const float d = cross2(b.x - a.x, b.y - a.y, c.x - a.x, c.y - a.y);
    const float beta = cross2(c.x - p.x, c.y - p.y, a.x - p.x, a.y - p.y) / d;
    const float gamma = cross2(a.x - p.x, a.y - p.y, b.x - p.x, b.y - p.y) / d;
    return {beta, gamma, 0.0f, 0.0f};
}

// Solves for the depth that lands on clip z = -w, and projectionFar for z = +w, given m[2].w = -1
// and m[3].w = 0. With m[2].z = -2 and m[3].z = -3, near is -3 / -3 = 1 and far is -3 / -1 = 3.
float projectionNear(const float4x4& m) {
    return atLeast(1e-5f, (m[3].w + m[3].z) / (m[2].z + m[2].w));
}

float projectionFar(const float4x4& m) {
    return atLeast(1e-4f, (m[3].z - m[3].w) / (m[2].z - m[2].w));
}

// The full vertical angle in radians: m[1].y = 1 with m[2].w = -1 gives 2 * atan(1), a right
// angle. An orthographic matrix has m[2].w = 0 and ends at the 0.01 floor.
float projectionFieldOfView(const float4x4& m) {
    return atLeast(0.01f, 2.0f * std::atan(-m[2].w / m[1].y));
}

// Blends element by element, so the steps between two rotations are not rotations themselves. t is
// not clamped, and values outside 0 to 1 extrapolate.
float4x4 lerpMatrix(const float4x4& from, const float4x4& to, float t) {
    float4x4 r;
    for (int i = 0; i < 4; ++i) r[i] = from[i] + (to[i] - from[i]) * t;
    return r;
}

// Row 3 and the whole w column come from the target unblended.
float4x4 lerpLinearPart(const float4x4& from, const float4x4& to, float t) {
    float4x4 r = to;
    for (int i = 0; i < 3; ++i) r[i] = lerp3(from[i], to[i], t, to[i].w);
    return r;
}

// Starts from the target, so a group whose flag is off jumps straight to its final value. The
// groups do not overlap, and with all three flags set the result covers the same elements as
// lerpMatrix.
float4x4 lerpTransform(const float4x4& from, const float4x4& to, float t, bool translation, bool linear,
                       bool wColumn) {
    float4x4 r = to;
    if (linear)
        for (int i = 0; i < 3; ++i) r[i] = lerp3(from[i], to[i], t, r[i].w);
    if (translation) r[3] = lerp3(from[3], to[3], t, r[3].w);
    if (wColumn)
        for (int i = 0; i < 4; ++i) r[i].w = lerp(from[i].w, to[i].w, t);
    return r;
}

// Returns false before writing any output when the corner element or the linear part's determinant
// is near zero. On success the w of scale, skew and translation keeps the caller's value.
bool decomposeMatrix(const float4x4& m, quaternion& rotation, float4& scale, float4& skew, float4& translation,
                     float4& perspective, bool& negative) {
    if (std::abs(m[3].w) < mathEpsilon) return false;
    float4x4 local = m;
    const float normalizer = m[3].w;
    for (float4& row : local.m) row /= normalizer;

    // With the last column set to (0, 0, 0, 1), this determinant equals that of the upper 3x3
    // part, so a flattened basis is rejected before orthonormalize would divide by a vanishing
    // length.
    float4x4 projective = local;
    projective[0].w = projective[1].w = projective[2].w = 0.0f;
    projective[3].w = 1.0f;
    if (std::abs(determinant(projective)) < mathEpsilon) return false;

    if (std::abs(local[0].w) < mathEpsilon && std::abs(local[1].w) < mathEpsilon &&
        std::abs(local[2].w) < mathEpsilon) {
        perspective = {0, 0, 0, 1};
    } else {
        // The w column equals projective times the perspective vector, as recomposeMatrix builds
        // it, so multiplying by the inverse recovers that vector. The determinant test above must
        // come first, since inverse does not check for zero.
        const float4 rhs(local[0].w, local[1].w, local[2].w, local[3].w);
        const float4x4 q = inverse(projective);
        perspective = {dot(q[0], rhs), dot(q[1], rhs), dot(q[2], rhs), dot(q[3], rhs)};
    }

    translation = {local[3].x, local[3].y, local[3].z, translation.w};

    float3 r[3] = {local[0].xyz(), local[1].xyz(), local[2].xyz()};
    orthonormalize(r, scale.x, scale.y, scale.z, skew.x, skew.y, skew.z);

    // A mirrored basis has no quaternion. Negating all three rows and all three scales leaves each
    // product, and so the matrix, unchanged, and the shears need no change. For diagonal (1, 1,
    // -1) the scales become -1 and the rows become a half-turn about z.
    negative = dot(r[0], cross(r[1], r[2])) < 0.0f;
    if (negative) {
        scale.x = -scale.x;
        scale.y = -scale.y;
        scale.z = -scale.z;
        for (float3& v : r) v = -v;
    }

    // For a rotation the trace is 4w² - 1, so a positive one means s = 2w exceeds 1 and is a sound
    // divisor. The identity has trace 3, s = 2 and quaternion (0, 0, 0, 1).
    const float tr = r[0].x + r[1].y + r[2].z;
    if (tr > 0.0f) {
        const float s = std::sqrt(tr + 1.0f);
        const float f = 0.5f / s;
        rotation = {f * (r[1].z - r[2].y), f * (r[2].x - r[0].z), f * (r[0].y - r[1].x), s / 2.0f};
    } else {
        int i = 0;
        if (r[1].y > r[0].x) i = 1;
        // Compares with the winner so far, not with r[0].x, so i ends at the largest diagonal;
        // ties keep the earlier axis.
        if (r[2].z > r[i][i]) i = 2;
        rotationAbout<float>(i, r, rotation);
    }
    return true;
}

DecomposedTransform::DecomposedTransform(const float4x4& m) {
    valid = decomposeMatrix(m, rotation, scale, skew, translation, perspective, negative);
    // A failed matrix becomes the default-constructed value, which is also what decomposeLanes
    // leaves for an invalid lane.
    if (!valid) *this = DecomposedTransform();
}

namespace {

// Four floats, one a matrix; every operation is the lane-wise IEEE operation the one-matrix form
// performs on that matrix's float.
struct Lanes {
    __m128 v;
    Lanes() = default;
    // Implicit, so the operators can return a raw register in braces. The float constructor below
    // is explicit and serves the S(1.0f) constants of the shared templates.
    Lanes(__m128 x) : v(x) {}
    explicit Lanes(float f) : v(_mm_set1_ps(f)) {}
};
Lanes operator+(Lanes a, Lanes b) { return {_mm_add_ps(a.v, b.v)}; }
Lanes operator-(Lanes a, Lanes b) { return {_mm_sub_ps(a.v, b.v)}; }
Lanes operator*(Lanes a, Lanes b) { return {_mm_mul_ps(a.v, b.v)}; }
Lanes operator/(Lanes a, Lanes b) { return {_mm_div_ps(a.v, b.v)}; }
// Flips the sign bit instead of subtracting from zero, because 0 - 0 gives +0 where scalar
// negation gives -0.
Lanes operator-(Lanes a) { return {_mm_xor_ps(a.v, _mm_set1_ps(-0.0f))}; }
Lanes sqrt(Lanes a) { return {_mm_sqrt_ps(a.v)}; }
Lanes abs(Lanes a) { return {_mm_andnot_ps(_mm_set1_ps(-0.0f), a.v)}; }
// All ones where the comparison holds; false for NaN, as in the one-matrix form.
Lanes less(Lanes a, Lanes b) { return {_mm_cmplt_ps(a.v, b.v)}; }
Lanes greater(Lanes a, Lanes b) { return {_mm_cmpgt_ps(a.v, b.v)}; }
// Picks bit by bit, so each mask lane must be all ones or all zeros. Both inputs are already
// computed, and a NaN in the one not chosen does no harm.
Lanes select(Lanes mask, Lanes a, Lanes b) { return {_mm_or_ps(_mm_and_ps(mask.v, a.v), _mm_andnot_ps(mask.v, b.v))}; }
Lanes either(Lanes a, Lanes b) { return {_mm_or_ps(a.v, b.v)}; }
Lanes both(Lanes a, Lanes b) { return {_mm_and_ps(a.v, b.v)}; }

// x holds the x components of four vectors, one a lane. Indexing lets rotationAbout write r[i][j]
// for this type as it does for float3.
struct Lanes3 {
    Lanes x, y, z;
    Lanes& operator[](int i) { return i == 0 ? x : i == 1 ? y : z; }
};
Lanes3 operator/(const Lanes3& a, Lanes s) { return {a.x / s, a.y / s, a.z / s}; }
Lanes3 operator-(const Lanes3& a, const Lanes3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Lanes3 operator*(Lanes s, const Lanes3& a) { return {s * a.x, s * a.y, s * a.z}; }
Lanes dot(const Lanes3& a, const Lanes3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Lanes3 cross(const Lanes3& a, const Lanes3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Lanes length(const Lanes3& a) { return sqrt(dot(a, a)); }

// decomposeMatrix for four matrices, one a lane, branches taken as selections. A lane whose matrix
// has a perspective part is marked in `perspectiveLanes` and left to the one-matrix form.
void decomposeLanes(const float4x4* const (&m)[4], DecomposedTransform (&out)[4], int& perspectiveLanes) {
    Lanes e[4][4];  // e[row][column]
    for (int row = 0; row < 4; ++row) {
        // The aligned loads need each matrix row on a 16-byte boundary. After the transpose a
        // register holds one element of all four matrices: lane 2 of e[3][0] is the x translation
        // of m[2].
        __m128 a = _mm_load_ps(&m[0]->m[row].x), b = _mm_load_ps(&m[1]->m[row].x);
        __m128 c = _mm_load_ps(&m[2]->m[row].x), d = _mm_load_ps(&m[3]->m[row].x);
        _MM_TRANSPOSE4_PS(a, b, c, d);
        e[row][0] = {a};
        e[row][1] = {b};
        e[row][2] = {c};
        e[row][3] = {d};
    }
    const Lanes epsilon = Lanes(mathEpsilon), zero = Lanes(0.0f), one = Lanes(1.0f);
    Lanes invalid = less(abs(e[3][3]), epsilon);
    // Dividing by a corner of exactly 1 gives every float back (a signalling not-a-number quietened),
    // as multiplying by 1 does, at a fraction of the cost.
    const bool unitCorners = _mm_movemask_ps(_mm_cmpeq_ps(e[3][3].v, one.v)) == 0xF;
    Lanes l[4][4];
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            l[row][column] = unitCorners ? e[row][column] * one : e[row][column] / e[3][3];

    // The determinant of the local matrix with its last column (0, 0, 0, 1), by 2x2 minors.
    Lanes p[4][4];
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) p[row][column] = l[row][column];
        p[row][3] = row == 3 ? one : zero;
    }
    // These minors and the sum below follow the terms and order of determinant in vector.cpp. Keep
    // them in step, or a matrix near the threshold could be valid in one path and invalid in the
    // other.
    const Lanes c0 = p[0][0] * p[1][1] - p[1][0] * p[0][1], c1 = p[0][0] * p[1][2] - p[1][0] * p[0][2],
                c2 = p[0][0] * p[1][3] - p[1][0] * p[0][3], c3 = p[0][1] * p[1][2] - p[1][1] * p[0][2],
                c4 = p[0][1] * p[1][3] - p[1][1] * p[0][3], c5 = p[0][2] * p[1][3] - p[1][2] * p[0][3];
    const Lanes s0 = p[2][0] * p[3][1] - p[3][0] * p[2][1], s1 = p[2][0] * p[3][2] - p[3][0] * p[2][2],
                s2 = p[2][0] * p[3][3] - p[3][0] * p[2][3], s3 = p[2][1] * p[3][2] - p[3][1] * p[2][2],
                s4 = p[2][1] * p[3][3] - p[3][1] * p[2][3], s5 = p[2][2] * p[3][3] - p[3][2] * p[2][3];
    const Lanes det = c0 * s5 - c1 * s4 + c2 * s3 + c3 * s2 - c4 * s1 + c5 * s0;
    invalid = either(invalid, less(abs(det), epsilon));
    const Lanes flat =
        both(both(less(abs(l[0][3]), epsilon), less(abs(l[1][3]), epsilon)), less(abs(l[2][3]), epsilon));
    // Computes "not invalid and not flat". Invalid lanes stay out because the one-matrix form
    // would give them the default value anyway.
    perspectiveLanes = _mm_movemask_ps(_mm_andnot_ps(invalid.v, _mm_andnot_ps(flat.v, _mm_castsi128_ps(_mm_set1_epi32(-1)))));

    Lanes3 r[3] = {{l[0][0], l[0][1], l[0][2]}, {l[1][0], l[1][1], l[1][2]}, {l[2][0], l[2][1], l[2][2]}};
    Lanes3 scale, skew;
    // Runs for every lane, including invalid ones whose divisions may yield infinities or NaN;
    // those lanes are skipped when the results are written out.
    orthonormalize(r, scale.x, scale.y, scale.z, skew.x, skew.y, skew.z);

    const Lanes negative = less(dot(r[0], cross(r[1], r[2])), zero);
    const auto flipped = [&](Lanes v) { return select(negative, -v, v); };
    scale = {flipped(scale.x), flipped(scale.y), flipped(scale.z)};
    for (Lanes3& v : r) v = {flipped(v.x), flipped(v.y), flipped(v.z)};

    const Lanes tr = r[0].x + r[1].y + r[2].z;
    Lanes q[4];
    {
        // Computed for all lanes even where tr + 1 is zero or negative; the selection on positive
        // below drops those values, as it drops the unused axes in about.
        const Lanes s = sqrt(tr + one);
        const Lanes f = Lanes(0.5f) / s;
        q[0] = f * (r[1].z - r[2].y);
        q[1] = f * (r[2].x - r[0].z);
        q[2] = f * (r[0].y - r[1].x);
        q[3] = s / Lanes(2.0f);
    }
    Lanes about[3][4];
    for (int i = 0; i < 3; ++i) rotationAbout<Lanes>(i, r, about[i]);
    const Lanes second = greater(r[1].y, r[0].x);
    // Mirrors the one-matrix choice of axis, so third must take precedence over second. Diagonal
    // (-1, -1, 1) leaves second false and third true, and its trace of -1 selects about[2].
    const Lanes third = greater(r[2].z, select(second, r[1].y, r[0].x));
    const Lanes positive = greater(tr, zero);
    for (int c = 0; c < 4; ++c)
        q[c] = select(positive, q[c], select(third, about[2][c], select(second, about[1][c], about[0][c])));

    // One row a field and one column a lane; the order must match the indices read back below.
    // _mm_store_ps needs the alignment.
    alignas(16) float lanes[14][4];
    const Lanes* fields[14] = {&q[0], &q[1], &q[2], &q[3], &scale.x, &scale.y, &scale.z,
                               &skew.x, &skew.y, &skew.z, &l[3][0], &l[3][1], &l[3][2], &negative};
    for (int f = 0; f < 14; ++f) _mm_store_ps(lanes[f], fields[f]->v);
    const int invalidLanes = _mm_movemask_ps(invalid.v);
    for (int lane = 0; lane < 4; ++lane) {
        DecomposedTransform& d = out[lane];
        d = DecomposedTransform();
        if (invalidLanes & (1 << lane)) continue;
        d.rotation = {lanes[0][lane], lanes[1][lane], lanes[2][lane], lanes[3][lane]};
        d.scale = {lanes[4][lane], lanes[5][lane], lanes[6][lane], 0.0f};
        d.skew = {lanes[7][lane], lanes[8][lane], lanes[9][lane], 0.0f};
        d.translation = {lanes[10][lane], lanes[11][lane], lanes[12][lane], 0.0f};
        d.perspective = {0, 0, 0, 1};
        // The comparison mask was stored as a float, and all ones is a NaN pattern, so it is
        // tested as bits.
        d.negative = std::bit_cast<uint32_t>(lanes[13][lane]) != 0;
        d.valid = true;
    }
}

} // namespace

// A count of 6 makes two passes, the second with two real matrices and two identities as filler.
// Filler results are not written out, and a count of zero does nothing.
void decomposeTransforms(const float4x4* const* matrices, DecomposedTransform* const* out, size_t count) {
    static const float4x4 padding = float4x4::identity();
    for (size_t first = 0; first < count; first += 4) {
        const size_t n = std::min<size_t>(4, count - first);
        const float4x4* m[4];
        for (size_t lane = 0; lane < 4; ++lane) m[lane] = lane < n ? matrices[first + lane] : &padding;
        DecomposedTransform d[4];
        int perspectiveLanes = 0;
        decomposeLanes(m, d, perspectiveLanes);
        // Perspective lanes are decomposed again from the source matrix, replacing the fixed (0,
        // 0, 0, 1) that decomposeLanes wrote.
        for (size_t lane = 0; lane < n; ++lane)
            *out[first + lane] = perspectiveLanes & (1 << lane) ? DecomposedTransform(*m[lane]) : d[lane];
    }
}

float4x4 recomposeMatrix(const quaternion& q, const float4& s, const float4& k, const float4& t, const float4& p) {
    float4x4 a = float4x4::identity();
    a[0].w = p.x;
    a[1].w = p.y;
    a[2].w = p.z;
    a[3].w = p.w;
    // Must follow the perspective column, since the translation passes through it: p = (0.5, 0, 0,
    // 1) with t.x = 2 gives a[3].w = 0.5 * 2 + 1 = 2.
    a[3] = a[0] * t.x + a[1] * t.y + a[2] * t.z + a[3];

    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float3 rot[3] = {
        {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
        {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
        {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)},
    };
    // Each new row mixes all three old ones, so they are copied before being overwritten. The
    // rotation terms assume q has unit length.
    const float4 before[3] = {a[0], a[1], a[2]};
    for (int j = 0; j < 3; ++j) a[j] = before[0] * rot[j].x + before[1] * rot[j].y + before[2] * rot[j].z;

    // Row 2 must take its share of row 1 before row 1 gains its own shear; otherwise an extra k.x
    // * k.z multiple of row 0 would leak into row 2.
    if (k.x != 0.0f) a[2] = a[2] + a[1] * k.x;
    if (k.y != 0.0f) a[2] = a[2] + a[0] * k.y;
    if (k.z != 0.0f) a[1] = a[1] + a[0] * k.z;

    for (int i = 0; i < 3; ++i) a[i] = a[i] * s[i];
    return a;
}

// A part whose flag is off is taken from the target. The valid flags of the inputs are not read,
// so both must have been decomposed successfully.
DecomposedTransform interpolateDecomposed(const DecomposedTransform& from, const DecomposedTransform& to, float t,
                                          bool translation, bool rotation, bool scale, bool skew, bool perspective,
                                          bool spherical) {
    DecomposedTransform r;
    r.translation = translation ? lerp3(from.translation, to.translation, t, from.translation.w) : to.translation;
    r.scale = scale ? lerp3(from.scale, to.scale, t, from.scale.w) : to.scale;
    r.skew = skew ? lerp3(from.skew, to.skew, t, from.skew.w) : to.skew;
    r.perspective = perspective ? from.perspective + (to.perspective - from.perspective) * t : to.perspective;
    if (rotation) {
        const quaternion a = from.rotation;
        quaternion b = to.rotation;
        // q and -q are the same rotation, so flipping b on a non-positive dot product makes the
        // blend take the shorter way round.
        if (dot(a, b) <= 0.0f) b = -b;
        float weight = t;
        if (spherical) {
            // Rounding can push the dot product of two unit quaternions just past 1, where
            // fastAcos returns NaN.
            const float c = std::clamp(dot(a, b), -1.0f, 1.0f);
            const float theta = fastAcos(c);
            const float sinTheta = fastSin(theta);
            // Equal rotations give an angle of 0; the weight then stays t instead of becoming 0 /
            // 0.
            if (sinTheta != 0.0f) weight = fastSin(t * theta) / sinTheta;
        }
        r.rotation = normalize(a + (b - a) * weight);
    } else {
        r.rotation = to.rotation;
    }
    r.valid = true;
    return r;
}

// A polynomial in |x| times sqrt(1 - |x|), mirrored for negative x through acos(-x) = pi -
// acos(x). It gives half pi at 0, 0 at 1 and pi at -1.
float fastAcos(float x) {
    const float a = std::abs(x);
    float p = -0.0043601324f * a + 0.019467467f;
    p = p * a - 0.045130268f;
    p = p * a + 0.087973088f;
    p = p * a - 0.21453293f;
    p = p * a + 1.5707964f;
    const float r = p * std::sqrt(1.0f - a);
    // Outside the domain the NaN has a fixed bit pattern instead of whatever the square root of a
    // negative number produced.
    if (a > 1.0f) return std::bit_cast<float>(0x7FFFFFFFu);
    return x < 0.0f ? pi - r : r;
}

float fastSin(float x) {
    constexpr float invTwoPi = 0.15915494f;
    const float c = std::trunc(x * invTwoPi);
    const float f = x * invTwoPi - c;
    // Rounds to the nearest whole turn, bringing x within about pi of zero. For x = 5, f is 0.796,
    // n is 1 and x becomes -1.283. The factor just under 2 keeps an exact half turn from wrapping
    // to the other side.
    const float n = std::trunc(f * 1.9999999f) + c;
    x = x + n * -6.2831855f;
    // Reflects into the quarter turn either side of zero, where the polynomial fits: 2 becomes pi
    // - 2 = 1.142, which has the same sine.
    if (x > halfPi) x = pi - x;
    if (x < -halfPi) x = -pi - x;
    const float x2 = x * x;
    return x * (1.0f + x2 * (-0.16665578f + x2 * (0.008310938f + x2 * -0.00018447748f)));
}

float4 fastSin(const float4& x) { return {fastSin(x.x), fastSin(x.y), fastSin(x.z), fastSin(x.w)}; }

// Assumes m is view times a centred perspective projection with clip w = -view z. That makes view
// z the negated w column, and the view's unit-length x and y columns let sx and sy be read as
// column lengths.
void splitViewProjection(const float4x4& m, float4x4& view, float4x4& projection) {
    view = float4x4::identity();
    projection = float4x4::identity();
    projection[2].w = -1.0f;
    projection[3].w = 0.0f;
    for (int i = 0; i < 4; ++i) view[i].z = -m[i].w;
    // For m[0].z = -0.6 and m[0].w = -0.5 this is -0.6 / 0.5 = -1.2. If both are zero it is NaN,
    // which the test at the end catches.
    const float a = m[0].z / -m[0].w;
    projection[2].z = a;
    projection[3].z = m[3].z - a * view[3].z;
    const float sx = std::sqrt(m[0].x * m[0].x + m[1].x * m[1].x + m[2].x * m[2].x);
    const float sy = std::sqrt(m[0].y * m[0].y + m[1].y * m[1].y + m[2].y * m[2].y);
    projection[0].x = sx;
    projection[1].y = sy;
    for (int i = 0; i < 4; ++i) {
        view[i].x = m[i].x / sx;
        view[i].y = m[i].y / sy;
    }
    // The fallback still multiplies back to m, with the whole transform carried by the projection.
    if (hasNaN(view) || hasNaN(projection)) {
        view = float4x4::identity();
        projection = m;
    }
}

} // namespace Tessera
