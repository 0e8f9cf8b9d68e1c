#include "tessera/drawing/scaled_rect.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tessera;

// 10 to 100 pixels across, 5 to 25 down, in quarter pixels; the right and bottom edges take their
// partial pixel.
const FixedRect Rect = FixedRect::fromCoordinates(40, 20, 398, 100);
constexpr uint32_t Width = 320;

struct Case {
    const char* name;
    float2 scale;
    uint16_t leftOrigin, rightOrigin;
    float aspect, weight;
    int32_t misalignment;
    std::vector<int32_t> rectangle;  // left, top, right, bottom
    std::vector<float> viewport;     // x, y, width, height
};

const Case cases[] = {
    {"no origins scale only", {2, 2}, NoOrigin, NoOrigin, 1.0f, 1.0f, 0, {20, 10, 200, 50}, {20, 10, 180, 40}},
    {"origins above 0x800 are none", {2, 2}, 0x900, 0xFFFF, 1.0f, 1.0f, 0, {20, 10, 200, 50}, {20, 10, 180, 40}},
    {"narrowed about the centre", {2, 2}, NoOrigin, NoOrigin, 0.75f, 1.0f, 0, {95, 10, 230, 50}, {95, 10, 135, 40}},
    // Left edge anchor at full weight: 15 snaps to the 2-pixel grid.
    {"left anchored", {2, 2}, 0, NoOrigin, 0.75f, 1.0f, 0, {14, 10, 230, 50}, {14, 10, 216, 40}},
    // Right edge anchor: the right side stays at the target's right edge.
    {"right anchored", {2, 2}, NoOrigin, 0x400, 0.75f, 1.0f, 0, {95, 10, 310, 50}, {95, 10, 215, 40}},
    // Half weight moves the left anchor to 80; a misalignment of 1 shifts anchored edges.
    {"half weight with misalignment", {2, 2}, 0, NoOrigin, 0.75f, 0.5f, 1, {53, 10, 230, 50}, {53, 10, 177, 40}},
    // An anchor of 82.5 console pixels: rectangles round it to 83, viewports keep it.
    {"fractional anchor", {1, 1}, 0x10, NoOrigin, 0.5f, 0.5f, 0, {46, 5, 130, 25}, {46, 5, 84, 20}},
    // A vertical scale under one half rounds to no grid at all: rectangles snap to single pixels,
    // viewports to the scale itself.
    {"scale below one half", {0.4f, 0.4f}, 0, 0x400, 1.0f, 1.0f, 0, {4, 2, 40, 10}, {3.6f, 2, 36, 8}},
};

TEST(ScaledRectangles, RectanglesAndViewportsFollowScaleAnchorsAndAspect) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const strata::RenderRect r =
            scaledRectangle(Rect, c.scale, Width, c.misalignment, c.leftOrigin, c.rightOrigin, c.aspect, c.weight);
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), c.rectangle);
        const strata::RenderViewport v = scaledViewport(Rect, c.scale, Width, c.leftOrigin, c.rightOrigin, c.aspect,
                                                        c.weight, float(c.misalignment));
        const float got[] = {v.x, v.y, v.width, v.height};
        for (size_t i = 0; i < 4; i++) EXPECT_NEAR(got[i], c.viewport[i], 1e-4f) << i;
        EXPECT_EQ(v.minDepth, 0.0f);
        EXPECT_EQ(v.maxDepth, 1.0f);
    }
}

TEST(ScaledRectangles, NullRectanglesAreEmpty) {
    for (const FixedRect& rect : {FixedRect{}, FixedRect::fromCoordinates(40, 20, 36, 100)}) {
        const strata::RenderRect r = scaledRectangle(rect, {2, 2}, Width, 0, 0, 0x400, 0.75f, 1.0f);
        EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{0, 0, 0, 0}));
    }
}

// Every edge takes a partial pixel as a whole one: 10.25 to 100.5 across, 5.25 to 25.25 down.
TEST(ScaledRectangles, PartialPixelsCountAsWholeOnEverySide) {
    const FixedRect partial = FixedRect::fromCoordinates(41, 21, 402, 101);
    const strata::RenderRect r = scaledRectangle(partial, {2, 2}, Width, 0, NoOrigin, NoOrigin, 1.0f, 1.0f);
    EXPECT_EQ((std::vector<int32_t>{r.left, r.top, r.right, r.bottom}), (std::vector<int32_t>{22, 12, 202, 52}));
    const strata::RenderViewport v = scaledViewport(partial, {2, 2}, Width, NoOrigin, NoOrigin, 1.0f, 1.0f, 0.0f);
    EXPECT_EQ((std::vector<float>{v.x, v.y, v.width, v.height}), (std::vector<float>{22, 12, 180, 40}));
}

