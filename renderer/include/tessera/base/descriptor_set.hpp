#pragma once
// Renderer objects that own a descriptor set describe it range by range, remembering where each
// range's descriptors start, and create the set from the finished description.
#include <cstdint>
#include <memory>
#include <vector>

#include "strata/rhi.hpp"

namespace Tessera {

class DescriptorSetBuilder {
public:
    // The range's first descriptor index: the running total before the range is added.
    uint32_t addRange(const strata::RenderDescriptorRange& range);
    // Keeps an immutable-sampler array alive as long as the builder, for a range to point at.
    const strata::RenderSampler** keepSamplers(std::vector<const strata::RenderSampler*> samplers);

    std::vector<std::unique_ptr<const strata::RenderSampler*[]>> ownedArrays;
    std::vector<strata::RenderDescriptorRange> ranges;
    strata::RenderDescriptorSetDesc description;
    uint32_t total = 0;
};

class DescriptorSetBase : public DescriptorSetBuilder {
public:
    // Owners may hold a derived set through this class.
    virtual ~DescriptorSetBase() = default;
    // Points the description at the ranges added so far and, with a device, creates the set
    // (releasing any set made before).
    void create(strata::RenderDevice* device);

    std::unique_ptr<strata::RenderDescriptorSet> descriptorSet;
};

// A render target as a sampled texture (tile copies).
class TargetSamplingDescriptorSet : public DescriptorSetBase {
public:
    explicit TargetSamplingDescriptorSet(strata::RenderDevice* device);

    uint32_t texture;
};

// Reinterpreting a tile copy in another pixel format: source, palette, destination.
class ReinterpretDescriptorSet : public DescriptorSetBase {
public:
    explicit ReinterpretDescriptorSet(strata::RenderDevice* device);

    uint32_t sourceTexture;
    uint32_t paletteTexture;
    uint32_t destinationTexture;
};

} // namespace Tessera
