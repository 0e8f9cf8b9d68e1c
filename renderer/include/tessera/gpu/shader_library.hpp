// Every fixed GPU pipeline of the renderer (all but the raster pipelines), each with its own
// layout, and the two sampler sets every immutable sampler is taken from. Built in two steps: the
// common step once, the multisampling step again whenever the antialiasing option changes.
#pragma once

#include "tessera/base/descriptor_set.hpp"
#include "tessera/gpu/sampler_set.hpp"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace Tessera {

struct ShaderRecord {
    // Declared so that the layout is released before the pipeline.
    std::unique_ptr<strata::RenderPipeline> pipeline;
    std::unique_ptr<strata::RenderPipelineLayout> pipelineLayout;
};

// Sets of the library's passes that their users also build with a device.
class RSPWorldDescriptorSet : public DescriptorSetBase {
public:
    explicit RSPWorldDescriptorSet(strata::RenderDevice* device);
    uint32_t srcPos, srcVel, srcNorm, srcIndices, worldMats, invTWorldMats, prevWorldMats, dstPos, dstNorm, dstVel;
};

class VideoInterfaceDescriptorSet : public DescriptorSetBase {
public:
    VideoInterfaceDescriptorSet(strata::RenderDevice* device, const strata::RenderSampler* sampler);
    uint32_t input, sampler;
};

class FramebufferChangeDrawSet : public DescriptorSetBase {
public:
    explicit FramebufferChangeDrawSet(strata::RenderDevice* device);
    uint32_t booleanTexture, colorTexture, depthTexture;
};

// Sets of the passes whose arithmetic the renderer chooses; the library describes their layouts.
// A texture in, a read-write texture out and an immutable sampler, at bindings 1, 2 and 3.
class FilterDescriptorSet : public DescriptorSetBase {
public:
    FilterDescriptorSet(strata::RenderDevice* device, const strata::RenderSampler* sampler);
    uint32_t input, output, sampler;
};

class BicubicScalingDescriptorSet : public FilterDescriptorSet {
public:
    using FilterDescriptorSet::FilterDescriptorSet;
};

class ComposeDescriptorSet : public DescriptorSetBase {
public:
    ComposeDescriptorSet(strata::RenderDevice* device, const strata::RenderSampler* sampler);
    uint32_t sampler, textures[7];  // bindings 1 to 7; the program reads 2 to 7
};

class FramebufferChangeOutputSet : public DescriptorSetBase {
public:
    explicit FramebufferChangeOutputSet(strata::RenderDevice* device);
    uint32_t outputs[3];
};

class TextureFilterDescriptorSet : public FilterDescriptorSet {
public:
    using FilterDescriptorSet::FilterDescriptorSet;
};

class RSPProcessDescriptorSet : public DescriptorSetBase {
public:
    explicit RSPProcessDescriptorSet(strata::RenderDevice* device);
    uint32_t firstFormatted, firstStructured, firstOutput;  // bindings 1-12, 13-18, 19-21
};

class RSPModifyDescriptorSet : public DescriptorSetBase {
public:
    explicit RSPModifyDescriptorSet(strata::RenderDevice* device);
    uint32_t input, output;
};

class PostProcessDescriptorSet : public DescriptorSetBase {
public:
    PostProcessDescriptorSet(strata::RenderDevice* device, const strata::RenderSampler* sampler);
    uint32_t parameters, input, flow, lumaAverage, sampler;
};

class ShaderLibrary {
public:
    ShaderLibrary(bool usesHDR, bool usesHardwareResolve);
    ~ShaderLibrary();

    void setupCommonShaders(strata::RenderInterface* renderInterface, strata::RenderDevice* device);
    void setupMultisamplingShaders(strata::RenderInterface* renderInterface, strata::RenderDevice* device,
                                   const strata::RenderMultisampling& multisampling);

    // Multisample variants exist for 2, 4 and 8 samples only.
    static bool buildsMultisampleVariants(uint32_t sampleCount) {
        return sampleCount == 2 || sampleCount == 4 || sampleCount == 8;
    }
    // Colour format of the render targets: 16 bits per channel with HDR, else 8.
    strata::RenderFormat targetColorFormat() const;
    // Every record by its name, in declaration order.
    std::vector<std::pair<std::string, const ShaderRecord*>> records() const;

    SamplerSet linearSamplers;
    SamplerSet nearestSamplers;
    bool usesHDR;
    // The game editor switches it on the graphics thread while the workers resolve targets.
    std::atomic<bool> usesHardwareResolve;

    ShaderRecord bicubicScaling, boxFilter, compose, visualization, fbChangesReset, fbChangesDrawColor,
        fbChangesDrawDepth, fbChangesCompare, fbChangesFill, fbReinterpret, fbReadbackColor, fbReadbackDepth,
        fbReadbackDepthMS, textureFilter, histogramAverage, histogramClear, histogramSet, idle, luminanceHistogram,
        postProcess, rspModify, rspProcess, rspSmoothNormal, rspVertexTestZ, rspVertexTestZMS, rspWorld,
        renderTargetCopyDepth, renderTargetCopyColor, renderTargetCopyDepthMS, renderTargetCopyColorMS, textureDecode,
        textureCopy, textureCopyMS, videoInterfaceLinear, videoInterfaceNearest, videoInterfacePixelScaling;

private:
    struct Builder;
};

} // namespace Tessera
