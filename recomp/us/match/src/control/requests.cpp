// Ball-action requests of a figure: the run to the point where a ball in the air comes down to
// the figure's reach, the check of a called receiver's line, the receiver's run speed and the
// clean-up of a request.
#include <cmath>

#include "../match_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using ram::aerial_points;
// An entry is three floats: [0] the offset across the heading, [1] the contact height before
// scaling by body size, [2] the offset along the heading.
constexpr uint32_t aerial_point_size = 12;
using ram::aerial_step_limits;
using ram::aim_window;
// While this ball flag is set, run_to_aerial_point lays the offsets out along aerial_heading
// instead of the ball's own direction.
constexpr uint32_t aerial_heading_set = 0x80000;
constexpr float plain_run_speed = 7.5f;
// Being negative, it falls under the code <= 0 test in start_aerial_run, so an unreachable point
// commits no action.
constexpr int16_t no_aerial_point = -1;

// Callers read true as "no controller steers this figure" and then skip the button handling.
bool controller_free(const routine& r, const match_figure& g) {
    return r.call<int32_t>(fn::check_player_control_state, g.addr()) == 0;
}

// Bit 0x100000 is request_running, and the 0xE bits include the 0x4 and 0x8 by which
// step_requested_ball_run tells its kinds of run apart. The called receiver lives in the directing
// control record and is not touched here; end_requested_run clears both.
void clear_figure_request_state(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_figure_request_state);
    const match_figure g = r.arg<match_figure>();
    g.request_timer() = 0;
    g.flags_c0() &= ~0x100000u;
    g.request_flags() &= static_cast<uint16_t>(~0xE);
    ram::play_state(rdram) &= static_cast<uint16_t>(~0x400);
}

