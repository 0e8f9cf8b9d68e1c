// The score of a competition match that no user plays: a result class from the rating model
// (line-up strength, side rating, home and venue values, and a shift-register draw), the away
// side's occasional loss of ground, and the goals written from the game's goal tables, with
// shoot-out goals for a level knockout match and the level-score rules of match mode 8.
#include "us_frontend/routines.hpp"

#include <cmath>
#include <iterator>

#include "competition_block.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match.hpp"
#include "us_common/match_setup.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// Turns two line-ups into a stored score in stages. simulate_match_result takes a halfword from
// the round's mode entry and gives it to rate_match_outcome, which answers with one of the class
// codes below. It may then weaken an away win, and write_simulated_score turns the class into
// goals in the two team records. That routine ends with apply_level_score_rule, which in match
// mode 8 may change the score again. The stages share the team records, the match period and the
// engine's random generator, so adding, dropping or reordering a draw changes the results that
// follow.
constexpr int32_t side0_clear = 0;
constexpr int32_t side0_narrow = 1;
// The numbering is relied on: write_simulated_score takes 0 to 3 as a decided match and a class
// below this one as a win for side 0.
constexpr int32_t side1_clear = 2;
constexpr int32_t side1_narrow = 3;
constexpr int32_t level = 4;
// Negative so that simulate_match_result can test c < 0 after narrowing the answer to int8_t; it
// stays in a knockout and becomes level elsewhere.
constexpr int32_t shootout = -1;
constexpr uint8_t league_mode = 8;
// This is 10 / 255, so a byte of 255 scales to 10 and the neutral value 127 to about 4.98.
constexpr float per_unit = 0.039215688f;
constexpr float third = 0.33333334f;
constexpr double venue_unit = 0.0078125;
constexpr uint32_t neutral_home_value = 127;
constexpr uint32_t forward_item = 0x81;
constexpr uint32_t back_item = 0x86;
constexpr uint8_t extra_time_period = 2;

// For these categories rate_match_outcome never answers level, and write_simulated_score settles
// equal goals with a shoot-out instead of an extra goal.
bool knockout(int32_t category) { return category == 4 || category == 6 || category == 7; }

mem_ref<int16_t> side_half(const routine& r, uint32_t s, uint32_t offset) {
    return {r.rdram(), r.at(us::ram::team_records, s).addr() + offset};
}
mem_ref<int16_t> goals(const routine& r, uint32_t s) { return side_half(r, s, 0x0C); }
mem_ref<int16_t> shootout_goals(const routine& r, uint32_t s) { return side_half(r, s, 0x0E); }

uint32_t draw(const routine& r, fn_addr generator) { return r.call<uint32_t>(generator); }

int8_t item(const routine& r, uint32_t table, uint32_t i) { return r.span<int8_t>(table, ram::result_item_count)[i]; }

int32_t item_weight_sum(const routine& r) {
    int32_t sum = 0;
    for (uint32_t i = 0; i < ram::result_item_count; i++) {
        sum += item(r, ram::result_item_weights, i);
    }
    return sum;
}

// Σ weight × rating over the 13 items, over 26 × Σ weight.
template <class Rating>
float weighted_items(const routine& r, Rating rating) {
    float sum = 0;
    for (uint32_t i = 0; i < ram::result_item_count; i++) {
        // The tables are read as signed bytes, so an item code of 0x80 or more arrives negative;
        // the cast to uint8_t restores the code before it reaches the rating callback.
        sum += static_cast<float>(item(r, ram::result_item_weights, i) * rating(static_cast<uint8_t>(item(r, ram::result_items, i))));
    }
    return sum / static_cast<float>(26 * item_weight_sum(r));
}

// A difference of exactly zero counts for the second choice, which at each call here is side 1.
int32_t by_sign(float d, int32_t positive, int32_t otherwise) { return d > 0 ? positive : otherwise; }

