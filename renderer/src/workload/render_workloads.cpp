// One output frame of the workload thread: the interpolation jobs matching asked for, vertex
// processing, and every framebuffer pair drawn into its render targets on one command list.
#include "tessera/workload/workload_queue.hpp"

#include "tessera/app/shared_resources.hpp"
#include "tessera/textures/texture_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessera {

namespace {

// Format passed for depth contents, both when rows are uploaded and when the framebuffer's format
// is recorded after drawing.
constexpr uint8_t DepthFormat = 5;

// Coordinates are in quarter pixels and negative ones clamp to 0. For 957 this gives 240 and
// pixelsDown gives 239, so used together they cover every pixel touched.
uint32_t pixelsUp(int32_t quarterPixels) { return uint32_t(std::max(0, (quarterPixels + 3) >> 2)); }
uint32_t pixelsDown(int32_t quarterPixels) { return uint32_t(std::max(0, quarterPixels >> 2)); }

// The rectangle scaled from console pixels to the target's, as the drawn area of a framebuffer.
FixedRect scaledArea(const FixedRect& area, const float resolutionScale[2]) {
    return FixedRect::fromCoordinates(int32_t(std::floor(float(area.ulx) * resolutionScale[0])),
                                      int32_t(std::floor(float(area.uly) * resolutionScale[1])),
                                      int32_t(std::ceil(float(area.lrx) * resolutionScale[0])),
                                      int32_t(std::ceil(float(area.lry) * resolutionScale[1])));
}

} // namespace

// What setupFramebufferPair works out for one pair. renderWorkloads fills the same object anew in
// each of its three passes over the pairs, so nothing in it carries over from one pair to the
// next. The pointers refer to framebuffers and targets owned by the shared managers.
struct WorkloadQueue::PairContext {
    float scale[2] = {1.0f, 1.0f};
    uint32_t downsample = 1;
    Framebuffer* color = nullptr;
    Framebuffer* depth = nullptr;
    RenderTarget* colorTarget = nullptr;
    RenderTarget* depthTarget = nullptr;
    uint32_t width = 0, height = 0;
    uint32_t scaledWidth = 0, scaledHeight = 0, misalign = 0;
    RenderTargetKey colorKey, depthKey;
    uint32_t targetIndex = 0;
    std::array<uint8_t, 36> storageKey{};
};

