// The moves in which a ball holder plays the ball away while his body animation still runs,
// most stepped by hand frame by frame: the sharp turn that plays the ball back behind him, the
// quick and slow side kicks, the run onto the ball with a kick, the kick along a curve, the shot
// with its second touch, the back-heel turn (the holder's 408 running into 409, or 409 alone)
// and the skill move past a beaten opponent; with the two rating helpers the dribble moves share
// (a value between two bounds by the kick rating, and the kick error of the ball).
#include "../locomotion/locomotion_access.hpp"
#include "handlers_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace handlers;

using locomotion::model_of;
using locomotion::start_animation;

// The same bit value means different things in different words, so each mask goes with the word
// named beside it. 0x80000 is the rated kick in the figure's +0xC0, the played ball in the ball
// flags and the double press in the control word; 0x8000 is ball_move_done in +0xE6 but
// path_steering in +0xF2.
constexpr uint32_t skilled = 0x2;               // squad member word +0
constexpr uint32_t rated_kick = 0x80000;        // figure +0xC0
constexpr uint32_t skill_move_ran = 0x8000000;  // figure +0xC0
constexpr uint32_t pressed_kick = 0x10000;      // figure +0xC4
constexpr uint16_t ball_move_done = 0x8000;     // figure +0xE6
constexpr uint16_t kick_target_pending = 0x20;  // figure +0xF2
constexpr uint32_t ball_played = 0x80000;       // ball flags +0x60
constexpr uint32_t model_step_bit = 0x1;        // model flags

// Scales a rating of 0..105 to 0..1, so that a rating of 105 yields the full span.
constexpr float rating_step = 0.00952381f; // 1/105, the top rating
constexpr float stamina_cost = 521.739f;
constexpr uint16_t action_stand = 3;
constexpr uint16_t action_dribble = 6;
constexpr uint16_t holder_back_heel = 408;
constexpr uint16_t back_heel = 409;
constexpr uint16_t dribble_start_animation = 33;
constexpr uint16_t skill_move_animation = 664;
constexpr uint32_t status_ended = 1;
constexpr uint32_t status_kick_marker = 2;
constexpr uint32_t double_press = 0x80000;      // control word +0
constexpr uint32_t ball_held = 0x10000;         // ball flags +0x60
constexpr uint16_t idle = 0x8;                  // figure +0xE6
constexpr uint16_t path_steering = 0x8000;      // figure +0xF2
constexpr uint16_t action_second_touch = 84;
constexpr uint16_t first_touch_shot_animation = 175;
constexpr uint16_t second_touch_animation = 176;
constexpr float half_pi = 1.5707964f;
constexpr float fifth_pi = 0.62831855f;
constexpr float second_touch_window = 1.134464f; // 65 degrees

bool skilled_player(const routine& r, const match_figure& f) {
    return has_flag(r.view<team_player>(f.player()).skill_flags(), skilled);
}
// Takes the best player's value first and the weakest player's second. It goes through the routine
// call rather than straight to the C++ function below.
float by_rating(const routine& r, const match_figure& f, float a, float b) {
    return r.call<float>(fn::interpolate_by_rating, f.addr(), a, b);
}
// The figure may play the ball: it touched it last and play is open.
bool may_kick(const routine& r, const match_figure& f) { return ball(r).last_touch() == f.addr() && play_phase(r) == 0; }

void interpolate_by_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::interpolate_by_rating);
    const auto [f, a, b] = r.args<match_figure, float, float>();
    if (skilled_player(r, f)) {
        r.ret(a);
        return;
    }
    r.ret(b + kick_rating(r, f) * (a - b) * rating_step);
}

void set_kick_error_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, dribble::fn::set_kick_error_value);
    const match_figure f = r.arg<match_figure>();
    // The value is stored in the ball's contact_lock. A skilled player gets the fixed 10 and no
    // random number is drawn for him, so the flag also changes how many draws a match makes.
    ball(r).contact_lock() =
        skilled_player(r, f) ? uint16_t{10} : static_cast<uint16_t>(r.call(scene3d::fn::get_random_below, 10u));
}

// The kick by the player's rating, with its event.
void kick_by_rating(const routine& r, const match_figure& f, float direction, float speed) {
    // This launches the ball and starts the speed limit, nothing more. The played bit, the run-on
    // speed and the kick target are left to the caller, as the quick side kick does through
    // after_kick.
    r.call(fn::launch_power_ground_shot, f.addr(), direction, speed);
    r.call(fn::start_focus_speed_limit, int32_t{100}, 4.0f);
}

