// GPU memory for buffers and images: a memory type picked by how the CPU will touch the memory,
// suballocation from large blocks, dedicated allocations, persistent block mapping with a count,
// and pools of their own memory type (general or linear).
#pragma once

#include <volk.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace strata {

enum class MemoryUsage : uint32_t { UNKNOWN = 0, AUTO = 1 };

namespace AllocationFlag {
enum : uint32_t {
    NONE = 0x0,
    DEDICATED_MEMORY = 0x1,
    HOST_ACCESS_SEQUENTIAL_WRITE = 0x2,
    HOST_ACCESS_RANDOM = 0x4,
};
}

class MemoryPool;

struct AllocationCreateInfo {
    uint32_t flags = AllocationFlag::NONE;
    MemoryUsage usage = MemoryUsage::UNKNOWN;
    VkMemoryPropertyFlags requiredFlags = 0;
    VkMemoryPropertyFlags preferredFlags = 0;
    MemoryPool* pool = nullptr;
};

struct AllocationInfo {
    uint32_t memoryType = 0;
    VkDeviceMemory deviceMemory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
};

struct MemoryPoolCreateInfo {
    uint32_t memoryTypeIndex = 0;
    VkDeviceSize blockSize = 0; // 0: the allocator's default
    uint32_t minBlockCount = 0;
    uint32_t maxBlockCount = 0; // 0: no limit
    bool linear = false;
};

// Picks the cheapest memory type among `typeBits` that has every required property: each
// preferred property it lacks and each unwanted one it has costs one. -1 when none qualifies.
int chooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties, uint32_t typeBits,
                     const AllocationCreateInfo& info);

// The range of a block to flush or invalidate for an allocation in memory that is not
// host-coherent: whole atoms, never past the block's end.
VkMappedMemoryRange nonCoherentRange(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size,
                                     VkDeviceSize atomSize, VkDeviceSize blockSize);

// The block size the allocator uses for a heap of this size.
VkDeviceSize defaultBlockSize(VkDeviceSize heapSize);

struct MemoryBlock;
struct MemoryAllocation;

class MemoryAllocator {
public:
    MemoryAllocator(VkPhysicalDevice physicalDevice, VkDevice device, bool bufferDeviceAddress);
    ~MemoryAllocator();
    MemoryAllocator(const MemoryAllocator&) = delete;
    MemoryAllocator& operator=(const MemoryAllocator&) = delete;

    const VkPhysicalDeviceMemoryProperties& memoryProperties() const { return memoryProperties_; }

    VkResult findMemoryTypeIndex(uint32_t typeBits, const AllocationCreateInfo& info, uint32_t* index) const;

    // minAlignment 0 keeps the driver's alignment.
    VkResult createBuffer(const VkBufferCreateInfo& bufferInfo, const AllocationCreateInfo& info,
                          VkDeviceSize minAlignment, VkBuffer* buffer, MemoryAllocation** allocation,
                          AllocationInfo* allocationInfo);
    VkResult createImage(const VkImageCreateInfo& imageInfo, const AllocationCreateInfo& info, VkImage* image,
                         MemoryAllocation** allocation, AllocationInfo* allocationInfo);
    void destroyBuffer(VkBuffer buffer, MemoryAllocation* allocation);
    void destroyImage(VkImage image, MemoryAllocation* allocation);

    // Maps the allocation's block (counted) and gives the allocation's first byte. Memory that is
    // not host-coherent is invalidated on map and flushed on unmap, so the CPU and the GPU see
    // each other's writes.
    VkResult map(MemoryAllocation* allocation, void** data);
    void unmap(MemoryAllocation* allocation);

    VkResult createPool(const MemoryPoolCreateInfo& info, MemoryPool** pool);
    void destroyPool(MemoryPool* pool);

private:
    struct Requirements {
        VkMemoryRequirements memory;
        bool dedicated;
    };
    // Allocates memory for a new buffer or image and binds it.
    VkResult bindNew(const VkMemoryRequirements2& memory, bool requiresDedicated, VkDeviceSize minAlignment,
                     const AllocationCreateInfo& info, VkBuffer buffer, VkImage image, MemoryAllocation** allocation,
                     AllocationInfo* allocationInfo);
    VkResult allocate(const Requirements& requirements, const AllocationCreateInfo& info, VkBuffer buffer,
                      VkImage image, MemoryAllocation** allocation);
    VkResult allocateDedicated(uint32_t memoryType, VkDeviceSize size, VkBuffer buffer, VkImage image,
                               MemoryAllocation** allocation);
    VkResult allocateFromBlocks(std::vector<std::unique_ptr<MemoryBlock>>& blocks, uint32_t memoryType,
                                VkDeviceSize blockSize, uint32_t maxBlocks, bool linear,
                                const VkMemoryRequirements& memory, MemoryAllocation** allocation);
    VkResult newBlock(uint32_t memoryType, VkDeviceSize size, bool linear, std::unique_ptr<MemoryBlock>* block);
    void free(MemoryAllocation* allocation);
    void syncRange(MemoryAllocation* allocation, bool flush);

    VkDevice device_;
    bool bufferDeviceAddress_;
    VkPhysicalDeviceMemoryProperties memoryProperties_{};
    VkDeviceSize nonCoherentAtomSize_ = 1;
    VkDeviceSize bufferImageGranularity_ = 1;
    std::mutex mutex_;
    std::vector<std::vector<std::unique_ptr<MemoryBlock>>> blocks_; // per memory type
    std::vector<MemoryPool*> pools_;
};

} // namespace strata
