// The tactics module's planning of a computer's restart kick (section 4): the aim, elevation,
// flight and power steps, the kick's second angle and the kind of kick, by play phase; and the
// free-kick pass the player-behaviour overlay asks for a computer taker.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;

// The same limit as step_limit, here for the final clamp of the planned steps; the two have to
// change together.
constexpr float max_steps = 19.0f;
constexpr uint32_t step_limit = 19;
constexpr float default_elevation = 0.4363323f;  // 25 degrees, bits 0x3EDF66F3
constexpr float fifteen_degrees = 0.2617994f;    // bits 0x3E860A92
constexpr float twenty_degrees = 0.34906584f;    // bits 0x3EB2B8C2
constexpr float seven_degrees = 0.12217305f;     // bits 0x3DFA35DD
constexpr float three_degrees = 0.05235988f;     // bits 0x3D567750
constexpr float wide_side_amplitude = 2.0943952f; // 120 degrees, bits 0x40060A92
constexpr float shot_side_amplitude = pi_f / 4.0f;
constexpr float shot_post_x = 37.5f;
constexpr uint16_t kick_high = 1;
constexpr uint16_t kick_pass = 4;
constexpr uint16_t kick_curled = 8;
// Cleared at the start of each planning, so that an armed turn from an earlier kick cannot carry
// over into a phase that does not arm one.
constexpr uint32_t planning_cleared = plan_flags::kick_plan_armed | plan_flags::request_waiting;
constexpr uint32_t corner_role_state = 0x10000;   // match state word: a corner role figure is named
constexpr uint32_t sector_point_state = 0x40000;  // match state word: the free kick goes to a point
constexpr uint32_t set_piece_side_flag = 0x200;   // figure word +0xC4
constexpr uint16_t short_corner_bit = 0x1;        // figure halfword +0xFC
constexpr uint16_t curled_corner_bit = 0x2;
constexpr uint32_t corner_elevation_field = 15;
constexpr uint32_t kick_rating_byte = 0x22;
constexpr uint32_t kick_rating_flags = 4;
constexpr uint16_t control_request_bits = 0xD;    // control record +0x66: a request is made
constexpr uint16_t free_kick_pass_roles = 0xFFF1;
constexpr uint8_t free_kick_phase = 5;

// The module's polar step tables (its BSS): set pieces, and the free-kick pass.
constexpr uint32_t set_piece_steps = 0x801F3430;
constexpr uint32_t free_kick_steps = 0x801F33E0;
// Offset of the last of twenty four-byte entries, 19 * 4. The two tables lie back to back, as
// 0x801F33E0 + 0x50 is 0x801F3430, so a longer table would run into its neighbour.
constexpr uint32_t polar_table_last = 0x4C;
// Module data (from the cartridge ROM).
using s4::ram::free_kick_pass_scale;
using s4::ram::free_kick_pass_spin;
using s4::ram::wide_restart_turn;
using s4::ram::wide_pass_scale;
using s4::ram::receiver_pass_scale;
using s4::ram::shot_elevation_low;
using s4::ram::shot_elevation_high;
using s4::ram::shot_elevation_far;
using s4::ram::shot_lob_limit;
using s4::ram::shot_power_spread;
using s4::ram::shot_power_base;
using s4::ram::point_elevation_base;
using s4::ram::point_steps_scale;
using s4::ram::goal_kick_spin;
using s4::ram::corner_elevation_base;
using s4::ram::corner_low_limit;

