// The driver as peer: each fixture compute shader must write the same buffer when we specialize
// it and when the same values reach the pipeline as specialization constants.
#include "gpu_fixture.hpp"
#include "spirv_support.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace strata;
using namespace tessera_spirv_test;

// Both routes to a specialized shader go through the one helper below, on the device and command
// list the base fixture supplies, so a difference in the buffers can only come from the modules or
// their constants.
class SpirvGpuTest : public strata_test::GpuTest {
protected:
    // Runs a compute module from its entry point main and returns the 256 words of the single
    // buffer bound to it. With no constants the pipeline gets a null pointer and a count of 0, so
    // the module runs on its own default values.
    std::vector<uint32_t> dispatch(const void* words, size_t bytes, const std::vector<RenderSpecConstant>& constants) {
        auto shader = device->createShader(words, bytes, "main", RenderShaderFormat::SPIRV);
        RenderDescriptorRange range{RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER, 1, 0, nullptr};
        RenderDescriptorSetDesc setDesc{&range, 1, false, 0};
        auto layout = device->createPipelineLayout({nullptr, 0, &setDesc, 1});
        auto pipeline = device->createComputePipeline(
            {layout.get(), shader.get(), constants.empty() ? nullptr : constants.data(), uint32_t(constants.size())});
        EXPECT_TRUE(pipeline);
        // The ASSERT macros need a function returning void, so a failed pipeline is recorded with
        // EXPECT and an empty vector goes back.
        if (!pipeline) return {};
        auto set = device->createDescriptorSet(setDesc);
        RenderBufferDesc desc;
        desc.size = 256 * 4;
        // A readback heap lets the CPU map the very buffer the shader writes, so no copy into a
        // second buffer is recorded. Its 256 words make 1024 bytes.
        desc.heapType = RenderHeapType::READBACK;
        desc.flags = RenderBufferFlag::UNORDERED_ACCESS;
        auto values = device->createBuffer(desc);
        set->setBuffer(0, values.get());
        list->begin();
        list->setPipeline(pipeline.get());
        list->setComputePipelineLayout(layout.get());
        list->setComputeDescriptorSet(set.get(), 0);
        list->dispatch(4, 1, 1);
        RenderBufferBarrier barrier{values.get()};
        list->barriers(RenderBarrierStage::COPY, &barrier, 1, nullptr, 0);
        list->end();
        submitAndWait(list.get());
        std::vector<uint32_t> result(256);
        std::memcpy(result.data(), values->map(), 256 * 4);
        values->unmap();
        return result;
    }
};

TEST_F(SpirvGpuTest, SpecializedModulesComputeWhatPipelineConstantsCompute) {
    struct Case {
        const char* fixture;
        std::vector<RenderSpecConstant> constants;
    };
    const Case cases[] = {
        {"switches", {{0, 7}, {1, uint32_t(-1)}}},
        {"switches", {{0, 100}, {1, 5}}},
        {"branches", {{0, 13}, {1, uint32_t(-3)}, {2, 4}}},
        {"branches", {{0, 0}, {1, 3}, {2, 1}}},
        {"phis", {{0, 0}, {1, 20}}},
        {"phis", {{0, 2}, {1, 9}}},
    };
    for (const Case& c : cases) {
        const Fixture& f = fixture(c.fixture);
        Tessera::SpirvModule module;
        ASSERT_TRUE(loadQuietly(module, f.bytes, f.size));
        std::vector<Tessera::SpirvSpecConstant> ours;
        // Each 32-bit value becomes a one-word list, the form the specializer takes.
        for (const RenderSpecConstant& k : c.constants) ours.push_back({k.index, {k.value}});
        std::vector<uint32_t> specialized;
        ASSERT_TRUE(specializeQuietly(module, ours, specialized, true));
        // A strictly shorter result shows that specializing removed words, so the dispatches below
        // do not run two copies of the same module.
        ASSERT_LT(specialized.size(), module.wordCount);
        const std::vector<uint32_t> byDriver = dispatch(f.bytes, f.size, c.constants);
        const std::vector<uint32_t> byUs = dispatch(specialized.data(), specialized.size() * 4, {});
        // Two failed dispatches would return empty vectors that compare equal; checking the size
        // first rules that out.
        ASSERT_EQ(byDriver.size(), 256u);
        EXPECT_EQ(byUs, byDriver) << c.fixture;
        // The default values differ from every case, so the constants reached the driver.
        EXPECT_NE(dispatch(f.bytes, f.size, {}), byDriver) << c.fixture;
    }
}

} // namespace
