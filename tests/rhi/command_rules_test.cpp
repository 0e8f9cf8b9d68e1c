// Barrier stages, descriptor indexing and pool sizes, timestamps and pipeline state rules.
#include "strata/vulkan_rules.hpp"

#include <cmath>
#include <gtest/gtest.h>

using namespace strata;

// The geometry flag matters only for graphics stages and the ray tracing flag only for compute, so
// NONE gives 0 and COPY is unchanged with both on. Combined stages are the union of their
// translations.
TEST(BarrierStages, Translation) {
    constexpr VkPipelineStageFlags graphics =
        VK_PIPELINE_STAGE_DRAW_INDIRECT_BIT | VK_PIPELINE_STAGE_VERTEX_INPUT_BIT | VK_PIPELINE_STAGE_VERTEX_SHADER_BIT |
        VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT |
        VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT;
    constexpr VkPipelineStageFlags rt =
        VK_PIPELINE_STAGE_RAY_TRACING_SHADER_BIT_KHR | VK_PIPELINE_STAGE_ACCELERATION_STRUCTURE_BUILD_BIT_KHR;
    struct Case {
        uint32_t stages;
        bool geometry, raytracing;
        VkPipelineStageFlags expected;
    };
    const Case cases[] = {
        {RenderBarrierStage::NONE, true, true, 0},
        {RenderBarrierStage::GRAPHICS, false, false, graphics},
        {RenderBarrierStage::GRAPHICS, true, false, graphics | VK_PIPELINE_STAGE_GEOMETRY_SHADER_BIT},
        {RenderBarrierStage::COMPUTE, false, false, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT},
        {RenderBarrierStage::COMPUTE, false, true, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | rt},
        {RenderBarrierStage::COPY, true, true, VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT},
        {RenderBarrierStage::GRAPHICS | RenderBarrierStage::COPY, false, false,
         graphics | VK_PIPELINE_STAGE_TRANSFER_BIT | VK_PIPELINE_STAGE_HOST_BIT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toStageFlags(c.stages, c.geometry, c.raytracing), c.expected) << c.stages;
    }
}

TEST(IndexTypes, EightBitIndicesMapToTheExtensionType) {
    EXPECT_EQ(toVkIndexType(RenderFormat::R32_UINT), VK_INDEX_TYPE_UINT32);
    EXPECT_EQ(toVkIndexType(RenderFormat::R16_UINT), VK_INDEX_TYPE_UINT16);
    EXPECT_EQ(toVkIndexType(RenderFormat::R8_UINT), VK_INDEX_TYPE_UINT8_EXT);
    // A format that cannot hold indices maps to the MAX_ENUM value and not to some default index
    // type.
    EXPECT_EQ(toVkIndexType(RenderFormat::R32_FLOAT), VK_INDEX_TYPE_MAX_ENUM);
}

// Ranges of 1, 2 and 3 descriptors take flat indices 0, 1 to 2 and 3 to 5. Index 5 is therefore
// element 5 - 3 = 2 of the range at binding 7.
TEST(DescriptorIndexing, FlatIndexToBindingAndElement) {
    const RenderDescriptorRange ranges[] = {
        {RenderDescriptorRangeType::TEXTURE, 1, 0, nullptr},
        {RenderDescriptorRangeType::SAMPLER, 2, 3, nullptr},
        {RenderDescriptorRangeType::CONSTANT_BUFFER, 3, 7, nullptr},
    };
    RenderDescriptorSetDesc desc{ranges, 3, false, 0};
    const std::tuple<uint32_t, uint32_t, uint32_t> cases[] = {
        {0, 0, 0}, {1, 3, 0}, {2, 3, 1}, {3, 7, 0}, {5, 7, 2},
    };
    for (auto [index, binding, element] : cases) {
        DescriptorSlot slot = descriptorSlot(desc, index);
        EXPECT_EQ(slot.binding, binding) << index;
        EXPECT_EQ(slot.arrayElement, element) << index;
    }
    DescriptorIndexing indexing = descriptorIndexing(desc);
    // Both tables have one entry per descriptor: the flat index where its range begins, and the
    // position of that range in the array, which is not its binding number.
    EXPECT_EQ(indexing.descriptorIndexBases, (std::vector<uint32_t>{0, 1, 1, 3, 3, 3}));
    EXPECT_EQ(indexing.descriptorBindingIndices, (std::vector<uint32_t>{0, 1, 1, 2, 2, 2}));
}