// Solves for the time t at which the ball passes the contact height, takes the ball's place at
// that step from the path table, and steps back from it by the entry's offset to find where the
// figure must stand. A non-zero mode just sets the target and an exact speed and returns 0. Mode 0
// returns an action code: positive when the contact is near enough in time to commit, negative
// otherwise.
void run_to_aerial_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_to_aerial_point);
    const auto [g, mode] = r.args<match_figure, int32_t>();
    g.flags_c4() |= 0x400000u;
    const uint16_t stage = ram::juggle_trick(rdram);
    const bool first = stage == 0;
    // Stages 0 and 1 both use entry 0, stage 2 uses entry 1, and so on. k is fixed here, so a jump
    // to stage 2 further down takes effect from the next call.
    const uint32_t k = first ? 0 : stage - 1u;
    if (first) {
        // Stored before the reach test, so stage 1 stands even when this call returns -1.
        ram::juggle_trick(rdram) = 1;
    }
    const mem_span<float> entry = r.span<float>(aerial_points + aerial_point_size * k, 3);
    const match_ball b = ball(r);
    // The factor is 1 / 17.5: a body size of 17.5 gives the entry's height unchanged, and 35
    // doubles it.
    const float h = entry[1] * g.body_size() * 0.057142857f;
    // Sixteen bytes of scratch: the two roots at offset 0 and an angle and distance pair at offset
    // 8, which is written twice. Each result is copied out before its slot is reused.
    const recomp::StackFrame frame(ctx, 16);
    // The height equation pos_y + vel_y * t - gravity * t * t / 2 = h, brought to zero on one
    // side. The second of the two floats written back is taken as t.
    r.call(fn::solve_quadratic, -b.gravity() / 2.0f, b.vel_y().get(), b.pos_y() - h, frame.addr(0));
    const float t = r.span<float>(frame.addr(0), 2)[1];
    // The ball path holds 60 steps: a point further off is as unreachable as one out of time.
    if (!(t >= 0.1f && t <= 100.0f) || trunc_w(t) >= static_cast<int32_t>(ball_path_steps)) {
        r.ret(int32_t{no_aerial_point});
        return;
    }
    // The fraction of t is dropped: t = 12.7 reads step 12. The speeds below still divide by the
    // full t.
    const ball_path_step p = r.at(ram::ball_path_table, static_cast<uint32_t>(trunc_w(t)));
    // The first call fixes the heading for the calls that follow, as the bearing from the figure
    // to the ball's point. Within 7 units the trick moves on to stage 2 at once; within 3 the
    // figure's facing replaces the bearing.
    if (first) {
        const float angle = r.call<float>(fn::get_angle_and_distance_from_position, g.addr(), p.z().get(), p.x().get(),
                                          frame.addr(8));
        const float distance = r.span<float>(frame.addr(8), 2)[1];
        b.flags_b() |= aerial_heading_set;
        ram::aerial_heading(rdram) = angle;
        if (distance < 7.0f) {
            ram::juggle_trick(rdram) = 2;
        }
        if (distance < 3.0f) {
            ram::aerial_heading(rdram) = g.facing();
        }
    }
    const float across = ram::juggle_mirror(rdram) != 0 ? -entry[0] : entry[0].get();
    // The offset becomes an angle and a length so that it can be turned by adding the heading.
    // With 3 along and 4 across, length is 5 and turn about 0.927; at heading 0 the figure's
    // target is the ball's point less 3 in z and less 4 in x.
    const float turn = r.call<float>(fn::get_angle_and_distance_to_point, 0.0f, 0.0f, entry[2].get(), across, frame.addr(8));
    const float length = r.span<float>(frame.addr(8), 2)[1];
    const float a =
        turn + ((b.flags_b() & aerial_heading_set) != 0 ? ram::aerial_heading(rdram).get() : b.direction().get());
    g.target_z() = static_cast<int16_t>(trunc_w(p.z() - length * r.call<float>(os::fn::cosf, a)));
    g.target_x() = static_cast<int16_t>(trunc_w(p.x() - length * r.call<float>(os::fn::sinf, a)));
    g.behaviour() = 30;
    // Must follow both target coordinates and precede the reads of target_distance, which set the
    // speed and the arrival flag.
    r.call(fn::update_player_target_bearing, g.addr());
    if (mode != 0) {
        // Arrives exactly at t: 30 units in 20 steps gives 1.5.
        g.speed_limit() = g.target_distance() / t;
        r.ret(0);
        return;
    }
    // Two per cent slower than the exact speed: the same 30 units in 20 steps gives 1.47.
    g.speed_limit() = 0.98f * g.target_distance() / t;
    if (g.target_distance() < 0.5f) {
        g.control_flags() |= 0x8;
    }
    // One 16-bit limit per entry. Below it the code is 0x10; at or above it 0x8010, which as a
    // signed 16-bit value is -32752 and so reads as "not yet" in start_aerial_run while the figure
    // keeps its new target.
    const float limit = r.span<uint16_t>(aerial_step_limits + 2 * k, 1)[0];
    r.ret(int32_t{static_cast<int16_t>(t < limit ? 0x10 : 0x8010)});
}

// Returns 0 when run_to_aerial_point gives no positive code, though the target and speed it may
// have set remain. Otherwise the code is committed, and the result is read afterwards from
// ball_action_result.
void start_aerial_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_aerial_run);
    const match_figure g = r.arg<match_figure>();
    g.touch_countdown() = 1;
    const auto code = static_cast<int16_t>(r.call(fn::run_to_aerial_point, g.addr(), 0));
    if (code <= 0) {
        r.ret(0);
        return;
    }
    r.call(fn::commit_ball_action_request, g.addr(), static_cast<uint32_t>(code));
    r.ret(uint32_t{ram::ball_action_result(rdram)});
}

