// Going for the ball itself: the step of the predicted flight where a player meets the ball or
// where it comes down through a height, the limits of such a target, a receiver's waiting point
// and the switch to meeting the ball.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// Chooses the target point of a player going for the ball, either a step of the predicted path or
// a waiting point, and writes it to the figure's 16-bit target_z and target_x. Height searches
// that find no usable step fall back to height 1.4 and then to the ball marker, so a target is
// still set. Targets taken through set_target_to_ball_path_step or the marker are checked against
// an area, while waiting points are stored directly. The pass routines count a path step down in
// shared game memory and use bits of flags_c0 to hold a decision to meet the ball across calls.
constexpr uint8_t meeting_code = 25;
constexpr uint8_t dropping_back_code = 54;
// At exactly 1.5 wait_for_ball_or_meet_it counts the ball as slow, while
// guard_goal_side_when_ball_slow and receive_team_pass do not.
constexpr float slow_ball = 1.5f;
constexpr float half_pi = 1.5707964f;
constexpr uint32_t receiver_skill = 0x4; // team_player word +0

// A negative result means that no step was found; 0 is a valid step, though some callers treat it
// differently.
int32_t path_step_at_height(const routine& r, float h) { return r.call<int32_t>(fn::find_ball_step_at_height, h); }

uint32_t target_path_step(const routine& r, const match_figure& f, int32_t n) {
    return r.call(fn::set_target_to_ball_path_step, f.addr(), n);
}

// The step when one was found at 1 or later; otherwise the 1.4 search decides.
void target_step_or_low_ball(const routine& r, const match_figure& f, int32_t s) {
    // Step 0 counts as not found here, whereas target_ball_at_height_1_4 accepts it.
    if (s >= 1) {
        target_path_step(r, f, s);
    } else {
        step(r, fn::target_ball_at_height_1_4, f);
    }
}

// Falls back to the last path step when no interception is found. The figure's path_step and the
// shared height describe the chosen step even if the area limit then moves the target elsewhere.
void set_ball_meeting_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_ball_meeting_step);
    const match_figure f = r.arg<match_figure>();
    int32_t s = r.call<int32_t>(fn::find_ball_interception_step, f.addr(), 1u, 0u);
    if (s < 0) {
        s = last_path_step;
    }
    // path_step stops on a number outside the table, so the step is checked before it is narrowed
    // to 8 bits.
    const ball_path_step p = path_step(r, s);
    f.path_step() = static_cast<int8_t>(s);
    target_path_step(r, f, s);
    ram::meeting_step_height(rdram) = p.height().get();
}

void run_to_ball_meeting_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_to_ball_meeting_step);
    step(r, fn::set_ball_meeting_step, r.arg<match_figure>());
}

void set_target_to_ball_path_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_to_ball_path_step);
    const auto [f, n] = r.args<match_figure, int32_t>();
    const ball_path_step p = path_step(r, n);
    set_target(f, trunc_w(p.z().get()), trunc_w(p.x().get()));
    // Passes on the limit's mask: 0 means the target was kept, anything else that it was replaced.
    r.ret(r.call(fn::limit_player_target_to_area, f.addr()));
}

void set_target_to_ball_marker(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_to_ball_marker);
    const match_figure f = r.arg<match_figure>();
    // The marker is stored as x, y, z, so z comes from element 2 and x from element 0.
    const mem_span<float> marker = r.span<float>(ram::ball_marker(rdram), 3);
    set_target(f, trunc_w(marker[2].get()), trunc_w(marker[0].get()));
    r.ret(r.call(fn::limit_player_target_to_area, f.addr()));
}

void limit_player_target_to_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::limit_player_target_to_area);
    const match_figure f = r.arg<match_figure>();
    // Tests the target as stored, after truncation to 16 bits, so the caller has to set it first.
    const uint32_t mask = r.call(fn::classify_point_against_rect, static_cast<float>(f.target_z()),
                                 static_cast<float>(f.target_x()), ram::target_limit_rect);
    // A target outside the area is replaced by the ball's own current path step. That point is not
    // tested again, and the returned mask still describes the rejected target.
    if (mask != 0) {
        const ball_path_step p = path_step(r, ball(r).path_step());
        set_target(f, trunc_w(p.z().get()), trunc_w(p.x().get()));
    }
    r.ret(mask);
}

void target_ball_at_height_1_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_at_height_1_4);
    const match_figure f = r.arg<match_figure>();
    // These are the bits of 1.4f.
    const int32_t s = path_step_at_height(r, bits_float(0x3FB33333));
    if (s >= 0) {
        target_path_step(r, f, s);
    } else {
        step(r, fn::set_target_to_ball_marker, f);
    }
}

