/*
 * Gives tests one emulated memory block, reserved on first use and shared by the whole process.
 * The fixture's constructor drops the pages and resets the CPU context, so each test starts from
 * zeroed memory; values left by an earlier test do not carry over.
 */
#include "support/emulated_memory.hpp"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/rdram.hpp"

namespace support {

uint8_t* shared_rdram() {
    static uint8_t* rdram = [] {
        uint8_t* r = recomp::reserve_rdram();
        if (r == nullptr) {
            std::fprintf(stderr, "tests: cannot reserve emulated memory\n");
            std::abort();
        }
        return r;
    }();
    return rdram;
}

void rezero_rdram() {
    // Private anonymous pages read back as zero once dropped.
    if (madvise(shared_rdram(), recomp::rdram_rw_size, MADV_DONTNEED) != 0) {
        std::fprintf(stderr, "tests: cannot clear emulated memory\n");
        std::abort();
    }
}

// Copies the bytes in host order, at any alignment, without the emulated byte order handling.
uint32_t host_word(const uint8_t* host, uint64_t offset) {
    uint32_t w;
    std::memcpy(&w, host + offset, 4);
    return w;
}

void reset_test_context(recomp_context& ctx, uint32_t sp) {
    recomp::reset_context(ctx);
    ctx.r29 = recomp::sext64(sp);
}

EmulatedMemoryTest::EmulatedMemoryTest() : rdram(shared_rdram()) {
    rezero_rdram();
    reset_test_context(ctx);
}

EmulatedMemoryTest::~EmulatedMemoryTest() = default;

} // namespace support
