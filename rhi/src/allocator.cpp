/*
 * Gives Vulkan buffers and images their memory, mostly by cutting pieces out of larger
 * VkDeviceMemory blocks. createBuffer() and createImage() create the resource and go through
 * bindNew() to allocate(), which uses the caller's pool, a dedicated memory object or the shared
 * blocks of the chosen memory type. free() runs the way back and reads the links stored in the
 * MemoryAllocation to tell these three cases apart. Block lists, live counts and map counts are
 * shared between threads, so allocate(), free(), map() and unmap() touch them under mutex_.
 */
#include "strata/allocator.hpp"

#include <algorithm>
#include <bit>

namespace strata {

// One VkDeviceMemory object and the record of how it is split up. Deleting it does not call
// Vulkan, so whoever drops a block must call vkFreeMemory() first.
struct MemoryBlock {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
    uint32_t memoryType = 0;
    bool linear = false;
    bool dedicated = false;
    // Start of the whole block in CPU memory, not of one allocation; null while mapCount is 0.
    void* mapped = nullptr;
    uint32_t mapCount = 0;
    uint32_t liveCount = 0;
    VkDeviceSize top = 0; // linear blocks: end of the highest allocation
    struct Range {
        VkDeviceSize offset;
        VkDeviceSize size;
    };
    std::vector<Range> freeRanges; // general blocks: sorted by offset, never adjacent
};

// The handle given to the caller. block points to ownBlock, to a block of a pool or to one in
// blocks_, and pool is null except for pool allocations.
struct MemoryAllocation {
    MemoryBlock* block = nullptr;
    std::unique_ptr<MemoryBlock> ownBlock; // dedicated allocations own their block
    MemoryPool* pool = nullptr;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
};

class MemoryPool {
public:
    MemoryPoolCreateInfo info;
    // Size of each block in this pool, and so the largest request the pool can serve.
    VkDeviceSize blockSize = 0;
    std::vector<std::unique_ptr<MemoryBlock>> blocks;
};

namespace {

// Rounds up by division, so the alignment need not be a power of two: alignUp(100, 64) is 163 / 64
// * 64 = 128. Alignments 0 and 1 return the value as it is, which keeps 0 out of the division.
VkDeviceSize alignUp(VkDeviceSize value, VkDeviceSize alignment) {
    return alignment > 1 ? (value + alignment - 1) / alignment * alignment : value;
}

// Places `size` bytes at `alignment` in a general block; returns false when no gap is big enough.
bool placeInGeneral(MemoryBlock& block, VkDeviceSize size, VkDeviceSize alignment, VkDeviceSize* offset) {
    // First fit: the lowest gap that holds the request after alignment wins. For 32 bytes at
    // alignment 16 in a gap {10, 100}, start is 16 and end is 48, so the gap is replaced by {10,
    // 6} and {48, 62}.
    for (size_t i = 0; i < block.freeRanges.size(); ++i) {
        MemoryBlock::Range range = block.freeRanges[i];
        VkDeviceSize start = alignUp(range.offset, alignment);
        if (start + size > range.offset + range.size) {
            continue;
        }
        VkDeviceSize end = start + size;
        VkDeviceSize rangeEnd = range.offset + range.size;
        block.freeRanges.erase(block.freeRanges.begin() + static_cast<ptrdiff_t>(i));
        // The tail goes in first and the head then takes the same index, which puts the head
        // before the tail and keeps the list sorted. Empty leftovers are not stored.
        if (end < rangeEnd) {
            block.freeRanges.insert(block.freeRanges.begin() + static_cast<ptrdiff_t>(i), {end, rangeEnd - end});
        }
        if (range.offset < start) {
            block.freeRanges.insert(block.freeRanges.begin() + static_cast<ptrdiff_t>(i),
                                    {range.offset, start - range.offset});
        }
        *offset = start;
        return true;
    }
    return false;
}

// Puts a range back in offset order and joins it with the free neighbours it touches. With {0, 16}
// and {48, 16} free, releasing {16, 32} first gives {16, 48} and then the single range {0, 64}.
// The offset and size must be those of an earlier placement.
void releaseInGeneral(MemoryBlock& block, VkDeviceSize offset, VkDeviceSize size) {
    auto it = std::lower_bound(block.freeRanges.begin(), block.freeRanges.end(), offset,
                               [](const MemoryBlock::Range& r, VkDeviceSize o) { return r.offset < o; });
    it = block.freeRanges.insert(it, {offset, size});
    auto next = it + 1;
    // Erasing the next range leaves the iterator to the new one valid, so this merge comes first;
    // the merge below erases the new range itself.
    if (next != block.freeRanges.end() && it->offset + it->size == next->offset) {
        it->size += next->size;
        block.freeRanges.erase(next);
    }
    if (it != block.freeRanges.begin()) {
        auto prev = it - 1;
        if (prev->offset + prev->size == it->offset) {
            prev->size += it->size;
            block.freeRanges.erase(it);
        }
    }
}

// Reserves space in either kind of block and counts it in liveCount; on false the block is
// unchanged. A linear block only moves top: from 100, a request for 50 bytes at alignment 64
// starts at 128 and leaves top at 178.
bool placeInBlock(MemoryBlock& block, VkDeviceSize size, VkDeviceSize alignment, VkDeviceSize* offset) {
    if (block.linear) {
        VkDeviceSize start = alignUp(block.top, alignment);
        if (start + size > block.size) {
            return false;
        }
        block.top = start + size;
        *offset = start;
    } else if (!placeInGeneral(block, size, alignment, offset)) {
        return false;
    }
    ++block.liveCount;
    return true;
}

} // namespace

// Picks the cheapest memory type among those that typeBits allows and that have all required
// flags, or returns -1. Each missing preferred flag and each unwanted flag present costs 1. For
// AUTO with no flags from the caller, a type with just DEVICE_LOCAL costs 0, one that adds
// HOST_VISIBLE costs 1, and one with just HOST_VISIBLE costs 2. On a tie the lower index stays.
int chooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties, uint32_t typeBits,
                     const AllocationCreateInfo& info) {
    VkMemoryPropertyFlags required = info.requiredFlags;
    VkMemoryPropertyFlags preferred = info.preferredFlags;
    VkMemoryPropertyFlags unwanted = 0;
    bool hostAccess = (info.flags & (AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE | AllocationFlag::HOST_ACCESS_RANDOM)) != 0;
    if (hostAccess) {
        // A hard requirement, since vkMapMemory() works on host-visible memory only.
        required |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    }
    if (info.flags & AllocationFlag::HOST_ACCESS_RANDOM) {
        preferred |= VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    }
    if (info.flags & AllocationFlag::HOST_ACCESS_SEQUENTIAL_WRITE) {
        preferred |= VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    }
    if (info.usage == MemoryUsage::AUTO && !hostAccess) {
        // Memory the CPU never touches belongs on the GPU, away from what the CPU maps.
        preferred |= VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
        unwanted |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    }
    // Protected and lazily allocated memory only serve callers that ask for them.
    unwanted |= (VK_MEMORY_PROPERTY_PROTECTED_BIT | VK_MEMORY_PROPERTY_LAZILY_ALLOCATED_BIT) & ~required;

    int best = -1;
    int bestCost = 0;
    for (uint32_t i = 0; i < properties.memoryTypeCount; ++i) {
        if (!(typeBits & (1u << i))) {
            continue;
        }
        VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        if ((flags & required) != required) {
            continue;
        }
        int cost = std::popcount(preferred & ~flags) + std::popcount(flags & unwanted);
        if (best < 0 || cost < bestCost) {
            best = static_cast<int>(i);
            bestCost = cost;
        }
    }
    return best;
}

