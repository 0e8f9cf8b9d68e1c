// Lofted passes, clearances and long balls from packed kick entries (an elevation code and a
// speed code, 256 steps a unit): the planner works out where the kick would land, bends it
// towards the team-mate nearest that point when he is close to it, keeps flagged kickers inside
// the penalty box's window, and launches with the gravity and deceleration the caller passes.
#include "us_match/routines.hpp"

#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

constexpr uint32_t packed_steps = 20;
constexpr uint32_t scaled_entries = 7;
constexpr uint32_t packed_size = 4;
constexpr float packed_unit = 256.0f;
// When this flag is set in flags_c4 the caller's direction goes through untouched: no box clamp,
// no bend towards a mate and no shot aim.
constexpr uint32_t no_correction = 0x8;
constexpr uint32_t box_window = 0x1;
constexpr uint16_t request_facing_aim = 0x2000;
constexpr uint32_t list_last = 10;
constexpr float near_mate = 10000.0f; // 100 units, squared
constexpr float mate_turn = 0.19634955f; // pi / 16
constexpr float goal_area_line = 454.0f;
constexpr float penalty_area_line = 344.0f;
constexpr float post_x = 37.5f;

// One packed entry from a horizontal and a vertical speed; codes past 16 bits wrap.
void fill_polar_steps_20(uint8_t* rdram, recomp_context* ctx) {
    // The entry is written before the speeds are stepped, so entry 0 holds the input speeds and
    // entry 19 holds them plus 19 steps. The output needs room for 20 entries of 4 bytes, 80 in
    // all.
    const routine r(rdram, ctx, fn::fill_polar_steps_20);
    const auto [hs, vs, dh, dv, out] = r.args<float, float, float, float, uint32_t>();
    const mem_span<int16_t> entries = r.span<int16_t>(out, 2 * packed_steps);
    float h = hs;
    float v = vs;
    for (uint32_t i = 0; i < packed_steps; i++) {
        // The speed code goes in the second half of the pair, the elevation in the first. Speeds 3
        // and 4 give length 5 and code 1280; a length of 128 gives 32768, which wraps to -32768.
        entries[2 * i + 1] = static_cast<int16_t>(trunc_w(std::sqrt(h * h + v * v) * packed_unit));
        double a = r.call<float>(engine::fn::atan2_by_table, v, h);
        if (a > rom_double(r, ram::polar_wrap_limit)) {
            a -= rom_double(r, ram::polar_angle_wrap);
        }
        entries[2 * i] = static_cast<int16_t>(trunc_w(static_cast<float>(a * rom_double(r, ram::polar_angle_scale)) * packed_unit));
        h += dh;
        v += dv;
    }
}

// Returns the direction limited to the angles between two edges seen from the kicker: one towards
// the near post or straight across the pitch, the other towards the middle of the penalty area
// line. Kickers without the window flag, with corrections off or already asking for a facing get
// their direction back unchanged.
void clamp_aim_into_box_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_aim_into_box_window);
    const auto [p, d] = r.args<match_figure, float>();
    if ((p.flags_c8() & box_window) == 0 || (p.flags_c4() & no_correction) != 0 || (p.request_flags() & request_facing_aim) != 0) {
        r.ret(d);
        return;
    }
    const float z = p.pos_z();
    const float x = p.pos_x();
    // Picks the pitch half and the nearer post. A coordinate of exactly zero counts as the
    // negative side.
    const float sz = z > 0.0f ? 1.0f : -1.0f;
    const float sx = x > 0.0f ? 1.0f : -1.0f;
    const recomp::StackFrame local(ctx, 8);
    float a;
    if (std::fabs(z) > goal_area_line) {
        // Past the goal area line the post no longer serves as an edge, so the edge is a pure
        // sideways direction towards x = 0: x grows with the sine of the angle, so half pi is
        // right for a negative x.
        a = x <= 0.0f ? half_pi_f : three_half_pi_f;
    } else {
        a = r.call<float>(fn::get_angle_and_distance_to_point, z, x, goal_area_line * sz, post_x * sx, local.addr());
    }
    const float b = r.call<float>(fn::get_angle_and_distance_to_point, z, x, penalty_area_line * sz, 0.0f, local.addr());
    // The edges swap so that the interval runs through rising angles. At z 400, x -60 the post
    // lies at about 23 degrees and the line's middle at about 133, so it runs a to b; at x 60 they
    // lie at about 337 and 227, so it runs b to a.
    const bool same_signs = x * z > 0.0f;
    r.ret(r.call<float>(fn::clamp_angle_to_interval, d, same_signs ? b : a, same_signs ? a : b, 0u, -1.0f));
}

// The team-mate nearest the landing point, the kicker himself skipped.
match_figure nearest_mate(const routine& r, const match_figure& p, float z, float x, float& key) {
    const team_record team = team_of(r, p);
    r.call(fn::fill_team_distance_list, team.addr(), z, x, kick_ram::mate_distance_list);
    r.call(fn::sort_float_keyed_pairs, 0u, list_last, kick_ram::mate_distance_list);
    keyed_pair entry = r.view<keyed_pair>(kick_ram::mate_distance_list);
    // The list covers the kicker's own team, so he can come out first himself; the second entry is
    // then the nearest mate. The list sits at one fixed address and each call overwrites it.
    if (entry.index() == p.slot()) {
        entry = r.view<keyed_pair>(kick_ram::mate_distance_list + keyed_pair::size);
    }
    key = entry.key();
    return numbered_figure(r, team, entry.index());
}

