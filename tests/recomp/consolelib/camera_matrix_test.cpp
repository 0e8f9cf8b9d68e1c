// The fixed-point matrix routines of the match camera's geometry against double references:
// every element within one 16.16 step, the look-at's rows orthonormal, a product of rotations
// equal to the rotation by the summed angle, and points through a matrix.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "consolelib/matrix.hpp"
#include "librecomp/calling_convention.hpp"
#include "librecomp/functions.hpp"
#include "support/emulated_memory.hpp"
#include "us_common/addresses/os.hpp"

namespace {

constexpr double step = 1.0 / 65536.0;
constexpr double pi = 3.14159265358979323846;
constexpr uint32_t ma = 0x80200000, mb = 0x80200040, mc = 0x80200080, outs = 0x802000C0;
constexpr recomp::fn_addr lookat{us::os::fn::build_lookat_matrix.addr.vram},
    multiply{us::os::fn::multiply_fixed_matrices.addr.vram},
    transform{us::os::fn::transform_point_by_fixed_matrix.addr.vram},
    rotation{us::os::fn::build_rotation_matrix.addr.vram};

using Matrix = std::array<double, 16>;

class CameraMatrices : public support::EmulatedMemoryTest {
protected:
    CameraMatrices() {
        recomp::add_function(static_cast<int32_t>(lookat.vram), &consolelib::build_lookat_matrix);
        recomp::add_function(static_cast<int32_t>(multiply.vram), &consolelib::multiply_fixed_matrices);
        recomp::add_function(static_cast<int32_t>(transform.vram), &consolelib::transform_point_by_fixed_matrix);
        recomp::add_function(static_cast<int32_t>(rotation.vram), &consolelib::build_rotation_matrix);
    }
    Matrix fixed(uint32_t m) const {
        Matrix e{};
        for (uint32_t i = 0; i < 16; i++) {
            const uint32_t w = (uint32_t{recomp::load_u16(rdram, m + 2 * i)} << 16) | recomp::load_u16(rdram, m + 32 + 2 * i);
            e[i] = static_cast<int32_t>(w) * step;
        }
        return e;
    }
    void expect_within_step(const Matrix& got, const Matrix& want) {
        for (uint32_t i = 0; i < 16; i++) {
            EXPECT_LE(std::fabs(got[i] - want[i]), step) << i;
        }
    }
    // The rotation for row vectors, from Rodrigues' formula in double.
    static Matrix rotation_model(double degrees, std::array<double, 3> axis) {
        const double l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        const double x = axis[0] / l, y = axis[1] / l, z = axis[2] / l;
        const double t = degrees * pi / 180.0, c = std::cos(t), s = std::sin(t), k = 1 - c;
        // Column-vector R, stored transposed.
        const double r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                                {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                                {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
        Matrix m{};
        for (int i = 0; i < 3; i++) {
            for (int j = 0; j < 3; j++) {
                m[4 * i + j] = r[j][i];
            }
        }
        m[15] = 1;
        return m;
    }
};

TEST_F(CameraMatrices, LookAtRowsAreOrthonormalAndMapTheEyeAndTarget) {
    struct Row {
        std::array<float, 3> eye, target;
    };
    const Row rows[] = {{{300, 250, -120}, {10, 5, 40}}, {{0, 300, -900}, {0, 0, 0}}, {{-40, 12, 700}, {35, 0.5f, 509}}};
    for (const Row& row : rows) {
        recomp::call(rdram, &ctx, lookat, ma, row.eye[0], row.eye[1], row.eye[2], row.target[0], row.target[1],
                     row.target[2], 0.0f, 1.0f, 0.0f);
        const Matrix m = fixed(ma);
        // Columns 0-2 of the 3x3 part are the right, up and back axes.
        for (int a = 0; a < 3; a++) {
            for (int b = 0; b < 3; b++) {
                double dot = 0;
                for (int k = 0; k < 3; k++) {
                    dot += m[4 * k + a] * m[4 * k + b];
                }
                EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-4) << a << b;
            }
        }
        // The eye goes to the origin and the target straight ahead (-z) at its distance.
        auto apply = [&](std::array<float, 3> p) {
            std::array<double, 3> o{};
            for (int c = 0; c < 3; c++) {
                o[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + m[12 + c];
            }
            return o;
        };
        const auto e = apply(row.eye);
        const auto t = apply(row.target);
        const double d = std::hypot(row.eye[0] - row.target[0], row.eye[1] - row.target[1], row.eye[2] - row.target[2]);
        for (int c = 0; c < 3; c++) {
            EXPECT_NEAR(e[c], 0.0, 1e-2);
        }
        EXPECT_NEAR(t[0], 0.0, 1e-2);
        EXPECT_NEAR(t[1], 0.0, 1e-2);
        EXPECT_NEAR(t[2], -d, 1e-2);
    }
}

TEST_F(CameraMatrices, RotationsProductsAndPointsAgreeWithTheDoubleReference) {
    struct Row {
        float degrees;
        std::array<float, 3> axis;
    };
    const Row rows[] = {{0, {0, 1, 0}}, {90, {0, 0, 1}}, {-33.5f, {0, 1, 0}}, {170, {1, 2, -3}}, {359, {0.2f, 0, 5}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.degrees);
        recomp::call(rdram, &ctx, rotation, ma, row.degrees, row.axis[0], row.axis[1], row.axis[2]);
        expect_within_step(fixed(ma), rotation_model(row.degrees, {row.axis[0], row.axis[1], row.axis[2]}));
    }
    // Two rotations about one axis multiply to the rotation by the sum; a product may overwrite
    // an input.
    recomp::call(rdram, &ctx, rotation, ma, 30.0f, 0.0f, 1.0f, 0.0f);
    recomp::call(rdram, &ctx, rotation, mb, 45.0f, 0.0f, 1.0f, 0.0f);
    recomp::call(rdram, &ctx, multiply, ma, mb, mc);
    const Matrix sum = rotation_model(75.0, {0, 1, 0});
    for (uint32_t i = 0; i < 16; i++) {
        EXPECT_NEAR(fixed(mc)[i], sum[i], 3 * step) << i;
    }
    recomp::call(rdram, &ctx, multiply, ma, mb, ma);
    EXPECT_EQ(fixed(ma), fixed(mc));
    // A product against the double product of the fixed inputs.
    recomp::call(rdram, &ctx, lookat, ma, 300.0f, 250.0f, -120.0f, 10.0f, 5.0f, 40.0f, 0.0f, 1.0f, 0.0f);
    recomp::call(rdram, &ctx, rotation, mb, 12.0f, 1.0f, 1.0f, 0.0f);
    recomp::call(rdram, &ctx, multiply, ma, mb, mc);
    const Matrix a = fixed(ma), b = fixed(mb);
    Matrix want{};
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            for (int k = 0; k < 4; k++) {
                want[4 * i + j] += a[4 * i + k] * b[4 * k + j];
            }
        }
    }
    expect_within_step(fixed(mc), want);
    // A point through the look-at: the translation row is added, w is not divided by.
    recomp::call(rdram, &ctx, transform, ma, 10.0f, 5.0f, 40.0f, outs, outs + 4, outs + 8);
    for (int c = 0; c < 3; c++) {
        const double v = 10.0 * a[c] + 5.0 * a[4 + c] + 40.0 * a[8 + c] + a[12 + c];
        EXPECT_NEAR(recomp::load_f32(rdram, outs + 4 * c), v, 1e-4) << c;
    }
}

} // namespace
