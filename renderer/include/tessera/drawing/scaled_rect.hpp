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

} // namespace Tessera
