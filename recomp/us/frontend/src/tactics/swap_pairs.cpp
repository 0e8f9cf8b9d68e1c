// Squad-change pairs of computer-managed teams: a change is a pair of line-up slots, a history
// of recent pairs keeps the computer from undoing its own changes, and the drivers run the
// chains of decision routines after a formation change and before a match that is not played.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_frontend/routines.hpp"
#include "us_common/addresses/frontend_shared.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

// Must stay a power of two, as the index is wrapped by masking with 7.
constexpr uint32_t history_entries = 8;
constexpr uint32_t max_rounds = 16;
constexpr uint8_t substitution_change = 0x01;
constexpr uint16_t restricted_bit = 0x8000;
constexpr uint32_t side_preference_item = 10;
constexpr int8_t wing = 20;

// A pair packs two line-up slots into one word: 0x0003000C is slot 3 going out and slot 12 coming
// in.
uint32_t out_slot(uint32_t pair) { return pair >> 16; }
uint32_t in_slot(uint32_t pair) { return pair & 0xFFFF; }

mem_span<uint32_t> history(const routine& r, uint32_t side) {
    r.require_index(side, sides, "side");
    return r.span<uint32_t>(ram::recent_swaps + 4 * history_entries * side, history_entries);
}

void push_recent_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::push_recent_swap);
    const auto [side, pair] = r.args<uint8_t, uint32_t>();
    const mem_span<uint32_t> entries = history(r, side);
    // The stored index is the place for the next write. Once eight pairs are in, that place holds
    // the oldest, which is overwritten.
    const uint32_t i = r.at(ram::recent_swap_index, side) & (history_entries - 1);
    entries[i] = pair;
    r.at(ram::recent_swap_index, side) = static_cast<uint8_t>((i + 1) & (history_entries - 1));
}

void get_recent_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_recent_swap);
    const auto [side, offset] = r.args<uint8_t, int16_t>();
    const mem_span<uint32_t> entries = history(r, side);
    const uint32_t i = r.at(ram::recent_swap_index, side);
    // Offset -1 gives the newest pair and 0 the place to be written next. Wrapping by the mask
    // also works for negative offsets: index 2 with offset -3 reads entry 7.
    r.ret(entries[(i + static_cast<uint32_t>(offset)) & (history_entries - 1)].get());
}

// A pair that moves a player out of a line he does not suit always passes; otherwise one that
// repeats or undoes a recent pair is rejected.
void filter_swap_pair(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::filter_swap_pair);
    const auto [side, pair] = r.args<uint8_t, uint32_t>();
    if (!valid_pair(pair)) {
        r.ret(-1);
        return;
    }
    const uint8_t a = static_cast<uint8_t>(out_slot(pair)), b = static_cast<uint8_t>(in_slot(pair));
    // Each player is tested in the slot he holds now, before the swap. Passing the pair here skips
    // the history, so callers that loop need a limit of their own.
    if (r.call<uint32_t>(engine::fn::test_player_out_of_position, side, a, a) != 0 ||
        r.call<uint32_t>(engine::fn::test_player_out_of_position, side, b, b) != 0) {
        r.ret(pair);
        return;
    }
    const mem_span<uint32_t> entries = history(r, side);
    const uint32_t i = r.at(ram::recent_swap_index, side);
    // The same two slots the other way round, as 0x000C0003 for 0x0003000C; swapping them again
    // would put both players back.
    const uint32_t reversed = uint32_t{b} << 16 | a;
    // Goes from the newest entry to the oldest. The subtraction may pass below 0, and the mask
    // brings it back: index 0 with k 1 reads entry 7.
    for (uint32_t k = 1; k <= history_entries; k++) {
        const uint32_t e = entries[(i - k) & (history_entries - 1)];
        // An entry that is no pair marks the end of the history, so whatever lies behind it is not
        // compared.
        if (!valid_pair(e)) {
            break;
        }
        if (e == pair || e == reversed) {
            r.ret(-1);
            return;
        }
    }
    r.ret(pair);
}