// Finds the framebuffers and targets of a pair and settles its scale and size. It also writes
// scale and alignment into the targets, so it must run again before each use of a pair: two pairs
// can share a target with different settings. It returns false for a pair that draws nothing, and
// the caller must then leave the target fields alone. It never resizes a target itself.
bool WorkloadQueue::setupFramebufferPair(Workload& workload, uint32_t pairIndex, const OutputFrame& frame,
                                         PairContext& c) {
    SharedResources& shared = *setup_.shared;
    const FramebufferPair& pair = workload.fbPairs[pairIndex];
    c = PairContext{};
    c.scale[0] = configuration_.resolutionScale[0];
    c.scale[1] = configuration_.resolutionScale[1];
    c.downsample = configuration_.downsampleMultiplier;
    if (pair.drawRect.isEmpty()) return false;
    c.width = pair.colorWidth;
    c.height = pixelsUp(pair.drawRect.lry);
    // Tall images (two fields, or a frame with its copy below) at high scales would exhaust memory.
    const uint32_t limit = workload.screenHeight != 0 ? workload.screenHeight * 3 / 2 : 360;
    // With a screen height of 240 the limit is 360, so a pair 480 rows high at scale 4 is drawn at
    // scale 2, and a downsample of 2 becomes 1. Scales below 2 are left as they are.
    if (c.height >= limit && c.scale[1] >= 2.0f) {
        c.scale[0] = std::max(1.0f, c.scale[0] / 2.0f);
        c.scale[1] = std::max(1.0f, c.scale[1] / 2.0f);
        c.downsample = std::max(1u, c.downsample / 2);
    }
    // When the color image is really the depth image, c.color stays null and the depth framebuffer
    // is looked up at the color address. Code further down takes a null c.color as the sign of
    // this case.
    const bool colorIsDepth = (pair.flags & FramebufferPair::ColorIsDepthFlag) != 0;
    if (colorIsDepth || pair.depthCompare || pair.depthUpdate) {
        c.depth = &shared.framebufferManager.get(colorIsDepth ? pair.colorAddress : pair.depthAddress, 2, c.width,
                                                 c.height);
        c.depth->usedAsDepth = true;
    }
    if (!colorIsDepth) c.color = &shared.framebufferManager.get(pair.colorAddress, pair.colorSiz, c.width, c.height);
    if (c.color) {
        // The last member is the kind of use, 1 for color and 2 for depth. Framebuffer::lastUsage
        // holds the same numbers, which lets bringContents build the key of the target that holds
        // the latest contents.
        c.colorKey = {c.color->address, c.color->width, c.color->siz, 1};
        c.colorTarget = shared.renderTargetManager.get(c.colorKey);
        if (frame.interpolationTarget && c.colorTarget == frame.interpolationTarget)
            c.targetIndex = frame.targetIndexPlusOne;
    }
    // The adjusted scale replaces the configured one from here on, so target sizes, drawn areas
    // and shader parameters all work from the same value.
    const float2 even = RenderTarget::computeEvenResolutionScale(c.width, {c.scale[0], c.scale[1]});
    c.scale[0] = even.x;
    c.scale[1] = even.y;
    RenderTarget::computeScaledSize(c.width, c.height, even, c.scaledWidth, c.scaledHeight, c.misalign);
    if (c.depth) {
        c.depthKey = {c.depth->address, c.depth->width, c.depth->siz, 2};
        c.depthTarget = shared.renderTargetManager.get(c.depthKey);
        c.depthTarget->resolutionScale = {c.scale[0], c.scale[1], 0.0f, 0.0f};
        // A target that is already larger keeps its size. Otherwise a small pair would shrink a
        // target that other pairs use at full size.
        c.scaledWidth = std::max(c.scaledWidth, c.depthTarget->width);
        c.scaledHeight = std::max(c.scaledHeight, c.depthTarget->height);
    }
    // One of the two is set: without a color framebuffer, the pair is a depth image and has a
    // depth target.
    RenderTarget* main = c.colorTarget ? c.colorTarget : c.depthTarget;
    if (c.colorTarget) {
        c.scaledWidth = std::max(c.scaledWidth, c.colorTarget->width);
        c.scaledHeight = std::max(c.scaledHeight, c.colorTarget->height);
    }
    main->resolutionScale = {c.scale[0], c.scale[1], 0.0f, 0.0f};
    main->downsampleMultiplier = c.downsample;
    main->misalignX = c.misalign;
    // The rest of one scaled pixel: a scale of 3 with a misalignment of 1 leaves 2. It is 0 when
    // nothing is misaligned.
    main->invMisalignX = c.misalign != 0 ? uint32_t(std::lroundf(c.scale[1])) - c.misalign : 0;
    // Both keys are copied byte for byte, with depthKey left at its default when the pair has no
    // depth. The cached framebuffer is therefore found again only for the same combination.
    std::memcpy(c.storageKey.data(), &c.colorKey, sizeof(c.colorKey));
    std::memcpy(c.storageKey.data() + sizeof(c.colorKey), &c.depthKey, sizeof(c.depthKey));
    // An interpolation target stands in for the colour target under the same key: its GPU
    // framebuffer is told apart by the frame's target index.
    std::memcpy(c.storageKey.data() + 2 * sizeof(RenderTargetKey), &c.targetIndex, sizeof(c.targetIndex));
    return true;
}

