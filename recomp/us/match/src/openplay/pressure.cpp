// The last link of the ball holder's decision: whether the challenger can reach the ball, and the
// answer to it: a move, a short burst deep in the attacking end, or only a change of the current
// plan's speed. 1 means a move was set, 0 that the plan was flagged, -1 that the caller decides.
#include "holder_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr float threat_reach = 60.0f;
constexpr float near_meeting_reach = 10.0f;
constexpr float far_meeting_reach = 60.0f;
constexpr uint16_t meeting_steps = 5;
// Both figures are predicted over the same number of steps, so the two points belong to the same
// moment.
constexpr int32_t prediction_steps = 10;
constexpr float close_first_figure = 40.0f;
constexpr uint32_t no_moves = 0x80;
constexpr int32_t move_reset_frames = 76;
// Used unless bit 0x4000 of the decision word selects the allowance of the holder's style.
constexpr uint16_t default_allowance = 4;
constexpr uint16_t burst_keeps_code = 26;
constexpr uint16_t burst_code = 3;

// Answers 0 for no threat, 1 for a challenger who can get to the ball, and 2 for one who is close
// but has no early meeting step. The caller tries a move only on 1; on 2 it goes straight to
// flagging the plan or changing its speed.
void classify_interception_threat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::classify_interception_threat);
    const auto [holder, candidate] = r.args<match_figure, match_figure>();
    const stack_frame frame(r, 16);
    const uint32_t buffer = frame.local(0);
    // Only a sprinting holder with loose possession gets the finer test. Otherwise a meeting step
    // of 0 or more within the wide reach is enough.
    if (!(loose_possession(r) && sprinting_plan(plan_of(r, holder)))) {
        const int32_t s = r.call<int32_t>(fn::find_ball_meeting_step, candidate.addr(), far_meeting_reach, meeting_steps, buffer);
        r.ret(s >= 0 ? 1u : 0u);
        return;
    }
    const int32_t s = r.call<int32_t>(fn::find_ball_meeting_step, candidate.addr(), near_meeting_reach, meeting_steps, buffer);
    const bool near = candidate.ball_distance() < threat_reach;
    // Covers the negative answer as well as steps past 1: here closeness alone decides, and this
    // is the one place that gives 2.
    if (s != 0 && s != 1) {
        r.ret(near ? 2u : 0u);
        return;
    }
    if (near) {
        r.ret(1u);
        return;
    }
    const match_ball b = named_ball(r);
    const float heading = holder.heading();
    // The heading is lent the target angle so that the look ahead follows where the holder is
    // turning. It must be put back before anything else uses the figure; a return placed in
    // between would leave him with the wrong heading.
    holder.heading() = holder.target_angle().get();
    const uint32_t p = frame.local(8);
    r.call(fn::get_profile_point_ahead, holder.addr(), prediction_steps, b.pos_z().get(), b.pos_x().get(), p);
    holder.heading() = heading;
    // The meeting search's output is not read, so its two words are reused. The holder's point
    // lies 8 bytes further on and is not overwritten.
    const uint32_t q = buffer;
    r.call(fn::predict_position_along_heading, candidate.addr(), static_cast<float>(prediction_steps), q);
    const mem_span<float> pp = r.span<float>(p, 2), qq = r.span<float>(q, 2);
    r.ret(distance(r, pp[0], pp[1], qq[0], qq[1]) < threat_reach ? 1u : 0u);
}

