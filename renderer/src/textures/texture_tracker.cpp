/*
 * Turns the TMEM contents that draws use into hashes and queues an upload to the texture cache
 * when a hash is new. The set of known hashes decides that, and forgetting a hash lets it be
 * queued again. If the view names a dump folder, hashing a tile or a TMEM range also writes the
 * TMEM bytes, an optional PNG, the RDRAM source of the load and JSON descriptions, once per hash.
 * The dump finds the RDRAM region through the load operation filed for the tile's TMEM address.
 */
#include "tessera/textures/texture_tracker.hpp"

#include "tessera/textures/tmem_hash.hpp"
#include "tessera/tools/decode_tile.hpp"

#include "atomic_files/atomic_file.hpp"
#include "memory_view/memory_view.hpp"
#include "velmora/json_text.hpp"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Part of the image-writing library's build, though its header keeps the declaration to itself.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int strideBytes, int x, int y, int n,
                                                int* outLength);

namespace Tessera {

namespace {

// Shifts of 32 or more give 0, as the 32-bit values they stand for; the fields come from game data.
uint32_t shl(uint32_t v, uint32_t s) { return s < 32 ? v << s : 0; }
uint32_t shr(uint32_t v, uint32_t s) { return s < 32 ? v >> s : 0; }

// Operations are looked up by TMEM word address; the modulo keeps an address from game data inside
// the array.
const LoadOperation& loadAt(const TextureTrackerView& view, uint32_t wordAddress) {
    return view.loadOperations[wordAddress % loadOperationSlots];
}

void writeDumpFile(const std::filesystem::path& path, std::string_view bytes) {
    // Dumps are best effort: a file that cannot be written is skipped.
    (void)vlm::write_file_atomic(path, bytes);
}

void writeJson(const std::filesystem::path& path, const nlohmann::json& value) {
    writeDumpFile(path, vlm::dump_json(value) + "\n");
}

// The RDRAM bytes of [start, start + length) in console order, clipped at RDRAM's end.
std::string rdramBytes(const TextureTrackerView& view, uint32_t start, uint32_t length) {
    const vlm::MemoryView memory(view.rdram, view.rdramSize);
    if (start >= memory.size()) return {};
    // A start 16 bytes before the end with a length of 64 gives 16 bytes. The check above keeps
    // the subtraction from wrapping.
    std::string bytes(std::min<uint64_t>(length, memory.size() - start), '\0');
    memory.read(vlm::MemoryView::window_start + start,
                {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
    return bytes;
}

// The JSON is written even when the region lies outside RDRAM and there are no bytes to store.
void dumpLoad(const std::filesystem::path& stem, const std::string& suffix, const TextureTrackerView& view,
              const LoadOperation& load, uint32_t start, uint32_t length) {
    const std::string bytes = rdramBytes(view, start, length);
    if (!bytes.empty()) writeDumpFile(stem.string() + suffix + ".rdram", bytes);
    writeJson(stem.string() + suffix + ".json", load);
}

} // namespace

std::string textureDumpName(uint64_t hash) {
    // The longest name, 16 hex digits, ".v" and a ten-digit version, takes 29 bytes with its
    // terminator.
    char name[32];
    std::snprintf(name, sizeof(name), "%016" PRIx64 ".v%u", hash, currentTMEMHashVersion);
    return name;
}

uint64_t TextureTracker::useTile(const TextureTrackerView& view, const LoadTile& tile, TextureCache& cache,
                                 uint64_t creationFrame, uint16_t width, uint16_t height, uint32_t tlut) {
    const uint64_t hash = hashTMEM(view.tmem, tile, width, height, tlut, currentTMEMHashVersion);
    if (knownHashes.insert(hash))
        cache.queueTextureUpload(hash, creationFrame, view.tmem, int32_t(tmemSize), width, height, tlut, tile, true);
    if (!view.dumpFolder.empty()) dump(hash, view, tile, width, height, tlut, true);
    return hash;
}

// The hash covers the bytes, offset and length but not the width or height, so the size passed
// when the range is first met is the one queued. The tile and tlut serve the dump alone; the
// upload gets an empty tile.
uint64_t TextureTracker::useTMEMRange(const TextureTrackerView& view, const LoadTile& tile, TextureCache& cache,
                                      uint64_t creationFrame, uint16_t offset, uint16_t length, uint16_t width,
                                      uint16_t height, uint32_t tlut) {
    const uint64_t hash = hashTMEMRange(view.tmem, offset, length);
    if (knownHashes.insert(hash))
        cache.queueTextureUpload(hash, creationFrame, view.tmem, int32_t(tmemSize), width, height, 0, LoadTile{}, false);
    if (!view.dumpFolder.empty() && width >= 1 && width <= 4096 && height >= 1 && height <= 4096)
        dump(hash, view, tile, width, height, tlut, false);
    return hash;
}

// The caller supplies the hash and there are no TMEM bytes to go with it, so the upload is queued
// with a null pointer and length 0.
void TextureTracker::useHash(TextureCache& cache, uint64_t creationFrame, uint16_t width, uint16_t height,
                             uint64_t hash) {
    if (knownHashes.insert(hash))
        cache.queueTextureUpload(hash, creationFrame, nullptr, 0, width, height, 0, LoadTile{}, false);
}

void TextureTracker::forget(const std::vector<uint64_t>& hashes) {
    // A hash left in the set after its texture is gone would count as known and not be queued
    // again.
    for (uint64_t hash : hashes) knownHashes.erase(hash);
}

void TextureTracker::dump(uint64_t hash, const TextureTrackerView& view, const LoadTile& tile, uint32_t width,
                          uint32_t height, uint32_t tlut, bool png) {
    // Recorded first: a dump whose files fail is not tried again in this folder.
    if (!dumpedHashes.insert(hash)) return;
    // The name is the hash alone, so nothing from the game reaches the path.
    const std::filesystem::path stem = view.dumpFolder / textureDumpName(hash);
    writeDumpFile(stem.string() + ".tmem", {reinterpret_cast<const char*>(view.tmem), tmemSize});

    if (png) {
        decodeTile(view.tmem, tile, width, height, tlut, dumpPixels);
        int encodedLength = 0;
        unsigned char* encoded = stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(dumpPixels.data()),
                                                       int(width * 4), int(width), int(height), 4, &encodedLength);
        // An image that cannot be encoded leaves an empty file.
        writeDumpFile(stem.string() + ".png",
                      encoded ? std::string_view(reinterpret_cast<const char*>(encoded), size_t(encodedLength))
                              : std::string_view());
        // The encoder hands over a heap buffer that the caller must free; null is fine here too.
        std::free(encoded);
    }

    const LoadOperation& load = loadAt(view, tile.tmem);
    const uint32_t s = load.texture.siz;
    // A texel takes 4 << siz bits, so the row is width << siz half-bytes: 64 texels of size 2 give
    // 256 >> 1 = 128 bytes.
    uint32_t rowBytes = shl(load.texture.width, s) >> 1;
    const uint32_t columnOffset = shl(uint32_t(load.tile.uls) >> 2, s) >> 1;
    // For a load that is neither Tile nor Block these values stand, and the length below comes
    // from the tile's own size.
    uint32_t start = load.texture.address, regionSize = 0;
    if (load.type == LoadOperation::Type::Tile) {
        const uint32_t t = uint32_t(load.tile.ult) >> 2;
        start = load.texture.address + t * rowBytes + columnOffset;
        // Coordinates carry two fraction bits and the last row is inclusive: ult 0 and lrt 124
        // mean rows 0 to 31, so 32 rows.
        regionSize = ((uint32_t(load.tile.lrt) >> 2) - t + 1) * rowBytes;
    } else if (load.type == LoadOperation::Type::Block) {
        // A block load's ult is a row count, not a fixed-point coordinate.
        start = load.texture.address + uint32_t(load.tile.ult) * rowBytes + columnOffset;
        // lrs is the last texel, inclusive, and the shift turns texels into 64-bit words: 0 to
        // 1023 at size 2 gives 255 * 8 + 8 = 2048 bytes.
        regionSize = shr(uint32_t(load.tile.lrs) - load.tile.uls, 4u - load.tile.siz) * 8 + 8;
        rowBytes = std::max(rowBytes, uint32_t(tile.line) * 8);
    }
    // Takes the larger of what was loaded and what the tile spans, so a tile taller than its load
    // is still covered.
    const uint32_t length = std::max(regionSize, std::max(rowBytes, shl(width, tile.siz) >> 1) * height);
    if (length != 0) dumpLoad(stem, ".rice", view, load, start, length);

    if (tlut != 0) {
        // Palettes start at TMEM word 256, and a 4-bit tile picks one of 16 words each: palette 3
        // is looked up at word 304.
        const LoadOperation& palette = loadAt(view, tile.siz == 0 ? 256 + 16 * uint32_t(tile.palette) : 256);
        const uint32_t ps = palette.texture.siz;
        const uint32_t paletteRow = shl(palette.texture.width, ps) >> 1;
        const uint32_t u = uint32_t(palette.tile.uls) >> 2, t = uint32_t(palette.tile.ult) >> 2;
        const uint32_t paletteLength =
            ((uint32_t(palette.tile.lrt) >> 2) - t) * paletteRow + ((uint32_t(palette.tile.lrs) >> 2) - u) * 8 + 8;
        const uint32_t paletteStart = palette.texture.address + t * paletteRow + (shl(u, ps) >> 1);
        dumpLoad(stem, ".rice.palette", view, palette, paletteStart, paletteLength);
    }

    writeJson(stem.string() + ".tile.json",
              {{"height", height}, {"tile", tile}, {"tlut", tlutTypeFromBits(tlut)}, {"width", width}});
}

} // namespace Tessera
