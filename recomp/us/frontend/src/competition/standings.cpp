// Standings and player rankings: one signed 64-bit key per team (points, goal value, goals and
// two tie-breaks) or per player, stored negated so that the engine's ascending stable sort
// puts the best first; the standings order, each team's rank in its round history, and the two
// top-ten player lists with their previous copies.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"
#include "result_entries.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/match_setup.hpp"

namespace us::frontend {
namespace {

using namespace competition;

constexpr uint32_t bracket_groups_category = 3;
constexpr uint32_t goal_value_bias = 0x3FFF;
constexpr uint32_t group_tie_break_step = 64;
constexpr uint32_t no_participant = 0xFF;
constexpr uint32_t third_place = 2;
constexpr uint32_t groups_of_four = 4;
constexpr uint32_t third_placed_groups = 8;
constexpr uint32_t list_window = 2 * squad_members;
constexpr uint32_t listed_players = top_player_list::entries;
constexpr uint32_t line_up_players = 11;
constexpr uint32_t two_point_rule_setting = 2;

// 1 + the team's participant record index, 0 for a team without one (index 255).
uint32_t participant_tie_break(const routine& r, uint32_t t) {
    return (r.call<uint32_t>(engine::fn::lookup_1240_record_by_id, t) + 1) & 0xFF;
}

// Points by the rule of the match mode: 3 for every win, 2 for one after the regular periods,
// 1 for a draw; the rules differ in whether the later wins and the shoot-out wins are counted
// as plain wins too. The bracketed differences wrap as halfwords.
uint32_t result_points(const routine& r, const competition_team_record& rec) {
    const uint32_t w = rec.result_count(0);
    const uint32_t b = rec.result_count(1);
    const uint32_t d = rec.result_count(3);
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    if (mode == 7 || mode == 10 || mode == 13) {
        return 3 * (((w - b) & 0xFFFF) + b) + d;
    }
    if (mode == 6 || ram::points_rule_setting(r.rdram()) >= two_point_rule_setting) {
        return 3 * ((w - b) & 0xFFFF) + 2 * b + d;
    }
    return 3 * ((w - b - d) & 0xFFFF) + 2 * b + d;
}

void build_result_key(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_result_key);
    const auto [i, a, pts, gf, ga] = r.args<uint16_t, uint16_t, uint32_t, int16_t, int16_t>();
    uint32_t t = a;
    uint32_t g = 0;
    if (mode_category(r) == static_cast<int32_t>(bracket_groups_category)) {
        const int8_t slot_team = static_cast<int8_t>(r.at(engine::ram::bracket_slots, a).get());
        t = static_cast<uint32_t>(int32_t{slot_team});
        g = r.call<uint32_t>(engine::fn::divide_by_mode_setting, static_cast<int16_t>(slot_team));
    }
    const competition_team_record rec = team(r, t);
    const uint32_t p = result_points(r, rec) + pts;
    const uint32_t f = rec.goals_for() + static_cast<uint32_t>(int32_t{gf});
    const uint32_t goal_value = f - (rec.goals_against() + static_cast<uint32_t>(int32_t{ga})) + goal_value_bias;
    const uint32_t x = (participant_tie_break(r, t) + group_tie_break_step * g) & 0xFF;
    const uint32_t high = (p << 22) | (goal_value << 7) | (f >> 8);
    const uint32_t low = (f << 24) | (x << 16) | ((t & 0xFF) << 8);
    const uint64_t key = (static_cast<uint64_t>(high) << 32) | low;
    store_key(result_entry(r, i), 0 - key);
}

// The bracket groups' count is the category's, but match mode 13's second stage fills only half
// of the tournament's groups of slots: a group whose slots hold no team has nothing to rank (and
// would name no team record), so it is passed over and its places are left as they are.
bool empty_bracket_group(const routine& r, uint32_t base) {
    if (mode_category(r) != static_cast<int32_t>(bracket_groups_category)) {
        return false;
    }
    for (uint32_t k = 0; k < group_size(r); k++) {
        if (static_cast<int8_t>(r.at(engine::ram::bracket_slots, base + k).get()) >= 0) {
            return false;
        }
    }
    return true;
}

void rebuild_result_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rebuild_result_entries);
    const int8_t round = r.arg<int8_t>();
    for (int32_t g = 0; g < r.call<int32_t>(engine::fn::get_mode_table_byte_b); g++) {
        const uint32_t base = static_cast<uint32_t>(g) * group_size(r);
        if (empty_bracket_group(r, base)) {
            continue;
        }
        for (uint32_t k = 0; k < group_size(r); k++) {
            r.call(fn::build_result_key, static_cast<uint16_t>(k), static_cast<uint16_t>(base + k), 0u, int16_t{0}, int16_t{0});
        }
        sort_entries(r, group_size(r) - 1);
        const auto standings = [&](uint32_t p) { return r.at(engine::ram::standings_order, base + p); };
        rank_sorted_entries(
            r, [&r] { return group_size(r); }, [&](uint32_t p, uint8_t t) { standings(p) = t; },
            [&](uint32_t p) { return standings(p).get(); },
            [&](uint32_t t, int32_t rank) {
                // Before the first round (a competition resumed before it played one) there is no
                // round entry to take the rank: the byte before the first is a squad member's.
                if (round >= 0) {
                    team(r, t).round_byte(static_cast<uint32_t>(int32_t{round}), 0) = static_cast<uint8_t>(rank);
                }
            });
    }
}

