// Registers every texture a frame's draws sample with the texture cache, once per hash until the
// cache evicts it, and, while a dump folder is set, writes each texture seen for the first time
// into it: the TMEM image, a PNG, the RDRAM bytes it was loaded from with JSON descriptions of
// the loads, and a JSON description of the tile. Used only by the thread that builds workloads.
#pragma once

#include "tessera/textures/load_operation.hpp"
#include "tessera/textures/texture_cache.hpp"
#include "tessera/util/hash_set64.hpp"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace Tessera {

// What the tracker reads of the renderer state; the state (or a test) fills it.
struct TextureTrackerView {
    const uint8_t* tmem = nullptr;                   // the RDP's 4096 TMEM bytes
    const LoadOperation* loadOperations = nullptr;   // loadOperationSlots entries by TMEM word address
    // Emulated RDRAM: the host address of console address 0x80000000 and the readable size.
    const uint8_t* rdram = nullptr;
    uint32_t rdramSize = 0;
    std::filesystem::path dumpFolder;                // empty: no dumps
};

class TextureTracker {
public:
    uint64_t useTile(const TextureTrackerView& view, const LoadTile& tile, TextureCache& cache, uint64_t creationFrame,
                     uint16_t width, uint16_t height, uint32_t tlut);
    // A raw range of TMEM: whole TMEM for textures taken as they are, or a palette area.
    uint64_t useTMEMRange(const TextureTrackerView& view, const LoadTile& tile, TextureCache& cache,
                          uint64_t creationFrame, uint16_t offset, uint16_t length, uint16_t width, uint16_t height,
                          uint32_t tlut);
    void useHash(TextureCache& cache, uint64_t creationFrame, uint16_t width, uint16_t height, uint64_t hash);
    // Hashes the cache evicted: their next use queues them again.
    void forget(const std::vector<uint64_t>& hashes);
    // A new dump folder dumps every texture again.
    void setDumpFolderChanged() { dumpedHashes.clear(); }

    HashSet64 knownHashes;
    HashSet64 dumpedHashes;

private:
    void dump(uint64_t hash, const TextureTrackerView& view, const LoadTile& tile, uint32_t width, uint32_t height,
              uint32_t tlut, bool png);

    std::vector<uint32_t> dumpPixels;
};

// The file name stem of a texture's dumps: the hash as 16 lowercase hex digits and the hash version.
std::string textureDumpName(uint64_t hash);

} // namespace Tessera
