#pragma once
// The pre-match menu and the match start screen on the synthetic image of release A: the least
// data their steps read after the team selection has entered the pre-match menu, as far as the
// front end's exit into the match. Values the cartridge holds and nothing else fixes are the
// synthetic image's choice, named so where they are written.
#include <cstdint>
#include <utility>

#include "support/rom_builder.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/addresses/gfx2d.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/scene3d.hpp"
#include "us_common/addresses/prematch_screens.hpp"

#include "synthetic_demo_data.hpp"
#include "synthetic_release_a.hpp"
#include "synthetic_title_data.hpp"

namespace synthetic_prematch_data {

using synthetic_release_a::in_section;
using synthetic_title_data::helper_overlay_section;
// The menus' own command number that ends a sprite's task at once (the front-end kernel's command
// table names it for the menus' scripts).
inline constexpr uint8_t op_end_sprite = 0x80;

// The pre-match menu (section 34's data): both sprite roots end at once; its handlers by the
// fifteen-code menu input: A (code 0) confirms, every other code does nothing (which code runs
// which handler is the cartridge's data: the synthetic image's choice).
inline constexpr uint32_t prematch_menu_section = 34;
inline void put_prematch_menu(support::RomBuilder& rom) {
    namespace s34 = us::screens::s34;
    for (const uint32_t root : {s34::ram::prematch_sprite_root, s34::ram::prematch_sprite_root_v1}) {
        rom.put(in_section(prematch_menu_section, root), {op_end_sprite, 0, 0, 0});
    }
    for (uint32_t code = 0; code < s34::ram::prematch_input_handlers.count; code++) {
        const us::routine_id& handler = code == 0 ? s34::fn::prematch_menu_on_a : s34::fn::prematch_menu_no_input;
        rom.put_u32(in_section(prematch_menu_section, s34::ram::prematch_input_handlers.addr + 4 * code), handler.addr.vram);
    }
}

// The match start screen (section 35's data): its sprite root ends at once; its handlers by the
// seven-code menu input: A confirms, B cancels, the D-pad and no input do nothing.
inline constexpr uint32_t match_start_section = 35;
inline void put_match_start(support::RomBuilder& rom) {
    namespace s35 = us::screens::s35;
    rom.put(in_section(match_start_section, s35::ram::match_start_sprite_root), {op_end_sprite, 0, 0, 0});
    const us::routine_id* handlers[] = {&s35::fn::match_start_on_confirm, &s35::fn::match_start_on_cancel,
                                        &s35::fn::match_start_no_input_1, &s35::fn::match_start_no_input_2,
                                        &s35::fn::match_start_no_input_3, &s35::fn::match_start_no_input_4,
                                        &s35::fn::match_start_no_input_5};
    for (uint32_t code = 0; code < s35::ram::match_start_input_handlers.count; code++) {
        rom.put_u32(in_section(match_start_section, s35::ram::match_start_input_handlers.addr + 4 * code),
                    handlers[code]->addr.vram);
    }
    // The six marker palettes its set-up loads (the main segment's data) all start from the
    // image's palette block, of colours 0.
    for (uint32_t p = 0; p < us::gfx2d::ram::marker_palette_count; p++) {
        rom.put_u32(synthetic_release_a::in_main(us::gfx2d::ram::marker_palette_sources + 4 * p),
                    synthetic_release_a::palette_block);
    }
}

// The front-end kernel's pak notice, which the match start shows when the controller
// configuration's check finds no ready pak on controller 0 (the synthetic console has a memory pak
// there, which the check's motor probe does not take): its graphic a script that ends at once;
// the screen then waits for A.
inline void put_pak_notice(support::RomBuilder& rom) {
    rom.put(in_section(synthetic_release_a::front_end_kernel, us::expansion::ram::slot_message_graphic),
            {op_end_sprite, 0, 0, 0});
}

// The route tables of the helper overlay's go-to steps (its data), the friendly's way (the
// synthetic image's choice): the pre-match menu's exit 1 (side 0 on item 0) loads scene group P
// and enters the match start; the match start's exit 0 (the side that is not yet the one to
// start) goes back into the pre-match menu's second entry, which forwards side 1's pending code.
using synthetic_title_data::prematch_routes;
inline constexpr uint32_t match_start_routes = 0x802A368C;
inline constexpr uint32_t load_match_start = 0x8029C2A4, reload_prematch_menu = 0x8029C214;
inline constexpr uint32_t to_match_start_exit = 1, back_exit = 0;
inline void put_prematch_routes(support::RomBuilder& rom) {
    rom.put_u32(in_section(helper_overlay_section, prematch_routes + 4 * to_match_start_exit), load_match_start);
    rom.put_u32(in_section(helper_overlay_section, match_start_routes + 4 * back_exit), reload_prematch_menu);
}

// The file lists the two screens queue before their set-up, each loading nothing: the front-end
// kernel's lists 0x801BE488 (both screens), 0x801BE4D8 and 0x801BE490 (the pre-match menu) and
// 0x801BE520 (the match start), and the match start's list of the shared library.
inline constexpr uint32_t kernel_lists[] = {0x801BE488, 0x801BE490, 0x801BE4D8, 0x801BE520};
inline void put_screen_file_lists(support::RomBuilder& rom) {
    for (const uint32_t list : kernel_lists) {
        synthetic_release_a::put_empty_file_list(rom, synthetic_release_a::front_end_kernel, list);
    }
    synthetic_release_a::put_empty_file_list(rom, synthetic_title_data::library_section,
                                             us::screens::s35::ram::match_start_file_list);
}

// The match world's scenes the front end's exit leads to (the main segment's handler table, in
// the order the scenes' own requests give): the friendly's pre-match scene 15, which loads the
// match and the pre-match overlay, and scene 16, which runs that overlay's scene script.
inline constexpr uint8_t scene_prematch = 15, scene_prematch_script = 16;
inline void put_match_world_scenes(support::RomBuilder& rom) {
    namespace kfn = us::kernel::fn;
    const std::pair<uint8_t, us::routine_id> scenes[] = {{scene_prematch, kfn::run_scene_prematch},
                                                         {scene_prematch_script, kfn::run_module_slot_entry}};
    for (const auto& [scene, handler] : scenes) {
        rom.put_u32(synthetic_release_a::in_main(us::kernel::ram::match_world_handlers.addr + 4 * scene), handler.addr.vram);
    }
}

// The match-start loader's data (the main segment's data): the stadium's list of fixed images
// holds only its end mark (the synthetic stadium has none).
// The stadium displays' weighted pick tables each end at once (the synthetic stadium's displays
// have no variants to pick), their end entry's second word -1.
inline void put_match_loader_data(support::RomBuilder& rom) {
    namespace s3 = us::scene3d::ram;
    rom.put(synthetic_release_a::in_main(s3::stadium_fixed_image_ids), {0xFF, 0xFF});
    for (const uint32_t table : {s3::pick_table_plain, s3::pick_table_side_0, s3::pick_table_side_1, s3::pick_table_condition_0,
                                 s3::pick_table_condition_2, s3::pick_table_condition_other, s3::pick_table_patched}) {
        rom.put_u32(synthetic_release_a::in_main(table + 4), 0xFFFFFFFF);
    }
}

// The friendly's stadium (venue 0, fair weather): the model files of its pieces 19 (the corner
// objects), 132, 4, 115 (the team objects) and 10, laid out as the demo's stadium files are: the
// part table at each builder's offset, the corner objects' own lists empty, and the first file's
// list naming the images of the scoreboard's texture slots, which the loader's last step reads
// the scene's colours from; with the demo's images. They lie past the demo's files in the ROM.
inline const synthetic_release_a::demo::stadium_file friendly_stadium_files[] = {
    {505, 0x5260, {0x2850, 0x2978, 0x2AA0, 0x2BC8}}, {489, 0x900, {}}, {494, 0x1990, {}}, {498, 0x208, {}},
    // The team objects' file, longer than the files' spacing, comes last.
    {515, 0x130A8, {}},
};
inline constexpr uint32_t friendly_stadium_rom = 0xB00000;
inline void put_friendly_stadium(support::RomBuilder& rom) {
    synthetic_release_a::demo::put_stadium_files(rom, friendly_stadium_files, friendly_stadium_rom);
    synthetic_release_a::demo::put_images(rom);
}

inline void put_prematch_data(support::RomBuilder& rom) {
    put_screen_file_lists(rom);
    put_prematch_menu(rom);
    put_match_start(rom);
    put_pak_notice(rom);
    put_prematch_routes(rom);
    put_match_world_scenes(rom);
    put_match_loader_data(rom);
    put_friendly_stadium(rom);
}

} // namespace synthetic_prematch_data
