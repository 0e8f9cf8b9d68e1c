#pragma once
// The team choice screen's record in section 44's data: its flags, the page and per-page grid
// cursors, the team under the cursor, the entry being chosen with what each entry shows (title
// parts and kits), the pak state at set-up, the squad totals and ratings of every team, the
// confirmation and pulse counter of the pick, and the three model objects.
#include <array>
#include <cstdint>

#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/record.hpp"
#include "us_common/routine.hpp"

namespace us::screens::s44 {

struct team_screen : record_view<team_screen> {
    static constexpr uint32_t size = 0x760;
    static constexpr uint32_t pages = 12, entries = 33, teams = 109;
    using record_view::record_view;

    mem_ref<uint8_t> entry_kind() const { return field<uint8_t, 0x00>(); }
    mem_ref<uint16_t> flags() const { return field<uint16_t, 0x02>(); }
    mem_ref<uint16_t> arrow_mode() const { return field<uint16_t, 0x04>(); }
    mem_ref<int8_t> grid_cursor(uint32_t page) const { return element<int8_t, 0x06, pages>(page); }
    mem_ref<int8_t> page() const { return field<int8_t, 0x1C>(); }
    mem_ref<int8_t> page_count() const { return field<int8_t, 0x1E>(); }
    mem_ref<int8_t> list_index() const { return field<int8_t, 0x1F>(); }
    mem_ref<int8_t> view() const { return field<int8_t, 0x20>(); }
    mem_ref<int8_t> switch_active() const { return field<int8_t, 0x21>(); }
    // Per entry: the title's layout kind, then byte pairs {image group, image entry} or {palette
    // bank, palette code}, part k of entry c at 2c + k.
    mem_ref<uint8_t> title_kind(uint32_t c) const { return element<uint8_t, 0x22, entries>(c); }
    mem_ref<uint8_t> title_0(uint32_t c, uint32_t k) const { return element<uint8_t, 0x42, 2 * entries>(2 * c + k); }
    mem_ref<uint8_t> title_1(uint32_t c, uint32_t k) const { return element<uint8_t, 0x82, 2 * entries>(2 * c + k); }
    mem_ref<uint8_t> kit_1_image(uint32_t c, uint32_t k) const { return element<uint8_t, 0xC2, 2 * entries>(2 * c + k); }
    mem_ref<uint8_t> kit_1_palette(uint32_t c, uint32_t k) const { return element<uint8_t, 0x102, 2 * entries>(2 * c + k); }
    mem_ref<uint8_t> kit_0_image(uint32_t c, uint32_t k) const { return element<uint8_t, 0x142, 2 * entries>(2 * c + k); }
    mem_ref<uint8_t> kit_0_palette(uint32_t c, uint32_t k) const { return element<uint8_t, 0x182, 2 * entries>(2 * c + k); }
    mem_ref<uint8_t> pak_ok() const { return field<uint8_t, 0x1C2>(); }
    mem_ref<uint8_t> side_flag() const { return field<uint8_t, 0x1C3>(); }
    mem_ref<int8_t> entry() const { return field<int8_t, 0x1C4>(); }
    mem_ref<uint16_t> squad_total_a(uint32_t t) const { return element<uint16_t, 0x1C6, teams>(t); }
    mem_ref<uint16_t> squad_total_b(uint32_t t) const { return element<uint16_t, 0x2A0, teams>(t); }
    // Three bytes a team: first rating, second, their average.
    mem_ref<uint8_t> default_rating(uint32_t t, uint32_t k) const { return element<uint8_t, 0x37A, 3 * teams>(3 * t + k); }
    mem_ref<uint8_t> slot_rating(uint32_t t, uint32_t k) const { return element<uint8_t, 0x608, 3 * teams>(3 * t + k); }
    mem_ref<uint8_t> confirmed() const { return field<uint8_t, 0x74F>(); }
    mem_ref<uint8_t> pulse_counter() const { return field<uint8_t, 0x750>(); }
    mem_ref<uint32_t> object(uint32_t i) const { return element<uint32_t, 0x754, 3>(i); }
};

namespace ram {
constexpr record_pool<team_screen, 1> team_screens{0x802B5300};
static_assert(team_screens.end() == 0x802B5A60);
// The slot-0 ratings table as `team_screen_load_slot` hands it on.
constexpr uint32_t team_slot_ratings = team_screens.addr + 0x608;
// Kept between visits: the page and its cursor (two of the front end's option bytes) and the
// models' kit flag (the side-0 byte of the second colour bytes).
constexpr global<uint8_t> kept_team_cursor{frontend::shared::ram::match_option_bytes};
constexpr global<uint8_t> kept_team_page{frontend::shared::ram::match_option_bytes + 2};
constexpr global<uint8_t> kept_team_side_flag{frontend::ram::second_colour_bytes};
} // namespace ram

// The edit-kit slots: 12 slots of 7 bytes a block (title kind, the two title images, kit 0's
// image and palette, kit 1's image and palette); three blocks are set up.
constexpr uint32_t edit_kit_slot_bytes = 7, edit_kit_block_bytes = 84, edit_kit_blocks_set_up = 3;
constexpr uint32_t edit_kit_slot(uint32_t block, uint32_t slot) {
    return ram::edit_kit_blocks + edit_kit_block_bytes * block + edit_kit_slot_bytes * slot;
}

// The team list's categories: the first team-list index and the number of teams of each.
// Categories 0-9 cover the indices 0-99, category 10 the indices 100-105; the edit-kit page
// (11) starts at 100 again with the three edit-kit teams.
struct team_category_span {
    int8_t base, count;
};
constexpr std::array<team_category_span, team_screen::pages> team_category_spans{{{0, 14},
                                                                                 {14, 10},
                                                                                 {24, 13},
                                                                                 {37, 14},
                                                                                 {51, 10},
                                                                                 {61, 8},
                                                                                 {69, 10},
                                                                                 {79, 7},
                                                                                 {86, 10},
                                                                                 {96, 4},
                                                                                 {100, 6},
                                                                                 {100, 9}}};

// One block of edit-kit slots set to its first contents: slots 0-5 from six halfword tables of
// six entries that lie 12 bytes apart from `defaults` (slot byte +k from table k - 1, but byte
// +4 takes the fifth table and byte +5 the fourth), byte 0 cleared; slots 6-8 no title (image
// 106 twice), an empty kit 0 and a plain kit 1.
inline void fill_edit_kit_block(const routine& r, uint32_t block, uint32_t defaults) {
    constexpr uint32_t table_bytes = 12, default_slots = 6, fixed_slots_end = 9;
    constexpr std::array<uint32_t, 6> table_of_byte{0, 1, 2, 4, 3, 5};
    constexpr std::array<uint8_t, edit_kit_slot_bytes> fixed_slot{0, 106, 106, 20, 236, 6, 236};
    for (uint32_t s = 0; s < default_slots; s++) {
        const mem_span<uint8_t> slot = r.span<uint8_t>(edit_kit_slot(block, s), edit_kit_slot_bytes);
        slot[0] = 0;
        for (uint32_t n = 0; n < table_of_byte.size(); n++) {
            slot[n + 1] = static_cast<uint8_t>(r.span<uint16_t>(defaults + table_bytes * table_of_byte[n] + 2 * s, 1)[0]);
        }
    }
    for (uint32_t s = default_slots; s < fixed_slots_end; s++) {
        const mem_span<uint8_t> slot = r.span<uint8_t>(edit_kit_slot(block, s), edit_kit_slot_bytes);
        for (uint32_t n = 0; n < fixed_slot.size(); n++) {
            slot[n] = fixed_slot[n];
        }
    }
}

// The six extra items' 5-byte records, byte 0 their open flag: the first unlock opens items 0
// and 1, the second items 2-5, both all six; nothing is closed on opening.
constexpr uint32_t extra_items = 6, extra_item_bytes = 5;
inline void set_extra_items(const routine& r, uint32_t records, uint32_t first, uint32_t end, uint8_t value) {
    for (uint32_t i = first; i < end; i++) {
        r.span<uint8_t>(records + extra_item_bytes * i, 1)[0] = value;
    }
}
inline void close_extra_items(const routine& r, uint32_t records) { set_extra_items(r, records, 0, extra_items, 0); }
inline void open_extra_items(const routine& r, uint32_t records, bool first_unlock, bool second_unlock) {
    if (first_unlock) {
        set_extra_items(r, records, 0, second_unlock ? extra_items : 2, 1);
    } else if (second_unlock) {
        set_extra_items(r, records, 2, extra_items, 1);
    }
}

inline team_screen team_screen_of(const routine& r) { return r.at(ram::team_screens, 0); }

} // namespace us::screens::s44
