// The responses of a controlled figure to the frame's buttons when it has no direct or queued
// request: as the ball carrier, beside the possessor, facing a free ball, in a team command, and
// by default; and the opponent paired with a pass receiver.
#include "../match_access.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Each response tests button bits in a fixed order, so the first match wins where several are
// down, and then writes an action id, request flags or a timer into the figure. Where a new action
// is chosen, its step routine is often called at once, so the action starts in the same frame.
// Some responses return 1 when they have dealt with the figure and 0 when they have not. The
// carrier and default responses share hand_over, which fills the figure's steering record and then
// has pick_paired_opponent add the opponent to it.
constexpr uint16_t button_a = 0x1;
constexpr uint16_t button_b = 0x4;
constexpr uint16_t button_c = 0x8;
constexpr uint16_t button_move = 0x2000;
constexpr uint16_t button_hand_over = 0x4000;
constexpr uint16_t button_kick = 0x8000;
constexpr uint16_t held_0x10 = 0x10;
constexpr uint16_t move_sequence_action = 26;
constexpr uint32_t hand_over_c0 = 0x100000;
constexpr uint32_t receiver_marked_c0 = 0x200000;
constexpr uint32_t kick_style_c0 = 0x2000000;
constexpr uint32_t steering_c8_bits = 0x3F0000;
constexpr uint16_t receiver_hold = 1000;
constexpr uint32_t outfield_slots = 10;

// The figure's steering record (+0xA4; a controlled figure's control record); none where a
// response writes through it is bad data.
control_record steering_of(const routine& r, const match_figure& f) {
    if (f.pass_record() == 0) {
        r.fatal("figure 0x%08X has no steering record\n", f.addr());
    }
    return r.view<control_record>(f.pass_record());
}
void call_f(const routine& r, recomp::fn_addr routine, const match_figure& f) { r.call(routine, f.addr()); }
void restore_facing(const routine& r, const match_figure& f) { call_f(r, fn::restore_facing_from_code_18, f); }
// A zero address gives false, so "not the same team" also covers "no figure"; callers that need a
// real opponent test for zero as well.
bool same_team(const routine& r, uint32_t figure, const match_figure& f) {
    return figure != 0 && r.view<match_figure>(figure).team() == f.team();
}
// Bit 0x2000000 of +0xC0 follows bit 0x8 of the steering record's gestures.
void copy_kick_style(const routine& r, const match_figure& f) {
    const bool on = (steering_of(r, f).gestures() & 0x8) != 0;
    f.flags_c0() = (f.flags_c0() & ~kick_style_c0) | (on ? kick_style_c0 : 0);
}

// The hand-over of button 0x4000: the steering record names the receiver the plan or the pass
// target choice gives, and pairs an opponent with it.
void hand_over(const routine& r, const match_figure& f, bool as_carrier) {
    call_f(r, fn::start_charge_detector, f);
    f.button_events() = button_hand_over;
    if (as_carrier) {
        f.request_flags() |= 0x10;
    } else {
        f.flags_c0() |= hand_over_c0;
    }
    const control_record s = steering_of(r, f);
    s.dropped_figure() = f.addr();
    s.flags() &= 0x7FFFFFFFu;
    s.called_pass() = receiver_hold;
    const uint32_t partner = r.span<uint32_t>(f.team() + 0xF28, 1)[0];
    uint32_t x = partner;
    // The state check runs even when there is no partner, because it is the left operand. The
    // team's planned partner is kept only if that check returns 0; otherwise the target choice
    // replaces it.
    if (r.call(fn::check_player_control_state, f.addr()) != 0 || partner == 0) {
        x = r.call(fn::choose_pass_target_figure, f.addr());
    }
    s.called_receiver() = x;
    // A figure in slot 0 is refused as receiver just like a missing one, which matches the early
    // return of pick_paired_opponent.
    if (x != 0 && r.view<match_figure>(x).slot() != 0) {
        const match_figure receiver = r.view<match_figure>(x);
        s.called_receiver_copy() = x;
        // From here the receiver's steering record is the control record of the figure handing
        // over, so steering_of gives the same record for both whenever the giver's own +0xA4
        // points there too.
        receiver.pass_record() = f.control().get();
        r.call(fn::pick_paired_opponent, f.addr(), x);
        receiver.flags_c0() |= receiver_marked_c0;
        call_f(r, fn::choose_by_zone_pair_table, f);
        receiver.flags_c0() &= ~0x8000u;
        return;
    }
    // With no usable receiver the press is turned into button 0x4, and the names written above are
    // cleared so that the record does not keep pointing at a hand-over that is not happening.
    f.button_events() = button_b;
    s.dropped_figure() = 0;
    s.called_receiver() = 0;
    f.flags_c0() &= ~hand_over_c0;
}

