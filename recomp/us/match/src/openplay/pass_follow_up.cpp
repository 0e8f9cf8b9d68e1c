// The follow-up of a planned pass, frame by frame on the team tactic flags: the plan is made
// (0x80000), the pass leaves and control goes to the receiver (0x800000, or 0x400000 when the
// switch fails), and on the receiver's first frame the first-time decision: finish, pass on, or
// hand the move to the match logic's move routines. The reception codes serve the figure a
// pending reception names.
#include "openplay_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

// The kick type the ball must carry at both stages of run_pass_plan_request: before control is
// handed over and again before the receiver decides.
constexpr uint16_t planned_pass_kick = 1;
constexpr uint16_t reception_event = 45;
// Two bits of one random word; both are clear in one value out of four.
constexpr uint16_t reception_bits = 0x180;
constexpr uint32_t holder_decision_stage = 2;

namespace code {
constexpr uint32_t hold_and_volley = 6;
constexpr uint32_t first_time_move = 14;
constexpr uint32_t angled_kick = 27;
} // namespace code

// Code 6 has no case of its own and shares the default with any code not listed, so a new code
// runs plan_turn_towards_space until it gets a case. Only the first-time move is told its code.
uint16_t run_code(const routine& r, const match_figure& f, uint32_t c) {
    switch (c) {
    case code::first_time_move:
        return static_cast<uint16_t>(r.call(fn::func_80250888_ovl_4A9360, f.addr(), c));
    case code::angled_kick:
        return static_cast<uint16_t>(r.call(fn::plan_turn_to_goal_point, f.addr()));
    default:
        return static_cast<uint16_t>(r.call(fn::plan_turn_towards_space, f.addr()));
    }
}

// Clearing comes first, so the routine that run_code starts finds no old code, flags or speed. A
// caller that still needs the planned code has to read it before this call.
uint16_t pick_and_run_code(const routine& r, const match_figure& f, float forward) {
    clear_current_plan(plan_of(r, f));
    return run_code(r, f, r.call(fn::pick_reception_code, f.addr(), forward));
}

void pick_reception_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s5::fn::pick_reception_code);
    const auto [f, forward] = r.args<match_figure, float>();
    // A failed roll settles on code 6 before the random word is stepped. After a passed roll the
    // word is stepped whatever the distance, because it is the left operand of the next test.
    if (!setting_rolls(r, f, 15)) {
        r.ret(code::hold_and_volley);
    } else if ((ram::step_random(rdram) & reception_bits) == 0 && forward < 429.0f) {
        r.ret(code::first_time_move);
    } else {
        // At forward 440 the first-time move is out of range, so code 27 is picked whatever the
        // draw; at 460 only code 6 is left.
        r.ret(forward < 449.0f ? code::angled_kick : code::hold_and_volley);
    }
}

void run_reception_code(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_reception_code);
    const match_figure f = r.arg<match_figure>();
    // Any other value answers none and leaves the current plan as it was.
    if (ram::power_shooter_count(rdram) != reception_event) {
        r.ret(request::none);
        return;
    }
    clear_current_plan(plan_of(r, f));
    r.ret(run_code(r, f, r.call(fn::pick_reception_code, f.addr(), forward_position(r, f))));
}

