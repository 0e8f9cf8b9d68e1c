/*
 * Carries out a list of framebuffer operations in two passes over the same list. The prepare pass
 * sizes the tile copies and the render targets they read, and leaves marks in the tile copies
 * about what was newly made or has to be skipped. The execute pass must come second: it updates
 * the render targets while it walks the list, but only collects the tile copy draws and the
 * reinterpretation dispatches. After the walk it records the draws first and the dispatches
 * second, since a dispatch may read a texture that one of the draws fills.
 */
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include "tessera/targets/render_target.hpp"
#include "tessera/textures/texture.hpp"
#include "tessera/textures/texture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessera {

namespace {

using strata::RenderTextureBarrier;
using strata::RenderTextureLayout;

// Upper limit for each scaled side. It is a multiple of 32, so rounding a clamped side up to 32
// cannot pass it.
constexpr uint32_t MaxTextureSide = 16384;
// Palette lookups index up to 4096 bytes; a placeholder of that size keeps every read inside it.
constexpr uint32_t DummyTLUTBytes = 4096;

// 32 stays 32 and 33 becomes 64, so a tile copy that grows by a few pixels can often keep its
// texture.
uint32_t roundUp32(uint32_t value) { return (value + 31) & ~31u; }

// Rounds to the nearest pixel and then clamps: 321 pixels at scale 1.5 give 481.5 and so 482.
// Sizes pass a low of 1, because a texture side must not be zero, while origins pass 0.
uint32_t scaledSide(uint32_t pixels, float scale, uint32_t low) {
    return uint32_t(std::clamp<long>(std::lround(float(pixels) * scale), long(low), long(MaxTextureSide)));
}

// One tile copy held back until the walk is over. The pointers are borrowed from the tile copies
// and render targets, so none of those may be remade before the draws are recorded.
struct TileCopyDraw {
    strata::RenderTexture* tileTexture = nullptr;
    strata::RenderFramebuffer* framebuffer = nullptr;
    strata::RenderDescriptorSet* sourceSet = nullptr;
    // The position is in scaled pixels of the source target; the size is what remains after
    // clipping to that target.
    float origin[2] = {};
    float size[2] = {};
};

// The reinterpretation program's push constants.
struct ReinterpretConstants {
    uint32_t resolution[2] = {};
    // Source width divided by destination width: 2 when the destination is half as wide.
    float horizontalScale = 1.0f;
    uint32_t sourceSiz = 0, sourceFmt = 0, destinationSiz = 0, destinationFmt = 0;
    // 0 means no palette; otherwise it is the palette format plus one.
    uint32_t paletteMode = 0;
    uint32_t destinationKind = 0;
    uint32_t seed = 0;
    uint32_t origin[2] = {};
    uint32_t usesHDR = 0;
};
// Thirteen fields of four bytes leave no padding. The struct is handed over as raw memory, so a
// new or reordered field has to be matched in the shader.
static_assert(sizeof(ReinterpretConstants) == 52);

// The constants are held by value because the operation's other values are not looked up again
// when the dispatch is recorded.
struct ReinterpretDispatch {
    strata::RenderTexture* destination = nullptr;
    strata::RenderDescriptorSet* set = nullptr;
    ReinterpretConstants constants;
};

// Work lists of one call, per thread so that the workload thread and the state can record at once.
struct OperationScratch {
    // Textures that have never been in a known layout and need a first transition before use.
    std::vector<strata::RenderTexture*> newTextures;
    std::vector<TileCopyDraw> draws;
    // Holds each target once, however many tiles are copied from it, so that it gets a single
    // barrier.
    std::vector<RenderTarget*> sourceTargets;
    std::vector<ReinterpretDispatch> dispatches;
    std::vector<RenderTextureBarrier> barriers;

