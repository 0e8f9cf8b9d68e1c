#pragma once
// The front end's menus on the synthetic image of release A: the data the front end's entry chain
// and its screens read after its scene has started, as far as the whole-game run goes through them.
// Lists that load nothing stand for the files the real cartridge loads there.
#include <cstdint>

#include "support/rom_builder.hpp"
#include "us_common/addresses/frontend.hpp"
#include "us_common/addresses/kernel.hpp"
#include "us_common/addresses/screens.hpp"
#include "us_common/sections.hpp"

#include "synthetic_release_a.hpp"

namespace front_end_menus {

using synthetic_release_a::in_main;

// The ROM offset of an address in a section's image.
inline uint32_t in_section_image(uint32_t section, uint32_t vram) {
    const us::section_row& s = us::section(section);
    return s.rom_start + (vram - s.vram);
}

// A file-load list that loads nothing, at ROM `at`: one entry, the last, of file 0.
inline void put_list_loading_nothing(support::RomBuilder& rom, uint32_t at) {
    rom.put_u32(at, synthetic_release_a::file_list_end);
    rom.put_u32(at + 4, synthetic_release_a::patch_scratch);
}

constexpr uint32_t front_end_kernel = 17, shared_library = 22;

// The entry chain's file lists: the kernel's menu list and the game kernel's front-end list.
inline void put_entry_file_lists(support::RomBuilder& rom) {
    put_list_loading_nothing(rom, in_section_image(front_end_kernel, us::kernel::ram::frame_sequence_file_list));
    put_list_loading_nothing(rom, in_main(us::kernel::ram::entry_chain_file_list));
}

// The entry table of the front-end kernel: code 0, which the boot leaves, starts the front end's
// first screen.
inline void put_entry_table(support::RomBuilder& rom) {
    rom.put_u32(in_section_image(front_end_kernel, us::frontend::ram::fe_entry_table.addr),
                us::frontend::fn::step_front_end_start.addr.vram);
}

// `count` target words of a section's variant patch list, each a scratch word.
inline void put_scratch_targets(support::RomBuilder& rom, uint32_t section, uint32_t targets, uint32_t count) {
    for (uint32_t i = 0; i < count; i++) {
        rom.put_u32(in_section_image(section, targets + 4 * i), synthetic_release_a::patch_scratch);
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
    put_list_loading_nothing(rom, in_section_image(front_end_kernel, 0x801BE490));
    for (uint32_t n = 0; n < s48::ram::s48_file_list_count; n++) {
        put_list_loading_nothing(rom, in_section_image(s48::section, s48::ram::s48_file_list + 8 * n));
    }
    // The save screen's two lists (the shared library's data).
    put_list_loading_nothing(rom, in_section_image(shared_library, 0x803D6490));
    put_list_loading_nothing(rom, in_section_image(shared_library, 0x803D6498));
}

inline void put_front_end_menus(support::RomBuilder& rom) {
    put_save_path_file_lists(rom);
    put_entry_file_lists(rom);
    put_entry_table(rom);
    put_variant_patch_targets(rom);
}

} // namespace front_end_menus
