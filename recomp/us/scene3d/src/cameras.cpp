// The two cameras: an eye and three axes kept in parallel float arrays (camera c at base + 4c),
// one projection for both, and the matrices rebuilt from them every frame: the perspectives,
// the billboard rotations and the reflection-mapping look-at.
#include <cmath>

#include "us_common/addresses/os.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/routine.hpp"
#include "us_scene3d/routines.hpp"

#include "cameras.hpp"

namespace us::scene3d {

// The index is unsigned, so a negative number passed by a caller arrives as a huge one and fails
// the same test.
uint32_t camera_index(const routine& r, uint32_t camera) {
    if (camera > 1) {
        r.fatal("camera %u does not exist\n", camera);
    }
    return camera;
}

// Gathers one camera from the parallel arrays: base[0], base[1] and base[2] are the x, y and z
// arrays, so camera 1's y is at base[1] + 4. The index is not checked here and must already be 0
// or 1.
camera_view camera_of(const routine& r, uint32_t camera) {
    auto read3 = [&](const uint32_t (&base)[3]) {
        return std::array<float, 3>{r.span<float>(base[0] + 4 * camera, 1)[0].get(),
                                    r.span<float>(base[1] + 4 * camera, 1)[0].get(),
                                    r.span<float>(base[2] + 4 * camera, 1)[0].get()};
    };
    return {read3(ram::cameras.eye), read3(ram::cameras.back), read3(ram::cameras.up), read3(ram::cameras.right)};
}

namespace {

// Scales by the length: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
std::array<float, 3> unit(float x, float y, float z) {
    const float len = std::sqrt(x * x + y * y + z * z);
    return {x / len, y / len, z / len};
}

// The counterpart of camera_of's read3: it scatters one vector over the three component arrays,
// touching just this camera's slot in each.
void store3(const routine& r, const uint32_t (&base)[3], uint32_t camera, const std::array<float, 3>& v) {
    for (uint32_t i = 0; i < 3; i++) {
        r.span<float>(base[i] + 4 * camera, 1)[0] = v[i];
    }
}

// Takes an eye, a backward direction and an approximate up. Back keeps its given direction; right
// is up x back, and up is then rebuilt as back x right so that it is perpendicular to both. Up (0,
// 1, 0) with back (0, 0, 1) gives right (1, 0, 0) and the same up again.
void set_camera_lookat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_lookat);
    const auto [raw_camera, ex, ey, ez, bx, by, bz, ux, uy, uz] =
        r.args<uint32_t, float, float, float, float, float, float, float, float, float>();
    // Checked before the first store, because the index goes straight into address arithmetic.
    const uint32_t c = camera_index(r, raw_camera);
    store3(r, ram::cameras.eye, c, {ex, ey, ez});
    // Zero vectors divide by zero: infinities and NaNs, as the float unit gives them.
    const auto b = unit(bx, by, bz);
    const auto u = unit(ux, uy, uz);
    // Room for two vectors of three floats: right at offset 0, up at offset 12.
    const recomp::StackFrame frame(ctx, 24);
    const uint32_t right = frame.addr(0);
    const uint32_t up = frame.addr(12);
    r.call(fn::cross_product, u[0], u[1], u[2], b[0], b[1], b[2], right, right + 4, right + 8);
    const mem_span<float> rv = r.span<float>(right, 3);
    // Needs the right vector that the call above has just written. Swapping the two operands would
    // flip the sign of up.
    r.call(fn::cross_product, b[0], b[1], b[2], rv[0].get(), rv[1].get(), rv[2].get(), up, up + 4, up + 8);
    const mem_span<float> uv = r.span<float>(up, 3);
    store3(r, ram::cameras.back, c, b);
    store3(r, ram::cameras.up, c, {uv[0], uv[1], uv[2]});
    store3(r, ram::cameras.right, c, {rv[0], rv[1], rv[2]});
    // Comes last because the slices are worked out from the eye and axes stored above.
    r.call(fn::update_frustum_slices);
}

void set_camera_fovy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_fovy);
    // Just stores the value: the projection matrices keep the old angle until they are rebuilt,
    // and the culling picks it up at its next setup.
    ram::field_of_view(rdram) = r.arg<float>();
}

void set_camera_aspect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_camera_aspect);
    ram::aspect_ratio(rdram) = r.arg<float>();
}

