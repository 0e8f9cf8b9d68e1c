// The per-figure control step: just before each figure's action handler it decides how the
// figure is steered this frame (by its controller, with the computer's assistance, or by the
// ball action a request started) and turns buttons into request codes. Bit 0x8 of +0xE6 ends
// the step set when the figure has no steering input this frame.
#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// Control flags of +0xE6.
constexpr uint16_t human = 0x1;
// While this bit is set, apply_direct_control collects no buttons and apply_assisted_control
// neither runs the tactics nor returns its own code 4, so a request under way is not followed by
// another one. apply_assisted_control sets it itself when it returns 4.
constexpr uint16_t request_lock = 0x2;
constexpr uint16_t request_made = 0x4;
constexpr uint16_t no_steering = 0x8;
// The figure's copy of record flag 0x400. apply_direct_control clears and sets it afresh whenever
// it lets the stick steer.
constexpr uint16_t long_hold = 0x80;

constexpr global<uint16_t> control_steps{0x802DBCA2};
constexpr global<uint32_t> called_player{0x802DBBD4};
constexpr global<uint32_t> aerial_runner{0x802DBBD0};
// One fifth of pi, or 36 degrees, given to step_angle_towards when the smoothed direction is moved
// on.
constexpr float smoothing_turn = 0.62831855f;
constexpr uint8_t attempt_over = 14;

control_record record_of(const routine& r, const match_figure& f) { return r.view<control_record>(f.control()); }
bool practice_mode(const routine& r) { return kernel::ram::match_mode(r.rdram()) == 9; }
bool controller_free(const routine& r, const match_figure& g) {
    return r.call<int32_t>(fn::check_player_control_state, g.addr()) == 0;
}
// +0xE8 and +0xEA read as one word.
uint32_t flags_e8_word(const match_figure& g) { return (uint32_t{g.flags_e8()} << 16) | g.request_flags(); }

// The returned code comes from a pending ball action first, and from the buttons or the computer
// if that gives 0. Two early exits skip all of this: the start of an aerial run and a requested
// ball run.
void run_figure_control_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_figure_control_step);
    const match_figure g = r.arg<match_figure>();
    // Cleared before any early exit, so a set bit afterwards was set by this frame's step and is
    // not left over from the last one.
    g.control_flags() &= static_cast<uint16_t>(~no_steering);
    g.flags_c8() &= ~0x80u;
    // Counts up to 255 and stays there; without the test the counter would run on past the limit.
    if (control_steps(rdram) < 255) {
        ++control_steps(rdram);
    }
    if (play_phase(r) == 0 && g.addr() == called_player(rdram) && (g.control_flags() & human) != 0 && controller_free(r, g)) {
        r.call(fn::update_held_kick_button, g.addr());
    }
    const match_ball b = ball(r);
    // With button 0x1 held, the aerial run starts unless three things hold together: ball flag
    // 0x100000 is set, at most 3 steps have passed since the kick, and the stick has a direction
    // (record flag 0x1 clear). In that case the juggle trick is dropped. With the button up the
    // trick is dropped too, and pushing the stick also ends this figure's role as runner.
    if (g.addr() == aerial_runner(rdram)) {
        const control_record c = record_of(r, g);
        if ((c.held() & 0x1) != 0) {
            if ((g.flags_c4() & 0x20000) == 0) {
                if ((b.flags_b() & 0x100000) == 0 || b.steps_since_kick() > 3 || (c.flags() & 0x1) != 0) {
                    r.ret(static_cast<uint16_t>(r.call(fn::start_aerial_run, g.addr())));
                    return;
                }
                ram::juggle_trick(rdram) = 0;
            }
        } else {
            ram::juggle_trick(rdram) = 0;
            if ((c.flags() & 0x1) == 0) {
                aerial_runner(rdram) = 0;
            }
        }
    }
    // A requested run to the ball replaces the whole control choice, so buttons are not collected
    // in this frame.
    if ((g.request_flags() & 0x2) != 0) {
        r.call(fn::step_requested_ball_run, g.addr());
        r.ret(0);
        return;
    }
    uint32_t code = r.call(fn::step_pending_ball_action, g.addr());
    if (code == 0 && (g.flags_c4() & 0x4000000) == 0) {
        // Done ahead of the branch below, so both control paths start with behaviour 34 already in
        // place.
        if (g.slot() == 0 && g.behaviour() == 21) {
            g.behaviour() = 34;
        }
        // Any one of these sends the figure to assisted control, even if a controller drives it:
        // flag 0x400, a play phase above 8, or restart phase 1. Direct control can still pass the
        // figure on to assisted control by its own team tests.
        if (controller_free(r, g) || (g.flags_c4() & 0x400) != 0 || play_phase(r) > 8 || ram::restart_phase(rdram) == 1) {
            code = r.call(fn::apply_assisted_control, g.addr());
        } else {
            code = r.call(fn::apply_direct_control, g.addr());
            // In practice mode the returned code is dropped, but flags that direct control set on
            // the figure and its record stay set.
            if (practice_mode(r)) {
                code = 0;
            }
        }
        // The request flags are read after the control path, so a flag raised during it is acted
        // on in the same frame.
        if ((g.request_flags() & 0x10) != 0) {
            r.call(fn::start_pass_to_called_player, g.addr());
        }
        // Returns the given code unchanged, or 4 in its place if this figure claims the role.
        if ((b.flags_a() & 0x1000) != 0) {
            code = r.call(fn::claim_special_ball_role, g.addr(), code);
        }
        // The result is not used, so taking the ball leaves this frame's code as it is.
        if ((g.request_flags() & 0x400) != 0) {
            r.call(fn::take_ball_on_request, g.addr(), code);
        }
    }
    r.ret(static_cast<uint16_t>(code));
}

