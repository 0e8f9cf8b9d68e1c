// What the renderer state uses of the texture cache and of the renderer tools (debugger, preset
// libraries and their editors). The texture cache is reached through an interface whose stand-in
// holds no textures, so a state that only records draw calls needs none; the tools' objects are
// the state's own.
#pragma once

#include "tessera/tools/debugger/debugger_inspector.hpp"
#include "tessera/tools/preset_scene.hpp"
#include "tessera/tools/presets/preset_draw_call.hpp"
#include "tessera/tools/presets/preset_lights.hpp"
#include "tessera/tools/presets/preset_material.hpp"
#include "tessera/workload/draw_records.hpp"
#include "tessera/workload/workload.hpp"

#include <array>
#include <cstdint>
#include <set>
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

// What the state copies into every workload it hands over from the debugger: the drawing limits
// (the depth-view switch, the last pair to draw, the address of the framebuffer shown, the draw
// calls to draw less one; negative entries limit nothing), the presentation weight and the free
// camera.
std::array<int32_t, 4> debuggerDrawingLimits(const DebuggerInspector& debugger);
float debuggerPresentationWeight(const DebuggerInspector& debugger);
FreeCameraRecord debuggerFreeCamera(const DebuggerInspector& debugger);

} // namespace Tessera
