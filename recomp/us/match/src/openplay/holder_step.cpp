// The step of the ball holder that no human drives, once a frame: the team's plans kept up to
// date, the run with the ball, the decision chain, and the plan's code handed to the match
// logic's plan execution when its step is over, whose request word goes back to the driver; the
// sprint and stop bits set from the plan's speed factor.
#include "holder_access.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

// Runs one frame of the ball holder that the computer controls and returns a request word, or 0
// for none. It fetches the plan in use, lets the run and the decision chain change it, and fetches
// it again after each change, because the plan in use may then be another record. Once
// is_plan_step_done reports the end of the step, the plan is emptied and its code goes to the
// execution, which can give a request or ask for a new decision. The speed limit left at the end
// sets the sprint or stop bit.
static_assert(ram::ball_addr + 0x84 == 0x800C4310, "the possessor word the step compares with");

constexpr uint32_t restart_request = 0x400;
constexpr uint8_t practice_restart_phase = 14;
constexpr uint32_t pending_request = 0x10000000;
constexpr uint16_t pending_gesture = 0x4;
constexpr uint16_t marked_for_move = 0x40;
constexpr uint16_t sprint_bit = 0x80;
constexpr uint16_t stop_bit = 0x8;
constexpr uint16_t keep_ball = 0x2000;
constexpr float capped_speed = 1.5f;
constexpr float near_goal_distance = 200.0f;
constexpr int32_t keeper_line = -409;
constexpr uint16_t run_code = 24;
constexpr uint16_t wide_run_code = 25;
constexpr uint16_t keep_on_code = 26;
constexpr uint32_t run_setting_mask = 32;

bool marks_move(uint16_t code) { return code == plan_code::dodge || code == plan_code::shot_wait; }

plan_record plan_in_use(const routine& r, const match_figure& f) {
    return r.view<plan_record>(r.call(fn::set_target_from_pass_plan, f.addr()));
}

void update_holder_run(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_holder_run);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record o = opponents_of(r, t);
    const ball_holder_plan p = t.plan();
    const plan_record plan = p.current();
    // The answer is 1 only on the call that starts the run, and the caller then fetches its plan
    // again. Two flags keep the state: started lets later calls watch for the end, and ended shuts
    // the routine off.
    if ((p.plan_flags() & flag::run_ended) != 0 || f.slot() == 0) {
        r.ret(0u);
        return;
    }
    if ((p.plan_flags() & flag::run_started) != 0) {
        if (o.reference_ball_distance() < near_goal_distance) {
            p.plan_flags() |= flag::run_ended | flag::near_goal;
            plan.speed_factor() = default_plan_speed;
            // Without the data mask, a figure with style bits still takes on the keeper on three
            // rolls in four.
            const bool takes_on = data_mask(r, f, run_setting_mask, 0) ||
                                  (r.call(fn::get_player_style_bits, f.addr()) != 0 && (lcg(r) & 3) != 0);
            const match_figure first = r.view<match_figure>(t.opponent_figures());
            if (takes_on && forward_position(r, first) > static_cast<float>(keeper_line)) {
                // A count of 1 ends the step at its next countdown. The code set here makes the
                // decision chain pass over the area dribble.
                plan.count() = 1;
                set_code(plan, keep_on_code);
                r.call(fn::cancel_saved_plan, f.addr());
            }
        }
        r.ret(0u);
        return;
    }
    if ((o.flags_ea4() & 1) == 0 || plan.code() == wide_run_code) {
        r.ret(0u);
        return;
    }
    p.plan_flags() |= flag::run_started;
    if (plan.code() != run_code) {
        r.call(fn::plan_drive_into_box, f.addr());
        // The roll runs from 0 to 133 plus 0 to 15 from the timing bits, so a scaled rating above
        // 148 always passes. Passing marks the area plan as tried already.
        const int32_t roll = static_cast<int32_t>(random_below(r, 134)) + ((t.timing_bits() >> 4) & 0xF);
        if (roll < r.call<int32_t>(fn::scale_value_by_rating_2f, f.addr())) {
            p.plan_flags() |= flag::area_plan_tried;
        }
    }
    plan.speed_factor() = f.top_speed_with_ball().get();
    r.ret(1u);
}

