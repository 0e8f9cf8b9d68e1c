// The dribble: a figure that runs with the ball at its feet (phase 0), pushes it ahead when it
// sprints and runs after it until it takes it again (phase 1), handing over to the sharp turn,
// the button moves, the first touches, the turn with the ball and the stops; with the loss of the
// ball, the stop at the touchline and the look around.
#include <cmath>

#include "../locomotion/locomotion_access.hpp"
#include "handlers_access.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace handlers;

using locomotion::abs_difference;
using locomotion::console_cos;
using locomotion::console_sin;
using locomotion::mirror_when;
using locomotion::model_of;
using locomotion::wrapped_difference;

constexpr uint32_t pushing_ball = 0x1;          // figure +0xC4
constexpr uint32_t ball_reachable = 0x1000000;  // figure +0xC4
constexpr uint32_t flick_left = 0x20;           // figure +0xC8
constexpr uint32_t flick_right = 0x40;          // figure +0xC8
constexpr uint32_t flick_asked = 0x60;          // figure +0xC8
constexpr uint16_t request_handled = 0x4;       // figure +0xE6
constexpr uint16_t idle = 0x8;                  // figure +0xE6
constexpr uint16_t sprint = 0x80;               // figure +0xE6
constexpr uint16_t path_steering = 0x8000;      // figure +0xF2
constexpr uint32_t asks_left = 0x1000;          // control word +0
constexpr uint32_t asks_right = 0x800;          // control word +0
constexpr uint32_t run_requests = 0x1800;       // control word +0
constexpr uint32_t second_press = 0x10000000;   // control word +0
constexpr uint32_t ball_held = 0x10000;         // ball flags +0x60
constexpr uint32_t first_time_touch = 0x200000; // ball flags +0x60
constexpr uint32_t attack_flag = 0x1;           // team record +0xEA4
constexpr uint16_t attack_zone_cued = 0x4000;   // match-state remark halfword
constexpr uint32_t double_press_request = 0x2000; // the button word of a second press
constexpr uint32_t tired_level = 0xE0;          // squad member byte +0x3C
constexpr uint32_t dribble_bonus = 0x1;         // squad member word +0

constexpr uint16_t action_move = 4;
constexpr uint16_t action_stand_with_ball = 5;
constexpr uint16_t action_turn_with_ball = 17;
constexpr uint16_t action_slow_down = 47;
constexpr uint16_t shoulder_charge = 218;
constexpr uint16_t push_animation = 37;
constexpr uint16_t push_base = 145;
constexpr uint16_t touchline_stop = 44;
constexpr uint8_t look_rating = 90;
constexpr int16_t look_interval = 60;

constexpr float twentieth_pi = 0.15707964f;
constexpr float tenth_pi = 0.31415927f;
constexpr float half_pi = 1.5707964f;
constexpr float two_thirds_pi = 2.0943952f;
constexpr float seven_eighths_pi = 2.7488935f;

// The speed allowances update_running_speed is given: the dribbler's (+0x20) and the chaser's
// (+0x24), which the figure record leaves unnamed.
constexpr uint32_t run_allowance = 0x20;
constexpr uint32_t chase_allowance = 0x24;
float figure_float(const routine& r, const match_figure& f, uint32_t offset) { return r.span<float>(f.addr() + offset, 1)[0]; }
float ball_direction(const match_figure& f) { return f.ball_bearing() + pi_f; }
team_record opponents_of(const routine& r, const match_figure& f) {
    return r.view<team_record>(team_of(r, f).opponent_team());
}

// The dribbler's speed limit: 1.5 for a tired player, else 2.0 and the skill bonus.
float dribble_limit(const routine& r, const match_figure& f) {
    const team_player p = r.view<team_player>(f.player());
    if (locomotion::is_tired(r, f) || has_flag(p.level_byte(), tired_level)) {
        return 1.5f;
    }
    const uint32_t w = p.skill_flags();
    return has_flag(w, dribble_bonus) ? 2.0f + 0.04f * static_cast<float>((w >> 23) & 0x7) : 2.0f;
}

// The attack-zone cue, offered on the first of every 16 occasions.
void raise_attack_zone_cue(const routine& r, const match_figure& f) {
    const team_record o = opponents_of(r, f);
    const mem_ref<uint16_t> remarks = ram::remark_flags(r.rdram(), 0, "run_dribble_handler");
    if (!(o.reference_ball_distance() < 200.0f) || !has_flag(o.flags_ea4(), attack_flag) ||
        has_flag(remarks, attack_zone_cued) || !(std::fabs(ball(r).pos_x().get()) < 150.0f)) {
        return;
    }
    const mem_ref<uint8_t> occasions = ram::attack_zone_occasions(r.rdram());
    if ((occasions & 0xF) == 0) {
        r.call(fn::submit_cue_id_spaced, 932u, 450u, 60u);
    }
    remarks = static_cast<uint16_t>(remarks | attack_zone_cued);
    occasions = static_cast<uint8_t>(occasions + 1);
}

