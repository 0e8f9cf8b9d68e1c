/*
 * Turns TMEM loads queued under a hash into GPU images on a background thread. queueTextureUpload
 * stages the bytes and wakes uploadThreadLoop, which hands all waiting work to runBatch. A batch
 * copies on the copy worker, decodes on the direct worker after a semaphore, waits for the GPU and
 * files the results in textureMap, where useTexture and getTexture look. Replacement matches and
 * loaded replacement images travel in the same batches. uploadQueueMutex guards the waiting work
 * and staging slots, textureMapMutex the filed textures; batchMutex spans a batch and is taken
 * before both.
 */
#include "tessera/textures/texture_cache.hpp"

#include "tessera/platform/timing.hpp"
#include "tessera/util/atomic_toggle.hpp"

#include "../packs/stream_thread.hpp"

#include <cstring>
#include <iterator>

namespace Tessera {

using strata::RenderTextureBarrier;
using strata::RenderTextureLayout;

namespace {

// Staging slots, upload buffers and TMEM images all have this size, so an upload capped to it fits
// each of them.
constexpr uint32_t tmemBytes = 4096;
// Decoded textures the draw path can sample: the RDP addresses no more texels than this per axis,
// and every Vulkan device takes two-dimensional images of this size.
constexpr uint32_t maxDecodedSize = 4096;

// Names only; shared by every cache of the process.
std::atomic<uint32_t> tmemTextureCounter{0};
std::atomic<uint32_t> rgbaTextureCounter{0};

strata::RenderTextureDesc textureDesc(strata::RenderTextureDimension dimension, uint32_t width, uint32_t height,
                                      strata::RenderFormat format, uint32_t flags) {
    strata::RenderTextureDesc desc;
    desc.dimension = dimension;
    desc.width = width;
    desc.height = height;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.flags = flags;
    return desc;
}

} // namespace

TextureCache::TextureCache(RenderWorker* directWorker_, RenderWorker* copyWorker_, const ShaderLibrary* shaderLibrary_,
                           uint32_t streamThreadCount)
    : shaderLibrary(shaderLibrary_), directWorker(directWorker_), copyWorker(copyWorker_) {
    loaderCommandList = copyWorker->commandQueue->createCommandList();
    loaderFence = copyWorker->device->createCommandFence();
    copyToDirectSemaphore = directWorker->device->createCommandSemaphore();
    strata::RenderPoolDesc poolDesc;
    poolDesc.heapType = strata::RenderHeapType::UPLOAD;
    poolDesc.useLinearAlgorithm = true;
    uploadPool = directWorker->device->createPool(poolDesc);
    // Set before the thread starts, because the loop leaves as soon as it reads false.
    uploadThreadRunning = true;
    uploadThread = std::thread(&TextureCache::uploadThreadLoop, this);
    startStreamThreads(streamThreadCount);
}

// Stream workers are stopped first and the upload thread is joined next, so no batch is still
// using the descriptor sets, buffers and semaphore released afterwards. Work still waiting when
// the upload thread sees the cleared flag is not processed.
TextureCache::~TextureCache() {
    waitForStreamWorkers(true);
    streamThreads.clear();
    if (uploadThread.joinable()) {
        {
            // Changing the flag under the queue's mutex keeps the upload thread from missing the
            // notification between testing its condition and going to sleep.
            std::lock_guard lock(uploadQueueMutex);
            uploadThreadRunning = false;
        }
        uploadQueueChanged.notify_all();
        uploadThread.join();
    }
    decodeDescriptorSets.clear();
    // Buffers created from uploadPool go before the pool itself.
    tmemUploadBuffers.clear();
    replacementUploadBuffers.clear();
    uploadPool.reset();
    copyToDirectSemaphore.reset();
    loaderFence.reset();
    loaderCommandList.reset();
}

void TextureCache::uploadThreadLoop() {
    setCurrentThreadName("Tessera Texture");
    std::vector<TextureUpload> uploads;
    std::vector<ResolvedReplacement> matches;
    std::vector<LoadedReplacement> loaded;
    while (uploadThreadRunning) {
        {
            std::unique_lock lock(uploadQueueMutex);
            // Matches and loaded images wake the thread as well as uploads, so a batch can run
            // with no uploads at all.
            uploadQueueChanged.wait(lock, [this] {
                return !uploadThreadRunning || !uploadQueue.empty() || !pendingMatches.empty() ||
                       !loadedReplacements.empty();
            });
            if (!uploadThreadRunning) break;
        }
        // Work is taken under the batch lock, so matches and delivered images always belong to
        // the packs loaded while the batch runs.
        std::lock_guard batch(batchMutex);
        {
            // The wait's lock was released before batchMutex was taken, so the lists may have
            // changed in between. If they were emptied, runBatch returns early.
            std::lock_guard lock(uploadQueueMutex);
            // Taken whole, so the queue lock is held for a swap; the batch counts as queued until
            // it is filed.
            uploads.swap(uploadQueue);
            uploadsInFlight = uploads.size();
            std::move(pendingMatches.begin(), pendingMatches.end(), std::back_inserter(matches));
            pendingMatches.clear();
            std::move(loadedReplacements.begin(), loadedReplacements.end(), std::back_inserter(loaded));
            loadedReplacements.clear();
            batchRunning = true;
        }
        runBatch(uploads, matches, loaded);
        {
            // Handed out again in the batch's order, last slot first onto the list.
            std::lock_guard lock(uploadQueueMutex);
            // The slots go back only after runBatch, which still reads the staged bytes while
            // filling textures and looking for replacements. Entries queued without bytes never
            // took a slot.
            for (auto it = uploads.rbegin(); it != uploads.rend(); ++it)
                if (it->bytes != nullptr) freeStagingSlots.push_back(it->bytes);
        }
        // Must be empty before the next swap, or entries already handled would land in the queue
        // again. Clearing also keeps the capacity for reuse.
        uploads.clear();
        matches.clear();
        loaded.clear();
        {
            // Reset only after the batch has filed its textures, so a thread released from
            // waitForUploadQueue can already find them in the map.
            std::lock_guard lock(uploadQueueMutex);
            uploadsInFlight = 0;
            batchRunning = false;
        }
        uploadQueueFinished.notify_all();
    }
}

// Runs one batch from start to finish on the upload thread. The three barrier lists separate the
// layout steps: toCopy is recorded on the copy list, toRead on the direct list before decoding,
// and toSample on the direct list after it. The index i ties together an upload, its texture, its
// upload buffer and its descriptor set throughout.
void TextureCache::runBatch(std::vector<TextureUpload>& uploads, std::vector<ResolvedReplacement>& matches,
                            std::vector<LoadedReplacement>& loaded) {
    std::vector<RenderTextureBarrier> toCopy, toRead, toSample;
    if (!loaded.empty()) intakeLoadedReplacements(loaded, matches, toSample);
    // toSample counts too: images taken in above may need their transition even when there is
    // nothing to upload or match.
    if (uploads.empty() && matches.empty() && toSample.empty()) return;
    if (batchObserver) batchObserver(uploads.size());
    const size_t count = uploads.size();
    {
        // The pools grow to the largest batch so far and are reused by index. Reuse is possible
        // because each batch waits for the GPU before it returns, so no earlier commands still
        // read these buffers or sets. The lock is for uploadSlotCount, which reads the size from
        // other threads.
        std::lock_guard lock(uploadResourceMutex);
        strata::RenderBufferDesc bufferDesc;
        bufferDesc.size = tmemBytes;
        bufferDesc.heapType = strata::RenderHeapType::UPLOAD;
        while (tmemUploadBuffers.size() < count) tmemUploadBuffers.push_back(uploadPool->createBuffer(bufferDesc));
        while (decodeDescriptorSets.size() < count)
            decodeDescriptorSets.push_back(std::make_unique<TextureDecodeDescriptorSet>(directWorker->device));
    }

    // A texture the interface cannot create leaves its upload out of the batch; it is not filed.
    std::vector<std::unique_ptr<Texture>> textures(count);
    // False marks a texture that exists but must not reach the map. One whose TMEM image failed is
    // told apart by a null entry in textures instead.
    std::vector<bool> filed(count, true);
    strata::RenderCommandList* copyList = copyWorker->commandList.get();
    copyList->begin();
    for (size_t i = 0; i < count; ++i) {
        TextureUpload& upload = uploads[i];
        auto texture = std::make_unique<Texture>();
        texture->creationFrame = upload.creationFrame;
        texture->width = upload.width;
        texture->height = upload.height;
        texture->tlut = upload.tlut;
        texture->loadTile = upload.loadTile;
        // The texture needs its own copy, since the staging slot is handed to another upload after
        // the batch.
        texture->bytes.assign(upload.bytes, upload.bytes + upload.size);
        texture->decodeTMEM = upload.decodeTMEM;
        // The whole of TMEM, zeros past the bytes loaded: the raster programs read any position below
        // 4096 without asking the image's size.
        texture->tmem = copyWorker->device->createTexture(textureDesc(strata::RenderTextureDimension::TEXTURE_1D,
                                                                      tmemBytes, 1, strata::RenderFormat::R8_UINT, 0));
        if (!texture->tmem) continue;
        texture->tmem->setName("Texture Cache TMEM #" + std::to_string(tmemTextureCounter++));
        if (tmemUploadBuffers[i]) {
            if (auto* mapped = static_cast<uint8_t*>(tmemUploadBuffers[i]->map())) {
                // For a load of 1024 bytes, 1024 are copied and the remaining 3072 are zeroed. The
                // zeroing matters because the buffer still holds the bytes of an earlier batch.
                const size_t loaded = std::min<size_t>(texture->bytes.size(), tmemBytes);
                if (loaded) std::memcpy(mapped, texture->bytes.data(), loaded);
                std::memset(mapped + loaded, 0, tmemBytes - loaded);
                tmemUploadBuffers[i]->unmap();
            }
        }
        // The raw pointer stays valid after the move below, which passes on ownership without
        // moving the Texture object.
        toCopy.push_back({texture->tmem.get(), RenderTextureLayout::COPY_DEST});
        textures[i] = std::move(texture);
    }
    // All TMEM images become copy targets in one call, ahead of the copies recorded in the next
    // loop.
    copyList->barriers(strata::RenderBarrierStage::COPY, nullptr, 0, toCopy.data(), uint32_t(toCopy.size()));

    for (size_t i = 0; i < count; ++i) {
        Texture* texture = textures[i].get();
        if (texture == nullptr) continue;
        const TextureUpload& upload = uploads[i];
        if (tmemUploadBuffers[i]) {
            // The buffer is read as a single row of 4096 one-byte texels, matching the
            // one-dimensional image.
            copyList->copyTextureRegion(strata::RenderTextureCopyLocation::Subresource(texture->tmem.get()),
                                        strata::RenderTextureCopyLocation::PlacedFootprint(
                                            tmemUploadBuffers[i].get(), strata::RenderFormat::R8_UINT, tmemBytes, 1,
                                            1, tmemBytes));
        }
        // Collected here but recorded on the direct list, where the image is read once the copy
        // has finished.
        toRead.push_back({texture->tmem.get(), RenderTextureLayout::SHADER_READ});
        // Without decoding, the texture keeps just its TMEM image and is still filed.
        if (!upload.decodeTMEM) continue;
        texture->format = strata::RenderFormat::R8G8B8A8_UNORM;
        // A width or height of 0 or 4097 skips creation, which leaves the texture null and the
        // upload unfiled, just as a failed creation does.
        if (upload.width >= 1 && upload.width <= maxDecodedSize && upload.height >= 1 &&
            upload.height <= maxDecodedSize) {
            texture->texture = directWorker->device->createTexture(
                textureDesc(strata::RenderTextureDimension::TEXTURE_2D, upload.width, upload.height,
                            strata::RenderFormat::R8G8B8A8_UNORM, strata::RenderTextureFlag::UNORDERED_ACCESS));
        }
        if (!texture->texture) {
            // Its TMEM image is in the recorded copy: it lives until the batch ends, unfiled.
            filed[i] = false;
            continue;
        }
        texture->texture->setName("Texture Cache RGBA32 #" + std::to_string(rgbaTextureCounter++));
        TextureDecodeDescriptorSet& set = *decodeDescriptorSets[i];
        set.descriptorSet->setTexture(set.tmemTexture, texture->tmem.get(), RenderTextureLayout::SHADER_READ);
        // The decode shader writes this image, hence the GENERAL layout and the UNORDERED_ACCESS
        // flag at creation. It moves to SHADER_READ after the dispatch.
        set.descriptorSet->setTexture(set.rgbaTexture, texture->texture.get(), RenderTextureLayout::GENERAL);
        toRead.push_back({texture->texture.get(), RenderTextureLayout::GENERAL});
    }
    for (size_t i = 0; i < count; ++i) {
        const TextureUpload& upload = uploads[i];
        // An upload whose texture could not be made is matched on a copy of its staged bytes.
        std::vector<uint8_t> unfiledBytes;
        if (!textures[i]) unfiledBytes.assign(upload.bytes, upload.bytes + upload.size);
        // Runs for every upload, filed or not, and before resolveMatches, which receives the same
        // matches list while the copy list is still open for recording.
        findReplacement(upload.hash, upload.width, upload.height, upload.tlut, upload.loadTile,
                        textures[i] ? textures[i]->bytes : unfiledBytes, upload.decodeTMEM, matches, 0);
    }
    std::vector<ReplacementBinding> bindings;
    if (!matches.empty()) resolveMatches(matches, copyList, toSample, bindings);
    copyList->end();
    {
        const strata::RenderCommandList* lists[] = {copyList};
        strata::RenderCommandSemaphore* signal[] = {copyToDirectSemaphore.get()};
        // Signals the semaphore that the direct submission waits on, so decoding cannot start
        // before the TMEM copies are complete.
        copyWorker->commandQueue->executeCommandLists(lists, 1, nullptr, 0, signal, 1, nullptr);
    }

    strata::RenderCommandList* directList = directWorker->commandList.get();
    directList->begin();
    const uint32_t stages = strata::RenderBarrierStage::GRAPHICS | strata::RenderBarrierStage::COMPUTE;
    // Makes the TMEM images readable and the RGBA images writable before the first dispatch uses
    // them.
    directList->barriers(stages, nullptr, 0, toRead.data(), uint32_t(toRead.size()));
    const ShaderRecord& decode = shaderLibrary->textureDecode;
    for (size_t i = 0; i < count; ++i) {
        Texture* texture = textures[i].get();
        // Skips the uploads that have no RGBA image to write to: those that failed and those that
        // asked for no decoding.
        if (texture == nullptr || !filed[i] || !uploads[i].decodeTMEM) continue;
        const TextureDecodeConstants constants =
            TextureDecodeConstants::make(texture->loadTile, texture->width, texture->height, texture->tlut);
        directList->setPipeline(decode.pipeline.get());
        directList->setComputePipelineLayout(decode.pipelineLayout.get());
        directList->setComputePushConstants(0, &constants, 0, sizeof(constants));
        directList->setComputeDescriptorSet(decodeDescriptorSets[i]->descriptorSet.get(), 0);
        // Rounds up to whole groups of 8 by 8 texels, so a partly covered edge is still decoded: a
        // width of 33 gives (33 + 7) / 8 = 5 groups, where plain division would give 4.
        directList->dispatch((texture->width + 7) / 8, (texture->height + 7) / 8, 1);
        toSample.push_back({texture->texture.get(), RenderTextureLayout::SHADER_READ});
    }
    // One barrier call after all dispatches ends the shader writes before anything samples the
    // images, and covers what was added to toSample for replacements.
    if (!toSample.empty()) directList->barriers(stages, nullptr, 0, toSample.data(), uint32_t(toSample.size()));
    directList->end();
    {
        const strata::RenderCommandList* lists[] = {directList};
        strata::RenderCommandSemaphore* wait[] = {copyToDirectSemaphore.get()};
        // The fence covers the copy work too, since this submission waits on the copy semaphore.
        // Once wait returns, both lists have finished and their buffers can be reused.
        directWorker->commandQueue->executeCommandLists(lists, 1, wait, 1, nullptr, 0,
                                                        directWorker->commandFence.get());
        directWorker->wait();
    }

    // The copies that read these buffers have completed by now; releasing them before the wait
    // would pull memory from under the GPU.
    replacementUploadBuffers.clear();

    // Taken only after the GPU wait, so lookups from the draw path are not held up by it, and a
    // texture becomes visible only once its contents are complete.
    std::lock_guard lock(textureMapMutex);
    for (size_t i = 0; i < count; ++i) {
        if (textures[i] && filed[i]) textureMap.add(uploads[i].hash, uploads[i].creationFrame, std::move(textures[i]));
    }
    // Bindings follow the additions, so one that names a hash uploaded in this same batch finds
    // its texture already filed.
    for (const ReplacementBinding& binding : bindings)
        textureMap.replace(binding.hash, binding.texture, binding.shiftHalf, binding.referenced);
    // Eviction comes last, after this batch's replacements are bound. Evicted textures are
    // collected in evictedTextures, which decrementLock empties.
    textureMap.replacementMap.evictResidents(textureMap.evictedTextures);
}

// Returns a slot of tmemBytes that belongs to the caller until the upload thread puts it back on
// the free list. It locks uploadQueueMutex itself, so the caller must not hold it.
uint8_t* TextureCache::takeStagingSlot() {
    {
        std::lock_guard lock(uploadQueueMutex);
        if (!freeStagingSlots.empty()) {
            uint8_t* slot = freeStagingSlots.back();
            freeStagingSlots.pop_back();
            return slot;
        }
    }
    constexpr size_t slotsPerBlock = 64;
    // Allocated outside the lock so that the queue is not blocked meanwhile. Two threads that both
    // find the list empty each add a block, which costs memory but nothing else.
    std::unique_ptr<uint8_t[]> block(new uint8_t[slotsPerBlock * tmemBytes]);
    uint8_t* first = block.get();
    std::lock_guard lock(uploadQueueMutex);
    stagingBlocks.push_back(std::move(block));
    // Slot 0 goes to the caller and the others are pushed from 63 down to 1, so later calls pop 1,
    // 2, 3 and so on in address order. stagingBlocks owns the memory; the list holds bare pointers
    // into it.
    for (size_t i = slotsPerBlock - 1; i >= 1; --i) freeStagingSlots.push_back(first + i * tmemBytes);
    return first;
}

// Returns before the texture exists; it appears in the map once its batch is done. The bytes are
// copied here, so the caller may reuse its buffer at once. The hash is not compared with those
// already queued, so queuing it twice makes two uploads.
void TextureCache::queueTextureUpload(uint64_t hash, uint64_t creationFrame, const uint8_t* bytes, int32_t size,
                                      uint32_t width, uint32_t height, uint32_t tlut, const LoadTile& loadTile,
                                      bool decodeTMEM) {
    TextureUpload upload;
    upload.hash = hash;
    upload.creationFrame = creationFrame;
    upload.width = width;
    upload.height = height;
    upload.tlut = tlut;
    upload.loadTile = loadTile;
    upload.decodeTMEM = decodeTMEM;
    if (bytes != nullptr && size > 0) {
        // Never more than an upload buffer holds; copied while the upload thread may take the queue.
        upload.bytes = takeStagingSlot();
        // A size of 5000 is cut to 4096, the length of the slot.
        upload.size = std::min<uint32_t>(uint32_t(size), tmemBytes);
        std::memcpy(upload.bytes, bytes, upload.size);
    }
    bool wake = false;
    {
        std::lock_guard lock(uploadQueueMutex);
        // The upload thread sleeps only on an empty queue: once the queue holds uploads, the thread
        // has been woken already and takes the rest with them.
        wake = uploadQueue.empty();
        uploadQueue.push_back(upload);
    }
    if (wake) uploadQueueChanged.notify_all();
}

// Blocks until nothing is waiting or running. batchRunning is needed beside uploadsInFlight,
// because a batch made up of matches or loaded images alone has zero uploads in flight. Calling
// this from the upload thread would wait for itself.
void TextureCache::waitForUploadQueue() {
    std::unique_lock lock(uploadQueueMutex);
    uploadQueueFinished.wait(lock, [this] {
        return uploadQueue.empty() && uploadsInFlight == 0 && !batchRunning && pendingMatches.empty() &&
               loadedReplacements.empty();
    });
}

bool TextureCache::useTexture(uint64_t hash, uint64_t frame, uint32_t& slot, float2& scale, float3& dimensions,
                              bool& hasReplacement, bool& hasMipmaps, bool& shiftHalf) {
    std::lock_guard lock(textureMapMutex);
    return textureMap.use(hash, frame, slot, scale, dimensions, hasReplacement, hasMipmaps, shiftHalf);
}

// For callers that need just the slot; the replacement details are discarded. The lock is taken in
// the overload it calls, so it must not be taken here as well.
bool TextureCache::useTexture(uint64_t hash, uint64_t frame, uint32_t& slot) {
    float2 scale;
    float3 dimensions;
    bool hasReplacement = false, hasMipmaps = false, shiftHalf = false;
    return useTexture(hash, frame, slot, scale, dimensions, hasReplacement, hasMipmaps, shiftHalf);
}

// The lock covers the lookup alone. The returned pointer is used after it is released, and the map
// keeps ownership.
Texture* TextureCache::getTexture(uint32_t slot) {
    std::lock_guard lock(textureMapMutex);
    return textureMap.getTexture(slot);
}

bool TextureCache::hasReplacement(uint64_t hash) {
    std::lock_guard lock(textureMapMutex);
    const std::vector<ReplacementLookup>& resolvedMaps = textureMap.replacementMap.resolvedMaps;
    // Goes from the last map to the first and stops at the first hit. The order cannot change the
    // answer, only how soon it is found.
    for (auto it = resolvedMaps.rbegin(); it != resolvedMaps.rend(); ++it)
        if (it->count(hash)) return true;
    return false;
}

bool TextureCache::evictTextures(uint64_t frame, std::vector<uint64_t>& evictedHashes) {
    std::lock_guard lock(textureMapMutex);
    return textureMap.evict(frame, evictedHashes);
}

void TextureCache::incrementLock() {
    std::lock_guard lock(textureMapMutex);
    lockCounter += 1;
}

// Pairs with incrementLock. With two holders, the first release takes the count from 2 to 1 and
// keeps the evicted textures; the second reaches 0 and frees them.
void TextureCache::decrementLock() {
    std::lock_guard lock(textureMapMutex);
    lockCounter -= 1;
    if (lockCounter == 0) textureMap.evictedTextures.clear();
}

uint64_t TextureCache::getAverageStreamLoadTime() {
    std::lock_guard lock(streamStatsMutex);
    // A nonzero total implies a count of at least one, because both change together under the
    // mutex, so the division is never by zero. Loads of 300 and 500 microseconds give 400;
    // fractions are dropped.
    return streamLoadTimeTotal == 0 ? 0 : streamLoadTimeTotal / streamLoadCount;
}

void TextureCache::resetStreamStatistics() {
    // Both values are reset under one lock, so a reader never pairs an old total with a zero
    // count.
    std::lock_guard lock(streamStatsMutex);
    streamLoadTimeTotal = 0;
    streamLoadCount = 0;
}

void TextureCache::recordStreamLoad(uint64_t microseconds) {
    std::lock_guard lock(streamStatsMutex);
    streamLoadTimeTotal += microseconds;
    streamLoadCount += 1;
}

// Only stores the limit. Nothing is evicted here; evictResidents runs at the end of a batch.
void TextureCache::setPoolLimit(uint64_t bytes) {
    std::lock_guard lock(textureMapMutex);
    textureMap.replacementMap.memoryLimit = bytes;
}

// Not under the map's lock: the key's thread never waits for a texture batch.
void TextureCache::toggleReplacements() { toggleFlag(textureMap.replacementsEnabled); }

void TextureCache::getPoolStatistics(uint64_t& used, uint64_t& cached, uint64_t& limit) {
    // One lock for all three reads, so the figures belong to the same moment.
    std::lock_guard lock(textureMapMutex);
    used = textureMap.replacementMap.usedMemory;
    cached = textureMap.replacementMap.cachedMemory;
    limit = textureMap.replacementMap.memoryLimit;
}

// Gives the largest batch size reached so far, since batches add upload buffers and do not remove
// them.
size_t TextureCache::uploadSlotCount() {
    std::lock_guard lock(uploadResourceMutex);
    return tmemUploadBuffers.size();
}

} // namespace Tessera
