/*
 * Checks the numbers that shaders and pipelines rely on in the raster descriptor sets: descriptor
 * indices, binding numbers, range types and slot counts. The first two tests build sets with a
 * null device, which yields the description and indices without a real descriptor set, so they
 * need no GPU. The fixture test then creates the sets on a device, joins their descriptions in one
 * pipeline layout and writes a texture to each bounded slot. Descriptor indices and binding
 * numbers are separate numberings, and the tests pin both because they drift apart wherever a
 * binding is skipped.
 */
#include "tessera/gpu/raster_sets.hpp"

#include "gpu_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace strata;
using namespace Tessera;

// The same expectations run with ray tracing off and on, since the optional acceleration structure
// shifts the descriptor indices after it by one while the shader-side bindings stay put.
TEST(RasterDescriptorSets, CommonSetIndicesWithAndWithoutRayTracing) {
    const SamplerSet none;  // descriptions only: no sampler objects
    for (bool raytracing : {false, true}) {
        RasterCommonDescriptorSet set(none, none, raytracing, nullptr);
        EXPECT_FALSE(set.descriptorSet);
        EXPECT_EQ(set.frameParams, 0u);
        EXPECT_EQ(set.dynamicRenderParams, 5u);
        EXPECT_EQ(set.linearSamplers[0], 6u);
        EXPECT_EQ(set.linearSamplers[8], 14u);
        EXPECT_EQ(set.nearestSamplers[0], 15u);
        EXPECT_EQ(set.nearestSamplers[8], 23u);
        EXPECT_EQ(set.raytracingParams, 24u);
        // Without ray tracing the index stays 0, which is also the index of frameParams. The value
        // alone therefore cannot tell whether the entry exists, and writing through it in that
        // case would address frameParams.
        EXPECT_EQ(set.accelerationStructure, raytracing ? 25u : 0u);
        EXPECT_EQ(set.firstReserved, raytracing ? 26u : 25u);
        // Both forms leave 41 descriptors from firstReserved to the end: 67 - 26 with ray tracing
        // and 66 - 25 without. That matches bindings 27 to 67 inclusive.
        EXPECT_EQ(set.total, raytracing ? 67u : 66u);
        // Binding numbers never move: binding 27 follows 25 or 26.
        const RenderDescriptorRange& reserved = set.ranges[set.firstReserved];
        EXPECT_EQ(reserved.binding, 27u);
        EXPECT_EQ(reserved.type, RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER);
        EXPECT_EQ(set.ranges.back().binding, 67u);
        EXPECT_EQ(set.ranges.back().type, RenderDescriptorRangeType::TEXTURE);
    }
}

TEST(RasterDescriptorSets, SmallSetsKeepTheirBindingIndices) {
    FramebufferDescriptorSet framebuffer(nullptr);
    EXPECT_EQ(framebuffer.depthTexture, 2u);
    EXPECT_EQ(framebuffer.ranges[2].binding, 2u);
    VertexTestZDescriptorSet testZ(nullptr);
    // An index and its binding can differ: dstFaceIndices is descriptor 2 but sits at binding 3.
    // Code that writes the set uses the index, while the shader declares the binding.
    EXPECT_EQ(testZ.dstFaceIndices, 2u);
    EXPECT_EQ(testZ.ranges[2].binding, 3u);
    EXPECT_EQ(testZ.ranges[2].type, RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER);
    SmoothNormalDescriptorSet smooth(nullptr);
    EXPECT_EQ(smooth.dstWorldNorm, 3u);
    EXPECT_EQ(smooth.ranges[3].binding, 4u);
    FramebufferChangeCompareSet compare(nullptr);
    EXPECT_EQ(compare.outputCount, 2u);
    EXPECT_EQ(compare.ranges[0].type, RenderDescriptorRangeType::FORMATTED_BUFFER);
    FramebufferReadOutputSet output(nullptr);
    EXPECT_EQ(output.ranges[0].binding, 1u);
    EXPECT_EQ(FramebufferChangeCountSet(nullptr).ranges[0].type,
              RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER);
    EXPECT_EQ(FramebufferReadInputSet(nullptr).ranges[0].type, RenderDescriptorRangeType::TEXTURE);
    // The descriptor-indexing form: one boundless range of up to 8192 slots, sized by capacity.
    TextureDescriptorSet boundless(nullptr, 3, true);
    EXPECT_TRUE(boundless.description.lastRangeIsBoundless);
    EXPECT_EQ(boundless.description.boundlessRangeSize, 3u);
    // The range declares the upper limit of 8192, while boundlessRangeSize carries the 3 slots
    // asked for.
    EXPECT_EQ(boundless.ranges[0].count, 8192u);
    EXPECT_EQ(boundless.capacity, 3u);
}

