// The harness itself: a message from the validation layer must reach the log the fixture reads.
#include "drawing.hpp"
#include "gpu_fixture.hpp"

using namespace strata;

namespace {

// An instance of its own that asks for a buffer of no bytes, which the layer reports.
void makeAZeroSizedBuffer() {
    auto renderInterface = CreateVulkanInterface(nullptr);
    ASSERT_TRUE(renderInterface);
    auto device = renderInterface->createDevice("");
    ASSERT_TRUE(device);
    auto* vulkanDevice = static_cast<VulkanDevice*>(device.get());
    VkBufferCreateInfo invalid{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    invalid.size = 0;
    invalid.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vkCreateBuffer(vulkanDevice->vk, &invalid, nullptr, &buffer) == VK_SUCCESS) {
        vkDestroyBuffer(vulkanDevice->vk, buffer, nullptr);
    }
}

} // namespace

TEST(ValidationLog, RecordsTheLayersMessages) {
    auto& log = strata_test::ValidationLog::instance();
    log.mark();
    makeAZeroSizedBuffer();
    EXPECT_NE(log.sinceMark().find("VUID-VkBufferCreateInfo-size-00912"), std::string::npos);
}

// The check across queue submissions is on, and the one message the fixture filters leaves the other
// hazards in the log: a submission copying out of a buffer the previous submission copied into,
// with nothing ordering the two (submission order alone does not), reads after a write. The
// message is read whole although an earlier instance had logged a shorter one before the mark.
TEST(ValidationLog, RecordsHazardsAcrossSubmissions) {
    auto& log = strata_test::ValidationLog::instance();
    makeAZeroSizedBuffer();
    log.mark();
    {
        auto renderInterface = CreateVulkanInterface(nullptr);
        ASSERT_TRUE(renderInterface);
        auto device = renderInterface->createDevice("");
        ASSERT_TRUE(device);
        auto queue = device->createCommandQueue(RenderCommandListType::DIRECT);
        auto write = queue->createCommandList(RenderCommandListType::DIRECT);
        auto read = queue->createCommandList(RenderCommandListType::DIRECT);
        auto fence = device->createCommandFence();
        auto source = device->createBuffer(strata_test::bufferDesc(256, RenderHeapType::UPLOAD, RenderBufferFlag::NONE));
        auto middle = device->createBuffer(strata_test::bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlag::NONE));
        auto target = device->createBuffer(strata_test::bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlag::NONE));
        ASSERT_TRUE(write && read && fence && source && middle && target);
        write->begin();
        write->copyBuffer(middle.get(), source.get());
        write->end();
        read->begin();
        read->copyBuffer(target.get(), middle.get());
        read->end();
        const RenderCommandList* writeLists[] = {write.get()};
        const RenderCommandList* readLists[] = {read.get()};
        queue->executeCommandLists(writeLists, 1, nullptr, 0, nullptr, 0, nullptr);
        queue->executeCommandLists(readLists, 1, nullptr, 0, nullptr, 0, fence.get());
        queue->waitForCommandFence(fence.get());
    }
    const std::string messages = log.sinceMark();
    EXPECT_EQ(messages.rfind("SYNC-HAZARD-READ-AFTER-WRITE", 0), 0u) << messages;
    EXPECT_NE(messages.find("vkQueueSubmit: Hazard READ_AFTER_WRITE"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("VUID-VkBufferCreateInfo-size-00912"), std::string::npos) << messages;
}