void steer_bearing_to_saved_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::steer_bearing_to_saved_plan);
    const match_figure f = r.arg<match_figure>();
    const plan_record saved = plan_of(r, f).saved_plan();
    // Only the target angle moves, and the saved plan itself is not changed. The step calls this
    // each frame until cancel_saved_plan clears the steering flag.
    f.target_angle() = r.call<float>(fn::turn_angle_by_fraction, f.target_angle().get(), saved.angle().get(),
                                     uint32_t{saved.count()});
}

void start_restart_phase_14(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_restart_phase_14);
    const match_figure f = r.arg<match_figure>();
    // The reset comes first so that the phase, the countdown and the stoppage point written below
    // are not lost to it.
    r.call(fn::reset_play_state);
    kernel::ram::match_scene_mode(rdram) = practice_restart_phase;
    ::us::ram::restart_phase(rdram) = practice_restart_phase;
    const match_ball b = ball(r);
    b.restart_countdown() = 0xFFFF;
    // Truncation goes towards zero, so -12.7 is stored as -12. The point is set before the restart
    // spot is worked out.
    b.stoppage_z() = static_cast<int16_t>(trunc_w(b.pos_z().get()));
    b.stoppage_x() = static_cast<int16_t>(trunc_w(b.pos_x().get()));
    r.call(fn::set_restart_spot_for_phase);
    f.control_flags() |= stop_bit;
}

void is_plan_step_done(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_plan_step_done);
    const auto [f, plan_addr] = r.args<match_figure, uint32_t>();
    const plan_record plan = r.view<plan_record>(plan_addr);
    // The check also applies the plan's speed to the figure, and the step reads that limit again
    // when it sets the sprint bit.
    if (f.speed_limit() != plan.speed_factor()) {
        f.speed_limit() = plan.speed_factor().get();
    }
    if ((plan.flags() & 1) != 0 && double{angle_gap(r, f.facing(), plan.angle())} < ram::step_facing_bound(rdram)) {
        r.ret(1u);
        return;
    }
    // A running count hides the distance tests below. A count of 3 is done on the third check, and
    // a count of 1 on the first.
    if (plan.count() != 0) {
        plan.count() -= 1;
        r.ret(plan.count() == 0 ? 1u : 0u);
        return;
    }
    if (f.target_distance() < f.arrival_radius()) {
        r.ret(1u);
        return;
    }
    const match_ball b = named_ball(r);
    if (b.holder() != 0) {
        r.ret(0u);
        return;
    }
    const stack_frame frame(r, 8);
    // With nobody holding the ball, the step is also done once the ball has passed the point. If
    // the plan runs at angle 0 and the point now lies at pi from the ball, the gap exceeds a
    // quarter turn.
    r.call(fn::get_angle_and_distance_to_point, b.pos_z().get(), b.pos_x().get(), static_cast<float>(plan.point_z()),
           static_cast<float>(plan.point_x()), frame.local(0));
    const float to_point = r.span<float>(frame.local(0), 1)[0];
    r.ret(double{angle_gap(r, to_point, plan.angle())} > pi_d / 2 ? 1u : 0u);
}

