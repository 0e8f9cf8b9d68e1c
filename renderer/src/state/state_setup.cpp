/*
 * Takes the renderer's devices, libraries and options into the state and builds the GPU-side parts
 * from them. Settings apply even when no device is given; the GPU parts are then not built, so
 * code that uses them tests their pointers. Multisampling is derived from the stored setup record,
 * both at set-up and again in updateMultisampling.
 */
#include "tessera/state/state.hpp"

#include "tessera/raster/raster_shader.hpp"

namespace Tessera {

int32_t sampleCountCode(uint32_t sampleCount, int32_t previous) {
    switch (sampleCount) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    // An unsupported count such as 16 keeps the code in use.
    default: return previous;
    }
}

void State::setup(const StateSetup& record) {
    setupRecord = record;
    framebufferWorker = record.framebufferWorker;
    shaderLibrary = record.shaderLibrary;
    if (record.emulatorConfig) copyWithGPU = record.emulatorConfig->copyWithGPU;
    if (record.enhancementConfig) {
        fixRectLR = record.enhancementConfig->fixRectLR;
        forceBranch = record.enhancementConfig->forceBranch;
        reinterpretationFixULS = record.enhancementConfig->reinterpretationFixULS;
    }
    if (record.userConfig) developerMode = record.userConfig->developerMode;
    if (record.textureCache) {
        cachedTextures_ = std::make_unique<CachedTextureService>(*record.textureCache);
        setTextureService(cachedTextures_.get());
    }
    if (!record.device || !record.framebufferWorker || !record.shaderLibrary) return;

    // The renderer goes before the storage whose entries it may still point at.
    framebufferRenderer.reset();
    rspProcessor = std::make_unique<RSPProcessor>();
    rspProcessor->setup(record.device);
    framebufferRenderer = std::make_unique<FramebufferRenderer>(record.framebufferWorker, record.shaderLibrary);
    framebufferCache = std::make_unique<FramebufferStorage>(record.device);
    applyMultisampling();
    renderTargetManager.setUsesHDR(record.shaderLibrary->usesHDR);
}

void State::applyMultisampling() {
    const uint32_t samples = setupRecord.userConfig ? setupRecord.userConfig->sampleCount() : 1;
    const bool locations = setupRecord.device && setupRecord.device->getCapabilities().sampleLocations;
    renderTargetManager.setMultisampling(makeMultisampling(samples, locations));
    // The code comes from the multisampling that the manager now holds, not from the count the
    // user asked for.
    msaaSampleCountCode = sampleCountCode(renderTargetManager.multisampling.sampleCount, msaaSampleCountCode);
}

void State::updateMultisampling() {
    // Cached framebuffers refer to the targets' textures, so they go before the targets. The
    // targets themselves must go because existing ones keep the multisampling they were created
    // with.
    if (framebufferCache) framebufferCache->destroyAll();
    renderTargetManager.destroyAll();
    framebufferManager.clearTileCopies();
    dummyDepthTarget.reset();
    if (framebufferRenderer) framebufferRenderer->destroyDummyTargets();
    applyMultisampling();
}

} // namespace Tessera
