// Who goes for the ball, and where: the running model, the ground interception step, the path
// step nearest a figure, the jump meeting step with the team's four meeting slots, the team's
// chaser, the chase set-up, the distance to the goal-line segment and the turn slow-down. All
// searches run over the 60 steps of the predicted ball path.
#include "us_match/routines.hpp"

#include <cmath>

#include "librecomp/functions.hpp"
#include "reception_access.hpp"
#include "us_common/addresses/os.hpp"
#include "us_common/numbers.hpp"
#include "us_common/sections.hpp"

namespace us::match::reception {
namespace {

constexpr float slowest_run = 1.0f;
constexpr float nearest_start = 10000.0f;
// The jump: rise constant and horizontal carry per unit of rise time, the frames of the in-reach
// window, and the goal-line bonus radius.
constexpr float jump_rise = 3.2f;
constexpr float jump_carry = 1.8f;
constexpr float in_reach_window = 5.0f + 1.0f;
constexpr float near_goal_radius = 150.0f;
constexpr int32_t near_goal_bonus_top = 30;
constexpr int32_t near_goal_bonus_divisor = 6;
// Marks a jump that is due now. Step 12 comes back as 0x800C, which is negative in 16 bits like
// the -1 of a failed search, so the sign alone does not tell the two apart.
constexpr uint16_t in_reach_bit = 0x8000;
// The chaser: the goalkeeper's own kick, and the steps of a flight before it counts at all and
// before its last toucher may chase it again.
constexpr uint16_t keeper_kick_type = 30;
constexpr uint16_t ranking_start = 2;
constexpr uint16_t toucher_left_out = 20;
constexpr uint32_t ball_stands_in = 0x1;
constexpr int8_t not_computed = -2;
// The goal-line segment: |x| <= 75 at z = +509 or -509.
constexpr float segment_end = 75.0f;
constexpr int32_t segment_inner = 74;
constexpr float end_line = 509.0f;
constexpr float slowest_turn_speed = 0.5f;
constexpr uint8_t behaviour_meet_ball = 25;
constexpr uint8_t behaviour_designated_receiver = 44;
constexpr uint16_t chase_present_position = 0x10;

// Distance covered in n steps: constant acceleration up to full speed, then full speed for the
// rest. Speed 1, full speed 5 and acceleration 0.5 give t = 8; 4 steps then cover 4 + 4 = 8 units,
// and 10 steps cover 16 + 8 + 10 = 34.
float run_distance(const match_figure& f, int32_t n) {
    float v = f.speed();
    if (v < slowest_run) {
        v = slowest_run;
    }
    const float top = f.full_speed();
    const float a = f.acceleration();
    const auto steps = static_cast<float>(n);
    const float t = (top - v) / a;
    if (steps < t) {
        return v * steps + 0.5f * a * steps * steps;
    }
    return 0.5f * a * t * t + v * t + (steps - t) * top;
}

void get_run_distance_in_steps(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_run_distance_in_steps);
    const auto [f, n] = r.args<match_figure, int32_t>();
    r.ret(run_distance(f, n));
}

// The running model as the lookup gives it: the searches call it once per step, so they run
// its body in place unless a mod or a test put another routine at its address.
class running_model {
public:
    // The lookup is done once here, so build the object before a step loop, not inside it. It
    // keeps a reference to the routine, which has to outlive it.
    explicit running_model(const routine& r)
        : r_(r),
          own_(recomp::get_function(static_cast<int32_t>(fn::get_run_distance_in_steps.addr.vram)) ==
               &get_run_distance_in_steps) {}
    float operator()(const match_figure& f, int32_t n) const {
        return own_ ? run_distance(f, n) : r_.call<float>(fn::get_run_distance_in_steps, f.addr(), n);
    }

private:
    const routine& r_;
    bool own_;
};

// Distance over closing speed, truncated: the first step worth testing is one before it.
int32_t estimate_steps(const routine& r, const match_figure& f) {
    // Adds both speeds as if figure and ball ran straight at each other, so the estimate is an
    // early one: distance 60 with speeds 4 and 2 gives 10, and the interception search starts at
    // 9.
    const float closing = f.full_speed() + ball(r).speed();
    return trunc_w(f.ball_distance() / closing);
}

// Returns the first path step the figure can run to with the ball no higher than its jump target,
// or -1. extra_steps lengthens the run allowed for a step, extra_reach shortens the distance
// needed. A ball very near is answered with step 1 without these tests, so 0 is never a result.
void find_ball_interception_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_interception_step);
    const auto [f, extra_steps, extra_reach] = r.args<match_figure, int32_t, float>();
    const int32_t first = estimate_steps(r, f) - 1;
    if (first <= 0) {
        r.ret(1);
        return;
    }
    if (first > static_cast<int32_t>(last_path_step)) {
        r.ret(-1);
        return;
    }
    const running_model reach(r);
    const float reach_height = f.jump_target();
    const float x = f.pos_x();
    const float z = f.pos_z();
    for (auto i = static_cast<uint32_t>(first); i < ball_path_steps; i++) {
        const ball_path_step p = path_step(r, static_cast<int32_t>(i));
        // Goes on instead of giving up, since a ball too high at this step may come down later in
        // the path.
        if (p.height() > reach_height) {
            continue;
        }
        const float d = point_distance(z, x, p.z(), p.x());
        if (reach(f, extra_steps + static_cast<int32_t>(i)) + extra_reach > d) {
            r.ret(static_cast<int32_t>(i));
            return;
        }
    }
    r.ret(-1);
}

