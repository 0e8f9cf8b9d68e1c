// Descriptor writes of every kind, depth-only drawing and refused pipeline descriptions.
#include "drawing.hpp"
#include "gpu_fixture.hpp"
#include "strata_test_shaders.hpp"

#include <cstring>

using namespace strata;
using strata_test::bufferDesc;
using strata_test::GpuTest;
using strata_test::targetDesc;

// Descriptors are addressed by a flat index that runs on through the ranges, not by binding
// number. Binding 3 holds indices 3 and 4, binding 4 index 5, binding 5 indices 6 and 7, binding 6
// index 8 and binding 7 index 9. Nothing is drawn: after the creation checks the writes are judged
// by TearDown, which fails on any validation message the log keeps.
TEST_F(GpuTest, DescriptorWritesOfEveryKind) {
    RenderSamplerDesc samplerDesc;
    auto sampler = device->createSampler(samplerDesc);
    // The sampler is declared before the set and the pipeline layout that refer to it, so it is
    // destroyed after both.
    const RenderSampler* immutable[] = {sampler.get()};
    using T = RenderDescriptorRangeType;
    const RenderDescriptorRange ranges[] = {
        {T::CONSTANT_BUFFER, 1, 0, nullptr},
        {T::FORMATTED_BUFFER, 1, 1, nullptr},
        {T::READ_WRITE_FORMATTED_BUFFER, 1, 2, nullptr},
        {T::TEXTURE, 2, 3, nullptr},
        {T::READ_WRITE_TEXTURE, 1, 4, nullptr},
        {T::SAMPLER, 2, 5, nullptr},
        {T::STRUCTURED_BUFFER, 1, 6, nullptr},
        {T::SAMPLER, 1, 7, immutable},
    };
    RenderDescriptorSetDesc setDesc{ranges, 8, false, 0};
    auto set = device->createDescriptorSet(setDesc);
    ASSERT_TRUE(set);
    auto* vulkanSet = static_cast<VulkanDescriptorSet*>(set.get());
    // The eighth range must carry the native handle of this very sampler. Vulkan fixes an
    // immutable sampler in the layout, so index 9 is not written below.
    EXPECT_EQ(vulkanSet->setLayout->setBindings[7].pImmutableSamplers[0], static_cast<VulkanSampler*>(sampler.get())->vk);
    // A pipeline layout built from the same description is compatible with the set.
    auto layout = device->createPipelineLayout({nullptr, 0, &setDesc, 1});
    ASSERT_TRUE(layout);

    auto constants = device->createBuffer(bufferDesc(256, RenderHeapType::UPLOAD, RenderBufferFlag::CONSTANT));
    auto texels = device->createBuffer(bufferDesc(
        256, RenderHeapType::DEFAULT, RenderBufferFlag::FORMATTED | RenderBufferFlag::UNORDERED_ACCESS));
    // Two views of one buffer in different formats, both four bytes a texel: this one for the
    // read-only binding 1, the next for the writable binding 2.
    auto readView = texels->createBufferFormattedView(RenderFormat::R32_FLOAT);
    auto writeView = texels->createBufferFormattedView(RenderFormat::R32_UINT);
    auto structured = device->createBuffer(bufferDesc(256, RenderHeapType::DEFAULT, RenderBufferFlag::UNORDERED_ACCESS));
    auto texture = device->createTexture(targetDesc(RenderTextureFlag::UNORDERED_ACCESS));
    RenderTextureViewDesc viewDesc;
    viewDesc.format = RenderFormat::R8G8B8A8_UNORM;
    viewDesc.dimension = RenderTextureViewDimension::TEXTURE_2D;
    // Red and blue are exchanged. Vulkan demands the identity mapping for storage images, so this
    // view goes to the sampled index 4 and not to index 5.
    viewDesc.componentMapping.r = RenderSwizzle::B;
    viewDesc.componentMapping.b = RenderSwizzle::R;
    auto view = texture->createTextureView(viewDesc);
    ASSERT_TRUE(constants && readView && writeView && structured && texture && view);

    set->setBuffer(0, constants.get());
    set->setBuffer(1, texels.get(), 0, nullptr, readView.get());
    set->setBuffer(2, texels.get(), 0, nullptr, writeView.get());
    set->setTexture(3, texture.get(), RenderTextureLayout::SHADER_READ);
    set->setTexture(4, texture.get(), RenderTextureLayout::SHADER_READ, view.get());
    // Index 5 is the storage image, which shaders access in the GENERAL layout, unlike the sampled
    // textures above.
    set->setTexture(5, texture.get(), RenderTextureLayout::GENERAL);
    set->setSampler(6, sampler.get());
    set->setSampler(7, sampler.get());
    RenderBufferStructuredView structuredView{16, 4};
    set->setBuffer(8, structured.get(), 0, &structuredView);
    // Null replaces descriptors that already hold real objects, one texture and one sampler.
    set->setTexture(3, nullptr, RenderTextureLayout::SHADER_READ);
    set->setSampler(6, nullptr);
}

