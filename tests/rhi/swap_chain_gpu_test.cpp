// A window's swap chain on the software driver under a virtual X server: acquire, clear, present,
// follow a resize and switch present modes; a screenshot of the window checks the colour.
#include "gpu_fixture.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <filesystem>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

using namespace strata;

namespace {

// Starts a virtual X server of this process's own: test programs run in parallel, and windows of
// two programs on one screen would overlap and spoil each other's screenshots. Without Xvfb the
// display of the environment is used.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int n = 100 + getpid() % 800;
        while (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            ++n;
        }
        std::string name = ":" + std::to_string(n);
        const char* argv[] = {"Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            pid_ = 0;
            return;
        }
        std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (std::filesystem::exists(socket)) {
            setenv("DISPLAY", name.c_str(), 1);
        }
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = 0;
};

class SwapChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        static VirtualDisplay display; // one server for the whole test program
        strata_test::ValidationLog::instance().mark();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("strata", 0, 0, 128, 96, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderInterface = CreateVulkanInterface(window);
        ASSERT_TRUE(renderInterface);
        device = renderInterface->createDevice("");
        ASSERT_TRUE(device);
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList(RenderCommandListType::DIRECT);
        fence = device->createCommandFence();
        acquired = device->createCommandSemaphore();
        rendered = device->createCommandSemaphore();
        RenderSwapChainDesc desc;
        desc.window = window;
        desc.format = RenderFormat::B8G8R8A8_UNORM;
        desc.textureCount = 2;
        swapChain = queue->createSwapChain(desc);
    }

    void TearDown() override {
        // Presents wait on the rendered semaphore after the submission's fence has signalled: let
        // the device finish them before the semaphores go away.
        if (device) {
            vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
        }
        swapChain.reset();
        rendered.reset();
        acquired.reset();
        fence.reset();
        list.reset();
        queue.reset();
        device.reset();
        renderInterface.reset();
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        std::string messages = strata_test::ValidationLog::instance().sinceMark();
        EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
    }

    // Acquires an image, clears it and presents it; returns whether the present succeeded.
    bool presentCleared(RenderColor color) {
        uint32_t index = 0;
        if (!swapChain->acquireTexture(acquired.get(), &index)) {
            return false;
        }
        auto* texture = static_cast<VulkanTexture*>(swapChain->getTexture(index));
        // The first barrier after acquire starts from the stage the acquire semaphore is waited at.
        EXPECT_EQ(texture->barrierStages, uint32_t(RenderBarrierStage::GRAPHICS));
        const RenderTexture* colors[] = {texture};
        RenderFramebufferDesc fbDesc;
        fbDesc.colorAttachments = colors;
        fbDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(fbDesc);
        list->begin();
        RenderTextureBarrier toColor{texture, RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, color);
        RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {rendered.get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        bool presented = swapChain->present(index, signals, 1);
        queue->waitForCommandFence(fence.get());
        // The present's own wait on the semaphore must be over before the next frame signals it.
        vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
        return presented;
    }

    // The window's pixel at (x, y) as the X server holds it (0x00RRGGBB).
    unsigned long screenshotPixel(int x, int y) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
            return ~0ul;
        }
        XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!image) {
            return ~0ul;
        }
        unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    }

    SDL_Window* window = nullptr;
    // Presentation reaches the X server asynchronously: poll until the colour shows or time is up.
    unsigned long settledPixel(int x, int y, unsigned long expected) {
        unsigned long pixel = screenshotPixel(x, y);
        for (int i = 0; i < 300 && pixel != expected; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pixel = screenshotPixel(x, y);
        }
        return pixel;
    }

    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderCommandSemaphore> acquired;
    std::unique_ptr<RenderCommandSemaphore> rendered;
    std::unique_ptr<RenderSwapChain> swapChain;
};

} // namespace

TEST_F(SwapChainTest, PresentsClearedImagesAndFollowsTheWindow) {
    ASSERT_TRUE(swapChain);
    EXPECT_TRUE(swapChain->isEmpty());
    EXPECT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_FALSE(swapChain->isEmpty());
    EXPECT_FALSE(swapChain->needsResize());
    EXPECT_EQ(swapChain->getWidth(), 128u);
    EXPECT_EQ(swapChain->getHeight(), 96u);
    EXPECT_GE(swapChain->getTextureCount(), 2u);
    EXPECT_TRUE(swapChain->isVsyncEnabled());
    EXPECT_EQ(swapChain->getWindow(), window);
    if (!device->getCapabilities().displayTiming) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(swapChain->getRefreshRate(), 0u);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "vkGetRefreshCycleDurationGOOGLE failed with error code 0xFFFFFFF9.\n");
    }

    ASSERT_TRUE(presentCleared({0.2f, 0.4f, 0.6f, 1.0f}));
    EXPECT_EQ(settledPixel(64, 48, 0x336699), 0x336699ul);
    ASSERT_TRUE(presentCleared({1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(settledPixel(5, 90, 0xFF0000), 0xFF0000ul);

    SDL_SetWindowSize(window, 160, 120);
    SDL_PumpEvents();
    for (int i = 0; i < 50 && !swapChain->needsResize(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        SDL_PumpEvents();
    }
    ASSERT_TRUE(swapChain->needsResize());
    ASSERT_TRUE(swapChain->resize());
    EXPECT_EQ(swapChain->getWidth(), 160u);
    EXPECT_EQ(swapChain->getHeight(), 120u);
    ASSERT_TRUE(presentCleared({0.0f, 1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(settledPixel(150, 110, 0x00FF00), 0x00FF00ul);
}

TEST_F(SwapChainTest, AcquireAndPresentFailWithoutASwapChain) {
    ASSERT_TRUE(swapChain);
    uint32_t index = 0;
    EXPECT_FALSE(swapChain->acquireTexture(acquired.get(), &index));
    EXPECT_FALSE(swapChain->present(0, nullptr, 0));
}

TEST_F(SwapChainTest, VsyncSwitchesPresentModes) {
    ASSERT_TRUE(swapChain->resize());
    auto* vulkanSwapChain = static_cast<VulkanSwapChain*>(swapChain.get());
    swapChain->setVsyncEnabled(false);
    if (vulkanSwapChain->immediatePresentModeSupported) {
        EXPECT_TRUE(swapChain->needsResize());
        ASSERT_TRUE(swapChain->resize());
        EXPECT_EQ(vulkanSwapChain->createdPresentMode, VK_PRESENT_MODE_IMMEDIATE_KHR);
        EXPECT_FALSE(swapChain->isVsyncEnabled());
        ASSERT_TRUE(presentCleared({0.0f, 0.0f, 1.0f, 1.0f}));
        swapChain->setVsyncEnabled(true);
        EXPECT_TRUE(swapChain->needsResize());
        ASSERT_TRUE(swapChain->resize());
        EXPECT_TRUE(swapChain->isVsyncEnabled());
    } else {
        EXPECT_FALSE(swapChain->needsResize());
    }
}
