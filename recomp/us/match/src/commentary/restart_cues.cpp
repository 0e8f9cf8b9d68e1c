// Commentary when play stops: the throw-in, goal-kick and corner cues with the restarting team
// filled in, a corner told as a repeat or a reply while the last corner taker is remembered, the
// foul decision leading to the free-kick or penalty cues, the stoppage-spot cue, and the limit on
// how long a restart taker may wait before the restart is forced.
#include <cmath>

#include "us_common/addresses/sound.hpp"
#include "us_match/routines.hpp"
#include "watchers.hpp"

namespace us::match {
namespace {

using namespace commentary;

// Alternates with every free kick of phase 6, choosing between its two cue paths.
constexpr global<uint8_t> free_kick_path{0x8026E372};

// Cue sets.
using s49::ram::goal_kick_first, s49::ram::goal_kick_second;
using s49::ram::corner_again;
using s49::ram::foul_in_play, s49::ram::foul_other;
using s49::ram::spot_moved, s49::ram::spot_other, s49::ram::spot_receiver;
using s49::ram::corner_reply, s49::ram::corner_first;
using s49::ram::free_kick_path_b, s49::ram::free_kick_central;
using s49::ram::corner_ball_flag_remark;
using s49::ram::corner_team, s49::ram::corner_team_extra;
using s49::ram::free_kick_team;
using s49::ram::throw_in_window;
using s49::ram::penalty_team;
using s49::ram::unused_restart_remark;
using s49::ram::throw_in_remark;
// A single cue id, submitted on the ordinary path only, after the throw_in_remark set.
constexpr uint16_t throw_in_cue = 1818;


// Bits of `cue_flags`.
constexpr uint16_t restart_window = 0x4;
// Set only together with a watcher that can clear it; see set_cue_flag_8_watch.
constexpr uint16_t after_throw_in = 0x8;
// Works once: the next goal kick clears it and leaves out the first of its two cue sets.
constexpr uint16_t skip_goal_kick_cue = 0x800;
// Tells callers of mark_first_restart_remark whether that call made the first remark. Those that
// find it set leave out their own cue.
constexpr uint16_t first_remark_given = 0x8000;
// Bits of the remark words: a side's first corner remark, and side 0's first-remark mark.
constexpr uint16_t first_corner_made = 0x1;
// Stays set once made in the code here, while first_remark_given is cleared again by later calls.
constexpr uint16_t first_remark_made = 0x40;

// A mask of four bits (0, 2, 3 and 26); any one of them counts as busy.
constexpr uint32_t stoppage_busy = 0x400000D; // of match_state_flags
constexpr uint32_t decision_pending = 0x80000; // of match_state_flags_b
// Two bits, 6 and 23, tested on both teams' words combined, so one bit on one team is enough.
constexpr uint32_t free_kick_cues_off = 0x800040; // of either team's team_state
constexpr uint16_t fouled_in_own_box = 0x80;      // of the ball's decision flags
constexpr uint8_t throw_in_phase = 2, goal_kick_phase = 3, corner_phase = 4, indirect_phase = 5, direct_phase = 6;
// Tested for equality: the restart watchers ignore runs at other ages and do all their work in the
// run at age 2.
constexpr uint16_t restart_act_age = 2;
constexpr uint16_t pause_before_reply = 15;
// The pause shrinks by one for each queued cue, down to the shorter value.
constexpr uint16_t foul_pause = 15, shortest_foul_pause = 2;
// Exceeded, not reached: a count of 900 still waits and 901 forces the restart.
constexpr int16_t restart_wait_limit = 900;

restart_state restart(const routine& r) { return match_state(r); }

// The team the ball names for the restart: the last toucher's when the ball left the pitch.
team_record restart_team(const routine& r) {
    // This is the side that conceded the restart, so callers wanting the side that takes it must
    // go through opponents. A missing team is fatal because the result is used as a record at
    // once.
    const uint32_t t = ball(r).conceding_team();
    if (t == 0) {
        r.fatal("the ball names no team for the restart\n");
    }
    return team_at(r, t);
}

// A corner taken within the last 600 frames by a player who is not of the team.
bool corner_taken_by_other(const routine& r, const team_record& t) {
    // The slot holds the address of the expire_corner_taker node, whose figure is the taker. A
    // slot of 0 means no corner is remembered and gives false.
    const mem_ref<uint32_t>& memory = watch_state(r).corner_taker_memory();
    return memory != 0 && team_word(r, slot_node(r, memory).figure()) != t.addr();
}

// A goal kick or corner ends the loose-ball chain's last watcher with its own remark.
void end_ball_out_watch(const routine& r) {
    const mem_ref<uint32_t>& slot = watch_state(r).loose_ball_slot();
    // The slot can also hold other watchers, so the node's routine is compared first and any other
    // watcher is left running.
    if (slot != 0 && slot_node(r, slot).routine() == fn::watch_restart_after_ball_out.addr.vram) {
        request(r, ball_out_remark);
        end_held(r, slot);
    }
}

// At age 2, cuts the queued cues, speaks the throw-in cues, and leaves two watchers behind: one
// for the after-throw-in flag and one for the queue to go quiet.
void watch_throw_in_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_throw_in_cues);
    const task_node n = r.arg<task_node>();
    if (n.age() != restart_act_age) {
        return;
    }
    r.call(fn::cut_cues_at_marker);
    // The window flag is used up here and replaces the whole ordinary sequence, including the team
    // name.
    if ((cue_flags(r) & restart_window) != 0) {
        cue_flags(r) &= static_cast<uint16_t>(~restart_window);
        request_if_allowed(r, throw_in_window);
    } else {
        request_if_allowed(r, throw_in_remark);
        submit_if_allowed(r, throw_in_cue);
        // Names the side taking the throw: the opponents of the team that conceded it.
        r.call(fn::submit_team_cue_b, uint32_t{opponents(r, restart_team(r)).side_index()});
    }
    end(r, n);
    r.call(fn::set_cue_flag_8_watch);
    add_watcher(r, fn::wait_for_quiet_queue);
}

