// What a computer-driven figure does with a ball about to reach its feet: pass to a teammate,
// take the nearest opponent on, cross into the area, shoot or clear; and the helpers that
// prepare each action in the team plan block and the control record (the aim, the kick's flight
// steps, the goal side of a shot, the run-on) before the request word goes out.
#include "openplay_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace openplay;

constexpr uint32_t teammate_options = 0x000A;
constexpr uint32_t own_third_options = 0x590A;
constexpr uint32_t chance_b_options = 0x090A;
constexpr uint32_t forward_options = 0x4000;
constexpr uint32_t own_third_roles = 0xFE;
constexpr uint32_t forward_roles = 0x7E0;
constexpr int32_t own_third_end = -304;
constexpr int32_t middle_third_end = 263;
constexpr int32_t attacking_band_end = 343;
constexpr float free_of_pressure = 85.0f;
constexpr float goal_run_distance = 150.0f;
constexpr float blocking_distance = 30.0f;
constexpr float covering_distance = 60.0f;
constexpr float take_on_reach = 20.0f;
constexpr int32_t run_on_line = 150;
constexpr uint32_t kick_steps_at_most = 12;
constexpr float behind_goal = 529.0f;
constexpr int32_t wide_x = 92;
constexpr int32_t central_ball_x = 111;
constexpr float aim_goal_line = 509.0f;
constexpr float aim_wide_x = 702.0f;
constexpr float aim_jitter = 0.15707963f; // pi/20
constexpr uint32_t wide_aim_flags = 0x800040;
constexpr uint16_t clearance_kick = 16;
constexpr uint32_t held_request = 0x800000; // control record word +0x00
constexpr uint16_t held_kick_button = 0x1;  // control record +0x68

uint16_t aim_at(const routine& r, const match_figure& f, float z, float x, uint32_t kind) {
    return static_cast<uint16_t>(r.call(fn::aim_kick_at_point, f.addr(), z, x, kind));
}

// A pass to teammate t with kind k (1 to 3 a lofted kick, which leaves a request waiting).
uint16_t pass_to(const routine& r, const match_figure& f, const ball_holder_plan& p, uint32_t t, uint32_t k) {
    if (k != 0) {
        p.plan_flags() |= flag::request_waiting;
    }
    const match_figure mate = r.view<match_figure>(t);
    return aim_at(r, f, mate.pos_z(), mate.pos_x(), k);
}

uint16_t take_on(const routine& r, const match_figure& f) {
    return static_cast<uint16_t>(r.call(fn::take_on_nearest_opponent, f.addr()));
}

// What choose_ball_action gathered once for the branches below. bits is a single random draw they
// share: the low two bits pick the kind of pass, bits 2 and 3 weigh a take-on in build_up, and
// bits 3 and 4 weigh one in in_the_area. r is a reference, so a choice must not outlive the
// routine object it was made from.
struct choice {
    const routine& r;
    match_figure f;
    team_record t;
    ball_holder_plan p;
    uint32_t may_take_on;
    uint16_t bits;
    uint32_t onside;
    int32_t fwd;

    uint32_t select(uint32_t roles, uint32_t options) const { return r.call(fn::select_teammate_by_options, f.addr(), roles, options); }

    uint16_t own_third() const {
        // This count stays for the shot below; a pass replaces it, because aim_kick_at_point
        // writes plan_steps itself. Adding 1 keeps a draw of 0 from giving no steps.
        p.plan_steps() = static_cast<int16_t>(random_below(r, 7) + 1);
        const team_record o = opponents_of(r, t);
        if (r.view<keyed_pair>(o.distance_list()).key() >= free_of_pressure && ::us::ram::restart_phase(r.rdram()) == 0) {
            const uint32_t mate = select(own_third_roles, onside | own_third_options);
            if (mate != 0) {
                return pass_to(r, f, p, mate, bits & 3u);
            }
        }
        f.direction() = r.call<float>(fn::compute_kick_aim, f.addr());
        return request::shot;
    }

