// The harness itself: a message from the validation layer must reach the log the fixture reads.
#include "gpu_fixture.hpp"

using namespace strata;

TEST(ValidationLog, RecordsTheLayersMessages) {
    auto& log = strata_test::ValidationLog::instance();
    log.mark();
    {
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
    EXPECT_NE(log.sinceMark().find("VUID-VkBufferCreateInfo-size-00912"), std::string::npos);
}
