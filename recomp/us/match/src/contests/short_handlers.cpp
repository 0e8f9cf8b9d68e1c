// The short per-frame action handlers of the player overlay: animations that play out and hand
// over to the next action, the turning handlers, the decision after a trap and the empty handler;
// with them the contact list that the ball contest reads each frame.
#include <algorithm>
#include <cmath>

#include "contests_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace contests;

// Action numbers handed to set_action: the first is entered when run_turn_to_attack_handler finds
// the target direction on the other side, the second when decide_after_trap needs almost a half
// turn.
constexpr uint16_t action_turn_to_ball = 67;
constexpr uint16_t action_about_turn = 17;
// The three angle limits are radians: 22.5, 90 and 157.5 degrees. The tests against them are
// strict, so an angle exactly on a limit still counts as inside it.
constexpr float eighth_pi = 0.3926991f;
constexpr float half_pi = 1.5707964f;
constexpr float seven_eighths_pi = 2.7488935f;
constexpr uint32_t no_contact_entries = 0x20000;
// Tested for equality, so another status, such as the 6 that run_turn_back_handler looks for,
// counts as still playing.
constexpr uint32_t status_ended = 1;

// The model address is looked up anew on each call, so a check made after an animation change
// reads the state of that moment.
match_model model_of(const routine& r, const match_figure& f) { return r.view<match_model>(f.model()); }
bool idle(const match_figure& f) { return figure_e6::idle::get(f.control_flags()); }
bool animation_ended(const routine& r, const match_figure& f) { return model_of(r, f).status() == status_ended; }
bool mirrored(const routine& r, const match_figure& f) { return model_bits::mirrored::get(model_of(r, f).flags()); }
void move(const routine& r, const match_figure& f) { r.call(fn::apply_horizontal_velocity, f.addr()); }
// The ball is placed by the facing stored at the time of the call, so a handler that wants it to
// follow a turn has to turn the figure first.
void place_ball(const routine& r, const match_figure& f) {
    r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
}
void animate(const routine& r, const match_figure& f, uint16_t id) { r.call(fn::set_animation, f.addr(), uint32_t{id}); }
void velocity(const routine& r, const match_figure& f, float speed, float heading) {
    r.call(fn::set_velocity_from_heading, f.addr(), speed, heading);
}
// The address of one of the figure's angle words, which the turning routines step in place.
uint32_t facing_word(const match_figure& f) { return f.addr() + 0x48; }

// An animation that plays out while the figure moves on, then the run.
void play_through(const routine& r, uint16_t animation) {
    const match_figure f = r.arg<match_figure>();
    // Moving comes before the end check, so the figure still covers ground on the frame that hands
    // over to the run.
    move(r, f);
    const match_model m = model_of(r, f);
    // A different base animation means that something else has replaced the expected one; its end
    // would say nothing about this action, so the run starts at once.
    if (m.base_animation() != animation || m.status() == status_ended) {
        set_action(r, f, action_run);
    }
}

// The four play-through handlers do not start their animation. It must already be the model's base
// animation when the action begins, or the first frame goes straight to the run.
void run_play_through_340_handler(uint8_t* rdram, recomp_context* ctx) {
    play_through(routine(rdram, ctx, fn::run_play_through_340_handler), 340);
}
void run_play_through_446_handler(uint8_t* rdram, recomp_context* ctx) {
    play_through(routine(rdram, ctx, fn::run_play_through_446_handler), 446);
}
void run_play_through_451_handler(uint8_t* rdram, recomp_context* ctx) {
    play_through(routine(rdram, ctx, fn::run_play_through_451_handler), 451);
}
void run_play_through_475_handler(uint8_t* rdram, recomp_context* ctx) {
    play_through(routine(rdram, ctx, fn::run_play_through_475_handler), 475);
}

// Steering, or the animation's end, lets the figure go idle with the ball.
void idle_when_steered_or_ended(const routine& r, const match_figure& f) {
    // With the idle bit set the animation plays to its end; once the bit is clear the action
    // changes on that same frame, however far the animation has come.
    if (!idle(f) || animation_ended(r, f)) {
        set_action(r, f, action_idle);
    }
}

