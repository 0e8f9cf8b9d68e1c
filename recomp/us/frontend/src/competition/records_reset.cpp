// Starting a competition and the resets that each clear one kind of field in all records at
// once: the knockout bracket, the participants' statistics blocks, the pairs and round
// histories, the player entries and result counters, and the 16-team league's backups.
#include "us_frontend/routines.hpp"

#include "competition_block.hpp"
#include "us_common/match_setup.hpp"

namespace us::frontend {
namespace {

using namespace competition;

// The bracket has 32 slots in the one-stage format and 16 in the two-stage format. The smaller
// number only limits how many score pairs are cleared, since the slot table itself is emptied over
// all 32 entries.
constexpr uint32_t first_round_slots = 32;
constexpr uint32_t first_round_slots_two_stage = 16;
constexpr uint8_t full_condition = 12;
// The 16-team league keeps its backups in competition team records 16-31.
constexpr uint32_t backed_up_teams = 16;
// Sixteen teams that meet each other twice play 2 * 15 = 30 rounds.
constexpr uint32_t league_16_rounds = 30;

// league_size() works as a flag here: zero selects the 16-team league and any other value the
// larger one. The table takes one byte per team, so a round of the 16-team league fills 16 bytes,
// two for each of its 8 pairs.
uint32_t pair_bytes(const routine& r) { return header(r).league_size() != 0 ? league_32_teams : league_16_teams; }
uint32_t league_rounds(const routine& r) {
    return header(r).league_size() != 0 ? competition_team_record::rounds : league_16_rounds;
}

// Calls f(record) for every competition team record.
template <typename F>
void for_all_teams(const routine& r, uint32_t count, F f) {
    for (uint32_t t = 0; t < count; t++) {
        f(team(r, t));
    }
}

// Visits the squad entries record by record and hands f the record together with the entry index
// k, so one call makes count * squad_members visits.
template <typename F>
void for_all_player_entries(const routine& r, uint32_t count, F f) {
    for_all_teams(r, count, [&](const competition_team_record& c) {
        for (uint32_t k = 0; k < squad_members; k++) {
            f(c, k);
        }
    });
}

// Clears everything first, so that the header values and empty markers stored afterwards are not
// wiped again. The resets that other routines share are reached through r.call, and the 64-byte
// copy comes last, after all the fields are in their starting state.
void start_new_competition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::start_new_competition);
    clear_for_new_competition(r);
    // Categories 0 and 1 store 3, categories 2 and 3 store 2, and 4, 6, 7 and 8 store 0. Category
    // 5 and anything above 8 fall to the default and leave the byte as it was.
    switch (mode_category(r)) {
    case 0:
    case 1:
        ram::match_options_byte16(rdram) = 3;
        break;
    case 2:
    case 3:
        ram::match_options_byte16(rdram) = 2;
        break;
    case 4:
    case 6:
    case 7:
    case 8:
        ram::match_options_byte16(rdram) = 0;
        break;
    default:
        break;
    }
    const competition_header h = header(r);
    h.participant_count() = 1;
    h.difficulty() = engine::ram::difficulty_setting(rdram).get();
    r.call(fn::reset_participant_record_blocks);
    // An id of none marks a participant without a team. As a signed byte it is -1, which reads
    // back as 0xFF when the id is taken unsigned.
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        participant(r, i).id() = static_cast<int8_t>(none);
    }
    r.call(fn::reset_pairings_and_round_entries);
    r.call(engine::fn::copy_64_bytes_8017bf1c_to_801309c8);
}

void reset_knockout_bracket(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, s19::fn::reset_knockout_bracket);
    for (uint32_t s = 0; s < first_round_slots; s++) {
        r.at(engine::ram::bracket_slots, s) = none;
    }
    // Each slot owns two neighbouring score entries, 2 * s and 2 * s + 1. The two-stage format
    // therefore clears entries 0-31 and leaves the rest alone, while the one-stage format clears
    // 0-63.
    const uint32_t n = two_stage(r) ? first_round_slots_two_stage : first_round_slots;
    for (uint32_t s = 0; s < n; s++) {
        r.at(ram::slot_scores, 2 * s) = none;
        r.at(ram::slot_scores, 2 * s + 1) = none;
    }
    ram::bracket_progress(rdram) = 0;
}

