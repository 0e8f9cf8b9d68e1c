/*
 * Finds the draw calls under the cursor and lets the user choose one from a popup. A pick tests
 * the workload's rectangles and triangles, sorts the hits from front to back and stores the list
 * that the popup shows. While the popup is open, its rows set the hovered call, which
 * highlightPass leaves alone, and a click sets the selected call and raises openSelectedCall. That
 * flag stays up until inspect lowers it.
 */
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "base/saturate.hpp"
#include "tessera/math/helpers.hpp"

#include <imgui.h>

#include <algorithm>
#include <cmath>

namespace Tessera {

namespace {

// A smaller depth is nearer to the viewer.
struct Hit {
    DebuggerInspector::CallIndices call;
    float depth = 0.0f;
};

// The depth of the cursor on the triangle, or nothing when it lies outside it (a triangle without
// area covers nothing).
bool triangleDepth(const float4 (&v)[3], float2 cursor, float& depth) {
    // Twice the signed area. Only zero is rejected, so triangles of either winding can be hit.
    const float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[1].y - v[0].y) * (v[2].x - v[0].x);
    if (area == 0.0f) return false;
    const float4 w = barycentric({cursor.x, cursor.y, 0.0f, 0.0f}, v[0], v[1], v[2]);
    // Written as a negated test so that NaN weights, which fail every comparison, are rejected
    // too.
    if (!(w.x >= 0.0f && w.y >= 0.0f && w.x + w.y <= 1.0f)) return false;
    // w.x weighs v[1] and w.y weighs v[2]. Depths 0.2, 0.6 and 0.4 with weights 0.25 and 0.5 give
    // 0.2 + 0.1 + 0.1 = 0.4. A result outside 0 to 1 is no hit.
    depth = v[0].z + w.x * (v[1].z - v[0].z) + w.y * (v[2].z - v[0].z);
    return depth >= 0.0f && depth <= 1.0f;
}

// The three vertices of triangle `t` of a call, false when the workload's arrays end before them.
bool triangleVertices(const DrawData& data, bool indexed, const DrawCall& call, uint32_t t, float4 (&v)[3]) {
    for (uint32_t e = 0; e < 3; e++) {
        if (indexed) {
            // Computed in 64 bits so that a large start or triangle number can't wrap to a small
            // index and pass the bounds check.
            const uint64_t entry = uint64_t{call.faceIndexStart} + 3ull * t + e;
            if (entry >= data.faceIndices.size()) return false;
            const uint32_t vertex = data.faceIndices[entry];
            if (vertex >= data.screenPositions.size()) return false;
            v[e] = data.screenPositions[vertex];
        } else {
            // Four floats per vertex: start 10, triangle 2, corner 1 is vertex 17, which occupies
            // floats 68 to 71.
            const uint64_t first = (uint64_t{call.vertexIndexStart} + 3ull * t + e) * 4;
            if (first + 4 > data.triPositions.size()) return false;
            const float* p = &data.triPositions[first];
            v[e] = {p[0], p[1], p[2], p[3]};
        }
    }
    return true;
}

} // namespace

