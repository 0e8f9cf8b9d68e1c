// The loose-ball chaser of the team in possession: one figure sent for the ball by the first
// rule that applies, sometimes a second runner beside it, their codes by the touch timer and
// the team's urgency level.
#include "us_match/routines.hpp"

#include <algorithm>
#include <cmath>

#include "team_access.hpp"

namespace us::match {
namespace {

using namespace team;

constexpr uint8_t release_code = 0;
constexpr uint8_t third_player_code = 7;
constexpr uint8_t second_runner_code = 24;
constexpr uint8_t chase_code = 25;
constexpr uint8_t flagged_chase_code = 38;
constexpr uint8_t designated_code = 44;
constexpr uint8_t front_role_code = 57;
constexpr uint8_t kicker_code = 58;
constexpr uint8_t flagged_kick_code = 59;
constexpr uint8_t urgent_chase_code = 61;
constexpr uint8_t flagged_designated_code = 62;
constexpr uint8_t flagged_search_code = 130;
constexpr uint8_t counted_code = 133;
constexpr uint32_t ball_stop_step = 0x80;  // ball word +0x60
constexpr uint32_t ball_flagged = 0x1;
constexpr uint32_t ball_flag_1000 = 0x1000;
constexpr uint16_t front_check_flag = 0x4;  // halfword 0x802DBD78
constexpr uint32_t front_role_mark = 0x8;   // figure +0xC0
constexpr uint32_t careful_player = 0x1000; // team_player word +4
constexpr int32_t default_interception_steps = 15;

// Reads the table at level with no range check here, so callers must pass an index the table
// holds. The entry routine clamps it to 0..4 before handing it on.
int32_t timer_threshold(const routine& r, uint32_t level) { return r.at(ram::chaser_timer_thresholds, level); }
uint32_t first_interceptor(const routine& r, const team_record& t, int32_t n) {
    return r.call<uint32_t>(fn::find_first_interceptor, t.addr(), n);
}


// The ball marker's point {x, z}.
struct marker_point {
    float x;
    float z;
};
marker_point ball_marker_point(const routine& r) {
    const mem_span<float> m = r.span<float>(ram::ball_marker(r.rdram()), 3);
    return {m[0], m[2]};
}

// The search takes z before x, the reverse of the order in marker_point. Swapping the two would
// still compile and would search around the wrong spot.
uint32_t nearest_to_marker(const routine& r, const team_record& t) {
    const marker_point m = ball_marker_point(r);
    return r.call<uint32_t>(fn::find_nearest_available_player, t.addr(), m.z, m.x);
}

void is_kick_type_25_to_29(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_kick_type_25_to_29);
    const uint16_t k = ball(r).kick_type();
    r.ret(k >= 25 && k <= 29 ? 1u : 0u);
}

// Answers with one of three codes. While the other side touched last and the timer is under the
// threshold less 2, it returns 0, the release code: with a threshold of 20, timer 17 gives 0 and
// 18 goes on. After that it returns a when the ball is slow and another listed figure is close to
// it, and b otherwise.
void pick_chaser_code_by_timer(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_chaser_code_by_timer);
    const auto [t, f, a, b, level] = r.args<team_record, uint32_t, uint32_t, uint32_t, uint32_t>();
    if (!of_team(r, last_toucher(r), t) && int32_t{touch_timer(r)} < timer_threshold(r, level) - 2) {
        r.ret(0u);
        return;
    }
    const match_figure nearest = listed_figure(r, t, list_entry(r, t.distance_list(), 0).index());
    const uint8_t mode = t.team_mode();
    // All five tests must hold for a. The figure at the head of the distance list must not be f
    // itself, so a chaser who is already that figure gets b however slow the ball is.
    if (ball(r).speed() < 1.5f && mode != 1 && mode != 2 && nearest.addr() != f && nearest.ball_distance() < 30.0f) {
        r.ret(a);
        return;
    }
    r.ret(b);
}
uint8_t code_by_timer(const routine& r, const team_record& t, uint32_t f, uint8_t a, uint8_t b, uint32_t level) {
    return static_cast<uint8_t>(r.call<uint32_t>(fn::pick_chaser_code_by_timer, t.addr(), f, uint32_t{a}, uint32_t{b}, level));
}