// Runs the check between the two squad-byte copies, in the same order as run_swap_strategy does
// for a strategy. The result may be -1, so callers test it again.
uint32_t filtered(const routine& r, uint8_t side, uint32_t pair) {
    r.call(gfx2d::fn::copy_squad_bytes_a, side);
    const uint32_t result = r.call<uint32_t>(fn::filter_swap_pair, side, pair);
    r.call(gfx2d::fn::copy_squad_bytes_b, side);
    return result;
}

void run_swap_strategy(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_swap_strategy);
    const auto [side, strategy] = r.args<uint8_t, uint32_t>();
    r.call(gfx2d::fn::copy_squad_bytes_a, side);
    const uint32_t pair = r.call<uint32_t>(recomp::fn_addr{strategy}, side, ram::strategy_work_row);
    r.call(gfx2d::fn::copy_squad_bytes_b, side);
    r.ret(pair);
}

uint32_t strategy_pair(const routine& r, uint8_t side, const routine_id& strategy) {
    return r.call<uint32_t>(fn::run_swap_strategy, side, strategy.addr.vram);
}

void swap_team_lineup_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_team_lineup_slots);
    const auto [side, a, b] = r.args<uint8_t, uint8_t, uint8_t>();
    const team_record team = side_team(r, side);
    const mem_span<uint8_t> lineup = working_lineup(r, side);
    const uint8_t t = team.order(a);
    team.order(a) = team.order(b);
    team.order(b) = t;
    // The working line-up takes its two entries from the record, not from its own old values, so
    // both agree on these slots afterwards even if they differed before.
    lineup[a] = team.order(a);
    lineup[b] = team.order(b);
}

void swap_working_lineup_slots(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_working_lineup_slots);
    const auto [side, a, b] = r.args<uint8_t, uint8_t, uint8_t>();
    const mem_span<uint8_t> lineup = working_lineup(r, side);
    const uint8_t t = lineup[a];
    lineup[a] = lineup[b];
    lineup[b] = t;
}

// Where a winger stands across the pitch (the low byte of the position's across halfword) and
// which side he prefers (0-33 one wing, 67-99 the other, between them both).
struct wing_place {
    int8_t x;
    int32_t preference;
};

void find_wing_swap_core(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_wing_swap_core);
    const auto side = r.arg<int16_t>();
    const team_record team = side_team(r, side);
    if (team.formation_kind() == 2) {
        r.ret(-1);
        return;
    }
    const uint32_t layout = current_layout(team);
    const auto place = [&](uint32_t slot) {
        const int8_t x = static_cast<int8_t>(layout_entry(r, layout, slot).across());
        const int32_t v = r.call<uint8_t>(engine::fn::dispatch_player_code, side, static_cast<uint8_t>(team.order(slot)), side_preference_item);
        return wing_place{x, v};
    };
    // Slot 0 is left out of both loops, so it is neither moved nor taken as a partner.
    for (uint32_t t = 1; t < pitch_slots; t++) {
        const int32_t role = layout_entry(r, layout, t).role_code();
        if (role != 4 && role != 5 && role != 8) {
            continue;
        }
        const wing_place here = place(t);
        // A player starts a swap with a preference up to 33 at -20 or below, or with 67 to 99 at
        // 20 or above. Nearer the middle, or with a preference of 34 to 66, he is passed over.
        const bool negative = here.preference <= 33 && here.x <= -wing;
        const bool positive = here.preference >= 67 && here.preference <= 99 && here.x >= wing;
        if (!negative && !positive) {
            continue;
        }
        for (uint32_t f = 1; f < pitch_slots; f++) {
            if (f == t || layout_entry(r, layout, f).role_code() != role) {
                continue;
            }
            const wing_place there = place(f);
            // The partner must hold the same role on the opposite side and have a preference
            // outside the first player's band. For a first player with 20 at -30, one with 50 at
            // 25 fits.
            const bool fits = negative ? there.preference >= 34 && there.preference <= 99 && there.x >= wing
                                       : there.preference <= 66 && there.x <= -wing;
            if (fits) {
                r.ret(t << 16 | f);
                return;
            }
        }
    }
    r.ret(-1);
}

