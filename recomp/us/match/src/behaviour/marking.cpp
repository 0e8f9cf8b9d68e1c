// Marking and pressing: goal-side of a marked opponent, pressing the ball carrier, tracking a
// runner, cutting the line to goal and closing down from the position's own place.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// Reaching this speed is enough. It adds 5 to the marking distance and raises the closing-down
// distance from 30 to 35.
constexpr float fast_opponent = 2.3f;
// A figure with this code is left out of the narrowing towards the ball in
// mark_opponent_goal_side.
constexpr uint8_t full_width_code = 26;
constexpr uint16_t carrier_action_13 = 13;
constexpr uint32_t carrier_in_control = 0x400; // figure +0xC0
constexpr uint32_t tracking = 0x4;             // figure +0xC8
constexpr float tracking_distance = 9.0f;

float own_goal_z(const team_record& t) { return static_cast<float>(t.reference_z().get()); }

// Puts the target the given distance from a point, on the line towards a spot in front of the own
// goal at x = 0. Coordinates come z first, then x.
void set_target_between_point_and_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_between_point_and_goal);
    const auto [f, z, x, distance] = r.args<match_figure, float, float, float>();
    const team_record t = team_of(r, f);
    float e = 50.0f;
    const float ball_distance = t.reference_ball_distance();
    // The spot moves towards the goal line as the ball gets close: at a ball distance of 60 it is
    // 30 in front of the line, and from 100 upwards it stays at 50.
    if (ball_distance < 100.0f) {
        e = static_cast<float>(static_cast<double>(ball_distance) * 0.5);
    }
    // A team attacking towards plus z defends the line at -goal_line, so the spot is e above it;
    // for the other team the signs are reversed.
    const float z0 = attacks_plus_z(t) ? e - static_cast<float>(goal_line) : static_cast<float>(goal_line) - e;
    const float a = angle_of(r, -x, z0 - z);
    set_target(f, trunc_w(distance * console_cos(r, a) + z), trunc_w(distance * console_sin(r, a) + x));
}

void get_marking_distance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_marking_distance);
    const auto [f, z, x] = r.args<match_figure, float, float>();
    const float d = bearing_between(r, own_goal_z(team_of(r, f)), 0.0f, z, x).distance;
    // More than 250 units from the own goal the distance is a flat 20. Nearer in, it shrinks with
    // a factor read from game memory, down to no less than 10.
    if (d > 250.0f) {
        r.ret(20.0f);
        return;
    }
    const float scaled = (250.0f - d) * 10.0f;
    float result = static_cast<float>(20.0 - static_cast<double>(scaled) * ram::marking_distance_factor(rdram));
    if (result < 10.0f) {
        result = 10.0f;
    }
    r.ret(result);
}

