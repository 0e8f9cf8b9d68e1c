/*
 * Checks the renderer's sampler descriptions, the sample counts that get multisample variants, and
 * which pipelines the shader library builds. The first two tests call static functions and need no
 * device. The GPU test follows one library through its life: records without pipelines, the common
 * setup, a four-sample setup, and a second setup with default multisampling, comparing pipeline
 * pointers to see what was rebuilt.
 */
#include "tessera/gpu/shader_library.hpp"

#include "gpu_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

using namespace strata;
using namespace Tessera;

TEST(SamplerSets, TwentySamplersDifferOnlyInFilterAnisotropyAndUV) {
    const RenderTextureAddressMode W = RenderTextureAddressMode::WRAP, M = RenderTextureAddressMode::MIRROR,
                                   C = RenderTextureAddressMode::CLAMP, B = RenderTextureAddressMode::BORDER;
    // A row's position is the sampler's index in the set, so reordering rows means reordering the
    // set. There are ten rows, and SamplerSet::count must not exceed that or the loop reads past
    // the table.
    const RenderTextureAddressMode uv[10][2] = {{W, W}, {W, M}, {W, C}, {M, W}, {M, M},
                                                {M, C}, {C, W}, {C, M}, {C, C}, {B, B}};
    for (bool linear : {false, true}) {
        for (size_t i = 0; i < SamplerSet::count; ++i) {
            const RenderSamplerDesc d =
                SamplerSet::description(i, linear ? RenderFilter::LINEAR : RenderFilter::NEAREST, linear);
            EXPECT_EQ(d.addressU, uv[i][0]);
            EXPECT_EQ(d.addressV, uv[i][1]);
            EXPECT_EQ(d.addressW, C);
            EXPECT_EQ(d.mipLODBias, -0.25f);
            EXPECT_EQ(d.anisotropyEnabled, linear);
            // The limit stays 16 for nearest samplers too, where anisotropy is switched off; the
            // mipmap mode likewise stays linear for both filters.
            EXPECT_EQ(d.maxAnisotropy, 16u);
            EXPECT_EQ(d.minFilter, linear ? RenderFilter::LINEAR : RenderFilter::NEAREST);
            EXPECT_EQ(d.mipmapMode, RenderMipmapMode::LINEAR);
            EXPECT_FALSE(d.comparisonEnabled);
            EXPECT_EQ(d.comparisonFunc, RenderComparisonFunction::NEVER);
            EXPECT_EQ(d.borderColor, RenderBorderColor::OPAQUE_BLACK);
            EXPECT_EQ(d.maxLOD, std::numeric_limits<float>::max());
        }
    }
}

TEST(ShaderLibraryVariants, MultisampleVariantsByCount) {
    // Counts of 0 and 1 have no multisampling to serve, 3 is not a power of two, and 16 is refused
    // although it is one.
    for (uint32_t n : {0u, 1u, 3u, 16u}) EXPECT_FALSE(ShaderLibrary::buildsMultisampleVariants(n)) << n;
    for (uint32_t n : {2u, 4u, 8u}) EXPECT_TRUE(ShaderLibrary::buildsMultisampleVariants(n)) << n;
}

using ShaderLibraryGpuTest = strata_test::GpuTest;

TEST_F(ShaderLibraryGpuTest, BuildsEveryRecordWithAModuleAndKeepsFourSampleVariants) {
    ShaderLibrary library(false, true);
    // Construction registers the records by name but builds no pipelines; those wait for the setup
    // calls below.
    for (const auto& [name, record] : library.records()) EXPECT_FALSE(record->pipeline) << name;
    library.setupCommonShaders(renderInterface.get(), device.get());
    for (const auto& s : library.linearSamplers.samplers) EXPECT_TRUE(s);
    for (const auto& s : library.nearestSamplers.samplers) EXPECT_TRUE(s);

    // The sample counts this machine offers are 1 and 4; sample locations are not offered.
    RenderMultisampling four;
    four.sampleCount = 4;
    library.setupMultisamplingShaders(renderInterface.get(), device.get(), four);
    // The others (the framebuffer-change compare and fill, read-back, texture decode and vertex
    // processing programs) come with the passes that use them.
    const std::set<std::string> built = {
        "bicubicScaling", "compose", "visualization", "textureFilter", "histogramAverage", "histogramClear",
        "histogramSet", "luminanceHistogram", "postProcess", "boxFilter", "fbChangesReset", "fbReinterpret", "fbChangesDrawColor", "fbChangesDrawDepth", "idle", "rspSmoothNormal",
        "rspVertexTestZ", "rspVertexTestZMS", "rspWorld", "renderTargetCopyDepth", "renderTargetCopyColor",
        "renderTargetCopyDepthMS", "renderTargetCopyColorMS", "textureCopy", "textureCopyMS", "videoInterfaceLinear",
        "videoInterfaceNearest", "videoInterfacePixelScaling"};
    for (const auto& [name, record] : library.records()) {
        // The comparison works both ways: a listed program without a pipeline fails, and so does
        // an unlisted one that has a pipeline. A program newly built by either setup call must be
        // added to the set above.
        EXPECT_EQ(bool(record->pipeline), built.count(name) == 1) << name;
        EXPECT_EQ(bool(record->pipelineLayout), built.count(name) == 1) << name;
    }

    // Borrowed pointers, kept so that identity shows whether a pipeline was replaced. The second
    // setup may destroy what changes points to, so it is compared and never dereferenced.
    const RenderPipeline* colorMS = library.renderTargetCopyColorMS.pipeline.get();
    const RenderPipeline* depthMS = library.renderTargetCopyDepthMS.pipeline.get();
    const RenderPipeline* resolve = library.textureCopyMS.pipeline.get();
    const RenderPipeline* changes = library.fbChangesDrawColor.pipeline.get();
    RenderMultisampling one;
    library.setupMultisamplingShaders(renderInterface.get(), device.get(), one);
    // The multisample variants survive a setup that has no use for them, while the
    // framebuffer-change drawing pipeline is built anew for the new sample count.
    EXPECT_EQ(library.renderTargetCopyColorMS.pipeline.get(), colorMS);
    EXPECT_EQ(library.renderTargetCopyDepthMS.pipeline.get(), depthMS);
    EXPECT_EQ(library.textureCopyMS.pipeline.get(), resolve);
    EXPECT_NE(library.fbChangesDrawColor.pipeline.get(), changes);
    EXPECT_TRUE(library.fbChangesDrawColor.pipeline);
}

} // namespace
