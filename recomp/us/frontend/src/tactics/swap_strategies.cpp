// Squad-change strategies of computer-managed teams: each proposes one pair of line-up slots for
// the pair drivers (or -1), ranking candidates into the work row it is handed.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/numbers.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

// Slot numbers are small, so a packed pair can't equal this all-ones value, which reads as -1 when
// taken as signed.
constexpr uint32_t none = 0xFFFFFFFF;
// A failed pick sends `fill_unfit_pitch_slot` back to ask for the unfit slot again, and this bound
// makes the retries end.
constexpr uint32_t fill_rounds = 11;
constexpr int16_t ranking_mode = 8;
constexpr uint32_t no_threshold_bit = 0x2000000;
// The comparison is strict, so an exchange needs a gain of 46 or more.
constexpr int32_t least_gain = 45;
constexpr uint8_t end_of_list = 255;

// The first slot goes in the high half and the second in the low half, so slots 4 and 13 give
// 0x0004000D. The mask keeps a wide `b` from spilling into the high half.
uint32_t pair_of(uint32_t a, uint32_t b) { return a << 16 | (b & 0xFFFF); }

uint8_t row_at(const routine& r, uint32_t row, uint32_t k) { return r.span<uint8_t>(row + k, 1)[0]; }

// A set marker lets a later `improve_after_correction` look for a further exchange around the
// newest swap. A negative side turns into a huge unsigned number here, which lies outside `sides`.
void set_follow_up(const routine& r, int8_t side, uint8_t v) {
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    r.at(ram::follow_up_markers, static_cast<uint32_t>(side)) = v;
}

// The engine routine answers whether the player is out of position, so zero means he suits it.
// Positions are named by pitch slot, which is why passing the same number twice tests a player in
// his own place.
bool suits(const routine& r, int8_t side, uint32_t player_slot, uint32_t position) {
    return r.call<uint32_t>(engine::fn::test_player_out_of_position, side, static_cast<uint8_t>(player_slot),
                            static_cast<uint8_t>(position)) == 0;
}

// This asks a different routine from `eligible` below, and `fill_unfit_pitch_slot` calls a third
// one directly, so the checks shouldn't be swapped for one another.
bool available(const routine& r, int8_t side, uint32_t slot) {
    return r.call<uint32_t>(engine::fn::test_player_eligible_attrs_c, side, static_cast<uint8_t>(slot)) != 0;
}

bool eligible(const routine& r, int8_t side, uint32_t slot) {
    return r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, side, static_cast<int8_t>(slot)) != 0;
}

bool match_under_way(const routine& r) { return r.call<uint32_t>(engine::fn::is_match_scene_mode_set) != 0; }

int32_t squad_size(const routine& r) { return ram::strategy_squad_size(r.rdram()) & 0xFF; }

// Candidates come from slot 11, the first after the pitch slots 0 to 10, up to and including
// `last`. Callers therefore pass a count less one.
void rank_bench_for(const routine& r, int8_t side, int32_t last, int16_t mode, uint32_t position, uint32_t out, uint8_t positional) {
    r.call(fn::rank_replacement_candidates, side, int8_t{11}, static_cast<int8_t>(last), mode, static_cast<int8_t>(position), out,
           positional);
}

// The result is an index counted from the `row` passed in, not a slot number, and a negative one
// means no choice. A caller that passes a shifted row must add the same shift before reading the
// slot.
int32_t pick(const routine& r, int8_t side, uint32_t position, uint32_t row, int32_t n) {
    return r.call<int32_t>(fn::pick_ranked_candidate, side, static_cast<int8_t>(position), row, n);
}

// Takes the first unfit pitch slot, ranks the bench for it and proposes the picked player. It
// answers `none` when no slot is unfit or when the rounds run out without a pick.
void fill_unfit_pitch_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_unfit_pitch_slot);
    const auto [side, row] = r.args<int8_t, uint32_t>();
    for (uint32_t round = 0; round < fill_rounds; round++) {
        const int32_t c = r.call<int32_t>(fn::first_unfit_pitch_slot, side);
        if (c < 0) {
            break;
        }
        rank_bench_for(r, side, squad_members - 1, ranking_mode, static_cast<uint32_t>(c), row, 0);
        // `e` becomes the first ranked entry that is eligible and suits the position. If there is
        // none it stays 0, and the pick is made from the whole stretch instead.
        uint32_t e = 0;
        for (uint32_t k = 0; k < pitch_slots; k++) {
            const uint8_t s = row_at(r, row, k);
            if (r.call<uint32_t>(engine::fn::test_player_eligible_attrs, side, s) != 0 && suits(r, side, s, static_cast<uint32_t>(c))) {
                e = k;
                break;
            }
        }
        // Entries before `e` are hidden from the pick and the count shrinks to match. With `e` = 3
        // and 11 pitch slots the pick sees 8 entries, and an answer of 2 means row entry 5.
        const int32_t f = pick(r, side, static_cast<uint32_t>(c), row + e, static_cast<int32_t>(pitch_slots - e));
        if (f >= 0) {
            r.ret(pair_of(static_cast<uint32_t>(c), row_at(r, row, e + static_cast<uint32_t>(f))));
            return;
        }
    }
    r.ret(none);
}