// The carrier's requests after a button: a held 0x10 or the team's bit 0x2 ask for 0x100.
void carrier_request(const routine& r, const match_figure& f) {
    if ((control_of(r, f).held() & held_0x10) != 0 || (team_of(r, f).plan().plan_flags() & 0x2) != 0) {
        f.request_flags() |= 0x100;
    }
    call_f(r, fn::handle_player_request_0x20, f);
}

// The order is 0x4, 0x1, 0x8, 0x8000, 0x4000, then the rest; a word of 0x5 therefore takes the 0x4
// branch. Branches that do not return reach carrier_request at the end, which includes 0x4 when
// the ball's request figure is someone else and 0x1 when control flag 0x8 is clear.
void respond_as_ball_carrier(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::respond_as_ball_carrier);
    const auto [f, buttons] = r.args<match_figure, uint32_t>();
    const auto b = static_cast<uint16_t>(buttons);
    const match_ball ball_now = ball(r);
    // A move sequence already running is ended by the next call whatever the buttons are, even
    // with none down, and its kick action starts at once.
    if (f.action_id() == move_sequence_action) {
        set_action(r, f, 120);
        call_f(r, fn::run_move_sequence_kick_action, f);
        return;
    }
    if ((b & button_b) != 0) {
        f.button_events() = button_b;
        if (ball_now.request_figure() == f.addr()) {
            // The request bits are held back only when ball flag 0x800000 is set and another
            // figure is the possessor. The timer and the possession stamp are written either way.
            if ((ball_now.flags_a() & 0x800000) == 0 || ball_now.possessor() == f.addr()) {
                f.request_flags() |= 0x86;
            }
            f.request_timer() = 2000;
            f.record_step() = ball_now.possession_team().get();
            return;
        }
    } else if ((b & button_a) != 0) {
        f.button_events() = button_a;
        if ((f.control_flags() & 0x8) != 0) {
            // A moving figure with a ball nobody holds gets action 20; a standing figure, or a
            // ball that is held, gets 21. If action 20 is already running it is left alone, so its
            // animation does not restart.
            if (f.speed() > 0.01f && ball_now.holder() == 0) {
                if (f.action_id() != 20) {
                    set_action(r, f, 20);
                    f.flags_c4() |= 0x80;
                    const uint32_t base = r.view<match_model>(f.model()).base_animation();
                    // Base animations 145 and 160 are left playing; with another base, animation
                    // 37 is set.
                    if (base != 145 && base != 160) {
                        r.call(fn::set_animation, f.addr(), 37u);
                    }
                }
            } else {
                set_action(r, f, 21);
            }
            f.request_flags() &= static_cast<uint16_t>(~0x30);
            // The event was set to 0x1 above, so the value stored here is 1.
            ram::ball_action_result(rdram) = static_cast<uint16_t>(f.button_events() & button_a);
            return;
        }
    } else if ((b & button_c) != 0) {
        f.button_events() = button_c;
    } else if ((b & button_kick) != 0) {
        copy_kick_style(r, f);
        f.button_events() = button_kick;
    } else if ((b & button_hand_over) != 0) {
        hand_over(r, f, true);
        return;
    } else {
        // Without one of the buttons above, only the figure that holds the ball goes on; being
        // merely its possessor is not enough.
        if (ball_now.holder() != f.addr()) {
            return;
        }
        if ((b & button_move) != 0) {
            // Setting action 26 here is what sends the next call into the branch at the top,
            // provided the action is still running then.
            set_action(r, f, move_sequence_action);
            figure_u16(r, f, 0xCC) = 36;
            ram::play_state(rdram) &= static_cast<uint16_t>(~0x400);
            call_f(r, fn::run_ball_holder_move_sequence, f);
            call_f(r, fn::suppress_double_press, f);
        } else if (f.action_id() != 23) {
            f.button_events() = 2;
            set_action(r, f, 23);
            figure_u16(r, f, 0xD0) = 1;
            call_f(r, fn::stop_horizontal_motion, f);
        }
        return;
    }
    carrier_request(r, f);
}

