/*
 * Tracks framebuffers by start address and recognises texture loads that read from them, so that a
 * draw can sample a copy of the rendered pixels. A load is matched to the most recently drawn
 * overlapping framebuffer, turned into a pixel rectangle, and tied to a tile copy through the TMEM
 * regions it fills. A later tile lookup searches those regions for a copy that fits its size,
 * format and line width. A generation counter, advanced at the end of each frame, governs when
 * copies are reused or retired.
 */
#include "tessera/framebuffer/framebuffer_manager.hpp"

#include <xxhash.h>

#include <algorithm>

namespace Tessera {

namespace {

constexpr uint8_t FormatRGBA = 0, FormatDepth = 5;
// Each step doubles the bits per pixel, so the difference between two sizes serves as a shift
// count when widths are converted in findTileCopyForTile.
constexpr uint8_t Siz8 = 1, Siz16 = 2, Siz32 = 3;

// Multiples of 32 stay as they are: 32 gives 32 and 33 gives 64.
uint32_t roundUp32(uint32_t value) { return (value + 31) & ~31u; }

bool isRGBADepthPair(uint8_t a, uint8_t b) {
    return (a == FormatRGBA && b == FormatDepth) || (a == FormatDepth && b == FormatRGBA);
}

} // namespace

FramebufferOperation FramebufferOperation::makeWriteChanges(uint32_t address, uint64_t texture) {
    FramebufferOperation operation;
    operation.type = Type::WriteChanges;
    operation.writeChanges = {address, texture};
    return operation;
}

FramebufferOperation FramebufferOperation::makeCreateTileCopy(uint32_t address, uint64_t id,
                                                              const TileRegion& region) {
    FramebufferOperation operation;
    operation.type = Type::CreateTileCopy;
    operation.createTileCopy = {address, id, region};
    return operation;
}

// Finds or creates the entry for an address. The change flags must be computed before siz and
// width are overwritten. A change restarts the height and the synced rows; otherwise the height
// only grows, so 200 followed by 240 and then 100 stays at 240 until resetFrameHeights.
Framebuffer& FramebufferManager::get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height) {
    Framebuffer& framebuffer = framebuffers.try_emplace(address).first->second;
    framebuffer.sizChanged = framebuffer.siz != siz;
    framebuffer.widthChanged = framebuffer.width != width;
    if (framebuffer.sizChanged || framebuffer.widthChanged) {
        framebuffer.maxHeight = height;
        framebuffer.syncedRows = 0;
    } else {
        framebuffer.maxHeight = std::max(framebuffer.maxHeight, height);
    }
    framebuffer.height = framebuffer.maxHeight;
    framebuffer.siz = siz;
    framebuffer.width = width;
    framebuffer.address = address;
    // The sum is done in 64 bits so that a buffer near the top of the 32-bit range does not wrap.
    framebuffer.addressEnd = uint64_t(address) + uint64_t(framebuffer.rowBytes(width)) * framebuffer.height;
    return framebuffer;
}

Framebuffer* FramebufferManager::find(uint32_t address) {
    auto it = framebuffers.find(address);
    return it == framebuffers.end() ? nullptr : &it->second;
}

// The highest lastPair wins, and on a tie the entry visited later replaces the earlier one.
// Returns null when nothing overlaps.
Framebuffer* FramebufferManager::findOverlapping(uint64_t start, uint64_t end) {
    Framebuffer* best = nullptr;
    for (auto& [address, framebuffer] : framebuffers) {
        if (!framebuffer.overlapsRange(start, end)) continue;
        if (!best || framebuffer.lastPair >= best->lastPair) best = &framebuffer;
    }
    return best;
}

void FramebufferManager::markOverlapped(const Framebuffer& framebuffer, uint64_t start, uint64_t end) {
    for (auto& [address, other] : framebuffers) {
        // The entry itself is skipped by comparing object addresses, so the caller must pass the
        // stored framebuffer and not a copy of it.
        if (&other != &framebuffer && other.overlapsRange(start, end)) other.overlapped = true;
    }
}

