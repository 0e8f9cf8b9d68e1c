// Automatic man-marking of computer-managed teams: the opponent's attackers and the side's
// defenders are rated, the strongest defenders mark the strongest attackers while those are
// dangerous enough, and the proposed row replaces the marking in force when applied.
#include "tactics.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/competition.hpp"
#include "us_common/numbers.hpp"
#include "us_frontend/routines.hpp"

namespace us::frontend {
namespace {

using namespace tactics;

// The same bit serves in the team's changed flags, where it means a new row has been proposed, and
// in the tactics screen markers, where it means a row has been applied.
constexpr uint8_t marking_change = 0x08;
constexpr uint32_t rating_entries = pitch_slots;
constexpr uint32_t rating_entry_size = 4;
constexpr uint32_t weighted_bytes = 10;
constexpr uint32_t weight_tables = 4;
constexpr uint32_t form_term = 5;
// An attacker must rate strictly above this to be marked at all; exactly 3700 is not enough.
constexpr int32_t dangerous_attacker = 3700;
constexpr int32_t worthy_marker = 3100;
constexpr uint32_t defensive_bonus_flag = 0x1000;

// One side's rated players: {line-up slot, unused, s16 rating}, best first once sorted.
struct rated_players {
    mem_span<uint8_t> bytes;

    mem_ref<uint8_t> slot(uint32_t i) const { return bytes[rating_entry_size * i]; }
    int16_t rating(uint32_t i) const {
        // The rating is stored high byte first and sign-extended on reading: 3700 is 0x0E74, held
        // as 0x0E then 0x74.
        return static_cast<int16_t>(bytes[rating_entry_size * i + 2] << 8 | bytes[rating_entry_size * i + 3]);
    }
    // Only the low 16 bits are kept, so a value outside the s16 range wraps: 40000 reads back as
    // -25536.
    void set_rating(uint32_t i, int32_t v) const {
        bytes[rating_entry_size * i + 2] = static_cast<uint8_t>(v >> 8);
        bytes[rating_entry_size * i + 3] = static_cast<uint8_t>(v);
    }
    // The address form is needed because the exchange goes through a routine that takes addresses,
    // not references.
    uint32_t entry(uint32_t i) const { return bytes.addr() + rating_entry_size * i; }
};

// The two sides' lists lie back to back, eleven entries of four bytes each, so side 1 starts 44
// bytes in. The returned view writes straight into that memory.
rated_players rated(const routine& r, uint32_t table, int32_t side) {
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    const uint32_t size = rating_entries * rating_entry_size;
    return {r.span<uint8_t>(table + size * static_cast<uint32_t>(side), size)};
}

// One byte per line-up slot of the side: the opponent's slot that this player is to mark, or 0 for
// nobody.
mem_span<uint8_t> proposed_row(const routine& r, int32_t side) {
    r.require_index(static_cast<uint32_t>(side), sides, "side");
    return r.span<uint8_t>(ram::proposed_marking_rows + pitch_slots * static_cast<uint32_t>(side), pitch_slots);
}

// Exchanges whole four-byte entries, so a slot number travels together with its rating.
void swap_word_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::swap_word_entries);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    swap_bytes(r, a, b, 4);
}

// Goals and assists in the running match: the log's entries but the last one.
int32_t match_term(const routine& r, int8_t side, uint32_t player, int32_t goals) {
    int32_t bonus = 0;
    for (int32_t e = 0; e < goals - 1; e++) {
        const mem_span<uint8_t> entry = r.span<uint8_t>(ram::goal_records.addr + 8 * static_cast<uint32_t>(e), 3);
        // The log holds both sides' entries, so the low four bits of the first byte must match the
        // side. An entry with 0xFF as its player counts for nobody, not even for the player in its
        // third byte.
        if (entry[1] == 0xFF || static_cast<int32_t>(entry[0] & 0x0F) != side) {
            continue;
        }
        if (entry[1] == player) {
            bonus += 200;
        }
        if (entry[2] == player) {
            bonus += 160;
        }
    }
    return bonus;
}

// The player's condition: his level's factor less his fitness factor, never negative.
float condition_factor(const routine& r, const team_player& player) {
    // The level indexes the first table as the console does: level 6 reads the second table's
    // first entry.
    const float level = r.span<float>(ram::condition_factors + 4 * player.byte(0x38), 1)[0];
    const float fitness = r.span<float>(ram::level_factors + 4 * (player.byte(0x3C) >> 5), 1)[0];
    const float c = level - fitness;
    // Without the floor a negative factor would turn high attributes into a lower rating.
    return c < 0.0f ? 0.0f : c;
}

