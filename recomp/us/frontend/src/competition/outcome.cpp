// The trace every competition match leaves once its score stands: the outcome code, a result
// line in each side's competition team record, the statistics of each side a user manages, and
// in the knockout categories the winner's advance through the bracket.
#include "us_frontend/routines.hpp"

#include <algorithm>
#include <utility>

#include "competition_block.hpp"
#include "us_common/addresses/kernel.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// Outcome codes 0 to 3 are wins of side 0, 4 to 7 wins of side 1, and 8 a draw. Codes c and c + 4
// describe the same kind of win for opposite sides, which is why the code below adds or subtracts
// 4 and takes c % 4.
constexpr uint32_t side0_wins_below = 4;
constexpr uint32_t drawn = 8;
constexpr uint32_t kind_win = 1;
constexpr uint32_t kind_loss = 2;
constexpr uint32_t kind_draw = 3;
constexpr uint32_t longest_run = 7;
// Offset within the team record. The offsets given to stat_byte and stat_half are relative to it.
constexpr uint32_t stats_block = 0xDAA;
// Relative to stats_block, three bytes per squad member. The last match halfword read here is at
// 0x12, so the members start right behind it.
constexpr uint32_t member_stats = 0x14;
constexpr uint32_t slot_count = 64;
constexpr uint8_t league_mode = 8;

// A field of side s's team record at a fixed offset.
template <typename T>
mem_ref<T> side_field(const routine& r, uint32_t s, uint32_t offset) {
    return {r.rdram(), r.at(us::ram::team_records, s).addr() + offset};
}

// The side's halfwords of the match: goals (+0x0C) and shoot-out goals (+0x0E).
int16_t side_goals(const routine& r, uint32_t s) { return side_field<int16_t>(r, s, 0x0C); }
int16_t side_shootout(const routine& r, uint32_t s) { return side_field<int16_t>(r, s, 0x0E); }

// A byte and a halfword of a side's match statistics block.
uint8_t stat_byte(const routine& r, uint32_t s, uint32_t offset) { return side_field<uint8_t>(r, s, stats_block + offset); }
uint16_t stat_half(const routine& r, uint32_t s, uint32_t offset) { return side_field<uint16_t>(r, s, stats_block + offset); }

// Valid only for decided matches: code 8 would read as a win of side 1, so callers test for a draw
// first.
bool side_won(uint32_t c, uint32_t s) { return s == 0 ? c < side0_wins_below : c >= side0_wins_below; }

void adjust_outcome_for_empty_side(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::adjust_outcome_for_empty_side);
    const auto [id0, id1, c] = r.args<uint8_t, uint8_t, int32_t>();
    // Side 0 is tested first, so a match with both sides empty also gets code 4. Otherwise the
    // side that is present wins with the plain code of its group, 4 or 0.
    r.ret(id0 == none ? 4 : id1 == none ? 0 : c);
}

// The bracket pair {A, B} of match m in round r: bytes of the category's pairing rows.
struct bracket_table {
    uint32_t base;
    uint32_t row_bytes;
};

// Copies the winner's slot content into the slot that the next round's row names, then stores both
// scores by slot. The row after the round is read as well, so it must exist for each round passed
// in.
void advance_bracket(const routine& r, const bracket_table& table, uint32_t round, uint32_t m, uint32_t c) {
    const mem_span<uint8_t> pair = r.span<uint8_t>(table.base + table.row_bytes * round + 2 * m, 2);
    // Matches 2k and 2k + 1 feed the same pair of the next row. Match 5 leads to pair 2, and m % 2
    // = 1 then picks its second entry.
    const mem_span<uint8_t> next = r.span<uint8_t>(table.base + table.row_bytes * (round + 1) + 2 * (m / 2), 2);
    const uint32_t a = pair[0];
    const uint32_t b = pair[1];
    const bool a_home = r.call<uint32_t>(engine::fn::side1_flag_bit3) != 0;
    const uint32_t a_side = a_home ? 0 : 1;
    if (!a_home) {
        // Restates the code from A's point of view when A played as side 1. With c = 5 side 1 won,
        // which is A here; 5 - 4 = 1 is below 4, so A is taken as the winner.
        c = c < side0_wins_below ? c + 4 : c - 4;
    }
    const uint32_t winner = c < side0_wins_below ? a : b;
    const uint32_t to = next[m % 2];
    // The bracket holds slot numbers, not teams, so advancing means copying what the slot
    // contains. The loser's slot is left as it was.
    r.at(engine::ram::bracket_slots, to) = r.at(engine::ram::bracket_slots, winner).get();
    const mem_span<uint8_t> scores = r.span<uint8_t>(ram::slot_scores.addr, 2 * slot_count);
    r.require_index(a, slot_count, "bracket slot");
    r.require_index(b, slot_count, "bracket slot");
    // Scores are kept per bracket slot, goals then shoot-out goals, so each slot must be paired
    // with the side it actually played on. Slot 63 fills bytes 126 and 127, the last of the table.
    for (const auto& [slot, side] : {std::pair{a, a_side}, std::pair{b, 1 - a_side}}) {
        scores[2 * slot] = static_cast<uint8_t>(side_goals(r, side));
        scores[2 * slot + 1] = static_cast<uint8_t>(side_shootout(r, side));
    }
}

