/*
 * Checks the matrix and quaternion helpers against double-precision references, exact bit patterns
 * and small hand-worked values. The decomposition tests build matrices from known random parts,
 * take them apart, compare the parts and put the matrix together again; the batch form must then
 * equal the single form bit for bit. Later tests cover blending, the fast trigonometric functions,
 * splitting a combined matrix into view and projection, and the small constructors and predicates.
 * The generators have fixed seeds, so a change in how many numbers a helper draws changes the
 * matrices that follow it.
 */
#include "tessera/math/helpers.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Tessera;

using Matrix64 = std::array<std::array<double, 4>, 4>;

// Row-vector product: the result applies a first and then b. The sums accumulate in r, which
// therefore has to start at zero.
Matrix64 multiply(const Matrix64& a, const Matrix64& b) {
    Matrix64 r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}

Matrix64 identity64() {
    Matrix64 r{};
    for (int i = 0; i < 4; ++i) r[i][i] = 1.0;
    return r;
}

// Narrows to float only here, so the reference arithmetic keeps its double precision until the
// tested code takes over.
float4x4 toFloat(const Matrix64& m) {
    float4x4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) r[i][j] = float(m[i][j]);
    return r;
}

// Independent double-precision build of scale, shear, rotation and translation in the row-vector
// convention, optionally followed by a projective column and a mirror.
struct Reference {
    double quat[4];  // x, y, z, w
    double scale[3];
    double skew[3];  // x: between rows 1 and 2, y: 0 and 2, z: 0 and 1
    double translation[3];
    double perspective[4];
    bool mirrored;

    Matrix64 matrix() const {
        const double x = quat[0], y = quat[1], z = quat[2], w = quat[3];
        // Each row is the image of one axis. This form is a rotation only for a unit quaternion: a
        // turn by θ about z, (0, 0, sin θ/2, cos θ/2), gives row 0 as (cos θ, sin θ, 0).
        const double rot[3][3] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
                                  {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
                                  {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)}};
        double rows[3][3];
        for (int j = 0; j < 3; ++j) {
            // Shear is mixed in before scale, so each skew is a ratio between unit axes and does
            // not depend on the scale of either row. Row 1 leans on row 0, and row 2 on both rows
            // above it.
            rows[0][j] = rot[0][j];
            rows[1][j] = rot[1][j] + skew[2] * rot[0][j];
            rows[2][j] = rot[2][j] + skew[0] * rot[1][j] + skew[1] * rot[0][j];
        }
        Matrix64 m = identity64();
        // A mirror negates all three rows. Three is odd, so the determinant turns negative, which
        // no rotation could do.
        const double sign = mirrored ? -1.0 : 1.0;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = sign * scale[i] * rows[i][j];
        for (int j = 0; j < 3; ++j) m[3][j] = translation[j];
        // The projective column: P × p with P the affine part.
        Matrix64 withPerspective = m;
        // Every row gets its dot product with the perspective part in the last column. For row 3
        // that row is the translation, so the corner becomes t · p + perspective[3].
        for (int i = 0; i < 4; ++i) {
            double s = 0;
            for (int k = 0; k < 3; ++k) s += m[i][k] * perspective[k];
            withPerspective[i][3] = s + (i == 3 ? perspective[3] : 0.0);
        }
        return withPerspective;
    }
};

