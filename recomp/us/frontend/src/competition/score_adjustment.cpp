// Near the end of a stage a settled match's invented score is checked against the standings it
// would produce (a what-if table of side 0's group with the score added), and while the check
// rejects it other scores are tried in a fixed order: narrower and wider wins for the same
// winner, draws, then wins for the other side.
#include "us_frontend/routines.hpp"

#include <optional>

#include "competition_block.hpp"
#include "result_entries.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// Result codes as this code reads them: 0-3 are wins for side 0, 8 is a draw, and any other code
// is a win for side 1. Since 8 is also above 3, a draw has to be told apart before the threshold
// is used.
constexpr uint32_t drawn = 8;
constexpr uint32_t side0_wins_below = 4;
// With the first try this makes six scores per series.
constexpr uint32_t further_tries = 5;
constexpr uint8_t league_end_stage = 6;
constexpr int8_t league_end_round = 60;
// Rounds count from 0. Four teams that meet twice play six rounds, 0-5, and four teams that meet
// once play three, 0-2.
constexpr int8_t group_last_round = 5;
constexpr int8_t slot_group_last_round = 2;
constexpr uint32_t group_size_of_four = 4;

// Returns a reference into the side's team record, so assigning to it changes the match's real
// score. The shootout goals at 0x0E are only read, and each tried score is classified together
// with them.
mem_ref<int16_t> goals(const routine& r, uint32_t s) { return {r.rdram(), r.at(us::ram::team_records, s).addr() + 0x0C}; }
int16_t shootout(const routine& r, uint32_t s) { return mem_ref<int16_t>{r.rdram(), r.at(us::ram::team_records, s).addr() + 0x0E}; }

// Trial scores go straight into the match and are not undone, so the score written last is the one
// that stands.
void set_score(const routine& r, int16_t g0, int16_t g1) {
    goals(r, 0) = g0;
    goals(r, 1) = g1;
}

uint32_t outcome_code(const routine& r) {
    return r.call<uint32_t>(engine::fn::classify_result_pair, goals(r, 0).get(), shootout(r, 0), goals(r, 1).get(), shootout(r, 1));
}

bool accepted(const routine& r, fn_addr check, uint32_t order_addr = ram::what_if_order.addr,
              uint32_t rank_addr = ram::what_if_rank.addr) {
    // The checks answer a halfword, so the upper half of the returned register is dropped before
    // the test.
    return static_cast<uint16_t>(r.call<uint32_t>(check, order_addr, rank_addr)) != 0;
}

mem_span<uint8_t> what_if(const routine& r, uint32_t addr) { return r.span<uint8_t>(addr, ram::what_if_entries); }

// Rebuilds the group's table as if the present score counted. Group g covers the places from group
// size * g on, so group 1 of four teams covers places 4-7. In category 3 a place is a bracket slot
// and the team is looked up there, otherwise the place is the team index itself.
void build_what_if_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_what_if_table);
    const auto [order_addr, rank_addr] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> order = what_if(r, order_addr);
    const mem_span<uint8_t> rank = what_if(r, rank_addr);
    const uint32_t c = outcome_code(r);
    const competition_header h = header(r);
    const int32_t g = r.call<int32_t>(engine::fn::divide_by_mode_setting, static_cast<int16_t>(h.side_team(0).get()));
    const uint32_t base = group_size(r) * static_cast<uint32_t>(g);
    const bool slots = mode_category(r) == 3;
    for (uint32_t k = 0; k < group_size(r); k++) {
        const uint32_t t = base + k;
        const uint32_t team_index = slots ? r.at(engine::ram::bracket_slots, t).get() : t;
        uint32_t pts = 0;
        int16_t gf = 0;
        int16_t ga = 0;
        if (team_index == h.side_team(0).get()) {
            pts = c < side0_wins_below ? 3 : c == drawn ? 1 : 0;
            gf = goals(r, 0);
            ga = goals(r, 1);
        } else if (team_index == h.side_team(1).get()) {
            // The draw is tested first, because its code 8 would also pass the test for a side 1
            // win and give 3 points in place of 1.
            pts = c == drawn ? 1 : c >= side0_wins_below ? 3 : 0;
            gf = goals(r, 1);
            ga = goals(r, 0);
        }
        // Teams that are not in this match pass zeros, so the match adds nothing to their keys.
        r.call(fn::build_result_key, static_cast<uint16_t>(k), static_cast<uint16_t>(t), pts, gf, ga);
    }
    sort_entries(r, group_size(r) - 1);
    // `order` is indexed by position and `rank` by the team number taken from the sorted key.
    // Level teams share a rank, which is what the checks below look for.
    rank_sorted_entries(
        r, [&r] { return group_size(r); }, [&](uint32_t p, uint8_t t) { order[p] = t; }, [&](uint32_t p) { return order[p].get(); },
        [&](uint32_t t, int32_t place) { rank[t] = static_cast<uint8_t>(place); });
}

