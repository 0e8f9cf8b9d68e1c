/*
 * Builds the pipeline layouts and pipelines of the renderer's fixed passes from embedded shader
 * modules. Set classes, made without a device, supply the descriptions for the layouts, and
 * Builder turns these with a module into a finished ShaderRecord. setupCommonShaders must run
 * first, because it creates the samplers that setupMultisamplingShaders also uses. The second
 * method covers the passes that depend on the sample count and can run again for another count.
 * The library owns the records and releases them before the samplers.
 */
#include "tessera/gpu/shader_library.hpp"

#include "tessera/gpu/raster_sets.hpp"
#include "tessera_shaders.hpp"

#include <initializer_list>

namespace Tessera {

using strata::RenderDescriptorRangeType;
using strata::RenderFormat;

// Bindings 1 to 7 are read and 8 to 10 are written. The matrices are structured buffers, while the
// vertex inputs are formatted views, whose format is chosen when the view is made.
RSPWorldDescriptorSet::RSPWorldDescriptorSet(strata::RenderDevice* device) {
    srcPos = addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, 1);
    srcVel = addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, 2);
    srcNorm = addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, 3);
    srcIndices = addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, 4);
    worldMats = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 5);
    invTWorldMats = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 6);
    prevWorldMats = addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, 7);
    dstPos = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 8);
    dstNorm = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 9);
    dstVel = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 10);
    create(device);
}

// The sampler is built into the layout, so a different filter needs another layout and pipeline,
// as the three video interface records show.
VideoInterfaceDescriptorSet::VideoInterfaceDescriptorSet(strata::RenderDevice* device,
                                                         const strata::RenderSampler* sampler_) {
    input = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1);
    sampler = addDescriptor(*this, RenderDescriptorRangeType::SAMPLER, 2, sampler_);
    create(device);
}

FramebufferChangeDrawSet::FramebufferChangeDrawSet(strata::RenderDevice* device) {
    booleanTexture = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1);
    colorTexture = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 2);
    depthTexture = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 3);
    create(device);
}

FilterDescriptorSet::FilterDescriptorSet(strata::RenderDevice* device, const strata::RenderSampler* sampler_) {
    input = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1);
    output = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_TEXTURE, 2);
    sampler = addDescriptor(*this, RenderDescriptorRangeType::SAMPLER, 3, sampler_);
    create(device);
}

// The sampler comes first at binding 0, so textures[i] belongs to binding i + 1.
ComposeDescriptorSet::ComposeDescriptorSet(strata::RenderDevice* device, const strata::RenderSampler* sampler_) {
    sampler = addDescriptor(*this, RenderDescriptorRangeType::SAMPLER, 0, sampler_);
    for (uint32_t i = 0; i < 7; ++i) textures[i] = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1 + i);
    create(device);
}

FramebufferChangeOutputSet::FramebufferChangeOutputSet(strata::RenderDevice* device) {
    for (uint32_t i = 0; i < 3; ++i) outputs[i] = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_TEXTURE, i);
    create(device);
}

// Only the first index of each group is kept. Ranges are added one by one in binding order, so the
// others follow by counting: binding 15 is firstStructured + 2, since that group starts at binding
// 13.
RSPProcessDescriptorSet::RSPProcessDescriptorSet(strata::RenderDevice* device) {
    firstFormatted = total;
    for (uint32_t b = 1; b <= 12; ++b) addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, b);
    firstStructured = total;
    for (uint32_t b = 13; b <= 18; ++b) addDescriptor(*this, RenderDescriptorRangeType::STRUCTURED_BUFFER, b);
    firstOutput = total;
    for (uint32_t b = 19; b <= 21; ++b) addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, b);
    create(device);
}

RSPModifyDescriptorSet::RSPModifyDescriptorSet(strata::RenderDevice* device) {
    input = addDescriptor(*this, RenderDescriptorRangeType::FORMATTED_BUFFER, 1);
    output = addDescriptor(*this, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER, 2);
    create(device);
}

