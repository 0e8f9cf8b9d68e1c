// Support runs and the computer's buttons: the computer drives its players through the same
// control records a human does, pressing the dribble and kick bits and holding a kick for its
// charge, and it runs the passer on after a pass for the return ball.
#include <bit>

#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;
namespace flag = plan_flags;

// Request bits of the control record's word: the kick button this frame and the requests for
// the held bits 0x4 and 0x1.
constexpr uint32_t kick_request = 0x1;
constexpr uint32_t hold_4_request = 0x400000;
constexpr uint32_t hold_1_request = 0x800000;
constexpr uint32_t hold_requests = hold_4_request | hold_1_request;
constexpr uint16_t held_1 = 0x1;
constexpr uint16_t held_4 = 0x4;

// In the saved plan this code means a second leg is still owed, and step_support_run sets it to 0
// once that leg is taken. The current plan carries the same code for the whole run.
constexpr uint16_t second_waypoint = 30;
// Both kinds of kick leave this code in the saved plan when they end, so the step routines, which
// test for run_up or held_kick, do nothing more on later calls.
constexpr uint16_t kick_finished = 31;
constexpr uint16_t run_up = 53;
constexpr uint16_t held_kick = 55;
constexpr float receiver_nearest = 40.0f;
constexpr float receiver_farthest = 150.0f;
constexpr int16_t deep_ball_line = -230;
constexpr uint8_t closing_behaviour = 51;
constexpr float run_speed = 0.5f;
constexpr float run_arrival_radius = 5.0f;
constexpr uint16_t run_frames = 46;
constexpr uint16_t dribble_kick_types[] = {12, 24};
constexpr uint32_t mover_flags_cleared = 0xD000;
constexpr uint16_t team_request_gesture = 0x10;
constexpr uint8_t free_kick_phase = 6;
constexpr uint32_t restart_kick_state = 0x20000;
constexpr uint32_t restart_kick_ball = 0x800;
constexpr uint16_t kick_start_flags = 0xC;

control_record control_of(const routine& r, const match_figure& f) { return r.view<control_record>(f.control()); }
// Whole units between the figure and the opponents' last defender along the attacking direction,
// positive while the figure is still short of him. The defender's z is negated to read as a
// forward position of ours: -300 becomes 300, and a figure at 220 has a gap of 80.
int32_t defence_gap(const routine& r, const match_figure& f, const team_record& t) {
    return trunc_w(static_cast<float>(-opponents_of(r, t).last_defender_z()) - forward_position(r, f));
}

// Answers 1 while the run occupies the figure and 0 otherwise. An armed run with a named receiver
// is handled first and always returns from its own branch, so a run under way is stepped only when
// that branch is not entered.
void update_support_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_support_run);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const match_ball b = named_ball(r);
    const uint32_t receiver = b.named_figure(0);
    if ((p.plan_flags() & flag::support_run_armed) != 0 && receiver != 0) {
        const match_figure mate = named_figure(r, receiver);
        const float d = mate.ball_distance();
        // Outside the window the armed flag stays set, so the test repeats on the next call. Once
        // the receiver is 40 to 150 from the ball the flag is cleared, and a failure in the tests
        // below drops the run for good.
        if (d < receiver_nearest || d > receiver_farthest) {
            r.ret(0);
            return;
        }
        p.plan_flags() &= ~flag::support_run_armed;
        // The receiver must be ahead of the passer and the ball must travel mostly lengthwise. The
        // speeds are cut to whole numbers first: 1.9 across and 3.0 along compare as 2 < 3 and
        // pass, while a ball slower than 1 along z never does.
        if (!(t.ball_forward_z() > deep_ball_line && orient(r, f, mate.pos_z() - f.pos_z()) > 0.0f &&
              2 * int_abs(b.vel_x()) < int_abs(b.vel_z()))) {
            r.ret(0);
            return;
        }
        // A receiver without the style gets the run on one draw in four, when the low two bits are
        // 0. The number is drawn only after the style test fails, so swapping the two would shift
        // the random sequence.
        if (!style(r, mate, 0x40, 3) && (lcg(r) & 3) != 0) {
            r.ret(0);
            return;
        }
        if (r.call(fn::assign_to_ball_receiver, f.control().get(), f.addr()) == 0) {
            r.ret(1);
            return;
        }
        r.ret(r.call(fn::start_support_run, f.addr(), receiver));
        return;
    }
    if ((p.plan_flags() & flag::support_run) != 0) {
        if (r.call(fn::step_support_run, f.addr()) == 1) {
            r.ret(1);
            return;
        }
        // The step has just ended the run and cleared its flag. If it ended because this figure
        // now has the ball, he is recorded as the last receiver.
        if (f.addr() == b.possessor()) {
            ram::last_ball_receiver(rdram) = f.addr();
            r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
        }
    }
    r.ret(0);
}

