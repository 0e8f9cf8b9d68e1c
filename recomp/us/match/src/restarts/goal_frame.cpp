// The ball's last frame tested against the goal at its end of the pitch: crossbar, posts, goal
// line, side nets, roof and back net. Contacts bounce the ball, drop or stop it in the net, or
// mark a goal; the shared responses are the frame-hit routines.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../ball/ball_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::match {
namespace {

using namespace ball_flight;

// Must remain the square of post_radius: the intersection uses the square and the push to the rim
// uses the radius.
constexpr float post_radius_sq = 4.0f;
constexpr float post_radius = 2.0f;
constexpr float still = 0.001f;
constexpr float post_x = 37.5f;
constexpr float bar_height = 26.0f;
constexpr float net_front = 507.5f;
constexpr float back_net_base = 1712.75f;
constexpr float back_net_slope = 3.25f;
constexpr float back_net_run = 0.30769232f; // 1 / 3.25
constexpr float side_net_zone = 506.0f;
constexpr float side_net_far = 512.0f;
constexpr float roof_front = 507.0f;
constexpr float roof_half_width = 38.5f;
constexpr float back_net_top = 56.0f;
constexpr float back_net_half_width = 67.5f;
constexpr float back_net_flat = 0.0001f;
constexpr float goal_zone = 504.0f;
// One unit under bar_height, so a ball held here is below the roof plane.
constexpr float held_under_roof = 25.0f;
constexpr float put_on_net_above = 18.0f;
constexpr uint16_t bar_pause_frames = 5;
constexpr uint16_t goal_mouth_crossed = 0x1000;
constexpr uint16_t roof_bounced = 0x10;
constexpr uint16_t roof_sound = 0x80;
constexpr uint16_t back_net_sound = 0x100;
constexpr uint16_t last_effect_count = 29;
constexpr uint32_t goal_scored = 0x8;
constexpr uint32_t first_post = 0x10;
constexpr uint32_t second_post = 0x20;
constexpr uint32_t crossbar = 0x40;
// The union of first_post, second_post and crossbar; it must grow with any new part or the
// first-hit cue would repeat.
constexpr uint32_t any_part = 0x70;
constexpr uint32_t frame_struck = 0x400000;
constexpr uint32_t no_goal_now = 0x1000600;
constexpr uint16_t own_goal_guard = 0x10;
constexpr uint16_t state_on_roof = 5;
constexpr uint8_t phase_goal = 10;
constexpr uint8_t frame_tests_off = 1;
constexpr uint16_t side_net_left = 32;
constexpr uint16_t side_net_right = 64;
// Calls of test_crossbar still to be skipped after a bar hit.
constexpr global<uint16_t> bar_pause{0x802DBD98};

bool within(float v, float a, float b) { return v >= std::min(a, b) && v <= std::max(a, b); }
float squared(float a, float b) { return a * a + b * b; }

// Finds where the step from s to c crosses the plane at p on the first coordinate, and writes the
// other two coordinates there. Callers permute x, y and z to choose the plane, so the output order
// follows the argument order.
void intersect_step_with_plane(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intersect_step_with_plane);
    const auto [p, ca, cb, cc, sa, sb, sc, out] = r.args<float, float, float, float, float, float, float, uint32_t>();
    // The equality test also guards the division below. A step that merely touches the plane gives
    // a product of 0 and counts as crossing.
    if (ca == sa || (p - ca) * (p - sa) > 0.0f) {
        r.ret(0);
        return;
    }
    const mem_span<float> o = r.span<float>(out, 2);
    // Linear interpolation: with p = 10 and a step from 8 to 12, a coordinate going from 0 to 4
    // comes out as 2.
    o[0] = sb + (cb - sb) * (p - sa) / (ca - sa);
    o[1] = sc + (cc - sc) * (p - sa) / (ca - sa);
    r.ret(1);
}

void reflect_direction_about_normal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reflect_direction_about_normal);
    const auto [z1, x1, z2, x2, h] = r.args<float, float, float, float, float>();
    // The normal runs from the centre of the post or bar to the contact. Angles are measured from
    // the first coordinate, so cosine gives that one back and sine the second.
    const float n = r.call<float>(engine::fn::atan2_by_table, x2 - x1, z2 - z1);
    // The half turn makes the incoming heading point back the way it came, so that it can be
    // compared with the outward normal.
    r.ret(n - motion::wrapped_difference(r, n, h + pi_f));
}

