#include "tessera/rdp/rdp.hpp"

#include "tessera/state/state.hpp"
#include "tessera/util/warning.hpp"

#include <xxhash.h>

#include <algorithm>
#include <cstring>

namespace Tessera {

namespace {

constexpr uint32_t TmemBytes = 4096;
constexpr uint16_t MaxLoadCoordinate = 0xFFF;

bool isRGBA32(const TileDescriptor& tile) { return tile.fmt == 0 && tile.siz == 3; }

int64_t texelBytes(int64_t texels, uint8_t siz) { return (texels << siz) >> 1; }

// What one load reads from RDRAM and how much of TMEM it fills. Signed 64-bit throughout: a
// reversed rectangle gives a row count of zero or less, never four billion rows.
struct LoadGeometry {
    int64_t start = 0;
    int64_t stride = 0;     // source bytes per row
    int64_t units = 0;      // 64-bit words per row, or 16-bit entries per row for palettes
    int64_t rows = 0;
    int64_t rowBytes = 0;   // TMEM bytes one row fills
    int64_t tmemStride = 0; // TMEM bytes between row starts
    int64_t words = 0;      // TMEM words touched

    int64_t end(int64_t sourceRowBytes) const { return start + stride * (rows - 1) + sourceRowBytes; }
    bool empty() const { return rows <= 0 || units <= 0; }
};

LoadGeometry tileGeometry(const TileDescriptor& tile, const TextureImage& image, bool palette) {
    const bool rgba32 = isRGBA32(tile);
    LoadGeometry g;
    g.stride = texelBytes(image.width, image.siz);
    g.start = int64_t(image.address) + texelBytes(tile.uls / 4, image.siz) + g.stride * (tile.ult / 4);
    g.rows = int64_t(tile.lrt / 4) - int64_t(tile.ult / 4) + 1;
    if (palette) {
        g.units = int64_t(tile.lrs / 4) - int64_t(tile.uls / 4) + 1;
        g.tmemStride = 32 * int64_t(tile.line);
    } else {
        g.units = ((int64_t(tile.lrs / 4) - int64_t(tile.uls / 4)) >> (4 - tile.siz)) + 1;
        g.tmemStride = 8 * int64_t(tile.line);
    }
    g.rowBytes = g.units * (rgba32 ? 4 : 8);
    if (!g.empty()) g.words = (g.tmemStride * (g.rows - 1) + g.rowBytes) / 8;
    return g;
}

LoadGeometry blockGeometry(const TileDescriptor& tile, const TextureImage& image) {
    LoadGeometry g;
    g.stride = texelBytes(image.width, image.siz);
    g.start = int64_t(image.address) + texelBytes(tile.uls, image.siz) + g.stride * tile.ult;
    g.units = ((int64_t(tile.lrs) - int64_t(tile.uls)) >> (4 - tile.siz)) + 1;
    g.rows = 1;
    g.rowBytes = g.units * (isRGBA32(tile) ? 4 : 8);
    if (!g.empty()) g.words = g.rowBytes / 8;
    return g;
}

// Reads RDRAM bytes in the console's order from a range the state handed out.
class SourceBytes {
public:
    SourceBytes(State& state, int64_t start, int64_t length) {
        if (start < 0 || length <= 0) return;
        base_ = start & ~int64_t(3);
        const int64_t alignedEnd = (start + length + 3) & ~int64_t(3);
        data_ = state.rdramPointer(uint64_t(base_), uint64_t(alignedEnd - base_));
    }
    bool valid() const { return data_ != nullptr; }
    // The host bytes from `address`, a multiple of four.
    const uint8_t* at(int64_t address) const { return data_ + (address - base_); }
    uint8_t operator[](int64_t address) const { return data_[(address ^ 3) - base_]; }
    // The console's four bytes of the word at `address` (a multiple of four), in order.
    void wordBytes(int64_t address, uint8_t* out) const {
        uint32_t word;
        std::memcpy(&word, data_ + (address - base_), 4);
        word = __builtin_bswap32(word);
        std::memcpy(out, &word, 4);
    }

private:
    int64_t base_ = 0;
    const uint8_t* data_ = nullptr;
};

// Where the rows start once rows that a later row of the same load would overwrite are dropped.
struct RowPlan {
    int64_t sourceStart;
    uint32_t offset;
    uint32_t swap;
    int64_t rows;
};

RowPlan planRows(const LoadGeometry& g, const TileDescriptor& tile, uint32_t byteMask, bool rgba32) {
    RowPlan plan{g.start, uint32_t(8 * tile.tmem) & byteMask, 0, g.rows};
    const int64_t size = rgba32 ? 2048 : 4096;
    // With no TMEM line every row lands where the one before it did. Rows alternate the halves of
    // their words, so the last row of each parity is all that stays.
    if (g.tmemStride != 0 && g.rowBytes > g.tmemStride) return plan;
    const int64_t fitting = g.tmemStride == 0 ? 2 : (g.tmemStride + size - 1) / g.tmemStride;
    if (g.rows <= fitting) return plan;
    const int64_t skipped = g.rows - fitting;
    plan.sourceStart += skipped * g.stride;
    plan.offset = uint32_t((8 * int64_t(tile.tmem) + g.tmemStride * skipped) & byteMask);
    plan.swap = (skipped & 1) ? 4 : 0;
    plan.rows = fitting;
    return plan;
}

// Writes one 64-bit word in TMEM's layout and returns the next offset.
[[gnu::always_inline]] inline uint32_t writeWord(std::array<uint8_t, TmemBytes>& tmem, uint32_t offset, uint32_t swap, bool rgba32,
                   const std::array<uint8_t, 8>& b) {
    // An offset on a word boundary keeps each half's bytes together: the swap moves whole halves.
    if (rgba32) {
        // Red and green stay in the lower half; blue and alpha go to the same place in the upper.
        const uint8_t low[4] = {b[0], b[1], b[4], b[5]};
        const uint8_t high[4] = {b[2], b[3], b[6], b[7]};
        if ((offset & 3) == 0) {
            std::memcpy(&tmem[offset ^ swap], low, 4);
            std::memcpy(&tmem[(offset ^ swap) | 0x800], high, 4);
            return (offset + 4) & 0x7FF;
        }
        for (uint32_t k = 0; k < 4; k++) {
            tmem[(offset + k) ^ swap] = low[k];
            tmem[((offset + k) ^ swap) | 0x800] = high[k];
        }
        return (offset + 4) & 0x7FF;
    }
    if ((offset & 7) == 0) {
        std::memcpy(&tmem[offset ^ swap], b.data(), 4);
        std::memcpy(&tmem[(offset + 4) ^ swap], b.data() + 4, 4);
        return (offset + 8) & 0xFFF;
    }
    for (uint32_t k = 0; k < 8; k++) tmem[(offset + k) ^ swap] = b[k];
    return (offset + 8) & 0xFFF;
}

[[gnu::always_inline]] inline std::array<uint8_t, 8> readWord(const SourceBytes& source, int64_t address) {
    std::array<uint8_t, 8> b;
    if ((address & 3) == 0) {
        source.wordBytes(address, b.data());
        source.wordBytes(address + 4, b.data() + 4);
        return b;
    }
    for (int64_t k = 0; k < 8; k++) b[size_t(k)] = source[address + k];
    return b;
}

// The rows of a tile or palette load, each unit of `unitBytes` source bytes made into one TMEM
// word by `unitWord`; odd rows have the halves of every word exchanged.
template <typename UnitWord>
void copyRows(State& state, std::array<uint8_t, TmemBytes>& tmem, const LoadGeometry& g, const TileDescriptor& tile,
              int64_t unitBytes, UnitWord&& unitWord) {
    const bool rgba32 = isRGBA32(tile);
    const uint32_t byteMask = rgba32 ? 0x7FF : 0xFFF;
    const RowPlan plan = planRows(g, tile, byteMask, rgba32);
    const SourceBytes source(state, plan.sourceStart, g.stride * (plan.rows - 1) + unitBytes * g.units);
    if (!source.valid()) return;
    uint32_t rowOffset = plan.offset;
    uint32_t swap = plan.swap;
    int64_t address = plan.sourceStart;
    for (int64_t row = 0; row < plan.rows; row++) {
        uint32_t offset = rowOffset;
        for (int64_t unit = 0; unit < g.units; unit++)
            offset = writeWord(tmem, offset, swap, rgba32, unitWord(source, address + unitBytes * unit));
        rowOffset = uint32_t((rowOffset + g.tmemStride) & byteMask);
        address += g.stride;
        swap ^= 4;
    }
}

// A block load from a word-aligned source: the words between two line changes share one swap and
// land one after another until TMEM wraps, so they go across as runs. Each source word is two of the
// console's 32-bit words, kept in host order in `source`; `offset` is a multiple of the step.
void copyBlockRuns(std::array<uint8_t, TmemBytes>& tmem, const uint8_t* source, int64_t units, uint32_t offset,
                   uint32_t dxt, uint32_t lineBytes, bool rgba32) {
    const uint32_t size = rgba32 ? 2048 : 4096;
    const uint32_t step = rgba32 ? 4 : 8;
    uint32_t swap = 0;
    uint32_t counter = 0;
    int64_t word = 0;
    while (word < units) {
        // dxt steps a line counter; the word that takes it past a whole line ends the run.
        int64_t run = units - word;
        if (dxt != 0) run = std::min<int64_t>(run, (2048 - counter + dxt - 1) / dxt);
        run = std::min<int64_t>(run, (size - offset) / step);
        const uint8_t* from = source + 8 * word;
        if (rgba32) {
            for (int64_t k = 0; k < run; k++) {
                uint32_t first, second;
                std::memcpy(&first, from + 8 * k, 4);
                std::memcpy(&second, from + 8 * k + 4, 4);
                // Red and green (each word's upper half) stay in the lower half of TMEM; blue and
                // alpha go to the same place in the upper.
                const uint32_t low = __builtin_bswap16(uint16_t(first >> 16)) |
                                     uint32_t(__builtin_bswap16(uint16_t(second >> 16))) << 16;
                const uint32_t high =
                    __builtin_bswap16(uint16_t(first)) | uint32_t(__builtin_bswap16(uint16_t(second))) << 16;
                const uint32_t at = (offset + step * uint32_t(k)) ^ swap;
                std::memcpy(&tmem[at], &low, 4);
                std::memcpy(&tmem[at | 0x800], &high, 4);
            }
        } else {
            // The console's eight bytes in order are the byte-reversed pair with its halves
            // exchanged; a swapped row exchanges them back.
            const uint32_t rotation = swap ? 0 : 32;
            uint8_t* to = tmem.data() + offset;
            for (int64_t k = 0; k < run; k++) {
                uint64_t pair;
                std::memcpy(&pair, from + 8 * k, 8);
                pair = __builtin_bswap64(pair);
                pair = rotation ? (pair << 32) | (pair >> 32) : pair;
                std::memcpy(to + 8 * k, &pair, 8);
            }
        }
        word += run;
        offset = (offset + step * uint32_t(run)) & (size - 1);
        counter += uint32_t(run) * dxt;
        while (counter >= 2048) {
            counter -= 2048;
            swap ^= 4;
            offset = (offset + lineBytes) & (size - 1);
        }
    }
}

} // namespace

void RDP::loadTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    runLoad(LoadOperation::Type::Tile, tile, uls, ult, lrs, lrt);
}