// Returns 1 only after every opposing slot has been checked. An opponent exactly at the radius
// counts as near, while inactive figures and those pushing the ball are skipped before any
// distance is taken.
void is_free_of_opponents(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_free_of_opponents);
    const auto [f, radius] = r.args<match_figure, float>();
    const team_record t = team_of(r, f);
    for (uint32_t k = 0; k < pitch_slots; k++) {
        const match_figure o = opponent_in_slot(r, t, k);
        if (o.active() == 0 || figure_c4::pushing_ball::get(o.flags_c4())) {
            continue;
        }
        if (r.call<float>(fn::get_distance_2d, f.pos_z().get(), f.pos_x().get(), o.pos_z().get(), o.pos_x().get()) <= radius) {
            r.ret(0u);
            return;
        }
    }
    r.ret(1u);
}

// The result is inverted: 0 means the figure qualifies, and the caller tests for 0 to switch to
// the front role code. It also sets a flag on the figure in that case, so the call is not a pure
// query.
void check_front_role_in_attack_area(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_front_role_in_attack_area);
    const match_figure f = r.arg<match_figure>();
    const match_figure toucher = figure_at(r, last_toucher(r));
    const uint16_t mask = role_mask(r, f);
    // Any of the low three role bits is enough alone. Bits 3 to 7 count only with the forward
    // position flag, so a mask of 0x10 passes for a forward and fails for others.
    const bool front = (mask & 0x7) != 0 || ((mask & 0xFE) != 0 && position_bits::forward::get(position_of(r, f).flags()));
    if (oriented(team_of(r, toucher), toucher.pos_z()) > 304.0f && forward_position(r, f) < 264.0f &&
        std::fabs(f.pos_x()) < 150.0f && front) {
        f.flags_c0() |= front_role_mark;
        r.ret(0u);
        return;
    }
    r.ret(1u);
}

// Turns a chance value into a wait, taken as the remainder of the last toucher's random bits. A
// higher chance shrinks the divisor and so the longest wait. A figure of 0 is accepted and uses
// the team's chance with the computer player's shift.
void get_player_chance_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_player_chance_value);
    const auto [t, f] = r.args<team_record, uint32_t>();
    int32_t c = t.chance();
    bool human = false;
    if (f != 0) {
        const match_figure p = figure_at(r, f);
        human = figure_e6::human::get(p.control_flags());
        if ((r.view<team_player>(p.player()).match_flags() & careful_player) != 0) {
            const double m = ram::chance_reference(rdram);
            const double h = team_of(r, p).chance();
            // For a player with this flag, a shortfall against the reference counts double. With a
            // reference of 100 and a team chance of 80 the gap is 20 and c becomes 60; the floor
            // of 0 keeps the shift below from working on a negative value.
            const int32_t gap = trunc_w(m - h);
            if (gap > 0) {
                c = std::max(0, trunc_w(m - 2.0 * gap));
            }
        }
    }
    // A human's chance is scaled down four times more than a computer player's. For c = 80 the
    // human gets s = 2 and a divisor of 30, the other gets s = 10 and a divisor of 22.
    const int32_t s = human ? c >> 5 : c >> 3;
    const uint32_t cycle = figure_at(r, last_toucher(r)).random_bits();
    r.ret(r.rem(static_cast<int32_t>(cycle), 32 - s));
}

// Returns 0 with nothing changed for other kick types. A return of 1 means the designated figure
// is already written, so the caller must stop there and not choose again.
void choose_receiver_of_kick_type_4(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_receiver_of_kick_type_4);
    const team_record t = r.arg<team_record>();
    if (ball(r).kick_type() != 4) {
        r.ret(0u);
        return;
    }
    const uint32_t receiver = first_interceptor(r, t, default_interception_steps);
    const int32_t v = r.call<int32_t>(fn::get_player_chance_value, t.addr(), receiver);
    const int32_t timer = touch_timer(r);
    // Outside team mode 7 the receiver waits 15 longer: for v = 12 he goes at timer 12 in mode 7
    // and at 27 in other modes. Until then he holds the release code but is already named for the
    // ball and designated.
    const bool go = t.team_mode() == 7 ? timer >= v : timer >= v + 15;
    const match_figure f = figure_at(r, receiver);
    f.behaviour() = go ? chase_code : release_code;
    name_for_ball(r, f);
    t.designated_figure() = receiver;
    // Of the two recorded figures, the second is looked at only if the first is not in this team.
    // The comparison with the receiver keeps the code just given to him from being overwritten by
    // the release code.
    uint32_t other = ram::kick_4_figure_a(rdram);
    if (!of_team(r, other, t)) {
        other = ram::kick_4_figure_b(rdram);
    }
    if (of_team(r, other, t) && other != receiver) {
        assign(figure_at(r, other), release_code);
    }
    r.ret(1u);
}

