#pragma once
// Checks routines the game reaches only through tables in its own data: with the tables' words
// written into a ROM image and release A's bindings resolved from it, each routine answers at
// the address its table holds once the sections are loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>

#include "librecomp/functions.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "support/rom_builder.hpp"
#include "us_common/routine.hpp"
#include "us_common/sections.hpp"

namespace us_test {

struct bound_routine {
    uint32_t table_section; // the section whose data holds the table
    uint32_t table;
    uint32_t id;
    uint32_t rom_address; // the word the ROM's table holds for the id
    us::routine_id routine;
};

inline void expect_bound_to_rom_tables(std::initializer_list<bound_routine> cases,
                                       std::initializer_list<uint32_t> routine_sections) {
    us::register_sections_a();
    recomp::init_overlays();
    support::RomBuilder rom;
    uint32_t end = 0;
    for (uint32_t n : routine_sections)
        end = std::max(end, us::section(n).rom_end);
    for (const bound_routine& c : cases)
        end = std::max(end, us::section(c.table_section).rom_end);
    rom.size(end);
    for (const bound_routine& c : cases) {
        const us::section_row& row = us::section(c.table_section);
        rom.put_u32(row.rom_start + (c.table + 4 * c.id - row.vram), c.rom_address);
    }
    testing::internal::CaptureStderr();
    recomp::resolve_table_bindings(rom.build());
    testing::internal::GetCapturedStderr(); // the words the test leaves zero bind nothing
    for (const bound_routine& c : cases) {
        EXPECT_EQ(recomp::find_function(static_cast<int32_t>(c.rom_address)), nullptr)
            << c.routine.name << " before its section";
    }
    for (uint32_t n : routine_sections) {
        const us::section_row& row = us::section(n);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.size);
    }
    for (const bound_routine& c : cases) {
        recomp_func_t* native = recomp::find_function(static_cast<int32_t>(c.routine.addr.vram));
        ASSERT_NE(native, nullptr) << c.routine.name;
        EXPECT_EQ(recomp::find_function(static_cast<int32_t>(c.rom_address)), native) << c.routine.name;
    }
    recomp::register_overlays({});
    recomp::init_overlays();
}

} // namespace us_test
