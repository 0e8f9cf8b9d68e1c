/*
 * Draws the workload as a tree of collapsing headers and supplies the text helpers for its codes.
 * Control runs from framebufferPairTree through pairHeader, projectionHeader and callHeaders to
 * drawCallView, each level drawing its children only while it is open. Hovering a header writes
 * the highlight colour into the draw calls beneath it, which is why the workload is passed as
 * mutable. The levels share selectedCall and openSelectedCall: while the flag is set, they open
 * the path to the selected call and close its siblings.
 */
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "base/saturate.hpp"
#include "view_text.hpp"

#include <imgui.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>

namespace Tessera {

namespace {

using namespace debugger_text;

// Kinds count from 1, so the entry for a kind is at kind - 1, and the order here must follow the
// numbering.
constexpr const char* projectionKinds[] = {"Perspective", "Orthographic", "Rectangle", "Triangle"};

// Indexed by reason - 1 in flushReasonText; a new reason needs both an entry here and a wider
// range check there.
constexpr const char* flushReasons[] = {
    "The next framebuffer pair samples from this color image.",
    "The next framebuffer pair samples from this depth image.",
    "The color image was changed.",
    "The depth image was changed.",
    "All display lists were processed.",
};

std::string unknownValue(int32_t value) { return "Unknown (" + std::to_string(value) + ")"; }

// Gives one viewport edge in quarter pixels, rounded to the nearest. With translate 160 and scale
// 160, a clip ratio of 1 gives 0 and a ratio of -1 gives 320 * 4 = 1280. The conversion goes
// through saturatingCast because a plain cast of a float outside the int32_t range is undefined.
int32_t quarterPixel(float translate, int16_t clip, float scale) {
    return saturatingCast<int32_t>(std::round((translate - float(clip) * scale) * 4.0f));
}

void matrixText(const char* title, const float4x4& m) {
    block(title, [&] {
        matrixRows(m);
        ImGui::NewLine();
    });
}

// The type decides which member of the operation may be read, so each case touches only its own. A
// type without a case prints "Unknown" and reads no member.
void operationText(const FramebufferOperation& operation) {
    switch (operation.type) {
    case FramebufferOperation::Type::WriteChanges: {
        const auto& o = operation.writeChanges;
        ImGui::Text("WriteChanges");
        ImGui::Text("Address: 0x%08X", o.address);
        ImGui::Text("Tile ID: %" PRIu64, o.texture);
        break;
    }
    case FramebufferOperation::Type::CreateTileCopy: {
        const auto& o = operation.createTileCopy;
        ImGui::Text("CreateTileCopy");
        ImGui::Text("Address (Operation): 0x%08X", o.address);
        ImGui::Text("Tile ID: %" PRIu64, o.id);
        ImGui::Text("Address (Tile): 0x%08X", o.region.address);
        ImGui::Text("Left: %u", o.region.left);
        ImGui::Text("Top: %u", o.region.top);
        ImGui::Text("Right: %u", o.region.right);
        ImGui::Text("Bottom: %u", o.region.bottom);
        // The cast reads the stored code as a signed byte, so 0xFF appears as "Unknown (-1)"
        // rather than 255.
        labelled("Pixel Size:", pixelSizeName(int8_t(o.region.siz)));
        labelled("Pixel Format:", imageFormatName(int8_t(o.region.fmt)));
        break;
    }
    case FramebufferOperation::Type::ReinterpretTile: {
        const auto& o = operation.reinterpretTile;
        ImGui::Text("ReinterpretTile");
        ImGui::Text("Source Tile ID: %" PRIu64, o.sourceId);
        labelled("Source Pixel Size:", pixelSizeName(int8_t(o.sourceSiz)));
        labelled("Source Pixel Format:", imageFormatName(int8_t(o.sourceFmt)));
        ImGui::Text("Destination Tile ID: %" PRIu64, o.destinationId);
        labelled("Destination Pixel Size:", pixelSizeName(int8_t(o.destinationSiz)));
        labelled("Destination Pixel Format:", imageFormatName(int8_t(o.destinationFmt)));
        ImGui::Text("UL Scale S: %d", o.ulScaleS);
        ImGui::Text("UL Scale T: %d", o.ulScaleT);
        ImGui::Text("Texel Shift: %u %u", o.texelShift[0], o.texelShift[1]);
        ImGui::Text("Texel Mask: 0x%X 0x%X", o.texelMask[0], o.texelMask[1]);
        ImGui::Text("TLUT Hash: 0x%016" PRIx64, o.tlutHash);
        break;
    }
    default:
        ImGui::Text("Unknown");
        break;
    }
}

// listIndex is 0 for the operations before the pair and 1 for those after it. It picks the title
// and also separates the IDs of the two lists.
void operationList(const std::vector<FramebufferOperation>& list, int listIndex) {
    if (list.empty()) return;
    ImGui::PushID(listIndex);
    if (ImGui::TreeNode(listIndex == 0 ? "Framebuffer Operations(Start)" : "Framebuffer Operations(End)")) {
        ImGui::Indent();
        for (size_t n = 0; n < list.size(); n++) {
            ImGui::PushID(int(n));
            const std::string label = "Operation #" + std::to_string(n);
            if (ImGui::TreeNode(label.c_str())) {
                ImGui::Indent();
                // Puts the first line of the operation's text beside the node's label instead of
                // below it.
                ImGui::SameLine();
                operationText(list[n]);
                ImGui::Unindent();
                // TreePop belongs only to a TreeNode that returned true, so it stays inside the
                // branch, while PopID has to run either way.
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
        ImGui::Unindent();
        ImGui::TreePop();
    }
    ImGui::PopID();
}

} // namespace

const char* projectionKindName(uint32_t kind) {
    // Kind 3 reads entry 2, "Rectangle". Zero falls outside the range, and projectionLabel depends
    // on that for its fallback.
    return kind >= 1 && kind <= 4 ? projectionKinds[kind - 1] : "Unknown";
}

const char* flushReasonText(uint32_t reason) {
    return reason >= 1 && reason <= 5 ? flushReasons[reason - 1] : "No valid reason provided.";
}

// A code without a case keeps its number in the text, so the reader still sees what was stored.
std::string imageFormatName(int32_t fmt) {
    switch (fmt) {
    case 0: return "G_IM_FMT_RGBA";
    case 2: return "G_IM_FMT_CI";
    case 3: return "G_IM_FMT_IA";
    case 4: return "G_IM_FMT_I";
    default: return unknownValue(fmt);
    }
}

std::string pixelSizeName(int32_t siz) {
    static constexpr const char* names[] = {"G_IM_SIZ_4b", "G_IM_SIZ_8b", "G_IM_SIZ_16b", "G_IM_SIZ_32b"};
    return siz >= 0 && siz <= 3 ? names[siz] : unknownValue(siz);
}

std::string framebufferPairLabel(uint32_t pairIndex) { return "Framebuffers #" + std::to_string(pairIndex); }

std::string projectionLabel(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex) {
    // Stays 0 when either index is out of range, which makes the label "Unknown #" and the index
    // instead of reading past the arrays.
    uint32_t kind = 0;
    if (pairIndex < workload.fbPairCount && projectionIndex < workload.fbPairs[pairIndex].projectionCount) {
        kind = workload.fbPairs[pairIndex].projections[projectionIndex].kind;
    }
    return std::string(projectionKindName(kind)) + " #" + std::to_string(projectionIndex);
}

// The first two clip ratios give the x and y of one corner, the last two those of the opposite
// corner. Scale and translate of 160 by 120 with ratios 1, 1, -1, -1 give 0, 0, 1280, 960 in
// quarter pixels.
FixedRect viewportRectangle(const RSPViewport& viewport, const int16_t clipRatios[4]) {
    const int32_t x0 = quarterPixel(viewport.translate.x, clipRatios[0], viewport.scale.x);
    const int32_t y0 = quarterPixel(viewport.translate.y, clipRatios[1], viewport.scale.y);
    const int32_t x1 = quarterPixel(viewport.translate.x, clipRatios[2], viewport.scale.x);
    const int32_t y1 = quarterPixel(viewport.translate.y, clipRatios[3], viewport.scale.y);
    // A negative scale swaps the two edges: with a y scale of -120, y0 is 960 and y1 is 0. Sorting
    // them keeps the upper left corner at the smaller coordinates.
    return FixedRect::fromCoordinates(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

void DebuggerInspector::tintCalls(Projection& projection) {
    for (uint32_t k = 0; k < projection.drawCallCount; k++) projection.drawCalls[k].highlightColor = debuggerHoverColor();
}

void DebuggerInspector::framebufferPairTree(Workload& workload, const ViewTargets& targets) {
    // Kept in the object so that the views nested below need no extra parameter for it.
    targets_ = targets;
    for (uint32_t i = 0; i < workload.fbPairCount; i++) {
        // Projection and call labels such as "Call #0" repeat from pair to pair; the index on the
        // ID stack keeps their open states separate.
        ImGui::PushID(int(i));
        pairHeader(workload, i);
        ImGui::PopID();
    }
}

void DebuggerInspector::pairHeader(Workload& workload, uint32_t i) {
    FramebufferPair& pair = workload.fbPairs[i];
    // Only in the frame a call was chosen: afterwards the user's open state applies again.
    if (openSelectedCall) ImGui::SetNextItemOpen(i == selectedCall.framebufferPairIndex);
    const bool open = ImGui::CollapsingHeader(framebufferPairLabel(i).c_str());
    // Read right after the header, because any later item would become the one that IsItemHovered
    // asks about.
    const bool hovered = ImGui::IsItemHovered();
    if (!open) {
        // A closed pair draws no children that could tint themselves, so it tints all its calls
        // here. An open pair hands hovered down to projectionHeader instead.
        if (hovered) {
            for (uint32_t j = 0; j < pair.projectionCount; j++) tintCalls(pair.projections[j]);
        }
        return;
    }
    ImGui::Indent();
    ImGui::Text("Display List Address: 0x%08X", pair.displayListAddress);
    ImGui::Text("Display List Counter: %" PRIu64, pair.displayListCounter);
    labelled("Flush Reason:", flushReasonText(pair.flushReason));
    ImGui::NewLine();
    ImGui::Text("Color:");
    ImGui::Indent();
    ImGui::Text("Address: %u / 0x%X", pair.colorAddress, pair.colorAddress);
    labelled("Color format:", imageFormatName(int8_t(pair.colorFmt)));
    labelled("Pixel size:", pixelSizeName(int8_t(pair.colorSiz)));
    ImGui::Text("Width: %u", unsigned(pair.colorWidth));
    ImGui::Unindent();
    ImGui::Text("Depth:");
    ImGui::Indent();
    ImGui::Text("Address: %u / 0x%X", pair.depthAddress, pair.depthAddress);
    ImGui::Text("Read: %d", int(pair.depthCompare));
    ImGui::Text("Write: %d", int(pair.depthUpdate));
    ImGui::Unindent();
    const FixedRect& c = pair.drawRect;
    const FixedRect& d = pair.depthRect;
    ImGui::Text("Draw Color Area: %d %d %d %d", c.ulx, c.uly, c.lrx, c.lry);
    ImGui::Text("Draw Depth Area: %d %d %d %d", d.ulx, d.uly, d.lrx, d.lry);
    ImGui::NewLine();
    // Copies: the lists are drawn while tree nodes may change what the frame shows.
    const std::vector<FramebufferOperation> start = pair.operationsBefore, end = pair.operationsAfter;
    operationList(start, 0);
    operationList(end, 1);
    ImGui::Indent();
    for (uint32_t j = 0; j < pair.projectionCount; j++) {
        ImGui::PushID(int(j));
        projectionHeader(workload, i, j, hovered);
        ImGui::PopID();
    }
    ImGui::Unindent();
    ImGui::Unindent();
}

void DebuggerInspector::projectionHeader(Workload& workload, uint32_t i, uint32_t j, bool pairHovered) {
    Projection& projection = workload.fbPairs[i].projections[j];
    if (openSelectedCall) {
        // Both indices have to match, since the same projection index occurs in other pairs too.
        ImGui::SetNextItemOpen(i == selectedCall.framebufferPairIndex && j == selectedCall.projectionIndex);
    }
    const bool open = ImGui::CollapsingHeader(projectionLabel(workload, i, j).c_str());
    // A hovered pair counts as a hovered projection, so the highlight reaches every call below it.
    const bool hovered = pairHovered || ImGui::IsItemHovered();
    if (!open) {
        if (hovered) tintCalls(projection);
        return;
    }
    ImGui::Indent();
    const FixedRect& s = projection.scissorUnion;
    ImGui::Text("Scissor: %d %d %d %d", s.ulx, s.uly, s.lrx, s.lry);
    ImGui::NewLine();
    // Only these two kinds get the viewport and matrix block; the others go straight on to their
    // calls.
    if (projection.kind == Projection::Perspective || projection.kind == Projection::Orthographic) {
        const DrawData& data = workload.drawData;
        // One index serves the viewports, the clip ratios, the groups and the matrices. Their
        // lengths are checked separately, so a short list falls back to a default value instead of
        // being read past its end.
        const size_t t = projection.transformsIndex;
        const RSPViewport viewport = t < data.rspViewports.size() ? data.rspViewports[t] : RSPViewport{};
        int16_t clip[4] = {1, 1, -1, -1};
        // Four ratios are stored per viewport: index 2 reads elements 8 to 11 and needs at least
        // 12 of them. Otherwise the defaults above remain.
        if (t * 4 + 4 <= data.viewportClipRatios.size()) std::copy_n(data.viewportClipRatios.begin() + t * 4, 4, clip);
        const FixedRect rect = viewportRectangle(viewport, clip);
        ImGui::NewLine();
        ImGui::Text("Viewport Scale: %f %f %f", viewport.scale.x, viewport.scale.y, viewport.scale.z);
        ImGui::Text("Viewport Translate: %f %f %f", viewport.translate.x, viewport.translate.y, viewport.translate.z);
        ImGui::Text("Viewport Clip Ratios: %d %d %d %d", clip[0], clip[1], clip[2], clip[3]);
        ImGui::Text("Viewport Rect: %d %d %d %d", rect.ulx, rect.uly, rect.lrx, rect.lry);
        ImGui::NewLine();
        block("Matrix group:", [&] { groupLine(groupOf(data.viewProjGroups, data.transformGroups, t)); });
        // Returns a copy, because the identity fallback is a temporary that a reference could not
        // outlive.
        auto matrixOf = [&](const std::vector<float4x4>& list) {
            return t < list.size() ? list[t] : float4x4::identity();
        };
        matrixText("View (estimate):", matrixOf(data.viewTransforms));
        matrixText("Projection (estimate):", matrixOf(data.projTransforms));
        matrixText("Merged projection (RSP):", matrixOf(data.viewProjTransforms));
        ImGui::NewLine();
    }
    callHeaders(workload, i, j, hovered);
    ImGui::Unindent();
}

void DebuggerInspector::callHeaders(Workload& workload, uint32_t i, uint32_t j, bool projectionHovered) {
    Projection& projection = workload.fbPairs[i].projections[j];
    for (uint32_t k = 0; k < projection.drawCallCount; k++) {
        ImGui::PushID(int(k));
        const bool chosen = CallIndices{i, j, k} == selectedCall;
        // Sets every call header in the frame of a selection, so the chosen call opens and the
        // others close.
        if (openSelectedCall) ImGui::SetNextItemOpen(chosen);
        const std::string label = "Call #" + std::to_string(k);
        const bool open = ImGui::CollapsingHeader(label.c_str());
        // SetScrollHereY works from the current layout position, so it must come before the call's
        // contents are drawn. The ratio 0 brings the header to the top of the view.
        if (openSelectedCall && chosen) ImGui::SetScrollHereY(0.0f);
        // The colour is written only on hover; otherwise the call keeps whatever highlight it
        // already had.
        if (projectionHovered || ImGui::IsItemHovered()) projection.drawCalls[k].highlightColor = debuggerHoverColor();
        if (open) {
            ImGui::Indent();
            drawCallView(workload, i, j, k);
            ImGui::Unindent();
        }
        ImGui::PopID();
    }
}

} // namespace Tessera
