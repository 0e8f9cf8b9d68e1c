// Shader binding table layout, instance packing, build sizes and group ordering.
#include "strata/vulkan_rules.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace strata;

// Checks the ray tracing arithmetic and bookkeeping on the CPU, without a device. Group numbers
// link the parts: raytracingLayout numbers the groups and maps program names to them, and the
// binding table functions take such numbers and place the matching handles in regions. Most
// expected values are literals worked out by hand from small inputs.
TEST(ShaderBindingTable, RegionsAndStride) {
    const uint32_t rayGen[] = {0};
    const uint32_t miss[] = {1, 2};
    const uint32_t hit[] = {3, 4, 5};
    RenderShaderBindingGroups groups{{rayGen, 1}, {miss, 2}, {hit, 3}, {nullptr, 0}};
    // Each 32 byte handle takes a 64 byte record. One ray generation record fills 0 to 64, two
    // miss records 64 to 192 and three hit records 192 to 384. The empty callable list yields an
    // all-zero region, not one at offset 384. The table size of 512 is 384 rounded up to a
    // multiple of 256.
    ShaderBindingTableLayout layout = shaderBindingTableLayout(groups, 32, 32, 64);
    EXPECT_EQ(layout.stride, 64u);
    EXPECT_EQ(layout.groups.rayGen.offset, 0u);
    EXPECT_EQ(layout.groups.rayGen.size, 64u);
    EXPECT_EQ(layout.groups.miss.offset, 64u);
    EXPECT_EQ(layout.groups.miss.size, 128u);
    EXPECT_EQ(layout.groups.hitGroup.offset, 192u);
    EXPECT_EQ(layout.groups.hitGroup.size, 192u);
    EXPECT_EQ(layout.groups.callable.offset, 0u);
    EXPECT_EQ(layout.groups.callable.size, 0u);
    EXPECT_EQ(layout.groups.callable.stride, 0u);
    EXPECT_EQ(layout.tableSize, 512u);

    // Handles of six groups, each filled with its group number.
    std::vector<uint8_t> handles(6 * 32);
    // Group g is filled with g + 1, so that even group 0 can be told from zero padding.
    for (uint32_t g = 0; g < 6; ++g) {
        std::memset(handles.data() + g * 32, int(g + 1), 32);
    }
    std::vector<uint8_t> table;
    fillShaderBindingTable(layout, groups, handles, 32, table);
    ASSERT_EQ(table.size(), 512u);
    EXPECT_EQ(table[0], 1);
    EXPECT_EQ(table[32], 0); // padding between handles stays zero
    EXPECT_EQ(table[64], 2);
    EXPECT_EQ(table[128], 3);
    EXPECT_EQ(table[192], 4);
    // Last byte of the last handle: the third hit record starts at 192 + 2 * 64 = 320 and holds
    // group 5, whose fill value is 6.
    EXPECT_EQ(table[320 + 31], 6);
    EXPECT_EQ(table[384], 0);
}

TEST(AccelerationStructures, SizesPrimitivesAndInstances) {
    EXPECT_EQ(roundUp256(1000), 1024u);
    EXPECT_EQ(roundUp256(1024), 1024u);
    EXPECT_EQ(roundUp256(0), 0u);

    RenderBottomLevelASMesh plain;
    plain.vertexCount = 9;
    EXPECT_EQ(meshPrimitiveCount(plain), 3u);
    RenderBottomLevelASMesh indexed = plain;
    indexed.indexBuffer.buffer = reinterpret_cast<const RenderBuffer*>(&plain); // only its presence is read
    indexed.indexCount = 12;
    // With an index buffer the index count decides, 12 / 3 = 4, although vertexCount is still 9.
    EXPECT_EQ(meshPrimitiveCount(indexed), 4u);

    RenderTopLevelASInstance instance;
    // These values are wider than the bit fields of the Vulkan record. The custom index and the
    // table offset keep their low 24 bits, the mask its low 8, and the excess must not spill into
    // the neighbouring field.
    instance.instanceID = 0x12345678;
    instance.instanceMask = 0x1FF;
    instance.instanceContributionToHitGroupIndex = 0xABCDEF01;
    instance.flags = 0x3;
    instance.transform[0][3] = 5.0f;
    VkAccelerationStructureInstanceKHR record = packInstance(instance, 0xDEADBEEF00);
    static_assert(sizeof(record) == 64);
    EXPECT_EQ(record.instanceCustomIndex, 0x345678u);
    EXPECT_EQ(record.mask, 0xFFu);
    EXPECT_EQ(record.instanceShaderBindingTableRecordOffset, 0xCDEF01u);
    EXPECT_EQ(record.flags, 0x3u);
    EXPECT_EQ(record.accelerationStructureReference, 0xDEADBEEF00u);
    EXPECT_EQ(record.transform.matrix[0][3], 5.0f);
    // Only element [0][3] was set above, so this 1 comes from the default transform of the
    // instance.
    EXPECT_EQ(record.transform.matrix[1][1], 1.0f);
}

