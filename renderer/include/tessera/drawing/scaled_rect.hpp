#pragma once
// Rectangles and viewports of the console's frame in the render target's pixels: scaled by the
// resolution, widened about their horizontal anchors for wider targets, and snapped to the
// target's pixel grid where they are anchored to an edge.
#include "strata/rhi.hpp"
#include "tessera/base/fixed_rect.hpp"
#include "tessera/math/vector.hpp"
#include "tessera/workload/draw_records.hpp"

#include <array>

#include <cstdint>

namespace Tessera {

// Horizontal origins 0-0x7FF anchor at origin / 1024 of the framebuffer width; 0x800 and above
// anchor nothing.
constexpr uint16_t NoOrigin = 0x800;

// Null rectangles give {0, 0, 0, 0}. `misalignment` is the target's horizontal misalignment in
// target pixels.
strata::RenderRect scaledRectangle(const FixedRect& rect, float2 resolutionScale, uint32_t nativeWidth,
                                   int32_t misalignment, uint16_t leftOrigin, uint16_t rightOrigin, float aspect,
                                   float originWeight);

strata::RenderViewport scaledViewport(const FixedRect& rect, float2 resolutionScale, uint32_t nativeWidth,
                                      uint16_t leftOrigin, uint16_t rightOrigin, float aspect, float originWeight,
                                      float misalignment);

// The rectangle a viewport's clip ratios reach, in quarter pixels.
FixedRect viewportClipRect(const RSPViewport& viewport, const std::array<int16_t, 4>& clipRatios);

// Whether a projection's drawing spans the pair's drawn area from side to side and is wider than
// tall, without an origin: such scenes fill a widened target instead of keeping the console's
// aspect.
bool coversFullWidth(const FixedRect& scissor, const FixedRect& clipRect, const FixedRect& drawnArea, uint16_t origin);

// The factor that keeps a pair's content at the console's aspect in the target: the ratio of the
// two aspects when the drawn area has the console's shape (within 10%), else 1.
float pairAspectFactor(const FixedRect& drawnArea, float consoleAspectRatio, float targetAspectRatio);

// A pair's target against the console's frame: the resolution scale, the console's width, the
// target's width H0 = scale.x x nativeWidth, the pair aspect factor and the origin weight.
struct PairFrame {
    float2 scale;
    uint32_t nativeWidth = 0;
    float targetWidth = 0.0f;
    float aspectFactor = 1.0f;
    float originWeight = 0.0f;
};

// How a projection's draws are placed: the horizontal screen scale, the aspect factor of its
// vertices, the horizontal screen offset and the viewport bounds {left, top, right, bottom} that
// perspective and orthographic scissors are clamped to.
struct ProjectionPlacement {
    float screenScaleX = 1.0f;
    float aspectFactor = 1.0f;
    float offsetX = 0.0f;
    std::array<int32_t, 4> viewportBounds{};
};

// For a perspective or orthographic projection with viewport `viewport` (its clip ratios and
// horizontal origin), scissor `scissor`, in a pair whose drawn area is `drawnArea`.
ProjectionPlacement placeProjection(const PairFrame& frame, const FixedRect& scissor, const FixedRect& drawnArea,
                                    const RSPViewport& viewport, const std::array<int16_t, 4>& clipRatios,
                                    uint16_t origin);

} // namespace Tessera
