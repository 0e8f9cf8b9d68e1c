// Computer formation and strategy decisions: before a match and at the breaks the computer
// scores a change of formation kind and of strategy for the side it manages and leaves the
// decision for the team screens, which apply it when the manager drives them.
#include "librecomp/calling_convention.hpp"
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

// This bit and `strategy_change` serve in two places: in the team's changed flags they announce a
// decision, and in the screen markers they show that it has been applied.
constexpr uint8_t formation_change = 0x02;
constexpr uint8_t strategy_change = 0x04;
// Real directions are 0 and 1, as `larger` yields them, so 2 can't be mistaken for a choice.
constexpr int8_t no_direction = 2;
constexpr uint32_t team_flag_attacking = 0x08;

// Factors 0 to 2 belong to formation and 3 to 5 to strategy. In each group the first two weigh the
// directions and the third weighs the winning score.
float factor(const routine& r, int8_t side, uint8_t n) { return r.call<float>(fn::get_team_tactic_factor, side, n); }
// The fraction is dropped at each step, so merging or reordering successive factors can change a
// score by a point and tip it over a limit. The factor's type selects this overload or the
// `double` one below, and with it the precision of the product.
int16_t scaled(int32_t v, float f) { return static_cast<int16_t>(trunc_w(static_cast<float>(v) * f)); }
int16_t scaled(int32_t v, double f) { return static_cast<int16_t>(trunc_w(static_cast<double>(v) * f)); }
int32_t draw(const routine& r, uint32_t n) { return r.call<int32_t>(scene3d::fn::get_random_below, n); }

bool scene_11_period(const routine& r) { return r.call<uint32_t>(gfx2d::fn::test_scene_mode_11_period) != 0; }
bool scene_12_period(const routine& r) { return r.call<uint32_t>(gfx2d::fn::test_scene_mode_12_period) != 0; }
// True unless both period tests answer nonzero.
bool in_break_scene(const routine& r) { return !scene_11_period(r) || !scene_12_period(r); }

// A pair of scores a scoring routine fills, kept in the caller's frame as the game keeps them.
struct score_pair {
    explicit score_pair(const routine& r) : r_(r), frame_(r.ctx(), 0x28) {
        // `frame_` is built before this body runs, so the address already lies in the new frame.
        // Starting from 0 means a score the scorer leaves untouched counts as nothing.
        r.span<int16_t>(a_addr(), 2)[0] = 0;
        r.span<int16_t>(a_addr(), 2)[1] = 0;
    }
    uint32_t a_addr() const { return static_cast<uint32_t>(r_.ctx()->r29) + 0x20; }
    uint32_t b_addr() const { return a_addr() + 2; }
    int16_t a() const { return r_.span<int16_t>(a_addr(), 1)[0]; }
    int16_t b() const { return r_.span<int16_t>(b_addr(), 1)[0]; }
    void fill(const routine_id& scorer, int8_t side) const { r_.call(scorer, side, a_addr(), b_addr()); }

private:
    const routine& r_;
    recomp::StackFrame frame_;
};

// The rating scales a score by its step of 50 (0-99 the first entry).
float rating_factor(const routine& r, const team_record& team) {
    // Ratings 100 to 149 use entry 1 and 150 to 199 entry 2. The lower bound of 0 is needed
    // because ratings under 50 would otherwise give -1.
    const int32_t step = std::max(int32_t{team.chance()} / 50 - 1, int32_t{0});
    return r.span<float>(ram::rating_factors + 4 * static_cast<uint32_t>(step), 1)[0];
}

struct choice {
    int8_t direction;
    int16_t score;
};
// A tie goes to direction 0.
choice larger(int16_t a, int16_t b) { return a < b ? choice{1, b} : choice{0, a}; }