// Whether the loose ball ahead passes within `radius` of the figure.
bool ball_passes(const routine& r, const match_figure& f, float radius) {
    const recomp::StackFrame frame(r.ctx(), 8);
    return r.call(fn::intersect_ball_line_with_circle, f.pos_z().get(), f.pos_x().get(), radius, frame.addr()) == 1;
}

// Phase 1: the figure runs after the ball it pushed and takes it again; true when the frame ends.
bool chase_pushed_ball(const routine& r, const match_figure& f, const control_record& k) {
    if (has_flag(k.flags(), asks_left)) {
        f.flags_c8() |= flick_left;
    }
    if (has_flag(k.flags(), asks_right)) {
        f.flags_c8() |= flick_right;
    }
    if (has_flag(f.control_flags(), idle)) {
        f.flags_c4() |= ball_reachable;
    }
    r.call(fn::turn_angle_towards, ball_direction(f), tenth_pi, f.facing().addr());
    r.call(fn::update_running_speed, f.addr(), has_flag(f.flags_f2(), path_steering) ? 2.85f : f.top_speed_with_ball().get(),
           figure_float(r, f, chase_allowance));
    move_along(r, f, f.heading());
    const float y = wrapped_difference(r, f.heading(), f.target_angle());
    const float a = std::fabs(y);
    const match_ball b = ball(r);
    if (has_flag(f.control_flags(), idle) || static_cast<double>(a) > ram::dribble_first_time_turn(r.rdram()) ||
        has_flag(k.flags(), second_press)) {
        b.flags_a() |= first_time_touch;
    }
    if (r.call(fn::try_start_sharp_turn_with_ball, f.addr(), a) == 1) {
        return true;
    }
    if (has_flag(f.flags_f2(), path_steering)) {
        const mem_ref<int16_t> n = ram::dribble_path_step(r.rdram());
        if (n < 0) {
            f.heading() = ball_direction(f);
        } else {
            const float to_path = r.call<float>(fn::get_angle_to_path_step, f.addr(), int32_t{n});
            r.call(fn::turn_angle_towards, to_path, twentieth_pi, f.heading().addr());
            n = static_cast<int16_t>(n - 1);
        }
    } else {
        r.call(fn::turn_angle_towards, ball_direction(f), twentieth_pi, f.heading().addr());
    }
    if (returns_nonzero(r, fn::start_first_time_touch, f) || r.call(fn::run_dribble_button_moves, f.addr(), y, a) != 0) {
        return true;
    }
    r.call(fn::check_dribble_ball_lost, f.addr(), 1u);
    if (b.possessor() != f.addr()) {
        set_action(r, f, action_move);
    } else if (f.touch_countdown() == 0 && (a <= seven_eighths_pi || !has_flag(f.control_flags(), sprint)) &&
               ball_passes(r, f, 7.0f) && !has_flag(b.flags_a(), ball_held)) {
        run(r, fn::give_ball_to_player, f);
        if (has_flag(k.flags(), second_press)) {
            f.control_flags() |= request_handled;
            r.call(fn::handle_player_request_flags, f.addr(), double_press_request);
            return true;
        }
        if (returns_nonzero(r, fn::choose_first_touch_action, f) || returns_nonzero(r, fn::act_on_regained_ball, f)) {
            return true;
        }
        f.flags_c4() &= ~ball_reachable;
    }
    if (f.animation() == shoulder_charge && r.call(fn::is_contact_animation_held, f.addr()) == 0) {
        r.call(fn::start_locomotion_animation, f.addr(),
               r.call(fn::choose_run_animation, f.addr(), uint32_t{f.gait_class()}));
    }
    return false;
}

// Phase 0: the figure runs with the ball at its feet; true when the frame ends.
bool run_with_ball(const routine& r, const match_figure& f, const control_record& k, float limit) {
    const float turn = r.call<float>(fn::select_locomotion_animation, f.addr());
    run(r, fn::start_touchline_stop_animation, f);
    if (returns_nonzero(r, fn::choose_first_touch_action, f)) {
        return true;
    }
    if (has_flag(f.control_flags(), idle)) {
        if (f.speed() >= 2.0f) {
            set_action(r, f, action_slow_down);
        } else {
            set_action(r, f, action_stand_with_ball);
            r.call(fn::measure_ball_offset_ahead_of_figure, f.addr(), f.facing().get());
        }
        return true;
    }
    if (r.call(fn::check_player_control_state, f.addr()) == 1) {
        r.call(fn::update_running_speed_by_stick, f.addr(), limit, 1.0f);
    } else {
        if (f.speed_limit() > limit && !has_flag(f.control_flags(), sprint)) {
            f.speed_limit() = limit;
        }
        r.call(fn::update_running_speed, f.addr(), f.speed_limit().get(), figure_float(r, f, run_allowance));
        if (f.speed() < 1.0f) {
            f.speed() = 1.0f;
        }
    }
    if (turn > two_thirds_pi) {
        set_action(r, f, action_turn_with_ball);
    } else if (has_flag(f.control_flags(), sprint)) {
        f.flags_c4() |= pushing_ball;
        if (model_of(r, f).base_animation() != push_base) {
            r.call(fn::start_locomotion_animation, f.addr(), uint32_t{push_animation});
        }
        if (r.call(scene3d::fn::get_random_below, 3u) == 0) {
            run(r, fn::continue_dribble_animation, f);
        }
        run(r, s1::fn::keep_ball_at_feet, f);
        const recomp::StackFrame frame(r.ctx(), 8);
        r.call(fn::get_kick_strength_factors, f.addr(), frame.addr());
        const mem_span<float> factors = r.span<float>(frame.addr(), 2);
        r.call(fn::launch_ball_low_type_14, f.addr(), f.target_angle().get(), factors[0].get(), factors[1].get());
        f.flags_c8() &= ~flick_asked;
        k.flags() &= ~run_requests;
        k.rotation_sum() = 0.0f;
        move_along(r, f, f.target_angle());
        f.flags_c4() &= ~ball_reachable;
        f.action_step() = static_cast<uint16_t>(f.action_step() + 1);
        return false;
    }
    move_along(r, f, f.target_angle());
    r.call(fn::place_ball_in_dribble_stride, f.addr(), turn);
    r.call(fn::turn_angle_towards, f.target_angle().get(), twentieth_pi, f.facing().addr());
    return false;
}