// The move that keeps going deep in the attacking end: a burst along the escape direction.
void attacking_end_burst(const routine& r, const match_figure& holder, uint32_t candidate, uint32_t flags) {
    const team_record t = team_of(r, holder);
    const ball_holder_plan p = t.plan();
    const plan_record saved = p.saved_plan();
    p.kicks_done() += 1;
    const float escape = r.call<float>(fn::choose_escape_angle, holder.addr(), candidate,
                                       ram::challenger_angle_difference(r.rdram()).get(), flags);
    // The escape direction is passed through the plan's limit before it is used, so place_target
    // gets the limited angle, not the raw choice.
    const float angle = r.call<float>(fn::limit_angle_to_plan, holder.addr(), escape);
    const float d = static_cast<float>(10 + random_below(r, 20));
    if ((flags & 0x1) != 0) {
        control_of(r, holder).flags() |= control_move_bit;
        // Read before the target is placed, so the kick takes the saved plan's angle from before
        // this burst.
        ram::kick_direction(r.rdram()) = saved.angle().get();
    }
    place_target(r, holder, saved, d, angle);
    // Code 26 survives a burst; any other current code gives a saved code of 3.
    saved.code() = p.current().code() == burst_keeps_code ? burst_keeps_code : burst_code;
    // Cleared after the target is placed, so nothing left in the word from before carries over
    // into the burst.
    saved.flags() = 0u;
    saved.speed_factor() = holder.top_speed_with_ball().get();
    saved.count() = static_cast<uint16_t>(1 + random_below(r, 6));
    p.plan_flags() |= flag::area_dribble;
}

bool makes_move(const routine& r, const match_figure& holder, int32_t allowance, int32_t count) {
    const team_record t = team_of(r, holder);
    // Tested ahead of the allowance: with the opponents' first figure at 39 a move is made even
    // when the count is used up.
    if (r.view<match_figure>(t.opponent_figures()).ball_distance() < close_first_figure) {
        return true;
    }
    // An allowance of 4 admits counts 0 to 3.
    if (!(allowance > count)) {
        return false;
    }
    if (r.call(fn::roll_player_skill, holder.addr()) != 0) {
        return true;
    }
    // A draw below 168 plus five bits of the figure's random word, 198 at most. The rating has to
    // exceed the sum, so better players move more often.
    const int32_t roll = static_cast<int32_t>(random_below(r, 168)) + ((holder.random_bits() >> 6) & 0x1F);
    const uint8_t input = r.view<team_player>(holder.player()).byte(0x27);
    if (roll < r.call<int32_t>(fn::compute_player_rating, holder.addr(), uint32_t{input}, 128u)) {
        return true;
    }
    // The last chance, once the skill roll and the rating have both failed.
    return style(r, holder, 16, 3);
}

void change_speed(const routine& r, const match_figure& holder, uint32_t flags) {
    const team_record t = team_of(r, holder);
    const plan_record plan = t.plan().current();
    const uint32_t word = ram::decision_random_word(r.rdram());
    // Bit 0x100 must be set and 0x40 clear; flags of 0x140 fail. The angle has to lie within the
    // window too, and then the holder takes his own top speed without any roll.
    if ((flags & 0x140) == 0x100 &&
        double{angle_gap(r, plan.angle(), opponents_of(r, t).reference_ball_angle())} < ram::plan_angle_speed_window(r.rdram())) {
        plan.speed_factor() = holder.top_speed_with_ball().get();
        return;
    }
    const int32_t roll = static_cast<int32_t>(random_below(r, 168)) + ((t.timing_bits() >> 3) & 0x1F);
    if (roll < r.call<int32_t>(fn::scale_value_by_rating_30, holder.addr()) &&
        r.call<int32_t>(fn::test_player_data_mask, holder.addr(), 1u, 3u) < static_cast<int32_t>(((word >> 17) & 7) + 2)) {
        plan.speed_factor() = default_plan_speed;
    }
}