void plan_ball_flight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_ball_flight);
    auto [p, d, i, table, gravity, deceleration] = r.args<match_figure, float, int32_t, uint32_t, float, float>();
    const uint32_t entry = table + packed_size * static_cast<uint32_t>(i);
    const ball_record b = match_ball_record(r);
    const float t = r.call<float>(fn::get_kick_flight_time, entry, gravity);
    // Uses the drag the ball holds before this kick. The deceleration argument is stored further
    // down, and storing it earlier would change the estimated landing point and with it the chosen
    // mate.
    const float ground = r.call<float>(fn::get_kick_ground_distance, entry, -b.drag(), t);
    uint32_t mate = 0;
    if ((p.flags_c4() & no_correction) == 0) {
        // The clamp has to precede the landing sums, so that the mate is sought near where the
        // limited kick would come down.
        d = r.call<float>(fn::clamp_aim_into_box_window, p.addr(), d);
        const float land_z = b.z() + ground * console_cos(r, d);
        const float land_x = b.x() + ground * console_sin(r, d);
        float key = 0.0f;
        const match_figure m = nearest_mate(r, p, land_z, land_x, key);
        // Recorded even when he is too far away to bend the kick; it stays zero only when
        // corrections are off.
        mate = m.addr();
        if (key < near_mate) {
            // A mate more than pi / 16 (11.25 degrees) off the aim pulls it by just that much: a
            // difference of 0.5 radians turns it by about 0.196. Within that angle the kick goes
            // straight at him.
            const float delta = motion::wrapped_difference(r, d, m.ball_bearing());
            if (std::fabs(delta) > mate_turn) {
                d = delta > 0.0f ? d + mate_turn : d - mate_turn;
            } else {
                const recomp::StackFrame local(ctx, 8);
                d = r.call<float>(fn::get_angle_and_distance_from_position, p.addr(), m.pos_z().get(), m.pos_x().get(), local.addr());
            }
        }
    }
    release(r, p);
    b.planned_mate() = mate;
    b.state() = ball_flight::state_flight;
    set_gravity(r, gravity);
    b.drag() = deceleration;
    const mem_span<int16_t> packed = r.span<int16_t>(entry, 2);
    // The launch takes the speed code first and the elevation code last, the reverse of their
    // order in the entry.
    r.call(fn::launch_ball_packed, packed[1].get(), d, packed[0].get());
    predict_landing(r);
    b.dip() = touch_none;
    pass_epilogue(r, p, 0, cue_planned_flight);
}

void plan_ball_flight_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_ball_flight_default);
    const auto [p, d, i, table] = r.args<uint32_t, float, int32_t, uint32_t>();
    r.call(fn::plan_ball_flight, p, d, i, table, ball_flight::rest_gravity, ball_flight::rest_deceleration);
}

void plan_ball_flight_scaled(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_ball_flight_scaled);
    const auto [p, d, i, table] = r.args<uint32_t, float, int32_t, uint32_t>();
    // The cast turns a negative index into a huge one, so this single test stops both ends before
    // the table is read.
    if (static_cast<uint32_t>(i) >= scaled_entries) {
        r.fatal("kick entry %d lies past the 7 entries of the table\n", i);
    }
    const mem_span<int16_t> source = r.span<int16_t>(table, 2 * scaled_entries);
    // The scaled entries go into a stack copy, leaving the source table unchanged. The frame must
    // stay open until the planner returns, since it reads its entry from there.
    const recomp::StackFrame local(ctx, packed_size * scaled_entries);
    const mem_span<int16_t> scaled = r.span<int16_t>(local.addr(), 2 * scaled_entries);
    const float elevation_scale = rom_float(r, ram::plan_elevation_code_scale);
    const float speed_scale = rom_float(r, ram::plan_speed_code_scale);
    for (uint32_t k = 0; k < scaled_entries; k++) {
        scaled[2 * k] = static_cast<int16_t>(trunc_w(static_cast<float>(source[2 * k]) * elevation_scale));
        scaled[2 * k + 1] = static_cast<int16_t>(trunc_w(static_cast<float>(source[2 * k + 1]) * speed_scale));
    }
    r.call(fn::plan_ball_flight, p, d, i, local.addr(), rom_float(r, ram::scaled_plan_gravity), rom_float(r, ram::scaled_plan_deceleration));
    // Or-ed in after the planner has run, keeping the other bits.
    match_ball_record(r).flags_a() |= kick_a::scaled_plan;
}

void launch_ball_from_packed_entry(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::launch_ball_from_packed_entry);
    auto [p, d, i, table] = r.args<match_figure, float, uint32_t, uint32_t>();
    const uint32_t entry = table + packed_size * i;
    if ((p.flags_c4() & no_correction) == 0) {
        const recomp::StackFrame local(ctx, 8);
        // The scale handed to the shot aim grows in proportion to the entry index, so entry 0
        // gives zero.
        const float scale = static_cast<float>(static_cast<double>(i) * rom_double(r, ram::packed_shot_scale));
        d = r.call<float>(fn::compute_shot_aim, p.addr(), local.addr(), scale, 0u);
    }
    release(r, p);
    ball_in_flight(r);
    const mem_span<int16_t> packed = r.span<int16_t>(entry, 2);
    r.call(fn::launch_ball_packed, packed[1].get(), d, packed[0].get());
    shot_epilogue(r, p);
}

} // namespace

routine_table flight_planner_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(fill_polar_steps_20),
        US_ROUTINE(clamp_aim_into_box_window),
        US_ROUTINE(plan_ball_flight),
        US_ROUTINE(plan_ball_flight_default),
        US_ROUTINE(plan_ball_flight_scaled),
        US_ROUTINE(launch_ball_from_packed_entry),
    };
    return {match_motion_section, table};
}

} // namespace us::match
