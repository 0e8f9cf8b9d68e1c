#pragma once
// Brings a section into its slot for a test as its loader does: the sections it replaces there
// leave the function lookup, its range becomes callable and its zero-filled area is cleared.
#include <cstdint>
#include <initializer_list>

#include "librecomp/memory.hpp"
#include "librecomp/sections.hpp"
#include "us_common/sections.hpp"

namespace us_test {

inline void load_section_over(uint8_t* rdram, uint32_t number, std::initializer_list<uint32_t> replaced = {}) {
    for (const uint32_t n : replaced) {
        const us::section_row& row = us::section(n);
        recomp::unload_overlays(static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
    }
    const us::section_row& row = us::section(number);
    recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
    recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
}

} // namespace us_test
