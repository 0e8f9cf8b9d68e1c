// Commentary on changes of possession and on the team's passing: a counter-attack after the ball
// is won deep in the own half, a ball played out near the end line, a teammate taking over, the
// side's runner getting ahead, a passing move that carries the ball forward, the runner as the
// key player, and the windows after certain ball contacts.
#include <cmath>

#include "us_match/routines.hpp"
#include "watchers.hpp"

namespace us::match {
namespace {

using namespace commentary;

// The last toucher the previous ball frame saw (0 after a kick of type 16): a word of the
// overlay's data, left as it is across matches.
using s49::ram::previous_last_touch;
// The possessor whose frames are counted, and the team in possession the foot flags last saw.
constexpr global<uint32_t> counted_possessor{0x8026E374};
constexpr global<uint16_t> foot_flag_team{0x8026E378};

// Cue sets.
using s49::ram::counter_attack_remark;
using s49::ram::flight_a_to_centre, s49::ram::flight_a_away;
using s49::ram::flight_b_to_centre, s49::ram::flight_b_away;
using s49::ram::runner_ahead_remark;
using s49::ram::keeps_ball_inside, s49::ram::keeps_ball_outside;
using s49::ram::key_player_free;
using s49::ram::regain_again;
using s49::ram::regain_remark, s49::ram::regain_after_spell;
using s49::ram::late_turnover_remark;
// This is a single cue id and goes through submit_if_allowed, while the cue sets above go through
// the request calls.
constexpr uint16_t passing_move_cue = 860;

// Bits of `cue_flags`.
constexpr uint16_t restart_window = 0x4;
// Set by the foot byte of a highly rated player: high (67 or more) or low (33 or less).
constexpr uint16_t foot_bit_high = 0x10, foot_bit_low = 0x20;
// Flipped on each call of start_team_keeps_ball_watch, so the inside or outside remark is
// requested on every second call only.
constexpr uint16_t keeps_ball_toggle = 0x400;
// Cleared when a key-player watch starts; if it is found set on a later run, that watch ends
// without a remark.
constexpr uint16_t goal_approach_seen = 0x4000;
// Bits of the remark words: side 0's for the whole match, and each side's own.
constexpr uint16_t passing_move_made = 0x100;
constexpr uint16_t late_turnover_made = 0x1000;
// Kept in the word of the side that made the move. Side 0's word also carries the two match-wide
// bits above, so the three values must stay distinct.
constexpr uint16_t passing_move_seen = 0x400;

constexpr uint16_t kick_type_restart = 16, kick_type_throw = 20, kick_type_ground = 3;
constexpr uint16_t taking_restart = 15;
constexpr uint8_t goal_phase = 10;
constexpr uint32_t foot_flag_bit = 0x40000000; // of the figure's flags_c4

// Reads entry 0 only; the passing-move and late-turnover remarks use it to stay silent early in
// the match.
uint16_t play_frames(const routine& r) { return r.at(ram::play_frames, 0); }

// Tests only the z axis, taking z = 0 as the centre. The ball counts as heading away when position
// and velocity share a sign: z = 120 with vz = 3 gives false, z = 120 with vz = -3 gives true. A
// ball with no z velocity counts as heading to the centre.
bool heading_to_centre(const routine& r) {
    const match_ball b = ball(r);
    const float z = b.pos_z(), vz = b.vel_z();
    return !((z > 0.0f && vz > 0.0f) || (z <= 0.0f && vz < 0.0f));
}

// Compares the current last toucher with the stored one and starts the counter-attack watch when
// their teams differ. The stored word must be updated on each path, or one turnover would be
// reported again on the next run.
void check_last_touch_turnover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_last_touch_turnover);
    const match_ball b = ball(r);
    const uint32_t l = b.last_touch();
    if (b.kick_type() == kick_type_restart) {
        // Forgetting the toucher here means the first touch after such a kick has nothing to be
        // compared with, so it cannot count as a turnover.
        previous_last_touch(rdram) = 0;
        return;
    }
    const uint32_t v = previous_last_touch(rdram);
    if (play_phase(r) == 0 && v != 0 && v != l && team_word(r, v) != team_word(r, l)) {
        r.call(fn::start_counter_attack_watch);
    }
    // Also stored when the play phase is not 0, so a change of team during a stoppage is absorbed
    // and does not start a watch once play resumes.
    previous_last_touch(rdram) = l;
}