// Draws the parts for one matrix. Scales stay within 0.3 to 3 and skews within ±0.4, which keeps
// the matrix well away from singular so that its parts can be recovered within tight tolerances.
Reference randomReference(std::mt19937& rng, bool mirrored, bool projective) {
    std::uniform_real_distribution<double> unit(-1.0, 1.0), positive(0.3, 3.0), small(-0.4, 0.4);
    Reference r{};
    double len = 0;
    for (double& q : r.quat) {
        q = unit(rng);
        len += q * q;
    }
    // The rotation formula in matrix() holds only for unit length.
    for (double& q : r.quat) q /= std::sqrt(len);
    for (int i = 0; i < 3; ++i) {
        r.scale[i] = positive(rng);
        r.skew[i] = small(rng);
        r.translation[i] = unit(rng) * 50.0;
    }
    r.perspective[0] = projective ? small(rng) * 0.1 : 0.0;
    r.perspective[1] = projective ? small(rng) * 0.1 : 0.0;
    r.perspective[2] = projective ? small(rng) * 0.1 : 0.0;
    // Keeps the corner at 1, so the decomposition sees the generating parts unscaled.
    r.perspective[3] = 1.0 - (r.translation[0] * r.perspective[0] + r.translation[1] * r.perspective[1] +
                              r.translation[2] * r.perspective[2]);
    r.mirrored = mirrored;
    return r;
}

// The tolerance is absolute for expected values up to 1 in magnitude and relative above: with
// 2e-4, an expected 50 may be off by 0.01.
void expectMatrixNear(const float4x4& actual, const Matrix64& expected, double tolerance) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance * std::max(1.0, std::abs(expected[i][j])))
                << "element " << i << "," << j;
}

// kind 0 is affine, 1 mirrored and 2 projective, with 300 random matrices of each.
TEST(MathDecomposition, RecomposeOfDecomposeGivesAffineMirroredAndProjectiveMatricesBack) {
    std::mt19937 rng(1234);
    for (int kind = 0; kind < 3; ++kind) {
        for (int n = 0; n < 300; ++n) {
            const Reference ref = randomReference(rng, kind == 1, kind == 2);
            const Matrix64 m = ref.matrix();
            const DecomposedTransform d(toFloat(m));
            ASSERT_TRUE(d.valid);
            EXPECT_EQ(d.negative, kind == 1);
            // The decomposition reports a mirror by negating all three scales, as the reference
            // does, so below only their magnitudes are compared with the generating scales.
            if (kind == 1) {
                EXPECT_LT(d.scale.x, 0.0f);
                EXPECT_LT(d.scale.y, 0.0f);
                EXPECT_LT(d.scale.z, 0.0f);
            }
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(std::abs(d.scale[i]), ref.scale[i], 1e-3 * ref.scale[i]);
                EXPECT_NEAR(d.translation[i], ref.translation[i], 1e-4 * 50);
                EXPECT_NEAR(d.skew[i], ref.skew[i], 2e-4);
                EXPECT_NEAR(d.perspective[i], ref.perspective[i], 1e-4);
            }
            EXPECT_NEAR(d.perspective.w, ref.perspective[3], 1e-4);
            // The quaternion is found up to its sign.
            double q = 0;
            for (int i = 0; i < 4; ++i) q += d.rotation[i] * ref.quat[i];
            EXPECT_NEAR(std::abs(q), 1.0, 1e-4);
            const float4x4 back = recomposeMatrix(d.rotation, d.scale, d.skew, d.translation, d.perspective);
            expectMatrixNear(back, m, 2e-4);
        }
    }
}

TEST(MathDecomposition, DecompositionNormalisesByTheProjectiveCorner) {
    std::mt19937 rng(5);
    const Matrix64 m = randomReference(rng, false, true).matrix();
    ASSERT_NEAR(m[3][3], 1.0, 1e-12);
    // Every element is scaled, the corner included, so the corner becomes 2.5. Recomposing must
    // give the unscaled m, since dividing by the corner removes the common factor.
    Matrix64 scaled = m;
    for (auto& row : scaled)
        for (double& v : row) v *= 2.5;
    const DecomposedTransform d(toFloat(scaled));
    ASSERT_TRUE(d.valid);
    expectMatrixNear(recomposeMatrix(d.rotation, d.scale, d.skew, d.translation, d.perspective), m, 2e-4);
}

