// Run speeds towards the target: ramps over the distance, the speed to arrive with the ball,
// pursuit and attacking runs, team-mode adjustments and per-player variation, with the rating
// values they rest on.
#include "us_match/routines.hpp"

#include <cmath>

#include "behaviour_access.hpp"
#include "us_common/addresses/engine.hpp"

namespace us::match {
namespace {

using namespace behaviour;

// Writes a figure's speed_limit from its target distance, the ball, its team's mode and its
// player's rating values. A caller picks a far speed, a near speed and a ramp distance, and
// ramp_run_speed turns them into the final number, at times by way of ramp_run_speed_by_tactic,
// which reshapes the ramp first. The ramps read the target_distance already stored on the figure,
// so target and distance have to be current before these routines run. Ratings come out of
// scale_value_by_rating on a scale of 0 to 99. Routines reach one another through r.call, with
// figures passed as addresses.
constexpr float common_top_speed = 2.28f;
constexpr float ramp_ceiling = 3.0f;
// Close to 1/99, so a rating of 99 becomes about 1.0.
const float one_ninety_ninth = bits_float(0x3C257EB5);
// Close to 1/66: a rating of 99 adds 1.5, so 1.5 plus the scaled rating runs from 1.5 up to
// ramp_ceiling.
const float one_sixty_sixth = bits_float(0x3C783E10);
constexpr uint32_t wing_threshold = 92;
// The threshold of a team without timing bits, and the zero point of get_team_setting_offset. Both
// uses have to share one value, or a neutral team would get an offset other than 0.
constexpr int32_t neutral_threshold = 76;
constexpr uint32_t pursuit_receiver_radius = 2;
constexpr uint32_t ball_loose_frames = 10;
constexpr uint16_t tactic_none = 0;
constexpr uint16_t tactic_press = 13;
constexpr uint16_t tactic_hold = 14;

void set_speed(const match_figure& f, float s) { f.speed_limit() = s; }

// Here d is the distance beyond which the full speed v applies and n is the speed on the target
// itself; the figure's own distance is read inside the routine.
void ramp(const routine& r, const match_figure& f, float d, float v, float n) {
    r.call(fn::ramp_run_speed, f.addr(), d, v, n);
}
void ramp_by_tactic(const routine& r, const match_figure& f, float d, float v, float n) {
    r.call(fn::ramp_run_speed_by_tactic, f.addr(), d, v, n);
}
bool ball_settled(const routine& r, const match_figure& f) { return r.call(fn::is_ball_settled_for_team, f.addr()) == 1; }
float clamp_float(const routine& r, float v, float lo, float hi) { return r.call<float>(engine::fn::clamp_float, v, lo, hi); }
int32_t rating_2f(const routine& r, const match_figure& f) { return r.call<int32_t>(fn::scale_value_by_rating_2f, f.addr()); }
team_player player_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()); }
team_record other_team(const routine& r, const team_record& t) { return r.view<team_record>(t.opponent_team()); }

// Linear from n at the target to v at d_full, constant beyond. With d_full 60, v 2.4 and n 1.5, a
// figure 20 away gets 0.9 * 20 / 60 + 1.5 = 1.8. d_full has to be above 0, as a figure standing on
// its target would otherwise divide 0 by 0.
void ramp_run_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ramp_run_speed);
    const auto [f, d_full, v, n] = r.args<match_figure, float, float, float>();
    const float d = f.target_distance();
    set_speed(f, d > d_full ? v : (v - n) * d / d_full + n);
}

