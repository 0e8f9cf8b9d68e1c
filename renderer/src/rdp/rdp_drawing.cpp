/*
 * Turns rectangle and raw triangle commands into vertices on the current draw call and decides
 * when the open framebuffer pair has to close. Both kinds go through beginDrawing, which applies
 * pending image changes and selects the projection; then attributes are checked, vertices
 * appended, and the pair's drawn areas widened. Rectangles also widen the sampled bounds of their
 * tiles. The colorImageChanged and depthImageChanged flags link it together: a sampling check or
 * an image setter raises them, and checkFramebufferPair clears them once a new pair exists.
 * Rectangle coordinates are in quarter pixels.
 */
#include "tessera/rdp/rdp.hpp"

#include "tessera/state/state.hpp"

#include "base/saturate.hpp"

#include <algorithm>
#include <cmath>

namespace Tessera {

namespace {

constexpr uint32_t DepthUpdateBit = 0x20;
constexpr uint32_t FillOrCopyBit = 1u << 21;
constexpr uint32_t CopyCycle = 2;

uint32_t cycleType(const WordPair& otherMode) { return (otherMode.H >> 20) & 3; }

// The flush reasons a closed pair keeps.
constexpr uint32_t SamplesColorImage = 1, SamplesDepthImage = 2, ColorImageChanged = 3, DepthImageChanged = 4;

// Whether the rows [top, bottom) of an image overlap RDRAM [start, end).
bool rowsOverlap(uint64_t address, uint64_t rowBytes, const FixedRect& area, uint64_t start, uint64_t end) {
    // Both row values are clamped at zero before the unsigned multiply, because a negative row
    // would wrap to a huge address.
    const int64_t top = area.top(0), bottom = area.bottom(1);
    const uint64_t a = address + rowBytes * uint64_t(std::max<int64_t>(top, 0));
    const uint64_t b = a + rowBytes * uint64_t(std::max<int64_t>(bottom - top, 0));
    return a < end && b > start;
}

// Texture coordinate after `pixels` pixels at `step` (5.10) from `start` (10.5), in texels.
float stepCoordinate(int32_t pixels, int16_t step, int16_t start) {
    // Both terms are brought to 1/4096 texel, and the shift leaves 1/32. With start 64 (2 texels),
    // step 1024 (1 texel) and 3 pixels: 12288 + 8192 = 20480, >> 7 = 160, / 32 = 5 texels.
    return float((int64_t(pixels) * 4 * step + 128 * int64_t(start)) >> 7) / 32.0f;
}

} // namespace

void RDP::checkFramebufferPair() {
    if (!colorImageChanged && !depthImageChanged) return;
    Workload* workload = state->workload;
    // With no workload the flags stay raised, so the change is picked up by the first call that
    // has one.
    if (!workload) return;
    // Queued triangles belong to the old images, so they are flushed before that pair ends and the
    // new one is added.
    state->flush();
    state->endFramebufferPair(colorImageChanged ? ColorImageChanged : DepthImageChanged);
    workload->addFramebufferPair(colorImage.address, colorImage.fmt, colorImage.siz, colorImage.width,
                                 depthImageAddress);
    colorImageChanged = false;
    depthImageChanged = false;
    markChanged(DrawAttribute::FramebufferPair);
}

// Closes the open pair when a load is about to read [start, end) from memory the pair has drawn
// to. The changed flag is raised even though the image itself is the same, which makes the next
// checkFramebufferPair open a fresh pair for later drawing.
void RDP::checkFramebufferPairSampling(uint64_t start, uint64_t end) {
    Workload* workload = state->workload;
    if (!workload || workload->fbPairCount == 0) return;
    const FramebufferPair& pair = workload->fbPairs[workload->currentFramebufferPairIndex()];
    if (pair.drawRect.isEmpty()) return;
    const uint64_t width = pair.colorWidth;
    auto close = [&]() {
        state->flush();
        state->endFramebufferPair(colorImageChanged ? SamplesColorImage : SamplesDepthImage);
    };
    // Bytes per row follow from the size code: 320 pixels at size 2 give (320 << 2) >> 1 = 640.
    if (rowsOverlap(pair.colorAddress, (width << pair.colorSiz) >> 1, pair.drawRect, start, end)) {
        colorImageChanged = true;
        close();
        return;
    }
    // Depth counts only if the pair wrote it. Its rows are two bytes per pixel at the colour
    // image's width.
    if (pair.depthUpdate && !pair.depthRect.isEmpty() &&
        rowsOverlap(pair.depthAddress, 2 * width, pair.depthRect, start, end)) {
        depthImageChanged = true;
        close();
    }
}

int32_t RDP::applyOrigin(int32_t coordinate, uint16_t origin) const {
    // From 0x800 up the origin means none. Below that it moves the coordinate by a share of the
    // image width: origin 0x200 at width 320 adds 320 * 512 / 256 = 640 quarter pixels, or 160
    // pixels.
    if (origin >= 0x800) return coordinate;
    return int32_t(int64_t(coordinate) + int64_t(colorImage.width) * origin / 256);
}

void RDP::fillRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry) { fillRectAligned(ulx, uly, lrx, lry, rectAlign); }