TEST(MathDecomposition, FailuresLeaveTheRecordZero) {
    float4x4 tinyCorner = float4x4::identity();
    tinyCorner[3].w = 1e-8f;
    float4x4 singular = float4x4::identity();
    // Row 2 now equals row 0, so the determinant is 0 while the corner is still a valid 1.
    singular[2] = {1, 0, 0, 0};
    for (const float4x4& m : {tinyCorner, singular}) {
        const DecomposedTransform d(m);
        EXPECT_FALSE(d.valid);
        EXPECT_FALSE(d.negative);
        for (const float4& v : {d.rotation, d.scale, d.skew, d.translation, d.perspective})
            EXPECT_EQ(v, float4());
    }
}

float4x4 scaled(float4x4 m, float s) {
    for (float4& row : m.m) row = row * s;
    return m;
}

// Compares bits rather than values: == would let 0 pass for -0 and would reject two identical
// not-a-numbers.
void expectSameBits(const DecomposedTransform& a, const DecomposedTransform& b, size_t index) {
    const float4 fa[5] = {a.rotation, a.scale, a.skew, a.translation, a.perspective};
    const float4 fb[5] = {b.rotation, b.scale, b.skew, b.translation, b.perspective};
    for (int f = 0; f < 5; ++f)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(std::bit_cast<uint32_t>(fa[f][i]), std::bit_cast<uint32_t>(fb[f][i]))
                << "matrix " << index << " field " << f << " lane " << i;
    EXPECT_EQ(a.negative, b.negative) << index;
    EXPECT_EQ(a.valid, b.valid) << index;
}

// Decomposing many matrices at once gives every matrix's one-at-a-time decomposition to the bit,
// whatever lane a matrix lands in and whichever way its decomposition goes: mirrored, projective,
// scaled corner, failing, half turns (trace not positive, about each axis) and not-a-number.
TEST(MathDecomposition, ManyAtOnceMatchOneAtATimeToTheBit) {
    std::mt19937 rng(77);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    std::vector<float4x4> matrices;
    // The moduli 3, 5 and 11 share no factor, so every pairing of mirror, projection and special
    // case occurs within 165 matrices, and 400 cover them all.
    for (int n = 0; n < 400; ++n) {
        float4x4 m = toFloat(randomReference(rng, n % 3 == 1, n % 5 == 2).matrix());
        switch (n % 11) {
        case 3: m = scaled(m, 0.37f); break;    // corner other than 1
        case 4: m[3].w = 1e-9f; break;          // corner too small
        case 5: m[2] = m[0] * 2.0f; break;      // singular
        // Row 2 becomes a multiple of row 0, which makes the determinant vanish up to rounding.
        case 6: m[n % 3] = -m[n % 3]; break;
        // Negating one row flips the determinant's sign, so plain matrices become mirrored and
        // mirrored ones turn back.
        case 7: m[1][n % 4] = nan; break;
        case 8: m[0][n % 3] = inf; break;
        default: break;
        }
        matrices.push_back(m);
    }
    // Half turns about x, y and z, mirrored ones and the identity.
    for (int axis = 0; axis < 3; ++axis) {
        // Two of the three diagonal elements become -1, so the 3x3 trace is 1 - 1 - 1 = -1.
        float4x4 m = float4x4::identity();
        for (int other = 0; other < 3; ++other)
            if (other != axis) m[other][other] = -1.0f;
        matrices.push_back(m);
        m[1][2] = 0.01f;
        matrices.push_back(m);
        matrices.push_back(scaled(m, -1.0f));
    }
    matrices.push_back(float4x4::identity());
    float4x4 negativeZero = float4x4::identity();
    // These compare equal to the identity's zeros, but a lane that handles the sign differently
    // shows up in the bits.
    negativeZero[0].y = negativeZero[3].x = -0.0f;
    matrices.push_back(negativeZero);
    // Every count from one to nine, then all at once, so each matrix meets every lane.
    for (size_t count : {size_t(1), size_t(2), size_t(3), size_t(4), size_t(5), size_t(6), size_t(7), size_t(8),
                         size_t(9), matrices.size()}) {
        // A partial last batch is left out: 411 matrices in batches of 8 end at 408. The final
        // pass, with count equal to the whole size, still takes in those three.
        for (size_t first = 0; first + count <= matrices.size(); first += count) {
            std::vector<const float4x4*> in;
            std::vector<DecomposedTransform> results(count);
            std::vector<DecomposedTransform*> out;
            for (size_t i = 0; i < count; ++i) {
                in.push_back(&matrices[first + i]);
                // Failing matrices need this too, since their record has to come back as zeros and
                // not keep the old contents.
                results[i].rotation = float4(9.0f);  // must be overwritten
                out.push_back(&results[i]);
            }
            decomposeTransforms(in.data(), out.data(), count);
            for (size_t i = 0; i < count; ++i)
                expectSameBits(results[i], DecomposedTransform(matrices[first + i]), first + i);
        }
    }
}