// Widens a range to what Vulkan accepts for flushes: multiples of atomSize, unless the range ends
// with the memory object. Offset 100 and size 50 with atom 64 become offset 64 and size 128; in a
// block of 160 bytes the end is cut to 160 and the size is 96.
VkMappedMemoryRange nonCoherentRange(VkDeviceMemory memory, VkDeviceSize offset, VkDeviceSize size,
                                     VkDeviceSize atomSize, VkDeviceSize blockSize) {
    VkMappedMemoryRange range{VK_STRUCTURE_TYPE_MAPPED_MEMORY_RANGE};
    range.memory = memory;
    range.offset = offset / atomSize * atomSize;
    range.size = std::min(alignUp(offset + size, atomSize), blockSize) - range.offset;
    return range;
}

// Blocks take an eighth of a heap of up to 1 GiB, but at least 1 MiB, and 64 MiB of a larger one.
// A 256 MiB heap gets 32 MiB blocks.
VkDeviceSize defaultBlockSize(VkDeviceSize heapSize) {
    constexpr VkDeviceSize large = VkDeviceSize(64) << 20;
    return heapSize <= (VkDeviceSize(1) << 30) ? std::max<VkDeviceSize>(heapSize / 8, 1 << 20) : large;
}

MemoryAllocator::MemoryAllocator(VkPhysicalDevice physicalDevice, VkDevice device, bool bufferDeviceAddress)
    : device_(device), bufferDeviceAddress_(bufferDeviceAddress) {
    vkGetPhysicalDeviceMemoryProperties(physicalDevice, &memoryProperties_);
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(physicalDevice, &properties);
    // At least 1, because nonCoherentRange() divides by this value.
    nonCoherentAtomSize_ = std::max<VkDeviceSize>(properties.limits.nonCoherentAtomSize, 1);
    bufferImageGranularity_ = std::max<VkDeviceSize>(properties.limits.bufferImageGranularity, 1);
    blocks_.resize(memoryProperties_.memoryTypeCount);
}

