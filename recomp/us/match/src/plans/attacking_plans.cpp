// Plans for a computer-controlled ball holder when the situation is urgent or the ball is in the
// attacking part of the pitch: a pass or a plain stand when pressed deep in its own half, a drive
// into the penalty area, cut-ins, shots and the plans near the attacked goal line. Points are
// measured towards the goal the holder's team attacks and turned for its side.
#include <algorithm>
#include <cstdlib>

#include "plan_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace plans;
namespace flag = plan_flags;

// The pass under pressure deep in the own half.
constexpr uint32_t pressure_pass_options = 0x5900;
// Depths count from the middle of the pitch towards the attacked goal, so negative ones lie in the
// holder's own half. A ball at -345 still counts as deep, one at -344 does not.
constexpr int16_t pressed_depth = -345;
constexpr float pressed_distance = 70.0f;

// How far ahead of the ball the opponents' line must lie for a free run or a cut-in.
constexpr float free_run_room = 40.0f;
constexpr int16_t zone_start = 100;
constexpr int16_t deep_zone = 250;
constexpr int16_t box_line = 343;
constexpr int32_t drive_width = 200;
constexpr int32_t run_in_width = 140;
constexpr float run_in_speed = 80.0f;
constexpr int32_t keeper_off_line = 36;
constexpr float keeper_near_ball = 150.0f;
constexpr uint16_t keeper_coming = 0x2;

constexpr float plan_move_speed = 10.0f;
constexpr float shot_move_speed = 20.0f;
constexpr uint16_t drive_fast_step_bit = 0x40;
constexpr uint32_t wide_plan_bits = 0x300;
// In radians, 11/16 of a half turn or about 123.75 degrees.
constexpr float turn_limit = 2.1598449f;
constexpr uint16_t sharp_turn_mark = 0x2;

constexpr float shot_keeper_distance = 40.0f;
constexpr float shot_line_distance = 150.0f;

constexpr int32_t cut_in_depth = 344;
constexpr int32_t short_cut_in_depth = 250;
constexpr int32_t cut_in_width = 200;
constexpr int32_t box_depth = 344;

// The direction towards the goal the team attacks.
float goalward(const team_record& t) { return attacks_plus_z(t) ? 0.0f : pi_f; }

bool style_is(const routine& r, const match_figure& f, uint32_t mask, uint32_t suppress, uint32_t value) {
    return r.call(fn::test_player_style, f.addr(), mask, suppress) == value;
}

// Gives 0 when the way along the angle is clear; callers test for just that.
uint32_t blocker_along(const routine& r, const match_figure& f, float angle) {
    return r.call(fn::find_blocker_along_angle, f.addr(), angle);
}

// Answers 1 once it has set a plan, also when no pass was found and the holder is told to stand,
// and 0 when the situation does not apply and the plan is untouched. All three conditions are
// needed: the opponents' second possession value is set, the ball is deep, and the nearest
// opponent is less than 70 from it.
void try_pass_under_pressure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_pass_under_pressure);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record o = opponents_of(r, t);
    if (o.second_possession() == 0 || t.ball_forward_z() > pressed_depth ||
        nearest_ball_distance(r, o) >= pressed_distance) {
        r.ret(0);
        return;
    }
    if (pass_from(r, f, tables::fallback_first, plan_code::pass, pressure_pass_options) != 0) {
        t.plan().plan_flags() |= flag::return_pass_pair;
    } else {
        r.call(fn::set_plan_at_figure, f.addr(), uint32_t{plan_code::stand});
    }
    r.ret(1);
}

// The run is free when the opponents' line is less than 40 ahead of the ball, or already behind
// it, and nobody blocks the straight way to goal. With the line at 180 and the ball at 150 the
// room is 30, so the blocker probe decides; with the ball at 130 the room is 50 and the probe is
// not made.
void is_goalward_run_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_goalward_run_free);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const float room = opponents_rear_position(r, t, 2) - static_cast<float>(t.ball_forward_z());
    r.ret(room < free_run_room && blocker_along(r, f, goalward(t)) == 0 ? 1 : 0);
}

