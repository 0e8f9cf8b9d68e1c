/*
 * Turns each frame's matrices, texture tiles and look-at vectors into versions blended between the
 * previous and current workloads, then sends them to GPU buffers for a compute pass over the
 * vertices. The run functions write arrays in DrawData, and the matching upload functions build
 * requests that point into those arrays, so a run comes before its upload. A weight of 0 means the
 * previous state and 1 the current one. Workloads without a usable previous frame fall back to
 * their own data. The world processor then binds those buffers, and its dispatch uses the
 * constants and outputs left by the latest bind.
 */
#include "tessera/interpolation/workload_jobs.hpp"

#include "tessera/drawing/scaled_rect.hpp"
#include "tessera/workload/workload.hpp"

#include <algorithm>
#include <cmath>

namespace Tessera {

namespace {

constexpr uint32_t Storage = strata::RenderBufferFlag::UNORDERED_ACCESS;
// Any other mode value leaves the projection's horizontal scale alone in
// interpolateProjectionGroup.
constexpr uint8_t AutomaticAspect = 0, AlwaysAspect = 2;

// Normals need this form to stay perpendicular to their surfaces under uneven scaling, where the
// plain matrix would tilt them.
float4x4 inverseTranspose(const float4x4& m) { return transpose(inverse(m)); }

// The request keeps a raw pointer into the vector, so the vector must not be resized or destroyed
// while the request is in use. The count is given separately and must not exceed the vector's
// size.
template <typename T>
BufferUploadRequest storageRequest(const std::vector<T>& data, size_t count, StagedBuffer& target) {
    return {data.data(), 0, count, sizeof(T), Storage, {}, &target};
}

// Vectors are rows here, as in mul(view, projection), so column 0 of a projection feeds clip-space
// x alone; y, z and w keep their values.
void scaleColumn0(float4x4& m, float a) {
    for (int r = 0; r < 4; ++r) m[r].x *= a;
}

// The viewport clip rectangle of view index t.
FixedRect clipRectOf(const DrawData& d, uint32_t t) {
    const RSPViewport viewport = t < d.rspViewports.size() ? d.rspViewports[t] : RSPViewport{};
    std::array<int16_t, 4> ratios{1, 1, -1, -1};
    // All four ratios of the view must be present, or the defaults stand: view 2 reads entries 8
    // to 11 and so needs at least 12.
    if (size_t(t) * 4 + 4 <= d.viewportClipRatios.size())
        std::copy_n(d.viewportClipRatios.begin() + ptrdiff_t(t) * 4, 4, ratios.begin());
    return viewportClipRect(viewport, ratios);
}

} // namespace

// The explicit order drops the requests before the uploader that was handed them, whatever order
// the members are declared in.
WorkloadJobSlot::~WorkloadJobSlot() {
    requests.clear();
    uploader.reset();
}

// The new uploader is complete before the old one is released, so a constructor that throws leaves
// the slot as it was.
void WorkloadJobSlot::createUploader(strata::RenderDevice* device) {
    auto made = std::make_unique<BufferUploader>(device);
    uploader = std::move(made);
}

// Without an uploader the requests just stay in the slot until the next upload function clears
// them.
void WorkloadJobSlot::queueRequests(RenderWorker* worker) {
    if (uploader) uploader->queueUploads(worker, requests);
}

// The run and upload functions both ask this, which keeps the arrays that were filled and the
// arrays that are sent in agreement. The bounds check lets the interpolation list be shorter than
// the workload list.
bool WorkloadJobContext::isInterpolated(uint32_t slot) const {
    return previousFrameMap && slot < frameMap->workloadInterpolations.size() &&
           frameMap->workloadInterpolations[slot].valid;
}

void runWorldJob(WorkloadJobSlot&, const WorkloadJobContext& c) {
    for (uint32_t w : c.frameMap->workloadIndices) {
        DrawData& d = c.workloads[w].drawData;
        d.worldMats.clear();
        d.invTWorldMats.clear();
        d.prevWorldMats.clear();
        // Only the inverse transposes are built here. The other two arrays stay empty, and
        // uploadWorldMatrices sends worldTransforms in place of both.
        if (!c.isInterpolated(w)) {
            for (const float4x4& m : d.worldTransforms) d.invTWorldMats.push_back(inverseTranspose(m));
            continue;
        }
        const WorkloadInterpolation& state = c.frameMap->workloadInterpolations[w];
        const DrawData& previous = c.workloads[state.previousWorkloadIndex].drawData;
        for (size_t i = 0; i < d.worldTransforms.size(); ++i) {
            // Records run parallel to worldTransforms, so there must be at least one for each
            // matrix.
            const TransformInterpolation& record = state.worldInterpolations[i];
            const float4x4& current = d.worldTransforms[i];
            // A matrix with no counterpart is used unblended for both frames. It still takes a
            // place in all three arrays, so that later indices keep lining up with
            // worldTransforms.
            if (!record.matched) {
                d.worldMats.push_back(current);
                d.prevWorldMats.push_back(current);
                d.invTWorldMats.push_back(inverseTranspose(current));
                continue;
            }
            const float4x4& before = previous.worldTransforms[record.previousIndex];
            // Both results blend the same pair and differ only in weight: with weights 0.25 and
            // 0.5, prevW lies a quarter of the way from before to current and curW halfway, in the
            // parts the record allows to interpolate.
            const float4x4 prevW = interpolateTransform(record, before, current, true, c.prevFrameWeight);
            const float4x4 curW = interpolateTransform(record, before, current, true, c.curFrameWeight);
            d.worldMats.push_back(curW);
            d.invTWorldMats.push_back(inverseTranspose(curW));
            d.prevWorldMats.push_back(prevW);
        }
    }
}

void uploadWorldMatrices(WorkloadJobSlot& slot, const WorkloadJobContext& c) {
    slot.requests.clear();
    for (uint32_t w : c.frameMap->workloadIndices) {
        Workload& W = c.workloads[w];
        DrawData& d = W.drawData;
        // This count also fits the blended arrays, because runWorldJob pushes one entry per world
        // transform.
        const size_t n = d.worldTransforms.size();
        const bool interpolated = c.isInterpolated(w);
        slot.requests.push_back(storageRequest(interpolated ? d.worldMats : d.worldTransforms, n,
                                               W.drawBuffers[InterpolationSlots::WorldMats]));
        slot.requests.push_back(storageRequest(interpolated ? d.prevWorldMats : d.worldTransforms, n,
                                               W.drawBuffers[InterpolationSlots::PrevWorldMats]));
        slot.requests.push_back(storageRequest(d.invTWorldMats, n, W.drawBuffers[InterpolationSlots::InvTWorldMats]));
    }
    slot.queueRequests(c.worker);
}

void runTileJob(WorkloadJobSlot&, const WorkloadJobContext& c) {
    if (!c.previousFrameMap) return;
    for (uint32_t w : c.frameMap->workloadIndices) {
        if (!c.isInterpolated(w)) continue;
        DrawData& d = c.workloads[w].drawData;
        // Copying the whole list first keeps the current values for tiles without a valid record
        // and for fields other than the four coordinates.
        d.interpolatedRdpTiles = d.rdpTiles;
        const std::vector<TileInterpolation>& tiles = c.frameMap->workloadInterpolations[w].tileInterpolations;
        for (size_t i = 0; i < tiles.size(); ++i) {
            if (!tiles[i].valid) continue;
            const RDPTile& cur = d.rdpTiles[i];
            const float4 p = tiles[i].previousCoordinates;
            // With a previous uls of 4, a current one of 8 and a weight of 0.25, this gives (8 -
            // 4) * 0.25 + 4 = 5.
            const float4 blended = (float4{cur.uls, cur.ult, cur.lrs, cur.lrt} - p) * c.curFrameWeight + p;
            RDPTile& out = d.interpolatedRdpTiles[i];
            out.uls = blended.x;
            out.ult = blended.y;
            out.lrs = blended.z;
            out.lrt = blended.w;
        }
    }
}

void uploadTiles(WorkloadJobSlot& slot, const WorkloadJobContext& c) {
    slot.requests.clear();
    if (!c.previousFrameMap) return;
    for (uint32_t w : c.frameMap->workloadIndices) {
        // Workloads skipped by runTileJob are skipped here too, since their interpolatedRdpTiles
        // was not refreshed for this frame.
        if (!c.isInterpolated(w)) continue;
        Workload& W = c.workloads[w];
        slot.requests.push_back(storageRequest(W.drawData.interpolatedRdpTiles, W.drawData.rdpTiles.size(),
                                               W.drawBuffers[InterpolationSlots::RDPTiles]));
    }
    if (!slot.requests.empty()) slot.queueRequests(c.worker);
}

// True when the aspect scale differs from 1, when the previous frame map was matched, or when a
// free camera is in use. The camera is considered last, and only at a weight of 1 within the
// tolerance.
bool needsViewProjectionJob(const WorkloadJobContext& c) {
    if (std::abs(c.aspectRatioScale - 1.0f) > 1e-6f) return true;
    if (c.previousFrameMap && c.previousFrameMap->matched) return true;
    return std::abs(c.curFrameWeight - 1.0f) <= 1e-6f && c.frameMap->usesFreeCamera(c.workloads);
}

void runViewProjectionJob(WorkloadJobSlot&, const WorkloadJobContext& c) {
    for (uint32_t w : c.frameMap->workloadIndices) {
        DrawData& d = c.workloads[w].drawData;
        // These copies are the fallback for transforms that no group reaches or that
        // interpolateProjectionGroup skips, so they must be made before the groups are processed.
        d.interpolatedViewTransforms = d.viewTransforms;
        d.prevViewTransforms = d.viewTransforms;
        d.interpolatedProjTransforms = d.projTransforms;
        d.prevProjTransforms = d.projTransforms;
        d.interpolatedViewProjTransforms = d.viewProjTransforms;
        d.prevViewProjTransforms = d.viewProjTransforms;
    }
    for (uint32_t g = 0; g < c.frameMap->perspectiveGroups.size(); ++g)
        interpolateProjectionGroup(c, c.frameMap->perspectiveGroups[g], g);
    // Group numbers start again at 0 for this list, which is why the camera override also checks
    // the projection kind. Where a transform appears in both lists, this later pass overwrites the
    // earlier result.
    for (uint32_t g = 0; g < c.frameMap->orthographicGroups.size(); ++g)
        interpolateProjectionGroup(c, c.frameMap->orthographicGroups[g], g);
}

// Picks the matrices for each projection, applies the aspect scale, blends with the previous frame
// and stores both frames' results. Inputs come from the untouched source arrays, so a transform
// referenced twice is recomputed rather than scaled twice.
void interpolateProjectionGroup(const WorkloadJobContext& c, const ProjectionGroup& group, uint32_t groupIndex) {
    for (const ProjectionReference& r : group) {
        Workload& W = c.workloads[r.workloadIndex];
        DrawData& d = W.drawData;
        const FramebufferPair& P = W.fbPairs[r.fbPairIndex];
        const Projection& Q = P.projections[r.projectionIndex];
        const uint32_t t = Q.transformsIndex;
        // Such a projection keeps the unscaled copies made by runViewProjectionJob.
        if (Q.scissorUnion.isNull()) continue;
        const uint16_t origin = t < d.viewportOrigins.size() ? uint16_t(d.viewportOrigins[t]) : NoOrigin;
        const bool freeCamera = W.cameraOverride.enabled != 0;

        // R and previous are set together; a null R means the current matrices serve both frames.
        const TransformInterpolation* R = nullptr;
        const DrawData* previous = nullptr;
        // An enabled free camera turns blending off for the whole workload, including projections
        // outside the overridden group.
        if (c.previousFrameMap && !freeCamera && c.isInterpolated(r.workloadIndex)) {
            const WorkloadInterpolation& state = c.frameMap->workloadInterpolations[r.workloadIndex];
            if (t < state.viewInterpolations.size() && state.viewInterpolations[t].matched) {
                R = &state.viewInterpolations[t];
                previous = &c.workloads[state.previousWorkloadIndex].drawData;
            }
        }

        const uint8_t mode = d.transformGroups[size_t(d.viewProjGroups[t])].aspect;
        float a = 1.0f;
        // Automatic mode scales only projections whose scissor covers the full width. An
        // aspectRatioScale of 1.25 gives a = 0.8, shrinking clip-space x to four fifths.
        if (mode == AlwaysAspect ||
            (mode == AutomaticAspect && coversFullWidth(Q.scissorUnion, clipRectOf(d, t), P.drawRect, origin)))
            a = 1.0f / c.aspectRatioScale;

        float4x4 view = d.viewTransforms[t];
        float4x4 projection = d.projTransforms[t];
        // The override goes in before the scaling below, so a free camera gets the same aspect
        // treatment as the game's own.
        if (freeCamera && Q.kind == Projection::Perspective && W.cameraOverride.groupIndex == groupIndex) {
            view = W.cameraOverride.view;
            projection = W.cameraOverride.projection;
        }
        scaleColumn0(projection, a);
        float4x4 prevView = view, prevProjection = projection;
        if (R) {
            const float4x4& pv = previous->viewTransforms[R->previousIndex];
            const float4x4 current = view;
            view = interpolateTransform(*R, pv, current, true, c.curFrameWeight);
            prevView = interpolateTransform(*R, pv, current, true, c.prevFrameWeight);
            // When neither translation nor rotation is interpolated, as after a cut, the
            // projection is not blended either and both frames use the current one.
            if (R->interpolateTranslation || R->interpolateRotation) {
                // This is a copy, so the previous workload's matrix stays unscaled. It needs the
                // same factor as the current one: with a = 0.8 and equal x scales of 1, halfway
                // stays at 0.8, where an unscaled start would give 0.9.
                float4x4 pa = previous->projTransforms[R->previousIndex];
                scaleColumn0(pa, a);
                const float4x4 current = projection;
                projection = lerpMatrix(pa, current, c.curFrameWeight);
                prevProjection = lerpMatrix(pa, current, c.prevFrameWeight);
            }
        }
        d.interpolatedViewTransforms[t] = view;
        d.interpolatedProjTransforms[t] = projection;
        // The product is rebuilt from the blended factors, so it agrees with the separate view and
        // projection stored beside it.
        d.interpolatedViewProjTransforms[t] = mul(view, projection);
        d.prevViewTransforms[t] = prevView;
        d.prevProjTransforms[t] = prevProjection;
        d.prevViewProjTransforms[t] = mul(prevView, prevProjection);
    }
}

// Needs runViewProjectionJob to have filled the arrays first, since the count is taken from the
// source viewProjTransforms. Workloads that are not interpolated are sent as well, because their
// copies may carry the aspect scale.
void uploadViewProjections(WorkloadJobSlot& slot, const WorkloadJobContext& c) {
    slot.requests.clear();
    for (uint32_t w : c.frameMap->workloadIndices) {
        Workload& W = c.workloads[w];
        slot.requests.push_back(storageRequest(W.drawData.interpolatedViewProjTransforms,
                                               W.drawData.viewProjTransforms.size(),
                                               W.drawBuffers[InterpolationSlots::ViewProjTransforms]));
    }
    slot.queueRequests(c.worker);
}

void runLookAtJob(WorkloadJobSlot&, const WorkloadJobContext& c) {
    if (c.frameMap->workloadIndices.empty() || !c.previousFrameMap) return;
    for (uint32_t w : c.frameMap->workloadIndices) {
        if (!c.isInterpolated(w)) continue;
        DrawData& d = c.workloads[w].drawData;
        d.interpolatedLookAts = d.rspLookAts;
        const std::vector<LookAtInterpolation>& lookAts = c.frameMap->workloadInterpolations[w].lookAtInterpolations;
        // The share of the step still to go, taken back off the current vector: a component of 0.8
        // with a delta of 0.2 at weight 0.75 becomes 0.8 - 0.2 * 0.25 = 0.75.
        const float back = 1.0f - c.curFrameWeight;
        for (size_t i = 0; i < lookAts.size(); ++i) {
            if (!lookAts[i].valid) continue;
            d.interpolatedLookAts[i].x = d.rspLookAts[i].x - lookAts[i].deltaX.xyz() * back;
            d.interpolatedLookAts[i].y = d.rspLookAts[i].y - lookAts[i].deltaY.xyz() * back;
        }
    }
}

void uploadLookAts(WorkloadJobSlot& slot, const WorkloadJobContext& c) {
    slot.requests.clear();
    // The same early exit as runLookAtJob, so look-at arrays left from another frame are not sent.
    if (c.frameMap->workloadIndices.empty() || !c.previousFrameMap) return;
    for (uint32_t w : c.frameMap->workloadIndices) {
        if (!c.isInterpolated(w)) continue;
        Workload& W = c.workloads[w];
        slot.requests.push_back(storageRequest(W.drawData.interpolatedLookAts, W.drawData.rspLookAts.size(),
                                               W.drawBuffers[InterpolationSlots::LookAts]));
    }
    if (!slot.requests.empty()) slot.queueRequests(c.worker);
}

// Until this has run, bindWorkload still advances the output counts but binds nothing, and
// recordDispatch records nothing.
void RSPWorldProcessor::createDescriptorSet(strata::RenderDevice* device) {
    auto made = std::make_unique<RSPWorldDescriptorSet>(device);
    descriptorSet = std::move(made);
}

// Must be followed by recordDispatch before another workload is bound, because constants and
// outputs_ are overwritten. Calling it changes the workload: with 100 vertices and empty outputs
// it sets start 0 and count 100 and raises used to 1600, so a second call finds start 100 and
// count 0.
void RSPWorldProcessor::bindWorkload(Workload& workload, float curFrameWeight, float prevFrameWeight) {
    OutputBuffers& out = workload.outputBuffers;
    const uint32_t vertices = uint32_t(workload.drawData.worldIndices.size());
    constants.vertexStart = uint32_t(out[PositionOutput].used / 16);
    // Outputs already past the workload's vertices leave nothing to do.
    constants.vertexCount = vertices > constants.vertexStart ? vertices - constants.vertexStart : 0;
    constants.prevFrameWeight = prevFrameWeight;
    constants.curFrameWeight = curFrameWeight;
    // The start is derived from the position output alone, so all three must advance together, by
    // 16 bytes per vertex.
    for (size_t o : {PositionOutput, NormalOutput, VelocityOutput}) out[o].used += uint64_t(constants.vertexCount) * 16;
    outputs_ = {out[PositionOutput].buffer.get(), out[NormalOutput].buffer.get(), out[VelocityOutput].buffer.get()};
    if (!descriptorSet || constants.vertexCount == 0) return;

    strata::RenderDescriptorSet* set = descriptorSet->descriptorSet.get();
    // Buffers the workload's uploads have not made yet stay unbound.
    const auto formatted = [&](uint32_t binding, const StagedBuffer& source, size_t view) {
        if (!source.deviceBuffer) return;
        // A view index past the list binds the buffer with a null view instead of reading out of
        // range.
        const strata::RenderBufferFormattedView* v =
            view < source.formattedViews.size() ? source.formattedViews[view].get() : nullptr;
        set->setBuffer(binding, source.deviceBuffer.get(), 0, nullptr, v);
    };
    const auto structured = [&](uint32_t binding, const strata::RenderBuffer* buffer, uint32_t stride) {
        if (!buffer) return;
        const strata::RenderBufferStructuredView view{stride, 0};
        set->setBuffer(binding, buffer, 0, &view);
    };
    const RSPWorldDescriptorSet& s = *descriptorSet;
    const auto& in = workload.drawBuffers;
    formatted(s.srcPos, in[0], 0);
    formatted(s.srcVel, in[InterpolationSlots::PositionDeltas], 0);
    formatted(s.srcNorm, in[InterpolationSlots::Normals], 1);
    formatted(s.srcIndices, in[InterpolationSlots::WorldIndices], 0);
    // The stride of 64 bytes is one 4x4 float matrix; the outputs below use 16, matching the step
    // by which used grows.
    structured(s.worldMats, in[InterpolationSlots::WorldMats].deviceBuffer.get(), 64);
    structured(s.invTWorldMats, in[InterpolationSlots::InvTWorldMats].deviceBuffer.get(), 64);
    structured(s.prevWorldMats, in[InterpolationSlots::PrevWorldMats].deviceBuffer.get(), 64);
    structured(s.dstPos, outputs_[0], 16);
    structured(s.dstNorm, outputs_[1], 16);
    structured(s.dstVel, outputs_[2], 16);
}

void RSPWorldProcessor::recordDispatch(RenderWorker* worker, const ShaderLibrary& library) {
    if (constants.vertexCount == 0 || !descriptorSet) return;
    constexpr uint32_t Read = 1, Write = 2;
    strata::RenderCommandList* list = worker->commandList.get();
    strata::RenderBufferBarrier barriers[3];
    // The outputs are made writable before the dispatch and readable after it, so that later reads
    // wait for the finished vertices.
    for (size_t i = 0; i < 3; ++i) barriers[i] = {outputs_[i], Write};
    list->barriers(strata::RenderBarrierStage::COMPUTE, barriers, 3, nullptr, 0);
    list->setPipeline(library.rspWorld.pipeline.get());
    list->setComputePipelineLayout(library.rspWorld.pipelineLayout.get());
    list->setComputePushConstants(0, &constants, 0, 0);
    list->setComputeDescriptorSet(descriptorSet->descriptorSet.get(), 0);
    // Rounds up to whole groups of 64: 64 vertices take one group, 65 take two. The last group may
    // be partly filled, and vertexCount in the constants tells the shader where the work ends.
    list->dispatch((constants.vertexCount + 63) / 64, 1, 1);
    for (size_t i = 0; i < 3; ++i) barriers[i] = {outputs_[i], Read};
    list->barriers(strata::RenderBarrierStage::COMPUTE, barriers, 3, nullptr, 0);
}

} // namespace Tessera
