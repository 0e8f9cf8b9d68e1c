// Plans for a computer-controlled ball holder in the build-up: forwards and attacking roles,
// midfield roles, the plain hold, the run down the wing, the look for a pass, and what they
// share: the lateral reshaping by team variant, the skill roll and the search for the most
// advanced teammate still behind the opponents' line.
#include <algorithm>

#include "plan_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace plans;
namespace flag = plan_flags;

// plan_midfield_play stores this in the holder's arrival radius; no plan here uses it as a speed
// factor.
constexpr float plan_move_speed = 10.0f;
// Sideways target of the wing run; plan_run_down_wing gives it the sign of the side the holder is
// on.
constexpr float wing_x = 311.0f;
constexpr float wing_step = 30.0f;
constexpr float midfield_step = 20.0f;
constexpr int32_t lateral_share = 5;

// Every hold adds the first of these to its distance; the other two are added on top when their
// own test passes.
constexpr int32_t hold_extra = 4;
constexpr int32_t clear_hold_extra = 16;
constexpr int32_t trait_hold_extra = 16;
constexpr int16_t short_hold_depth = 245;
constexpr uint32_t short_hold_field = 24;

// Both are compared with the team's ball_forward_z, deepest first, so a ball at 344 or beyond
// never reaches the 264 branch.
constexpr int32_t deep_depth = 344;
constexpr int32_t final_third = 264;
constexpr int32_t forward_pass_roles = 1280;
constexpr uint32_t forward_pass_options = 0x143;
constexpr float first_opponent_far = 80.0f;
constexpr float first_opponent_near = 70.0f;
constexpr int32_t wing_point_x = 291;
constexpr int32_t through_point_x = 200;
constexpr int32_t carry_width = 290;
constexpr int32_t look_width = 252;
constexpr float look_depth = 274.0f;
constexpr int16_t midfield_fast_depth = 201;
constexpr int32_t box_run_width = 140;
constexpr float box_line = 479.0f;

// The ball has to be past this depth, not merely at it, before a teammate counts as in line.
constexpr int16_t teammate_depth = 180;
constexpr float teammate_near = 60.0f;
constexpr float teammate_far = 100.0f;
constexpr int32_t position_list_entries = 11;

// Returns zero when nothing blocks the angle; callers test only for that.
uint32_t blocker_along(const routine& r, const match_figure& f, float angle) {
    return r.call(fn::find_blocker_along_angle, f.addr(), angle);
}

// Turns a plan already filled in into a carry: only the code and stage change, so the point,
// angle, speed and count set before it stay in force.
void carry_on(const ball_holder_plan& p) {
    p.current().code() = plan_code::carry;
    p.plan_stage() = 0;
}

// A fifth of the way from the holder's x towards `x`, on integers rounding towards zero.
int16_t fifth_towards(const routine& r, const match_figure& f, float x) {
    // From x 100 towards 311 the gap is 211, a fifth is 42 and the point lands on 142; from -100
    // towards -311 it lands on -142.
    const int32_t d = trunc_w(x - f.pos_x());
    return point_of(f.pos_x() + static_cast<float>(r.div(d, lateral_share)));
}

// Leaves the speed factor alone, so a speed the caller chose beforehand survives this call. The
// point, code and angle are replaced.
void plan_run_down_wing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_run_down_wing);
    const match_figure f = r.arg<match_figure>();
    const plan_record plan = plan_of(r, f).current();
    plan.code() = plan_code::down_the_wing;
    // orient gives the step the sign of the team's attacking direction, so the point is always 30
    // nearer the attacked goal than the holder.
    plan.point_z() = point_of(f.pos_z() + orient(r, f, wing_step));
    // A holder exactly on x 0 goes to the negative side.
    plan.point_x() = fifth_towards(r, f, f.pos_x() > 0.0f ? wing_x : -wing_x);
    plan.count() = 0;
    // The angle is worked out from the point, so both coordinates must be written first.
    aim_from_ball(r, plan);
}

// Stops the holder by zeroing the speed factor and clears the plan flags. No point is written, so
// whatever point an earlier plan left stays in the record.
void plan_look_for_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_look_for_pass);
    const match_figure f = r.arg<match_figure>();
    const plan_record plan = plan_of(r, f).current();
    plan.code() = plan_code::look_for_pass;
    plan.count() = 5;
    plan.speed_factor() = 0.0f;
    plan.flags() = 0u;
    slot_plan_hook(r, f);
}

