// The front-end library's league of match mode 8: its progress between the league screens, its
// start and team set-up, fixtures, round bookkeeping and the lookups and resets its screens use.
#include "us_frontend/routines.hpp"

#include <algorithm>

#include "../competition/competition_block.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/competition.hpp"
#include "us_common/match_setup.hpp"
#include "us_common/routine.hpp"

namespace us::frontend {
namespace {

constexpr uint32_t front_end_library_section = 22;

// Searches as many participant records as the competition has teams; not found answers that
// count.
void find_1240_record_by_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::find_1240_record_by_id);
    const int8_t id = r.arg<int8_t>();
    const int32_t n = r.at(us::ram::competition_headers, 0).team_count();
    int32_t i = 0;
    while (i < n && r.at(us::ram::participant_records, static_cast<uint32_t>(i)).id() != id) {
        i++;
    }
    r.ret(i);
}

constexpr uint32_t records_checked = 8;
constexpr uint8_t no_team = 0xFF;
constexpr int8_t new_league_teams = 4;

competition_header league_header(const routine& r) { return r.at(us::ram::competition_headers, 0); }

// Teams n (2-8: the fixture rows divide by n - 1) and matches per round n / 2.
int32_t league_teams(const routine& r) {
    const int32_t n = league_header(r).team_count();
    if (n < 2 || n > static_cast<int32_t>(records_checked)) {
        r.fatal("%d teams in the league, its fixtures hold 2 to 8\n", n);
    }
    return n;
}
uint32_t matches_per_round(const routine& r) { return static_cast<uint32_t>(league_teams(r) / 2); }

// Each round's pairs come from the fixture row of the round within its half; the second half
// plays the same pairs with home and away exchanged.
void build_round_fixtures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_round_fixtures);
    const auto [dest, round] = r.args<uint32_t, int8_t>();
    const int32_t n = league_teams(r);
    const int32_t h = r.rem(static_cast<int32_t>(round), n - 1);
    const uint32_t table = n == 8 ? ram::fixtures_8 : n == 6 ? ram::fixtures_6 : ram::fixtures_4;
    const uint32_t width = n == 8 ? 8 : n == 6 ? 6 : 4;
    // An odd count of 5 or 7 reads its pairs on past the 4-team row, into the rows after it.
    const uint32_t pair_bytes = static_cast<uint32_t>(n / 2) * 2;
    const mem_span<uint8_t> row = r.span<uint8_t>(table + static_cast<uint32_t>(h) * width, pair_bytes);
    const mem_span<uint8_t> out = r.span<uint8_t>(dest, pair_bytes);
    const bool second_half = round >= n - 1;
    for (uint32_t w = 0; w < pair_bytes; w += 2) {
        out[w] = row[second_half ? w + 1 : w].get();
        out[w + 1] = row[second_half ? w : w + 1].get();
    }
}

void build_round_pairings(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::build_round_pairings);
    r.call(fn::build_round_fixtures, ram::screen_round_pairs, r.arg<int8_t>());
}

void make_round_fixtures(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::make_round_fixtures);
    r.call(fn::build_round_fixtures, us::ram::round_pairs, league_header(r).round().get());
    r.call(engine::fn::clear_member_byte_3f_both);
}

uint32_t decided_matches(const routine& r) {
    uint32_t count = 0;
    for (uint32_t j = 0; j < matches_per_round(r); j++) {
        count += r.at(ram::league_match_decided, j).get() != 0 ? 1 : 0;
    }
    return count;
}

void count_set_bytes_8017bebe(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_set_bytes_8017bebe);
    r.ret(decided_matches(r));
}

void clear_decided_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_decided_flags);
    for (uint32_t j = 0; j < matches_per_round(r); j++) {
        r.at(ram::league_match_decided, j) = 0;
    }
}

void set_match_status_flags(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_match_status_flags);
    for (uint32_t j = 0; j < matches_per_round(r); j++) {
        r.at(ram::league_match_status, j) = 1;
    }
}

void count_played_matches(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::count_played_matches);
    const uint32_t played = static_cast<uint32_t>(int32_t{league_header(r).round().get()}) * matches_per_round(r) + decided_matches(r);
    r.ret(static_cast<int32_t>(static_cast<int16_t>(played)));
}