// Unlike the interception search, this tests neither height nor running time and measures from the
// figure's present position. The earlier of two equally near steps is kept, and a start beyond the
// path gives 0, not -1.
void find_reception_path_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s51::fn::find_reception_path_step);
    const match_figure f = r.arg<match_figure>();
    const int32_t e = estimate_steps(r, f);
    const int32_t start = e >= 2 ? e - 1 : 0;
    if (start >= static_cast<int32_t>(ball_path_steps)) {
        r.ret(0);
        return;
    }
    float best = nearest_start;
    int32_t best_step = 0;
    for (auto i = static_cast<uint32_t>(start); i < ball_path_steps; i++) {
        const ball_path_step p = path_step(r, static_cast<int32_t>(i));
        const float d = point_distance(f.pos_z(), f.pos_x(), p.z(), p.x());
        if (d < best) {
            best = d;
            best_step = static_cast<int32_t>(i);
        }
    }
    r.ret(best_step);
}

// Returns the first step lower than the one before it, so one past the peak: heights 2, 5, 7, 6
// give 3. Equal heights do not count as falling. The limit is the answer when no fall comes before
// it, and the result is at least 1.
void find_ball_descent_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_ball_descent_step);
    const int32_t limit = r.arg<int32_t>();
    for (int32_t j = 1; j < limit; j++) {
        if (path_step(r, j - 1).height() > path_step(r, j).height()) {
            r.ret(j);
            return;
        }
    }
    r.ret(limit < 1 ? 1 : limit);
}

