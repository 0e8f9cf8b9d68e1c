/*
 * Checks the vector, matrix, colour and matrix-stack code of the gizmo library against results
 * worked out separately here. For random rotations the references are computed in double
 * precision, so the tolerances cover the library's own float rounding. The reference matrices are
 * indexed by row first while the library stores its elements by columns, and expectMat3Near
 * converts between the two. The generators have fixed seeds, which makes a failing trial
 * repeatable. The stack test alone uses the fixture, because the matrix stack belongs to the
 * active context.
 */
#include "gizmo_fixture.hpp"

#include <array>
#include <cmath>
#include <random>

namespace {

using namespace Gizmo;
using gizmo_test::GizmoTest;

using D3 = std::array<double, 3>;
using D33 = std::array<D3, 3>;  // [row][column]

D3 crossD(D3 a, D3 b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }
double dotD(D3 a, D3 b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

D33 mulD(const D33& a, const D33& b) {
    D33 out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) out[r][c] += a[r][k] * b[k][c];
    return out;
}

// Taking the next two axes in cyclic order gives a right-handed rotation about any axis. For axis
// 1, i is 2 and j is 0, so the positive sine lands in row 0, column 2, as a rotation about y
// needs.
D33 rotationAbout(int axis, double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    int i = (axis + 1) % 3, j = (axis + 2) % 3;
    D33 m{};
    m[axis][axis] = 1;
    m[i][i] = c;
    m[j][j] = c;
    m[j][i] = s;
    m[i][j] = -s;
    return m;
}

// Element (r, c) of a Mat3 sits at m[3 * c + r].
void expectMat3Near(const Mat3& m, const D33& ref, double tolerance, const char* what) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[3 * c + r], ref[r][c], tolerance) << what << " (" << r << "," << c << ")";
}

TEST(GizmoMath, AxisAngleMatchesRodrigues) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int trial = 0; trial < 200; ++trial) {
        D3 k{unit(rng), unit(rng), unit(rng)};
        double len = std::sqrt(dotD(k, k));
        // Skipping short vectors keeps the division below well away from zero.
        if (len < 0.1) continue;
        for (double& x : k) x /= len;
        // Up to 7 radians either way, so some angles exceed a full turn.
        double angle = unit(rng) * 7.0;
        D3 v{unit(rng), unit(rng), unit(rng)};
        D3 kv = crossD(k, v);
        double kdv = dotD(k, v);
        Vec3 got = axisAngleMat3(Vec3{float(k[0]), float(k[1]), float(k[2])}, float(angle)) *
                   Vec3{float(v[0]), float(v[1]), float(v[2])};
        const float out[3] = {got.x, got.y, got.z};
        for (int i = 0; i < 3; ++i) {
            double expected = v[i] * std::cos(angle) + kv[i] * std::sin(angle) + k[i] * kdv * (1 - std::cos(angle));
            EXPECT_NEAR(out[i], expected, 2e-6);
        }
    }
    // A quarter turn about z must take x to y, which fixes the sense of rotation without the
    // formula above.
    Vec3 y = axisAngleMat3({0, 0, 1}, 3.14159265f / 2) * Vec3{1, 0, 0};
    EXPECT_NEAR(y.x, 0, 1e-7);
    EXPECT_NEAR(y.y, 1, 1e-7);
}

TEST(GizmoMath, EulerIsZTimesYTimesXAndOrthonormal) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> angle(-4, 4);
    for (int trial = 0; trial < 100; ++trial) {
        double x = angle(rng), y = angle(rng), z = angle(rng);
        Mat3 m = eulerMat3({float(x), float(y), float(z)});
        // The rightmost factor acts first: a vector is turned about x, then y, then z.
        expectMat3Near(m, mulD(rotationAbout(2, z), mulD(rotationAbout(1, y), rotationAbout(0, x))), 2e-6, "euler");
        Mat3 identity = transpose(m) * m;
        // For a rotation the transpose is the inverse. The diagonal of a 3x3 matrix has the
        // indices 0, 4 and 8.
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(identity.m[i], i % 4 == 0 ? 1.0 : 0.0, 2e-6);
    }
    Mat3 aboutZ = eulerMat3({0, 0, 0.7f});
    Mat3 reference = axisAngleMat3({0, 0, 1}, 0.7f);
    for (int i = 0; i < 9; ++i) EXPECT_NEAR(aboutZ.m[i], reference.m[i], 1e-7);
}

TEST(GizmoMath, InverseUndoesRandomAffineMatrices) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int trial = 0; trial < 200; ++trial) {
        Mat3 rotation = eulerMat3({unit(rng) * 3, unit(rng) * 3, unit(rng) * 3});
        // Each scale stays between 0.2 and 5.2, so no matrix comes close to being singular.
        Vec3 scale{0.2f + std::abs(unit(rng)) * 5, 0.2f + std::abs(unit(rng)) * 5, 0.2f + std::abs(unit(rng)) * 5};
        Vec3 translation{unit(rng) * 50, unit(rng) * 50, unit(rng) * 50};
        Mat4 m(translation, rotation, scale);
        Mat4 product = inverse(m) * m;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], i % 5 == 0 ? 1.0f : 0.0f, 5e-5f) << "trial " << trial;
    }
    Mat4 back = inverse(offsetMat4({1, -2, 3}));
    Mat4 expected = offsetMat4({-1, 2, -3});
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(back.m[i], expected.m[i]);
}

