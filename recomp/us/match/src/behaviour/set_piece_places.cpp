// Targets of the figures of restarts and of the foul scene: the corner taker's run-up, places
// round the restart spot and at the corners, the gathering round the offender, and the walk of a
// figure off the pitch and back.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../team/restart_access.hpp"

namespace us::match {
namespace {

using namespace team;

using ram::penalty_quick_record;
// Each placing routine gives one figure a target, worked out from the restart spot, the end and
// side of the stoppage, or another figure's position. Some clamp that target into a fixed area
// afterwards, others refresh the bearing and distance to it, which has to happen before
// target_distance is tested. The corner run-up and the two walks with stages run over several
// calls and keep their progress in flag bits on the figure, so the same routine sets different
// targets as it goes on.
constexpr uint8_t stage_off_pitch = 0x20;  // figure +0x126
constexpr uint8_t stage_back_on = 0x8;     // figure +0x126
constexpr uint16_t plus_z_end = 0x1;       // ball +0xC4
constexpr uint16_t minus_x_side = 0x4;     // ball +0xC4
constexpr int32_t area_z = 539;
constexpr int32_t area_x = 371;
constexpr float quarter_pi = 0.7853982f;

// Used to mirror a place to the other side for figures with this flag.
bool other_foot_of(const match_figure& f) { return (f.flags_c4() & other_foot) != 0; }
team_record fault_team(const routine& r) { return r.view<team_record>(ball(r).conceding_team()); }
float spot_z(const routine& r) { return ball(r).restart_z(); }
float spot_x(const routine& r) { return ball(r).restart_x(); }

// A corner point: z towards the end of the stoppage, x towards its side.
void set_corner_target(const routine& r, const match_figure& f, int32_t z, int32_t x) {
    // The end comes from a flag bit but the side from the sign of stoppage_x, where 0 counts as
    // the negative side. With the bit clear and stoppage_x at 300, the pair 460, 282 becomes -460,
    // 282.
    const match_ball b = ball(r);
    set_target(f, (b.stoppage_end() & plus_z_end) != 0 ? z : -z, b.stoppage_x() <= 0 ? -x : x);
}

// Angle 0 points along positive z and a quarter turn along positive x. The result is cut to whole
// units towards zero.
void set_target_around(const routine& r, const match_figure& f, float z, float x, float radius, float a) {
    set_target(f, trunc_w(z + radius * console_cos(r, a)), trunc_w(x + radius * console_sin(r, a)));
}

void place_for_quick_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_for_quick_restart);
    const match_figure f = r.arg<match_figure>();
    // An answer of 0 switches the action record, to the penalty one in phase 9 and the free kick
    // one otherwise. The meeting step below runs in either case.
    if (r.call<uint32_t>(fn::check_ball_at_restart_spot) == 0) {
        r.call(fn::set_player_action_record, f.addr(), play_phase(r) == 9 ? penalty_quick_record : free_kick_record);
    }
    step(r, fn::set_ball_meeting_step, f);
}

void place_at_restart_spot_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_restart_spot_offset);
    const match_figure f = r.arg<match_figure>();
    // Has to run before the restart coordinates are read below, or the target could rest on an old
    // spot.
    r.call(fn::update_restart_spot_from_stop_point);
    const match_ball b = ball(r);
    set_target(f, b.restart_z(), b.restart_x() + ((b.stoppage_end() & minus_x_side) != 0 ? -10 : 10));
}

