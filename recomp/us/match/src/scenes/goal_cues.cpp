// The goal-scene module's commentary at a goal: it notes the goal's kick and time in the match
// state, then chooses the goal shout, the decisive-goal call in extra time, a call by the kind
// of finish, the hat-trick, the first goal, a side scoring again to lead by one, and the side
// scoring twice running in one period.
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_common/game_state.hpp"
#include "us_common/match.hpp"
#include "us_common/numbers.hpp"
#include "us_common/teams.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

constexpr uint32_t goal_scene_section = 9;

// The match state the pick notes: the decisive-goal flag (which the score sentence also reads to
// skip its opening), the goal's kick type and second kick byte and the clock at the goal (the side
// of the previous goal is the match's `previous_goal_side`).
constexpr auto decisive_goal = engine::ram::shift_random_flag;
constexpr auto draw_rule = frontend::ram::match_options_byte16;
constexpr global<uint8_t> goal_kick_type{0x8013082A};
constexpr global<uint8_t> goal_kick_byte{0x8013082B};

// Cue records requested, and cue ids.
constexpr uint32_t goal_call = ram::goal_call_cue;
using ram::first_goal_call;
using ram::lead_again_call;
using ram::goal_count_call;
using ram::close_range_call;
constexpr uint16_t goal_shout_pause = 18;
constexpr uint16_t decisive_goal_cue = 832;
constexpr uint16_t header_cue = 820, long_range_cue = 816;
constexpr uint16_t hat_trick_cue = 830, twice_running_cue = 824, goal_count_cue = 822;
constexpr int32_t close_range = 201;
constexpr uint32_t goal_count_spoken = 0x800; // of the match-state word

// Bits 24..26 of the game state's flag word: the period of a goal count; bits 27..28 the side
// that scored last (3 after two running in one period).
constexpr uint32_t count_period_shift = 24, count_period_mask = 0x7u << count_period_shift;
constexpr uint32_t count_side_shift = 27, count_side_mask = 0x3u << count_side_shift;

bool own_goal(const routine& r) { return ram::own_goal_flag(r.rdram()) != 0; }
match_figure scorer(const routine& r) { return r.view<match_figure>(ram::scene_focus_figure(r.rdram())); }
team_record team_of(const routine& r, const match_figure& f) { return r.view<team_record>(f.team()); }

void pick_goal_cues(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::pick_goal_cues);
    decisive_goal(rdram) = 0;
    const uint32_t ball = ram::ball_pointer(rdram);
    const mem_span<uint8_t> kick = r.span<uint8_t>(ball + 0xB1, 3);
    goal_kick_type(rdram) = kick[0];
    goal_kick_byte(rdram) = kick[2];
    ram::goal_clock(rdram) = ram::clock_seconds_elapsed(rdram);
    r.call(fn::submit_goal_shout);
    const bool decisive = decisive_goal(rdram) == 1;
    if (!own_goal(r) && !decisive) {
        r.call(fn::submit_scorer_cue);
        r.call(fn::submit_team_goal_cue);
    } else if (decisive) {
        r.call(fn::submit_score_situation_cue);
    }
    const team_record t = team_of(r, scorer(r));
    const team_record credited = own_goal(r) ? r.view<team_record>(t.opponent_team()) : t;
    ram::previous_goal_side(rdram) = credited.side_index();
}

void submit_goal_shout(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_goal_shout);
    r.call(fn::queue_cue_pause, uint32_t{goal_shout_pause});
    const uint8_t rule = draw_rule(rdram);
    const bool golden = (rule == 0 || rule == 3) && ram::match_period(rdram) > 1;
    if (golden) {
        decisive_goal(rdram) = 1;
    }
    if (own_goal(r)) {
        r.call(fn::request_kernel_cue_set);
        return;
    }
    r.call(fn::request_cue_if_allowed, goal_call);
    if (golden) {
        r.call(fn::submit_cue_id_if_allowed, uint32_t{decisive_goal_cue});
    }
}

void submit_scorer_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_scorer_cue);
    const uint8_t kick = goal_kick_type(rdram);
    if (kick >= 5 && kick <= 7) {
        r.call(fn::submit_cue_id_if_allowed, uint32_t{header_cue});
        return;
    }
    const int16_t d = static_cast<int16_t>(trunc_w(ram::goal_distance(rdram).get()));
    if (d < close_range) {
        r.call(fn::request_cue_if_allowed, close_range_call);
    } else {
        r.call(fn::submit_cue_id_if_allowed, uint32_t{long_range_cue});
    }
}

void submit_team_goal_cue(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::submit_team_goal_cue);
    const match_figure f = scorer(r);
    const team_record t = team_of(r, f);
    const uint8_t s = t.side_index();
    const uint8_t player = t.order(f.slot());
    const uint16_t g0 = r.at(ram::team_records, 0).goals(), g1 = r.at(ram::team_records, 1).goals();
    const uint32_t n = (g0 + g1) & 0xFFu;
    uint32_t c = 0;
    for (uint32_t i = 0; i < n; i++) {
        const goal_entry e = r.at(ram::goal_records, i);
        if ((e.period_side() & 0xF) == s && e.scorer() == player) {
            c++;
        }
    }
    const uint32_t total = uint32_t{g0} + g1;
    const uint32_t period = ram::match_period(rdram);
    const mem_ref<uint32_t> word = r.view<game_state>(game_state_addr).flag_word();
    const int32_t own = t.goals(), other = r.view<team_record>(t.opponent_team()).goals();
    if (c == 3) {
        r.call(fn::submit_cue_id_if_allowed, uint32_t{hat_trick_cue});
    } else if (total == 1) {
        r.call(fn::request_cue_if_allowed, first_goal_call);
        r.call(fn::submit_team_cue, uint32_t{s});
    } else if (own == other + 1 && ram::previous_goal_side(rdram) == s) {
        r.call(fn::request_cue_if_allowed, lead_again_call);
    } else if (total >= 2 && ((word >> count_period_shift) & 0x7u) == period && ((word >> count_side_shift) & 0x3u) == s) {
        r.call(fn::submit_cue_id_if_allowed, uint32_t{twice_running_cue});
        word = (word & ~(count_side_mask | count_period_mask)) | count_side_mask | (((period + 1) & 0x7u) << count_period_shift);
        return;
    } else if ((ram::match_state_flags(rdram) & goal_count_spoken) != 0) {
        r.call(fn::submit_cue_id_if_allowed, uint32_t{goal_count_cue});
    } else {
        r.call(fn::request_cue_if_allowed, goal_count_call);
    }
    uint32_t w = (word & ~count_side_mask) | ((uint32_t{s} & 0x3u) << count_side_shift);
    if (total == 1) {
        w = (w & ~count_period_mask) | ((period & 0x7u) << count_period_shift);
    }
    word = w;
}

} // namespace

routine_table goal_cue_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(submit_scorer_cue),
        US_ROUTINE(submit_team_goal_cue),
        US_ROUTINE(submit_goal_shout),
        US_ROUTINE(pick_goal_cues),
    };
    return {goal_scene_section, table};
}

} // namespace us::match
