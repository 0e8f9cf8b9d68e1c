// The per-figure behaviour step of a figure no controller drives: on its due frames the
// decision routine of its behaviour, the limits of the play situation on its target, the
// bearing, the behaviour handler and the speed caps; every frame the turn-speed cap, the zone
// flag and the arrival test.
#include "us_match/routines.hpp"

#include <cmath>

#include "../behaviour/behaviour_access.hpp"
#include "us_common/sections.hpp"

namespace us::match {
namespace {

using namespace behaviour;

constexpr uint8_t scripted_variant = 8;
constexpr uint32_t decides_every_frame = 0x100000; // team +0xEA4
constexpr uint32_t steering_past = 0x1000;         // figure +0xC4
constexpr uint32_t zone_flag_forced = 0x40000;     // figure +0xC4
constexpr uint32_t unscaled_speed = 0x1000000;     // figure +0xC0
constexpr uint16_t fast_gait = 0x80;               // figure +0xE6
constexpr uint16_t in_side_zone = 0x4;             // figure +0xE6
constexpr uint16_t zone_exempt = 0x2;              // figure +0xE6
constexpr uint16_t walking = 0x2;                  // figure +0xF2
constexpr uint16_t keeps_mark = 0x4;               // figure +0xF2
constexpr uint32_t steering_scene = 0x8;           // restart flags word 0x801A6D94
constexpr uint8_t held_back_code = 45;
constexpr uint8_t free_runner_code = 33;
constexpr float turn_speed = 2.3f;
// Just under turn_speed, so a figure capped here fails the first test of set_speed_from_turn_angle
// on later frames until its limit is raised again.
constexpr float capped_speed = 2.28f;

bool scripted_out_of_possession(const team_record& t) { return t.team_mode() == scripted_variant && t.possession() == 0; }

// The entry packs two things: the high byte is the frame mask used by is_behaviour_step_due, and
// bit 0 says whether the behaviour's speed is scaled.
uint16_t step_entry(const routine& r, const match_figure& f) { return r.at(ram::behaviour_step_table, f.behaviour()); }

void is_behaviour_step_due(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_behaviour_step_due);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    bool due = scripted_out_of_possession(t) || (t.flags_ea4() & decides_every_frame) != 0;
    if (!due) {
        const uint32_t mask = step_entry(r, f) >> 8;
        // Adding the side index puts the two sides on different frames. With entry 0x0300 the mask
        // is 3, so side 0 is due at counters 0, 4 and 8 and side 1 at 3, 7 and 11. A mask of 0
        // makes every frame due.
        due = ((uint32_t{ram::match_frame_counter(rdram)} + t.side_index()) & mask) == 0;
    }
    r.ret(due ? 1u : 0u);
}

void set_speed_from_turn_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_speed_from_turn_angle);
    const match_figure f = r.arg<match_figure>();
    // A limit below 2.3 is left as it is, and the fast gait bit is not set.
    if (f.speed_limit() < turn_speed) {
        return;
    }
    const float bearing = f.target_angle();
    // The limits are 45 degrees for the facing and 22.5 for the heading. Both must be met to get
    // the fast gait; missing either one lowers the limit to 2.28.
    if (motion::abs_difference(r, f.facing(), bearing) > 0.7853982f ||
        motion::abs_difference(r, f.heading(), bearing) > 0.3926991f) {
        f.speed_limit() = capped_speed;
        return;
    }
    f.control_flags() |= fast_gait;
}

void update_player_target_bearing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_player_target_bearing);
    const match_figure f = r.arg<match_figure>();
    const float dz = static_cast<float>(f.target_z()) - f.pos_z();
    const float dx = static_cast<float>(f.target_x()) - f.pos_x();
    f.target_distance() = std::sqrt(dx * dx + dz * dz);
    // With dx first, angle 0 points along +z and grows towards +x, which matches the cosine for z
    // and sine for x used elsewhere. An offset of dx = 3, dz = 4 stores a distance of 5.
    const float a = r.call<float>(engine::fn::atan2_by_table, dx, dz);
    f.target_angle() = a;
    r.ret(a);
}

