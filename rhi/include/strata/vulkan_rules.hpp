// The rules of the Vulkan backend that depend only on numbers: translations of the interface's
// enumerations, device and queue-family choice, resource placement, layouts of descriptor sets,
// timestamps, swap chains and ray-tracing tables. Kept apart so they can be checked without a GPU.
#pragma once

#include "strata/allocator.hpp"
#include "strata/rhi.hpp"

#include <volk.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace strata {

// Values outside a translation table become this, which Vulkan rejects.
constexpr uint32_t VkInvalidEnum = 0x7FFFFFFFu;

VkFormat toVk(RenderFormat format);
VkImageLayout toVk(RenderTextureLayout layout);
VkComponentSwizzle toVk(RenderSwizzle swizzle);
VkCompareOp toVk(RenderComparisonFunction function);
VkFilter toVk(RenderFilter filter);
VkSamplerMipmapMode toVk(RenderMipmapMode mode);
VkSamplerAddressMode toVk(RenderTextureAddressMode mode);
VkBorderColor toVk(RenderBorderColor color);
VkDescriptorType toVk(RenderDescriptorRangeType type);
VkPrimitiveTopology toVk(RenderPrimitiveTopology topology);
VkCullModeFlags toVk(RenderCullMode mode);
VkFrontFace toVk(RenderFrontFace face);
VkBlendFactor toVk(RenderBlend blend);
VkBlendOp toVk(RenderBlendOperation operation);
VkLogicOp toVk(RenderLogicOperation operation);
VkStencilOp toVk(RenderStencilOp operation);
VkVertexInputRate toVk(RenderInputSlotClassification classification);
VkShaderStageFlagBits toVk(RenderRaytracingShaderType type);
VkAccelerationStructureTypeKHR toVk(RenderAccelerationStructureType type);
VkShaderStageFlags toVkShaderStages(uint32_t renderShaderStageFlags);
VkImageType toVk(RenderTextureDimension dimension);
VkImageTiling toVk(RenderTextureArrangement arrangement);

bool isDepthFormat(RenderFormat format);
bool isBlockCompressed(RenderFormat format);

// Row length (and image height) of a buffer laid out as a texture: whole 4 x 4 blocks for
// block-compressed formats.
uint32_t copyRowLength(uint32_t texels, RenderFormat textureFormat);

// Aspect of a texture: colour unless it is a depth target; depth targets with stencil get both.
VkImageAspectFlags textureAspect(uint32_t textureFlags, RenderFormat format);

// Union of the Vulkan stages a set of RenderBarrierStage bits stands for.
VkPipelineStageFlags toStageFlags(uint32_t barrierStages, bool geometryShader, bool raytracing);

// ---------------------------------------------------------------------------------------------
// Device and queue-family choice

struct DeviceCandidate {
    std::string name;
    uint32_t type = 0; // VkPhysicalDeviceType
};

// Index of the chosen GPU, or -1 when none qualifies.
int chooseDevice(std::span<const DeviceCandidate> devices, const std::string& preferredName);
RenderDeviceType toRenderDeviceType(uint32_t vkType);

struct QueueFamilyChoice {
    uint32_t graphics = 0;
    uint32_t compute = 0;
    uint32_t copy = 0;
    std::vector<bool> marked;
};

QueueFamilyChoice chooseQueueFamilies(std::span<const VkQueueFamilyProperties> families);

// Largest device-local heap.
uint64_t dedicatedVideoMemory(const VkPhysicalDeviceMemoryProperties& memory);
bool prefersHDR(uint64_t dedicatedVideoMemory);

// ---------------------------------------------------------------------------------------------
// Resources

struct BufferPlacement {
    VkBufferUsageFlags usage = 0;
    AllocationCreateInfo allocation;
};

BufferPlacement placeBuffer(const RenderBufferDesc& desc, bool bufferDeviceAddress);
AllocationCreateInfo placeTexture(const RenderTextureDesc& desc);
VkImageUsageFlags textureUsage(uint32_t textureFlags);

VkImageViewType defaultViewType(RenderTextureDimension dimension, uint32_t arraySize);

struct TextureViewRange {
    VkImageViewType viewType = VK_IMAGE_VIEW_TYPE_MAX_ENUM;
    uint32_t levelCount = 0;
    uint32_t layerCount = 0;
};

TextureViewRange textureViewRange(const RenderTextureDesc& texture, const RenderTextureViewDesc& view);

// ---------------------------------------------------------------------------------------------
// Descriptor sets