void find_wing_swap(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_wing_swap);
    const auto [side, working] = r.args<uint8_t, uint8_t>();
    if (working != 0) {
        r.call(gfx2d::fn::copy_squad_bytes_a, side);
    }
    const uint32_t pair = r.call<uint32_t>(fn::find_wing_swap_core, int16_t{side});
    if (working != 0) {
        r.call(gfx2d::fn::copy_squad_bytes_b, side);
    }
    r.ret(pair);
}

void choose_cpu_substitution(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::choose_cpu_substitution);
    const auto side = r.arg<uint8_t>();
    if (manual_side(r, side) || (r.at(ram::tactics_screen_markers, side) & substitution_change) != 0) {
        return;
    }
    // 0xFFFFFFFF equals the -1 of the other routines and stands for no pair; filtered hands it on
    // as -1 and the replacement is tried.
    uint32_t pair = r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, side) != 0
                        ? strategy_pair(r, side, fn::substitute_tired_player)
                        : 0xFFFFFFFF;
    pair = filtered(r, side, pair);
    if (!valid_pair(pair)) {
        // This pair is not checked against the recent ones, so it can repeat or undo a change.
        pair = strategy_pair(r, side, shared::fn::pick_order0_replacement);
    }
    if (valid_pair(pair)) {
        // Here only the flag is raised: the pair is neither swapped nor entered in the history by
        // this routine.
        side_team(r, side).changed_flags() |= substitution_change;
    }
}

// Recording the pair after the swap lets the next round's filter see it.
void carry_out(const routine& r, uint8_t side, uint32_t pair, const routine_id& swap) {
    r.call(swap, side, static_cast<uint8_t>(out_slot(pair)), static_cast<uint8_t>(in_slot(pair)));
    r.call(fn::push_recent_swap, side, pair);
}

// After a formation change: the first valid pair of the repair, the line correction and the
// wing swap, at most 16 of them, then a substitution.
void reorganise_cpu_team(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reorganise_cpu_team);
    const auto side = r.arg<uint8_t>();
    // The limit is what ends a cycle the filter lets through, such as pairs that pass because a
    // player is out of position.
    for (uint32_t round = 0; round < max_rounds; round++) {
        uint32_t pair = r.call<uint32_t>(fn::find_formation_repair, side, uint8_t{1});
        if (!valid_pair(pair)) {
            pair = strategy_pair(r, side, fn::correct_wrong_line_players);
        }
        if (!valid_pair(pair)) {
            pair = r.call<uint32_t>(fn::find_wing_swap, side, uint8_t{1});
        }
        // The filter judges just the one pair found. A rejection ends the rounds, even if a later
        // source might have had another pair.
        pair = filtered(r, side, pair);
        if (!valid_pair(pair)) {
            break;
        }
        carry_out(r, side, pair, fn::swap_working_lineup_slots);
    }
    r.call(fn::choose_cpu_substitution, side);
}

bool restricted(const routine& r, const team_record& team, uint32_t slot) {
    r.require_index(slot, squad_members, "line-up slot");
    return (team.member(team.order(slot)).restriction_half() & restricted_bit) != 0;
}

int32_t count_restricted(const routine& r, const team_record& team) {
    int32_t n = 0;
    for (uint32_t slot = 0; slot < squad_members; slot++) {
        n += restricted(r, team, slot) ? 1 : 0;
    }
    return n;
}

