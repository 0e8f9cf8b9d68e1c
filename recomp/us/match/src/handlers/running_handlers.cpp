// The per-frame handlers of a figure that runs without the ball, of one that brakes to a stop,
// of a ball holder who shields the ball against a marker and of one who turns on the spot with
// it; with the look-at-ball tick, the distance a team keeps from the spot of its opponents'
// restart and the direction the holder shields the ball in.
#include <cmath>

#include "../ball/ball_access.hpp"
#include "../locomotion/locomotion_access.hpp"
#include "handlers_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace handlers;

using locomotion::abs_difference;
using locomotion::clear_mirror;
using locomotion::console_cos;
using locomotion::console_sin;
using locomotion::model_of;
using locomotion::set_mirror;
using locomotion::start_animation;
using locomotion::wrapped_difference;

constexpr uint16_t human = 0x1;           // figure +0xE6
constexpr uint16_t idle = 0x8;            // figure +0xE6
constexpr uint16_t stick_steered = 0x40;  // figure +0xE6
constexpr uint16_t sprint = 0x80;         // figure +0xE6
constexpr uint32_t action_record_set = 0x400;    // figure +0xC4
constexpr uint32_t in_contact = 0x2000;          // figure +0xC4
constexpr uint32_t aerial_run = 0x400000;        // figure +0xC4
// The bits of aerial_run and action_record_set together; either one keeps the stick from steering
// the run.
constexpr uint32_t not_stick_steered_c4 = 0x400400;
constexpr uint16_t faces_ball = 0x4;             // figure +0xE8
constexpr uint16_t slow_facing_turn = 0x400;     // figure +0xE8
constexpr uint16_t not_stick_steered_e8 = 0x4018;
constexpr uint16_t stumbles = 0x8000;            // figure +0xE8
// Lets a figure marked idle carry on running instead of stopping in run_move_handler.
constexpr uint16_t request_moves_on = 0x1;       // figure +0xEA
constexpr uint16_t slowed_gait = 0x2;            // figure +0xF2
constexpr uint32_t shield_button = 0x1;          // control word +0
constexpr uint32_t shields_ball = 0x800;         // squad member word +0
constexpr uint16_t look_ticks = 0x1;             // the frame's random halfword
constexpr uint16_t shield_turning = 0x1;         // shield handler flags +0xCE
constexpr uint16_t shield_long_hold = 0x2;

constexpr uint32_t action_frames = 0xCC; // s16 frame counter (look ticks, shielding), or the turn side
constexpr uint32_t shield_flags = 0xCE;

constexpr uint16_t action_stand = 3;
constexpr uint16_t action_stand_with_ball = 5;
constexpr uint16_t action_dribble = 6;
constexpr uint16_t action_turn_with_ball = 17;
constexpr uint16_t action_sharp_turn = 18;
constexpr uint16_t action_back_heel = 25;
constexpr uint16_t action_stumble = 46;
constexpr uint16_t action_slow_down = 47;
constexpr uint16_t pushed_kick_type = 25;
constexpr uint16_t pushed_ball_frames = 4;
constexpr uint32_t status_ended = 1;
constexpr uint32_t status_turned = 8;
constexpr uint32_t status_look_up = 10;
constexpr uint32_t status_hold_end = 12;
constexpr uint32_t status_run_ended = 24;
constexpr uint8_t featured_player_mode = 5;
constexpr uint8_t run_class = 3;
constexpr int16_t look_interval = 30;
constexpr int16_t long_hold_frames = 30;
// The counter restarts from here after a long hold, so the next one comes 60 frames later, not 30.
constexpr int16_t long_hold_rest = -30;
constexpr int16_t shield_refresh = 10;

// 12 degrees; the angles below are 18, 120 and 157.5 degrees.
constexpr float fifteenth_pi = 0.20943952f;
constexpr float tenth_pi = 0.31415927f;
constexpr float two_thirds_pi = 2.0943952f;
constexpr float seven_eighths_pi = 2.7488935f;
constexpr float centre_line_reach = 200.0f;
// A figure between 86 and 90 from the spot is set at 91, which lies outside the band, so he is not
// moved again until he steps back in.
constexpr float circle_inner = 86.0f;
constexpr float circle_outer = 90.0f;
constexpr float restart_distance = 91.0f;
constexpr float shield_turn = 0.3f;
constexpr float shield_run_speed = 2.28f;