// Speaks up to two cue sets about the side taking the kick, after closing any ball-out watch.
void watch_goal_kick_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_goal_kick_cues);
    const task_node n = r.arg<task_node>();
    if (n.age() != restart_act_age) {
        return;
    }
    end_ball_out_watch(r);
    // Stored ahead of the requests, and also when the first set is skipped, because the second set
    // is requested either way.
    store_side(r, opponents(r, restart_team(r)));
    if ((cue_flags(r) & skip_goal_kick_cue) != 0) {
        cue_flags(r) &= static_cast<uint16_t>(~skip_goal_kick_cue);
    } else {
        request_if_allowed(r, goal_kick_first);
    }
    request_if_allowed(r, goal_kick_second);
    end(r, n);
    add_watcher(r, fn::wait_for_quiet_queue);
}

// The corner's last line: the two teams named apart when their ids differ by more than one,
// otherwise the conceding team's.
void close_corner_cues(const routine& r, const team_record& t, int32_t team_ids_apart) {
    // Expects the absolute difference of the team ids. Ids 4 and 9 are 5 apart and bring the
    // remark on both teams; ids 4 and 5 are 1 apart and bring the conceding team's cue instead.
    if (team_ids_apart > 1) {
        request_if_allowed(r, ram::two_teams_remark);
        return;
    }
    store_side(r, t);
    request_if_allowed(r, corner_team);
    // One draw in four adds the extra set. The draw is made only on this path, not after the
    // two-teams remark.
    if ((step_random(r) & 0x3) == 0) {
        request_if_allowed(r, corner_team_extra);
    }
}

