// What a camera can see of the static scenery, as five axis-aligned boxes along the view depth,
// recomputed whenever a camera is set and handed to the grid code box by box.
#include <algorithm>

#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_scene3d/routines.hpp"

#include "cameras.hpp"

namespace us::scene3d {
namespace {

// Together with slice_bytes this gives the 120 bytes per camera (5 * 24) written out as a literal
// in the slice addresses below; changing either constant means changing those literals too.
constexpr uint32_t slices_per_camera = 5;
// Six floats: minimum and maximum x, then y, then z.
constexpr uint32_t slice_bytes = 24;

// Turns the four corners of the view at depth 1 into world directions using the camera's right, up
// and back vectors. They are not normalised: their depth part is 1, so scaling one by t reaches
// the plane at depth t. The result lands in shared arrays that hold one camera at a time.
void compute_frustum_corners(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_frustum_corners);
    const uint32_t c = camera_index(r, r.arg<uint32_t>());
    const float t = r.call<float>(fn::tangent, static_cast<float>(static_cast<double>(ram::field_of_view(rdram)) *
                                                                  ram::slice_fov_factor(rdram)));
    const auto h = static_cast<float>(ram::slice_extent_factor(rdram) * static_cast<double>(t));
    // h is the half width at depth 1, and the aspect ratio turns it into the half height: 0.8 at
    // an aspect of 4:3 gives 0.6.
    const float k = h / ram::aspect_ratio(rdram);
    const float corners[4][3] = {{h, k, -1.0f}, {-h, k, -1.0f}, {h, -k, -1.0f}, {-h, -k, -1.0f}};
    const camera_view cam = camera_of(r, c);
    const mem_span<float> xs = r.span<float>(ram::corner_x, 4);
    const mem_span<float> ys = r.span<float>(ram::corner_y, 4);
    const mem_span<float> zs = r.span<float>(ram::corner_z, 4);
    for (uint32_t i = 0; i < 4; i++) {
        const auto [x, y, z] = corners[i];
        xs[i] = cam.right[0] * x + cam.up[0] * y + cam.back[0] * z;
        ys[i] = cam.right[1] * x + cam.up[1] * y + cam.back[1] * z;
        zs[i] = cam.right[2] * x + cam.up[2] * y + cam.back[2] * z;
    }
}

void compute_frustum_slices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_frustum_slices);
    const uint32_t c = camera_index(r, r.arg<uint32_t>());
    // The corner arrays are overwritten for each camera, so they must be filled for this camera
    // just before they are read.
    r.call(fn::compute_frustum_corners, c);
    const camera_view cam = camera_of(r, c);
    const mem_span<float> xs = r.span<float>(ram::corner_x, 4);
    const mem_span<float> ys = r.span<float>(ram::corner_y, 4);
    const mem_span<float> zs = r.span<float>(ram::corner_z, 4);
    const float dir[4][3] = {{xs[0], ys[0], zs[0]}, {xs[1], ys[1], zs[1]}, {xs[2], ys[2], zs[2]}, {xs[3], ys[3], zs[3]}};
    const float far = ram::far_clip(rdram);
    const float step = far * 0.2f;
    float t = 0.0f;
    // A positive far distance gives five slices; the count is bounded as well, since a far
    // distance too small for its fifth to be a step would otherwise never end the loop.
    for (uint32_t k = 0; k < slices_per_camera && static_cast<double>(far) - 0.5 * static_cast<double>(step) > static_cast<double>(t); k++) {
        // The box of the slice's eight corners: the four directions at its near and far depth.
        float lo[3], hi[3];
        for (uint32_t a = 0; a < 3; a++) {
            // Corner 0 at the near depth seeds both bounds, which is why the loop below starts at
            // 1.
            lo[a] = hi[a] = cam.eye[a] + dir[0][a] * t;
        }
        for (uint32_t j = 1; j < 8; j++) {
            // Corners 0 to 3 lie at the near depth and 4 to 7 at the far depth, while j & 3 picks
            // the direction: j = 6 is direction 2 at t + step. In the first slice t is 0, so all
            // near corners coincide with the eye.
            const float depth = j < 4 ? t : t + step;
            for (uint32_t a = 0; a < 3; a++) {
                const float v = cam.eye[a] + dir[j & 3][a] * depth;
                lo[a] = std::min(lo[a], v);
                hi[a] = std::max(hi[a], v);
            }
        }
        const mem_span<float> slice = r.span<float>(ram::frustum_slices + 120 * c + slice_bytes * k, 6);
        for (uint32_t a = 0; a < 3; a++) {
            slice[2 * a] = lo[a];
            slice[2 * a + 1] = hi[a];
        }
        t += step;
    }
}

void update_frustum_slices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_frustum_slices);
    r.call(fn::compute_frustum_slices, 0);
    // The second camera's boxes are recomputed only while this flag bit is set; otherwise they
    // keep their last values.
    if ((ram::scene_change_flags(rdram) & 2) != 0) {
        r.call(fn::compute_frustum_slices, 1);
    }
}

// Works from the stored boxes and computes none itself, so compute_frustum_slices must have run
// for this camera since it last changed.
void process_frustum_slices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::process_frustum_slices);
    const uint32_t c = camera_index(r, r.arg<uint32_t>());
    ram::grid_query_camera(rdram) = c;
    r.call(fn::begin_grid_query, c);
    for (uint32_t k = 0; k < slices_per_camera; k++) {
        const mem_span<float> s = r.span<float>(ram::frustum_slices + 120 * c + slice_bytes * k, 6);
        // Bounds go over as integers cut towards zero, so a range of -10.7 to 10.7 arrives as -10
        // to 10. Their order matches the stored one: minimum then maximum for x, y and z.
        r.call(fn::draw_grid_cells_in_box, recomp::trunc_w(s[0].get()), recomp::trunc_w(s[1].get()),
               recomp::trunc_w(s[2].get()), recomp::trunc_w(s[3].get()), recomp::trunc_w(s[4].get()),
               recomp::trunc_w(s[5].get()));
    }
}

} // namespace

routine_table frustum_slice_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(compute_frustum_corners),
        US_ROUTINE(compute_frustum_slices),
        US_ROUTINE(update_frustum_slices),
        US_ROUTINE(process_frustum_slices),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
