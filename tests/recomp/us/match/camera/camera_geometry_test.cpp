// Camera geometry: the line and plane cases, the square direction around the octants, the
// projection against a double model-view-projection built here, one matrix rebuild a frame, the
// figures' off-screen flags and the ray from the eye to the ground.
#include <gtest/gtest.h>

#include <array>

#include "camera_test.hpp"
#include "librecomp/functions.hpp"

namespace {

using namespace camera_test;

constexpr uint32_t scratch = 0x80710000;
constexpr uint32_t frame_counter = 0x8013DF20;
constexpr double pi = 3.14159265358979323846;

class CameraGeometry : public CameraTest {
protected:
    CameraGeometry() {
        put_f64(us::match::s49::ram::smallest_plane_coefficient.addr, 1e-5);
        put_f64(us::match::s49::ram::ray_half_fovy_factor.addr, pi / 180.0);
        put_f64(us::match::s49::ram::table_angle_factor.addr, 180.0 / pi);
        put_f64(us::match::s49::ram::cone_fovy_factor.addr, pi / 360.0);
    }
    void put_vec(uint32_t a, std::array<float, 3> v) {
        for (uint32_t i = 0; i < 3; i++) {
            put_f32(a + 4 * i, v[i]);
        }
    }
    std::array<float, 3> vec(uint32_t a) const { return {f32(a), f32(a + 4), f32(a + 8)}; }
    void view(std::array<float, 3> eye, std::array<float, 3> target) { set_live_view(rdram, eye, target); }
    // The engine's projection of the frame for the field of view and aspect.
    void projection(float fovy, float aspect) {
        put_f32(ram::field_of_view.addr, fovy);
        put_f32(ram::aspect_ratio.addr, aspect);
        run(fn::perspective, ram::frame_projections, scratch + 0x100, fovy, aspect, 10.0f, 4000.0f, 1.0f);
    }
};

TEST_F(CameraGeometry, LineMeetsPlaneInItsThreeCases) {
    struct Row {
        std::array<float, 4> plane;
        std::array<float, 3> p1, p2;
        uint32_t met;
        std::array<float, 3> out; // what OUT holds afterwards (it starts at 7, 7, 7)
    };
    const Row rows[] = {
        // y = 0 crossed by a slanted segment.
        {{0, 1, 0, 0}, {0, 10, 0}, {10, -10, 20}, 1, {5, 0, 10}},
        // x = 3 (1 x - 3 = 0).
        {{1, 0, 0, -3}, {0, 0, 0}, {6, 6, 6}, 1, {3, 3, 3}},
        // A segment parallel to y = 0: no point, OUT untouched.
        {{0, 1, 0, 0}, {0, 5, 0}, {10, 5, 3}, 0, {7, 7, 7}},
        // Vertical segments (dx small): by y, then by z alone.
        {{0, 1, 0, -2}, {1, 0, 1}, {1.00005f, 4, 5}, 1, {1, 2, 3}},
        {{0, 0, 1, -4}, {1, 2, 0}, {1, 2, 8}, 1, {1, 2, 4}},
        // Parallel in y (B + C rz below the bound): x written, the rest untouched.
        {{0, 1, 0, 0}, {2, 0, 0}, {2, 5, 0}, 1, {2, 0, 0}},
        {{1, 0, 0, 0}, {2, 0, 0}, {2, 5, 0}, 0, {2, 7, 7}},
        // A point segment: |C| below the ROM bound fails after x and y are written.
        {{0, 1, 0.000001f, 0}, {2, 3, 4}, {2, 3, 4}, 0, {2, 3, 7}},
        {{0, 0, 2, -8}, {2, 3, 9}, {2, 3, 9}, 1, {2, 3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.p1[0] * 100 + row.plane[3]);
        put_vec(scratch, row.p1);
        put_vec(scratch + 12, row.p2);
        put_vec(scratch + 24, {7, 7, 7});
        EXPECT_EQ(run(fn::intersect_line_with_plane, row.plane[0], row.plane[1], row.plane[2], row.plane[3], scratch,
                      scratch + 12, scratch + 24),
                  row.met);
        const auto out = vec(scratch + 24);
        for (uint32_t i = 0; i < 3; i++) {
            EXPECT_NEAR(out[i], row.out[i], 1e-4) << i;
        }
    }
}

TEST_F(CameraGeometry, SquareDirectionAroundTheOctants) {
    for (int k = 0; k < 16; k++) {
        const double t = k * pi / 8 + 0.01;
        const float vx = static_cast<float>(3.0 * std::cos(t)), vy = static_cast<float>(3.0 * std::sin(t));
        run(fn::get_square_direction, scratch, scratch + 4, vx, vy);
        const double m = std::max(std::fabs(std::cos(t)), std::fabs(std::sin(t)));
        EXPECT_NEAR(f32(scratch), std::cos(t) / m, 5e-3) << k;
        EXPECT_NEAR(f32(scratch + 4), std::sin(t) / m, 5e-3) << k;
        EXPECT_EQ(std::max(std::fabs(f32(scratch)), std::fabs(f32(scratch + 4))), 1.0f) << k;
    }
    // Exactly pi/4 falls in the second range: (c / s, 1).
    run(fn::get_square_direction, scratch, scratch + 4, 2.0f, 2.0f);
    EXPECT_NEAR(f32(scratch), 1.0f, 1e-6);
    EXPECT_EQ(f32(scratch + 4), 1.0f);
}

TEST_F(CameraGeometry, ProjectionMatchesADoubleModelAndIsRebuiltOnceAFrame) {
    projection(30.0f, 4.0f / 3.0f);
    const std::array<float, 3> eye{300.0f, 250.0f, -120.0f}, target{10.0f, 5.0f, 40.0f};
    view(eye, target);
    // The double model: look-at rows and the perspective, row vectors.
    const double f = 1.0 / std::tan(15.0 * pi / 180.0), n = 10.0, fa = 4000.0;
    auto model = [&](std::array<double, 3> p) {
        std::array<double, 3> b{eye[0] - target[0], eye[1] - target[1], eye[2] - target[2]};
        auto norm = [](std::array<double, 3> v) {
            const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            return std::array<double, 3>{v[0] / l, v[1] / l, v[2] / l};
        };
        auto cross = [](std::array<double, 3> a, std::array<double, 3> c) {
            return std::array<double, 3>{a[1] * c[2] - a[2] * c[1], a[2] * c[0] - a[0] * c[2], a[0] * c[1] - a[1] * c[0]};
        };
        b = norm(b);
        const auto rt = norm(cross({0, 1, 0}, b));
        const auto up = cross(b, rt);
        std::array<double, 3> d{p[0] - eye[0], p[1] - eye[1], p[2] - eye[2]};
        const double vx = d[0] * rt[0] + d[1] * rt[1] + d[2] * rt[2];
        const double vy = d[0] * up[0] + d[1] * up[1] + d[2] * up[2];
        const double vz = d[0] * b[0] + d[1] * b[1] + d[2] * b[2];
        (void)n;
        (void)fa;
        const double w = -vz;
        return std::array<double, 3>{vx * f / (4.0 / 3.0) / w, vy * f / w, w};
    };
    const auto real = recomp::find_function(static_cast<int32_t>(fn::build_lookat_matrix.addr.vram));
    support::RoutineStub lookat_matrix{fn::build_lookat_matrix, [real](uint8_t* r, recomp_context* c) { real(r, c); }};
    put_u16(frame_counter, 5);
    const std::array<double, 3> points[] = {{10, 5, 40}, {100, 0, 200}, {-200, 30, -300}, {0, 0, 509}};
    for (const auto& p : points) {
        run(fn::project_point_to_screen, float(p[0]), float(p[1]), float(p[2]), scratch, scratch + 4, scratch + 8);
        const auto want = model(p);
        EXPECT_NEAR(f32(scratch), want[0], 1e-4) << p[0];
        EXPECT_NEAR(f32(scratch + 4), want[1], 1e-4) << p[0];
        EXPECT_NEAR(f32(scratch + 8), want[2], 1e-4 * want[2]) << p[0];
        put_vec(scratch + 16, {float(p[0]), float(p[1]), float(p[2])});
        run(fn::project_position_to_screen, scratch + 16, scratch + 32, scratch + 36, scratch + 40);
        EXPECT_EQ(vec(scratch + 32), vec(scratch));
    }
    EXPECT_EQ(lookat_matrix.call_count(), 1u);
    // Behind the eye: zeros.
    put_vec(scratch, {9, 9, 9});
    run(fn::project_point_to_screen, 600.0f, 400.0f, -300.0f, scratch, scratch + 4, scratch + 8);
    EXPECT_EQ(vec(scratch), (std::array<float, 3>{0, 0, 0}));
    // A new frame rebuilds from the camera as it then stands.
    view({0.0f, 300.0f, -900.0f}, {0.0f, 0.0f, 0.0f});
    put_u16(frame_counter, 6);
    run(fn::project_point_to_screen, 0.0f, 0.0f, 0.0f, scratch, scratch + 4, scratch + 8);
    EXPECT_EQ(lookat_matrix.call_count(), 2u);
    EXPECT_NEAR(f32(scratch), 0.0f, 1e-4);
    EXPECT_NEAR(f32(scratch + 4), 0.0f, 1e-4);
}

TEST_F(CameraGeometry, FigureScreenFlagsAtTheEdges) {
    projection(30.0f, 4.0f / 3.0f);
    view({0.0f, 300.0f, -900.0f}, {0.0f, 0.0f, 0.0f});
    float screen = 0.0f;
    support::RoutineStub project{fn::project_point_to_screen, [&screen](uint8_t* rdram, recomp_context* ctx) {
                                     const auto [x, y, z, sx, sy, w] =
                                         recomp::read_args<float, float, float, uint32_t, uint32_t, uint32_t>(rdram, ctx);
                                     recomp::store_f32(rdram, sx, screen);
                                     recomp::store_f32(rdram, sy, -0.5f);
                                 }};
    const us::match_figure f = match.fig(0, 3);
    match.place(0, 3, 10.0f, 20.0f);
    struct Row {
        float screen;
        uint32_t c4;
        uint16_t f2;
    };
    for (const Row& row : {Row{1.0f, 0, 0}, Row{-1.1f, 0, 0x1000}, Row{1.3f, 0x800, 0x1000}, Row{0.2f, 0, 0}}) {
        f.flags_c4() = 0u;
        f.flags_f2() = 0;
        screen = row.screen;
        run(fn::update_figure_screen_position, f.addr());
        EXPECT_EQ(f.screen_x(), row.screen);
        EXPECT_EQ(f.flags_c4(), row.c4) << row.screen;
        EXPECT_EQ(f.flags_f2(), row.f2) << row.screen;
    }
    // Outside the match view nothing is written.
    put_u8(ram::scene_number.addr, 3);
    screen = 2.0f;
    run(fn::update_figure_screen_position, f.addr());
    EXPECT_EQ(f.screen_x(), 0.2f);
    put_u8(ram::scene_number.addr, 4);

    // A figure behind the eye is projected from the ground at the view's radius in its direction.
    match.place(0, 3, 0.0f, -1500.0f);
    put_u16(frame_counter, 9);
    run(fn::update_figure_screen_position, f.addr());
    const auto& last = project.calls().back();
    const auto [x, y, z, sx, sy, w] = last.args<float, float, float, uint32_t, uint32_t, uint32_t>();
    const double length = std::sqrt(300.0 * 300.0 + 900.0 * 900.0);
    const double hv = length * std::tan(15.0 * pi / 180.0);
    const double radius = std::sqrt(hv * hv * (16.0 / 9.0) + hv * hv) + 50.0;
    EXPECT_NEAR(f32(ram::view_radius.addr), radius, 1e-2);
    EXPECT_NEAR(x, 0.0f, 0.05);
    EXPECT_EQ(y, 0.0f);
    EXPECT_NEAR(z, -radius, 1e-2);
}

TEST_F(CameraGeometry, RayThroughTheViewMeetsTheGround) {
    put_f32(ram::field_of_view.addr, 30.0f);
    put_f32(ram::aspect_ratio.addr, 4.0f / 3.0f);
    view({0.0f, 300.0f, -900.0f}, {20.0f, 0.0f, 40.0f});
    // w = 0: the ray through the target, which lies on the ground.
    EXPECT_EQ(run(fn::cast_camera_ray_to_plane, scratch, scratch + 12, 0.5f, -0.3f, 0.0f), 1u);
    EXPECT_NEAR(f32(scratch), 20.0f, 1e-3);
    EXPECT_NEAR(f32(scratch + 4), 0.0f, 1e-4);
    EXPECT_NEAR(f32(scratch + 8), 40.0f, 1e-3);
    EXPECT_NEAR(f32(scratch + 12), std::sqrt(20.0 * 20.0 + 300.0 * 300.0 + 940.0 * 940.0), 1e-2);
    // Straight down from above: a point of the view's edge lands off the target, on the ground.
    view({0.0f, 500.0f, 0.0f}, {0.0f, 0.0f, 0.001f});
    EXPECT_EQ(run(fn::cast_camera_ray_to_plane, scratch, scratch + 12, 0.0f, 1.0f, 0.7f), 1u);
    EXPECT_NEAR(f32(scratch + 4), 0.0f, 1e-4);
    const double reach = 500.0 * std::tan(15.0 * pi / 180.0) * 0.7;
    EXPECT_NEAR(std::hypot(f32(scratch), f32(scratch + 8)), reach, 0.5);
}

} // namespace