void get_current_match_status(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::get_current_match_status);
    if (kernel::ram::match_mode(rdram) != 8) {
        r.ret(0u);
        return;
    }
    const int8_t j = ram::mode8_user_match(rdram);
    r.ret(static_cast<uint32_t>(r.at(ram::league_match_status, static_cast<uint32_t>(int32_t{j})).get()));
}

void set_mapped_team_id(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_mapped_team_id);
    const auto [slot, id] = r.args<uint16_t, uint8_t>();
    const uint32_t t = r.at(ram::mode8_slot_map, slot).get();
    r.at(us::ram::competition_team_records, t).team_id() = static_cast<int8_t>(id);
}

// A fresh identity: participant i plays as team record i, the slot map is the identity, and
// every team but the first participant's counts as one without a participant record. The leagues
// of match mode 6 come here with 16 or 32 teams, more than there are participant records: only
// the records that exist take an identity (writing on would run over the round's pairs and the
// team records after them).
void reset_records_identity(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_records_identity);
    for (uint32_t t = 0; t < us::ram::competition_team_records.count; t++) {
        r.at(us::ram::competition_team_records, t).team_id() = static_cast<int8_t>(no_team);
    }
    const auto no_participant = [&r](uint32_t t) { r.span<uint8_t>(us::ram::competition_team_records.address_of(t) + 1, 1)[0] = 1; };
    for (uint32_t i = 0; i < records_checked; i++) {
        r.at(us::ram::participant_records, i).id() = static_cast<int8_t>(no_team);
        no_participant(i);
        r.at(ram::mode8_slot_map, i) = static_cast<uint16_t>(i);
    }
    const int32_t teams = std::min<int32_t>(league_header(r).team_count(), static_cast<int32_t>(records_checked));
    for (int32_t i = 0; i < teams; i++) {
        r.at(us::ram::participant_records, static_cast<uint32_t>(i)).id() = static_cast<int8_t>(i);
    }
    for (uint32_t i = 0; i < competition::participants_in_use(r); i++) {
        no_participant(i);
    }
    const int8_t first = r.at(us::ram::participant_records, 0).id();
    r.require_index(static_cast<uint32_t>(int32_t{first}), us::ram::competition_team_records.count, "competition team record");
    r.span<uint8_t>(us::ram::competition_team_records.address_of(static_cast<uint32_t>(int32_t{first})) + 1, 1)[0] = 0;
}

constexpr int8_t all_user_sides = 8;
constexpr int8_t both_users_below = 4;
constexpr uint8_t default_level = 2;
constexpr uint32_t level_byte = 0xE40;

// The level byte of both sides' team records: the setting's level for a user side, 2 for the
// computer's.
void set_team_level_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::set_team_level_bytes);
    const int8_t s = ram::match_control_mode(rdram);
    const uint8_t level = engine::ram::difficulty_setting(rdram);
    const uint8_t side0 = s == all_user_sides ? level : default_level;
    const uint8_t side1 = s == all_user_sides || s < both_users_below ? level : default_level;
    r.span<uint8_t>(us::ram::team_records.address_of(0) + level_byte, 1)[0] = side0;
    r.span<uint8_t>(us::ram::team_records.address_of(1) + level_byte, 1)[0] = side1;
}

void update_mode8_side_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::update_mode8_side_bytes);
    const uint8_t mode = kernel::ram::match_mode(rdram);
    if (mode != 8) {
        r.ret(static_cast<uint32_t>(mode));
        return;
    }
    if (r.at(ram::mode8_side_bytes, 2).get() != 0) {
        r.at(ram::mode8_side_bytes, 1) = 0;
        r.at(ram::mode8_side_bytes, 3) = 1;
    } else {
        r.at(ram::mode8_side_bytes, 0) = 0;
        r.at(ram::mode8_side_bytes, 2) = 1;
    }
}

void clear_mode8_side_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_mode8_side_bytes);
    for (uint32_t i = 0; i < 4; i++) {
        r.at(ram::mode8_side_bytes, i) = 0;
    }
}