void RDP::loadBlock(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t dxt) {
    runLoad(LoadOperation::Type::Block, tile, uls, ult, lrs, dxt);
}

void RDP::loadTLUT(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    runLoad(LoadOperation::Type::TLUT, tile, uls, ult, lrs, lrt);
}

void RDP::runLoad(LoadOperation::Type type, uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    // The load commands carry 12-bit coordinates. The 2D microcodes' records hold 16-bit sizes,
    // and a damaged one would otherwise make one load of thousands of rows.
    uls = std::min(uls, MaxLoadCoordinate), ult = std::min(ult, MaxLoadCoordinate);
    lrs = std::min(lrs, MaxLoadCoordinate), lrt = std::min(lrt, MaxLoadCoordinate);
    TileDescriptor& t = tiles[tile & 7];
    t.uls = uls, t.ult = ult, t.lrs = lrs, t.lrt = lrt;
    const uint32_t number = loadOperationNumber();
    if (type == LoadOperation::Type::TLUT) {
        if (texture.siz != 2) {
            if (WorkloadMessage* warning = state->newWarning(0, number))
                formatWarningText(*warning,
                                  "Load Operation #%u: RDP::loadTLUT called with incorrect texture image siz %u. "
                                  "Loading TLUTs that don't use 16-bit formats might not work correctly.",
                                  number, texture.siz);
        }
        if (t.siz != 0) {
            if (WorkloadMessage* warning = state->newWarning(0, number))
                formatWarningText(*warning,
                                  "Load Operation #%u: RDP::loadTLUT called with incorrect tile descriptor #%u with "
                                  "siz %u. Loading TLUTs that don't use 4-bit formats as their tile size might not "
                                  "work correctly.",
                                  number, tile & 7u, t.siz);
        }
        executeLoadTLUT(t, texture, true);
    } else {
        const bool block = type == LoadOperation::Type::Block;
        if (uls > lrs || (block && lrs > 2047)) return;
        if (t.siz != texture.siz) {
            if (WorkloadMessage* warning = state->newWarning(0, number))
                formatWarningText(*warning,
                                  "Load Operation #%u: RDP::%s called with texture image siz %u and tile descriptor "
                                  "#%u with siz %u. Pixel size mismatch might not work correctly.",
                                  number, block ? "loadBlock" : "loadTile", texture.siz, tile & 7u, t.siz);
        }
        if (block) executeLoadBlock(t, texture, true);
        else executeLoadTile(t, texture, true);
    }
    recordLoad(type, tile, uls, ult, lrs, lrt);
}

