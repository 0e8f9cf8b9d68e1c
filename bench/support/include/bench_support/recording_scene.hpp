#pragma once
// The framebuffer renderer on the software driver, ready to translate and record one workload's
// first framebuffer pair into a target of four by three times the console's size: the device, a
// workload worker, the shader library and raster shader cache, colour and depth targets. The
// workload is uploaded once here; `record` is the CPU work of one frame. A workload the scene does
// not own must be gone before the scene, since its draw buffers belong to the scene's device.
#include <memory>

#include "tessera/drawing/framebuffer_renderer.hpp"
#include "tessera/raster/raster_shader_cache.hpp"
#include "tessera/targets/render_target.hpp"
#include "tessera/workload/workload.hpp"

namespace bench_support {

struct RecordingScene {
    std::unique_ptr<strata::RenderInterface> renderInterface = strata::CreateVulkanInterface(nullptr);
    std::unique_ptr<strata::RenderDevice> device = renderInterface ? renderInterface->createDevice("") : nullptr;
    std::unique_ptr<Tessera::RenderWorker> worker;
    std::unique_ptr<Tessera::ShaderLibrary> library;
    std::unique_ptr<Tessera::RasterShaderCache> shaders;
    std::unique_ptr<Tessera::BufferUploader> uploader;
    std::unique_ptr<Tessera::RenderTarget> color, depth;
    std::unique_ptr<Tessera::FramebufferStorage> storage;
    std::unique_ptr<Tessera::FramebufferRenderer> renderer;
    Tessera::FramebufferRenderer::AddParams params;
    std::unique_ptr<Tessera::Workload> ownedWorkload;

    RecordingScene(Tessera::Workload& workload, uint32_t nativeWidth, uint32_t nativeHeight) {
        using namespace Tessera;
        if (!device) return;
        worker = std::make_unique<RenderWorker>(device.get(), "Workload Graphics", strata::RenderCommandListType::DIRECT);
        library = std::make_unique<ShaderLibrary>(false, true);
        library->setupCommonShaders(renderInterface.get(), device.get());
        library->setupMultisamplingShaders(renderInterface.get(), device.get(), {});
        shaders = std::make_unique<RasterShaderCache>(1, 4);
        shaders->setup(device.get(), renderInterface->getCapabilities().shaderFormat, *library, {});
        shaders->getUber()->joinThreads();
        workload.updateDrawRanges();
        uploader = std::make_unique<BufferUploader>(device.get());
        workload.uploadDrawData(worker.get(), *uploader);
        uploader->waitForStaging();
        workload.ensureOutputBuffers(worker.get());

        const uint32_t width = 4 * nativeWidth, height = 3 * nativeHeight;
        color = std::make_unique<RenderTarget>(1, 1, strata::RenderMultisampling{}, false);
        color->setupColor(worker.get(), width, height);
        depth = std::make_unique<RenderTarget>(2, 2, strata::RenderMultisampling{}, false);
        depth->setupDepth(worker.get(), width, height);
        storage = std::make_unique<FramebufferStorage>(device.get());
        renderer = std::make_unique<FramebufferRenderer>(worker.get(), library.get());

        params.worker = worker.get();
        params.storage = &storage->get({}, color.get(), depth.get());
        params.workload = &workload;
        params.nativeWidth = nativeWidth;
        params.nativeHeight = nativeHeight;
        params.targetWidth = width;
        params.targetHeight = height;
        params.shaderCache = shaders.get();
        params.resolutionScale = {4.0f, 3.0f};
        params.targetAspectRatio = 16.0f / 9.0f;
        params.originWeight = 1.0f;
        params.maxDrawCalls = workload.fbPairs[0].drawCallCount;
        renderer->resetFramebuffers(worker.get(), false, {}, 1.0f);
        renderer->addFramebuffer(params);
        renderer->endFramebuffers(worker.get(), workload);
        renderer->waitForUploaders();
    }

    // A scene that owns its workload, whose draw buffers go before the device.
    RecordingScene(std::unique_ptr<Tessera::Workload> workload, uint32_t nativeWidth, uint32_t nativeHeight)
        : RecordingScene(*workload, nativeWidth, nativeHeight) {
        ownedWorkload = std::move(workload);
    }

    ~RecordingScene() {
        ownedWorkload.reset();
        renderer.reset();
        storage.reset();
        depth.reset();
        color.reset();
        uploader.reset();
        shaders.reset();
        library.reset();
        worker.reset();
    }

    // Translates the pair and records it on the worker's command list.
    void record() {
        strata::RenderCommandList* list = worker->commandList.get();
        renderer->resetFramebuffers(worker.get(), false, {}, 1.0f);
        renderer->addFramebuffer(params);
        list->begin();
        renderer->recordFramebuffer(worker.get(), 0);
        list->end();
    }
};

} // namespace bench_support
