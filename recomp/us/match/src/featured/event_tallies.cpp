// The featured player's event tallies: in match mode 5 the match follows one player of side 0
// and counts what comes of his play. The kick, contest and possession code starts a watcher at
// the moment of an action; each watcher resolves its case into at most one tally a few frames
// later, or hands its node to a next stage. A few events are counted directly.
#include <algorithm>
#include <bit>
#include <cmath>

#include "../commentary/cue_block.hpp"
#include "../match_access.hpp"
#include "librecomp/calling_convention.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/shootout.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using commentary::task_node;

constexpr uint32_t match_logic_section = 49;
constexpr uint8_t featured_mode = 5;

// Watch kinds that run once at a time: their bits in the flag word.
constexpr uint32_t possession_watch = 0x1, return_watch = 0x2, window_watch = 0x4, own_goal_kick_watch = 0x8;
// Each kind has a bit of its own in featured_flags, so end_watch can release one kind while others
// run. The approach bit is also released by watch_marked.
constexpr uint32_t target_run_watch = 0x10, opponent_touch_watch = 0x20, approach_watch = 0x40;

// The overlay's angle limits (f64) for a ball heading at a goal.
using s49::ram::at_goal_angle, s49::ram::at_own_goal_angle;
// The angle limits (f64) between the team's reference angle and the featured player's angle to
// the ball: beyond the first he is closing in on the possessor, below the second he is past him.
using s49::ram::approach_angle, s49::ram::approach_passed_angle;
// The window the featured player's team-mates are looked for in, ahead of him.
constexpr float window_half_angle = 1.5707964f, window_angle = 1.3089969f;
// goal_z is the z of the point aimed at, with x = 0; its sign comes from the direction of attack.
// Closer than near_goal to that point, ball_runs_along answers false whatever the angle.
constexpr float goal_z = 420.0f, near_goal = 100.0f;
constexpr uint32_t out_of_position_tally = 68;
constexpr uint32_t human_controlled = 0x1;

event_tallies tallies(const routine& r) { return r.view<event_tallies>(ram::event_tallies_addr); }
uint32_t featured(const routine& r) { return tallies(r).featured_player(); }
bool featured_mode_on(const routine& r) { return kernel::ram::match_mode(r.rdram()) == featured_mode; }
match_figure figure_at(const routine& r, uint32_t f) { return r.view<match_figure>(f); }
// A null figure yields team 0, so on_other_team reports "nobody" as being on another team than a
// real player. Callers that need a real player have to test for 0 first.
uint32_t team_of(const routine& r, uint32_t f) { return f == 0 ? 0 : figure_at(r, f).team().get(); }
// Reads through the figure without a null test, unlike team_of, so f must be a real figure.
team_record team(const routine& r, uint32_t f) { return r.view<team_record>(figure_at(r, f).team()); }
bool on_other_team(const routine& r, uint32_t a, uint32_t b) { return team_of(r, a) != team_of(r, b); }

// The value lies in memory as two 32-bit words, high word first; they are joined and reinterpreted
// bit for bit.
double read_f64(const routine& r, uint32_t addr) {
    const mem_span<uint32_t> w = r.span<uint32_t>(addr, 2);
    return std::bit_cast<double>((uint64_t{w[0]} << 32) | w[1]);
}

// Goes through bump_event_tally, so the index check and the stop at 255 hold for each count made
// this way.
void tally(const routine& r, uint32_t k) { r.call(fn::bump_event_tally, k); }
// Returns 0 while there is no ball player to report. Otherwise the result may be the node's own
// player, a team-mate or an opponent, so the callers sort out the side themselves.
uint32_t opposing(const routine& r, const task_node& n) { return r.call(fn::get_opposing_ball_player, n.addr()); }
// Removes the node; a watch kind with a flag bit may run again.
void end_watch(const routine& r, const task_node& n, uint32_t kind = 0) {
    // With the default kind of 0 the mask is all ones and the flag word stays unchanged, which
    // suits watchers that have no bit.
    tallies(r).featured_flags() &= ~kind;
    // The node is given up here, so a caller must return without using it again.
    r.call(fn::unlink_list_node, n.addr());
}
// Hands the node to the next stage and runs that stage at once.
void go_on_with(const routine& r, const task_node& n, const routine_id& stage) {
    // The new routine is stored for later runs and then called in this one, so no frame is lost
    // between stages. Fields the next stage reads must be filled in before this call.
    n.routine() = stage.addr.vram;
    r.call(stage.addr, n.addr());
}
// Returns the new node's address, or 0 when none was added. Starters raise their flag bit after
// testing this result, otherwise a failed start would block the kind for good.
uint32_t add_watch(const routine& r, const routine_id& watcher) { return r.call(fn::add_possession_watcher, watcher.addr.vram); }

// The angle and distance from a point to a goal point, as the motion library gives them.
struct bearing {
    // The order matches the two floats the motion routines write, angle first.
    float angle, distance;
};
bearing bearing_from(const routine& r, uint32_t figure, float z, float x) {
    // Eight bytes of emulated stack receive the two results. They are copied into the returned
    // struct before the frame is released at the end of the function.
    const recomp::StackFrame frame(r.ctx(), 8);
    r.call<float>(fn::get_angle_and_distance_from_position, figure, z, x, frame.addr());
    const mem_span<float> v = r.span<float>(frame.addr(), 2);
    return {v[0], v[1]};
}
bearing bearing_between(const routine& r, float z, float x, float z2, float x2) {
    const recomp::StackFrame frame(r.ctx(), 8);
    r.call<float>(fn::get_angle_and_distance_to_point, z, x, z2, x2, frame.addr());
    const mem_span<float> v = r.span<float>(frame.addr(), 2);
    return {v[0], v[1]};
}
// The limit argument is the address of an f64, not the angle itself. The ball counts as running
// along the bearing when its direction differs from it by less than that limit.
bool ball_runs_along(const routine& r, const bearing& b, uint32_t limit) {
    if (b.distance < near_goal) {
        return false;
    }
    const float d = r.call<float>(fn::get_abs_angle_difference, ball(r).direction().get(), b.angle);
    return double{d} < read_f64(r, limit);
}

void clear_event_tallies(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_event_tallies);
    // The fill covers event_tallies::size bytes from the record's address, so whatever else the
    // record holds is cleared together with the counts.
    recomp::fill_rdram(rdram, ram::event_tallies_addr, 0, event_tallies::size, r.who());
}

