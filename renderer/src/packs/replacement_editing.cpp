// Editing the pack loaded as a single folder while the game runs: every change goes into the
// database, into the pack's lookup and to the textures, which are matched again. Each edit keeps
// the upload thread between batches, as it changes tables a batch reads.
#include "tessera/packs/replacement_image.hpp"
#include "tessera/textures/texture_cache.hpp"

#include <algorithm>

namespace Tessera {

// Assigns an image from the loaded pack to a hash and returns false, with the database unchanged,
// when no pack is loaded or the image cannot be read or decoded. The workers and the upload queue
// are waited for before the locks are taken. batchMutex comes before textureMapMutex, the order
// editPack uses too.
bool TextureCache::addReplacement(uint64_t hash, const std::string& path, ReplacementShift shift) {
    waitForStreamWorkers(false);
    waitForUploadQueue();
    std::lock_guard batch(batchMutex);
    std::lock_guard lock(textureMapMutex);
    ReplacementMap& map = textureMap.replacementMap;
    if (!map.databaseLoaded || map.fileSystems.empty()) return false;
    // Backslashes separate folders in the path as in the database; this host's files know only
    // the forward slash.
    std::string imagePath = path;
    std::replace(imagePath.begin(), imagePath.end(), '\\', '/');
    const FileSystem& fileSystem = *map.fileSystems.front();
    std::vector<uint8_t> bytes;
    if (!fileSystem.readWhole(imagePath, bytes)) return false;

    // An image that is already loaded is reused, so it is neither decoded nor uploaded again.
    Texture* resident = map.findResident(0, imagePath);
    std::unique_ptr<Texture> texture;
    if (resident == nullptr) {
        std::unique_ptr<strata::RenderBuffer> uploadBuffer;
        loaderCommandList->begin();
        texture = decodeReplacement(copyWorker->device, loaderCommandList.get(), bytes.data(), bytes.size(), uploadBuffer);
        loaderCommandList->end();
        if (texture == nullptr) return false;
        const strata::RenderCommandList* lists[] = {loaderCommandList.get()};
        copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, loaderFence.get());
        // uploadBuffer is local to this block, so the copy must finish on the device before the
        // block ends and frees it.
        copyWorker->commandQueue->waitForCommandFence(loaderFence.get());
    }

    ReplacementTexture entry;
    // The database stores the path without its extension; resolvePaths tries .dds and then .png
    // when the pack is loaded again.
    entry.path = removeKnownExtension(imagePath);
    entry.hashes.tessera = hashToString(hash);
    entry.operation = ReplacementOperation::Auto;
    entry.shift = shift;
    map.database.addReplacement(entry);
    // Filters see the database path here, without its extension.
    ResolvedReplacement& match = map.resolvedMaps.front()[hash];
    match = {0, hash, imagePath, map.database.resolveOperation(entry.path, ReplacementOperation::Auto),
             ReplacementOperation::Auto, map.database.resolveShift(entry.path, shift), shift};
    {
        std::lock_guard queue(uploadQueueMutex);
        // A loaded texture can be matched at once. A new one is queued, and its match waits under
        // the image path; both are stored under one lock.
        if (resident != nullptr) {
            pendingMatches.push_back(match);
        } else {
            loadedReplacements.push_back({std::move(texture), 0, imagePath, false});
            map.waitingMatches.front().emplace(imagePath, match);
        }
    }
    uploadQueueChanged.notify_all();
    return true;
}

// Runs an edit with both locks held, and does nothing when no pack is loaded. Edits work on the
// front lookup, so the test for an empty list protects them.
void TextureCache::editPack(const std::function<void(ReplacementMap&)>& edit) {
    std::lock_guard batch(batchMutex);
    std::lock_guard lock(textureMapMutex);
    ReplacementMap& map = textureMap.replacementMap;
    if (map.databaseLoaded && !map.resolvedMaps.empty()) edit(map);
}

void TextureCache::setReplacementDefaultShift(ReplacementShift shift) {
    editPack([&](ReplacementMap& map) {
        map.database.config.defaultShift = shift;
        // Only entries whose own shift is Auto and whose path no filter matches can change. The
        // lookup must be resolved again before the refresh, which would otherwise see the old
        // values.
        map.database.resolveShifts(map.resolvedMaps.front());
        refreshReplacements(false, 0);
    });
}

void TextureCache::setReplacementDefaultOperation(ReplacementOperation operation) {
    editPack([&](ReplacementMap& map) {
        map.database.config.defaultOperation = operation;
        // As with the shift, the new default has to reach the lookup before the textures are
        // refreshed.
        map.database.resolveOperations(map.resolvedMaps.front());
        refreshReplacements(false, 0);
    });
}

void TextureCache::setReplacementShift(uint64_t hash, ReplacementShift shift) {
    editPack([&](ReplacementMap& map) {
        ReplacementTexture entry = map.database.getReplacement(hash);
        // An empty hash marks the default entry that getReplacement returns for an unknown hash,
        // so nothing is added for it.
        if (entry.hashes.tessera.empty()) return;
        entry.shift = shift;
        updateReplacement(hash, entry);
    });
}

void TextureCache::setReplacementOperation(uint64_t hash, ReplacementOperation operation) {
    editPack([&](ReplacementMap& map) {
        // This is a copy; the change takes effect when updateReplacement stores it.
        ReplacementTexture entry = map.database.getReplacement(hash);
        if (entry.hashes.tessera.empty()) return;
        entry.operation = operation;
        updateReplacement(hash, entry);
    });
}

// Takes no lock itself and relies on editPack holding both. The hash must be the one in the
// texture's own text, since the database goes by the text and the lookup by the number. The
// database is updated even when the lookup has no image for the hash.
void TextureCache::updateReplacement(uint64_t hash, const ReplacementTexture& texture) {
    ReplacementMap& map = textureMap.replacementMap;
    map.database.addReplacement(texture);
    if (map.resolvedMaps.empty()) return;
    const auto found = map.resolvedMaps.front().find(hash);
    if (found == map.resolvedMaps.front().end()) return;
    ResolvedReplacement& match = found->second;
    match.operation = texture.operation;
    match.shift = texture.shift;
    match.resolvedOperation = map.database.resolveOperation(match.path, match.operation);
    match.resolvedShift = map.database.resolveShift(match.path, match.shift);
    refreshReplacements(false, hash);
}

// Drops entries that have no path and for which no image was found. An entry that names a path is
// kept even if its file is missing.
void TextureCache::removeUnusedReplacements() {
    editPack([](ReplacementMap& map) {
        const ReplacementLookup& lookup = map.resolvedMaps.front();
        std::vector<ReplacementTexture>& textures = map.database.textures;
        textures.erase(std::remove_if(textures.begin(), textures.end(),
                                      [&lookup](const ReplacementTexture& texture) {
                                          if (!texture.path.empty()) return false;
                                          const auto found = lookup.find(hashFromString(texture.hashes.tessera));
                                          return found == lookup.end() || found->second.path.empty();
                                      }),
                       textures.end());
        // Erasing moved the remaining entries, so the stored positions are stale until the index
        // is rebuilt.
        map.database.buildHashMap();
    });
}

} // namespace Tessera
