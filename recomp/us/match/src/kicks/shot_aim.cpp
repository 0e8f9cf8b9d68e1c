// Where shots and passes are aimed. A shot turns the kicker's input (stick, buttons, facing) or
// a computer team's choice into a lateral factor across the goal mouth, widens it by a spread
// that grows with distance and angle and shrinks with the kicker's rating, and returns the
// bearing to that point on the attacked goal line. Passes aim at a team-mate's future position
// or at a point ahead of a receiver towards the goal.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"
#include "us_common/match_camera.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

// Length of both the modulus and the minimum table; a style at or above it must not index them.
constexpr uint32_t aim_styles = 6;
constexpr uint32_t control_no_aim = 0x1;
constexpr uint32_t control_computer_aim = 0x4;
constexpr uint32_t control_button_aim = 0x10;
constexpr uint32_t kicker_facing_aim = 0x8;
constexpr uint16_t request_facing_aim = 0x2000;
constexpr uint32_t kicker_no_pressure = 0x2000;
constexpr uint32_t kicker_foot_factor = 0x20000000;
constexpr uint32_t kicker_random_bonus = 0x80000000;
constexpr uint32_t team_aim_negative = 0x40;
constexpr uint32_t team_keep_positive = 0x80;
constexpr uint16_t fixed_spread_flag = 0x1;
constexpr float post_x = 37.5f;
constexpr float post_unit = 0.026666667f; // 1 / 37.5
// 1 / 75: a kicker 30 off the centre line gets a factor of 0.4, and the limit of 0.9 is met at
// 67.5.
constexpr float heading_aim_slope = 0.013333334f;
constexpr float usual_aim_limit = 0.9f;
constexpr float button_aim_unit = 0.1f;
// Scaled so that a quarter turn, 1.5708 radians, gives a factor of 0.9.
constexpr float facing_aim_slope = 0.57295775f;
constexpr uint8_t shot_rating = 0x20;
constexpr uint16_t shot_rating_flags = 1;
constexpr int32_t pressure_floor = 20;
constexpr int32_t pressure_cap = 102;
constexpr int32_t pressure_bonus_cap = 50;
constexpr float angle_margin = 5.0f;
constexpr float angle_term_limit = 40.0f;
constexpr float fixed_spread = 40.0f;
constexpr int32_t fixed_spread_penalty = 20;
constexpr float distance_term_base = 150.0f;
// With the base of 150 this makes 0.1 for each unit of distance, so the limit of 50 is reached at
// 500.
constexpr float distance_term_slope = 0.00066666666f;
constexpr float distance_term_limit = 50.0f;
constexpr float near_goal_floor = 175.0f;
constexpr float far_goal_floor = 275.0f;
constexpr uint16_t standing_action = 3;
constexpr float ahead_fraction = 0.8f;
constexpr float ahead_limit = 60.0f;

// One stick axis read as a lateral factor: a dead zone, a cap, and an extension past the cap for
// a full deflection towards the attacked side.
struct stick_axis {
    // Largest deflection counted after the dead zone. Cap times slope is 0.9 on both axes, the
    // same as usual_aim_limit.
    int32_t cap;
    int32_t extension_start;
    float slope;
    // Address of a double that the stick magnitude must exceed before the extension counts.
    uint32_t threshold;
};
constexpr stick_axis axis_a{70, 77, -0.012857143f, ram::shot_stick_a_threshold};
constexpr stick_axis axis_b{68, 75, -0.013235294f, ram::shot_stick_b_threshold};
constexpr int32_t dead_zone = 7;
constexpr int32_t extension = 5;

float stick_factor(const routine& r, const control_record& c, int16_t axis, bool towards_attack, const stick_axis& s) {
    const int32_t d = std::abs(static_cast<int32_t>(axis));
    // The dead zone is subtracted, not just cut off, so the factor grows from 0 without a jump. On
    // axis a a deflection of 47 counts as 40 and gives 0.514.
    int32_t g = std::clamp(d - dead_zone, 0, s.cap);
    if (towards_attack && d >= s.extension_start && static_cast<double>(c.stick_magnitude()) > rom_double(r, s.threshold)) {
        // The extension starts one step later than its name says: on axis a 77 still gives the cap
        // of 70, and 78 gives 75, a factor of 0.964.
        g = d > s.extension_start ? s.cap + extension : s.cap;
    }
    if (axis < 0) {
        g = -g;
    }
    // The slopes are negative, so a positive axis gives a negative factor.
    return static_cast<float>(g) * s.slope;
}