// Only side 0 plays a participant when side 1 has none.
void record_match_appearances(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::record_match_appearances);
    const uint32_t sides = us::ram::single_side_control(rdram) == 0 ? 2 : 1;
    for (uint32_t side = 0; side < sides; side++) {
        r.call(engine::fn::update_appearance_bits, r.at(ram::side_participant_indexes, side).get(), side);
    }
}

constexpr uint32_t records_reset = 8;

// The second half doubles both the round pairs and the round history in use.
void reset_team_record_result_entries(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_team_record_result_entries);
    const bool both_halves = league_header(r).league_size().get() != 0;
    const mem_span<uint8_t> pairs = r.span<uint8_t>(us::ram::round_pairs, both_halves ? 32 : 16);
    for (uint32_t w = 0; w < pairs.size(); w++) {
        pairs[w] = 0xFF;
    }
    const uint32_t entries = both_halves ? 62 : 30;
    for (uint32_t t = 0; t < records_reset; t++) {
        const competition_team_record record = r.at(us::ram::competition_team_records, t);
        for (uint32_t j = 0; j < entries; j++) {
            record.round_byte(j, 1) = 0xFF;
            record.round_byte(j, 2) = 0xFF;
        }
    }
}

void reset_participant_blocks(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::reset_participant_blocks);
    for (uint32_t i = 0; i < competition::participants_in_use(r); i++) {
        const participant_record p = r.at(us::ram::participant_records, i);
        for (uint32_t b = 0; b < participant_record::stats_bytes; b++) {
            p.byte(participant_record::stats_offset + b) = 0;
        }
        p.quickest_scorer() = 0xFF;
        p.quickest_time() = 0xFFFF;
        for (uint32_t offset : {0x56u, 0x58u, 0x5Cu, 0x62u, 0x67u, 0x6Au}) {
            p.byte(offset) = 0xFF;
        }
    }
}

template <typename Clear>
void clear_player_entries(const routine& r, Clear clear) {
    for (uint32_t t = 0; t < records_reset; t++) {
        const competition_team_record record = r.at(us::ram::competition_team_records, t);
        for (uint32_t k = 0; k < squad_members; k++) {
            clear(record, k);
        }
    }
}

void clear_player_entry_halfwords(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_player_entry_halfwords);
    clear_player_entries(r, [](const competition_team_record& t, uint32_t k) {
        t.goals(k) = 0;
        t.assists(k) = 0;
    });
}

void clear_player_entry_bytes(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::clear_player_entry_bytes);
    clear_player_entries(r, [](const competition_team_record& t, uint32_t k) {
        t.player_byte(k, 2) = 0;
        t.player_byte(k, 3) = 0;
    });
}

// 0 when a participant's team ranked first after the last round played, else 1.
void test_round_entry_flag(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_round_entry_flag);
    const competition_team_record t = r.at(us::ram::competition_team_records, r.arg<uint16_t>());
    const int32_t round = league_header(r).round();
    const uint32_t last = static_cast<uint32_t>(round > 0 ? round - 1 : 0);
    r.ret(t.round_byte(last, 0).get() == 1 && t.participant().get() == 0 ? 0u : 1u);
}

// 1 unless the entry is a participant's top-ranked player with a positive statistic.
uint32_t top_player_test(const routine& r, uint32_t list, bool statistic_b) {
    const top_player_list l = r.at(us::ram::top_player_lists, list);
    const uint32_t k = r.arg<uint16_t>();
    if (l.rank(k).get() != 1) {
        return 1;
    }
    const competition_team_record t = r.at(us::ram::competition_team_records, l.team(k).get());
    if (t.participant().get() != 0) {
        return 1;
    }
    const uint32_t player = l.player(k).get();
    const int16_t statistic = static_cast<int16_t>(statistic_b ? t.assists(player).get() : t.goals(player).get());
    return statistic <= 0 ? 1 : 0;
}

void test_top_player_a(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_top_player_a);
    r.ret(top_player_test(r, 0, false));
}

void test_top_player_b(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::test_top_player_b);
    r.ret(top_player_test(r, 2, true));
}