void ramp_run_speed_by_tactic(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ramp_run_speed_by_tactic);
    auto [f, d, v, n] = r.args<match_figure, float, float, float>();
    // The far speed is held between the near speed and 3.0, so the ramp can't slope downwards with
    // distance, and a full_speed above 3.0 is cut here.
    const float w = clamp_float(r, v, n, ramp_ceiling);
    set_speed(f, w);
    if (ball_settled(r, f)) {
        // Only the answer counts: the speed the adjustment may write is ramped over below.
        const uint32_t tactic = r.call(fn::adjust_run_speed_for_tactic, f.addr());
        // A shorter ramp lets the figure keep its far speed until closer to the target: 60 becomes
        // 30 under hold and 36 under press.
        if (tactic == tactic_hold) {
            d *= 0.5f;
        } else if (tactic == tactic_press) {
            d *= 0.6f;
        }
    }
    // Keeps the slowing stretch at 16 or more after the cuts above. A ramp of 28 halved to 14 is
    // lifted back to 16.
    if (d < 16.0f) {
        d = 16.0f;
    }
    ramp(r, f, d, w, n);
}

// Answers the tactic in force and, as a side effect, may change speed_limit. Slot 0 and play
// phases other than 0 get tactic_none with the speed untouched. The answer doesn't depend on
// whether the speed was changed.
void adjust_run_speed_for_tactic(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_run_speed_for_tactic);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    if (f.slot() == 0 || play_phase(r) != 0) {
        r.ret(uint32_t{tactic_none});
        return;
    }
    // With bit 0 of flags_ea4 set, a team in hold mode falls through to tactic_none.
    if ((t.flags_ea4() & 1) == 0 && t.team_mode() == tactic_hold) {
        if (f.speed_limit() > common_top_speed) {
            set_speed(f, common_top_speed);
        }
        r.ret(uint32_t{tactic_hold});
        return;
    }
    if (t.team_mode() == tactic_press) {
        // Speeds up to 1.0 stay as they are. Above that the result lies between 2.3 and 3.0: 1.2
        // gives 1.8 and is lifted to 2.3, 1.8 gives 2.7, 2.5 gives 3.75 and is cut to 3.0.
        if (f.speed_limit() > 1.0f && ball_settled(r, f)) {
            set_speed(f, clamp_float(r, 1.5f * f.speed_limit(), 2.3f, ramp_ceiling));
        }
        r.ret(uint32_t{tactic_press});
        return;
    }
    r.ret(uint32_t{tactic_none});
}

// Answers 0 in one case: nobody has the ball, the last touch came from the other team, and fewer
// than 10 steps have passed since the kick. A ball with a possessor, or with no recorded toucher,
// counts as settled.
void is_ball_settled_for_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_ball_settled_for_team);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    bool settled = true;
    // The zero test on last_touch has to come before the view below, which reads the toucher's
    // team from that address.
    if (b.possessor() == 0 && b.last_touch() != 0) {
        const match_figure toucher = r.view<match_figure>(b.last_touch());
        settled = !(toucher.team() != f.team() && b.steps_since_kick() < ball_loose_frames);
    }
    r.ret(settled ? 1u : 0u);
}

// Gives a value from 0 up to but not including x, in steps of 0.0001, drawn from the figure's
// random bits. For x = 0.25 the divisor is 2500, and random bits of 7300 leave 2300, so the answer
// is 0.23.
void get_player_cycle_fraction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_cycle_fraction);
    const auto [f, x] = r.args<match_figure, float>();
    // A fraction below 0.0001 divides by zero and ends the program at the console's break.
    const uint32_t c = trunc_u32(x * 10000.0f);
    r.ret(static_cast<float>(r.rem(uint32_t{f.random_bits()}, c)) * 0.0001f);
}

int32_t team_byte_threshold(const routine& r, const match_figure& f) {
    const team_record t = team_of(r, f);
    int32_t e = t.chance();
    if ((player_of(r, f).match_flags() & 0x1000) != 0) {
        // Under flag 0x1000 a chance below the reference has its gap doubled, with a floor of 0.
        // Were the reference 100, a chance of 80 would give a gap of 20 and become 60. A chance at
        // or above the reference is kept.
        const double reference = ram::team_threshold_reference(r.rdram());
        const int32_t g = trunc_w(reference - e);
        if (g > 0) {
            e = trunc_w(reference - 2.0 * g);
            if (e <= 0) {
                e = 0;
            }
        }
    }
    // The chance counts only when one of the two timing bits is set, and then in reverse: the
    // higher the chance, the lower the threshold.
    return (t.timing_bits() & 0x3000) != 0 ? 255 - e : neutral_threshold;
}

