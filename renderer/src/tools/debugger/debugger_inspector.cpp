/*
 * Draws the debugger's control section and recolours the draw calls of a workload for the chosen
 * view. Each inspect call takes the user's settings first, then walks the workload once to set
 * highlight colours and gather the totals it prints, and then draws the frame views and the pair
 * tree. The popup that lists picked calls shares its hover state with that walk, so a hovered call
 * keeps its own colour.
 */
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "tessera/math/helpers.hpp"
#include "tessera/tools/debugger/replacement_panel.hpp"
#include "tessera/util/color.hpp"

#include <SDL2/SDL_scancode.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace Tessera {

namespace {

// Half alpha, shared by every highlight colour here.
uint32_t tint(float r, float g, float b) { return packRGBA32({r, g, b, 0.5f}); }

struct FixedColors {
    uint32_t hover = tint(1.0f, 0.0f, 1.0f);
    uint32_t groupZero = tint(0.25f, 0.25f, 0.25f);
    uint32_t noTiles = tint(0.25f, 0.25f, 0.25f);
    uint32_t noneNative = tint(0.75f, 0.25f, 0.25f);
    uint32_t someNative = tint(0.25f, 0.25f, 0.75f);
    uint32_t allNative = tint(0.25f, 0.75f, 0.25f);
};

// Built on the first call and constant from then on.
const FixedColors& fixedColors() {
    static const FixedColors colors;
    return colors;
}

} // namespace

uint32_t debuggerHoverColor() { return fixedColors().hover; }

// Three families of colour: blue tones for a call without a group, grey for group 0, and red tones
// for other groups. Calls without a group are seeded by their matrix index, so they can still be
// told apart.
uint32_t transformGroupColor(uint32_t groupId, uint32_t modelMatrixIndex) {
    // Seeded, so a group keeps its colour from frame to frame.
    if (groupId == 0xFFFFFFFFu) {
        // nextRandom advances the seed, so the two draws stay in separate declarators, which run
        // left to right. As arguments of one call their order would be unspecified.
        uint32_t seed = modelMatrixIndex;
        const float r1 = nextRandom(seed), r2 = nextRandom(seed);
        return tint(0.0f, 0.25f * r1, 0.25f + 0.75f * r2);
    }
    if (groupId == 0) return fixedColors().groupZero;
    uint32_t seed = groupId;
    const float r1 = nextRandom(seed), r2 = nextRandom(seed);
    return tint(0.25f + 0.75f * r1, 0.25f * r2, 0.0f);
}

// For 3 tiles, 0 native gives noneNative, 1 or 2 give someNative and 3 gives allNative. The zero
// count is tested first, as 0 of 0 would otherwise pass for noneNative.
uint32_t nativeSamplerColor(uint32_t tileCount, uint32_t nativeTiles) {
    const FixedColors& c = fixedColors();
    if (tileCount == 0) return c.noTiles;
    if (nativeTiles == 0) return c.noneNative;
    return nativeTiles >= tileCount ? c.allNative : c.someNative;
}

// Caps the index at the last pair: 5 with 3 pairs becomes 2, and any index becomes -1 or less with
// no pairs. Negative values pass through and mean that no pair is chosen. The 64-bit subtraction
// keeps a count of 0 from wrapping.
int32_t clampViewFramebuffer(int32_t index, uint32_t pairCount) {
    return std::min<int64_t>(index, int64_t{pairCount} - 1);
}

// Unlike the framebuffer index, this one may equal the count: with 10 calls the top is 10, not 9.
int32_t clampViewDrawCall(int32_t index, uint32_t callCount) {
    return int32_t(std::min<int64_t>(index, std::min<int64_t>(callCount, INT32_MAX)));
}

// Builds the colour table now instead of at the first highlight.
DebuggerInspector::DebuggerInspector() { fixedColors(); }

// Rewrites highlightColor on the calls it visits, which also clears colours left from an earlier
// view. Native samplers take precedence when both views are switched on.
DebuggerInspector::FrameTotals DebuggerInspector::highlightPass(Workload& workload) {
    FrameTotals totals;
    const DrawData& data = workload.drawData;
    totals.framebufferPairs = workload.fbPairCount;
    for (uint32_t i = 0; i < workload.fbPairCount; i++) {
        FramebufferPair& pair = workload.fbPairs[i];
        // Compared as signed 64-bit, so a view index of -1 matches no pair. In that case the
        // address keeps its last value.
        if (int64_t{i} == viewFramebufferIndex) {
            viewFramebufferAddress = viewDepthBuffer ? pair.depthAddress : pair.colorAddress;
        }
        // Counts pairs that read from RAM, plus the last pair, which is counted once even if it
        // also reads. Of 3 pairs where only the first reads, the total is 2.
        if (pair.readsFramebufferFromRAM != 0 || i + 1 == workload.fbPairCount) totals.rdramSynchronizations++;
        for (uint32_t j = 0; j < pair.projectionCount; j++) {
            Projection& projection = pair.projections[j];
            totals.drawCalls += projection.drawCallCount;
            const bool transformed =
                projection.kind == Projection::Perspective || projection.kind == Projection::Orthographic;
            for (uint32_t k = 0; k < projection.drawCallCount; k++) {
                DrawCall& call = projection.drawCalls[k];
                totals.triangles += call.triangleCount;
                // Keeps the colour that callIndicesPopup wrote to the hovered call. The skip comes
                // after the totals, so the call is still counted.
                if (popupHovered_ && hoveredCall == CallIndices{i, j, k}) continue;
                if (viewNativeSamplers) {
                    uint32_t native = 0;
                    for (uint32_t t = 0; t < call.tileCount; t++) {
                        const size_t tile = size_t(call.tileStart) + t;
                        // A tile beyond the end of rdpTiles counts as not native, so such a call
                        // can't reach allNative.
                        if (tile < data.rdpTiles.size() && data.rdpTiles[tile].nativeSampler != 0) native++;
                    }
                    call.highlightColor = nativeSamplerColor(call.tileCount, native);
                } else if (viewTransformGroups && transformed) {
                    // Two lookups lead from matrix index to group index to group id. A failure at
                    // either step leaves the id at 0xFFFFFFFF, the value for no group.
                    const uint32_t t = call.minModelMatrix;
                    uint32_t groupId = 0xFFFFFFFFu;
                    if (t < data.worldGroups.size()) {
                        const int32_t group = data.worldGroups[t];
                        if (group >= 0 && size_t(group) < data.transformGroups.size()) {
                            groupId = data.transformGroups[size_t(group)].id;
                        }
                    }
                    call.highlightColor = transformGroupColor(groupId, t);
                } else {
                    call.highlightColor = 0;
                }
            }
        }
    }
    return totals;
}

