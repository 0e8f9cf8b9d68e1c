// A synthetic workload drawn end to end on the software driver: fill and textured rectangles, a
// replacement filed in the texture map, a tile copy, perspective triangles with depth, a decal and
// two vertex depth test blocks, uploaded, translated, recorded and executed as the workload queue
// does, at a 4:3 target and at a 16:9 target where anchored elements move to the edges. The images
// are compared with golden PNGs beside this file (the software driver is deterministic); a failing
// comparison writes the image and a difference image to the build's test-artifacts folder.
#include "renderer_fixture.hpp"

#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/raster/raster_shader_cache.hpp"

#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace tessera_test;
namespace fs = std::filesystem;

constexpr uint64_t ReplacedHash = 0xABCD, TileCopyId = 9;

class FramebufferSceneTest : public WorkloadDrawTest {
protected:
    void SetUp() override {
        WorkloadDrawTest::SetUp();
        fileTextures();
        buildWorkload();
    }

    // A 4 × 4 texture whose replacement is an 8 × 8 checkerboard, and a 16 × 16 tile copy holding a
    // red-to-blue gradient.
    void fileTextures() {
        std::vector<uint8_t> grey(4 * 4 * 4, 128);
        auto own = std::make_unique<Texture>();
        own->width = own->height = 4;
        own->texture = makeTexture(4, 4, RenderFormat::R8G8B8A8_UNORM, 0, grey.data());
        cache->withTextureMap([&](TextureMap& map) { map.add(ReplacedHash, 0, std::move(own)); });
        std::vector<uint8_t> checker;
        for (uint32_t y = 0; y < 8; y++)
            for (uint32_t x = 0; x < 8; x++) {
                const uint8_t v = ((x / 2 + y / 2) & 1) ? 255 : 40;
                checker.insert(checker.end(), {v, v, 0, 255});
            }
        Texture* replacement = replacements.emplace_back(std::make_unique<Texture>()).get();
        replacement->width = replacement->height = 8;
        replacement->mipmaps = 1;
        replacement->texture = makeTexture(8, 8, RenderFormat::R8G8B8A8_UNORM, 0, checker.data());
        cache->withTextureMap([&](TextureMap& map) { map.replace(ReplacedHash, replacement, false, false); });

        std::vector<uint8_t> gradient;
        for (uint32_t y = 0; y < 16; y++)
            for (uint32_t x = 0; x < 16; x++) gradient.insert(gradient.end(), {uint8_t(x * 16), 0, uint8_t(y * 16), 255});
        TileCopy& copy = framebuffers->tileCopies[TileCopyId];
        copy.id = TileCopyId;
        copy.texture = makeTexture(16, 16, RenderFormat::R8G8B8A8_UNORM, RenderTextureFlag::RENDER_TARGET,
                                   gradient.data());
        copy.textureWidth = copy.textureHeight = 16;
        copy.width = copy.height = 16;
    }