// The attempt of a practice drill ends where the ball is.
void end_practice_attempt(const routine& r) {
    uint8_t* rdram = r.rdram();
    const match_ball b = ball(r);
    r.call(fn::reset_play_state);
    // Written after reset_play_state, so that the reset cannot undo this or the values that
    // follow.
    b.restart_countdown() = 0xFFFF;
    kernel::ram::match_scene_mode(rdram) = attempt_over;
    ram::restart_phase(rdram) = attempt_over;
    // The position is cut to whole units, toward zero, and stored with the new phase before
    // set_restart_spot_for_phase runs, since that call is given no arguments and has to find its
    // input in memory.
    b.stoppage_z() = static_cast<int16_t>(trunc_w(b.pos_z().get()));
    b.stoppage_x() = static_cast<int16_t>(trunc_w(b.pos_x().get()));
    r.call(fn::set_restart_spot_for_phase);
}

// Works in a fixed order: the cases without input, the team's switch to computer control, the
// buttons, the figure's behaviour, and last the stick. The stick comes after the behaviour because
// it may take back the no_steering bit the behaviour step caused. The returned mask holds the
// button requests.
void apply_direct_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_direct_control);
    const match_figure g = r.arg<match_figure>();
    const control_record c = record_of(r, g);
    const team_record t = team_of(r, g);
    const match_ball b = ball(r);
    const bool possessor = b.possessor() == g.addr();
    // Stores the result but cannot leave the outer function, so each use needs its own return.
    auto no_input = [&](uint32_t result) {
        g.control_flags() |= no_steering;
        r.ret(result);
    };
    if (practice_mode(r) && ram::practice_drill(rdram) == 0 && play_phase(r) != 6) {
        g.touch_countdown() = 10;
        no_input(0);
        return;
    }
    if ((ram::match_state_flags(rdram) & 0x1000000) != 0) {
        // The attempt goes on just while the ball is high and not this figure's. With the ball at
        // 250 and no possession it continues; at 199, or with the figure as possessor, it ends.
        if (play_phase(r) == 0 && !(!possessor && b.pos_z() >= 200.0f)) {
            end_practice_attempt(r);
        }
        no_input(0);
        return;
    }
    // Indexes two tables of four bytes, so the side index must stay within 0 to 3.
    const uint32_t slot = t.side_index();
    if (r.span<uint8_t>(ram::team_control_any.addr, 4)[slot] != 0) {
        bool goes_on = false;
        // In a side marked first-only, slot 0 keeps direct control and the others go to assisted
        // control. The 0x8000 press is noted in the team word before that split, so it counts for
        // figures of either kind.
        if (r.span<uint8_t>(ram::team_control_first_only.addr, 4)[slot] != 0) {
            if ((c.pressed() & 0x8000) != 0 && !possessor && t.byte(0xE00) != 0) {
                t.match_word() |= 0x4u;
            }
            goes_on = g.slot() == 0;
        }
        if (!goes_on) {
            r.ret(r.call(fn::apply_assisted_control, g.addr()));
            return;
        }
    }
    uint32_t m = 0;
    const uint8_t restart = ram::restart_phase(rdram);
    if (play_phase(r) == 0 && restart != 1) {
        // Record flag 0x20 marks a double tap, set by count_button_taps. If the high halfword of
        // the open-play word is nonzero, the taps are used up by zeroing the count; otherwise they
        // turn into figure flags.
        if ((c.flags() & 0x20) != 0) {
            if ((ram::open_play_word(rdram) >> 16) != 0) { // its first (high) halfword
                c.tap_count() = 0;
            } else {
                if (!possessor) {
                    g.flags_c8() |= 0x80u;
                }
                if ((g.flags_e8() & 0x40) == 0) {
                    g.flags_c4() |= 0x40u;
                }
            }
        }
        if ((g.control_flags() & request_lock) == 0) {
            m = r.call(fn::collect_button_requests, g.addr());
            if (m != 0) {
                // Clearing 0x200 here matters further down: that bit is half of the 0x200200 test
                // that keeps the stick from steering. A button request can therefore give the
                // stick back to a figure without the ball in the same frame, provided 0x200000 is
                // clear too.
                c.frames_without_direction() = 0;
                c.flags() &= ~0x200u;
            }
        }
        // Drops the returned mask for the record the ball names as active. The request_made bit
        // that collect_button_requests may have set is not taken back.
        if ((b.flags_a() & 0x1000) != 0 && b.active_control() == c.addr()) {
            m = 0;
        }
    } else if (play_phase(r) == 4 || play_phase(r) == 6 || restart == 1) {
        if ((b.flags_b() & 0x20) != 0 && (c.pressed() & 0x2) != 0) {
            t.flags_ea4() |= 0x10u;
            // Steps through 0, 1, 2, 3 and back to 0; a value above 3 also goes to 0.
            t.set_piece_variant() = t.set_piece_variant() >= 3 ? 0 : static_cast<uint8_t>(t.set_piece_variant() + 1);
            r.call(fn::clear_team_figure_flag_800, t.addr());
        }
    }
    // In practice mode the test stops at its first half, so the behaviour step is not run at all.
    if (practice_mode(r) || r.call(fn::run_player_behaviour_step, g.addr()) != 0) {
        g.control_flags() |= no_steering;
    }
    // True while the ball is loose, still tied to this record, and L or Z is held. The stick is
    // then kept from the figure, possessor or not.
    const bool released_pass = b.holder() == 0 && b.angle_record() == c.addr() && (b.flags_b() & 0x2) != 0 &&
                               (c.held() & (0x20 | 0x2000)) != 0;
    // The kicker and a figure with flag 0x4000 skip this block and keep the steering their
    // behaviour left them.
    if ((g.flags_e8() & 0x4000) == 0 && g.addr() != b.kicker()) {
        if (((c.flags() & 0x200200u) == 0 || possessor) && !released_pass) {
            g.flags_e8() &= static_cast<uint16_t>(~0x8);
            g.control_flags() &= static_cast<uint16_t>(~(no_steering | long_hold));
            if ((c.flags() & 0x400) != 0) {
                g.control_flags() |= long_hold;
            }
            // A pushed stick sets the target angle. A centred stick without a request stops
            // steering and holds the present facing. A centred stick with a request leaves the
            // target angle alone and no_steering clear.
            if ((c.flags() & 0x1) == 0) {
                g.target_angle() = c.input_direction().get();
            } else if (m == 0) {
                g.control_flags() |= no_steering;
                g.target_angle() = g.facing().get();
            }
        } else {
            g.flags_e8() |= 0x8;
        }
    }
    // Placed last so that phase 1 overrides whatever the stick block decided.
    if (play_phase(r) == 1) {
        g.control_flags() |= no_steering;
    }
    r.ret(m);
}

