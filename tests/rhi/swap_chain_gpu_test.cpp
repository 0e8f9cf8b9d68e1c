// A window's swap chain on the software driver under a virtual X server: acquire, clear, present,
// follow a resize and switch present modes; a screenshot of the window checks the colour.
#include "window_fixture.hpp"

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using namespace strata;

namespace {

class SwapChainTest : public strata_test::WindowTest {
protected:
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

    // Per image: the semaphore its submission signals for its present, and a framebuffer on it.
    struct ImageTargets {
        std::vector<std::unique_ptr<RenderCommandSemaphore>> presentReady;
        std::vector<std::unique_ptr<RenderFramebuffer>> framebuffers;
    };

    ImageTargets imageTargets() {
        ImageTargets targets;
        for (uint32_t i = 0; i < swapChain->getTextureCount(); ++i) {
            targets.presentReady.push_back(device->createCommandSemaphore());
            const RenderTexture* colours[] = {swapChain->getTexture(i)};
            RenderFramebufferDesc fbDesc;
            fbDesc.colorAttachments = colours;
            fbDesc.colorAttachmentsCount = 1;
            targets.framebuffers.push_back(device->createFramebuffer(fbDesc));
        }
        return targets;
    }

    // Records into `list` a clear of the image, from the colour-write layout to the present one.
    void recordClear(ImageTargets& targets, uint32_t index, float red) {
        RenderTexture* texture = swapChain->getTexture(index);
        list->begin();
        const RenderTextureBarrier toColour{texture, RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColour, 1);
        list->setFramebuffer(targets.framebuffers[index].get());
        list->clearColor(0, {red, 0.0f, 0.0f, 1.0f});
        const RenderTextureBarrier toPresent{texture, RenderTextureLayout::PRESENT};
        list->barriers(RenderBarrierStage::NONE, nullptr, 0, &toPresent, 1);
        list->end();
    }

