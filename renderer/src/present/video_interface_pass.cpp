/*
 * Places the game's image in the window and draws it there with the chosen filter.
 * computeScreenRect fits the source size into the window, centred and with its aspect ratio kept,
 * and returns a viewport and scissor. draw picks program and sampler from the filtering mode,
 * stops if there is no valid rectangle, updates its cached descriptor set and records one
 * three-vertex draw.
 */
#include "tessera/present/video_interface_pass.hpp"

#include <cmath>

namespace Tessera {

namespace {

// Sent byte for byte as push constants, so field order and the 20-byte size must match the
// program's block.
struct VideoInterfaceCB {
    float videoResolution[2];
    float textureResolution[2];
    float gamma;
};
static_assert(sizeof(VideoInterfaceCB) == 20);

} // namespace

VideoInterfacePass::ScreenRect VideoInterfacePass::computeScreenRect(const strata::RenderSwapChain* swapChain,
                                                                     const VI& vi, float4 resolutionScale,
                                                                     uint32_t downsampleMultiplier,
                                                                     bool removeBlackBorders) {
    return computeScreenRect(swapChain->getWidth(), swapChain->getHeight(), vi, resolutionScale, downsampleMultiplier,
                             removeBlackBorders);
}

VideoInterfacePass::ScreenRect VideoInterfacePass::computeScreenRect(uint32_t windowWidth, uint32_t windowHeight,
                                                                     const VI& vi, float4 resolutionScale,
                                                                     uint32_t downsampleMultiplier,
                                                                     bool removeBlackBorders) {
    ScreenRect out;
    const VI::Size size = vi.screenSize();
    // With borders kept, a nominal 320 by 240 frame is fitted to the window; with borders removed,
    // the actual output size takes its place.
    const float viW = removeBlackBorders ? float(size.width) : 320.0f;
    const float viH = removeBlackBorders ? float(size.height) : 240.0f;
    const float m = float(downsampleMultiplier);
    const float srcW = resolutionScale.x * viW / m, srcH = resolutionScale.y * viH / m;
    const float winW = float(windowWidth), winH = float(windowHeight);
    // Before the game sets the video interface there is no image to place (and the ratios below
    // would be NaN).
    if (downsampleMultiplier == 0 || !(srcW > 0.0f && srcH > 0.0f && winW > 0.0f && winH > 0.0f)) return out;
    // The smaller of the two ratios is used, so the whole source fits. A 640x480 source is
    // narrower in shape than a 1280x720 window, so s = 720 / 480 = 1.5.
    const float s = (srcW / srcH < winW / winH) ? winH / srcH : winW / srcW;
    // Unit rectangles of the output map onto the window through the scaled source size.
    const float bX = srcW / viW, bY = srcH / viH;
    // The source is centred on the origin, scaled, then moved to the middle of the window. In that
    // example x at 0 lands on (0 - 320) * 1.5 + 640 = 160 and x at 1 on 1120, which leaves 160
    // pixels free on each side.
    const auto corner = [&](float ux, float uy, float& px, float& py) {
        px = (ux * viW * bX - srcW / 2.0f) * s + winW / 2.0f;
        py = (uy * viH * bY - srcH / 2.0f) * s + winH / 2.0f;
    };
    const VI::Rect image = vi.cropRectLeft(), scissor = vi.cropRectLeft();
    float x0, y0, x1, y1;
    corner(image.left, image.top, x0, y0);
    corner(image.right, image.bottom, x1, y1);
    out.viewport = {x0, y0, x1 - x0, y1 - y0, 0.0f, 1.0f};
    corner(scissor.left, scissor.top, x0, y0);
    corner(scissor.right, scissor.bottom, x1, y1);
    // The viewport takes a position and a size as floats, the scissor takes edges in whole pixels.
    out.scissor = {int32_t(std::lroundf(x0)), int32_t(std::lroundf(y0)), int32_t(std::lroundf(x1)),
                   int32_t(std::lroundf(y1))};
    out.valid = true;
    return out;
}

void VideoInterfacePass::draw(const VideoInterfaceDrawParams& params) {
    const ShaderLibrary* library = params.shaderLibrary;
    const ShaderRecord* record;
    const strata::RenderSampler* chosen;
    if (params.filtering == 0) {
        record = &library->videoInterfaceNearest;
        chosen = library->nearestSamplers.samplers[SamplerSet::border].get();
    } else if (params.filtering == 2) {
        record = &library->videoInterfacePixelScaling;
        chosen = library->linearSamplers.samplers[SamplerSet::border].get();
    } else {
        record = &library->videoInterfaceLinear;
        chosen = library->linearSamplers.samplers[SamplerSet::border].get();
    }
    const VI::Size size = params.vi.screenSize();
    const ScreenRect rect = computeScreenRect(params.swapChain, params.vi, params.resolutionScale,
                                              params.downsampleMultiplier, params.removeBlackBorders);
    // No output size yet (the game has not set the video interface): nothing to show.
    if (!rect.valid || size.width == 0 || size.height == 0 || params.downsampleMultiplier == 0) return;
    // The sampler is given when the set is built, so a filter change that brings another sampler
    // needs a new set; otherwise the set is kept between draws.
    if (!descriptorSet || chosen != sampler) {
        auto made = std::make_unique<VideoInterfaceDescriptorSet>(params.device, chosen);
        descriptorSet = std::move(made);
        sampler = chosen;
    }
    // Written on each draw, because the kept set may still name the previous texture.
    descriptorSet->descriptorSet->setTexture(descriptorSet->input, params.texture,
                                             strata::RenderTextureLayout::SHADER_READ);
    strata::RenderCommandList* list = params.commandList;
    list->setViewports(&rect.viewport, 1);
    list->setScissors(&rect.scissor, 1);
    const float m = float(params.downsampleMultiplier);
    const VideoInterfaceCB push{{float(size.width) * params.resolutionScale.x / m,
                                 float(size.height) * params.resolutionScale.y / m},
                                {float(params.textureWidth), float(params.textureHeight)},
                                params.vi.gamma()};
    list->setPipeline(record->pipeline.get());
    list->setGraphicsPipelineLayout(record->pipelineLayout.get());
    list->setGraphicsDescriptorSet(descriptorSet->descriptorSet.get(), 0);
    list->setGraphicsPushConstants(0, &push, 0, sizeof(push));
    // No vertex buffer is bound: the vertex program has to make the three corners itself.
    list->setVertexBuffers(0, nullptr, 0, nullptr);
    list->drawInstanced(3, 1, 0, 0);
}

} // namespace Tessera