int sign_of(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

void get_stick_aim_offset_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stick_aim_offset_a);
    const auto [k, c] = r.args<match_figure, control_record>();
    const input_record in = r.view<input_record>(c.pad());
    // Here stick_y steers across the goal and stick_x tells whether the stick leans to the attack,
    // which is the case when its sign is opposite to the own reference_z. A centred stick does not
    // count as leaning.
    const int32_t reference = kick_team_of(r, k).reference_z();
    const int32_t other = in.stick_x();
    const bool towards = sign_of(reference) != 0 && sign_of(other) != 0 && sign_of(reference) != sign_of(other);
    r.ret(stick_factor(r, c, in.stick_y(), towards, axis_a));
}

void get_stick_aim_offset_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_stick_aim_offset_b);
    const auto [k, c] = r.args<match_figure, control_record>();
    const input_record in = r.view<input_record>(c.pad());
    // The axes change places against variant a, and leaning to the attack now means the same sign
    // as the own reference_z.
    const int32_t reference = kick_team_of(r, k).reference_z();
    const int32_t other = in.stick_y();
    const bool towards = sign_of(reference) != 0 && sign_of(reference) == sign_of(other);
    r.ret(stick_factor(r, c, in.stick_x(), towards, axis_b));
}

void get_facing_aim_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_facing_aim_offset);
    const match_figure k = r.arg<match_figure>();
    const bool side = attacks_plus_z(kick_team_of(r, k));
    float reference;
    // The reference is the direction that yields factor 0; it shifts by a quarter turn with the
    // camera view setting.
    if (ram::camera_view_setting(rdram) != 0) {
        reference = side ? three_half_pi_f : half_pi_f;
    } else {
        reference = side ? 0.0f : pi_f;
    }
    // Not clamped: a difference of 45 degrees gives 0.45, but one beyond a quarter turn goes past
    // 0.9.
    const float v = motion::wrapped_difference(r, reference, k.direction_3()) * facing_aim_slope;
    r.ret(side ? v : -v);
}

void get_excess_over(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_excess_over);
    const auto [v, f] = r.args<float, float>();
    // Gives how far v falls short of f, and 0 once v reaches it: 170 against 175 returns 5.
    r.ret(v < f ? f - v : 0.0f);
}

void get_goal_line_distance_excess(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_goal_line_distance_excess);
    const match_figure k = r.arg<match_figure>();
    const ball_record b = match_ball_record(r);
    const float goal_z = static_cast<float>(opposing_team(r, kick_team_of(r, k)).reference_z());
    const float distance = r.call<float>(fn::get_distance_to_axis_segment, b.z().get(), b.x().get(), goal_z);
    const uint32_t style = player_of(r, k).skill_flags() & shooting_style;
    const float floor = style == 0x10 || style == 0x18 ? near_goal_floor : far_goal_floor;
    // The result falls as the distance grows: with the far floor of 275 a ball at 200 gives 75,
    // and from 275 on it is 0. compute_shot_aim takes it as the distance term, capped at 150.
    r.ret(r.call<float>(fn::get_excess_over, distance, floor));
}

// Button aim: rows by the held buttons, columns by the control variant; a team attacking +z has
// the inner and outer aims (5 and 12) exchanged on both sides.
float button_aim(const routine& r, const control_record& c, bool side) {
    // Four button bits give rows 0 to 15, and with two columns that fills exactly the 32 entries
    // read below.
    const uint32_t row = (c.held() >> 8) & 0xF;
    const uint32_t column = ram::camera_view_setting(r.rdram()) != 0 ? 1 : 0;
    int16_t v = r.span<int16_t>(ram::shot_button_aims.addr, 32)[2 * row + column];
    if (side) {
        switch (v) {
        case 5: v = 12; break;
        case 12: v = 5; break;
        case -5: v = -12; break;
        case -12: v = -5; break;
        default: break;
        }
    }
    return static_cast<float>(v) * button_aim_unit;
}

float computer_aim(const routine& r, const match_figure& k, const kick_team& team) {
    // Checked before the two tables are read, because the style is used as their index.
    const uint32_t style = team.aim_style();
    if (style >= aim_styles) {
        r.fatal("computer aim style %u of team 0x%08X lies past the aim tables\n", style, team.addr());
    }
    const int32_t n = k.random_bits();
    const int32_t m = r.span<int16_t>(ram::shot_aim_style_moduli, aim_styles)[style];
    const int32_t lo = r.span<int16_t>(ram::shot_aim_style_minimums, aim_styles)[style];
    // The remainder is raised to the style's minimum and read as units across the goal: 30 becomes
    // a factor of 0.8.
    const float l = static_cast<float>(std::max(lo, r.rem(n, m))) * post_unit;
    const uint32_t flags = team.plan().plan_flags();
    // Keeping positive has priority over the negative flag. With neither flag the low bit of the
    // same random number that gave the width picks the side.
    const bool negative = (flags & team_keep_positive) == 0 && ((flags & team_aim_negative) != 0 || (n & 1) != 0);
    return negative ? -l : l;
}

