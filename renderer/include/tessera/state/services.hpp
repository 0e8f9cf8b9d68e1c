// What the renderer state uses of the texture cache and of the renderer tools (debugger, preset
// libraries and their editors). The state reaches each through an interface whose stand-in
// behaves as a freshly constructed service: no textures, empty libraries, a debugger that is not
// paused and sets no limits. The owners of those services plug the real ones in.
#pragma once

#include "tessera/workload/draw_records.hpp"
#include "tessera/workload/workload.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace Tessera {

// Which texture hashes were already asked of the texture cache (and dumped), so each is asked once
// until the cache reports it evicted.
struct TextureHashes {
    std::set<uint64_t> requested;
    std::set<uint64_t> dumped;
    std::vector<uint8_t> scratch;

    // True when the hash had not been requested yet.
    bool markRequested(uint64_t hash) { return requested.insert(hash).second; }
    void remove(const std::vector<uint64_t>& hashes);
};

class TextureCache;

class TextureService {
public:
    virtual ~TextureService() = default;
    virtual bool hasTexture(uint64_t hash) = 0;
    // Queues the texture known by `hash` for the frame that first needs it.
    virtual void requestTexture(uint64_t hash, uint64_t frame, uint32_t width, uint32_t height) = 0;
    // Queues the texture TMEM holds under `hash`: decoded through `tile`, or, with `decodeTile`
    // false, the raw bytes of a TMEM range.
    virtual void requestTMEMTexture(uint64_t /*hash*/, uint64_t /*frame*/, const uint8_t* /*tmem*/,
                                    const TileDescriptor& /*tile*/, uint32_t /*width*/, uint32_t /*height*/,
                                    uint32_t /*tlut*/, bool /*decodeTile*/) {}
    // Hashes of textures evicted for not being used since `frame`; false when there are none.
    virtual bool evictedHashes(uint64_t frame, std::vector<uint64_t>& hashes) = 0;
    // The cache whose textures reinterpretations take their palettes from; null without one.
    virtual TextureCache* cache() { return nullptr; }
};

// The texture cache itself behind the state: the frame's textures are queued there as they are
// first seen.
class CachedTextureService final : public TextureService {
public:
    explicit CachedTextureService(TextureCache& cache) : cache_(cache) {}
    bool hasTexture(uint64_t hash) override;
    void requestTexture(uint64_t hash, uint64_t frame, uint32_t width, uint32_t height) override;
    void requestTMEMTexture(uint64_t hash, uint64_t frame, const uint8_t* tmem, const TileDescriptor& tile,
                            uint32_t width, uint32_t height, uint32_t tlut, bool decodeTile) override;
    bool evictedHashes(uint64_t frame, std::vector<uint64_t>& hashes) override;
    TextureCache* cache() override { return &cache_; }

private:
    TextureCache& cache_;
};

class EmptyTextureService final : public TextureService {
public:
    bool hasTexture(uint64_t) override { return false; }
    void requestTexture(uint64_t, uint64_t, uint32_t, uint32_t) override {}
    bool evictedHashes(uint64_t, std::vector<uint64_t>&) override { return false; }
};

// The debugger's fields that the state copies into every workload it hands over (the
// debugger itself, `DebuggerInspector`, is handed over by the editor window that draws it).
class DebuggerSettings {
public:
    virtual ~DebuggerSettings() = default;
    virtual bool paused() const = 0;
    // The last pair to draw, the framebuffer to show and the draw calls to draw less one; negative
    // entries limit nothing.
    virtual std::array<int32_t, 4> drawingLimits() const = 0;
    virtual float presentationWeight() const = 0;
    virtual FreeCameraRecord freeCamera() const = 0;
};

class IdleDebugger final : public DebuggerSettings {
public:
    bool paused() const override { return false; }
    std::array<int32_t, 4> drawingLimits() const override { return {-1, -1, -1, -1}; }
    float presentationWeight() const override { return 1.0f; }
    FreeCameraRecord freeCamera() const override { return {}; }
};

// The state's own records of the tools' preset libraries and their editors, kept apart from the
// tools' classes of the same purpose until the editor window hands the state the real ones.
namespace services {

struct PresetLight {
    uint8_t enabled = 0;
    LightRecord light;
};

struct PresetLights {
    uint8_t enabled = 0;
    std::vector<PresetLight> lights;
};

// Scene settings handed unchanged to the framebuffer renderer; the tools give them their fields.
struct PresetScene {};

using PresetLightsLibrary = std::map<std::string, PresetLights>;
using PresetMaterialLibrary = std::map<std::string, DrawCallMaterial>;
using PresetSceneLibrary = std::map<std::string, PresetScene>;

// A draw-call preset that matched a draw call, with what it applies to the call's material and
// which light preset it places at the call's world transform.
struct DrawCallPresetMatch {
    DrawCallMaterial material;  // `enabledAttributes` names the fields that override
    uint8_t interpolationEnabled = 1;
    std::string lightPresetName;
    float lightScale = 1.0f;
    float lightPrimColorTint = 0.0f;
    float lightEnvColorTint = 0.0f;
    float lightPrimAlphaAttenuation = 0.0f;
    float lightEnvAlphaAttenuation = 0.0f;
};

class PresetDrawCallLibrary {
public:
    virtual ~PresetDrawCallLibrary() = default;
    // Replaces `matches` with the presets matching the call, in the order they apply.
    virtual void match(const DrawCall& call, const DrawData& drawData, const PresetMaterialLibrary& materials,
                       std::vector<DrawCallPresetMatch>& matches) = 0;
};

class EmptyDrawCallLibrary final : public PresetDrawCallLibrary {
public:
    void match(const DrawCall&, const DrawData&, const PresetMaterialLibrary&,
               std::vector<DrawCallPresetMatch>& matches) override {
        matches.clear();
    }
};

// Working records of one preset library's editor; its dialogs complete on another thread and only
// store their paths here.
struct PresetLibraryInspector {
    struct FileDialogResults {
        std::recursive_mutex mutex;
        std::filesystem::path loadPath;
        std::filesystem::path savePath;
    };

    PresetLibraryInspector();

    std::array<char, 32> newPresetName{};
    std::array<char, 32> deletePresetName{};
    std::string selectedName;
    std::string renamedName;
    std::array<char, 257> filter{};
    std::shared_ptr<FileDialogResults> fileDialogResults = std::make_shared<FileDialogResults>();
};

} // namespace services

} // namespace Tessera
