// Commentary on how the ball is played on: at a take-over, in the sixth ball frame, a forward,
// sideways or backward ball, a target, a fast kick towards the opposing rear line, a passing
// count; for a kick, in the tenth ball frame, a short or long ball or a clearance, with the
// follow-ups for a long ball won by the other side, a runner at the landing point and a chance.
#include <cmath>

#include "../ball/ball_access.hpp"
#include "us_match/routines.hpp"
#include "watchers.hpp"

namespace us::match {
namespace {

using namespace commentary;

// The rear-line kicks counted over the match, and the flag of the one still to be told; both
// lie outside the cleared block.
constexpr global<uint16_t> rear_line_kick_count{0x8026E370};
constexpr global<uint8_t> rear_line_kick_flag{0x8026968C};

// Cue sets.
using s49::ram::linking_line;
using s49::ram::target_far, s49::ram::target_key, s49::ram::target_key_close;
using s49::ram::backward_ball, s49::ram::backward_ball_ahead;
using s49::ram::rear_line_kick, s49::ram::rear_line_kick_first;
using s49::ram::passes_held_back, s49::ram::passes_held_up;
using s49::ram::passes_back, s49::ram::passes_up;
using s49::ram::long_forward, s49::ram::long_forward_central, s49::ram::long_forward_again;
using s49::ram::long_ball_ends_counter;
using s49::ram::long_ball_won;
using s49::ram::cross_left, s49::ram::cross_right;
using s49::ram::cross_deep, s49::ram::cross_from_deep;
using s49::ram::runner_at_landing;
using s49::ram::clearance;
using s49::ram::follow_up_deep, s49::ram::follow_up_restart, s49::ram::follow_up;
// Submitted by number through the spaced submit, not requested as sets.
constexpr uint16_t sideways_wing_cue = 1808, sideways_inside_cue = 1806;

// Bits of `cue_flags`.
constexpr uint16_t after_throw_in = 0x8;
// Each toggle bit remembers whether the last ball of its kind had its turn to be remarked on; see
// toggle.
constexpr uint16_t sideways_inside_toggle = 0x40, sideways_wing_toggle = 0x80;
constexpr uint16_t forward_toggle = 0x100, backward_toggle = 0x200;
// Set while hold_cross_flag is running, so that a second such watcher is not started beside it.
constexpr uint16_t cross_held = 0x2000;
constexpr uint16_t unused_flag_2 = 0x2;
constexpr uint16_t cross_made = 0x4; // of the opposing side's remark word

// The limits split the ball's angle from the attacking direction into three: under 45 degrees is
// forward, from there to under 135 is sideways, and the rest is backward.
constexpr float quarter_pi = 0.7853982f, three_quarter_pi = 2.3561945f, pi = 3.1415927f;
constexpr uint16_t kick_type_short_corner = 1, kick_type_stray = 12, kick_type_fast = 24;

// Passes last_touch on as it stands. A caller that can run without a last toucher tests for 0
// first, as watch_runner_at_landing and watch_after_kick do.
match_figure last_toucher(const routine& r) { return figure_at(r, ball(r).last_touch()); }
// Reads pass_receiver, not the kicker field of the ball; the callers take 0 as nobody.
uint32_t kicker(const routine& r) { return ram::pass_receiver(r.rdram()); }
float forward_of(const routine& r, uint32_t f) { return r.call<float>(fn::get_forward_position, f); }
float orient(const routine& r, const match_figure& f, float v) { return r.call<float>(fn::orient_coordinate_for_team, f.addr(), v); }
// Flips the bit and answers its new state, so from a clear bit the calls give true, false, true.
// The remarks behind it are thus offered at every second chance only.
bool toggle(const routine& r, uint16_t bit) {
    cue_flags(r) ^= bit;
    return (cue_flags(r) & bit) != 0;
}
bool unpressed_in_own_end(const routine& r, const match_figure& p) { return r.call(fn::is_unpressed_in_own_end, p.addr()) != 0; }
// Takes the queue hold for a watcher that speaks next; without a node the hold goes again.
uint32_t hold_for(const routine& r, const routine_id& watcher) {
    // The hold is asked for first: if somebody else has it, no watcher is added and 0 is returned.
    if (r.call(fn::take_cue_hold) == 0) {
        return 0;
    }
    const uint32_t node = add_possession_watcher(r, watcher);
    if (node == 0) {
        r.call(fn::release_current_list_node);
    }
    return node;
}

void get_ball_angle_from_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_ball_angle_from_attack);
    const match_figure f = r.arg<match_figure>();
    // The attack points along angle 0 for a team playing towards plus z and along pi for the
    // other, so a ball played straight ahead gives 0 for both. The sign of the result is kept:
    // callers take its size for the sector and its sign for the side.
    const float attack = attacks_plus_z(team_of(r, f)) ? 0.0f : pi;
    r.ret(r.call<float>(fn::get_wrapped_angle_difference, attack, ball(r).direction().get()));
}

