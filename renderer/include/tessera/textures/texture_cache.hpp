// Turns the console's texture memory into GPU textures. The texture tracker queues a copy of TMEM
// for every new hash; the upload thread takes the whole queue as one batch, copies each TMEM image
// to the GPU on the copy queue, decodes it into an RGBA texture on the direct queue (one submission
// each, joined by a semaphore) and files the results in the texture map, where draws find them by
// hash. Lock order: the texture-map lock before the upload-queue lock; the upload thread never
// holds two of the cache's locks at once.
#pragma once

#include "tessera/gpu/render_worker.hpp"
#include "tessera/gpu/shader_library.hpp"
#include "tessera/packs/low_mip_cache.hpp"
#include "tessera/packs/replacement_database.hpp"
#include "tessera/textures/texture_decode.hpp"
#include "tessera/textures/texture_map.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace Tessera {

class TextureCache {
public:
    // `directWorker` is a graphics worker, `copyWorker` a copy worker; neither is owned. A stream
    // thread count of 0 takes a quarter of the hardware threads (at least one).
    TextureCache(RenderWorker* directWorker, RenderWorker* copyWorker, const ShaderLibrary* shaderLibrary,
                 uint32_t streamThreadCount = 0);
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    // Finishes the batch under way, then frees every GPU object and texture.
    ~TextureCache();

    // Copies `size` bytes (none for a null pointer or a size of 0) before taking the queue lock.
    void queueTextureUpload(uint64_t hash, uint64_t creationFrame, const uint8_t* bytes, int32_t size, uint32_t width,
                            uint32_t height, uint32_t tlut, const LoadTile& loadTile, bool decodeTMEM);
    // Returns once a batch has left the upload queue empty and no matches or loaded replacement
    // images wait for the upload thread.
    void waitForUploadQueue();
    bool useTexture(uint64_t hash, uint64_t frame, uint32_t& slot, float2& scale, float3& dimensions,
                    bool& hasReplacement, bool& hasMipmaps, bool& shiftHalf);
    bool useTexture(uint64_t hash, uint64_t frame, uint32_t& slot);
    // The slot's own texture, never its replacement; null for a free or unknown slot.
    Texture* getTexture(uint32_t slot);
    // Whether any loaded pack lists the hash, compared as given.
    bool hasReplacement(uint64_t hash);
    bool evictTextures(uint64_t frame, std::vector<uint64_t>& evictedHashes);
    // A workload references textures between these two; evicted textures are deleted only when no
    // workload does.
    void incrementLock();
    void decrementLock();
    uint64_t getAverageStreamLoadTime();
    void resetStreamStatistics();
    void recordStreamLoad(uint64_t microseconds);
    void setPoolLimit(uint64_t bytes);
    // Replacement textures are used while the switch is on; it starts on.
    void toggleReplacements();
    // Makes a texture of every record of a low-mip cache file that `lowMipTextures` does not hold
    // yet and records their filling on the open `commandList`, which the caller submits and waits
    // for before it lets go of the upload buffer. False, with nothing made or recorded, for a file
    // with a malformed record. `byteCounter` grows by the memory of the textures kept.
    static bool loadLowMipCache(strata::RenderDevice* device, strata::RenderCommandList* commandList,
                                const uint8_t* bytes, size_t size,
                                std::unique_ptr<strata::RenderBuffer>& uploadBufferSlot,
                                LowMipTextureMap& lowMipTextures, uint64_t& byteCounter);
    void getPoolStatistics(uint64_t& used, uint64_t& cached, uint64_t& limit);

    // Texture packs. Loading replaces whatever was loaded; true when every pack could be opened.
    bool loadReplacementDirectories(const std::vector<ReplacementDirectory>& directories);
    bool loadReplacementDirectory(const ReplacementDirectory& directory);
    void clearReplacements();
    // Matches every texture of the map again; the caller holds the texture-map lock.
    void refreshReplacements(bool clearPending, uint64_t onlyHash);
    // Appends the match of one texture, if any pack has one, keyed by `hash`.
    void findReplacement(uint64_t hash, uint32_t width, uint32_t height, uint32_t tlut, const LoadTile& loadTile,
                         const std::vector<uint8_t>& bytes, bool decodeTMEM, std::vector<ResolvedReplacement>& matches,
                         uint64_t onlyHash);
    // Saves the database of a pack loaded as a single folder.
    bool saveReplacementDatabase();
    // Editing the pack loaded as a single folder; nothing happens (false) for other packs.
    bool addReplacement(uint64_t hash, const std::string& path, ReplacementShift shift);
    void setReplacementDefaultShift(ReplacementShift shift);
    void setReplacementDefaultOperation(ReplacementOperation operation);
    void setReplacementShift(uint64_t hash, ReplacementShift shift);
    void setReplacementOperation(uint64_t hash, ReplacementOperation operation);
    // The common step of the two above; the caller holds the texture-map lock.
    void updateReplacement(uint64_t hash, const ReplacementTexture& texture);
    // Drops the database entries that lead to no image.
    void removeUnusedReplacements();
    // Returns when every stream thread waits for work, after dropping what is queued when asked.
    void waitForStreamWorkers(bool clearQueue);