TEST(RaytracingPipelineLayout, StagesGroupsAndPrograms) {
    using T = RenderRaytracingShaderType;
    // The position in this array becomes the stage index that the groups refer to. A symbol with
    // an export name is known by that name only; one without it, such as anyHit, is referred to by
    // its own name.
    const RenderRaytracingPipelineLibrarySymbol symbols[] = {
        {"rayGenMain", T::RAYGEN, "R", nullptr, 0},
        {"missMain", T::MISS, "M", nullptr, 0},
        {"hitMain", T::CLOSEST_HIT, "H", nullptr, 0},
        {"shadowMiss", T::MISS, "M", nullptr, 0},
        {"anyHit", T::ANY_HIT, nullptr, nullptr, 0},
        {"call", T::CALLABLE, nullptr, nullptr, 0},
    };
    const RenderRaytracingPipelineLibrary library{nullptr, symbols, 6};
    const RenderRaytracingPipelineHitGroup hitGroups[] = {
        {"G", "H", nullptr, nullptr},
        {"OnlyAny", nullptr, "anyHit", nullptr},
    };
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    desc.hitGroups = hitGroups;
    desc.hitGroupsCount = 2;
    RaytracingLayout layout = raytracingLayout(desc);

    ASSERT_EQ(layout.stages.size(), 6u);
    EXPECT_EQ(layout.stages[0].stage, VK_SHADER_STAGE_RAYGEN_BIT_KHR);
    EXPECT_EQ(layout.stages[2].stage, VK_SHADER_STAGE_CLOSEST_HIT_BIT_KHR);
    EXPECT_EQ(layout.stages[5].stage, VK_SHADER_STAGE_CALLABLE_BIT_KHR);
    // General groups for R, M, the second M; then the two hit groups.
    ASSERT_EQ(layout.groups.size(), 5u);
    EXPECT_EQ(layout.groups[0].generalShader, 0u);
    EXPECT_EQ(layout.groups[1].generalShader, 1u);
    // Stage 2 is a closest hit shader and gets no general group, so from here group and stage
    // numbers differ: group 2 uses stage 3.
    EXPECT_EQ(layout.groups[2].generalShader, 3u);
    EXPECT_EQ(layout.groups[3].type, VK_RAY_TRACING_SHADER_GROUP_TYPE_TRIANGLES_HIT_GROUP_KHR);
    EXPECT_EQ(layout.groups[3].closestHitShader, 2u);
    EXPECT_EQ(layout.groups[3].anyHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(layout.groups[4].closestHitShader, VK_SHADER_UNUSED_KHR);
    EXPECT_EQ(layout.groups[4].anyHitShader, 4u);
    EXPECT_EQ(layout.groups[4].intersectionShader, VK_SHADER_UNUSED_KHR);

    // Building a map from a range keeps the first of equal keys, so finding 2 for "M" also shows
    // that no earlier entry for group 1 precedes it in the list.
    std::map<std::string, uint32_t> programs(layout.programs.begin(), layout.programs.end());
    EXPECT_EQ(programs.at("R"), 0u);
    EXPECT_EQ(programs.at("M"), 2u); // the later miss symbol with the same export name wins
    EXPECT_EQ(programs.at("G"), 3u);
    EXPECT_EQ(programs.at("OnlyAny"), 4u);
    EXPECT_EQ(programs.count("rayGenMain"), 0u);
}

TEST(RaytracingPipelineLayout, SimplePipelineOfThreeGroups) {
    using T = RenderRaytracingShaderType;
    const RenderRaytracingPipelineLibrarySymbol symbols[] = {
        {"R", T::RAYGEN, nullptr, nullptr, 0}, {"M", T::MISS, nullptr, nullptr, 0}, {"H", T::CLOSEST_HIT, nullptr, nullptr, 0}};
    const RenderRaytracingPipelineLibrary library{nullptr, symbols, 3};
    const RenderRaytracingPipelineHitGroup group{"G", "H", nullptr, nullptr};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    desc.hitGroups = &group;
    desc.hitGroupsCount = 1;
    RaytracingLayout layout = raytracingLayout(desc);
    ASSERT_EQ(layout.groups.size(), 3u);
    // This is the stage index of "H", which here happens to equal the group index.
    EXPECT_EQ(layout.groups[2].closestHitShader, 2u);
    // Comparing the whole list also fixes its order: symbols first, then hit groups.
    EXPECT_EQ(layout.programs, (std::vector<std::pair<std::string, uint32_t>>{{"R", 0}, {"M", 1}, {"G", 2}}));
}
