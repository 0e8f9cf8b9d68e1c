#pragma once
// The live match of `support::LiveMatch` over release A's sections as a boot and the match's
// loaders leave them: the fixture of the tests that run the match logic for thousands of frames.
#include <cstdint>
#include <cstring>
#include <vector>

#include "../match_test.hpp"
#include "../section_boot.hpp"
#include "hooks/overlay_tracker.hpp"
#include "support/live_match.hpp"
#include "us_common/addresses/match.hpp"

namespace us_test {

// The main segment and the match's sections as a boot and the match's loaders leave them, each
// section brought in through the shell's overlay tracker as a cartridge read brings it, so that
// the tracker knows what occupies each slot when the match swaps a module in.
inline uint8_t* load_sections_through_tracker(uint8_t* rdram) {
    us::register_sections_a();
    recomp::init_overlays();
    const us::section_row& main = us::section(us::main_segment);
    recomp::load_overlays(main.rom_start, static_cast<int32_t>(main.vram), main.rom_end - main.rom_start);
    for (const uint32_t n : match_resident_sections) {
        const us::section_row& row = us::section(n);
        vlm::overlay_tracker().on_read(*vlm::current_version(), row.vram, row.rom_start, row.rom_end - row.rom_start);
        recomp::fill_rdram(rdram, row.bss, 0, row.bss_bytes, "test");
    }
    recomp::store_u32(rdram, us::game_state_addr + 0x24, match_group_bits);
    support::write_game_angle_data(rdram);
    return rdram;
}

class LiveMatchTest : public SectionBootTest {
protected:
    static constexpr uint32_t scene_module_section = 9;
    explicit LiveMatchTest(uint16_t period = support::LiveMatch::period_seconds) : live(rdram, match, period) {
        // The synthetic ROM holds each section as the live state has it in memory, so that the
        // game's own loaders bring back the same data when the match swaps a module in.
        for (const uint32_t n : match_resident_sections) {
            const us::section_row& row = us::section(n);
            rom.put(row.rom_start, bytes(row.vram, row.rom_end - row.rom_start));
        }
        // The scene module's break records name, for every period, the record the figures walk
        // off with.
        for (uint32_t period = 0; period < us::match::ram::period_break_records.count; period++) {
            put_section_u32(scene_module_section, us::match::ram::period_break_records.addr + 4 * period,
                            support::LiveMatch::period_break_record);
        }
        install_rom();
        // Open play: the open-play module in the mode modules' slot, as play resumes.
        run(fn::load_overlay_5);
    }

    // The console's memory and the test arena of the match state, and the modules the shell's
    // tracker knows loaded in the slots: all a snapshot has to hold, as the match swaps modules
    // in and out of the function lookup.
    static constexpr uint32_t snapshot_bytes = 0x00800000;
    struct match_snapshot {
        std::vector<uint8_t> memory;
        std::vector<vlm::OverlayTracker::Tracked> modules;
    };
    match_snapshot snapshot() const { return {{rdram, rdram + snapshot_bytes}, vlm::overlay_tracker().tracked()}; }
    void restore(const match_snapshot& s) {
        std::memcpy(rdram, s.memory.data(), s.memory.size());
        for (const vlm::OverlayTracker::Tracked& m : s.modules) {
            vlm::overlay_tracker().on_read(*vlm::current_version(), m.ram, m.overlay->rom, m.overlay->size);
        }
        support::reset_test_context(ctx);
    }

    support::MatchState match{load_sections_through_tracker(rdram)};
    support::LiveMatch live;
};

} // namespace us_test