float random_float(const routine& r, float range) { return r.call<float>(engine::fn::get_random_float, range); }
float wrap_positive(const routine& r, float a) { return r.call<float>(fn::wrap_angle_positive, a); }
float angle_to(const routine& r, const match_ball& b, float z, float x) {
    return r.call<float>(fn::get_angle_to_point, b.pos_z().get(), b.pos_x().get(), z, x);
}
// Needs a table already filled by fill_steps, because the count is interpolated between the
// distances of its first and last entry. A distance below the first gives 0, one halfway gives 10
// (19 * 0.5 + 1, truncated), and 19 is the most.
uint32_t steps_to(const routine& r, float d, uint32_t table) {
    return r.call(fn::compute_kick_step_count, d, step_limit, table, table + polar_table_last);
}
// The four floats are written as bit patterns so that exactly these values reach the routine, with
// no rounding of a decimal constant.
void fill_steps(const routine& r, uint32_t table) {
    r.call(fn::fill_polar_steps_20, std::bit_cast<float>(0x405554CAu), std::bit_cast<float>(0x40055547u),
           std::bit_cast<float>(0x3E8FB81Eu), std::bit_cast<float>(0x3D7B8235u), table);
}
int32_t kick_rating(const routine& r, const match_figure& f) {
    const team_player p = r.view<team_player>(f.player());
    return static_cast<int32_t>(r.call(fn::compute_player_rating, f.addr(), uint32_t{p.byte(kick_rating_byte)}, kick_rating_flags));
}
uint32_t teammate(const routine& r, const match_figure& f, uint32_t roles, uint32_t options) {
    return r.call(fn::select_teammate_by_options, f.addr(), roles, options);
}
// Narrows to float before truncating, and the order matters: 9.99999999 rounds to 10.0 as a float
// and gives 10, where truncating the double would give 9.
int32_t steps_of(double v) { return trunc_w(static_cast<float>(v)); }

// Where the kick goes and how, as the cases leave it.
struct kick_plan {
    // Has no default: the planner starts it with the aim already stored, which therefore survives
    // in a phase that sets no new one.
    float aim;
    int32_t steps = 0;
    uint16_t type = 0;
};

// Phases 5 and 8, and a phase-7 restart without a receiver: a pass to a teammate.
void plan_wide_restart(const routine& r, const match_figure& taker, uint32_t opts, kick_plan& k) {
    const team_record team = team_of(r, taker);
    // The fallback is filled in first, a high kick with full steps relative to the opponents'
    // reference angle. The searches below overwrite it only when they find a receiver.
    k.aim = static_cast<float>(double(opponents_of(r, team).reference_ball_angle()) + wide_restart_turn(r.rdram()));
    k.steps = step_limit;
    k.type = kick_high;
    const int16_t line = team.ball_forward_z();
    if (line >= 1 || (line >= -199 && line <= 0 && (ram::step_random(r.rdram()) & 1) != 0)) {
        const uint32_t t = teammate(r, taker, 0x7E0, opts | 0x20005);
        if (t != 0) {
            const match_figure m = named_figure(r, t);
            k.aim = m.ball_bearing();
            k.steps = steps_of(wide_pass_scale(r.rdram()) * double(m.ball_distance()) + 5.0);
            k.type = kick_pass;
            return;
        }
    }
    // Second search, with other roles and options. The kick stays high; only aim and steps change,
    // and without a receiver the fallback above stands.
    const uint32_t t = teammate(r, taker, 0x700, opts | 0x20004);
    if (t != 0) {
        const match_figure m = named_figure(r, t);
        fill_steps(r, set_piece_steps);
        k.aim = m.ball_bearing();
        k.steps = static_cast<int32_t>(steps_to(r, m.ball_distance(), set_piece_steps));
    }
}