void find_blocker_along_angle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_blocker_along_angle);
    const auto [f, angle] = r.args<match_figure, float>();
    // The probe is given no angle of its own, so the one to test is lent to it through the
    // figure's target angle. The old value has to go back before returning, or a mere question
    // would leave the holder turned to a new target.
    const float kept = f.target_angle();
    f.target_angle() = angle;
    // The probe's two output words; only the first starts cleared.
    const stack_frame frame(r, 8);
    const uint32_t first = frame.local(0), second = frame.local(4);
    r.span<uint32_t>(first, 1)[0] = 0u;
    const uint32_t blocker = r.call(fn::find_challenging_opponent, f.addr(), first, second);
    f.target_angle() = kept;
    r.ret(blocker);
}

// The shot a goalkeeper off his line or a ball near the keeper invites.
bool shot_when_keeper_exposed(const routine& r, const match_figure& f, const team_record& t, uint32_t flags) {
    const match_figure k = opposing_keeper(r, t);
    if (opponents_of(r, t).reference_ball_distance() < keeper_near_ball || int_abs(k.pos_x()) >= keeper_off_line ||
        (k.control_flags() & keeper_coming) != 0) {
        // plan_shot_at_goal clears area_dribble, so the flags are set after the call; the other
        // way round that flag would be lost.
        r.call(fn::plan_shot_at_goal, f.addr());
        t.plan().plan_flags() |= flags;
        return true;
    }
    return false;
}

// Answers 1 when it has set a plan and 0 when the holder's plan is left alone. Below a depth of
// 100 it does nothing. From there the last receiver of the ball is tried first, with a drive or a
// free run; when neither fits he goes on to the tests for everyone else, which depend on whether
// the ball has reached 250.
uint32_t attacking_zone_plan(const routine& r, const match_figure& f, const team_record& t) {
    const int16_t c = t.ball_forward_z();
    if (c < zone_start) {
        return 0;
    }
    const plan_record plan = t.plan().current();
    if (is_last_receiver(r, f)) {
        if (int_abs(f.pos_x()) < drive_width && static_cast<float>(c) > opponents_rear_position(r, t, 1)) {
            r.call(fn::plan_drive_into_box, f.addr());
            return 1;
        }
        if (r.call(fn::is_goalward_run_free, f.addr()) != 0) {
            if (int_abs(f.pos_x()) >= run_in_width) {
                r.call(fn::plan_deep_attack, f.addr());
            } else {
                // A run-in through the middle aims at the depth of the opponents' goal reference
                // with a wide arrival radius of 80, against 10 for a cut-in.
                f.arrival_radius() = run_in_speed;
                plan.speed_factor() = fast_speed(f);
                plan.code() = plan_code::at_goal;
                plan.count() = 0;
                t.plan().plan_flags() |= flag::area_dribble;
                plan.point_z() = opponents_of(r, t).reference_z().get();
            }
            // Both kinds of run go straight ahead: this replaces the x that plan_deep_attack chose
            // as well. Since the point has changed, the plan is aimed again, although
            // plan_deep_attack had already done so.
            plan.point_x() = point_of(f.pos_x());
            aim_from_ball(r, plan);
            return 1;
        }
    }
    const float room = opponents_rear_position(r, t, 2) - static_cast<float>(c);
    if (c >= deep_zone) {
        // More than 40 of room and a depth of at most 343 allow only a cut-in, and a failed roll
        // ends the search without looking at a shot. A ball at 300 with the line at 360 comes
        // here; at 350, or with the line at 330, the shot tests below are used.
        if (room > free_run_room && c <= box_line) {
            if (!data_mask(r, f, 16, 1)) {
                return 0;
            }
            r.call(fn::plan_cut_in, f.addr(), cut_in_depth);
            t.plan().plan_flags() |= flag::area_plan_tried;
            return 1;
        }
        // When the classifier answers nonzero for the holder's place, only a keeper marked as
        // coming brings a shot. When it answers 0, a keeper near the ball or off the centre of his
        // goal is enough too.
        if (r.call(fn::classify_point_against_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get()) != 0) {
            if ((opposing_keeper(r, t).control_flags() & keeper_coming) == 0) {
                return 0;
            }
            r.call(fn::plan_shot_at_goal, f.addr());
            t.plan().plan_flags() |= flag::area_dribble | flag::area_plan_tried;
            return 1;
        }
        return shot_when_keeper_exposed(r, f, t, flag::area_dribble) ? 1 : 0;
    }
    if (room > free_run_room && data_mask(r, f, 8, 3)) {
        r.call(fn::plan_cut_in, f.addr(), short_cut_in_depth);
        t.plan().plan_flags() |= flag::area_plan_tried;
        return 1;
    }
    return 0;
}

