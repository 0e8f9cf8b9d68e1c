// Framebuffer operations recorded on the software driver: tile copies of framebuffer regions, their
// texture sizes, skipped sources and reinterpretations into other pixel sizes.
#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/targets/render_target.hpp"

#include "../framebuffers/rdram_fixture.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace tessera_test;
using namespace Tessera;

// One 16-bit image of 64 × 32 pixels, 4096 bytes. Its height is already a multiple of 32, which
// the short copy test depends on.
constexpr uint32_t Address = 0x1000, Width = 64, Height = 32;

// Runs the framebuffer manager against a real worker and reads the results back. SetUp leaves one
// framebuffer with its RAM snapshot and no render target, so a test's first tile copy also has to
// create and fill the target.
class FramebufferOperationsTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        worker = std::make_unique<RenderWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
        // The objects made with the device are let go from the users down: manager and targets
        // first, then the pool, the worker and the shader library.
        releaseObjects = [this] {
            manager.reset();
            targets.destroyAll();
            snapshots.clear();
            pool.reset();
            worker.reset();
            library.reset();
        };
        pool = std::make_unique<FramebufferChangePool>();
        manager = std::make_unique<FramebufferManager>();
        // A 16-bit image of distinct pixels, as a pair saw it.
        ConsoleRam ram(Address + Width * Height * 2);
        // The factor 37 is odd, so the 2048 values stay distinct even after wrapping at 16 bits:
        // pixel 2047 gives 75740, stored as 10204. Expected values in the tests mask with 0xFFFF
        // for the same reason.
        for (uint32_t i = 0; i < Width * Height; ++i) ram.put16(Address + 2 * i, uint16_t(i * 37 + 1));
        Framebuffer& framebuffer = manager->get(Address, 2, Width, Height);
        // A nonzero value marks the framebuffer as drawn; the write-changes test sets it back to 0
        // to get the other case.
        framebuffer.lastUsage = 1;
        framebuffer.ramSize = Width * Height * 2;
        snapshots.append(0, Address, ram.bytes.data() + Address, framebuffer.ramSize);
    }

    static FramebufferOperation tileCopy(uint64_t id, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
        TileRegion region;
        region.address = Address;
        region.siz = 2;
        // Edges are in unscaled pixels with right and bottom exclusive: 8 to 40 is 32 pixels wide.
        region.left = left, region.top = top, region.right = right, region.bottom = bottom;
        region.lineWidth = right - left;
        return FramebufferOperation::makeCreateTileCopy(Address, id, region);
    }

    static FramebufferOperation reinterpret(uint64_t source, uint64_t destination, uint8_t siz) {
        FramebufferOperation operation;
        operation.type = FramebufferOperation::Type::ReinterpretTile;
        operation.reinterpretTile.sourceId = source;
        // The source is always the 16-bit image of this fixture; the destination size alone
        // decides how the width changes. No palette is set, so a test that wants one fills in
        // those fields itself.
        operation.reinterpretTile.sourceSiz = 2;
        operation.reinterpretTile.destinationId = destination;
        operation.reinterpretTile.destinationSiz = siz;
        operation.reinterpretTile.ulScaleS = operation.reinterpretTile.ulScaleT = 1;
        operation.reinterpretTile.texelMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
        return operation;
    }

    // `before` records on the same list first.
    void process(const std::vector<FramebufferOperation>& operations, float scale = 1.0f,
                 const std::function<void()>& before = {}) {
        // `before` runs after begin() because uploads and target setup record commands, and ahead
        // of the operations so that they see its results.
        worker->commandList->begin();
        if (before) before();
        manager->processOperations(worker.get(), *pool, &snapshots, library.get(), nullptr, operations, targets,
                                   {scale, scale}, 0, nullptr);
        worker->commandList->end();
        worker->execute();
        // Waiting lets the caller read textures back at once and lets the next call record on the
        // same list again.
        worker->wait();
    }

    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<FramebufferChangePool> pool;
    std::unique_ptr<FramebufferManager> manager;
    RenderTargetManager targets;
    RamSnapshotStore snapshots;
};

