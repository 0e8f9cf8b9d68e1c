// The "Game editor" window: drawn by the renderer state on the graphics thread while the developer
// inspector is open, once per full synchronisation (and per screen update while the debugger holds
// the picture). It edits the three configurations live, loads, saves and dumps texture packs,
// hosts the debugger and shows frame times and device facts. Edits reach the worker threads after
// the window is drawn, as one hand-over decided from the configurations before and after the call.
#pragma once

#include "tessera/config/configuration.hpp"
#include "tessera/tools/debugger/debugger_inspector.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace strata {
class RenderDevice;
class RenderSwapChain;
} // namespace strata

namespace Tessera {

class ApplicationWindow;
class InspectorUI;
class PresentQueue;
class ProfilingTimer;
class RasterShaderCache;
class ShaderLibrary;
class SharedResources;
class State;
class TextureCache;
class WorkloadQueue;
struct RenderWorker;

// The three configurations the window edits.
struct EditorConfigurations {
    UserConfiguration user;
    EmulatorConfiguration emulator;
    EnhancementConfiguration enhancement;
};

// What one call of the editor hands to the workers once the window is drawn.
struct ConfigurationHandOver {
    bool rebuildMultisampling = false; // before anything is copied
    bool copyUser = false;             // validated, copied, and saved once the workload thread applied it
    bool discardFramebuffers = false;  // a control that changes the framebuffers' size changed
    bool copyEnhancement = false;
    bool copyEmulator = false;
    friend bool operator==(const ConfigurationHandOver&, const ConfigurationHandOver&) = default;
};

// Every user-configuration control is tracked; of the enhancement switches only those the worker
// threads read (presentation mode, black borders, the rectangle fix, LOD scaling): the others are
// read by the graphics thread from the application's own copy.
ConfigurationHandOver decideHandOver(const EditorConfigurations& before, const EditorConfigurations& after);

// The application's objects the window reaches; the application fills them in at set-up. Any may
// be null, and the parts of the window that need a missing one are left out.
struct GameEditorTargets {
    // The present queue's inspector and the recursive mutex that guards it.
    std::recursive_mutex* inspectorMutex = nullptr;
    std::unique_ptr<InspectorUI>* inspector = nullptr;
    // Set when the inspector was created; the editor clears it.
    std::atomic<bool>* inspectorOpened = nullptr;
    // The application's master configurations.
    UserConfiguration* userConfig = nullptr;
    EmulatorConfiguration* emulatorConfig = nullptr;
    EnhancementConfiguration* enhancementConfig = nullptr;
    SharedResources* shared = nullptr;
    WorkloadQueue* workloadQueue = nullptr;
    PresentQueue* presentQueue = nullptr;
    TextureCache* textureCache = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    strata::RenderDevice* device = nullptr;
    strata::RenderSwapChain* swapChain = nullptr;
    ApplicationWindow* window = nullptr;
    RenderWorker* framebufferWorker = nullptr;
    UserConfiguration::GraphicsAPI graphicsAPI = UserConfiguration::GraphicsAPI::Vulkan;
    // The application's "Display List (API)" and "Update Screen (API)" histories.
    const ProfilingTimer* displayListTimes = nullptr;
    const ProfilingTimer* screenUpdateTimes = nullptr;
    // Rebuilds multisampling for the user configuration's sample count, waiting for the workers.
    std::function<void()> updateMultisampling;
};

class GameEditor {
public:
    explicit GameEditor(const GameEditorTargets& targets) : targets(targets) {}
    // Waits for a dialog still on screen.
    ~GameEditor();
    GameEditor(const GameEditor&) = delete;
    GameEditor& operator=(const GameEditor&) = delete;

    // One call of `State::inspect`: nothing without an inspector.
    void draw(State& state);
    // The window itself, inside an interface frame that is already begun.
    void drawWindow(State& state);
    // Rebuilds multisampling, then copies what changed to the shared resources.
    void handOver(State& state, const ConfigurationHandOver& handOver);
    // Runs a file dialog on the editor's dialog thread, so the game goes on while it is on screen;
    // false (and nothing runs) while another dialog is still open.
    bool runDialog(std::function<void()> dialog);

    GameEditorTargets targets;

private:
    void configurationTab();
    void texturesTab(State& state);
    void debuggerTab(State& state);
    void renderTab(State& state);
    void pickAtCursor(State& state);

    // The colour format in force when the window was first drawn: a change asks for a restart.
    int32_t firstColorFormat_ = -1;
    DebuggerCameraController cameraController_;
    bool selectDebuggerTab_ = false;
    bool showPresetLibraries_ = false;
    DrawCallKey drawCallKey_;
    bool createDrawCallMod_ = false;
    std::thread dialogThread_;
    std::atomic<bool> dialogRunning_{false};
};

} // namespace Tessera
