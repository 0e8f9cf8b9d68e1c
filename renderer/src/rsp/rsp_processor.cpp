/*
 * Records the compute passes that turn a workload's vertices into position, texture coordinate and
 * colour buffers, then apply vertex edits to the positions. setup creates one descriptor set per
 * pass, bind attaches the buffers and works out which vertices are new, and record emits the
 * dispatches from the counts bind left in the object. They must run in that order, and each bind
 * should be recorded before the next replaces its counts. If the sets could not be created, bind
 * still advances the output cursors and record does nothing.
 */
#include "tessera/rsp/rsp_processor.hpp"

#include <cstddef>

namespace Tessera {

namespace {

namespace RenderBarrierStage = strata::RenderBarrierStage;
using strata::RenderBufferBarrier;

constexpr uint32_t accessRead = 1, accessWrite = 2;

// A missing view gives null instead of an out-of-range access, and the null is handed on to
// setBuffer.
const strata::RenderBufferFormattedView* formattedView(const StagedBuffer* buffer, size_t index) {
    return index < buffer->formattedViews.size() ? buffer->formattedViews[index].get() : nullptr;
}

// Wraps one dispatch in barriers: the written buffers become writable for compute before it and
// readable for graphics after it. Only the buffer member of each entry in written is used; the
// access is filled in here.
void recordPass(strata::RenderCommandList* list, const ShaderRecord& record, const void* push,
                strata::RenderDescriptorSet* set, uint32_t count, const RenderBufferBarrier* written,
                uint32_t writtenCount) {
    // Room for the three outputs of the larger pass, so writtenCount must not exceed 3.
    RenderBufferBarrier barriers[3];
    for (uint32_t i = 0; i < writtenCount; ++i) barriers[i] = {written[i].buffer, accessWrite};
    list->barriers(RenderBarrierStage::COMPUTE, barriers, writtenCount, nullptr, 0);
    list->setPipeline(record.pipeline.get());
    list->setComputePipelineLayout(record.pipelineLayout.get());
    list->setComputePushConstants(0, push, 0, 0);
    list->setComputeDescriptorSet(set, 0);
    // One group covers 64 items, rounded up: 64 items take one group, 65 take two.
    list->dispatch((count + 63) >> 6, 1, 1);
    for (uint32_t i = 0; i < writtenCount; ++i) barriers[i] = {written[i].buffer, accessRead};
    list->barriers(RenderBarrierStage::GRAPHICS, barriers, writtenCount, nullptr, 0);
}

} // namespace

// record passes the address of vertexStart as the push constants, so the order and size of these
// members are part of the interface with the shader. A member inserted before curFrameWeight would
// shift what the shader reads.
static_assert(offsetof(RSPProcessor, curFrameWeight) == 12, "the push constants are the object's first 16 bytes");

RSPProcessor::RSPProcessor() = default;

RSPProcessor::~RSPProcessor() { destroy(); }

// Picks buffers out of one flat array, which must reach at least index 24. The result holds
// pointers into that array, so it must not outlive it. The initialisers follow the struct's member
// order, which is why 24 precedes 23 and 12 comes last.
RSPInputBuffers rspInputBuffers(StagedBuffer* b) {
    return {&b[0], &b[1], &b[2],  &b[3],  &b[4],  &b[5],  &b[6],  &b[7],  &b[8],
            &b[9], &b[10], &b[19], &b[20], &b[21], &b[22], &b[24], &b[23], &b[12]};
}

// May be called again, as it drops the old sets first. Either both sets exist afterwards or
// neither does: a failure of the second also releases the first.
void RSPProcessor::setup(strata::RenderDevice* device) {
    destroy();
    processSet = std::make_unique<RSPProcessDescriptorSet>(device);
    if (!processSet->descriptorSet) {
        processSet.reset();
        return;
    }
    modifySet = std::make_unique<RSPModifyDescriptorSet>(device);
    if (!modifySet->descriptorSet) destroy();
}

void RSPProcessor::destroy() {
    modifySet.reset();
    processSet.reset();
}

// params.vertexCount is the workload's running total, not the number added. With a position cursor
// of 1600 bytes and a total of 250, vertexStart is 100, vertexCount is 150 and the position cursor
// moves to 4000.
void RSPProcessor::bind(const RSPBindParams& params) {
    RSPOutputBuffers& out = *params.outputs;
    // The cursor counts bytes, 16 per position. It must be read before it is advanced below.
    vertexStart = uint32_t(out.positions.cursor / 16);
    // A workload whose outputs are already past its vertices has nothing new to process.
    vertexCount = params.vertexCount > vertexStart ? params.vertexCount - vertexStart : 0;
    prevFrameWeight = params.prevFrameWeight;
    curFrameWeight = params.curFrameWeight;
    // The cursors advance even when there are no descriptor sets, so the three outputs stay in
    // step with the vertex total. The per-vertex sizes must match outputStrides.
    out.positions.cursor += uint64_t(vertexCount) * 16;
    out.texcoords.cursor += uint64_t(vertexCount) * 8;
    out.colors.cursor += uint64_t(vertexCount) * 16;
    modifyCount = params.editCount;
    if (!processSet || !modifySet) return;

    const RSPInputBuffers& in = *params.inputs;
    strata::RenderDescriptorSet* set = processSet->descriptorSet.get();
    struct Formatted {
        const StagedBuffer* buffer;
        size_t view;
    };
    // The order here is the binding order, counted up from firstFormatted. The colours buffer
    // appears twice because its bytes are read through two different views.
    const Formatted formatted[12] = {{in.positions, 0},      {in.positionDeltas, 0}, {in.texcoords, 0},
                                     {in.texcoordDeltas, 0}, {in.colors, 0},         {in.colors, 1},
                                     {in.viewProjIndices, 0}, {in.worldIndices, 0},  {in.fogIndices, 0},
                                     {in.lightIndices, 0},   {in.lightCounts, 0},    {in.lookAtIndices, 0}};
    for (uint32_t b = 0; b < 12; ++b)
        set->setBuffer(processSet->firstFormatted + b, formatted[b].buffer->deviceBuffer.get(), 0, nullptr,
                       formattedView(formatted[b].buffer, formatted[b].view));
    const StagedBuffer* structured[6] = {in.viewports, in.fogs, in.lights, in.lookAts, in.viewProjTransforms,
                                         in.worldTransforms};
    // Bytes per element, in the order of the array above; the two transform buffers hold 4x4 float
    // matrices of 64 bytes.
    static constexpr uint32_t strides[6] = {24, 8, 48, 24, 64, 64};
    for (uint32_t b = 0; b < 6; ++b) {
        const strata::RenderBufferStructuredView view{strides[b], 0};
        set->setBuffer(processSet->firstStructured + b, structured[b]->deviceBuffer.get(), 0, &view);
    }
    const RSPOutputBuffer* outputs[3] = {&out.positions, &out.texcoords, &out.colors};
    static constexpr uint32_t outputStrides[3] = {16, 8, 16};
    for (uint32_t b = 0; b < 3; ++b) {
        const strata::RenderBufferStructuredView view{outputStrides[b], 0};
        set->setBuffer(processSet->firstOutput + b, outputs[b]->buffer, 0, &view);
    }

    // The edit pass writes to the same positions buffer as the processing pass, which ties the two
    // passes to a fixed order in record.
    strata::RenderDescriptorSet* modify = modifySet->descriptorSet.get();
    modify->setBuffer(modifySet->input, in.vertexEdits->deviceBuffer.get(), 0, nullptr, formattedView(in.vertexEdits, 0));
    const strata::RenderBufferStructuredView positions{16, 0};
    modify->setBuffer(modifySet->output, out.positions.buffer, 0, &positions);
}

// Processing goes first, because it would otherwise overwrite positions that the edits had already
// changed. Each pass is skipped on its own when its count is zero, so edits still run when there
// are no new vertices.
void RSPProcessor::record(RenderWorker* worker, const ShaderLibrary& library, const RSPOutputBuffers& outputs) {
    if (!processSet || !modifySet) return;
    strata::RenderCommandList* list = worker->commandList.get();
    if (vertexCount != 0) {
        const RenderBufferBarrier written[3] = {{outputs.positions.buffer, 0}, {outputs.texcoords.buffer, 0},
                                                {outputs.colors.buffer, 0}};
        recordPass(list, library.rspProcess, &vertexStart, processSet->descriptorSet.get(), vertexCount, written, 3);
    }
    if (modifyCount != 0) {
        const RenderBufferBarrier written[1] = {{outputs.positions.buffer, 0}};
        // The push constants start at modifyCount for this pass, not at vertexStart.
        recordPass(list, library.rspModify, &modifyCount, modifySet->descriptorSet.get(), modifyCount, written, 1);
    }
}

} // namespace Tessera