// Works in whichever plane the caller picks: z and y for the crossbar, z and x for a post. On a
// hit, out holds the contact on the rim and then the heading of the step; the heading is written
// even on a miss.
void intersect_segment_with_post(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intersect_segment_with_post);
    const auto [k1, k2, s1, s2, e1, e2, out] = r.args<float, float, float, float, float, float, uint32_t>();
    const mem_span<float> o = r.span<float>(out, 3);
    const float d1 = e1 - s1;
    const float d2 = e2 - s2;
    o[2] = r.call<float>(engine::fn::atan2_by_table, d2, d1);
    // Two candidate points; the span is tested on coordinate `axis` (0 first, 1 second).
    const auto choose = [&, e1 = e1, e2 = e2, s1 = s1, s2 = s2](float a1, float a2, float b1, float b2, int axis) {
        const float a = axis == 0 ? a1 : a2;
        const float b = axis == 0 ? b1 : b2;
        const float s = axis == 0 ? s1 : s2;
        const float e = axis == 0 ? e1 : e2;
        const bool a_in = within(a, s, e);
        const bool b_in = within(b, s, e);
        // The last test accepts a step lying wholly inside the circle, where neither rim point is
        // on the step but its end is between them.
        if (!a_in && !b_in && !within(e, a, b)) {
            r.ret(0);
            return;
        }
        // With both points on the step, the one nearer its start is where the ball first met the
        // rim; a tie takes the first candidate.
        const bool b_nearer = squared(b1 - s1, b2 - s2) < squared(a1 - s1, a2 - s2);
        const bool take_b = (b_in && b_nearer) || (!a_in && !b_in && b_nearer);
        o[0] = take_b ? b1 : a1;
        o[1] = take_b ? b2 : a2;
        // This only sets the routine's result and leaves the lambda, so each use of choose must be
        // followed by a return.
        r.ret(1);
    };
    if (static_cast<double>(std::fabs(d1)) > ram::goal_frame_slope_limit(rdram)) {
        // In u = first - k1, about the centre (single precision keeps the rim to a few
        // thousandths there, where coordinates near the goal line would lose a hundredth):
        // second - k2 = m u + c0 on the line through S.
        const float m = d2 / d1;
        const float c0 = m * (k1 - s1) + (s2 - k2);
        const float qa = 1.0f + m * m;
        const float qb = 2.0f * m * c0;
        const float qc = c0 * c0 - post_radius_sq;
        const float disc = qb * qb - 4.0f * qa * qc;
        // A negative discriminant means the line misses the circle. For a centre at 510 and a
        // level step from 500 to 510 through it, the roots are 512 and 508; only 508 lies on the
        // step, so the contact is there.
        if (disc < 0.0f) {
            r.ret(0);
            return;
        }
        const float root = std::sqrt(disc);
        const float fa = k1 + (-qb + root) / (2.0f * qa);
        const float fb = k1 + (-qb - root) / (2.0f * qa);
        choose(fa, s2 + m * (fa - s1), fb, s2 + m * (fb - s1), 0);
        return;
    }
    // Here the first coordinate hardly changes, so the slope would be huge or undefined. The path
    // is taken as the line first = e1, and both candidates share that value, which is why the
    // second coordinate is tested.
    if (std::fabs(d2) > still) {
        const float off = e1 - k1;
        if (std::fabs(off) > post_radius) {
            r.ret(0);
            return;
        }
        // The distance check above keeps the root real: an offset of 1.2 gives rim points 1.6
        // either side of the centre.
        const float h = std::sqrt(post_radius_sq - off * off);
        choose(e1, k2 + h, e1, k2 - h, 1);
        return;
    }
    // The ball has practically not moved, so there is no path to intersect; if it rests within the
    // circle it is pushed straight out to the rim.
    if (squared(e1 - k1, e2 - k2) > post_radius_sq) {
        r.ret(0);
        return;
    }
    const float a = r.call<float>(engine::fn::atan2_by_table, e2 - k2, e1 - k1);
    o[0] = k1 + post_radius * console_cos(r, a);
    o[1] = k2 + post_radius * console_sin(r, a);
    r.ret(1);
}

