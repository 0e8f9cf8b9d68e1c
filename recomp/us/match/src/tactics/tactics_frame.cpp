// The tactics module's per-frame driver of the figures the computer runs, and the team plan
// block's upkeep: the saved plan, the target a plan gives a figure, the move notes.
#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;
namespace flag = plan_flags;

// The driver turns a possessor that is not on the ball back to where it runs when the target
// lies more than this behind it (0x400A3AE6).
constexpr float turn_back_limit = 2.1598449f;
// When this bit is set in the plan mark halfword, a possessor off the ball keeps its new target
// angle, however far behind it lies.
constexpr uint32_t keep_heading = 0x2;
constexpr uint16_t ends_step = 0x8;
constexpr uint16_t given_behaviour = 0x100;
constexpr uint16_t awaiting_pass = 0x200;
constexpr uint8_t return_pass_behaviour = 7;
constexpr uint16_t ground_pass = 1;
// This bit lies inside the low 16 bits of the request, so it also reaches the caller as part of
// the returned value.
constexpr uint32_t open_play_request_kept = 0x800;

// The open-play module's off-ball step, then the speed it leaves; its request is the answer.
uint16_t off_ball_step(const routine& r, const match_figure& f) {
    // The request is taken before the speed call and kept, since the second call's result is
    // dropped. Only the low 16 bits go back.
    const uint32_t request = r.call(fn::position_off_ball_figure, f.addr());
    r.call(fn::set_speed_from_turn_angle, f.addr());
    return static_cast<uint16_t>(request);
}

// Whether the figure answers the return pass a teammate has just played it.
bool reacts_to_return_pass(const routine& r, const match_figure& f, const team_record& t, const match_ball& b) {
    // All four must hold: the figure does not yet possess the ball, the last touch was not its
    // own, that touch came from its own team, and the ball was played as a ground pass.
    const uint32_t toucher = b.last_touch();
    return f.addr() != b.possessor() && toucher != f.addr() && figure_of_team(r, toucher, t) && b.kick_type() == ground_pass;
}

// The branches are ordered by priority, and the first that takes the step returns. A result of 0
// tells the caller that the step left no request, either because a branch used it up or because
// nothing was asked for.
uint16_t open_play_step(const routine& r, const match_figure& f, const team_record& t, const match_ball& b) {
    const ball_holder_plan p = t.plan();
    if (f.addr() == ram::sector_test_figure(r.rdram())) {
        // The test short-circuits: while bit 0x1 is held the run-up routine is not called at all.
        // Either condition ends the step before a request is decided.
        if ((r.view<control_record>(f.control()).held() & 0x1) != 0 || r.call(fn::step_kick_run_up, f.addr()) != 0) {
            return 0;
        }
    }
    // The full 32-bit answer is kept, but only its low half decides whether there is a request;
    // upper bits alone let the step fall through to the branches below.
    const uint32_t answer = r.call(fn::decide_open_play_request, f.addr());
    if ((answer & 0xFFFF) != 0) {
        if ((answer & open_play_request_kept) == 0) {
            // A fresh request replaces the turning-back state with the answered one. With the kept
            // bit set, both flags stay as they were.
            p.plan_flags() = (p.plan_flags() & ~(flag::answered | flag::turning_back)) | flag::answered;
        }
        if (figure_of_team(r, b.last_touch(), t)) {
            ram::last_ball_receiver(r.rdram()) = 0;
        }
        return static_cast<uint16_t>(answer);
    }
    // The wait lasts as long as the pass conditions hold on each call. The first call on which
    // they fail drops both return-pass flags and goes on with the ordinary step at once, so no
    // step is lost.
    if ((p.plan_flags() & flag::await_return_pass) != 0) {
        if (reacts_to_return_pass(r, f, t, b)) {
            f.behaviour() = return_pass_behaviour;
            f.control_flags() |= given_behaviour;
            f.flags_f2() |= awaiting_pass;
            // The behaviour, its mark and the awaiting flag are set before the behaviour step
            // runs. A nonzero result only adds the end-of-step flag; the driver returns 0 either
            // way.
            if (r.call(fn::run_player_behaviour_step, f.addr()) != 0) {
                f.control_flags() |= ends_step;
            }
            return 0;
        }
        p.plan_flags() &= ~(flag::await_return_pass | flag::return_pass_pair);
    }
    // Button mode goes ahead of the support run and the ball holder's step: the limit is reset to
    // full speed and the request comes from the button routine.
    if ((p.plan_flags() & flag::button_mode) != 0) {
        f.speed_limit() = f.full_speed().get();
        r.call(fn::set_speed_from_turn_angle, f.addr());
        return static_cast<uint16_t>(r.call(fn::update_holder_buttons, f.addr()));
    }
    if (r.call(fn::update_support_run, f.addr()) != 0) {
        return 0;
    }
    if (f.addr() != b.possessor()) {
        return off_ball_step(r, f);
    }
    // The holder step runs first, and its target angle is then checked. With heading 0 and a new
    // target angle of 2.5, the difference exceeds 2.16 (about 124 degrees), so the target angle
    // becomes 0 again and the step is marked as ended. The request is returned unchanged.
    const uint32_t request = r.call(fn::run_ball_holder_step, f.addr());
    if (f.addr() != b.holder() && (ram::plan_mark_halfword(r.rdram()) & keep_heading) == 0 &&
        r.call<float>(fn::get_abs_angle_difference, f.heading().get(), f.target_angle().get()) > turn_back_limit) {
        f.control_flags() |= ends_step;
        f.target_angle() = f.heading().get();
    }
    return static_cast<uint16_t>(request);
}