// Phase 4: the corner kick.
void plan_corner(const routine& r, const match_figure& taker, kick_plan& k) {
    const team_record team = team_of(r, taker);
    const ball_holder_plan plan = team.plan();
    const match_ball b = ball(r);
    const mem_ref<float> elevation = ram::planned_kick_elevation(r.rdram());
    // Filled before the cases part, since both the short corner and the corner to a listed point
    // measure their steps by this table.
    fill_steps(r, set_piece_steps);
    const uint32_t role_figure = ram::corner_role_figure_a(r.rdram());
    // Both the state bit and a figure are required. This case sets no elevation, so the default
    // stored by the caller remains in force.
    if ((ram::match_state_flags(r.rdram()) & corner_role_state) != 0 && role_figure != 0) {
        const match_figure m = named_figure(r, role_figure);
        k.aim = angle_to(r, b, m.pos_z(), m.pos_x());
        k.steps = 4;
        k.type = kick_pass;
        return;
    }
    if ((taker.random_bits() & short_corner_bit) != 0 && (taker.flags_c4() & set_piece_side_flag) == 0) {
        // Picks a depth of 371 to 410 on the centre line; orient_int_for_team negates it for a
        // team that does not attack towards plus z.
        const float z = r.call<float>(fn::orient_int_for_team, taker.addr(), 410 - static_cast<int32_t>(random_below(r, 40)));
        k.aim = angle_to(r, b, z, 0.0f);
        const float d = distance(r, b.pos_z(), b.pos_x(), z, 0.0f);
        elevation = fifteen_degrees;
        // Six steps are added to the measured count, so the sum can pass 19; the caller's clamp
        // brings it back.
        k.steps = static_cast<int32_t>(steps_to(r, d, set_piece_steps)) + 6;
        plan.turn_target() = attacks_plus_z(team) ? 0.0f : pi_f;
        plan.turn_count() = static_cast<uint16_t>(random_below(r, 6) + 3);
        plan.plan_flags() |= plan_flags::kick_plan_armed;
        k.type = kick_curled;
        return;
    }
    // The table has three entries for each team: team 10 with variant 2 reads entry 32. The
    // variant found there selects a group of target points.
    const uint32_t variant = r.at(ram::corner_variants, 3u * team.team_id() + team.set_piece_variant());
    const uint32_t group = r.at(ram::corner_attack_lists_flagged, variant);
    const stack_frame frame(r, 8);
    // A group holds four packed points of three bytes, so the offset is 0, 3, 6 or 9. The decoded
    // z and x come back as two floats, which is what the eight bytes of stack are for.
    r.call(fn::decode_packed_point, group + 3 * random_below(r, 4), frame.local(0));
    const mem_span<float> point = r.span<float>(frame.local(0), 2);
    const float z = point[0];
    const float x = point[1];
    k.aim = angle_to(r, b, z, x);
    const float d = distance(r, b.pos_z(), b.pos_x(), z, x);
    const float spread = setting_rolls(r, taker, corner_elevation_field) ? twenty_degrees : default_elevation;
    elevation = static_cast<float>(corner_elevation_base(r.rdram()) + double(random_float(r, spread)));
    // A corner kicked below the low limit gets four steps more than a higher one. The elevation
    // must therefore be stored before the steps are worked out.
    k.steps = static_cast<int32_t>(steps_to(r, d, set_piece_steps)) +
              (double(elevation.get()) < corner_low_limit(r.rdram()) ? 5 : 1);
    k.type = kick_high;
    if ((taker.random_bits() & curled_corner_bit) != 0) {
        // A better rating narrows the range: at 70 the count is 5 to 11, at 90 it is 5 to 7.
        // Ratings under 70 widen it, 50 giving 5 to 15.
        plan.turn_count() = static_cast<uint16_t>(random_below(r, static_cast<uint32_t>(7 - (kick_rating(r, taker) - 70) / 5)) + 5);
        plan.plan_flags() |= plan_flags::kick_plan_armed;
        const bool side_flag = (taker.flags_c4() & set_piece_side_flag) != 0;
        // The side flag and the direction of attack together choose between 0 and pi: equal truth
        // values give pi, different ones 0.
        plan.turn_target() = side_flag == attacks_plus_z(team) ? pi_f : 0.0f;
        // compute_kick_power reads the turn count back from the plan, so the count must be set
        // first. A count of 10 to 14 leaves the factor as it is, 15 to 19 doubles it.
        const float p = r.call<float>(fn::compute_kick_power, taker.addr());
        const float diff = r.call<float>(fn::get_wrapped_angle_difference, k.aim, plan.turn_target().get());
        // Shifts the aim by that amount, with the direction taken from the sign of its difference
        // to the turn target. The target itself stays where it is.
        k.aim = diff > 0.0f ? k.aim - p : k.aim + p;
        k.steps += 2;
    }
}

