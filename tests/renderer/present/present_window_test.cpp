// The present draw in a real window under X: the video image centred with black bars and gamma
// applied, and a draw hook's work on top of it, read back from the X server.
#include "tessera/present/render_hooks.hpp"
#include "tessera/present/video_interface_pass.hpp"
#include "tessera/targets/render_target.hpp"

#include "window_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace strata;
using namespace Tessera;

class PresentWindowTest : public strata_test::WindowTest {
protected:
    void SetUp() override {
        windowWidth = 160;
        windowHeight = 100;
        WindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(swapChain && swapChain->resize());
        library = std::make_unique<ShaderLibrary>(false, true);
        library->setupCommonShaders(renderInterface.get(), device.get());
    }

    void releaseObjects() override {
        if (device) vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
        pass.descriptorSet.reset();
        image.reset();
        library.reset();
    }

    // A 320 × 240 video image of one colour.
    void makeImage(RenderColor colour) {
        image = device->createTexture(
            describeTexture2D(320, 240, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET));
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
        presentWith([&](RenderCommandList* commandList, RenderFramebuffer* framebuffer) {
            const RenderTextureBarrier toRead{image.get(), RenderTextureLayout::SHADER_READ};
            commandList->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
            commandList->clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
            VideoInterfaceDrawParams params;
            params.device = device.get();
            params.commandList = commandList;
            params.texture = image.get();
            params.swapChain = swapChain.get();
            params.shaderLibrary = library.get();
            params.textureWidth = 320;
            params.textureHeight = 240;
            params.filtering = filtering;
            params.vi = vi;
            params.removeBlackBorders = true;
            pass.draw(params);
            if (const RenderHookDraw& hook = getRenderHookDraw()) hook(commandList, framebuffer);
        });
        vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
    }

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