// The sampler is again part of the layout, so only the parameters and the three textures are left
// to be written.
PostProcessDescriptorSet::PostProcessDescriptorSet(strata::RenderDevice* device, const strata::RenderSampler* sampler_) {
    parameters = addDescriptor(*this, RenderDescriptorRangeType::CONSTANT_BUFFER, 0);
    input = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 1);
    flow = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 2);
    lumaAverage = addDescriptor(*this, RenderDescriptorRangeType::TEXTURE, 3);
    sampler = addDescriptor(*this, RenderDescriptorRangeType::SAMPLER, 4, sampler_);
    create(device);
}

namespace {

// Points at shader bytes embedded in the program and does not own them, so it can be copied
// freely.
struct Module {
    const unsigned char* bytes;
    unsigned long size;
};

// Pastes the name twice, once for the bytes and once for their size: idle_comp gives
// tessera_shaders::idle_comp and tessera_shaders::idle_compSize.
#define TESSERA_MODULE(name) Module{tessera_shaders::name, tessera_shaders::name##Size}

// Multisample variants by sample count; other counts have none.
struct MultisampleModules {
    Module twoSamples, fourSamples, eightSamples;

    // The result points into this object, so it must outlive the use; the tables below are static.
    // A count of 1 or 16 gives null, and callers then leave the record alone.
    const Module* forCount(uint32_t samples) const {
        switch (samples) {
        case 2: return &twoSamples;
        case 4: return &fourSamples;
        case 8: return &eightSamples;
        default: return nullptr;
        }
    }
};

// A set described by its ranges only, for layouts of passes with no set class of their own.
class PlainSet : public DescriptorSetBase {
public:
    // Bindings are given explicitly and may start at any number. No device is passed, so this
    // yields a description and no set to bind.
    PlainSet(std::initializer_list<std::pair<RenderDescriptorRangeType, uint32_t>> ranges) {
        for (const auto& [type, binding] : ranges) addDescriptor(*this, type, binding);
        create(nullptr);
    }
};

// A set description made for one call; it lives until the end of the call's full expression.
const DescriptorSetBase* described(const DescriptorSetBase& set) { return &set; }

// The defaults mean no depth and no blending. Callers set what differs and may change the same
// object between two builds, so the order of those changes matters.
struct GraphicsState {
    RenderFormat colorFormat = RenderFormat::UNKNOWN;
    bool depth = false;
    bool alphaBlend = false;
    strata::RenderMultisampling multisampling;
};

} // namespace

// Lives for one setup call and holds what its pipelines share: the device, the shader format and a
// full-screen vertex shader. It stores nothing about the records it fills.
struct ShaderLibrary::Builder {
    strata::RenderDevice* device;
    strata::RenderShaderFormat format;
    std::unique_ptr<strata::RenderShader> vertexShader;

    Builder(strata::RenderInterface* renderInterface, strata::RenderDevice* device_)
        : device(device_), format(renderInterface->getCapabilities().shaderFormat) {
        // Made in the body because shader() reads device and format, which the initialiser list
        // has set by then.
        vertexShader = shader(TESSERA_MODULE(fullscreen_vert), "VSMain");
    }

    std::unique_ptr<strata::RenderShader> shader(const Module& module, const char* entry) const {
        // Only SPIR-V modules exist: any other format gets no bytes.
        if (format != strata::RenderShaderFormat::SPIRV) return device->createShader(nullptr, 0, entry, format);
        return device->createShader(module.bytes, module.size, entry, format);
    }

    // The position of a set in the list becomes its set number in the shader. A push size of zero
    // gives a layout with no push constant range instead of an empty one.
    void layout(ShaderRecord& record, std::initializer_list<const DescriptorSetBase*> sets, uint32_t pushSize,
                uint32_t stage) const {
        std::vector<strata::RenderDescriptorSetDesc> descriptions;
        // The descriptions are copied into one array, as the layout call expects them side by side
        // while the sets are separate objects.
        for (const DescriptorSetBase* set : sets) descriptions.push_back(set->description);
        const strata::RenderPushConstantRange push{0, 0, 0, pushSize, stage};
        record.pipelineLayout = device->createPipelineLayout(
            {pushSize ? &push : nullptr, pushSize ? 1u : 0u, descriptions.data(), uint32_t(descriptions.size())});
    }

