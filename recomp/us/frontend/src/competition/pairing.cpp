// Round pairing: the round's pairs written from the fixture rows of the mode category (a double
// round robin for the leagues, fixed group fixtures, bracket rows for the knockout rounds), and
// the matches of user-managed teams moved to the front.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// A pair takes two bytes, one team for each side.
constexpr uint32_t max_pairs = us::ram::round_pair_bytes / 2;
// A single round robin of 16 teams takes 15 rounds. The second 15 repeat the pairings with the
// sides exchanged.
constexpr uint32_t league_16_half = 15;
constexpr uint32_t league_32_half = 31;
// The second half starts at row 6 instead of row 0, so its order differs from the first.
constexpr int32_t second_half_row_shift = 6;
constexpr uint32_t groups_of_48 = 12;
constexpr uint32_t slot_groups = 8;
constexpr uint32_t slot_groups_two_stage = 4;
constexpr uint32_t group_size = 4;
constexpr uint32_t group_row_bytes = 4;
constexpr uint32_t knockout_row_bytes = 32;
constexpr uint32_t knockout_pairs = 8;
constexpr uint32_t knockout_pairs_two_stage = 4;
constexpr uint32_t four_pair_row_bytes = 8;
constexpr uint32_t four_pairs = 4;

struct pair_table {
    mem_span<uint8_t> bytes;
    void set(uint32_t k, uint8_t a, uint8_t b) const {
        bytes[2 * k] = a;
        bytes[2 * k + 1] = b;
    }
};

// Pairs k of a league row, exchanged in the second half.
void copy_league_row(const routine& r, const pair_table& dest, uint32_t row_addr, uint32_t pairs, bool exchanged) {
    const mem_span<uint8_t> row = r.span<uint8_t>(row_addr, 2 * pairs);
    for (uint32_t k = 0; k < pairs; k++) {
        const uint8_t a = row[2 * k];
        const uint8_t b = row[2 * k + 1];
        dest.set(k, exchanged ? b : a, exchanged ? a : b);
    }
}

// Bracket and slot group rows name slots; the team comes from what the slot holds at the time of
// the call.
uint8_t slot_team(const routine& r, int32_t slot) { return r.at(engine::ram::bracket_slots, static_cast<uint32_t>(slot)); }

// Bracket rows: a negative entry is no match, written as a bye on both sides.
void copy_bracket_row(const routine& r, const pair_table& dest, uint32_t row_addr, uint32_t pairs) {
    // Read as signed bytes so that values from 0x80 up count as negative. They must be caught
    // before slot_team, whose unsigned cast would turn them into huge indexes.
    const mem_span<int8_t> row = r.span<int8_t>(row_addr, 2 * pairs);
    for (uint32_t k = 0; k < pairs; k++) {
        const int8_t a = row[2 * k];
        const int8_t b = row[2 * k + 1];
        if (a < 0 || b < 0) {
            dest.set(k, none, none);
        } else {
            dest.set(k, slot_team(r, a), slot_team(r, b));
        }
    }
}

