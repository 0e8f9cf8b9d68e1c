// The renderer's record of an RDRAM colour or depth image, the GPU copies that move its pixels
// between RDRAM and the render targets, and the pooled textures that receive pixels the game's CPU
// changed. RDRAM is seen as the runtime holds it: 32-bit words in the host's byte order.
#pragma once

#include "tessera/base/fixed_rect.hpp"
#include "tessera/gpu/raster_sets.hpp"
#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tessera {

struct RenderTarget;

// The console's RDRAM: every access through a framebuffer record stays inside these bytes.
struct RdramView {
    uint8_t* bytes = nullptr;
    uint32_t size = 0;
};

// Bytes of one row of `width` pixels of pixel size code `siz` (0 4-bit ... 3 32-bit).
constexpr uint32_t rowBytes(uint32_t width, uint32_t siz) { return (width << siz) >> 1; }

// Copies whole 32-bit words with their bytes reversed: RDRAM words in host order become the
// console's byte order and back. Trailing bytes of a partial word are not copied.
void reverseWordBytes(uint8_t* destination, const uint8_t* source, size_t bytes);

struct FramebufferChange {
    uint64_t id = 0;
    uint32_t isDepth = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // Rows the last upload filled: `height` is rounded up for reuse, and rows past these hold
    // whatever an earlier user of the entry left there.
    uint32_t rows = 0;
    std::unique_ptr<strata::RenderTexture> pixels;
    std::unique_ptr<strata::RenderTexture> mask;
    std::unique_ptr<FramebufferChangeDrawSet> sampleSet;
    std::unique_ptr<FramebufferChangeOutputSet> computeSet;
    bool inUse = false;
};

class FramebufferChangePool {
public:
    void releaseAll();
    // An entry of at least this size, each side rounded up to 32; none for an empty size or when
    // the device refuses the textures (nothing is filed then).
    FramebufferChange* acquire(RenderWorker* worker, bool isDepth, uint32_t width, uint32_t height,
                               bool highPrecision);
    FramebufferChange* find(uint64_t id);
    void release(uint64_t id);

    uint64_t nextId = 1;
    std::map<uint64_t, FramebufferChange> entries;
};

// The GPU copies of one framebuffer in the console's memory layout.
class FramebufferRdramCopies {
public:
    struct Version {
        std::unique_ptr<strata::RenderBuffer> deviceBuffer;
        std::unique_ptr<strata::RenderBuffer> uploadBuffer;
        std::unique_ptr<strata::RenderBufferFormattedView> inputView;
        std::unique_ptr<strata::RenderBufferFormattedView> previousView;
        std::unique_ptr<strata::RenderBufferFormattedView> outputView;
        std::unique_ptr<FramebufferChangeCompareSet> compareSet;
        uint32_t capacity = 0;
        uint8_t inputViewSiz = 0, previousViewSiz = 0, outputViewSiz = 0;

        Version() = default;
        Version(Version&&) = default;
        Version& operator=(Version&&) = default;
        ~Version();
        void resize(strata::RenderDevice* device, uint32_t bytes);
    };

    struct Readback {
        std::unique_ptr<FramebufferReadOutputSet> outputSet;
        std::unique_ptr<strata::RenderBuffer> readbackBuffer;
        uint32_t capacity = 0;
        // Recorded for a conversion that had nothing to convert (an empty target or row range),
        // so that later read-backs still pair with their own conversions.
        bool empty = false;

        Readback() = default;
        Readback(Readback&&) = default;
        Readback& operator=(Readback&&) = default;
        ~Readback();
    };

    ~FramebufferRdramCopies();

    // The last upload or conversion becomes the base of the next comparison.
    void reset();
    // Uploads `data` (rows × rowBytes bytes in the console's order) and decodes it into the change;
    // returns the pixels that differ from the previous version, or width × rows without one.
    uint32_t upload(RenderWorker* worker, FramebufferChange* change, uint32_t width, uint32_t rows, uint32_t siz,
                    uint32_t fmt, const uint8_t* data, bool noCompare, const ShaderLibrary* shaderLibrary);
    // Records the conversion of rows [firstRow, endRow) of the target into the current version and
    // a read-back of them.
    void copyFromTarget(RenderWorker* worker, RenderTarget* target, uint32_t width, uint32_t firstRow,
                        uint32_t endRow, uint32_t siz, uint32_t fmt, uint32_t ditherPattern,
                        uint32_t ditherRandomSeed, const ShaderLibrary* shaderLibrary);
    // Copies the next recorded read-back's rows into at most `destinationSize` bytes of
    // `destination`; false when every recorded read-back has been copied out.
    bool readback(uint32_t firstRow, uint32_t endRow, uint32_t width, uint32_t siz, uint8_t* destination,
                  size_t destinationSize);

    std::unique_ptr<strata::RenderBuffer> countBuffer;
    std::unique_ptr<strata::RenderBuffer> countReadbackBuffer;
    std::unique_ptr<FramebufferChangeCountSet> countSet;
    std::vector<Version> versions;
    std::vector<Readback> readbacks;
    uint32_t versionCount = 0;
    uint32_t readbackCount = 0;
    uint32_t readbackReadIndex = 0;
};

