// Whether the ball will meet a running figure in the next steps of the predicted path, at what
// height and from which side (the tests before a trap, a one-touch reception or a sidestep), the
// two touchline and marker tests of the standing and running figures, and the pressure the
// opponents put on the ball from the direction the team attacks.
#include <cmath>

#include "locomotion_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace locomotion;

constexpr uint16_t keeper_throw_kick = 12;
constexpr uint16_t keeper_kick = 24;
constexpr uint32_t search_steps = 3;
constexpr float chest_scale_base = 17.5f;
constexpr float chest_low = 16.0f, chest_high = 19.0f;
constexpr float foot_low = 5.0f, foot_high = 10.0f;
constexpr float near_lead = 2.0f;
constexpr float chest_limit = 36.0f; // squared: 6
constexpr float foot_limit = 25.0f;  // squared: 5
constexpr uint16_t chest_min_ball_steps = 7;
constexpr float foot_trap_max_x = 300.0f, foot_trap_max_z = 450.0f;
constexpr uint32_t sidestep_first = 3, sidestep_last = 5;
constexpr float sidestep_near = 16.0f, sidestep_far = 144.0f;
constexpr float touchline_hold_x = 300.0f;
constexpr uint32_t far_marker_flag = 0x400000; // team_player word +0
constexpr uint16_t far_marker_span = 80, near_marker_span = 30;
constexpr float no_pressure = 10000.0f;
constexpr float inverse_pi = 0.31831f;

// The figure's predicted point at step k, `lead` ahead along its facing.
struct point {
    float x, z;
};
point predicted_point(const routine& r, const match_figure& f, uint32_t k, float lead) {
    const float steps = static_cast<float>(k);
    point p{f.pos_x() + steps * f.vel_x(), f.pos_z() + steps * f.vel_z()};
    if (lead != 0.0f) {
        p.x += lead * console_sin(r, f.facing());
        p.z += lead * console_cos(r, f.facing());
    }
    return p;
}

float squared_gap(const routine& r, const match_figure& f, uint32_t k, float lead) {
    const point p = predicted_point(r, f, k, lead);
    const ball_path_step b = r.at(ram::ball_path_table, k);
    const float dx = b.x() - p.x;
    const float dz = b.z() - p.z;
    return dx * dx + dz * dz;
}

// The ball meets the figure at step k: close enough, and not coming from in front of its facing.
bool meets(const routine& r, const match_figure& f, uint32_t k, float lead, float limit) {
    return squared_gap(r, f, k, lead) < limit && abs_difference(r, f.facing(), ball(r).direction()) < two_thirds_pi;
}

// The chest and foot traps are for the team's designated, human-controlled figure, not for a
// keeper's kick, and not for a pass of its own team meant for another team-mate.
bool may_trap(const routine& r, const match_figure& f) {
    const team_record t = team_of(r, f);
    const match_ball b = ball(r);
    if (t.designated_figure() != f.addr() || (f.control_flags() & human_controlled) == 0 ||
        b.kick_type() == keeper_throw_kick || b.kick_type() == keeper_kick) {
        return false;
    }
    uint8_t* rdram = r.rdram();
    const bool for_team_mate = b.possession_team() == ram::pass_team(rdram) &&
                               t.side_index() == ram::pass_receiver_team(rdram) &&
                               f.slot() != ram::pass_receiver_slot(rdram);
    return !for_team_mate;
}

// A trap window: the ball, its height scaled, within [low, high] at one of the three steps from
// k0 and meeting the figure there.
struct trap_window {
    float scale, low, high, lead, limit;
};
bool reaches_in_window(const routine& r, const match_figure& f, uint32_t k0, const trap_window& w) {
    for (uint32_t k = k0; k < k0 + search_steps; k++) {
        const float y = r.at(ram::ball_path_table, k).height() * w.scale;
        if (y >= w.low && y <= w.high && meets(r, f, k, w.lead, w.limit)) {
            return true;
        }
    }
    return false;
}

void check_chest_trap_reach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_chest_trap_reach);
    const auto [f, k0] = r.args<match_figure, uint32_t>();
    if (!may_trap(r, f) || ball(r).steps_since_kick() <= chest_min_ball_steps) {
        r.ret(0);
        return;
    }
    const trap_window chest{chest_scale_base / f.body_size(), chest_low, chest_high, near_lead, chest_limit};
    r.ret(reaches_in_window(r, f, k0, chest) ? 1 : 0);
}

