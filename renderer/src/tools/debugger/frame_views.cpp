// The frame-level sections of the debugger: the video-interface registers and the workload's
// lists of warnings, 2D commands, fog, lights, look-at vectors and vertex modifications.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "tessera/tools/debugger/replacement_panel.hpp"
#include "tessera/vi/vi.hpp"
#include "view_text.hpp"

#include <imgui.h>

namespace Tessera {

namespace {

using namespace debugger_text;

// Extracts width bits of word, starting at bit position counted from the lowest. The mask is built
// by shifting 1u, so width has to stay below 32. With a status word of 0x320E, field(s, 8, 2)
// shifts to 0x32 and masks with 3, giving 2, and field(s, 12, 4) gives 3.
uint32_t field(uint32_t word, uint32_t position, uint32_t width) { return (word >> position) & ((1u << width) - 1); }

// Serves both burst registers, which share one layout. For 0x03E52239 the four lines read 57, 34,
// 5 and 62.
void burstLines(uint32_t burst) {
    ImGui::Text("H Sync Width: %u", field(burst, 0, 8));
    ImGui::Text("Color Width: %u", field(burst, 8, 8));
    ImGui::Text("V Sync Width: %u", field(burst, 16, 4));
    ImGui::Text("Color Start: %u", field(burst, 20, 10));
}

// The start sits in the upper half of the word and the end in the lower half, ten bits each; the
// bits between them are dropped. 0x006C02EC prints start 108 and end 748.
void regionLines(const char* axis, uint32_t region) {
    ImGui::Text("%s Region:", axis);
    ImGui::Indent();
    ImGui::Text("%s Start: %u", axis, field(region, 16, 10));
    ImGui::Text("%s End: %u", axis, field(region, 0, 10));
    ImGui::Unindent();
}

void transformLines(const char* axis, float scale, float offset) {
    ImGui::Text("%s Transform:", axis);
    ImGui::Indent();
    ImGui::Text("%s Scale: %f", axis, scale);
    ImGui::Text("%s Offset: %f", axis, offset);
    ImGui::Unindent();
}

// Prints the registers from raw words, splitting the packed ones with field. The X and Y
// transforms come from methods of VI instead, so they show derived values rather than register
// contents.
void viLines(const VI& vi) {
    static constexpr const char* types[] = {"BLANK", "RESERVED", "16_BIT", "TYPE_32_BIT"};
    static constexpr const char* modes[] = {"RESAMP_ALWAYS_FETCH", "RESAMP_FETCH_IF_NEEDED", "RESAMP_ONLY", "Unknown"};
    const uint32_t s = vi.status;
    block("Status:", [&] {
        // A two-bit field yields 0 to 3, which matches the four table entries, so the lookup needs
        // no range check. The anti-aliasing mode below relies on the same match.
        labelled("Type:", types[field(s, 0, 2)]);
        ImGui::Text("Gamma Dither Enable: %u", field(s, 2, 1));
        ImGui::Text("Gamma Correction Enable: %u", field(s, 3, 1));
        ImGui::Text("Divot Enable: %u", field(s, 4, 1));
        ImGui::Text("V Bus Clock Enable: %u", field(s, 5, 1));
        ImGui::Text("Serrate: %u", field(s, 6, 1));
        ImGui::Text("Test Mode: %u", field(s, 7, 1));
        labelled("Anti-Aliasing Mode:", modes[field(s, 8, 2)]);
        ImGui::Text("Reserved: %u", field(s, 10, 1));
        ImGui::Text("Diagnostics: %u", field(s, 11, 1));
        ImGui::Text("Pixel Advance: %u", field(s, 12, 4));
        ImGui::Text("Dither Filter: %u", field(s, 16, 1));
    });
    ImGui::Text("Origin: %u / 0x%X", vi.origin, vi.origin);
    ImGui::Text("Width: %u", vi.width);
    ImGui::Text("Intr: %u", vi.intr);
    ImGui::Text("V Current Line: %u", vi.vCurrentLine);
    block("Burst:", [&] { burstLines(vi.burst); });
    ImGui::Text("V Sync: %u", vi.vSync);
    block("H Sync:", [&] {
        ImGui::Text("H Sync: %u", field(vi.hSync, 0, 12));
        ImGui::Text("Leap: %u", field(vi.hSync, 16, 5));
    });
    block("Leap:", [&] {
        ImGui::Text("Leap A: %u", field(vi.leap, 16, 12));
        ImGui::Text("Leap B: %u", field(vi.leap, 0, 12));
    });
    regionLines("H", vi.hStart);
    regionLines("V", vi.vStart);
    block("V Burst:", [&] { burstLines(vi.vBurst); });
    transformLines("X", vi.horizontalScale(), vi.horizontalOffset());
    transformLines("Y", vi.verticalScale(), vi.verticalOffset());
}

// A section of one list: a collapsing header, drawn only when the list has entries.
template <typename T, typename F>
void listSection(const char* title, const std::vector<T>& list, F&& line) {
    // The empty test comes first, so ImGui never sees a header for an empty list. The callback
    // receives the index along with the entry because the lines are numbered.
    if (list.empty() || !ImGui::CollapsingHeader(title)) return;
    ImGui::Indent();
    for (size_t n = 0; n < list.size(); n++) line(n, list[n]);
    ImGui::Unindent();
}

// Calls a 2D command drew, clipped to what the workload holds.
template <typename F>
void forCommandCalls(Workload& workload, const S2DCommand& command, F&& f) {
    // The command stores plain indices, so each level is checked before it is used; a command that
    // points outside the workload simply visits no calls.
    if (command.pairIndex >= workload.fbPairCount) return;
    FramebufferPair& pair = workload.fbPairs[command.pairIndex];
    if (command.projectionIndex >= pair.projectionCount) return;
    Projection& projection = pair.projections[command.projectionIndex];
    // The sum is taken in 64 bits, since two 32-bit values could wrap and end up below firstCall.
    // With firstCall 5, callCount 10 and 8 calls in the projection, f runs for calls 5, 6 and 7. A
    // firstCall at or past the count runs nothing.
    const uint64_t end = std::min<uint64_t>(uint64_t{command.firstCall} + command.callCount, projection.drawCallCount);
    for (uint64_t k = command.firstCall; k < end; k++) f(projection.drawCalls[k]);
}

} // namespace

// Finds the draw call a warning is about. Kind 2 carries the pair, projection and call indices
// itself; kinds 0 and 1 carry an index of a load operation or a tile, which is searched for in the
// ranges of the draw calls. On false, call is left untouched.
bool warningCall(const Workload& workload, const RenderWarning& warning, DebuggerInspector::CallIndices& call) {
    if (warning.kind == 2) {
        call = {warning.values[0], warning.values[1], warning.values[2]};
        return true;
    }
    if (warning.kind != 0 && warning.kind != 1) return false;
    const uint64_t index = warning.values[0];
    bool found = false;
    for (uint32_t i = 0; i < workload.fbPairCount; i++) {
        const FramebufferPair& pair = workload.fbPairs[i];
        for (uint32_t j = 0; j < pair.projectionCount; j++) {
            const Projection& projection = pair.projections[j];
            for (uint32_t k = 0; k < projection.drawCallCount; k++) {
                const DrawCall& c = projection.drawCalls[k];
                const uint64_t first = warning.kind == 0 ? c.loadOpStart : c.tileStart;
                const uint64_t count = warning.kind == 0 ? c.loadOpCount : c.tileCount;
                // The range is half open: start 12 with count 3 covers 12, 13 and 14, and a count
                // of 0 matches nothing.
                if (index >= first && index < first + count) {
                    call = {i, j, k};
                    // The loops run on after a match, so if several calls cover the same index,
                    // the last one in workload order is returned.
                    found = true;
                }
            }
        }
    }
    return found;
}

// Turns a clicked warning into the debugger's selection. If no call can be found, the method
// returns before writing anything and the earlier selection stands.
void DebuggerInspector::selectWarning(const Workload& workload, const RenderWarning& warning) {
    CallIndices call;
    if (!warningCall(workload, warning, call)) return;
    selectedCall = call;
    if (warning.kind == 2) {
        // This kind names a call but no load operation or tile, so both selections are cleared
        // with -1.
        selectedLoadOperation = selectedTextureTile = -1;
    } else if (warning.kind == 0) {
        selectedLoadOperation = int32_t(warning.values[0]);
    } else {
        selectedTextureTile = int32_t(warning.values[0]);
    }
    // Makes the framebuffer tree open the headers leading to selectedCall and scroll to it, so it
    // is raised only once a call has been found.
    openSelectedCall = true;
}

void DebuggerInspector::warningList(const Workload& workload) {
    listSection("Warnings", workload.messages, [&](size_t n, const RenderWarning& warning) {
        // ImGui derives a widget's identity from its label, so two warnings with the same text
        // would clash without the index on the ID stack.
        ImGui::PushID(int(n));
        if (ImGui::Selectable(warning.text.c_str())) selectWarning(workload, warning);
        ImGui::PopID();
    });
}

// Does not go through listSection, because the hover test has to sit between the header and its
// contents.
void DebuggerInspector::s2dCommandList(Workload& workload) {
    const std::vector<S2DCommand>& commands = workload.s2dCommands;
    if (commands.empty()) return;
    const bool open = ImGui::CollapsingHeader("S2D Commands");
    // IsItemHovered refers to the item submitted last, so it has to follow the header directly. It
    // runs before the test of open so that a closed section still highlights the calls of its
    // commands.
    if (ImGui::IsItemHovered()) {
        for (const S2DCommand& command : commands)
            forCommandCalls(workload, command, [](DrawCall& call) { call.highlightColor = debuggerHoverColor(); });
    }
    if (!open) return;
    ImGui::Indent();
    for (size_t i = 0; i < commands.size(); i++) {
        ImGui::PushID(int(i));
        const std::string label = "Command #" + std::to_string(i);
        const bool commandOpen = ImGui::CollapsingHeader(label.c_str());
        if (ImGui::IsItemHovered())
            forCommandCalls(workload, commands[i], [](DrawCall& call) { call.highlightColor = debuggerHoverColor(); });
        // The panel is optional and may be null. It is drawn inside the ID scope of this command,
        // which keeps its buttons apart from those of the other commands.
        if (commandOpen && targets_.replacementPanel)
            targets_.replacementPanel->draw(commands[i].textureHash, ReplacementShift::Auto);
        ImGui::PopID();
    }
    ImGui::Unindent();
}

void DebuggerInspector::frameViews(const VI& vi, Workload& workload, const ViewTargets& targets) {
    // Stored before the sections are drawn, since s2dCommandList reads the replacement panel from
    // it.
    targets_ = targets;
    if (ImGui::CollapsingHeader("VI")) {
        ImGui::Indent();
        viLines(vi);
        ImGui::Unindent();
    }
    warningList(workload);
    s2dCommandList(workload);
    const DrawData& data = workload.drawData;
    listSection("Fog", data.rspFogs, [](size_t n, const RSPFog& fog) {
        ImGui::Text("Fog #%zu: Mul %f Offset %f", n, fog.multiplier, fog.offset);
    });
    listSection("Lights", data.rspLights, [](size_t n, const RSPLight& l) {
        ImGui::Text("Light #%zu: DirPos %f %f %f COL %f %f %f COLC %f %f %f KC %u KL %u KQ %u", n, l.posDir.x,
                    l.posDir.y, l.posDir.z, l.col.x, l.col.y, l.col.z, l.colc.x, l.colc.y, l.colc.z, l.kc, l.kl, l.kq);
    });
    listSection("LookAt", data.rspLookAts, [](size_t n, const RSPLookAt& l) {
        ImGui::Text("LookAt #%zu: X %f %f %f Y %f %f %f", n, l.x.x, l.x.y, l.x.z, l.y.x, l.y.y, l.y.z);
    });
    // Pairs of (packed word, raw value).
    std::vector<std::pair<uint32_t, uint32_t>> modifies;
    // Writing the test as n + 1 < size skips an unpaired last value and also holds for an empty
    // list, where size - 1 would wrap around.
    for (size_t n = 0; n + 1 < data.modifyPositions.size(); n += 2)
        modifies.emplace_back(data.modifyPositions[n], data.modifyPositions[n + 1]);
    listSection("Modify", modifies, [](size_t, const std::pair<uint32_t, uint32_t>& m) {
        // The lowest bit of the packed word picks the kind and the remaining bits are the number
        // shown: 7 prints "Modify Z" with #3, and 6 prints "Modify XY" with #3.
        ImGui::Text("%s", (m.first & 1) ? "Modify Z" : "Modify XY");
        ImGui::SameLine();
        ImGui::Text("#%u: %u (Raw value)", m.first >> 1, m.second);
    });
    ImGui::NewLine();
}

} // namespace Tessera