void get_team_byte_threshold(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_byte_threshold);
    r.ret(team_byte_threshold(r, r.arg<match_figure>()));
}

// Both values are shifted before the subtraction, so the offset moves in whole steps of the
// shifted scale. With k = 4 the neutral 76 becomes 4: a threshold of 79 still gives 0, 80 gives 1,
// 255 gives 11 and 0 gives -4.
void get_team_setting_offset(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_setting_offset);
    const auto [f, k] = r.args<match_figure, uint32_t>();
    const int32_t threshold = r.call<int32_t>(fn::get_team_byte_threshold, f.addr());
    r.ret((threshold >> k) - (neutral_threshold >> k));
}

void get_wing_rating_factor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_wing_rating_factor);
    const match_figure f = r.arg<match_figure>();
    // c and d add up to 2, so what one side of the pitch gains the other loses. A wing_factor of
    // 60 gives about 1.21 for c and 0.79 for d.
    const float c = static_cast<float>(2 * player_of(r, f).wing_factor()) * one_ninety_ninth;
    const float d = 2.0f - c;
    const match_ball b = ball(r);
    const float x = ball_a::marker_stands_in::get(b.flags_a()) ? r.span<float>(ram::ball_marker(rdram), 1)[0].get()
                                                                : b.pos_x().get();
    // In the team's own frame the ball on the negative side gives c, on the positive side d.
    const float lim = static_cast<float>(wing_threshold);
    const bool plus = attacks_plus_z(team_of(r, f));
    // With the ball within 92 of the middle, limits included, the better side counts, so the
    // factor is then never below 1.
    float factor = std::max(c, d);
    if (x < -lim) {
        factor = plus ? c : d;
    } else if (x > lim) {
        factor = plus ? d : c;
    }
    r.ret(factor);
}

// Shared body of the two rating routines, which differ only in the player byte they read. It takes
// the argument and sets the return value through the caller's routine object, so nothing is left
// for the caller to do.
void scale_value_by_rating(const routine& r, uint32_t rating_offset) {
    const match_figure f = r.arg<match_figure>();
    const uint8_t value = player_of(r, f).byte(rating_offset);
    const int32_t rating = r.call<int32_t>(fn::limit_modified_rating, f.addr(), value, uint16_t{2048});
    // Three quarters of the rating are fixed and only the rest is scaled by the wing factor. A
    // rating of 80 splits into 60 and 20; a factor of 1.21 gives 84 and 0.79 gives 75. Taking b by
    // subtraction keeps the two parts adding up to the rating despite the shift.
    const int32_t a = (3 * rating) >> 2;
    const int32_t b = rating - a;
    const float wing = r.call<float>(fn::get_wing_rating_factor, f.addr());
    r.ret(r.call<int32_t>(engine::fn::clamp_int, trunc_w(static_cast<float>(a) + static_cast<float>(b) * wing), 0, 99));
}

void scale_value_by_rating_2f(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_value_by_rating_2f);
    scale_value_by_rating(r, 0x2F);
}

void scale_value_by_rating_30(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::scale_value_by_rating_30);
    scale_value_by_rating(r, 0x30);
}

void set_run_speed_by_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_run_speed_by_rating);
    const match_figure f = r.arg<match_figure>();
    // A rating of 33 gives 2.0 and one of 99 gives 3.0.
    float w = 1.5f + static_cast<float>(rating_2f(r, f)) * one_sixty_sixth;
    w = std::min(std::max(w, 1.5f), ramp_ceiling);
    const float d = f.target_distance();
    // 0.02, not 0.01: between 50 and 100 the speed lies above W, up to 2W - 1 at 100.
    set_speed(f, d > 100.0f ? w : (w - 1.0f) * d * 0.02f + 1.0f);
}