void run_ball_holder_step(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_ball_holder_step);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    // This word in shared memory is counted down each frame. It is separate from the plan's
    // countdown of the same name, which is set to 0 below.
    ram::holder_countdown(rdram) -= 1;
    const match_figure o1 = r.view<match_figure>(r.call(fn::get_first_ranked_opponent, f.addr()));
    p.plan_flags() &= ~flag::cleared_each_step;
    p.pressing_frames() = 0;
    if ((ram::match_state_flags(rdram) & restart_request) != 0) {
        r.call(fn::start_restart_phase_14, f.addr());
        r.ret(0u);
        return;
    }
    p.holder_countdown() = 0;
    plan_record plan = plan_in_use(r, f);
    if ((p.plan_flags() & flag::steer_to_saved) != 0) {
        r.call(fn::steer_bearing_to_saved_plan, f.addr());
    }
    if (r.call(fn::update_holder_run, f.addr()) == 1) {
        plan = plan_in_use(r, f);
    }
    if (r.call(fn::decide_holder_action, f.addr(), plan.addr()) != 0) {
        plan = plan_in_use(r, f);
    }
    const uint16_t code = plan.code();
    if (marks_move(code)) {
        f.flags_c4() |= marked_for_move;
    } else if ((code == plan_code::goalward_dribble || code == plan_code::shield_end) && plan.count() <= 11 &&
               (o1.action_id() == 8 || o1.action_id() == 13)) {
        // With the first-ranked opponent in action 8 or 13, a dribble or shield with 11 frames or
        // fewer to go is cut short, so its countdown runs out in this frame.
        plan.count() = 1;
    }
    // Leaves before the pending requests and the plan step, so both are still there for a later
    // frame.
    if (f.action_id() == 13) {
        r.ret(0u);
        return;
    }
    const control_record c = control_of(r, f);
    const bool possessor = ball(r).possessor() == f.addr();
    if ((c.flags() & pending_request) != 0) {
        // The possessor answers at once and its pending bit stays set. For any other figure the
        // bit is dropped and the step goes on.
        if (possessor) {
            f.control_flags() |= request_made;
            r.ret(uint32_t{keep_ball});
            return;
        }
        c.flags() &= ~pending_request;
    }
    if ((c.gestures() & pending_gesture) != 0 && !possessor) {
        c.gestures() &= static_cast<uint16_t>(~pending_gesture);
    }
    uint32_t result = 0;
    if (r.call(fn::is_plan_step_done, f.addr(), plan.addr()) == 1) {
        // The code is copied before the plan is emptied, and the plan is emptied before the
        // execution runs, so a plan written by the execution is not wiped out.
        const uint16_t step_code = plan.code();
        plan.code() = 0;
        plan.flags() = 0u;
        plan.speed_factor() = 0.0f;
        p.plan_flags() &= ~flag::new_decision;
        result = r.call(fn::func_80250888_ovl_4A9360, f.addr(), uint32_t{step_code}) & 0xFFFF;
        if (result != 0) {
            p.plan_stage() = 0;
            ram::last_ball_receiver(rdram) = 0u;
        } else {
            plan = plan_in_use(r, f);
            // The flag was cleared just before the execution, so finding it set means the
            // execution asked for a decision. The chain then runs a second time in the same frame.
            if ((p.plan_flags() & flag::new_decision) != 0 && r.call(fn::decide_holder_action, f.addr(), plan.addr()) != 0 &&
                marks_move(plan_in_use(r, f).code())) {
                f.flags_c4() |= marked_for_move;
            }
        }
    }
    const float g = f.speed_limit();
    // A team at level 0 gets no sprint bit and is capped at 1.5 instead.
    const bool sprinting = t.level() != 0 && g >= sprint_speed;
    if (sprinting) {
        f.control_flags() |= sprint_bit;
    } else if (t.level() == 0 && g >= capped_speed) {
        // A speed below 0.0001 counts as standing: 0.00005 * 10000 is 0.5 and truncates to 0. The
        // stop bit is held back when a request is being returned.
        f.speed_limit() = capped_speed;
    } else if (trunc_w(g * 10000.0f) == 0 && result == 0) {
        f.control_flags() |= stop_bit;
    }
    r.ret(result);
}

} // namespace

routine_table holder_step_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(run_ball_holder_step),        US_ROUTINE(update_holder_run),  US_ROUTINE(steer_bearing_to_saved_plan),
        US_ROUTINE(start_restart_phase_14),      US_ROUTINE(is_plan_step_done),
    };
    return {open_play_section, table};
}

} // namespace us::match
