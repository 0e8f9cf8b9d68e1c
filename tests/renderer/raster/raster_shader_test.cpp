/*
 * Checks the steps that turn a five-word description into pipeline state, module slots, a hash and
 * HLSL text, all without a device. rasterPipelineSettings reads the words into a
 * RasterPipelineDesc, and rasterGraphicsPipelineDesc translates such a struct for the render
 * interface. The two are tested apart, so a failure shows which half changed.
 */
#include "tessera/raster/raster_shader.hpp"

#include <gtest/gtest.h>

#include <xxhash.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace Tessera;
using strata::RenderBlend;
using strata::RenderComparisonFunction;

// Blender selectors of both cycles, first cycle in the upper bit of each pair.
constexpr uint32_t blender(uint32_t p1, uint32_t a1, uint32_t m1, uint32_t b1, uint32_t p2 = 0, uint32_t a2 = 0,
                           uint32_t m2 = 0, uint32_t b2 = 0) {
    // Selectors are two bits wide and must be 0 to 3, or they spill into a neighbour. blender(1,
    // 3, 0, 0) is 0x40000000 | 0x0C000000 = 0x4C000000. The low 16 bits stay clear for the depth,
    // coverage and force blend bits.
    return (p1 << 30) | (p2 << 28) | (a1 << 26) | (a2 << 24) | (m1 << 22) | (m2 << 20) | (b1 << 18) | (b2 << 16);
}
// These are values of one two-bit number, not separate flags: TWO_CYCLE | COPY would read as FILL.
constexpr uint32_t ONE_CYCLE = 0, TWO_CYCLE = 1u << 20, COPY = 2u << 20, FILL = 3u << 20;
constexpr uint32_t FORCE_BLEND = 1u << 14;

// Copy mode turns off depth, blending and culling, yet the clamp, coverage and high-precision
// settings still come through.
TEST(RasterPipelineSettings, FromTheDescription) {
    struct Case {
        const char* name;
        RenderParams params;
        bool blend, cullFront, depthClamp, depthTest, depthWrite, alphaAdd, highPrecision;
    };
    // In the blender rows, 1 for P or M selects memory and 3 for A or B is a zero factor. Without
    // force blend, P memory in the last cycle blends whatever A is; with it, a memory input counts
    // if its factor is not zero. The first of two cycles goes by the factors even without force
    // blend: blender(0, 0, 1, 0) blends, blender(1, 3, 0, 3) does not.
    const Case cases[] = {
        {"plain one cycle", {0, 0, 0, ONE_CYCLE, 0}, false, false, false, false, false, false, false},
        {"copy ignores depth, blender and culling",
         {0, 0, 0x30 | 0x100 | blender(1, 0, 0, 0), COPY, 4 | 2 | (1u << 29)}, false, false, true, false, false, true,
         true},
        {"depth compare and update", {0, 0, 0x30, ONE_CYCLE, 0}, false, false, false, true, true, false, false},
        {"decal depth compares nothing", {0, 0, 0x10 | 0xC00, ONE_CYCLE, 0}, false, false, false, false, false, false,
         false},
        {"depth update alone", {0, 0, 0x20, ONE_CYCLE, 0}, false, false, false, false, true, false, false},
        {"flags: clamp, cull, 16-bit target", {0, 0, 0, ONE_CYCLE, 2 | 4 | (1u << 29)}, false, true, true, false, false,
         false, true},
        {"coverage accumulates", {0, 0, 0x100, ONE_CYCLE, 0}, false, false, false, false, false, true, false},
        // One cycle without force blend: P = memory blends even with a zero factor.
        {"one cycle, P memory, A zero", {0, 0, blender(1, 3, 0, 0), ONE_CYCLE, 0}, true, false, false, false, false,
         false, false},
        {"force blend, P memory, A zero", {0, 0, FORCE_BLEND | blender(1, 3, 0, 0), ONE_CYCLE, 0}, false, false, false,
         false, false, false, false},
        {"force blend, M memory, B not zero", {0, 0, FORCE_BLEND | blender(0, 3, 1, 0), ONE_CYCLE, 0}, true, false,
         false, false, false, false, false},
        {"force blend, M memory, B zero", {0, 0, FORCE_BLEND | blender(0, 3, 1, 3), ONE_CYCLE, 0}, false, false, false,
         false, false, false, false},
        {"two cycles, second P memory", {0, 0, blender(0, 0, 0, 0, 1, 3, 0, 0), TWO_CYCLE, 0}, true, false, false,
         false, false, false, false},
        {"two cycles, force blend, second P memory, A zero",
         {0, 0, FORCE_BLEND | blender(0, 0, 0, 0, 1, 3, 0, 0), TWO_CYCLE, 0}, false, false, false, false, false, false,
         false},
        {"two cycles, first cycle reads memory", {0, 0, blender(0, 0, 1, 0), TWO_CYCLE, 0}, true, false, false, false,
         false, false, false},
        {"two cycles, first P memory with zero factor", {0, 0, blender(1, 3, 0, 3), TWO_CYCLE, 0}, false, false,
         false, false, false, false, false},
        {"fill never blends", {0, 0, blender(1, 0, 1, 0), FILL, 0}, false, false, false, false, false, false, false},
    };
    strata::RenderMultisampling four;
    four.sampleCount = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RasterPipelineDesc d = rasterPipelineSettings(c.params, four);
        EXPECT_EQ(d.blendEnabled, c.blend);
        EXPECT_EQ(d.cullFront, c.cullFront);
        EXPECT_EQ(d.depthClamp, c.depthClamp);
        EXPECT_EQ(d.depthTest, c.depthTest);
        EXPECT_EQ(d.depthWrite, c.depthWrite);
        EXPECT_EQ(d.alphaAdd, c.alphaAdd);
        EXPECT_EQ(d.highPrecisionColor, c.highPrecision);
        EXPECT_TRUE(d.specConstants.empty());
        EXPECT_EQ(d.multisampling.sampleCount, 4u);
    }
}

