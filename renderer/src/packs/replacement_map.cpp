/*
 * Keeps decoded replacement images by pack index and path, and decides which may be dropped. An
 * evictable image sits in evictionList while nothing references it: acquire takes it out, release
 * puts it back at the front, and evictResidents drops from the back while cachedMemory is above
 * memoryLimit. Nothing here locks, so callers must guard the shared tables, as TextureCache does
 * with textureMapMutex.
 */
#include "tessera/packs/replacement_map.hpp"

#include "tessera/textures/tmem_hash.hpp"

namespace Tessera {

// Returns the image that ends up under the key: an existing one wins and the argument is
// destroyed. Permanent images enter neither the eviction list nor cachedMemory, so acquire and
// release ignore them and the caller does the counting.
Texture* ReplacementMap::addResident(std::unique_ptr<Texture> texture, uint32_t fsIndex, const std::string& path,
                                     bool evictable) {
    const uint64_t key = hashReplacementKey(fsIndex, path);
    ResidentTexture& entry = residentTextures[key];
    if (entry.texture != nullptr) return entry.texture.get();
    entry.fsIndex = fsIndex;
    entry.path = path;
    entry.texture = std::move(texture);
    entry.permanent = !evictable;
    if (evictable) {
        Texture* image = entry.texture.get();
        evictionList.push_front(image);
        evictionPositions[image] = evictionList.begin();
        residentByTexture[image] = key;
        cachedMemory += image->memorySize;
    }
    return entry.texture.get();
}

Texture* ReplacementMap::findResident(uint32_t fsIndex, const std::string& path) const {
    const auto found = residentTextures.find(hashReplacementKey(fsIndex, path));
    return found != residentTextures.end() ? found->second.texture.get() : nullptr;
}

ResidentTexture* ReplacementMap::evictableEntry(const Texture* texture) {
    const auto found = residentByTexture.find(texture);
    return found != residentByTexture.end() ? &residentTextures.at(found->second) : nullptr;
}

void ReplacementMap::acquire(Texture* texture) {
    ResidentTexture* entry = evictableEntry(texture);
    if (entry == nullptr) return;
    // Only the step between 0 and 1 moves memory: two acquires of a 4 MiB image add 4 MiB once,
    // and the second release takes it off again.
    if (entry->references == 0) {
        evictionList.erase(evictionPositions.at(texture));
        evictionPositions.erase(texture);
        usedMemory += texture->memorySize;
    }
    entry->references += 1;
}

void ReplacementMap::release(Texture* texture) {
    ResidentTexture* entry = evictableEntry(texture);
    // The zero check keeps a surplus release from taking the count below zero.
    if (entry == nullptr || entry->references == 0) return;
    entry->references -= 1;
    if (entry->references == 0) {
        evictionList.push_front(texture);
        evictionPositions[texture] = evictionList.begin();
        usedMemory -= texture->memorySize;
    }
}

uint32_t ReplacementMap::references(const Texture* texture) const {
    const auto found = residentByTexture.find(texture);
    return found != residentByTexture.end() ? residentTextures.at(found->second).references : 0;
}

void ReplacementMap::evictResidents(std::vector<std::unique_ptr<Texture>>& evicted) {
    // With a limit of 100, 130 cached and idle images of 20, 20 and 10 from the back, two go and
    // 90 remain. If every evictable image left is in use, the loop ends above the limit.
    while (memoryLimit < cachedMemory && !evictionList.empty()) {
        Texture* texture = evictionList.back();
        evictionList.pop_back();
        evictionPositions.erase(texture);
        const uint64_t key = residentByTexture.at(texture);
        residentByTexture.erase(texture);
        ResidentTexture& entry = residentTextures.at(key);
        // Forgetting the path lets resolveMatches request it again.
        if (entry.fsIndex < streamedPaths.size()) streamedPaths[entry.fsIndex].erase(entry.path);
        cachedMemory -= texture->memorySize;
        evicted.push_back(std::move(entry.texture));
        residentTextures.erase(key);
    }
}

void ReplacementMap::clearResidents(std::vector<std::unique_ptr<Texture>>& evicted) {
    for (auto& [key, entry] : residentTextures) {
        if (entry.texture != nullptr) evicted.push_back(std::move(entry.texture));
    }
    for (auto& [path, lowMip] : lowMipTextures) {
        if (lowMip.texture != nullptr) evicted.push_back(std::move(lowMip.texture));
    }
    residentTextures.clear();
    residentByTexture.clear();
    evictionList.clear();
    evictionPositions.clear();
    lowMipTextures.clear();
    directories.clear();
    hashVersionsInUse.clear();
    waitingMatches.clear();
    databaseLoaded = false;
    // Permanent and low-mip images went too, so both totals restart at zero.
    usedMemory = 0;
    cachedMemory = 0;
}

} // namespace Tessera
