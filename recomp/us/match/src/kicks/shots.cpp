// A shot at goal with a power level of 0 to 6: a chip for a figure turned towards the attacked
// goal, a driven shot otherwise, whose elevation error grows with the power and shrinks with the
// shooter's accuracy, kept under the bar by a search when the shooter's roll allows, followed by
// the power-shot roll and the team countdown that spaces power shots out.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "../motion/motion_access.hpp"
#include "kick_access.hpp"

namespace us::match {
namespace {

using namespace kicks;
using motion::console_cos;
using motion::console_sin;

constexpr int32_t top_power = 6;
// Turns the whole-number power into a fraction: power 3 gives f = 0.5 and the top power 6 gives 1.
constexpr float power_step = 0.16666667f; // 1 / 6
constexpr uint32_t chipped = 0x8;
constexpr uint32_t chip_clears = 0x1;
// The sign bit of flags_c4. In strike_flights.cpp strike_ball_power sets the same bit for a strong
// strike, and foot_base tests it as a negative number.
constexpr uint32_t accuracy_bonus = 0x80000000;
constexpr uint32_t strong_chipper = 0x20;
constexpr float strong_chip = 1.15f;
constexpr float chip_h_slope = 1.66667f;
constexpr float chip_h_base = 3.33333f;
constexpr float chip_v_slope = 0.83333f;
constexpr float chip_v_base = 3.0f;
constexpr float chip_gravity = 0.166666f;
constexpr float shot_rating_slope = 0.038885716f;
// At power 6 this adds 6 * 0.6805 = 4.083, the same as shot_rating_slope adds for a rating of 105,
// so the two limits in drive meet at about 10.83. Changing one slope alone moves that meeting
// point.
constexpr float shot_power_slope = 0.68050003f;
constexpr float shot_base = 6.75f;
constexpr uint8_t speed_rating = 0x21;
constexpr uint16_t speed_rating_flags = 2;
constexpr uint8_t accuracy_rating = 0x20;
constexpr uint16_t accuracy_rating_flags = 1;
// Matches the bound of the first roll in aimed_elevation, so a shooter at this cap passes it
// whatever number is drawn.
constexpr int32_t top_accuracy = 105;
constexpr int32_t error_base = 205;
constexpr float error_scale = 0.05f;
constexpr float error_limit = 18.0f;
constexpr uint32_t special_animation = 448;
constexpr float special_animation_units = 6.0f;
constexpr uint16_t skip_bar_search = 0x1;
constexpr uint16_t power_shot_accepted = 0x2;
constexpr float bar_height = 26.0f;
constexpr float half_rest_gravity = -0.055555556f; // the ball's 1/9 halved, as the t^2 term
constexpr float no_root = 33333.0f;
constexpr uint32_t bar_search_limit = 100000;
constexpr float power_shot_speed = 9.6081f;
constexpr float pressure_floor = 15.0f;
constexpr int32_t countdown_distance = 100;
constexpr uint32_t countdown_range = 5400;

// The frame gives compute_shot_aim a place for its output. A chip needs just the returned
// direction, while drive also reads the distance from there.
void chip(const routine& r, const match_figure& p, float f) {
    const recomp::StackFrame local(r.ctx(), 8);
    const float direction = r.call<float>(fn::compute_shot_aim, p.addr(), local.addr(), f, 0u);
    p.flags_c8() &= ~chip_clears;
    p.flags_c4() |= chipped;
    const float m = (player_of(r, p).skill_flags() & strong_chipper) != 0 ? strong_chip : 1.0f;
    // Half power gives h = 0.833 + 3.333 = 4.17 and v = 0.417 + 3 = 3.42. A strong chipper has
    // both raised by 1.15, to about 4.79 and 3.93.
    const float h = (chip_h_slope * f + chip_h_base) * m;
    const float v = (chip_v_slope * f + chip_v_base) * m;
    release(r, p);
    const ball_record b = ball_in_flight(r);
    r.call(fn::launch_ball_horizontal_vertical, h, v, direction);
    predict_landing(r);
    b.dip() = touch_none;
    b.kick_type() = kick_type_chip;
    // Both speeds grow by m, so gravity has to grow by m * m to keep the arc: height goes with v *
    // v / g and range with h * v / g. Drag aside, a strong chip under 1.3225 times the gravity
    // follows the same path in less time. Scaling by m alone would make it higher and longer.
    set_gravity(r, m * m * chip_gravity);
}

// Builds the elevation as a sum of units (error, a stored base and the power) and then may hand it
// to find_elevation_below_bar. The accuracy a is used twice: it narrows the error and it is the
// chance of getting that correction.
float aimed_elevation(const routine& r, const match_figure& p, int32_t n, float speed, float distance) {
    const int32_t rated = static_cast<int32_t>(r.call(
        fn::compute_player_rating, p.addr(), player_of(r, p).byte(accuracy_rating).get(), accuracy_rating_flags));
    const int32_t modified = static_cast<int32_t>(r.call(fn::apply_rating_modifiers, p.addr(), rated));
    int32_t a = trunc_w(static_cast<float>(modified) * r.call<float>(fn::get_side_trait_factor, p.addr()));
    if ((p.flags_c4() & accuracy_bonus) != 0) {
        a += static_cast<int32_t>(random_below(r, 30));
    }
    // The cap comes after the random bonus, so 90 with a bonus of 20 counts as 105, not 110. It
    // also keeps error_base - a at 100 or more, which leaves even the best shooter some error at
    // any power above 0.
    a = std::min(a, top_accuracy);
    // The range passed grows with both factors: accuracy 105 at power 6 gives 100 * 6 = 600,
    // accuracy 65 gives 840. Dropping the sign afterwards makes the error add to the sum and never
    // take from it.
    const float drawn = r.call<float>(fn::get_random_signed_fraction, (error_base - a) * n);
    const float error = std::min(std::fabs(drawn) * error_scale, error_limit);
    // The special animation counts as full power here, but the error above still uses the real n.
    const float k =
        motion::model_of(r, p).base_animation() == special_animation ? special_animation_units : static_cast<float>(n);
    float elevation =
        times_double(r, error + rom_float(r, ram::shot_base_elevation_units.addr) + k, ram::shot_elevation_unit.addr);
    if ((ram::shot_flags(r.rdram()) & skip_bar_search) == 0) {
        // The skill chance is rolled just when the accuracy roll fails, so the order of the two
        // tests also decides how many random numbers are drawn.
        if (static_cast<int32_t>(random_below(r, 105)) < a || r.call(fn::roll_shot_skill_chance, p.addr()) != 0) {
            elevation = r.call<float>(fn::find_elevation_below_bar, speed, elevation, distance);
        }
    }
    return elevation;
}

// The order at the end matters: check_power_shot reads the speed of the ball, so it follows the
// launch, and it needs a countdown of zero, so it precedes add_distance_countdown. Otherwise a
// long shot could bar itself from becoming a power shot.
void drive(const routine& r, const match_figure& p, int32_t n, float f) {
    const float rating = r.call<float>(fn::compute_player_rating_biased, p.addr(),
                                       player_of(r, p).byte(speed_rating).get(), speed_rating_flags);
    const float foot = r.call<float>(fn::get_side_trait_factor, p.addr());
    // The lower limit wins. Power 3 allows 8.79 at most, reached once rating * foot is 52.5. Power
    // 4 stops at 9.472, below power_shot_speed, while power 5 allows up to 10.15.
    const float speed =
        std::min(rating * foot * shot_rating_slope + shot_base, static_cast<float>(n) * shot_power_slope + shot_base);
    const recomp::StackFrame local(r.ctx(), 8);
    const float direction = r.call<float>(fn::compute_shot_aim, p.addr(), local.addr(), f, 0u);
    const float distance = r.span<float>(local.addr(), 1)[0];
    float elevation;
    // A figure that already carries the chipped bit skips the error and the bar search. Its
    // elevation is then linear in the kick strength, or comes from the team's plan when the figure
    // is not in the control state.
    if ((p.flags_c4() & chipped) == 0) {
        elevation = aimed_elevation(r, p, n, speed, distance);
    } else if (r.call(fn::check_player_control_state, p.addr()) != 0) {
        elevation =
            static_cast<float>(static_cast<double>(p.kick_strength()) * rom_double(r, ram::shot_control_scale.addr) +
                               rom_double(r, ram::shot_control_offset.addr));
    } else {
        elevation = kick_team_of(r, p).plan().turn_rate();
    }
    release(r, p);
    ball_in_flight(r);
    launch_speed_elevation(r, speed, direction, elevation);
    r.call(fn::check_power_shot, p.addr());
    r.call(fn::add_distance_countdown, p.team().get());
}

void execute_shot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::execute_shot);
    const auto [p, unused, power] = r.args<match_figure, uint32_t, int32_t>();
    (void)unused;
    // Just the upper end is bounded here, so callers have to pass a power of at least 0.
    const int32_t n = std::min(power, top_power);
    const float f = static_cast<float>(n) * power_step;
    if (r.call(fn::check_heading_towards_attack, p.addr()) != 0) {
        chip(r, p, f);
    } else {
        drive(r, p, n, f);
    }
    shot_epilogue(r, p);
}

