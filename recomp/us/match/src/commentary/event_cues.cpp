// Cues the player action handlers, the goalkeeping and reception code, the set-piece execution
// and the action set-up raise at once from their own handling of play, without a watcher; and
// the empty entry points those callers expect to find.
#include "us_match/routines.hpp"
#include "watchers.hpp"

namespace us::match {
namespace {

using namespace commentary;

// Cue sets.
using s49::ram::support_close, s49::ram::support_far;
using s49::ram::facing_ball, s49::ram::facing_away;
using s49::ram::team_change;
using s49::ram::goal_approach;
using s49::ram::player_and_team;
using s49::ram::last_touch_area;
using s49::ram::side_event;
using s49::ram::set_bd88, s49::ram::set_be30, s49::ram::set_be84;
using s49::ram::set_bf64, s49::ram::set_bf6c, s49::ram::set_c1c8;
// These two are submitted by cue number, whereas the names above are cue sets handed to request.
constexpr uint16_t spill_cue = 1638, scene_cue = 1860;

// This is 70 degrees in radians: 70 * pi / 180 = 1.2217305.
constexpr float facing_limit = 1.2217305f;
constexpr uint32_t team_changed = 0x4000;       // of match_state_flags_b
constexpr uint16_t goal_approach_seen = 0x4000; // of cue_flags
constexpr uint16_t kick_type_ground = 3;

void request_support_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_support_cue);
    const team_record t = team_of(r, r.arg<match_figure>());
    // A negative ball_forward_z keeps the team silent. Otherwise the second entry of its distance
    // list (index 1) decides: 99 gives support_close, while exactly 100 already gives support_far.
    if (t.ball_forward_z() >= 0) {
        request(r, listed_distance(r, t.distance_list(), 1) < 100.0f ? support_close : support_far);
    }
}

void request_facing_ball_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_facing_ball_cue);
    const match_figure f = r.arg<match_figure>();
    // Compares the way the figure faces with the direction of the ball. An angle of 1.0 gives
    // facing_ball and 1.5 gives facing_away; an angle equal to the limit also counts as facing
    // away.
    request(r, angle_apart(r, f.facing(), ball(r).direction()) < facing_limit ? facing_ball : facing_away);
}

void request_team_change_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_team_change_cue);
    const auto [a, b] = r.args<match_figure, match_figure>();
    if (a.team() != b.team()) {
        // The flag is raised whether or not the request is accepted, so it records the change of
        // team even when nothing is said. Two figures of one team leave both flag and commentary
        // alone.
        ram::match_state_flags_b(rdram) |= team_changed;
        request(r, team_change);
    }
}

void request_goal_approach_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_goal_approach_cue);
    const match_figure f = r.arg<match_figure>();
    // Any hold is given up on both paths, before the distance is looked at, so a watcher that had
    // the commentary to itself loses it here.
    r.call(fn::release_current_list_node);
    // Nearer than 400 to the mouth of the opponents' goal, the approach cue is requested and the
    // figure is noted together with goal_approach_seen. At 400 or more only the figure's name is
    // submitted, and neither the noted figure nor the flag is touched.
    if (distance_to_goal_mouth(r, f, opponents(r, team_of(r, f))) < 400.0f) {
        sentence(r).stored_name_cue() = static_cast<uint16_t>(r.call(fn::no_cue_override));
        request(r, goal_approach);
        watch_state(r).goal_approach_figure() = f.addr();
        cue_flags(r) |= goal_approach_seen;
    } else {
        r.call(fn::submit_player_name_cue, f.addr());
    }
}

// Names a figure at every other call in a row for that same figure. From an empty record, the
// calls A, A, A, B give name, silence, name, name: a repeat empties the record, and a different
// figure simply replaces it. The hold is released even when the call stays silent.
void toggle_player_name_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::toggle_player_name_cue);
    const uint32_t f = r.arg<uint32_t>();
    r.call(fn::release_current_list_node);
    // The reference stands for a word of the game's memory, so the assignments below persist until
    // the next call.
    const mem_ref<uint32_t>& last = watch_state(r).toggled_name_figure();
    if (last == f) {
        last = 0;
    } else {
        r.call(fn::submit_player_name_cue, f);
        last = f;
    }
}

void request_player_and_team_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_player_and_team_cue);
    const match_figure f = r.arg<match_figure>();
    // Name and side are stored ahead of the request, so that both already belong to this figure
    // when the set is asked for.
    store_name_cue(r, f.addr());
    store_side(r, team_of(r, f));
    request(r, player_and_team);
}

