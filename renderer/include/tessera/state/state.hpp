// The renderer's per-frame bookkeeping: it owns the RSP and RDP emulations and the framebuffer
// manager, builds draw calls from the state they hold, and closes them into the framebuffer pairs
// of the workload it fills. Every operation runs on the thread that interprets display lists.
#pragma once

#include "tessera/config/configuration.hpp"
#include "tessera/drawing/framebuffer_renderer.hpp"
#include "tessera/framebuffer/framebuffer_manager.hpp"
#include "tessera/platform/timing.hpp"
#include "tessera/rdp/rdp.hpp"
#include "tessera/rsp/rsp.hpp"
#include "tessera/rsp/rsp_processor.hpp"
#include "tessera/state/services.hpp"
#include "tessera/targets/render_target.hpp"
#include "tessera/vi/vi.hpp"
#include "tessera/workload/workload.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Tessera {

class Interpreter;
class PresentQueue;
class RasterShaderCache;
class TextureCache;
class WorkloadQueue;

// The application's objects the state works with once they exist; any may be null in a state that
// only records draw calls.
struct StateSetup {
    strata::RenderDevice* device = nullptr;
    RenderWorker* framebufferWorker = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;
    BufferUploader* drawDataUploader = nullptr;
    BufferUploader* transformUploader = nullptr;
    BufferUploader* tileUploader = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    TextureCache* textureCache = nullptr;
    const EmulatorConfiguration* emulatorConfig = nullptr;
    const EnhancementConfiguration* enhancementConfig = nullptr;
    const UserConfiguration* userConfig = nullptr;
};

