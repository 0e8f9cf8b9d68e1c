// Teammate selection: the filter driven by a role mask and an option word, the pickers built on
// it (option tables, aiming into the area, the near pass), and the lane tests that reject a
// teammate an opponent covers. The pass plans name their wishes through the option tables.
#include <cmath>

#include "tactics_access.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

using namespace tactics;

// One entry for each pitch slot. The candidate lists have this length too, so a picker that adds a
// figure at most once per pass of its loop cannot overrun them.
constexpr uint32_t list_entries = pitch_slots;
constexpr uint16_t no_pass_candidate = 0x1;
constexpr uint32_t never_chosen = 0x8000;
constexpr float behind_limit = 100.0f;
constexpr uint32_t behind_allowed = 0x4;
constexpr float min_ball_distance = 30.0f;
constexpr int32_t along_limit = 200;
constexpr int32_t across_limit = 200;
constexpr int32_t wide_limit = 200;
constexpr uint8_t running_behaviour = 19;
constexpr uint16_t high_roles = 0x700;
constexpr float lane_half_width = 30.0f;
constexpr float lane_angle_limit = 1.5707964f;
constexpr float lane_blocker_distance = 31.0f;
constexpr uint32_t ball_chasers = 3;
constexpr float chaser_distance = 50.0f;
constexpr uint32_t recent_passer_kept = 0x1000;
// Handled by pick_from_option_table. It also travels into the filter's option word, where no test
// reads it.
constexpr uint32_t keep_looking = 0x10000;

// Options of the filter.
namespace opt {
// Chooses between two lane tests. Leaving it out does not switch lane testing off.
constexpr uint32_t lane_blocked_test = 0x1;
// This and the next bit say what to do with a figure that passes, not which figures pass. If both
// are set, this one wins; if neither is, the search ends with 0.
constexpr uint32_t first = 0x2;
constexpr uint32_t random = 0x4;
constexpr uint32_t beyond_50 = 0x8;
constexpr uint32_t far_side = 0x10;
constexpr uint32_t beyond_200 = 0x20;
constexpr uint32_t ball_side = 0x40;
constexpr uint32_t forward_position = 0x80;
constexpr uint32_t level_or_ahead = 0x100;
constexpr uint32_t beyond_250 = 0x200;
constexpr uint32_t runners = 0x400;
constexpr uint32_t windows_near = 0x800;
constexpr uint32_t marked = 0x1000;
constexpr uint32_t no_high_roles = 0x2000;
constexpr uint32_t beyond_90 = 0x4000;
constexpr uint32_t onside = 0x8000;
// Unlike the other filter options this one lifts a limit: without it a candidate more than 200
// across from the figure is rejected.
constexpr uint32_t any_width = 0x20000;
constexpr uint32_t deep_central = 0x40000;
} // namespace opt

match_figure entry_figure(const routine& r, const team_record& t, uint32_t i) {
    // The index i is a rank in the team's distance list, not a slot; the list entry supplies the
    // index that leads to the figure.
    return listed_figure(r, t, r.view<keyed_pair>(t.distance_list() + i * keyed_pair::size).index());
}
uint16_t role_bits(const routine& r, const match_figure& c) {
    return r.at(ram::position_flags_by_index, r.view<position_record>(c.position_record()).position_index());
}
bool passes_lane(const routine& r, const match_figure& c, uint32_t options) {
    // Both tests answer nonzero for a covered teammate, hence the comparison with zero.
    return r.call((options & opt::lane_blocked_test) != 0 ? fn::is_pass_lane_blocked : fn::is_covered_by_ball_chasers, c.addr()) == 0;
}
bool onside(const routine& r, const match_figure& c, const team_record& t) {
    // A figure exactly level with the line counts as onside.
    return forward_position(r, c) <= static_cast<float>(opponents_line(r, t));
}
match_figure opponent(const routine& r, const team_record& t, uint32_t i) {
    // Opponents lie one after another in memory and are reached here by slot, without regard to
    // distance.
    return r.view<match_figure>(t.opponent_figures() + i * match_figure::size);
}

// The candidate list of a picker, kept in the module's memory as the game keeps it.
class candidate_list {
public:
    // The words live at a fixed address, but the count starts at 0 with each object, so entries
    // left by an earlier search are never picked.
    candidate_list(const routine& r, uint32_t addr) : r_(r), words_(r.span<uint32_t>(addr, list_entries)) {}
    void add(const match_figure& c) { words_[count_++] = c.addr(); }
    // An empty list gives 0 without drawing a random number; otherwise each entry is drawn by its
    // index.
    uint32_t pick() const { return count_ == 0 ? 0 : words_[random_below(r_, count_)].get(); }

private:
    const routine& r_;
    mem_span<uint32_t> words_;
    uint32_t count_ = 0;
};

