// The plans around a pass to the plan partner and the turns of a computer-controlled holder:
// whether the holder passes now, the plans that follow a pass choice (42, 43 and the turn plan
// 44), the turn of the steering direction in measured steps, the aim at a point near the
// attacked goal, and two small checks of the plan point.
#include <cmath>
#include <utility>

#include "plan_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace plans;
namespace flag = plan_flags;

// Set by update_receiver_plan in the target of the newest pass sample; the rest of that target is
// kept.
constexpr uint8_t chosen_pass_mark = 0x80;

// The partner word must name a figure. try_pass_to_planned_receiver and update_receiver_plan test
// it for zero first, while set_receiver_plan_43 leaves that to its caller.
match_figure partner(const routine& r, const ball_holder_plan& p) {
    return required_figure(r, p.plan_partner(), "the plan partner word");
}
float random_float(const routine& r, float range) { return r.call<float>(engine::fn::get_random_float, range); }
float wrap(const routine& r, float angle) { return r.call<float>(fn::wrap_angle_positive, angle); }
uint32_t rating(const routine& r, const match_figure& f, uint8_t value, uint32_t flags) {
    return r.call(fn::compute_player_rating, f.addr(), uint32_t{value}, flags);
}
team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }

// Decides in two stages whether the holder passes now: a roll against a rating made from the
// partner's value, then a chain of conditions that must all hold. Several of those draw numbers,
// so reordering the chain changes how many are drawn.
bool pass_is_ordered(const routine& r, const match_figure& f, const team_record& t, const match_figure& mate) {
    // The team's level widens the roll, so a larger range means fewer passes. With range 20 the
    // roll runs from 0 to 119, and a rating of 90 lets 0 to 89 through.
    const int32_t range = r.at(ram::pass_roll_ranges, t.level());
    // Both sides are compared as signed values, so a rating of zero or less refuses every roll.
    if (static_cast<int32_t>(random_below(r, static_cast<uint32_t>(range + 100))) >=
        static_cast<int32_t>(rating(r, f, player_of(r, mate).rating(0x09), 512))) {
        return false;
    }
    // A partner who is not clear within 40 still gets the pass on half of the draws. With the ball
    // at -101 or further back the setting is not rolled. The last condition needs either a failed
    // skill roll of the holder or a partner of the tested style.
    return (ram::match_state_flags_b(r.rdram()) & 0xC) == 0 && !recent_passer(r, f, mate.addr()) &&
           (!clear_within(r, mate, 40) || (lcg(r) & 1) == 1) &&
           (t.ball_forward_z() <= -101 || setting_rolls(r, f, 24)) &&
           (r.call(fn::roll_player_skill, f.addr()) == 0 || r.call(fn::test_player_style, mate.addr(), 32, 1) == 1);
}

// Returns 0 when there is no partner or the pass history repeats, and 4 otherwise. The 4 does not
// mean that a pass was decided: the holder is turned towards the partner even if neither pass flag
// was set.
void try_pass_to_planned_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_pass_to_planned_receiver);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    if (p.plan_partner() == 0) {
        r.ret(0);
        return;
    }
    // The module in the tactics helpers' slot records the pass there.
    r.call(fn::record_pass_sample, f.addr());
    // Must follow the recording above, so that the sample just taken is part of the history being
    // judged. This exit leaves the plan flags as they were.
    if (r.call(fn::is_pass_history_repeating, f.addr()) != 0) {
        r.ret(0);
        return;
    }
    // Old bits go and the support run is armed in one write; the flags chosen below are then added
    // to what is left.
    p.plan_flags() = (p.plan_flags() & ~0x10003u) | flag::support_run_armed;
    const match_figure mate = partner(r, p);
    // A zero class for the partner's position plans the one-two without any roll; only the other
    // classes go through pass_is_ordered.
    if (r.call(fn::classify_point_in_team_area, f.addr(), mate.pos_z().get(), mate.pos_x().get()) == 0) {
        p.plan_flags() |= flag::one_two_planned;
    } else if (pass_is_ordered(r, f, t, mate)) {
        p.plan_flags() |= flag::return_pass_pair;
    }
    steer(f, mate.ball_bearing());
    r.ret(4);
}

