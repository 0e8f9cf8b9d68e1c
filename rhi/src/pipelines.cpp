// Compute and graphics pipelines, and the render passes graphics pipelines are built against.
#include "strata/vulkan.hpp"

#include "check.hpp"
#include "render_pass.hpp"
#include "strata/vulkan_rules.hpp"

#include <cmath>

namespace strata {

// Gives one viewport per color target, so three targets yield 3. Without color targets the depth
// format decides: a known format yields 1 and UNKNOWN yields 0. The graphics pipeline uses the
// result as its scissor count too.
uint32_t pipelineViewportCount(uint32_t renderTargetCount, RenderFormat depthTargetFormat) {
    if (renderTargetCount > 0) {
        return renderTargetCount;
    }
    return depthTargetFormat != RenderFormat::UNKNOWN ? 1 : 0;
}

// Restart lets a special index value end the current strip and begin another, which has meaning
// for strips. List topologies return false, because Vulkan does not accept restart on them unless
// an extra feature is enabled.
bool primitiveRestart(RenderPrimitiveTopology topology) {
    return topology == RenderPrimitiveTopology::LINE_STRIP || topology == RenderPrimitiveTopology::TRIANGLE_STRIP;
}

// Reduces the three bias values of the description to one switch plus factors. A single non-zero
// value is enough: a slope of 1.5 with a zero constant and clamp still enables the bias and passes
// 0, 0 and 1.5 on.
DepthBias pipelineDepthBias(const RenderGraphicsPipelineDesc& desc) {
    DepthBias bias;
    // With dynamic bias the factors arrive at record time, so the values in the description are
    // ignored. The switch must still be on here, because it is not among the dynamic states this
    // pipeline declares.
    if (desc.dynamicDepthBiasEnabled) {
        bias.enabled = true;
        return bias;
    }
    // A NaN compares unequal to zero, so it switches the bias on as any other non-zero value.
    bias.enabled = desc.depthBias != 0 || !(desc.depthBiasClamp == 0.0f) || !(desc.slopeScaledDepthBias == 0.0f);
    if (bias.enabled) {
        bias.constantFactor = static_cast<float>(desc.depthBias);
        bias.clamp = desc.depthBiasClamp;
        bias.slopeFactor = desc.slopeScaledDepthBias;
    }
    return bias;
}

float sampleLocationCoordinate(int8_t offset, float rangeMin, float rangeMax) {
    // Maps the sixteen steps from -8 to 7 linearly onto the device range, both ends included. With
    // a range of 0 to 0.9375, -8 gives 0, 0 gives 8 * 0.9375 / 15 = 0.5, and 7 gives 0.9375.
    // Offsets outside the sixteen steps are not clamped.
    return rangeMin + (static_cast<float>(offset) + 8.0f) * (rangeMax - rangeMin) / 15.0f;
}

void buildSpecialization(const RenderSpecConstant* constants, uint32_t count, Specialization& out) {
    // The output is reused between pipelines, so leftovers of the previous one must go first. A
    // count of zero leaves both vectors empty, and specializationInfo then returns null.
    out.entries.clear();
    out.data.clear();
    for (uint32_t i = 0; i < count; ++i) {
        // Values are packed as 32-bit words, so constant i sits at byte 4 * i. Constants with
        // indices 7 and 3 become the entries {7, 0, 4} and {3, 4, 4}; the index is the shader's
        // constant ID and need not follow array order.
        out.entries.push_back({constants[i].index, 4 * i, 4});
        out.data.push_back(constants[i].value);
    }
}

namespace {

// Points at the specialization record, or null when there are no constants.
const VkSpecializationInfo* specializationInfo(const Specialization& specialization, VkSpecializationInfo& info) {
    if (specialization.entries.empty()) {
        return nullptr;
    }
    // The record borrows the vectors' storage instead of copying it. Both the Specialization and
    // the caller's info must stay alive and unchanged until the pipeline has been created.
    info.mapEntryCount = static_cast<uint32_t>(specialization.entries.size());
    info.pMapEntries = specialization.entries.data();
    info.dataSize = specialization.data.size() * sizeof(uint32_t);
    info.pData = specialization.data.data();
    return &info;
}

Specialization& scratchSpecialization() {
    // One instance per thread lets threads create pipelines at the same time without sharing it.
    // Within a thread, the next pipeline overwrites the contents, so no pointer into it may be
    // kept after the constructor.
    thread_local Specialization specialization;
    return specialization;
}

} // namespace

void VulkanPipeline::setName(const std::string&) const {}

// Fallback for pipelines without named programs: any name yields 0. Ray-tracing pipelines look
// names up in their own map instead.
uint32_t VulkanPipeline::getProgram(const std::string&) const { return 0; }

VulkanComputePipeline::VulkanComputePipeline(VulkanDevice* device, const RenderComputePipelineDesc& desc)
    : VulkanPipeline(device, Type::COMPUTE) {
    Specialization& specialization = scratchSpecialization();
    buildSpecialization(desc.specConstants, desc.specConstantsCount, specialization);
    // Declared at function scope because the create info may point at it until
    // vkCreateComputePipelines returns.
    VkSpecializationInfo specInfo{};
    auto shader = static_cast<const VulkanShader*>(desc.computeShader);
    VkComputePipelineCreateInfo createInfo{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    createInfo.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
    createInfo.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
    createInfo.stage.module = shader->vk;
    // Borrows the string from the shader object, so the shader must outlive this constructor.
    // Vulkan needs the name during creation and not afterwards.
    createInfo.stage.pName = shader->entryPointName.c_str();
    createInfo.stage.pSpecializationInfo = specializationInfo(specialization, specInfo);
    createInfo.layout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout)->vk;
    // The result is not passed on, since a constructor returns nothing. After a failure the handle
    // is null, which callers can test and the destructor respects.
    succeeded(vkCreateComputePipelines(device->vk, VK_NULL_HANDLE, 1, &createInfo, nullptr, &vk),
              "vkCreateComputePipelines");
}

VulkanComputePipeline::~VulkanComputePipeline() {
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipeline(device->vk, vk, nullptr);
    }
}