// Returns the new count, 1 to 255, or 256 when the tally was already full. An index past the end
// is a fatal error, not an ignored call.
void bump_event_tally(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bump_event_tally);
    const uint32_t k = r.arg<uint32_t>();
    if (k >= event_tallies::tally_count) {
        r.fatal("tally %u is past the %u tallies\n", k, event_tallies::tally_count);
    }
    const mem_ref<uint8_t> t = tallies(r).tally(k);
    // A tally at 254 goes to 255 and returns 255; the next call leaves it at 255 and returns 256,
    // so it does not wrap to 0.
    if (t == 255) {
        r.ret(256u);
        return;
    }
    t = static_cast<uint8_t>(t + 1);
    r.ret(uint32_t{t});
}

// The common gate for watchers without a flag bit: match mode 5, the figure is the featured player
// and play is running (phase 0). Returns 1 if a node was really added, so a full list gives 0 just
// like a failed gate.
void add_featured_player_watcher(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::add_featured_player_watcher);
    const auto [figure, watcher] = r.args<uint32_t, uint32_t>();
    if (!featured_mode_on(r) || figure != featured(r) || play_phase(r) != 0) {
        r.ret(0u);
        return;
    }
    r.ret(r.call(fn::add_possession_watcher, watcher) != 0 ? 1u : 0u);
}

// Tells a kick of the listed types from other touches. watch_featured_possession uses it to decide
// whether a loose ball has ended the spell of possession.
bool listed_kick_type(const routine& r) {
    switch (ball(r).kick_type()) {
    case 1: case 2: case 3: case 11: case 12: case 13: case 15: case 24:
        return true;
    default:
        return false;
    }
}

void is_listed_kick_type(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_listed_kick_type);
    r.ret(listed_kick_type(r) ? 1u : 0u);
}

// v0 = 1 when the node was removed.
void resolve_possession_watch(uint8_t* rdram, recomp_context* ctx) {
    // Phases 2, 4 and 8 count the restart tally. In phase 0 the next ball player's side chooses
    // between the opponent and mate tallies. Any other phase, or the ball coming back to the same
    // player, ends the watch without a count; it waits on only while play runs and nobody has the
    // ball.
    const routine r(rdram, ctx, fn::resolve_possession_watch);
    const auto [n, opponent, restart, mate] = r.args<task_node, uint32_t, uint32_t, uint32_t>();
    const uint8_t p = play_phase(r);
    if (p == 2 || p == 4 || p == 8) {
        tally(r, restart);
    } else if (p == 0) {
        const uint32_t q = opposing(r, n);
        if (q == 0) {
            r.ret(0u);
            return;
        }
        const uint32_t player = n.figure();
        if (on_other_team(r, q, player)) {
            tally(r, opponent);
        } else if (q != player) {
            tally(r, mate);
        }
    }
    end_watch(r, n);
    r.ret(1u);
}

// The order is opponent, restart, mate, so a call with 2, 3, 1 counts tally 1 for a team-mate and
// 2 for an opponent.
uint32_t resolve(const routine& r, const task_node& n, uint32_t opponent, uint32_t restart, uint32_t mate) {
    return r.call(fn::resolve_possession_watch, n.addr(), opponent, restart, mate);
}

void is_ball_heading_at_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_heading_at_goal);
    const task_node n = r.arg<task_node>();
    // Once there is a ball player or a pass receiver the answer is no, before any angle is worked
    // out.
    if (opposing(r, n) != 0 || ram::pass_receiver(rdram) != 0) {
        r.ret(0u);
        return;
    }
    const uint32_t player = n.figure();
    // The goal attacked is at z = 420 for a team attacking plus z and at z = -420 for the other.
    // The bearing to it is taken from the player.
    const float z = attacks_plus_z(team(r, player)) ? goal_z : -goal_z;
    r.ret(ball_runs_along(r, bearing_from(r, player, z, 0.0f), at_goal_angle) ? 1u : 0u);
}

// Takes the bearing from the ball's release point, not from the figure; the figure only tells
// which goal is its own.
void is_ball_heading_at_own_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_heading_at_own_goal);
    const uint32_t figure = r.arg<uint32_t>();
    const float z = attacks_plus_z(team(r, figure)) ? -goal_z : goal_z;
    const bearing b = bearing_between(r, ram::release_point_z(rdram), ram::release_point_x(rdram), z, 0.0f);
    r.ret(ball_runs_along(r, b, at_own_goal_angle) ? 1u : 0u);
}

// Measures how far the player has advanced since he came onto his wing, and sets bit 0x2 of the
// node's half 2 once that passes 150. watch_featured_possession calls it each frame and reads the
// bit when it counts.
void track_wing_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::track_wing_run);
    const auto [f, n] = r.args<match_figure, task_node>();
    const team_record t = r.view<team_record>(f.team());
    const bool attack = attacks_plus_z(t);
    const int16_t formation_x = r.view<position_record>(f.position_record()).formation_x();
    // Formation x is relative to the direction of attack. A positive one means x >= 150 for a team
    // attacking plus z, and x <= -150 for a team attacking minus z.
    const bool right_wing = (formation_x > 0) == attack;
    const float x = f.pos_x();
    const bool on_wing = right_wing ? x >= 150.0f : x <= -150.0f;
    const mem_ref<int16_t> reference{rdram, n.addr() + 0x12};
    const int32_t z = trunc_w(f.pos_z().get());
    if (!on_wing) {
        // Off the wing the reference keeps moving with the player, so the run is measured from the
        // z at which he was last off it.
        reference = static_cast<int16_t>(z);
        return;
    }
    const int32_t run = z - reference;
    // Both tests need 151 whole units. A player who enters at z = 20 and attacks plus z gets the
    // bit at z = 171. The bit is not cleared here, so dropping back does not undo the run.
    if ((attack && run >= 151) || (!attack && run < -150)) {
        n.half(2) |= 0x2;
    }
}

// ---- kick watchers

void watch_featured_kick_a(uint8_t* rdram, recomp_context* ctx) {
    // Tested again on each run until the watch resolves, so a kick may turn into one at goal
    // later. It is then counted under 23 to 25 by watch_kick_at_goal, and 1 to 3 no longer apply.
    const routine r(rdram, ctx, fn::watch_featured_kick_a);
    const task_node n = r.arg<task_node>();
    if (r.call(fn::is_ball_heading_at_goal, n.addr()) != 0) {
        go_on_with(r, n, fn::watch_kick_at_goal);
        return;
    }
    resolve(r, n, 2, 3, 1);
}

