#pragma once
// Sections loaded as a boot loads them: release A's own section table and overlay list, the main
// segment registered, the shell's overlay tracker at the entry of the cartridge DMA routine, and
// a section's initialised data written into the synthetic ROM at its addresses, so that the
// game's own loaders bring it in.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "cart_test.hpp"
#include "hooks/hooks.hpp"
#include "hooks/overlay_tracker.hpp"
#include "librecomp/functions.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/releases.hpp"
#include "librecomp/sections.hpp"
#include "recomp_us/release_a.hpp"
#include "support/emulated_memory.hpp"
#include "us_common/sections.hpp"

namespace us_test {

class SectionBootTest : public CartTest {
protected:
    SectionBootTest() {
        us::attach_release_a();
        previous_release_ = vlm::current_version();
        vlm::set_current_version(&vlm::releases[0]);
        vlm::releases[0].section_registration();
        recomp::init_overlays();
        recomp::load_overlays(recomp::boot_code_rom, static_cast<int32_t>(recomp::boot_code_vaddr),
                              recomp::boot_code_size);
        previous_tracker_ = recomp::game_hook(recomp::GameHook::track_overlay_load);
        recomp::set_game_hook(recomp::GameHook::track_overlay_load, vlm::track_overlay_load);
    }
    ~SectionBootTest() override {
        recomp::set_game_hook(recomp::GameHook::track_overlay_load, previous_tracker_);
        vlm::overlay_tracker().reset();
        vlm::set_current_version(previous_release_);
        recomp::register_overlays({});
        recomp::init_overlays();
    }

    // The console's memory (by default the first 8 MiB, where the game and the match state's
    // test arena lie), and the modules the shell's tracker knows loaded in the slots: all a
    // snapshot has to hold, as the game swaps modules in and out of the function lookup.
    static constexpr uint32_t snapshot_bytes = 0x00800000;
    struct match_snapshot {
        std::vector<uint8_t> memory;
        std::vector<vlm::OverlayTracker::Tracked> modules;
    };
    match_snapshot snapshot(uint32_t bytes = snapshot_bytes) const {
        return {{rdram, rdram + bytes}, vlm::overlay_tracker().tracked()};
    }
    void restore(const match_snapshot& s) {
        std::memcpy(rdram, s.memory.data(), s.memory.size());
        for (const vlm::OverlayTracker::Tracked& m : s.modules) {
            vlm::overlay_tracker().on_read(*vlm::current_version(), m.ram, m.overlay->rom, m.overlay->size);
        }
        support::reset_test_context(ctx);
    }

    bool callable(recomp::fn_addr routine) {
        return recomp::find_function(static_cast<int32_t>(routine.vram)) != nullptr;
    }

    // Bytes that section `number` holds at `vram` once loaded, placed in the ROM where its copy
    // reads them.
    void put_section_bytes(uint32_t number, uint32_t vram, const std::vector<uint8_t>& bytes) {
        const us::section_row& row = us::section(number);
        const uint32_t copied = row.rom_end - row.rom_start;
        ASSERT_TRUE(vram >= row.vram && vram - row.vram + bytes.size() <= copied)
            << std::hex << "0x" << vram << " is not initialised data of section " << std::dec << number;
        rom.put(row.rom_start + (vram - row.vram), bytes);
    }
    void put_section_u32(uint32_t number, uint32_t vram, uint32_t value) {
        put_section_bytes(number, vram,
                          {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                           static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)});
    }

    // Puts the ROM as it now stands in the runtime's store, and writes its main-segment data into
    // memory as the boot's load of the main segment leaves it there: for a fixture whose ROM
    // also carries tables that the synthetic image's builders place in the main segment's image.
    // Only the bytes the image sets are written (the rest of the image is zeros, as the zeroed
    // memory is), so that the state the start-up wrote stays; when the image is installed again,
    // a byte an earlier install wrote is written with the image's new value even where that is
    // zero, so that a word the image moved (a file's ROM offset) is never a blend of both.
    void install_rom_with_main_segment() {
        install_rom();
        const std::vector<uint8_t> image = rom.build();
        installed_main_.resize(recomp::boot_code_size);
        for (uint32_t i = 0; i < recomp::boot_code_size; i++) {
            const uint8_t b = image[recomp::boot_code_rom + i];
            if (b != 0 || installed_main_[i] != 0) {
                put_u8(recomp::boot_code_vaddr + i, b);
            }
            installed_main_[i] = b;
        }
    }

private:
    // The main segment's bytes as the last install wrote them.
    std::vector<uint8_t> installed_main_;
    recomp_func_t* previous_tracker_;
    const vlm::VersionRecord* previous_release_ = nullptr;
};

} // namespace us_test