    // Runs at the start of each execution, so pointers from an earlier batch are never followed.
    // The vectors keep their capacity for the next batch.
    void clear() {
        newTextures.clear();
        draws.clear();
        sourceTargets.clear();
        dispatches.clear();
        barriers.clear();
    }
};

thread_local OperationScratch scratch;

// Kind 1 is the color target and 2 the depth target, so one framebuffer can own both. Height is
// not in the key: a framebuffer that gets taller finds its old target again and resizes it.
RenderTargetKey keyOf(const Framebuffer& framebuffer, uint32_t kind) {
    return {framebuffer.address, framebuffer.width, framebuffer.siz, kind};
}

// Makes the tile copy's texture (and its framebuffer) big enough for its scaled size; a texture
// that grows is made anew, since the copy is rewritten whole.
void ensureTileTexture(RenderWorker* worker, TileCopy& copy, strata::RenderFormat format) {
    // Only growth forces a new texture. A smaller copy keeps the larger one, so code that needs
    // the used area must read width and height, not textureWidth and textureHeight.
    if (copy.texture && (copy.textureWidth < copy.width || copy.textureHeight < copy.height)) {
        // The framebuffer refers to the texture, so it goes first.
        copy.framebuffer.reset();
        copy.texture.reset();
    }
    if (!copy.texture) {
        // A copy of 100 by 50 gets a texture of 128 by 64.
        copy.textureWidth = roundUp32(copy.width);
        copy.textureHeight = roundUp32(copy.height);
        copy.texture = worker->device->createTexture(
            describeTexture2D(copy.textureWidth, copy.textureHeight, format,
                              strata::RenderTextureFlag::RENDER_TARGET | strata::RenderTextureFlag::UNORDERED_ACCESS));
        // The copy is left without a texture, which the execute pass tests for before it uses one.
        if (!copy.texture) return;
        copy.texture->setName("Tile Copy #" + std::to_string(copy.id));
        // Asks the execute pass for the first layout transition; it clears the mark once the
        // texture is on its list.
        copy.newTexture = true;
    }
    if (!copy.framebuffer) {
        const strata::RenderTexture* color = copy.texture.get();
        strata::RenderFramebufferDesc desc;
        // Points at a local variable, which only has to live until createFramebuffer returns.
        desc.colorAttachments = &color;
        desc.colorAttachmentsCount = 1;
        copy.framebuffer = worker->device->createFramebuffer(desc);
    }
}

// Sizes a framebuffer's render target for the scale; true when that made or grew it.
bool sizeTarget(RenderWorker* worker, RenderTarget* target, const Framebuffer& framebuffer, float2 scale) {
    // The scale is stored only when the resize changed something. The result matters to the
    // caller, because a target just made or grown needs its contents filled in again.
    uint32_t width = 0, height = 0, misalign = 0;
    RenderTarget::computeScaledSize(framebuffer.width, framebuffer.height, scale, width, height, misalign);
    if (!target->resize(worker, width, height)) return false;
    target->resolutionScale = float4(scale.x, scale.y, 0.0f, 0.0f);
    return true;
}

// The target as a sampled texture: resolved first when it is multisampled.
strata::RenderDescriptorSet* prepareForSampling(RenderWorker* worker, RenderTarget* target,
                                                const ShaderLibrary* shaderLibrary) {
    // Resolved on every call, since the target may have been drawn to since the last one. The
    // descriptor set, in contrast, is built once and kept with the target.
    if (target->multisampling.sampleCount > 1) target->resolveTarget(worker, shaderLibrary);
    if (!target->samplingSet) {
        auto set = std::make_unique<TargetSamplingDescriptorSet>(worker->device);
        if (set->descriptorSet)
            set->descriptorSet->setTexture(set->texture, target->getResolvedTexture(), RenderTextureLayout::SHADER_READ,
                                           target->getResolvedTextureView());
        target->samplingSet = std::move(set);
    }
    // Null when the descriptor set could not be made; the caller then leaves out the draw.
    return target->samplingSet->descriptorSet.get();
}

// Clears a target made for this batch and fills it with the framebuffer's RAM as the pair saw it.
void fillNewTarget(RenderWorker* worker, RenderTarget* target, Framebuffer& framebuffer, uint32_t kind,
                   FramebufferChangePool& pool, const RamSnapshotStore* snapshots, uint32_t pairIndex,
                   const ShaderLibrary* shaderLibrary) {
    // The clear comes first because the upload may cover only some of the rows, or none.
    if (kind == 2) target->clearDepthTarget(worker);
    else target->clearColorTarget(worker);
    // Without snapshots the target simply stays cleared.
    if (!snapshots) return;
    // Depth is always read as format 5, whatever color format the framebuffer carries at the
    // moment.
    const uint32_t fmt = kind == 2 ? 5 : framebuffer.format;
    FramebufferChange* change = framebuffer.uploadSnapshotRows(worker, *snapshots, pool, kind, fmt, pairIndex, 0,
                                                               framebuffer.height, shaderLibrary->usesHDR,
                                                               shaderLibrary);
    // Copies only the rows the upload reports; a null change leaves the cleared contents in place.
    if (change) target->copyFromChanges(worker, *change, framebuffer.width, change->rows, 0, shaderLibrary);
}

} // namespace

