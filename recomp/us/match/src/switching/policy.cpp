// The per-step driver of the control records and the two policies it runs: the full policy of
// presses, take-back, goalkeeper requests and the phase choosers, and the reduced policy of the
// records the computer assists.
#include "switching_access.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::switching {
namespace {

constexpr uint8_t drill_mode = 9;
constexpr uint8_t drill_off = 1;
constexpr uint8_t long_hold_signal = 6;
constexpr float near_ball = 100.0f;
constexpr float nearer_by = 10.0f;

// Two missing figures do not count as team-mates: a 0 on either side gives false.
bool same_team(const routine& r, uint32_t a, uint32_t b) {
    return a != 0 && b != 0 && figure_at(r, a).team() == figure_at(r, b).team();
}

void step_human_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_human_control);
    if (scene3d::ram::scene_number(rdram) != match_scene) {
        return;
    }
    // Automatic switching stays off while this delay is not zero. It is counted down here once per
    // step, whatever the number of records.
    const mem_ref<uint16_t> countdown = ram::control_switch_delay(rdram);
    if (countdown != 0) {
        countdown = static_cast<uint16_t>(countdown - 1);
    }
    // Hand-overs come before the records, so each record is stepped with the figure it has just
    // been given.
    r.call(fn::hand_over_to_pending_receivers);
    for (uint32_t i = 0; i < switched_records; i++) {
        const control_record c = r.at(ram::control_records, i);
        const uint32_t flags = c.flags();
        if (c.in_use() == 0 || (flags & skipped_by_driver) != 0) {
            continue;
        }
        // The mark lasts for one step and must be gone before the policy runs. The copy in flags
        // is also what picks the policy.
        c.flags() = flags & ~behaviour_25_this_step;
        r.call((flags & reduced_policy) != 0 ? fn::step_flagged_control_record : fn::step_control_record, c.addr());
    }
}

void try_select_goalkeeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_select_goalkeeper);
    const auto [c, g] = r.args<control_record, match_figure>();
    // The goalkeeper can be asked for only if the team allows control of him, the request was
    // pressed and not refused by a held bit, and he is active and available. He must also be
    // neither on the ball nor the recorded pass receiver.
    if (g.addr() == ball(r).possessor() || team_of(r, g).keeper_control() == 0 || (c.pressed() & keeper_request) == 0 ||
        (c.held() & keeper_refused) != 0 || g.addr() == ram::pass_receiver(rdram) ||
        (g.control_flags() & unavailable) != 0 || g.active() == 0) {
        r.ret(0u);
        return;
    }
    // The press is consumed before the assignment, so it is not answered twice. The result is 1
    // even if the assignment refuses, and the caller ends its step.
    c.pressed() &= static_cast<uint16_t>(~keeper_request);
    r.call(fn::assign_control_to_player, c.addr(), g.addr());
    r.ret(1u);
}

// The choosers walk the team by index from the controlled figure's own, wrapping from 10 to 0.
template <typename Test>
void assign_next_in_turn(const routine& r, const control_record& c, Test&& test) {
    // The record must already have a figure, because the walk starts from its slot and team.
    const match_figure f = figure_at(r, c.figure());
    const team_record t = team_of(r, f);
    const uint32_t own = f.slot();
    r.require_index(own, pitch_slots, "controlled figure's index");
    for (uint32_t i = 0; i < pitch_slots; i++) {
        // With own slot 9 the order is 9, 10, 0, 1 and so on. The first round meets the controlled
        // figure itself, which the test below skips.
        const match_figure n = team_figure(r, t, (own + i) % pitch_slots);
        // The caller's test comes last and is asked only about eligible teammates, which matters
        // where it makes a call of its own.
        if (n.addr() == f.addr() || is_keeper(n) || n.active() == 0 || (n.control_flags() & unavailable) != 0 || !test(n)) {
            continue;
        }
        r.call(fn::assign_control_to_player, c.addr(), n.addr());
        return;
    }
}

void assign_next_teammate_in_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_next_teammate_in_order);
    // Named copies of the arguments, which the lambdas below capture.
    const auto arguments = r.args<control_record, uint32_t>();
    const control_record c = std::get<0>(arguments);
    const uint32_t excluded = std::get<1>(arguments);
    // An excluded address of 0 matches no teammate, so every eligible one is open to choice.
    assign_next_in_turn(r, c, [&](const match_figure& n) { return n.addr() != excluded; });
}

void assign_next_teammate_in_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_next_teammate_in_area);
    const control_record c = r.arg<control_record>();
    // The sign of the restart position picks the side handed to the rectangle test; a teammate
    // qualifies when that test returns 0.
    const uint32_t minus_z = ball(r).restart_z() < 1 ? 1u : 0u;
    assign_next_in_turn(r, c, [&](const match_figure& n) {
        return r.call(fn::classify_point_against_chosen_rect, n.pos_z().get(), n.pos_x().get(), minus_z) == 0;
    });
}

void assign_next_teammate_near_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_next_teammate_near_ball);
    const control_record c = r.arg<control_record>();
    assign_next_in_turn(r, c, [](const match_figure& n) { return n.ball_distance() < near_ball; });
}