// Claims the first slot that is empty or already holds this figure and stores the meeting point as
// truncated 16-bit coordinates. Returns 0 when other figures hold all the slots; the jump search
// ignores that result, so a full set does not stop a jump.
void reserve_jump_meeting_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reserve_jump_meeting_slot);
    const auto [f, step] = r.args<match_figure, int32_t>();
    const ball_path_step p = path_step(r, step > int32_t{last_path_step} ? int32_t{last_path_step} : step);
    const team_record t = team_of(r, f);
    for (uint32_t i = 0; i < team_record::jump_meeting_slot_count; i++) {
        const jump_meeting_slot s = meeting_slot(r, t, i);
        if (s.figure() == 0 || s.figure() == f.addr()) {
            s.figure() = f.addr();
            s.z() = trunc16(p.z().get());
            s.x() = trunc16(p.x().get());
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

int32_t step_at_height(const routine& r, float h) { return r.call<int32_t>(fn::find_ball_step_at_height, h); }

// The goal-line bonus of a figure that jumps for a ball coming down near its end's goal.
float near_goal_bonus(const routine& r, const match_figure& f, const ball_path_step& last) {
    if (r.call<float>(fn::get_distance_to_end_line_segment, f.addr(), last.z().get(), last.x().get()) >=
        near_goal_radius) {
        return 0.0f;
    }
    // A counter of 12 gives (30 - 12) / 6 = 3 height units. From 36 on the quotient is negative,
    // and the clamp keeps it from lowering the figure's reach.
    const int32_t b = (near_goal_bonus_top - int32_t{f.near_goal_counter()}) / near_goal_bonus_divisor;
    return static_cast<float>(b < 0 ? 0 : b);
}

// Finds a step at which the figure can meet the ball in the air. The candidates run from the step
// where the ball is low enough for the jump to the one where it reaches the lower height bound.
// The result is -1, a plain step to run to, or a step with in_reach_bit. Each pass overwrites the
// figure's target, which stays changed even when the search fails.
void find_jump_meeting_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_jump_meeting_step);
    const auto [f, standing] = r.args<match_figure, int32_t>();
    const float margin = standing != 0 ? 3.0f : 1.0f;
    const int32_t last = step_at_height(r, f.jump_base() - margin + 3.0f);
    if (last < 0) {
        r.ret(-1);
        return;
    }
    const int32_t apex = r.call<int32_t>(fn::find_ball_descent_step, last);
    const float bonus = standing == 0 ? near_goal_bonus(r, f, path_step(r, last)) : 0.0f;
    const float highest = f.jump_target() + bonus - margin;
    int32_t first = apex;
    // If the ball is already under the highest reachable height at the apex step, the search
    // starts there; otherwise it starts where the ball passes that height.
    if (!(highest > path_step(r, apex).height())) {
        first = step_at_height(r, highest);
        if (first < 0) {
            r.ret(-1);
            return;
        }
    }
    const running_model reach(r);
    for (int32_t s = first; s <= last; s++) {
        const ball_path_step aimed = path_step(r, s);
        f.target_z() = trunc16(aimed.z().get());
        f.target_x() = trunc16(aimed.x().get());
        // A target outside the figure's area is moved to the ball's step: the pass goes on with it.
        const int32_t k = r.call(fn::limit_player_target_to_area, f.addr()) != 0 ? int32_t{ball(r).path_step()} : s;
        // Has to follow the target writes and the area limit, because the distance read next must
        // belong to the final target.
        r.call(fn::update_player_target_bearing, f.addr());
        const float run = f.target_distance();
        const float rise = path_step(r, k).height() - f.jump_base() + margin;
        // A rise of 10 gives sqrt(6.4 * 10) = 8 frames and a carry of 1.8 * 8 = 14.4 units, so a
        // run of 20 leaves 5.6 for the ground. A rise of zero or less gives no carry and stays out
        // of the root.
        const float rise_time = rise > 0.0f ? std::sqrt(2.0f * jump_rise * rise) : 0.0f;
        const float remaining = run - jump_carry * rise_time;
        const auto kf = static_cast<float>(k);
        // The carry alone covers the distance and the ball is less than 6 frames beyond the rise
        // time. With more time left, the running test below passes on the negative remainder and
        // the plain step is returned instead.
        if (remaining < 0.0f && kf < rise_time + in_reach_window) {
            ram::jump_commit_frame(rdram) = ram::match_frame_counter(rdram).get();
            r.call(fn::reserve_jump_meeting_slot, f.addr(), k);
            r.ret(static_cast<int16_t>(static_cast<uint16_t>(k) ^ in_reach_bit));
            return;
        }
        // The run has to fit in the steps before the rise, less one: step 20 with a rise time of 8
        // leaves 11 steps.
        if (reach(f, trunc_w(kf - rise_time - 1.0f)) > remaining) {
            r.call(fn::reserve_jump_meeting_slot, f.addr(), k);
            r.ret(k);
            return;
        }
    }
    r.ret(-1);
}

// The interception step of this frame, searched once and kept in the figure.
int32_t cached_interception_step(const routine& r, const match_figure& f) {
    int32_t step = f.path_step();
    if (step == not_computed) {
        step = r.call<int32_t>(fn::find_ball_interception_step, f.addr(), 1, 0.0f);
        // A failed search is stored as -1, which differs from not_computed, so it is not repeated
        // while the field keeps that value.
        f.path_step() = static_cast<int8_t>(step);
    }
    return step;
}

