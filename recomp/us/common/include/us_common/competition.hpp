#pragma once
// The competition block (0x8017BEA0, 0xD13C bytes), which the save code stores byte for byte:
// the 72-byte header, eight 1240-byte participant records (the user-managed teams), the round's
// pairs, 100 434-byte competition team records and four top-player lists; beside it the match's
// goal list of 8-byte goal records. Teams are named by their competition team index (0-99);
// 0xFF marks an empty slot or a bye everywhere.
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/teams.hpp"

namespace us {

struct competition_header : record_view<competition_header> {
    static constexpr uint32_t size = 72;
    static constexpr uint32_t team_list_entries = 32;
    using record_view::record_view;

    // The state of the competition's dispatcher.
    mem_ref<uint8_t> stage() const { return field<uint8_t, 0x00>(); }
    // The current round, also the index into the team records' round history.
    mem_ref<int8_t> round() const { return field<int8_t, 0x01>(); }
    mem_ref<uint8_t> difficulty() const { return field<uint8_t, 0x02>(); }
    mem_ref<uint8_t> user_match() const { return field<uint8_t, 0x09>(); }
    mem_ref<int8_t> team_count() const { return field<int8_t, 0x0A>(); }
    mem_ref<int8_t> participant_count() const { return field<int8_t, 0x0B>(); }
    // One per participant record: its squad comes from the save.
    mem_ref<uint8_t> saved_squad(uint32_t i) const { return element<uint8_t, 0x0C, 8>(i); }
    // Competition team index of each side of the current match.
    mem_ref<uint8_t> side_team(uint32_t side) const { return element<uint8_t, 0x14, sides>(side); }
    // 0 = 16 teams, 1 = 32 teams.
    mem_ref<uint8_t> league_size() const { return field<uint8_t, 0x16>(); }
    // Non-zero: the league draw keeps the team list as it stands.
    mem_ref<uint8_t> team_list_preset() const { return field<uint8_t, 0x17>(); }
    // 1: every pairing is played twice, which doubles the rounds.
    mem_ref<uint8_t> legs() const { return field<uint8_t, 0x18>(); }
    // Team ids of the league's play-off pair; the first is also the kept team of the special
    // team challenge.
    mem_ref<uint8_t> playoff_team(uint32_t i) const { return element<uint8_t, 0x22, 2>(i); }
    // Team ids of the league's teams in draw order.
    mem_ref<uint8_t> team_list(uint32_t i) const { return element<uint8_t, 0x25, team_list_entries>(i); }
};

struct participant_record : record_view<participant_record> {
    static constexpr uint32_t size = 1240;
    static constexpr uint32_t stats_offset = 0x34;
    static constexpr uint32_t stats_bytes = 64;
    static constexpr uint32_t tactics_offset = 0x74;
    static constexpr uint32_t tactics_entries = 187;
    static constexpr uint32_t tactics_entry_bytes = 6;
    using record_view::record_view;