void try_attacking_zone_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_attacking_zone_plan);
    const match_figure f = r.arg<match_figure>();
    r.ret(attacking_zone_plan(r, f, team_of(r, f)));
}

// Plans a run to a point in or near the box. The order matters: the point is chosen, then
// corrected if it lies too far behind, then aimed at, and only then are its distance and angle
// used to decide on extra speed.
void plan_drive_into_box(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_drive_into_box);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    f.arrival_radius() = plan_move_speed;
    plan.count() = 0;
    plan.speed_factor() = (ram::step_random(rdram) & drive_fast_step_bit) != 0 ? fast_speed(f) : default_plan_speed;
    plan.code() = plan_code::drive_into_box;
    p.plan_flags() &= ~flag::area_dribble;
    int32_t depth = static_cast<int32_t>(324 + random_below(r, 100));
    // Either of the two bits is enough. The draw gave 324 to 423, and the clamp lifts whatever is
    // below 399, so 334 becomes 399 while 414 stays. The depth is drawn even for the last
    // receiver, who aims at the goal mouth and does not use it.
    if ((p.plan_flags() & wide_plan_bits) != 0) {
        depth = static_cast<int32_t>(r.call(engine::fn::clamp_int, depth, 399, 490));
        if (clear_within(r, f, 40)) {
            plan.speed_factor() = fast_speed(f);
        }
    }
    if (is_last_receiver(r, f)) {
        f.arrival_radius() = static_cast<float>(150 - static_cast<int32_t>(random_below(r, 50)));
        r.call(fn::aim_at_goal_mouth, f.addr());
    } else {
        plan.point_z() = oriented_point(r, f, static_cast<float>(depth));
        // The offset keeps to the holder's side of the pitch: 0 to 91 for a positive x, -92 to -1
        // otherwise.
        const int32_t w = static_cast<int32_t>(random_below(r, 92)) - (f.pos_x() > 0.0f ? 0 : 92);
        plan.point_x() = static_cast<int16_t>(r.call(fn::shape_x_for_team, f.addr(), w));
    }
    // A point more than 40 behind the holder moves up to just ahead of it.
    if (forward_position(r, f) - 40.0f > orient(r, f, static_cast<float>(plan.point_z()))) {
        plan.point_z() = point_of(orient(r, f, static_cast<float>(random_below(r, 20))) + f.pos_z());
    }
    aim_from_ball(r, plan);
    const int32_t dist = trunc_w(
        distance(r, f.pos_z(), f.pos_x(), static_cast<float>(plan.point_z()), static_cast<float>(plan.point_x())));
    // A plan already set to the fast speed is left as it is. Otherwise very short runs are sped
    // up, and long ones only if the chance roll, made just for distances over 200, comes out as 1.
    // In both cases the way along the angle just aimed must be clear.
    if (plan.speed_factor() <= default_plan_speed &&
        (dist < 60 || (dist > 200 && r.call(fn::roll_strategy_chance_b, f.addr()) == 1)) &&
        blocker_along(r, f, plan.angle()) == 0) {
        plan.speed_factor() = fast_speed(f);
    }
    // Cleared last, because the choice of the point above still asks whether the holder was the
    // last receiver.
    ram::last_ball_receiver(rdram) = 0u;
}

