// The runtime's heap for mod code: its placement at boot, and the adapter, host and export forms.
#include <cstdio>

#include <gtest/gtest.h>

#include "librecomp/heap.hpp"
#include "librecomp/memory.hpp"
#include "librecomp/mips.hpp"
#include "librecomp/sections.hpp"
#include "support/emulated_memory.hpp"
#include "support/fatal.hpp"

namespace {

using support::EmulatedMemoryTest;
using support::host_word;

class HeapTest : public EmulatedMemoryTest {};

// The heap runs from the end of the mods to offset 0x20000000. 0x81000000 leaves 0x1F000000 bytes,
// of which 160 go to the heap's own header, hence the capacity 0x1EFFFF60.
TEST_F(HeapTest, BootPlacesTheHeapAfterTheMods) {
    testing::internal::CaptureStderr();
    recomp::init_recomp_heap(rdram, 0x81000000);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Initializing recomp heap at offset 0x01000000 with size 0x1F000000\n");
    const auto d = recomp::heap_diagnostics(*recomp::recomp_heap());
    EXPECT_EQ(d.capacity, 0x1EFFFF60u);
    EXPECT_EQ(host_word(rdram, 0x01000000 + 136), 0x1EFFFF60u) << "the header lives in emulated memory";

    testing::internal::CaptureStderr();
    // An unaligned end is rounded up to 16: offset 0x01234561 becomes 0x01234570, and the size
    // shrinks accordingly.
    recomp::init_recomp_heap(rdram, 0x81234561);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Initializing recomp heap at offset 0x01234570 with size 0x1EDCBA90\n");

    // Mods that leave no room give no heap, and allocation reports no room.
    testing::internal::CaptureStderr();
    // Rounding up reaches the very end of the range, so nothing is left over.
    recomp::init_recomp_heap(rdram, 0x9FFFFFF8);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(recomp::recomp_heap(), nullptr);
    ctx.r4 = 4;
    recomp::recomp_alloc(rdram, &ctx);
    EXPECT_EQ(ctx.r2, 0u);
}

TEST_F(HeapTest, AdapterRoundsRequestsToPowerOfTwoFragments) {
    recomp::init_recomp_heap(rdram, 0x81000000);
    const recomp::Heap& heap = *recomp::recomp_heap();
    struct Case {
        uint32_t amount;
        uint32_t fragment;
    };
    // A request gets 16 bytes of overhead and is rounded up to a power of two, at least 32. So 48
    // + 16 fits 64 exactly, while 49 + 16 = 65 needs 128.
    const Case cases[] = {{1, 32}, {16, 32}, {17, 64}, {48, 64}, {49, 128}, {1000, 1024}, {0x100000, 0x200000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Blocks are not freed between cases, so the fragment size is taken as the growth of the
        // total.
        const uint32_t before = recomp::heap_diagnostics(heap).allocated;
        ctx.r4 = c.amount;
        recomp::recomp_alloc(rdram, &ctx);
        EXPECT_EQ(ctx.r2 >> 32, 0xFFFFFFFFu) << "sign-extended address";
        const uint32_t addr = static_cast<uint32_t>(ctx.r2);
        EXPECT_EQ(addr % 16, 0u);
        // The lowest possible address lies behind the 160-byte heap header and the block's own 16
        // bytes.
        EXPECT_GE(addr, 0x81000000u + 160 + 16);
        EXPECT_EQ(recomp::heap_diagnostics(heap).allocated - before, c.fragment);
    }

    ctx.r4 = 0;
    recomp::recomp_alloc(rdram, &ctx);
    EXPECT_EQ(ctx.r2, 0u);
    EXPECT_EQ(recomp::heap_diagnostics(heap).oom_count, 0u) << "asking for nothing is not a failure";
    // With the 16 bytes of overhead this is one byte more than the capacity. The failure is
    // counted, and the peak records the request although it was not met.
    ctx.r4 = 0x1EFFFF60 - 15;
    recomp::recomp_alloc(rdram, &ctx);
    EXPECT_EQ(ctx.r2, 0u);
    EXPECT_EQ(recomp::heap_diagnostics(heap).oom_count, 1u);
    EXPECT_EQ(recomp::heap_diagnostics(heap).peak_request_size, 0x1EFFFF60u - 15);
    EXPECT_TRUE(recomp::heap_check(heap));

    // Freeing null must return without a fatal error.
    ctx.r4 = 0;
    recomp::recomp_free(rdram, &ctx);
}

TEST_F(HeapTest, FreeingWhatTheHeapDidNotHandOutIsFatal) {
    recomp::init_recomp_heap(rdram, 0x81000000);
    ctx.r4 = 100;
    recomp::recomp_alloc(rdram, &ctx);
    const uint32_t block = static_cast<uint32_t>(ctx.r2);
    // The first block of a fresh heap, 0x81000000 + 160 + 16. The bad addresses below are derived
    // from it.
    ASSERT_EQ(block, 0x810000B0u);
    // Two addresses inside the block, one inside the heap's header, one below the heap, one at its
    // far end and one outside the kseg0 range.
    const uint32_t bad[] = {block + 32, block + 16, block - 160, 0x80000100, 0x9FFFFFF0, 0x00001000};
    for (uint32_t addr : bad) {
        char expected[80];
        std::snprintf(expected, sizeof expected, "recomp_free: 0x%08X was not handed out by the runtime heap\n", addr);
        ctx.r4 = recomp::sext64(addr);
        EXPECT_FATAL(recomp::recomp_free(rdram, &ctx), 1, expected);
    }
    // The genuine block can still be freed, so the refused calls did not disturb it. r4 keeps its
    // address for the second attempt.
    ctx.r4 = recomp::sext64(block);
    recomp::recomp_free(rdram, &ctx);
    // Twice.
    EXPECT_FATAL(recomp::recomp_free(rdram, &ctx), 1, "recomp_free: 0x810000B0 was not handed out");
    // Only the address matters: this is host memory outside the emulated range. Pointing 16 bytes
    // in keeps the place where a block's overhead would be inside the array.
    uint8_t outside[32];
    EXPECT_FATAL(recomp::recomp_free(outside + 16), 1, "was not handed out by the runtime heap");
}

TEST_F(HeapTest, HostFormsAndExports) {
    recomp::init_recomp_heap(rdram, 0x81000000);
    // The host form returns a host pointer but follows the same sizing: 64 + 16 = 80 bytes take a
    // 128-byte fragment.
    void* p = recomp::recomp_alloc(64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(recomp::heap_diagnostics(*recomp::recomp_heap()).allocated, 128u);
    recomp::recomp_free(p);
    recomp::recomp_free(nullptr);
    EXPECT_EQ(recomp::heap_diagnostics(*recomp::recomp_heap()).allocated, 0u);

    // Has to come before the lookups by name below, which return functions with the adapter
    // signature.
    recomp::register_heap_exports();
    ctx.r4 = 8;
    recomp::find_base_export("recomp_alloc")(rdram, &ctx);
    // The same address as the first block of a fresh heap, so the memory freed above is available
    // again.
    EXPECT_EQ(static_cast<uint32_t>(ctx.r2), 0x810000B0u);
    ctx.r4 = ctx.r2;
    recomp::find_base_export("recomp_free")(rdram, &ctx);
    EXPECT_EQ(recomp::heap_diagnostics(*recomp::recomp_heap()).allocated, 0u);
}

} // namespace
