// Targets outside the team shape: the goal-line guard, wide players on their touchline lanes,
// runners into the area at an attacking set piece, the restart spots of a throw-in, and the
// small entries that only reset a player's state.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// Figures with this behaviour code hang back from the others at a set piece: 100 units further in
// the attack spot, 80 to 119 in the run spot.
constexpr uint8_t runner_code = 19;
constexpr uint8_t wide_focus_code = 46;
constexpr uint32_t wide_behind_line = 0x80;      // team +0xEA4
constexpr uint32_t wide_lane_plus = 0x20;        // figure +0xC0
constexpr uint32_t wide_lane_minus = 0x10;       // figure +0xC0
constexpr uint16_t assigned_mark = 0x200;        // figure +0xE6

// The lane line of a set piece runs from depth 350 to depth 489.
constexpr int32_t lane_near_depth = 350;

// Flips a team-frame value into pitch coordinates, or back again, since the negation is its own
// inverse.
int32_t oriented_int(const team_record& t, int32_t v) { return attacks_plus_z(t) ? v : -v; }

// Works in the team frame, with the own goal at negative z. The target stands 50 units behind the
// ball line, held to -464..-379, and x is chosen so that the spot lies on the angle from the goal.
// The last step flips z alone, so x has to be right for the side before it.
void guard_goal_on_ball_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::guard_goal_on_ball_line);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    // Depths -388 to -380 are replaced by -379 as the game does, not kept.
    int32_t z = t.ball_forward_z() - 50;
    // A ball line of -340 gives -390, which stays. -330 gives -380, which becomes -379, and -430
    // gives -480, which becomes -464.
    if (z >= -388) {
        z = -379;
    }
    if (z <= -465) {
        z = -464;
    }
    f.target_z() = low16(z);
    const bool plus_z = attacks_plus_z(t);
    // The bounds are about 5.105 and 1.178 for a team attacking plus z, 1.963 and 4.320 otherwise.
    // The first pair is not in ascending order, so the two must not be sorted or swapped.
    const float lo = bits_float(plus_z ? 0x40A35CE2 : 0x3FFB53D1);
    const float hi = bits_float(plus_z ? 0x3F96CBE4 : 0x408A3AE6);
    const float a = r.call<float>(fn::clamp_angle_to_interval, t.reference_ball_angle().get(), lo, hi,
                                  uint32_t{plus_z ? 1u : 0u}, -1.0f);
    const float s = console_sin(r, a);
    const float c = console_cos(r, a);
    // Distance out from the goal line times the tangent of the angle. The absolute cosine leaves
    // the sign of x to the sine alone. An angle inside the interval keeps the cosine at about 0.38
    // or more, so the division stays bounded.
    f.target_x() = trunc16(static_cast<float>(z + goal_line) * s / std::fabs(c));
    step(r, fn::orient_target_z_for_side, f);
}

void take_spot_on_ball_circle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_spot_on_ball_circle);
    const match_figure f = r.arg<match_figure>();
    const float bx = ball_x(r);
    // The angle leans with the ball's x, so the spot 50 units from the ball swings towards the
    // centre line. With the ball at x 0 the offset is 50 in z and none in x; at x 300 it is about
    // 47 in z and -16 in x.
    const float a = 1.5707964f - bx * bits_float(0x3A92A4BA);
    const float s = console_sin(r, a);
    const float c = console_cos(r, a);
    set_target(f, trunc_w(ball_z(r) + 50.0f * s), trunc_w(bx - 50.0f * c));
    step(r, fn::orient_target_z_for_side, f);
}

void guard_goal_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::guard_goal_line);
    const match_figure f = r.arg<match_figure>();
    const match_figure toucher = r.view<match_figure>(ball(r).last_touch());
    // The remainder gives 0..40 and so an x of -20..20. The bits come from the last player to
    // touch the ball, not from the guard himself, so x stays put while that player and his bits
    // stay the same.
    const int32_t x = static_cast<int32_t>(toucher.random_bits() % 41u) - 20;
    // The z is already a pitch coordinate at the team's own end, so no orientation step may
    // follow. As elsewhere, set_target takes z before x.
    set_target(f, attacks_plus_z(team_of(r, f)) ? -504 : 504, x);
}

void take_throw_in_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_throw_in_spot);
    const match_figure f = r.arg<match_figure>();
    const restart_state rs = match_state(r);
    // The stored targets are two z, x pairs, at indices 0-1 and 2-3. A figure that is not receiver
    // 0 gets the second pair without a check that he is receiver 1.
    const uint32_t first = rs.throw_receiver(0) == f.addr() ? 0 : 2;
    set_target(f, rs.throw_target(first), rs.throw_target(first + 1));
}