TEST(GizmoMath, ColoursTruncateAndSaturate) {
    // Red is the highest byte and alpha the lowest. 0.5 * 255 is 127.5, which truncates to 0x7f
    // where rounding would give 0x80.
    EXPECT_EQ(Rgba(1.0f, 0.5f, 0.25f, 1.0f).value, 0xff7f3fffu);
    EXPECT_EQ(Rgba(Vec4{1.0f, 0.5f, 0.25f, 1.0f}).value, 0xff7f3fffu);
    EXPECT_EQ(Rgba(Vec3{0, 1, 0}, 0.5f).value, 0x00ff007fu);
    // Values below the range and NaN become 0, and values above 1 become 255.
    EXPECT_EQ(Rgba(-1.0f, 2.0f, NAN, 1.0f).value, 0x00ff00ffu);
    Vec4 red = Rgba(0xff0000ffu).toVec4();
    EXPECT_EQ(red, (Vec4{1, 0, 0, 1}));
    EXPECT_EQ(fadeAlpha(Rgba(0xff0000ffu), 0.5f).value, 0xff00007fu);
    EXPECT_EQ(fadeAlpha(Rgba(0x123456ffu), 0.0f).value, 0x12345600u);
    EXPECT_EQ(fadeAlpha(Rgba(0x12345680u), 4.0f).value, 0x123456ffu);
}

TEST(GizmoMath, ConstructorsAndAccessorsAreColumnMajor) {
    // Arguments are given row by row but stored by columns, so m[1] is row 1 of column 0, here 4.
    Mat4 rows(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    EXPECT_EQ(rows.m[1], 4.0f);
    EXPECT_EQ(rows.getRow(1), (Vec4{4, 5, 6, 7}));
    EXPECT_EQ(rows.getCol(3), (Vec4{3, 7, 11, 15}));
    EXPECT_EQ(transpose(rows).m[1], 1.0f);
    Mat3 rows3(0, 1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(rows3.m[1], 3.0f);
    EXPECT_EQ(Mat3(rows).getRow(2), (Vec3{8, 9, 10}));
    Mat4 widened(rows3);
    EXPECT_EQ(widened.getCol(0), (Vec4{0, 3, 6, 0}));
    EXPECT_EQ(widened.getCol(3), (Vec4{0, 0, 0, 1}));
    Mat3 scaled = diagonalMat3({2, 3, 4});
    // setScale replaces the lengths 2, 3 and 4 instead of multiplying them.
    scaled.setScale({1, 6, 8});
    EXPECT_EQ(scaled.getScale(), (Vec3{1, 6, 8}));
    Mat4 trs({5, 6, 7}, axisAngleMat3({0, 0, 1}, 0), {2, 3, 4});
    EXPECT_EQ(trs.getCol(1), (Vec4{0, 3, 0, 0}));
    EXPECT_EQ(trs.getCol(3), (Vec4{5, 6, 7, 1}));
}

TEST(GizmoMath, FrameAlongZFallsBackWhenUpIsTheDirection) {
    // With up parallel to the direction no side axis can be derived from the two, so the x axis
    // takes the place of up in column 1.
    Mat4 frame = frameAlongZ({0, 1, 0}, {0, 1, 0});
    EXPECT_EQ(frame.getCol(1), (Vec4{1, 0, 0, 0}));
    EXPECT_EQ(frame.getCol(0), (Vec4{0, 0, 1, 0}));
    EXPECT_EQ(frame.getCol(2), (Vec4{0, 1, 0, 0}));
    Mat4 look = frameLookingAt({1, 2, 3}, {1, 2, 10}, {0, 1, 0});
    EXPECT_EQ(look.getCol(3), (Vec4{1, 2, 3, 1}));
    EXPECT_EQ(look.getCol(1), (Vec4{0, 1, 0, 0}));
    EXPECT_EQ(look.getCol(2), (Vec4{0, 0, 1, 0}));
}

TEST_F(GizmoTest, StackOperationsApplyTheLastTransformFirst) {
    matrixTranslate(1, 0, 0);
    matrixScale(2, 2, 2);
    // The scale acts first: x goes from 1 to 2, then the translation makes it 3. The other order
    // would give 4.
    Vec3 p = transformPoint(matrixTop(), {1, 0, 0});
    EXPECT_EQ(p, (Vec3{3, 0, 0}));
    matrixSetIdentity();
    matrixRotate({0, 0, 1}, 3.14159265f / 2);
    matrixTranslate(Vec3{1, 0, 0});
    // The origin moves to (1, 0, 0) and is then turned onto the y axis.
    p = transformPoint(matrixTop(), {0, 0, 0});
    EXPECT_NEAR(p.x, 0, 1e-7);
    EXPECT_NEAR(p.y, 1, 1e-7);
    matrixSetIdentity();
    matrixRotate(diagonalMat3({1, -1, 1}));
    matrixMultiply(offsetMat4({0, 2, 0}));
    EXPECT_EQ(transformPoint(matrixTop(), {0, 0, 0}), (Vec3{0, -2, 0}));
}

}  // namespace