TEST_F(FramebufferOperationsTest, TileCopyHoldsTheSourceRegion) {
    process({tileCopy(1, 8, 4, 40, 20)});
    const TileCopy& copy = manager->tileCopies.at(1);
    ASSERT_TRUE(copy.texture);
    EXPECT_EQ(copy.width, 32u);
    EXPECT_EQ(copy.height, 16u);
    EXPECT_EQ(copy.origin, (std::array<uint32_t, 2>{8, 4}));
    EXPECT_TRUE(copy.colorTargetCreated);

    RenderTarget* target = targets.get({Address, Width, 2, 1});
    // Nothing has drawn this target; it exists because the copy needed a source, and its pixels
    // came from the snapshot.
    ASSERT_FALSE(target->isEmpty());
    const std::vector<float> source = readTexture(target->texture.get(), target->width, target->height);
    // The texture can be larger than the copy, so rows are stepped by textureWidth and not by
    // width.
    const std::vector<float> tile = readTexture(copy.texture.get(), copy.textureWidth, copy.textureHeight);
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            // The copy's pixel (0, 0) is the image's (8, 4), pixel 4 * 64 + 8 = 264, whose word is
            // 264 * 37 + 1 = 9769.
            const std::array<uint8_t, 4> expected = colourOf5551((((y + 4) * Width + x + 8) * 37 + 1) & 0xFFFF);
            for (uint32_t c = 0; c < 4; ++c) {
                // Compared with the target first and with the RAM value second, so a failure tells
                // a wrong copy from a wrongly filled target.
                ASSERT_EQ(toByte(tile[(y * copy.textureWidth + x) * 4 + c]),
                          toByte(source[((y + 4) * target->width + x + 8) * 4 + c]))
                    << x << "," << y;
                ASSERT_EQ(toByte(tile[(y * copy.textureWidth + x) * 4 + c]), expected[c]) << x << "," << y;
            }
        }
    }
}

TEST_F(FramebufferOperationsTest, TileCopyTexturesGrowInStepsOf32) {
    struct Case {
        uint32_t left, top, right, bottom;
        float scale;
        uint32_t width, height, textureWidth, textureHeight;
    };
    // The same record: a texture too small for the next region is made anew.
    const Case cases[] = {
        {0, 0, 64, 32, 2.0f, 128, 64, 128, 64},
        {0, 0, 10, 10, 1.0f, 10, 10, 128, 64},
        {2, 3, 42, 19, 5.0f, 200, 80, 224, 96},
        {0, 0, 40, 20, 5.0f, 200, 100, 224, 128},
    };
    for (const Case& c : cases) {
        const std::vector<FramebufferOperation> operations{tileCopy(7, c.left, c.top, c.right, c.bottom)};
        // Sizes are settled while preparing, so the list is opened for whatever that records and
        // is not executed.
        worker->commandList->begin();
        manager->prepareOperations(worker.get(), operations, {c.scale, c.scale}, targets, nullptr);
        worker->commandList->end();
        const TileCopy& copy = manager->tileCopies.at(7);
        EXPECT_EQ(copy.width, c.width);
        EXPECT_EQ(copy.height, c.height);
        EXPECT_EQ(copy.textureWidth, c.textureWidth);
        EXPECT_EQ(copy.textureHeight, c.textureHeight);
        // The origin is scaled as well: left 2 at scale 5 becomes 10.
        EXPECT_EQ(copy.left, uint32_t(std::lround(c.left * c.scale)));
    }
}

TEST_F(FramebufferOperationsTest, ReinterpretationsChangeWidthAndScale) {
    struct Case {
        uint8_t siz;
        uint32_t width;
        float scale;
    };
    // A row keeps its bits: 64 pixels of 16 bits are 128 of 8 bits or 32 of 32 bits. The
    // horizontal scale is the source width over the new one, 64 / 128 = 0.5 and 64 / 32 = 2.
    const Case cases[] = {{1, 128, 0.5f}, {3, 32, 2.0f}, {2, 64, 1.0f}};
    std::vector<FramebufferOperation> operations{tileCopy(1, 0, 0, 64, 32)};
    // Destinations get ids 11, 13 and 12. They share source 1, whose copy stands first in the
    // list.
    for (const Case& c : cases) operations.push_back(reinterpret(1, 10 + c.siz, c.siz));
    process(operations);
    for (const Case& c : cases) {
        const TileCopy& destination = manager->tileCopies.at(10 + c.siz);
        EXPECT_EQ(destination.width, c.width);
        EXPECT_EQ(destination.height, 32u);
        EXPECT_EQ(destination.horizontalScale, c.scale);
        EXPECT_FALSE(destination.newTexture);  // recorded
    }
    // One descriptor set for each reinterpretation, including the one that keeps the pixel size.
    EXPECT_EQ(manager->reinterpretSetsUsed, 3u);
}