// Reached from run_figure_control_step and also from apply_direct_control for computer-run sides.
// Its result is the tactics' code, 4 for a released special ball, or 0.
void apply_assisted_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_assisted_control);
    const match_figure g = r.arg<match_figure>();
    const match_ball b = ball(r);
    g.control_flags() &= static_cast<uint16_t>(~no_steering);
    if (play_phase(r) == 14) {
        g.control_flags() |= no_steering;
        r.ret(0);
        return;
    }
    const bool drill_figure = practice_mode(r) && ram::practice_drill(rdram) == 1;
    // For a controller's figure in open play the computer chooses the action, except that practice
    // returns 0. The behaviour step further down is not reached from here.
    if ((g.control_flags() & human) != 0 && (g.flags_c4() & 0x400) == 0 && play_phase(r) == 0) {
        uint32_t code = 0;
        if (practice_mode(r)) {
            if (!drill_figure) {
                g.control_flags() |= no_steering;
                r.ret(0);
                return;
            }
            r.call(fn::run_practice_control, g.addr());
        } else if ((g.control_flags() & request_lock) == 0) {
            code = r.call(fn::run_tactics_for_figure, g.addr());
        }
        const control_record c = record_of(r, g);
        const bool face = g.addr() == match_state(r).taker() || (g.flags_e8() & 0x40) != 0;
        // The record's direction keeps moving in steps toward where the figure looks or heads,
        // with facing used for the taker and for figures with flag 0x40, and the target angle for
        // the rest.
        c.smoothed_direction() = r.call<float>(fn::step_angle_towards, c.smoothed_direction().get(),
                                               face ? g.facing().get() : g.target_angle().get(), smoothing_turn);
        r.ret(code);
        return;
    }
    const uint32_t special = b.request_figure();
    if (b.possessor() == g.addr() && scene3d::ram::scene_number(rdram) == 4 && (g.flags_c4() & 0x400) == 0 &&
        (g.control_flags() & 0x800) == 0) {
        // A possessor that is not the ball's request figure gives up control at once. The request
        // figure does so just when the active record's figure is in action 26 and has no
        // controller; the special state is then undone first, including ball flag 0x1000, on which
        // the call of claim_special_ball_role depends.
        bool hand_on = g.addr() != special;
        if (!hand_on && b.active_control() != 0) {
            const control_record other = r.view<control_record>(b.active_control());
            const match_figure driven = r.view<match_figure>(other.figure());
            if (driven.action_id() == 26 && controller_free(r, driven)) {
                other.flags() &= ~0xC00000u;
                b.flags_a() &= ~0xD000u;
                b.request_figure() = 0u;
                b.active_control() = 0u;
                hand_on = true;
            }
        }
        if (hand_on) {
            r.call(fn::switch_control_to_next_player, g.addr(), 2u);
            g.control_flags() |= no_steering;
            r.ret(0);
            return;
        }
    }
    if (drill_figure) {
        r.call(fn::step_practice_figure, g.addr());
        r.ret(0);
        return;
    }
    if (r.call(fn::run_player_behaviour_step, g.addr()) != 0) {
        g.control_flags() |= no_steering;
    }
    // The special ball is let go when neither 0x1 nor 0x4 is held. Code 4 is returned together
    // with request_lock, so the next frame does not return it again while the lock stands.
    if (b.holder() == g.addr() && special == g.addr()) {
        g.control_flags() |= no_steering;
        const control_record c = r.view<control_record>(b.active_control());
        const uint16_t held = (c.flags() & 0x4) != 0 ? c.held() : c.held_copy();
        if ((held & (0x1 | 0x4)) == 0 && (g.control_flags() & request_lock) == 0) {
            g.control_flags() |= request_lock | request_made;
            r.ret(4);
            return;
        }
    }
    r.ret(0);
}

