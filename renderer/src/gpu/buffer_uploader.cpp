/*
 * Uploads CPU data to device buffers through mapped staging buffers, with a helper thread sharing
 * the memory copies. queueUploads sizes the buffers, splits the data into pieces and wakes the
 * thread; waitForStaging makes the caller copy too, then waits for the thread and unmaps. The
 * record methods put the barriers and buffer copies into the worker's command list, in the order
 * pre-copy, copies, post-copy. Source data must stay valid until waitForStaging returns, since the
 * requests hold only pointers to it.
 */
#include "tessera/gpu/buffer_uploader.hpp"

#include "tessera/platform/timing.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <immintrin.h>

namespace Tessera {

namespace {

// Barrier lists are rebuilt on every call; keeping them per thread avoids an allocation each time.
thread_local std::vector<strata::RenderBufferBarrier> barrierScratch;

constexpr uint32_t accessRead = 1;
constexpr uint32_t accessWrite = 2;

} // namespace

// Adds half again as slack, so a slowly growing buffer is not remade on each pass, then rounds up
// to a multiple of 256: 1000 bytes become 1500, then 1536. Zero gives 256.
uint64_t stagedBufferSize(uint64_t bytes) {
    const uint64_t grown = std::max<uint64_t>(256, bytes * 3 / 2);
    return (grown + 255) / 256 * 256;
}

BufferUploader::BufferUploader(strata::RenderDevice* device) : device_(device) {
    // Started in the body, when the mutex and the conditions the thread uses have been
    // constructed.
    thread_ = std::thread(&BufferUploader::uploadThreadMain, this);
}

BufferUploader::~BufferUploader() {
    waitForStaging();
    {
        // Changing the flag under the lock keeps the thread from missing the wake-up between its
        // test and its sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        running_ = false;
    }
    workCondition_.notify_all();
    thread_.join();
}

void BufferUploader::queueUploads(RenderWorker* worker, const std::vector<BufferUploadRequest>& requests) {
    // The earlier pass must be closed first, because the thread reads pieces_ without the lock
    // while it copies.
    waitForStaging();
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_ = requests;
        prepareStagedBuffers(worker);
        planPieces();
        passOpen_ = true;
        pending_ = wake = !pieces_.empty();
    }
    if (wake) workCondition_.notify_one();
}

void BufferUploader::prepareStagedBuffers(RenderWorker* worker) {
    skipped_.assign(requests_.size(), 0);
    for (size_t i = 0; i < requests_.size(); ++i) {
        BufferUploadRequest& request = requests_[i];
        StagedBuffer& target = *request.target;
        const uint64_t bytes = request.stride * request.end;
        // A target with no buffer gets one even for an inactive request, so there is something to
        // bind; an existing buffer is replaced only when an active request outgrows it.
        const bool needed = !target.deviceBuffer || (request.active() && target.allocatedSize < bytes);
        if (!needed) continue;

        // The views belong to the old device buffer, so they go before it is replaced. The GPU
        // must be done with the old buffers by now.
        target.formattedViews.clear();
        target.allocatedSize = stagedBufferSize(bytes);
        strata::RenderBufferDesc staging;
        staging.size = target.allocatedSize;
        staging.heapType = strata::RenderHeapType::UPLOAD;
        target.stagingBuffer = worker->device->createBuffer(staging);
        strata::RenderBufferDesc local;
        local.size = target.allocatedSize;
        local.heapType = strata::RenderHeapType::DEFAULT;
        local.flags = request.usageFlags;
        target.deviceBuffer = worker->device->createBuffer(local);
        // A staging buffer that cannot be mapped is as useless as a missing one.
        bool mappable = false;
        if (target.stagingBuffer && target.deviceBuffer) {
            mappable = target.stagingBuffer->map() != nullptr;
            if (mappable) target.stagingBuffer->unmap();
        }
        if (!mappable) {
            fprintf(stderr, "Tessera Buffer: buffers of %llu bytes could not be made; the upload is skipped.\n",
                    static_cast<unsigned long long>(target.allocatedSize));
            // An emptied target has no device buffer, so the next pass that names it tries again.
            target.deviceBuffer.reset();
            target.stagingBuffer.reset();
            target.allocatedSize = 0;
            skipped_[i] = 1;
            continue;
        }
        target.formattedViews.reserve(request.viewFormats.size());
        for (uint32_t format : request.viewFormats)
            target.formattedViews.push_back(target.deviceBuffer->createBufferFormattedView(strata::RenderFormat(format)));
        // New buffers hold nothing yet: the whole prefix is staged and copied.
        request.begin = 0;
    }
}