// Answers a row from 0 to 3 for the target of the last toucher's team: 1 and 2 for a wide target,
// 3 for a central one, 0 for none worth a remark. react_to_target acts on the row.
void classify_team_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_team_target);
    const match_figure l = last_toucher(r);
    const team_record t = team_of(r, l);
    const uint32_t p = t.designated_receiver();
    if (p == 0) {
        r.ret(0);
        return;
    }
    float tz = figure_at(r, p).pos_z(), tx = figure_at(r, p).pos_x();
    // A designated figure takes precedence: the point it is heading for replaces the receiver's
    // position. A receiver is needed all the same, since without one the answer was already 0.
    if (t.designated_figure() != 0) {
        const match_figure runner = figure_at(r, t.designated_figure());
        tz = static_cast<float>(runner.target_z().get());
        tx = static_cast<float>(runner.target_x().get());
    }
    const float d = r.call<float>(fn::get_distance_2d, l.pos_z().get(), l.pos_x().get(), tz, tx);
    if (std::fabs(tx) > 200.0f) {
        // Turning z round for a team that attacks towards minus z makes larger values mean further
        // upfield. For such a team a target at z -400 becomes 400, so from 120 away it is row 2;
        // at z -300 it would be row 1, and from 80 or less row 0.
        if (!attacks_plus_z(t)) {
            tz = -tz;
        }
        r.ret(d > 80.0f ? (tz > 350.0f ? 2 : 1) : 0);
        return;
    }
    if (r.call(fn::classify_point_against_side_rect, l.addr(), l.pos_z().get(), l.pos_x().get()) == 0) {
        r.ret(0);
        return;
    }
    const float rear = static_cast<float>(opponents(r, t).last_line().get());
    const bool plus = attacks_plus_z(t);
    const float dz = plus ? tz - l.pos_z() : l.pos_z() - tz;
    // Tells how far the target lies beyond the opponents' rear line, negative when short of it.
    // With last_line at -300 and an attack towards plus z, the line is at z 300, so a target at
    // 270 gives -30 and passes the -40 limit. A nonzero ball_forward_z passes in its place, but
    // the target must be more than 50 ahead of the toucher either way.
    const float u = plus ? tz + rear : rear - tz;
    r.ret(dz > 50.0f && (u > -40.0f || t.ball_forward_z() != 0) ? 3 : 0);
}

void is_forward_without_key_pause(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_forward_without_key_pause);
    // Answers 1 only if the last toucher is outside its own half and no key player pause is
    // running.
    r.ret(r.call(fn::is_in_own_half, ball(r).last_touch().get()) == 0 && watch_state(r).key_player_pause_slot() == 0 ? 1 : 0);
}

bool forward_without_key_pause(const routine& r) { return r.call(fn::is_forward_without_key_pause) != 0; }

// The target rows both reactions share; false for row 0.
bool react_to_target(const routine& r, uint32_t row, uint32_t key_set) {
    // Rows 1 and 2 both start the runner watch, but only row 2 can speak. The answer is true even
    // when nothing was requested, so the caller leaves out its own remark whenever a target was
    // found.
    if (row == 2 || row == 1) {
        if (row == 2 && forward_without_key_pause(r)) {
            request(r, target_far);
        }
        r.call(fn::start_runner_watch);
        return true;
    }
    if (row == 3) {
        if (forward_without_key_pause(r)) {
            request(r, key_set);
        }
        r.call(fn::start_key_player_watch);
        return true;
    }
    return false;
}

void react_to_forward_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::react_to_forward_ball);
    if (!react_to_target(r, r.call(fn::classify_team_target), target_key)) {
        toggle(r, forward_toggle);
    }
}

// Answers 0 or 1 for the wing the kicker is on, seen in the attacking direction of the last
// toucher's team, and -1 for the middle or for no kicker. At x 300 it is 0 for a team attacking
// towards plus z and 1 for the other; at x -300 it is the reverse.
void get_kicker_wing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_kicker_wing);
    const uint32_t k = kicker(r);
    if (k == 0) {
        r.ret(-1);
        return;
    }
    const float x = figure_at(r, k).pos_x();
    const bool plus = attacks_plus_z(team_of(r, last_toucher(r)));
    r.ret(x > 250.0f ? (plus ? 0 : 1) : x < -250.0f ? (plus ? 1 : 0) : -1);
}