void target_ball_at_reach_height(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_at_reach_height);
    const match_figure f = r.arg<match_figure>();
    // The wanted height is 3 below the body size, so a body size of 20 searches for height 17. The
    // subtraction is done in double and then narrowed.
    const float h = static_cast<float>(static_cast<double>(f.body_size()) - 3.0);
    target_step_or_low_ball(r, f, path_step_at_height(r, h));
}

void target_ball_at_random_height(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_at_random_height);
    const match_figure f = r.arg<match_figure>();
    target_step_or_low_ball(r, f, r.call<int32_t>(fn::find_ball_drop_step));
}

void target_ball_for_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_for_receiver);
    const match_figure f = r.arg<match_figure>();
    // A player told to stay takes the pass's receive point as it is, without a path search or the
    // area limit.
    if ((f.flags_c0() & meeting_c0::stay_on_point) != 0) {
        const pass_record pass = r.view<pass_record>(f.pass_record());
        set_target(f, pass.receive_z(), pass.receive_x());
        return;
    }
    // The mask sets the spread of the random height below. It is narrowed by a skill bit of the
    // pass's receiver, who need not be this player.
    uint32_t mask = 15;
    if (f.pass_record() != 0) {
        const uint32_t receiver = r.view<pass_record>(f.pass_record()).receiver();
        if (receiver != 0) {
            const team_player player = r.view<team_player>(r.view<match_figure>(receiver).player());
            if ((player.skill_flags() & receiver_skill) != 0) {
                mask = 7;
            }
        }
    }
    // Gives 8 to 23 with mask 15 and 8 to 15 with mask 7. Random bits of 416 shift to 13, which
    // gives height 21 with the wide mask and 13 (8 + 5) with the narrow one.
    const uint32_t h = 8 + ((static_cast<uint32_t>(f.random_bits()) >> 5) & mask);
    target_step_or_low_ball(r, f, path_step_at_height(r, static_cast<float>(h)));
}

void target_ball_before_height_25(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_before_height_25);
    const match_figure f = r.arg<match_figure>();
    int32_t n = path_step_at_height(r, 25.0f);
    if (n >= 0) {
        // Aims two steps ahead of the height-25 step, stopping at step 0 so that the table index
        // stays valid.
        n = std::max(n - 2, 0);
    } else {
        const match_figure toucher = r.view<match_figure>(ball(r).last_touch());
        // Without a step at height 25, the height is 10 to 26, drawn from the random bits of the
        // last player to touch the ball: bits of 40 leave 6 and give 16. The target is then three
        // steps earlier.
        n = path_step_at_height(r, static_cast<float>(10u + toucher.random_bits() % 17u));
        if (n < 0) {
            step(r, fn::target_ball_at_height_1_4, f);
            return;
        }
        n = std::max(n - 3, 0);
    }
    target_path_step(r, f, n);
    // Shifts the target 15 units against the team's attacking direction. This follows the area
    // limit inside target_path_step, so the shifted point is not limited again.
    if (f.behaviour() == dropping_back_code) {
        f.target_z() = low16(f.target_z() + (attacks_plus_z(team_of(r, f)) ? -15 : 15));
    }
}

// The order matters: the guard step reads the target that the first call has just stored and may
// replace it.
void target_ball_low_then_guard(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::target_ball_low_then_guard);
    const match_figure f = r.arg<match_figure>();
    step(r, fn::target_ball_at_height_1_4, f);
    step(r, fn::guard_goal_side_when_ball_slow, f);
}

void run_to_meeting_step_then_guard(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_to_meeting_step_then_guard);
    const match_figure f = r.arg<match_figure>();
    step(r, fn::set_ball_meeting_step, f);
    step(r, fn::guard_goal_side_when_ball_slow, f);
}

void guard_goal_side_when_ball_slow(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::guard_goal_side_when_ball_slow);
    const match_figure f = r.arg<match_figure>();
    if (!(ball(r).speed() < slow_ball)) {
        return;
    }
    const int16_t z = f.target_z();
    const int16_t x = f.target_x();
    // The guard applies only when the target has a negative z in the team's frame and lies more
    // than 200 from the centre line: x of -230 qualifies, x of 200 does not.
    if (oriented(team_of(r, f), static_cast<float>(z)) >= 0.0f || std::abs(int32_t{x}) <= 200) {
        return;
    }
    between_point_and_goal(r, f, static_cast<float>(z), static_cast<float>(x), 30.0f);
    // With the ball closer than 35 the player keeps going for it. The original point was copied
    // above because between_point_and_goal overwrites the target.
    if (f.ball_distance() < 35.0f) {
        set_target(f, z, x);
    }
}