MemoryAllocator::~MemoryAllocator() {
    // destroyPool() removes the pool from pools_, so the loop walks a copy.
    for (MemoryPool* pool : std::vector<MemoryPool*>(pools_)) {
        destroyPool(pool);
    }
    // Covers the shared blocks. A dedicated allocation is in no list, so its owner must have
    // passed it to free() before this point.
    for (auto& list : blocks_) {
        for (auto& block : list) {
            if (block->mapped) {
                vkUnmapMemory(device_, block->memory);
            }
            vkFreeMemory(device_, block->memory, nullptr);
        }
    }
}

VkResult MemoryAllocator::findMemoryTypeIndex(uint32_t typeBits, const AllocationCreateInfo& info,
                                              uint32_t* index) const {
    int type = chooseMemoryType(memoryProperties_, typeBits, info);
    if (type < 0) {
        return VK_ERROR_FEATURE_NOT_PRESENT;
    }
    *index = static_cast<uint32_t>(type);
    return VK_SUCCESS;
}

VkResult MemoryAllocator::newBlock(uint32_t memoryType, VkDeviceSize size, bool linear,
                                   std::unique_ptr<MemoryBlock>* block) {
    VkMemoryAllocateFlagsInfo flagsInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO};
    flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    VkMemoryAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    // Vulkan demands this flag on memory bound to buffers whose device address is used. A block
    // can't know what it will hold later, so the allocator's setting decides for all of them.
    allocateInfo.pNext = bufferDeviceAddress_ ? &flagsInfo : nullptr;
    allocateInfo.allocationSize = size;
    allocateInfo.memoryTypeIndex = memoryType;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkResult res = vkAllocateMemory(device_, &allocateInfo, nullptr, &memory);
    if (res != VK_SUCCESS) {
        return res;
    }
    auto created = std::make_unique<MemoryBlock>();
    created->memory = memory;
    created->size = size;
    created->memoryType = memoryType;
    created->linear = linear;
    if (!linear) {
        created->freeRanges.push_back({0, size});
    }
    *block = std::move(created);
    return VK_SUCCESS;
}

