// View-frustum culling of the scene's roots: camera 0's frustum prepared once per frame, box
// tests on an object's six-halfword box and sphere tests on its radius; with two cameras in use
// an object is drawn when either sees it. The shell's widescreen hooks widen the horizontal
// extent.
#include <cmath>

#include "librecomp/game_hooks.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_common/scene_object.hpp"
#include "us_scene3d/routines.hpp"

#include "cameras.hpp"

namespace us::scene3d {
namespace {

using vec = std::array<float, 3>;

// V1 (right), V2 (up), V3 (back) of the frustum block.
mem_span<float> frustum_axes(const routine& r) { return r.span<float>(ram::frustum_axes, 9); }

// Packs the axes as nine floats, so axes[4] is the y of up. This block is shared:
// point_in_view_frustum tests against whichever axes were stored last.
void store_axes(const routine& r, const vec& right, const vec& up, const vec& back) {
    const mem_span<float> axes = frustum_axes(r);
    for (uint32_t i = 0; i < 3; i++) {
        axes[i] = right[i];
        axes[3 + i] = up[i];
        axes[6 + i] = back[i];
    }
}

// tangent((float)(fov * factor)), the product in double.
float fov_tangent(const routine& r, double factor) {
    return r.call<float>(fn::tangent, static_cast<float>(static_cast<double>(ram::field_of_view(r.rdram())) * factor));
}

// Half the width of the view at the far plane, before any hook: a far distance of 1000, a tangent
// of 0.5 and a factor of 1 give 500. The first product is in single precision and the second in
// double, so regrouping them can change the rounding.
float far_extent(const routine& r, float t, double factor) {
    return static_cast<float>(static_cast<double>(ram::far_clip(r.rdram()) * t) * factor);
}

// Fills the shared block that the single-camera tests read, so it has to run after the camera or
// the projection settings change and before those tests. It prepares two descriptions of the same
// view: half extents at the far plane for the point test, and slopes per unit of depth for the
// sphere test.
void setup_view_frustum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_view_frustum);
    const camera_view cam = camera_of(r, 0);
    const mem_span<float> eye = r.span<float>(ram::frustum_eye, 3);
    for (uint32_t i = 0; i < 3; i++) {
        eye[i] = cam.eye[i];
    }
    store_axes(r, cam.right, cam.up, cam.back);
    const float aspect = ram::aspect_ratio(rdram);
    const float horizontal = far_extent(r, fov_tangent(r, ram::frustum_fov_factor(rdram)), ram::frustum_extent_factor(rdram));
    ram::far_half_extent_horizontal(rdram) = horizontal;
    // The vertical size follows from the horizontal one: 400 across at an aspect of 4/3 gives 300.
    ram::far_half_extent_vertical(rdram) = horizontal / aspect;
    const float slope = fov_tangent(r, ram::frustum_slope_fov_factor(rdram));
    ram::frustum_slope_horizontal(rdram) = slope;
    ram::frustum_slope_vertical(rdram) = slope / aspect;
    // Runs after the vertical values have been derived, so widening the horizontal ones here does
    // not carry over to them.
    recomp::run_game_hook(recomp::GameHook::scale_projection, rdram, ctx);
}

// Expects a point already relative to the eye, with axes and extents set beforehand. Projecting it
// on right, up and back gives its sideways, vertical and depth distances. Returns 1 for inside,
// with points exactly on a boundary counted as inside.
void point_in_view_frustum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::point_in_view_frustum);
    const auto [x, y, z] = r.args<float, float, float>();
    const mem_span<float> v = frustum_axes(r);
    const float a = r.call<float>(fn::dot_product, v[0].get(), v[1].get(), v[2].get(), x, y, z);
    const float b = r.call<float>(fn::dot_product, v[3].get(), v[4].get(), v[5].get(), x, y, z);
    const float c = r.call<float>(fn::dot_product, v[6].get(), v[7].get(), v[8].get(), x, y, z);
    // The third axis points backward, so a point in front of the camera has a negative projection
    // on it; the sign change makes depth positive ahead.
    const float d = -c;
    const float near = ram::near_clip(rdram);
    const float far = ram::far_clip(rdram);
    if (near > d || d > far) {
        r.ret(0);
        return;
    }
    // The view widens linearly with depth: a far half extent of 500 at a far distance of 1000
    // allows 100 at depth 200.
    const float hx = ram::far_half_extent_horizontal(rdram) * d / far;
    const float hy = ram::far_half_extent_vertical(rdram) * d / far;
    r.ret(-hx <= a && a <= hx && -hy <= b && b <= hy ? 1 : 0);
}

