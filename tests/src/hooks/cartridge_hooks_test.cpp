/*
 * Calls cartridge and system hooks the way game code does, through a register context: arguments
 * go in r4 and r5, the status or result comes back in r2, and a word read from the ROM lands in
 * emulated memory. The fixture installs a patterned 8 KiB image for each test, so an expected word
 * follows from its offset alone.
 */
#include <gtest/gtest.h>

#include "hooks/hooks.hpp"
#include "librecomp/cart.hpp"
#include "librecomp/game_hooks.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "solstice/clock.hpp"
#include "support/emulated_memory.hpp"

namespace {

constexpr uint32_t destination = 0x80100000;

class PiReadIo : public support::EmulatedMemoryTest {
protected:
    PiReadIo() {
        std::vector<uint8_t> rom(0x2000);
        for (size_t i = 0; i < rom.size(); i++) {
            rom[i] = static_cast<uint8_t>(i * 7 + 1);
        }
        recomp::set_rom(std::move(rom));
    }

    uint32_t read(uint32_t address) {
        // Neither this word nor the 99 in r2 is a valid outcome, so a zero in either place proves
        // that the hook wrote it.
        recomp::store_u32(rdram, destination, 0xDEADBEEF);
        ctx.r4 = recomp::sext64(address);
        ctx.r5 = recomp::sext64(destination);
        ctx.r2 = 99;
        vlm::pi_read_io(rdram, &ctx);
        EXPECT_EQ(ctx.r2, 0u);
        return recomp::load_u32(rdram, destination);
    }
};

TEST_F(PiReadIo, ReadsBigEndianRomWordsAndZeroOutsideTheImage) {
    // Offset 0 holds the bytes 01, 08, 0F, 16, which gives 0x01080F16.
    auto rom_word = [](uint32_t offset) {
        uint32_t w = 0;
        for (uint32_t i = 0; i < 4; i++) {
            w = w << 8 | static_cast<uint8_t>((offset + i) * 7 + 1);
        }
        return w;
    };
    EXPECT_EQ(read(0xB0000000), rom_word(0));
    EXPECT_EQ(read(0x10000040), rom_word(0x40));
    EXPECT_EQ(read(0xB0001FFC), rom_word(0x1FFC)); // the last word of the image
    EXPECT_EQ(read(0xB0002000), 0u);               // one word further
    EXPECT_EQ(read(0xB0001FFE), 0u);               // straddling the end
    EXPECT_EQ(read(0xB1FF0000), 0u);               // the debug viewer's signature is absent
    EXPECT_EQ(read(0x08000000), 0u);               // below the ROM
}

TEST_F(PiReadIo, DestinationOutsideEmulatedMemoryEndsTheProgram) {
    ctx.r4 = recomp::sext64(0xB0000000);
    ctx.r5 = 0;
    EXPECT_FATAL(vlm::pi_read_io(rdram, &ctx), 1, "pi_read_io");
}


TEST_F(PiReadIo, InstalledHooksAreReachedByNumberFromGameCode) {
    vlm::install_game_hooks();
    ctx.r2 = 0;
    recomp::game_hook_entry<recomp::GameHook::get_mem_size>(rdram, &ctx);
    // 8 MiB.
    EXPECT_EQ(ctx.r2, recomp::sext64(0x00800000));
    EXPECT_EQ(recomp::game_hook(recomp::GameHook::pi_read_io), &vlm::pi_read_io);
}


TEST_F(PiReadIo, CountOutsideOnlinePlayIsTheOsCountZeroExtended) {
    const uint32_t before = solstice::osGetCount();
    // All bits set, so the upper half is zero only if the hook clears it.
    ctx.r2 = ~uint64_t{0};
    vlm::get_count_patched(rdram, &ctx);
    const uint32_t after = solstice::osGetCount();
    EXPECT_EQ(ctx.r2 >> 32, 0u);
    // Unsigned differences keep the comparison valid when the 32-bit count wraps between the two
    // readings.
    EXPECT_LE(static_cast<uint32_t>(ctx.r2) - before, after - before);
}

} // namespace
