// What the renderer knows, per RDRAM address, of the framebuffers the game draws into: their
// sizes, whether the CPU changed their bytes, which TMEM words hold texels that came from one of
// them, and the GPU copies of framebuffer regions that draw calls sample instead of TMEM.
// Two instances exist: the renderer state's, and the one the workload and present threads share.
#pragma once

#include "tessera/base/descriptor_set.hpp"
#include "tessera/framebuffer/framebuffer_operation.hpp"
#include "tessera/framebuffers/framebuffer.hpp"
#include "tessera/math/vector.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Tessera {

class RenderTargetManager;
class TextureCache;

// Where the upper half of TMEM starts, in 64-bit words.
inline constexpr uint32_t TmemUpperHalfWords = 256;

// TMEM words, in 64-bit words, that hold texels loaded from a framebuffer. The upper-half copy of
// an rgba32 load lies 256 words higher.
struct TmemRegion {
    uint32_t start = 0;
    uint32_t end = 0;
    TileRegion region;  // all zero when not known
    uint64_t tileCopyId = 0;
    bool fromFramebuffer = false;  // the load overlapped the framebuffer's drawn rows
};

// What a draw call's tile can sample instead of TMEM. A width of 0 means no tile copy matched.
struct TileCopyMatch {
    uint64_t tileCopyId = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lineWidth = 0;
    uint8_t siz = 0;
    uint8_t fmt = 0;
    bool reinterpret = false;
    bool fromFramebuffer = false;
};

class FramebufferManager {
public:
    // Tile copies not used for this many frames are released.
    static constexpr uint64_t TileCopyRetireFrames = 8;

    Framebuffer& get(uint32_t address, uint8_t siz, uint32_t width, uint32_t height);
    Framebuffer* find(uint32_t address);
    // The overlapping framebuffer a pair drew into last.
    Framebuffer* findOverlapping(uint64_t start, uint64_t end);
    void markOverlapped(const Framebuffer& framebuffer, uint64_t start, uint64_t end);

    void discardTmemRegions(uint32_t tmem, uint32_t words, uint32_t mask);
    // Appends the regions of a load of `words` words at `tmem`; their indices in `tmemRegions` go
    // to `newRegions` (emptied first) when given.
    void addTmemRegions(uint32_t framebufferAddress, uint32_t tmem, uint32_t words, uint32_t mask, bool rgba32,
                        bool fromFramebuffer, std::vector<size_t>* newRegions);
    // The tracking of a tile or block load reading RDRAM [start, end): marks the TMEM words it fills
    // and, when the texels come from a framebuffer region, names a tile copy of that region (made
    // by a CreateTileCopy appended to `pendingOperations` unless this frame already made one).
    // The caller checks that copying with the GPU is enabled.
    void detectTileCopy(uint32_t tmem, uint32_t words, uint32_t mask, uint64_t start, uint64_t end,
                        uint32_t lineWidth, uint32_t rows, bool rgba32, std::vector<size_t>& newRegions,
                        std::vector<FramebufferOperation>& pendingOperations);
    // The framebuffer pixels that RDRAM [start, end) covers; line width and rows are 0 for a load
    // that does not give them.
    std::optional<TileRegion> computeTileRegion(const Framebuffer& framebuffer, uint64_t start, uint64_t end,
                                                uint32_t lineWidth, uint32_t rows) const;
    uint64_t allocateTileCopy(uint32_t width, uint32_t height);
    // Looks up the tile copy covering TMEM words [a, b); a match keeps its tile copy alive.
    TileCopyMatch findTileCopyForTile(uint32_t a, uint32_t b, uint32_t lineWidth, uint8_t siz, uint8_t fmt,
                                      bool usesPalette, uint8_t palette);
    void clearRegionFlags();

    void endFrame();
    void resetFrameHeights();
    uint64_t nextPair() { return ++pairCounter; }
    void clearTileCopies();
    void discardFramebuffers(const std::vector<uint32_t>& addresses);