using RasterSetsGpuTest = strata_test::GpuTest;

// Everything the raster pipelines bind at once must fit the software driver's limits: the common
// set, the bounded texture sets as sets 1 and 2, every slot written, and the framebuffer set.
TEST_F(RasterSetsGpuTest, BoundedLayoutFitsTheSoftwareDriver) {
    // A device that takes the boundless form would make the rest of the test meaningless, so this
    // stops it at once.
    ASSERT_FALSE(TextureDescriptorSet::usesBoundlessSlots(device->getCapabilities()));
    SamplerSet linear, nearest;
    linear.create(device.get(), RenderFilter::LINEAR, true);
    nearest.create(device.get(), RenderFilter::NEAREST, false);
    {
        // The inner block destroys the sets, layout and textures before the samplers are released
        // below. The common set is built from those samplers, so they have to outlive it.
        RasterCommonDescriptorSet common(linear, nearest, device->getCapabilities().raytracing, device.get());
        TextureDescriptorSet textures2D(device.get(), 3, false), texturesTMEM(device.get(), 3, false);
        FramebufferDescriptorSet framebuffer(device.get());
        ASSERT_TRUE(common.descriptorSet && textures2D.descriptorSet && texturesTMEM.descriptorSet &&
                    framebuffer.descriptorSet);
        // The bounded form has a fixed size: asking for 3 slots gives 32, where the boundless form
        // above keeps 3.
        EXPECT_EQ(textures2D.capacity, 32u);

        // The position in this array is the set number, so the common set is 0, the two texture
        // sets are 1 and 2, and the framebuffer set is 3. The count passed to the layout below
        // must match the array's length.
        const RenderDescriptorSetDesc sets[] = {common.description, textures2D.description, texturesTMEM.description,
                                                framebuffer.description};
        const RenderPushConstantRange push{0, 0, 0, 32, RenderShaderStageFlag::VERTEX | RenderShaderStageFlag::PIXEL};
        auto layout = device->createPipelineLayout({&push, 1, sets, 4});
        EXPECT_TRUE(layout);

        // Blank 1 × 1 images in every slot, of the image type each set's programs read.
        RenderTextureDesc desc;
        desc.width = desc.height = desc.depth = desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.format = RenderFormat::R8G8B8A8_UNORM;
        desc.dimension = RenderTextureDimension::TEXTURE_2D;
        auto blank2D = device->createTexture(desc);
        // The description is reused, so only the dimension and format change for the second image;
        // its 1 × 1 size carries over.
        desc.dimension = RenderTextureDimension::TEXTURE_1D;
        desc.format = RenderFormat::R8_UINT;
        auto blank1D = device->createTexture(desc);
        for (uint32_t slot = 0; slot < TextureDescriptorSet::boundedSlots; ++slot) {
            textures2D.descriptorSet->setTexture(textures2D.textures + slot, blank2D.get(),
                                                 RenderTextureLayout::SHADER_READ);
            texturesTMEM.descriptorSet->setTexture(texturesTMEM.textures + slot, blank1D.get(),
                                                   RenderTextureLayout::SHADER_READ);
        }
        // The next write uses boundedSlots itself as the index, one step beyond the loop's last
        // slot value, and must be reported on stderr. Reading the captured text also ends the
        // capture, so the two calls have to stay paired.
        testing::internal::CaptureStderr();
        textures2D.descriptorSet->setTexture(TextureDescriptorSet::boundedSlots, blank2D.get(),
                                             RenderTextureLayout::SHADER_READ);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("outside the descriptor set"), std::string::npos);
    }
    linear.release();
    nearest.release();
}

} // namespace
