/*
 * Draws the pairs of a workload while the caller waits and leaves their colour and depth rows in
 * RDRAM. renderToRAM first brings the targets of the drawing pairs to their sizes, then walks the
 * pairs, resolves their textures and calls renderFramebufferPairs at each cut and once at the end.
 * Each such batch is recorded, executed, waited for and written back before the next one opens.
 * batch_ carries the progress from batch to batch, while scratch holds the target lists.
 * resolvePairTarget is repeated in every pass instead of being stored, so the passes agree on
 * which pairs are skipped.
 */
#include "tessera/state/state.hpp"

#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/textures/texture_cache.hpp"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace Tessera {

namespace {

constexpr float2 NativeScale{1.0f, 1.0f};
constexpr uint8_t DepthFormat = 5;

// Scratch of one full synchronisation, per thread like the workload thread's own.
struct RenderScratch {
    // A set, because several pairs may draw to one target and its framebuffers need dropping only
    // once. dropChangedFramebuffers empties it.
    std::unordered_set<RenderTarget*> changedTargets;
    // Colour target first, the depth target bound with it second. The list outlives the sizing
    // pass, so a later drop can match the sizes again after framebuffer operations have changed a
    // target.
    std::vector<std::pair<RenderTarget*, RenderTarget*>> couples;
    std::vector<BufferUploader*> uploaders;
};

// Holds plain pointers that own nothing, so renderToRAM clears the lists before it gathers new
// ones.
thread_local RenderScratch scratch;

// Rounds a quarter-pixel edge up to whole pixels, with negative results held at 0: 5 becomes (5 +
// 3) >> 2 = 2, while 4 stays 1. Used for right and bottom edges, so a partly covered pixel counts.
uint32_t pixelsUp(int32_t quarterPixels) { return uint32_t(std::max(0, (quarterPixels + 3) >> 2)); }
// The counterpart for left and top edges: 7 becomes 1, and a negative edge becomes 0.
uint32_t pixelsDown(int32_t quarterPixels) { return uint32_t(std::max(0, quarterPixels >> 2)); }

// Targets that changed size no longer match the framebuffers made on them.
void dropChangedFramebuffers(FramebufferStorage& cache, RenderWorker* worker) {
    // A colour target may have grown after its depth partner was sized, for instance through a
    // later pair, so the depth follows the colour here. It joins the set before the removal below,
    // which then covers both.
    for (auto& [color, depth] : scratch.couples) {
        if (depth->resize(worker, color->width, color->height)) scratch.changedTargets.insert(depth);
    }
    for (RenderTarget* target : scratch.changedTargets) cache.removeTarget(target);
    scratch.changedTargets.clear();
}

} // namespace

// Decides before which pairs the batch must end. With GPU copies the pair's own flag counts;
// without them the flag is overwritten so that every pair after the first reads from RAM. Three
// pairs then give false, true, true, which is one pair per batch.
void State::markBatchCuts(Workload& target, bool copyWithGPU, std::vector<bool>& cuts) {
    cuts.assign(target.fbPairCount, false);
    for (uint32_t i = 0; i < target.fbPairCount; ++i) {
        FramebufferPair& pair = target.fbPairs[i];
        if (!copyWithGPU) pair.readsFramebufferFromRAM = i != 0;
        cuts[i] = pair.readsFramebufferFromRAM != 0;
    }
}