// The kick along `direction`: plain, or harder and less exact when it was pressed.
void standard_kick(const routine& r, const match_figure& f, float direction) {
    if (!has_flag(f.flags_c4(), pressed_kick)) {
        r.call(fn::launch_ball_low_type_14, f.addr(), direction, 1.0f, 1.0f);
        return;
    }
    // Only the pressed kick rewrites contact_lock here, and it does so after the launch; the plain
    // kick above returns without touching it.
    r.call(fn::launch_ball_low_type_14, f.addr(), direction, 0.8f, 1.5f);
    run(r, dribble::fn::set_kick_error_value, f);
}

// The unrated kick of the back heel, reached from back_heel_kick by a routine call. It takes its
// direction from action float 3, the same slot along which start_back_heel_move later runs the
// player, so kick and run share one line.
void kick_after_back_heel(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::kick_after_back_heel);
    const match_figure f = r.arg<match_figure>();
    standard_kick(r, f, f.action_float(3));
    r.call(fn::set_kick_target_from_angle, f.addr(), 0.0f, 0.0f, 0.0f);
    model_of(r, f).status() = 0;
    // The complement is an int, so the cast brings it back to the field's 16 bits: 0xFFDF, which
    // clears this bit and keeps the others.
    f.flags_f2() &= static_cast<uint16_t>(~kick_target_pending);
    const match_ball b = ball(r);
    b.flags_a() |= ball_played;
    b.run_on_speed() = 2.5f;
}

// The back-heel's kick once its animation reaches the kick frame.
void back_heel_kick(const routine& r, const match_figure& f) {
    if (!may_kick(r, f)) {
        // A refused kick still counts as done. Without the bit the turn would find the kick due
        // again on the next frame, and would clamp the animation back to the kick frame each time.
        f.control_flags() |= ball_move_done;
        return;
    }
    if (!has_flag(f.flags_c0(), rated_kick)) {
        run(r, fn::kick_after_back_heel, f);
        return;
    }
    kick_by_rating(r, f, f.action_float(3), ram::back_heel_kick_speed(r.rdram()));
}

// The turn of phase 1: the frame stepped by +0xCC, the kick clamped to its frame.
void step_back_heel_turn(const routine& r, const match_figure& f) {
    r.call(fn::drain_player_stamina, f.addr(), stamina_cost);
    const match_model m = model_of(r, f);
    // This is a reference into the figure's action data, not a copy. Assigning to it below stores
    // the step that the next frame will add, while the line after this one uses the step left by
    // the frame before.
    const mem_ref<float> step = f.action_float(0);
    m.current_frame() = m.current_frame() + step;
    // Read before the kick below can change the bit, so both branches judge by the state at the
    // start of the frame.
    const bool kick_due = !has_flag(f.control_flags(), ball_move_done);
    if (m.base_animation() == holder_back_heel) {
        // The sum is worked out in double and narrowed once at the end. It is stored before the
        // kick test, so that on the kick frame the 1.5 below replaces it.
        step = static_cast<float>(static_cast<double>(ram::back_heel_step(r.rdram()).get()) +
                                  ram::back_heel_rating_scale(r.rdram()) *
                                      static_cast<double>(ram::back_heel_rating_step(r.rdram()).get()) *
                                      static_cast<double>(kick_rating(r, f)));
        // The frame is set back to exactly 4 when it has run past it, so the kick falls on the
        // same pose whatever the step was.
        if (m.current_frame() > 4.0f && kick_due) {
            step = 1.5f;
            m.current_frame() = 4.0f;
            back_heel_kick(r, f);
        }
        // The holder's animation hands over to 409 at frame 16, the frame at which 409 alone also
        // leaves phase 1. Both ways therefore enter phase 2 alike, with the speed at zero.
        if (m.current_frame() >= 7.0f) {
            f.action_step() = 2;
            m.base_animation() = back_heel;
            m.current_frame() = 16.0f;
            f.speed() = 0.0f;
        }
        return;
    }
    // The player glides on with his earlier velocity until the kick frame and stands from there to
    // phase 2.
    if (m.current_frame() < 12.0f) {
        run(r, fn::apply_horizontal_velocity, f);
    }
    // Animation 409 alone starts at 0 with step 3 and passes 3, 6, 9 and 12. Since 12 is not above
    // 12, the kick comes at 15, which is set back to 12 with step 1.5. Once ball_move_done is set,
    // 13.5, 15 and 16.5 follow, and 16.5 opens phase 2.
    if (m.current_frame() > 12.0f && kick_due) {
        step = 1.5f;
        m.current_frame() = 12.0f;
        back_heel_kick(r, f);
    }
    if (m.current_frame() >= 16.0f) {
        f.action_step() = 2;
        f.speed() = 0.0f;
    }
}

