// What changes a dribbler's run: the sharp turn with the ball that plays it back behind the
// player, the moves the buttons ask for (the close turns and the side flick, with the side
// flick's own frames), the choice made when the dribbler takes the ball again, the lean into a
// bend and the run-up animation near the opposing goal.
#include <algorithm>
#include <cmath>

#include "../locomotion/locomotion_access.hpp"
#include "handlers_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace handlers;

using locomotion::clear_mirror;
using locomotion::mirror_when;
using locomotion::model_of;
using locomotion::set_mirror;
using locomotion::start_animation;
using locomotion::wrapped_difference;

constexpr uint32_t pushing_ball = 0x1;          // figure +0xC4
constexpr uint32_t move_asked = 0x40;           // figure +0xC4
constexpr uint32_t move_started = 0x80;         // figure +0xC4
constexpr uint32_t ball_reachable = 0x1000000;  // figure +0xC4
constexpr uint32_t flick_busy = 0x2;            // figure +0xC8
constexpr uint32_t flick_left = 0x20;           // figure +0xC8
constexpr uint32_t flick_asked = 0x60;          // figure +0xC8
constexpr uint16_t idle = 0x8;                  // figure +0xE6
constexpr uint16_t sprint = 0x80;               // figure +0xE6
constexpr uint16_t turning_with_ball = 0x2;     // figure +0xE6
constexpr uint16_t lean_sides = 0x3000;         // figure +0xE6
// The side follows the sign of the lean counter. continue_dribble_animation tests the same two
// bits and turns 0x1000 into a lean of -4 and 0x2000 into +4, so the values must agree in both
// places.
constexpr uint16_t lean_negative = 0x1000;
constexpr uint16_t lean_positive = 0x2000;
constexpr uint16_t soft_push = 0x2;             // figure +0xEA
constexpr uint16_t run_up_button = 0x8;         // figure +0x10A
constexpr uint16_t path_steering = 0x8000;      // figure +0xF2
constexpr uint16_t flick_running = 0x20;        // figure +0xF2
constexpr uint16_t near_goal = 0x1;             // figure +0xFC
// start_first_time_touch needs this same bit set, as first_time_armed, while
// try_start_sharp_turn_with_ball needs it clear, so one state of the control word cannot start
// both.
constexpr uint32_t double_press = 0x80000;      // control word +0
constexpr uint32_t run_requests = 0x1800;       // control word +0
constexpr uint32_t second_press = 0x2000;       // control word +0
constexpr uint32_t first_time_touch = 0x200000; // ball flags +0x60
constexpr uint16_t look_ticks = 0x1;            // the frame's random halfword
constexpr uint32_t model_step_bit = 0x1;        // model flags

constexpr uint16_t action_dribble = 6;
constexpr uint16_t action_sharp_turn = 22;
constexpr uint16_t action_feint = 23;
constexpr uint16_t action_slow_down = 47;
constexpr uint16_t action_side_flick = 51;
constexpr uint16_t action_close_turn = 82;
constexpr uint16_t action_wide_turn = 83;
constexpr uint16_t near_side_turn = 318;
constexpr uint16_t far_side_turn = 237;
constexpr uint16_t far_side_turn_b = 320;
constexpr uint16_t side_flick_base = 412;
constexpr uint16_t move_start_animation = 147;
constexpr uint16_t close_turn_animation = 173;
constexpr uint16_t run_up_animation = 9;
constexpr uint16_t lean_light = 372;
constexpr uint16_t lean_full = 371;
constexpr uint16_t lean_marked = 373;
constexpr uint32_t status_lean_held = 4;
constexpr uint8_t run_class = 3;
constexpr int16_t lean_limit = 8;

constexpr float eighth_pi = 0.3926991f;
constexpr float sixteenth_pi = 0.19634955f;
constexpr float sixth_pi = 0.5235988f;
constexpr float quarter_pi = 0.7853982f;
constexpr float three_quarter_pi = 2.3561945f;
constexpr float wide_turn_limit = 1.5882496f; // 91 degrees

void launch_low(const routine& r, const match_figure& f, float direction, float scale, float step) {
    r.call(fn::launch_ball_low_type_14, f.addr(), direction, scale, step);
}
// The run requests of the control word and its turn sum are spent.
void clear_run_requests(const control_record& k) {
    k.flags() &= ~run_requests;
    k.rotation_sum() = 0.0f;
}

