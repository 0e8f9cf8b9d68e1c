// A window with a device and a swap chain (not yet sized) on a virtual X server of the test
// program's own, for tests that present and read the window's pixels back from the X server.
#pragma once

#include "gpu_fixture.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace strata_test {

using namespace strata;

// Starts a virtual X server of this process's own: test programs run in parallel, and windows of
// two programs on one screen would overlap and spoil each other's screenshots. Without Xvfb the
// display of the environment is used.
class VirtualDisplay {
public:
    // Points the running test at the program's server (started on first use) through DISPLAY and
    // SDL_VIDEODRIVER; both are given back when the test ends, so the tests after it meet the
    // environment's display again (its size, not the small screen's).
    static void use() {
        static VirtualDisplay display;
        static RestoreAfterTest* restore = [] {
            auto* listener = new RestoreAfterTest;
            ::testing::UnitTest::GetInstance()->listeners().Append(listener);
            return listener;
        }();
        restore->save();
        if (!display.failure_.empty()) ADD_FAILURE() << display.failure_;
        if (!display.name_.empty()) setenv("DISPLAY", display.name_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }

private:
    class RestoreAfterTest : public ::testing::EmptyTestEventListener {
    public:
        void save() {
            if (saved_) return;
            saved_ = true;
            display_ = read("DISPLAY");
            driver_ = read("SDL_VIDEODRIVER");
        }
        void OnTestEnd(const ::testing::TestInfo&) override {
            if (!saved_) return;
            saved_ = false;
            restore("DISPLAY", display_);
            restore("SDL_VIDEODRIVER", driver_);
        }

    private:
        static std::optional<std::string> read(const char* name) {
            const char* value = std::getenv(name);
            return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
        static void restore(const char* name, const std::optional<std::string>& value) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
        bool saved_ = false;
        std::optional<std::string> display_, driver_;
    };

    VirtualDisplay() {
        // Two programs starting together can pick the same number; the server that loses exits
        // at once, and its program moves on to the next number rather than using the other's.
        for (int n = 100 + getpid() % 800, tries = 0; tries < 100; ++n, ++tries) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
                continue;
            }
            const std::string name = ":" + std::to_string(n);
            const char* argv[] = {"Xvfb", name.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp", "-noreset",
                                  nullptr};
            if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
                pid_ = 0;
                return;
            }
            // Ours once the display's lock names our server and its socket exists.
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // A loaded machine can take many seconds to start a server.
            bool ours = false, exited = false;
            for (int i = 0; i < 1200 && !ours && !exited; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                exited = waitpid(pid_, nullptr, WNOHANG) == pid_;
                ours = !exited && lock_holder(lock) == pid_ && std::filesystem::exists(socket);
            }
            if (ours) {
                name_ = name;
                return;
            }
            if (!exited) {
                kill(pid_, SIGTERM);
                waitpid(pid_, nullptr, 0);
                pid_ = 0;
                failure_ = "the test program's own X server " + name + " did not start within a minute";
                return;
            }
            pid_ = 0;
        }
        // Windows of other programs on a shared display can cover ours and answer its pixel reads.
        failure_ = "no display number gave the test program an X server of its own";
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    // The process id an X server writes into its display's lock file; 0 when there is none.
    static pid_t lock_holder(const std::string& path) {
        std::ifstream in(path);
        long pid = 0;
        return in >> pid ? static_cast<pid_t>(pid) : 0;
    }

    pid_t pid_ = 0;
    std::string name_;    // ":N", empty when the environment's display is used
    std::string failure_; // why Xvfb is there but no server of the program's own could be had
};

// The window's pixel at (x, y) as the X server holds it (0x00RRGGBB); ~0 when it cannot be read.
inline unsigned long windowPixel(SDL_Window* window, int x, int y) {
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

// The window's picture as RGBA rows, read back from the X server; empty when it cannot be read.
inline std::vector<uint8_t> windowImage(SDL_Window* window, int width, int height) {
    std::vector<uint8_t> rgba;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return rgba;
    XImage* image = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height),
                              AllPlanes, ZPixmap);
    if (!image) return rgba;
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            const unsigned long p = XGetPixel(image, x, y);
            rgba.insert(rgba.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), 255});
        }
    }
    XDestroyImage(image);
    return rgba;
}

// Presentation reaches the X server asynchronously: polls until the colour shows or time is up,
// and returns what the window shows then.
inline unsigned long settledWindowPixel(SDL_Window* window, int x, int y, unsigned long expected) {
    unsigned long pixel = windowPixel(window, x, y);
    for (int i = 0; i < 300 && pixel != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pixel = windowPixel(window, x, y);
    }
    return pixel;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        VirtualDisplay::use(); // one server for each test program
        ValidationLog::instance().mark();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("strata", 0, 0, windowWidth, windowHeight, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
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
        releaseObjects();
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
        std::string messages = ValidationLog::instance().sinceMark();
        EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
    }

    unsigned long settledPixel(int x, int y, unsigned long expected) {
        return settledWindowPixel(window, x, y, expected);
    }

    // Objects of the test made on the device, released before it.
    virtual void releaseObjects() {}

    // One presented frame: `record` draws into the acquired image (set as the list's framebuffer,
    // in the colour-write layout), which is then presented; returns once the frame is done.
    void presentWith(const std::function<void(RenderCommandList*, RenderFramebuffer*)>& record) {
        uint32_t index = 0;
        ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
        RenderTexture* texture = swapChain->getTexture(index);
        const RenderTexture* colours[] = {texture};
        RenderFramebufferDesc fbDesc;
        fbDesc.colorAttachments = colours;
        fbDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(fbDesc);
        list->begin();
        const RenderTextureBarrier toColour{texture, RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColour, 1);
        list->setFramebuffer(framebuffer.get());
        record(list.get(), framebuffer.get());
        const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {rendered.get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        EXPECT_TRUE(swapChain->present(index, signals, 1));
        queue->waitForCommandFence(fence.get());
    }

    int windowWidth = 128;
    int windowHeight = 96;
    SDL_Window* window = nullptr;
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderCommandSemaphore> acquired;
    std::unique_ptr<RenderCommandSemaphore> rendered;
    std::unique_ptr<RenderSwapChain> swapChain;
};

} // namespace strata_test