// Phase 0 picks the animation and its first step, phase 1 turns and kicks, phase 2 runs out along
// action float 3 and hands over to the dribble. Control requests are collected from phase 1 on,
// and the ball is placed by the facing in every phase.
void start_back_heel_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_back_heel_move);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    if (f.action_step() == 0) {
        // With this bit clear the handlers advance the frame themselves; run_shot_handler tests
        // the same bit before it adds its own step.
        m.flags() &= ~model_step_bit;
        const bool holder = ball(r).holder() == f.addr();
        m.base_animation() = holder ? holder_back_heel : back_heel;
        f.action_float(0) = holder ? 1.5f : 3.0f;
        m.current_frame() = 0.0f;
        f.action_step() = 1;
    } else {
        run(r, fn::collect_control_requests, f);
        if (f.action_step() == 1) {
            step_back_heel_turn(r, f);
        } else {
            // The speed starts from the zero left by phase 1 and gains 1 a frame up to the rated
            // bound. At rating 0 without the skilled flag it runs 1, 2, 2.3.
            f.speed() = std::min(f.speed() + 1.0f, by_rating(r, f, 3.0f, 2.3f));
            move_at(r, f, f.speed(), f.action_float(3));
            m.current_frame() = m.current_frame() + 3.0f;
            // From frame 16 in steps of 3 the values are 19, 22, 25, 28 and 31, so phase 2 lasts
            // five frames.
            if (m.current_frame() >= 29.0f) {
                ball(r).flags_a() &= ~ball_played;
                // The half turn is applied in one go at the end, before the dribble is resumed, so
                // the dribble and the ball placement below work with the new facing.
                f.facing() = f.facing() + pi_f;
                run(r, fn::resume_dribble_with_requests, f);
                // Resuming may leave the figure in another action, depending on the requests. The
                // dribble animation is started only if he really dribbles, as it would otherwise
                // replace the animation of that action.
                if (f.action_id() == action_dribble) {
                    start_animation(r, f, dribble_start_animation);
                }
            }
        }
    }
    r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
}

// Phase 0 starts the animation and the first step along action float 4. Later frames play the ball
// once past frame 5, then leave by one of three exits, tested in this order: a collected request,
// the end of the animation, the loss of the ball.
void step_skill_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_skill_move);
    const match_figure f = r.arg<match_figure>();
    const float direction = f.action_float(4);
    if (f.action_step() == 0) {
        start_animation(r, f, skill_move_animation);
        move_at(r, f, 2.0f, direction);
        f.flags_c0() |= skill_move_ran;
        f.action_step() = 1;
        return;
    }
    run(r, fn::collect_control_requests, f);
    r.call(fn::drain_player_stamina, f.addr(), stamina_cost);
    run(r, fn::apply_horizontal_velocity, f);
    const match_model m = model_of(r, f);
    // The other branch serves the frames before the kick and also those after it, once
    // ball_move_done is set. On the kick frame itself the ball is not placed, so the launch is not
    // followed by a placement.
    if (m.current_frame() > 5.0f && !has_flag(f.control_flags(), ball_move_done)) {
        r.call(fn::launch_ball_low_type_14, f.addr(), direction, ram::skill_move_kick_scale(rdram).get(),
               ram::skill_move_kick_step(rdram).get());
        f.speed_limit() = by_rating(r, f, 3.3333f, 1.6666f);
        r.call(fn::set_velocity_from_heading, f.addr(), 2.0f, direction);
        run(r, dribble::fn::set_kick_error_value, f);
    } else {
        r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
    }
    const match_ball b = ball(r);
    if (m.current_frame() > ram::skill_move_root_frame(rdram) && control_of(r, f).collected_requests() != 0) {
        // Leaving the animation early moves the figure to where the model's root has got to. The
        // position must be written before the angle is taken, because the facing towards the ball
        // is measured from the new place.
        f.pos_x() = m.root_x().get();
        f.pos_z() = m.root_z().get();
        f.facing() = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), b.pos_z().get(), b.pos_x().get());
        run(r, fn::apply_horizontal_velocity, f);
        run(r, fn::resume_dribble_with_requests, f);
    } else if (m.status() == status_ended) {
        run(r, fn::resume_dribble_with_requests, f);
    } else if (b.possessor() != f.addr()) {
        set_action(r, f, action_stand);
    }
}

