// Line shapes the debugger's views share.
#pragma once

#include "tessera/math/vector.hpp"
#include "tessera/workload/draw_records.hpp"

#include <imgui.h>

#include <string>

namespace Tessera::debugger_text {

// "label" then the value on the same line.
inline void labelled(const char* label, const std::string& value) {
    ImGui::Text("%s", label);
    ImGui::SameLine();
    ImGui::Text("%s", value.c_str());
}

// An indented block under a heading line.
template <typename F>
void block(const char* heading, F&& lines) {
    ImGui::Text("%s", heading);
    ImGui::Indent();
    lines();
    ImGui::Unindent();
}

inline void matrixRows(const float4x4& m) {
    for (int r = 0; r < 4; r++) ImGui::Text("%f %f %f %f", m[r].x, m[r].y, m[r].z, m[r].w);
}

inline void groupLine(const TransformGroup& group) {
    ImGui::Text("0x%08X (POS %u ROT %u SCA %u SKEW %u PERSP %u VERT %u TC %u TILE %u LOOKAT %u ORDER %u ASPECT %u "
                "EDIT %u)",
                group.id, group.posMode, group.rotMode, group.scaMode, group.skewMode, group.perspMode, group.vertMode,
                group.tcMode, group.tileMode, group.lookAtMode, group.order, group.aspect, group.editable);
}

// The element or a default one: views read what the workload holds, never past it.
template <typename T>
T elementOr(const std::vector<T>& list, uint64_t index, T fallback = T{}) {
    return index < list.size() ? list[index] : fallback;
}

// The group a table entry names, or a default group.
inline TransformGroup groupOf(const std::vector<int32_t>& table, const std::vector<TransformGroup>& groups,
                              uint64_t index) {
    const int32_t g = elementOr(table, index, -1);
    return g >= 0 ? elementOr(groups, uint64_t(g)) : TransformGroup{};
}

} // namespace Tessera::debugger_text