// The receiver's first-time decision; -1 when it gives the move up.
int32_t first_time_decision(const routine& r, const match_figure& f, const ball_holder_plan& p) {
    // The second draw is made only when the setting roll passes. The lower limit lets a receiver
    // finish from further out: forward 280 passes 244 but not 304.
    const int32_t limit = setting_rolls(r, f, 9) && (lcg(r) & 1) != 0 ? 244 : 304;
    const int32_t ax = int_abs(f.pos_x());
    if (ax >= 151) {
        // The fraction is dropped before the comparison, so 304.9 counts as 304 and does not pass
        // a limit of 304. The truncated value is also what the code picker gets.
        const int32_t forward = trunc_w(forward_position(r, f));
        if (forward > limit) {
            return pick_and_run_code(r, f, static_cast<float>(forward));
        }
        // Reached only by a wide receiver who is not far enough forward; at 200 or more from the
        // middle line he can give up here, while between 151 and 199 he goes on to the planned
        // pass.
        if (ax >= 200 && clear_within(r, f, 50)) {
            return -1;
        }
    }
    if (r.call(fn::func_801EF3D8_ovl_29F940, f.addr(), holder_decision_stage) == 0) {
        return -1;
    }
    // Read before the branches below, since most of them clear the plan and with it the code.
    const uint16_t planned = p.current().code();
    if (planned == plan_code::through_pass) {
        // The one branch here that keeps the current plan.
        r.call(fn::func_80250888_ovl_4A9360, f.addr(), uint32_t{planned});
        return request::planned_move;
    }
    // One value in sixteen turns a long pass into a run. The bits tested below are separate from
    // these: 0x40 passes both tests and sets the reception bit, 0x10 passes only this one and
    // clears it.
    if (planned == plan_code::long_pass && (f.random_bits() & 15) == 0) {
        clear_current_plan(p);
        f.control_flags() |= request_made;
        p.plan_flags_2() &= ~flag_2::pass_plan_step;
        if ((f.random_bits() & 0x30) == 0) {
            p.plan_flags() |= flag::reception_bit;
        } else {
            p.plan_flags() &= ~flag::reception_bit;
        }
        return request::through_run;
    }
    // A long pass that missed the draw above is tried here too. An answer other than 4 falls
    // through to giving up.
    if ((planned == plan_code::long_pass || planned == plan_code::pass) && r.call(fn::try_pass_to_planned_receiver, f.addr()) == 4) {
        clear_current_plan(p);
        return request::lofted_kick;
    }
    f.control_flags() &= static_cast<uint16_t>(~request_made);
    clear_current_plan(p);
    // Set here because the answer is 0, not -1: the caller raises this flag only for a negative
    // answer.
    p.plan_flags() |= flag::follow_up_given_up;
    return request::none;
}

void run_pass_plan_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_pass_plan_request);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    const match_ball b = named_ball(r);
    // The pair flag keeps the request alive. Without it nothing is touched, which is also how a
    // finished or failed request stays quiet on later calls.
    if ((p.plan_flags() & flag::return_pass_pair) == 0) {
        r.ret(request::no_decision);
        return;
    }
    if ((p.plan_flags() & flag::await_return_pass) == 0) {
        // Until the planned kick has a named figure the flags stay as they are, so a later call
        // tests again.
        if (b.named_figure(0) == 0 || b.kick_type() != planned_pass_kick) {
            r.ret(request::no_decision);
            return;
        }
        if (r.call(fn::assign_to_ball_receiver, f.control().get(), f.addr()) == 0) {
            // A failed switch drops the pair flag, so the next call ends at the first test; a
            // successful one keeps it and adds the await flag, which sends the next call to the
            // second stage. Both answer that the pass was played.
            p.plan_flags() = (p.plan_flags() & ~flag::return_pass_pair) | flag::follow_up_given_up;
        } else {
            p.plan_flags() = (p.plan_flags() | flag::await_return_pass) & ~flag::support_run_armed;
        }
        r.ret(request::pass_played);
        return;
    }
    // Dropped before the decision is made, so one pair gets one decision, whatever comes of it.
    p.plan_flags() &= ~flag::return_pass_pair;
    b.named_figure(0) = f.addr();
    // Kept in 32 bits so that planned_move, 0x8000, stays positive and is not mistaken for giving
    // up. The -1 also stands when the ball has a possessor, the kick is of another type or the
    // rectangle test answers 0.
    int32_t answer = -1;
    if (b.possessor() == 0 && b.kick_type() == planned_pass_kick &&
        r.call(fn::classify_point_against_other_side_rect, f.addr(), b.pos_z().get(), b.pos_x().get()) != 0) {
        answer = first_time_decision(r, f, p);
    }
    if (answer < 0) {
        p.plan_flags() |= flag::follow_up_given_up;
        r.ret(request::no_decision);
        return;
    }
    r.ret(static_cast<uint16_t>(answer));
}

} // namespace

routine_table pass_follow_up_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s5, pick_reception_code),
        US_ROUTINE(run_reception_code),
        US_ROUTINE(run_pass_plan_request),
    };
    return {open_play_section, table};
}

} // namespace us::match
