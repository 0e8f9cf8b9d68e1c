// The decision chain of the computer ball holder, run once a frame and again when the plan
// execution asks: an area dribble, a move against a challenger in the attacking third, a team
// pass plan against a close challenge, or the answer to pressure. Each link sets a plan (and the
// chain returns non-zero) or lets the next one try.
#include "holder_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

// Chooses what the computer ball holder does next by trying a series of links in order. A link
// that answers -1 passes control on, and any other answer ends the chain, where non-zero means a
// plan was set and 0 that the holder goes on as before. decide stores one random word and one
// angle in shared memory for its links, finds and refines the challenger, and then tries the
// attack move, the close challenge and the pressure response. cancel_saved_plan and
// try_team_pass_plan can also be called as routines of their own.
constexpr uint16_t keep_on_code = 26;
constexpr float area_dribble_reach = 40.0f;
constexpr float near_candidate = 80.0f;
constexpr float close_candidate = 50.0f;
constexpr float close_opponent = 22.0f;
constexpr int32_t attacking_third = 264;
constexpr int32_t close_challenge_line = 250;
constexpr float forward_teammate = 300.0f;
constexpr float candidate_team_near_goal = 200.0f;
constexpr uint32_t attack_move_setting = 12;
constexpr uint16_t no_decisions = 0x40;
// Stage bits. The second can also appear during the pass planning call, which is why the stage is
// read again after it.
constexpr uint16_t pass_plan_tried = 1, pass_plan_made = 4;
constexpr uint32_t random_flag = 0x8, wide_flag = 0x1000;
constexpr uint32_t hold_flag = 0x400, turn_flag = 0x800;

void cancel_saved_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::cancel_saved_plan);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    // Clearing this flag stops the holder's step from turning the target angle towards the saved
    // plan. The saved angle, count and point are left as they were.
    p.plan_flags() &= ~flag::steer_to_saved;
    const plan_record saved = p.saved_plan();
    saved.code() = 0;
    saved.flags() = 0u;
    saved.speed_factor() = 0.0f;
    control_of(r, f).flags() &= ~control_move_bit;
}

void try_team_pass_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_team_pass_plan);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    const plan_record plan = p.current();
    // The stage is overwritten even if the turn plan then refuses. It holds no made bit from here,
    // so finding one after the call below means that call set it.
    p.plan_stage() = pass_plan_tried;
    if (plan.code() == plan_code::turn) {
        r.ret(0u);
        return;
    }
    if (r.call(fn::func_801EF3D8_ovl_29F940, f.addr(), 1u) != 0) {
        p.plan_stage() = pass_plan_made;
        plan.count() = 1;
        save_plan(r, f);
        r.ret(1u);
        return;
    }
    // The planning call answered 0 but marked the plan as made. The holder then carries the ball
    // to a point 10 ahead of its facing.
    if ((p.plan_stage() & pass_plan_made) != 0) {
        place_target(r, f, plan, 10.0f, f.facing());
        r.call(fn::cancel_saved_plan, f.addr());
        set_code(plan, plan_code::carry);
        // A count of 1 reaches 0 at the next countdown check, so this plan lasts one step.
        plan.count() = 1;
        r.ret(1u);
        return;
    }
    r.ret(0u);
}

void try_area_dribble_plan(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_area_dribble_plan);
    const auto [f, plan_addr, t, first] = r.args<match_figure, uint32_t, team_record, match_figure>();
    const ball_holder_plan p = t.plan();
    p.plan_flags() |= flag::area_plan_tried;
    // Decides whether the dribble ends the chain. Beyond a distance of 40 it does so unless both
    // random bits are clear, which is three patterns in four. The random word must have been drawn
    // by the caller already.
    const bool k = (first.control_flags() & 0x2) != 0 ||
                   (first.ball_distance() > area_dribble_reach && (ram::decision_random_word(rdram) & 0x3000) != 0);
    const uint16_t code = r.view<plan_record>(plan_addr).code();
    // A plan already heading for goal is not planned again, but its count is cut to 1 so that its
    // step ends soon.
    if (code == plan_code::at_goal || code == plan_code::drive_into_box) {
        p.current().count() = 1;
        r.ret(k ? 0u : static_cast<uint32_t>(-1));
        return;
    }
    // The shot plan is made and marked even when k is false. In that case it is not saved, and -1
    // lets the later links have their turn.
    r.call(fn::plan_shot_at_goal, f.addr());
    p.current().count() = 1;
    p.plan_flags() |= flag::area_dribble;
    if (k) {
        save_plan(r, f);
        r.ret(1u);
        return;
    }
    r.ret(static_cast<uint32_t>(-1));
}