bool plane_step(const routine& r, float p, float ca, float cb, float cc, float sa, float sb, float sc, uint32_t out) {
    return r.call(fn::intersect_step_with_plane, p, ca, cb, cc, sa, sb, sc, out) != 0;
}

// Crossing in either direction counts, as the plane test ignores which way the step runs. The
// limits include post_x and bar_height themselves.
void check_goal_line_crossing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_goal_line_crossing);
    const float zg = r.arg<float>();
    const ball_record b = match_ball_record(r);
    const recomp::StackFrame local(ctx, 8);
    if (!plane_step(r, zg, b.z(), b.x(), b.y(), b.previous_z(), b.previous_x(), b.previous_y(), local.addr())) {
        r.ret(0);
        return;
    }
    const mem_span<float> at = r.span<float>(local.addr(), 2);
    const float x = at[0];
    const float y = at[1];
    r.ret(x >= -post_x && x <= post_x && y <= bar_height ? 1 : 0);
}

// Writes the contact as z then y. When the exact crossing fails, a second test near the front of
// the net compares which side of the posts the ball was on before and after.
void check_side_net_crossing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_side_net_crossing);
    const auto [xs, out] = r.args<float, uint32_t>();
    const ball_record b = match_ball_record(r);
    const mem_span<float> o = r.span<float>(out, 2);
    const recomp::StackFrame local(ctx, 8);
    if (plane_step(r, xs, b.x(), b.z(), b.y(), b.previous_x(), b.previous_z(), b.previous_y(), local.addr())) {
        const mem_span<float> at = r.span<float>(local.addr(), 2);
        const float z = at[0];
        const float y = at[1];
        // The crossing must lie between the front of the net and the sloping back net at that
        // height: at y = 0 that is z from 507.5 to 527, mirrored for the other goal.
        const bool behind = b.z() > 0.0f ? net_front <= z && z <= (back_net_base - y) * back_net_run
                                         : z <= -net_front && z >= (y - back_net_base) * back_net_run;
        if (y <= bar_height && behind) {
            o[0] = z;
            o[1] = y;
            r.ret(1);
            return;
        }
    }
    if (!(std::fabs(b.y()) < bar_height)) {
        r.ret(0);
        return;
    }
    // No crossing point exists on this path, so the previous position stands in for it. It is
    // written before the last test, so out changes even when the result is 0.
    o[0] = b.previous_z().get();
    o[1] = b.previous_y().get();
    const float z = std::fabs(b.z());
    if (z > side_net_zone && std::fabs(b.previous_z()) > side_net_zone && z < side_net_far) {
        const bool inside_now = std::fabs(b.x()) < post_x;
        const bool inside_before = std::fabs(b.previous_x()) < post_x;
        r.ret(inside_now != inside_before ? 1 : 0);
        return;
    }
    r.ret(0);
}