// Lays out one tile copy in scaled pixels and makes sure that its texture and its source targets
// are large enough. Nothing is drawn here. The prepared set may be null; otherwise it receives the
// targets that were made or grown.
void FramebufferManager::prepareTileCopy(RenderWorker* worker, const FramebufferOperation::CreateTileCopy& operation,
                                         float2 scale, RenderTargetManager& targets,
                                         std::unordered_set<RenderTarget*>* prepared) {
    // Adds an entry when the id is new, so there is a place for the skip mark even if the
    // framebuffer is missing.
    TileCopy& copy = tileCopies[operation.id];
    Framebuffer* framebuffer = find(operation.address);
    if (!framebuffer) {
        // The other fields keep their earlier values; the execute pass sees the mark and ignores
        // the copy.
        copy.skip = true;
        return;
    }
    const TileRegion& region = operation.region;
    copy.id = operation.id;
    copy.address = operation.address;
    // At scale 2, a region from 10 to 42 gives a width of 64 and a left edge of 20. Even an empty
    // region gets one pixel.
    copy.width = scaledSide(region.right - region.left, scale.x, 1);
    copy.height = scaledSide(region.bottom - region.top, scale.y, 1);
    copy.left = scaledSide(region.left, scale.x, 0);
    copy.top = scaledSide(region.top, scale.y, 0);
    // Neutral addressing: no scaling, no shift and a mask that keeps every bit. It has to be
    // written each time, because an entry with this id may still hold a reinterpretation's values.
    copy.ulScaleS = copy.ulScaleT = 1;
    copy.texelShift = {0, 0};
    copy.texelMask = {0xFFFFFFFFu, 0xFFFFFFFFu};
    copy.origin = {copy.left, copy.top};
    copy.kind = region.kind;
    copy.horizontalScale = 1.0f;
    // Marks from an earlier batch must not survive, or a target with valid contents would be
    // cleared and refilled.
    copy.colorTargetCreated = copy.depthTargetCreated = copy.skip = false;
    ensureTileTexture(worker, copy, RenderTarget::colorBufferFormat(targets.usesHDR));

    RenderTarget* color = targets.get(keyOf(*framebuffer, 1));
    if (sizeTarget(worker, color, *framebuffer, scale)) {
        if (prepared) prepared->insert(color);
        // Tells the execute pass to clear and fill the target. If two copies read the same
        // framebuffer, only the one whose resize changed the target carries the mark, so the fill
        // is not repeated.
        copy.colorTargetCreated = true;
    }
    // The depth target is sized only for framebuffers that have been used as depth.
    if (framebuffer->usedAsDepth) {
        RenderTarget* depth = targets.get(keyOf(*framebuffer, 2));
        if (sizeTarget(worker, depth, *framebuffer, scale)) {
            if (prepared) prepared->insert(depth);
            copy.depthTargetCreated = true;
        }
    }
}