uint32_t RDP::loadOperationNumber() const {
    return state->workload ? uint32_t(state->workload->drawData.loadOperations.size()) : 0;
}

void RDP::recordLoad(LoadOperation::Type type, uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs,
                     uint16_t lrt) {
    if (state->workload) {
        LoadOperation& operation = state->workload->drawData.loadOperations.emplace_back();
        operation.type = type;
        operation.tile = tiles[tile & 7];
        operation.texture = texture;
        operation.tileIndex = tile & 7;
        operation.uls = uls, operation.ult = ult, operation.lrs = lrs, operation.lrt = lrt;
    }
    markChanged(DrawAttribute::Texture);
}

void RDP::trackLoad(const TileDescriptor& tile, int64_t start, int64_t end, int64_t words, uint32_t lineWidth,
                    uint32_t rows, bool palette) {
    const bool rgba32 = isRGBA32(tile);
    const uint32_t mask = rgba32 ? 255 : 511;
    checkFramebufferPairSampling(uint64_t(std::max<int64_t>(start, 0)), uint64_t(std::max<int64_t>(end, 0)));
    const uint32_t touched = uint32_t(std::clamp<int64_t>(words, 0, 4 * 512));
    FramebufferManager& manager = state->framebufferManager;
    manager.discardTmemRegions(tile.tmem, touched, mask);
    if (!state->copyWithGPU || start < 0) return;
    if (!palette) {
        manager.detectTileCopy(tile.tmem, touched, mask, uint64_t(start), uint64_t(end), lineWidth, rows, rgba32,
                               newTmemRegions, state->pendingFramebufferOperations);
        return;
    }
    // Palettes only mark the TMEM words as coming from a framebuffer; nothing samples them as a tile.
    const Framebuffer* framebuffer = manager.findOverlapping(uint64_t(start), uint64_t(end));
    if (!framebuffer) return;
    const uint64_t drawnEnd =
        uint64_t(framebuffer->address) + uint64_t(framebuffer->rowBytes(framebuffer->width)) * framebuffer->maxHeight;
    const bool fromFramebuffer = uint64_t(start) < drawnEnd && framebuffer->address < uint64_t(end);
    manager.addTmemRegions(framebuffer->address, tile.tmem, std::min(touched, 512u), mask, rgba32, fromFramebuffer,
                           nullptr);
}