// Builds a distance from the caller's base, a random part and bonuses, then places the target that
// far away along a direction taken from the opponents' reference ball angle. The result is stored
// as an ordinary carry at default speed.
void plan_hold_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_hold_ball);
    const auto [f, base] = r.args<match_figure, int32_t>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    // The team's level picks how wide the random part of the distance may be.
    const int16_t range = r.at(ram::hold_distance_ranges, t.level());
    int32_t d = base + hold_extra + static_cast<int32_t>(random_below(r, static_cast<uint32_t>(int32_t{range})));
    const double direction =
        static_cast<double>(opponents_of(r, t).reference_ball_angle()) + ram::hold_direction_turn(rdram);
    if (clear_within(r, f, 50)) {
        // Each four rating points above 50 add one to the bonus, held between 0 and 10: a rating
        // of 70 gives 5, 94 gives 11 and is cut to 10, and 40 gives -3 and is raised to 0.
        const int32_t rating = r.view<team_player>(f.player()).rating(0x07);
        const int32_t h = static_cast<int32_t>(r.call(engine::fn::clamp_int, (rating - 50) >> 2, 0, 10));
        d += clear_hold_extra;
        // The rating part counts only while the set piece side is zero; the flat 16 for a clear
        // holder is added either way.
        if (t.set_piece_side() == 0) {
            d += h;
        }
    }
    if (r.call(fn::test_player_style, f.addr(), 16, 1) == 1) {
        d += trait_hold_extra;
    }
    // The flag is a one-time request: it is cleared below whether or not the distance is cut. With
    // it set, one draw in two fails outright; otherwise the ball must be at depth 245 or more, or
    // the setting roll must pass.
    if ((p.plan_flags() & flag::short_hold) != 0) {
        if ((lcg(r) & 1) == 1 && (t.ball_forward_z() >= short_hold_depth || setting_rolls(r, f, short_hold_field))) {
            // Quarters the total, bonuses included, and adds one so that a small distance does not
            // become zero: 43 gives 11, and 3 gives 1.
            d = (d >> 2) + 1;
        }
        p.plan_flags() &= ~flag::short_hold;
    }
    const float angle = r.call<float>(fn::wrap_angle_positive, static_cast<float>(direction));
    // The distance passes through 16 bits before becoming a float, and the angle has already been
    // wrapped to the positive range.
    r.call(fn::place_plan_target, f.addr(), p.current().addr(), static_cast<float>(static_cast<int16_t>(d)), angle);
    p.plan_stage() = 0;
    p.current().code() = plan_code::carry;
    p.current().speed_factor() = default_plan_speed;
}

// Takes and returns x in pitch coordinates. Strategies 9 and 10 shift it by 30 to opposite sides
// as seen in the team's own orientation, 11 narrows it to 60 percent, and the others return it
// unchanged.
void shape_x_for_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::shape_x_for_team);
    const auto [figure, value] = r.args<match_figure, int32_t>();
    const match_figure f = figure;
    const int32_t x = value;
    const auto pushed = [&](float by, int32_t lo, int32_t hi) {
        // The shift and limits apply in the team's orientation, and the second orient turns the
        // result back. Under strategy 9, x 100 becomes 70 where orient keeps the sign; where it
        // flips it, -100 becomes -130 and returns as 130. An oriented -140 would reach -170 and
        // stops at -150.
        const int32_t v = trunc_w(orient(r, f, static_cast<float>(x)) + by);
        const int32_t limited = static_cast<int32_t>(r.call(engine::fn::clamp_int, v, lo, hi));
        return trunc_w(orient(r, f, static_cast<float>(limited)));
    };
    switch (strategy(team_of(r, f))) {
    case 9:
        r.ret(pushed(-30.0f, -150, 92));
        return;
    case 10:
        r.ret(pushed(30.0f, -92, 150));
        return;
    case 11:
        // A single-precision factor: the game keeps no double for it.
        r.ret(trunc_w(static_cast<float>(x) * 0.6f));
        return;
    default:
        r.ret(x);
        return;
    }
}