void assign_to_ball_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::assign_to_ball_receiver);
    const auto [c, f] = r.args<control_record, match_figure>();
    const uint32_t receiver = ball(r).named_figure(0);
    // The figure named by the ball is accepted only as an available outfield teammate. After that
    // the result is 1 whether or not the assignment goes through.
    if (receiver == 0 || figure_at(r, receiver).team() != f.team() || is_keeper(figure_at(r, receiver)) ||
        (figure_at(r, receiver).control_flags() & unavailable) != 0) {
        r.ret(0u);
        return;
    }
    r.call(fn::assign_control_to_player, c.addr(), receiver);
    r.ret(1u);
}

// A switch press in modes 1 and 2: the teammate the play phase offers.
void switch_on_press(const routine& r, const control_record& c, const match_figure& f) {
    const match_ball b = ball(r);
    uint32_t v = 0;
    // Some phases only search and leave the result in v for the common assignment at the end.
    // Others call a chooser that assigns by itself and leave v at 0.
    switch (play_phase(r)) {
    case throw_in:
        v = r.call(fn::find_teammate_by_rule, f.addr(), uint32_t{0x8D});
        break;
    case kick_off:
        r.call(fn::assign_next_teammate_near_ball, c.addr());
        break;
    case open_play:
        if (r.call(fn::assign_to_ball_receiver, c.addr(), f.addr()) != 0) {
            return;
        }
        // With nobody on or named for the ball, the search goes by rule. Otherwise the candidate
        // search is told whether the own team touched the ball last.
        if (b.possessor() == 0 && b.named_figure(0) == 0) {
            v = r.call(fn::find_teammate_by_rule, f.addr(), uint32_t{0x85});
        } else {
            v = r.call(fn::find_switch_candidate_any_screen, f.addr(), last_touch_team(r) == f.team() ? 1u : 0u);
        }
        break;
    case corner_kick:
        r.call(fn::assign_next_teammate_in_area, c.addr());
        break;
    default:
        r.call(fn::assign_next_teammate_in_order, c.addr(), uint32_t{0});
        break;
    }
    if (v != 0) {
        r.call(fn::assign_control_to_player, c.addr(), v);
    }
}

// A press while the one-step inhibit is set only consumes it.
bool consume_inhibit(const control_record& c) {
    if ((c.flags() & one_step_inhibit) == 0) {
        return false;
    }
    c.flags() &= ~one_step_inhibit;
    return true;
}

void step_control_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_control_record);
    const control_record c = r.arg<control_record>();
    const match_ball b = ball(r);
    const uint32_t figure = c.figure();
    // A figure on the ball is not switched away from, and a record without a figure has nothing to
    // step.
    if (figure == 0 || figure == b.possessor()) {
        return;
    }
    const match_figure f = figure_at(r, figure);
    const team_record t = team_of(r, f);
    const uint32_t s = t.side_index();
    // The side as a whole is under the reduced policy, even though this record is not flagged for
    // it. Where the second table allows, a goalkeeper request is still answered first.
    if (r.at(ram::team_control_any, s) != 0) {
        if (r.at(ram::team_control_first_only, s) != 0 &&
            r.call(fn::try_select_goalkeeper, c.addr(), t.first_figure().get()) != 0) {
            return;
        }
        r.call(fn::step_flagged_control_record, c.addr());
        return;
    }
    // An unchanged figure or a confirmed switch ends the step. When the switch is given back, the
    // step continues with the figure it began with, and the later presses still get their turn.
    if (r.call(fn::switch_for_loose_ball, c.addr(), figure) == 1) {
        if (c.figure() == figure || r.call(fn::restore_control_after_switch, c.addr(), figure) != 0) {
            return;
        }
    }
    if (r.call(fn::try_select_goalkeeper, c.addr(), t.first_figure().get()) != 0) {
        return;
    }
    // A goalkeeper the team may not control is kept only in open play after an own touch. In any
    // other case control moves to the first free outfield figure of the distance list.
    if (is_keeper(f) && t.keeper_control() == 0 && !(last_touch_team(r) == t.addr() && play_phase(r) == open_play)) {
        r.call(fn::find_next_ranked_active_player, figure);
        return;
    }
    const uint32_t holder = b.holder();
    // This record has asked the holder for the ball. A switch press now moves to another teammate
    // and leaves the holder out, while a take-back press returns control to the holder.
    if (b.active_control() == c.addr() && holder != 0 && holder == b.request_figure()) {
        if ((c.released() & switch_press) != 0) {
            r.call(fn::assign_next_teammate_in_order, c.addr(), holder);
            return;
        }
        if ((c.released() & take_back_press) != 0) {
            // The lock is ignored so that the holder can be taken back at once. His request must
            // then be wiped: a timer left running would block every later move away from him.
            r.call(fn::assign_control_ignoring_lock, c.addr(), holder);
            const match_figure h = figure_at(r, holder);
            h.request_flags() &= static_cast<uint16_t>(~0xE);
            h.request_timer() = 0;
        }
    }
    const bool pressed = (c.released() & switch_press) != 0;
    // The value in in_use selects the mode. Mode 1 switches on a press and automatically, mode 2
    // only on a press, and mode 3 on a press aimed with the stick.
    switch (c.in_use()) {
    case 1:
    case 2:
        if (pressed) {
            // An inhibited press is swallowed without falling through to automatic switching in
            // the same step.
            if (!consume_inhibit(c)) {
                switch_on_press(r, c, f);
            }
        } else if (c.in_use() == 1) {
            r.call(fn::auto_switch_control, c.addr(), figure);
        }
        return;
    case 3: {
        // The order matters: without a press the inhibit is left set, and with one it is cleared
        // before any receiver is considered.
        if (!pressed || consume_inhibit(c) || r.call(fn::assign_to_ball_receiver, c.addr(), figure) != 0) {
            return;
        }
        // A flag on the record decides between a rule-based search and the teammate in the
        // direction of the stick.
        const uint32_t v = (c.flags() & nearest_on_press) != 0
                               ? r.call(fn::find_teammate_by_rule, figure, uint32_t{0x0C})
                               : r.call(fn::find_teammate_towards_direction, figure, c.input_direction().get(), uint32_t{1});
        if (v != 0) {
            r.call(fn::assign_control_to_player, c.addr(), v);
        }
        return;
    }
    default:
        return;
    }
}

