/*
 * Builds descriptor set layouts range by range and creates the sets from them. Each constructor
 * adds its ranges, keeps the returned indices, and calls create last.
 */
#include "tessera/base/descriptor_set.hpp"

#include <algorithm>

namespace Tessera {

namespace {

using strata::RenderDescriptorRangeType;

strata::RenderDescriptorRange range(RenderDescriptorRangeType type, uint32_t binding) {
    return {type, 1, binding, nullptr};
}

} // namespace

// Returns the index of the range's first descriptor, counting descriptors rather than ranges:
// three ranges of one get 0, 1 and 2. The description is pointed at the vector again because
// push_back may move its storage.
uint32_t DescriptorSetBuilder::addRange(const strata::RenderDescriptorRange& range) {
    ranges.push_back(range);
    description.descriptorRanges = ranges.data();
    description.descriptorRangesCount = static_cast<uint32_t>(ranges.size());
    uint32_t first = total;
    total += range.count;
    return first;
}

// Each array has its own heap block, so returned pointers stay valid when ownedArrays grows. Only
// the pointer array is owned, not the samplers.
const strata::RenderSampler** DescriptorSetBuilder::keepSamplers(std::vector<const strata::RenderSampler*> samplers) {
    auto array = std::make_unique<const strata::RenderSampler*[]>(samplers.size());
    std::copy(samplers.begin(), samplers.end(), array.get());
    ownedArrays.push_back(std::move(array));
    return ownedArrays.back().get();
}

void DescriptorSetBase::create(strata::RenderDevice* device) {
    description.descriptorRanges = ranges.data();
    description.descriptorRangesCount = static_cast<uint32_t>(ranges.size());
    description.lastRangeIsBoundless = false;
    description.boundlessRangeSize = 0;
    // With a null device the description is still filled in, but descriptorSet is left untouched.
    if (device != nullptr) {
        descriptorSet = device->createDescriptorSet(description);
    }
}

TargetSamplingDescriptorSet::TargetSamplingDescriptorSet(strata::RenderDevice* device) {
    texture = addRange(range(RenderDescriptorRangeType::TEXTURE, 1));
    create(device);
}

ReinterpretDescriptorSet::ReinterpretDescriptorSet(strata::RenderDevice* device) {
    sourceTexture = addRange(range(RenderDescriptorRangeType::TEXTURE, 1));
    paletteTexture = addRange(range(RenderDescriptorRangeType::TEXTURE, 2));
    destinationTexture = addRange(range(RenderDescriptorRangeType::READ_WRITE_TEXTURE, 3));
    create(device);
}

} // namespace Tessera