void run_hold_ball_pause_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_hold_ball_pause_handler);
    const match_figure f = r.arg<match_figure>();
    place_ball(r, f);
    idle_when_steered_or_ended(r, f);
}

void run_ball_settle_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_ball_settle_handler);
    const match_figure f = r.arg<match_figure>();
    place_ball(r, f);
    // A figure that holds the ball keeps its facing; one that does not yet hold it goes on turning
    // towards it.
    if (ball(r).holder() != f.addr()) {
        r.call(fn::turn_facing_towards_ball_bearing, f.addr());
    }
    // A nonzero result skips the idle check below, which could otherwise replace an action set by
    // this call in the same frame.
    if (r.call(fn::choose_first_touch_action, f.addr()) != 0) {
        return;
    }
    idle_when_steered_or_ended(r, f);
}

void run_curve_step_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_curve_step_handler);
    const match_figure f = r.arg<match_figure>();
    // Step 0 starts the animation, and movement along the curve begins a frame later. The end
    // check runs on both paths.
    if (f.action_step() == 0) {
        animate(r, f, 490);
        f.action_step() = 1;
    } else {
        r.call(fn::move_by_animation_curve, f.addr(), ram::step_curve.addr, f.facing().get(), 1.0f);
    }
    if (animation_ended(r, f)) {
        set_action(r, f, action_stand);
    }
}

// Facing stays as it was while the animation plays and takes the whole turn in one addition at the
// end, so code that reads facing in between sees the old direction.
void run_turn_animation_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_turn_animation_handler);
    const match_figure f = r.arg<match_figure>();
    if (f.action_step() == 0) {
        f.action_step() = 1;
        animate(r, f, 255);
    }
    if (!animation_ended(r, f)) {
        return;
    }
    set_action(r, f, action_stand);
    // The model's mirror bit picks which of two offsets is added. The sum is formed in double and
    // rounded to float once, when it is stored.
    const double turn = mirrored(r, f) ? ram::turn_animation_mirrored(rdram) : ram::turn_animation_plain(rdram);
    f.facing() = static_cast<float>(static_cast<double>(f.facing()) + turn);
}

// Does nothing, not even an end check, so an action that uses it lasts until other code changes
// the action.
void run_empty_handler(uint8_t*, recomp_context*) {}

// action_float(0) is the angle to turn towards and action_float(1) the facing taken on leaving;
// both must be set before the action starts. Both ways out jump to that final facing instead of
// waiting for the turn to finish.
void run_step_turn_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_step_turn_handler);
    const match_figure f = r.arg<match_figure>();
    const float target = f.action_float(0);
    // Steps the word at +0xD0, not the facing word, by 0.218 radians, which is 12.5 degrees a
    // frame.
    r.call(fn::turn_angle_towards, target, 0.21816616f, f.addr() + 0xD0);
    if (idle(f)) {
        f.facing() = f.action_float(1).get();
        // The animation is set after the action, here and in the run case below, so the one chosen
        // here stands whatever set_action does to the model.
        set_action(r, f, action_stand);
        animate(r, f, 74);
        return;
    }
    // The run also starts early when the wanted direction has left the turn's target by more than
    // 22.5 degrees: with a target of 1.0, a target angle of 1.4 breaks off and 1.39 does not.
    if (animation_ended(r, f) || r.call<float>(fn::get_abs_angle_difference, f.target_angle().get(), target) > eighth_pi) {
        f.facing() = f.action_float(1).get();
        set_action(r, f, action_run);
        animate(r, f, r.at(ram::run_animation_by_class, f.gait_class()));
    }
}