// The parameters that let one rating pass serve both lists: the output table, the address of the
// weight-table pointers, the role group, the selector of the team tactic factor, and the bound of
// the random variation.
struct rating_kind {
    uint32_t table;
    uint32_t weights;
    bool attacking;
    uint8_t factor;
    uint32_t spread;
};

bool rated_role(const rating_kind& kind, int32_t role) {
    // The groups do not overlap, and a code in neither is never rated for its attributes.
    return kind.attacking ? role == 5 || (role >= 7 && role <= 10) : role == 2 || role == 3 || role == 6;
}

void rate_players(const routine& r, int8_t side, const rating_kind& kind) {
    const rated_players list = rated(r, kind.table, side);
    for (uint32_t i = 0; i < rating_entries; i++) {
        // The previous run left the entries sorted, so slot numbers are written afresh before
        // ratings are stored by slot. Slot 0 is skipped by the rating loops and stays at 0.
        list.slot(i) = static_cast<uint8_t>(i);
        list.set_rating(i, 0);
    }
    const team_record team = side_team(r, side);
    if (kind.attacking) {
        const uint16_t category = r.call<uint16_t>(engine::fn::get_mode_category);
        if (category == 0 || category == 1 || category == 4 || category == 5 || category == 6) {
            const competition_team_record season = r.view<competition_team_record>(
                ::us::ram::competition_team_records.addr +
                competition_team_record::size * static_cast<uint32_t>(r.at(ram::side_competition_records, static_cast<uint32_t>(side)).get()));
            for (uint32_t s = 1; s < pitch_slots; s++) {
                const uint32_t p = team.order(s);
                // Ten goals and five assists give 1000 + 400 = 1400, halved to 700 in categories 0
                // and 1. This is written before the role and eligibility tests, so a slot skipped
                // later still enters the sort with its season term.
                int32_t rating = list.rating(s) + static_cast<int16_t>(season.goals(p).get()) * 100 + static_cast<int16_t>(season.assists(p).get()) * 80;
                if (category == 0 || category == 1) {
                    rating = static_cast<int16_t>(rating) / 2;
                }
                list.set_rating(s, rating);
            }
        }
    }
    const uint32_t layout = current_layout(team);
    // Both sides' goals are added because the log is shared; the entries are filtered by side when
    // read.
    const int32_t goals = static_cast<uint16_t>(team.goals()) + static_cast<uint16_t>(side_team(r, 1 - side).goals());
    for (uint8_t s = 1; s < pitch_slots; s++) {
        const formation_position position = layout_entry(r, layout, s);
        if (!rated_role(kind, position.role_code()) ||
            r.call<uint32_t>(gfx2d::fn::is_slot_player_eligible, side, static_cast<int8_t>(s)) == 0) {
            continue;
        }
        const uint32_t p = team.order(s);
        const team_player player = team.member(p);
        int32_t rating = list.rating(s);
        if (kind.attacking && goals >= 2) {
            rating += match_term(r, side, p, goals);
        }
        const uint32_t line = position.line();
        // Only four pointers exist, so a larger line code must stop here before it is used as an
        // index.
        if (line >= weight_tables) {
            r.fatal("line %u has no weight table\n", line);
        }
        // Two reads: the line picks a pointer, and the pointer leads to ten signed weights, so an
        // attribute can also lower the rating.
        const mem_span<int8_t> w = r.span<int8_t>(r.span<uint32_t>(kind.weights + 4 * line, 1)[0], weighted_bytes);
        const float c = condition_factor(r, player);
        const float bonus = !kind.attacking && (player.skill_flags() & defensive_bonus_flag) != 0 ? 1.02f : 1.0f;
        for (uint32_t k = 0; k < weighted_bytes; k++) {
            if (k == form_term) {
                // Byte 5 is not scaled by condition like the other nine; it is passed as the upper
                // value of an interpolation driven by byte 0x39 over the range 0 to 12.
                const uint8_t form = static_cast<uint8_t>(
                    r.call<int32_t>(fn::lerp_clamped_s16, int16_t{0}, int16_t{12}, static_cast<int16_t>(player.byte(0x39)),
                                    int16_t{0}, static_cast<int16_t>(player.byte(0x05))));
                if (kind.attacking) {
                    rating += form * w[k];
                } else {
                    rating = trunc_w(static_cast<float>(rating) + static_cast<float>(form * w[k]) * bonus);
                }
            } else {
                // An attribute of 80 with weight 5 and condition 0.5 adds 200. The running sum is
                // truncated after each term, so adding everything in floating point and converting
                // once can give another result.
                rating = trunc_w(static_cast<float>(rating) + static_cast<float>(player.byte(k)) * static_cast<float>(w[k]) * c * bonus);
            }
            rating = static_cast<int16_t>(rating);
        }
        list.set_rating(s, rating);
    }
    // Descending; equal ratings are never exchanged.
    for (uint32_t i = 0; i + 1 < rating_entries; i++) {
        // The exact sequence of exchanges decides how ties end up: ratings 5, 5, 9 in slots 1, 2,
        // 3 come out as slots 3, 2, 1. A stable library sort would give 3, 1, 2 and so change who
        // marks whom.
        for (uint32_t j = i + 1; j < rating_entries; j++) {
            if (list.rating(i) < list.rating(j)) {
                r.call(fn::swap_word_entries, list.entry(i), list.entry(j));
            }
        }
    }
    const float factor = r.call<float>(fn::get_team_tactic_factor, side, kind.factor);
    // The variation comes after the sort and the list is not sorted again, so the order remains
    // that of the unvaried ratings. Each entry takes two draws, even at rating 0; skipping some
    // would shift the random sequence for later callers.
    for (uint32_t i = 0; i < rating_entries; i++) {
        const int32_t draw = r.call<int32_t>(scene3d::fn::get_random_below, 100u);
        // A remainder by 7 of 1, 3 or 5 gives plus, and 0, 2, 4 or 6 minus: a draw of 10 leaves 3
        // and raises the rating, 9 leaves 2 and lowers it.
        const int32_t sign = draw % 7 % 2 != 0 ? 1 : -1;
        const int32_t m = r.call<int32_t>(scene3d::fn::get_random_below, kind.spread);
        list.set_rating(i, trunc_w(list.rating(i) * random_weight(sign * m, factor)));
    }
}