// Before a match: returns the step the score earns (0 none).
int8_t prematch_formation(const routine& r, int8_t side, const team_record& team) {
    int16_t a, b;
    {
        const score_pair s(r);
        s.fill(fn::score_formation_prematch, side);
        a = static_cast<int16_t>(5 * s.a());
        b = static_cast<int16_t>(5 * s.b());
    }
    const uint16_t category = r.call<uint16_t>(engine::fn::get_mode_category);
    // The two directions share 100 points in either branch, so only categories up to 2 favour one
    // of them, by 20 points.
    if (category <= 2) {
        const bool attacking = (team.match_word() & team_flag_attacking) != 0;
        a = static_cast<int16_t>(a + (attacking ? 60 : 40));
        b = static_cast<int16_t>(b + (attacking ? 40 : 60));
    } else {
        a = static_cast<int16_t>(a + 50);
        b = static_cast<int16_t>(b + 50);
    }
    {
        const score_pair s(r);
        s.fill(fn::score_formation_matchup, side);
        a = static_cast<int16_t>(a + s.a());
        b = static_cast<int16_t>(b + s.b());
    }
    a = scaled(a, factor(r, side, 0));
    b = scaled(b, factor(r, side, 1));
    const choice c = larger(a, b);
    int16_t score = scaled(c.score, rating_factor(r, team));
    score = scaled(score, factor(r, side, 2));
    score = scaled(score, random_weight(draw(r, 800), 0.97));
    if (category >= 9) {
        score = scaled(score, ram::late_category_factor(r.rdram()).get());
    }
    // Score and direction are recorded even when the step comes out as 0. The step is what tells
    // `decide_formation_change` whether to go on.
    r.at(ram::decided_formation_scores, static_cast<uint32_t>(side)) = score;
    r.at(ram::decided_formation_directions, static_cast<uint32_t>(side)) = c.direction;
    return score >= 520 ? 2 : score >= 420 ? 1 : 0;
}

// Weighs the matchup by 4 and the state of the match by 10, then demands higher limits than before
// a match. It also compares the result with the score of the last applied change, so that a small
// improvement doesn't cause another one.
int8_t in_match_formation(const routine& r, int8_t side, const team_record& team) {
    int16_t a, b;
    {
        const score_pair s(r);
        s.fill(fn::score_formation_matchup, side);
        a = static_cast<int16_t>(4 * s.a());
        b = static_cast<int16_t>(4 * s.b());
    }
    {
        const score_pair s(r);
        s.fill(fn::score_formation_in_match, side);
        a = static_cast<int16_t>(a + 10 * s.a());
        b = static_cast<int16_t>(b + 10 * s.b());
    }
    a = scaled(a, factor(r, side, 0));
    b = scaled(b, factor(r, side, 1));
    const choice c = larger(a, b);
    int16_t score = c.score;
    if (in_break_scene(r)) {
        score = static_cast<int16_t>(score + 33);
    }
    const uint32_t left = r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, side);
    // The count indexes a table of four factors, so only 0 to 3 are acceptable.
    r.require_index(left, 4, "substitutions left");
    score = scaled(score, r.span<float>(ram::substitutions_left_factors + 4 * left, 1)[0].get());
    score = scaled(score, rating_factor(r, team));
    score = scaled(score, factor(r, side, 2));
    score = scaled(score, random_weight(draw(r, 500), 0.95));
    r.at(ram::decided_formation_directions, static_cast<uint32_t>(side)) = c.direction;
    r.at(ram::decided_formation_scores, static_cast<uint32_t>(side)) = score;
    const int16_t stored = team.formation_score();
    // A stored score of 0 sets no bar. Otherwise the new one must be at least 110 higher: against
    // 700, a score of 810 passes and earns step 1, while 809 earns nothing.
    if (stored == 0 || score - stored > 109) {
        return score >= 820 ? 2 : score >= 660 ? 1 : 0;
    }
    return 0;
}

// Leaves step, direction and score in the side's decision fields, where `apply_decided_formation`
// picks them up. The changed flag is raised only for a positive step that leads to an existing
// formation kind.
void decide_formation_change(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_formation_change);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    const uint32_t s = static_cast<uint32_t>(side);
    if (in_break_scene(r)) {
        team.changed_flags() &= static_cast<uint8_t>(~formation_change);
    }
    if (!scene_12_period(r)) {
        // Taking off 110 cancels the margin `in_match_formation` asks for. A stored 700 becomes
        // 590, so a new score of 700 is enough again. The deduction is made even if the decision
        // is then held back.
        team.formation_score() = static_cast<int16_t>(team.formation_score() - 110);
    }
    // These defaults stand when the decision is held, so an earlier decision can't be taken for a
    // new one.
    r.at(ram::decided_formation_steps, s) = 0;
    r.at(ram::decided_formation_directions, s) = no_direction;
    r.at(ram::decided_formation_scores, s) = team.formation_score().get();
    // Nothing is decided for a manually run side, after a formation change already marked as
    // applied, or too soon after a change.
    const bool held = manual_side(r, side) || (r.at(ram::tactics_screen_markers, s) & formation_change) != 0 ||
                      r.call<int32_t>(fn::tactic_change_too_soon, side, uint8_t{0}) == 1;
    if (!held) {
        const int8_t step = r.call<uint32_t>(engine::fn::is_match_scene_mode_set) == 0 ? prematch_formation(r, side, team)
                                                                                        : in_match_formation(r, side, team);
        if (step > 0) {
            r.at(ram::decided_formation_steps, s) = step;
        }
    }
    const int8_t step = r.at(ram::decided_formation_steps, s);
    // A negative answer means there is no formation that many steps in this direction, so the flag
    // isn't raised although the decision fields keep their values.
    if (step > 0 && r.call<int32_t>(fn::next_formation_kind, side, static_cast<uint8_t>(r.at(ram::decided_formation_directions, s).get()),
                                    step) >= 0) {
        team.changed_flags() |= formation_change;
    }
}

