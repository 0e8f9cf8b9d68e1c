// What the match result screen's displays ask of the prepared result: numbered values of a
// display side, numbered fields of a goal of the match's goal list, the row-to-goal mapping of
// the three-row list, and the four goal rules that a competition's limits impose on team 0's
// goals in the special scene modes, with the per-player goal counts they use.
#include "us_screens/routines.hpp"

#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s31 {
namespace {

// Marks an absent scorer or second player. Test for it before calling clamped_slot, which would
// bring 255 down to last_slot and make it look like a real player.
constexpr uint8_t no_player = 255;
constexpr int32_t last_slot = match_result_table::players - 1;

match_result_table result_table(const routine& r) { return r.at(ram::match_result_tables, 0); }
int32_t goal_count(uint8_t* rdram) { return ram::result_goal_count(rdram); }

// How a code of the result query reads the table: a field of the side's team (by width and
// signedness), a field of no side, the team id, a comparison of two codes, or nothing.
enum class source : uint8_t { zero, team_id, team_u8, team_s8, team_u16, team_s16, shared_u8, shared_s8, compare };
// One row of the lookup below: how to read a value, and where. Keeping the reading rule as data
// lets one routine answer all the codes.
struct query_code {
    source from;
    uint8_t offset; // table offset, or the code compared for `compare`
};
// Indexed directly by the query code, so the order of entries is part of the interface. Codes 24
// and 25 always answer 0. Codes 26 to 31 compare the two teams on codes 12 to 17, so moving one of
// those rows means changing the numbers here as well.
constexpr query_code query_codes[32] = {
    {source::team_id, 0},     {source::team_u16, 0x06}, {source::team_u16, 0x0A}, {source::team_u16, 0x0E},
    {source::team_u8, 0x12},  {source::team_u8, 0x14},  {source::team_u16, 0x16}, {source::team_u8, 0x1A},
    {source::team_u16, 0x1C}, {source::team_u16, 0x20}, {source::shared_u8, 0x02}, {source::shared_u8, 0x01},
    {source::team_s16, 0x24}, {source::team_s16, 0x28}, {source::team_s16, 0x2C}, {source::team_s16, 0x30},
    {source::team_s16, 0x34}, {source::team_s16, 0x38}, {source::team_u8, 0x3C},  {source::team_s8, 0x3E},
    {source::team_u8, 0x40},  {source::team_s8, 0x42},  {source::team_s8, 0x44},  {source::shared_s8, 0x00},
    {source::zero, 0},        {source::zero, 0},        {source::compare, 12},    {source::compare, 13},
    {source::compare, 14},    {source::compare, 15},    {source::compare, 16},    {source::compare, 17},
};

// Reads one per-team field for team t, which is a team number and not a display side. Byte fields
// hold the two teams one byte apart and halfword fields two bytes apart, so code 13 for team 1
// reads 0x28 + 2 = 0x2A. The signed sources are cast so that a stored 0xFF byte comes back as -1
// and not 255.
int32_t team_value(const routine& r, const match_result_table& table, const query_code& q, uint32_t t) {
    switch (q.from) {
    case source::team_id: return r.at(::us::ram::team_records, t).team_id();
    case source::team_u8: return table.byte(q.offset + t);
    case source::team_s8: return static_cast<int8_t>(table.byte(q.offset + t).get());
    case source::team_u16: return table.half(q.offset + 2 * t);
    case source::team_s16: return static_cast<int16_t>(table.half(q.offset + 2 * t).get());
    default: return 0;
    }
}

// Answers a numbered query for a display side. The side is first turned into a team through the
// result table, since either team may be shown on side 0. Codes outside 0 to 31, including
// negative ones, answer 0.
void func_8028419C_ovl_3E61C0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8028419C_ovl_3E61C0);
    const auto [side, code] = r.args<int8_t, int8_t>();
    if (code < 0 || code >= 32) {
        r.ret(0);
        return;
    }
    const query_code& q = query_codes[code];
    const match_result_table table = result_table(r);
    // Sources that belong to no side are answered before the side is checked, so for these codes
    // the side argument does not matter.
    switch (q.from) {
    case source::zero: r.ret(0); return;
    case source::shared_u8: r.ret(uint32_t{table.byte(q.offset)}); return;
    case source::shared_s8: r.ret(int32_t{static_cast<int8_t>(table.byte(q.offset).get())}); return;
    default: break;
    }
    r.require_index(static_cast<uint32_t>(side), sides, "display side");
    const uint32_t t = table.side_team(static_cast<uint32_t>(side));
    // t must be 0 or 1, because the comparison below takes 1 - t as the other team.
    r.require_index(t, sides, "team of a display side");
    // Gives 1 only when this side's team is strictly ahead, so on a tie both sides get 0. Code 27,
    // for example, compares the two teams' values of code 13.
    if (q.from == source::compare) {
        const query_code& compared = query_codes[q.offset];
        r.ret(team_value(r, table, compared, t) > team_value(r, table, compared, 1 - t) ? 1 : 0);
        return;
    }
    r.ret(team_value(r, table, q, t));
}

