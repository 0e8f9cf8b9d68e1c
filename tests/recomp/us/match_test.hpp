#pragma once
// Fixture for the match areas' routines: the function lookup holds what a boot and the match's
// loaders make callable (the main segment, then sections 1, 2, 4, 6, 23, 24, 49, 50 and 51 loaded from
// release A's own section table, their zero-filled areas cleared), so a call into any other
// section ends the test with the lookup's message. Emulated memory holds the arc-tangent data and
// the kick-off state of `match`.
#include <cstdint>
#include <vector>

#include "addresses.hpp"
#include "game_test.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "support/match_state.hpp"
#include "support/routine_stub.hpp"
#include "us_common/sections.hpp"

namespace us_test {

// The sections the match's loaders leave resident, and the group bits they set. Before play
// starts the mode modules' slots hold the tactics module (4) and the dead-ball module (6).
inline constexpr uint32_t match_resident_sections[] = {1, 2, 4, 6, 23, 24, 49, 50, 51};
inline constexpr uint32_t match_group_bits = 0x1 | 0x10 | 0x20;

// Registers release A's sections and loads the main segment and the match's sections as the
// loaders leave them: each row's range made callable at its address, its zero area cleared.
inline void load_match_sections(uint8_t* rdram) {
    us::register_sections_a();
    recomp::init_overlays();
    const us::section_row& main = us::section(us::main_segment);
    recomp::load_overlays(main.rom_start, static_cast<int32_t>(main.vram), main.rom_end - main.rom_start);
    for (uint32_t n : match_resident_sections) {
        const us::section_row& row = us::section(n);
        recomp::load_overlays(row.rom_start, static_cast<int32_t>(row.vram), row.rom_end - row.rom_start);
        recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
    }
    recomp::store_u32(rdram, us::game_state_addr + 0x24, match_group_bits);
}

// The first and second argument words of a recorded call.
inline uint32_t a0(const support::RecordedCall& c) { return static_cast<uint32_t>(c.ctx.r4); }
inline uint32_t a1(const support::RecordedCall& c) { return static_cast<uint32_t>(c.ctx.r5); }

// The second argument of every call a stub received, oldest first (the action codes a stubbed
// set-up dispatcher was given, for one).
inline std::vector<uint32_t> second_args(const support::RoutineStub& stub) {
    std::vector<uint32_t> out;
    for (const support::RecordedCall& c : stub.calls()) {
        out.push_back(a1(c));
    }
    return out;
}

inline bool callable(recomp::fn_addr routine) { return recomp::find_function(static_cast<int32_t>(routine.vram)) != nullptr; }

class MatchTest : public GameTest {
protected:
    MatchTest() : match((load_match_sections(rdram), support::write_game_angle_data(rdram), rdram)) {}
    ~MatchTest() override {
        recomp::register_overlays({});
        recomp::init_overlays();
    }

    support::MatchState match;
};

} // namespace us_test