TEST(MathDecomposition, IdentityPartsRecomposeToIdentity) {
    EXPECT_TRUE(isIdentity(recomposeMatrix({0, 0, 0, 1}, {1, 1, 1, 0}, {}, {}, {0, 0, 0, 1})));
}

// Covers the inputs where a plain spherical blend breaks down: a quaternion that is not of unit
// length, a zero angle and a right angle between quaternions.
TEST(MathInterpolation, RotationEdgeCases) {
    DecomposedTransform from, to;
    from.rotation = {0, 0, 0, 2};  // not normalised: t = 0 must still normalise it
    to.rotation = {0, 0, std::sin(0.5f), std::cos(0.5f)};
    DecomposedTransform r = interpolateDecomposed(from, to, 0.0f, false, true, false, false, false, true);
    EXPECT_EQ(r.rotation, quaternion(0, 0, 0, 1));
    EXPECT_TRUE(r.valid);
    EXPECT_FALSE(r.negative);

    // Equal rotations: θ = 0, fastSin(θ) = 0, the weight falls back to t.
    from.rotation = to.rotation;
    // Dividing the two sines would be 0 / 0 here, and the not-a-number would spread to the whole
    // quaternion.
    r = interpolateDecomposed(from, to, 0.3f, false, true, false, false, false, true);
    EXPECT_NEAR(r.rotation.z, std::sin(0.5f), 1e-6);

    // A dot product of exactly 0 counts as opposite: b is negated, so halfway between x and y
    // lies on (1, −1)/√2 rather than (1, 1)/√2.
    from.rotation = {1, 0, 0, 0};
    to.rotation = {0, 1, 0, 0};
    // With b negated the midpoint is (0.5, -0.5, 0, 0), which normalises to ±0.7071. The only flag
    // set is the second, which turns on the rotation blend.
    r = interpolateDecomposed(from, to, 0.5f, false, true, false, false, false, false);
    EXPECT_NEAR(r.rotation.x, 0.70710677f, 1e-6);
    EXPECT_NEAR(r.rotation.y, -0.70710677f, 1e-6);
}

// The expected rotation is a linear blend with a corrected weight, normalised afterwards. Here θ
// is about 0.6, so w = sin(0.15) / sin(0.6), about 0.265 instead of 0.25. The comparison is exact,
// so the expected value has to use the same fast functions in the same order; std::sin would
// differ in the last bits.
TEST(MathInterpolation, SphericalWeightUsesTheFastPolynomials) {
    DecomposedTransform from, to;
    from.rotation = {0, 0, 0, 1};
    to.rotation = {0, 0, std::sin(0.6f), std::cos(0.6f)};
    from.translation = {0, 0, 0, 7};
    to.translation = {10, 20, 30, 9};
    const DecomposedTransform r = interpolateDecomposed(from, to, 0.25f, true, true, false, false, false, true);
    const float theta = fastAcos(std::cos(0.6f));
    const float w = fastSin(0.25f * theta) / fastSin(theta);
    const quaternion expected = normalize(from.rotation + (to.rotation - from.rotation) * w);
    EXPECT_EQ(r.rotation, expected);
    // The first three lanes are blended, but the fourth keeps the 7 of `from`; blending it too
    // would give 7.5.
    EXPECT_EQ(r.translation, float4(2.5f, 5.0f, 7.5f, 7.0f));
    EXPECT_EQ(r.scale, to.scale);
}