void start_counter_attack_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_counter_attack_watch);
    const cue_state s = watch_state(r);
    // The old watch ends before any test, so a turnover that does not qualify still cancels the
    // counter-attack being followed.
    end_held(r, s.counter_attack_slot());
    const uint32_t t = team_word(r, ball(r).last_touch());
    if (t == 0) {
        return;
    }
    // Both limits are inclusive on whole numbers: a ball at -101 qualifies and one at -100 does
    // not; an opposing last line at -249 qualifies and one at -250 does not.
    if (team_at(r, t).ball_forward_z() <= -101 && opponents(r, team_at(r, t)).last_line() >= -249) {
        s.counter_attack_slot() = add_possession_watcher(r, fn::watch_counter_attack);
    }
}

// Succeeds when the team that won the ball brings it past 250 with one of its own figures holding
// it. As the watch began at -101 or lower, the ball must gain more than 351 before the age passes
// 150.
void watch_counter_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_counter_attack);
    const task_node n = r.arg<task_node>();
    const mem_ref<uint32_t>& slot = watch_state(r).counter_attack_slot();
    const match_ball b = ball(r);
    const uint32_t t = team_word(r, b.last_touch());
    // A last toucher of 0 gives team 0 and ends the watch, as does a touch by the other team. Age
    // 150 can still earn the remark; 151 cannot.
    if (t == 0 || t != team_word(r, n.figure()) || n.age() > 150) {
        end_in(r, n, slot);
        return;
    }
    if (team_at(r, t).ball_forward_z() > 250 && b.holder() != 0 && team_word(r, b.holder()) == t) {
        request(r, counter_attack_remark);
        end_in(r, n, slot);
    }
}

// The two starters share one slot, so a start is ignored while any stage of the chain is running.
// An add that returns 0 leaves the slot empty, and a later start can try again.
void start_loose_ball_chain(const routine& r, const routine_id& watcher) {
    const mem_ref<uint32_t>& slot = watch_state(r).loose_ball_slot();
    if (slot == 0) {
        slot = add_possession_watcher(r, watcher);
    }
}

// Hands the loose-ball chain's slot to its next watcher and leaves the list.
void pass_chain_on(const routine& r, const task_node& n, const routine_id& next) {
    // The slot takes the new node before the old one is unlinked, and plain end is used because
    // end_in would set the slot to 0 and lose track of the next watcher.
    watch_state(r).loose_ball_slot() = add_possession_watcher(r, next);
    end(r, n);
}

void start_loose_ball_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_loose_ball_watch);
    start_loose_ball_chain(r, fn::watch_loose_ball_near_end_line);
}

// Enters the chain at its second stage, skipping the tests on kick type and on distance to the end
// line.
void start_ball_out_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_ball_out_watch);
    start_loose_ball_chain(r, fn::watch_ball_out);
}

// First stage of the chain: waits for the ball to be loose with the watched figure as its last
// toucher, then for a ground kick near the end line. A loose ball that fails the last two tests
// does not end the watch; they are tried again until the age passes 90.
void watch_loose_ball_near_end_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_loose_ball_near_end_line);
    const task_node n = r.arg<task_node>();
    const mem_ref<uint32_t>& slot = watch_state(r).loose_ball_slot();
    const match_ball b = ball(r);
    if (n.age() > 90) {
        end_in(r, n, slot);
        return;
    }
    // While someone possesses the ball nothing is decided, not even whether the last toucher has
    // changed; only the age limit above applies.
    if (b.possessor() != 0) {
        return;
    }
    if (n.figure() == 0 || n.figure() != b.last_touch()) {
        end_in(r, n, slot);
        return;
    }
    // The distance is taken from the figure's own position, not from the ball's, and must be below
    // 150.
    const match_figure p = figure_at(r, n.figure());
    if (b.kick_type() == kick_type_ground &&
        r.call<float>(fn::get_distance_to_end_line_segment, p.addr(), p.pos_z().get(), p.pos_x().get()) < 150.0f) {
        pass_chain_on(r, n, fn::watch_ball_out);
    }
}

