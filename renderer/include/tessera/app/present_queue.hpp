// The present queue: a ring of four presentation records that the screen update publishes on
// every video interrupt, and the thread "Tessera Present" that shows each of them once the
// workload it depends on is rendered, through the video-interface draw onto the swap chain.
#pragma once

#include "tessera/app/application_window.hpp"
#include "tessera/app/shared_resources.hpp"
#include "tessera/framebuffers/framebuffer.hpp"
#include "tessera/platform/timing.hpp"
#include "tessera/present/video_interface_pass.hpp"
#include "tessera/tools/inspector_ui.hpp"
#include "tessera/vi/vi.hpp"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tessera {

class WorkloadQueue;

struct PresentQueueSetup {
    ApplicationWindow* window = nullptr;  // may be null: the display rate is not read
    strata::RenderDevice* device = nullptr;
    strata::RenderSwapChain* swapChain = nullptr;
    RenderWorker* worker = nullptr;  // "Present Graphics"
    WorkloadQueue* workloadQueue = nullptr;
    SharedResources* shared = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
    uint32_t graphicsApi = 4;
};

class PresentQueue {
public:
    static constexpr int32_t RingSize = 4;

    struct Present {
        VI vi;
        std::vector<uint8_t> ramCopy;
        std::vector<FramebufferOperation> framebufferChanges;
        uint32_t overrideAddress = 0;
        bool hasOverride = false;
        std::atomic<bool> repeat{false};
        uint64_t presentId = 0;
        uint64_t workloadId = 0;
    };

    PresentQueue() = default;
    PresentQueue(const PresentQueue&) = delete;
    PresentQueue& operator=(const PresentQueue&) = delete;
    ~PresentQueue();

    void setup(const PresentQueueSetup& record);
    // Clears running, wakes every wait and joins the thread.
    void stop();

    // Producer side (the display-list thread).
    Present& writeRecord() { return ring[size_t(writeCursor_.load())]; }
    int32_t latestIndex() const;
    // Publishes the record at the write cursor; blocks while the ring is full.
    void advanceWrite();
    void skipToLatest();
    // Also returns once `waiterRunning` (the waiting queue's own flag) is cleared.
    void waitForPresentId(uint64_t id, const std::atomic<bool>* waiterRunning = nullptr);
    // Lets waiters re-check their flags; a queue that stops calls it.
    void wakePresentIdWaiters();
    void waitForIdle();

    uint64_t presentedId();
    // The screen update uploads a shown framebuffer the CPU changed into the changes pool, under
    // the same mutex the present thread applies and releases those changes with.
    std::mutex& framebufferChangesMutex() { return framebufferChangesMutex_; }
    FramebufferChangePool& changesPool() { return changesPool_; }
    bool running() const { return running_.load(); }

    std::array<Present, RingSize> ring;
    std::atomic<bool> ramView{false};
    ProfilingTimer presentTimes{120};  // "Present"
    // The developer inspector, drawn over every presented frame while it exists. The application
    // creates and destroys it; the game editor and the window's event filter use it; all under
    // this mutex, which is taken before the inspector's own.
    std::recursive_mutex inspectorMutex;
    std::unique_ptr<InspectorUI> inspector;

private:
    void threadLoop();
    void notifyPresentId(const Present& record);
    void advanceDone();
    void keepSwapChain(bool& swapChainValid);
    void refreshDisplayRate();
    void present(Present& record, bool& swapChainValid);
    void flushWorker();

    PresentQueueSetup setup_;
    std::atomic<int32_t> readCursor_{0};
    std::atomic<int32_t> writeCursor_{0};
    std::atomic<int32_t> doneCursor_{0};
    std::mutex cursorMutex_;
    std::condition_variable cursorChanged_;
    uint64_t presentedId_ = 0;
    std::mutex presentIdMutex_;
    std::condition_variable presentIdChanged_;
    std::thread thread_;
    std::mutex drawingMutex_;
    std::atomic<bool> running_{false};
    std::mutex framebufferChangesMutex_;
    FramebufferChangePool ramUploadPool_;
    FramebufferChangePool changesPool_;
    Framebuffer ramFramebuffer_;
    std::vector<std::unique_ptr<strata::RenderFramebuffer>> swapChainFramebuffers_;
    std::unique_ptr<strata::RenderCommandSemaphore> acquireSemaphore_;
    std::vector<std::unique_ptr<strata::RenderCommandSemaphore>> presentSemaphores_;
    std::unique_ptr<VideoInterfacePass> viRenderer_;
    int64_t lastPresentTime_ = 0;
    VIHistory viHistory_;
    bool presentWaitSupported_ = false;
    bool displayTimingSupported_ = false;
    uint32_t lastSwapChainRate_ = 0xFFFFFFFF;
};

} // namespace Tessera