// Works like kind a, with tallies 4 to 6 in place of 1 to 3.
void watch_featured_kick_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_featured_kick_b);
    const task_node n = r.arg<task_node>();
    if (r.call(fn::is_ball_heading_at_goal, n.addr()) != 0) {
        go_on_with(r, n, fn::watch_kick_at_goal);
        return;
    }
    resolve(r, n, 5, 6, 4);
}

// Has no goal test: kinds c and d resolve straight into mate, opponent or restart.
void watch_featured_kick_c(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_featured_kick_c);
    resolve(r, r.arg<task_node>(), 8, 9, 7);
}

void watch_featured_kick_d(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_featured_kick_d);
    resolve(r, r.arg<task_node>(), 11, 12, 10);
}

void watch_kick_at_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_kick_at_goal);
    const task_node n = r.arg<task_node>();
    // The game adds the pass-target watcher on every frame this node waits, one more node each
    // frame until the list is full; it is added once, when the kick is resolved.
    if (resolve(r, n, 24, 25, 23) == 0) {
        return;
    }
    const uint32_t fp = featured(r), last = ball(r).last_touch();
    // A pass-target watch follows only if the last touch was by a team-mate. The test for the
    // featured player himself is needed because he is on his own team too.
    if (fp != 0 && last != 0 && fp != last && !on_other_team(r, fp, last)) {
        r.call(fn::append_to_cue_list, fn::watch_pass_target.addr.vram);
    }
}

// Waits while the featured player is the assist candidate. A stoppage in that time ends the watch
// uncounted, since tally_stoppage_on_pass_target handles that case with tally 26; a change of
// candidate counts 27.
void watch_pass_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_pass_target);
    const task_node n = r.arg<task_node>();
    if (ram::assist_candidate(rdram) == featured(r)) {
        if (play_phase(r) != 0) {
            end_watch(r, n);
        }
        return;
    }
    tally(r, 27);
    end_watch(r, n);
}

// Does not use resolve because its stoppages split in two: phases 2 and 4 count 16, phase 8 counts
// 14. An opponent on the ball counts 15, and a team-mate or the player himself ends the watch with
// no count.
void watch_featured_kick_e(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_featured_kick_e);
    const task_node n = r.arg<task_node>();
    const uint8_t p = play_phase(r);
    if (p != 0) {
        if (p == 2 || p == 4) {
            tally(r, 16);
        } else if (p == 8) {
            tally(r, 14);
        }
        end_watch(r, n);
        return;
    }
    const uint32_t q = opposing(r, n);
    if (q == 0) {
        return;
    }
    if (on_other_team(r, q, n.figure())) {
        tally(r, 15);
    }
    end_watch(r, n);
}

// A stoppage resolves it first: phase 10 counts 17, phases 2 and 3 count 22, others nothing. In
// open play the outcome depends on whether the next ball player has real possession or just a
// touch.
void watch_featured_kick_f(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_featured_kick_f);
    const task_node n = r.arg<task_node>();
    const uint8_t p = play_phase(r);
    if (p != 0) {
        if (p == 10) {
            tally(r, 17);
        } else if (p == 2 || p == 3) {
            tally(r, 22);
        }
        end_watch(r, n);
        return;
    }
    const uint32_t q = opposing(r, n);
    if (q == 0) {
        return;
    }
    const uint32_t player = n.figure();
    const match_ball b = ball(r);
    // With a possessor the case is settled: the first figure of the opposing team counts 20, any
    // other opponent 21, and the player's own side nothing.
    if (b.possessor() != 0) {
        if (on_other_team(r, q, player)) {
            const team_record opponents = r.view<team_record>(team(r, player).opponent_team());
            tally(r, q == opponents.first_figure() ? 20 : 21);
        }
        end_watch(r, n);
        return;
    }
    if (!on_other_team(r, q, player)) {
        end_watch(r, n);
        return;
    }
    // An opponent has touched the ball but nobody possesses it, so the watch moves on to that
    // opponent. Figure and possession team are stored first because go_on_with runs the next stage
    // at once.
    n.figure() = q;
    n.half(0) = b.possession_team().get();
    go_on_with(r, n, fn::watch_opponent_after_kick);
}

// Follows the opponent who touched the ball: a stoppage in phase 2 or 4 counts 18, the next ball
// player counts 19 whichever side he is on, and other stoppages count nothing.
void watch_opponent_after_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_opponent_after_kick);
    const task_node n = r.arg<task_node>();
    const uint8_t p = play_phase(r);
    if (p != 0) {
        if (p == 2 || p == 4) {
            tally(r, 18);
        }
        end_watch(r, n);
        return;
    }
    if (opposing(r, n) != 0) {
        tally(r, 19);
        end_watch(r, n);
    }
}

// Waits for the first ball player after the jump: the featured player counts 42, an opponent 43,
// and a team-mate ends the watch uncounted.
void watch_jumping_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_jumping_ball);
    const task_node n = r.arg<task_node>();
    const uint32_t q = opposing(r, n);
    if (q == 0) {
        return;
    }
    const uint32_t fp = featured(r);
    if (q == fp) {
        tally(r, 42);
    } else if (on_other_team(r, q, fp)) {
        tally(r, 43);
    }
    end_watch(r, n);
}

// ---- the possession watch

void start_featured_possession_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_featured_possession_watch);
    const uint32_t f = r.arg<uint32_t>();
    const event_tallies t = tallies(r);
    // The flag test keeps a second possession watch from starting while one runs, which would
    // count the same spell twice.
    if (!featured_mode_on(r) || f != t.featured_player() || play_phase(r) != 0 || (t.featured_flags() & possession_watch) != 0) {
        return;
    }
    const uint32_t node = add_watch(r, fn::watch_featured_possession);
    if (node != 0) {
        // Raised only once a node exists, so that a start that failed can be tried again later.
        t.featured_flags() |= possession_watch;
        // Seeds the reference z that track_wing_run reads at the same offset. Without it a player
        // already on his wing would have his run measured from whatever the node held.
        r.span<int16_t>(node + 0x12, 1)[0] = static_cast<int16_t>(trunc_w(ball(r).pos_z().get()));
    }
}

