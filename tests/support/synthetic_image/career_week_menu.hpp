#pragma once
// The career's week menu on the synthetic image of release A: the three top lists the menu opens
// with, the layout their terminator names (a cursor grid of one column and the rows' places), the
// descriptions of the items, the activity's text and the quit question, and the menu's sprite
// data (its sprite, which runs the menu's steps, the opening and closing motions, the level
// change script, the child that would carry the rows). Every list offers the same two rows: an
// activity (item and action 23, a text with no training) and the quit item (21). The quit text
// answers its own question with 0, the career stored and left, through script variable 531, the
// career record's last answer (all the synthetic image's choice).
#include <cstdint>
#include <vector>

#include "support/rom_builder.hpp"
#include "us_common/addresses/expansion.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/career_entry.hpp"
#include "synthetic_image/layout.hpp"
#include "synthetic_image/prematch_screens_and_match_rules.hpp"

namespace synthetic_image::career_week_menu {

using synthetic_image::in_section;
using synthetic_image::career::career_section;
using synthetic_image::career::data_a_rom;
using synthetic_image::career::data_a_vram;
using synthetic_image::career::script_return;

inline constexpr uint16_t activity = 23, quit = 21, terminator = 99;
inline constexpr uint32_t activity_row = 0, quit_row = 1, menu_rows = 2;
inline constexpr uint32_t top_lists[] = {us::expansion::ram::top_list_plain, us::expansion::ram::top_list_290,
                                         us::expansion::ram::top_list_2a0};
// The layout record, its grid and its places, in section 62's data past the sub-lists.
inline constexpr uint32_t layout_index = 0, layout_record = 0x80428900, layout_grid = 0x80428910,
                          layout_places = 0x80428930;
inline constexpr int16_t row_places[menu_rows][2] = {{40, 60}, {40, 80}};

inline void put_menu_lists(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    const auto half = [](uint16_t v) { return std::vector<uint8_t>{static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)}; };
    for (const uint32_t list : top_lists) {
        const uint32_t at = in_section(career_section, list);
        rom.put(at, half(activity));
        rom.put(at + 2, half(activity));
        rom.put(at + 4, half(quit));
        rom.put(at + 6, half(quit));
        rom.put(at + 8, half(terminator));
        rom.put(at + 10, half(layout_index));
    }
    rom.put_u32(in_section(career_section, xram::menu_layouts + 4 * layout_index), layout_record);
    rom.put_u32(in_section(career_section, layout_record), layout_grid);
    rom.put_u32(in_section(career_section, layout_record + 4), layout_places);
    synthetic_image::prematch::put_menu_line(rom, career_section, layout_grid, menu_rows, true);
    for (uint32_t row = 0; row < menu_rows; row++) {
        rom.put(in_section(career_section, layout_places + 4 * row),
                {static_cast<uint8_t>(row_places[row][0] >> 8), static_cast<uint8_t>(row_places[row][0]),
                 static_cast<uint8_t>(row_places[row][1] >> 8), static_cast<uint8_t>(row_places[row][1])});
    }
}

// The items' descriptions, the activity's text (the first of the activity table) and the quit
// question, scripts of data block a in its stretch past the named texts.
inline constexpr uint32_t activity_description = 0x8042E300, quit_description = 0x8042E304,
                          activity_text = 0x8042E308, quit_question = 0x8042E200;
inline constexpr uint8_t script_set_variable = 32;
using synthetic_image::career::answer_variable;
inline void put_menu_texts(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    const auto in_a = [](uint32_t vram) { return data_a_rom + (vram - data_a_vram); };
    for (const uint32_t script : {activity_description, quit_description, activity_text}) {
        rom.put(in_a(script), {script_return});
    }
    rom.put_u32(in_section(career_section, xram::item_scripts + 4 * activity), activity_description);
    rom.put_u32(in_section(career_section, xram::item_scripts + 4 * quit), quit_description);
    rom.put_u32(in_section(career_section, xram::activity_texts + 4 * (activity - 23)), activity_text);
    rom.put(in_a(quit_question), {script_set_variable, static_cast<uint8_t>(answer_variable >> 8),
                                  static_cast<uint8_t>(answer_variable), 0, script_return});
}

// The menu's sprite goes to the menu's closed step, which opens the menu once a list is loaded;
// its motions and its level change script end at once, and the child that would carry the rows
// ends its task (no row is drawn).
inline void put_menu_sprites(support::RomBuilder& rom) {
    namespace xram = us::expansion::ram;
    namespace pm = synthetic_image::prematch;
    pm::TaskScript menu(xram::menu_sprite_definition);
    menu.goto_step(us::expansion::fn::step_menu_closed);
    rom.put(in_section(career_section, menu.start()), menu.bytes());
    for (const uint32_t motion : {xram::menu_open_motion, xram::menu_close_motion}) {
        rom.put(in_section(career_section, motion), {pm::op_end_motion_script});
    }
    rom.put(in_section(career_section, xram::menu_level_script), {pm::op_end_command_script});
    rom.put(in_section(career_section, xram::menu_rows_child), {synthetic_image::op_kill_task, 0, 0, 0});
}

} // namespace synthetic_image::career_week_menu