void record_match_outcome(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_match_outcome);
    const auto [round, m] = r.args<uint8_t, uint8_t>();
    int32_t c = r.call<int32_t>(engine::fn::classify_result_pair, side_goals(r, 0), side_shootout(r, 0), side_goals(r, 1),
                                side_shootout(r, 1));
    // Runs after the classification because a missing team overrides whatever the goals say.
    c = r.call<int32_t>(fn::adjust_outcome_for_empty_side, r.at(us::ram::team_records, 0).team_id().get(),
                        r.at(us::ram::team_records, 1).team_id().get(), c);
    // Both sides get the same unmirrored code; the last argument tells the routine whose view to
    // take.
    r.call(fn::record_team_result, round, static_cast<uint8_t>(c), uint8_t{0});
    r.call(fn::record_team_result, round, static_cast<uint8_t>(c), uint8_t{1});
    switch (mode_category(r)) {
    // The row widths must agree with those write_round_pairs uses for the same tables, or the
    // match number would point at another pair. The remaining categories have no bracket to
    // advance.
    case 4:
        advance_bracket(r, {ram::fixtures_knockout_8, 32}, round, m, static_cast<uint8_t>(c));
        break;
    case 6:
        advance_bracket(r, {ram::fixtures_knockout_mode13, 32}, round, m, static_cast<uint8_t>(c));
        break;
    case 7:
        advance_bracket(r, {ram::fixtures_knockout_4, 8}, round, m, static_cast<uint8_t>(c));
        break;
    default:
        break;
    }
}

void add_byte(const routine& r, uint32_t addr, int32_t amount) {
    r.call(engine::fn::add_clamped_u8, addr, static_cast<int16_t>(amount));
}
void add_half(const routine& r, uint32_t addr, int32_t amount) {
    r.call(engine::fn::add_clamped_u16, addr, amount);
}

// Three 5-bit entries, the newest in bits 0-4: the kind in bits 3-4, the run length below.
uint16_t next_history(uint16_t h, uint32_t kind) {
    // A repeated kind only lengthens the newest run. The run stops at 7 because one more would
    // carry into the kind bits: a win run of 7 is 15, and 16 would read as a loss of length 0.
    if (((h >> 3) & 3) == kind) {
        return (h & 7) < longest_run ? static_cast<uint16_t>(h + 1) : h;
    }
    // A new kind pushes the two newest entries up and drops the oldest. From 0, two wins give 9
    // and then 10; a loss after them gives (10 << 5) | 17 = 337.
    return static_cast<uint16_t>(((h & 0x3FF) << 5) | (kind << 3) | 1);
}

