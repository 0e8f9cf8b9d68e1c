// Memory-type choice and the ranges flushed for memory the CPU does not see coherently.
#include "strata/allocator.hpp"

#include <gtest/gtest.h>

using namespace strata;

namespace {

constexpr VkMemoryPropertyFlags local = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags visible = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags coherent = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
constexpr VkMemoryPropertyFlags cached = VK_MEMORY_PROPERTY_HOST_CACHED_BIT;

// A type's place in the list becomes its memory type index, which is the number chooseMemoryType
// returns. All types share heap 0, and the list must fit the fixed array in the Vulkan structure.
VkPhysicalDeviceMemoryProperties memoryTypes(std::initializer_list<VkMemoryPropertyFlags> types) {
    VkPhysicalDeviceMemoryProperties properties{};
    for (VkMemoryPropertyFlags flags : types) {
        properties.memoryTypes[properties.memoryTypeCount++] = {flags, 0};
    }
    properties.memoryHeapCount = 1;
    properties.memoryHeaps[0] = {uint64_t(4) << 30, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    return properties;
}

// Mind the argument order: required flags exclude types that lack them, preferred flags only rank
// those that remain.
AllocationCreateInfo info(uint32_t flags, VkMemoryPropertyFlags required = 0, VkMemoryPropertyFlags preferred = 0,
                          MemoryUsage usage = MemoryUsage::AUTO) {
    AllocationCreateInfo i;
    i.flags = flags;
    i.usage = usage;
    i.requiredFlags = required;
    i.preferredFlags = preferred;
    return i;
}

} // namespace

TEST(MemoryTypeChoice, DiscreteGpuLayout) {
    // Typical discrete layout: device-local, host upload heap, host cached readback.
    auto properties = memoryTypes({local, visible | coherent, visible | coherent | cached});
    EXPECT_EQ(chooseMemoryType(properties, ~0u, info(0, 0, local)), 0);
    // Sequential writes take the uncached host type even though type 2 is visible and coherent as
    // well; random access takes the cached one.
    EXPECT_EQ(chooseMemoryType(properties, ~0u, info(AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE)), 1);
    EXPECT_EQ(chooseMemoryType(properties, ~0u, info(AllocationFlag::HOST_ACCESS_RANDOM)), 2);
    // Memory-type bits of the resource restrict the choice.
    EXPECT_EQ(chooseMemoryType(properties, 0b110, info(0, 0, local)), 1);
    // An empty mask leaves no candidate, which is reported as -1.
    EXPECT_EQ(chooseMemoryType(properties, 0, info(0)), -1);
}

// Both flags must be present in the same type. One type with each flag does not satisfy the
// request.
TEST(MemoryTypeChoice, GpuUploadNeedsDeviceLocalHostVisibleMemory) {
    AllocationCreateInfo gpuUpload = info(AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE, local | visible);
    EXPECT_EQ(chooseMemoryType(memoryTypes({local, visible | coherent}), ~0u, gpuUpload), -1);
    EXPECT_EQ(chooseMemoryType(memoryTypes({local, visible | coherent, local | visible | coherent}), ~0u, gpuUpload), 2);
}

TEST(MemoryTypeChoice, UnifiedMemoryServesEveryHeapType) {
    auto properties = memoryTypes({local | visible | coherent | cached});
    for (uint32_t flags : {0u, uint32_t(AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE),
                           uint32_t(AllocationFlag::HOST_ACCESS_RANDOM)}) {
        EXPECT_EQ(chooseMemoryType(properties, ~0u, info(flags)), 0);
    }
}

// The offset is rounded down and the end rounded up to whole atoms, because Vulkan expects flushed
// ranges to be aligned that way. For 100 + 100 with atoms of 64, the start becomes 64 and the end
// 200 becomes 256, giving a size of 192. An atom of 1 changes nothing.
TEST(NonCoherentRange, WholeAtomsInsideTheBlock) {
    struct Case {
        VkDeviceSize offset, size, atom, blockSize, expectedOffset, expectedSize;
    };
    const Case cases[] = {
        {0, 16, 64, 1024, 0, 64},
        {100, 10, 64, 1024, 64, 64},
        {100, 100, 64, 1024, 64, 192},
        {1000, 20, 64, 1024, 960, 64},   // clamped to the block's end
        {128, 128, 1, 1024, 128, 128},
    };
    for (const Case& c : cases) {
        VkMappedMemoryRange range = nonCoherentRange(VK_NULL_HANDLE, c.offset, c.size, c.atom, c.blockSize);
        EXPECT_EQ(range.offset, c.expectedOffset) << c.offset << "+" << c.size;
        EXPECT_EQ(range.size, c.expectedSize) << c.offset << "+" << c.size;
    }
}