// Has an effect just for a figure steered by a controller. A called receiver beyond the opponents'
// last line marks the team word at 0xF30 and leaves the charge as it was; with no receiver, or one
// not beyond, the charge state becomes 2. The step routines start the pass on charge 1, so it
// matters whether they read the charge before or after this call.
void check_receiver_line(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_receiver_line);
    const match_figure g = r.arg<match_figure>();
    if (!controller_free(r, g)) {
        return;
    }
    const team_record t = team_of(r, g);
    const uint32_t receiver = r.view<control_record>(g.pass_record()).called_receiver();
    if (receiver != 0) {
        const int32_t line = r.view<team_record>(t.opponent_team()).last_line();
        const float z = r.view<match_figure>(receiver).pos_z();
        const bool plus_z = attacks_plus_z(t);
        // Level with the line is not beyond in either direction, but the two sides round
        // differently. With line at -300, an attacker towards plus z is beyond at 300.5, while one
        // towards minus z at -300.5 truncates to -300, gives a difference of 0 and is not.
        const bool beyond = plus_z ? z > static_cast<float>(-line)
                                   : static_cast<int16_t>(trunc_w(z) - line) < 0;
        if (beyond) {
            // start_pass_to_called_player reads this bit and refuses the pass of a figure without
            // a controller while it is set.
            mem_ref<uint32_t>{rdram, t.addr() + 0xF30} |= 0x1u;
            return;
        }
    }
    r.view<control_record>(g.control()).charge_state() = 2;
}

// Returns 7.5 as the plain speed and up to 10 when the figure faces the kick aim point for a
// chosen team-mate. The search for that team-mate works on flags_c4, which is put back once one is
// found.
void choose_receiver_run_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_receiver_run_speed);
    const match_figure g = r.arg<match_figure>();
    // Taken before 0x8 is set for the search, so writing it back undoes that mark. Just the low 16
    // bits are kept: the write-back leaves the upper half of flags_c4 zero.
    const uint32_t remembered = g.flags_c4() & 0xFFFFu;
    if ((g.request_flags() & 0x100) != 0) {
        g.flags_c4() |= 0x8u;
    }
    uint32_t target = 0;
    // Without event 0x4000 the team-mate comes from a search, which differs for the ball's
    // possessor and for a figure still without it. With the event, the zone pair table must run
    // first, because the designated receiver is read after it.
    if ((g.button_events() & 0x4000) == 0) {
        target = ball(r).possessor() == g.addr()
                     ? r.call(fn::choose_pass_target_figure, g.addr())
                     : r.call(fn::find_teammate_towards_direction, g.addr(), g.direction().get(), 0u);
        if (target == 0) {
            // No team-mate in the direction: a plain run, the flags as the search left them.
            g.flags_c4() |= 0x8u;
        }
    } else {
        r.call(fn::choose_by_zone_pair_table, g.addr());
        target = team_of(r, g).designated_receiver();
    }
    if (target == 0) {
        r.ret(plain_run_speed);
        return;
    }
    g.flags_c4() = remembered;
    const float aim = r.call<float>(fn::compute_kick_aim_point, g.addr(), target);
    const float d = r.call<float>(fn::get_abs_angle_difference, g.facing().get(), aim);
    // The bonus fades with the angle off the aim: 0 radians gives 10.0, 0.5 gives about 9.69, and
    // an angle outside the window drops straight to 7.5.
    r.ret(double(d) <= aim_window(rdram) ? plain_run_speed + 2.5f * r.call<float>(os::fn::cosf, d) : plain_run_speed);
}

// Needs a figure that has a control record; callers first test control() or the controller state.
control_record record_of(const routine& r, const match_figure& g) { return r.view<control_record>(g.control()); }

// The behaviour step for a figure that keeps running under its request; a figure it reports
// stopped or arrived has no steering input this frame.
void dispatch(const routine& r, const match_figure& g) {
    if (r.call(fn::run_player_behaviour_step, g.addr()) != 0) {
        g.control_flags() |= 0x8;
    }
}

// The same, held back while a committed ball action drives the figure.
void run_behaviour(const routine& r, const match_figure& g) {
    if ((g.flags_c4() & 0x4000000u) == 0) {
        dispatch(r, g);
    }
}