// Counts frames in the node's half 1 and keeps two marks in half 2: bit 0x1 for the long hold
// already counted, bit 0x2 for a wing run. Each run updates both before it looks at how the spell
// might end.
void watch_featured_possession(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_featured_possession);
    const task_node n = r.arg<task_node>();
    const uint32_t player = n.figure();
    const uint16_t held = n.half(1);
    n.half(1) = static_cast<uint16_t>(held + 1);
    // The bit makes tally 46 count once a spell; without it each further frame past the limit
    // would count again.
    if (held > 150 && (n.half(2) & 0x1) == 0) {
        tally(r, 46);
        n.half(2) |= 0x1;
    }
    // Comes before the end checks, so progress made in the final frame still counts as part of the
    // run.
    r.call(fn::track_wing_run, player, n.addr());
    // The common way out: adds 50 for a completed wing run and frees the possession bit so that a
    // new spell can be watched.
    const auto finish = [&] {
        if ((n.half(2) & 0x2) != 0) {
            tally(r, 50);
        }
        end_watch(r, n, possession_watch);
    };
    if (play_phase(r) != 0) {
        finish();
        return;
    }
    const match_ball b = ball(r);
    const uint32_t possessor = b.possessor(), kicker = b.kicker();
    if (possessor != 0) {
        // The ball also counts as lost when the kicker is an opponent, even if the possessor is on
        // the player's own side.
        const bool lost = on_other_team(r, possessor, player) || (kicker != 0 && on_other_team(r, kicker, player));
        if (!lost) {
            return;
        }
        tally(r, 0);
        // Half 1 was already raised in this run. With held = 150 this reads 151 and counts 47,
        // although the test for 46 above, which uses held, has not passed yet.
        const uint16_t count = n.half(1);
        n.half(1) = static_cast<uint16_t>(count + 1);
        if (count > 150) {
            tally(r, 47);
        }
        if (team(r, player).ball_forward_z() >= 251) {
            tally(r, 49);
        }
        // A wing run that ends in a loss counts 51 here and 50 in finish, so both tallies go up.
        if ((n.half(2) & 0x2) != 0) {
            tally(r, 51);
        }
        finish();
        return;
    }
    // Nobody possesses the ball, so the last touch decides. The player's own touch ends the spell
    // only as a listed kick, a team-mate's touch ends it without a loss, and an opponent's listed
    // kick counts as a loss. Other touches leave the watch running.
    const uint32_t last = b.last_touch();
    if (last == player) {
        if (listed_kick_type(r)) {
            finish();
        }
    } else if (!on_other_team(r, last, player)) {
        finish();
    } else if (listed_kick_type(r)) {
        tally(r, 0);
        finish();
    }
}

// ---- the opponent-touch and holder watches

void start_opponent_touch_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_opponent_touch_watch);
    const uint32_t f = r.arg<uint32_t>();
    const match_ball b = ball(r);
    if (!featured_mode_on(r) || f != featured(r) || play_phase(r) != 0 || b.possessor() != 0 || b.last_touch() == 0 ||
        !on_other_team(r, b.last_touch(), f) || (b.kick_flags() & 0x4) != 0 ||
        r.call(fn::is_ball_heading_at_own_goal, f) == 0) {
        return;
    }
    if (add_watch(r, fn::watch_opponent_touch) != 0) {
        tallies(r).featured_flags() |= opponent_touch_watch;
    }
}

void watch_opponent_touch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_opponent_touch);
    const task_node n = r.arg<task_node>();
    const uint32_t q = opposing(r, n), fp = featured(r);
    // The q != 0 test matters when no player is featured: both would be 0 and look equal. The
    // featured player counts 58 if he holds the ball and 59 if he does not.
    if (q == fp && q != 0) {
        tally(r, ball(r).holder() == fp ? 58 : 59);
    } else if (q != 0 || play_phase(r) == 10) {
        tally(r, 60);
    } else {
        return;
    }
    end_watch(r, n, opponent_touch_watch);
}

void start_holder_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_holder_watch);
    const uint32_t f = r.arg<uint32_t>();
    // While an opponent-touch watch runs it already counts what becomes of the ball, so no holder
    // watch is added beside it.
    if ((tallies(r).featured_flags() & opponent_touch_watch) == 0) {
        r.call(fn::add_featured_player_watcher, f, fn::watch_holder.addr.vram);
    }
}

// Phase 10 is tested first because it ends the watch uncounted. Any other stoppage, a ball player,
// or the featured player holding the ball counts 56.
void watch_holder(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_holder);
    const task_node n = r.arg<task_node>();
    const uint8_t p = play_phase(r);
    if (p == 10) {
        end_watch(r, n);
    } else if (p != 0 || opposing(r, n) != 0 || ball(r).holder() == featured(r)) {
        tally(r, 56);
        end_watch(r, n);
    }
}

// ---- the return watch

// The current ball player: the possessor, the kicker or the motion library's ball players.
uint32_t ball_player(const routine& r) { return r.call(fn::get_current_ball_player); }
// The null test is needed because on_other_team(0, 0) is false: with no player featured, "nobody"
// would pass as one of his side.
bool on_featured_side(const routine& r, uint32_t f) { return f != 0 && !on_other_team(r, f, featured(r)); }

// A return made while a window watch is running also counts 40, so the point at which that watch
// drops its flag bit affects this tally.
void count_return(const routine& r) {
    tally(r, 28);
    if ((tallies(r).featured_flags() & window_watch) != 0) {
        tally(r, 40);
    }
}

// Remembers the ball player at the start in word 2. The watch is about what happens after that
// player lets go of the ball, so without a ball player there is nothing to start.
void start_return_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_return_watch);
    const uint32_t f = r.arg<uint32_t>();
    const event_tallies t = tallies(r);
    if (f == 0 || f != t.featured_player() || play_phase(r) != 0 || (t.featured_flags() & return_watch) != 0) {
        return;
    }
    const uint32_t c = ball_player(r);
    if (c == 0) {
        return;
    }
    const uint32_t node = add_watch(r, fn::watch_return);
    if (node != 0) {
        t.featured_flags() |= return_watch;
        r.view<task_node>(node).word(2) = c;
    }
}

// Goes over the side 0 figures and marks the node when one is near the ball: half 1 for the
// featured player, half 2 for anyone else. Marks are set but not cleared here, so they add up over
// the watch.
void mark_players_near_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_players_near_ball);
    const task_node n = r.arg<task_node>();
    const team_record side0 = r.at(::us::ram::team_records, 0);
    const uint32_t fp = featured(r);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, side0, i);
        const float d = f.ball_distance();
        const uint16_t action = f.action_id();
        const bool closing = action == 8 || action == 13 || action == 14;
        // Within 10 units any action counts; from 10 up to 30 only actions 8, 13 and 14 do. A
        // figure at 25 with action 8 is marked, one at 25 with action 9 is not.
        if (d < 10.0f || (d < 30.0f && closing)) {
            n.half(f.addr() == fp ? 1 : 2) = 1;
        }
    }
}

