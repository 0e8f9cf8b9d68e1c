// The renderer's unit of GPU submission: a queue, the one command list recorded for it and a
// fence, under a name. Work is synchronous per worker: each submission is waited for before the
// list is recorded again, so a list is never reset while the GPU still reads it.
#pragma once

#include "strata/rhi.hpp"

#include <memory>
#include <string>

namespace Tessera {

struct RenderWorker {
    RenderWorker(strata::RenderDevice* device, const std::string& name, strata::RenderCommandListType type);
    RenderWorker(const RenderWorker&) = delete;
    RenderWorker& operator=(const RenderWorker&) = delete;
    // Releases the fence, then the list, then the queue; the owner has waited for the GPU.
    ~RenderWorker();

    void execute();
    // Returns when the GPU has finished the last submission; call once after each execute.
    void wait();

    strata::RenderDevice* device;
    std::string name;
    std::unique_ptr<strata::RenderCommandQueue> commandQueue;
    std::unique_ptr<strata::RenderCommandList> commandList;
    std::unique_ptr<strata::RenderCommandFence> commandFence;
};

// Begins the worker's list; ending the scope ends, submits and waits.
class RenderWorkerExecution {
public:
    explicit RenderWorkerExecution(RenderWorker* worker);
    RenderWorkerExecution(const RenderWorkerExecution&) = delete;
    RenderWorkerExecution& operator=(const RenderWorkerExecution&) = delete;
    ~RenderWorkerExecution();

private:
    RenderWorker* worker_;
};

} // namespace Tessera