// Translates the description into Vulkan state structs, creates the matching render pass, then
// creates the pipeline against it. The final create info holds pointers to these locals and lists,
// so they must stay in place until the last call.
VulkanGraphicsPipeline::VulkanGraphicsPipeline(VulkanDevice* device, const RenderGraphicsPipelineDesc& desc)
    : VulkanPipeline(device, Type::GRAPHICS) {
    if (desc.renderTargetCount > RenderGraphicsPipelineDesc::MaxRenderTargets) {
        // The description holds eight targets; reading more would run past its arrays.
        std::fprintf(stderr, "Graphics pipelines take at most 8 render targets.\n");
        return;
    }
    Specialization& specialization = scratchSpecialization();
    buildSpecialization(desc.specConstants, desc.specConstantsCount, specialization);
    VkSpecializationInfo specInfo{};
    const VkSpecializationInfo* constants = specializationInfo(specialization, specInfo);

    auto& stages = scratch<VkPipelineShaderStageCreateInfo>();
    const std::pair<const RenderShader*, VkShaderStageFlagBits> shaders[] = {
        {desc.vertexShader, VK_SHADER_STAGE_VERTEX_BIT},
        {desc.geometryShader, VK_SHADER_STAGE_GEOMETRY_BIT},
        {desc.pixelShader, VK_SHADER_STAGE_FRAGMENT_BIT},
    };
    // Missing stages are skipped, so a depth-only pipeline can leave out its pixel shader and a
    // pipeline without a geometry shader needs no special case.
    for (auto [shader, stage] : shaders) {
        if (!shader) {
            continue;
        }
        auto vulkanShader = static_cast<const VulkanShader*>(shader);
        VkPipelineShaderStageCreateInfo stageInfo{VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO};
        stageInfo.stage = stage;
        stageInfo.module = vulkanShader->vk;
        stageInfo.pName = vulkanShader->entryPointName.c_str();
        // The stages share one set of constants. Vulkan ignores an entry whose ID a shader does
        // not declare, so a constant meant for one stage does no harm in another.
        stageInfo.pSpecializationInfo = constants;
        stages.push_back(stageInfo);
    }

    auto& bindings = scratch<VkVertexInputBindingDescription>();
    for (uint32_t i = 0; i < desc.inputSlotsCount; ++i) {
        const RenderInputSlot& slot = desc.inputSlots[i];
        // The binding number comes from the slot itself, not from its array position, so slots may
        // be sparse or unordered. An element finds its buffer by naming the same number in
        // slotIndex.
        bindings.push_back({slot.index, slot.stride, toVk(slot.classification)});
    }
    auto& attributes = scratch<VkVertexInputAttributeDescription>();
    for (uint32_t i = 0; i < desc.inputElementsCount; ++i) {
        const RenderInputElement& element = desc.inputElements[i];
        attributes.push_back({element.location, element.slotIndex, toVk(element.format), element.alignedByteOffset});
    }
    VkPipelineVertexInputStateCreateInfo vertexInput{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    // Counts and pointers are read after both lists are filled, because a growing vector can move
    // its storage.
    vertexInput.vertexBindingDescriptionCount = static_cast<uint32_t>(bindings.size());
    vertexInput.pVertexBindingDescriptions = bindings.data();
    vertexInput.vertexAttributeDescriptionCount = static_cast<uint32_t>(attributes.size());
    vertexInput.pVertexAttributeDescriptions = attributes.data();

    VkPipelineInputAssemblyStateCreateInfo inputAssembly{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    inputAssembly.topology = toVk(desc.primitiveTopology);
    inputAssembly.primitiveRestartEnable = primitiveRestart(desc.primitiveTopology);

    VkPipelineViewportStateCreateInfo viewport{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    viewport.viewportCount = pipelineViewportCount(desc.renderTargetCount, desc.depthTargetFormat);
    // Vulkan requires equal viewport and scissor counts. The rectangles themselves stay unset,
    // since both states are declared dynamic below; the counts remain fixed in the pipeline.
    viewport.scissorCount = viewport.viewportCount;

    DepthBias bias = pipelineDepthBias(desc);
    VkPipelineRasterizationStateCreateInfo raster{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    // The sense is inverted: in Vulkan, enabling depth clamp turns off clipping against the near
    // and far planes, so a pipeline without clipping needs clamping on.
    raster.depthClampEnable = !desc.depthClipEnabled;
    raster.rasterizerDiscardEnable = VK_FALSE;
    raster.polygonMode = VK_POLYGON_MODE_FILL;
    raster.cullMode = toVk(desc.cullMode);
    raster.frontFace = toVk(desc.frontFace);
    raster.depthBiasEnable = bias.enabled;
    raster.depthBiasConstantFactor = bias.constantFactor;
    raster.depthBiasClamp = bias.clamp;
    raster.depthBiasSlopeFactor = bias.slopeFactor;
    // 1.0 is the one width that does not require the wideLines device feature.
    raster.lineWidth = 1.0f;

    const RenderMultisampling& multisampling = desc.multisampling;
    VkPipelineMultisampleStateCreateInfo multisample{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    // Vulkan's sample-count bits equal the counts they stand for, so 4 casts directly to
    // VK_SAMPLE_COUNT_4_BIT. The count must therefore be a power of two; 0 or 3 is not a valid
    // value.
    multisample.rasterizationSamples = static_cast<VkSampleCountFlagBits>(multisampling.sampleCount);
    multisample.alphaToCoverageEnable = desc.alphaToCoverageEnabled;
    auto& locations = scratch<VkSampleLocationEXT>();
    // Lives outside the branch below because multisample.pNext may point at it until the pipeline
    // is created.
    VkPipelineSampleLocationsStateCreateInfoEXT sampleLocations{
        VK_STRUCTURE_TYPE_PIPELINE_SAMPLE_LOCATIONS_STATE_CREATE_INFO_EXT};
    if (multisampling.sampleLocationsEnabled) {
        const VkPhysicalDeviceSampleLocationsPropertiesEXT& properties = device->sampleLocationProperties;
        float rangeMin = properties.sampleLocationCoordinateRange[0];
        float rangeMax = properties.sampleLocationCoordinateRange[1];
        for (uint32_t i = 0; i < multisampling.sampleCount && i < 16; ++i) {
            locations.push_back({sampleLocationCoordinate(multisampling.sampleLocations[i].x, rangeMin, rangeMax),
                                 sampleLocationCoordinate(multisampling.sampleLocations[i].y, rangeMin, rangeMax)});
        }
        sampleLocations.sampleLocationsEnable = VK_TRUE;
        sampleLocations.sampleLocationsInfo = {VK_STRUCTURE_TYPE_SAMPLE_LOCATIONS_INFO_EXT};
        sampleLocations.sampleLocationsInfo.sampleLocationsPerPixel = multisample.rasterizationSamples;
        sampleLocations.sampleLocationsInfo.sampleLocationGridSize = {1, 1};
        // Vulkan expects this count to equal samples per pixel times the grid area. The grid is
        // one pixel, so four samples need exactly four locations.
        sampleLocations.sampleLocationsInfo.sampleLocationsCount = static_cast<uint32_t>(locations.size());
        sampleLocations.sampleLocationsInfo.pSampleLocations = locations.data();
        multisample.pNext = &sampleLocations;
    }

    // Operations and the comparison differ per face, while both masks and the reference are common
    // to front and back. The reference is baked in, as it is not a dynamic state here.
    auto stencilState = [&](const RenderStencilFace& face) {
        VkStencilOpState state{};
        state.passOp = toVk(face.passOp);
        state.failOp = toVk(face.failOp);
        state.depthFailOp = toVk(face.depthFailOp);
        state.compareOp = toVk(face.stencilFunction);
        state.compareMask = desc.stencilReadMask;
        state.writeMask = desc.stencilWriteMask;
        state.reference = desc.stencilReference;
        return state;
    };
    VkPipelineDepthStencilStateCreateInfo depthStencil{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    depthStencil.depthTestEnable = desc.depthEnabled;
    // Takes effect only together with the depth test: Vulkan performs no depth writes while
    // depthTestEnable is off.
    depthStencil.depthWriteEnable = desc.depthWriteEnabled;
    depthStencil.depthCompareOp = toVk(desc.depthFunction);
    depthStencil.depthBoundsTestEnable = VK_FALSE;
    depthStencil.minDepthBounds = 0.0f;
    depthStencil.maxDepthBounds = 1.0f;
    depthStencil.stencilTestEnable = desc.stencilEnabled;
    depthStencil.front = stencilState(desc.stencilFrontFace);
    depthStencil.back = stencilState(desc.stencilBackFace);

    auto& blendAttachments = scratch<VkPipelineColorBlendAttachmentState>();
    // Adds one blend state per color target, blended or not, because the attachment count must
    // match the color attachments of the render pass subpass.
    for (uint32_t i = 0; i < desc.renderTargetCount; ++i) {
        const RenderBlendDesc& blend = desc.renderTargetBlend[i];
        VkPipelineColorBlendAttachmentState state{};
        state.blendEnable = blend.blendEnabled;
        state.srcColorBlendFactor = toVk(blend.srcBlend);
        state.dstColorBlendFactor = toVk(blend.dstBlend);
        state.colorBlendOp = toVk(blend.blendOp);
        state.srcAlphaBlendFactor = toVk(blend.srcBlendAlpha);
        state.dstAlphaBlendFactor = toVk(blend.dstBlendAlpha);
        state.alphaBlendOp = toVk(blend.blendOpAlpha);
        // Passed through without conversion, so the description's mask must use Vulkan's component
        // bits: red 1, green 2, blue 4 and alpha 8, with 15 writing all four.
        state.colorWriteMask = blend.renderTargetWriteMask;
        blendAttachments.push_back(state);
    }
    VkPipelineColorBlendStateCreateInfo colorBlend{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    colorBlend.logicOpEnable = desc.logicOpEnabled;
    colorBlend.logicOp = toVk(desc.logicOp);
    colorBlend.attachmentCount = static_cast<uint32_t>(blendAttachments.size());
    colorBlend.pAttachments = blendAttachments.data();

    auto& dynamicStates = scratch<VkDynamicState>();
    // Viewport and scissor must be set on the command buffer before drawing with this pipeline.
    dynamicStates.push_back(VK_DYNAMIC_STATE_VIEWPORT);
    dynamicStates.push_back(VK_DYNAMIC_STATE_SCISSOR);
    // Uses the same condition as pipelineDepthBias, which leaves the factors at their defaults in
    // this case. The two must stay in step, or the bias would come from neither place.
    if (desc.dynamicDepthBiasEnabled) {
        dynamicStates.push_back(VK_DYNAMIC_STATE_DEPTH_BIAS);
    }
    VkPipelineDynamicStateCreateInfo dynamic{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dynamic.dynamicStateCount = static_cast<uint32_t>(dynamicStates.size());
    dynamic.pDynamicStates = dynamicStates.data();

    auto& formats = scratch<VkFormat>();
    for (uint32_t i = 0; i < desc.renderTargetCount; ++i) {
        formats.push_back(toVk(desc.renderTargetFormat[i]));
    }
    renderPass = createRenderPass(device, formats.data(), desc.renderTargetCount, toVk(desc.depthTargetFormat),
                                  static_cast<VkSampleCountFlagBits>(multisampling.sampleCount));
    // createRenderPass has already reported the failure. Stopping here leaves no pipeline handle,
    // since a pipeline cannot be created without its render pass.
    if (renderPass == VK_NULL_HANDLE) {
        return;
    }

    VkGraphicsPipelineCreateInfo createInfo{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO};
    createInfo.stageCount = static_cast<uint32_t>(stages.size());
    createInfo.pStages = stages.data();
    createInfo.pVertexInputState = &vertexInput;
    createInfo.pInputAssemblyState = &inputAssembly;
    createInfo.pViewportState = &viewport;
    createInfo.pRasterizationState = &raster;
    createInfo.pMultisampleState = &multisample;
    createInfo.pDepthStencilState = &depthStencil;
    createInfo.pColorBlendState = &colorBlend;
    createInfo.pDynamicState = &dynamic;
    createInfo.layout = static_cast<const VulkanPipelineLayout*>(desc.pipelineLayout)->vk;
    createInfo.renderPass = renderPass;
    createInfo.subpass = 0;
    succeeded(vkCreateGraphicsPipelines(device->vk, VK_NULL_HANDLE, 1, &createInfo, nullptr, &vk),
              "vkCreateGraphicsPipelines");
}

VulkanGraphicsPipeline::~VulkanGraphicsPipeline() {
    // The two handles are tested separately, because creation can stop after the render pass
    // exists and before the pipeline does.
    if (vk != VK_NULL_HANDLE) {
        vkDestroyPipeline(device->vk, vk, nullptr);
    }
    if (renderPass != VK_NULL_HANDLE) {
        vkDestroyRenderPass(device->vk, renderPass, nullptr);
    }
}

VkRenderPass VulkanGraphicsPipeline::createRenderPass(VulkanDevice* device, const VkFormat* renderTargetFormats,
                                                      uint32_t renderTargetCount, VkFormat depthTargetFormat,
                                                      VkSampleCountFlagBits sampleCount) {
    auto& attachments = scratch<VkAttachmentDescription, 1>();
    auto& references = scratch<VkAttachmentReference, 1>();
    // Color target i becomes attachment i, in the order of the formats, and the depth attachment
    // follows last.
    for (uint32_t i = 0; i < renderTargetCount; ++i) {
        attachments.push_back(colorAttachmentDescription(renderTargetFormats[i], sampleCount));
        references.push_back({i, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL});
    }
    // The index equals the number of color targets: with two of them, at attachments 0 and 1,
    // depth is attachment 2. The reference is built regardless, but handed over only when a depth
    // format is present.
    VkAttachmentReference depthReference{renderTargetCount, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    bool hasDepth = depthTargetFormat != VK_FORMAT_UNDEFINED;
    if (hasDepth) {
        // Load and store keep existing depth contents across the pass. These operations do not
        // affect render pass compatibility in Vulkan, so the pipeline also works in passes that
        // clear, provided formats and sample counts agree.
        attachments.push_back(depthAttachmentDescription(depthTargetFormat, sampleCount, VK_ATTACHMENT_LOAD_OP_LOAD,
                                                         VK_ATTACHMENT_STORE_OP_STORE,
                                                         VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL));
    }
    VkRenderPass renderPass = VK_NULL_HANDLE;
    VkResult res = createSinglePassRenderPass(device->vk, attachments.data(), static_cast<uint32_t>(attachments.size()),
                                              references.data(), renderTargetCount,
                                              hasDepth ? &depthReference : nullptr, &renderPass);
    if (!succeeded(res, "vkCreateRenderPass")) {
        return VK_NULL_HANDLE;
    }
    return renderPass;
}

} // namespace strata