void RDP::executeLoadTile(const TileDescriptor& tile, const TextureImage& image, bool tracking) {
    const LoadGeometry g = tileGeometry(tile, image, false);
    if (g.empty()) return;
    const bool rgba32 = isRGBA32(tile);
    if (tracking) {
        const uint32_t lineWidth = uint32_t(tile.line) << std::max(0, 4 + (rgba32 ? 1 : 0) - int(tile.siz));
        trackLoad(tile, g.start, g.end(8 * g.units), g.words, lineWidth, uint32_t(std::min<int64_t>(g.rows, 0xFFFF)),
                  false);
        return;
    }
    copyRows(*state, tmem, g, tile, 8, [&](const SourceBytes& source, int64_t address) {
        return readWord(source, address);
    });
}

void RDP::executeLoadBlock(const TileDescriptor& tile, const TextureImage& image, bool tracking) {
    const LoadGeometry g = blockGeometry(tile, image);
    if (g.empty()) return;
    const bool rgba32 = isRGBA32(tile);
    if (tracking) {
        trackLoad(tile, g.start, g.start + 8 * g.units, g.words, 0, 0, false);
        return;
    }
    const SourceBytes source(*state, g.start, 8 * g.units);
    if (!source.valid()) return;
    const uint32_t byteMask = rgba32 ? 0x7FF : 0xFFF;
    const uint32_t dxt = tile.lrt;
    uint32_t offset = uint32_t(8 * tile.tmem) & byteMask;
    if ((g.start & 3) == 0) {
        copyBlockRuns(tmem, source.at(g.start), g.units, offset, dxt, 8 * uint32_t(tile.line), rgba32);
        return;
    }
    uint32_t swap = 0;
    uint32_t counter = 0;
    for (int64_t word = 0; word < g.units; word++) {
        writeWord(tmem, offset, swap, rgba32, readWord(source, g.start + 8 * word));
        // dxt steps a line counter; each time it passes a whole line the next row starts.
        counter += dxt;
        while (counter >= 2048) {
            counter -= 2048;
            swap ^= 4;
            offset = (offset + 8 * uint32_t(tile.line)) & byteMask;
        }
        offset = (offset + (rgba32 ? 4 : 8)) & byteMask;
    }
}

