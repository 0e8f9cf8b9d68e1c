// Computer tactic scores: the team factors, the rule that spaces the computer's changes in time,
// and the formation and strategy scores that speak for raising or lowering a kind or an index.
#include <cstdlib>

#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

int32_t weight(const routine& r, uint32_t table, int32_t index) {
    return r.span<int8_t>(table + static_cast<uint32_t>(index), 1)[0];
}

void get_team_tactic_factor(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_tactic_factor);
    const auto [side, n] = r.args<int8_t, uint8_t>();
    const uint32_t id = side_team(r, side).team_id();
    const uint8_t pair = r.span<uint8_t>(ram::team_factor_nibbles + 4 * id + n / 2, 1)[0];
    const uint32_t v = n % 2 == 0 ? pair >> 4 : pair & 0x0F;
    const uint32_t table = n >= 6 ? ram::marking_team_factors : ram::team_factors;
    r.ret(r.span<float>(table + 4 * v, 1)[0].get());
}

struct change_rule {
    uint32_t windows;
    uint32_t last_offset; // 0: none
    int32_t gap;
};

int32_t change_too_soon(const routine& r, int8_t side, uint8_t kind) {
    const change_rule rule = kind == 0   ? change_rule{ram::formation_change_windows, 0x11D8, 45}
                             : kind == 1 ? change_rule{ram::strategy_change_windows, 0x11DE, 45}
                             : kind == 2 ? change_rule{ram::marking_change_windows, 0x11E4, 60}
                                         : change_rule{ram::other_change_windows, 0, 0};
    if (r.call<uint32_t>(engine::fn::is_match_scene_mode_set) == 0 ||
        r.call<uint32_t>(gfx2d::fn::test_scene_mode_11_period) == 0 ||
        r.call<uint32_t>(gfx2d::fn::test_scene_mode_12_period) == 0) {
        return 0;
    }
    const uint32_t period = ::us::ram::match_period(r.rdram());
    const int32_t started = ram::match_started(r.rdram());
    if (period == 0 && started == 0) {
        return 1;
    }
    const int16_t now = r.call<int16_t>(gfx2d::fn::sum_setting_halfwords);
    const mem_span<int8_t> window = r.span<int8_t>(rule.windows + 4 * period, 4);
    const int32_t length = period_length(r, period);
    const int32_t lo = r.div(window[0] * length, int32_t{window[1]});
    const int32_t hi = r.div(window[2] * length, int32_t{window[3]});
    const int32_t clock = match::ram::play_seconds_elapsed(r.rdram());
    if (lo >= clock || clock >= hi) {
        return 1;
    }
    if (started == 0 && r.call<uint32_t>(scene3d::fn::get_random_below, 5u) != 0) {
        return 1;
    }
    const team_record team = side_team(r, side);
    const int16_t last = rule.last_offset == 0 ? int16_t{0} : r.span<int16_t>(team.addr() + rule.last_offset, 1)[0].get();
    if (last < 0) {
        return 0;
    }
    const int32_t gap = r.div(rule.gap * length, int32_t{ram::reference_period_length(r.rdram())});
    return static_cast<int16_t>(now - last) < gap ? 1 : 0;
}

void tactic_change_too_soon(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::tactic_change_too_soon);
    const auto [side, kind] = r.args<int8_t, uint8_t>();
    r.ret(change_too_soon(r, side, kind));
}

void lerp_clamped_s16(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::lerp_clamped_s16);
    const auto [x0, x1, at, y0, y1] = r.args<int16_t, int16_t, int16_t, int16_t, int16_t>();
    const int32_t x = r.call<int32_t>(engine::fn::clamp_int, int32_t{at}, int32_t{x0}, int32_t{x1});
    if (x1 == x0) {
        r.ret(int16_t{y0});
        return;
    }
    r.ret(static_cast<int16_t>(r.div(x1 * y0 - x0 * y1 + x * (y1 - y0), x1 - x0)));
}

int32_t lerp(const routine& r, int32_t x0, int32_t x1, int32_t x, int32_t y0, int32_t y1) {
    return r.call<int16_t>(fn::lerp_clamped_s16, static_cast<int16_t>(x0), static_cast<int16_t>(x1),
                           static_cast<int16_t>(x), static_cast<int16_t>(y0), static_cast<int16_t>(y1));
}