// Matches the figure's arrival to the ball's: the ball's distance from the target over its speed
// is the time available, and the figure's distance plus a margin is spread over that time.
void set_run_speed_to_meet_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_run_speed_to_meet_ball);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const float o = bearing_between(r, static_cast<float>(f.target_z()), static_cast<float>(f.target_x()), b.pos_z(),
                                    b.pos_x())
                        .distance;
    int32_t h;
    uint32_t u;
    // The range and the source of the margin bits change together. With a recorded kicker the
    // range is fixed at 80 and the bits come from the other team; otherwise the team threshold
    // shifts the range around 60 and the figure's own bits are used.
    if (ram::recorded_kicker(rdram) != 0) {
        h = 80;
        u = other_team(r, team_of(r, f)).timing_bits();
    } else {
        h = r.call<int32_t>(fn::get_team_setting_offset, f.addr(), 4u) + 60;
        u = f.random_bits();
    }
    const float d = f.target_distance();
    const float speed = b.speed();
    // Beyond the range the figure just runs at full speed. The other two tests catch a ball speed
    // or ball distance under 0.0001, either of which could put a zero into the divisions below.
    if (d > static_cast<float>(h) || trunc_w(speed * 10000.0f) == 0 || trunc_w(o * 10000.0f) == 0) {
        set_speed(f, f.full_speed());
        return;
    }
    // The margin is 8 to 11 units. With d 40, low bits 2, the ball 100 from the target and moving
    // at 5, there are 20 steps for 50 units, so the speed is 2.5.
    float s = (d + 8.0f + static_cast<float>(u & 3)) / (o / speed);
    if (s < 1.0f) {
        s = 1.0f;
    }
    set_speed(f, s);
}

void set_run_speed_for_ball_pursuit(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_run_speed_for_ball_pursuit);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const team_record o = other_team(r, t);
    // Positive when this figure is nearer to the ball than the first entry of the opponents'
    // distance list.
    const float lead = r.view<keyed_pair>(o.distance_list()).key() - f.ball_distance();
    const bool late_positive = r.call(fn::is_late_path_x_positive_for_team, f.addr()) == 1;
    // Full speed is the default; the branches below replace it with common_top_speed or leave it
    // alone.
    set_speed(f, f.full_speed());
    // The receiver of a pass keeps full speed, gets a tight arrival radius and skips the lead
    // bands altogether.
    if (f.pass_record() != 0 && r.view<pass_record>(f.pass_record()).receiver() == f.addr()) {
        f.arrival_radius() = static_cast<float>(pursuit_receiver_radius);
        return;
    }
    const uint32_t kicker = ram::power_shooter(rdram);
    if (kicker != 0 && ram::pursued_kick_figure(rdram) == f.addr() && ram::pursued_kick_other(rdram) != f.addr()) {
        const match_figure w = r.view<match_figure>(kicker);
        if (w.team() != f.team()) {
            const uint32_t level = t.level();
            // Both limits depend on the team's level. The kicker's random bits give 0 to 10 and
            // have to exceed the first limit, while the kick has to be more recent than the
            // second.
            if (w.random_bits() % 11u > r.at(ram::pursuit_cycle_threshold, level) &&
                ball(r).steps_since_kick() < r.at(ram::pursuit_counter_threshold, level)) {
                set_speed(f, common_top_speed);
            }
        }
    }
    // The lead falls into five bands. From -50 up to 50 full speed stays; from 100 upwards it is
    // always replaced; the bands between also ask about the late ball path and the ball's
    // distance. A lead of -70 with the ball 90 away and a positive late path gives
    // common_top_speed.
    const double l = lead;
    const float bd = f.ball_distance();
    bool top = false;
    if (l < -100.0) {
        top = late_positive;
    } else if (l < -50.0) {
        top = late_positive && bd > 80.0f;
    } else if (l < 50.0) {
        top = false;
    } else if (l < 100.0) {
        top = !late_positive && bd < 30.0f;
    } else {
        top = true;
    }
    // A false top doesn't restore full speed, so a speed set by the kick branch above survives.
    if (top) {
        set_speed(f, common_top_speed);
    }
}