void react_to_sideways_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::react_to_sideways_ball);
    const float a = r.arg<float>();
    const uint32_t row = r.call(fn::classify_team_target);
    // With the opponents' reference distance to the ball under 250, a row 3 target uses the close
    // variant of its set.
    const bool close = opponents(r, team_of(r, last_toucher(r))).reference_ball_distance() < 250.0f;
    if (react_to_target(r, row, close ? target_key_close : target_key)) {
        return;
    }
    const int32_t wing = static_cast<int32_t>(r.call(fn::get_kicker_wing));
    if (a > 0.0f) {
        // The toggle stands first in the condition so that it flips for each ball of this side,
        // even when the wing then rules the cue out. With the wing tested first, the alternation
        // would depend on where the kicker stood.
        if (toggle(r, sideways_wing_toggle) && wing != 0) {
            r.call(fn::submit_cue_id_spaced_default, sideways_wing_cue);
        }
    } else if (toggle(r, sideways_inside_toggle) && wing != 1) {
        r.call(fn::submit_cue_id_spaced_default, sideways_inside_cue);
    }
}

void react_to_backward_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::react_to_backward_ball);
    // Speaks at every second backward ball only; the others just flip the bit.
    if (!toggle(r, backward_toggle)) {
        return;
    }
    const uint32_t b = ball(r).named_figure(0);
    // The figure named by the ball is judged against 150, and the last toucher, used when there is
    // none, against 250. At a forward position of 200 the first gives backward_ball_ahead, the
    // second backward_ball.
    const bool ahead = b != 0 ? forward_of(r, b) > 150.0f : forward_of(r, ball(r).last_touch()) > 250.0f;
    request(r, ahead ? backward_ball_ahead : backward_ball);
}

void start_rear_line_kick_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_rear_line_kick_watch);
    const float f = r.arg<float>();
    // The distance from the kick up to the opponents' rear line. With last_line at -300 and a kick
    // from 100 it is 300 - 100 = 200, which is under 250 and starts the watch; a kick from beyond
    // the line gives a negative value and starts it too.
    const float g = -static_cast<float>(opponents(r, team_of(r, last_toucher(r))).last_line().get()) - f;
    if (!(g < 250.0f)) {
        return;
    }
    // Raised before the hold is asked for. If the hold is refused the flag stays up, and the
    // watcher of a later kick can still tell it; if only the node is missing, the flag is taken
    // back. That difference is why hold_for, which answers 0 in both cases, would not do here.
    rear_line_kick_flag(rdram) = 1;
    if (r.call(fn::take_cue_hold) == 0) {
        return;
    }
    const uint32_t node = add_possession_watcher(r, fn::watch_rear_line_kick);
    if (node == 0) {
        r.call(fn::release_current_list_node);
        rear_line_kick_flag(rdram) = 0;
        return;
    }
    const task_node n = node_at(r, node);
    // The watcher compares the figure that gets the ball with this one, so it has to be noted now:
    // the receiver in memory may have changed by then.
    n.word(2) = kicker(r);
    // The step through a signed integer is needed because the position can be negative, and
    // converting a negative float directly to an unsigned type is undefined.
    n.half(1) = static_cast<uint16_t>(static_cast<int32_t>(ball(r).pos_z().get()));
    n.half(2) = static_cast<uint16_t>(static_cast<int32_t>(ball(r).pos_x().get()));
}

// Waits for a figure to get the ball and then judges once whether the kick behind the rear line
// came off. Both ways of ending give back the hold that start_rear_line_kick_watch took.
void watch_rear_line_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_rear_line_kick);
    const task_node n = r.arg<task_node>();
    const uint32_t s = r.call(fn::get_opposing_ball_player, n.addr());
    if (s == 0) {
        // If nobody has got the ball once 90 runs are complete, the watch gives up, so the hold is
        // not kept for a ball that reaches no one.
        if (n.age() >= 90) {
            end(r, n);
            r.call(fn::release_current_list_node);
        }
        return;
    }
    r.call(fn::release_current_list_node);
    const match_figure sf = figure_at(r, s);
    // The kick counts only if it reached the figure noted at the start, with the ball forward of 0
    // for that team and the figure inside the area.
    if (s == n.word(2) && team_of(r, sf).ball_forward_z() > 0 &&
        r.call(fn::classify_point_against_side_rect, s, sf.pos_z().get(), sf.pos_x().get()) != 0) {
        // Speaks when the count is a multiple of eight: at 0, 8, 16 and so on. The count below
        // goes up for every kick that came off, spoken or not, or the cue would stay stuck on one
        // value.
        if ((rear_line_kick_count(rdram) & 0x7) == 0) {
            request(r, rear_line_kick);
            if (rear_line_kick_flag(rdram) != 0) {
                request(r, rear_line_kick_first);
                rear_line_kick_flag(rdram) = 0;
            }
        }
        ++rear_line_kick_count(rdram);
    }
    end(r, n);
}

// Waits until somebody other than the noted figure touches the ball, and gives back the hold
// whoever that is. The new toucher is named only if it belongs to the same team.
void watch_next_touch_name(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_next_touch_name);
    const task_node n = r.arg<task_node>();
    const uint32_t l = ball(r).last_touch();
    if (l == n.figure()) {
        return;
    }
    r.call(fn::release_current_list_node);
    if (team_word(r, l) == team_word(r, n.figure())) {
        r.call(fn::submit_player_name_cue, l);
    }
    end(r, n);
}

