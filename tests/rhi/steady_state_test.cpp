// Recording and submitting a frame allocates nothing once the per-thread scratch arrays have
// grown. Counted with a replacement operator new that counts on the test thread only.
#include "drawing.hpp"
#include "gpu_fixture.hpp"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local size_t allocations = 0;

void* counted_malloc(size_t size) {
    if (counting) {
        ++allocations;
    }
    return std::malloc(size ? size : 1);
}

} // namespace

void* operator new(size_t size) {
    void* p = counted_malloc(size);
    if (!p) {
        throw std::bad_alloc();
    }
    return p;
}

// The validation layer allocates with the nothrow form and frees with the plain one: both must
// come from here, or the plain delete frees what the default nothrow new handed out.
void* operator new(size_t size, const std::nothrow_t&) noexcept { return counted_malloc(size); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }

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
    counting = true;
    int* volatile probe = new int(1);
    delete probe;
    counting = false;
    ASSERT_EQ(allocations, 1u);
    allocations = 0;
    counting = true;
    frame();
    counting = false;
    EXPECT_EQ(allocations, 0u);
}
