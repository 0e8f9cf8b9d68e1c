// Translation tables of the interface's enumerations.
#include "strata/vulkan_rules.hpp"

#include <gtest/gtest.h>

using namespace strata;

// Formats are checked by raw number instead of by enumerator, so a value inserted or reordered in
// RenderFormat shows up here even if the translation still compiles. Untyped members need a
// concrete Vulkan format, since Vulkan has no typeless ones: values 1 and 2 both give
// VK_FORMAT_R32G32B32A32_SFLOAT.
TEST(FormatTranslation, EveryValueAndOutOfRange) {
    // Index = RenderFormat value; families start with their untyped member.
    const VkFormat expected[] = {
        VK_FORMAT_UNDEFINED,
        VK_FORMAT_R32G32B32A32_SFLOAT, VK_FORMAT_R32G32B32A32_SFLOAT, VK_FORMAT_R32G32B32A32_UINT,
        VK_FORMAT_R32G32B32A32_SINT, VK_FORMAT_R32G32B32_SFLOAT, VK_FORMAT_R32G32B32_SFLOAT,
        VK_FORMAT_R32G32B32_UINT, VK_FORMAT_R32G32B32_SINT, VK_FORMAT_R16G16B16A16_SFLOAT,
        VK_FORMAT_R16G16B16A16_SFLOAT, VK_FORMAT_R16G16B16A16_UNORM, VK_FORMAT_R16G16B16A16_UINT,
        VK_FORMAT_R16G16B16A16_SNORM, VK_FORMAT_R16G16B16A16_SINT, VK_FORMAT_R32G32_SFLOAT, VK_FORMAT_R32G32_SFLOAT,
        VK_FORMAT_UNDEFINED, VK_FORMAT_UNDEFINED, VK_FORMAT_R8G8B8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM,
        VK_FORMAT_R8G8B8A8_UINT, VK_FORMAT_R8G8B8A8_SNORM, VK_FORMAT_R8G8B8A8_SINT, VK_FORMAT_B8G8R8A8_UNORM,
        VK_FORMAT_R16G16_SFLOAT, VK_FORMAT_R16G16_SFLOAT, VK_FORMAT_R16G16_UNORM, VK_FORMAT_R16G16_UINT,
        VK_FORMAT_R16G16_SNORM, VK_FORMAT_R16G16_SINT, VK_FORMAT_R32_SFLOAT, VK_FORMAT_D32_SFLOAT,
        VK_FORMAT_D32_SFLOAT_S8_UINT, VK_FORMAT_R32_SFLOAT, VK_FORMAT_R32_UINT, VK_FORMAT_R32_SINT,
        VK_FORMAT_R8G8_UNORM, VK_FORMAT_R8G8_UNORM, VK_FORMAT_R8G8_UINT, VK_FORMAT_R8G8_SNORM, VK_FORMAT_R8G8_SINT,
        VK_FORMAT_R16_SFLOAT, VK_FORMAT_R16_SFLOAT, VK_FORMAT_D16_UNORM, VK_FORMAT_R16_UNORM, VK_FORMAT_R16_UINT,
        VK_FORMAT_R16_SNORM, VK_FORMAT_R16_SINT, VK_FORMAT_R8_UNORM, VK_FORMAT_R8_UNORM, VK_FORMAT_R8_UINT,
        VK_FORMAT_R8_SNORM, VK_FORMAT_R8_SINT, VK_FORMAT_BC1_RGBA_UNORM_BLOCK, VK_FORMAT_BC1_RGBA_UNORM_BLOCK,
        VK_FORMAT_BC1_RGBA_SRGB_BLOCK, VK_FORMAT_BC2_UNORM_BLOCK, VK_FORMAT_BC2_UNORM_BLOCK,
        VK_FORMAT_BC2_SRGB_BLOCK, VK_FORMAT_BC3_UNORM_BLOCK, VK_FORMAT_BC3_UNORM_BLOCK, VK_FORMAT_BC3_SRGB_BLOCK,
        VK_FORMAT_BC4_UNORM_BLOCK, VK_FORMAT_BC4_UNORM_BLOCK, VK_FORMAT_BC4_SNORM_BLOCK, VK_FORMAT_BC5_UNORM_BLOCK,
        VK_FORMAT_BC5_UNORM_BLOCK, VK_FORMAT_BC5_SNORM_BLOCK, VK_FORMAT_BC6H_UFLOAT_BLOCK,
        VK_FORMAT_BC6H_UFLOAT_BLOCK, VK_FORMAT_BC6H_SFLOAT_BLOCK, VK_FORMAT_BC7_UNORM_BLOCK,
        VK_FORMAT_BC7_UNORM_BLOCK, VK_FORMAT_BC7_SRGB_BLOCK,
    };
    // A row left out or added would shift the expectation of every later value. The count also
    // fixes 74 as the last valid value, which the out-of-range loop below relies on.
    static_assert(std::size(expected) == 75);
    for (uint32_t value = 0; value < std::size(expected); ++value) {
        EXPECT_EQ(toVk(RenderFormat(value)), expected[value]) << "format " << value;
    }
    // 75 is the first value past the table, where an off-by-one bound would read beyond the end.
    // 0xFFFFFFFF is -1 as a signed 32-bit number and would slip under a check of the upper bound
    // alone.
    for (uint32_t value : {75u, 76u, 1000u, 0xFFFFFFFFu}) {
        EXPECT_EQ(toVk(RenderFormat(value)), VK_FORMAT_UNDEFINED) << "format " << value;
    }
}

