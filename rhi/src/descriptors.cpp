// Descriptor-set layouts built from flat descriptor ranges, descriptor sets with a pool each, and
// pipeline layouts.
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "strata/vulkan_rules.hpp"

#include <algorithm>

namespace strata {

namespace {

// A size of 0 counts as one descriptor. The pool size, the variable count at allocation and the
// writable limit all come through here, so they agree on this case.
uint32_t boundlessCount(const RenderDescriptorSetDesc& desc) {
    return desc.boundlessRangeSize == 0 ? 1 : desc.boundlessRangeSize;
}

// The flag alone is not enough: callers go on to read the range at descriptorRangesCount - 1,
// which needs at least one range.
bool hasBoundlessRange(const RenderDescriptorSetDesc& desc) {
    return desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0;
}

} // namespace

// Builds two tables with one entry per descriptor: the flat index at which its range starts, and
// the position of that range. Ranges with counts 2 and 3 give bases 0, 0, 2, 2, 2 and positions 0,
// 0, 1, 1, 1. A range with count 0 adds no entries.
DescriptorIndexing descriptorIndexing(const RenderDescriptorSetDesc& desc) {
    DescriptorIndexing indexing;
    for (uint32_t i = 0; i < desc.descriptorRangesCount; ++i) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        // The base must be read before the insert below, while the table's size still equals the
        // number of descriptors in the earlier ranges.
        auto base = static_cast<uint32_t>(indexing.descriptorIndexBases.size());
        indexing.descriptorIndexBases.insert(indexing.descriptorIndexBases.end(), range.count, base);
        indexing.descriptorBindingIndices.insert(indexing.descriptorBindingIndices.end(), range.count, i);
    }
    return indexing;
}

// Turns a flat index into a binding number and an array element. With ranges of 2 and 3
// descriptors, index 4 lies in the second range, which starts at 2, so the element is 2. An index
// past the last descriptor makes at() throw std::out_of_range.
DescriptorSlot descriptorSlot(const RenderDescriptorSetDesc& desc, uint32_t descriptorIndex) {
    DescriptorIndexing indexing = descriptorIndexing(desc);
    uint32_t rangeIndex = indexing.descriptorBindingIndices.at(descriptorIndex);
    return {desc.descriptorRanges[rangeIndex].binding, descriptorIndex - indexing.descriptorIndexBases[descriptorIndex]};
}

// Counts the flat indices that may be written, with a boundless last range limited to the size it
// is allocated with. For a range of 4 followed by a boundless one declared as 100 with
// boundlessRangeSize 10, the sum 104 loses 90 and gives 14.
uint32_t writableDescriptorCount(const RenderDescriptorSetDesc& desc) {
    // The sum is kept in 64 bits so that large ranges cannot wrap it, and it is capped at
    // UINT32_MAX on return.
    uint64_t total = 0;
    for (uint32_t i = 0; i < desc.descriptorRangesCount; ++i) {
        total += desc.descriptorRanges[i].count;
    }
    if (hasBoundlessRange(desc)) {
        uint32_t last = desc.descriptorRanges[desc.descriptorRangesCount - 1].count;
        // std::min keeps the subtraction from wrapping: when the declared count is already the
        // smaller number, nothing is taken off.
        total -= last - std::min(last, boundlessCount(desc));
    }
    return static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX));
}

// Produces one entry per descriptor type, adding up ranges that share a type. A boundless last
// range contributes its allocated size and not its declared count, which keeps the pool as small
// as the set needs.
std::vector<VkDescriptorPoolSize> descriptorPoolSizes(const RenderDescriptorSetDesc& desc) {
    std::vector<VkDescriptorPoolSize> sizes;
    auto add = [&](VkDescriptorType type, uint32_t count) {
        auto it = std::find_if(sizes.begin(), sizes.end(), [type](const auto& s) { return s.type == type; });
        if (it == sizes.end()) {
            sizes.push_back({type, count});
        } else {
            it->descriptorCount += count;
        }
    };
    uint32_t ranges = desc.descriptorRangesCount;
    if (hasBoundlessRange(desc)) {
        // After the decrement, ranges is both the index of the boundless range and the limit of
        // the loop below, so that range is not counted twice.
        --ranges;
        add(toVk(desc.descriptorRanges[ranges].type), boundlessCount(desc));
    }
    for (uint32_t i = 0; i < ranges; ++i) {
        add(toVk(desc.descriptorRanges[i].type), desc.descriptorRanges[i].count);
    }
    return sizes;
}

