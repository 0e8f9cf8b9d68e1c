#pragma once
// Records of the front end's screen overlays: the match result screen's prepared result, the
// competition save menu's two list entries, and the competition record of the save area that
// the menu reads (save item 5, 10,720 bytes).
#include <cstdint>

#include "us_common/record.hpp"
#include "us_common/teams.hpp"

namespace us {

// The match result as the result screen prepares it. Per-team fields hold team 0 (the team
// record at 0x801A80CC) first, whichever side it is drawn on.
struct match_result_table : record_view<match_result_table> {
    static constexpr uint32_t size = 0x7B;
    static constexpr uint32_t scroll_offset = 0x46;
    static constexpr uint32_t players = 22;
    using record_view::record_view;

    // 1 in match mode 7, 2 in match mode 6, else 0.
    mem_ref<uint8_t> mode_kind() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> shootout_played() const { return field<uint8_t, 0x01>(); }
    mem_ref<uint8_t> final_period() const { return field<uint8_t, 0x02>(); }
    // The team drawn on display side 0 and on display side 1.
    mem_ref<uint8_t> side_team(uint32_t side) const { return element<uint8_t, 0x03, sides>(side); }
    // The team that forfeited, or -1.
    mem_ref<int8_t> forfeit_team() const { return field<int8_t, 0x05>(); }
    mem_ref<uint16_t> share(uint32_t team) const { return element<uint16_t, 0x20, sides>(team); }
    mem_ref<int16_t> goals(uint32_t team) const { return element<int16_t, 0x24, sides>(team); }
    // Goals in period p (0-3).
    mem_ref<int16_t> period_goals(uint32_t team, uint32_t p) const {
        require_index(p, 4, "match period", who());
        return element<int16_t, 0x28, 4 * sides>(sides * p + team);
    }
    mem_ref<int16_t> shootout_goals(uint32_t team) const { return element<int16_t, 0x38, sides>(team); }
    // 0 for the winner, 1 for the loser and for both teams of a draw.
    mem_ref<uint8_t> not_winner(uint32_t team) const { return element<uint8_t, 0x3C, sides>(team); }
    // The four limit flags (result query codes 19-22).
    mem_ref<uint8_t> limit_flag(uint32_t team, uint32_t k) const {
        require_index(k, 4, "limit flag", who());
        return element<uint8_t, 0x3E, 4 * sides>(sides * k + team);
    }
    // Team 0's goals per scorer slot and per second-player slot, and the largest of each.
    mem_ref<uint8_t> scorer_goal_count(uint32_t slot) const { return element<uint8_t, 0x4C, players>(slot); }
    mem_ref<uint8_t> second_player_goal_count(uint32_t slot) const { return element<uint8_t, 0x62, players>(slot); }
    mem_ref<uint8_t> top_scorer_count() const { return field<uint8_t, 0x78>(); }
    mem_ref<uint8_t> top_second_player_count() const { return field<uint8_t, 0x79>(); }
    // Any byte or halfword of the table by offset, for the query's table of codes.
    mem_ref<uint8_t> byte(uint32_t offset) const { return element<uint8_t, 0, size>(offset); }
    mem_ref<uint16_t> half(uint32_t offset) const {
        require_index(offset & 1, 1, "halfword offset", who());
        return element<uint16_t, 0, size / 2>(offset / 2);
    }
};

// One entry of the competition save menu's list: a stored competition or a 40-byte save record.
struct save_menu_item : record_view<save_menu_item> {
    static constexpr uint32_t size = 21;
    static constexpr uint32_t flag_bytes = 16;
    using record_view::record_view;