// Chooses among four runs near the goal line. A holder of the right style makes for the byline and
// returns early, without the check for a sharp turn. For the rest the setting roll picks between
// an attacking move (wing cut-back or near post) and holding the ball.
void plan_deep_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_deep_attack);
    const match_figure f = r.arg<match_figure>();
    const plan_record plan = plan_of(r, f).current();
    plan.speed_factor() = fast_speed(f);
    plan.count() = 0;
    if (style_is(r, f, 4, 1, 1)) {
        plan.code() = plan_code::byline_run;
        const int16_t in = static_cast<int16_t>(random_below(r, 30));
        plan.point_x() = static_cast<int16_t>(ball_on_right(r) ? 200 - in : in - 200);
        plan.point_z() = oriented_point(r, f, static_cast<float>(489 - static_cast<int32_t>(random_below(r, 40))));
        slot_plan_hook(r, f);
        aim_from_ball(r, plan);
        return;
    }
    if (setting_rolls(r, f, 15)) {
        // Only both bits clear lead to the near-post run, so three of the four bit patterns give
        // the cut-back.
        if ((ram::step_random(rdram) & 0x180) != 0) {
            r.call(fn::aim_at_wing_point, f.addr());
            plan.code() = plan_code::wing_cut_back;
            plan.flags() = 0u;
            plan.point_z() += 10;
            r.call(fn::keep_plan_ahead_of_receiver, f.addr());
        } else {
            plan.code() = plan_code::near_post_run;
            plan.flags() = 0u;
            const int32_t back = static_cast<int32_t>(random_below(r, 40));
            plan.point_x() = point_of(ball_on_right(r) ? f.pos_x() - 10.0f : f.pos_x() + 10.0f);
            plan.point_z() = oriented_point(r, f, static_cast<float>(429 - back));
        }
    } else {
        r.call(fn::aim_at_wing_point, f.addr());
        plan.code() = plan_code::hold_and_turn;
        plan.flags() = 0u;
        r.call(fn::keep_plan_ahead_of_receiver, f.addr());
    }
    slot_plan_hook(r, f);
    aim_from_ball(r, plan);
    // This needs the angle aim_from_ball has just set. A heading of 0 with a plan angle of 2.2 is
    // marked, one with 2.1 is not; other marks in the halfword are kept.
    if (r.call<float>(fn::get_abs_angle_difference, f.heading().get(), plan.angle().get()) > turn_limit) {
        ram::plan_mark_halfword(rdram) |= sharp_turn_mark;
    }
}

void plan_cut_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_cut_in);
    const auto [f, depth] = r.args<match_figure, int32_t>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record plan = p.current();
    p.plan_flags() |= flag::area_dribble;
    f.arrival_radius() = plan_move_speed;
    plan.count() = 0;
    plan.code() = plan_code::at_goal;
    plan.speed_factor() = fast_speed(f);
    // Never behind the holder's own depth.
    const int32_t z = std::max(depth + 20 - static_cast<int32_t>(random_below(r, 40)), int_abs(f.pos_z()));
    plan.point_z() = oriented_point(r, f, static_cast<float>(z));
    const float in = static_cast<float>(static_cast<int32_t>(random_below(r, 25)) + 20);
    // The point moves 20 to 44 towards the middle before it is limited. From x = 230 a shift of 25
    // gives 205, which the clamp cuts to 200; from x = 10 the point crosses to the other side.
    const int32_t x = trunc_w(f.pos_x() > 0.0f ? f.pos_x() - in : f.pos_x() + in);
    plan.point_x() = static_cast<int16_t>(r.call(engine::fn::clamp_int, x, -cut_in_width, cut_in_width));
    aim_from_ball(r, plan);
}

