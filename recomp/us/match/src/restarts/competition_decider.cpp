// Whether the match being played decides its competition: the knock-out modes by the round
// reached, the league by the last round and a result that leaves team A clear at the top.
#include <iterator>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/match.hpp"
#include "us_common/competition.hpp"
#include "us_match/routines.hpp"

namespace us::match {
namespace {

// The match mode selects the test: knock-out modes compare the competition stage with a fixed
// round, while the league also needs the standings. For the league, one routine looks up points
// and goal difference for each of the two teams, and another scans the table again with this
// match's adjustments applied to those figures. The lookups pass their results through words on
// the emulated stack, so the stack pointer has to be lowered before the calls and restored after
// them.
constexpr uint8_t league_mode = 6;
constexpr uint8_t cup_mode = 7;
constexpr uint8_t cup_round = 3;
constexpr uint8_t short_cup_modes[] = {10, 13};
constexpr uint8_t short_cup_round = 2;
constexpr int32_t points_margin = 3;
constexpr uint32_t frame_bytes = 0x40;

struct league_size {
    uint32_t teams;
    int8_t last_round;
    int8_t last_double_round;
};
// Indexed by mode category. Stages count from 0: 16 teams meeting once need 15 rounds, so the last
// is 14, and meeting twice takes 30, so the last is 29.
constexpr league_size league_sizes[] = {{16, 14, 29}, {32, 30, 61}};

int32_t points(const competition_team_record& t) {
    const int32_t first = t.result_count(0);
    const int32_t second = t.result_count(1);
    // Count 1 is treated as part of count 0 and earns 2 points instead of 3, while count 3 earns
    // 1. Counts of 10, 2 and 3 give 3 * 8 + 2 * 2 + 3 = 31.
    return 3 * (first - second) + 2 * second + t.result_count(3);
}

// The record's id is read signed and the asked id as its unsigned byte, so an id of 128 or more
// matches no record.
bool is_team(const competition_team_record& t, uint8_t id) {
    return static_cast<int32_t>(t.team_id()) == static_cast<int32_t>(id);
}

int32_t goal_difference(const competition_team_record& t) {
    return static_cast<int32_t>(t.goals_for()) - static_cast<int32_t>(t.goals_against());
}

// Writes the two outputs only when a record matches, so the caller must preset them. The scan
// doesn't stop at a match; with duplicate ids the last record wins.
void get_team_points_and_goal_difference(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_team_points_and_goal_difference);
    auto [id, n, pts, gd] = r.args<uint8_t, int32_t, uint32_t, uint32_t>();
    // Checking the last index once covers the whole loop. A count of zero or less checks index 0
    // and then reads no record.
    r.require_index(n > 0 ? static_cast<uint32_t>(n) - 1 : 0, 100, "competition team");
    for (int32_t i = 0; i < n; i++) {
        const competition_team_record t = r.at(ram::competition_team_records, static_cast<uint32_t>(i));
        if (is_team(t, id)) {
            r.span<int32_t>(pts, 1)[0] = points(t);
            r.span<int32_t>(gd, 1)[0] = goal_difference(t);
        }
    }
}

void check_team_leads_table(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::check_team_leads_table);
    auto [a, b, n, pa, pb, ga, gb, ea, eb, w] =
        r.args<uint8_t, uint8_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>();
    r.require_index(n > 0 ? static_cast<uint32_t>(n) - 1 : 0, 100, "competition team");
    for (int32_t i = 0; i < n; i++) {
        const competition_team_record t = r.at(ram::competition_team_records, static_cast<uint32_t>(i));
        if (is_team(t, a)) {
            continue;
        }
        if (is_team(t, b)) {
            // Team A's points include w here, and ea and eb adjust the goal differences only to
            // break a tie. With pa 40, w 1 and pb 41 the teams are level at 41, and A stays ahead
            // unless its adjusted difference is strictly lower.
            const int32_t h = w + pa;
            if (h < pb || (h == pb && ga + ea < gb + eb)) {
                r.ret<uint32_t>(0);
                return;
            }
            continue;
        }
        // Any other team must be more than three points behind pa: with pa at 40, a team on 37
        // ends the scan with 0, while one on 36 doesn't.
        if (points(t) + points_margin >= pa) {
            r.ret<uint32_t>(0);
            return;
        }
    }
    r.ret<uint32_t>(1);
}

bool league_decider(const routine& r, uint8_t a, uint8_t b, int32_t w, int32_t ea, int32_t eb) {
    uint8_t* rdram = r.rdram();
    const uint32_t category = r.call<uint32_t>(engine::fn::get_mode_category);
    // Guards the array index below; a category without an entry is never a decider.
    if (category >= std::size(league_sizes)) {
        return false;
    }
    const league_size& size = league_sizes[category];
    const int8_t last = frontend::ram::double_round(rdram) != 0 ? size.last_double_round : size.last_round;
    if (engine::ram::competition_stage(rdram) != last) {
        return false;
    }
    // The four result words sit in a frame below the caller's stack, above the callees'
    // argument area; a team the table does not list has no points and no goal difference.
    recomp_context* ctx = r.ctx();
    const uint32_t sp = static_cast<uint32_t>(ctx->r29);
    // The four words fill the 16 bytes just below the caller's stack pointer. Lowering it by 0x40
    // leaves 0x30 bytes beneath them, enough for the ten argument words of the table check.
    const uint32_t scratch = sp - 0x10;
    mem_span<int32_t> values = r.span<int32_t>(scratch, 4);
    for (uint32_t i = 0; i < 4; i++) {
        values[i] = 0;
    }
    ctx->r29 = static_cast<int32_t>(sp - frame_bytes);
    r.call(fn::get_team_points_and_goal_difference, a, size.teams, scratch, scratch + 4);
    r.call(fn::get_team_points_and_goal_difference, b, size.teams, scratch + 8, scratch + 12);
    const int32_t pa = values[0], ga = values[1], pb = values[2], gb = values[3];
    const bool leads = r.call<uint32_t>(fn::check_team_leads_table, a, b, size.teams, pa, pb, ga, gb, ea, eb, w) != 0;
    // Every path after the pointer is lowered must reach this restore, so an early return must not
    // be added between the two.
    ctx->r29 = static_cast<int32_t>(sp);
    return leads;
}

void is_competition_decider(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::is_competition_decider);
    auto [a, b, w, ea, eb] = r.args<uint8_t, uint8_t, int32_t, int32_t, int32_t>();
    const uint8_t mode = kernel::ram::match_mode(rdram);
    const int8_t round = engine::ram::competition_stage(rdram);
    bool decider = false;
    if (mode == league_mode) {
        decider = league_decider(r, a, b, w, ea, eb);
    } else if (mode == cup_mode) {
        decider = round == cup_round;
    } else if (mode == short_cup_modes[0] || mode == short_cup_modes[1]) {
        decider = round == short_cup_round;
    }
    // Modes that match none of the branches leave the result at 0.
    r.ret<uint32_t>(decider ? 1 : 0);
}

} // namespace

routine_table competition_decider_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(get_team_points_and_goal_difference),
        US_ROUTINE(check_team_leads_table),
        US_ROUTINE(is_competition_decider),
    };
    return {match_motion_section, table};
}

} // namespace us::match