// Second stage: either play phase 3 or 4, or the ball's stopped bit, moves the chain on to the
// stage that makes the remark.
void watch_ball_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_ball_out);
    const task_node n = r.arg<task_node>();
    if (n.age() > 90) {
        end_in(r, n, watch_state(r).loose_ball_slot());
        return;
    }
    const uint8_t phase = play_phase(r);
    if (phase == 3 || phase == 4 || (ball(r).flags_b() & ball_stopped) != 0) {
        pass_chain_on(r, n, fn::watch_restart_after_ball_out);
    }
}

// Last stage: does nothing up to age 60, then tests once and ends whatever the result. If play is
// not back in phase 0 by then, or a foul flag is set, the remark is dropped and not tried later.
void watch_restart_after_ball_out(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_restart_after_ball_out);
    const task_node n = r.arg<task_node>();
    if (n.age() < 61) {
        return;
    }
    if (play_phase(r) == 0 && ball(r).foul_flags() == 0) {
        request(r, ball_out_remark);
    }
    end_in(r, n, watch_state(r).loose_ball_slot());
}

void start_runner_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_runner_watch);
    const uint32_t t = team_word(r, ball(r).last_touch());
    if (t == 0) {
        return;
    }
    const uint32_t runner = team_at(r, t).designated_figure();
    // The mask drops bit 0x80 before the comparison, so 0x01 and 0x81 both pass.
    if (runner != 0 && (r.view<position_record>(figure_at(r, runner).position_record()).flags() & 0x7F) == 1) {
        add_possession_watcher(r, fn::watch_runner_ahead);
    }
}

// Compares the designated figures of both teams on each run until all three conditions hold at
// once or the age reaches 50. For example, target distances of 90 and 55 differ by 35 and pass,
// while 90 and 60 differ by exactly 30 and do not.
void watch_runner_ahead(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_runner_ahead);
    const task_node n = r.arg<task_node>();
    if (n.age() >= 50) {
        end(r, n);
        return;
    }
    const team_record a = team_of_figure(r, n.figure());
    const uint32_t runner = a.designated_figure(), rival = opponents(r, a).designated_figure();
    // With either figure unset the watch idles and does not end, so a designation made before age
    // 50 can still count.
    if (runner == 0 || rival == 0) {
        return;
    }
    const match_figure ru = figure_at(r, runner), s = figure_at(r, rival);
    if (r.call<float>(fn::orient_coordinate_for_team, ru.addr(), static_cast<float>(ru.target_z().get())) > 200.0f &&
        ru.target_distance() - s.target_distance() > 30.0f && ru.ball_distance() < 100.0f) {
        request(r, runner_ahead_remark);
        end(r, n);
    }
}

// The toggle flips whether or not a node could be added, and the watcher is added even on calls
// that make no remark.
void start_team_keeps_ball_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_team_keeps_ball_watch);
    const match_figure f = r.arg<match_figure>();
    cue_flags(r) ^= keeps_ball_toggle;
    const uint32_t node = add_watcher(r, fn::watch_team_keeps_ball);
    if (node != 0) {
        // This watcher is added with add_watcher, so the figure passed in is written to the node
        // here; watch_team_keeps_ball takes the team to compare from it.
        node_at(r, node).figure() = f.addr();
    }
    if ((cue_flags(r) & keeps_ball_toggle) != 0) {
        const uint32_t outside = r.call(fn::classify_point_against_other_side_rect, f.addr(), f.pos_z().get(), f.pos_x().get());
        request(r, outside != 0 ? keeps_ball_outside : keeps_ball_inside);
    }
}

// Waits for the first possessor and decides once: a figure of the same team leads to
// request_regain_cue, one of the other team ends the watch silently. It gives up at age 61 or when
// the play phase leaves 0.
void watch_team_keeps_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_team_keeps_ball);
    const task_node n = r.arg<task_node>();
    if (play_phase(r) != 0 || n.age() >= 61) {
        end(r, n);
        return;
    }
    const uint32_t p = ball(r).possessor();
    if (p == 0) {
        return;
    }
    if (team_word(r, p) == team_word(r, n.figure())) {
        r.call(fn::request_regain_cue, p);
    }
    end(r, n);
}

