// Where the partner runs before the holder passes: the zones of holder and partner pick, through
// the zone pair table, the run towards goal of the shot-aim code or one of three targets of their
// own: wide on a wing, in a free lane between the opponents ahead, or a plain point ahead. The
// play record keeps which of 28 lanes across the pitch the opponents ahead occupy.
#include "us_match/routines.hpp"

#include <algorithm>
#include <bit>
#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

constexpr uint32_t zones = 16;
constexpr uint16_t wide_positions = 0x130;
constexpr int32_t wide_x = 250;
constexpr int32_t flagged_wide_x = 200;
constexpr int32_t target_z_limit = 499;
constexpr int32_t target_x_limit = 341;
constexpr int32_t wide_target_z = 300;
constexpr int32_t wide_target_ahead = 100;
constexpr int32_t plain_target_ahead = 60;
constexpr uint32_t lanes_marked = 0x80000000;
constexpr float lane_test_depth = 10.0f;
constexpr float lane_line_ahead = 40.0f;
constexpr uint32_t lanes = 28;
constexpr int32_t first_lane_bound = -325;
constexpr int32_t last_lane_bound = 1325;
constexpr int32_t lane_width = 25;
constexpr int32_t first_lane_x = -350;
constexpr int16_t no_lane = 1000;
constexpr int32_t max_shift = 3;
constexpr int32_t goal_arc_radius = 80;
constexpr int32_t goal_line = 509;
constexpr int32_t lane_ahead_min = 70;
constexpr int32_t lane_ahead_max = 100;
constexpr uint32_t all_lanes = (1u << lanes) - 1;

float forward_position(const routine& r, const match_figure& f) { return r.call<float>(fn::get_forward_position, f.addr()); }

// The lane bound k: lanes 0 to 26 every 25 units from -325, lane 27 the rest.
float lane_bound(uint32_t k) {
    return static_cast<float>(k + 1 < lanes ? first_lane_bound + lane_width * static_cast<int32_t>(k) : last_lane_bound);
}

void set_play_target_ahead(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_play_target_ahead);
    const auto [f, n] = r.args<match_figure, int32_t>();
    const play_record plan = play_record_of(r, f);
    const float ahead = static_cast<float>(attacks_plus_z(team_of(r, f)) ? n : -n);
    plan.target_z() = static_cast<int16_t>(std::clamp(trunc_w(f.pos_z() + ahead), -target_z_limit, target_z_limit));
    plan.target_x() = static_cast<int16_t>(std::clamp(trunc_w(f.pos_x().get()), -target_x_limit, target_x_limit));
}

void is_receiver_out_wide(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_receiver_out_wide);
    const match_figure f = r.arg<match_figure>();
    const int32_t x = trunc_w(std::fabs(f.pos_x().get()));
    bool wide = x > wide_x;
    if (!wide && x > flagged_wide_x) {
        const uint8_t index = r.view<position_record>(f.position_record()).position_index();
        wide = (r.span<uint16_t>(ram::position_flags_by_index.addr + 2u * index, 1)[0] & wide_positions) != 0;
    }
    r.ret(wide ? 1 : 0);
}

void set_wide_play_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_wide_play_target);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::set_play_target_ahead, f.addr(), wide_target_ahead);
    const play_record plan = play_record_of(r, f);
    const int16_t z = plan.target_z();
    if (z > -wide_target_z && z < wide_target_z && z != 0) {
        plan.target_z() = static_cast<int16_t>(z > 0 ? wide_target_z : -wide_target_z);
    }
}

void is_receiver_lane_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_receiver_lane_free);
    const match_figure p = r.arg<match_figure>();
    const play_record plan = play_record_of(r, p);
    if ((plan.flags() & lanes_marked) != 0) {
        r.ret((plan.occupied_lanes() & plan.partner_lanes()) == 0 ? 1 : 0);
        return;
    }
    const kick_team team = kick_team_of(r, p);
    if (forward_position(r, p) - static_cast<float>(team.ball_forward_z()) < lane_test_depth) {
        r.ret(0);
        return;
    }
    const bool plus_z = attacks_plus_z(team);
    const float line = plus_z ? p.pos_z() + lane_line_ahead : p.pos_z() - lane_line_ahead;
    const kick_team opponents = opposing_team(r, team);
    float listed[pitch_slots];
    uint32_t count = 0;
    for (uint32_t k = 1; k < pitch_slots; k++) {
        const match_figure o = team_figure(r, opponents, k);
        if (o.active() != 0 && (plus_z ? o.pos_z() > line : o.pos_z() < line)) {
            listed[count++] = o.pos_x();
        }
    }
    bool placed[pitch_slots] = {};
    plan.occupied_lanes() = 0;
    plan.partner_lanes() = 0;
    for (uint32_t k = 0; k < lanes; k++) {
        const float bound = lane_bound(k);
        for (uint32_t i = 0; i < count; i++) {
            if (!placed[i] && listed[i] < bound) {
                placed[i] = true;
                plan.occupied_lanes() |= 1u << k;
            }
        }
        if (plan.partner_lanes() == 0 && p.pos_x() < bound) {
            plan.partner_lanes() = 1u << k;
        }
    }
    const uint32_t lane = plan.partner_lanes();
    plan.partner_lane() = lane;
    plan.partner_lanes() = lane | (lane << 1) | (lane >> 1);
    if ((plan.partner_lanes() & plan.occupied_lanes()) != 0) {
        r.ret(0);
        return;
    }
    plan.flags() |= lanes_marked;
    r.ret(1);
}

uint32_t shifted(uint32_t v, int32_t i) { return i >= 0 ? v << i : v >> -i; }