void rank_third_placed_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rank_third_placed_teams);
    const uint32_t dest = r.arg<uint32_t>();
    for (uint32_t c = 0; c < third_placed_groups; c++) {
        const uint32_t team_ref = r.at(engine::ram::standings_order, groups_of_four * c + third_place);
        r.call(fn::build_result_key, static_cast<uint16_t>(c), static_cast<uint16_t>(team_ref), 0u, int16_t{0}, int16_t{0});
    }
    sort_entries(r, third_placed_groups - 1);
    const mem_span<uint8_t> out = r.span<uint8_t>(dest, third_placed_groups);
    for (uint32_t p = 0; p < third_placed_groups; p++) {
        out[p] = static_cast<uint8_t>((restored_key(result_entry(r, p)) >> 8) & 0x7F);
    }
}

void round_end_stub(uint8_t* rdram, recomp_context* ctx) { const routine r(rdram, ctx, fn::round_end_stub); }

// What differs between the two player lists: the statistic, the lists and the key filler.
struct player_list_kind {
    fn_addr fill;
    uint32_t current;
    bool statistic_b;
};

constexpr player_list_kind list_a{fn::fill_player_keys_a, 0, false};
constexpr player_list_kind list_b{fn::fill_player_keys_b, 2, true};

void fill_player_keys(const routine& r, const player_list_kind& kind) {
    const auto [t, e0] = r.args<uint8_t, uint16_t>();
    const competition_team_record rec = team(r, t);
    const uint32_t y = participant_tie_break(r, t);
    for (uint32_t k = 0; k < squad_members; k++) {
        const uint64_t statistic = kind.statistic_b ? rec.assists(k).get() : rec.goals(k).get();
        const uint32_t line_up = k < line_up_players ? k << 16 : 0;
        const uint64_t key = (statistic << 32) | (y << 24) | line_up | (k << 8) | t;
        store_key(result_entry(r, e0 + k), 0 - key);
    }
}

void fill_player_keys_a(uint8_t* rdram, recomp_context* ctx) {
    fill_player_keys(routine(rdram, ctx, fn::fill_player_keys_a), list_a);
}

void fill_player_keys_b(uint8_t* rdram, recomp_context* ctx) {
    fill_player_keys(routine(rdram, ctx, fn::fill_player_keys_b), list_b);
}

void build_top_player_list(const routine& r, const player_list_kind& kind) {
    const auto [t0, n] = r.args<uint8_t, int16_t>();
    const bool skip = us::ram::competition_skip_flag(r.rdram()) != 0;
    r.call(kind.fill, t0, uint16_t{0});
    for (int32_t i = 1; i < n; i++) {
        r.call(kind.fill, static_cast<uint8_t>(t0 + i), static_cast<uint16_t>(squad_members));
        sort_entries(r, list_window - 1);
    }
    const top_player_list current = r.at(us::ram::top_player_lists, kind.current);
    const top_player_list previous = r.at(us::ram::top_player_lists, kind.current + 1);
    for (uint32_t i = 0; i < listed_players; i++) {
        const sort_entry e = result_entry(r, i);
        const int64_t key = restored_key(e);
        if (!skip) {
            previous.team(i) = current.team(i).get();
            previous.player(i) = current.player(i).get();
        }
        current.team(i) = static_cast<uint8_t>(key & 0x7F);
        current.player(i) = static_cast<uint8_t>((key >> 8) & 0x7F);
        const int32_t statistic = static_cast<int32_t>(key >> 32);
        store_key(e, static_cast<uint64_t>(int64_t{statistic}));
        if (kind.statistic_b) {
            const uint32_t debug_message = kernel::ram::debug_message_routine(r.rdram());
            if (debug_message == 0) {
                r.fatal("no routine is set in the word 0x%08X\n", kernel::ram::debug_message_routine.addr);
            }
            r.call(fn_addr{debug_message}, ram::top_list_debug_text, 0u,
                   recomp::dword{static_cast<uint64_t>(statistic & 127)});
        }
    }
    for (uint32_t i = 0; i < listed_players; i++) {
        if (!skip) {
            previous.rank(i) = current.rank(i).get();
        }
        current.rank(i) = static_cast<uint8_t>(rank_of(r, i, listed_players));
    }
}

void build_top_player_list_a(uint8_t* rdram, recomp_context* ctx) {
    build_top_player_list(routine(rdram, ctx, fn::build_top_player_list_a), list_a);
}

void build_top_player_list_b(uint8_t* rdram, recomp_context* ctx) {
    build_top_player_list(routine(rdram, ctx, fn::build_top_player_list_b), list_b);
}

// Modes 7 and 13 rank all 48 teams of their groups; the others the competition's teams.
void update_top_player_list(const routine& r, fn_addr build) {
    const uint8_t mode = kernel::ram::match_mode(r.rdram());
    const int16_t teams = mode == 7 || mode == two_stage_mode ? int16_t{48} : int16_t{header(r).team_count().get()};
    r.call(build, uint8_t{0}, teams);
}

void update_top_player_list_a(uint8_t* rdram, recomp_context* ctx) {
    update_top_player_list(routine(rdram, ctx, fn::update_top_player_list_a), fn::build_top_player_list_a);
}

void update_top_player_list_b(uint8_t* rdram, recomp_context* ctx) {
    update_top_player_list(routine(rdram, ctx, fn::update_top_player_list_b), fn::build_top_player_list_b);
}

} // namespace

routine_table competition_standings_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(build_result_key),
        US_ROUTINE(rebuild_result_entries),
        US_ROUTINE(rank_third_placed_teams),
        US_ROUTINE(round_end_stub),
        US_ROUTINE(fill_player_keys_a),
        US_ROUTINE(fill_player_keys_b),
        US_ROUTINE(build_top_player_list_a),
        US_ROUTINE(build_top_player_list_b),
        US_ROUTINE(update_top_player_list_a),
        US_ROUTINE(update_top_player_list_b),
    };
    return {section, table};
}

} // namespace us::frontend
