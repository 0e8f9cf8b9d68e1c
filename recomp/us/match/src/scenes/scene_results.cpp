// The goal-scene module's shared tests (section 9): how a team's match stands (won, lost, no
// result), whether it is behind late in the match, how the conceding side reacts, the figure with
// a given scene role, and the n-th team-mate of an ordering, optionally near the reference
// figure and alike in build.
#include "match_access.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/match.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint32_t goal_scene_section = 9;
constexpr uint8_t phase_end_of_match = 13;
constexpr uint8_t phase_shootout = 16;
constexpr uint32_t loses_anyway = 0x1000; // of the side bits +0xEA8
constexpr uint32_t result_lost = 0, result_won = 1, result_none = 2;
constexpr uint8_t second_half = 1, first_extra = 2, second_extra = 3;
constexpr uint16_t ordering_end = 0xFFFF;
constexpr uint32_t ordering_entry_bytes = 8;
constexpr uint32_t ordering_limit = 11;
constexpr uint32_t build_byte = 0x2D;
// The first difference that is refused: with a reference build of 75, builds from 70 to 80 pass.
constexpr int32_t build_difference = 6;
constexpr float near_distance = 400.0f;

team_record team_at(const routine& r, uint32_t address) { return r.view<team_record>(address); }
team_record opponent_of(const routine& r, const team_record& t) { return team_at(r, t.opponent_team()); }
uint8_t period(const routine& r) { return ::us::ram::match_period(r.rdram()); }
uint16_t clock(const routine& r) { return ram::play_seconds_elapsed(r.rdram()); }
// The result indexes the clock threshold tables, so the setting must lie within their range; no
// bound is applied here.
uint32_t length_setting(const routine& r) {
    return static_cast<uint32_t>(static_cast<int32_t>(ram::match_length_setting(r.rdram())));
}

// The tests run in order of precedence, and the first that applies decides. Ordinary goals are
// compared only when neither the level aggregate, the shoot-out, the match mode nor a forced loss
// has settled the answer.
void get_team_match_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_match_result);
    const team_record t = r.arg<team_record>();
    const team_record o = opponent_of(r, t);
    uint32_t result = result_none;
    if (r.call(fn::is_aggregate_level) != 0) {
        result = result_none;
    } else if (play_phase(r) == phase_shootout) {
        // Shoot-out goals alone count here: 4 against 3 is won. There is no drawn outcome in this
        // branch, so equal counts read as lost.
        result = o.shootout_goals() < t.shootout_goals() ? result_won : result_lost;
    } else if (r.call(fn::check_match_mode_5_unassigned) != 0) {
        result = result_none;
    } else if ((t.match_word() & loses_anyway) != 0) {
        result = result_lost;
    } else if ((o.match_word() & loses_anyway) != 0) {
        result = result_won;
    } else {
        result = t.goals() < o.goals() ? result_lost : t.goals() == o.goals() ? result_none : result_won;
    }
    r.ret(result);
}

// In the second extra period being behind is enough, whatever the clock says. In the second half
// the clock must also have passed a threshold chosen by the match length, and in the remaining
// periods the answer is 0.
void is_team_behind_late(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_team_behind_late);
    const team_record t = r.arg<team_record>();
    const team_record o = opponent_of(r, t);
    bool late = false;
    if (period(r) == second_extra) {
        late = t.goals() < o.goals();
    } else if (period(r) == second_half && t.goals() < o.goals()) {
        const uint32_t s = length_setting(r);
        // A deficit of three or more has a threshold of its own: at 0-3 passing either one is
        // enough, at 0-2 only the first counts. Both comparisons are strict.
        late = clock(r) > r.at(ram::behind_late_clock, s) ||
               (clock(r) > r.at(ram::far_behind_late_clock, s) && o.goals() - t.goals() >= 3);
    }
    r.ret(late ? 1u : 0u);
}

