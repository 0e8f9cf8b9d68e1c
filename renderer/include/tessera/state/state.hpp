// The renderer's per-frame bookkeeping: it owns the RSP and RDP emulations and the framebuffer
// manager, builds draw calls from the state they hold, and closes them into the framebuffer pairs
// of the workload it fills. Every operation runs on the thread that interprets display lists.
#pragma once

#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/platform/timing.hpp"
#include "tessera/rdp/rdp.hpp"
#include "tessera/rsp/rsp.hpp"
#include "tessera/state/services.hpp"
#include "tessera/targets/render_target.hpp"
#include "tessera/vi/vi.hpp"
#include "tessera/workload/workload.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Tessera {

class Interpreter;

// Bits of the changed-attribute mask: which state a setter changed since the last draw call.
namespace DrawAttribute {
enum : uint32_t {
    Scissor = 5,
    Combine = 7,
    Texture = 8,
    OtherMode = 9,
    GeometryMode = 11,
    PrimColor = 12,
    EnvColor = 13,
    FogColor = 14,
    FillColor = 15,
    BlendColor = 16,
    Lights = 18,
    FramebufferPair = 21,
    PrimDepth = 22,
    Convert = 23,
    Key = 24,
    ExtendedDrawWord = 25,
    VertexTestZ = 26,
    EnhancementFlags = 27,
};
}

inline constexpr uint32_t AllDrawAttributes = 0x0FFFFFFF;

// Whether a combiner reads texture 0 or 1; `general` treats one-cycle mode like any other cycle
// walk instead of the one-cycle shortcut.
bool combinerUsesTexture(const WordPair& combine, const WordPair& otherMode, uint32_t index, bool general);

class State {
public:
    // The display-list call stack never grows past this; far beyond any microcode's own depth.
    static constexpr size_t ReturnStackLimit = 1024;

    // `rdramSize` is how many bytes from `rdram` are mapped; nothing beyond them is handed out.
    State(uint8_t* rdram, uint64_t rdramSize, uint32_t* miInterruptRegister, void (*checkInterrupts)());
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Results of the editor's file dialogs, written by their callbacks on the dialog thread.
    struct FileDialogResults {
        struct PackLocation {
            std::filesystem::path path;
            std::string relativePath;
        };
        std::recursive_mutex mutex;
        std::filesystem::path packPath;
        std::filesystem::path directoryPath;
        std::filesystem::path dumpPath;
        std::vector<PackLocation> packLocations;
        bool openPacksDialog = false;
        bool openDirectoriesDialog = false;
    };

    // The workload that draw calls go into.
    void setWorkload(Workload* target) { workload = target; }
    // Null goes back to the stand-in that holds no textures.
    void setTextureService(TextureService* service) { textureService = service ? service : &noTextures_; }
    void setDebugger(std::unique_ptr<DebuggerSettings> debugger) { debuggerInspector = std::move(debugger); }
    void setDrawCallLibrary(std::unique_ptr<services::PresetDrawCallLibrary> library) { drawCallLibrary = std::move(library); }
    // Records the hash as requested and, the first time, asks the texture service for its texture.
    void requestTextureByHash(uint64_t frame, uint32_t width, uint32_t height, uint64_t hash);
    // Forgets the hashes the texture service evicted since `frameCounter`, so they are asked again.
    void forgetEvictedTextures();

    // `length` bytes at `offset`, or null when they do not all lie in mapped RDRAM (a warning goes
    // on the workload in developer mode).
    uint8_t* rdramPointer(uint64_t offset, uint64_t length);
    // A message on the workload to fill in, in developer mode only (null otherwise).
    WorkloadMessage* newWarning(int32_t kind, uint32_t value);
    void signalDPInterrupt();
    void signalSPInterrupt();

    // Draw-call building.
    void markAttributeChanged(uint32_t attribute) { changedAttributes |= 1u << (attribute & 31); }
    bool flushIfAttributesChanged();
    void updateDrawCall();
    void flush();
    void resetDrawCall();

    // The pair drawing goes into; a workload begun without one opens it for the RDP's images.
    FramebufferPair& currentFramebufferPair();
    // Framebuffer pairs: closes the current pair for a reason (1 its colour image is sampled, 2 its
    // depth image, 3 the colour image changed, 4 the depth image, 5 full synchronisation).
    void endFramebufferPair(uint32_t reason);
    // At the start of a list while a check is pending: uploads framebuffers the CPU changed.
    void checkFramebufferRAM();

