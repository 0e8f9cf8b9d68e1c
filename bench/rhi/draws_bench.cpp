// 1000 draws recorded and submitted through strata against the same draws recorded with raw
// Vulkan calls on the same device, objects and driver: the ratio is the interface's overhead.
#include "bench_support/ratio_reporter.hpp"
#include "strata/vulkan.hpp"
#include "drawing.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace strata;

namespace {

// Measures what the interface adds to a frame by recording, submitting and waiting for the same
// draws in two ways. One static Scene owns the device and the objects that both frames use:
// strataFrame goes through the interface, while rawFrame casts those objects to their Vulkan
// classes and passes their handles to the API. Both submit to one queue and wait on a fence before
// they return, so frames never overlap and each command buffer is free to be recorded again. main
// sets the driver variables before a benchmark first asks for the Scene.
constexpr uint32_t Draws = 1000;
constexpr uint32_t Size = strata_test::TargetSize;

// Members are destroyed in reverse order, so the objects, fence, list and queue go before the
// device, and the device before the interface. Setup can stop early, so check valid() before
// recording a frame.
struct Scene {
    std::unique_ptr<RenderInterface> renderInterface;
    std::unique_ptr<RenderDevice> device;
    VulkanDevice* vulkanDevice = nullptr;
    std::unique_ptr<RenderCommandQueue> queue;
    std::unique_ptr<RenderCommandList> list;
    std::unique_ptr<RenderCommandFence> fence;
    std::unique_ptr<strata_test::TriangleScene> objects;
    // Raw Vulkan recording state.
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer commands = VK_NULL_HANDLE;
    VkFence rawFence = VK_NULL_HANDLE;

    Scene() {
        renderInterface = CreateVulkanInterface(nullptr);
        if (!renderInterface) {
            return;
        }
        device = renderInterface->createDevice("");
        vulkanDevice = static_cast<VulkanDevice*>(device.get());
        queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        list = queue->createCommandList(RenderCommandListType::DIRECT);
        fence = device->createCommandFence();

        objects = std::make_unique<strata_test::TriangleScene>(*device);
        if (!objects->valid()) {
            return;
        }

        // The target goes to colour-attachment layout once; both recordings then draw into it.
        list->begin();
        RenderTextureBarrier toColor{objects->texture.get(), RenderTextureLayout::COLOR_WRITE};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
        list->end();
        // Waits for the GPU, so the layout change is complete before the first frame draws.
        submit();

        VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        // vkResetCommandBuffer in rawFrame needs this flag, as it resets the one buffer and not
        // the whole pool.
        poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
        // A command buffer may be submitted only to a queue of its pool's family.
        poolInfo.queueFamilyIndex = vulkanDevice->graphicsFamilyIndex;
        vkCreateCommandPool(vulkanDevice->vk, &poolInfo, nullptr, &pool);
        VkCommandBufferAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        allocateInfo.commandPool = pool;
        allocateInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        allocateInfo.commandBufferCount = 1;
        vkAllocateCommandBuffers(vulkanDevice->vk, &allocateInfo, &commands);
        // Created unsignalled, as vkQueueSubmit requires; rawFrame resets it after each wait to
        // keep it so.
        VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
        vkCreateFence(vulkanDevice->vk, &fenceInfo, nullptr, &rawFence);
        // The driver's worker threads settle over the first frames; neither side pays for that.
        for (int i = 0; i < 200 && valid(); ++i) {
            strataFrame();
            rawFrame();
        }
    }

    // The body runs while the device member is still alive. After an early return the handles are
    // null, which Vulkan ignores, and destroying the pool also frees the command buffer.
    ~Scene() {
        if (vulkanDevice) {
            vkDestroyFence(vulkanDevice->vk, rawFence, nullptr);
            vkDestroyCommandPool(vulkanDevice->vk, pool, nullptr);
        }
    }

    // commands is allocated late in setup, so an early return leaves it null and the benchmarks
    // are skipped.
    bool valid() const { return objects && objects->valid() && commands != VK_NULL_HANDLE; }

    // Blocks until the GPU has finished, so the list and the fence can be used again on return.
    void submit() {
        const RenderCommandList* lists[] = {list.get()};
        queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }

    // One pixel of scissor keeps the driver's rasterising cost out of the comparison.
    void strataFrame() {
        list->begin();
        list->setFramebuffer(objects->framebuffer.get());
        RenderViewport viewport{0, 0, float(Size), float(Size), 0, 1};
        RenderRect scissor{0, 0, 1, 1};
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->setPipeline(objects->pipeline.get());
        list->setGraphicsPipelineLayout(objects->layout.get());
        const float color[4] = {1, 0, 0, 1};
        list->setGraphicsPushConstants(0, color);
        RenderVertexBufferView vertexView{objects->vertices.get(), 0};
        list->setVertexBuffers(0, &vertexView, 1, nullptr);
        // 6 bytes hold three 16-bit indices, one triangle, which each draw reuses.
        RenderIndexBufferView indexView{objects->indices.get(), 0, 6, RenderFormat::R16_UINT};
        list->setIndexBuffer(&indexView);
        for (uint32_t i = 0; i < Draws; ++i) {
            list->drawIndexedInstanced(3, 1, 0, 0, 0);
        }
        list->end();
        submit();
    }

