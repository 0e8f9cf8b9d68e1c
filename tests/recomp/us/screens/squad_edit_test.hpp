/*
 * Prepares game memory and stubs so that single routines of two sections can be called against
 * known squads. The address helpers turn a team and a slot into the place where a squad entry,
 * shirt number, player or name lies, and the put helpers write through them. A squad entry is a
 * pair of source team and index; the lookup stub takes such a pair and answers with a player's
 * address in the database or in an edit team's record. A test writes the state it needs after the
 * constructor has run, calls a routine, then checks memory and the logged sounds.
 */
#pragma once
// The squad editing screen's routines run one at a time: sections 46 and 48 installed, the
// player lookup answered from the database and the edit teams as the engine lays them out, and
// helpers that lay out squads, numbers and the competition record's names.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "game_test.hpp"
#include "recomp_us/main_segment.hpp"
#include "support/call_log.hpp"
#include "support/routine_stub.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace us_test {

namespace s46 = us::screens::s46;

// The stubs are members, so they are built before the constructor's body runs and stay in place
// for the whole test.
class SquadEditTest : public GameTest {
protected:
    static constexpr uint32_t squads = us::ram::squad_table.addr, numbers = us::engine::ram::squad_byte_table,
                              database = ::us::ram::player_database.addr;
    static constexpr uint32_t edit_records = us::ram::edit_teams_image0.addr, record = 0x8016BE70, follow = 0x8017BEAC;
    static constexpr uint32_t name_ids = us::ram::name_store_ids.addr, name_table = us::ram::edited_name_table;
    static constexpr uint32_t state = ::us::screens::s46::ram::squad_edit_state.addr, glow = ::us::screens::s46::ram::cursor_glow.addr, glow_step = ::us::screens::s46::ram::cursor_glow_step.addr, page_rows = ::us::screens::s46::ram::page_rows.addr;
    static constexpr uint32_t team_a = ::us::screens::s46::ram::edit_team_a.addr, team_b = ::us::screens::s46::ram::edit_team_b.addr, row_a = ::us::screens::s46::ram::edit_row_a.addr, row_b = ::us::screens::s46::ram::edit_row_b.addr;
    static constexpr uint32_t page_a = ::us::screens::s46::ram::edit_page_a.addr, page_b = ::us::screens::s46::ram::edit_page_b.addr, menu_item = ::us::screens::s46::ram::edit_menu_item.addr, scroll_a = ::us::screens::s46::ram::edit_scroll_a.addr;
    static constexpr uint32_t scroll_b = ::us::screens::s46::ram::edit_scroll_b.addr, open_b = ::us::screens::s46::ram::edit_row_open_b.addr, in_use = ::us::screens::s46::ram::number_in_use.addr, info_page = ::us::screens::s46::ram::edit_info_page.addr;
    static constexpr uint32_t confirm_no = ::us::screens::s46::ram::edit_confirm_no.addr, blink = ::us::screens::s46::ram::edit_blink_counter.addr;
    static constexpr uint32_t skip_loads = us::frontend::ram::skip_group_loads.addr;

    SquadEditTest() {
        us::install_routines(us::section_routines(48));
        us::install_routines(us::section_routines(s46::section));
        // Two rows bytes of 11 add up to the 22 slots of a squad.
        put_u8(page_rows, 11);
        put_u8(page_rows + 1, 11);
        // 0xFF is written here and over the 32 name ids, so an id below it is there only if a test
        // put it.
        put_u8(record, 0xFF);
        for (uint32_t k = 0; k < 32; k++)
            put_u8(name_ids + k, 0xFF);
    }

    // A database team is 22 players of 56 bytes with no header, so teams lie 1232 bytes apart.
    static uint32_t db_player(uint32_t t, uint32_t i) { return database + (t * 22 + i) * 56; }
    // Valid for teams 109 to 113 only, as a lower number would wrap below the records. A record is
    // a 0x44-byte head and 22 players, 68 + 1232 = 1300 bytes; team 110, player 2 lies at 1300 +
    // 68 + 112 = 1480.
    static uint32_t edit_player(uint32_t t, uint32_t i) { return edit_records + (t - 109) * 1300 + 0x44 + i * 56; }
    static uint32_t entry(uint32_t t, uint32_t s) { return squads + t * 44 + s * 2; }
    static uint32_t number(uint32_t t, uint32_t s) { return numbers + t * 22 + s; }
    static uint32_t record_name(uint32_t e, uint32_t s) { return record + 0xF0 + e * 204 + 4 + s * 8; }

    // The source team comes first and the index second, the order in which the lookup takes them.
    void put_entry(uint32_t t, uint32_t s, uint8_t source, uint8_t index) {
        put_u8(entry(t, s), source);
        put_u8(entry(t, s) + 1, index);
    }
    // Every squad holds its own players.
    void own_squads() {
        // The 114 squads take in the edit teams 109 to 113 and also 106 to 108, whose entries the
        // lookup answers with 0.
        for (uint32_t t = 0; t < 114; t++)
            for (uint32_t s = 0; s < 22; s++)
                put_entry(t, s, static_cast<uint8_t>(t), static_cast<uint8_t>(s));
    }
    // Takes a player's address, so it serves db_player and edit_player alike.
    void team_byte(uint32_t player, uint8_t b) { put_u8(player + 0x34, b); }

    std::vector<uint8_t> bytes(uint32_t a, uint32_t n) const {
        std::vector<uint8_t> v(n);
        for (uint32_t i = 0; i < n; i++)
            v[i] = u8(a + i);
        return v;
    }

    // The engine's player lookup: database teams from the database, edit teams from their
    // records (none for an empty slot), nothing for the special teams.
    support::RoutineStub lookup{us::frontend::shared::fn::get_player_data_by_bytes, [this](uint8_t*, recomp_context* c) {
                                    // Only the low byte of each argument counts. Records are read
                                    // at the time of the call, so a slot byte set to 0xFF later in
                                    // a test empties that slot at once.
                                    const auto t = static_cast<uint8_t>(c->r4), i = static_cast<uint8_t>(c->r5);
                                    uint32_t p = 0;
                                    if (t < 106 && i < 22)
                                        p = db_player(t, i);
                                    else if (t >= 109 && t <= 113 && i < 22 && u8(edit_records + (t - 109) * 1300 + i) != 0xFF)
                                        p = edit_player(t, i);
                                    recomp::write_result(c, p);
                                }};
    support::SoundRequestLog sounds{us::sound::fn::request_sound};
};

} // namespace us_test
