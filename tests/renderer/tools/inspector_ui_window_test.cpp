// The inspector's interface layer over a real window and swap chain on the software driver: a
// frame with a solid button drawn through the Vulkan backend and read back from the X server,
// set up and shut down again, with the validation layer silent; events and the frame lock.
#include "tessera/tools/inspector_ui.hpp"

#include "window_fixture.hpp"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <atomic>
#include <thread>

namespace {

using namespace strata;
using namespace Tessera;

class InspectorWindowTest : public strata_test::WindowTest {
protected:
    void SetUp() override {
        windowWidth = 160;
        windowHeight = 120;
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(swapChain && swapChain->resize());
    }
    void releaseObjects() override { ui.shutdown(); }

    // A window over the whole screen in blue with a red button at (40, 30), 60 × 40.
    void buildFrame() {
        ui.newFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0, 0, 1, 1));
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(1, 0, 0, 1));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        ImGui::Begin("Solid", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::SetCursorPos(ImVec2(40, 30));
        ImGui::Button("##solid", ImVec2(60, 40));
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::PopStyleColor(2);
        ui.endFrame();
    }

    // One presented frame as the present thread records it: a black clear, then the interface.
    void presentFrame() {
        presentWith([this](RenderCommandList* commandList, RenderFramebuffer*) {
            commandList->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
            ui.draw(commandList);
        });
    }

    InspectorUI ui;
};

TEST_F(InspectorWindowTest, ASolidButtonIsDrawnEveryTimeTheLayerIsSetUp) {
    for (int round = 0; round < 3; ++round) {
        ui.setup(renderInterface.get(), swapChain.get(), InspectorUI::GraphicsAPI::Vulkan, window);
        ASSERT_NE(ui.renderPass(), VK_NULL_HANDLE);
        buildFrame();
        presentFrame();
        EXPECT_EQ(settledPixel(70, 50, 0xFF0000), 0xFF0000ul) << "the button, round " << round;
        EXPECT_EQ(settledPixel(10, 100, 0x0000FF), 0x0000FFul) << "the window, round " << round;
        // Presented frames may still be in flight: shutdown waits for them.
        ui.shutdown();
    }
}

TEST_F(InspectorWindowTest, EventsReportTheInterfacesWishForTheirKind) {
    ui.setup(renderInterface.get(), swapChain.get(), InspectorUI::GraphicsAPI::Vulkan, window);
    buildFrame();
    struct Case {
        Uint32 type;
        int wants; // 0 never, 1 the mouse flag, 2 the keyboard flag
    };
    const Case cases[] = {
        {SDL_MOUSEMOTION, 1}, {SDL_MOUSEBUTTONDOWN, 1}, {SDL_MOUSEBUTTONUP, 1}, {SDL_MOUSEWHEEL, 1},
        {SDL_KEYDOWN, 2},     {SDL_KEYUP, 2},           {SDL_TEXTINPUT, 0},     {SDL_QUIT, 0},
    };
    for (bool flag : {false, true}) {
        for (const Case& c : cases) {
            ImGuiIO& io = ImGui::GetIO();
            io.WantCaptureMouse = flag;
            io.WantCaptureKeyboard = flag;
            SDL_Event event{};
            event.type = c.type;
            if (c.type == SDL_MOUSEBUTTONDOWN || c.type == SDL_MOUSEBUTTONUP) event.button.button = SDL_BUTTON_LEFT;
            if (c.type == SDL_KEYDOWN || c.type == SDL_KEYUP) event.key.keysym.scancode = SDL_SCANCODE_A;
            EXPECT_EQ(ui.processEvent(event), c.wants != 0 && flag) << c.type << " " << flag;
        }
    }

    // An event waits while another thread builds a frame.
    ui.newFrame();
    std::atomic<bool> handled{false};
    std::thread events([&] {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        ui.processEvent(event);
        handled = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(handled);
    ui.endFrame();
    events.join();
    EXPECT_TRUE(handled);
}

} // namespace