// Gives one resource its own VkDeviceMemory. Vulkan accepts at most one of buffer and image here,
// so the other must be a null handle. The block belongs to the allocation and never enters
// blocks_.
VkResult MemoryAllocator::allocateDedicated(uint32_t memoryType, VkDeviceSize size, VkBuffer buffer, VkImage image,
                                            MemoryAllocation** allocation) {
    VkMemoryDedicatedAllocateInfo dedicatedInfo{VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO};
    dedicatedInfo.buffer = buffer;
    dedicatedInfo.image = image;
    VkMemoryAllocateFlagsInfo flagsInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO};
    flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    if (bufferDeviceAddress_) {
        dedicatedInfo.pNext = &flagsInfo;
    }
    VkMemoryAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    allocateInfo.pNext = &dedicatedInfo;
    allocateInfo.allocationSize = size;
    allocateInfo.memoryTypeIndex = memoryType;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkResult res = vkAllocateMemory(device_, &allocateInfo, nullptr, &memory);
    if (res != VK_SUCCESS) {
        return res;
    }
    auto created = new MemoryAllocation;
    created->ownBlock = std::make_unique<MemoryBlock>();
    created->ownBlock->memory = memory;
    created->ownBlock->size = size;
    created->ownBlock->memoryType = memoryType;
    created->ownBlock->dedicated = true;
    created->ownBlock->liveCount = 1;
    created->block = created->ownBlock.get();
    created->size = size;
    *allocation = created;
    return VK_SUCCESS;
}

// Tries the existing blocks in order and adds one when none has room; maxBlocks 0 means no limit.
// The caller holds mutex_. Blocks sit behind unique_ptr, so pointers to them stay valid when the
// vector grows.
VkResult MemoryAllocator::allocateFromBlocks(std::vector<std::unique_ptr<MemoryBlock>>& blocks, uint32_t memoryType,
                                             VkDeviceSize blockSize, uint32_t maxBlocks, bool linear,
                                             const VkMemoryRequirements& memory, MemoryAllocation** allocation) {
    // Buffers and optimal images may share a block, so every placement keeps the granularity apart.
    VkDeviceSize alignment = std::max(memory.alignment, bufferImageGranularity_);
    VkDeviceSize offset = 0;
    MemoryBlock* chosen = nullptr;
    for (auto& block : blocks) {
        if (placeInBlock(*block, memory.size, alignment, &offset)) {
            chosen = block.get();
            break;
        }
    }
    if (!chosen) {
        if (memory.size > blockSize || (maxBlocks != 0 && blocks.size() >= maxBlocks)) {
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        }
        std::unique_ptr<MemoryBlock> block;
        VkResult res = newBlock(memoryType, blockSize, linear, &block);
        if (res != VK_SUCCESS) {
            return res;
        }
        // The result needs no check: the size was compared with blockSize above, and offset 0 of
        // an empty block meets every alignment.
        placeInBlock(*block, memory.size, alignment, &offset);
        chosen = block.get();
        blocks.push_back(std::move(block));
    }
    auto created = new MemoryAllocation;
    created->block = chosen;
    created->offset = offset;
    created->size = memory.size;
    *allocation = created;
    return VK_SUCCESS;
}

// mutex_ stays held to the end, since the helpers called here do not lock. On failure the output
// is not written.
VkResult MemoryAllocator::allocate(const Requirements& requirements, const AllocationCreateInfo& info, VkBuffer buffer,
                                   VkImage image, MemoryAllocation** allocation) {
    std::lock_guard lock(mutex_);
    uint32_t memoryType = 0;
    if (info.pool) {
        memoryType = info.pool->info.memoryTypeIndex;
        if (!(requirements.memory.memoryTypeBits & (1u << memoryType))) {
            return VK_ERROR_FEATURE_NOT_PRESENT;
        }
        VkResult res = allocateFromBlocks(info.pool->blocks, memoryType, info.pool->blockSize,
                                          info.pool->info.maxBlockCount, info.pool->info.linear, requirements.memory,
                                          allocation);
        // The link makes free() leave the block to its pool; without it, free() would search for
        // the block in blocks_.
        if (res == VK_SUCCESS) {
            (*allocation)->pool = info.pool;
        }
        return res;
    }
    VkResult res = findMemoryTypeIndex(requirements.memory.memoryTypeBits, info, &memoryType);
    if (res != VK_SUCCESS) {
        return res;
    }
    VkDeviceSize heapSize = memoryProperties_.memoryHeaps[memoryProperties_.memoryTypes[memoryType].heapIndex].size;
    if (requirements.memory.size > heapSize) {
        // No heap can hold it; asking the driver would only break its rules.
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    }
    VkDeviceSize blockSize = defaultBlockSize(heapSize);
    // A request above half a block would leave little room for others, so it gets its own memory:
    // with 64 MiB blocks, 33 MiB goes dedicated. What reaches allocateFromBlocks() below therefore
    // always fits in a new block.
    bool dedicated = requirements.dedicated || (info.flags & AllocationFlag::DEDICATED_MEMORY) ||
                     requirements.memory.size > blockSize / 2;
    if (dedicated) {
        return allocateDedicated(memoryType, requirements.memory.size, buffer, image, allocation);
    }
    return allocateFromBlocks(blocks_[memoryType], memoryType, blockSize, 0, false, requirements.memory, allocation);
}