void rate_marking_attackers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_marking_attackers);
    rate_players(r, r.arg<int8_t>(), {ram::marking_attackers, ram::attacker_weight_tables, true, 6, 200});
}

void rate_marking_defenders(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::rate_marking_defenders);
    rate_players(r, r.arg<int8_t>(), {ram::marking_defenders, ram::defender_weight_tables, false, 7, 300});
}

// Returns 1 for equal rows and 0 otherwise. Slot 0 is ignored, and whole bytes are compared.
void marking_rows_equal(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::marking_rows_equal);
    const auto [a, b] = r.args<uint32_t, uint32_t>();
    const mem_span<uint8_t> x = r.span<uint8_t>(a, pitch_slots);
    const mem_span<uint8_t> y = r.span<uint8_t>(b, pitch_slots);
    for (uint32_t i = 1; i < pitch_slots; i++) {
        if (x[i] != y[i]) {
            r.ret(0u);
            return;
        }
    }
    r.ret(1u);
}

// The best defenders take the best attackers in turn while the attacker is dangerous and the
// defender, with the bonus a more dangerous attacker gives, worthy of him.
void propose_man_markers(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::propose_man_markers);
    const auto side = r.arg<int8_t>();
    const rated_players defenders = rated(r, ram::marking_defenders, side);
    // Both lists must already be rated and sorted. The pre-match check refreshes only the
    // attackers before proposing, so the defenders' list has to survive between calls.
    const rated_players attackers = rated(r, ram::marking_attackers, 1 - side);
    const mem_span<uint8_t> proposed = proposed_row(r, side);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        proposed[i] = 0;
    }
    // Counts the attackers already taken and so is also the index of the next one; skipping slot 0
    // does not use up an attacker.
    uint32_t n = 0;
    for (uint32_t i = 0; i < rating_entries && n < rating_entries; i++) {
        const uint8_t slot = defenders.slot(i);
        if (slot == 0) {
            continue;
        }
        const int32_t danger = attackers.rating(n);
        // An attacker at 4100 gives a bonus of (4100 - 3700) / 2 = 200, so a defender rated 2900
        // is enough against him.
        const int32_t bonus = danger > dangerous_attacker ? (danger - dangerous_attacker) / 2 : 0;
        // The first failed pairing ends the whole pass; later defenders are not tried.
        if (defenders.rating(i) + bonus < worthy_marker || danger <= dangerous_attacker) {
            break;
        }
        proposed[slot] = attackers.slot(n);
        n++;
    }
    const team_record team = side_team(r, side);
    // The change is flagged only if at least one marker was named and the row differs from the one
    // in force. An empty proposal clears the proposed row but raises no flag.
    if (n > 0 && r.call<uint32_t>(fn::marking_rows_equal, team.addr() + 0xE13, proposed.addr()) == 0) {
        team.changed_flags() |= marking_change;
    }
}

