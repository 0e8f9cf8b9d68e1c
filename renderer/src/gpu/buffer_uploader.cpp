#include "tessera/gpu/buffer_uploader.hpp"

#include "tessera/platform/timing.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tessera {

namespace {

// Barrier lists are rebuilt on every call; keeping them per thread avoids an allocation each time.
thread_local std::vector<strata::RenderBufferBarrier> barrierScratch;

constexpr uint32_t accessRead = 1;
constexpr uint32_t accessWrite = 2;

} // namespace

uint64_t stagedBufferSize(uint64_t bytes) {
    const uint64_t grown = std::max<uint64_t>(256, bytes * 3 / 2);
    return (grown + 255) / 256 * 256;
}

BufferUploader::BufferUploader(strata::RenderDevice* device) : device_(device) {
    thread_ = std::thread(&BufferUploader::uploadThreadMain, this);
}

BufferUploader::~BufferUploader() {
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        running_ = false;
    }
    workCondition_.notify_all();
    thread_.join();
}

void BufferUploader::queueUploads(RenderWorker* worker, const std::vector<BufferUploadRequest>& requests) {
    {
        std::lock_guard<std::mutex> lock(requestMutex_);
        requests_ = requests;
        prepareStagedBuffers(worker);
        pending_ = true;
    }
    workCondition_.notify_all();
}

void BufferUploader::prepareStagedBuffers(RenderWorker* worker) {
    skipped_.assign(requests_.size(), 0);
    for (size_t i = 0; i < requests_.size(); ++i) {
        BufferUploadRequest& request = requests_[i];
        StagedBuffer& target = *request.target;
        const uint64_t bytes = request.stride * request.end;
        const bool needed = !target.deviceBuffer || (request.active() && target.allocatedSize < bytes);
        if (!needed) continue;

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

bool BufferUploader::usable(size_t index) const { return requests_[index].active() && !skipped_[index]; }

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

void BufferUploader::waitForStaging() {
    std::unique_lock<std::mutex> lock(idleMutex_);
    idleCondition_.wait(lock, [this] { return !pending_; });
}

void BufferUploader::uploadThreadMain() {
    setCurrentThreadName("Tessera Buffer");
    while (running_) {
        std::unique_lock<std::mutex> lock(requestMutex_);
        workCondition_.wait(lock, [this] { return !running_ || pending_; });
        if (running_) {
            for (size_t i = 0; i < requests_.size(); ++i) {
                if (!usable(i)) continue;
                const BufferUploadRequest& r = requests_[i];
                const uint64_t from = r.begin * r.stride, to = r.end * r.stride;
                auto* mapped = static_cast<uint8_t*>(r.target->stagingBuffer->map());
                if (!mapped) {
                    fprintf(stderr, "Tessera Buffer: a staging buffer could not be mapped; the upload is skipped.\n");
                    continue;
                }
                std::memcpy(mapped + from, static_cast<const uint8_t*>(r.data) + from, to - from);
                const strata::RenderRange written{from, to};
                r.target->stagingBuffer->unmap(0, &written);
            }
        }
        {
            std::lock_guard<std::mutex> idle(idleMutex_);
            pending_ = false;
        }
        idleCondition_.notify_all();
    }
}

} // namespace Tessera