// Returns a reference into the figure, so assigning to it stores the counter in game memory. The
// same halfword holds the side in run_turn_with_ball_handler, so its meaning depends on the
// current action.
mem_ref<int16_t> frames(const routine& r, const match_figure& f) { return figure_s16(r, f, action_frames); }

void place_ball_ahead(const routine& r, const match_figure& f) {
    r.call(fn::place_ball_ahead_of_holder, f.addr(), f.facing().get());
}

bool restart_distance_rule(const routine& r) { return ram::stoppage_counter(r.rdram()) != 0; }

// The commentary triggers of a ball holder who stands with the ball.
void raise_holder_cues(const routine& r, const match_figure& f) {
    for (const recomp::fn_addr cue : {fn::check_carrier_closely_marked, fn::check_carrier_out_wide,
                                      fn::check_carrier_near_goal, fn::start_featured_possession_watch}) {
        run(r, cue, f);
    }
}

// The start of a frame of a ball holder standing with the ball: the commentary triggers, the
// ball ahead of him, a first touch (which ends the frame: true) and the shielding direction of
// the special-role player.
bool start_holder_frame(const routine& r, const match_figure& f) {
    raise_holder_cues(r, f);
    // The ball is placed before the first touch is chosen, so that choice works with its position
    // for this frame.
    place_ball_ahead(r, f);
    if (returns_nonzero(r, fn::choose_first_touch_action, f)) {
        return true;
    }
    // May clear the idle bit and set a new target angle. The handlers test both after this call,
    // so the shielding turn starts in the same frame.
    if (ball(r).request_figure() == f.addr()) {
        run(r, fn::update_shield_direction, f);
    }
    return false;
}

// The upper and lower bounds of a running figure's speed.
struct speed_bounds {
    float upper;
    float lower;
};

// Starts from 0.1 to 2.28, or to 1.5 for a tired figure, and then adjusts. The caller may still
// replace both bounds, for a pushed ball and then for a sprint.
speed_bounds running_bounds(const routine& r, const match_figure& f, bool control) {
    speed_bounds s{locomotion::is_tired(r, f) ? 1.5f : 2.28f, 0.1f};
    if (has_flag(f.flags_f2(), slowed_gait)) {
        s.upper = 0.5f;
    }
    // The floor rises to 1.0 for an uncontrolled figure asked to go faster than 1.0, and for a
    // controlled one with no action record set.
    if ((!control && f.speed_limit() > 1.0f) || (control && !has_flag(f.flags_c4(), action_record_set))) {
        s.lower = 1.0f;
    }
    return s;
}

// The ball the figure pushed on rolls along with it for its first frames.
void follow_pushed_ball(const routine& r, const match_figure& f, speed_bounds& s) {
    const match_ball b = ball(r);
    // All four must fit: a push by this very figure, no bounce since, and no aerial run. Otherwise
    // the bounds stay as they came in.
    if (b.kick_type() != pushed_kick_type || b.last_touch() != f.addr() ||
        ball_flight::ball_ram::bounce_counter(r.rdram()) != 0 || has_flag(f.flags_c4(), aerial_run)) {
        return;
    }
    // Holds for as long as the conditions above do, while the ball itself is steered only in steps
    // 0 to 3. A sprint overrides these bounds later in run_move_handler.
    s = {1.4f, 0.0f};
    if (b.steps_since_kick() < pushed_ball_frames) {
        // The ball takes the runner's heading, and its velocity has to be rebuilt from direction
        // and speed or the change would not reach its motion.
        b.direction() = f.heading().get();
        b.speed() = has_flag(f.control_flags(), sprint) ? 2.5f : 1.8f;
        r.call(fn::set_ball_velocity_from_direction, ram::ball_pointer(r.rdram()).get());
    }
}

void turn_while_running(const routine& r, const match_figure& f) {
    if (f.facing_sector() != 0 || has_flag(f.flags_e8(), faces_ball)) {
        run(r, fn::turn_facing_towards_ball_bearing, f);
        return;
    }
    const float target = f.target_angle();
    // Outside the run class only the facing turns, by up to 12 degrees. The heading is left alone
    // because run_move_handler then moves the figure along target_angle.
    if (f.gait_class() != run_class) {
        r.call(fn::turn_angle_towards, target, fifteenth_pi, f.facing().addr());
        return;
    }
    // Faster runners turn less per frame: speed 2 gives 0.157 rad, about 9 degrees, and speed 3
    // about 6 degrees.
    const float step = tenth_pi / f.speed();
    r.call(fn::turn_angle_towards, target, step, f.heading().addr());
    const bool slow = has_flag(f.flags_e8(), slow_facing_turn);
    // With the slow flag the facing takes the fixed 12 degree step while the heading keeps its
    // own. A nonzero answer from the turn ends that mode.
    if (r.call(fn::turn_angle_towards, target, slow ? fifteenth_pi : step, f.facing().addr()) != 0) {
        f.flags_e8() &= static_cast<uint16_t>(~slow_facing_turn);
    }
}