// Depths are in the team frame until the orientation step near the end. The side comes from the
// wide player's own x, or from the team focus for another figure, and x 0 counts as the right
// side.
void take_wide_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_wide_spot);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record other = r.view<team_record>(t.opponent_team());
    const bool is_wide = t.wide_player() == f.addr();
    const focus_point p = is_wide ? focus_point{f.pos_x(), f.pos_z()} : team_focus(r, f);
    const int32_t d = trunc_w(forward_position(r, f));
    const int32_t l = t.ball_forward_z();
    const bool right = p.x >= 0.0f;
    // Used only with the ball line beyond 400: 80 units behind it, but not short of 350. A line of
    // 420 gives 340, raised to 350, while 450 gives 370.
    const auto deep_ball = [&](int32_t& z) {
        z = l - 80;
        if (z < 350) {
            z = 350;
        }
    };
    int32_t z;
    int32_t x;
    if (is_wide) {
        x = right ? 271 : -271;
        // From a line of 300 upwards this passes the pitch limit of 499, and the clamp at the end
        // brings it back.
        z = l + 200;
        if (l > 400) {
            deep_ball(z);
        }
    } else if (l > 400) {
        deep_ball(z);
        x = right ? 291 : -291;
    } else if (d < l - 60) {
        // The player is more than 60 behind the ball line, so he comes up to 40 behind it and
        // passes outside the focus. A focus x of 250 gives 290, raised to 311; 290 gives 330. The
        // left side mirrors this.
        z = l - 40;
        if (right) {
            x = trunc_w(p.x) + 40;
            if (x <= 310) {
                x = 311;
            }
        } else {
            x = trunc_w(p.x) - 40;
            if (x >= -310) {
                x = -311;
            }
        }
    } else {
        // The opponents' rear line is kept in their own frame, so the negation turns it into this
        // team's. With their line at -300 the limit is 300, and a ball line of 250 gives 350, cut
        // to 300.
        const int32_t line = -other.rear_line();
        z = l + 100;
        if (z > line) {
            z = line;
        }
        x = right ? 291 : -291;
        // The team flag holds the spot a further 100 short of that limit, so 300 becomes 200 in
        // the same case.
        if ((t.flags_ea4() & wide_behind_line) != 0 && z > line - 100) {
            z = line - 100;
        }
    }
    set_target(f, z, x);
    step(r, fn::orient_target_z_for_side, f);
    step(r, fn::clamp_target_to_pitch, f);
}

// Sets z in the team frame by possession and phase, then x by behaviour. Without possession, and
// outside team mode 4, the spot hangs on the team's own rear line; otherwise it is a fixed 330 or
// is measured from the opponents' rear line.
void take_set_piece_attack_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_set_piece_attack_spot);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const int32_t depth = position_of(r, f).depth();
    const uint8_t phase = ram::restart_phase(rdram);
    int32_t z;
    if (t.possession() == 0 && t.team_mode() != 4) {
        // The rear line counts as no deeper than -430, and a slot depth of -300 lands exactly on
        // it. With a rear line of -450, a factor of 0.5 and a depth of -100 the result is -430 +
        // 100 = -330.
        z = std::max<int32_t>(t.rear_line(), -430);
        z = trunc_w(static_cast<float>(z) + t.depth_factor() * static_cast<float>(depth + 300));
    } else if (t.possession() != 0 && (phase == 4 || phase == 6)) {
        z = 330;
    } else {
        // The base is 10 units short of the opponents' rear line, as seen from this team. A runner
        // stays 100 behind that, and others add their slot depth.
        const int32_t v = -r.view<team_record>(t.opponent_team()).rear_line() - 10;
        z = f.behaviour() == runner_code ? v - 100 : depth + v;
    }
    f.target_z() = low16(z);
    // Orientation has to come before the wide pull, which takes its 300 units off a z already in
    // pitch coordinates.
    step(r, fn::orient_target_z_for_side, f);
    if (f.behaviour() == wide_focus_code) {
        f.target_x() = team_focus(r, f).x >= 0.0f ? 311 : -311;
    } else {
        f.target_x() = low16(formation_x_for_side(r, f) + ball(r).lateral_shift());
    }
    step(r, fn::pull_target_wide_by_flags, f);
    step(r, fn::clamp_target_to_pitch, f);
}