void check_net_roof_crossing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_net_roof_crossing);
    const uint32_t goal = r.arg<uint32_t>();
    const ball_record b = match_ball_record(r);
    const mem_span<float> g = r.span<float>(goal, 9);
    // Catches a ball that went in through the mouth and is now above bar height without falling,
    // even if this step did not cross the roof plane.
    if ((ball_ram::play_state(rdram) & goal_mouth_crossed) != 0 && std::fabs(b.z()) > roof_front && b.y() > bar_height &&
        b.vel_y() >= 0.0f) {
        r.ret(1);
        return;
    }
    const recomp::StackFrame local(ctx, 8);
    if (plane_step(r, bar_height, b.y(), b.z(), b.x(), b.previous_y(), b.previous_z(), b.previous_x(), local.addr())) {
        const mem_span<float> at = r.span<float>(local.addr(), 2);
        // Elements 7 and 8 of the goal record are the upper and lower z limits of the roof.
        if (at[0] >= g[8] && at[0] <= g[7] && std::fabs(at[1]) <= roof_half_width) {
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

// Needs the goal-mouth bit, so a ball that reaches the net from outside gives 0. The contact is
// written as x, y, z, unlike the z, y of the side-net test.
void check_back_net_hit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_back_net_hit);
    const uint32_t out = r.arg<uint32_t>();
    const ball_record b = match_ball_record(r);
    if ((ball_ram::play_state(rdram) & goal_mouth_crossed) == 0 || b.holder() != 0) {
        r.ret(0);
        return;
    }
    const bool minus = b.z() < 0.0f;
    // Both goals are worked out on the plus-z side; the sign is put back when the result is
    // stored.
    const float z = minus ? -b.z() : b.z().get();
    const float sz = minus ? -b.previous_z() : b.previous_z().get();
    const float y = b.y();
    const float dz = z - sz;
    const float dy = y - b.previous_y();
    float l;
    float m;
    const bool sloped = std::fabs(dz) > back_net_flat;
    if (sloped) {
        const float o = dy / dz;
        const float c = y - z * o;
        // Where the path y = o * z + c meets the net line. A level ball at y = 10 going from z 515
        // to 525 gives o = 0, c = 10 and m = 523.92, which lies within the step and is a hit.
        m = (back_net_base - c) / (back_net_slope + o);
        l = o * m + c;
    } else {
        l = y;
        m = (back_net_base - l) * back_net_run;
    }
    if (l > back_net_top || (m - z) * (m - sz) > 0.0f) {
        r.ret(0);
        return;
    }
    const float x = sloped ? b.previous_x() + (b.x() - b.previous_x()) * (m - sz) / dz : b.x().get();
    if (std::fabs(x) > back_net_half_width) {
        r.ret(0);
        return;
    }
    const mem_span<float> o = r.span<float>(out, 3);
    o[0] = x;
    o[1] = l;
    o[2] = minus ? -m : m;
    r.ret(1);
}

bool effects_allowed(uint8_t* rdram) { return ram::dead_ball_frames(rdram) <= last_effect_count; }

// s must be the speed from before the bounce, since the ball's own speed has been cut by the time
// this runs.
void after_frame_contact(const routine& r, float s) {
    r.call(fn::predict_ball_landing);
    r.call(fn::restart_practice_after_frame_hit);
    if (effects_allowed(r.rdram())) {
        r.call(fn::play_frame_hit_effects, s);
    }
}

// Must run before the part flags are set and before the holder is knocked off: the first hit is
// known by the flags being clear, and a held ball gives no cue.
void cue_first_frame_hit(const routine& r, const ball_record& b, const routine_id& cue) {
    if ((b.flags_a() & any_part) == 0 && r.call(fn::is_ball_in_toucher_attacking_half) != 0) {
        r.call(cue);
    }
}

void test_crossbar(const routine& r, const ball_record& b, const mem_span<float>& goal, uint32_t contact) {
    uint8_t* rdram = r.rdram();
    // The bar has no already-hit test like the posts. Instead a hit sets a pause of five calls, so
    // the rebound is not caught again at once and a later hit can still count.
    if (bar_pause(rdram) != 0) {
        --bar_pause(rdram);
        return;
    }
    if (!(b.x() >= -post_x && b.x() <= post_x)) {
        return;
    }
    const float bz = goal[4];
    const float by = goal[5];
    if (r.call(fn::intersect_segment_with_post, bz, by, b.previous_z().get(), b.previous_y().get(), b.z().get(),
               b.y().get(), contact) == 0) {
        return;
    }
    const mem_span<float> c = r.span<float>(contact, 3);
    cue_first_frame_hit(r, b, fn::start_flight_event_b);
    const float s = r.call<float>(fn::get_ball_speed);
    bar_pause(rdram) = bar_pause_frames;
    r.call(fn::knock_ball_from_holder);
    b.flags_a() |= frame_struck | crossbar;
    b.flags_b() |= flight_b::rebuild_path;
    ram::struck_parts(rdram) |= 4;
    b.z() = c[0].get();
    b.y() = c[1].get();
    const float reflected = r.call<float>(fn::reflect_direction_about_normal, bz, by, c[0].get(), c[1].get(), c[2].get());
    const float vz = b.vel_z();
    const float vy = b.vel_y();
    // Half the speed in the z-y plane survives, so vz = 6 and vy = 8 leave 5 to share out along
    // the reflected angle. vel_x is untouched, as the bar runs along x.
    const float q = 0.5f * std::sqrt(vz * vz + vy * vy);
    b.vel_z() = q * console_cos(r, reflected);
    b.vel_y() = q * console_sin(r, reflected);
    r.call(s24::fn::reduce_ball_spin);
    const float vx = b.vel_x();
    b.direction() = r.call<float>(engine::fn::atan2_by_table, vx, b.vel_z().get());
    // Speed and direction describe horizontal motion only, so both are rebuilt from vel_x and the
    // new vel_z, without vel_y.
    b.speed() = std::sqrt(vx * vx + b.vel_z() * b.vel_z());
    after_frame_contact(r, s);
}