// Ball flag 0x1 decides how the target is found, and behaviour is set to match: 25 with the
// meeting step, 24 with the target at a height. The bearing is refreshed after that, since the
// distance test depends on it. From 4 units outwards the figure runs; closer in it gets control
// flag 0x8 instead.
void run_to_ball_meeting_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_to_ball_meeting_point);
    const match_figure g = r.arg<match_figure>();
    if ((ball(r).flags_a() & 0x1) == 0) {
        g.behaviour() = 25;
        r.call(fn::set_ball_meeting_step, g.addr());
    } else {
        g.behaviour() = 24;
        r.call(fn::target_ball_at_height_1_4, g.addr());
    }
    r.call(fn::update_player_target_bearing, g.addr());
    g.flags_c4() = (g.flags_c4() | 0x400u) & ~0x1u;
    if (g.target_distance() >= 4.0f) {
        r.call(fn::run_figure_behaviour, g.addr());
        r.call(fn::set_speed_from_turn_angle, g.addr());
    } else {
        g.control_flags() |= 0x8;
    }
}

// The limit is lowered by 5 before the comparison: the callers here pass 6, so a kick power of 2
// or more counts. Control flag 0x4000 gives 1 whatever the power.
void is_hold_beyond(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_hold_beyond);
    const auto [g, limit] = r.args<match_figure, int32_t>();
    r.ret((g.control_flags() & 0x4000) != 0 || limit - 5 < int32_t{g.kick_power()} ? 1 : 0);
}

constexpr uint16_t z_or_l = 0x20 | 0x2000;
// Negative as a signed 16-bit code, so it fails the k > 0 test; the unsigned comparison then tells
// it apart from the other codes that are not positive.
constexpr uint16_t no_code = 0x8000;
// While this is set, both step routines deal with the called receiver before anything that depends
// on kick power.
constexpr uint32_t request_running = 0x100000;
constexpr uint32_t zl_pressed = 0x40000;

// Z or L pressed during a request arms its release; true when a controlled figure lets go of
// it this frame. The armed press lapses while the figure steers the ball's angle record.
bool zl_released(const routine& r, const match_figure& g) {
    if (controller_free(r, g)) {
        return false;
    }
    const control_record c = record_of(r, g);
    const match_ball b = ball(r);
    // Arming comes before the release test, so a press and release seen in the same frame count as
    // a release. A release with no armed press gives false.
    if ((c.pressed() & z_or_l) != 0) {
        g.flags_c0() |= zl_pressed;
    }
    if ((g.flags_c0() & zl_pressed) == 0) {
        return false;
    }
    if ((c.released() & z_or_l) != 0) {
        return true;
    }
    if (c.addr() == b.angle_record() && (b.flags_b() & 0x2) != 0 && (c.flags() & 0x1) == 0) {
        g.flags_c0() &= ~zl_pressed;
    }
    return false;
}

// The directing record forgets the receiver it called and the figure it dropped.
void drop_called_receiver(const routine& r, const match_figure& g) {
    const control_record directing = r.view<control_record>(g.pass_record());
    directing.dropped_figure() = 0u;
    directing.called_receiver() = 0u;
}

// Figures of the computer may run a request without a control record: no charge then.
uint8_t charge_of(const routine& r, const match_figure& g) {
    return g.control() != 0 ? record_of(r, g).charge_state().get() : uint8_t{0};
}

// The figure that takes the restart while play is stopped.
bool restart_taker(const routine& r, const match_figure& g) {
    return match_state(r).taker() == g.addr() && kernel::ram::match_scene_mode(r.rdram()) != 0;
}

// Both halves are needed: the first resets the figure and the play state, the second the record
// that directs it.
void end_requested_run(const routine& r, const match_figure& g) {
    r.call(fn::clear_figure_request_state, g.addr());
    drop_called_receiver(r, g);
}