    // The middle third, and with `attacking` the band before the area.
    uint16_t build_up(bool attacking) const {
        if (r.call(fn::is_clear_run_to_goal, f.addr()) != 0) {
            return request::none;
        }
        uint32_t options = onside | teammate_options;
        if (r.call(fn::roll_strategy_chance_b, f.addr()) != 0) {
            options = onside | chance_b_options;
        }
        // In the band before the area bit 3 must be set; in the middle third bit 2 or bit 3 will
        // do. A draw of 0x4 therefore favours a take-on at fwd 100 but not at fwd 300, where
        // data_mask would have to allow it.
        const bool take_on_draw = attacking ? (bits & 0x8u) != 0 : (bits & 0xCu) != 0;
        if (may_take_on == 1 && (attacking || fwd >= 1) && (take_on_draw || data_mask(r, f, 0x800, 3))) {
            return take_on(r, f);
        }
        const uint32_t mate = select(forward_roles, options | forward_options);
        if (mate == 0) {
            return request::none;
        }
        if (attacking) {
            // The pass here is of kind 0, for which pass_to leaves request_waiting alone, so the
            // flag is raised separately.
            const uint16_t answer = pass_to(r, f, p, mate, 0);
            p.plan_flags() |= flag::request_waiting;
            return answer;
        }
        return pass_to(r, f, p, mate, bits & 3u);
    }

    uint16_t in_the_area() const {
        const team_record o = opponents_of(r, t);
        // Out wide the ball is aimed at x 0, level with the opponents' second reference z. The
        // frame counter's low bit makes it a ground kick on even counts and a lofted one on odd
        // counts.
        if (r.call(fn::is_wide_of_goal, f.addr()) != 0) {
            return aim_at(r, f, static_cast<float>(o.second_reference_z().get()), 0.0f, ::us::ram::match_frame_counter(r.rdram()) & 1u);
        }
        const match_ball b = named_ball(r);
        const bool keeper_down = (r.view<match_figure>(t.opponent_figures()).control_flags() & request_locked) != 0;
        if (may_take_on == 1 && fwd < r.at(ram::take_on_depth_by_strategy, strategy(t)) && int_abs(b.pos_x()) <= central_ball_x &&
            (bits & 0x18u) == 0 && !keeper_down) {
            if (!data_mask(r, f, 0x300, 1) || data_mask(r, f, 0x800, 3)) {
                return take_on(r, f);
            }
        }
        r.call(fn::mark_goal_side_of_keeper, f.addr(), f.pos_z().get(), f.pos_x().get());
        p.plan_flags() &= ~flag::area_dribble;
        p.plan_steps() = static_cast<int16_t>(random_below(r, 13));
        p.plan_flags() |= flag::request_waiting;
        return request::shot;
    }

    // The bands meet without gaps because fwd is a whole number: -305 and below is the own third,
    // -304 to 263 the middle third, 264 to 343 the band before the area, and 344 upwards the area.
    uint16_t choose() const {
        if (fwd < own_third_end) {
            return own_third();
        }
        if (fwd <= middle_third_end) {
            return build_up(false);
        }
        if (fwd <= attacking_band_end) {
            return build_up(true);
        }
        return in_the_area();
    }
};

void choose_ball_action(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_ball_action);
    const auto [f, may_take_on] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    const uint16_t bits = static_cast<uint16_t>(r.call(engine::fn::next_lfsr16));
    const uint32_t onside = r.call(fn::get_onside_option, f.addr());
    // Raised before the choice is made, so this routine sets it even when the answer is none.
    f.control_flags() |= request_made;
    const int32_t fwd = trunc_w(forward_position(r, f));
    const choice c{r, f, t, t.plan(), may_take_on, bits, onside, fwd};
    r.ret(c.choose());
}

// Answers 1 when the figure is at least 150 from the goal and no active opponent is in the way.
// Closer than that the answer is 0 even with nobody near, which sends build_up on to a take-on or
// a pass.
void is_clear_run_to_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s5::fn::is_clear_run_to_goal);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const float goal_z = static_cast<float>(opponents_of(r, t).reference_z().get());
    if (distance(r, f.pos_z(), f.pos_x(), goal_z, 0.0f) < goal_run_distance) {
        r.ret(0);
        return;
    }
    const float to_goal = bearing_to(r, f.pos_z(), f.pos_x(), goal_z, 0.0f);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure o = r.view<match_figure>(t.opponent_figures() + i * match_figure::size);
        if (o.active() == 0) {
            continue;
        }
        const float d = distance_between(r, f, o);
        const float a = bearing_between(r, f, o);
        // An opponent nearer than 30 blocks from any direction; from 30 up to 60 it blocks if it
        // is less than a quarter turn off the line to goal. At distance 45 an opponent straight
        // ahead ends the run and one directly behind does not; at 25 both do.
        if (d < blocking_distance || (d < covering_distance && angle_gap(r, to_goal, a) < half_pi_f)) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

