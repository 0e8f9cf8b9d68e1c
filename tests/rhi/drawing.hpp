// A 64 x 64 RGBA8 target with a framebuffer, and a pipeline that draws one flat-coloured triangle
// over its upper-left half.
#pragma once

#include "strata/rhi.hpp"

#include <memory>

namespace strata_test {

constexpr uint32_t TargetSize = 64;

strata::RenderTextureDesc targetDesc(uint32_t flags);
strata::RenderBufferDesc bufferDesc(uint64_t size, strata::RenderHeapType heap, uint32_t flags);

struct TriangleScene {
    explicit TriangleScene(strata::RenderDevice& device);
    bool valid() const;
    // Moves the target to colour writing, clears it to black and draws the triangle.
    void record(strata::RenderCommandList& list, const float color[4]);

    std::unique_ptr<strata::RenderTexture> texture;
    std::unique_ptr<strata::RenderFramebuffer> framebuffer;
    std::unique_ptr<strata::RenderShader> vertexShader;
    std::unique_ptr<strata::RenderShader> pixelShader;
    std::unique_ptr<strata::RenderPipelineLayout> layout;
    std::unique_ptr<strata::RenderPipeline> pipeline;
    std::unique_ptr<strata::RenderBuffer> vertices;
    std::unique_ptr<strata::RenderBuffer> indices;
    strata::RenderInputSlot slot{0, 8, strata::RenderInputSlotClassification::PER_VERTEX_DATA};
};

} // namespace strata_test
