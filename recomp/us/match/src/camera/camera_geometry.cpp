// Geometry derived from the match camera's view: a line against a plane, the view-projection
// matrix rebuilt at most once a frame, points projected to the screen, each figure's screen
// position with its off-screen flags, and the ray from the eye through a point of the view to
// the ground.
#include <cmath>

#include "camera_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace camera;

using s49::ram::smallest_plane_coefficient;
using s49::ram::ray_half_fovy_factor;
using s49::ram::table_angle_factor;
using s49::ram::cone_fovy_factor;
// The scene number in which figures get screen positions; with any other number
// update_figure_screen_position returns and leaves the figure's coordinates and flags as they
// were.
constexpr uint8_t match_view_drawn = 4;
constexpr uint32_t off_screen_c4 = 0x800;
constexpr uint16_t off_screen_f2 = 0x1000;

// The game state's frame counter, which keys the once-a-frame rebuilds.
constexpr global<uint16_t> frame_counter{0x8013DF20};

struct vec3 {
    float x, y, z;
};

// Copies three consecutive floats to the host, so a later write through the same address does not
// change the values already taken. intersect_line_with_plane may therefore be given an out that
// overlaps one of its points.
vec3 read_vec(const routine& r, uint32_t a) {
    const mem_span<float> v = r.span<float>(a, 3);
    return {v[0], v[1], v[2]};
}

vec3 eye_of(const match_camera& c) { return {c.eye_x(), c.eye_y(), c.eye_z()}; }
vec3 target_of(const match_camera& c) { return {c.view_target_x(), c.view_target_y(), c.view_target_z()}; }

// The plane is a*x + b*y + c*z + d = 0. The line is followed along x, along y when x hardly
// changes, or along z when neither does, so no slope is divided by a tiny difference. It has no
// ends: a hit behind p1 or beyond p2 also counts. Returns 1 with the point in out, or 0 when line
// and plane are nearly parallel.
void intersect_line_with_plane(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intersect_line_with_plane);
    const auto [a, b, c, d, p1_addr, p2_addr, out_addr] =
        r.args<float, float, float, float, uint32_t, uint32_t, uint32_t>();
    const vec3 p1 = read_vec(r, p1_addr);
    const vec3 p2 = read_vec(r, p2_addr);
    const mem_span<float> out = r.span<float>(out_addr, 3);
    const float dx = p2.x - p1.x;
    const float dy = p2.y - p1.y;
    const float dz = p2.z - p1.z;
    auto magnitude = [&r](float v) { return r.call<float>(engine::fn::fabs_float, v); };
    if (magnitude(dx) > 0.0001f) {
        const float ry = dy / dx;
        const float rz = dz / dx;
        const float den = a + b * ry + c * rz;
        if (magnitude(den) < 0.00001f) {
            r.ret(0);
            return;
        }
        // The plane equation solved for x, with y and z written as p1 plus slope times (x - p1.x).
        // For the plane y = 0 and a line from (0, 10, 0) through (4, 2, 0), ry and den are both
        // -2, x is -10 / -2 = 5 and the point is (5, 0, 0).
        const float x = (p1.x * (b * ry + c * rz) - b * p1.y - c * p1.z - d) / den;
        out[0] = x;
        out[1] = p1.y + (x - p1.x) * ry;
        out[2] = p1.z + (x - p1.x) * rz;
        r.ret(1);
        return;
    }
    // x counts as constant from here on. It is stored before the remaining parallel tests, so out
    // can be partly written even when 0 is returned.
    out[0] = p1.x;
    if (magnitude(dy) > 0.0001f) {
        const float rz = dz / dy;
        const float den = b + c * rz;
        if (magnitude(den) < 0.00001f) {
            r.ret(0);
            return;
        }
        const float y = (p1.y * c * rz - a * p1.x - c * p1.z - d) / den;
        out[1] = y;
        out[2] = p1.z + (y - p1.y) * rz;
        r.ret(1);
        return;
    }
    out[1] = p1.y;
    if (double(magnitude(c)) < smallest_plane_coefficient(rdram)) {
        r.ret(0);
        return;
    }
    out[2] = -(a * out[0].get() + b * out[1].get() + d) / c;
    r.ret(1);
}