// Waits for a team pass at the kept path step or the team's pass point, or goes to meet the ball.
// Once the meeting bit is set, later calls choose to meet again for as long as it stays set.
void receive_team_pass(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::receive_team_pass);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const match_ball b = ball(r);
    const int16_t pz = t.pass_point_z();
    const int16_t px = t.pass_point_x();
    int32_t k = ram::kept_pass_step(rdram);
    // On the first step after the kick, the kept step is the one after the path step nearest the
    // pass point. Later calls lower it by one: a nearest step of 40 keeps 41, then 40, then 39,
    // down to 0. The value is shared and not held per figure, so each call counts.
    if (b.steps_since_kick() == 1) {
        k = r.call<int32_t>(fn::find_nearest_ball_path_step, static_cast<float>(pz), static_cast<float>(px)) + 1;
        if (k > static_cast<int32_t>(last_path_step)) {
            k = last_path_step;
        }
    } else if (--k < 0) {
        k = 0;
    }
    ram::kept_pass_step(rdram) = low16(k);

    const uint32_t flags = f.flags_c0();
    // Waiting needs all of these: neither bit set, the kick recent enough, the ball not slow, and
    // the player's own position inside the limit area. One failure sends the player to the ball.
    const bool free_to_wait = (flags & (meeting_c0::unavailable | meeting_c0::meeting)) == 0 &&
                              static_cast<int32_t>(b.steps_since_kick()) <= ram::waiting_counter_limit(rdram) &&
                              b.speed() >= slow_ball &&
                              r.call(fn::classify_point_against_rect, f.pos_z().get(), f.pos_x().get(),
                                     ram::target_limit_rect) == 0;
    if (free_to_wait) {
        // The kept step is used only while the ball follows the path table; otherwise the team's
        // fixed pass point serves.
        if ((b.flags_b() & ball_on_path) != 0) {
            const ball_path_step p = path_step(r, k);
            set_target(f, trunc_w(p.z().get()), trunc_w(p.x().get()));
        } else {
            set_target(f, pz, px);
        }
        f.flags_c0() |= meeting_c0::waiting_at_team_point;
        return;
    }
    step(r, fn::set_ball_meeting_step, f);
    f.flags_c0() |= meeting_c0::meeting;
    if (r.call(fn::classify_point_against_side_rect, f.addr(), static_cast<float>(pz), static_cast<float>(px)) == 0) {
        ram::play_state(rdram) |= play_state_restart_mark;
    }
}

// Stores the meeting code as the figure's behaviour and marks the choice as committed, which
// wait_for_ball_or_meet_it reads to keep to it on later calls.
void meet_the_ball(const routine& r, const match_figure& f) {
    f.behaviour() = meeting_code;
    step(r, fn::set_ball_meeting_step, f);
    f.flags_c0() |= meeting_c0::committed;
}

void wait_for_ball_or_meet_it(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::wait_for_ball_or_meet_it);
    const auto [f, z, x] = r.args<match_figure, float, float>();
    const match_ball b = ball(r);
    // Direction from the ball to the waiting point, compared below with the direction in which the
    // ball moves.
    const float approach = bearing_between(r, b.pos_z(), b.pos_x(), z, x).angle;
    const uint32_t flags = f.flags_c0();
    // Staying on the point is tested first, so it wins over an earlier commitment to meet the
    // ball.
    if ((flags & meeting_c0::stay_on_point) != 0) {
        set_target(f, trunc_w(z), trunc_w(x));
        return;
    }
    if ((flags & meeting_c0::committed) != 0) {
        meet_the_ball(r, f);
        return;
    }
    if (b.possessor() == 0) {
        // A loose ball is met when it is slow or moves at least a quarter turn away from the line
        // to the waiting point: a difference of 1.7 qualifies, 1.5 does not.
        if (b.speed() <= slow_ball ||
            r.call<float>(fn::get_abs_angle_difference, b.direction().get(), approach) >= half_pi) {
            meet_the_ball(r, f);
            return;
        }
    }
    set_target(f, trunc_w(z), trunc_w(x));
    // The gap is measured to the stored, truncated target, so it can differ slightly from the
    // distance to z and x.
    const float gap = r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(),
                                    static_cast<float>(f.target_z()), static_cast<float>(f.target_x()));
    if (gap <= 3.0f && f.ball_distance() < 30.0f && play_phase(r) == 0 &&
        r.call(fn::is_beyond_side_limits, f.addr(), b.direction().get()) == 0) {
        meet_the_ball(r, f);
    }
}