// A new league of four teams with eight participant records, none tied to a team yet; match 0
// of the first round is the user's, the others wait for the competition logic.
void init_mode8_league(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::init_mode8_league);
    competition::clear_for_new_competition(r);
    ram::match_options_byte16(rdram) = competition::mode_category(r) < 4 ? 2 : 1;
    const competition_header h = league_header(r);
    h.participant_count() = static_cast<int8_t>(records_checked);
    h.team_count() = new_league_teams;
    h.league_size() = 0;
    h.difficulty() = engine::ram::difficulty_setting(rdram).get();
    r.call(fn::reset_participant_record_blocks);
    for (uint32_t i = 0; i < ram::saved_squad_flags.count; i++) {
        r.at(ram::saved_squad_flags, i) = 1;
    }
    for (uint32_t i = 0; i < competition::participants_in_use(r); i++) {
        r.at(us::ram::participant_records, i).id() = static_cast<int8_t>(no_team);
        r.at(us::ram::competition_team_records, i).participant() = 1;
    }
    r.at(ram::league_match_status, 0) = 0;
    for (uint32_t j = 1; j < ram::league_match_status.count; j++) {
        r.at(ram::league_match_status, j) = 1;
        r.at(ram::league_match_decided, j) = 0;
    }
    for (uint32_t t = 0; t < us::ram::competition_team_records.count; t++) {
        r.at(us::ram::competition_team_records, t).team_id() = static_cast<int8_t>(no_team);
    }
    r.call(fn::reset_player_entry_history);
    r.call(fn::reset_team_record_result_entries);
    r.call(engine::fn::copy_64_bytes_8017bf1c_to_801309c8);
}

// Every participant record takes its team's control bytes, its team standing in for side 0.
void copy_teams_to_participants(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::copy_teams_to_participants);
    competition::reset_control_bytes(r);
    for (uint32_t i = 0; i < competition::participants_in_use(r); i++) {
        // The records past the league's teams are tied to none (0xFF): no team to take controls of.
        if (r.at(us::ram::participant_records, i).id() < 0) {
            continue;
        }
        competition::side0_team(r).team_id() = competition::participant_team_id(r, i);
        competition::copy_side0_controls(r, r.at(us::ram::participant_records, i));
    }
}

// The skip flag leaves the squads and the participants' copies as they are.
void setup_mode8_league_teams(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::setup_mode8_league_teams);
    const competition_header h = league_header(r);
    h.round() = 0;
    h.user_match() = 0;
    for (uint32_t j = 0; j < ram::league_match_status.count; j++) {
        r.at(ram::league_match_status, j) = 1;
    }
    const auto skipping = [&r] { return us::ram::competition_skip_flag(r.rdram()) != 0; };
    if (!skipping()) {
        r.call(engine::fn::run_team_setup_steps);
        r.call(engine::fn::build_squad_byte_table_0_105);
    }
    r.call(engine::fn::init_record_curves);
    r.call(fn::reset_participant_squad_orders);
    if (!skipping()) {
        r.call(fn::copy_formations_to_participants);
        r.call(s19::fn::copy_slot_bytes_to_participants);
        r.call(fn::copy_teams_to_participants);
        r.call(fn::reset_player_entry_condition);
    }
}

// The pairs with a participant's team move to the front in their order, each exchanged with
// the pair standing where it goes.
void move_participant_pairs_first(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::move_participant_pairs_first);
    const uint32_t table = r.arg<uint32_t>();
    const uint32_t m = matches_per_round(r);
    const mem_span<uint8_t> pairs = r.span<uint8_t>(table, 2 * m);
    uint32_t c = 0;
    for (uint32_t j = 0; j < m; j++) {
        const uint8_t home = pairs[2 * j];
        const uint8_t away = pairs[2 * j + 1];
        if ((r.call<uint32_t>(engine::fn::test_1240_record_alt_pair, static_cast<int8_t>(home), static_cast<int8_t>(away)) & 0xFF) == 0) {
            continue;
        }
        pairs[2 * j] = pairs[2 * c].get();
        pairs[2 * j + 1] = pairs[2 * c + 1].get();
        pairs[2 * c] = home;
        pairs[2 * c + 1] = away;
        c++;
    }
}