// Compares the sides in two steps: a wide gap in total strength decides at once, and a closer
// match goes to a drawn comparison of line-ups plus noise, or of the benches. Positive differences
// favour side 0 throughout.
void rate_match_outcome(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_match_outcome);
    const int16_t w = r.arg<int16_t>();
    const bool neutral = ram::neutral_ground(rdram) != 0;
    const bool cup = knockout(mode_category(r));
    float lineup[sides];
    float rating[sides];
    float base[sides];
    float home[sides];
    float venue[sides];
    for (uint32_t s = 0; s < sides; s++) {
        lineup[s] = weighted_items(r, [&](uint8_t k) { return r.call<int16_t>(engine::fn::sum_starter_ratings, s, k, w); });
    }
    for (uint32_t s = 0; s < sides; s++) {
        rating[s] = 0.1f * static_cast<float>(r.call<int16_t>(engine::fn::side_curve_sum, s, w));
        // A raw curve sum of 50 gives a rating of 5.0 and a factor of 1.5, so the base is about
        // 5.65, or half that on neutral ground.
        base[s] = static_cast<float>(neutral ? 48 : 96) * per_unit * (1.0f + 0.1f * rating[s]);
    }
    const bool side0_home = !neutral && r.call<uint32_t>(engine::fn::side1_flag_bit3) != 0;
    for (uint32_t s = 0; s < sides; s++) {
        const uint32_t id = r.at(us::ram::team_records, s).team_id();
        uint32_t h = neutral_home_value;
        if (!neutral) {
            const uint32_t u = r.span<uint8_t>(ram::home_bytes + id, 1)[0];
            // The home side takes its own team's byte and the other side the complement of its
            // own: a byte of 160 counts 160 at home and 96 away.
            h = (s == 0) == side0_home ? u : 256 - u;
        }
        home[s] = static_cast<float>(h) * per_unit * (1.0f + 0.1f * rating[s]);
        const uint32_t row = ram::venue_rows + ram::venue_row_bytes * ram::venue_row(rdram) + id;
        const double v = r.span<uint8_t>(row, 1)[0] * venue_unit * ram::venue_factor(rdram);
        venue[s] = static_cast<float>(v * home[s]);
    }
    float d = (venue[0] + base[0] + rating[0] + lineup[0]) - (venue[1] + base[1] + rating[1] + lineup[1]);
    if (kernel::ram::match_condition(rdram) >= 2) {
        // Shrinks the gap to two thirds, so under match conditions from 2 up fewer matches pass
        // the clear margin below.
        d = 2 * d * third;
    }
    // A clear gap returns before the generator is used, so such a match takes none of the draws
    // below.
    if (std::fabs(d) > ram::clear_result_margin(rdram)) {
        r.ret(by_sign(d, side0_clear, side1_clear));
        return;
    }
    uint32_t pick = draw(r, engine::fn::next_lfsr16_mod4);
    // Pick 1 compares home values, which on neutral ground start from the same 127 for both sides,
    // so the base comparison is used instead.
    if (neutral && pick == 1) {
        pick = 0;
    }
    if (pick == 3) {
        // The bench decides.
        const float bench = weighted_items(r, [&](uint8_t k) {
            // The rating passed in is already side 0 minus side 1, so the weighted sum is itself
            // the signed difference between the benches.
            return r.call<int16_t>(engine::fn::sum_substitute_ratings, 0u, k, w) - r.call<int16_t>(engine::fn::sum_substitute_ratings, 1u, k, w);
        });
        r.ret(std::fabs(bench) <= 0.5f && !cup ? level : by_sign(bench, side0_narrow, side1_narrow));
        return;
    }
    // Each side gets its own noise of 0 to 7, which can move the difference by up to 7 either way.
    const float q0 = static_cast<float>(draw(r, engine::fn::next_lfsr16_mod8));
    const float q1 = static_cast<float>(draw(r, engine::fn::next_lfsr16_mod8));
    float small;
    float large;
    float drawn;
    float e;
    if (pick == 1) {
        e = (lineup[0] + home[0] + q0) - (lineup[1] + home[1] + q1);
        small = 0.98f;
        large = 8.5f;
        drawn = 2.4f;
    } else {
        e = (base[0] + lineup[0] + q0) - (lineup[1] + base[1] + q1);
        small = 0.88f;
        large = 12.0f;
        drawn = 4.5f;
    }
    // With the base limits, e = -5 lies above 4.5 and not above 12, so side 1 wins narrowly. With
    // e = 3 a league match is level, while a knockout goes narrowly to side 0.
    const float magnitude = std::fabs(e);
    if (magnitude <= small) {
        r.ret(shootout);
    } else if (magnitude > large) {
        r.ret(by_sign(e, side0_clear, side1_clear));
    } else if (magnitude <= drawn && !cup) {
        r.ret(level);
    } else {
        r.ret(by_sign(e, side0_narrow, side1_narrow));
    }
}