void get_attack_move_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_attack_move_flags);
    const auto [f, candidate] = r.args<match_figure, match_figure>();
    const team_record t = team_of(r, f);
    const uint16_t option_bits = f.random_bits();
    // With the skill bit one low bit must be clear, which holds for one pattern in two. Without it
    // four must be, which is one in sixteen.
    const bool options_clear = (r.view<team_player>(f.player()).skill_flags() & 0x800) != 0 ? (option_bits & 0x1) == 0
                                                                                              : (option_bits & 0xF) == 0;
    if (candidate.slot() == 0 || (t.plan().plan_flags_2() & flag_2::no_attack_moves) != 0 ||
        t.ball_forward_z() < attacking_third || !setting_rolls(r, f, attack_move_setting) || !options_clear) {
        r.ret(0u);
        return;
    }
    // The teammates far up the pitch (as the game counts them, only those not handled this frame),
    // among the team's eleven on the pitch: the three of the bench after them in the team's block
    // of figures are not its teammates here.
    uint32_t forward = 0;
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure m = team_figure(r, t, i);
        if (m.addr() == f.addr() || m.active() != 0) {
            continue;
        }
        // The limit is mirrored for a team attacking the other way: 310 counts for one side and
        // -310 for the other.
        const bool ahead = attacks_plus_z(team_of(r, m)) ? m.pos_z() > forward_teammate : m.pos_z() < -forward_teammate;
        forward += ahead ? 1 : 0;
    }
    // One teammate up ahead still allows the move, and a second one rules it out.
    if (forward > 1) {
        r.ret(0u);
        return;
    }
    r.ret(named_ball(r).holder() != 0 ? hold_flag : turn_flag);
}

void check_close_challenge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_close_challenge);
    const auto [f, opponent1, t, near] = r.args<match_figure, match_figure, team_record, uint32_t>();
    const ball_holder_plan p = t.plan();
    const int32_t line = t.ball_forward_z();
    const uint32_t go_on = static_cast<uint32_t>(-1);
    if (line >= close_challenge_line) {
        r.ret(near == 1 ? go_on : 0u);
        return;
    }
    if (opponent1.ball_distance() >= close_opponent && near == 0) {
        r.ret(0u);
        return;
    }
    const uint16_t code = p.current().code();
    // A holder still on a receiver's plan keeps it. The flag records the close challenge, and the
    // 0 ends the chain.
    if (code == plan_code::receiver_hold || code == plan_code::receiver_run) {
        p.plan_flags() |= flag::close_challenge;
        r.ret(0u);
        return;
    }
    if (static_cast<uint32_t>(ram::play_counter(rdram).get()) <= 30) {
        r.ret(go_on);
        return;
    }
    // The pass plan's answer is final here: even its 0 ends the chain, so the pressure response is
    // not tried afterwards.
    if (line < 0 || (r.at(ram::own_half_pass_by_strategy, strategy(t)) & 1) != 0) {
        r.ret(r.call(fn::try_team_pass_plan, f.addr()));
        return;
    }
    r.ret(go_on);
}

