// The match's angle and distance primitives: angles from one point to another, distances,
// wrapped angle differences and their 45-degree sectors. Points are (z, x) with z first;
// angles run from +z towards +x.
#include "us_match/routines.hpp"

#include <cmath>

#include "match_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"

namespace us::match {
namespace {

// Half the width of a sector, so sector 0 reaches pi/8 to either side of zero difference.
constexpr float eighth_pi = 0.3926991f;
constexpr float four_over_pi = 1.2732395f;
constexpr int32_t last_sector = 4;

// The sector of an absolute difference: 0 below pi/8, then one per quarter of pi, 4 from 7pi/8.
int32_t sector_of(float abs_difference) {
    // Adding half a sector before truncating rounds to the nearest multiple of pi/4: a difference
    // of 1.0 gives 1.3927 * 1.2732 = 1.77, so sector 1.
    const int32_t s = trunc_w((abs_difference + eighth_pi) * four_over_pi);
    // A difference of pi scales to about 4.5 and is already 4 after truncation; the cap matters
    // only for inputs from about 9pi/8.
    return s > last_sector ? last_sector : s;
}

void get_int_abs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_int_abs);
    // Read unsigned so that the negation below is defined for every input; negating the signed
    // minimum would overflow.
    const uint32_t v = r.arg<uint32_t>();
    // The most negative value negates to itself, as the console's subtraction wraps.
    r.ret(static_cast<int32_t>(v) < 0 ? 0u - v : v);
}

void get_wrapped_angle_difference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_wrapped_angle_difference);
    const auto [a, b] = r.args<float, float>();
    r.ret(short_way_difference(below_two_pi_once(a), below_two_pi_once(b)));
}

void get_abs_angle_difference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_abs_angle_difference);
    const auto [a, b] = r.args<float, float>();
    r.ret(std::fabs(r.call<float>(fn::get_wrapped_angle_difference, a, b)));
}

void get_angle_sector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_angle_sector);
    const auto [a, b, pair] = r.args<float, float, uint32_t>();
    // The caller's pair must hold two floats: the signed difference, then its magnitude. A
    // difference of -1.0 stores -1.0 and 1.0 and returns sector 1, so the side can be read only
    // from the first float.
    const mem_span<float> out = r.span<float>(pair, 2);
    const float d = r.call<float>(fn::get_wrapped_angle_difference, a, b);
    const float abs_d = std::fabs(d);
    out[0] = d;
    out[1] = abs_d;
    r.ret(sector_of(abs_d));
}

void get_signed_angle_sector(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_signed_angle_sector);
    const auto [a, b] = r.args<float, float>();
    const float d = r.call<float>(fn::get_wrapped_angle_difference, a, b);
    const float abs_d = std::fabs(d);
    // The comparison includes pi/8 itself, where the scaled value in sector_of sits right at the
    // edge of 1, so the boundary counts as sector 0 here.
    if (abs_d <= eighth_pi) {
        r.ret(0);
        return;
    }
    const int32_t s = sector_of(abs_d);
    // The sector takes the sign of the difference: -1.0 gives -1 and 1.0 gives 1.
    r.ret(d < 0.0f ? -s : s);
}

void wrap_angle_0_2pi(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wrap_angle_0_2pi);
    float a = r.arg<float>();
    // One turn at most is taken off or added, so the input must lie from -2pi up to, but not
    // including, 4pi to land in range: 7.0 becomes about 0.717, while 13.0 would still be above
    // 2pi.
    if (a >= two_pi_f) {
        a -= two_pi_f;
    }
    if (a < 0.0f) {
        a += two_pi_f;
    }
    r.ret(a);
}

void get_opposite_team_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_opposite_team_angle);
    const team_record t = r.arg<team_record>();
    float a = t.reference_ball_angle() + pi_f;
    // Only the upper end is wrapped, which is enough for a stored angle from 0 to 2pi: 4.0 + pi =
    // 7.14 becomes 0.86.
    if (a >= two_pi_f) {
        a -= two_pi_f;
    }
    r.ret(a);
}

void get_angle_to_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_angle_to_point);
    const auto [z1, x1, z2, x2] = r.args<float, float, float, float>();
    // The x difference goes first, in the place of atan2's y, which makes the angle start at +z
    // and grow towards +x. Swapping the two would mirror every bearing.
    r.ret(r.call<float>(engine::fn::atan2_by_table, x2 - x1, z2 - z1));
}

void get_distance_2d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_distance_2d);
    const auto [z1, x1, z2, x2] = r.args<float, float, float, float>();
    const float dx = x2 - x1;
    const float dz = z2 - z1;
    r.ret(std::sqrt(dx * dx + dz * dz));
}

void get_angle_and_distance_to_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_angle_and_distance_to_point);
    // The angle is both returned and stored first in the pair; the distance comes back only
    // through the pair's second float, which is where resolve_body_contact reads it.
    const auto [z1, x1, z2, x2, pair] = r.args<float, float, float, float, uint32_t>();
    const mem_span<float> out = r.span<float>(pair, 2);
    const float dx = x2 - x1;
    const float dz = z2 - z1;
    const float angle = r.call<float>(engine::fn::atan2_by_table, dx, dz);
    out[0] = angle;
    out[1] = std::sqrt(dx * dx + dz * dz);
    r.ret(angle);
}

void get_angle_and_distance_from_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_angle_and_distance_from_position);
    const auto [record, z2, x2, pair] = r.args<uint32_t, float, float, uint32_t>();
    // A figure or the ball: x at +0x00, z at +0x08.
    const mem_span<float> position = r.span<float>(record, 3);
    const float x = position[0];
    const float z = position[2];
    // The record stores x before z but the routine takes z first, hence the swap. The caller's
    // pair is handed on and filled there.
    r.ret(r.call<float>(fn::get_angle_and_distance_to_point, z, x, z2, x2, pair));
}

} // namespace

routine_table geometry_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_int_abs),
        US_ROUTINE(get_wrapped_angle_difference),
        US_ROUTINE(get_abs_angle_difference),
        US_ROUTINE(get_angle_sector),
        US_ROUTINE(get_signed_angle_sector),
        US_ROUTINE(wrap_angle_0_2pi),
        US_ROUTINE(get_opposite_team_angle),
        US_ROUTINE(get_angle_to_point),
        US_ROUTINE(get_distance_2d),
        US_ROUTINE(get_angle_and_distance_to_point),
        US_ROUTINE(get_angle_and_distance_from_position),
    };
    return {match_motion_section, table};
}

} // namespace us::match