int32_t random_below(const routine& r, uint32_t n) { return r.call<int32_t>(scene3d::fn::get_random_below, n); }

void store_scores(const routine& r, uint32_t a, uint32_t b, int32_t first, int32_t second) {
    r.span<int16_t>(a, 1)[0] = static_cast<int16_t>(first);
    r.span<int16_t>(b, 1)[0] = static_cast<int16_t>(second);
}

void score_formation_prematch(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_formation_prematch);
    const auto [side, out_a, out_b] = r.args<int8_t, uint32_t, uint32_t>();
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    const uint16_t category = r.call<uint16_t>(engine::fn::get_mode_category);
    int32_t a = 0, b = 0;
    bool random_form = true;
    if (category == 0 || category == 1) {
        const int8_t own = r.at(ram::side_competition_records, static_cast<uint32_t>(side));
        const int8_t opponent = r.at(ram::side_competition_records, static_cast<uint32_t>(1 - side));
        const int32_t own_points = r.call<int32_t>(fn::count_points, own);
        const int32_t opponent_points = r.call<int32_t>(fn::count_points, opponent);
        const int32_t n = r.call<uint8_t>(engine::fn::get_mode_setting_byte);
        const int8_t group = static_cast<int8_t>(r.call<int32_t>(engine::fn::divide_by_mode_setting, int32_t{own}) * n);
        const auto standing = [&](int32_t place) {
            const int8_t record = r.span<int8_t>(engine::ram::pairing_record_a.addr + static_cast<uint32_t>(place), 1)[0];
            return r.call<int32_t>(fn::count_points, record);
        };
        const int32_t top = standing(group);
        const int32_t bottom = standing(group + n - 1);
        const int32_t range = top - bottom;
        const int32_t played = r.call<int32_t>(fn::count_games_played, own);
        if (played != 94) {
            random_form = false;
            const int32_t w = weight(r, ram::season_progress_weights, lerp(r, 0, 2 * n, played, 0, 4));
            a = b = weight(r, ram::leader_closeness_weights, lerp(r, 0, range, std::abs(top - own_points), 0, 4)) * w;
            const int32_t k = lerp(r, 0, range, std::abs(own_points - opponent_points), 0, 9);
            const bool ahead = own_points > opponent_points;
            a += weight(r, ram::opponent_closeness_weights, k + (ahead ? 10 : 0)) * w;
            b += weight(r, ram::opponent_closeness_weights, k + (ahead ? 0 : 10)) * w;
        }
    }
    // Outside the league categories, and at exactly 94 games played, the standing is drawn.
    if (random_form) {
        const int32_t r1 = random_below(r, 5);
        const int32_t r2 = random_below(r, 5);
        a = b = weight(r, ram::season_progress_weights, r1) * weight(r, ram::leader_closeness_weights, r2);
        for (int32_t* score : {&a, &b}) {
            const int32_t r3 = random_below(r, 5);
            const int32_t r4 = random_below(r, 2);
            const int32_t r5 = random_below(r, 10);
            *score += weight(r, ram::opponent_closeness_weights, 10 * r4 + r5) * weight(r, ram::season_progress_weights, r3);
        }
    }
    a = trunc_w(a * random_weight(random_below(r, 800), 0.97));
    b = trunc_w(b * random_weight(random_below(r, 800), 0.97));
    store_scores(r, out_a, out_b, a / 30, b * 100 / 3000);
}

// The in-match scores of formation and strategy: a base from the time of the period, a margin
// from the goal difference, and the tables for a side behind or not.
struct in_match_tables {
    uint32_t margin, fine_time, period, first_behind, second_behind, first_ahead, second_ahead;
    int32_t divisor;
    bool by_half_period; // formation: segments of half a period; strategy: periods
};

