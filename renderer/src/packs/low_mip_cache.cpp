/*
 * Loads a file of packed low-resolution mip textures into GPU textures by recording copies on a
 * command list. The whole file goes unchanged into one upload buffer, while the same bytes are
 * parsed on the CPU, so an offset found in parsing serves as the offset of the copy. Parsing
 * finishes before any command is recorded or the texture map is touched, so a malformed record
 * fails the load without leaving a half-filled map. A record that is well formed but unusable is
 * passed over alone.
 */
#include "tessera/packs/low_mip_cache.hpp"

#include "tessera/packs/replacement_image.hpp"
#include "tessera/textures/texture_cache.hpp"

#include "byte_io/byte_reader.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Tessera {

namespace {

constexpr uint32_t lowMipMagic = 0x434D4F4C;  // "LOMC"
constexpr uint32_t lowMipMaxVersion = 3;
constexpr uint64_t lowMipAlignment = 512;

// Where one mip lies: `offset` counts from the start of the file, and `rowWidth` is the row pitch
// in texels rather than bytes.
struct LowMipLevel {
    uint32_t width, height, rowWidth;
    uint64_t offset, size;
};

struct LowMipRecord {
    uint32_t width = 0, height = 0, format = 0, mipCount = 0;
    std::string path;
    std::vector<uint32_t> mipSizes, rowPitches;
    std::vector<LowMipLevel> levels;
};

// Reads one record at the cursor and places its levels. False when it does not fit the file or a
// level's copy would read past that level's data.
bool readRecord(vlm::ByteReader& reader, LowMipRecord& record) {
    // The fields are read in file order, so these reads must not be reordered.
    if (reader.u32_le() != lowMipMagic || reader.u32_le() > lowMipMaxVersion) return false;
    record.width = reader.u32_le();
    record.height = reader.u32_le();
    record.format = reader.u32_le();
    record.mipCount = reader.u32_le();
    const uint32_t pathLength = reader.u32_le();
    // Each level takes 8 bytes here, a 4-byte size and a 4-byte pitch, so 10 levels need 80.
    // Asking first keeps a corrupt count from sizing the vectors below.
    if (!reader.has(record.mipCount, 8)) return false;
    record.mipSizes.resize(record.mipCount);
    record.rowPitches.resize(record.mipCount);
    for (uint32_t& size : record.mipSizes) size = reader.u32_le();
    for (uint32_t& pitch : record.rowPitches) pitch = reader.u32_le();
    record.path = reader.text(pathLength);
    std::replace(record.path.begin(), record.path.end(), '\\', '/');
    if (reader.failed()) return false;

    const strata::RenderFormat format = renderFormatFromDXGI(record.format);
    const uint32_t blockBytes = bytesPerBlock(format), blockWidth = isBlockCompressed(format) ? 4 : 1;
    record.levels.resize(record.mipCount);
    for (uint32_t i = 0; i < record.mipCount; ++i) {
        LowMipLevel& level = record.levels[i];
        // Level data starts at a multiple of 512 from the start of the file: a cursor at 700 moves
        // on to 1024.
        level.offset = alignUp(reader.position(), lowMipAlignment);
        level.size = record.mipSizes[i];
        // The level must end inside the file, and therefore inside the upload buffer, which has
        // the file's size.
        if (!reader.seek(level.offset) || !reader.skip(level.size)) return false;
        level.width = std::max(record.width >> i, 1u);
        level.height = std::max(record.height >> i, 1u);
        // Bytes to texels, by way of blocks: with 8-byte blocks 4 texels wide, a pitch of 256 is
        // 32 blocks, or 128 texels.
        const uint64_t rowWidth = divideUp(record.rowPitches[i], blockBytes) * blockWidth;
        level.rowWidth = uint32_t(std::min<uint64_t>(rowWidth, UINT32_MAX));
        // The copy reads whole rows of the row width but for the last, which ends at the level's
        // right edge.
        const uint64_t rowBytes = rowWidth / blockWidth * blockBytes;
        // Continuing that example for a 100 by 100 level: 25 block rows, of which 24 are full and
        // the last holds 25 blocks, give 24 * 256 + 25 * 8 = 6344 bytes.
        const uint64_t footprint = (divideUp(level.height, blockWidth) - 1) * rowBytes +
                                   divideUp(level.width, blockWidth) * blockBytes;
        if (rowWidth < level.width || footprint > level.size) return false;
    }
    return true;
}

// Records the device cannot make a valid texture of are passed over; their bytes still advance
// the walk.
bool describesValidTexture(const LowMipRecord& record) {
    const strata::RenderFormat format = renderFormatFromDXGI(record.format);
    if (record.mipCount == 0 || !isReplacementFormat(format)) return false;
    if (record.width == 0 || record.height == 0 || record.width > maxReplacementTextureSize ||
        record.height > maxReplacementTextureSize)
        return false;
    // More levels than halving down to 1 by 1 yields cannot be created.
    return record.mipCount <= fullMipChain(record.width, record.height);
}

// A null `texture` marks an entry superseded by a later one of the same path.
struct NewLowMipTexture {
    std::string path;
    std::unique_ptr<Texture> texture;
    std::vector<LowMipLevel> levels;
};

} // namespace