void is_late_path_x_positive_for_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_late_path_x_positive_for_team);
    const match_figure f = r.arg<match_figure>();
    const float x = r.at(ram::ball_path_table, ram::late_path_step).x();
    // An x of exactly 0 answers 0 for either direction of attack.
    r.ret((attacks_plus_z(team_of(r, f)) ? x > 0.0f : x < 0.0f) ? 1u : 0u);
}

void set_attacking_run_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_attacking_run_speed);
    const match_figure f = r.arg<match_figure>();
    const team_record t = team_of(r, f);
    const float h = oriented(t, static_cast<float>(f.target_z()) - f.pos_z());
    // Backwards means the sideways distance is under three times the backward one, both cut to
    // whole units. With h at -10.7 a sideways distance of 29 qualifies and 30 doesn't. An h
    // between -1 and 0 is cut to 0 and never qualifies.
    if (h < 0.0f && std::abs(trunc_w(f.pos_x() - static_cast<float>(f.target_x()))) < 3 * std::abs(trunc_w(h))) {
        // A run mostly backwards.
        const float u = forward_position(r, f);
        const int32_t line = other_team(r, t).last_line();
        // Urgency depends on the opponents' last_line. For a line of 300, a forward position above
        // -300 gives common_top_speed over a short ramp, above -255 gives full speed, and anything
        // lower an easy 1.0 to 1.5.
        if (u > static_cast<float>(-line)) {
            float v = common_top_speed;
            if (t.half_dbc() >= 4 || u > static_cast<float>(45 - line)) {
                v = f.full_speed();
            }
            ramp(r, f, 15.0f, v, 1.5f);
        } else {
            ramp(r, f, 100.0f, 1.5f, 1.0f);
        }
        return;
    }
    float m = 1.5f + static_cast<float>(rating_2f(r, f)) * one_sixty_sixth;
    const uint8_t mode = t.team_mode();
    // Mode 1 boosts unconditionally, mode 16 only with a settled ball, mode 4 only for positions
    // with flag 0x8.
    const bool boost = mode == 1 || (mode == 16 && ball_settled(r, f)) ||
                       (mode == 4 && (position_of(r, f).flags() & 0x8) != 0);
    if (boost) {
        // The boost never ends below 2.28: a base of 1.5 gives 1.8 and is lifted, 2.0 gives 2.4,
        // and 3.0 gives 3.6 and is cut to 3.0.
        m = clamp_float(r, 1.2f * m, common_top_speed, ramp_ceiling);
    }
    ramp_by_tactic(r, f, 60.0f, m, 1.5f);
}

void set_positioning_run_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_positioning_run_speed);
    auto [f, m, k] = r.args<match_figure, int32_t, int32_t>();
    const uint8_t phase = play_phase(r);
    if (phase >= 10) {
        set_speed(f, common_top_speed);
        return;
    }
    // k shortens the ramps at the end of this routine. The cap keeps them at 60 - 25 = 35 and 40 -
    // 12 = 28 or longer.
    if (k > 25) {
        k = 25;
    }
    const team_record t = team_of(r, f);
    const position_record p = position_of(r, f);
    const float behind = oriented(t, f.pos_z() - static_cast<float>(f.target_z()));
    // The sign that counts depends on m: 1 looks at targets behind the figure, 2 skips the check,
    // and other values look at targets ahead.
    const bool lateral_check = (m == 1 && behind > 0.0f) || (m != 1 && m != 2 && behind < 0.0f);
    if (lateral_check && std::abs(trunc_w(f.pos_x() - static_cast<float>(f.target_x()))) < 3 * std::abs(trunc_w(behind))) {
        // Left at 1.3, the speed equals the near speed passed below, so the ramp is flat and
        // distance makes no difference. Only m == 1 can raise it.
        float v = 1.3f;
        if (m == 1) {
            const uint8_t index = p.position_index();
            if (t.ball_forward_z() < 0 || index == 8 || index == 10 ||
                (phase == 0 && r.call(fn::test_player_data_mask, f.addr(), 2048u, 0u) == 1)) {
                v = common_top_speed;
            }
        }
        ramp_by_tactic(r, f, 100.0f, v, 1.3f);
        return;
    }
    const int32_t rating = r.call<int32_t>(fn::scale_value_by_rating_30, f.addr());
    // The level scales the speed by 80 percent plus 5 per step. Level 2 with a rating of 66 gives
    // 0.9 * 1.97, about 1.77. Level 0 with rating 0 gives 1.04, which ramp_run_speed_by_tactic
    // lifts to the near speed of 1.3.
    const float v = static_cast<float>(80 + 5 * t.level()) * (static_cast<float>(rating) * one_ninety_ninth + 1.3f) * 0.01f;
    if ((t.flags_ea4() & 1) != 0 && (r.at(ram::position_flags_by_index, p.position_index()) & 0xE) != 0) {
        ramp_by_tactic(r, f, 16.0f, f.full_speed(), 1.3f);
        return;
    }
    const uint8_t mode = t.team_mode();
    if (mode == 5 || (ball_settled(r, f) && mode == 15)) {
        ramp_by_tactic(r, f, static_cast<float>(40 - (k >> 1)), f.full_speed(), 1.3f);
    } else {
        ramp_by_tactic(r, f, static_cast<float>(60 - k), v, 1.3f);
    }
}

