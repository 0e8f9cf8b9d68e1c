// Who wins when two players meet over the ball, or whether a moving ball gets away from its
// receiver: rated challenges, a body contest, a grade for challenges from behind and the ball
// test, all decided by ratings, draws and geometry. Also the count of a team's attempts.
#include "us_match/routines.hpp"

#include "motion/motion_access.hpp"
#include "rating_access.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"

namespace us::match {
namespace {

using namespace ratings;
using namespace motion;

constexpr uint16_t action_dribbling = 8;
constexpr uint16_t action_shielding = 13;
constexpr uint16_t action_sliding = 23;
constexpr uint16_t kick_type_lob = 23;
constexpr uint16_t challenger_situation = 128;
constexpr uint16_t ball_player_situation = 256;
constexpr uint32_t challenger_attribute = 0x27;
constexpr uint32_t ball_player_attribute = 0x28;
// The count is compared with >, so counts of 0 and 1 still let a challenge go on, and a count of 2
// or more refuses it.
constexpr uint16_t successes_allowed = 1;
constexpr float close_behind = 0.17453292f; // 10 degrees
constexpr float near_goal_line = 250.0f;
constexpr uint16_t attempt_sound = 271;

using challenges_blocked = flag_bit<29>;
using just_gained_ball = flag_bit<6, uint16_t>;
using ball_gained_flag = flag_bit<6>;
using shield_skill = flag_bit<10>;
using tackle_skill = flag_bit<11>;
using control_skill = flag_bit<13>;
using touch_skill = flag_bit<22>;
using wide_window = flag_bit<13>;
using body_bonus = flag_bit<21>;
using grade_raised = flag_bit<0>;
using team_kick = flag_bit<0, uint16_t>;
using lofted_kick = flag_bit<1, uint16_t>;
using driven_kick = flag_bit<2, uint16_t>;
using attempt_made = flag_bit<11, uint16_t>;

// A draw lies in 0 to n - 1, so n must be at least 1. Callers whose bound comes from ratings check
// or raise it first.
uint32_t draw_below(const routine& r, uint32_t n) { return r.call(scene3d::fn::get_random_below, n); }

// A human player whose control record blocks challenges wins none.
bool challenges_blocked_for(const routine& r, const match_figure& a) {
    // The human flag is tested first, so the control record is read only for a human figure.
    return figure_e6::human::get(a.control_flags()) &&
           challenges_blocked::get(r.view<control_record>(a.control()).flags());
}

// The attribute argument is an offset into the player's bytes. The byte found there, not the
// offset, goes to compute_player_rating.
int32_t rating_of(const routine& r, const match_figure& f, uint32_t attribute, uint16_t situation) {
    return r.call<int32_t>(fn::compute_player_rating, f.addr(), player_of(r, f).byte(attribute).get(), situation);
}

// A challenges B for the ball: 2 means A wins it, 0 that nothing changes. The rating difference
// plus the bonuses sets the range of one last draw, so a larger lead makes a win likelier but not
// certain.
void resolve_ball_challenge(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_ball_challenge);
    const auto [a, b, bonus] = r.args<match_figure, match_figure, uint16_t>();
    if (challenges_blocked_for(r, a)) {
        r.ret(0);
        return;
    }
    int32_t ra = rating_of(r, a, challenger_attribute, challenger_situation);
    int32_t rb = rating_of(r, b, ball_player_attribute, ball_player_situation);
    // A shielding B with the skill gains 10 to 29 points.
    if (b.action_id() == action_shielding && shield_skill::get(player_of(r, b).skill_flags())) {
        rb += static_cast<int32_t>(draw_below(r, 20)) + 10;
    }
    // A gains 20 to 39 points against a dribbling B, but only if the angle between the two
    // positions is close enough to A's heading. The draw is made only once that test holds.
    if (b.action_id() == action_dribbling && tackle_skill::get(player_of(r, a).skill_flags())) {
        const float to_a =
            r.call<float>(fn::get_angle_to_point, b.pos_z().get(), b.pos_x().get(), a.pos_z().get(), a.pos_x().get());
        if (static_cast<double>(abs_difference(r, to_a, a.heading())) < ram::challenge_bonus_angle(rdram)) {
            ra += static_cast<int32_t>(draw_below(r, 20)) + 20;
        }
    }
    // The cap is tested after the skill draws, so a refused challenge still uses them up. Testing
    // it earlier would change the order in which random numbers are handed out.
    const mem_ref<uint16_t> successes = ram::challenge_successes(rdram);
    if (successes > successes_allowed) {
        r.ret(0);
        return;
    }
    // The bonus is unsigned, so it can only help A.
    int32_t u = ra + bonus - rb;
    if (a.action_id() == action_sliding) {
        u += 10;
    }
    // The sign test must come first: a negative u, cast to unsigned, could give a huge bound.
    // Ratings of 70 against 60 with no bonus give u = 10 and a draw from 0 to 24, where 14 to 24
    // win, 11 chances in 25. A slide makes that 21 in 35, and u = 0 leaves 1 in 15.
    if (u >= 0 && draw_below(r, static_cast<uint32_t>(u + 15)) > 13) {
        ++successes;
        r.ret(2);
        return;
    }
    r.ret(0);
}

// The bonus takes the remainder by 20 of bits the figure already holds, so it makes no new draw.
int32_t body_value(const routine& r, const match_figure& f) {
    int32_t v = f.shoulder_strength();
    if (body_bonus::get(player_of(r, f).match_flags())) {
        v += f.random_bits() % 20;
    }
    return v;
}

// Two draws decide: the first is taken off A's lead, the second grades what is left as 0, 1 or 2.
void resolve_body_contest(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::resolve_body_contest);
    const auto [a, b] = r.args<match_figure, match_figure>();
    if (challenges_blocked_for(r, a)) {
        r.ret(0);
        return;
    }
    // With values 60 and 50 and a draw of 5, t is 5. The second draw then runs from 0 to 24: 21 to
    // 24 give 2, 11 to 20 give 1 and the rest 0. A result of 2 needs t of at least 2.
    const int32_t t = body_value(r, a) - body_value(r, b) - static_cast<int32_t>(draw_below(r, 20));
    if (t < 0) {
        r.ret(0);
        return;
    }
    const uint32_t u = draw_below(r, static_cast<uint32_t>(t + 20));
    r.ret(u > 20 ? 2 : (u > 10 ? 1 : 0));
}

