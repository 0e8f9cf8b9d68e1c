// The requests of a controlled figure, once per match step: the direct requests of its request
// bits (0x20 and 0x2), the refresh of its control state, a queued request code, and otherwise
// the responses to the frame's buttons in the ball situation.
#include <cmath>

#include "../match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Request bits (+0xEA).
constexpr uint16_t request_0x2 = 0x2;
// Turns a 0x2 request into one that records this figure as the pass receiver, or into action 76
// when the aim is fixed and button 0x1 is down.
constexpr uint16_t request_modifier_4 = 0x4;
constexpr uint16_t request_modifier_8 = 0x8;
// While it is set, handle_player_request_flags does nothing beyond clearing the control-state
// stamp.
constexpr uint16_t request_hold = 0x10;
constexpr uint16_t request_0x20 = 0x20;
constexpr uint16_t request_0x40 = 0x40;
constexpr uint16_t request_held_button = 0x2000;
// Clears bits 0x4, 0x8, 0x80 and 0x100. The two modifiers therefore do not survive a normal step,
// while 0x2, 0x10, 0x20 and 0x40 do.
constexpr uint16_t per_step_request_mask = 0xFE73;

constexpr uint32_t request_served_c0 = 0x100000;
constexpr uint32_t step_cleared_c0 = 0x40000;
// Bit 0x200000 of the ball's first flag word (+0x60), the one a first-time touch also sets, and
// not the same bit of the word after it (+0x64): there that bit means a kick's button hold has
// ended, which the requested kick's release clears before it counts the hold and so never reads
// from here. No step reads the bit set here in either word.
constexpr uint32_t ball_action_requested = 0x200000;
constexpr uint16_t control_state_stamp = 0x4;       // +0xE6, cleared every step
constexpr uint16_t direct_control = 0x8;            // +0xE6, the record's bit 0x1
constexpr uint16_t fixed_aim = 0x80;                // +0xF2
constexpr uint16_t pass_record_set = 0x80;          // +0xCE
constexpr uint32_t wide_area = 0x1;                 // +0xC8
constexpr uint16_t gesture_0x20 = 0x20;             // control record +0x62
constexpr uint16_t gesture_0x40 = 0x40;
constexpr uint32_t plan_gesture = 0x20000000;       // team word +0xF2C
constexpr uint16_t possessor_seen = 0x4;            // halfword 0x802DBD78
constexpr int16_t request_timer_0x20 = 60;
constexpr uint16_t latch_frames = 3;
// Taken off the stick magnitude to give the kick strength: 50 gives 30, and 20 or less gives 0.
constexpr float aim_margin = 20.0f;
constexpr float wide_z = 344.0f;
constexpr float wide_x = 92.0f;
constexpr uint16_t turn_on_ball = 18;
constexpr uint16_t last_request_code = 17;

bool under_control(const routine& r, const match_figure& f) {
    return (r.call(fn::check_player_control_state, f.addr()) & 0xFFFF) != 0;
}

// The action is tested first because the word at 0xD0 means something else in other actions; the
// move sequence, for one, counts steps there.
void restore_facing_from_code_18(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_facing_from_code_18);
    const match_figure f = r.arg<match_figure>();
    if (f.action_id() == turn_on_ball) {
        // The facing the set-up of code 18 kept.
        f.facing() = r.span<float>(f.addr() + 0xD0, 1)[0].get();
    }
}

// The bit is cleared and worked out afresh, so it does not linger once the figure leaves the area.
// Both coordinates have to lie beyond their limits, outside the figure's own half.
void flag_wide_attacking_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::flag_wide_attacking_area);
    const match_figure f = r.arg<match_figure>();
    f.flags_c8() &= ~wide_area;
    if (r.call(fn::is_in_own_half, f.addr()) == 0 && std::fabs(f.pos_z()) > wide_z && std::fabs(f.pos_x()) > wide_x) {
        f.flags_c8() |= wide_area;
    }
}

// Serves request code 17, between setting action 88 and running its handler, and changes the angle
// at 0x94 that the handler is about to find.
void turn_ball_action_angle_away_from_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::turn_ball_action_angle_away_from_goal);
    const match_figure f = r.arg<match_figure>();
    if (f.byte_130() != 0 || (f.button_events() & 0x8) == 0 || r.call(fn::is_in_own_half, f.addr()) != 0) {
        return;
    }
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    const float a = r.call<float>(fn::get_angle_to_point, f.pos_z().get(), f.pos_x().get(),
                                  static_cast<float>(opponents.reference_z().get()), 0.0f);
    const mem_ref<float> angle = r.span<float>(f.addr() + 0x94, 1)[0];
    // An angle within a quarter turn of the goal direction is replaced by the exact opposite. With
    // the goal at 0, an angle of 1.0 becomes pi, while 2.0 stays.
    if (r.call<float>(fn::get_abs_angle_difference, angle.get(), a) < 1.5707964f) {
        angle = a + pi_f;
    }
}