// Chooses the corner's cues by whether an earlier corner taker is still remembered, and if so by
// which team he plays for.
void watch_corner_kick_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_corner_kick_cues);
    const task_node n = r.arg<task_node>();
    // Computed on every run, before the age is tested. Both ids are made signed before the
    // subtraction, so 3 and 8 give -5 and then 5.
    const int32_t apart = static_cast<int32_t>(r.call(fn::get_int_abs, int32_t{r.at(ram::team_records, 0).team_id()} -
                                                                          int32_t{r.at(ram::team_records, 1).team_id()}));
    if (n.age() != restart_act_age) {
        return;
    }
    end_ball_out_watch(r);
    const team_record t = restart_team(r);
    const team_record taking = opponents(r, t);
    store_side(r, taking);
    const mem_ref<uint32_t>& memory = watch_state(r).corner_taker_memory();
    if (memory != 0) {
        // The remembered taker belongs to the team now conceding, so the corners have changed ends
        // and this one is told as a reply. Otherwise the same side has won another.
        if (team_word(r, slot_node(r, memory).figure()) == t.addr()) {
            r.call(fn::queue_cue_pause, pause_before_reply);
            request_if_allowed(r, corner_reply);
            close_corner_cues(r, t, apart);
        } else {
            // On the first such remark this replaces the stored side with the conceding team's and
            // sets first_remark_given, which makes the next test leave out corner_again.
            r.call(fn::mark_first_restart_remark);
            if ((cue_flags(r) & first_remark_given) == 0) {
                request_if_allowed(r, corner_again);
            }
        }
        // Ended only after its figure has been read above. Ending it here also keeps the old taker
        // from being matched against a later corner.
        end_held(r, memory);
        add_possession_watcher(r, fn::watch_corner_ball_flag);
    } else {
        // Kept per side: each side's first corner gets corner_first, and later ones with no
        // remembered taker get corner_reply.
        const mem_ref<uint16_t>& side_word = remark_word(r, taking.side_index());
        if ((side_word & first_corner_made) == 0) {
            request_if_allowed(r, corner_first);
            side_word |= first_corner_made;
        } else {
            request_if_allowed(r, corner_reply);
        }
        close_corner_cues(r, t, apart);
    }
    end(r, n);
}

// Waits for bit 0x20 of the ball's flags, makes one remark and ends. It has no time limit of its
// own.
void watch_corner_ball_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_corner_ball_flag);
    const task_node n = r.arg<task_node>();
    if ((ball(r).flags_b() & 0x20) != 0) {
        request(r, corner_ball_flag_remark);
        end(r, n);
    }
}

// Puts an expire_corner_taker node in the slot; while the slot is non-zero, the corner, penalty
// and free-kick cues take the corner as recent.
void remember_corner_taker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remember_corner_taker);
    restart_held(r, watch_state(r).corner_taker_memory(), fn::expire_corner_taker);
}

void expire_corner_taker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::expire_corner_taker);
    const task_node n = r.arg<task_node>();
    if (n.age() >= 600) {
        // The slot is passed along with the node because other routines follow the slot's address;
        // it must not go on naming a node that has ended.
        end_in(r, n, watch_state(r).corner_taker_memory());
    }
}

// Waits until no cue is queued and no sound is busy. A stoppage ends the wait without the trigger
// being called.
void wait_for_quiet_queue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_for_quiet_queue);
    const task_node n = r.arg<task_node>();
    // With a counter starting at 0, the first two runs return here and the third is the first to
    // look at the queue.
    if (++n.half(0) <= 2) {
        return;
    }
    if ((ram::match_state_flags(rdram) & stoppage_busy) != 0) {
        end(r, n);
        return;
    }
    if (r.call(fn::get_queued_cue_total) == 0 && r.call(sound::fn::get_sound_busy_flags) == 0) {
        r.call(fn::empty_trigger_d);
        end(r, n);
    }
}

// Has no effect of its own, but wait_for_quiet_queue calls it and the table lists it, so it has to
// exist.
void empty_trigger_d(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_trigger_d); }

void set_cue_flag_8_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_cue_flag_8_watch);
    // The flag is set only when a watcher was added; without one, nothing here would clear it
    // again.
    if (add_possession_watcher(r, fn::clear_cue_flag_8_watch) != 0) {
        cue_flags(r) |= after_throw_in;
    }
}

void clear_cue_flag_8_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_cue_flag_8_watch);
    const task_node n = r.arg<task_node>();
    if (n.age() < 5) {
        cue_flags(r) &= static_cast<uint16_t>(~after_throw_in);
        end(r, n);
    }
}

