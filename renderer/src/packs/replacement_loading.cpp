// Texture packs in the cache: loading a list of packs, matching textures against them, turning
// matches into bound images on the upload thread, clearing and saving.
#include "tessera/packs/replacement_image.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/textures/tmem_hash.hpp"

#include <algorithm>
#include <cstdio>
#include <set>

namespace Tessera {

namespace {

constexpr const char* databaseName = "tessera.json";
constexpr const char* lowMipCacheName = "tessera-low-mip-cache.bin";
// A database larger than this is no database a pack maker wrote; it is not read into memory.
constexpr size_t maxDatabaseSize = size_t(256) << 20;

// Beside the load's own line: which pack, and why.
void reportUnusablePack(const std::filesystem::path& path, const std::string& problem) {
    std::fprintf(stderr, "The texture pack %s %s; no pack was loaded.\n", path.c_str(), problem.c_str());
}

} // namespace

// Works in two passes: delivered images become residents under textureMapMutex, then the matches
// that waited for each path move into matches, ready for resolveMatches to find the image
// resident. The second pass covers duplicates too, since the continue below skips only the barrier
// and the memory counts.
void TextureCache::intakeLoadedReplacements(std::vector<LoadedReplacement>& loaded,
                                            std::vector<ResolvedReplacement>& matches,
                                            std::vector<strata::RenderTextureBarrier>& toSample) {
    ReplacementMap& map = textureMap.replacementMap;
    {
        std::lock_guard lock(textureMapMutex);
        for (LoadedReplacement& replacement : loaded) {
            // Kept only for comparison: addResident destroys its argument when the key is already
            // taken, so this pointer may dangle after the call.
            Texture* delivered = replacement.texture.get();
            Texture* resident = map.addResident(std::move(replacement.texture), replacement.fsIndex, replacement.path,
                                                !replacement.fromPreload);
            // An image already resident under the key stays; the delivered copy is gone.
            if (resident != delivered) continue;
            replacement.texture.reset();
            toSample.push_back({resident->texture.get(), strata::RenderTextureLayout::SHADER_READ});
            // addResident counts only evictable images. A preloaded one is permanent and acquire
            // ignores it, so it is added to both totals here: a 4 MiB image raises usedMemory and
            // cachedMemory by 4 MiB each.
            if (replacement.fromPreload) {
                map.usedMemory += resident->memorySize;
                map.cachedMemory += resident->memorySize;
            }
        }
    }
    for (const LoadedReplacement& replacement : loaded) {
        auto& waiting = map.waitingMatches.at(replacement.fsIndex);
        const auto [first, last] = waiting.equal_range(replacement.path);
        for (auto it = first; it != last; ++it) matches.push_back(it->second);
        waiting.erase(first, last);
    }
}

// A match is bound at once to an image already resident, parked in waitingMatches while a stream
// thread loads it, or decoded here onto copyList. One whose file cannot be read or decoded here
// gets no binding. textureMapMutex is held just around the resident table, not during file reads
// or decoding.
void TextureCache::resolveMatches(std::vector<ResolvedReplacement>& matches, strata::RenderCommandList* copyList,
                                  std::vector<strata::RenderTextureBarrier>& toSample,
                                  std::vector<ReplacementBinding>& bindings) {
    ReplacementMap& map = textureMap.replacementMap;
    std::vector<uint8_t> bytes;
    for (const ResolvedReplacement& match : matches) {
        const bool shiftHalf = match.resolvedShift == ReplacementShift::Half;
        Texture* resident;
        {
            std::lock_guard lock(textureMapMutex);
            resident = map.findResident(match.fsIndex, match.path);
        }
        // Every bound resident image is counted, whatever the match's operation, so none is
        // evicted while a slot shows it; permanent images ignore the count.
        if (resident != nullptr) {
            bindings.push_back({match.hash, resident, shiftHalf, true});
            continue;
        }
        if (match.resolvedOperation == ReplacementOperation::Stream) {
            Texture* placeholder = nullptr;
            if (const auto found = map.lowMipTextures.find(match.path); found != map.lowMipTextures.end()) {
                placeholder = found->second.texture.get();
                // The loader's copy list uploaded the low-mip image; it needs the move to
                // SHADER_READ once, before its first use, and later matches skip it.
                if (!found->second.barrierDone) {
                    toSample.push_back({placeholder->texture.get(), strata::RenderTextureLayout::SHADER_READ});
                    found->second.barrierDone = true;
                }
            }
            // The insert succeeds only for the first request of a path, so ten textures sharing an
            // image cause one read. Preloaded paths are in the set from the start, and
            // evictResidents erases a path so that it can be requested again.
            if (map.streamedPaths.at(match.fsIndex).insert(match.path).second)
                queueStreamRequest({match.fsIndex, match.path, false});
            map.waitingMatches.at(match.fsIndex).emplace(match.path, match);
            if (placeholder != nullptr) bindings.push_back({match.hash, placeholder, shiftHalf, false});
            continue;
        }
        // Everything else is loaded at once, on this batch's copy list.
        if (!map.fileSystems.at(match.fsIndex)->readWhole(match.path, bytes)) continue;
        // copyList is only recorded here and runs later, so the upload buffer lives in a member
        // that outlasts this call; a local one would be freed before the copy.
        replacementUploadBuffers.emplace_back();
        std::string refusal;
        std::unique_ptr<Texture> texture = decodeReplacement(copyWorker->device, copyList, bytes.data(), bytes.size(),
                                                             replacementUploadBuffers.back(), nullptr, nullptr, &refusal);
        if (texture == nullptr) {
            reportRefusedReplacement(match.path, refusal);
            continue;
        }
        Texture* image;
        {
            std::lock_guard lock(textureMapMutex);
            image = map.addResident(std::move(texture), match.fsIndex, match.path, true);
        }
        toSample.push_back({image->texture.get(), strata::RenderTextureLayout::SHADER_READ});
        bindings.push_back({match.hash, image, shiftHalf, true});
    }
}

// Adds at most one match, from the last pack in the list that knows the texture. With packs 0, 1
// and 2 where 0 and 2 both have an entry, the loop starts at 2 and returns there. onlyHash, when
// not 0, is compared with the hash under the pack's own rule revision, not with the texture's
// current hash.
void TextureCache::findReplacement(uint64_t hash, uint32_t width, uint32_t height, uint32_t tlut,
                                   const LoadTile& loadTile, const std::vector<uint8_t>& bytes, bool decodeTMEM,
                                   std::vector<ResolvedReplacement>& matches, uint64_t onlyHash) {
    const ReplacementMap& map = textureMap.replacementMap;
    if (map.resolvedMaps.empty()) return;
    // The texture's hash under every rule revision a loaded pack was made with.
    std::vector<std::pair<uint32_t, uint64_t>> versionHashes;
    for (uint32_t version : map.hashVersionsInUse) {
        // Rehashing needs the texture's full TMEM bytes. A texture without them, or one not
        // decoded from TMEM, is looked up by its current hash even in an older pack.
        const bool older = version < currentTMEMHashVersion && decodeTMEM && bytes.size() >= tmemSize;
        versionHashes.emplace_back(version, older ? hashTMEM(bytes.data(), loadTile, width, height, tlut, version) : hash);
    }
    const auto hashOfVersion = [&versionHashes, hash](uint32_t version) {
        for (const auto& [v, h] : versionHashes) {
            if (v == version) return h;
        }
        return hash;
    };
    for (size_t i = map.resolvedMaps.size(); i-- > 0;) {
        const uint64_t packHash = hashOfVersion(map.packHashVersions[i]);
        if (onlyHash != 0 && packHash != onlyHash) continue;
        const auto found = map.resolvedMaps[i].find(packHash);
        if (found == map.resolvedMaps[i].end()) continue;
        ResolvedReplacement match = found->second;
        // The lookup used the pack's hash, but the slot is known by the current one: an entry
        // found under B for a texture that hashes to A today goes on as A.
        match.hash = hash;
        matches.push_back(std::move(match));
        return;
    }
}

// Matches the textures in all slots against the loaded packs again and signals the upload queue.
// It reads the texture map without taking textureMapMutex; loadReplacementDirectories calls it
// with that mutex held, which makes the lock order textureMapMutex first, uploadQueueMutex second.
void TextureCache::refreshReplacements(bool clearPending, uint64_t onlyHash) {
    {
        std::lock_guard lock(uploadQueueMutex);
        if (clearPending) pendingMatches.clear();
        for (uint32_t slot = 0; slot < textureMap.getSlotCount(); ++slot) {
            const Texture* texture = textureMap.slotTextures[slot].get();
            if (texture == nullptr) continue;
            findReplacement(textureMap.slotHashes[slot], texture->width, texture->height, texture->tlut,
                            texture->loadTile, texture->bytes, texture->decodeTMEM, pendingMatches, onlyHash);
        }
    }
    uploadQueueChanged.notify_all();
}

void TextureCache::clearReplacements() {
    // The upload thread stays between batches and every stream thread idle while the tables go.
    std::lock_guard batch(batchMutex);
    // Must come before the lists below are emptied: a stream thread still serving a request would
    // push its image into loadedReplacements after the clear, with an fsIndex from the old pack
    // list.
    waitForStreamWorkers(true);
    resetStreamStatistics();
    {
        std::lock_guard lock(uploadQueueMutex);
        loadedReplacements.clear();
        pendingMatches.clear();
    }
    std::lock_guard lock(textureMapMutex);
    textureMap.clearReplacements();
    textureMap.globalVersion += 1;
    ReplacementMap& map = textureMap.replacementMap;
    // Ownership of the images passes to evictedTextures, so pointers to them stay valid until that
    // list lets them go.
    map.clearResidents(textureMap.evictedTextures);
    // The stream threads read fileSystems without a lock, so it may be cleared only now that they
    // are drained.
    map.fileSystems.clear();
    map.resolvedMaps.clear();
    map.packHashVersions.clear();
    map.streamedPaths.clear();
    map.database = ReplacementDatabase();
}

bool TextureCache::loadReplacementDirectory(const ReplacementDirectory& directory) {
    return loadReplacementDirectories({directory});
}

// Replaces all loaded packs. The old ones are cleared first, so a path that cannot be opened
// returns false with no pack active. A pack whose database is absent, unparsable or too new does
// not fail the load: it stays in the list, which keeps the indexes aligned, and matches nothing.
bool TextureCache::loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories) {
    // Called before the locks below, because it takes batchMutex and textureMapMutex itself.
    clearReplacements();
    std::lock_guard batch(batchMutex);
    std::unique_lock lock(textureMapMutex);
    ReplacementMap& map = textureMap.replacementMap;
    map.directories = directories;

    const size_t count = directories.size();
    std::vector<std::unique_ptr<FileSystem>> fileSystems;
    bool databaseLoaded = false;
    for (const ReplacementDirectory& directory : directories) {
        std::error_code ec;
        const std::filesystem::file_status status = std::filesystem::status(directory.path, ec);
        if (std::filesystem::is_regular_file(status)) {
            std::string problem;
            fileSystems.push_back(FileSystemZip::create(directory.path, directory.zipBasePath, &problem));
            if (fileSystems.back() == nullptr) {
                std::fprintf(stderr, "Failed to load file system as a pack for replacements.\n");
                reportUnusablePack(directory.path, problem);
                return false;
            }
        } else if (std::filesystem::is_directory(status)) {
            if (!std::filesystem::exists(directory.path, ec)) {
                std::fprintf(stderr, "Failed to load file system as a directory for replacements.\n");
                reportUnusablePack(directory.path, "is no longer there");
                return false;
            }
            fileSystems.push_back(std::make_unique<FileSystemDirectory>(directory.path));
            // Only a lone folder can have its database saved back; a zip or a list of several
            // packs leaves the flag false.
            databaseLoaded = count == 1;
        } else {
            std::fprintf(stderr, "Failed to identify what type of filesystem the path is.\n");
            reportUnusablePack(directory.path, status.type() == std::filesystem::file_type::not_found
                                                   ? "does not exist"
                                                   : (ec ? "cannot be read: " + ec.message()
                                                         : std::string("is neither a folder nor a regular file")));
            return false;
        }
    }

    std::vector<ReplacementLookup> lookups(count);
    std::vector<uint32_t> hashVersions(count, 0);
    std::vector<std::unordered_set<std::string>> streamedPaths(count);
    std::set<uint32_t> versionsInUse;
    std::vector<std::unique_ptr<strata::RenderBuffer>> lowMipBuffers;
    uint64_t lowMipBytes = 0;
    std::vector<uint8_t> bytes;
    loaderCommandList->begin();
    // From the last pack: its low-mip textures take their paths before an earlier pack's can.
    for (size_t i = count; i-- > 0;) {
        FileSystem& fileSystem = *fileSystems[i];
        if (fileSystem.getSize(databaseName) > maxDatabaseSize) {
            std::fprintf(stderr, "JSON parsing error: the database %s of %s is larger than 256 MiB\n", databaseName,
                         directories[i].path.c_str());
        } else if (fileSystem.readWhole(databaseName, bytes, maxDatabaseSize)) {
            try {
                // Comments are errors, as in any JSON.
                ReplacementDatabase database =
                    nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, true, false).get<ReplacementDatabase>();
                // A pack made with newer hash rules cannot be matched, as its revision is beyond
                // what is supported here; its lookup stays empty.
                if (database.config.hashVersion <= currentTMEMHashVersion) {
                    ReplacementDatabase::resolvePaths(database, fileSystem, uint32_t(i), lookups[i], streamedPaths[i]);
                    hashVersions[i] = database.config.hashVersion;
                    versionsInUse.insert(database.config.hashVersion);
                    if (databaseLoaded) map.database = std::move(database);
                }
            } catch (const nlohmann::json::exception& error) {
                std::fprintf(stderr, "JSON parsing error: %s\n", error.what());
            }
        }
        bytes.clear();
        if (fileSystem.readWhole(lowMipCacheName, bytes)) {
            // The buffer must outlive the recorded copies, so it stays in lowMipBuffers until the
            // fence wait below has passed.
            lowMipBuffers.emplace_back();
            if (!loadLowMipCache(copyWorker->device, loaderCommandList.get(), bytes.data(), bytes.size(),
                                 lowMipBuffers.back(), map.lowMipTextures, lowMipBytes))
                std::fprintf(stderr, "Failed to load low mip cache.\n");
        }
        bytes.clear();
    }
    loaderCommandList->end();
    if (!map.lowMipTextures.empty()) {
        const strata::RenderCommandList* lists[] = {loaderCommandList.get()};
        copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, loaderFence.get());
        copyWorker->commandQueue->waitForCommandFence(loaderFence.get());
        // Low-mip images are not in the eviction list, so they count as in use until the packs are
        // cleared.
        map.usedMemory += lowMipBytes;
        map.cachedMemory += lowMipBytes;
    }
    lowMipBuffers.clear();

    // Sorted and without duplicates: packs of revisions 1, 2 and 1 give {1, 2}, so findReplacement
    // computes at most two hashes per texture, not three.
    map.hashVersionsInUse.assign(versionsInUse.begin(), versionsInUse.end());
    map.fileSystems = std::move(fileSystems);
    map.resolvedMaps = std::move(lookups);
    map.packHashVersions = std::move(hashVersions);
    map.streamedPaths = std::move(streamedPaths);
    map.waitingMatches.assign(count, {});
    map.databaseLoaded = databaseLoaded;

    // Preloaded images are read by every stream thread at once; the load waits for all of them.
    bool preloading = false;
    {
        std::lock_guard streamLock(streamQueueMutex);
        // Marked as preload, which makes the images permanent on intake. The tables above must be
        // in place first, since serve reads fileSystems as soon as it takes a request.
        for (size_t i = 0; i < count; ++i) {
            for (const std::string& path : map.streamedPaths[i]) {
                streamQueue.push_back({uint32_t(i), path, true});
                preloading = true;
            }
        }
    }
    if (preloading) {
        streamQueueChanged.notify_all();
        waitForStreamWorkers(false);
    }
    refreshReplacements(true, 0);
    return true;
}

bool TextureCache::saveReplacementDatabase() {
    std::lock_guard lock(textureMapMutex);
    const ReplacementMap& map = textureMap.replacementMap;
    // The flag is set only for a single folder pack, so the front directory is the one being saved
    // to.
    if (!map.databaseLoaded || map.directories.empty()) return false;
    return Tessera::saveReplacementDatabase(map.database, map.directories.front().path);
}

} // namespace Tessera
