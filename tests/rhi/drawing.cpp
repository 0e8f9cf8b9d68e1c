/*
 * Supplies the tests with short texture and buffer descriptions and with a scene that draws one
 * indexed triangle. The scene's constructor creates the GPU objects and fills the vertex and index
 * buffers; it reports no failure itself, so valid() is to be checked before record(). Recording
 * only adds commands to the caller's list: beginning, ending and submitting it stay with the
 * caller, and the scene must outlive the GPU's work on it.
 */
#include "drawing.hpp"

#include "strata_test_shaders.hpp"

#include <cstring>

using namespace strata;

namespace strata_test {

RenderTextureDesc targetDesc(uint32_t flags) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = TargetSize;
    desc.height = TargetSize;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = RenderFormat::R8G8B8A8_UNORM;
    desc.flags = flags;
    return desc;
}

RenderBufferDesc bufferDesc(uint64_t size, RenderHeapType heap, uint32_t flags) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    desc.flags = flags;
    return desc;
}

TriangleScene::TriangleScene(RenderDevice& device) {
    texture = device.createTexture(targetDesc(RenderTextureFlag::RENDER_TARGET | RenderTextureFlag::UNORDERED_ACCESS));
    // The description points at this local array, so it can be used only inside the constructor.
    const RenderTexture* colors[] = {texture.get()};
    RenderFramebufferDesc fbDesc;
    fbDesc.colorAttachments = colors;
    fbDesc.colorAttachmentsCount = 1;
    framebuffer = device.createFramebuffer(fbDesc);

    vertexShader = device.createShader(triangle_vert, triangle_vertSize, "main", RenderShaderFormat::SPIRV);
    pixelShader = device.createShader(triangle_frag, triangle_fragSize, "main", RenderShaderFormat::SPIRV);
    RenderPushConstantRange colorRange;
    // Four floats of colour. record() passes a bare pointer without a size, so its argument must
    // really hold 16 bytes.
    colorRange.size = 16;
    colorRange.stageFlags = RenderShaderStageFlag::PIXEL;
    layout = device.createPipelineLayout({&colorRange, 1, nullptr, 0});
    RenderInputElement position{"POSITION", 0, 0, RenderFormat::R32G32_FLOAT, 0, 0};
    RenderGraphicsPipelineDesc pipelineDesc;
    pipelineDesc.pipelineLayout = layout.get();
    pipelineDesc.vertexShader = vertexShader.get();
    pipelineDesc.pixelShader = pixelShader.get();
    pipelineDesc.depthClipEnabled = true;
    pipelineDesc.renderTargetFormat[0] = RenderFormat::R8G8B8A8_UNORM;
    pipelineDesc.renderTargetCount = 1;
    pipelineDesc.inputSlots = &slot;
    pipelineDesc.inputSlotsCount = 1;
    pipelineDesc.inputElements = &position;
    pipelineDesc.inputElementsCount = 1;
    pipeline = device.createGraphicsPipeline(pipelineDesc);

    // The long edge runs from (1, -1) to (-1, 1), the target's diagonal: pixel (0, 0) takes the
    // colour and pixel (63, 63) keeps the black of the clear.
    const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
    const uint16_t triangle[] = {0, 1, 2};
    vertices = device.createBuffer(bufferDesc(sizeof(corners), RenderHeapType::UPLOAD, RenderBufferFlag::VERTEX));
    indices = device.createBuffer(bufferDesc(sizeof(triangle), RenderHeapType::UPLOAD, RenderBufferFlag::INDEX));
    // A buffer that could not be created is not mapped; valid() then returns false.
    if (vertices && indices) {
        std::memcpy(vertices->map(), corners, sizeof(corners));
        vertices->unmap();
        std::memcpy(indices->map(), triangle, sizeof(triangle));
        indices->unmap();
    }
}

bool TriangleScene::valid() const { return texture && framebuffer && pipeline && vertices && indices; }

void TriangleScene::record(RenderCommandList& list, const float color[4]) {
    // The target is left in COLOR_WRITE, so a caller that reads it afterwards needs a barrier of
    // its own.
    RenderTextureBarrier toColor{texture.get(), RenderTextureLayout::COLOR_WRITE};
    list.barriers(RenderBarrierStage::GRAPHICS, nullptr, 0, &toColor, 1);
    list.setFramebuffer(framebuffer.get());
    list.clearColor(0, {0.0f, 0.0f, 0.0f, 1.0f});
    RenderViewport viewport{0, 0, float(TargetSize), float(TargetSize), 0, 1};
    RenderRect scissor{0, 0, int32_t(TargetSize), int32_t(TargetSize)};
    list.setViewports(&viewport, 1);
    list.setScissors(&scissor, 1);
    list.setPipeline(pipeline.get());
    list.setGraphicsPipelineLayout(layout.get());
    list.setGraphicsPushConstants(0, color);
    RenderVertexBufferView vertexView{vertices.get(), 0};
    list.setVertexBuffers(0, &vertexView, 1, &slot);
    // Three 16-bit indices take 6 bytes; the size and R16_UINT must change together with the
    // triangle array in the constructor.
    RenderIndexBufferView indexView{indices.get(), 0, 6, RenderFormat::R16_UINT};
    list.setIndexBuffer(&indexView);
    list.drawIndexedInstanced(3, 1, 0, 0, 0);
}

} // namespace strata_test