// Stretches or shrinks the direction (vx, vy) until it ends on the edge of the square from -1 to
// 1, so its own length is lost: (3, 1.5) becomes (1, 0.5).
void get_square_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_square_direction);
    const auto [first, second, vx, vy] = r.args<uint32_t, uint32_t, float, float>();
    const float t = r.call<float>(engine::fn::atan2_by_table, vy, vx);
    const float s = sine(r, t);
    const float c = cosine(r, t);
    float u;
    float v;
    // The bounds are 45, 315, 135 and 225 degrees in radians, written for an angle counted from 0
    // to a full turn. In each sector the divisor is the larger of sine and cosine, which keeps it
    // away from 0.
    if (t < 0.7853982f || t >= 5.497787f) {
        u = 1.0f;
        v = s / c;
    } else if (t < 2.3561945f) {
        u = c / s;
        v = 1.0f;
    } else if (t < 3.9269907f) {
        u = -1.0f;
        v = -s / c;
    } else {
        u = -c / s;
        v = -1.0f;
    }
    r.span<float>(first, 1)[0] = u;
    r.span<float>(second, 1)[0] = v;
}

// The angles that carry the +x axis onto (x, y, z) when the rise is applied about z and then the
// turn about y. z is negated because a positive turn about y moves +x toward -z.
void get_direction_angles(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_direction_angles);
    const auto [x, y, z, turn_addr, rise_addr] = r.args<float, float, float, uint32_t, uint32_t>();
    const double k = table_angle_factor(rdram);
    const float turn = r.call<float>(engine::fn::atan2_by_table, -z, x);
    const float rise = r.call<float>(engine::fn::atan2_by_table, y, std::sqrt(x * x + z * z));
    r.span<float>(turn_addr, 1)[0] = static_cast<float>(k * turn);
    r.span<float>(rise_addr, 1)[0] = static_cast<float>(k * rise);
}

// Picks a point in the plane through the view target and follows the line from the eye through it
// to the ground, y = 0. sx and sy give only a direction; w sets how far to go, 0 being the target
// and 1 the view's edge. length_addr receives the distance from eye to target, not to the hit. The
// result is that of intersect_line_with_plane.
void cast_camera_ray_to_plane(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cast_camera_ray_to_plane);
    const auto [out, length_addr, sx, sy, w] = r.args<uint32_t, uint32_t, float, float, float>();
    const match_camera c = cam(r);
    const vec3 eye = eye_of(c);
    const vec3 target = target_of(c);
    const vec3 v{eye.x - target.x, eye.y - target.y, eye.z - target.z};
    const float dist = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    r.span<float>(length_addr, 1)[0] = dist;
    const float a = static_cast<float>(double(scene3d::ram::field_of_view(rdram) * 0.5f) * ray_half_fovy_factor(rdram));
    // Sine over cosine is the tangent, so h is half the view's height at the target's distance.
    // With a distance of 100, a tangent of 0.2 and an aspect ratio of 1.5, h is 20 and wdt is 30.
    const float h = dist * sine(r, a) / cosine(r, a);
    const float wdt = scene3d::ram::aspect_ratio(rdram) * h;
    // Locals: the square direction and the two angles, the three matrices, the point.
    const recomp::StackFrame frame(ctx, 16 + 3 * 64 + 16);
    // Four floats fill the first 16 bytes, the 64-byte matrices start at 16, 80 and 144, and the
    // point takes 12 bytes from 208. A change to one offset must be matched in the frame size.
    const uint32_t u1 = frame.addr(0), u2 = frame.addr(4), yaw = frame.addr(8), rise = frame.addr(12);
    const uint32_t rise_m = frame.addr(16), yaw_m = frame.addr(80), rot = frame.addr(144), q = frame.addr(208);
    r.call(fn::get_square_direction, u1, u2, sx, sy);
    const float horizontal = -r.span<float>(u1, 1)[0].get() * wdt * w;
    const float vertical = r.span<float>(u2, 1)[0].get() * h * w;
    r.call(fn::get_direction_angles, v.x, v.y, v.z, yaw, rise);
    r.call(os::fn::build_rotation_matrix, rise_m, r.span<float>(rise, 1)[0].get(), 0.0f, 0.0f, 1.0f);
    r.call(os::fn::build_rotation_matrix, yaw_m, r.span<float>(yaw, 1)[0].get(), 0.0f, 1.0f, 0.0f);
    r.call(os::fn::multiply_fixed_matrices, rise_m, yaw_m, rot);
    // The view axis is x before the rotation, so an offset with x = 0 stays square to the view
    // once it is rotated. Adding the target afterwards makes it a world position.
    r.call(os::fn::transform_point_by_fixed_matrix, rot, 0.0f, vertical, horizontal, q, q + 4, q + 8);
    const mem_span<float> qv = r.span<float>(q, 3);
    qv[0] = target.x + qv[0];
    qv[1] = target.y + qv[1];
    qv[2] = target.z + qv[2];
    const recomp::StackFrame eye_frame(ctx, 16);
    const mem_span<float> e = r.span<float>(eye_frame.addr(0), 3);
    e[0] = eye.x;
    e[1] = eye.y;
    e[2] = eye.z;
    r.ret(r.call(fn::intersect_line_with_plane, 0.0f, 1.0f, 0.0f, 0.0f, eye_frame.addr(0), q, out));
}