// Waits while the remembered player keeps the ball. If it goes straight to the featured player the
// return counts, and if it goes to somebody else the watch ends. A loose ball continues in
// watch_return_b only when the featured player has just played it on.
void watch_return(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_return);
    const task_node n = r.arg<task_node>();
    const uint32_t c = ball_player(r);
    r.call(fn::mark_players_near_ball, n.addr());
    if (play_phase(r) != 0) {
        end_watch(r, n, return_watch);
        return;
    }
    if (c != 0) {
        // Still the player stored at the start, so he has not released the ball yet.
        if (c == n.word(2)) {
            return;
        }
        if (c == featured(r)) {
            count_return(r);
        }
        end_watch(r, n, return_watch);
        return;
    }
    const match_ball b = ball(r);
    // Stored before the hand-over, as watch_return_b compares against it on its first run, in this
    // same call.
    n.half(0) = b.possession_team().get();
    const uint16_t kick = b.kick_type();
    // Kick types 31 and 4 with the featured player's last touch lead to the second stage; any
    // other loose ball ends the watch without a count.
    if ((kick == 31 || kick == 4) && b.last_touch() == featured(r)) {
        go_on_with(r, n, fn::watch_return_b);
        return;
    }
    end_watch(r, n, return_watch);
}

// The ball the featured player played on: back to his side, or the other side has it.
void watch_return_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_return_b);
    const task_node n = r.arg<task_node>();
    if (play_phase(r) != 0) {
        end_watch(r, n, return_watch);
        return;
    }
    // A known ball player settles it at once: the return counts if he is on the featured side, and
    // the watch ends either way.
    const uint32_t c = ball_player(r);
    if (c != 0) {
        if (on_featured_side(r, c)) {
            count_return(r);
        }
        end_watch(r, n, return_watch);
        return;
    }
    const match_ball b = ball(r);
    // With nobody on the ball, an unchanged possession team means nothing has been decided. Once
    // it changes, the side of the last touch decides.
    if (b.possession_team() == n.half(0)) {
        return;
    }
    if (on_featured_side(r, b.last_touch())) {
        count_return(r);
    }
    end_watch(r, n, return_watch);
}

// ---- the approach watch

// How far the featured player's angle to the ball turns from his team's reference angle.
float approach_turn(const routine& r) {
    // Looks up the featured player without a null test, so one must be set. start_approach_watch
    // makes sure of that before it calls this.
    const match_figure f = figure_at(r, featured(r));
    return r.call<float>(fn::get_abs_angle_difference, team(r, f.addr()).reference_ball_angle().get(), f.ball_bearing().get());
}

void start_approach_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_approach_watch);
    const uint32_t f = r.arg<uint32_t>();
    const event_tallies t = tallies(r);
    const uint32_t possessor = ball(r).possessor();
    // The order matters: f and possessor are proved non-zero before the distance and angle tests
    // read their records. The last two tests are written as negated comparisons, so a NaN distance
    // or angle also refuses the start.
    if (f == 0 || f != t.featured_player() || play_phase(r) != 0 || (t.featured_flags() & approach_watch) != 0 ||
        possessor == 0 || !on_other_team(r, possessor, f) || !(figure_at(r, f).ball_distance() < 30.0f) ||
        !(double{approach_turn(r)} > read_f64(r, approach_angle))) {
        return;
    }
    if (add_watch(r, fn::watch_approach) != 0) {
        t.featured_flags() |= approach_watch;
        // Shared beyond this watch: start_marked accepts only a kick by this opponent, and
        // watch_approach_end waits on his last touch.
        t.marked_opponent() = possessor;
    }
}

void watch_approach(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_approach);
    const task_node n = r.arg<task_node>();
    // If a ball player is reported the watch goes to its end stage without a count. Otherwise it
    // waits for the turn to fall below the passed limit and counts 34 once before moving on.
    if (opposing(r, n) == 0) {
        if (!(double{approach_turn(r)} < read_f64(r, approach_passed_angle))) {
            return;
        }
        tally(r, 34);
    }
    go_on_with(r, n, fn::watch_approach_end);
}

// Waits while the marked opponent keeps the ball, for at most 60 frames.
void watch_approach_end(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_approach_end);
    const task_node n = r.arg<task_node>();
    // Raised before the test, and the first run happens in the call that hands over. Runs 1 to 60
    // may wait, and run 61 ends the watch even if the opponent still has the last touch.
    const uint16_t count = static_cast<uint16_t>(n.half(1) + 1);
    n.half(1) = count;
    const event_tallies t = tallies(r);
    if (count <= 60 && ball(r).last_touch() == t.marked_opponent()) {
        return;
    }
    // Clearing the mark makes start_marked refuse later kicks by this opponent until a new
    // approach marks him again.
    t.marked_opponent() = 0;
    end_watch(r, n, approach_watch);
}

// ---- the window watch

// Whether a team-mate of the featured player (leaving out `left_out`) stands in the window ahead.
bool mate_in_window(const routine& r, uint32_t left_out) {
    // A left_out of 0 excludes no figure; callers pass the featured player to keep him out of the
    // search.
    return r.call(fn::check_team_figure_in_angle_window, featured(r), window_half_angle, window_angle, left_out) != 0;
}

void start_window_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_window_watch);
    const uint32_t f = r.arg<uint32_t>();
    const event_tallies t = tallies(r);
    const uint32_t possessor = ball(r).possessor();
    // The window is searched twice: it must give a hit with f left out and none with nobody left
    // out. Both searches come after the null and side tests, which are cheaper and protect them.
    if (f == 0 || f != t.featured_player() || play_phase(r) != 0 || (t.featured_flags() & window_watch) != 0 ||
        possessor == 0 || !on_other_team(r, possessor, f) || !mate_in_window(r, f) || mate_in_window(r, 0)) {
        return;
    }
    if (add_watch(r, fn::watch_window) != 0) {
        t.featured_flags() |= window_watch;
    }
}

// Which player has the ball decides each run: nobody ends the watch, the node's player may count
// 41, a team-mate keeps it alive while the window is filled, and an opponent ends it.
void watch_window(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_window);
    const task_node n = r.arg<task_node>();
    if (play_phase(r) != 0) {
        // Only the routine changes, so the node is removed on its next run and the window bit
        // stays up until then. count_return can still see it in the meantime.
        n.routine() = fn::end_window_watch.addr.vram;
        return;
    }
    const uint32_t c = ball_player(r);
    if (c == 0) {
        end_watch(r, n, window_watch);
    } else if (c == n.figure()) {
        // Tally 41 is counted once, because the node moves on to watch_window_hold in the same
        // step. While the window is empty the watch stays here and looks again on the next run.
        if (mate_in_window(r, 0)) {
            n.routine() = fn::watch_window_hold.addr.vram;
            tally(r, 41);
        }
    } else if (on_featured_side(r, c)) {
        if (!mate_in_window(r, featured(r))) {
            end_watch(r, n, window_watch);
        }
    } else {
        n.routine() = fn::end_window_watch.addr.vram;
    }
}

