// The "Game editor" window drawn through the inspector's interface layer into a real window on the
// software driver with the validation layer on, each tab in turn, over a synthetic workload and the
// device's own facts; pictures are kept in the build's test-artifacts folder.
#include "tessera/app/game_editor.hpp"

#include "editor_rig.hpp"
#include "headless_imgui.hpp"
#include "tools/debugger_support.hpp"
#include "tools/inspector_window_fixture.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

namespace {

using namespace Tessera;
using velmora_test::HeadlessImGui;

using GameEditorWindowTest = tools_test::InspectorWindowTest;

TEST_F(GameEditorWindowTest, EveryTabDrawsOverTheGame) {
    editor_test::EditorRig rig(ui);
    State& state = rig.state;
    Workload workload;
    FramebufferPair& pair = debugger_test::addPair(workload, 0x100000, 0x200000);
    debugger_test::addCall(workload, debugger_test::addProjection(pair, Projection::Perspective)).triangleCount = 2;
    state.setWorkload(&workload);
    rig.inspectorOpened = true;
    GameEditorTargets& targets = rig.targets;
    targets.textureCache = textures.get();
    targets.shaderLibrary = library.get();
    targets.device = device.get();
    targets.swapChain = swapChain.get();
    targets.framebufferWorker = worker.get();
    GameEditor editor(targets);
    state.gameEditor = &editor;

    auto frame = [&] {
        state.inspect();
        std::lock_guard lock(rig.inspectorMutex);
        presentInterface();
    };
    frame();
    EXPECT_FALSE(rig.inspectorOpened);
    frame(); // a new window sizes itself on its first frame and shows from the second
    EXPECT_EQ(editor_test::editorTabNames(),
              (std::vector<std::string>{"Configuration", "Textures", "Debugger", "Render"}));
    ImGuiTabBar* tabs = GImGui->TabBars.GetByKey(HeadlessImGui::window("Game editor")->GetID("##tabs"));
    keepScreenshot("game_editor_configuration.png");

    for (const char* tab : {"Textures", "Debugger", "Render"}) {
        SCOPED_TRACE(tab);
        ImGui::ActivateItem(HeadlessImGui::itemId("Game editor", {"##tabs"}, tab));
        frame();
        frame();
        EXPECT_EQ(tabs->SelectedTabId, HeadlessImGui::itemId("Game editor", {"##tabs"}, tab));
    }
    keepScreenshot("game_editor_render.png");
}

} // namespace