// The j-th member of side 0's group of four: a competition team index in category 2, the team
// in the bracket slot in category 3.
uint8_t group_member(const routine& r, uint32_t j) {
    const int32_t g = r.call<int32_t>(engine::fn::divide_by_mode_setting, static_cast<int16_t>(header(r).side_team(0).get()));
    // For group 2 and j = 3 this is place 4 * 2 + 3 = 11.
    const uint32_t place = group_size_of_four * static_cast<uint32_t>(g) + j;
    return mode_category(r) == 3 ? r.at(engine::ram::bracket_slots, place).get() : static_cast<uint8_t>(place);
}

// Each check builds the what-if table first and answers a halfword: non-zero accepts.
template <class Accept>
void run_check(const routine& r, Accept accept) {
    // The arguments are read before the nested call, which is given the same two addresses. The
    // rank table is looked at only after that call has filled it, and `accept` receives a lookup
    // from team to rank.
    const auto [order_addr, rank_addr] = r.args<uint32_t, uint32_t>();
    r.call(fn::build_what_if_table, order_addr, rank_addr);
    const mem_span<uint8_t> rank = what_if(r, rank_addr);
    r.ret(static_cast<uint16_t>(accept([&](uint32_t t) { return rank[t].get(); }) ? 1 : 0));
}

void check_user_top_two_not_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_user_top_two_not_level);
    run_check(r, [&](auto rank) {
        const uint8_t u = static_cast<uint8_t>(participant(r, 0).id().get());
        const uint8_t s0 = header(r).side_team(0);
        const uint8_t s1 = header(r).side_team(1);
        // Ranks start at 0, so above 1 means outside the top two. If the user's team is outside,
        // or both sides of the match are, the score cannot disturb the user's place and is
        // accepted. Otherwise the user must not share a rank with either side: user 0 with sides 1
        // and 5 passes, user 0 with a side also at 0 is rejected.
        if (rank(u) > 1 || (rank(s0) > 1 && rank(s1) > 1)) {
            return true;
        }
        return rank(u) != rank(s0) && rank(u) != rank(s1);
    });
}

void check_group_teams_1_2_not_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_group_teams_1_2_not_level);
    // 1 and 2 are positions within the group counted from 0, not ranks.
    run_check(r, [&](auto rank) { return rank(group_member(r, 1)) != rank(group_member(r, 2)); });
}

void check_group_teams_1_2_3_not_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_group_teams_1_2_3_not_level);
    run_check(r, [&](auto rank) {
        return rank(group_member(r, 1)) != rank(group_member(r, 2)) && rank(group_member(r, 2)) != rank(group_member(r, 3));
    });
}

// Runs `first`, then `next` up to five times, the check after each: 0 at the first acceptance,
// 1 when all six were rejected.
template <class First, class Next>
void try_scores(const routine& r, First first, Next next) {
    // Taken out first, because `first` and `next` may make calls of their own through the same
    // context.
    const auto [check_addr, order_addr, rank_addr] = r.args<uint32_t, uint32_t, uint32_t>();
    const fn_addr check{check_addr};
    first();
    if (accepted(r, check, order_addr, rank_addr)) {
        // The answer is the reverse of a check's: 0 means that a score was accepted, and it is
        // left in the match. After six rejections the sixth score is left there.
        r.ret(0);
        return;
    }
    for (uint32_t i = 0; i < further_tries; i++) {
        next();
        if (accepted(r, check, order_addr, rank_addr)) {
            r.ret(0);
            return;
        }
    }
    r.ret(1);
}

// The loser's goals stay fixed while the margin runs from one to six. From 4-2 the scores tried
// are 3-2, 4-2, 5-2, 6-2, 7-2 and 8-2.
void try_winning_margins(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_winning_margins);
    try_scores(r, [&r] { r.call(fn::narrow_to_one_goal); }, [&r] { r.call(fn::add_goal_to_winner); });
}

// Tries 0-0, 1-1 and so on up to 5-5, whatever the score was before.
void try_draw_scores(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::try_draw_scores);
    try_scores(
        r, [&r] { set_score(r, 0, 0); },
        [&r] { set_score(r, static_cast<int16_t>(goals(r, 0) + 1), static_cast<int16_t>(goals(r, 1) + 1)); });
}