// The end of a kick move: the dribble resumed at `speed` along `heading`, with `animation` when
// the figure dribbles on after the requests it collected.
void end_kick_move(const routine& r, const match_figure& f, float speed, float heading, uint16_t animation,
                   bool ball_free) {
    // Speed and heading are written between clearing the counters and resuming the dribble, so
    // that the resumed action starts from them.
    run(r, fn::clear_control_counters, f);
    f.speed() = speed;
    f.heading() = heading;
    run(r, fn::resume_dribble_with_requests, f);
    if (f.action_id() == action_dribble) {
        start_animation(r, f, animation);
    }
    f.lean() = 0;
    // The curve kick passes false here: its kick does not go through after_kick, which sets the
    // played bit for the moves that clear it.
    if (ball_free) {
        ball(r).flags_a() &= ~ball_played;
    }
}

// What every kick of these moves does after the launch: the ball is played, the kick target set
// and the figure no longer waits to set it.
void after_kick(const routine& r, const match_figure& f, float run_on, float target_angle, float target_distance) {
    const match_ball b = ball(r);
    b.flags_a() |= ball_played;
    b.run_on_speed() = run_on;
    r.call(fn::set_kick_target_from_angle, f.addr(), 0.0f, target_angle, target_distance);
    f.flags_f2() &= static_cast<uint16_t>(~kick_target_pending);
}

// The common opening of the side kicks, the run onto the ball, the curve kick and the shot. It
// does not advance the animation; the callers that step by hand do so themselves.
void start_stepped_move(const routine& r, const match_figure& f) {
    run(r, fn::collect_control_requests, f);
    r.call(fn::drain_player_stamina, f.addr(), stamina_cost);
}

void place_ahead(const routine& r, const match_figure& f, float heading) {
    r.call(fn::place_ball_ahead_of_holder, f.addr(), heading);
}

// The sharp turn's frames by its base animation: the step before the kick, the kick frame, the
// frame from which the player runs on and the last one.
struct sharp_turn_frames {
    // The step divides the kick frame evenly: 4 * 2.25 = 9, 4 * 2.5 = 10 and 4 * 2 = 8. Counted
    // from frame 0, each turn thus lands exactly on its kick frame at the fourth step. Change step
    // and kick together to keep this.
    float step, kick, run_on, end;
};
sharp_turn_frames frames_of(uint32_t base) {
    switch (base) {
    case 237: return {2.25f, 9.0f, 30.0f, 39.0f};
    case 320: return {2.5f, 10.0f, 27.0f, 30.0f};
    default: return {2.0f, 8.0f, 24.0f, 31.0f};
    }
}

// The facing's turn into the kick direction, by the frame of each turn animation.
void turn_during_sharp_turn(const routine& r, const match_figure& f, uint32_t base, float frame) {
    const uint16_t side = static_cast<uint16_t>(f.action_half(0));
    float step = 0.0f;
    uint16_t way = side;
    if (base == 237) {
        // 40 degrees a frame at the start and at the end of the turn, with the facing held between
        // frames 13 and 30.
        step = frame < 13.0f || frame > 30.0f ? 0.6981317f : 0.0f;
    } else if (base == 320) {
        step = frame >= 10.0f && frame < 14.0f   ? 0.5881760f
               : frame >= 14.0f && frame < 20.0f ? 0.1396263f
               : frame >= 20.0f && frame < 31.0f ? 0.3926991f
                                                 : 0.0f;
    } else {
        // This animation turns against the stored side, so the lowest bit is flipped: side 0
        // becomes way 1 and the reverse. The turn starts at the kick frame, with 37, then 5, then
        // 45 degrees a frame.
        way = static_cast<uint16_t>(side ^ 1);
        step = frame >= 8.0f && frame < 14.0f    ? 0.6457718f
               : frame >= 14.0f && frame < 24.0f ? 0.0872665f
               : frame >= 24.0f && frame < 31.0f ? 0.7853982f
                                                 : 0.0f;
    }
    // Zero marks the frames in which the animation holds the facing. The exact comparison works
    // because the value is assigned from literals, not computed.
    if (step != 0.0f) {
        r.call(fn::turn_angle_in_direction, f.action_float(3).get(), step, f.facing().addr(), uint32_t{way});
    }
}