// Bits 0x1, 0x4, 0x8 and 0x4000 are plain presses. Bits 0x2, 0x2000 and 0x8000 come from the
// gesture detectors, so they can appear in a frame without a press.
void collect_button_requests(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::collect_button_requests);
    const match_figure g = r.arg<match_figure>();
    const control_record c = record_of(r, g);
    const match_ball b = ball(r);
    uint32_t m = c.pressed() & 0x400Du;
    // State 2 is where detect_repeat_press goes once its press window has run out.
    if (c.repeat_state() == 2) {
        m |= 0x8000u;
    }
    const bool holder = b.holder() == g.addr();
    const bool second_stage = (c.flags() & 0x10000000u) != 0;
    // In the joined word, 0x400000 is bit 0x40 of +0xE8 and 0x4000 is bit 0x4000 of +0xEA.
    const bool free_word = (flags_e8_word(g) & 0x404000u) == 0;
    if ((c.pressed() & 0x8000) == 0) {
        // 0x41 needs both a centred stick (0x1) and a single-tap release (0x40). With the stick
        // pushed, the holder's tap gives no request here.
        if (holder && (c.flags() & 0x41u) == 0x41u && free_word) {
            m |= 0x2u;
            g.flags_c4() |= 0x100u;
        } else if (holder && second_stage && free_word) {
            m |= 0x2000u;
        } else if (g.addr() == b.named_figure(0) && (c.flags() & 0x80040u) == 0x40u &&
                   (g.request_flags() & 0x4000) == 0 && (g.flags_c0() & 0x40000000u) == 0) {
            m |= 0x2u;
            g.flags_c4() |= 0x100u;
        } else if (second_stage && b.possessor() != g.addr()) {
            m |= 0x2000u;
        }
    } else if (b.possessor() != g.addr()) {
        const team_record t = team_of(r, g);
        if (t.byte(0xE00) != 0 && t.first_figure() != ram::pass_receiver(rdram)) {
            t.match_word() |= 0x4u;
        }
    }
    if (m != 0) {
        g.control_flags() |= request_made;
    }
    r.ret(m);
}

