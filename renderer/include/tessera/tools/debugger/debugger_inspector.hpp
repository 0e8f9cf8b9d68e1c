// The renderer's frame debugger: the "Debugger" tab of the game editor window. It shows the latest
// workload as a tree of framebuffer pairs, projections and draw calls, holds the settings that
// change what the renderer draws (pause, view limits, tints, the free camera), and keeps the
// draw-call selection that a right click on the game image makes.
//
// Every decision the window takes is a plain function below, so it can be checked without drawing.
#pragma once

#include "tessera/base/fixed_rect.hpp"
#include "tessera/math/vector.hpp"
#include "tessera/textures/load_tile.hpp"
#include "tessera/util/warning.hpp"
#include "tessera/workload/workload.hpp"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace Tessera {

struct RenderWorker;
struct VI;
class FramebufferManager;
class TextureCache;
struct DrawCallKey;
class ReplacementPanel;

// Matrices are row-major and act on row vectors: the translation lives in row 3.
struct DebuggerCamera {
    bool enabled = false;
    uint32_t targetIndex = 0;
    float4x4 viewMatrix = float4x4::identity();
    float4x4 inverseViewMatrix{};
    float4x4 projectionMatrix{};
    float nearPlane = 1.0f;
    float farPlane = 1000.0f;
    float fieldOfView = 0.75f;
};

// What the camera controller reads of the mouse and keyboard in one frame.
struct CameraInput {
    float2 cursor;
    float2 displaySize;
    bool cursorValid = true;   // false while the window has neither focus nor the mouse
    bool overInterface = false; // the interface wants the mouse
    bool middleDown = false;
    bool leftCtrl = false;
    bool leftAlt = false;
};

class DebuggerCameraController {
public:
    // Reads Dear ImGui's mouse and keys and steps the camera.
    void update(DebuggerCamera& camera, float2 cursor, float2 displaySize);
    // One frame of steering: pans, dollies (Left Ctrl) or turns (Left Alt) by the drag since the
    // previous frame, then remembers the cursor.
    void step(DebuggerCamera& camera, const CameraInput& input);

    int32_t previousCursor[2] = {0, 0};
};

// What the per-call views reach besides the workload; a view whose target is missing is left out
// (the texture panels without a texture cache).
struct DebuggerViewTargets {
    FramebufferManager* framebuffers = nullptr;
    TextureCache* textures = nullptr;
    ReplacementPanel* replacementPanel = nullptr;
    DrawCallKey* drawCallKey = nullptr;
    bool* createDrawCallMod = nullptr;
};

class DebuggerInspector {
public:
    struct CallIndices {
        uint32_t framebufferPairIndex = 0;
        uint32_t projectionIndex = 0;
        uint32_t callIndex = 0;
        friend bool operator==(const CallIndices&, const CallIndices&) = default;
    };

    // The debugger's file dialogs complete inside a button handler, on the thread that already
    // holds `mutex` for the whole of `inspect`: hence the re-entrant lock.
    struct FileDialogResults {
        std::recursive_mutex mutex;
        std::filesystem::path replacementPath; // empty when nothing is pending
        uint64_t replacementHash = 0;
        std::filesystem::path dumpPngPath;
        std::filesystem::path dumpTmemPath;
        LoadTile dumpTile;
        uint32_t dumpTlutMode = 0; // high other-mode word & 0xC000
        uint64_t dumpTmemHash = 0;
    };

    struct FrameTotals {
        uint32_t drawCalls = 0;
        uint32_t triangles = 0;
        uint32_t framebufferPairs = 0;
        uint32_t rdramSynchronizations = 0;
        friend bool operator==(const FrameTotals&, const FrameTotals&) = default;
    };

    using ViewTargets = DebuggerViewTargets;

    static constexpr const char* callPopupName = "##popupCallindices";

    DebuggerInspector();

    // Draws the tab for one workload. `worker` and `window` are accepted for the views that come
    // later; `createDrawCallMod` is cleared and set with `drawCallKey` when a call asks for a mod.
    void inspect(RenderWorker* worker, const VI& vi, Workload& workload, FramebufferManager& framebuffers,
                 TextureCache& textures, DrawCallKey& drawCallKey, bool& createDrawCallMod, SDL_Window* window);

    // Seeds the free camera from the estimated view and projection of one projection.
    void setCameraFromProjection(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex);
    // Lists the calls under `cursor` (native screen pixels) front to back and opens the popup.
    void pickDrawCalls(Workload& workload, float2 cursor);
    // Draws the popup while it is open; true exactly when an entry was chosen in this call.
    bool callIndicesPopup(Workload& workload);

    // The top of the tab: pause, view limits, tints, frame stats and the free camera's checkbox,
    // with the highlight pass between them.
    void controls(Workload& workload);