// Phase 0 of the sharp turn; true when the move handed over to the dribble.
bool sharp_turn(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    const uint32_t base = m.base_animation();
    const sharp_turn_frames t = frames_of(base);
    const bool kicked = has_flag(f.control_flags(), ball_move_done);
    // After the kick the remaining frames are spread over 11 steps at rating 0 and 7 at rating
    // 105. For base 237 that is 30 / 11 = 2.73 or 30 / 7 = 4.29 a frame. The divisor stays at 7 or
    // more as long as the rating does not exceed 105.
    const float step = kicked ? (t.end - t.kick) / (11.0f - 0.03809524f * kick_rating(r, f)) : t.step;
    m.current_frame() = m.current_frame() + step;
    const float frame = m.current_frame();
    const match_ball b = ball(r);
    if (frame < t.kick) {
        // Until the kick the heading swings away from the ball by up to 18 degrees a frame. The
        // velocity is set in any case, but this branch moves the figure only while he does not
        // hold the ball.
        r.call(fn::turn_angle_towards, f.ball_bearing() + pi_f, 0.31415927f, f.heading().addr());
        r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.heading().get());
        if (b.holder() != f.addr()) {
            run(r, fn::apply_horizontal_velocity, f);
        }
    }
    place_ahead(r, f, f.action_float(2));
    if (frame >= t.kick && !kicked) {
        r.call(fn::launch_ball_low_type_14, f.addr(), f.action_float(3).get(), ram::sharp_turn_kick_scale(r.rdram()).get(),
               ram::sharp_turn_kick_step(r.rdram()).get());
        // The double press is used up by this kick, so the dribble that follows does not find it
        // still set.
        control_of(r, f).flags() &= ~double_press;
        f.touch_countdown() = 15;
        r.call(fn::set_kick_target_from_angle, f.addr(), 0.0f, f.action_float(2).get(), 10.0f);
        f.flags_f2() &= static_cast<uint16_t>(~kick_target_pending);
        b.flags_a() |= ball_played;
        b.run_on_speed() = 2.0f;
    }
    turn_during_sharp_turn(r, f, base, frame);
    if (frame >= t.run_on) {
        f.speed_limit() = 1.3f;
        r.call(fn::update_running_speed_clamped, f.addr(), 2.85f, 0.5f);
        move_at(r, f, f.speed(), f.facing());
    }
    if (frame >= t.end) {
        run(r, fn::resume_dribble_with_requests, f);
        b.flags_a() &= ~ball_held;
        // True tells the handler that the dribble has taken over. It must then leave the phase
        // alone, because the action data may already belong to the next action.
        return true;
    }
    return false;
}

// Phase 1: the turn back to the facing the move started from, then the dribble again.
bool turn_back_from_sharp_turn(const routine& r, const match_figure& f) {
    place_ahead(r, f, f.action_float(2));
    // The call turns the facing by up to 18 degrees a frame, so a half turn takes about ten
    // frames. Its nonzero result is taken as having arrived.
    if (r.call(fn::turn_angle_towards, f.action_float(2).get(), 0.31415927f, f.facing().addr()) == 0) {
        return false;
    }
    f.speed() = f.full_speed().get();
    f.target_angle() = f.facing().get();
    run(r, fn::resume_dribble_with_requests, f);
    const control_record k = control_of(r, f);
    // The double press is read before the ball is released and put back afterwards if the player
    // dribbles, so that it outlasts the release.
    const uint32_t kept = k.flags() & double_press;
    run(r, fn::release_ball_from_player, f);
    if (f.action_id() == action_dribble) {
        f.touch_countdown() = 1;
        k.flags() |= kept;
    } else {
        f.touch_countdown() = 0;
    }
    // Written after the release, so that the figure ends the move as the ball's possessor.
    ball(r).possessor() = f.addr();
    return true;
}

void run_sharp_turn_kick_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_sharp_turn_kick_handler);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::drain_player_stamina, f.addr(), stamina_cost);
    run(r, fn::collect_control_requests, f);
    if (!may_kick(r, f) || r.call(fn::check_dribble_ball_lost, f.addr(), 0u) == 1) {
        set_action(r, f, action_stand);
        return;
    }
    const uint16_t phase = f.action_step();
    if ((phase == 0 && sharp_turn(r, f)) || (phase == 1 && turn_back_from_sharp_turn(r, f))) {
        return;
    }
    // Calls the turn off: if the ball has not been played and the heading is within 90 degrees of
    // the target angle, phase 1 turns the player back. The flag is read afresh because sharp_turn
    // may have kicked on this very frame.
    if (phase != 1 && !has_flag(f.control_flags(), ball_move_done) &&
        locomotion::abs_difference(r, f.heading(), f.target_angle()) < half_pi) {
        f.action_step() = static_cast<uint16_t>(phase + 1);
        start_animation(r, f, static_cast<uint16_t>(r.call(fn::choose_free_run_animation, f.addr(), 3u)));
    }
}