// Barriers and copies both use this test, so a recorded copy has its transitions on both sides.
bool BufferUploader::usable(size_t index) const { return requests_[index].active() && !skipped_[index]; }

void BufferUploader::planPieces() {
    pieces_.clear();
    mapped_.clear();
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (!usable(i)) continue;
        const BufferUploadRequest& r = requests_[i];
        const uint64_t from = r.begin * r.stride, to = r.end * r.stride;
        auto* mapped = static_cast<uint8_t*>(r.target->stagingBuffer->map());
        if (!mapped) {
            fprintf(stderr, "Tessera Buffer: a staging buffer could not be mapped; the upload is skipped.\n");
            continue;
        }
        mapped_.push_back({r.target->stagingBuffer.get(), {from, to}});
        const auto* data = static_cast<const uint8_t*>(r.data);
        // Staging and device buffers use the same offsets. A range of two and a half times
        // pieceBytes gives two full pieces and a half one.
        for (uint64_t at = from; at < to; at += pieceBytes)
            pieces_.push_back({mapped + at, data + at, std::min(pieceBytes, to - at)});
    }
    nextPiece_.store(0, std::memory_order_relaxed);
}

void BufferUploader::copyPieces() {
    // fetch_add gives each index to one thread, so no piece is copied twice. With three pieces and
    // two threads, the indices 0 to 2 are copied, and 3 and 4 end the loops.
    for (size_t i; (i = nextPiece_.fetch_add(1, std::memory_order_relaxed)) < pieces_.size();)
        std::memcpy(pieces_[i].to, pieces_[i].from, size_t(pieces_[i].bytes));
}

void BufferUploader::recordBarriers(RenderWorker* worker, uint32_t stages, uint32_t access) {
    barrierScratch.clear();
    for (size_t i = 0; i < requests_.size(); ++i)
        if (usable(i)) barrierScratch.push_back({requests_[i].target->deviceBuffer.get(), access});
    if (barrierScratch.empty()) return;
    worker->commandList->barriers(stages, barrierScratch.data(), uint32_t(barrierScratch.size()), nullptr, 0);
}

void BufferUploader::recordPreCopyBarriers(RenderWorker* worker) {
    recordBarriers(worker, strata::RenderBarrierStage::COPY, accessWrite);
}

// This only records commands; the staged bytes must be in place before the list is submitted, so
// waitForStaging has to come first.
void BufferUploader::recordCopies(RenderWorker* worker) {
    for (size_t i = 0; i < requests_.size(); ++i) {
        if (!usable(i)) continue;
        const BufferUploadRequest& r = requests_[i];
        const uint64_t offset = r.begin * r.stride;
        worker->commandList->copyBufferRegion(r.target->deviceBuffer.get(), offset, r.target->stagingBuffer.get(),
                                              offset, (r.end - r.begin) * r.stride);
    }
}

void BufferUploader::recordPostCopyBarriers(RenderWorker* worker) {
    recordBarriers(worker,
                   strata::RenderBarrierStage::GRAPHICS | strata::RenderBarrierStage::COMPUTE |
                       strata::RenderBarrierStage::COPY,
                   accessRead);
}

// Returns at once when no pass is open, so calling it again does no harm. It expects one calling
// thread, since mapped_ is used after the lock is released.
void BufferUploader::waitForStaging() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!passOpen_) return;
    }
    copyPieces();
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // Every piece is taken: a thread that has not woken for this pass need not.
        pending_ = false;
        lock.unlock();
        // The thread's last piece is short; blocking would add a wake-up far longer than it.
        const auto spinUntil = std::chrono::steady_clock::now() + std::chrono::microseconds(50);
        while (threadCopying_.load(std::memory_order_acquire) && std::chrono::steady_clock::now() < spinUntil)
            _mm_pause();
        lock.lock();
        idleCondition_.wait(lock, [this] { return !threadCopying_.load(std::memory_order_acquire); });
        passOpen_ = false;
    }
    // The buffers may be unmapped only now: the acquire load above pairs with the thread's release
    // store, so its last copy is finished.
    for (const MappedStaging& m : mapped_) m.buffer->unmap(0, &m.written);
    mapped_.clear();
}

void BufferUploader::uploadThreadMain() {
    setCurrentThreadName("Tessera Buffer");
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        workCondition_.wait(lock, [this] { return !running_ || pending_; });
        if (!running_) return;
        pending_ = false;
        // Set under the same lock that cleared pending_, so waitForStaging sees either a copying
        // thread or one that will not start.
        threadCopying_.store(true, std::memory_order_relaxed);
        lock.unlock();
        copyPieces();
        lock.lock();
        threadCopying_.store(false, std::memory_order_release);
        idleCondition_.notify_all();
    }
}

} // namespace Tessera
