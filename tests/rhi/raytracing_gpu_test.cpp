// The software driver has no ray tracing: every creation path says so and hands back nothing.
#include "gpu_fixture.hpp"

using namespace strata;
using strata_test::GpuTest;

// Needs a device that reports no ray tracing, then makes four ray tracing calls on it. The two
// creation calls must return null, the two build info calls must leave their output structures
// empty, and each call must print the same line once. Stderr is captured around exactly those four
// calls so that the text can be counted.
TEST_F(GpuTest, RayTracingIsReportedUnsupported) {
    ASSERT_FALSE(device->getCapabilities().raytracing);
    auto layout = device->createPipelineLayout({});
    ASSERT_TRUE(layout);
    const RenderRaytracingPipelineLibrarySymbol symbol{"main", RenderRaytracingShaderType::RAYGEN, nullptr, nullptr, 0};
    const RenderRaytracingPipelineLibrary library{nullptr, &symbol, 1};
    RenderRaytracingPipelineDesc desc;
    desc.libraries = &library;
    desc.librariesCount = 1;
    desc.pipelineLayout = layout.get();

    RenderBufferDesc bufferDesc;
    bufferDesc.size = 256;
    bufferDesc.heapType = RenderHeapType::DEFAULT;
    bufferDesc.flags = RenderBufferFlag::UNORDERED_ACCESS;
    auto buffer = device->createBuffer(bufferDesc);

    // The layout and buffer are created before the capture starts, so nothing they print can enter
    // the count.
    testing::internal::CaptureStderr();
    EXPECT_EQ(device->createRaytracingPipeline(desc, nullptr), nullptr);
    EXPECT_EQ(device->createAccelerationStructure({RenderAccelerationStructureType::BOTTOM_LEVEL, buffer.get(), 0, 256}),
              nullptr);
    RenderBottomLevelASBuildInfo bottom;
    RenderBottomLevelASMesh mesh;
    mesh.vertexCount = 3;
    device->setBottomLevelASBuildInfo(bottom, &mesh, 1, true, false);
    RenderTopLevelASBuildInfo top;
    RenderTopLevelASInstance instance;
    device->setTopLevelASBuildInfo(top, &instance, 1, true, false);
    std::string printed = testing::internal::GetCapturedStderr();

    std::string line = "Ray tracing is not supported by this device.\n";
    size_t count = 0;
    for (size_t at = printed.find(line); at != std::string::npos; at = printed.find(line, at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 4u) << printed;
    // Four matches alone would allow other text in between; equal total length rules that out.
    EXPECT_EQ(printed.size(), count * line.size()) << printed;
    EXPECT_EQ(bottom.scratchSize, 0u);
    EXPECT_TRUE(top.instancesBufferData.empty());
}