void DebuggerInspector::viewControls(const Workload& workload) {
    const bool button = ImGui::Button(paused ? "Resume (F4)" : "Pause (F4)");
    // The key is passed on only if the button didn't fire in this frame, so the two arguments are
    // never both true. Key repeat is on, so holding F4 reports further presses.
    if (pauseToggled(button, !button && ImGui::IsKeyPressed(SDL_SCANCODE_F4, true))) {
        paused.store(!paused.load(std::memory_order_relaxed), std::memory_order_relaxed);
    }

    const uint32_t pairCount = workload.fbPairCount;
    ImGui::SliderInt("View Framebuffer", &viewFramebufferIndex, -1, clampViewFramebuffer(INT32_MAX, pairCount),
                     "%d");
    // Clamped again because a slider accepts typed values outside its range, and the pair count
    // can differ from the last frame.
    viewFramebufferIndex = clampViewFramebuffer(viewFramebufferIndex, pairCount);
    ImGui::SameLine();
    // Keyboard navigation still reaches a disabled item in this interface version.
    const bool noPair = viewFramebufferIndex < 0;
    ImGui::BeginDisabled(noPair);
    // The checkbox edits a copy, so a change made while no pair is chosen is dropped.
    bool depth = viewDepthBuffer;
    if (ImGui::Checkbox("View Depth Buffer", &depth) && !noPair) viewDepthBuffer = depth;
    ImGui::EndDisabled();

    const int32_t callTop = clampViewDrawCall(INT32_MAX, workload.drawCallCount);
    ImGui::SliderInt("View Draw Call", &viewDrawCallIndex, -1, callTop, "%d");
    viewDrawCallIndex = clampViewDrawCall(viewDrawCallIndex, workload.drawCallCount);
    ImGui::SliderFloat("Interpolation Weight", &interpolationWeight, 0.0f, 1.0f, "%.3f");
    ImGui::Checkbox("View Transform Groups", &viewTransformGroups);
    ImGui::Checkbox("View Native Samplers", &viewNativeSamplers);
    ImGui::NewLine();
}

void DebuggerInspector::frameStats(const FrameTotals& totals) {
    ImGui::Text("Frame stats");
    ImGui::Text("Draw calls: %u", totals.drawCalls);
    ImGui::Text("Triangles: %u", totals.triangles);
    ImGui::Text("Framebuffer Pairs: %u", totals.framebufferPairs);
    ImGui::Text("RDRAM Synchronizations: %u", totals.rdramSynchronizations);
    ImGui::NewLine();
}

// viewControls must run first: highlightPass reads the view index and switches that it may just
// have changed.
void DebuggerInspector::controls(Workload& workload) {
    viewControls(workload);
    frameStats(highlightPass(workload));
    // The box works on a copy, leaving enableFreeCamera to handle switching on. Switching off only
    // clears the flag.
    bool cameraEnabled = freeCamera.enabled;
    if (ImGui::Checkbox("Free Camera Enabled", &cameraEnabled)) {
        if (cameraEnabled) {
            enableFreeCamera(workload);
        } else {
            freeCamera.enabled = false;
        }
    }
}

void DebuggerInspector::inspect(RenderWorker*, const VI& vi, Workload& workload, FramebufferManager& framebuffers,
                                TextureCache& textures, DrawCallKey& drawCallKey, bool& createDrawCallMod,
                                SDL_Window*) {
    // Held until the function returns, so other users of this mutex wait while the panel is drawn.
    std::lock_guard lock(fileDialogResults->mutex);
    // The caller's flag is a request for this call alone, so an earlier one must not linger.
    createDrawCallMod = false;
    ReplacementPanel replacementPanel(textures, fileDialogResults);
    const ViewTargets targets{&framebuffers, &textures, &replacementPanel, &drawCallKey, &createDrawCallMod};
    ImGui::BeginChild("##debugger", ImVec2(0, 0), false, 0);
    controls(workload);
    frameViews(vi, workload, targets);
    framebufferPairTree(workload, targets);
    // ImGui needs this call whatever BeginChild returned.
    ImGui::EndChild();
    // replacementPanel lives on this stack frame, so no pointer to it may outlast the call.
    targets_ = {};
    // Cleared after the tree is drawn, so a selection made in the popup stays visible to the code
    // that runs before this point.
    openSelectedCall = false;
}

} // namespace Tessera