// Steps 1 to 10 of the filter: whether the candidate passes.
bool passes_filter(const routine& r, const match_figure& f, const team_record& t, const match_ball& b, const match_figure& c,
                   uint32_t role_mask, uint32_t options) {
    if ((c.flags_c4() & no_pass_candidate) != 0) {
        return false;
    }
    const bool plus_z = attacks_plus_z(t);
    const float dz = c.pos_z() - f.pos_z();
    // "Behind" depends on the direction of attack, so the sign is mirrored. Attacking toward plus
    // z from z 200, a teammate at 90 gives dz -110 and is rejected, while one at 100 gives -100
    // and passes. The match flag lifts the limit for both directions.
    if (((!plus_z && dz > behind_limit) || (plus_z && dz < -behind_limit)) && (ram::match_state_flags_b(r.rdram()) & behind_allowed) == 0) {
        return false;
    }
    const uint16_t roles = role_bits(r, c);
    // A role mask of 0 rejects everyone, since at least one role bit must match.
    if ((roles & role_mask) == 0 || c.active() == 0 || (c.flags_c4() & never_chosen) != 0) {
        return false;
    }
    // This is the candidate's distance from the ball, not from the figure, and the distance
    // options below use it as well.
    const float d = c.ball_distance();
    if (d < min_ball_distance || c.addr() == f.addr()) {
        return false;
    }
    // Level means dz equal to 0, which passes in either direction of attack.
    if ((options & opt::level_or_ahead) != 0 && (plus_z ? dz < 0.0f : dz > 0.0f)) {
        return false;
    }
    if ((options & opt::forward_position) != 0 &&
        (!position_bits::forward::get(r.view<position_record>(c.position_record()).flags()) || int_abs(dz) > along_limit)) {
        return false;
    }
    if ((options & opt::runners) != 0 && (c.behaviour() != running_behaviour || int_abs(dz) > along_limit)) {
        return false;
    }
    const struct {
        uint32_t option;
        float least;
    } distances[] = {{opt::beyond_50, 50.0f}, {opt::beyond_90, 90.0f}, {opt::beyond_250, 250.0f}, {opt::beyond_200, 200.0f}};
    // Each set bit must hold, so when several are given the largest distance decides: with the 50
    // and 200 options, a candidate at 120 passes the first and fails the second. Exactly the least
    // distance is enough.
    for (const auto& m : distances) {
        if ((options & m.option) != 0 && d < m.least) {
            return false;
        }
    }
    // The product is positive when ball and candidate are on the same side of x 0. With the ball
    // at -50 and the candidate at 250 it is -12500, so the far-side option accepts and the
    // ball-side option rejects. Both also demand a width of at least 200.
    const float side = b.pos_x() * c.pos_x();
    const int32_t width = int_abs(c.pos_x());
    if ((options & opt::far_side) != 0 && (side > 0.0f || width < wide_limit)) {
        return false;
    }
    if ((options & opt::ball_side) != 0 && (side < 0.0f || width < wide_limit)) {
        return false;
    }
    if ((options & opt::onside) != 0 && !onside(r, c, t)) {
        return false;
    }
    // A bearing inside the windows rules a candidate out only beyond 80; a nearer one still
    // passes.
    if ((options & opt::windows_near) != 0 && r.call(fn::is_bearing_in_windows, c.addr()) != 0 && d > 80.0f) {
        return false;
    }
    // The sense is reversed here: a candidate that is clear within 40 is the one rejected.
    if ((options & opt::marked) != 0 && clear_within(r, c, 40)) {
        return false;
    }
    if (!passes_lane(r, c, options)) {
        return false;
    }
    if ((options & opt::no_high_roles) != 0 && (roles & high_roles) != 0) {
        return false;
    }
    // The width is measured from the figure that looks for a pass, whereas the side options above
    // measure from x 0.
    if ((options & opt::any_width) == 0 && int_abs(f.pos_x() - c.pos_x()) > across_limit) {
        return false;
    }
    if ((options & opt::deep_central) != 0 && (forward_position(r, c) < 244.0f || width > 145)) {
        return false;
    }
    return true;
}

void select_teammate_by_options(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::select_teammate_by_options);
    const auto [f, role_mask, options] = r.args<match_figure, uint32_t, uint32_t>();
    const team_record t = team_of(r, f);
    const match_ball b = named_ball(r);
    candidate_list list(r, ram::option_candidates);
    // Candidates come in the order of the team's distance list, so the "first" option returns the
    // best-ranked figure that passes, and a style hit below also favours earlier entries.
    for (uint32_t i = 0; i < list_entries; i++) {
        const match_figure c = entry_figure(r, t, i);
        if (!passes_filter(r, f, t, b, c, role_mask, options)) {
            continue;
        }
        if ((options & opt::first) != 0) {
            r.ret(c.addr());
            return;
        }
        if ((options & opt::random) != 0) {
            // In random mode a candidate whose style check succeeds is taken at once, ahead of any
            // already collected. The others wait in the list for the draw at the end.
            if (style(r, c, 8, 1)) {
                r.ret(c.addr());
                return;
            }
            list.add(c);
        }
    }
    r.ret((options & opt::random) != 0 ? list.pick() : 0);
}