// The two side kicks: the quick one turns in a fixed direction and kicks at frame 3, the slow
// one turns the short way and kicks at frame 17.
void run_side_kick(const routine& r, const match_figure& f, bool quick) {
    start_stepped_move(r, f);
    const match_model m = model_of(r, f);
    const bool kicked = has_flag(f.control_flags(), ball_move_done);
    const double scale = quick ? ram::quick_side_kick_rating_scale(r.rdram()) : ram::slow_side_kick_rating_scale(r.rdram());
    // Steps of 2 lead up to the kick. From frame 0 the quick kick reaches 4 and fires on the
    // second step, the slow one reaches 18 and fires on the ninth; the frame is not set back.
    // After the kick the step grows with the rating.
    const float step = kicked ? static_cast<float>(static_cast<double>(ram::side_kick_step(r.rdram()).get()) +
                                                   static_cast<double>(kick_rating(r, f)) *
                                                       (scale * static_cast<double>(ram::side_kick_rating_step(r.rdram()).get())))
                              : 2.0f;
    m.current_frame() = m.current_frame() + step;
    const float frame = m.current_frame();
    const float direction = f.action_float(3);
    // A reference again: the kick in phase 0 stores the rated top speed here, and phase 1 uses it
    // as the cap and as the speed handed to the dribble.
    const mem_ref<float> top_speed = f.action_float(2);
    if (f.action_step() == 1) {
        f.speed() = std::min(f.speed() + 0.2f, top_speed.get());
        move_at(r, f, f.speed(), direction);
        bool ends;
        // The quick kick ends when the facing has arrived, turning 36 degrees a frame to the side
        // stored at the end of phase 0. The slow one turns the short way but ends by its
        // animation, at frame 40.
        if (quick) {
            const auto side = static_cast<uint16_t>(f.action_half(8));
            ends = r.call(fn::turn_angle_in_direction, direction, fifth_pi, f.facing().addr(), uint32_t{side}) != 0;
        } else {
            r.call(fn::turn_angle_towards, direction, fifth_pi, f.facing().addr());
            ends = frame >= 40.0f;
        }
        if (ends) {
            run(r, fn::clear_control_counters, f);
            f.speed() = top_speed.get();
            f.heading() = direction;
            f.animation() = 0;
            run(r, fn::resume_dribble_with_requests, f);
            if (!quick) {
                r.call(fn::toggle_model_flag_0x10, f.addr());
            }
            f.lean() = 0;
            ball(r).flags_a() &= ~ball_played;
        }
        return;
    }
    if (kicked) {
        f.speed() = f.speed() + 0.2f;
        move_at(r, f, f.speed(), direction);
    } else if (frame < (quick ? 3.0f : 17.0f)) {
        if (ball(r).holder() != f.addr()) {
            run(r, fn::apply_horizontal_velocity, f);
        }
    } else {
        top_speed = by_rating(r, f, 3.3333f, 1.6666f);
        // Only the quick kick asks whether the ball may be played. If it may not, the kick counts
        // as done without a launch, while the top speed and the stop below apply as after a real
        // kick.
        if (quick && !may_kick(r, f)) {
            f.control_flags() |= ball_move_done;
        } else {
            if (!quick) {
                r.call(fn::launch_ball_low_type_14, f.addr(), direction, 1.0f, 1.0f);
            } else if (has_flag(f.flags_c0(), rated_kick)) {
                kick_by_rating(r, f, direction, ram::quick_side_kick_speed(r.rdram()));
            } else {
                standard_kick(r, f, direction);
            }
            // The kick target lies a quarter turn to one side of the facing, chosen by the sign of
            // action float 4; zero falls to the adding side.
            const float side = f.action_float(4) > 0.0f ? f.facing() - half_pi : f.facing() + half_pi;
            after_kick(r, f, 1.8f, side, 10.0f);
        }
        // The stop makes the player accelerate again from zero, by 0.2 a frame. The cap at the top
        // speed applies only from phase 1 on.
        f.speed() = 0.0f;
    }
    if (quick && frame >= 6.0f) {
        f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
        locomotion::clear_mirror(r, f);
        start_animation(r, f, 134);
        locomotion::clear_mirror(r, f);
        // The sign of the wrapped difference picks the way to turn. The mirror flag is set to
        // match, so the animation and the turn in phase 1 agree: side 1 unmirrored, side 0
        // mirrored.
        if (locomotion::wrapped_difference(r, f.facing(), direction) < 0.0f) {
            f.action_half(8) = 1;
        } else {
            f.action_half(8) = 0;
            locomotion::set_mirror(r, f);
        }
    } else if (!quick && frame >= 22.0f) {
        f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
    }
}

void run_quick_side_kick_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_quick_side_kick_handler);
    run_side_kick(r, r.arg<match_figure>(), true);
}

