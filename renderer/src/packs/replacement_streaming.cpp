// The stream threads: each takes the newest request, reads the image from its pack, uploads it on
// its own copy worker and hands the finished texture to the upload thread.
#include "tessera/packs/replacement_image.hpp"
#include "tessera/platform/timing.hpp"
#include "stream_thread.hpp"

#include <chrono>

namespace Tessera {

TextureCache::StreamThread::StreamThread(TextureCache* cache_)
    : worker(cache_->directWorker->device, "Tessera Stream Worker", strata::RenderCommandListType::COPY),
      cache(cache_) {
    // Set before the thread starts, because loop ends as soon as it reads false.
    running = true;
    thread = std::thread(&StreamThread::loop, this);
}

TextureCache::StreamThread::~StreamThread() {
    {
        std::lock_guard lock(cache->streamQueueMutex);
        // Changed under streamQueueMutex so that a thread between testing its wait condition and
        // sleeping cannot miss the wake-up. The join then comes before the upload buffer the
        // thread uses is released.
        running = false;
    }
    cache->streamQueueChanged.notify_all();
    thread.join();
    uploadBuffer.reset();
}

void TextureCache::StreamThread::loop() {
    setCurrentThreadName("Tessera Stream");
    noopThreadHint(2);
    std::vector<uint8_t> bytes;
    while (running) {
        StreamRequest request;
        bool taken = false;
        {
            std::unique_lock lock(cache->streamQueueMutex);
            // A thread counts as busy except while it waits. The count rises again under the same
            // lock that takes the request, so waitForStreamWorkers cannot see an empty queue and
            // no busy thread while a request is in hand.
            cache->busyStreamWorkers -= 1;
            cache->streamQueueChanged.wait(lock, [this] { return !running || !cache->streamQueue.empty(); });
            cache->busyStreamWorkers += 1;
            // Newest first: what was asked for last is what the frames on screen need.
            if (!cache->streamQueue.empty()) {
                request = std::move(cache->streamQueue.back());
                cache->streamQueue.pop_back();
                taken = true;
            }
        }
        if (taken && !request.path.empty()) serve(request, bytes);
    }
}

void TextureCache::StreamThread::serve(const StreamRequest& request, std::vector<uint8_t>& bytes) {
    const auto start = std::chrono::steady_clock::now();
    // The pack tables change only while every stream thread waits for work.
    const FileSystem& fileSystem = *cache->textureMap.replacementMap.fileSystems.at(request.fsIndex);
    const bool loaded = fileSystem.readWhole(request.path, bytes);
    cache->recordStreamLoad(uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(
                                         std::chrono::steady_clock::now() - start)
                                         .count()));
    // The read time is recorded even for a failure, but nothing is delivered, so matches waiting
    // for the path stay unresolved.
    if (!loaded) return;
    worker.commandList->begin();
    std::string refusal;
    std::unique_ptr<Texture> texture = decodeReplacement(worker.device, worker.commandList.get(), bytes.data(),
                                                         bytes.size(), uploadBuffer, nullptr, nullptr, &refusal);
    // Closed before the result is tested, so a refused image does not leave the list open for the
    // next begin.
    worker.commandList->end();
    if (texture == nullptr) {
        reportRefusedReplacement(request.path, refusal);
        return;
    }
    worker.execute();
    // The copy must be finished before the texture is handed on and before the next request reuses
    // uploadBuffer.
    worker.wait();
    {
        std::lock_guard lock(cache->uploadQueueMutex);
        cache->loadedReplacements.push_back({std::move(texture), request.fsIndex, request.path, request.fromPreload});
    }
    cache->uploadQueueChanged.notify_all();
}

void TextureCache::startStreamThreads(uint32_t count) {
    if (count == 0) {
        // hardware_concurrency may return 0, hence the max. 16 hardware threads give 4 stream
        // threads, 6 give 1.
        const uint32_t hardware = std::max(1u, std::thread::hardware_concurrency());
        count = hardware > 3 ? hardware / 4 : 1;
    }
    {
        std::lock_guard lock(streamQueueMutex);
        // Set before the threads exist, since each subtracts itself at its first wait: with 2
        // threads the count goes 2, 1, 0.
        busyStreamWorkers = int32_t(count);
    }
    for (uint32_t i = 0; i < count; ++i) streamThreads.push_back(std::make_unique<StreamThread>(this));
}

void TextureCache::queueStreamRequest(StreamRequest request) {
    {
        std::lock_guard lock(streamQueueMutex);
        streamQueue.push_back(std::move(request));
    }
    streamQueueChanged.notify_all();
}

// Polls every millisecond until the queue is empty and no thread is busy. clearQueue drops
// requests not yet taken; those being served still finish. The caller must not hold
// streamQueueMutex.
void TextureCache::waitForStreamWorkers(bool clearQueue) {
    if (clearQueue) {
        std::lock_guard lock(streamQueueMutex);
        streamQueue.clear();
    }
    for (;;) {
        {
            std::lock_guard lock(streamQueueMutex);
            if (busyStreamWorkers <= 0 && streamQueue.empty()) return;
        }
        sleepMilliseconds(1);
    }
}

} // namespace Tessera