    void compute(ShaderRecord& record, std::initializer_list<const DescriptorSetBase*> sets, uint32_t pushSize,
                 const Module& module) const {
        // The layout has to exist before the pipeline that refers to it.
        layout(record, sets, pushSize, strata::RenderShaderStageFlag::COMPUTE);
        // The shader object is needed only while the pipeline is created and is released on
        // return.
        auto program = shader(module, "CSMain");
        record.pipeline = device->createComputePipeline({record.pipelineLayout.get(), program.get()});
    }

    // Builds a full-screen pass with one colour target. Push constants are visible to the pixel
    // stage only, so the shared vertex shader cannot read them.
    void graphics(ShaderRecord& record, std::initializer_list<const DescriptorSetBase*> sets, uint32_t pushSize,
                  const Module& module, const GraphicsState& state) const {
        layout(record, sets, pushSize, strata::RenderShaderStageFlag::PIXEL);
        auto program = shader(module, "PSMain");
        strata::RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = record.pipelineLayout.get();
        desc.vertexShader = vertexShader.get();
        desc.pixelShader = program.get();
        // With depth on, the test lets every pixel through and its depth is written, so the pass
        // replaces what the depth target held. Depth testing is needed for this even though
        // nothing is rejected, because graphics APIs skip depth writes while the test is disabled.
        desc.depthFunction = state.depth ? strata::RenderComparisonFunction::ALWAYS
                                         : strata::RenderComparisonFunction::NEVER;
        desc.depthEnabled = state.depth;
        desc.depthWriteEnabled = state.depth;
        desc.depthTargetFormat = state.depth ? RenderFormat::D32_FLOAT : RenderFormat::UNKNOWN;
        desc.stencilReadMask = desc.stencilWriteMask = 0xFFFFFFFFu;
        desc.multisampling = state.multisampling;
        desc.cullMode = strata::RenderCullMode::NONE;
        desc.renderTargetFormat[0] = state.colorFormat;
        desc.renderTargetCount = 1;
        // Colour is mixed by source alpha, while the alpha channel adds the source in full: a
        // source alpha of 0.25 over 0.5 gives 0.25 + 0.5 * 0.75 = 0.625.
        if (state.alphaBlend) {
            strata::RenderBlendDesc& blend = desc.renderTargetBlend[0];
            blend.blendEnabled = true;
            blend.srcBlend = strata::RenderBlend::SRC_ALPHA;
            blend.dstBlend = strata::RenderBlend::INV_SRC_ALPHA;
            blend.srcBlendAlpha = strata::RenderBlend::ONE;
            blend.dstBlendAlpha = strata::RenderBlend::INV_SRC_ALPHA;
        }
        record.pipeline = device->createGraphicsPipeline(desc);
    }
};

ShaderLibrary::ShaderLibrary(bool usesHDR_, bool usesHardwareResolve_)
    : usesHDR(usesHDR_), usesHardwareResolve(usesHardwareResolve_) {}

ShaderLibrary::~ShaderLibrary() {
    // Records from the last to the first, then the samplers.
    const auto all = records();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // records() is const and hands out const pointers, but they point to members of this
        // object, so the cast only restores the right to change them.
        auto* record = const_cast<ShaderRecord*>(it->second);
        record->pipelineLayout.reset();
        record->pipeline.reset();
    }
    // The samplers go last because layouts were made with pointers to them as immutable samplers.
    nearestSamplers.release();
    linearSamplers.release();
}

// Pipelines that draw to the renderer's colour targets take their format from here, since a
// pipeline and its target must agree on it. The choice is fixed by usesHDR at construction.
RenderFormat ShaderLibrary::targetColorFormat() const {
    return usesHDR ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
}

