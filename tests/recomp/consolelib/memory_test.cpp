/*
 * Calls the emulated bzero through its registers, address in r4 and count in r5, and checks which
 * bytes change and that a range outside emulated memory ends the program.
 */
#include <gtest/gtest.h>

#include "consolelib/memory.hpp"
#include "librecomp/memory.hpp"
#include "support/emulated_memory.hpp"

namespace {

class ConsoleMemory : public support::EmulatedMemoryTest {
protected:
    void bzero(uint32_t address, uint32_t count) {
        ctx.r4 = static_cast<int32_t>(address);
        ctx.r5 = static_cast<int32_t>(count);
        consolelib::bzero(rdram, &ctx);
    }
};

TEST_F(ConsoleMemory, BzeroClearsExactlyItsBytesInConsoleOrder) {
    recomp::fill_rdram(rdram, 0x80100000, 0xAB, 32, "test");
    // Both ends are unaligned: 9 bytes from offset 3 reach offset 11, so offsets 2 and 12 must
    // keep 0xAB.
    bzero(0x80100003, 9);
    for (uint32_t i = 0; i < 32; i++) {
        EXPECT_EQ(recomp::load_u8(rdram, 0x80100000 + i), i >= 3 && i < 12 ? 0 : 0xAB) << i;
    }
    bzero(0, 0); // a count of 0 touches nothing, whatever the address
}

TEST_F(ConsoleMemory, BzeroOutsideEmulatedMemoryEndsTheProgram) {
    EXPECT_FATAL(bzero(0x9FFFFFF0, 0x20), 1, "bzero");
    EXPECT_FATAL(bzero(0x00001000, 4), 1, "bzero");
}

} // namespace