// Converts a byte range into a pixel rectangle, or returns nothing when the range does not map
// onto whole pixels inside the framebuffer. With 640-byte rows and 2-byte pixels, an offset of
// 1300 gives row 2 and left (1300 - 1280) / 2 = 10.
std::optional<TileRegion> FramebufferManager::computeTileRegion(const Framebuffer& framebuffer, uint64_t start,
                                                                uint64_t end, uint32_t lineWidth,
                                                                uint32_t rows) const {
    const uint64_t rowBytes = framebuffer.rowBytes(framebuffer.width);
    const uint64_t pixelBytes = (1u << framebuffer.siz) >> 1;
    // 4-bit framebuffers have no whole bytes per pixel, and an empty row gives no rows to step by.
    if (pixelBytes == 0 || rowBytes == 0) return std::nullopt;
    uint64_t g = start;
    // A load that begins before the framebuffer moves forward by whole rows, which keeps its
    // column. Address 1000, start 700 and 640-byte rows give one step, to 1340.
    if (g < framebuffer.address) g += (framebuffer.address - g + rowBytes - 1) / rowBytes * rowBytes;
    const uint64_t h = std::min(framebuffer.addressEnd, end);
    if (g >= h) return std::nullopt;

    const uint64_t offset = g - framebuffer.address;
    if (offset % pixelBytes != 0) return std::nullopt;
    const uint64_t row = offset / rowBytes;
    const uint64_t left = (offset % rowBytes) / pixelBytes;
    // A line width of zero means that the row runs to the framebuffer's right edge.
    uint64_t right = lineWidth > 0 ? left + lineWidth : framebuffer.width;
    uint64_t bottom;
    if (rows > 0) {
        bottom = row + rows;
    } else {
        const uint64_t derivedRows = std::max<uint64_t>(1, (end - g) / rowBytes);
        // Rows beyond the first are only whole framebuffer rows when the load starts a row.
        if (derivedRows > 1 && offset % rowBytes != 0) return std::nullopt;
        bottom = row + derivedRows;
    }
    right = std::min<uint64_t>(right, framebuffer.width);
    // The last term rounds a partly covered row up: 1500 bytes of 640-byte rows count as 3.
    bottom = std::min<uint64_t>({bottom, framebuffer.height, (h - framebuffer.address + rowBytes - 1) / rowBytes});
    const uint64_t top = row;
    if (top >= bottom || left >= right) return std::nullopt;

    TileRegion region;
    region.address = framebuffer.address;
    region.siz = framebuffer.siz;
    region.fmt = framebuffer.format;
    region.left = uint32_t(left);
    region.top = uint32_t(top);
    region.right = uint32_t(right);
    region.bottom = uint32_t(bottom);
    // The load's own line width is kept even where the right edge was clipped, because
    // findTileCopyForTile compares it with the tile's.
    region.lineWidth = lineWidth > 0 ? lineWidth : uint32_t(right - left);
    region.kind = framebuffer.ditherMode();
    return region;
}

// Reuses a copy with the same rounded texture size, so 50x20 fits a 64x32 texture, but only if the
// current generation has not used it yet. Stamping the generation stops a second request in the
// same frame from taking over pixels still needed.
uint64_t FramebufferManager::allocateTileCopy(uint32_t width, uint32_t height) {
    for (auto& [id, copy] : tileCopies) {
        if (copy.lastUsedGeneration != tileCopyGeneration && copy.textureWidth == roundUp32(width) &&
            copy.textureHeight == roundUp32(height)) {
            copy.width = width;
            copy.height = height;
            copy.lastUsedGeneration = tileCopyGeneration;
            return id;
        }
    }
    const uint64_t id = nextTileCopyId_++;
    TileCopy& copy = tileCopies[id];
    copy.id = id;
    copy.width = width;
    copy.height = height;
    copy.lastUsedGeneration = tileCopyGeneration;
    return id;
}

