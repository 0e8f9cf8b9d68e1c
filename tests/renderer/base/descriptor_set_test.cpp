// Descriptor sets described range by range, checked on the software driver with validation on.
#include "tessera/base/descriptor_set.hpp"

#include "gpu_fixture.hpp"
#include "strata/vulkan.hpp"

#include <gtest/gtest.h>

namespace {

using strata::RenderDescriptorRangeType;
using Tessera::DescriptorSetBuilder;

// Builds descriptor sets from ranges and checks the indices, bindings and Vulkan layout that come
// out. addRange returns the index of the range's first descriptor, and setTexture later takes such
// an index, not a binding number. The first two tests need no GPU, since a set made with a null
// device still fills in its description. The last test uses a fixture that creates small textures,
// makes two kinds of set on a device and writes textures into them.
TEST(DescriptorSetBuilder, RangesStartWhereThePreviousOnesEnd) {
    DescriptorSetBuilder builder;
    // Each pair is the range's count and its expected first index, the sum of the counts before
    // it: 0, 1, 2, 3, then 3 + 4 = 7. The last two descriptors bring the total to 9.
    const std::pair<uint32_t, uint32_t> cases[] = {{1, 0}, {1, 1}, {1, 2}, {4, 3}, {2, 7}};
    uint32_t binding = 0;
    for (auto [count, first] : cases) {
        EXPECT_EQ(builder.addRange({RenderDescriptorRangeType::TEXTURE, count, binding++, nullptr}), first);
    }
    EXPECT_EQ(builder.total, 9u);
    EXPECT_EQ(builder.description.descriptorRangesCount, 5u);
    // The description follows the array as it grows.
    EXPECT_EQ(builder.description.descriptorRanges, builder.ranges.data());
    EXPECT_EQ(builder.description.descriptorRanges[3].count, 4u);
}

TEST(DescriptorSetBuilder, WithoutADeviceOnlyTheDescriptionIsMade) {
    Tessera::ReinterpretDescriptorSet set(nullptr);
    EXPECT_EQ(set.descriptorSet, nullptr);
    // Indices are handed out even without a device, because they depend only on the order in which
    // the ranges are added.
    EXPECT_EQ(set.sourceTexture, 0u);
    EXPECT_EQ(set.paletteTexture, 1u);
    EXPECT_EQ(set.destinationTexture, 2u);
    EXPECT_EQ(set.total, 3u);
    ASSERT_EQ(set.description.descriptorRangesCount, 3u);
    EXPECT_FALSE(set.description.lastRangeIsBoundless);
    EXPECT_EQ(set.description.boundlessRangeSize, 0u);
    const RenderDescriptorRangeType types[] = {RenderDescriptorRangeType::TEXTURE, RenderDescriptorRangeType::TEXTURE,
                                              RenderDescriptorRangeType::READ_WRITE_TEXTURE};
    for (uint32_t i = 0; i < 3; i++) {
        EXPECT_EQ(set.description.descriptorRanges[i].type, types[i]);
        // Bindings start at 1 while descriptor indices start at 0, so sourceTexture is index 0 at
        // binding 1. Mixing the two up would address the neighbouring texture.
        EXPECT_EQ(set.description.descriptorRanges[i].binding, i + 1);
        EXPECT_EQ(set.description.descriptorRanges[i].count, 1u);
        EXPECT_EQ(set.description.descriptorRanges[i].immutableSampler, nullptr);
    }
}

class DescriptorSetGpu : public strata_test::GpuTest {
protected:
    // Textures differ only in their flags. The caller owns the result and must keep it alive while
    // a descriptor set refers to it.
    std::unique_ptr<strata::RenderTexture> texture(uint32_t flags) {
        strata::RenderTextureDesc desc;
        desc.dimension = strata::RenderTextureDimension::TEXTURE_2D;
        desc.width = 8;
        desc.height = 8;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.format = strata::RenderFormat::R8G8B8A8_UNORM;
        desc.flags = flags;
        return device->createTexture(desc);
    }
};

TEST_F(DescriptorSetGpu, SamplingAndReinterpretationSetsAreMadeAndWritten) {
    auto sampled = texture(strata::RenderTextureFlag::NONE);
    // A texture bound as a storage image has to be created with unordered access, so the
    // destination cannot share the plain sampled one.
    auto storage = texture(strata::RenderTextureFlag::UNORDERED_ACCESS);
    ASSERT_TRUE(sampled && storage);

    Tessera::TargetSamplingDescriptorSet sampling(device.get());
    ASSERT_TRUE(sampling.descriptorSet);
    sampling.descriptorSet->setTexture(sampling.texture, sampled.get(), strata::RenderTextureLayout::SHADER_READ);

    Tessera::ReinterpretDescriptorSet reinterpret(device.get());
    ASSERT_TRUE(reinterpret.descriptorSet);
    // The cast is unchecked and relies on the fixture's device being a Vulkan one. It opens up the
    // layout, which the general interface does not show here.
    auto* vulkanSet = static_cast<strata::VulkanDescriptorSet*>(reinterpret.descriptorSet.get());
    ASSERT_EQ(vulkanSet->setLayout->setBindings.size(), 3u);
    // The second range has binding 2, again one more than its index.
    EXPECT_EQ(vulkanSet->setLayout->setBindings[1].binding, 2u);
    EXPECT_EQ(vulkanSet->setLayout->setBindings[2].descriptorType, VK_DESCRIPTOR_TYPE_STORAGE_IMAGE);
    reinterpret.descriptorSet->setTexture(reinterpret.sourceTexture, sampled.get(),
                                          strata::RenderTextureLayout::SHADER_READ);
    reinterpret.descriptorSet->setTexture(reinterpret.paletteTexture, sampled.get(),
                                          strata::RenderTextureLayout::SHADER_READ);
    // Vulkan shaders write storage images in the general layout, unlike the two sampled textures
    // above.
    reinterpret.descriptorSet->setTexture(reinterpret.destinationTexture, storage.get(),
                                          strata::RenderTextureLayout::GENERAL);

    // A second creation replaces the first set.
    reinterpret.create(device.get());
    EXPECT_NE(reinterpret.descriptorSet.get(), nullptr);
}

} // namespace