TEST(MathFastFunctions, BitsAndAccuracy) {
    // 0x34000000 is 2^-23, the gap between 1 and the next float.
    EXPECT_EQ(std::bit_cast<uint32_t>(mathEpsilon), 0x34000000u);
    EXPECT_EQ(std::bit_cast<uint32_t>(fastAcos(0.0f)), 0x3FC90FDBu);
    EXPECT_EQ(std::bit_cast<uint32_t>(fastAcos(1.0f)), 0u);
    EXPECT_EQ(std::bit_cast<uint32_t>(fastAcos(-1.0f)), std::bit_cast<uint32_t>(3.1415927f));
    // Outside [-1, 1] the result is one particular not-a-number. It is checked by its bits because
    // a not-a-number never equals itself.
    EXPECT_EQ(std::bit_cast<uint32_t>(fastAcos(1.0001f)), 0x7FFFFFFFu);
    EXPECT_EQ(std::bit_cast<uint32_t>(fastAcos(-2.0f)), 0x7FFFFFFFu);
    EXPECT_EQ(fastSin(0.0f), 0.0f);
    // Steps of 1/512, and of 1/64 below, are exact in binary, so both loops really reach their
    // upper end.
    for (float x = -1.0f; x <= 1.0f; x += 1.0f / 512) EXPECT_NEAR(fastAcos(x), std::acos(double(x)), 1e-4);
    for (float x = -20.0f; x <= 20.0f; x += 1.0f / 64) EXPECT_NEAR(fastSin(x), std::sin(double(x)), 2e-4) << x;
    const float4 lanes = fastSin(float4(0.5f, -2.0f, 4.0f, 9.0f));
    EXPECT_EQ(lanes, float4(fastSin(0.5f), fastSin(-2.0f), fastSin(4.0f), fastSin(9.0f)));
}

// Multiplies a rigid view by a known perspective, splits the product and checks that the halves
// multiply back and that near plane and field of view survive.
TEST(MathSplit, ViewTimesProjectionGivesTheMatrixBack) {
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int n = 0; n < 200; ++n) {
        Reference rigid = randomReference(rng, false, false);
        // With scale and skew removed the view only rotates and moves. Any scale left in it could
        // end up in the projection half and change the field of view.
        for (double& s : rigid.scale) s = 1.0;
        for (double& k : rigid.skew) k = 0.0;
        const double nearZ = 1.0 + unit(rng) * 0.5, farZ = 1000.0, fov = 1.0 + unit(rng) * 0.3;
        const double aspect = 1.33 + unit(rng) * 0.3;
        Matrix64 projection{};
        projection[1][1] = 1.0 / std::tan(fov / 2);
        projection[0][0] = projection[1][1] / aspect;
        // Maps z = -nearZ to depth -1 and z = -farZ to depth 1, with w = -z from the -1 in the
        // last column.
        projection[2][2] = (farZ + nearZ) / (nearZ - farZ);
        projection[2][3] = -1.0;
        projection[3][2] = 2.0 * farZ * nearZ / (nearZ - farZ);
        const Matrix64 m = multiply(rigid.matrix(), projection);
        const float4x4 mf = toFloat(m);
        // Products that the predicate says need no split are not passed to the splitter.
        if (!needsViewSplit(mf)) continue;
        float4x4 view, proj;
        splitViewProjection(mf, view, proj);
        expectMatrixNear(mul(view, proj), m, 1e-3);
        EXPECT_NEAR(projectionNear(proj) / nearZ, 1.0, 1e-3);
        EXPECT_NEAR(projectionFieldOfView(proj), fov, 1e-3);
    }
}

TEST(MathSplit, NotANumberFallsBackToIdentityView) {
    float4x4 m = float4x4::identity();
    m[3].w = 0.5f;  // M[0][3] = 0: the depth ratio divides by zero
    float4x4 view, proj;
    splitViewProjection(m, view, proj);
    // Identity times m is still m, so callers that multiply the halves get the original matrix
    // back even in this case.
    EXPECT_TRUE(isIdentity(view));
    EXPECT_EQ(proj, m);
}