// The close turn 82 onto the target bearing, with the ball kept at the possessor's feet.
void start_close_turn(const routine& r, const match_figure& f) {
    set_action(r, f, action_close_turn);
    start_animation(r, f, close_turn_animation);
    // Both callers come here with the target within 22.5 degrees of the facing, so snapping the
    // facing to it is a small jump. It has to happen before keep_ball_at_feet, which measures and
    // places the ball by the facing.
    f.action_float(4) = f.target_angle().get();
    f.facing() = f.target_angle().get();
    // keep_ball_at_feet makes no possession test itself, so this one stops a figure without the
    // ball from moving it.
    if (ball(r).possessor() == f.addr()) {
        run(r, s1::fn::keep_ball_at_feet, f);
    }
}

void try_start_sharp_turn_with_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_start_sharp_turn_with_ball);
    const auto [f, turn] = r.args<match_figure, float>();
    if (has_flag(control_of(r, f).flags(), double_press) || !has_flag(f.control_flags(), sprint) ||
        !(turn > three_quarter_pi)) {
        r.ret(0);
        return;
    }
    const match_ball b = ball(r);
    // From here on a refusal still leaves this ball flag set; the gate above returns without
    // touching the ball.
    b.flags_a() |= first_time_touch;
    if (f.speed() < b.speed()) {
        r.ret(0);
        return;
    }
    const float off_ball = std::fabs(f.facing() - b.direction());
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const float t = wrapped_difference(r, f.facing(), opponents.reference_ball_angle());
    const uint8_t trait = r.view<team_player>(f.player()).foot_trait();
    // The trait decides which side of the opponents' reference angle is near: 14 or less needs t
    // below zero, 85 or more needs t of zero or above, and 15 to 84 is far on either side. A trait
    // of 10 is near with t = -0.3 and far with t = 0.3.
    const bool near = (trait <= 14 && t < 0.0f) || (trait > 84 && t >= 0.0f);
    const int32_t step_limit = near ? 7 : 6;
    if (b.steps_since_kick() <= 4 || !(off_ball < sixteenth_pi)) {
        r.ret(0);
        return;
    }
    // The near turn has the tighter reach, 2 instead of 5, but tolerates one step more: it accepts
    // meeting steps 0 to 6, the far turn 0 to 5. A negative step means the ball is not met.
    const int32_t n = meeting_step(r, f, near ? 2.0f : 5.0f, 15);
    if (n < 0 || n >= step_limit) {
        r.ret(0);
        return;
    }
    set_action(r, f, action_sharp_turn);
    f.action_float(2) = f.facing().get();
    f.action_float(3) = static_cast<float>(static_cast<double>(f.facing().get()) + ram::sharp_turn_kick_offset(rdram));
    clear_mirror(r, f);
    uint16_t base;
    if (near) {
        if (t < 0.0f) {
            set_mirror(r, f);
            f.action_half(0) = 1;
        }
        f.flags_c4() |= pushing_ball;
        base = near_side_turn;
    } else {
        if (t >= 0.0f) {
            f.action_half(0) = 1;
            set_mirror(r, f);
        }
        base = has_flag(ram::step_random(rdram), look_ticks) ? far_side_turn : far_side_turn_b;
    }
    const match_model m = model_of(r, f);
    m.base_animation() = base;
    m.current_frame() = 0.0f;
    m.flags() &= ~model_step_bit;
    f.control_flags() |= turning_with_ball;
    r.ret(1);
}

// The button moves' frame; true when the close turn 82 was entered.
bool button_moves(const routine& r, const match_figure& f, float y, float a) {
    // The two flags make four cases, read before anything changes so that one call handles just
    // one of them: neither set leaves the run to the run-up and the lean, asked alone starts the
    // move, started alone winds it down, and both together look for a turn.
    const bool asked = has_flag(f.flags_c4(), move_asked);
    const bool started = has_flag(f.flags_c4(), move_started);
    if (!started) {
        if (asked) {
            ball(r).flags_a() |= first_time_touch;
            f.flags_c4() |= move_started;
            start_animation(r, f, move_start_animation);
        } else if (f.animation() != run_up_animation &&
                   (!has_flag(f.random_bits(), near_goal) || r.call(fn::try_start_goal_approach_animation, f.addr()) == 0)) {
            // Skipped while the run-up animation plays and in the call that starts it:
            // try_start_goal_approach_animation returns 1 once it has done so, and a lean
            // animation could replace it at once.
            r.call(fn::update_lean_animation, f.addr(), y, a);
        }
        return false;
    }
    if (!asked) {
        f.flags_c4() &= ~move_started;
        run(r, fn::clear_control_counters, f);
        f.lean() = 0;
        start_animation(r, f,
                        static_cast<uint16_t>(r.call(fn::choose_free_run_animation, f.addr(), uint32_t{run_class})));
        return false;
    }
    const float d = wrapped_difference(r, f.facing(), f.target_angle());
    const float h = std::fabs(d);
    if (h < eighth_pi) {
        if (f.ball_distance() < 5.0f && has_flag(f.flags_c4(), ball_reachable) && !has_flag(f.control_flags(), idle)) {
            start_close_turn(r, f);
            return true;
        }
        return false;
    }
    // From 22.5 up to 91 degrees the wide turn starts if the ball can be met; at 2.0 radians
    // nothing is started and the flags stay for a later call. The result is false even when this
    // turn starts, because it reports the close turn alone.
    if (h <= wide_turn_limit && meeting_step(r, f, 5.0f, 7) >= 0) {
        set_action(r, f, action_wide_turn);
        f.action_float(4) = f.target_angle().get();
        mirror_when(r, f, d > 0.0f);
    }
    return false;
}