void mark_opponent_goal_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_opponent_goal_side);
    auto [f, distance] = r.args<match_figure, float>();
    const team_record t = team_of(r, f);
    const match_figure o = opponent_in_slot(r, t, f.marked_slot());
    // The distance is changed in place, so a caller's 15 becomes 20 against a fast opponent.
    if (o.speed() >= fast_opponent) {
        distance += 5.0f;
    }
    const float ox = o.pos_x();
    const float oz = o.pos_z();
    // The bearing runs from the opponent to the centre of the own goal, which puts the target on
    // the goal side of him.
    const float a = angle_of(r, -ox, own_goal_z(t) - oz);
    set_target(f, trunc_w(oz + distance * console_cos(r, a)), trunc_w(ox + distance * console_sin(r, a)));

    // Hold one unit ahead of where the figure stands rather than drop back far behind it.
    const int32_t forward = trunc_w(forward_position(r, f));
    const float fz = f.pos_z();
    // All three conditions must hold. With the figure's forward position at 100 and the third
    // listed one at 40, the lead of 60 passes the last test; at 50 it would fail.
    if (oriented(t, static_cast<float>(f.target_z()) - fz) > 40.0f && forward >= -343 &&
        static_cast<float>(forward) - third_listed_forward_z(r, t) > 50.0f) {
        f.target_z() = trunc16(fz + oriented(t, 1.0f));
    }

    const float bx = ball_x(r);
    if (f.behaviour() != full_width_code && position_bits::position_class::get(position_of(r, f).flags()) == 2) {
        const float dx = static_cast<float>(f.target_x()) - bx;
        // Only the part of the offset beyond 100 units from the ball is scaled. With the ball at x
        // 0 and a target at 160, the result is 100 plus 60 times the right factor; the left side
        // mirrors this with its own factor.
        const float beyond = std::fabs(dx) - 100.0f;
        if (beyond > 0.0f) {
            if (dx > 0.0f) {
                f.target_x() = trunc16(static_cast<double>(bx + 100.0f) +
                                       static_cast<double>(beyond) * ram::marking_width_factor_right(rdram));
            } else {
                f.target_x() = trunc16(static_cast<double>(bx - 100.0f) -
                                       static_cast<double>(beyond) * ram::marking_width_factor_left(rdram));
            }
        }
    }

    // The final width limit applies to every position and follows the ball: a ball at x -180
    // allows 230 either side, while one at 100 would give 150 and is raised to 200.
    int32_t w = trunc_w(std::fabs(bx) + 50.0f);
    if (w < 200) {
        w = 200;
    }
    if (f.target_x() > w) {
        f.target_x() = low16(w);
    }
    if (f.target_x() < -w) {
        f.target_x() = low16(-w);
    }
}

// Builds the view without testing the address. Where zero means nobody, as in intercept_figure_run
// and guard_ball_figure, the caller tests it first.
match_figure figure_at(const routine& r, uint32_t addr) { return r.view<match_figure>(addr); }

void guard_last_toucher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::guard_last_toucher);
    const match_figure f = r.arg<match_figure>();
    const match_figure toucher = figure_at(r, ball(r).last_touch());
    between_point_and_goal(r, f, toucher.pos_z(), toucher.pos_x(), 15.0f);
}

void mark_assigned_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_assigned_opponent);
    const match_figure f = r.arg<match_figure>();
    // A ball exactly 60 away still gives the closer 15. The clamp has to follow, because the
    // marking step can write a new target off the pitch.
    r.call(fn::mark_opponent_goal_side, f.addr(), f.ball_distance() > 60.0f ? 20.0f : 15.0f);
    step(r, fn::clamp_target_to_pitch, f);
}

void mark_assigned_opponent_tight(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_assigned_opponent_tight);
    // The extra 5 for a fast opponent still applies, so 10 can become 15.
    r.call(fn::mark_opponent_goal_side, r.arg<match_figure>().addr(), 10.0f);
}

float marking_distance(const routine& r, const match_figure& f, float z, float x) {
    return r.call<float>(fn::get_marking_distance, f.addr(), z, x);
}

void press_ball_carrier(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::press_ball_carrier);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const match_figure carrier = figure_at(r, b.possessor() != 0 ? b.possessor().get() : b.last_touch().get());
    // Any one of these makes the carrier loose. The standing test is a routine call and is reached
    // only when the carrier has the control bit in phase 0.
    const bool loose = (carrier.flags_c0() & carrier_in_control) == 0 || play_phase(r) != 0 ||
                       r.call(fn::is_standing_or_still, carrier.addr()) == 1 || b.steps_since_kick() > 29 ||
                       carrier.action_id() == carrier_action_13;
    if (loose) {
        // Stands off at 60% of the figure's distance to the ball, held between the marking
        // distance and 250: 50 away gives 30 if the marking distance is no larger, and 500 away
        // gives 300, cut to 250.
        float distance = f.ball_distance() * 0.6f;
        const float least = marking_distance(r, f, b.pos_z(), b.pos_x());
        if (distance < least) {
            distance = least;
        }
        if (distance > 250.0f) {
            distance = 250.0f;
        }
        between_point_and_goal(r, f, carrier.pos_z(), carrier.pos_x(), distance);
    } else {
        // A carrier in full control in open play: the last target moved on along the bearing.
        const float bearing = f.target_angle();
        // Moves the target 10 units per call from the last one, not from the carrier, so the
        // pressing run keeps its direction.
        set_target(f, trunc_w(static_cast<float>(f.last_target_z()) + 10.0f * console_cos(r, bearing)),
                   trunc_w(static_cast<float>(f.last_target_x()) + 10.0f * console_sin(r, bearing)));
    }
    // Saved after both branches, so that the next call in the other branch continues from the
    // target just chosen.
    f.last_target_z() = f.target_z().get();
    f.last_target_x() = f.target_x().get();
}

