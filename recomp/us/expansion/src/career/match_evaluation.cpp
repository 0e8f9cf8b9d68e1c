// The record and rating of a career match (section 62), run when the front end comes back from
// it: the score taken from the team records or from the result decided before the match, the
// win, draw and loss bookkeeping, the rating, and the two after-match values and the level the
// week's flow reads. The career team plays as side 0.
#include "us_expansion/routines.hpp"

#include "section_data.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_week.hpp"
#include "weighted_items.hpp"

namespace us::expansion {
namespace {

// Only the value 1 makes record_match_result copy in a preset score, whereas the rating and the
// after-match values test against 0, so a third value would be rated by goals without a preset
// score being loaded.
constexpr uint16_t played_normally = 0, decided_in_advance = 1;
constexpr uint16_t drawn = 0, won = 1, lost = 2;
constexpr uint8_t flag_set = 1;

// A copy of both sides' goals (g) and shoot-out goals (h), the digit being the side. It doesn't
// follow later changes to the team records, so it has to be taken after the last goal has been
// added.
struct score {
    uint16_t g0, g1, h0, h1;
    // Shoot-out goals are the only sign of a shoot-out: one that ended 0-0 would read as none.
    bool shootout() const { return h0 != 0 || h1 != 0; }
};

score current_score(const routine& r) {
    const team_record side0 = r.at(us::ram::team_records, 0), side1 = r.at(us::ram::team_records, 1);
    return {side0.goals(), side1.goals(), side0.shootout_goals(), side1.shootout_goals()};
}

uint16_t match_kind(const routine& r) { return engine::ram::sub_mode(r.rdram()); }
bool flag_a(const routine& r) { return match::ram::featured_rating_result(r.rdram()) == flag_set; }
bool flag_b(const routine& r) { return match::ram::featured_foul_result(r.rdram()) == flag_set; }
uint16_t stage(const routine& r) { return static_cast<uint16_t>(career_week(r).stage()); }

void clear_stage_answers(const career_week_view& c) {
    c.stage_answer_copy() = 0;
    c.stage_answer() = 0;
}

// A side-0 goal count below side 1's still wins when side 0 won the shoot-out: a match flag may
// have turned the level score into that.
uint16_t result_of(const score& s) {
    // The win is tested first, so it holds if either count favours side 0. With goals 1-2 and a
    // shoot-out of 4-3, g0 > g1 fails but h0 > h1 holds, which gives won.
    if (s.g0 > s.g1 || s.h0 > s.h1) {
        return won;
    }
    return s.g0 < s.g1 || s.h0 < s.h1 ? lost : drawn;
}

// The order matters here: the preset score goes in first, then the flags may add a goal, and only
// then is the result taken and stored for the rating routines, which read last_result.
void record_match_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_match_result);
    const career_week_view c = career_week(r);
    c.matches_played() += 1;
    if (match_kind(r) == decided_in_advance) {
        const team_record side0 = r.at(us::ram::team_records, 0), side1 = r.at(us::ram::team_records, 1);
        side0.goals() = ram::preset_goals_side0(rdram);
        side1.goals() = ram::preset_goals_side1(rdram);
        // Cleared so that shoot-out goals still in the records can't decide a preset match: a
        // preset 1-1 comes out as drawn unless a flag adds a goal.
        side0.shootout_goals() = 0;
        side1.shootout_goals() = 0;
    }
    if (flag_a(r)) {
        c.flag_a_match() = 1;
        r.call(fn::break_draw_for_side1);
    }
    // With both flags set the goal is still added only once, because the second call finds the
    // sides no longer level.
    if (flag_b(r)) {
        c.flag_b_match() = 1;
        r.call(fn::break_draw_for_side1);
    }
    const uint16_t result = result_of(current_score(r));
    const uint16_t st = stage(r);
    c.last_result() = static_cast<int16_t>(result);
    if (result == won) {
        c.matches_won() += 1;
        if (st == 1 || st == 2) {
            c.early_win_mark(0) = 1;
            c.early_win_mark(1) = 1;
        }
    } else if (st != 1) {
        // A draw or loss clears the stage answers at every stage but 1.
        clear_stage_answers(c);
    }
    // At these stages the answers are cleared after a win as well.
    if (st == 2 || st == 4 || st == 6) {
        clear_stage_answers(c);
    }
}

void break_draw_for_side1(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::break_draw_for_side1);
    const uint16_t st = stage(r);
    const team_record side0 = r.at(us::ram::team_records, 0), side1 = r.at(us::ram::team_records, 1);
    // Only level goals at stages 3 to 6 are changed, and the shoot-out goals are left alone. A 1-1
    // becomes 1-2 and counts as lost, unless side 0 won the shoot-out.
    if (st >= 3 && st <= 6 && side0.goals() == side1.goals()) {
        side1.goals() += 1;
    }
}

// Needs last_result from record_match_result. The level comes last because it is worked out from
// value a, which the first update stores.
void evaluate_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::evaluate_match);
    const int16_t rating = r.call<int16_t>(fn::match_rating);
    career_week(r).match_rating() = rating;
    r.call(fn::update_after_match_value_a, rating);
    r.call(fn::update_after_match_value_b, rating);
    r.call(fn::update_after_match_level);
}