void end_window_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::end_window_watch);
    end_watch(r, r.arg<task_node>(), window_watch);
}

// Keeps the window bit raised for as long as the node's player has the ball. A loose ball gives 0,
// which also differs from him and ends the watch.
void watch_window_hold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_window_hold);
    const task_node n = r.arg<task_node>();
    if (ball_player(r) != n.figure()) {
        end_watch(r, n, window_watch);
    }
}

// ---- the target-run watch

void start_target_run_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_target_run_watch);
    const uint32_t f = r.arg<uint32_t>();
    const event_tallies t = tallies(r);
    // The player must be his team's designated figure, and the last touch, tested below, must be
    // by a team-mate. A ball he touched himself does not start a run.
    if (f == 0 || f != t.featured_player() || play_phase(r) != 0 || (t.featured_flags() & target_run_watch) != 0 ||
        team(r, f).designated_figure() != f) {
        return;
    }
    const uint32_t last = ball(r).last_touch();
    if (last == 0 || last == f || on_other_team(r, last, f)) {
        return;
    }
    const match_figure p = figure_at(r, f);
    const float z = p.target_z(), x = p.target_x();
    // Only a target point that classifies as 0 starts the watch; any other class is turned away.
    if (r.call(fn::classify_point_against_side_rect, f, z, x) != 0) {
        return;
    }
    if (add_watch(r, fn::watch_target_run) != 0) {
        t.featured_flags() |= target_run_watch;
    }
}

// v0 = 1 when a stoppage ended the watch.
void check_target_run_end(uint8_t* rdram, recomp_context* ctx) {
    // Stoppages other than phase 10 count 53. In phase 10 the featured player counts 52 if he is
    // the scene's focus, and nothing is counted if somebody else is. After a result of 1 the node
    // is gone and the caller must stop.
    const routine r(rdram, ctx, fn::check_target_run_end);
    const task_node n = r.arg<task_node>();
    const uint8_t p = play_phase(r);
    if (p == 0) {
        r.ret(0u);
        return;
    }
    if (p != 10) {
        tally(r, 53);
    } else if (ram::scene_focus_figure(rdram) == featured(r)) {
        tally(r, 52);
    }
    end_watch(r, n, target_run_watch);
    r.ret(1u);
}

// Counts the frames of the run in the node's half `k`; past `limit` the run came to nothing.
void count_target_run(const routine& r, const task_node& n, uint32_t k, uint16_t limit) {
    // The old value is tested, so from a count of 0 with a limit of 60 the watch ends on the 62nd
    // call, when old is 61.
    const uint16_t old = n.half(k);
    n.half(k) = static_cast<uint16_t>(old + 1);
    if (old > limit) {
        tally(r, 53);
        end_watch(r, n, target_run_watch);
    }
}

void watch_target_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_target_run);
    const task_node n = r.arg<task_node>();
    if (r.call(fn::check_target_run_end, n.addr()) != 0) {
        return;
    }
    // A ball player moves the node to its second stage from the next run on. This run still adds
    // to the first counter.
    if (opposing(r, n) != 0) {
        n.routine() = fn::watch_target_run_b.addr.vram;
    }
    count_target_run(r, n, 1, 60);
}

void watch_target_run_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_target_run_b);
    const task_node n = r.arg<task_node>();
    if (r.call(fn::check_target_run_end, n.addr()) == 0) {
        // Uses its own counter in half 2 and a shorter limit of 30, so frames spent in the first
        // stage do not shorten the second.
        count_target_run(r, n, 2, 30);
    }
}

// ---- marked kicks and interceptions

void start_marked(const routine& r, const routine_id& watcher, bool needs_side_bit) {
    const uint32_t kicker = r.arg<uint32_t>();
    // The mark is 0 when nobody is marked, so the null test on the kicker keeps a missing kicker
    // from matching it.
    if (!featured_mode_on(r) || kicker == 0 || kicker != tallies(r).marked_opponent()) {
        return;
    }
    // The second kind also asks for the top bit of the first word of the kicker's pass record.
    if (needs_side_bit && (r.span<uint32_t>(figure_at(r, kicker).pass_record(), 1)[0] & 0x80000000u) == 0) {
        return;
    }
    add_watch(r, watcher);
}

void watch_marked(const routine& r, uint32_t k) {
    const task_node n = r.arg<task_node>();
    const uint32_t q = opposing(r, n);
    // Waits only while play runs and there is no ball player; a stoppage falls through and is
    // counted below.
    if (q == 0 && play_phase(r) == 0) {
        return;
    }
    // Counts unless the featured player got the ball. The q == 0 test keeps a stoppage counting
    // even when no player is featured and both values are 0.
    if (q != featured(r) || q == 0) {
        tally(r, k);
    }
    // Drops the mark and releases the approach bit, so a new approach can start at once. An
    // approach end stage that is still waiting sees the mark at 0 and ends on the next last touch
    // that is a real player.
    tallies(r).marked_opponent() = 0;
    end_watch(r, n, approach_watch);
}

void start_marked_kick_watch(uint8_t* rdram, recomp_context* ctx) {
    start_marked(routine(rdram, ctx, fn::start_marked_kick_watch), fn::watch_marked_kick, false);
}
void start_marked_kick_watch_b(uint8_t* rdram, recomp_context* ctx) {
    start_marked(routine(rdram, ctx, fn::start_marked_kick_watch_b), fn::watch_marked_kick_b, true);
}
void watch_marked_kick(uint8_t* rdram, recomp_context* ctx) { watch_marked(routine(rdram, ctx, fn::watch_marked_kick), 35); }
void watch_marked_kick_b(uint8_t* rdram, recomp_context* ctx) { watch_marked(routine(rdram, ctx, fn::watch_marked_kick_b), 36); }

// Starts on any kick by an opponent of the featured player. There is no flag bit, so several of
// these watches can run side by side.
void start_interception(const routine& r, const routine_id& watcher) {
    const uint32_t kicker = r.arg<uint32_t>(), fp = featured(r);
    if (featured_mode_on(r) && fp != 0 && kicker != 0 && on_other_team(r, kicker, fp)) {
        add_watch(r, watcher);
    }
}