TEST(MathCamera, NearFarAndFieldOfViewOfAPerspective) {
    float4x4 p{};
    const float n = 2.0f, f = 500.0f, fov = 0.9f;
    p[1].y = 1.0f / std::tan(fov / 2);
    p[0].x = p[1].y;
    p[2].z = (f + n) / (n - f);
    p[2].w = -1.0f;
    p[3].z = 2 * f * n / (n - f);
    EXPECT_NEAR(projectionNear(p), n, 1e-4);
    // The far plane hangs on p[2].z + 1, here 1 - 502/498, about -0.008. So small a difference of
    // near-equal numbers loses digits, hence the wider tolerance than for the near plane.
    EXPECT_NEAR(projectionFar(p), f, 0.1);
    EXPECT_NEAR(projectionFieldOfView(p), fov, 1e-5);
    // Floors apply; a not-a-number quotient passes through.
    const float4x4 zero{};
    EXPECT_TRUE(std::isnan(projectionNear(zero)));
    EXPECT_TRUE(std::isnan(projectionFar(zero)));
    float4x4 flat = p;
    // With the sign of this element flipped the near plane solves to 1 / (-1.008 - 1), about
    // -0.498, which is below the floor.
    flat[3].z = 1.0f;
    flat[3].w = 0.0f;
    EXPECT_EQ(projectionNear(flat), 1e-5f);
}

TEST(MathSmallHelpers, PredicatesAndConstructors) {
    float4x4 m = float4x4::identity();
    m[1].x = -0.0f;
    EXPECT_TRUE(isIdentity(m));
    EXPECT_TRUE(isAffine(m));
    // A corner only 1e-6 short of 1 is already too far off to count as affine.
    m[3].w = 0.999999f;
    EXPECT_FALSE(isAffine(m));
    EXPECT_FALSE(needsViewSplit(float4x4::identity()));
    // Of the corners tried, 1 and 0 need no split, being those of a plain affine matrix and a
    // plain perspective; a value in between marks a product of both.
    m[3].w = 0.5f;
    EXPECT_TRUE(needsViewSplit(m));
    m[3].w = 0.0f;
    EXPECT_FALSE(needsViewSplit(m));
    m[2].y = std::nanf("");
    EXPECT_TRUE(hasNaN(m));
    // Three diagonal elements differ by 1 each and the differences add up to 3; a Euclidean length
    // would be √3.
    EXPECT_FLOAT_EQ(matrixDistance(float4x4::identity(), scaleMatrix(2.0f)), 3.0f);
    EXPECT_EQ(translationMatrix({1, 2, 3})[3], float4(1, 2, 3, 1));
    EXPECT_EQ(scaleMatrix(float3{2, 3, 4})[2], float4(0, 0, 4, 0));
    // 1e-8 is lost when added to 1.0f, so both sides are the same float. 2.5e-7 rounds to two
    // float steps above 1, which is already too far.
    EXPECT_TRUE(nearlyEqual(1.0f, 1.0f + 1e-8f));
    EXPECT_FALSE(nearlyEqual(1.0f, 1.0f + 2.5e-7f));
    // The first lane is 1 * 2 + 1 * 3 = 5. The fourth comes out as 0 whatever the inputs hold
    // there.
    EXPECT_EQ(weightedSum({1, 2, 3, 9}, 2.0f, {1, 1, 1, 9}, 3.0f), float4(5, 7, 9, 0));
    // The length is measured over x, y and z, here 5, but the factor 10 / 5 = 2 also scales w.
    EXPECT_EQ(withLength({3, 0, 4, 1}, 10.0f), float4(6, 0, 8, 2));
    const float3x3 rz = rotationZ(0.5f);
    // The sine is negative above the diagonal, so these helpers turn the opposite way to the
    // matrix that Reference builds from a quaternion, whose [0][1] is +sin θ.
    EXPECT_FLOAT_EQ(rz[0].y, -std::sin(0.5f));
    EXPECT_FLOAT_EQ(rotationY(0.5f)[2].x, -std::sin(0.5f));
    EXPECT_FLOAT_EQ(rotationX(0.5f)[1].z, -std::sin(0.5f));
    EXPECT_FLOAT_EQ(trace(rz), 2 * std::cos(0.5f) + 1);
    const float3x3 n = normalizeRows({{{3, 0, 4, 5}, {0, 2, 0, 0}, {0, 0, -1, 1}}});
    // Row 0 has an xyz length of 5, and w is divided by it as well: 5 / 5 = 1.
    EXPECT_EQ(n[0], float4(0.6f, 0, 0.8f, 1));
    EXPECT_EQ(n[2], float4(0, 0, -1, 1));
    float4x4 full = scaleMatrix(5.0f);
    full[0].w = 7;
    // The 7 in the w lane must not leak into the 3x3 part.
    EXPECT_EQ(upperLeft3x3(full)[0], float4(5, 0, 0, 0));
}

