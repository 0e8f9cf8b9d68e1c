// After a played competition match: the match is recorded, both squads move on, and every
// further match of the round without a user team is settled without play (set-up, player
// events, simulated and adjusted score, goal events, record, squads) until the next match a
// user must play or the round's end; the small league of match mode 8 settles its open matches
// by their status and decided flags.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"
#include "us_common/match.hpp"

namespace us::frontend {
namespace {

using namespace competition;

constexpr int32_t first_knockout_category = 4;

int32_t matches_in_round(const routine& r) { return r.call<int32_t>(engine::fn::get_round_match_count); }

void set_up(const routine& r, uint8_t round, int32_t j) {
    r.call(fn::setup_match_from_competition_records, static_cast<int8_t>(round), static_cast<int8_t>(j));
}

bool user_match(const routine& r) { return r.call<uint32_t>(fn::simulate_competition_match) == 1; }

void record_and_move_on(const routine& r, uint8_t round, int32_t j) {
    r.call(fn::record_match_outcome, round, static_cast<uint8_t>(j));
    r.call(fn::update_squads_after_match, round);
}

void settle_round_after_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settle_round_after_match);
    const auto [round, m] = r.args<uint8_t, uint8_t>();
    record_and_move_on(r, round, m);
    r.ret(static_cast<int8_t>(r.call<int32_t>(fn::settle_round_until_user_match, round, m)));
}

// Match j set up and settled: the index to stop at when j is past the round or a user must
// play it, or none when it was settled.
std::optional<int32_t> settle_or_stop(const routine& r, uint8_t round, int32_t j) {
    if (j >= matches_in_round(r)) {
        return j;
    }
    set_up(r, round, j);
    if (user_match(r)) {
        return j;
    }
    return std::nullopt;
}

// The index the walk stops at, or none to go on and record match j.
std::optional<int32_t> next_settled_match(const routine& r, uint8_t round, int32_t& j, int32_t k) {
    if (mode_category(r) < first_knockout_category) {
        return settle_or_stop(r, round, ++j);
    }
    // The knockout walk starts again from the first match; a user's match is passed over for
    // the one after it.
    j = k == 0 ? 0 : j + 1;
    if (matches_in_round(r) == 1) {
        return j + 1;
    }
    const std::optional<int32_t> stop = settle_or_stop(r, round, j);
    if (!stop || j >= matches_in_round(r)) {
        return stop;
    }
    // Two user matches in a row: the second is left to be played, not recorded unsettled.
    return settle_or_stop(r, round, ++j);
}

void settle_round_until_user_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settle_round_until_user_match);
    const auto [round, m] = r.args<uint8_t, uint8_t>();
    int32_t j = m;
    for (int32_t k = 0; k < matches_in_round(r); k++) {
        if (const std::optional<int32_t> stop = next_settled_match(r, round, j, k)) {
            r.ret(static_cast<int8_t>(*stop));
            return;
        }
        record_and_move_on(r, round, j);
    }
    r.ret(0);
}

// Player events, score and its adjustment, goal events; the events may leave the match period
// byte as they like, the competition keeps its own.
void settle_set_up_match(const routine& r, bool cautions) {
    r.call(fn::reroll_lineup_attribute1);
    if (cautions) {
        r.call(fn::draw_side_events_with_players);
    }
    r.call(fn::apply_random_player_changes);
    r.call(fn::simulate_match_result);
}

void simulate_competition_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::simulate_competition_match);
    const competition_header h = header(r);
    if (r.call<int32_t>(engine::fn::compare_1240_record_lookups, static_cast<int8_t>(h.side_team(0).get()),
                        static_cast<int8_t>(h.side_team(1).get())) != 0) {
        r.ret(1);
        return;
    }
    settle_set_up_match(r, true);
    const uint8_t period = ram::match_period(rdram);
    r.call(fn::adjust_settled_score);
    r.call(fn::pick_ranked_players_random, static_cast<uint8_t>(h.round().get()));
    ram::match_period(rdram) = period;
    r.ret(0);
}

void settle_league_round_after_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settle_league_round_after_match);
    const auto [round, m] = r.args<uint8_t, uint8_t>();
    r.call(fn::record_match_outcome, round, m);
    r.at(ram::league_match_decided, m) = 1;
    r.call(fn::update_squads_after_match, round);
    r.call(fn::settle_open_league_matches, round, m);
}

void settle_open_league_matches(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::settle_open_league_matches);
    const uint8_t round = r.arg<uint8_t>();
    for (int32_t j = 0; j < r.div(int32_t{engine::ram::competition_team_count(rdram).get()}, 2); j++) {
        const uint32_t match = static_cast<uint32_t>(j);
        if (r.at(ram::league_match_decided, match) != 0 || r.at(ram::league_match_status, match) != 1) {
            continue;
        }
        set_up(r, round, j);
        if (r.call<uint32_t>(fn::simulate_league_match) == 0) {
            r.call(fn::record_match_outcome, round, static_cast<uint8_t>(j));
            r.at(ram::league_match_decided, match) = 1;
            r.call(fn::update_squads_after_match, round);
        }
    }
}

void simulate_league_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::simulate_league_match);
    const competition_header h = header(r);
    if (r.call<int32_t>(engine::fn::test_1240_record_alt_pair, static_cast<int8_t>(h.side_team(0).get()),
                        static_cast<int8_t>(h.side_team(1).get())) != 0) {
        r.ret(1);
        return;
    }
    settle_set_up_match(r, ram::no_league_cautions(rdram) == 0);
    r.call(fn::adjust_settled_score);
    r.call(fn::pick_ranked_players_random, static_cast<uint8_t>(h.round().get()));
    r.ret(0);
}

} // namespace

routine_table competition_post_match_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(settle_league_round_after_match),
        US_ROUTINE(settle_open_league_matches),
        US_ROUTINE(simulate_league_match),
        US_ROUTINE(settle_round_after_match),
        US_ROUTINE(settle_round_until_user_match),
        US_ROUTINE(simulate_competition_match),
    };
    return {section, table};
}

} // namespace us::frontend