    // The competition team index of the team (0xFF = record not in use).
    mem_ref<int8_t> id() const { return field<int8_t, 0x00>(); }
    mem_ref<uint8_t> formation() const { return field<uint8_t, 0x01>(); }
    // Bytes +0x02..+0x05: the team record's slot bytes.
    mem_ref<uint8_t> slot_byte(uint32_t i) const { return element<uint8_t, 0x02, 4>(i); }
    // Bytes +0x06..+0x1A: the button configuration and the team's option bytes.
    mem_ref<uint8_t> option_byte(uint32_t offset) const { return element<uint8_t, 0, 0x1B>(offset); }
    mem_ref<uint8_t> squad_order(uint32_t k) const { return element<uint8_t, 0x1B, squad_members>(k); }
    // The competition's quickest goal and its largest-measure goal: scorer, value, conceding team.
    mem_ref<uint8_t> quickest_scorer() const { return field<uint8_t, 0x53>(); }
    mem_ref<uint16_t> quickest_time() const { return field<uint16_t, 0x54>(); }
    mem_ref<uint8_t> quickest_conceded() const { return field<uint8_t, 0x56>(); }
    mem_ref<uint8_t> largest_scorer() const { return field<uint8_t, 0x58>(); }
    mem_ref<uint16_t> largest_measure() const { return field<uint16_t, 0x5A>(); }
    mem_ref<uint8_t> largest_conceded() const { return field<uint8_t, 0x5C>(); }
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
    // Byte i of tactics entry e, laid out as the team record's own formation table.
    mem_ref<uint8_t> tactics_byte(uint32_t e, uint32_t i) const {
        require_index(e, tactics_entries, "tactics entry", who());
        require_index(i, tactics_entry_bytes, "tactics byte", who());
        return {rdram(), addr() + tactics_offset + tactics_entry_bytes * e + i};
    }
};

struct competition_team_record : record_view<competition_team_record> {
    static constexpr uint32_t size = 434;
    static constexpr uint32_t players_offset = 4;
    static constexpr uint32_t player_bytes = 10;
    static constexpr uint32_t rounds_offset = 0xE0;
    static constexpr uint32_t rounds = 62;
    static constexpr uint32_t round_bytes = 3;
    static constexpr uint32_t counters_offset = 0x19A;
    static constexpr uint32_t counters_bytes = 8;
    static constexpr uint32_t curves_offset = 418;
    using record_view::record_view;

    mem_ref<int8_t> team_id() const { return field<int8_t, 0x00>(); }
    // 1 when a participant record belongs to the team; in match mode 8, 1 = left out of its
    // lookups.
    mem_ref<int8_t> participant() const { return field<int8_t, 0x01>(); }
    // Three 5-bit groups, bits 0-4 the newest: a result kind in the top two bits, a count 0-7.
    mem_ref<uint16_t> results_history() const { return field<uint16_t, 0x02>(); }
    // Stored player i's entry: statistics A (goals) and B (assists), the appearance bits (whose
    // low nibble the level rules read), and its bytes by offset (+5 the condition, 0-12).
    mem_ref<uint16_t> goals(uint32_t i) const { return player_field<uint16_t>(i, 0); }
    mem_ref<uint16_t> assists(uint32_t i) const { return player_field<uint16_t>(i, 6); }
    mem_ref<uint8_t> appearance_bits(uint32_t i) const { return player_field<uint8_t>(i, 8); }
    mem_ref<uint8_t> player_byte(uint32_t i, uint32_t offset) const {
        require_index(offset, player_bytes, "player entry byte", who());
        return player_field<uint8_t>(i, offset);
    }
    // Byte v of round entry j: 0 rank after the round, 1 goals, 2 shoot-out goals (0xFF until
    // played).
    mem_ref<uint8_t> round_byte(uint32_t j, uint32_t v) const {
        require_index(v, round_bytes, "round entry byte", who());
        return element<uint8_t, rounds_offset, rounds * round_bytes>(round_bytes * j + v);
    }
    // Goals (v = 0) and shoot-out goals (v = 1) of round entry j.
    mem_ref<int8_t> result(uint32_t j, uint32_t v) const { return element<int8_t, 225, 185>(3 * j + v); }
    // The eight bytes of result counters: wins, wins after the regular periods, losses, draws,
    // then the goals for and against; the first, second and fourth earn 3, 2 and 1 points.
    mem_ref<uint8_t> counter_byte(uint32_t i) const { return element<uint8_t, counters_offset, counters_bytes>(i); }
    mem_ref<uint8_t> result_count(uint32_t i) const { return element<uint8_t, counters_offset, 4>(i); }
    mem_ref<uint16_t> goals_for() const { return field<uint16_t, 0x19E>(); }
    mem_ref<uint16_t> goals_against() const { return field<uint16_t, 0x1A0>(); }
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }

private:
    template <typename T>
    mem_ref<T> player_field(uint32_t i, uint32_t offset) const {
        require_index(i, squad_members, "competition player", who());
        return {rdram(), addr() + players_offset + player_bytes * i + offset};
    }
};