// Phase 6, and a phase-7 restart without a receiver: the free kick, at goal or to a point.
void plan_free_kick(const routine& r, const match_figure& taker, kick_plan& k) {
    const team_record team = team_of(r, taker);
    const team_record opponents = opponents_of(r, team);
    const ball_holder_plan plan = team.plan();
    const match_ball b = ball(r);
    const mem_ref<float> elevation = ram::planned_kick_elevation(r.rdram());
    fill_steps(r, set_piece_steps);
    // The same eight bytes serve twice: decide_shot_attempt writes its side answer there, which is
    // not used here, and the point case then overwrites it with the decoded z and x.
    const stack_frame frame(r, 8);
    const bool shoot = r.call(fn::decide_shot_attempt, taker.addr(), frame.local(0)) != 0;
    float amplitude;
    double factor;
    // The state bit overrules a decision to shoot. The decision has been made by then in either
    // case, so its random draws take place regardless.
    if (!shoot || (ram::match_state_flags(r.rdram()) & sector_point_state) != 0) {
        const uint32_t sector = r.call(fn::get_spot_sector, static_cast<float>(opponents.reference_z().get()));
        const uint32_t group = r.at(ram::free_kick_target_groups, sector);
        r.call(fn::decode_packed_point, group + 3 * random_below(r, 4), frame.local(0));
        const mem_span<float> point = r.span<float>(frame.local(0), 2);
        const float z = point[0];
        float x = point[1];
        // For a target point behind the taker, three times in four the x is moved to the side of
        // the pitch away from the ball: with the ball at x -60 it becomes positive.
        if (orient(r, taker, z) < forward_position(r, taker) && (lcg(r) & 3) != 0) {
            x = b.pos_x() <= 0.0f ? std::fabs(x) : -std::fabs(x);
        }
        // Comes after the change of side, and compares the size of x only, so it sends a wide
        // point to the centre whichever side was chosen.
        if (r.call(fn::classify_point_against_side_rect, taker.addr(), b.pos_z().get(), b.pos_x().get()) == 0 &&
            int_abs(x) > 75) {
            x = 0.0f;
        }
        k.aim = angle_to(r, b, z, x);
        const float d = distance(r, b.pos_z(), b.pos_x(), z, x);
        elevation = static_cast<float>(point_elevation_base(r.rdram()) + double(random_float(r, seven_degrees)));
        k.steps = steps_of(point_steps_scale(r.rdram()) * double(steps_to(r, d, set_piece_steps)));
        // The rating narrows the draw and a nearby goal raises its base: rating 70 gives 4 to 7
        // from afar and 7 to 10 within 120, rating 90 gives 4 to 5 and 7 to 8.
        const int32_t bound = 4 - (kick_rating(r, taker) - 70) / 10;
        const uint32_t base = opponents.reference_ball_distance() < 120.0f ? 7 : 4;
        plan.turn_count() = static_cast<uint16_t>(random_below(r, static_cast<uint32_t>(bound)) + base);
        amplitude = wide_side_amplitude;
        factor = 1.0;
        k.type = kick_high;
    } else {
        const float z = static_cast<float>(opponents.reference_z().get());
        // A random bit picks one of two aiming points, 37.5 to either side of the middle of the
        // goal line.
        const float x = (taker.random_bits() & short_corner_bit) != 0 ? shot_post_x : -shot_post_x;
        k.aim = angle_to(r, b, z, x);
        const float d = distance(r, b.pos_z(), b.pos_x(), z, x);
        // Three times in four the first value is used. The random part and the addition for
        // distances over 250 come before the comparison with the lob limit, so they can turn a
        // flat shot into a lob.
        double e = (lcg(r) & 3) != 0 ? shot_elevation_high(r.rdram()) : shot_elevation_low(r.rdram());
        e += double(random_float(r, three_degrees));
        if (opponents.reference_ball_distance() > 250.0f) {
            e += shot_elevation_far(r.rdram());
        }
        elevation = static_cast<float>(e);
        // A lob takes its steps from the distance: 200 away with random bits 7 gives 11.5 + 7 =
        // 18.5, so 18. Flatter shots always use the full 19.
        k.steps = e >= shot_lob_limit(r.rdram())
                      ? steps_of((double(d) - 85.0) * 0.1 + double(taker.random_bits() & 7))
                      : static_cast<int32_t>(step_limit);
        plan.turn_count() = static_cast<uint16_t>(random_below(r, 6) + 8);
        amplitude = shot_side_amplitude;
        factor = shot_power_base(r.rdram()) +
                 shot_power_spread(r.rdram()) * r.call<double>(engine::fn::get_random_fraction);
        k.type = kick_curled;
    }
    plan.plan_flags() |= plan_flags::kick_plan_armed;
    // The amplitude, 120 degrees for a point and 45 for a shot, is oriented for the team and then
    // reversed for preferred side 0. The side is asked again here, so for a two-sided player it
    // can differ from the one used in the shot decision.
    float side = orient(r, taker, amplitude);
    if (r.call(fn::get_preferred_side, taker.addr()) == 0) {
        side = -side;
    }
    // Must be taken from the aim before the shift below; otherwise the target would move along
    // with the aim.
    plan.turn_target() = k.aim + side;
    // Uses the turn count stored by the case above. The factor is 1 for a kick to a point and
    // partly random for a shot.
    const float p = static_cast<float>(double(r.call<float>(fn::compute_kick_power, taker.addr())) * factor);
    const float diff = r.call<float>(fn::get_wrapped_angle_difference, k.aim, plan.turn_target().get());
    k.aim = diff <= 0.0f ? k.aim + p : k.aim - p;
}

