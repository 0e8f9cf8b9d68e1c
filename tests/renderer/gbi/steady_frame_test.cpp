// A busy frame in its steady state allocates nothing: once the workloads of the ring and the
// matching's records have grown to the frame's size, interpreting the frame (its vertex loads,
// texture loads and rectangles), pairing it with the previous one and finishing it with full
// synchronisation (texture tracking, render flags, shaders, materials) take no memory from the heap.
#include "frame_walker.hpp"

#include "support_allocation/allocation_count.hpp"
#include "tessera/interpolation/frame_map.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/util/hash_set64.hpp"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

using namespace Tessera;

// Every texture known once asked for, as the texture cache has them after the first frames.
class KnownTextureSet final : public TextureService {
public:
    bool hasTexture(uint64_t hash) override { return known.contains(hash); }
    void requestTexture(uint64_t hash, uint64_t, uint32_t, uint32_t) override { known.insert(hash); }
    bool evictedHashes(uint64_t, std::vector<uint64_t>&) override { return false; }
    HashSet64 known;
};

struct NoUploads : BufferUploadSink {
    void queueUploads(RenderWorker*, const std::vector<BufferUploadRequest>&) override {}
};

TEST(SteadyFrame, ABusyFrameInterpretedAndMatchedAllocatesNothing) {
    Testing::FrameWalker walker;
    const uint32_t list =
        walker.writer.write({.vertexLoads = 300, .twoTrianglesPerLoad = 5, .textureLoads = 200, .rectangleEvery = 3});
    KnownTextureSet textures;
    walker.state.setTextureService(&textures);
    auto ring = std::make_unique<std::array<Workload, WorkloadRingSize>>();
    std::array<FrameMap, 2> maps;
    NoUploads uploads;

    const auto frame = [&](uint32_t number) {
        const uint32_t slot = number % WorkloadRingSize;
        Workload& w = (*ring)[slot];
        w.reset();
        walker.state.setWorkload(&w);
        walker.walk(list);
        FrameMap& current = maps[number % 2];
        const uint32_t slots[1] = {slot};
        current.prepare(*ring, slots);
        bool queued = false, tiles = false, lookAts = false;
        if (number > 0) current.matchPrevious(nullptr, *ring, maps[(number + 1) % 2], uploads, queued, tiles, lookAts);
    };
    // Every slot of the ring and both maps grow to the frame's size twice over.
    uint32_t number = 0;
    for (; number < 3 * WorkloadRingSize; ++number) frame(number);
    ASSERT_GE((*ring)[0].drawData.faceIndices.size(), 3000u * 3) << "the frame is busy";
    ASSERT_TRUE(maps[number % 2].matched);

    velmora_test::AllocationCount allocations;
    for (const uint32_t end = number + 2 * WorkloadRingSize; number < end; ++number) frame(number);
    EXPECT_EQ(allocations.count(), 0u);
}

TEST(SteadyFrame, ABusyFrameFullySyncedAllocatesNothing) {
    Testing::FrameWalker walker;
    const uint32_t list =
        walker.writer.write({.vertexLoads = 300, .twoTrianglesPerLoad = 5, .textureLoads = 200, .rectangleEvery = 3,
                             .modelViewEvery = 1, .objectSizes = 10});
    KnownTextureSet textures;
    walker.state.setTextureService(&textures);
    RasterShaderCache shaders{1, 1};
    UserConfiguration user;
    EmulatorConfiguration emulator;
    emulator.renderToRAM = false;
    EnhancementConfiguration enhancement;
    StateSetup setup;
    setup.rasterShaderCache = &shaders;
    setup.userConfig = &user;
    setup.emulatorConfig = &emulator;
    setup.enhancementConfig = &enhancement;
    walker.state.setup(setup);
    size_t triangles = 0;
    const auto frame = [&] {
        walker.walk(list);
        triangles = walker.state.workload->drawData.faceIndices.size() / 3;
        walker.state.fullSync();
    };
    for (uint32_t i = 0; i < 3 * WorkloadRingSize; ++i) frame();
    ASSERT_GE(triangles, 3000u) << "the frame is busy";
    velmora_test::AllocationCount allocations;
    for (uint32_t i = 0; i < 2 * WorkloadRingSize; ++i) frame();
    EXPECT_EQ(allocations.count(), 0u);
}

} // namespace