// Second half of the corner taker's approach. It expects the corner target to be set already,
// waits until the figure has come round behind a line, sends it to a point on that line, and on
// arrival hands over to the corner record.
void run_corner_run_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_corner_run_up);
    const match_figure f = r.arg<match_figure>();
    if (!in_match_scene(r)) {
        return;
    }
    const match_ball b = ball(r);
    const bool plus_x = b.stoppage_x() > 0;
    // Four table values per corner: one x shared by three z values. A stoppage at positive x and
    // negative z starts at entry 12.
    const uint32_t entry = 4 * ((plus_x ? 1u : 0u) + (b.stoppage_z() < 0 ? 2u : 0u));
    const int16_t x0 = r.at(ram::corner_run_up_lines, entry);
    const int16_t z1 = r.at(ram::corner_run_up_lines, entry + 1);
    const int16_t z2 = r.at(ram::corner_run_up_lines, entry + 2);
    const int16_t z3 = r.at(ram::corner_run_up_lines, entry + 3);
    // Kept before the target is overwritten: the bearings are measured from this point, and it is
    // put back at the end.
    const int16_t t0z = f.target_z();
    const int16_t t0x = f.target_x();
    const float a1 = bearing_between(r, t0z, t0x, z1, x0).angle;
    const float a2 = bearing_between(r, t0z, t0x, z2, x0).angle;
    const float a3 = bearing_between(r, t0z, t0x, f.pos_z(), f.pos_x()).angle;
    if ((f.flags_f2() & run_up_reached) == 0) {
        // Behind means nearer the middle than the line x0. The figure's bearing from the target
        // must also lie strictly between those of the first two table points, so the table has to
        // list them in rising order of bearing.
        const bool behind = plus_x ? f.pos_x() < x0 : f.pos_x() > x0;
        if (behind && a1 < a3 && a3 < a2) {
            f.flags_f2() |= run_up_reached;
        }
    }
    // Tested again because the bit may have just been set; the move to the line then starts in
    // this same call. Without the bit the caller's target stays.
    if ((f.flags_f2() & run_up_reached) == 0) {
        return;
    }
    set_target(f, z3, x0);
    // Refreshes target_distance for the new target; without it the test below would use the
    // distance to the old one.
    step(r, fn::update_player_target_bearing, f);
    if (f.target_distance() < 5.0f) {
        // Clearing the bit lets the next run-up start from the beginning.
        f.flags_f2() &= static_cast<uint16_t>(~run_up_reached);
        r.call(fn::set_player_action_record, f.addr(), ram::corner_record);
        set_target(f, t0z, t0x);
    }
}

void place_at_corner_run_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_corner_run_up);
    const match_figure f = r.arg<match_figure>();
    // The target has to be written on every call before the step below, which takes it as its
    // reference point and may have replaced it during the previous call.
    if (other_foot_of(f)) {
        set_corner_target(r, f, 471, 373);
    } else {
        set_corner_target(r, f, 539, 361);
    }
    step(r, fn::run_corner_run_up, f);
}

void place_at_corner_defence_far(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_corner_defence_far);
    set_corner_target(r, r.arg<match_figure>(), 460, 282);
}

void place_at_corner_defence_near(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_corner_defence_near);
    set_corner_target(r, r.arg<match_figure>(), 350, 275);
}

void place_at_corner_flag_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_corner_flag_point);
    set_corner_target(r, r.arg<match_figure>(), 499, 80);
}

void place_at_restart_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_restart_spot);
    const match_ball b = ball(r);
    set_target(r.arg<match_figure>(), b.restart_z(), b.restart_x());
}

// Works on the target already stored, limits included: -400 in x becomes -371. It has to follow
// the set_target call it is meant to bound.
void clamp_target_to_set_piece_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clamp_target_to_set_piece_area);
    const match_figure f = r.arg<match_figure>();
    set_target(f, std::clamp<int32_t>(f.target_z(), -area_z, area_z), std::clamp<int32_t>(f.target_x(), -area_x, area_x));
}

void check_player_byte_21_in_state_6(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_player_byte_21_in_state_6);
    const match_figure f = r.arg<match_figure>();
    // A rating of 95 or more is needed, in phase 6. The sector is asked for only when both hold,
    // and must then be 0 or 1.
    bool strong = player_of(r, f).rating(1) > 94 && play_phase(r) == 6;
    if (strong) {
        const team_record opponent = other_team(r, team_of(r, f));
        strong = r.call<uint32_t>(fn::get_spot_sector, static_cast<float>(opponent.reference_z().get())) < 2;
    }
    r.ret(uint32_t{strong});
}