TEST_F(GpuTest, DescriptorIndicesOutsideTheSetAreRefused) {
    RenderSamplerDesc samplerDesc;
    auto sampler = device->createSampler(samplerDesc);
    using T = RenderDescriptorRangeType;
    const RenderDescriptorRange ranges[] = {{T::SAMPLER, 1, 0, nullptr}, {T::SAMPLER, 2, 1, nullptr}};
    auto set = device->createDescriptorSet({ranges, 2, false, 0});
    ASSERT_TRUE(sampler && set);
    // One sampler plus two gives indices 0 to 2, so 3 is the first past the end, although the set
    // has only two bindings.
    const std::pair<uint32_t, const char*> cases[] = {
        {0, ""},
        {2, ""},
        {3, "Descriptor index 3 is outside the descriptor set.\n"},
        {1000000, "Descriptor index 1000000 is outside the descriptor set.\n"},
    };
    for (auto [index, message] : cases) {
        // Capture starts afresh for each case, so the exact comparison sees the output of this one
        // call.
        testing::internal::CaptureStderr();
        set->setSampler(index, sampler.get());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), message) << index;
    }
}

TEST_F(GpuTest, DepthOnlyPipelineWithDynamicBias) {
    auto vertexShader = device->createShader(strata_test::triangle_vert, strata_test::triangle_vertSize, "main",
                                             RenderShaderFormat::SPIRV);
    auto layout = device->createPipelineLayout({});
    RenderInputSlot slot{0, 8, RenderInputSlotClassification::PER_VERTEX_DATA};
    RenderInputElement position{"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0};
    RenderGraphicsPipelineDesc desc;
    // No pixel shader and no colour target are set from here on, which leaves depth as the only
    // output.
    desc.pipelineLayout = layout.get();
    desc.vertexShader = vertexShader.get();
    desc.depthTargetFormat = RenderFormat::D32_FLOAT;
    desc.depthEnabled = true;
    desc.depthWriteEnabled = true;
    desc.depthFunction = RenderComparisonFunction::LESS_EQUAL;
    // With a dynamic bias, Vulkan requires the value to be set in the command list before the
    // draw; setDepthBias does that below.
    desc.dynamicDepthBiasEnabled = true;
    desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_STRIP;
    desc.inputSlots = &slot;
    desc.inputSlotsCount = 1;
    desc.inputElements = &position;
    desc.inputElementsCount = 1;
    auto pipeline = device->createGraphicsPipeline(desc);
    ASSERT_TRUE(pipeline);

    RenderTextureDesc depthDesc = targetDesc(RenderTextureFlag::DEPTH_TARGET);
    // targetDesc gives an RGBA8 format, which must be replaced by the one the pipeline names as
    // its depthTargetFormat.
    depthDesc.format = RenderFormat::D32_FLOAT;
    auto depth = device->createTexture(depthDesc);
    RenderFramebufferDesc fbDesc;
    fbDesc.depthAttachment = depth.get();
    auto framebuffer = device->createFramebuffer(fbDesc);
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    auto vertices = device->createBuffer(bufferDesc(sizeof(corners), RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX));
    std::memcpy(vertices->map(), corners, sizeof(corners));
    vertices->unmap();

    list->begin();
    RenderTextureBarrier toDepth{depth.get(), RenderTextureLayout::DEPTH_WRITE};
    list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toDepth, 1);
    list->setFramebuffer(framebuffer.get());
    // 1.0 is the far end of the viewport's depth range, so fragments at any depth up to it pass
    // LESS_EQUAL.
    list->clearDepth(true, false, 1.0f, 0);
    RenderViewport viewport{0, 0, 64, 64, 0, 1};
    RenderRect scissor{0, 0, 64, 64};
    list->setViewports(&viewport, 1);
    list->setScissors(&scissor, 1);
    list->setPipeline(pipeline.get());
    list->setGraphicsPipelineLayout(layout.get());
    list->setDepthBias(2.0f, 0.0f, 1.0f);
    // Slot 1 has no buffer: the device binds its null buffer or, with null descriptors, nothing.
    RenderVertexBufferView views[] = {{vertices.get(), 0}, {nullptr, 0}};
    list->setVertexBuffers(0, views, 2, nullptr);
    list->drawInstanced(3, 1, 0, 0);
    list->end();
    // The wait on the fence comes before the locals go out of scope, so the GPU is done with the
    // buffer, framebuffer and pipeline when they are destroyed.
    submitAndWait(list.get());
}

TEST_F(GpuTest, GraphicsPipelineWithTooManyTargetsIsRefused) {
    auto layout = device->createPipelineLayout({});
    RenderGraphicsPipelineDesc desc;
    desc.pipelineLayout = layout.get();
    // One more than the limit of 8. The count alone has to cause the refusal, with a null result
    // and exactly one message.
    desc.renderTargetCount = 9;
    testing::internal::CaptureStderr();
    EXPECT_EQ(device->createGraphicsPipeline(desc), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Graphics pipelines take at most 8 render targets.\n");
}

TEST_F(GpuTest, RenderPassBuilderForTools) {
    const VkFormat formats[] = {VK_FORMAT_B8G8R8A8_UNORM};
    VkRenderPass colorOnly = createRenderPass(vulkanDevice, formats, 1, VK_FORMAT_UNDEFINED, VK_SAMPLE_COUNT_1_BIT);
    ASSERT_NE(colorOnly, VK_NULL_HANDLE);
    VkRenderPass withDepth = createRenderPass(vulkanDevice, formats, 1, VK_FORMAT_D32_SFLOAT, VK_SAMPLE_COUNT_4_BIT);
    ASSERT_NE(withDepth, VK_NULL_HANDLE);
    // These are raw Vulkan handles with no owner, so they are destroyed by hand, before TearDown
    // destroys the device they came from.
    vkDestroyRenderPass(vulkanDevice->vk, colorOnly, nullptr);
    vkDestroyRenderPass(vulkanDevice->vk, withDepth, nullptr);
}
