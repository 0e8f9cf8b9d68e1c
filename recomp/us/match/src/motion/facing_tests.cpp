// Tests the control and action code asks before choosing a move: is a player steering towards
// the end his team attacks, in which 45-degree sector his target direction lies from the ball's
// direction, and should the target direction snap to the exact reverse of his bearing.
#include "us_match/routines.hpp"

#include "motion_access.hpp"
#include "us_common/addresses/match.hpp"

namespace us::match {
namespace {

using namespace motion;

constexpr float attack_cone = 0.7679449f;   // 44 degrees
constexpr float approach_cone = 1.0471976f; // 60 degrees
constexpr float snap_cone = 0.5235988f;     // 30 degrees
constexpr float near_ball = 120.0f;
constexpr uint16_t no_sector_state = 2;
constexpr uint16_t set_piece_side_taker = 2;
// Slots 0 to 10 pass the sector test; higher ones get 0.
constexpr uint32_t last_sector_slot = 10;
constexpr uint8_t last_sector_phase = 8;

using heading_blocked = flag_bit<3>;
using wants_direction = flag_bit<13, uint16_t>;
// Bit 0x80 of the byte +0xF3, the low byte of the halfword +0xF2.
using held_course = flag_bit<7, uint16_t>;
// Match flags A: either bit stops the sector test.
constexpr uint32_t sector_blocking_flags = 0xC;

// Returns 1 when the player heads for the end his team attacks, and 0 otherwise or when the play
// phase is not 0. If check_player_control_state gives 0, the direction is not looked at and the
// team plan's heads_forward flag is the answer.
void check_heading_towards_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_heading_towards_attack);
    const match_figure f = r.arg<match_figure>();
    if (play_phase(r) != 0) {
        r.ret(0);
        return;
    }
    const team_record t = team_of(r, f);
    if (r.call(fn::check_player_control_state, f.addr()) == 0) {
        r.ret((t.plan().plan_flags() & plan_flags::heads_forward) != 0 ? 1 : 0);
        return;
    }
    // Any one of these bits gives 0, even when the direction would pass.
    if (heading_blocked::get(f.flags_c4()) || wants_direction::get(f.request_flags()) ||
        held_course::get(f.flags_f2())) {
        r.ret(0);
        return;
    }
    // Attacking +z corresponds to angle pi here and the other end to 0. The direction must be less
    // than 44 degrees off to either side.
    const float attack = attacks_plus_z(t) ? pi_f : 0.0f;
    r.ret(abs_difference(r, f.direction(), attack) < attack_cone ? 1 : 0);
}

// Returns a sector number, or 0 when no case applies. The cases are tried in order and the first
// match decides, so moving one changes the result for figures that fit several.
void get_facing_sector_to_reference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_facing_sector_to_reference);
    const auto [f, mode] = r.args<match_figure, int32_t>();
    const auto sector = [&, f = f] {
        return r.call<int32_t>(fn::get_signed_angle_sector, f.target_angle().get(), f.ball_bearing() + pi_f);
    };
    // An idle figure gets the fixed answer 1, and its target angle is not examined.
    const auto sector_or_one = [&, f = f] { return figure_e6::idle::get(f.control_flags()) ? 1 : sector(); };
    if (f.active() == no_sector_state || figure_c4::action_record_set::get(f.flags_c4())) {
        r.ret(0);
        return;
    }
    // This one figure is answered before the limits on phase, slot and match flags and whatever
    // the mode; the idle shortcut does not apply to it either.
    if (ram::recorded_kicker(rdram) == 0 && ram::sector_test_figure(rdram) == f.addr() && f.request_timer() != 0) {
        r.ret(sector());
        return;
    }
    const uint32_t flags_a = r.view<restart_state>(ram::restart_state_addr).match_flags_a();
    if (play_phase(r) > last_sector_phase || f.slot() > last_sector_slot || (flags_a & sector_blocking_flags) != 0) {
        r.ret(0);
        return;
    }
    const team_record t = team_of(r, f);
    // Slot 0 qualifies here without any test of its distance to the ball.
    if (f.slot() == 0 && mode < 2 && t.set_piece_side() == set_piece_side_taker) {
        r.ret(sector_or_one());
        return;
    }
    // Otherwise the team must have no possession, and the figure must be closer than 120 to the
    // ball with its bearing within 60 degrees of the reversed team reference angle.
    if (t.possession() == 0 && f.ball_distance() < near_ball && mode < 2 &&
        abs_difference(r, f.ball_bearing(), t.reference_ball_angle() + pi_f) < approach_cone) {
        r.ret(sector_or_one());
        return;
    }
    r.ret(0);
}

// Pulls a target angle that is less than 30 degrees from the reverse of the ball bearing exactly
// onto it. The figure of the active control record is left alone, and so is everyone while the
// ball has a possessor.
void snap_target_angle_to_reverse(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::snap_target_angle_to_reverse);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const uint32_t control = b.active_control();
    // The address is tested first because 0 means there is no control record to read.
    if (control != 0 && r.view<control_record>(control).figure() == f.addr()) {
        return;
    }
    if (b.possessor() != 0) {
        return;
    }
    const float reverse = f.ball_bearing() + pi_f;
    if (abs_difference(r, f.target_angle(), reverse) < snap_cone) {
        // The sum is stored without being wrapped: a bearing of 4 gives about 7.14, more than a
        // full turn.
        f.target_angle() = reverse;
    }
}

} // namespace

routine_table facing_test_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_heading_towards_attack),
        US_ROUTINE(get_facing_sector_to_reference),
        US_ROUTINE(snap_target_angle_to_reverse),
    };
    return {match_motion_section, table};
}

} // namespace us::match
