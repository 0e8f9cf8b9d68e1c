#pragma once
// The front end's menus on the synthetic image of release A: the data the front end's entry chain
// and its screens read after its scene has started, as far as the whole-game run goes through them.
// Lists that load nothing stand for the files the real cartridge loads there.
#include <array>
#include <bit>
#include <cstdint>
#include <iterator>

#include "support/rom_builder.hpp"
#include "us_common/addresses/engine.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"

#include "synthetic_image/boot_and_start.hpp"
#include "synthetic_image/title_and_team_selection.hpp"

namespace synthetic_image::front_end_menus {

using synthetic_image::in_main;


// A file-load list that loads nothing, at ROM `at`: one entry, the last, of file 0.
inline void put_list_loading_nothing(support::RomBuilder& rom, uint32_t at) {
    rom.put_u32(at, synthetic_image::file_list_end);
    rom.put_u32(at + 4, synthetic_image::patch_scratch);
}

constexpr uint32_t front_end_kernel = 17;
using synthetic_image::title::library_section;

// The entry chain's file lists: the kernel's menu list and the game kernel's front-end list.
inline void put_entry_file_lists(support::RomBuilder& rom) {
    put_list_loading_nothing(rom, synthetic_image::in_section(front_end_kernel, us::kernel::ram::frame_sequence_file_list));
    put_list_loading_nothing(rom, in_main(us::kernel::ram::entry_chain_file_list));
}

// The entry table of the front-end kernel: code 0, which the boot leaves, starts the front end's
// first screen.
inline void put_entry_table(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_section(front_end_kernel, us::frontend::ram::fe_entry_table.addr),
                us::frontend::fn::step_front_end_start.addr.vram);
}

// `count` target words of a section's variant patch list, each a scratch word.
inline void put_scratch_targets(support::RomBuilder& rom, uint32_t section, uint32_t targets, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        rom.put_u32(synthetic_image::in_section(section, targets + 4 * i), synthetic_image::patch_scratch);
    }
}

// The variant patches of scene groups R, U and V (the release patch section) and of group T.
inline void put_variant_patch_targets(support::RomBuilder& rom) {
    namespace s58 = us::screens::s58;
    namespace s60 = us::screens::s60;
    put_scratch_targets(rom, s58::section, s58::ram::patch_targets_a.addr, s58::ram::patch_list_a_entries);
    put_scratch_targets(rom, s58::section, s58::ram::patch_targets_b.addr, s58::ram::patch_list_b_entries);
    put_scratch_targets(rom, s60::section, s60::ram::patch_addresses.addr, s60::ram::patch_count);
}

// The save path the first start takes: the kernel's list for scene group T and section 48's
// nineteen lists, which the group-R code queues.
inline void put_save_path_file_lists(support::RomBuilder& rom) {
    namespace s48 = us::screens::s48;
    put_list_loading_nothing(rom, synthetic_image::in_section(front_end_kernel, 0x801BE490));
    for (uint32_t n = 0; n < s48::ram::s48_file_list_count; n++) {
        put_list_loading_nothing(rom, synthetic_image::in_section(s48::section, s48::ram::s48_file_list + 8 * n));
    }
    // The save screen's two lists (the shared library's data).
    put_list_loading_nothing(rom, synthetic_image::in_section(library_section, 0x803D6490));
    put_list_loading_nothing(rom, synthetic_image::in_section(library_section, 0x803D6498));
}

// The screen layers' images: descriptor list 16 and image group 0 name the blank images, so every
// layer image is entry 0 of group 0, an empty image.
using synthetic_image::demo::blank_images;
constexpr uint32_t layer_image_list = 16;
// Screen layer 0 takes its colours from palette bank 32: the image's palette blocks
// (`palette_blocks`, the table of block addresses that its other banks use).
constexpr uint32_t layer0_palette_bank = 32;
// The reserve of hidden sprites every screen makes at its entry takes its images from descriptor
// list 9 and its colours from palette bank 9: blank images and the image's palette blocks too.
constexpr uint32_t reserve_list = 9, reserve_palette_bank = 9;
// The main segment's words that name them (address, value).
struct main_word {
    uint32_t vram, value;
};
inline std::array<main_word, 5> screen_layer_image_words(uint32_t palette_blocks) {
    return {{{us::engine::ram::descriptor_list_table + 4 * layer_image_list, blank_images},
             {us::engine::ram::descriptor_list_table + 4 * reserve_list, blank_images},
             {us::engine::ram::image_group_table, blank_images},
             {us::gfx2d::ram::palette_bank_table + 4 * layer0_palette_bank, palette_blocks},
             {us::gfx2d::ram::palette_bank_table + 4 * reserve_palette_bank, palette_blocks}}};
}
inline void put_screen_layer_images(support::RomBuilder& rom, uint32_t palette_blocks) {
    for (const main_word& w : screen_layer_image_words(palette_blocks)) {
        rom.put_u32(in_main(w.vram), w.value);
    }
}

// The sprite scripts of the menus: a command number of the menus' own in the front-end kernel's
// command table, which ends the sprite's task at once.
constexpr uint8_t op_end_sprite = 0x80;
inline void put_menu_script_commands(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_section(front_end_kernel, us::frontend::ram::sprite_command_table + 4 * op_end_sprite),
                us::frontend::fn::cmd_kill_task.addr.vram);
}