void RDP::executeLoadTLUT(const TileDescriptor& tile, const TextureImage& image, bool tracking) {
    const LoadGeometry g = tileGeometry(tile, image, true);
    if (g.empty()) return;
    if (tracking) {
        trackLoad(tile, g.start, g.end(2 * g.units), g.words, 0, 0, true);
        return;
    }
    copyRows(*state, tmem, g, tile, 2, [](const SourceBytes& source, int64_t address) {
        // Every entry fills a whole word, repeated, so any of the four texel lanes reads it.
        const uint8_t b0 = source[address], b1 = source[address + 1];
        return std::array<uint8_t, 8>{b0, b1, b0, b1, b0, b1, b0, b1};
    });
}

bool RDP::hashTileImage(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt, const TileImageKey& key,
                        uint64_t& hash) {
    const TileDescriptor& t = tiles[tile & 7];
    const int64_t stride = texelBytes(texture.width, texture.siz);
    const int64_t start = int64_t(texture.address) + texelBytes(uls / 4, texture.siz) + stride * (ult / 4);
    const int64_t length = stride * (int64_t(lrt / 4) - int64_t(ult / 4)) +
                           8 * ((int64_t(lrs / 4) - int64_t(uls / 4)) >> (4 - t.siz)) + 8;
    XXH3_state_t* hasher = XXH3_createState();
    XXH3_64bits_reset(hasher);
    if (length > 0) {
        if (const uint8_t* bytes = state->rdramPointer(uint64_t(start), uint64_t(length)))
            XXH3_64bits_update(hasher, bytes, size_t(length));
    }
    XXH3_64bits_update(hasher, &key.siz, 1);
    XXH3_64bits_update(hasher, &key.fmt, 1);
    XXH3_64bits_update(hasher, &key.value0, 2);
    XXH3_64bits_update(hasher, &key.value1, 2);
    hash = XXH3_64bits_digest(hasher);
    XXH3_freeState(hasher);
    return state->textureService->hasTexture(hash);
}

bool RDP::checkFramebufferTile(uint8_t tile, uint16_t uls, uint16_t ult, uint16_t lrs, uint16_t lrt) {
    if (uls > lrs || !state->copyWithGPU) return false;
    TileDescriptor t = tiles[tile & 7];
    t.uls = uls, t.ult = ult, t.lrs = lrs, t.lrt = lrt;
    const LoadGeometry g = tileGeometry(t, texture, false);
    if (g.empty() || g.start < 0) return false;
    const uint64_t start = uint64_t(g.start), end = uint64_t(g.end(8 * g.units));
    checkFramebufferPairSampling(start, end);
    FramebufferManager& manager = state->framebufferManager;
    const Framebuffer* framebuffer = manager.findOverlapping(start, end);
    if (!framebuffer) return false;
    const uint32_t lineWidth = uint32_t(t.line) << std::max(0, 4 + (isRGBA32(t) ? 1 : 0) - int(t.siz));
    return manager.computeTileRegion(*framebuffer, start, end, lineWidth, uint32_t(g.rows)).has_value();
}

} // namespace Tessera