void respond_to_button_0x2000(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::respond_to_button_0x2000);
    const auto [f, buttons] = r.args<match_figure, uint32_t>();
    // The possessor is turned away because its 0x2000 press belongs to the carrier response.
    if (ball(r).possessor() == f.addr() || (buttons & button_move) == 0) {
        r.ret(0);
        return;
    }
    set_action(r, f, 112);
    r.call(fn::set_animation, f.addr(), 281u);
    call_f(r, fn::suppress_double_press, f);
    call_f(r, fn::step_move_until_event_action, f);
    r.ret(1);
}

// The rectangle depends on which way the team attacks, and a classification of 0 counts as inside.
// The point is passed as z, then x.
bool inside_command_rect(const routine& r, const match_figure& f, const team_record& t) {
    const uint32_t rect = attacks_plus_z(t) ? ram::team_command_rect_side_1 : ram::team_command_rect_side_0;
    return r.call(fn::classify_point_against_rect, f.pos_z().get(), f.pos_x().get(), rect) == 0;
}

// The checks run from the most binding state to the freest: flag 0x40, then a command already
// standing, then a new press. Past the first check only the figure in slot 0 is served.
void respond_with_team_command(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::respond_with_team_command);
    const auto [f, buttons] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    if ((f.flags_e8() & 0x40) != 0) {
        // 0xD is 0x1, 0x4 and 0x8 together. The answer is 1 with or without such an event, so flag
        // 0x40 keeps other responses from being reported as needed.
        if ((f.button_events() & 0xD) != 0) {
            set_action(r, f, 37);
        }
        r.ret(1);
        return;
    }
    if (f.slot() != 0) {
        r.ret(0);
        return;
    }
    const mem_ref<uint16_t> second = r.span<uint16_t>(t.addr() + 0xEE2, 1)[0];
    if (t.keeper_command() != 0) {
        call_f(r, s23::fn::func_802B2B1C_ovl_379BE0, f);
        // The command is read again after the call, because the call may have changed it, and the
        // tests below use the new value.
        const uint16_t command = t.keeper_command();
        const bool done = (f.flags_c4() & 0x40000) != 0 ||
                          (inside_command_rect(r, f, t) && r.call(fn::test_team_command_gate, f.addr()) == 0) ||
                          command == 19 || command == 26;
        r.ret(done ? 1 : 0);
        return;
    }
    // Comparing with 0x4000 asks whether either of the two top bits is set: 0x200D fails, while
    // 0x4000 and 0x8000 pass.
    if (t.keeper_control() == 0 || f.button_events() < button_hand_over) {
        r.ret(0);
        return;
    }
    if (!inside_command_rect(r, f, t) || r.call(fn::test_team_command_gate, f.addr()) != 0) {
        // The mask drops 0x8000, 0x4000 and 0x4, then 0x4 is put back, so a press made outside the
        // allowed area becomes the plain 0x4 button: 0x8001 turns into 0x0005.
        f.button_events() = static_cast<uint16_t>((f.button_events() & 0x3FFB) | button_b);
        r.ret(0);
        return;
    }
    // With both top buttons in the word the kick wins, since it is tested first.
    if ((buttons & button_kick) != 0) {
        call_f(r, fn::run_team_command, f);
        r.ret(1);
        return;
    }
    if ((buttons & button_hand_over) == 0) {
        r.ret(0);
        return;
    }
    if ((control_of(r, f).flags() & 0x1) == 0) {
        restore_facing(r, f);
        set_action(r, f, 38);
        figure_u16(r, f, 0xD0) = 1;
        f.control_flags() |= 0x2;
        f.flags_c4() |= 0x1;
        r.ret(1);
        return;
    }
    // Clearing the halfword first makes sure that a value found in it after the planning call was
    // put there by that call. The command itself is known to be 0 here, so it is filled from the
    // halfword only if planning left it at 0.
    second = 0;
    call_f(r, fn::plan_keeper_reaction, f);
    if (t.keeper_command() == 0) {
        t.keeper_command() = second.get();
    }
    if (t.keeper_command() == 4 || t.keeper_command() == 5) {
        second = 3;
    }
    call_f(r, s23::fn::func_802B2B1C_ovl_379BE0, f);
    r.ret(1);
}

