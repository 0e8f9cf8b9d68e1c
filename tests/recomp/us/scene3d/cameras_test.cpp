/*
 * Checks the camera routines by running them on emulated memory and comparing what they store with
 * reference maths in C++. Look-at vectors are compared bit for bit with a float reference,
 * projections are decoded from fixed point and compared within a tolerance, and reflection records
 * are compared as signed bytes. Several results are kept once per frame buffer, so the tests set
 * frame_buffer_index before a run and then read the slot that belongs to it. Random inputs come
 * from fixed seeds, which makes a failing iteration repeatable by its number.
 */
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "matrix_reference.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using namespace matrix_ref;

class SceneCameras : public Fixture {
protected:
    // Camera vectors are stored by component: base[0], base[1] and base[2] are separate arrays of
    // x, y and z with one float per camera, so camera 1 is 4 bytes into each.
    V camera_vec(const uint32_t (&base)[3], uint32_t c) const {
        return {f32(base[0] + 4 * c), f32(base[1] + 4 * c), f32(base[2] + 4 * c)};
    }
    // Comparing bits is stricter than ==, as it tells -0 from +0 and accepts a NaN only with the
    // same payload.
    static bool same(V a, V b) { return std::bit_cast<uint32_t>(a.x) == std::bit_cast<uint32_t>(b.x) &&
                                        std::bit_cast<uint32_t>(a.y) == std::bit_cast<uint32_t>(b.y) &&
                                        std::bit_cast<uint32_t>(a.z) == std::bit_cast<uint32_t>(b.z); }
    // Divides by the length instead of multiplying by a reciprocal, which could round differently
    // and break the bit comparisons. A zero vector gives NaNs.
    static V unit3(V v) {
        const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return {v.x / l, v.y / l, v.z / l};
    }
};

