// Automatic control switching of records in mode 1: how long a record has held its figure, how
// far it and the candidate the searches offer are from the ball, whether they are on screen
// and how they face the play decide whether control moves. The sides take alternate frames.
#include <cmath>

#include "switching_access.hpp"
#include "us_common/sections.hpp"
#include "us_match/routines.hpp"

namespace us::match::switching {
namespace {

// Both bits belong to flags_f2: the first keeps automatic switching off the figure, the second
// shortens the hold in open play from 15 steps to 10.
constexpr uint16_t blocks_auto_switch = 0x2000;
constexpr uint16_t short_hold = 0x1000;

bool is_off_screen(const match_figure& f) { return (f.flags_c4() & off_screen) != 0; }

// The one limit serves for both bounds of the search. Callers treat a result of 0 as no candidate
// and may then repeat the search with a wider limit.
uint32_t candidate(const routine& r, const match_figure& f, float limit, uint32_t rule) {
    return r.call(fn::find_switch_candidate, f.addr(), limit, limit, rule);
}

void assign_other(const routine& r, const control_record& c, const match_figure& f, uint32_t t) {
    // No candidate and the figure already held both mean that control stays.
    if (t != 0 && t != f.addr()) {
        r.call(fn::assign_control_to_player, c.addr(), t);
    }
}

void auto_switch_control(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::auto_switch_control);
    const auto [c, f] = r.args<control_record, match_figure>();
    // Counting comes before every exit, so the hold time also grows on the frames in which this
    // side makes no decision.
    c.steps_since_switch() = static_cast<uint16_t>(c.steps_since_switch() + 1);
    const team_record t = team_of(r, f);
    const bool odd_frame = (ram::match_frame_counter(rdram) & 1) != 0;
    // Even frames belong to the team that touched the ball last, odd frames to the other. On frame
    // 7 the last-touching team compares true with false and leaves; on frame 8 it goes on.
    if (odd_frame != (t.addr() != last_touch_team(r))) {
        return;
    }
    if (f.addr() == ram::sector_test_figure(rdram) || (is_keeper(f) && t.keeper_control() != 0) ||
        (f.flags_f2() & blocks_auto_switch) != 0) {
        return;
    }
    // Throw-ins must be dealt with before the next test, which turns away every phase but open
    // play.
    if (play_phase(r) == throw_in) {
        r.call(fn::switch_for_throw_in, c.addr(), f.addr());
        return;
    }
    const match_ball b = ball(r);
    if (play_phase(r) != open_play || (b.flags_a() & ball_a::marker_stands_in::mask) != 0 ||
        f.addr() == ram::marked_runner(rdram) || ram::control_switch_delay(rdram) != 0) {
        return;
    }
    // The ball counts as spoken for when someone has it, is named for it, or is the designated
    // receiver of either team, or when a control record is active on it.
    const bool ball_spoken_for = b.possessor() != 0 || b.named_figure(0) != 0 || b.active_control() != 0 ||
                                 r.at(ram::team_records, 0).designated_receiver() != 0 ||
                                 r.at(ram::team_records, 1).designated_receiver() != 0;
    const bool visible_rule = t.possession() != 0;
    // A team in possession leaves control alone while the ball is spoken for and uses the
    // visible-candidate rule otherwise. A team without possession uses the open-play rule in both
    // cases.
    if (ball_spoken_for) {
        if (!visible_rule) {
            r.call(fn::switch_in_open_play, c.addr(), f.addr());
        }
    } else {
        r.call(visible_rule ? fn::switch_to_visible_candidate : fn::switch_in_open_play, c.addr(), f.addr());
    }
}

void switch_for_throw_in(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_for_throw_in);
    const auto [c, f] = r.args<control_record, match_figure>();
    // After 60 steps a figure is given up only if it is off screen or more than 300 from the ball.
    if (c.steps_since_switch() < 60 || (!is_off_screen(f) && f.ball_distance() <= 300.0f)) {
        return;
    }
    assign_other(r, c, f, candidate(r, f, 0.9f, 3));
}