void run_slow_side_kick_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_slow_side_kick_handler);
    run_side_kick(r, r.arg<match_figure>(), false);
}

void run_collect_and_kick_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_collect_and_kick_handler);
    const match_figure f = r.arg<match_figure>();
    start_stepped_move(r, f);
    const float limit = by_rating(r, f, 3.0f, 2.3f);
    const match_model m = model_of(r, f);
    const float direction = f.action_float(4);
    if (m.current_frame() > 8.0f) {
        f.speed() = std::min(f.speed() + 1.0f, limit);
        r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), direction);
    }
    run(r, fn::apply_horizontal_velocity, f);
    const match_ball b = ball(r);
    if (b.holder() == f.addr()) {
        // The ball is placed at once if held. Otherwise action half 0 serves as a latch, so it is
        // given to the player a single time, when it first comes nearer than 4.
        place_ahead(r, f, f.facing());
    } else if (f.action_half(0) == 0 && f.ball_distance() < 4.0f) {
        f.action_half(0) = 1;
        run(r, fn::give_ball_to_player, f);
    }
    if (m.current_frame() > 8.0f && !has_flag(f.control_flags(), ball_move_done)) {
        if (may_kick(r, f)) {
            r.call(fn::launch_ball_low_type_14, f.addr(), direction, 0.7f, 1.5f);
            after_kick(r, f, limit, f.facing(), 10.0f);
            // The stop follows the launch on the kick frame only; from the next frame the code
            // above sets the velocity along the direction again.
            run(r, fn::stop_horizontal_motion, f);
        } else {
            f.control_flags() |= ball_move_done;
        }
    }
    if (m.status() == status_ended) {
        end_kick_move(r, f, limit, b.direction(), 46, true);
    }
    place_ahead(r, f, f.facing());
}

void run_curve_kick_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_curve_kick_handler);
    const match_figure f = r.arg<match_figure>();
    start_stepped_move(r, f);
    const float direction = f.action_float(4);
    r.call(fn::move_by_animation_curve, f.addr(), ram::curve_kick_curve.addr, direction, 3.4f);
    const match_model m = model_of(r, f);
    // The kick waits for the animation's marker status instead of a frame number. The done bit
    // keeps it from firing again while that status lasts.
    if (m.status() == status_kick_marker && !has_flag(f.control_flags(), ball_move_done)) {
        standard_kick(r, f, direction);
        r.call(fn::set_kick_target_from_angle, f.addr(), 0.0f, direction, 0.0f);
        f.flags_f2() &= static_cast<uint16_t>(~kick_target_pending);
    }
    if (m.status() == status_ended) {
        end_kick_move(r, f, by_rating(r, f, 3.3333f, 1.6666f), ball(r).direction(), 45, false);
    }
    if (m.current_frame() < 9.0f) {
        place_ahead(r, f, f.facing());
    }
}

// The shot's kick once its frame is due.
void shoot(const routine& r, const match_figure& f, float direction, float limit) {
    // From the kick on, the handler steps the frame by hand. The bit is cleared before the check,
    // so a refused shot runs out in the same way.
    model_of(r, f).flags() &= ~model_step_bit;
    if (!may_kick(r, f)) {
        f.control_flags() |= ball_move_done;
        return;
    }
    const match_ball b = ball(r);
    r.call(fn::set_kick_target_from_angle, f.addr(), 0.0f, b.possessor() != 0 ? f.facing().get() : b.direction().get(), 10.0f);
    if (!has_flag(f.flags_c0(), rated_kick)) {
        r.call(fn::launch_ball_low_type_14, f.addr(), direction, 0.7f, 1.5f);
        f.flags_f2() &= static_cast<uint16_t>(~kick_target_pending);
        run(r, fn::stop_horizontal_motion, f);
        b.flags_a() |= ball_played;
        run(r, dribble::fn::set_kick_error_value, f);
        b.run_on_speed() = limit;
    } else {
        kick_by_rating(r, f, direction, ram::shot_kick_speed(r.rdram()));
    }
    // This must follow the branches above, as the unrated one sets the run-on speed to the limit
    // and would overwrite the 3.0.
    if (f.animation() == second_touch_animation &&
        static_cast<double>(locomotion::abs_difference(r, f.facing(), direction)) > ram::shot_run_on_turn(r.rdram())) {
        b.run_on_speed() = 3.0f;
    }
}