void intercept_figure_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::intercept_figure_run);
    const match_figure f = r.arg<match_figure>();
    const uint32_t runner = ram::intercepted_runner(rdram);
    // Without a runner the old target stays and the clamp is skipped too.
    if (runner == 0) {
        return;
    }
    // Where the runner will be in 10 frames.
    const match_figure g = figure_at(r, runner);
    const float heading = g.heading();
    const float speed = g.speed();
    // At speed 2 the target lies 20 units ahead of the runner along his heading.
    set_target(f, trunc_w(g.pos_z() + console_cos(r, heading) * speed * 10.0f),
               trunc_w(g.pos_x() + console_sin(r, heading) * speed * 10.0f));
    step(r, fn::clamp_target_to_pitch, f);
}

void mark_receiving_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_receiving_point);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record other = r.view<team_record>(t.opponent_team());
    const match_figure o = team_mate_in_slot(r, other, f.watched_slot());
    // Without a pass record there is no receiving point, so the figure goes to his position
    // instead. Both ways end in the clamp below.
    if (o.pass_record() != 0) {
        const pass_record pass = r.view<pass_record>(o.pass_record());
        set_target(f, pass.receive_z(), pass.receive_x());
        const int32_t limit = t.last_line();
        // The limit is kept from the team's own point of view and negated for a team attacking the
        // other way. With a limit of -200, a target at -260 is pulled up to -200, and for the
        // other team 260 becomes 200.
        const bool beyond = attacks_plus_z(t) ? f.target_z() < limit : f.target_z() > -limit;
        if (beyond) {
            // When held at the line the figure lines up with the opponent's present x, not with
            // the receiving point.
            set_target(f, attacks_plus_z(t) ? limit : -limit, trunc_w(o.pos_x().get()));
        }
    } else {
        step(r, fn::set_player_target_to_position, f);
    }
    step(r, fn::clamp_target_to_pitch, f);
}

// Set while close_down_from_position runs the routine of its looked-up code: a table whose
// entry leads back here would otherwise recurse without end.
thread_local bool closing_down = false;

void close_down_from_position(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::close_down_from_position);
    const match_figure f = r.arg<match_figure>();
    const uint32_t code = r.at(ram::position_default_behaviour, position_of(r, f).position_index());
    if (closing_down) {
        r.fatal("behaviour code %u leads back through the behaviour table\n", code);
    }
    closing_down = true;
    // Clears the flag on every way out of the function, including an exception. It is created
    // after the check above, so a nested call that stops there does not clear the outer call's
    // flag.
    struct reset {
        ~reset() { closing_down = false; }
    } const reset_on_exit;
    // Has to run first: the target it leaves is the figure's own place, from which the bearing
    // below is taken.
    run_behaviour_of_code(r, f, code);

    const focus_point p = team_focus(r, f);
    const float a =
        bearing_between(r, p.z, p.x, static_cast<float>(f.target_z()), static_cast<float>(f.target_x())).angle;
    const match_ball b = ball(r);
    const float distance = b.possessor() != 0 && figure_at(r, b.possessor()).speed() >= fast_opponent ? 35.0f : 30.0f;
    // The target moves onto the line from the focus point to that place: with the place 100 units
    // away, the figure ends 30 from the focus, or 35 when the possessor is fast.
    set_target(f, trunc_w(p.z + distance * console_cos(r, a)), trunc_w(p.x + distance * console_sin(r, a)));
}