void request_last_touch_area_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_last_touch_area_cue);
    const match_ball b = ball(r);
    // Only a ground kick with a known last toucher is considered. The test for 0 must come before
    // figure_at, which would otherwise be given an address that stands for no figure.
    if (b.kick_type() != kick_type_ground || b.last_touch() == 0) {
        return;
    }
    const match_figure l = figure_at(r, b.last_touch());
    // The last toucher is classified at its own position, not at that of the ball; any answer but
    // 0 raises the cue.
    if (r.call(fn::classify_point_against_side_rect, l.addr(), l.pos_z().get(), l.pos_x().get()) != 0) {
        request(r, last_touch_area);
    }
}

// Counts an event for the side of the given figure and sometimes remarks on it. The count goes up
// before the random draw, so it also covers the events that pass in silence.
void count_side_events(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_side_events);
    const team_record t = team_of(r, r.arg<match_figure>());
    // Nothing is counted while the ball has no possessor and the opponents have no designated
    // receiver; either one of them is enough to go on.
    if (ball(r).possessor() == 0 && opponents(r, t).designated_receiver() == 0) {
        return;
    }
    ++sentence(r).side_events(t.side_index());
    // Three of the four values of the low two bits let the cue through; 0 keeps it silent.
    if ((step_random(r) & 0x3) != 0) {
        // Empties the stored name, so one left by an earlier cue is not still there when this set
        // is requested.
        sentence(r).stored_name_cue() = 0;
        request_if_allowed(r, side_event);
    }
}

void submit_cue_1638_checked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_cue_1638_checked);
    // Goes through the spaced submit, while cue 1860 below goes through submit_if_allowed, so the
    // two are held back by different tests.
    r.call(fn::submit_cue_id_spaced_default, spill_cue);
}

void submit_cue_1860(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_cue_1860);
    submit_if_allowed(r, scene_cue);
}

// This routine and the five after it each raise one fixed set without looking at the play, so any
// condition has to be tested by the caller before the call.
void request_cue_record_8026bd88(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_cue_record_8026bd88);
    request(r, set_bd88);
}

void request_keeper_far_out_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_keeper_far_out_cue);
    request(r, set_be30);
}

void raise_interception_cue_near(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_interception_cue_near);
    request(r, set_be84);
}

void raise_keeper_catch_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_keeper_catch_cue);
    request(r, set_bf64);
}

void raise_keeper_parry_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_keeper_parry_cue);
    request(r, set_bf6c);
}

void raise_keeper_catch_cue_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::raise_keeper_catch_cue_b);
    request(r, set_c1c8);
}

// Entry points the callers expect: they do nothing, or answer 0.
void action_setup_hook_a(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::action_setup_hook_a); }
void action_setup_hook_b(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::action_setup_hook_b); }
void do_nothing_in_match_logic(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::do_nothing_in_match_logic);
}
void empty_trigger_a(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_trigger_a); }
void empty_trigger_b(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_trigger_b); }
void empty_trigger_c(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_trigger_c); }
// The explicit 0 matters to a caller that reads the answer; the empty hooks above set no answer at
// all.
void return_no_trigger(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_no_trigger);
    r.ret(0);
}
void return_zero_in_cue_triggers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::return_zero_in_cue_triggers);
    r.ret(0);
}

} // namespace

routine_table event_cue_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(request_support_cue),
        US_ROUTINE(return_zero_in_cue_triggers),
        US_ROUTINE(action_setup_hook_a),
        US_ROUTINE(action_setup_hook_b),
        US_ROUTINE(raise_keeper_catch_cue),
        US_ROUTINE(raise_keeper_parry_cue),
        US_ROUTINE(request_facing_ball_cue),
        US_ROUTINE(request_team_change_cue),
        US_ROUTINE(request_goal_approach_cue),
        US_ROUTINE(toggle_player_name_cue),
        US_ROUTINE(submit_cue_1638_checked),
        US_ROUTINE(submit_cue_1860),
        US_ROUTINE(empty_trigger_a),
        US_ROUTINE(request_player_and_team_cue),
        US_ROUTINE(request_cue_record_8026bd88),
        US_ROUTINE(request_keeper_far_out_cue),
        US_ROUTINE(request_last_touch_area_cue),
        US_ROUTINE(raise_interception_cue_near),
        US_ROUTINE(do_nothing_in_match_logic),
        US_ROUTINE(empty_trigger_b),
        US_ROUTINE(count_side_events),
        US_ROUTINE(raise_keeper_catch_cue_b),
        US_ROUTINE(empty_trigger_c),
        US_ROUTINE(return_no_trigger),
    };
    // These routines are listed under match_logic_section, whereas those of the task list go under
    // match_player_section.
    return {match_logic_section, table};
}

} // namespace us::match