void FramebufferManager::detectTileCopy(uint32_t tmem, uint32_t words, uint32_t mask, uint64_t start, uint64_t end,
                                        uint32_t lineWidth, uint32_t rows, bool rgba32,
                                        std::vector<size_t>& newRegions,
                                        std::vector<FramebufferOperation>& pendingOperations) {
    Framebuffer* framebuffer = findOverlapping(start, end);
    if (!framebuffer) return;
    // The drawn extent uses maxHeight, which resetFrameHeights clears, while overlap detection
    // relies on the entry's stored range. A load can therefore overlap a framebuffer without
    // counting as read from it.
    const uint64_t drawnEnd =
        uint64_t(framebuffer->address) + uint64_t(framebuffer->rowBytes(framebuffer->width)) * framebuffer->maxHeight;
    const bool fromFramebuffer = start < drawnEnd && framebuffer->address < end;
    const uint32_t regionWords = std::min(words, 512u);
    const std::optional<TileRegion> region = computeTileRegion(*framebuffer, start, end, lineWidth, rows);
    if (!region) {
        // Without a rectangle the load is still recorded with its framebuffer flag, but no region
        // receives a copy here.
        addTmemRegions(framebuffer->address, tmem, regionWords, mask, rgba32, fromFramebuffer, nullptr);
        return;
    }
    addTmemRegions(framebuffer->address, tmem, regionWords, mask, rgba32, fromFramebuffer, &newRegions);

    // Cached copies hold the pixels as of one pair. A newer pair or generation empties the cache,
    // so that a load after further drawing gets a fresh copy.
    if (framebuffer->cacheGeneration != tileCopyGeneration || framebuffer->cachePair != framebuffer->lastPair) {
        framebuffer->tileCopyCache.clear();
        framebuffer->cacheGeneration = tileCopyGeneration;
        framebuffer->cachePair = framebuffer->lastPair;
    }
    const uint64_t hash = XXH3_64bits(&*region, sizeof(TileRegion));
    uint64_t id;
    auto cached = framebuffer->tileCopyCache.find(hash);
    if (cached != framebuffer->tileCopyCache.end()) {
        id = cached->second;
    } else {
        id = allocateTileCopy(region->right - region->left, region->bottom - region->top);
        // Only a cache miss queues a copy; repeated loads of the same region share the first one's
        // id.
        pendingOperations.push_back(FramebufferOperation::makeCreateTileCopy(framebuffer->address, id, *region));
        framebuffer->tileCopyCache.emplace(hash, id);
    }
    for (size_t index : newRegions) {
        tmemRegions[index].region = *region;
        tmemRegions[index].tileCopyId = id;
    }
}