void test_post(const routine& r, const ball_record& b, float kz, float kx, uint32_t flag, uint8_t part, uint32_t contact) {
    if (r.call(fn::intersect_segment_with_post, kz, kx, b.previous_z().get(), b.previous_x().get(), b.z().get(), b.x().get(),
               contact) == 0) {
        return;
    }
    const mem_span<float> c = r.span<float>(contact, 3);
    cue_first_frame_hit(r, b, fn::start_flight_event_a);
    // Tested before the knock, which is what takes the ball from a holder; a held ball keeps its
    // possessor here.
    if (b.holder() == 0) {
        b.possessor() = 0;
    }
    r.call(fn::knock_ball_from_holder);
    const float s = r.call<float>(fn::get_ball_speed);
    b.flags_a() |= frame_struck | flag;
    b.flags_b() |= flight_b::rebuild_path;
    ram::struck_parts(r.rdram()) |= part;
    b.z() = c[0].get();
    b.x() = c[1].get();
    b.direction() = r.call<float>(fn::reflect_direction_about_normal, kz, kx, c[0].get(), c[1].get(), c[2].get());
    // For a ball just knocked from a holder this halves the 3.0 set by the knock, giving 1.5.
    b.speed() = b.speed() * 0.5f;
    // Has to follow the new direction and speed, from which the velocity is made. Landing
    // prediction comes next and before the spin is damped, the reverse of the crossbar, so
    // after_frame_contact cannot replace these calls.
    r.call(fn::set_ball_velocity_from_direction, b.addr());
    r.call(fn::predict_ball_landing);
    r.call(s24::fn::reduce_ball_spin);
    r.call(fn::restart_practice_after_frame_hit);
    if (effects_allowed(r.rdram())) {
        r.call(fn::play_frame_hit_effects, s);
    }
}

// Sides, roof and back net are tried in that order and the first contact ends the test. point is
// scratch space shared by the tests and must hold three floats.
void test_nets(const routine& r, const ball_record& b, uint32_t goal, uint32_t point) {
    uint8_t* rdram = r.rdram();
    const mem_ref<uint16_t> events = ball_ram::play_state(rdram);
    if (r.call(fn::check_side_net_crossing, -post_x, point) != 0) {
        r.call(fn::handle_side_net_hit, side_net_left, point);
        return;
    }
    if (r.call(fn::check_side_net_crossing, post_x, point) != 0) {
        r.call(fn::handle_side_net_hit, side_net_right, point);
        return;
    }
    if ((events & roof_bounced) == 0 && r.call(fn::check_net_roof_crossing, goal) != 0) {
        // A rising ball, a goal scene or a ball that came through the mouth means contact from
        // below, so the ball is held under the roof; otherwise it landed on top and bounces.
        if (b.vel_y() > 0.0f || kernel::ram::match_scene_mode(rdram) == phase_goal || (events & goal_mouth_crossed) != 0) {
            // The previous height is moved too, so that the last step no longer crosses the roof
            // plane.
            b.previous_y() = held_under_roof;
            b.y() = held_under_roof;
            const float s = r.call<float>(fn::get_ball_speed);
            r.call(fn::stop_ball_in_net);
            if ((events & roof_sound) == 0 && ram::dead_ball_frames(rdram) < last_effect_count + 1) {
                events |= roof_sound;
                r.call(s24::fn::play_side_net_effects, s);
            }
        } else {
            // Stops the roof being tested again while the bit stays set, so the ball is relaunched
            // only once.
            events |= roof_bounced;
            b.state() = state_on_roof;
            b.flags_a() &= ~flight_a::landing_tracked;
            const float k = static_cast<float>(ram::net_roof_bounce(rdram));
            r.call(fn::launch_ball_horizontal_vertical, 0.5f * b.speed(), k * b.vel_y(), b.direction().get());
        }
        return;
    }
    if (r.call(fn::check_back_net_hit, point) == 0) {
        return;
    }
    const float s = r.call<float>(fn::get_ball_speed);
    // The latch lets the ball be dropped or stopped only on the first contact; later contacts can
    // still reach the sound below.
    if (ram::back_net_latch(rdram) == 0) {
        ram::back_net_latch(rdram) = 1;
        if (r.call(fn::drop_ball_from_net) == 0) {
            r.call(fn::stop_ball_in_net);
        }
        // A higher ball is moved onto the net surface; one at 18 or lower stays where the step
        // left it.
        if (b.y() > put_on_net_above) {
            const mem_span<float> at = r.span<float>(point, 3);
            b.x() = at[0].get();
            b.y() = at[1].get();
            b.z() = at[2].get();
        }
    }
    if ((events & back_net_sound) == 0 && effects_allowed(rdram)) {
        events |= back_net_sound;
        r.call(s24::fn::play_side_net_effects, s);
    }
}

