// Where the ball goes, for players who move to meet it: the step of the predicted path nearest
// to a point, and the point where the ball's line of motion (from its place at the start of the
// frame through its place now) crosses a circle around a player.
#include "us_match/routines.hpp"

#include <cmath>

#include "motion_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace motion;

constexpr float farthest_path_start = 5000000.0f;
constexpr float still = 0.001f;

void find_nearest_ball_path_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_nearest_ball_path_step);
    const auto [z, x] = r.args<float, float>();
    const auto squared_distance = [&, x = x, z = z](uint32_t i) {
        const ball_path_step s = r.at(ram::ball_path_table, i);
        const float dx = s.x() - x;
        const float dz = s.z() - z;
        return dx * dx + dz * dz;
    };
    float previous = squared_distance(0);
    if (previous > farthest_path_start) {
        r.ret(int16_t{-1});
        return;
    }
    // The first local minimum along the path.
    for (uint32_t i = 1; i < ball_path_steps; i++) {
        const float d = squared_distance(i);
        if (d > previous) {
            r.ret(static_cast<int16_t>(i - 1));
            return;
        }
        previous = d;
    }
    r.ret(static_cast<int16_t>(ball_path_steps - 1));
}

struct point {
    float z;
    float x;
};

void write_point(const routine& r, uint32_t out, point p) {
    const mem_span<int16_t> s = r.span<int16_t>(out, 2);
    s[0] = static_cast<int16_t>(trunc_w(p.x));
    s[1] = static_cast<int16_t>(trunc_w(p.z));
}

bool between(const routine& r, float v, float a, float b) { return r.call(fn::is_value_between, v, a, b) != 0; }

void intersect_ball_line_with_circle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intersect_ball_line_with_circle);
    const auto [cz, cx, radius, out] = r.args<float, float, float, uint32_t>();
    const match_ball b = ball(r);
    const float bz = b.pos_z();
    const float bx = b.pos_x();
    const float rz = b.reference_z();
    const float rx = b.reference_x();
    const float dz = bz - rz;
    const float dx = bx - rx;
    point p1;
    point p2;
    bool along_z;
    if (std::fabs(dz) > still) {
        // The line x - cx = u (z - cz) + t, met with the circle in Z = z - cz.
        const float u = dx / dz;
        const float t = bx - cx - (bz - cz) * u;
        const float a = 1.0f + u * u;
        const float bq = 2.0f * u * t;
        const float c = t * t - radius * radius;
        const float disc = bq * bq - 4.0f * a * c;
        if (disc < 0.0f) {
            r.ret(0);
            return;
        }
        const float root = std::sqrt(disc);
        const float z1 = (root - bq) / (2.0f * a);
        const float z2 = (-bq - root) / (2.0f * a);
        p1 = {cz + z1, cx + u * z1 + t};
        p2 = {cz + z2, cx + u * z2 + t};
        along_z = true;
    } else if (std::fabs(dx) > still) {
        const float d = std::fabs(bz - cz);
        if (d > radius) {
            r.ret(0);
            return;
        }
        const float a = std::sqrt(radius * radius - d * d);
        p1 = {bz, cx + a};
        p2 = {bz, cx - a};
        along_z = false;
    } else {
        // The ball has not left its reference point: the circle point in its direction.
        const float ez = bz - cz;
        const float ex = bx - cx;
        if (ez * ez + ex * ex > radius * radius) {
            r.ret(0);
            return;
        }
        const float m = r.call<float>(engine::fn::atan2_by_table, ex, ez);
        const float pz = cz + radius * console_cos(r, m);
        write_point(r, out, {pz, cx + radius * console_sin(r, m)});
        r.ret(1);
        return;
    }
    const auto squared_to_reference = [&](point p) {
        const float ez = p.z - rz;
        const float ex = p.x - rx;
        return ez * ez + ex * ex;
    };
    const bool near2 = squared_to_reference(p2) < squared_to_reference(p1);
    write_point(r, out, p1);
    const auto coordinate = [&](point p) { return along_z ? p.z : p.x; };
    const float ball_c = along_z ? bz : bx;
    const float reference_c = along_z ? rz : rx;
    if (between(r, coordinate(p2), ball_c, reference_c)) {
        if (near2) {
            write_point(r, out, p2);
        }
        r.ret(1);
        return;
    }
    if (between(r, coordinate(p1), ball_c, reference_c)) {
        r.ret(1);
        return;
    }
    // The ball inside the circle.
    if (between(r, ball_c, coordinate(p1), coordinate(p2))) {
        if (near2) {
            write_point(r, out, p2);
        }
        r.ret(1);
        return;
    }
    r.ret(0);
}

} // namespace

routine_table ball_line_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_nearest_ball_path_step),
        US_ROUTINE(intersect_ball_line_with_circle),
    };
    return {match_motion_section, table};
}

} // namespace us::match
