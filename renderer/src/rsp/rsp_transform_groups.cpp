/*
 * Keeps the stacks of transform groups that tag matrices, and the extended view and projection
 * matrices that recorded transforms are rebased on. Pushing and popping change only a stack and
 * its changed flag; appendGroupIfChanged copies the top entry into the draw data when vertices or
 * a projection are next submitted. Editing instead rewrites groups already recorded in the current
 * workload, found through transformMap.
 */
#include "tessera/rsp/rsp.hpp"

#include "tessera/state/state.hpp"

#include <algorithm>
#include <cstring>

namespace Tessera {

namespace {

constexpr int32_t GroupStackLimit = 256;

TransformGroup groupOf(uint32_t id, uint8_t decompose, const std::array<uint8_t, 12>& s) {
    return {id, decompose, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7], s[8], s[9], s[10], s[11]};
}

} // namespace

void RSP::pushTransformGroup(uint32_t id, bool push, bool projection, uint8_t decompose,
                             const std::array<uint8_t, 12>& settings, bool editA, bool editB) {
    if (editA && editB) {
        editTransformGroups(id, projection, decompose, settings);
        return;
    }
    GroupStack& groups = projection ? projectionGroups : modelViewGroups;
    // With the stack full at 256 entries, a push overwrites the top entry instead of growing.
    if (push && groups.size < GroupStackLimit) groups.size++;
    groups.entries[size_t(groups.size - 1)] = groupOf(id, decompose, settings);
    groups.changed = 1;
}

void RSP::editTransformGroups(uint32_t address, bool projection, uint8_t decompose,
                              const std::array<uint8_t, 12>& settings) {
    if (!state->workload) return;
    Workload& workload = *state->workload;
    DrawData& data = workload.drawData;
    // A key's values keep their insertion order, so the edits land in the order recorded.
    workload.transformMap.forEach(fromSegmentedMasked(address), [&](uint32_t k) {
        int32_t g;
        if (projection && k < data.viewProjGroups.size()) g = data.viewProjGroups[k];
        else if (k < data.worldGroups.size()) g = data.worldGroups[k];
        else return;
        if (g < 0 || size_t(g) >= data.transformGroups.size()) return;
        // Several transforms can share one group index, so an edit reached through one address
        // changes the group for all of them.
        TransformGroup& group = data.transformGroups[size_t(g)];
        if (group.editable != 1) return;
        group = groupOf(group.id, decompose, settings);
    });
}

void RSP::popTransformGroups(uint8_t count, bool projection) {
    GroupStack& groups = projection ? projectionGroups : modelViewGroups;
    // The bottom entry stays, since entries[size - 1] is read without a check: with 3 entries, a
    // count of 5 removes 2.
    groups.size -= std::min<int32_t>(count, groups.size - 1);
    groups.changed = 1;
}

bool RSP::readFloatMatrix(uint32_t address, float4x4& matrix) const {
    const uint8_t* block = state->rdramPointer(fromSegmentedMasked(address), sizeof(float4x4));
    if (!block) return false;
    std::memcpy(matrix.data(), block, sizeof(float4x4));
    return true;
}

void RSP::setExtendedView(uint32_t address) {
    if (!readFloatMatrix(address, extViewMatrix)) return;
    invExtViewMatrix = inverse(extViewMatrix);
    extendedMatricesChanged();
}

void RSP::setExtendedProjection(uint32_t address) {
    if (!readFloatMatrix(address, extProjMatrix)) return;
    invExtProjMatrix = inverse(extProjMatrix);
    extendedMatricesChanged();
}

// World transforms are multiplied by extViewProj and view-projections by its inverse, so both must
// be recorded afresh for the two to cancel. Lights and look-at vectors are turned by
// extViewRotation, so they go stale as well.
void RSP::extendedMatricesChanged() {
    extViewProj = mul(extViewMatrix, extProjMatrix);
    extViewRotation = {{extViewProj[0], extViewProj[1], extViewProj[2]}};
    invExtViewProj = inverse(extViewProj);
    projectionChanged = 1;
    modelViewChanged = 1;
    lightsChanged = 1;
    lookAtChanged = 1;
}

} // namespace Tessera