// Writes the run into the team's plan records and leaves the figure's own target to
// step_support_run. Answers 1 when the run is set and 0 when an opponent near the runner prevents
// it.
void start_support_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_support_run);
    const auto [f, mate] = r.args<match_figure, match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record cur = p.current(), saved = p.saved_plan();
    const match_ball b = named_ball(r);
    const float side = static_cast<float>(trunc_w(orient(r, f, r.call(fn::get_preferred_side, f.addr()) == 0 ? 1.0f : -1.0f)));
    // With little room before the last defender the run has two legs: first to a point beside the
    // receiver and 5 past him, then on along z. The sideways offset is 10 when the ball runs
    // nearly straight and 1 otherwise: speeds of 1.2 and 7.0 give 8 < 7, which fails, so 1.
    if (defence_gap(r, f, t) <= 100) {
        const float m = 8 * int_abs(b.vel_x()) < int_abs(b.vel_z()) ? 10.0f : 1.0f;
        cur.point_x() = static_cast<int16_t>(trunc_w(mate.pos_x() + side * m));
        cur.point_z() = static_cast<int16_t>(trunc_w(mate.pos_z() + orient(r, f, 5.0f)));
        saved.code() = second_waypoint;
        // No orientation is needed here, since the ball's velocity already carries its sign: a
        // receiver at z 50 and a speed of -4 give -30.
        saved.point_z() = static_cast<int16_t>(trunc_w(mate.pos_z() + 20.0f * b.vel_z()));
    } else {
        const team_record o = opponents_of(r, t);
        // The search is centred on the receiver, but the distance below is measured from the
        // runner. Leaving here happens before either plan record is written, so just the flag has
        // to be undone.
        const uint32_t q = r.call(fn::find_nearest_available_player, o.addr(), mate.pos_z().get(), mate.pos_x().get());
        if (q != 0) {
            const match_figure near = named_figure(r, q);
            if (near.behaviour() == closing_behaviour && distance(r, f.pos_z(), f.pos_x(), near.pos_z(), near.pos_x()) < 40.0f) {
                p.plan_flags() &= ~flag::support_run;
                r.ret(0);
                return;
            }
        }
        // A saved code of 0 makes this a single leg, level with the receiver and led by the ball's
        // sideways speed. Receiver x 100, speed 1.5 and side -1 give 100 + 30 - 3 = 127.
        saved.code() = 0;
        cur.point_x() = static_cast<int16_t>(trunc_w(mate.pos_x() + 20.0f * b.vel_x() + 3.0f * side));
        cur.point_z() = static_cast<int16_t>(trunc_w(mate.pos_z().get()));
    }
    cur.code() = second_waypoint;
    saved.flags() = 0u;
    cur.count() = 0;
    cur.speed_factor() = run_speed;
    p.plan_flags() = (p.plan_flags() | flag::support_run) & ~flag::return_pass_pair;
    r.ret(1);
}