// Judges one take-over of the ball and then ends. It can finish early on the receiver's position
// or on a running name sequence; otherwise it waits for the sixth ball frame, where it picks a
// single line of remark from the kick type and the angle.
void watch_possession_start(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_possession_start);
    const task_node n = r.arg<task_node>();
    if (r.call(fn::is_possession_unchanged, n.addr()) == 0) {
        return;
    }
    const match_ball b = ball(r);
    const match_figure l = last_toucher(r);
    if (kicker(r) != 0) {
        const match_figure k = figure_at(r, kicker(r));
        const float kz = std::fabs(k.pos_z().get());
        // Ends without a remark when toucher and receiver are both beyond 350, or when the
        // receiver alone is beyond 344 and within 200 of the middle. The absolute values make this
        // hold at either end of the pitch.
        if ((std::fabs(l.pos_z().get()) > 350.0f && kz > 350.0f) || (kz > 344.0f && std::fabs(k.pos_x().get()) < 200.0f)) {
            end(r, n);
            return;
        }
        const cue_state s = watch_state(r);
        // A running name sequence is closed with a linking line. Its two counters are reset here,
        // or the next take-over would request the line again, and the hold then waits for the next
        // toucher's name.
        if (s.name_run_frames() != 0) {
            request_if_allowed(r, linking_line);
            s.name_cue_count() = 0;
            s.name_run_frames() = 0;
            hold_for(r, fn::watch_next_touch_name);
            end(r, n);
            return;
        }
    }
    // An exact match, so the rest runs in one ball frame only; before that the node just stays in
    // the list.
    if (b.steps_since_kick() != 6) {
        return;
    }
    const uint32_t near = b.named_figure(0);
    // With the named figure closer than 10, the ball counts as already there and the pass is not
    // remarked on.
    if (near != 0 && figure_at(r, near).ball_distance() < 10.0f) {
        end(r, n);
        return;
    }
    // Comes ahead of the remarks because remark_pass_count answers 0 as long as no counter is
    // running.
    r.call(fn::start_pass_count_watch);
    const float a = r.call<float>(fn::get_ball_angle_from_attack, l.addr());
    const float f = forward_of(r, l.addr());
    const uint16_t kick = b.kick_type();
    // A fast kick is checked against the rear line only, and only above speed 2; it gets none of
    // the direction remarks, and a stray one gets no remark here at all.
    if (kick == kick_type_fast) {
        if (b.speed() > 2.0f) {
            r.call(fn::start_rear_line_kick_watch, f);
        }
    } else if (kick != kick_type_stray) {
        // The size of the angle picks the sector: -1.0 becomes 1.0, which lies between 0.785 and
        // 2.356 and is sideways. For forward and sideways balls the passing count has first call,
        // and the direction is remarked on only if it had nothing to say. A backward ball from
        // slot 0 is passed over.
        const float abs_a = std::fabs(a);
        if (abs_a < quarter_pi) {
            if (r.call(fn::remark_pass_count) == 0) {
                r.call(fn::react_to_forward_ball);
            }
        } else if (abs_a < three_quarter_pi) {
            if (r.call(fn::remark_pass_count) == 0) {
                r.call(fn::react_to_sideways_ball, a);
            }
        } else if (l.slot() != 0) {
            r.call(fn::react_to_backward_ball);
        }
    }
    end(r, n);
}

void start_pass_count_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_pass_count_watch);
    const mem_ref<uint32_t>& slot = watch_state(r).touch_count_slot();
    // One counter at a time: a slot in use means it is already running. If no node could be had
    // the slot stays 0, and the next take-over tries again.
    if (slot == 0) {
        slot = add_possession_watcher(r, fn::count_team_touches);
    }
}

// Answers 1 if it requested a remark on the run of passes, which makes the caller drop its own
// remark on the direction.
void remark_pass_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remark_pass_count);
    const mem_ref<uint32_t>& slot = watch_state(r).touch_count_slot();
    if (kicker(r) == 0 || slot == 0) {
        r.ret(0);
        return;
    }
    const task_node n = slot_node(r, slot);
    const int16_t h = team_of_figure(r, n.figure()).ball_forward_z();
    // Needs at least three counted passes and the ball between -249 and 299 for the passing team,
    // both included.
    if (n.half(2) <= 2 || h < -249 || h > 299) {
        r.ret(0);
        return;
    }
    // Two choices make four sets: whether the ball was held at some point of the run, and whether
    // it is now beyond 150. Held with the ball at 200 gives passes_held_up; not held at 100 gives
    // passes_back.
    const bool held_seen = n.half(1) != 0, up = h > 150;
    request(r, held_seen ? (up ? passes_held_up : passes_held_back) : (up ? passes_up : passes_back));
    // Starts the run afresh, so the next remark needs three more passes; the counter itself keeps
    // running.
    n.half(1) = 0;
    n.half(2) = 0;
    r.ret(1);
}

