// The frame's ball claim: figures never take the ball on their own during the figure pass; once
// all have acted, one touch request or one free-ball candidate is carried out, and when nobody
// claims the ball the loose-ball contender is steered onto it.
#include "us_common/addresses/kernel.hpp"
#include "us_match/routines.hpp"

#include "../match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"
#include "librecomp/calling_convention.hpp"

namespace us::match {
namespace {

constexpr float pi = 3.14159265f;
constexpr float ball_bend_per_frame = 0.0872665f; // 5 degrees
constexpr float facing_off_input = 0.3926991f;    // pi / 8
constexpr float meeting_distance = 8.0f;
constexpr int32_t standing_meeting_steps = 9;
constexpr int32_t reception_meeting_steps = 5;
constexpr float standing_speed = 0.0001f;
constexpr uint16_t kick_frames_before_turning = 8;
constexpr uint16_t kick_frames_reception_limit = 45;
constexpr uint16_t contender_blocked = 0x8000;
constexpr uint32_t steering_onto_ball = 0x40000000;
constexpr uint32_t reception_started = 0x4;
constexpr uint16_t possession_excluded = 0x2;
constexpr uint16_t holds_off_ball = 0x40;
constexpr uint16_t steer_allowed = 0x80;
constexpr uint32_t ball_bend_blocked = 0x1000;
constexpr uint32_t control_idle = 0x1;
constexpr uint16_t turn_button = 0x2000;
constexpr uint16_t meeting_sub_state = 11;
constexpr uint16_t standing_action = 3;
constexpr uint16_t action_near_point = 123;
constexpr uint16_t action_turn_to_ball = 67;
constexpr uint16_t action_reception_turn = 77;
constexpr uint16_t action_reception = 10;
constexpr uint16_t animation_reception_turn = 266;
constexpr uint16_t animation_reception_moving = 276;
constexpr uint16_t animation_reception_standing = 271;
constexpr uint8_t mirrored_below_trait = 50;
constexpr uint32_t reception_c8_bits = 0x100 | 0x200;

// The contender's control record, chosen once per contender.
uint32_t contender_control(const routine& r, const match_figure& p) {
    if (ram::contender_control(r.rdram()) == 0) {
        ram::contender_control(r.rdram()) = r.call<uint32_t>(fn::switch_control_to_next_player, p.addr(), uint32_t{1});
    }
    return ram::contender_control(r.rdram());
}

void start_ball_reception(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_ball_reception);
    const match_figure p = r.arg<match_figure>();
    p.flags_c8() &= ~reception_c8_bits;
    if (p.look_mode() == meeting_sub_state && p.action_id() == standing_action) {
        set_action(r, p, action_reception_turn);
        r.call(fn::set_animation, p.addr(), uint32_t{animation_reception_turn});
        r.call(fn::clear_model_flag_0x10, p.addr());
        if (r.view<team_player>(p.player()).foot_trait() < mirrored_below_trait) {
            r.call(fn::set_model_flag_0x10, p.addr());
        }
    } else {
        set_action(r, p, action_reception);
        r.call(fn::set_animation, p.addr(),
               uint32_t{p.speed() != 0.0f ? animation_reception_moving : animation_reception_standing});
    }
    p.flags_c4() |= reception_started;
}

// Block 1: a contender steering onto the ball; true when the routine ends here.
bool steer_onto_ball(const routine& r, const match_figure& p) {
    if ((p.flags_c0() & steering_onto_ball) == 0) {
        return false;
    }
    // A contender no control record can be switched to has no gesture that allows the steering
    // either: the flag goes as it goes when the record's bit is clear (the record would otherwise
    // be read at address 0), and the later blocks run.
    const uint32_t control = contender_control(r, p);
    if (control == 0 || (r.view<control_record>(control).gestures() & steer_allowed) == 0) {
        p.flags_c0() &= ~steering_onto_ball;
        return false;
    }
    const control_record k = r.view<control_record>(control);
    const float off = r.call<float>(fn::get_abs_angle_difference, k.flick_direction().get(), p.ball_bearing().get());
    if (!(static_cast<double>(off) < ram::contender_steer_window(r.rdram()))) {
        return false;
    }
    const match_ball b = ball(r);
    if (b.last_touch() != p.addr() && ram::bend_figure(r.rdram()) == p.addr() && (b.flags_b() & ball_bend_blocked) == 0) {
        const float towards = r.call<float>(fn::get_angle_to_point, b.pos_z().get(), b.pos_x().get(), p.pos_z().get(), p.pos_x().get());
        r.call(fn::turn_angle_towards, towards, ball_bend_per_frame, b.addr() + 0x20);
    }
    if (r.call<int32_t>(fn::check_ball_path_contact, p.addr()) == 1) {
        set_action(r, p, action_near_point);
        p.facing() = p.ball_bearing() + pi;
    }
    return true;
}

// Block 2: a human contender whose facing is off his stick turns to meet the ball; true when the
// routine ends here.
bool turn_to_meet_ball(const routine& r, const match_figure& p) {
    if ((p.control_flags() & possession_excluded) != 0 || r.call<int32_t>(fn::check_player_control_state, p.addr()) != 0) {
        return true;
    }
    const match_ball b = ball(r);
    if ((p.flags_f2() & holds_off_ball) != 0 || b.steps_since_kick() <= kick_frames_before_turning ||
        b.request_figure() == p.addr() || p.slot() == 0) {
        return false;
    }
    const uint32_t control = contender_control(r, p);
    if (control == 0) {
        return false;
    }
    const control_record k = r.view<control_record>(control);
    if ((k.flags() & control_idle) != 0 || (k.held() & turn_button) != 0 || !(p.arrival_radius() > p.target_distance())) {
        return false;
    }
    // The meeting search fills a distance and a height pair the caller keeps on its stack.
    const recomp::StackFrame meeting(r.ctx(), 8);
    if (r.call<float>(fn::get_abs_angle_difference, p.facing().get(), k.input_direction().get()) > facing_off_input &&
        r.call<int32_t>(fn::find_ball_meeting_step_standing, p.addr(), meeting_distance, standing_meeting_steps,
                        meeting.addr(0)) >= 0) {
        set_action(r, p, action_turn_to_ball);
        p.look_mode() = 0;
        p.action_params(1) = control;
    }
    return false;
}

void steer_loose_ball_contender(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_loose_ball_contender);
    if (kernel::ram::match_scene_mode(rdram) != 0 || (ram::play_state(rdram) & contender_blocked) != 0) {
        return;
    }
    const match_figure p = r.view<match_figure>(ball(r).named_figure(0));
    if (steer_onto_ball(r, p) || turn_to_meet_ball(r, p)) {
        return;
    }
    const recomp::StackFrame meeting(ctx, 8);
    if ((p.flags_c4() & reception_started) == 0 && (p.flags_f2() & holds_off_ball) == 0 &&
        ball(r).steps_since_kick() < kick_frames_reception_limit && p.speed() < standing_speed &&
        r.call<int32_t>(fn::find_ball_meeting_step, p.addr(), meeting_distance, reception_meeting_steps,
                        meeting.addr(0)) >= 0) {
        r.call(fn::start_ball_reception, p.addr());
    }
}

void resolve_loose_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_loose_ball);
    const uint32_t request = r.call<uint32_t>(fn::find_ball_contact_entry);
    const uint32_t candidate = r.call<uint32_t>(fn::find_loose_ball_receiver);
    if (request != 0 && candidate != 0) {
        const uint32_t requester = r.span<uint32_t>(request, 1)[0];
        if (candidate == requester ||
            r.call<uint32_t>(fn::compare_distances_to_ball_reference, requester, candidate) != 0) {
            r.call(fn::handle_contact_entry, request);
        } else {
            r.call(fn::handle_loose_ball_meeting, candidate);
        }
    } else if (request != 0) {
        r.call(fn::handle_contact_entry, request);
    } else if (candidate != 0) {
        r.call(fn::handle_loose_ball_meeting, candidate);
    } else if (ball(r).named_figure(0) != 0) {
        r.call(fn::steer_loose_ball_contender);
    }
}

} // namespace

routine_table loose_ball_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_ball_reception),
        US_ROUTINE(steer_loose_ball_contender),
        US_ROUTINE(resolve_loose_ball),
    };
    return {match_frame_loop_section, table};
}

} // namespace us::match
