/*
 * Checks the view frustum code: five depth slices per camera, their hand-over to the grid, and the
 * culling of boxes and spheres for one or two cameras. set_camera_lookat fills the slices from the
 * field of view, aspect ratio and far distance in memory, while setup_view_frustum stores the
 * extents and slopes used for culling, so the settings must be written before either runs.
 * scene_change_flags selects the cameras: 1 for camera 0 alone, 3 for both. The widescreen hooks
 * change horizontal values only, steered by hook_factor.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

#include "librecomp/game_hooks.hpp"
#include "matrix_reference.hpp"
#include "support/fatal.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace {

namespace fn = us_test::fn;
namespace ram = us_test::ram;
using namespace matrix_ref;

// The shell's widescreen hooks as the tests install them: the horizontal words times
// (factor x 1.05) when the factor is above 1.
float hook_factor = 1.0f;
// Multiplies in place, so a second call on a word that was not recomputed compounds the factor. At
// a factor of 1 or less the word stays as it is, without the 1.05 margin.
void widen(uint8_t* rdram, uint32_t addr) {
    if (hook_factor > 1.0f) {
        recomp::store_f32(rdram, addr, recomp::load_f32(rdram, addr) * (hook_factor * 1.05f));
    }
}
void hook_a(uint8_t* rdram, recomp_context*) {
    widen(rdram, ram::frustum_slope_horizontal.addr);
    widen(rdram, ram::far_half_extent_horizontal.addr);
}
void hook_b(uint8_t* rdram, recomp_context*) { widen(rdram, ram::far_half_extent_horizontal.addr); }

class SceneFrustum : public Fixture {
protected:
    const uint32_t obj = ram::object_pool;
    // For the 15 degree field of view this gives 15 x pi / 360 = 0.1309, or 7.5 degrees, whose
    // tangent is about 0.1317.
    static constexpr double half_angle = M_PI / 360.0; // degrees of the full angle to radians of its half

    SceneFrustum() {
        only_live({fn::set_camera_lookat, fn::cross_product, fn::update_frustum_slices, fn::compute_frustum_slices,
                   fn::compute_frustum_corners, fn::tangent, fn::sinf, fn::cosf, fn::setup_view_frustum,
                   fn::point_in_view_frustum, fn::dot_product, fn::box_outside_view_frustum,
                   fn::box_outside_camera_frustum, fn::is_object_culled, fn::sphere_outside_view_frustum,
                   fn::sphere_outside_camera_frustum, fn::is_object_sphere_culled, fn::process_frustum_slices});
        put_f32(ram::field_of_view.addr, 15.0f);
        put_f32(ram::aspect_ratio.addr, 1.3333334f);
        put_f32(ram::near_clip.addr, 10.0f);
        put_f32(ram::far_clip.addr, 2600.0f);
        for (auto g : {ram::slice_fov_factor, ram::frustum_fov_factor, ram::frustum_slope_fov_factor, ram::camera_box_fov_factor}) {
            put_f64(g.addr, half_angle);
        }
        put_f64(ram::slice_extent_factor.addr, 1.1);
        put_f64(ram::frustum_extent_factor.addr, 1.0);
        put_f64(ram::camera_box_extent_factor.addr, 1.0);
        put_u32(ram::scene_change_flags.addr, 1);
        // The reset's cameras: at the origin, looking along +z.
        for (uint32_t c = 0; c < 2; c++) {
            // The second triple points away from the view, so (0, 0, -1) looks along +z. The
            // settings above must already be in memory, because this call also computes the
            // slices.
            run(fn::set_camera_lookat, c, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f);
        }
        recomp::set_game_hook(recomp::GameHook::scale_projection, hook_a);
        recomp::set_game_hook(recomp::GameHook::scale_projection_b, hook_b);
        hook_factor = 1.0f;
    }
    ~SceneFrustum() override {
        // The hooks are not owned by the fixture; left installed, they could be called in later
        // tests after this one has ended.
        recomp::set_game_hook(recomp::GameHook::scale_projection, nullptr);
        recomp::set_game_hook(recomp::GameHook::scale_projection_b, nullptr);
    }

    // Uses the game's own tangent, not std::tan, so that expected values carry the same rounding.
    float tan_of(double factor) { return run<float>(fn::tangent, static_cast<float>(15.0 * factor)); }

    void object(V pos, int16_t x0, int16_t x1, int16_t y0, int16_t y1, int16_t z0, int16_t z1) {
        put_f32(obj, pos.x);
        put_f32(obj + 4, pos.y);
        put_f32(obj + 8, pos.z);
        // Minimum and maximum for each axis in turn, as signed halfwords. The sphere tests use the
        // first one as the radius.
        const int16_t box[6] = {x0, x1, y0, y1, z0, z1};
        for (int i = 0; i < 6; i++) {
            put_u16(obj + 0x6C + 2 * i, static_cast<uint16_t>(box[i]));
        }
    }
    std::array<float, 6> slice(uint32_t c, uint32_t k) const {
        std::array<float, 6> s;
        for (int i = 0; i < 6; i++) {
            // A slice is six floats, minimum and maximum of x, y and z, so 24 bytes; five of them
            // make a camera's 120.
            s[i] = f32(ram::frustum_slices + 120 * c + 24 * k + 4 * i);
        }
        return s;
    }
};

TEST_F(SceneFrustum, DefaultCameraSlicesFollowTheDepth) {
    const float h = static_cast<float>(1.1 * double(tan_of(half_angle)));
    const float k = h / 1.3333334f;
    for (uint32_t s = 0; s < 5; s++) {
        // Each slice is 2600 / 5 = 520 deep. The view widens with depth, so the far face alone
        // sets the x and y bounds: slice 0 reaches 0.1448 x 520 = 75.3 to each side. Depth counts
        // from the eye, not from the near clip of 10.
        const float t0 = 520.0f * s, t1 = t0 + 520.0f;
        const std::array<float, 6> got = slice(0, s);
        // Corners at depth 1: (-h, ..) turned by R = (-1, 0, 0), U = (0, 1, 0), B = (0, 0, -1).
        const std::array<float, 6> want = {-h * t1, h * t1, -k * t1, k * t1, t0, t1};
        for (int i = 0; i < 6; i++) {
            ASSERT_FLOAT_EQ(got[i], want[i]) << s << " " << i;
        }
        EXPECT_GE(got[4], 0.0f);
        EXPECT_LE(got[5], 2600.0f);
    }
    EXPECT_TRUE(slice(0, 0)[0] <= 0 && slice(0, 0)[1] >= 0 && slice(0, 0)[2] <= 0 && slice(0, 0)[3] >= 0 &&
                slice(0, 0)[4] == 0)
        << "slice 0 contains the eye";
    EXPECT_EQ(slice(1, 0)[5], 0.0f) << "camera 1's slices wait for two cameras";

    // A moved camera, against a reference in the same operation order.
    put_u32(ram::scene_change_flags.addr, 3);
    put_f32(ram::far_clip.addr, 1000.0f);
    EXPECT_EQ(slice(0, 4)[5], 2600.0f) << "a new far distance waits for the next camera set-up";
    run(fn::set_camera_lookat, 1, 5.0f, 6.0f, 7.0f, 1.0f, -2.0f, 0.5f, 0.3f, 1.0f, -0.2f);
    // base holds the addresses of separate x, y and z arrays, one float per camera; + 4 picks
    // camera 1.
    auto vec = [&](const uint32_t (&base)[3]) { return V{f32(base[0] + 4), f32(base[1] + 4), f32(base[2] + 4)}; };
    const V R = vec(ram::cameras.right), U = vec(ram::cameras.up), B = vec(ram::cameras.back);
    // Corner rays at depth 1: -1 along the back vector is one unit forward.
    const float cs[4][3] = {{h, k, -1}, {-h, k, -1}, {h, -k, -1}, {-h, -k, -1}};
    V dir[4];
    for (int i = 0; i < 4; i++) {
        dir[i] = {R.x * cs[i][0] + U.x * cs[i][1] + B.x * cs[i][2], R.y * cs[i][0] + U.y * cs[i][1] + B.y * cs[i][2],
                  R.z * cs[i][0] + U.z * cs[i][1] + B.z * cs[i][2]};
    }
    float t = 0;
    for (uint32_t s = 0; s < 5; s++) {
        std::array<float, 6> want = {INFINITY, -INFINITY, INFINITY, -INFINITY, INFINITY, -INFINITY};
        // The slices are now 1000 / 5 = 200 deep. With a turned camera either face can hold an
        // extreme, so the bounds are taken over all eight corners.
        for (float depth : {t, t + 200.0f}) {
            for (const V& d : dir) {
                const float p[3] = {5.0f + d.x * depth, 6.0f + d.y * depth, 7.0f + d.z * depth};
                for (int a = 0; a < 3; a++) {
                    want[2 * a] = std::min(want[2 * a], p[a]);
                    want[2 * a + 1] = std::max(want[2 * a + 1], p[a]);
                }
            }
        }
        EXPECT_EQ(slice(1, s), want) << s;
        t += 200.0f;
    }
}

TEST_F(SceneFrustum, SlicesAreHandedToTheGridTruncated) {
    support::RoutineStub start(fn::begin_grid_query), box(fn::draw_grid_cells_in_box);
    run(fn::process_frustum_slices, 0);
    EXPECT_EQ(u32(ram::grid_query_camera.addr), 0u);
    ASSERT_EQ(start.call_count(), 1u);
    EXPECT_EQ(start.calls()[0].arg(0), 0u);
    ASSERT_EQ(box.call_count(), 5u);
    for (uint32_t k = 0; k < 5; k++) {
        const auto s = slice(0, k);
        const auto [a, b, c, d, e, f] = box.calls()[k].args<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>();
        // The conversion cuts towards zero, so slice 0 is passed as -75, 75, -56, 56, 0, 520.
        EXPECT_EQ((std::array<int32_t, 6>{a, b, c, d, e, f}),
                  (std::array<int32_t, 6>{int32_t(s[0]), int32_t(s[1]), int32_t(s[2]), int32_t(s[3]), int32_t(s[4]), int32_t(s[5])}));
    }
    EXPECT_FATAL(run(fn::process_frustum_slices, 2), 1, "process_frustum_slices (0x80024E0C): camera 2 does not exist");
}

TEST_F(SceneFrustum, ATinyFarDistanceStillEndsAfterFiveSlices) {
    put_f32(ram::far_clip.addr, 1e-45f); // its fifth rounds to 0: a step that never advances
    // Camera 1's slices follow directly after camera 0's, so a sixth slice would overwrite this
    // pattern.
    fill_rdram(ram::frustum_slices + 120, 0xAB, 120);
    run(fn::compute_frustum_slices, 0);
    EXPECT_EQ(u32(ram::frustum_slices + 120), 0xABABABABu) << "camera 1's slices untouched";
}

TEST_F(SceneFrustum, BoxCullingForOneAndTwoCameras) {
    run(fn::setup_view_frustum);
    const float t1 = tan_of(half_angle);
    const float horizontal = static_cast<float>(double(2600.0f * t1) * 1.0);
    EXPECT_EQ(f32(ram::far_half_extent_horizontal.addr), horizontal);
    EXPECT_EQ(f32(ram::far_half_extent_vertical.addr), horizontal / 1.3333334f);
    EXPECT_EQ(f32(ram::frustum_slope_horizontal.addr), t1);
    EXPECT_EQ(f32(ram::frustum_slope_vertical.addr), t1 / 1.3333334f);

    struct Case {
        const char* what;
        V pos;
        int16_t box[6];
        uint32_t one_camera, camera_form; // is_object_culled with camera 0 alone; the eight-corner test
    };
    // At depth 100 the view reaches about 13.2 sideways and 9.9 up. In the thin case only the
    // corner (0, 0, 100) is inside: the other three at that depth are 50 off, and the remaining
    // four lie at 3100, past the far distance. The two tests disagree there, so one cannot stand
    // in for the other.
    const Case cases[] = {
        {"ahead", {0, 0, 100}, {-10, 10, -10, 10, -10, 10}, 0, 0},
        {"behind", {0, 0, -100}, {-10, 10, -10, 10, -10, 10}, 1, 1},
        {"beyond far", {0, 0, 2620}, {-10, 10, -10, 10, -10, 10}, 1, 1},
        {"straddles near", {0, 0, 5}, {-1, 1, -1, 1, -10, 10}, 0, 0},
        {"before near", {0, 0, 5}, {-1, 1, -1, 1, -10, 4}, 1, 1},
        {"thin: four corners out, one of eight in", {0, 0, 100}, {-50, 0, 0, 50, 0, 3000}, 1, 0},
        {"beside", {40, 0, 100}, {-10, 10, -10, 10, -10, 10}, 1, 1},
    };
    for (const Case& c : cases) {
        object(c.pos, c.box[0], c.box[1], c.box[2], c.box[3], c.box[4], c.box[5]);
        EXPECT_EQ(run(fn::is_object_culled, obj), c.one_camera) << c.what;
        EXPECT_EQ(run(fn::box_outside_camera_frustum, obj, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f,
                      0.0f, 0.0f),
                  c.camera_form)
            << c.what;
    }

    // Two cameras: camera 1 turned round sees what camera 0 has behind it.
    object({0, 0, -100}, -10, 10, -10, 10, -10, 10);
    put_u32(ram::scene_change_flags.addr, 3);
    // Camera 1 still looks the same way as camera 0, so both miss the object. An object is culled
    // only when neither camera sees it.
    EXPECT_EQ(run(fn::is_object_culled, obj), 1u);
    run(fn::set_camera_lookat, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(run(fn::is_object_culled, obj), 0u);
    object({0, 0, 100}, -10, 10, -10, 10, -10, 10);
    EXPECT_EQ(run(fn::is_object_culled, obj), 0u) << "camera 0 still sees ahead";
    object({0, 3000, 0}, -10, 10, -10, 10, -10, 10);
    EXPECT_EQ(run(fn::is_object_culled, obj), 1u) << "neither sees above";
}

TEST_F(SceneFrustum, WidescreenHooksWidenOnlyTheHorizontal) {
    run(fn::setup_view_frustum);
    const float h = f32(ram::far_half_extent_horizontal.addr), v = f32(ram::far_half_extent_vertical.addr);
    const float sh = f32(ram::frustum_slope_horizontal.addr), sv = f32(ram::frustum_slope_vertical.addr);
    // Just outside the unwidened frustum at depth 100.
    object({h * 100 / 2600 + 2, 0, 100}, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(run(fn::is_object_culled, obj), 1u);

    hook_factor = 1.3333334f;
    // The stored extents and slopes are widened during set-up, so a new factor has no effect on
    // them until this runs again.
    run(fn::setup_view_frustum);
    const float widen = 1.3333334f * 1.05f;
    EXPECT_EQ(f32(ram::far_half_extent_horizontal.addr), h * widen);
    EXPECT_EQ(f32(ram::frustum_slope_horizontal.addr), sh * widen);
    EXPECT_EQ(f32(ram::far_half_extent_vertical.addr), v);
    EXPECT_EQ(f32(ram::frustum_slope_vertical.addr), sv);
    EXPECT_EQ(run(fn::is_object_culled, obj), 0u);
    // The camera form widens its own extent; the vertical comes from the unwidened one.
    run(fn::box_outside_camera_frustum, obj, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f);
    // Widened once, from a fresh extent: applying the hook on top of the set-up's result would
    // give about h x 1.96.
    EXPECT_EQ(f32(ram::far_half_extent_horizontal.addr), h * widen);
    EXPECT_EQ(f32(ram::far_half_extent_vertical.addr), v);

    hook_factor = 1.0f;
    // Set-up computes from the settings again and not from the widened words, which is why the old
    // values return exactly.
    run(fn::setup_view_frustum);
    EXPECT_EQ(f32(ram::far_half_extent_horizontal.addr), h);
    EXPECT_EQ(f32(ram::frustum_slope_horizontal.addr), sh);
    EXPECT_EQ(run(fn::is_object_culled, obj), 1u);
}

TEST_F(SceneFrustum, SphereCulling) {
    run(fn::setup_view_frustum);
    struct Case {
        V pos;
        int16_t radius;
        uint32_t culled;
    };
    // A sphere stays while part of it is inside. With radius 10, z 2605 reaches back to 2595 but
    // 2620 only to 2610, past the far distance; z 5 reaches forward to 15, beyond the near clip of
    // 10, but -5 only to 5. At x 30 the side is about 16.8 away, too far for radius 10 and within
    // 30.
    const Case cases[] = {
        {{0, 0, 100}, 10, 0}, {{0, 0, -100}, 10, 1}, {{0, 0, 2605}, 10, 0}, {{0, 0, 2620}, 10, 1},
        {{0, 0, 5}, 10, 0},   {{0, 0, -5}, 10, 1},   {{30, 0, 100}, 10, 1}, {{30, 0, 100}, 30, 0},
    };
    for (const Case& c : cases) {
        object(c.pos, c.radius, 0, 0, 0, 0, 0);
        EXPECT_EQ(run(fn::is_object_sphere_culled, obj), c.culled) << c.pos.x << " " << c.pos.z << " r " << c.radius;
        EXPECT_EQ(run(fn::sphere_outside_camera_frustum, obj, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, -1.0f,
                      0.0f, 0.0f),
                  c.culled);
    }
    // Camera 1 is turned to look along -z, so a sphere behind camera 0 must now be kept.
    put_u32(ram::scene_change_flags.addr, 3);
    run(fn::set_camera_lookat, 1, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    object({0, 0, -100}, 10, 0, 0, 0, 0, 0);
    EXPECT_EQ(run(fn::is_object_sphere_culled, obj), 0u);
}

} // namespace