void request_regain_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_regain_cue);
    const match_figure f = r.arg<match_figure>();
    const cue_state s = watch_state(r);
    // A filled slot means a regain was remarked on shortly before. The second regain gets the
    // "again" remark and empties the slot, so a third is treated as a first one.
    if (s.regain_pause_slot() != 0) {
        end_held(r, s.regain_pause_slot());
        request(r, regain_again);
    } else {
        uint32_t queued = 0;
        // The random step comes first and is therefore taken on every pass through this branch.
        // Moving it behind the other tests would change how often the generator advances.
        if ((step_random(r) & 0x1) != 0 && sentence(r).possession_run_count() >= 150 && team_of(r, f).ball_forward_z() < -200) {
            queued = request(r, regain_after_spell);
        }
        // Covers both the case where the special remark did not apply and the case where its
        // request returned 0.
        if (queued == 0) {
            request(r, regain_remark);
        }
        s.regain_pause_slot() = add_possession_watcher(r, fn::expire_regain_pause);
    }
    r.call(fn::start_passing_move_watch);
}

// Emptying the slot at age 90 makes the next regain count as a fresh one in request_regain_cue.
void expire_regain_pause(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::expire_regain_pause);
    const task_node n = r.arg<task_node>();
    if (n.age() >= 90) {
        end_in(r, n, watch_state(r).regain_pause_slot());
    }
}

// Needs a cue countdown of 0, at least 1800 play frames and no earlier passing-move remark in the
// match.
void start_passing_move_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_passing_move_watch);
    if (remark_pause(r) != 0 || play_frames(r) < 1800 || (remark_word(r, 0) & passing_move_made) != 0) {
        return;
    }
    const uint32_t node = add_possession_watcher(r, fn::watch_passing_move);
    if (node != 0) {
        // The starting z is cut to a whole number and kept in 16 bits, so readers must restore the
        // sign: -120.7 is stored as 0xFF88 and read back through int16_t as -120.
        node_at(r, node).half(1) = static_cast<uint16_t>(static_cast<int32_t>(ball(r).pos_z().get()));
    }
}

// A teammate touched the ball: on the second such run or later, a move that has carried the
// ball more than 200 towards the goal, still away from both boxes, marks the side; a side
// marked before gets the remark. Returns whether the watch is done.
bool note_teammate_touch(const routine& r, const task_node& n, const team_record& e) {
    // Counts runs of the watcher, not separate touches: one teammate staying last toucher for two
    // runs is enough.
    ++n.half(2);
    if (n.half(2) < 2) {
        return false;
    }
    const match_ball b = ball(r);
    const int32_t d = static_cast<int32_t>(b.pos_z() - static_cast<float>(static_cast<int16_t>(n.half(1).get())));
    // Progress is signed by the direction of attack. For a side attacking towards plus z, a start
    // at -150 and a ball now at 60 give 210, which passes; the other side needs a value below
    // -200.
    const bool forward = attacks_plus_z(e) ? d > 200 : d < -200;
    // Failing here returns false, so the move stays open and can qualify on a later run, for
    // instance once the ball has a possessor again.
    if (!(std::fabs(b.pos_z().get()) < 250.0f) || !forward || b.possessor() == 0) {
        return false;
    }
    const mem_ref<uint16_t>& side_word = remark_word(r, e.side_index());
    // The side's first qualifying move only sets its mark; the second brings the cue. The
    // match-wide bit then stops start_passing_move_watch from adding further watches for either
    // side.
    if ((side_word & passing_move_seen) != 0) {
        submit_if_allowed(r, passing_move_cue);
        remark_word(r, 0) |= passing_move_made;
        r.call(fn::set_cue_countdown, uint16_t{1200});
    } else {
        side_word |= passing_move_seen;
    }
    return true;
}

void watch_passing_move(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_passing_move);
    const task_node n = r.arg<task_node>();
    bool done = play_phase(r) != 0;
    const uint32_t l = ball(r).last_touch();
    if (!done && l != n.figure()) {
        const team_record e = team_of_figure(r, n.figure());
        // The team is tested first, so note_teammate_touch runs only for a teammate. A last
        // toucher of 0 has team 0 and ends the move.
        done = team_word(r, l) != e.addr() || note_teammate_touch(r, n, e);
    }
    // The limit uses the watcher's own run count, which also advances while the starting figure is
    // still the last toucher; the 151st run ends it.
    ++n.half(3);
    if (done || n.half(3) > 150) {
        end(r, n);
    }
}

