// The texture cache's pack state: the loaded packs and their lookups, and the replacement images
// loaded on the GPU, counted by the slots bound to them and evicted least recently released first
// once they take more memory than the limit. Touched under the cache's texture-map lock except
// where the cache says otherwise.
#pragma once

#include "tessera/packs/file_system.hpp"
#include "tessera/packs/low_mip_cache.hpp"
#include "tessera/packs/replacement_database.hpp"
#include "tessera/textures/texture.hpp"

#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tessera {

// One pack of a list to load: a zip archive (with the folder inside it that is the pack's root,
// empty for its top) or a folder.
struct ReplacementDirectory {
    std::filesystem::path path;
    std::string zipBasePath;
};

// An image a stream thread or pack loading read and uploaded, on its way to the upload thread.
struct LoadedReplacement {
    std::unique_ptr<Texture> texture;
    uint32_t fsIndex = 0;
    std::string path;
    bool fromPreload = false;
};

struct StreamRequest {
    uint32_t fsIndex = 0;
    std::string path;
    bool fromPreload = false;
};

struct ResidentTexture {
    uint32_t fsIndex = 0;
    std::string path;
    std::unique_ptr<Texture> texture;
    uint32_t references = 0;  // slots that hold a counted reference
    bool permanent = false;   // preloaded: never counted, never evicted
};

class ReplacementMap {
public:
    // Files `texture` under (fsIndex, path) and returns the image now resident there. A key that
    // is already resident keeps its image, so bindings made to it stay valid; the new texture is
    // then released.
    Texture* addResident(std::unique_ptr<Texture> texture, uint32_t fsIndex, const std::string& path, bool evictable);
    Texture* findResident(uint32_t fsIndex, const std::string& path) const;
    // Counted references of slots; permanent images and textures that are no resident image (the
    // low-mip placeholders) are not counted.
    void acquire(Texture* texture);
    void release(Texture* texture);
    uint32_t references(const Texture* texture) const;
    // Idle images, released longest ago first, go to `evicted` while the images take more memory
    // than the limit; their paths leave `streamedPaths`, so they can be streamed again.
    void evictResidents(std::vector<std::unique_ptr<Texture>>& evicted);
    // Every resident image and placeholder goes to `evicted`; no pack stays loaded.
    void clearResidents(std::vector<std::unique_ptr<Texture>>& evicted);

    std::unordered_map<uint64_t, ResidentTexture> residentTextures;
    std::unordered_map<const Texture*, uint64_t> residentByTexture;  // evictable images only
    std::list<Texture*> evictionList;                                 // most recently released first
    std::vector<uint32_t> hashVersionsInUse;
    LowMipTextureMap lowMipTextures;
    std::vector<std::unique_ptr<FileSystem>> fileSystems;
    std::vector<ReplacementLookup> resolvedMaps;
    std::vector<uint32_t> packHashVersions;
    std::vector<std::unordered_set<std::string>> streamedPaths;
    std::vector<std::unordered_multimap<std::string, ResolvedReplacement>> waitingMatches;
    std::vector<ReplacementDirectory> directories;
    uint64_t usedMemory = 0;    // images counted by a slot, or permanent
    uint64_t cachedMemory = 0;  // every loaded image, placeholders included
    uint64_t memoryLimit = 0;
    ReplacementDatabase database;
    bool databaseLoaded = false;

private:
    ResidentTexture* evictableEntry(const Texture* texture);
    std::unordered_map<const Texture*, std::list<Texture*>::iterator> evictionPositions;
};

} // namespace Tessera