    // Operations for the command handlers.
    // False when the stack is full; the caller ends the display list.
    bool pushReturnAddress(const GBIInstruction* command);
    const GBIInstruction* popReturnAddress();
    void setExtendedOpcode(uint8_t opcode) { extendedOpcode = opcode; }
    void clearExtendedOpcode() { extendedOpcode = 0; }
    void setRefreshRate(uint16_t rate) { refreshRateOverride = rate; }
    void setRenderToRAM(uint8_t value) { renderToRAMOverride = value; }
    void setDitherNoiseStrength(float value) { ditherNoiseStrength = value; }
    void setExtendedRDRAM(bool value) { extendedRDRAM = value; }
    void setFrameOffset(uint32_t x, uint32_t y);
    void beginDrawCallGroup(const void* key);
    void endDrawCallGroup();

    uint8_t* rdram;
    uint64_t rdramSize;
    uint32_t* miInterruptRegister;
    void (*checkInterrupts)();
    std::unique_ptr<RSP> rsp;
    std::unique_ptr<RDP> rdp;
    TextureHashes textureHashes;
    TextureService* textureService = &noTextures_;
    FramebufferManager framebufferManager;
    FramebufferChangePool framebufferChangePool;
    RenderTargetManager renderTargetManager;
    Workload* workload = nullptr;
    uint64_t frameCounter = 0;
    std::vector<uint64_t> evictedTextureHashes;
    DrawCall drawCall;
    uint32_t changedAttributes = 0;
    struct {
        uint32_t pairIndex = 0;
        uint32_t projectionIndex = 0;
        uint32_t firstDrawCall = 0;
        uint32_t drawCallCount = 0;
    } drawCallGroup;
    const void* drawCallGroupKey = nullptr;
    bool lightsActive = false;
    std::vector<FramebufferOperation> pendingFramebufferOperations;
    std::vector<uint32_t> pendingDiscardedFramebuffers;
    std::vector<const GBIInstruction*> returnStack;
    std::vector<Framebuffer*> changedFramebuffers;
    float sunLightIntensity = 1.5f;
    float sunLightDistance = 25000.0f;
    bool estimateSunLight = false;
    bool overrideRSPLightDiffuseMix = false;
    float rspLightDiffuseMixValue = 1.0f;
    uint32_t displayListAddress = 0;
    uint64_t displayListCounter = 0;
    bool ramCheckPending = true;
    uint32_t workloadIndexAtLastSync = 0;
    VI lastVI;
    uint64_t lastRawFramebufferHash = 0;
    uint32_t viUpdateCount = 0;
    VIHistory viHistory;
    std::unique_ptr<services::PresetDrawCallLibrary> drawCallLibrary = std::make_unique<services::EmptyDrawCallLibrary>();
    services::PresetLightsLibrary lightsLibrary;
    services::PresetMaterialLibrary materialLibrary;
    services::PresetSceneLibrary sceneLibrary;
    services::PresetLibraryInspector drawCallLibraryInspector;
    services::PresetLibraryInspector lightsLibraryInspector;
    services::PresetLibraryInspector materialLibraryInspector;
    services::PresetLibraryInspector sceneLibraryInspector;
    std::unique_ptr<DebuggerSettings> debuggerInspector = std::make_unique<IdleDebugger>();
    ProfilingTimer displayListTimes{120};    // "Display List (CPU)"
    ProfilingTimer screenUpdateTimes{120};   // "Update Screen (CPU)"
    ProfilingTimer viChangeTimes{120};       // "Update Screen (VI Changed)"
    std::filesystem::path textureDumpPath;  // empty: not dumping
    bool saveConfigurationRequested = false;
    uint64_t workloadCounter = 0;
    uint64_t presentCounter = 0;
    uint32_t readbackCounter = 0;
    int32_t msaaSampleCountCode = 0;
    std::array<float, 4> frameOffset{8092.0f, 8092.0f, 0.0f, 0.0f};
    uint16_t refreshRateOverride = 0xFFFF;
    uint8_t renderToRAMOverride = 0xFF;
    bool vertexTestZActive = false;
    float ditherNoiseStrength = 1.0f;
    bool extendedRDRAM = false;
    std::shared_ptr<FileDialogResults> fileDialogResults = std::make_shared<FileDialogResults>();
    // The interpreter's extended opcode, which the extended commands switch.
    uint8_t extendedOpcode = 0;
    // The interpreter walking the lists, for the command that loads another microcode.
    Interpreter* interpreter = nullptr;
    // The words the half-word commands leave for the commands after them.
    uint32_t rdpHalf1 = 0;
    uint32_t rdpHalf2 = 0;
    // The player-shadow depth rule, read from its setting at the first primitive-depth command.
    std::optional<bool> playerShadows;
    // From the emulator and user configurations.
    bool copyWithGPU = true;
    bool fixRectLR = true;
    bool forceBranch = false;
    bool developerMode = false;
    // From the application's set-up; until then framebuffers the CPU changed are not uploaded.
    RenderWorker* framebufferWorker = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;

private:
    void updateTextureTiles();
    void addWarning(const char* text);

    EmptyTextureService noTextures_;
};

} // namespace Tessera