TEST_F(FramebufferOperationsTest, APaletteTheCacheDoesNotHoldReadsAsZeros) {
    FramebufferOperation paletted = reinterpret(1, 2, 1);
    // Nothing in this fixture files a palette under this hash, so the lookup has to miss.
    paletted.reinterpretTile.tlutHash = 123;
    paletted.reinterpretTile.tlutFormat = 0x8000;  // RGBA16 entries
    process({tileCopy(1, 0, 0, 64, 32), paletted});
    const TileCopy& destination = manager->tileCopies.at(2);
    ASSERT_TRUE(destination.texture);
    const std::vector<float> texels =
        readTexture(destination.texture.get(), destination.textureWidth, destination.textureHeight);
    // The walk stops at the copy's own width and height, since texels beyond them are not part of
    // the result. Alpha must be zero too.
    for (uint32_t y = 0; y < destination.height; ++y)
        for (uint32_t x = 0; x < destination.width; ++x)
            for (uint32_t c = 0; c < 4; ++c)
                ASSERT_EQ(texels[(y * destination.textureWidth + x) * 4 + c], 0.0f) << x << "," << y;
}

TEST_F(FramebufferOperationsTest, DiscardedSourcesSkipTheirCopiesAndReinterpretations) {
    // The first run gives copy 1 a texture, so the second run shows that a discarded source is
    // skipped even when an earlier copy exists, while copy 3 has none and must not get one.
    process({tileCopy(1, 0, 0, 64, 32)});
    manager->discardFramebuffers({Address});
    process({tileCopy(1, 0, 0, 64, 32), reinterpret(1, 2, 1), tileCopy(3, 0, 0, 8, 8)});
    EXPECT_TRUE(manager->tileCopies.at(1).skip);
    EXPECT_TRUE(manager->tileCopies.at(3).skip);
    EXPECT_FALSE(manager->tileCopies.at(3).texture);
    // The destination was made but never written.
    EXPECT_TRUE(manager->tileCopies.at(2).newTexture);
}

TEST_F(FramebufferOperationsTest, WriteChangesNeedADrawnTarget) {
    Framebuffer* framebuffer = manager->find(Address);
    framebuffer->lastUsage = 0;
    FramebufferChange* change = nullptr;
    // Recording an upload needs an open command list, so it is passed to process() to run ahead of
    // the operations; the change is kept for its id.
    const auto upload = [&] {
        change = framebuffer->uploadToChange(worker.get(), *pool, 1, 0, snapshots.bytesOf(snapshots.entries[0]),
                                             framebuffer->ramSize, Height, false, true, library.get());
    };
    process({}, 1.0f, upload);
    ASSERT_NE(change, nullptr);
    process({FramebufferOperation::makeWriteChanges(Address, change->id)});
    EXPECT_TRUE(targets.targets.empty());  // never drawn: nothing to patch

    // A drawn target takes the changed pixels.
    RenderTarget* target = targets.get({Address, Width, 2, 1});
    target->setupColor(worker.get(), Width, Height);
    // Together with the target set up above, this makes the framebuffer count as drawn, and the
    // same change that was ignored before is now applied.
    framebuffer->lastUsage = 1;
    process({FramebufferOperation::makeWriteChanges(Address, change->id)});
    const std::vector<float> texels = readTexture(target->texture.get(), Width, Height);
    // A step of 97 samples 22 pixels spread over rows and columns, enough to show a shifted or
    // missing write.
    for (uint32_t i = 0; i < Width * Height; i += 97) {
        const std::array<uint8_t, 4> expected = colourOf5551((i * 37 + 1) & 0xFFFF);
        for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(toByte(texels[i * 4 + c]), expected[c]) << i;
    }
}

