// Recording and submitting a frame allocates nothing once the per-thread scratch arrays have
// grown. Counted with the replacement operator new that counts on the test thread only.
#include "drawing.hpp"
#include "gpu_fixture.hpp"

#include "support_allocation/allocation_count.hpp"

#include <cstdlib>

using namespace strata;

TEST(SteadyState, RecordingAndSubmittingAFrameAllocatesNothing) {
    strata_test::ValidationLog::instance();
    // The validation layer keeps its own C++ bookkeeping on this thread, so this one device runs
    // without it: the count is about this library's own allocations.
    std::string layers = std::getenv("VK_INSTANCE_LAYERS") ? std::getenv("VK_INSTANCE_LAYERS") : "";
    setenv("VK_INSTANCE_LAYERS", "", 1);
    auto renderInterface = CreateVulkanInterface(nullptr);
    setenv("VK_INSTANCE_LAYERS", layers.c_str(), 1);
    ASSERT_TRUE(renderInterface);
    auto device = renderInterface->createDevice("");
    auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
    auto list = queue->createCommandList(RenderCommandListType::DIRECT);
    auto fence = device->createCommandFence();
    auto semaphore = device->createCommandSemaphore();
    strata_test::TriangleScene scene(*device);
    ASSERT_TRUE(scene.valid());

    auto frame = [&] {
        list->begin();
        const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
        scene.record(*list, red);
        RenderViewport viewports[2] = {{0, 0, 32, 32, 0, 1}, {32, 32, 32, 32, 0, 1}};
        list->setViewports(viewports, 1);
        RenderRect rects[2] = {{0, 0, 4, 4}, {8, 8, 12, 12}};
        list->clearColor(0, {0, 0, 1, 1}, rects, 2);
        RenderTextureBarrier toRead{scene.texture.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toRead, 1);
        list->end();
        const RenderCommandList* lists[] = {list.get()};
        RenderCommandSemaphore* semaphores[] = {semaphore.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, semaphores, 1, nullptr);
        queue->executeCommandLists(nullptr, 0, semaphores, 1, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    };
    frame();
    frame();
    // The counter sees what this thread allocates.
    {
        velmora_test::AllocationCount probeCount;
        int* volatile probe = new int(1);
        delete probe;
        ASSERT_EQ(probeCount.count(), 1u);
    }
    velmora_test::AllocationCount frameCount;
    frame();
    EXPECT_EQ(frameCount.count(), 0u);
}
