// A career match decided before it starts (section 62): the team's strength from four terms and
// the match-day talks already held, the winner and score drawn against it, and the list of six
// match events the match code plays out, more of them from the first table the stronger the
// team. The career team is side 0.
#include "us_expansion/routines.hpp"

#include "section_data.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/numbers.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"
#include "us_expansion/career_week.hpp"

namespace us::expansion {
namespace {

constexpr uint16_t percent = 100;
constexpr int32_t weakest = 1, strongest = 50, strength_per_talk = 10;
constexpr uint32_t season_entries = 9;
constexpr int16_t statistic_mid = 55, statistic_step = 10, low_statistic_term = -10;
constexpr float level_weight = 0.23f;

void compute_strength(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::compute_strength);
    int32_t s = 0;
    for (const routine_id* term :
         {&fn::strength_term_table, &fn::strength_term_ratio, &fn::strength_term_stat, &fn::strength_term_kind}) {
        s += r.call<int16_t>(*term);
    }
    s -= strength_per_talk * career_week(r).match_day_counter();
    r.ret(static_cast<int16_t>(s < weakest ? weakest : s > strongest ? strongest : s));
}

// Nine entries a season, indexed by the stage (3 to 16 at a match): the later stages read on
// into the next season's entries and the data after the table.
void strength_term_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strength_term_table);
    const career_week_view c = career_week(r);
    const uint32_t index = season_entries * c.season() + static_cast<uint16_t>(c.stage());
    r.ret(career_table_entry(r, ram::strength_table, index));
}

// The average listed level above the base. A position whose list counts no level gives no term
// rather than a division by zero.
void strength_term_ratio(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strength_term_ratio);
    const career_week_view c = career_week(r);
    const uint32_t position = c.position();
    const int16_t sum = r.call<int16_t>(fn::sum_record_list, position);
    const int8_t count = r.call<int8_t>(fn::count_listed_levels, position);
    if (count == 0) {
        r.ret(int16_t{0});
        return;
    }
    const int32_t average = r.div(int32_t{sum} - int32_t{c.level_sum_base()}, int32_t{count});
    r.ret(static_cast<int16_t>(trunc_w(static_cast<float>(average) * level_weight)));
}

void strength_term_stat(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strength_term_stat);
    const int32_t q = (career_week(r).statistic(0) - statistic_mid) / statistic_step;
    r.ret(static_cast<int16_t>(q < 0 ? low_statistic_term : q));
}

void strength_term_kind(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::strength_term_kind);
    r.ret(career_table_entry(r, ram::condition_terms, static_cast<uint16_t>(career_week(r).condition())));
}

// Side 0 wins when the draw falls below the strength.
void preset_match_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::preset_match_result);
    const int16_t strength = r.call<int16_t>(fn::compute_strength);
    const uint16_t d = draw_below(r, percent);
    r.call(fn::preset_goals, uint32_t{d >= strength ? 1u : 0u});
}

// From the team records' goals: the loser scores 0 to 3 more, the winner 1 to 4 more than the
// loser, so the score is never level. Only the decided score is written.
void preset_goals(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::preset_goals);
    const uint32_t side1_wins = r.arg<uint32_t>();
    uint16_t goals[2] = {r.at(us::ram::team_records, 0).goals(), r.at(us::ram::team_records, 1).goals()};
    uint16_t& loser = goals[side1_wins == 1 ? 0 : 1];
    uint16_t& winner = goals[side1_wins == 1 ? 1 : 0];
    const uint16_t r1 = draw_below(r, percent);
    loser = static_cast<uint16_t>(loser + (r1 >= 99 ? 3 : r1 >= 96 ? 2 : r1 >= 51 ? 1 : 0));
    const uint16_t r2 = draw_below(r, percent);
    winner = static_cast<uint16_t>(loser + (r2 >= 98 ? 4 : r2 >= 94 ? 3 : r2 >= 51 ? 2 : 1));
    ram::preset_goals_side0(rdram) = goals[0];
    ram::preset_goals_side1(rdram) = goals[1];
}

void plan_next_match(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::plan_next_match);
    const int16_t s = r.call<int16_t>(fn::compute_strength);
    const int16_t from_first = s > 40 ? 3 : s > 30 ? 2 : 1;
    r.call(fn::build_match_event_list, from_first, static_cast<int16_t>(4 - from_first));
}

constexpr int16_t empty_event = -1, last_event_code = 71;
constexpr uint32_t listed_events = 6, first_tables_entries = 6;

// a events from the first table and b from the second, each drawn without repeats, topped up
// from the third to six when four or fewer were asked for, then shuffled; slot 6 stays empty.
void build_match_event_list(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_match_event_list);
    auto [a, b] = r.args<int16_t, int16_t>();
    if (a + b >= 7) {
        a = b = 2;
    }
    const auto slot = [&r](uint32_t i) { return r.at(ram::match_event_list, i); };
    for (uint32_t i = 0; i < ram::match_event_list.count; i++) {
        slot(i) = empty_event;
    }
    const mem_span<uint16_t> order = r.span<uint16_t>(ram::event_shuffle_area, ram::event_table_3.count);
    const auto shuffle = [&r](uint32_t n) { r.call(engine::fn::make_shuffled_sequence, int16_t(n), ram::event_shuffle_area); };
    uint32_t n = 0;
    shuffle(first_tables_entries);
    for (int32_t k = 0; k < a; k++) {
        slot(n++) = r.at(ram::event_table_1, order[static_cast<uint32_t>(k)]);
    }
    shuffle(first_tables_entries);
    for (int32_t k = 0; k < b; k++) {
        slot(n++) = r.at(ram::event_table_2, order[static_cast<uint32_t>(k)]);
    }
    shuffle(ram::event_table_3.count);
    if (n <= 4) {
        uint32_t k = 0;
        do {
            slot(n++) = r.at(ram::event_table_3, order[k++]);
        } while (n + k <= listed_events);
    }
    for (uint32_t i = 0; i < listed_events; i++) {
        const uint32_t j = draw_below(r, listed_events);
        const int16_t held = slot(i);
        slot(i) = int16_t{slot(j)};
        slot(j) = held;
    }
    for (uint32_t i = 0; i < ram::match_event_list.count; i++) {
        if (slot(i) > last_event_code) {
            slot(i) = last_event_code;
        }
    }
    slot(listed_events) = empty_event;
}

} // namespace

routine_table decided_match_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(preset_match_result),
        US_ROUTINE(compute_strength),
        US_ROUTINE(strength_term_table),
        US_ROUTINE(strength_term_ratio),
        US_ROUTINE(strength_term_stat),
        US_ROUTINE(strength_term_kind),
        US_ROUTINE(preset_goals),
        US_ROUTINE(plan_next_match),
        US_ROUTINE(build_match_event_list),
    };
    return {career_data_section, table};
}

} // namespace us::expansion