void record_team_result(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_team_result);
    const auto [round, c, s] = r.args<uint8_t, uint8_t, uint8_t>();
    // Also protects 1 - s below, which names the opponent only for 0 and 1.
    r.require_index(s, sides, "side");
    const uint8_t t = static_cast<uint8_t>(r.at(ram::side_competition_records, s).get());
    // A bye has no competition team record.
    if (t == none) {
        return;
    }
    const competition_team_record rec = team(r, t);
    rec.round_byte(round, 1) = static_cast<uint8_t>(side_goals(r, s));
    rec.round_byte(round, 2) = static_cast<uint8_t>(side_shootout(r, s));
    add_half(r, rec.addr() + 0x19E, side_goals(r, s));
    add_half(r, rec.addr() + 0x1A0, side_goals(r, 1 - s));
    uint32_t kind;
    // Must come before side_won, which cannot tell a draw from a win of side 1.
    if (c == drawn) {
        rec.result_count(3) = static_cast<uint8_t>(rec.result_count(3) + 1);
        kind = kind_draw;
    } else if (!side_won(c, s)) {
        rec.result_count(2) = static_cast<uint8_t>(rec.result_count(2) + 1);
        kind = kind_loss;
    } else {
        rec.result_count(0) = static_cast<uint8_t>(rec.result_count(0) + 1);
        // Count 1 is a subset of the wins: these codes raise it in addition to count 0.
        if (c == 1 || c == 2 || c == 5 || c == 6) {
            rec.result_count(1) = static_cast<uint8_t>(rec.result_count(1) + 1);
        }
        // Count 3 takes draws and also wins with code 3 or 7. For c = 7, side 1 raises counts 0
        // and 3, while side 0 raises only count 2. The history still gets a win.
        if (c == 3 || c == 7) {
            rec.result_count(3) = static_cast<uint8_t>(rec.result_count(3) + 1);
        }
        kind = kind_win;
    }
    rec.results_history() = next_history(rec.results_history(), kind);
    // Participant statistics follow only when the lookup finds an entry for this team.
    if (static_cast<uint8_t>(r.call<uint32_t>(engine::fn::lookup_1240_record_by_id, t)) != none) {
        r.call(fn::record_participant_statistics, round, c, s);
    }
}

// The own byte or halfword sums of the statistics block: participant offset, match offset.
struct stat_sum {
    uint32_t to;
    uint32_t from;
    bool other_side;
};

// Match byte 0x08 is summed twice, once from each side. Offsets 0x3C and 0x3D are left out because
// they hold maxima, not sums.
constexpr stat_sum byte_sums[] = {{0x3A, 0x00, false}, {0x3B, 0x01, false}, {0x3E, 0x02, false},
                                  {0x4A, 0x08, false}, {0x4B, 0x08, true}};
constexpr stat_sum half_sums[] = {{0x40, 0x04, false}, {0x42, 0x06, false}, {0x44, 0x0C, false}, {0x46, 0x0C, true},
                                  {0x48, 0x0A, false}, {0x4C, 0x0E, false}, {0x4E, 0x10, false}, {0x50, 0x12, false}};
// Per-member bests: the member's byte, the best member's index and value in the record.
struct member_best {
    uint32_t from;
    uint32_t member;
    uint32_t value;
};
constexpr member_best member_bests[] = {{0, 0x62, 0x63}, {1, 0x67, 0x68}, {2, 0x6A, 0x6B}};

// A ratio of at most 1, added to a float of the record in double precision.
void add_ratio(const participant_record& p, uint32_t offset, double ratio) {
    const mem_ref<float> sum{p.rdram(), p.addr() + offset};
    // Only the final store rounds to float; the cap applies to this match's share, not to the
    // running sum.
    sum = static_cast<float>(static_cast<double>(sum.get()) + std::min(ratio, 1.0));
}