// One frame of a request waiting for its ball action. The tests run in order: a charged pass to
// the called receiver, possession gained or lost, an expired timer, a Z or L release, then the
// choice of an action code. While the choice says wait, the figure keeps running; when time is out
// or no code fits, a fallback code is committed, or the request is dropped if the ball is far off.
// Returns the button events after a commit or on gaining the ball, and 0 otherwise.
void step_pending_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_pending_ball_action);
    const match_figure g = r.arg<match_figure>();
    const match_ball b = ball(r);
    // Read before check_receiver_line, which may change the state to 2: the test for 1 below sees
    // the value from the start of the step.
    const uint8_t charge = charge_of(r, g);
    if ((g.flags_c0() & request_running) != 0) {
        r.call(fn::choose_by_zone_pair_table, g.addr());
        r.call(fn::check_receiver_line, g.addr());
        if (charge == 1) {
            r.call(fn::choose_by_zone_pair_table, g.addr());
            if (b.possessor() == g.addr()) {
                // Clearing comes first and leaves 0x10 alone. That bit then marks the pass, and
                // start_pass_to_called_player takes it off again if it refuses.
                r.call(fn::clear_figure_request_state, g.addr());
                g.request_flags() |= 0x10;
                r.call(fn::start_pass_to_called_player, g.addr());
                g.flags_c0() &= ~request_running;
            } else if (restart_taker(r, g) && g.action_record() != 0) {
                // A run begun in open play and still charged when play stopped ends here, as the
                // requested run of a taker with an action record ends: the restart set-up gives him
                // the walk to the spot in the same frame, before this step, and the run to the ball
                // would take its place, leaving him to reach his kick away from the ball.
                end_requested_run(r, g);
            } else {
                r.call(fn::run_to_ball_meeting_point, g.addr());
            }
            r.ret(0);
            return;
        }
    }
    const uint32_t possessor = b.possessor();
    // Somebody has the ball, or possession is no longer with the side the figure belongs to: the
    // wait is over either way. Just a figure that has the ball itself and had time left goes on to
    // act; the rest fall through to the zero timer exit below.
    if (possessor != 0 || g.record_step() != b.possession_team()) {
        g.flags_c0() &= ~request_running;
        if (g.action_record() == 0 && ram::restart_phase(rdram) != 1) {
            g.flags_c4() &= ~0x400u;
        }
        // Must be read before the timer is cleared on the next line.
        const bool running = g.request_timer() != 0;
        g.request_timer() = 0;
        if (possessor == g.addr() && running) {
            g.control_flags() |= 0x4;
            if (b.request_figure() != g.addr() && (g.flags_f2() & 0x80) != 0 && (g.button_events() & 0x1) != 0) {
                r.call(fn::commit_ball_action_request, g.addr(), 14u);
            }
            r.ret(uint32_t{g.button_events()});
            return;
        }
    }
    if (g.request_timer() == 0) {
        g.flags_c4() &= ~0xC000000u;
        r.ret(0);
        return;
    }
    if (zl_released(r, g)) {
        if (kernel::ram::match_scene_mode(rdram) == 0) {
            g.flags_c4() &= ~0x400u;
        }
        drop_called_receiver(r, g);
        g.flags_c0() &= ~request_running;
        g.request_timer() = 0;
        r.ret(0);
        return;
    }
    if (g.latch_countdown() != 0) {
        --g.latch_countdown();
        r.call(fn::latch_request_buttons, g.addr());
    }
    g.request_mark() = 0xFFFF;
    // The counter receives the address of kick_power, not its value; is_hold_beyond compares the
    // same field.
    r.call(fn::advance_player_hold_counter, g.addr(), g.kick_power().addr(), uint32_t{g.button_events()}, 12u);
    // The zero test above guarantees at least 1 here. A timer of 1 becomes 0, so unless a positive
    // code comes first, this frame goes on to the fallback choice.
    --g.request_timer();
    if (g.addr() == b.request_figure() && (g.request_flags() & 0x80) != 0 && (g.control_flags() & 0x8000) == 0 &&
        (r.view<control_record>(b.active_control()).held_copy() & 0x5) != 0) {
        r.call(fn::run_to_ball_meeting_point, g.addr());
        r.ret(0);
        return;
    }
    g.flags_c4() |= 0x400u;
    const auto k = static_cast<int16_t>(r.call(fn::choose_ball_action_code, g.addr()));
    if (k > 0) {
        r.call(fn::commit_ball_action_request, g.addr(), static_cast<uint32_t>(k));
        run_behaviour(r, g);
        r.ret(uint32_t{g.button_events()});
        return;
    }
    // Keeps waiting while time is left, the choice is not the no_code value and the last jump
    // commit is not exactly 3 frames old. The 16-bit cast keeps the difference right across a
    // counter wrap: frame 1 less commit 65534 gives 3.
    if (g.request_timer() != 0 && static_cast<uint16_t>(k) != no_code &&
        static_cast<uint16_t>(ram::match_frame_counter(rdram) - ram::jump_commit_frame(rdram)) != 3) {
        run_behaviour(r, g);
        r.ret(0);
        return;
    }
    g.request_mark() = 0xFFFF;
    // Clears the bit that makes run_behaviour hold the figure back.
    g.flags_c4() &= ~0x4000000u;
    const uint32_t fallback = r.call(fn::choose_fallback_ball_action_code, g.addr());
    // With ball flag 0x1 clear and the ball 20 units away or more, the fallback code is discarded
    // and the request ends without a commit.
    if ((b.flags_a() & 0x1) == 0 && g.ball_distance() >= 20.0f) {
        if (g.action_record() == 0) {
            g.flags_c4() &= ~0x400u;
        }
        g.request_timer() = 0;
        g.flags_c4() &= ~0x4000001u;
        run_behaviour(r, g);
        r.ret(0);
        return;
    }
    r.call(fn::commit_ball_action_request, g.addr(), fallback);
    run_behaviour(r, g);
    r.ret(uint32_t{g.button_events()});
}