// Works out framebuffers, targets, row ranges and the cache key of one pair, or returns false if
// it draws nothing. It resizes no target, only states the size needed, so it can be called again
// for the same pair while drawing and writing back.
bool State::resolvePairTarget(uint32_t pairIndex, PairTarget& t) {
    const FramebufferPair& pair = workload->fbPairs[pairIndex];
    if (pair.drawRect.isEmpty()) return false;
    t = PairTarget{};
    t.colorHeight = pixelsUp(pair.drawRect.lry);
    t.colorWidth = pair.colorWidth;
    // A draw that stays within row 0 only needs pixels up to its right edge: lry 4 and lrx 257
    // give 1 row of 65 pixels in a framebuffer 320 wide. Taller draws take whole rows.
    if (t.colorHeight < 2) t.colorWidth = std::min<uint32_t>(pixelsUp(pair.drawRect.lrx), pair.colorWidth);
    t.colorFramebuffer = &framebufferManager.get(pair.colorAddress, pair.colorSiz, pair.colorWidth, t.colorHeight);
    if (pair.depthCompare || pair.depthUpdate) {
        // With an empty depth rect depthWidth keeps its default, and the later tests against 0
        // then skip the depth copy and write-back although the depth target is still bound.
        if (!pair.depthRect.isEmpty()) {
            t.depthWidth = pixelsUp(pair.depthRect.lry) < 2
                               ? std::min<uint32_t>(pixelsUp(pair.depthRect.lrx), pair.colorWidth)
                               : pair.colorWidth;
        }
        t.depthFramebuffer = &framebufferManager.get(pair.depthAddress, 2, pair.colorWidth, t.colorHeight);
        t.depthFramebuffer->usedAsDepth = true;
    }
    t.colorTop = pixelsDown(pair.drawRect.uly);
    t.colorBottom = pixelsUp(pair.drawRect.lry);
    if (t.depthWidth != 0) {
        t.depthTop = pixelsDown(pair.depthRect.uly);
        t.depthBottom = pixelsUp(pair.depthRect.lry);
    }
    const Framebuffer& color = *t.colorFramebuffer;
    const RenderTargetKey colorKey{color.address, color.width, color.siz, 1};
    t.colorTarget = renderTargetManager.get(colorKey);
    // The largest of the sizes in use, so a target is not asked to shrink and colour and depth get
    // equal dimensions. A colour target 240 high with a depth target 256 high asks for 256 on
    // both.
    t.requiredWidth = std::max(t.colorTarget->width, color.width);
    t.requiredHeight = std::max(t.colorTarget->height, t.colorHeight);
    // The colour key fills the front of the array and the depth key follows it. The dummy depth
    // target has no part in the key, so framebuffers made on it must be dropped explicitly when it
    // changes.
    std::memcpy(t.keys.data(), &colorKey, sizeof(colorKey));
    if (t.depthFramebuffer) {
        const Framebuffer& depth = *t.depthFramebuffer;
        const RenderTargetKey depthKey{depth.address, depth.width, depth.siz, 2};
        t.depthTarget = renderTargetManager.get(depthKey);
        t.requiredWidth = std::max(t.requiredWidth, t.depthTarget->width);
        t.requiredHeight = std::max(t.requiredHeight, t.depthTarget->height);
        std::memcpy(t.keys.data() + sizeof(colorKey), &depthKey, sizeof(depthKey));
    }
    return true;
}

// Opens the command list that renderFramebufferPairs closes, so the two are called in turn.
// Releasing the changes of the previous batch relies on that batch having waited for the worker.
void State::beginRenderBatch() {
    framebufferChangePool.releaseAll();
    framebufferWorker->commandList->begin();
    framebufferManager.resetReinterpretSets();
    framebufferRenderer->resetFramebuffers(framebufferWorker, false, renderTargetManager.multisampling,
                                           workload->renderFactor);
    batch_.drawn = 0;
}

// Takes the positions at which the workload's loads and tiles start; the cursors in batch_ advance
// from there as textures are resolved. Sizing covers all drawing pairs before the first batch, so
// that a larger later pair does not resize a target between earlier draws.
void State::renderToRAM(uint32_t loadStart, uint32_t tileStart) {
    if (!canRenderToRAM()) return;
    RenderWorker* worker = framebufferWorker;
    Workload& w = *workload;
    scratch.changedTargets.clear();
    scratch.couples.clear();
    scratch.uploaders.clear();
    batch_ = RenderBatch{};
    batch_.tileUploadStart = tileStart;
    batch_.loadCursor = loadStart;
    batch_.tileCursor = tileStart;

    for (uint32_t i = 0; i < w.fbPairCount; ++i) {
        PairTarget t;
        if (!resolvePairTarget(i, t)) continue;
        t.colorFramebuffer->storage.reset();
        if (t.colorTarget->resize(worker, t.requiredWidth, t.requiredHeight)) {
            scratch.changedTargets.insert(t.colorTarget);
            // A resized target no longer counts as holding any rows, which makes the recording
            // pass clear it and load the framebuffer from RDRAM again.
            t.colorFramebuffer->syncedRows = 0;
        }
        if (t.depthFramebuffer) {
            t.depthFramebuffer->storage.reset();
            scratch.couples.emplace_back(t.colorTarget, t.depthTarget);
            if (t.depthTarget->resize(worker, t.requiredWidth, t.requiredHeight)) {
                scratch.changedTargets.insert(t.depthTarget);
                t.depthFramebuffer->syncedRows = 0;
            }
        } else {
            if (!dummyDepthTarget) {
                dummyDepthTarget = std::make_unique<RenderTarget>(0, 2, renderTargetManager.multisampling,
                                                                  renderTargetManager.usesHDR);
                dummyDepthTarget->setupDepth(worker, t.requiredWidth, t.requiredHeight);
                scratch.changedTargets.insert(dummyDepthTarget.get());
            }
            if (dummyDepthTarget->resize(worker, t.requiredWidth, t.requiredHeight))
                scratch.changedTargets.insert(dummyDepthTarget.get());
            scratch.couples.emplace_back(t.colorTarget, dummyDepthTarget.get());
        }
    }
    dropChangedFramebuffers(*framebufferCache, worker);
    // Textures the cache retires meanwhile stay until the frame's draws are done: full
    // synchronisation lets go of them after it has taken the cache's eviction report.
    if (setupRecord.textureCache) setupRecord.textureCache->incrementLock();

    beginRenderBatch();
    std::vector<bool> cuts;
    markBatchCuts(w, copyWithGPU, cuts);
    for (uint32_t i = 0; i < w.fbPairCount; ++i) {
        // The pairs before i must be back in RDRAM before the textures of pair i are resolved.
        // With four pairs and a cut at 2, pairs 0 and 1 are rendered here and 2 and 3 by the call
        // after the loop.
        if (cuts[i]) {
            renderFramebufferPairs(i);
            beginRenderBatch();
        }
        resolveTextures(w, w.fbPairs[i], batch_.loadCursor, batch_.tileCursor);
    }
    renderFramebufferPairs(w.fbPairCount);
}