// The box's faces relative to the eye: X0, X1, Y0, Y1, Z0, Z1.
struct box_faces {
    float lo[3], hi[3];
};
// The box halfwords are offsets from the object's position. With position 100, eye 40 and offsets
// -10 and 10, the faces lie at 50 and 70. No rotation is applied, so the box stays aligned with
// the world axes.
box_faces faces_of(const scene_object& o, const vec& eye) {
    const float pos[3] = {o.x(), o.y(), o.z()};
    box_faces f;
    for (uint32_t a = 0; a < 3; a++) {
        const float d = pos[a] - eye[a];
        f.lo[a] = d + static_cast<float>(o.box_min(a).get());
        f.hi[a] = d + static_cast<float>(o.box_max(a).get());
    }
    return f;
}

// 1 when none of the corners (bits x, y, z: 0 = low face, 1 = high face) is inside.
template <size_t N>
uint32_t corners_outside(const routine& r, const box_faces& f, const uint8_t (&corners)[N]) {
    // Corner 5, for example, has bits 1 and 4 set: high x, low y, high z. The first corner found
    // inside settles the answer and the rest are skipped.
    for (uint8_t bits : corners) {
        const float x = (bits & 1) ? f.hi[0] : f.lo[0];
        const float y = (bits & 2) ? f.hi[1] : f.lo[1];
        const float z = (bits & 4) ? f.hi[2] : f.lo[2];
        if (r.call(fn::point_in_view_frustum, x, y, z) != 0) {
            return 0;
        }
    }
    return 1;
}

// Relies on the eye, axes and extents left in the shared block by setup_view_frustum, and computes
// none of them itself.
void box_outside_view_frustum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::box_outside_view_frustum);
    const auto o = r.arg<scene_object>();
    const mem_span<float> e = r.span<float>(ram::frustum_eye, 3);
    // Four corners only: (X0,Y0,Z0), (X1,Y1,Z1), (X0,Y1,Z0), (X1,Y0,Z1).
    static constexpr uint8_t four[] = {0, 7, 2, 5};
    r.ret(corners_outside(r, faces_of(o, {e[0], e[1], e[2]}), four));
}

// Takes the camera as arguments and loads its axes and extents into the shared block, because the
// point test reads them from there. The stored eye is left alone; the argument is used instead.
// Afterwards the block describes this camera, so setup_view_frustum must run again before a
// single-camera box test can rely on its own values.
void box_outside_camera_frustum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::box_outside_camera_frustum);
    const auto [o, ex, ey, ez, bx, by, bz, ux, uy, uz, rx, ry, rz] =
        r.args<scene_object, float, float, float, float, float, float, float, float, float, float, float, float>();
    // The arguments arrive as back, up, right, while store_axes takes right, up, back.
    store_axes(r, {rx, ry, rz}, {ux, uy, uz}, {bx, by, bz});
    const float horizontal =
        far_extent(r, fov_tangent(r, ram::camera_box_fov_factor(rdram)), ram::camera_box_extent_factor(rdram));
    ram::far_half_extent_horizontal(rdram) = horizontal;
    recomp::run_game_hook(recomp::GameHook::scale_projection_b, rdram, ctx);
    // Uses the local value, not the field the hook may have just widened. Reading the field back
    // would stretch the vertical extent along with the horizontal one.
    ram::far_half_extent_vertical(rdram) = horizontal / ram::aspect_ratio(rdram);
    static constexpr uint8_t eight[] = {0, 1, 2, 3, 4, 5, 6, 7};
    r.ret(corners_outside(r, faces_of(o, {ex, ey, ez}), eight));
}

// The camera's eye and axes in the order the camera forms of the tests take them.
uint32_t call_camera_test(const routine& r, fn_addr test, uint32_t object, const camera_view& c) {
    // This order must match the argument lists of box_outside_camera_frustum and
    // sphere_outside_camera_frustum. The values are plain floats, so a swapped pair of axes would
    // still compile.
    return r.call(test, object, c.eye[0], c.eye[1], c.eye[2], c.back[0], c.back[1], c.back[2], c.up[0], c.up[1], c.up[2],
                  c.right[0], c.right[1], c.right[2]);
}