// The squad has no places beyond the bench to look in.
void fill_unfit_bench_slot(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::fill_unfit_bench_slot);
    const auto side = r.arg<int8_t>();
    r.call<int32_t>(fn::first_unfit_bench_slot, side);
    r.ret(none);
}

// The score a pitch player must keep to stay on: the team's mean scaled by the time of the
// match and the situation, lowered when substitutions run short.
int32_t tired_threshold(const routine& r, int8_t side) {
    const team_record team = side_team(r, side);
    const bool scene_11 = r.call<uint32_t>(gfx2d::fn::test_scene_mode_11_period) != 0;
    // `m` is added to the situation weight below, so a lower `m` gives a lower threshold and ends
    // the caller's scan sooner. Having one substitution left takes off 8, and being exactly two
    // goals behind adds 4.
    int32_t m = scene_11 ? 0 : 6;
    const uint32_t left = r.call<uint32_t>(engine::fn::clamp_team_value_by_attr7, side);
    if (left == 1) {
        m -= 8;
    }
    const team_record opponent = side_team(r, 1 - side);
    // The sum is cut back to 16 bits before it is compared, because the addition itself is done in
    // `int`.
    if (static_cast<uint16_t>(team.goals() + 2) == opponent.goals()) {
        m += 4;
    }
    if (scene_11 && left == 2) {
        m -= 4;
    }
    // A score would have to reach a million to stop the scan, so this value works as no limit. The
    // caller tests the same flag again to relax the gain rule.
    if ((team.flags_ea4() & no_threshold_bit) != 0) {
        return 1000000;
    }
    const int32_t mean = r.call<int32_t>(fn::team_mean_score, side);
    const uint32_t phase = r.call<uint32_t>(fn::get_time_phase);
    const uint8_t p = r.span<uint8_t>(ram::tired_phase_weights + phase, 1)[0];
    const uint32_t situation = r.call<uint32_t>(gfx2d::fn::compare_team_halfwords, side);
    const int8_t s = r.span<int8_t>(ram::tired_situation_weights + situation, 1)[0];
    // The factor 0.0001 turns both weights into percentages. A mean of 400 with a phase weight of
    // 100 and `s + m` = 90 gives 360.
    return trunc_w(static_cast<float>(mean) * static_cast<float>(p) * static_cast<float>(s + m) * 0.0001f);
}

// Walks the pitch ranking from its end and proposes the first exchange that gains enough. When no
// match is under way, neither the availability check nor the threshold applies, so the scan can
// reach every pitch player.
void substitute_tired_player(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::substitute_tired_player);
    const auto [side, row] = r.args<int8_t, uint32_t>();
    r.call(fn::rank_pitch_candidates, side, int8_t{0}, int8_t{10}, ranking_mode, row, uint8_t{0});
    const int32_t threshold = tired_threshold(r, side);
    const bool no_threshold = (side_team(r, side).flags_ea4() & no_threshold_bit) != 0;
    const int32_t squad = squad_size(r);
    for (int32_t k = pitch_slots - 1; k >= 0; k--) {
        const uint8_t s = row_at(r, row, static_cast<uint32_t>(k));
        if (match_under_way(r) && !available(r, side, s)) {
            continue;
        }
        if (r.call<uint32_t>(fn::player_free_of_flag4, side, s) == 0) {
            continue;
        }
        // Stopping instead of skipping relies on entries nearer the front of the row scoring no
        // lower than this one.
        if (r.call<int32_t>(fn::score_in_own_position, side, s, uint8_t{0}) >= threshold && match_under_way(r)) {
            break;
        }
        // The bench ranking goes behind the first 11 bytes because the loop still reads the pitch
        // ranking there. The row must therefore have room for the whole squad.
        rank_bench_for(r, side, squad - 1, ranking_mode, s, row + 11, 0);
        const int32_t f = pick(r, side, s, row + 11, squad - 11);
        if (f < 0) {
            continue;
        }
        const uint8_t b = row_at(r, row, 11 + static_cast<uint32_t>(f));
        int32_t gain = r.call<int32_t>(fn::exchange_gain, side, s, b);
        if (no_threshold) {
            // 0x2E is 46, so setting these bits lifts any gain from 0 upwards past `least_gain`: 0
            // becomes 46 and 1 becomes 47. A negative gain stays negative and is still refused.
            gain |= 0x2E;
        }
        if (gain > least_gain) {
            set_follow_up(r, side, 1);
            r.ret(pair_of(s, b));
            return;
        }
    }
    r.ret(none);
}

// The bench is ranked as for a substitution, but the squad has no reserves beyond it.
void substitute_from_reserves(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::substitute_from_reserves);
    const auto [side, row] = r.args<int8_t, uint32_t>();
    r.call(fn::rank_pitch_candidates, side, int8_t{11}, static_cast<int8_t>(squad_size(r) - 1), ranking_mode, row + 11, uint8_t{0});
    r.ret(none);
}