// Hands the figure to the decision watcher through its node, since the decision is taken in a
// later run. If no node was added, nothing is stored.
void start_foul_decision_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_foul_decision_watch);
    const uint32_t f = r.arg<uint32_t>();
    const uint32_t node = add_watcher(r, fn::watch_foul_decision);
    if (node != 0) {
        node_at(r, node).figure() = f;
    }
}

// Finishes in a single run: pauses, stores the name cue, then takes the free-kick or the penalty
// path according to the stoppage spot.
void watch_foul_decision(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_foul_decision);
    const task_node n = r.arg<task_node>();
    ram::match_state_flags_b(rdram) &= ~decision_pending;
    // With 4 cues queued the pause is 11; with 14 it would be 1 and with 20 it would be -5, and
    // both are raised to 2. The signed type is needed for the comparison to see -5.
    const int16_t pause = static_cast<int16_t>(foul_pause - r.call(fn::get_queued_cue_total));
    r.call(fn::queue_cue_pause, static_cast<uint16_t>(pause < shortest_foul_pause ? shortest_foul_pause : pause));
    store_name_cue(r, n.figure());
    const team_record t = restart_team(r);
    const match_ball b = ball(r);
    // The z coordinate is passed before x, and bit 0 of the conceding team's match word selects
    // the rectangle. A result of 0 leads to the penalty.
    const uint32_t outside = r.call(fn::classify_point_against_chosen_rect, static_cast<float>(b.stoppage_z().get()),
                                    static_cast<float>(b.stoppage_x().get()), t.match_word() & 0x1u);
    if (outside != 0) {
        const uint32_t x = restart(r).fouled();
        // The fouled figure may be absent; then the foul cue is left out, but the free-kick
        // watcher is still added.
        if (x != 0) {
            const uint16_t kind = r.span<uint16_t>(x + 0xCC, 1)[0];
            // Only these five values of the halfword choose foul_in_play; all others choose
            // foul_other.
            const bool in_play = kind == 2 || kind == 3 || kind == 4 || kind == 9 || kind == 32;
            request_if_allowed(r, in_play ? foul_in_play : foul_other);
        }
        add_possession_watcher(r, fn::watch_free_kick_cues);
    } else {
        // The penalty goes to the opponents of the conceding team, so their record is the
        // argument.
        r.call(fn::request_penalty_cues, opponents(r, t).addr());
    }
    end(r, n);
}

// The figure the free-kick cues name: the opposing goalkeeper of the figure the restart concerns
// when the foul was in his own box, else the fouled figure.
uint32_t free_kick_figure(const routine& r) {
    const restart_state s = restart(r);
    // With the flag clear, the fouled figure is returned as stored, which may be 0; callers have
    // to test for that.
    if ((ball(r).foul_flags() & fouled_in_own_box) == 0) {
        return s.fouled();
    }
    const uint32_t t = team_word(r, s.offender());
    return t == 0 ? 0 : opponents(r, team_at(r, t)).first_figure().get();
}