int32_t respond(const routine& r, const match_figure& holder, uint32_t candidate, uint32_t opponent1, uint32_t flags) {
    const team_record t = team_of(r, holder);
    const ball_holder_plan p = t.plan();
    const int32_t line = t.ball_forward_z();
    // One word feeds several choices: bit 0x4000 the allowance, bits 0x30000 the immediate answer,
    // and the bits from 0x20000 up the bound in change_speed. The last two share a bit, so they
    // are not independent.
    const uint32_t word = ram::decision_random_word(r.rdram());
    int32_t allowance = default_allowance;
    if ((word & 0x4000) != 0) {
        allowance = r.at(ram::move_allowances, r.call(fn::get_player_style_bits, holder.addr()));
    }
    const uint32_t threat = r.call(fn::classify_interception_threat, holder.addr(), candidate);
    // Leaves before any count, flag or plan has been changed.
    if (threat == 0) {
        return -1;
    }
    const bool moves_allowed = (holder.flags_c4() & no_moves) == 0;
    if (threat == 1 && moves_allowed) {
        // The result is merged into this routine's own copy of the flags, so it reaches the burst,
        // the move and the later speed change.
        flags |= r.call(fn::test_player_data_mask, holder.addr(), 2u, 1u);
        // The bar lies between 384 and 433: a line of 384 or less does not pass, one of 434 or
        // more does, and between them the draw decides.
        if ((p.plan_flags() & flag::near_goal) != 0 && line > 384 + static_cast<int32_t>(random_below(r, 50))) {
            attacking_end_burst(r, holder, candidate, flags);
            return 1;
        }
        if (line > 0 && makes_move(r, holder, allowance, static_cast<int16_t>(p.kicks_done()))) {
            p.kicks_done() += 1;
            // Noted before the move is started, so it holds the angle the holder had going in.
            p.move_start_angle() = p.current().angle().get();
            r.call(fn::func_801F60EC_ovl_2A52D0, holder.addr(), candidate, opponent1, flags);
            return 1;
        }
    }
    const int32_t count = static_cast<int16_t>(p.kicks_done());
    // A used-up allowance is given back after 76 frames without a move. The count is read afresh
    // further down, so the reset already helps the immediate answer in this same call.
    if (!(allowance > count) && r.call<int32_t>(fn::get_frames_since_last_move, holder.addr()) >= move_reset_frames) {
        p.kicks_done() = 0;
    }
    if ((p.plan_flags() & flag::area_plan_tried) != 0 || !moves_allowed) {
        return -1;
    }
    const uint16_t roles = r.at(ram::position_flags_by_index, r.view<position_record>(holder.position_record()).position_index());
    // The opponents' line is negated to set it against this team's forward distance: a line of
    // -320 with the ball at 270 leaves 50, within the 60 allowed.
    const float room = -line_reference(r, opponents_of(r, t)) - static_cast<float>(line);
    // The role mask lets through only positions whose flags lie in bits 8 to 10, including those
    // with none set. Because the conditions are joined, failing one is enough to lose the
    // immediate answer.
    const bool at_once = (word & 0x30000) != 0 && (p.plan_flags() & flag::near_goal) == 0 && (roles & 0xF8FF) == 0 &&
                         !(room > 60.0f) && allowance > static_cast<int16_t>(p.kicks_done()) && line > 263;
    // Once the play counter is past 30, a holder without the immediate answer ends here. Up to 30
    // he goes on to the speed change instead.
    if (!at_once && static_cast<uint32_t>(ram::play_counter(r.rdram()).get()) > 30) {
        const uint16_t code = p.current().code();
        if (code == plan_code::receiver_hold || code == plan_code::receiver_run) {
            p.plan_flags() |= flag::close_challenge;
        }
        // Returned for other codes too; only the two receiver codes raise the flag.
        return 0;
    }
    change_speed(r, holder, flags);
    return -1;
}

void respond_to_pressure(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::respond_to_pressure);
    const auto [holder, candidate, opponent1, flags] = r.args<match_figure, uint32_t, uint32_t, uint32_t>();
    // The -1 crosses as 0xFFFFFFFF, so a caller has to read the answer as signed.
    r.ret(static_cast<uint32_t>(respond(r, holder, candidate, opponent1, flags)));
}

} // namespace

routine_table pressure_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(respond_to_pressure),
        US_ROUTINE(classify_interception_threat),
    };
    return {open_play_section, table};
}

} // namespace us::match
