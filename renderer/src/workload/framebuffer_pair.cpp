/*
 * Collects draw calls for one color and depth framebuffer pair, grouped into projections.
 * appendProjection opens a group, and addDrawCall files into the latest one while updating the
 * pair's depth, fill and dither summaries. Both levels keep explicit counts beside their arrays,
 * and those counts, not the array sizes, say which entries are current.
 */
#include "tessera/workload/framebuffer_pair.hpp"

#include "tessera/rdp/blender_analysis.hpp"

namespace Tessera {

namespace {

// Other mode low word.
constexpr uint32_t DepthCompareBit = 0x10;
constexpr uint32_t DepthUpdateBit = 0x20;
// Blender selectors of cycle 0 and cycle 1: 0 for the first factor, the blend colour for the
// memory colour, the memory alpha for the second factor.
constexpr uint32_t Cycle0BlenderMask = 0x0CCC0000, Cycle0ConstantOverMemory = 0x0C840000;
constexpr uint32_t Cycle1BlenderMask = 0x03330000, Cycle1ConstantOverMemory = 0x03210000;
// Other mode high word.
constexpr uint32_t CycleTypeMask = 0x300000, FillCycle = 0x300000;

} // namespace

// drawCalls and lightRecords are not cleared; with their counts at zero, old entries are simply
// overwritten.
void Projection::reset() {
    kind = 0;
    transformsIndex = 0;
    drawCallCount = 0;
    lightRecordCount = 0;
    scissorUnion.reset();
    stateByte = 0;
    lights.clear();
}

void Projection::addDrawCall(const DrawCall& drawCall) {
    storageSlot(drawCalls, drawCallCount++) = drawCall;
    // A null scissor is left out, so it cannot affect the union.
    if (!drawCall.scissor.isNull()) scissorUnion.merge(drawCall.scissor);
}

void Projection::addLightRecord(const LightRecord& light) { storageSlot(lightRecords, lightRecordCount++) = light; }

void FramebufferPair::reset() {
    colorChanged = 0;
    depthChanged = 0;
    flags = 0;
    displayListAddress = 0;
    displayListCounter = 0;
    projectionCount = 0;
    drawCallCount = 0;
    depthCompare = false;
    depthUpdate = false;
    readsFramebufferFromRAM = 0;
    // Starts true because addDrawCall can only turn it off, so a pair without draws also reports
    // true.
    onlyFillRectangles = true;
    discardedFramebuffers.clear();
    operationsBefore.clear();
    operationsAfter.clear();
    ditherCounts = {};
    scissorRect.reset();
    drawRect.reset();
    depthRect.reset();
    flushReason = 0;
}

bool FramebufferPair::isEmpty() const {
    return drawCallCount == 0 && operationsBefore.empty() && operationsAfter.empty();
}

bool FramebufferPair::lastProjectionIs(uint32_t transformsIndex, uint32_t kind) const {
    if (projectionCount == 0) return false;
    const Projection& last = projections[projectionCount - 1];
    return last.transformsIndex == transformsIndex && last.kind == kind;
}

uint32_t FramebufferPair::appendProjection(uint32_t transformsIndex, uint32_t kind) {
    const uint32_t index = projectionCount++;
    Projection& projection = storageSlot(projections, index);
    // The slot may still hold a projection from earlier use, so its counts and union must be
    // cleared before it is filled.
    projection.reset();
    projection.transformsIndex = transformsIndex;
    projection.kind = kind;
    return index;
}

void FramebufferPair::addDrawCall(const DrawCall& drawCall) {
    // Needs an earlier appendProjection; with a count of zero the index would wrap.
    Projection& projection = projections[projectionCount - 1];
    projection.addDrawCall(drawCall);
    depthCompare = depthCompare || (drawCall.otherMode.L & DepthCompareBit);
    depthUpdate = depthUpdate || (drawCall.otherMode.L & DepthUpdateBit);
    // One draw outside a rectangle projection, or outside fill mode, makes this false for the rest
    // of the pair.
    onlyFillRectangles = onlyFillRectangles && projection.kind == Projection::Rectangle &&
                         (drawCall.otherMode.H & CycleTypeMask) == FillCycle;
    drawCallCount++;
    ditherCounts[(drawCall.otherMode.H >> 6) & 3]++;
}

bool FramebufferPair::isDisplayCandidate() const {
    // Only a pair with a single draw can be ruled out, when that draw blends a constant color over
    // memory.
    if (drawCallCount != 1) return true;
    for (uint32_t i = 0; i < projectionCount; i++) {
        const Projection& projection = projections[i];
        if (projection.kind != Projection::Rectangle || projection.drawCallCount == 0) continue;
        // The pair has one draw in total, so the first entry is the one to test.
        const WordPair& mode = projection.drawCalls[0].otherMode;
        const uint32_t cycles = analyzeBlender(mode.L, mode.H).cyclesComputed;
        if (cycles == 0) continue;
        if ((mode.L & Cycle0BlenderMask) == Cycle0ConstantOverMemory) return false;
        // The second cycle's selectors matter only when two cycles are computed.
        if (cycles == 2 && (mode.L & Cycle1BlenderMask) == Cycle1ConstantOverMemory) return false;
    }
    return true;
}

} // namespace Tessera