// Goal field query: the field numbers the displays and the rules read.
enum goal_field : uint8_t {
    field_team = 0,
    field_side = 1,
    field_scorer = 2,
    field_second = 3,
    field_minutes = 4,
    field_seconds = 5,
    field_time = 6,
    field_value_whole = 7,
    field_value_tenths = 8,
    field_value = 9,
    field_period = 10,
};

// Returns one field of goal g. An unknown field number answers 0 before g is looked at; for a
// known field, g has to be a valid index into the goal records.
void func_8028489C_ovl_3E61C0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_8028489C_ovl_3E61C0);
    const auto [g, f] = r.args<int16_t, uint8_t>();
    if (f > field_period) {
        r.ret(0);
        return;
    }
    // The sign-extending cast turns a negative g into a very large unsigned number, so this single
    // upper bound covers negative indexes too.
    r.require_index(static_cast<uint32_t>(static_cast<int32_t>(g)), ::us::ram::goal_records.count, "goal");
    const goal_entry e = r.at(::us::ram::goal_records, static_cast<uint32_t>(g));
    // One byte packs two values: the team in the low four bits and the period in the high four.
    // 0x21 means team 1 in period 2.
    const uint32_t team = e.period_side() & 0x0F;
    const uint32_t time = e.clock();
    const uint32_t value = e.measure();
    uint32_t v = 0;
    switch (f) {
    case field_team: v = team; break;
    // Gives the display side of the goal's team, then swaps it when the goal has no scorer. If
    // side 0 shows team 1, a goal of team 0 yields 1 with a scorer and 0 without one.
    case field_side: {
        const uint32_t d = result_table(r).side_team(0) ^ team;
        v = d != 0 ? 1 : 0;
        if (e.scorer() == no_player) {
            v = 1 - v;
        }
        break;
    }
    case field_scorer: v = e.scorer(); break;
    case field_second: v = e.assist(); break;
    // The clock is split on request: 125 gives 2 minutes and 5 seconds.
    case field_minutes: v = time / 60; break;
    case field_seconds: v = time % 60; break;
    case field_time: v = time; break;
    // The value is stored in tenths: 237 gives 23 whole and 7 tenths.
    case field_value_whole: v = value / 10; break;
    case field_value_tenths: v = value % 10; break;
    case field_value: v = value; break;
    default: v = e.period_side() >> 4; break;
    }
    r.ret(v);
}

// Reads a field through the registered routine, so the rules and the displays share one decoding
// of the goal record. g is narrowed to 16 bits and the answer is read as an unsigned 16-bit
// number, which is why callers wanting a signed value cast it again.
uint32_t goal_field_of(const routine& r, int32_t g, goal_field f) {
    return r.call<uint16_t>(fn::func_8028489C_ovl_3E61C0, static_cast<int16_t>(g), static_cast<uint8_t>(f));
}
// A goal of team 0 with a scorer: the only goals the rules compare against.
bool team0_scored(const routine& r, int32_t j) {
    return goal_field_of(r, j, field_team) == 0 && goal_field_of(r, j, field_scorer) != no_player;
}

// Adds the goal's clock within its period to that period's start time, giving one time that can be
// compared across periods. The sum is cut to 16 bits.
void goal_match_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_match_time);
    const int16_t g = r.arg<int16_t>();
    const uint32_t p = goal_field_of(r, g, field_period);
    // A table row holds four halfwords, so periods from 3 upwards share the last column. Row 2
    // with period 5 reads at byte offset 8 * 2 + 2 * 3 = 22.
    const uint32_t column = p <= 3 ? p : 3;
    const int32_t row = engine::ram::match_length_setting(rdram);
    const uint32_t start = r.span<uint16_t>(static_cast<uint32_t>(gfx2d::ram::period_time_table + 8 * row + 2 * column), 1)[0];
    r.ret(static_cast<uint16_t>(start + goal_field_of(r, g, field_time)));
}

void goal_for_list_row(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_for_list_row);
    const int16_t row = r.arg<int16_t>();
    // Row 1 shows the goal at the scroll position, row 0 the one before it and row 2 the one
    // after. With a scroll of 4 they map to goals 3, 4 and 5, before the result is limited to the
    // ends of the list.
    const int16_t i = static_cast<int16_t>(ram::result_scroll(rdram) + row - 1);
    int32_t g = i;
    if (i < 0) {
        g = 0;
    } else if (i >= goal_count(rdram)) {
        g = goal_count(rdram) - 1;
    }
    r.ret(static_cast<int16_t>(g));
}