void set_receiver_run_speed(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_receiver_run_speed);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    if (b.possessor() != 0 && b.possessor() != f.addr()) {
        ramp(r, f, 40.0f, f.full_speed(), 2.3f);
        return;
    }
    // From here on the figure needs a pass record, since the receive point is read from it.
    const pass_record pass = r.view<pass_record>(f.pass_record());
    const float o = bearing_between(r, b.pos_z(), b.pos_x(), static_cast<float>(pass.receive_z()),
                                    static_cast<float>(pass.receive_x()))
                        .distance;
    const float v = b.speed();
    if (trunc_w(v * 10000.0f) != 0 && trunc_w(o * 10000.0f) != 0) {
        const float frames = o / v;
        // A tiny distance and a fast ball can each pass the test above and still give a time under
        // 0.0001: 0.0002 at speed 5 is 0.00004. This keeps it out of the next division.
        if (trunc_w(frames * 10000.0f) == 0) {
            set_speed(f, f.full_speed());
            return;
        }
        // A ball 90 from the receive point at speed 3 takes 30 steps, so a target 75 away asks for
        // 2.5. The lower bound is tested first and therefore wins even over a smaller full_speed.
        float s = f.target_distance() / frames;
        if (s < common_top_speed) {
            s = common_top_speed;
        } else if (s > f.full_speed()) {
            s = f.full_speed();
        }
        set_speed(f, s);
        return;
    }
    if (f.ball_distance() < 30.0f) {
        ramp(r, f, 30.0f, f.full_speed(), common_top_speed);
    } else {
        set_speed(f, f.full_speed());
    }
}

void is_target_towards_attack(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_target_towards_attack);
    const match_figure f = r.arg<match_figure>();
    // Bearing 0 points along positive z and half a turn along negative z.
    const float attack = attacks_plus_z(team_of(r, f)) ? 0.0f : pi_f;
    const float diff = r.call<float>(fn::get_abs_angle_difference, f.target_angle().get(), attack);
    r.ret(static_cast<double>(diff) < ram::attack_direction_limit(rdram) ? 1u : 0u);
}

void mark_player_in_rotation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::mark_player_in_rotation);
    const match_figure f = r.arg<match_figure>();
    const uint32_t frame = ram::match_frame_counter(rdram);
    if (frame % 16 != 0 || r.call(fn::is_target_towards_attack, f.addr()) != 1) {
        return;
    }
    // Together with the test for frame 16 this gives a slot from 0 to 10 one frame in 176: slot 3
    // comes up at frame 80 and again at 256. Higher slots never match.
    if (frame % 11 != f.slot() || ball(r).possessor() == f.addr() || (player_of(r, f).level_byte() & 0xE0) != 0) {
        return;
    }
    // Bits 0x300 form one field, cleared before it is set to 0x100 so that no older value mixes
    // in; the other flags are kept.
    f.flags_c8() = (f.flags_c8() & ~0x300u) | 0x100u;
    f.mark() = static_cast<uint8_t>(1 + (ram::rotation_mark_choice(rdram) & 1));
}