void RDP::fillRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, const RectAlignment& alignment) {
    // Only reversed corners are dropped here. Equal ones must pass, since in fill and copy modes
    // they still cover a pixel once the lower-right corner is raised.
    if (lrx < ulx || lry < uly) return;
    // Fill and copy modes include the lower-right pixel.
    if (otherMode.H & FillOrCopyBit) {
        lrx |= 3;
        lry |= 3;
    }
    drawRect(ulx, uly, lrx, lry, 0, 0, 0, 0, false, alignment);
}

void RDP::setRectTexture(uint8_t tile, uint8_t levels) {
    DrawCall& call = state->drawCall;
    // An unchanged tile and level count must not mark the texture, or every call would look like
    // an attribute change.
    if (call.textureOn == 1 && call.textureTile == tile && call.textureLevels == levels) return;
    call.textureOn = 1;
    call.textureTile = tile;
    call.textureLevels = levels;
    markChanged(DrawAttribute::Texture);
}

void RDP::texRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t, int16_t dsdx,
                  int16_t dtdy, bool flip) {
    texRectAligned(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, rectAlign);
}

void RDP::texRectAligned(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, uint8_t tile, int16_t s, int16_t t,
                         int16_t dsdx, int16_t dtdy, bool flip, const RectAlignment& alignment) {
    setRectTexture(tile & 7, 1);
    if (cycleType(otherMode) == CopyCycle) {
        // Copy mode writes four texels per step.
        lrx |= 3;
        lry |= 3;
        // The step is given for four texels, so a quarter of it is the step per pixel: 4096
        // becomes 1024, one texel.
        dsdx = int16_t(dsdx >> 2);
    }
    drawRect(ulx, uly, lrx, lry, s, t, dsdx, dtdy, flip, alignment);
}

// Call before appending any vertices: it settles the pair and the projection they belong to.
// Returns null when there is no workload, and callers then draw nothing.
FramebufferPair* RDP::beginDrawing(uint32_t kind) {
    Workload* workload = state->workload;
    if (!workload) return nullptr;
    checkFramebufferPair();
    FramebufferPair& pair = state->currentFramebufferPair();
    if (!pair.lastProjectionIs(0, kind)) {
        // Triangles queued under the previous projection are flushed before the new one is
        // appended, so they stay with the old one.
        state->flush();
        pair.appendProjection(0, kind);
    }
    return &pair;
}

// Grows the areas that checkFramebufferPairSampling later tests. The scissor is merged even if
// nothing drawn falls inside it; the depth area grows only while depth updates are on. Callers
// check first that the scissor is not null.
void RDP::widenDrawAreas(FramebufferPair& pair, const FixedRect& drawn) {
    const FixedRect& scissor = scissorStack.current().rect;
    pair.scissorRect.merge(scissor);
    const FixedRect inside = FixedRect::intersection(scissor, drawn);
    if (inside.isNull()) return;
    pair.drawRect.merge(inside);
    if (otherMode.L & DepthUpdateBit) pair.depthRect.merge(inside);
}