// Expects z already oriented. A flagged figure gets an x halfway between his formation x and the
// touchline lane at 351 or -351, replacing what the caller set. Formation x 151 gives 251 in the
// plus lane and -100 in the minus lane, before the side is applied. With both flags set the minus
// lane wins because it is written last.
void pull_target_wide_by_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pull_target_wide_by_flags);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const uint32_t flags = f.flags_c0();
    const int32_t px = position_of(r, f).formation_x();
    if ((flags & wide_lane_plus) != 0) {
        f.target_x() = low16(oriented_int(t, (px + 351) >> 1));
    }
    if ((flags & wide_lane_minus) != 0) {
        f.target_x() = low16(oriented_int(t, (px - 351) >> 1));
    }
    // From a tactic age of 40 the lane x stays, but the depth is no longer drawn back.
    if ((flags & (wide_lane_plus | wide_lane_minus)) == 0 || t.tactic_age() >= 40) {
        return;
    }
    // While he is more than 60 from his lane the target is drawn back 300 towards his own goal.
    // The amount is oriented because z already is.
    if (std::abs(trunc_w(f.pos_x() - static_cast<float>(f.target_x()))) > 60) {
        f.target_z() = low16(f.target_z() - oriented_int(t, 300));
    }
}

// Expects z in the team frame and d as the lane's x at depth 350, without the side applied, since
// the sign is turned here. Orients and clamps by itself, so a caller must not orient again.
void set_target_x_on_set_piece_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_x_on_set_piece_line);
    auto [f, d] = r.args<match_figure, float>();
    const team_record t = team_of(r, f);
    const uint32_t k = t.set_piece_line_lane(f.set_piece_slot());
    float g = r.at(ram::set_piece_lane_x_489, k);
    if (attacks_plus_z(t)) {
        d = -d;
        g = -g;
    }
    const int16_t limit = t.lane_depth_limit(k);
    // The depth limit comes first, so that x is worked out for the depth actually used.
    if (f.target_z() > limit) {
        f.target_z() = limit;
    }
    const float per_unit = bits_float(0x3BEBBDB3); // 1/139
    // Linear from d at depth 350 to g at 489. With d 200, g 60 and a depth of 400 this gives 200 -
    // 50.4, cut to 149. A depth under 350 runs the line on backwards past d.
    f.target_x() = trunc16(static_cast<float>(f.target_z() - lane_near_depth) * (g - d) * per_unit + d);
    step(r, fn::orient_target_z_for_side, f);
    step(r, fn::clamp_target_to_pitch, f);
}

// Chooses by how deep the opponents' rear line is. Past 350 the player follows the lane line, at
// or before u he takes the ordinary attack spot, and in between his x blends from the formation
// lane to the set-piece lane.
void take_set_piece_run_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_set_piece_run_spot);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    if (t.set_piece_side() != 1) {
        step(r, fn::take_set_piece_attack_spot, f);
        return;
    }
    const team_record other = r.view<team_record>(t.opponent_team());
    const int32_t v = -other.rear_line() - 10;
    f.target_z() = low16(v);
    const int32_t o = r.at(ram::set_piece_lane_x_350, t.set_piece_lane(f.set_piece_slot()));
    const int32_t u = 150 - other.rear_line_offset();
    // The called routine has already oriented and clamped. The clamp is repeated because the wide
    // pull can move the target again.
    if (v > lane_near_depth) {
        r.call(fn::set_target_x_on_set_piece_line, f.addr(), static_cast<float>(o));
        step(r, fn::pull_target_wide_by_flags, f);
        step(r, fn::clamp_target_to_pitch, f);
        return;
    }
    // Past this test u < v <= 350 holds, which keeps the divisor 350 - u of the blend positive.
    // The attack spot replaces the z written above.
    if (v <= u) {
        step(r, fn::take_set_piece_attack_spot, f);
        return;
    }
    const int32_t depth = position_of(r, f).depth();
    if (t.designated_runner() == f.addr()) {
        // Once the runner is more than 50 beyond the target depth the team flag is cleared. The
        // next test then already fails in this same call, and he keeps to the depth v.
        if (static_cast<float>(f.target_z() + 50) < forward_position(r, f)) {
            t.flags_ea4() &= ~runner_to_goal_line;
        }
        if ((t.flags_ea4() & runner_to_goal_line) != 0) {
            f.target_z() = goal_line;
        }
    } else if (f.behaviour() == runner_code) {
        // The remainder 0..39 plus 80 puts the runner 80 to 119 behind v.
        f.target_z() = low16(v - static_cast<int32_t>(f.random_bits() % 40u + 80u));
    } else if (depth < 0) {
        f.target_z() = low16(v + depth);
    }
    const float c = static_cast<float>(formation_x_for_side(r, f) + ball(r).lateral_shift());
    const float lane = static_cast<float>(attacks_plus_z(t) ? -o : o);
    // Blends x by depth: formation x at u, lane at 350. With u 150, a depth of 250, c 100 and lane
    // 200 the result is 150. The share is not limited to 0..1, so a run to the goal line carries x
    // beyond the lane until the clamp.
    f.target_x() = trunc16(static_cast<float>(f.target_z() - u) * (lane - c) / static_cast<float>(lane_near_depth - u) + c);
    step(r, fn::orient_target_z_for_side, f);
    step(r, fn::pull_target_wide_by_flags, f);
    step(r, fn::clamp_target_to_pitch, f);
}