// One frame of running: a lunge or an idle figure ends it early, then come the speed bounds,
// speed, turning, movement, restart distance, animation and body contact.
void run_move_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_move_handler);
    const match_figure f = r.arg<match_figure>();
    if (kernel::ram::match_mode(rdram) == featured_player_mode) {
        locomotion::raise_featured_player_cues(r, f);
    }
    if (returns_nonzero(r, fn::start_button_lunge, f)) {
        return;
    }
    // Stands before the idle exit, so the look timer advances even on the frame in which the
    // figure stops.
    run(r, fn::tick_look_at_ball_timer, f);
    const bool control = controlled(r, f);
    speed_bounds s = running_bounds(r, f, control);
    follow_pushed_ball(r, f, s);
    const match_ball b = ball(r);
    const bool kicker = b.kicker() == f.addr();
    // An idle figure stops unless his request moves him on or he is the kicker.
    if (has_flag(f.control_flags(), idle) && !has_flag(f.request_flags(), request_moves_on) && !kicker) {
        // Controlled, or in animation 3 or higher, he changes action at once: at speed 2.0 or more
        // he slows down first, below that he stands. Otherwise he waits for a stopped phase or for
        // status 24. The frame ends without movement in each case.
        if (control || f.animation() >= 3) {
            set_action(r, f, f.speed() >= 2.0f ? action_slow_down : action_stand);
        } else if (play_phase(r) != 0 || model_of(r, f).status() == status_run_ended) {
            set_action(r, f, action_stand);
        }
        return;
    }
    const bool sprinting = has_flag(f.control_flags(), sprint);
    if (sprinting) {
        // Replaces both bounds, including those set for a slowed gait or a pushed ball.
        s = {f.full_speed(), 2.3f};
    }
    // Stick steering needs a controlled figure who is not the kicker, the stick flag, and none of
    // the blocking bits in the two flag words.
    const bool steered = has_flag(f.control_flags(), stick_steered) && !has_flag(f.flags_c4(), not_stick_steered_c4) &&
                         !has_flag(f.flags_e8(), not_stick_steered_e8) && !kicker && control;
    if (steered) {
        run(r, fn::snap_target_angle_to_reverse, f);
        r.call(fn::update_running_speed_by_stick, f.addr(), s.upper, s.lower);
    } else {
        r.call(fn::update_running_speed_clamped, f.addr(), s.upper, s.lower);
    }
    // Sprinting more than 120 degrees away from the target goes into the sharp turn, and the
    // figure is not moved this frame.
    if (sprinting && abs_difference(r, f.heading(), f.target_angle()) > two_thirds_pi &&
        !has_flag(f.flags_c4(), action_record_set)) {
        set_action(r, f, action_sharp_turn);
        return;
    }
    turn_while_running(r, f);
    // Must match turn_while_running: the run class turns and follows its heading, the other gaits
    // go straight towards the target angle.
    move_along(r, f, f.gait_class() == run_class ? f.heading().get() : f.target_angle().get());
    // Comes after the movement because it corrects the position just reached.
    if (steered && restart_distance_rule(r)) {
        run(r, fn::keep_out_of_restart_circle, f);
    }
    run(r, fn::select_locomotion_animation, f);
    run(r, fn::react_to_body_contact, f);
}

void tick_look_at_ball_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tick_look_at_ball_timer);
    const match_figure f = r.arg<match_figure>();
    const mem_ref<int16_t> n = frames(r, f);
    // A look in progress is advanced each frame. A new one can start only when the counter is a
    // multiple of 30 and the step's random bit is set, so frames 0, 30 and 60 each get a chance.
    if (f.look_state() != 0) {
        run(r, fn::step_look_towards_ball, f);
    } else if (has_flag(ram::step_random(rdram), look_ticks) && n % look_interval == 0) {
        const uint32_t base = model_of(r, f).base_animation();
        if (base != 267 && base != 472 && f.facing_sector() == 0 && f.heading_sector() == 0 && play_phase(r) == 0) {
            run(r, fn::start_fixed_look, f);
        }
    }
    // Counts during a look as well. The cast wraps 32767 to -32768, and the test for multiples of
    // 30 also works on negative values.
    n = static_cast<int16_t>(n + 1);
}

