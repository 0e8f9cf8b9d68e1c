#pragma once
// The practice module (section 10) loaded into its slot, its zero area cleared, before the stubs
// of a fixture replace any of its routines.
#include "../../match_test.hpp"

namespace practice_test {

class PracticeModuleLoaded : public us_test::MatchTest {
protected:
    PracticeModuleLoaded() {
        const us::section_row& row = us::section(us::match_practice_section);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
    }
};

} // namespace practice_test
