// The sample DMA cache on the runtime's own cartridge adapter: hits, misses, the three-frame lag,
// the per-frame I/O messages, and what happens when the pool runs dry.
#include <gtest/gtest.h>

#include "sound_test.hpp"
#include "support/fatal.hpp"
#include "us_common/addresses/sound.hpp"
#include "us_common/os_records.hpp"

namespace us_test {
namespace {

using us::os_mesg_noblock;

constexpr uint32_t rom_base = 0x200000;
constexpr uint32_t pool = us::sound::ram::dma_pool;
constexpr uint32_t used_head = us::sound::ram::dma_used_head.addr;
constexpr uint32_t free_head = us::sound::ram::dma_free_head.addr;
constexpr uint32_t dma_count = us::sound::ram::frame_dma_count.addr;
constexpr uint32_t frame_count = us::sound::ram::audio_frame_count.addr;
constexpr uint32_t io_messages = us::sound::ram::dma_io_messages;
constexpr uint32_t dma_queue = us::sound::ram::dma_queue;

uint8_t rom_byte(uint32_t at) { return static_cast<uint8_t>((at * 7) ^ (at >> 9)); }

class SampleDma : public SoundTest {
protected:
    void SetUp() override {
        std::vector<uint8_t> bytes(0x41000);
        for (uint32_t i = 0; i < bytes.size(); i++) {
            bytes[i] = rom_byte(rom_base - 0x1000 + i);
        }
        rom.put(rom_base - 0x1000, bytes);
        boot({});
    }

    // Asks for n bytes at ROM address a and checks that they are (or will be) at the returned place.
    uint32_t ask(uint32_t a, uint32_t n = 16) {
        const uint32_t phys = run(fn::sample_dma, a, n, pool);
        for (uint32_t i = 0; i < n; i++) {
            EXPECT_EQ(u8(0x80000000u | (phys + i)), rom_byte(a + i)) << "byte " << i << " of 0x" << std::hex << a;
        }
        return phys;
    }
    void next_frame() { run(fn::clear_sample_dma); }
    std::vector<uint32_t> used_starts() const {
        std::vector<uint32_t> out;
        for (uint32_t b = u32(used_head); b != 0 && out.size() <= 48; b = u32(b)) {
            out.push_back(u32(b + 8));
        }
        return out;
    }
};

TEST_F(SampleDma, OddAddressesReadFromTheEvenAddressBelow) {
    const uint32_t phys = ask(rom_base + 0x101);
    EXPECT_EQ(u32(dma_count), 1u);
    EXPECT_EQ(u32(io_messages + 0x0C), rom_base + 0x100);
    EXPECT_EQ(u32(io_messages + 0x10), 2048u);
    EXPECT_EQ(u32(io_messages + 0x08) & 0x1FFFFFFF, phys - 1);
    // Inside the same buffer: no further read.
    ask(rom_base + 0x101 + 2046, 1);
    EXPECT_EQ(u32(dma_count), 1u);
}

TEST_F(SampleDma, ARequestRunningPastItsBufferIsAMissAtItsStart) {
    ask(rom_base);
    ask(rom_base + 2048 - 8, 16);
    EXPECT_EQ(u32(dma_count), 2u);
    EXPECT_EQ(u32(io_messages + 24 + 0x0C), rom_base + 2048 - 8);
    EXPECT_EQ(used_starts(), (std::vector<uint32_t>{rom_base, rom_base + 2040}));
    // Later requests in the first buffer still hit it; the used list stays in ROM order.
    ask(rom_base + 4);
    ask(rom_base - 0x1000 + 0x800);
    EXPECT_EQ(used_starts(), (std::vector<uint32_t>{rom_base - 0x800, rom_base, rom_base + 2040}));
}

TEST_F(SampleDma, BuffersStayCachedForThreeFramesAfterTheirLastUse) {
    const uint32_t c = u32(frame_count);
    ask(rom_base);
    // Frames run with counts c + 1 .. c + 3; the clear that finds the count at c + 4 (the fifth
    // after the use) returns the buffer.
    for (uint32_t found = c; found <= c + 4; found++) {
        next_frame();
        EXPECT_EQ(used_starts().size(), found < c + 4 ? 1u : 0u) << "clear finding count " << found;
    }
    ask(rom_base);
    EXPECT_EQ(u32(dma_count), 1u);
}

TEST_F(SampleDma, EachMissOfAFrameHasItsOwnMessageAndTheNextFrameCollectsTheirCompletions) {
    ask(rom_base);
    ask(rom_base + 0x10000);
    EXPECT_EQ(u32(io_messages + 0x0C), rom_base);
    EXPECT_EQ(u32(io_messages + 24 + 0x0C), rom_base + 0x10000);
    EXPECT_EQ(u32(io_messages + 24 + 0x04), dma_queue);
    const auto collected = [&] {
        std::size_t n = 0;
        for (const auto& call : recv.calls()) {
            n += call.arg(0) == dma_queue && call.arg(2) == os_mesg_noblock;
        }
        return n;
    };
    next_frame();
    EXPECT_EQ(collected(), 2u);
    EXPECT_EQ(u32(dma_count), 0u);
    // Both completions were taken: nothing is left for a further look.
    EXPECT_EQ(static_cast<int32_t>(run(fn::osRecvMesg, dma_queue, 0u, os_mesg_noblock)), -1);
}

TEST_F(SampleDma, ADryPoolReusesABufferThisFrameHasNotUsed) {
    // 48 misses in one frame take every buffer; a 49th in the same frame gets an address without
    // a read, so the frame starts no more transfers than it has messages.
    for (uint32_t i = 0; i < 48; i++) {
        ask(rom_base + 0x1000 * i);
    }
    EXPECT_EQ(u32(free_head), 0u);
    const uint32_t phys = run(fn::sample_dma, rom_base + 0x30000 + 1, 16u, pool);
    EXPECT_NE(phys, 0u);
    EXPECT_EQ(u32(dma_count), 48u);
    // In the next frame a miss reuses the least recently used buffer.
    next_frame();
    ask(rom_base + 0x1000 * 20 + 0x10);
    ask(rom_base + 0x30000 + 1);
    EXPECT_EQ(u32(dma_count), 1u);
    EXPECT_EQ(used_starts().size(), 48u);
    EXPECT_EQ(used_starts().front(), rom_base + 0x1000);
}

TEST_F(SampleDma, ABufferFreedIntoAnEmptyFreeListLeavesNoLinkIntoTheUsedList) {
    ask(rom_base);
    next_frame();
    for (uint32_t i = 1; i < 48; i++) {
        ask(rom_base + 0x1000 * i);
    }
    for (int i = 0; i < 3; i++) {
        next_frame();
    }
    // This clear finds the first buffer 4 frames old and the others 3: it alone goes free.
    next_frame();
    ASSERT_EQ(used_starts().size(), 47u);
    const uint32_t kept = rom_base + 0x1000;
    ask(kept);
    ask(rom_base + 0x38000);
    ask(rom_base + 0x39000);
    // The buffer that held `kept` was used this frame: it still holds it.
    ask(kept);
    EXPECT_EQ(u32(dma_count), 2u);
}

TEST_F(SampleDma, ARequestLongerThanABufferEndsNamingTheRoutine) {
    support::FatalThrowScope fatal;
    ask(rom_base, 2048);
    ask(rom_base + 0x1000 + 1, 2047);
    EXPECT_FATAL(run(fn::sample_dma, rom_base + 1, 2048u, pool), 1, "sample_dma (0x8004B604): a request of 2048 bytes");
}

} // namespace
} // namespace us_test
