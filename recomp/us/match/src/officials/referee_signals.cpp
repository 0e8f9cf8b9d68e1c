// The referee's signals when play stops at a spot: he is placed there, plays the gesture for the
// signal kind with a prop in his hand, and reacts to the marks of the gesture animations with
// the decision's sound and cues and the follow-up gestures. A match-screen set-up ends it.
#include "us_match/routines.hpp"

#include "officials_access.hpp"

namespace us::match {
namespace {

using namespace officials;

// Cleared where a sequence begins; set at the decision mark, after which the follow-up mark
// plays its signal with no player cue.
constexpr global<uint8_t> decision_sequence_flag{0x8026E070};
// The gesture of each signal kind: bits 0-13 the animation, bit 14 and bit 15 the props.
constexpr auto second_signal_table = ram::referee_second_signal_table;
constexpr auto signal_table = ram::referee_signal_table;
constexpr uint8_t second_table_style = 2;

constexpr uint16_t decision_state = 97;
// An entry of 0x8253, for example, would be animation 0x253 = 595 with the prop of bit 15.
constexpr uint16_t gesture_bits = 0x3FFF;
constexpr uint16_t show_card_a = 0x4000;
constexpr uint16_t show_card_b = 0x8000;
constexpr uint8_t random_gesture_kind = 10;
constexpr uint16_t random_gesture = 589;
constexpr uint16_t table_gesture_587 = 587;
constexpr uint16_t gesture_585 = 585;
constexpr uint16_t gesture_588 = 588;
constexpr uint16_t gestures_with_cards_a = 595;
constexpr uint16_t gestures_with_cards_b = 596;

// ball decision_flags bits.
constexpr uint16_t second_card = 0x2;
constexpr uint16_t no_decision_cue = 0x40;
constexpr uint16_t follow_up_cue = 0x100;
// match_state_flags bits.
constexpr uint32_t decision_made = 0x80;
constexpr uint32_t reset_gives_action_27 = 0x8000000;
constexpr uint32_t reset_only_marks = 0x20000000;
// Covers both bits of the mask that holds the referee in place, so a reset lets him go again, and
// the bit that asks for action 27, so that is served once. The marks-only bit is not among them.
constexpr uint32_t reset_clears = 0x1E000008;
// match_state_flags_b bits.
constexpr uint32_t second_card_cued = 0x40;
constexpr uint32_t sequence_over = 0x80;
constexpr uint32_t reset_while_marked = 0x400;

// Marks of the gesture animations.
constexpr uint32_t mark_decision = 28;
constexpr uint32_t mark_follow_up = 29;
constexpr uint32_t mark_second_follow_up = 30;
constexpr uint32_t mark_sequence_end = 31;
constexpr uint32_t mark_cue = 45;

constexpr uint16_t cue_1868 = 1868;
constexpr uint16_t cue_1870 = 1870;
constexpr uint16_t cue_1872 = 1872;
constexpr uint16_t cue_1874 = 1874;
constexpr uint16_t cue_1876 = 1876;
constexpr uint16_t decision_sound = 276;
constexpr uint16_t decision_sound_flagged_team = 279;
constexpr uint32_t team_flag_8 = 0x8;

// Takes x before z. The decision state begins with the standing animation; the signal itself comes
// from a later `play_referee_signal`. The transform is updated here so that the new position shows
// at once.
void place_referee_at_spot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::place_referee_at_spot);
    const auto [x, z, facing] = r.args<float, float, float>();
    const official_figure f = referee(r);
    f.pos_z() = z;
    f.pos_x() = x;
    f.facing() = facing;
    start_official_action(r, f, decision_state);
    set_animation(r, f, referee_standing_animation);
    update_transform(r, f);
    decision_sequence_flag(rdram) = 0;
}

bool random_bit(const routine& r) { return (ram::step_random(r.rdram()) & 1) != 0; }

