// Both 2D backgrounds with the framebuffer fast path against a texture cache on the software
// driver: an image the cache holds, or one a framebuffer stands for, is drawn as one rectangle
// sampling the whole image under its hash; any other image is drawn in strips or bands, grouped
// under the same hash so the cache can be filled for the next frame.
#include "tessera/gbi/interpreter.hpp"
#include "tessera/state/state.hpp"
#include "tessera/textures/texture_cache.hpp"

#include "../gpu/program_fixture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using namespace Tessera;

void noInterruptCheck() {}

constexpr uint32_t ListAddress = 0x100, RecordAddress = 0x5000, ImageAddress = 0x8000;
constexpr uint32_t ImageWidth = 64, ImageHeight = 40;

enum class Kind { Copy, Scaled };

class BackgroundFastPathTest : public tessera_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        textureWorker =
            std::make_unique<RenderWorker>(device.get(), "Texture Direct", strata::RenderCommandListType::DIRECT);
        copyWorker = std::make_unique<RenderWorker>(device.get(), "Texture Copy", strata::RenderCommandListType::COPY);
        cache = std::make_unique<TextureCache>(textureWorker.get(), copyWorker.get(), library.get(), 1);
        releaseObjects = [this] {
            state.reset();
            cache.reset();
            copyWorker.reset();
            textureWorker.reset();
            library.reset();
        };
        ram.assign(0x40000, 0);
        for (uint32_t i = 0; i < ImageWidth * ImageHeight * 2; i++)
            ram[ImageAddress + i] = uint8_t(i * 13 + 5);
        state = std::make_unique<State>(ram.data(), ram.size(), &interrupts, noInterruptCheck);
        StateSetup record;
        record.textureCache = cache.get();
        record.enhancementConfig = &enhancement;
        state->setup(record);
        workload.reset();
        state->setWorkload(&workload);
        interpreter.setState(state.get());
        table.ucode = uint32_t(GBIUcode::S2DEX2);
        interpreter.manager.familySetups[size_t(GBIUcode::S2DEX2)](table);
        interpreter.currentGBI = &table;
        state->rsp->setGBI(table);
        state->rdp->setColorImage(0, 2, 320, 0x20000);
        state->rdp->setOtherMode(0, 0);
        // The rectangles sample texel 0, so their draw calls carry its tile.
        state->rdp->setCombine(0xFCFFFFFF, 0xFFFCF279);
        state->rdp->setScissor(0, 0, 0, 320 * 4, 240 * 4);
        state->fixRectLR = false;
    }

    void putHalf(uint32_t address, uint16_t value) { std::memcpy(&ram[address ^ 2], &value, 2); }
    void putWord(uint32_t address, uint32_t value) { std::memcpy(&ram[address], &value, 4); }

    // A 16-bit image of ImageWidth x ImageHeight at (8, 12); the copy background loads five lines at
    // a time, the scaled one shows it at three quarters of its size.
    void putRecord(Kind kind) {
        const uint16_t halves[16] = {0,
                                     ImageWidth * 4,
                                     8 * 4,
                                     ImageWidth * 4,
                                     0,
                                     ImageHeight * 4,
                                     12 * 4,
                                     ImageHeight * 4,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     0,
                                     uint16_t(kind == Kind::Copy ? 0 : 1365),
                                     uint16_t(kind == Kind::Copy ? 5 * 4 : 1365)};
        for (uint32_t i = 0; i < 16; i++)
            putHalf(RecordAddress + 2 * i, halves[i]);
        putWord(RecordAddress + 16, ImageAddress);
        ram[(RecordAddress + 22) ^ 3] = 0;
        ram[(RecordAddress + 23) ^ 3] = 2;
        putWord(RecordAddress + 32, 0);
    }

    struct Drawn {
        std::vector<std::array<int32_t, 4>> rects;
        std::vector<uint64_t> tileHashes; // of each call's first tile
        std::vector<uint8_t> fromTileCopy;
        std::vector<DrawCallGroup> groups;
        size_t loads = 0;
    };
    Drawn draw(Kind kind) {
        workload.reset();
        putRecord(kind);
        const GBIInstruction list[] = {{(kind == Kind::Copy ? 0x0Au : 0x09u) << 24, RecordAddress}, {0xDF000000, 0}};
        std::memcpy(&ram[ListAddress], list, sizeof(list));
        interpreter.runDisplayList(ListAddress, reinterpret_cast<const GBIInstruction*>(&ram[ListAddress]));
        state->flush();
        Drawn drawn;
        for (uint32_t p = 0; p < workload.fbPairCount; p++)
            for (uint32_t j = 0; j < workload.fbPairs[p].projectionCount; j++) {
                const Projection& projection = workload.fbPairs[p].projections[j];
                for (uint32_t d = 0; d < projection.drawCallCount; d++) {
                    const DrawCall& call = projection.drawCalls[d];
                    drawn.rects.push_back({call.rect.ulx, call.rect.uly, call.rect.lrx, call.rect.lry});
                    const TextureTile* tile =
                        call.tileCount ? &workload.drawData.textureTiles[call.tileStart] : nullptr;
                    drawn.tileHashes.push_back(tile ? tile->hash : 0);
                    drawn.fromTileCopy.push_back(tile ? tile->fromTileCopy : 0);
                }
            }
        drawn.groups = workload.drawCallGroups;
        drawn.loads = workload.drawData.loadOperations.size();
        return drawn;
    }
    void holdInCache(uint64_t hash) {
        const std::array<uint8_t, 4096> tmem{};
        LoadTile tile;
        tile.siz = 2;
        tile.line = ImageWidth * 2 / 8;
        cache->queueTextureUpload(hash, 0, tmem.data(), int32_t(tmem.size()), ImageWidth, ImageHeight, 0, tile, true);
        cache->waitForUploadQueue();
    }

    std::unique_ptr<RenderWorker> textureWorker, copyWorker;
    std::unique_ptr<TextureCache> cache;
    EnhancementConfiguration enhancement;
    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Workload workload;
    std::unique_ptr<State> state;
    Interpreter interpreter;
    GBI table;
};