// Walks the position list from its most advanced entry back and returns the first figure strictly
// behind the line, or 0 if there is none. The holder is not skipped, so callers compare the result
// with the holder's address.
uint32_t last_player_behind_line(const routine& r, const team_record& t) {
    // The opponents keep their line in their own orientation; negating it makes it comparable with
    // our forward positions, so -300 becomes 300.
    const int32_t line = -int32_t{opponents_of(r, t).last_line()};
    // This is the index of the last entry, not a count, so 10 means a full list. It is read as
    // signed: a negative value skips the loop and returns 0.
    const int8_t last = static_cast<int8_t>(t.position_list_last().get());
    if (last >= position_list_entries) {
        r.fatal("team 0x%08X: the position list holds %d entries, past its 11\n", t.addr(), last + 1);
    }
    for (int32_t n = last; n >= 0; n--) {
        const uint16_t index =
            r.view<keyed_pair>(t.position_list() + static_cast<uint32_t>(n) * keyed_pair::size).index();
        // The list supplies only the order and the index; the position compared is read from the
        // figure itself.
        const match_figure m = listed_figure(r, t, index);
        if (static_cast<float>(line) > forward_position(r, m)) {
            return m.addr();
        }
    }
    return 0;
}

void find_last_player_behind_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_last_player_behind_line);
    r.ret(last_player_behind_line(r, r.arg<team_record>()));
}

// Answers 1 when the most advanced teammate behind the line lies at a middling distance from the
// ball and on nearly the same bearing as the holder. plan_midfield_play treats that answer like a
// blocked path.
void has_forward_teammate_in_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::has_forward_teammate_in_line);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const uint32_t found = r.call(fn::find_last_player_behind_line, t.addr());
    // Zero must be ruled out before the address is used as a figure, and the holder cannot be his
    // own teammate in line.
    if (found == 0 || found == f.addr() || t.ball_forward_z() <= teammate_depth) {
        r.ret(0);
        return;
    }
    const match_figure d = named_figure(r, found);
    // Both distance limits are exclusive, so exactly 60 or 100 fails. The angle is widened to
    // double to match the limit it is compared with.
    r.ret(d.ball_distance() > teammate_near && d.ball_distance() < teammate_far &&
                  double{r.call<float>(fn::get_abs_angle_difference, f.ball_bearing().get(), d.ball_bearing().get())} <
                      ram::teammate_in_line_angle(rdram)
              ? 1
              : 0);
}

// Draws 1 to 8 and passes when the draw is below the player's level: level 4 passes on 1, 2 and 3,
// three draws in eight. Level 1 or lower never passes, and 9 or higher always does.
void roll_player_skill(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::roll_player_skill);
    const match_figure f = r.arg<match_figure>();
    const int32_t level = r.call<int32_t>(fn::test_player_data_mask, f.addr(), 1, 1);
    r.ret(static_cast<int32_t>((lcg(r) & 7) + 1) < level ? 1 : 0);
}

uint32_t first_ranked_opponent(const routine& r, const match_figure& f) {
    return r.call(fn::get_first_ranked_opponent, f.addr());
}
// Needs a real opponent: a zero word goes to r.fatal instead of being read as a figure. Where this
// sits behind a short-circuit, the check is made only if it is reached.
bool first_opponent_beyond(const routine& r, uint32_t opponent, float distance) {
    return required_figure(r, opponent, "the first-ranked opponent").ball_distance() > distance;
}
// The holder's onside option is merged into the fixed option bits, so the caller must have fetched
// it first.
bool finds_forward_pass(const routine& r, const match_figure& f, uint32_t onside) {
    return r.call(fn::select_teammate_by_options, f.addr(), forward_pass_roles, onside | forward_pass_options) != 0;
}
bool variant_rolls(const routine& r, const match_figure& f) {
    return r.call(fn::roll_strategy_chance_b, f.addr()) != 0;
}

