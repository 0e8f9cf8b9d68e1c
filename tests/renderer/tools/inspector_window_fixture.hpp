// A 640 x 480 window on the software driver with what the developer tools draw with: a graphics
// and a copy worker, a shader library, a texture cache and the inspector's interface layer set up
// for the window's swap chain. Pictures go to the build's test-artifacts folder.
#pragma once

#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/tools/inspector_ui.hpp"
#include "window_fixture.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace tools_test {

// Waits for the window's picture to reach the server, keeps it as `name`, and checks that it shows
// more than the clear colour.
inline void keepWindowScreenshot(SDL_Window* window, int width, int height, const char* name) {
    strata_test::settledWindowPixel(window, 2, 2, strata_test::windowPixel(window, 2, 2));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const std::vector<uint8_t> image = strata_test::windowImage(window, width, height);
    ASSERT_EQ(image.size(), size_t(width) * height * 4);
    const std::filesystem::path artifacts = std::filesystem::path(VELMORA_BINARY_DIR) / "test-artifacts";
    std::filesystem::create_directories(artifacts);
    stbi_write_png((artifacts / name).c_str(), width, height, 4, image.data(), width * 4);
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < image.size(); i += 4) {
        colours.insert(uint32_t(image[i]) << 16 | uint32_t(image[i + 1]) << 8 | image[i + 2]);
    }
    EXPECT_GT(colours.size(), 8u) << name;
}

class InspectorWindowTest : public strata_test::WindowTest {
protected:
    void SetUp() override {
        windowWidth = 640;
        windowHeight = 480;
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(swapChain && swapChain->resize());
        worker = std::make_unique<Tessera::RenderWorker>(device.get(), "Test Graphics",
                                                         strata::RenderCommandListType::DIRECT);
        copyWorker =
            std::make_unique<Tessera::RenderWorker>(device.get(), "Test Copy", strata::RenderCommandListType::COPY);
        library = std::make_unique<Tessera::ShaderLibrary>(false, false);
        textures = std::make_unique<Tessera::TextureCache>(worker.get(), copyWorker.get(), library.get(), 1);
        ui = std::make_unique<Tessera::InspectorUI>();
        ui->setup(renderInterface.get(), swapChain.get(), Tessera::InspectorUI::GraphicsAPI::Vulkan, window);
    }
    void releaseObjects() override {
        if (ui) ui->shutdown();
        ui.reset();
        textures.reset();
        library.reset();
        copyWorker.reset();
        worker.reset();
    }

    // Presents the interface's last finished frame over a black picture.
    void presentInterface() {
        presentWith([this](strata::RenderCommandList* commandList, strata::RenderFramebuffer*) {
            commandList->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
            ui->draw(commandList);
        });
    }

    void keepScreenshot(const char* name) { keepWindowScreenshot(window, windowWidth, windowHeight, name); }

    std::unique_ptr<Tessera::RenderWorker> worker, copyWorker;
    std::unique_ptr<Tessera::ShaderLibrary> library;
    std::unique_ptr<Tessera::TextureCache> textures;
    std::unique_ptr<Tessera::InspectorUI> ui;
};

} // namespace tools_test