TEST(ScaledRectangles, PairAspectFactorKeepsConsoleShapedAreasAtTheConsoleAspect) {
    struct Factor {
        FixedRect drawn;
        float expected;
    };
    const Factor factors[] = {
        {FixedRect::fromCoordinates(0, 0, 1280, 960), 0.75f},   // 320x240
        {FixedRect::fromCoordinates(0, 0, 1200, 960), 0.75f},   // 300x240, within a tenth
        {FixedRect::fromCoordinates(0, 0, 1280, 480), 1.0f},    // 320x120
        {FixedRect::fromCoordinates(0, 0, 1100, 960), 1.0f},    // 275x240, past a tenth
        {FixedRect{}, 1.0f},
        {FixedRect::fromCoordinates(0, 0, 0, 0), 1.0f},
    };
    for (const Factor& f : factors) {
        SCOPED_TRACE(f.drawn.lrx);
        EXPECT_EQ(pairAspectFactor(f.drawn, 4.0f / 3.0f, 16.0f / 9.0f), f.expected);
    }
}

TEST(ScaledRectangles, FullWidthNeedsTheWholeDrawnWidthNoOriginAndAWideShape) {
    const RSPViewport screen{{160, 120, 511}, {160, 120, 511}};
    const FixedRect whole = FixedRect::fromCoordinates(0, 0, 1280, 960);
    EXPECT_EQ(viewportClipRect(screen, {1, 1, -1, -1}), whole);
    EXPECT_EQ(viewportClipRect(screen, {-1, -1, 1, 1}), whole);
    EXPECT_EQ(viewportClipRect(screen, {2, 2, -2, -2}), FixedRect::fromCoordinates(-640, -480, 1920, 1440));

    struct Coverage {
        const char* name;
        FixedRect scissor, drawn;
        uint16_t origin;
        bool full;
    };
    const Coverage coverages[] = {
        {"whole screen", whole, whole, NoOrigin, true},
        {"anchored", whole, whole, 0x400, false},
        {"origin above 0x800", whole, whole, 0x900, false},
        {"scissor short of the left", FixedRect::fromCoordinates(40, 0, 1280, 960), whole, NoOrigin, false},
        {"taller than wide", FixedRect::fromCoordinates(0, 0, 400, 960), FixedRect::fromCoordinates(0, 0, 400, 960),
         NoOrigin, false},
        {"narrow drawn area, wide scissor", whole, FixedRect::fromCoordinates(0, 0, 400, 960), NoOrigin, true},
        {"null scissor", FixedRect{}, whole, NoOrigin, false},
    };
    for (const Coverage& c : coverages) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(coversFullWidth(c.scissor, viewportClipRect(screen, {1, 1, -1, -1}), c.drawn, c.origin), c.full);
    }
}

TEST(ScaledRectangles, ProjectionsKeepTheConsoleAspectUnlessTheyFillTheWidth) {
    // A 16:9 target 240 lines high over a 320-pixel frame: H0 = 426.67, 53.33 pixels of margin a side.
    const PairFrame frame{{4.0f / 3.0f, 1.0f}, Width, 4.0f / 3.0f * Width, 0.75f, 1.0f};
    const RSPViewport screen{{160, 120, 511}, {160, 120, 511}};
    const FixedRect whole = FixedRect::fromCoordinates(0, 0, 1280, 960);
    const float halfPixel = 1.0f / frame.targetWidth;
    struct Case {
        const char* name;
        FixedRect scissor;
        uint16_t origin;
        ProjectionPlacement expected;
    };
    const Case cases[] = {
        {"full width fills the target", whole, NoOrigin, {1.0f, 1.0f, halfPixel, {0, 0, 427, 240}}},
        {"narrow scissor stays centred", FixedRect::fromCoordinates(40, 0, 1280, 960), NoOrigin,
         {0.75f, 0.75f, halfPixel, {53, 0, 373, 240}}},
        // Anchored to the left edge at full weight: moved by a whole margin, a quarter of the
        // half-width.
        {"left anchored", whole, 0, {0.75f, 0.75f, -0.25f + halfPixel, {0, 0, 320, 240}}},
        {"right anchored", whole, 0x400, {0.75f, 0.75f, 0.25f + halfPixel, {107, 0, 427, 240}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProjectionPlacement got = placeProjection(frame, c.scissor, whole, screen, {1, 1, -1, -1}, c.origin);
        EXPECT_FLOAT_EQ(got.screenScaleX, c.expected.screenScaleX);
        EXPECT_FLOAT_EQ(got.aspectFactor, c.expected.aspectFactor);
        EXPECT_NEAR(got.offsetX, c.expected.offsetX, 1e-6f);
        EXPECT_EQ(got.viewportBounds, c.expected.viewportBounds);
    }
}

} // namespace