// Lowers the elevation step by step until the ball passes the goal distance below the chosen
// height. An elevation that already does so comes back unchanged.
void find_elevation_below_bar(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_elevation_below_bar);
    auto [speed, elevation, distance] = r.args<float, float, float>();
    const ball_record b = match_ball_record(r);
    // Drawn once, before the loop, so that all steps aim below the same height, somewhere from 22
    // to 26.
    const float height = bar_height - static_cast<float>(random_below(r, 5));
    const recomp::StackFrame local(ctx, 8);
    for (uint32_t i = 0;; i++) {
        if (i == bar_search_limit) {
            r.fatal("no elevation below the bar after %u steps\n", i);
        }
        const float vertical = speed * console_sin(r, elevation);
        const float horizontal = speed * console_cos(r, elevation);
        // Solves for the two moments at which the ball is at the chosen height. From the ground, a
        // vertical speed of 2 peaks at 2 * 2 * 4.5 = 18, below any height drawn, so there is no
        // root and the search ends.
        r.call(fn::solve_quadratic, half_rest_gravity, vertical, b.y() - height, local.addr());
        const float t1 = r.span<float>(local.addr(), 2)[0];
        const float t2 = r.span<float>(local.addr(), 2)[1];
        if (t1 == no_root) {
            break;
        }
        const float drag = -b.drag();
        // The shot fits if the ball is already past the goal distance when it first reaches the
        // height, or has not got there when it drops back to it. In between it would be too high
        // at the goal.
        if (r.call<float>(fn::get_uniform_accel_distance, 0.0f, horizontal, drag, t1) > distance ||
            r.call<float>(fn::get_uniform_accel_distance, 0.0f, horizontal, drag, t2) < distance) {
            break;
        }
        elevation = static_cast<float>(static_cast<double>(elevation) - rom_double(r, ram::shot_elevation_step.addr));
    }
    r.ret(elevation);
}