void simulate_match_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::simulate_match_result);
    const uint32_t entry = r.call<uint32_t>(engine::fn::get_mode_entry, int32_t{header(r).round().get()});
    const int16_t w = r.span<int16_t>(entry + 2, 1)[0];
    int32_t c = static_cast<int8_t>(r.call<int32_t>(fn::rate_match_outcome, w));
    const bool cup = knockout(mode_category(r));
    if (c < 0) {
        c = cup ? shootout : level;
    }
    // The draw comes before the knockout test, so the generator advances in a knockout too.
    // Outside one, a value of 0 out of eight weakens a win by the side that is not at home.
    if (draw(r, engine::fn::next_lfsr16_mod8) == 0 && !cup) {
        const bool home = r.call<uint32_t>(engine::fn::side1_flag_bit3) != 0;
        if (c == side0_clear && !home) {
            // A clear away win survives as a narrow one for one value in four and otherwise
            // becomes level; a narrow away win becomes level outright.
            c = draw(r, engine::fn::next_lfsr16_mod4) == 0 ? side0_narrow : level;
        } else if (c == side0_narrow && !home) {
            c = level;
        } else if (c == side1_clear && home) {
            c = draw(r, engine::fn::next_lfsr16_mod4) == 0 ? side1_narrow : level;
        } else if (c == side1_narrow && home) {
            c = level;
        }
    }
    r.call(fn::write_simulated_score, static_cast<int16_t>(c), w);
}

// A draw of 0 to 15 picks the entry, so a goal count filling more of the table's entries comes up
// more often.
uint8_t goal_table(const routine& r, uint32_t table) {
    return r.span<uint8_t>(table, ram::goal_table_bytes)[draw(r, engine::fn::next_lfsr16_mod16)];
}

bool low_scoring(const routine& r, uint32_t a, uint32_t b, int16_t w) {
    return static_cast<uint8_t>(r.call<uint32_t>(fn::test_low_scoring_pairing, a, b, w)) != 0;
}