    void buildWorkload() {
        const FixedRect whole = pixels(0, 0, NativeWidth, NativeHeight);

        pair().appendProjection(0, Projection::Rectangle);
        DrawCall clear = drawCall(0, FillMode, whole, whole);
        clear.fillColor = (4 << 11) | (6 << 6) | (12 << 1) | 1;
        addCall(clear, Shade, 0);
        // Anchored to the left edge: moves there on a wide target.
        DrawCall fill = drawCall(0, FillMode, pixels(6, 6, 40, 26), whole);
        fill.rectOrigins = {0, 0};
        fill.fillColor = (31 << 11) | (4 << 6) | (4 << 1) | 1;
        addCall(fill, Shade, 0);
        // The replacement's checkerboard, anchored to the right edge.
        DrawCall textured = drawCall(0, OneCycleMode, pixels(116, 6, 152, 42), whole);
        textured.rectOrigins = {0x400, 0x400};
        textured.vertexIndexStart = addRectVertices(4);
        textured.tileStart = addTile(ReplacedHash, false, 4);
        textured.tileCount = 1;
        addCall(textured, Texel0, ClipSpacePositions | NoFlatColor);
        // The tile copy in copy mode, centred; its depth bits are ignored in copy mode.
        DrawCall copy = drawCall(DepthCompare | DepthUpdate, CopyMode, pixels(64, 6, 96, 38), whole);
        copy.vertexIndexStart = addRectVertices(16);
        copy.tileStart = addTile(TileCopyId, true, 16);
        copy.tileCount = 1;
        copyInstance = addCall(copy, Texel0, ClipSpacePositions | NoFlatColor);

        pair().appendProjection(1, Projection::Perspective);
        const uint32_t depth = DepthCompare | DepthUpdate;
        DrawCall back = drawCall(depth, OneCycleMode, whole, pixels(8, 48, 152, 116));
        back.faceIndexStart = addQuad(20, 56, 140, 112, 0.5f, {0.1f, 0.7f, 0.2f, 1.0f});
        addCall(back, Shade, NoFlatColor);
        DrawCall front = back;
        front.faceIndexStart = addTriangles({{60, 50, 0.3f}, {130, 70, 0.3f}, {70, 114, 0.3f}}, {0.9f, 0.8f, 0.1f, 1});
        front.triangleCount = 1;
        addCall(front, Shade, NoFlatColor);
        // A decal over the back quad and the front triangle: only where the back quad is on top.
        DrawCall decal = drawCall(DecalDepth | DepthCompare, OneCycleMode, whole, back.scissor);
        decal.faceIndexStart = addQuad(30, 64, 100, 100, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f});
        addCall(decal, Shade, NoFlatColor);
        // Vertex depth tests: a test vertex behind the front triangle hides its block's triangle, one
        // in front of everything keeps it.
        for (float testDepth : {0.6f, 0.1f}) {
            DrawCall marker = drawCall(0, OneCycleMode);
            marker.vertexTestZ = 1;
            marker.faceIndexStart = uint32_t(workload->drawData.faceIndices.size());
            const uint32_t testVertex =
                testDepth > 0.5f ? addVertex(90, 80, testDepth, {}) : addVertex(30, 105, testDepth, {});
            marker.vertexTestZIndex = testVertex;
            workload->drawData.faceIndices.insert(workload->drawData.faceIndices.end(), {testVertex, testVertex, testVertex});
            marker.triangleCount = 1;
            addCall(marker, Shade, 0);
            const float x = testDepth > 0.5f ? 80 : 10;
            DrawCall block = back;
            block.faceIndexStart = addTriangles({{x, 90, 0.2f}, {x + 30, 90, 0.2f}, {x + 15, 110, 0.2f}},
                                                {0.8f, 0.2f, 0.9f, 1.0f});
            block.triangleCount = 1;
            addCall(block, Shade, NoFlatColor);
            workload->indexCount += 3;
            marker.vertexTestZ = 2;
            addCall(marker, Shade, 0);
        }
        workload->drawData.gpuTiles.resize(workload->drawData.rdpTiles.size());
    }

    void expectGolden(const std::vector<uint8_t>& image, uint32_t width, uint32_t height, const std::string& name) {
        const fs::path golden = fs::path(VELMORA_TEST_DATA_DIR) / "drawing" / "golden" / (name + ".png");
        if (std::getenv("VELMORA_UPDATE_GOLDEN")) {
            fs::create_directories(golden.parent_path());
            stbi_write_png(golden.c_str(), int(width), int(height), 4, image.data(), int(width * 4));
        }
        int w = 0, h = 0, channels = 0;
        stbi_uc* expected = stbi_load(golden.c_str(), &w, &h, &channels, 4);
        size_t differing = 0;
        std::vector<uint8_t> difference(image.size(), 0);
        if (expected && uint32_t(w) == width && uint32_t(h) == height) {
            for (size_t i = 0; i < image.size(); i += 4) {
                const bool same = std::equal(image.begin() + ptrdiff_t(i), image.begin() + ptrdiff_t(i + 4), expected + i);
                differing += !same;
                difference[i] = same ? 0 : 255;
                difference[i + 3] = 255;
            }
        }
        const bool matches = expected && differing == 0 && uint32_t(w) == width && uint32_t(h) == height;
        if (expected) stbi_image_free(expected);
        if (matches) return;
        const fs::path artifacts = fs::path(VELMORA_BINARY_DIR) / "test-artifacts";
        fs::create_directories(artifacts);
        stbi_write_png((artifacts / (name + ".png")).c_str(), int(width), int(height), 4, image.data(), int(width * 4));
        stbi_write_png((artifacts / (name + "-difference.png")).c_str(), int(width), int(height), 4,
                       difference.data(), int(width * 4));
        ADD_FAILURE() << name << ": " << (expected ? std::to_string(differing) + " pixels differ" : "no golden image")
                      << "; the image is in " << artifacts;
    }

    uint32_t copyInstance = 0;
};

TEST_F(FramebufferSceneTest, DrawsTheSceneAtFourByThree) {
    FramebufferRenderer::AddParams p = addParams(nullptr);
    p.forceUbershaders = true;
    const std::vector<uint8_t> image = draw(p, 3 * NativeWidth);
    expectGolden(image, 3 * NativeWidth, 3 * NativeHeight, "scene_4x3");
    // Forced ubershaders: the copy-mode draw takes the generic pipeline without depth test or write.
    const RasterShaderUber* uber = shaders->getUber();
    EXPECT_EQ(renderer->instructions[copyInstance].pipeline, uber->getPipeline(false, false, false));
}

TEST_F(FramebufferSceneTest, DrawsTheSceneWidenedToSixteenByNine) {
    const std::vector<uint8_t> image = draw(widenedParams(nullptr), 4 * NativeWidth);
    expectGolden(image, 4 * NativeWidth, 3 * NativeHeight, "scene_16x9");
}

} // namespace