// Counts k only when the first ball player after the kick is the featured player. Anyone else, or
// a stoppage, ends the watch without a count.
void watch_interception_for(const routine& r, uint32_t k) {
    const task_node n = r.arg<task_node>();
    const uint32_t q = opposing(r, n);
    if (q == 0) {
        if (play_phase(r) != 0) {
            end_watch(r, n);
        }
        return;
    }
    if (q == featured(r)) {
        tally(r, k);
    }
    end_watch(r, n);
}

void start_interception_watch(uint8_t* rdram, recomp_context* ctx) {
    start_interception(routine(rdram, ctx, fn::start_interception_watch), fn::watch_interception);
}
void start_interception_watch_b(uint8_t* rdram, recomp_context* ctx) {
    start_interception(routine(rdram, ctx, fn::start_interception_watch_b), fn::watch_interception_b);
}
void watch_interception(uint8_t* rdram, recomp_context* ctx) { watch_interception_for(routine(rdram, ctx, fn::watch_interception), 38); }
void watch_interception_b(uint8_t* rdram, recomp_context* ctx) {
    watch_interception_for(routine(rdram, ctx, fn::watch_interception_b), 37);
}

// ---- the own-goal kick watch

bool ball_on_own_wing_deep(const routine& r) {
    const uint32_t fp = featured(r);
    if (fp == 0) {
        return false;
    }
    const match_figure f = figure_at(r, fp);
    const team_record t = team(r, fp);
    // The ball must be at least 200 units back: -200 goes on to the side test, -199 does not.
    if (t.ball_forward_z() >= -199) {
        return false;
    }
    const bool attack = attacks_plus_z(t);
    const bool right = r.view<position_record>(f.position_record()).formation_x() > 0;
    const float x = ball(r).pos_x();
    // The same side rule as in track_wing_run. With formation x -40 in a team attacking plus z the
    // wing is x <= 0; attacking minus z it is x >= 0. A ball on x = 0 passes for either wing.
    if (right == attack) {
        return x >= 0.0f;
    }
    return x <= 0.0f;
}

void is_ball_on_own_wing_deep(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_on_own_wing_deep);
    r.ret(ball_on_own_wing_deep(r) ? 1u : 0u);
}

void is_wide_defender_threatened(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_wide_defender_threatened);
    const uint32_t fp = featured(r), last = ball(r).last_touch();
    // The threat must come from an opponent's last touch. Both null tests come first because
    // on_other_team would take a missing player for an opponent.
    if (fp == 0 || last == 0 || !on_other_team(r, last, fp)) {
        r.ret(0u);
        return;
    }
    const uint8_t role = r.view<position_record>(figure_at(r, fp).position_record()).position_index();
    // Only position indexes 4 and 5 go on to the wing test; any other role answers 0 without
    // looking at the ball.
    r.ret(role == 4 || role == 5 ? r.call(fn::is_ball_on_own_wing_deep) : 0u);
}

void start_own_goal_kick_watch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_own_goal_kick_watch);
    const uint32_t kicker = r.arg<uint32_t>(), fp = featured(r);
    const event_tallies t = tallies(r);
    // fp and kicker are proved non-zero before the side and goal tests use them. The two routine
    // calls stand last, so they run only for kicks that pass the plain checks.
    if (fp == 0 || (t.featured_flags() & own_goal_kick_watch) != 0 || !featured_mode_on(r) || play_phase(r) != 0 || kicker == 0 ||
        !on_other_team(r, kicker, fp) || r.call(fn::is_wide_defender_threatened) == 0 ||
        r.call(fn::is_ball_heading_at_own_goal, fp) == 0) {
        return;
    }
    if (add_watch(r, fn::watch_own_goal_kick) != 0) {
        t.featured_flags() |= own_goal_kick_watch;
    }
}

void watch_own_goal_kick(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::watch_own_goal_kick);
    const task_node n = r.arg<task_node>();
    const uint16_t count = static_cast<uint16_t>(n.half(1) + 1);
    n.half(1) = count;
    const uint32_t q = opposing(r, n);
    // A ball player ends the watch, but only the featured player counts 44.
    if (q != 0) {
        if (q == featured(r)) {
            tally(r, 44);
        }
    } else if (play_phase(r) == 0) {
        // With play running and nobody on the ball, runs 1 to 10 wait and run 11 counts 45. A
        // stoppage in that time ends the watch uncounted.
        if (count <= 10) {
            return;
        }
        tally(r, 45);
    }
    end_watch(r, n, own_goal_kick_watch);
}

// ---- the position watch

void watch_featured_position(uint8_t* rdram, recomp_context* ctx) {
    // Runs for as long as its node exists, counting successive frames in which the featured player
    // is more than 100 units out of position, and adds to tally 68 when that lasts. It does not
    // remove its own node.
    const routine r(rdram, ctx, fn::watch_featured_position);
    const task_node n = r.arg<task_node>();
    const uint32_t fp = featured(r);
    if (fp == 0) {
        return;
    }
    const mem_ref<int32_t> counter{rdram, n.addr() + 0x0C};
    if (play_phase(r) != 0) {
        // A stoppage puts the counter 300 below zero, so after play resumes it takes 630 frames
        // out of position to count, not 330, unless a frame in position sets it to 0 first.
        counter = -300;
        return;
    }
    const match_figure f = figure_at(r, fp);
    // While the player is not under human control the counter is left where it is, neither raised
    // nor reset.
    if ((f.control_flags() & human_controlled) == 0) {
        return;
    }
    const team_record t = team(r, fp);
    int32_t gap = trunc_w(f.target_distance().get());
    // Without possession the plain distance to the target is the gap. With possession the role's
    // flag bits may replace it with a measure that looks at one direction only or forgives being
    // ahead.
    if (t.possession() != 0) {
        const uint8_t role = r.view<position_record>(f.position_record()).position_index();
        const uint16_t kind = r.at(ram::position_flags_by_index, role);
        const float z = f.pos_z(), tz = f.target_z();
        if ((kind & 0x130) != 0) {
            const int32_t across = trunc_w(std::fabs(f.pos_x() - f.target_x()));
            // Being ahead of the target is no fault for these roles. Attacking plus z with a
            // target z of 200, a player at 80 is 120 short, while one at 260 gives -60, which
            // becomes 0.
            const int32_t short_of = std::max(0, trunc_w(attacks_plus_z(t) ? tz - z : z - tz));
            gap = std::max(across, short_of);
        } else if ((kind & 0x480) != 0) {
            // These roles are judged on z alone, so being far off to the side does not count
            // against them.
            gap = std::abs(trunc_w(z) - f.target_z());
        }
    }
    if (gap <= 100) {
        counter = 0;
        return;
    }
    const int32_t old = counter;
    counter = old + 1;
    // From 0 this is reached on the 330th frame in a row. Setting the counter back to 300 makes
    // the next count follow after 30 more frames out of position.
    if (old == 329) {
        const mem_ref<uint8_t> t68 = tallies(r).tally(out_of_position_tally);
        t68 = static_cast<uint8_t>(t68 + 1);
        counter = 300;
    }
}