int32_t decide(const routine& r, const match_figure& f, uint32_t plan_addr) {
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    // Cleared because the walk for the challenger may end without writing it.
    ram::challenger_angle_difference(r.rdram()) = 0.0f;
    if ((p.plan_flags_2() & flag_2::skip_decision) != 0) {
        // The skip is used up by the decision it suppresses, so the next call decides normally.
        p.plan_flags_2() &= ~flag_2::skip_decision;
        return 0;
    }
    if ((f.flags_e8() & no_decisions) != 0 || plan_addr == p.saved_plan().addr()) {
        return 0;
    }
    // Drawn once for the whole chain. The area dribble reads bits 0x3000 and the pressure roll the
    // low byte, so the two tests use separate bits.
    ram::decision_random_word(r.rdram()) = lcg(r);
    const match_figure first = r.view<match_figure>(t.opponent_figures());
    // A holder told to keep on with its run is not offered the area dribble, which would replace
    // that plan.
    if (p.current().code() != keep_on_code) {
        const match_ball b = named_ball(r);
        if (r.call(fn::classify_point_in_team_area, f.addr(), b.pos_z().get(), b.pos_x().get()) == 0 ||
            first.ball_distance() < area_dribble_reach) {
            const int32_t v =
                r.call<int32_t>(fn::try_area_dribble_plan, f.addr(), plan_addr, t.addr(), first.addr());
            if (v != -1) {
                return v;
            }
        }
    }
    // Two words of scratch space: the flags at 0, added to by the walk, and the candidate at 4,
    // which the refinement may replace.
    const stack_frame frame(r, 8);
    const mem_ref<uint32_t> flags = r.span<uint32_t>(frame.local(0), 1)[0];
    const mem_ref<uint32_t> candidate = r.span<uint32_t>(frame.local(4), 1)[0];
    flags = 0u;
    const uint32_t challenger =
        r.call(fn::find_challenging_opponent, f.addr(), ram::challenger_angle_difference.addr, frame.local(0));
    candidate = challenger;
    const uint32_t opponent1 = r.call(fn::get_first_ranked_opponent, f.addr());
    const uint32_t challenge_flags =
        r.call(fn::refine_challenger, f.addr(), frame.local(4), opponent1, flags.get());
    const uint32_t c = candidate;
    uint32_t near = 0;
    if (c != 0) {
        const match_figure cf = r.view<match_figure>(c);
        const float d = cf.ball_distance();
        // At a distance of 60 a challenger counts as near if either figure has a speed limit of at
        // least 2.3. Below 50 speed does not matter.
        if ((d < near_candidate && (cf.speed_limit() >= sprint_speed || f.speed_limit() >= sprint_speed)) ||
            d < close_candidate) {
            near = 1;
        }
    }
    // This tests the walk's own result, while the move receives the refined one. The refinement
    // does not clear a candidate, so c is non-zero here.
    if (challenger != 0 && (challenge_flags & random_flag) == 0) {
        const uint32_t b = r.call(fn::get_attack_move_flags, f.addr(), c);
        if (b != 0) {
            r.call(fn::func_801F60EC_ovl_2A52D0, f.addr(), c, opponent1, b | challenge_flags);
            return 1;
        }
    }
    const int32_t v = r.call<int32_t>(fn::check_close_challenge, f.addr(), opponent1, t.addr(), near);
    if (v != -1) {
        return v;
    }
    const uint32_t level = level_of(r, t);
    int32_t base = r.at(ram::pressure_score_bases, level);
    if (t.ball_forward_z() < 0) {
        base *= 2;
    }
    const int32_t masks = r.call<int32_t>(fn::test_player_data_mask, f.addr(), 2u, 0u) +
                          r.call<int32_t>(fn::test_player_data_mask, f.addr(), 1u, 1u);
    const uint8_t input = r.view<team_player>(f.player()).byte(0x27);
    const int32_t rating = r.call<int32_t>(fn::compute_player_rating, f.addr(), uint32_t{input}, 128u);
    // With level 3, masks of 2, a base of 40 doubled to 80 in the own half and a rating of 100,
    // the score is 8 + 80 + 25 = 113. The rolls 0 to 113 then go on to the response.
    const int32_t score = static_cast<int32_t>(level + 1) * masks + base + (rating >> 2);
    if (static_cast<int32_t>(ram::decision_random_word(r.rdram()) & 0xFF) > score) {
        return 0;
    }
    if (c == 0) {
        return 0;
    }
    if (team_of(r, r.view<match_figure>(c)).reference_ball_distance() < candidate_team_near_goal &&
        (challenge_flags & wide_flag) != 0) {
        return 0;
    }
    const int32_t answer = r.call<int32_t>(fn::respond_to_pressure, f.addr(), c, opponent1, challenge_flags);
    // The caller takes any non-zero value as a new plan, so an undecided -1 has to become 0.
    return answer == -1 ? 0 : answer;
}

void decide_holder_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_holder_action);
    const auto [f, plan_addr] = r.args<match_figure, uint32_t>();
    r.ret(static_cast<uint32_t>(decide(r, f, plan_addr)));
}

} // namespace

routine_table holder_chain_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(decide_holder_action),   US_ROUTINE(try_area_dribble_plan), US_ROUTINE(get_attack_move_flags),
        US_ROUTINE(check_close_challenge), US_ROUTINE(try_team_pass_plan),    US_ROUTINE(cancel_saved_plan),
    };
    return {open_play_section, table};
}

} // namespace us::match