// Only records the copies: the caller must keep the upload buffer alive until the command list has
// executed. On a false return the slot may already hold the buffer, but the map, the counter and
// the command list are unchanged.
bool TextureCache::loadLowMipCache(strata::RenderDevice* device, strata::RenderCommandList* commandList,
                                   const uint8_t* bytes, size_t size,
                                   std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot,
                                   LowMipTextureMap& lowMipTextures, uint64_t& byteCounter) {
    // An empty file holds nothing, and the device takes no buffer of no bytes.
    if (size == 0) return true;
    strata::RenderBufferDesc bufferDesc;
    bufferDesc.size = size;
    bufferDesc.heapType = strata::RenderHeapType::UPLOAD;
    uploadBufferSlot = device->createBuffer(bufferDesc);
    if (uploadBufferSlot == nullptr) return false;
    void* mapped = uploadBufferSlot->map();
    if (mapped == nullptr) return false;
    std::memcpy(mapped, bytes, size);
    uploadBufferSlot->unmap();

    std::vector<NewLowMipTexture> made;
    vlm::ByteReader reader(bytes, size);
    // A record starts right where the last level before it ends, without alignment. Leftover bytes
    // that form no record fail the whole load.
    while (reader.position() < size) {
        LowMipRecord record;
        if (!readRecord(reader, record)) return false;  // `made` goes with everything made so far
        // A path already in the map from before this call keeps its texture. Skipping is possible
        // here because the cursor is already past the record's levels.
        if (lowMipTextures.count(record.path) != 0 || !describesValidTexture(record)) continue;
        const strata::RenderTextureDesc desc =
            replacementTextureDesc(strata::RenderTextureDimension::TEXTURE_2D, record.width, record.height,
                                   record.mipCount, renderFormatFromDXGI(record.format));
        auto texture = std::make_unique<Texture>();
        texture->texture = device->createTexture(desc);
        if (texture->texture == nullptr) continue;
        texture->format = desc.format;
        texture->width = record.width;
        texture->height = record.height;
        texture->mipmaps = record.mipCount;
        // Counts the bytes the levels take in the file, not what the device allocates.
        for (const LowMipLevel& level : record.levels) texture->memorySize += level.size;
        made.push_back({std::move(record.path), std::move(texture), std::move(record.levels)});
    }

    // A path carried twice by one file keeps its later texture; the earlier one is released before
    // anything that names it is recorded.
    std::unordered_map<std::string, size_t> latest;
    // Later indices overwrite earlier ones: for paths a, b, a the entry for a ends at 2, and entry
    // 0 is released below.
    for (size_t i = 0; i < made.size(); ++i) latest[made[i].path] = i;
    std::vector<strata::RenderTextureBarrier> barriers;
    for (size_t i = 0; i < made.size(); ++i) {
        if (latest[made[i].path] != i) {
            made[i].texture.reset();
            continue;
        }
        for (size_t level = 0; level < made[i].levels.size(); ++level)
            barriers.push_back({made[i].texture->texture.get(), strata::RenderTextureLayout::COPY_DEST});
    }
    // The textures must be in the copy layout before the copies below; no transition out of it is
    // recorded here.
    if (!barriers.empty())
        commandList->barriers(strata::RenderBarrierStage::COPY, nullptr, 0, barriers.data(), uint32_t(barriers.size()));
    for (NewLowMipTexture& entry : made) {
        if (entry.texture == nullptr) continue;
        const strata::RenderTexture* texture = entry.texture->texture.get();
        for (uint32_t i = 0; i < entry.levels.size(); ++i) {
            const LowMipLevel& level = entry.levels[i];
            commandList->copyTextureRegion(strata::RenderTextureCopyLocation::Subresource(texture, i),
                                           strata::RenderTextureCopyLocation::PlacedFootprint(
                                               uploadBufferSlot.get(), entry.texture->format, level.width,
                                               level.height, 1, level.rowWidth, level.offset));
        }
        // Must come before the next line, which moves the texture out of the entry.
        byteCounter += entry.texture->memorySize;
        lowMipTextures.insert_or_assign(entry.path, LowMipTexture{std::move(entry.texture), false});
    }
    return true;
}

} // namespace Tessera