// The receiver plans 42 and 43: a point just ahead along the facing, for one step.
plan_record start_receiver_plan(const routine& r, const match_figure& f, const ball_holder_plan& p, uint16_t code,
                                float ahead, uint32_t set_flags) {
    // Shared start of both receiver plans. It leaves the count alone, so each caller sets it
    // afterwards.
    const plan_record plan = p.current();
    plan.code() = code;
    plan.flags() = 0u;
    plan.speed_factor() = default_plan_speed;
    // A control request left from an earlier step is dropped, and set_flags is added in the same
    // write; plan 42 passes 0 and so adds none.
    p.plan_flags() = (p.plan_flags() & ~flag::control_request) | set_flags;
    r.call(fn::place_plan_target, f.addr(), plan.addr(), ahead, f.facing().get());
    return plan;
}

// Starts the run with a point 20 ahead. The partner's position and speed then decide whether a
// request is left waiting. The return value 1 is not used by update_receiver_plan, which reports
// 0x4000 itself.
void set_receiver_plan_43(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_receiver_plan_43);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record plan = start_receiver_plan(r, f, p, plan_code::receiver_run, 20.0f, flag::reception_bit);
    const match_figure mate = partner(r, p);
    // Both are needed: a non-zero area class for the partner and a speed limit of at least 2.3.
    if (r.call(fn::classify_point_in_team_area, f.addr(), mate.pos_z().get(), mate.pos_x().get()) != 0 &&
        mate.speed_limit() >= 2.3f) {
        p.plan_flags() |= flag::request_waiting;
    }
    plan.count() = 1;
    r.ret(1);
}

// The holding variant: its point is 18 ahead instead of 20, it adds no flags and it never looks at
// the partner.
void set_receiver_plan_42(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_receiver_plan_42);
    const match_figure f = r.arg<match_figure>();
    // The helper hands back the current plan, so the count can be written through its result.
    start_receiver_plan(r, f, plan_of(r, f), plan_code::receiver_hold, 18.0f, 0u).count() = 1;
    r.ret(1);
}

// Switches between a fresh choice and a turn. With stage 1, a counter going from 6 to 7 is odd and
// asks for a new choice, and from 7 to 8 it is even and starts the turn. With another stage every
// call makes a new choice.
void alternate_turn_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::alternate_turn_plan);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    // Counted on every call, whichever branch follows. The 16-bit value wraps from 65535 to 0,
    // that is from odd to even, so the alternation is not disturbed.
    const uint16_t n = ++ram::move_repeat_count(rdram);
    if ((n & 1) != 0 || p.plan_stage() != 1) {
        r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
    } else {
        // The answer is not used here. The direction sign is read after this call, so keep the two
        // in this order.
        r.call(fn::get_preferred_side, f.addr());
        const double sign = ram::move_direction_sign(rdram) != 0 ? 1.0 : -1.0;
        // The random part is added to the base before the sign is applied, so it widens the turn
        // to either side alike.
        ram::turn_plan_offset(rdram) =
            static_cast<float>((ram::turn_plan_offset_base(rdram) + double{random_float(r, 0.5235988f)}) * sign);
        ram::turn_plan_frames(rdram) = 0;
        const plan_record plan = p.current();
        r.call(fn::place_plan_target, f.addr(), plan.addr(), 30.0f, wrap(r, f.facing()));
        plan.code() = plan_code::turn;
        plan.flags() = 0u;
        plan.speed_factor() = 1.5f;
    }
    // Done after both branches, so these two flags are gone even if the new choice above has just
    // set one of them.
    p.plan_flags() &= ~(flag::short_hold | flag::return_pass_pair);
}