void choose_free_lane(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_free_lane);
    const match_figure p = r.arg<match_figure>();
    const play_record plan = play_record_of(r, p);
    const bool rightwards = p.pos_x() < match_ball_record(r).x();
    uint32_t kept[2 * max_shift + 1];
    uint32_t count = 0;
    for (int32_t i = -max_shift; i <= max_shift; i++) {
        if (rightwards ? i < 0 : i > 0) {
            continue;
        }
        const uint32_t lane = shifted(plan.partner_lane(), i);
        if (lane != 0 && (lane & ~all_lanes) == 0 && (shifted(plan.partner_lanes(), i) & plan.occupied_lanes()) == 0) {
            kept[count++] = lane;
        }
    }
    // With no free candidate the partner keeps his own lane.
    const uint32_t lane = count == 0 ? plan.partner_lane().get() : kept[random_below(r, count)];
    if (lane == 0) {
        r.fatal("figure 0x%08X has no lane to choose from\n", p.addr());
    }
    const int32_t b = std::countr_zero(lane);
    plan.lane_x() = static_cast<int16_t>(first_lane_x + lane_width * b + static_cast<int32_t>(random_below(r, lane_width)));
}

void set_lane_play_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_lane_play_target);
    const match_figure p = r.arg<match_figure>();
    const play_record plan = play_record_of(r, p);
    if (plan.lane_x() == no_lane) {
        r.call(fn::choose_free_lane, p.addr());
    }
    r.call(fn::set_play_target_ahead, p.addr(), wide_target_ahead);
    const int32_t x = plan.lane_x();
    plan.target_x() = static_cast<int16_t>(x);
    if (std::abs(x) < goal_arc_radius) {
        // The lane runs into the arc around the goal centre: stop short of it, at either end.
        const int32_t rim = trunc_w(std::sqrt(static_cast<float>(goal_arc_radius * goal_arc_radius - x * x)));
        const float edge = static_cast<float>(goal_line - rim);
        const float gap = attacks_plus_z(team_of(r, p)) ? edge - p.pos_z() : edge + p.pos_z();
        const int32_t w = std::clamp(trunc_w(gap), lane_ahead_min, lane_ahead_max);
        r.call(fn::set_play_target_ahead, p.addr(), w);
        plan.target_x() = static_cast<int16_t>(x);
    }
}

int32_t zone_row(float forward) {
    if (forward < 350.0f) {
        return 3;
    }
    if (forward < 400.0f) {
        return 2;
    }
    return forward < 450.0f ? 1 : 0;
}

int32_t zone_column(float sideways) {
    if (sideways > 200.0f) {
        return 12;
    }
    if (sideways > 0.0f) {
        return 8;
    }
    return sideways > -200.0f ? 4 : 0;
}

void get_attack_zone_index(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_attack_zone_index);
    const match_figure f = r.arg<match_figure>();
    const int32_t row = zone_row(forward_position(r, f));
    r.ret(row + zone_column(r.call<float>(fn::get_sideways_position, f.addr())));
}

void ensure_team_partner(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ensure_team_partner);
    const match_figure f = r.arg<match_figure>();
    const play_record plan = play_record_of(r, f);
    if (plan.partner() == 0) {
        const uint32_t partner = r.call(fn::choose_pass_target_figure, f.addr());
        plan.partner() = partner;
        plan.receiver() = partner;
    }
}

void choose_by_zone_pair_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_by_zone_pair_table);
    const match_figure h = r.arg<match_figure>();
    r.call(fn::ensure_team_partner, h.addr());
    const match_figure p = r.view<match_figure>(play_record_of(r, h).partner());
    const uint32_t zh = r.call(fn::get_attack_zone_index, h.addr());
    const uint32_t zp = r.call(fn::get_attack_zone_index, p.addr());
    if (r.span<uint8_t>(ram::zone_pair_runs.addr, zones * zones)[zones * zh + zp] != 0) {
        r.call(fn::set_pass_target_towards_goal, h.addr(), p.addr());
    } else if (r.call(fn::is_receiver_out_wide, p.addr()) != 0) {
        r.call(fn::set_wide_play_target, p.addr());
    } else if (r.call(fn::is_receiver_lane_free, p.addr()) != 0) {
        r.call(fn::set_lane_play_target, p.addr());
    } else {
        r.call(fn::set_play_target_ahead, p.addr(), plain_target_ahead);
    }
}

void set_play_target_at_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_play_target_at_angle);
    const auto [f, angle, distance] = r.args<match_figure, float, float>();
    const play_record plan = play_record_of(r, f);
    plan.target_z() = static_cast<int16_t>(trunc_w(f.pos_z() + distance * console_cos(r, angle)));
    plan.target_x() = static_cast<int16_t>(trunc_w(f.pos_x() + distance * console_sin(r, angle)));
    const team_record team = team_of(r, f);
    team.pass_point_z() = plan.target_z().get();
    team.pass_point_x() = plan.target_x().get();
}

} // namespace

routine_table attack_zone_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_play_target_ahead),
        US_ROUTINE(is_receiver_out_wide),
        US_ROUTINE(set_wide_play_target),
        US_ROUTINE(is_receiver_lane_free),
        US_ROUTINE(choose_free_lane),
        US_ROUTINE(set_lane_play_target),
        US_ROUTINE(get_attack_zone_index),
        US_ROUTINE(ensure_team_partner),
        US_ROUTINE(choose_by_zone_pair_table),
        US_ROUTINE(set_play_target_at_angle),
    };
    return {match_motion_section, table};
}

} // namespace us::match