TEST(DescriptorPools, SizesPerType) {
    using T = RenderDescriptorRangeType;
    const RenderDescriptorRange storage[] = {{T::STRUCTURED_BUFFER, 2, 0, nullptr},
                                             {T::READ_WRITE_BYTE_ADDRESS_BUFFER, 3, 1, nullptr}};
    // Both range types become storage buffers in Vulkan, so their counts are merged into one pool
    // size: 2 + 3 = 5.
    auto sizes = descriptorPoolSizes({storage, 2, false, 0});
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].type, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER);
    EXPECT_EQ(sizes[0].descriptorCount, 5u);

    const RenderDescriptorRange boundless[] = {{T::SAMPLER, 2, 0, nullptr}, {T::TEXTURE, 8192, 1, nullptr}};
    // With a boundless size of 0 the last range still gets one descriptor instead of its declared
    // 8192. It is also listed before the sampler range, although it is declared after it.
    sizes = descriptorPoolSizes({boundless, 2, true, 0});
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].type, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE);
    EXPECT_EQ(sizes[0].descriptorCount, 1u);
    EXPECT_EQ(sizes[1].type, VK_DESCRIPTOR_TYPE_SAMPLER);
    EXPECT_EQ(sizes[1].descriptorCount, 2u);
    sizes = descriptorPoolSizes({boundless, 2, true, 4096});
    EXPECT_EQ(sizes[0].descriptorCount, 4096u);
    // Without the boundless flag the 4096 is ignored, the declared count applies, and the sizes
    // follow the order of the ranges, so the texture entry is now the second.
    sizes = descriptorPoolSizes({boundless, 2, false, 4096});
    EXPECT_EQ(sizes[1].descriptorCount, 8192u);
}

// The boundless range counts for its requested size, at least 1 and at most the declared 8192, on
// top of the two samplers: 2 + 1 = 3, 2 + 4096 = 4098, and 10000 is cut to give 8194.
TEST(DescriptorIndexing, WritableIndicesEndAtTheAllocatedBoundlessCount) {
    using T = RenderDescriptorRangeType;
    const RenderDescriptorRange ranges[] = {{T::SAMPLER, 2, 0, nullptr}, {T::TEXTURE, 8192, 1, nullptr}};
    const std::tuple<bool, uint32_t, uint32_t> cases[] = {
        {false, 0, 8194}, {true, 0, 3}, {true, 4096, 4098}, {true, 10000, 8194},
    };
    for (auto [boundless, size, writable] : cases) {
        EXPECT_EQ(writableDescriptorCount({ranges, 2, boundless, size}), writable) << boundless << " " << size;
    }
    // Without ranges there is no last one to resize, so the size of 5 has no effect.
    EXPECT_EQ(writableDescriptorCount({ranges, 0, true, 5}), 0u);
}

// A requested size of 0 means up to the end of the buffer. With the view the offset is 16 * 4 =
// 64, which leaves 1024 - 64 = 960; subtracting it keeps the range from running past the end.
TEST(DescriptorBuffers, RangesStayInsideTheBuffer) {
    RenderBufferStructuredView view{16, 4};
    struct Case {
        const char* what;
        uint64_t requested;
        const RenderBufferStructuredView* structured;
        bool formatted;
        uint64_t offset, range;
    };
    const Case cases[] = {
        {"whole buffer", 0, nullptr, false, 0, 1024},
        {"explicit size", 256, nullptr, false, 0, 256},
        {"structured view offsets by stride times first element", 128, &view, false, 64, 128},
        {"structured view to the end of the buffer", 0, &view, false, 64, 960},
        {"a formatted view starts at 0", 0, &view, true, 0, 1024},
    };
    for (const Case& c : cases) {
        DescriptorBufferRange range = descriptorBufferRange(1024, c.requested, c.structured, c.formatted);
        EXPECT_EQ(range.offset, c.offset) << c.what;
        EXPECT_EQ(range.range, c.range) << c.what;
    }
}