// Moves the runner one step and answers 1 while the run goes on. Any ending clears both plan codes
// and the run flag together, so update_support_run stops calling it.
void step_support_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_support_run);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record cur = p.current(), saved = p.saved_plan();
    const match_ball b = named_ball(r);
    f.arrival_radius() = run_arrival_radius;
    // The switch to the second leg comes before the target is copied below, so the new z takes
    // effect in this same call. Clearing the saved code makes it happen once, and x stays that of
    // the first leg.
    if (f.target_distance() < run_arrival_radius && saved.code() == second_waypoint) {
        saved.code() = 0;
        saved.flags() = 0u;
        cur.point_z() = saved.point_z().get();
    }
    f.speed_limit() = cur.speed_factor().get();
    f.target_x() = cur.point_x().get();
    f.target_z() = cur.point_z().get();
    // The slow run gives way to meeting the ball when the ball has almost stopped, the runner has
    // arrived, or 46 steps have passed. These calls follow the copies from the plan, which would
    // otherwise overwrite a speed or target they set.
    if (b.speed() < 1.0f || f.speed_limit() < 0.2f || f.target_distance() < f.arrival_radius() || cur.count() >= run_frames) {
        r.call(fn::set_ball_meeting_step, f.addr());
        r.call(fn::ramp_run_speed, f.addr(), 40.0f, default_plan_speed, 0.6f);
    }
    r.call(fn::update_player_target_bearing, f.addr());
    // The run lasts while our side touched the ball last, nobody possesses it, and it is at most
    // 10 units ahead of the runner. A last touch of 0 also ends it, as figure_of_team rejects 0.
    if (figure_of_team(r, b.last_touch(), t) && orient(r, f, b.pos_z() - f.pos_z()) <= 10.0f && b.possessor() == 0) {
        ++cur.count();
        r.call(fn::set_speed_from_turn_angle, f.addr());
        r.ret(1);
        return;
    }
    cur.code() = 0;
    saved.code() = 0;
    cur.flags() = 0u;
    saved.flags() = 0u;
    cur.count() = 0;
    p.plan_flags() &= ~flag::support_run;
    r.ret(0);
}

// Withdraws the mode and both hold requests but leaves the held bits in the control record alone.
void stop_button_mode(const ball_holder_plan& p, const control_record& c) {
    p.plan_flags() &= ~flag::button_mode;
    c.flags() &= ~hold_requests;
}

// Whether the held dribble goes on this decision frame. The counter only grows, so the chance
// falls with every decision until the module is loaded again.
bool keeps_holding(const routine& r, const match_figure& f, const team_record& t, const match_figure& mover) {
    // How far the figure is ahead of the mover in the attacking direction; negative when the mover
    // leads.
    const int32_t s = trunc_w(orient(r, f, f.pos_z() - mover.pos_z()));
    // The counter rises even when the decision then fails. At 30 the draw must be 31 to 59, a
    // chance of 29 in 60, and from 59 on no draw is high enough.
    const uint16_t c = ++ram::dribble_counter(r.rdram());
    if (!(c < random_below(r, 60))) {
        return false;
    }
    // A lead of up to 23 always passes and one of 123 or more never does; at 74 the draw must be
    // 51 to 99.
    if (!(s < static_cast<int32_t>(random_below(r, 100)) + 24) || defence_gap(r, f, t) <= 40) {
        return false;
    }
    // Outside hold mode the figure must also be turned away from the ball by more than the limit.
    if ((t.plan().plan_flags() & flag::hold_mode) == 0 &&
        !(static_cast<double>(r.call<float>(fn::get_abs_angle_difference, f.ball_bearing().get(), f.direction().get())) >
          ram::dribble_turn_limit(r.rdram()))) {
        return false;
    }
    if (!clear_within(r, mover, 22)) {
        return false;
    }
    const double d = f.direction();
    const auto bound = [&](uint32_t i) { return r.at(ram::dribble_stick_bounds, i).get(); };
    // The direction must lie strictly inside one of two windows; the second has its lower bound at
    // index 3 and its upper at index 2. A mover at least 61 ahead passes whatever the direction.
    return (bound(0) < d && d < bound(1)) || (bound(3) < d && d < bound(2)) || s <= -61;
}

