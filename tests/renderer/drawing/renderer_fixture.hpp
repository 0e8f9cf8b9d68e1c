// A framebuffer renderer on the software driver with a synthetic workload of one pair to fill, and
// render targets for it.
#pragma once

#include "tessera/drawing/framebuffer_renderer.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"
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

constexpr uint32_t ClipSpacePositions = 1, NoFlatColor = 8;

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
        startWorkload();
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

    // The workload emptied, with its one pair over the whole frame.
    void startWorkload() {
        workload->reset();
        workload->addFramebufferPair(0x100000, 0, 2, NativeWidth, 0x200000);
        pair().drawRect = pixels(0, 0, NativeWidth, NativeHeight);
        // Viewport 1 spans the whole frame.
        workload->drawData.rspViewports.push_back({{80.0f, 60.0f, 1.0f}, {80.0f, 60.0f, 0.0f}});
        workload->drawData.viewportClipRatios.insert(workload->drawData.viewportClipRatios.end(), {1, 1, -1, -1});
        workload->drawData.viewportOrigins.push_back(int16_t(0x800));
    }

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

// A workload of draw calls built here and drawn as the workload queue draws one frame of its pair:
// translated, uploaded, its tiles resolved against the texture cache and the tile copies, recorded
// and executed on the generic pipelines.
class WorkloadDrawTest : public CachedRendererTest {
protected:
    void SetUp() override {
        CachedRendererTest::SetUp();
        shaders = ubershaderCache(device.get(), *library);
        drawUploader = std::make_unique<BufferUploader>(device.get());
        tileUploader = std::make_unique<BufferUploader>(device.get());
        framebuffers = std::make_unique<FramebufferManager>();
    }

    void releaseCacheUsers() override {
        drawUploader.reset();
        tileUploader.reset();
        framebuffers.reset();
        shaders.reset();
    }

    uint32_t addCall(DrawCall call, Cycle cycle, uint32_t flags, const RDPParams& rdp = {}) {
        setCombiner(call, cycle, flags);
        call.sequence = uint32_t(workload->drawData.renderParams.size());
        workload->drawData.renderParams.push_back(call.renderParams);
        workload->drawData.rdpParams.push_back(rdp);
        pair().addDrawCall(call);
        return call.sequence;
    }

    // Six corners of a rectangle in the renderer's unit square, with texture coordinates 0 to
    // `texels` across and down.
    uint32_t addRectVertices(float texels, float texelsDown = 0.0f) {
        if (texelsDown == 0.0f) texelsDown = texels;
        DrawData& data = workload->drawData;
        const uint32_t first = uint32_t(data.triPositions.size() / 4);
        const float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
        for (const auto& c : corners) {
            data.triPositions.insert(data.triPositions.end(), {c[0], c[1], 0.0f, 1.0f});
            data.triTexcoords.insert(data.triTexcoords.end(), {(c[0] + 1) / 2 * texels, (1 - c[1]) / 2 * texelsDown});
            data.triColors.insert(data.triColors.end(), {1.0f, 1.0f, 1.0f, 1.0f});
        }
        return first;
    }

    uint32_t addTile(uint64_t hash, bool tileCopy, float texels, const RDPTile& base = {}) {
        DrawData& data = workload->drawData;
        RDPTile tile = base;
        tile.shifts = tile.shiftt = 1.0f;
        tile.lrs = tile.lrt = texels - 1;
        data.rdpTiles.push_back(tile);
        TextureTile textureTile;
        textureTile.used = 1;
        textureTile.hash = hash;
        textureTile.fromTileCopy = tileCopy;
        textureTile.tileCopyWidth = textureTile.tileCopyHeight = uint16_t(texels);
        data.textureTiles.push_back(textureTile);
        return uint32_t(data.rdpTiles.size() - 1);
    }