// Returns the calls under the cursor, nearest first. Each call adds at most one hit, with the
// depth of its first triangle found to contain the cursor.
std::vector<DebuggerInspector::CallIndices> pickHits(const Workload& workload, float2 cursor) {
    std::vector<Hit> hits;
    const DrawData& data = workload.drawData;
    // Rectangles are tested in quarter units, so 10.3 becomes 41. The saturating cast handles
    // values too large for an int32_t.
    const int32_t x4 = saturatingCast<int32_t>(std::round(cursor.x * 4.0f));
    const int32_t y4 = saturatingCast<int32_t>(std::round(cursor.y * 4.0f));
    // At least 1, since it is used as a divisor.
    const float total = float(std::max<uint32_t>(workload.drawCallCount, 1));
    uint32_t rectangles = 0;
    for (uint32_t i = 0; i < workload.fbPairCount; i++) {
        const FramebufferPair& pair = workload.fbPairs[i];
        for (uint32_t j = 0; j < pair.projectionCount; j++) {
            const Projection& projection = pair.projections[j];
            const bool indexed =
                projection.kind == Projection::Perspective || projection.kind == Projection::Orthographic;
            for (uint32_t k = 0; k < projection.drawCallCount; k++) {
                const DrawCall& call = projection.drawCalls[k];
                if (projection.kind == Projection::Rectangle) {
                    // Later rectangles lie in front of earlier ones.
                    if (call.rect.containsPoint(x4, y4)) hits.push_back({{i, j, k}, 1.0f - float(rectangles) / total});
                    // Counts rectangles that were missed as well, so depth follows drawing order:
                    // with 10 calls, the first rectangle gets 1.0 and the fourth 0.7.
                    rectangles++;
                    continue;
                }
                for (uint32_t t = 0; t < call.triangleCount; t++) {
                    float4 v[3];
                    // Missing data ends the search of this call, and its remaining triangles are
                    // not tested.
                    if (!triangleVertices(data, indexed, call, t, v)) break;
                    float depth = 0.0f;
                    if (triangleDepth(v, cursor, depth)) {
                        hits.push_back({{i, j, k}, depth});
                        break;
                    }
                }
            }
        }
    }
    // Stable, so hits of equal depth stay in workload order.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) { return a.depth < b.depth; });
    std::vector<DebuggerInspector::CallIndices> calls;
    for (const Hit& hit : hits) {
        if (std::find(calls.begin(), calls.end(), hit.call) == calls.end()) calls.push_back(hit.call);
    }
    return calls;
}

// A pick that hits nothing leaves the previous list and popup as they were.
void DebuggerInspector::pickDrawCalls(Workload& workload, float2 cursor) {
    if (workload.fbPairCount == 0) return;
    std::vector<CallIndices> calls = pickHits(workload, cursor);
    if (calls.empty()) return;
    callIndices = std::move(calls);
    ImGui::OpenPopup(callPopupName);
}

// Hover state is reset on entry, so a closed popup leaves no call marked as hovered. The result is
// true for the whole time openSelectedCall is up, not just on the click.
bool DebuggerInspector::callIndicesPopup(Workload& workload) {
    hoveredCall = {};
    popupHovered_ = false;
    if (ImGui::BeginPopup(callPopupName)) {
        // Rows need no id scope of their own: the list holds each call once.
        for (const CallIndices entry : callIndices) {
            // The workload may have shrunk since the pick.
            if (entry.framebufferPairIndex >= workload.fbPairCount) continue;
            FramebufferPair& pair = workload.fbPairs[entry.framebufferPairIndex];
            if (entry.projectionIndex >= pair.projectionCount) continue;
            Projection& projection = pair.projections[entry.projectionIndex];
            if (entry.callIndex >= projection.drawCallCount) continue;
            const std::string label = framebufferPairLabel(entry.framebufferPairIndex) + " - " +
                                      projectionLabel(workload, entry.framebufferPairIndex, entry.projectionIndex) +
                                      " - Call #" + std::to_string(entry.callIndex);
            const bool clicked = ImGui::Selectable(label.c_str());
            // This asks about the last item drawn, so it must directly follow the Selectable.
            if (ImGui::IsItemHovered()) {
                projection.drawCalls[entry.callIndex].highlightColor = debuggerHoverColor();
                hoveredCall = entry;
                popupHovered_ = true;
            }
            if (clicked) {
                selectedCall = entry;
                // The load and tile selections belong to the previously selected call, so they are
                // reset with it.
                selectedLoadOperation = -1;
                selectedTextureTile = -1;
                openSelectedCall = true;
                ImGui::CloseCurrentPopup();
                break;
            }
        }
        // Needed only when BeginPopup returned true; the break above still reaches it.
        ImGui::EndPopup();
    } else {
        callIndices.clear();
    }
    return openSelectedCall;
}

} // namespace Tessera