// Sets the same plan code as plan_cut_in but takes area_dribble away. A caller that wants the
// flag, or a count other than the 1 to 4 drawn here, must set it afterwards.
void plan_shot_at_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_shot_at_goal);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record plan = p.current();
    p.plan_flags() &= ~flag::area_dribble;
    f.arrival_radius() = shot_move_speed;
    plan.speed_factor() = default_plan_speed;
    plan.code() = plan_code::at_goal;
    r.call(fn::aim_at_goal_mouth, f.addr());
    plan.count() = static_cast<uint16_t>((lcg(r) & 3) + 1);
    aim_from_ball(r, plan);
}

void aim_at_goal_mouth(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::aim_at_goal_mouth);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record o = opponents_of(r, t);
    const plan_record plan = t.plan().current();
    const int32_t s = static_cast<int32_t>(random_below(r, 30));
    const int32_t e = r.call(fn::get_preferred_side, f.addr()) != 0 ? 1 : -1;
    plan.point_z() = o.reference_z().get();
    int32_t g;
    // Close to goal the spread depends on the preferred side. For e = 1 the second draw is 0 to 9,
    // for e = -1 it is 0 to 49, and s is taken off: s = 10 with a draw of 4 gives -6, with a draw
    // of 40 it gives 30. The result is then turned for the team. From further out, s is laid
    // towards the holder's own side and shifted by 15.
    if (o.reference_ball_distance() < 120.0f) {
        const int32_t across = static_cast<int32_t>(random_below(r, static_cast<uint32_t>(30 - 20 * e))) - s;
        g = r.call<int32_t>(fn::orient_int_for_team, f.addr(), across);
    } else {
        const int32_t m = r.call<int32_t>(fn::orient_int_for_team, f.addr(), 15 * e);
        g = f.pos_x() > 0.0f ? s - m : -s - m;
    }
    // Bits 3 and 4 both clear aim at the middle of the goal.
    plan.point_x() = static_cast<int16_t>((f.random_bits() & 0x18) != 0 ? g : 0);
}

void plan_wide_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_wide_run);
    const match_figure f = r.arg<match_figure>();
    const plan_record plan = plan_of(r, f).current();
    f.arrival_radius() = plan_move_speed;
    plan.count() = 0;
    plan.code() = plan_code::wide_run;
    plan.speed_factor() = fast_speed(f);
    plan.point_z() = oriented_point(r, f, static_cast<float>(409 + static_cast<int32_t>(random_below(r, 40))));
    // The point lies 92 to 141 out on the holder's own side; an x of exactly 0 goes to the
    // negative side.
    const int16_t wide = static_cast<int16_t>(random_below(r, 50) + 92);
    plan.point_x() = f.pos_x() > 0.0f ? wide : static_cast<int16_t>(-wide);
    aim_from_ball(r, plan);
}

// Sets only the point, 10 inside the holder's own width and at most 321 out: 250 gives 240, 340
// gives 321. The caller still has to aim the plan, after keep_plan_ahead_of_receiver has had its
// chance to move the point.
void aim_at_wing_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::aim_at_wing_point);
    const match_figure f = r.arg<match_figure>();
    const plan_record plan = plan_of(r, f).current();
    const int32_t v = std::min(int_abs(f.pos_x()) - 10, 321);
    plan.point_x() = static_cast<int16_t>(ball_on_right(r) ? v : -v);
    plan.point_z() = oriented_point(r, f, static_cast<float>(479 - static_cast<int32_t>(random_below(r, 75))));
}