void update_ball_against_goal_frame(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_ball_against_goal_frame);
    const ball_record b = match_ball_record(r);
    const uint8_t phase = kernel::ram::match_scene_mode(rdram);
    // A frame mode of 1 turns everything off, while any other non-zero mode skips only the posts
    // further down.
    if (ram::frame_mode(rdram) == frame_tests_off || (b.flags_b() & flight_b::jump_guard_off) != 0 ||
        (phase == phase_goal && ram::goal_scene_byte(rdram) != 0)) {
        return;
    }
    if (ram::frame_pause(rdram) != 0) {
        --ram::frame_pause(rdram);
        return;
    }
    if (kernel::ram::match_mode(rdram) == 9) {
        if (ram::practice_drill(rdram) == 1) {
            return;
        }
        if (ram::practice_drill(rdram) == 0) {
            r.call(fn::run_practice_drill_check);
        }
    }
    uint32_t goal;
    if (b.z() > goal_zone) {
        goal = ball_ram::goal_record_plus_z;
    } else if (b.z() < -goal_zone) {
        goal = ball_ram::goal_record_minus_z;
    } else {
        return;
    }
    // Layout as used here: first post z and x, second post z and x, bar z and y, goal-line z, then
    // the roof's upper and lower z.
    const mem_span<float> g = r.span<float>(goal, 9);
    const recomp::StackFrame local(ctx, 16);
    const uint32_t contact = local.addr();
    test_crossbar(r, b, g, contact);
    if (b.y() <= bar_height && ram::frame_mode(rdram) == 0) {
        // Each post is skipped once its flag is set, so a ball put on the rim does not strike the
        // same post on the next call.
        if ((b.flags_a() & first_post) == 0) {
            test_post(r, b, g[0], g[1], first_post, 1, contact);
        }
        if ((b.flags_a() & second_post) == 0) {
            test_post(r, b, g[2], g[3], second_post, 2, contact);
        }
    }
    // Runs after the frame tests, so a ball they moved is judged from its contact point. The mouth
    // bit is set for any crossing, while the goal flag needs open conditions as well.
    if (r.call(fn::check_goal_line_crossing, g[6].get()) != 0) {
        ball_ram::play_state(rdram) |= goal_mouth_crossed;
        if (phase == 0 && (ram::match_state_flags(rdram) & no_goal_now) == 0 &&
            r.call(fn::is_marked_kick_in_own_half) == 0 && (b.kick_flags() & own_goal_guard) == 0) {
            b.flags_a() |= goal_scored;
        }
    }
    // Comes last because the roof, back-net and side-net responses read the mouth bit, which may
    // have been set in this same call.
    test_nets(r, b, goal, contact);
}

} // namespace

routine_table goal_frame_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(intersect_segment_with_post),
        US_ROUTINE(reflect_direction_about_normal),
        US_ROUTINE(intersect_step_with_plane),
        US_ROUTINE(check_goal_line_crossing),
        US_ROUTINE(check_side_net_crossing),
        US_ROUTINE(check_net_roof_crossing),
        US_ROUTINE(check_back_net_hit),
        US_ROUTINE(update_ball_against_goal_frame),
    };
    return {match_motion_section, table};
}

} // namespace us::match