// Facing is restored even when no button follows. 0x4 is preferred to 0x1, and 0x1 becomes a
// challenge when 0x8 is pressed or already held, otherwise a lunge.
void respond_beside_possessor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::respond_beside_possessor);
    const auto [f, buttons] = r.args<match_figure, uint32_t>();
    restore_facing(r, f);
    if ((buttons & button_b) != 0) {
        set_action(r, f, 8);
        call_f(r, fn::step_turn_with_ball_action, f);
    } else if ((buttons & button_a) != 0) {
        if (((buttons | control_of(r, f).held()) & button_c) != 0) {
            set_action(r, f, 14);
            call_f(r, fn::step_challenge_holder_action, f);
        } else {
            set_action(r, f, 13);
            call_f(r, fn::step_lunge_action, f);
        }
    }
}

void respond_to_free_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::respond_to_free_ball);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    // The first non-zero name is used: the pass receiver, then the receiver in the steering
    // record, then the ball's kicker. The steering record is needed only when there is no pass
    // receiver.
    uint32_t kicker = ram::pass_receiver(rdram);
    if (kicker == 0) {
        kicker = steering_of(r, f).called_receiver();
    }
    if (kicker == 0) {
        kicker = b.kicker();
    }
    const uint32_t opponent = same_team(r, kicker, f) ? 0 : kicker;
    const uint32_t toucher = b.last_touch();
    if (same_team(r, toucher, f) && (b.kick_flags() & 0x7) != 0) {
        r.ret(0);
        return;
    }
    const match_figure t = r.view<match_figure>(toucher);
    const float d = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), t.pos_z().get(), t.pos_x().get());
    if ((f.control_flags() & 0x1) == 0) {
        r.ret(0);
        return;
    }
    // There are two ways on. An opponent as the chosen figure allows 29 steps after the kick at
    // any distance; otherwise the figure must be under 40 units from the last toucher, within 9
    // steps, and be neither of those two figures.
    const bool goes_on = (opponent != 0 && b.steps_since_kick() < 30) ||
                         (d < 40.0f && f.addr() != kicker && f.addr() != toucher && b.kick_flags() != 16 &&
                          b.steps_since_kick() <= 9);
    if (!goes_on) {
        r.ret(0);
        return;
    }
    if ((f.button_events() & button_b) != 0) {
        restore_facing(r, f);
        set_action(r, f, 8);
        call_f(r, fn::step_turn_with_ball_action, f);
        r.ret(1);
    } else if ((f.button_events() & button_a) != 0) {
        restore_facing(r, f);
        set_action(r, f, 13);
        // The flag must be set before the lunge is stepped below, so that the first step already
        // sees it. The lunge beside a possessor does not set it.
        f.flags_c8() |= 0x400;
        call_f(r, fn::step_lunge_action, f);
        r.ret(1);
    } else {
        r.ret(0);
    }
}

