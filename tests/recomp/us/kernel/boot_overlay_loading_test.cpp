#include <gtest/gtest.h>

#include "section_boot.hpp"
#include "support/call_log.hpp"

namespace {

namespace fn = us_test::fn;

using BootOverlayLoading = us_test::SectionBootTest;

// The boot overlays come in through the kernel's own loaders and the overlay tracker: the
// shared slot answers with the routines of whichever section was loaded last.
TEST_F(BootOverlayLoading, SlotAnswersWithTheLoadedSectionAndOverlayFifteenStartsCleared) {
    for (uint32_t n : {13u, 14u, 15u}) {
        const us::section_row& s = us::section(n);
        rom.put(s.rom_start, std::vector<uint8_t>(s.rom_end - s.rom_start, 0));
    }
    install_rom();
    EXPECT_FALSE(callable(fn::draw_splash_image));
    run(fn::load_boot_overlay_13);
    EXPECT_TRUE(callable(fn::draw_splash_image));
    EXPECT_FALSE(callable(fn::boot_picture_init));
    EXPECT_EQ(recomp::loaded_section_address(13), 0x801B00B0u);
    run(fn::load_boot_overlay_14);
    EXPECT_TRUE(callable(fn::boot_picture_init));
    EXPECT_FALSE(callable(fn::draw_splash_image));
    EXPECT_EQ(recomp::loaded_section_address(14), 0x801B00B0u);

    // Overlay 15: loaded, its 48 bytes of uninitialised data cleared, then its entry run.
    support::CallLog log;
    for (recomp::fn_addr neighbour : {fn::request_sound, fn::select_triple_buffering, fn::reset_all_sprites,
                                      fn::reset_palette_slots, fn::reset_scene_objects, fn::load_sine_table,
                                      fn::load_model, fn::stop_fade}) {
        log.add(neighbour, "");
    }
    fill_rdram(0x803EBF50, 0xAA, 48);
    put_u8(us::game_state_addr + 0x2E, 9);
    run(fn::run_scene_load_overlay_15);
    EXPECT_TRUE(callable(fn::opening_scene_step));
    EXPECT_EQ(u8(us::game_state_addr + 0x2E), 10);
    EXPECT_EQ(u32(0x803EBF50), 15u) << "the entry's timer";
    EXPECT_EQ(u32(0x803EBF54), 0u) << "the saved flags, cleared";
    EXPECT_EQ(u32(0x803EBF60), 30u) << "the entry's START delay";
    for (uint32_t at = 0x803EBF64; at < 0x803EBF80; at += 4) {
        EXPECT_EQ(u32(at), 0u) << std::hex << at;
    }
    EXPECT_EQ(log.log().size(), 8u);
}

} // namespace