void run_brake_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_brake_handler);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    // Whoever has the ball may go into a first touch, anyone else into a lunge; either one ends
    // the braking frame.
    if (returns_nonzero(r, b.possessor() == f.addr() ? fn::choose_first_touch_action : fn::start_button_lunge, f)) {
        return;
    }
    // Loses 0.5 per frame and stops at zero: 1.2 becomes 0.7, then 0.2, then 0.
    f.speed() = std::max(f.speed() - 0.5f, 0.0f);
    r.call(fn::set_velocity_from_heading, f.addr(), f.speed().get(), f.heading().get());
    // The ball's named figure 0 gets his velocity set but is not moved by it here.
    if (b.named_figure(0) != f.addr()) {
        run(r, fn::apply_horizontal_velocity, f);
    }
    if (has_flag(f.control_flags(), human) && restart_distance_rule(r)) {
        run(r, fn::keep_out_of_restart_circle, f);
    }
    place_ball_ahead(r, f);
    // Braking lasts until the figure is no longer idle or the animation reports its end, whichever
    // comes first.
    if (!has_flag(f.control_flags(), idle) || model_of(r, f).status() == status_ended) {
        set_action(r, f, action_stand_with_ball);
    }
}

void keep_out_of_restart_circle(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::keep_out_of_restart_circle);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    // Only the team recorded as conceding has to keep its distance.
    if (f.team() != b.conceding_team()) {
        return;
    }
    const float z = static_cast<float>(b.restart_z().get());
    const float x = static_cast<float>(b.restart_x().get());
    const recomp::StackFrame frame(r.ctx(), 8);
    // The call returns the angle from the spot to the figure and writes two floats to the stack
    // frame, the second being the distance.
    const float a = r.call<float>(fn::get_angle_and_distance_to_point, z, x, f.pos_z().get(), f.pos_x().get(), frame.addr());
    const float d = r.span<float>(frame.addr(), 2)[1];
    if (d > circle_inner && d < circle_outer) {
        // Keeps the angle and changes only the distance, with cosine for z and sine for x. With
        // the spot at 0, 0, a figure at z 88 and x 0 is moved to z 91.
        f.pos_z() = z + restart_distance * console_cos(r, a);
        f.pos_x() = x + restart_distance * console_sin(r, a);
    }
}

// The contact partner of a figure in body contact; a figure in contact with none is bad data.
match_figure contact_partner(const routine& r, const match_figure& f) {
    if (f.contact_partner() == 0) {
        r.fatal("figure 0x%08X is in body contact with no partner\n", f.addr());
    }
    return r.view<match_figure>(f.contact_partner());
}

// The turning stance while the holder turns his back to the marker in contact with him.
void shield_stance(const routine& r, const match_figure& f) {
    const mem_ref<uint16_t> flags = figure_u16(r, f, shield_flags);
    const bool contact = has_flag(f.flags_c4(), in_contact);
    // Turning holds the frame counter at 0, so a long hold cannot begin meanwhile. When the model
    // reports status 8 the stance repeats if contact lasts; otherwise both flags drop and the
    // closing animation starts.
    if (has_flag(flags, shield_turning)) {
        frames(r, f) = 0;
        if (model_of(r, f).status() == status_turned) {
            if (contact) {
                start_animation(r, f, 22);
            } else {
                flags = static_cast<uint16_t>(flags & ~(shield_turning | shield_long_hold));
                start_animation(r, f, 21);
            }
        }
        return;
    }
    if (!contact) {
        return;
    }
    // Sector of the marker's bearing relative to the holder's facing. Only 3 and 4 on either side
    // start the turn; a marker in another sector leaves the stance unchanged.
    const auto s = static_cast<int32_t>(
        r.call(fn::get_signed_angle_sector, f.facing().get(), contact_partner(r, f).ball_bearing().get()));
    if (s == 3 || s == 4 || s == -3 || s == -4) {
        flags = static_cast<uint16_t>(flags | shield_turning);
        // Mirroring is cleared first and set again for negative sectors, so animation 20 serves
        // both sides.
        clear_mirror(r, f);
        start_animation(r, f, 20);
        if (s < 0) {
            set_mirror(r, f);
        }
    }
}