void respond_by_default(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::respond_by_default);
    const auto [f, buttons] = r.args<match_figure, uint32_t>();
    const auto b = static_cast<uint16_t>(buttons);
    const match_ball ball_now = ball(r);
    // A result of -1 ends the response before anything in the figure has been changed.
    if (r.call<int32_t>(fn::find_ball_interception_step, f.addr(), 1u, 50.0f) == -1) {
        return;
    }
    f.flags_c8() &= ~steering_c8_bits;
    const bool other_touched = ball_now.last_touch() != 0 && !same_team(r, ball_now.last_touch(), f);
    // An opponent's fresh, fast kick is answered before the buttons are looked at: 7 steps old at
    // most, faster than 4, with kick flag 0x2 or 0x4.
    if (ball_now.steps_since_kick() < 8 && other_touched && ball_now.speed() > 4.0f && (ball_now.kick_flags() & 0x6) != 0) {
        restore_facing(r, f);
        set_action(r, f, 19);
        return;
    }
    if ((f.flags_c4() & 0x100) != 0) {
        restore_facing(r, f);
        set_action(r, f, 24);
        return;
    }
    // When the team has keeper control and an opponent touched the ball last, 0x8000 and 0x4000 no
    // longer count by themselves: 0x8000 & 0xD is 0, so such a press ends here.
    const uint16_t mask = team_of(r, f).keeper_control() != 0 && other_touched ? 0xD : 0xC00D;
    if ((b & mask) == 0) {
        return;
    }
    f.button_events() = static_cast<uint16_t>(f.button_events() & mask);
    // Two tests, not a choice: with both buttons the hand-over follows the kick style.
    if ((b & button_kick) != 0) {
        f.button_events() = button_kick;
        copy_kick_style(r, f);
    }
    if ((b & button_hand_over) != 0) {
        hand_over(r, f, false);
    }
    if ((control_of(r, f).held() & held_0x10) != 0) {
        f.request_flags() |= 0x2000;
    }
    // The ball's first named figure gets its request directly with a timer of 60; another figure
    // aims for the ball first and gets 45.
    if (ball_now.named_figure(0) == f.addr()) {
        f.request_flags() |= 0x6;
        f.request_timer() = 60;
        f.record_step() = ball_now.possession_team().get();
        return;
    }
    call_f(r, fn::aim_for_ball_action, f);
    f.request_timer() = 45;
    figure_u16(r, f, 0x110) = ball_now.steps_since_kick().get();
    f.record_step() = ball_now.possession_team().get();
    call_f(r, fn::roll_kick_style_flag, f);
    if ((f.control_flags() & 0x8) != 0) {
        ram::ball_action_result(rdram) = static_cast<uint16_t>(f.button_events() & button_a);
    }
}

// The opposing outfield figure whose entry of the byte table (one per slot) names the receiver's
// slot and that is on the pitch.
uint32_t find_by_table(const routine& r, const team_record& opponents, uint32_t table, uint16_t slot, bool marker_only) {
    for (uint32_t j = 1; j <= outfield_slots; j++) {
        const match_figure g = team_figure(r, opponents, j);
        if (r.span<uint8_t>(opponents.addr() + table + j, 1)[0] != slot || g.active() == 0) {
            continue;
        }
        if (marker_only && (r.view<position_record>(g.position_record()).flags() & 0x40) == 0) {
            continue;
        }
        return g.addr();
    }
    return 0;
}

void pick_paired_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_paired_opponent);
    const auto [f, x] = r.args<match_figure, match_figure>();
    const control_record s = steering_of(r, f);
    // Clearing the marker first means that a receiver in slot 0 leaves no opponent from an earlier
    // pass behind.
    s.receiver_marker() = 0;
    if (x.slot() == 0) {
        return;
    }
    const team_record opponents = r.view<team_record>(team_of(r, f).opponent_team());
    // The search loosens in three stages: the table at 0xE14, then the one at 0xE1F, whose matches
    // must also carry position flag 0x40, and last the nearest available player to the receiver.
    uint32_t paired = find_by_table(r, opponents, 0xE14, x.slot(), false);
    if (paired == 0) {
        paired = find_by_table(r, opponents, 0xE1F, x.slot(), true);
    }
    if (paired == 0) {
        paired = r.call(fn::find_nearest_available_player, opponents.addr(), x.pos_z().get(), x.pos_x().get());
    }
    s.receiver_marker() = paired;
}

} // namespace

// hand_over reaches pick_paired_opponent through its routine address and not by a direct call, so
// that routine is listed here beside the responses.
routine_table player_response_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(respond_as_ball_carrier),  US_ROUTINE(respond_to_button_0x2000), US_ROUTINE(respond_with_team_command),
        US_ROUTINE(respond_beside_possessor), US_ROUTINE(respond_to_free_ball),     US_ROUTINE(respond_by_default),
        US_ROUTINE(pick_paired_opponent),
    };
    return {match_actions_section, table};
}

} // namespace us::match