// Turns a signal kind into an animation and a prop for the referee. The prop is only noted in
// `prop_bits`; `show_props` puts it on the model when the pose calls for it.
void play_referee_signal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::play_referee_signal);
    const uint8_t kind = static_cast<uint8_t>(r.arg<uint32_t>());
    uint16_t e;
    // The random bit is drawn for kind 10 alone. Half of the time it gives animation 589, and
    // otherwise kind 10 uses its table entry like the others.
    if (kind == random_gesture_kind && random_bit(r)) {
        e = random_gesture;
    } else {
        const bool second = frontend::ram::official_style(rdram) == second_table_style;
        e = second ? r.at(second_signal_table, kind).get() : r.at(signal_table, kind).get();
        // An entry of exactly 587, with no prop bits, is settled by the foul variation: 5 or 8
        // gives 587 or 588 at random, and another value such as 3 gives 585.
        if (e == table_gesture_587) {
            const uint16_t v = ram::foul_variation(rdram);
            if (v == 5 || v == 8) {
                e = random_bit(r) ? gesture_588 : table_gesture_587;
            } else {
                e = gesture_585;
            }
        }
    }
    const official_figure f = referee(r);
    set_animation(r, f, e & gesture_bits);
    r.call(fn::clear_model_flag_0x10, f.addr());
    // Reset first, so a gesture without prop bits does not keep the prop of the one before.
    f.prop_bits() = 0u;
    // Bit 15 wins if both prop bits are set. Its prop then depends on the ball's decision flags: C
    // with the second card bit, B without it.
    if ((e & show_card_b) != 0) {
        f.prop_bits() = (ball(r).foul_flags() & second_card) != 0 ? prop_card_c : prop_card_b;
    } else if ((e & show_card_a) != 0) {
        f.prop_bits() = prop_card_a;
    }
}

// The poses in which a prop may be visible; `show_props` hides all three in any other pose.
bool prop_pose(uint32_t p) {
    switch (p) {
    case 125:
    case 128:
    case 133:
    case 134:
    case 486:
    case 487:
    case 488:
    case 489:
    case 490:
        return true;
    default:
        return false;
    }
}

void show_props(const routine& r, const official_figure& f) {
    const match_model m = model_of(r, f);
    const uint32_t p = m.base_animation();
    // Pose 486 shows nothing until its frame 43, so the prop does not appear at the start of the
    // movement.
    if ((p == 486 && m.current_frame() < 43.0f) || !prop_pose(p)) {
        r.call(scene3d::fn::clear_model_instance_flags, m.addr(), all_props);
        return;
    }
    const uint16_t gesture = f.animation();
    // In these two gestures the prop changes along the way, so the pose decides and not
    // `prop_bits`: none in 486, C in 125 and 487, B in the remaining prop poses.
    if (gesture == gestures_with_cards_a || gesture == gestures_with_cards_b) {
        if (p == 486) {
            r.call(scene3d::fn::clear_model_instance_flags, m.addr(), all_props);
        } else {
            r.call(scene3d::fn::set_model_instance_flags, m.addr(), p == 125 || p == 487 ? prop_card_c : prop_card_b);
        }
        return;
    }
    r.call(scene3d::fn::set_model_instance_flags, m.addr(), f.prop_bits().get());
}

void submit_cue(const routine& r, uint16_t id) { r.call(fn::submit_cue_id_if_allowed, uint32_t{id}); }

match_figure concerned(const routine& r) { return named_figure(r, match_state(r).offender(), "concerned figure"); }

// Carries out the decision at its mark in the gesture: sound, team lists and player cues. The
// sequence flag it leaves tells `follow_up_mark` whether a cue is still wanted.
void decision_mark(const routine& r) {
    const restart_state s = match_state(r);
    // Also keeps `second_follow_up_mark` from submitting its own cue later, as that one requires
    // this bit to be clear.
    s.match_flags_a() |= decision_made;
    const match_figure c = concerned(r);
    const team_record t = team_of(r, c);
    const uint16_t sound = (t.match_word() & team_flag_8) != 0 ? decision_sound_flagged_team : decision_sound;
    r.call(fn::request_mode_dependent_sound, uint32_t{sound}, 0u);
    r.call(fn::refresh_team_list_nodes, 6u, 12u, 10u);
    const uint16_t decision = ball(r).foul_flags();
    if ((decision & second_card) != 0) {
        // The first time both cues go out and the bit records it. While the bit stays set, later
        // decisions submit 1872 alone.
        if ((s.match_flags_b() & second_card_cued) == 0) {
            s.match_flags_b() |= second_card_cued;
            submit_cue(r, cue_1872);
            submit_cue(r, cue_1868);
        } else {
            submit_cue(r, cue_1872);
        }
        const mem_span<uint8_t> tallies = r.span<uint8_t>(t.addr() + 0xDAA, 2);
        // Tallies of 2 and 0, or 0 and 1, set the flag and so suppress the follow-up cue. Tallies
        // of 1 and 0 leave it clear.
        if (tallies[0] >= 2 || tallies[1] != 0) {
            decision_sequence_flag(r.rdram()) = 1;
        }
        return;
    }
    if ((decision & no_decision_cue) == 0) {
        submit_cue(r, cue_1874);
    }
    decision_sequence_flag(r.rdram()) = 1;
}