void step_flagged_control_record(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_flagged_control_record);
    const control_record c = r.arg<control_record>();
    if (kernel::ram::match_mode(rdram) == drill_mode && ram::practice_drill(rdram) == drill_off) {
        return;
    }
    const uint32_t figure = c.figure();
    if (play_phase(r) == throw_in) {
        const uint32_t a = ram::throw_in_option_a(rdram);
        const uint32_t b = ram::throw_in_option_b(rdram);
        // The first option is preferred when both are set. This stands before the test for a
        // missing figure, so an unbound record can still be given the thrower.
        const uint32_t thrower = a != 0 ? a : b;
        if (figure != a && figure != b && thrower != 0) {
            r.call(fn::assign_control_if_allowed, c.addr(), thrower);
        }
    }
    const uint32_t kicker = ram::pass_receiver(rdram);
    // While a teammate is recorded as pass receiver, control is left where it is.
    if (figure == 0 || (kicker != 0 && same_team(r, kicker, figure))) {
        return;
    }
    const match_ball b = ball(r);
    const match_figure f = figure_at(r, figure);
    const team_record t = team_of(r, f);
    if (figure == b.possessor() || (t.plan().plan_flags() & 0x4) != 0) {
        return;
    }
    const uint32_t d = t.designated_figure();
    // Here the designated figure is taken without comparing distances, and the step ends even if
    // there is none.
    if ((b.flags_a() & ball_a::marker_stands_in::mask) != 0) {
        if (d != 0) {
            r.call(fn::assign_control_if_allowed, c.addr(), d);
        }
        return;
    }
    // The designated figure must be more than 10 nearer to the ball: 32 against 20 moves control,
    // 25 against 20 does not. Either way the step ends, so the pressing rule below is not reached.
    if (d != 0 && d != figure && b.steps_since_kick() > 5) {
        if (f.ball_distance() - figure_at(r, d).ball_distance() > nearer_by) {
            r.call(fn::assign_control_if_allowed, c.addr(), d);
        }
        return;
    }
    // The counter grows only on steps that get this far, so the limits of 10 and 91 count those
    // steps and not every step since the switch.
    c.steps_since_switch() = static_cast<uint16_t>(c.steps_since_switch() + 1);
    const uint32_t possessor = b.possessor();
    if (c.steps_since_switch() < 10 || possessor == 0 || figure_at(r, possessor).team() == t.addr()) {
        return;
    }
    // The value is read as signed, and only a positive one names a list entry. Zero or less falls
    // back to the first available figure in distance order.
    const auto presser = static_cast<int8_t>(t.presser().get());
    const match_figure m = presser > 0 ? listed_figure(r, t, static_cast<uint32_t>(presser))
                                       : figure_at(r, r.call(fn::find_available_player_in_list, t.addr(), t.distance_list()));
    if (f.ball_distance() - m.ball_distance() > nearer_by) {
        // The margin of 10 keeps control from flickering between two figures at nearly the same
        // distance.
        r.call(fn::assign_control_if_allowed, c.addr(), m.addr());
    } else if (m.addr() != figure && ram::start_signal(rdram) == long_hold_signal && c.steps_since_switch() >= 91) {
        r.call(fn::assign_control_if_allowed, c.addr(), m.addr());
    }
}

} // namespace

routine_table control_policy_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(step_human_control),
        US_ROUTINE(step_control_record),
        US_ROUTINE(step_flagged_control_record),
        US_ROUTINE(try_select_goalkeeper),
        US_ROUTINE(assign_next_teammate_in_order),
        US_ROUTINE(assign_next_teammate_in_area),
        US_ROUTINE(assign_next_teammate_near_ball),
        US_ROUTINE(assign_to_ball_receiver),
    };
    return {match_control_section, table};
}

} // namespace us::match::switching
