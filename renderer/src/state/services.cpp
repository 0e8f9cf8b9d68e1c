/*
 * Adapts the texture cache to the service that state code asks for textures, and turns debugger
 * settings into the plain records that workloads and presents carry. Both kinds of texture request
 * end in the same queue call and differ in whether TMEM bytes and a tile go with the hash.
 */
#include "tessera/state/services.hpp"

#include "tessera/textures/texture_cache.hpp"
#include "tessera/textures/tmem_hash.hpp"


namespace Tessera {

void TextureHashes::remove(const std::vector<uint64_t>& hashes) {
    // A hash taken out here can be requested again, which is needed once its texture has been
    // evicted.
    for (uint64_t hash : hashes) requested.erase(hash);
}

bool CachedTextureService::hasTexture(uint64_t hash) {
    return cache_.withTextureMap([hash](TextureMap& map) { return map.hashMap.count(hash) != 0; });
}

void CachedTextureService::requestTexture(uint64_t hash, uint64_t frame, uint32_t width, uint32_t height) {
    cache_.queueTextureUpload(hash, frame, nullptr, 0, width, height, 0, LoadTile{}, false);
}

void CachedTextureService::requestTMEMTexture(uint64_t hash, uint64_t frame, const uint8_t* tmem,
                                              const TileDescriptor& tile, uint32_t width, uint32_t height,
                                              uint32_t tlut, bool decodeTile) {
    // The whole of TMEM is handed over in both cases. Without decodeTile the tile and tlut are
    // replaced by empty values.
    cache_.queueTextureUpload(hash, frame, tmem, int32_t(tmemSize), width, height, decodeTile ? tlut : 0,
                              decodeTile ? tile : LoadTile{}, decodeTile);
}

bool CachedTextureService::evictedHashes(uint64_t frame, std::vector<uint64_t>& hashes) {
    return cache_.evictTextures(frame, hashes);
}

std::array<int32_t, 4> debuggerDrawingLimits(const DebuggerInspector& debugger) {
    // Consumers index this array by position, so the order is fixed. An address of 0x80200000
    // turns negative here and regains its value when cast back to uint32_t.
    return {debugger.viewDepthBuffer ? 1 : 0, debugger.viewFramebufferIndex, int32_t(debugger.viewFramebufferAddress),
            debugger.viewDrawCallIndex};
}

float debuggerPresentationWeight(const DebuggerInspector& debugger) { return debugger.interpolationWeight; }

FreeCameraRecord debuggerFreeCamera(const DebuggerInspector& debugger) {
    const DebuggerCamera& camera = debugger.freeCamera;
    FreeCameraRecord record;
    // A camera never enabled has no projection yet; the workload keeps identities then.
    if (!camera.enabled) return record;
    record.enabled = 1;
    record.view = camera.viewMatrix;
    record.projection = camera.projectionMatrix;
    record.viewProjection = mul(camera.viewMatrix, camera.projectionMatrix);
    record.groupIndex = camera.targetIndex;
    return record;
}

} // namespace Tessera