void MemoryAllocator::free(MemoryAllocation* allocation) {
    if (!allocation) {
        return;
    }
    // Declared before the lock, so the handle and any block it owns are deleted after the mutex is
    // released, on every return path.
    std::unique_ptr<MemoryAllocation> owned(allocation);
    std::lock_guard lock(mutex_);
    MemoryBlock* block = allocation->block;
    if (allocation->ownBlock) {
        if (block->mapped) {
            vkUnmapMemory(device_, block->memory);
        }
        vkFreeMemory(device_, block->memory, nullptr);
        return;
    }
    --block->liveCount;
    // Linear blocks do not track holes. With A, B and C placed in that order, freeing B regains
    // nothing, freeing C moves top back to C's offset, and freeing the last one left resets top to
    // 0.
    if (block->linear) {
        if (block->liveCount == 0) {
            block->top = 0;
        } else if (allocation->offset + allocation->size == block->top) {
            block->top = allocation->offset;
        }
    } else {
        releaseInGeneral(*block, allocation->offset, allocation->size);
    }
    // Pool blocks stay until destroyPool(), and a block that is still mapped is kept as well.
    if (block->liveCount != 0 || allocation->pool || block->mapped) {
        return;
    }
    // Keep one empty block per memory type for the next allocation; give back the rest.
    auto& list = blocks_[block->memoryType];
    size_t empty = std::count_if(list.begin(), list.end(), [](const auto& b) { return b->liveCount == 0; });
    // The count includes this block, which has just become empty, so 2 means another one is
    // already in reserve.
    if (empty > 1) {
        vkFreeMemory(device_, block->memory, nullptr);
        list.erase(std::find_if(list.begin(), list.end(), [block](const auto& b) { return b.get() == block; }));
    }
}

// Second half of createBuffer() and createImage(); one of buffer and image is set and the other is
// null. On failure the memory is given back and the outputs are not written, but the caller still
// has to destroy the resource.
VkResult MemoryAllocator::bindNew(const VkMemoryRequirements2& memory, bool requiresDedicated,
                                  VkDeviceSize minAlignment, const AllocationCreateInfo& info, VkBuffer buffer,
                                  VkImage image, MemoryAllocation** allocation, AllocationInfo* allocationInfo) {
    Requirements requirements{memory.memoryRequirements, requiresDedicated};
    // The larger value satisfies both when both are powers of two. Images pass 0, which keeps the
    // driver's alignment.
    requirements.memory.alignment = std::max(requirements.memory.alignment, minAlignment);
    MemoryAllocation* made = nullptr;
    VkResult res = allocate(requirements, info, buffer, image, &made);
    if (res == VK_SUCCESS) {
        // Binding uses the block's memory object, which a map or unmap on another thread may be
        // using at that moment: the driver needs the two kept apart.
        std::lock_guard lock(mutex_);
        res = buffer != VK_NULL_HANDLE ? vkBindBufferMemory(device_, buffer, made->block->memory, made->offset)
                                       : vkBindImageMemory(device_, image, made->block->memory, made->offset);
    }
    // The guard above has gone out of scope, so free() can take mutex_. When allocate() failed,
    // made is still null and free() returns at once.
    if (res != VK_SUCCESS) {
        free(made);
        return res;
    }
    *allocation = made;
    if (allocationInfo) {
        *allocationInfo = {made->block->memoryType, made->block->memory, made->offset, made->size};
    }
    return VK_SUCCESS;
}

