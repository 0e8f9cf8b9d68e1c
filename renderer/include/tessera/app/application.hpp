// The renderer's top object and its only door: the host builds it with pointers into the emulated
// console, sets it up once, hands it every display list, screen update and settings change from its
// graphics thread, and ends it. It owns every renderer object, builds them in a fixed order and
// tears them down in a fixed order.
#pragma once

#include "tessera/app/application_window.hpp"
#include "tessera/config/configuration.hpp"
#include "tessera/platform/timing.hpp"
#include "tessera/vi/vi.hpp"

#include "strata/rhi.hpp"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace Tessera {

class BufferUploader;
class GameEditor;
class Interpreter;
class PresentQueue;
class RasterShaderCache;
class ShaderLibrary;
class SharedResources;
class State;
class TextureCache;
class WorkloadQueue;
struct RenderWorker;

// Host addresses owned by the host. Only RDRAM, the MI interrupt register and the VI registers are
// read; the rest is kept as given.
struct ConsoleBindings {
    SDL_Window* window = nullptr;  // null: the application makes its own
    uint8_t* headerBlock = nullptr;
    uint8_t* rdram = nullptr;
    // How many bytes from `rdram` are mapped: display lists and textures never reach past them.
    uint64_t rdramSize = 0;
    uint8_t* dataMemory = nullptr;
    uint8_t* instructionMemory = nullptr;
    // The first is the MI interrupt register the renderer raises the SP (0x01) and DP (0x20) bits in.
    std::array<uint32_t*, 9> registers{};
    // Status, origin, width, interrupt line, current line, burst, vertical sync, horizontal sync,
    // leap, horizontal start, vertical start, vertical burst, X scale, Y scale.
    std::array<const uint32_t*, 14> viRegisters{};
    void (*checkInterrupts)() = nullptr;
};

struct StartupOptions {
    std::filesystem::path applicationName;
    std::filesystem::path dataPath;
    bool findUserDataPath = true;
    // Clear: the configuration file is neither read nor written.
    bool persistConfiguration = true;
};

class Application final : public ApplicationWindow::Listener {
public:
    enum class SetupResult : int32_t {
        Success = 0,
        GraphicsAPINotSupported = 2,
        GraphicsAPIInitFailed = 3,
        GraphicsDeviceNotFound = 4,
    };

    // Threads of the texture cache's stream workers for R hardware threads.
    static uint32_t textureThreadCount(uint32_t hardwareThreads);
    // Two thirds of the device's own memory, never below 512 MiB.
    static uint64_t texturePoolLimit(uint64_t dedicatedVideoMemory);
    // Triple buffering for displayBuffering 1, else double; present waiting where the device has it.
    static strata::RenderSwapChainDesc swapChainDescription(SDL_Window* window, int32_t displayBuffering,
                                                           bool presentWait);
    // The VI registers as the screen update reads them, with the fields masked to their widths.
    static VI makeVISnapshot(const ConsoleBindings& bindings);

    Application(const ConsoleBindings& bindings, const StartupOptions& options);
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application();

    // The argument is not read.
    SetupResult setup(uint32_t reserved);
    void processDisplayList(uint8_t* rdram, uint32_t startAddress, uint32_t endAddress, bool isHLE);
    void updateScreen();
    void updateUserConfig(bool discardFramebuffers);
    void updateEnhancementConfig();
    void updateEmulatorConfig();
    void updateMultisampling();
    void waitForWorkers();
    void setFullscreen(bool fullscreen);
    // 1 to 3 do what F2 to F4 do.
    void toggleInspector(int32_t kind);
    bool loadConfiguration();
    bool saveConfiguration();
    void end();

    bool wantsEventFilter() override;
    bool filterEvent(SDL_Event* event) override;

    ConsoleBindings bindings;
    UserConfiguration userConfig;
    EmulatorConfiguration emulatorConfig;
    EnhancementConfiguration enhancementConfig;
    std::filesystem::path applicationName;
    std::filesystem::path dataPath;
    bool findUserDataPath = true;
    bool persistConfiguration = true;
    UserConfiguration::GraphicsAPI chosenAPI = UserConfiguration::GraphicsAPI::Automatic;
    std::atomic<bool> inspectorOpened{false};
    ApplicationPaths appPaths;

    // Owned, in the order the destructor frees them last first.
    std::unique_ptr<Interpreter> interpreter;
    std::unique_ptr<State> state;
    // The window the state draws while the inspector is open; it goes right after the state.
    std::unique_ptr<GameEditor> gameEditor;
    std::unique_ptr<ApplicationWindow> appWindow;
    std::unique_ptr<strata::RenderDevice> device;
    std::unique_ptr<strata::RenderSwapChain> swapChain;
    std::unique_ptr<RenderWorker> framebufferGraphicsWorker;
    // Draw data, transforms and tiles of the renderer state, then the same three of the workload queue.
    std::array<std::unique_ptr<BufferUploader>, 6> bufferUploaders;
    std::unique_ptr<RenderWorker> textureDirectWorker;
    std::unique_ptr<RenderWorker> textureCopyWorker;
    std::unique_ptr<RenderWorker> workloadGraphicsWorker;
    std::unique_ptr<RenderWorker> presentGraphicsWorker;
    std::unique_ptr<RasterShaderCache> rasterShaderCache;
    std::unique_ptr<TextureCache> textureCache;
    std::unique_ptr<ShaderLibrary> shaderLibrary;
    std::unique_ptr<WorkloadQueue> workloadQueue;
    std::unique_ptr<PresentQueue> presentQueue;
    std::unique_ptr<SharedResources> sharedResources;
    std::unique_ptr<strata::RenderInterface> renderInterface;

    uint32_t threadCount = 1;
    ProfilingTimer displayListTimes{120};   // "Display List (API)"
    ProfilingTimer screenUpdateTimes{120};  // "Update Screen (API)"

private:
    strata::RenderMultisampling multisamplingRecord() const;
};

} // namespace Tessera