// The code the render flags carry for a multisampling sample count: 1, 2, 4 and 8 samples give 0 to
// 3; any other count keeps `previous`.
int32_t sampleCountCode(uint32_t sampleCount, int32_t previous);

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

    // Creates the GPU objects render to RAM draws with; called once the application's objects exist.
    void setup(const StateSetup& record);
    // Rebuilds the render targets and what draws into them for the user configuration's sample
    // count; the workload and present threads are idle.
    void updateMultisampling();

    // The workload that draw calls go into.
    void setWorkload(Workload* target) { workload = target; }
    // Null goes back to the stand-in that holds no textures.
    void setTextureService(TextureService* service) { textureService = service ? service : &noTextures_; }
    // Records the hash as requested and, the first time, asks the texture service for its texture.
    void requestTextureByHash(uint64_t frame, uint32_t width, uint32_t height, uint64_t hash);
    // Forgets the hashes the texture service evicted since `frameCounter`, so they are asked again.
    void forgetEvictedTextures();

    // `length` bytes at `offset`, or null when they do not all lie in mapped RDRAM (a warning goes
    // on the workload in developer mode).
    uint8_t* rdramPointer(uint64_t offset, uint64_t length);
    // The mapped RDRAM as the framebuffer code reads it (bounded to 4 GiB).
    RdramView rdramView() const { return {rdram, uint32_t(std::min<uint64_t>(rdramSize, UINT32_MAX))}; }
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

    // Texture resolution: replays the pair's TMEM loads and settles every tile its draw calls use.
    // The cursors run over the whole workload, so each load is replayed and each tile settled once.
    void resolveTextures(Workload& target, FramebufferPair& pair, uint32_t& loadCursor, uint32_t& tileCursor);
    // Hashes what the tile samples of TMEM (a whole-TMEM or palette range for the second) and
    // requests its texture the first time the hash is seen.
    uint64_t hashTileTMEM(const TileDescriptor& tile, uint64_t frame, uint32_t width, uint32_t height, uint32_t tlut);
    uint64_t hashTMEMRange(const TileDescriptor& tile, uint64_t frame, uint32_t offset, uint32_t length,
                           uint32_t width, uint32_t height, uint32_t tlut);

    // Render to RAM: what one pair draws into and reads back, at the console's resolution.
    struct PairTarget {
        Framebuffer* colorFramebuffer = nullptr;
        Framebuffer* depthFramebuffer = nullptr;
        uint32_t colorHeight = 0, colorWidth = 0, depthWidth = 0;
        uint32_t colorTop = 0, colorBottom = 0, depthTop = 0, depthBottom = 0;
        RenderTarget* colorTarget = nullptr;
        RenderTarget* depthTarget = nullptr;
        uint32_t requiredWidth = 0, requiredHeight = 0;
        std::array<uint8_t, 36> keys{};
    };
    // False for a pair that drew nothing.
    bool resolvePairTarget(uint32_t pairIndex, PairTarget& target);
    // Draws the workload's pairs on the framebuffer worker and writes what they drew into RDRAM,
    // in batches that end before a pair reading what earlier pairs drew. Texture resolution runs
    // as each pair is reached, from the given load-operation and tile starts. The texture cache is
    // left held for full synchronisation to release once it has taken the eviction report.
    // Does nothing unless `canRenderToRAM`.
    void renderToRAM(uint32_t loadStart, uint32_t tileStart);
    // Whether the state has what drawing the frame at the console's resolution takes.
    bool canRenderToRAM() const {
        return workload && framebufferWorker && framebufferRenderer && framebufferCache && shaderLibrary;
    }
    // Draws the pairs from those already rendered up to `end` - 1 as one batch and writes them back.
    void renderFramebufferPairs(uint32_t end);
    // Whether each pair starts a batch of its own: with copying on the GPU only pairs that read
    // framebuffers through RDRAM do, else every pair after the first (and is marked as reading).
    static void markBatchCuts(Workload& target, bool copyWithGPU, std::vector<bool>& cuts);

    // Full synchronisation: closes the frame's draw calls into the current workload, gives each its
    // render flags and material, uploads and resolves the frame's data (or renders it to RDRAM),
    // hands the workload to the workload queue, begins the next one and ends the frame's
    // extended overrides. Returns once the workload was handed over.
    void fullSync();
    // Where finished workloads go; without one the workload is begun again in place.
    WorkloadQueue* workloadQueue = nullptr;
    // Its RAM view switch keeps the early presentation off.
    PresentQueue* presentQueue = nullptr;
    // Takes the place of the screen update for a picture presented the moment its frame is
    // drawn; unset, `updateScreen(vi, true)` presents it.
    std::function<void(const VI&)> presentEarly;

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
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    RenderTargetManager renderTargetManager;
    std::unique_ptr<FramebufferStorage> framebufferCache;
    std::unique_ptr<RSPProcessor> rspProcessor;
    Workload* workload = nullptr;
    uint64_t frameCounter = 0;
    std::vector<uint64_t> evictedTextureHashes;
    std::unique_ptr<RenderTarget> dummyDepthTarget;  // render to RAM's depth for pairs without one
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
    // The developer tools' records: the presets applied at full synchronisation, their editors and
    // the debugger, built in this order with the state.
    PresetDrawCallLibrary drawCallLibrary;
    PresetLightsLibrary lightsLibrary;
    PresetMaterialLibrary materialLibrary;
    PresetSceneLibrary sceneLibrary;
    PresetDrawCallInspector drawCallLibraryInspector;
    PresetLightsInspector lightsLibraryInspector;
    PresetMaterialInspector materialLibraryInspector;
    PresetSceneInspector sceneLibraryInspector;
    std::unique_ptr<DebuggerInspector> debuggerInspector = std::make_unique<DebuggerInspector>();
    // The "Game editor" window, drawn over the game while the inspector is open; the application
    // owns the editor and hands it over at set-up. Without one, inspect does nothing.
    class GameEditor* gameEditor = nullptr;
    void inspect();
    ProfilingTimer displayListTimes{120};    // "Display List (CPU)"
    ProfilingTimer screenUpdateTimes{120};   // "Update Screen (CPU)"
    ProfilingTimer viChangeTimes{120};       // "Update Screen (VI Changed)"
    std::filesystem::path textureDumpPath;  // empty: not dumping
    bool saveConfigurationRequested = false;
    uint64_t workloadCounter = 0;
    uint64_t presentCounter = 0;
    uint32_t readbackCounter = 0;
    int32_t msaaSampleCountCode = 0;
    StateSetup setupRecord;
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
    // A warning on the workload, kept in developer mode only.
    void addWarning(const char* text);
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
    bool reinterpretationFixULS = true;
    // From the application's set-up; until then framebuffers the CPU changed are not uploaded.
    RenderWorker* framebufferWorker = nullptr;
    const ShaderLibrary* shaderLibrary = nullptr;

    // Screen update, on every video interrupt and, with `early`, from full synchronisation when
    // frames are presented the moment they are drawn: feeds the VI history, uploads a shown
    // framebuffer the CPU wrote into, and publishes a present record when something visible
    // changed. While the debugger is paused it repeats the last workload instead. Without both
    // queues only the VI history is kept.
    void updateScreen(const VI& vi, bool early);
    // Scratch of the shown framebuffer's upload; it never discards.
    std::vector<Framebuffer*> shownFramebuffer;
    std::vector<uint32_t> shownDiscards;

private:
    void updateTextureTiles();
    void applyMultisampling();
    void beginRenderBatch();
    void settleTile(Workload& target, FramebufferPair& pair, const DrawCall& call, TextureTile& tile);

    EmptyTextureService noTextures_;
    // Render to RAM's state within one full synchronisation.
    struct RenderBatch {
        uint32_t rendered = 0;
        uint32_t drawn = 0;
        bool uploadsRecorded = false;
        uint32_t tileUploadStart = 0;
        uint32_t loadCursor = 0;
        uint32_t tileCursor = 0;
    } batch_;
    std::unique_ptr<CachedTextureService> cachedTextures_;
};

} // namespace Tessera