VkResult MemoryAllocator::createBuffer(const VkBufferCreateInfo& bufferInfo, const AllocationCreateInfo& info,
                                       VkDeviceSize minAlignment, VkBuffer* buffer, MemoryAllocation** allocation,
                                       AllocationInfo* allocationInfo) {
    *buffer = VK_NULL_HANDLE;
    *allocation = nullptr;
    // The driver reports memory requirements for an existing buffer, hence the order: create,
    // query, bind. The outputs are already null and get their handles on success, so a failed call
    // leaves the caller nothing to destroy.
    VkBuffer created = VK_NULL_HANDLE;
    VkResult res = vkCreateBuffer(device_, &bufferInfo, nullptr, &created);
    if (res != VK_SUCCESS) {
        return res;
    }
    VkMemoryDedicatedRequirements dedicated{VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS};
    VkMemoryRequirements2 memory{VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2, &dedicated};
    VkBufferMemoryRequirementsInfo2 query{VK_STRUCTURE_TYPE_BUFFER_MEMORY_REQUIREMENTS_INFO_2};
    query.buffer = created;
    vkGetBufferMemoryRequirements2(device_, &query, &memory);
    res = bindNew(memory, dedicated.requiresDedicatedAllocation, minAlignment, info, created, VK_NULL_HANDLE,
                  allocation, allocationInfo);
    if (res != VK_SUCCESS) {
        vkDestroyBuffer(device_, created, nullptr);
        return res;
    }
    *buffer = created;
    return VK_SUCCESS;
}

VkResult MemoryAllocator::createImage(const VkImageCreateInfo& imageInfo, const AllocationCreateInfo& info,
                                      VkImage* image, MemoryAllocation** allocation, AllocationInfo* allocationInfo) {
    *image = VK_NULL_HANDLE;
    *allocation = nullptr;
    VkImage created = VK_NULL_HANDLE;
    VkResult res = vkCreateImage(device_, &imageInfo, nullptr, &created);
    if (res != VK_SUCCESS) {
        return res;
    }
    VkMemoryDedicatedRequirements dedicated{VK_STRUCTURE_TYPE_MEMORY_DEDICATED_REQUIREMENTS};
    VkMemoryRequirements2 memory{VK_STRUCTURE_TYPE_MEMORY_REQUIREMENTS_2, &dedicated};
    VkImageMemoryRequirementsInfo2 query{VK_STRUCTURE_TYPE_IMAGE_MEMORY_REQUIREMENTS_INFO_2};
    query.image = created;
    vkGetImageMemoryRequirements2(device_, &query, &memory);
    res = bindNew(memory, dedicated.requiresDedicatedAllocation, 0, info, VK_NULL_HANDLE, created, allocation,
                  allocationInfo);
    if (res != VK_SUCCESS) {
        vkDestroyImage(device_, created, nullptr);
        return res;
    }
    *image = created;
    return VK_SUCCESS;
}

// The buffer goes first, so it is never left bound to freed memory. Either argument may be null.
void MemoryAllocator::destroyBuffer(VkBuffer buffer, MemoryAllocation* allocation) {
    if (buffer != VK_NULL_HANDLE) {
        vkDestroyBuffer(device_, buffer, nullptr);
    }
    free(allocation);
}

void MemoryAllocator::destroyImage(VkImage image, MemoryAllocation* allocation) {
    if (image != VK_NULL_HANDLE) {
        vkDestroyImage(device_, image, nullptr);
    }
    free(allocation);
}