void place_around_restart_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_around_restart_spot);
    const match_figure f = r.arg<match_figure>();
    // Bearing of the line through the spot and the reference point in the middle of the pitch's
    // width, x = 0. The figure stands 45 degrees off this line at radius 40, unless the check
    // below picks the other pair of values.
    const float b = angle_between(r, fault_team(r).reference_z(), 0.0f, spot_z(r), spot_x(r));
    float offset = quarter_pi;
    float radius = 40.0f;
    if (r.call<uint32_t>(fn::check_player_byte_21_in_state_6, f.addr()) != 0) {
        offset = static_cast<float>(ram::strong_taker_offset(rdram) * ram::strong_taker_offset_scale(rdram));
        radius = ram::strong_taker_radius(rdram);
    }
    // Mirrored after the choice above, so both offsets change side with the foot.
    if (other_foot_of(f)) {
        offset = -offset;
    }
    set_target_around(r, f, spot_z(r), spot_x(r), radius, b + offset);
    // May pull the point inwards, in which case the radius is no longer exact.
    step(r, fn::clamp_target_to_set_piece_area, f);
}

void place_beside_spot_by_taker_foot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_beside_spot_by_taker_foot);
    const match_figure f = r.arg<match_figure>();
    // The side depends on the taker's foot, not on that of the figure being placed.
    const bool taker_other_foot = other_foot_of(figure_at(r, restart_taker(r)));
    const float a = fault_team(r).reference_ball_angle() + (taker_other_foot ? quarter_pi : -quarter_pi);
    set_target_around(r, f, spot_z(r), spot_x(r), 12.0f, a);
}

void place_at_fixed_point_by_foot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s1::fn::place_at_fixed_point_by_foot);
    const match_figure f = r.arg<match_figure>();
    int32_t z = 360;
    int32_t x = player_of(r, f).foot_trait() < 50 ? -10 : 10;
    // Both signs flip together, which turns the point half a turn about the centre and keeps its
    // side relative to the direction of play. A foot_trait of 30 gives 360, -10 at one end and
    // -360, 10 at the other.
    if (ball(r).restart_z() < 0) {
        z = -z;
        x = -x;
    }
    set_target(f, z, x);
}

void place_behind_spot_by_foot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_behind_spot_by_foot);
    const match_figure f = r.arg<match_figure>();
    // 135 and 225 degrees: half a turn less or more 45, so both feet give a place behind the spot,
    // mirrored about the line of reference_ball_angle.
    const float a = fault_team(r).reference_ball_angle() + (other_foot_of(f) ? 2.3561945f : 3.9269907f);
    set_target_around(r, f, spot_z(r), spot_x(r), 60.0f, a);
    step(r, fn::clamp_target_to_set_piece_area, f);
}

// Two stages held in flags_126. The figure first walks to a point 7 units beside its partner in z,
// followed anew on each call; within 8 units of it the bit is set, and from the next call on the
// target is far outside at x 1000.
void walk_to_touchline_beside_partner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::walk_to_touchline_beside_partner);
    const match_figure f = r.arg<match_figure>();
    if ((f.flags_126() & stage_off_pitch) == 0) {
        const team_record t = team_of(r, f);
        // record_step serves as the partner's slot number here.
        const match_figure p = team_mate_in_slot(r, t, f.record_step());
        const float z = (t.match_word() & 0x8) != 0 ? p.pos_z() - 7.0f : p.pos_z() + 7.0f;
        set_target(f, trunc_w(z), 351);
        step(r, fn::update_player_target_bearing, f);
        if (f.target_distance() < 8.0f) {
            f.flags_126() |= stage_off_pitch;
        }
        return;
    }
    set_target(f, 0, 1000);
}

void place_at_touchline_by_partner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_touchline_by_partner);
    const match_figure f = r.arg<match_figure>();
    const match_figure p = team_mate_in_slot(r, team_of(r, f), f.record_step());
    set_target(f, trunc_w(p.pos_z().get()), 346);
    step(r, fn::update_player_target_bearing, f);
}