// Answers 0 when side 0 shows team t and 1 for any other t.
void display_side_of_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::display_side_of_team);
    const uint8_t t = r.arg<uint8_t>();
    r.ret(result_table(r).side_team(0) != t ? 1 : 0);
}

// The slot of a scorer or second player as the counts index it.
uint32_t clamped_slot(const routine& r, uint32_t slot) {
    return r.call<int32_t>(engine::fn::clamp_int, static_cast<int32_t>(slot), 0, last_slot);
}

// Shared body of the two counting routines; Field selects both the goal field read and the array
// written. It must run before find_top_player_counts and before the player count rules, which read
// these arrays.
template <const routine_id& Id, goal_field Field>
void count_goals_per_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const match_result_table table = result_table(r);
    const auto count_of = [&](uint32_t slot) {
        return Field == field_scorer ? table.scorer_goal_count(slot) : table.second_player_goal_count(slot);
    };
    // Clearing first lets the routine run again without adding to the earlier counts.
    for (uint32_t slot = 0; slot < match_result_table::players; slot++) {
        count_of(slot) = 0;
    }
    for (int32_t g = 0; g < goal_count(rdram); g++) {
        const uint32_t p = goal_field_of(r, g, Field);
        if (p == no_player) {
            continue;
        }
        const uint32_t slot = clamped_slot(r, p);
        // Only team 0's goals are counted, so the slots always refer to players of that team.
        if (goal_field_of(r, g, field_team) == 0) {
            count_of(slot) += 1;
        }
    }
}

// Stores the highest count of each array, not the player who holds it, so several players can
// share the top. It reads what the counting routines left, so run it after both of them. Counts
// are compared as signed bytes, as the player count rules also do.
void find_top_player_counts(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_top_player_counts);
    const match_result_table table = result_table(r);
    const auto top = [](auto&& count_of) {
        int8_t best = static_cast<int8_t>(count_of(0));
        for (uint32_t i = 1; i < match_result_table::players; i++) {
            const int8_t c = static_cast<int8_t>(count_of(i));
            if (c >= best) {
                best = c;
            }
        }
        return static_cast<uint8_t>(best);
    };
    table.top_scorer_count() = top([&](uint32_t i) { return table.scorer_goal_count(i).get(); });
    table.top_second_player_count() = top([&](uint32_t i) { return table.second_player_goal_count(i).get(); });
}

// The limits of the current competition record's head copy.
constexpr uint32_t time_limit_offset = 0x20;
// Byte offsets from the start of the header copy. The width differs by rule: the time limit is
// read as an unsigned halfword, this one as a signed halfword, and the two player limits as single
// bytes.
constexpr uint32_t value_limit_offset = 0x26;
constexpr uint32_t scorer_limit_offset = 0x2F;
constexpr uint32_t second_limit_offset = 0x37;
template <typename T>
T head_limit(const routine& r, uint32_t offset) {
    return r.span<T>(::us::ram::competition_header_copy + offset, 1)[0];
}

// Rule 1: team 0's first goal with a scorer may not come before the time limit.
void goal_rule_time(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_rule_time);
    const int16_t g = r.arg<int16_t>();
    if (goal_field_of(r, g, field_scorer) == no_player ||
        r.call<uint16_t>(fn::goal_match_time, g) >= head_limit<uint16_t>(r, time_limit_offset)) {
        r.ret(1);
        return;
    }
    bool earlier = false;
    // Only goals earlier in the list are searched, so only the first one can fail. With a limit of
    // 600 and team 0 scoring at 400 and 500, the first returns 0 and the second 1.
    for (int32_t j = 0; j < g && !earlier; j++) {
        earlier = team0_scored(r, j);
    }
    r.ret(earlier ? 1 : 0);
}

// Rule 2: only the goal of team 0 with the largest value above the limit breaks it.
void goal_rule_value(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::goal_rule_value);
    const int16_t g = r.arg<int16_t>();
    if (goal_field_of(r, g, field_scorer) == no_player) {
        r.ret(1);
        return;
    }
    const int16_t v = static_cast<int16_t>(goal_field_of(r, g, field_value));
    if (v <= head_limit<int16_t>(r, value_limit_offset)) {
        r.ret(1);
        return;
    }
    // The whole list is searched, because a larger value may come before or after g. With a limit
    // of 250 and values 260, 300 and 300, the first goal passes and both goals of 300 break the
    // rule, since neither is strictly larger than the other.
    bool larger = false;
    for (int32_t j = 0; j < goal_count(rdram) && !larger; j++) {
        larger = j != g && team0_scored(r, j) && static_cast<int16_t>(goal_field_of(r, j, field_value)) > v;
    }
    r.ret(larger ? 1 : 0);
}