    // A frame as the renderer's present loop makes it: acquire, a submission that clears the image,
    // waits on the acquire and signals the image's own present semaphore, the submission's fence,
    // then `beforePresent` and the present. Returns whether the acquire and the present succeeded.
    bool presentFrame(ImageTargets& targets, float red, const std::function<void()>& beforePresent = {}) {
        uint32_t index = 0;
        if (!swapChain->acquireTexture(acquired.get(), &index)) {
            return false;
        }
        recordClear(targets, index, red);
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {targets.presentReady[index].get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        queue->waitForCommandFence(fence.get());
        if (beforePresent) {
            beforePresent();
        }
        return swapChain->present(index, signals, 1);
    }

    void writeToAnAcquiredImageWithoutWaitingOnTheAcquire(bool fencedSubmissionFirst);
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

// A present loop as the renderer's: acquire, a submission that waits on the acquire and signals
// the image's own present semaphore, the submission's fence, then the present; meanwhile another
// thread submits to the same queue and waits on its own fences. Every present is ordered after the
// image's last present through the acquire, which the check across submissions follows.
TEST_F(SwapChainTest, PresentsFromOneThreadWhileAnotherSubmits) {
    ASSERT_TRUE(swapChain->resize());
    ImageTargets targets = imageTargets();
    std::atomic<bool> presenting{true};
    std::thread other([&] {
        auto otherQueue = device->createCommandQueue(RenderCommandListType::COPY);
        auto otherList = otherQueue->createCommandList(RenderCommandListType::COPY);
        auto otherFence = device->createCommandFence();
        while (presenting.load()) {
            otherList->begin();
            otherList->end();
            const RenderCommandList* lists[] = {otherList.get()};
            otherQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, otherFence.get());
            otherQueue->waitForCommandFence(otherFence.get());
        }
    });
    for (int frame = 0; frame < 600; ++frame) {
        if (!presentFrame(targets, float(frame % 2))) {
            ADD_FAILURE() << "acquire or present failed at frame " << frame;
            break;
        }
    }
    presenting = false;
    other.join();
    // The presents' waits on their semaphores must be over before the semaphores go.
    vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
}

// The present loop on one thread, with a semaphore signalled by an empty submission after the first
// round of presents and waited on by another two rounds later, between an image's submission and
// its present. Every present follows the image's acquire, so nothing here is out of order; the
// layer's check across submissions reports that present as a write after the image's first
// present (the message the validation fixture leaves out, with its reason). Once the layer no
// longer says so, this fails, and the fixture's filter can go.
TEST_F(SwapChainTest, PresentAfterAWaitOnASemaphoreSignalledBeforeTheImagesEarlierPresent) {
    ASSERT_TRUE(swapChain->resize());
    const uint32_t count = swapChain->getTextureCount();
    ImageTargets targets = imageTargets();
    auto otherList = queue->createCommandList(RenderCommandListType::DIRECT);
    auto otherFence = device->createCommandFence();
    auto early = device->createCommandSemaphore();
    auto submitEmpty = [&](RenderCommandSemaphore* wait, RenderCommandSemaphore* signal) {
        otherList->begin();
        otherList->end();
        const RenderCommandList* lists[] = {otherList.get()};
        queue->executeCommandLists(lists, 1, &wait, wait ? 1 : 0, &signal, signal ? 1 : 0, otherFence.get());
        queue->waitForCommandFence(otherFence.get());
    };
    for (uint32_t frame = 0; frame < 3 * count; ++frame) {
        if (frame == count) {
            submitEmpty(nullptr, early.get());
        }
        const auto waitOnEarly = [&] {
            if (frame == 2 * count) {
                submitEmpty(early.get(), nullptr);
            }
        };
        ASSERT_TRUE(presentFrame(targets, float(frame % 2), waitOnEarly)) << "frame " << frame;
    }
    // The presents' waits on their semaphores must be over before the semaphores go.
    vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
    const std::string dropped = strata_test::ValidationLog::instance().falseReportsSinceMark();
    EXPECT_NE(dropped.find("vkQueuePresentKHR: Hazard WRITE_AFTER_PRESENT for present"), std::string::npos)
        << "the layer no longer reports this present: its filter in the validation fixture can go";
}

// A copy into a texture goes to the queue after the frame's submission and before its present, and
// its barrier after the present; the host waits for both, frees the texture, and the next texture
// gets its memory. The submission that waits on the image's next acquire brings back the copy as
// the queue had it at the present, and the new texture's first layout change is reported as a
// write after that long-finished write. The fixture leaves the report out (the host had waited
// for the copy before that submission); once the layer no longer says so, this fails, and that
// filter can go.
TEST_F(SwapChainTest, ASubmissionWaitingOnAnAcquireBringsBackAccessesRetiredAfterTheImagesPresent) {
    ASSERT_TRUE(swapChain->resize());
    const uint32_t count = swapChain->getTextureCount();
    ImageTargets targets = imageTargets();
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_1D;
    desc.width = 4096;
    desc.height = 1;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8_UINT;
    RenderBufferDesc uploadDesc;
    uploadDesc.size = desc.width;
    uploadDesc.heapType = RenderHeapType::UPLOAD;
    auto upload = device->createBuffer(uploadDesc);
    std::memset(upload->map(), 1, desc.width);
    upload->unmap();
    auto copyList = queue->createCommandList(RenderCommandListType::DIRECT);
    auto barrierList = queue->createCommandList(RenderCommandListType::DIRECT);
    auto barrierFence = device->createCommandFence();
    const auto copyInto = [&](RenderTexture* texture) {
        copyList->begin();
        const RenderTextureBarrier toCopy{texture, RenderTextureLayout::COPY_DEST};
        copyList->barriers(RenderBarrierStage::COPY, nullptr, 0, &toCopy, 1);
        copyList->copyTextureRegion(RenderTextureCopyLocation::Subresource(texture),
                                    RenderTextureCopyLocation::PlacedFootprint(upload.get(), desc.format, desc.width,
                                                                               1, 1, desc.width));
        copyList->end();
        const RenderCommandList* lists[] = {copyList.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, nullptr);
    };
    const auto toShaderRead = [&](RenderTexture* texture) {
        barrierList->begin();
        const RenderTextureBarrier toRead{texture, RenderTextureLayout::SHADER_READ};
        barrierList->barriers(RenderBarrierStage::GRAPHICS | RenderBarrierStage::COMPUTE, nullptr, 0, &toRead, 1);
        barrierList->end();
        const RenderCommandList* lists[] = {barrierList.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, barrierFence.get());
        queue->waitForCommandFence(barrierFence.get());
    };
    auto texture = device->createTexture(desc);
    ASSERT_TRUE(upload && texture);
    for (uint32_t frame = 0; frame < count; ++frame) {
        ASSERT_TRUE(presentFrame(targets, 0.0f)) << "frame " << frame;
    }
    ASSERT_TRUE(presentFrame(targets, 1.0f, [&] { copyInto(texture.get()); }));
    toShaderRead(texture.get());
    texture.reset();
    // Each image once more, each frame with a new texture in the freed memory, filled between the
    // frame's submission and the host's wait for it.
    for (uint32_t frame = 0; frame < count; ++frame) {
        auto next = device->createTexture(desc);
        ASSERT_TRUE(next);
        uint32_t index = 0;
        ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
        recordClear(targets, index, 0.0f);
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* waits[] = {acquired.get()};
        RenderCommandSemaphore* signals[] = {targets.presentReady[index].get()};
        queue->executeCommandLists(lists, 1, waits, 1, signals, 1, fence.get());
        copyInto(next.get());
        toShaderRead(next.get());
        queue->waitForCommandFence(fence.get());
        ASSERT_TRUE(swapChain->present(index, signals, 1));
    }
    vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
    auto& log = strata_test::ValidationLog::instance();
    EXPECT_EQ(log.sinceMark(), "");
    const std::string dropped = log.falseReportsSinceMark();
    EXPECT_NE(dropped.find("vkQueueSubmit: Hazard WRITE_AFTER_WRITE"), std::string::npos)
        << "the layer no longer reports this copy: its filter in the validation fixture can go";
    EXPECT_NE(dropped.find("prior_usage: SYNC_COPY_TRANSFER_WRITE"), std::string::npos) << dropped;
}

// The present hazard the check across submissions is on for: after a round of presents, a
// submission clears the next acquired image without waiting on the acquire's semaphore. The layer
// reports it under the same id as its false report, and the fixture keeps it, also when the host
// had waited for a later submission before the faulty one: the fence covers the queue's work, but
// a present's access ends only at the image's next acquire, which the faulty submission does not
// wait on. A later empty submission waits on the acquire and signals the present's semaphore, so
// the present itself is in order.
void SwapChainTest::writeToAnAcquiredImageWithoutWaitingOnTheAcquire(bool fencedSubmissionFirst) {
    ASSERT_TRUE(swapChain->resize());
    ImageTargets targets = imageTargets();
    for (uint32_t frame = 0; frame < swapChain->getTextureCount(); ++frame) {
        ASSERT_TRUE(presentFrame(targets, 0.0f)) << "frame " << frame;
    }
    vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);
    auto otherList = queue->createCommandList(RenderCommandListType::DIRECT);
    otherList->begin();
    otherList->end();
    const RenderCommandList* others[] = {otherList.get()};
    uint32_t index = 0;
    ASSERT_TRUE(swapChain->acquireTexture(acquired.get(), &index));
    auto emptyList = queue->createCommandList(RenderCommandListType::DIRECT);
    if (fencedSubmissionFirst) {
        emptyList->begin();
        emptyList->end();
        const RenderCommandList* empties[] = {emptyList.get()};
        queue->executeCommandLists(empties, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }
    recordClear(targets, index, 1.0f);
    const RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
    RenderCommandSemaphore* waits[] = {acquired.get()};
    RenderCommandSemaphore* signals[] = {targets.presentReady[index].get()};
    queue->executeCommandLists(others, 1, waits, 1, signals, 1, fence.get());
    queue->waitForCommandFence(fence.get());
    ASSERT_TRUE(swapChain->present(index, signals, 1));
    vkDeviceWaitIdle(static_cast<VulkanDevice*>(device.get())->vk);

    auto& log = strata_test::ValidationLog::instance();
    const std::string reported = log.sinceMark();
    EXPECT_EQ(reported.rfind("SYNC-HAZARD-WRITE-AFTER-PRESENT", 0), 0u) << reported;
    EXPECT_NE(reported.find("vkQueueSubmit: Hazard WRITE_AFTER_PRESENT"), std::string::npos) << reported;
    EXPECT_EQ(log.falseReportsSinceMark(), "");
    // What comes after, up to the window's end, must again be silent.
    log.mark();
}

TEST_F(SwapChainTest, AWriteToAnAcquiredImageThatDoesNotWaitOnTheAcquireIsReported) {
    writeToAnAcquiredImageWithoutWaitingOnTheAcquire(false);
}

TEST_F(SwapChainTest, AWriteToAnAcquiredImageIsReportedAfterTheHostWaitedForALaterSubmission) {
    writeToAnAcquiredImageWithoutWaitingOnTheAcquire(true);
}