void place_at_team_gathering_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_team_gathering_point);
    const match_figure f = r.arg<match_figure>();
    const mem_span<int16_t> p = gathering_point(r, team_of(r, f));
    set_target(f, p[0], p[1]);
}

void place_at_offender(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_offender);
    const match_figure o = offender(r);
    set_target(r.arg<match_figure>(), trunc_w(o.pos_z().get()), trunc_w(o.pos_x().get()));
}

void place_at_placement_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_at_placement_point);
    const match_figure f = r.arg<match_figure>();
    const int16_t z = ram::record_point_z(rdram);
    const int16_t x = ram::record_point_x(rdram);
    const match_figure o = offender(r);
    // The offender gets the point itself. Other figures get a place 3 units from it in the
    // offender's direction, so they don't stand on the same spot.
    if (f.addr() == o.addr()) {
        set_target(f, z, x);
        return;
    }
    set_target_around(r, f, z, x, 3.0f, o.direction());
}

void place_ahead_of_fouled_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_ahead_of_fouled_figure);
    const match_figure v = fouled(r);
    // Measured along the facing, so the place swings round as the fouled figure turns.
    set_target_around(r, r.arg<match_figure>(), v.pos_z(), v.pos_x(), 11.0f, v.facing());
}

void walk_back_onto_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::walk_back_onto_pitch);
    const match_figure f = r.arg<match_figure>();
    if ((f.flags_126() & stage_back_on) == 0) {
        set_target(f, 0, 391);
        const float a = angle_between(r, 0.0f, 451.0f, f.pos_z(), f.pos_x());
        // 4.712389 is three quarters of a turn. While the bearing is further from it than the
        // limit, the target stays at x 391; once inside, the bit is set and later calls send the
        // figure to x 1000.
        const float d = r.call<float>(fn::get_abs_angle_difference, a, 4.712389f);
        if (static_cast<double>(d) < ram::walk_back_angle(rdram)) {
            f.flags_126() |= stage_back_on;
        }
        return;
    }
    set_target(f, 0, 1000);
}

void place_beside_offender(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_beside_offender);
    const match_figure f = r.arg<match_figure>();
    const match_figure o = offender(r);
    const double ox = o.pos_x();
    // Keeps the figure on the side where it already is; equal x counts as the negative side. The
    // sum is cut towards zero, so for an offender at x 100 the places are 106 and 93.
    set_target(f, trunc_w(o.pos_z().get()), trunc_w(f.pos_x() > o.pos_x() ? ox + 6.1 : ox - 6.1));
}

} // namespace

routine_table set_piece_place_routines() {
    // place_at_fixed_point_by_foot is listed under s1, matching the s1::fn identity it uses in its
    // own body; the two have to agree.
    static constexpr routine_entry table[] = {
        US_ROUTINE(place_for_quick_restart),
        US_ROUTINE(place_at_restart_spot_offset),
        US_ROUTINE(run_corner_run_up),
        US_ROUTINE(place_at_corner_run_up),
        US_ROUTINE(place_at_corner_defence_far),
        US_ROUTINE(place_at_corner_defence_near),
        US_ROUTINE(place_at_corner_flag_point),
        US_ROUTINE(place_at_restart_spot),
        US_ROUTINE(clamp_target_to_set_piece_area),
        US_ROUTINE(check_player_byte_21_in_state_6),
        US_ROUTINE(place_around_restart_spot),
        US_ROUTINE(place_beside_spot_by_taker_foot),
        US_SECTION_ROUTINE(s1, place_at_fixed_point_by_foot),
        US_ROUTINE(place_behind_spot_by_foot),
        US_ROUTINE(walk_to_touchline_beside_partner),
        US_ROUTINE(place_at_touchline_by_partner),
        US_ROUTINE(place_at_team_gathering_point),
        US_ROUTINE(place_at_offender),
        US_ROUTINE(place_at_placement_point),
        US_ROUTINE(place_ahead_of_fouled_figure),
        US_ROUTINE(walk_back_onto_pitch),
        US_ROUTINE(place_beside_offender),
    };
    return {match_player_section, table};
}

} // namespace us::match