void receive_pass_as_designated_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::receive_pass_as_designated_receiver);
    const match_figure f = r.arg<match_figure>();
    const pass_record pass = r.view<pass_record>(f.pass_record());
    // Only the designated receiver counts the shared step down and moves the receive point, so
    // another player on the same pass does not disturb it.
    if (team_of(r, f).designated_receiver() == f.addr()) {
        int32_t k = ram::receiver_path_step(rdram) - 1;
        if (k < 0) {
            k = 0;
        }
        ram::receiver_path_step(rdram) = low16(k);
        if ((ball(r).flags_b() & ball_on_path) != 0) {
            const ball_path_step p = path_step(r, k);
            pass.receive_z() = trunc16(p.z().get());
            pass.receive_x() = trunc16(p.x().get());
        }
    }
    // pass is a view of game memory, so these reads see the point that was just updated.
    r.call(fn::wait_for_ball_or_meet_it, f.addr(), static_cast<float>(pass.receive_z()),
           static_cast<float>(pass.receive_x()));
}

void is_ball_marker_in_attack_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_marker_in_attack_area);
    const match_figure f = r.arg<match_figure>();
    const mem_span<float> marker = r.span<float>(ram::ball_marker(rdram), 3);
    const float mx = marker[0];
    const float mz = marker[2];
    bool inside = false;
    // Both limits are strict: for a team attacking plus z, a marker at x 150 and z 400 is inside,
    // while x 200 or z 344 is not.
    if (std::fabs(mx) < 200.0f) {
        inside = attacks_plus_z(team_of(r, f)) ? mz > 344.0f : mz < -344.0f;
    }
    r.ret(inside ? 1u : 0u);
}

void reset_meeting_deflection(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_meeting_deflection);
    static_cast<void>(r);
    // These are the bits of a quarter of pi, the bend that run_to_meeting_step_bent starts from
    // and then wears down.
    ram::meeting_bend(rdram) = bits_float(0x3F490FDB);
}

// Runs towards the meeting step, but bends off the straight line while the ball's angle differs
// enough from the bearing. The bearing update has to follow the meeting step, since it works from
// the new target.
void run_to_meeting_step_bent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_to_meeting_step_bent);
    const match_figure f = r.arg<match_figure>();
    step(r, fn::set_ball_meeting_step, f);
    step(r, fn::update_player_target_bearing, f);
    const match_ball b = ball(r);
    if ((b.flags_b() & ball_on_path) == 0) {
        return;
    }
    const float e = r.span<float>(b.angle_record(), 2)[1];
    const float bearing = f.target_angle();
    const float diff = e - bearing;
    if (!(static_cast<double>(std::fabs(diff)) > ram::meeting_bend_threshold(rdram))) {
        return;
    }
    float bend = ram::meeting_bend(rdram);
    // Bends to the side on which the ball's angle lies, using the current bend before it is
    // reduced. The bend is shared, drops with each bent call and stops at 0, where the run is
    // straight again until a reset.
    const float a = diff > 0.0f ? bearing + bend : bearing - bend;
    bend -= ram::meeting_bend_decrease(rdram);
    if (bend < 0.0f) {
        bend = 0.0f;
    }
    ram::meeting_bend(rdram) = bend;
    // Replaces the meeting target by a point 100 units along the bent direction: from position 0,0
    // with bearing 0 and a full positive bend, z and x both become 70.
    set_target(f, trunc_w(f.pos_z() + 100.0f * console_cos(r, a)), trunc_w(f.pos_x() + 100.0f * console_sin(r, a)));
}

} // namespace

// The helpers target_path_step, target_step_or_low_ball and meet_the_ball are called directly and
// have no entry here.
routine_table ball_path_target_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(set_ball_meeting_step),
        US_ROUTINE(run_to_ball_meeting_step),
        US_ROUTINE(set_target_to_ball_path_step),
        US_ROUTINE(set_target_to_ball_marker),
        US_ROUTINE(limit_player_target_to_area),
        US_ROUTINE(target_ball_at_height_1_4),
        US_ROUTINE(target_ball_at_reach_height),
        US_ROUTINE(target_ball_at_random_height),
        US_ROUTINE(target_ball_for_receiver),
        US_ROUTINE(target_ball_before_height_25),
        US_ROUTINE(target_ball_low_then_guard),
        US_ROUTINE(run_to_meeting_step_then_guard),
        US_ROUTINE(guard_goal_side_when_ball_slow),
        US_ROUTINE(receive_team_pass),
        US_ROUTINE(wait_for_ball_or_meet_it),
        US_ROUTINE(receive_pass_as_designated_receiver),
        US_ROUTINE(is_ball_marker_in_attack_area),
        US_ROUTINE(reset_meeting_deflection),
        US_ROUTINE(run_to_meeting_step_bent),
    };
    return {match_player_section, table};
}

} // namespace us::match