// Derives the destination's size from a source copy, which must already have its texture, either
// from an earlier operation in the list or from an earlier batch.
void FramebufferManager::prepareReinterpret(RenderWorker* worker,
                                            const FramebufferOperation::ReinterpretTile& operation,
                                            strata::RenderFormat format) {
    TileCopy& source = tileCopies[operation.sourceId];
    if (!source.texture) {
        // The destination is left as it was; the execute pass drops the operation because of the
        // source's mark.
        source.skip = true;
        return;
    }
    uint32_t width = source.width;
    float scale = 1.0f;
    // A step in siz doubles or halves the pixel size, so the same row of bytes holds half or twice
    // as many pixels. From siz 1 to 2, a width of 64 becomes 32 with scale 2; from 2 to 0 it
    // becomes 256 with scale 0.25. The height does not change.
    if (operation.sourceSiz < operation.destinationSiz) {
        const uint32_t shift = operation.destinationSiz - operation.sourceSiz;
        width >>= shift;
        scale = float(1u << shift);
    } else if (operation.sourceSiz > operation.destinationSiz) {
        const uint32_t shift = operation.sourceSiz - operation.destinationSiz;
        width <<= shift;
        scale = 1.0f / float(1u << shift);
    }
    // Taken by value before the next lookup, which can add an entry to the map, and before the
    // destination is written.
    const uint32_t height = source.height;
    const std::array<uint32_t, 2> origin = source.origin;
    const uint32_t kind = source.kind;

    TileCopy& destination = tileCopies[operation.destinationId];
    destination.id = operation.destinationId;
    destination.ulScaleS = operation.ulScaleS;
    destination.ulScaleT = operation.ulScaleT;
    destination.texelShift = operation.texelShift;
    destination.texelMask = operation.texelMask;
    // Halving a width of 1 gives 0, which is raised to 1; widening stops at the texture limit.
    destination.width = std::clamp<uint32_t>(width, 1, MaxTextureSide);
    destination.height = std::clamp<uint32_t>(height, 1, MaxTextureSide);
    destination.horizontalScale = scale;
    // Still the source tile's position in its render target, not a position inside the copy; the
    // shader receives it as a constant.
    destination.origin = origin;
    destination.kind = kind;
    // The destination is made in this batch, whatever an earlier batch decided for it; whether the
    // source was skipped is still the source's own mark.
    destination.skip = false;
    ensureTileTexture(worker, destination, format);
}

// Follows the list order, so a tile copy has to stand before the reinterpretation that reads it.
// Writes of RAM changes need no preparation.
void FramebufferManager::prepareOperations(RenderWorker* worker, const std::vector<FramebufferOperation>& operations,
                                           float2 resolutionScale, RenderTargetManager& targets,
                                           std::unordered_set<RenderTarget*>* targetsToPrepare) {
    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
        case FramebufferOperation::Type::CreateTileCopy:
            prepareTileCopy(worker, operation.createTileCopy, resolutionScale, targets, targetsToPrepare);
            break;
        case FramebufferOperation::Type::ReinterpretTile:
            prepareReinterpret(worker, operation.reinterpretTile, RenderTarget::colorBufferFormat(targets.usesHDR));
            break;
        default: break;
        }
    }
}