// Walks straight across to x 0 at the player's present z. Within 340 of the centre line the
// special receiver is cleared, without a test that it is this player.
void walk_onto_pitch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::walk_onto_pitch);
    const match_figure f = r.arg<match_figure>();
    set_target(f, trunc_w(f.pos_z().get()), 0);
    if (std::abs(trunc_w(f.pos_x().get())) <= 340) {
        match_state(r).special_receiver() = 0;
    }
}

// Ball coordinates are used as they stand, without orientation. The mark is added with OR, so
// repeated calls change nothing more.
void target_ball_and_mark_restart(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_and_mark_restart);
    const match_figure f = r.arg<match_figure>();
    set_target(f, trunc_w(ball_z(r)), trunc_w(ball_x(r)));
    ram::play_state(rdram) |= play_state_restart_mark;
}

void take_restart_line_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_restart_line_spot);
    const match_figure f = r.arg<match_figure>();
    // In phase 0 the flag and the record are dropped together, so the flag does not outlive the
    // record it goes with. The target is set in the other phases too, at the player's own x.
    if (play_phase(r) == 0) {
        f.flags_c4() &= ~action_record_set;
        f.action_record() = 0;
        f.control_flags() &= static_cast<uint16_t>(~assigned_mark);
    }
    set_target(f, ram::restart_line_depth(rdram), trunc_w(f.pos_x().get()));
}

void set_run_speed_by_cycle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_run_speed_by_cycle);
    const match_figure f = r.arg<match_figure>();
    // The remainder 0..14 gives limits from 0.5 to 1.9 in steps of 0.1.
    f.speed_limit() = static_cast<float>(f.random_bits() % 15u) * 0.1f + 0.5f;
}

void drop_action_record_unless_free_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::drop_action_record_unless_free_kick);
    const match_figure f = r.arg<match_figure>();
    const uint8_t phase = play_phase(r);
    // In these two phases the record and the marks survive. Otherwise the flag, the record and the
    // whole assignment_marks mask go, where take_restart_line_spot clears just one mark bit.
    if (phase == 6 || phase == 7) {
        return;
    }
    f.flags_c4() &= ~action_record_set;
    f.action_record() = 0;
    f.control_flags() &= static_cast<uint16_t>(~assignment_marks);
}

// Writes nothing to the figure, so his earlier target and flags stand.
void do_nothing_behaviour(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::do_nothing_behaviour);
    static_cast<void>(r);
}

} // namespace

// The routines have internal linkage, so this table is how they are reached from outside. It is
// static so that it outlives the call.
routine_table set_piece_spot_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(take_spot_on_ball_circle),
        US_ROUTINE(guard_goal_line),
        US_ROUTINE(guard_goal_on_ball_line),
        US_ROUTINE(take_throw_in_spot),
        US_ROUTINE(take_wide_spot),
        US_ROUTINE(take_set_piece_attack_spot),
        US_ROUTINE(pull_target_wide_by_flags),
        US_ROUTINE(set_target_x_on_set_piece_line),
        US_ROUTINE(take_set_piece_run_spot),
        US_ROUTINE(walk_onto_pitch),
        US_ROUTINE(target_ball_and_mark_restart),
        US_ROUTINE(take_restart_line_spot),
        US_ROUTINE(set_run_speed_by_cycle),
        US_ROUTINE(drop_action_record_unless_free_kick),
        US_ROUTINE(do_nothing_behaviour),
    };
    return {match_player_section, table};
}

} // namespace us::match