void apply_man_marking(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::apply_man_marking);
    const auto side = r.arg<int8_t>();
    const team_record team = side_team(r, side);
    // While this bit is set, update_cpu_marking returns without proposing again.
    r.at(ram::tactics_screen_markers, static_cast<uint32_t>(side)) |= marking_change;
    const mem_span<uint8_t> proposed = proposed_row(r, side);
    for (uint32_t i = 0; i < pitch_slots; i++) {
        team.slot_byte(i) = proposed[i];
    }
    // The opponent's goals are kept as the baseline for the two-goal test in update_cpu_marking.
    team.marking_goals() = static_cast<uint8_t>(side_team(r, 1 - side).goals());
    team.marking_change_time() = r.call<uint16_t>(gfx2d::fn::sum_setting_halfwords);
}

// Adds the ten attribute bytes of the whole squad, unweighted, and returns the total narrowed to
// 16 bits.
void sum_squad_skill_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::sum_squad_skill_bytes);
    const team_record team = side_team(r, r.arg<int8_t>());
    int32_t sum = 0;
    for (uint32_t p = 0; p < squad_members; p++) {
        for (uint32_t k = 0; k < weighted_bytes; k++) {
            sum += team.member(p).byte(k);
        }
    }
    r.ret(static_cast<int16_t>(sum));
}

void player_bitset_score(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::player_bitset_score);
    const auto [side, slot] = r.args<int8_t, uint8_t>();
    const team_record team = side_team(r, side);
    const uint32_t bits = team.member(team.order(slot)).position_set();
    // Seven points for each set bit: three positions give 21.
    r.ret(static_cast<int8_t>(7 * __builtin_popcount(bits)));
}

// During a break the marking is recomputed only once the opponent has scored twice more than at
// the last change, unless the computer already decided one.
void update_cpu_marking(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_cpu_marking);
    const auto [side, working] = r.args<int8_t, uint8_t>();
    const team_record team = side_team(r, side);
    const auto setting_ok = [&] { return r.call<uint32_t>(gfx2d::fn::test_scene_mode_11_period) != 0; };
    const auto break_ok = [&] { return r.call<uint32_t>(gfx2d::fn::test_scene_mode_12_period) != 0; };
    // Outside either period an earlier decision lapses. This comes before the early returns, so it
    // also happens for manual sides.
    if (!setting_ok() || !break_ok()) {
        team.changed_flags() &= static_cast<uint8_t>(~marking_change);
    }
    if (manual_side(r, side) || (r.at(ram::tactics_screen_markers, static_cast<uint32_t>(side)) & marking_change) != 0 ||
        r.call<uint32_t>(fn::tactic_change_too_soon, side, uint8_t{2}) != 0) {
        return;
    }
    const team_record opponent = side_team(r, 1 - side);
    // With a baseline of 1, a second opposing goal still returns here and a third lets the marking
    // be recomputed.
    if (r.call<uint32_t>(engine::fn::is_match_scene_mode_set) != 0 && setting_ok() && break_ok() &&
        (team.changed_flags() & marking_change) == 0 && opponent.goals() < team.marking_goals() + 2) {
        return;
    }
    // When the second argument is nonzero, each rating is bracketed by the two squad copies for
    // the side being rated, which is the opponent in the first call.
    const auto rate = [&, working = working](int8_t s, const routine_id& rating) {
        if (working != 0) {
            r.call(gfx2d::fn::copy_squad_bytes_a, s);
        }
        r.call(rating, s);
        if (working != 0) {
            r.call(gfx2d::fn::copy_squad_bytes_b, s);
        }
    };
    // Both ratings must precede the proposal, which reads their tables: the opponent's attackers
    // and this side's defenders.
    rate(static_cast<int8_t>(1 - side), fn::rate_marking_attackers);
    rate(side, fn::rate_marking_defenders);
    r.call(fn::propose_man_markers, side);
}

} // namespace

// The routines have internal linkage, so this table is how they are reached from outside; it is
// static so that it outlives the call.
routine_table man_marking_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(swap_word_entries),
        US_ROUTINE(rate_marking_attackers),
        US_ROUTINE(rate_marking_defenders),
        US_ROUTINE(marking_rows_equal),
        US_ROUTINE(propose_man_markers),
        US_ROUTINE(sum_squad_skill_bytes),
        US_ROUTINE(apply_man_marking),
        US_ROUTINE(player_bitset_score),
        US_ROUTINE(update_cpu_marking),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
