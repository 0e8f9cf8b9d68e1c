// The present draw in a real window under X: the video image centred with black bars and gamma
// applied, and a draw hook's work on top of it, read back from the X server.
#include "tessera/present/render_hooks.hpp"
#include "tessera/present/video_interface_pass.hpp"

#include "gpu_fixture.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

using namespace strata;
using namespace Tessera;

class PresentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
        strata_test::ValidationLog::instance().mark();
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("present", 0, 0, 160, 100, SDL_WINDOW_VULKAN | SDL_WINDOW_SHOWN);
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
        swapChain = queue->createSwapChain(desc);
        ASSERT_TRUE(swapChain && swapChain->resize());
        library = std::make_unique<ShaderLibrary>(false, true);
        library->setupCommonShaders(renderInterface.get(), device.get());
    }

    void TearDown() override {
        if (device) vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
        pass.descriptorSet.reset();
        image.reset();
        library.reset();
        swapChain.reset();
        rendered.reset();
        acquired.reset();
        fence.reset();
        list.reset();
        queue.reset();
        device.reset();
        renderInterface.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        const std::string messages = strata_test::ValidationLog::instance().sinceMark();
        EXPECT_TRUE(messages.empty()) << "validation messages:\n" << messages;
    }

    // A 320 × 240 video image of one colour.
    void makeImage(RenderColor colour) {
        RenderTextureDesc desc;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        desc.width = 320;
        desc.height = 240;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.format = RenderFormat::R8G8B8A8_UNORM;
        desc.flags = RenderTextureFlag::RENDER_TARGET;
        image = device->createTexture(desc);
        const RenderTexture* colours[] = {image.get()};
        RenderFramebufferDesc fbDesc;
        fbDesc.colorAttachments = colours;
        fbDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(fbDesc);
        list->begin();
        const RenderTextureBarrier toColour{image.get(), RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColour, 1);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, colour);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

    // One presented frame as the present queue records it: clear, the video image, the draw hook.
    void presentFrame(const VI& vi, uint32_t filtering) {
        uint32_t index = 0;
        ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
        RenderTexture* texture = swapChain->getTexture(index);
        const RenderTexture* colours[] = {texture};
        RenderFramebufferDesc fbDesc;
        fbDesc.colorAttachments = colours;
        fbDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(fbDesc);
        list->begin();
        const RenderTextureBarrier barriers[] = {{texture, RenderTextureLayout::COLOR_WRITE},
                                                 {image.get(), RenderTextureLayout::SHADER_READ}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
        VideoInterfaceDrawParams params;
        params.device = device.get();
        params.commandList = list.get();
        params.texture = image.get();
        params.swapChain = swapChain.get();
        params.shaderLibrary = library.get();
        params.textureWidth = 320;
        params.textureHeight = 240;
        params.filtering = filtering;
        params.vi = vi;
        params.removeBlackBorders = true;
        pass.draw(params);
        if (const RenderHookDraw& hook = getRenderHookDraw()) hook(list.get(), framebuffer.get());
        const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {rendered.get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        EXPECT_TRUE(swapChain->present(index, signals, 1));
        queue->waitForCommandFence(fence.get());
        vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
    }

    // The window's pixel (0x00RRGGBB) once the X server shows `expected` there, or what it shows
    // when it never does.
    unsigned long settledPixel(int x, int y, unsigned long expected) {
        unsigned long pixel = screenshotPixel(x, y);
        for (int i = 0; i < 300 && pixel != expected; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            pixel = screenshotPixel(x, y);
        }
        return pixel;
    }

    unsigned long screenshotPixel(int x, int y) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return ~0ul;
        XImage* shot = XGetImage(info.info.x11.display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
        if (!shot) return ~0ul;
        const unsigned long pixel = XGetPixel(shot, 0, 0) & 0xFFFFFF;
        XDestroyImage(shot);
        return pixel;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<RenderCommandSemaphore> acquired;
    std::unique_ptr<RenderCommandSemaphore> rendered;
    std::unique_ptr<RenderSwapChain> swapChain;
    std::unique_ptr<ShaderLibrary> library;
    std::unique_ptr<RenderTexture> image;
    VideoInterfacePass pass;
};

VI picture320(bool gamma) {
    VI vi;
    vi.status = 2 | (gamma ? 8u : 0u);
    vi.width = 320;
    vi.hStart = (108u << 16) | 748u;
    vi.vStart = (37u << 16) | 511u;
    vi.xScale = 0x200;
    vi.yScale = 0x400;
    return vi;
}

TEST_F(PresentWindowTest, ImageIsCentredWithBlackBarsAndGammaAndTheDrawHookOnTop) {
    // 0.25 stored as 64/255; with the gamma of 1/2.2 it shows as 136.
    makeImage({0.25f, 0.25f, 0.25f, 1.0f});
    setRenderHooks({},
                   [](RenderCommandList* commandList, RenderFramebuffer*) {
                       const RenderRect corner{0, 0, 8, 8};
                       commandList->clearColor(0, {1.0f, 0.0f, 0.0f, 1.0f}, &corner, 1);
                   },
                   {});
    // The window is wider than 4:3: the 133-pixel-wide image leaves bars of 13 pixels.
    presentFrame(picture320(true), 1);
    setRenderHooks({}, {}, {});
    EXPECT_EQ(settledPixel(80, 50, 0x888888), 0x888888ul);
    EXPECT_EQ(settledPixel(16, 95, 0x888888), 0x888888ul);
    EXPECT_EQ(settledPixel(143, 5, 0x888888), 0x888888ul);
    EXPECT_EQ(settledPixel(10, 50, 0x000000), 0x000000ul) << "left bar";
    EXPECT_EQ(settledPixel(150, 50, 0x000000), 0x000000ul) << "right bar";
    EXPECT_EQ(settledPixel(3, 3, 0xFF0000), 0xFF0000ul) << "the draw hook's clear";
    const VideoInterfaceDescriptorSet* linearSet = pass.descriptorSet.get();
    ASSERT_NE(linearSet, nullptr);

    // Without gamma the stored value shows; pixel scaling shares the linear sampler's set.
    presentFrame(picture320(false), 2);
    EXPECT_EQ(settledPixel(80, 50, 0x404040), 0x404040ul);
    EXPECT_EQ(settledPixel(3, 3, 0x000000), 0x000000ul) << "no hook installed";
    EXPECT_EQ(pass.descriptorSet.get(), linearSet);
    presentFrame(picture320(false), 0);
    EXPECT_EQ(pass.sampler, library->nearestSamplers.samplers[SamplerSet::border].get());
    EXPECT_EQ(settledPixel(80, 50, 0x404040), 0x404040ul);

    // Before the game sets the video interface nothing is drawn over the clear.
    presentFrame(VI{}, 1);
    EXPECT_EQ(settledPixel(80, 50, 0x000000), 0x000000ul);
}

} // namespace