// Besides answering with the request word it writes the figure's direction and the plan's step
// count, so a caller that wants another count must set it afterwards. Any kind other than 0 uses
// the lofted step bounds and the lofted request, so kinds 1 to 3 are treated alike here.
void aim_kick_at_point(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::aim_kick_at_point);
    const auto [f, z, x, kind] = r.args<match_figure, float, float, uint32_t>();
    f.direction() = bearing_to(r, f.pos_z(), f.pos_x(), z, x);
    const float d = distance(r, f.pos_z(), f.pos_x(), z, x);
    const bool ground = kind == 0;
    const uint32_t steps = r.call(fn::compute_kick_step_count, d, kick_steps_at_most,
                                  ground ? ram::ground_kick_steps_first : ram::lofted_kick_steps_first,
                                  ground ? ram::ground_kick_steps_last : ram::lofted_kick_steps_last);
    plan_of(r, f).plan_steps() = static_cast<int16_t>(steps);
    r.ret(ground ? request::kick : request::lofted_kick);
}

void is_wide_of_goal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_wide_of_goal);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const bool plus_z = attacks_plus_z(t);
    // The bearing runs from a point behind the goal, at z 529 or -529, out to the figure. It is
    // compared with the direction straight down the pitch: pi for a team attacking plus z, 0 for
    // the other. A figure in front of goal at x 0 gives a gap of zero.
    const float a = bearing_to(r, plus_z ? behind_goal : -behind_goal, 0.0f, f.pos_z(), f.pos_x());
    const float d = angle_gap(r, a, plus_z ? pi_f : 0.0f);
    if ((r.view<match_figure>(t.opponent_figures()).control_flags() & request_locked) != 0) {
        r.ret(0);
        return;
    }
    // The lcg draw stands last in the condition, so it is taken only when the setting roll and the
    // data mask have both failed; moving it would change the random numbers that follow. A draw
    // whose low two bits are 0 answers not wide.
    if (!setting_rolls(r, f, 12) && !data_mask(r, f, 0x800, 0) && (lcg(r) & 3) == 0) {
        r.ret(0);
        return;
    }
    r.ret(static_cast<double>(d) > ram::wide_of_goal_angle(rdram) || int_abs(f.pos_x()) > wide_x ? 1 : 0);
}

void take_on_nearest_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::take_on_nearest_opponent);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    const match_figure o = r.view<match_figure>(r.call(fn::get_first_ranked_opponent, f.addr()));
    f.flags_f2() |= run_on_gait;
    // With the opponent nearer than 20 and the ball past 150 the figure runs on and plan_steps is
    // left alone. Otherwise a dribble turn of 12 steps is planned and the held kick is withdrawn.
    // Both paths answer with a kick request.
    if (distance_between(r, f, o) < take_on_reach && t.ball_forward_z() > run_on_line) {
        f.control_flags() |= run_on_bits;
        p.plan_flags_2() |= flag_2::run_on;
    } else {
        p.plan_steps() = static_cast<int16_t>(kick_steps_at_most);
        p.plan_flags() |= flag::dribble_turn | flag::keep_pressure;
        const control_record c = control_of(r, f);
        c.flags() &= ~held_request;
        c.held() &= static_cast<uint16_t>(~held_kick_button);
    }
    r.ret(request::kick);
}

void mark_goal_side_of_keeper(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_goal_side_of_keeper);
    const auto [f, z, x] = r.args<match_figure, float, float>();
    const team_record t = team_of(r, f);
    const float goal_z = static_cast<float>(opponents_of(r, t).reference_z().get());
    const match_figure keeper = r.view<match_figure>(t.opponent_figures());
    const float to_keeper = bearing_to(r, goal_z, 0.0f, keeper.pos_z(), keeper.pos_x());
    const float to_point = bearing_to(r, goal_z, 0.0f, z, x);
    const float d = r.call<float>(fn::get_wrapped_angle_difference, to_keeper, to_point);
    // The sign of the wrapped difference tells on which side of the goal-to-keeper line the point
    // lies. For a team attacking minus z the view is mirrored, so the test turns round; a
    // difference of exactly 0 counts as plus for one direction and minus for the other.
    const bool plus_side = attacks_plus_z(t) ? d <= 0.0f : d > 0.0f;
    t.plan().plan_flags() |= plus_side ? flag::goal_side_plus : flag::goal_side_minus;
}

