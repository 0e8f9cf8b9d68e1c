#pragma once
// The stick that runs a controlled figure along a direction of the pitch under the match's view,
// as a player reads it off the screen. The game turns the stick's direction by the camera's
// heading (the eye's bearing from its target, read by the angle table, which gives a quarter
// turn's half for the bearing of no offset at all) and then carries it through the view's
// perspective: from the figure's feet seen on the plane through the target square to the line of
// sight, along the direction in that plane (up the screen and across it), back down onto the
// pitch from the eye. A figure flagged to skip the perspective (bit 0x800 of its flags C4) takes
// the turned direction as it is. This takes a direction of the pitch back through both steps.
// Directions of the pitch are angles with x along the sine and z along the cosine.
#include <cmath>
#include <cstdint>

#include "us_common/match.hpp"
#include "us_common/match_camera.hpp"

namespace view_stick {

inline constexpr double pi = 3.14159265358979323846;
inline constexpr uint32_t skips_the_perspective = 0x800;

struct Stick {
    int16_t x = 0, y = 0;
};

struct Vec {
    double x, y, z;
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator*(double k) const { return {x * k, y * k, z * k}; }
    double dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
};

// Where the line from p through q meets the plane n.X + d = 0; false when they run parallel.
inline bool meet(const Vec& n, double d, const Vec& p, const Vec& q, Vec& out) {
    const Vec along = q - p;
    const double den = n.dot(along);
    if (std::fabs(den) < 1e-6) {
        return false;
    }
    out = p + along * (-(n.dot(p) + d) / den);
    return true;
}

// The angle table's bearing of (y over x): no offset at all reads an eighth of a turn.
inline double table_bearing(double y, double x) { return x == 0.0 && y == 0.0 ? pi / 4 : std::atan2(y, x); }

// The stick, `deflection` out, that runs figure g towards (to_x, to_z) under the current view.
inline Stick towards(uint8_t* rdram, const us::match_figure& g, double to_x, double to_z, double deflection) {
    const us::match_camera cam = us::match_camera::at(rdram, "view stick");
    const Vec eye{cam.eye_x(), cam.eye_y(), cam.eye_z()};
    const Vec target{cam.view_target_x(), cam.view_target_y(), cam.view_target_z()};
    const Vec n = eye - target;
    const double fx = g.pos_x(), fz = g.pos_z();
    const double ground = std::atan2(to_x - fx, to_z - fz);
    double on_screen = ground;
    if ((g.flags_c4() & skips_the_perspective) == 0) {
        const double d = -n.dot(target);
        const Vec feet{fx, 0.0, fz}, ahead{fx + std::sin(ground), 0.0, fz + std::cos(ground)};
        Vec feet_seen{}, ahead_seen{};
        if (meet(n, d, eye, feet, feet_seen) && meet(n, d, eye, ahead, ahead_seen)) {
            // The plane's axes: up the screen and across it, the line of sight turned by its
            // heading about y and its rise about z.
            const double heading = std::atan2(-n.z, n.x), rise = std::atan2(n.y, std::hypot(n.x, n.z));
            const Vec up{-std::sin(rise) * std::cos(heading), std::cos(rise), std::sin(rise) * std::sin(heading)};
            const Vec across{std::sin(heading), 0.0, std::cos(heading)};
            const Vec step = ahead_seen - feet_seen;
            const double h = eye.y - feet_seen.y;
            on_screen = std::atan2(-step.dot(up) / h, step.dot(across) / h);
        }
    }
    const double turn = table_bearing(n.x, n.z) - pi / 2;
    const double stick = on_screen - turn - pi;
    return {static_cast<int16_t>(std::lround(deflection * std::cos(stick))),
            static_cast<int16_t>(std::lround(deflection * std::sin(stick)))};
}

} // namespace view_stick