void run_dribble_handler(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_dribble_handler);
    const match_figure f = r.arg<match_figure>();
    for (const recomp::fn_addr cue : {fn::check_carrier_closely_marked, fn::check_carrier_out_wide, fn::check_carrier_near_goal}) {
        run(r, cue, f);
    }
    raise_attack_zone_cue(r, f);
    run(r, fn::start_featured_possession_watch, f);
    run(r, fn::tick_look_around_timer, f);
    const float limit = dribble_limit(r, f);
    const uint16_t phase = f.action_step();
    if (phase == 1 || phase == 0) {
        const control_record k = control_of(r, f);
        if (phase == 1 ? chase_pushed_ball(r, f, k) : run_with_ball(r, f, k, limit)) {
            return;
        }
    }
    run(r, fn::react_to_body_contact, f);
    const match_ball b = ball(r);
    if (r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), b.kick_origin_z().get(),
                      b.kick_origin_x().get()) < 6.0f) {
        const float d = b.direction();
        b.kick_origin_z() = b.kick_origin_z() + 0.5f * console_cos(r, d);
        b.kick_origin_x() = b.kick_origin_x() + 0.5f * console_sin(r, d);
    }
}

void check_dribble_ball_lost(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_dribble_ball_lost);
    const auto [f, with_angle] = r.args<match_figure, uint32_t>();
    bool lost = false;
    const match_ball b = ball(r);
    if (with_angle != 0 && !has_flag(f.flags_f2(), path_steering)) {
        const recomp::StackFrame frame(r.ctx(), 8);
        const float a = r.call<float>(fn::get_angle_and_distance_to_point, f.pos_z().get(), f.pos_x().get(),
                                      b.pos_z().get(), b.pos_x().get(), frame.addr());
        lost = r.span<float>(frame.addr(), 2)[1] > 10.0f && abs_difference(r, f.facing(), a) > half_pi;
    }
    if (lost || f.ball_distance() > 40.0f) {
        // Only his own possession ends: a figure still running after a ball that another figure
        // now possesses (a set piece's taker who called a team-mate to it, and whose run goes on
        // after the team-mate has been given the ball on the spot) must not take it from him.
        if (b.possessor() == f.addr()) {
            b.possessor() = 0;
        }
        f.flags_c4() &= ~pushing_ball;
        r.ret(1);
        return;
    }
    r.ret(0);
}

void start_touchline_stop_animation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_touchline_stop_animation);
    const match_figure f = r.arg<match_figure>();
    if (f.animation() == touchline_stop ||
        r.call(fn::check_touchline_hold, f.addr(), uint32_t{f.gait_class()}, 100.0f) != 1) {
        return;
    }
    const float c = console_cos(r, f.target_angle());
    mirror_when(r, f, (f.pos_x() > 0.0f && c > 0.0f) || (!(f.pos_x() > 0.0f) && c < 0.0f));
    r.call(fn::start_locomotion_animation, f.addr(), uint32_t{touchline_stop});
}

void tick_look_around_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tick_look_around_timer);
    const match_figure f = r.arg<match_figure>();
    const mem_ref<int16_t> n = figure_s16(r, f, 0xCC);
    const match_ball b = ball(r);
    if (f.look_state() != 0) {
        run(r, fn::step_look_around_sweep, f);
    } else if (r.view<team_player>(f.player()).byte(0x29) >= look_rating && play_phase(r) == 0 && n % look_interval == 0 &&
               model_of(r, f).base_animation() != 267 && std::fabs(b.pos_z().get()) < 300.0f &&
               std::fabs(b.pos_x().get()) < 200.0f) {
        run(r, fn::start_look_around, f);
    }
    n = static_cast<int16_t>(n + 1);
}

} // namespace

routine_table dribble_handler_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(check_dribble_ball_lost),
        US_ROUTINE(start_touchline_stop_animation),
        US_ROUTINE(tick_look_around_timer),
        US_ROUTINE(run_dribble_handler),
    };
    return {match_player_section, table};
}

} // namespace us::match