    // Decisions of the window, each one frame's worth.
    // Tints every call (except `hoveredCall`) and sets `viewFramebufferAddress`.
    FrameTotals highlightPass(Workload& workload);
    // Seeds the camera from the last pair with a perspective projection, if any.
    void enableFreeCamera(const Workload& workload);
    // "VI" and the frame's lists, each a collapsing header.
    void frameViews(const VI& vi, Workload& workload, const ViewTargets& targets = {});
    void framebufferPairTree(Workload& workload, const ViewTargets& targets = {});
    // Clicking a warning: selects the call it concerns (for load operations and tiles, the last
    // call whose range holds the index) and opens the tree there; nothing for an unmatched one.
    void selectWarning(const Workload& workload, const RenderWarning& warning);
    // Pressing the button or F4 (repeats count) toggles at most once per frame.
    static bool pauseToggled(bool buttonPressed, bool f4Pressed) { return buttonPressed || f4Pressed; }

    std::shared_ptr<FileDialogResults> fileDialogResults = std::make_shared<FileDialogResults>();
    int32_t selectedLoadOperation = -1;
    int32_t selectedTextureTile = -1;
    CallIndices selectedCall;
    CallIndices hoveredCall;
    bool openSelectedCall = false;
    std::vector<CallIndices> callIndices;
    // Read by the display-list entry on the graphics thread: a stale read only delays the pause.
    std::atomic<bool> paused{false};
    bool viewDepthBuffer = false;
    int32_t viewFramebufferIndex = -1;
    uint32_t viewFramebufferAddress = 0;
    int32_t viewDrawCallIndex = -1;
    float interpolationWeight = 1.0f;
    DebuggerCamera freeCamera;
    bool viewTransformGroups = false;
    bool viewNativeSamplers = false;

private:
    void viewControls(const Workload& workload);
    void frameStats(const FrameTotals& totals);
    void pairHeader(Workload& workload, uint32_t pairIndex);
    void projectionHeader(Workload& workload, uint32_t pairIndex, uint32_t projectionIndex, bool pairHovered);
    void callHeaders(Workload& workload, uint32_t pairIndex, uint32_t projectionIndex, bool projectionHovered);
    void tintCalls(Projection& projection);
    void warningList(const Workload& workload);
    void s2dCommandList(Workload& workload);
    // The open call: its mod button and geometry, its textures, then its render state.
    void drawCallView(Workload& workload, uint32_t pairIndex, uint32_t projectionIndex, uint32_t callIndex);
    void loadOperationViews(const Workload& workload, const DrawCall& call);
    void textureTileViews(const Workload& workload, const DrawCall& call);
    void textureDumpButtons(const Workload& workload, const DrawCall& call, const TextureTile& tile);
    void renderStateViews(const FramebufferPair& pair, const DrawCall& call);

    ViewTargets targets_;

    // Whether a popup row is hovered this frame: `hoveredCall` alone cannot tell call (0, 0, 0)
    // from no call.
    bool popupHovered_ = false;
};

// Highlight colours, packed RGBA.
uint32_t debuggerHoverColor();
// Colour of a transform group: by its id, with the special group 0 grey and no group (-1) tinted
// from the model-matrix index instead.
uint32_t transformGroupColor(uint32_t groupId, uint32_t modelMatrixIndex);
// Colour of a call by how many of its tiles sample natively.
uint32_t nativeSamplerColor(uint32_t tileCount, uint32_t nativeTiles);

// The slider bounds: the framebuffer index goes to the last pair (-1 without pairs), the draw
// call index up to the call count itself.
int32_t clampViewFramebuffer(int32_t index, uint32_t pairCount);
int32_t clampViewDrawCall(int32_t index, uint32_t callCount);

// The fill colour word as the pair's colour image holds it: RGBA32 for 32-bit images (size 3), the
// low half as RGBA 5-5-5-1 otherwise.
float4 fillColor(uint32_t word, uint32_t colorSiz);

// The draw call a warning names: kind 2 names it; kinds 0 and 1 name a load operation or tile
// whose range the last such call holds. False when none does.
bool warningCall(const Workload& workload, const RenderWarning& warning, DebuggerInspector::CallIndices& call);

// Writes a tile's decoded texture as an RGBA PNG, or its TMEM bytes, or a shader's text, replacing
// the file atomically; false (with one line on standard error) when nothing could be written. A
// texture without its 4096 TMEM bytes has nothing to decode.
bool writeTilePng(const std::filesystem::path& path, const std::vector<uint8_t>& tmem, const LoadTile& tile,
                  uint32_t width, uint32_t height, uint32_t tlut);
bool writeDumpFile(const std::filesystem::path& path, std::string_view bytes);

// The viewport of transform `t` in quarter pixels, well ordered.
FixedRect viewportRectangle(const RSPViewport& viewport, const int16_t clipRatios[4]);

// Tree labels.
std::string framebufferPairLabel(uint32_t pairIndex);
std::string projectionLabel(const Workload& workload, uint32_t pairIndex, uint32_t projectionIndex);
const char* projectionKindName(uint32_t kind);
const char* flushReasonText(uint32_t reason);
// "Unknown (%d)" outside the tables.
std::string imageFormatName(int32_t fmt);
std::string pixelSizeName(int32_t siz);

// The calls whose geometry covers `cursor`, nearest first, each once.
std::vector<DebuggerInspector::CallIndices> pickHits(const Workload& workload, float2 cursor);

} // namespace Tessera