void run_tactics_for_figure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_tactics_for_figure);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const match_ball b = named_ball(r);
    // The plan block belongs to the team and not to the figure, so the kick count must restart
    // when another figure is driven, or it would inherit its predecessor's kicks.
    if (p.driven_figure() != f.addr()) {
        p.driven_figure() = f.addr();
        p.kicks_done() = 0;
    }
    const plan_record saved = p.saved_plan();
    // A saved plan with neither a point nor a count left is spent. Zeroing its code matters
    // because set_target_from_pass_plan prefers the saved plan as long as that code is nonzero.
    if (saved.code() != 0 && saved.point_word() == 0 && saved.count() == 0) {
        saved.code() = 0;
        saved.flags() = 0u;
    }
    const plan_record current = p.current();
    if (current.point_word() == 0 && current.count() == 0 && f.addr() == b.possessor()) {
        r.call(fn::func_8024ED6C_ovl_4A9360, f.addr());
    }
    // Outside open play even the possessor gets the off-ball step.
    r.ret(open_play(r) ? open_play_step(r, f, t, b) : off_ball_step(r, f));
}

void save_pass_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::save_pass_plan);
    const ball_holder_plan p = plan_of(r, r.arg<match_figure>());
    // The current plan is only read and stays in force. An earlier saved plan is overwritten
    // without a check.
    const plan_record from = p.current(), to = p.saved_plan();
    to.flags() = from.flags().get();
    to.speed_factor() = from.speed_factor().get();
    to.angle() = from.angle().get();
    to.code() = from.code().get();
    to.count() = from.count().get();
    to.point_word() = from.point_word().get();
}

void set_target_from_pass_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_target_from_pass_plan);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    // The saved plan wins while its code is nonzero; otherwise the current one is used, even if it
    // is empty.
    const plan_record plan = p.saved_plan().code() != 0 ? p.saved_plan() : p.current();
    if (plan.code() == 0) {
        // Without a plan the figure is told to stand: zero speed and its own position as target,
        // cut toward zero, so 12.7 becomes 12 and -12.7 becomes -12.
        f.speed_limit() = 0.0f;
        f.target_z() = static_cast<int16_t>(trunc_w(f.pos_z().get()));
        f.target_x() = static_cast<int16_t>(trunc_w(f.pos_x().get()));
    } else {
        f.target_z() = plan.point_z().get();
        f.target_x() = plan.point_x().get();
        f.speed_limit() = plan.speed_factor().get();
    }
    // The bearing is renewed after both branches, because each has just replaced the target. The
    // caller then receives the address of the plan that was read, including an empty one.
    r.call(fn::update_player_target_bearing, f.addr());
    r.ret(plan.addr());
}

void clear_team_mark_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_team_mark_slots);
    const ball_holder_plan p = plan_of(r, r.arg<match_figure>());
    for (uint32_t i = 0; i < ball_holder_plan::move_notes; i++) {
        // Code and figure are reset to 0xFF and not to 0, unlike the stamp and the angle.
        p.note_code(i) = 0xFF;
        p.note_figure(i) = 0xFF;
        p.note_stamp(i) = 0;
        p.note_angle(i) = 0u;
    }
}

void clear_both_team_mark_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_both_team_mark_slots);
    for (uint32_t s = 0; s < sides; s++) {
        // The single-team routine finds its plan block through a figure, so each team is named by
        // its first figure.
        r.call(fn::clear_team_mark_slots, r.at(::us::ram::team_records, s).first_figure().get());
    }
}

} // namespace

routine_table tactics_frame_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(save_pass_plan),
        US_ROUTINE(clear_team_mark_slots),
        US_ROUTINE(clear_both_team_mark_slots),
        US_ROUTINE(set_target_from_pass_plan),
        US_ROUTINE(run_tactics_for_figure),
    };
    return {tactics_section, table};
}

} // namespace us::match