void keep_target_out_of_spot_circle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_target_out_of_spot_circle);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const float sz = b.restart_z();
    const float sx = b.restart_x();
    const bearing to_target = bearing_between(r, sz, sx, static_cast<float>(f.target_z()), static_cast<float>(f.target_x()));
    // The team that conceded the restart keeps further away.
    const float radius = b.conceding_team() == f.team() ? 93.0f : 60.0f;
    // A target exactly on the radius is left alone. The restart taker and a figure with its action
    // record set may stand inside the circle.
    if (to_target.distance >= radius || match_state(r).taker() == f.addr() || (f.flags_c4() & action_record_set) != 0) {
        return;
    }
    // Keeps the target's bearing from the spot and moves it out to 103 or 70. The extra 10
    // outweighs the fraction lost by truncating each coordinate, so the result does not fall back
    // inside the radius.
    set_target(f, trunc_w(sz + (radius + 10.0f) * console_cos(r, to_target.angle)),
               trunc_w(sx + (radius + 10.0f) * console_sin(r, to_target.angle)));
    // Pushing outwards can carry the target over the edge of the pitch, so the clamp has to come
    // last.
    step(r, fn::clamp_target_to_pitch, f);
}

void keep_target_onside(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_target_onside);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const match_ball b = ball(r);
    const bool runner = t.possession() != 0 && b.last_touch() != f.addr() && t.designated_runner() == f.addr() &&
                        (t.flags_ea4() & runner_to_goal_line) != 0;
    // The record address is tested for 0 before the record is read.
    const bool receiver = f.pass_record() != 0 && r.view<pass_record>(f.pass_record()).receiver() == f.addr();
    const bool free_designated = b.possessor() == 0 && t.designated_figure() == f.addr();
    if (runner || receiver || free_designated || play_phase(r) >= 9 || (f.flags_c4() & action_record_set) != 0 ||
        f.behaviour() == free_runner_code) {
        return;
    }
    // The line is kept in one orientation for both teams and mirrored for the side attacking +z.
    // With a line of -300 that side's target is held to at most 288, the other's to at least -288.
    const int32_t line = r.view<team_record>(t.opponent_team()).last_line();
    const int32_t z = f.target_z();
    if (!attacks_plus_z(t)) {
        f.target_z() = low16(std::max(z, line + 12));
    } else {
        f.target_z() = low16(std::min(z, -line - 12));
    }
}

void keep_target_ahead_of_team_mark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_target_ahead_of_team_mark);
    const match_figure f = r.arg<match_figure>();
    if (f.slot() == 0) {
        return;
    }
    const team_record t = team_of(r, f);
    // Turns z into the team's own frame, in which larger means further forward, so that one
    // comparison serves both sides.
    const int16_t z = low16(attacks_plus_z(t) ? f.target_z() : -f.target_z());
    // Skips the first entry of the position list and takes the key of the second plus 20, limited
    // to 10. A key of -50 gives a mark of -30, and a key of 5 gives 25, cut to 10.
    int32_t mark = trunc_w(r.view<keyed_pair>(t.position_list() + keyed_pair::size).key() + 20.0f);
    if (low16(mark) >= 11) {
        mark = 10;
    }
    if (z < low16(mark) && (f.flags_f2() & keeps_mark) == 0) {
        f.target_z() = low16(mark);
        // The mark was written in the team's own frame, so the stored target still has to be
        // turned to the side the team plays on.
        step(r, fn::orient_target_z_for_side, f);
        // The new code takes effect in the same step: the handler and the speed scaling that
        // follow in run_player_behaviour_step read the behaviour after this.
        f.behaviour() = held_back_code;
    }
}

void flag_figure_in_side_zone(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_figure_in_side_zone);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    // Only slot 0 of a team with a keeper command can get the flag, and the exempt bit rules it
    // out before anything else is looked at.
    if (f.slot() != 0 || t.keeper_command() == 0 || (f.control_flags() & zone_exempt) != 0) {
        return;
    }
    // The forced bit sets the flag without the rectangle test and without the check for a
    // human-controlled figure.
    if ((f.flags_c4() & zone_flag_forced) != 0) {
        f.control_flags() |= in_side_zone;
        return;
    }
    const uint32_t rect = attacks_plus_z(t) ? ram::team_command_rect_side_1 : ram::team_command_rect_side_0;
    if (r.call(fn::classify_point_against_rect, f.pos_z().get(), f.pos_x().get(), rect) == 0 &&
        !figure_e6::human::get(f.control_flags())) {
        f.control_flags() |= in_side_zone;
    }
}