void match_rating(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::match_rating);
    // Flag b overrides the score: the rating is 0 even for a win.
    if (flag_b(r)) {
        r.ret(int16_t{0});
        return;
    }
    r.ret(r.call<int16_t>(match_kind(r) != played_normally ? fn::rating_by_goals : fn::rating_by_result));
}

void rating_by_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rating_by_result);
    const bool shootout = current_score(r).shootout();
    const uint16_t result = static_cast<uint16_t>(career_week(r).last_result());
    // A shoot-out narrows the gap between winning and losing: 15 and 2 without one, 12 and 5 with
    // one, and 10 for a draw. Goals 2-2 with a shoot-out of 3-4 rate 5.
    r.ret(int16_t(result == won ? (shootout ? 12 : 15) : result == lost ? (shootout ? 5 : 2) : 10));
}

// The wider a win the higher, the wider a loss the lower. A win by a negative margin is a
// shoot-out won by side 0 after a match flag gave side 1 a goal; it rates as a wide win.
void rating_by_goals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rating_by_goals);
    const score s = current_score(r);
    const uint16_t result = static_cast<uint16_t>(career_week(r).last_result());
    // The rating of a draw, kept when neither branch below applies.
    int16_t rating = 5;
    if (result == won) {
        const int16_t m = static_cast<int16_t>(s.g0 - s.g1);
        // A margin of 0 is a level score won on the shoot-out and rates 6, like a one-goal win. A
        // 3-1 win has margin 2 and rates 8.
        rating = m < 0 ? 12 : m <= 1 ? 6 : m == 2 ? 8 : m == 3 ? 10 : 12;
    } else if (result == lost) {
        const int16_t m = static_cast<int16_t>(s.g1 - s.g0);
        rating = m < 0 ? 0 : m <= 1 ? 3 : m == 2 ? 1 : 0;
    }
    r.ret(rating);
}

void weighted_item_sum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::weighted_item_sum);
    r.ret(weighted_item_sum_of(r));
}

void grade_weighted_sum(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::grade_weighted_sum);
    const int16_t s = r.call<int16_t>(fn::weighted_item_sum);
    // Each bound belongs to the higher grade: -20 gives 1, -5 gives 2, 5 gives 3 and 20 gives 4.
    r.ret(int16_t(s < -20 ? 0 : s < -5 ? 1 : s < 5 ? 2 : s < 20 ? 3 : 4));
}

int16_t grade(const routine& r) { return r.call<int16_t>(fn::grade_weighted_sum); }

void update_after_match_value_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_after_match_value_a);
    const int16_t rating = r.arg<int16_t>();
    int32_t a = 0;
    if (match_kind(r) != played_normally) {
        a = rating - 2;
    } else {
        const int16_t g = grade(r);
        // The grade is 0 to 4, so the offset table needs five entries. A draw rated 10 gives the
        // offset plus 5.
        a = r.at(ram::grade_offsets, static_cast<uint32_t>(g)) + rating - 5;
        if (flag_b(r)) {
            // Replaces the sum, so flag b leads to level 0 after a match played normally. In the
            // other kinds its rating of 0 gives -2, which is level 1.
            a = -10;
        }
    }
    career_week(r).after_match_value_a() = static_cast<int16_t>(a);
}

void update_after_match_value_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_after_match_value_b);
    const int16_t rating = r.arg<int16_t>();
    const career_week_view c = career_week(r);
    int32_t b = rating;
    if (match_kind(r) == played_normally) {
        if (rating < 0) {
            b = 0;
        } else if (static_cast<uint16_t>(c.last_result()) == won && grade(r) >= 3) {
            b += r.call<int16_t>(fn::bonus_points);
        }
    }
    // Zero is never stored: a rating of 0 with no bonus, as flag b can give, becomes 1 point.
    c.match_points() = static_cast<int16_t>(b == 0 ? 1 : b);
}

// Each season's table holds six stages; a match comes at stages 3 to 16, whose reads go on into
// the data after the table.
void bonus_points(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::bonus_points);
    const career_week_view c = career_week(r);
    // A nonzero value here pays 20 points whatever the season and stage.
    if (c.fixed_points() != 0) {
        r.ret(int16_t{20});
        return;
    }
    const uint16_t season = c.season();
    // Seasons from 2 on share the third table.
    r.ret(career_table_entry(r, ram::bonus_tables[season < 2 ? season : 2], stage(r)));
}

void update_after_match_level(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_after_match_level);
    const career_week_view c = career_week(r);
    const int16_t a = c.after_match_value_a();
    // Values of 10 and above give level 2, -4 to 9 give 1, and -5 and below give 0.
    c.after_match_level() = uint16_t(a > 9 ? 2 : a >= -4 ? 1 : 0);
}

} // namespace

// Lists the routines that are reached through their fn ids; plain helpers such as result_of and
// grade are called directly and stay out.
routine_table match_evaluation_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(record_match_result),
        US_ROUTINE(break_draw_for_side1),
        US_ROUTINE(evaluate_match),
        US_ROUTINE(match_rating),
        US_ROUTINE(rating_by_result),
        US_ROUTINE(rating_by_goals),
        US_ROUTINE(weighted_item_sum),
        US_ROUTINE(grade_weighted_sum),
        US_ROUTINE(update_after_match_value_a),
        US_ROUTINE(update_after_match_value_b),
        US_ROUTINE(bonus_points),
        US_ROUTINE(update_after_match_level),
    };
    return {career_data_section, table};
}

} // namespace us::expansion