// The rules are tried in order and each returns at once, so moving one changes who wins when
// several apply. The chosen figure gets his code here; the caller does the naming and designation
// from the returned address.
void choose_chaser_in_open_play(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_chaser_in_open_play);
    const auto [t, level] = r.args<team_record, uint32_t>();
    const match_ball b = ball(r);
    const uint32_t shooter = match::ram::power_shooter(rdram);
    if (shooter != 0 && ram::power_shooter_count(rdram) != 0) {
        give(r, shooter, counted_code);
        // The count falls by one per call that takes this branch. A count of 3 holds the shooter
        // for three calls and the fourth falls through to the later rules; the test for nonzero
        // above keeps the halfword from wrapping.
        ram::power_shooter_count(rdram) = static_cast<uint16_t>(ram::power_shooter_count(rdram) - 1);
        r.ret(shooter);
        return;
    }
    if (const uint32_t k = match::ram::recorded_kicker(rdram); k != 0) {
        give(r, k, kicker_code);
        r.ret(k);
        return;
    }
    if (kick_type_25_to_29(r)) {
        give(r, b.last_touch(), kicker_code);
        r.ret(b.last_touch().get());
        return;
    }
    // The receiver a pass marked, while a controlled player's touch is recent; a ball a player
    // lost without passing marks none, and the rules below choose.
    if (const uint32_t f = ram::marked_runner(rdram);
        f != 0 && (match::ram::play_state(rdram) & front_check_flag) != 0 && touch_timer(r) <= 59) {
        give(r, f, chase_code);
        r.ret(f);
        return;
    }
    if (const uint32_t d = t.designated_receiver(); d != 0) {
        give(r, d, designated_code);
        r.ret(d);
        return;
    }
    if (of_team(r, b.last_touch(), t)) {
        uint32_t chaser = b.named_figure(0);
        uint8_t code = third_player_code;
        if (chaser == 0) {
            chaser = first_interceptor(r, t, default_interception_steps);
            code = chase_code;
            // Bits 2 to 4 of the timing bits give a window of 0 to 7. Timing bits of 0x14 give 5,
            // so the urgent code is possible at timers 0 to 4, and a window of 0 rules it out.
            const uint32_t early = (t.timing_bits() >> 2) & 7;
            if (touch_timer(r) < early && b.kick_type() == 3 && t.ball_forward_z() > 394 &&
                (figure_at(r, chaser).ball_distance() > 150.0f || us::ram::restart_phase(rdram) == 9)) {
                code = urgent_chase_code;
            }
        }
        // This runs after the code is chosen because it overrides it, whether the chaser was a
        // named figure or came from the search.
        if (r.call<uint32_t>(fn::check_front_role_in_attack_area, chaser) == 0) {
            code = front_role_code;
        }
        give(r, chaser, code);
        r.ret(chaser);
        return;
    }
    // Here the other side touched last. The code may come back as 0, yet the figure is still
    // returned and so still becomes the designated one.
    const uint32_t f = first_interceptor(r, t, default_interception_steps);
    give(r, f, code_by_timer(r, t, f, urgent_chase_code, chase_code, level));
    r.ret(f);
}

int32_t drop_steps(const routine& r) {
    // A negative answer is replaced by the default of 15 steps. Zero is a valid answer and is
    // passed on.
    const int32_t n = r.call<int32_t>(fn::find_ball_drop_step);
    return n < 0 ? default_interception_steps : n;
}

// The second runner beside the chaser: named for the ball with code 24.
void send_second_runner(const routine& r, uint32_t g) {
    const match_figure f = figure_at(r, g);
    // The second runner is marked only by his code and the naming. He is not returned, so the
    // designated figure stays the chaser.
    f.behaviour() = second_runner_code;
    name_for_ball(r, f);
}