// Pairs each record with its name. The pointers are valid as long as the library lives. The
// destructor relies on this list, so a record left out would be released only with the members,
// after the samplers.
std::vector<std::pair<std::string, const ShaderRecord*>> ShaderLibrary::records() const {
// The macro makes the text and the pointer from one word, so a name cannot drift from its record.
#define TESSERA_RECORD(name) {#name, &name}
    return {TESSERA_RECORD(bicubicScaling), TESSERA_RECORD(boxFilter), TESSERA_RECORD(compose),
            TESSERA_RECORD(visualization), TESSERA_RECORD(fbChangesReset), TESSERA_RECORD(fbChangesDrawColor),
            TESSERA_RECORD(fbChangesDrawDepth), TESSERA_RECORD(fbChangesCompare), TESSERA_RECORD(fbChangesFill),
            TESSERA_RECORD(fbReinterpret), TESSERA_RECORD(fbReadbackColor), TESSERA_RECORD(fbReadbackDepth),
            TESSERA_RECORD(fbReadbackDepthMS), TESSERA_RECORD(textureFilter), TESSERA_RECORD(histogramAverage),
            TESSERA_RECORD(histogramClear), TESSERA_RECORD(histogramSet), TESSERA_RECORD(idle),
            TESSERA_RECORD(luminanceHistogram), TESSERA_RECORD(postProcess), TESSERA_RECORD(rspModify),
            TESSERA_RECORD(rspProcess), TESSERA_RECORD(rspSmoothNormal), TESSERA_RECORD(rspVertexTestZ),
            TESSERA_RECORD(rspVertexTestZMS), TESSERA_RECORD(rspWorld), TESSERA_RECORD(renderTargetCopyDepth),
            TESSERA_RECORD(renderTargetCopyColor), TESSERA_RECORD(renderTargetCopyDepthMS),
            TESSERA_RECORD(renderTargetCopyColorMS), TESSERA_RECORD(textureDecode), TESSERA_RECORD(textureCopy),
            TESSERA_RECORD(textureCopyMS), TESSERA_RECORD(videoInterfaceLinear), TESSERA_RECORD(videoInterfaceNearest),
            TESSERA_RECORD(videoInterfacePixelScaling)};
#undef TESSERA_RECORD
}