void start_key_player_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_key_player_watch);
    const uint32_t node = add_possession_watcher(r, fn::watch_key_player);
    if (node == 0) {
        return;
    }
    const uint32_t t = team_word(r, ball(r).last_touch());
    // The key player is fixed at the start, so a later change of the team's designated figure does
    // not affect this watch. It is 0 when nobody has touched the ball.
    node_at(r, node).word(2) = t == 0 ? 0 : team_at(r, t).designated_figure().get();
    cue_flags(r) &= static_cast<uint16_t>(~goal_approach_seen);
}

// Waits until someone other than the starting figure touches the ball, then picks one outcome: a
// remark or name cue for the key player, possibly a late-turnover remark, or nothing. Each of
// these ends the watch and starts the pause.
void watch_key_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_key_player);
    const task_node n = r.arg<task_node>();
    if ((cue_flags(r) & goal_approach_seen) != 0) {
        end(r, n);
        return;
    }
    const match_ball b = ball(r);
    const uint32_t g = b.last_touch(), d = n.figure(), h = n.word(2);
    if (g == d) {
        if (b.speed() < 0.5f) {
            end(r, n);
        } else {
            r.call(fn::is_possession_unchanged, n.addr());
        }
        return;
    }
    // The test for 0 matters because the stored key player can be 0 too, and two zeros would
    // otherwise match.
    if (g != 0 && g == h) {
        if (r.call(fn::is_key_player_free, h) == 1) {
            sentence(r).stored_name_cue() = static_cast<uint16_t>(r.call(fn::no_cue_override));
            request(r, key_player_free);
        } else {
            r.call(fn::submit_player_name_cue, g);
        }
    } else if (team_word(r, d) != team_word(r, g) && play_frames(r) > 2700 && (step_random(r) & 0x1) != 0 &&
               (remark_word(r, 0) & late_turnover_made) == 0) {
        request_if_allowed(r, late_turnover_remark);
        // Set whatever the request returned, so the late-turnover remark is attempted once in a
        // match at most.
        remark_word(r, 0) |= late_turnover_made;
    }
    end(r, n);
    r.call(fn::start_key_player_pause);
}

// Requires the ball at 250 or more in the team's direction, then either of two signs: the player
// is beyond the second-rearmost opponent, or no outfield opponent is within 80 of the ball. For
// the first, a defender value of -300 and a player at z = 320 compare as -300 > -320, which is
// true.
void is_key_player_free(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_key_player_free);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    if (t.ball_forward_z() < 250) {
        r.ret(0);
        return;
    }
    const team_record o = opponents(r, t);
    r.ret(beyond_second_rearmost(f, o) || nearest_outfield_distance(r, o) > 80.0f ? 1 : 0);
}

void start_key_player_pause(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_key_player_pause);
    const mem_ref<uint32_t>& slot = watch_state(r).key_player_pause_slot();
    // A pause already running is left alone, and its age is not reset.
    if (slot != 0) {
        return;
    }
    const uint32_t node = add_possession_watcher(r, fn::hold_key_player_pause);
    if (node != 0) {
        slot = node;
    }
}

// Ends as soon as another figure touches the ball, or at age 301 if none does.
void hold_key_player_pause(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_key_player_pause);
    const task_node n = r.arg<task_node>();
    if (n.figure() != ball(r).last_touch() || n.age() >= 301) {
        end_in(r, n, watch_state(r).key_player_pause_slot());
    }
}

void start_flight_event_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_flight_event_a);
    add_possession_watcher(r, fn::watch_flight_event_a);
}

void start_flight_event_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_flight_event_b);
    add_possession_watcher(r, fn::watch_flight_event_b);
}

void is_ball_heading_to_centre(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_heading_to_centre);
    r.ret(heading_to_centre(r) ? 1 : 0);
}