// Returns 1 when the figure has arrived or has practically no speed, otherwise 0. On a due frame
// the order matters: the decision sets the target, the limits move it, the bearing is taken from
// the result, and then the handler and the speed caps run.
void run_player_behaviour_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_player_behaviour_step);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const restart_state rs = match_state(r);
    const bool spot_circle = rs.stoppage_counter() != 0;
    if (r.call(fn::is_behaviour_step_due, f.addr()) == 0) {
        // Between due frames the spot circle is still enforced, while the decision, the other
        // target limits and the handler wait.
        if (spot_circle) {
            step(r, fn::keep_target_out_of_spot_circle, f);
        }
    } else {
        run_behaviour_of_code(r, f, f.behaviour());
        if (spot_circle) {
            step(r, fn::keep_target_out_of_spot_circle, f);
        }
        if (ram::offside_rule_off(rdram) == 0) {
            step(r, fn::keep_target_onside, f);
        }
        if (scripted_out_of_possession(t)) {
            step(r, fn::keep_target_ahead_of_team_mark, f);
        }
        // Must follow every change to the target above, because distance and angle are computed
        // from the stored target. The steering past the official comes after it, as a fresh
        // bearing would overwrite the stored angle.
        step(r, fn::update_player_target_bearing, f);
        if ((rs.match_flags_a() & steering_scene) != 0 && rs.offender() == f.addr() && (f.flags_c4() & steering_past) != 0) {
            step(r, fn::steer_bearing_past_official, f);
        }
        step(r, fn::run_figure_behaviour, f);
        // The table entry is looked up again here because the steps above can change the behaviour
        // code.
        const bool scaled_code = (f.flags_c0() & unscaled_speed) == 0 && ((step_entry(r, f) & 1) != 0);
        // The value 6 in the player's byte 0x48 brings the scaling on even where the figure's flag
        // or the table entry would leave it out.
        if (scaled_code || r.view<team_player>(f.player()).byte(0x48) == 6) {
            f.speed_limit() = f.speed_limit() * ram::behaviour_speed_scale(rdram);
        }
        const bool record_free = (f.flags_c4() & action_record_set) == 0;
        // The caps come after the scaling and only ever lower the limit. A scaled limit of 2.4
        // drops to 1.5 at level 0, and to 0.5 if the figure is also walking. A set action record
        // exempts it from both.
        if (t.level() == 0 && record_free && f.speed_limit() > 1.5f && t.designated_receiver() != f.addr()) {
            f.speed_limit() = 1.5f;
        }
        if ((f.flags_f2() & walking) != 0 && record_free && f.speed_limit() > 0.5f) {
            f.speed_limit() = 0.5f;
        }
    }
    // Runs after the caps, so a figure held to 1.5 or 0.5 stays below the 2.3 threshold and does
    // not get the fast gait.
    step(r, fn::set_speed_from_turn_angle, f);
    step(r, fn::flag_figure_in_side_zone, f);
    // Any limit smaller than 0.0001 in size truncates to 0 and counts as standing still. This exit
    // does not run the behaviour selector.
    if (trunc_w(f.speed_limit() * 10000.0f) == 0) {
        r.ret(1u);
        return;
    }
    // The distance is the stored one, which this step refreshes on due frames only. A distance
    // equal to the radius is not yet an arrival.
    if (f.arrival_radius() > f.target_distance()) {
        step(r, fn::run_behaviour_selector, f);
        r.ret(1u);
        return;
    }
    r.ret(0u);
}

} // namespace

routine_table behaviour_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_speed_from_turn_angle),
        US_ROUTINE(update_player_target_bearing),
        US_ROUTINE(keep_target_out_of_spot_circle),
        US_ROUTINE(keep_target_onside),
        US_ROUTINE(keep_target_ahead_of_team_mark),
        US_ROUTINE(flag_figure_in_side_zone),
        US_ROUTINE(is_behaviour_step_due),
        US_ROUTINE(run_player_behaviour_step),
    };
    return {match_actions_section, table};
}

} // namespace us::match