void count_team_touches(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_team_touches);
    const task_node n = r.arg<task_node>();
    const match_ball b = ball(r);
    const uint32_t l = b.last_touch();
    // The run is over when the other team touches the ball, or when nobody possesses it, except
    // after a short corner. The slot is handed along because start_pass_count_watch opens a new
    // counter only when it reads 0.
    if (team_word(r, l) != team_word(r, n.figure()) || (b.possessor() == 0 && b.kick_type() != kick_type_short_corner)) {
        end_in(r, n, watch_state(r).touch_count_slot());
        return;
    }
    // Counts changes of toucher, not touches: A, A, B, A makes two. The noted figure moves on each
    // time, so each pass is compared with the one before it.
    if (l != n.figure()) {
        ++n.half(2);
        n.figure() = l;
        if (b.holder() != 0) {
            n.half(1) = 1;
        }
    }
}

// Remarks on a long ball forward by its landing point, given in the kicking team's own direction,
// and then waits under the hold to see who gets it.
void remark_long_forward_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remark_long_forward_ball);
    const auto [olz, olx] = r.args<float, float>();
    const mem_ref<uint32_t>& counter = watch_state(r).counter_attack_slot();
    // During a counter attack the long ball ends that instead: the counter's node is closed, and
    // neither the long ball window nor the turnover watch is touched.
    if (counter != 0) {
        request(r, long_ball_ends_counter);
        end_held(r, counter);
        return;
    }
    // Asked before the landing point is looked at, because the call itself counts the long ball.
    const bool again = r.call(fn::is_second_long_ball) == 1;
    uint32_t set = long_forward;
    // A repeated long ball is named as such only when it lands short of 350. Landing at 400 and 50
    // from the middle it is long_forward_central, repeated or not; at 400 and 250 from the middle
    // it is plain long_forward.
    if (again && olz < 350.0f) {
        set = long_forward_again;
    } else if (olz > 350.0f && std::fabs(olx) < 200.0f) {
        set = long_forward_central;
    }
    request(r, set);
    hold_for(r, fn::watch_long_ball_turnover);
}

// The first call only opens the window and is not counted in it. While the window lasts, every
// second call after that answers 1, so five calls on a fresh node give 0, 0, 1, 0, 1.
void is_second_long_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_second_long_ball);
    const mem_ref<uint32_t>& slot = watch_state(r).long_ball_window_slot();
    if (slot == 0) {
        slot = add_possession_watcher(r, fn::expire_long_ball_window);
        r.ret(0);
        return;
    }
    const task_node w = slot_node(r, slot);
    if (++w.half(1) == 2) {
        w.half(1) = 0;
        r.ret(1);
        return;
    }
    r.ret(0);
}

void expire_long_ball_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::expire_long_ball_window);
    const task_node n = r.arg<task_node>();
    // The window is measured from its opening and not extended by further long balls. The slot
    // goes along because a new window can open only once it reads 0.
    if (n.age() >= 450) {
        end_in(r, n, watch_state(r).long_ball_window_slot());
    }
}

void watch_long_ball_turnover(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_long_ball_turnover);
    const task_node n = r.arg<task_node>();
    const uint32_t o = r.call(fn::get_opposing_ball_player, n.addr());
    if (o == 0) {
        return;
    }
    // The wait is over whichever way the verdict goes, so the hold is given back before it is
    // reached.
    r.call(fn::release_current_list_node);
    const match_ball b = ball(r);
    // Looks for whoever has to do with the ball in falling order: possessor, holder, recorded
    // kicker, the ball's own kicker. Only whether there is anybody at all matters below.
    uint32_t current = b.possessor() != 0 ? b.possessor().get() : b.holder().get();
    if (current == 0) {
        current = ram::recorded_kicker(rdram) != 0 ? ram::recorded_kicker(rdram).get() : b.kicker().get();
    }
    const uint32_t p = n.figure();
    // The new ball player must be a team mate of the noted figure and not that figure itself, with
    // the ball at 301 or more for their team.
    if (current != 0 && o != p && team_word(r, o) == team_word(r, p) && team_of_figure(r, p).ball_forward_z() >= 301) {
        request(r, long_ball_won);
    }
    end(r, n);
}

