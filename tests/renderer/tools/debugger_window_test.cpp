// The "Debugger" tab over a synthetic workload, drawn through the inspector's interface layer into
// a real window on the software driver with the validation layer on; the picture is kept in the
// build's test-artifacts folder.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "debugger_support.hpp"
#include "inspector_window_fixture.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"
#include "tessera/vi/vi.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <thread>

namespace {

using namespace Tessera;
using namespace debugger_test;

class DebuggerWindowTest : public tools_test::InspectorWindowTest {
protected:
    FramebufferManager framebuffers;
};

TEST_F(DebuggerWindowTest, TheTabDrawsOverASyntheticWorkload) {
    Workload w;
    FramebufferPair& pair = addPair(w, 0x100000, 0x200000);
    Projection& projection = addProjection(pair, Projection::Perspective);
    for (int k = 0; k < 3; k++) addCall(w, projection).triangleCount = 4;
    addCall(w, addProjection(pair, Projection::Rectangle));
    // The first call with a tile and a load, opened below so its views draw too.
    TextureTile tile;
    tile.hash = 0x1234;
    w.drawData.textureTiles = {tile};
    w.drawData.loadOperations = {LoadOperation{}};
    DrawCall& first = projection.drawCalls[0];
    first.tileCount = first.loadOpCount = 1;

    DebuggerInspector inspector;
    DrawCallKey key;
    bool createDrawCallMod = true;
    const VI vi;
    auto drawFrame = [&] {
        ui->newFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("Game editor");
        if (ImGui::BeginTabBar("##tabs")) {
            if (ImGui::BeginTabItem("Debugger")) {
                inspector.inspect(worker.get(), vi, w, framebuffers, *textures, key, createDrawCallMod, window);
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
        ImGui::End();
        ui->endFrame();
        presentInterface();
    };
    drawFrame();
    // As a warning about the tile does: the tree opens at its call and tile and scrolls there.
    inspector.selectedCall = {0, 0, 0};
    inspector.selectedTextureTile = 0;
    inspector.openSelectedCall = true;
    drawFrame();
    drawFrame();
    EXPECT_FALSE(createDrawCallMod);

    keepScreenshot("debugger_tab.png");

    // A dialog result written elsewhere holds the window back until it is done.
    std::atomic<bool> drawn{false};
    std::unique_lock results(inspector.fileDialogResults->mutex);
    std::thread other([&] {
        drawFrame();
        drawn = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(drawn);
    results.unlock();
    other.join();
    EXPECT_TRUE(drawn);
}

} // namespace