// Grades A's challenge on B from 0 to 3. A freshly gained ball settles the grade at once;
// otherwise B must not be in front of A, and the two must face nearly the same way.
void grade_challenge_from_behind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grade_challenge_from_behind);
    const auto [a, b, keep] = r.args<match_figure, match_figure, uint16_t>();
    const uint8_t setting = frontend::ram::official_style(rdram);
    if (just_gained_ball::get(a.flags_e8())) {
        // With keep at 0 the mark is used up on both the figure and the ball, so the next call
        // goes on to the angle tests. Any other value leaves it for a later call.
        if (keep == 0) {
            a.flags_e8() &= static_cast<uint16_t>(~just_gained_ball::mask);
            ball(r).flags_b() &= ~ball_gained_flag::mask;
        }
        r.ret(setting == 2 ? 3 : 2);
        return;
    }
    const float d = abs_difference(r, a.facing(), b.facing());
    // Stack space passed as the last argument. Nothing here reads it back; only the returned angle
    // is used.
    const recomp::StackFrame frame(ctx, 2 * sizeof(float));
    const float q = r.call<float>(fn::get_angle_and_distance_from_position, a.addr(), b.pos_z().get(), b.pos_x().get(),
                                  frame.addr());
    if (abs_difference(r, q, a.facing()) < half_pi_f) {
        r.ret(0); // B is in front of A
        return;
    }
    // The windows lie in rows of three, so a setting of 3 in row 0 would read the first window of
    // row 1.
    if (setting > 2) {
        r.fatal("challenge setting %u lies past the three of the angle windows\n", setting);
    }
    const team_player pb = player_of(r, b);
    const uint32_t row = wide_window::get(pb.match_flags()) ? 1 : 0;
    double window = r.at(ram::challenge_windows, 3 * row + setting).get();
    // The skill narrows the window, so A must be lined up more closely with B to get a grade.
    if (shield_skill::get(pb.skill_flags())) {
        window -= ram::challenge_window_reduction(rdram);
    }
    if (static_cast<double>(d) >= window) {
        r.ret(0);
        return;
    }
    // A difference of 0.1 radians, if inside the window, is below the 10 degree limit: it gives 3
    // when B's team has the flag and 2 when not.
    const bool close = d < close_behind;
    if (grade_raised::get(team_of(r, b).flags_ea4())) {
        r.ret(close ? 3 : 2);
    } else {
        r.ret(close ? 2 : 1);
    }
}

