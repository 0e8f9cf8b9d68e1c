// Translations of the interface's enumerations to Vulkan.
#include "strata/vulkan_rules.hpp"

#include <array>

namespace strata {

namespace {

// Reads the translation at the position given by the enumerator's number, so each table must list
// its rows in the numeric order of its interface enumeration. N comes from the table itself, so
// the bound follows its declared size.
template <typename Vk, typename Render, size_t N>
Vk lookup(const std::array<Vk, N>& table, Render value, Vk outside) {
    // The unsigned cast lets one comparison cover both ends: a negative enumerator turns into a
    // huge index and yields the outside value instead of reading before the table.
    auto index = static_cast<uint32_t>(value);
    return index < N ? table[index] : outside;
}

// Enumerations whose Vulkan value is the interface value minus one over [1, last].
template <typename Vk, typename Render>
Vk minusOne(Render value, uint32_t last) {
    auto v = static_cast<uint32_t>(value);
    // Zero is tested before the subtraction, since 0 - 1 would wrap to 4294967295. With last = 8,
    // value 1 gives 0, value 8 gives 7, and both 0 and 9 give VkInvalidEnum.
    return (v >= 1 && v <= last) ? static_cast<Vk>(v - 1) : static_cast<Vk>(VkInvalidEnum);
}

// Indexed by the interface format's number. Many Vulkan formats stand in two neighbouring rows
// because distinct interface formats share them, so the translation cannot be reversed. A row left
// out shifts all later formats by one and still compiles: the array fills its tail with zero,
// which is VK_FORMAT_UNDEFINED.
constexpr std::array<VkFormat, 75> formatTable = {
    VK_FORMAT_UNDEFINED,
    VK_FORMAT_R32G32B32A32_SFLOAT, VK_FORMAT_R32G32B32A32_SFLOAT, VK_FORMAT_R32G32B32A32_UINT, VK_FORMAT_R32G32B32A32_SINT,
    VK_FORMAT_R32G32B32_SFLOAT, VK_FORMAT_R32G32B32_SFLOAT, VK_FORMAT_R32G32B32_UINT, VK_FORMAT_R32G32B32_SINT,
    VK_FORMAT_R16G16B16A16_SFLOAT, VK_FORMAT_R16G16B16A16_SFLOAT, VK_FORMAT_R16G16B16A16_UNORM,
    VK_FORMAT_R16G16B16A16_UINT, VK_FORMAT_R16G16B16A16_SNORM, VK_FORMAT_R16G16B16A16_SINT,
    // The two-channel 32-bit integer formats have no translation in this backend.
    VK_FORMAT_R32G32_SFLOAT, VK_FORMAT_R32G32_SFLOAT, VK_FORMAT_UNDEFINED, VK_FORMAT_UNDEFINED,
    VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_R8G8B8A8_UINT, VK_FORMAT_R8G8B8A8_SNORM,
    VK_FORMAT_R8G8B8A8_SINT, VK_FORMAT_B8G8R8A8_UNORM,
    VK_FORMAT_R16G16_SFLOAT, VK_FORMAT_R16G16_SFLOAT, VK_FORMAT_R16G16_UNORM, VK_FORMAT_R16G16_UINT,
    VK_FORMAT_R16G16_SNORM, VK_FORMAT_R16G16_SINT,
    VK_FORMAT_R32_SFLOAT, VK_FORMAT_D32_SFLOAT, VK_FORMAT_D32_SFLOAT_S8_UINT, VK_FORMAT_R32_SFLOAT,
    VK_FORMAT_R32_UINT, VK_FORMAT_R32_SINT,
    VK_FORMAT_R8G8_UNORM, VK_FORMAT_R8G8_UNORM, VK_FORMAT_R8G8_UINT, VK_FORMAT_R8G8_SNORM, VK_FORMAT_R8G8_SINT,
    VK_FORMAT_R16_SFLOAT, VK_FORMAT_R16_SFLOAT, VK_FORMAT_D16_UNORM, VK_FORMAT_R16_UNORM, VK_FORMAT_R16_UINT,
    VK_FORMAT_R16_SNORM, VK_FORMAT_R16_SINT,
    VK_FORMAT_R8_UNORM, VK_FORMAT_R8_UNORM, VK_FORMAT_R8_UINT, VK_FORMAT_R8_SNORM, VK_FORMAT_R8_SINT,
    VK_FORMAT_BC1_RGBA_UNORM_BLOCK, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, VK_FORMAT_BC1_RGBA_SRGB_BLOCK,
    VK_FORMAT_BC2_UNORM_BLOCK, VK_FORMAT_BC2_UNORM_BLOCK, VK_FORMAT_BC2_SRGB_BLOCK,
    VK_FORMAT_BC3_UNORM_BLOCK, VK_FORMAT_BC3_UNORM_BLOCK, VK_FORMAT_BC3_SRGB_BLOCK,
    VK_FORMAT_BC4_UNORM_BLOCK, VK_FORMAT_BC4_UNORM_BLOCK, VK_FORMAT_BC4_SNORM_BLOCK,
    VK_FORMAT_BC5_UNORM_BLOCK, VK_FORMAT_BC5_UNORM_BLOCK, VK_FORMAT_BC5_SNORM_BLOCK,
    VK_FORMAT_BC6H_UFLOAT_BLOCK, VK_FORMAT_BC6H_UFLOAT_BLOCK, VK_FORMAT_BC6H_SFLOAT_BLOCK,
    VK_FORMAT_BC7_UNORM_BLOCK, VK_FORMAT_BC7_UNORM_BLOCK, VK_FORMAT_BC7_SRGB_BLOCK,
};

// Layouts 6 and 8 both become TRANSFER_SRC_OPTIMAL, and 7 and 9 both become TRANSFER_DST_OPTIMAL.
// Two layouts that differ in the interface can therefore be equal in Vulkan.
constexpr std::array<VkImageLayout, 11> layoutTable = {
    VK_IMAGE_LAYOUT_UNDEFINED,
    VK_IMAGE_LAYOUT_GENERAL,
    VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
    VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL,
    VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
    VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
    VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
};

// Held as a plain integer so that each table below can cast it to its own Vulkan enumeration for
// row 0, which has no translation.
constexpr auto invalid = static_cast<uint32_t>(VkInvalidEnum);

// Rows 7 to 10 are four interface range types that Vulkan binds alike, as storage buffers; what
// tells them apart is lost after translation.
constexpr std::array<VkDescriptorType, 12> descriptorTable = {
    VkDescriptorType(invalid),
    VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,
    VK_DESCRIPTOR_TYPE_UNIFORM_TEXEL_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_TEXEL_BUFFER,
    VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE,
    VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
    VK_DESCRIPTOR_TYPE_SAMPLER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
    VK_DESCRIPTOR_TYPE_ACCELERATION_STRUCTURE_KHR,
};

constexpr std::array<VkPrimitiveTopology, 7> topologyTable = {
    VkPrimitiveTopology(invalid),
    VK_PRIMITIVE_TOPOLOGY_POINT_LIST,
    VK_PRIMITIVE_TOPOLOGY_LINE_LIST,
    VK_PRIMITIVE_TOPOLOGY_LINE_STRIP,
    VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST,
    VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP,
    VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN,
};

// Vulkan numbers these factors in another order, so minusOne cannot replace the table. Value 5 is
// SRC_ALPHA, which is 6 in Vulkan; subtracting one would give 4, DST_COLOR.
constexpr std::array<VkBlendFactor, 18> blendTable = {
    VkBlendFactor(invalid),
    VK_BLEND_FACTOR_ZERO,
    VK_BLEND_FACTOR_ONE,
    VK_BLEND_FACTOR_SRC_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA,
    VK_BLEND_FACTOR_DST_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA,
    VK_BLEND_FACTOR_DST_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR,
    VK_BLEND_FACTOR_SRC_ALPHA_SATURATE,
    VK_BLEND_FACTOR_CONSTANT_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR,
    VK_BLEND_FACTOR_SRC1_COLOR,
    VK_BLEND_FACTOR_ONE_MINUS_SRC1_COLOR,
    VK_BLEND_FACTOR_SRC1_ALPHA,
    VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA,
};

// The order differs from Vulkan's here too: value 2 is SET, which Vulkan numbers 15, while 2 - 1
// would select AND.
constexpr std::array<VkLogicOp, 17> logicTable = {
    VkLogicOp(invalid),
    VK_LOGIC_OP_CLEAR,
    VK_LOGIC_OP_SET,
    VK_LOGIC_OP_COPY,
    VK_LOGIC_OP_COPY_INVERTED,
    VK_LOGIC_OP_NO_OP,
    VK_LOGIC_OP_INVERT,
    VK_LOGIC_OP_AND,
    VK_LOGIC_OP_NAND,
    VK_LOGIC_OP_OR,
    VK_LOGIC_OP_NOR,
    VK_LOGIC_OP_XOR,
    VK_LOGIC_OP_EQUIVALENT,
    VK_LOGIC_OP_AND_REVERSE,
    VK_LOGIC_OP_AND_INVERTED,
    VK_LOGIC_OP_OR_REVERSE,
    VK_LOGIC_OP_OR_INVERTED,
};

// Row 0 is an empty stage mask rather than the invalid value, because the entries are flag bits.
// The rows do not follow the order of Vulkan's bits: MISS comes second here but has a higher bit
// than both hit stages.
constexpr std::array<VkShaderStageFlagBits, 7> raytracingStageTable = {
    VkShaderStageFlagBits(0),
    VK_SHADER_STAGE_RAYGEN_BIT_KHR,
    VK_SHADER_STAGE_MISS_BIT_KHR,
    VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR,
    VK_SHADER_STAGE_ANY_HIT_BIT_KHR,
    VK_SHADER_STAGE_INTERSECTION_BIT_KHR,
    VK_SHADER_STAGE_CALLABLE_BIT_KHR,
};

} // namespace

// UNDEFINED answers for a number past the table as well as for the rows that hold it, so one test
// by the caller finds every format without a translation.
VkFormat toVk(RenderFormat format) { return lookup(formatTable, format, VK_FORMAT_UNDEFINED); }

// An unknown layout becomes UNDEFINED, not an invalid value. As the old layout of a transition,
// that allows Vulkan to discard the image's contents.
VkImageLayout toVk(RenderTextureLayout layout) { return lookup(layoutTable, layout, VK_IMAGE_LAYOUT_UNDEFINED); }

// The numbers 0 to 6 agree with Vulkan's, from IDENTITY through ZERO and ONE to R, G, B and A, so
// they pass unchanged. Anything larger leaves the channel as it is.
VkComponentSwizzle toVk(RenderSwizzle swizzle) {
    auto v = static_cast<uint32_t>(swizzle);
    return v <= 6 ? static_cast<VkComponentSwizzle>(v) : VK_COMPONENT_SWIZZLE_IDENTITY;
}

// The second argument is the highest interface value accepted. It must grow with the enumeration,
// or a new last member translates to VkInvalidEnum.
VkCompareOp toVk(RenderComparisonFunction function) { return minusOne<VkCompareOp>(function, 8); }
VkFilter toVk(RenderFilter filter) { return minusOne<VkFilter>(filter, 2); }
VkSamplerMipmapMode toVk(RenderMipmapMode mode) { return minusOne<VkSamplerMipmapMode>(mode, 2); }
VkSamplerAddressMode toVk(RenderTextureAddressMode mode) { return minusOne<VkSamplerAddressMode>(mode, 5); }

VkBorderColor toVk(RenderBorderColor color) {
    auto v = static_cast<uint32_t>(color);
    // Vulkan alternates float and integer border colours, and doubling picks the float ones: 1
    // gives 0 (transparent black), 2 gives 2 (opaque black) and 3 gives 4 (opaque white).
    return (v >= 1 && v <= 3) ? static_cast<VkBorderColor>(2 * v - 2) : static_cast<VkBorderColor>(VkInvalidEnum);
}

VkDescriptorType toVk(RenderDescriptorRangeType type) {
    return lookup(descriptorTable, type, VkDescriptorType(invalid));
}

VkPrimitiveTopology toVk(RenderPrimitiveTopology topology) {
    return lookup(topologyTable, topology, VkPrimitiveTopology(invalid));
}

// Values 1, 2 and 3 become 0, 1 and 2, which are Vulkan's NONE, FRONT and BACK bits. The limit of
// 3 keeps FRONT_AND_BACK out of reach.
VkCullModeFlags toVk(RenderCullMode mode) { return minusOne<VkCullModeFlags>(mode, 3); }

VkFrontFace toVk(RenderFrontFace face) {
    // Has no invalid result: every value other than COUNTER_CLOCKWISE is taken as clockwise.
    return face == RenderFrontFace::COUNTER_CLOCKWISE ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
}

VkBlendFactor toVk(RenderBlend blend) { return lookup(blendTable, blend, VkBlendFactor(invalid)); }
VkBlendOp toVk(RenderBlendOperation operation) { return minusOne<VkBlendOp>(operation, 5); }
VkLogicOp toVk(RenderLogicOperation operation) { return lookup(logicTable, operation, VkLogicOp(invalid)); }
VkStencilOp toVk(RenderStencilOp operation) { return minusOne<VkStencilOp>(operation, 8); }

VkVertexInputRate toVk(RenderInputSlotClassification classification) {
    return minusOne<VkVertexInputRate>(classification, 2);
}

VkShaderStageFlagBits toVk(RenderRaytracingShaderType type) {
    // Outside the table the result is 0, which adds nothing when combined into a stage mask.
    return lookup(raytracingStageTable, type, VkShaderStageFlagBits(0));
}

VkAccelerationStructureTypeKHR toVk(RenderAccelerationStructureType type) {
    // Matched by name, so this translation does not depend on how the interface numbers its types.
    switch (type) {
    case RenderAccelerationStructureType::TOP_LEVEL:
        return VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    case RenderAccelerationStructureType::BOTTOM_LEVEL:
        return VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    default:
        return static_cast<VkAccelerationStructureTypeKHR>(VkInvalidEnum);
    }
}

// Translates a mask, where several bits may be set at once, unlike the single-value translations
// above. Each bit is matched on its own, so the two sides need not agree on bit positions, and a
// mask of 0 gives 0.
VkShaderStageFlags toVkShaderStages(uint32_t flags) {
    static constexpr std::pair<uint32_t, VkShaderStageFlags> table[] = {
        {RenderShaderStageFlag::VERTEX, VK_SHADER_STAGE_VERTEX_BIT},
        {RenderShaderStageFlag::GEOMETRY, VK_SHADER_STAGE_GEOMETRY_BIT},
        {RenderShaderStageFlag::PIXEL, VK_SHADER_STAGE_FRAGMENT_BIT},
        {RenderShaderStageFlag::COMPUTE, VK_SHADER_STAGE_COMPUTE_BIT},
        {RenderShaderStageFlag::RAYGEN, VK_SHADER_STAGE_RAYGEN_BIT_KHR},
        {RenderShaderStageFlag::ANY_HIT, VK_SHADER_STAGE_ANY_HIT_BIT_KHR},
        {RenderShaderStageFlag::CLOSEST_HIT, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR},
        {RenderShaderStageFlag::MISS, VK_SHADER_STAGE_MISS_BIT_KHR},
        {RenderShaderStageFlag::CALLABLE, VK_SHADER_STAGE_CALLABLE_BIT_KHR},
    };
    VkShaderStageFlags result = 0;
    for (auto [bit, stage] : table) {
        if (flags & bit) {
            result |= stage;
        }
    }
    return result;
}

VkImageType toVk(RenderTextureDimension dimension) { return minusOne<VkImageType>(dimension, 3); }

VkImageTiling toVk(RenderTextureArrangement arrangement) {
    switch (arrangement) {
    case RenderTextureArrangement::UNKNOWN:
        // An arrangement left UNKNOWN leaves the memory order to the driver; only ROW_MAJOR asks
        // for linear tiling.
        return VK_IMAGE_TILING_OPTIMAL;
    case RenderTextureArrangement::ROW_MAJOR:
        return VK_IMAGE_TILING_LINEAR;
    default:
        return static_cast<VkImageTiling>(VkInvalidEnum);
    }
}

bool isDepthFormat(RenderFormat format) {
    return format == RenderFormat::D32_FLOAT || format == RenderFormat::D32_FLOAT_S8X24_UINT ||
           format == RenderFormat::D16_UNORM;
}

bool isBlockCompressed(RenderFormat format) {
    // A range test on the enumeration's order: the block-compressed formats must stay contiguous,
    // with these two as the first and last. A format inserted between them counts as compressed.
    return format >= RenderFormat::BC1_UNTYPED && format <= RenderFormat::BC7_UNORM_SRGB;
}

uint32_t copyRowLength(uint32_t texels, RenderFormat textureFormat) {
    // Rounds up to whole blocks of 4 texels, since a compressed row cannot end inside a block: 5
    // gives 8 / 4 * 4 = 8, 8 stays 8 and 0 stays 0.
    return isBlockCompressed(textureFormat) ? (texels + 3) / 4 * 4 : texels;
}

VkImageAspectFlags textureAspect(uint32_t textureFlags, RenderFormat format) {
    // The usage flag, not the format, decides between colour and depth; the format is consulted
    // only afterwards, to add stencil.
    if (!(textureFlags & RenderTextureFlag::DEPTH_TARGET)) {
        return VK_IMAGE_ASPECT_COLOR_BIT;
    }
    if (format == RenderFormat::D32_FLOAT_S8X24_UINT) {
        return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
    }
    return VK_IMAGE_ASPECT_DEPTH_BIT;
}

// Widens the interface's coarse stages to Vulkan's pipeline stages. The groups add up, so GRAPHICS
// with COPY yields both sets, and a mask with none of the three gives 0.
VkPipelineStageFlags toStageFlags(uint32_t stages, bool geometryShader, bool raytracing) {
    VkPipelineStageFlags flags = 0;
    if (stages & RenderBarrierStage::GRAPHICS) {
        flags |= VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT |
                 VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT |
                 VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT |
                 VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
        // Vulkan accepts this stage only on a device with the geometry shader feature enabled, so
        // the caller has to say whether it is.
        if (geometryShader) {
            flags |= VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT;
        }
    }
    if (stages & RenderBarrierStage::COMPUTE) {
        flags |= VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
        // Ray tracing has no stage of its own in the interface: its shaders and acceleration
        // structure builds are synchronized as part of COMPUTE, and only when the caller reports
        // support.
        if (raytracing) {
            flags |= VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR |
                     VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
        }
    }
    if (stages & RenderBarrierStage::COPY) {
        // HOST is included so that a copy barrier also orders the CPU's reads and writes of mapped
        // memory.
        flags |= VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT;
    }
    return flags;
}

} // namespace strata