// Turns the figure step by step towards a direction. action_half(0) holds the side it turns to,
// action_half(1) counts frames, and action_params(1) is the address of a parameter block with a
// flag word followed by a float angle.
void run_turn_to_attack_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_turn_to_attack_handler);
    const match_figure f = r.arg<match_figure>();
    const uint32_t p = f.action_params(1);
    const int16_t frames = f.action_half(1);
    f.action_half(1) = static_cast<int16_t>(frames + 1);
    // The zero test on p must stay in front, because the flag word is read through it. The counter
    // is tested with its value from before the increment: starting at 0, twelve frames may turn
    // and the thirteenth ends in the stand.
    if (p == 0 || kernel::ram::match_scene_mode(rdram) != 0 || frames > 11 ||
        (r.span<uint32_t>(p, 1)[0] & 0x1) != 0 || ball(r).named_figure(0) == 0) {
        set_action(r, f, action_stand);
        return;
    }
    const team_record t = team_of(r, f);
    float direction;
    // With the bit clear the figure aims at x = 0 on the opponent team's reference line, worked
    // out again each frame as it moves; with the bit set the block's stored angle is used.
    if ((t.match_word() & 0x10000) == 0) {
        const float goal_z = r.view<team_record>(t.opponent_team()).reference_z();
        direction = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), goal_z, 0.0f);
    } else {
        direction = r.span<float>(p + 4, 1)[0];
    }
    f.target_angle() = direction;
    // The sign of the difference gives the side, and a difference of exactly zero counts as side
    // 0. Each turn step is 18 degrees, so twelve of them make 216, more than a half turn.
    const int16_t side = wrapped_difference(r, f.facing(), direction) < 0.0f ? 1 : 0;
    if (side == f.action_half(0)) {
        r.call(fn::turn_angle_in_direction, direction, 0.31415927f, facing_word(f), uint32_t(side));
        return;
    }
    set_action(r, f, action_turn_to_ball);
    // Stored after the action change, so the next action finds the parameter block even if
    // set_action resets the parameters.
    f.action_params(1) = p;
}

void run_turn_back_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_turn_back_handler);
    const match_figure f = r.arg<match_figure>();
    // The first frame picks the animation and returns, so contact entries and movement start on
    // the second.
    if (f.action_step() == 0) {
        f.action_step() = 1;
        // Cleared before the choice, so that the second case does not inherit the flag from an
        // earlier animation; the first case sets it again.
        r.call(fn::clear_model_flag_0x10, f.addr());
        // The difference is signed: 2.0 radians takes the first case, while -2.0 takes the second
        // although it is just as wide.
        if (wrapped_difference(r, f.facing(), f.ball_bearing()) > half_pi) {
            const auto heading =
                static_cast<float>(static_cast<double>(f.facing()) + ram::turn_back_offset(rdram));
            velocity(r, f, 0.1f, heading);
            r.call(fn::set_model_flag_0x10, f.addr());
            animate(r, f, 101);
        } else {
            // The end of this handler copies heading into facing, so storing the present facing
            // here brings the figure out of the animation looking the way it went in.
            f.heading() = f.facing().get();
            animate(r, f, 102);
        }
        return;
    }
    // The contact entry is added anew on each frame after the first until the bit is set.
    if (!figure_e6::ball_move_done::get(f.control_flags())) {
        r.call(fn::append_player_list_record, f.addr(), ram::turn_back_contact, 0.0f);
    }
    const uint32_t status = model_of(r, f).status();
    // Status 6 is the part of the animation in which the figure travels; in the other states it
    // stays on the spot.
    if (status == 6) {
        move(r, f);
    } else if (status == status_ended) {
        f.facing() = f.heading().get();
        set_action(r, f, action_stand);
    }
}