constexpr uint16_t set_piece_walk_in = 71;
constexpr uint32_t meeting_search_steps = 30;
constexpr int32_t meeting_close = 4;

// The step at which the figure, running at `speed`, meets the ball on its path; -1 when it
// cannot within the search.
int32_t meeting_step(const routine& r, const match_figure& g, float speed) {
    // The search needs eight bytes for output; just its return value is used.
    const recomp::StackFrame frame(r.ctx(), 8);
    return r.call<int32_t>(fn::find_ball_meeting_step, g.addr(), speed, meeting_search_steps, frame.addr(0));
}

// A meeting that no step of the search reaches is not a close one.
bool meets_soon(int32_t step) { return step >= 0 && step < meeting_close; }

// Ends the wait and raises control flag 0x4, the same pair step_pending_ball_action leaves when a
// waiting figure gains the ball.
void make_request(const match_figure& g) {
    g.request_timer() = 0;
    g.control_flags() |= 0x4;
}

// One frame of a figure's run to the ball under a request. Releases, chases with flag 0x800 and
// charged passes are settled first; then kick power, timer and restart state decide whether the
// run goes on. What is left depends on request flags 0x4 and 0x8, and ends in make_request once
// the ball is close enough or in end_requested_run when the run has lost its point.
void step_requested_ball_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::step_requested_ball_run);
    const match_figure g = r.arg<match_figure>();
    const match_ball b = ball(r);
    // The test for zero comes well below, so the branches before it still run in the frame that
    // uses up the timer.
    --g.request_timer();
    if (g.behaviour() == 34) {
        g.behaviour() = 25;
    }
    // The mode is tested first, so zl_released, which also arms and disarms the press, does not
    // run while play is stopped.
    if (kernel::ram::match_scene_mode(rdram) == 0 && zl_released(r, g)) {
        ram::play_state(rdram) &= static_cast<uint16_t>(~0x400);
        drop_called_receiver(r, g);
        r.call(fn::clear_figure_request_state, g.addr());
        return;
    }
    if ((g.request_flags() & 0x800) != 0) {
        r.call(fn::set_chase_ball_action, g.addr());
        if (meets_soon(meeting_step(r, g, 10.0f))) {
            make_request(g);
        }
        return;
    }
    if ((g.flags_c0() & request_running) != 0) {
        r.call(fn::check_receiver_line, g.addr());
        // Unlike in step_pending_ball_action, the charge is read after the line check, so a 2 just
        // written there is seen at once and holds the pass back.
        if (charge_of(r, g) == 1) {
            r.call(fn::choose_by_zone_pair_table, g.addr());
            if (b.possessor() == g.addr()) {
                r.call(fn::clear_figure_request_state, g.addr());
                g.request_flags() |= 0x10;
                r.call(fn::start_pass_to_called_player, g.addr());
            } else {
                r.call(fn::set_chase_ball_action, g.addr());
            }
        }
        return;
    }
    if (r.call(fn::update_kick_power_and_check, g.addr()) == 0) {
        if (b.holder() == g.addr()) {
            g.control_flags() |= 0x8;
        } else {
            dispatch(r, g);
        }
        return;
    }
    if (g.request_timer() == 0) {
        end_requested_run(r, g);
        return;
    }
    const restart_state state = match_state(r);
    const uint8_t phase = kernel::ram::match_scene_mode(rdram);
    const bool taker = state.taker() == g.addr();
    if (restart_taker(r, g)) {
        if (g.action_record() != 0) {
            end_requested_run(r, g);
            return;
        }
        if ((state.match_flags_a() & 0x20000) != 0 && (state.match_flags_b() & 0x10) != 0) {
            g.flags_e8() &= static_cast<uint16_t>(~0x10);
            end_requested_run(r, g);
            return;
        }
    }
    if (phase == 6 && ram::second_free_kick_taker(rdram) == g.addr() && g.action_id() == set_piece_walk_in) {
        return;
    }
    // The request figure's 4.0 overrides the choice, yet choose_receiver_run_speed may still have
    // been called, and its changes to flags_c4 stay.
    float speed = (g.flags_e8() & 0x10) != 0 ? 10.0f : r.call<float>(fn::choose_receiver_run_speed, g.addr());
    if (b.request_figure() == g.addr()) {
        speed = 4.0f;
    }
    const int32_t n = meeting_step(r, g, speed);
    const bool close = b.holder() == g.addr() || meets_soon(n);
    const uint16_t request = g.request_flags();
    // Without 0x4 and 0x8 the figure chases and acts as soon as the ball is close. With 0x8 alone
    // it must have possession, and anyone but the taker also needs enough kick power.
    if ((request & 0x4) == 0) {
        if ((request & 0x8) == 0) {
            r.call(fn::set_chase_ball_action, g.addr());
            if (close) {
                make_request(g);
            }
            return;
        }
        if (b.possessor() != g.addr()) {
            end_requested_run(r, g);
            return;
        }
        r.call(fn::set_chase_ball_action, g.addr());
        if (close && (taker || r.call(fn::is_hold_beyond, g.addr(), 6) != 0)) {
            make_request(g);
        }
        return;
    }
    if (b.holder() == g.addr()) {
        make_request(g);
        if (b.request_figure() == g.addr()) {
            g.button_events() = no_code;
        }
    }
    if (g.record_step() != b.possession_team()) {
        end_requested_run(r, g);
        return;
    }
    // The closeness tested next was worked out before this step moved the figure on.
    dispatch(r, g);
    if (close && r.call(fn::is_hold_beyond, g.addr(), 6) != 0) {
        make_request(g);
    }
}