// Runs the matrix, tile and look-at jobs this output frame needs. Each job keeps its own slot, and
// the order within a job is fixed: compute, collect the uploads, then queue them through take. The
// uploaders are handed back so that the first command list can name them as prerequisites.
void WorkloadQueue::runInterpolationJobs(const OutputFrame& frame, std::vector<BufferUploader*>& uploaders) {
    WorkloadJobContext context{setup_.worker, workloads, &frameMaps_.current(), &frameMaps_.previous(),
                               frame.endWeight, frame.startWeight};
    const bool previousInterpolates = frameMaps_.previous().matched;
    // An unmatched previous frame has nothing to blend from, so the jobs see no previous map at
    // all.
    if (!previousInterpolates) context.previousFrameMap = nullptr;
    context.aspectRatioScale = configuration_.extensionRatio;
    auto take = [&](WorkloadJobSlot& slot) {
        slot.queueRequests(setup_.worker);
        uploaders.push_back(slot.uploader.get());
    };
    // An extension ratio other than 1 needs this job even without interpolation, since the ratio
    // is passed to it as aspectRatioScale. The small tolerance absorbs float rounding.
    if (std::fabs(configuration_.extensionRatio - 1.0f) > 1e-6f || previousInterpolates ||
        needsViewProjectionJob(context)) {
        runViewProjectionJob(jobSlots_[0], context);
        uploadViewProjections(jobSlots_[0], context);
        take(jobSlots_[0]);
    }
    if (previousInterpolates) {
        runWorldJob(jobSlots_[1], context);
        uploadWorldMatrices(jobSlots_[1], context);
        take(jobSlots_[1]);
    }
    if (frame.tilesChanged) {
        runTileJob(jobSlots_[2], context);
        uploadTiles(jobSlots_[2], context);
        take(jobSlots_[2]);
    }
    if (frame.lookAtsChanged) {
        runLookAtJob(jobSlots_[3], context);
        uploadLookAts(jobSlots_[3], context);
        take(jobSlots_[3]);
    }
}