// Renders the pairs from batch_.rendered up to, but not including, end. Needs an open command list
// and resolved textures for those pairs; on return the list has been executed and RDRAM holds the
// results.
void State::renderFramebufferPairs(uint32_t end) {
    RenderWorker* worker = framebufferWorker;
    Workload& w = *workload;
    const uint32_t start = batch_.rendered;
    TextureCache* cache = setupRecord.textureCache;
    const RdramView ram = rdramView();

    // Preparing operations can change targets too. This has to be finished for the whole batch
    // before framebuffers are fetched below, since dropping one later would leave the renderer
    // with a pointer to a removed entry.
    for (uint32_t j = start; j < end; ++j) {
        framebufferManager.prepareOperations(worker, w.fbPairs[j].operationsBefore, NativeScale, renderTargetManager,
                                             &scratch.changedTargets);
        framebufferManager.prepareOperations(worker, w.fbPairs[j].operationsAfter, NativeScale, renderTargetManager,
                                             &scratch.changedTargets);
    }
    if (!scratch.changedTargets.empty()) dropChangedFramebuffers(*framebufferCache, worker);

    for (uint32_t j = start; j < end; ++j) {
        PairTarget t;
        if (!resolvePairTarget(j, t)) continue;
        RenderTarget* depth = t.depthTarget ? t.depthTarget : dummyDepthTarget.get();
        FramebufferRenderer::AddParams params;
        params.worker = worker;
        params.storage = &framebufferCache->get(t.keys, t.colorTarget, depth);
        params.workload = &w;
        params.pairIndex = j;
        params.nativeWidth = params.targetWidth = w.fbPairs[j].colorWidth;
        params.nativeHeight = params.targetHeight = t.colorHeight;
        params.shaderCache = setupRecord.rasterShaderCache;
        params.resolutionScale = NativeScale;
        if (setupRecord.emulatorConfig) {
            params.ditherNoisePasses = setupRecord.emulatorConfig->postBlendNoise;
            params.ditherNoiseAlternative = setupRecord.emulatorConfig->postBlendNoiseNegative;
        }
        params.maxDrawCalls = w.fbPairs[j].drawCallCount;
        framebufferRenderer->addFramebuffer(params);
    }

    if (cache) {
        // The queue is drained first, so the renderer takes over the cache's textures, and
        // resolves tiles against them, after their uploads are through.
        cache->waitForUploadQueue();
        framebufferRenderer->updateTextureCache(cache);
    }
    scratch.uploaders.clear();
    std::vector<GPUTile>& gpuTiles = w.drawData.gpuTiles;
    // Only tiles resolved since the last upload are sent, bounded by the array: start 10, cursor
    // 25 and 20 tiles in the array send tiles 10 to 19.
    const uint32_t tileEnd = std::min<uint32_t>(batch_.tileCursor, uint32_t(gpuTiles.size()));
    if (batch_.tileUploadStart < tileEnd && cache && setupRecord.tileUploader) {
        framebufferRenderer->resolveTiles(&w.drawData.textureTiles[batch_.tileUploadStart],
                                          tileEnd - batch_.tileUploadStart, &gpuTiles[batch_.tileUploadStart],
                                          framebufferManager, cache, w.startNumber);
        setupRecord.tileUploader->queueUploads(
            worker, {{gpuTiles.data(), batch_.tileUploadStart, tileEnd, sizeof(GPUTile),
                      strata::RenderBufferFlag::UNORDERED_ACCESS, {}, &w.drawBuffers[DrawBufferSlots::GPUTiles]}});
        batch_.tileUploadStart = tileEnd;
        scratch.uploaders.push_back(setupRecord.tileUploader);
    }
    RSPProcessor* vertexProcessor = nullptr;
    RSPOutputBuffers outputs;
    // Draw data, transforms and vertex processing are recorded with the first batch only. Later
    // batches draw from the same output buffers and upload just their new tiles.
    if (!batch_.uploadsRecorded) {
        for (BufferUploader* uploader : {setupRecord.drawDataUploader, setupRecord.transformUploader})
            if (uploader) scratch.uploaders.push_back(uploader);
        if (!w.drawData.worldIndices.empty() && rspProcessor && rspProcessor->processSet) {
            vertexProcessor = rspProcessor.get();
            outputs.positions.buffer = w.outputBuffers[0].buffer.get();
            outputs.texcoords.buffer = w.outputBuffers[1].buffer.get();
            outputs.colors.buffer = w.outputBuffers[2].buffer.get();
        }
        batch_.uploadsRecorded = true;
    }
    framebufferRenderer->endFramebuffers(worker, w);
    framebufferRenderer->recordSetup(worker, scratch.uploaders, vertexProcessor, vertexProcessor ? &outputs : nullptr);

    for (uint32_t j = start; j < end; ++j) {
        FramebufferPair& pair = w.fbPairs[j];
        // Operations are recorded even for a pair that draws nothing; only the drawing part
        // depends on resolvePairTarget.
        framebufferManager.executeOperations(worker, w.texturePool, &w.fbChanges, shaderLibrary, cache,
                                             pair.operationsBefore, renderTargetManager, NativeScale, j, w.startNumber);
        PairTarget t;
        if (resolvePairTarget(j, t)) {
            // Brings a framebuffer's latest contents into its target: moved over from the target of
            // the other kind, or its RDRAM rows that the target does not hold yet.
            auto bringContents = [&](Framebuffer& framebuffer, RenderTarget* target, uint32_t kind, bool changed,
                                     uint8_t fmt) {
                bool copied = false;
                if (changed) {
                    framebuffer.lastUsage = 0;
                    framebuffer.drawnRect.reset();
                } else if (framebuffer.lastUsage != 0 && framebuffer.lastUsage != kind) {
                    // The same memory was last written as the other kind, whose key differs only
                    // in its last field. Just the drawn area moves over, widened to whole pixels:
                    // ulx 6 and lrx 9 cover pixels 1 and 2.
                    auto source = renderTargetManager.targets.find(
                        RenderTargetKey{framebuffer.address, framebuffer.width, framebuffer.siz, framebuffer.lastUsage}
                            .hash());
                    if (source != renderTargetManager.targets.end() && !source->second->isEmpty()) {
                        const FixedRect& area = framebuffer.drawnRect;
                        const uint32_t left = pixelsDown(area.ulx), top = pixelsDown(area.uly);
                        const uint32_t right = std::min(pixelsUp(area.lrx), target->width);
                        const uint32_t bottom = std::min(pixelsUp(area.lry), target->height);
                        if (left < right && top < bottom)
                            target->copyFromTarget(worker, source->second.get(), left, top, right - left,
                                                   bottom - top, shaderLibrary);
                        framebuffer.lastUsage = 0;
                        framebuffer.drawnRect.reset();
                        copied = true;
                    }
                }
                if ((!copied && framebuffer.syncedRows == 0) || changed) {
                    if (kind == 2) target->clearDepthTarget(worker);
                    else target->clearColorTarget(worker);
                    framebuffer.syncedRows = 0;
                }
                bool uploaded = false;
                if (framebuffer.syncedRows < framebuffer.height) {
                    const uint32_t rowBytes = Tessera::rowBytes(pair.colorWidth, framebuffer.siz);
                    // Starts at the first row the target lacks. With 640 bytes a row, 200 rows
                    // held and a height of 240, that is 128000 bytes in, with 25600 to load. The
                    // 64-bit sum cannot wrap before it is compared with the memory size.
                    const uint64_t from = uint64_t(framebuffer.address) + uint64_t(rowBytes) * framebuffer.syncedRows;
                    uint64_t length = uint64_t(rowBytes) * (framebuffer.height - framebuffer.syncedRows);
                    // Rows past mapped memory are left out.
                    length = from < rdramSize ? std::min<uint64_t>(length, rdramSize - from) : 0;
                    if (length > 0) w.fbChanges.append(j, uint32_t(from), rdram + from, uint32_t(length));
                    FramebufferChange* change = framebuffer.uploadSnapshotRows(
                        worker, w.fbChanges, w.texturePool, kind, fmt, j, framebuffer.syncedRows,
                        framebuffer.height - framebuffer.syncedRows, shaderLibrary->usesHDR, shaderLibrary);
                    if (change) {
                        target->copyFromChanges(worker, *change, framebuffer.width, change->rows,
                                                framebuffer.syncedRows, shaderLibrary);
                        uploaded = true;
                    }
                    // Set even when no change came back, so rows that lie outside memory are not
                    // tried again for the next pair.
                    framebuffer.syncedRows = framebuffer.height;
                }
                return uploaded;
            };
            Framebuffer& color = *t.colorFramebuffer;
            bringContents(color, t.colorTarget, 1, pair.colorChanged != 0, pair.colorFmt);
            bool depthLastColor = false, depthUploaded = false;
            if (t.depthFramebuffer) {
                // Read before bringContents, which resets lastUsage when it moves the contents
                // over.
                depthLastColor = t.depthFramebuffer->lastUsage == 1;
                depthUploaded =
                    bringContents(*t.depthFramebuffer, t.depthTarget, 2, pair.depthChanged != 0, DepthFormat);
            }

            // Counts added framebuffers, not pairs. If pair 1 of three is empty, pair 2 is the
            // renderer's entry 1, which works because the adding loop skips the same pairs.
            framebufferRenderer->recordFramebuffer(worker, batch_.drawn++);
            framebufferManager.nextPair();
            color.drawnRect.merge(pair.drawRect);
            color.lastUsage = 1;
            // A pair that merely compares against depth already in place leaves the drawn area
            // alone. Contents that were just loaded, moved over from colour or updated by the draw
            // make the depth target the latest holder.
            if (t.depthFramebuffer && t.depthWidth != 0 && (depthUploaded || depthLastColor || pair.depthUpdate)) {
                t.depthFramebuffer->drawnRect.merge(pair.depthRect);
                t.depthFramebuffer->lastUsage = 2;
            }
            color.storage.copyFromTarget(worker, t.colorTarget, t.colorWidth, t.colorTop, t.colorBottom, color.siz,
                                         pair.colorFmt, color.ditherMode(), readbackCounter++, shaderLibrary);
            if (t.depthWidth != 0) {
                Framebuffer& depthFramebuffer = *t.depthFramebuffer;
                depthFramebuffer.storage.copyFromTarget(worker, t.depthTarget, t.depthWidth, t.depthTop, t.depthBottom,
                                                        depthFramebuffer.siz, DepthFormat,
                                                        depthFramebuffer.ditherMode(), readbackCounter++,
                                                        shaderLibrary);
            }
        }
        framebufferManager.executeOperations(worker, w.texturePool, &w.fbChanges, shaderLibrary, cache,
                                             pair.operationsAfter, renderTargetManager, NativeScale, j, w.startNumber);
    }

    worker->commandList->end();
    // The uploaders must have finished filling their data before the GPU starts on it, and the
    // wait after execution is needed because the loop below reads the copied rows on the CPU.
    framebufferRenderer->waitForUploaders();
    worker->execute();
    worker->wait();

    for (uint32_t j = start; j < end; ++j) {
        PairTarget t;
        if (!resolvePairTarget(j, t)) continue;
        Framebuffer& color = *t.colorFramebuffer;
        color.writeBackToRdram(ram, t.colorWidth, t.colorTop, std::min(color.height, t.colorBottom));
        if (t.depthWidth != 0) {
            Framebuffer& depth = *t.depthFramebuffer;
            depth.writeBackToRdram(ram, t.depthWidth, t.depthTop, std::min(depth.height, t.depthBottom));
        }
    }
    // The next batch begins here, so no pair is rendered twice.
    batch_.rendered = end;
}

} // namespace Tessera