void remark_long_sideways_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::remark_long_sideways_ball);
    const auto [a, f, gx, olz, olx] = r.args<float, float, float, float, float>();
    // The flag is set only once its watcher has a node, since that watcher is what takes it down
    // again; without one it would stay up.
    if ((cue_flags(r) & cross_held) == 0 && add_possession_watcher(r, fn::hold_cross_flag) != 0) {
        cue_flags(r) |= cross_held;
    }
    const uint8_t s = opponents(r, team_of(r, last_toucher(r))).side_index();
    // Only kicks from more than 120 out on one side and heading for the other go on: a positive
    // angle needs gx below -120, any other needs gx above 120.
    if (!((a > 0.0f && gx < -120.0f) || (a <= 0.0f && gx > 120.0f))) {
        return;
    }
    // A ball landing at 350 or shorter is a change of sides and must come down more than 120 out
    // on the far side. An angle of 1.2 from gx -200 to olx 150 requests cross_left; to olx 50 it
    // requests nothing.
    if (olz <= 350.0f) {
        if (a > 0.0f && olx > 120.0f) {
            request(r, cross_left);
        } else if (a <= 0.0f && olx < -120.0f) {
            request(r, cross_right);
        }
        return;
    }
    // A kick from beyond 350 starts the landing watch and marks the remark word only if its cue
    // was accepted. One from further back does both whatever the request answers.
    if (f > 350.0f) {
        if (request(r, cross_deep) == 0) {
            return;
        }
        add_possession_watcher(r, fn::watch_runner_at_landing);
        r.call(fn::empty_cue_hook);
    } else {
        request(r, cross_from_deep);
        add_possession_watcher(r, fn::watch_runner_at_landing);
    }
    remark_word(r, s) |= cross_made;
}

// Keeps cross_held up while the noted figure's team has the last touch and the play phase is not
// 0, and at the latest until its 60th run.
void hold_cross_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_cross_flag);
    const task_node n = r.arg<task_node>();
    ++n.half(0);
    if (team_word(r, ball(r).last_touch()) == team_word(r, n.figure()) && play_phase(r) != 0 && n.half(0) < 60) {
        return;
    }
    cue_flags(r) &= static_cast<uint16_t>(~cross_held);
    end(r, n);
}

void watch_runner_at_landing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_runner_at_landing);
    const task_node n = r.arg<task_node>();
    if (r.call(fn::is_possession_unchanged, n.addr()) == 0) {
        return;
    }
    // Only runs with possession unchanged are counted. The first ten pass without a look, and the
    // landing point is considered from the eleventh on.
    if (++n.half(1) <= 10) {
        return;
    }
    const match_ball b = ball(r);
    const uint32_t runner = b.last_touch() == 0 ? 0 : team_of(r, last_toucher(r)).designated_figure().get();
    const uint32_t point = ram::ball_marker(rdram);
    // With no runner, no marker or the ball's flag down, the watch stays in the list and tries
    // again on its next run.
    if (runner == 0 || (b.flags_a() & 0x1) == 0 || point == 0) {
        return;
    }
    const match_figure ru = figure_at(r, runner);
    const mem_span<float> p = r.span<float>(point, 3);
    // The marker holds three floats, of which the first is x and the third z, while the distance
    // routine takes z before x. The runner must be within 50 of the point and beyond 350 at either
    // end. After this one comparison the watch ends, spoken or not.
    if (r.call<float>(fn::get_distance_2d, ru.pos_z().get(), ru.pos_x().get(), p[2].get(), p[0].get()) < 50.0f &&
        std::fabs(ru.pos_z().get()) > 350.0f) {
        store_name_cue(r, runner);
        request(r, runner_at_landing);
    }
    end(r, n);
}

void empty_cue_hook(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::empty_cue_hook); }

// Unlike react_to_backward_ball it has no toggle, so each long backward ball that gets here is
// requested.
void request_backward_long_ball_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_backward_long_ball_cue);
    r.ret(request(r, backward_ball));
}

// Answers 0 for no clearance, 1 for one to pass over in silence and 2 for one to remark on;
// judge_short_kick relies on these values. For a player unpressed in its own end, length 180
// landing at olx 100 gives 1 with end_line_distance at 250, but 2 at 320.
void classify_forward_clearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_forward_clearance);
    const auto [p, olz, olx, length] = r.args<match_figure, float, float, float>();
    if (!unpressed_in_own_end(r, p)) {
        r.ret(0);
    } else if (length < 150.0f) {
        r.ret(1);
    } else {
        r.ret(std::fabs(olx) < 300.0f && end_line_distance(r, p, olz, olx) < 300.0f ? 1 : 2);
    }
}

// Gives the same three answers for a ball played sideways. A short ball towards the middle is
// silent here too, but under 100 in length, not 150; with olx 100 and the end line far off, length
// 90 gives 1 and 120 gives 2.
void classify_sideways_clearance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_sideways_clearance);
    const auto [p, olz, olx, length] = r.args<match_figure, float, float, float>();
    if (!unpressed_in_own_end(r, p)) {
        r.ret(0);
    } else if (end_line_distance(r, p, olz, olx) < 250.0f && std::fabs(olz) < 450.0f) {
        r.ret(1);
    } else {
        r.ret(std::fabs(olx) < 300.0f && length < 100.0f ? 1 : 2);
    }
}