// Follows the same first-match pattern as the open play chooser with its own set of codes. Each
// path gives the code before returning, and the wrapper below stores the result.
uint32_t flagged_chaser(const routine& r, const team_record& t, uint32_t level) {
    const match_ball b = ball(r);
    if (const uint32_t k = match::ram::recorded_kicker(r.rdram()); k != 0) {
        give(r, k, flagged_chase_code);
        return k;
    }
    if (kick_type_25_to_29(r)) {
        give(r, b.last_touch(), flagged_kick_code);
        return b.last_touch();
    }
    if (const uint32_t d = t.designated_receiver(); d != 0) {
        give(r, d, flagged_designated_code);
        return d;
    }
    if ((b.flags_a() & ball_flag_1000) != 0 && b.request_figure() == 0) {
        // The search leaves the last toucher out.
        const match_figure toucher = figure_at(r, b.last_touch());
        // The old value is saved and written back, not a fixed 1, so a toucher who was inactive
        // stays inactive. It must be restored before leaving, because other checks such as
        // is_free_of_opponents skip inactive figures.
        const uint16_t active = toucher.active();
        toucher.active() = 0;
        const uint32_t f = first_interceptor(r, t, 10);
        toucher.active() = active;
        give(r, f, flagged_search_code);
        return f;
    }
    if (r.call<uint32_t>(fn::is_ball_marker_in_attack_area, t.first_figure().get()) != 0) {
        uint32_t f = b.request_figure();
        if (f == 0) {
            f = first_interceptor(r, t, drop_steps(r));
        }
        // A marked runner beats both the requested figure and the searched one, and returns before
        // the second runner is considered.
        if (const uint32_t m = ram::marked_runner(r.rdram()); m != 0 && touch_timer(r) < 60) {
            give(r, m, flagged_chase_code);
            return m;
        }
        give(r, f, flagged_chase_code);
        // The second runner goes only if he is not the chaser and has one of the 0x700 roles or a
        // forward position. Without the g != f test the chaser's code would be replaced by the
        // runner's.
        if (ram::second_chaser_blocked(r.rdram()) == 0) {
            const uint32_t g = nearest_to_marker(r, t);
            const match_figure gf = figure_at(r, g);
            if (g != f && (has_role(r, gf, 0x700) || position_bits::forward::get(position_of(r, gf).flags()))) {
                send_second_runner(r, g);
            }
        }
        return f;
    }
    if (play_phase(r) == 0 && r.call<uint32_t>(fn::is_own_keeper_kick, t.addr()) != 0) {
        const uint32_t f = first_interceptor(r, t, drop_steps(r));
        // This code is provisional. It stands if the same figure is nearest to the marker or the
        // keys differ by 50 or less; otherwise the chaser is given the plain flagged code and a
        // second figure is sent.
        give(r, f, flagged_designated_code);
        const uint32_t g = nearest_to_marker(r, t);
        if (g != f) {
            // The list's keys are read at the two players' slots.
            const float kg = list_entry(r, t.distance_list(), figure_at(r, g).slot()).key();
            const float kf = list_entry(r, t.distance_list(), figure_at(r, f).slot()).key();
            if (std::fabs(kg - kf) > 50.0f) {
                give(r, f, flagged_chase_code);
                send_second_runner(r, g);
            }
        }
        return f;
    }
    uint32_t f = b.request_figure();
    if (f == 0) {
        f = first_interceptor(r, t, drop_steps(r));
    }
    uint8_t code = 0;
    if (of_team(r, b.last_touch(), t)) {
        if (const uint32_t m = ram::marked_runner(r.rdram()); m != 0 && touch_timer(r) <= 59) {
            f = m;
        }
        // The marker's z is turned to the chaser's team direction, then the key of the third entry
        // in the other team's position list is added.
        const float z = r.call<float>(fn::orient_coordinate_for_team, f, ball_marker_point(r).z) +
                        r.view<keyed_pair>(other_team(r, t).position_list() + 2 * keyed_pair::size).key();
        // Any one of the three is enough for code 24: z past 60, no opponent within 60, or a ball
        // moving more than a quarter of pi off the attacking direction. For a team attacking plus
        // z, a direction of 1.0 differs by 1.0 from 0 and qualifies.
        if (z > 60.0f || r.call<uint32_t>(fn::is_free_of_opponents, f, 60.0f) != 0 ||
            abs_difference(r, b.direction(), attacks_plus_z(t) ? 0.0f : pi_f) > 0.7853982f) {
            code = second_runner_code;
        } else {
            code = flagged_chase_code;
        }
    } else {
        code = code_by_timer(r, t, f, second_runner_code, flagged_chase_code, level);
    }
    give(r, f, code);
    return f;
}