void run_dribble_button_moves(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_dribble_button_moves);
    const auto [f, y, a] = r.args<match_figure, float, float>();
    r.ret(button_moves(r, f, y, a) ? 1 : 0);
}

// The sprinting dribbler plays the ball on ahead of him, at most a quarter turn off his run.
void push_ball_on(const routine& r, const match_figure& f, const control_record& k) {
    f.flags_c4() |= pushing_ball;
    const float heading = f.heading();
    const float d = wrapped_difference(r, heading, f.target_angle());
    // Within 45 degrees the ball goes exactly to the target; beyond that the kick is held to 45
    // degrees off the heading. With heading 0 and d = 1.2, g is 0.785.
    const float g = std::fabs(d) <= quarter_pi ? f.target_angle().get() : (d > 0.0f ? heading + quarter_pi : heading - quarter_pi);
    // Rebuilt from the lean counter before continue_dribble_animation, which reads these bits to
    // choose between a turning and a straight animation. A lean of 0 leaves both clear.
    f.control_flags() &= static_cast<uint16_t>(~lean_sides);
    if (f.lean() > 0) {
        f.control_flags() |= lean_positive;
    }
    if (f.lean() < 0) {
        f.control_flags() |= lean_negative;
    }
    if (r.call(scene3d::fn::get_random_below, 2u) != 0) {
        run(r, fn::continue_dribble_animation, f);
    }
    run(r, s1::fn::keep_ball_at_feet, f);
    if (!has_flag(f.request_flags(), soft_push)) {
        const recomp::StackFrame frame(r.ctx(), 8);
        r.call(fn::get_kick_strength_factors, f.addr(), frame.addr());
        const mem_span<float> factors = r.span<float>(frame.addr(), 2);
        launch_low(r, f, g, factors[0], factors[1]);
    } else {
        launch_low(r, f, g, 0.001f, 1.0f);
    }
    f.flags_c8() &= ~flick_asked;
    clear_run_requests(k);
}

// Requests are served in a fixed order: side flick, close turn moves, then idle, sprint and the
// plain dribble. The result is 1 for the first two and 0 for the rest, even when push_ball_on has
// launched the ball.
void act_on_regained_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::act_on_regained_ball);
    const match_figure f = r.arg<match_figure>();
    f.flags_c4() &= ~pushing_ball;
    f.flags_f2() &= static_cast<uint16_t>(~path_steering);
    const control_record k = control_of(r, f);
    if (has_flag(f.flags_c8(), flick_asked)) {
        clear_run_requests(k);
        set_action(r, f, action_side_flick);
        f.flags_f2() |= flick_running;
        f.action_float(1) = has_flag(f.flags_c8(), flick_left) ? f.facing() - sixth_pi : f.facing() + sixth_pi;
        run(r, fn::run_side_flick_move, f);
        r.ret(1);
        return;
    }
    if (has_flag(f.flags_c4(), move_asked)) {
        k.flags() &= ~second_press;
        // choose_ball_control_action repeats this angle test with the same limit, so from here it
        // ends in a back-heel or a turn, not in its straight touch. It also clears move_asked,
        // through clear_control_counters.
        if (std::fabs(wrapped_difference(r, f.facing(), f.target_angle())) > eighth_pi) {
            run(r, fn::choose_ball_control_action, f);
        } else if (!has_flag(f.flags_c4(), ball_reachable) || has_flag(f.control_flags(), idle)) {
            set_action(r, f, action_feint);
        } else {
            start_close_turn(r, f);
        }
        r.ret(1);
        return;
    }
    if (has_flag(f.control_flags(), idle)) {
        set_action(r, f, action_slow_down);
    } else if (has_flag(f.control_flags(), sprint)) {
        push_ball_on(r, f, k);
    } else {
        set_action(r, f, action_dribble);
    }
    r.ret(0);
}