enum league_stage : uint8_t {
    stage_new,
    stage_teams,
    stage_first_half,
    stage_second_half,
    stage_last_round = 6,
    stage_finished,
    stages,
};

// After the user's match the round is settled as far as the competition logic can; once every
// match is decided the next round's fixtures are made and the half or the season may end.
void settle_league_round(const routine& r, uint8_t s) {
    const competition_header h = league_header(r);
    const int8_t round = h.round();
    const uint32_t m = matches_per_round(r);
    r.call(fn::record_match_appearances);
    r.call(fn::settle_league_round_after_match, round, static_cast<int8_t>(h.user_match().get()));
    r.call(fn::rebuild_result_entries, round);
    r.call(fn::update_top_player_list_a);
    r.call(fn::update_top_player_list_b);
    if (r.call<int32_t>(fn::count_set_bytes_8017bebe) < static_cast<int32_t>(m)) {
        return;
    }
    r.call(fn::clear_decided_flags);
    r.call(fn::set_match_status_flags);
    h.user_match() = 0;
    h.round() = static_cast<int8_t>(round + 1);
    if (s == stage_last_round) {
        h.stage() = stage_finished;
        return;
    }
    r.call(fn::make_round_fixtures);
    const int32_t next = h.round();
    const int32_t n = league_teams(r);
    if (s != stage_first_half) {
        if (next >= 2 * n - 2) {
            h.stage() = stage_last_round;
        }
    } else if (next >= n - 1) {
        h.stage() = h.league_size() != 0 ? stage_second_half : stage_last_round;
    }
}

// Entered like a screen; the caller's continuation table picks the next screen by the stage
// at entry, whatever this call changed.
void run_after_match_progress(uint8_t* rdram, recomp_context* ctx) {
    const routine r(rdram, ctx, fn::run_after_match_progress);
    const competition_header h = league_header(r);
    const uint8_t s = h.stage();
    if (us::ram::competition_skip_flag(rdram) == 0 && s < stages) {
        switch (s) {
        case stage_new:
            r.call(fn::init_mode8_league);
            r.call(engine::fn::reset_match_setup_state);
            h.stage() = stage_teams;
            break;
        case stage_teams:
            r.call(engine::fn::reset_side0_setup);
            r.call(fn::setup_mode8_league_teams);
            r.call(fn::make_round_fixtures);
            h.stage() = stage_first_half;
            break;
        case stage_finished:
            break;
        default:
            settle_league_round(r, s);
            break;
        }
    }
    r.call(engine::fn::call_task_table_entry, uint32_t{s});
}

} // namespace

routine_table mode8_league_routines() {
    static constexpr routine_entry table[] = {
        US_ROUTINE(find_1240_record_by_id),
        US_ROUTINE(build_round_fixtures),
        US_ROUTINE(build_round_pairings),
        US_ROUTINE(count_set_bytes_8017bebe),
        US_ROUTINE(clear_decided_flags),
        US_ROUTINE(set_match_status_flags),
        US_ROUTINE(count_played_matches),
        US_ROUTINE(get_current_match_status),
        US_ROUTINE(set_mapped_team_id),
        US_ROUTINE(reset_records_identity),
        US_ROUTINE(set_team_level_bytes),
        US_ROUTINE(update_mode8_side_bytes),
        US_ROUTINE(clear_mode8_side_bytes),
        US_ROUTINE(record_match_appearances),
        US_ROUTINE(reset_team_record_result_entries),
        US_ROUTINE(reset_participant_blocks),
        US_ROUTINE(clear_player_entry_halfwords),
        US_ROUTINE(clear_player_entry_bytes),
        US_ROUTINE(test_round_entry_flag),
        US_ROUTINE(test_top_player_a),
        US_ROUTINE(test_top_player_b),
        US_ROUTINE(make_round_fixtures),
        US_ROUTINE(init_mode8_league),
        US_ROUTINE(copy_teams_to_participants),
        US_ROUTINE(setup_mode8_league_teams),
        US_ROUTINE(move_participant_pairs_first),
        US_ROUTINE(run_after_match_progress),
    };
    return {front_end_library_section, table};
}

} // namespace us::frontend