// Element i is i in `from` and i + 16 in `to`, so a blended element reads i + 8 and an unblended
// one i + 16. Each expected number therefore tells which source it came from.
TEST(MathSmallHelpers, BlendsHonourEachFlag) {
    float4x4 from, to;
    for (int i = 0; i < 16; ++i) {
        from.data()[i] = float(i);
        to.data()[i] = float(i + 16);
    }
    const float4x4 half = lerpMatrix(from, to, 0.5f);
    EXPECT_EQ(half[2], float4(16, 17, 18, 19));
    const float4x4 linear = lerpLinearPart(from, to, 0.5f);
    // Only the first three columns are blended: 4 + 8 = 12, while the last lane is 7 + 16 = 23,
    // taken from `to`.
    EXPECT_EQ(linear[1], float4(12, 13, 14, 23));
    EXPECT_EQ(linear[3], to[3]);
    // Each flag owns a separate region: translation the first three lanes of row 3, linear the 3x3
    // part, wColumn the whole last column with the corner. With a flag off, its region comes from
    // `to`.
    struct Case { bool translation, linear, wColumn; float4 row0, row3; };
    const Case cases[] = {
        {false, false, false, {16, 17, 18, 19}, {28, 29, 30, 31}},
        {true, false, false, {16, 17, 18, 19}, {20, 21, 22, 31}},
        {false, true, false, {8, 9, 10, 19}, {28, 29, 30, 31}},
        {false, false, true, {16, 17, 18, 11}, {28, 29, 30, 23}},
        {true, true, true, {8, 9, 10, 11}, {20, 21, 22, 23}},
    };
    for (const Case& c : cases) {
        const float4x4 r = lerpTransform(from, to, 0.5f, c.translation, c.linear, c.wColumn);
        EXPECT_EQ(r[0], c.row0);
        EXPECT_EQ(r[3], c.row3);
    }
}

TEST(MathSmallHelpers, RandomAndBarycentric) {
    uint32_t state = 0;
    // The low 24 bits of the new state are scaled by 2^-24. They fit a float exactly, so the
    // result lies in [0, 1) and cannot round up to 1.
    EXPECT_EQ(nextRandom(state), float(1013904223u & 0xFFFFFFu) * 0x1p-24f);
    EXPECT_EQ(state, 1013904223u);
    nextRandom(state);
    // The state advances as a linear congruential sequence, with unsigned arithmetic wrapping at
    // 2^32.
    EXPECT_EQ(state, 1013904223u * 1664525u + 1013904223u);
    // The point (1, 1) is 0.5 a + 0.25 b + 0.25 c. The result holds the weights of b and c, and
    // that of a follows as 1 minus their sum.
    const float4 w = barycentric({1, 1, 0, 0}, {0, 0, 0, 0}, {4, 0, 0, 0}, {0, 4, 0, 0});
    EXPECT_EQ(w, float4(0.25f, 0.25f, 0, 0));
}

} // namespace
