// The "Game editor" window drawn through the inspector's interface layer into a real window on the
// software driver with the validation layer on, each tab in turn, over a synthetic workload and the
// device's own facts; pictures are kept in the build's test-artifacts folder.
#include "tessera/app/game_editor.hpp"

#include "editor_rig.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "headless_imgui.hpp"
#include "tools/debugger_support.hpp"
#include "tools/inspector_window_fixture.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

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

    auto select = [&](const char* tab) {
        ImGui::ActivateItem(HeadlessImGui::itemId("Game editor", {"##tabs"}, tab));
        frame();
        frame();
        EXPECT_EQ(tabs->SelectedTabId, HeadlessImGui::itemId("Game editor", {"##tabs"}, tab)) << tab;
    };
    select("Textures");
    // Dialog results reach the texture cache and the dump folder: a folder pack with an empty
    // database is loaded and listed, and dumping starts in the chosen folder.
    const std::filesystem::path pack = std::filesystem::temp_directory_path() /
                                       ("velmora-editor-pack-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pack);
    std::ofstream(pack / "tessera.json")
        << R"({"configuration": {"configurationVersion": 3, "hashVersion": 5}, "textures": []})";
    {
        std::lock_guard lock(state.fileDialogResults->mutex);
        state.fileDialogResults->directoryPath = pack;
        state.fileDialogResults->dumpPath = pack / "dump";
    }
    frame(); // loads the folder
    frame(); // lists it, and takes the dump folder
    frame();
    EXPECT_NE(HeadlessImGui::drawnGlyphs().find("Texturereplacementpath:"), std::string::npos);
    textures->withTextureMap([&](TextureMap& map) {
        ASSERT_EQ(map.replacementMap.directories.size(), 1u);
        EXPECT_EQ(map.replacementMap.directories[0].path, pack);
    });
    EXPECT_EQ(state.textureDumpPath, pack / "dump");
    EXPECT_TRUE(state.fileDialogResults->directoryPath.empty());
    EXPECT_TRUE(state.fileDialogResults->dumpPath.empty());
    keepScreenshot("game_editor_textures.png");
    textures->clearReplacements();
    std::filesystem::remove_all(pack);

    select("Debugger");
    select("Render");
    keepScreenshot("game_editor_render.png");
}

} // namespace