// The forward's plan between the halfway line and the final third: a through run at the box's
// edge when the way is clear, else down the wing, looking for a pass or a long ball now and then.
void plan_forward_build_up(const routine& r, const match_figure& f, const team_record& t, uint32_t onside,
                           uint32_t opponent) {
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    const bool clear = clear_within(r, f, 50);
    // The depth falls between 265 and 344. The draw is made even when no through run follows, so
    // moving it into the branch would change the random sequence.
    const int16_t z = oriented_point(r, f, static_cast<float>(344 - static_cast<int32_t>(random_below(r, 80))));
    const int16_t x = static_cast<int16_t>(ball_on_right(r) ? through_point_x : -through_point_x);
    if (data_mask(r, f, 16, 1) && clear) {
        const match_ball b = named_ball(r);
        // Tests the path from the ball, not from the holder, to the chosen point; the depth
        // coordinate comes before x in this call.
        const float angle = r.call<float>(fn::get_angle_to_point, b.pos_z().get(), b.pos_x().get(),
                                          static_cast<float>(z), static_cast<float>(x));
        if (blocker_along(r, f, angle) == 0) {
            plan.code() = plan_code::through_run;
            plan.point_x() = x;
            plan.point_z() = z;
            plan.speed_factor() = fast_speed(f);
            aim_from_ball(r, plan);
            return;
        }
    }
    // Fallback when the through run is refused: it supplies a complete run that the choices below
    // may turn into a carry or a look for a pass.
    r.call(fn::plan_run_down_wing, f.addr());
    // A crowded holder always looks for options; a clear one does so on one draw in four, and only
    // then is that number drawn.
    if (!clear || (lcg(r) & 3) == 0) {
        if (finds_forward_pass(r, f, onside)) {
            // The long ball is tried only after no forward pass was found. It needs both rolls, a
            // holder at least 252 from the centre, and a teammate behind the line who is further
            // forward than 274.
            carry_on(p);
        } else if (setting_rolls(r, f, long_ball_field) && int_abs(f.pos_x()) >= look_width &&
                   setting_rolls(r, f, option_field)) {
            const uint32_t last = r.call(fn::find_last_player_behind_line, t.addr());
            if (last != 0 && forward_position(r, named_figure(r, last)) > look_depth) {
                r.call(fn::plan_look_for_pass, f.addr());
            }
        }
    }
    // Comes after the plan is chosen, so the fast speed can also replace the zero that
    // plan_look_for_pass writes.
    if ((first_opponent_beyond(r, opponent, first_opponent_far) && variant_rolls(r, f)) || is_last_receiver(r, f)) {
        plan.speed_factor() = fast_speed(f);
    }
}

// Fills in a wing run first, then overrides it according to the ball's depth: below 0, up to 99,
// up to 263, up to 343, and from 344 on. Branches that return early rely on that first run for the
// point and angle.
void plan_forward_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_forward_play);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    const uint32_t onside = r.call(fn::get_onside_option, f.addr());
    slot_plan_hook(r, f);
    plan.speed_factor() = fast_speed(f);
    const uint32_t opponent = first_ranked_opponent(r, f);
    r.call(fn::plan_run_down_wing, f.addr());
    const int16_t c = t.ball_forward_z();
    if (c < 0) {
        if ((f.random_bits() & 1) != 0) {
            r.call(fn::plan_hold_ball, f.addr(), 0);
        }
        return;
    }
    if (c < 100) {
        r.call(fn::plan_run_down_wing, f.addr());
        // Carrying keeps the wing run's point. Without a pass, it is chosen only within 290 of the
        // centre and when the holder's random bit is set.
        if (finds_forward_pass(r, f, onside) || (int_abs(f.pos_x()) <= carry_width && (f.random_bits() & 1) != 0)) {
            carry_on(p);
        }
        // The fast speed set earlier is kept when the nearest-ranked opponent is within 80 or the
        // variant roll passes.
        if (first_opponent_beyond(r, opponent, first_opponent_far) && !variant_rolls(r, f)) {
            plan.speed_factor() = default_plan_speed;
        }
        return;
    }
    // Fast speed here needs both a clear random bit and an opponent no further than 80 from the
    // ball.
    plan.speed_factor() = (ram::step_random(rdram) & 1) != 0 || first_opponent_beyond(r, opponent, first_opponent_far)
                              ? default_plan_speed
                              : fast_speed(f);
    // Later plans may replace this x; plan_look_for_pass writes none and so keeps it.
    plan.point_x() = static_cast<int16_t>(ball_on_right(r) ? wing_point_x : -wing_point_x);
    if (c >= deep_depth) {
        r.call(fn::plan_deep_attack, f.addr());
    } else if (c >= final_third) {
        plan.speed_factor() = fast_speed(f);
        // Entries count from 0, so 2 is the third rearmost opponent. Cutting in requires the ball
        // to be still short of him, the player's data bit and 50 of clear space.
        if (static_cast<float>(c) < opponents_rear_position(r, t, 2) && data_mask(r, f, 16, 1) &&
            clear_within(r, f, 50)) {
            r.call(fn::plan_cut_in, f.addr(), 344);
        } else if (setting_rolls(r, f, long_ball_field) && (lcg(r) & 1) == 1) {
            r.call(fn::plan_look_for_pass, f.addr());
        } else {
            r.call(fn::plan_deep_attack, f.addr());
        }
    } else {
        plan_forward_build_up(r, f, t, onside, opponent);
    }
}