// Returns the code by which step_conceding_reaction picks its table: 0 ahead, 1 level, 2 and 3
// late. The phase is looked at first, then the goal difference, and only a one-goal deficit goes
// on to the period and clock.
void get_conceding_reaction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_conceding_reaction);
    const match_figure f = r.arg<match_figure>();
    const uint8_t phase = play_phase(r);
    uint32_t reaction = 0;
    if (phase == phase_end_of_match) {
        reaction = 1;
    } else if (phase == phase_shootout) {
        reaction = 3;
    } else {
        const team_record t = team_at(r, f.team());
        const int32_t d = int32_t{t.goals()} - int32_t{opponent_of(r, t).goals()};
        if (d > 1) {
            reaction = 0;
        } else if (d != -1) {
            reaction = 1;
        } else {
            const uint8_t rule = frontend::ram::match_options_byte16(rdram);
            // Stands before the period tests because it covers both extra periods, which would
            // otherwise give 1 and 2. A period before the second half matches no branch and keeps
            // the initial 0.
            if ((rule == 0 || rule == 3) && period(r) > second_half) {
                reaction = 3;
            } else if (period(r) == second_half) {
                reaction = clock(r) > r.at(ram::conceding_late_clock, length_setting(r)) ? 2 : 1;
            } else if (period(r) == first_extra) {
                reaction = 1;
            } else if (period(r) == second_extra) {
                reaction = 2;
            }
        }
    }
    r.ret(reaction);
}

// Gives the first active figure in array order whose celebration value equals the role, or 0 when
// there is none, so callers must test the address before using it.
void find_team_figure_by_scene_role(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_team_figure_by_scene_role);
    const auto [t, role] = r.args<team_record, uint8_t>();
    // Only the eleven on the pitch: a bench figure keeps the role of an earlier scene.
    for (uint32_t i = 0; i < pitch_slots; i++) {
        const match_figure f = team_figure(r, t, i);
        if (f.active() != 0 && f.celebration() == role) {
            r.ret(f.addr());
            return;
        }
    }
    r.ret(0u);
}

uint8_t build_of(const routine& r, const match_figure& f) { return r.view<team_player>(f.player()).byte(build_byte); }

// Walks the ordering's entries, reading the index in the first halfword of each, and returns the
// n-th figure that qualifies. Counting starts at 1, so n of 0 or less finds nothing; running out
// of entries also gives 0.
void find_nth_teammate_in_order(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_nth_teammate_in_order);
    const auto [reference, t, ordering, n, filter] = r.args<match_figure, team_record, uint32_t, int32_t, int32_t>();
    int32_t found = 0;
    for (uint32_t k = 0; k < ordering_limit; k++) {
        const uint16_t index = r.span<uint16_t>(ordering + k * ordering_entry_bytes, 1)[0];
        if (index == ordering_end) {
            break;
        }
        const match_figure f = listed_figure(r, t, index);
        // The reference figure is passed over without being counted, so it can stand anywhere in
        // the ordering.
        if (f.addr() == reference.addr()) {
            continue;
        }
        if (filter != 0) {
            // Refused figures do not count towards n: with n = 2 and the first entry too far away,
            // the result is the third entry if the next two pass. A distance of exactly 400 is
            // still accepted.
            if (std::abs(int32_t{build_of(r, f)} - int32_t{build_of(r, reference)}) >= build_difference ||
                r.call<float>(fn::get_distance_2d, reference.pos_z().get(), reference.pos_x().get(), f.pos_z().get(),
                              f.pos_x().get()) > near_distance) {
                continue;
            }
        }
        if (++found == n) {
            r.ret(f.addr());
            return;
        }
    }
    r.ret(0u);
}

} // namespace

routine_table scene_result_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_nth_teammate_in_order),
        US_ROUTINE(is_team_behind_late),
        US_ROUTINE(get_team_match_result),
        US_ROUTINE(find_team_figure_by_scene_role),
        US_ROUTINE(get_conceding_reaction),
    };
    return {goal_scene_section, table};
}

} // namespace us::match