// ---- direct tallies

void tally_stoppage_on_pass_target(uint8_t* rdram, recomp_context* ctx) {
    // The counterpart of watch_pass_target, which ends without a count when a stoppage comes while
    // the featured player is the assist candidate.
    const routine r(rdram, ctx, fn::tally_stoppage_on_pass_target);
    if (ram::assist_candidate(rdram) == featured(r)) {
        tally(r, 26);
    }
}

void tally_foul_won(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_foul_won);
    if (ram::concerned_figure(rdram) != featured(r)) {
        return;
    }
    // The phase gives one tally, and the flag bits tested afterwards may add another, so a single
    // foul can raise two. A phase not listed here still goes on to the flag bits.
    switch (play_phase(r)) {
    case 6: tally(r, 32); break;
    case 5: tally(r, 29); break;
    case 9: tally(r, 33); break;
    default: break;
    }
    r.call(fn::tally_ball_flag_bits);
}

void tally_ball_flag_bits(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_ball_flag_bits);
    const uint16_t flags = ball(r).foul_flags();
    // Bit 0x4 takes precedence: flags of 0x6 count 31 and not 30.
    if ((flags & 0x4) != 0) {
        tally(r, 31);
    } else if ((flags & 0x2) != 0) {
        tally(r, 30);
    }
}

void tally_stoppage_other_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_stoppage_other_side);
    const uint32_t s = ram::scene_focus_figure(rdram), fp = featured(r);
    // Both null tests are needed, since a missing figure has team 0 and would otherwise look like
    // an opponent.
    if (featured_mode_on(r) && s != 0 && fp != 0 && on_other_team(r, s, fp)) {
        tally(r, 57);
    }
}

void tally_stoppage_by_featured(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_stoppage_by_featured);
    if (featured_mode_on(r) && ram::scene_focus_figure(rdram) == featured(r)) {
        tally(r, 39);
    }
}

void tally_possession_take(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_possession_take);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    const uint32_t fp = featured(r);
    const uint8_t flags = shootout_state::at(rdram, r.who()).deciding_flags();
    // With bit 0x1 set only the first figure can count, as 55. Without it the first figure needs
    // one of the bits in 0x6 for 54, while the second counts 61 whatever the other bits are.
    if ((flags & 0x1) != 0) {
        if (a == fp) {
            tally(r, 55);
        }
    } else if (a == fp) {
        if ((flags & 0x6) != 0) {
            tally(r, 54);
        }
    } else if (b == fp) {
        tally(r, 61);
    }
}

void tally_contest(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tally_contest);
    const auto [a, b, value] = r.args<uint32_t, uint32_t, int32_t>();
    const uint32_t fp = featured(r);
    // The second figure is tested first and counts 65 only from a value of 96 up. The first always
    // counts: 96 gives 67 and 95 gives 66.
    if (b == fp) {
        if (value >= 96) {
            tally(r, 65);
        }
    } else if (a == fp) {
        tally(r, value >= 96 ? 67 : 66);
    }
}

} // namespace

routine_table featured_tally_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(clear_event_tallies),
        US_ROUTINE(bump_event_tally),
        US_ROUTINE(add_featured_player_watcher),
        US_ROUTINE(is_listed_kick_type),
        US_ROUTINE(start_featured_possession_watch),
        US_ROUTINE(track_wing_run),
        US_ROUTINE(watch_featured_possession),
        US_ROUTINE(is_ball_heading_at_goal),
        US_ROUTINE(resolve_possession_watch),
        US_ROUTINE(watch_featured_kick_a),
        US_ROUTINE(watch_featured_kick_b),
        US_ROUTINE(watch_featured_kick_c),
        US_ROUTINE(watch_featured_kick_d),
        US_ROUTINE(watch_kick_at_goal),
        US_ROUTINE(watch_pass_target),
        US_ROUTINE(is_ball_heading_at_own_goal),
        US_ROUTINE(start_opponent_touch_watch),
        US_ROUTINE(watch_opponent_touch),
        US_ROUTINE(watch_featured_kick_e),
        US_ROUTINE(watch_featured_kick_f),
        US_ROUTINE(watch_opponent_after_kick),
        US_ROUTINE(tally_stoppage_on_pass_target),
        US_ROUTINE(tally_ball_flag_bits),
        US_ROUTINE(start_return_watch),
        US_ROUTINE(mark_players_near_ball),
        US_ROUTINE(watch_return),
        US_ROUTINE(watch_return_b),
        US_ROUTINE(start_approach_watch),
        US_ROUTINE(watch_approach),
        US_ROUTINE(watch_approach_end),
        US_ROUTINE(tally_foul_won),
        US_ROUTINE(start_marked_kick_watch),
        US_ROUTINE(watch_marked_kick),
        US_ROUTINE(start_marked_kick_watch_b),
        US_ROUTINE(watch_marked_kick_b),
        US_ROUTINE(start_interception_watch),
        US_ROUTINE(watch_interception),
        US_ROUTINE(start_interception_watch_b),
        US_ROUTINE(watch_interception_b),
        US_ROUTINE(start_window_watch),
        US_ROUTINE(watch_window),
        US_ROUTINE(end_window_watch),
        US_ROUTINE(watch_window_hold),
        US_ROUTINE(is_ball_on_own_wing_deep),
        US_ROUTINE(is_wide_defender_threatened),
        US_ROUTINE(start_own_goal_kick_watch),
        US_ROUTINE(watch_own_goal_kick),
        US_ROUTINE(watch_jumping_ball),
        US_ROUTINE(start_target_run_watch),
        US_ROUTINE(check_target_run_end),
        US_ROUTINE(watch_target_run),
        US_ROUTINE(watch_target_run_b),
        US_ROUTINE(start_holder_watch),
        US_ROUTINE(watch_holder),
        US_ROUTINE(tally_stoppage_other_side),
        US_ROUTINE(tally_stoppage_by_featured),
        US_ROUTINE(tally_possession_take),
        US_ROUTINE(tally_contest),
        US_ROUTINE(watch_featured_position),
    };
    return {match_logic_section, table};
}

} // namespace us::match