// Plans the whole restart: it resets the plan, lets the play phase choose aim, steps and kind of
// kick, then clamps, wraps and stores them. The kick itself is requested by the button value
// written at the end.
void func_801F0998_ovl_29F940(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_801F0998_ovl_29F940);
    const auto [taker, flags] = r.args<match_figure, uint32_t>();
    const uint32_t opts = r.call(fn::get_onside_option, taker.addr());
    const team_record team = team_of(r, taker);
    const ball_holder_plan plan = team.plan();
    const mem_ref<float> aim = ram::planned_kick_aim(rdram);
    // Back to state 0, so that update_drift_angles starts again, wraps the new aim and picks fresh
    // decoys from it.
    ram::aim_drift_state(rdram) = 0;
    // Has to precede the phases, because several of them arm the turn again in the same flags.
    plan.plan_flags() &= ~planning_cleared;
    plan.plan_partner() = 0;
    ram::planned_kick_elevation(rdram) = default_elevation;
    kick_plan k{aim.get()};
    switch (play_phase(r)) {
    case 3: {
        k.aim = opponents_of(r, team).reference_ball_angle();
        const uint32_t t = teammate(r, taker, 0x7E0, opts | 0x21004);
        // The receiver found is used only when more than 400 away; otherwise the kick keeps the
        // opponents' reference angle.
        if (t != 0 && named_figure(r, t).ball_distance() > 400.0f) {
            k.aim = named_figure(r, t).ball_bearing();
        }
        k.steps = static_cast<int32_t>(random_below(r, 11) + 10);
        plan.plan_flags() |= plan_flags::kick_plan_armed;
        plan.turn_count() = static_cast<uint16_t>(random_below(r, 6) + 1);
        // Two separate statements fix the order of the draws. One is added and the other
        // subtracted, so the spread reaches 20 degrees either way and small deviations are the
        // most frequent.
        const float r1 = random_float(r, twenty_degrees);
        const float r2 = random_float(r, twenty_degrees);
        plan.turn_target() = static_cast<float>(double(k.aim) - goal_kick_spin(rdram) + double(r1) - double(r2));
        k.type = kick_high;
        break;
    }
    case 4:
        plan_corner(r, taker, k);
        break;
    case 5:
    case 8:
        plan_wide_restart(r, taker, opts, k);
        break;
    case 6:
        plan_free_kick(r, taker, k);
        break;
    case 7: {
        // With a receiver this is a plain pass along the bearing; with none the phase is handled
        // exactly like phase 6.
        const uint32_t t = teammate(r, taker, 0x7FE, 3);
        if (t == 0) {
            plan_free_kick(r, taker, k);
        } else {
            const match_figure m = named_figure(r, t);
            k.aim = m.ball_bearing();
            k.steps = steps_of(receiver_pass_scale(rdram) * double(m.ball_distance()) + 3.0);
            k.type = kick_pass;
        }
        break;
    }
    default:
        break;
    }
    if (play_phase(r) >= 3 && play_phase(r) <= 8) {
        // Holds all cases to 19 steps: a short corner of 17 + 6 = 23 ends at 19. Outside phases 3
        // to 8 the plan's earlier steps stay.
        plan.plan_steps() = static_cast<uint16_t>(std::min<int32_t>(k.steps, static_cast<int32_t>(max_steps)));
    }
    // The shifts above can leave the range of one turn. Wrapping brings an aim of -0.1 to about
    // 6.18; the turn target is wrapped too, even if the phase did not set it.
    aim = wrap_positive(r, k.aim);
    plan.turn_target() = wrap_positive(r, plan.turn_target());
    // The flags choose where the kind of kick is delivered: 0 puts it in the figure's own button
    // events, anything else in the control record.
    if (flags == 0) {
        taker.button_events() = k.type;
    } else {
        control_of(r, taker).pressed() = k.type;
    }
}