void WorkloadQueue::renderWorkloads(const OutputFrame& frame, const std::array<int32_t, 4>& debugLimits) {
    SharedResources& shared = *setup_.shared;
    RenderWorker* worker = setup_.worker;
    // Held until the whole output frame is finished, unlike targetMutex, which is released while
    // the GPU works.
    std::lock_guard renderLock(shared.renderMutex);
    const uint32_t samples = shared.renderTargetManager.multisampling.sampleCount;
    rendererCpuTimes.start();

    std::vector<BufferUploader*> jobUploaders;
    runInterpolationJobs(frame, jobUploaders);

    std::unique_lock targetLock(shared.targetMutex);
    shared.framebufferManager.resetFrameHeights();
    // Without multisampling, lookups of the presented key return the interpolation target, so the
    // pairs draw straight into it. With two or more samples the normal target is drawn and then
    // resolved into it during recording.
    const bool mapped = frame.interpolationTarget && samples < 2;
    if (mapped) shared.renderTargetManager.setOverride(frame.presentKey, frame.interpolationTarget);
    const bool previousInterpolates = frameMaps_.previous().matched;

    // Each workload is recorded, executed and waited for before the next one starts, so a later
    // workload can build on the target contents left by an earlier one.
    for (const uint32_t slot : frameMaps_.current().workloadIndices) {
        Workload& w = workloads[slot];
        w.clearOutputUsage();
        const RSPInputBuffers inputs = rspInputBuffers(w.drawBuffers.data());
        RSPOutputBuffers outputs{{w.outputBuffers[0].buffer.get(), 0},
                                 {w.outputBuffers[1].buffer.get(), 0},
                                 {w.outputBuffers[2].buffer.get(), 0}};
        const uint32_t vertexCount = uint32_t(w.drawData.worldIndices.size());
        const bool processVertices = vertexCount != 0 && outputs.positions.buffer != nullptr;
        if (processVertices)
            rspProcessor_->bind({vertexCount, uint32_t(w.drawData.modifyPositions.size() / 2), &inputs, &outputs,
                                 frame.startWeight, frame.endWeight});
        // The second vertex pass also needs a matched previous frame and the fourth output buffer.
        // Without them recordSetup gets a null world processor.
        const bool secondary = previousInterpolates && processVertices && w.outputBuffers[3].buffer;
        if (secondary) {
            w.clearSecondaryOutputUsage();
            worldProcessor_->bindWorkload(w, frame.endWeight, frame.startWeight);
        }

        // The debug limit is the index of the last pair to draw, so 2 draws three pairs and a
        // negative value draws them all.
        const uint32_t pairCount =
            debugLimits[1] >= 0 ? std::min<uint32_t>(uint32_t(debugLimits[1]) + 1, w.fbPairCount) : w.fbPairCount;
        changedTargets_.clear();
        couples_.clear();
        const float2 scale{configuration_.resolutionScale[0], configuration_.resolutionScale[1]};
        PairContext c;
        // First pass: bring every target to its size before any framebuffer is built or command
        // recorded. Resizing in the middle of recording would replace textures that the list
        // already refers to.
        for (uint32_t j = 0; j < pairCount; ++j) {
            if (!setupFramebufferPair(w, j, frame, c)) continue;
            if (c.colorTarget && c.colorTarget->resize(worker, c.scaledWidth, c.scaledHeight))
                changedTargets_.insert(c.colorTarget);
            RenderTarget* first = c.colorTarget ? c.colorTarget : c.depthTarget;
            if (c.depthTarget && c.colorTarget) {
                couples_.emplace_back(c.colorTarget, c.depthTarget);
                if (c.depthTarget->resize(worker, c.scaledWidth, c.scaledHeight)) changedTargets_.insert(c.depthTarget);
            } else if (c.depthTarget) {
                if (c.depthTarget->resize(worker, c.scaledWidth, c.scaledHeight)) changedTargets_.insert(c.depthTarget);
            } else {
                // A color target without depth is coupled with one shared depth target, created on
                // first need and kept for later frames. Color drawing thus always has a depth
                // attachment.
                if (!fallbackTarget_) {
                    fallbackTarget_ = std::make_unique<RenderTarget>(0, 2, shared.renderTargetManager.multisampling,
                                                                     shared.renderTargetManager.usesHDR);
                    fallbackTarget_->setupDepth(worker, c.scaledWidth, c.scaledHeight);
                    changedTargets_.insert(fallbackTarget_.get());
                }
                if (fallbackTarget_->resize(worker, c.scaledWidth, c.scaledHeight))
                    changedTargets_.insert(fallbackTarget_.get());
                couples_.emplace_back(first, fallbackTarget_.get());
            }
            const float2 pairScale{c.scale[0], c.scale[1]};
            shared.framebufferManager.prepareOperations(worker, w.fbPairs[j].operationsBefore, pairScale,
                                                        shared.renderTargetManager, &changedTargets_);
            shared.framebufferManager.prepareOperations(worker, w.fbPairs[j].operationsAfter, pairScale,
                                                        shared.renderTargetManager, &changedTargets_);
        }
        // A color target can still grow after it was coupled, when a later pair needs more room.
        // The depth sizes are therefore matched again once all pairs have been seen.
        for (auto& [color, depth] : couples_) {
            if (depth->resize(worker, color->width, color->height)) changedTargets_.insert(depth);
        }
        // Cached framebuffers still refer to the old textures of these targets. They have to go
        // before the second pass asks the cache for storage.
        for (RenderTarget* target : changedTargets_) framebufferCache_->removeTarget(target);

        // Also an inclusive index, but counted over the whole workload: a limit of 4 allows five
        // draw calls in total.
        const uint32_t drawBudget = debugLimits[3] >= 0 ? uint32_t(debugLimits[3]) + 1 : w.drawCallCount;
        TextureCache* cache = setup_.textureCache;
        if (cache) {
            // Released by decrementLock only after the GPU has finished, so the lock spans both
            // recording and execution.
            cache->incrementLock();
            cache->waitForUploadQueue();
            framebufferRenderer_->updateTextureCache(cache);
        }
        for (uint32_t j = 0; j < pairCount; ++j) shared.framebufferManager.discardFramebuffers(w.fbPairs[j].discardedFramebuffers);
        w.texturePool.releaseAll();
        shared.framebufferManager.resetReinterpretSets();
        framebufferRenderer_->resetFramebuffers(worker, ubershadersVisible.load() != 0,
                                                shared.renderTargetManager.multisampling, w.renderFactor);

        uint32_t drawCallsBefore = 0;
        for (uint32_t j = 0; j < pairCount; ++j) {
            const FramebufferPair& pair = w.fbPairs[j];
            const uint32_t before = drawCallsBefore;
            // Advanced before the skip below, so that draws of skipped pairs still count and the
            // debug limit keeps meaning a position in the workload.
            drawCallsBefore += pair.drawCallCount;
            if (!setupFramebufferPair(w, j, frame, c)) continue;
            RenderTarget* depth = c.colorTarget ? (c.depthTarget ? c.depthTarget : fallbackTarget_.get()) : nullptr;
            FramebufferRenderer::AddParams params;
            params.worker = worker;
            // A pair that has only depth passes it as the main target with no second one; a color
            // pair gets its own depth or the shared fallback.
            params.storage = &framebufferCache_->get(c.storageKey, c.colorTarget ? c.colorTarget : c.depthTarget,
                                                     c.colorTarget ? depth : nullptr);
            params.workload = &w;
            params.pairIndex = j;
            params.nativeWidth = c.width;
            params.nativeHeight = c.height;
            params.targetWidth = c.scaledWidth;
            params.targetHeight = c.scaledHeight;
            params.shaderCache = setup_.rasterShaderCache;
            params.resolutionScale = {c.scale[0], c.scale[1]};
            params.consoleAspectRatio = configuration_.gameAspect;
            params.targetAspectRatio = configuration_.targetAspect;
            params.originWeight = configuration_.extAspectPercent;
            params.horizontalMisalignment = float(c.misalign);
            params.forceUbershaders = ubershadersOnly.load() != 0;
            params.ditherNoisePasses = configuration_.postBlendNoise != 0;
            params.ditherNoiseAlternative = configuration_.postBlendNoiseNegative != 0;
            // With a budget of 5 and pairs of 3, 4 and 2 draws, the pairs get 3, 2 and 0. Testing
            // before first keeps the subtraction from wrapping.
            params.maxDrawCalls = before >= drawBudget ? 0 : std::min(pair.drawCallCount, drawBudget - before);
            framebufferRenderer_->addFramebuffer(params);
        }

        // Gathers the uploaders whose data this command list reads; recordSetup receives them
        // together with the vertex processors.
        prerequisites_.clear();
        // Uploader 1 holds the draw data the hand-over queued for this workload.
        if (setup_.uploaders[0]) prerequisites_.push_back(setup_.uploaders[0]);
        std::vector<GPUTile>& gpuTiles = w.drawData.gpuTiles;
        if (!gpuTiles.empty() && setup_.uploaders[2]) {
            if (cache)
                framebufferRenderer_->resolveTiles(w.drawData.textureTiles.data(),
                                                   uint32_t(std::min(gpuTiles.size(), w.drawData.textureTiles.size())),
                                                   gpuTiles.data(), shared.framebufferManager, cache, w.startNumber);
            // Queued after resolveTiles has filled the tiles in, so the buffer receives the
            // resolved values.
            setup_.uploaders[2]->queueUploads(
                worker, {{gpuTiles.data(), 0, gpuTiles.size(), sizeof(GPUTile), strata::RenderBufferFlag::UNORDERED_ACCESS,
                          {}, &w.drawBuffers[DrawBufferSlots::GPUTiles]}});
            prerequisites_.push_back(setup_.uploaders[2]);
        }
        if (frame.matchingUploads && setup_.uploaders[1]) prerequisites_.push_back(setup_.uploaders[1]);
        prerequisites_.insert(prerequisites_.end(), jobUploaders.begin(), jobUploaders.end());
        // The interpolation uploads go with the first workload's list only. That list has finished
        // before the next one is recorded, so later lists need not name them.
        jobUploaders.clear();

        std::unique_lock queueRender(renderMutex_);
        strata::RenderCommandList* list = worker->commandList.get();
        list->begin();
        list->resetQueryPool(timestampPool_.get(), 0, 2);
        list->writeTimestamp(timestampPool_.get(), 0);
        framebufferRenderer_->endFramebuffers(worker, w);
        framebufferRenderer_->recordSetup(worker, prerequisites_, processVertices ? rspProcessor_.get() : nullptr,
                                          processVertices ? &outputs : nullptr,
                                          secondary ? worldProcessor_.get() : nullptr);

        // Index among the framebuffers added in the second pass, not among the pairs. It stays in
        // step because both passes skip exactly the pairs that setupFramebufferPair rejects.
        uint32_t drawn = 0;
        for (uint32_t j = 0; j < pairCount; ++j) {
            FramebufferPair& pair = w.fbPairs[j];
            // Framebuffer operations run even for a pair that draws nothing, which is why they
            // stand outside the check below.
            shared.framebufferManager.executeOperations(worker, w.texturePool, &w.fbChanges, setup_.shaderLibrary,
                                                        cache, pair.operationsBefore, shared.renderTargetManager, scale,
                                                        j, w.startNumber);
            if (setupFramebufferPair(w, j, frame, c)) {
                // Brings a framebuffer's latest contents into its target: from the target of the other
                // kind, or its RDRAM rows that the target does not hold yet. True when rows came in.
                auto bringContents = [&](Framebuffer& fb, RenderTarget* target, uint32_t kind, bool changed,
                                         uint8_t fmt) {
                    // The contents in RDRAM have replaced what was drawn, so the target is cleared
                    // and the synced row count drops to 0, which makes the upload below cover the
                    // full height.
                    if (changed) {
                        fb.lastUsage = 0;
                        fb.drawnRect.reset();
                        if (kind == 2) target->clearDepthTarget(worker);
                        else target->clearColorTarget(worker);
                        fb.syncedRows = 0;
                    } else if (fb.usedAsOther(kind)) {
                        RenderTarget* source = shared.renderTargetManager.get({fb.address, fb.width, fb.siz, fb.lastUsage});
                        if (!source->isEmpty()) {
                            // Only the area drawn under the other usage is copied. It is rounded
                            // outward to whole pixels and clipped to this target, and nothing is
                            // copied if that leaves it empty.
                            const FixedRect& area = fb.drawnRect;
                            const uint32_t left = pixelsDown(area.ulx), top = pixelsDown(area.uly);
                            const uint32_t right = std::min(pixelsUp(area.lrx), target->width);
                            const uint32_t bottom = std::min(pixelsUp(area.lry), target->height);
                            if (left < right && top < bottom)
                                target->copyFromTarget(worker, source, left, top, right - left, bottom - top,
                                                       setup_.shaderLibrary);
                            // Marks the contents as moved, so the same copy is not repeated for
                            // the next pair.
                            fb.lastUsage = 0;
                            fb.drawnRect.reset();
                        }
                    }
                    bool uploaded = false;
                    // Uploads only the missing rows: a height of 240 with 200 rows synced fetches
                    // 40 rows starting at row 200.
                    if (fb.height > fb.syncedRows) {
                        FramebufferChange* change = fb.uploadSnapshotRows(
                            worker, w.fbChanges, w.texturePool, kind, fmt, j, fb.syncedRows, fb.height - fb.syncedRows,
                            setup_.shaderLibrary->usesHDR, setup_.shaderLibrary);
                        if (change) {
                            target->copyFromChanges(worker, *change, fb.width, change->rows, fb.syncedRows,
                                                    setup_.shaderLibrary);
                            uploaded = true;
                        }
                        // Set even when no change came back, so those rows are not asked for again
                        // until the contents change or the height grows.
                        fb.syncedRows = fb.height;
                    }
                    return uploaded;
                };
                if (c.color) bringContents(*c.color, c.colorTarget, 1, pair.colorChanged != 0, pair.colorFmt);
                bool depthUploaded = false, depthWasColor = false;
                if (c.depth) {
                    // Must be read before bringContents, which resets lastUsage to 0 once it has
                    // copied the color contents over.
                    depthWasColor = c.depth->lastUsage == 1;
                    // A pair that treats its color image as depth has its change recorded in
                    // colorChanged, so that flag is used when there is no color framebuffer.
                    depthUploaded = bringContents(*c.depth, c.depthTarget, 2,
                                                  (c.color ? pair.depthChanged : pair.colorChanged) != 0, DepthFormat);
                }
                framebufferRenderer_->recordFramebuffer(worker, drawn++);
                strata::RenderTextureBarrier toRead[2];
                uint32_t barrierCount = 0;
                // Both targets become readable by shaders after drawing, so the resolve, later
                // operations and later pairs can sample them.
                for (RenderTarget* target : {c.colorTarget, c.depthTarget})
                    if (target) toRead[barrierCount++] = {target->texture.get(), strata::RenderTextureLayout::SHADER_READ};
                list->barriers(strata::RenderBarrierStage::GRAPHICS, nullptr, 0, toRead, barrierCount);
                // The multisampled case from above: the presented pair is resolved right after it
                // is drawn, before later pairs can draw over the same target.
                if (samples >= 2 && frame.interpolationTarget && int32_t(j) == frame.presentPairIndex && c.colorTarget) {
                    frame.interpolationTarget->resize(worker, c.colorTarget->width, c.colorTarget->height);
                    frame.interpolationTarget->resolveFromTarget(worker, c.colorTarget, setup_.shaderLibrary);
                }
                const uint64_t pairNumber = shared.framebufferManager.nextPair();
                const float pairScale[2] = {c.scale[0], c.scale[1]};
                if (c.color) {
                    // Merged rather than replaced, so the area grows over all pairs that drew
                    // here, in scaled coordinates, until the contents move or are replaced.
                    c.color->drawnRect.merge(scaledArea(pair.drawRect, pairScale));
                    c.color->lastUsage = 1;
                    c.color->format = pair.colorFmt;
                    c.color->lastPair = pairNumber;
                }
                // For a pair that has only depth, the draw area is the depth area.
                const FixedRect& depthArea = c.color ? pair.depthRect : pair.drawRect;
                // Depth that was merely compared against keeps its usage and pair number. It
                // counts as newest only if rows were uploaded, color was converted, the pair draws
                // into depth itself, or a draw updated it.
                if (c.depth && !depthArea.isEmpty() && (depthUploaded || depthWasColor || !c.color || pair.depthUpdate)) {
                    c.depth->drawnRect.merge(scaledArea(depthArea, pairScale));
                    c.depth->lastUsage = 2;
                    c.depth->format = DepthFormat;
                    c.depth->lastPair = pairNumber;
                }
            }
            shared.framebufferManager.executeOperations(worker, w.texturePool, &w.fbChanges, setup_.shaderLibrary,
                                                        cache, pair.operationsAfter, shared.renderTargetManager, scale,
                                                        j, w.startNumber);
        }
        list->writeTimestamp(timestampPool_.get(), 1);
        list->end();
        framebufferRenderer_->waitForUploaders();
        // The present thread may look framebuffers up while the GPU works.
        targetLock.unlock();
        worker->execute();
        worker->wait();
        // targetMutex is taken before the queue's render mutex, never while holding it.
        queueRender.unlock();
        // Taken again for the next workload, and for removing the override after the loop.
        targetLock.lock();
        // The results are valid only after the wait above. The two stamps enclose everything
        // recorded in this list.
        timestampPool_->queryResults();
        const uint64_t* stamps = timestampPool_->getResults();
        rendererGpuTimes.logValue(double(stamps[1] - stamps[0]) / 1000000.0);
        if (cache) cache->decrementLock();
    }
    // Must match setOverride, or later lookups of this key would still return the interpolation
    // target.
    if (mapped) shared.renderTargetManager.removeOverride(frame.presentKey);
    framebufferRenderer_->advanceFrame();
    rendererCpuTimes.end();
    rendererCpuTimes.log();
    rendererCpuTimes.clearAccumulated();
}

} // namespace Tessera