// A copy of fewer rows than the image (RAM ends, or the snapshot is short) lands in a pool entry
// rounded up to 32 rows whose other rows still hold an earlier upload; only the rows the copy holds
// may reach the target, whether a drawn target takes changes or a new target is filled.
TEST_F(FramebufferOperationsTest, ShortCopiesWriteOnlyTheRowsTheyHold) {
    // Three rows are 384 bytes. Rounded up to 32 rows they need an entry as large as the whole
    // image, so the short upload can land in the one that held red.
    constexpr uint32_t HeldRows = 3;
    ConsoleRam stale(Width * Height * 2);
    for (uint32_t i = 0; i < Width * Height; ++i) stale.put16(2 * i, 0xF801);  // opaque red
    // Copied out because the second pass clears the snapshots and then appends a shorter one from
    // these bytes.
    const std::vector<uint8_t> image(snapshots.bytesOf(snapshots.entries[0]),
                                     snapshots.bytesOf(snapshots.entries[0]) + HeldRows * Width * 2);
    const uint8_t* held = image.data();
    for (const bool writeChanges : {true, false}) {
        SCOPED_TRACE(writeChanges ? "changes into a drawn target" : "a new target for a tile copy");
        // Both passes start with no target and no pool entry in use, so the second cannot pass on
        // pixels left by the first.
        targets.destroyAll();
        pool->releaseAll();
        Framebuffer* framebuffer = manager->find(Address);
        framebuffer->lastUsage = 1;
        FramebufferChange* change = nullptr;
        RenderTarget* target = nullptr;
        process({}, 1.0f, [&] {
            // The pool entry first holds a whole red image, then is taken again for the short copy.
            ASSERT_NE(framebuffer->uploadToChange(worker.get(), *pool, 1, 0, stale.bytes.data(), stale.bytes.size(),
                                                  Height, false, true, library.get()),
                      nullptr);
            // Hands the red entry back so that the next upload takes it again, with its old
            // contents still in the rows past the third.
            pool->releaseAll();
            // In the other pass the short upload is made while the tile copy fills its new target,
            // so only the red image is prepared here.
            if (!writeChanges) return;
            ::testing::internal::CaptureStderr();
            // Whatever the short upload prints to standard error is captured and dropped.
            change = framebuffer->uploadToChange(worker.get(), *pool, 1, 0, held, HeldRows * Width * 2, Height,
                                                 false, true, library.get());
            ::testing::internal::GetCapturedStderr();
            target = targets.get({Address, Width, 2, 1});
            target->setupColor(worker.get(), Width, Height);
            // Cleared first, so the rows the change does not hold have a known value, and red
            // there can come from nothing but the pool entry.
            target->clearColorTarget(worker.get());
        });
        if (writeChanges) {
            ASSERT_NE(change, nullptr);
            // The row count follows the bytes given, 384 / (64 * 2) = 3, and not the Height passed
            // beside them.
            EXPECT_EQ(change->rows, HeldRows);
            process({FramebufferOperation::makeWriteChanges(Address, change->id)});
        } else {
            snapshots.clear();
            snapshots.append(0, Address, held, HeldRows * Width * 2);
            ::testing::internal::CaptureStderr();
            // The region asks for all 32 rows although the snapshot now holds three, which forces
            // the fill of the new target to stop at the held rows.
            process({tileCopy(1, 0, 0, Width, Height)});
            ::testing::internal::GetCapturedStderr();
            target = targets.get({Address, Width, 2, 1});
        }
        const std::vector<float> texels = readTexture(target->texture.get(), Width, Height);
        for (uint32_t y = 0; y < Height; ++y)
            for (uint32_t x = 0; x < Width; ++x) {
                const uint32_t i = y * Width + x;
                // Pixel (5, 2) is number 133 and expects the word 4922. From row 3 on the colour
                // must be zero; a leaked red texel would read 255 in the first channel.
                const std::array<uint8_t, 4> expected =
                    y < HeldRows ? colourOf5551((i * 37 + 1) & 0xFFFF) : std::array<uint8_t, 4>{0, 0, 0, 0};
                for (uint32_t c = 0; c < 3; ++c)
                    ASSERT_EQ(toByte(texels[i * 4 + c]), expected[c]) << x << "," << y << " channel " << c;
            }
    }
}

} // namespace