void check_ball_timer_against_bearing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_ball_timer_against_bearing);
    const match_figure f = r.arg<match_figure>();
    const match_ball b = ball(r);
    const float a = r.call<float>(fn::get_abs_angle_difference, f.target_angle().get(), f.ball_bearing().get());
    const float side = std::fabs(console_sin(r, b.direction()));
    // The limit is 30 * side * (1 + cos a). A ball moving straight across gives 60 steps when the
    // two bearings agree, 30 at a quarter turn and 0 when they are opposite. A ball moving along z
    // gives 0, so the answer is then 0 as well.
    const int32_t limit = trunc_w(30.0f * (console_cos(r, a) * side + side));
    r.ret(static_cast<int32_t>(b.steps_since_kick()) < limit ? 1u : 0u);
}

// Works on the speed already in speed_limit, so it has to follow the routine that chose the speed;
// a second call would ease it again.
void ease_run_speed_when_near(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::ease_run_speed_when_near);
    const match_figure f = r.arg<match_figure>();
    const float bd = f.ball_distance();
    if ((f.flags_c0() & 0x2000) == 0 || !(bd < 100.0f)) {
        return;
    }
    float s = f.speed_limit();
    if (s >= 0.5f) {
        // Shrinks the part above 0.5 in proportion to the ball distance: 2.5 at 50 away becomes
        // 1.5. Slower speeds skip this and only meet the floor of 0.1.
        s = (s - 0.5f) * bd * 0.01f + 0.5f;
    }
    if (s < 0.1f) {
        s = 0.1f;
    }
    set_speed(f, s);
}

// Answers 1 when it has written a speed and 0 when it left the old one. A chance of 50 lets the
// remainders 51 to 199 through, 149 of 200 values; a chance of 199 or more never slows the figure.
void slow_down_by_team_chance(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::slow_down_by_team_chance);
    const match_figure f = r.arg<match_figure>();
    if (play_phase(r) == 3 || (ball(r).flags_b() & 0x40) != 0) {
        if (f.random_bits() % 200u > team_of(r, f).chance()) {
            ramp(r, f, 30.0f, 1.0f, 0.5f);
            r.ret(1u);
            return;
        }
    }
    r.ret(0u);
}

} // namespace

routine_table run_speed_routines() {
    // Holds the routines that take the rdram and context pair. Plain helpers such as ramp and
    // scale_value_by_rating have another signature and stay out.
    static constexpr routine_entry table[] = {
        US_ROUTINE(is_late_path_x_positive_for_team),
        US_ROUTINE(set_run_speed_to_meet_ball),
        US_ROUTINE(set_run_speed_for_ball_pursuit),
        US_ROUTINE(set_attacking_run_speed),
        US_ROUTINE(scale_value_by_rating_2f),
        US_ROUTINE(scale_value_by_rating_30),
        US_ROUTINE(set_positioning_run_speed),
        US_ROUTINE(get_wing_rating_factor),
        US_ROUTINE(set_run_speed_by_rating),
        US_ROUTINE(set_receiver_run_speed),
        US_ROUTINE(is_target_towards_attack),
        US_ROUTINE(mark_player_in_rotation),
        US_ROUTINE(is_ball_settled_for_team),
        US_ROUTINE(ramp_run_speed),
        US_ROUTINE(ramp_run_speed_by_tactic),
        US_ROUTINE(adjust_run_speed_for_tactic),
        US_ROUTINE(get_player_cycle_fraction),
        US_ROUTINE(check_ball_timer_against_bearing),
        US_ROUTINE(get_team_byte_threshold),
        US_ROUTINE(get_team_setting_offset),
        US_ROUTINE(ease_run_speed_when_near),
        US_ROUTINE(slow_down_by_team_chance),
    };
    return {match_player_section, table};
}

} // namespace us::match