// Copies of framebuffer bytes taken while a workload was recorded, tagged with the framebuffer
// pair they were taken at.
class RamSnapshotStore {
public:
    struct Entry {
        uint32_t pairIndex = 0;
        uint32_t address = 0;
        uint32_t offset = 0;
        uint32_t size = 0;
    };

    void append(uint32_t pairIndex, uint32_t address, const uint8_t* bytes, uint32_t size);
    // The last entry with this address taken at or before the pair; null when there is none.
    const Entry* lookup(uint32_t address, uint32_t pairIndex) const;
    const uint8_t* bytesOf(const Entry& entry) const { return buffer.data() + entry.offset; }
    void clear();

    uint32_t usedBytes = 0;
    std::vector<uint8_t> buffer;
    std::vector<Entry> entries;
};

struct Framebuffer {
    Framebuffer();

    uint32_t rowBytes(uint32_t w) const { return Tessera::rowBytes(w, siz); }
    bool containsRange(uint64_t a, uint64_t b) const { return address <= a && addressEnd >= b; }
    bool overlapsRange(uint64_t a, uint64_t b) const { return address < b && addressEnd > a; }
    void clearUsage();
    bool usedAsOther(uint32_t usage) const { return lastUsage != 0 && lastUsage != usage; }
    void clearChangeFlags();
    void addDitherCounts(const std::array<uint32_t, 4>& counts);
    // The console dither mode most draws into this image used; ties go to the lower mode. It is
    // also the framebuffer's kind that tile regions carry.
    uint32_t ditherMode() const;

    // Converts `rows` rows at `address` for the GPU and uploads them into the change; rows past the
    // end of RDRAM are left out.
    uint32_t uploadPixels(RenderWorker* worker, FramebufferChange* change, const RdramView& rdram, uint32_t rows,
                          uint32_t fmt, bool noCompare, const ShaderLibrary* shaderLibrary);
    // Takes a pool entry for the usage (2 depth) and uploads `rows` rows of `source`, which holds
    // `available` bytes (rows past them are left out); the changed-pixel count goes to `changed`
    // when given.
    FramebufferChange* uploadToChange(RenderWorker* worker, FramebufferChangePool& pool, uint32_t usage,
                                      uint32_t fmt, const uint8_t* source, size_t available, uint32_t rows,
                                      bool highPrecision, bool noCompare, const ShaderLibrary* shaderLibrary,
                                      uint32_t* changed = nullptr);
    FramebufferChange* uploadSnapshotRows(RenderWorker* worker, const RamSnapshotStore& snapshots,
                                          FramebufferChangePool& pool, uint32_t usage, uint32_t fmt,
                                          uint32_t pairIndex, uint32_t firstRow, uint32_t rowCount,
                                          bool highPrecision, const ShaderLibrary* shaderLibrary);
    void copyTargetToStorage(RenderWorker* worker, RenderTarget* target, uint32_t firstRow, uint32_t endRow,
                             uint32_t fmt, uint32_t ditherRandomSeed, const ShaderLibrary* shaderLibrary);
    // Copies the next read-back of rows [firstRow, endRow) of a `width`-pixel image into RDRAM at
    // `address`, back in the host's byte order; only the image's own bytes change.
    bool writeBackToRdram(const RdramView& rdram, uint32_t width, uint32_t firstRow, uint32_t endRow);

    uint32_t address = 0;
    uint64_t addressEnd = 0;  // wide: game data may put an image near the top of the address space
    uint8_t siz = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxHeight = 0;
    uint32_t syncedRows = 0;
    FramebufferRdramCopies storage;
    std::vector<uint8_t> pixelCopy;
    FixedRect drawnRect;
    // Which render target holds the latest GPU contents: 0 none, 1 colour, 2 depth.
    uint32_t lastUsage = 0;
    std::array<uint32_t, 4> ditherCounts{};
    uint8_t format = 0;  // of the last colour image drawn here; 5 when last used as a depth image
    uint64_t lastPair = 0;  // the manager's pair counter when a pair last drew here
    uint32_t changedBytes = 0;  // written by the CPU since the GPU last drew here
    uint32_t ramSize = 0;  // the most bytes a pair has drawn here
    uint64_t ramHash = 0;  // XXH3-64 of those bytes as the renderer last knew them
    // Tile copies already made from this image, by region hash, valid for one generation and pair.
    std::unordered_map<uint64_t, uint64_t> tileCopyCache;
    uint64_t cacheGeneration = 0;
    uint64_t cachePair = 0;
    bool presented = false;
    bool usedAsDepth = false;
    std::unordered_set<uint64_t> operationKeys;
    uint64_t operationKeysState[2] = {0, 0};
    bool widthChanged = false;
    bool sizChanged = false;
    bool overlapped = false;

private:
    // The rows of this image that `available` bytes reach (a partial last row counts); clipping is
    // reported once per record.
    uint32_t clipRows(size_t available, uint32_t rows, const char* what);
    // Converts `rows` rows of `source`, which holds `available` bytes, into pixelCopy; bytes past
    // `available` become zero.
    void convertForUpload(const uint8_t* source, size_t available, uint32_t rows);
    void warnClipped(const char* what);
    bool clipWarned_ = false;
};

} // namespace Tessera