// The cue depends on the sequence flag, on the concerned figure being in pose 34, 35 or 36, and on
// a non-zero id. Signal 6 is played in any case.
void follow_up_mark(const routine& r) {
    if (decision_sequence_flag(r.rdram()) == 0) {
        const match_figure c = concerned(r);
        const uint32_t pose = model_of(r, c).base_animation();
        if (pose >= 34 && pose <= 36) {
            const uint32_t id = r.call(fn::no_cue_override, c.addr());
            if (id != 0) {
                submit_cue(r, static_cast<uint16_t>(id));
            }
        }
    }
    r.call(fn::play_referee_signal, 6u);
}

void second_follow_up_mark(const routine& r, const official_figure& f) {
    uint32_t kind = 0;
    // After animation 589 no further signal follows, as kind 0 means none here. Otherwise
    // variations 4, 5 and 8 lead to signal 8 and the rest to signal 7.
    if (f.animation() != random_gesture) {
        const uint16_t v = ram::foul_variation(r.rdram());
        kind = v == 4 || v == 5 || v == 8 ? 8 : 7;
    }
    const restart_state s = match_state(r);
    // Setting `decision_made` together with the cue makes sure it goes out once, and not after a
    // decision mark has already set the bit.
    if ((ball(r).foul_flags() & follow_up_cue) != 0 && (s.match_flags_a() & decision_made) == 0) {
        submit_cue(r, cue_1876);
        s.match_flags_a() |= decision_made;
    }
    if (kind != 0) {
        r.call(fn::play_referee_signal, kind);
    }
}

// Runs while the referee is in the decision state. Props are refreshed before the mark is handled,
// so they match the pose reached so far and not a gesture started in this step.
void referee_decision_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::referee_decision_step);
    const official_figure f = as_official(r.arg<match_figure>());
    show_props(r, f);
    const match_model m = model_of(r, f);
    switch (m.status()) {
    case animation_end:
        // Taken off the model before the mark is acted on, so that the next step does not find the
        // same value and handle it again.
        m.status() = 0u;
        set_animation(r, f, referee_standing_animation);
        break;
    case mark_cue:
        m.status() = 0u;
        submit_cue(r, cue_1870);
        break;
    case mark_decision:
        m.status() = 0u;
        decision_mark(r);
        break;
    case mark_follow_up:
        follow_up_mark(r);
        break;
    case mark_second_follow_up:
        second_follow_up_mark(r, f);
        break;
    case mark_sequence_end:
        match_state(r).match_flags_b() |= sequence_over;
        break;
    default:
        break;
    }
}

// Ends the signals and returns the referee to his normal standing state, from which he can run to
// targets again.
void reset_referee_signals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_referee_signals);
    const restart_state s = match_state(r);
    // In this case nothing is reset. The request is only recorded in the second flag word, and the
    // referee stays in his present state.
    if ((s.match_flags_a() & reset_only_marks) != 0) {
        s.match_flags_b() |= reset_while_marked;
        return;
    }
    const official_figure f = referee(r);
    r.call(fn::set_referee_standing, f.addr());
    // Has to be done here because `show_props`, which otherwise hides the props, runs only in the
    // decision state that has just ended.
    model_of(r, f).flags() &= ~all_props;
    if ((s.match_flags_a() & reset_gives_action_27) != 0) {
        // With this bit set the fouled figure's word must be filled in; a zero there stops the
        // program.
        const match_figure g = named_figure(r, s.fouled(), "second decision figure");
        set_action(r, g, 27);
        r.span<uint16_t>(g.addr() + 0xCC, 1)[0] = 5;
        r.call(fn::release_scene_figure_a_model);
    }
    s.match_flags_a() &= ~reset_clears;
}

} // namespace

routine_table referee_signal_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_referee_signals),
        US_ROUTINE(place_referee_at_spot),
        US_ROUTINE(play_referee_signal),
        US_TEMPLATE_ROUTINE(empty_step_8023cbd8, no_effect<fn::empty_step_8023cbd8>),
        US_ROUTINE(referee_decision_step),
    };
    return {match_actions_section, table};
}

} // namespace us::match