void pick_from_option_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_from_option_table);
    // Named copies of the arguments, which the lambdas below capture.
    const auto arguments = r.args<match_figure, uint32_t, uint32_t, uint32_t>();
    const match_figure f = std::get<0>(arguments);
    const uint32_t table = std::get<1>(arguments);
    const uint32_t n = std::get<2>(arguments);
    const uint32_t extra = std::get<3>(arguments);
    // The table holds n pairs of halfwords: a role mask, then its options.
    const mem_span<uint16_t> entries = r.span<uint16_t>(table, 2 * n);
    uint32_t i = random_below(r, n);
    const auto next = [&] { i = i + 1 == n ? 0 : i + 1; };
    // The walk starts at a random pair and goes round once, so each pair is tried at most one
    // time. With n 3 and a start at 2 the order is 2, 0, 1.
    for (uint32_t tries = 0; tries < n; tries++) {
        const uint32_t c = r.call(fn::select_teammate_by_options, f.addr(), uint32_t{entries[2 * i]}, entries[2 * i + 1] | extra);
        // A teammate that counts as a recent passer is normally passed over, which keeps the ball
        // from going straight back. The extra bits are added to the options of each pair before
        // the search.
        if (c != 0 && !recent_passer(r, f, c)) {
            r.ret(c);
            return;
        }
        // The figure's own bit allows the recent passer after all. It is returned at once unless
        // the caller asked to keep looking; in that case the walk moves to the next pair with the
        // same wrap as next().
        if (c != 0 && (f.random_bits() & recent_passer_kept) != 0) {
            i++;
            if ((extra & keep_looking) == 0) {
                r.ret(c);
                return;
            }
            i = i >= n ? 0 : i;
            continue;
        }
        next();
    }
    r.ret(0);
}

void pick_teammate_aiming_into_rect(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_teammate_aiming_into_rect);
    const auto [f, flags] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    // The rectangle is chosen by the direction of attack: 0 toward plus z, 1 the other way.
    const uint32_t area = attacks_plus_z(t) ? 0 : 1;
    candidate_list list(r, ram::aiming_candidates);
    for (uint32_t slot = 0; slot < pitch_slots; slot++) {
        // Goes by team slot and not by distance, so an early style hit below favours low slots.
        const match_figure c = team_figure(r, t, slot);
        if (c.active() == 0 || c.addr() == f.addr() || ((flags & opt::onside) != 0 && !onside(r, c, t)) || !passes_lane(r, c, flags)) {
            continue;
        }
        // The point tested is where the teammate is heading, not where it stands. A result of 0
        // keeps the candidate.
        if (r.call(fn::classify_point_against_chosen_rect, static_cast<float>(c.target_z()), static_cast<float>(c.target_x()), area) != 0) {
            continue;
        }
        list.add(c);
        if (style(r, c, 8, 1)) {
            r.ret(c.addr());
            return;
        }
    }
    r.ret(list.pick());
}

void find_near_pass_target(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_near_pass_target);
    const auto [f, flags] = r.args<match_figure, uint32_t>();
    const team_record t = team_of(r, f);
    // The lower bound for the forward position follows the opponents' last defender. With that
    // value at -300 the bound is 160, so a teammate needs a truncated forward position from 161 to
    // 343.
    const int32_t behind = -140 - opponents_of(r, t).last_defender_z();
    // Rolled once before the loop, so all candidates are judged by the same outcome.
    const bool short_pass = setting_rolls(r, f, short_pass_field);
    for (uint32_t i = 0; i < list_entries; i++) {
        const match_figure c = entry_figure(r, t, i);
        if (c.addr() == f.addr() || c.active() == 0 || ((flags & opt::onside) != 0 && !onside(r, c, t)) || !passes_lane(r, c, flags)) {
            continue;
        }
        const float d = c.ball_distance();
        if (!(d > 40.0f && d < 150.0f)) {
            continue;
        }
        const int32_t across = int_abs(f.pos_x() - c.pos_x());
        // With the short-pass choice in force only the width of less than 60 counts. A candidate
        // that misses it is skipped and does not get a second chance under the general limits
        // below.
        if (data_mask(r, f, 0x800, 0) && short_pass) {
            if (across < 60) {
                r.ret(c.addr());
                return;
            }
            continue;
        }
        const int32_t ahead = trunc_w(forward_position(r, c));
        if (behind < ahead && ahead < 344 && int_abs(f.pos_z() - c.pos_z()) < 70 && across < 100 && int_abs(c.pos_x()) < 344) {
            r.ret(c.addr());
            return;
        }
    }
    r.ret(0);
}