// The clearance of a keeper's kick or a cleared ball near the own goal: wide of it, out of play.
bool clearance_aim(const routine& r, const match_figure& f, const team_record& t, float& a) {
    const match_ball b = named_ball(r);
    const bool keeper_down = (r.view<match_figure>(t.first_figure()).control_flags() & request_locked) != 0;
    if (!((b.kick_type() == clearance_kick || keeper_down) && b.steps_since_kick() < 20)) {
        return false;
    }
    if (::us::ram::restart_phase(r.rdram()) != 0 && (lcg(r) & 1) == 0) {
        return false;
    }
    if (!(t.reference_ball_distance() < 90.0f || (t.ball_forward_z() < -459 && int_abs(f.pos_x()) < 200))) {
        return false;
    }
    if (r.call(fn::is_ball_deep_and_central, f.addr()) != 0 || clear_within(r, f, 45)) {
        return false;
    }
    const int32_t ax = int_abs(f.pos_x());
    int32_t tx;
    // Nearer than 103 to the middle, the target is drawn at random on the figure's own side. At x
    // -30, with draws of 100 and 60 and a rating of 70, it is 185, then 265, then -265. From 103
    // outwards the figure's own x is kept, so the kick runs straight along the pitch.
    if (ax < 103) {
        tx = static_cast<int32_t>(random_below(r, 276)) + 85;
        if (ax < 50) {
            tx = tx - 50 + r.view<team_player>(f.player()).rating(8) + static_cast<int32_t>(random_below(r, 220));
        }
        if (f.pos_x() < 0.0f) {
            tx = -tx;
        }
    } else {
        tx = trunc_w(f.pos_x().get());
    }
    a = bearing_to(r, f.pos_z(), f.pos_x(), static_cast<float>(t.reference_z().get()), static_cast<float>(tx));
    t.plan().plan_flags() |= flag::turning_back;
    return true;
}

void compute_kick_aim(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_kick_aim);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const ball_holder_plan p = t.plan();
    float a;
    if ((t.flags_ea4() & wide_aim_flags) != 0) {
        const float z = orient(r, f, aim_goal_line);
        const float x = f.pos_x() < 0.0f ? -aim_wide_x : aim_wide_x;
        a = bearing_to(r, f.pos_z(), f.pos_x(), z, x);
        p.turn_count() = 18;
        p.plan_flags() |= flag::kick_plan_armed | flag::turning_back;
        p.turn_target() = wrap_positive(r, a + orient(r, f, f.pos_x() >= 0.0f ? half_pi_f : -half_pi_f));
    } else if (!clearance_aim(r, f, t, a)) {
        a = attacks_plus_z(t) ? 0.0f : pi_f;
    }
    float jitter = r.call<float>(engine::fn::get_random_float, aim_jitter);
    if (f.pos_x() * f.pos_z() > 0.0f) {
        jitter = -jitter;
    }
    // Wrapping comes after the jitter is added: an aim of 0 with a jitter of -0.1 would otherwise
    // leave as a negative angle.
    r.ret(wrap_positive(r, a + jitter));
}

void press_shot_request(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::press_shot_request);
    const match_figure f = r.arg<match_figure>();
    const ball_holder_plan p = plan_of(r, f);
    f.control_flags() |= request_made;
    p.plan_steps() = static_cast<int16_t>(random_below(r, 7) + 1);
    // This must come before the turn below, which is measured from the new direction, and before
    // the armed test, since compute_kick_aim can arm the kick plan itself.
    f.direction() = r.call<float>(fn::compute_kick_aim, f.addr());
    if (clear_within(r, f, 32)) {
        named_ball(r).named_figure(0) = f.addr();
        // A plan already armed, such as the turn with a count of 18 from the wide aim, is kept;
        // without the test this shorter turn of 6 would replace it.
        if ((p.plan_flags() & flag::kick_plan_armed) == 0) {
            p.plan_flags() |= flag::kick_plan_armed;
            p.turn_count() = 6;
            const float side = r.call(fn::get_preferred_side, f.addr()) == 0 ? half_pi_f : -half_pi_f;
            p.turn_target() = wrap_positive(r, f.direction() + side);
        }
    }
    r.ret(request::shot);
}

} // namespace

routine_table ball_action_routines() {
    static constexpr routine_entry table[] = {
        US_SECTION_ROUTINE(s5, is_clear_run_to_goal),
        US_ROUTINE(aim_kick_at_point),
        US_ROUTINE(is_wide_of_goal),
        US_ROUTINE(take_on_nearest_opponent),
        US_ROUTINE(choose_ball_action),
        US_ROUTINE(press_shot_request),
        US_ROUTINE(compute_kick_aim),
        US_ROUTINE(mark_goal_side_of_keeper),
    };
    return {open_play_section, table};
}

} // namespace us::match