// The save screen (section 45): its sprite tree a script that ends at once, and its input
// handlers by menu input code (A, B, up, down, left, right, none). Which handler a code names is
// the cartridge's data; these follow the handlers' descriptions: A confirms, the directions move
// the choice, B and no input do nothing.
inline void put_save_screen(support::RomBuilder& rom) {
    namespace s45 = us::screens::s45;
    rom.put(synthetic_image::in_section(s45::section, s45::ram::save_sprite_tree), {op_end_sprite, 0, 0, 0});
    const us::routine_id* handlers[] = {&s45::fn::func_802B7020_ovl_484420, &s45::fn::save_screen_null_handler_1,
                                        &s45::fn::save_screen_choice_up,    &s45::fn::save_screen_choice_down,
                                        &s45::fn::save_screen_choice_left,  &s45::fn::save_screen_choice_right,
                                        &s45::fn::save_screen_null_handler_2};
    for (uint32_t code = 0; code < std::size(handlers); code++) {
        rom.put_u32(synthetic_image::in_section(s45::section, s45::ram::save_screen_handlers.addr + 4 * code),
                    handlers[code]->addr.vram);
    }
}

// The save screen's exit table (the front-end kernel's data): exit 0, after a completed check,
// restarts the front end, whose step fits the table's place (it returns to the first screen).
constexpr uint32_t save_screen_exits = 0x801E5364;
inline void put_save_screen_exits(support::RomBuilder& rom) {
    rom.put_u32(synthetic_image::in_section(front_end_kernel, save_screen_exits), us::frontend::fn::restart_front_end.addr.vram);
}

// The scale of the menu repeat delays on the screens whose set-up sets the duration bit, as the
// settings screen's does (a double of the main segment's data): the image's choice, one half, so
// that the D-pad's first repeat comes 9 frames into a press.
inline constexpr double repeat_scale = 0.5;
inline void put_repeat_scale(support::RomBuilder& rom) {
    const auto bits = std::bit_cast<uint64_t>(repeat_scale);
    rom.put_u32(in_main(us::engine::ram::repeat_scale.addr), static_cast<uint32_t>(bits >> 32));
    rom.put_u32(in_main(us::engine::ram::repeat_scale.addr) + 4, static_cast<uint32_t>(bits));
}

// The settings screen (section 27's data): its sprite graphic a script that ends at once; its
// handlers by the fifteen-code menu input (A, B, up, down, left, right, L, Z, R, the four C
// buttons, START, none): A confirms, B goes back, up and down move the cursor over the items, left
// and right change the value under it, L and R turn to page 0 and page 1, the other codes do
// nothing; the exit items 8 (page 0) and 5 (page 1). Which code runs which handler and how many
// values a cell has is the cartridge's data: the synthetic image's choice, every cell two values
// but the level-score rule's (page 0, item 6), which has its four, and the cells of no setting
// (item 8 of each page, page 0's exit item) one.
inline constexpr uint32_t settings_section = 27;
inline constexpr uint8_t settings_exit_items[2] = {8, 5};
inline constexpr uint32_t level_rule_cell = 6, level_rule_values = 4;
inline void put_settings_screen(support::RomBuilder& rom) {
    namespace s27 = us::screens::s27;
    using synthetic_image::in_section;
    rom.put(in_section(settings_section, s27::ram::settings_sprite_graphic), {op_end_sprite, 0, 0, 0});
    const us::routine_id* handlers[s27::ram::settings_handlers.count] = {
        &s27::fn::settings_confirm,       &s27::fn::settings_back,         &s27::fn::settings_previous_item,
        &s27::fn::settings_next_item,     &s27::fn::settings_value_left,   &s27::fn::settings_value_right,
        &s27::fn::settings_show_page_0,   &s27::fn::do_nothing_802a6ba0,   &s27::fn::settings_show_page_1,
        &s27::fn::do_nothing_802a6ba0,    &s27::fn::do_nothing_802a6ba0,   &s27::fn::do_nothing_802a6ba0,
        &s27::fn::do_nothing_802a6ba0,    &s27::fn::do_nothing_802a6ba0,   &s27::fn::do_nothing_802a6ba8};
    for (uint32_t code = 0; code < std::size(handlers); code++) {
        rom.put_u32(in_section(settings_section, s27::ram::settings_handlers.addr + 4 * code), handlers[code]->addr.vram);
    }
    constexpr uint32_t page_cells = 9, no_setting_item = 8;
    for (uint32_t page = 0; page < std::size(settings_exit_items); page++) {
        rom.put(in_section(settings_section, s27::ram::settings_exit_items.addr + page), {settings_exit_items[page]});
        for (uint32_t item = 0; item < page_cells; item++) {
            const uint8_t values = item == no_setting_item ? 1 : page == 0 && item == level_rule_cell ? level_rule_values : 2;
            rom.put(in_section(settings_section, s27::ram::settings_option_counts.addr + page_cells * page + item), {values});
        }
    }
    put_repeat_scale(rom);
}

// The title screen's entry list (the front-end kernel's data).
inline void put_title_screen(support::RomBuilder& rom) {
    put_list_loading_nothing(rom, synthetic_image::in_section(front_end_kernel, 0x801BE4F8));
}

inline void put_front_end_menus(support::RomBuilder& rom, uint32_t palette_blocks) {
    put_title_screen(rom);
    put_save_screen_exits(rom);
    put_menu_script_commands(rom);
    put_save_screen(rom);
    put_settings_screen(rom);
    put_screen_layer_images(rom, palette_blocks);
    put_save_path_file_lists(rom);
    put_entry_file_lists(rom);
    put_entry_table(rom);
    put_variant_patch_targets(rom);
}

} // namespace synthetic_image::front_end_menus