// Multiplies view by projection in fixed point and converts just the product to floats. The frame
// stamp is left alone here; project_point_to_screen sets it.
void rebuild_view_projection_matrix(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rebuild_view_projection_matrix);
    const match_camera c = cam(r);
    const recomp::StackFrame frame(ctx, 64);
    r.call(os::fn::build_lookat_matrix, ram::view_matrix, c.eye_x().get(), c.eye_y().get(), c.eye_z().get(),
           c.view_target_x().get(), c.view_target_y().get(), c.view_target_z().get(), 0.0f, 1.0f, 0.0f);
    r.call(os::fn::multiply_fixed_matrices, ram::view_matrix, scene3d::ram::frame_projections, frame.addr());
    r.call(os::fn::fixed_matrix_to_float, ram::view_projection_matrix, frame.addr());
}

void project_point_to_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_point_to_screen);
    const auto [x, y, z, sx_addr, sy_addr, w_addr] = r.args<float, float, float, uint32_t, uint32_t, uint32_t>();
    const uint16_t now = frame_counter(rdram);
    // The first projection of a frame fixes the matrix for the rest of it: a camera moved later in
    // the same frame shows up only once the counter has changed.
    if (now != ram::view_matrix_stamp(rdram)) {
        r.call(fn::rebuild_view_projection_matrix);
        ram::view_matrix_stamp(rdram) = now;
    }
    const mem_span<float> m = r.span<float>(ram::view_projection_matrix, 16);
    // The point is a row vector with a fourth component of 1. The matrix column for depth is
    // skipped, as no caller receives a depth.
    const float sx = x * m[0] + y * m[4] + z * m[8] + m[12];
    const float sy = x * m[1] + y * m[5] + z * m[9] + m[13];
    const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
    const mem_span<float> outs[3] = {r.span<float>(sx_addr, 1), r.span<float>(sy_addr, 1), r.span<float>(w_addr, 1)};
    // At or behind the eye all three outputs become 0, which avoids dividing by 0. Since 0, 0 is
    // also the centre of the screen, only w tells the two cases apart.
    const bool in_front = w > 0.0f;
    outs[0][0] = in_front ? sx / w : 0.0f;
    outs[1][0] = in_front ? sy / w : 0.0f;
    outs[2][0] = in_front ? w : 0.0f;
}

void project_position_to_screen(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::project_position_to_screen);
    const auto [point, sx, sy, w] = r.args<uint32_t, uint32_t, uint32_t, uint32_t>();
    const vec3 p = read_vec(r, point);
    r.call(fn::project_point_to_screen, p.x, p.y, p.z, sx, sy, w);
}