// The holder looks up: towards the centre line when near it, else to the side it lies on.
void look_up_animation(const routine& r, const match_figure& f) {
    if (std::fabs(f.pos_x().get()) < centre_line_reach) {
        start_animation(r, f, r.call(scene3d::fn::get_random_below, 2u) == 1 ? 89 : 88);
        return;
    }
    // The target has the figure's own z and x 0, the nearest point of the centre line.
    const float a = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(), f.pos_z().get(), 0.0f);
    const bool positive = wrapped_difference(r, f.facing(), a) > 0.0f;
    const bool mirrored = (model_of(r, f).flags() & model_bits::mirrored::mask) != 0;
    // Mirroring swaps the sides: a line on the positive side gives 90 on a plain model and 91 on a
    // mirrored one.
    start_animation(r, f, positive != mirrored ? 90 : 91);
}

void keep_shielding(const routine& r, const match_figure& f) {
    shield_stance(r, f);
    const mem_ref<int16_t> n = frames(r, f);
    n = static_cast<int16_t>(n + 1);
    // Equality makes this fire once per count, on the frame that reaches 30.
    if (n == long_hold_frames) {
        figure_u16(r, f, shield_flags) |= shield_long_hold;
        start_animation(r, f, 78);
    }
    // Read once, after the animations above may have started. Both tests below use this value, so
    // a look-up started here cannot also pass as the end of the hold.
    const uint32_t status = model_of(r, f).status();
    if (status == status_look_up) {
        look_up_animation(r, f);
    }
    if (status == status_hold_end) {
        start_animation(r, f, 92);
        n = long_hold_rest;
        figure_u16(r, f, shield_flags) &= static_cast<uint16_t>(~(shield_turning | shield_long_hold));
    }
    const match_ball b = ball(r);
    if (b.request_figure() == f.addr()) {
        const bool shields = has_flag(r.view<team_player>(f.player()).skill_flags(), shields_ball);
        // A player without the shielding skill always turns. One with it turns only when idle and
        // with the opponent more than 12 beyond the threshold: with a threshold of 20, a distance
        // of 33 turns him and 31 does not.
        if (!shields || (ram::shield_threshold(r.rdram()) + 12.0f < ram::shield_distance(r.rdram()) &&
                         has_flag(f.control_flags(), idle))) {
            if (b.active_control() == 0) {
                r.fatal("no control record is active while figure 0x%08X shields the ball\n", f.addr());
            }
            const match_figure c = r.view<match_figure>(r.view<control_record>(b.active_control()).figure());
            r.call(fn::turn_angle_towards, c.ball_bearing().get(), fifteenth_pi, f.facing().addr());
        }
    }
    // Tested last, so a stumble overrides whatever the shielding did this frame.
    if (has_flag(f.flags_e8(), stumbles)) {
        set_action(r, f, action_stumble);
    }
}

void run_shield_ball_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_shield_ball_handler);
    const match_figure f = r.arg<match_figure>();
    if (start_holder_frame(r, f)) {
        return;
    }
    // The control check stands first because the record is read only for a controlled figure.
    const bool button = controlled(r, f) && has_flag(control_of(r, f).flags(), shield_button);
    if (button || has_flag(f.control_flags(), idle)) {
        keep_shielding(r, f);
        return;
    }
    // A sprint almost straight backwards, more than 157.5 degrees off the facing, becomes a back
    // heel; a smaller change of direction turns with the ball.
    if (has_flag(f.control_flags(), sprint) && abs_difference(r, f.facing(), f.target_angle()) > seven_eighths_pi) {
        set_action(r, f, action_back_heel);
        // Stores the wanted direction in the new action's parameters before the move is started.
        f.action_float(3) = f.target_angle().get();
        run(r, fn::start_back_heel_move, f);
        return;
    }
    set_action(r, f, action_turn_with_ball);
}