// Waits for a gap in the commentary, then names the free kick's team. In direct_phase it switches
// between two cue paths from one kick to the next.
void watch_free_kick_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_free_kick_cues);
    const task_node n = r.arg<task_node>();
    // The old value is tested after the new one is stored, so a counter from 0 skips three runs
    // and goes on in the fourth.
    const uint16_t runs = n.half(1);
    n.half(1) = static_cast<uint16_t>(runs + 1);
    if (runs < 3) {
        return;
    }
    // Waits without ending: the node stays and both conditions are tested again on the next run.
    if (r.call(fn::get_queued_cue_total) != 0 || (ram::match_state_flags(rdram) & stoppage_busy) != 0) {
        return;
    }
    if (((r.at(ram::team_records, 0).flags_ea4() | r.at(ram::team_records, 1).flags_ea4()) & free_kick_cues_off) != 0) {
        end(r, n);
        return;
    }
    const uint32_t x = free_kick_figure(r);
    // No figure yet, so the node stays for another try; the path switch further down has not been
    // touched.
    if (x == 0) {
        return;
    }
    const uint8_t phase = play_phase(r);
    if (phase == direct_phase) {
        bool path_b = true;
        // The switch flips on every direct kick that gets here. From 0 it becomes 1, and a kick at
        // x 150 takes the central cue, while one at x 250 takes path B. From 1 it returns to 0 and
        // takes path B whatever the x.
        if (free_kick_path(rdram) == 1) {
            free_kick_path(rdram) = 0;
        } else {
            free_kick_path(rdram) = 1;
            if (static_cast<int32_t>(r.call(fn::get_int_abs, int32_t{ball(r).restart_x()})) < 200) {
                request_if_allowed(r, free_kick_central);
                path_b = false;
            }
        }
        if (path_b) {
            r.call(fn::request_free_kick_team_cue, x);
            // Read after request_free_kick_team_cue on purpose: that call may have just made the
            // first remark, and then the path B cue is left out.
            if ((cue_flags(r) & first_remark_given) == 0) {
                request_if_allowed(r, free_kick_path_b);
            }
        }
    } else if (phase == indirect_phase && (step_random(r) & 0x1) != 0) {
        r.call(fn::request_free_kick_team_cue, x);
    }
    // Reached in every phase, so the node ends even if no cue was requested.
    end(r, n);
}

// Takes the team awarded the penalty and stores its side before requesting the cue.
void request_penalty_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_penalty_cues);
    const team_record u = r.arg<team_record>();
    store_side(r, u);
    request_if_allowed(r, penalty_team);
    // Comes after the request because mark_first_restart_remark may overwrite the stored side with
    // the conceding team's.
    if (corner_taken_by_other(r, restart_team(r))) {
        r.call(fn::mark_first_restart_remark);
    }
}

void request_free_kick_team_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_free_kick_team_cue);
    const match_figure x = r.arg<match_figure>();
    store_side(r, team_of(r, x));
    request_if_allowed(r, free_kick_team);
    // Limited to direct_phase; the restart must also follow a remembered corner by a player
    // outside the conceding team.
    if (play_phase(r) == direct_phase && corner_taken_by_other(r, restart_team(r))) {
        r.call(fn::mark_first_restart_remark);
    }
}

// Makes the first remark at most once while side 0's mark stays set, and reports through
// first_remark_given whether this call was the one.
void mark_first_restart_remark(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_first_restart_remark);
    // During a pause nothing changes, so first_remark_given keeps the value left by an earlier
    // call.
    if (remark_pause(r) != 0) {
        return;
    }
    // Cleared first so that the flag speaks for this call alone: the first call leaves it set, and
    // a second finds the mark and leaves it clear.
    cue_flags(r) &= static_cast<uint16_t>(~first_remark_given);
    if ((remark_word(r, 0) & first_remark_made) == 0) {
        remark_word(r, 0) |= first_remark_made;
        cue_flags(r) |= first_remark_given;
        store_side(r, restart_team(r));
    }
}

// Cuts the queued cues, then picks one of three sets by how far the offender stands from the
// stoppage spot and by who the passed figure is.
void request_stoppage_spot_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_stoppage_spot_cue);
    const match_figure f = r.arg<match_figure>();
    r.call(fn::cut_cues_at_marker);
    r.call(fn::release_current_list_node);
    store_name_cue(r, f.addr());
    const match_figure c = figure_at(r, restart(r).offender());
    // Only the z distance counts. The spot is stored as an integer and turned into a float first;
    // a gap of exactly 10 is not yet a move.
    if (std::fabs(c.pos_z() - static_cast<float>(ball(r).stoppage_z().get())) > 10.0f) {
        request_if_allowed(r, spot_moved);
    } else {
        request_if_allowed(r, team_of(r, f).designated_receiver() == f.addr() ? spot_receiver : spot_other);
    }
}

void request_cue_record_8026c128(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_cue_record_8026c128);
    // Replaces whatever name cue was stored earlier, and does so before the request.
    sentence(r).stored_name_cue() = static_cast<uint16_t>(r.call(fn::no_cue_override));
    request_if_allowed(r, unused_restart_remark);
}