// Keeps up or ends a hold that was already requested; it never starts one, because it returns
// early when neither request bit is set. The guards run from losing the ball situation altogether
// to small corrections, and each returns at once.
void holder_buttons(const routine& r, const match_figure& f) {
    uint8_t* rdram = r.rdram();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const match_ball b = named_ball(r);
    const control_record c = control_of(r, f);
    const uint16_t kick = b.kick_type();
    if (kick != dribble_kick_types[0] && kick != dribble_kick_types[1] && b.request_figure() == 0) {
        stop_button_mode(p, c);
        r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
        return;
    }
    if (!figure_of_team(r, b.last_touch(), t)) {
        stop_button_mode(p, c);
        return;
    }
    // The active control word is tested for 0 before it is viewed as a record. Until this figure
    // is the one under active control, he waits for the ball or goes to meet it at the aim point.
    if (b.active_control() == 0 || b.request_figure() == 0 || r.view<control_record>(b.active_control()).figure() != f.addr()) {
        r.call(fn::wait_for_ball_or_meet_it, f.addr(), ram::aim_point_z(rdram).get(), ram::aim_point_x(rdram).get());
        r.call(fn::update_player_target_bearing, f.addr());
        ram::last_ball_receiver(rdram) = f.addr();
        return;
    }
    if ((f.flags_c4() & figure_c4::never_chosen::mask) != 0) {
        b.request_figure() = 0u;
        b.active_control() = 0u;
        b.flags_a() &= ~mover_flags_cleared;
        stop_button_mode(p, c);
        return;
    }
    r.call(fn::set_target_from_pass_plan, f.addr());
    // keeps_holding runs only past this point, so its counter advances only on decisions about a
    // hold in progress by the ball's holder.
    if (b.request_figure() != b.holder() || (c.flags() & hold_requests) == 0) {
        return;
    }
    if (!keeps_holding(r, f, t, named_figure(r, b.request_figure()))) {
        c.flags() &= ~hold_requests;
        return;
    }
    if ((p.plan_flags() & flag::hold_mode) != 0) {
        c.flags() |= hold_1_request;
        const bool area = r.call(fn::classify_point_in_team_area, f.addr(), f.pos_z().get(), f.pos_x().get()) != 0;
        if (area && f.speed_limit() >= 2.3f) {
            p.plan_flags() |= flag::request_waiting;
        } else {
            p.plan_flags() &= ~flag::request_waiting;
        }
    } else {
        c.flags() |= hold_4_request;
    }
}

// The answer is always 0: the buttons are the holder's request.
void update_holder_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_holder_buttons);
    holder_buttons(r, r.arg<match_figure>());
    r.ret(0);
}

// Turns requests into pressed buttons. It only sets held bits, so whoever ends a hold must clear
// the request too, or the next call presses the button again.
void apply_computer_button_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_computer_button_flags);
    const control_record c = r.arg<control_record>();
    if ((c.flags() & hold_4_request) != 0) {
        c.held() |= held_4;
        c.held_copy() |= held_4;
    }
    if ((c.flags() & hold_1_request) != 0) {
        c.held() |= held_1;
        c.held_copy() |= held_1;
    }
    const match_figure g = r.view<match_figure>(c.figure());
    const ball_holder_plan p = team_of(r, g).plan();
    // A one-time request: the flag is cleared as the gesture is set, and the second flag word
    // records that it was applied.
    if ((p.plan_flags() & flag::control_request) != 0) {
        c.gestures() |= team_request_gesture;
        c.charge_state() = 0;
        p.plan_flags() &= ~flag::control_request;
        p.plan_flags_2() |= plan_flags_2::button_request_applied;
    }
    // The coin stands last so that it is rolled only when the phase, both state bits and the taker
    // all match.
    if (play_phase(r) == free_kick_phase && (ram::match_state_flags(rdram) & restart_kick_state) != 0 &&
        g.addr() == match_state(r).taker() && (ball(r).flags_b() & restart_kick_ball) != 0 &&
        r.call(fn::roll_setting_27_coin, g.addr()) == 1) {
        r.call(fn::hand_over_set_piece, c.addr());
    }
}

