/*
 * Keeps textures in numbered slots spread over parallel arrays, with a map from hash to slot and
 * an access list ordered from the latest use to the oldest. Adding or using a texture puts its
 * slot at the front of that list; eviction walks it from the back and hands emptied slots to a
 * free list that the next add draws from. A slot may also carry a replacement texture, whose
 * references are counted here and passed on to the replacement map. Per-slot versions and a global
 * version rise when a slot's contents change.
 */
#include "tessera/textures/texture_map.hpp"

namespace Tessera {

TextureMap::~TextureMap() = default;

void TextureMap::add(uint64_t hash, uint64_t creationFrame, std::unique_ptr<Texture> texture) {
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = uint32_t(slotTextures.size());
        slotTextures.emplace_back();
        textureDimensions.emplace_back();
        replacements.push_back(nullptr);
        replacementDimensions.emplace_back();
        replacementShiftHalf.push_back(false);
        replacementReferenced.push_back(false);
        scales.push_back({1.0f, 1.0f});
        slotHashes.push_back(0);
        versions.push_back(0);
        creationFrames.push_back(0);
        // The end iterator is a placeholder; the real position is stored once the list entry
        // exists at the bottom of this method.
        accessIterators.push_back(accessList.end());
    }

    // A hash filed again points at its new slot; the old slot ages out on its own.
    hashMap[hash] = slot;
    // The size is read before the next line moves the texture away and leaves the pointer null.
    textureDimensions[slot] = {float(texture->width), float(texture->height), 1.0f};
    slotTextures[slot] = std::move(texture);
    replacements[slot] = nullptr;
    replacementShiftHalf[slot] = false;
    replacementReferenced[slot] = false;
    scales[slot] = {1.0f, 1.0f};
    slotHashes[slot] = hash;
    // Counting on instead of restarting makes a reused slot differ from the version it had under
    // its former texture.
    versions[slot] += 1;
    creationFrames[slot] = creationFrame;
    globalVersion += 1;
    accessList.emplace_front(slot, creationFrame);
    accessIterators[slot] = accessList.begin();
}

void TextureMap::replace(uint64_t hash, Texture* replacement, bool shiftHalf, bool referenced) {
    const auto found = hashMap.find(hash);
    if (found == hashMap.end()) return;
    const uint32_t slot = found->second;
    // Setting the same replacement again must not count a second reference, so just the shift flag
    // is refreshed.
    if (replacements[slot] == replacement) {
        replacementShiftHalf[slot] = shiftHalf;
        return;
    }
    if (replacements[slot] != nullptr && replacementReferenced[slot]) releaseReplacement(replacements[slot]);
    const Texture* own = slotTextures[slot].get();
    replacements[slot] = replacement;
    replacementShiftHalf[slot] = shiftHalf;
    replacementReferenced[slot] = referenced;
    // A 64 texel wide texture with a 256 texel wide replacement gets a horizontal scale of 4.
    scales[slot] = {float(replacement->width) / float(own->width), float(replacement->height) / float(own->height)};
    replacementDimensions[slot] = {float(replacement->width), float(replacement->height), float(replacement->mipmaps)};
    versions[slot] += 1;
    globalVersion += 1;
    if (referenced) acquireReplacement(replacement);
}

// A miss returns false with slot 0, which can also be the number of a real slot, so callers have
// to go by the return value.
bool TextureMap::use(uint64_t hash, uint64_t frame, uint32_t& slot, float2& scale, float3& dimensions,
                     bool& hasReplacement, bool& hasMipmaps, bool& shiftHalf) {
    scale = {1.0f, 1.0f};
    hasMipmaps = false;
    shiftHalf = false;
    const auto found = hashMap.find(hash);
    if (found == hashMap.end()) {
        slot = 0;
        return false;
    }
    slot = found->second;
    if (replacementsEnabled && replacements[slot] != nullptr) {
        hasReplacement = true;
        scale = scales[slot];
        dimensions = replacementDimensions[slot];
        hasMipmaps = replacements[slot]->mipmaps > 1;
        shiftHalf = replacementShiftHalf[slot];
    } else {
        hasReplacement = false;
        dimensions = textureDimensions[slot];
    }
    accessList.erase(accessIterators[slot]);
    accessList.emplace_front(slot, frame);
    accessIterators[slot] = accessList.begin();
    return true;
}

bool TextureMap::evict(uint64_t frame, std::vector<uint64_t>& evictedHashes) {
    evictedHashes.clear();
    auto it = accessList.end();
    while (it != accessList.begin()) {
        --it;
        const auto [slot, lastUse] = *it;
        const uint64_t age = frame - lastUse;
        // A texture created in frame 100 and last used in frame 150 has a lifetime of 50, so it
        // goes once the frame reaches 200.
        const uint64_t lifetime = lastUse - creationFrames[slot];
        // The longer a texture has been in use, the longer it may idle: 8 to 128 frames.
        const uint64_t allowed = lifetime < 9 ? 8 : (lifetime >= 128 ? 128 : lifetime);
        if (age >= allowed) {
            // The texture is parked in evictedTextures instead of being destroyed here.
            evictedTextures.push_back(std::move(slotTextures[slot]));
            scales[slot] = {1.0f, 1.0f};
            evictedHashes.push_back(slotHashes[slot]);
            hashMap.erase(slotHashes[slot]);
            slotHashes[slot] = 0;
            creationFrames[slot] = 0;
            freeSlots.push_back(slot);
            // The slot's descriptor must be rewritten before the texture goes with the last lock.
            versions[slot] += 1;
            // erase returns the entry behind the removed one, so the decrement at the top of the
            // loop lands on the next older-to-newer neighbour.
            it = accessList.erase(it);
            accessIterators[slot] = accessList.end();
            dropReplacement(slot);
        } else if (lastUse == frame) {
            // Everything nearer the front was used in this frame.
            break;
        }
    }
    if (evictedHashes.empty()) return false;
    globalVersion += 1;
    return true;
}

void TextureMap::clearReplacements() {
    // The scales may keep their old values, because use reads them only for a slot with a
    // replacement and replace sets them anew.
    for (size_t slot = 0; slot < replacements.size(); ++slot) {
        if (replacements[slot] == nullptr) continue;
        // The loaded images go as a whole right after, so no reference is given back.
        replacements[slot] = nullptr;
        replacementShiftHalf[slot] = false;
        replacementReferenced[slot] = false;
        versions[slot] += 1;
    }
    replacementCounts_.clear();
    globalVersion += 1;
}

Texture* TextureMap::getTexture(uint32_t slot) const {
    return slot < slotTextures.size() ? slotTextures[slot].get() : nullptr;
}

void TextureMap::acquireReplacement(Texture* texture) {
    replacementCounts_[texture] += 1;
    replacementMap.acquire(texture);
}

// A texture without a count here is ignored, so a release passed on to the replacement map matches
// an earlier acquire.
void TextureMap::releaseReplacement(Texture* texture) {
    const auto found = replacementCounts_.find(texture);
    if (found == replacementCounts_.end()) return;
    if (--found->second == 0) replacementCounts_.erase(found);
    replacementMap.release(texture);
}

uint32_t TextureMap::replacementReferences(const Texture* texture) const {
    const auto found = replacementCounts_.find(texture);
    return found == replacementCounts_.end() ? 0 : found->second;
}

void TextureMap::dropReplacement(uint32_t slot) {
    if (replacementReferenced[slot] && replacements[slot] != nullptr) releaseReplacement(replacements[slot]);
    replacements[slot] = nullptr;
    replacementShiftHalf[slot] = false;
    replacementReferenced[slot] = false;
}

} // namespace Tessera