void ShaderLibrary::setupCommonShaders(strata::RenderInterface* renderInterface, strata::RenderDevice* device) {
    // The samplers must exist before any set below is described, because the descriptions take
    // their raw pointers. Only the linear set uses anisotropic filtering.
    nearestSamplers.create(device, strata::RenderFilter::NEAREST, false);
    linearSamplers.create(device, strata::RenderFilter::LINEAR, true);
    const Builder build(renderInterface, device);
    using T = RenderDescriptorRangeType;

    // The records whose programs this build has; the others stay null until their programs land.
    build.compute(bicubicScaling,
                  {described(BicubicScalingDescriptorSet(nullptr, nearestSamplers.samplers[SamplerSet::clampClamp].get()))},
                  16, TESSERA_MODULE(bicubic_scaling_comp));
    build.compute(boxFilter, {described(PlainSet({{T::TEXTURE, 1}, {T::READ_WRITE_TEXTURE, 2}}))}, 24,
                  TESSERA_MODULE(box_filter_comp));
    // Compose blends into a 32-bit float target, whatever targetColorFormat returns.
    GraphicsState lighting;
    lighting.colorFormat = RenderFormat::R32G32B32A32_FLOAT;
    lighting.alphaBlend = true;
    build.graphics(compose,
                   {described(ComposeDescriptorSet(nullptr, linearSamplers.samplers[SamplerSet::clampClamp].get()))}, 0,
                   TESSERA_MODULE(compose_frag), lighting);
    // With no sets and no push constants, this layout is empty.
    build.compute(idle, {}, 0, TESSERA_MODULE(idle_comp));
    build.compute(fbReinterpret, {described(ReinterpretDescriptorSet(nullptr))}, 52,
                  TESSERA_MODULE(fb_reinterpret_comp));
    build.compute(fbChangesReset, {described(PlainSet({{T::READ_WRITE_STRUCTURED_BUFFER, 0}}))}, 0,
                  TESSERA_MODULE(fb_changes_reset_comp));
    build.compute(textureFilter,
                  {described(TextureFilterDescriptorSet(nullptr, nearestSamplers.samplers[SamplerSet::clampClamp].get()))},
                  16, TESSERA_MODULE(texture_filter_comp));
    build.compute(histogramAverage, {described(PlainSet({{T::BYTE_ADDRESS_BUFFER, 1}, {T::READ_WRITE_TEXTURE, 2}}))},
                  20, TESSERA_MODULE(histogram_average_comp));
    build.compute(histogramClear, {described(PlainSet({{T::READ_WRITE_BYTE_ADDRESS_BUFFER, 0}}))}, 0,
                  TESSERA_MODULE(histogram_clear_comp));
    build.compute(histogramSet, {described(PlainSet({{T::READ_WRITE_TEXTURE, 1}}))}, 4,
                  TESSERA_MODULE(histogram_set_comp));
    build.compute(luminanceHistogram,
                  {described(PlainSet({{T::TEXTURE, 1}, {T::READ_WRITE_BYTE_ADDRESS_BUFFER, 2}}))}, 16,
                  TESSERA_MODULE(luminance_histogram_comp));
    build.compute(rspSmoothNormal, {described(SmoothNormalDescriptorSet(nullptr))}, 8, TESSERA_MODULE(rsp_smooth_normal_comp));
    build.compute(rspWorld, {described(RSPWorldDescriptorSet(nullptr))}, 16, TESSERA_MODULE(rsp_world_comp));

    // No blending or depth, so the copy overwrites its target. Its multisampled counterpart,
    // textureCopyMS, is built in setupMultisamplingShaders.
    GraphicsState copy;
    copy.colorFormat = targetColorFormat();
    build.graphics(textureCopy, {described(PlainSet({{T::TEXTURE, 1}}))}, 16, TESSERA_MODULE(texture_copy_frag), copy);

    GraphicsState screen;
    screen.colorFormat = RenderFormat::B8G8R8A8_UNORM;
    // The three arrays are read together by index. Nearest and linear share one module and differ
    // only in their sampler, while pixel scaling has its own module and samples linearly.
    const SamplerSet* viSamplers[3] = {&nearestSamplers, &linearSamplers, &linearSamplers};
    ShaderRecord* viRecords[3] = {&videoInterfaceNearest, &videoInterfaceLinear, &videoInterfacePixelScaling};
    const Module viModules[3] = {TESSERA_MODULE(video_interface_frag), TESSERA_MODULE(video_interface_frag),
                                 TESSERA_MODULE(video_interface_pixel_scaling_frag)};
    for (int i = 0; i < 3; ++i) {
        // A named set serves here because its address is passed directly. The border sampler
        // returns opaque black outside the image, so areas the picture does not cover stay black
        // instead of repeating its edge.
        const VideoInterfaceDescriptorSet set(nullptr, viSamplers[i]->samplers[SamplerSet::border].get());
        build.graphics(*viRecords[i], {&set}, 20, viModules[i], screen);
    }
}