// Turns the queued code into an action. Some codes also run the new action's handler at once, so
// their first step falls in this same match step; the others begin when the action is next run.
void func_80256488_ovl_4A9360(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80256488_ovl_4A9360);
    const match_figure f = r.arg<match_figure>();
    const uint16_t q = f.committed_action();
    const auto then = [&r, g = f](recomp::fn_addr routine) { r.call(routine, g.addr()); };
    switch (q) {
    case 1:
        set_action(r, f, 9);
        break;
    case 2:
        set_action(r, f, 12);
        then(fn::step_jumping_ball_action);
        break;
    case 3:
        set_action(r, f, 44);
        break;
    // The same action as code 1, told apart by the mark in 0xD0, which is written after set_action
    // because that clears the action words.
    case 4:
        set_action(r, f, 9);
        figure_u16(r, f, 0xD0) = 1;
        break;
    case 5:
        // The turn with the ball needs button 0x4 and a kick less than 20 steps old; at 20 or
        // later action 45 is used.
        if ((f.button_events() & 0x4) != 0 && ball(r).steps_since_kick() < 20) {
            set_action(r, f, 8);
            then(fn::step_turn_with_ball_action);
        } else {
            set_action(r, f, 45);
        }
        break;
    case 6:
        set_action(r, f, 7);
        then(fn::set_chase_ball_action);
        then(fn::run_requested_kick_action);
        break;
    case 7:
        set_action(r, f, 68);
        break;
    case 8:
        set_action(r, f, 52);
        break;
    case 9:
        set_action(r, f, 72);
        then(fn::step_jumping_ball_action);
        break;
    case 10:
        set_action(r, f, 73);
        break;
    // Three codes share action 75 and pass 0, 1 or 2 as its first parameter, so code 13 gives 2.
    case 11:
    case 12:
    case 13:
        set_action(r, f, 75);
        f.action_params(0) = q - 11u;
        break;
    case 14:
        set_action(r, f, 76);
        break;
    case 15:
        set_action(r, f, 79);
        break;
    case 16: {
        // Cleared first and set again on demand, so the mirroring follows the juggle setting and
        // not what the model had before.
        then(fn::clear_model_flag_0x10);
        if (ram::juggle_mirror(rdram) != 0) {
            then(fn::set_model_flag_0x10);
        }
        set_action(r, f, 69);
        const uint16_t animation = r.at(ram::request_16_animations, ram::juggle_trick(rdram));
        r.call(fn::set_animation, f.addr(), uint32_t{animation});
        break;
    }
    // The action comes first, then the angle is corrected, then the handler runs; the handler has
    // to come last to work with the corrected angle.
    case last_request_code:
        set_action(r, f, 88);
        then(fn::turn_ball_action_angle_away_from_goal);
        then(fn::step_held_button_ball_action);
        break;
    default:
        break;
    }
}

// Returns 1 when a request was queued, even if its code is not among those handled, and the caller
// then ignores the frame's buttons.
void perform_queued_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::perform_queued_request);
    const match_figure f = r.arg<match_figure>();
    if (f.committed_action() == 0) {
        r.ret(0);
        return;
    }
    f.flags_c0() &= ~request_served_c0;
    r.call(fn::func_80256488_ovl_4A9360, f.addr());
    // Cleared after the dispatch, which reads the code from this field. Left standing, the request
    // would be performed again in the next step.
    f.committed_action() = 0;
    r.ret(1);
}

// Brings request bit 0x40 into line with the control record's gesture bit 0x20, both on and off.
// It acts when button_events is exactly 0x4000, not when further bits are set with it.
void update_request_bit_0x40(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_request_bit_0x40);
    const match_figure f = r.arg<match_figure>();
    if (f.button_events() != 0x4000) {
        return;
    }
    const control_record c = control_of(r, f);
    // For a figure nobody controls, the gesture bit is first rewritten from the team's plan, so
    // the copy below serves both cases.
    if (!under_control(r, f)) {
        const bool plan = (team_of(r, f).plan().plan_flags() & plan_gesture) != 0;
        c.gestures() = static_cast<uint16_t>((c.gestures() & ~gesture_0x20) | (plan ? gesture_0x20 : 0));
    }
    const bool on = (c.gestures() & gesture_0x20) != 0;
    f.request_flags() = static_cast<uint16_t>((f.request_flags() & ~request_0x40) | (on ? request_0x40 : 0));
}