void switch_to_visible_candidate(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_to_visible_candidate);
    const auto [c, f] = r.args<control_record, match_figure>();
    const match_ball b = ball(r);
    if ((b.kick_type() == 19 && b.steps_since_kick() < 60) || team_of(r, f).designated_figure() != 0 ||
        c.steps_since_switch() < 30) {
        return;
    }
    uint32_t t = candidate(r, f, 0.9f, 3);
    // The wide limit is a last resort for a figure off screen; one still on screen is kept when
    // the narrow search finds nobody.
    if (t == 0 && is_off_screen(f)) {
        t = candidate(r, f, 10.0f, 3);
    }
    assign_other(r, c, f, t);
}

// How far a figure stands behind the play: 0.5 when it sees the ball along the team's own
// direction, growing to 1.5 when it sees it from the other way.
float behind_play_weight(const routine& r, const match_figure& f, float reverse) {
    // The factor is 1/pi, so an angle of 0 gives 0.5, a quarter turn gives 1.0 and a half turn
    // 1.5. The result scales a distance, which makes a badly placed figure count as farther from
    // the ball.
    return std::fabs(r.call<float>(fn::get_wrapped_angle_difference, f.ball_bearing().get(), reverse)) * 0.31830987f + 0.5f;
}

void switch_in_open_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::switch_in_open_play);
    const auto [c, f] = r.args<control_record, match_figure>();
    const float fd = f.ball_distance();
    const uint16_t hold = (f.flags_f2() & short_hold) != 0 ? 10 : 15;
    // A selectable figure must be at least 20 from the ball and have been held long enough. One
    // marked not selectable skips both conditions, but within 15 of the ball it is kept as well.
    // At distance 18, then, only a figure marked not selectable goes on.
    if (!((f.flags_c4() & not_selectable) != 0 || (fd >= 20.0f && c.steps_since_switch() >= hold)) || fd < 15.0f) {
        return;
    }
    const team_record t = team_of(r, f);
    const uint32_t ta = candidate(r, f, 0.95f, 2);
    const match_figure leader = listed_figure(r, t, list_index(r, t.facing_list(), 0));
    if (ta == 0) {
        if (is_off_screen(f)) {
            assign_other(r, c, f, candidate(r, f, 10.0f, 2));
        }
        return;
    }
    if (ta == f.addr()) {
        return;
    }
    const match_figure n = figure_at(r, ta);
    // The first figure of the facing list is given up less readily than the others and has its own
    // test.
    if (f.addr() == leader.addr()) {
        const float a = r.call<float>(fn::get_abs_angle_difference, r.call<float>(fn::get_opposite_team_angle, t.addr()),
                                      f.ball_bearing().get());
        // The allowance grows with distance up to a quarter of pi at 60; at 30 it is about 0.39.
        // It is taken off the angle limit, so a leader far from the ball needs a better angle to
        // stay.
        const float l = fd > 60.0f ? 0.7853982f : fd * 0.013089969f;
        // The subtraction is done in double and narrowed afterwards; doing it in float could tip a
        // borderline comparison.
        const auto k = static_cast<float>(ram::leader_angle_limit(rdram) - static_cast<double>(l));
        // A leader on screen with a good angle stays unless the candidate is at least 40 nearer.
        // From 50, a candidate at 5 gives -45 and control moves; one at 20 gives -30 and it stays.
        if (!is_off_screen(f) && k > a && n.ball_distance() - fd > -40.0f) {
            return;
        }
        r.call(fn::assign_control_to_player, c.addr(), ta);
        return;
    }
    // A candidate other than the leader must not be farther from the ball than the leader is.
    if (ta != leader.addr() && n.ball_distance() > leader.ball_distance()) {
        return;
    }
    // A figure off screen skips the weighing and gives way at once.
    if (!is_off_screen(f)) {
        const float reverse = t.reference_ball_angle() + pi_f;
        const float df = behind_play_weight(r, f, reverse) * fd;
        const float dt = behind_play_weight(r, n, reverse) * n.ball_distance();
        // At distance 40 and weight 1.0 the figure counts 40; a candidate at 30 with weight 0.5
        // counts 15. The gain of 25 passes the required 15, so control moves. A figure counting
        // less than 25 is kept whatever the candidate offers.
        if (df < 25.0f || dt - df > -15.0f) {
            return;
        }
    }
    r.call(fn::assign_control_to_player, c.addr(), ta);
}

} // namespace

routine_table auto_switch_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(auto_switch_control),
        US_ROUTINE(switch_for_throw_in),
        US_ROUTINE(switch_to_visible_candidate),
        US_ROUTINE(switch_in_open_play),
    };
    return {match_control_section, table};
}

} // namespace us::match::switching