// Sets up a turn: how many steps it takes, the angle it ends at, and a first change of the
// steering direction made right away. The base is the caller's adjustment of the step count and
// may be negative.
void set_turn_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_turn_plan);
    const auto [f, base] = r.args<match_figure, int32_t>();
    const ball_holder_plan p = plan_of(r, f);
    float a = f.facing();
    // In these two actions, with control bit 0x2 set, the target angle replaces the present facing
    // as the reference for the side of the turn.
    if ((f.action_id() == 22 || f.action_id() == 25) && (f.control_flags() & 0x2) != 0) {
        a = f.target_angle();
    }
    const float diff = r.call<float>(fn::get_wrapped_angle_difference, a, f.direction().get());
    p.plan_flags() |= flag::kick_plan_armed;
    // Measured from 70, so a lower rating shortens the turn. With base 2 and a rating of 85 the
    // count is 2 + 3 + 0 to 3 + 15 / 5, that is 8 to 11.
    const int32_t speed = static_cast<int32_t>(rating(r, f, player_of(r, f).rating(0x02), 4)) - 70;
    const int32_t count = base + 3 + static_cast<int32_t>(random_below(r, 4)) + r.div(speed, 5);
    // The clamp has to come before the narrowing: base -2 with a rating of 40 can give -5, which
    // would otherwise become a huge 16-bit count.
    p.turn_count() = static_cast<uint16_t>(r.call(engine::fn::clamp_int, count, 0, 40));
    const float step = r.call<float>(fn::compute_kick_power, f.addr());
    // Read once, because both the target and the new direction start from the old steering and the
    // direction is overwritten below.
    const float steering = f.direction();
    float target;
    float steer_to;
    // Only the sign of the difference matters; a difference of zero takes the second branch.
    if (diff > 0.0f) {
        target = static_cast<float>(double{steering} + r.at(ram::turn_target_offsets, 0).get());
        steer_to = steering - step;
    } else {
        target = static_cast<float>(double{steering} - r.at(ram::turn_target_offsets, 1).get());
        steer_to = steering + step;
    }
    p.turn_target() = wrap(r, target);
    f.direction() = wrap(r, steer_to);
}

// Picks a point to turn towards, either a supporting teammate's target or a spot near the middle
// at the opponents' second reference line, then steers there and sets the turn's length from how
// deep the point lies.
void plan_turn_towards_space(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_turn_towards_space);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record o = opponents_of(r, t);
    const ball_holder_plan p = t.plan();
    p.plan_flags() &= ~(flag::support_run_armed | flag::kick_plan_armed);
    f.control_flags() |= steered_bit;
    const double heading_off =
        r.call<float>(fn::get_abs_angle_difference, f.heading().get(), o.reference_ball_angle().get());
    // The strict comparison gives -2 while the heading is within the limit of the opponents'
    // reference ball angle. The sign is used again for the turn's base.
    const int32_t s = heading_off < ram::space_heading_limit(rdram) ? -2 : 2;
    const uint32_t support = r.call(fn::pick_teammate_aiming_into_rect, f.addr(), 0);
    // A supporting teammate is followed on three of four draws; without one no number is drawn.
    bool towards_support = support != 0 && (lcg(r) & 3) != 0;
    float z = 0.0f, x = 0.0f;
    std::pair<float, float> way{};
    if (towards_support) {
        const match_figure m = named_figure(r, support);
        // The teammate's target is only a guide: its z is moved to at least 424 forward and its x
        // is kept within 82 of the middle, so a target x of 120 becomes 82.
        z = static_cast<float>(r.call<int32_t>(fn::at_least_forward, f.addr(), int32_t{m.target_z()}, 424));
        x = static_cast<float>(r.call<int32_t>(fn::clamp_int_magnitude, int32_t{m.target_x()}, 82));
        way = way_to(r, f, z, x);
        if (s == -2 && orient(r, f, z) < 379.0f && r.call(fn::roll_pass_skill, f.addr()) != 0) {
            towards_support = false;
        }
    }
    if (!towards_support) {
        p.plan_flags() &= ~flag::turning_back;
        // Gives an x from -20 to 19.
        x = static_cast<float>(static_cast<int32_t>(random_below(r, 40)) - 20);
        z = static_cast<float>(o.second_reference_z());
        way = way_to(r, f, z, x);
    }
    steer(f, way.first);
    p.plan_steps() = static_cast<uint16_t>(
        r.call(fn::compute_kick_step_count, way.second, 6u, ram::space_steps_first, ram::space_steps_last));
    const int32_t depth = trunc_w(orient(r, f, z));
    // The base is -s up to depth 403, 0 from 404 to 444 and s beyond. With s at -2 these are 2, 0
    // and -2.
    r.call(fn::set_turn_plan, f.addr(), depth <= 403 ? -s : depth <= 444 ? 0 : s);
    // set_turn_plan has just written a count of 0 to 40. This narrows it to 1 to 4, so it must
    // stay after that call and the turn never gets zero steps.
    p.turn_count() = static_cast<uint16_t>(r.call(engine::fn::clamp_int, int32_t{p.turn_count()}, 1, 4));
    r.ret(1);
}