// The holder starts the kick at once. Another figure has its request converted, and
// handle_player_request_0x2 takes it up in a later call.
void handle_player_request_0x20(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_player_request_0x20);
    const match_figure f = r.arg<match_figure>();
    f.request_flags() &= static_cast<uint16_t>(~(request_hold | request_0x20));
    r.call(fn::update_request_bit_0x40, f.addr());
    if (ball(r).holder() == f.addr()) {
        set_action(r, f, 7);
        r.call(fn::run_requested_kick_action, f.addr());
        return;
    }
    // A figure without the ball turns the request into a 0x2 request for the next step.
    ball(r).flags_a() |= ball_action_requested;
    f.request_timer() = request_timer_0x20;
    f.request_flags() |= static_cast<uint16_t>(request_0x2 | request_modifier_8);
}

void handle_player_request_0x2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_player_request_0x2);
    const match_figure f = r.arg<match_figure>();
    f.request_timer() = 0;
    f.request_flags() &= static_cast<uint16_t>(~request_0x2);
    // Read into a local before the action is changed and used twice below. Modifier 0x4 takes
    // precedence over 0x8.
    const bool modifier_4 = (f.request_flags() & request_modifier_4) != 0;
    if (modifier_4 && ball(r).request_figure() != f.addr() && (f.flags_f2() & fixed_aim) != 0 &&
        (f.button_events() & 0x1) != 0) {
        set_action(r, f, 76);
        return;
    }
    set_action(r, f, 7);
    if (modifier_4) {
        r.call(fn::restore_facing_from_code_18, f.addr());
        // Has to follow set_action, which clears this word. The figure's side and squad slot then
        // name it as receiver, beside the team in possession.
        figure_u16(r, f, 0xCE) |= pass_record_set;
        ram::pass_receiver_team(rdram) = team_of(r, f).side_index().get();
        ram::pass_team(rdram) = ball(r).possession_team().get();
        ram::pass_receiver_slot(rdram) = f.squad_slot().get();
    } else if ((f.request_flags() & request_modifier_8) != 0) {
        r.call(fn::restore_facing_from_code_18, f.addr());
    }
    r.call(fn::run_requested_kick_action, f.addr());
}

// Readies the figure before queued requests and buttons are looked at. It must not run ahead of a
// direct request, since its mask would strip the modifiers that request depends on.
void prepare_player_request_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_player_request_state);
    const match_figure f = r.arg<match_figure>();
    f.request_flags() &= per_step_request_mask;
    f.flags_c0() &= ~step_cleared_c0;
    // With a request queued, the direction, strength and aim already stored are kept, so later
    // stick movement does not alter them.
    if (under_control(r, f) && f.committed_action() == 0) {
        const control_record c = control_of(r, f);
        f.flags_f2() &= static_cast<uint16_t>(~fixed_aim);
        f.direction() = c.input_direction().get();
        f.direction_2() = c.camera_direction().get();
        f.direction_3() = c.screen_direction().get();
        const float strength = c.magnitude() - aim_margin;
        f.kick_strength() = strength < 0.0f ? 0.0f : strength;
        const bool direct = (c.flags() & 0x1) != 0;
        f.control_flags() = static_cast<uint16_t>((f.control_flags() & ~direct_control) | (direct ? direct_control : 0));
        // Direct control overrides the directions just copied: the figure's facing becomes the
        // aim, and the fixed-aim bit cleared above is set again.
        if (direct) {
            f.direction_3() = 0.0f;
            f.direction() = f.facing().get();
            f.direction_2() = f.facing().get();
            f.flags_f2() |= fixed_aim;
        }
    }
    // A team word that still names this figure is emptied; one naming another figure is left
    // alone.
    const mem_ref<uint32_t> partner = r.span<uint32_t>(f.team() + 0xF28, 1)[0];
    if (partner == f.addr()) {
        partner = 0;
    }
    if (ball(r).possessor() == f.addr()) {
        ram::play_state(rdram) |= possessor_seen;
    }
    f.latch_countdown() = latch_frames;
}