    mem_ref<uint8_t> team() const { return field<uint8_t, 0>(); }
    // 0xFF empty, 17 a save record, else the stage of the stored competition.
    mem_ref<uint8_t> status() const { return field<uint8_t, 1>(); }
    mem_ref<uint8_t> kind() const { return field<uint8_t, 2>(); }
    mem_ref<uint8_t> value() const { return field<uint8_t, 3>(); }
    // 1: the entry cannot be chosen.
    mem_ref<uint8_t> disabled() const { return field<uint8_t, 4>(); }
    // A stored competition: 1 when the round value is shown less 15 (kind 0) or 31 (kind 1).
    mem_ref<uint8_t> round_adjusted() const { return field<uint8_t, 5>(); }
    mem_ref<uint8_t> round_description(uint32_t i) const { return element<uint8_t, 6, 2>(i); }
    mem_ref<uint8_t> round_value() const { return field<uint8_t, 8>(); }
    mem_ref<uint8_t> team_byte(uint32_t i) const { return element<uint8_t, 9, 3>(i); }
    mem_ref<uint8_t> participants() const { return field<uint8_t, 12>(); }
    // A save record: bit k of the record's flag halfword.
    mem_ref<uint8_t> flag(uint32_t k) const { return element<uint8_t, 5, flag_bytes>(k); }
};

// The competition record of the save area, as the save menu reads it.
struct saved_competition : record_view<saved_competition> {
    static constexpr uint32_t size = 10720;
    static constexpr uint32_t team_entries_offset = 0xF0;
    static constexpr uint32_t team_entry_bytes = 204;
    static constexpr uint32_t team_entries = (size - team_entries_offset) / team_entry_bytes;
    using record_view::record_view;

    // 0xFF none, 0-11 the mode category it was stored in.
    mem_ref<uint8_t> kind() const { return field<uint8_t, 0x00>(); }
    mem_ref<int8_t> round() const { return field<int8_t, 0x02>(); }
    mem_ref<uint8_t> byte_03() const { return field<uint8_t, 0x03>(); }
    mem_ref<uint8_t> participants() const { return field<uint8_t, 0x0B>(); }
    mem_ref<int8_t> team_count() const { return field<int8_t, 0x0C>(); }
    // One per pairing of the current round; a record holds as many as half its teams, and a
    // count read from a bad record stays inside the record.
    mem_ref<uint8_t> played_flag(uint32_t i) const { return element<uint8_t, 0x1E, size - 0x1E>(i); }
    mem_ref<uint8_t> player_team_entry() const { return field<uint8_t, 0x50>(); }
    // Byte `offset` of team entry i.
    mem_ref<uint8_t> team_entry_byte(uint32_t i, uint32_t offset) const {
        require_index(i, team_entries, "stored team entry", who());
        require_index(offset, team_entry_bytes, "team entry byte", who());
        return element<uint8_t, 0, size>(team_entries_offset + team_entry_bytes * i + offset);
    }
    // 1 in a complete record of kind 0 or 1.
    mem_ref<uint8_t> complete() const { return field<uint8_t, 0x29DC>(); }
};

// A 40-byte save record of the save area (save items 7 and 8).
struct save_record40 : record_view<save_record40> {
    static constexpr uint32_t size = 40;
    using record_view::record_view;

    mem_ref<uint16_t> flag_half() const { return field<uint16_t, 16>(); }
    mem_ref<uint8_t> value() const { return field<uint8_t, 18>(); }
};

static_assert(match_result_table::size == 0x7B && save_menu_item::size == 21 && saved_competition::team_entries == 51);

// The competition progress screen's result grid: 16 rows of 8 signed halfword cells, rows 16
// bytes apart (-1 empty, 1 won, 2 lost, 3 drawn for the row's team). Every cell is reached by its
// row and column, both checked.
struct result_grid_view : record_view<result_grid_view> {
    static constexpr uint32_t rows = 16;
    static constexpr uint32_t columns = 8;
    static constexpr uint32_t size = rows * columns * 2;
    using record_view::record_view;

    static constexpr bool holds(int32_t row, int32_t column) {
        return row >= 0 && row < int32_t{rows} && column >= 0 && column < int32_t{columns};
    }
    mem_ref<int16_t> cell(uint32_t row, uint32_t column) const {
        require_index(row, rows, "result grid row", who());
        require_index(column, columns, "result grid column", who());
        return {rdram(), addr() + 2 * (columns * row + column)};
    }
};

} // namespace us