// Corrects a point that was already chosen. The last receiver is not sent back: a point at 410
// becomes 430 when he stands at 430. A holder deeper than 344 also keeps his own x and so runs
// straight on. The receiver is forgotten only after the first test has used it.
void keep_plan_ahead_of_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_plan_ahead_of_receiver);
    const match_figure f = r.arg<match_figure>();
    const plan_record plan = plan_of(r, f).current();
    const int32_t depth = int_abs(f.pos_z());
    if (is_last_receiver(r, f) && std::abs(int32_t{plan.point_z()}) < depth) {
        plan.point_z() = point_of(f.pos_z());
    }
    if (depth > box_depth) {
        plan.point_x() = point_of(f.pos_x());
    }
    ram::last_ball_receiver(rdram) = 0u;
}

// The shot both shot checks plan once they decide to shoot; a copy stays in the saved plan.
void plan_decided_shot(const routine& r, const match_figure& f) {
    // The flag and the count of 1 replace what plan_shot_at_goal leaves behind, and the saving
    // comes last so that the copy holds them too.
    const ball_holder_plan p = plan_of(r, f);
    r.call(fn::plan_shot_at_goal, f.addr());
    p.plan_flags() |= flag::area_dribble;
    p.current().count() = 1;
    r.call(fn::save_pass_plan, f.addr());
}

void try_shot_plan_on_keeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_shot_plan_on_keeper);
    const match_figure f = r.arg<match_figure>();
    const match_figure k = opposing_keeper(r, team_of(r, f));
    const match_ball b = named_ball(r);
    // A keeper within 40 of the ball is reason enough by himself. Otherwise he must be marked as
    // coming, and only then is the ball's place classified, where an answer of 0 brings the shot.
    if (k.ball_distance() < shot_keeper_distance ||
        ((k.control_flags() & keeper_coming) != 0 &&
         r.call(fn::classify_point_in_team_area, f.addr(), b.pos_z().get(), b.pos_x().get()) == 0)) {
        plan_decided_shot(r, f);
        r.ret(1);
        return;
    }
    r.ret(0);
}

void try_shot_plan_near_goal_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_shot_plan_near_goal_line);
    const match_figure f = r.arg<match_figure>();
    // Only a drive into the box can turn into this shot. Once decided, the plan's code is at_goal,
    // so another call finds no drive and does not plan the shot again.
    if (plan_of(r, f).current().code() != plan_code::drive_into_box ||
        r.call<float>(fn::get_distance_to_end_line_segment, f.addr(), f.pos_z().get(), f.pos_x().get()) >=
            shot_line_distance) {
        r.ret(0);
        return;
    }
    // The coin is the lowest bit of the figure's stored random bits, which stay the same between
    // calls unless replaced. Without the new draw below, a holder with that bit clear would get
    // the same refusal each time. The draw also changes bits 3 and 4, which aim_at_goal_mouth
    // reads to choose the middle of the goal.
    if ((f.random_bits() & 1) != 0) {
        plan_decided_shot(r, f);
        r.ret(1);
        return;
    }
    // A fresh coin for the next look.
    f.random_bits() = static_cast<uint16_t>(r.call(scene3d::fn::get_random));
    r.ret(0);
}

} // namespace

routine_table attacking_plan_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(try_pass_under_pressure),
        US_ROUTINE(is_goalward_run_free),
        US_ROUTINE(try_attacking_zone_plan),
        US_ROUTINE(plan_shot_at_goal),
        US_ROUTINE(aim_at_goal_mouth),
        US_ROUTINE(find_blocker_along_angle),
        US_ROUTINE(plan_wide_run),
        US_ROUTINE(plan_drive_into_box),
        US_ROUTINE(plan_cut_in),
        US_ROUTINE(aim_at_wing_point),
        US_ROUTINE(keep_plan_ahead_of_receiver),
        US_ROUTINE(plan_deep_attack),
        US_ROUTINE(try_shot_plan_on_keeper),
        US_ROUTINE(try_shot_plan_near_goal_line),
    };
    return {match_logic_section, table};
}

} // namespace us::match
