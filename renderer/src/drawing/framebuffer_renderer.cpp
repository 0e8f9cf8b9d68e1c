/*
 * Owns the GPU objects that raster work shares and records translated framebuffer pairs into a
 * command list. In a frame, state is reset, the texture map is copied, tiles are resolved to
 * texture slots and pairs are translated; then ending the frame queues uploads and updates
 * descriptors, setup records copies, compute work and barriers, and the pairs are replayed.
 * Descriptors follow the texture map by version numbers, with tile copies laid over free slots for
 * one frame. The replay caches the bound state and must forget it after a compute pass. Dummies
 * and placeholders fill bindings whose resource is absent.
 */
#include "tessera/drawing/framebuffer_renderer.hpp"

#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/interpolation/workload_jobs.hpp"
#include "tessera/rsp/rsp_processor.hpp"
#include "tessera/targets/render_target.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/workload/workload.hpp"

#include <algorithm>
#include <mutex>

namespace Tessera {

namespace {

namespace RenderBarrierStage = strata::RenderBarrierStage;
using strata::RenderTextureLayout;

constexpr uint32_t DepthUpdateBit = 0x20, DecalDepthBits = 0xC00;
constexpr uint32_t BufferRead = 1, BufferWrite = 2;

// Flag bits of a GPUTile.
constexpr uint32_t HasReplacementFlag = 0x2, ReadsTMEMFlag = 0x8, ReplacementMipmapsFlag = 0x10,
                   ReplacementShiftFlag = 0x20, CacheTileKeptBits = 0xC0;

std::unique_ptr<strata::RenderTexture> makeTexture(strata::RenderDevice* device, strata::RenderTextureDimension dimension,
                                                   uint32_t width, uint32_t height, strata::RenderFormat format,
                                                   uint32_t flags, const strata::RenderMultisampling& multisampling,
                                                   const char* name) {
    strata::RenderTextureDesc desc = describeTexture2D(width, height, format, flags, multisampling, true);
    desc.dimension = dimension;
    std::unique_ptr<strata::RenderTexture> texture = device->createTexture(desc);
    if (texture) texture->setName(name);
    return texture;
}

std::unique_ptr<strata::RenderTextureView> wholeView(strata::RenderTexture* texture, strata::RenderFormat format) {
    if (!texture) return nullptr;
    strata::RenderTextureViewDesc desc;
    desc.format = format;
    desc.dimension = strata::RenderTextureViewDimension::TEXTURE_2D;
    return texture->createTextureView(desc);
}

const strata::RenderBuffer* deviceBuffer(const StagedBuffer& staged) { return staged.deviceBuffer.get(); }

} // namespace

FramebufferRenderer::FramebufferResources::~FramebufferResources() = default;

// The strides 16, 8 and 16 must match the vertex views addFramebuffer builds. Only the pointer to
// the library is kept, so it has to outlive the renderer.
FramebufferRenderer::FramebufferRenderer(RenderWorker* worker, const ShaderLibrary* library)
    : shaderLibrary(library) {
    inputSlots = {strata::RenderInputSlot{0, 16, strata::RenderInputSlotClassification::PER_VERTEX_DATA},
                  strata::RenderInputSlot{1, 8, strata::RenderInputSlotClassification::PER_VERTEX_DATA},
                  strata::RenderInputSlot{2, 16, strata::RenderInputSlotClassification::PER_VERTEX_DATA}};
    strata::RenderDevice* device = worker->device;
    bufferUploader = std::make_unique<BufferUploader>(device);
    commonSet = std::make_unique<RasterCommonDescriptorSet>(library->linearSamplers, library->nearestSamplers,
                                                            device->getCapabilities().raytracing, device);
    boundless_ = TextureDescriptorSet::usesBoundlessSlots(device->getCapabilities());
    // Stands in for the per-frame buffers a frame did not need (a frame without texture tiles has
    // no tile buffer): every binding the raster programs declare must hold a buffer when they draw.
    strata::RenderBufferDesc desc;
    desc.size = 4096;
    desc.heapType = strata::RenderHeapType::DEFAULT;
    desc.flags = strata::RenderBufferFlag::UNORDERED_ACCESS;
    placeholderBuffer = device->createBuffer(desc);
}

// The texture and common sets are released before the placeholders they point at, and uploaded
// buffers before their uploader. The GPU must be done with recorded work by now, as this body does
// not wait for it.
FramebufferRenderer::~FramebufferRenderer() {
    destroyDummyTargets();
    vertexTestZSet.reset();
    tmemSet.reset();
    textureSet.reset();
    commonSet.reset();
    placeholderTMEM.reset();
    placeholderImage.reset();
    framebufferResources.clear();
    frameParamsBuffer = {};
    renderIndicesBuffer = {};
    placeholderBuffer.reset();
    bufferUploader.reset();
}

// Starts a frame by emptying the instruction lists and the pair count, while per-pair resources
// stay for reuse. The dummies are made only when absent, so a change of multisampling or colour
// format reaches them only after destroyDummyTargets.
void FramebufferRenderer::resetFramebuffers(RenderWorker* worker, bool viewUbershaders,
                                            const strata::RenderMultisampling& multisampling,
                                            float ditherNoiseStrength) {
    instructions.clear();
    renderIndices.clear();
    frameParams.viewUbershaders = viewUbershaders ? 1 : 0;
    frameParams.ditherNoiseStrength = ditherNoiseStrength;
    framebufferCount = 0;

    strata::RenderDevice* device = worker->device;
    if (!dummyColorTexture) {
        const strata::RenderFormat format = RenderTarget::colorBufferFormat(shaderLibrary->usesHDR);
        dummyColorTexture = makeTexture(device, strata::RenderTextureDimension::TEXTURE_2D, 4, 4, format,
                                        strata::RenderTextureFlag::RENDER_TARGET, multisampling,
                                        "Framebuffer Renderer Color Dummy");
        dummyColorView = wholeView(dummyColorTexture.get(), format);
        // A new texture has no usable layout yet; recordSetup sees this flag and transitions it
        // once.
        dummyColorReady = false;
    }
    if (!dummyDepthTexture) {
        const strata::RenderFormat format = RenderTarget::depthBufferFormat();
        dummyDepthTexture = makeTexture(device, strata::RenderTextureDimension::TEXTURE_2D, 4, 4, format,
                                        strata::RenderTextureFlag::DEPTH_TARGET, multisampling,
                                        "Framebuffer Renderer Depth Dummy");
        dummyDepthView = wholeView(dummyDepthTexture.get(), format);
        dummyDepthReady = false;
    }
}

void FramebufferRenderer::destroyDummyTargets() {
    dummyColorView.reset();
    dummyColorTexture.reset();
    dummyDepthView.reset();
    dummyDepthTexture.reset();
}

// Takes a snapshot of the cache's map inside the callback, so the later steps of the frame see one
// consistent state. Run it before resolveTiles, because it drops the previous tile copies and
// restores the free slots. The texture pointers copied here do not own anything, so the textures
// must outlive the recording.
void FramebufferRenderer::updateTextureCache(TextureCache* textureCache) {
    textureCache->withTextureMap([this](const TextureMap& map) {
        textureVersions = map.versions;
        textureSlots.resize(map.slotTextures.size());
        for (size_t i = 0; i < map.slotTextures.size(); i++) textureSlots[i] = map.slotTextures[i].get();
        replacementSlots = map.replacements;
        replacementSlots.resize(textureSlots.size(), nullptr);
        textureVersions.resize(textureSlots.size(), 0);
        freeTextureSlots = map.freeSlots;
        textureCount = uint32_t(textureSlots.size());
        textureMapVersion = map.globalVersion;
        replacementsEnabled = map.replacementsEnabled;
    });
    tileCopyBindings.clear();
    tileCopyBarriers.clear();
}

// Takes a slot from the private copy of the free list, or a new one past the map. With 10 mapped
// slots of which 4 is free, the first copy gets 4 and the second 10, leaving textureCount at 11.
// The reservation lasts until the next updateTextureCache, and a texture used by two tiles takes
// two slots.
uint32_t FramebufferRenderer::allocateTextureSlot(strata::RenderTexture* texture) {
    uint32_t slot;
    if (!freeTextureSlots.empty()) {
        slot = freeTextureSlots.back();
        freeTextureSlots.pop_back();
    } else {
        slot = textureCount++;
    }
    tileCopyBindings.push_back({texture, slot, nullptr});
    tileCopyBarriers.push_back({texture, RenderTextureLayout::SHADER_READ});
    return slot;
}

// Fills the entries of gpuTiles that match used tiles; the rest stay as they were. It has to run
// after updateTextureCache and before endFramebuffers, which writes descriptors for the slots
// handed out here.
void FramebufferRenderer::resolveTiles(const TextureTile* tiles, uint32_t tileCount, GPUTile* gpuTiles,
                                       const FramebufferManager& framebufferManager, TextureCache* textureCache,
                                       uint64_t accessFrame) {
    for (uint32_t i = 0; i < tileCount; i++) {
        const TextureTile& tile = tiles[i];
        if (!tile.used) continue;
        GPUTile& gpuTile = gpuTiles[i];
        if (tile.fromTileCopy) {
            const auto found = framebufferManager.tileCopies.find(tile.hash);
            if (found == framebufferManager.tileCopies.end()) continue;
            const TileCopy& copy = found->second;
            // A copy 640 texels wide for a tile copy width of 320 gives a scale of 2, so native
            // coordinates reach across the enlarged image.
            gpuTile.tcScale = {float(copy.width) / float(tile.tileCopyWidth),
                               float(copy.height) / float(tile.tileCopyHeight)};
            gpuTile.ulScale = {copy.ulScaleS ? gpuTile.tcScale.x : 1.0f, copy.ulScaleT ? gpuTile.tcScale.y : 1.0f};
            gpuTile.texelShift = copy.texelShift;
            gpuTile.texelMask = copy.texelMask;
            gpuTile.textureIndex = allocateTextureSlot(copy.texture.get());
            gpuTile.textureDimensions = {float(copy.textureWidth), float(copy.textureHeight), 1.0f};
            // Bits 5 to 7 survive, the reinterpret value is merged in and the lowest three bits
            // are then inverted: with no kept bits and a value of 1, 1 ^ 7 gives 6. Bits above the
            // low byte are untouched.
            const uint32_t low = ((gpuTile.flags & 0xE0u) | tile.reinterpret) ^ 7u;
            gpuTile.flags = (gpuTile.flags & ~0xFFu) | (low & 0xFFu);
            continue;
        }
        uint32_t slot = 0;
        float2 scale{1.0f, 1.0f};
        float3 dimensions = gpuTile.textureDimensions;
        bool hasReplacement = false, hasMipmaps = false, shiftHalf = false;
        textureCache->useTexture(tile.hash, accessFrame, slot, scale, dimensions, hasReplacement, hasMipmaps,
                                 shiftHalf);
        gpuTile.tcScale = scale;
        gpuTile.ulScale = scale;
        gpuTile.texelShift = {0, 0};
        gpuTile.texelMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
        gpuTile.textureIndex = slot;
        gpuTile.textureDimensions = dimensions;
        // Of the low byte only bits 6 and 7 survive; the others are rebuilt from the lookup, so
        // nothing from an earlier use stays set. A replacement rules out the TMEM flag.
        uint32_t flags = gpuTile.flags & (~0xFFu | CacheTileKeptBits);
        if (hasReplacement) flags |= HasReplacementFlag;
        else if (tile.noFastPath) flags |= ReadsTMEMFlag;
        if (hasMipmaps) flags |= ReplacementMipmapsFlag;
        if (shiftHalf) flags |= ReplacementShiftFlag;
        gpuTile.flags = flags;
    }
}

// Replaces the sets, so previous descriptors are lost and the caller must have the slots written
// again. In the boundless case one set serves images and TMEM and tmemSet stays null; otherwise
// each kind has its own.
void FramebufferRenderer::createTextureSets(strata::RenderDevice* device, uint32_t capacity) {
    tmemSet.reset();
    textureSet.reset();
    textureSet = std::make_unique<TextureDescriptorSet>(device, capacity, boundless_);
    if (boundless_) return;
    tmemSet = std::make_unique<TextureDescriptorSet>(device, capacity, false);
    // Bounded slots are all read by the programs' fixed arrays, so none may be left unwritten.
    if (!placeholderImage) {
        placeholderImage = makeTexture(device, strata::RenderTextureDimension::TEXTURE_2D, 1, 1,
                                       strata::RenderFormat::R8G8B8A8_UNORM, 0, {},
                                       "Framebuffer Renderer Texture Placeholder");
        // Of the texture cache's TMEM image format and size: the programs read unsigned bytes at any
        // position below 4096 there.
        placeholderTMEM = makeTexture(device, strata::RenderTextureDimension::TEXTURE_1D, 4096, 1,
                                      strata::RenderFormat::R8_UINT, 0, {},
                                      "Framebuffer Renderer TMEM Placeholder");
        placeholdersReady = false;
    }
    for (uint32_t slot = 0; slot < TextureDescriptorSet::boundedSlots; slot++) writeTextureSlot(slot, nullptr, nullptr);
}

// Points a slot at the replacement if given, else at the texture. A boundless slot holds one
// image, so a texture with no decoded image shows its TMEM there; bounded slots put the image in
// one set and the TMEM in the other. With both arguments null, a boundless slot is left alone and
// a bounded one gets the placeholders.
void FramebufferRenderer::writeTextureSlot(uint32_t slot, const Texture* texture, const Texture* replacement) {
    const Texture* sampled = replacement ? replacement : texture;
    if (boundless_) {
        if (!texture) return;
        strata::RenderTexture* image = sampled->texture ? sampled->texture.get() : texture->tmem.get();
        textureSet->descriptorSet->setTexture(textureSet->textures + slot, image, RenderTextureLayout::SHADER_READ);
        return;
    }
    // The bounded programs clamp their slot index, so slots past the arrays are never read.
    if (slot >= TextureDescriptorSet::boundedSlots) return;
    strata::RenderTexture* image = sampled && sampled->texture ? sampled->texture.get() : placeholderImage.get();
    strata::RenderTexture* tmem = texture && texture->tmem ? texture->tmem.get() : placeholderTMEM.get();
    textureSet->descriptorSet->setTexture(textureSet->textures + slot, image, RenderTextureLayout::SHADER_READ);
    tmemSet->descriptorSet->setTexture(tmemSet->textures + slot, tmem, RenderTextureLayout::SHADER_READ);
}

// Call it once the frame's pairs and tiles are complete: slot numbers and render indices are final
// by then. It queues the uploads and brings the descriptor sets up to date; recordSetup has to
// follow before anything is drawn.
void FramebufferRenderer::endFramebuffers(RenderWorker* worker, const Workload& workload) {
    strata::RenderDevice* device = worker->device;
    std::vector<BufferUploadRequest> requests(2);
    requests[0] = {renderIndices.data(), 0, renderIndices.size(), sizeof(RenderIndices),
                   strata::RenderBufferFlag::UNORDERED_ACCESS, {}, &renderIndicesBuffer};
    requests[1] = {&frameParams, 0, 1, sizeof(FrameParams), strata::RenderBufferFlag::CONSTANT, {}, &frameParamsBuffer};
    bufferUploader->queueUploads(worker, requests);

    // Bounded sets have a fixed size and are made once. A boundless set with capacity 100 is
    // replaced when textureCount reaches 100, as 101 are wanted. The new set is empty, so the
    // applied versions are cleared to have the slots written again.
    if (!textureSet || (boundless_ && textureSet->capacity < textureCount + 1)) {
        createTextureSets(device, textureSetCapacity(textureCount));
        appliedTextureVersions.clear();
        appliedTextureMapVersion = 0;
        appliedReplacementsEnabled = replacementsEnabled;
    } else if (appliedReplacementsEnabled != replacementsEnabled) {
        // Toggling replacements changes which image a slot shows without changing its version, so
        // the slots are written anew.
        appliedTextureVersions.clear();
        appliedTextureMapVersion = 0;
        appliedReplacementsEnabled = replacementsEnabled;
    }

    strata::RenderDescriptorSet* common = commonSet->descriptorSet.get();
    auto bind = [this, common](uint32_t index, const strata::RenderBuffer* buffer, uint32_t stride) {
        if (!buffer) buffer = placeholderBuffer.get();
        if (!buffer) return;
        const strata::RenderBufferStructuredView view{stride, 0};
        common->setBuffer(index, buffer, 0, &view);
    };
    if (const strata::RenderBuffer* buffer = deviceBuffer(frameParamsBuffer))
        common->setBuffer(commonSet->frameParams, buffer, sizeof(FrameParams));
    bind(commonSet->instanceRenderIndices, deviceBuffer(renderIndicesBuffer), sizeof(RenderIndices));
    bind(commonSet->instanceRDPParams, deviceBuffer(workload.drawBuffers[DrawBufferSlots::RDPParams]),
         sizeof(RDPParams));
    bind(commonSet->rdpTiles, deviceBuffer(workload.drawBuffers[DrawBufferSlots::RDPTiles]), sizeof(RDPTile));
    bind(commonSet->gpuTiles, deviceBuffer(workload.drawBuffers[DrawBufferSlots::GPUTiles]), sizeof(GPUTile));
    bind(commonSet->dynamicRenderParams, deviceBuffer(workload.drawBuffers[DrawBufferSlots::RenderParams]),
         sizeof(RenderParams));

    // textureCount includes the tile copy slots and is at least the map's size, so the loop below
    // stays in range. New entries start at 0, which means a slot with version 0 counts as up to
    // date.
    appliedTextureVersions.resize(textureCount, 0);
    if (textureMapVersion != appliedTextureMapVersion) {
        for (uint32_t i = 0; i < textureVersions.size(); i++) {
            if (textureVersions[i] == appliedTextureVersions[i]) continue;
            appliedTextureVersions[i] = textureVersions[i];
            // A freed slot keeps its old descriptor where that is allowed; bounded slots must stay valid.
            if (!textureSlots[i] && boundless_) continue;
            writeTextureSlot(i, textureSlots[i], replacementsEnabled ? replacementSlots[i] : nullptr);
        }
        appliedTextureMapVersion = textureMapVersion;
    }
    // Slots lent to tile copies last time get their map contents back, a change the versions
    // cannot reveal. This precedes the new copies, because the same slot may be lent again.
    for (uint32_t slot : tileCopySlotsWritten) {
        const bool mapped = slot < textureSlots.size();
        writeTextureSlot(slot, mapped ? textureSlots[slot] : nullptr,
                         mapped && replacementsEnabled ? replacementSlots[slot] : nullptr);
    }
    tileCopySlotsWritten.clear();
    for (const TileCopyBinding& binding : tileCopyBindings) {
        if (boundless_) {
            textureSet->descriptorSet->setTexture(textureSet->textures + binding.slot, binding.texture,
                                                  RenderTextureLayout::SHADER_READ, binding.view);
        } else if (binding.slot < TextureDescriptorSet::boundedSlots) {
            textureSet->descriptorSet->setTexture(textureSet->textures + binding.slot, binding.texture,
                                                  RenderTextureLayout::SHADER_READ, binding.view);
            // A tile copy has no TMEM image, but the slot must still hold something valid.
            tmemSet->descriptorSet->setTexture(tmemSet->textures + binding.slot, placeholderTMEM.get(),
                                               RenderTextureLayout::SHADER_READ);
        }
        tileCopySlotsWritten.push_back(binding.slot);
    }

    if (!vertexTestZSet) vertexTestZSet = std::make_unique<VertexTestZDescriptorSet>(device);
    strata::RenderDescriptorSet* testZ = vertexTestZSet->descriptorSet.get();
    const strata::RenderBufferStructuredView sixteen{16, 0}, four{4, 0};
    const OutputBuffers& outputs = workload.outputBuffers;
    // Positions come from the vertex output at 16 bytes each; output 6 receives the indices and is
    // the buffer addFramebuffer chose as testZIndexBuffer.
    if (outputs[0].buffer) testZ->setBuffer(vertexTestZSet->screenPos, outputs[0].buffer.get(), 0, &sixteen);
    const StagedBuffer& faces = workload.drawBuffers[DrawBufferSlots::FaceIndices];
    if (faces.deviceBuffer)
        testZ->setBuffer(vertexTestZSet->srcFaceIndices, faces.deviceBuffer.get(), faces.allocatedSize, &four);
    if (outputs[6].buffer)
        testZ->setBuffer(vertexTestZSet->dstFaceIndices, outputs[6].buffer.get(), outputs[6].capacity, &four);
}

// Records what the draws depend on, in order: layouts of new images, buffer copies, compute
// passes, then tile copies made readable. Either processor may be null, and the vertex pass also
// needs its outputs. Call it after endFramebuffers and before recordFramebuffer.
void FramebufferRenderer::recordSetup(RenderWorker* worker, const std::vector<BufferUploader*>& uploaders,
                                      RSPProcessor* vertexProcessor, const RSPOutputBuffers* vertexOutputs,
                                      RSPWorldProcessor* interpolationProcessor) {
    strata::RenderCommandList* list = worker->commandList.get();
    const uint32_t graphicsAndCompute = RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE;
    if (!dummyColorReady && dummyColorTexture) {
        const strata::RenderTextureBarrier barrier{dummyColorTexture.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(graphicsAndCompute, nullptr, 0, &barrier, 1);
        dummyColorReady = true;
    }
    if (!dummyDepthReady && dummyDepthTexture) {
        const strata::RenderTextureBarrier barrier{dummyDepthTexture.get(), RenderTextureLayout::DEPTH_READ};
        list->barriers(graphicsAndCompute, nullptr, 0, &barrier, 1);
        dummyDepthReady = true;
    }
    if (!placeholdersReady && placeholderImage && placeholderTMEM) {
        const strata::RenderTextureBarrier barriers[2] = {{placeholderImage.get(), RenderTextureLayout::SHADER_READ},
                                                          {placeholderTMEM.get(), RenderTextureLayout::SHADER_READ}};
        list->barriers(graphicsAndCompute, nullptr, 0, barriers, 2);
        placeholdersReady = true;
    }
    for (BufferUploader* uploader : uploaders) uploader->recordPreCopyBarriers(worker);
    bufferUploader->recordPreCopyBarriers(worker);
    for (BufferUploader* uploader : uploaders) uploader->recordCopies(worker);
    bufferUploader->recordCopies(worker);
    // The passed uploaders' buffers are released before the compute passes, which may read them.
    // This renderer's own buffers, the render indices and frame parameters, follow after those
    // passes.
    for (BufferUploader* uploader : uploaders) uploader->recordPostCopyBarriers(worker);
    if (vertexProcessor && vertexOutputs) vertexProcessor->record(worker, *shaderLibrary, *vertexOutputs);
    if (interpolationProcessor) interpolationProcessor->recordDispatch(worker, *shaderLibrary);
    bufferUploader->recordPostCopyBarriers(worker);
    // waitForUploaders uses these pointers, so the uploaders must live until it has run.
    recordedUploaders = uploaders;
    if (!tileCopyBarriers.empty())
        list->barriers(graphicsAndCompute, nullptr, 0, tileCopyBarriers.data(), uint32_t(tileCopyBarriers.size()));
}

// Waits on this renderer's uploader and on those given to the last recordSetup; called before
// that, it covers only its own.
void FramebufferRenderer::waitForUploaders() {
    bufferUploader->waitForStaging();
    for (BufferUploader* uploader : recordedUploaders) uploader->waitForStaging();
}

// Sets 0 to 3 hold common data, images, TMEM and framebuffer data. Without a separate TMEM set the
// boundless set fills both middle places. endFramebuffers must have created the sets and
// addFramebuffer supplied the layout.
void FramebufferRenderer::bindGraphicsState(strata::RenderCommandList* list, FramebufferResources& r, bool depthRead) {
    list->setGraphicsPipelineLayout(pipelineLayout);
    list->setGraphicsDescriptorSet(commonSet->descriptorSet.get(), 0);
    list->setGraphicsDescriptorSet(textureSet->descriptorSet.get(), 1);
    list->setGraphicsDescriptorSet((tmemSet ? tmemSet : textureSet)->descriptorSet.get(), 2);
    list->setGraphicsDescriptorSet((depthRead ? r.readDepthSet : r.writeDepthSet)->descriptorSet.get(), 3);
    list->setViewports(&r.viewport, 1);
}

// Replays one translated pair; index follows the order of addFramebuffer calls. The targets are
// first moved to their write layouts, and they are marked for resolve at the end even if nothing
// was drawn.
void FramebufferRenderer::recordFramebuffer(RenderWorker* worker, uint32_t index) {
    strata::RenderCommandList* list = worker->commandList.get();
    FramebufferResources& r = framebufferResources[index];
    const FramebufferStorageEntry& s = *r.storage;
    strata::RenderTexture* depth = s.depthTarget ? s.depthTarget->texture.get() : nullptr;

    barrierScratch_.clear();
    if (s.colorTarget) barrierScratch_.push_back({s.colorTarget->texture.get(), RenderTextureLayout::COLOR_WRITE});
    if (depth) barrierScratch_.push_back({depth, RenderTextureLayout::DEPTH_WRITE});
    if (!barrierScratch_.empty())
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barrierScratch_.data(),
                       uint32_t(barrierScratch_.size()));
    bool depthRead = false;
    list->setFramebuffer(s.framebuffer.get());
    for (uint64_t entry : r.renderOrder) {
        // The previous list may have left the depth target readable, and the next one starts with
        // it writable. After the last list nothing restores it, as the opening barrier of the next
        // recording does so.
        if (depthRead) {
            const strata::RenderTextureBarrier barrier{depth, RenderTextureLayout::DEPTH_WRITE};
            list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
            list->setFramebuffer(s.framebuffer.get());
            depthRead = false;
        }
        replayRenderList(list, r, r.renderLists[entry], depthRead);
    }
    if (s.colorTarget) s.colorTarget->markForResolve();
    if (s.depthTarget) s.depthTarget->markForResolve();
}

// Issues the instructions in order and skips binding calls whose state is already set. depthRead
// tells which depth layout is current and is handed back, so the caller can undo it. A branch that
// changes the layout must update it.
void FramebufferRenderer::replayRenderList(strata::RenderCommandList* list, FramebufferResources& r,
                                           const std::vector<uint32_t>& renderList, bool& depthRead) {
    const FramebufferStorageEntry& s = *r.storage;
    RenderTarget* colorTarget = s.colorTarget;
    strata::RenderTexture* depth = s.depthTarget ? s.depthTarget->texture.get() : nullptr;
    // Draws need the raster programs' bindings, which a target without colour does not get.
    const bool draws = colorTarget != nullptr;
    if (draws) bindGraphicsState(list, r, depthRead);

    // These start values force the first draw to set its buffers and scissor: no draw has type
    // NoOperation, and an empty scissor is skipped before the comparison.
    uint32_t lastType = NoOperation;
    bool lastTestZIndices = false;
    strata::RenderRect lastScissor{};
    const strata::RenderPipeline* lastPipeline = nullptr;
    // Layout, framebuffer and descriptor set change together; if one lagged behind, the depth
    // texture would be used in the wrong layout or the dummy sampled in its place.
    auto setDepthMode = [&](bool read) {
        const strata::RenderTextureBarrier barrier{depth,
                                                   read ? RenderTextureLayout::DEPTH_READ : RenderTextureLayout::DEPTH_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &barrier, 1);
        list->setFramebuffer(read ? s.depthReadFramebuffer.get() : s.framebuffer.get());
        depthRead = read;
        list->setGraphicsDescriptorSet((read ? r.readDepthSet : r.writeDepthSet)->descriptorSet.get(), 3);
    };

    for (uint32_t n : renderList) {
        const Instruction& ins = instructions[n];
        switch (ins.type) {
        case IndexedTriangles:
        case Triangles:
        case Rectangles: {
            if (!draws) break;
            const bool testZIndices = ins.instructionFlags & TestZIndices;
            // Rectangles and raw triangles share the unindexed buffers. Indexed draws also rebind
            // when they switch between the computed and the original indices.
            if (ins.type != lastType || (ins.type == IndexedTriangles && testZIndices != lastTestZIndices)) {
                if (ins.type == IndexedTriangles) {
                    list->setVertexBuffers(0, triangleVertexViews.data(), 3, inputSlots.data());
                    list->setIndexBuffer(testZIndices ? &testZIndexView : &triangleIndexView);
                    lastTestZIndices = testZIndices;
                } else {
                    list->setVertexBuffers(0, rectVertexViews.data(), 3, inputSlots.data());
                    list->setIndexBuffer(nullptr);
                }
                lastType = ins.type;
            }
            const strata::RenderRect& sc = ins.scissor;
            // Leaving here keeps an empty draw from changing scissor, depth mode or pipeline.
            if (sc.left >= sc.right || sc.top >= sc.bottom) break;
            if (depth) {
                const uint32_t omL = ins.renderParams.omL;
                if ((omL & DecalDepthBits) == DecalDepthBits && !depthRead) setDepthMode(true);
                else if ((omL & DepthUpdateBit) && depthRead) setDepthMode(false);
            }
            if (sc.left != lastScissor.left || sc.top != lastScissor.top || sc.right != lastScissor.right ||
                sc.bottom != lastScissor.bottom) {
                list->setScissors(&sc, 1);
                lastScissor = sc;
            }
            if (ins.pipeline != lastPipeline) {
                list->setPipeline(ins.pipeline);
                lastPipeline = ins.pipeline;
            }
            RasterParams push;
            // n addresses the instruction and its render index entry alike, through which the
            // shaders find the draw's data.
            push.renderIndex = n;
            push.screenScale = ins.screenScale;
            push.screenOffset = ins.screenOffset;
            list->setGraphicsPushConstants(0, &push, 0, sizeof(push));
            const uint32_t count = 3 * ins.triangleCount;
            auto draw = [&] {
                if (ins.type == IndexedTriangles) list->drawIndexedInstanced(count, 1, ins.start, 0, 0);
                else list->drawInstanced(count, 1, ins.start, 0);
            };
            draw();
            // The same triangles are drawn again with the noise pipelines, either one alternative
            // pass or an adding and a subtracting one.
            if (ins.instructionFlags & DitherNoise) {
                if (ins.instructionFlags & DitherNoiseAlt) {
                    list->setPipeline(ditherNoiseSubAltPipeline);
                    draw();
                } else {
                    list->setPipeline(ditherNoiseAddPipeline);
                    draw();
                    list->setPipeline(ditherNoiseSubPipeline);
                    draw();
                }
                // The noise pipelines replaced the draw's own, so the next draw has to bind again.
                lastPipeline = nullptr;
            }
            break;
        }
        case Clear: {
            const RenderTarget* target = colorTarget ? colorTarget : s.depthTarget;
            if (!target) break;
            const strata::RenderRect& rect = ins.clearRect;
            if (colorTarget) {
                // A rectangle matching the target exactly is passed as none at all, which clears
                // everything; an empty partial one is dropped.
                const bool whole = rect.left == 0 && rect.top == 0 && rect.right == int32_t(target->width) &&
                                   rect.bottom == int32_t(target->height);
                if (!whole && (rect.left >= rect.right || rect.top >= rect.bottom)) break;
                const strata::RenderColor color{ins.clearColor.x, ins.clearColor.y, ins.clearColor.z,
                                                ins.clearColor.w};
                list->clearColor(0, color, whole ? nullptr : &rect, whole ? 0 : 1);
            } else {
                list->clearDepth(true, false, ins.clearColor.x, 0);
            }
            break;
        }
        // Runs the compute pass that fills the index buffer for the tested draws after it. Without
        // a depth target it still runs, reading the dummy in the read set.
        case VertexTestZ: {
            if (!draws) break;
            if (depth) {
                // The pass reads the depth target in a compute program, which the graphics transitions
                // of the decal draws do not wait for.
                const strata::RenderTextureBarrier barrier{depth, RenderTextureLayout::DEPTH_READ};
                list->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, &barrier, 1);
                if (!depthRead) {
                    list->setFramebuffer(s.depthReadFramebuffer.get());
                    depthRead = true;
                    list->setGraphicsDescriptorSet(r.readDepthSet->descriptorSet.get(), 3);
                }
            }
            const ShaderRecord& record = colorTarget->multisampling.sampleCount > 1 ? shaderLibrary->rspVertexTestZMS
                                                                                     : shaderLibrary->rspVertexTestZ;
            // The buffer is made writable for the dispatch and readable again afterwards, so the
            // draws fetch finished indices.
            const strata::RenderBufferBarrier toWrite{testZIndexBuffer, BufferWrite};
            list->barriers(RenderBarrierStage::COMPUTE, &toWrite, 1, nullptr, 0);
            list->setPipeline(record.pipeline.get());
            list->setComputePipelineLayout(record.pipelineLayout.get());
            list->setComputePushConstants(0, &ins.testZConstants, 0, sizeof(ins.testZConstants));
            list->setComputeDescriptorSet(vertexTestZSet->descriptorSet.get(), 0);
            list->setComputeDescriptorSet(r.readDepthSet->descriptorSet.get(), 1);
            // One group handles the run; how many indices it treats is in the constants, whose
            // count addFramebuffer summed up.
            list->dispatch(1, 1, 1);
            const strata::RenderBufferBarrier toRead{testZIndexBuffer, BufferRead};
            list->barriers(RenderBarrierStage::GRAPHICS, &toRead, 1, nullptr, 0);
            // The compute pass replaced pipeline and descriptor bindings, so the graphics state is
            // bound again and the cached values are reset; otherwise the next draw would skip
            // calls it needs.
            bindGraphicsState(list, r, depthRead);
            lastType = NoOperation;
            lastTestZIndices = false;
            lastScissor = {};
            lastPipeline = nullptr;
            break;
        }
        default:
            break;
        }
    }
}

} // namespace Tessera