    // Repeats the state and draws of strataFrame with direct calls. A change to one frame has to
    // be made in the other too, or the ratio no longer compares equal work. The casts are
    // unchecked and rely on the objects coming from the Vulkan interface.
    void rawFrame() {
        auto* fb = static_cast<VulkanFramebuffer*>(objects->framebuffer.get());
        auto* vkPipeline = static_cast<VulkanPipeline*>(objects->pipeline.get());
        auto* vkLayout = static_cast<VulkanPipelineLayout*>(objects->layout.get());
        vkResetCommandBuffer(commands, 0);
        VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
        beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
        vkBeginCommandBuffer(commands, &beginInfo);
        VkViewport viewport{0, 0, float(Size), float(Size), 0, 1};
        VkRect2D scissor{{0, 0}, {1, 1}};
        vkCmdSetViewport(commands, 0, 1, &viewport);
        vkCmdSetScissor(commands, 0, 1, &scissor);
        vkCmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_GRAPHICS, vkPipeline->handle());
        const float color[4] = {1, 0, 0, 1};
        // 16 bytes are the four floats of the colour, the same one that strataFrame sets.
        vkCmdPushConstants(commands, vkLayout->vk, VK_SHADER_STAGE_FRAGMENT_BIT, 0, 16, color);
        VkBuffer vertexBuffer = static_cast<VulkanBuffer*>(objects->vertices.get())->vk;
        VkDeviceSize offset = 0;
        vkCmdBindVertexBuffers(commands, 0, 1, &vertexBuffer, &offset);
        vkCmdBindIndexBuffer(commands, static_cast<VulkanBuffer*>(objects->indices.get())->vk, 0, VK_INDEX_TYPE_UINT16);
        VkRenderPassBeginInfo passInfo{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
        passInfo.renderPass = fb->renderPass;
        passInfo.framebuffer = fb->vk;
        passInfo.renderArea = {{0, 0}, {Size, Size}};
        // Indexed draws are only valid inside a render pass. The pass covers the full target,
        // although the scissor lets just one pixel through.
        vkCmdBeginRenderPass(commands, &passInfo, VK_SUBPASS_CONTENTS_INLINE);
        for (uint32_t i = 0; i < Draws; ++i) {
            vkCmdDrawIndexed(commands, 3, 1, 0, 0, 0);
        }
        vkCmdEndRenderPass(commands);
        vkEndCommandBuffer(commands);
        VkSubmitInfo submitInfo{VK_STRUCTURE_TYPE_SUBMIT_INFO};
        submitInfo.commandBufferCount = 1;
        submitInfo.pCommandBuffers = &commands;
        VulkanQueue* vkQueue = static_cast<VulkanCommandQueue*>(queue.get())->queue;
        {
            // Vulkan requires that access to a queue is synchronised by the caller. The lock
            // covers the submission only and is released before the wait.
            std::lock_guard lock(*vkQueue->mutex);
            vkQueueSubmit(vkQueue->vk, 1, &submitInfo, rawFence);
        }
        vkWaitForFences(vulkanDevice->vk, 1, &rawFence, VK_TRUE, UINT64_MAX);
        // A fence may be reset only once its submission has finished, so this has to follow the
        // wait.
        vkResetFences(vulkanDevice->vk, 1, &rawFence);
    }
};

Scene& scene() {
    // Built on the first call, after main has set the environment; a global object would create
    // the device before that.
    static Scene instance;
    return instance;
}

void BM_StrataDraws(benchmark::State& state) {
    // This call also builds the Scene and runs its warm-up frames if nothing has yet, which keeps
    // both out of the timed loop.
    if (!scene().valid()) {
        state.SkipWithError("no software Vulkan device");
        return;
    }
    for (auto _ : state) {
        scene().strataFrame();
    }
}
BENCHMARK(BM_StrataDraws)->Unit(benchmark::kMicrosecond);

void BM_RawVulkanDraws(benchmark::State& state) {
    if (!scene().valid()) {
        state.SkipWithError("no software Vulkan device");
        return;
    }
    for (auto _ : state) {
        scene().rawFrame();
    }
}
BENCHMARK(BM_RawVulkanDraws)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // Measured on the software driver without the validation layer, which would dominate both.
    if (!std::getenv("VK_DRIVER_FILES")) {
        for (const auto& entry : std::filesystem::directory_iterator("/usr/share/vulkan/icd.d")) {
            // rfind from position 0 can match only at the start, so this is a prefix test. If
            // several files pass, the last one visited wins, because setenv overwrites.
            if (entry.path().filename().string().rfind("lvp_icd", 0) == 0) {
                setenv("VK_DRIVER_FILES", entry.path().c_str(), 1);
            }
        }
    }
    setenv("VK_INSTANCE_LAYERS", "", 1);
    benchmark::Initialize(&argc, argv);
    bench_support::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // A ratio above 1 is the interface's overhead: 600 us against 500 us gives 1.2.
    reporter.print_ratio("strata / raw Vulkan, 1000 draws submitted", "BM_StrataDraws", "BM_RawVulkanDraws", 1.2);
    benchmark::Shutdown();
    return 0;
}
