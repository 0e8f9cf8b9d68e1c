/*
 * Settles which texture each used tile of a workload samples. It replays the recorded loads into
 * TMEM in step with the draw calls, so that a hash is taken over the bytes loaded up to that call.
 * Ordinary tiles end with a content hash, while tile copies that need another interpretation end
 * with the id of a further copy, whose operation is queued on the framebuffer pair. Hashes not
 * requested before are passed to the texture service.
 */
#include "tessera/state/state.hpp"

#include "tessera/textures/load_operation.hpp"
#include "tessera/textures/tmem_hash.hpp"

#include <xxhash.h>

#include <cstring>

namespace Tessera {

namespace {

// What makes two reinterpretations of a tile copy the same within a frame; hashed as its 40 bytes.
// The destination's size and format are left out: one copy read through another size is decoded
// by the sampling tile.
struct ReinterpretKey {
    // The struct is hashed as raw bytes, so padding is a named, zeroed field; an unnamed gap could
    // hold stray values and make equal keys hash differently.
    uint64_t sourceId = 0;
    uint64_t paletteHash = 0;
    uint8_t sourceSiz = 0, sourceFmt = 0;
    uint8_t ulScaleS = 1, ulScaleT = 1;
    std::array<uint32_t, 2> texelShift{};
    std::array<int32_t, 2> texelMask{-1, -1};
    uint32_t padding = 0;
};
static_assert(sizeof(ReinterpretKey) == 40);

// TMEM bytes of a tile's palette: the 16 entries of its palette number for 4-bit texels, else all
// 256 entries of the upper half.
constexpr uint32_t PaletteOffset = 2048;

} // namespace

uint64_t State::hashTileTMEM(const TileDescriptor& tile, uint64_t frame, uint32_t width, uint32_t height,
                             uint32_t tlut) {
    const uint64_t hash = hashTMEM(rdp->tmem.data(), tile, width, height, tlut, currentTMEMHashVersion);
    if (textureHashes.markRequested(hash))
        textureService->requestTMEMTexture(hash, frame, rdp->tmem.data(), tile, width, height, tlut, true);
    return hash;
}

uint64_t State::hashTMEMRange(const TileDescriptor& tile, uint64_t frame, uint32_t offset, uint32_t length,
                              uint32_t width, uint32_t height, uint32_t tlut) {
    // The qualified name picks the free function, which this member of the same name hides. The
    // hash covers only the given bytes, while the request hands over all of TMEM undecoded.
    const uint64_t hash = Tessera::hashTMEMRange(rdp->tmem.data(), offset, length);
    if (textureHashes.markRequested(hash))
        textureService->requestTMEMTexture(hash, frame, rdp->tmem.data(), tile, width, height, tlut, false);
    return hash;
}

void State::resolveTextures(Workload& target, FramebufferPair& pair, uint32_t& loadCursor, uint32_t& tileCursor) {
    DrawData& data = target.drawData;
    for (uint32_t p = 0; p < pair.projectionCount && p < pair.projections.size(); ++p) {
        Projection& projection = pair.projections[p];
        for (uint32_t c = 0; c < projection.drawCallCount && c < projection.drawCalls.size(); ++c) {
            const DrawCall& call = projection.drawCalls[c];
            // Loads issued between calls, or for calls that never drew, are replayed in order before
            // the next call that has loads of its own.
            if (call.loadOpCount != 0) {
                // The sum is made in 64 bits and capped at the number of recorded loads. With the
                // cursor at 3, a start of 5 and a count of 2, loads 3 to 6 run and the cursor
                // stops at 7. It only moves forward here, so a load is not run twice.
                const uint64_t end = std::min<uint64_t>(uint64_t(call.loadOpStart) + call.loadOpCount,
                                                        data.loadOperations.size());
                for (; loadCursor < end; ++loadCursor) {
                    const LoadOperation& load = data.loadOperations[loadCursor];
                    rdp->tmemLoadOperations[load.tile.tmem % loadOperationSlots] = load;
                    switch (load.type) {
                    case LoadOperation::Type::Tile: rdp->executeLoadTile(load.tile, load.texture, false); break;
                    case LoadOperation::Type::Block: rdp->executeLoadBlock(load.tile, load.texture, false); break;
                    case LoadOperation::Type::TLUT: rdp->executeLoadTLUT(load.tile, load.texture, false); break;
                    }
                }
            }
            if (call.tileCount != 0) {
                const uint64_t end =
                    std::min<uint64_t>(uint64_t(call.tileStart) + call.tileCount, data.textureTiles.size());
                for (; tileCursor < end; ++tileCursor) settleTile(target, pair, call, data.textureTiles[tileCursor]);
            }
        }
    }
}

void State::settleTile(Workload& target, FramebufferPair& pair, const DrawCall& call, TextureTile& tile) {
    if (!tile.used) return;
    const uint64_t frame = target.startNumber;
    if (!tile.fromTileCopy) {
        // A hash already present needs only the request. Otherwise noFastPath hashes all of TMEM,
        // and the remaining case hashes what the tile samples.
        if (tile.hash != 0) {
            requestTextureByHash(frame, tile.sampleWidth, tile.sampleHeight, tile.hash);
        } else if (tile.noFastPath) {
            tile.hash = hashTMEMRange(tile.tile, frame, 0, tmemSize, tile.sampleWidth, tile.sampleHeight, tile.tlut);
        } else {
            tile.hash = hashTileTMEM(tile.tile, frame, tile.sampleWidth, tile.sampleHeight, tile.tlut);
        }
        return;
    }
    if (!tile.reinterpret) return;

    ReinterpretKey key;
    key.sourceId = tile.hash;
    key.sourceSiz = tile.tileCopySiz;
    key.sourceFmt = tile.tileCopyFmt;
    // A rectangle that steps over whole texels of a wider copy reads one texel of each group: the
    // reinterpretation picks those texels by mask and shift.
    const uint8_t siz = tile.tile.siz;
    // dsdx has ten fractional bits, so 0x1000 is a step of 4 texels. The cast to unsigned makes
    // negative steps large: -0x1000 becomes 0xF000, a step of 60, which the list of accepted steps
    // refuses.
    const uint16_t dsdx = uint16_t(call.dsdx);
    const uint32_t step = dsdx >> 10;
    const uint32_t uls = tile.tile.uls;
    const bool stepped = (step == 2 || step == 4 || step == 8 || step == 16);
    if (siz < tile.tileCopySiz && (dsdx & 0x3FF) == 0 && dsdx >= 0x800 && stepped && (uls & 3) == 0) {
        // With step 4 and uls 8, which is texel 2, the mask is -4, clearing the two low bits, and
        // the shift is 2 % 4 = 2: one texel in four, starting at the third.
        key.texelMask[0] = -int32_t(step);
        key.texelShift[0] = (uls / 4) % step;
        // Example: a copy of size 2 read at size 0 gives 1 << 2 = 4. With uls 8 that is compared
        // with 2, the test holds and the scale becomes 0.
        if (reinterpretationFixULS && (1u << (tile.tileCopySiz - siz)) >= uls / 4) key.ulScaleS = 0;
    }
    if (tile.tlut != 0) {
        const bool fourBit = siz == 0;
        key.paletteHash = hashTMEMRange(TileDescriptor{}, frame, fourBit ? PaletteOffset + 128u * tile.tile.palette
                                                                          : PaletteOffset,
                                        fourBit ? 256 : 2048, 0, 0, 0);
    }

    const uint64_t keyHash = XXH3_64bits(&key, sizeof(key));
    auto cached = framebufferManager.reinterpretCache.find(keyHash);
    // A second tile with the same key shares the copy made for the first, and no further operation
    // is queued.
    if (cached != framebufferManager.reinterpretCache.end()) {
        tile.hash = cached->second;
        return;
    }
    const uint64_t id = framebufferManager.allocateTileCopy(tile.tileCopyWidth, tile.tileCopyHeight);
    FramebufferOperation operation;
    operation.type = FramebufferOperation::Type::ReinterpretTile;
    FramebufferOperation::ReinterpretTile& r = operation.reinterpretTile;
    r.sourceId = tile.hash;
    r.sourceSiz = tile.tileCopySiz;
    r.sourceFmt = tile.tileCopyFmt;
    r.destinationId = id;
    r.destinationSiz = siz;
    r.destinationFmt = tile.tile.fmt;
    r.ulScaleS = key.ulScaleS;
    r.ulScaleT = key.ulScaleT;
    r.texelShift = key.texelShift;
    r.texelMask = {uint32_t(key.texelMask[0]), uint32_t(key.texelMask[1])};
    r.tlutHash = key.paletteHash;
    r.tlutFormat = tile.tlut;
    pair.operationsBefore.push_back(operation);
    framebufferManager.reinterpretCache.emplace(keyHash, id);
    // From here the hash names the new copy; the operation above needed the old value as its
    // source.
    tile.hash = id;
}

} // namespace Tessera