void request_clearance_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::request_clearance_cue);
    // Stores the side of the last toucher first, so that the clearance is told of the team that
    // made it.
    store_side(r, team_of(r, last_toucher(r)));
    request(r, clearance);
}

// A short kick: the clearance rows of its direction, or the direction's own remark.
uint32_t judge_short_kick(const routine& r, const match_figure& l, float a, float olz, float olx, float length) {
    const float abs_a = std::fabs(a);
    uint32_t c = 0;
    if (abs_a < quarter_pi) {
        c = r.call(fn::classify_forward_clearance, l.addr(), olz, olx, length);
        if (c == 0) {
            r.call(fn::react_to_forward_ball);
        }
    } else if (abs_a < three_quarter_pi) {
        c = r.call(fn::classify_sideways_clearance, l.addr(), olz, olx, length);
        if (c == 0) {
            r.call(fn::react_to_sideways_ball, a);
        }
    } else {
        // A backward ball has no silent row: an unpressed player in its own end always gets the
        // clearance cue. Returning from here keeps it clear of the test for 2 below.
        c = unpressed_in_own_end(r, l) ? 1 : 0;
        if (c == 1) {
            r.call(fn::request_clearance_cue);
        } else if (l.slot() != 0) {
            r.call(fn::react_to_backward_ball);
        }
        return c;
    }
    // Row 1 requests nothing, yet its nonzero answer still tells watch_kicked_ball to leave out
    // the follow-up.
    if (c == 2) {
        r.call(fn::request_clearance_cue);
    }
    return c;
}

uint32_t judge_long_kick(const routine& r, const match_figure& l, float a, float f, float gx, float olz, float olx) {
    // Tested ahead of the direction, so a long kick by an unpressed player in its own end is a
    // clearance whichever way it goes. The 1 stops the follow-up watch; the other paths answer 0
    // and allow it, even if nothing was said.
    if (unpressed_in_own_end(r, l)) {
        r.call(fn::request_clearance_cue);
        return 1;
    }
    const float abs_a = std::fabs(a);
    if (abs_a < quarter_pi) {
        r.call(fn::remark_long_forward_ball, olz, olx);
    } else if (abs_a < three_quarter_pi) {
        r.call(fn::remark_long_sideways_ball, a, f, gx, olz, olx);
    } else if (l.slot() != 0) {
        r.call(fn::request_backward_long_ball_cue);
    }
    return 0;
}

// Judges a kick once, in the tenth ball frame, by where the ball's path comes down, and hands over
// to watch_after_kick unless the kick was a clearance.
void watch_kicked_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_kicked_ball);
    const task_node n = r.arg<task_node>();
    const match_ball b = ball(r);
    if (r.call(fn::is_possession_unchanged, n.addr()) == 0 || b.steps_since_kick() != 10) {
        return;
    }
    if ((b.flags_a() & 0x1) == 0) {
        end(r, n);
        return;
    }
    const match_figure l = last_toucher(r);
    const float a = r.call<float>(fn::get_ball_angle_from_attack, l.addr());
    const float f = forward_of(r, l.addr());
    const float gx = r.call<float>(fn::get_sideways_position, l.addr());
    const int32_t k = static_cast<int32_t>(r.call(fn::find_ball_step_at_height, 3.0f));
    // A negative answer means that no step was found, and entry 0 of the path stands in for it;
    // used as an index, it would read far outside the table.
    const ball_path_step landing = r.at(ram::ball_path_table, k < 0 ? 0u : static_cast<uint32_t>(k));
    // The landing point is turned into the kicking team's direction, as the figure's forward and
    // sideways positions are; otherwise the length below would mix two directions.
    const float olz = orient(r, l, landing.z()), olx = orient(r, l, landing.x());
    const float length = r.call<float>(fn::get_distance_2d, f, gx, olz, olx);
    // A length of exactly 200 already counts as long.
    const uint32_t c = length < 200.0f ? judge_short_kick(r, l, a, olz, olx, length) : judge_long_kick(r, l, a, f, gx, olz, olx);
    end(r, n);
    if (c == 0) {
        add_possession_watcher(r, fn::watch_after_kick);
    }
}