// Builds the score from the loser's goals upward when the class names a winner. Both level and
// shootout take the other branch, where the competition category, not the class, chooses how the
// tie is handled.
void write_simulated_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_simulated_score);
    const auto [c, w] = r.args<int16_t, int16_t>();
    shootout_goals(r, 0) = 0;
    shootout_goals(r, 1) = 0;
    if (c >= side0_clear && c <= side1_narrow) {
        const uint32_t winner = c < side1_clear ? 0 : 1;
        const uint32_t loser = 1 - winner;
        const bool low = low_scoring(r, winner, loser, w);
        const bool clear = c == side0_clear || c == side1_clear;
        // A low-scoring match gives the loser 0 or 1 goals by a draw instead of a table entry.
        const int32_t lost = low ? static_cast<int32_t>(draw(r, engine::fn::next_lfsr16_mod2))
                                 : goal_table(r, clear ? ram::clear_win_loser_goals : ram::narrow_win_loser_goals);
        goals(r, loser) = static_cast<int16_t>(lost);
        if (clear) {
            // The fixed 2 keeps a clear win at least two goals wide when the table adds 0: a
            // loser's 1 and a table value of 1 give 4-1.
            goals(r, winner) = static_cast<int16_t>(lost + 2 + goal_table(r, low ? ram::low_scoring_margins : ram::clear_win_margins));
        } else {
            goals(r, winner) = static_cast<int16_t>(lost + 1);
            // A narrow win is by one goal, or by two when this draw is 0.
            if (draw(r, engine::fn::next_lfsr16_mod4) == 0) {
                goals(r, winner) = static_cast<int16_t>(goals(r, winner) + 1);
            }
        }
    } else {
        // This side is the one whose strength the low-scoring test looks at first, and also the
        // one that may get the extra goal below.
        const uint32_t s = draw(r, engine::fn::next_lfsr16_mod2);
        const bool low = low_scoring(r, s, 1 - s, w);
        const int32_t g = low ? static_cast<int32_t>(draw(r, engine::fn::next_lfsr16_mod2)) : goal_table(r, ram::draw_goals);
        goals(r, 0) = static_cast<int16_t>(g);
        goals(r, 1) = goals(r, 0).get();
        if (!knockout(mode_category(r))) {
            r.call(engine::fn::seed_random_from_time);
            // Three values in four turn the level score into a win by one goal and mark the period
            // as 2; on 0 the score stays level for apply_level_score_rule.
            if (draw(r, engine::fn::next_lfsr16_mod4) != 0) {
                goals(r, s) = static_cast<int16_t>(goals(r, s) + 1);
                ram::match_period(rdram) = extra_time_period;
            }
        } else {
            const mem_span<uint8_t> pairs = r.span<uint8_t>(ram::shootout_pairs, 2 * ram::shootout_pair_count);
            // The draw repeats until the two shoot-out goals differ: a table of level pairs
            // could never end it.
            bool any_decides = false;
            for (uint32_t a = 0; a < ram::shootout_pair_count; a++) {
                any_decides = any_decides || pairs[2 * a] != pairs[2 * a + 1];
            }
            if (!any_decides) {
                r.fatal("no shoot-out pair of the table at 0x%08X decides the match\n", ram::shootout_pairs);
            }
            do {
                const uint32_t a = draw(r, engine::fn::next_lfsr16_mod8);
                const bool swapped = draw(r, engine::fn::next_lfsr16_mod2) != 0;
                // For a pair (3, 4), side 0 gets 4 and side 1 gets 3, or the reverse when swapped,
                // so one table entry serves a win by either side.
                shootout_goals(r, swapped ? 1 : 0) = pairs[2 * a + 1].get();
                shootout_goals(r, swapped ? 0 : 1) = pairs[2 * a].get();
            } while (shootout_goals(r, 0).get() == shootout_goals(r, 1).get());
        }
    }
    r.call(fn::apply_level_score_rule);
}

// A sum of ratings over line-up slots, kept as a signed halfword.
int16_t slot_sum(const routine& r, uint32_t side, uint32_t first, uint32_t last, uint32_t item_code, int16_t w, int32_t start) {
    int32_t sum = start;
    for (uint32_t slot = first; slot <= last; slot++) {
        sum += r.call<int16_t>(engine::fn::rate_eligible_lineup_player, side, slot, static_cast<uint8_t>(item_code), w);
    }
    return static_cast<int16_t>(sum);
}

// Sums slots 6 to 10 and slots 0 to 5 for both sides, then lets a draw choose which comparison
// answers. Side a comes first: the winner of a decided match, or the drawn side of a level one.
void test_low_scoring_pairing(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_low_scoring_pairing);
    const auto [a, b, w] = r.args<uint8_t, uint8_t, int16_t>();
    int16_t forward[sides];
    int16_t back[sides];
    const uint8_t pair[sides] = {a, b};
    for (uint32_t i = 0; i < sides; i++) {
        const uint32_t x = pair[i];
        forward[i] = slot_sum(r, x, 6, 10, forward_item, w, 5 * r.call<int32_t>(engine::fn::get_team_id_value, x, 0u));
        back[i] = slot_sum(r, x, 0, 5, back_item, w, 4 * r.call<int32_t>(engine::fn::get_team_id_value, x, 1u));
    }
    bool low;
    switch (draw(r, engine::fn::next_lfsr16_mod4)) {
    case 0:
        // Low when either side's forward sum fails to exceed the back sum facing it.
        low = forward[0] <= back[1] || back[0] <= forward[1];
        break;
    case 1:
        // Integer division makes this a limit of 510: 509 / 10 is 50 and counts as low, 510 / 10
        // is 51 and does not.
        low = forward[0] / 10 < 51;
        break;
    case 2:
        // The same truncation puts this limit at 500: 499 / 10 is 49 and is not low.
        low = back[0] / 10 > 49;
        break;
    default:
        low = draw(r, engine::fn::next_lfsr16_mod2) != 0;
        break;
    }
    r.ret(static_cast<uint8_t>(low ? 1 : 0));
}