TEST(FormatTranslation, DepthAndBlockFamilies) {
    EXPECT_TRUE(isDepthFormat(RenderFormat::D32_FLOAT));
    EXPECT_TRUE(isDepthFormat(RenderFormat::D32_FLOAT_S8X24_UINT));
    EXPECT_TRUE(isDepthFormat(RenderFormat::D16_UNORM));
    // R32_FLOAT has the same 32-bit float texels as D32_FLOAT but is a colour format, so texel
    // size or type cannot decide the answer.
    EXPECT_FALSE(isDepthFormat(RenderFormat::R32_FLOAT));
    // The block formats fill the end of the table above, values 54 to 74. These four checks sit on
    // both edges: the first and last members are inside, R8_SINT at 53 and the unused 75 are
    // outside.
    EXPECT_TRUE(isBlockCompressed(RenderFormat::BC1_UNTYPED));
    EXPECT_TRUE(isBlockCompressed(RenderFormat::BC7_UNORM_SRGB));
    EXPECT_FALSE(isBlockCompressed(RenderFormat::R8_SINT));
    EXPECT_FALSE(isBlockCompressed(RenderFormat(75)));
}

TEST(LayoutTranslation, EveryValueAndOutOfRange) {
    // The mapping is not reversible: 6 and 8 share the transfer source layout, 7 and 9 the
    // transfer destination. The fallback for 11 and up is also the result for 0, so a caller
    // cannot tell an invalid layout from an unknown one by the result.
    const std::pair<uint32_t, VkImageLayout> cases[] = {
        {0, VK_IMAGE_LAYOUT_UNDEFINED},
        {1, VK_IMAGE_LAYOUT_GENERAL},
        {2, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL},
        {3, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL},
        {4, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL},
        {5, VK_IMAGE_LAYOUT_DEPTH_STENCIL_READ_ONLY_OPTIMAL},
        {6, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL},
        {7, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL},
        {8, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL},
        {9, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL},
        {10, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR},
        {11, VK_IMAGE_LAYOUT_UNDEFINED},
        {0x7FFFFFFF, VK_IMAGE_LAYOUT_UNDEFINED},
    };
    for (auto [value, layout] : cases) {
        EXPECT_EQ(toVk(RenderTextureLayout(value)), layout) << "layout " << value;
    }
}

TEST(SwizzleTranslation, ValuesAboveSixAreIdentity) {
    // Vulkan numbers its swizzles 0 to 6 in this same order, so a plain cast would pass the first
    // seven rows. Only 7 and 255, the largest uint8_t, show that other values are turned into
    // identity.
    const std::pair<uint8_t, VkComponentSwizzle> cases[] = {
        {0, VK_COMPONENT_SWIZZLE_IDENTITY}, {1, VK_COMPONENT_SWIZZLE_ZERO}, {2, VK_COMPONENT_SWIZZLE_ONE},
        {3, VK_COMPONENT_SWIZZLE_R},        {4, VK_COMPONENT_SWIZZLE_G},    {5, VK_COMPONENT_SWIZZLE_B},
        {6, VK_COMPONENT_SWIZZLE_A},        {7, VK_COMPONENT_SWIZZLE_IDENTITY}, {255, VK_COMPONENT_SWIZZLE_IDENTITY},
    };
    for (auto [value, swizzle] : cases) {
        // Without the cast to int, a uint8_t would be printed as a character in the failure
        // message.
        EXPECT_EQ(toVk(RenderSwizzle(value)), swizzle) << "swizzle " << int(value);
    }
}

