// Whether the software driver honours a nearest sampler: one texture, the renderer's own samplers,
// one quad drawn through the render interface and read back; and how it reads an element of a
// texture array, which is where the raster programs' reads went wrong.
#include "program_fixture.hpp"
#include "tessera_test_shaders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

using namespace tessera_test;

constexpr uint32_t TextureSize = 4, TargetSize = 64, Magnification = TargetSize / TextureSize;

class SamplerFilterTest : public ProgramTest {
protected:
    // Draws the texture magnified over the whole target through the sampler; returns the target.
    // With `read` set, the texture is one of an array of four, at the slot and read as `read` says;
    // the other slots hold a texture of one black texel.
    enum Mode : uint32_t { Sample = 0, FetchAtQueriedSize = 1, FetchAtFixedSize = 2 };
    struct ArrayRead {
        uint32_t slot, mode;
    };
    std::vector<float> drawQuad(RenderTexture* texture, const RenderSampler* sampler, bool immutable,
                                std::optional<ArrayRead> read = std::nullopt) {
        const RenderSampler* linear[] = {library->linearSamplers.samplers[0].get()};
        const RenderSampler* chosen[] = {sampler};
        const RenderDescriptorRange ranges[] = {{RenderDescriptorRangeType::TEXTURE, read ? 4u : 1u, 0, nullptr},
                                                {RenderDescriptorRangeType::SAMPLER, 1, 1, linear},
                                                {RenderDescriptorRangeType::SAMPLER, 1, 2, immutable ? chosen : nullptr},
                                                {RenderDescriptorRangeType::STRUCTURED_BUFFER, 1, 3, nullptr}};
        const RenderDescriptorSetDesc setDesc{ranges, read ? 4u : 3u, false, 0};
        auto set = device->createDescriptorSet(setDesc);
        auto layout = device->createPipelineLayout({nullptr, 0, &setDesc, 1});
        auto vertexShader = device->createShader(tessera_test_shader::sampled_quad_vert,
                                                 tessera_test_shader::sampled_quad_vertSize, "main",
                                                 RenderShaderFormat::SPIRV);
        auto pixelShader =
            read ? device->createShader(tessera_test_shader::sampled_array_frag,
                                        tessera_test_shader::sampled_array_fragSize, "main", RenderShaderFormat::SPIRV)
                 : device->createShader(tessera_test_shader::sampled_quad_frag,
                                        tessera_test_shader::sampled_quad_fragSize, "main", RenderShaderFormat::SPIRV);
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
        const uint32_t textureCount = read ? 4u : 1u;
        const uint32_t black = 0xFF000000u;
        auto other = makeTexture(1, 1, RenderFormat::R8G8B8A8_UNORM, 0, &black);
        const uint32_t words[2] = {read ? read->slot : 0u, read ? read->mode : 0u};
        auto slotBuffer = makeBuffer(sizeof(words), RenderHeapType::UPLOAD, RenderBufferFlag::UNORDERED_ACCESS, words);
        for (uint32_t slot = 0; slot < (read ? 4u : 1u); ++slot)
            set->setTexture(slot, read && slot != read->slot ? other.get() : texture, RenderTextureLayout::SHADER_READ);
        if (read) {
            const RenderBufferStructuredView view{4, 0};
            set->setBuffer(textureCount + 2, slotBuffer.get(), 0, &view);
        }
        if (!immutable) set->setSampler(textureCount + 1, sampler);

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

// Neighbouring texels differ in every channel, so any blend of two, or a texel from the wrong place,
// shows.
std::vector<std::array<uint8_t, 4>> distinctTexels() {
    std::vector<std::array<uint8_t, 4>> texels(TextureSize * TextureSize);
    for (uint32_t i = 0; i < texels.size(); ++i)
        texels[i] = {uint8_t((i & 1) ? 240 : 16), uint8_t((i & 2) ? 200 : 40), uint8_t(i * 16), uint8_t(255 - i * 8)};
    return texels;
}

uint8_t byteOf(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Target pixels that do not hold the texel their centre lies in.
size_t wrongPixels(const std::vector<float>& image, const std::vector<std::array<uint8_t, 4>>& texels) {
    if (image.size() != size_t(TargetSize * TargetSize * 4)) return TargetSize * TargetSize;
    size_t wrong = 0;
    for (uint32_t y = 0; y < TargetSize; ++y)
        for (uint32_t x = 0; x < TargetSize; ++x) {
            const std::array<uint8_t, 4>& want = texels[(y / Magnification) * TextureSize + x / Magnification];
            bool same = true;
            for (uint32_t c = 0; c < 4; ++c) same = same && byteOf(image[(y * TargetSize + x) * 4 + c]) == want[c];
            wrong += !same;
        }
    return wrong;
}

// The driver serves a nearest sampler as it should: each of the renderer's nearest samplers, bound
// or immutable as the raster sets hold them, reads whole texels; a linear one blends.
TEST_F(SamplerFilterTest, NearestSamplersReadWholeTexels) {
    const std::vector<std::array<uint8_t, 4>> texels = distinctTexels();
    auto texture = makeTexture(TextureSize, TextureSize, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
    ASSERT_TRUE(texture);
    for (const bool immutable : {false, true})
        for (size_t position = 0; position < Tessera::SamplerSet::count; ++position)
            EXPECT_EQ(wrongPixels(drawQuad(texture.get(), library->nearestSamplers.samplers[position].get(), immutable),
                                  texels),
                      0u)
                << (immutable ? "immutable " : "bound ") << "sampler " << position;
    const std::vector<float> blended = drawQuad(texture.get(), library->linearSamplers.samplers[8].get(), false);
    ASSERT_EQ(blended.size(), size_t(TargetSize * TargetSize * 4));
    const uint32_t edge = (Magnification - 1) * TargetSize * 4 + Magnification * 4;  // pixel (16, 15)
    EXPECT_NE(byteOf(blended[edge]), texels[0][0]);
    EXPECT_NE(byteOf(blended[edge]), texels[1][0]);
}

// What does go wrong is reading one element of a texture array, as the raster programs read a tile's
// slot: fetching a texel at integer coordinates reads the slot's texture, but on the software driver
// a sampled read is scaled by another element's size and a size query answers with the first
// element's, so the raster programs fetch point-sampled texels and never ask a size. Elsewhere both
// reads must be right; on the software driver the test is skipped, naming what it still sees.
TEST_F(SamplerFilterTest, TextureArrayElementsAreReadAtTheirOwnSlot) {
    const std::vector<std::array<uint8_t, 4>> texels = distinctTexels();
    auto texture = makeTexture(TextureSize, TextureSize, RenderFormat::R8G8B8A8_UNORM, 0, texels.data());
    ASSERT_TRUE(texture);
    const RenderSampler* nearest = library->nearestSamplers.samplers[8].get();
    // Fetches without a size query: the slot's own texels wherever the texture sits.
    for (const uint32_t slot : {0u, 2u})
        EXPECT_EQ(wrongPixels(drawQuad(texture.get(), nearest, true, ArrayRead{slot, FetchAtFixedSize}), texels), 0u)
            << "fetched from slot " << slot;
    struct Read {
        const char* name;
        uint32_t slot, mode;
    };
    std::string faults;
    for (const Read& r : {Read{"sampled from slot 0", 0, Sample}, Read{"sampled from slot 2", 2, Sample},
                          Read{"fetched at the queried size of slot 2", 2, FetchAtQueriedSize}}) {
        const size_t wrong = wrongPixels(drawQuad(texture.get(), nearest, true, ArrayRead{r.slot, r.mode}), texels);
        if (wrong != 0) faults += std::string(faults.empty() ? "" : "; ") + r.name + ": " + std::to_string(wrong) + " pixels wrong";
    }
    VkPhysicalDeviceDriverProperties driver{};
    driver.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES;
    VkPhysicalDeviceProperties2 properties{};
    properties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2;
    properties.pNext = &driver;
    vkGetPhysicalDeviceProperties2(vulkanDevice->physicalDevice, &properties);
    if (driver.driverID == VK_DRIVER_ID_MESA_LLVMPIPE && !faults.empty())
        GTEST_SKIP() << "the software driver misreads texture array elements (" << faults << ")";
    EXPECT_TRUE(faults.empty()) << faults;
}

} // namespace
