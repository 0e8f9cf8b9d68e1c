// The one object the graphics thread, the workload thread and the present thread share: settings
// going to the workers, the swap chain's size and the display's rate coming back, the framebuffers
// and render targets drawn by one thread and shown by the other, and the progress of the
// in-between frames of one game frame.
#pragma once

#include "tessera/config/configuration.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/targets/render_target.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace Tessera {

// How far the output frames of one game frame have come: `total` will be made, `rendered` are
// finished, `presented` were shown; `complete` says no more will come.
struct PresentProgress {
    uint32_t presented = 0;
    uint32_t rendered = 0;
    uint32_t total = 0;
    bool complete = false;
};

class SharedResources {
public:
    SharedResources() = default;
    SharedResources(const SharedResources&) = delete;
    SharedResources& operator=(const SharedResources&) = delete;

    // Sets the in-use record's presented count to its total and wakes its waiters.
    void markPresented();

    // Guarded by configMutex. The host reads the height and the rate without it, hence atomics.
    std::atomic<uint32_t> swapChainWidth{0};
    std::atomic<uint32_t> swapChainHeight{0};
    std::atomic<uint32_t> displayRefreshRate{0};
    float resolutionScale[4] = {1.0f, 1.0f, 0.0f, 0.0f};
    uint32_t targetRate = 0;
    UserConfiguration userConfig;
    EnhancementConfiguration enhancementConfig;
    EmulatorConfiguration emulatorConfig;
    bool swapChainSizeChanged = false;
    bool userConfigChanged = true;
    bool discardFramebuffers = true;
    bool userConfigApplied = false;
    std::mutex configMutex;

    FramebufferManager framebufferManager;
    RenderTargetManager renderTargetManager;

    // Guards the framebuffers' presented marks and latest-target fields as the present thread
    // reads them, the addresses below and the interpolation targets. Taken after renderMutex.
    std::mutex targetMutex;
    uint32_t gameRate = 0;
    std::vector<uint32_t> presentedColourAddresses;
    std::unordered_set<uint32_t> presentedColourAddressSet;
    std::vector<std::unique_ptr<RenderTarget>> interpolationTargets;

    PresentProgress presentRecords[2];
    uint32_t presentIndex = 0;
    std::mutex presentMutex;
    std::condition_variable presentChanged;

    std::mutex renderMutex;
};

} // namespace Tessera