// Wraps the rules so that whichever one returns, its figure is stored in a single place.
void choose_chaser_on_flagged_ball(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_chaser_on_flagged_ball);
    const auto [t, level] = r.args<team_record, uint32_t>();
    const uint32_t f = flagged_chaser(r, t, level);
    t.flagged_ball_figure() = f;
    r.ret(f);
}

// Entry point of the choice: it settles the level, lets one of the choosers pick and code a
// figure, then applies the kick type 16 and kicker overrides before writing the designated figure.
// Both early returns before that point leave it as it stands.
void choose_loose_ball_chaser_in_possession(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_loose_ball_chaser_in_possession);
    const team_record t = r.arg<team_record>();
    const team_record o = other_team(r, t);
    const int32_t lead = int32_t{t.goals()} - int32_t{o.goals()} >= 2 ? 1 : 0;
    // A lead of two goals or more lowers the level by one. Level 3 at 3-1 becomes 2, and level 0
    // stays 0 because of the clamp, which also keeps the table index in range.
    const uint32_t level = static_cast<uint32_t>(std::clamp(int32_t{t.level()} - lead, 0, 4));
    const match_ball b = ball(r);
    if ((b.flags_a() & ball_stop_step) != 0) {
        return;
    }
    uint32_t k = 0;
    if ((b.flags_a() & ball_flagged) != 0) {
        k = r.call<uint32_t>(fn::choose_chaser_on_flagged_ball, t.addr(), level);
    } else {
        if (r.call<uint32_t>(fn::choose_receiver_of_kick_type_4, t.addr()) == 1) {
            return;
        }
        k = r.call<uint32_t>(fn::choose_chaser_in_open_play, t.addr(), level);
    }
    uint32_t n = k;
    const int32_t threshold = timer_threshold(r, level) - (t.team_mode() == 1 ? 2 : 0);
    const uint32_t toucher = b.last_touch();
    if (b.kick_type() == 16 && toucher != 0 && !of_team(r, toucher, t) && int32_t{touch_timer(r)} < threshold) {
        // The chosen figure is held back with the release code but n still refers to him, so he is
        // designated and named below while he waits.
        if (k != 0) {
            give(r, k, release_code);
        }
    } else if (of_team(r, b.kicker(), t)) {
        // The kicker takes over as the designated figure. The figure chosen earlier keeps the code
        // he was given.
        give(r, b.kicker(), kicker_code);
        n = b.kicker();
    }
    // Written even when n is 0, which clears the previous choice. The return that follows keeps
    // figure 0 from being named.
    t.designated_figure() = n;
    if (n == 0) {
        return;
    }
    name_for_ball(r, figure_at(r, n));
    // This comes last so that it wins over every code given above. The figure stays designated and
    // named; only his code is released.
    if (ram::second_chaser_blocked(rdram) != 0 && n == toucher) {
        give(r, n, release_code);
    }
}

} // namespace

routine_table loose_ball_chaser_routines() {
    // Static storage keeps the entries alive after the function returns.
    static constexpr routine_entry table[] = {
        US_ROUTINE(choose_loose_ball_chaser_in_possession),
        US_ROUTINE(choose_chaser_on_flagged_ball),
        US_ROUTINE(choose_chaser_in_open_play),
        US_ROUTINE(choose_receiver_of_kick_type_4),
        US_ROUTINE(is_kick_type_25_to_29),
        US_ROUTINE(pick_chaser_code_by_timer),
        US_ROUTINE(is_free_of_opponents),
        US_ROUTINE(check_front_role_in_attack_area),
        US_ROUTINE(get_player_chance_value),
    };
    return {match_player_section, table};
}

} // namespace us::match