// Returns 1 when the ball is too fast for the figure to take. The speed limit rises with the steps
// since the kick and, for kicks that are not driven, with a draw based on the rating.
void ball_escapes_receiver(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ball_escapes_receiver);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const float s = b.speed();
    const uint16_t n = b.steps_since_kick();
    const team_record t = team_of(r, f);
    // The figure a pass is meant for, by either record, does not lose the ball here.
    if (ram::pass_receiver(rdram) == f.addr() || t.designated_receiver() == f.addr()) {
        r.ret(0);
        return;
    }
    const uint16_t kick = b.kick_flags();
    const uint32_t toucher = b.last_touch();
    // A zero address means no last touch, so it is ruled out before the toucher's team is read.
    if (team_kick::get(kick) && toucher != 0 && r.view<match_figure>(toucher).team() == f.team()) {
        r.ret(0);
        return;
    }
    if ((lofted_kick::get(kick) || b.kick_type() == kick_type_lob) && n > 10) {
        r.ret(0);
        return;
    }
    const float frames = static_cast<float>(n);
    if (driven_kick::get(kick)) {
        // The limit grows by 0.2 a step, from 3.0 to the ceiling of 6.0 at 15 steps. After 10
        // steps it is 5.0.
        r.ret(s > 6.0f || s > 3.0f + 0.2f * frames ? 1 : 0);
        return;
    }
    const team_player p = player_of(r, f);
    int32_t rating = rating_of(r, f, ball_player_attribute, ball_player_situation);
    if (control_skill::get(p.skill_flags())) {
        rating += static_cast<int32_t>(draw_below(r, 100));
    }
    if (touch_skill::get(p.skill_flags())) {
        rating += static_cast<int32_t>(draw_below(r, 50));
    }
    // The draw needs a bound of at least 1; a rating of 1 then draws 0 and adds nothing to the
    // limit.
    if (rating < 1) {
        rating = 1;
    }
    const float v = static_cast<float>(draw_below(r, static_cast<uint32_t>(rating)));
    // After 10 steps with v at 50 the limit is 2 + 3 + 0.5 = 5.5, so a speed of 6 escapes. Above
    // 7.0 the ball escapes whatever the rating.
    r.ret(s > 7.0f || s > 2.0f + 0.3f * frames + 0.01f * v ? 1 : 0);
}

void record_team_attempt(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_team_attempt);
    const uint8_t side = r.arg<uint8_t>();
    // The flag and the team's counter are set in all modes; the mode test below holds back only
    // the sound.
    ram::play_state(rdram) |= attempt_made::mask;
    r.call(engine::fn::inc_team_counter_db6, side);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    if (mode == 4 || mode == 9) {
        return;
    }
    const match_figure toucher = r.view<match_figure>(ball(r).last_touch());
    const float d = r.call<float>(fn::get_distance_to_end_line_segment, toucher.addr(), toucher.pos_z().get(),
                                  toucher.pos_x().get());
    if (d < near_goal_line) {
        r.call(fn::request_mode_dependent_sound, attempt_sound, uint16_t{0});
    }
}

} // namespace

routine_table challenge_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(resolve_ball_challenge), US_ROUTINE(resolve_body_contest), US_ROUTINE(grade_challenge_from_behind),
        US_ROUTINE(ball_escapes_receiver),  US_ROUTINE(record_team_attempt),
    };
    return {match_motion_section, table};
}

} // namespace us::match