void guard_ball_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::guard_ball_figure);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const uint32_t named = b.named_figure(0);
    // Keeps the previous target when no figure is named and for the first steps after a kick, 0 to
    // 4.
    if (named == 0 || b.steps_since_kick() < 5) {
        return;
    }
    const match_figure g = figure_at(r, named);
    const float gz = g.pos_z();
    const float gx = g.pos_x();
    between_point_and_goal(r, f, gz, gx, marking_distance(r, f, gz, gx));
}

void track_assigned_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::track_assigned_opponent);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const uint32_t s = f.reference_slot();
    const auto follow = [&](const match_figure& o) { between_point_and_goal(r, f, o.pos_z(), o.pos_x(), tracking_distance); };
    // From count 81 the opponent is followed whatever the ball flags say, and the tracking bit is
    // left untouched.
    if (ram::tracking_counter(rdram) >= 81 && s < no_figure_slot) {
        follow(opponent_in_slot(r, t, s));
        return;
    }
    if ((ball(r).flags_b() & ball_tracking_run) == 0) {
        // Once the ball flag is gone the figure lets go, so a later run has to qualify again.
        f.flags_c8() &= ~tracking;
        return;
    }
    // Must come before the slot lookup, since a value from no_figure_slot upwards names no
    // opponent.
    if (s >= no_figure_slot) {
        return;
    }
    const match_figure o = opponent_in_slot(r, t, s);
    const float oz = o.pos_z();
    const float fz = f.pos_z();
    // True when the opponent is level with the figure or nearer to the figure's own goal: for a
    // team attacking plus z, an opponent at 90 against a figure at 100.
    const bool goal_side = attacks_plus_z(t) ? oz <= fz : oz >= fz;
    // The bit makes the choice stick: once tracking has begun it goes on even if the figure gets
    // back between opponent and goal, until the ball flag clears.
    if (goal_side || (f.flags_c8() & tracking) != 0) {
        f.flags_c8() |= tracking;
        follow(o);
        return;
    }
    const float gap = r.call<float>(fn::get_distance_2d, static_cast<float>(f.target_z()),
                                    static_cast<float>(f.target_x()), oz, o.pos_x().get());
    // Before tracking starts, the target changes only if it lies more than 40 units from the
    // opponent. The tracking bit is not set here.
    if (gap > 40.0f) {
        follow(o);
    }
}

void cut_line_to_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cut_line_to_goal);
    const match_figure f = r.arg<match_figure>();
    const uint32_t s = f.marked_slot();
    // Slot 0 is treated as no marked opponent, and the target stays as it was.
    if (s == 0) {
        return;
    }
    const team_record t = team_of(r, f);
    const match_figure o = opponent_in_slot(r, t, s);
    const float ox = o.pos_x();
    const float oz = o.pos_z();
    const float a = angle_of(r, -ox, own_goal_z(t) - oz);
    const float d = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), oz, ox);
    // Goes as far along the opponent's line to goal as the figure is from the opponent, but takes
    // only the x: with d 50 and a sine of 0.2 that is 10 beside him. The target's z is kept.
    f.target_x() = trunc16(ox + d * console_sin(r, a));
}

} // namespace

routine_table marking_routines() {
    // These routines are private to the file and are handed out through this table, including
    // those that others here call by their fn address.
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_target_between_point_and_goal),
        US_ROUTINE(get_marking_distance),
        US_ROUTINE(mark_opponent_goal_side),
        US_ROUTINE(guard_last_toucher),
        US_ROUTINE(mark_assigned_opponent),
        US_ROUTINE(mark_assigned_opponent_tight),
        US_ROUTINE(press_ball_carrier),
        US_ROUTINE(intercept_figure_run),
        US_ROUTINE(mark_receiving_point),
        US_ROUTINE(close_down_from_position),
        US_ROUTINE(guard_ball_figure),
        US_ROUTINE(track_assigned_opponent),
        US_ROUTINE(cut_line_to_goal),
    };
    return {match_player_section, table};
}

} // namespace us::match
