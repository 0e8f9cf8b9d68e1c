#pragma once
// What the parts of the formation set-up screen share: the side and its team record, the page
// and sub-state bytes, the working copies' loads from the team record and the returns to the
// top menu.
#include <cstdint>

#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/frontend_shared.hpp"
#include "us_common/addresses/prematch_screens.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/frontend_records.hpp"
#include "us_common/routine.hpp"
#include "us_common/teams.hpp"

namespace us::screens::s37 {

// Team-record bytes of the set-up: the formation shown at entry, the 17 built-in formations,
// the slot mode, the page-3 value, the six slots, their options and the custom assignments.
constexpr uint32_t team_formation = 0x01, team_formations = 0x7F4, team_slot_mode = 0xE01, team_page3_value = 0xE02,
                   team_slots = 0xE03, team_options = 0xE09, team_custom_slots = 0xE0F;
constexpr uint32_t formation_record_size = 6;
// Slot values: 0-16 built-in, 17-20 custom formation 1-4, 21 empty.
constexpr uint8_t empty_slot = 21;
constexpr uint8_t both_options = 0xC0;
constexpr uint8_t done_item = 6;
// The pages (`menu_level2`) and the flag-B bit every page but the slots page raises on leaving.
constexpr uint8_t slots_page = 1, options_page = 2, value_page = 3, viewer_page = 4, reset_page = 5, last_page = 5;
constexpr uint32_t flag_b_back = 0x001;

constexpr global<uint8_t> fs_top_choice{prematch::ram::top_choice.addr};
constexpr global<uint8_t> fs_top_menu_active{frontend::shared::ram::sprite_fade_in_flag.addr};
constexpr global<uint8_t> fs_small_page_open{prematch::ram::small_page_open.addr};
// The reset page's item (0 back, 1 preset slots, 2 reset all) and its question's answer.
constexpr global<uint8_t> fs_reset_choice{s32::ram::defaults_choice.addr};
constexpr global<uint8_t> fs_yes_no_cursor{frontend::shared::ram::menu_cursor.addr};

inline uint32_t side(const routine& r) {
    const int8_t s = frontend::ram::current_side(r.rdram());
    r.require_index(static_cast<uint32_t>(static_cast<int32_t>(s)), ::us::sides, "side");
    return static_cast<uint32_t>(s);
}
inline team_record side_team(const routine& r) { return r.at(::us::ram::team_records, side(r)); }
inline mem_ref<uint8_t> page(const routine& r) { return frontend::ram::menu_level2(r.rdram()); }
inline mem_ref<uint8_t> state(const routine& r) { return frontend::ram::menu_level_1(r.rdram()); }

inline void flag_a(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_a, bits); }
inline void flag_b(const routine& r, uint32_t bits) { r.call(frontend::fn::set_fe_flag_b, bits); }

// The save area whose custom formations the side uses: its own when it keeps its data in its
// own slot, else area 0.
inline uint8_t custom_area(const routine& r) {
    const uint32_t s = side(r);
    return r.at(engine::ram::special_team_selectors, s) == 1 ? static_cast<uint8_t>(s) : uint8_t{0};
}

// The working copies from the side's team record.
inline void load_slot_copies_from_team(const routine& r) {
    const team_record t = side_team(r);
    for (uint32_t i = 0; i < ram::slots; i++) {
        r.at(ram::fs_slot_values, i) = t.byte(team_slots + i).get();
        r.at(ram::fs_saved_slot_values, i) = t.byte(team_slots + i).get();
        r.at(ram::fs_slot_options, i) = t.byte(team_options + i).get();
    }
}
inline void load_mode_and_value_from_team(const routine& r) {
    const team_record t = side_team(r);
    ram::fs_slot_mode(r.rdram()) = t.byte(team_slot_mode).get();
    ram::fs_page3_value(r.rdram()) = t.byte(team_page3_value).get();
}
inline void load_custom_slots_from_team(const routine& r) {
    const team_record t = side_team(r);
    for (uint32_t j = 0; j < ram::custom_slots; j++) {
        r.at(ram::fs_custom_slot_entries, j) = t.byte(team_custom_slots + j).get();
    }
}

// `option` bits set on every empty slot.
inline void mark_empty_slot_options(const routine& r) {
    for (uint32_t i = 0; i < ram::slots; i++) {
        if (r.at(ram::fs_slot_values, i) == empty_slot) {
            r.at(ram::fs_slot_options, i) |= both_options;
        }
    }
}

// Back at the top menu; the page stays in `menu_level2`.
inline void back_to_top_menu(const routine& r) {
    r.call(fn::load_top_menu_grid);
    fs_top_menu_active(r.rdram()) = 1;
    state(r) = 0;
}
// The same from a small page (3-5): the page closed and flag-B 0x001 raised.
inline void close_small_page(const routine& r) {
    r.call(fn::load_top_menu_grid);
    fs_small_page_open(r.rdram()) = 0;
    fs_top_menu_active(r.rdram()) = 1;
    state(r) = 0;
    flag_b(r, flag_b_back);
}

// The menu cursor `cursor` moved in the global grid (with the move sound when it moves).
inline uint8_t moved_cursor(const routine& r, uint8_t cursor, uint8_t direction) {
    return r.call<uint8_t>(frontend::fn::move_menu_cursor, cursor, ::us::ram::menu_grid.addr, direction);
}

// The value under the value window's cursor, and the viewer list's entry under its cursor.
inline uint8_t selected_list_value(const routine& r) {
    return r.at(ram::slot_value_list, 2u * ram::fs_value_scroll(r.rdram()) + ram::fs_value_pos(r.rdram()));
}
inline uint8_t viewer_selected_entry(const routine& r) {
    return r.at(ram::viewer_list, static_cast<uint32_t>(ram::fs_viewer_scroll(r.rdram()) + ram::fs_viewer_cursor(r.rdram())));
}

// Custom entry `entry` (0-15) previewed: its tag as the preview's formation, its 11 records into
// the preview records.
inline void preview_custom_entry(const routine& r, uint8_t entry) {
    ram::fs_preview_formation(r.rdram()) = r.at(ram::fs_custom_tags, entry).get();
    r.call(engine::fn::load_save_formation, custom_area(r), static_cast<int8_t>(entry), ram::fs_preview_x.addr,
           ram::fs_preview_y.addr, ram::fs_preview_lines.addr);
}

// The slots page's rules (its part): whether the page may be left from the done item, a value
// assigned to the slot under the cursor (false when that filled the last empty slot), whether a
// used custom slot's entry does not fit the team, a custom entry assigned, the extra buttons.
bool slots_ready_to_leave(const routine& r);
bool assign_value_to_slot(const routine& r);
bool custom_tags_mismatch(const routine& r);
void assign_custom_entry_to_slot(const routine& r);
void slots_page_toggle_mode(const routine& r);
// The options page's grid with the empty slots disabled (the pages' part).
void open_options_page(const routine& r);
// The top menu's A (the chosen item's action), in the top menu's part.
void top_menu_on_a(const routine& r);
// The 11 records of formation `f` of the formation buffer into the preview.
void load_formation_preview(const routine& r, uint8_t f);

} // namespace us::screens::s37

// A handler routine of the screen whose body is one call on its routine `r`.
#define US_SETUP_HANDLER(name, body)                                                                                \
    void name(uint8_t* rdram, recomp_context* ctx) {                                                                 \
        const routine r(rdram, ctx, fn::name);                                                                       \
        body;                                                                                                        \
    }