void roll_shot_skill_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_shot_skill_chance);
    const match_figure f = r.arg<match_figure>();
    if ((player_of(r, f).skill_flags() & shooting_style) == 0) {
        r.ret(0);
        return;
    }
    const int32_t excess = trunc_w(r.call<float>(fn::get_goal_line_distance_excess, f.addr()));
    // The chance falls by one in a hundred for each unit of excess: 20 passes on rolls of 21 to
    // 99, a 79% chance. A negative excess passes every time and 99 or more fails every time.
    r.ret(excess < static_cast<int32_t>(random_below(r, 100)) ? 1 : 0);
}

// Leaves its result in shot_flags and power_shot_amount. When any test fails, both keep the values
// they had.
void check_power_shot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_power_shot);
    const match_figure p = r.arg<match_figure>();
    const kick_team team = kick_team_of(r, p);
    if ((player_of(r, p).skill_flags() & shooting_style) == 0 || team.power_shot_countdown() != 0 ||
        match_ball_record(r).total_speed() < power_shot_speed) {
        return;
    }
    const float goal_angle = r.call<float>(fn::get_opposite_team_angle, team.opponent_team().get());
    if (static_cast<double>(motion::abs_difference(r, p.facing(), goal_angle)) >
        rom_double(r, ram::power_shot_window.addr)) {
        return;
    }
    // An opponent distance of 40 leaves 25, and a goal-line excess of 15 then leaves v = 10. Rolls
    // of 0 to 10 out of 50 pass, a 22% chance, and from 49 upwards the roll cannot fail.
    float v = r.call<float>(fn::get_weighted_nearest_opponent_distance, p.addr()) - pressure_floor;
    if (v >= 0.0f) {
        v -= r.call<float>(fn::get_goal_line_distance_excess, p.addr());
    }
    if (v >= 0.0f && static_cast<float>(static_cast<int32_t>(random_below(r, 50))) <= v) {
        ram::shot_flags(rdram) |= power_shot_accepted;
        kick_ram::power_shot_amount(rdram) = v;
    }
}

void add_distance_countdown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_distance_countdown);
    const kick_team t = r.view<kick_team>(r.arg<uint32_t>());
    const int32_t d = trunc_w(opposing_team(r, t).reference_ball_distance().get());
    // A distance of 100 or less adds nothing, which also keeps a bound of zero away from
    // random_below. At 150, k is 50 and the countdown grows by 100 to 199 on top of what is left
    // of it.
    const int16_t k = static_cast<int16_t>(d - countdown_distance);
    if (k > 0) {
        const uint32_t twice = 2u * static_cast<uint32_t>(k);
        t.power_shot_countdown() = static_cast<uint16_t>(t.power_shot_countdown() + twice + random_below(r, twice));
    }
}

void set_random_team_countdown(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_random_team_countdown);
    const kick_team t = r.view<kick_team>(r.arg<uint32_t>());
    // Replaces the countdown instead of adding to it. A draw of 0 leaves the team free to try a
    // power shot at once.
    t.power_shot_countdown() = static_cast<uint16_t>(random_below(r, countdown_range));
}

} // namespace

routine_table shot_routines() {
    // Lists the routines reached through r.call; chip, drive and aimed_elevation are plain helpers
    // and need no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_elevation_below_bar), US_ROUTINE(roll_shot_skill_chance), US_ROUTINE(set_random_team_countdown),
        US_ROUTINE(add_distance_countdown),   US_ROUTINE(check_power_shot),       US_ROUTINE(execute_shot),
    };
    return {match_motion_section, table};
}

} // namespace us::match
