// Opening and closing the developer inspector without a window or a GPU.
#include "tessera/app/developer_inspector.hpp"

#include "tessera/app/present_queue.hpp"
#include "tessera/tools/file_dialog.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <fstream>
#include <unistd.h>

namespace {

using namespace Tessera;
namespace fs = std::filesystem;

TEST(DeveloperInspector, OpensAndClosesInDeveloperModeOnly) {
    PresentQueue queue;
    std::atomic<bool> opened{false};
    const fs::path layout = fs::temp_directory_path() / ("velmora-inspector-" + std::to_string(::getpid()) + ".ini");
    std::ofstream(layout) << "[Window][Game editor]\nPos=12,34\nSize=300,200\nCollapsed=0\n\n";
    InspectorHost host;
    host.presentQueue = &queue;
    host.graphicsAPI = UserConfiguration::GraphicsAPI::Automatic; // no backend without a device
    host.layoutPath = layout;
    host.opened = &opened;

    testing::internal::CaptureStdout();
    toggleDeveloperInspector(false, host);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Inspector is not available: developer mode is not enabled in the configuration.\n");
    EXPECT_FALSE(queue.inspector);
    EXPECT_FALSE(opened);

    toggleDeveloperInspector(true, host);
    ASSERT_TRUE(queue.inspector);
    EXPECT_TRUE(opened);
    // The layout file was read: a window it names opens where it says.
    ImGui::GetIO().DisplaySize = ImVec2(640, 480);
    queue.inspector->newFrame();
    ImGui::Begin("Game editor");
    EXPECT_EQ(ImGui::GetWindowPos().x, 12.0f);
    EXPECT_EQ(ImGui::GetWindowPos().y, 34.0f);
    ImGui::End();
    queue.inspector->endFrame();

    // While a dialog is on screen the inspector sees no event.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    FileDialog::isOpen = true;
    EXPECT_FALSE(inspectorTakesEvent(queue, key));
    FileDialog::isOpen = false;

    opened = false;
    toggleDeveloperInspector(true, host);
    EXPECT_FALSE(queue.inspector);
    EXPECT_FALSE(opened);
    EXPECT_FALSE(inspectorTakesEvent(queue, key));
    fs::remove(layout);
}

} // namespace