// Replaces the records it builds, so the GPU must no longer use the old pipelines when it is
// called again. It reads both sampler sets, which setupCommonShaders has to create beforehand.
void ShaderLibrary::setupMultisamplingShaders(strata::RenderInterface* renderInterface, strata::RenderDevice* device,
                                              const strata::RenderMultisampling& multisampling) {
    const Builder build(renderInterface, device);
    using T = RenderDescriptorRangeType;
    const uint32_t samples = multisampling.sampleCount;

    GraphicsState changes;
    changes.colorFormat = targetColorFormat();
    changes.multisampling = multisampling;
    build.graphics(fbChangesDrawColor, {described(FramebufferChangeDrawSet(nullptr))}, 8,
                   TESSERA_MODULE(fb_changes_draw_color_frag), changes);
    // Set between the two builds on purpose: the colour pass before it has no depth target, the
    // depth pass after it writes one. Both draw into multisampled targets.
    changes.depth = true;
    build.graphics(fbChangesDrawDepth, {described(FramebufferChangeDrawSet(nullptr))}, 8,
                   TESSERA_MODULE(fb_changes_draw_depth_frag), changes);

    // Named rather than temporary, because the five copy and resolve pipelines below share this
    // single-texture layout.
    const PlainSet copySet({{T::TEXTURE, 1}});
    // Each table holds the variants of one shader, and the sample count picks the entry: 4 selects
    // the ms4 module. They are static because forCount returns a pointer into them.
    static const MultisampleModules colorVariants{TESSERA_MODULE(render_target_copy_color_ms2_frag),
                                                  TESSERA_MODULE(render_target_copy_color_ms4_frag),
                                                  TESSERA_MODULE(render_target_copy_color_ms8_frag)};
    static const MultisampleModules depthVariants{TESSERA_MODULE(render_target_copy_depth_ms2_frag),
                                                  TESSERA_MODULE(render_target_copy_depth_ms4_frag),
                                                  TESSERA_MODULE(render_target_copy_depth_ms8_frag)};
    static const MultisampleModules resolveVariants{TESSERA_MODULE(texture_copy_ms2_frag),
                                                    TESSERA_MODULE(texture_copy_ms4_frag),
                                                    TESSERA_MODULE(texture_copy_ms8_frag)};
    GraphicsState single;
    single.colorFormat = targetColorFormat();
    // Starts as a copy of single, so the two states differ only in the sample count.
    GraphicsState multi = single;
    multi.multisampling = multisampling;
    // A variant this sample count does not build keeps what an earlier build left.
    build.graphics(renderTargetCopyColor, {&copySet}, 4, TESSERA_MODULE(render_target_copy_color_frag), single);
    if (const Module* m = colorVariants.forCount(samples)) build.graphics(renderTargetCopyColorMS, {&copySet}, 4, *m, multi);
    // Both colour copies are built by now. Turning depth on earlier would give them a depth target
    // as well.
    single.depth = multi.depth = true;
    build.graphics(renderTargetCopyDepth, {&copySet}, 4, TESSERA_MODULE(render_target_copy_depth_frag), single);
    if (const Module* m = depthVariants.forCount(samples)) build.graphics(renderTargetCopyDepthMS, {&copySet}, 4, *m, multi);

    // Shared by the post process and visualization passes, which blend over what the multisampled
    // target already holds.
    GraphicsState blended;
    blended.colorFormat = targetColorFormat();
    blended.multisampling = multisampling;
    blended.alphaBlend = true;
    build.graphics(postProcess,
                   {described(PostProcessDescriptorSet(nullptr, linearSamplers.samplers[SamplerSet::clampClamp].get()))},
                   0, TESSERA_MODULE(post_process_frag), blended);
    const strata::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    // Described with the same ray tracing flag as the device reports, since binding 26 is present
    // only with that support and a layout must match the sets bound to it.
    const RasterCommonDescriptorSet common(linearSamplers, nearestSamplers, capabilities.raytracing, nullptr);
    const bool boundless = TextureDescriptorSet::usesBoundlessSlots(capabilities);
    // The boundless choice also changes the layout, so it is made from the device's capabilities.
    // The object is listed twice below because sets 1 and 2 have the same description.
    const TextureDescriptorSet textures(nullptr, TextureDescriptorSet::boundlessLimit, boundless);
    const FramebufferDescriptorSet framebufferSet(nullptr);
    build.graphics(visualization, {&common, &textures, &textures, &framebufferSet}, 0,
                   TESSERA_MODULE(visualization_frag), blended);

    const VertexTestZDescriptorSet testZ(nullptr);
    const FramebufferDescriptorSet framebuffer(nullptr);
    // Both variants use one layout and differ only in their module. They are built for any sample
    // count, so the choice between them can be left to the time of use.
    build.compute(rspVertexTestZ, {&testZ, &framebuffer}, 24, TESSERA_MODULE(rsp_vertex_test_z_comp));
    build.compute(rspVertexTestZMS, {&testZ, &framebuffer}, 24, TESSERA_MODULE(rsp_vertex_test_z_ms_comp));

    if (const Module* m = resolveVariants.forCount(samples)) {
        // The multisampling of this state stays at its default: the samples are in the source
        // texture, and the result goes to an ordinary target. The shader variant must match the
        // source's sample count, so without one the record is left unchanged.
        GraphicsState resolve;
        resolve.colorFormat = targetColorFormat();
        build.graphics(textureCopyMS, {&copySet}, 16, *m, resolve);
    }
}

} // namespace Tessera