void record_participant_statistics(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_participant_statistics);
    const auto [round, c, s] = r.args<uint8_t, uint8_t, uint8_t>();
    (void)round;
    r.require_index(s, sides, "side");
    const uint32_t o = 1 - s;
    // Repeats the bye test of record_team_result, so the routine also holds when called on its
    // own.
    if (static_cast<uint8_t>(r.at(ram::side_competition_records, s).get()) == none) {
        return;
    }
    const uint32_t i = r.call<uint32_t>(engine::fn::find_1240_record_for_slot, s);
    r.require_index(i, us::ram::participant_slots, "participant record");
    const participant_record p = participant(r, i);
    const uint32_t base = p.addr();
    if (c != drawn) {
        // The counters lie in pairs, win first and loss second. For c = 6 and s = 0 the side lost
        // and 6 % 4 = 2, so the byte at 0x38 + 1 goes up.
        const uint32_t won = side_won(c, s) ? 0 : 1;
        const uint32_t decided = c % 4;
        if (decided == 3) {
            add_byte(r, base + 0x34 + won, 1);
        } else if (decided == 1) {
            add_byte(r, base + 0x36 + won, 1);
        } else if (decided == 2) {
            add_byte(r, base + 0x38 + won, 1);
        }
    }
    for (const stat_sum& x : byte_sums) {
        add_byte(r, base + x.to, stat_byte(r, x.other_side ? o : s, x.from));
    }
    // Highest single-match values of the first two statistics bytes, whose totals were added just
    // above.
    for (const uint32_t v : {0u, 1u}) {
        const uint8_t own = stat_byte(r, s, v);
        if (own > p.byte(0x3C + v)) {
            p.byte(0x3C + v) = own;
        }
    }
    for (const stat_sum& x : half_sums) {
        add_half(r, base + x.to, stat_half(r, x.other_side ? o : s, x.from));
    }
    const int32_t goals_for = side_goals(r, s);
    const int32_t goals_against = side_goals(r, o);
    // Goals against are reduced by the side's own byte 0x08, and goals for by the opponent's.
    const double conceded = static_cast<double>(goals_against - stat_byte(r, s, 0x08));
    const double conceded_over = stat_half(r, o, 0x0C);
    // With 2 conceded over 8 the match adds 1 - 2 / 8 = 0.75. A zero divisor is replaced by 1, so
    // no goals conceded adds a full 1.0.
    add_ratio(p, 0x6C, conceded_over != 0 ? 1.0 - conceded / conceded_over : 1.0 - conceded);
    const double scored = static_cast<double>(goals_for - stat_byte(r, o, 0x08));
    const double scored_over = stat_half(r, s, 0x0C);
    // 3 over 6 adds 0.5. With a zero divisor the goals themselves are passed, and add_ratio limits
    // them to 1.0.
    add_ratio(p, 0x70, scored_over != 0 ? scored / scored_over : scored);
    for (const auto& [offset, goals] : {std::pair{0x64u, goals_for}, std::pair{0x65u, goals_against}}) {
        // Compared at full width before narrowing, so a large score is not mistaken for a small
        // one.
        if (goals > static_cast<int32_t>(p.byte(offset).get())) {
            p.byte(offset) = static_cast<uint8_t>(r.call<uint32_t>(engine::fn::clamp_to_u8, static_cast<int16_t>(goals)));
        }
    }
    // A draw ends both the winning and the losing run; the best lengths stay.
    if (c == drawn) {
        p.byte(0x5E) = 0;
        p.byte(0x60) = 0;
    } else {
        const uint32_t run = side_won(c, s) ? 0x5E : 0x60;
        const uint32_t broken = side_won(c, s) ? 0x60 : 0x5E;
        p.byte(broken) = 0;
        add_byte(r, base + run, 1);
        // The best length sits one byte before its run. A winning run going from 3 to 4 with a
        // best of 3 sets 0x5D to 4.
        if (p.byte(run) > p.byte(run - 1)) {
            p.byte(run - 1) = p.byte(run).get();
        }
    }
    for (const member_best& best : member_bests) {
        for (uint32_t k = 0; k < squad_members; k++) {
            const uint8_t v = stat_byte(r, s, member_stats + 3 * k + best.from);
            // Strictly greater, so a tie keeps the earlier holder, whether from this match or a
            // previous one, and a zero never sets a best.
            if (v > p.byte(best.value)) {
                p.byte(best.value) = v;
                p.byte(best.member) = static_cast<uint8_t>(k);
            }
        }
    }
    if (kernel::ram::match_mode(rdram) != league_mode) {
        r.call(engine::fn::compare_setup_copy);
    }
}

} // namespace

routine_table competition_outcome_routines() {
    // Static storage keeps the array valid after the return. The typed helpers above are called
    // directly and have no entry.
    static constexpr routine_entry table[] = {
        US_ROUTINE(record_match_outcome),
        US_ROUTINE(adjust_outcome_for_empty_side),
        US_ROUTINE(record_team_result),
        US_ROUTINE(record_participant_statistics),
    };
    return {section, table};
}

} // namespace us::frontend