// Walks the list once, then records barriers, draws and dispatches in groups, which saves a layout
// change around every single operation. An operation whose tile copy, framebuffer or texture is
// absent is passed over without stopping the rest.
void FramebufferManager::executeOperations(RenderWorker* worker, FramebufferChangePool& pool,
                                           const RamSnapshotStore* snapshots, const ShaderLibrary* shaderLibrary,
                                           TextureCache* textureCache,
                                           const std::vector<FramebufferOperation>& operations,
                                           RenderTargetManager& targets, float2 resolutionScale, uint32_t pairIndex,
                                           uint64_t frame) {
    OperationScratch& work = scratch;
    work.clear();
    strata::RenderCommandList* list = worker->commandList.get();

    for (const FramebufferOperation& operation : operations) {
        switch (operation.type) {
        case FramebufferOperation::Type::WriteChanges: {
            Framebuffer* framebuffer = find(operation.writeChanges.address);
            // The last usage doubles as the target kind in the key, and 0 names no target.
            if (!framebuffer || framebuffer->lastUsage == 0) break;
            const RenderTargetKey key = keyOf(*framebuffer, framebuffer->lastUsage);
            // A plain find adds nothing, so a framebuffer that has no target does not gain an
            // empty one here.
            auto known = targets.targets.find(key.hash());
            FramebufferChange* change = pool.find(operation.writeChanges.texture);
            if (known == targets.targets.end() || known->second->isEmpty() || !change) break;
            known->second->copyFromChanges(worker, *change, framebuffer->width, change->rows, 0, shaderLibrary);
            break;
        }
        case FramebufferOperation::Type::CreateTileCopy: {
            auto found = tileCopies.find(operation.createTileCopy.id);
            if (found == tileCopies.end() || found->second.skip || !found->second.texture) break;
            TileCopy& copy = found->second;
            Framebuffer* framebuffer = find(operation.createTileCopy.address);
            if (!framebuffer) break;
            RenderTarget* color = targets.get(keyOf(*framebuffer, 1));
            if (color->isEmpty()) break;
            // The fill must precede the depth copy and the draw, which would otherwise work on a
            // target without its RAM contents.
            if (copy.colorTargetCreated)
                fillNewTarget(worker, color, *framebuffer, 1, pool, snapshots, pairIndex, shaderLibrary);
            // The newest pixels lie in the depth target, so the drawn area is first brought over
            // to the color target, the one that tiles are copied from.
            if (framebuffer->lastUsage == 2) {
                RenderTarget* depth = targets.get(keyOf(*framebuffer, 2));
                if (!depth->isEmpty()) {
                    if (copy.depthTargetCreated)
                        fillNewTarget(worker, depth, *framebuffer, 2, pool, snapshots, pairIndex, shaderLibrary);
                    const FixedRect area = framebuffer->drawnRect.scaled(resolutionScale.x, resolutionScale.y);
                    // Clipped to the color target while still signed: a negative edge would turn
                    // into a huge number in the unsigned arguments below.
                    const int32_t left = std::max(area.left(0), 0), top = std::max(area.top(0), 0);
                    const int32_t right = std::min<int32_t>(area.right(1), int32_t(color->width));
                    const int32_t bottom = std::min<int32_t>(area.bottom(1), int32_t(color->height));
                    if (left < right && top < bottom)
                        color->copyFromTarget(worker, depth, uint32_t(left), uint32_t(top), uint32_t(right - left),
                                              uint32_t(bottom - top), shaderLibrary);
                }
                // Keeps a second tile copy in this list from moving the same depth pixels over
                // again.
                framebuffer->lastUsage = 0;
                framebuffer->drawnRect.reset();
            }
            strata::RenderDescriptorSet* sourceSet = prepareForSampling(worker, color, shaderLibrary);
            if (std::find(work.sourceTargets.begin(), work.sourceTargets.end(), color) == work.sourceTargets.end())
                work.sourceTargets.push_back(color);
            // Done before the clipping test, so that a new texture gets its first layout even if
            // nothing is drawn into it.
            if (copy.newTexture) {
                work.newTextures.push_back(copy.texture.get());
                copy.newTexture = false;
            }
            // Signed 64-bit math, because the tile may start beyond the target. With a target 640
            // wide, a copy at 600 of width 100 keeps 40; one at 700 gives -60 and is dropped
            // below.
            const int64_t width = std::min<int64_t>(int64_t(copy.left) + copy.width, color->width) - copy.left;
            const int64_t height = std::min<int64_t>(int64_t(copy.top) + copy.height, color->height) - copy.top;
            if (width <= 0 || height <= 0 || !sourceSet) break;
            TileCopyDraw& draw = work.draws.emplace_back();
            draw.tileTexture = copy.texture.get();
            draw.framebuffer = copy.framebuffer.get();
            draw.sourceSet = sourceSet;
            draw.origin[0] = float(copy.left);
            draw.origin[1] = float(copy.top);
            draw.size[0] = float(width);
            draw.size[1] = float(height);
            break;
        }
        case FramebufferOperation::Type::ReinterpretTile: {
            const FramebufferOperation::ReinterpretTile& r = operation.reinterpretTile;
            auto source = tileCopies.find(r.sourceId);
            auto destination = tileCopies.find(r.destinationId);
            if (source == tileCopies.end() || source->second.skip || !source->second.texture) break;
            if (destination == tileCopies.end() || !destination->second.texture) break;
            TileCopy& d = destination->second;
            if (d.newTexture) {
                work.newTextures.push_back(d.texture.get());
                d.newTexture = false;
            }
            // Each dispatch takes a set of its own. They are recorded only after the walk, so a
            // shared set would by then hold just the last operation's textures.
            if (reinterpretSetsUsed == reinterpretSets.size())
                reinterpretSets.push_back(std::make_unique<ReinterpretDescriptorSet>(worker->device));
            ReinterpretDescriptorSet& set = *reinterpretSets[reinterpretSetsUsed++];
            if (!set.descriptorSet) break;
            strata::RenderTexture* palette = nullptr;
            uint32_t slot = 0;
            // A hash of 0 means that the tile uses no palette. A missing cache, an unknown hash or
            // a texture without tmem leaves the pointer null as well.
            if (r.tlutHash != 0 && textureCache && textureCache->useTexture(r.tlutHash, frame, slot)) {
                if (Texture* texture = textureCache->getTexture(slot)) palette = texture->tmem.get();
            }
            // The set is given a palette texture in every case, so operations without one bind the
            // placeholder too. It is made on first need and then kept.
            if (!palette) {
                if (!dummyTLUT) {
                    strata::RenderTextureDesc desc =
                        describeTexture2D(DummyTLUTBytes, 1, strata::RenderFormat::R8_UINT, 0);
                    desc.dimension = strata::RenderTextureDimension::TEXTURE_1D;
                    dummyTLUT = worker->device->createTexture(desc);
                    dummyTLUTUpload = worker->device->createBuffer(
                        {DummyTLUTBytes, strata::RenderHeapType::UPLOAD, strata::RenderBufferFlag::NONE});
                    // The texture exists but its contents are still undefined; the copy below
                    // settles that once.
                    dummyTLUTReady = false;
                }
                if (!dummyTLUT || !dummyTLUTUpload) break;
                if (!dummyTLUTReady) {
                    // Zeros, so a palette the cache no longer holds reads as black, not as old memory.
                    if (void* mapped = dummyTLUTUpload->map()) {
                        std::memset(mapped, 0, DummyTLUTBytes);
                        dummyTLUTUpload->unmap();
                    }
                    // Recorded right away, so the zeros are in place before the dispatches
                    // recorded after the walk. The layout goes to copy destination and then to
                    // shader read, as the descriptor set expects.
                    RenderTextureBarrier barrier{dummyTLUT.get(), RenderTextureLayout::COPY_DEST};
                    list->barriers(strata::RenderBarrierStage::COPY, nullptr, 0, &barrier, 1);
                    list->copyTextureRegion(strata::RenderTextureCopyLocation::Subresource(dummyTLUT.get()),
                                            strata::RenderTextureCopyLocation::PlacedFootprint(
                                                dummyTLUTUpload.get(), strata::RenderFormat::R8_UINT, DummyTLUTBytes,
                                                1, 1, DummyTLUTBytes));
                    barrier.layout = RenderTextureLayout::SHADER_READ;
                    list->barriers(strata::RenderBarrierStage::COMPUTE, nullptr, 0, &barrier, 1);
                    dummyTLUTReady = true;
                }
                palette = dummyTLUT.get();
            }
            // The layouts named here must match the barriers around the dispatches: readable for
            // the source and general for the destination, which the shader writes.
            set.descriptorSet->setTexture(set.sourceTexture, source->second.texture.get(),
                                          RenderTextureLayout::SHADER_READ);
            set.descriptorSet->setTexture(set.paletteTexture, palette, RenderTextureLayout::SHADER_READ);
            set.descriptorSet->setTexture(set.destinationTexture, d.texture.get(), RenderTextureLayout::GENERAL);
            ReinterpretDispatch& dispatch = work.dispatches.emplace_back();
            dispatch.destination = d.texture.get();
            dispatch.set = set.descriptorSet.get();
            ReinterpretConstants& k = dispatch.constants;
            // The used size and not the texture's, which may be larger after rounding.
            k.resolution[0] = d.width;
            k.resolution[1] = d.height;
            k.horizontalScale = d.horizontalScale;
            k.sourceSiz = r.sourceSiz;
            k.sourceFmt = r.sourceFmt;
            k.destinationSiz = r.destinationSiz;
            k.destinationFmt = r.destinationFmt;
            // The added one keeps palette format 0 apart from no palette at all. The mode stays
            // set when the placeholder stands in, so the lookup then reads zeros.
            k.paletteMode = r.tlutHash != 0 ? r.tlutFormat + 1 : 0;
            k.destinationKind = d.kind;
            // Varies with the tile and with the pair counter; only the low 32 bits matter, so
            // wrapping does no harm.
            k.seed = uint32_t(r.destinationId) + uint32_t(pairCounter);
            k.origin[0] = d.origin[0];
            k.origin[1] = d.origin[1];
            k.usesHDR = shaderLibrary->usesHDR ? 1 : 0;
            break;
        }
        default: break;
        }
    }

    if (!work.newTextures.empty()) {
        for (strata::RenderTexture* texture : work.newTextures)
            work.barriers.push_back({texture, RenderTextureLayout::COLOR_WRITE});
        list->barriers(strata::RenderBarrierStage::GRAPHICS, nullptr, 0, work.barriers.data(),
                       uint32_t(work.barriers.size()));
        // The same vector serves every group of barriers; without this, old transitions would be
        // issued again.
        work.barriers.clear();
    }

    // Tile textures become writable and their source targets readable in one barrier call. This
    // also covers textures kept from earlier batches, which were left in the shader read layout.
    if (!work.draws.empty()) {
        for (const TileCopyDraw& draw : work.draws)
            work.barriers.push_back({draw.tileTexture, RenderTextureLayout::COLOR_WRITE});
        for (RenderTarget* target : work.sourceTargets)
            work.barriers.push_back({target->getResolvedTexture(), RenderTextureLayout::SHADER_READ});
        list->barriers(strata::RenderBarrierStage::GRAPHICS, nullptr, 0, work.barriers.data(),
                       uint32_t(work.barriers.size()));
        work.barriers.clear();
        list->setPipeline(shaderLibrary->textureCopy.pipeline.get());
        list->setGraphicsPipelineLayout(shaderLibrary->textureCopy.pipelineLayout.get());
        // No vertex data is bound: the vertex shader has to build the triangle from the vertex
        // index alone.
        list->setVertexBuffers(0, nullptr, 0, nullptr);
        strata::RenderDescriptorSet* bound = nullptr;
        for (const TileCopyDraw& draw : work.draws) {
            list->setFramebuffer(draw.framebuffer);
            // Starts at zero, so the tile lands in the top left corner of its texture. Where to
            // read in the source comes from the origin in the push constants.
            const strata::RenderViewport viewport{0.0f, 0.0f, draw.size[0], draw.size[1], 0.0f, 1.0f};
            const strata::RenderRect scissor{0, 0, int32_t(std::lround(draw.size[0])),
                                             int32_t(std::lround(draw.size[1]))};
            list->setViewports(&viewport, 1);
            list->setScissors(&scissor, 1);
            // Neighboring draws from one target share its descriptor set, which is then bound only
            // once.
            if (draw.sourceSet != bound) {
                list->setGraphicsDescriptorSet(draw.sourceSet, 0);
                bound = draw.sourceSet;
            }
            const float constants[4] = {draw.origin[0], draw.origin[1], draw.size[0], draw.size[1]};
            list->setGraphicsPushConstants(0, constants);
            list->drawInstanced(3, 1, 0, 0);
        }
        // Compute is included in the stages because the dispatches below may read these textures.
        for (const TileCopyDraw& draw : work.draws)
            work.barriers.push_back({draw.tileTexture, RenderTextureLayout::SHADER_READ});
        list->barriers(strata::RenderBarrierStage::GRAPHICS | strata::RenderBarrierStage::COMPUTE, nullptr, 0,
                       work.barriers.data(), uint32_t(work.barriers.size()));
        work.barriers.clear();
    }

    if (!work.dispatches.empty()) {
        for (const ReinterpretDispatch& dispatch : work.dispatches)
            work.barriers.push_back({dispatch.destination, RenderTextureLayout::GENERAL});
        list->barriers(strata::RenderBarrierStage::COMPUTE, nullptr, 0, work.barriers.data(),
                       uint32_t(work.barriers.size()));
        work.barriers.clear();
        list->setPipeline(shaderLibrary->fbReinterpret.pipeline.get());
        list->setComputePipelineLayout(shaderLibrary->fbReinterpret.pipelineLayout.get());
        for (const ReinterpretDispatch& dispatch : work.dispatches) {
            list->setComputeDescriptorSet(dispatch.set, 0);
            list->setComputePushConstants(0, &dispatch.constants);
            // Rounds up to whole groups of 8 by 8 pixels: a width of 33 takes 5 groups, which span
            // 40, so the shader meets coordinates past the used size.
            list->dispatch((dispatch.constants.resolution[0] + 7) / 8, (dispatch.constants.resolution[1] + 7) / 8, 1);
        }
        // Leaves the results readable for later draws, and in the layout that a later
        // reinterpretation names for its source.
        for (const ReinterpretDispatch& dispatch : work.dispatches)
            work.barriers.push_back({dispatch.destination, RenderTextureLayout::SHADER_READ});
        list->barriers(strata::RenderBarrierStage::GRAPHICS | strata::RenderBarrierStage::COMPUTE, nullptr, 0,
                       work.barriers.data(), uint32_t(work.barriers.size()));
        work.barriers.clear();
    }
}

// Runs both passes in one call for a caller with a single batch. The sets are reset first, because
// executeOperations only takes further sets and gives none back.
void FramebufferManager::processOperations(RenderWorker* worker, FramebufferChangePool& pool,
                                           const RamSnapshotStore* snapshots, const ShaderLibrary* shaderLibrary,
                                           TextureCache* textureCache,
                                           const std::vector<FramebufferOperation>& operations,
                                           RenderTargetManager& targets, float2 resolutionScale, uint32_t pairIndex,
                                           std::unordered_set<RenderTarget*>* targetsToPrepare) {
    resetReinterpretSets();
    prepareOperations(worker, operations, resolutionScale, targets, targetsToPrepare);
    // Passes 0 as the frame number for palette lookups in the texture cache.
    executeOperations(worker, pool, snapshots, shaderLibrary, textureCache, operations, targets, resolutionScale,
                      pairIndex, 0);
}

} // namespace Tessera