void reset_participant_record_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_participant_record_blocks);
    for (uint32_t i = 0; i < participants_in_use(r); i++) {
        const participant_record p = participant(r, i);
        // The block is zeroed before the markers are written, so a marker field that lies inside
        // the block ends with its marker and not with 0.
        for (uint32_t b = 0; b < participant_record::stats_bytes; b++) {
            p.byte(participant_record::stats_offset + b) = 0;
        }
        p.quickest_scorer() = none;
        // 0xFFFF is the largest 16-bit value and so the slowest possible time. A start value of 0
        // would look like a goal that nobody could beat.
        p.quickest_time() = 0xFFFF;
        // These single bytes need the empty marker, because a plain 0 would be taken for a real
        // value.
        for (const uint32_t offset : {0x56u, 0x58u, 0x5Cu, 0x62u, 0x67u, 0x6Au}) {
            p.byte(offset) = none;
        }
    }
}

void reset_pairings_and_round_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_pairings_and_round_entries);
    const mem_span<uint8_t> pairs = r.span<uint8_t>(us::ram::round_pairs, pair_bytes(r));
    for (uint32_t b = 0; b < pair_bytes(r); b++) {
        pairs[b] = none;
    }
    // All records are covered whatever the league size, but only the rounds that the current
    // league plays: 30 when league_size() is zero, otherwise the full length of the record's
    // table. Only bytes 1 and 2 of a round are emptied, so its byte 0 keeps its content.
    for_all_teams(r, us::ram::competition_team_records.count, [&](const competition_team_record& c) {
        for (uint32_t j = 0; j < league_rounds(r); j++) {
            c.round_byte(j, 1) = none;
            c.round_byte(j, 2) = none;
        }
    });
}

// Shared body of the two routines below, which differ only in the address they are entered by. A
// change here affects both.
void clear_player_entry_halfwords(const routine& r) {
    for_all_player_entries(r, us::ram::competition_team_records.count, [](const competition_team_record& c, uint32_t k) {
        c.goals(k) = 0;
        c.assists(k) = 0;
    });
}

void clear_all_player_entry_halfwords(uint8_t* rdram, recomp_context* ctx) {
    clear_player_entry_halfwords(routine(rdram, ctx, fn::clear_all_player_entry_halfwords));
}

void clear_all_player_entry_halfwords_b(uint8_t* rdram, recomp_context* ctx) {
    clear_player_entry_halfwords(routine(rdram, ctx, fn::clear_all_player_entry_halfwords_b));
}

// Clears only bytes 2 and 3 of each entry. Bytes 4 and 5 are left to reset_player_entry_condition,
// which sets all four.
void clear_all_player_entry_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_all_player_entry_bytes);
    for_all_player_entries(r, us::ram::competition_team_records.count, [](const competition_team_record& c, uint32_t k) {
        c.player_byte(k, 2) = 0;
        c.player_byte(k, 3) = 0;
    });
}

// The count decides how far the clearing reaches: every record, or just the first 16 so that the
// counters of the backup copies survive.
void clear_team_results(const routine& r, uint32_t count) {
    for_all_teams(r, count, [](const competition_team_record& c) {
        for (uint32_t b = 0; b < competition_team_record::counters_bytes; b++) {
            c.counter_byte(b) = 0;
        }
    });
}

void clear_all_team_results(uint8_t* rdram, recomp_context* ctx) {
    clear_team_results(routine(rdram, ctx, fn::clear_all_team_results), us::ram::competition_team_records.count);
}

// Records 16-31 keep their counters, the same ones that backup_first16_team_records_keep_results
// carries across a new backup.
void clear_first16_team_results(uint8_t* rdram, recomp_context* ctx) {
    clear_team_results(routine(rdram, ctx, fn::clear_first16_team_results), backed_up_teams);
}

void clear_all_results_histories(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_all_results_histories);
    for_all_teams(r, us::ram::competition_team_records.count, [](const competition_team_record& c) { c.results_history() = 0; });
}

void reset_player_entry_history(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_player_entry_history);
    for_all_player_entries(r, us::ram::competition_team_records.count,
                           [](const competition_team_record& c, uint32_t k) { c.appearance_bits(k) = none; });
}

void reset_player_entry_condition(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_player_entry_condition);
    // Only teams of the current league are reset. In the 16-team league that stops before record
    // 16, so the backup copies keep the condition they were saved with.
    const uint32_t count = header(r).league_size() != 0 ? league_32_teams : league_16_teams;
    for_all_player_entries(r, count, [](const competition_team_record& c, uint32_t k) {
        c.player_byte(k, 5) = full_condition;
        c.player_byte(k, 4) = 0;
        c.player_byte(k, 3) = 0;
        c.player_byte(k, 2) = 0;
    });
}

