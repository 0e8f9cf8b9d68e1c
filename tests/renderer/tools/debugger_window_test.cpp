// The "Debugger" tab over a synthetic workload, drawn through the inspector's interface layer into
// a real window on the software driver with the validation layer on; the picture is kept in the
// build's test-artifacts folder.
#include "tessera/tools/debugger/debugger_inspector.hpp"

#include "debugger_support.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/tools/inspector_ui.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"
#include "tessera/vi/vi.hpp"
#include "window_fixture.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <stb/stb_image_write.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

using namespace Tessera;
using namespace debugger_test;

class DebuggerWindowTest : public strata_test::WindowTest {
protected:
    void SetUp() override {
        windowWidth = 640;
        windowHeight = 480;
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(swapChain && swapChain->resize());
        worker = std::make_unique<RenderWorker>(device.get(), "Test Graphics", strata::RenderCommandListType::DIRECT);
        copyWorker = std::make_unique<RenderWorker>(device.get(), "Test Copy", strata::RenderCommandListType::COPY);
        library = std::make_unique<ShaderLibrary>(false, false);
        textures = std::make_unique<TextureCache>(worker.get(), copyWorker.get(), library.get(), 1);
        ui.setup(renderInterface.get(), swapChain.get(), InspectorUI::GraphicsAPI::Vulkan, window);
    }
    void releaseObjects() override {
        ui.shutdown();
        textures.reset();
        library.reset();
        copyWorker.reset();
        worker.reset();
    }

    // The window's picture as RGBA rows, read back from the X server.
    std::vector<uint8_t> screenshot() {
        std::vector<uint8_t> rgba;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return rgba;
        XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(windowWidth),
                                  unsigned(windowHeight), AllPlanes, ZPixmap);
        if (!image) return rgba;
        for (int y = 0; y < windowHeight; y++) {
            for (int x = 0; x < windowWidth; x++) {
                const unsigned long p = XGetPixel(image, x, y);
                rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
            }
        }
        XDestroyImage(image);
        return rgba;
    }

    InspectorUI ui;
    std::unique_ptr<RenderWorker> worker, copyWorker;
    std::unique_ptr<ShaderLibrary> library;
    std::unique_ptr<TextureCache> textures;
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
        ui.newFrame();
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
        ui.endFrame();
        presentWith([this](strata::RenderCommandList* commandList, strata::RenderFramebuffer*) {
            commandList->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
            ui.draw(commandList);
        });
    };
    drawFrame();
    // As a warning about the tile does: the tree opens at its call and tile and scrolls there.
    inspector.selectedCall = {0, 0, 0};
    inspector.selectedTextureTile = 0;
    inspector.openSelectedCall = true;
    drawFrame();
    drawFrame();
    EXPECT_FALSE(createDrawCallMod);

    // Wait for the picture to reach the server, then keep it.
    strata_test::settledWindowPixel(window, 2, 2, strata_test::windowPixel(window, 2, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<uint8_t> image = screenshot();
    ASSERT_EQ(image.size(), size_t(windowWidth) * windowHeight * 4);
    const std::filesystem::path artifacts = std::filesystem::path(VELMORA_BINARY_DIR) / "test-artifacts";
    std::filesystem::create_directories(artifacts);
    stbi_write_png((artifacts / "debugger_tab.png").c_str(), windowWidth, windowHeight, 4, image.data(),
                   windowWidth * 4);
    // The window, its tab and its text: many colours, not the clear colour alone.
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.size(); i += 4) colours.insert(uint32_t(image[i]) << 16 | image[i + 1] << 8 | image[i + 2]);
    EXPECT_GT(colours.size(), 8u);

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