// Culled only when every camera in use misses it.
uint32_t culled_for_cameras(const routine& r, uint32_t object, fn_addr single, fn_addr per_camera) {
    // Bit 1 of the flags means two cameras are in use. When it is clear, the cheaper test against
    // the prepared frustum decides alone.
    if ((ram::scene_change_flags(r.rdram()) & 2) == 0) {
        return r.call(single, object);
    }
    // Stops at the first camera that sees the object: culled for camera 0 but visible to camera 1
    // gives 0, so it is drawn.
    for (uint32_t c = 0; c < 2; c++) {
        if (call_camera_test(r, per_camera, object, camera_of(r, c)) == 0) {
            return 0;
        }
    }
    return 1;
}

void is_object_culled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_object_culled);
    r.ret(culled_for_cameras(r, r.arg<uint32_t>(), fn::box_outside_view_frustum, fn::box_outside_camera_frustum));
}

// Needs no shared axes or eye, but both callers depend on the slopes from setup_view_frustum,
// which are not recalculated per camera. The clip planes are read directly.
uint32_t sphere_culled(const routine& r, const scene_object& o, const vec& eye, const vec& right, const vec& up,
                       const vec& back) {
    uint8_t* rdram = r.rdram();
    // For the sphere tests the first box halfword holds the radius, not a face offset.
    const float radius = static_cast<float>(o.box_min(0).get());
    const vec d{o.x() - eye[0], o.y() - eye[1], o.z() - eye[2]};
    auto dot = [&](const vec& v) { return v[0] * d[0] + v[1] * d[1] + v[2] * d[2]; };
    // The absolute value folds left onto right, so one comparison covers both side planes; the
    // next line does the same for top and bottom.
    const float h = std::fabs(dot(right));
    const float a = std::fabs(dot(up));
    const float depth = -dot(back);
    // The sphere is culled once it lies wholly beyond one limit. With radius 10, depth 100 and a
    // slope of 0.5 the sideways limit is 50: an offset of 55 leaves 45 and is kept, while 65
    // leaves 55 and is culled. Touching a limit is not enough, since the comparisons are strict.
    const bool culled = radius + depth < ram::near_clip(rdram) || depth - radius > ram::far_clip(rdram) ||
                        a - radius > ram::frustum_slope_vertical(rdram) * depth ||
                        h - radius > ram::frustum_slope_horizontal(rdram) * depth;
    return culled ? 1 : 0;
}

void sphere_outside_view_frustum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sphere_outside_view_frustum);
    const auto o = r.arg<scene_object>();
    const mem_span<float> e = r.span<float>(ram::frustum_eye, 3);
    const mem_span<float> v = frustum_axes(r);
    r.ret(sphere_culled(r, o, {e[0], e[1], e[2]}, {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}));
}

// Hands its arguments straight to the test and, unlike the box form, leaves the shared axes and
// extents unchanged.
void sphere_outside_camera_frustum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sphere_outside_camera_frustum);
    const auto [o, ex, ey, ez, bx, by, bz, ux, uy, uz, rx, ry, rz] =
        r.args<scene_object, float, float, float, float, float, float, float, float, float, float, float, float>();
    r.ret(sphere_culled(r, o, {ex, ey, ez}, {rx, ry, rz}, {ux, uy, uz}, {bx, by, bz}));
}

// Same camera choice as is_object_culled, but for objects whose first box halfword is a radius;
// the caller has to pick the routine that fits the object's data.
void is_object_sphere_culled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_object_sphere_culled);
    r.ret(culled_for_cameras(r, r.arg<uint32_t>(), fn::sphere_outside_view_frustum, fn::sphere_outside_camera_frustum));
}

} // namespace

routine_table culling_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(point_in_view_frustum),
        US_ROUTINE(box_outside_camera_frustum),
        US_ROUTINE(box_outside_view_frustum),
        US_ROUTINE(is_object_culled),
        US_ROUTINE(setup_view_frustum),
        US_ROUTINE(sphere_outside_camera_frustum),
        US_ROUTINE(sphere_outside_view_frustum),
        US_ROUTINE(is_object_sphere_culled),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
