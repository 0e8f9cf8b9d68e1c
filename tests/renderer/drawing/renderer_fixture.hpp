// A framebuffer renderer on the software driver with a synthetic workload of one pair to fill, and
// render targets for it.
#pragma once

#include "tessera/drawing/framebuffer_renderer.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/targets/render_target.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/workload/workload.hpp"

#include "../gpu/program_fixture.hpp"

namespace tessera_test {

using namespace Tessera;

constexpr uint32_t NativeWidth = 160, NativeHeight = 120;
constexpr uint32_t OneCycleMode = 0, CopyMode = 0x200000, FillMode = 0x300000;
constexpr uint32_t DepthCompare = 0x10, DepthUpdate = 0x20, DecalDepth = 0xC00;

constexpr uint32_t NoFlatColor = 8;

struct Cycle {
    uint32_t a, b, c, d, aa, ab, ac, ad;
};

// Both cycles the same: (a - b) × c + d for colour and alpha.
inline std::pair<uint32_t, uint32_t> combiner(const Cycle& k) {
    const uint32_t ccL = (k.a << 20) | (k.c << 15) | (k.aa << 12) | (k.ac << 9) | (k.a << 5) | k.c;
    const uint32_t ccH = (k.b << 28) | (k.b << 24) | (k.aa << 21) | (k.ac << 18) | (k.d << 15) | (k.ab << 12) |
                         (k.ad << 9) | (k.d << 6) | (k.ab << 3) | k.ad;
    return {ccL, ccH};
}
// The draw call's combiner words, in its own record and in its raster description, with the
// description's flags.
inline void setCombiner(DrawCall& call, const Cycle& cycle, uint32_t flags) {
    const auto [ccL, ccH] = combiner(cycle);
    call.combine = {ccL, ccH};
    call.renderParams.ccL = ccL;
    call.renderParams.ccH = ccH;
    call.renderParams.flags = flags;
}

// The generic pipelines only, ready: the software driver compiles specialised ones slowly.
inline std::unique_ptr<RasterShaderCache> ubershaderCache(RenderDevice* device, const ShaderLibrary& library) {
    auto cache = std::make_unique<RasterShaderCache>(1, 4);
    cache->setup(device, RenderShaderFormat::SPIRV, library, RenderMultisampling{});
    cache->getUber()->joinThreads();
    return cache;
}

inline const Cycle Shade{8, 8, 31, 4, 7, 7, 7, 4};
inline const Cycle Texel0{8, 8, 31, 1, 7, 7, 7, 1};

// A rectangle in whole console pixels.
inline FixedRect pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    return FixedRect::fromCoordinates(left * 4, top * 4, right * 4, bottom * 4);
}

inline DrawCall drawCall(uint32_t omL, uint32_t omH, FixedRect rect = pixels(0, 0, NativeWidth, NativeHeight),
                         FixedRect scissor = pixels(0, 0, NativeWidth, NativeHeight)) {
    DrawCall call;
    call.otherMode = {omL, omH};
    call.renderParams.omL = omL;
    call.renderParams.omH = omH;
    call.rect = rect;
    call.scissor = scissor;
    call.triangleCount = 2;
    return call;
}

class RendererTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        worker = std::make_unique<RenderWorker>(device.get(), "Test Graphics", RenderCommandListType::DIRECT);
        renderer = std::make_unique<FramebufferRenderer>(worker.get(), library.get());
        workload = std::make_unique<Workload>();
        workload->reset();
        workload->addFramebufferPair(0x100000, 0, 2, NativeWidth, 0x200000);
        pair().drawRect = pixels(0, 0, NativeWidth, NativeHeight);
        // Viewport 1 spans the whole frame.
        workload->drawData.rspViewports.push_back({{80.0f, 60.0f, 1.0f}, {80.0f, 60.0f, 0.0f}});
        workload->drawData.viewportClipRatios.insert(workload->drawData.viewportClipRatios.end(), {1, 1, -1, -1});
        workload->drawData.viewportOrigins.push_back(int16_t(0x800));
        releaseObjects = [this] {
            renderer.reset();
            entries.clear();
            targets.clear();
            workload.reset();
            worker.reset();
            library.reset();
        };
    }

    FramebufferPair& pair() { return workload->fbPairs[0]; }

    // Colour and depth targets of the given size with their framebuffers; either may be left out.
    FramebufferStorageEntry* makeStorage(uint32_t width, uint32_t height, bool color = true, bool depth = true) {
        RenderTarget* colorTarget = nullptr;
        RenderTarget* depthTarget = nullptr;
        if (color) {
            colorTarget = targets.emplace_back(std::make_unique<RenderTarget>(1, 1, RenderMultisampling{}, false)).get();
            colorTarget->setupColor(worker.get(), width, height);
        }
        if (depth) {
            depthTarget = targets.emplace_back(std::make_unique<RenderTarget>(2, 2, RenderMultisampling{}, false)).get();
            depthTarget->setupDepth(worker.get(), width, height);
        }
        auto storage = std::make_unique<FramebufferStorage>(device.get());
        std::array<uint8_t, 36> key{};
        key[0] = uint8_t(entries.size());
        FramebufferStorageEntry* entry = &storage->get(key, colorTarget, depthTarget);
        entries.push_back(std::move(storage));
        return entry;
    }

    // A 4:3 target at three target pixels per console pixel, drawing every draw call.
    FramebufferRenderer::AddParams addParams(FramebufferStorageEntry* storage) {
        FramebufferRenderer::AddParams p;
        p.worker = worker.get();
        p.storage = storage;
        p.workload = workload.get();
        p.nativeWidth = NativeWidth;
        p.nativeHeight = NativeHeight;
        p.targetWidth = 3 * NativeWidth;
        p.targetHeight = 3 * NativeHeight;
        p.resolutionScale = {3.0f, 3.0f};
        p.maxDrawCalls = pair().drawCallCount;
        return p;
    }

    // The same frame widened to 16:9: four target pixels across per console pixel, three down.
    FramebufferRenderer::AddParams widenedParams(FramebufferStorageEntry* storage) {
        FramebufferRenderer::AddParams p = addParams(storage);
        p.targetWidth = 4 * NativeWidth;
        p.resolutionScale = {4.0f, 3.0f};
        p.targetAspectRatio = 16.0f / 9.0f;
        p.originWeight = 1.0f;
        return p;
    }

    void translate(const FramebufferRenderer::AddParams& p) {
        renderer->resetFramebuffers(worker.get(), false, RenderMultisampling{}, 1.0f);
        renderer->addFramebuffer(p);
    }

    std::unique_ptr<RenderWorker> worker;
    std::unique_ptr<FramebufferRenderer> renderer;
    std::unique_ptr<Workload> workload;
    std::vector<std::unique_ptr<RenderTarget>> targets;
    std::vector<std::unique_ptr<FramebufferStorage>> entries;
};

// With a texture cache whose map the tests fill. Replacement images the map points at are kept in
// `replacements`, which outlives the cache.
class CachedRendererTest : public RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        copyWorker = std::make_unique<RenderWorker>(device.get(), "Test Copy", RenderCommandListType::COPY);
        cache = std::make_unique<TextureCache>(worker.get(), copyWorker.get(), library.get(), 1);
        auto release = releaseObjects;
        releaseObjects = [this, release] {
            renderer.reset();
            releaseCacheUsers();
            cache.reset();
            replacements.clear();
            copyWorker.reset();
            release();
        };
    }

    // What holds on to the cache's textures or to GPU objects made here goes first.
    virtual void releaseCacheUsers() {}

    std::unique_ptr<RenderWorker> copyWorker;
    std::unique_ptr<TextureCache> cache;
    std::vector<std::unique_ptr<Texture>> replacements;
};

} // namespace tessera_test
