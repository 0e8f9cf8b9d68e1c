#include "frame_walker.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace Tessera;
using support::gbi::FrameLayout;
using support::gbi::FrameModes;

// What a draw call must record of its place in the frame.
struct ExpectedDraw {
    uint32_t kind, transformsIndex, triangles, tileStart, tileCount, loadStart, loadCount;
    FixedRect rect;  // checked for rectangles only
};

// The game's own encoding, written by the frame writer, walked whole through the second-generation
// table: pairs, projections, draw calls with their tile and load ranges, and face indices.
TEST(WholeFrame, SecondGenerationFrameGivesItsRecords) {
    Testing::FrameWalker walker;
    const Workload& workload = walker.workload;

    // Two rounds of: a texture load, 32 vertices, four triangles, a textured rectangle.
    walker.walk(walker.writer.write({.vertexLoads = 2, .twoTrianglesPerLoad = 2, .textureLoads = 2, .rectangleEvery = 1}));

    ASSERT_EQ(workload.fbPairs.size(), 1u);
    const FramebufferPair& pair = workload.fbPairs[0];
    EXPECT_EQ(pair.colorAddress, FrameLayout::ColorImage);
    EXPECT_EQ(pair.depthAddress, FrameLayout::DepthImage);
    EXPECT_EQ(pair.colorSiz, 2);
    EXPECT_EQ(pair.colorWidth, FrameLayout::Width);
    EXPECT_TRUE(pair.depthCompare);
    EXPECT_TRUE(pair.depthUpdate);
    // The scissor covers the whole image, so the rectangles drawn inside it make the draw area.
    const FixedRect& scissor = pair.scissorRect;
    EXPECT_EQ((std::vector<int32_t>{scissor.ulx, scissor.uly, scissor.lrx, scissor.lry}),
              (std::vector<int32_t>{0, 0, int32_t(FrameLayout::Width * 4), int32_t(FrameLayout::Height * 4)}));
    const FixedRect& drawn = pair.drawRect;
    EXPECT_EQ((std::vector<int32_t>{drawn.ulx, drawn.uly, drawn.lrx, drawn.lry}),
              (std::vector<int32_t>{8 * 4, 200 * 4, 44 * 4, 216 * 4}));

    // A rectangle between two loads closes the perspective projection; the next triangles open
    // another on the same transforms. Rectangles keep the loaded tile and load nothing themselves.
    const FixedRect first{8 * 4, 200 * 4, 40 * 4, 216 * 4}, second{12 * 4, 200 * 4, 44 * 4, 216 * 4};
    const ExpectedDraw expected[] = {
        {Projection::Perspective, 1, 4, 0, 1, 0, 1, {}},
        {Projection::Rectangle, 0, 2, 0, 1, 0, 0, first},
        {Projection::Perspective, 1, 4, 1, 1, 1, 1, {}},
        {Projection::Rectangle, 0, 2, 1, 1, 0, 0, second},
    };
    ASSERT_EQ(pair.projectionCount, std::size(expected));
    EXPECT_EQ(pair.drawCallCount, std::size(expected));
    for (uint32_t i = 0; i < pair.projectionCount; i++) {
        SCOPED_TRACE(i);
        const Projection& projection = pair.projections[i];
        const ExpectedDraw& e = expected[i];
        EXPECT_EQ(projection.kind, e.kind);
        EXPECT_EQ(projection.transformsIndex, e.transformsIndex);
        ASSERT_EQ(projection.drawCallCount, 1u);
        const DrawCall& call = projection.drawCalls[0];
        EXPECT_EQ(call.triangleCount, e.triangles);
        EXPECT_EQ((std::vector<uint32_t>{call.tileStart, call.tileCount, call.loadOpStart, call.loadOpCount}),
                  (std::vector<uint32_t>{e.tileStart, e.tileCount, e.loadStart, e.loadCount}));
        EXPECT_EQ(call.textureOn, 1);
        EXPECT_EQ(call.geometryMode, FrameModes::ZBuffer | FrameModes::Shade | FrameModes::CullBack |
                                         FrameModes::Lighting);
        if (e.kind == Projection::Rectangle) {
            EXPECT_EQ((std::vector<int32_t>{call.rect.ulx, call.rect.uly, call.rect.lrx, call.rect.lry}),
                      (std::vector<int32_t>{e.rect.ulx, e.rect.uly, e.rect.lrx, e.rect.lry}));
        }
    }

    // The strip's triangles, the second load's vertices appended after the first's.
    const DrawData& data = workload.drawData;
    EXPECT_EQ(data.faceIndices, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 32, 33, 34, 34, 33, 35, 34,
                                                       35, 36, 36, 35, 37}));
    ASSERT_EQ(data.screenPositions.size(), 64u);
    // (-160, -20, 0) and (-160, 20, 0) at z -400 under the projection and a 320x240 viewport.
    EXPECT_NEAR(data.screenPositions[0].x, 83.2f, 0.01f);
    EXPECT_NEAR(data.screenPositions[0].y, 129.6f, 0.01f);
    EXPECT_NEAR(data.screenPositions[1].y, 110.4f, 0.01f);
    EXPECT_NEAR(data.screenPositions[0].z, (387.8f / 400.0f * 511.0f + 511.0f) / 1024.0f, 0.001f);

    // Block loads of 1024 texels from each load's own rows into tile 0, 64 bytes a TMEM line.
    ASSERT_EQ(data.loadOperations.size(), 2u);
    for (uint32_t n = 0; n < 2; n++) {
        SCOPED_TRACE(n);
        const LoadOperation& load = data.loadOperations[n];
        EXPECT_EQ(load.type, LoadOperation::Type::Block);
        EXPECT_EQ(load.texture.address, FrameLayout::Data + FrameLayout::Texture + 64 * n);
        EXPECT_EQ(load.texture.width, FrameLayout::TextureSize);
        EXPECT_EQ(load.tileIndex, 7);
        EXPECT_EQ(load.lrs, 1023);
        EXPECT_EQ(load.lrt, 256);
    }
    ASSERT_EQ(data.rdpTiles.size(), 2u);
    for (const RDPTile& tile : data.rdpTiles) {
        EXPECT_EQ(tile.siz, 2);
        EXPECT_EQ(tile.stride, 64);
        EXPECT_EQ(tile.lrs, 31.0f * 4);  // kept in quarter texels
        EXPECT_EQ(tile.lrt, 31.0f * 4);
    }
}

} // namespace