TEST(RasterPipelineSettings, DeviceDescription) {
    RasterPipelineDesc d;
    d.depthWrite = true;
    strata::RenderGraphicsPipelineDesc g = rasterGraphicsPipelineDesc(d);
    // Graphics APIs such as Vulkan write no depth while the depth test is off. A write without a
    // compare therefore needs depth enabled and a function that passes everything.
    EXPECT_TRUE(g.depthEnabled);
    EXPECT_TRUE(g.depthWriteEnabled);
    EXPECT_EQ(g.depthFunction, RenderComparisonFunction::ALWAYS);
    EXPECT_TRUE(g.depthClipEnabled);
    EXPECT_EQ(g.cullMode, strata::RenderCullMode::NONE);
    EXPECT_EQ(g.frontFace, strata::RenderFrontFace::CLOCKWISE);
    EXPECT_EQ(g.renderTargetFormat[0], strata::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(g.depthTargetFormat, strata::RenderFormat::D32_FLOAT);
    EXPECT_FALSE(g.renderTargetBlend[0].blendEnabled);
    ASSERT_EQ(g.inputElementsCount, 3u);
    EXPECT_EQ(g.inputSlots[1].stride, 8u);
    EXPECT_EQ(g.inputElements[2].location, 2u);

    // Without this reset, depthWrite from above would carry over and fail the depthWriteEnabled
    // check.
    d = {};
    d.depthTest = true;
    d.depthClamp = true;
    d.cullFront = true;
    d.alphaAdd = true;
    d.highPrecisionColor = true;
    g = rasterGraphicsPipelineDesc(d);
    EXPECT_TRUE(g.depthEnabled);
    EXPECT_FALSE(g.depthWriteEnabled);
    EXPECT_EQ(g.depthFunction, RenderComparisonFunction::LESS);
    EXPECT_FALSE(g.depthClipEnabled);
    EXPECT_EQ(g.cullMode, strata::RenderCullMode::FRONT);
    EXPECT_EQ(g.renderTargetFormat[0], strata::RenderFormat::R16G16B16A16_UNORM);
    // Coverage accumulation without blending keeps the colour factors at one and zero.
    EXPECT_TRUE(g.renderTargetBlend[0].blendEnabled);
    EXPECT_EQ(g.renderTargetBlend[0].srcBlend, RenderBlend::ONE);
    EXPECT_EQ(g.renderTargetBlend[0].dstBlend, RenderBlend::ZERO);
    EXPECT_EQ(g.renderTargetBlend[0].dstBlendAlpha, RenderBlend::ONE);

    d.blendEnabled = true;
    g = rasterGraphicsPipelineDesc(d);
    // The weight is the alpha of the pixel shader's second output. At 0.25 the result is a quarter
    // new colour and three quarters stored colour, while alpha keeps both factors at one.
    EXPECT_EQ(g.renderTargetBlend[0].srcBlend, RenderBlend::SRC1_ALPHA);
    EXPECT_EQ(g.renderTargetBlend[0].dstBlend, RenderBlend::INV_SRC1_ALPHA);
    EXPECT_EQ(g.renderTargetBlend[0].srcBlendAlpha, RenderBlend::ONE);
    EXPECT_EQ(g.renderTargetBlend[0].dstBlendAlpha, RenderBlend::ONE);
}

// Without the capability a request for 8 falls back to 1. With it the count passes through, even
// 0, and counts above one enable sample locations.
TEST(RasterMultisampling, ByCountAndCapability) {
    struct Case {
        uint32_t samples;
        bool capability;
        uint32_t count;
        bool enabled;
        std::vector<std::pair<int, int>> locations;
    };
    const Case cases[] = {
        {8, false, 1, false, {}},
        {1, true, 1, false, {}},
        {0, true, 0, false, {}},
        {2, true, 2, true, {{2, 2}, {6, 6}}},
        {4, true, 4, true, {{3, 1}, {7, 3}, {1, 5}, {5, 7}}},
        {8, true, 8, true, {{4, 2}, {3, 5}, {6, 4}, {2, 1}, {1, 6}, {0, 3}, {5, 7}, {7, 0}}},
        {16, true, 16, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << (c.capability ? " with" : " without"));
        const strata::RenderMultisampling m = makeMultisampling(c.samples, c.capability);
        EXPECT_EQ(m.sampleCount, c.count);
        EXPECT_EQ(m.sampleLocationsEnabled, c.enabled);
        for (size_t i = 0; i < 16; ++i) {
            // Entries past the listed ones must be zero as well: with two samples, entries 0 and 1
            // are {2, 2} and {6, 6}, and 2 to 15 are {0, 0}.
            const std::pair<int, int> expected = i < c.locations.size() ? c.locations[i] : std::pair<int, int>{0, 0};
            EXPECT_EQ(m.sampleLocations[i].x, expected.first) << i;
            EXPECT_EQ(m.sampleLocations[i].y, expected.second) << i;
        }
    }
}

TEST(RasterModuleSlots, ByFlatColourAndSampleCount) {
    struct Case {
        uint32_t flags, samples, vertex, pixel;
    };
    // With the flag of value 8 set, the slots are vertex 0 and pixel 2; with it clear, 1 and 8.
    // More than one sample adds 1 to the pixel slot, so flags 0 with 4 samples gives 1 and 9. The
    // ~8u and ~0u rows show that other flag bits have no effect.
    const Case cases[] = {{8, 1, 0, 2}, {8, 0, 0, 2}, {8, 2, 0, 3}, {8, 4, 0, 3}, {8, 8, 0, 3},
                          {0, 1, 1, 8}, {0, 2, 1, 9}, {0, 4, 1, 9}, {~8u, 8, 1, 9}, {~0u, 1, 0, 2}};
    for (const Case& c : cases) {
        const RasterModuleSlots slots = rasterModuleSlots(RenderParams{0, 0, 0, 0, c.flags}, c.samples);
        EXPECT_EQ(slots.vertex, c.vertex) << c.flags << " " << c.samples;
        EXPECT_EQ(slots.pixel, c.pixel) << c.flags << " " << c.samples;
    }
}

TEST(RasterShaderKey, HashesTheTwentyBytes) {
    const RenderParams a{1, 2, 3, 4, 5};
    const uint32_t words[5] = {1, 2, 3, 4, 5};
    // Equality with a plain array requires the fields to lie in this order without padding.
    // Padding bytes could give equal descriptions different hashes.
    EXPECT_EQ(hashRenderParams(a), XXH3_64bits(words, 20));
    RenderParams b = a;
    b.flags |= 1u << 17;  // a bit no pipeline state reads still makes another shader
    EXPECT_NE(hashRenderParams(a), hashRenderParams(b));
}

// A missing file is not reported here: nothing is copied into the stream, the result is an empty
// string, and the caller's comparison with the generated text fails.
std::string golden(const char* name) {
    // Binary mode keeps line endings as stored, so the comparison is byte for byte.
    std::ifstream in(std::filesystem::path(VELMORA_TEST_DATA_DIR) / "raster" / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(RasterShaderText, MatchesGoldenFilesWithAndWithoutFlatColour) {
    const RenderParams flat{0xFC121824u, 0xFF33FFFFu, 0x00552078u, 0xEF182CF0u, 0x20000002u};
    RasterShaderText text = RasterShader::generateHLSL(flat);
    EXPECT_EQ(text.vertex, golden("flat_colour.vs.hlsl"));
    EXPECT_EQ(text.pixel, golden("flat_colour.ps.hlsl"));

    RenderParams smooth = flat;
    // 0x20000002 | 8 is 0x2000000A. Nothing else changes, so differences in the text come from
    // this flag alone.
    smooth.flags |= 8;
    text = RasterShader::generateHLSL(smooth);
    EXPECT_EQ(text.vertex, golden("no_flat_colour.vs.hlsl"));
    EXPECT_EQ(text.pixel, golden("no_flat_colour.ps.hlsl"));
    // This check does not rest on the golden files, so a COLOR1 in either stage still fails if
    // those are regenerated.
    EXPECT_EQ(text.pixel.find("COLOR1"), std::string::npos);
    EXPECT_EQ(text.vertex.find("COLOR1"), std::string::npos);
}

} // namespace