// Either drops the pass and every trace of its receiver, or keeps it going: a controlled figure
// may switch to another receiver, and a gesture turns the pass into a ball action with event
// 0x4000.
void start_pass_to_called_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_pass_to_called_player);
    const match_figure g = r.arg<match_figure>();
    const match_ball b = ball(r);
    const control_record called = r.view<control_record>(g.pass_record());
    const team_record t = team_of(r, g);
    const bool controlled = !controller_free(r, g);
    // Figures of the computer may pass without a control record: no buttons and no gestures then.
    const bool has_record = g.control() != 0;
    const uint16_t held = has_record ? record_of(r, g).held_copy().get() : uint16_t{0};
    // Needs possession, neither Z nor L held, open play and a called receiver. The mark left by
    // check_receiver_line stops just a figure without a controller.
    const bool passes = b.possessor() == g.addr() && (held & z_or_l) == 0 &&
                        kernel::ram::match_scene_mode(rdram) == 0 && called.called_receiver() != 0 &&
                        (controlled || (mem_ref<uint32_t>{rdram, t.addr() + 0xF30} & 0x1u) == 0);
    if (!passes) {
        g.request_flags() &= static_cast<uint16_t>(~0x10);
        ram::play_state(rdram) &= static_cast<uint16_t>(~0x400);
        called.called_receiver() = 0u;
        t.designated_receiver() = 0u;
        called.dropped_figure() = 0u;
        return;
    }
    if (controlled && (record_of(r, g).released() & 0x10) != 0) {
        const control_record c = record_of(r, g);
        // The receiver called so far stays out of the choice.
        const match_figure current = r.view<match_figure>(called.called_receiver());
        current.flags_c4() |= 0x8000u;
        // Record flag 0x1 selects stepping to the next team-mate in order; without it the stick's
        // screen direction picks one.
        const uint32_t q = (c.flags() & 0x1) == 0
                               ? r.call(fn::choose_pass_receiver, g.addr(), c.screen_direction().get())
                               : r.call(fn::find_next_teammate_in_order, g.addr());
        // Taken off before the result is tested, so the mark does not outlive the choice when no
        // team-mate is found.
        current.flags_c4() &= ~0x8000u;
        // No team-mate to pass to: the receiver called so far stays.
        if (q != 0) {
            const match_figure receiver = r.view<match_figure>(q);
            called.called_receiver() = q;
            called.called_receiver_copy() = q;
            // The new receiver is tied to the passer's control record, so its own steps read and
            // clear the call through the same record.
            receiver.pass_record() = g.control();
            receiver.flags_c0() = (receiver.flags_c0() | 0x200000u) & ~0x8000u;
            ram::designated_receiver(rdram) = q;
            called.flags() &= ~0x80000000u;
            called.called_pass() = 1000;
            r.call(fn::pick_paired_opponent, g.addr(), q);
        }
    }
    r.call(fn::choose_by_zone_pair_table, g.addr());
    if ((g.control_flags() & 0x2) == 0 && has_record && (record_of(r, g).gestures() & 0x10) != 0) {
        g.button_events() = 0x4000;
        // Clears 0x10, 0x20 and 0x40 and sets 0x20: 0x0110 becomes 0x0120, which ends the pass
        // mark set by the step routines.
        g.request_flags() = static_cast<uint16_t>((g.request_flags() & 0xFF8F) | 0x20);
        g.control_flags() |= 0x4;
    }
}

} // namespace

// The bodies have internal linkage, so this table is how they leave the file. They call one
// another through r.call with fn addresses, while the plain helpers are called directly and need
// no entry. The table is static, so it outlives the call.
routine_table request_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_to_aerial_point),
        US_ROUTINE(start_aerial_run),
        US_ROUTINE(check_receiver_line),
        US_ROUTINE(choose_receiver_run_speed),
        US_ROUTINE(clear_figure_request_state),
        US_ROUTINE(run_to_ball_meeting_point),
        US_ROUTINE(is_hold_beyond),
        US_ROUTINE(step_pending_ball_action),
        US_ROUTINE(step_requested_ball_run),
        US_ROUTINE(start_pass_to_called_player),
    };
    return {match_player_section, table};
}

} // namespace us::match