void RDP::drawRect(int32_t ulx, int32_t uly, int32_t lrx, int32_t lry, int16_t s, int16_t t, int16_t dsdx,
                   int16_t dtdy, bool flip, const RectAlignment& alignment) {
    if (otherMode.H & FillOrCopyBit) {
        // Rounds the upper-left corner down to a whole pixel, the counterpart of the callers' | 3
        // on the lower right: 5 to 9 becomes 4 to 11, two full pixels.
        ulx &= ~3;
        uly &= ~3;
    }
    ulx += alignment.offsetLeft;
    uly += alignment.offsetTop;
    lrx += alignment.offsetRight;
    lry += alignment.offsetBottom;
    const FixedRect& scissor = scissorStack.current().rect;
    if (state->fixRectLR && !scissor.isNull()) {
        // Games end rectangles a pixel short of the scissor, which leaves a seam when upscaled.
        if (std::abs(int64_t(scissor.lrx) - lrx) < 5 && scissor.lrx > ulx) lrx = scissor.lrx;
        // The window is four quarter pixels either way: against a scissor edge of 1280, 1276 snaps
        // and 1275 stays. The second test keeps the snap from reversing the rectangle.
        if (std::abs(int64_t(scissor.lry) - lry) < 5 && scissor.lry > uly) lry = scissor.lry;
    }
    // A top edge off the pixel grid moves t on by one row's step further down: dtdy 1024 gives
    // 1024 >> 5 = 32, or 1 texel.
    const bool fractionalTop = (uly & 3) != 0;
    const FixedRect rect = FixedRect::fromCoordinates(applyOrigin(ulx, alignment.originLeft), uly,
                                                      applyOrigin(lrx, alignment.originRight), lry);
    if (rect.isEmpty()) return;

    checkFramebufferPair();
    // The rectangle, its steps and its origins are stored once per draw call, so earlier triangles
    // are flushed before those fields are overwritten.
    state->flush();
    FramebufferPair* pair = beginDrawing(Projection::Rectangle);
    if (!pair) return;
    const bool scissorSet = !scissor.isNull();
    FixedRect visible = FixedRect::makeEmpty();
    if (scissorSet) {
        visible = FixedRect::intersection(scissor, rect);
        widenDrawAreas(*pair, rect);
    }

    const bool changed = state->flushIfAttributesChanged();
    DrawCall& call = state->drawCall;
    call.rect = rect;
    call.dsdx = dsdx;
    call.dtdy = dtdy;
    call.rectOrigins = {alignment.originLeft, alignment.originRight};
    call.extendedBytes = extendedBytes;
    if (changed) state->updateDrawCall();

    DrawData& data = state->workload->drawData;
    // Two triangles that fill the clip-space square, starting at the upper left. The real position
    // travels in call.rect. The texture coordinates below must keep this same corner order.
    static constexpr float corners[6][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, -1}};
    for (const auto& corner : corners) {
        data.triPositions.insert(data.triPositions.end(), {corner[0], corner[1], 0.0f, 1.0f});
        data.triColors.insert(data.triColors.end(), {0.0f, 0.0f, 0.0f, 0.0f});
    }

    // Texture coordinates at a point `dx`, `dy` whole pixels from the upper-left corner.
    const float adjust = fractionalTop ? float(dtdy >> 5) / 32.0f : 0.0f;
    auto coordinates = [&](int32_t dx, int32_t dy) {
        // A flipped rectangle steps s down the screen and t across it, so the distances trade
        // places before the steps are applied.
        if (flip) std::swap(dx, dy);
        return float2{stepCoordinate(dx, dsdx, s), stepCoordinate(dy, dtdy, t) + adjust};
    };
    const float2 first{float(s) / 32.0f, float(t) / 32.0f + adjust};
    const float2 last = coordinates(rect.width(1, 1), rect.height(1, 1));
    const std::array<float2, 6> texcoords =
        flip ? std::array<float2, 6>{first, float2{first.x, last.y}, float2{last.x, first.y}, last,
                                     float2{first.x, last.y}, float2{last.x, first.y}}
             : std::array<float2, 6>{first, float2{last.x, first.y}, float2{first.x, last.y}, last,
                                     float2{last.x, first.y}, float2{first.x, last.y}};
    for (const float2& tc : texcoords) data.triTexcoords.insert(data.triTexcoords.end(), {tc.x, tc.y});
    call.triangleCount += 2;

    // For a partly clipped rectangle only the visible part's texels count, measured from the
    // unclipped corner. Without a scissor, or with nothing visible, the whole rectangle is used.
    if (scissorSet && !scissor.contains(rect) && !visible.isNull()) {
        const int32_t left = rect.left(1), top = rect.top(1);
        const float2 a = coordinates(visible.left(1) - left, visible.top(1) - top);
        const float2 b = coordinates(visible.right(1) - left, visible.bottom(1) - top);
        extendTileBounds(std::array{a, b});
    } else {
        extendTileBounds(std::array{first, last});
    }
}

