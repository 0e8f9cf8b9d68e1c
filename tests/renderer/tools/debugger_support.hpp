// A small synthetic workload for the debugger's tests: pairs of projections of every kind, calls
// with tiles, transform groups and triangles placed on screen.
#pragma once

#include "tessera/workload/workload.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace debugger_test {

inline Tessera::FramebufferPair& addPair(Tessera::Workload& w, uint32_t colorAddress, uint32_t depthAddress) {
    Tessera::FramebufferPair& pair = Tessera::storageSlot(w.fbPairs, w.fbPairCount++);
    pair.reset();
    pair.colorAddress = colorAddress;
    pair.depthAddress = depthAddress;
    return pair;
}

inline Tessera::Projection& addProjection(Tessera::FramebufferPair& pair, uint32_t kind, uint32_t transformsIndex = 0) {
    Tessera::Projection& projection = Tessera::storageSlot(pair.projections, pair.projectionCount++);
    projection.reset();
    projection.kind = kind;
    projection.transformsIndex = transformsIndex;
    return projection;
}

inline Tessera::DrawCall& addCall(Tessera::Workload& w, Tessera::Projection& projection) {
    Tessera::DrawCall& call = Tessera::storageSlot(projection.drawCalls, projection.drawCallCount++);
    call = Tessera::DrawCall{};
    w.drawCallCount++;
    return call;
}

// A raw triangle (kinds 3 and 4) from three screen points at one depth.
inline void addRawTriangle(Tessera::Workload& w, Tessera::DrawCall& call,
                           std::initializer_list<Tessera::float4> corners) {
    if (call.triangleCount == 0) call.vertexIndexStart = uint32_t(w.drawData.triPositions.size() / 4);
    for (const Tessera::float4& c : corners) w.drawData.triPositions.insert(w.drawData.triPositions.end(), {c.x, c.y, c.z, c.w});
    call.triangleCount++;
}

// An indexed triangle (kinds 1 and 2) through the face-index array.
inline void addIndexedTriangle(Tessera::Workload& w, Tessera::DrawCall& call,
                               std::initializer_list<Tessera::float4> corners) {
    if (call.triangleCount == 0) call.faceIndexStart = uint32_t(w.drawData.faceIndices.size());
    for (const Tessera::float4& c : corners) {
        w.drawData.faceIndices.push_back(uint32_t(w.drawData.screenPositions.size()));
        w.drawData.screenPositions.push_back(c);
    }
    call.triangleCount++;
}

// The id of a tree header under index scopes (the tree pushes each entry's index as an int).
inline ImGuiID treeHeaderId(ImGuiWindow* window, std::initializer_list<int> scopes, const std::string& label) {
    ImGuiID seed = window->ID;
    for (int scope : scopes) seed = ImHashData(&scope, sizeof(scope), seed);
    return ImHashStr(label.c_str(), 0, seed);
}

} // namespace debugger_test