// Stores the hold length and the wrapped aim in the saved plan, resets the shared counter, and
// presses the button at once. update_held_kick_button then carries the kick to its release.
void start_held_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_held_kick);
    const auto [f, aim, frames] = r.args<match_figure, float, uint16_t>();
    const plan_record saved = plan_of(r, f).saved_plan();
    f.control_flags() |= kick_start_flags;
    saved.code() = held_kick;
    saved.flags() = 0u;
    saved.count() = frames;
    saved.angle() = r.call<float>(fn::wrap_angle_positive, aim);
    ram::kick_hold_counter(rdram) = 0;
    const control_record c = control_of(r, f);
    c.held() |= held_1;
    c.flags() |= hold_1_request | kick_request;
}

void update_held_kick_button(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_held_kick_button);
    const match_figure f = r.arg<match_figure>();
    if ((f.flags_c4() & figure_c4::action_record_set::mask) != 0 || !open_play(r)) {
        return;
    }
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const plan_record saved = p.saved_plan();
    const control_record c = control_of(r, f);
    // Both bits must go: with the request left set, apply_computer_button_flags would press the
    // button again.
    const auto release = [&] {
        c.flags() &= ~hold_1_request;
        c.held() &= static_cast<uint16_t>(~held_1);
    };
    if (saved.code() != held_kick) {
        release();
        return;
    }
    c.flags() |= hold_1_request;
    c.held() |= held_1;
    const mem_ref<uint16_t> counter = ram::kick_hold_counter(rdram);
    // The counter refers to shared memory, so each increment persists between calls. The first
    // three calls repeat the kick request; from the fourth on the aim is fed in as the stick
    // direction.
    if (++counter < 4) {
        c.flags() |= kick_request;
        return;
    }
    c.input_direction() = saved.angle().get();
    c.flags() &= ~kick_request;
    // This second increment makes the count rise by 2 per call from the fourth, which leaves it at
    // 5. A length of 20 is therefore passed at 21, on the twelfth call.
    ++counter;
    // The kick is let go early when the opponents' distance to the ball is under 200 and the
    // kicker's timer has reached 4.
    if (counter <= saved.count() &&
        !(opponents_of(r, t).reference_ball_distance() < 200.0f && ram::kicker_timer(rdram) >= 4)) {
        return;
    }
    saved.code() = kick_finished;
    saved.flags() = 0u;
    release();
    p.plan_flags() |= flag::keep_pressure;
}

// Answers 1 while the run-up still steers the figure, and 0 when it is over or the saved plan
// holds another code.
void step_kick_run_up(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_kick_run_up);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record saved = p.saved_plan();
    if (saved.code() != run_up) {
        r.ret(0);
        return;
    }
    saved.speed_factor() = default_plan_speed;
    const match_ball b = named_ball(r);
    // The point is chosen once, on the first step after the kick, 30 to 54 units away; the later
    // steps steer to the same stored point.
    if (b.steps_since_kick() == 1) {
        const float d = static_cast<float>(random_below(r, 25) + 30);
        const float a = static_cast<float>(r.call<float>(fn::get_random_side_angle, f.addr()) + ram::run_up_side_angle(rdram));
        r.call(fn::place_plan_target, f.addr(), saved.addr(), d, a);
    }
    if (b.steps_since_kick() < 4) {
        r.call(fn::set_target_from_pass_plan, f.addr());
        r.call(fn::set_speed_from_turn_angle, f.addr());
        r.ret(1);
        return;
    }
    saved.code() = kick_finished;
    saved.flags() = 0u;
    // The angle is passed as its raw float bits in an integer argument; an ordinary conversion
    // would hand over a rounded number instead.
    r.call(fn::note_move, f.addr(), std::bit_cast<uint32_t>(saved.angle().get()));
    ++p.kicks_done();
    p.plan_flags() |= flag::keep_pressure;
    r.ret(0);
}

} // namespace

routine_table support_run_routines() {
    // Static storage keeps the entries valid after the function returns. The plain helpers, such
    // as holder_buttons and keeps_holding, are called directly and have no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(apply_computer_button_flags),
        US_ROUTINE(update_support_run),
        US_ROUTINE(start_support_run),
        US_ROUTINE(step_support_run),
        US_ROUTINE(update_holder_buttons),
        US_ROUTINE(update_held_kick_button),
        US_ROUTINE(start_held_kick),
        US_ROUTINE(step_kick_run_up),
    };
    return {tactics_section, table};
}

} // namespace us::match