void is_stoppage_spot_deep(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_stoppage_spot_deep);
    const int16_t z = ball(r).stoppage_z();
    // The limits mirror each other by direction of attack. For a conceding team attacking +z, a
    // spot at z -351 is deep and one at -350 is not.
    const bool deep = attacks_plus_z(restart_team(r)) ? z < -350 : z > 350;
    // The answer is left in v1, where the caller does not look.
    ctx->r3 = deep ? 1 : 0;
}

void add_restart_taker_watcher_16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_restart_taker_watcher_16);
    add_restart_taker(r, fn::watch_restart_taker_16, r.arg<uint32_t>());
}

// A restart taker who does not start the restart's action within 900 counted frames is given
// the restart's action record and sent on.
void watch_restart_taker(const routine& r, uint16_t restart_action, uint32_t record) {
    const task_node n = r.arg<task_node>();
    // The counter lives in the node and goes up on every run, including the run that ends the
    // watch.
    const int16_t count = static_cast<int16_t>(++n.half(0));
    const match_figure f = figure_at(r, n.figure());
    // The watch is pointless once the taker has begun the action, another figure has become the
    // taker, the phase has gone back to 0, or the stamp differs from the one kept in half 1. The
    // stamp tells this restart from a later one.
    if (f.action_id() == restart_action || f.addr() != restart(r).taker() || play_phase(r) == 0 ||
        sentence(r).restart_watch_stamp() != n.half(1)) {
        end(r, n);
        return;
    }
    if (count <= restart_wait_limit) {
        return;
    }
    // From here the restart is forced: the record is set on the figure and passed to the player
    // routine, the ball is released, and action 3 is set last.
    f.action_record() = record;
    r.call(fn::set_player_action_record, f.addr(), record);
    const match_ball b = ball(r);
    // Both links are cleared, so the ball names neither a holder nor a possessor when the new
    // action is set.
    b.holder() = 0;
    b.possessor() = 0;
    f.flags_e8() &= static_cast<uint16_t>(~0x2u);
    set_action(r, f, 3);
    end(r, n);
}

void watch_restart_taker_16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_restart_taker_16);
    const uint8_t phase = play_phase(r);
    // Corners and goal kicks have their own records; every other phase uses the free-kick record.
    const uint32_t record = phase == corner_phase      ? ram::corner_record
                           : phase == goal_kick_phase ? ram::goal_kick_record
                                                      : ram::free_kick_record;
    watch_restart_taker(r, 16, record);
}

// The throw-in form of the watch: action 15 counts as started, and the record is fixed instead of
// chosen by phase.
void watch_restart_taker_15(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_restart_taker_15);
    watch_restart_taker(r, 15, ram::throw_in_scene_record);
}

} // namespace

// Only routines with the `rdram` and `ctx` signature are listed; helpers such as restart_team and
// close_corner_cues are ordinary functions called directly.
routine_table restart_cue_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(watch_goal_kick_cues),
        US_ROUTINE(watch_corner_kick_cues),
        US_ROUTINE(remember_corner_taker),
        US_ROUTINE(expire_corner_taker),
        US_ROUTINE(watch_corner_ball_flag),
        US_ROUTINE(clear_cue_flag_8_watch),
        US_ROUTINE(set_cue_flag_8_watch),
        US_ROUTINE(watch_throw_in_cues),
        US_ROUTINE(is_stoppage_spot_deep),
        US_ROUTINE(start_foul_decision_watch),
        US_ROUTINE(watch_foul_decision),
        US_ROUTINE(watch_free_kick_cues),
        US_ROUTINE(request_stoppage_spot_cue),
        US_ROUTINE(request_penalty_cues),
        US_ROUTINE(request_cue_record_8026c128),
        US_ROUTINE(request_free_kick_team_cue),
        US_ROUTINE(wait_for_quiet_queue),
        US_ROUTINE(empty_trigger_d),
        US_ROUTINE(mark_first_restart_remark),
        US_ROUTINE(watch_restart_taker_16),
        US_ROUTINE(add_restart_taker_watcher_16),
        US_ROUTINE(watch_restart_taker_15),
    };
    return {match_logic_section, table};
}

} // namespace us::match