// Rules 3 and 4: only the last goal of a top player whose count is above the limit breaks it.
template <const routine_id& Id, goal_field Field, uint32_t LimitOffset>
void goal_rule_player_count(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, Id);
    const int16_t g = r.arg<int16_t>();
    const uint32_t p = goal_field_of(r, g, Field);
    if (p == no_player) {
        r.ret(1);
        return;
    }
    const match_result_table table = result_table(r);
    const uint32_t slot = clamped_slot(r, p);
    const bool scorer = Field == field_scorer;
    const int8_t c = static_cast<int8_t>((scorer ? table.scorer_goal_count(slot) : table.second_player_goal_count(slot)).get());
    const int8_t top = static_cast<int8_t>((scorer ? table.top_scorer_count() : table.top_second_player_count()).get());
    // A count equal to the limit still passes. Players tied at the top all get past this test, so
    // each can have a goal that breaks the rule.
    if (c <= head_limit<uint8_t>(r, LimitOffset) || c < top) {
        r.ret(1);
        return;
    }
    bool later = false;
    // Starts after g, so only the player's final goal returns 0. With a limit of 2 and a player
    // scoring goals 1, 4 and 6, goals 1 and 4 pass and goal 6 does not.
    for (int32_t j = g + 1; j < goal_count(rdram) && !later; j++) {
        later = goal_field_of(r, j, Field) == p;
    }
    r.ret(later ? 1 : 0);
}

// Rule number n is entry n - 1, so the order must match the numbers callers pass.
constexpr const routine_id* rule_routines[] = {&fn::goal_rule_time, &fn::goal_rule_value, &fn::goal_rule_scorer_count,
                                               &fn::goal_rule_second_count};

// Entry point for the rules: rule 1 to 4 asks one of them, and 0 asks all four together. Answers 1
// for every goal that the rules do not judge.
void func_80284AC4_ovl_3E61C0(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::func_80284AC4_ovl_3E61C0);
    const auto [g, rule] = r.args<uint8_t, uint8_t>();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    // The rules apply only in modes 6 and 7, to a goal of team 0 with a scorer, and outside
    // ordinary scene modes. The bound on rule also protects the array index below.
    if ((mode != 6 && mode != 7) || goal_field_of(r, g, field_team) != 0 || goal_field_of(r, g, field_scorer) == no_player ||
        r.call<uint8_t>(fn::is_ordinary_scene_mode) == 1 || rule > 4) {
        r.ret(1);
        return;
    }
    if (rule != 0) {
        r.ret(r.call<uint8_t>(*rule_routines[rule - 1], int16_t{g}));
        return;
    }
    // Each rule returns 0 or 1, so the product is 1 only if all four pass. Every rule is called,
    // even after one has returned 0.
    uint32_t product = 1;
    for (const routine_id* rule_routine : rule_routines) {
        product *= r.call<uint8_t>(*rule_routine, int16_t{g});
    }
    r.ret(product);
}

} // namespace

// The routines above have internal linkage, so this table is how they are handed out. A new
// routine needs an entry here, and each template instance is listed under its own id. The array is
// static, so its entries still exist after the function returns.
routine_table result_query_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(goal_for_list_row),
        US_ROUTINE(func_8028419C_ovl_3E61C0),
        US_TEMPLATE_ROUTINE(count_goals_per_scorer, count_goals_per_player<fn::count_goals_per_scorer, field_scorer>),
        US_TEMPLATE_ROUTINE(count_goals_per_second_player,
                            count_goals_per_player<fn::count_goals_per_second_player, field_second>),
        US_ROUTINE(find_top_player_counts),
        US_ROUTINE(func_8028489C_ovl_3E61C0),
        US_ROUTINE(func_80284AC4_ovl_3E61C0),
        US_ROUTINE(goal_rule_time),
        US_ROUTINE(goal_match_time),
        US_ROUTINE(goal_rule_value),
        US_TEMPLATE_ROUTINE(goal_rule_scorer_count,
                            goal_rule_player_count<fn::goal_rule_scorer_count, field_scorer, scorer_limit_offset>),
        US_TEMPLATE_ROUTINE(goal_rule_second_count,
                            goal_rule_player_count<fn::goal_rule_second_count, field_second, second_limit_offset>),
        US_ROUTINE(display_side_of_team),
    };
    return {section, table};
}

} // namespace us::screens::s31