// A flight event: within the window a running one keeps, only a ball flying away after the
// ball changed sides is told, and the window starts again; otherwise the flight is told and a
// window opens.
void tell_flight(const routine& r, uint32_t to_centre, uint32_t away, bool window_needs_change) {
    const mem_ref<uint32_t>& slot = watch_state(r).flight_window_slot();
    const bool centre = r.call(fn::is_ball_heading_to_centre) != 0;
    if (slot != 0) {
        const task_node w = slot_node(r, slot);
        // Event a needs the team change recorded by hold_flight_event_window; event b passes false
        // and skips that condition. A flight to the centre is never told inside a window.
        if ((!window_needs_change || w.half(1) != 0) && !centre) {
            request(r, away);
        }
        // Restarting the age extends the window even when nothing was told. The recorded team
        // change is kept, so it holds for the rest of the window.
        w.age() = 0;
        return;
    }
    request(r, centre ? to_centre : away);
    slot = add_possession_watcher(r, fn::hold_flight_event_window);
}

void watch_flight_event_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_flight_event_a);
    const task_node n = r.arg<task_node>();
    // The first two runs only count; the flight is judged on the third. Event b has no such delay
    // and is judged on its first run.
    if (++n.half(1) <= 2) {
        return;
    }
    if (play_phase(r) != goal_phase) {
        tell_flight(r, flight_a_to_centre, flight_a_away, true);
    }
    end(r, n);
}

void watch_flight_event_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_flight_event_b);
    const task_node n = r.arg<task_node>();
    tell_flight(r, flight_b_to_centre, flight_b_away, false);
    end(r, n);
}

void hold_flight_event_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_flight_event_window);
    const task_node n = r.arg<task_node>();
    // Once set, the mark stays even if the first team gets the ball back.
    if (ball(r).possession_team() != n.half(0)) {
        n.half(1) = 1;
    }
    if (n.age() >= 151) {
        end_in(r, n, watch_state(r).flight_window_slot());
    }
}

// Raises the flag for the period that watch_cue_flag_4 measures: until a holder has action 15, or
// until age 601.
void set_cue_flag_4_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_cue_flag_4_watch);
    cue_flags(r) |= restart_window;
    add_possession_watcher(r, fn::watch_cue_flag_4);
}

void watch_cue_flag_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_cue_flag_4);
    const task_node n = r.arg<task_node>();
    const uint32_t holder = ball(r).holder();
    if (n.age() >= 601 || (holder != 0 && figure_at(r, holder).action_id() == taking_restart)) {
        end(r, n);
        cue_flags(r) &= static_cast<uint16_t>(~restart_window);
    }
}

// One of the three ratings at 80 or more is enough to go on. The figure's flag then selects which
// limit applies: a foot value of 20 sets the low bit only when the flag is clear, 80 sets the high
// bit only when it is set, and 34 to 66 set neither. Bits are only added here;
// clear_foot_flags_on_turnover removes them.
void set_foot_flags_for_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_foot_flags_for_player);
    const match_figure f = r.arg<match_figure>();
    const team_player p = r.view<team_player>(f.player());
    if (p.rating(0) < 80 && p.rating(1) < 80 && p.rating(9) < 80) {
        return;
    }
    const uint8_t foot = p.foot_trait();
    if ((f.flags_c4() & foot_flag_bit) == 0) {
        if (foot <= 33) {
            cue_flags(r) |= foot_bit_low;
        }
    } else if (foot >= 67) {
        cue_flags(r) |= foot_bit_high;
    }
}

void start_ball_lost_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_ball_lost_window);
    add_watcher(r, fn::watch_ball_lost_window);
}

// Makes no remark; its node simply stays in the list until the ball is stopped or the 91st run.
void watch_ball_lost_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_ball_lost_window);
    const task_node n = r.arg<task_node>();
    if ((ball(r).flags_b() & ball_stopped) != 0 || ++n.half(1) > 90) {
        end(r, n);
    }
}

// A loose ball returns 0 but leaves the stored possessor and count alone. After 40 counted frames,
// a gap and the same possessor again, the count goes on at 41; a different possessor starts at 1.
// request_regain_cue reads this count.
void count_possession_frames(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_possession_frames);
    const uint32_t p = ball(r).possessor();
    if (p == 0) {
        r.ret(0);
        return;
    }
    const mem_ref<uint16_t>& count = sentence(r).possession_run_count();
    if (p != counted_possessor(rdram)) {
        counted_possessor(rdram) = p;
        count = 0;
    }
    ++count;
    r.ret(uint32_t{count.get()});
}