float lateral_factor(const routine& r, const match_figure& k, const kick_team& team) {
    const control_record c = r.view<control_record>(k.control());
    const uint32_t flags = c.flags();
    // The order matters: the computer's choice wins even when the no-aim flag is set too, and the
    // stick is read last, when nothing else applies.
    if ((flags & control_computer_aim) != 0) {
        return computer_aim(r, k, team);
    }
    if ((flags & control_no_aim) != 0) {
        return 0.0f;
    }
    if (r.call(fn::check_heading_towards_attack, k.addr()) != 0) {
        // The sign is reversed, so the aim goes across to the side of the goal opposite the
        // kicker.
        return std::clamp(-k.pos_x() * heading_aim_slope, -usual_aim_limit, usual_aim_limit);
    }
    if ((flags & control_button_aim) != 0) {
        return button_aim(r, c, attacks_plus_z(team));
    }
    if ((k.flags_c4() & kicker_facing_aim) != 0 || (k.request_flags() & request_facing_aim) != 0) {
        return r.call<float>(fn::get_facing_aim_offset, k.addr());
    }
    const routine_id stick =
        ram::camera_view_setting(r.rdram()) != 0 ? fn::get_stick_aim_offset_b : fn::get_stick_aim_offset_a;
    return r.call<float>(stick, k.addr(), c.addr());
}

int32_t shot_budget(const routine& r, const match_figure& k, const kick_team& team) {
    const team_player player = player_of(r, k);
    const int32_t base = static_cast<int32_t>(r.call(fn::compute_player_rating, k.addr(), player.byte(shot_rating).get(), shot_rating_flags));
    int32_t budget = static_cast<int32_t>(r.call(fn::apply_rating_modifiers, k.addr(), base));
    const uint32_t c4 = k.flags_c4();
    if ((c4 & kicker_foot_factor) != 0) {
        // The factor works on the rating alone, since the bonuses and deductions below come after
        // it.
        budget = trunc_w(static_cast<float>(budget) * r.call<float>(fn::get_side_trait_factor, k.addr()));
    }
    if ((c4 & kicker_random_bonus) != 0) {
        budget += static_cast<int32_t>(random_below(r, 30));
    }
    const ball_record b = match_ball_record(r);
    const uint32_t last = b.last_toucher();
    // Up to 9 more after a pass from the own side. The last toucher is tested for 0 before his
    // team is read.
    if ((b.flags_b() & kick_b::after_own_pass) != 0 && last != 0 && r.view<match_figure>(last).team() == team.addr()) {
        budget += k.random_bits() % 10;
    }
    if ((c4 & kicker_no_pressure) == 0) {
        const int32_t p = trunc_w(r.call<float>(fn::get_weighted_nearest_opponent_distance, k.addr()));
        if (p >= pressure_floor) {
            // Half of the distance beyond 20, up to 50: a value of 80 adds 30, and from 122 on the
            // bonus stays at 50. Below 20 nothing is added.
            budget += p - pressure_floor >= pressure_cap ? pressure_bonus_cap : (p - pressure_floor) / 2;
        }
    } else {
        const uint16_t last_bits = r.view<match_figure>(last).random_bits();
        // Costs a steady player 5 to 9 and the others 10 to 34.
        budget -= (player.match_flags() & steady_player) != 0 ? 5 + last_bits % 5 : 10 + last_bits % 25;
    }
    return budget;
}