TEST(Timestamps, TicksToNanoseconds) {
    EXPECT_EQ(timestampMultiplier(1.0f), 65536u);
    EXPECT_EQ(ticksToNanoseconds(1000, timestampMultiplier(1.0f)), 1000u);
    // The multiplier is the period in nanoseconds times 65536 with the fraction dropped. 12 ticks
    // give 65535732 / 65536 = 999.99, cut to 999.
    EXPECT_EQ(timestampMultiplier(83.333f), 5461311u);
    EXPECT_EQ(ticksToNanoseconds(12, 5461311), 999u);
    // The product is taken at 128 bits, so large tick counts do not wrap.
    uint64_t ticks = uint64_t(1) << 60;
    // 2^60 ticks times 131072 is 2^77, which fits in 64 bits only after the division by 65536.
    EXPECT_EQ(ticksToNanoseconds(ticks, timestampMultiplier(2.0f)), ticks * 2);
}

TEST(GraphicsPipelineRules, ViewportsRestartAndDepthBias) {
    EXPECT_EQ(pipelineViewportCount(2, RenderFormat::UNKNOWN), 2u);
    // A pipeline with a depth format gets one viewport even if none was asked for.
    EXPECT_EQ(pipelineViewportCount(0, RenderFormat::D32_FLOAT), 1u);
    EXPECT_EQ(pipelineViewportCount(0, RenderFormat::UNKNOWN), 0u);
    EXPECT_TRUE(primitiveRestart(RenderPrimitiveTopology::TRIANGLE_STRIP));
    EXPECT_TRUE(primitiveRestart(RenderPrimitiveTopology::LINE_STRIP));
    EXPECT_FALSE(primitiveRestart(RenderPrimitiveTopology::TRIANGLE_LIST));

    RenderGraphicsPipelineDesc desc;
    EXPECT_FALSE(pipelineDepthBias(desc).enabled);
    // Bias set at draw time must still be enabled in the pipeline to take effect, so the flag
    // turns it on while the static factor stays 0.
    desc.dynamicDepthBiasEnabled = true;
    DepthBias dynamic = pipelineDepthBias(desc);
    EXPECT_TRUE(dynamic.enabled);
    EXPECT_EQ(dynamic.constantFactor, 0.0f);
    desc.dynamicDepthBiasEnabled = false;
    desc.depthBias = 4;
    EXPECT_TRUE(pipelineDepthBias(desc).enabled);
    EXPECT_EQ(pipelineDepthBias(desc).constantFactor, 4.0f);
    desc.depthBias = 0;
    // NaN differs from 0 and so enables the bias, which a test for greater or less than 0 would
    // not do.
    desc.slopeScaledDepthBias = std::nanf("");
    EXPECT_TRUE(pipelineDepthBias(desc).enabled);
}

TEST(GraphicsPipelineRules, SampleLocationsAndSpecialization) {
    // Positions from -8 to 7 map to position / 16 + 0.5: 7 gives 15/16 = 0.9375, and 0 gives the
    // pixel centre.
    EXPECT_FLOAT_EQ(sampleLocationCoordinate(-8, 0.0f, 0.9375f), 0.0f);
    EXPECT_FLOAT_EQ(sampleLocationCoordinate(7, 0.0f, 0.9375f), 0.9375f);
    EXPECT_FLOAT_EQ(sampleLocationCoordinate(0, 0.0f, 0.9375f), 0.5f);

    // The indices are out of order on purpose of the check: entries keep the order given, each
    // pointing at its own 4-byte value in data.
    const RenderSpecConstant constants[] = {{5, 0xA}, {2, 0xB}, {9, 0xC}};
    Specialization specialization;
    buildSpecialization(constants, 3, specialization);
    ASSERT_EQ(specialization.entries.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(specialization.entries[i].constantID, constants[i].index);
        EXPECT_EQ(specialization.entries[i].offset, 4 * i);
        EXPECT_EQ(specialization.entries[i].size, 4u);
    }
    EXPECT_EQ(specialization.data, (std::vector<uint32_t>{0xA, 0xB, 0xC}));
    // The same object is filled again, so the three earlier entries must be cleared. A null
    // pointer is accepted with a count of 0.
    buildSpecialization(nullptr, 0, specialization);
    EXPECT_TRUE(specialization.entries.empty());
}

// Blocks are 4 texels wide, so 5 rounds up to 8 and 8 stays. Uncompressed formats keep the width
// as given.
TEST(Copies, BlockCompressedRowsAreWholeBlocks) {
    EXPECT_EQ(copyRowLength(5, RenderFormat::BC1_UNORM), 8u);
    EXPECT_EQ(copyRowLength(8, RenderFormat::BC7_UNORM_SRGB), 8u);
    EXPECT_EQ(copyRowLength(5, RenderFormat::R8G8B8A8_UNORM), 5u);
}
