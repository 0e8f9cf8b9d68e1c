// Launch set-up: a kick's description (horizontal and vertical speed, total speed and elevation,
// or the packed halfwords of the flight planner) turned into the ball's motion fields, and where
// a moving figure will be, for aiming a pass at it.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "ball_access.hpp"
#include "us_common/addresses/engine.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

constexpr float aim_limit_x = 341.0f; // ten units inside the touch lines

// Splits the horizontal speed into x and z parts; vel_y is left alone. Direction 0 points along +z
// and pi/2 along +x, so a speed of 2 at pi/2 gives vel_x 2 and vel_z about 0.
void set_ball_velocity_from_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_velocity_from_direction);
    const ball_record b = r.arg<ball_record>();
    const float dir = b.direction();
    b.vel_x() = b.speed() * console_sin(r, dir);
    b.vel_z() = b.speed() * console_cos(r, dir);
}

// Raises a ball that lies below the rest height before a launch; a ball already higher is struck
// from where it is.
ball_record lifted_ball(const routine& r) {
    const ball_record b = match_ball_record(r);
    if (b.y() < rest_height) {
        b.y() = rest_height;
    }
    return b;
}

// Takes the two speed components as given and derives the other pair: h 3 and v 4 give a total
// speed of 5 and an elevation of about 0.927 rad.
void launch_ball_horizontal_vertical(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_horizontal_vertical);
    const auto [h, v, dir] = r.args<float, float, float>();
    const ball_record b = lifted_ball(r);
    b.vel_y() = v;
    b.total_speed() = std::sqrt(h * h + v * v);
    b.elevation() = r.call<float>(engine::fn::atan2_by_table, v, h);
    b.speed() = h;
    b.direction() = dir;
    // Must come last, since it reads the speed and direction just stored in the record.
    r.call(fn::set_ball_velocity_from_direction, b.addr());
}

// The reverse of the launch above: total speed 5 at 0.927 rad gives vel_y 4 and horizontal speed
// 3.
void launch_ball_speed_elevation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_speed_elevation);
    const auto [s, dir, e] = r.args<float, float, float>();
    const ball_record b = lifted_ball(r);
    b.total_speed() = s;
    b.direction() = dir;
    b.elevation() = e;
    b.vel_y() = s * console_sin(r, e);
    b.speed() = s * console_cos(r, e);
    r.call(fn::set_ball_velocity_from_direction, b.addr());
}

// Speed and elevation arrive as signed halfwords with 8 fraction bits, so a speed of 384 means
// 1.5. The elevation also needs the scale from ram before it is an angle.
void launch_ball_packed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_packed);
    const auto [speed, dir, elevation] = r.args<int16_t, float, int16_t>();
    const float e = static_cast<float>(static_cast<double>(static_cast<float>(elevation) / 256.0f) *
                                       ball_ram::launch_elevation_scale(rdram));
    r.call(fn::launch_ball_speed_elevation, static_cast<float>(speed) / 256.0f, dir, e);
}

// Moves b ahead n frames in a straight line at its present heading and speed, then measures that
// point from figure a.
void get_bearing_to_moved_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_bearing_to_moved_figure);
    const auto [a, b, n, out] = r.args<match_figure, match_figure, uint16_t, uint32_t>();
    const float heading = b.heading();
    const float frames = static_cast<float>(n);
    const float z = b.pos_z() + console_cos(r, heading) * b.speed() * frames;
    // Only x is limited: from x 330, moving 2 a frame sideways for 10 frames, the point is 341 and
    // not 350.
    const float x = std::clamp(b.pos_x() + console_sin(r, heading) * b.speed() * frames, -aim_limit_x, aim_limit_x);
    r.call<float>(fn::get_angle_and_distance_from_position, a.addr(), z, x, out);
    // The call's own return value is dropped; the result is the second float at out.
    r.ret(r.span<float>(out, 2)[1].get());
}

} // namespace

routine_table launch_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_bearing_to_moved_figure),
        US_ROUTINE(set_ball_velocity_from_direction),
        US_ROUTINE(launch_ball_horizontal_vertical),
        US_ROUTINE(launch_ball_speed_elevation),
        US_ROUTINE(launch_ball_packed),
    };
    return {match_motion_section, table};
}

} // namespace us::match