// Records the new buttons and wipes what the previous request left behind: power, the held-button
// bit, the result and several flags. It relies on prepare_player_request_state having settled the
// fixed-aim bit tested at its end.
void store_button_events(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::store_button_events);
    const auto [f, buttons] = r.args<match_figure, uint32_t>();
    const auto b = static_cast<uint16_t>(buttons);
    f.kick_power() = 0;
    f.button_events() = b;
    figure_u16(r, f, 0x11C) = 0;
    f.request_flags() &= static_cast<uint16_t>(~request_held_button);
    // Clears bit 0x8 and bits 0x2000000, 0x4000000, 0x8000000, 0x20000000 and 0x80000000, so a
    // caller that wants one of them must set it after this call.
    f.flags_c4() &= 0x51FFFFF7u;
    f.flags_c0() &= ~request_served_c0;
    ram::ball_action_result(rdram) = 0;
    f.pass_record() = f.control().get();
    const control_record c = control_of(r, f);
    c.gestures() &= static_cast<uint16_t>(~gesture_0x40);
    if ((b & 0x1) != 0 && (f.flags_f2() & fixed_aim) != 0) {
        c.timer(4) = static_cast<int16_t>(ram::press_block_frames(rdram).get());
    }
}

// Tries the sources of a request in a fixed order and stops at the first that answers: direct
// request bits, the queued code, then the buttons. One call therefore serves at most one of them.
void handle_player_request_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::handle_player_request_flags);
    const auto [f, buttons] = r.args<match_figure, uint32_t>();
    const uint32_t b = buttons & 0xFFFF;
    f.control_flags() &= static_cast<uint16_t>(~control_state_stamp);
    const uint16_t requests = f.request_flags();
    if ((requests & request_hold) != 0) {
        return;
    }
    // With both bits set, 0x20 is served first. This comes before the preparation, so the modifier
    // bits are still there for the handler.
    if ((requests & (request_0x20 | request_0x2)) != 0) {
        f.flags_c0() &= ~request_served_c0;
        r.call((requests & request_0x20) != 0 ? fn::handle_player_request_0x20 : fn::handle_player_request_0x2, f.addr());
        return;
    }
    r.call(fn::prepare_player_request_state, f.addr());
    r.call(fn::flag_wide_attacking_area, f.addr());
    // A performed request ends the step before store_button_events, so the new buttons do not
    // overwrite what it set up.
    if (r.call(fn::perform_queued_request, f.addr()) == 1) {
        return;
    }
    const match_ball ball_now = ball(r);
    // The ball's request figure goes straight to the carrier's response, without the buttons being
    // stored here first.
    if (ball_now.request_figure() == f.addr()) {
        r.call(fn::respond_as_ball_carrier, f.addr(), b);
        return;
    }
    r.call(fn::store_button_events, f.addr(), b);
    // The second response is tried only when the first returns zero, so bit 0x2000 has precedence
    // over team commands.
    if (r.call(fn::respond_to_button_0x2000, f.addr(), b) != 0 || r.call(fn::respond_with_team_command, f.addr(), b) != 0) {
        return;
    }
    // With someone in possession the answer depends on whether it is this figure. The free-ball
    // and default responses are reached only when there is no possessor.
    if (ball_now.possessor() != 0) {
        r.call(ball_now.possessor() == f.addr() ? fn::respond_as_ball_carrier : fn::respond_beside_possessor, f.addr(), b);
        return;
    }
    if (r.call(fn::respond_to_free_ball, f.addr()) != 0) {
        return;
    }
    r.call(fn::respond_by_default, f.addr(), b);
}

} // namespace

// The entries are the routines called by address, here and from the move sequence; under_control
// takes a routine object and stays a plain helper.
routine_table player_request_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(restore_facing_from_code_18),
        US_ROUTINE(flag_wide_attacking_area),
        US_ROUTINE(turn_ball_action_angle_away_from_goal),
        US_ROUTINE(func_80256488_ovl_4A9360),
        US_ROUTINE(perform_queued_request),
        US_ROUTINE(update_request_bit_0x40),
        US_ROUTINE(handle_player_request_0x20),
        US_ROUTINE(handle_player_request_0x2),
        US_ROUTINE(prepare_player_request_state),
        US_ROUTINE(store_button_events),
        US_ROUTINE(handle_player_request_flags),
    };
    return {match_actions_section, table};
}

} // namespace us::match