void clear_foot_flags_on_turnover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_foot_flags_on_turnover);
    const match_ball b = ball(r);
    if (b.possession_team() == foot_flag_team(rdram)) {
        return;
    }
    // Stored before the phase and kick tests, so a change first seen at a stoppage or at one of
    // the two excluded kicks is used up, and the foot bits survive it.
    foot_flag_team(rdram) = b.possession_team().get();
    if (play_phase(r) == 0 && b.kick_type() != kick_type_restart && b.kick_type() != kick_type_throw) {
        cue_flags(r) &= static_cast<uint16_t>(~(foot_bit_high | foot_bit_low));
    }
}

// Returns 1 for the high bit, 2 for the low bit and 0 for neither. The high bit wins if both are
// set, and a goal distance below 100 gives 0 regardless.
void get_foot_flag_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_foot_flag_code);
    const uint16_t flags = cue_flags(r);
    if (ram::goal_distance(rdram) < 100.0f) {
        r.ret(0);
    } else if ((flags & foot_bit_high) != 0) {
        r.ret(1);
    } else {
        r.ret((flags & foot_bit_low) != 0 ? 2 : 0);
    }
}

// Works in two steps: word 1 records that a figure of the other team held the ball, and only after
// that does possession by the watched figure itself count as a regain. Possession by a teammate
// does not complete it.
void watch_turnover_regain(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_turnover_regain);
    const task_node n = r.arg<task_node>();
    if (n.age() >= 90 || play_phase(r) != 0) {
        end(r, n);
        return;
    }
    const match_ball b = ball(r);
    if (n.word(1) == 0 && b.holder() != 0 && team_word(r, b.holder()) != team_word(r, n.figure())) {
        n.word(1) = 1;
    }
    if (n.word(1) != 0 && is_possessor(r, n.figure())) {
        // After a kick of this type the regain ends the watch without a remark.
        if (b.kick_type() != kick_type_restart) {
            request(r, regain_again);
        }
        end(r, n);
    }
}

} // namespace

routine_table turnover_watcher_routines() {
    // Holds the functions that take rdram and ctx; helpers with ordinary parameters, such as
    // tell_flight and pass_chain_on, are called directly and have no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(start_runner_watch),
        US_ROUTINE(watch_runner_ahead),
        US_ROUTINE(watch_team_keeps_ball),
        US_ROUTINE(start_team_keeps_ball_watch),
        US_ROUTINE(start_key_player_watch),
        US_ROUTINE(is_key_player_free),
        US_ROUTINE(watch_key_player),
        US_ROUTINE(hold_key_player_pause),
        US_ROUTINE(start_key_player_pause),
        US_ROUTINE(check_last_touch_turnover),
        US_ROUTINE(watch_turnover_regain),
        US_ROUTINE(count_possession_frames),
        US_ROUTINE(expire_regain_pause),
        US_ROUTINE(request_regain_cue),
        US_ROUTINE(is_ball_heading_to_centre),
        US_ROUTINE(watch_flight_event_a),
        US_ROUTINE(start_flight_event_a),
        US_ROUTINE(watch_flight_event_b),
        US_ROUTINE(start_flight_event_b),
        US_ROUTINE(hold_flight_event_window),
        US_ROUTINE(start_counter_attack_watch),
        US_ROUTINE(watch_counter_attack),
        US_ROUTINE(start_loose_ball_watch),
        US_ROUTINE(watch_loose_ball_near_end_line),
        US_ROUTINE(start_ball_out_watch),
        US_ROUTINE(watch_ball_out),
        US_ROUTINE(watch_restart_after_ball_out),
        US_ROUTINE(watch_cue_flag_4),
        US_ROUTINE(set_cue_flag_4_watch),
        US_ROUTINE(clear_foot_flags_on_turnover),
        US_ROUTINE(set_foot_flags_for_player),
        US_ROUTINE(get_foot_flag_code),
        US_ROUTINE(start_passing_move_watch),
        US_ROUTINE(watch_passing_move),
        US_ROUTINE(start_ball_lost_window),
        US_ROUTINE(watch_ball_lost_window),
    };
    return {match_logic_section, table};
}

} // namespace us::match
