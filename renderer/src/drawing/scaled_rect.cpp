/*
 * Maps console-pixel rectangles and viewports to target pixels, scaling horizontal distances about
 * an anchor so that content can keep its proportions on a wider target. Edges with an origin are
 * also snapped to a grid derived from the vertical scale. For projections, the viewport becomes a
 * clip rectangle, a test decides whether it fills the drawn width, and the result passes through
 * the viewport scaling to give whole-pixel bounds. Nothing is kept between calls.
 */
#include "tessera/drawing/scaled_rect.hpp"

#include "tessera/math/rounding.hpp"

#include <algorithm>
#include <cmath>

namespace Tessera {

namespace {

bool anchored(uint16_t origin) { return origin < NoOrigin; }

// The anchor in console pixels: the origin's place blended from the centre by the weight.
float anchorOf(uint16_t origin, uint32_t nativeWidth, float weight) {
    const int32_t width = int32_t(nativeWidth);
    if (!anchored(origin)) return float(width / 2);
    // The product is divided as an integer, so its fraction is lost before blending. Width 320,
    // origin 0 and weight 0.5 give 0 + 160 * 0.5 = 80; origin 512 gives 160 at any weight.
    return float(width * int32_t(origin) / 1024) * weight + float(width / 2) * (1.0f - weight);
}

// A coordinate moved away from its anchor by the aspect factor, in target pixels.
float widened(int32_t coordinate, float anchor, float aspect, float scale) {
    // With anchor 160, aspect 0.75 and scale 2, coordinate 0 lands on 80, while coordinate 160
    // stays on its anchor at 320.
    return ((float(coordinate) - anchor) * aspect + anchor) * scale;
}

} // namespace

strata::RenderRect scaledRectangle(const FixedRect& rect, float2 resolutionScale, uint32_t nativeWidth,
                                   int32_t misalignment, uint16_t leftOrigin, uint16_t rightOrigin, float aspect,
                                   float originWeight) {
    if (rect.isNull()) return {};
    // Rectangles snap to whole anchors.
    const auto anchor = [&](uint16_t origin) {
        return anchored(origin) ? float(roundToLong(anchorOf(origin, nativeWidth, originWeight)))
                                : anchorOf(origin, nativeWidth, originWeight);
    };
    strata::RenderRect out;
    out.left = int32_t(std::floor(widened(rect.left(1), anchor(leftOrigin), aspect, resolutionScale.x)));
    out.right = int32_t(std::ceil(widened(rect.right(1), anchor(rightOrigin), aspect, resolutionScale.x)));
    out.top = int32_t(roundToLong(float(rect.top(1)) * resolutionScale.y));
    out.bottom = int32_t(roundToLong(float(rect.bottom(1)) * resolutionScale.y));
    // Anchored edges land on the grid of whole console pixels; below half a target pixel per
    // console pixel that grid is every target pixel.
    const int32_t grid = std::max<int32_t>(int32_t(roundToLong(resolutionScale.y)), 1);
    // Remainder and misalignment are both subtracted: 103 with grid 4 and misalignment 1 becomes
    // 103 - (3 + 1) = 99. The remainder takes the edge's sign, so with no misalignment -3 on grid
    // 2 moves toward zero, to -2.
    if (anchored(leftOrigin)) out.left -= out.left % grid + misalignment;
    if (anchored(rightOrigin)) out.right -= out.right % grid + misalignment;
    return out;
}

strata::RenderViewport scaledViewport(const FixedRect& rect, float2 resolutionScale, uint32_t nativeWidth,
                                      uint16_t leftOrigin, uint16_t rightOrigin, float aspect, float originWeight,
                                      float misalignment) {
    const auto edge = [&](int32_t coordinate, uint16_t origin) {
        const float anchor = anchored(origin) ? anchorOf(origin, nativeWidth, originWeight) : float(nativeWidth) * 0.5f;
        float x = roundFloat(widened(coordinate, anchor, aspect, resolutionScale.x));
        // The step is the unrounded vertical scale, so it can be fractional, unlike the integer
        // grid in scaledRectangle.
        if (anchored(origin)) x -= remainderOf(x, resolutionScale.y) + misalignment;
        return x;
    };
    const float x0 = edge(rect.left(1), leftOrigin), x1 = edge(rect.right(1), rightOrigin);
    const float y0 = roundFloat(float(rect.top(1)) * resolutionScale.y);
    const float y1 = roundFloat(float(rect.bottom(1)) * resolutionScale.y);
    return {x0, y0, x1 - x0, y1 - y0, 0.0f, 1.0f};
}

// Corners are translate - ratio * scale, in quarter pixels: translate 160 and scale 160 give 0 for
// ratio 1 and 1280 for ratio -1. The signs of ratio and scale can swap corners, hence the sorting
// at the end.
FixedRect viewportClipRect(const RSPViewport& viewport, const std::array<int16_t, 4>& clipRatios) {
    const auto corner = [&](float translate, int16_t ratio, float scale) {
        return int32_t(roundToLong((translate - float(ratio) * scale) * 4.0f));
    };
    const int32_t x0 = corner(viewport.translate.x, clipRatios[0], viewport.scale.x);
    const int32_t y0 = corner(viewport.translate.y, clipRatios[1], viewport.scale.y);
    const int32_t x1 = corner(viewport.translate.x, clipRatios[2], viewport.scale.x);
    const int32_t y1 = corner(viewport.translate.y, clipRatios[3], viewport.scale.y);
    return FixedRect::fromCoordinates(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
}

// The visible part must span the drawn area from side to side and be wider than tall. An origin
// rules this out, because anchored content must not be stretched.
bool coversFullWidth(const FixedRect& scissor, const FixedRect& clipRect, const FixedRect& drawnArea, uint16_t origin) {
    const FixedRect covered = FixedRect::intersection(scissor, clipRect);
    return !covered.isEmpty() && covered.ulx <= drawnArea.ulx && covered.lrx >= drawnArea.lrx && origin == NoOrigin &&
           covered.width(1, 1) > covered.height(1, 1);
}

// A drawn area within 10% of the console's ratio gets the correction: 320x240 with ratios 4:3 and
// 16:9 gives 0.75. A 240x240 area is 25% off and keeps 1.
float pairAspectFactor(const FixedRect& drawnArea, float consoleAspectRatio, float targetAspectRatio) {
    const float width = float(drawnArea.width(0, 1)), height = float(drawnArea.height(0, 1));
    // An empty area gives an infinite or undefined ratio, which fails the comparison.
    if (std::fabs(width / height / consoleAspectRatio - 1.0f) < 0.1f) return consoleAspectRatio / targetAspectRatio;
    return 1.0f;
}

ProjectionPlacement placeProjection(const PairFrame& frame, const FixedRect& scissor, const FixedRect& drawnArea,
                                    const RSPViewport& viewport, const std::array<int16_t, 4>& clipRatios,
                                    uint16_t origin) {
    const FixedRect clip = viewportClipRect(viewport, clipRatios);
    // Clip space is 2 units wide, so one target pixel is 2 / targetWidth and half of one is 1 /
    // targetWidth.
    const float halfPixel = 1.0f / frame.targetWidth;
    ProjectionPlacement out;
    if (coversFullWidth(scissor, clip, drawnArea, origin)) {
        out = {1.0f, 1.0f, halfPixel, {}};
    } else {
        // Half of the width a widened target adds on each side.
        const float margin = (frame.targetWidth - frame.scale.y * float(frame.nativeWidth)) / 2.0f;
        out.screenScaleX = frame.scale.y / frame.scale.x;
        out.aspectFactor = frame.aspectFactor;
        // For a 1280-pixel target, vertical scale 3 and native width 320, the margin is 160.
        // Origin 0 at weight 1 then shifts by -160 / 640 = -0.25, and origin 512 by nothing.
        out.offsetX = anchored(origin) ? margin * frame.originWeight * (float(origin) / 512.0f - 1.0f) /
                                                 (frame.targetWidth / 2.0f) +
                                             halfPixel
                                       : halfPixel;
    }
    const strata::RenderViewport v = scaledViewport(clip, frame.scale, frame.nativeWidth, origin, origin,
                                                    out.aspectFactor, frame.originWeight, 0.0f);
    out.viewportBounds = {int32_t(std::floor(v.x)), int32_t(std::floor(v.y)), int32_t(std::ceil(v.x + v.width)),
                          int32_t(std::ceil(v.y + v.height))};
    return out;
}

} // namespace Tessera