void in_match_scores(const routine& r, int8_t side, uint32_t out_a, uint32_t out_b, const in_match_tables& t) {
    const int32_t p = ::us::ram::match_period(r.rdram());
    const int32_t length = period_length(r, static_cast<uint32_t>(p));
    const int32_t clock = match::ram::play_seconds_elapsed(r.rdram());
    int32_t base = 0, index = 0;
    if (clock == length) {
        base = weight(r, t.fine_time, 0) + weight(r, t.period, p + 1);
        index = t.by_half_period ? 2 * p + 2 : p + 1;
    } else if (t.by_half_period) {
        base = weight(r, t.period, p) + weight(r, t.fine_time, r.div(4 * clock, length));
        index = r.div(2 * clock, length) + 2 * p;
    } else {
        base = weight(r, t.period, p) + weight(r, t.fine_time, r.div(2 * clock, length));
        index = p;
    }
    const team_record own = side_team(r, side);
    const team_record opponent = side_team(r, 1 - side);
    const int32_t difference = static_cast<int16_t>(own.goals()) - static_cast<int16_t>(opponent.goals());
    int32_t margin = r.call<int32_t>(engine::fn::clamp_int, std::abs(difference), 0, 4);
    if (t.by_half_period && index == 3 && margin == 0) {
        margin = 1;
    }
    if (index > (t.by_half_period ? 3 : 1)) {
        margin = r.call<int32_t>(engine::fn::clamp_int, margin + 2, 0, 4);
    }
    // A level score counts as ahead early on and as behind later.
    const bool behind = difference < 0 || (difference == 0 && (t.by_half_period ? index >= 2 : p != 0));
    const int32_t m = weight(r, t.margin, margin);
    const int32_t a = (base + weight(r, behind ? t.first_behind : t.first_ahead, index)) * m;
    const int32_t b = (base + weight(r, behind ? t.second_behind : t.second_ahead, index)) * m;
    store_scores(r, out_a, out_b, a / t.divisor, b * 100 / (t.divisor * 100));
}

void score_formation_in_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_formation_in_match);
    const auto [side, out_a, out_b] = r.args<int8_t, uint32_t, uint32_t>();
    in_match_scores(r, side, out_a, out_b,
                    {ram::formation_margin_weights, ram::formation_quarter_weights, ram::formation_period_weights,
                     ram::formation_first_behind, ram::formation_second_behind, ram::formation_first_ahead,
                     ram::formation_second_ahead, 110, true});
}

void score_strategy_in_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_strategy_in_match);
    const auto [side, out_a, out_b] = r.args<int8_t, uint32_t, uint32_t>();
    in_match_scores(r, side, out_a, out_b,
                    {ram::strategy_margin_weights, ram::strategy_half_weights, ram::strategy_period_weights,
                     ram::strategy_first_behind, ram::strategy_second_behind, ram::strategy_first_ahead,
                     ram::strategy_second_ahead, 115, false});
}

// The lines of both sides' fit players set against each other.
void score_formation_matchup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::score_formation_matchup);
    const auto [side, out_a, out_b] = r.args<int8_t, uint32_t, uint32_t>();
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    const int8_t other = static_cast<int8_t>(1 - side);
    const uint32_t own_at = ram::matchup_profiles + line_profile::size * static_cast<uint32_t>(side);
    const uint32_t other_at = ram::matchup_profiles + line_profile::size * static_cast<uint32_t>(other);
    r.call(fn::profile_fit_positions, int16_t{side}, own_at);
    r.call(fn::profile_fit_positions, int16_t{other}, other_at);
    const line_profile own = r.view<line_profile>(own_at);
    const line_profile opp = r.view<line_profile>(other_at);
    const int32_t d = own.at(profile::midfield) - opp.at(profile::midfield);
    const int8_t first = static_cast<int8_t>(own.at(profile::attack) - opp.at(profile::defence) + d + 5);
    const int8_t second = static_cast<int8_t>(d + own.at(profile::defence) - opp.at(profile::attack) + 5);
    store_scores(r, out_a, out_b, weight(r, ram::matchup_first_weights, first), weight(r, ram::matchup_second_weights, second));
}

} // namespace

routine_table tactic_score_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_team_tactic_factor),
        US_ROUTINE(tactic_change_too_soon),
        US_ROUTINE(lerp_clamped_s16),
        US_ROUTINE(score_formation_prematch),
        US_ROUTINE(score_formation_in_match),
        US_ROUTINE(score_formation_matchup),
        US_ROUTINE(score_strategy_in_match),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