void latch_request_buttons(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::latch_request_buttons);
    const match_figure g = r.arg<match_figure>();
    if (controller_free(r, g)) {
        return;
    }
    const control_record c = record_of(r, g);
    if ((ball(r).flags_a() & 0x1) != 0) {
        // Presses are added up over frames, so 0x1 in one frame and 0x8 in a later one leave 0x9.
        g.button_events() |= static_cast<uint16_t>(c.pressed() & 0xD);
    }
    // Bit 0x80 asks for a direction once: it waits over frames with a centred stick, then takes
    // all three angles from the same frame and clears itself.
    if ((g.flags_f2() & 0x80) != 0 && (c.flags() & 0x1) == 0) {
        g.flags_f2() &= static_cast<uint16_t>(~0x80);
        g.direction() = c.input_direction().get();
        g.direction_2() = c.camera_direction().get();
        g.direction_3() = c.screen_direction().get();
    }
}

// Ball flag 0x40000 makes the claim a single event: once one figure has it, later calls hand their
// code back untouched.
void claim_special_ball_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::claim_special_ball_role);
    const auto [g, code] = r.args<match_figure, uint32_t>();
    const match_ball b = ball(r);
    if ((b.flags_a() & 0x40000) != 0) {
        r.ret(code);
        return;
    }
    bool claims = false;
    const uint32_t special = b.request_figure();
    const uint32_t toucher = b.last_touch();
    // A figure already named shuts out all others. With none named, a team-mate of the last
    // toucher can claim, in behaviour 25 less than 15 from the ball or in behaviour 130 less than
    // 50 from its target.
    if (special != 0) {
        claims = special == g.addr();
    } else if (toucher != 0 && toucher != g.addr() && r.view<match_figure>(toucher).team() == g.team()) {
        claims = (g.behaviour() == 25 && g.ball_distance() < 15.0f) || (g.behaviour() == 130 && g.target_distance() < 50.0f);
    }
    if (!claims) {
        r.ret(code);
        return;
    }
    g.control_flags() |= request_made;
    b.flags_a() |= 0x40000u;
    b.request_figure() = g.addr();
    r.ret(4);
}