// Answers 1 if the ball's position and the figures round it offer a chance for the team of the
// given figure, else 0. The tests run in order, and the first that applies decides.
void check_follow_up_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_follow_up_chance);
    const match_figure p = r.arg<match_figure>();
    const team_record t = team_of(r, p);
    const int16_t forward = t.ball_forward_z();
    const uint8_t phase = play_phase(r);
    // Both limits belong to the range: 100 and 350 still pass.
    if (forward < 100 || forward > 350) {
        r.ret(0);
        return;
    }
    if (phase == 2 || phase == 3) {
        r.ret(1);
        return;
    }
    const uint32_t runner = t.designated_figure(), rival = opponents(r, t).designated_figure();
    // While the ball is bouncing, a runner left behind with the opposing runner nearer the ball.
    if (ball_flight::ball_ram::bounce_counter(rdram) != 0 && runner != 0 && rival != 0) {
        const float d = figure_at(r, runner).ball_distance();
        // With the runner 120 from the ball and the rival 90 there is a chance; with the runner at
        // 90 there is none by this test, however near the rival is.
        if (d > 100.0f && d > figure_at(r, rival).ball_distance()) {
            r.ret(1);
            return;
        }
    }
    const match_ball b = ball(r);
    const uint32_t l = b.last_touch();
    // From here on the other team must have touched the ball last. If it is possessed, an
    // available team mate more than 60 from it makes the chance; if it is loose, a speed above 4
    // does.
    if (l != p.addr() && team_word(r, l) != t.addr()) {
        if (b.possessor() != 0) {
            const uint32_t mate = r.call(fn::find_available_player_in_list, t.addr(), t.distance_list());
            // The test for 0 comes first, so a list with no available player answers 0 and is
            // never read as a figure.
            r.ret(mate != 0 && figure_at(r, mate).ball_distance() > 60.0f ? 1 : 0);
        } else {
            r.ret(b.speed() > 4.0f ? 1 : 0);
        }
        return;
    }
    r.ret(0);
}

void watch_after_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_after_kick);
    const task_node n = r.arg<task_node>();
    // A throw-in uses up the follow-up: the flag is cleared here so that it silences this one
    // watch and not the next as well.
    if ((cue_flags(r) & after_throw_in) != 0) {
        cue_flags(r) &= static_cast<uint16_t>(~after_throw_in);
        end(r, n);
        return;
    }
    const uint8_t phase = play_phase(r);
    if (phase > 4) {
        end(r, n);
        return;
    }
    // Possession matters only in phase 0; in phases 1 to 4 the chance is checked regardless.
    if (phase == 0 && r.call(fn::is_possession_unchanged, n.addr()) == 0) {
        return;
    }
    if (r.call(fn::check_follow_up_chance, n.figure().get()) == 1) {
        const bool deep = ball(r).last_touch() != 0 && team_of(r, last_toucher(r)).ball_forward_z() > 350;
        // The position outranks the phase: beyond 350 for the last toucher's team the deep set is
        // used even at a restart.
        const uint32_t queued = request(r, deep ? follow_up_deep : phase >= 1 ? follow_up_restart : follow_up);
        end(r, n);
        if (queued != 0) {
            r.call(fn::empty_cue_hook);
        }
        return;
    }
    r.call(fn::is_possession_unchanged, n.addr());
}

void hold_cue_flag_2(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::hold_cue_flag_2);
    const task_node n = r.arg<task_node>();
    // Age counts completed runs, so the flag outlasts 150 of them and falls on the 151st.
    if (n.age() >= 150) {
        cue_flags(r) &= static_cast<uint16_t>(~unused_flag_2);
        end(r, n);
    }
}

} // namespace

routine_table kick_watcher_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_ball_angle_from_attack),
        US_ROUTINE(classify_team_target),
        US_ROUTINE(is_forward_without_key_pause),
        US_ROUTINE(react_to_forward_ball),
        US_ROUTINE(get_kicker_wing),
        US_ROUTINE(react_to_sideways_ball),
        US_ROUTINE(react_to_backward_ball),
        US_ROUTINE(start_rear_line_kick_watch),
        US_ROUTINE(watch_rear_line_kick),
        US_ROUTINE(watch_next_touch_name),
        US_ROUTINE(watch_possession_start),
        US_ROUTINE(start_pass_count_watch),
        US_ROUTINE(remark_pass_count),
        US_ROUTINE(count_team_touches),
        US_ROUTINE(remark_long_forward_ball),
        US_ROUTINE(watch_runner_at_landing),
        US_ROUTINE(hold_cross_flag),
        US_ROUTINE(remark_long_sideways_ball),
        US_ROUTINE(request_backward_long_ball_cue),
        US_ROUTINE(watch_long_ball_turnover),
        US_ROUTINE(classify_forward_clearance),
        US_ROUTINE(classify_sideways_clearance),
        US_ROUTINE(request_clearance_cue),
        US_ROUTINE(watch_kicked_ball),
        US_ROUTINE(is_second_long_ball),
        US_ROUTINE(expire_long_ball_window),
        US_ROUTINE(hold_cue_flag_2),
        US_ROUTINE(empty_cue_hook),
        US_ROUTINE(check_follow_up_chance),
        US_ROUTINE(watch_after_kick),
    };
    return {match_logic_section, table};
}

} // namespace us::match