// The second touch of a shot that turns into the target bearing.
void try_second_touch(const routine& r, const match_figure& f) {
    const match_model m = model_of(r, f);
    // Open only to an unrated kick in the first-touch animation, from frame 12 on. Starting the
    // second-touch animation below closes it again.
    if (has_flag(f.flags_c0(), rated_kick) || f.animation() != first_touch_shot_animation ||
        has_flag(f.control_flags(), idle) || !(m.current_frame() >= 12.0f)) {
        return;
    }
    const bool mirrored = (m.flags() & model_bits::mirrored::mask) != 0;
    const double offset = mirrored ? ram::second_touch_angle_mirrored(r.rdram()) : ram::second_touch_angle(r.rdram());
    const auto g = static_cast<float>(static_cast<double>(f.facing().get()) + offset);
    if (!(locomotion::abs_difference(r, g, f.target_angle()) < second_touch_window)) {
        return;
    }
    const control_record k = control_of(r, f);
    // The hold counter and the requests are saved before the change of action and written back
    // after it, so the player's input carries over into the second touch.
    const uint16_t held = k.hold_counter();
    const uint16_t requests = k.collected_requests();
    set_action(r, f, action_second_touch);
    k.hold_counter() = held;
    k.collected_requests() = requests;
    f.action_float(4) = f.target_angle().get();
    start_animation(r, f, second_touch_animation);
    const match_ball b = ball(r);
    b.flags_a() &= ~ball_held;
    b.speed() = 1.2f;
    f.speed() = f.speed() * 0.5f;
    r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.heading().get());
}

void run_shot_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_shot_handler);
    const match_figure f = r.arg<match_figure>();
    start_stepped_move(r, f);
    const match_model m = model_of(r, f);
    const bool slow_start = m.base_animation() == 334;
    // A shot without the slow start must kick on its first frame. The test is a strict
    // greater-than, so the limit lies just below zero to let frame 0 pass.
    const float kick_frame = slow_start ? 4.0f : -0.1f;
    const float run_on_frame = slow_start ? 12.0f : 4.0f;
    const float limit = by_rating(r, f, 3.0f, 2.3f);
    const float direction = f.action_float(4);
    if (m.current_frame() > run_on_frame) {
        f.speed() = std::min(f.speed() + 1.0f, limit);
        const float speed = f.speed();
        // Outside open play the shooter moves at half his speed, which he keeps.
        r.call(fn::set_velocity_from_heading, f.addr(), play_phase(r) != 0 ? speed * 0.5f : speed, direction);
        f.speed() = speed;
        run(r, fn::apply_horizontal_velocity, f);
    }
    if (m.current_frame() > kick_frame && !has_flag(f.control_flags(), ball_move_done)) {
        shoot(r, f, direction, limit);
    }
    if ((m.flags() & model_step_bit) == 0) {
        // The step runs from 1.7777 at rating 0 to 2.7777 at 105. From frame 0 to the end at 16
        // that is ten steps for the weakest player, since nine give only 15.9993, and six for the
        // best.
        m.current_frame() = m.current_frame() + (rating_step * kick_rating(r, f) + 1.7777f);
    }
    if (m.current_frame() >= 16.0f) {
        run(r, fn::clear_control_counters, f);
        f.speed() = 1.66666f;
        // The path step and the heading towards it are set before the dribble is resumed, and
        // path_steering is switched on after it.
        ram::dribble_path_step(rdram) = 10;
        f.heading() = r.call<float>(fn::get_angle_to_path_step, f.addr(), 10);
        run(r, fn::resume_dribble_with_requests, f);
        if (f.action_id() == action_dribble) {
            start_animation(r, f, 46);
        }
        f.lean() = 0;
        ball(r).flags_a() &= ~ball_played;
        f.flags_f2() |= path_steering;
    }
    place_ahead(r, f, f.facing());
    // Comes last because it can replace the action, the direction slot and the animation, all of
    // which the steps above still read.
    try_second_touch(r, f);
}

} // namespace

routine_table kick_move_routines() {
    // The handlers have internal linkage and leave this unit through the table alone, so a new one
    // needs its entry here. The array is static because it must outlive the call.
    static constexpr routine_entry table[] = {
        US_ROUTINE(kick_after_back_heel),
        US_ROUTINE(start_back_heel_move),
        US_SECTION_ROUTINE(dribble, set_kick_error_value),
        US_ROUTINE(interpolate_by_rating),
        US_ROUTINE(step_skill_move),
        US_ROUTINE(run_sharp_turn_kick_handler),
        US_ROUTINE(run_quick_side_kick_handler),
        US_ROUTINE(run_slow_side_kick_handler),
        US_ROUTINE(run_collect_and_kick_handler),
        US_ROUTINE(run_curve_kick_handler),
        US_ROUTINE(run_shot_handler),
    };
    return {match_player_section, table};
}

} // namespace us::match
