// Whether the software driver honours a nearest sampler: one texture, the renderer's own samplers,
// one quad drawn through the render interface and read back. The raster programs fetch point-sampled
// texels themselves; this settles whether the sampler path could have served them instead.
#include "program_fixture.hpp"
#include "tessera_test_shaders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace tessera_test;

constexpr uint32_t TextureSize = 4, TargetSize = 64, Magnification = TargetSize / TextureSize;

class SamplerFilterTest : public ProgramTest {
protected:
    // Draws the texture magnified over the whole target through the sampler; returns the target.
    std::vector<float> drawQuad(RenderTexture* texture, const RenderSampler* sampler) {
        const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, 1, 0, nullptr},
                                                {RenderDescriptorRangeType::SAMPLER, 1, 1, nullptr}};
        const RenderDescriptorSetDesc setDesc{ranges, 2, false, 0};
        auto set = device->createDescriptorSet(setDesc);
        auto layout = device->createPipelineLayout({nullptr, 0, &setDesc, 1});
        auto vertexShader = device->createShader(tessera_test_shader::sampled_quad_vert,
                                                 tessera_test_shader::sampled_quad_vertSize, "main",
                                                 RenderShaderFormat::SPIRV);
        auto pixelShader = device->createShader(tessera_test_shader::sampled_quad_frag,
                                                tessera_test_shader::sampled_quad_fragSize, "main",
                                                RenderShaderFormat::SPIRV);
        RenderGraphicsPipelineDesc pipelineDesc;
        pipelineDesc.pipelineLayout = layout.get();
        pipelineDesc.vertexShader = vertexShader.get();
        pipelineDesc.pixelShader = pixelShader.get();
        pipelineDesc.depthClipEnabled = true;
        pipelineDesc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
        pipelineDesc.renderTargetCount = 1;
        auto pipeline = device->createGraphicsPipeline(pipelineDesc);
        auto target = makeTexture(TargetSize, TargetSize, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET);
        const RenderTexture* colors[] = {target.get()};
        RenderFramebufferDesc fbDesc;
        fbDesc.colorAttachments = colors;
        fbDesc.colorAttachmentsCount = 1;
        auto framebuffer = device->createFramebuffer(fbDesc);
        EXPECT_TRUE(set && layout && pipeline && target && framebuffer);
        if (!(set && layout && pipeline && target && framebuffer)) return {};
        set->setTexture(0, texture, RenderTextureLayout::SHADER_READ);
        set->setSampler(1, sampler);

        list->begin();
        const RenderTextureBarrier barriers[] = {{target.get(), RenderTextureLayout::COLOR_WRITE},
                                                 {texture, RenderTextureLayout::SHADER_READ}};
        list->barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, barriers, 2);
        list->setFramebuffer(framebuffer.get());
        list->clearColor(0, {0.0f, 0.0f, 0.0f, 0.0f});
        list->setPipeline(pipeline.get());
        list->setGraphicsPipelineLayout(layout.get());
        list->setGraphicsDescriptorSet(set.get(), 0);
        const RenderViewport viewport{0, 0, float(TargetSize), float(TargetSize), 0, 1};
        const RenderRect scissor{0, 0, int32_t(TargetSize), int32_t(TargetSize)};
        list->setViewports(&viewport, 1);
        list->setScissors(&scissor, 1);
        list->drawInstanced(6, 1, 0, 0);
        list->end();
        submitAndWait(list.get());
        return readTexture(target.get(), TargetSize, TargetSize);
    }
};

TEST_F(SamplerFilterTest, NearestSamplersReadWholeTexelsOnThisDriver) {
    // Neighbouring texels differ in every channel, so any blend of two shows.
    std::vector<std::array<uint8_t, 4>> texels(TextureSize * TextureSize);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = {uint8_t((i & 1) ? 240 : 16), uint8_t((i & 2) ? 200 : 40), uint8_t(i * 16), uint8_t(255 - i * 8)};
    auto texture = makeTexture(TextureSize, TextureSize, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
    ASSERT_TRUE(texture);
    const auto byteOf = [](float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };

    // Every position of the nearest set (each pair of address modes, and the border one) gives
    // each target pixel the texel its centre lies in.
    for (size_t position = 0; position < Tessera::SamplerSet::count; ++position) {
        const std::vector<float> image = drawQuad(texture.get(), library->nearestSamplers.samplers[position].get());
        ASSERT_EQ(image.size(), size_t(TargetSize * TargetSize * 4));
        for (uint32_t y = 0; y < TargetSize; ++y)
            for (uint32_t x = 0; x < TargetSize; ++x) {
                const std::array<uint8_t, 4>& want = texels[(y / Magnification) * TextureSize + x / Magnification];
                for (uint32_t c = 0; c < 4; ++c)
                    ASSERT_EQ(byteOf(image[(y * TargetSize + x) * 4 + c]), want[c])
                        << "sampler " << position << " at " << x << "," << y << " channel " << c;
            }
    }
    // The linear set on the same quad blends across texel edges: the comparison above would see it.
    const std::vector<float> blended = drawQuad(texture.get(), library->linearSamplers.samplers[8].get());
    ASSERT_EQ(blended.size(), size_t(TargetSize * TargetSize * 4));
    const uint32_t edge = (Magnification - 1) * TargetSize * 4 + Magnification * 4;  // pixel (16, 15)
    EXPECT_NE(byteOf(blended[edge]), texels[0][0]);
    EXPECT_NE(byteOf(blended[edge]), texels[1][0]);
}

} // namespace