void run_side_flick_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_side_flick_move);
    const match_figure f = r.arg<match_figure>();
    const match_model m = model_of(r, f);
    const float direction = f.action_float(1);
    if (f.action_step() == 0) {
        f.flags_c8() |= flick_busy;
        f.action_step() = 1;
        m.base_animation() = side_flick_base;
        m.current_frame() = 0.0f;
        m.flags() &= ~model_step_bit;
        mirror_when(r, f, wrapped_difference(r, f.facing(), direction) > 0.0f);
        return;
    }
    run(r, fn::set_model_flag_8, f);
    run(r, fn::apply_horizontal_velocity, f);
    m.current_frame() = m.current_frame() + 2.5f;
    // From frame 0 in steps of 2.5 the animation stands at 30 after twelve advances and at 32.5
    // after the thirteenth, which is the one that releases the ball.
    if (m.current_frame() > 31.0f) {
        launch_low(r, f, direction, 1.0f, 1.0f);
        // Ends the flick: the action changes and the flick request bits are cleared, so the next
        // regained ball does not start another flick from the same request.
        r.call(fn::start_dribble_at_speed, f.addr(), 2.0f, direction);
    }
}

void update_lean_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_lean_animation);
    const auto [f, y, a] = r.args<match_figure, float, float>();
    const int16_t before = f.lean();
    if (a > eighth_pi && !has_flag(f.control_flags(), idle)) {
        // The count moves one step per call and is held to -8..8; a y of 0 counts as negative. A
        // bend to the other side first has to unwind the old lean: from 3 it takes three calls to
        // get back to 0.
        f.lean() = static_cast<int16_t>(std::clamp(before + (y > 0.0f ? 1 : -1), -lean_limit, static_cast<int>(lean_limit)));
    } else {
        run(r, fn::decay_lean_counter, f);
    }
    const int16_t n = f.lean();
    const bool marked = f.celebration() == 1;
    uint32_t animation;
    // The animation changes only when the count stands at 4, at 8 or has just come back to 0; in
    // between, the current one runs on. An unmarked lean building from 0 gets 372 at 4 and 371 at
    // 8, and on the way back 372 again at 4.
    if (n == 4 || n == -4) {
        animation = marked ? lean_marked : lean_light;
    } else if (n == lean_limit || n == -lean_limit) {
        animation = marked ? lean_marked : lean_full;
    } else if (n == 0 && before != 0) {
        animation = r.call(fn::choose_free_run_animation, f.addr(), uint32_t{run_class});
    } else {
        return;
    }
    // A lean held at 8 selects the same animation on each call; returning here keeps it from being
    // started over and over.
    if (animation == f.animation()) {
        return;
    }
    // The model cannot take the change in this status, so the count goes back. Going from 3 to 4,
    // it returns to 3 and the next call can reach the threshold again instead of passing it
    // without an animation.
    if (model_of(r, f).status() == status_lean_held) {
        f.lean() = before;
        return;
    }
    mirror_when(r, f, n < 0);
    r.call(fn::start_locomotion_animation, f.addr(), animation);
}

void decay_lean_counter(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decay_lean_counter);
    const match_figure f = r.arg<match_figure>();
    // The second test sees the result of the first, but 1 becomes 0, which is not negative, so the
    // count moves by at most one and stops at 0.
    if (f.lean() > 0) {
        f.lean() = static_cast<int16_t>(f.lean() - 1);
    }
    if (f.lean() < 0) {
        f.lean() = static_cast<int16_t>(f.lean() + 1);
    }
}

void try_start_goal_approach_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_start_goal_approach_animation);
    const match_figure f = r.arg<match_figure>();
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    if (has_flag(f.request_flags(), soft_push) && has_flag(f.button_events(), run_up_button) && ball(r).half_e4() > 25 &&
        opponents.reference_ball_distance() < 400.0f) {
        start_animation(r, f, run_up_animation);
        r.ret(1);
        return;
    }
    r.ret(0);
}

} // namespace

// The listed routines share the rdram and ctx signature and are called through their fn addresses.
// Helpers such as button_moves and push_ball_on take typed arguments, are called directly and need
// no entry.
routine_table dribble_turn_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(try_start_goal_approach_animation),
        US_ROUTINE(decay_lean_counter),
        US_ROUTINE(update_lean_animation),
        US_ROUTINE(try_start_sharp_turn_with_ball),
        US_ROUTINE(run_dribble_button_moves),
        US_ROUTINE(act_on_regained_ball),
        US_ROUTINE(run_side_flick_move),
    };
    return {match_player_section, table};
}

} // namespace us::match
