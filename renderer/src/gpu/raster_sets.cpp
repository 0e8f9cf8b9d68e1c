/*
 * These constructors declare the shader bindings of the raster, framebuffer and vertex passes, one
 * range at a time, and keep the returned indices for later writes. The order of the calls fixes
 * those indices, while the binding numbers have to match the shaders. create comes after the last
 * range. A null device serves callers that need only the description, such as pipeline layouts.
 */
#include "tessera/gpu/raster_sets.hpp"

namespace Tessera {

using strata::RenderDescriptorRangeType;

// Adds a range of one descriptor and returns the index addRange gives it. An immutable sampler
// goes through keepSamplers, because the range stores a pointer to a list of samplers and a local
// list would be gone on return.
uint32_t addDescriptor(DescriptorSetBuilder& builder, RenderDescriptorRangeType type, uint32_t binding,
                       const strata::RenderSampler* immutableSampler) {
    strata::RenderDescriptorRange range{type, 1, binding, nullptr};
    if (immutableSampler) range.immutableSampler = builder.keepSamplers({immutableSampler});
    return builder.addRange(range);
}

RasterCommonDescriptorSet::RasterCommonDescriptorSet(const SamplerSet& linear, const SamplerSet& nearest,
                                                     bool raytracing, strata::RenderDevice* device) {
    frameParams = addDescriptor(*this, RenderDescriptorRangeType::CONSTANT_BUFFER, 1);
    instanceRDPParams = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 2);
    rdpTiles = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 3);
    gpuTiles = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 4);
    instanceRenderIndices = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 5);
    dynamicRenderParams = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 6);
    // The nine linear samplers take bindings 7 to 15 and the nine nearest ones 16 to 24, in the
    // order of SamplerSet.
    for (uint32_t i = 0; i < 9; ++i)
        linearSamplers[i] = addDescriptor(*this, RenderDescriptorRangeType::SAMPLER, 7 + i, linear.samplers[i].get());
    for (uint32_t i = 0; i < 9; ++i)
        nearestSamplers[i] = addDescriptor(*this, RenderDescriptorRangeType::SAMPLER, 16 + i, nearest.samplers[i].get());
    raytracingParams = addDescriptor(*this, RenderDescriptorRangeType::CONSTANT_BUFFER, 25);
    // Without ray tracing binding 26 is left out and later indices move down by one, though their
    // binding numbers stay the same.
    if (raytracing) accelerationStructure = addDescriptor(*this, RenderDescriptorRangeType::ACCELERATION_STRUCTURE, 26);
    // Reserved for the ray-traced images; never written.
    struct Reserved {
        RenderDescriptorRangeType type;
        uint32_t first, last;
    };
    static constexpr Reserved reserved[] = {
        {RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER, 27, 35},
        {RenderDescriptorRangeType::STRUCTURED_BUFFER, 36, 40},
        {RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER, 41, 44},
        {RenderDescriptorRangeType::READ_WRITE_TEXTURE, 45, 66},
        {RenderDescriptorRangeType::TEXTURE, 67, 67},
    };
    // Taken before the loop, so it marks where the reserved descriptors start with or without
    // binding 26. The table adds 41 of them, bindings 27 to 67.
    firstReserved = total;
    for (const Reserved& r : reserved)
        for (uint32_t binding = r.first; binding <= r.last; ++binding) addDescriptor(*this, r.type, binding);
    create(device);
}

// Without boundless support the requested capacity is ignored and boundedSlots is used. With it,
// the range is declared at boundlessLimit, while capacity sets how many slots this set really
// gets: a request for 512 gives a boundlessRangeSize of 512.
TextureDescriptorSet::TextureDescriptorSet(strata::RenderDevice* device, uint32_t capacity_, bool boundless_)
    : capacity(boundless_ ? capacity_ : boundedSlots), boundless(boundless_) {
    textures = addRange({RenderDescriptorRangeType::TEXTURE, boundless ? boundlessLimit : boundedSlots, 0, nullptr});
    // Called without a device so that no set is made yet; the boundless fields below must be in
    // the description before createDescriptorSet reads it.
    create(nullptr);
    description.lastRangeIsBoundless = boundless;
    description.boundlessRangeSize = boundless ? capacity : 0;
    if (device) descriptorSet = device->createDescriptorSet(description);
}

FramebufferDescriptorSet::FramebufferDescriptorSet(strata::RenderDevice* device) {
    framebufferParams = addDescriptor(*this, RenderDescriptorRangeType::CONSTANT_BUFFER, 0);
    colorTexture = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1);
    depthTexture = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 2);
    create(device);
}

// Binding 0 is left free here, so the first index belongs to binding 1.
VertexTestZDescriptorSet::VertexTestZDescriptorSet(strata::RenderDevice* device) {
    screenPos = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 1);
    srcFaceIndices = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 2);
    dstFaceIndices = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 3);
    create(device);
}

SmoothNormalDescriptorSet::SmoothNormalDescriptorSet(strata::RenderDevice* device) {
    srcWorldPos = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 1);
    srcCol = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 2);
    srcFaceIndices = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 3);
    dstWorldNorm = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 4);
    create(device);
}

FramebufferChangeCountSet::FramebufferChangeCountSet(strata::RenderDevice* device) {
    outputCount = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 0);
    create(device);
}

// The counter sits at binding 3 here but at binding 0 in FramebufferChangeCountSet, so the two
// sets cannot stand in for each other.
FramebufferChangeCompareSet::FramebufferChangeCompareSet(strata::RenderDevice* device) {
    newInput = addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, 1);
    currentInput = addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, 2);
    outputCount = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 3);
    create(device);
}

FramebufferReadInputSet::FramebufferReadInputSet(strata::RenderDevice* device) {
    input = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 0);
    create(device);
}

// Uses binding 1 although it is alone in its set; the matching input set holds binding 0.
FramebufferReadOutputSet::FramebufferReadOutputSet(strata::RenderDevice* device) {
    output = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER, 1);
    create(device);
}

} // namespace Tessera