// Fills dest for one round. A category without a case, or a league round past the end, leaves dest
// unchanged.
void write_round_pairs(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::write_round_pairs);
    const auto [dest_addr, round, flag] = r.args<uint32_t, uint8_t, uint8_t>();
    const pair_table dest{r.span<uint8_t>(dest_addr, us::ram::round_pair_bytes)};
    switch (mode_category(r)) {
    case 0: {
        if (round >= 2 * league_16_half) {
            return;
        }
        const uint32_t f = round % league_16_half;
        const bool second_half = round >= league_16_half;
        // Round 15 has f = 0 and uses row 6. Round 24 has f = 9, and 9 + 6 = 15 lies past the last
        // row, hence the wrap into 0 to 14.
        const uint32_t row = second_half ? static_cast<uint32_t>(r.call<int32_t>(engine::fn::wrap_int_to_range,
                                                                                   static_cast<int32_t>(f) + second_half_row_shift, 0,
                                                                                   static_cast<int32_t>(league_16_half - 1)))
                                         : f;
        copy_league_row(r, dest, ram::fixtures_league_16 + league_16_teams * row, league_16_teams / 2, second_half);
        // Works on the pairs in place, so the whole row has to be written first.
        r.call(fn::move_user_pairs_first, dest_addr);
        break;
    }
    case 1: {
        if (round >= 2 * league_32_half) {
            return;
        }
        const bool second_half = round >= league_32_half;
        // Unlike the smaller league, the second half replays the rows in their original order:
        // round 31 uses row 0, exchanged.
        const uint32_t row = second_half ? round - league_32_half : round;
        copy_league_row(r, dest, ram::fixtures_league_32 + league_32_teams * row, league_32_teams / 2, second_half);
        r.call(fn::move_user_pairs_first, dest_addr);
        break;
    }
    case 2: {
        const mem_span<uint8_t> row = r.span<uint8_t>(ram::fixtures_groups + group_row_bytes * round, group_row_bytes);
        for (uint32_t d = 0; d < groups_of_48; d++) {
            for (uint32_t j = 0; j < 2; j++) {
                // The row is written for one group and reused for all twelve. Entry 3 in group 2
                // is 4 * 2 + 3 = 11, used directly as the team number.
                dest.set(2 * d + j, static_cast<uint8_t>(group_size * d + row[2 * j]),
                         static_cast<uint8_t>(group_size * d + row[2 * j + 1]));
            }
        }
        if (flag == 1) {
            r.call(fn::move_user_pairs_first, dest_addr);
        }
        break;
    }
    case 3: {
        const mem_span<uint8_t> row = r.span<uint8_t>(ram::fixtures_slot_groups + group_row_bytes * round, group_row_bytes);
        // Each group gives two pairs, so a round has 8 pairs in the two-stage form and 16
        // otherwise.
        const uint32_t groups = two_stage(r) ? slot_groups_two_stage : slot_groups;
        for (uint32_t d = 0; d < groups; d++) {
            for (uint32_t j = 0; j < 2; j++) {
                // The same group arithmetic as above, but the result is a slot that still has to
                // be turned into a team.
                dest.set(2 * d + j, slot_team(r, static_cast<int32_t>(group_size * d + row[2 * j])),
                         slot_team(r, static_cast<int32_t>(group_size * d + row[2 * j + 1])));
            }
        }
        if (flag == 1) {
            r.call(fn::move_user_pairs_first, dest_addr);
        }
        break;
    }
    case 4:
    // The knockout cases ignore flag and keep the row order, because record_match_outcome uses the
    // match number as a position in the bracket row. Moving pairs here would advance the wrong
    // slots.
    case 6: {
        const bool b = two_stage(r);
        const uint32_t table = b ? ram::fixtures_knockout_mode13 : ram::fixtures_knockout_8;
        // Both tables have 32-byte rows; the two-stage form reads only the first 8 bytes of one.
        copy_bracket_row(r, dest, table + knockout_row_bytes * round, b ? knockout_pairs_two_stage : knockout_pairs);
        break;
    }
    case 7:
        copy_bracket_row(r, dest, ram::fixtures_knockout_4 + four_pair_row_bytes * round, four_pairs);
        break;
    default:
        break;
    }
}

void move_user_pairs_first(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_user_pairs_first);
    const uint32_t dest_addr = r.arg<uint32_t>();
    const pair_table dest{r.span<uint8_t>(dest_addr, us::ram::round_pair_bytes)};
    const int32_t n = r.call<int32_t>(engine::fn::get_round_match_count);
    // Checked before the loop, which indexes the table by this count.
    if (n > static_cast<int32_t>(max_pairs)) {
        r.fatal("%d pairs in a round, the pair table holds %u\n", n, max_pairs);
    }
    // Both the number of pairs moved so far and the position for the next one. It never passes k,
    // so a swap cannot disturb pairs still to be examined.
    uint32_t m = 0;
    for (int32_t k = 0; k < n; k++) {
        const uint8_t a = dest.bytes[2 * static_cast<uint32_t>(k)];
        const uint8_t b = dest.bytes[2 * static_cast<uint32_t>(k) + 1];
        if (r.call<int32_t>(engine::fn::compare_1240_record_lookups, static_cast<int8_t>(a), static_cast<int8_t>(b)) != 0) {
            // The pair at m goes to k before a and b overwrite it. Moved pairs keep their order,
            // the others may not: with pairs 2 and 3 matching, 0 1 2 3 becomes 2 3 0 1.
            dest.set(static_cast<uint32_t>(k), dest.bytes[2 * m], dest.bytes[2 * m + 1]);
            dest.set(m, a, b);
            m++;
        }
    }
    // The count of leading user pairs is for other callers; write_round_pairs does not read it.
    r.ret(static_cast<uint8_t>(m));
}

} // namespace

routine_table competition_pairing_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(write_round_pairs),
        US_ROUTINE(move_user_pairs_first),
    };
    return {section, table};
}

} // namespace us::frontend