    // For the editor and the tests: the map under its lock.
    template <typename F>
    auto withTextureMap(F&& f) {
        std::lock_guard lock(textureMapMutex);
        return f(textureMap);
    }

    // Called on the upload thread with the number of uploads as each batch starts, before its GPU
    // work; set before the first upload is queued.
    void setBatchObserver(std::function<void(size_t uploads)> observer) { batchObserver = std::move(observer); }
    // Upload slots the batches have grown to (buffers and decode sets); they never shrink.
    size_t uploadSlotCount();

private:
    class StreamThread;
    // Tests reach the stream queue and the pack file systems through this.
    friend struct TextureCacheProbe;
    struct ReplacementBinding {
        uint64_t hash;
        Texture* texture;
        bool shiftHalf;
        bool referenced;
    };

    void uploadThreadLoop();
    void runBatch(std::vector<TextureUpload>& uploads, std::vector<ResolvedReplacement>& matches,
                  std::vector<LoadedReplacement>& loaded);
    // The upload thread's pack steps: files the images the stream threads delivered, and resolves
    // matches into bindings, loading images at once on `copyList` or asking for them to stream.
    void intakeLoadedReplacements(std::vector<LoadedReplacement>& loaded, std::vector<ResolvedReplacement>& matches,
                                  std::vector<strata::RenderTextureBarrier>& toSample);
    void resolveMatches(std::vector<ResolvedReplacement>& matches, strata::RenderCommandList* copyList,
                        std::vector<strata::RenderTextureBarrier>& toSample, std::vector<ReplacementBinding>& bindings);
    void queueStreamRequest(StreamRequest request);
    // Runs an edit of the single-folder pack with the batch and texture-map locks held; nothing
    // for other packs.
    void editPack(const std::function<void(ReplacementMap&)>& edit);
    void startStreamThreads(uint32_t count);

    const ShaderLibrary* shaderLibrary;
    std::vector<TextureUpload> uploadQueue;
    // A free TMEM-sized staging slot for a queued upload's bytes, made in blocks as the queue first
    // needs them; the caller does not hold the queue lock.
    uint8_t* takeStagingSlot();
    // Staging for queued TMEM images: slots of 4096 bytes in blocks the cache keeps for its life,
    // so a tile queued on the workload thread copies into neighbouring memory it has used before,
    // and the texture's own copy is made on the upload thread. Free slots under the queue lock,
    // the next one to hand out last.
    std::vector<std::unique_ptr<uint8_t[]>> stagingBlocks;
    std::vector<uint8_t*> freeStagingSlots;
    size_t uploadsInFlight = 0;  // taken by the batch under way, not yet filed
    bool batchRunning = false;
    std::vector<ResolvedReplacement> pendingMatches;
    std::vector<LoadedReplacement> loadedReplacements;
    std::vector<std::unique_ptr<strata::RenderBuffer>> replacementUploadBuffers;
    // Held by the upload thread for a whole batch, and by pack loading and clearing while they
    // change the pack tables, which the batch reads without the texture-map lock. Taken before
    // the texture-map lock.
    std::mutex batchMutex;
    std::deque<StreamRequest> streamQueue;
    std::mutex streamQueueMutex;
    std::condition_variable streamQueueChanged;
    int32_t busyStreamWorkers = 0;
    std::vector<std::unique_ptr<StreamThread>> streamThreads;
    std::vector<std::unique_ptr<strata::RenderBuffer>> tmemUploadBuffers;
    std::vector<std::unique_ptr<TextureDecodeDescriptorSet>> decodeDescriptorSets;
    std::mutex uploadQueueMutex;
    std::condition_variable uploadQueueChanged;
    std::condition_variable uploadQueueFinished;
    std::thread uploadThread;
    std::atomic<bool> uploadThreadRunning{false};
    std::mutex streamStatsMutex;
    uint64_t streamLoadTimeTotal = 0;
    uint64_t streamLoadCount = 0;
    TextureMap textureMap;
    std::mutex textureMapMutex;
    RenderWorker* directWorker;
    RenderWorker* copyWorker;
    std::unique_ptr<strata::RenderCommandList> loaderCommandList;
    std::unique_ptr<strata::RenderCommandFence> loaderFence;
    std::unique_ptr<strata::RenderCommandSemaphore> copyToDirectSemaphore;
    std::unique_ptr<strata::RenderPool> uploadPool;
    std::mutex uploadResourceMutex;
    int32_t lockCounter = 0;
    std::function<void(size_t)> batchObserver;
};

} // namespace Tessera
