// The handlers the game reaches only through the input tables of sections 64 and 65: bound to
// the addresses the ROM's tables hold, callable there while their sections are loaded.
#include <gtest/gtest.h>

#include <vector>

#include "librecomp/functions.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "us_common/addresses/expansion.hpp"
#include "us_common/sections.hpp"

namespace {

namespace xfn = us::expansion::fn;

void put_word(std::vector<uint8_t>& rom, uint32_t section, uint32_t vram, uint32_t word) {
    const us::section_row& row = us::section(section);
    const size_t at = row.rom_start + (vram - row.vram);
    for (int i = 0; i < 4; i++) rom[at + i] = static_cast<uint8_t>(word >> (24 - 8 * i));
}

TEST(ExpansionTables, InputTableHandlersAreBoundToTheRomsAddresses) {
    us::register_sections_a();
    recomp::init_overlays();
    std::vector<uint8_t> rom(us::section(65).rom_end);
    struct bound {
        uint32_t section, table, id, rom_address;
        us::routine_id routine;
    };
    const bound cases[] = {
        {64, 0x805807F8, 0, 0x80576F00, xfn::confirm_stage0},
        {64, 0x805807F8, 6, 0x80576F40, xfn::stage0_group_back},
        {64, 0x805807F8, 8, 0x80576F60, xfn::stage0_group_forward},
        {64, 0x805807F8, 9, 0x80576F80, xfn::stage0_ignore_none},
        {65, 0x805843E4, 4, 0x80583800, xfn::answer_yes},
        {65, 0x80584400, 0, 0x80583820, xfn::pick_slot_item},
        {65, 0x8058440C, 2, 0x80583840, xfn::cancel_clear_answer},
        {65, 0x80584424, 1, 0x80583860, xfn::slot_cursor_down_clear},
    };
    for (const bound& c : cases) {
        put_word(rom, c.section, c.table + 4 * c.id, c.rom_address);
    }
    testing::internal::CaptureStderr();
    recomp::resolve_table_bindings(rom);
    testing::internal::GetCapturedStderr(); // the words the test leaves zero bind nothing
    for (const uint32_t n : {64u, 65u}) {
        const us::section_row& row = us::section(n);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.size);
    }
    for (const bound& c : cases) {
        recomp_func_t* native = recomp::find_function(static_cast<int32_t>(c.routine.addr.vram));
        ASSERT_NE(native, nullptr) << c.routine.name;
        EXPECT_EQ(recomp::find_function(static_cast<int32_t>(c.rom_address)), native) << c.routine.name;
    }
    recomp::register_overlays({});
    recomp::init_overlays();
}

} // namespace