TEST_F(BackgroundFastPathTest, ImagesTheCacheHoldsAreDrawnWhole) {
    struct Case {
        Kind kind;
        std::array<int32_t, 4> whole; // the one rectangle of the fast path
    };
    // The scaled image of 64 x 40 texels shows at three quarters: 47 x 29 pixels after rounding.
    const Case cases[] = {{Kind::Copy, {32, 48, 32 + 256 - 4, 48 + 160 - 4}},
                          {Kind::Scaled, {32, 48, 32 + 188, 48 + 116}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind == Kind::Copy ? "copy" : "scaled");
        ram[ImageAddress] ^= 0xFF; // an image of its own per case
        // Not in the cache: strips or bands, in one group under the image's hash.
        const Drawn first = draw(c.kind);
        ASSERT_GT(first.rects.size(), 1u);
        ASSERT_EQ(first.groups.size(), 1u);
        EXPECT_EQ(first.groups[0].drawCallCount, first.rects.size());
        const uint64_t hash = first.groups[0].key;
        ASSERT_NE(hash, 0u);
        for (uint64_t tileHash : first.tileHashes)
            EXPECT_EQ(tileHash, 0u);

        holdInCache(hash);
        const Drawn second = draw(c.kind);
        ASSERT_EQ(second.rects.size(), 1u);
        EXPECT_EQ(second.rects[0], c.whole);
        EXPECT_EQ(second.loads, 1u);
        EXPECT_EQ(second.tileHashes[0], hash);
        ASSERT_EQ(second.groups.size(), 1u);
        EXPECT_EQ(second.groups[0].key, hash);
        EXPECT_EQ(second.groups[0].drawCallCount, 1u);
        // The hash stays on the rectangle only.
        EXPECT_EQ(state->rdp->tileTextureHash[0], 0u);

        // A changed image is another texture.
        ram[ImageAddress + 100] ^= 0x55;
        EXPECT_GT(draw(c.kind).rects.size(), 1u);
        ram[ImageAddress + 100] ^= 0x55;
        // Without the fast path the cache is not asked.
        enhancement.framebufferFastPath = false;
        const Drawn off = draw(c.kind);
        EXPECT_GT(off.rects.size(), 1u);
        EXPECT_TRUE(off.groups.empty());
        enhancement.framebufferFastPath = true;
    }
}

TEST_F(BackgroundFastPathTest, ImagesAFramebufferStandsForAreDrawnWhole) {
    state->framebufferManager.get(ImageAddress, 2, ImageWidth, ImageHeight);
    for (Kind kind : {Kind::Copy, Kind::Scaled}) {
        SCOPED_TRACE(kind == Kind::Copy ? "copy" : "scaled");
        const Drawn drawn = draw(kind);
        ASSERT_EQ(drawn.rects.size(), 1u);
        EXPECT_EQ(drawn.loads, 1u);
        EXPECT_EQ(drawn.groups.size(), 1u);
        // The rectangle samples the framebuffer's GPU copy of the image.
        EXPECT_EQ(drawn.fromTileCopy[0], 1);
    }
    // Without copying on the GPU a framebuffer stands for nothing.
    state->copyWithGPU = false;
    EXPECT_GT(draw(Kind::Copy).rects.size(), 1u);
}

} // namespace
