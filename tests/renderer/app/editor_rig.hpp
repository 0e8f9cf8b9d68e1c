// What the game editor works on, without the application: a renderer state, the three master
// configurations, the shared resources and the inspector slot with its mutex, wired into the
// editor's targets.
#pragma once

#include "tessera/app/game_editor.hpp"
#include "tessera/app/shared_resources.hpp"
#include "tessera/state/state.hpp"
#include "tessera/tools/inspector_ui.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace editor_test {

inline void noInterruptCheck() {}

struct EditorRig {
    explicit EditorRig(std::unique_ptr<Tessera::InspectorUI>& inspector)
        : ram(0x1000), state(ram.data(), ram.size(), &interrupts, noInterruptCheck) {
        targets.inspectorMutex = &inspectorMutex;
        targets.inspector = &inspector;
        targets.inspectorOpened = &inspectorOpened;
        targets.userConfig = &user;
        targets.emulatorConfig = &emulator;
        targets.enhancementConfig = &enhancement;
        targets.shared = &shared;
    }

    std::vector<uint8_t> ram;
    uint32_t interrupts = 0;
    Tessera::State state;
    Tessera::UserConfiguration user;
    Tessera::EmulatorConfiguration emulator;
    Tessera::EnhancementConfiguration enhancement;
    Tessera::SharedResources shared;
    std::recursive_mutex inspectorMutex;
    std::atomic<bool> inspectorOpened{false};
    Tessera::GameEditorTargets targets;
};

// The tab names of the "Game editor" window drawn last, in order.
inline std::vector<std::string> editorTabNames() {
    std::vector<std::string> names;
    ImGuiWindow* window = ImGui::FindWindowByName("Game editor");
    if (window == nullptr) return names;
    ImGuiTabBar* bar = GImGui->TabBars.GetByKey(window->GetID("##tabs"));
    if (bar == nullptr) return names;
    for (const ImGuiTabItem& tab : bar->Tabs) names.push_back(bar->GetTabName(&tab));
    return names;
}

} // namespace editor_test