// Expects mutex_ to be held and the block to be mapped. A flush makes CPU writes visible to the
// device, an invalidate makes device writes visible to the CPU, and coherent memory needs neither.
void MemoryAllocator::syncRange(MemoryAllocation* allocation, bool flush) {
    MemoryBlock* block = allocation->block;
    if (memoryProperties_.memoryTypes[block->memoryType].propertyFlags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) {
        return;
    }
    VkMappedMemoryRange range =
        nonCoherentRange(block->memory, allocation->offset, allocation->size, nonCoherentAtomSize_, block->size);
    if (flush) {
        vkFlushMappedMemoryRanges(device_, 1, &range);
    } else {
        vkInvalidateMappedMemoryRanges(device_, 1, &range);
    }
}

// Vulkan can't map a memory object that is already mapped, so the whole block is mapped once and
// its allocations share that mapping through mapCount. Each successful call needs one unmap().
VkResult MemoryAllocator::map(MemoryAllocation* allocation, void** data) {
    *data = nullptr;
    if (!allocation) {
        return VK_ERROR_MEMORY_MAP_FAILED;
    }
    std::lock_guard lock(mutex_);
    MemoryBlock* block = allocation->block;
    if (block->mapCount == 0) {
        VkResult res = vkMapMemory(device_, block->memory, 0, VK_WHOLE_SIZE, 0, &block->mapped);
        if (res != VK_SUCCESS) {
            block->mapped = nullptr;
            return res;
        }
    }
    ++block->mapCount;
    syncRange(allocation, false);
    *data = static_cast<uint8_t*>(block->mapped) + allocation->offset;
    return VK_SUCCESS;
}

void MemoryAllocator::unmap(MemoryAllocation* allocation) {
    if (!allocation) {
        return;
    }
    std::lock_guard lock(mutex_);
    MemoryBlock* block = allocation->block;
    if (block->mapCount == 0) {
        return;
    }
    // Flushed before the count drops, because Vulkan accepts ranges of mapped memory only.
    syncRange(allocation, true);
    if (--block->mapCount == 0) {
        vkUnmapMemory(device_, block->memory);
        block->mapped = nullptr;
    }
}

VkResult MemoryAllocator::createPool(const MemoryPoolCreateInfo& info, MemoryPool** pool) {
    *pool = nullptr;
    // The index is checked before it is used on memoryTypes below. A maxBlockCount of 0 means no
    // limit, so any minimum passes.
    if (info.memoryTypeIndex >= memoryProperties_.memoryTypeCount ||
        (info.maxBlockCount != 0 && info.minBlockCount > info.maxBlockCount)) {
        return VK_ERROR_INITIALIZATION_FAILED;
    }
    auto created = std::make_unique<MemoryPool>();
    created->info = info;
    VkDeviceSize heapSize =
        memoryProperties_.memoryHeaps[memoryProperties_.memoryTypes[info.memoryTypeIndex].heapIndex].size;
    created->blockSize = info.blockSize ? info.blockSize : defaultBlockSize(heapSize);
    for (uint32_t i = 0; i < info.minBlockCount; ++i) {
        std::unique_ptr<MemoryBlock> block;
        VkResult res = newBlock(info.memoryTypeIndex, created->blockSize, info.linear, &block);
        if (res != VK_SUCCESS) {
            // Deleting the unfinished pool would not release its device memory, so the blocks made
            // so far are freed by hand.
            for (auto& made : created->blocks) {
                vkFreeMemory(device_, made->memory, nullptr);
            }
            return res;
        }
        created->blocks.push_back(std::move(block));
    }
    std::lock_guard lock(mutex_);
    *pool = created.release();
    pools_.push_back(*pool);
    return VK_SUCCESS;
}

// Frees the blocks whatever their liveCount. The pool's allocations must be freed earlier, as
// free() would otherwise follow their block pointer into deleted memory.
void MemoryAllocator::destroyPool(MemoryPool* pool) {
    if (!pool) {
        return;
    }
    std::lock_guard lock(mutex_);
    for (auto& block : pool->blocks) {
        if (block->mapped) {
            vkUnmapMemory(device_, block->memory);
        }
        vkFreeMemory(device_, block->memory, nullptr);
    }
    pools_.erase(std::remove(pools_.begin(), pools_.end(), pool), pools_.end());
    delete pool;
}

} // namespace strata
