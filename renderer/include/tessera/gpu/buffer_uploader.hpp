// Moves arrays the renderer fills on the CPU every frame into device buffers. A background thread
// copies the data into host-visible staging buffers while the recording thread records the
// barriers and the staging-to-device copies; the list is submitted after waitForStaging, where the
// recording thread copies the pieces still left alongside the background thread.
#pragma once

#include "tessera/gpu/render_worker.hpp"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Tessera {

// Buffers owned by the caller and kept from frame to frame; the uploader only (re)creates them.
struct StagedBuffer {
    // Declared so that destruction releases the views, then the device buffer, then the staging one.
    std::unique_ptr<strata::RenderBuffer> stagingBuffer;
    std::unique_ptr<strata::RenderBuffer> deviceBuffer;
    std::vector<std::unique_ptr<strata::RenderBufferFormattedView>> formattedViews;
    uint64_t allocatedSize = 0;
};

struct BufferUploadRequest {
    const void* data = nullptr;  // null: nothing to upload this time
    uint64_t begin = 0;
    uint64_t end = 0;  // end × stride is also the size the device buffer must hold
    uint64_t stride = 0;
    uint32_t usageFlags = 0;
    std::vector<uint32_t> viewFormats;  // strata::RenderFormat values, one view each
    StagedBuffer* target = nullptr;

    bool active() const { return data != nullptr && begin < end; }
};

// Size of a new buffer pair: half again of what is needed, at least 256 bytes, in 256-byte steps.
uint64_t stagedBufferSize(uint64_t bytes);

// Where a producer of upload requests hands them; tests stand a recorder in for the uploader.
class BufferUploadSink {
public:
    virtual ~BufferUploadSink() = default;
    virtual void queueUploads(RenderWorker* worker, const std::vector<BufferUploadRequest>& requests) = 0;
};

class BufferUploader final : public BufferUploadSink {
public:
    explicit BufferUploader(strata::RenderDevice* device);
    BufferUploader(const BufferUploader&) = delete;
    BufferUploader& operator=(const BufferUploader&) = delete;
    // Completes a staging pass not yet waited for, then stops and joins the thread.
    ~BufferUploader() override;

    // Replaces the uploader's list (completing a staging pass not yet waited for), grows the
    // buffers it needs, maps their staging memory and wakes the upload thread. The data behind
    // every request must stay unchanged until waitForStaging returns. queueUploads and
    // waitForStaging are called from one thread.
    void queueUploads(RenderWorker* worker, const std::vector<BufferUploadRequest>& requests) override;
    void recordPreCopyBarriers(RenderWorker* worker);
    void recordCopies(RenderWorker* worker);
    void recordPostCopyBarriers(RenderWorker* worker);
    // Copies what the upload thread has not begun yet, waits for its last piece and unmaps the
    // staging memory.
    void waitForStaging();

    // The most bytes one copy takes: small enough that the two threads share a large upload and
    // the wait for the other's last piece stays short.
    static constexpr uint64_t pieceBytes = 64 * 1024;

private:
    struct Piece {
        uint8_t* to;
        const uint8_t* from;
        uint64_t bytes;
    };
    struct MappedStaging {
        strata::RenderBuffer* buffer;
        strata::RenderRange written;
    };

    void prepareStagedBuffers(RenderWorker* worker);
    // Active and backed by buffers: a request whose buffers could not be made is skipped.
    bool usable(size_t index) const;
    void recordBarriers(RenderWorker* worker, uint32_t stages, uint32_t access);
    // Maps the staging buffer of every usable request and cuts its range into pieces.
    void planPieces();
    // Takes pieces until none is left; both threads run it on the same pass.
    void copyPieces();
    void uploadThreadMain();

    bool running_ = true;                    // guarded by mutex_
    bool pending_ = false;                   // a pass the upload thread has not taken yet; guarded by mutex_
    bool passOpen_ = false;                  // queued and not yet waited for; guarded by mutex_
    std::atomic<bool> threadCopying_{false}; // set under mutex_
    std::mutex mutex_;
    std::condition_variable workCondition_;
    std::condition_variable idleCondition_;
    strata::RenderDevice* device_;
    std::vector<BufferUploadRequest> requests_;
    std::vector<uint8_t> skipped_;
    std::vector<Piece> pieces_;
    std::atomic<size_t> nextPiece_{0};
    std::vector<MappedStaging> mapped_;
    std::thread thread_;
};

} // namespace Tessera