// First clears the figure's old action, then resets the ball, then makes the figure its possessor,
// and starts the request last. A computer figure goes no further than the pass plan.
void take_ball_on_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_ball_on_request);
    const match_figure g = r.arg<match_figure>();
    if ((ram::match_state_flags(rdram) & 0xDu) != 0) {
        return;
    }
    r.call(fn::plan_free_kick_pass, g.addr());
    if ((g.control_flags() & human) == 0) {
        return;
    }
    const control_record c = record_of(r, g);
    const uint16_t pressed = c.pressed() & 0xD;
    if (pressed == 0) {
        return;
    }
    r.call(fn::reset_replay_control, g.addr());
    // Clears 0x200 and 0x400 and sets 0x800, so 0x0600 becomes 0x0800. Since 0x400 is what led
    // run_figure_control_step here, the ball is taken once per request.
    g.request_flags() = static_cast<uint16_t>((g.request_flags() & 0xF9FF) | 0x800);
    g.action_record() = 0u;
    g.look_mode() = 0;
    g.kick_power() = 0;
    g.control_flags() &= static_cast<uint16_t>(~0x200);
    g.flags_e8() &= static_cast<uint16_t>(~0x2);
    // With 0x400 gone, the next control step no longer sends the figure to assisted control on its
    // account.
    g.flags_c4() &= ~0x400u;
    // Replaces older events instead of adding to them, so the request starts from this press
    // alone.
    g.button_events() = pressed;
    r.call(fn::clear_ball_holder_state);
    r.call(fn::reset_ball_motion, ram::ball_pointer(rdram).get());
    const match_ball b = ball(r);
    // Ownership is written after both resets, which could otherwise wipe it. The ball has a
    // possessor but no holder at this point.
    b.holder() = 0u;
    b.possessor() = g.addr();
    ram::corner_role_figure_b(rdram) = g.addr();
    ram::play_state(rdram) &= static_cast<uint16_t>(~0x1000);
    ram::match_state_flags_b(rdram) &= ~0x10u;
    ram::match_state_flags(rdram) |= 0x2u;
    r.call(fn::prepare_player_request_state, g.addr());
    // Set before handle_player_request_0x20 runs, so that the flag is in place for it.
    if ((c.held() & 0x10) != 0 || (team_of(r, g).plan().plan_flags() & 0x2) != 0) {
        g.request_flags() |= 0x100;
    }
    r.call(fn::handle_player_request_0x20, g.addr());
}

} // namespace

routine_table control_step_routines() {
    // Static storage keeps the entries alive after the function has returned the table.
    static constexpr routine_entry table[] = {
        US_ROUTINE(collect_button_requests),
        US_ROUTINE(apply_direct_control),
        US_ROUTINE(apply_assisted_control),
        US_ROUTINE(latch_request_buttons),
        US_ROUTINE(claim_special_ball_role),
        US_ROUTINE(take_ball_on_request),
        US_ROUTINE(run_figure_control_step),
    };
    return {match_player_section, table};
}

} // namespace us::match