// Looks for a copy that holds the whole word range from a up to, but not including, b. The first
// valid region covering it decides the outcome: if its sizes or line widths cannot be reconciled,
// the search ends without a copy, though fromFramebuffer may still be set.
TileCopyMatch FramebufferManager::findTileCopyForTile(uint32_t a, uint32_t b, uint32_t lineWidth, uint8_t siz,
                                                      uint8_t fmt, bool usesPalette, uint8_t palette) {
    TileCopyMatch result;
    auto anyFromFramebuffer = [this](uint32_t start, uint32_t end) {
        return std::any_of(tmemRegions.begin(), tmemRegions.end(), [&](const TmemRegion& region) {
            return region.fromFramebuffer && region.start < end && start < region.end;
        });
    };
    result.fromFramebuffer = anyFromFramebuffer(a, b);

    const bool rgba32 = siz == Siz32 && fmt == FormatRGBA;
    for (const TmemRegion& candidate : tmemRegions) {
        const TileRegion& region = candidate.region;
        if (!region.valid() || candidate.start > a || b > candidate.end) continue;
        uint32_t width = region.right - region.left;
        uint32_t resultLineWidth = region.lineWidth;
        // Between 16-bit formats, RGBA and depth are interchangeable and need no reinterpretation.
        // Otherwise an 8-bit copy or a differing format requires it.
        bool reinterpret = (siz == Siz16 && region.siz == Siz16)
                               ? fmt != region.fmt && !isRGBADepthPair(fmt, region.fmt)
                               : region.siz == Siz8 || fmt != region.fmt;
        if (lineWidth != region.lineWidth || siz != region.siz) {
            // A tile with smaller pixels sees more of them per line: a 16-bit copy with line width
            // 32 matches an 8-bit tile with line width 64, and its width doubles. The next branch
            // does the reverse.
            if (siz < region.siz && (uint64_t(region.lineWidth) << (region.siz - siz)) == lineWidth) {
                width <<= region.siz - siz;
                reinterpret = true;
            } else if (siz > region.siz && (uint64_t(lineWidth) << (siz - region.siz)) == region.lineWidth) {
                width >>= siz - region.siz;
                resultLineWidth >>= siz - region.siz;
                reinterpret = true;
            } else {
                return result;
            }
        }
        if (rgba32) {
            // A 32-bit RGBA tile occupies both halves of TMEM, so the same copy must also be
            // recorded in the matching range of the upper half.
            const bool upperCopy = std::any_of(tmemRegions.begin(), tmemRegions.end(), [&](const TmemRegion& r) {
                return r.tileCopyId == candidate.tileCopyId && r.start == candidate.start + TmemUpperHalfWords &&
                       r.end == candidate.end + TmemUpperHalfWords;
            });
            if (!upperCopy) return result;
        }
        result.tileCopyId = candidate.tileCopyId;
        result.width = width;
        result.lineWidth = resultLineWidth;
        result.height = region.bottom - region.top;
        result.siz = region.siz;
        result.fmt = region.fmt;
        result.reinterpret = reinterpret;
        auto copy = tileCopies.find(candidate.tileCopyId);
        // A match renews the copy's age, which keeps retireTileCopies from dropping it and
        // allocateTileCopy from reusing it this frame.
        if (copy != tileCopies.end()) copy->second.lastUsedGeneration = tileCopyGeneration;
        return result;
    }

    // Reached only when no region covers the tile. The palette may itself come from a framebuffer:
    // 4-bit tiles check just their own 16 words, so palette 3 covers 304 to 320, and larger
    // indexed sizes check the whole upper half.
    if (usesPalette && !result.fromFramebuffer) {
        if (rgba32) result.fromFramebuffer = anyFromFramebuffer(a + TmemUpperHalfWords, b + TmemUpperHalfWords);
        else if (siz > 0) result.fromFramebuffer = anyFromFramebuffer(256, 512);
        else result.fromFramebuffer = anyFromFramebuffer(256 + 16 * uint32_t(palette), 272 + 16 * uint32_t(palette));
    }
    return result;
}

void FramebufferManager::retireTileCopies() {
    std::vector<uint64_t> retired;
    for (auto it = tileCopies.begin(); it != tileCopies.end();) {
        // An age equal to the limit is still kept; only a greater one retires the copy.
        if (tileCopyGeneration - it->second.lastUsedGeneration > TileCopyRetireFrames) {
            retired.push_back(it->first);
            it = tileCopies.erase(it);
        } else {
            ++it;
        }
    }
    if (retired.empty()) return;
    // TMEM regions outlive frames; they must not keep naming a copy that no longer exists.
    for (TmemRegion& region : tmemRegions) {
        if (std::find(retired.begin(), retired.end(), region.tileCopyId) != retired.end()) {
            region.tileCopyId = 0;
            region.region = {};
        }
    }
}

void FramebufferManager::endFrame() {
    reinterpretCache.clear();
    uploadPool.releaseAll();
    // Advancing before retirement makes the finished frame count toward each copy's age. It also
    // frees that frame's copies for reuse and invalidates the framebuffers' copy caches.
    tileCopyGeneration++;
    retireTileCopies();
}

void FramebufferManager::resetFrameHeights() {
    for (auto& [address, framebuffer] : framebuffers) {
        // Only maxHeight is cleared. The height and end address stay until the next get, so
        // overlap searches keep working in between.
        framebuffer.maxHeight = 0;
        framebuffer.ditherCounts = {};
    }
}

// The id counter keeps running, so later copies do not repeat the ids of cleared ones.
void FramebufferManager::clearTileCopies() { tileCopies.clear(); }

void FramebufferManager::discardFramebuffers(const std::vector<uint32_t>& addresses) {
    // Addresses without an entry are ignored. Pointers and references to an erased framebuffer
    // become invalid.
    for (uint32_t address : addresses) framebuffers.erase(address);
}

} // namespace Tessera
