/*
 * Checks how FramebufferManager notices that RDRAM bytes under a framebuffer have changed and what
 * it does about it. Framebuffers are registered with get, hashed from a RAM view, then compared
 * with the stored hash to list the changed ones. Snapshots keep the bytes as they stood at a given
 * pair. Changed pixels end in either a WriteChanges operation or a discard, depending on a byte
 * count kept in the framebuffer. The last test runs that decision on the GPU through
 * uploadChangedFramebuffers, the others on the CPU alone.
 */
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include "../framebuffers/rdram_fixture.hpp"

#include <gtest/gtest.h>

#include <xxhash.h>

namespace {

using namespace Tessera;

constexpr uint32_t Base = 0x1000;

struct Ram {
    explicit Ram(size_t size) : bytes(size) {
        // Neighbouring bytes differ, and since 7 is odd the pattern repeats after 256 bytes. At
        // Base the value is uint8_t(0x7003), which is 3.
        for (size_t i = 0; i < size; i++) bytes[i] = uint8_t(i * 7 + 3);
    }
    RdramView view() { return {bytes.data(), uint32_t(bytes.size())}; }
    std::vector<uint8_t> bytes;
};

// Setting ramSize stands in for drawing; without it the hash check skips the framebuffer. For 64 x
// 16 at 16 bits it is 128 * 16 = 2048 bytes. Tests keep the returned reference across later get
// calls, so the manager must not move its framebuffers in memory.
Framebuffer& drawn(FramebufferManager& manager, uint32_t address, uint32_t width, uint32_t height) {
    Framebuffer& framebuffer = manager.get(address, 2, width, height);
    framebuffer.ramSize = framebuffer.rowBytes(width) * height;
    return framebuffer;
}

TEST(FramebufferRamSync, AOneByteChangeIsFound) {
    Ram ram(0x10000);
    FramebufferManager manager;
    Framebuffer& framebuffer = drawn(manager, Base, 64, 16);
    manager.updateRamHashes(ram.view());
    EXPECT_EQ(framebuffer.ramHash, XXH3_64bits(ram.bytes.data() + Base, 2048));

    std::vector<Framebuffer*> changed;
    manager.findChangedFramebuffers(ram.view(), changed, false);
    EXPECT_TRUE(changed.empty());
    // The first, an inner and the last of the 2048 hashed bytes.
    for (uint32_t offset : {0u, 1000u, 2047u}) {
        ram.bytes[Base + offset] ^= 0x10;
        // The order matters: the pass without update must leave the old hash in place, or the
        // second pass would find no change.
        for (bool update : {false, true}) {
            changed.clear();
            manager.findChangedFramebuffers(ram.view(), changed, update);
            EXPECT_EQ(changed, std::vector<Framebuffer*>{&framebuffer}) << offset;
        }
        changed.clear();
        manager.findChangedFramebuffers(ram.view(), changed, false);
        EXPECT_TRUE(changed.empty()) << "the update stored the new hash";
    }
    ram.bytes[Base + 2048] ^= 0x10;  // past the known bytes
    manager.findChangedFramebuffers(ram.view(), changed, true);
    EXPECT_TRUE(changed.empty());
}

TEST(FramebufferRamSync, FramebuffersPastTheEndOfRdramAreSkipped) {
    Ram ram(0x4000);
    FramebufferManager manager;
    Framebuffer& inside = drawn(manager, Base, 64, 16);
    // 0x3C00 + 2048 is 0x4400, past the 0x4000 bytes of RAM, so this one starts inside and ends
    // outside.
    Framebuffer& straddling = drawn(manager, 0x3C00, 64, 16);
    Framebuffer& outside = drawn(manager, 0xFFFFF000, 64, 16);
    Framebuffer& undrawn = manager.get(0x2000, 2, 64, 16);
    // A recognisable value: if it is still 7 after updateRamHashes, the hash was not rewritten.
    straddling.ramHash = outside.ramHash = 7;

    std::vector<Framebuffer*> changed;
    manager.findChangedFramebuffers(ram.view(), changed, true);
    EXPECT_EQ(changed, std::vector<Framebuffer*>{&inside}) << "nothing drawn into the undrawn one yet";
    manager.updateRamHashes(ram.view());
    EXPECT_EQ(straddling.ramHash, 7u);
    EXPECT_EQ(outside.ramHash, 7u);
    EXPECT_EQ(undrawn.ramHash, 0u);
    EXPECT_EQ(outside.addressEnd, 0xFFFFF000ull + 2048);

    RamSnapshotStore store;
    manager.snapshotRam(store, ram.view(), 0);
    // The two entries belong to inside and undrawn. A snapshot, unlike the hash check, also takes
    // a framebuffer without a drawn size.
    ASSERT_EQ(store.entries.size(), 2u);
    EXPECT_EQ(store.lookup(0x3C00, 0), nullptr);
    EXPECT_EQ(store.lookup(0xFFFFF000, 0), nullptr);
}

// A lookup returns the newest snapshot taken at or before the asked pair. Pair 1 therefore gets
// the bytes of pair 0, pair 9 those of pair 2, and the second snapshot at pair 2 wins over the
// first.
TEST(FramebufferRamSync, SnapshotsAreFoundByPair) {
    Ram ram(0x10000);
    FramebufferManager manager;
    drawn(manager, Base, 8, 2);
    RamSnapshotStore store;
    manager.snapshotRam(store, ram.view(), 0);
    ram.bytes[Base] = 0xAA;
    manager.snapshotRam(store, ram.view(), 2);
    ram.bytes[Base] = 0xBB;
    manager.snapshotRam(store, ram.view(), 2);

    const struct {
        uint32_t pair;
        int firstByte;  // -1: none
    } cases[] = {{0, uint8_t(Base * 7 + 3)}, {1, uint8_t(Base * 7 + 3)}, {2, 0xBB}, {9, 0xBB}};
    for (const auto& c : cases) {
        const RamSnapshotStore::Entry* entry = store.lookup(Base, c.pair);
        ASSERT_NE(entry, nullptr) << c.pair;
        EXPECT_EQ(entry->size, 32u);
        EXPECT_EQ(store.bytesOf(*entry)[0], c.firstByte) << c.pair;
    }
    // The address has to be the start of the snapshot; one inside its 32 bytes finds nothing.
    EXPECT_EQ(store.lookup(Base + 4, 9), nullptr);
}

TEST(FramebufferRamSync, AQuarterChangedDiscardsOnlyWhenAllowed) {
    struct Case {
        // Bytes counted before this call, to which two bytes for each changed pixel are added: 500
        // + 6 * 2 reaches 512 and discards, 500 + 5 * 2 = 510 does not. With no changed pixels a
        // WriteChanges operation is still recorded.
        uint32_t priorBytes;
        uint32_t changedPixels;
        bool allowDiscard;
        bool discarded;
    };
    // 64 x 16 16-bit pixels: 2048 bytes, a quarter is 512 bytes or 256 pixels.
    const Case cases[] = {
        {0, 255, true, false}, {0, 256, true, true},    {0, 256, false, false},
        {500, 6, true, true},  {500, 5, true, false},   {0, 0, true, false},
        {0xFFFFFFF0, 0xFFFFFFFF, false, false},
    };
    for (const Case& c : cases) {
        FramebufferManager manager;
        Framebuffer& framebuffer = drawn(manager, Base, 64, 16);
        framebuffer.changedBytes = c.priorBytes;
        std::vector<FramebufferOperation> operations;
        std::vector<uint32_t> discards;
        manager.recordChangedPixels(framebuffer, c.changedPixels, 42, c.allowDiscard, operations, discards);
        EXPECT_EQ(discards.size(), c.discarded ? 1u : 0u) << c.priorBytes << " + " << c.changedPixels;
        ASSERT_EQ(operations.size(), c.discarded ? 0u : 1u) << c.priorBytes << " + " << c.changedPixels;
        if (!c.discarded) {
            EXPECT_EQ(operations[0].type, FramebufferOperation::Type::WriteChanges);
            EXPECT_EQ(operations[0].writeChanges.address, Base);
            EXPECT_EQ(operations[0].writeChanges.texture, 42u);
        }
        // In 32 bits, 0xFFFFFFF0 plus twice 0xFFFFFFFF would wrap to 0xFFFFFFEE, below the prior
        // count, and fail here.
        EXPECT_GE(framebuffer.changedBytes, c.priorBytes) << "the count saturates rather than wrapping";
    }
}

using tessera_test::ConsoleRam;

class FramebufferRamUpload : public tessera_test::RdramGpuTest {};

TEST_F(FramebufferRamUpload, ChangedPixelsDecideBetweenPatchAndDiscard) {
    constexpr uint32_t W = 64, H = 16;
    ConsoleRam ram(Base + W * H * 2);
    // These values are even and run from 0x0800 to 0x0FFE, so they cannot equal the odd values
    // written later.
    for (uint32_t i = 0; i < W * H; i++) ram.put16(Base + 2 * i, uint16_t(0x0800 | (i * 2)));
    const RdramView view{ram.bytes.data(), uint32_t(ram.bytes.size())};
    FramebufferManager manager;
    Framebuffer& framebuffer = drawn(manager, Base, W, H);
    std::vector<FramebufferOperation> operations;
    std::vector<uint32_t> discards;

    // The first upload has nothing to compare with: every pixel counts.
    begin();
    // Discarding is turned off here because 2048 changed bytes are far past the quarter, and the
    // test wants the operation.
    manager.uploadChangedFramebuffers(worker.get(), {&framebuffer}, *pool, view, false, operations, discards,
                                      library.get());
    finish();
    ASSERT_EQ(operations.size(), 1u);
    EXPECT_EQ(framebuffer.changedBytes, W * H * 2);
    EXPECT_NE(pool->find(operations[0].writeChanges.texture), nullptr);

    const struct {
        uint32_t changedPixels;
        bool discarded;
    } cases[] = {{255, false}, {256, true}};
    uint16_t fresh = 0x8001;  // never a value the image held before
    for (const auto& c : cases) {
        // Starts the count anew; the 2048 bytes left by the first upload would push both cases
        // over the limit.
        framebuffer.changedBytes = 0;
        for (uint32_t i = 0; i < c.changedPixels; i++) {
            // 3 and 1024 share no factor, so the step visits a different pixel for each i below
            // 1024 and exactly changedPixels pixels change.
            ram.put16(Base + 2 * (i * 3 % (W * H)), fresh);
            fresh = uint16_t(fresh + 2);
        }
        // The list of operations is not cleared here, so the counts below also require an upload
        // to replace what the previous one left in it.
        discards.clear();
        begin();
        manager.uploadChangedFramebuffers(worker.get(), {&framebuffer}, *pool, view, true, operations, discards,
                                          library.get());
        finish();
        EXPECT_EQ(framebuffer.changedBytes, c.changedPixels * 2) << c.changedPixels;
        EXPECT_EQ(discards.size(), c.discarded ? 1u : 0u) << c.changedPixels;
        EXPECT_EQ(operations.size(), c.discarded ? 0u : 1u) << c.changedPixels;
    }
}

} // namespace