// Either places a complete free-kick pass or returns with plan, direction and buttons unwritten.
// The cheap conditions come first, then the rolls, then a nearer pass and finally a high one.
void plan_free_kick_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_free_kick_pass);
    const match_figure taker = r.arg<match_figure>();
    const team_record team = team_of(r, taker);
    const ball_holder_plan plan = team.plan();
    if (r.call(fn::check_player_control_state, taker.addr()) != 0 && r.at(ram::team_control_any, team.side_index()) == 0) {
        return;
    }
    // The caller asks for every taker before it tests for a human one; a computer taker has no
    // control record to read the requests from, so it plans nothing here.
    if (taker.control() == 0) {
        return;
    }
    const control_record control = control_of(r, taker);
    const uint16_t roles = r.at(ram::position_flags_by_index, r.view<position_record>(taker.position_record()).position_index());
    // An existing request is never overwritten. The role mask lacks bits 1 to 3, so a position
    // with only those bits is refused.
    if ((control.pressed() & control_request_bits) != 0 || play_phase(r) != free_kick_phase || (roles & free_kick_pass_roles) == 0) {
        return;
    }
    const int16_t line = team.ball_forward_z();
    // The setting roll is drawn first in every case. If it fails, the kick is still considered
    // while the ball is within 149 of the centre line.
    if (!setting_rolls(r, taker, coin_field) && std::abs(int32_t{line}) > 149) {
        return;
    }
    // Lets one call in ten through.
    if (random_below(r, 10) != 0) {
        return;
    }
    const uint32_t opts = r.call(fn::get_onside_option, taker.addr());
    bool placed = false;
    // From line -74 forwards the nearer pass is always tried, from -199 to -75 on an odd step
    // random only. Further back the high pass below is the only choice.
    if (line >= -74 || (line >= -199 && line <= -75 && (ram::step_random(rdram) & 1) != 0)) {
        const uint32_t t = teammate(r, taker, 0x7E0, opts | 0x5003);
        if (t != 0) {
            const match_figure m = named_figure(r, t);
            taker.direction() = m.ball_bearing();
            plan.plan_steps() = static_cast<uint16_t>(steps_of(free_kick_pass_scale(rdram) * double(m.ball_distance()) + 5.0));
            control.pressed() = kick_pass;
            // Clears the bits of 0x10003 and sets the support run in a single write; the other
            // plan flags are kept.
            plan.plan_flags() = (plan.plan_flags() & ~0x10003u) | plan_flags::support_run_armed;
            placed = true;
        }
    }
    if (!placed) {
        const uint32_t t = teammate(r, taker, 0x700, opts | 0x20004);
        if (t == 0) {
            return;
        }
        const match_figure m = named_figure(r, t);
        // Uses its own table, so the one the restart planning works with is not overwritten.
        fill_steps(r, free_kick_steps);
        plan.plan_steps() = static_cast<uint16_t>(steps_to(r, m.ball_distance(), free_kick_steps));
        control.pressed() = kick_high;
        taker.direction() = m.ball_bearing();
        plan.plan_flags() |= plan_flags::kick_plan_armed;
        // Gives 1 to 4. The turn target below is spread around the receiver's bearing by two
        // opposed draws, as in phase 3 of the restart planning.
        plan.turn_count() = static_cast<uint16_t>(random_below(r, 4) + 1);
        const float r1 = random_float(r, twenty_degrees);
        const float r2 = random_float(r, twenty_degrees);
        plan.turn_target() = wrap_positive(
            r, static_cast<float>(double(m.ball_bearing()) - free_kick_pass_spin(rdram) + double(r1) - double(r2)));
    }
    // Reached only when one of the two passes has been placed; each early return leaves the timer
    // running.
    ram::challenge_timer(rdram) = 0;
}

} // namespace

routine_table set_piece_planning_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(func_801F0998_ovl_29F940),
        US_ROUTINE(plan_free_kick_pass),
    };
    return {tactics_section, table};
}

} // namespace us::match
