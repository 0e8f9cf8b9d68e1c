// The workload queue: a ring of four workloads that the display-list thread fills and hands over,
// and the thread "Tessera Workload" that draws each of them into the render targets, as one frame
// or, when the output rate is above the game's, as several blended frames paced inside the game
// frame. A second thread, "Tessera Idle", keeps the GPU awake while idle work is on.
#pragma once

#include "tessera/drawing/framebuffer_renderer.hpp"
#include "tessera/interpolation/frame_map.hpp"
#include "tessera/interpolation/workload_jobs.hpp"
#include "tessera/platform/timing.hpp"
#include "tessera/rsp/rsp_processor.hpp"
#include "tessera/targets/render_target.hpp"
#include "tessera/workload/workload.hpp"
#include "tessera/workload/workload_pacing.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace Tessera {

class PresentQueue;
class RasterShaderCache;
class SharedResources;
class TextureCache;

struct WorkloadQueueSetup {
    strata::RenderDevice* device = nullptr;
    RenderWorker* worker = nullptr;  // "Workload Graphics"
    // 1 draw data, 2 matching's uploads, 3 GPU tiles.
    std::array<BufferUploader*, 3> uploaders{};
    PresentQueue* presentQueue = nullptr;
    SharedResources* shared = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    TextureCache* textureCache = nullptr;  // may be null: no textures
    const ShaderLibrary* shaderLibrary = nullptr;
    uint32_t graphicsApi = 4;
};

// What one output frame draws beyond its workloads.
struct OutputFrame {
    float startWeight = 0.0f;  // w0
    float endWeight = 1.0f;    // w1
    float frameTime = 1.0f / 30.0f;
    RenderTargetKey presentKey;  // all zero: no present framebuffer
    int32_t presentPairIndex = -1;
    RenderTarget* interpolationTarget = nullptr;
    uint32_t targetIndexPlusOne = 0;
    bool matchingUploads = false;
    bool tilesChanged = false;
    bool lookAtsChanged = false;
};

class WorkloadQueue {
public:
    WorkloadQueue();
    WorkloadQueue(const WorkloadQueue&) = delete;
    WorkloadQueue& operator=(const WorkloadQueue&) = delete;
    // Stops first, then frees.
    ~WorkloadQueue();

    void setup(const WorkloadQueueSetup& record);
    // Clears running, wakes every wait and joins both threads; the GPU objects stay until the
    // destructor. The present queue may still wait on workload ids after this: they return.
    void stop();

    // Producer side (the display-list thread).
    Workload& writeWorkload() { return workloads[size_t(writeCursor_.load())]; }
    // Hands the write slot over; blocks while the next slot is the kept one.
    void advanceToNextWorkload();
    void repeatLastWorkload();
    uint32_t lastWorkloadIndex() const;
    void waitForWorkloadId(uint64_t id);
    void waitForIdle();
    // Multisampling changes: the threads are idle.
    void destroyTargets();

    uint64_t completedId();
    bool running() const { return running_.load(); }

    std::array<Workload, WorkloadRingSize> workloads;
    std::atomic<uint8_t> ubershadersOnly{0};
    std::atomic<uint8_t> ubershadersVisible{0};
    ProfilingTimer rendererCpuTimes{120};  // "Renderer (CPU)"
    ProfilingTimer rendererGpuTimes{120};  // "Renderer (GPU)"
    ProfilingTimer matchingTimes{120};     // "Matching (CPU)"
    ProfilingTimer workloadTimes{120};     // "Workload"

    // For tests of the configuration hand-over.
    const WorkloadConfiguration& configuration() const { return configuration_; }

private:
    void threadLoop();
    void idleThreadLoop();
    void processWorkload(uint32_t slot);
    void updateWorkloadConfiguration(uint32_t screenWidth, uint32_t screenHeight);
    void collectPresentedAddresses(Workload& workload, OutputFrame& frame);
    void ensureInterpolationTargets(uint32_t count, const RenderTargetKey& key);
    void renderWorkloads(const OutputFrame& frame, const std::array<int32_t, 4>& debugLimits);
    struct PairContext;
    bool setupFramebufferPair(Workload& workload, uint32_t pairIndex, const OutputFrame& frame, PairContext& context);
    void runInterpolationJobs(const OutputFrame& frame, std::vector<BufferUploader*>& uploaders);

    WorkloadQueueSetup setup_;
    std::atomic<int32_t> processCursor_{0};
    std::atomic<int32_t> writeCursor_{0};
    std::atomic<int32_t> keptCursor_{3};
    std::mutex cursorMutex_;
    std::condition_variable cursorChanged_;
    uint64_t completedId_ = 0;
    uint64_t lastPresentId_ = 0;
    std::mutex completionMutex_;
    std::condition_variable completionChanged_;
    std::thread workloadThread_;
    std::thread idleThread_;
    std::atomic<uint8_t> idleActive_{0};
    std::mutex idleMutex_;
    std::condition_variable idleChanged_;
    std::mutex renderMutex_;
    std::mutex processingMutex_;
    std::atomic<bool> running_{false};

    std::unique_ptr<FramebufferRenderer> framebufferRenderer_;
    std::unique_ptr<FramebufferStorage> framebufferCache_;
    std::unique_ptr<RSPProcessor> rspProcessor_;
    std::unique_ptr<RSPWorldProcessor> worldProcessor_;
    std::unique_ptr<RenderTarget> fallbackTarget_;
    std::unique_ptr<strata::RenderQueryPool> timestampPool_;
    std::array<WorkloadJobSlot, 4> jobSlots_;  // view-projection, world, tile and look-at jobs
    FrameMaps frameMaps_;
    WorkloadConfiguration configuration_;
    FramePacing pacing_;
    bool presentBehind_ = false;
    std::vector<BufferUploader*> prerequisites_;
    std::unordered_set<RenderTarget*> changedTargets_;
    std::vector<std::pair<RenderTarget*, RenderTarget*>> couples_;
};

} // namespace Tessera
