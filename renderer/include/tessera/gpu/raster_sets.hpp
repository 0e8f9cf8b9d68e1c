// Descriptor sets of the raster programs and of the passes that share their layouts. Each keeps the
// descriptor index of every binding it added; built without a device it only describes a layout.
#pragma once

#include "tessera/base/descriptor_set.hpp"
#include "tessera/gpu/sampler_set.hpp"

#include <array>
#include <cstdint>

namespace Tessera {

// One descriptor of the given kind at the given binding, optionally with its immutable sampler.
uint32_t addDescriptor(DescriptorSetBuilder& builder, strata::RenderDescriptorRangeType type, uint32_t binding,
                       const strata::RenderSampler* immutableSampler = nullptr);

// Set 0 of every raster pipeline.
class RasterCommonDescriptorSet : public DescriptorSetBase {
public:
    RasterCommonDescriptorSet(const SamplerSet& linearSamplers, const SamplerSet& nearestSamplers, bool raytracing,
                              strata::RenderDevice* device);

    uint32_t frameParams, instanceRDPParams, rdpTiles, gpuTiles, instanceRenderIndices, dynamicRenderParams;
    std::array<uint32_t, 9> linearSamplers, nearestSamplers;
    uint32_t raytracingParams;
    uint32_t accelerationStructure = 0;  // 0 when the device has no ray tracing
    uint32_t firstReserved;  // binding 27; the reserved bindings up to 67 follow in order
};

// The texture slots of the raster programs, seen as two-dimensional images through set 1 and as
// one-dimensional TMEM images through set 2. With descriptor indexing one object of up to 8192
// variable slots serves both; without it (the software driver) every slot must be written with a
// view of the shader's image type, so each view dimension gets an object of 32 fixed slots and the
// programs are built in a bounded form that reads a fixed array.
class TextureDescriptorSet : public DescriptorSetBase {
public:
    static constexpr uint32_t boundlessLimit = 8192;
    static constexpr uint32_t boundedSlots = 32;

    static bool usesBoundlessSlots(const strata::RenderDeviceCapabilities& capabilities) {
        return capabilities.descriptorIndexing;
    }

    // `capacity` is the number of variable slots of the boundless form; the bounded form always
    // has boundedSlots.
    TextureDescriptorSet(strata::RenderDevice* device, uint32_t capacity, bool boundless);

    uint32_t capacity;
    bool boundless;
    uint32_t textures;
};

// Set 3 of the raster pipelines and set 1 of the vertex-test-Z pass.
class FramebufferDescriptorSet : public DescriptorSetBase {
public:
    explicit FramebufferDescriptorSet(strata::RenderDevice* device);
    uint32_t framebufferParams, colorTexture, depthTexture;
};

class VertexTestZDescriptorSet : public DescriptorSetBase {
public:
    explicit VertexTestZDescriptorSet(strata::RenderDevice* device);
    uint32_t screenPos, srcFaceIndices, dstFaceIndices;
};

class SmoothNormalDescriptorSet : public DescriptorSetBase {
public:
    explicit SmoothNormalDescriptorSet(strata::RenderDevice* device);
    uint32_t srcWorldPos, srcCol, srcFaceIndices, dstWorldNorm;
};

class FramebufferChangeCountSet : public DescriptorSetBase {
public:
    explicit FramebufferChangeCountSet(strata::RenderDevice* device);
    uint32_t outputCount;
};

class FramebufferChangeCompareSet : public DescriptorSetBase {
public:
    explicit FramebufferChangeCompareSet(strata::RenderDevice* device);
    uint32_t newInput, currentInput, outputCount;
};

class FramebufferReadInputSet : public DescriptorSetBase {
public:
    explicit FramebufferReadInputSet(strata::RenderDevice* device);
    uint32_t input;
};

class FramebufferReadOutputSet : public DescriptorSetBase {
public:
    explicit FramebufferReadOutputSet(strata::RenderDevice* device);
    uint32_t output;
};

} // namespace Tessera