// Aims first, because the aiming steers the figure and set_turn_plan then works from the direction
// left by it. The z that comes back chooses the turn's base.
void plan_turn_to_goal_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_turn_to_goal_point);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    const int32_t z = trunc_w(r.call<float>(fn::aim_at_random_goal_point, f.addr()));
    // Draws below 0.14835298 are all raised to it, so the slowest rate comes up far more often
    // than any other.
    p.turn_rate() = r.call<float>(engine::fn::clamp_float, random_float(r, 0.21816616f), 0.14835298f, 0.21816616f);
    p.plan_flags() |= 0x2800u;
    // The sign of z depends on the side attacked, so its size is compared: a point short of 410
    // gives base 5, one at 410 or deeper gives 9.
    r.call(fn::set_turn_plan, f.addr(), std::abs(z) < 410 ? 5 : 9);
    r.ret(1);
}

// Steers towards a randomly chosen point near the attacked goal and returns its z, already turned
// into the team's direction. Besides the steering it sets the turning-back flag and the number of
// plan steps.
void aim_at_random_goal_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::aim_at_random_goal_point);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    float z = static_cast<float>(opponents_of(r, t).second_reference_z());
    // Four equally wide cases: 1 takes a depth from 380 to 409, 0 takes the figure's own depth
    // held between 379 and 399, and 2 and 3 keep the opponents' second reference line set above.
    switch (lcg(r) & 3) {
    case 1:
        z = orient(r, f, static_cast<float>(409 - static_cast<int32_t>(random_below(r, 30))));
        break;
    case 0:
        z = orient(r, f, r.call<float>(engine::fn::clamp_float, forward_position(r, f), 379.0f, 399.0f));
        break;
    default:
        break;
    }
    // An offset of 0 to 29 from the middle, negated when the ball is on the right.
    int32_t v = static_cast<int32_t>(random_below(r, 30));
    if (ball_on_right(r)) {
        v = -v;
    }
    p.plan_flags() = (p.plan_flags() & ~0x3u) | flag::turning_back;
    f.control_flags() |= steered_bit;
    steer(f, way_to(r, f, z, static_cast<float>(v)).first);
    // Gives 4 to 6 steps.
    p.plan_steps() = static_cast<uint16_t>(4 + random_below(r, 3));
    r.ret(z);
}

// Looks for a blocker on the line from the figure to the plan point. It is more than a question: a
// free path also drops the saved plan by zeroing its code, while a blocked one leaves that plan in
// place.
void is_plan_path_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_plan_path_free);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record plan = p.current();
    const float angle = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(),
                                      static_cast<float>(plan.point_z()), static_cast<float>(plan.point_x()));
    if (r.call(fn::find_blocker_along_angle, f.addr(), angle) != 0) {
        r.ret(0);
        return;
    }
    p.saved_plan().code() = 0;
    r.ret(1);
}

// Moves a plan point that has fallen behind the figure to 10 ahead of it in the attacking
// direction. Only z changes; x and the plan's angle stay as they are.
void keep_plan_z_ahead(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_plan_z_ahead);
    const auto [f, t] = r.args<match_figure, team_record>();
    const plan_record plan = t.plan().current();
    const float fz = f.pos_z();
    // Further than 450 from the middle, at either end, the point is left alone.
    if (std::fabs(fz) > 450.0f) {
        return;
    }
    // Truncation makes the tolerance a little wider than 5: a point 5.9 behind gives 5 and stays.
    // With the figure at 100 and the point at 90, d is 10 and the point goes to 110.
    const int32_t d = trunc_w(fz - static_cast<float>(plan.point_z()));
    if (attacks_plus_z(t)) {
        if (d > 5) {
            plan.point_z() = point_of(fz + 10.0f);
        }
    } else if (d < -5) {
        plan.point_z() = point_of(fz - 10.0f);
    }
}

// Decides whether the run plan may still follow a late pass. z is the partner's position forward
// for the holder's team.
bool late_pass(const routine& r, const match_figure& f, const team_record& t, const match_figure& mate, float z) {
    // The defender's position is counted in the opponents' direction, so it is negated to compare
    // with z. A value of -380 against a partner at 260 leaves room 120, which is under the limit
    // of 140.
    const float room = static_cast<float>(-int32_t{opponents_of(r, t).last_defender_z()}) - z;
    // A partner within 70 of the ball is refused unless already beyond 274. From 200 away the last
    // condition also needs the setting roll or the data mask.
    return room < 140.0f && !(mate.ball_distance() <= 70.0f && z <= 274.0f) && t.ball_forward_z() < 479 &&
           (r.call(fn::is_beyond_side_limits, f.addr(), f.direction().get()) != 0 ||
            r.call(fn::is_bearing_in_windows, mate.addr()) != 0) &&
           (mate.ball_distance() < 200.0f || setting_rolls(r, f, option_field) || data_mask(r, f, 4, 0));
}