// The interface's values start one above Vulkan's: ALWAYS is 8 here and becomes 7, the value of
// VK_COMPARE_OP_ALWAYS.
TEST(SamplerTranslation, ValueMinusOneAndInvalidOutside) {
    EXPECT_EQ(toVk(RenderComparisonFunction::NEVER), VK_COMPARE_OP_NEVER);
    EXPECT_EQ(toVk(RenderComparisonFunction::ALWAYS), VK_COMPARE_OP_ALWAYS);
    // These enumerations have no undefined member to fall back on, and 0 is a real choice
    // (VK_COMPARE_OP_NEVER), so invalid input gives a marker instead. The marker is no enumerator,
    // hence the comparison as uint32_t.
    EXPECT_EQ(uint32_t(toVk(RenderComparisonFunction::UNKNOWN)), VkInvalidEnum);
    EXPECT_EQ(uint32_t(toVk(RenderComparisonFunction(9))), VkInvalidEnum);
    EXPECT_EQ(toVk(RenderFilter::LINEAR), VK_FILTER_LINEAR);
    EXPECT_EQ(toVk(RenderMipmapMode::NEAREST), VK_SAMPLER_MIPMAP_MODE_NEAREST);
    EXPECT_EQ(toVk(RenderTextureAddressMode::MIRROR_ONCE), VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE);
    EXPECT_EQ(toVk(RenderTextureAddressMode::BORDER), VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER);
    // Vulkan interleaves its border colours, the float ones being 0, 2 and 4 with integer ones
    // between them. Checking all three catches a mapping that steps by one and lands on an integer
    // variant.
    EXPECT_EQ(toVk(RenderBorderColor::TRANSPARENT_BLACK), VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK);
    EXPECT_EQ(toVk(RenderBorderColor::OPAQUE_BLACK), VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK);
    EXPECT_EQ(toVk(RenderBorderColor::OPAQUE_WHITE), VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE);
    EXPECT_EQ(uint32_t(toVk(RenderBorderColor::UNKNOWN)), VkInvalidEnum);
}

TEST(ShaderStageTranslation, Bit0x100IsDropped) {
    EXPECT_EQ(toVkShaderStages(RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL),
              VkShaderStageFlags(VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT));
    EXPECT_EQ(toVkShaderStages(RenderShaderStageFlag::CALLABLE), VkShaderStageFlags(VK_SHADER_STAGE_CALLABLE_BIT_KHR));
    // An unmapped bit is dropped without spoiling the rest of the mask: alone it leaves 0, next to
    // COMPUTE it leaves just the compute bit.
    EXPECT_EQ(toVkShaderStages(0x100), 0u);
    EXPECT_EQ(toVkShaderStages(RenderShaderStageFlag::COMPUTE | 0x100), VkShaderStageFlags(VK_SHADER_STAGE_COMPUTE_BIT));
}

TEST(PipelineTranslation, TablesAndInvalidValues) {
    EXPECT_EQ(toVk(RenderBlend::INV_SRC1_ALPHA), VK_BLEND_FACTOR_ONE_MINUS_SRC1_ALPHA);
    // BLEND_FACTOR means the constant colour set on the pipeline or command buffer, not a factor
    // taken from either blend input.
    EXPECT_EQ(toVk(RenderBlend::BLEND_FACTOR), VK_BLEND_FACTOR_CONSTANT_COLOR);
    EXPECT_EQ(uint32_t(toVk(RenderBlend(18))), VkInvalidEnum);
    EXPECT_EQ(toVk(RenderLogicOperation::NOOP), VK_LOGIC_OP_NO_OP);
    EXPECT_EQ(toVk(RenderLogicOperation::EQUIV), VK_LOGIC_OP_EQUIVALENT);
    // The plain increment wraps, so an 8-bit stencil value of 255 becomes 0; Vulkan's clamping
    // variant would hold it at 255.
    EXPECT_EQ(toVk(RenderStencilOp::INCREMENT), VK_STENCIL_OP_INCREMENT_AND_WRAP);
    EXPECT_EQ(toVk(RenderBlendOperation::MAX), VK_BLEND_OP_MAX);
    EXPECT_EQ(toVk(RenderCullMode::BACK), VkCullModeFlags(VK_CULL_MODE_BACK_BIT));
    EXPECT_EQ(toVk(RenderPrimitiveTopology::TRIANGLE_FAN), VK_PRIMITIVE_TOPOLOGY_TRIANGLE_FAN);
    EXPECT_EQ(uint32_t(toVk(RenderPrimitiveTopology(7))), VkInvalidEnum);
    // Front faces have no invalid result, unlike the other enumerations tried out of range in this
    // test: 0 and 3 both fall back to clockwise.
    EXPECT_EQ(toVk(RenderFrontFace(0)), VK_FRONT_FACE_CLOCKWISE);
    EXPECT_EQ(toVk(RenderFrontFace::COUNTER_CLOCKWISE), VK_FRONT_FACE_COUNTER_CLOCKWISE);
    EXPECT_EQ(toVk(RenderFrontFace(3)), VK_FRONT_FACE_CLOCKWISE);
    EXPECT_EQ(toVk(RenderInputSlotClassification::PER_INSTANCE_DATA), VK_VERTEX_INPUT_RATE_INSTANCE);
    EXPECT_EQ(uint32_t(toVk(RenderInputSlotClassification(3))), VkInvalidEnum);
}