// Works out the byte offset and length for a buffer descriptor. Only a structured view without a
// formatted view moves the offset. For a buffer of 1024 bytes, a stride of 16 and first element 4,
// the offset is 64 and a requested size of 0 gives a range of 960. A nonzero requested size is
// passed through unchanged.
DescriptorBufferRange descriptorBufferRange(uint64_t bufferSize, uint64_t requestedSize,
                                            const RenderBufferStructuredView* structuredView, bool formatted) {
    DescriptorBufferRange range;
    if (!formatted && structuredView) {
        range.offset = uint32_t(structuredView->structureByteStride * structuredView->firstElement);
    }
    if (requestedSize != 0) {
        range.range = requestedSize;
    } else {
        // The whole buffer from the view's first element on, never past its end.
        range.range = bufferSize > range.offset ? bufferSize - range.offset : 0;
    }
    return range;
}

// Layouts

VulkanDescriptorSetLayout::VulkanDescriptorSetLayout(VulkanDevice* device, const RenderDescriptorSetDesc& desc)
    : device(device) {
    // All immutable samplers are gathered before any binding is built. The bindings point into
    // this vector, and a later push_back could move its storage and leave those pointers dangling.
    for (uint32_t i = 0; i < desc.descriptorRangesCount; ++i) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        if (range.immutableSampler) {
            for (uint32_t j = 0; j < range.count; ++j) {
                immutableSamplers_.push_back(static_cast<const VulkanSampler*>(range.immutableSampler[j])->vk);
            }
        }
    }
    // The set keeps these tables so that VulkanDescriptorSet::write can resolve a flat index
    // without rebuilding them.
    DescriptorIndexing indexing = descriptorIndexing(desc);
    descriptorIndexBases = std::move(indexing.descriptorIndexBases);
    descriptorBindingIndices = std::move(indexing.descriptorBindingIndices);
    // Advances only past ranges that have immutable samplers. If two such ranges hold 2 and 3
    // samplers, their bindings start at offsets 0 and 2, whatever ranges lie between them.
    size_t samplerOffset = 0;
    for (uint32_t i = 0; i < desc.descriptorRangesCount; ++i) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        VkDescriptorSetLayoutBinding binding{};
        binding.binding = range.binding;
        binding.descriptorType = toVk(range.type);
        // For a boundless range this is the upper limit; the actual number is given when a set is
        // allocated.
        binding.descriptorCount = range.count;
        binding.stageFlags = VK_SHADER_STAGE_ALL;
        if (range.immutableSampler) {
            binding.pImmutableSamplers = immutableSamplers_.data() + samplerOffset;
            samplerOffset += range.count;
        }
        // Bindings are stored in range order, so descriptorBindingIndices refers to positions in
        // this vector, not to Vulkan binding numbers.
        setBindings.push_back(binding);
    }

    VkDescriptorSetLayoutCreateInfo createInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    createInfo.bindingCount = static_cast<uint32_t>(setBindings.size());
    createInfo.pBindings = setBindings.data();
    auto& bindingFlags = scratch<VkDescriptorBindingFlags>();
    VkDescriptorSetLayoutBindingFlagsCreateInfo flagsInfo{
        VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_BINDING_FLAGS_CREATE_INFO};
    // Vulkan matches binding flags to bindings by position, so there is an entry for each binding
    // and only the last is nonzero. A variable count is allowed only on the binding with the
    // highest number, so the boundless range must have that number as well as come last. Partially
    // bound lets its descriptors stay unwritten as long as shaders do not use them.
    if (hasBoundlessRange(desc)) {
        bindingFlags.assign(setBindings.size(), 0);
        bindingFlags.back() = VK_DESCRIPTOR_BINDING_UPDATE_AFTER_BIND_BIT | VK_DESCRIPTOR_BINDING_PARTIALLY_BOUND_BIT |
                              VK_DESCRIPTOR_BINDING_VARIABLE_DESCRIPTOR_COUNT_BIT;
        flagsInfo.bindingCount = static_cast<uint32_t>(bindingFlags.size());
        flagsInfo.pBindingFlags = bindingFlags.data();
        createInfo.pNext = &flagsInfo;
        // A layout with this flag can only be allocated from a pool created with the matching
        // update-after-bind flag, which VulkanDescriptorSet sets under the same condition.
        createInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_UPDATE_AFTER_BIND_POOL_BIT;
    }
    succeeded(vkCreateDescriptorSetLayout(device->vk, &createInfo, nullptr, &vk), "vkCreateDescriptorSetLayout");
}