struct DescriptorIndexing {
    std::vector<uint32_t> descriptorIndexBases;
    std::vector<uint32_t> descriptorBindingIndices;
};

DescriptorIndexing descriptorIndexing(const RenderDescriptorSetDesc& desc);

struct DescriptorSlot {
    uint32_t binding = 0;
    uint32_t arrayElement = 0;
};

DescriptorSlot descriptorSlot(const RenderDescriptorSetDesc& desc, uint32_t descriptorIndex);

// Number of flat indices that have a descriptor in a set allocated from the description: a
// boundless last range holds only the allocated count, not its upper bound.
uint32_t writableDescriptorCount(const RenderDescriptorSetDesc& desc);

// One entry per descriptor type in first-seen order.
std::vector<VkDescriptorPoolSize> descriptorPoolSizes(const RenderDescriptorSetDesc& desc);

// Byte range written for a buffer descriptor; never runs past the end of the buffer.
struct DescriptorBufferRange {
    uint64_t offset = 0;
    uint64_t range = 0;
};

DescriptorBufferRange descriptorBufferRange(uint64_t bufferSize, uint64_t requestedSize,
                                            const RenderBufferStructuredView* structuredView, bool formatted);

// ---------------------------------------------------------------------------------------------
// Queries

uint64_t timestampMultiplier(float timestampPeriod);
uint64_t ticksToNanoseconds(uint64_t ticks, uint64_t multiplier);

// ---------------------------------------------------------------------------------------------
// Pipelines

uint32_t pipelineViewportCount(uint32_t renderTargetCount, RenderFormat depthTargetFormat);
bool primitiveRestart(RenderPrimitiveTopology topology);

struct DepthBias {
    bool enabled = false;
    float constantFactor = 0.0f;
    float clamp = 0.0f;
    float slopeFactor = 0.0f;
};

DepthBias pipelineDepthBias(const RenderGraphicsPipelineDesc& desc);
float sampleLocationCoordinate(int8_t offset, float rangeMin, float rangeMax);

struct Specialization {
    std::vector<VkSpecializationMapEntry> entries;
    std::vector<uint32_t> data;
};

void buildSpecialization(const RenderSpecConstant* constants, uint32_t count, Specialization& out);

// ---------------------------------------------------------------------------------------------
// Swap chains

uint32_t swapChainImageCount(uint32_t requested, uint32_t surfaceMin, uint32_t surfaceMax);
// 0 when the surface offers neither opaque nor inherit composition.
VkCompositeAlphaFlagBitsKHR chooseCompositeAlpha(VkCompositeAlphaFlagsKHR supported);
VkPresentModeKHR desiredPresentMode(bool vsyncEnabled, bool immediateSupported);
uint32_t refreshRateFromCycle(uint64_t refreshDurationNanoseconds);
// Identifier of the present that wait() waits for, or 0 when it returns at once.
uint64_t presentWaitTarget(uint64_t presentId, uint32_t maxFrameLatency);

// ---------------------------------------------------------------------------------------------
// Ray tracing

uint64_t roundUp256(uint64_t size);

struct ShaderBindingTableLayout {
    uint32_t stride = 0;
    RenderShaderBindingGroupsInfo groups;
    uint64_t tableSize = 0;
};

ShaderBindingTableLayout shaderBindingTableLayout(const RenderShaderBindingGroups& groups, uint32_t handleSize,
                                                  uint32_t handleAlignment, uint32_t baseAlignment);

// Copies each listed program's handle into its region of a zeroed table.
void fillShaderBindingTable(const ShaderBindingTableLayout& layout, const RenderShaderBindingGroups& groups,
                            std::span<const uint8_t> handles, uint32_t handleSize, std::vector<uint8_t>& table);

// The 64-byte Vulkan instance record of one top-level instance.
VkAccelerationStructureInstanceKHR packInstance(const RenderTopLevelASInstance& instance,
                                                uint64_t bottomLevelAddress);

uint32_t meshPrimitiveCount(const RenderBottomLevelASMesh& mesh);
VkIndexType toVkIndexType(RenderFormat format);

struct RaytracingStage {
    VkShaderStageFlagBits stage = VkShaderStageFlagBits(0);
    uint32_t library = 0;
    uint32_t symbol = 0;
};

struct RaytracingLayout {
    std::vector<RaytracingStage> stages;
    std::vector<VkRayTracingShaderGroupCreateInfoKHR> groups;
    std::vector<std::pair<std::string, uint32_t>> programs; // name → group index, in registration order
};

RaytracingLayout raytracingLayout(const RenderRaytracingPipelineDesc& desc);

} // namespace strata