// Unlike start_new_competition, this leaves the header's participant count and difficulty as they
// are and clears the records field by field. Side 0's team id is fetched anew before the resets,
// and the 64-byte copy again comes last.
void reset_competition_for_knockout(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_competition_for_knockout);
    side0_team(r).team_id() = static_cast<uint8_t>(r.call<int32_t>(engine::fn::get_1240_record_434_byte, int16_t{0}));
    r.call(fn::reset_participant_record_blocks);
    r.call(fn::reset_pairings_and_round_entries);
    r.call(fn::clear_all_player_entry_halfwords);
    r.call(fn::clear_all_player_entry_bytes);
    r.call(fn::clear_all_team_results);
    r.call(fn::clear_all_results_histories);
    r.call(engine::fn::copy_64_bytes_8017bf1c_to_801309c8);
}

// Records 0-15 to 16-31; the copies' team ids become 0xFF so that no search by team id finds
// them. With keep_results the copies' result counters survive the copy.
void backup_first16(const routine& r, bool keep_results) {
    for (uint32_t j = 0; j < backed_up_teams; j++) {
        const competition_team_record from = team(r, j);
        const competition_team_record to = team(r, j + backed_up_teams);
        uint8_t counters[competition_team_record::counters_bytes];
        // The copy below overwrites the whole target record, so its old counters have to be saved
        // beforehand. They are saved in both modes but written back only with keep_results.
        for (uint32_t b = 0; b < competition_team_record::counters_bytes; b++) {
            counters[b] = to.counter_byte(b);
        }
        copy_bytes(r, to.addr(), from.addr(), competition_team_record::size);
        // Has to follow the copy, which brings the source's team id along.
        to.team_id() = static_cast<int8_t>(none);
        if (keep_results) {
            for (uint32_t b = 0; b < competition_team_record::counters_bytes; b++) {
                to.counter_byte(b) = counters[b];
            }
        }
    }
}

void backup_first16_team_records(uint8_t* rdram, recomp_context* ctx) {
    backup_first16(routine(rdram, ctx, fn::backup_first16_team_records), false);
}

void backup_first16_team_records_keep_results(uint8_t* rdram, recomp_context* ctx) {
    backup_first16(routine(rdram, ctx, fn::backup_first16_team_records_keep_results), true);
}

// Brings back only the results history and each player's goals and assists, so counters, team ids
// and the other player bytes of records 0-15 keep their present values. Copying whole records back
// would also bring the 0xFF team ids of the backups. A backup must have been made before, or the
// values read here are not those of the first 16 teams.
void restore_first16_team_stats(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::restore_first16_team_stats);
    for (uint32_t j = 0; j < backed_up_teams; j++) {
        const competition_team_record to = team(r, j);
        const competition_team_record from = team(r, j + backed_up_teams);
        to.results_history() = from.results_history().get();
        for (uint32_t k = 0; k < squad_members; k++) {
            to.goals(k) = from.goals(k).get();
            to.assists(k) = from.assists(k).get();
        }
    }
}

} // namespace

// The routines above have internal linkage, so this table is how the rest of the program gets at
// them. The array is static so that it outlives the call. reset_knockout_bracket is entered under
// s19, matching the s19 address that its body uses.
routine_table competition_reset_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(reset_competition_for_knockout),
        US_ROUTINE(clear_all_results_histories),
        US_ROUTINE(clear_all_team_results),
        US_SECTION_ROUTINE(s19, reset_knockout_bracket),
        US_ROUTINE(start_new_competition),
        US_ROUTINE(reset_participant_record_blocks),
        US_ROUTINE(reset_pairings_and_round_entries),
        US_ROUTINE(clear_first16_team_results),
        US_ROUTINE(clear_all_player_entry_halfwords_b),
        US_ROUTINE(reset_player_entry_history),
        US_ROUTINE(clear_all_player_entry_halfwords),
        US_ROUTINE(clear_all_player_entry_bytes),
        US_ROUTINE(backup_first16_team_records),
        US_ROUTINE(backup_first16_team_records_keep_results),
        US_ROUTINE(restore_first16_team_stats),
        US_ROUTINE(reset_player_entry_condition),
    };
    return {section, table};
}

} // namespace us::frontend