void apply_level_score_rule(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_level_score_rule);
    if (kernel::ram::match_mode(rdram) != league_mode) {
        return;
    }
    // The setting indexes this array directly, so the order is fixed: 0 and 1 add a goal, 2 takes
    // extra time back and 3 drops the shoot-out. Settings from 4 up change nothing.
    static constexpr fn_addr rules[] = {fn::add_extra_time_goal, fn::add_extra_time_goal_period3, fn::undo_extra_time,
                                        fn::clear_shootout_goals};
    const uint8_t rule = ram::points_rule_setting(rdram);
    if (rule < std::size(rules)) {
        r.call(rules[rule]);
    }
}

// Acts on a fully level score, so a match already decided by goals or a shoot-out keeps both its
// score and its period.
void add_extra_time_goal_in(const routine& r, uint8_t period) {
    if (r.call<uint32_t>(fn::test_scores_differ) != 0) {
        return;
    }
    ram::match_period(r.rdram()) = period;
    // Clearing the lowest bit does not move the boundary: 49 becomes 48 and goes to side 0, 50
    // stays 50 and goes to side 1.
    const uint32_t s = (r.call<uint32_t>(engine::fn::get_random_below_u16, uint16_t{100}) & 0xFFFE) < 50 ? 0 : 1;
    goals(r, s) = static_cast<int16_t>(goals(r, s) + 1);
}

void add_extra_time_goal(uint8_t* rdram, recomp_context* ctx) {
    add_extra_time_goal_in(routine(rdram, ctx, fn::add_extra_time_goal), extra_time_period);
}

void add_extra_time_goal_period3(uint8_t* rdram, recomp_context* ctx) {
    add_extra_time_goal_in(routine(rdram, ctx, fn::add_extra_time_goal_period3), extra_time_period + 1);
}

void undo_extra_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::undo_extra_time);
    if (ram::match_period(rdram) >= extra_time_period) {
        ram::match_period(rdram) = 1;
        shootout_goals(r, 0) = 0;
        shootout_goals(r, 1) = 0;
        // Side 1's goals are the ones kept, so 2-1 becomes 1-1.
        goals(r, 0) = goals(r, 1).get();
    }
}

void clear_shootout_goals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_shootout_goals);
    if (shootout_goals(r, 0) != 0 || shootout_goals(r, 1) != 0) {
        shootout_goals(r, 0) = 0;
        shootout_goals(r, 1) = 0;
    }
}

void test_scores_differ(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_scores_differ);
    // Level means equal goals and equal shoot-out goals; a 1-1 match with a shoot-out of 4-3
    // counts as decided.
    const bool differ = goals(r, 0).get() != goals(r, 1).get() || shootout_goals(r, 0).get() != shootout_goals(r, 1).get();
    r.ret(differ ? 1 : 0);
}

} // namespace

routine_table competition_simulated_result_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(simulate_match_result),
        US_ROUTINE(write_simulated_score),
        US_ROUTINE(apply_level_score_rule),
        US_ROUTINE(add_extra_time_goal),
        US_ROUTINE(add_extra_time_goal_period3),
        US_ROUTINE(undo_extra_time),
        US_ROUTINE(clear_shootout_goals),
        US_ROUTINE(test_scores_differ),
        US_ROUTINE(rate_match_outcome),
        US_ROUTINE(test_low_scoring_pairing),
    };
    return {section, table};
}

} // namespace us::frontend
