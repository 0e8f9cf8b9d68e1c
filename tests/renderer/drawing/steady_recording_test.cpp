// A busy pair in its steady state allocates nothing: once the framebuffer renderer's lists have
// grown to the pair's size, translating its draws again and recording them take no memory from the
// heap. The device here runs without the validation layer, whose own bookkeeping allocates for
// every command recorded; the other drawing tests record the same way with the layer on.
#include "renderer_fixture.hpp"

#include "support/busy_pair.hpp"
#include "support_allocation/allocation_count.hpp"
#include "tessera/gpu/buffer_uploader.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace tessera_test;

constexpr uint32_t DrawCount = 400, DrawsPerProjection = 25;

class SteadyRecordingTest : public RendererTest {
protected:
    void SetUp() override {
        // The loader reads the layer list as each instance is made; the list is restored at once.
        strata_test::ValidationLog::instance();
        const char* layers = std::getenv("VK_INSTANCE_LAYERS");
        const std::optional<std::string> saved = layers ? std::optional<std::string>(layers) : std::nullopt;
        setenv("VK_INSTANCE_LAYERS", "", 1);
        RendererTest::SetUp();
        if (saved) setenv("VK_INSTANCE_LAYERS", saved->c_str(), 1);
        else unsetenv("VK_INSTANCE_LAYERS");
        if (HasFatalFailure()) return;
        shaders = ubershaderCache(device.get(), *library);
        uploader = std::make_unique<BufferUploader>(device.get());
        auto release = releaseObjects;
        releaseObjects = [this, release] {
            renderer.reset();
            uploader.reset();
            shaders.reset();
            release();
        };
    }

    void buildPair() {
        support::drawing::addBusyDraws(*workload, DrawCount, DrawsPerProjection, NativeWidth, NativeHeight);
        workload->updateDrawRanges();
        workload->uploadDrawData(worker.get(), *uploader);
        uploader->waitForStaging();
        workload->ensureOutputBuffers(worker.get());
    }

    void record() {
        RenderCommandList* list = worker->commandList.get();
        list->begin();
        renderer->recordFramebuffer(worker.get(), 0);
        list->end();
    }

    std::unique_ptr<RasterShaderCache> shaders;
    std::unique_ptr<BufferUploader> uploader;
};

TEST_F(SteadyRecordingTest, ABusyPairTranslatedAndRecordedAgainAllocatesNothing) {
    buildPair();
    FramebufferRenderer::AddParams params = widenedParams(makeStorage(4 * NativeWidth, 3 * NativeHeight));
    params.shaderCache = shaders.get();
    renderer->resetFramebuffers(worker.get(), false, RenderMultisampling{}, 1.0f);
    renderer->addFramebuffer(params);
    renderer->endFramebuffers(worker.get(), *workload);
    renderer->waitForUploaders();
    // Frames enough for every list to reach the pair's size.
    for (int frame = 0; frame < 4; frame++) {
        translate(params);
        record();
    }
    ASSERT_GE(renderer->instructions.size(), size_t(DrawCount)) << "the pair is busy";

    size_t translating = 0, recording = 0;
    for (int frame = 0; frame < 4; frame++) {
        {
            velmora_test::AllocationCount allocations;
            translate(params);
            translating += allocations.count();
        }
        velmora_test::AllocationCount allocations;
        record();
        recording += allocations.count();
    }
    EXPECT_EQ(translating, 0u);
    EXPECT_EQ(recording, 0u);
}

} // namespace