// Picks the chaser in stages: the keeper after his own kick, then an available figure from the
// list ranked by interception step. The caller's fallback step serves when the ranking is not open
// yet or keeps no candidate.
void find_first_interceptor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_first_interceptor);
    const auto [t, fallback_step] = r.args<team_record, int32_t>();
    const match_ball b = ball(r);
    if (b.kick_type() == keeper_kick_type && b.last_touch() == t.first_figure()) {
        const match_figure keeper = team_figure(r, t, 0);
        keeper.flags_e8() |= 0x80u;
        r.ret(keeper.addr());
        return;
    }
    const uint16_t steps = b.steps_since_kick();
    if (steps > ranking_start && (b.flags_a() & ball_stands_in) == 0) {
        uint32_t kept = 0;
        for (uint32_t k = 0; k < pitch_slots; k++) {
            rank_entry(r, k).index() = no_slot;
            const match_figure f = team_figure(r, t, k);
            if (f.active() == 0 || (f.addr() == b.last_touch() && steps < toucher_left_out)) {
                continue;
            }
            // The entry is written at the kept position before its step is known. Only a positive
            // step advances the count, so a figure without a meeting step is overwritten by the
            // next candidate. kept never exceeds k, so clearing entry k leaves the collected
            // entries alone.
            const keyed_pair e = rank_entry(r, kept);
            e.index() = f.slot().get();
            const int32_t step = cached_interception_step(r, f);
            e.key() = static_cast<float>(step);
            if (step > 0) {
                kept++;
            }
        }
        if (kept > 0) {
            r.call(fn::sort_float_keyed_pairs, 0, static_cast<int32_t>(kept - 1), ram::chaser_rank_list);
            // The flag goes to the head of the sorted list, while the figure returned is the one
            // the availability lookup picks and may be another.
            listed_figure(r, t, rank_entry(r, 0).index()).flags_e8() |= 0x80u;
            r.ret(r.call(fn::find_available_player_in_list, t.addr(), ram::chaser_rank_list));
            return;
        }
    }
    r.ret(r.call(fn::find_available_player_near_path_step, t.addr(), fallback_step));
}

// The target comes from one of three sources: the ball's present position when the flag is set,
// the receiver routine when the pass record names this figure, or a meeting step. The shared tail
// then refreshes the bearing before the speed is set.
void set_chase_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_chase_ball_action);
    const match_figure f = r.arg<match_figure>();
    if ((f.flags_e8() & chase_present_position) == 0) {
        if (r.view<behaviour::pass_record>(f.pass_record()).receiver() == f.addr()) {
            f.behaviour() = behaviour_designated_receiver;
            r.call(fn::receive_pass_as_designated_receiver, f.addr());
        } else {
            f.behaviour() = behaviour_meet_ball;
            r.call(fn::set_ball_meeting_step, f.addr());
        }
    } else {
        const match_ball b = ball(r);
        f.target_z() = trunc16(b.pos_z().get());
        f.target_x() = trunc16(b.pos_x().get());
    }
    r.call(fn::update_player_target_bearing, f.addr());
    f.speed_limit() = f.full_speed().get();
    r.call(fn::set_speed_from_turn_angle, f.addr());
}

// u is measured towards the line and v along it. Past the ends the distance goes to the nearer end
// point: u = 505, v = 78 and line = 509 give offsets of 4 and 3, so 5. Since |v| is truncated
// first, 74.9 still counts as beside the segment.
void get_distance_to_axis_segment(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_distance_to_axis_segment);
    const auto [u, v, line] = r.args<float, float, float>();
    const int32_t across = r.call<int32_t>(fn::get_int_abs, trunc_w(v));
    if (across <= segment_inner) {
        r.ret(std::fabs(line - u));
        return;
    }
    r.ret(point_distance(u, v, line, v > 0.0f ? segment_end : -segment_end));
}

// The figure's own position selects the end line, not the point's: a figure at z = -10 measures a
// point at z = 480 against -509. At exactly 0 the negative line is taken.
void get_distance_to_end_line_segment(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_distance_to_end_line_segment);
    const auto [f, z, x] = r.args<match_figure, float, float>();
    const float line = f.pos_z() > 0.0f ? end_line : -end_line;
    r.ret(r.call<float>(fn::get_distance_to_axis_segment, z, x, line));
}

// A turn of 60 degrees halves the speed. Between 90 and 180 degrees the cosine is zero or
// negative, and the floor leaves 0.5 instead of a stop or a backward run.
void scale_speed_by_turn_cosine(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_speed_by_turn_cosine);
    const auto [f, angle] = r.args<match_figure, float>();
    const float v = f.speed() * r.call<float>(os::fn::cosf, angle);
    f.speed() = v < slowest_turn_speed ? slowest_turn_speed : v;
}

} // namespace

routine_table interception_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_run_distance_in_steps),
        US_ROUTINE(find_ball_interception_step),
        US_SECTION_ROUTINE(s51, find_reception_path_step),
        US_ROUTINE(find_ball_descent_step),
        US_ROUTINE(find_jump_meeting_step),
        US_ROUTINE(reserve_jump_meeting_slot),
        US_ROUTINE(find_first_interceptor),
        US_ROUTINE(set_chase_ball_action),
        US_ROUTINE(get_distance_to_axis_segment),
        US_ROUTINE(get_distance_to_end_line_segment),
        US_ROUTINE(scale_speed_by_turn_cosine),
    };
    return {match_reception_section, table};
}

} // namespace us::match::reception