void check_foot_trap_reach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_foot_trap_reach);
    const auto [f, k0, lead] = r.args<match_figure, uint32_t, float>();
    if (!may_trap(r, f) || (f.random_bits() & 0x1) != 0 || std::fabs(f.pos_x()) > foot_trap_max_x ||
        std::fabs(f.pos_z()) > foot_trap_max_z) {
        r.ret(0);
        return;
    }
    r.ret(reaches_in_window(r, f, k0, trap_window{1.0f, foot_low, foot_high, lead, foot_limit}) ? 1 : 0);
}

void check_pass_reception_reach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_pass_reception_reach);
    const match_figure f = r.arg<match_figure>();
    // The ball comes from behind and travels the way the figure faces.
    if (team_of(r, f).designated_receiver() != f.addr() || abs_difference(r, f.facing(), ball(r).direction()) > ten_degrees ||
        abs_difference(r, f.facing(), f.ball_bearing()) > ten_degrees) {
        r.ret(0);
        return;
    }
    const auto n = static_cast<uint32_t>(ram::reception_step(rdram).get());
    r.ret(squared_gap(r, f, n, near_lead) < chest_limit ? 1 : 0);
}

void find_sidestep_to_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_sidestep_to_ball);
    const match_figure f = r.arg<match_figure>();
    for (uint32_t k = sidestep_first; k <= sidestep_last; k++) {
        const point p = predicted_point(r, f, k, 0.0f);
        const ball_path_step b = r.at(ram::ball_path_table, k);
        const float dx = b.x() - p.x;
        const float dz = b.z() - p.z;
        const float d2 = dx * dx + dz * dz;
        if (!(d2 > sidestep_near && d2 < sidestep_far)) {
            continue;
        }
        const float s = wrapped_difference(r, f.facing(), r.call<float>(engine::fn::atan2_by_table, dx, dz));
        const double m = std::fabs(s);
        if (m > ram::sidestep_angle_low(rdram) && m < ram::sidestep_angle_high(rdram)) {
            r.ret(s < 0.0f ? 1 : 2);
            return;
        }
    }
    r.ret(0);
}

void check_touchline_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_touchline_hold);
    const auto [f, c, limit] = r.args<match_figure, uint32_t, float>();
    // A slow figure running within 10 degrees of the touch line, out wide.
    if (c != 1 || std::fabs(f.pos_x()) < touchline_hold_x ||
        std::fabs(console_sin(r, f.heading())) > console_sin(r, ten_degrees)) {
        r.ret(0);
        return;
    }
    r.ret(nearest_opponent(r, f).ball_distance() <= limit ? 1 : 0);
}

void check_marker_clearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_marker_clearance);
    const match_figure f = r.arg<match_figure>();
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const uint32_t marker = opponents.designated_figure();
    if (marker == 0) {
        r.ret(1);
        return;
    }
    const match_figure e = r.view<match_figure>(marker);
    const uint16_t span =
        (r.view<team_player>(f.player()).skill_flags() & far_marker_flag) != 0 ? far_marker_span : near_marker_span;
    const uint32_t toucher = ball(r).last_touch();
    if (toucher == 0) {
        r.fatal("figure 0x%08X: no last toucher to take the clearance from\n", f.addr());
    }
    const uint16_t clearance = r.view<match_figure>(toucher).random_bits() % span;
    const float d = r.call<float>(fn::get_distance_2d, static_cast<float>(f.target_z().get()),
                                  static_cast<float>(f.target_x().get()), e.pos_z().get(), e.pos_x().get());
    r.ret(trunc_w(d) >= static_cast<int32_t>(clearance) ? 1 : 0);
}

void get_weighted_nearest_opponent_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_weighted_nearest_opponent_distance);
    const match_figure f = r.arg<match_figure>();
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const float attack = r.call<float>(fn::get_opposite_team_angle, opponents.addr());
    float nearest = no_pressure;
    // The outfield players: one standing the way the team attacks counts its plain distance,
    // one on the far side double.
    for (uint32_t slot = 1; slot <= 10; slot++) {
        const match_figure g = team_figure(r, opponents, slot);
        if (g.active() == 0) {
            continue;
        }
        const float v = (abs_difference(r, attack, g.ball_bearing()) + pi_f) * inverse_pi * g.ball_distance();
        if (v < nearest) {
            nearest = v;
        }
    }
    r.ret(nearest);
}

} // namespace

routine_table ball_arrival_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_chest_trap_reach),
        US_ROUTINE(check_foot_trap_reach),
        US_ROUTINE(check_pass_reception_reach),
        US_ROUTINE(find_sidestep_to_ball),
        US_ROUTINE(check_touchline_hold),
        US_ROUTINE(check_marker_clearance),
        US_ROUTINE(get_weighted_nearest_opponent_distance),
    };
    return {match_player_section, table};
}

} // namespace us::match