// Settles the speed first, then the lateral target, then picks a plan by depth: a deep attack from
// 344, a drive or carry from 264, and a midfield run below that.
void plan_midfield_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_midfield_play);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    const bool clear = clear_within(r, f, 40);
    f.arrival_radius() = plan_move_speed;
    slot_plan_hook(r, f);
    // Says whether the speed may still be raised below. It becomes false only when the holder
    // already runs at his own speed and that exceeds the default.
    bool check = true;
    if ((f.random_bits() & 1) != 0 || !clear) {
        plan.speed_factor() = default_plan_speed;
    } else {
        const float own = fast_speed(f);
        plan.speed_factor() = own;
        check = own <= default_plan_speed;
    }
    if (check && first_opponent_beyond(r, first_ranked_opponent(r, f), first_opponent_near)) {
        // Without the variant roll, the ball must be at depth 201 or more and two of the holder's
        // random bits must both be clear.
        if (variant_rolls(r, f) || (t.ball_forward_z() >= midfield_fast_depth && (f.random_bits() & 0x300) == 0)) {
            plan.speed_factor() = fast_speed(f);
        }
    }
    const int16_t x0 = r.at(ram::set_piece_lane_x_350, t.set_piece_lane(f.set_piece_slot()));
    const int32_t v = static_cast<int32_t>(r.call(fn::shape_x_for_team, f.addr(), int32_t{x0}));
    // The lane value is mirrored for a team attacking towards plus z. Subtracting as unsigned
    // keeps the negation defined even for the lowest integer.
    const int32_t lateral = attacks_plus_z(t) ? static_cast<int32_t>(0u - static_cast<uint32_t>(v)) : v;
    const int16_t c = t.ball_forward_z();
    if (c >= deep_depth) {
        r.call(fn::plan_deep_attack, f.addr());
        return;
    }
    if (c >= final_third) {
        const uint32_t last = r.call(fn::find_last_player_behind_line, t.addr());
        // The skill roll comes first and is made every time. If it fails, the holder still drives
        // in when he is himself the most advanced player behind the line and less than 140 from
        // the centre.
        if (r.call(fn::roll_player_skill, f.addr()) != 0 || (last == f.addr() && int_abs(f.pos_x()) < box_run_width)) {
            r.call(fn::plan_drive_into_box, f.addr());
            return;
        }
        // Only the depth is set here, so the plan's existing x stays and the final aim combines
        // the two. The count falls between 1 and 12.
        plan.point_z() = oriented_point(r, f, box_line);
        plan.count() = static_cast<uint16_t>(random_below(r, 12) + 1);
        carry_on(p);
        aim_from_ball(r, plan);
        return;
    }
    plan.code() = plan_code::midfield_run;
    plan.point_z() = point_of(f.pos_z() + orient(r, f, midfield_step));
    plan.point_x() = fifth_towards(r, f, static_cast<float>(lateral));
    plan.count() = 0;
    aim_from_ball(r, plan);
    // Uses the angle aim_from_ball has just stored, so it has to follow that call.
    uint32_t blocked = blocker_along(r, f, plan.angle());
    // A teammate in line is looked for only when nobody blocks the path, the holder is clear and
    // his data bit is set.
    if (blocked == 0 && clear && data_mask(r, f, 4, 1)) {
        blocked = r.call(fn::has_forward_teammate_in_line, f.addr());
    }
    // A blocked path turns the run into a carry half the time, keeping the same point and angle.
    if (blocked != 0 && (ram::step_random(rdram) & 1) == 0) {
        carry_on(p);
    }
}

} // namespace

// Lists the routines that take rdram and ctx, which other plans reach through r.call. Helpers with
// ordinary parameters, such as plan_forward_build_up, are called directly and have no entry.
routine_table build_up_plan_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(plan_run_down_wing), US_ROUTINE(find_last_player_behind_line),
        US_ROUTINE(plan_forward_play),  US_ROUTINE(shape_x_for_team),
        US_ROUTINE(plan_midfield_play), US_ROUTINE(has_forward_teammate_in_line),
        US_ROUTINE(plan_hold_ball),     US_ROUTINE(plan_look_for_pass),
        US_ROUTINE(roll_player_skill),
    };
    return {match_logic_section, table};
}

} // namespace us::match