// Fills the pitch places, then the bench places; while more than two restricted players are in
// the squad, a place held by an unrestricted player does not go to a restricted one.
void sort_cpu_squad(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sort_cpu_squad);
    const auto side = static_cast<uint8_t>(r.arg<int16_t>());
    const team_record team = side_team(r, side);
    int32_t n = count_restricted(r, team);
    ram::strategy_squad_size(rdram) = squad_members;
    const auto fill = [&](uint32_t first, uint32_t last, const routine_id& strategy) {
        for (uint32_t g = first; g <= last; g++) {
            // Cleared and set again for each place before the strategy runs, because
            // rank_candidates reads it to leave restricted players out.
            ram::no_restricted_candidates(rdram) = 0;
            const bool was_restricted = restricted(r, team, g);
            if (n >= 3 && !was_restricted) {
                ram::no_restricted_candidates(rdram) = 1;
            }
            const uint32_t pair = filtered(r, side, strategy_pair(r, side, strategy));
            // Leaves this fill only; after the pitch places the bench is still gone through.
            if (!valid_pair(pair)) {
                return;
            }
            const bool incoming_restricted = restricted(r, team, in_slot(pair));
            // The rule is checked once more on the pair itself. If it fails, the swap is dropped
            // but the loop goes on to the next place.
            if (ram::no_restricted_candidates(rdram) == 0 || !incoming_restricted) {
                // Drops from 3 to 2 when an unrestricted player takes a restricted one's place,
                // which lifts the ban for later places.
                if (was_restricted && !incoming_restricted) {
                    n--;
                }
                carry_out(r, side, pair, fn::swap_team_lineup_slots);
            }
        }
    };
    fill(0, pitch_slots - 1, fn::fill_unfit_pitch_slot);
    fill(pitch_slots, squad_members - 1, fn::fill_unfit_bench_slot);
    // The flag is shared, so a value left behind would shut players out of later rankings.
    ram::no_restricted_candidates(rdram) = 0;
}

// Before a match that is not played: repairs and corrections while neither side's record rules
// them out, then a goalkeeper if one is needed.
void fix_cpu_lineup(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fix_cpu_lineup);
    const auto side = static_cast<uint8_t>(r.arg<int16_t>());
    const team_record team = side_team(r, side);
    int32_t n = count_restricted(r, team);
    ram::no_restricted_candidates(rdram) = 0;
    ram::strategy_squad_size(rdram) = squad_members;
    const int8_t record0 = r.at(ram::side_competition_records, 0);
    const int8_t record1 = r.at(ram::side_competition_records, 1);
    // A result other than 0 skips the rounds, but the replacement at the end is still tried.
    if (r.call<uint32_t>(engine::fn::compare_1240_record_lookups, record0, record1) == 0) {
        for (uint32_t round = 0; round < max_rounds; round++) {
            uint32_t pair = r.call<uint32_t>(fn::find_formation_repair, side, uint8_t{0});
            // Each source is asked only while no pair has been found, so their order is their
            // priority, with the wing swap last.
            for (const routine_id* strategy : {&fn::correct_wrong_line_players, &fn::substitute_tired_player,
                                               &fn::substitute_from_reserves}) {
                if (!valid_pair(pair)) {
                    pair = strategy_pair(r, side, *strategy);
                }
            }
            if (!valid_pair(pair)) {
                pair = r.call<uint32_t>(fn::find_wing_swap, side, uint8_t{0});
            }
            pair = filtered(r, side, pair);
            if (!valid_pair(pair)) {
                break;
            }
            const bool a = restricted(r, team, out_slot(pair));
            const bool b = restricted(r, team, in_slot(pair));
            // With three restricted players, a restricted one for an unrestricted one ends the
            // rounds; the pair is neither carried out nor entered in the history.
            if (n > 2 && !a && b) {
                break;
            }
            carry_out(r, side, pair, fn::swap_team_lineup_slots);
            if (a && !b) {
                n--;
            }
        }
    }
    // Taken past the filter and, below, swapped without carry_out, so this change leaves no trace
    // in the history.
    const uint32_t pair = strategy_pair(r, side, shared::fn::pick_order0_replacement);
    if (valid_pair(pair)) {
        r.call(fn::swap_team_lineup_slots, side, static_cast<uint8_t>(out_slot(pair)), static_cast<uint8_t>(in_slot(pair)));
    }
}

} // namespace

routine_table swap_pair_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_wing_swap),
        US_ROUTINE(find_wing_swap_core),
        US_ROUTINE(push_recent_swap),
        US_ROUTINE(filter_swap_pair),
        US_ROUTINE(sort_cpu_squad),
        US_ROUTINE(fix_cpu_lineup),
        US_ROUTINE(swap_working_lineup_slots),
        US_ROUTINE(choose_cpu_substitution),
        US_ROUTINE(reorganise_cpu_team),
        US_ROUTINE(get_recent_swap),
        US_ROUTINE(swap_team_lineup_slots),
        US_ROUTINE(run_swap_strategy),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