    // RAM synchronisation. Framebuffers whose bytes reach past the end of `rdram` are skipped.
    void snapshotRam(RamSnapshotStore& store, const RdramView& rdram, uint32_t pairIndex) const;
    void findChangedFramebuffers(const RdramView& rdram, std::vector<Framebuffer*>& changed, bool update);
    void uploadChangedFramebuffers(RenderWorker* worker, const std::vector<Framebuffer*>& changed,
                                   FramebufferChangePool& pool, const RdramView& rdram, bool allowDiscard,
                                   std::vector<FramebufferOperation>& operations, std::vector<uint32_t>& discards,
                                   const ShaderLibrary* shaderLibrary);
    // Counts the changed pixels of an upload and decides between patching the framebuffer with the
    // upload and discarding it as rewritten.
    void recordChangedPixels(Framebuffer& framebuffer, uint32_t changedPixels, uint64_t changeId,
                             bool allowDiscard, std::vector<FramebufferOperation>& operations,
                             std::vector<uint32_t>& discards);
    void updateRamHashes(const RdramView& rdram);

    // The GPU half: `prepareOperations` makes or grows the textures and render targets the
    // operations need (targets it made go to `targetsToPrepare` when given), `executeOperations`
    // records the operations on the worker's open list. `frame` goes with each palette lookup.
    void prepareOperations(RenderWorker* worker, const std::vector<FramebufferOperation>& operations,
                           float2 resolutionScale, RenderTargetManager& targets,
                           std::unordered_set<RenderTarget*>* targetsToPrepare);
    void executeOperations(RenderWorker* worker, FramebufferChangePool& uploadPool, const RamSnapshotStore* snapshots,
                           const ShaderLibrary* shaderLibrary, TextureCache* textureCache,
                           const std::vector<FramebufferOperation>& operations, RenderTargetManager& targets,
                           float2 resolutionScale, uint32_t pairIndex, uint64_t frame);
    // Both of the above for one set of operations on a fresh batch.
    void processOperations(RenderWorker* worker, FramebufferChangePool& uploadPool, const RamSnapshotStore* snapshots,
                           const ShaderLibrary* shaderLibrary, TextureCache* textureCache,
                           const std::vector<FramebufferOperation>& operations, RenderTargetManager& targets,
                           float2 resolutionScale, uint32_t pairIndex,
                           std::unordered_set<RenderTarget*>* targetsToPrepare);
    void resetReinterpretSets() { reinterpretSetsUsed = 0; }

    std::unordered_map<uint32_t, Framebuffer> framebuffers;
    // Ordered by id, so reuse prefers the oldest record.
    std::map<uint64_t, TileCopy> tileCopies;
    std::unordered_map<uint64_t, uint64_t> reinterpretCache;
    // The palette of reinterpretations without one.
    std::unique_ptr<strata::RenderTexture> dummyTLUT;
    std::unique_ptr<strata::RenderBuffer> dummyTLUTUpload;
    bool dummyTLUTReady = false;
    // Reused from batch to batch; the first `reinterpretSetsUsed` are bound in the current one.
    std::vector<std::unique_ptr<ReinterpretDescriptorSet>> reinterpretSets;
    uint32_t reinterpretSetsUsed = 0;
    std::vector<TmemRegion> tmemRegions;
    FramebufferChangePool uploadPool;
    uint64_t tileCopyGeneration = 0;
    uint64_t pairCounter = 0;

private:
    void prepareTileCopy(RenderWorker* worker, const FramebufferOperation::CreateTileCopy& operation,
                         float2 scale, RenderTargetManager& targets, std::unordered_set<RenderTarget*>* prepared);
    void prepareReinterpret(RenderWorker* worker, const FramebufferOperation::ReinterpretTile& operation,
                            strata::RenderFormat format);
    void discardTmemRange(uint32_t start, uint32_t end);
    void retireTileCopies();

    // Ids only grow, so a released tile copy's id never names a new one.
    uint64_t nextTileCopyId_ = 1;
};

} // namespace Tessera