void compute_shot_aim(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_shot_aim);
    const auto [k, out, scale, from_kicker] = r.args<match_figure, uint32_t, float, uint32_t>();
    const kick_team team = kick_team_of(r, k);
    const kick_team opponents = opposing_team(r, team);
    const ball_record b = match_ball_record(r);
    const float lateral = lateral_factor(r, k, team);
    int32_t budget = shot_budget(r, k, team);
    // Counts from 5 outside the post: a ball at x 62.5 gives 20, and from 82.5 on it stays at 40.
    const float wide = std::clamp(std::fabs(b.x().get()) - post_x - angle_margin, 0.0f, angle_term_limit);
    const float angle_term = wide * std::fabs(console_sin(r, opponents.reference_ball_angle()));
    float distance_term;
    if ((ram::shot_flags(rdram) & fixed_spread_flag) != 0) {
        distance_term = fixed_spread;
        // The fixed spread ignores the distance and also costs 20 of the budget, which makes large
        // draws rarer.
        budget -= fixed_spread_penalty;
    } else {
        distance_term = (player_of(r, k).skill_flags() & shooting_style) == 0
                            ? distance_term_base
                            : std::min(distance_term_base, r.call<float>(fn::get_goal_line_distance_excess, k.addr()));
        // At the full base of 150, a ball 300 from the goal gives 30.
        distance_term = std::min(distance_term * distance_term_slope * opponents.reference_ball_distance(), distance_term_limit);
    }
    // The budget can be negative after the deductions; raised to 1, it makes the draw 0 and leaves
    // the whole spread.
    const uint32_t draw = random_below(r, static_cast<uint32_t>(std::max(budget, 1)));
    // The draw pays off the spread, so a larger budget means better aim on average: 30 less a draw
    // of 12 leaves 18, and a draw of 30 or more leaves 0.
    const float spread = std::max((distance_term + angle_term) * scale - static_cast<float>(static_cast<int32_t>(draw)), 0.0f);
    // With a factor of 0.9, no spread gives 33.75, inside the post at 37.5; a spread of 18 gives
    // 49.95, wide of it. A factor of 0 aims at the centre whatever the spread.
    const float aim_x = (spread + post_x) * lateral;
    const float aim_z = static_cast<float>(opponents.reference_z());
    const float dx = aim_x - (from_kicker != 0 ? k.pos_x() : b.x());
    const float dz = aim_z - (from_kicker != 0 ? k.pos_z() : b.z());
    // The distance goes out through the pointer. The bearing is returned with dx first, so 0
    // points along +z.
    r.span<float>(out, 1)[0] = std::sqrt(dx * dx + dz * dz);
    r.ret(r.call<float>(engine::fn::atan2_by_table, dx, dz));
}

void get_bearing_to_predicted_teammate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_bearing_to_predicted_teammate);
    const auto [z, x, mate, n, out, speed] = r.args<float, float, match_figure, uint32_t, uint32_t, float>();
    float tz = mate.pos_z();
    float tx = mate.pos_x();
    // A mate in the standing action is aimed at where he is; any other is moved ahead along his
    // heading by speed times n.
    if (mate.action_id() != standing_action) {
        const float heading = mate.heading();
        const float run = speed * static_cast<float>(n);
        tz = tz + console_cos(r, heading) * run;
        tx = tx + console_sin(r, heading) * run;
    }
    r.call<float>(fn::get_angle_and_distance_to_point, z, x, tz, tx, out);
    // Returns the second of the two floats written at out, so the caller's buffer needs room for
    // both.
    r.ret(r.span<float>(out, 2)[1].get());
}

void set_pass_target_towards_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_pass_target_towards_goal);
    const auto [passer, receiver] = r.args<match_figure, match_figure>();
    const float goal_z = static_cast<float>(opposing_team(r, kick_team_of(r, passer)).reference_z());
    const recomp::StackFrame local(ctx, 8);
    // The bearing and distance run from the receiver, not the passer, to the middle of the
    // attacked goal line at x = 0.
    const float bearing = r.call<float>(fn::get_angle_and_distance_from_position, receiver.addr(), goal_z, 0.0f, local.addr());
    // Four fifths of the way to the goal, at most 60: a receiver 50 away gets 40, and the limit
    // holds from 75 on. The target therefore stays short of the goal line.
    const float d = std::min(ahead_fraction * r.span<float>(local.addr(), 2)[1], ahead_limit);
    const play_record plan = play_record_of(r, passer);
    // Stored as whole units in 16 bits, so the fraction is dropped.
    plan.target_z() = static_cast<int16_t>(trunc_w(receiver.pos_z() + d * console_cos(r, bearing)));
    plan.target_x() = static_cast<int16_t>(trunc_w(receiver.pos_x() + d * console_sin(r, bearing)));
}

} // namespace

routine_table shot_aim_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_excess_over),
        US_ROUTINE(get_goal_line_distance_excess),
        US_ROUTINE(get_stick_aim_offset_a),
        US_ROUTINE(get_stick_aim_offset_b),
        US_ROUTINE(get_facing_aim_offset),
        US_ROUTINE(compute_shot_aim),
        US_ROUTINE(get_bearing_to_predicted_teammate),
        US_ROUTINE(set_pass_target_towards_goal),
    };
    return {match_motion_section, table};
}

} // namespace us::match