// The winner's goals as a function of the loser's; level goals change nothing and answer 1.
template <class Winner>
void change_winner_goals(const routine& r, Winner winner_goals) {
    const int16_t g0 = goals(r, 0);
    const int16_t g1 = goals(r, 1);
    if (g0 == g1) {
        r.ret(1);
        return;
    }
    // Goals alone decide the winner here, without the shootout. At 2-4 the winner is side 1, and
    // narrowing gives 2-3.
    const uint32_t winner = g0 > g1 ? 0 : 1;
    goals(r, winner) = static_cast<int16_t>(winner_goals(goals(r, winner).get(), goals(r, 1 - winner).get()));
    r.ret(0);
}

void narrow_to_one_goal(uint8_t* rdram, recomp_context* ctx) {
    change_winner_goals(routine(rdram, ctx, fn::narrow_to_one_goal), [](int16_t, int16_t loser) { return loser + 1; });
}

void add_goal_to_winner(uint8_t* rdram, recomp_context* ctx) {
    change_winner_goals(routine(rdram, ctx, fn::add_goal_to_winner), [](int16_t winner, int16_t) { return winner + 1; });
}

// Takes one goal from both sides until either has none, which keeps the margin: 3-1 becomes 2-0
// and 2-2 becomes 0-0.
void strip_common_goals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strip_common_goals);
    while (goals(r, 0) > 0 && goals(r, 1) > 0) {
        set_score(r, static_cast<int16_t>(goals(r, 0) - 1), static_cast<int16_t>(goals(r, 1) - 1));
    }
}

// The check of the situation near the end of a stage, or none outside them.
std::optional<fn_addr> settled_score_check(const routine& r) {
    const competition_header h = header(r);
    const int32_t category = mode_category(r);
    if (ram::neutral_ground(r.rdram()) == 0 && h.stage().get() == league_end_stage && h.round().get() >= league_end_round) {
        return fn::check_user_top_two_not_level;
    }
    if (category == 2 && h.round().get() == group_last_round) {
        return fn::check_group_teams_1_2_not_level;
    }
    if (category == 3 && h.round().get() == slot_group_last_round && h.team_count().get() != 0) {
        return fn::check_group_teams_1_2_3_not_level;
    }
    return std::nullopt;
}

bool tries_failed(const routine& r, fn_addr tries, fn_addr check) {
    return r.call<uint32_t>(tries, check, ram::what_if_order.addr, ram::what_if_rank.addr) != 0;
}

// An accepted score is kept as it is. A rejected draw tries the draws 0-0 to 5-5, then 1-0 to 6-0,
// then 0-1 to 0-6. A rejected win tries other margins for the same winner, then the draws, then
// one to six goals to nil for the other side.
void adjust_settled_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_settled_score);
    const std::optional<fn_addr> check = settled_score_check(r);
    if (!check || accepted(r, *check)) {
        return;
    }
    // Must be read before any try, since the tries overwrite the goals and the original winner is
    // needed again at the end.
    const uint32_t c = outcome_code(r);
    if (c == drawn) {
        if (!tries_failed(r, fn::try_draw_scores, *check)) {
            return;
        }
        // try_winning_margins needs a winner to work on, so a one-goal win is set up before it is
        // called.
        set_score(r, 1, 0);
        if (!tries_failed(r, fn::try_winning_margins, *check)) {
            return;
        }
        set_score(r, 0, 1);
        tries_failed(r, fn::try_winning_margins, *check);
        return;
    }
    // The draws are tried only when all winning margins were rejected, because || stops at the
    // first success.
    if (!tries_failed(r, fn::try_winning_margins, *check) || !tries_failed(r, fn::try_draw_scores, *check)) {
        return;
    }
    // Draws have already returned, so a code of 4 or more means that side 1 had won and side 0 now
    // gets its turn.
    if (c >= side0_wins_below) {
        set_score(r, 1, 0);
    } else {
        set_score(r, 0, 1);
    }
    // The answer is not needed, as no further series follows. If all six are rejected, the last
    // one, 6-0 or 0-6, stays.
    tries_failed(r, fn::try_winning_margins, *check);
}

} // namespace

// The checks and series are handed around as addresses and run through r.call, so they are entered
// here next to adjust_settled_score and not treated as private helpers.
routine_table competition_score_adjustment_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(adjust_settled_score),
        US_ROUTINE(try_winning_margins),
        US_ROUTINE(try_draw_scores),
        US_ROUTINE(check_user_top_two_not_level),
        US_ROUTINE(check_group_teams_1_2_not_level),
        US_ROUTINE(check_group_teams_1_2_3_not_level),
        US_ROUTINE(strip_common_goals),
        US_ROUTINE(narrow_to_one_goal),
        US_ROUTINE(add_goal_to_winner),
        US_ROUTINE(build_what_if_table),
    };
    return {section, table};
}

} // namespace us::frontend