// Whether a stored competition's round is one its kind reaches: the 16-team league (kind 0)
// plays 30 rounds and then its play-off, round 31; any other kind no more rounds than a team's
// round history holds. A record past them would be unpacked and resumed past every team's round
// history.
constexpr int32_t last_stored_round_of_16_team_league = 31;
constexpr bool stored_round_fits(uint8_t kind, int8_t round) {
    const int32_t last = kind == 0 ? last_stored_round_of_16_team_league : int32_t{competition_team_record::rounds};
    return round >= 0 && round <= last;
}

// Ten 3-byte entries {competition team index, player entry index, rank}.
struct top_player_list : record_view<top_player_list> {
    static constexpr uint32_t entry_bytes = 3;
    static constexpr uint32_t entries = 10;
    static constexpr uint32_t size = entry_bytes * entries;
    using record_view::record_view;

    mem_ref<uint8_t> team(uint32_t i) const { return entry_byte(i, 0); }
    mem_ref<uint8_t> player(uint32_t i) const { return entry_byte(i, 1); }
    mem_ref<uint8_t> rank(uint32_t i) const { return entry_byte(i, 2); }

private:
    mem_ref<uint8_t> entry_byte(uint32_t i, uint32_t v) const {
        return element<uint8_t, 0, size>(entry_bytes * i + v);
    }
};

struct goal_entry : record_view<goal_entry> {
    static constexpr uint32_t size = 8;
    using record_view::record_view;

    // (match period << 4) | scoring side.
    mem_ref<uint8_t> period_side() const { return field<uint8_t, 0>(); }
    // Storage indexes; 0xFF for an own goal's scorer and for no assist.
    mem_ref<uint8_t> scorer() const { return field<uint8_t, 1>(); }
    mem_ref<uint8_t> assist() const { return field<uint8_t, 2>(); }
    mem_ref<uint16_t> clock() const { return field<uint16_t, 4>(); }
    mem_ref<uint16_t> measure() const { return field<uint16_t, 6>(); }
};

static_assert(competition_header::size == 72 && participant_record::size == 1240 &&
              competition_team_record::size == 434 && top_player_list::entry_bytes == 3);
static_assert(competition_team_record::players_offset + squad_members * competition_team_record::player_bytes ==
              competition_team_record::rounds_offset);
static_assert(competition_team_record::rounds_offset + competition_team_record::rounds * competition_team_record::round_bytes ==
              competition_team_record::counters_offset);
static_assert(participant_record::tactics_offset +
                  participant_record::tactics_entries * participant_record::tactics_entry_bytes <=
              participant_record::size);

namespace ram {
constexpr uint32_t competition_block = 0x8017BEA0;
constexpr uint32_t competition_block_bytes = 0xD13C;
constexpr record_pool<competition_header, 1> competition_headers{competition_block};
// Eight participant records fit before the round pairs. The game reaches them by signed-byte
// ids and counts (mode 8's lookup even answers the record after the last), so every
// non-negative byte index is taken as the game takes it; a negative one is bad data.
constexpr uint32_t participant_slots = 8;
constexpr record_pool<participant_record, 128> participant_records{0x8017BEE8};
// Up to 24 pairs {team a, team b} of competition team indexes.
constexpr uint32_t round_pairs = 0x8017E5A8;
constexpr uint32_t round_pair_bytes = 48;
constexpr record_pool<competition_team_record, 100> competition_team_records{0x8017E5D8};
// Current list A, previous list A, current list B, previous list B.
constexpr record_pool<top_player_list, 4> top_player_lists{0x80188F60};
static_assert(participant_records.address_of(participant_slots) == round_pairs);
static_assert(round_pairs + round_pair_bytes == competition_team_records.addr);
static_assert(top_player_lists.end() <= competition_block + competition_block_bytes);
// The goal list holds 99 records.
constexpr record_pool<goal_entry, 99> goal_records{0x8012BF78};
} // namespace ram

} // namespace us