VulkanDescriptorSetLayout::~VulkanDescriptorSetLayout() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyDescriptorSetLayout(device->vk, vk, nullptr);
    }
}

// Sets

VulkanDescriptorSet::VulkanDescriptorSet(VulkanDevice* device, const RenderDescriptorSetDesc& desc)
    : device(device), writableCount(writableDescriptorCount(desc)) {
    std::vector<VkDescriptorPoolSize> sizes = descriptorPoolSizes(desc);
    setLayout = std::make_unique<VulkanDescriptorSetLayout>(device, desc);
    // Without a layout nothing can be allocated, so construction ends here with no pool and no
    // set.
    if (setLayout->vk == VK_NULL_HANDLE) {
        return;
    }
    VkDescriptorPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    // Each set has a pool to itself, sized from its own ranges. The set is therefore never freed
    // on its own but goes with the pool.
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = static_cast<uint32_t>(sizes.size());
    poolInfo.pPoolSizes = sizes.data();
    if (hasBoundlessRange(desc)) {
        poolInfo.flags = VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT;
    }
    if (!succeeded(vkCreateDescriptorPool(device->vk, &poolInfo, nullptr, &descriptorPool),
                   "vkCreateDescriptorPool")) {
        return;
    }
    uint32_t variableCount = boundlessCount(desc);
    VkDescriptorSetVariableDescriptorCountAllocateInfo variableInfo{
        VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO};
    variableInfo.descriptorSetCount = 1;
    variableInfo.pDescriptorCounts = &variableCount;
    VkDescriptorSetAllocateInfo allocateInfo{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
    // The variable count is chained in only when the layout has a variable-count binding. Other
    // sets take their full size from the layout.
    allocateInfo.pNext = hasBoundlessRange(desc) ? &variableInfo : nullptr;
    allocateInfo.descriptorPool = descriptorPool;
    allocateInfo.descriptorSetCount = 1;
    allocateInfo.pSetLayouts = &setLayout->vk;
    succeeded(vkAllocateDescriptorSets(device->vk, &allocateInfo, &vk), "vkAllocateDescriptorSets");
}

VulkanDescriptorSet::~VulkanDescriptorSet() {
    if (descriptorPool != VK_NULL_HANDLE) {
        // Destroying the pool also frees the set allocated from it.
        vkDestroyDescriptorPool(device->vk, descriptorPool, nullptr);
    }
}

// The common path of all setters. Each passes the pointer that suits its kind of resource, and the
// descriptor type stored in the layout decides which one Vulkan reads. The index is flat across
// all ranges.
void VulkanDescriptorSet::write(uint32_t descriptorIndex, const VkDescriptorBufferInfo* bufferInfo,
                                const VkDescriptorImageInfo* imageInfo, const VkBufferView* texelBufferView,
                                const void* next) {
    // An index past the set would read past the layout's tables and write outside the set.
    if (descriptorIndex >= writableCount) {
        std::fprintf(stderr, "Descriptor index %u is outside the descriptor set.\n", descriptorIndex);
        return;
    }
    // The range's position selects the binding, and the range's base turns the flat index into an
    // array element below. With ranges of 2 and 3 descriptors, index 3 becomes element 1 of the
    // second binding.
    const VkDescriptorSetLayoutBinding& binding =
        setLayout->setBindings[setLayout->descriptorBindingIndices[descriptorIndex]];
    VkWriteDescriptorSet write{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.pNext = next;
    write.dstSet = vk;
    write.dstBinding = binding.binding;
    write.dstArrayElement = descriptorIndex - setLayout->descriptorIndexBases[descriptorIndex];
    write.descriptorCount = 1;
    write.descriptorType = binding.descriptorType;
    write.pBufferInfo = bufferInfo;
    write.pImageInfo = imageInfo;
    write.pTexelBufferView = texelBufferView;
    vkUpdateDescriptorSets(device->vk, 1, &write, 0, nullptr);
}

void VulkanDescriptorSet::setBuffer(uint32_t descriptorIndex, const RenderBuffer* buffer, uint64_t bufferSize,
                                    const RenderBufferStructuredView* bufferStructuredView,
                                    const RenderBufferFormattedView* bufferFormattedView) {
    // A null buffer leaves the descriptor as it was; it does not clear it. The other setters treat
    // null the same way.
    if (!buffer) {
        return;
    }
    auto vulkanBuffer = static_cast<const VulkanBuffer*>(buffer);
    // A formatted view suppresses the structured offset, because for texel buffer types Vulkan
    // reads the buffer view and ignores the buffer info.
    DescriptorBufferRange range = descriptorBufferRange(vulkanBuffer->desc.size, bufferSize, bufferStructuredView,
                                                        bufferFormattedView != nullptr);
    VkDescriptorBufferInfo info{vulkanBuffer->vk, range.offset, range.range};
    const VkBufferView* texelView = nullptr;
    if (bufferFormattedView) {
        texelView = &static_cast<const VulkanBufferFormattedView*>(bufferFormattedView)->vk;
    }
    write(descriptorIndex, &info, nullptr, texelView, nullptr);
}

void VulkanDescriptorSet::setTexture(uint32_t descriptorIndex, const RenderTexture* texture,
                                     RenderTextureLayout textureLayout, const RenderTextureView* textureView) {
    if (!texture) {
        return;
    }
    VkDescriptorImageInfo info{};
    // Without an explicit view the texture's own image view is used.
    info.imageView = textureView ? static_cast<const VulkanTextureView*>(textureView)->vk
                                 : static_cast<const VulkanTexture*>(texture)->imageView;
    // The layout is only recorded here, no transition takes place. The image must be in this
    // layout when a shader accesses it through the descriptor.
    info.imageLayout = toVk(textureLayout);
    write(descriptorIndex, nullptr, &info, nullptr, nullptr);
}

void VulkanDescriptorSet::setSampler(uint32_t descriptorIndex, const RenderSampler* sampler) {
    if (!sampler) {
        return;
    }
    VkDescriptorImageInfo info{};
    info.sampler = static_cast<const VulkanSampler*>(sampler)->vk;
    // Vulkan does not read the layout for a plain sampler descriptor, so UNDEFINED has no effect.
    info.imageLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    write(descriptorIndex, nullptr, &info, nullptr, nullptr);
}

void VulkanDescriptorSet::setAccelerationStructure(uint32_t descriptorIndex,
                                                   const RenderAccelerationStructure* accelerationStructure) {
    if (!accelerationStructure) {
        return;
    }
    // Acceleration structures have no pointer field in VkWriteDescriptorSet, so the handle travels
    // through the pNext chain. The count here has to equal the write's descriptorCount, which is
    // 1. The struct may live on the stack because vkUpdateDescriptorSets has finished with it on
    // return.
    VkWriteDescriptorSetAccelerationStructureKHR info{
        VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR};
    info.accelerationStructureCount = 1;
    info.pAccelerationStructures = &static_cast<const VulkanAccelerationStructure*>(accelerationStructure)->vk;
    write(descriptorIndex, nullptr, nullptr, nullptr, &info);
}

// Pipeline layouts

VulkanPipelineLayout::VulkanPipelineLayout(VulkanDevice* device, const RenderPipelineLayoutDesc& desc)
    : device(device) {
    for (uint32_t i = 0; i < desc.pushConstantRangesCount; ++i) {
        const RenderPushConstantRange& range = desc.pushConstantRanges[i];
        pushConstantRanges.push_back({toVkShaderStages(range.stageFlags), range.offset, range.size});
    }
    auto& setLayouts = scratch<VkDescriptorSetLayout>();
    for (uint32_t i = 0; i < desc.descriptorSetDescsCount; ++i) {
        // Position i in this list becomes set number i in the shaders, so the order of the
        // descriptions matters. These layouts are separate objects from the ones each
        // VulkanDescriptorSet creates for itself; Vulkan treats them as compatible when they are
        // defined identically, so both must be built from matching descriptions.
        descriptorSetLayouts.push_back(std::make_unique<VulkanDescriptorSetLayout>(device, desc.descriptorSetDescs[i]));
        setLayouts.push_back(descriptorSetLayouts.back()->vk);
    }
    VkPipelineLayoutCreateInfo createInfo{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    createInfo.setLayoutCount = static_cast<uint32_t>(setLayouts.size());
    createInfo.pSetLayouts = setLayouts.data();
    createInfo.pushConstantRangeCount = static_cast<uint32_t>(pushConstantRanges.size());
    createInfo.pPushConstantRanges = pushConstantRanges.data();
    succeeded(vkCreatePipelineLayout(device->vk, &createInfo, nullptr, &vk), "vkCreatePipelineLayout");
}

VulkanPipelineLayout::~VulkanPipelineLayout() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipelineLayout(device->vk, vk, nullptr);
    }
    // The set layouts are owned here and are released after the pipeline layout built from them.
    descriptorSetLayouts.clear();
}

// Creation failures do not throw, so callers need this check before they use the layout.
bool VulkanPipelineLayout::isValid() const { return vk != VK_NULL_HANDLE; }

} // namespace strata