// The planes are stored as given, without an order check. They feed both the projection and the
// depth limits of the culling, so the two stay in agreement once each has been refreshed.
void set_clip_planes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_clip_planes);
    const auto [near, far] = r.args<float, float>();
    ram::near_clip(rdram) = near;
    ram::far_clip(rdram) = far;
}

// Shared by both projections, so they differ in destination alone. The matrix and norm arguments
// are addresses that the call fills; the closing 1.0f is the matrix scale.
void perspective_into(const routine& r, uint32_t matrix, uint32_t norm) {
    uint8_t* rdram = r.rdram();
    r.call(os::fn::perspective, matrix, norm, ram::field_of_view(rdram).get(), ram::aspect_ratio(rdram).get(),
           ram::near_clip(rdram).get(), ram::far_clip(rdram).get(), 1.0f);
}

// Has one destination rather than a pair, and keeps the settings in force at the time of the call
// until it is called again.
void build_fixed_projection(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_fixed_projection);
    perspective_into(r, ram::fixed_projection, ram::fixed_projection_norm);
}

void update_projection(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_projection);
    // The low bit of the index picks one of two 64-byte matrices, so an index of 3 selects the
    // second. As the index alternates, the matrix of the previous frame stays intact while this
    // one is written.
    const uint32_t matrix = ram::frame_projections + 64 * (ram::frame_buffer_index(rdram) & 1);
    perspective_into(r, matrix, ram::frame_projection_norm);
    // Must follow the build: the float copy is converted from the fixed-point matrix, so it
    // carries the same rounding.
    r.call(os::fn::fixed_matrix_to_float, ram::frame_projection_float, matrix);
}

void build_billboard_matrices(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_billboard_matrices);
    const recomp::StackFrame frame(ctx, 64);
    const uint32_t scratch = frame.addr(0);
    // Each camera owns 128 bytes, two matrices of 64. Camera 1 with an odd buffer index therefore
    // writes at 128 + 64 = 192 from the base.
    const uint32_t buffer = 64 * (ram::frame_buffer_index(rdram) & 1);
    for (uint32_t c = 0; c < 2; c++) {
        const camera_view cam = camera_of(r, c);
        const std::array<float, 3> b = cam.back;
        r.call(fn::basis_matrix, scratch, 0.0f, 0.0f, 0.0f, b[0], b[1], b[2], cam.up[0], cam.up[1], cam.up[2]);
        // The scratch matrix is reused below, so it has to be converted before the next
        // basis_matrix call overwrites it.
        r.call(fn::float_matrix_to_fixed, scratch, ram::camera_rotations + 128 * c + buffer);
        // Same facing direction, but with the world's y axis as the up vector instead of the
        // camera's own, so the camera's roll does not enter this rotation.
        r.call(fn::basis_matrix, scratch, 0.0f, 0.0f, 0.0f, b[0], b[1], b[2], 0.0f, 1.0f, 0.0f);
        r.call(fn::float_matrix_to_fixed, scratch, ram::camera_up_rotations + 128 * c + buffer);
    }
}

// Normalizes both directions and passes them as the look-at point and the up vector of an eye at
// the origin; position plays no part in the result. The matrix that the call also produces goes to
// the stack frame and is not read. The look-at data is double-buffered in steps of 32 bytes.
void update_reflection_lookat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_reflection_lookat);
    const auto [ax, ay, az, vx, vy, vz] = r.args<float, float, float, float, float, float>();
    const auto a = unit(ax, ay, az);
    const auto v = unit(vx, vy, vz);
    const recomp::StackFrame frame(ctx, 64);
    r.call(os::fn::reflection_lookat, frame.addr(0), ram::reflection_lookats + 32 * (ram::frame_buffer_index(rdram) & 1),
           0.0f, 0.0f, 0.0f, a[0], a[1], a[2], v[0], v[1], v[2]);
}

} // namespace

routine_table camera_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(update_reflection_lookat),
        US_ROUTINE(set_camera_lookat),
        US_ROUTINE(update_projection),
        US_ROUTINE(build_fixed_projection),
        US_ROUTINE(set_camera_fovy),
        US_ROUTINE(set_camera_aspect),
        US_ROUTINE(build_billboard_matrices),
        US_ROUTINE(set_clip_planes),
    };
    return {main_segment, table};
}

} // namespace us::scene3d