// Follows the same course as the formation decision but has no step, and it decides nothing before
// a match.
void decide_strategy_change(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::decide_strategy_change);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    const uint32_t s = static_cast<uint32_t>(side);
    if (in_break_scene(r)) {
        team.changed_flags() &= static_cast<uint8_t>(~strategy_change);
    }
    if (!scene_12_period(r)) {
        // The stored score loses 4 points here, against the 10 that a new score must be ahead by.
        // A stored 50 becomes 46, so the next change needs 56.
        team.strategy_score() = static_cast<int16_t>(team.strategy_score() - 4);
    }
    r.at(ram::decided_strategy_directions, s) = no_direction;
    r.at(ram::decided_strategy_scores, s) = team.strategy_score().get();
    if (manual_side(r, side) || (r.at(ram::tactics_screen_markers, s) & strategy_change) != 0 ||
        r.call<int32_t>(fn::tactic_change_too_soon, side, uint8_t{1}) == 1 ||
        r.call<uint32_t>(engine::fn::is_match_scene_mode_set) == 0) {
        return;
    }
    int16_t a, b;
    {
        const score_pair p(r);
        p.fill(fn::score_strategy_in_match, side);
        a = p.a();
        b = p.b();
    }
    a = scaled(a, factor(r, side, 3));
    b = scaled(b, factor(r, side, 4));
    const choice c = larger(a, b);
    int16_t score = c.score;
    if (in_break_scene(r)) {
        score = static_cast<int16_t>(score + 4);
    }
    score = scaled(score, factor(r, side, 5));
    score = scaled(score, random_weight(draw(r, 1600), 0.92));
    // The score is recorded before it is tested, whereas the direction stays at `no_direction`
    // unless a next strategy exists.
    r.at(ram::decided_strategy_scores, s) = score;
    const int16_t stored = team.strategy_score();
    if (score >= 45 && (stored == 0 || score - stored >= 10)) {
        if (r.call<int32_t>(fn::next_strategy_index, side, static_cast<uint8_t>(c.direction)) >= 0) {
            r.at(ram::decided_strategy_directions, s) = c.direction;
            team.changed_flags() |= strategy_change;
        }
    } else if (!scene_11_period(r) && ram::match_period(rdram) == 0) {
        team.changed_flags() |= strategy_change;
    }
}

void apply_decided_formation(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_decided_formation);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    const uint32_t s = static_cast<uint32_t>(side);
    // The marker is set before the shift and stays even if the shift fails. While it is set,
    // `decide_formation_change` makes no new decision for this side.
    r.at(ram::tactics_screen_markers, s) |= formation_change;
    const int32_t kind = r.call<int32_t>(fn::shift_formation_kind, side, static_cast<uint8_t>(r.at(ram::decided_formation_directions, s).get()),
                                         r.at(ram::decided_formation_steps, s).get());
    // Only a shift that succeeded updates the stored score, which later decisions must beat, and
    // has the team reorganised for the new formation.
    if (kind >= 0) {
        team.formation_score() = r.at(ram::decided_formation_scores, s).get();
        r.call(fn::reorganise_cpu_team, static_cast<uint8_t>(side));
    }
}

void apply_decided_strategy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_decided_strategy);
    const auto side = r.arg<int8_t>();
    const uint32_t s = static_cast<uint32_t>(side);
    r.require_index(s, sides, "side");
    r.at(ram::tactics_screen_markers, s) |= strategy_change;
    const int8_t direction = r.at(ram::decided_strategy_directions, s);
    // The shift is called for `no_direction` too, since a decision can be flagged without one.
    r.call(fn::shift_strategy_index, side, static_cast<uint8_t>(direction));
    // Without a real direction the stored score is left alone, so the bar for the next change
    // still comes from the last one that had a direction.
    if (direction != no_direction) {
        side_team(r, side).strategy_score() = r.at(ram::decided_strategy_scores, s).get();
    }
}

} // namespace

routine_table tactic_decision_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(decide_formation_change),
        US_ROUTINE(apply_decided_formation),
        US_ROUTINE(decide_strategy_change),
        US_ROUTINE(apply_decided_strategy),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
