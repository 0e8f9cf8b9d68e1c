// Every texture the cache holds, in numbered slots that draw calls index. A slot may also carry a
// texture-pack replacement. Slots that go unused are evicted by age and their numbers reused;
// every change bumps the slot's version and a global one, so descriptor tables know to rebuild.
// Only touched under the cache's texture-map lock.
#pragma once

#include "tessera/math/vector.hpp"
#include "tessera/packs/replacement_map.hpp"
#include "tessera/textures/texture.hpp"

#include <atomic>
#include <list>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Tessera {

class TextureMap {
public:
    using AccessList = std::list<std::pair<uint32_t, uint64_t>>;  // (slot, frame of last use)

    TextureMap() = default;
    TextureMap(const TextureMap&) = delete;
    TextureMap& operator=(const TextureMap&) = delete;
    ~TextureMap();

    void add(uint64_t hash, uint64_t creationFrame, std::unique_ptr<Texture> texture);
    // Does nothing for a hash without a slot.
    void replace(uint64_t hash, Texture* replacement, bool shiftHalf, bool referenced);
    // False with slot 0 for an unknown hash; dimensions and hasReplacement are then left alone.
    bool use(uint64_t hash, uint64_t frame, uint32_t& slot, float2& scale, float3& dimensions, bool& hasReplacement,
             bool& hasMipmaps, bool& shiftHalf);
    // Frees the slots idle for longer than their lifetime allows; true when any was freed.
    bool evict(uint64_t frame, std::vector<uint64_t>& evictedHashes);
    void clearReplacements();
    Texture* getTexture(uint32_t slot) const;
    uint32_t getSlotCount() const { return uint32_t(slotTextures.size()); }

    // Counted references on replacement images, so an image bound to slots stays loaded; resident
    // pack images count in `replacementMap` too.
    void acquireReplacement(Texture* texture);
    void releaseReplacement(Texture* texture);
    uint32_t replacementReferences(const Texture* texture) const;

    std::unordered_map<uint64_t, uint32_t> hashMap;
    std::vector<std::unique_ptr<Texture>> slotTextures;
    std::vector<float3> textureDimensions;
    std::vector<Texture*> replacements;
    std::vector<float3> replacementDimensions;
    std::vector<bool> replacementShiftHalf;
    std::vector<bool> replacementReferenced;
    std::vector<float2> scales;
    std::vector<uint64_t> slotHashes;
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> versions;
    std::vector<uint64_t> creationFrames;
    uint32_t globalVersion = 0;
    AccessList accessList;
    std::vector<AccessList::iterator> accessIterators;
    // Textures a workload in flight may still sample; deleted once no workload holds the cache.
    std::vector<std::unique_ptr<Texture>> evictedTextures;
    // Flipped by the developer key on the event thread while the texture threads read it.
    std::atomic<bool> replacementsEnabled{true};
    // The loaded packs and their resident images.
    ReplacementMap replacementMap;

private:
    void dropReplacement(uint32_t slot);

    std::unordered_map<const Texture*, uint32_t> replacementCounts_;
};

} // namespace Tessera