// Stores what the figures of one frame share: the eye-to-target vector, not normalised, its
// length, and a radius around the target.
void update_view_cone(const routine& r, const match_camera& c) {
    uint8_t* rdram = r.rdram();
    const vec3 eye = eye_of(c);
    const vec3 target = target_of(c);
    const mem_span<float> v = r.span<float>(ram::view_vector, 3);
    v[0] = target.x - eye.x;
    v[1] = target.y - eye.y;
    v[2] = target.z - eye.z;
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    ram::view_vector_length(rdram) = length;
    const float a = static_cast<float>(cone_fovy_factor(rdram) * double(scene3d::ram::field_of_view(rdram)));
    const float hv = length * sine(r, a) / cosine(r, a);
    const float wv = scene3d::ram::aspect_ratio(rdram) * hv;
    // Half the view's diagonal at the target's distance, plus a margin of 50. Half sizes of 40 and
    // 30 give 50 + 50 = 100, so a point at this radius lies outside the picture.
    ram::view_radius(rdram) = std::sqrt(wv * wv + hv * hv) + 50.0f;
}

void update_figure_screen_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_figure_screen_position);
    const match_figure f = r.arg<match_figure>();
    if (scene3d::ram::scene_number(rdram) != match_view_drawn) {
        return;
    }
    const match_camera c = cam(r);
    const uint16_t now = frame_counter(rdram);
    // The cone has a stamp of its own, apart from the matrix stamp, because either can be needed
    // first in a frame.
    if (now != ram::view_cone_stamp(rdram)) {
        ram::view_cone_stamp(rdram) = now;
        update_view_cone(r, c);
    }
    const vec3 eye = eye_of(c);
    const vec3 w{f.pos_x() - eye.x, f.pos_y() - eye.y, f.pos_z() - eye.z};
    const vec3 v = read_vec(r, ram::view_vector);
    const float along = v.x * w.x + v.y * w.y + v.z * w.z;
    // The cosine of the angle between the view axis and the line from eye to figure. Above 0.1
    // means less than about 84 degrees off the axis.
    const float k = along / (ram::view_vector_length(rdram) * std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z));
    const recomp::StackFrame frame(ctx, 16);
    const uint32_t discarded_w = frame.addr(0);
    if (double(k) > 0.1) {
        r.call(fn::project_point_to_screen, f.pos_x().get(), f.pos_y().get(), f.pos_z().get(), f.screen_x().addr(),
               f.screen_y().addr(), discarded_w);
    } else {
        // Behind or beside the eye: the ground point at the view's edge in the figure's direction.
        const float tx = c.view_target_x();
        const float tz = c.view_target_z();
        // The angle is counted from +z, which is why sine goes with x and cosine with z below. The
        // distance written to the frame is not used.
        const float b = r.call<float>(fn::get_angle_and_distance_to_point, tz, tx, f.pos_z().get(), f.pos_x().get(),
                                      frame.addr(8));
        const float radius = ram::view_radius(rdram);
        r.call(fn::project_point_to_screen, tx + radius * sine(r, b), 0.0f, tz + radius * cosine(r, b),
               f.screen_x().addr(), f.screen_y().addr(), discarded_w);
    }
    const float sx = std::fabs(f.screen_x().get());
    const float sy = std::fabs(f.screen_y().get());
    // The picture ends at 1.0 on both axes, so the two bits differ by a border: 1.1 sets just the
    // 0x1000 bit, 1.3 sets both.
    if (sx > 1.2f || sy > 1.2f) {
        f.flags_c4() |= off_screen_c4;
    }
    if (sx > 1.0f || sy > 1.0f) {
        f.flags_f2() |= off_screen_f2;
    }
}

} // namespace

// Lists the routines reached through r.call; read_vec, eye_of, target_of and update_view_cone are
// plain helpers and stay out. The table is static so that it outlives the call.
routine_table camera_geometry_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(intersect_line_with_plane),
        US_ROUTINE(get_square_direction),
        US_ROUTINE(cast_camera_ray_to_plane),
        US_ROUTINE(get_direction_angles),
        US_ROUTINE(rebuild_view_projection_matrix),
        US_ROUTINE(project_point_to_screen),
        US_ROUTINE(project_position_to_screen),
        US_ROUTINE(update_figure_screen_position),
    };
    return {match_logic_section, table};
}

} // namespace us::match