void run_turn_from_marker_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_turn_from_marker_handler);
    const match_figure f = r.arg<match_figure>();
    // Drained on the first frame as well, before the setup returns.
    r.call(fn::drain_player_stamina, f.addr(), 347.826f);
    if (f.action_step() == 0) {
        f.action_step() = 1;
        const match_ball b = ball(r);
        // Possession is given up when nobody holds the ball and this figure is still named as
        // possessor; another figure's claim is left alone.
        if (b.holder() == 0 && b.possessor() == f.addr()) {
            b.possessor() = 0;
        }
        r.call(fn::stop_horizontal_motion, f.addr());
        r.call(fn::clear_model_flag_0x10, f.addr());
        // The partner's position is read at once, so contact_partner must name a figure when the
        // action starts.
        const match_figure partner = r.view<match_figure>(f.contact_partner());
        const float a = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), partner.pos_z().get(),
                                      partner.pos_x().get());
        float turn_to;
        // The side on which the partner stands decides whether the offset is subtracted or added,
        // and whether the model flag is set for the turn.
        if (wrapped_difference(r, f.facing(), a) > 0.0f) {
            turn_to = static_cast<float>(static_cast<double>(a) - ram::marker_turn_mirrored(rdram));
            r.call(fn::set_model_flag_0x10, f.addr());
        } else {
            turn_to = static_cast<float>(static_cast<double>(a) + ram::marker_turn_plain(rdram));
        }
        f.action_float(3) = turn_to;
        // The step is a fixed share of the whole angle, so a turn twice as wide is made with steps
        // twice as large and takes about as many frames.
        f.action_float(2) =
            static_cast<float>(static_cast<double>(std::fabs(f.facing() - turn_to)) * ram::marker_turn_rate(rdram));
        animate(r, f, 217);
        return;
    }
    if (!idle(f)) {
        // A result of 1 takes the direction from the controller; otherwise the target angle
        // already stored is kept.
        if (r.call(fn::check_player_control_state, f.addr()) == 1) {
            f.target_angle() = r.view<control_record>(f.control()).input_direction().get();
        }
        velocity(r, f, 0.5f, f.target_angle());
    } else {
        r.call(fn::stop_horizontal_motion, f.addr());
    }
    move(r, f);
    // Turning comes before place_ball, which reads facing, so the ball follows the new direction
    // in the same frame.
    r.call(fn::turn_angle_towards, f.action_float(3).get(), f.action_float(2).get(), facing_word(f));
    place_ball(r, f);
    if (animation_ended(r, f)) {
        set_action(r, f, action_idle);
    }
}

void run_step_back_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_step_back_handler);
    const match_figure f = r.arg<match_figure>();
    const uint32_t base = model_of(r, f).base_animation();
    const int16_t mode = f.action_half(0);
    // With one of these three animations and a nonzero mode the figure backs away while facing the
    // ball, then runs. Otherwise it stands out the animation and goes idle.
    if ((base == 179 || base == 181 || base == 182) && mode != 0) {
        r.call(fn::turn_facing_towards_ball_bearing, f.addr());
        // Adding pi points the velocity away from the ball. Mode 1 sets the speed to 2.0; another
        // nonzero mode keeps the present speed, so 1.4 stays 1.4.
        velocity(r, f, mode == 1 ? 2.0f : f.speed().get(), f.ball_bearing() + pi_f);
        move(r, f);
        if (animation_ended(r, f)) {
            set_action(r, f, action_run);
        }
        return;
    }
    if (animation_ended(r, f)) {
        set_action(r, f, action_idle);
    }
}

void run_trap_then_continue_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_trap_then_continue_handler);
    const match_figure f = r.arg<match_figure>();
    move(r, f);
    place_ball(r, f);
    if (model_of(r, f).base_animation() != 342) {
        // decide_after_trap can launch the ball, so the order of the test matters: it is called
        // when the animation has ended and not before. A nonzero result means that the follow-up
        // is already chosen and must not be overwritten with idle.
        set_action(r, f, action_idle);
    } else if (animation_ended(r, f) && r.call(fn::decide_after_trap, f.addr()) == 0) {
        set_action(r, f, action_idle);
    }
}