void is_pass_lane_blocked(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_pass_lane_blocked);
    const match_figure c = r.arg<match_figure>();
    const team_record t = team_of(r, c);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure o = opponent(r, t, i);
        // An opponent farther from the ball than the receiver cannot stand between them, so it is
        // left out; one at equal distance is still tested.
        if (o.active() == 0 || (o.flags_c4() & no_pass_candidate) != 0 || o.ball_distance() > c.ball_distance()) {
            continue;
        }
        const float a = r.call<float>(fn::get_abs_angle_difference, o.ball_bearing().get(), c.ball_bearing().get());
        // Beyond a quarter turn the opponent is on the other side of the ball. This comes before
        // the nearness test, so even a very close opponent does not block from behind.
        if (a > lane_angle_limit) {
            continue;
        }
        const float d = o.ball_distance();
        // Close to the ball the opponent blocks without any angle test. It also keeps the square
        // root below valid: at 31 the value under it is 961 - 900 = 61, while under 30 it would be
        // negative.
        if (d < lane_blocker_distance) {
            r.ret(1);
            return;
        }
        // The half-angle under which a circle of radius 30 around the opponent is seen from the ball.
        const float half = std::fabs(r.call<float>(engine::fn::atan2_by_table, lane_half_width, std::sqrt(d * d - 900.0f)));
        if (a < half) {
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

void is_covered_by_ball_chasers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_covered_by_ball_chasers);
    const match_figure c = r.arg<match_figure>();
    const team_record o = opponents_of(r, team_of(r, c));
    for (uint32_t i = 0; i < ball_chasers; i++) {
        const match_figure chaser = entry_figure(r, o, i);
        // A skipped entry still uses up one of the three places; no fourth opponent is looked at
        // in its stead.
        if (chaser.active() == 0 || (chaser.flags_c4() & no_pass_candidate) != 0) {
            continue;
        }
        // Leaving the loop, rather than skipping, relies on the list being ordered by distance:
        // once one is beyond 50, so are those after it.
        if (chaser.ball_distance() > chaser_distance) {
            break;
        }
        const float a = r.call<float>(fn::get_abs_angle_difference, chaser.ball_bearing().get(), c.ball_bearing().get());
        // The limit is held as a double, so the angle is widened for the comparison.
        if (static_cast<double>(a) < ram::chaser_cover_angle(rdram)) {
            r.ret(1);
            return;
        }
    }
    r.ret(0);
}

void is_bearing_in_windows(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_bearing_in_windows);
    const double b = r.arg<match_figure>().ball_bearing();
    const auto w = [&](uint32_t i) { return r.at(ram::candidate_bearing_windows, i).get(); };
    // Two separate open ranges; a bearing exactly on a bound is outside. The bounds are compared
    // as plain numbers, with no wrap round the circle.
    r.ret((w(0) < b && b < w(1)) || (w(2) < b && b < w(3)) ? 1 : 0);
}

void is_clear_of_figures_within(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_clear_of_figures_within);
    const auto [f, radius] = r.args<match_figure, int32_t>();
    const team_record t = team_of(r, f);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure o = opponent(r, t, i);
        if (o.ordering_mark() == 0 || (o.model_flags_copy() & 1) != 0) {
            continue;
        }
        // The radius is inclusive: an opponent at exactly 40 makes a figure not clear within 40.
        // One such opponent settles the answer.
        if (distance(r, f.pos_z(), f.pos_x(), o.pos_z(), o.pos_x()) <= static_cast<float>(radius)) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

void get_first_ranked_opponent(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_first_ranked_opponent);
    // Rank 0 of the other team's distance list, returned without looking at whether that figure is
    // active.
    r.ret(entry_figure(r, opponents_of(r, team_of(r, r.arg<match_figure>())), 0).addr());
}

} // namespace

routine_table teammate_selection_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(pick_teammate_aiming_into_rect),
        US_ROUTINE(find_near_pass_target),
        US_ROUTINE(select_teammate_by_options),
        US_ROUTINE(pick_from_option_table),
        US_ROUTINE(is_bearing_in_windows),
        US_ROUTINE(is_clear_of_figures_within),
        US_ROUTINE(is_pass_lane_blocked),
        US_ROUTINE(is_covered_by_ball_chasers),
        US_ROUTINE(get_first_ranked_opponent),
    };
    return {tactics_section, table};
}

} // namespace us::match