TEST_F(SceneCameras, LookAtStoresANormalisedBasisAndUpdatesTheSlices) {
    only_live({fn::set_camera_lookat, fn::cross_product});
    support::RoutineStub slices(fn::update_frustum_slices);
    // Up at 45 degrees to the back vector: the stored up is made perpendicular, the right vector
    // keeps the length sin 45.
    run(fn::set_camera_lookat, 1, 1.0f, 2.0f, 3.0f, 0.0f, 0.0f, 2.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(slices.call_count(), 1u);
    const float h = 1.0f / std::sqrt(2.0f);
    EXPECT_TRUE(same(camera_vec(ram::cameras.eye, 1), {1, 2, 3}));
    EXPECT_TRUE(same(camera_vec(ram::cameras.back, 1), {0, 0, 1}));
    const V right = camera_vec(ram::cameras.right, 1), up = camera_vec(ram::cameras.up, 1);
    EXPECT_NEAR(right.x, h, 1e-7);
    EXPECT_EQ(right.y, 0);
    EXPECT_NEAR(up.y, h, 1e-7);
    EXPECT_EQ(up.z, 0);
    EXPECT_TRUE(same(camera_vec(ram::cameras.eye, 0), {0, 0, 0})) << "camera 0 untouched";

    std::mt19937 rng(102);
    std::uniform_real_distribution<float> d(-50, 50);
    for (int n = 0; n < 100; n++) {
        const uint32_t c = n & 1;
        const V e{d(rng), d(rng), d(rng)}, b{d(rng), d(rng), d(rng)}, u{d(rng), d(rng), d(rng)};
        run(fn::set_camera_lookat, c, e.x, e.y, e.z, b.x, b.y, b.z, u.x, u.y, u.z);
        const V bn = unit3(b), un = unit3(u);
        // The cross product is not normalised again, so right, and the up derived from it, are
        // shorter than 1 unless up and back start out perpendicular.
        const V r = cross(un, bn);
        ASSERT_TRUE(same(camera_vec(ram::cameras.back, c), bn)) << n;
        ASSERT_TRUE(same(camera_vec(ram::cameras.right, c), r)) << n;
        ASSERT_TRUE(same(camera_vec(ram::cameras.up, c), cross(bn, r))) << n;
        // In double: up is perpendicular to back and right.
        const V up2 = camera_vec(ram::cameras.up, c);
        ASSERT_NEAR(double(up2.x) * bn.x + double(up2.y) * bn.y + double(up2.z) * bn.z, 0, 1e-6);
        ASSERT_NEAR(double(up2.x) * r.x + double(up2.y) * r.y + double(up2.z) * r.z, 0, 1e-6);
    }
    // Cameras 0 and 1 are the valid indices, so 2 is the first one refused.
    EXPECT_FATAL(run(fn::set_camera_lookat, 2, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f), 1,
                 "set_camera_lookat (0x80024A10): camera 2 does not exist");
    // A zero back vector keeps the unguarded division: no trap, NaNs stored.
    run(fn::set_camera_lookat, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(std::isnan(camera_vec(ram::cameras.back, 0).x));
}

TEST_F(SceneCameras, SettersAndProjections) {
    only_live({fn::set_camera_fovy, fn::set_camera_aspect, fn::set_clip_planes, fn::build_fixed_projection,
               fn::update_projection, fn::perspective, fn::fixed_matrix_to_float});
    run(fn::set_camera_fovy, 15.0f);
    run(fn::set_camera_aspect, 1.3333334f);
    run(fn::set_clip_planes, 10.0f, 2600.0f);
    EXPECT_EQ(f32(ram::field_of_view.addr), 15.0f);
    EXPECT_EQ(f32(ram::aspect_ratio.addr), 1.3333334f);
    EXPECT_EQ(f32(ram::near_clip.addr), 10.0f);
    EXPECT_EQ(f32(ram::far_clip.addr), 2600.0f);

    auto reference = [](double fovy, double aspect, double n, double f) {
        // This is the cotangent of half the angle, with degrees turned into radians in the same
        // step: 60 degrees gives 1 / tan 30 = 1.732.
        const double c = 1.0 / std::tan(fovy * M_PI / 360.0);
        return std::array<double, 16>{c / aspect, 0, 0, 0, 0, c, 0, 0, 0, 0, (n + f) / (n - f), -1, 0, 0, 2 * n * f / (n - f), 0};
    };
    auto decoded = [&](uint32_t fixed) {
        run(fn::fixed_matrix_to_float, 0x80430000, fixed);
        return matrix(0x80430000);
    };
    auto expect_close = [](const M& got, const std::array<double, 16>& want) {
        for (int i = 0; i < 16; i++) {
            // One step of 16.16 fixed point is 2^-16, and the relative part allows for float
            // rounding in large entries.
            EXPECT_NEAR(got[i], want[i], std::ldexp(1.0, -16) + 1e-6 * std::fabs(want[i])) << i;
        }
    };
    run(fn::build_fixed_projection);
    expect_close(decoded(ram::fixed_projection), reference(15, 1.3333334, 10, 2600));
    // The norm is 131072 / (near + far) cut to a whole number: 131072 / 2610 = 50.2 gives 50.
    EXPECT_EQ(u16(ram::fixed_projection_norm), 50);

    put_u32(ram::frame_buffer_index.addr, 1);
    run(fn::set_camera_fovy, 60.0f);
    run(fn::set_clip_planes, 0.5f, 1.0f);
    run(fn::update_projection);
    // Each fixed matrix takes 64 bytes, so buffer 1's copy starts 64 bytes in.
    const M frame = decoded(ram::frame_projections + 64);
    expect_close(frame, reference(60, 1.3333334, 0.5, 1.0));
    EXPECT_EQ(matrix(ram::frame_projection_float), frame) << "the float copy is the fixed matrix read back";
    EXPECT_EQ(u16(ram::frame_projection_norm), 65535) << "near + far at most 2";
    EXPECT_EQ(u32(ram::frame_projections), 0u) << "buffer 0's matrix untouched";
    run(fn::set_clip_planes, 100.0f, 300000.0f);
    // 131072 / 300100 is about 0.44, which would be cut to 0 without the lower limit.
    run(fn::update_projection);
    EXPECT_EQ(u16(ram::frame_projection_norm), 1) << "at least 1";
}

TEST_F(SceneCameras, BillboardMatricesPerCameraAndBuffer) {
    only_live({fn::build_billboard_matrices, fn::basis_matrix, fn::make_basis_vectors, fn::float_matrix_to_fixed});
    // Camera 0's up is already (0, 1, 0), so its two matrices agree. Only camera 1, with a tilted
    // up that is not of unit length, shows whether each matrix used the right up vector.
    const V backs[2] = {{0.6f, 0, -0.8f}, {0, 0.28f, 0.96f}}, ups[2] = {{0, 1, 0}, {0.1f, 0.9f, 0.2f}};
    for (uint32_t c = 0; c < 2; c++) {
        for (int i = 0; i < 3; i++) {
            const float b[3] = {backs[c].x, backs[c].y, backs[c].z}, u[3] = {ups[c].x, ups[c].y, ups[c].z};
            put_f32(ram::cameras.back[i] + 4 * c, b[i]);
            put_f32(ram::cameras.up[i] + 4 * c, u[i]);
        }
    }
    for (uint32_t buffer = 0; buffer < 2; buffer++) {
        put_u32(ram::frame_buffer_index.addr, buffer);
        run(fn::build_billboard_matrices);
        for (uint32_t c = 0; c < 2; c++) {
            const M turn = basis_matrix({0, 0, 0}, backs[c], ups[c]);
            const M upright = basis_matrix({0, 0, 0}, backs[c], {0, 1, 0});
            for (int i = 0; i < 16; i++) {
                // The slots are ordered by camera and then by buffer, so camera 1 in buffer 1 is
                // at 128 + 64 = 192. The cast cuts towards zero, and the stored words must match
                // that exactly.
                ASSERT_EQ(fixed_word(ram::camera_rotations + 128 * c + 64 * buffer, i), static_cast<int32_t>(turn[i] * 65536.0f));
                ASSERT_EQ(fixed_word(ram::camera_up_rotations + 128 * c + 64 * buffer, i),
                          static_cast<int32_t>(upright[i] * 65536.0f));
            }
        }
    }
}

TEST_F(SceneCameras, ReflectionLookAt) {
    only_live({fn::update_reflection_lookat, fn::reflection_lookat});
    auto record = [&](uint32_t at) {
        std::array<int8_t, 32> b;
        for (int i = 0; i < 32; i++) {
            b[i] = static_cast<int8_t>(u8(at + i));
        }
        return b;
    };
    auto expect_record = [&](uint32_t at, std::array<int8_t, 3> right, std::array<int8_t, 3> up) {
        // Zero-filled so that the bytes outside the two directions, at 8 to 10 and 24 to 26, are
        // required to be 0 as well.
        std::array<int8_t, 32> want{};
        for (int i = 0; i < 3; i++) {
            want[8 + i] = right[i];
            want[24 + i] = up[i];
        }
        EXPECT_EQ(record(at), want);
    };
    // Angle 0: A = (100, 0, 0), up (0, 1, 0): looking along +x.
    fill_rdram(ram::reflection_lookats, 0xEE, 64);
    run(fn::update_reflection_lookat, 100.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    expect_record(ram::reflection_lookats, {0, 0, 127}, {0, 127, 0});
    EXPECT_EQ(u8(ram::reflection_lookats + 32), 0xEE) << "buffer 1's record untouched";

    // The reset's record: point (0, 0, 1).
    const uint32_t m = 0x80430000, rec = 0x80430040;
    run(fn::reflection_lookat, m, rec, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    // Directions are scaled by 128 into signed bytes: -1 fits as -128, but +1 would be 128 and is
    // held at 127.
    expect_record(rec, {-128, 0, 0}, {0, 127, 0});
    const int32_t view[16] = {-65536, 0, 0, 0, 0, 65536, 0, 0, 0, 0, -65536, 0, 0, 0, 0, 65536};
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(fixed_word(m, i), view[i]) << i;
    }

    std::mt19937 rng(9);
    std::uniform_real_distribution<float> d(-1, 1);
    for (int n = 0; n < 100; n++) {
        const double p[3] = {d(rng), d(rng), d(rng)};
        put_u32(ram::frame_buffer_index.addr, n & 1);
        run(fn::update_reflection_lookat, float(p[0]), float(p[1]), float(p[2]), 0.0f, 1.0f, 0.0f);
        // A = -p / |p|, R = up x A, U = A x R, in double.
        const double l = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        const double a[3] = {-p[0] / l, -p[1] / l, -p[2] / l};
        // With up fixed at (0, 1, 0), up x A reduces to (a.z, 0, -a.x), so only x and z enter its
        // length.
        double r[3] = {a[2], 0, -a[0]};
        const double rl = std::hypot(r[0], r[2]);
        r[0] /= rl;
        r[2] /= rl;
        const double u[3] = {a[1] * r[2] - a[2] * r[1], a[2] * r[0] - a[0] * r[2], a[0] * r[1] - a[1] * r[0]};
        const auto got = record(ram::reflection_lookats + 32 * (n & 1));
        for (int i = 0; i < 3; i++) {
            // A tolerance of one unit absorbs the conversion to a whole byte and the difference
            // between float and double.
            ASSERT_NEAR(got[8 + i], std::min(127.0, r[i] * 128), 1.0) << n;
            ASSERT_NEAR(got[24 + i], std::min(127.0, u[i] * 128), 1.0) << n;
        }
    }
}

} // namespace