void decide_after_trap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_after_trap);
    const match_figure f = r.arg<match_figure>();
    // The human bit is tested first, so the control record is not read for a figure without it.
    // Bit 0 of the record's flags is the no-direction flag; either case returns 0 and leaves the
    // choice to the caller.
    if (!figure_e6::human::get(f.control_flags()) || (r.view<control_record>(f.control()).flags() & 0x1) != 0) {
        r.ret(0);
        return;
    }
    const float target = f.target_angle();
    // Tested before sprint, so a turn of more than 157.5 degrees wins even while sprinting.
    const bool about_turn = r.call<float>(fn::get_abs_angle_difference, f.facing().get(), target) > seven_eighths_pi;
    if (about_turn) {
        set_action(r, f, action_about_turn);
    } else if (!figure_e6::sprint::get(f.control_flags())) {
        f.speed_limit() = 1.0f;
        set_action(r, f, action_dribble);
    } else {
        // Sprinting on: the ball is played ahead into the run.
        f.speed() = std::max(f.speed().get(), 2.3f);
        // Speed has just been raised to at least 2.3: 1.9 becomes 2.3 and 3.0 stays. The stored
        // value is passed on, so dribble and figure agree.
        r.call(fn::start_dribble_at_speed, f.addr(), f.speed().get(), target);
        r.call(fn::continue_dribble_animation, f.addr());
        r.call(s1::fn::keep_ball_at_feet, f.addr());
        // The called routine writes its two floats through an address, so they need eight bytes of
        // emulated stack. The frame has to stay in scope until both have been read for the launch.
        const recomp::StackFrame factors(ctx, 8);
        r.call(fn::get_kick_strength_factors, f.addr(), factors.addr(0));
        const mem_span<float> k = r.span<float>(factors.addr(0), 2);
        r.call(fn::launch_ball_low_type_14, f.addr(), target, k[0].get(), k[1].get());
    }
    r.ret(1);
}

// Adds an entry for the figure to the contact list, or silently nothing when the figure's flag
// forbids it or the list is full; the caller gets no sign of either.
void append_player_list_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::append_player_list_record);
    const auto [f, record, offset] = r.args<match_figure, uint32_t, float>();
    if ((f.flags_c0() & no_contact_entries) != 0) {
        return;
    }
    // A write pointer below the start of the list also drops the entry, so nothing is written
    // outside the list through a pointer that was not set up.
    const uint32_t at = ram::contact_list_end(rdram);
    // The list's room ends before the meeting list's write pointer: a 25th entry of the frame is
    // dropped, and the list stays ended by the zero word after the 24th.
    if (at < ram::contact_list || (at - ram::contact_list) / contact_entry::size >= contact_list_room) {
        return;
    }
    const contact_entry e = r.view<contact_entry>(at);
    e.figure() = f.addr();
    e.params() = record;
    e.angle_offset() = offset;
    // The pointer moves on one entry and the figure word there becomes zero, so a reader can stop
    // at the first zero figure. The list therefore needs room for that word beyond its last entry.
    ram::contact_list_end(rdram) = at + contact_entry::size;
    r.view<contact_entry>(at + contact_entry::size).figure() = 0;
}

void get_side_angle_by_footedness(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_side_angle_by_footedness);
    const match_figure f = r.arg<match_figure>();
    // Below 50 the angle is the ball bearing plus 135 degrees, from 50 upwards plus 225, the
    // mirrored side. The sum is not wrapped: a bearing of 3.0 gives 5.36 or 6.93, and the latter
    // lies beyond a full turn.
    r.ret(f.ball_bearing() + (player_of(r, f).foot_trait() < 50 ? 2.3561945f : 3.9269907f));
}

} // namespace

// The handlers have internal linkage and call one another through routine ids, so a new one needs
// an entry here to be reachable. The array is static and outlives the call.
routine_table short_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_play_through_340_handler),
        US_ROUTINE(run_play_through_446_handler),
        US_ROUTINE(run_play_through_451_handler),
        US_ROUTINE(run_play_through_475_handler),
        US_ROUTINE(run_hold_ball_pause_handler),
        US_ROUTINE(run_ball_settle_handler),
        US_ROUTINE(run_curve_step_handler),
        US_ROUTINE(run_turn_animation_handler),
        US_ROUTINE(run_empty_handler),
        US_ROUTINE(run_step_turn_handler),
        US_ROUTINE(run_turn_to_attack_handler),
        US_ROUTINE(run_turn_back_handler),
        US_ROUTINE(run_turn_from_marker_handler),
        US_ROUTINE(run_step_back_handler),
        US_ROUTINE(run_trap_then_continue_handler),
        US_ROUTINE(decide_after_trap),
        US_ROUTINE(append_player_list_record),
        US_ROUTINE(get_side_angle_by_footedness),
    };
    return {match_player_section, table};
}

} // namespace us::match
