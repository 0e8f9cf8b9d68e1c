// A pair's draw calls as render instructions: which are translated, what each becomes, and that
// every rectangle handed to the render interface lies inside the target.
#include "renderer_fixture.hpp"

#include "tessera/drawing/scaled_rect.hpp"

#include <gtest/gtest.h>

namespace {

using namespace tessera_test;
using Instruction = FramebufferRenderer::Instruction;

std::vector<uint32_t> typesOf(const std::vector<Instruction>& instructions) {
    std::vector<uint32_t> types;
    for (const Instruction& i : instructions) types.push_back(i.type);
    return types;
}

using DrawTranslationTest = RendererTest;

// The limit counts across projections, not per projection: with two projections of three calls, a
// limit of 5 keeps three from the first and two from the second. A limit of 0 leaves no
// instruction and no render list.
TEST_F(DrawTranslationTest, TranslatesUpToTheDrawCallLimit) {
    for (uint32_t p = 0; p < 2; p++) {
        pair().appendProjection(0, Projection::Rectangle);
        for (uint32_t d = 0; d < 3; d++) {
            DrawCall call = drawCall(0, OneCycleMode);
            // Sequences run 0 to 2 and 10 to 12 and come back as the instance indices, so the
            // lists below show exactly which calls were kept.
            call.sequence = 10 * p + d;
            pair().addDrawCall(call);
        }
    }
    FramebufferStorageEntry* storage = makeStorage(3 * NativeWidth, 3 * NativeHeight);
    struct Case {
        uint32_t limit;
        std::vector<uint32_t> instances;
    };
    for (const Case& c : {Case{0, {}}, Case{5, {0, 1, 2, 10, 11}}, Case{6, {0, 1, 2, 10, 11, 12}}}) {
        SCOPED_TRACE(c.limit);
        FramebufferRenderer::AddParams p = addParams(storage);
        p.maxDrawCalls = c.limit;
        // The same renderer translates once per case, so each expectation also requires that
        // nothing from the previous case is left in renderIndices or instructions.
        translate(p);
        std::vector<uint32_t> instances;
        for (const RenderIndices& indices : renderer->renderIndices) instances.push_back(indices.instanceIndex);
        EXPECT_EQ(instances, c.instances);
        ASSERT_EQ(renderer->instructions.size(), c.instances.size());
        const FramebufferRenderer::FramebufferResources& r = renderer->framebufferResources[0];
        // Both projections are rectangles, and their calls are expected together in a single
        // render list. The assertion has to stop the test here if it fails, since renderOrder[0]
        // is read next.
        ASSERT_EQ(r.renderOrder.size(), c.instances.empty() ? 0u : 1u);
        if (!c.instances.empty()) {
            EXPECT_EQ(r.renderLists[r.renderOrder[0]].size(), c.instances.size());
        }
    }
}

// The depth sets, parameters and viewport are made even when there is nothing to draw. The
// viewport matches the storage: 3 × 160 by 3 × 120 gives 480 by 360.
TEST_F(DrawTranslationTest, PairWithoutProjectionsGetsItsResourcesOnly) {
    FramebufferStorageEntry* storage = makeStorage(3 * NativeWidth, 3 * NativeHeight);
    translate(addParams(storage));
    ASSERT_EQ(renderer->framebufferCount, 1u);
    const FramebufferRenderer::FramebufferResources& r = renderer->framebufferResources[0];
    EXPECT_TRUE(r.paramsBuffer && r.readDepthSet && r.writeDepthSet);
    EXPECT_EQ(r.storage, storage);
    EXPECT_EQ(r.viewport.width, 480.0f);
    EXPECT_EQ(r.viewport.height, 360.0f);
    EXPECT_TRUE(r.renderOrder.empty());
    EXPECT_TRUE(renderer->instructions.empty());
}

// With room for one call, the rectangle is translated only if the perspective call before it,
// whose scissor is empty, does not use up the limit. Counting that call would leave the list
// empty.
TEST_F(DrawTranslationTest, ProjectionWithNullScissorIsSkippedUncounted) {
    pair().appendProjection(1, Projection::Perspective);
    pair().addDrawCall(drawCall(0, OneCycleMode, pixels(0, 0, 8, 8), FixedRect::makeEmpty()));
    pair().appendProjection(0, Projection::Rectangle);
    pair().addDrawCall(drawCall(0, OneCycleMode));
    FramebufferRenderer::AddParams p = addParams(makeStorage(3 * NativeWidth, 3 * NativeHeight));
    p.maxDrawCalls = 1;
    translate(p);
    EXPECT_EQ(typesOf(renderer->instructions), (std::vector<uint32_t>{FramebufferRenderer::Rectangles}));
}

// A call with vertexTestZ 1 opens a block and one with 2 closes it. Draws between them read from
// the index range that the test writes, so their starts are positions in that output, not their
// faceIndexStart of 40. Draws after the block use their own indices again.
TEST_F(DrawTranslationTest, VertexTestZBlockCollectsTheIndicesOfItsDraws) {
    pair().appendProjection(1, Projection::Perspective);
    DrawCall marker = drawCall(0, OneCycleMode);
    marker.vertexTestZ = 1;
    marker.vertexTestZIndex = 7;
    marker.faceIndexStart = 30;
    pair().addDrawCall(marker);
    for (uint32_t triangles : {2u, 5u}) {
        DrawCall call = drawCall(DepthCompare, OneCycleMode);
        call.triangleCount = triangles;
        call.faceIndexStart = 40;
        pair().addDrawCall(call);
    }
    marker.vertexTestZ = 2;
    pair().addDrawCall(marker);
    DrawCall after = drawCall(DepthCompare, OneCycleMode);
    after.faceIndexStart = 99;
    pair().addDrawCall(after);

    translate(addParams(makeStorage(3 * NativeWidth, 3 * NativeHeight)));
    const std::vector<Instruction>& ins = renderer->instructions;
    using R = FramebufferRenderer;
    // The closing marker stays in the list as a NoOperation, which keeps instruction numbers and
    // renderIndices entries in step, as the last check requires.
    ASSERT_EQ(typesOf(ins), (std::vector<uint32_t>{R::VertexTestZ, R::IndexedTriangles, R::IndexedTriangles,
                                                    R::NoOperation, R::IndexedTriangles}));
    const RSPVertexTestZCB& testZ = ins[0].testZConstants;
    EXPECT_EQ(testZ.vertexIndex, 7u);
    // The source range begins three past the opening marker's faceIndexStart of 30. The block
    // holds 2 + 5 triangles of three indices each, so indexCount is 21.
    EXPECT_EQ(testZ.srcIndexStart, 33u);
    EXPECT_EQ(testZ.dstIndexStart, 0u);
    EXPECT_EQ(testZ.indexCount, 21u);
    EXPECT_EQ(testZ.resolutionScale, (float2{3.0f, 3.0f}));
    EXPECT_EQ(ins[1].start, 0u);
    // The first draw takes 2 × 3 = 6 indices of the output, so the second begins at 6.
    EXPECT_EQ(ins[2].start, 6u);
    EXPECT_EQ(ins[4].start, 99u);
    EXPECT_EQ(ins[1].instructionFlags & R::TestZIndices, R::TestZIndices);
    EXPECT_EQ(ins[4].instructionFlags & R::TestZIndices, 0);
    EXPECT_EQ(renderer->renderIndices.size(), ins.size());
}

// A fill draw becomes one Clear whose colour comes from the highlight if that is non-zero and
// otherwise from the fill colour, read at the image's pixel size. On a storage with only a depth
// target, the depth travels in the x component.
TEST_F(DrawTranslationTest, FillRectanglesClear) {
    struct Case {
        const char* name;
        bool colorTarget;
        uint8_t pixelSize;
        uint32_t highlight, fill;
        float4 clear;
    };
    const Case cases[] = {
        {"highlight on a 16-bit image", true, 2, 0xFF0000FF, 0x12345678, {1, 0, 0, 1}},
        {"highlight on a 32-bit image", true, 3, 0xFF0000FF, 0x12345678, {1, 0, 0, 1}},
        {"16-bit white with coverage", true, 2, 0, 0xFFFF, {1, 1, 1, 7.0f / 255.0f}},
        {"32-bit colour", true, 3, 0, 0x336699FF, {0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1}},
        {"depth 0xFFFC", false, 2, 0, 0xFFFC, {1, 0, 0, 0}},
        {"depth 0", false, 2, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pixel size belongs to the pair, so each case starts from an empty workload with a
        // new one.
        workload->reset();
        workload->addFramebufferPair(0x100000, 0, c.pixelSize, NativeWidth, 0x200000);
        pair().drawRect = pixels(0, 0, NativeWidth, NativeHeight);
        pair().appendProjection(0, Projection::Rectangle);
        DrawCall call = drawCall(0, FillMode);
        call.highlightColor = c.highlight;
        call.fillColor = c.fill;
        pair().addDrawCall(call);
        translate(addParams(makeStorage(3 * NativeWidth, 3 * NativeHeight, c.colorTarget, true)));
        ASSERT_EQ(renderer->instructions.size(), 1u);
        const Instruction& clear = renderer->instructions[0];
        EXPECT_EQ(clear.type, FramebufferRenderer::Clear);
        const float got[4] = {clear.clearColor.x, clear.clearColor.y, clear.clearColor.z, clear.clearColor.w};
        const float want[4] = {c.clear.x, c.clear.y, c.clear.z, c.clear.w};
        for (int i = 0; i < (c.colorTarget ? 4 : 1); i++) EXPECT_NEAR(got[i], want[i], 1e-6f) << i;
        EXPECT_EQ((std::array<int32_t, 4>{clear.clearRect.left, clear.clearRect.top, clear.clearRect.right,
                                          clear.clearRect.bottom}),
                  (std::array<int32_t, 4>{0, 0, 480, 360}));
    }
}

// Anchored edges snap left by the misalignment and fills may reach past the frame: what is recorded
// is cut to the target.
TEST_F(DrawTranslationTest, ScissorsAndClearsStayInsideTheTarget) {
    const FixedRect leftEdge = pixels(0, 10, 40, 50);
    const FixedRect pastTheEdge = pixels(120, 100, 200, 150);
    pair().appendProjection(0, Projection::Rectangle);
    DrawCall fill = drawCall(0, FillMode, leftEdge);
    fill.rectOrigins = {0, 0};
    pair().addDrawCall(fill);
    pair().addDrawCall(drawCall(0, FillMode, pastTheEdge));
    DrawCall draw = drawCall(0, OneCycleMode, leftEdge, leftEdge);
    draw.scissorOrigins = {0, 0};
    draw.scissorMode = 2;
    pair().addDrawCall(draw);

    FramebufferRenderer::AddParams p = widenedParams(makeStorage(4 * NativeWidth, 3 * NativeHeight));
    p.horizontalMisalignment = 1.0f;
    // The same edge computed without the cut. It has to be negative, or the checks for 0 would
    // pass with no clamping at all.
    const strata::RenderRect unclamped =
        scaledRectangle(leftEdge, p.resolutionScale, NativeWidth, 1, 0, 0, 0.75f, 1.0f);
    ASSERT_LT(unclamped.left, 0) << "the case must reach past the left edge";
    translate(p);
    const std::vector<Instruction>& ins = renderer->instructions;
    ASSERT_EQ(ins.size(), 3u);
    EXPECT_EQ(ins[0].clearRect.left, 0);
    // Clamping moves just the edge that is outside: the right one keeps its computed value.
    EXPECT_EQ(ins[0].clearRect.right, unclamped.right);
    // The second fill ends at x 200 and y 150, beyond the 160 by 120 frame, and is cut to the 640
    // by 360 target.
    EXPECT_EQ(ins[1].clearRect.right, 640);
    EXPECT_EQ(ins[1].clearRect.bottom, 360);
    EXPECT_EQ(ins[2].scissor.left, 0);
    EXPECT_EQ(ins[2].scissor.right, unclamped.right);
}

TEST_F(DrawTranslationTest, DrawsMoveWithTheirOriginsOnAWidenedTarget) {
    pair().appendProjection(0, Projection::Rectangle);
    for (uint16_t origin : {uint16_t(0), uint16_t(0x200), uint16_t(0x400)}) {
        DrawCall call = drawCall(0, OneCycleMode, pixels(70, 50, 90, 70));
        call.rectOrigins = {origin, origin};
        pair().addDrawCall(call);
    }
    translate(widenedParams(makeStorage(4 * NativeWidth, 3 * NativeHeight)));
    const std::vector<Instruction>& ins = renderer->instructions;
    ASSERT_EQ(ins.size(), 3u);
    // A 20-pixel square keeps its shape (60 target pixels of 640 across, 60 of 360 down).
    for (const Instruction& i : ins) {
        EXPECT_NEAR(i.screenScale.x, 60.0f / 640.0f, 1e-6f);
        EXPECT_NEAR(i.screenScale.y, 60.0f / 360.0f, 1e-6f);
    }
    // Left edges 70 × 0.75 × 4 = 210 from the left anchor; (80 - 10 × 0.75) × 4 = 290 from the centre
    // and 370 from the right anchor, snapped down to the 3-pixel grid: centres at 240, 318 and 399.
    const float half = 1.0f / 640.0f;
    EXPECT_NEAR(ins[0].screenOffset.x, (240.0f - 320.0f) / 320.0f + half, 1e-5f);
    EXPECT_NEAR(ins[1].screenOffset.x, (318.0f - 320.0f) / 320.0f + half, 1e-5f);
    EXPECT_NEAR(ins[2].screenOffset.x, (399.0f - 320.0f) / 320.0f + half, 1e-5f);
}

} // namespace