void update_shield_direction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_shield_direction);
    const match_figure f = r.arg<match_figure>();
    if (play_phase(r) != 0 || !has_flag(r.view<team_player>(f.player()).skill_flags(), shields_ball)) {
        return;
    }
    const match_figure o = r.view<match_figure>(r.call(fn::get_first_ranked_opponent, f.addr()));
    // Stored on every pass, not only on a refresh, because keep_shielding compares it with the
    // threshold.
    ram::shield_distance(rdram) = o.ball_distance().get();
    const mem_ref<int16_t> countdown = ram::shield_countdown(rdram);
    countdown = static_cast<int16_t>(countdown - 1);
    // After a refresh to 10, ten calls count down to 0 and the eleventh goes below it and chooses
    // again. The branch for a distant opponent does not reset the count, so that case is
    // reconsidered on every call.
    if (countdown < 0) {
        if (ram::shield_threshold(rdram) > o.ball_distance()) {
            r.call(fn::set_shield_angle_from_figure, f.addr(), o.addr());
        } else {
            ram::shield_direction(rdram) = f.facing().get();
        }
    }
    const float direction = ram::shield_direction(rdram);
    // Small differences are ignored to about 17 degrees. Beyond that, clearing idle makes
    // run_shield_ball_handler leave the stance and turn towards the new target.
    if (abs_difference(r, f.facing(), direction) > shield_turn) {
        f.target_angle() = direction;
        f.speed_limit() = shield_run_speed;
        f.control_flags() &= static_cast<uint16_t>(~idle);
    }
}

void set_shield_angle_from_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_shield_angle_from_point);
    const auto [f, z, x] = r.args<match_figure, float, float>();
    // The angle runs from the point to the figure, so a holder facing that way has the point
    // behind him.
    ram::shield_direction(rdram) = r.call<float>(fn::get_angle_to_point, z, x, f.pos_z().get(), f.pos_x().get());
    ram::shield_countdown(rdram) = shield_refresh;
}

void set_shield_angle_from_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_shield_angle_from_figure);
    const auto [f, g] = r.args<match_figure, match_figure>();
    r.call(fn::set_shield_angle_from_point, f.addr(), g.pos_z().get(), g.pos_x().get());
}

void run_turn_with_ball_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_turn_with_ball_handler);
    const match_figure f = r.arg<match_figure>();
    if (start_holder_frame(r, f)) {
        return;
    }
    // Side 1 stands for a negative turn. If the target has moved to the other side of the facing,
    // the action is set anew and the frame ends without turning.
    const uint16_t side = wrapped_difference(r, f.facing(), f.target_angle()) < 0.0f ? 1 : 0;
    if (side != figure_u16(r, f, action_frames)) {
        set_action(r, f, action_turn_with_ball);
        return;
    }
    const uint8_t index = r.view<team_player>(f.player()).byte(0x24);
    const auto rating = static_cast<int32_t>(r.call(fn::compute_player_rating, f.addr(), uint32_t{index}, 16u));
    // A base rate plus a share that grows with the player's rating. The sum is formed in double
    // and narrowed to float once, at the call.
    const double rate = ram::ball_turn_rate_scale(rdram) * static_cast<double>(ram::ball_turn_rate(rdram).get()) +
                        ram::ball_turn_rating_scale(rdram) * static_cast<double>(ram::ball_turn_rating_rate(rdram).get()) *
                            static_cast<double>(rating);
    const bool arrived = r.call(fn::turn_angle_in_direction, f.target_angle().get(), static_cast<float>(rate),
                                f.facing().addr(), uint32_t{side}) != 0;
    // The three tests are independent and the last one that holds decides: arriving leads to the
    // dribble, idle replaces that with standing, and an ended animation sets the turn again.
    if (arrived) {
        set_action(r, f, action_dribble);
    }
    if (has_flag(f.control_flags(), idle)) {
        set_action(r, f, action_stand_with_ball);
        ball(r).held_offset_distance() = 0.0f;
    }
    if (model_of(r, f).status() == status_ended) {
        set_action(r, f, action_turn_with_ball);
    }
}

} // namespace

routine_table running_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_shield_angle_from_point),
        US_ROUTINE(set_shield_angle_from_figure),
        US_ROUTINE(update_shield_direction),
        US_ROUTINE(run_shield_ball_handler),
        US_ROUTINE(run_brake_handler),
        US_ROUTINE(run_turn_with_ball_handler),
        US_ROUTINE(keep_out_of_restart_circle),
        US_ROUTINE(tick_look_at_ball_timer),
        US_ROUTINE(run_move_handler),
    };
    return {match_player_section, table};
}

} // namespace us::match