namespace {

// A coordinate's texel truncated and raised to a whole one, saturated to 32 bits; NaN gives the
// bounds' empty values. Short of the limits one conversion serves both: the truncation is exact,
// and a positive coordinate past it is one texel further up.
struct TexelSpan {
    int32_t first, last;
};
[[gnu::always_inline]] inline TexelSpan texelSpan(float v) {
    // NaN fails this comparison too, so it reaches the saturating casts along with values outside
    // the 32-bit range.
    if (std::fabs(v) < 2147483648.0f) {
        const int32_t truncated = int32_t(v);
        // 2.25 gives {2, 3} and 3.0 gives {3, 3}; -1.5 truncates to -1, which is already its
        // ceiling, so it gives {-1, -1}.
        return {truncated, truncated + (float(truncated) < v ? 1 : 0)};
    }
    return {saturatingCastOr<int32_t>(v, INT32_MAX), saturatingCastOr<int32_t>(std::ceil(v), INT32_MIN)};
}

} // namespace

void RDP::extendTileBounds(std::span<const float2> coordinates) {
    Workload* workload = state->workload;
    if (!workload) return;
    const DrawCall& call = state->drawCall;
    std::vector<TextureTile>& tiles = workload->drawData.textureTiles;
    // The call's tile range is cut to the tiles that exist, with the sum taken in size_t so it
    // cannot wrap in a narrower type.
    const size_t end = std::min<size_t>(tiles.size(), size_t(call.tileStart) + call.tileCount);
    if (call.tileStart >= end) return;
    // The texels every coordinate touches, gathered first: minima and maxima in any order are the same.
    int32_t s0 = INT32_MAX, t0 = INT32_MAX, s1 = INT32_MIN, t1 = INT32_MIN;
    for (const float2& c : coordinates) {
        const TexelSpan s = texelSpan(c.x), t = texelSpan(c.y);
        s0 = std::min(s0, s.first);
        t0 = std::min(t0, t.first);
        s1 = std::max(s1, s.last);
        t1 = std::max(t1, t.last);
    }
    for (size_t i = call.tileStart; i < end; i++) {
        FixedRect& bounds = tiles[i].sampledBounds;
        bounds.ulx = std::min(bounds.ulx, s0);
        bounds.uly = std::min(bounds.uly, t0);
        bounds.lrx = std::max(bounds.lrx, s1);
        bounds.lry = std::max(bounds.lry, t1);
    }
}

// Each array must hold three entries per triangle. Unlike rectangles, consecutive calls can share
// one draw call, as a flush comes only from a changed pair, projection or attribute.
void RDP::drawRawTriangles(uint32_t count, const float4* positions, const float2* texcoords, const float4* colors,
                           uint8_t tile, uint8_t levelsField) {
    setRectTexture(tile & 7, uint8_t(levelsField + 1));
    FramebufferPair* pair = beginDrawing(Projection::Triangle);
    if (!pair) return;
    if (state->flushIfAttributesChanged()) state->updateDrawCall();

    DrawData& data = state->workload->drawData;
    FixedRect bounds = FixedRect::makeEmpty();
    for (uint32_t i = 0; i < count * 3; i++) {
        const float4& p = positions[i];
        data.triPositions.insert(data.triPositions.end(), {p.x, p.y, p.z, p.w});
        data.triTexcoords.insert(data.triTexcoords.end(), {texcoords[i].x, texcoords[i].y});
        data.triColors.insert(data.triColors.end(), {colors[i].x, colors[i].y, colors[i].z, colors[i].w});
        // Bounds are in quarter pixels, with the right and bottom edges raised to whole pixels: x
        // = 10.3 gives 41 on the left and 44 on the right. NaN yields the empty values and so
        // widens nothing.
        bounds.ulx = std::min(bounds.ulx, saturatingCastOr<int32_t>(p.x * 4.0f, INT32_MAX));
        bounds.uly = std::min(bounds.uly, saturatingCastOr<int32_t>(p.y * 4.0f, INT32_MAX));
        bounds.lrx = std::max(bounds.lrx, saturatingCastOr<int32_t>(std::ceil(p.x) * 4.0f, INT32_MIN));
        bounds.lry = std::max(bounds.lry, saturatingCastOr<int32_t>(std::ceil(p.y) * 4.0f, INT32_MIN));
    }
    state->drawCall.triangleCount += count;
    if (!scissorStack.current().rect.isNull()) widenDrawAreas(*pair, bounds);
}

} // namespace Tessera
