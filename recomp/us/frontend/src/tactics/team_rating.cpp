// Team rating: the rating byte a side carries into the match, from both teams' strength, a
// random term, the season standing and the recent form when a competition match is set up, and
// from the players actually lined up when the front end hands over to the match.
#include <cmath>

#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/numbers.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

constexpr uint32_t rating_item = 22;
constexpr uint32_t team_flag_weaker = 0x08;

competition_team_record record_of(const routine& r, int8_t number) {
    return r.view<competition_team_record>(::us::ram::competition_team_records.addr +
                                      competition_team_record::size * static_cast<uint32_t>(number));
}

void count_games_played(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_games_played);
    const competition_team_record c = record_of(r, r.arg<int8_t>());
    r.ret(c.result_count(0) + c.result_count(1) + c.result_count(2) + c.result_count(3));
}

// The third counter earns nothing.
void count_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_points);
    const competition_team_record c = record_of(r, r.arg<int8_t>());
    r.ret(3 * c.result_count(0) + 2 * c.result_count(1) + c.result_count(3));
}

void count_remaining_games(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_remaining_games);
    const auto number = r.arg<int8_t>();
    const int32_t group = r.call<uint8_t>(engine::fn::get_mode_setting_byte);
    const uint16_t category = r.call<uint16_t>(engine::fn::get_mode_category);
    const int32_t played = r.call<int32_t>(fn::count_games_played, number);
    const int32_t games = category == 1 ? 4 * group - 4 : group - 1;
    r.ret(static_cast<int16_t>(games - played));
}

int8_t side_record_number(const routine& r, uint32_t side) { return r.at(ram::side_competition_records, side); }

// Single precision throughout: with it the weights after seven results fall to 0.1 or below,
// so no more than seven results count.
void compute_recent_form(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_recent_form);
    const auto side = r.arg<uint8_t>();
    const uint32_t form = record_of(r, side_record_number(r, side)).results_history();
    float weight = 1.5f;
    float score = 0.0f;
    for (uint32_t group = 0; group < 3 && weight > 0.1f; group++) {
        const uint32_t bits = form >> (5 * group);
        const uint32_t kind = (bits >> 3) & 3;
        const uint32_t count = bits & 7;
        for (uint32_t n = 0; n < count && weight > 0.1f; n++) {
            if (kind == 1) {
                score += 3.0f * weight;
            } else if (kind == 2) {
                score -= 3.0f * weight;
            } else if (kind == 3) {
                score -= weight;
            }
            weight -= 0.2f;
        }
    }
    r.ret(static_cast<int16_t>(trunc_w(score)));
}

int32_t team_strength(const routine& r, uint32_t id) {
    const int32_t a = r.span<uint8_t>(ram::strength_table_a + id, 1)[0];
    const int32_t b = r.span<uint8_t>(ram::strength_table_b + id, 1)[0];
    return (a + b) / 2;
}

// The season standing: a side whose points per game are close to its opponent's gains, one
// far behind the leader loses.
int32_t standing_term(const routine& r, uint32_t side) {
    const int8_t own = side_record_number(r, side);
    const int8_t opponent = side_record_number(r, 1 - side);
    const int32_t own_points = r.call<int32_t>(fn::count_points, own);
    const int32_t opponent_points = r.call<int32_t>(fn::count_points, opponent);
    const int32_t top_points = r.call<int32_t>(fn::count_points, static_cast<int8_t>(engine::ram::pairing_record_a(r.rdram())));
    const int32_t played = r.call<int32_t>(fn::count_games_played, own);
    const int32_t remaining = r.call<int16_t>(fn::count_remaining_games, own);
    int32_t v = 0;
    if (played > remaining / 2) {
        const float games = static_cast<float>(played);
        const float own_rate = static_cast<float>(own_points) / games;
        const float opponent_rate = static_cast<float>(opponent_points) / games;
        if (std::fabs(own_rate - opponent_rate) <= 1.0f) {
            v += 10;
        }
        if (std::fabs(static_cast<float>(top_points) / games - own_rate) >= 2.0f) {
            v -= 10;
        }
    }
    return v;
}