// Runs only while the side's marker is set and clears it at the end whether or not it found an
// exchange, so one proposal earns one follow-up.
void improve_after_correction(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::improve_after_correction);
    const auto [side, row] = r.args<int8_t, uint32_t>();
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    if (r.at(ram::follow_up_markers, static_cast<uint32_t>(side)) == 0) {
        r.ret(none);
        return;
    }
    r.call(fn::rank_pitch_candidates, side, int8_t{0}, int8_t{10}, int16_t{0}, row, uint8_t{1});
    const uint32_t newest = r.call<uint32_t>(fn::get_recent_swap, side, int16_t{-1});
    uint32_t result = none;
    for (int32_t k = pitch_slots - 1; k >= 0; k--) {
        const uint8_t c = row_at(r, row, static_cast<uint32_t>(k));
        // Only a player from the newest swap is considered, matched against either half of the
        // packed pair. An all-ones value has halves of 65535, which no byte can equal, so it would
        // match nobody.
        if (!available(r, side, c) || (c != (newest >> 16) && c != (newest & 0xFFFF))) {
            continue;
        }
        const int32_t base = r.call<int32_t>(fn::score_in_own_position, side, c, uint8_t{1});
        // This overwrites the ranking the outer loop was reading, so the `break` after the inner
        // loop is essential: the loop must not go on to another `k`.
        r.call(fn::rank_replacement_candidates, side, int8_t{0}, int8_t{10}, int16_t{0}, static_cast<int8_t>(c), row, uint8_t{1});
        int32_t best = 0;
        for (uint32_t w = 0; w < pitch_slots - 1; w++) {
            const uint8_t e = row_at(r, row, w);
            if (e == c || !available(r, side, e)) {
                continue;
            }
            const int32_t g1 = r.call<int32_t>(fn::score_in_position, side, e, static_cast<int8_t>(c), uint8_t{1}) - base;
            const int32_t g2 = r.call<int32_t>(fn::score_in_position, side, c, static_cast<int8_t>(e), uint8_t{1}) -
                               r.call<int32_t>(fn::score_in_own_position, side, e, uint8_t{1});
            // Each player must do better in the other's place than its present holder, and the
            // largest sum wins, with the earlier candidate kept on a tie. If `c` scores 50 at home
            // and `e` scores 58 there, while `e` scores 44 at home and `c` 47 there, the gains are
            // 8 and 3, making 11.
            if (g1 > 0 && g2 > 0 && g1 + g2 > best) {
                best = g1 + g2;
                result = pair_of(c, e);
            }
        }
        break;
    }
    set_follow_up(r, side, 0);
    r.ret(result);
}

// Gathers eligible pitch players who don't suit their own slot and proposes the first exchange
// that helps one of them. With nobody misplaced, or no partner found, the answer comes from
// `improve_after_correction`.
void correct_wrong_line_players(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::correct_wrong_line_players);
    const auto [side, row] = r.args<int8_t, uint32_t>();
    // The two extra bytes hold the end markers when every pitch slot is listed.
    const mem_span<uint8_t> list = r.span<uint8_t>(row, pitch_slots + 2);
    uint32_t n = 0;
    for (uint32_t s = 0; s < pitch_slots; s++) {
        if (eligible(r, side, s) && !suits(r, side, s, s)) {
            list[n++] = static_cast<uint8_t>(s);
        }
    }
    list[n] = end_of_list;
    list[n + 1] = end_of_list;
    // `side` comes from a structured binding, which lambdas could not capture directly before
    // C++20, hence the copy under the same name.
    const auto propose = [&, side = side](uint32_t a, uint32_t b) {
        set_follow_up(r, side, 1);
        r.ret(pair_of(a, b));
    };
    for (uint32_t i = 0; i < pitch_slots && list[i] != end_of_list; i++) {
        const uint8_t li = list[i];
        // Other misplaced players are tried first, and here only the incoming one has to suit the
        // slot, since the other is out of place already. Starting at `i + 1` is in bounds because
        // the list ends with a marker.
        for (uint32_t j = i + 1; list[j] != end_of_list; j++) {
            if (suits(r, side, list[j], li)) {
                propose(li, list[j]);
                return;
            }
        }
        // A partner from the whole pitch may be well placed now, so the exchange must suit both
        // players.
        for (uint32_t v = 0; v < pitch_slots; v++) {
            if (v != li && eligible(r, side, v) && suits(r, side, v, li) && suits(r, side, li, v)) {
                propose(li, v);
                return;
            }
        }
    }
    r.ret(r.call<uint32_t>(fn::improve_after_correction, side, row));
}

} // namespace

routine_table swap_strategy_routines() {
    // Static storage keeps the entries alive after the function returns, so the returned table can
    // refer to them.
    static constexpr routine_entry table[] = {
        US_ROUTINE(fill_unfit_pitch_slot),
        US_ROUTINE(fill_unfit_bench_slot),
        US_ROUTINE(substitute_tired_player),
        US_ROUTINE(substitute_from_reserves),
        US_ROUTINE(improve_after_correction),
        US_ROUTINE(correct_wrong_line_players),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
