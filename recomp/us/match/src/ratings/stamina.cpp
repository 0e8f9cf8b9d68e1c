// Running speed and stamina: a figure's speed moves towards a wanted speed by its acceleration,
// runs above top speed only until its sprint allowance is used, and every frame costs stamina
// by how fast it runs, who controls it, the player's stamina and form and the team's factor.
#include "us_match/routines.hpp"

#include "rating_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/numbers.hpp"

namespace us::match {
namespace {

using namespace ratings;

// Compared with the sum of the stamina attribute and the form bonus; the difference multiplies the
// frame's cost.
constexpr int32_t stamina_balance = 165;
// The possessor's top is his speed with the ball less 0.2, but at least 2.3: a speed of 3.0 gives
// 2.8, while 2.4 would give 2.2 and is raised to 2.3.
constexpr float possessor_margin = 0.2f;
constexpr float lowest_possessor_top = 2.3f;
constexpr float sprint_slow_down = 0.02f;
constexpr float over_speed_slow_down = 0.03f;
constexpr float per_stick_unit = 0.016393442f; // 1/61, a full stick
constexpr float least_running_speed = 1.0f;

// Stamina cost a frame.
constexpr float cost_below_top = 17.391f;
// Twice the cost below top speed. A human's figure pays ten times this value at top speed, and
// half as much again while it is the power shooter.
constexpr float cost_at_top = 34.7826f;
constexpr float cost_human_power_shooter = 521.739f;
constexpr float cost_human_at_top = 347.826f;

using no_team_factor = flag_bit<9>;
using team_factor_squared = flag_bit<10>;

void compute_team_scale_factors(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_team_scale_factors);
    r.call(fn::compute_team_condition_factor, ram::team_records.address_of(0));
    r.call(fn::compute_team_condition_factor, ram::team_records.address_of(1));
}

// Takes (165 - form bonus - stamina attribute) * scaled cost from the player's stamina. Bonus 5
// and attribute 100 give 60; with a factor of 0.5 squared, a cost of 17.391 becomes 4.34775, so
// 5000 falls by 260.865 and is stored as 4739.
void drain_player_stamina(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::drain_player_stamina);
    const auto [f, cost] = r.args<match_figure, float>();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // With a nonzero scene mode, or in modes 4 and 9, running costs nothing and the stored stamina
    // is left untouched.
    if (kernel::ram::match_scene_mode(rdram) != 0 || mode == 4 || mode == 9) {
        return;
    }
    const team_player p = player_of(r, f);
    const uint32_t stamina = static_cast<uint32_t>(p.stamina().get());
    // Above 165 the player regains stamina as he runs.
    const int32_t k =
        stamina_balance - (r.call<int32_t>(fn::get_player_form_bonus, f.addr()) + p.byte(stamina_attribute));
    float g = cost;
    const uint32_t flags = p.match_flags();
    // Bit 9 outranks bit 10: with both set the plain cost is used and no team factor is applied.
    if (!no_team_factor::get(flags)) {
        const float factor = team_of(r, f).team_factor();
        g = team_factor_squared::get(flags) ? factor * factor * cost : factor * cost;
    }
    float left = static_cast<float>(stamina) - static_cast<float>(k) * g;
    // The floor has to come before trunc_u32, because a negative value has no unsigned
    // counterpart.
    if (left < 0.0f) {
        left = 0.0f;
    }
    p.stamina() = static_cast<int32_t>(trunc_u32(left));
}

// Moves the speed one frame towards `wanted`, then charges the cost for the speed reached.
// `allowance` is compared with the distance already run at top speed and decides which of the two
// sets of rules applies.
void update_running_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_running_speed);
    const auto [f, wanted, allowance] = r.args<match_figure, float, float>();
    float top = f.top_speed();
    if (ball(r).possessor() == f.addr()) {
        top = f.top_speed_with_ball() - possessor_margin;
        if (top < lowest_possessor_top) {
            top = lowest_possessor_top;
        }
    }
    float speed = f.speed();
    if (f.top_speed_distance() > allowance) {
        // The allowance is used up. A wanted speed below top is still reached by acceleration, and
        // a speed above it drops to it within this one frame.
        if (top > wanted) {
            speed += f.acceleration();
            if (speed > wanted) {
                speed = wanted;
            }
        } else {
            // When top speed or more is wanted, the sprint fades by 0.02 a frame and ends exactly
            // on top: with a top of 2.95, a speed of 3.00 goes to 2.98, 2.96 and then 2.95.
            speed -= sprint_slow_down;
            if (speed <= top) {
                speed = top;
            }
        }
    } else if (speed > wanted) {
        // This step is not stopped at the wanted speed: 2.01 with 2.00 wanted becomes 1.98, and
        // the next frame accelerates again.
        speed -= over_speed_slow_down;
    } else {
        speed += f.acceleration();
        if (speed > wanted) {
            speed = wanted;
        }
        // The speed is the distance of one frame, so adding it measures the sprint. Frames that
        // slow down do not pass here and use none of the allowance.
        if (speed >= top) {
            f.top_speed_distance() = f.top_speed_distance() + speed;
        }
    }
    f.speed() = speed;
    float cost = cost_below_top;
    // `top` is still the possessor's limit if the figure has the ball, so he pays the higher cost
    // from a lower speed than without it.
    if (speed >= top) {
        if (!figure_e6::human::get(f.control_flags())) {
            cost = cost_at_top;
        } else {
            cost = ram::power_shooter(rdram) == f.addr() ? cost_human_power_shooter : cost_human_at_top;
        }
    }
    r.call(fn::drain_player_stamina, f.addr(), cost);
}

// Running speeds below 1 are raised to it after the update.
void keep_running(const match_figure& f) {
    if (f.speed() < least_running_speed) {
        f.speed() = least_running_speed;
    }
}

// Blends between the speed for a centred stick and that for a full one: with `none` 1, `full` 3
// and a magnitude of 30.5, the wanted speed is about 2.
void update_running_speed_by_stick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_running_speed_by_stick);
    const auto [f, full, none] = r.args<match_figure, float, float>();
    const float deflection = r.view<control_record>(f.control()).magnitude();
    const float wanted = none + (full - none) * deflection * per_stick_unit;
    r.call(fn::update_running_speed, f.addr(), wanted, f.run_threshold(0).get());
    // Raised after the call, so the stamina cost was already charged on the speed before it was
    // lifted.
    keep_running(f);
}

// Takes the figure's own speed limit as the wanted speed, held between the two arguments: with
// `upper` 3 and `lower` 1, a limit of 4 gives 3 and a limit of 0.5 gives 1.
void update_running_speed_clamped(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_running_speed_clamped);
    const auto [f, upper, lower] = r.args<match_figure, float, float>();
    const float asked = f.speed_limit();
    float wanted = asked > upper ? upper : asked;
    if (asked < lower) {
        wanted = lower;
    }
    r.call(fn::update_running_speed, f.addr(), wanted, f.run_threshold(0).get());
    // A limit of 1 or less asks for a walk or a stop, so the floor is left out and the speed may
    // stay below 1.
    if (f.speed_limit() > least_running_speed) {
        keep_running(f);
    }
}

} // namespace

routine_table stamina_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(compute_team_scale_factors),   US_ROUTINE(drain_player_stamina),
        US_ROUTINE(update_running_speed),         US_ROUTINE(update_running_speed_by_stick),
        US_ROUTINE(update_running_speed_clamped),
    };
    return {match_motion_section, table};
}

} // namespace us::match