// Chooses what follows a pass to the partner. It returns 0 without a partner or when a turn or new
// choice replaces the pass, and 0x4000 in the other cases. The branches are tried in order, and
// the first that fits ends the routine.
void update_receiver_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_receiver_plan);
    const auto [f, mode] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    if (p.plan_partner() == 0) {
        r.ret(0);
        return;
    }
    const match_figure mate = partner(r, p);
    const float z = forward_position(r, mate);
    // Cleared before any branch, because the plan makers called below add flags of their own to
    // this word.
    p.plan_flags() &= ~0x20110013u;
    ram::dribble_counter(rdram) = 0;
    const control_record c = r.view<control_record>(f.control());
    c.held_copy() = 0;
    c.held() = 0;
    f.direction() = mate.ball_bearing().get();
    const pass_sample newest = sample(r, t, ram::pass_ring_index(rdram));
    newest.target() |= chosen_pass_mark;
    f.control_flags() |= steered_bit;
    const bool clear = clear_within(r, f, 40);
    // Five of the figure's random bits give 0 to 31 and the draw gives 0 to 107, so the roll runs
    // from 0 to 138. It is compared as a signed value, and a rating of zero or less is never
    // quick.
    const uint32_t roll = ((f.random_bits() >> 7) & 0x1F) + random_below(r, 108);
    const bool quick =
        static_cast<int32_t>(roll) < static_cast<int32_t>(rating(r, f, player_of(r, f).rating(0x09), 512));
    // Mode 1 takes the run plan without weighing distance, room or rating.
    if (mode == 1) {
        r.call(fn::set_receiver_plan_43, f.addr());
        r.ret(0x4000);
        return;
    }
    // The mask with 3 is enough by itself; otherwise the partner must be more than 100 from the
    // ball. Bit 0x80 tested here is also the lowest bit of the five used in the roll above, so the
    // two tests are not independent. late_pass must agree in either case.
    if ((data_mask(r, f, 4, 3) || (mate.ball_distance() > 100.0f &&
                                   (data_mask(r, f, 4, 1) || (clear && quick && (f.random_bits() & 0x80) != 0)))) &&
        late_pass(r, f, t, mate, z)) {
        r.call(fn::set_receiver_plan_43, f.addr());
        r.ret(0x4000);
        return;
    }
    // Holding needs a clear figure, together with the data mask or a quick roll.
    if (clear && (data_mask(r, f, 4, 0) || quick)) {
        r.call(fn::set_receiver_plan_42, f.addr());
        r.ret(0x4000);
        return;
    }
    // Positive when the partner is behind the holder. The turn is made only for a partner near the
    // ball and between 15 and 70 behind, with the holder not clear.
    const float d = forward_position(r, f) - z;
    if (mate.ball_distance() < 70.0f && d < 70.0f && d > 15.0f && !clear) {
        r.call(fn::alternate_turn_plan, f.addr());
        // Written after the call, so alternate_turn_plan judges the earlier stage and a stage set
        // by a new choice is replaced. The 1 is what lets a later call with an even counter start
        // the turn.
        p.plan_stage() = 1;
        p.plan_flags() |= flag::new_decision;
        r.ret(0);
        return;
    }
    // No plan is written here; only the request is raised. Plans 42 and 43 clear this same flag
    // when they start.
    p.plan_flags() |= flag::control_request;
    r.ret(0x4000);
}

} // namespace

// The two short decision helpers, pass_is_ordered and late_pass, are called directly and have no
// entry.
routine_table receiver_plan_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_turn_plan),
        US_ROUTINE(aim_at_random_goal_point),
        US_ROUTINE(try_pass_to_planned_receiver),
        US_ROUTINE(alternate_turn_plan),
        US_ROUTINE(update_receiver_plan),
        US_ROUTINE(set_receiver_plan_43),
        US_ROUTINE(set_receiver_plan_42),
        US_ROUTINE(plan_turn_towards_space),
        US_ROUTINE(plan_turn_to_goal_point),
        US_ROUTINE(is_plan_path_free),
        US_ROUTINE(keep_plan_z_ahead),
    };
    return {match_logic_section, table};
}

} // namespace us::match