void prepare_side_for_competition_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::prepare_side_for_competition_match);
    const auto side = r.arg<uint8_t>();
    r.require_index(side, sides, "side");
    const team_record own = side_team(r, side);
    const team_record opponent = side_team(r, 1 - side);
    int32_t v = 200;
    int32_t opponent_strength = team_strength(r, opponent.team_id());
    if (opponent_strength == 0) {
        opponent_strength = 160;
    }
    const int32_t own_strength = team_strength(r, own.team_id());
    if (opponent_strength < own_strength) {
        v -= r.call<int32_t>(engine::fn::clamp_int, 5 * own_strength / opponent_strength, 0, 10);
    }
    const bool up = r.call<uint32_t>(scene3d::fn::get_random_below, 2u) != 0;
    const int32_t d = r.call<int32_t>(scene3d::fn::get_random_below, 6u);
    v += up ? d : -d;
    const uint16_t category = r.call<uint16_t>(engine::fn::get_mode_category);
    if (category == 0 || category == 1 || category == 5) {
        v += (own.match_word() & team_flag_weaker) == 0 ? 5 : -5;
        v += standing_term(r, side);
        v += 3 * r.call<int16_t>(fn::compute_recent_form, side);
    } else if (category == 4 || category == 6) {
        v += 10 * static_cast<int32_t>(record_of(r, side_record_number(r, side)).results_history() & 7);
    }
    own.chance() = r.call<uint8_t>(engine::fn::clamp_int, v, 0, 255);
}

void rate_lineup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_lineup);
    const auto [side, keep] = r.args<int8_t, uint8_t>();
    if (keep != 0) {
        r.call(gfx2d::fn::copy_squad_bytes_a, side);
    }
    const team_record team = side_team(r, side);
    int32_t sum = 0;
    for (uint32_t slot = 0; slot < pitch_slots; slot++) {
        if (r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, side, static_cast<int8_t>(slot)) == 0) {
            continue;
        }
        const uint8_t member = team.order(slot);
        const int32_t value = r.call<uint8_t>(engine::fn::dispatch_player_code, side, member, rating_item);
        sum += slot == team.designated_slot_4() ? 2 * value : value;
    }
    const uint32_t s = static_cast<uint32_t>(side);
    const int16_t reference = r.at(ram::reference_sums, s);
    const bool in_match = r.call<uint32_t>(engine::fn::is_match_scene_mode_set) != 0;
    const int16_t diff = static_cast<int16_t>(sum + (in_match ? r.at(ram::match_extras, s).get() : 0) - reference);
    const int32_t base = r.at(ram::base_ratings, s);
    int32_t rating = diff >= 0 ? diff + base : diff >= -20 ? base : diff + base + 20;
    if (static_cast<int16_t>(sum) == reference) {
        rating = base;
    }
    const uint8_t result = r.call<uint8_t>(engine::fn::clamp_int, rating, 0, 255);
    if (keep != 0) {
        r.call(gfx2d::fn::copy_squad_bytes_b, side);
    }
    r.ret(result);
}

void rate_both_lineups(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_both_lineups);
    for (uint8_t side = 0; side < sides; side++) {
        side_team(r, side).chance() = r.call<uint8_t>(fn::rate_lineup, static_cast<int8_t>(side), uint8_t{0});
    }
}

} // namespace

routine_table team_rating_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(count_remaining_games),
        US_ROUTINE(count_games_played),
        US_ROUTINE(count_points),
        US_ROUTINE(rate_lineup),
        US_ROUTINE(rate_both_lineups),
        US_ROUTINE(compute_recent_form),
        US_ROUTINE(prepare_side_for_competition_match),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