    // Processed vertices in console pixels with depth, and the face indices that use them.
    uint32_t addVertex(float x, float y, float z, std::array<float, 4> color, std::array<float, 2> st = {}) {
        positions.insert(positions.end(), {x, y, z, 1.0f});
        texcoords.insert(texcoords.end(), st.begin(), st.end());
        colors.insert(colors.end(), color.begin(), color.end());
        workload->drawData.worldIndices.push_back(0);
        return uint32_t(positions.size() / 4 - 1);
    }
    uint32_t addTriangles(std::initializer_list<std::array<float, 3>> corners, std::array<float, 4> color) {
        std::vector<uint32_t>& faces = workload->drawData.faceIndices;
        const uint32_t start = uint32_t(faces.size());
        for (const auto& c : corners) faces.push_back(addVertex(c[0], c[1], c[2], color));
        return start;
    }
    uint32_t addQuad(float l, float t, float r, float b, float z, std::array<float, 4> color) {
        return addTriangles({{l, t, z}, {r, t, z}, {l, b, z}, {r, t, z}, {r, b, z}, {l, b, z}}, color);
    }

    // What the workload queue does for one frame of this pair; returns the colour target's bytes.
    std::vector<uint8_t> draw(FramebufferRenderer::AddParams p, uint32_t width) {
        const uint32_t height = 3 * NativeHeight;
        FramebufferStorageEntry* storage = makeStorage(width, height);
        p.storage = storage;
        p.shaderCache = shaders.get();
        p.maxDrawCalls = pair().drawCallCount;

        workload->updateDrawRanges();
        workload->uploadDrawData(worker.get(), *drawUploader);
        workload->ensureOutputBuffers(worker.get());
        // The vertex processing's results, written here as the GPU pass would.
        const std::vector<float>* streams[3] = {&positions, &texcoords, &colors};
        for (size_t i = 0; i < 3; i++) {
            workload->outputBuffers[i].buffer =
                makeBuffer(std::max<size_t>(streams[i]->size(), 4) * 4, RenderHeapType::UPLOAD,
                           RenderBufferFlag::VERTEX | RenderBufferFlag::UNORDERED_ACCESS, streams[i]->data());
        }

        cache->incrementLock();
        renderer->updateTextureCache(cache.get());
        renderer->resetFramebuffers(worker.get(), false, RenderMultisampling{}, 1.0f);
        renderer->addFramebuffer(p);
        std::vector<GPUTile>& gpuTiles = workload->drawData.gpuTiles;
        gpuTiles.resize(workload->drawData.rdpTiles.size());
        renderer->resolveTiles(workload->drawData.textureTiles.data(), uint32_t(gpuTiles.size()), gpuTiles.data(),
                               *framebuffers, cache.get(), 1);
        tileUploader->queueUploads(worker.get(), {{gpuTiles.data(), 0, gpuTiles.size(), sizeof(GPUTile),
                                                   RenderBufferFlag::UNORDERED_ACCESS, {},
                                                   &workload->drawBuffers[DrawBufferSlots::GPUTiles]}});
        renderer->endFramebuffers(worker.get(), *workload);
        worker->commandList->begin();
        renderer->recordSetup(worker.get(), {drawUploader.get(), tileUploader.get()}, nullptr, nullptr);
        storage->depthTarget->clearDepthTarget(worker.get());
        renderer->recordFramebuffer(worker.get(), 0);
        worker->commandList->end();
        renderer->waitForUploaders();
        worker->execute();
        worker->wait();
        cache->decrementLock();
        renderer->advanceFrame();

        const std::vector<float> texels = readTexture(storage->colorTarget->texture.get(), width, height);
        std::vector<uint8_t> bytes(texels.size());
        for (size_t i = 0; i < texels.size(); i++) bytes[i] = uint8_t(std::lround(texels[i] * 255.0f));
        return bytes;
    }

    std::unique_ptr<RasterShaderCache> shaders;
    std::unique_ptr<BufferUploader> drawUploader, tileUploader;
    std::unique_ptr<FramebufferManager> framebuffers;
    std::vector<float> positions, texcoords, colors;
};

} // namespace tessera_test
