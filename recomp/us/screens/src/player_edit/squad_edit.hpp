#pragma once
// What the squad editing screen's files share: the competition record whose entries carry the
// squads' names by slot, the list bytes of the two sides, and the glow reset every cursor move
// makes.
#include <cstdint>
#include <vector>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/routine.hpp"
#include "us_common/save_image.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s46 {

constexpr uint8_t first_edit_team = 109;
constexpr uint8_t last_edit_team = 113;
constexpr uint8_t database_team_limit = 100;
// Teams 106-108 are special players' teams; 106 is also the team byte of a numberless player.
constexpr uint8_t special_team_first = 106, special_team_last = 108, numberless_team = 106;
constexpr uint8_t highest_number = 40;
constexpr uint8_t edit_team_rows = 11;
constexpr uint32_t name_bytes = 8;

enum state : uint8_t { prompt = 0, item_store = 1, item_exchange = 2, item_player_edit = 3, item_numbers = 4, item_reset = 5,
                       item_discard = 6, list_a = 7, list_b = 8 };

// The competition record of save image 0 (item 5): its kind byte (0xFF unused) and 48 entries
// of a team id and its 22 names by squad slot. The save image has room for one such record.
struct name_record : record_view<name_record> {
    static constexpr uint32_t size = 10720;
    static constexpr uint32_t entries = 48;
    static constexpr uint32_t entries_offset = 0xF0;
    static constexpr uint32_t entry_size = 204;
    static constexpr uint32_t names_offset = 4;
    static constexpr uint8_t unused = 0xFF;
    using record_view::record_view;

    mem_ref<uint8_t> kind() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint8_t> entry_team(uint32_t e) const { return element<uint8_t, entries_offset, entries * entry_size>(e * entry_size); }
    // The address of entry e's name of squad slot s.
    uint32_t name_addr(uint32_t e, uint32_t s) const {
        require_index(e, entries, "name record entry", who());
        require_index(s, squad_members, "squad slot", who());
        return addr() + entries_offset + e * entry_size + names_offset + s * name_bytes;
    }
};
static_assert(name_record::entries_offset + name_record::entries * name_record::entry_size <= name_record::size);

namespace ram {
constexpr uint32_t name_record_addr = us::ram::save_images.addr + save_item(5).offset;
// The competition header's bytes from +0x0C: one per entry of the record, whether its names
// follow an exchange (kind 5); the first stands for the whole record (kinds 0 and 1).
constexpr global_array<uint8_t, name_record::entries> name_follow_flags{0x8017BEAC};
// The squad number of every team and slot: 1-40, 0 none.
constexpr global_array<uint8_t, team_count * squad_members> squad_numbers{engine::ram::squad_byte_table};
} // namespace ram

inline name_record names(const routine& r) { return r.view<name_record>(ram::name_record_addr); }

inline bool database_team(uint8_t t) { return t < database_team_limit; }

inline void sound(const routine& r, uint32_t id) { r.call(sound::fn::request_sound, id); }

inline void reset_glow(uint8_t* rdram) {
    ram::cursor_glow(rdram) = 255;
    ram::cursor_glow_step(rdram) = -12;
}

// One side's list: its team, cursor row, page and scroll.
struct list_side {
    mem_ref<uint8_t> team, row, page, scroll;
};
inline list_side side_a(uint8_t* rdram) {
    return {ram::edit_team_a(rdram), ram::edit_row_a(rdram), ram::edit_page_a(rdram), ram::edit_scroll_a(rdram)};
}
inline list_side side_b(uint8_t* rdram) {
    return {ram::edit_team_b(rdram), ram::edit_row_b(rdram), ram::edit_page_b(rdram), ram::edit_scroll_b(rdram)};
}

// The rows of a list's current page: the page's row count for a database team, 11 else.
inline uint8_t rows_of(const routine& r, uint8_t team, uint8_t page) {
    return database_team(team) ? r.at(ram::page_rows, page).get() : edit_team_rows;
}

// The slot a row of a list stands for: by page for a database team, by scroll for an edit team.
inline uint8_t slot_of(const routine& r, uint8_t team, uint8_t row, uint8_t page, uint8_t scroll) {
    if (database_team(team)) {
        return static_cast<uint8_t>(r.call(fn::slot_from_row_and_page, row, page));
    }
    return static_cast<uint8_t>(row + scroll);
}
inline uint8_t slot_of(const routine& r, const list_side& s) { return slot_of(r, s.team, s.row, s.page, s.scroll); }

inline uint32_t slot_player(const routine& r, uint8_t team, uint8_t slot) { return r.call(fn::get_squad_slot_player, team, slot); }

inline mem_ref<uint8_t> squad_number(const routine& r, uint8_t team, uint8_t slot) {
    r.require_index(slot, squad_members, "squad slot");
    return r.at(ram::squad_numbers, uint32_t{team} * squad_members + slot);
}

inline void mark_used(const routine& r, uint8_t team) { r.call(fn::mark_used_squad_numbers, team); }

// A byte-for-byte copy within emulated memory through the runtime's bounded block helpers.
inline void copy_block(const routine& r, uint32_t to, uint32_t from, uint32_t len) {
    std::vector<uint8_t> buffer(len);
    recomp::copy_from_rdram(r.rdram(), buffer.data(), from, len, r.who());
    recomp::copy_to_rdram(r.rdram(), to, buffer.data(), len, r.who());
}

} // namespace us::screens::s46
